// The grid's keys through the whole input path, beyond typing and
// committing: Home and End by their modes, arrows over cells that must be
// skipped and over zero-width columns, the cursor wrapping at the grid's
// edges, Insert and Delete of rows, incremental search in a grid that is not
// edited, the row and column lists of the disjunct selections, Space on a
// check box, and the header cells edited in place.

#include <gtest/gtest.h>

#include <memory>

#include "foundation/KitMiniHTMLText.h"
#include "grid/interaction/KitGridFixedEdit.h"
#include "grid/interaction/KitGridInplaceEdit.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridSettingGroups.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/harness/GridFormFixture.h"
#include "tests/harness/Harness.h"
#include "tests/support/TestSupport.h"

namespace {

// A grid of 8 columns and 10 rows, one fixed column and row; cell (c, r)
// holds "c<c>r<r>".
class GridKeys : public gridformtest::ShownGridFixture<> {
 protected:
  GridKeys()
      : ShownGridFixture({.FormWidth = 760,
                          .FormHeight = 420,
                          .GridWidth = 740,
                          .GridHeight = 400,
                          .Cols = 8,
                          .Rows = 10,
                          .ColWidth = 60,
                          .RowHeight = 22}) {}
  void FillGrid() override {
    for (int c = 0; c < Grid->ColCount(); ++c)
      for (int r = 0; r < Grid->RowCount(); ++r) Grid->SetCells(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
  }
  void GoTo(QPoint Cell) {
    Grid->SetCol(Cell.x());
    Grid->SetRow(Cell.y());
    vcltest::Pump();
  }
  QPoint Current() const { return QPoint(Grid->Col(), Grid->Row()); }
  QStringList ColumnOne() const {
    QStringList texts;
    for (int r = 1; r < Grid->RowCount(); ++r) texts << Grid->Cells(1, r);
    return texts;
  }
};

// --- Home and End --------------------------------------------------------------

struct THomeEndCase {
  const char* Name;
  THomeEndAction Mode;
  QPoint Start;
  WORD Key;
  TShiftState Shift;
  QPoint Cell;
  TGridRect Selection;  // Left < 0: the single current cell
};

TEST_F(GridKeys, HomeAndEndFollowTheirMode) {
  const TGridRect none{-1, -1, -1, -1};
  const std::vector<THomeEndCase> cases = {
      {"first column of the row", heFirstLastColumn, {4, 5}, VK_HOME, {}, {1, 5}, none},
      {"last column of the row", heFirstLastColumn, {2, 5}, VK_END, {}, {7, 5}, none},
      {"Ctrl+Home: the first data row's first cell", heFirstLastColumn, {4, 5}, VK_HOME, {ssCtrl}, {1, 1}, none},
      {"Shift+Home selects back to the first column",
       heFirstLastColumn,
       {4, 5},
       VK_HOME,
       {ssShift},
       {4, 5},
       {1, 5, 4, 5}},
      {"Shift+End selects on to the last column", heFirstLastColumn, {4, 5}, VK_END, {ssShift}, {7, 5}, {4, 5, 7, 5}},
      {"first row of the column", heFirstLastRow, {4, 5}, VK_HOME, {}, {4, 1}, none},
      {"last row of the column", heFirstLastRow, {4, 2}, VK_END, {}, {4, 9}, none},
      {"first cell of the grid", heFirstLastCell, {4, 5}, VK_HOME, {}, {1, 1}, none},
      {"last cell of the grid", heFirstLastCell, {2, 2}, VK_END, {}, {7, 9}, none},
  };
  for (const THomeEndCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Reset();
    Grid->SetOptions(Grid->Options() + TGridOptions{goRangeSelect});
    Grid->Navigation()->SetHomeEndKey(tc.Mode);
    GoTo(tc.Start);
    int keyDowns = 0;
    Grid->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { keyDowns += Key == tc.Key; };
    vcltest::Key(tc.Key, tc.Shift);
    vcltest::Pump();
    EXPECT_EQ(Current(), tc.Cell);
    EXPECT_GE(keyDowns, 1);
    if (tc.Selection.Left >= 0) EXPECT_EQ(Grid->Selection(), tc.Selection);
    else EXPECT_EQ(Grid->Selection(), MakeGridRect(tc.Cell.x(), tc.Cell.y(), tc.Cell.x(), tc.Cell.y()));
  }
}

TEST_F(GridKeys, EndAndArrowsPassZeroWidthColumns) {
  Grid->SetColWidths(7, 0);
  Grid->SetColWidths(4, 0);
  GoTo({2, 3});
  vcltest::Key(VK_END);
  vcltest::Pump();
  EXPECT_EQ(Current(), QPoint(6, 3)) << "the hidden last column is not landed on";
  vcltest::Key(VK_LEFT);
  vcltest::Key(VK_LEFT);
  vcltest::Pump();
  EXPECT_EQ(Current(), QPoint(3, 3)) << "the zero-width column 4 is passed";
  vcltest::Key(VK_RIGHT);
  vcltest::Pump();
  EXPECT_EQ(Current(), QPoint(5, 3));
}

// --- arrows over cells that must be skipped ------------------------------------------

struct TSkipCase {
  const char* Name;
  QPoint Start;
  WORD Key;
  QPoint Cell;
};

TEST_F(GridKeys, ArrowsSkipReadOnlyCellsWithSkipReadOnly) {
  // Column 3 and row 4 cannot be edited.
  const std::vector<TSkipCase> cases = {
      {"right over the read-only column", {2, 2}, VK_RIGHT, {4, 2}},
      {"left over the read-only column", {4, 2}, VK_LEFT, {2, 2}},
      {"down over the read-only row", {2, 3}, VK_DOWN, {2, 5}},
      {"up over the read-only row", {2, 5}, VK_UP, {2, 3}},
      {"an editable neighbour is entered as usual", {4, 2}, VK_RIGHT, {5, 2}},
      {"the last column stays where it is", {7, 2}, VK_RIGHT, {7, 2}},
  };
  for (const TSkipCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Reset();
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
    Grid->Navigation()->SetSkipFixedCells(false);
    Grid->Navigation()->SetSkipReadOnly(true);
    Grid->OnCanEditCell = [](TObject*, int ARow, int ACol, bool& CanEdit) { CanEdit = ACol != 3 && ARow != 4; };
    GoTo(tc.Start);
    vcltest::Key(tc.Key);
    vcltest::Pump();
    EXPECT_EQ(Current(), tc.Cell);
  }
}

// --- the cursor wrapping at the edges -------------------------------------------

struct TWrapCase {
  const char* Name;
  TCursorAdvance Mode;
  QPoint Start;
  WORD Key;
  QPoint Cell;
  TShiftState Shift;  // held with the key
};

TEST_F(GridKeys, CursorAdvanceWrapsAtTheEdges) {
  const std::vector<TWrapCase> cases = {
      {"default stays at the left edge", caDefault, {1, 4}, VK_LEFT, {1, 4}, {}},
      {"loop: left edge to the last column", caLoop, {1, 4}, VK_LEFT, {7, 4}, {}},
      {"loop: right edge to the first column", caLoop, {7, 4}, VK_RIGHT, {1, 4}, {}},
      {"loop: top to the last row", caLoop, {3, 1}, VK_UP, {3, 9}, {}},
      {"loop: bottom to the first row", caLoop, {3, 9}, VK_DOWN, {3, 1}, {}},
      {"snake: left edge to the row above's end", caSnake, {1, 4}, VK_LEFT, {7, 3}, {}},
      {"snake: right edge to the next row's start", caSnake, {7, 4}, VK_RIGHT, {1, 5}, {}},
      {"snake: top to the column before's bottom", caSnake, {3, 1}, VK_UP, {2, 9}, {}},
      {"snake: bottom to the next column's top", caSnake, {3, 9}, VK_DOWN, {4, 1}, {}},
      {"snake: the first cell wraps to the last column only", caSnake, {1, 1}, VK_LEFT, {7, 1}, {}},
      {"inside the grid the arrows move as usual", caSnake, {3, 4}, VK_RIGHT, {4, 4}, {}},
      // Held modifiers wrap as well.
      {"loop: Shift+Right at the right edge", caLoop, {7, 4}, VK_RIGHT, {1, 4}, {ssShift}},
      {"loop: Ctrl+Left at the left edge", caLoop, {1, 4}, VK_LEFT, {7, 4}, {ssCtrl}},
      {"loop: Ctrl+Down at the bottom", caLoop, {3, 9}, VK_DOWN, {3, 1}, {ssCtrl}},
      {"snake: Shift+Up at the top", caSnake, {3, 1}, VK_UP, {2, 9}, {ssShift}},
      {"default: Shift+Right at the right edge stays", caDefault, {7, 4}, VK_RIGHT, {7, 4}, {ssShift}},
  };
  for (const TWrapCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Reset();
    Grid->Navigation()->SetCursorAdvance(tc.Mode);
    GoTo(tc.Start);
    vcltest::Key(tc.Key, tc.Shift);
    vcltest::Pump();
    EXPECT_EQ(Current(), tc.Cell);
  }
}

// --- Insert and Delete of rows ------------------------------------------------------

TEST_F(GridKeys, InsertAddsARowWhereInsertPositionSays) {
  struct TCase {
    const char* Name;
    TInsertPosition Position;
    bool Refuse;
    int EmptyRow;  // the new row; -1: none
    int Current;
  };
  const std::vector<TCase> cases = {
      {"before the current row", pInsertBefore, false, 3, 3},
      {"after the current row, which follows it", pInsertAfter, false, 4, 4},
      {"refused by OnCanInsertRow", pInsertAfter, true, -1, 3},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Reset();
    Grid->Navigation()->SetAllowInsertRow(true);
    Grid->Navigation()->SetInsertPosition(tc.Position);
    Grid->OnCanInsertRow = [&](TObject*, int, bool& CanInsert) { CanInsert = !tc.Refuse; };
    int inserted = -1;
    Grid->OnAutoInsertRow = [&](TObject*, int ARow) { inserted = ARow; };
    GoTo({2, 3});
    QStringList expected = ColumnOne();
    if (tc.EmptyRow > 0) expected.insert(tc.EmptyRow - 1, QString());
    vcltest::Key(VK_INSERT);
    vcltest::Pump();
    EXPECT_EQ(Grid->RowCount(), tc.EmptyRow > 0 ? 11 : 10);
    EXPECT_EQ(ColumnOne(), expected);
    EXPECT_EQ(inserted, tc.EmptyRow);
    EXPECT_EQ(Grid->Row(), tc.Current);
    EXPECT_EQ(Grid->Modified(), tc.EmptyRow > 0);
  }
}

TEST_F(GridKeys, DeleteRemovesTheCurrentRowWhenAllowed) {
  Grid->Navigation()->SetAllowDeleteRow(true);
  QList<int> asked;
  bool refuse = true;
  Grid->OnCanDeleteRow = [&](TObject*, int ARow, bool& CanDelete) {
    asked << ARow;
    CanDelete = !refuse;
  };
  GoTo({2, 4});
  vcltest::Key(VK_DELETE);
  vcltest::Pump();
  EXPECT_EQ(Grid->RowCount(), 10) << "refused";
  EXPECT_EQ(Grid->Cells(1, 4), u"c1r4"_qs);
  refuse = false;
  QStringList expected = ColumnOne();
  expected.removeAt(3);
  vcltest::Key(VK_DELETE);
  vcltest::Pump();
  EXPECT_EQ(asked, (QList<int>{4, 4}));
  EXPECT_EQ(Grid->RowCount(), 9);
  EXPECT_EQ(ColumnOne(), expected);
  EXPECT_TRUE(Grid->Modified());
  // A grid without data rows (a header and a footer row only): nothing is
  // asked, nothing changes.
  Grid->SetRowCount(2);
  Grid->SetFixedFooters(1);
  ASSERT_EQ(Grid->RowCount() - Grid->FixedRows() - Grid->FixedFooters(), 0);
  vcltest::Key(VK_DELETE);
  vcltest::Pump();
  EXPECT_EQ(asked.size(), 2);
  EXPECT_EQ(Grid->RowCount(), 2);
}

// --- incremental search ------------------------------------------------------------

TEST_F(GridKeys, TypingFindsTheRowInAGridThatIsNotEdited) {
  const QStringList names = {u"apple"_qs,    u"banana"_qs, u"cherry"_qs, u"blueberry"_qs, u"date"_qs,
                             u"bluebell"_qs, u"fig"_qs,    u"grape"_qs,  u"kiwi"_qs};
  struct TCase {
    const char* Name;
    bool Incremental;
    QString Typed;
    bool Backspace;  // then one Backspace
    int Row;
    QString Left;  // the search text afterwards
  };
  const std::vector<TCase> cases = {
      {"incremental: the typed text narrows", true, u"blueb"_qs, false, 4, u"blueb"_qs},
      {"incremental: on to the next match", true, u"bluebel"_qs, false, 6, u"bluebel"_qs},
      {"incremental: backspace takes a character back", true, u"bluebel"_qs, true, 4, u"bluebe"_qs},
      {"incremental: no match empties the text, the row stays", true, u"bx"_qs, false, 2, QString()},
      {"one character at a time", false, u"bc"_qs, false, 3, u"c"_qs},
      {"case does not matter", false, u"G"_qs, false, 8, u"G"_qs},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Reset();
    for (int r = 1; r < 10; ++r) Grid->SetCells(1, r, names[r - 1]);
    Grid->Navigation()->SetAutoGotoWhenSorted(true);
    Grid->Navigation()->SetAutoGotoIncremental(tc.Incremental);
    GoTo({1, 1});
    vcltest::Type(tc.Typed);
    if (tc.Backspace) vcltest::Key(VK_BACK);
    vcltest::Pump();
    EXPECT_EQ(Grid->Row(), tc.Row);
    EXPECT_EQ(Grid->SearchInc, tc.Left);
  }
  // Moving on ends the search.
  vcltest::Key(VK_DOWN);
  EXPECT_TRUE(Grid->SearchInc.isEmpty());
}

// A program that moves the focus on in OnKeyDown: the character of that key
// still comes to the grid, which no longer has the focus and leaves it alone
// (no search, no OnKeyPress); while it keeps the focus the character is its.
TEST_F(GridKeys, ACharacterComingAfterTheFocusLeftIsDropped) {
  struct TCase {
    const char* Name;
    bool MoveFocus;
    int Row;
    int KeyPresses;
  };
  const std::vector<TCase> cases = {
      {"the grid keeps the focus: the search finds cherry", false, 3, 1},
      {"the focus went to the edit: nothing happens", true, 1, 0},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Reset();
    const QStringList names = {u"apple"_qs, u"banana"_qs, u"cherry"_qs, u"date"_qs};
    for (int r = 1; r <= names.size(); ++r) Grid->SetCells(1, r, names[r - 1]);
    auto* edit = new TEdit(Grid->Parent());
    edit->SetParent(Grid->Parent());
    edit->SetBounds(0, 400, 100, 20);
    Grid->Navigation()->SetAutoGotoWhenSorted(true);
    GoTo({1, 1});
    Grid->OnKeyDown = [&](TObject*, Word& Key, TShiftState) {
      if (Key == 'C' && tc.MoveFocus) edit->SetFocus();
    };
    int keyPresses = 0;
    Grid->OnKeyPress = [&](TObject*, QChar&) { ++keyPresses; };
    vcltest::Type(u"c"_qs);
    vcltest::Pump();
    EXPECT_EQ(Grid->Row(), tc.Row);
    EXPECT_EQ(keyPresses, tc.KeyPresses);
    EXPECT_EQ(edit->Focused(), tc.MoveFocus);
    EXPECT_TRUE(edit->Text().isEmpty()) << "the character went to neither";
  }
}

// A row-selecting grid with editing on takes typed characters as any
// editing grid does: OnKeyPress hears each once, a form previewing keys does
// not get them first, and no editor opens over the selected row.
TEST_F(GridKeys, ARowSelectingEditingGridTakesTypedCharactersAsAnyEditingGrid) {
  auto* form = dynamic_cast<TForm*>(Grid->Parent());
  ASSERT_NE(form, nullptr);
  form->SetKeyPreview(true);
  int formKeys = 0;
  form->OnKeyPress = [&](TObject*, QChar&) { ++formKeys; };
  QString heard;
  Grid->OnKeyPress = [&](TObject*, QChar& Key) { heard += Key; };
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing, goRowSelect});
  GoTo({2, 2});
  vcltest::Type(u"xy"_qs);
  vcltest::Pump();
  EXPECT_EQ(heard, u"xy"_qs);
  EXPECT_EQ(formKeys, 0);
  EXPECT_FALSE(Grid->NormalEdit() && Grid->NormalEdit()->Visible());
  EXPECT_EQ(Grid->Cells(2, 2), u"c2r2"_qs);
  EXPECT_EQ(Grid->Row(), 2);
}

