// The spin edit, its button pair and the repeating buttons.

#include "grid/interaction/KsgSpin.h"

#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "grid/interaction/BorderStyleNames.h"
#include "grid/model/KitGridInternal.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Shell.h"
#include "platform/win32/Theme.h"
#include "platform/win32/WinUser.h"

namespace KsgSpin {

namespace {

// The time of day as the date functions read it (a day before 1899 is
// negative, its time counts away from zero).
TDateTime SpinTimePart(TDateTime Value) { return std::fabs(Value - std::trunc(Value)); }

// The locale's long time counts twelve hours with a designator (AMPM,
// AM/PM, A/P in the run-time's letters; quoted text does not count).
bool TwelveHourTimes() {
  const QString format = FormatSettings.LongTimeFormat;
  QChar quote;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      continue;
    }
    if (c == u'"' || c == u'\'') {
      quote = c;
      continue;
    }
    if (format.mid(i, 4).compare(QStringLiteral("ampm"), Qt::CaseInsensitive) == 0 ||
        format.mid(i, 5).compare(QStringLiteral("am/pm"), Qt::CaseInsensitive) == 0 ||
        format.mid(i, 3).compare(QStringLiteral("a/p"), Qt::CaseInsensitive) == 0)
      return true;
  }
  return false;
}

// The 1-based place of the n-th (1, 2) occurrence of Ch in Text; 0 when
// there is none.
int NthPos(const QString& Text, QChar Ch, int N) {
  int from = 0;
  for (int i = 0; i < N; ++i) {
    const qsizetype at = Text.indexOf(Ch, from);
    if (at < 0) return 0;
    from = int(at) + 1;
  }
  return from;
}

}  // namespace

// ---------------------------------------------------------------------------
// The arrow glyphs

TBitmap* MakeArrowGlyph(TButtonDirection Direction) {
  auto* bmp = new TBitmap();
  const bool horizontal = Direction == bdLeft || Direction == bdRight;
  const int w = horizontal ? 6 : 9, h = horizontal ? 9 : 6;
  bmp->SetSize(w, h);
  TCanvas* c = bmp->Canvas();
  c->Brush()->SetColor(clOlive);  // the lower-left pixel: transparent
  c->FillRect(TRect(0, 0, w, h));
  for (int row = 0; row < 4; ++row) {
    // Rows of 1, 3, 5, 7 pixels from the point outwards.
    for (int k = -row; k <= row; ++k) {
      int x = 0, y = 0;
      switch (Direction) {
        case bdUp: x = 4 + k, y = 1 + row; break;
        case bdDown: x = 4 + k, y = 4 - row; break;
        case bdLeft: x = 1 + row, y = 4 + k; break;
        case bdRight: x = 4 - row, y = 4 + k; break;
      }
      c->SetPixels(x, y, clBlack);
    }
  }
  return bmp;
}

// ---------------------------------------------------------------------------
// TKitTimerSpeedButton

void TKitTimerSpeedButton::SetButtonDirection(TButtonDirection Value) {
  if (FButtonDirection == Value) return;
  FButtonDirection = Value;
  Invalidate();
}

void TKitTimerSpeedButton::SetIsWinXP(bool Value) {
  if (FIsWinXP == Value) return;
  FIsWinXP = Value;
  Invalidate();
}

TF_MESSAGE_MAP(TKitTimerSpeedButton, TSpeedButton) {
  return {
      TF_MESSAGE(CM_MOUSEENTER, CMMouseEnter),
      TF_MESSAGE(CM_MOUSELEAVE, CMMouseLeave),
  };
}

void TKitTimerSpeedButton::CMMouseEnter(TMessage& Message) {
  Inherited<TSpeedButton>(Message);
  Invalidate();
}

void TKitTimerSpeedButton::CMMouseLeave(TMessage& Message) {
  Inherited<TSpeedButton>(Message);
  Invalidate();
}

TKsgSpinButton* TKitTimerSpeedButton::Pair() const { return dynamic_cast<TKsgSpinButton*>(Parent()); }

void TKitTimerSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TComponentGuard alive(this);
  TTimerSpeedButton::MouseDown(Button, Shift, X, Y);
  if (!alive) return;
  if (Parent()) Parent()->Invalidate();
}

void TKitTimerSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TComponentGuard alive(this);
  TTimerSpeedButton::MouseUp(Button, Shift, X, Y);
  if (!alive) return;
  if (Parent()) Parent()->Invalidate();
}

void TKitTimerSpeedButton::Paint() {
  TKsgSpinButton* pair = Pair();
  const bool pressed = FState == bsDown || FState == bsExclusive;
  const TRect r(0, 0, Width(), Height());
  TCanvas* canvas = Canvas();
  if (pair && pair->ButtonColor() != clNone) {
    TColor face = pair->ButtonColor();
    if (pressed && pair->ButtonColorDown() != clNone) face = pair->ButtonColorDown();
    else if (HasMouse() && pair->ButtonColorHot() != clNone) face = pair->ButtonColorHot();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(face);
    canvas->FillRect(r);
    const int L = r.Left, T = r.Top;
    TPoint p[3];
    switch (FButtonDirection) {
      case bdLeft: p[0] = TPoint(L + 5, T + 5), p[1] = TPoint(L + 3, T + 7), p[2] = TPoint(L + 5, T + 9); break;
      case bdRight: p[0] = TPoint(L + 3, T + 5), p[1] = TPoint(L + 5, T + 7), p[2] = TPoint(L + 3, T + 9); break;
      case bdUp: p[0] = TPoint(L + 4, T + 4), p[1] = TPoint(L + 8, T + 4), p[2] = TPoint(L + 6, T + 2); break;
      case bdDown: p[0] = TPoint(L + 4, T + 2), p[1] = TPoint(L + 8, T + 2), p[2] = TPoint(L + 6, T + 4); break;
    }
    canvas->Pen()->SetColor(clBlack);
    canvas->Brush()->SetColor(clBlack);
    canvas->Polygon(std::span<const TPoint>(p, 3));
    return;
  }
  HDC dc = PaintDC();
  if (FIsWinXP && dc && pair && pair->HandleAllocated()) {
    if (HTHEME theme = OpenThemeData(pair->Handle(), u"spin")) {
      int part = 1;
      switch (FButtonDirection) {
        case bdUp: part = 1; break;
        case bdDown: part = 2; break;
        case bdRight: part = 3; break;
        case bdLeft: part = 4; break;
      }
      const int state = pressed ? 3 : HasMouse() ? 2 : 1;
      RECT rc{r.Left, r.Top, r.Right, r.Bottom};
      DrawThemeBackground(theme, dc, part, state, &rc, nullptr);
      CloseThemeData(theme);
      return;
    }
  }
  if ((FButtonDirection == bdLeft || FButtonDirection == bdRight) && dc) {
    UINT state = FButtonDirection == bdLeft ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT;
    if (pressed) state |= DFCS_PUSHED;
    if (Flat()) state |= DFCS_FLAT;
    RECT rc{r.Left, r.Top, r.Right, r.Bottom};
    DrawFrameControl(dc, &rc, DFC_SCROLL, state);
    return;
  }
  TTimerSpeedButton::Paint();
}

