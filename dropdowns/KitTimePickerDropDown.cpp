// The time picker drop-down: masked time text, parsing, stepping by keys,
// and the clock pop-up kept in step with the text.

#include "dropdowns/KitTimePickerDropDown.h"

#include "dropdowns/DropDownPublished.h"

#include <algorithm>

#include "dropdowns/DropDownHelpers.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/win32/Shell.h"

namespace {

QString TwoDigits(int V) { return QStringLiteral("%1").arg(V, 2, 10, QLatin1Char('0')); }

// The first character, when there is one, is a digit, and so is the second.
bool IsDigitPair(const QString& S) {
  if (S.size() > 2) return false;
  for (QChar c : S)
    if (!c.isDigit()) return false;
  return true;
}

}  // namespace

TKitTimePickerDropDown::TKitTimePickerDropDown(TComponent* AOwner)
    : TKitCustomDropDown(AOwner), FWatchAppearance(std::make_unique<TWatchAppearance>()),
      FWatchSettings(std::make_unique<TWatchSettings>()) {
  FWatchAppearance->OnChange = [](TObject*) {};
  SetEditorEnabled(false);
  SetDropDownEnabled(true);
  FInternalCall = true;
  SetTimeMask();
  SetTextDirect(FormatTimeText(0, 0, 0));
  FInternalCall = false;
  DropDownHeader()->SetStartVisible(false);
  DropDownFooter()->SetStartVisible(false);
  // Dropped on a form in the designer: the colours of the form's styler
  // (and its font with a light style); the stored style stays custom.
  const TComponentState ownerState = AOwner ? AOwner->ComponentState() : TComponentState();
  if (ComponentState().Contains(csDesigning) && !ownerState.Contains(csReading) &&
      !ownerState.Contains(csLoading)) {
    const TVDXStyle style = GetFormStylerStyle(this, tsOffice2019White);
    SetComponentStyle(style);
    if (IsLightStyle(style)) SetParentFont(true);
  }
  SetComponentStyle(tsCustom);
  BuildPopup();
}

void TKitTimePickerDropDown::CreateWnd() {
  // A program's window procedure told WM_CREATE may free the drop-down.
  const TComponentGuard alive(this);
  TKitCustomDropDown::CreateWnd();
  if (alive && ComponentState().Contains(csDesigning)) SetComponentStyle(tsCustom);
}

TKitTimePickerDropDown::~TKitTimePickerDropDown() = default;

QChar TKitTimePickerDropDown::Separator() { return FormatSettings.TimeSeparator; }

QString TKitTimePickerDropDown::FormatTimeText(int H, int M, int S) const {
  QString t = TwoDigits(H) + Separator() + TwoDigits(M);
  if (FShowSeconds) t += Separator() + TwoDigits(S);
  return t;
}

void TKitTimePickerDropDown::SetTimeMask() {
  const QString sep = QString(Separator());
  // The mask sets its length as the edit's MaxLength; while a stream is read
  // MaxLength is the stream's (the edit written may have had its own).
  const bool loading = ComponentState().Contains(csLoading);
  const int maxLength = MaxLength();
  SetEditMask(FShowSeconds ? QStringLiteral("!90") + sep + QStringLiteral("00") + sep + QStringLiteral("00;1; ")
                           : QStringLiteral("!90") + sep + QStringLiteral("00;1; "));
  if (loading) SetMaxLength(maxLength);
}

void TKitTimePickerDropDown::SetTime(TDateTime Value) {
  if (Value == FTime) return;
  // The new text runs OnChange, which may free the drop-down.
  const TComponentGuard alive(this);
  if (EditorEnabled() && Value != 0 && EditMask().isEmpty()) {
    FInternalCall = true;
    SetTimeMask();
    if (!alive) return;
    FInternalCall = false;
  }
  FTime = Value;
  const dropdowns::TTimeParts p = dropdowns::SplitTime(Value);
  // The value stands as given (seconds not shown and milliseconds kept):
  // its own text is not read back into it.
  FInternalCall = true;
  SetTextDirect(FormatTimeText(p.H, p.M, p.S));
  if (!alive) return;
  FInternalCall = false;
  if (DroppedDown() && FKitWatch) {
    FKitWatch->SetTime(Value);
    if (FShowTimePicker && FDateTimePicker) FDateTimePicker->SetTime(Value);
  }
}