// --- the disjunct row and column lists ---------------------------------------------

TEST_F(GridKeys, ArrowsAndSpaceKeepTheDisjunctRowList) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goRangeSelect});
  Grid->MouseActions()->SetDisjunctRowSelect(true);
  const auto selectedRows = [&] {
    QList<int> rows;
    for (int r = 1; r < Grid->RowCount(); ++r)
      if (Grid->RowSelect(r)) rows << r;
    return rows;
  };
  GoTo({2, 2});
  vcltest::Key(VK_DOWN);
  EXPECT_EQ(selectedRows(), (QList<int>{3}));
  vcltest::Key(VK_DOWN, TShiftState{ssShift});
  vcltest::Key(VK_DOWN, TShiftState{ssShift});
  EXPECT_EQ(selectedRows(), (QList<int>{3, 4, 5}));
  vcltest::Key(VK_SPACE);
  EXPECT_EQ(selectedRows(), (QList<int>{3, 4})) << "Space toggles the current row";
  vcltest::Key(VK_UP);
  EXPECT_EQ(selectedRows(), (QList<int>{4})) << "a plain arrow starts the list again";
}

TEST_F(GridKeys, SpaceTogglesACheckBox) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  Grid->AddCheckBox(2, 3, false, false);
  QList<bool> clicks;
  Grid->OnCheckBoxClick = [&](TObject*, int, int, bool State) { clicks << State; };
  GoTo({2, 3});
  vcltest::Key(VK_SPACE);
  vcltest::Key(VK_SPACE);
  vcltest::Pump();
  EXPECT_EQ(clicks, (QList<bool>{true, false}));
  bool state = true;
  Grid->GetCheckBoxState(2, 3, state);
  EXPECT_FALSE(state);
}

