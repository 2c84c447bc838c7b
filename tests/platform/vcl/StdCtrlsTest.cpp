// Standard controls: edits, memos, buttons, check and radio buttons, labels,
// combo and list boxes, scroll bars, through the window harness.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <functional>

#include "platform/rtl/TypInfo.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/platform/vcl/StdCtrlsTestSupport.h"
#include "tests/platform/vcl/VclTestSupport.h"

using namespace vcltest;

namespace {

// --- TEdit ----------------------------------------------------------------------

class EditTest : public StdFormTest {
 protected:
  // Base setup first, since Make places the edit on the fixture's form; the focus is set and
  // events pumped so typed keys reach the edit.
  void SetUp() override {
    StdFormTest::SetUp();
    Edit = Make<TEdit>(10, 10, 150, 24, "edit");
    // Records the text at each OnChange, so a test sees both how many changes ran and the value
    // each one saw.
    Edit->OnChange = [this](TObject*) { Changes << Edit->Text(); };
    Edit->SetFocus();
    Pump();
  }
  TEdit* Edit = nullptr;
  QStringList Changes;
};

// Typing 'abc' fires one OnChange per character, each seeing the text so far; the backspace fires
// one more with 'ab'.
TEST_F(EditTest, TypedTextReachesTextAndOnChangeInOrder) {
  ASSERT_TRUE(Edit->Focused());
  Type(QStringLiteral("abc"));
  EXPECT_EQ(Edit->Text(), "abc");
  EXPECT_EQ(Changes, (QStringList{"a", "ab", "abc"}));
  Key(VK_BACK);
  EXPECT_EQ(Changes.last(), "ab");
  EXPECT_TRUE(Edit->Modified());
}

// SetText of an equal value and Clear after it: only the two real changes reach OnChange, and
// Modified stays false since no key was typed.
TEST_F(EditTest, ProgrammaticChangesRunOnChangeOnce) {
  Edit->SetText("hello");
  EXPECT_EQ(Changes, QStringList{"hello"});
  Edit->SetText("hello");  // no change, no event
  Edit->Clear();
  EXPECT_EQ(Changes, (QStringList{"hello", ""}));
  EXPECT_FALSE(Edit->Modified());

  // Without a window the text is kept and OnChange still runs.
  TEdit loose(nullptr);
  int changes = 0;
  loose.OnChange = [&](TObject*) { ++changes; };
  loose.SetText("x");
  EXPECT_EQ(loose.Text(), "x");
  EXPECT_EQ(changes, 1);
}

// Each key runs OnKeyDown, OnKeyPress and OnKeyUp in that order; 65 and 88 are the virtual-key
// codes of A and X, while the press gets the character as typed.
TEST_F(EditTest, KeyEventsComeThroughTheMessagePath) {
  QStringList events;
  Edit->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { events << QStringLiteral("down %1").arg(Key); };
  Edit->OnKeyPress = [&](TObject*, QChar& Key) {
    events << QStringLiteral("press %1").arg(Key);
    // Clearing the character in OnKeyPress drops it: the edit ends with 'a', yet the x key's up
    // event is still recorded.
    if (Key == u'x') Key = QChar();  // dropped
  };
  Edit->OnKeyUp = [&](TObject*, Word& Key, TShiftState) { events << QStringLiteral("up %1").arg(Key); };
  Type(QStringLiteral("ax"));
  EXPECT_EQ(events, (QStringList{"down 65", "press a", "up 65", "down 88", "press x", "up 88"}));
  EXPECT_EQ(Edit->Text(), "a");
}

// Tab moves the focus from Edit to other; the old control's OnExit runs before the new one's
// OnEnter.
TEST_F(EditTest, EnterAndExitFollowTheFocus) {
  auto* other = Make<TEdit>(10, 50, 150, 24, "other");
  QStringList events;
  Edit->OnExit = [&](TObject*) { events << "edit exit"; };
  other->OnEnter = [&](TObject*) { events << "other enter"; };
  Key(VK_TAB);
  EXPECT_TRUE(other->Focused());
  EXPECT_EQ(events, (QStringList{"edit exit", "other enter"}));
}

// MaxLength 3 stops the fourth typed character but not SetText, so a 6-character text stays whole.
// A backspace on it is allowed, bringing it to 5, while a typed 'z' is still refused since 5 is
// already over 3.
TEST_F(EditTest, MaxLengthLimitsTypingOnly) {
  Edit->SetMaxLength(3);
  Type(QStringLiteral("abcd"));
  EXPECT_EQ(Edit->Text(), "abc");
  Edit->SetText("abcdef");  // the program's text is never cut
  EXPECT_EQ(Edit->Text(), "abcdef");
  Key(VK_END);
  Key(VK_BACK);  // shrinking an over-long text is fine
  EXPECT_EQ(Edit->Text(), "abcde");
  Type(QStringLiteral("z"));
  EXPECT_EQ(Edit->Text(), "abcde");
}

// Changes is cleared after SetText, so only what typing and backspace would cause is counted:
// none.
TEST_F(EditTest, ReadOnlyRejectsTyping) {
  Edit->SetText("keep");
  Edit->SetReadOnly(true);
  Changes.clear();
  Type(QStringLiteral("xy"));
  Key(VK_BACK);
  EXPECT_EQ(Edit->Text(), "keep");
  EXPECT_TRUE(Changes.isEmpty());
}

// CharCase applies to typed keys and to SetText alike, and changing it converts the text already
// there.
TEST_F(EditTest, CharCaseConvertsTypedAndSetText) {
  Edit->SetCharCase(ecUpperCase);
  Type(QStringLiteral("ab"));
  EXPECT_EQ(Edit->Text(), "AB");
  Edit->SetText("mixed Case");
  EXPECT_EQ(Edit->Text(), "MIXED CASE");
  Edit->SetCharCase(ecLowerCase);
  EXPECT_EQ(Edit->Text(), "mixed case");
}

TEST_F(EditTest, SelectionReadsAndReplaces) {
  Edit->SetText("hello world");
  // SelStart 6 plus SelLength 5 covers 'world' in the 11-character text.
  Edit->SetSelStart(6);
  Edit->SetSelLength(5);
  EXPECT_EQ(Edit->SelStart(), 6);
  EXPECT_EQ(Edit->SelLength(), 5);
  EXPECT_EQ(Edit->SelText(), "world");
  Edit->SetSelText("there");
  EXPECT_EQ(Edit->Text(), "hello there");
  // SelectAll starts the selection at 0, so 100 is clamped to the 11 characters there are.
  Edit->SelectAll();
  EXPECT_EQ(Edit->SelLength(), 11);
  Edit->SetSelLength(100);  // clamped to the text
  EXPECT_EQ(Edit->SelLength(), 11);
}

// A negative SelLength selects backwards from SelStart: the caret goes to
// the selection's start, so Shift+Left takes in one more character.
TEST_F(EditTest, NegativeSelLengthSelectsBackwardsFromSelStart) {
  // The edit's widget is a QLineEdit, read directly to check where the caret stands.
  auto* line = qobject_cast<QLineEdit*>(Edit->Widget());
  ASSERT_NE(line, nullptr);
  Edit->SetText("hello world");
  // From 11 backwards by 5: the selection is 6 to 11, reported as start 6 and length 5, with the
  // caret at 6.
  Edit->SetSelStart(11);
  Edit->SetSelLength(-5);
  EXPECT_EQ(Edit->SelStart(), 6);
  EXPECT_EQ(Edit->SelLength(), 5);
  EXPECT_EQ(Edit->SelText(), "world");
  EXPECT_EQ(line->cursorPosition(), 6);
  // From 3 backwards by 100 clamps at 0: start 0, length 3.
  Edit->SetSelStart(3);
  Edit->SetSelLength(-100);  // clamped to the text's start
  EXPECT_EQ(Edit->SelStart(), 0);
  EXPECT_EQ(Edit->SelLength(), 3);
  EXPECT_EQ(line->cursorPosition(), 0);
}

TEST_F(EditTest, PasswordAlignmentAndHintReachTheWidget) {
  auto* line = qobject_cast<QLineEdit*>(Edit->Widget());
  ASSERT_NE(line, nullptr);
  Edit->SetText("abc");
  // The mask shows only on the widget; Text keeps the real characters, and a null QChar turns the
  // mask off.
  Edit->SetPasswordChar(u'*');
  EXPECT_EQ(line->displayText(), "***");
  EXPECT_EQ(Edit->Text(), "abc");
  Edit->SetPasswordChar(QChar());
  EXPECT_EQ(line->displayText(), "abc");
  // Alignment and hint are checked on the QLineEdit: right justify becomes Qt::AlignRight, the
  // hint its placeholder.
  Edit->SetAlignment(taRightJustify);
  EXPECT_TRUE(line->alignment() & Qt::AlignRight);
  Edit->SetTextHint("search");
  EXPECT_EQ(line->placeholderText(), "search");
}

TEST_F(EditTest, TextAndSettingsSurviveRecreatingTheWindow) {
  Edit->SetText("stay");
  Edit->SetMaxLength(5);
  Edit->SetReadOnly(true);
  // RecreateWnd replaces the widget, so it is fetched again after; text, limit and read-only come
  // over to the new one.
  Edit->RecreateWnd();
  EXPECT_EQ(Edit->Text(), "stay");
  auto* line = qobject_cast<QLineEdit*>(Edit->Widget());
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->isReadOnly());
  // Only the SetText before recreating shows in Changes.
  EXPECT_EQ(Changes, QStringList{"stay"});  // recreating is no change
}

