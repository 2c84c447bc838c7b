// The drop-down edit's button and the speed button it holds.

#include <cmath>

#include "dropdowns/DropDownHelpers.h"
#include "dropdowns/KitDropDown.h"
#include "foundation/KitStyles.h"
#include "foundation/KitThemeNotifier.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Themes.h"
#include "platform/vcl/TypeConversions.h"
#include "platform/win32/Theme.h"

namespace {

// The theme window of a graphic control: its parent's.
HWND ThemeWindow(TControl* Control) {
  // A speed button draws on its parent's canvas and has no window of its own, so theme data is
  // opened for the parent's window; with no parent, or a parent whose handle does not exist yet,
  // the result is nullptr.
  TWinControl* parent = Control->Parent();
  return parent && parent->HandleAllocated() ? parent->Handle() : nullptr;
}

}  // namespace

// --- TKitDropDownSpeedButton --------------------------------------------------

TKitDropDownSpeedButton::TKitDropDownSpeedButton(TComponent* AOwner)
    : TSpeedButton(AOwner), FThemesPossible(IsComCtl6()) {}

// Mouse enter and leave only update FHot and repaint, so every look below can draw its hot state.
TF_MESSAGE_MAP(TKitDropDownSpeedButton, TSpeedButton) {
  return {
      TF_MESSAGE(CM_MOUSEENTER, CMMouseEnter),
      TF_MESSAGE(CM_MOUSELEAVE, CMMouseLeave),
  };
}

// Unlike the setters below, this one repaints even when the style is unchanged.
void TKitDropDownSpeedButton::SetButtonStyle(TButtonStyle Value) {
  FButtonStyle = Value;
  Invalidate();
}

void TKitDropDownSpeedButton::SetEtched(bool Value) {
  if (FEtched == Value) return;
  FEtched = Value;
  Invalidate();
}

void TKitDropDownSpeedButton::SetFocused(bool Value) {
  if (FFocused == Value) return;
  FFocused = Value;
  Invalidate();
}

void TKitDropDownSpeedButton::CMMouseEnter(TMessage& Message) {
  Inherited<TSpeedButton>(Message);
  FHot = true;
  Invalidate();
}

void TKitDropDownSpeedButton::CMMouseLeave(TMessage& Message) {
  Inherited<TSpeedButton>(Message);
  FHot = false;
  Invalidate();
}

// The button's parent is expected to be a TDropDownEditButton whose parent is the drop-down; if
// either link is missing or of another type, the result is nullptr.
TKitCustomDropDown* TKitDropDownSpeedButton::DropDown() const {
  auto* edit = dynamic_cast<TDropDownEditButton*>(Parent());
  return edit ? dynamic_cast<TKitCustomDropDown*>(edit->Parent()) : nullptr;
}

// FUp overrides everything. Otherwise a down or exclusive state counts as pressed, and a
// bsDropDown button also stays pressed while its drop-down is dropped down.
bool TKitDropDownSpeedButton::Pressed() const {
  if (FUp) return false;
  if (State() == bsDown || State() == bsExclusive) return true;
  TKitCustomDropDown* dropDown = DropDown();
  return FButtonStyle == bsDropDown && dropDown && dropDown->DroppedDown();
}

void TKitDropDownSpeedButton::Paint() {
  if (FButtonStyle == bsDropDown)
    PaintDropDown();
  else
    PaintButton();
}

