#pragma once
// The combined date-time picker and its flat base.
//
// TCustomDateTimePicker: the platform picker with the flat look
// (KsgPickerLook.h), automatic advance between the time fields and the
// grid's Tab handling. The combined picker's embedded time picker is one.
// TKitDateTimePicker: a date, a time, or both (an embedded time picker at
// its right end), with a caption label, a null date shown in a format of
// its own, limits for the time of day, automatic advance through the date
// fields, a check box that switches the time part on and off, and a
// validation tooltip (KitToolTip.h). The base of the grid's date-time
// editor.
//
// Rules map: TCustomDateTimePicker
// - Starts with Ctl3D off and a black BorderColor. The metro look needs
//   MetroStyle and a picker that is no embedded one (IsEmbeddedPicker is
//   True here; the combined picker answers False).
// - After the platform picker has painted, unless Ctl3D is on and the
//   metro look off: in the metro look (date kind) the platform's button is
//   covered from ClientWidth - ButtonWidth - 4 and the flat button drawn;
//   without Ctl3D a one-pixel outline (the parent's colour with bsNone,
//   else 0xB99D7F) and inner top and left lines in the parent's colour.
//   Then the border (KsgFlatLook.h, steps 1 to 3, never skipped: the
//   default black BorderColor gives a one-pixel black frame). A picker
//   embedded in another flat picker leaves its border to that picker,
//   which draws it with its own focus and colours; a disabled embedded
//   picker draws none.
// - AutoTab: a digit key records the parts of the value (RecordParts),
//   adds the digit to Last2Keys and Last4Keys and posts "DTPShiftFocus" to
//   the picker, so that AutoTabNextField runs after the platform picker
//   took the digit. For the time kind: no change, nothing; a changed field
//   that can still take a digit keeps the typing ("1" of an hour waits, so
//   "14" gives fourteen hours, "3" or "03" is done; Last2Keys counts the
//   digits of the field, Left and Right start it anew); once it is done:
//   only the seconds changed and AutoTabToNext, the focus moves to the
//   form's next control (WM_NEXTDLGCTL); otherwise a Right-arrow key-down
//   is posted, unless the platform picker has moved on to the next field
//   by itself (a full field does).
//   With AutoTab, gaining the focus (calendar closed) posts a click at
//   (24, 2) with a check box, else (2, 2), selecting the first field, and
//   forgets the typed digits.
// - GridTabhandling: WM_GETDLGCODE asks for Tab in a time picker
//   (IsTimePicker) while Shift is up, in any other while Shift is down.
//
// Rules map: TKitDateTimePicker
// - Kind dkDate, dkTime, dkDateTime (the platform kind: time for dkTime,
//   else date). For dkDateTime an embedded TCustomDateTimePicker
//   ("TimePicker1", time kind) edits the time at the right end; it is laid
//   out on creation, resizes, colour, border, format and kind changes
//   (Vista or later with visual styles: left Width - d - c - 13, top 1,
//   width d, height Height - 2, with c = Round(DPIScale x 21) and d its
//   text's width + c + 10; in the metro look left Width - d - c; without
//   visual styles top 2 and height Height - 4) and freed once it is not
//   needed. DateTime reads the time from it; Time is its time.
// - DateTime's setter: the time of day is kept, the value pulled into
//   MinDate..MaxDate (when set), a zero date is today with NullDateIsToday;
//   the embedded picker gets today + the time. Time set while the date part
//   is 0 is ignored.
// - MinTime and MaxTime (when they differ) clamp the time of day: the
//   embedded picker's after each of its changes (then OnTimeChange), the
//   picker's own for dkTime.
// - Null date: while DateTime equals NullDateDate and NullDateFormat is
//   set, Format and TimeFormat show NullDateFormat (the formats given are
//   remembered and come back otherwise). Entering a picker that holds the
//   null date shows today; leaving without a change goes back to the null
//   date. Ctrl+Delete (on release) sets the null date 0 when a
//   NullDateFormat is set.
// - AutoTab through the date fields, in the order of the format in force
//   (Format, or the locale's short date): a day or month done (its second
//   digit, or a first no second can follow; the two digits of the day or
//   month that stands) or a year's four digits move to the next field; the
//   date's last field done, wherever the format puts the year, moves to
//   the embedded time picker (dkDateTime) or, with the locale's short
//   date, to the form's next control (dkDate).
// - The time kind shows TimeFormat, or the locale's long time without one
//   (never a date Format given before or after the kind).
// - Check box: the embedded picker is enabled while the picker is enabled
//   and checked; OnCheckClick fires after a notification that changed
//   Checked.
// - A typed text (DTN_USERSTRING) is read as a date and time by the format
//   settings; OnUserInput may accept or refuse it and change the value. A
//   text that does not read, without a handler accepting it, is refused and
//   the value kept.
// - The caption label (LabelCaption; 15 positions) is owned by the picker,
//   sits on its parent, focuses the picker, follows its place, visibility
//   and enabled state (unless LabelAlwaysEnabled), turns bold while the
//   picker has the focus (FocusLabel); margins scale by the DPI factor.
// - ShowValidation(Text) shows a tooltip window next to the picker with the
//   ToolTip settings (one window, kept until HideValidation, which lets it
//   go once the event under way is over: it may be the tip's own OnClick).
// - The time kind shows TimeFormat; the date kinds take Format back (a
//   Format set while the time kind shows is kept for them), unless the null
//   date shows: switching the kind keeps its null text.
// - A day before 30 December 1899 is a negative value whose time counts
//   away from zero, as the date functions keep it; day and time are split
//   and joined that way.
// - The embedded time picker, the label, the validation tip and the focus
//   timer are built by the picker itself and stay out of the component
//   stream.
// - LabelFont is copied only without ParentFont; ParentFont as loaded is
//   kept (FParentFnt), and the label also takes the control's font while
//   ParentFont is on for a picker made in code.
//
// Taken otherwise: the automatic advance with a custom Format goes by the
// format's last field letter (not its last character, which may be a
// literal); a layout does not copy the control's time into the embedded
// picker (the embedded picker holds the time the user typed; the date
// part's own time would undo it); a typed text that does not read is
// refused and the value kept (not taken as the zero date).
//
// Not covered: the point Fpt and the 20 ms focus timer a date change after
// a check-box change starts (the timer only stops itself); bevels; the
// platform branches before Vista and without common controls 6.

