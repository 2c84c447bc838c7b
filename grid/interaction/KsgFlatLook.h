#pragma once
// The flat look the editor controls share: the coloured or themed drop-down
// button at the right edge and the border drawn over the control's frame.
// The combo box paints both by these rules, and the date-time pickers take
// them over (with their own arrow place and face inset).
//
// Drop-down button (PaintDropButton), in the rectangle the caller gives
// (already shrunk by one on each side):
// - ButtonColor set: the face in ButtonColor, ButtonColorHot while the mouse
//   is over the button, ButtonColorDown while a mouse button is held over
//   it; a frame in the face colour; a one-pixel line down its left edge in
//   ButtonBorderColor (when set); the arrow a filled triangle at the three
//   corners given (offsets from the rectangle's top-left) in
//   ButtonTextColor, ButtonTextColorHot while hot (when set) and
//   ButtonTextColorDown while held (when set).
// - Otherwise, themed (visual styles on): the "combobox" drop-down button
//   part, disabled (4) when disabled, pressed (3) when a mouse button is
//   held and the list is down, normal (1) when a mouse button is held, the
//   mouse is not over it or the list is down, hot (2) otherwise.
// - Otherwise the classic combo arrow frame control (flat when enabled,
//   inactive when disabled) on the rectangle widened by 4 to the left and
//   shrunk by 1 at top and bottom.
//
// Border (PaintBorder), on a DC whose origin is the window's corner:
// 1. Disabled, themed, without DisabledBorder: a one-pixel frame in
//    0xB99D7F.
// 2. Otherwise the colour is BorderColor; when that is not set, or when
//    focused with a FocusBorderColor, it is FocusBorderColor; a
//    FocusBorderColor without the focus draws nothing; with neither colour
//    the classic flat frame is drawn: outer brush the button face while hot,
//    else the parent's colour, inner brush the control's colour; hot: a
//    sunken outer edge, a frame in the outer brush, then one in the inner
//    brush inside it; not hot: a frame in the outer brush, then, without the
//    button's width on the right, a second frame in the outer brush and one
//    in the inner brush inside it; a flat control with a FlatLineColor gets
//    a line in it along its bottom.
// 3. With a colour: a one-pixel frame in it around the window.

#include <QString>
#include <array>

#include "platform/rtl/Types.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"

namespace KsgFlatLook {

// The grey-blue frame of a disabled themed control.
inline constexpr TColor DisabledFrameColor = 0xB99D7F;

// The version text of a version number: its four bytes, most significant
// first, as decimal numbers joined by ".".
QString VersionText(DWORD Version);

// A colour with system colours resolved through the active style, as RGB.
TColor Rgb(TColor Color);

// The colour a control's parent shows: its published Color when it has one
// (a form, a panel), else the button face. clBtnFace without a parent.
TColor ParentColor(const TControl* Control);

// The drop-down button's own colours; clNone: not set.
struct TButtonColors {
  TColor Face = clNone;
  TColor FaceHot = clNone;
  TColor FaceDown = clNone;
  TColor Border = clNone;
  TColor Arrow = clNone;
  TColor ArrowHot = clNone;
  TColor ArrowDown = clNone;
};

struct TButtonState {
  bool Enabled = true;
  bool Hot = false;          // the mouse is over the button
  bool Held = false;         // a mouse button is held
  bool DroppedDown = false;  // the list (or calendar) is open
};

// The corners of the arrow triangle, as offsets from the button's top-left.
using TArrow = std::array<TPoint, 3>;
inline constexpr TArrow ComboArrow{TPoint(4, 7), TPoint(10, 7), TPoint(7, 10)};

// Paints the button in R; FaceInset moves the coloured face's left edge in
// by that much (the pickers fill it from Left + 2).
void PaintDropButton(HDC DC, const TRect& R, const TButtonColors& Colors, const TButtonState& State,
                     const TArrow& Arrow = ComboArrow, int FaceInset = 0);

struct TBorderParams {
  bool Enabled = true;
  bool Themed = true;          // common controls 6 (always so here)
  bool DisabledBorder = true;  // paint the normal border also when disabled
  TColor BorderColor = clNone;
  TColor FocusBorderColor = clNone;
  bool Focused = false;
  bool Hot = false;  // focused or under the mouse (FocusBorder)
  bool Flat = false;
  TColor FlatLineColor = clNone;
  TColor ParentColor = clBtnFace;
  TColor ControlColor = clWindow;
  int ButtonWidth = 0;
};

// What PaintBorder draws for the parameters (tests read it).
enum TBorderKind { bkNone, bkDisabledFrame, bkClassic, bkColored };
TBorderKind BorderKind(const TBorderParams& P, TColor* FrameColor = nullptr);

// Paints the border around Window (0, 0, width, height).
void PaintBorder(HDC DC, const TRect& Window, const TBorderParams& P);

// --- attached caption labels ------------------------------------------------
// The label positions, in the order both label enumerations share (the
// combo's 13, then the pickers' lpTopRight and lpBottomRight).
enum TLabelPlace {
  lpxLeftTop,
  lpxLeftCenter,
  lpxLeftBottom,
  lpxTopLeft,
  lpxBottomLeft,
  lpxLeftTopLeft,
  lpxLeftCenterLeft,
  lpxLeftBottomLeft,
  lpxTopCenter,
  lpxBottomCenter,
  lpxRightTop,
  lpxRightCenter,
  lpxRighBottom,
  lpxTopRight,
  lpxBottomRight
};
// The label's top-left for a control's rectangle (in the parent), the
// label's size and the margin; BorderAllowance is taken off the control's
// height before centring vertically (integer halves, towards zero).
TPoint LabelTopLeft(TLabelPlace Place, const TRect& Control, int LabelWidth, int LabelHeight, int Margin,
                    int BorderAllowance = 0);
// The width of a caption in a font, as DrawTextW measures it (DT_CALCRECT,
// DT_HIDEPREFIX, in a 1000 x 255 rectangle).
int CaptionWidth(TFont* Font, const QString& Caption);

// Runs Paint on the DC of a WM_PAINT with the origin moved back to the
// window's corner and the clip lifted to the whole window, so that the
// control can draw over its frame after its own painting.
template <class F>
void OnWindowDC(HDC DC, const TWinControl* Control, F&& Paint);

void EnterWindowDC(HDC DC, const TWinControl* Control, int& Saved);
void LeaveWindowDC(HDC DC, int Saved);

template <class F>
void OnWindowDC(HDC DC, const TWinControl* Control, F&& Paint) {
  int saved = 0;
  EnterWindowDC(DC, Control, saved);
  Paint();
  LeaveWindowDC(DC, saved);
}

}  // namespace KsgFlatLook
