// Keys on a grid with a hidden column: every editor loads and stores the
// cell it is over, Delete empties only the shown cells of the selection,
// and Ctrl+Down moves a block of rows.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "grid/interaction/KitGridInplaceEdit.h"
#include "grid/model/KitGrid.h"
#include "platform/vcl/Forms.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/harness/Harness.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;
using vcltest::Key;
using vcltest::Type;

namespace gridcoordkeystest {

class GridCoordinateKeys : public ::testing::Test {
 protected:
  // A grid of 4 x 3 with one fixed column and row, editable, row 1 holding
  // A B C in columns 1..3 and column 1 (A) hidden: the grid shows B C.
  void Start(TEditorType Kind, const QString& A, const QString& B, const QString& C) {
    FForm = std::make_unique<TForm>(nullptr);
    FForm->SetBounds(0, 0, 640, 420);
    Grid = NewGrid();
    Grid->SetParent(FForm.get());
    Grid->SetBounds(0, 0, 480, 400);
    Grid->SetColCount(4);
    Grid->SetRowCount(3);
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
    Grid->SetCells(1, 1, A);
    Grid->SetCells(2, 1, B);
    Grid->SetCells(3, 1, C);
    Grid->OnGetEditorType = [Kind](TObject*, int, int, TEditorType& AEditor) { AEditor = Kind; };
    Grid->HideColumn(1);
    ASSERT_TRUE(vcltest::ShowAndActivate(FForm.get()));
    Grid->SetFocus();
    Grid->SetCol(1);
    Grid->SetRow(1);
    vcltest::Pump();
  }
  void TearDown() override {
    Grid.reset();
    FForm.reset();
  }
  QString RealRow1() {
    QString out;
    for (int c = 1; c < 4; ++c) {
      if (c > 1) out += u',';
      out += Grid->Cells(c, 1);
    }
    return out;
  }

  std::unique_ptr<TKitStringGrid> Grid;