// --- TMemo ----------------------------------------------------------------------

class MemoTest : public StdFormTest {
 protected:
  // Counts OnChange calls on a 200 x 120 memo on the fixture's form.
  void SetUp() override {
    StdFormTest::SetUp();
    Memo = Make<TMemo>(10, 10, 200, 120, "memo");
    Memo->OnChange = [this](TObject*) { ++Changes; };
    Pump();
  }
  TMemo* Memo = nullptr;
  int Changes = 0;
};

// Each case starts from an empty memo and checks the memo's text, with its CRLF breaks, and the
// line count.
TEST_F(MemoTest, LinesOperationsEditTheText) {
  struct TCase {
    const char* Name;
    std::function<void(TStrings*)> Op;
    QString Text;
    int Count;
  };
  // Add terminates each line with CRLF; SetText keeps a last line unterminated, and later
  // operations keep it so: Add after 'a\r\nb' puts the break before 'c' and leaves 'c' bare, while
  // deleting the bare last line also drops the break before it, leaving 'a'. Text with breaks
  // passed to Add becomes several lines.
  const std::vector<TCase> cases = {
      {"add", [](TStrings* l) { l->Add("a"); l->Add("b"); }, "a\r\nb\r\n", 2},
      {"insert first", [](TStrings* l) { l->SetText("a\r\nb"); l->Insert(0, "z"); }, "z\r\na\r\nb", 3},
      {"insert middle", [](TStrings* l) { l->SetText("a\r\nb\r\n"); l->Insert(1, "m"); }, "a\r\nm\r\nb\r\n", 3},
      {"add after unterminated", [](TStrings* l) { l->SetText("a\r\nb"); l->Add("c"); }, "a\r\nb\r\nc", 3},
      {"delete middle", [](TStrings* l) { l->SetText("a\r\nb\r\nc\r\n"); l->Delete(1); }, "a\r\nc\r\n", 2},
      {"delete last unterminated", [](TStrings* l) { l->SetText("a\r\nb"); l->Delete(1); }, "a", 1},
      {"delete only", [](TStrings* l) { l->SetText("a"); l->Delete(0); }, "", 0},
      {"put", [](TStrings* l) { l->SetText("a\r\nb\r\n"); l->SetStrings(1, "x"); }, "a\r\nx\r\n", 2},
      {"clear", [](TStrings* l) { l->SetText("a\r\nb"); l->Clear(); }, "", 0},
      {"add with breaks", [](TStrings* l) { l->Add("a\r\nb"); }, "a\r\nb\r\n", 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Memo->Clear();
    c.Op(Memo->Lines());
    EXPECT_EQ(Memo->Text(), c.Text);
    EXPECT_EQ(Memo->Lines()->Count(), c.Count);
  }
  Memo->Lines()->SetText("one\r\ntwo\r\n");
  EXPECT_EQ(Memo->Lines()->Strings(1), "two");
  EXPECT_EQ(Memo->Lines()->Text(), "one\r\ntwo\r\n");
  // With two lines, index 2 for Strings, -1 for Delete and 3 for Insert are out of range; each
  // throws EStringListError.
  EXPECT_THROW(Memo->Lines()->Strings(2), EStringListError);
  EXPECT_THROW(Memo->Lines()->Delete(-1), EStringListError);
  EXPECT_THROW(Memo->Lines()->Insert(3, "x"), EStringListError);
}

// Four separate operations make four changes, SetText on the memo included.
TEST_F(MemoTest, EveryOperationIsOneChangeAndUpdateBracketsMakeOne) {
  Memo->Lines()->Add("a");
  Memo->Lines()->SetText("x\r\ny");
  Memo->Lines()->Delete(0);
  Memo->SetText("t");
  EXPECT_EQ(Changes, 4);

  Changes = 0;
  QWidget* w = Memo->Widget();
  // Nested brackets: painting is held back on the widget and OnChange waits for the outer
  // EndUpdate, where the five Adds make one change; the count is 6 with the 't' line from before.
  Memo->Lines()->BeginUpdate();
  Memo->Lines()->BeginUpdate();
  for (int i = 0; i < 5; ++i) Memo->Lines()->Add(QString::number(i));
  EXPECT_FALSE(w->updatesEnabled());  // painting held back
  Memo->Lines()->EndUpdate();
  EXPECT_EQ(Changes, 0);
  Memo->Lines()->EndUpdate();
  EXPECT_EQ(Changes, 1);
  EXPECT_TRUE(w->updatesEnabled());
  EXPECT_EQ(Memo->Lines()->Count(), 6);

  // A bracket with no operation inside fires nothing.
  Memo->Lines()->BeginUpdate();  // nothing changed: no event
  Memo->Lines()->EndUpdate();
  EXPECT_EQ(Changes, 1);
}

TEST_F(MemoTest, TypingMakesLinesAndReadOnlyRejectsIt) {
  Memo->SetFocus();
  Pump();
  // '\r' types Enter: five keys, each one change, with the break making two lines.
  Type(QStringLiteral("ab\rcd"));
  EXPECT_EQ(Memo->Lines()->Count(), 2);
  EXPECT_EQ(Memo->Lines()->Strings(0), "ab");
  EXPECT_EQ(Memo->Lines()->Strings(1), "cd");
  EXPECT_EQ(Changes, 5);
  // Shift+Enter starts a line too (no line separator inside a line).
  Key(VK_RETURN, TShiftState{ssShift});
  Type(QStringLiteral("e"));
  EXPECT_EQ(Memo->Lines()->Count(), 3);

  // The text 'ab\r\ncd\r\ne' is 9 characters with each break counted as two, so the limit is 10:
  // 'f' fits and 'g' is refused, making the third line 'ef'.
  Memo->SetMaxLength(Memo->GetTextLen() + 1);  // "ab\r\ncd\r\ne" and one more
  Type(QStringLiteral("fg"));
  EXPECT_EQ(Memo->Lines()->Strings(2), "ef");

  // Read-only: letters and Enter change neither the lines nor Changes.
  Memo->SetReadOnly(true);
  Changes = 0;
  Type(QStringLiteral("zz\r"));
  EXPECT_EQ(Memo->Lines()->Count(), 3);
  EXPECT_EQ(Changes, 0);
}

// Enter typed anywhere is one change of the text: on an empty line (or in
// an empty memo) too, and over a selection, which it replaces.
TEST_F(MemoTest, EnterIsOneChangeWhereverTheCaretIs) {
  // Given text, a caret placement run after Ctrl+Home, and the text Enter must leave.
  struct TCase {
    const char* Name;
    const char* Given;
    std::function<void()> Place;  // the caret, after Ctrl+Home
    const char* Text;             // after Enter
  };
  // In 'a selection', Right and Shift+Right select the 'b' of 'abc', and the break replaces it:
  // 'a\r\nc'.
  const std::vector<TCase> cases = {
      {"an empty memo", "", [] {}, "\r\n"},
      {"the start of a line", "ab\r\ncd", [] {}, "\r\nab\r\ncd"},
      {"the end of a line", "ab\r\ncd", [] { Key(VK_END); }, "ab\r\n\r\ncd"},
      {"an empty line", "ab\r\n\r\ncd", [] { Key(VK_DOWN); }, "ab\r\n\r\n\r\ncd"},
      {"the empty last line", "ab\r\n", [] { Key(VK_END, TShiftState{ssCtrl}); }, "ab\r\n\r\n"},
      {"a selection", "abc", [] { Key(VK_RIGHT); Key(VK_RIGHT, TShiftState{ssShift}); }, "a\r\nc"},
  };
  Memo->SetFocus();
  Pump();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Memo->SetText(QString::fromLatin1(c.Given));
    // Ctrl+Home puts the caret at the very start, the common ground each Place works from.
    Key(VK_HOME, TShiftState{ssCtrl});
    c.Place();
    // Events from setting the text and moving the caret are pumped before Changes is zeroed, so
    // only Enter is counted.
    Pump();
    Changes = 0;
    Type(QStringLiteral("\r"));
    Pump();
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Memo->Text(), QString::fromLatin1(c.Text));
  }
}

