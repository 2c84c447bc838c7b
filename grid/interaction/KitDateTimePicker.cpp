// The flat date-time picker with automatic field advance, and the combined
// date-time picker.

#include "grid/interaction/KitDateTimePicker.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "grid/interaction/BorderStyleNames.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Themes.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Theme.h"
#include "platform/win32/WinUser.h"

namespace KitDateTimePicker {

using namespace KsgFlatLook;

namespace {

// The day and the time of day of a value, as the date functions read them:
// a day before 30 December 1899 is negative and its time counts away from
// zero (-2.25 is 28 December 1899, 6:00).
TDateTime DayPart(TDateTime Value) { return std::trunc(Value); }
TDateTime TimePart(TDateTime Value) { return std::fabs(Value - std::trunc(Value)); }
// A day and a time of day as one value.
TDateTime Join(TDateTime Day, TDateTime Time) { return Day < 0 ? Day - Time : Day + Time; }

// The width of one line of Text in the font.
int TextWidthIn(HFONT Font, const QString& Text) {
  QImage scratch(4, 4, QImage::Format_ARGB32_Premultiplied);
  HDC dc = CreateImageDC(&scratch);
  HGDIOBJ old = SelectObject(dc, Font);
  const std::u16string text = Text.left(255).toStdU16String();
  RECT r{0, 0, 1000, 255};
  DrawTextW(dc, reinterpret_cast<LPCWSTR>(text.c_str()), int(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(dc, old);
  DeleteDC(dc);
  return r.right - r.left;
}

// The time of day without its milliseconds.
TDateTime WholeSeconds(TDateTime Value) {
  Word h = 0, m = 0, s = 0, ms = 0;
  DecodeTime(Value, h, m, s, ms);
  return EncodeTime(h, m, s, 0);
}

// A field whose value times ten lies beyond its largest can take no further
// digit.
bool FieldComplete(int Value, int Largest) { return Value * 10 > Largest; }

// The registration at the unit's start.
[[maybe_unused]] const UINT kShiftFocusAtStart = DTPShiftFocusMessage();

}  // namespace

QString PickerFieldLetters(const QString& Format) {
  QString letters;
  const qsizetype n = Format.size();
  for (qsizetype i = 0; i < n;) {
    const QChar c = Format[i];
    if (c == u'\'') {
      // A quoted literal ('' inside it is a quote).
      for (++i; i < n; ++i) {
        if (Format[i] != u'\'') continue;
        if (i + 1 < n && Format[i + 1] == u'\'') {
          ++i;
          continue;
        }
        break;
      }
      ++i;
      continue;
    }
    qsizetype k = i;
    while (k < n && Format[k] == c) ++k;
    if (c == u'd' && k - i > 2) letters += u'w';  // a day's name
    else if (QStringLiteral("dMyhHmst").contains(c)) letters += c;
    i = k;
  }
  return letters;
}

bool TwelveHourFormat(const QString& Format) {
  bool quoted = false;
  for (const QChar c : Format) {
    if (c == u'\'') quoted = !quoted;
    else if (!quoted && (c == u'h' || c == u'H')) return c == u'h';
  }
  return false;
}

UINT DTPShiftFocusMessage() {
  static const UINT id = RegisterWindowMessage(QStringLiteral("DTPShiftFocus"));
  return id;
}

// ---------------------------------------------------------------------------
// TCustomDateTimePicker

TCustomDateTimePicker::TCustomDateTimePicker(TComponent* AOwner) : TDateTimePicker(AOwner), TPickerLook(this) {
  SetCtl3D(false);
  FBorderColor = clBlack;
}

TCustomDateTimePicker::~TCustomDateTimePicker() = default;

TF_MESSAGE_MAP(TCustomDateTimePicker, TDateTimePicker) {
  return {
      TF_MESSAGE(WM_KEYDOWN, WMKeyDown),       TF_MESSAGE(WM_SETFOCUS, WMSetFocus),
      TF_MESSAGE(WM_GETDLGCODE, WMGetDlgCode), TF_MESSAGE(CM_MOUSEENTER, CMMouseEnter),
      TF_MESSAGE(CM_MOUSELEAVE, CMMouseLeave),
  };
}

void TCustomDateTimePicker::SetAutoTab(bool Value) { FAutoTab = Value; }

void TCustomDateTimePicker::SetAutoTabToNext(bool Value) { FAutoTabToNext = Value; }

void TCustomDateTimePicker::WndProc(TMessage& Message) {
  if (Message.Msg == DTPShiftFocusMessage() && Message.Msg != 0) {
    if (FAutoTab) AutoTabNextField();
    Message.Result = 0;
    return;
  }
  TDateTimePicker::WndProc(Message);
}

TDateTime TCustomDateTimePicker::ShownValue() {
  SYSTEMTIME st{};
  if (Perform(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)) != GDT_VALID) return TDateTimePicker::DateTime();
  TDateTime value = 0;
  return TrySystemTimeToDateTime(st, value) ? value : TDateTimePicker::DateTime();
}

void TCustomDateTimePicker::RecordParts() {
  DecodeTime(ShownValue(), Fh, Fm, Fs, Fms);
  FFieldAtDigit = CurrentField();
}

void TCustomDateTimePicker::PostKey(WORD Vk) { PostMessage(Handle(), WM_KEYDOWN, Vk, 0); }

void TCustomDateTimePicker::NextFieldAfterDigit() {
  if (CurrentField() == FFieldAtDigit) PostKey(VK_RIGHT);
  // Moved on by itself: the digits of the next field start anew, as after
  // a Right.
  else FLast2Keys.clear();
}

void TCustomDateTimePicker::FocusNextControl() {
  TCustomForm* form = GetParentForm(this);
  if (form && Visible()) form->Perform(WM_NEXTDLGCTL, 0, 0);
}

void TCustomDateTimePicker::AutoTabNextField() {
  if (Kind() != dtkTime) return;
  Word h = 0, m = 0, s = 0, ms = 0;
  DecodeTime(ShownValue(), h, m, s, ms);
  if (h == Fh && m == Fm && s == Fs) return;
  // The field typed into takes the typing on until it can take no further
  // digit: its second digit, or a first one no second can follow ("1" of
  // an hour waits, "14", "3" or "03" is done). Last2Keys holds the digits
  // typed into the field (an arrow key starts it anew).
  const bool twelveHours = TwelveHourFormat(EffectiveFormat());
  bool complete = FLast2Keys.size() == 2;
  if (h != Fh) complete |= twelveHours ? FieldComplete(h % 12 == 0 ? 12 : h % 12, 12) : FieldComplete(h, 23);
  else if (m != Fm) complete |= FieldComplete(m, 59);
  else complete |= FieldComplete(s, 59);
  if (!complete) return;
  if (h == Fh && m == Fm && FAutoTabToNext) {
    FocusNextControl();
    return;
  }
  NextFieldAfterDigit();
}

void TCustomDateTimePicker::WMKeyDown(TMessage& Message) {
  const WORD vk = WORD(Message.WParam);
  const bool digit = (vk >= '0' && vk <= '9') || (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9);
  // The digits count per field: Left and Right (also the one posted after a
  // field is done) start them anew.
  if (vk == VK_LEFT || vk == VK_RIGHT) FLast2Keys.clear();
  if (digit && FAutoTab && !EditingText() && GetKeyState(VK_SHIFT) >= 0 && HandleAllocated()) {
    // A field reached by other means than the last digit (a typed
    // separator, a click) starts its digits anew: "0:59" is 59 minutes,
    // not the minute 5 that a pending hour digit would complete.
    if (CurrentField() != FFieldAtDigit) {
      FLast2Keys.clear();
      FLast4Keys.clear();
    }
    RecordParts();
    const QChar ch(char16_t(vk >= VK_NUMPAD0 ? u'0' + (vk - VK_NUMPAD0) : vk));
    // The digits since the picker was entered; only the last two and four
    // are ever compared.
    FLast2Keys = (FLast2Keys + ch).right(2);
    FLast4Keys = (FLast4Keys + ch).right(4);
    PostMessage(Handle(), DTPShiftFocusMessage(), 0, 0);
  }
  TDateTimePicker::WMKeyDown(Message);
}

void TCustomDateTimePicker::WMSetFocus(TMessage& Message) {
  // The focus runs OnEnter, whose handler may free the picker.
  const TComponentGuard alive(this);
  TDateTimePicker::WMSetFocus(Message);
  if (!alive) return;
  FLast2Keys.clear();
  FLast4Keys.clear();
  if (FAutoTab && !DroppedDown() && HandleAllocated()) {
    const LPARAM at = ShowCheckbox() ? MAKELPARAM(24, 2) : MAKELPARAM(2, 2);
    PostMessage(Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessage(Handle(), WM_LBUTTONUP, 0, at);
  }
}

void TCustomDateTimePicker::WMGetDlgCode(TMessage& Message) {
  TDateTimePicker::WMGetDlgCode(Message);
  if (!FGridTabhandling) return;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  if (FIsTimePicker ? !shift : shift) Message.Result |= DLGC_WANTTAB;
}

TCustomDateTimePicker* TCustomDateTimePicker::BorderOwner() {
  if (IsEmbeddedPicker())
    if (auto* owner = dynamic_cast<TCustomDateTimePicker*>(Parent())) return owner;
  return this;
}

void TCustomDateTimePicker::MouseMove(TShiftState Shift, int X, int Y) {
  const TComponentGuard alive(this);
  TDateTimePicker::MouseMove(Shift, X, Y);
  if (alive && TrackMouseMove(X)) Invalidate();
}

void TCustomDateTimePicker::DoEnter() {
  if (TrackFocus(true)) {
    Invalidate();
    if (BorderOwner() != this) BorderOwner()->Invalidate();
  }
  TDateTimePicker::DoEnter();
}

void TCustomDateTimePicker::DoExit() {
  if (TrackFocus(false)) {
    Invalidate();
    if (BorderOwner() != this) BorderOwner()->Invalidate();
  }
  TDateTimePicker::DoExit();
}

void TCustomDateTimePicker::CMMouseEnter(TMessage& Message) {
  const TComponentGuard alive(this);
  Inherited<TDateTimePicker>(Message);
  if (alive && TrackMouseEnter()) {
    Invalidate();
    if (BorderOwner() != this) BorderOwner()->Invalidate();
  }
}

void TCustomDateTimePicker::CMMouseLeave(TMessage& Message) {
  const TComponentGuard alive(this);
  TDateTimePicker::CMMouseLeave(Message);
  if (alive && TrackMouseLeave()) {
    Invalidate();
    if (BorderOwner() != this) BorderOwner()->Invalidate();
  }
}

void TCustomDateTimePicker::Paint() {
  TDateTimePicker::Paint();
  HDC dc = PaintDC();
  if (!dc) return;
  OnWindowDC(dc, this, [&] { PaintFlat(dc); });
}

void TCustomDateTimePicker::PaintFlat(HDC DC) {
  const bool metro = MetroLook();
  const int w = Width(), h = Height();
  if (!Ctl3D() || metro) {
    if (metro && Kind() != dtkTime) PaintMetroButton(DC, ClientWidth() - FButtonWidth - 4);
    if (!Ctl3D()) {
      const TColor outline = FBorderStyle == bsNone ? ParentColor(this) : FIsThemed ? DisabledFrameColor : FBorderColor;
      HBRUSH brush = CreateSolidBrush(COLORREF(Rgb(outline)));
      RECT r{0, 0, w, h};
      FrameRect(DC, &r, brush);
      if (!IsThemeActive()) {
        InflateRect(&r, -1, -1);
        FrameRect(DC, &r, brush);
      } else {
        // Inside the outline, the top and left lines in the parent's
        // colour (where the frame's edge would show through).
        HBRUSH parent = CreateSolidBrush(COLORREF(Rgb(ParentColor(this))));
        const RECT top{1, 1, w - 1, 2}, left{1, 1, 2, h - 1};
        FillRect(DC, &top, parent);
        FillRect(DC, &left, parent);
        DeleteObject(parent);
      }
      DeleteObject(brush);
    }
  }
  // An embedded picker's border is its flat parent's to draw.
  if (BorderOwner() != this) return;
  PaintBorder(DC, TRect(0, 0, w, h), BorderParams());
}

TF_PUBLISHED(TCustomDateTimePicker, TDateTimePicker) {
  return TPublished<TCustomDateTimePicker>()
      // Redeclared: this picker starts flat.
      .Boolean("Ctl3D", &TCustomDateTimePicker::Ctl3D, &TCustomDateTimePicker::SetCtl3D)
      .Default(false)
      .Boolean("AutoTab", &TCustomDateTimePicker::AutoTab, &TCustomDateTimePicker::SetAutoTab)
      .Default(false)
      .Boolean("AutoTabToNext", &TCustomDateTimePicker::AutoTabToNext, &TCustomDateTimePicker::SetAutoTabToNext)
      .Default(true);
}

// ---------------------------------------------------------------------------
// TKitDateTimePicker

TKitDateTimePicker::TKitDateTimePicker(TComponent* AOwner)
    : TCustomDateTimePicker(AOwner), FLabelFont(std::make_unique<TFont>()) {
  FLabelFont->Assign(Font());
  FLabelFont->OnChange = [this](TObject*) {
    if (!FLblUpdate) FLblFntHeight = FLabelFont->Height();
    UpdateLabel();
  };
  FLblFntHeight = FLabelFont->Height();
  FBorderStyle = bsSingle;
  SetCtl3D(true);
  // An internal part owned by no component (it stays out of the stream).
  FFocusTimer = new TTimer(nullptr);
  FFocusTimer->SetEnabled(false);
  FFocusTimer->SetInterval(20);
  FFocusTimer->SetOnTimer([this](TObject*) { FFocusTimer->SetEnabled(false); });
}

TKitDateTimePicker::~TKitDateTimePicker() {
  Destroying();
  delete FFocusTimer;
  FFocusTimer = nullptr;
  if (FToolTip) FToolTip->RemoveFreeNotification(this);
  FToolTip = nullptr;
  // The label lives on the parent: it leaves it before it goes.
  if (FLabel) FLabel->SetParent(nullptr);
}

void TKitDateTimePicker::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  // The embedded time picker, the label and the validation tip are built
  // by the picker itself, not read from a stream.
  QList<TComponent*> owned;
  for (int i = 0; i < ComponentCount(); ++i) owned.append(Components(i));
  for (TComponent* c : owned)
    if (c != FTimePicker && c != FLabel && c != FToolTipWindow) Proc(c);
}

TF_MESSAGE_MAP(TKitDateTimePicker, TCustomDateTimePicker) {
  return {
      TF_MESSAGE(CN_NOTIFY, CNNotify),
      TF_MESSAGE(DTM_SETSYSTEMTIME, DTMSetSystemTime),
      TF_MESSAGE(WM_SETFOCUS, WMSetFocus),
      TF_MESSAGE(WM_KILLFOCUS, WMKillFocus),
      TF_MESSAGE(WM_KEYUP, WMKeyUp),
      TF_MESSAGE(CM_FONTCHANGED, CMFontChanged),
      TF_MESSAGE(CM_PARENTFONTCHANGED, CMParentFontChanged),
  };
}

QString TKitDateTimePicker::Version() const { return VersionText(GetVersionNr()); }

void TKitDateTimePicker::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomDateTimePicker::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FLabel) FLabel = nullptr;
  if (AComponent == FTimePicker) FTimePicker = nullptr;
  if (AComponent == FToolTipWindow) FToolTipWindow = nullptr;
  if (AComponent == FToolTip) FToolTip = nullptr;
}

