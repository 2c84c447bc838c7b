#pragma once
// What the flat date-time pickers share: the look's settings (border and
// button colours, the metro look, focus and hover state) and the pieces of
// their painting over the platform picker. Each picker class inherits the
// settings next to the platform picker and paints by its own rules with
// these pieces (KsgDateTimePicker.h, KitDateTimePicker.h).

#include "grid/interaction/KsgFlatLook.h"
#include "platform/vcl/ComCtrlsDateTime.h"
#include "platform/vcl/ExtCtrls.h"

namespace KsgPickerLook {

class TPickerLook {
 public:
  virtual ~TPickerLook() = default;

  TBorderStyle BorderStyle() const { return FBorderStyle; }
  virtual void SetBorderStyle(TBorderStyle Value);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  bool MetroStyle() const { return FMetroStyle; }
  void SetMetroStyle(bool Value);
  TColor FocusBorderColor() const { return FFocusBorderColor; }
  void SetFocusBorderColor(TColor Value);
  bool DisabledBorder() const { return FDisabledBorder; }
  void SetDisabledBorder(bool Value);
  bool FocusBorder() const { return FFocusBorder; }
  void SetFocusBorder(bool Value);
  TColor ButtonColor() const { return FButtonColor; }
  void SetButtonColor(TColor Value);
  TColor ButtonColorHot() const { return FButtonColorHot; }
  void SetButtonColorHot(TColor Value);
  TColor ButtonColorDown() const { return FButtonColorDown; }
  void SetButtonColorDown(TColor Value);
  TColor ButtonTextColor() const { return FButtonTextColor; }
  void SetButtonTextColor(TColor Value);
  TColor ButtonTextColorHot() const { return FButtonTextColorHot; }
  void SetButtonTextColorHot(TColor Value);
  TColor ButtonTextColorDown() const { return FButtonTextColorDown; }
  void SetButtonTextColorDown(TColor Value);
  TColor ButtonBorderColor() const { return FButtonBorderColor; }
  void SetButtonBorderColor(TColor Value);
  int ButtonWidth() const { return FButtonWidth; }

  // State the painting reads (tests read it too).
  bool HasFocus() const { return FHasFocus; }
  bool MouseInControl() const { return FMouseInControl; }
  bool ButtonHover() const { return FButtonHover; }

 protected:
  explicit TPickerLook(TDateTimePicker* ASelf);
  // Repaints the picker after a change of the look.
  virtual void LookChanged();
  // The button's colours and state as the flat painting uses them.
  KsgFlatLook::TButtonColors ButtonColors() const;
  KsgFlatLook::TButtonState ButtonState() const;
  // The border's parameters with this picker's focus and colours.
  KsgFlatLook::TBorderParams BorderParams() const;
  // Covers the platform's own button with the picker's colour from
  // CoverLeft (window coordinates) and draws the flat button over it.
  void PaintMetroButton(HDC DC, int CoverLeft) const;
  // Mouse tracking (CM_MOUSEENTER, CM_MOUSELEAVE, mouse moves): true when
  // the state changed.
  bool TrackMouseEnter();
  bool TrackMouseLeave();
  bool TrackMouseMove(int X);
  // CM_ENTER / CM_EXIT.
  bool TrackFocus(bool Value);

  TDateTimePicker* FSelf;
  TBorderStyle FBorderStyle = bsSingle;
  TColor FBorderColor = clNone;
  bool FIsThemed = true;  // common controls 6
  TColor FButtonColorDown = clNone;
  TColor FButtonBorderColor = clNone;
  TColor FButtonTextColor = clNone;
  TColor FButtonTextColorHot = clNone;
  TColor FButtonColor = clNone;
  TColor FButtonColorHot = clNone;
  TColor FButtonTextColorDown = clNone;
  int FButtonWidth = 0;
  bool FButtonHover = false;
  bool FMouseInControl = false;
  bool FIsWinXP = true;
  bool FMetroStyle = false;
  TColor FFocusBorderColor = clNone;
  bool FDisabledBorder = false;
  bool FHasFocus = false;
  bool FFocusBorder = false;
};

// The arrow of the pickers' flat button and its face inset.
inline constexpr KsgFlatLook::TArrow PickerArrow{TPoint(5, 7), TPoint(11, 7), TPoint(8, 10)};
inline constexpr int PickerFaceInset = 2;

// A mouse button is held down now (either button).
bool MouseButtonHeld();

}  // namespace KsgPickerLook