// --- cells holding form controls -----------------------------------------------------------

TEST_F(GridKeys, FormControlCellsKeepTheirKeysWithHtmlOn) {
  const QString control = u"Name: <CONTROL TYPE=\"EDIT\" ID=\"n\" VALUE=\"x\">"_qs;
  // No text editor opens over the tags either way: with HTML on the keys
  // stop at the grid; with HTML off the text is no HTML, but its form
  // control is still the cell's (F2 starts it where the layout places it:
  // GridFormControls, here the column is too narrow to place it).
  struct TCase {
    const char* Name;
    bool Html;
  };
  const std::vector<TCase> cases = {
      {"with HTML on the keys belong to the form controls", true},
      {"with HTML off the form control is still the cell's", false},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Reset();
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
    Grid->SetEnableHTML(tc.Html);
    Grid->SetCells(2, 2, control);
    GoTo({2, 2});
    vcltest::Key(VK_F2);
    vcltest::Pump();
    EXPECT_FALSE(Grid->EditMode()) << "F2";
    vcltest::Key(VK_ESCAPE);
    if (Grid->FormControlEditing()) Grid->DoneFormControlEdit();
    Grid->SetFocus();
    vcltest::Type(u"q"_qs);
    vcltest::Pump();
    EXPECT_FALSE(Grid->EditMode()) << "typing";
    vcltest::Key(VK_ESCAPE);
    vcltest::Pump();
    QString value;
    EXPECT_TRUE(GetHtmlControlValue(Grid->Cells(2, 2), u"n"_qs, value));
    EXPECT_EQ(value, u"x"_qs);
    EXPECT_TRUE(Grid->Cells(2, 2).startsWith(u"Name: <CONTROL"_qs));
  }
}