// --- kind and value ---------------------------------------------------------------

void TKitDateTimePicker::SetKind(TKitDateTimeKind Value) {
  if (FKind == Value) return;
  const TDateTime keep = DateTime();
  FKind = Value;
  TDateTimePicker::SetKind(Value == dkTime ? dtkTime : dtkDate);
  // The time kind shows the time format (none: the locale's long time,
  // never a date Format given before); the date kinds take their own
  // format back.
  if (Value == dkTime) {
    if (TDateTimePicker::Format() != FTimeFormat) TDateTimePicker::SetFormat(FTimeFormat);
  } else if (TDateTimePicker::Format() != FOriginalFormat) {
    TDateTimePicker::SetFormat(FOriginalFormat);
  }
  if (Value == dkDateTime) {
    CreateTimePicker();
    SetDateTimeValue(keep);
  }
  // A null date shown goes on showing the null text in the new kind.
  NullDateCheck();
  LayoutTimePicker();
}

TDateTime TKitDateTimePicker::DateTime() const {
  const TDateTime value = TDateTimePicker::DateTime();
  if (FKind == dkDateTime && FTimePicker) return Join(DayPart(value), TimePart(FTimePicker->TDateTimePicker::DateTime()));
  return value;
}

void TKitDateTimePicker::SetDateTime(TDateTime Value) {
  SetDateTimeValue(Value);
  FInternalChangedFlag = false;
}

