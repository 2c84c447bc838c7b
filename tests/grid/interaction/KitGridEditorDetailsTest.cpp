// The default text editor beyond typing: pasting by the cell's kind, the
// password character, the lookup history, walking out of the text with the
// arrows, the text placed by the vertical alignment, and the cell's look
// with OnGetEditorProp.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <memory>

#include "grid/interaction/KitGridInplaceEdit.h"
#include "grid/model/KitGrid.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/harness/GridEditorFixture.h"
#include "tests/harness/Harness.h"
#include "tests/support/TestSupport.h"

namespace {

// The tests set the grid's hooks themselves; the columns keep the grid's
// default width.
class GridEditorDetails : public gridedittest::GridEditorFixture {
 protected:
  GridEditorDetails() : GridEditorFixture({.FormWidth = 640, .GridWidth = 600, .ColWidth = 0, .Recorded = false}) {}
  // Every cell edited with the kind.
  void EditWith(TEditorType AKind) {
    Grid->OnGetEditorType = [AKind](TObject*, int, int, TEditorType& AEditor) { AEditor = AKind; };
  }
  TKitInplaceEdit* Edit() const { return Grid->NormalEdit(); }
  bool EditorShown() const { return Edit() && Edit()->Visible(); }
};

// --- pasting -----------------------------------------------------------------------

struct TPasteCase {
  const char* Name;
  TEditorType Kind;
  int Limit;
  QString Cell;
  int SelStart, SelLength;
  QString Clipboard;
  QString Text;      // the editor's text afterwards
  int CaretOrStart;  // caret (nothing selected) or selection start
  int Selected;      // the selection's length afterwards
};

// Each row puts Cell into (1,1), opens the editor with F2, selects SelLength characters from
// SelStart, then pastes with Ctrl+V. In "replaces the selection", start 1 and length 2 select "bc"
// of "abcd"; "XYZ" takes their place, giving "aXYZd" with the new three characters selected from
// 1. In "too long for the limit", "abc" plus "def" would be six characters against a limit of 5,
// so nothing goes in and the caret stays at 3.
TEST_F(GridEditorDetails, PasteFollowsTheCellsKind) {
  const std::vector<TPasteCase> cases = {
      {"inserted at the caret", edNormal, 0, u"abcd"_qs, 2, 0, u"XY"_qs, u"abXYcd"_qs, 4, 0},
      {"replaces the selection and stays selected", edNormal, 0, u"abcd"_qs, 1, 2, u"XYZ"_qs, u"aXYZd"_qs, 1, 3},
      {"one line break at the very end goes", edNormal, 0, u"ab"_qs, 2, 0, u"cd\r\n"_qs, u"abcd"_qs, 4, 0},
      {"a number into a numeric cell", edNumeric, 0, u"12"_qs, 2, 0, u"34"_qs, u"1234"_qs, 4, 0},
      {"letters into a numeric cell: nothing", edNumeric, 0, u"12"_qs, 2, 0, u"3a"_qs, u"12"_qs, 2, 0},
      {"a minus into a positive numeric cell: nothing", edPositiveNumeric, 0, u"12"_qs, 0, 0, u"-"_qs, u"12"_qs, 0, 0},
      {"a fraction into a float cell", edFloat, 0, u"1"_qs, 1, 0, u".25"_qs, u"1.25"_qs, 4, 0},
      {"upper-cased for an upper-case cell", edUpperCase, 0, u""_qs, 0, 0, u"mixed Case"_qs, u"MIXED CASE"_qs, 10, 0},
      {"too long for the limit: nothing", edNormal, 5, u"abc"_qs, 3, 0, u"def"_qs, u"abc"_qs, 3, 0},
      {"within the limit", edNormal, 5, u"abc"_qs, 3, 0, u"de"_qs, u"abcde"_qs, 5, 0},
  };
  for (const TPasteCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    // Each case starts from Reset() rather than from whatever editor, hooks and cell text the case
    // before it left.
    Reset();
    EditWith(tc.Kind);
    Grid->SetMaxEditLength(tc.Limit);
    Grid->SetCells(1, 1, tc.Cell);
    QString after;
    // The sender must be the editor, not the grid. If the event never fired, `after` would stay
    // empty and fail the later check.
    Grid->OnClipboardAfterPasteCell = [&](TObject* Sender, int, int, const QString& Value) {
      EXPECT_EQ(Sender, Edit());
      after = Value;
    };
    vcltest::Key(VK_F2);
    vcltest::Pump();
    ASSERT_TRUE(EditorShown());
    // The selection is set only after the editor shows, since Edit() may be null before that.
    Edit()->SetSelStart(tc.SelStart);
    Edit()->SetSelLength(tc.SelLength);
    Clipboard()->SetAsText(tc.Clipboard);
    vcltest::Key('V', TShiftState{ssCtrl});
    vcltest::Pump();
    EXPECT_EQ(Edit()->Text(), tc.Text);
    EXPECT_EQ(Edit()->SelStart(), tc.CaretOrStart);
    EXPECT_EQ(Edit()->SelLength(), tc.Selected);
    EXPECT_EQ(after, tc.Text) << "the grid hears of the text either way";
    // The cell already holds the pasted text with no Return pressed, so a paste in the editor
    // writes through to the cell.
    EXPECT_EQ(Grid->Cells(1, 1), tc.Text);
    // The handler captures this iteration's `after` by reference, so it is cleared before that
    // local goes out of scope.
    Grid->OnClipboardAfterPasteCell = nullptr;
  }
}

// F2 opens the editor on "c1r1". The refused paste leaves that text, and the refused copy leaves
// "pasted" on the clipboard.
TEST_F(GridEditorDetails, ClipboardEventsMayRefuse) {
  Clipboard()->SetAsText(u"pasted"_qs);
  int copies = 0;
  Grid->OnClipboardPaste = [](TObject*, bool& Allow) { Allow = false; };
  Grid->OnClipboardCopy = [&](TObject* Sender, bool& Allow) {
    // Counting the copy handler's calls shows that the copy reached the handler exactly once
    // before it was refused.
    ++copies;
    EXPECT_EQ(Sender, Edit());
    Allow = false;
  };
  vcltest::Key(VK_F2);
  vcltest::Key('V', TShiftState{ssCtrl});
  vcltest::Key('C', TShiftState{ssCtrl});
  vcltest::Pump();
  EXPECT_EQ(Edit()->Text(), u"c1r1"_qs);
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(Clipboard()->AsText(), u"pasted"_qs) << "a refused copy leaves the clipboard";
}

// --- password and lookup history -----------------------------------------------------------

TEST_F(GridEditorDetails, PasswordCellsShowThePasswordCharacter) {
  Grid->SetPasswordChar(u'#');
  EditWith(edPassword);
  vcltest::Type(u"secret"_qs);
  vcltest::Pump();
  ASSERT_TRUE(EditorShown());
  // The editor's own password character and the Qt line edit's echo mode are both checked, so the
  // character setting must reach the widget.
  EXPECT_EQ(Edit()->PasswordChar(), QChar(u'#'));
  auto* line = qobject_cast<QLineEdit*>(Edit()->Widget());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->echoMode(), QLineEdit::Password) << "the typed characters show";
  vcltest::Key(VK_RETURN);
  vcltest::Pump();
  EXPECT_EQ(Grid->Cells(1, 1), u"secret"_qs) << "the text is stored as typed";
  // An ordinary cell is edited in plain text again.
  EditWith(edNormal);
  vcltest::Key(VK_F2);
  vcltest::Pump();
  EXPECT_TRUE(Edit()->PasswordChar().isNull());
  // (A plain cell's editor is the multi-line window, which shows its text.)
  EXPECT_FALSE(Edit()->WindowStyle() & ES_PASSWORD);
  auto* plain = qobject_cast<QLineEdit*>(Edit()->Widget());
  // The widget may not be a QLineEdit at all, so a null cast passes as well as a normal echo mode.
  EXPECT_TRUE(plain == nullptr || plain->echoMode() == QLineEdit::Normal);
}