// Looks are tried in order, and each returns once drawn: the edit's coloured look, a glyph, the
// application style, the system theme and finally the classic look.
void TKitDropDownSpeedButton::PaintDropDown() {
  TCanvas* canvas = Canvas();
  const TRect r = ClientRect();
  auto* edit = dynamic_cast<TDropDownEditButton*>(Parent());
  TKitCustomDropDown* dropDown = DropDown();
  const bool pressed = Pressed();
  if (edit && edit->ButtonColor != clNone) {
    // The coloured look: a flat box with a chevron.
    const double s = dropdowns::GetDropDownDpiScale(this);
    // Pressed wins over hot; a pressed or hot colour of clNone falls back to the plain ButtonColor
    // or ButtonTextColor on the next lines.
    const TColor face = pressed ? edit->ButtonColorDown : FHot ? edit->ButtonColorHot : edit->ButtonColor;
    const TColor ink = pressed ? edit->ButtonTextColorDown : FHot ? edit->ButtonTextColorHot : edit->ButtonTextColor;
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(face == clNone ? edit->ButtonColor : face);
    canvas->FillRect(r);
    // A one-pixel line runs down the button's left edge in the drop-down's border colour, only
    // when that colour is set.
    if (dropDown && dropDown->BorderColor() != clNone) {
      canvas->Pen()->SetColor(dropDown->BorderColor());
      canvas->Pen()->SetWidth(1);
      canvas->MoveTo(r.Left, r.Top);
      canvas->LineTo(r.Left, r.Bottom);
    }
    canvas->Pen()->SetColor(ink == clNone ? edit->ButtonTextColor : ink);
    // The pen width is the truncated DPI scale, at least 1: s 1.25 gives 1, s 2.0 gives 2.
    canvas->Pen()->SetWidth(std::max(1, int(std::trunc(s))));
    const int cx = (r.Left + r.Right) / 2;
    const int cy = (r.Top + r.Bottom) / 2;
    // The parity of the rounded scale picks the chevron's shape. nearbyint rounds halves to even,
    // so s 1.5 gives rs 2. For s 1 the points are (cx-3,cy-1), (cx,cy+2), (cx+4,cy-2); for s 2
    // they are (cx-8,cy-4), (cx,cy+3), (cx+9,cy-5).
    const int rs = int(std::nearbyint(s));
    auto rd = [s](double f) { return int(std::nearbyint(f * s)); };
    if (rs % 2 == 1)
      canvas->Polyline({TPoint(cx - rd(3), cy - rd(1)), TPoint(cx, cy + rd(2)), TPoint(cx + rd(3) + 1, cy - rd(1) - 1)});
    else
      canvas->Polyline({TPoint(cx - rd(4), cy - rd(2)), TPoint(cx, cy + rd(1) + 1), TPoint(cx + rd(4) + 1, cy - rd(2) - 1)});
    // The canvas pen is left at width 1 for whatever draws next.
    canvas->Pen()->SetWidth(1);
    return;
  }
  // The glyph is centred. When it is wider or taller than the button, the offset clamps to 0 and
  // the glyph starts at the top-left.
  if (Glyph() && !Glyph()->Empty()) {
    // A glyph replaces the arrow in every look.
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clBtnFace);
    canvas->Pen()->SetColor(0x808080);
    canvas->Rectangle(r);
    const int gx = std::max(0, (r.Width() - Glyph()->Width()) / 2);
    const int gy = std::max(0, (r.Height() - Glyph()->Height()) / 2);
    Glyph()->SetTransparent(true);
    canvas->Draw(gx, gy, Glyph());
    return;
  }
  // A disabled, drop-down-disabled or read-only drop-down, a disabled edit, or this button being
  // disabled all give the disabled look. The flag is used only by the themed drawing.
  const bool enabled = Enabled() && (!edit || edit->Enabled()) &&
                       (!dropDown || (dropDown->Enabled() && dropDown->DropDownEnabled() && !dropDown->ReadOnly()));
  if (StyledByApplication()) {
    // The application's style draws its combo-box button: hot, pressed or
    // normal.
    const TThemedComboBox part = pressed ? tcDropDownButtonPressed
                                 : FHot  ? tcDropDownButtonHot
                                         : tcDropDownButtonNormal;
    // If the style cannot draw the element, painting falls through to the system theme and then to
    // the classic look.
    if (StyleServices().DrawElement(canvas->Handle(), TCustomStyleServices::GetElementDetails(part), vclconvert::ToRECT(r))) return;
  }
  if (PaintThemedDropDown(canvas, enabled, pressed)) return;
  // The classic look: the button face, a light inner edge and a black
  // triangle (the same in every state).
  TSpeedButton::Paint();
  // Over the inherited face, a button-face line and then a white line inside it cover the top and
  // left edges. The black triangle uses fixed pixel coordinates, not scaled or centred by the
  // button's size.
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetColor(clBtnFace);
  canvas->Polyline({TPoint(Width() - 2, 0), TPoint(0, 0), TPoint(0, Height() - 1)});
  canvas->Pen()->SetColor(0xFFFFFF);
  canvas->Polyline({TPoint(Width() - 3, 1), TPoint(1, 1), TPoint(1, Height() - 2)});
  canvas->Pen()->SetColor(0);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(0);
  canvas->Polygon({TPoint(5, 7), TPoint(11, 7), TPoint(8, 10)});
}

