// Ctrl+V and Ctrl+X on a grid with hidden columns and rows, as a person
// presses them: a paste fills the shown cells from the shown current cell
// on (text and the grid's own cells, also when the grid grows), a cut
// empties only the shown cells it copied, and hidden cells keep their text
// whether SaveHiddenCells is on or off.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <memory>
#include <vector>

#include "grid/io/KitGridDragDrop.h"
#include "grid/model/KitGrid.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Forms.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/harness/Harness.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;
using vcltest::Key;

namespace gridcliphiddentest {

constexpr int kHidGridCols = 5, kHidGridRows = 5;  // one fixed column and row

QString HidInitialText(int realCol, int realRow) { return QStringLiteral("c%1r%2").arg(realCol).arg(realRow); }

class GridClipboardHidden : public ::testing::Test {
 protected:
  // A grid of 5 x 5, one fixed column and row, editable, clipboard keys on;
  // each cell holds its real column and row; then the given real columns
  // and rows are hidden.
  void Start(const std::vector<int>& HiddenCols, const std::vector<int>& HiddenRows, bool SaveHidden, bool Fmt) {
    FForm = std::make_unique<TForm>(nullptr);
    FForm->SetBounds(0, 0, 640, 420);
    Grid = NewGrid();
    Grid->SetParent(FForm.get());
    Grid->SetBounds(0, 0, 480, 400);
    Grid->SetColCount(kHidGridCols);
    Grid->SetRowCount(kHidGridRows);
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
    Grid->Navigation()->SetAllowClipboardShortCuts(true);
    Grid->Navigation()->SetAllowFmtClipboard(Fmt);
    Grid->SetSaveHiddenCells(SaveHidden);
    for (int c = 0; c < kHidGridCols; ++c)
      for (int r = 0; r < kHidGridRows; ++r) Grid->SetCells(c, r, HidInitialText(c, r));
    for (int r : HiddenRows) Grid->HideRow(r);
    for (int c : HiddenCols) Grid->HideColumn(c);
    for (int c = 0; c < kHidGridCols; ++c)
      if (!Grid->IsHiddenColumn(c)) ShownCols.push_back(c);
    for (int r = 0; r < kHidGridRows; ++r)
      if (std::find(HiddenRows.begin(), HiddenRows.end(), r) == HiddenRows.end()) ShownRows.push_back(r);
    ASSERT_TRUE(vcltest::ShowAndActivate(FForm.get()));
    Grid->SetFocus();
    vcltest::Pump();
  }
  void TearDown() override {
    Grid.reset();
    FForm.reset();
  }
  // The real column of a display column; columns the paste added follow
  // the last real one.
  int RealCol(int displayCol) const {
    if (displayCol < int(ShownCols.size())) return ShownCols[displayCol];
    return kHidGridCols + displayCol - int(ShownCols.size());
  }
  std::unique_ptr<TForm> FForm;
  std::unique_ptr<TKitStringGrid> Grid;
  std::vector<int> ShownCols, ShownRows;
};

void PutHidPasteText(const QString& Text) {
  auto* md = new QMimeData;
  md->setText(Text);
  QGuiApplication::clipboard()->setMimeData(md);
}

// The grid's own cells of a 2 x 2 block x y / z w, copied from a grid
// with nothing hidden (the text stands beside them, as after every copy).
void PutHidGridCells() {
  auto src = NewGrid();
  src->SetFixedCols(0);
  src->SetFixedRows(0);
  src->SetColCount(2);
  src->SetRowCount(2);
  src->Navigation()->SetAllowFmtClipboard(true);
  src->SetCells(0, 0, "x");
  src->SetCells(1, 0, "y");
  src->SetCells(0, 1, "z");
  src->SetCells(1, 1, "w");
  src->SetSelection(TGridRect{0, 0, 1, 1});
  src->CopySelectionToClipboard();
}

struct THidPasteCase {
  const char* Name;
  std::vector<int> HiddenCols, HiddenRows;  // real indexes
  int Col, Row;                             // the current cell, display
};

TEST_F(GridClipboardHidden, CtrlVFillsTheShownCellsFromTheCurrentCell) {
  const THidPasteCase cases[] = {
      {"hidden column inside the block", {2}, {}, 1, 1},
      {"hidden column left of the block", {1}, {}, 1, 1},
      {"two hidden columns, one inside", {1, 3}, {}, 1, 2},
      {"hidden row inside the block", {}, {2}, 1, 1},
      {"hidden column and row inside", {2}, {2}, 1, 1},
      {"hidden column, the block grows the grid", {2}, {}, 3, 1},
  };
  const QString values[2][2] = {{"x", "y"}, {"z", "w"}};
  for (const THidPasteCase& tc : cases)
    for (bool saveHidden : {false, true})
      for (bool fmt : {false, true}) {
        SCOPED_TRACE(QStringLiteral("%1, SaveHiddenCells %2, %3")
                         .arg(QString::fromLatin1(tc.Name))
                         .arg(saveHidden)
                         .arg(fmt ? "grid cells" : "text")
                         .toStdString());
        ShownCols.clear();
        ShownRows.clear();
        Start(tc.HiddenCols, tc.HiddenRows, saveHidden, fmt);
        Grid->SetCol(tc.Col);
        Grid->SetRow(tc.Row);
        if (fmt) PutHidGridCells();
        else PutHidPasteText("x\ty\r\nz\tw\r\n");
        Key('V', TShiftState{ssCtrl});
        vcltest::Pump();
        // The block in the shown cells from the current one.
        for (int k = 0; k < 2; ++k)
          for (int j = 0; j < 2; ++j) {
            EXPECT_EQ(Grid->Cells(RealCol(tc.Col + j), tc.Row + k), values[k][j])
                << "display cell " << tc.Col + j << "," << tc.Row + k;
          }
        // Every other cell, hidden ones included, as it was.
        Grid->UnHideRowsAll();
        for (int c = 0; c < kHidGridCols; ++c)
          for (int r = 0; r < kHidGridRows; ++r) {
            bool pasted = false;
            for (int k = 0; k < 2; ++k)
              for (int j = 0; j < 2; ++j)
                pasted = pasted || (c == RealCol(tc.Col + j) && r == ShownRows[tc.Row + k]);
            if (!pasted) EXPECT_EQ(Grid->Cells(c, r), HidInitialText(c, r)) << "real cell " << c << "," << r;
          }
        TearDown();
      }
}

TEST_F(GridClipboardHidden, CtrlXEmptiesOnlyTheShownCellsItCopied) {
  for (bool saveHidden : {false, true})
    for (bool fmt : {false, true}) {
      SCOPED_TRACE(QStringLiteral("SaveHiddenCells %1, grid cells %2").arg(saveHidden).arg(fmt).toStdString());
      ShownCols.clear();
      ShownRows.clear();
      Start({2}, {}, saveHidden, fmt);
      // The hidden cells carry properties too: a cut with the grid's own
      // format frees those of the cells it empties, and only those.
      Grid->CellProperties(2, 1)->SetFontColor(clRed);
      // Display columns 1..2 are real columns 1 and 3.
      Grid->SetCol(1);
      Grid->SetRow(1);
      Grid->SetSelection(TGridRect{1, 1, 2, 2});
      Key('X', TShiftState{ssCtrl});
      vcltest::Pump();
      EXPECT_EQ(QGuiApplication::clipboard()->text(), "c1r1\tc3r1\r\nc1r2\tc3r2\r\n");
      for (int r : {1, 2}) {
        EXPECT_EQ(Grid->Cells(1, r), "");
        EXPECT_EQ(Grid->Cells(3, r), "");
        EXPECT_EQ(Grid->Cells(2, r), HidInitialText(2, r)) << "hidden cell, row " << r;
        EXPECT_EQ(Grid->Cells(4, r), HidInitialText(4, r));
      }
      const TCellProperties* kept = Grid->FindCellProperties(2, 1);
      EXPECT_NE(kept, nullptr) << "the hidden cell's properties";
      if (kept != nullptr) EXPECT_EQ(kept->FontColor(), clRed);
      TearDown();
    }
}

TEST_F(GridClipboardHidden, CtrlXOfPickedRowsKeepsTheirHiddenCells) {
  for (bool saveHidden : {false, true}) {
    SCOPED_TRACE(saveHidden ? "SaveHiddenCells" : "without SaveHiddenCells");
    ShownCols.clear();
    ShownRows.clear();
    Start({2}, {}, saveHidden, false);
    Grid->MouseActions()->SetDisjunctRowSelect(true);
    Grid->SetRowSelect(2, true);
    Key('X', TShiftState{ssCtrl});
    vcltest::Pump();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "c1r2\tc3r2\tc4r2\r\n");
    EXPECT_EQ(Grid->Cells(1, 2), "");
    EXPECT_EQ(Grid->Cells(4, 2), "");
    EXPECT_EQ(Grid->Cells(2, 2), HidInitialText(2, 2)) << "the hidden cell of the cut row";
    EXPECT_EQ(Grid->Cells(1, 1), HidInitialText(1, 1));
    TearDown();
  }
}

