// The edit control's window kinds and its message contract: selection,
// positions, lines, the formatting rectangle, the password character,
// re-creation between the kinds, the clipboard messages through the window
// procedure, the balloon tip.

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>

#include "platform/vcl/BalloonTip.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/platform/vcl/StdCtrlsTestSupport.h"
#include "tests/platform/vcl/VclTestSupport.h"

using namespace vcltest;

namespace {

// An edit whose window styles a test chooses, as a descendant's
// CreateParams does, and whose paste a test may refuse or change.
class TStyledEdit : public TCustomEdit {
 public:
  TF_DECLARE_MESSAGES(TStyledEdit)
  explicit TStyledEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}
  DWORD AddStyle = 0;
  DWORD RemoveStyle = 0;
  // Answers whether the paste goes on.
  std::function<bool()> BeforePaste;
  // The changes of the text the edit was told of.
  int Changes = 0;
  using TCustomEdit::LineEdit;
  using TCustomEdit::PlainEdit;

 protected:
  void CreateParams(TCreateParams& Params) override {
    TCustomEdit::CreateParams(Params);
    Params.Style = (Params.Style | AddStyle) & ~RemoveStyle;
  }
  void Change() override {
    ++Changes;
    TCustomEdit::Change();
  }
  void WMPaste(TMessage& Message) {
    if (!BeforePaste || BeforePaste()) TCustomEdit::WMPaste(Message);
  }
};

TF_MESSAGE_MAP(TStyledEdit, TCustomEdit) { return {TF_MESSAGE(WM_PASTE, WMPaste)}; }

struct TSel {
  int Start;
  int End;
};

TSel GetSel(TControl* C) {
  DWORD start = 0, end = 0;
  const LRESULT r = C->Perform(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(r, MAKELRESULT(WORD(start), WORD(end)));
  return {int(start), int(end)};
}

QPoint PosFromChar(TControl* C, int Index) {
  const LRESULT r = C->Perform(EM_POSFROMCHAR, WPARAM(Index), 0);
  if (r == -1) return QPoint(-10000, -10000);
  return QPoint(GET_X_LPARAM(r), GET_Y_LPARAM(r));
}

class EditMessagesTest : public StdFormTest {
 protected:
  // An edit with the styles added and removed from its first window on.
  TStyledEdit* MakeStyled(DWORD Add, DWORD Remove, int Width, int Height) {
    auto* e = new TStyledEdit(Form.get());
    e->AddStyle = Add;
    e->RemoveStyle = Remove;
    e->SetBounds(10, 10, Width, Height);
    e->SetParent(Form.get());
    return e;
  }
  // An edit of the kind, on the form, focused, holding Text.
  TStyledEdit* MakeEdit(bool MultiLine, const QString& Text, int Width = 200, int Height = 80) {
    TStyledEdit* e = MakeStyled(MultiLine ? ES_MULTILINE : 0, 0, Width, Height);
    e->SetName(MultiLine ? "multi" : "single");
    e->SetText(Text);
    e->SetFocus();
    Pump();
    return e;
  }
};

// --- an OnChange that raises ------------------------------------------------

// The program sets the text and OnChange raises an error: the error reaches
// the program, once the window has taken the text whole (it shows and holds
// it); the next text set and a character typed are told as ever.
TEST_F(EditMessagesTest, AnOnChangeThatRaisesReachesTheProgramWithTheTextTakenWhole) {
  for (const bool multiLine : {false, true}) {
    SCOPED_TRACE(multiLine ? "multi-line" : "single line");
    TStyledEdit* e = MakeEdit(multiLine, QStringLiteral("old"));
    int told = 0;
    e->OnChange = [&](TObject*) {
      if (++told == 1) throw EConvertError(QStringLiteral("refused"));
    };
    QString caught;
    try {
      e->SetText(QStringLiteral("new text"));
    } catch (const Exception& E) {
      caught = E.Message();
    }
    EXPECT_EQ(caught, QStringLiteral("refused"));
    EXPECT_EQ(e->Text(), QStringLiteral("new text"));
    if (QLineEdit* line = e->LineEdit()) EXPECT_EQ(line->displayText(), QStringLiteral("new text"));
    e->SetText(QStringLiteral("again"));
    EXPECT_EQ(e->Text(), QStringLiteral("again"));
    e->SelectAll();
    Type(QStringLiteral("x"));
    EXPECT_EQ(e->Text(), QStringLiteral("x"));
    EXPECT_EQ(told, 3);
    delete e;
    Pump();
  }
}

// --- selection ---------------------------------------------------------------

TEST_F(EditMessagesTest, SelectionMessagesCountALineBreakAsTwoCharacters) {
  struct TCase {
    const char* Name;
    WPARAM Start;
    LPARAM End;
    TSel Expected;
    const char* Selected;
  };
  // "ab\r\ncd" in both kinds (the single-line window keeps the break in its
  // text).
  const TCase cases[] = {
      {"forward", 1, 3, {1, 3}, "b\r"},
      {"backward", 3, 1, {1, 3}, "b\r"},
      {"all", 0, LPARAM(-1), {0, 6}, "ab\r\ncd"},
      {"past the end", 4, 100, {4, 6}, "cd"},
      {"caret", 5, 5, {5, 5}, ""},
  };
  for (bool multi : {false, true}) {
    SCOPED_TRACE(multi ? "multi-line" : "single-line");
    TStyledEdit* e = MakeEdit(multi, QStringLiteral("ab\r\ncd"));
    ASSERT_EQ(e->IsMultiLine(), multi);
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.Name);
      e->Perform(EM_SETSEL, c.Start, c.End);
      const TSel sel = GetSel(e);
      if (multi && QString(c.Selected) == "b\r") {
        // A multi-line window never splits its line break: the end stays
        // before it.
        EXPECT_EQ(sel.Start, 1);
        EXPECT_EQ(e->SelText(), "b");
        continue;
      }
      EXPECT_EQ(sel.Start, c.Expected.Start);
      EXPECT_EQ(sel.End, c.Expected.End);
      EXPECT_EQ(e->SelText(), c.Selected);
    }
    // -1 as the start takes the selection away and keeps the caret.
    e->Perform(EM_SETSEL, 2, 0);
    e->Perform(EM_SETSEL, WPARAM(-1), 0);
    const TSel none = GetSel(e);
    EXPECT_EQ(none.Start, none.End);
    EXPECT_EQ(none.Start, 0);
    delete e;
  }
}