// Each round types into a fresh cell, commits with Return and moves down with Down. Paris, Rome
// and Paris again leave two items, because the repeated text is not added a second time.
TEST_F(GridEditorDetails, LookupHistoryKeepsEachTextOnce) {
  Grid->SetLookup(true);
  Grid->SetLookupHistory(1);
  for (const QString& text : {u"Paris"_qs, u"Rome"_qs, u"Paris"_qs}) {
    vcltest::Type(text);
    vcltest::Key(VK_RETURN);
    vcltest::Key(VK_DOWN);
    vcltest::Pump();
  }
  ASSERT_NE(Grid->LookupItems(), nullptr);
  ASSERT_EQ(Grid->LookupItems()->Count(), 2);
  EXPECT_EQ(Grid->LookupItems()->Strings(0), u"Paris"_qs);
  EXPECT_EQ(Grid->LookupItems()->Strings(1), u"Rome"_qs);
  // And it completes from there.
  vcltest::Type(u"Ro"_qs);
  vcltest::Pump();
  EXPECT_EQ(Edit()->Text(), u"Rome"_qs);
}

// --- walking out of the text ---------------------------------------------------------------

struct TWalkCase {
  const char* Name;
  // With this off, Right at the end of the text stays inside the editor, as the last case shows.
  bool Walk;        // Navigation.CursorWalkEditor
  // When set, the walk leaves the editor open on the next cell; otherwise the grid keeps the focus
  // after the move.
  bool AlwaysEdit;  // Navigation.CursorWalkAlwaysEdit
  QPoint Start;
  std::function<void()> Keys;
  QPoint Cell;
  bool Open;
  // The start cell's text afterwards also tells whether the walk stored what was typed.
  QString Stored;  // the start cell's text afterwards
};

