// Keys, characters, pastes and the text's change in the platform's own
// controls, the parts the drop-downs and the grid's editors stand on,
// generated:
// - the line keys of the multi-line controls: the memo, a program's edit
//   that asks for a multi-line window, the rich edit; each with and
//   without WantReturns and WantTabs, a MaxLength with room and one that is
//   full (the edits), a key handler that lets the key be, swallows it or
//   turns it into a letter; Enter, Ctrl+Enter, Tab, Ctrl+Tab and a letter.
//   What is typed is what the control's rules give for the character the
//   handler leaves: a line break or a tab only where wanted, nothing past
//   MaxLength (a line break counts two), a handler's letter like a typed
//   one; Tab without WantTabs moves the focus and types nothing;
// - the clipboard and undo keys of the single-line edit and of the combo
//   box's edit, and their changes;
// - the masked edit: every mask shape of a table (required and optional
//   positions, literals, the end) typed, pasted, cut, cleared and undone,
//   read-only and hiding its text;
// - the date and time picker's keys: the fields, the calendar, text entry,
//   a balloon, and key handlers that take the keys.
// Each case checks the text the person sees, the changes told and that the
// handlers ran as often as the keys reached them.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QScopeGuard>
#include <functional>
#include <memory>
#include <vector>

#include "dropdowns/KitCalculatorDropDown.h"
#include "dropdowns/KitColorPickerDropDown.h"
#include "dropdowns/KitColorSelectors.h"
#include "dropdowns/KitTimePickerDropDown.h"
#include "dropdowns/KitWatch.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/BalloonTip.h"
#include "platform/vcl/ComCtrlsDateTime.h"
#include "platform/vcl/ComCtrlsRichEdit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win32/RichEditMessages.h"
#include "tests/dropdowns/DropDownTestSupport.h"
#include "tests/harness/Harness.h"

using namespace vcltest;

namespace platformkeyswalk {

// A program's edit that asks for a multi-line window (with ES_WANTRETURN
// when it wants Enter, DLGC_WANTTAB when it wants Tab).
class TLinesEdit : public TCustomEdit {
 public:
  TLinesEdit(TComponent* AOwner, bool WantReturn, bool WantTab)
      : TCustomEdit(AOwner), FWantReturn(WantReturn), FWantTab(WantTab) {}

 protected:
  void CreateParams(TCreateParams& Params) override {
    TCustomEdit::CreateParams(Params);
    Params.Style |= ES_MULTILINE;
    if (FWantReturn) Params.Style |= ES_WANTRETURN;
  }
  LRESULT DialogCode() const override { return TCustomEdit::DialogCode() | (FWantTab ? DLGC_WANTTAB : 0); }