void TKitTimePickerDropDown::SetShowSeconds(bool Value) {
  if (Value == FShowSeconds) return;
  FShowSeconds = Value;
  const TDateTime t = FTime;
  const int maxLength = MaxLength();  // the stream's while one is read (see SetTimeMask)
  FInternalCall = true;
  SetEditMask(QString());
  SetTextDirect(QString());
  SetTimeMask();
  FInternalCall = false;
  // Made to differ so that the text is written again in the new form.
  FTime = t + 1;
  SetTime(t);
  if (ComponentState().Contains(csLoading)) SetMaxLength(maxLength);
}

void TKitTimePickerDropDown::SetText(const QString& Value) {
  FInternalCall = true;
  if (!Value.isEmpty())
    SetTimeMask();
  else
    SetEditMask(QString());
  FInternalCall = false;
  TKitCustomDropDown::SetText(Value);
}

void TKitTimePickerDropDown::Change() {
  const TComponentGuard alive(this);
  TKitCustomDropDown::Change();
  if (!alive) return;
  const QString text = Text();
  if (text.isEmpty() || FInternalCall) return;
  const QChar sep = Separator();
  // The shape: one separator, a second one exactly with seconds, nothing after.
  const QStringList parts = text.split(sep);
  if (parts.size() != (FShowSeconds ? 3 : 2)) return;
  QString s = text;
  s.replace(QLatin1Char(' '), QLatin1Char('0'));
  const QStringList fields = s.split(sep);
  int values[3] = {0, 0, 0};
  for (int i = 0; i < fields.size(); ++i) {
    const QString f = fields[i].trimmed();
    if (!IsDigitPair(f)) return;
    values[i] = f.isEmpty() ? 0 : f.toInt();
  }
  const int h = values[0], m = values[1], sec = values[2];
  TDateTime t = 0;
  // The text of the value as it stands (put back by a cancelled pop-up,
  // or typed again) is that value, its hidden parts kept.
  if (FormatTimeText(h, m, sec) == text && TextShowsTime(text)) return;
  if (TryEncodeTime(h, m, sec, 0, t)) {
    FTime = t;
    if (FRewriting) return;
    const QString formatted = FormatTimeText(h, m, sec);
    if (formatted != text && m == 0 && sec == 0) {
      // Blanks shown as zeros: the caret stays where the typing is.
      const int caret = SelStart();
      // (The text's change is told: its handler may free the drop-down or
      // raise an error.)
      {
        const dropdowns::TFlagWhile rewriting(this, FRewriting);
        SetText(formatted);
      }
      if (!alive) return;
      if (Focused()) SetSelStart(caret);
    }
    return;
  }
  // What this change wrote back is read once and left as it is.
  if (FRewriting) return;
  // Hours above 23 or minutes or seconds above 59: the current time of day.
  const dropdowns::TTimeParts now = dropdowns::SplitTime(::Time());
  const dropdowns::TFlagWhile rewriting(this, FRewriting);
  SetText(FormatTimeText(now.H, now.M, now.S));
}

TDateTime TKitTimePickerDropDown::ReadText() const {
  const QString text = Text();
  TDateTime t = 0;
  if (text.trimmed().isEmpty() || !TryStrToTime(text, t, FormatSettings)) return 0;
  return t;
}

bool TKitTimePickerDropDown::TextShowsTime(const QString& Text) const { return TextShowsTimeOf(Text, FTime); }

bool TKitTimePickerDropDown::TextShowsTimeOf(const QString& Text, TDateTime T) const {
  const dropdowns::TTimeParts p = dropdowns::SplitTime(T);
  return Text == FormatTimeText(p.H, p.M, p.S);
}

TDateTime TKitTimePickerDropDown::TimeOfText() const { return TextShowsTime(Text()) ? FTime : ReadText(); }

bool TKitTimePickerDropDown::Validate(const QString& Value, int& Pos) {
  if (ComponentState().Contains(csDesigning)) return TKitCustomDropDown::Validate(Value, Pos);
  TDateTime t = 0;
  if (TryStrToTime(Text(), t, FormatSettings)) return true;
  // The current time, spelled as the mask holds it (a twelve-hour long
  // time format would not fit it).
  const dropdowns::TTimeParts now = dropdowns::SplitTime(::Time());
  SetText(FormatTimeText(now.H, now.M, now.S));
  return true;
}