TEST_F(GridEditorDetails, ArrowsWalkOutOfTheText) {
  using vcltest::Key;
  using vcltest::Type;
  // In the second case F2 opens on "c2r2", Home puts the caret at 0, and Left then leaves to (1,2)
  // with the editor closed, because AlwaysEdit is off. The text is untouched, so the stored value
  // stays "c2r2".
  const std::vector<TWalkCase> cases = {
      {"Right at the end goes on editing the next cell",
       true,
       true,
       {2, 2},
       [] {
         Type(u"new"_qs);
         Key(VK_RIGHT);
       },
       {3, 2},
       true,
       u"new"_qs},
      {"Left at the start, grid focused without AlwaysEdit",
       true,
       false,
       {2, 2},
       [] {
         Key(VK_F2);
         Key(VK_HOME);
         Key(VK_LEFT);
       },
       {1, 2},
       false,
       u"c2r2"_qs},
      {"Left inside the text only moves the caret",
       true,
       true,
       {2, 2},
       [] {
         Type(u"ab"_qs);
         Key(VK_LEFT);
       },
       {2, 2},
       true,
       u"ab"_qs},
      {"Shift+Right at the end returns to the grid in place",
       true,
       true,
       {2, 2},
       [] {
         Type(u"xy"_qs);
         Key(VK_RIGHT, TShiftState{ssShift});
       },
       {2, 2},
       false,
       u"xy"_qs},
      {"without CursorWalkEditor the caret stays in the editor",
       false,
       true,
       {2, 2},
       [] {
         Type(u"new"_qs);
         Key(VK_RIGHT);
       },
       {2, 2},
       true,
       u"new"_qs},
  };
  for (const TWalkCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Reset();
    Grid->Navigation()->SetCursorWalkEditor(tc.Walk);
    Grid->Navigation()->SetCursorWalkAlwaysEdit(tc.AlwaysEdit);
    Grid->SetCol(tc.Start.x());
    Grid->SetRow(tc.Start.y());
    vcltest::Pump();
    tc.Keys();
    vcltest::Pump();
    EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), tc.Cell);
    EXPECT_EQ(EditorShown(), tc.Open);
    EXPECT_EQ(Grid->Cells(tc.Start.x(), tc.Start.y()), tc.Stored);
  }
}

TEST_F(GridEditorDetails, AWalkThatGoesOnEditingCountsAsEnterForTheGrid) {
  struct TCase {
    const char* Name;
    bool AlwaysEdit;  // Navigation.CursorWalkAlwaysEdit
    WORD Arrow;
    QPoint Cell;      // current afterwards
    bool Open;
    int Enters;       // Enter key-ups the grid's OnKeyUp saw
  };
  const std::vector<TCase> cases = {
      {"Right with AlwaysEdit", true, VK_RIGHT, {3, 2}, true, 1},
      {"Left with AlwaysEdit", true, VK_LEFT, {1, 2}, true, 1},
      {"Right without AlwaysEdit", false, VK_RIGHT, {3, 2}, false, 0},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Reset();
    Grid->Navigation()->SetCursorWalkEditor(true);
    Grid->Navigation()->SetCursorWalkAlwaysEdit(tc.AlwaysEdit);
    int enters = 0;
    // Only the arrows are pressed, so any Return key-up the grid hears comes from a walk that
    // opened the next cell's editor. With AlwaysEdit off it counts 0.
    Grid->OnKeyUp = [&](TObject*, Word& Key, TShiftState) {
      if (Key == VK_RETURN) ++enters;
    };
    Grid->SetCol(2);
    Grid->SetRow(2);
    vcltest::Pump();
    vcltest::Type(u"new"_qs);
    // Typing leaves the caret after "new", so Right is already at the end. Left needs Home first
    // to reach the start of the text.
    if (tc.Arrow == VK_LEFT) vcltest::Key(VK_HOME);
    vcltest::Key(tc.Arrow);
    vcltest::Pump();
    EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), tc.Cell);
    EXPECT_EQ(EditorShown(), tc.Open);
    EXPECT_EQ(Grid->Cells(2, 2), u"new"_qs);
    EXPECT_EQ(enters, tc.Enters);
  }
}