// The line break a key makes is typed as the person's own edit: the caret
// stands after it, one Undo takes back exactly the break, and the caret's
// line stays in view, whichever Enter makes it.
TEST_F(MemoTest, EnterLeavesTheCaretAfterTheBreakAndUndoesAlone) {
  // Plain, Shift and Ctrl Enter with WantReturns, and Ctrl+Enter without it; all four must insert
  // a break.
  struct TCase {
    const char* Name;
    TShiftState Shift;
    bool WantReturns;
  };
  const std::vector<TCase> cases = {
      {"Enter", TShiftState{}, true},
      {"Shift+Enter", TShiftState{ssShift}, true},
      {"Ctrl+Enter", TShiftState{ssCtrl}, true},
      {"Ctrl+Enter without WantReturns", TShiftState{ssCtrl}, false},
  };
  auto* edit = qobject_cast<QPlainTextEdit*>(Memo->Widget());
  ASSERT_NE(edit, nullptr);
  Memo->SetFocus();
  Pump();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Memo->SetWantReturns(c.WantReturns);
    Memo->SetText(QStringLiteral("abcd"));
    // The caret goes after 'ab', at 2, before Enter.
    Key(VK_HOME, TShiftState{ssCtrl});
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    Pump();
    Changes = 0;
    Key(VK_RETURN, c.Shift);
    Pump();
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Memo->Text(), "ab\r\ncd");
    // 4 is the 2 characters of 'ab' plus the two of the CRLF.
    EXPECT_EQ(Memo->SelStart(), 4);  // after the break, before "cd"
    EXPECT_EQ(Memo->SelLength(), 0);
    Type(QStringLiteral("x"));
    EXPECT_EQ(Memo->Text(), "ab\r\nxcd");
    // The first Undo takes back the 'x', the second the break alone, leaving the text as set.
    ASSERT_TRUE(Memo->CanUndo());
    Memo->Undo();
    Memo->Undo();
    EXPECT_EQ(Memo->Text(), "abcd");  // the set text comes back whole
    // One Enter plus 30 more: 31 breaks in 'abcd' make 32 lines, far more than the 120-pixel memo
    // shows, and the caret's rectangle must still lie inside the viewport.
    Key(VK_RETURN, c.Shift);
    // Many more lines than the memo shows: the caret's line is in view.
    for (int i = 0; i < 30; ++i) Key(VK_RETURN, c.Shift);
    Pump();
    EXPECT_TRUE(edit->viewport()->rect().contains(edit->cursorRect().center()));
    EXPECT_EQ(Memo->Lines()->Count(), 32);
  }
  // WantReturns goes back on after the last case turned it off.
  Memo->SetWantReturns(true);
}

// A default button beside the memo; Enter reaches it only when the memo does not want returns.
TEST_F(MemoTest, WithoutWantReturnsEnterGoesToTheDefaultButton) {
  auto* ok = Make<TButton>(250, 10, 75, 25, "ok");
  ok->SetDefault(true);
  int clicks = 0;
  ok->OnClick = [&](TObject*) { ++clicks; };
  Memo->SetFocus();
  Pump();
  // With WantReturns on, 'a' and Enter stay in the memo: the text ends with a break and,
  // terminated, still counts as one line.
  Type(QStringLiteral("a\r"));
  EXPECT_EQ(clicks, 0);  // a memo takes Enter by default
  EXPECT_EQ(Memo->Lines()->Count(), 1);
  EXPECT_TRUE(Memo->Text().endsWith("\r\n"));
  Memo->SetWantReturns(false);
  // Now Enter clicks the default button and the text is unchanged.
  Type(QStringLiteral("\r"));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Memo->Text(), "a\r\n");
}

TEST_F(MemoTest, WordWrapBreaksLongLines) {
  // 40 times 'word ' is 200 characters, wider than the memo, so with word wrap the single line is
  // laid out on several.
  const QString longLine = QString("word ").repeated(40);
  Memo->Lines()->Add(longLine);
  Pump();
  auto lineCount = [&] {
    QPlainTextEdit* edit = qobject_cast<QPlainTextEdit*>(Memo->Widget());
    // documentSize forces the layout, so lineCount reflects the current wrap setting.
    edit->document()->documentLayout()->documentSize();  // lay out
    return edit->document()->firstBlock().layout()->lineCount();
  };
  EXPECT_GT(lineCount(), 1);
  Memo->SetWordWrap(false);
  Pump();
  // Unwrapped, the block is one layout line; Lines counts one line either way, since wrapping only
  // changes the display.
  EXPECT_EQ(lineCount(), 1);
  EXPECT_EQ(Memo->Lines()->Count(), 1);
}

TEST_F(MemoTest, SelectionCountsLineBreaksAsTwoCharacters) {
  // Positions count CRLF as two: in 'ab\r\ncd', 'c' is at 4, and 1 to 5 covers 'b', the break and
  // 'c'; replacing that with 'X' gives 'aXd'.
  Memo->SetText("ab\r\ncd");
  Memo->SetSelStart(4);
  Memo->SetSelLength(2);
  EXPECT_EQ(Memo->SelText(), "cd");
  EXPECT_EQ(Memo->SelStart(), 4);
  Memo->SetSelStart(1);
  Memo->SetSelLength(4);
  EXPECT_EQ(Memo->SelText(), "b\r\nc");
  EXPECT_EQ(Memo->SelLength(), 4);
  Memo->SetSelText("X");
  EXPECT_EQ(Memo->Text(), "aXd");
}

TEST_F(MemoTest, LinesWorkBeforeTheMemoHasAWindow) {
  // A memo with no parent has no widget; Lines still work on the object and each Add is a change.
  TMemo loose(nullptr);
  int changes = 0;
  loose.OnChange = [&](TObject*) { ++changes; };
  loose.Lines()->Add("first");
  loose.Lines()->Add("second");
  EXPECT_EQ(changes, 2);
  loose.SetBounds(10, 140, 200, 80);
  loose.SetParent(Form.get());
  Pump();
  // Once parented, the widget shows the lines with Qt's \n breaks, the last one terminated.
  EXPECT_EQ(qobject_cast<QPlainTextEdit*>(loose.Widget())->toPlainText(), "first\nsecond\n");
  EXPECT_EQ(changes, 2);  // showing the text is no change
  loose.RecreateWnd();
  EXPECT_EQ(loose.Lines()->Count(), 2);
  // Detached from the form before the stack object goes out of scope.
  loose.SetParent(nullptr);
}

TEST_F(MemoTest, TenThousandLinesAppendOneByOne) {
  // No update bracket, so each Add is its own change: 10000 in all.
  for (int i = 0; i < 10000; ++i) Memo->Lines()->Add(QStringLiteral("line %1").arg(i));
  EXPECT_EQ(Changes, 10000);
  ASSERT_EQ(Memo->Lines()->Count(), 10000);
  EXPECT_EQ(Memo->Lines()->Strings(0), "line 0");
  EXPECT_EQ(Memo->Lines()->Strings(9999), "line 9999");
  EXPECT_EQ(Memo->Lines()->IndexOf("line 5000"), 5000);
  EXPECT_TRUE(Memo->Text().endsWith("line 9999\r\n"));
}

// Input where a real click or wheel turn lands: the memo's viewport (a child
// of its window) and its scroll bars. The memo holds more lines than it shows.
class MemoInputTest : public MemoTest {
 protected:
  // Both scroll bars and no wrap, with 60 lines, more than the memo shows, so the vertical bar has
  // range; SelStart 0 keeps the view at the top.
  void SetUp() override {
    MemoTest::SetUp();
    Memo->SetScrollBars(ssBoth);
    Memo->SetWordWrap(false);
    for (int i = 0; i < 60; ++i) Memo->Lines()->Add(QStringLiteral("line %1").arg(i));
    Memo->SetSelStart(0);
    // Makes a handler that records what happened, the button as an int and the position; the tests
    // read left as 0, right as 1 and middle as 2.
    auto record = [this](const char* What) {
      return [this, What](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
        Events << QStringLiteral("%1 %2 %3,%4").arg(What).arg(int(Button)).arg(X).arg(Y);
      };
    };
    Memo->OnMouseDown = record("down");
    Memo->OnMouseUp = record("up");
    Memo->OnClick = [this](TObject*) { Events << QStringLiteral("click"); };
    // KeepWheel decides Handled, so a test can keep the wheel from scrolling.
    Memo->OnMouseWheel = [this](TObject*, TShiftState, int Delta, TPoint, bool& Handled) {
      Events << QStringLiteral("wheel %1").arg(Delta);
      Handled = KeepWheel;
    };
    // Form clicks are recorded in the form's coordinates, for input that a disabled memo passes
    // on.
    Form->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int X, int Y) {
      Events << QStringLiteral("form down %1,%2").arg(X).arg(Y);
    };
    Pump();
  }
  // static_cast: the memo's widget is taken to be a QPlainTextEdit, as the other memo tests check
  // with qobject_cast.
  QPlainTextEdit* Edit() const { return static_cast<QPlainTextEdit*>(Memo->Widget()); }
  QScrollBar* VBar() const { return Edit()->verticalScrollBar(); }
  // The centre of the vertical scroll bar's down arrow, in the memo's
  // coordinates.
  QPoint DownArrow() const {
    // The option mirrors the bar's range, position and steps so the style computes the arrow where
    // the bar draws it; SC_ScrollBarAddLine is the arrow that scrolls down.
    QStyleOptionSlider option;
    option.initFrom(VBar());
    option.orientation = Qt::Vertical;
    option.minimum = VBar()->minimum();
    option.maximum = VBar()->maximum();
    option.sliderPosition = VBar()->sliderPosition();
    option.sliderValue = VBar()->value();
    option.singleStep = VBar()->singleStep();
    option.pageStep = VBar()->pageStep();
    const QRect arrow = VBar()->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, VBar());
    // Mapped from the bar into the edit widget, whose coordinates the clicks take as the memo's.
    return VBar()->mapTo(Edit(), arrow.center());
  }
  QStringList Events;
  bool KeepWheel = false;
};