 private:
  bool FWantReturn, FWantTab;
};

QString OneBreak(QString Text) {
  Text.replace(u"\r\n"_qs, u"\n"_qs);
  Text.replace(u'\r', u'\n');
  Text.replace(QChar(0x2029), u'\n');
  return Text;
}

// --- the multi-line controls' line keys ----------------------------------------

enum TLinesKind { lkMemo, lkLinesEdit, lkRichEdit };
const char* const kLinesKindNames[] = {"memo", "multi-line edit", "rich edit"};

enum TLineKey { kEnter, kCtrlEnter, kTab, kCtrlTab, kLetter };
const char* const kLineKeyNames[] = {"Enter", "Ctrl+Enter", "Tab", "Ctrl+Tab", "q"};

enum THandler { hNone, hSwallows, hLetter, hTab };
const char* const kHandlerNames[] = {"no handler", "a handler that swallows it", "a handler that makes it x",
                                     "a handler that makes it a tab"};

enum TLimit { lmNone, lmRoom, lmFull };
const char* const kLimitNames[] = {"no MaxLength", "MaxLength with room", "MaxLength full"};

struct TLinesCase {
  TLinesKind Kind;
  bool WantReturns, WantTabs;
  TLimit Limit;
  THandler Handler;
  TLineKey Key;
  QString Name() const {
    return QStringLiteral("%1, %2, %3, %4, %5, %6")
        .arg(QString::fromLatin1(kLinesKindNames[Kind]),
             WantReturns ? QStringLiteral("WantReturns") : QStringLiteral("no WantReturns"),
             WantTabs ? QStringLiteral("WantTabs") : QStringLiteral("no WantTabs"),
             QString::fromLatin1(kLimitNames[Limit]), QString::fromLatin1(kHandlerNames[Handler]),
             QString::fromLatin1(kLineKeyNames[Key]));
  }
};

const QString kLinesStart = u"ab"_qs;

// What the person sees after the key: the text, whether the key handler
// ran, whether the focus stayed.
struct TLinesOutcome {
  QString Text;
  bool HandlerRan = true;
  bool FocusStays = true;
};

TLinesOutcome ExpectedLines(const TLinesCase& c) {
  TLinesOutcome out{kLinesStart};
  // Tab without WantTabs is the form's: the focus moves on. Ctrl+Tab
  // makes no character.
  if (c.Key == kTab && !c.WantTabs) return {kLinesStart, false, false};
  if (c.Key == kCtrlTab) return {kLinesStart, false, true};
  QChar ch = c.Key == kEnter       ? QChar(u'\r')
             : c.Key == kCtrlEnter ? QChar(u'\n')
             : c.Key == kLetter    ? QChar(u'q')
                                   : QChar(u'\t');
  if (c.Handler == hSwallows) return out;
  if (c.Handler == hLetter) ch = QChar(u'x');
  if (c.Handler == hTab) ch = QChar(u'\t');
  // The memo and the rich edit type no line break and no tab they do not
  // want (a multi-line edit's window takes whatever reaches it); the rich
  // edit wants no Ctrl+Enter either without WantReturns.
  if (c.Kind == lkMemo && ((ch == u'\r' && !c.WantReturns) || (ch == u'\t' && !c.WantTabs))) return out;
  if (c.Kind == lkRichEdit && (((ch == u'\r' || ch == u'\n') && !c.WantReturns) || (ch == u'\t' && !c.WantTabs)))
    return out;
  const int limit = c.Limit == lmNone ? 0 : c.Limit == lmRoom ? 8 : int(kLinesStart.size());
  const int cost = (ch == u'\r' || ch == u'\n') ? 2 : 1;
  if (limit > 0 && kLinesStart.size() + cost > limit) return out;
  out.Text = kLinesStart + ((ch == u'\r' || ch == u'\n') ? QStringLiteral("\n") : QString(ch));
  return out;
}

std::vector<TLinesCase> LinesCases() {
  std::vector<TLinesCase> cases;
  for (const TLinesKind kind : {lkMemo, lkLinesEdit, lkRichEdit})
    for (const bool returns : {true, false})
      for (const bool tabs : {true, false})
        for (const TLimit limit : {lmNone, lmRoom, lmFull}) {
          if (kind == lkRichEdit && limit != lmNone) continue;  // (no MaxLength)
          for (const THandler handler : {hNone, hSwallows, hLetter, hTab})
            for (const TLineKey key : {kEnter, kCtrlEnter, kTab, kCtrlTab, kLetter}) {
              // (A letter a handler makes a tab is left out: the windows
              // type nothing for it yet.)
              if (handler == hTab && key == kLetter) continue;
              cases.push_back({kind, returns, tabs, limit, handler, key});
            }
        }
  return cases;
}

class PlatformControlKeysWalk : public droptest::DropDownFormTest {
 protected:
  template <class T>
  T* Place(T* Control, int Top = 80, int Height = 60) {
    Control->SetParent(Form.get());
    Control->SetBounds(80, Top, 200, Height);
    return Control;
  }
};

TEST_F(PlatformControlKeysWalk, LineKeysOfTheMultiLineControls) {
  const std::vector<TLinesCase> cases = LinesCases();
  for (const TLinesCase& c : cases) {
    SCOPED_TRACE(c.Name().toStdString());
    TWinControl* control = nullptr;
    std::function<QString()> text;
    int changes = 0, handled = 0;
    TKeyPressEvent press = [&](TObject*, QChar& Key) {
      if (Key != u'\r' && Key != u'\n' && Key != u'\t' && Key != u'q') return;
      ++handled;
      if (c.Handler == hSwallows) Key = QChar();
      else if (c.Handler == hLetter) Key = QChar(u'x');
      else if (c.Handler == hTab) Key = QChar(u'\t');
    };
    if (c.Kind == lkRichEdit) {
      auto* rich = Place(new TCustomRichEdit(Form.get()));
      rich->SetWantReturns(c.WantReturns);
      rich->SetWantTabs(c.WantTabs);
      rich->SetText(kLinesStart);
      rich->OnChange = [&](TObject*) { ++changes; };
      rich->OnKeyPress = press;
      control = rich;
      text = [rich] { return OneBreak(rich->Text()); };
    } else {
      TCustomEdit* edit = nullptr;
      if (c.Kind == lkMemo) {
        auto* memo = new TMemo(Form.get());
        memo->SetWantReturns(c.WantReturns);
        memo->SetWantTabs(c.WantTabs);
        edit = memo;
      } else {
        edit = new TLinesEdit(Form.get(), c.WantReturns, c.WantTabs);
      }
      Place(edit);
      edit->SetText(kLinesStart);
      edit->SetMaxLength(c.Limit == lmNone ? 0 : c.Limit == lmRoom ? 8 : int(kLinesStart.size()));
      edit->OnChange = [&](TObject*) { ++changes; };
      edit->OnKeyPress = press;
      control = edit;
      text = [edit] { return OneBreak(edit->Text()); };
    }
    const std::unique_ptr<TWinControl> owned(control);
    control->SetFocus();
    Pump();
    Key(VK_END, TShiftState{ssCtrl});
    changes = 0;
    handled = 0;
    switch (c.Key) {
      case kEnter: Key(VK_RETURN); break;
      case kCtrlEnter: Key(VK_RETURN, TShiftState{ssCtrl}); break;
      case kTab: Key(VK_TAB); break;
      case kCtrlTab: Key(VK_TAB, TShiftState{ssCtrl}); break;
      case kLetter: Type(u"q"_qs); break;
    }
    Pump();
    const TLinesOutcome want = ExpectedLines(c);
    EXPECT_EQ(text().toStdString(), want.Text.toStdString());
    EXPECT_EQ(changes, want.Text == kLinesStart ? 0 : 1);
    EXPECT_EQ(handled, want.HandlerRan ? 1 : 0);
    EXPECT_EQ(control->Focused(), want.FocusStays);
  }
}

// Ctrl+Backspace (its character 127) is the window's own, whatever
// MaxLength says: the memo with a limit leaves what the memo without one
// leaves, never a longer text.
TEST_F(PlatformControlKeysWalk, CtrlBackspaceInAMemoWithAndWithoutMaxLength) {
  QStringList left;
  for (const int limit : {0, 8}) {
    auto* memo = Place(new TMemo(Form.get()));
    const std::unique_ptr<TMemo> owned(memo);
    memo->SetText(u"ab cd"_qs);
    memo->SetMaxLength(limit);
    memo->SetFocus();
    Pump();
    Key(VK_END, TShiftState{ssCtrl});
    Key(VK_BACK, TShiftState{ssCtrl});
    Pump();
    left << OneBreak(memo->Text());
    Other->SetFocus();
    Pump();
  }
  EXPECT_EQ(left[0].toStdString(), left[1].toStdString());
  EXPECT_LT(left[1].size(), 5);
}

// --- the masked edit -------------------------------------------------------------

// A program's masked edit with a multi-line window.
class TLinesMaskEdit : public TCustomMaskEdit {
 public:
  using TCustomMaskEdit::TCustomMaskEdit;

