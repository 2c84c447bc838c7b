// Editing by keys, step by step: an editor closed without a change leaves
// a mini-HTML cell with its tags; the editor kind is asked for the cell the
// editor is over beside hidden columns and merged areas; a cell holding
// form controls opens no text editor; closing an editor lets the editing
// flags follow the current cell; Enter on a cell that cannot be edited is
// the grid's; the Enter advance focuses a cell's control, clicks a
// check box it lands on and skips hidden columns.

#include <gtest/gtest.h>

#include <functional>
#include <QPoint>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/KitMiniHTMLText.h"
#include "grid/interaction/KitGridInplaceEdit.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridUndo.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/harness/Harness.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;
using vcltest::Key;
using vcltest::Type;

namespace grideditstepstest {

class GridEditSteps : public ::testing::Test {
 public:
  // An editable grid of 6 x 4 with one fixed column and row; cell (c, r)
  // holds "c<c>r<r>".
  void SetUp() override {
    FForm = std::make_unique<TForm>(nullptr);
    FForm->SetBounds(0, 0, 640, 420);
    Other = new TEdit(FForm.get());
    Other->SetParent(FForm.get());
    Other->SetBounds(560, 10, 60, 24);
    Grid = NewGrid();
    Grid->SetParent(FForm.get());
    Grid->SetBounds(0, 0, 540, 400);
    Grid->SetColCount(6);
    Grid->SetRowCount(4);
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
    for (int c = 1; c < 6; ++c)
      for (int r = 1; r < 4; ++r) Grid->SetCells(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
    ASSERT_TRUE(vcltest::ShowAndActivate(FForm.get()));
    Focus(1, 1);
  }
  void TearDown() override {
    Grid.reset();
    FForm.reset();
  }
  void Focus(int ACol, int ARow) {
    Grid->SetFocus();
    Grid->SetCol(ACol);
    Grid->SetRow(ARow);
    vcltest::Pump();
  }
  bool EditorShown() const { return Grid->NormalEdit() && Grid->NormalEdit()->Visible(); }
  QString EditorText() const { return Grid->NormalEdit() ? Grid->NormalEdit()->Text() : QString(); }

  std::unique_ptr<TKitStringGrid> Grid;
  TEdit* Other = nullptr;

 private:
  std::unique_ptr<TForm> FForm;
};

// --- a mini-HTML cell edited without a change -----------------------------------

struct THtmlCase {
  const char* Name;
  bool AdvanceOnEnter;
  std::function<void(GridEditSteps&)> Keys;
  QString After;  // cell (1, 1) afterwards
};

TEST_F(GridEditSteps, AnEditorClosedWithoutAChangeKeepsTheTagsOfItsCell) {
  const QString html = u"<b>bold</b> and <i>slanted</i>"_qs;
  const THtmlCase cases[] = {
      {"Return opens, Return closes", false, [](GridEditSteps&) { Key(VK_RETURN); Key(VK_RETURN); }, html},
      {"F2 opens, Return closes", false, [](GridEditSteps&) { Key(VK_F2); Key(VK_RETURN); }, html},
      {"Return opens, Return closes and advances", true,
       [](GridEditSteps&) { Key(VK_RETURN); Key(VK_RETURN); }, html},
      {"F2 opens, Down closes and moves", false, [](GridEditSteps&) { Key(VK_F2); Key(VK_DOWN); }, html},
      {"F2 opens, Tab to another control", false,
       [](GridEditSteps& T) {
         Key(VK_F2);
         T.Other->SetFocus();
       },
       html},
      {"a letter typed and taken back, Return", false,
       [](GridEditSteps&) {
         Key(VK_F2);
         Key(VK_END);
         Type(u"x"_qs);
         Key(VK_BACK);
         Key(VK_RETURN);
       },
       html},
      {"F2 opens, Escape", false, [](GridEditSteps&) { Key(VK_F2); Key(VK_ESCAPE); }, html},
      // A real change stores the editor's text: the tags go with it.
      {"a letter added, Return", false,
       [](GridEditSteps&) {
         Key(VK_F2);
         Key(VK_END);
         Type(u"x"_qs);
         Key(VK_RETURN);
       },
       u"bold and slantedx"_qs},
  };
  for (const THtmlCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    TearDown();
    SetUp();
    Grid->SetEnableHTML(true);
    Grid->Navigation()->SetAdvanceOnEnter(tc.AdvanceOnEnter);
    Grid->SetCells(1, 1, html);
    Focus(1, 1);
    tc.Keys(*this);
    vcltest::Pump();
    EXPECT_EQ(Grid->Cells(1, 1), tc.After);
  }
}

// --- the editor kind of the cell the editor is over ---------------------------------

TEST_F(GridEditSteps, TheEditorKindIsAskedForTheShownCellRightOfAHiddenColumnAndAMergedArea) {
  // Real columns 3 and 4 merged on row 1, real column 1 hidden: the grid
  // shows c2 [c3 c4] c5 in display columns 1..4; display column 4 is real
  // column 5, a plain cell.
  Grid->MergeCells(3, 1, 2, 1);
  Grid->HideColumn(1);
  std::vector<int> asked;
  Grid->OnGetEditorType = [&](TObject*, int ACol, int, TEditorType& AEditor) {
    asked.push_back(ACol);
    // Real column 5 takes no editor; real column 4 (inside the merge) would.
    if (ACol == 5) AEditor = edNone;
  };
  Focus(4, 1);
  ASSERT_EQ(Grid->Col(), 4);
  Key(VK_F2);
  vcltest::Pump();
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back(), 5);
  EXPECT_FALSE(EditorShown());
  EXPECT_EQ(Grid->Cells(5, 1), u"c5r1"_qs);

