// The flat date-time pickers' shared look.

#include "grid/interaction/KsgPickerLook.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/Theme.h"
#include "platform/win32/WinUser.h"

namespace KsgPickerLook {

using namespace KsgFlatLook;

// A negative GetAsyncKeyState result means the key is down at the moment of the call, so this
// reads the live mouse state, not the message being handled.
bool MouseButtonHeld() { return GetAsyncKeyState(VK_LBUTTON) < 0 || GetAsyncKeyState(VK_RBUTTON) < 0; }

// The button width is the vertical scroll bar's system width plus 2, fixed at construction; mouse
// tracking, the border's parameters and the metro button all use it.
TPickerLook::TPickerLook(TDateTimePicker* ASelf) : FSelf(ASelf) { FButtonWidth = GetSystemMetrics(SM_CXVSCROLL) + 2; }

// Every generated setter ends here after a real change, so by default the whole picker is
// invalidated; subclasses may override it.
void TPickerLook::LookChanged() { FSelf->Invalidate(); }

// Each setter returns early on an equal value, so assigning the same value again causes no
// repaint.
#define TF_LOOK_SETTER(Name, Type, Field)   \
  void TPickerLook::Set##Name(Type Value) { \
    if (Field == Value) return;             \
    Field = Value;                          \
    LookChanged();                          \
  }

TF_LOOK_SETTER(BorderStyle, TBorderStyle, FBorderStyle)
TF_LOOK_SETTER(BorderColor, TColor, FBorderColor)
TF_LOOK_SETTER(MetroStyle, bool, FMetroStyle)
TF_LOOK_SETTER(FocusBorderColor, TColor, FFocusBorderColor)
TF_LOOK_SETTER(DisabledBorder, bool, FDisabledBorder)
TF_LOOK_SETTER(FocusBorder, bool, FFocusBorder)
TF_LOOK_SETTER(ButtonColor, TColor, FButtonColor)
TF_LOOK_SETTER(ButtonColorHot, TColor, FButtonColorHot)
TF_LOOK_SETTER(ButtonColorDown, TColor, FButtonColorDown)
TF_LOOK_SETTER(ButtonTextColor, TColor, FButtonTextColor)
TF_LOOK_SETTER(ButtonTextColorHot, TColor, FButtonTextColorHot)
TF_LOOK_SETTER(ButtonTextColorDown, TColor, FButtonTextColorDown)
TF_LOOK_SETTER(ButtonBorderColor, TColor, FButtonBorderColor)

#undef TF_LOOK_SETTER

TButtonColors TPickerLook::ButtonColors() const {
  TButtonColors c;
  c.Face = FButtonColor;
  c.FaceHot = FButtonColorHot;
  c.FaceDown = FButtonColorDown;
  c.Border = FButtonBorderColor;
  c.Arrow = FButtonTextColor;
  c.ArrowHot = FButtonTextColorHot;
  c.ArrowDown = FButtonTextColorDown;
  return c;
}

KsgFlatLook::TButtonState TPickerLook::ButtonState() const {
  KsgFlatLook::TButtonState s;
  s.Enabled = FSelf->Enabled();
  s.Hot = FButtonHover;
  s.Held = MouseButtonHeld();
  s.DroppedDown = FSelf->DroppedDown();
  return s;
}

TBorderParams TPickerLook::BorderParams() const {
  TBorderParams p;
  p.Enabled = FSelf->Enabled();
  p.Themed = FIsThemed;
  p.DisabledBorder = FDisabledBorder;
  p.BorderColor = FBorderColor;
  p.FocusBorderColor = FFocusBorderColor;
  p.Focused = FHasFocus;
  const bool designing = FSelf->ComponentState().Contains(csDesigning);
  // The border goes hot only with FocusBorder on, outside the designer, and with the mouse inside
  // or the focus held.
  p.Hot = FFocusBorder && !designing && (FMouseInControl || FHasFocus);
  p.ParentColor = ParentColor(FSelf);
  p.ControlColor = FSelf->Color();
  p.ButtonWidth = FButtonWidth;
  return p;
}

void TPickerLook::PaintMetroButton(HDC DC, int CoverLeft) const {
  const int w = FSelf->Width();
  const int h = FSelf->Height();
  const int cw = FSelf->ClientWidth();
  const TColor color = Rgb(FSelf->Enabled() ? FSelf->Color() : clBtnFace);
  HBRUSH brush = CreateSolidBrush(COLORREF(color));
  // With visual styles the cover runs from CoverLeft to the window's right edge, below the top
  // pixel row; without them it is a fixed box inset around the button area.
  RECT cover = IsThemeActive() ? RECT{CoverLeft, 1, w, h} : RECT{cw - FButtonWidth - 2, 4, w - 2, h - 4};
  FillRect(DC, &cover, brush);
  DeleteObject(brush);
  // The rectangle is shrunk by one on each side before painting, which is the rectangle
  // PaintDropButton expects.
  TRect button(cw - FButtonWidth + 2, 0, w, h);
  button.Inflate(-1, -1);
  PaintDropButton(DC, button, ButtonColors(), ButtonState(), PickerArrow, PickerFaceInset);
}

bool TPickerLook::TrackMouseEnter() {
  // A disabled picker ignores the mouse entering, and a second enter without a leave reports no
  // change.
  if (!FSelf->Enabled() || FMouseInControl) return false;
  FMouseInControl = true;
  return true;
}

bool TPickerLook::TrackMouseLeave() {
  // This reports a change only if either flag was set, so a leave that has nothing to clear causes
  // no repaint.
  const bool changed = FMouseInControl || FButtonHover;
  FMouseInControl = false;
  FButtonHover = false;
  return changed;
}

bool TPickerLook::TrackMouseMove(int X) {
  const int w = FSelf->Width();
  // Hover is strictly between the button's left edge and the window's right edge: with width 120
  // and button width 19, X from 102 to 119 is hot and X 101 is not.
  const bool hover = w - FButtonWidth < X && X < w;
  if (hover == FButtonHover) return false;
  FButtonHover = hover;
  return true;
}

bool TPickerLook::TrackFocus(bool Value) {
  if (FHasFocus == Value) return false;
  FHasFocus = Value;
  return true;
}

}  // namespace KsgPickerLook