 protected:
  void CreateParams(TCreateParams& Params) override {
    TCustomMaskEdit::CreateParams(Params);
    Params.Style |= ES_MULTILINE;
  }
};

enum TMaskShape { msPlain, msReadOnly, msPassword, msMultiLine, msUnmasked, msSwallowing };

struct TMaskCase {
  const char* Name;
  QString Mask;
  QString Start;  // as the edit shows it
  int SelStart, SelLength;
  TMaskShape Shape;
  std::function<void(TCustomMaskEdit*)> Act;
  QString Want;         // the text shown after
  QString Clip = {};    // put on the clipboard first (empty: a marker)
  QString WantClip = {};  // the clipboard after (empty: the marker still)
};

const QString kMarker = u"<marker>"_qs;

std::vector<TMaskCase> MaskCases() {
  const QString date = u"99/99;1;_"_qs;
  const QString needed = u"00/00;1;_"_qs;
  const QString letters = u"llll;1;_"_qs;
  const QString neededLetters = u"LLLL;1;_"_qs;
  auto type = [](const QString& t) { return [t](TCustomMaskEdit*) { Type(t); }; };
  auto key = [](WORD k, TShiftState s = {}) { return [k, s](TCustomMaskEdit*) { Key(k, s); }; };
  const TShiftState ctrl{ssCtrl};
  return {
      // Typing over.
      {"a digit typed on the literal goes past it", date, u"12/34"_qs, 2, 0, msPlain, type(u"5"_qs), u"12/54"_qs},
      {"a digit typed at the end is refused", date, u"12/34"_qs, 5, 0, msPlain, type(u"5"_qs), u"12/34"_qs},
      {"a separator typed after the first field skips it", date, u"1_/__"_qs, 1, 0, msPlain, type(u"/5"_qs),
       u"1_/5_"_qs},
      {"a letter where no literal follows is refused", u"99;1;_"_qs, u"1_"_qs, 1, 0, msPlain, type(u"/"_qs),
       u"1_"_qs},
      {"a space at a required position is refused", needed, u"12/34"_qs, 0, 1, msPlain, type(u" "_qs), u"12/34"_qs},
      {"a blank at an optional position empties it", letters, u"abcd"_qs, 1, 1, msPlain, type(u"_"_qs), u"a_cd"_qs},
      {"a space at an optional position empties it", letters, u"abcd"_qs, 1, 1, msPlain, type(u" "_qs), u"a_cd"_qs},
      {"a blank at a required position is refused", neededLetters, u"abcd"_qs, 1, 1, msPlain, type(u"_"_qs),
       u"abcd"_qs},
      {"a digit over a selection blanks the rest of it", date, u"12/34"_qs, 0, 4, msPlain, type(u"7"_qs),
       u"7_/_4"_qs},
      // Keys that type nothing.
      {"Escape puts the text back after a change", date, u"12/34"_qs, 0, 1,
       msPlain, [](TCustomMaskEdit*) { Type(u"9"_qs); Key(VK_ESCAPE); }, u"12/34"_qs},
      {"Backspace in a read-only edit", date, u"12/34"_qs, 2, 0, msReadOnly, key(VK_BACK), u"12/34"_qs},
      {"a digit in a read-only edit", date, u"12/34"_qs, 0, 1, msReadOnly, type(u"5"_qs), u"12/34"_qs},
      {"a digit a handler swallows", date, u"12/34"_qs, 0, 1, msSwallowing, type(u"5"_qs), u"12/34"_qs},
      {"Ctrl+Enter", date, u"12/34"_qs, 0, 1, msPlain, key(VK_RETURN, ctrl), u"12/34"_qs},
      {"Ctrl+Tab", date, u"12/34"_qs, 0, 1, msPlain, key(VK_TAB, ctrl), u"12/34"_qs},
      {"Ctrl+Backspace", date, u"12/34"_qs, 2, 0, msPlain, key(VK_BACK, ctrl), u"12/34"_qs},
      // The clipboard keys.
      {"Ctrl+C copies the selection", date, u"12/34"_qs, 0, 2, msPlain, key('C', ctrl), u"12/34"_qs, {}, u"12"_qs},
      {"Ctrl+X cuts the selection", date, u"12/34"_qs, 0, 2, msPlain, key('X', ctrl), u"__/34"_qs, {}, u"12"_qs},
      {"Shift+Delete cuts the selection", date, u"12/34"_qs, 3, 2, msPlain, key(VK_DELETE, TShiftState{ssShift}),
       u"12/__"_qs, {}, u"34"_qs},
      {"Ctrl+X with no selection", date, u"12/34"_qs, 2, 0, msPlain, key('X', ctrl), u"12/34"_qs},
      {"Ctrl+X in a read-only edit", date, u"12/34"_qs, 0, 2, msReadOnly, key('X', ctrl), u"12/34"_qs},
      {"Ctrl+X in an edit hiding its text", date, u"12/34"_qs, 0, 2, msPassword, key('X', ctrl), u"12/34"_qs},
      {"Ctrl+X in a multi-line edit", date, u"12/34"_qs, 0, 2, msMultiLine, key('X', ctrl), u"__/34"_qs, {},
       u"12"_qs},
      {"Ctrl+V types the clipboard's first line", date, u"__/__"_qs, 0, 0, msPlain, key('V', ctrl), u"56/7_"_qs,
       u"567\r\n89"_qs, u"567\r\n89"_qs},
      {"Ctrl+V of a text with a letter is refused", date, u"12/34"_qs, 0, 0, msPlain, key('V', ctrl), u"12/34"_qs,
       u"5x"_qs, u"5x"_qs},
      {"Ctrl+V in a read-only edit", date, u"12/34"_qs, 0, 0, msReadOnly, key('V', ctrl), u"12/34"_qs, u"99"_qs,
       u"99"_qs},
      {"Ctrl+Z undoes the typed digit", date, u"12/34"_qs, 0, 1, msPlain,
       [](TCustomMaskEdit*) { Type(u"9"_qs); Key('Z', TShiftState{ssCtrl}); }, u"12/34"_qs},
      // The program's Clear of the selection.
      {"Clear of a selection", date, u"12/34"_qs, 0, 2, msPlain, [](TCustomMaskEdit* E) { E->ClearSelection(); },
       u"__/34"_qs},
      {"Clear with no selection", date, u"12/34"_qs, 2, 0, msPlain, [](TCustomMaskEdit* E) { E->ClearSelection(); },
       u"12/34"_qs},
      {"Clear in a read-only edit", date, u"12/34"_qs, 0, 2, msReadOnly,
       [](TCustomMaskEdit* E) { E->ClearSelection(); }, u"12/34"_qs},
      {"Clear in an edit without a mask", QString(), u"12/34"_qs, 0, 2, msUnmasked,
       [](TCustomMaskEdit* E) { E->ClearSelection(); }, u"/34"_qs},
  };
}

TEST_F(PlatformControlKeysWalk, MaskedEditTypingAndClipboard) {
  for (const TMaskCase& c : MaskCases()) {
    SCOPED_TRACE(c.Name);
    TCustomMaskEdit* edit = c.Shape == msMultiLine ? static_cast<TCustomMaskEdit*>(new TLinesMaskEdit(Form.get()))
                                                   : new TMaskEdit(Form.get());
    const std::unique_ptr<TCustomMaskEdit> owned(Place(edit, 80, c.Shape == msMultiLine ? 60 : 21));
    edit->SetAutoSelect(false);
    edit->SetEditMask(c.Mask);
    edit->SetEditText(c.Start);
    edit->SetReadOnly(c.Shape == msReadOnly);
    if (c.Shape == msPassword) edit->SetPasswordChar(u'*');
    int swallowed = 0;
    if (c.Shape == msSwallowing)
      edit->OnKeyPress = [&swallowed](TObject*, QChar& Key) {
        ++swallowed;
        Key = QChar();
      };
    int changes = 0;
    edit->OnChange = [&changes](TObject*) { ++changes; };
    QGuiApplication::clipboard()->setText(c.Clip.isEmpty() ? kMarker : c.Clip);
    edit->SetFocus();
    Pump();
    edit->SetSelStart(c.SelStart);
    edit->SetSelLength(c.SelLength);
    c.Act(edit);
    Pump();
    EXPECT_EQ(edit->EditText().toStdString(), c.Want.toStdString());
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
              (c.WantClip.isEmpty() ? (c.Clip.isEmpty() ? kMarker : c.Clip) : c.WantClip).toStdString());
    if (c.Shape == msSwallowing) EXPECT_EQ(swallowed, 1);
    // (Escape and undo put the text back with changes of their own.)
    if (c.Want == c.Start && c.Name != std::string("Escape puts the text back after a change") &&
        c.Name != std::string("Ctrl+Z undoes the typed digit"))
      EXPECT_EQ(changes, 0);
    edit->SetEditText(c.Start);  // (leaves without a refusal of the text)
    edit->SetModified(false);
    Other->SetFocus();
    Pump();
  }
}