  // The merged area's base cell edits its own text.
  asked.clear();
  Focus(2, 1);
  Key(VK_F2);
  vcltest::Pump();
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back(), 3);
  EXPECT_TRUE(EditorShown());
  EXPECT_EQ(EditorText(), u"c3r1"_qs);
  Key(VK_ESCAPE);
}

// --- form controls in the text --------------------------------------------------------

TEST_F(GridEditSteps, ACellHoldingFormControlsOpensNoTextEditorButItsFirstControl) {
  // The text is no HTML (EnableHTML off), the grid is edited: the keys go on
  // as for any cell, and the cell's first form control takes them instead
  // of a text editor over the tags.
  for (WORD key : {WORD(VK_F2), WORD(VK_RETURN)}) {
    SCOPED_TRACE(key);
    Grid->SetEnableHTML(false);
    const QString text = u"<CONTROL TYPE=\"EDIT\" ID=\"first\" VALUE=\"1\" WIDTH=\"60\">"_qs;
    Grid->SetCells(1, 1, text);
    Focus(1, 1);
    Key(key);
    vcltest::Pump();
    EXPECT_FALSE(EditorShown());
    ASSERT_TRUE(Grid->FormControlEditing());
    EXPECT_EQ(Grid->FormControlID(), u"first"_qs);
    Key(VK_ESCAPE);
    Grid->DoneFormControlEdit();
    vcltest::Pump();
    QString value;
    EXPECT_TRUE(GetHtmlControlValue(Grid->Cells(1, 1), u"first"_qs, value));
    EXPECT_EQ(value, u"1"_qs);
  }
}

// --- the editing flags after an editor closed ----------------------------------------------

TEST_F(GridEditSteps, AClosedEditorLeavesTheCellsNewTextAsItsOriginalValue) {
  struct TCase {
    const char* Name;
    std::function<void()> Keys;
    QString Original;
  };
  const TCase cases[] = {
      {"typed and Return", [] { Type(u"new"_qs); Key(VK_RETURN); }, u"new"_qs},
      {"F2, typed and Return",
       [] {
         Key(VK_F2);
         Key(VK_END);
         Type(u"x"_qs);
         Key(VK_RETURN);
       },
       u"c1r1x"_qs},
      {"typed and Escape", [] { Type(u"gone"_qs); Key(VK_ESCAPE); }, u"c1r1"_qs},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    TearDown();
    SetUp();
    tc.Keys();
    vcltest::Pump();
    EXPECT_FALSE(EditorShown());
    EXPECT_EQ(Grid->Cells(1, 1), tc.Original);
    EXPECT_EQ(Grid->OriginalCellValue(), tc.Original);
  }
}