TDateTime TKitDateTimePicker::Date() const { return DayPart(DateTime()); }

void TKitDateTimePicker::SetDate(TDateTime Value) { SetDateTime(Join(DayPart(Value), WholeSeconds(TimePart(DateTime())))); }

TDateTime TKitDateTimePicker::Time() const {
  if (FKind == dkDateTime && FTimePicker) return TimePart(FTimePicker->TDateTimePicker::DateTime());
  return TimePart(TDateTimePicker::DateTime());
}

void TKitDateTimePicker::SetTime(TDateTime Value) {
  const TDateTime day = DayPart(TDateTimePicker::DateTime());
  if (day == 0) return;
  TDateTimePicker::SetDateTime(Join(day, TimePart(Value)));
  if (FTimePicker) FTimePicker->SetDateTime(DayPart(::Date()) + TimePart(Value));
  LayoutTimePicker();
}

void TKitDateTimePicker::SetDateTimeValue(TDateTime Value) {
  const TDateTime time = WholeSeconds(TimePart(Value));
  if (FKind == dkDateTime) CreateTimePicker();
  TDateTime x = Value;
  if (MinDate() != 0 && x < MinDate()) x = MinDate();
  if (MaxDate() != 0 && x > MaxDate()) x = MaxDate();
  TDateTime shown = Join(DayPart(x), time);
  if (DayPart(x) == 0 && FNullDateIsToday) {
    // Today, kept within the range like any other value.
    TDateTime today = DayPart(::Date());
    if (MinDate() != 0 && today < DayPart(MinDate())) today = DayPart(MinDate());
    if (MaxDate() != 0 && today > DayPart(MaxDate())) today = DayPart(MaxDate());
    shown = Join(today, time);
  }
  TDateTimePicker::SetDateTime(shown);
  if (FTimePicker) FTimePicker->SetDateTime(DayPart(::Date()) + time);
  NullDateCheck();
}