// The other ways a block comes in: dropped text and dropped grid cells land
// in the shown cells under the drop point, the selection's text is written
// from its shown top-left cell, and a smart fill of one value fills the
// shown cells of the selection.
TEST_F(GridClipboardHidden, DropsSelectionTextAndFillKeepTheHiddenCells) {
  enum TWay { Text, Stream, SelectionText, Fill };
  for (TWay way : {Text, Stream, SelectionText, Fill})
    for (bool saveHidden : {false, true}) {
      SCOPED_TRACE(QStringLiteral("way %1, SaveHiddenCells %2").arg(int(way)).arg(saveHidden).toStdString());
      ShownCols.clear();
      ShownRows.clear();
      Start({2}, {}, saveHidden, false);
      // Display columns 1 and 2 are real columns 1 and 3.
      auto target = std::make_shared<TGridDropTarget>(Grid.get());
      const TRect cell = Grid->CellRect(1, 1);
      const TPoint at = Grid->ClientToScreen(TPoint((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2));
      switch (way) {
        case Text:
          EXPECT_TRUE(target->DropText(at, QStringLiteral("x\ty")));
          break;
        case Stream: {
          auto src = NewGrid();
          src->SetFixedCols(0);
          src->SetFixedRows(0);
          src->SetColCount(2);
          src->SetRowCount(1);
          src->SetCells(0, 0, "x");
          src->SetCells(1, 0, "y");
          TMemoryStream ms;
          src->SaveRectToBinStream(TRect(0, 0, 1, 0), &ms, false);
          target->DropStream(at, &ms);
          break;
        }
        case SelectionText:
          Grid->SetSelection(TGridRect{1, 1, 2, 1});
          Grid->SetSelectionAsText(QStringLiteral("x\ty"));
          break;
        case Fill:
          Grid->Navigation()->SetAllowSmartClipboard(true);
          Grid->SetCol(1);
          Grid->SetRow(1);
          Grid->SetSelection(TGridRect{1, 1, 2, 1});
          PutHidPasteText("x");
          Key('V', TShiftState{ssCtrl});
          vcltest::Pump();
          break;
      }
      EXPECT_EQ(Grid->Cells(1, 1), "x");
      EXPECT_EQ(Grid->Cells(3, 1), way == Fill ? "x" : "y");
      EXPECT_EQ(Grid->Cells(2, 1), HidInitialText(2, 1)) << "the hidden cell";
      EXPECT_EQ(Grid->Cells(4, 1), HidInitialText(4, 1));
      target.reset();
      TearDown();
    }
}

// Rich text on the clipboard goes whole into the shown current cell.
TEST_F(GridClipboardHidden, CtrlVOfRichTextFillsTheShownCurrentCell) {
  const QString rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello\\par}";
  for (bool saveHidden : {false, true}) {
    SCOPED_TRACE(saveHidden ? "SaveHiddenCells" : "without SaveHiddenCells");
    ShownCols.clear();
    ShownRows.clear();
    Start({2}, {}, saveHidden, false);
    Grid->Navigation()->SetAllowRTFClipboard(true);
    auto* md = new QMimeData;
    md->setData("text/rtf", rtf.toLatin1());
    md->setText("Hello");
    QGuiApplication::clipboard()->setMimeData(md);
    Grid->SetCol(2);  // real column 3
    Grid->SetRow(1);
    Key('V', TShiftState{ssCtrl});
    vcltest::Pump();
    EXPECT_EQ(Grid->Cells(3, 1), rtf);
    EXPECT_EQ(Grid->Cells(2, 1), HidInitialText(2, 1)) << "the hidden cell";
    TearDown();
  }
}

}  // namespace gridcliphiddentest