#include <QString>
#include <functional>

#include "grid/interaction/KitToolTip.h"
#include "grid/interaction/KsgPickerLook.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/StdCtrls.h"

namespace KitDateTimePicker {

// The registered message the pickers post to themselves after a digit.
UINT DTPShiftFocusMessage();
// The first hour field of a picker format counts twelve hours ("h"), not
// 24 ("H"); quoted literals do not count.
bool TwelveHourFormat(const QString& Format);
// The fields of a picker format left to right, one letter each: d (day), M
// (month, also its name), y (year), h H m s t (the time's), w (a day's
// name); literals are left out.
QString PickerFieldLetters(const QString& Format);

class TCustomDateTimePicker : public TDateTimePicker, public KsgPickerLook::TPickerLook {
 public:
  TF_DECLARE_MESSAGES(TCustomDateTimePicker)
  TF_DECLARE_PUBLISHED(TCustomDateTimePicker)
  explicit TCustomDateTimePicker(TComponent* AOwner);
  ~TCustomDateTimePicker() override;
  // The flat look's border colour (not the framework's BorderWidth one).
  using KsgPickerLook::TPickerLook::BorderColor;

  bool AutoTab() const { return FAutoTab; }
  virtual void SetAutoTab(bool Value);
  bool AutoTabToNext() const { return FAutoTabToNext; }
  virtual void SetAutoTabToNext(bool Value);
  bool IsTimePicker() const { return FIsTimePicker; }
  void SetIsTimePicker(bool Value) { FIsTimePicker = Value; }
  bool GridTabhandling() const { return FGridTabhandling; }
  void SetGridTabhandling(bool Value) { FGridTabhandling = Value; }
  virtual bool IsEmbeddedPicker() const { return true; }
  bool MetroLook() const { return FMetroStyle && !IsEmbeddedPicker(); }

  // The digits typed since the picker was entered (the last two and four).
  const QString& Last2Keys() const { return FLast2Keys; }
  const QString& Last4Keys() const { return FLast4Keys; }

 protected:
  void WndProc(TMessage& Message) override;
  void Paint() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void DoEnter() override;
  void DoExit() override;
  void WMKeyDown(TMessage& Message);
  void WMSetFocus(TMessage& Message);
  void WMGetDlgCode(TMessage& Message);
  void CMMouseEnter(TMessage& Message);
  void CMMouseLeave(TMessage& Message);