TEST_F(GridEditSteps, AClosedEditorLeavesEditingOffOnACellThatBecameReadOnly) {
  // The program makes the cell read-only while it is edited (say, from
  // what was typed): once the editor closes, the grid's editing follows the
  // cell, and a typed letter opens no editor on it.
  bool readOnly = false;
  Grid->OnCanEditCell = [&](TObject*, int, int, bool& CanEdit) {
    if (readOnly) CanEdit = false;
  };
  Key(VK_F2);
  Type(u"x"_qs);
  readOnly = true;
  Key(VK_RETURN);
  vcltest::Pump();
  EXPECT_FALSE(EditorShown());
  EXPECT_FALSE(Grid->Options().Contains(goEditing));
  Type(u"y"_qs);
  vcltest::Pump();
  EXPECT_FALSE(EditorShown());
  EXPECT_EQ(Grid->Cells(1, 1), u"c1r1x"_qs);
  // Another cell that can be edited switches editing on again.
  readOnly = false;
  Key(VK_RIGHT);
  vcltest::Pump();
  EXPECT_TRUE(Grid->Options().Contains(goEditing));
}

// --- Enter on a cell that cannot be edited ----------------------------------------------

// A grid built on the string grid that counts the Enter key-downs its
// KeyDown is given.
class TEnterWatchGrid : public TKitStringGrid {
 public:
  using TKitStringGrid::TKitStringGrid;
  int Enters = 0;

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override {
    if (Key == VK_RETURN) ++Enters;
    TKitStringGrid::KeyDown(Key, Shift);
  }
};

TEST(GridEnterKey, EnterOnACellThatCannotBeEditedGoesOnlyToAFormThatPreviewsKeys) {
  struct TCase {
    const char* Name;
    bool Editing;
    bool KeyPreview;
    int KeyDowns;      // Enter reaching the grid's KeyDown
    int FormKeyDowns;  // Enter reaching the form's OnKeyDown
  };
  const TCase cases[] = {
      {"read-only grid: the grid's own", false, false, 0, 0},
      {"read-only grid, the form previews keys", false, true, 1, 1},
      {"edited grid: the framework opens the editor", true, false, 1, 0},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    form.SetKeyPreview(tc.KeyPreview);
    int formKeys = 0;
    form.OnKeyDown = [&](TObject*, Word& Key, TShiftState) {
      if (Key == VK_RETURN) ++formKeys;
    };
    auto* grid = new TEnterWatchGrid(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 380, 280);
    grid->SetColCount(3);
    grid->SetRowCount(3);
    if (tc.Editing) grid->SetOptions(grid->Options() + TGridOptions{goEditing});
    int gridKeys = 0;
    grid->OnKeyDown = [&](TObject*, Word& Key, TShiftState) {
      if (Key == VK_RETURN) ++gridKeys;
    };
    ASSERT_TRUE(vcltest::ShowAndActivate(&form));
    grid->SetFocus();
    grid->SetCol(1);
    grid->SetRow(1);
    vcltest::Pump();
    Key(VK_RETURN);
    vcltest::Pump();
    EXPECT_EQ(grid->Enters, tc.KeyDowns);
    EXPECT_EQ(formKeys, tc.FormKeyDowns);
    // OnKeyDown hears the key once either way.
    EXPECT_EQ(gridKeys, 1);
    EXPECT_EQ(QPoint(grid->Col(), grid->Row()), QPoint(1, 1));
  }
}

// --- the Enter advance onto a cell holding a control --------------------------------------

TEST_F(GridEditSteps, TheEnterAdvanceGivesTheFocusToTheControlOfTheCellItReaches) {
  auto* edit = new TEdit(Grid.get());
  Grid->SetCellControls(2, 1, edit);
  edit->SetVisible(true);
  Grid->CellControlsUpdate(true);
  Grid->Navigation()->SetAdvanceOnEnter(true);
  Focus(1, 1);
  Key(VK_F2);
  Type(u"x"_qs);
  Key(VK_RETURN);
  vcltest::Pump();
  EXPECT_EQ(Grid->Cells(1, 1), u"c1r1x"_qs);
  EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(2, 1));
  EXPECT_TRUE(edit->Focused());
  EXPECT_FALSE(EditorShown());
  // What is typed goes into the control, not into the cell under it.
  Type(u"abc"_qs);
  vcltest::Pump();
  EXPECT_EQ(edit->Text(), u"abc"_qs);
  EXPECT_EQ(Grid->Cells(2, 1), u"c2r1"_qs);
}

// --- keys over a merged area right of a hidden column ----------------------------------------

