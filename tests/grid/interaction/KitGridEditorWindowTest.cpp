// The default text editor's window and growth through the whole input path:
// the window made afresh for right alignment and word wrap, the caret
// moving between the lines of a multi-line text, a filled edit mask
// advancing, and the row and column growing while the user types.

#include <gtest/gtest.h>

#include <memory>

#include "grid/interaction/KitGridInplaceEdit.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridNode.h"
#include "grid/model/KitGridSettings.h"
#include "platform/vcl/Forms.h"
#include "tests/harness/GridEditorFixture.h"
#include "tests/harness/Harness.h"
#include "tests/support/TestSupport.h"

namespace {

// The tests set the grid's hooks themselves.
class GridEditorWindow : public gridedittest::GridEditorFixture {
 protected:
  // The fixture's fixed sizes give each column 110 pixels inside a 600-pixel grid, so the cells
  // used below (columns 2 and 3) lie within the grid's width.
  GridEditorWindow() : GridEditorFixture({.FormWidth = 640, .GridWidth = 600, .ColWidth = 110, .Recorded = false}) {}
  // The column is set before the row, and the pump lets the grid finish its reaction to the move
  // before a test reads its state.
  void GoTo(int ACol, int ARow) {
    Grid->SetCol(ACol);
    Grid->SetRow(ARow);
    vcltest::Pump();
  }
  // F2 opens the editor on the current cell. The pump lets its window be shown and focused before
  // the assertions run.
  void OpenEditor() {
    vcltest::Key(VK_F2);
    vcltest::Pump();
  }
  TKitInplaceEdit* Edit() const { return Grid->NormalEdit(); }
  // Edit() is checked first, so a grid that has no editor yet reads as closed instead of being
  // dereferenced.
  bool EditorShown() const { return Edit() && Edit()->Visible(); }
  int CaretLine() const { return int(Edit()->Perform(EM_LINEFROMCHAR, WPARAM(Edit()->SelStart()), 0)); }
};

// --- the window ------------------------------------------------------------------

struct TWindowCase {
  const char* Name;
  TAlignment Align;
  bool WordWrap;
  TEditorType Kind;
  // These are the expected outcomes. Right means ES_RIGHT and VAlign are set, MultiLine means
  // ES_MULTILINE, Wraps means a multi-line window without ES_AUTOHSCROLL, and Password means
  // ES_PASSWORD.
  bool Right, MultiLine, Wraps, Password;
};

TEST_F(GridEditorWindow, TheWindowFollowsTheCellsAlignmentAndTheGridsWordWrap) {
  const std::vector<TWindowCase> cases = {
      {"left, wrapping", taLeftJustify, true, edNormal, false, true, true, false},
      {"right, wrapping", taRightJustify, true, edNormal, true, true, true, false},
      {"right, one long line", taRightJustify, false, edNormal, true, true, false, false},
      {"centred is not right", taCenter, false, edNormal, false, true, false, false},
      {"a password cell is one hidden line", taLeftJustify, true, edPassword, false, false, false, true},
  };
  for (const TWindowCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    // Reset restores the fixture, so settings and hooks from the previous case do not carry over.
    Reset();
    Grid->SetWordWrap(tc.WordWrap);
    Grid->OnGetAlignment = [&](TObject*, int, int, TAlignment& HAlign, TVAlignment&) { HAlign = tc.Align; };
    const TEditorType kind = tc.Kind;
    // The kind is captured by value, so the hook keeps its own copy of this case's editor type.
    Grid->OnGetEditorType = [kind](TObject*, int, int, TEditorType& AEditor) { AEditor = kind; };
    GoTo(2, 3);
    OpenEditor();
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(Edit()->VAlign(), tc.Right);
    EXPECT_EQ(Edit()->WordWrap(), tc.WordWrap);
    const DWORD style = Edit()->WindowStyle();
    EXPECT_EQ((style & ES_RIGHT) != 0, tc.Right);
    EXPECT_EQ((style & ES_MULTILINE) != 0, tc.MultiLine);
    // Wraps is read only for a multi-line window. A single-line window, such as the password case,
    // counts as not wrapping whatever its auto-scroll bit is.
    EXPECT_EQ(tc.MultiLine && !(style & ES_AUTOHSCROLL), tc.Wraps);
    EXPECT_EQ((style & ES_PASSWORD) != 0, tc.Password);
    EXPECT_TRUE(style & ES_WANTRETURN);
    // The editor opens holding the cell's text and takes the focus.
    EXPECT_EQ(Edit()->Text(), u"c2r3"_qs);
    EXPECT_TRUE(Edit()->Focused());
  }
}

struct TRecreateCase {
  const char* Name;
  bool SetRight;  // else word wrap switched
};

TEST_F(GridEditorWindow, ANewWindowKeepsWhatWasTypedAndTheFocus) {
  for (const TRecreateCase& tc : {TRecreateCase{"right alignment", true}, TRecreateCase{"word wrap", false}}) {
    SCOPED_TRACE(tc.Name);
    Reset();
    Grid->SetWordWrap(true);
    GoTo(2, 2);
    OpenEditor();
    ASSERT_TRUE(EditorShown());
    vcltest::Type(u"xy"_qs);
    vcltest::Pump();
    // The text, caret and window handle are read before the switch so they can be compared with
    // the recreated window.
    const QString typed = Edit()->Text();
    const int caret = Edit()->SelStart();
    const HWND before = Edit()->Handle();
    if (tc.SetRight) Edit()->SetVAlign(true);
    else Edit()->SetWordWrap(false);
    vcltest::Pump();
    // A different HWND shows that the window was made afresh, not restyled in place.
    EXPECT_NE(Edit()->Handle(), before) << "a new window";
    EXPECT_EQ(Edit()->Text(), typed);
    EXPECT_EQ(Edit()->SelStart(), caret);
    EXPECT_TRUE(Edit()->Focused());
    EXPECT_TRUE(Grid->EditMode());
    // Turning right alignment on must set ES_RIGHT. Turning word wrap off must bring
    // ES_AUTOHSCROLL back.
    if (tc.SetRight) EXPECT_TRUE(Edit()->WindowStyle() & ES_RIGHT);
    else EXPECT_TRUE(Edit()->WindowStyle() & ES_AUTOHSCROLL);
    // Typing goes on in the new window.
    vcltest::Type(u"z"_qs);
    vcltest::Pump();
    EXPECT_EQ(Edit()->Text(), typed + u"z"_qs);
  }
}

// --- Up and Down in a text of several lines -------------------------------------------

struct TLineCase {
  const char* Name;
  WORD Key;
  int CaretAt;  // caret position before the key
  int Line;     // caret line afterwards, -1: the cell was left
  int Row;      // current row afterwards
};

TEST_F(GridEditorWindow, UpAndDownMoveBetweenTheLinesAndLeaveFromTheEdges) {
  // "one", "two", "three": line 0 at 0..3, line 1 at 5..8, line 2 at 10..15.
  const std::vector<TLineCase> cases = {
      {"Up from the last line stays in the text", VK_UP, 12, 1, 3},
      {"Up from the middle line stays in the text", VK_UP, 6, 0, 3},
      {"Up from the first line leaves upwards", VK_UP, 1, -1, 2},
      {"Down from the first line stays in the text", VK_DOWN, 1, 1, 3},
      {"Down from the last line leaves downwards", VK_DOWN, 12, -1, 4},
  };
  for (const TLineCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Reset();
    Grid->SetMultilinecells(true);
    Grid->SetWordWrap(false);
    Grid->SetRowHeights(3, 70);
    // The cell holds three lines joined by CR LF, so each break takes two characters. This gives
    // the offsets traced above.
    Grid->SetCells(2, 3, u"one\r\ntwo\r\nthree"_qs);
    GoTo(2, 3);
    OpenEditor();
    ASSERT_TRUE(EditorShown());
    // Offset 12 falls in "three", 6 in "two" and 1 in "one". An empty selection makes the key move
    // the caret instead of acting on a range.
    Edit()->SetSelStart(tc.CaretAt);
    Edit()->SetSelLength(0);
    vcltest::Key(tc.Key);
    vcltest::Pump();
    // Leaving moves the row by one: Up from row 3 gives 2 and Down gives 4. Staying in the text
    // keeps row 3.
    EXPECT_EQ(Grid->Row(), tc.Row);
    if (tc.Line >= 0) {
      ASSERT_TRUE(EditorShown());
      EXPECT_EQ(CaretLine(), tc.Line);
    } else {
      EXPECT_FALSE(EditorShown());
      // Leaving the cell by the arrow key stores the multi-line text unchanged.
      EXPECT_EQ(Grid->Cells(2, 3), u"one\r\ntwo\r\nthree"_qs) << "the text is kept";
    }
  }
}

// --- a filled edit mask -------------------------------------------------------------

struct TMaskCase {
  const char* Name;
  bool AdvanceAuto;
  QString Typed;
  bool Reject;     // OnCellValidate refuses
  QPoint Cell;     // current cell afterwards
  bool Open;       // the editor still open
  QString Stored;  // the cell's text (the open editor writes through)
};

TEST_F(GridEditorWindow, AFilledMaskGoesOnToTheNextCell) {
  const std::vector<TMaskCase> cases = {
      {"filled: on to the next cell, whose editor opens (AdvanceAutoEdit)", true, u"123"_qs, false, {3, 2}, true,
       u"123"_qs},
      {"not yet filled: stays", true, u"12"_qs, false, {2, 2}, true, u"12 "_qs},
      {"without AdvanceAuto: stays", false, u"123"_qs, false, {2, 2}, true, u"123"_qs},
      {"a refused value: stays open", true, u"123"_qs, true, {2, 2}, true, u"123"_qs},
  };
  for (const TMaskCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Reset();
    Grid->Navigation()->SetAdvanceAuto(tc.AdvanceAuto);
    // AdvanceOnEnter follows AdvanceAuto, so each case turns both settings on or both off.
    Grid->Navigation()->SetAdvanceOnEnter(tc.AdvanceAuto);
    Grid->OnGetEditMask = [](TObject*, int, int, QString& Value) { Value = u"000;1;_"_qs; };
    // This counts calls to the refusing hook. It stays 0 in the cases that set no hook.
    int validations = 0;
    if (tc.Reject)
      Grid->OnCellValidate = [&](TObject*, int, int, QString&, bool& Valid) {
        ++validations;
        Valid = false;
      };
    GoTo(2, 2);
    OpenEditor();
    ASSERT_TRUE(EditorShown());
    // Selecting everything and deleting it empties the mask first, so the digits are typed from
    // its start.
    Edit()->SetSelStart(0);
    Edit()->SetSelLength(int(Edit()->Text().size()));
    vcltest::Key(VK_DELETE);
    // Three digits fill the mask. Two leave it short, and that case stores "12 " with a trailing
    // blank.
    vcltest::Type(tc.Typed);
    vcltest::Pump();
    // On failure, the message adds the edit text and the caret, which shows where the mask
    // stopped.
    EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), tc.Cell)
        << Edit()->EditText().toStdString() << " caret " << Edit()->SelStart() << "+" << Edit()->SelLength();
    EXPECT_EQ(EditorShown(), tc.Open);
    EXPECT_EQ(Grid->Cells(2, 2), tc.Stored);
    // The check is "at least once" because a refused value may be validated more than once while
    // the editor stays open.
    if (tc.Reject) EXPECT_GE(validations, 1);
  }
}