TDateTime TKitDateTimePicker::ClampTime(TDateTime Value) const {
  if (FMinTime == FMaxTime) return Value;
  const TDateTime lo = TimePart(FMinTime), hi = TimePart(FMaxTime);
  if (Value < lo) return lo;
  if (Value > hi) return hi;
  return Value;
}

void TKitDateTimePicker::TimePickerChanged() {
  // A time the person changed is a change of the value: leaving keeps it
  // instead of going back to the null date.
  FInternalChangedFlag = false;
  // OnChange may free the picker, and with it the embedded one.
  const TComponentGuard alive(this);
  DoChange();
  if (!alive) return;
  if (FTimePicker && FMinTime != FMaxTime) {
    const TDateTime t = TimePart(FTimePicker->TDateTimePicker::DateTime());
    const TDateTime clamped = ClampTime(t);
    if (clamped != t) FTimePicker->SetDateTime(Join(DayPart(FTimePicker->TDateTimePicker::DateTime()), clamped));
  }
  if (OnTimeChange) OnTimeChange(this);
}

void TKitDateTimePicker::Change() {
  const TComponentGuard alive(this);
  TCustomDateTimePicker::Change();
  if (!alive) return;
  FInternalChangedFlag = false;
  if (FKind == dkTime && FMinTime != FMaxTime) {
    const TDateTime v = TDateTimePicker::DateTime();
    const TDateTime clamped = ClampTime(TimePart(v));
    if (clamped != TimePart(v)) TDateTimePicker::SetDateTime(Join(DayPart(v), clamped));
  }
}

void TKitDateTimePicker::CheckClick() {
  if (OnCheckClick) OnCheckClick(this);
}

void TKitDateTimePicker::DoChange() {
  if (OnChange) OnChange(this);
}

void TKitDateTimePicker::DoClick() {
  if (OnClick) OnClick(this);
}

// --- null date and formats -----------------------------------------------------------

void TKitDateTimePicker::SetNullDateDate(TDateTime Value) {
  FNullDateDate = Value;
  NullDateCheck();
}

void TKitDateTimePicker::SetNullDateFormat(const QString& Value) {
  FNullDateFormat = Value;
  NullDateCheck();
}

void TKitDateTimePicker::SetFormat(const QString& Value) {
  if (Value != FNullDateFormat || FNullDateFormat.isEmpty()) FOriginalFormat = Value;
  if (FKind != dkTime) TDateTimePicker::SetFormat(Value);
}

void TKitDateTimePicker::SetTimeFormat(const QString& Value) {
  FTimeFormat = Value;
  if (Value != FNullDateFormat || FNullDateFormat.isEmpty()) FOriginalTimeFormat = Value;
  if (FTimePicker) FTimePicker->SetFormat(Value);
  if (FKind == dkTime) TDateTimePicker::SetFormat(Value);
  LayoutTimePicker();
}

void TKitDateTimePicker::ApplyFormats(const QString& AFormat, const QString& ATimeFormat) {
  if (FSettingFormats) return;
  FSettingFormats = true;
  if (TDateTimePicker::Format() != (FKind == dkTime ? ATimeFormat : AFormat)) SetFormat(AFormat);
  if (FTimeFormat != ATimeFormat) SetTimeFormat(ATimeFormat);
  if (FKind == dkTime && TDateTimePicker::Format() != ATimeFormat) TDateTimePicker::SetFormat(ATimeFormat);
  FSettingFormats = false;
}

void TKitDateTimePicker::NullDateCheck() {
  if (!FNullDateFormat.isEmpty() && DateTime() == FNullDateDate) ApplyFormats(FNullDateFormat, FNullDateFormat);
  else ApplyFormats(FOriginalFormat, FOriginalTimeFormat);
}

void TKitDateTimePicker::DoEnter() {
  FInternalChangedFlag = false;
  if (DateTime() == FNullDateDate) {
    SetDateTimeValue(DayPart(::Date()));
    FInternalChangedFlag = true;
  }
  ApplyFormats(FOriginalFormat, FOriginalTimeFormat);
  TCustomDateTimePicker::DoEnter();
}

void TKitDateTimePicker::DoExit() {
  if (FInternalChangedFlag) {
    FInternalChangedFlag = false;
    SetDateTimeValue(FNullDateDate);
  }
  NullDateCheck();
  TCustomDateTimePicker::DoExit();
}

void TKitDateTimePicker::WMKeyUp(TMessage& Message) {
  const bool ctrlDelete = Message.WParam == VK_DELETE && GetKeyState(VK_CONTROL) < 0;
  // The release runs OnKeyUp, whose handler may free the picker.
  const TComponentGuard alive(this);
  TDateTimePicker::WMKeyUp(Message);
  if (alive && ctrlDelete && !FNullDateFormat.isEmpty()) SetDateTime(0);
}

// --- things passed on to the embedded picker -----------------------------------------

void TKitDateTimePicker::SetTabStop(bool Value) {
  TDateTimePicker::SetTabStop(Value);
  if (FTimePicker) FTimePicker->SetTabStop(Value);
}

void TKitDateTimePicker::SetAutoTab(bool Value) {
  TCustomDateTimePicker::SetAutoTab(Value);
  if (FTimePicker) FTimePicker->SetAutoTab(Value);
}

void TKitDateTimePicker::SetAutoTabToNext(bool Value) {
  TCustomDateTimePicker::SetAutoTabToNext(Value);
  if (FTimePicker) FTimePicker->SetAutoTabToNext(Value);
}