// --- positions and lines -----------------------------------------------------------

TEST_F(EditMessagesTest, CharFromPosFindsTheCharacterPosFromCharPlaces) {
  for (bool multi : {false, true}) {
    SCOPED_TRACE(multi ? "multi-line" : "single-line");
    const QString text = multi ? QStringLiteral("WOMBAT\r\nMOHAWK") : QStringLiteral("WOMBATMOHAWK");
    TStyledEdit* e = MakeEdit(multi, text);
    QPoint previous(-1, -1);
    for (int i = 0; i < int(text.size()); ++i) {
      if (text[i] == u'\r' || text[i] == u'\n') continue;
      SCOPED_TRACE(i);
      const QPoint p = PosFromChar(e, i);
      ASSERT_GE(p.x(), 0);
      // One pixel into the character is nearest to the caret before it.
      const LRESULT r = e->Perform(EM_CHARFROMPOS, 0, PointToLParam(p.x() + 1, p.y() + 2));
      EXPECT_EQ(LOWORD(DWORD(r)), i);
      EXPECT_EQ(HIWORD(DWORD(r)), e->Perform(EM_LINEFROMCHAR, WPARAM(i), 0));
      // Left to right along a line, down from one line to the next.
      if (p.y() == previous.y()) EXPECT_GT(p.x(), previous.x());
      else EXPECT_GT(p.y(), previous.y());
      previous = p;
    }
    // Past the last character there is no position.
    EXPECT_EQ(e->Perform(EM_POSFROMCHAR, WPARAM(text.size()), 0), -1);
    delete e;
  }
}