// A paste and keys from the program into a masked edit that has no window
// yet.
TEST_F(PlatformControlKeysWalk, MaskedEditPasteWithoutWindow) {
  const std::unique_ptr<TMaskEdit> edit(new TMaskEdit(nullptr));
  edit->SetEditMask(u"99/99;1;_"_qs);
  edit->SetEditText(u"12/34"_qs);
  QGuiApplication::clipboard()->setText(u"56"_qs);
  edit->PasteFromClipboard();
  EXPECT_EQ(edit->EditText().toStdString(), "12/34");
  // Keys the program sends it: Delete and a digit change nothing.
  edit->Perform(WM_KEYDOWN, VK_DELETE, 0);
  edit->Perform(WM_CHAR, u'5', 0);
  EXPECT_EQ(edit->EditText().toStdString(), "12/34");
}

// --- the date and time picker ------------------------------------------------------

enum TPickerShape { psPlain, psParsing, psCheckBox, psTakesKeys };

struct TPickerOutcome {
  QString Text;  // as shown
  int Field;
  bool Dropped = false;
  bool Editing = false;
  bool Checked = true;
};

struct TPickerCase {
  const char* Name;
  TPickerShape Shape;
  std::function<void(TDateTimePicker*)> Act;
  TPickerOutcome Want;
  int Changes = 0;
};