// A read-only memo shows its text as any memo does; a disabled one in the
// style's disabled colour.
TEST_F(MemoInputTest, ReadOnlyTextHasTheNormalColourAndDisabledTextTheDisabledOne) {
  Memo->SetReadOnly(true);
  // Text without antialiasing: its pixels are the text colour itself, never
  // a blend that could match the other colour.
  Memo->Font()->SetQuality(fqNonAntialiased);
  // Three styles; in each, normal and disabled text colours must differ, and each state shows more
  // than 20 pixels of its own colour and none of the other's.
  for (const char* style : {"Windows", "Luna", "Cyan Night"}) {
    SCOPED_TRACE(style);
    TStyleManager::SetStyle(QString::fromLatin1(style));
    const TColor normal = StyleServices().GetSystemColor(clWindowText);
    const TColor disabled = StyleServices().GetStyleFontColor(sfEditBoxTextDisabled);
    ASSERT_NE(normal, disabled);
    Memo->SetEnabled(true);
    Pump();
    QImage shown = GrabIn(Memo, style);
    EXPECT_GT(Count(shown, normal), 20);
    EXPECT_EQ(Count(shown, disabled), 0);
    Memo->SetEnabled(false);
    Pump();
    shown = GrabIn(Memo, style);
    EXPECT_EQ(Count(shown, normal), 0);
    EXPECT_GT(Count(shown, disabled), 20);
  }
}

TEST_F(MemoInputTest, ClicksInTheTextRunTheMouseEventsOnceAndPlaceTheCaret) {
  for (bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only" : "editable");
    Memo->SetReadOnly(readOnly);
    Events.clear();
    // The caret goes back to 0 so the click's new position can be told.
    Memo->SetSelStart(0);
    // The manual clock is advanced 2 seconds between the clicks, keeping each apart in time from
    // the one before.
    TManualClock clock;
    Click(Memo, 40, 8);
    EXPECT_EQ(Events, (QStringList{"down 0 40,8", "click", "up 0 40,8"}));
    EXPECT_TRUE(Memo->Focused());
    EXPECT_GT(Memo->SelStart(), 0);  // inside "line 0"
    EXPECT_LE(Memo->SelStart(), 6);
    // A button the text does not use ends there too.
    clock.Advance(2000);
    Events.clear();
    // Middle is button 2: down and up, no click.
    Click(Memo, 40, 8, mbMiddle);
    EXPECT_EQ(Events, (QStringList{"down 2 40,8", "up 2 40,8"}));
    // The right button opens the editor's own menu (Qt opens it on the
    // press, so the release is the menu's).
    clock.Advance(2000);
    Events.clear();
    Click(Memo, 40, 8, mbRight);
    EXPECT_EQ(Events, (QStringList{"down 1 40,8"}));
    EXPECT_NE(OpenMenu(), nullptr);
    Key(VK_ESCAPE);
    EXPECT_EQ(OpenMenu(), nullptr);
    clock.Advance(2000);
  }
}

TEST_F(MemoInputTest, TheCaretKeysMoveThroughAReadOnlyMemo) {
  Memo->SetReadOnly(true);
  Memo->SetFocus();
  Pump();
  // Page Down scrolls and moves the caret though nothing can be typed.
  Key(VK_NEXT);
  EXPECT_GT(VBar()->value(), 0);
  EXPECT_GT(Memo->SelStart(), 0);
  // Ctrl+Shift+End selects to the end and scrolls it into view; the value may stop one short of
  // the maximum.
  Key(VK_END, TShiftState{ssCtrl, ssShift});
  EXPECT_GE(VBar()->value(), VBar()->maximum() - 1);  // the end is in view
  EXPECT_GT(Memo->SelLength(), 0);
  Key(VK_HOME, TShiftState{ssCtrl});
  EXPECT_EQ(VBar()->value(), 0);
  EXPECT_EQ(Memo->SelStart(), 0);
  // Typing and Enter are refused: still the 60 lines, the first unchanged.
  Type(QStringLiteral("x\r"));
  EXPECT_EQ(Memo->Lines()->Count(), 60);
  EXPECT_EQ(Memo->Lines()->Strings(0), "line 0");
  // Writable again, it takes typing.
  Memo->SetReadOnly(false);
  Type(QStringLiteral("x"));
  EXPECT_EQ(Memo->Lines()->Strings(0), "xline 0");
}

TEST_F(MemoInputTest, TheWheelScrollsAfterTheMouseWheelEvent) {
  ASSERT_EQ(VBar()->value(), 0);
  // One notch down is reported as -120 before the memo scrolls by the application's
  // wheelScrollLines; one notch up brings it back to 0.
  Wheel(Memo, -1, 40, 40);
  EXPECT_EQ(Events, (QStringList{"wheel -120"}));
  EXPECT_EQ(VBar()->value(), QApplication::wheelScrollLines());
  Wheel(Memo, 1, 40, 40);
  EXPECT_EQ(VBar()->value(), 0);
  // An OnMouseWheel that handles the turn keeps the text where it is.
  KeepWheel = true;
  // Two notches, -240, handled by the event: the value stays 0.
  Wheel(Memo, -2, 40, 40);
  EXPECT_EQ(VBar()->value(), 0);
  EXPECT_EQ(Events.last(), "wheel -240");
}

TEST_F(MemoInputTest, TheScrollBarArrowScrollsOneLine) {
  // A click on the down arrow scrolls one line; the memo's mouse events do not run.
  const QPoint arrow = DownArrow();
  Click(Memo, arrow.x(), arrow.y());
  EXPECT_EQ(VBar()->value(), 1);
  EXPECT_TRUE(Events.isEmpty());  // the scroll bar is no part of the text
}

TEST_F(MemoInputTest, ADisabledMemoTakesNoInputAndItsParentGetsTheClicks) {
  // Read-only and disabled: none of the clicks, the arrow or the wheel scroll or focus it.
  Memo->SetReadOnly(true);
  Memo->SetEnabled(false);
  Pump();
  TManualClock clock;
  // Memo coordinates (40, 30) are the form's (50, 40), since the memo sits at (10, 10); the right
  // click gives the second entry, the arrow click a third with the same offset, and the wheel
  // none.
  Click(Memo, 40, 30);
  clock.Advance(2000);
  Click(Memo, 40, 30, mbRight);
  clock.Advance(2000);
  const QPoint arrow = DownArrow();
  Click(Memo, arrow.x(), arrow.y());
  Wheel(Memo, -1, 40, 30);
  EXPECT_EQ(VBar()->value(), 0);
  EXPECT_FALSE(Memo->Focused());
  // As in Win32, the window under a disabled one gets its mouse input.
  EXPECT_EQ(Events, (QStringList{"form down 50,40", "form down 50,40",
                                 QStringLiteral("form down %1,%2").arg(10 + arrow.x()).arg(10 + arrow.y())}));
}

// --- TButton --------------------------------------------------------------------

class ButtonTest : public StdFormTest {
 protected:
  // Records the button's Name on each click, so the order of clicks across buttons can be checked.
  void Record(TButton* Button) {
    Button->OnClick = [this, Button](TObject*) { Clicks << Button->Name(); };
  }
  QStringList Clicks;
};

TEST_F(ButtonTest, AcceleratorClicksWithAlt) {
  auto* edit = Make<TEdit>(10, 10, 100, 24, "edit");
  auto* save = Make<TButton>(10, 50, 75, 25, "save");
  save->SetCaption("&Save");
  Record(save);
  edit->SetFocus();
  Pump();
  // Alt+S matches the '&S' of the caption.
  Key('S', TShiftState{ssAlt});
  EXPECT_EQ(Clicks, QStringList{"save"});
  EXPECT_EQ(edit->Text(), "");  // the accelerator types nothing
  Type(QStringLiteral("s"));    // a plain key goes to the edit
  EXPECT_EQ(Clicks, QStringList{"save"});
  EXPECT_EQ(edit->Text(), "s");
  save->SetEnabled(false);  // a disabled button ignores it
  Key('S', TShiftState{ssAlt});
  EXPECT_EQ(Clicks, QStringList{"save"});
}

TEST_F(ButtonTest, MouseAndSpaceClickOnce) {
  auto* b = Make<TButton>(10, 10, 75, 25, "b");
  Record(b);
  // A mouse click focuses the button and clicks once; Space then clicks the focused button, and
  // Click from code counts as a third.
  Click(b, 10, 10);
  EXPECT_EQ(Clicks, QStringList{"b"});
  EXPECT_TRUE(b->Focused());
  Key(VK_SPACE);
  EXPECT_EQ(Clicks, (QStringList{"b", "b"}));
  b->Click();
  EXPECT_EQ(Clicks.size(), 3);
}