// ---------------------------------------------------------------------------
// TKsgSpinButton

TKsgSpinButton::TKsgSpinButton(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle.Exclude(csAcceptsControls);
  FControlStyle.Exclude(csSetCaption);
  FControlStyle.Include(csOpaque);
  FUpButton = CreateButton(bdUp);
  FDownButton = CreateButton(bdDown);
  ApplyGlyphs();
  FFocusedButton = FUpButton;
  SetBounds(0, 0, 15, 25);
}

TKsgSpinButton::~TKsgSpinButton() {
  Destroying();
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = nullptr;
}

void TKsgSpinButton::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  // The two buttons are built by the constructor, not read from a stream.
  QList<TComponent*> owned;
  for (int i = 0; i < ComponentCount(); ++i) owned.append(Components(i));
  for (TComponent* c : owned)
    if (c != FUpButton && c != FDownButton) Proc(c);
}

TF_MESSAGE_MAP(TKsgSpinButton, TWinControl) {
  return {
      TF_MESSAGE(WM_GETDLGCODE, WMGetDlgCode),
      TF_MESSAGE(WM_SETFOCUS, WMSetFocus),
      TF_MESSAGE(WM_KILLFOCUS, WMKillFocus),
      TF_MESSAGE(WM_SIZE, WMSize),
  };
}

TKitTimerSpeedButton* TKsgSpinButton::CreateButton(TButtonDirection Direction) {
  auto* b = new TKitTimerSpeedButton(this);
  b->SetButtonDirection(Direction);
  b->SetVisible(true);
  b->SetEnabled(true);
  b->SetTimeBtnState(TTimeBtnState{tbAllowTimer});
  b->OnClick = [this](TObject* Sender) { BtnClick(Sender); };
  b->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    BtnMouseDown(Sender, Button, Shift, X, Y);
  };
  b->SetParent(this);
  return b;
}

void TKsgSpinButton::ApplyGlyphs() {
  const bool horizontal = FDirection == spHorizontal;
  if (FOwnUpGlyph) {
    std::unique_ptr<TBitmap> g(MakeArrowGlyph(horizontal ? bdRight : bdUp));
    FUpButton->SetGlyph(g.get());
    FUpButton->SetNumGlyphs(1);
  }
  if (FOwnDownGlyph) {
    std::unique_ptr<TBitmap> g(MakeArrowGlyph(horizontal ? bdLeft : bdDown));
    FDownButton->SetGlyph(g.get());
    FDownButton->SetNumGlyphs(1);
  }
}

void TKsgSpinButton::BtnClick(TObject* Sender) {
  // A handler may free the grid (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  if (Sender == FUpButton) {
    if (OnUpClick) OnUpClick(this);
    if (!alive) return;
  } else if (Sender == FDownButton) {
    if (OnDownClick) OnDownClick(this);
    if (!alive) return;
  }
}

void TKsgSpinButton::BtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState, int, int) {
  if (Button != mbLeft) return;
  auto* btn = dynamic_cast<TKitTimerSpeedButton*>(Sender);
  if (btn && TabStop() && CanFocus()) SetFocusBtn(btn);
  if (FFocusControl && FFocusControl->TabStop() && FFocusControl->CanFocus() && !FFocusControl->Focused())
    FFocusControl->SetFocus();
  else if (TabStop() && !Focused() && CanFocus()) SetFocus();
}

void TKsgSpinButton::SetFocusBtn(TKitTimerSpeedButton* Btn) {
  if (!Btn || Btn == FFocusedButton) return;
  if (Focused()) {
    TTimeBtnState s = FFocusedButton->TimeBtnState();
    s.Exclude(tbFocusRect);
    FFocusedButton->SetTimeBtnState(s);
    s = Btn->TimeBtnState();
    s.Include(tbFocusRect);
    Btn->SetTimeBtnState(s);
  }
  FFocusedButton = Btn;
  if (FIsWinXP) FFocusedButton->SetIsWinXP(true);
}

void TKsgSpinButton::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS; }

void TKsgSpinButton::WMSetFocus(TMessage& Message) {
  // The focus coming in runs the program's OnEnter, which may free the
  // buttons (or their form).
  const TComponentGuard alive(this);
  Inherited<TWinControl>(Message);
  if (!alive) return;
  TTimeBtnState s = FFocusedButton->TimeBtnState();
  s.Include(tbFocusRect);
  FFocusedButton->SetTimeBtnState(s);
}

void TKsgSpinButton::WMKillFocus(TMessage& Message) {
  const TComponentGuard alive(this);
  Inherited<TWinControl>(Message);
  if (!alive || ComponentState().Contains(csDestroying)) return;
  TTimeBtnState s = FFocusedButton->TimeBtnState();
  s.Exclude(tbFocusRect);
  FFocusedButton->SetTimeBtnState(s);
}