// The application style applies only when a custom style is active and the drop-down is absent or
// includes seClient in its StyleElements.
bool TKitDropDownSpeedButton::StyledByApplication() const {
  TKitCustomDropDown* dropDown = DropDown();
  return TStyleManager::IsCustomStyleActive() && (!dropDown || dropDown->StyleElements().Contains(seClient));
}

// Returns false when comctl 6 was unavailable at construction, themes are off or the combobox
// theme class cannot be opened; the caller then uses the classic look.
bool TKitDropDownSpeedButton::PaintThemedDropDown(TCanvas* Canvas, bool EnabledLook, bool Pressed) {
  if (!FThemesPossible || !IsThemeActive()) return false;
  HTHEME theme = OpenThemeData(ThemeWindow(this), u"combobox");
  if (!theme) return false;
  TRect r = ClientRect();
  // What the part leaves uncovered (the first column, rounded corners)
  // shows the edit's window colour, not whatever the button showed before.
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(clWindow);
  Canvas->FillRect(r);
  // For a 17x21 client rectangle, Vista and later draw in (1,0,17,21); earlier systems grow the
  // rectangle by one on each side and then move its left edge, giving (1,-1,18,22).
  if (IsWinVista()) {
    r.Left += 1;
  } else {
    r = TRect(r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1);
    r.Left += 2;
  }
  int part = CP_DROPDOWNBUTTON;
  // On these systems the rectangle is first painted in the window colour, the right-hand drop-down
  // part is used, and the rectangle is stretched one pixel up, right and down: (1,0,17,21) becomes
  // (1,-1,18,22).
  if (dropdowns::IsWindows10() || dropdowns::IsWindows6x()) {
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(clWindow);
    Canvas->Pen()->SetColor(clWindow);
    Canvas->Rectangle(r);
    part = CP_DROPDOWNBUTTONRIGHT;
    r = TRect(r.Left, r.Top - 1, r.Right + 1, r.Bottom + 1);
  }
  // The state's precedence is disabled, then pressed, then hot, then normal.
  const int state = !EnabledLook ? CBXS_DISABLED : Pressed ? CBXS_PRESSED : FHot ? CBXS_HOT : CBXS_NORMAL;
  const RECT rc = vclconvert::ToRECT(r);
  const HRESULT hr = DrawThemeBackground(theme, Canvas->Handle(), part, state, &rc, nullptr);
  // The theme handle is closed before the result is checked, so it is released on failure too.
  CloseThemeData(theme);
  return SUCCEEDED(hr);
}

bool TKitDropDownSpeedButton::PaintThemedButton(TCanvas* Canvas, bool Pressed) {
  if (!FThemesPossible || !IsThemeActive()) return false;
  HTHEME theme = OpenThemeData(ThemeWindow(this), u"button");
  if (!theme) return false;
  const TRect client = ClientRect();
  Canvas->FillRect(client);
  const int state = !Enabled() ? PBS_DISABLED : Pressed ? PBS_PRESSED : FHot ? PBS_HOT : PBS_NORMAL;
  // The push-button part is drawn one pixel past the right and bottom edges of the client area.
  const RECT rc{0, 0, Width() + 1, Height() + 1};
  const HRESULT hr = DrawThemeBackground(theme, Canvas->Handle(), BP_PUSHBUTTON, state, &rc, nullptr);
  CloseThemeData(theme);
  if (FAILED(hr)) return false;
  const bool down = State() == bsDown || State() == bsExclusive;
  // Glyph and caption shift one pixel right and down while the button is down.
  const int d = down ? 1 : 0;
  const bool glyph = Glyph() && !Glyph()->Empty();
  const TRect inner(client.Left + 2, client.Top + 2, client.Right - 2, client.Bottom - 2);
  // Inside a 2-pixel inset, the glyph is centred horizontally only when there is no caption, and
  // vertically only when it fits; otherwise it sits at the inset's corner.
  if (glyph) {
    int gx = inner.Left;
    if (Caption().isEmpty() && Glyph()->Width() < inner.Width())
      gx = inner.Left + (inner.Width() - Glyph()->Width()) / 2;
    int gy = inner.Top;
    if (Glyph()->Height() < inner.Height()) gy = inner.Top + (inner.Height() - Glyph()->Height()) / 2;
    Glyph()->SetTransparent(true);
    Canvas->Draw(gx + d, gy + d, Glyph());
  }
  if (!Caption().isEmpty()) {
    Canvas->Brush()->SetStyle(bsClear);
    QString caption = Caption();
    // Without a glyph the caption is centred; with one it is left-aligned, starting the glyph's
    // width plus 2 from the left.
    if (!glyph) {
      TRect t(client.Left + 3 + d, client.Top + 1 + d, client.Right - 3 + d, client.Bottom - 1 + d);
      Canvas->TextRect(t, caption, TTextFormat{tfCenter, tfVerticalCenter, tfSingleLine});
    } else {
      TRect t(client.Left + Glyph()->Width() + 2, client.Top - 1, client.Right, client.Bottom - 1);
      Canvas->TextRect(t, caption, TTextFormat{tfLeft, tfVerticalCenter, tfSingleLine});
    }
    Canvas->Brush()->SetStyle(bsSolid);
  }
  return true;
}