TEST_F(ButtonTest, DefaultAndCancelAnswerEnterAndEscape) {
  auto* edit = Make<TEdit>(10, 10, 100, 24, "edit");
  auto* ok = Make<TButton>(10, 50, 75, 25, "ok");
  auto* cancel = Make<TButton>(100, 50, 75, 25, "cancel");
  auto* other = Make<TButton>(190, 50, 75, 25, "other");
  ok->SetDefault(true);
  cancel->SetCancel(true);
  for (TButton* b : {ok, cancel, other}) Record(b);
  edit->SetFocus();
  Pump();
  // Focus in an edit: Enter clicks the default button and Escape the cancel button.
  Key(VK_RETURN);
  Key(VK_ESCAPE);
  EXPECT_EQ(Clicks, (QStringList{"ok", "cancel"}));
  // With the focus on another button Enter clicks that one.
  other->SetFocus();
  Pump();
  Key(VK_RETURN);
  EXPECT_EQ(Clicks.last(), "other");
  // Shift+Enter is no dialog key.
  edit->SetFocus();
  Pump();
  Clicks.clear();
  Key(VK_RETURN, TShiftState{ssShift});
  EXPECT_TRUE(Clicks.isEmpty());
}

TEST_F(ButtonTest, ModalResultClosesAModalForm) {
  TForm dialog(nullptr);
  dialog.SetBounds(50, 50, 200, 100);
  auto* ok = new TButton(&dialog);
  ok->SetBounds(10, 10, 75, 25);
  ok->SetParent(&dialog);
  // ModalResult on the button makes its click end ShowModal with mrOk and hide the dialog.
  ok->SetModalResult(mrOk);
  int clicks = 0;
  ok->OnClick = [&](TObject*) { ++clicks; };
  // A stuck dialog fails the test instead of hanging it.
  QTimer guard;
  guard.setSingleShot(true);
  // A timeout sets mrAbort, so ShowModal returns and the comparison fails.
  QObject::connect(&guard, &QTimer::timeout, [&] { dialog.SetModalResult(mrAbort); });
  guard.start(5000);
  // A test before may have ended the application's loop; a modal form of a
  // terminated application closes at once. Run without a main form only
  // clears that.
  if (Application->Terminated() && !Application->MainForm()) Application->Run();
  ASSERT_FALSE(Application->Terminated());
  // Queued with a zero delay on the dialog's widget, the click runs inside ShowModal's loop once
  // it is under way.
  QTimer::singleShot(0, dialog.Widget(), [&] { Click(ok, 5, 5); });
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(dialog.Visible());

  // Escape on a cancel button answers mrCancel the same way.
  auto* cancel = new TButton(&dialog);
  cancel->SetBounds(100, 10, 75, 25);
  cancel->SetParent(&dialog);
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  // The guard is started again for the second ShowModal.
  guard.start(5000);
  QTimer::singleShot(0, dialog.Widget(), [&] {
    // Straight to the dialog's button: the offscreen platform does not make
    // the modal window active while the test's form is.
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent e(type, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
      // sendEvent delivers press and release at once to ok's widget; the dialog's cancel button
      // answers Escape though the key goes to another button.
      QApplication::sendEvent(ok->Widget(), &e);
    }
  });
  EXPECT_EQ(dialog.ShowModal(), mrCancel);
}

// --- TCheckBox and TRadioButton ---------------------------------------------------

TEST_F(StdFormTest, CheckBoxStatesAndClicks) {
  // OnClick records the state each time it runs.
  auto* box = Make<TCheckBox>(10, 10, 120, 20, "box");
  QList<TCheckBoxState> seen;
  box->OnClick = [&](TObject*) { seen << box->State(); };
  auto* q = qobject_cast<QCheckBox*>(box->Widget());
  ASSERT_NE(q, nullptr);

  // Setting from code also runs OnClick: the first SetChecked and SetState each add an entry, the
  // repeat adds none. Hence cbChecked and cbGrayed lead the list, before the two clicks' cbChecked
  // and cbUnchecked.
  box->SetChecked(true);
  box->SetChecked(true);  // no change, no click
  EXPECT_EQ(q->checkState(), Qt::Checked);
  box->SetState(cbGrayed);
  EXPECT_EQ(q->checkState(), Qt::PartiallyChecked);
  EXPECT_FALSE(box->Checked());
  // A click on a grayed box checks it, the next one clears it.
  Click(box, 5, 8);
  Click(box, 5, 8);
  EXPECT_EQ(seen, (QList<TCheckBoxState>{cbChecked, cbGrayed, cbChecked, cbUnchecked}));
  EXPECT_EQ(q->checkState(), Qt::Unchecked);

  // With AllowGrayed the clicks cycle through grayed.
  seen.clear();
  // With AllowGrayed, from unchecked, three clicks go grayed, checked, unchecked.
  box->SetAllowGrayed(true);
  for (int i = 0; i < 3; ++i) Click(box, 5, 8);
  EXPECT_EQ(seen, (QList<TCheckBoxState>{cbGrayed, cbChecked, cbUnchecked}));
  // Space toggles the focused box.
  Key(VK_SPACE);
  EXPECT_EQ(box->State(), cbGrayed);
}

TEST_F(StdFormTest, CheckBoxStateSetBeforeItsWindowShows) {
  // The state is set before the box has a parent, so before its QCheckBox exists; the widget made
  // on SetParent must take it up, checked and grayed both.
  for (TCheckBoxState state : {cbChecked, cbGrayed}) {
    auto* box = new TCheckBox(Form.get());
    box->SetState(state);
    box->SetParent(Form.get());
    auto* q = qobject_cast<QCheckBox*>(box->Widget());
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->checkState(), state == cbChecked ? Qt::Checked : Qt::PartiallyChecked);
  }
}

TEST_F(StdFormTest, CheckBoxAcceleratorToggles) {
  auto* box = Make<TCheckBox>(10, 10, 120, 20, "box");
  box->SetCaption("&Bold");
  // Alt+B, from the '&B' caption, both checks the box and focuses it.
  Key('B', TShiftState{ssAlt});
  EXPECT_TRUE(box->Checked());
  EXPECT_TRUE(box->Focused());
}

TEST_F(StdFormTest, RadioButtonsTurnTheirSiblingsOff) {
  auto* a = Make<TRadioButton>(10, 10, 100, 20, "a");
  auto* b = Make<TRadioButton>(10, 40, 100, 20, "b");
  auto* c = Make<TRadioButton>(10, 70, 100, 20, "c");
  QStringList clicks;
  for (TRadioButton* r : {a, b, c}) r->OnClick = [&clicks, r](TObject*) { clicks << r->Name(); };
  // SetChecked from code runs OnClick too, so 'a' is the first recorded click.
  a->SetChecked(true);
  Click(b, 5, 8);
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
  Click(b, 5, 8);  // clicking the checked one keeps it checked
  EXPECT_TRUE(b->Checked());
  // Checking c from code unchecks b and records 'c'; the second click on b added nothing, so the
  // list is a, b, c.
  c->SetChecked(true);
  EXPECT_FALSE(b->Checked());
  EXPECT_EQ(clicks, (QStringList{"a", "b", "c"}));
  // The Qt widgets agree with the properties.
  EXPECT_TRUE(qobject_cast<QAbstractButton*>(c->Widget())->isChecked());
  EXPECT_FALSE(qobject_cast<QAbstractButton*>(b->Widget())->isChecked());
}

// --- TLabel ---------------------------------------------------------------------

class LabelTest : public StdFormTest {
 protected:
  // AutoSize goes off before the caption and the bounds are set again, since Make's label is
  // auto-sized and may already have taken another size.
  TLabel* MakeLabel(const QString& Caption, int Width = 200, int Height = 40) {
    auto* l = Make<TLabel>(20, 20, Width, Height);
    l->SetAutoSize(false);
    l->SetCaption(Caption);
    l->SetBounds(20, 20, Width, Height);
    Pump();
    return l;
  }
  // The text's bounding box inside the label.
  static QRect InkOf(TLabel* Label) {
    // Repaint and Pump so the grab shows the current caption and settings.
    Label->Repaint();
    Pump();
    const QImage image = Grab(Label);
    // Ink is the box of pixels that differ from the style's button face, the label's ground.
    return Ink(image, StyleServices().GetSystemColor(clBtnFace));
  }
};

TEST_F(LabelTest, AlignmentAndLayoutPlaceTheText) {
  TLabel* l = MakeLabel("Hi");
  struct TCase {
    TAlignment Alignment;
    TTextLayout Layout;
    int ExpectX;  // -1 left edge, 0 centre, 1 right edge
    int ExpectY;
  };
  for (const TCase& c : {TCase{taLeftJustify, tlTop, -1, -1}, TCase{taCenter, tlCenter, 0, 0},
                         TCase{taRightJustify, tlBottom, 1, 1}}) {
    SCOPED_TRACE(int(c.Alignment));
    l->SetAlignment(c.Alignment);
    l->SetLayout(c.Layout);
    // With a 200 x 40 label, x is -1 when the ink starts within 2 pixels of the left, 1 when it
    // reaches 196, 0 when its centre is within 3 of 100, and 9, which no case expects, otherwise;
    // y likewise with 5, 35 and 20.
    const QRect ink = InkOf(l);
    ASSERT_FALSE(ink.isEmpty());
    // Where the ink sits: left/top edge, centre, right/bottom edge.
    const int x = ink.left() <= 2 ? -1 : ink.right() >= 196 ? 1 : std::abs(ink.center().x() - 100) <= 3 ? 0 : 9;
    const int y = ink.top() <= 5 ? -1 : ink.bottom() >= 35 ? 1 : std::abs(ink.center().y() - 20) <= 3 ? 0 : 9;
    EXPECT_EQ(x, c.ExpectX);
    EXPECT_EQ(y, c.ExpectY);
  }
}