  // Runs after a digit has reached the platform picker (AutoTab).
  virtual void AutoTabNextField();
  // Records the parts of the value before a digit goes on.
  virtual void RecordParts();
  // Paints the flat look over the platform's painting (window coordinates).
  virtual void PaintFlat(HDC DC);
  // The picker whose border this one's focus and hover show in: the flat
  // picker it is embedded in, else itself.
  TCustomDateTimePicker* BorderOwner();
  // What the control shows now (ahead of DateTime until its notification).
  TDateTime ShownValue();
  // The focus goes to the form's next control.
  void FocusNextControl();
  void PostKey(WORD Vk);
  // After a digit: a Right-arrow key-down posted, unless the platform
  // picker has already left the field the digit went to.
  void NextFieldAfterDigit();

  bool FAutoTab = false;
  int FFieldAtDigit = -1;
  bool FAutoTabToNext = true;
  Word Fh = 0;
  Word Fm = 0;
  Word Fs = 0;
  Word Fms = 0;
  bool FIsTimePicker = false;
  bool FGridTabhandling = false;
  QString FLast2Keys;
  QString FLast4Keys;
};

enum TKitDateTimeKind { dkDate, dkTime, dkDateTime };
TF_ENUM_NAMES(TKitDateTimeKind, dkDate, dkTime, dkDateTime)

// Where the caption label sits (15 values; the combo box has the first 13).
enum TLabelPosition {
  lpLeftTop,
  lpLeftCenter,
  lpLeftBottom,
  lpTopLeft,
  lpBottomLeft,
  lpLeftTopLeft,
  lpLeftCenterLeft,
  lpLeftBottomLeft,
  lpTopCenter,
  lpBottomCenter,
  lpRightTop,
  lpRightCenter,
  lpRighBottom,
  lpTopRight,
  lpBottomRight
};
TF_ENUM_NAMES(TLabelPosition, lpLeftTop, lpLeftCenter, lpLeftBottom, lpTopLeft, lpBottomLeft, lpLeftTopLeft,
              lpLeftCenterLeft, lpLeftBottomLeft, lpTopCenter, lpBottomCenter, lpRightTop, lpRightCenter, lpRighBottom,
              lpTopRight, lpBottomRight)

class TKitDateTimePicker : public TCustomDateTimePicker {
 public:
  TF_DECLARE_MESSAGES(TKitDateTimePicker)
  TF_DECLARE_PUBLISHED(TKitDateTimePicker)
  explicit TKitDateTimePicker(TComponent* AOwner);
  ~TKitDateTimePicker() override;

  bool IsEmbeddedPicker() const override { return false; }

  // --- value
  TKitDateTimeKind Kind() const { return FKind; }
  void SetKind(TKitDateTimeKind Value);
  TDateTime DateTime() const;
  void SetDateTime(TDateTime Value);
  TDateTime Date() const;
  void SetDate(TDateTime Value);
  TDateTime Time() const;
  void SetTime(TDateTime Value);
  TDateTime MinTime() const { return FMinTime; }
  void SetMinTime(TDateTime Value) { FMinTime = Value; }
  TDateTime MaxTime() const { return FMaxTime; }
  void SetMaxTime(TDateTime Value) { FMaxTime = Value; }
  bool NullDateIsToday() const { return FNullDateIsToday; }
  void SetNullDateIsToday(bool Value) { FNullDateIsToday = Value; }
  TDateTime NullDateDate() const { return FNullDateDate; }
  void SetNullDateDate(TDateTime Value);
  const QString& NullDateFormat() const { return FNullDateFormat; }
  void SetNullDateFormat(const QString& Value);

  // --- formats
  QString Format() const { return TDateTimePicker::Format(); }
  void SetFormat(const QString& Value);
  const QString& TimeFormat() const { return FTimeFormat; }
  void SetTimeFormat(const QString& Value);

  // --- passed on to the embedded picker
  bool TabStop() const { return TDateTimePicker::TabStop(); }
  void SetTabStop(bool Value);
  void SetAutoTab(bool Value) override;
  void SetAutoTabToNext(bool Value) override;
  void SetBorderStyle(TBorderStyle Value) override;
  void SetEnabled(bool Value) override;
  void SetVisible(bool Value) override;
  TColor Color() const { return TDateTimePicker::Color(); }
  void SetColor(TColor Value);
  void SetParent(TWinControl* AParent) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  // --- the caption label
  TLabel* PickerLabel() const { return FLabel; }
  QString LabelCaption() const;
  void SetLabelCaption(const QString& Value);
  TLabelPosition LabelPosition() const { return FLabelPosition; }
  void SetLabelPosition(TLabelPosition Value);
  int LabelMargin() const { return FLabelMargin; }
  void SetLabelMargin(int Value);
  bool LabelTransparent() const { return FLabelTransparent; }
  void SetLabelTransparent(bool Value);
  bool LabelAlwaysEnabled() const { return FLabelAlwaysEnabled; }
  void SetLabelAlwaysEnabled(bool Value);
  bool FocusLabel() const { return FFocusLabel; }
  void SetFocusLabel(bool Value) { FFocusLabel = Value; }
  TFont* LabelFont() const { return FLabelFont.get(); }
  void SetLabelFont(TFont* Value);
  // Puts the label in its place now.
  void UpdateLabel();