TEST_F(EditMessagesTest, LinesAreTheLinesShownAndWrappingMakesMore) {
  const QString words = QString("word ").repeated(30).trimmed();
  struct TCase {
    const char* Name;
    bool MultiLine;
    DWORD Remove;  // ES_AUTOHSCROLL removed: the text wraps
    bool Wraps;
  };
  const TCase cases[] = {
      {"single-line", false, 0, false},
      {"multi-line scrolling", true, 0, false},
      {"multi-line wrapping", true, ES_AUTOHSCROLL, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TStyledEdit* e = MakeStyled(c.MultiLine ? ES_MULTILINE : 0, c.Remove, 150, 120);
    e->SetText(words);
    Pump();
    const int lines = int(e->Perform(EM_GETLINECOUNT, 0, 0));
    if (c.Wraps) EXPECT_GT(lines, 2);
    else EXPECT_EQ(lines, 1);
    // Every line starts where EM_LINEINDEX says, and its characters lie on it.
    int start = 0;
    for (int line = 0; line < lines; ++line) {
      SCOPED_TRACE(line);
      const int index = int(e->Perform(EM_LINEINDEX, WPARAM(line), 0));
      EXPECT_EQ(index, start);
      EXPECT_EQ(e->Perform(EM_LINEFROMCHAR, WPARAM(index), 0), line);
      const int length = int(e->Perform(EM_LINELENGTH, WPARAM(index), 0));
      EXPECT_GT(length, 0);
      start = index + length;
    }
    EXPECT_EQ(start, int(words.size()));
    EXPECT_EQ(e->Perform(EM_LINEINDEX, WPARAM(lines), 0), -1);
    EXPECT_EQ(e->Perform(EM_LINEFROMCHAR, WPARAM(words.size() + 10), 0), lines - 1);
    delete e;
  }
}

// --- formatting rectangle --------------------------------------------------------------

TEST_F(EditMessagesTest, TheFormattingRectangleMovesTheTextUntilTheSizeChanges) {
  for (bool multi : {false, true}) {
    SCOPED_TRACE(multi ? "multi-line" : "single-line");
    TStyledEdit* e = MakeEdit(multi, QStringLiteral("text"), 200, 60);
    RECT before{};
    e->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&before));
    EXPECT_LT(before.left, 6);
    const QPoint start = PosFromChar(e, 0);
    for (const RECT r : {RECT{20, 12, 180, 60}, RECT{40, 24, 190, 60}}) {
      e->Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
      RECT now{};
      e->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&now));
      EXPECT_EQ(now.left, r.left);
      EXPECT_EQ(now.top, r.top);
      EXPECT_EQ(now.right, r.right);
      // The text starts at the rectangle's corner (Qt keeps two pixels of
      // its own inside a single-line edit).
      const QPoint p = PosFromChar(e, 0);
      EXPECT_GE(p.x(), r.left);
      EXPECT_LE(p.x(), r.left + 2);
      EXPECT_GE(p.y(), r.top - 1);
      EXPECT_LE(p.y(), r.top + 3);
    }
    // A moved window keeps it; a new size gives the default back.
    e->SetLeft(20);
    RECT kept{};
    e->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&kept));
    EXPECT_EQ(kept.left, 40);
    e->SetWidth(210);
    RECT after{};
    e->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&after));
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(PosFromChar(e, 0), start);
    delete e;
  }
}

TEST_F(EditMessagesTest, AFormattingRectangleAndANewSizeChangeNoText) {
  // Qt takes a new margin of a multi-line window's document for a change of
  // its contents; the program hears of none. A typed character is one.
  struct TCase {
    const char* Name;
    std::function<TCustomEdit*()> Make;
  };
  const TCase cases[] = {
      {"single-line", [this] { return MakeEdit(false, QStringLiteral("text")); }},
      {"multi-line", [this] { return MakeEdit(true, QStringLiteral("text")); }},
      {"memo",
       [this] {
         auto* m = Make<TMemo>(10, 10, 200, 80, QStringLiteral("memo"));
         m->SetText(QStringLiteral("text"));
         m->SetFocus();
         Pump();
         return m;
       }},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    TCustomEdit* e = tc.Make();
    int changes = 0;
    e->OnChange = [&changes](TObject*) { ++changes; };
    for (const RECT r : {RECT{20, 12, 180, 60}, RECT{4, 2, 150, 50}}) {
      e->Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
      e->SetWidth(e->Width() + 10);
      e->SetHeight(e->Height() + 4);
      Pump();
    }
    e->Perform(EM_SETRECT, 0, 0);
    Pump();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(e->Text(), QStringLiteral("text"));
    // Nor is it an edit of the person's: the edit reads as unmodified.
    EXPECT_FALSE(e->Modified());
    e->Perform(EM_SETSEL, 4, 4);
    vcltest::Type(QStringLiteral("s"));
    Pump();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(e->Text(), QStringLiteral("texts"));
    // A new layout after the person's edit keeps it modified.
    const RECT again{6, 4, 160, 50};
    e->Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&again));
    e->SetWidth(e->Width() - 10);
    Pump();
    EXPECT_TRUE(e->Modified());
    delete e;
  }
}