std::vector<TPickerCase> PickerCases() {
  auto keys = [](std::vector<std::pair<WORD, TShiftState>> K) {
    return [K](TDateTimePicker*) {
      for (const auto& [k, s] : K) Key(k, s);
    };
  };
  const TShiftState none, alt{ssAlt};
  const QString start = u"15.04.2024"_qs;
  return {
      {"Left on the first field goes to the last", psPlain, keys({{VK_LEFT, none}}), {start, 2}},
      {"Right, then Left, back on the first field", psPlain, keys({{VK_RIGHT, none}, {VK_LEFT, none}}), {start, 0}},
      {"End, then Home", psPlain, keys({{VK_END, none}, {VK_HOME, none}}), {start, 0}},
      {"End", psPlain, keys({{VK_END, none}}), {start, 2}},
      {"F4 opens the calendar, F4 closes it", psPlain, keys({{VK_F4, none}, {VK_F4, none}}), {start, 0}},
      {"F4 opens the calendar", psPlain, keys({{VK_F4, none}}), {start, 0, true}},
      {"Alt+Down opens the calendar, Alt+Up closes it", psPlain, keys({{VK_DOWN, alt}, {VK_UP, alt}}), {start, 0}},
      {"Alt+Down taken by the key handler", psTakesKeys, keys({{VK_DOWN, alt}}), {start, 0}},
      {"a digit taken by the key handler", psTakesKeys, [](TDateTimePicker*) { Type(u"3"_qs); }, {start, 0}},
      {"F2 without text entry", psPlain, keys({{VK_F2, none}}), {start, 0}},
      {"F2, then Escape", psParsing, keys({{VK_F2, none}, {VK_ESCAPE, none}}), {start, 0}},
      {"F2, text typed and rubbed out, Enter", psParsing,
       [](TDateTimePicker*) {
         Key(VK_F2);
         Key(VK_BACK);
         Type(u"5"_qs);
         Key('A', TShiftState{ssCtrl});  // (a control character types nothing)
         Key(VK_LEFT);                   // (no key of the text entry)
       },
       {start, 0, false, true}},
      {"F2, text, Enter hands it to the parsing", psParsing,
       [](TDateTimePicker*) {
         Key(VK_F2);
         for (int i = 0; i < 10; ++i) Key(VK_BACK);
         Type(u"01.02.2020"_qs);
         Key(VK_RETURN);
       },
       {u"01.02.2020"_qs, 0}, 1},
      {"Alt+Down while entering text", psParsing, keys({{VK_F2, none}, {VK_DOWN, alt}}), {start, 0, false, true}},
      {"Space clears the check box", psCheckBox, keys({{VK_SPACE, none}}), {start, 0, false, false, false}, 1},
      {"a digit, then Space, clears the check box", psCheckBox,
       [](TDateTimePicker*) {
         Type(u"1"_qs);
         Key(VK_SPACE);
       },
       {start.left(0) + u"01.04.2024"_qs, 0, false, false, false}, 2},
      // (The year's digits show as typed until the year is complete.)
      {"a separator after the year's digits stays on the year", psPlain,
       [](TDateTimePicker*) {
         Key(VK_END);
         Type(u"20."_qs);
       },
       {u"15.04.20"_qs, 2}},
  };
}

TEST_F(PlatformControlKeysWalk, DateTimePickerKeys) {
  const TFormatSettings saved = FormatSettings;
  const auto restore = qScopeGuard([&] { FormatSettings = saved; });
  FormatSettings.DateSeparator = u'.';
  FormatSettings.ShortDateFormat = u"dd.MM.yyyy"_qs;
  for (const TPickerCase& c : PickerCases()) {
    SCOPED_TRACE(c.Name);
    auto* picker = Place(new TDateTimePicker(Form.get()), 80, 24);
    const std::unique_ptr<TDateTimePicker> owned(picker);
    picker->SetFormat(u"dd.MM.yyyy"_qs);
    picker->SetDate(EncodeDate(2024, 4, 15));
    picker->SetParseInput(c.Shape == psParsing);
    picker->SetShowCheckbox(c.Shape == psCheckBox);
    if (c.Shape == psCheckBox) picker->SetChecked(true);
    int changes = 0, taken = 0, ups = 0;
    picker->OnChange = [&changes](TObject*) { ++changes; };
    if (c.Shape == psTakesKeys) {
      picker->OnKeyDown = [&taken](TObject*, Word& Key, TShiftState) {
        if (Key == VK_DOWN) {
          ++taken;
          Key = 0;
        }
      };
      picker->OnKeyPress = [&taken](TObject*, QChar& Key) {
        ++taken;
        Key = QChar();
      };
      picker->OnKeyUp = [&ups](TObject*, Word& Key, TShiftState) {
        ++ups;
        Key = 0;
      };
    }
    picker->SetFocus();
    Pump();
    // A balloon the program showed goes with the first key.
    EDITBALLOONTIP tip{sizeof(EDITBALLOONTIP), u"Date", u"Type a date", TTI_INFO};
    picker->Perform(EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip));
    const bool balloon = picker->BalloonTip() && picker->BalloonTip()->Visible();
    changes = 0;
    c.Act(picker);
    Pump();
    EXPECT_EQ(picker->DisplayText().toStdString(), c.Want.Text.toStdString());
    EXPECT_EQ(picker->CurrentField(), c.Want.Field);
    EXPECT_EQ(picker->DroppedDown(), c.Want.Dropped);
    EXPECT_EQ(picker->EditingText(), c.Want.Editing);
    if (c.Shape == psCheckBox) EXPECT_EQ(picker->Checked(), c.Want.Checked);
    EXPECT_EQ(changes, c.Changes);
    if (balloon) EXPECT_FALSE(picker->BalloonTip()->Visible());
    if (c.Shape == psTakesKeys) {
      EXPECT_EQ(taken, 1);
      EXPECT_GE(ups, 1);
    }
    if (picker->DroppedDown()) Key(VK_ESCAPE);
    Other->SetFocus();
    Pump();
  }
}

// --- undo, the combo box's edit, the rich edit's formatting keys and its
// changes without a window -----------------------------------------------------------

struct TEditAct {
  const char* Name;
  std::function<void()> Keys;
  QString Want;
  int Changes;
};

TEST_F(PlatformControlKeysWalk, SingleLineEditUndoKeys) {
  const TEditAct acts[] = {
      {"a digit, Ctrl+Z", [] { Type(u"5"_qs); Key('Z', TShiftState{ssCtrl}); }, u"ab"_qs, 2},
      {"a digit, Alt+Backspace", [] { Type(u"5"_qs); Key(VK_BACK, TShiftState{ssAlt}); }, u"ab"_qs, 2},
      {"Ctrl+Z with nothing to undo", [] { Key('Z', TShiftState{ssCtrl}); }, u"ab"_qs, 0},
  };
  for (const TEditAct& a : acts) {
    SCOPED_TRACE(a.Name);
    auto* edit = Place(new TEdit(Form.get()), 80, 21);
    const std::unique_ptr<TEdit> owned(edit);
    edit->SetText(u"ab"_qs);
    int changes = 0;
    edit->OnChange = [&changes](TObject*) { ++changes; };
    edit->SetFocus();
    Pump();
    Key(VK_END);
    a.Keys();
    Pump();
    EXPECT_EQ(edit->Text().toStdString(), a.Want.toStdString());
    EXPECT_EQ(changes, a.Changes);
    Other->SetFocus();
    Pump();
  }
}