 private:
  std::unique_ptr<TForm> FForm;
};

struct TEditCase {
  const char* Name;
  TEditorType Kind;
  QString A, B, C;
  std::function<void()> Keys;
  QString Loaded;  // the editor's text once open ("" when not checked)
  QString After;   // real row 1 afterwards
};

TEST_F(GridCoordinateKeys, EveryEditorLoadsAndStoresTheCellItIsOver) {
  const TEditCase cases[] = {
      {"text: F2 and Return keep the cell", edNormal, u"A"_qs, u"B"_qs, u"C"_qs,
       [] {
         Key(VK_F2);
         vcltest::Pump();
       },
       u"B"_qs, u"A,B,C"_qs},
      {"text: typing writes the shown cell", edNormal, u"A"_qs, u"B"_qs, u"C"_qs,
       [] {
         Type(u"x"_qs);
         Key(VK_RETURN);
       },
       QString(), u"A,x,C"_qs},
      {"text: F2, End, typing", edNormal, u"A"_qs, u"B"_qs, u"C"_qs,
       [] {
         Key(VK_F2);
         Key(VK_END);
         Type(u"y"_qs);
         Key(VK_RETURN);
       },
       QString(), u"A,By,C"_qs},
      {"text: Escape puts the shown cell back", edNormal, u"A"_qs, u"B"_qs, u"C"_qs,
       [] {
         Type(u"z"_qs);
         Key(VK_ESCAPE);
       },
       QString(), u"A,B,C"_qs},
      {"spin: loads and steps the shown cell", edSpinEdit, u"5"_qs, u"7"_qs, u"9"_qs,
       [] {
         Key(VK_F2);
         Key(VK_UP);
         Key(VK_RETURN);
       },
       QString(), u"5,8,9"_qs},
      {"combo: loads and stores the shown cell", edComboEdit, u"one"_qs, u"two"_qs, u"three"_qs,
       [] {
         Key(VK_F2);
         Key(VK_END);
         Type(u"s"_qs);
         Key(VK_RETURN);
       },
       QString(), u"one,twos,three"_qs},
  };
  for (const TEditCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    TearDown();
    Start(tc.Kind, tc.A, tc.B, tc.C);
    ASSERT_EQ(Grid->Cells(Grid->RealColIndex(1), 1), tc.B);
    tc.Keys();
    vcltest::Pump();
    if (!tc.Loaded.isEmpty()) {
      ASSERT_NE(Grid->NormalEdit(), nullptr);
      EXPECT_EQ(Grid->NormalEdit()->Text(), tc.Loaded);
      Key(VK_RETURN);
      vcltest::Pump();
    }
    EXPECT_EQ(RealRow1(), tc.After);
  }
}

TEST_F(GridCoordinateKeys, DeleteEmptiesOnlyTheShownCellsOfTheSelection) {
  for (bool saveHidden : {false, true}) {
    SCOPED_TRACE(saveHidden ? "SaveHiddenCells" : "no SaveHiddenCells");
    TearDown();
    Start(edNormal, u"A"_qs, u"B"_qs, u"C"_qs);
    Grid->UnHideColumn(1);
    Grid->SetCells(2, 2, u"b2"_qs);
    Grid->HideColumn(2);  // B: the grid shows A C
    Grid->SetSaveHiddenCells(saveHidden);
    Grid->Navigation()->SetAllowDeleteCells(true);
    Grid->SetSelection(MakeGridRect(1, 1, 2, 2));  // A and C, rows 1-2
    vcltest::Pump();
    Key(VK_DELETE);
    vcltest::Pump();
    EXPECT_EQ(RealRow1(), u",B,"_qs);
    EXPECT_EQ(Grid->Cells(2, 2), u"b2"_qs);
  }
}

TEST_F(GridCoordinateKeys, CtrlDownMovesTheSelectedBlockOfRows) {
  Start(edNormal, QString(), QString(), QString());
  Grid->UnHideColumn(1);
  Grid->SetRowCount(7);
  const QString letters = u"ABCDEF"_qs;
  for (int r = 1; r <= 6; ++r) Grid->SetCells(1, r, QString(letters[r - 1]));
  Grid->Navigation()->SetCursorMoveRows(true);
  Grid->SetSelection(MakeGridRect(1, 2, 3, 3));  // B and C
  vcltest::Pump();
  Key(VK_DOWN, TShiftState{ssCtrl});
  vcltest::Pump();
  QString column;
  for (int r = 1; r <= 6; ++r) column += Grid->Cells(1, r);
  EXPECT_EQ(column, u"ADBCEF"_qs);
  EXPECT_EQ(Grid->Selection().Top, 3);
  EXPECT_EQ(Grid->Selection().Bottom, 4);
  Key(VK_UP, TShiftState{ssCtrl});
  vcltest::Pump();
  column.clear();
  for (int r = 1; r <= 6; ++r) column += Grid->Cells(1, r);
  EXPECT_EQ(column, u"ABCDEF"_qs);
}

TEST_F(GridCoordinateKeys, RowFlagsAreReadAndMarkedAtTheRealRowOfTheCurrentRow) {
  Start(edNormal, QString(), QString(), QString());
  Grid->UnHideColumn(1);
  Grid->SetRowCount(6);
  Grid->HideRow(1);  // the grid shows real rows 0, 2, 3, 4, 5
  // Down from display row 1 passes over the disabled real row 3 (display 2).
  Grid->Navigation()->SetSkipDisabledRows(true);
  Grid->SetRowEnabled(3, false);
  Grid->SetRow(1);
  vcltest::Pump();
  Key(VK_DOWN);
  vcltest::Pump();
  EXPECT_EQ(Grid->Row(), 3);
  // Space on a check box marks the box's own (real) row modified.
  Grid->ShowModified()->SetEnabled(true);
  Grid->AddCheckBox(2, 3, false, false);  // display row 3, real row 4
  Grid->SetCol(2);
  Grid->SetRow(3);
  vcltest::Pump();
  Key(VK_SPACE);
  vcltest::Pump();
  EXPECT_TRUE(Grid->IsChecked(2, 4));
  EXPECT_TRUE(Grid->RowModified(4));
  EXPECT_FALSE(Grid->RowModified(3));
}

}  // namespace gridcoordkeystest