// Laying the text out anew (a formatting rectangle, a new size, a new
// alignment) changes no text: the edit reports no change for it, in either
// kind of window, while a typed character is one change.
TEST_F(EditMessagesTest, ANewLayoutOfTheTextIsNoChangeOfIt) {
  for (bool multi : {false, true}) {
    SCOPED_TRACE(multi ? "multi-line" : "single-line");
    TStyledEdit* e = MakeEdit(multi, QStringLiteral("text"), 200, 60);
    e->Changes = 0;
    const RECT r{20, 12, 180, 60};
    e->Perform(EM_SETRECT, 0, reinterpret_cast<LPARAM>(&r));
    e->Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(e->Changes, 0) << "formatting rectangle";
    e->SetBounds(12, 14, 160, 50);
    Pump();
    EXPECT_EQ(e->Changes, 0) << "new size";
    e->Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
    e->SetWidth(170);
    Pump();
    EXPECT_EQ(e->Changes, 0) << "new size after a formatting rectangle";
    e->SetAlignment(taRightJustify);
    Pump();
    EXPECT_EQ(e->Changes, 0) << "alignment";
    EXPECT_EQ(e->Text(), u"text"_qs);
    Key(VK_END);
    Type(u"s"_qs);
    EXPECT_EQ(e->Changes, 1);
    EXPECT_EQ(e->Text(), u"texts"_qs);
    delete e;
  }
}

// --- password character ----------------------------------------------------------------

TEST_F(EditMessagesTest, APasswordEditHidesItsTextAndGivesNoneOfItAway) {
  TStyledEdit* e = MakeEdit(false, QStringLiteral("secret"));
  EXPECT_EQ(e->Perform(EM_GETPASSWORDCHAR, 0, 0), 0);
  e->Perform(EM_SETPASSWORDCHAR, u'#', 0);
  EXPECT_EQ(e->Perform(EM_GETPASSWORDCHAR, 0, 0), u'#');
  EXPECT_EQ(e->LineEdit()->displayText(), "######");
  EXPECT_EQ(e->PasswordChar(), QChar());  // the message acts on the window

  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  e->SelectAll();
  Key('C', TShiftState{ssCtrl});
  Key('X', TShiftState{ssCtrl});
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
  EXPECT_EQ(e->Text(), "secret");  // nothing left that the clipboard did not get

  e->Perform(EM_SETPASSWORDCHAR, 0, 0);
  EXPECT_EQ(e->LineEdit()->displayText(), "secret");
  // A window made with ES_PASSWORD shows '*' until told otherwise.
  e->AddStyle = ES_PASSWORD;
  e->RecreateWnd();
  EXPECT_EQ(e->LineEdit()->displayText(), "******");
  EXPECT_EQ(e->Perform(EM_GETPASSWORDCHAR, 0, 0), u'*');
}

TEST_F(EditMessagesTest, AMultiLineWindowNeverShowsAPasswordItWasGiven) {
  TStyledEdit* e = MakeEdit(true, QStringLiteral("one\r\ntwo"));
  ASSERT_TRUE(e->IsMultiLine());
  // The message alone is ignored, as Win32 does.
  EXPECT_EQ(e->Perform(EM_SETPASSWORDCHAR, u'*', 0), 0);
  EXPECT_EQ(e->Perform(EM_GETPASSWORDCHAR, 0, 0), 0);
  // The property makes the window single-line, keeping text and selection.
  e->Perform(EM_SETSEL, 5, 8);
  e->SetPasswordChar(u'*');
  ASSERT_FALSE(e->IsMultiLine());
  EXPECT_EQ(e->Text(), "one\r\ntwo");
  EXPECT_EQ(e->LineEdit()->displayText(), QString(8, u'*'));
  EXPECT_EQ(e->SelStart(), 5);
  EXPECT_EQ(e->SelLength(), 3);
  EXPECT_TRUE(e->Focused());
  // Without it the descendant's multi-line window comes back.
  e->SetPasswordChar(QChar());
  EXPECT_TRUE(e->IsMultiLine());
  EXPECT_EQ(e->Text(), "one\r\ntwo");
}

// --- re-creation -------------------------------------------------------------------------