TEST_F(GridEditorDetails, AFocusChangeWhileTheWalkStoresTheTextStillValidatesItOnce) {
  // The program's OnSetEditText hands the focus to another control while
  // the walk stores the text: the focus loss validates the text, and the
  // walk does not validate it a second time.
  auto other = std::make_unique<TEdit>(Form());
  other->SetParent(Form());
  other->SetBounds(10, Form()->ClientHeight() - 30, 100, 24);
  Grid->Navigation()->SetCursorWalkEditor(true);
  Grid->Navigation()->SetCursorWalkAlwaysEdit(false);
  QStringList validated;
  Grid->OnCellValidate = [&](TObject*, int ACol, int ARow, QString& Value, bool&) {
    validated << QStringLiteral("%1,%2 %3").arg(ACol).arg(ARow).arg(Value);
  };
  // (Each typed character is stored too: the handler acts from the walk.)
  bool armed = false, moved = false;
  // `armed` is set only just before Right, so the characters typed earlier do not move the focus,
  // and `moved` limits the focus change to one.
  Grid->OnSetEditText = [&](TObject*, int, int, const QString&) {
    if (!armed || moved) return;
    moved = true;
    other->SetFocus();
  };
  Grid->SetCol(2);
  Grid->SetRow(2);
  vcltest::Pump();
  vcltest::Type(u"new"_qs);
  vcltest::Pump();
  ASSERT_TRUE(EditorShown());
  armed = true;
  vcltest::Key(VK_RIGHT);
  vcltest::Pump();
  EXPECT_TRUE(moved);
  // Exactly one entry shows the focus loss validated (2,2) with "new" and the walk added no second
  // call.
  EXPECT_EQ(validated, QStringList{u"2,2 new"_qs});
  EXPECT_EQ(Grid->Cells(2, 2), u"new"_qs);
  EXPECT_FALSE(EditorShown());
}

TEST_F(GridEditorDetails, ARejectedTextDoesNotWalk) {
  Grid->Navigation()->SetCursorWalkEditor(true);
  // Every value is rejected, so the Right key below must leave the current cell, the editor and
  // its text as they were.
  Grid->OnCellValidate = [](TObject*, int, int, QString&, bool& Valid) { Valid = false; };
  vcltest::Type(u"bad"_qs);
  vcltest::Key(VK_RIGHT);
  vcltest::Pump();
  EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(1, 1));
  EXPECT_TRUE(EditorShown());
  EXPECT_EQ(Edit()->Text(), u"bad"_qs);
}

// --- scrolling while editing ----------------------------------------------------------------

TEST_F(GridEditorDetails, ScrollingClosesOnlyTheNumberKindsEditor) {
  struct TCase {
    TEditorType Kind;
    bool StaysOpen;
  };
  const std::vector<TCase> cases = {
      {edNormal, true}, {edUpperCase, true}, {edValidChars, true}, {edNumeric, false}, {edFloat, false},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(int(tc.Kind));
    Reset();
    Grid->SetRowCount(200);
    Grid->SetRow(8);
    EditWith(tc.Kind);
    // With digits as the valid characters, the "7" typed below passes for the edValidChars kind as
    // well.
    Grid->SetValidChars(u"0123456789"_qs);
    vcltest::Type(u"7"_qs);
    vcltest::Pump();
    ASSERT_TRUE(EditorShown());
    // The top row starts at 1, so SetTopRow(3) is a two-row scroll that keeps row 8 visible.
    ASSERT_EQ(Grid->TopRow(), 1);
    // Two rows down: the edited cell stays in view.
    Grid->SetTopRow(3);
    vcltest::Pump();
    EXPECT_EQ(EditorShown(), tc.StaysOpen);
    // EditMode must agree with the editor's visibility, so a closed editor also means the grid
    // left edit mode.
    EXPECT_EQ(Grid->EditMode(), tc.StaysOpen);
    if (tc.StaysOpen) EXPECT_EQ(Edit()->Text(), u"7"_qs);
    else EXPECT_EQ(Grid->Cells(1, 8), u"7"_qs) << "the closed editor's text is kept";
  }
}