void TKsgSpinButton::KeyDown(Word& Key, TShiftState Shift) {
  // A click's handler may free the buttons (and what holds them).
  const TComponentGuard alive(this);
  switch (Key) {
    case VK_SPACE: FFocusedButton->Click(); break;
    case VK_UP:
      SetFocusBtn(FUpButton);
      FUpButton->Click();
      break;
    case VK_DOWN:
      SetFocusBtn(FDownButton);
      FDownButton->Click();
      break;
    default: break;
  }
  if (alive) TWinControl::KeyDown(Key, Shift);
}

void TKsgSpinButton::AdjustSize(int& W, int& H) {
  if (!FUpButton || !FDownButton || ComponentState().Contains(csLoading)) return;
  if (FDirection == spVertical) {
    W = std::max(W, 15);
    const int half = H / 2;
    FUpButton->SetBounds(0, 0, W, half);
    FDownButton->SetBounds(0, half - 1, W, H - half + 1);
  } else {
    W = std::max(W, 20);
    const int half = W / 2;
    FDownButton->SetBounds(0, 0, half, H);
    FUpButton->SetBounds(half + 1, 0, half, H);
  }
}

void TKsgSpinButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  int w = AWidth, h = AHeight;
  AdjustSize(w, h);
  TWinControl::SetBounds(ALeft, ATop, w, h);
}

void TKsgSpinButton::WMSize(TMessage& Message) {
  // The new size runs the program's OnResize, which may free the button (or
  // its parent or form).
  const TComponentGuard alive(this);
  Inherited<TWinControl>(Message);
  if (!alive) return;
  int w = Width(), h = Height();
  AdjustSize(w, h);
  if (w != Width() || h != Height()) TWinControl::SetBounds(Left(), Top(), w, h);
}

void TKsgSpinButton::WMPaint(TMessage& Message) { Inherited<TWinControl>(Message); }

void TKsgSpinButton::Loaded() {
  TWinControl::Loaded();
  int w = Width(), h = Height();
  AdjustSize(w, h);
  if (w != Width() || h != Height()) TWinControl::SetBounds(Left(), Top(), w, h);
}

void TKsgSpinButton::SetDirection(TSpinDirection Value) {
  if (FDirection == Value) return;
  FDirection = Value;
  if (Value == spHorizontal) {
    FUpButton->SetButtonDirection(bdRight);
    FDownButton->SetButtonDirection(bdLeft);
  } else {
    FUpButton->SetButtonDirection(bdUp);
    FDownButton->SetButtonDirection(bdDown);
  }
  ApplyGlyphs();
  if (HandleAllocated()) RecreateWnd();
  // Not while a stream is read, which holds the width the pair had.
  if (!ComponentState().Contains(csLoading)) SetBounds(Left(), Top(), Value == spHorizontal ? 20 : 15, Height());
}

void TKsgSpinButton::SetIsWinXP(bool Value) {
  FIsWinXP = Value;
  // Both buttons follow (not only the one with the focus mark).
  FUpButton->SetIsWinXP(Value);
  FDownButton->SetIsWinXP(Value);
}

void TKsgSpinButton::SetButtonColor(TColor Value) {
  if (FButtonColor == Value) return;
  FButtonColor = Value;
  FUpButton->Invalidate();
  FDownButton->Invalidate();
}

void TKsgSpinButton::SetFocusControl(TWinControl* Value) {
  if (FFocusControl == Value) return;
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (FFocusControl) FFocusControl->FreeNotification(this);
}

void TKsgSpinButton::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

TBitmap* TKsgSpinButton::UpGlyph() const { return FUpButton->Glyph(); }

void TKsgSpinButton::SetUpGlyph(TBitmap* Value) {
  FOwnUpGlyph = Value == nullptr;
  if (Value) FUpButton->SetGlyph(Value);
  else ApplyGlyphs();
  FUpButton->Invalidate();
}

TBitmap* TKsgSpinButton::DownGlyph() const { return FDownButton->Glyph(); }

void TKsgSpinButton::SetDownGlyph(TBitmap* Value) {
  FOwnDownGlyph = Value == nullptr;
  if (Value) FDownButton->SetGlyph(Value);
  else ApplyGlyphs();
  FDownButton->Invalidate();
}

TNumGlyphs TKsgSpinButton::UpNumGlyphs() const { return FUpButton->NumGlyphs(); }
void TKsgSpinButton::SetUpNumGlyphs(TNumGlyphs Value) { FUpButton->SetNumGlyphs(Value); }
TNumGlyphs TKsgSpinButton::DownNumGlyphs() const { return FDownButton->NumGlyphs(); }
void TKsgSpinButton::SetDownNumGlyphs(TNumGlyphs Value) { FDownButton->SetNumGlyphs(Value); }