// The drop-down's font is copied first so every path draws the caption in it. The theme is tried
// first, a non-flat button uses the inherited paint, and only a flat one uses the edge drawing
// below.
void TKitDropDownSpeedButton::PaintButton() {
  TCanvas* canvas = Canvas();
  if (TKitCustomDropDown* dropDown = DropDown()) canvas->Font()->Assign(dropDown->Font());
  const bool pressed = Pressed();
  if (PaintThemedButton(canvas, pressed)) return;
  if (!Flat()) {
    TSpeedButton::Paint();
    return;
  }
  const TRect r = ClientRect();
  const bool down = State() == bsDown || State() == bsExclusive;
  const int d = down ? 1 : 0;
  canvas->Brush()->SetStyle(bsSolid);
  canvas->FillRect(r);
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(r);
  // The edge rectangle extends one pixel past the right and bottom. A down button gets a flat
  // edge, etched or raised according to FEtched.
  RECT edge{r.Left, r.Top, r.Right + 1, r.Bottom + 1};
  DrawEdge(canvas->Handle(), &edge, FEtched ? EDGE_ETCHED : EDGE_RAISED, BF_RECT | (down ? BF_FLAT : 0));
  if (Glyph() && !Glyph()->Empty())
    dropdowns::DrawTransparentBitmap(canvas, Glyph(), clBtnFace,
                                     TRect(r.Left + 3 + d, r.Top + 3 + d, r.Right - 3 + d, r.Bottom - 3 + d));
  if (!Caption().isEmpty()) {
    canvas->Brush()->SetStyle(bsClear);
    QString caption = Caption();
    TRect t(r.Left + 3 + d, r.Top + 1 + d, r.Right - 3 + d, r.Bottom - 1 + d);
    canvas->TextRect(t, caption, TTextFormat{tfCenter, tfVerticalCenter, tfSingleLine});
    canvas->Brush()->SetStyle(bsSolid);
  }
}

// --- TDropDownEditButton -------------------------------------------------------

void TDropDownEditButton::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  // The owned components are copied to a list before Proc is called. Every one is passed except
  // the built-in speed button, which the constructor creates itself.
  QList<TComponent*> owned;
  for (int i = 0; i < ComponentCount(); ++i) owned.append(Components(i));
  for (TComponent* c : owned)
    if (c != FButton) Proc(c);
  (void)Root;
}

// The control takes no child controls and no tab stop. It creates the drop-down-style speed button
// and routes that button's mouse-up to ButtonMouseUp. OnClick reaches the drop-down only when the
// owner is a TKitCustomDropDown.
TDropDownEditButton::TDropDownEditButton(TComponent* AOwner) : TWinControl(AOwner) {
  TControlStyle style = ControlStyle();
  style.Exclude(csAcceptsControls).Exclude(csSetCaption).Include(csOpaque);
  SetControlStyle(style);
  SetTabStop(false);
  FButton = new TKitDropDownSpeedButton(this);
  FButton->SetParent(this);
  FButton->SetButtonStyle(bsDropDown);
  FButton->SetCaption(QString());
  FButton->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    ButtonMouseUp(Sender, Button, Shift, X, Y);
  };
  if (auto* dropDown = dynamic_cast<TKitCustomDropDown*>(AOwner))
    OnClick = [dropDown](TObject* Sender) { dropDown->DropDownButtonClick(Sender); };
  // The base SetBounds is called directly because the override forces the width to FButtonWidth
  // and also sizes FButton, which is set up on the next line.
  TWinControl::SetBounds(0, 0, 16, 25);
  FButton->SetBounds(0, 0, FButtonWidth, 25);
}