TEST_F(GridEditSteps, KeysWalkAMergedAreaRightOfAHiddenColumnByItsShownCells) {
  // Real columns 3 and 4 merged on row 1, real column 1 hidden: the grid
  // shows c2 [c3 c4] c5 in display columns 1..4.
  struct TCase {
    const char* Name;
    TGridOptions Extra;
    bool AdvanceOnEnter;
    int Start;
    std::function<void()> Keys;
    int End;  // display column afterwards (row 1)
  };
  const TCase cases[] = {
      {"End goes to the last column", {}, false, 1, [] { Key(VK_END); }, 4},
      {"Right from the area steps past it", {}, false, 2, [] { Key(VK_RIGHT); }, 4},
      {"Left from beyond the area lands on its base", {}, false, 4, [] { Key(VK_LEFT); }, 2},
      {"Tab enters the area and leaves it", TGridOptions{goTabs}, false, 1,
       [] {
         Key(VK_TAB);
         Key(VK_TAB);
       },
       4},
      {"Shift+Tab lands on the area's base", TGridOptions{goTabs}, false, 4,
       [] { Key(VK_TAB, TShiftState{ssShift}); }, 2},
      {"Enter advances past the area", {}, true, 2,
       [] {
         Key(VK_RETURN);
         Key(VK_RETURN);
       },
       4},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    TearDown();
    SetUp();
    Grid->MergeCells(3, 1, 2, 1);
    Grid->HideColumn(1);
    Grid->SetOptions(Grid->Options() + tc.Extra);
    Grid->Navigation()->SetAdvanceOnEnter(tc.AdvanceOnEnter);
    Focus(tc.Start, 1);
    ASSERT_EQ(Grid->Col(), tc.Start);
    tc.Keys();
    vcltest::Pump();
    EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(tc.End, 1));
    Key(VK_ESCAPE);
  }
}

TEST_F(GridEditSteps, TheSelectionCountsTheColumnsOfAMergedAreaRightOfAHiddenColumn) {
  // Display column 2 is the base of a merged area two columns wide.
  Grid->MergeCells(3, 1, 2, 1);
  Grid->HideColumn(1);
  struct TCase {
    TGridRect Sel;
    int Cols;
  };
  for (const TCase& tc : {TCase{TGridRect{2, 1, 2, 1}, 2}, TCase{TGridRect{1, 1, 2, 1}, 3},
                          TCase{TGridRect{4, 1, 4, 1}, 1}}) {
    SCOPED_TRACE(testing::Message() << tc.Sel.Left << ".." << tc.Sel.Right);
    Grid->SetSelection(tc.Sel);
    EXPECT_EQ(Grid->SelectedColCount(), tc.Cols);
  }
}

TEST_F(GridEditSteps, AControlEditorClosedWithoutAChangeKeepsTheTagsOfItsCell) {
  const QString html = u"<b>bold</b> and <i>slanted</i>"_qs;
  struct TCase {
    const char* Name;
    TEditorType Kind;
    std::function<void()> Keys;
    QString After;
  };
  const TCase cases[] = {
      {"edit combo, F2 and Return", edComboEdit, [] { Key(VK_F2); Key(VK_RETURN); }, html},
      {"edit combo, F2 and Down", edComboEdit, [] { Key(VK_F2); Key(VK_DOWN); }, html},
      {"edit with button, F2 and Return", edEditBtn, [] { Key(VK_F2); Key(VK_RETURN); }, html},
      {"edit combo, a letter added", edComboEdit,
       [] {
         Key(VK_F2);
         Key(VK_END);
         Type(u"x"_qs);
         Key(VK_RETURN);
       },
       u"bold and slantedx"_qs},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    TearDown();
    SetUp();
    Grid->SetEnableHTML(true);
    Grid->SetCells(1, 1, html);
    const TEditorType kind = tc.Kind;
    Grid->OnGetEditorType = [kind](TObject*, int, int, TEditorType& AEditor) { AEditor = kind; };
    Focus(1, 1);
    tc.Keys();
    vcltest::Pump();
    EXPECT_EQ(Grid->Cells(1, 1), tc.After);
  }
}