// The in-place editor switches between the kinds while the user edits:
// each re-creation keeps the text, the selection, the modified flag and the
// focus, and the control sees neither a focus loss nor a change. A model
// holds what the edit must show after each step.
TEST_F(EditMessagesTest, ReCreationKeepsTextSelectionModifiedAndFocus) {
  auto* e = Make<TStyledEdit>(10, 10, 200, 60, "edit");
  auto* other = Make<TEdit>(10, 100, 100, 24, "other");
  int changes = 0, exits = 0;
  e->OnChange = [&](TObject*) { ++changes; };
  e->OnExit = [&](TObject*) { ++exits; };
  e->SetFocus();
  Pump();
  Type(QStringLiteral("abc"));
  struct TStep {
    const char* Name;
    DWORD Add;
    DWORD Remove;
    bool MultiLine;
    const char* Typed;  // typed after the re-creation
  };
  const TStep steps[] = {
      {"multi-line", ES_MULTILINE, 0, true, "\rdef"},
      {"right-aligned multi-line", ES_MULTILINE | ES_RIGHT, 0, true, "g"},
      {"password", ES_MULTILINE | ES_PASSWORD, 0, false, "h"},
      {"wrapping multi-line", ES_MULTILINE, ES_AUTOHSCROLL, true, "\ri"},
      {"single-line", 0, 0, false, "j"},
  };
  QString model = QStringLiteral("abc");
  TMessageLog log;
  log.Attach(e, "edit");
  log.Attach(other, "other");
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Name);
    // A selection the window must keep.
    e->Perform(EM_SETSEL, 1, 3);
    changes = 0;
    log.Clear();
    e->AddStyle = s.Add;
    e->RemoveStyle = s.Remove;
    e->RecreateWnd();
    Pump();
    EXPECT_EQ(e->IsMultiLine(), s.MultiLine);
    EXPECT_EQ(e->Text(), model);
    EXPECT_EQ(GetSel(e).Start, 1);
    EXPECT_EQ(GetSel(e).End, 3);
    EXPECT_TRUE(e->Modified());
    EXPECT_TRUE(e->Focused());
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(log.Lines({WM_KILLFOCUS, CM_EXIT, CM_ENTER}).isEmpty()) << log.Lines().join(", ").toStdString();
    // Typing goes on where the caret is: at the end.
    e->Perform(EM_SETSEL, WPARAM(model.size()), LPARAM(model.size()));
    Type(QString::fromLatin1(s.Typed));
    QString typed = QString::fromLatin1(s.Typed);
    if (!s.MultiLine) typed.remove(u'\r');
    model += typed.replace(QStringLiteral("\r"), QStringLiteral("\r\n"));
    EXPECT_EQ(e->Text(), model);
  }
  EXPECT_EQ(exits, 0);
}

// --- clipboard through the window procedure -----------------------------------------------