void TKitTimePickerDropDown::DoExit() {
  // The text was made readable by Validate; a text that still is not a
  // time reads as 0 rather than raising out of the exit handling. A text
  // that shows Time leaves it as it is. The new time runs OnChange, which
  // may free the drop-down: the exit ends there.
  const TComponentGuard alive(this);
  SetTime(TimeOfText());
  if (!alive) return;
  TKitCustomDropDown::DoExit();
}

void TKitTimePickerDropDown::SetPart(int Index, int Value) {
  const dropdowns::TTimeParts p = dropdowns::SplitTime(FTime);
  int parts[3] = {p.H, p.M, p.S};
  const int limit = Index == 0 ? 23 : 59;
  if (Value == parts[Index] || Value < 0 || Value > limit) return;
  parts[Index] = Value;
  // The new time runs OnChange, which may free the drop-down.
  const TComponentGuard alive(this);
  SetTime(std::trunc(FTime) + EncodeTime(parts[0], parts[1], parts[2], p.Ms));
  if (alive && OnTimeChange) OnTimeChange(this);
}
void TKitTimePickerDropDown::SetHourPart(int H) { SetPart(0, H); }
void TKitTimePickerDropDown::SetMinutePart(int M) { SetPart(1, M); }
void TKitTimePickerDropDown::SetSecondPart(int S) { SetPart(2, S); }

void TKitTimePickerDropDown::KeyDown(Word& Key, TShiftState Shift) {
  const TComponentGuard alive(this);
  TKitCustomDropDown::KeyDown(Key, Shift);
  if (!alive) return;
  if (Key != VK_UP && Key != VK_DOWN) return;
  if (Shift.Contains(ssAlt) || Shift.Contains(ssCtrl) || GetKeyState(VK_MENU) < 0) return;
  const QString text = Text();
  const int caret = SelStart();
  const int p1 = int(text.indexOf(Separator())) + 1;  // 1-based, 0 when none
  const dropdowns::TTimeParts t = dropdowns::SplitTime(FTime);
  const bool up = Key == VK_UP;
  // Up takes one off, Down adds one (each wrapping within its part).
  if (caret < p1) {
    SetHourPart(up ? (t.H + 23) % 24 : (t.H + 1) % 24);
  } else {
    const int p2 = int(text.mid(p1).indexOf(Separator())) + 1;
    if (caret - p1 >= p2 && FShowSeconds) SetSecondPart(up ? (t.S + 59) % 60 : (t.S + 1) % 60);
    else SetMinutePart(up ? (t.M + 59) % 60 : (t.M + 1) % 60);
  }
  // The part's step runs OnChange and OnTimeChange: either may free the
  // drop-down.
  Key = 0;  // taken: not on to the form's dialog keys
  if (!alive) return;
  SetSelStart(caret);
}

TF_MESSAGE_MAP(TKitTimePickerDropDown, TKitCustomDropDown) {
  return {
      TF_MESSAGE(WM_CHAR, WMCharTime),
  };
}