// A display hook that decorates the text shows the form control still:
// Enter and F2 open no text editor over its tags, and the cell keeps its
// text byte for byte.
TEST_F(GridKeys, FormControlCellsKeepTheirKeysUnderADisplayHook) {
  const QString control = u"Name: <CONTROL TYPE=\"EDIT\" ID=\"n\" VALUE=\"x\">"_qs;
  for (const WORD key : {WORD(VK_F2), WORD(VK_RETURN)}) {
    SCOPED_TRACE(key == VK_F2 ? "F2" : "Enter");
    Reset();
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
    Grid->SetEnableHTML(true);
    Grid->OnGetDisplText = [](TObject*, int, int, QString& V) { V = u"["_qs + V + u"]"_qs; };
    Grid->SetCells(2, 2, control);
    GoTo({2, 2});
    vcltest::Key(key);
    vcltest::Pump();
    EXPECT_FALSE(Grid->EditMode());
    EXPECT_FALSE(Grid->NormalEdit() && Grid->NormalEdit()->Visible());
    vcltest::Key(VK_ESCAPE);
    vcltest::Pump();
    if (Grid->FormControlEditing()) Grid->DoneFormControlEdit();
    EXPECT_EQ(Grid->GridCells(2, 2), control);
  }
}

// Enter and F2 on a cell holding form controls that can no longer be edited
// (the program locked it while it was current): the program's OnKeyDown
// hears the key before the grid ends it; on such a cell that can be edited
// the key stays the form controls' (OnKeyDown not told).
TEST_F(GridKeys, OnKeyDownHearsEnterAndF2OnAReadOnlyFormControlCell) {
  const QString control = u"Name: <CONTROL TYPE=\"EDIT\" ID=\"n\" VALUE=\"x\">"_qs;
  struct TCase {
    const char* Name;
    WORD Key;
    bool ReadOnly;
    int KeyDowns;
  };
  const std::vector<TCase> cases = {
      {"Enter, read-only", VK_RETURN, true, 1},
      {"F2, read-only", VK_F2, true, 1},
      {"Enter, editable", VK_RETURN, false, 0},
      {"F2, editable", VK_F2, false, 0},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Reset();
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
    Grid->SetEnableHTML(true);
    Grid->SetCells(2, 2, control);
    bool locked = false;
    Grid->OnCanEditCell = [&](TObject*, int ARow, int ACol, bool& CanEdit) {
      if (ACol == 2 && ARow == 2) CanEdit = !locked;
    };
    GoTo({2, 2});
    locked = tc.ReadOnly;
    int keyDowns = 0;
    Grid->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { keyDowns += Key == tc.Key; };
    vcltest::Key(tc.Key);
    vcltest::Pump();
    EXPECT_EQ(keyDowns, tc.KeyDowns);
    EXPECT_FALSE(Grid->EditMode());
    EXPECT_FALSE(Grid->FormControlEditing());
    EXPECT_EQ(Current(), QPoint(2, 2));
  }
}