TEST_F(PlatformControlKeysWalk, ProgramActsOnControlsWithoutWindow) {
  // A paste into an edit with no window takes nothing.
  {
    const std::unique_ptr<TEdit> edit(new TEdit(nullptr));
    edit->SetText(u"ab"_qs);
    QGuiApplication::clipboard()->setText(u"56"_qs);
    edit->PasteFromClipboard();
    EXPECT_EQ(edit->Text().toStdString(), "ab");
  }
  // The memo's text set by the program tells one change, with a window or
  // without.
  for (const bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "shown memo" : "memo with no window");
    const std::unique_ptr<TMemo> memo(new TMemo(Form.get()));
    if (shown) Place(memo.get());
    int changes = 0;
    memo->OnChange = [&changes](TObject*) { ++changes; };
    memo->SetText(u"one\r\ntwo"_qs);
    Pump();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(OneBreak(memo->Text()).toStdString(), "one\ntwo");
  }
  // The rich edit's text set with no window tells one change; a line
  // break sent to it types nothing.
  {
    const std::unique_ptr<TCustomRichEdit> rich(new TCustomRichEdit(nullptr));
    int changes = 0;
    rich->OnChange = [&changes](TObject*) { ++changes; };
    rich->SetText(u"ab"_qs);
    EXPECT_EQ(changes, 1);
    rich->Perform(WM_CHAR, 13, 0);
    rich->Perform(WM_CHAR, 9, 0);
    EXPECT_EQ(OneBreak(rich->Text()).toStdString(), "ab");
  }
}

TEST_F(PlatformControlKeysWalk, RichEditFormatKeysAndEventMask) {
  struct TRichAct {
    const char* Name;
    bool NoChangeEvents;
    std::function<void()> Keys;
    QString Want;
    int Changes;
    QString Pressed;  // the characters the key handler saw
  };
  const TRichAct acts[] = {
      // (With no selection the effect waits for what is typed next: no
      // change until then.)
      {"Ctrl+B, then a letter", false, [] { Key('B', TShiftState{ssCtrl}); Type(u"q"_qs); }, u"abq"_qs, 1,
       u"\x02q"_qs},
      {"Ctrl+I types no tab", false, [] { Key('I', TShiftState{ssCtrl}); }, u"ab"_qs, 0, u"\t"_qs},
      {"a letter with no change events asked for", true, [] { Type(u"q"_qs); }, u"abq"_qs, 0, u"q"_qs},
  };
  for (const TRichAct& a : acts) {
    SCOPED_TRACE(a.Name);
    auto* rich = Place(new TCustomRichEdit(Form.get()));
    const std::unique_ptr<TCustomRichEdit> owned(rich);
    rich->SetText(u"ab"_qs);
    if (a.NoChangeEvents) rich->Perform(EM_SETEVENTMASK, 0, ENM_SELCHANGE);
    int changes = 0;
    QString pressed;
    rich->OnChange = [&changes](TObject*) { ++changes; };
    rich->OnKeyPress = [&pressed](TObject*, QChar& Key) { pressed += Key; };
    rich->SetFocus();
    Pump();
    Key(VK_END, TShiftState{ssCtrl});
    a.Keys();
    Pump();
    EXPECT_EQ(OneBreak(rich->Text()).toStdString(), a.Want.toStdString());
    EXPECT_EQ(changes, a.Changes);
    EXPECT_EQ(pressed, a.Pressed);
    Other->SetFocus();
    Pump();
  }
}

TEST_F(PlatformControlKeysWalk, ComboBoxEditTellsTypedChange) {
  auto* combo = Place(new TComboBox(Form.get()), 80, 21);
  const std::unique_ptr<TComboBox> owned(combo);
  combo->Items()->Add(u"alpha"_qs);
  combo->Items()->Add(u"beta"_qs);
  QStringList told;
  combo->OnChange = [&](TObject*) { told << combo->Text(); };
  combo->SetFocus();
  Pump();
  Type(u"q"_qs);
  Pump();
  EXPECT_EQ(combo->Text().toStdString(), "q");
  EXPECT_EQ(told.join(u'|').toStdString(), "q");
}

// --- the calculator drop-down, the time picker drop-down and its watch ---------------

// Keys of a script: characters are typed; \x01 Home, \x02 End, \x03 Left,
// \x04 Right, \x05 Shift+Right, \x06 F4, \x08 Backspace, \x09 Tab, \x0d
// Enter, \x7f Delete, \x10 Ctrl+A, \x11 Alt+Up, \x12 Page Up, \x13
// Shift+Home, \x14 Shift+Insert, \x15 Shift+Left.
void Script(const QString& Keys) {
  for (QChar c : Keys) {
    switch (c.unicode()) {
      case 1: Key(VK_HOME); break;
      case 2: Key(VK_END); break;
      case 3: Key(VK_LEFT); break;
      case 4: Key(VK_RIGHT); break;
      case 5: Key(VK_RIGHT, TShiftState{ssShift}); break;
      case 6: Key(VK_F4); break;
      case 8: Key(VK_BACK); break;
      case 9: Key(VK_TAB); break;
      case 13: Key(VK_RETURN); break;
      case 0x7f: Key(VK_DELETE); break;
      case 0x10: Key('A', TShiftState{ssCtrl}); break;
      case 0x13: Key(VK_HOME, TShiftState{ssShift}); break;
      case 0x14: Key(VK_INSERT, TShiftState{ssShift}); break;
      case 0x15: Key(VK_LEFT, TShiftState{ssShift}); break;
      case 0x11: Key(VK_UP, TShiftState{ssAlt}); break;
      case 0x12: Key(VK_PRIOR); break;
      default: Type(QString(c)); break;
    }
    Pump();
  }
}