TEST_F(EditMessagesTest, ClipboardKeysSendTheirMessagesInTheFrameworksOrder) {
  struct TCase {
    const char* Name;
    WORD Vk;
    TShiftState Shift;
    UINT Msg;
    const char* Text;  // after the key, from "hello world" with "world" selected
    const char* Clipboard;
  };
  const TCase cases[] = {
      {"Ctrl+C", 'C', TShiftState{ssCtrl}, WM_COPY, "hello world", "world"},
      {"Ctrl+Insert", VK_INSERT, TShiftState{ssCtrl}, WM_COPY, "hello world", "world"},
      {"Ctrl+X", 'X', TShiftState{ssCtrl}, WM_CUT, "hello ", "world"},
      {"Shift+Delete", VK_DELETE, TShiftState{ssShift}, WM_CUT, "hello ", "world"},
      {"Ctrl+V", 'V', TShiftState{ssCtrl}, WM_PASTE, "hello pasted", "pasted"},
      {"Shift+Insert", VK_INSERT, TShiftState{ssShift}, WM_PASTE, "hello pasted", "pasted"},
  };
  for (bool multi : {false, true}) {
    SCOPED_TRACE(multi ? "multi-line" : "single-line");
    TStyledEdit* e = MakeEdit(multi, QString());
    TMessageLog log;
    log.Attach(e, "edit");
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.Name);
      e->SetText(QStringLiteral("hello world"));
      e->Perform(EM_SETSEL, 6, 11);
      QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
      log.Clear();
      Key(c.Vk, c.Shift);
      EXPECT_EQ(e->Text(), c.Text);
      EXPECT_EQ(QGuiApplication::clipboard()->text(), c.Clipboard);
      EXPECT_EQ(log.Lines({c.Msg}).size(), 1);
    }
    // Typing, then undoing with Ctrl+Z and with Alt+Backspace; the change
    // comes back to the edit inside the message that made it.
    e->SetText(QString());
    log.Clear();
    Type(QStringLiteral("a"));
    EXPECT_EQ(log.Lines({WM_KEYDOWN, WM_CHAR, CN_COMMAND, WM_KEYUP}),
              (QStringList{"edit WM_KEYDOWN 65", "edit WM_CHAR 97", QStringLiteral("edit CN_COMMAND %1").arg(EN_CHANGE << 16),
                           "edit WM_KEYUP 65"}));
    log.Clear();
    Key('Z', TShiftState{ssCtrl});
    EXPECT_EQ(e->Text(), "");
    EXPECT_EQ(log.Lines({WM_CHAR, WM_UNDO, CN_COMMAND}),
              (QStringList{"edit WM_CHAR 26", "edit WM_UNDO 0", QStringLiteral("edit CN_COMMAND %1").arg(EN_CHANGE << 16)}));
    Type(QStringLiteral("b"));
    log.Clear();
    Key(VK_BACK, TShiftState{ssAlt});
    EXPECT_EQ(e->Text(), "");
    EXPECT_EQ(log.Lines({WM_SYSKEYDOWN, WM_UNDO}), (QStringList{"edit WM_SYSKEYDOWN 18", "edit WM_SYSKEYDOWN 8", "edit WM_UNDO 0"}));
    delete e;
  }
}

TEST_F(EditMessagesTest, ADescendantRefusesOrChangesAPaste) {
  for (bool multi : {false, true}) {
    SCOPED_TRACE(multi ? "multi-line" : "single-line");
    TStyledEdit* e = MakeEdit(multi, QStringLiteral("x"));
    e->Perform(EM_SETSEL, 1, 1);
    QGuiApplication::clipboard()->setText(QStringLiteral("abc"));
    int asked = 0;
    e->BeforePaste = [&] {
      ++asked;
      return false;
    };
    Key('V', TShiftState{ssCtrl});
    e->PasteFromClipboard();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(e->Text(), "x");
    // A descendant that changes the text on the clipboard before the paste.
    e->BeforePaste = [&] {
      QGuiApplication::clipboard()->setText(QGuiApplication::clipboard()->text().toUpper());
      return true;
    };
    Key(VK_INSERT, TShiftState{ssShift});
    EXPECT_EQ(e->Text(), "xABC");
    delete e;
  }
}

TEST_F(EditMessagesTest, PastedLinesFitTheWindowsKind) {
  struct TCase {
    bool MultiLine;
    int MaxLength;
    const char* Clipboard;
    const char* Text;
  };
  const TCase cases[] = {
      {false, 0, "first\r\nsecond", "first"},  // a single-line edit takes the first line
      {false, 0, "\nsecond", ""},
      {true, 0, "first\r\nsecond", "first\r\nsecond"},
      {true, 0, "a\nb\rc", "a\r\nb\r\nc"},
      {false, 3, "abcdef", "abc"},      // beyond the limit: what fits
      {true, 4, "ab\r\ncd", "ab\r\n"},  // a line break counts two
      {true, 3, "ab\r\ncd", "ab"},      // and is not split
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Clipboard);
    TStyledEdit* e = MakeEdit(c.MultiLine, QString());
    e->SetMaxLength(c.MaxLength);
    QGuiApplication::clipboard()->setText(QString::fromLatin1(c.Clipboard));
    e->PasteFromClipboard();
    EXPECT_EQ(e->Text(), c.Text);
    delete e;
  }
}

TEST_F(EditMessagesTest, MaxLengthCountsAMultiLineBreakAsTwo) {
  TStyledEdit* e = MakeEdit(true, QString());
  e->SetMaxLength(5);
  Type(QStringLiteral("ab\rcdef"));
  EXPECT_EQ(e->Text(), "ab\r\nc");
  Key(VK_BACK);
  Key(VK_BACK);
  e->Perform(WM_CHAR, 9, 0);  // a tab counts one
  EXPECT_EQ(e->Text(), "ab\t");
}