TEST_F(LabelTest, AccelCharIsUnderlinedOrShownAsIs) {
  TLabel* accel = MakeLabel("&Name");
  const QRect withAccel = InkOf(accel);
  accel->SetCaption("Name");
  const QRect plain = InkOf(accel);
  // The underline of N reaches below the letters.
  EXPECT_GT(withAccel.bottom(), plain.bottom());
  // Underlining leaves the letters where they were.
  EXPECT_NEAR(withAccel.left(), plain.left(), 1);
  accel->SetCaption("&Name");
  // With ShowAccelChar off the '&' is drawn as a character, widening the ink, and the draw flags
  // carry DT_NOPREFIX.
  accel->SetShowAccelChar(false);
  const QRect shown = InkOf(accel);
  EXPECT_GT(shown.width(), plain.width());  // the "&" is drawn
  EXPECT_TRUE(accel->DrawTextFlags() & DT_NOPREFIX);
}

TEST_F(LabelTest, AccelFocusesTheFocusControl) {
  auto* edit = Make<TEdit>(20, 80, 100, 24, "edit");
  auto* other = Make<TEdit>(20, 120, 100, 24, "other");
  TLabel* l = MakeLabel("&Name");
  // The label's accelerator focuses its FocusControl; the focus starts on other.
  l->SetFocusControl(edit);
  other->SetFocus();
  Pump();
  Key('N', TShiftState{ssAlt});
  EXPECT_TRUE(edit->Focused());
  // Freeing the edit clears the label's reference, so the second Alt+N must not reach the freed
  // control.
  delete edit;  // the label lets go of it
  EXPECT_EQ(l->FocusControl(), nullptr);
  Key('N', TShiftState{ssAlt});
}

TEST_F(LabelTest, AutoSizeFollowsTheCaption) {
  // Make leaves AutoSize on: the 10 x 10 bounds give way to the caption's size.
  auto* l = Make<TLabel>(20, 20, 10, 10);
  l->SetCaption("Short");
  const int shortWidth = l->Width();
  l->SetCaption("A much longer caption");
  EXPECT_GT(l->Width(), shortWidth);
  EXPECT_GT(l->Height(), 5);
  const int oneLine = l->Height();
  l->SetCaption("two\nlines");
  EXPECT_GT(l->Height(), oneLine);
}

TEST_F(LabelTest, TransparentLeavesTheBackground) {
  TLabel* l = MakeLabel("X");
  l->SetColor(clRed);
  // (190, 35) is in the bottom-right of the 200 x 40 label, away from the 'X'; opaque it is the
  // label's red, transparent it shows what lies behind.
  EXPECT_EQ(Px(Grab(l), 190, 35), clRed);
  l->SetTransparent(true);
  l->Repaint();
  Pump();
  EXPECT_NE(Px(Grab(l), 190, 35), clRed);
}

TEST_F(LabelTest, AStyleOtherThanTheSystemsPaintsTheLabelInItsColours) {
  TLabel* l = MakeLabel("Pages Jaunes");
  l->SetColor(clYellow);
  // Repaints before reading the same corner pixel.
  auto background = [&] {
    l->Repaint();
    Pump();
    return Px(Grab(l), 190, 35);
  };
  EXPECT_EQ(background(), clYellow);
  for (const char* style : {"Luna", "Cyan Night"}) {
    SCOPED_TRACE(style);
    // In each non-default style the background is the style's window colour, not the label's own.
    TStyleManager::SetStyle(QString::fromLatin1(style));
    EXPECT_EQ(background(), StyleServices().GetStyleColor(scWindow));
    EXPECT_EQ(l->Color(), clYellow);  // the property keeps its value
  }
  // Back in the default style the label's own colour returns.
  TStyleManager::SetStyle("Windows");
  EXPECT_EQ(background(), clYellow);
}

// --- TComboBox ------------------------------------------------------------------

class ComboTest : public StdFormTest {
 protected:
  void SetUp() override {
    StdFormTest::SetUp();
    Combo = Make<TComboBox>(10, 10, 150, 24, "combo");
    // Change and click go to one list, so their order shows.
    Combo->OnChange = [this](TObject*) { Events << "change " + Combo->Text(); };
    Combo->OnClick = [this](TObject*) { Events << QStringLiteral("click %1").arg(Combo->ItemIndex()); };
  }
  TComboBox* Combo = nullptr;
  QStringList Events;
};

TEST_F(ComboTest, ItemsIndexAndTextWithoutEvents) {
  // Adding items to a list-only combo selects nothing.
  Combo->SetStyle(csDropDownList);
  Combo->Items()->Add("beta");
  Combo->Items()->Add("alpha");
  EXPECT_EQ(Combo->ItemIndex(), -1);  // adding items selects none
  // Sorted compares without case: 'Delta' comes between 'beta' and 'gamma'.
  Combo->SetSorted(true);
  Combo->Items()->Add("gamma");
  Combo->Items()->Add("Delta");
  EXPECT_EQ(Combo->Items()->CommaText(), "alpha,beta,Delta,gamma");
  Combo->SetItemIndex(1);
  EXPECT_EQ(Combo->Text(), "beta");
  // SetText on a list-only combo selects the matching item, here index 3; unknown text keeps the
  // selection, an index of 17 clears it, and none of these calls fire an event.
  Combo->SetText("gamma");
  EXPECT_EQ(Combo->ItemIndex(), 3);
  Combo->SetText("missing");  // a list only shows its items
  EXPECT_EQ(Combo->ItemIndex(), 3);
  Combo->SetItemIndex(17);  // outside: none
  EXPECT_EQ(Combo->ItemIndex(), -1);
  EXPECT_TRUE(Events.isEmpty());
  // Four items: index 4 throws, and the Qt combo holds the same four.
  EXPECT_THROW(Combo->Items()->Strings(4), EStringListError);
  EXPECT_EQ(qobject_cast<QComboBox*>(Combo->Widget())->count(), 4);
}

TEST_F(ComboTest, DeletingItemsKeepsTheSelectionRight) {
  Combo->Items()->SetCommaText("a,b,c,d");
  Combo->SetItemIndex(2);
  // Deleting an item before the selection shifts it down: index 2 becomes 1 and still shows 'c';
  // deleting the selected item clears it.
  Combo->Items()->Delete(0);
  EXPECT_EQ(Combo->ItemIndex(), 1);
  EXPECT_EQ(Combo->Text(), "c");
  Combo->Items()->Delete(1);  // the selected one
  EXPECT_EQ(Combo->ItemIndex(), -1);
  Combo->Items()->Clear();
  EXPECT_EQ(Combo->ItemIndex(), -1);
}

TEST_F(ComboTest, UserSelectionRunsClickAndSelectOrChange) {
  Combo->SetStyle(csDropDownList);
  Combo->Items()->SetCommaText("a,b,c");
  Combo->SetItemIndex(0);
  Combo->SetFocus();
  Pump();
  // Down moves to the next item and runs OnClick, then OnChange.
  Key(VK_DOWN);
  EXPECT_EQ(Combo->ItemIndex(), 1);
  EXPECT_EQ(Events, (QStringList{"click 1", "change b"}));
  Events.clear();
  // Once OnSelect is assigned it runs in OnChange's place after the click.
  Combo->OnSelect = [this](TObject*) { Events << "select " + Combo->Text(); };
  Key(VK_DOWN);
  EXPECT_EQ(Events, (QStringList{"click 2", "select c"}));
}