TF_PUBLISHED(TKsgSpinButton, TComponent) {
  using B = TKsgSpinButton;
  return PublishedWinControl<B>()
      .Enum("Direction", &B::Direction, &B::SetDirection)
      .Default(spVertical)
      .Color("ButtonColor", &B::ButtonColor, &B::SetButtonColor)
      .Default(clNone)
      .Color("ButtonColorHot", &B::ButtonColorHot, &B::SetButtonColorHot)
      .Default(clNone)
      .Color("ButtonColorDown", &B::ButtonColorDown, &B::SetButtonColorDown)
      .Default(clNone)
      .Color("ButtonBorderColor", &B::ButtonBorderColor, &B::SetButtonBorderColor)
      .Default(clNone)
      .Color("ButtonTextColor", &B::ButtonTextColor, &B::SetButtonTextColor)
      .Default(clNone)
      .Color("ButtonTextColorHot", &B::ButtonTextColorHot, &B::SetButtonTextColorHot)
      .Default(clNone)
      .Color("ButtonTextColorDown", &B::ButtonTextColorDown, &B::SetButtonTextColorDown)
      .Default(clNone)
      .Object("UpGlyph", &B::UpGlyph, &B::SetUpGlyph)
      .Stored([](const B& b) { return !b.FOwnUpGlyph; })
      .Object("DownGlyph", &B::DownGlyph, &B::SetDownGlyph)
      .Stored([](const B& b) { return !b.FOwnDownGlyph; })
      // A windowed control, published as the component it is.
      .Object("FocusControl", [](const B& b) -> TComponent* { return b.FocusControl(); },
              [](B& b, TComponent* v) { b.SetFocusControl(dynamic_cast<TWinControl*>(v)); })
      .Integer("UpNumGlyphs", &B::UpNumGlyphs, &B::SetUpNumGlyphs)
      .Default(1)
      .Integer("DownNumGlyphs", &B::DownNumGlyphs, &B::SetDownNumGlyphs)
      .Default(1)
      .Event("OnUpClick", &B::OnUpClick)
      .Event("OnDownClick", &B::OnDownClick);
}

// ---------------------------------------------------------------------------
// TKsgSpinEdit

TKsgSpinEdit::TKsgSpinEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {
  FButton = new TKsgSpinButton(this);
  FButton->SetBounds(0, 0, 15, 25);
  FButton->SetVisible(true);
  FButton->SetFocusControl(this);
  FButton->SetTabStop(false);
  FButton->OnUpClick = [this](TObject*) { UpClick(); };
  FButton->OnDownClick = [this](TObject*) { DownClick(); };
  FButton->SetParent(this);
  SetText(QStringLiteral("0"));
  FControlStyle.Exclude(csSetCaption);
}

TKsgSpinEdit::~TKsgSpinEdit() {
  Destroying();
  FButton = nullptr;  // a child: the control frees it
}

void TKsgSpinEdit::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  // The button pair is built by the constructor, not read from a stream.
  QList<TComponent*> owned;
  for (int i = 0; i < ComponentCount(); ++i) owned.append(Components(i));
  for (TComponent* c : owned)
    if (c != FButton) Proc(c);
}

TF_MESSAGE_MAP(TKsgSpinEdit, TCustomMaskEdit) {
  return {
      TF_MESSAGE(WM_KEYDOWN, WMKeyDown), TF_MESSAGE(WM_CHAR, WMChar), TF_MESSAGE(WM_SIZE, WMSize),
      TF_MESSAGE(WM_PASTE, WMPaste),     TF_MESSAGE(WM_CUT, WMCut),   TF_MESSAGE(CM_ENTER, CMEnter),
      TF_MESSAGE(CM_EXIT, CMExit),
  };
}

// --- values -------------------------------------------------------------------------

int TKsgSpinEdit::ClampInt(int Value) const {
  if (FMinValue == FMaxValue) return Value;
  return std::clamp(Value, std::min(FMinValue, FMaxValue), std::max(FMinValue, FMaxValue));
}

double TKsgSpinEdit::ClampFloat(double Value) const {
  if (FMinFloatValue == FMaxFloatValue) return Value;
  return std::clamp(Value, std::min(FMinFloatValue, FMaxFloatValue), std::max(FMinFloatValue, FMaxFloatValue));
}

TDateTime TKsgSpinEdit::ClampDate(TDateTime Value) const {
  if (FMinDateValue == FMaxDateValue) return Value;
  return std::clamp(Value, std::min(FMinDateValue, FMaxDateValue), std::max(FMinDateValue, FMaxDateValue));
}

void TKsgSpinEdit::SetTextKeepCaret(const QString& Value) {
  const int caret = HandleAllocated() ? SelStart() : 0;
  // The new text runs OnChange, which may free the spin edit (a date or
  // time step, the value set by the program).
  const TComponentGuard alive(this);
  SetText(Value);
  if (alive && HandleAllocated()) SetSelStart(std::min<int>(caret, int(Value.size())));
}

int TKsgSpinEdit::Value() const {
  const QString text = Text().trimmed();
  if (text.isEmpty()) return 0;
  int v = 0;
  return TryStrToInt(text, v) ? v : FMinValue;
}

void TKsgSpinEdit::SetValue(int Value) {
  // While a stream is read the text read before it is kept when it reads
  // this value already (the stream gives the text as the edit written
  // showed it); the value is not clamped (the limits may come later).
  if (ComponentState().Contains(csLoading)) {
    if (this->Value() != Value) SetText(IntToStr(Value));
    return;
  }
  // The new text runs OnChange, which may free the spin edit.
  const TComponentGuard alive(this);
  SetText(IntToStr(ClampInt(Value)));
  if (alive && !FEditorEnabled && HandleAllocated()) SelectAll();
}

double TKsgSpinEdit::FloatValue() const {
  Extended v = 0;
  // Text that is no number reads as MinValue, as for the integer reading;
  // leaving pulls it into the float limits.
  if (!TryStrToFloat(Text().trimmed(), v)) return FMinValue;
  return double(v);
}

void TKsgSpinEdit::SetFloatValue(double Value) {
  // As SetValue: while a stream is read, a text that reads the value stays
  // (one written in another locale does not, and is shown anew).
  const bool loading = ComponentState().Contains(csLoading);
  if (loading && FloatValue() == Value) return;
  const double v = loading ? Value : ClampFloat(Value);
  if (FPrecision > 0) SetText(FloatToStrF(v, ffFixed, 15, FPrecision));
  else SetText(FloatToStr(v));
}

TDateTime TKsgSpinEdit::DateValue() const {
  const QString text = Text().trimmed();
  if (text.isEmpty() || text == QStringLiteral("0")) return Now();
  TDateTime v = 0;
  return TryStrToDate(text, v) ? v : FMinDateValue;
}