TEST_F(GridEditSteps, ACellThatCannotBeEditedClosesTheComboLeftForIt) {
  // Column 1 edits in an edit combo; column 2 cannot be edited.
  Grid->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& AEditor) {
    if (ACol == 1) AEditor = edComboEdit;
  };
  Grid->OnCanEditCell = [](TObject*, int, int ACol, bool& CanEdit) { CanEdit = ACol != 2; };
  Focus(1, 1);
  Key(VK_F2);
  Key(VK_END);
  Type(u"x"_qs);
  vcltest::Pump();
  TWinControl* combo = Grid->CellEditor();
  ASSERT_NE(combo, nullptr);
  ASSERT_TRUE(combo->Visible());
  ASSERT_TRUE(combo->Focused());
  // The program moves the current cell while the combo has the focus.
  Grid->SetCol(2);
  vcltest::Pump();
  EXPECT_EQ(Grid->Col(), 2);
  EXPECT_FALSE(combo->Visible());
  EXPECT_EQ(Grid->Cells(1, 1), u"c1r1x"_qs);
  EXPECT_FALSE(Grid->EditMode());
  // Further on, a cell that can be edited opens its editor again.
  Focus(3, 1);
  Key(VK_F2);
  vcltest::Pump();
  EXPECT_TRUE(EditorShown());
  // And the combo column opens its combo.
  Key(VK_ESCAPE);
  Focus(1, 2);
  Key(VK_F2);
  vcltest::Pump();
  ASSERT_NE(Grid->CellEditor(), nullptr);
  EXPECT_TRUE(Grid->CellEditor()->Visible());
}

TEST_F(GridEditSteps, UpOrDownOutOfTheEditorMarksTheRowItMovedTo) {
  // Rows kept selected by real row, with a hidden row above: display row r
  // is real row r + 1 from row 1 on.
  Grid->SetRowCount(7);
  Grid->MouseActions()->SetDisjunctRowSelect(true);
  Grid->MouseActions()->SetRowSelectPersistent(true);
  Grid->HideRow(1);
  struct TCase {
    const char* Name;
    Word Key;
    int From, To;  // display rows
  };
  for (const TCase& tc : {TCase{"down", VK_DOWN, 2, 3}, TCase{"up", VK_UP, 3, 2}}) {
    SCOPED_TRACE(tc.Name);
    Grid->ClearRowSelect();
    Focus(1, tc.From);
    Key(VK_F2);
    vcltest::Pump();
    ASSERT_TRUE(EditorShown());
    Key(tc.Key);
    vcltest::Pump();
    ASSERT_EQ(Grid->Row(), tc.To);
    for (int r = 1; r < Grid->RowCount(); ++r) {
      SCOPED_TRACE(r);
      EXPECT_EQ(Grid->DisplayRowSelected(r), r == tc.To);
    }
    EXPECT_TRUE(Grid->RealRowSelected(tc.To + 1));
  }
}

TEST_F(GridEditSteps, AValueTheValidationHandlerChangedCanBeUndone) {
  // Every value is validated; the handler corrects what it is given.
  TKitGridUndoRedo undo(nullptr);
  Grid->SetUndoRedo(&undo);
  Grid->SetAlwaysValidate(true);
  Grid->OnCellValidate = [](TObject*, int, int, QString& Value, bool&) { Value = Value + u"!"_qs; };
  Focus(1, 1);
  Key(VK_F2);
  Key(VK_RETURN);  // closed without a change
  vcltest::Pump();
  ASSERT_EQ(Grid->Cells(1, 1), u"c1r1!"_qs);
  undo.Undo();
  EXPECT_EQ(Grid->Cells(1, 1), u"c1r1"_qs);
  Grid->SetUndoRedo(nullptr);
}

TEST_F(GridEditSteps, AnEnterThatBreaksTheLineNeverAdvancesByItself) {
  // A full text advances by itself; Enter breaks the line.
  Grid->Navigation()->SetAdvanceAuto(true);
  Grid->Navigation()->SetAdvanceOnEnter(true);
  Grid->Navigation()->SetLineFeedOnEnter(true);
  Grid->SetMaxEditLength(4);
  // A line break counts two characters: "abc" has no room for one.
  struct TCase {
    QString Text;
    bool Breaks;
  };
  for (const TCase& tc : {TCase{u"ab"_qs, true}, TCase{u"abc"_qs, false}}) {
    const QString& text = tc.Text;
    SCOPED_TRACE(text.toStdString());
    Grid->SetCells(1, 1, text);
    Focus(1, 1);
    Key(VK_F2);
    Key(VK_END);
    Key(VK_RETURN);
    vcltest::Pump();
    EXPECT_EQ(Grid->Col(), 1);
    EXPECT_EQ(Grid->Row(), 1);
    EXPECT_TRUE(EditorShown());
    EXPECT_TRUE(EditorText().startsWith(text));
    EXPECT_EQ(EditorText().size() > text.size(), tc.Breaks);
    Key(VK_ESCAPE);
    vcltest::Pump();
  }
}