// With the editor disabled (the default) the edit takes no typing: it acts
// as a button. With it enabled, digits type the time: each digit
// overwrites the one at the caret and the caret moves on over the
// separators; a caret at the end, or the whole text selected, starts again
// at the hours (so does an emptied text, as midnight's). What is typed is
// the time held, never another one:
// - a first digit that no part can start with (3 and more in the hours, 6
//   and more in the minutes and seconds) is the part's single digit ("7"
//   makes 07) and the caret goes on to the next part;
// - a first digit that would make the part too large with the second
//   digit shown takes a 0 there ("2" over 15 makes 20, so that 2, 1 makes
//   21);
// - a second digit that would make the part too large (an hour of 24 and
//   more) is refused with a beep;
// - the separator typed right after a part's second digit (the caret
//   already went on over it) is taken as read; typed after a part's first
//   digit it makes that digit the part ("9:" makes 09) and goes on;
//   anywhere else it goes on to the next part.
void TKitTimePickerDropDown::WMCharTime(TMessage& Message) {
  // A picker the program disabled while its clock was open still hears the
  // clock's characters: it takes none of them.
  if (!Enabled()) return;
  const QChar ch(char16_t(Message.WParam));
  const QChar sep = Separator();
  const bool digit = ch.isDigit() && ch.unicode() <= u'9';
  if (!EditorEnabled() || (!digit && ch != sep) || ReadOnly()) {
    Inherited<TKitCustomDropDown>(Message);
    return;
  }
  QString text = Text();
  // An emptied text (SetText(""), the grid's editor over an empty cell)
  // has no parts to type into: the typing starts at the hours of midnight.
  const bool shapeless = text.split(sep).size() != (FShowSeconds ? 3 : 2);
  if (shapeless) text = FormatTimeText(0, 0, 0);
  const int size = int(text.size());
  const int caret = shapeless ? 0 : std::max(0, SelStart());
  const bool going = !shapeless && caret == FTypedTo && SelLength() == 0;
  // The part at a position: its start and its largest value.
  auto partStart = [&](int At) {
    int start = At;
    while (start > 0 && text[start - 1] != sep) --start;
    return start;
  };
  auto nextPart = [&](int At) {
    const qsizetype next = text.indexOf(sep, At);
    return next < 0 ? size : int(next) + 1;
  };
  // The typed text runs OnChange, which may free the drop-down.
  const TComponentGuard alive(this);
  auto put = [&](const QString& NewText, int NewCaret) {
    SetText(NewText);
    if (!alive) return;
    FTypedTo = std::min(NewCaret, int(Text().size()));
    SetSelStart(FTypedTo);
    SetSelLength(0);
  };
  if (!digit) {
    if (caret >= size) return;
    if (going && caret > 0 && text[caret - 1] == sep) return;  // already over it
    const int start = partStart(caret);
    if (going && caret == start + 1 && caret < size && text[caret] != sep) {
      text[caret] = text[start];
      text[start] = u'0';
    }
    put(text, nextPart(caret));
    return;
  }
  int at = caret;
  if (at >= size || (!shapeless && SelLength() >= size)) at = 0;
  if (at < size && text[at] == sep) ++at;
  if (at >= size) return;
  const int start = partStart(at);
  const int limit = start == 0 ? 23 : 59;
  const int d = ch.unicode() - u'0';
  auto digitAt = [&](int At) { return At < size && text[At].isDigit() ? text[At].unicode() - u'0' : 0; };
  if (at == start) {
    if (d * 10 > limit) {
      // No part starts with it: the part's single digit.
      text[at] = u'0';
      if (at + 1 < size && text[at + 1] != sep) text[at + 1] = ch;
      put(text, nextPart(at));
      return;
    }
    text[at] = ch;
    if (at + 1 < size && text[at + 1] != sep && d * 10 + digitAt(at + 1) > limit) text[at + 1] = u'0';
  } else {
    if (digitAt(at - 1) * 10 + d > limit) {
      MessageBeep(0);
      return;
    }
    text[at] = ch;
  }
  int next = at + 1;
  if (next < size && text[next] == sep) ++next;
  put(text, next);
}

// --- pop-up ------------------------------------------------------------------------

void TKitTimePickerDropDown::PopupDestroyed(TObject* Sender) {
  TKitCustomDropDown::PopupDestroyed(Sender);
  if (ComponentState().Contains(csDestroying)) return;
  FPanelCtrl = nullptr;
  FKitWatch = nullptr;
  FDateTimePicker = nullptr;
}