void TKitDateTimePicker::SetBorderStyle(TBorderStyle Value) {
  TCustomDateTimePicker::SetBorderStyle(Value);
  LayoutTimePicker();
  UpdateLabel();
}

void TKitDateTimePicker::SetEnabled(bool Value) {
  TCustomDateTimePicker::SetEnabled(Value);
  if (FTimePicker) FTimePicker->SetEnabled(Value && (Checked() || !ShowCheckbox()));
  const bool loading = ComponentState().Contains(csLoading) || ComponentState().Contains(csDesigning);
  if (FLabel && !FLabelAlwaysEnabled && !loading) FLabel->SetEnabled(Value);
}

void TKitDateTimePicker::SetVisible(bool Value) {
  TCustomDateTimePicker::SetVisible(Value);
  if (FLabel) FLabel->SetVisible(Value);
}

void TKitDateTimePicker::SetColor(TColor Value) {
  TDateTimePicker::SetColor(Value);
  LayoutTimePicker();
}

void TKitDateTimePicker::SetParent(TWinControl* AParent) {
  // On a shown parent the window is made, and a program's window procedure
  // told WM_CREATE may free the picker (or its parent or form).
  const TComponentGuard alive(this);
  TCustomDateTimePicker::SetParent(AParent);
  if (alive && FLabel) {
    FLabel->SetParent(AParent);
    UpdateLabel();
  }
}

void TKitDateTimePicker::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (FLabel && Align() != alNone) {
    const int margin = DPIScaled(FLabelMargin);
    const int lw = FLabel->Width(), lh = FLabel->Height();
    const TAlign a = Align();
    const bool horizontalBand = a == alTop || a == alBottom || a == alClient;
    if (FLabelPosition <= lpLeftBottom && horizontalBand) {
      ALeft += lw + margin;
      AWidth -= lw + margin;
    } else if ((FLabelPosition == lpTopLeft || FLabelPosition == lpTopCenter || FLabelPosition == lpTopRight) &&
               (a == alTop || a == alLeft || a == alRight || a == alClient)) {
      ATop += lh;
      AHeight -= lh;
    } else if (FLabelPosition >= lpRightTop && FLabelPosition <= lpRighBottom && horizontalBand) {
      AWidth -= lw + margin;
    }
  }
  // The new bounds run the program's OnResize, which may free the picker
  // (or its parent or form).
  const TComponentGuard alive(this);
  TCustomDateTimePicker::SetBounds(ALeft, ATop, std::max(AWidth, 0), std::max(AHeight, 0));
  if (alive) UpdateLabel();
}

// --- the embedded time picker --------------------------------------------------------

void TKitDateTimePicker::CreateTimePicker() {
  if (FTimePicker || FKind != dkDateTime || ComponentState().Contains(csDestroying)) return;
  FTimePicker = Create<TCustomDateTimePicker>(this);
  FTimePicker->SetName(QStringLiteral("TimePicker1"));
  FTimePicker->SetIsTimePicker(true);
  FTimePicker->SetVisible(false);
  FTimePicker->SetBounds(0, 0, 90, 17);
  FTimePicker->SetEnabled(Enabled());
  FTimePicker->SetKind(dtkTime);
  FTimePicker->SetFormat(FTimeFormat);
  FTimePicker->SetDateTime(DayPart(::Date()) + WholeSeconds(TimePart(TDateTimePicker::DateTime())));
  FTimePicker->OnChange = [this](TObject*) { TimePickerChanged(); };
  FTimePicker->OnClick = [this](TObject*) { DoClick(); };
  FTimePicker->OnKeyPress = [this](TObject*, QChar& Key) { TimePickerKeyPress(Key); };
  FTimePicker->OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) { KeyDown(Key, Shift); };
  FTimePicker->OnExit = [this](TObject*) { Invalidate(); };
  FTimePicker->SetAutoTab(FAutoTab);
  FTimePicker->SetAutoTabToNext(FAutoTabToNext);
  FTimePicker->SetGridTabhandling(FGridTabhandling);
  FTimePicker->SetTabStop(TabStop());
  if (!(ComponentState().Contains(csDesigning) && ComponentState().Contains(csLoading))) FTimePicker->SetParent(this);
}

void TKitDateTimePicker::LayoutTimePicker() {
  if (ComponentState().Contains(csDestroying)) return;
  if (!FTimePicker && FKind == dkDateTime && HandleAllocated()) CreateTimePicker();
  TCustomDateTimePicker* tp = FTimePicker;
  if (!tp) return;
  const bool loading = ComponentState().Contains(csLoading);
  if (tp->Parent() != this && !(ComponentState().Contains(csDesigning) && loading)) tp->SetParent(this);
  tp->SetColor(Color());
  tp->SetFont(Font());
  tp->SetBorderStyle(FBorderStyle);
  tp->SetEnabled(Enabled() && (Checked() || !ShowCheckbox()));
  tp->SetVisible(FKind == dkDateTime);
  if (tp->Format() != FTimeFormat) tp->SetFormat(FTimeFormat);
  if (tp->Visible() || loading) {
    const int c = int(std::nearbyint(FDPIScale * 21));
    const int w = TextWidthIn(Font()->Handle(), tp->DisplayText());
    const int d = w + c + 10;
    const int p = 0;  // no bevels
    const int W = Width(), H = Height();
    if (!IsThemeActive()) tp->SetBounds(W - d - c - p, 2, d, H - p - 4);
    else if (MetroLook()) tp->SetBounds(W - d - c - p, 1, d, H - p - 2);
    else tp->SetBounds(W - d - c - p - 13, 1, d, H - p - 2);
    return;
  }
  // Not needed any more.
  FTimePicker = nullptr;
  delete tp;
}

int TKitDateTimePicker::WidthForParts() {
  const int c = int(std::nearbyint(FDPIScale * 21));
  // The date text with its inset and a gap after it.
  const int date = TextWidthIn(Font()->Handle(), TDateTimePicker::DisplayText()) + 10;
  if (FKind != dkDateTime || !FTimePicker) return date + c;
  // The time part as LayoutTimePicker places it from the right edge.
  const int d = TextWidthIn(Font()->Handle(), FTimePicker->DisplayText()) + c + 10;
  const int fromRight = !IsThemeActive() || MetroLook() ? d + c : d + c + 13;
  return date + fromRight;
}

