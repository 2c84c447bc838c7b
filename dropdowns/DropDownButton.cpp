// The drop-down edit's button and the speed button it holds.

#include <cmath>

#include "dropdowns/DropDownHelpers.h"
#include "dropdowns/KitDropDown.h"

// --- TKitDropDownSpeedButton --------------------------------------------------

TKitDropDownSpeedButton::TKitDropDownSpeedButton(TComponent* AOwner) : TSpeedButton(AOwner) {}

TF_MESSAGE_MAP(TKitDropDownSpeedButton, TSpeedButton) {
  return {
      TF_MESSAGE(CM_MOUSEENTER, CMMouseEnter),
      TF_MESSAGE(CM_MOUSELEAVE, CMMouseLeave),
  };
}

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

TKitCustomDropDown* TKitDropDownSpeedButton::DropDown() const {
  auto* edit = dynamic_cast<TDropDownEditButton*>(Parent());
  return edit ? dynamic_cast<TKitCustomDropDown*>(edit->Parent()) : nullptr;
}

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

void TKitDropDownSpeedButton::PaintDropDown() {
  TCanvas* canvas = Canvas();
  const TRect r = ClientRect();
  auto* edit = dynamic_cast<TDropDownEditButton*>(Parent());
  TKitCustomDropDown* dropDown = DropDown();
  const bool pressed = Pressed();
  if (edit && edit->ButtonColor != clNone) {
    // The coloured look: a flat box with a chevron.
    const double s = dropdowns::GetDropDownDpiScale(this);
    const TColor face = pressed ? edit->ButtonColorDown : FHot ? edit->ButtonColorHot : edit->ButtonColor;
    const TColor ink = pressed ? edit->ButtonTextColorDown : FHot ? edit->ButtonTextColorHot : edit->ButtonTextColor;
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(face == clNone ? edit->ButtonColor : face);
    canvas->FillRect(r);
    if (dropDown && dropDown->BorderColor() != clNone) {
      canvas->Pen()->SetColor(dropDown->BorderColor());
      canvas->Pen()->SetWidth(1);
      canvas->MoveTo(r.Left, r.Top);
      canvas->LineTo(r.Left, r.Bottom);
    }
    canvas->Pen()->SetColor(ink == clNone ? edit->ButtonTextColor : ink);
    canvas->Pen()->SetWidth(std::max(1, int(std::trunc(s))));
    const int cx = (r.Left + r.Right) / 2;
    const int cy = (r.Top + r.Bottom) / 2;
    const int rs = int(std::nearbyint(s));
    auto rd = [s](double f) { return int(std::nearbyint(f * s)); };
    if (rs % 2 == 1)
      canvas->Polyline({TPoint(cx - rd(3), cy - rd(1)), TPoint(cx, cy + rd(2)), TPoint(cx + rd(3) + 1, cy - rd(1) - 1)});
    else
      canvas->Polyline({TPoint(cx - rd(4), cy - rd(2)), TPoint(cx, cy + rd(1) + 1), TPoint(cx + rd(4) + 1, cy - rd(2) - 1)});
    canvas->Pen()->SetWidth(1);
    return;
  }
  if (Glyph() && !Glyph()->Empty()) {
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
  // The classic look: the button face, a light inner edge and a black
  // triangle (grey when the drop-down cannot open).
  TSpeedButton::Paint();
  const bool enabled = Enabled() && (!dropDown || (dropDown->DropDownEnabled() && !dropDown->ReadOnly()));
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetColor(clBtnFace);
  canvas->Polyline({TPoint(Width() - 2, 0), TPoint(0, 0), TPoint(0, Height() - 1)});
  canvas->Pen()->SetColor(0xFFFFFF);
  canvas->Polyline({TPoint(Width() - 3, 1), TPoint(1, 1), TPoint(1, Height() - 2)});
  const TColor arrow = enabled ? TColor(0) : TColor(0x808080);
  canvas->Pen()->SetColor(arrow);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(arrow);
  const int dx = pressed ? 1 : 0;
  canvas->Polygon({TPoint(5 + dx, 7 + dx), TPoint(11 + dx, 7 + dx), TPoint(8 + dx, 10 + dx)});
}

void TKitDropDownSpeedButton::PaintButton() {
  if (!Flat()) {
    TSpeedButton::Paint();
    return;
  }
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(r);
  canvas->Pen()->SetColor(FEtched ? TColor(0x808080) : TColor(0xFFFFFF));
  canvas->MoveTo(r.Left, r.Bottom - 1);
  canvas->LineTo(r.Left, r.Top);
  canvas->LineTo(r.Right - 1, r.Top);
  canvas->Pen()->SetColor(FEtched ? TColor(0xFFFFFF) : TColor(0x808080));
  canvas->LineTo(r.Right - 1, r.Bottom - 1);
  canvas->LineTo(r.Left, r.Bottom - 1);
  if (!Caption().isEmpty()) {
    const int down = Pressed() ? 1 : 0;
    canvas->Brush()->SetStyle(bsClear);
    const TSize size = canvas->TextExtent(Caption());
    canvas->TextOut((r.Width() - size.cx) / 2 + down, (r.Height() - size.cy) / 2 + down, Caption());
    canvas->Brush()->SetStyle(bsSolid);
  }
}

// --- TDropDownEditButton -------------------------------------------------------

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
  TWinControl::SetBounds(0, 0, 16, 25);
  FButton->SetBounds(0, 0, FButtonWidth, 25);
}

TDropDownEditButton::~TDropDownEditButton() {
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
}

TF_MESSAGE_MAP(TDropDownEditButton, TWinControl) {
  return {
      TF_MESSAGE(CM_ENABLEDCHANGED, CMEnabledChanged),
  };
}

void TDropDownEditButton::SetFocusControl(TWinControl* Value) {
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (FFocusControl) FFocusControl->FreeNotification(this);
}

void TDropDownEditButton::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TDropDownEditButton::SetButtonWidth(int Value) {
  FButtonWidth = std::max(Value, 0);
  SetBounds(Left(), Top(), FButtonWidth, Height());
}

void TDropDownEditButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TWinControl::SetBounds(ALeft, ATop, FButtonWidth, AHeight);
  if (FButton) FButton->SetBounds(0, 0, FButtonWidth, AHeight);
}

void TDropDownEditButton::CMEnabledChanged(TMessage& Message) {
  Inherited<TWinControl>(Message);
  if (FButton) FButton->SetEnabled(Enabled());
}

void TDropDownEditButton::ButtonMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button != mbLeft) return;
  if (FFocusControl && FFocusControl->TabStop() && FFocusControl->CanFocus() && !FFocusControl->Focused())
    FFocusControl->SetFocus();
  else if (TabStop() && !Focused() && CanFocus())
    SetFocus();
  if (Sender == FButton && OnClick) OnClick(this);
}