// --- growing while typing -------------------------------------------------------------

struct TGrowCase {
  const char* Name;
  bool Height, Width, Multi;
  WORD Key;
  TShiftState Shift;
  bool Taller, Wider;
  int EndRowSizes;
  bool LineAdded;
};

TEST_F(GridEditorWindow, TheRowGrowsForTheLineCtrlEnterAdds) {
  const std::vector<TGrowCase> cases = {
      {"Ctrl+Enter in a multi-line cell grows the row", true, false, true, VK_RETURN, {ssCtrl}, true, false, 1, true},
      {"without SizeWhileTyping.Height the row stays", false, false, true, VK_RETURN, {ssCtrl}, false, false, 0, true},
      {"a cell of one line takes no line", true, false, false, VK_RETURN, {ssCtrl}, false, false, 0, false},
      {"typing widens the column with SizeWhileTyping.Width", false, true, false, 'W', {}, false, true, 0, false},
  };
  for (const TGrowCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Reset();
    Grid->SetWordWrap(false);
    Grid->SetMultilinecells(tc.Multi);
    Grid->Navigation()->SetAllowCtrlEnter(true);
    Grid->SizeWhileTyping()->SetHeight(tc.Height);
    Grid->SizeWhileTyping()->SetWidth(tc.Width);
    // Column 2 is narrowed to 60 pixels, so the typed "WWWWWW" can outgrow it.
    Grid->SetColWidths(2, 60);
    std::vector<int> endRowSizes;
    // Each row reported by OnEndRowSize is recorded. Only the height case expects one report, and
    // it is for row 2.
    Grid->OnEndRowSize = [&](TObject*, int ARow) { endRowSizes.push_back(ARow); };
    GoTo(2, 2);
    // The sizes are read before the editor opens, so growth is measured against the cell as it was
    // before editing.
    const int height = Grid->RowHeights(2);
    const int width = Grid->ColWidths(2);
    OpenEditor();
    ASSERT_TRUE(EditorShown());
    // For the width case this key is 'W' itself, so seven W's go in, all on one line.
    vcltest::Key(tc.Key, tc.Shift);
    vcltest::Type(u"WWWWWW"_qs);
    vcltest::Pump();
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(Grid->RowHeights(2) > height, tc.Taller) << Grid->RowHeights(2) << " against " << height;
    EXPECT_EQ(Grid->ColWidths(2) > width, tc.Wider);
    EXPECT_EQ(int(endRowSizes.size()), tc.EndRowSizes);
    if (tc.EndRowSizes > 0) EXPECT_EQ(endRowSizes.front(), 2);
    // The break is added whenever the cell is multi-line, even when SizeWhileTyping.Height is off
    // and the row stays the same height.
    EXPECT_EQ(Edit()->Text().contains(u'\n'), tc.LineAdded) << Edit()->Text().toStdString();
    // The editor lies over the whole grown cell.
    const TRect cell = Grid->CellRect(2, 2);
    // A 2-pixel allowance lets the editor's bottom sit slightly above the cell's bottom edge.
    EXPECT_GE(Edit()->Top() + Edit()->Height() + 2, cell.Bottom);
    // Plain Enter ends the edit and writes the editor's text to the cell.
    vcltest::Key(VK_RETURN);
    vcltest::Pump();
    EXPECT_EQ(Grid->Cells(2, 2).contains(u'\n'), tc.LineAdded) << "the line break is stored";
  }
}

TEST_F(GridEditorWindow, AWrappedRowGrowsWhileTheUserTypes) {
  struct TCase {
    const char* Name;
    bool Height;
    bool Taller;
  };
  for (const TCase& tc : {TCase{"SizeWhileTyping.Height", true, true}, TCase{"off", false, false}}) {
    SCOPED_TRACE(tc.Name);
    Reset();
    Grid->SetWordWrap(true);
    Grid->SizeWhileTyping()->SetHeight(tc.Height);
    Grid->SetColWidths(2, 60);
    std::vector<int> endRowSizes;
    Grid->OnEndRowSize = [&](TObject*, int ARow) { endRowSizes.push_back(ARow); };
    GoTo(2, 2);
    const int height = Grid->RowHeights(2);
    OpenEditor();
    vcltest::Type(u" some words that wrap in a narrow cell"_qs);
    vcltest::Pump();
    EXPECT_EQ(Grid->RowHeights(2) > height, tc.Taller);
    // A row-size report comes exactly when height growth is on, matching the Taller expectation.
    EXPECT_EQ(!endRowSizes.empty(), tc.Height);
  }
}

}  // namespace