// --- messages ---------------------------------------------------------------------------

void TKitDateTimePicker::CreateWnd() {
  // A program's window procedure told WM_CREATE may free the picker (or its
  // parent or form).
  const TComponentGuard alive(this);
  TCustomDateTimePicker::CreateWnd();
  if (!alive) return;
  FOldCheck = Checked();
  if (FKind == dkDateTime) CreateTimePicker();
  LayoutTimePicker();
  const bool designing = ComponentState().Contains(csDesigning);
  if (FLabel && !designing && !ParentFont() && !FLabel->Caption().isEmpty()) {
    FLblUpdate = true;
    FLabelFont->SetHeight(DPIScaled(FLblFntHeight));
    FLblUpdate = false;
  }
  UpdateLabel();
}

void TKitDateTimePicker::Resize() {
  // The program's OnResize may free the picker (or its parent or form).
  const TComponentGuard alive(this);
  TCustomDateTimePicker::Resize();
  if (alive) LayoutTimePicker();
}

void TKitDateTimePicker::CNNotify(TMessage& Message) {
  auto* header = reinterpret_cast<NMHDR*>(Message.LParam);
  if (!header) return;
  if (header->code == DTN_USERSTRING) {
    auto* user = reinterpret_cast<NMDATETIMESTRING*>(header);
    const QString text =
        user->pszUserString ? QString::fromUtf16(reinterpret_cast<const char16_t*>(user->pszUserString)) : QString();
    TDateTime value = 0;
    bool valid = false;
    if (FKind == dkTime) {
      TDateTime time = 0;
      valid = TryStrToTime(text, time);
      value = Join(DayPart(TDateTimePicker::DateTime()), TimePart(time));
    } else {
      valid = TryStrToDateTime(text, value);
    }
    if (!valid) value = 0;
    const TComponentGuard alive(this);
    if (OnUserInput) OnUserInput(this, text, value, valid);
    if (!alive) return;
    if (valid) {
      DateTimeToSystemTime(value, user->st);
      user->dwFlags = DWORD(GDT_VALID);
    } else {
      user->dwFlags = DWORD(GDT_ERROR);
    }
  } else if (header->code == DTN_DATETIMECHANGE) {
    const auto* change = reinterpret_cast<const NMDATETIMECHANGE*>(header);
    const bool none = change->dwFlags == DWORD(GDT_NONE);
    const TDateTime old = TDateTimePicker::DateTime();
    // OnChange runs in there, and its handler may free the picker.
    const TComponentGuard alive(this);
    TDateTimePicker::CNNotify(Message);
    if (!alive) return;
    Word oy = 0, om = 0, od = 0, ny = 0, nm = 0, nd = 0;
    DecodeDate(old, oy, om, od);
    DecodeDate(TDateTimePicker::DateTime(), ny, nm, nd);
    bool point = true;
    if (oy != ny) Fpt = TPoint(80, 5);
    else if (om != nm) Fpt = TPoint(46, 5);
    else if (od != nd) Fpt = TPoint(28, 5);
    else point = false;
    if (point) FFocusTimer->SetEnabled(true);
    if (FTimePicker) {
      if (!FIgnoreTimePickerCheck) FTimePicker->SetEnabled(Enabled() && Checked());
      if (none) FTimePicker->SetEnabled(false);
    }
    FIgnoreTimePickerCheck = false;
  } else {
    const TComponentGuard alive(this);
    TDateTimePicker::CNNotify(Message);
    if (!alive) return;
  }
  if (Checked() != FOldCheck) {
    FOldCheck = Checked();
    CheckClick();
  }
}

void TKitDateTimePicker::DTMSetSystemTime(TMessage& Message) {
  TDateTimePicker::DTMSetSystemTime(Message);
  if (!ShowCheckbox() || !FTimePicker) return;
  const bool on = Enabled() && LRESULT(Message.WParam) != GDT_NONE;
  FTimePicker->SetEnabled(on);
  FIgnoreTimePickerCheck = on;
}

void TKitDateTimePicker::WMSetFocus(TMessage& Message) {
  const TComponentGuard alive(this);
  TCustomDateTimePicker::WMSetFocus(Message);
  if (!alive || ComponentState().Contains(csLoading)) return;
  if (FLabel && FFocusLabel) UpdateLabel();
  Invalidate();
}

void TKitDateTimePicker::WMKillFocus(TMessage& Message) {
  const TComponentGuard alive(this);
  TDateTimePicker::WMKillFocus(Message);
  if (!alive || ComponentState().Contains(csLoading)) return;
  if (FLabel && FFocusLabel) UpdateLabel();
  Invalidate();
}

void TKitDateTimePicker::CMFontChanged(TMessage& Message) {
  TDateTimePicker::CMFontChanged(Message);
  const bool early = ComponentState().Contains(csDesigning) || ComponentState().Contains(csLoading);
  if (FLabel && ParentFont() && early) FLabel->SetFont(Font());
  LayoutTimePicker();
}

void TKitDateTimePicker::CMParentFontChanged(TMessage& Message) {
  Inherited<TCustomDateTimePicker>(Message);
  if (FLabel && ParentFont()) FLabel->SetFont(Font());
  UpdateLabel();
}

// --- automatic advance through the date fields -----------------------------------------

void TKitDateTimePicker::RecordParts() {
  TCustomDateTimePicker::RecordParts();
  DecodeDate(ShownValue(), Fy, Fm, Fd);
}