// Drops the free notification on the focus control so it cannot notify this freed button.
TDropDownEditButton::~TDropDownEditButton() {
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
}

TF_MESSAGE_MAP(TDropDownEditButton, TWinControl) {
  return {
      TF_MESSAGE(CM_ENABLEDCHANGED, CMEnabledChanged),
      TF_MESSAGE(WM_THEMECHANGED, WMThemeChanged),
  };
}

// Painting opens theme data anew on each call, so a repaint is enough to pick up a new theme.
void TDropDownEditButton::WMThemeChanged(TMessage& Message) {
  Inherited<TWinControl>(Message);
  if (FButton) FButton->Invalidate();
}

void TDropDownEditButton::SetFocusControl(TWinControl* Value) {
  dropdowns::ReferTo(this, FFocusControl, Value);
}

void TDropDownEditButton::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  // Clears the reference when the focus control is freed, so later mouse-ups skip it.
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

// A negative width becomes 0; SetBounds then applies it, keeping the current position and height.
void TDropDownEditButton::SetButtonWidth(int Value) {
  FButtonWidth = std::max(Value, 0);
  SetBounds(Left(), Top(), FButtonWidth, Height());
}

// AWidth is ignored: SetBounds(10,2,40,21) with FButtonWidth 17 gives a 17x21 control and a 17x21
// button at (0,0).
void TDropDownEditButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The new size runs the program's OnResize, which may free the button (or
  // its parent or form).
  const TComponentGuard alive(this);
  TWinControl::SetBounds(ALeft, ATop, FButtonWidth, AHeight);
  if (alive && FButton) FButton->SetBounds(0, 0, FButtonWidth, AHeight);
}

void TDropDownEditButton::CMEnabledChanged(TMessage& Message) {
  Inherited<TWinControl>(Message);
  // Keeps the speed button's Enabled equal to the container's.
  if (FButton) FButton->SetEnabled(Enabled());
}

void TDropDownEditButton::ButtonMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Only the left button focuses and clicks.
  if (Button != mbLeft) return;
  // The focus runs the edit's OnEnter, whose handler may free the edit and
  // this button with it.
  const TComponentGuard alive(this);
  // The focus goes to FocusControl when it is a tab stop that can take the focus and does not have
  // it. Otherwise it goes to this control, if it is a tab stop.
  if (FFocusControl && FFocusControl->TabStop() && FFocusControl->CanFocus() && !FFocusControl->Focused())
    FFocusControl->SetFocus();
  else if (TabStop() && !Focused() && CanFocus())
    SetFocus();
  // OnClick fires only if this control survived the focus change and the mouse-up came from the
  // built-in button.
  if (alive && Sender == FButton && OnClick) OnClick(this);
}

// --- published properties -----------------------------------------------------------

TF_PUBLISHED(TKitDropDownSpeedButton, TSpeedButton) {
  using B = TKitDropDownSpeedButton;
  return TPublished<B>()
      .Enum("ButtonStyle", &B::ButtonStyle, &B::SetButtonStyle)
      .Default(bsButton)
      .Boolean("Etched", &B::Etched, &B::SetEtched)
      .Default(false)
      .Boolean("Focused", &B::Focused, &B::SetFocused)
      .Default(false);
}

// FocusControl is published as a TComponent; a component that is not a TWinControl is cast to
// nullptr and clears the focus control.
TF_PUBLISHED(TDropDownEditButton, TComponent) {
  using B = TDropDownEditButton;
  return PublishedControl<B>()
      .Object(
          "FocusControl", [](const B& b) { return static_cast<TComponent*>(b.FocusControl()); },
          [](B& b, TComponent* c) { b.SetFocusControl(dynamic_cast<TWinControl*>(c)); })
      .Object("Glyph", &B::Glyph, &B::SetGlyph)
      .String("ButtonCaption", &B::ButtonCaption, &B::SetButtonCaption)
      .Integer("NumGlyphs", &B::NumGlyphs, &B::SetNumGlyphs)
      .Default(1);
}