TEST_F(GridEditSteps, ShiftDeleteEmptiesTheCellsWhereItIsNoCut) {
  // Deleting cells is allowed; the clipboard keys are not the grid's.
  Grid->SetOptions(Grid->Options() - TGridOptions{goEditing});
  Grid->Navigation()->SetAllowDeleteCells(true);
  Grid->Navigation()->SetAllowClipboardShortCuts(false);
  struct TCase {
    const char* Name;
    TShiftState Shift;
  };
  for (const TCase& tc : {TCase{"Delete", TShiftState()}, TCase{"Shift+Delete", TShiftState{ssShift}}}) {
    SCOPED_TRACE(tc.Name);
    Grid->SetCells(2, 2, u"keep?"_qs);
    Focus(2, 2);
    Key(VK_DELETE, tc.Shift);
    vcltest::Pump();
    EXPECT_EQ(Grid->Cells(2, 2), QString());
    EXPECT_EQ(Grid->Cells(3, 2), u"c3r2"_qs);
  }
}

TEST_F(GridEditSteps, ARejectedComboValueKeepsTheUserInItsCell) {
  Grid->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& AEditor) {
    if (ACol == 1) AEditor = edComboEdit;
  };
  Grid->OnCanEditCell = [](TObject*, int, int ACol, bool& CanEdit) { CanEdit = ACol != 2; };
  Grid->OnCellValidate = [](TObject*, int, int, QString& Value, bool& Valid) { Valid = !Value.endsWith(u'x'); };
  Focus(1, 1);
  Key(VK_F2);
  Key(VK_END);
  Type(u"x"_qs);
  vcltest::Pump();
  // The program moves to a cell that cannot be edited: the value is
  // rejected, the move refused, and the combo is there again with it.
  Grid->SetCol(2);
  vcltest::Pump();
  EXPECT_EQ(Grid->Col(), 1);
  EXPECT_EQ(Grid->Cells(1, 1), u"c1r1"_qs);
  EXPECT_TRUE(Grid->Options().Contains(goEditing));
  TWinControl* combo = Grid->CellEditor();
  ASSERT_NE(combo, nullptr);
  EXPECT_TRUE(combo->Visible());
  EXPECT_TRUE(combo->Focused());
  EXPECT_EQ(combo->Text(), u"c1r1x"_qs);
  // A value that validates goes in, and the move goes ahead.
  Key(VK_BACK);
  Type(u"y"_qs);
  vcltest::Pump();
  Grid->SetCol(2);
  vcltest::Pump();
  EXPECT_EQ(Grid->Col(), 2);
  EXPECT_EQ(Grid->Cells(1, 1), u"c1r1y"_qs);
  EXPECT_FALSE(combo->Visible());
}

TEST_F(GridEditSteps, NoRowChangeIsReportedWhileTheGridLoads) {
  std::vector<std::pair<int, int>> changes;
  Grid->OnRowChanged = [&](TObject*, int OldRow, int NewRow) { changes.emplace_back(OldRow, NewRow); };
  Focus(1, 1);
  changes.clear();
  Grid->SetComponentStateFlag(csLoading, true);
  ASSERT_TRUE(Grid->ComponentState().Contains(csLoading));
  Grid->SetRow(2);
  EXPECT_TRUE(changes.empty());
  Grid->SetComponentStateFlag(csLoading, false);
  Grid->SetRow(3);
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{1, 3}}));
}

TEST_F(GridEditSteps, AnAlwaysShownEditorValidatesTheCellItIsOver) {
  std::vector<QPoint> validated;
  Grid->OnCellValidate = [&](TObject*, int ACol, int ARow, QString&, bool&) { validated.emplace_back(ACol, ARow); };
  Grid->SetOptions(Grid->Options() + TGridOptions{goAlwaysShowEditor});
  Focus(1, 1);
  Key(VK_F2);
  vcltest::Pump();
  ASSERT_TRUE(EditorShown());
  // A letter typed on (1, 1), then one on (1, 2), each left downwards.
  Type(u"a"_qs);
  Key(VK_DOWN);
  vcltest::Pump();
  ASSERT_EQ(Grid->Row(), 2);
  Type(u"b"_qs);
  Key(VK_DOWN);
  vcltest::Pump();
  EXPECT_EQ(Grid->Row(), 3);
  EXPECT_EQ(Grid->Cells(1, 1), u"c1r1a"_qs);
  EXPECT_EQ(Grid->Cells(1, 2), u"b"_qs);  // the moved editor selects its text
  EXPECT_EQ(validated, (std::vector<QPoint>{QPoint(1, 1), QPoint(1, 2)}));
}

}  // namespace grideditstepstest