// The keys that close the open list as they opened it (Alt+Down, Alt+Up,
// F4, Escape), on both styles: the list is closed, the text and item kept,
// no event fired, and the next typed letter reaches the edit.
TEST_F(ComboTest, EveryClosingKeyClosesTheListChoosingNothing) {
  // Each closer is tried in both styles after Alt+Down opened the list.
  const struct {
    const char* Name;
    Word Key;
    TShiftState Shift;
  } closers[] = {
      {"Alt+Down", VK_DOWN, TShiftState{ssAlt}},
      {"Alt+Up", VK_UP, TShiftState{ssAlt}},
      {"F4", VK_F4, TShiftState()},
      {"Escape", VK_ESCAPE, TShiftState()},
  };
  for (const TComboBoxStyle style : {csDropDown, csDropDownList}) {
    for (const auto& closer : closers) {
      SCOPED_TRACE(std::string(closer.Name) + (style == csDropDown ? ", edit" : ", list only"));
      // (A combo of its own: the list-only combo's letter lookup goes on
      // from letters typed a moment before.)
      auto* combo = Make<TComboBox>(10, 40, 150, 24);
      QStringList events;
      combo->OnChange = [&events, combo](TObject*) { events << "change " + combo->Text(); };
      combo->OnClick = [&events, combo](TObject*) { events << QStringLiteral("click %1").arg(combo->ItemIndex()); };
      combo->SetStyle(style);
      combo->Items()->SetCommaText("apple,banana,cherry");
      combo->SetItemIndex(1);
      combo->SetFocus();
      Pump();
      // Alt+Down opens the list without moving the item.
      Key(VK_DOWN, TShiftState{ssAlt});
      ASSERT_TRUE(combo->DroppedDown());
      Key(closer.Key, closer.Shift);
      Pump();
      EXPECT_FALSE(combo->DroppedDown());
      EXPECT_EQ(combo->Text(), "banana");
      EXPECT_EQ(combo->ItemIndex(), 1);
      EXPECT_EQ(events, QStringList());
      // (The list-only combo looks the letter up among its items; the edit
      // takes it after its text.)
      if (style == csDropDown) Key(VK_END);
      Type(QStringLiteral("c"));
      EXPECT_EQ(combo->Text(), style == csDropDown ? "bananac" : "cherry");
      // Closed before deletion in case typing left the list open.
      if (combo->DroppedDown()) combo->SetDroppedDown(false);
      delete combo;
      Pump();
    }
  }
}

// Alt+Up and Alt+Down on the closed combo open its list, as F4 does, on
// both styles: neither moves the item or fires an event.
TEST_F(ComboTest, AltArrowsOnTheClosedComboOpenTheListChoosingNothing) {
  // Each of Alt+Up and Alt+Down on a closed combo, in both styles, on a fresh combo.
  for (const TComboBoxStyle style : {csDropDown, csDropDownList}) {
    for (const Word arrow : {Word(VK_UP), Word(VK_DOWN)}) {
      SCOPED_TRACE(std::string(arrow == VK_UP ? "Alt+Up" : "Alt+Down") + (style == csDropDown ? ", edit" : ", list only"));
      auto* combo = Make<TComboBox>(10, 40, 150, 24);
      QStringList events;
      combo->OnChange = [&events, combo](TObject*) { events << "change " + combo->Text(); };
      combo->OnClick = [&events, combo](TObject*) { events << QStringLiteral("click %1").arg(combo->ItemIndex()); };
      combo->SetStyle(style);
      combo->Items()->SetCommaText("apple,banana,cherry");
      combo->SetItemIndex(1);
      combo->SetFocus();
      Pump();
      Key(arrow, TShiftState{ssAlt});
      Pump();
      EXPECT_TRUE(combo->DroppedDown());
      EXPECT_EQ(combo->Text(), "banana");
      EXPECT_EQ(combo->ItemIndex(), 1);
      EXPECT_EQ(events, QStringList());
      if (combo->DroppedDown()) combo->SetDroppedDown(false);
      delete combo;
      Pump();
    }
  }
}

// The fixture's combo keeps its default style with an edit; each typed character is one OnChange
// with the text so far.
TEST_F(ComboTest, TypingInADropDownRunsOnChange) {
  Combo->Items()->SetCommaText("apple,banana");
  Combo->SetFocus();
  Pump();
  Type(QStringLiteral("xy"));
  EXPECT_EQ(Combo->Text(), "xy");
  EXPECT_EQ(Events, (QStringList{"change x", "change xy"}));
}

TEST_F(ComboTest, MaxLengthLimitsTypingOnly) {
  // A limit set after the text (as an editor over a longer value sets it)
  // and one set before: the text there stays whole, typing stops at it.
  for (const bool limitFirst : {false, true}) {
    SCOPED_TRACE(limitFirst ? "limit set first" : "text set first");
    // Text cleared first so each round starts empty.
    Combo->SetText(QString());
    if (limitFirst) Combo->SetMaxLength(3);
    Combo->SetText("Hello world");
    if (!limitFirst) Combo->SetMaxLength(3);
    // 11 characters over a limit of 3, kept whole whichever came first.
    EXPECT_EQ(Combo->Text(), "Hello world");
    Combo->SetFocus();
    Pump();
    // Caret to the end; the typed 'x' is refused, the backspace allowed.
    Combo->SetSelStart(int(Combo->Text().size()));
    Type(QStringLiteral("x"));
    EXPECT_EQ(Combo->Text(), "Hello world");
    Key(VK_BACK);  // shrinking an over-long text is fine
    EXPECT_EQ(Combo->Text(), "Hello worl");
    // Over a full selection typing starts from nothing, so only 3 of 'abcd' get in.
    Combo->SelectAll();
    Type(QStringLiteral("abcd"));
    EXPECT_EQ(Combo->Text(), "abc");
    // The limit goes back to 0 before the next round.
    Combo->SetMaxLength(0);
  }
  // After the loop: a limit of 2 with a longer text.
  Combo->SetMaxLength(2);
  Combo->SetText("kept whole");
  Combo->RecreateWnd();  // a new window keeps the text and the limit
  EXPECT_EQ(Combo->Text(), "kept whole");
  EXPECT_EQ(Combo->MaxLength(), 2);
}

TEST_F(ComboTest, SettingsMadeBeforeTheWindowAreShown) {
  // No parent yet, so every setting is kept on the object until a widget exists.
  TComboBox loose(nullptr);
  loose.SetStyle(csDropDownList);
  loose.Items()->SetCommaText("x,y,z");
  loose.SetItemIndex(2);
  // Inserting before the selection moves it from 2 to 3, still 'z'.
  loose.Items()->Insert(0, "w");
  EXPECT_EQ(loose.ItemIndex(), 3);
  EXPECT_EQ(loose.Text(), "z");
  loose.SetDropDownCount(3);
  loose.SetParent(Form.get());
  // After SetParent the QComboBox shows the index and visible-item count set before.
  auto* q = qobject_cast<QComboBox*>(loose.Widget());
  EXPECT_EQ(q->currentIndex(), 3);
  EXPECT_EQ(q->maxVisibleItems(), 3);
  loose.SetStyle(csDropDown);  // a new window keeps items and selection
  EXPECT_EQ(loose.ItemIndex(), 3);
  // Detached from the form before the stack object goes out of scope.
  loose.SetParent(nullptr);
}

// --- TListBox -------------------------------------------------------------------

class ListTest : public StdFormTest {
 protected:
  void SetUp() override {
    StdFormTest::SetUp();
    List = Make<TListBox>(10, 10, 150, 150, "list");
    List->Items()->SetCommaText("one,two,three,four");
    // OnClick records the index at each click.
    List->OnClick = [this](TObject*) { Clicks << List->ItemIndex(); };
    Pump();
  }
  TListBox* List = nullptr;
  QList<int> Clicks;
};

TEST_F(ListTest, SelectionFromTheProgram) {
  // No item is selected after SetCommaText.
  EXPECT_EQ(List->ItemIndex(), -1);
  List->SetItemIndex(2);
  EXPECT_EQ(List->ItemIndex(), 2);
  EXPECT_TRUE(List->Selected(2));
  EXPECT_FALSE(List->Selected(1));
  List->SetSelected(1, true);  // single selection moves
  EXPECT_EQ(List->ItemIndex(), 1);
  // SelCount is -1 on a single-selection list.
  EXPECT_EQ(List->SelCount(), -1);
  List->SetItemIndex(-1);
  EXPECT_EQ(List->ItemIndex(), -1);
  // Four items: index 4 and -1 are out of range and throw EListError; selecting from code ran no
  // OnClick.
  EXPECT_THROW(List->Selected(4), EListError);
  EXPECT_THROW(List->SetSelected(-1, true), EListError);
  EXPECT_TRUE(Clicks.isEmpty());
  List->Items()->Delete(0);
  EXPECT_EQ(List->Items()->Count(), 3);
}

TEST_F(ListTest, MultiSelect) {
  // With multi-select SelCount counts: 2, all 4, then 3. SetItemIndex moves ItemIndex to 2;
  // leaving multi-select keeps 2 and drops the other selections, so item 0 is no longer selected.
  List->SetMultiSelect(true);
  List->SetSelected(0, true);
  List->SetSelected(3, true);
  EXPECT_EQ(List->SelCount(), 2);
  List->SelectAll();
  EXPECT_EQ(List->SelCount(), 4);
  List->SetSelected(1, false);
  EXPECT_EQ(List->SelCount(), 3);
  List->SetItemIndex(2);
  EXPECT_EQ(List->ItemIndex(), 2);
  List->SetMultiSelect(false);
  EXPECT_EQ(List->ItemIndex(), 2);
  EXPECT_FALSE(List->Selected(0));
}

TEST_F(ListTest, UserSelectionRunsOnClick) {
  // ItemRect gives item 1's rectangle; the click lands 5 pixels in at its mid-height, and
  // ItemAtPos maps a point just inside it back to 1.
  const TRect r = List->ItemRect(1);
  ASSERT_GT(r.Height(), 0);
  Click(List, r.Left + 5, r.Top + r.Height() / 2);
  EXPECT_EQ(List->ItemIndex(), 1);
  EXPECT_EQ(List->ItemAtPos(TPoint(r.Left + 5, r.Top + 1)), 1);
  // Down from item 1 selects 2, each user move running OnClick once.
  Key(VK_DOWN);
  EXPECT_EQ(Clicks, (QList<int>{1, 2}));
}