void TKitTimePickerDropDown::BuildPopup() {
  TKitCustomDropDown::BuildPopup();
  if (!Popup()) return;
  if (!FPanelCtrl) {
    FPanelCtrl = new TPanel(this);
    FPanelCtrl->SetParent(Popup());
    FPanelCtrl->SetBevelOuter(bvNone);
    FPanelCtrl->SetBevelInner(bvNone);
    FPanelCtrl->SetBorderWidth(0);
    FPanelCtrl->SetBounds(0, 0, 170, 180);
  }
  if (!FKitWatch) {
    FKitWatch = new TKitWatch(this);
    FKitWatch->SetParent(FPanelCtrl);
    FKitWatch->SetTabStop(true);
    FKitWatch->SetAlign(alClient);
    // The clock holds the focus in the pop-up: its keys are the pop-up's.
    FKitWatch->OnKeyDown = [this](TObject* S, Word& K, TShiftState Sh) { PopupKeyDown(S, K, Sh); };
    FKitWatch->OnKeyUp = [this](TObject* S, Word& K, TShiftState Sh) { PopupKeyUp(S, K, Sh); };
    FKitWatch->OnKeyPress = [this](TObject* S, QChar& K) { PopupKeyPress(S, K); };
  }
  SetControl(FPanelCtrl);
}