struct TScriptCase {
  const char* Name;
  QString Keys;
  QString Want;
  bool Dropped = false;  // the pop-up still open
  QString Clip = {};
};

TEST_F(PlatformControlKeysWalk, CalculatorTypedScripts) {
  const TFormatSettings saved = FormatSettings;
  const auto restore = qScopeGuard([&] { FormatSettings = saved; });
  FormatSettings.DecimalSeparator = u'.';
  FormatSettings.ThousandSeparator = u',';
  const TScriptCase cases[] = {
      // (Enter completes the value accepted before: shown as a result.)
      {"Enter on a division by zero keeps the value accepted before", u"8/0=\x0d"_qs, u"7.00"_qs},
      {"Enter computing a division by zero keeps the value accepted before", u"8/0\x0d"_qs, u"7"_qs},
      {"a digit after Error replaces it", u"8/0=5"_qs, u"5"_qs},
      {"Delete on Error shows 0", u"8/0=\x7f"_qs, u"0"_qs},
      {"Delete of the first digit", u"12\x01\x7f"_qs, u"2"_qs},
      {"Delete of everything shows 0", u"12\x10\x7f"_qs, u"0"_qs},
      {"percent", u"200+10%"_qs, u"20"_qs},
      {"C clears", u"12C"_qs, u"0"_qs},
      {"c clears", u"12c5"_qs, u"5"_qs},
      {"minus at the start is a sign", u"-5"_qs, u"-5"_qs},
      {"the thousand separator is swallowed", u"1,5"_qs, u"15"_qs},
      {"Backspace of the only digit shows 0", u"5\x08"_qs, u"0"_qs},
      {"Backspace of the last digit", u"56\x08"_qs, u"5"_qs},
      {"a pasted number over a result is the number", u"2+3=\x02\x13\x14+1="_qs, u"10.00"_qs, false, u"9"_qs},
      {"= in the open keypad", u"\x06" u"2+3="_qs, u"5.00"_qs, true},
      {"Tab closes the open keypad", u"\x06" u"4\x09"_qs, u"4"_qs},
      {"F4 closes the open keypad", u"\x06" u"4\x06"_qs, u"4"_qs},
      {"Backspace in the open keypad", u"\x06" u"45\x08"_qs, u"4"_qs, true},
  };
  for (const TScriptCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* calc = Place(new TKitCalculatorDropdown(Form.get()), 80, 21);
    const std::unique_ptr<TKitCalculatorDropdown> owned(calc);
    calc->SetTabStop(true);
    calc->SetText(u"7"_qs);
    if (!c.Clip.isEmpty()) QGuiApplication::clipboard()->setText(c.Clip);
    calc->SetFocus();
    Pump();
    Script(c.Keys);
    EXPECT_EQ(calc->Text().toStdString(), c.Want.toStdString());
    EXPECT_EQ(calc->DroppedDown(), c.Dropped);
    if (calc->DroppedDown()) calc->HideDropDown(false);
    Other->SetFocus();
    Pump();
  }
}

// A character that reaches the open keypad's window goes on to the edit,
// but Backspace, which did its work when its key went down.
TEST_F(PlatformControlKeysWalk, CalculatorCharactersReachingTheKeypadWindow) {
  auto* calc = Place(new TKitCalculatorDropdown(Form.get()), 80, 21);
  const std::unique_ptr<TKitCalculatorDropdown> owned(calc);
  calc->SetFocus();
  Pump();
  calc->ShowDropDown();
  Pump();
  ASSERT_TRUE(calc->DroppedDown());
  for (const QChar ch : {QChar(u'4'), QChar(u'5'), QChar(8), QChar(u'+'), QChar(u'1'), QChar(13)}) {
    QChar key = ch;
    calc->Popup()->OnKeyPress(calc->Popup(), key);
    Pump();
  }
  // (Enter reaching the edit with the keypad open completes.)
  EXPECT_EQ(calc->Text().toStdString(), "46.00");
  if (calc->DroppedDown()) calc->HideDropDown(false);
  Pump();
}

TEST_F(PlatformControlKeysWalk, TimePickerTypedScripts) {
  const TFormatSettings saved = FormatSettings;
  const auto restore = qScopeGuard([&] { FormatSettings = saved; });
  droptest::TTimeShape{u':', false}.Apply();
  struct TTimeCase {
    const char* Name;
    QString Keys;
    QString Want;
    bool ReadOnly = false;
  };
  const TTimeCase cases[] = {
      {"a second hour digit past 23 is refused", u"\x01" u"25"_qs, u"20:30"_qs},
      {"a digit, then the separator: the digit is the hour", u"\x01" u"1:"_qs, u"01:30"_qs},
      {"the separator first goes on to the minutes", u"\x01:5"_qs, u"10:50"_qs},
      {"the separator over a selection after a digit goes on", u"\x01" u"1\x05:7"_qs, u"10:07"_qs},
      {"the separator in the minutes goes to the end", u"\x01\x04\x04\x04:"_qs, u"10:30"_qs},
      {"the separator at the end", u"\x02:"_qs, u"10:30"_qs},
      {"a digit over a selection from the separator types the minutes", u"\x02\x15\x15\x15" u"4"_qs,
       u"10:40"_qs},
      {"a minute no second digit can follow", u"\x01\x04\x04" u"7"_qs, u"10:07"_qs},
      {"a digit of another script", u"\x01\u0663"_qs, u"10:30"_qs},
      {"digits in a read-only picker", u"\x01" u"12"_qs, u"10:30"_qs, true},
  };
  for (const TTimeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* t = Place(new TKitTimePickerDropDown(Form.get()), 80, 21);
    const std::unique_ptr<TKitTimePickerDropDown> owned(t);
    t->SetEditorEnabled(true);
    t->SetShowSeconds(false);
    t->SetTime(EncodeTime(10, 30, 0, 0));
    t->SetReadOnly(c.ReadOnly);
    t->SetFocus();
    Pump();
    Script(c.Keys);
    EXPECT_EQ(t->Text().toStdString(), c.Want.toStdString());
    Other->SetFocus();
    Pump();
  }
}