  // --- validation
  TKitToolTip* ToolTip() const { return FToolTip; }
  void SetToolTip(TKitToolTip* Value);
  void ShowValidation(const QString& AText);
  void HideValidation();
  TKitToolTipWindow* ToolTipWindow() const { return FToolTipWindow; }

  // --- the rest
  TCustomDateTimePicker* TimePicker() const { return FTimePicker; }
  float DPIScale() const { return FDPIScale; }
  // "1.3.4.5".
  QString Version() const;
  static DWORD GetVersionNr() { return 0x01030405; }
  // Lays the embedded picker out again.
  void LayoutTimePicker();
  // The narrowest width at which the date and the embedded time part both
  // show whole, side by side, in the current font and formats.
  int WidthForParts();
  void Loaded() override;
  // The internal parts it builds itself stay out of the component stream;
  // other owned components are written as children.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

  TNotifyEvent OnTimeChange;
  TNotifyEvent OnCheckClick;
  TNotifyEvent OnLabelClick;
  TNotifyEvent OnLabelDblClick;

 protected:
  virtual void CheckClick();
  virtual void DoChange();
  virtual void DoClick();
  // The internal setter of DateTime.
  virtual void SetDateTimeValue(TDateTime Value);
  virtual void TimePickerKeyPress(QChar& Key) {}
  void AutoTabNextField() override;
  void RecordParts() override;
  void Change() override;
  void CreateWnd() override;
  void Resize() override;
  void DoEnter() override;
  void DoExit() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void ChangeScale(int M, int D, bool isDpiChange) override;
  void CNNotify(TMessage& Message);
  void DTMSetSystemTime(TMessage& Message);
  void WMSetFocus(TMessage& Message);
  void WMKillFocus(TMessage& Message);
  void WMKeyUp(TMessage& Message);
  void CMFontChanged(TMessage& Message);
  void CMParentFontChanged(TMessage& Message);

 private:
  void CreateTimePicker();
  void TimePickerChanged();
  void NullDateCheck();
  void ApplyFormats(const QString& AFormat, const QString& ATimeFormat);
  TLabel* MakeLabel();
  // Value times the DPI factor (the height of a 9-point "0" at the form's
  // resolution over its height at 96), rounded a half to the even number;
  // worked in whole numbers, so that a half is exactly a half.
  int DPIScaled(int Value) const;
  TDateTime ClampTime(TDateTime Value) const;

  float FDPIScale = 1.0f;
  TKitDateTimeKind FKind = dkDateTime;
  TTimer* FFocusTimer = nullptr;
  TPoint Fpt;
  QString FTimeFormat;
  TLabel* FLabel = nullptr;
  std::unique_ptr<TFont> FLabelFont;
  TLabelPosition FLabelPosition = lpLeftTop;
  int FLabelMargin = 4;
  bool FLabelTransparent = false;
  bool FFocusLabel = false;
  bool FLabelAlwaysEnabled = false;
  bool FParentFnt = false;
  bool FIgnoreTimePickerCheck = false;
  bool FFirstRun = true;
  bool FNullDateIsToday = false;
  bool FLblUpdate = false;
  int FLblFntHeight = 0;
  QString FNullDateFormat;
  TDateTime FNullDateDate = 0;
  QString FOriginalFormat;
  QString FOriginalTimeFormat;
  bool FInternalChangedFlag = false;
  bool FOldCheck = true;
  TDateTime FMaxTime = 0;
  TDateTime FMinTime = 0;
  TKitToolTip* FToolTip = nullptr;
  TKitToolTipWindow* FToolTipWindow = nullptr;
  TCustomDateTimePicker* FTimePicker = nullptr;
  Word Fy = 0;
  Word Fm = 0;
  Word Fd = 0;
  bool FSettingFormats = false;
};

}  // namespace KitDateTimePicker

using KitDateTimePicker::TKitDateTimePicker;