// --- header cells edited in place -------------------------------------------------------

TEST_F(GridKeys, AHeaderCellIsEditedInPlace) {
  struct TCase {
    const char* Name;
    bool Reject;
    QString Typed;
    QString Header;
    bool Open;
  };
  const std::vector<TCase> cases = {
      {"Enter stores the text", false, u"Name"_qs, u"Name"_qs, false},
      {"a rejected text stays in the edit", true, u"bad"_qs, u"c2r0"_qs, true},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Reset();
    int done = 0, validated = 0;
    Grid->OnCellValidate = [&](TObject*, int ACol, int ARow, QString&, bool& Valid) {
      ++validated;
      EXPECT_EQ(QPoint(ACol, ARow), QPoint(2, 0));
      Valid = !tc.Reject;
    };
    Grid->OnEditCellDone = [&](TObject*, int, int) { ++done; };
    Grid->ShowFixedInplaceEdit(2, 0);
    vcltest::Pump();
    TGridTransEdit* edit = Grid->FixedCellEditor();
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->Visible());
    EXPECT_EQ(edit->Text(), u"c2r0"_qs);
    EXPECT_EQ(Grid->FixedCellEditing(), TPoint(2, 0));
    edit->SelectAll();
    vcltest::Type(tc.Typed);
    vcltest::Key(VK_RETURN);
    vcltest::Pump();
    EXPECT_EQ(Grid->Cells(2, 0), tc.Header);
    EXPECT_EQ(edit->Visible(), tc.Open);
    EXPECT_EQ(validated, 1);
    EXPECT_EQ(done, tc.Reject ? 0 : 1);
    if (tc.Open) EXPECT_EQ(edit->Text(), tc.Typed);
    Grid->OnCellValidate = nullptr;
    Grid->OnEditCellDone = nullptr;
  }
}

