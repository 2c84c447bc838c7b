#pragma once
// TKsgDateTimePicker: the platform date-time picker (date or time) with a
// flat border and, in the metro look, a drop-down button of its own drawn
// with the combo box's colours and rules (KsgFlatLook.h). The base of the
// grid's date editor.
//
// Rules map
// - Starts with Ctl3D on, BorderStyle bsNone, no border colour; double
//   buffered (the control paints into a back buffer anyway).
// - The metro look: MetroStyle set (and not designing).
// - After the platform picker has painted: nothing more while Ctl3D is on
//   and the metro look off. Otherwise, in the metro look with a date kind,
//   the platform's button is covered with the picker's colour (from
//   ClientWidth - ButtonWidth - 15 when visual styles are on) and the flat
//   button is drawn (arrow (5, 7), (11, 7), (8, 10), face from Left + 2);
//   without Ctl3D and with a BorderColor a one-pixel outline follows (the
//   parent's colour with bsNone, else 0xB99D7F) and inside it, with visual
//   styles, the top and left lines in the parent's colour (without them a
//   second outline).
// - The border (steps 1 to 3 of the flat border) only in the metro look,
//   and not while enabled without a border or focus border colour; then,
//   without visual styles, the button area is filled with the button face
//   while the picker is not hot; while hot it shows a raised edge, flat
//   while the calendar is open.
// - Mouse enter, leave and moves track the mouse and the button area
//   (Width - ButtonWidth < X < Width); entering and leaving the control
//   track the focus; each change repaints.

#include <QString>

#include "grid/interaction/KsgPickerLook.h"
#include "platform/rtl/TypInfo.h"

namespace KsgDateTimePicker {

class TKsgDateTimePicker : public TDateTimePicker, public KsgPickerLook::TPickerLook {
 public:
  TF_DECLARE_MESSAGES(TKsgDateTimePicker)
  TF_DECLARE_PUBLISHED(TKsgDateTimePicker)
  explicit TKsgDateTimePicker(TComponent* AOwner);
  ~TKsgDateTimePicker() override;
  // The flat look's border colour (not the framework's BorderWidth one).
  using KsgPickerLook::TPickerLook::BorderColor;

  // "1.0.0.0".
  QString Version() const;
  static DWORD GetVersionNr() { return 0x01000000; }
  // The metro look is in force.
  bool MetroLook() const;

 protected:
  void Paint() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void DoEnter() override;
  void DoExit() override;
  void CMMouseEnter(TMessage& Message);
  void CMMouseLeave(TMessage& Message);
  // The flat painting over the platform's, in window coordinates.
  void PaintFlat(HDC DC);
};

}  // namespace KsgDateTimePicker

using KsgDateTimePicker::TKsgDateTimePicker;