void TKitDateTimePicker::AutoTabNextField() {
  if (FKind == dkTime) {
    TCustomDateTimePicker::AutoTabNextField();
    return;
  }
  // The fields of the format in force, left to right, by their letter; the
  // one the digit went to.
  const QString fields = PickerFieldLetters(EffectiveFormat());
  if (FFieldAtDigit < 0 || FFieldAtDigit >= fields.size()) return;
  const QChar typed = fields[FFieldAtDigit];
  Word y = 0, m = 0, d = 0;
  DecodeDate(ShownValue(), y, m, d);
  // A day or a month takes the typing on until it can take no further
  // digit: its second digit, or a first one no second can follow ("1" of a
  // day waits, so "15" is the fifteenth and not the first of May; "4" of a
  // month is done; a day or month typed as it was, "05" over 5, is done
  // too). A year is done with its four digits.
  bool done = false;
  if (typed == u'd') done = FLast2Keys.size() == 2 || (d != Fd && FieldComplete(d, 31));
  else if (typed == u'M') done = FLast2Keys.size() == 2 || (m != Fm && FieldComplete(m, 12));
  else if (typed == u'y') done = FLast4Keys.size() == 4;
  if (done) {
    // The date's last field, wherever the format puts the year, hands the
    // typing on to the time part (the next control for a date of the
    // locale's format); another field to the next field. The focus moving
    // on runs OnExit, whose handler may free the picker: nothing of it is
    // touched then.
    const TComponentGuard alive(this);
    const qsizetype last = std::max({fields.lastIndexOf(u'd'), fields.lastIndexOf(u'M'), fields.lastIndexOf(u'y')});
    if (FFieldAtDigit < last) {
      NextFieldAfterDigit();
    } else if (FKind == dkDateTime) {
      if (FTimePicker && FTimePicker->Visible() && FTimePicker->CanFocus()) FTimePicker->SetFocus();
    } else if (TDateTimePicker::Format().isEmpty()) {
      FocusNextControl();
    }
    if (!alive) return;
  }
  if (FLast2Keys.size() == 2) FLast2Keys.clear();
  if (FLast4Keys.size() == 4) FLast4Keys.clear();
}

// --- the label --------------------------------------------------------------------------

TLabel* TKitDateTimePicker::MakeLabel() {
  if (FLabel) return FLabel;
  FLabel = Create<TLabel>(this);
  FLabel->SetFocusControl(this);
  FLabel->SetParentFont(ParentFont());
  if (!ParentFont()) FLabel->SetFont(FLabelFont.get());
  FLabel->OnClick = [this](TObject*) {
    if (OnLabelClick) OnLabelClick(this);
  };
  FLabel->OnDblClick = [this](TObject*) {
    if (OnLabelDblClick) OnLabelDblClick(this);
  };
  FLabel->SetVisible(Visible());
  FLabel->SetParent(Parent());
  return FLabel;
}

QString TKitDateTimePicker::LabelCaption() const { return FLabel ? FLabel->Caption() : QString(); }

void TKitDateTimePicker::SetLabelCaption(const QString& Value) {
  MakeLabel()->SetCaption(Value);
  UpdateLabel();
}

void TKitDateTimePicker::SetLabelPosition(TLabelPosition Value) {
  FLabelPosition = Value;
  UpdateLabel();
}

void TKitDateTimePicker::SetLabelMargin(int Value) {
  FLabelMargin = Value;
  UpdateLabel();
}

void TKitDateTimePicker::SetLabelTransparent(bool Value) {
  FLabelTransparent = Value;
  UpdateLabel();
}

void TKitDateTimePicker::SetLabelAlwaysEnabled(bool Value) {
  FLabelAlwaysEnabled = Value;
  if (FLabel && Value) FLabel->SetEnabled(true);
  UpdateLabel();
}

void TKitDateTimePicker::SetLabelFont(TFont* Value) {
  // With ParentFont the label shows the control's font: nothing is copied.
  if (ParentFont()) return;
  FLabelFont->Assign(Value);
  FLblFntHeight = FLabelFont->Height();
}

int TKitDateTimePicker::DPIScaled(int Value) const {
  const TCustomForm* form = GetParentForm(this);
  const int ppi = form ? form->CurrentPPI() : 96;
  if (ppi == 96 || ppi <= 0) return Value;
  auto height = [](int Ppi) {
    TFont font;
    font.SetPixelsPerInch(Ppi);
    font.SetSize(9);
    QImage scratch(4, 4, QImage::Format_ARGB32_Premultiplied);
    HDC dc = CreateImageDC(&scratch, Ppi);
    HGDIOBJ old = SelectObject(dc, font.Handle());
    SIZE size{};
    GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(u"0"), 1, &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    return size.cy;
  };
  const long long at96 = height(96), atPpi = height(ppi);
  if (at96 <= 0) return Value;
  const long long product = std::llabs(atPpi * Value);
  long long q = product / at96;
  const long long twice = 2 * (product % at96);
  if (twice > at96 || (twice == at96 && (q & 1))) ++q;
  return int(Value < 0 ? -q : q);
}

void TKitDateTimePicker::UpdateLabel() {
  if (!FLabel || !FLabel->Parent() || ComponentState().Contains(csDestroying)) return;
  FLabel->SetTransparent(FLabelTransparent);
  // The label shows its font as it is (a bold one too); FocusLabel only
  // adds bold while the picker has the focus.
  TFont* shown = FParentFnt || ParentFont() ? Font() : FLabelFont.get();
  FLabel->SetFont(shown);
  if (FFocusLabel && Focused()) FLabel->Font()->SetStyle(shown->Style() + TFontStyles{fsBold});
  if (!FLabel->Parent()->HandleAllocated() && !HandleAllocated()) return;
  // Scaled and rounded a half to the even number, as the picker's other
  // scaled lengths.
  const int margin = DPIScaled(FLabelMargin);
  const int w = CaptionWidth(FLabel->Font(), FLabel->Caption());
  const int b = FBorderStyle == bsSingle ? 2 : 0;
  const TPoint at = LabelTopLeft(TLabelPlace(FLabelPosition), BoundsRect(), w, FLabel->Height(), margin, b);
  FLabel->SetBounds(at.X, at.Y, FLabel->Width(), FLabel->Height());
  FLabel->Invalidate();
}

void TKitDateTimePicker::ChangeScale(int M, int D, bool isDpiChange) {
  // The new bounds run the program's OnResize, which may free the picker
  // (or its parent or form).
  const TComponentGuard alive(this);
  TCustomDateTimePicker::ChangeScale(M, D, isDpiChange);
  if (!alive) return;
  if (D != 0) {
    FLblUpdate = true;
    FLabelFont->SetHeight(MulDiv(FLabelFont->Height(), M, D));
    FLblUpdate = false;
  }
  if (M > 1) FDPIScale = float(M) / 96.0f;
  LayoutTimePicker();
}