TEST_F(GridEditorDetails, TheColumnGrowsWhileTypingWithSizeWhileTyping) {
  struct TCase {
    bool Width;
    bool Grows;
  };
  for (const TCase& tc : {TCase{false, false}, TCase{true, true}}) {
    SCOPED_TRACE(tc.Width);
    Reset();
    Grid->SizeWhileTyping()->SetWidth(tc.Width);
    // The width is read before typing, so the comparison measures only growth caused by the typed
    // text.
    const int before = Grid->ColWidths(1);
    vcltest::Type(u"a rather long text typed into the first column"_qs);
    vcltest::Pump();
    EXPECT_EQ(Grid->ColWidths(1) > before, tc.Grows) << Grid->ColWidths(1) << " from " << before;
    if (tc.Grows)
      EXPECT_GE(Grid->ColWidths(1), Grid->Canvas()->TextWidth(u"a rather long text typed into the first column"_qs));
  }
}

// --- placement and look -----------------------------------------------------------------------

TEST_F(GridEditorDetails, TheTextSitsWhereTheVerticalAlignmentSays) {
  Grid->SetDefaultRowHeight(48);
  Grid->SetWordWrap(false);  // wrapped text always starts at the top
  // This map keeps each alignment's text top, so the three can be compared after the loop.
  QMap<TVAlignment, int> tops;
  for (TVAlignment va : {vtaTop, vtaCenter, vtaBottom}) {
    SCOPED_TRACE(int(va));
    Grid->SetVAlignment(va);
    vcltest::Key(VK_F2);
    vcltest::Pump();
    ASSERT_TRUE(EditorShown());
    RECT r{};
    // EM_GETRECT gives the editor's formatting rectangle, whose top is where the first text line
    // is drawn.
    Edit()->Perform(EM_GETRECT, 0, LPARAM(&r));
    tops[va] = r.top;
    const int textHeight = Grid->Canvas()->TextHeight(u"gh"_qs);
    // The bottom of the text, its top plus the height of "gh", must not pass the row's height.
    EXPECT_LE(r.top + textHeight, Grid->RowHeights(1)) << "the text stays inside the cell";
    // Escape closes the editor so the next F2 opens it again with the new alignment.
    vcltest::Key(VK_ESCAPE);
    vcltest::Pump();
  }
  EXPECT_LT(tops[vtaTop], tops[vtaCenter]);
  EXPECT_LT(tops[vtaCenter], tops[vtaBottom]);
  // Centred: as much room above the text as below it (within a pixel or two).
  const int textHeight = Grid->Canvas()->TextHeight(u"gh"_qs);
  // If the text were 16 pixels high, centring in 48 would put its top near 16, leaving 48 − 16 −
  // 16 = 16 below. Four pixels of difference are allowed.
  EXPECT_NEAR(tops[vtaCenter], 48 - tops[vtaCenter] - textHeight, 4);
}

TEST_F(GridEditorDetails, TheEditorTakesTheCellsLookAndAsksOnGetEditorProp) {
  // TColor keeps red in the low byte and blue in the third, so 0x00C0FFC0 is red C0, green FF,
  // blue C0, matching the QColor checked below.
  Grid->SetColors(2, 3, TColor(0x00C0FFC0));
  QList<QPoint> asked;
  Grid->OnGetEditorProp = [&](TObject*, int ACol, int ARow, TObject*) {
    asked << QPoint(ACol, ARow);
    // Setting the editor's limit inside the handler checks that the grid's own editor setup does
    // not overwrite it afterwards.
    Edit()->SetMaxLength(3);
  };
  Grid->SetCol(2);
  Grid->SetRow(3);
  vcltest::Key(VK_F2);
  vcltest::Pump();
  ASSERT_TRUE(EditorShown());
  // The handler runs exactly once per opening, with the current cell (2,3).
  EXPECT_EQ(asked, (QList<QPoint>{QPoint(2, 3)}));
  EXPECT_EQ(Edit()->CellColor(), TColor(0x00C0FFC0));
  EXPECT_EQ(Edit()->Widget()->palette().color(QPalette::Base), QColor(0xC0, 0xFF, 0xC0));
  EXPECT_EQ(Edit()->MaxLength(), 3) << "what the handler set stays";
}

}  // namespace