void TKsgSpinEdit::SetDateValue(TDateTime Value) {
  FDateValue = Value;
  if (ComponentState().Contains(csLoading)) return;
  SetTextKeepCaret(DateToStr(ClampDate(Value)));
}

TDateTime TKsgSpinEdit::TimeValue() const {
  TDateTime v = 0;
  return TryStrToTime(Text().trimmed(), v) ? v : 0;
}

void TKsgSpinEdit::SetTimeValue(TDateTime Value) {
  FTimeValue = Value;
  if (ComponentState().Contains(csLoading)) return;
  const TDateTime v = ClampDate(Value);
  SetTextKeepCaret(FShowSeconds ? TimeToStr(v) : FormatDateTime(QStringLiteral("h:nn"), v));
}

void TKsgSpinEdit::SetSpinType(TKsgSpinType Value) {
  FSpinType = Value;
  // While a stream is read the text and the value of the type follow.
  if (ComponentState().Contains(csLoading)) return;
  switch (Value) {
    case sptNormal: SetValue(this->Value()); break;
    case sptFloat: SetFloatValue(FloatValue()); break;
    case sptDate: SetDateValue(DateValue()); break;
    case sptTime: SetTimeValue(TimeValue()); break;
  }
}

void TKsgSpinEdit::SetPrecision(int Value) {
  FPrecision = Value;
  if (FSpinType == sptFloat && !ComponentState().Contains(csLoading)) SetFloatValue(FloatValue());
}