// --- validation -----------------------------------------------------------------------

void TKitDateTimePicker::SetToolTip(TKitToolTip* Value) {
  if (FToolTip == Value) return;
  if (FToolTip) FToolTip->RemoveFreeNotification(this);
  FToolTip = Value;
  if (FToolTip) FToolTip->FreeNotification(this);
}

void TKitDateTimePicker::ShowValidation(const QString& AText) {
  if (!FToolTipWindow) FToolTipWindow = Create<TKitToolTipWindow>(this);
  FToolTipWindow->SetText(AText);
  FToolTipWindow->Show(this, FToolTip);
}

void TKitDateTimePicker::HideValidation() {
  TKitToolTipWindow* window = FToolTipWindow;
  FToolTipWindow = nullptr;
  // Freed once the event under way is over (this may be the tip's OnClick).
  if (window) window->Release();
}

// --- loading --------------------------------------------------------------------------

void TKitDateTimePicker::Loaded() {
  TCustomDateTimePicker::Loaded();
  // Whether the label takes the control's font, as loaded.
  FParentFnt = ParentFont();
  // The formats the stream gave are remembered already (their setters
  // remember them); what is shown now may be the null date's format or,
  // for dkTime, the time format, which must not replace them. The null
  // date's display follows the values read.
  NullDateCheck();
  if (ComponentState().Contains(csDesigning)) return;
  CreateTimePicker();
  LayoutTimePicker();
  if (ShowCheckbox() && !Checked()) {
    SetChecked(false);
    if (FTimePicker) FTimePicker->SetEnabled(false);
  }
  if (FLabel) {
    if (!FLabelAlwaysEnabled) FLabel->SetEnabled(Enabled());
    if (ParentFont()) FLabel->SetFont(Font());
    if (TStyleManager::IsCustomStyleActive()) FLabel->SetTransparent(true);
  }
  UpdateLabel();
}

TF_PUBLISHED(TKitDateTimePicker, TCustomDateTimePicker) {
  return TPublished<TKitDateTimePicker>()
      .Enum("BorderStyle", &TKitDateTimePicker::BorderStyle, &TKitDateTimePicker::SetBorderStyle)
      .Default(bsSingle)
      .Boolean("Ctl3D", &TKitDateTimePicker::Ctl3D, &TKitDateTimePicker::SetCtl3D)
      .Default(true)
      .DateTime("Date", &TKitDateTimePicker::Date, &TKitDateTimePicker::SetDate)
      .Stored(false)
      // Written whatever it holds: zero is the null date a new picker (which
      // shows today) must read back.
      .DateTime("DateTime", &TKitDateTimePicker::DateTime, &TKitDateTimePicker::SetDateTime)
      .Stored([](const TKitDateTimePicker&) { return true; })
      // The formats the picker was given: what it shows may be the time
      // format (kind dkTime) or the null date's format instead.
      .String(
          "Format", [](const TKitDateTimePicker& p) { return p.FOriginalFormat; }, &TKitDateTimePicker::SetFormat)
      .DateTime("MinTime", &TKitDateTimePicker::MinTime, &TKitDateTimePicker::SetMinTime)
      .DateTime("MaxTime", &TKitDateTimePicker::MaxTime, &TKitDateTimePicker::SetMaxTime)
      .Enum("Kind", &TKitDateTimePicker::Kind, &TKitDateTimePicker::SetKind)
      .Default(dkDateTime)
      .Boolean("TabStop", &TKitDateTimePicker::TabStop, &TKitDateTimePicker::SetTabStop)
      .Default(true)
      // Written only when it holds milliseconds, which the DateTime setter
      // drops (the Time setter keeps them): read after DateTime, it gives
      // them back.
      .DateTime("Time", &TKitDateTimePicker::Time, &TKitDateTimePicker::SetTime)
      .Stored([](const TKitDateTimePicker& p) {
        Word h = 0, m = 0, sec = 0, ms = 0;
        DecodeTime(p.Time(), h, m, sec, ms);
        return ms != 0;
      })
      .String(
          "TimeFormat", [](const TKitDateTimePicker& p) { return p.FOriginalTimeFormat; },
          &TKitDateTimePicker::SetTimeFormat)
      .Object("ToolTip", &TKitDateTimePicker::ToolTip, &TKitDateTimePicker::SetToolTip)
      .String("Version", &TKitDateTimePicker::Version)
      .Stored(false)
      .Boolean("FocusLabel", &TKitDateTimePicker::FocusLabel, &TKitDateTimePicker::SetFocusLabel)
      .Default(false)
      .String("LabelCaption", &TKitDateTimePicker::LabelCaption, &TKitDateTimePicker::SetLabelCaption)
      .Enum("LabelPosition", &TKitDateTimePicker::LabelPosition, &TKitDateTimePicker::SetLabelPosition)
      .Default(lpLeftTop)
      .Integer("LabelMargin", &TKitDateTimePicker::LabelMargin, &TKitDateTimePicker::SetLabelMargin)
      .Default(4)
      .Boolean("LabelTransparent", &TKitDateTimePicker::LabelTransparent, &TKitDateTimePicker::SetLabelTransparent)
      .Default(false)
      .Boolean("LabelAlwaysEnabled", &TKitDateTimePicker::LabelAlwaysEnabled,
               &TKitDateTimePicker::SetLabelAlwaysEnabled)
      .Default(false)
      .Object("LabelFont", &TKitDateTimePicker::LabelFont, &TKitDateTimePicker::SetLabelFont)
      .DateTime("NullDateDate", &TKitDateTimePicker::NullDateDate, &TKitDateTimePicker::SetNullDateDate)
      .String("NullDateFormat", &TKitDateTimePicker::NullDateFormat, &TKitDateTimePicker::SetNullDateFormat)
      .Event("OnCheckClick", &TKitDateTimePicker::OnCheckClick)
      .Event("OnLabelClick", &TKitDateTimePicker::OnLabelClick)
      .Event("OnLabelDblClick", &TKitDateTimePicker::OnLabelDblClick);
}

}  // namespace KitDateTimePicker