// The watch's keys, on its own and in the open time picker.
TEST_F(PlatformControlKeysWalk, WatchKeys) {
  struct TWatchCase {
    const char* Name;
    WORD Key;
    TShiftState Shift;
    int H, M;  // the time after
    bool ReadOnly = false;
  };
  const TWatchCase cases[] = {
      {"Left", VK_LEFT, {}, 10, 29},         {"Up", VK_UP, {}, 10, 29},
      {"Right", VK_RIGHT, {}, 10, 31},       {"Down", VK_DOWN, {}, 10, 31},
      {"Ctrl+Right", VK_RIGHT, TShiftState{ssCtrl}, 11, 30},
      {"Home", VK_HOME, {}, 0, 0},           {"End", VK_END, {}, 6, 0},
      {"keypad 7", VK_NUMPAD7, {}, 7, 30},   {"Left, read-only", VK_LEFT, {}, 10, 30, true},
  };
  for (const TWatchCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* w = Place(new TKitWatch(Form.get()), 80, 170);
    const std::unique_ptr<TKitWatch> owned(w);
    w->SetTabStop(true);
    w->SetResolution(1);
    w->SetTime(EncodeTime(10, 30, 0, 0));
    w->SetReadOnly(c.ReadOnly);
    int changes = 0;
    w->OnChange = [&changes](TObject*) { ++changes; };
    w->SetFocus();
    Pump();
    if (c.Key >= VK_NUMPAD0 && c.Key <= VK_NUMPAD9) KeypadKey(c.Key);
    else Key(c.Key, c.Shift);
    Pump();
    Word h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(w->Time(), h, m, s, ms);
    EXPECT_EQ(h, c.H);
    EXPECT_EQ(m, c.M);
    EXPECT_EQ(changes, c.ReadOnly ? 0 : 1);
    Other->SetFocus();
    Pump();
  }
  // In the open picker: Page Up keeps it open, Enter closes it; so does
  // Alt+Up.
  auto* t = Place(new TKitTimePickerDropDown(Form.get()), 80, 21);
  const std::unique_ptr<TKitTimePickerDropDown> owned(t);
  t->SetShowSeconds(false);
  t->SetTime(EncodeTime(10, 30, 0, 0));
  t->SetFocus();
  Pump();
  Script(u"\x06\x12"_qs);
  EXPECT_TRUE(t->DroppedDown());
  Script(u"\x0d"_qs);
  EXPECT_FALSE(t->DroppedDown());
  Script(u"\x06"_qs);
  EXPECT_TRUE(t->DroppedDown());
  Script(u"\x11"_qs);
  EXPECT_FALSE(t->DroppedDown());
}

// --- the colour picker's colour selector ---------------------------------------------

enum TPaletteState { psNeverOpened, psClosedAfterOpening, psOpen };
const char* const kPaletteStateNames[] = {"never opened", "closed after an opening", "open"};

TEST_F(PlatformControlKeysWalk, ColourSelectorKeysOfTheDiscretePicker) {
  struct TNamedKey {
    const char* Name;
    WORD Key;
  };
  const TNamedKey keys[] = {{"Home", VK_HOME}, {"Page Up", VK_PRIOR}, {"End", VK_END},   {"Page Down", VK_NEXT},
                            {"Left", VK_LEFT}, {"Right", VK_RIGHT},   {"Up", VK_UP}, {"Down", VK_DOWN}};
  for (const TPaletteState state : {psNeverOpened, psClosedAfterOpening, psOpen})
    for (const bool editor : {true, false})
      for (const TNamedKey& k : keys) {
        SCOPED_TRACE(std::string(kPaletteStateNames[state]) + (editor ? ", editor enabled, " : ", editor off, ") +
                     k.Name);
        auto* p = Place(new TKitColorPickerDropDown(Form.get()), 80, 21);
        const std::unique_ptr<TKitColorPickerDropDown> owned(p);
        p->SetTabStop(true);
        p->AddDefaultColors();
        p->SetEditorEnabled(editor);
        p->SetColorSelectionStyle(csDiscrete);
        p->SetSelectedColor(0x7F7F7F);
        p->SetFocus();
        Pump();
        if (state != psNeverOpened) {
          p->ShowDropDown();
          Pump();
          ASSERT_TRUE(p->DroppedDown());
          if (state == psClosedAfterOpening) {
            p->HideDropDown(true);
            Pump();
          }
        }
        Key(k.Key);
        Pump();
        // The palette steps from the picker's colour (item 11), opened
        // before or not.
        ASSERT_NE(p->ColorPanel(), nullptr);
        const int start = 11;
        const int last = p->ColorPanel()->Count() - 1;
        const bool open = state == psOpen;
        int want = start;
        switch (k.Key) {
          case VK_HOME:
          case VK_PRIOR: want = 0; break;
          case VK_END:
          case VK_NEXT: want = last; break;
          case VK_LEFT: want = open || !editor ? start - 1 : start; break;
          case VK_RIGHT: want = open || !editor ? start + 1 : start; break;
          case VK_UP: want = open ? start - 10 : start - 1; break;
          case VK_DOWN: want = open ? start + 10 : start + 1; break;
          default: break;
        }
        EXPECT_EQ(p->ColorPanel()->ItemIndex(), want);
        EXPECT_EQ(p->DroppedDown(), open);
        if (p->DroppedDown()) p->HideDropDown(true);
        Other->SetFocus();
        Pump();
      }
}

}  // namespace platformkeyswalk