void TKitTimePickerDropDown::PreparePopup() {
  const TComponentGuard alive(this);
  TKitCustomDropDown::PreparePopup();
  if (!alive) return;
  if (!FKitWatch) return;
  FPanelCtrl->SetBounds(0, 0, 170, 170);
  Popup()->SetCancelOnDeActivate(false);
  FPanelCtrl->SetColor(DropDownColor());
  FKitWatch->SetColor(DropDownColor());
  FKitWatch->SetAppearance(FWatchAppearance.get());
  FKitWatch->SetSettings(FWatchSettings.get());
  FKitWatch->SetShowAMPM(FShowWatchAMPM);
  FKitWatch->SetShowNumbers(FShowWatchNumbers);
  FKitWatch->SetAnimation(FAnimation);
  FKitWatch->SetAnimationFactor(FAnimationFactor);
  FKitWatch->SetResolution(FResolution);
  FKitWatch->OnChange = nullptr;
  if (!FWatchSettings->Auto()) FKitWatch->SetTime(FTime);
  FKitWatch->SetTime(TimeOfText());
  FOpeningClockTime = FKitWatch->Time();
  FOpeningTime = FTime;
  FKitWatch->OnChange = [this](TObject* S) { WatchChanged(S); };
  if (FShowTimePicker) {
    if (!FDateTimePicker) {
      FDateTimePicker = new TDateTimePicker(this);
      FDateTimePicker->SetParent(FPanelCtrl);
      FDateTimePicker->SetKind(dtkTime);
    }
    FDateTimePicker->OnChange = nullptr;
    FDateTimePicker->SetAlign(alBottom);
    FDateTimePicker->SetVisible(true);
    FDateTimePicker->SetTime(FKitWatch->Time());
    FDateTimePicker->BringToFront();
    FDateTimePicker->OnChange = [this](TObject* S) { TimePickerChanged(S); };
    FDateTimePicker->OnKeyDown = [this](TObject* S, Word& K, TShiftState Sh) { ContentKeyDown(S, K, Sh); };
    FDateTimePicker->OnKeyUp = [this](TObject* S, Word& K, TShiftState Sh) { ContentKeyUp(S, K, Sh); };
    FDateTimePicker->OnKeyPress = [this](TObject* S, QChar& K) { ContentKeyPress(S, K); };
    FDateTimePicker->SetFormat(FShowSeconds ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
    FPanelCtrl->SetHeight(FDateTimePicker->Height() + 170);
  } else if (FDateTimePicker) {
    FDateTimePicker->SetVisible(false);
  }
}

void TKitTimePickerDropDown::MeasurePopup() {
  TKitCustomDropDown::MeasurePopup();
  if (!Popup()) return;
  if (FShowTimePicker && FDateTimePicker)
    Popup()->SetHeight(dropdowns::RoundEven((FDateTimePicker->Height() + 171) * dropdowns::GetDropDownDpiScale(this)));
  FMeasured = TSize{Popup()->Width(), Popup()->Height()};
}

void TKitTimePickerDropDown::OpenPopup() {
  const TComponentGuard alive(this);
  TKitCustomDropDown::OpenPopup();
  if (!alive) return;
  if (DroppedDown() && FKitWatch && FKitWatch->CanFocus()) FKitWatch->SetFocus();
}

void TKitTimePickerDropDown::ClosePopup(bool Cancel) {
  const TComponentGuard alive(this);
  const bool wasOpen = DroppedDown();
  const bool measured =
      Popup() && wasOpen && Popup()->Width() == FMeasured.cx && Popup()->Height() == FMeasured.cy;
  TKitCustomDropDown::ClosePopup(Cancel);
  if (!alive) return;
  // A size the user did not change is not remembered: the next opening
  // measures again, with or without the picker.
  if (measured) ResetPopupSize();
  // Only a pop-up that was open gives back or takes its clock: Escape or
  // Enter on the closed edit leaves the time as the program or the person
  // last set it, not as an earlier opening had it.
  if (!FKitWatch || !wasOpen) return;
  if (Cancel) {
    // The opening text is back: it stands for the opening time whole. A
    // text that shows no time (emptied) stands as it is, with the time held
    // at the opening: the clock's moves are given back with the rest.
    if (TextShowsTimeOf(Text(), FOpeningTime)) SetTime(FOpeningTime);
    else FTime = FOpeningTime;
    if (!alive) return;
    FKitWatch->OnChange = nullptr;
    FKitWatch->SetTime(FTime);
  } else if (FKitWatch->Time() != FOpeningClockTime) {
    SetTime(FKitWatch->Time());
  }
}

void TKitTimePickerDropDown::PopupClosed(TObject* Sender) {
  const TComponentGuard alive(this);
  TKitCustomDropDown::PopupClosed(Sender);
  if (!alive) return;
  // An unmoved clock leaves Time as it was (the clock may hold less of it).
  if (FKitWatch && FKitWatch->Time() != FOpeningClockTime) SetTime(FKitWatch->Time());
}

void TKitTimePickerDropDown::WatchChanged(TObject*) {
  // OnTimeChange may free the drop-down.
  const TComponentGuard alive(this);
  if (FShowTimePicker && FDateTimePicker && FDateTimePicker->Time() != FKitWatch->Time()) {
    FDateTimePicker->SetTime(FKitWatch->Time());
    if (!alive) return;
    if (OnTimeChange) OnTimeChange(this);
    if (!alive) return;
  }
  SetTime(FKitWatch->Time());
}

void TKitTimePickerDropDown::TimePickerChanged(TObject*) {
  if (!FDateTimePicker || !FKitWatch || FWatchSettings->Auto()) return;
  const TComponentGuard alive(this);
  FKitWatch->SetTime(FDateTimePicker->Time());
  if (!alive) return;
  const dropdowns::TTimeParts p = dropdowns::SplitTime(FDateTimePicker->Time());
  const QString t = FormatTimeText(p.H, p.M, p.S);
  if (t != Text()) SetText(t);
}

namespace {
bool KeptFromTheEdit(Word Key, TShiftState Shift) {
  return !Shift.Contains(ssAlt) && (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN);
}
}  // namespace

void TKitTimePickerDropDown::PopupKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
  const bool alt = Shift.Contains(ssAlt) || GetKeyState(VK_MENU) < 0;
  // The edit may close the pop-up by the key, and a handler free the edit.
  const TComponentGuard alive(this);
  if (!KeptFromTheEdit(Key, Shift)) TKitCustomDropDown::PopupKeyDown(Sender, Key, Shift);
  if (!alive) return;
  // A key with Alt (Alt+Up and Alt+Down close the pop-up) moves no hand.
  if (alt) {
    Key = 0;
    return;
  }
  // A key command of the clock is applied once: the clock's own key
  // handling does not step the time a second time.
  if (Key && FKitWatch && Popup() && Popup()->Visible() && FKitWatch->HandleKey(Key)) Key = 0;
}
void TKitTimePickerDropDown::PopupKeyUp(TObject* Sender, Word& Key, TShiftState Shift) {
  if (!KeptFromTheEdit(Key, Shift)) TKitCustomDropDown::PopupKeyUp(Sender, Key, Shift);
}
void TKitTimePickerDropDown::ContentKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
  if (!KeptFromTheEdit(Key, Shift)) TKitCustomDropDown::ContentKeyDown(Sender, Key, Shift);
}
void TKitTimePickerDropDown::ContentKeyUp(TObject* Sender, Word& Key, TShiftState Shift) {
  if (!KeptFromTheEdit(Key, Shift)) TKitCustomDropDown::ContentKeyUp(Sender, Key, Shift);
}

// --- styles ----------------------------------------------------------------------------