TEST_F(GridKeys, TheHeaderEditorsTellTheirChanges) {
  QStringList edits;
  Grid->OnEditChange = [&](TObject*, int ACol, int ARow, const QString& Value) {
    edits << QStringLiteral("%1,%2 %3").arg(ACol).arg(ARow).arg(Value);
  };
  Grid->ShowFixedInplaceEdit(2, 0);
  vcltest::Pump();
  TGridTransEdit* edit = Grid->FixedCellEditor();
  ASSERT_TRUE(edit && edit->Visible());
  EXPECT_TRUE(edits.isEmpty()) << "loading the header's text is no change";
  edit->SelectAll();
  vcltest::Type(u"ab"_qs);
  vcltest::Pump();
  EXPECT_EQ(edits, (QStringList{u"2,0 a"_qs, u"2,0 ab"_qs}));
  vcltest::Key(VK_RETURN);
  vcltest::Pump();
  Grid->OnEditChange = nullptr;
}

TEST_F(GridKeys, ClearEndsTheHeaderEdit) {
  Grid->ShowFixedInplaceEdit(3, 0);
  vcltest::Pump();
  ASSERT_TRUE(Grid->FixedCellEditor()->Visible());
  Grid->Clear();
  vcltest::Pump();
  EXPECT_FALSE(Grid->FixedCellEditor()->Visible());
  EXPECT_EQ(Grid->FixedCellEditing(), TPoint(-1, -1));
  EXPECT_EQ(Grid->Cells(3, 0), QString()) << "the stored header text is cleared with the rest";
  Grid->HideFixedInplaceEdit();
  EXPECT_TRUE(Grid->Focused());
}

}  // namespace