void TKsgSpinEdit::SetEditAlign(TEditAlign Value) {
  if (FEditAlign == Value) return;
  FEditAlign = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TKsgSpinEdit::SetDirection(TSpinDirection Value) {
  if (FDirection == Value) return;
  FDirection = Value;
  FButton->SetDirection(Value);
  // A resize by one pixel and back lays the edit out again (Loaded does
  // when a stream is read).
  if (ComponentState().Contains(csLoading)) return;
  const int width = Width();
  SetBounds(Left(), Top(), width < std::numeric_limits<int>::max() ? width + 1 : width - 1, Height());
  SetBounds(Left(), Top(), width, Height());
}

void TKsgSpinEdit::SetIsWinXP(bool Value) {
  FIsWinXP = Value;
  FButton->SetIsWinXP(Value);
}

void TKsgSpinEdit::SetSpinFlat(bool Value) {
  FSpinFlat = Value;
  FButton->UpButton()->SetFlat(Value);
  FButton->DownButton()->SetFlat(Value);
}

void TKsgSpinEdit::SetCtl3D(bool Value) {
  if (FCtl3D == Value) return;
  FCtl3D = Value;
  SetEditRect();
}

void TKsgSpinEdit::SetBorderStyle(TFormBorderStyle Value) {
  TCustomMaskEdit::SetBorderStyle(Value);
  SetEditRect();
}

void TKsgSpinEdit::SetColor(TColor Value) {
  FColor = Value;
  ApplyColor();
}

// The colour on the window's edit (again for each new window).
void TKsgSpinEdit::ApplyColor() {
  QLineEdit* edit = LineEdit();
  if (!edit) return;
  QPalette palette = edit->palette();
  const TColor base = ColorToRGB(FColor);
  palette.setColor(QPalette::Base, QColor(base & 0xFF, (base >> 8) & 0xFF, (base >> 16) & 0xFF));
  edit->setPalette(palette);
}

void TKsgSpinEdit::SetSpinTransparent(bool Value) {
  FSpinTransparent = Value;
  FButton->UpButton()->SetTransparent(Value);
  FButton->DownButton()->SetTransparent(Value);
  SetEditRect();
}

// --- steps ----------------------------------------------------------------------------

TDateTime TKsgSpinEdit::StepDate(TDateTime Value, int Sign) {
  const QString text = Text();
  const QChar sep = FormatSettings.DateSeparator;
  const int p1 = NthPos(text, sep, 1), p2 = NthPos(text, sep, 2);
  const QString fmt = FormatSettings.ShortDateFormat.toUpper();
  const qsizetype mAt = fmt.indexOf(u'M'), dAt = fmt.indexOf(u'D');
  FUsDates = mAt >= 0 && dAt >= 0 && mAt < dAt;
  const int caret = SelStart();
  // A date typed without its year (or without a separator yet) has no
  // later field: the caret stays in the last field there is.
  const int field = (caret < p1 || p1 == 0) ? 0 : (caret < p2 || p2 == 0) ? 1 : 2;
  // The fields in the order the short date format writes them: a year
  // first ("yyyy/mm/dd") is the first field, not the last.
  // (A format without all three: day and month as FUsDates says, the year
  // last.)
  enum TDateField { Day, Month, Year };
  const qsizetype at[] = {dAt, mAt, fmt.indexOf(u'Y')};
  TDateField fields[] = {Day, Month, Year};
  if (at[Day] >= 0 && at[Month] >= 0 && at[Year] >= 0)
    std::sort(std::begin(fields), std::end(fields), [&at](TDateField A, TDateField B) { return at[A] < at[B]; });
  else if (FUsDates)
    std::swap(fields[0], fields[1]);
  const TDateField what = fields[field];
  switch (what) {
    case Day: return Value + Sign;
    case Month: return IncMonth(Value, Sign);
    case Year: {
      Word y = 0, m = 0, d = 0;
      DecodeDate(Value, y, m, d);
      TDateTime out = 0;
      // 29 February has no date in a year without it: the value stays as
      // it was (and no error leaves the key handler).
      if (!TryEncodeDate(y + Sign, m, d, out)) return Value;
      return out < 0 ? out - SpinTimePart(Value) : out + SpinTimePart(Value);
    }
  }
  return Value;
}

TDateTime TKsgSpinEdit::StepTime(TDateTime Value, int Sign) {
  const QString text = Text();
  const QChar sep = FormatSettings.TimeSeparator;
  const int t1 = NthPos(text, sep, 1), t2 = NthPos(text, sep, 2);
  const int caret = SelStart();
  double span = 0;
  // A time typed without seconds (or without a separator yet) steps the
  // field the caret is in, not one the text does not have.
  if (caret < t1 || t1 == 0) span = FIncrementHours / 24.0;
  else if (FShowSeconds && t2 > 0 && caret >= t2) span = FIncrementSeconds / 86400.0;
  else span = FIncrementMinutes / 1440.0;
  if (Sign > 0) return Value + span;
  const double x = Value + 1 - span;
  return x > 1 ? x - 1 : x;
}

void TKsgSpinEdit::Step(int Sign, bool Page) {
  if (ReadOnly()) {
    MessageBeep(0);
    return;
  }
  switch (FSpinType) {
    case sptNormal: {
      // Worked out wide: a step beyond the integer range stops at its end.
      const Int64 next = Int64(Value()) + Int64(Sign) * Int64(FIncrement);
      SetValue(int(std::clamp<Int64>(next, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
      break;
    }
    case sptFloat: SetFloatValue(FloatValue() + Sign * (Page ? FIncrementFloatPage : FIncrementFloat)); break;
    case sptDate: SetDateValue(StepDate(DateValue(), Sign)); break;
    case sptTime: SetTimeValue(StepTime(TimeValue(), Sign)); break;
  }
}

void TKsgSpinEdit::IncrementValue(bool Page) { Step(+1, Page); }
void TKsgSpinEdit::DecrementValue(bool Page) { Step(-1, Page); }
void TKsgSpinEdit::UpClick() { IncrementValue(false); }
void TKsgSpinEdit::DownClick() { DecrementValue(false); }

// --- keys and characters ------------------------------------------------------------

void TKsgSpinEdit::WMKeyDown(TMessage& Message) {
  switch (WORD(Message.WParam)) {
    case VK_PRIOR: IncrementValue(true); break;
    case VK_NEXT: DecrementValue(true); break;
    case VK_UP: UpClick(); break;
    case VK_DOWN: DownClick(); break;
    case VK_TAB:
      // The Tab posted for Enter goes the way of a typed one.
      if (!Message.Origin && Perform(CN_KEYDOWN, Message.WParam, Message.LParam) != 0) return;
      Inherited<TCustomMaskEdit>(Message);
      return;
    default: Inherited<TCustomMaskEdit>(Message); return;
  }
  Message.Result = 0;
}

void TKsgSpinEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_RETURN && FReturnIsTab) {
    Key = VK_TAB;
    PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
  }
  if (Key == VK_DELETE && !FEditorEnabled) Key = 0;
  TCustomMaskEdit::KeyDown(Key, Shift);
}

void TKsgSpinEdit::WMChar(TMessage& Message) {
  // The keypad's "." (scan code bit 0x40: bit 22 of the key data).
  if (FExcelStyleDecimalSeparator && Message.WParam == u'.' && (Message.LParam & (LPARAM(1) << 22)))
    Message.WParam = FormatSettings.DecimalSeparator.unicode();
  Inherited<TCustomMaskEdit>(Message);
}

void TKsgSpinEdit::KeyPress(QChar& Key) {
  if (!IsValidChar(Key)) {
    Key = QChar();
    MessageBeep(0);
  }
  if (!Key.isNull()) TCustomMaskEdit::KeyPress(Key);
}

bool TKsgSpinEdit::IsValidChar(QChar& Key) {
  const QChar dec = FormatSettings.DecimalSeparator, th = FormatSettings.ThousandSeparator;
  const QChar ds = FormatSettings.DateSeparator, ts = FormatSettings.TimeSeparator;
  const char16_t k = Key.unicode();
  if (k == VK_BACK) return FEditorEnabled;
  const bool control = k < 32;
  // The separator of the spin's own value is always one, also where it is
  // another separator's or a sign's character as well: "-" between the
  // fields of a date ("2025-04-15"), "." between those of a date and of a
  // time in the same locale ("15.4.2025", "14.30.00").
  const bool ownSeparator = (FSpinType == sptDate && Key == ds) || (FSpinType == sptTime && Key == ts);
  // A time of twelve hours is typed with its designator ("2:30:00 PM"):
  // the blank before it and the letters of the locale's AM and PM texts.
  const bool designator = FSpinType == sptTime && !control && TwelveHourTimes() &&
                          (Key == u' ' || FormatSettings.TimeAMString.contains(Key, Qt::CaseInsensitive) ||
                           FormatSettings.TimePMString.contains(Key, Qt::CaseInsensitive) ||
                           QStringLiteral("AMPM").contains(Key, Qt::CaseInsensitive));
  bool result = Key == dec || (!th.isNull() && Key == th) || Key == ts || Key == ds || (k >= u'0' && k <= u'9') ||
                k == u'-' || (control && k != VK_RETURN) || designator;
  const bool numeric = FSpinType == sptNormal || FSpinType == sptFloat;
  auto sharesNumericSign = [&](QChar Sep) { return Sep == dec || Sep == th || Sep == u'-' || Sep == u'+'; };
  if (!ownSeparator && Key == ts && FSpinType != sptTime) result = result && sharesNumericSign(ts) && numeric;
  if (!ownSeparator && Key == ds && FSpinType != sptDate) result = result && sharesNumericSign(ds) && numeric;
  const QString text = Text();
  const int selStart = SelStart(), selLength = SelLength();
  if (k == u'-' && !ownSeparator) {
    const qsizetype minus = text.indexOf(u'-');
    if (minus < 0) result = result && selStart == 0;
    else result = result && selStart == 0 && minus >= selStart && minus < selStart + selLength;
  }
  if (FSpinType == sptNormal && !control) result = result && ((k >= u'0' && k <= u'9') || k == u'-');
  if (FSpinType == sptFloat && k != VK_ESCAPE && k != VK_RETURN) {
    if (!th.isNull() && Key == th && th != dec) result = false;
    const qsizetype f = text.indexOf(dec);
    if (Key == dec && f >= 0 && !(f >= selStart && f < selStart + selLength)) result = false;
    if (FPrecision > 0 && f >= 0 && selStart > f && selLength == 0 && text.size() >= f + 1 + FPrecision) result = false;
  }
  if (FSpinType == sptTime && Key == ts && text.count(ts) >= 2) result = false;
  if (!FEditorEnabled) result = control;
  return result;
}

void TKsgSpinEdit::WMPaste(TMessage& Message) {
  if (!FEditorEnabled || ReadOnly()) return;
  Inherited<TCustomMaskEdit>(Message);
}

void TKsgSpinEdit::WMCut(TMessage& Message) {
  if (!FEditorEnabled || ReadOnly()) return;
  Inherited<TCustomMaskEdit>(Message);
}

// --- focus ------------------------------------------------------------------------------

void TKsgSpinEdit::CMEnter(TMessage& Message) {
  const bool mouseOnEdit = kitgrid::KeyHeld(VK_LBUTTON) && FEditorEnabled && HandleAllocated() &&
                           GetCapture() == nullptr && PtInRect(ClientRect(), ScreenToClient(Mouse->CursorPos()));
  if (AutoSelect() && !mouseOnEdit) SelectAll();
  Inherited<TCustomMaskEdit>(Message);
}

void TKsgSpinEdit::CMExit(TMessage& Message) {
  // OnExit may free the spin edit (or its form).
  const TComponentGuard alive(this);
  Inherited<TCustomMaskEdit>(Message);
  if (!alive) return;
  switch (FSpinType) {
    case sptNormal: {
      const int v = Value();
      if (ClampInt(v) != v) SetValue(v);
      break;
    }
    case sptFloat: {
      const double v = FloatValue();
      if (ClampFloat(v) != v) SetFloatValue(v);
      break;
    }
    case sptDate: {
      const TDateTime v = DateValue();
      if (ClampDate(v) != v) SetDateValue(v);
      break;
    }
    case sptTime: {
      const TDateTime v = TimeValue();
      if (ClampDate(v) != v) SetTimeValue(v);
      break;
    }
  }
}

// --- window and layout ------------------------------------------------------------------

void TKsgSpinEdit::CreateParams(TCreateParams& Params) {
  TCustomMaskEdit::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN;
  Params.Style &= ~DWORD(ES_RIGHT | ES_CENTER);
  if (FEditAlign == eaRight) Params.Style |= ES_RIGHT;
  else if (FEditAlign == eaCenter) Params.Style |= ES_CENTER;
}

void TKsgSpinEdit::CreateWnd() {
  // A program's window procedure told WM_CREATE may free the edit (or its
  // parent or form).
  const TComponentGuard alive(this);
  TCustomMaskEdit::CreateWnd();
  if (!alive) return;
  ApplyColor();
  SetEditRect();
}

int TKsgSpinEdit::MinHeight() {
  auto textHeight = [](HFONT Font) {
    QImage scratch(4, 4, QImage::Format_ARGB32_Premultiplied);
    HDC dc = CreateImageDC(&scratch);
    HGDIOBJ old = Font ? SelectObject(dc, Font) : nullptr;
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    if (old) SelectObject(dc, old);
    DeleteDC(dc);
    return int(tm.tmHeight);
  };
  const int h = textHeight(Font()->Handle());
  const int s = textHeight(HFONT(GetStockObject(SYSTEM_FONT)));
  const int border = BorderStyle() == bsNone ? 0 : 4 * GetSystemMetrics(SM_CYBORDER);
  return h + std::min(h, s) / 4 + border + 2;
}

void TKsgSpinEdit::SetEditRect() {
  if (!FButton || !HandleAllocated()) return;
  const int bw = FButton->Width();
  // Without a border the client area is the whole edit: the buttons reach
  // its right edge and the text keeps a margin of its own.
  const bool borderless = BorderStyle() == bsNone;
  const int k = borderless ? 4 : 0;
  const int a = borderless ? 3 : 0;
  // Inside the edit's sunken border, or at its right edge without the
  // three-dimensional look.
  if (FCtl3D) FButton->SetBounds(Width() + k - bw - 5, 0, bw, Height() + k - 5);
  else FButton->SetBounds(Width() - bw, 1, bw, Height() - 3);
  RECT r{a, a, ClientWidth() - bw - a - 2, ClientHeight() + 1};
  SendMessage(Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

void TKsgSpinEdit::WMSize(TMessage& Message) {
  // The new size (and the least height it is raised to) runs the program's
  // OnResize, which may free the edit (or its parent or form).
  const TComponentGuard alive(this);
  Inherited<TCustomMaskEdit>(Message);
  if (!alive || FSizing || ComponentState().Contains(csLoading)) return;
  const int least = MinHeight();
  if (Height() < least) {
    FSizing = true;
    SetBounds(Left(), Top(), Width(), least);
    if (!alive) return;
    FSizing = false;
  }
  SetEditRect();
}

void TKsgSpinEdit::Loaded() {
  TCustomMaskEdit::Loaded();
  // A date or a time is shown in this machine's format unless the text
  // read shows it already. The text is not formatted or clamped again
  // otherwise: it reads back as the edit written showed it (a value
  // outside limits set after it stays, as it did there).
  const QString text = Text().trimmed();
  const bool noDate = text.isEmpty() || text == QStringLiteral("0");  // the edit's text without a date
  if (FSpinType == sptDate && !noDate && DateValue() != FDateValue) SetDateValue(FDateValue);
  if (FSpinType == sptTime && TimeValue() != FTimeValue) SetTimeValue(FTimeValue);
  SetEditRect();
}

TF_PUBLISHED(TKsgSpinEdit, TComponent) {
  using E = TKsgSpinEdit;
  return PublishedWinControl<E>()
      .String("EditMask", &E::EditMask, &E::SetEditMask)
      .String("Text", &E::Text, &E::SetText)
      .Stored(StoredEvenEmpty)
      // Written when a mask is set too: the mask sets its own length, so
      // no limit after it (0) must be in the stream to read back.
      .Integer("MaxLength", &E::MaxLength, &E::SetMaxLength)
      .NoDefault()
      .Stored([](const E& e) { return e.MaxLength() != 0 || !e.EditMask().isEmpty(); })
      .Boolean("ReadOnly", &E::ReadOnly, &E::SetReadOnly)
      .Default(false)
      .Boolean("AutoSelect", &E::AutoSelect, &E::SetAutoSelect)
      .Default(true)
      .Event("OnChange", &E::OnChange)
      .Boolean("ExcelStyleDecimalSeparator", &E::ExcelStyleDecimalSeparator, &E::SetExcelStyleDecimalSeparator)
      .Default(false)
      .Enum("Direction", &E::Direction, &E::SetDirection)
      .Default(spVertical)
      .Boolean("ReturnIsTab", &E::ReturnIsTab, &E::SetReturnIsTab)
      .Default(false)
      .Integer("Precision", &E::Precision, &E::SetPrecision)
      .Default(0)
      .Enum("SpinType", &E::SpinType, &E::SetSpinType)
      .Default(sptNormal)
      // The value of the spin type only (each reads the text, which comes
      // first); the others would write the text again in their own form.
      // The value of the spin type only, and only when the text reads as
      // one (each reads the text, which comes first; a text that is no
      // value reads the limit, and stays as the text was).
      .Integer("Value", &E::Value, &E::SetValue)
      .Stored([](const E& e) {
        int v = 0;
        const QString text = e.Text().trimmed();
        return e.SpinType() == sptNormal && (text.isEmpty() || TryStrToInt(text, v));
      })
      .Float("FloatValue", &E::FloatValue, &E::SetFloatValue)
      .Stored([](const E& e) {
        Extended v = 0;
        return e.SpinType() == sptFloat && TryStrToFloat(e.Text().trimmed(), v);
      })
      .DateTime("TimeValue", &E::TimeValue, &E::SetTimeValue)
      .Stored([](const E& e) {
        TDateTime v = 0;
        return e.SpinType() == sptTime && TryStrToTime(e.Text().trimmed(), v);
      })
      .DateTime("DateValue", &E::DateValue, &E::SetDateValue)
      .Stored([](const E& e) {
        TDateTime v = 0;
        return e.SpinType() == sptDate && TryStrToDate(e.Text().trimmed(), v);
      })
      .Boolean("ShowSeconds", &E::ShowSeconds, &E::SetShowSeconds)
      .Default(true)
      .Boolean("SpinFlat", &E::SpinFlat, &E::SetSpinFlat)
      .Default(false)
      .Boolean("SpinTransparent", &E::SpinTransparent, &E::SetSpinTransparent)
      .Default(false)
      .Boolean("AllowEmptyValue", &E::AllowEmptyValue, &E::SetAllowEmptyValue)
      .Default(false)
      .Boolean("Ctl3D", &E::Ctl3D, &E::SetCtl3D)
      .Default(true)
      // The framework's control properties and events a designed form keeps.
      .Enum("BorderStyle", &E::BorderStyle, &E::SetBorderStyle)
      .Default(bsSingle)
      .Color("Color", &E::Color, &E::SetColor)
      .Default(clWindow)
      .Object("Font", &E::Font, &E::SetFont)
      .Object("Constraints", &E::Constraints, &E::SetConstraints)
      .Object("PopupMenu", &E::PopupMenu, &E::SetPopupMenu)
      .Boolean("ParentShowHint", &E::ParentShowHint, &E::SetParentShowHint)
      .Default(true)
      .Enum("DragMode", &E::DragMode, &E::SetDragMode)
      .Default(dmManual)
      .Integer("DragCursor", &E::DragCursor, &E::SetDragCursor)
      .Default(crDrag)
      .Event("OnStartDrag", &E::OnStartDrag)
      .Event("OnDragOver", &E::OnDragOver)
      .Event("OnDragDrop", &E::OnDragDrop)
      .Event("OnEndDrag", &E::OnEndDrag)
      .Enum("EditAlign", &E::EditAlign, &E::SetEditAlign)
      .Default(eaLeft)
      .Boolean("EditorEnabled", &E::EditorEnabled, &E::SetEditorEnabled)
      .Default(true)
      .Integer("Increment", &E::Increment, &E::SetIncrement)
      .Default(1)
      // The float steps and limits are written whatever they hold: a new
      // edit starts them at 0.1, 1 and 100, so 0 must be in the stream.
      .Float("IncrementFloat", &E::IncrementFloat, &E::SetIncrementFloat)
      .Stored([](const E&) { return true; })
      .Float("IncrementFloatPage", &E::IncrementFloatPage, &E::SetIncrementFloatPage)
      .Stored([](const E&) { return true; })
      .Integer("IncrementMinutes", &E::IncrementMinutes, &E::SetIncrementMinutes)
      .Default(1)
      .Integer("IncrementSeconds", &E::IncrementSeconds, &E::SetIncrementSeconds)
      .Default(1)
      .Integer("IncrementHours", &E::IncrementHours, &E::SetIncrementHours)
      .Default(1)
      .Integer("MinValue", &E::MinValue, &E::SetMinValue)
      .Default(0)
      .Integer("MaxValue", &E::MaxValue, &E::SetMaxValue)
      .Default(100)
      .Float("MinFloatValue", &E::MinFloatValue, &E::SetMinFloatValue)
      .Stored([](const E&) { return true; })
      .Float("MaxFloatValue", &E::MaxFloatValue, &E::SetMaxFloatValue)
      .Stored([](const E&) { return true; })
      .DateTime("MinDateValue", &E::MinDateValue, &E::SetMinDateValue)
      .DateTime("MaxDateValue", &E::MaxDateValue, &E::SetMaxDateValue);
}

}  // namespace KsgSpin