namespace {
struct TPickerColours {
  TVDXStyle Style;
  TColor Edit, EditFont, Font, Ground, Border, CP, Hour, Minute, HourPtr, MinutePtr, SecondPtr;
};
constexpr TPickerColours PickerColours[] = {
    {tsOffice2019White, clWindow, 0x444648, 0x444648, clWhite, 0xC4C6C8, 0xE3BDA3, 0xB0784A, 0x444648, 0xE3BDA3,
     0xF2E1D5, 0xFAECE3},
    {tsOffice2019Gray, 0xD4D4D4, 0x232425, 0x232425, 0xB8BBBE, 0x666666, 0x666666, 0x86888A, 0x232425, 0x666666,
     0x969696, 0x939597},
    {tsOffice2019Black, 0x444444, clWhite, clWhite, 0x303132, 0xADB0B3, 0x828282, clWhite, clWhite, 0x828282, 0x686868,
     0x444648},
};
}  // namespace

void TKitTimePickerDropDown::SetComponentStyle(TVDXStyle AStyle) {
  TKitCustomDropDown::SetComponentStyle(AStyle);
  if (AStyle == tsCustom) return;
  SetColor(clWindow);
  Font()->SetColor(clWindowText);
  TWatchAppearance* a = FWatchAppearance.get();
  if (AStyle <= tsOffice2010Black) {
    ApplyWatchComponentStyle(a, AStyle);
    return;
  }
  a->SetCenterPointOuterBorderColor(clBlack);
  a->HourFont()->SetColor(clBlack);
  a->AMPMFont()->SetColor(clBlack);
  for (const TPickerColours& c : PickerColours) {
    if (c.Style != AStyle) continue;
    SetColor(c.Edit);
    Font()->SetColor(c.EditFont);
    a->HourFont()->SetColor(c.Font);
    a->AMPMFont()->SetColor(c.Font);
    a->SetAMPMColorsQuietly(c.Ground, c.Ground);
    a->SetBackgroundColor(c.Ground);
    a->SetBackgroundColorTo(c.Ground);
    a->SetBorderColor(c.Border);
    a->SetCenterPointBorderColor(c.CP);
    a->SetCenterPointColor(c.CP);
    a->SetHourColor(c.Hour);
    a->SetMinuteColor(c.Minute);
    a->SetHourPointerShadow(clNone);
    a->SetMinutePointerShadow(clNone);
    a->SetHourPointer(c.HourPtr);
    a->SetMinutePointer(c.MinutePtr);
    a->SetSecondPointer(c.SecondPtr);
  }
}

// --- published properties ------------------------------------------------------------

TF_PUBLISHED(TKitTimePickerDropDown, TComponent) {
  using T = TKitTimePickerDropDown;
  dropdowns::TPublishedExtras x;
  x.Text = x.CharCase = false;  // the value is Time
  TPublished<T> p = dropdowns::PublishedDropDown<T>(x);
  p.Default("EditorEnabled", false);  // the value is picked, not typed
  dropdowns::PublishMemberSettings(p, true);
  return p.Boolean("ShowSeconds", &T::ShowSeconds, &T::SetShowSeconds)
      .Default(true)
      .Integer("Resolution", &T::Resolution, &T::SetResolution)
      .Default(1)
      .Object("WatchAppearance", &T::WatchAppearance, &T::SetWatchAppearance)
      .Object("WatchSettings", &T::WatchSettings, &T::SetWatchSettings)
      .Boolean("ShowWatchAMPM", &T::ShowWatchAMPM, &T::SetShowWatchAMPM)
      .Default(true)
      .Boolean("ShowWatchNumbers", &T::ShowWatchNumbers, &T::SetShowWatchNumbers)
      .Default(true)
      .Boolean("Animation", &T::Animation, &T::SetAnimation)
      .Default(true)
      .Integer("AnimationFactor", &T::AnimationFactor, &T::SetAnimationFactor)
      .Default(10)
      .Boolean("ShowTimePicker", &T::ShowTimePicker, &T::SetShowTimePicker)
      .Default(false)
      // The time last: its text follows ShowSeconds.
      .DateTime("Time", &T::Time, &T::SetTime)
      .Event("OnTimeChange", &T::OnTimeChange);
}