TEST_F(ListTest, SortedAndOwnerDrawn) {
  // Sorted reorders the existing items, and Add returns where the new item went: 'five' sorts
  // first.
  List->SetSorted(true);
  EXPECT_EQ(List->Items()->CommaText(), "four,one,three,two");
  EXPECT_EQ(List->Items()->Add("five"), 0);
  QList<int> drawn;
  // Owner-drawn fixed items of 20 pixels; the handler fills each rectangle red, so item 0's inside
  // is red after the repaint.
  List->SetStyle(lbOwnerDrawFixed);
  List->SetItemHeight(20);
  List->OnDrawItem = [&](TWinControl*, int Index, TRect Rect, TOwnerDrawState) {
    drawn << Index;
    List->Canvas()->Brush()->SetColor(clRed);
    List->Canvas()->FillRect(Rect);
  };
  List->Repaint();
  Pump();
  const QImage image = Grab(List);
  EXPECT_TRUE(drawn.contains(0));
  const TRect r = List->ItemRect(0);
  EXPECT_EQ(r.Height(), 20);
  EXPECT_EQ(Px(image, r.Left + 10, r.Top + 10), clRed);
}

// --- TScrollBar -----------------------------------------------------------------

TEST_F(StdFormTest, ScrollBarClampsAndReportsChanges) {
  auto* bar = Make<TScrollBar>(10, 10, 200, 17, "bar");
  int changes = 0;
  bar->OnChange = [&](TObject*) { ++changes; };
  // With PageSize 10 the highest position is Max - PageSize + 1: 91 = 100 - 10 + 1, the rule that
  // gives 31 = 40 - 10 + 1 for the Qt maximum below. 200 clamps to 91 and -5 to 0.
  bar->SetPageSize(10);
  struct TCase {
    int Set;
    int Expect;
  };
  for (const TCase& c : {TCase{50, 50}, TCase{200, 91}, TCase{91, 91}, TCase{-5, 0}}) {
    bar->SetPosition(c.Set);
    EXPECT_EQ(bar->Position(), c.Expect);
  }
  EXPECT_EQ(changes, 3);  // 91 again is no change
  // SetParams sets position 30, Min 20 and Max 40.
  bar->SetParams(30, 20, 40);
  EXPECT_EQ(bar->Position(), 30);
  EXPECT_EQ(bar->Min(), 20);
  // Min above Max throws, and so does a page larger than the range of 20 to 40.
  EXPECT_THROW(bar->SetParams(0, 10, 5), EInvalidOperation);
  EXPECT_THROW(bar->SetPageSize(50), EInvalidOperation);
  EXPECT_EQ(qobject_cast<QAbstractSlider*>(bar->Widget())->maximum(), 31);
}

TEST_F(StdFormTest, ScrollBarUserScrollingRunsOnScrollThenOnChange) {
  auto* bar = Make<TScrollBar>(10, 10, 200, 17, "bar");
  bar->SetSmallChange(5);
  bar->SetLargeChange(20);
  QStringList events;
  // OnScroll gets the code and the proposed position and may change it; codes seen are 1 for a
  // line down, 3 for a page down and 8 for the end of the scroll.
  bar->OnScroll = [&](TObject*, TScrollCode Code, int& Pos) {
    events << QStringLiteral("scroll %1 %2").arg(int(Code)).arg(Pos);
    if (Code == scPageDown) Pos = 77;  // the handler may move it elsewhere
  };
  bar->OnChange = [&](TObject*) { events << QStringLiteral("change %1").arg(bar->Position()); };
  bar->SetFocus();
  Pump();
  // Right: a line down of 5, its change, then the end event. Next: a page down proposes 5 + 20 =
  // 25, the handler moves it to 77, and change and end follow with 77.
  Key(VK_RIGHT);
  EXPECT_EQ(bar->Position(), 5);
  Key(VK_NEXT);
  EXPECT_EQ(bar->Position(), 77);
  EXPECT_EQ(events, (QStringList{"scroll 1 5", "change 5", "scroll 8 5", "scroll 3 25", "change 77", "scroll 8 77"}));
  // Home goes to the Min, 0.
  Key(VK_HOME);
  EXPECT_EQ(bar->Position(), 0);
}

// --- styles and published tables -------------------------------------------------

TEST_F(StdFormTest, EveryControlFollowsTheStyle) {
  // Each maker places one control with some content, so a style shows on it.
  struct TCase {
    const char* Name;
    std::function<TControl*()> Make;
  };
  const std::vector<TCase> cases = {
      {"edit", [&] { auto* c = Make<TEdit>(10, 10, 120, 24); c->SetText("text"); return c; }},
      {"memo", [&] { auto* c = Make<TMemo>(10, 10, 120, 60); c->Lines()->Add("line"); return c; }},
      {"button", [&] { auto* c = Make<TButton>(10, 10, 75, 25); c->SetCaption("&Go"); return c; }},
      {"check", [&] { auto* c = Make<TCheckBox>(10, 10, 100, 20); c->SetCaption("Box"); return c; }},
      {"radio", [&] { auto* c = Make<TRadioButton>(10, 10, 100, 20); c->SetCaption("Dot"); return c; }},
      {"label", [&] { auto* c = Make<TLabel>(10, 10, 100, 20); c->SetCaption("Label"); return c; }},
      {"combo", [&] { auto* c = Make<TComboBox>(10, 10, 120, 24); c->SetText("combo"); return c; }},
      {"list", [&] { auto* c = Make<TListBox>(10, 10, 120, 60); c->Items()->Add("item"); return c; }},
      {"scroll", [&] { return Make<TScrollBar>(10, 10, 120, 17); }},
      {"group", [&] { auto* c = Make<TGroupBox>(10, 10, 120, 60); c->SetCaption("Group"); return c; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TControl* control = c.Make();
    Pump();
    // Grabbed in the default style, the second style and the default again: the first two must
    // differ and the first and last match, so restyling leaves no trace once undone.
    const QImage windows = GrabIn(control, "Windows");
    const QImage amethyst = GrabIn(control, "Amethyst Kamri");
    const QImage again = GrabIn(control, "Windows");
    ASSERT_FALSE(windows.isNull());
    EXPECT_NE(windows, amethyst);
    EXPECT_EQ(windows, again);
    // Freed before the next case makes its own control at the same place.
    delete control;
  }
}

// Checks the published tables by property name, and that values set through them go through the
// property setters.
TEST(StdCtrlsPublished, TablesNameTheDesignerProperties) {
  struct TCase {
    const TClassInfo* Class;
    QStringList Props;
  };
  const std::vector<TCase> cases = {
      {ClassInfo<TEdit>(), {"Text", "MaxLength", "ReadOnly", "PasswordChar", "CharCase", "OnChange", "TabOrder", "Left"}},
      {ClassInfo<TMemo>(), {"Lines", "ScrollBars", "WordWrap", "WantReturns", "WantTabs"}},
      {ClassInfo<TButton>(), {"Caption", "Default", "Cancel", "ModalResult", "OnClick"}},
      {ClassInfo<TCheckBox>(), {"State", "AllowGrayed", "Checked"}},
      {ClassInfo<TLabel>(), {"Caption", "Alignment", "Layout", "WordWrap", "AutoSize", "Transparent", "Font"}},
      {ClassInfo<TComboBox>(), {"Items", "ItemIndex", "Style", "Sorted", "DropDownCount", "OnSelect"}},
      {ClassInfo<TListBox>(), {"Items", "MultiSelect", "Style", "OnDrawItem"}},
      {ClassInfo<TScrollBar>(), {"Kind", "Min", "Max", "Position", "PageSize", "OnScroll"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Class->ClassName().toStdString());
    for (const QString& p : c.Props) EXPECT_NE(c.Class->FindProp(p), nullptr) << p.toStdString();
  }
  // Values go through the table.
  TEdit edit(nullptr);
  // SetEnumProp takes the enum by its name; setting CharCase converts the text set just before, so
  // the table calls the setter.
  SetStrProp(&edit, "Text", "via table");
  SetEnumProp(&edit, "CharCase", "ecUpperCase");
  EXPECT_EQ(edit.Text(), "VIA TABLE");
  // MaxLength defaults to 0.
  EXPECT_EQ(GetOrdProp(&edit, "MaxLength"), 0);
  TComboBox combo(nullptr);
  combo.Items()->SetCommaText("a,b");
  // An ordinal set of ItemIndex selects 'b', as SetItemIndex would.
  SetOrdProp(&combo, "ItemIndex", 1);
  EXPECT_EQ(combo.Text(), "b");
  ASSERT_NE(GetClass("TButton"), nullptr);
  // GetClass finds the registered class by name; Create makes an instance owned by the unique_ptr.
  std::unique_ptr<TObject> made = GetClass("TButton")->Create();
  EXPECT_NE(dynamic_cast<TButton*>(made.get()), nullptr);
}

}  // namespace