TEST_F(EditMessagesTest, EnterStartsALineOnlyInAWindowThatWantsIt) {
  auto* ok = Make<TButton>(250, 10, 75, 25, "ok");
  ok->SetDefault(true);
  int clicks = 0;
  ok->OnClick = [&](TObject*) { ++clicks; };
  struct TCase {
    DWORD Style;
    const char* Text;
    int Clicks;
  };
  const TCase cases[] = {
      {ES_MULTILINE | ES_WANTRETURN, "a\r\n", 0},
      {ES_MULTILINE, "a", 1},
      {ES_WANTRETURN, "a", 1},  // a single-line edit never takes it
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Style);
    clicks = 0;
    TStyledEdit* e = MakeStyled(c.Style, 0, 200, 60);
    e->SetFocus();
    Pump();
    Type(QStringLiteral("a\r"));
    EXPECT_EQ(e->Text(), c.Text);
    EXPECT_EQ(clicks, c.Clicks);
    delete e;
  }
}

// --- balloon tip -------------------------------------------------------------------------------

TEST_F(EditMessagesTest, ABalloonShowsBelowTheCaretAndGoesWithTheNextKey) {
  TManualClock clock;
  TStyledEdit* e = MakeEdit(false, QStringLiteral("value"), 160, 24);
  EDITBALLOONTIP tip{sizeof(EDITBALLOONTIP), u"Invalid entry", u"Type a number", TTI_WARNING_LARGE};
  ASSERT_EQ(e->Perform(EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip)), TRUE);
  TBalloonTip* balloon = e->BalloonTip();
  ASSERT_NE(balloon, nullptr);
  EXPECT_TRUE(balloon->Visible());
  EXPECT_EQ(balloon->Title(), "Invalid entry");
  EXPECT_EQ(balloon->Text(), "Type a number");
  EXPECT_EQ(balloon->Icon(), TTI_WARNING);
  const QPoint caret = e->Widget()->mapToGlobal(QPoint(0, 0)) + PosFromChar(e, 4);
  const QRect shown = balloon->Window()->geometry();
  EXPECT_GT(shown.top(), caret.y());
  EXPECT_LE(shown.top(), caret.y() + 24);
  EXPECT_NEAR(shown.left(), caret.x(), 12);

  Key(VK_END);
  EXPECT_FALSE(balloon->Visible());

  struct TCase {
    const char* Name;
    std::function<void()> Away;
  };
  const TCase ways[] = {
      {"EM_HIDEBALLOONTIP", [&] { e->Perform(EM_HIDEBALLOONTIP, 0, 0); }},
      {"focus elsewhere", [&] {
         auto* other = Make<TEdit>(10, 100, 60, 24);
         other->SetFocus();
         Pump();
       }},
      {"auto-pop", [&] { clock.Advance(uint64_t(TBalloonTip::kDefaultAutoPopDelay)); }},
  };
  for (const TCase& w : ways) {
    SCOPED_TRACE(w.Name);
    e->SetFocus();
    Pump();
    ASSERT_EQ(e->Perform(EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip)), TRUE);
    EXPECT_TRUE(e->BalloonTip()->Visible());
    w.Away();
    EXPECT_FALSE(e->BalloonTip()->Visible());
  }
  // A record of another size shows nothing.
  EDITBALLOONTIP bad = tip;
  bad.cbStruct = 4;
  EXPECT_EQ(e->Perform(EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&bad)), FALSE);
  EXPECT_FALSE(e->BalloonTip()->Visible());
}

// --- looks ------------------------------------------------------------------------------------------

TEST_F(EditMessagesTest, RightAlignmentPutsEveryLineAtTheRightEdge) {
  for (bool multi : {false, true}) {
    SCOPED_TRACE(multi ? "multi-line" : "single-line");
    TStyledEdit* e = MakeStyled(multi ? ES_MULTILINE : 0, 0, 200, 60);
    e->SetText(multi ? QStringLiteral("right\r\nthere") : QStringLiteral("right"));
    e->SetAlignment(taRightJustify);
    e->RecreateWnd();
    Pump();
    const QImage shown = Grab(e);
    const QRect ink = probe::Box(shown, [&](QRgb c) { return qGray(c) < 100; });
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.left(), 120);
    EXPECT_GT(ink.right(), 180);
    if (multi) EXPECT_GT(ink.height(), 14);  // two lines
    delete e;
  }
}

}  // namespace
