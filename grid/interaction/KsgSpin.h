#pragma once
// The spin edit: a mask edit with a pair of spin buttons at its right edge
// that holds an integer, a floating number, a date or a time, steps it with
// the buttons, the arrow keys and Page Up/Page Down, keeps it within limits
// and filters typed characters by the kind of value. TKsgSpinButton is the
// button pair (usable on its own); TKitTimerSpeedButton each of its two
// buttons, repeating while held down. The grid's spin editor descends from
// TKsgSpinEdit.
//
// Rules map
// - Value: the trimmed text as an integer (empty: 0; not a number:
//   MinValue); written clamped to MinValue..MaxValue (equal limits: no
//   limit). FloatValue: the text read with the format settings (not a
//   number: MinValue, the integer minimum, even outside the float limits;
//   leaving pulls it into them); written clamped to its limits, with Precision
//   fixed decimals (0: the shortest form). DateValue: "0" or empty text is
//   now, else the text as a date (not a date: MinDateValue); written clamped
//   to MinDateValue..MaxDateValue as the short date, the caret kept.
//   TimeValue: the text as a time (not a time: 0); written clamped to the
//   same date limits, as the long time (ShowSeconds) or "h:nn".
// - Steps: a read-only edit beeps. Integers by Increment; floats by
//   IncrementFloat (IncrementFloatPage with Page Up/Down); dates by the
//   field under the caret (day, month or year, in the order of the short
//   date format); times by the field under the caret (hours, minutes,
//   seconds), wrapping below midnight to the evening before. A year step
//   from 29 February into a year without it leaves the value as it was.
// - Keys: Up, Down, Page Up and Page Down step and are not seen by the
//   key events; Enter goes on as Tab with ReturnIsTab; Delete does nothing
//   while typing is off. The keypad's "." types the locale's decimal
//   separator with ExcelStyleDecimalSeparator.
// - Typed characters pass IsValidChar (digits, separators and "-" by kind,
//   "-" only in front, one decimal separator, at most Precision decimals,
//   two time separators); a refused one beeps. A date spin always takes the
//   date separator and a time spin the time separator, also where it is
//   "-" or another separator's character too ("2025-04-15", "15.4.2025"
//   beside "14.30.00"); a time spin in a locale of twelve-hour times takes
//   the blank and the letters of its designators ("2:30:00 PM"). Control characters (Ctrl+A,
//   Ctrl+C, Ctrl+V, Ctrl+X...) stay valid for an integer spin too, so that
//   the edit's shortcuts work; letters and other signs are refused.
// - A value read from a stream is kept as read, the text as the edit
//   written showed it: loading over, it is neither formatted nor pulled
//   into limits again (a value outside limits set after it stays, as it
//   did in the edit written). An integer step beyond the integer range
//   stops at its end. With EditorEnabled off only the buttons change the
//   value (no typing, Backspace, Delete, cut or paste).
// - Leaving the edit pulls the value into its limits again.
// - Layout: the button pair at the right inside the border, the text kept
//   clear of it by the formatting rectangle; the height is never below what
//   the font needs.
// - TKsgSpinButton: vertical (up over down, at least 15 wide) or
//   horizontal (down left, up right, at least 20 wide); the focus mark on
//   the focused button; Space clicks it, Up and Down click theirs. A press
//   on a button focuses FocusControl (the edit).
// - TKitTimerSpeedButton: repeats its click after 400 ms and then every
//   100 ms while it is held down (the platform's timer speed button); it
//   paints a coloured face with a black triangle when the pair has a
//   ButtonColor, a scroll arrow frame for the horizontal pair, else a speed
//   button with its arrow glyph.
//
// Not covered: high-contrast painting (the platform has no high-contrast
// mode); ES_MULTILINE (the platform's
// single-line edit honours the formatting rectangle, a multi-line one would
// wrap and take Enter); the wheel (no step rule asks for it). The themed
// spin parts are drawn through the platform's theme service.
//
// Taken otherwise: the year step that finds no 29 February raises no error
// out of the key handler (the value stays); both buttons take the themed
// flag. A date step finds its field in the order the short date format
// writes the fields (month before day alone would make a year-first
// date's year step the month); the character filter takes a date's own
// separator in a date spin and a time's in a time spin, whatever other
// separator or sign shares the character, and the designators of a
// twelve-hour time (refused, "2:30:00 PM" would be held as 2:30 in the
// morning).

#include <QString>

#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Mask.h"

namespace KsgSpin {

enum TKsgSpinType { sptNormal, sptFloat, sptDate, sptTime };
TF_ENUM_NAMES(TKsgSpinType, sptNormal, sptFloat, sptDate, sptTime)
enum TSpinDirection { spVertical, spHorizontal };
TF_ENUM_NAMES(TSpinDirection, spVertical, spHorizontal)
enum TButtonDirection { bdLeft, bdRight, bdUp, bdDown };
TF_ENUM_NAMES(TButtonDirection, bdLeft, bdRight, bdUp, bdDown)
enum TEditAlign { eaLeft, eaRight, eaCenter };
TF_ENUM_NAMES(TEditAlign, eaLeft, eaRight, eaCenter)
using TTimeBtnState = ::TTimeBtnState;

class TKsgSpinButton;

// One button of the pair.
class TKitTimerSpeedButton : public TTimerSpeedButton {
 public:
  TF_DECLARE_MESSAGES(TKitTimerSpeedButton)
  explicit TKitTimerSpeedButton(TComponent* AOwner) : TTimerSpeedButton(AOwner) {}
  TButtonDirection ButtonDirection() const { return FButtonDirection; }
  void SetButtonDirection(TButtonDirection Value);
  bool IsWinXP() const { return FIsWinXP; }
  void SetIsWinXP(bool Value);
  bool HasMouse() const { return MouseInControl(); }

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // The mouse entering or leaving repaints the button (its hot colour or
  // themed hot state), flat or not.
  void CMMouseEnter(TMessage& Message);
  void CMMouseLeave(TMessage& Message);

 private:
  TKsgSpinButton* Pair() const;
  TButtonDirection FButtonDirection = bdUp;
  bool FIsWinXP = false;
};

class TKsgSpinButton : public TWinControl {
 public:
  TF_DECLARE_MESSAGES(TKsgSpinButton)
  TF_DECLARE_PUBLISHED(TKsgSpinButton)
  explicit TKsgSpinButton(TComponent* AOwner);
  ~TKsgSpinButton() override;
  // The internal parts it builds itself stay out of the component stream;
  // other owned components are written as children.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

  TKitTimerSpeedButton* UpButton() const { return FUpButton; }
  TKitTimerSpeedButton* DownButton() const { return FDownButton; }
  TKitTimerSpeedButton* FocusedButton() const { return FFocusedButton; }
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  TSpinDirection Direction() const { return FDirection; }
  void SetDirection(TSpinDirection Value);
  bool IsWinXP() const { return FIsWinXP; }
  void SetIsWinXP(bool Value);
  // Null gives the button its own arrow glyph back.
  TBitmap* UpGlyph() const;
  void SetUpGlyph(TBitmap* Value);
  TBitmap* DownGlyph() const;
  void SetDownGlyph(TBitmap* Value);
  TNumGlyphs UpNumGlyphs() const;
  void SetUpNumGlyphs(TNumGlyphs Value);
  TNumGlyphs DownNumGlyphs() const;
  void SetDownNumGlyphs(TNumGlyphs Value);

  TColor ButtonColor() const { return FButtonColor; }
  void SetButtonColor(TColor Value);
  TColor ButtonColorHot() const { return FButtonColorHot; }
  void SetButtonColorHot(TColor Value) { FButtonColorHot = Value; }
  TColor ButtonColorDown() const { return FButtonColorDown; }
  void SetButtonColorDown(TColor Value) { FButtonColorDown = Value; }
  TColor ButtonBorderColor() const { return FButtonBorderColor; }
  void SetButtonBorderColor(TColor Value) { FButtonBorderColor = Value; }
  TColor ButtonTextColor() const { return FButtonTextColor; }
  void SetButtonTextColor(TColor Value) { FButtonTextColor = Value; }
  TColor ButtonTextColorHot() const { return FButtonTextColorHot; }
  void SetButtonTextColorHot(TColor Value) { FButtonTextColorHot = Value; }
  TColor ButtonTextColorDown() const { return FButtonTextColorDown; }
  void SetButtonTextColorDown(TColor Value) { FButtonTextColorDown = Value; }

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  TNotifyEvent OnUpClick;
  TNotifyEvent OnDownClick;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Loaded() override;
  void WMGetDlgCode(TMessage& Message);
  void WMSetFocus(TMessage& Message);
  void WMKillFocus(TMessage& Message);
  void WMSize(TMessage& Message);
  void WMPaint(TMessage& Message);

 private:
  TKitTimerSpeedButton* CreateButton(TButtonDirection Direction);
  void BtnClick(TObject* Sender);
  void BtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void SetFocusBtn(TKitTimerSpeedButton* Btn);
  void AdjustSize(int& W, int& H);
  void ApplyGlyphs();

  TKitTimerSpeedButton* FUpButton = nullptr;
  TKitTimerSpeedButton* FDownButton = nullptr;
  TKitTimerSpeedButton* FFocusedButton = nullptr;
  TWinControl* FFocusControl = nullptr;
  TSpinDirection FDirection = spVertical;
  bool FIsWinXP = false;
  bool FOwnUpGlyph = true;
  bool FOwnDownGlyph = true;
  TColor FButtonColorDown = clNone;
  TColor FButtonBorderColor = clNone;
  TColor FButtonTextColor = clNone;
  TColor FButtonTextColorHot = clNone;
  TColor FButtonColor = clNone;
  TColor FButtonColorHot = clNone;
  TColor FButtonTextColorDown = clNone;
};

// The arrow glyph of a button pointing that way (9 x 6, black on a
// background the speed button leaves transparent).
TBitmap* MakeArrowGlyph(TButtonDirection Direction);

class TKsgSpinEdit : public TCustomMaskEdit {
 public:
  TF_DECLARE_MESSAGES(TKsgSpinEdit)
  TF_DECLARE_PUBLISHED(TKsgSpinEdit)
  explicit TKsgSpinEdit(TComponent* AOwner);
  ~TKsgSpinEdit() override;
  // The internal parts it builds itself stay out of the component stream;
  // other owned components are written as children.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

  TKsgSpinButton* Button() const { return FButton; }

  int Value() const;
  void SetValue(int Value);
  double FloatValue() const;
  void SetFloatValue(double Value);
  TDateTime DateValue() const;
  void SetDateValue(TDateTime Value);
  TDateTime TimeValue() const;
  void SetTimeValue(TDateTime Value);

  int MinValue() const { return FMinValue; }
  void SetMinValue(int Value) { FMinValue = Value; }
  int MaxValue() const { return FMaxValue; }
  void SetMaxValue(int Value) { FMaxValue = Value; }
  double MinFloatValue() const { return FMinFloatValue; }
  void SetMinFloatValue(double Value) { FMinFloatValue = Value; }
  double MaxFloatValue() const { return FMaxFloatValue; }
  void SetMaxFloatValue(double Value) { FMaxFloatValue = Value; }
  TDateTime MinDateValue() const { return FMinDateValue; }
  void SetMinDateValue(TDateTime Value) { FMinDateValue = Value; }
  TDateTime MaxDateValue() const { return FMaxDateValue; }
  void SetMaxDateValue(TDateTime Value) { FMaxDateValue = Value; }
  int Increment() const { return FIncrement; }
  void SetIncrement(int Value) { FIncrement = Value; }
  double IncrementFloat() const { return FIncrementFloat; }
  void SetIncrementFloat(double Value) { FIncrementFloat = Value; }
  double IncrementFloatPage() const { return FIncrementFloatPage; }
  void SetIncrementFloatPage(double Value) { FIncrementFloatPage = Value; }
  int IncrementSeconds() const { return FIncrementSeconds; }
  void SetIncrementSeconds(int Value) { FIncrementSeconds = Value; }
  int IncrementMinutes() const { return FIncrementMinutes; }
  void SetIncrementMinutes(int Value) { FIncrementMinutes = Value; }
  int IncrementHours() const { return FIncrementHours; }
  void SetIncrementHours(int Value) { FIncrementHours = Value; }
  bool EditorEnabled() const { return FEditorEnabled; }
  void SetEditorEnabled(bool Value) { FEditorEnabled = Value; }
  TSpinDirection Direction() const { return FDirection; }
  void SetDirection(TSpinDirection Value);
  TKsgSpinType SpinType() const { return FSpinType; }
  void SetSpinType(TKsgSpinType Value);
  int Precision() const { return FPrecision; }
  void SetPrecision(int Value);
  bool ReturnIsTab() const { return FReturnIsTab; }
  void SetReturnIsTab(bool Value) { FReturnIsTab = Value; }
  bool IsWinXP() const { return FIsWinXP; }
  void SetIsWinXP(bool Value);
  bool ExcelStyleDecimalSeparator() const { return FExcelStyleDecimalSeparator; }
  void SetExcelStyleDecimalSeparator(bool Value) { FExcelStyleDecimalSeparator = Value; }
  bool ShowSeconds() const { return FShowSeconds; }
  void SetShowSeconds(bool Value) { FShowSeconds = Value; }
  TEditAlign EditAlign() const { return FEditAlign; }
  void SetEditAlign(TEditAlign Value);
  bool SpinFlat() const { return FSpinFlat; }
  void SetSpinFlat(bool Value);
  bool SpinTransparent() const { return FSpinTransparent; }
  void SetSpinTransparent(bool Value);
  bool AllowEmptyValue() const { return FAllowEmptyValue; }
  void SetAllowEmptyValue(bool Value) { FAllowEmptyValue = Value; }
  // The edit's background colour (clWindow by default).
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  // The three-dimensional look (on by default): the button pair sits inside
  // the sunken border; off, it takes the edit's right edge (one pixel from
  // the top, three less than the height).
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value);
  // The border: without one the buttons reach the edit's right edge and
  // the text keeps a margin of three pixels (laid out again at once).
  void SetBorderStyle(TFormBorderStyle Value);
  // The short date format names the month before the day (set by each date
  // step).
  bool UsDates() const { return FUsDates; }

  virtual void IncrementValue(bool Page);
  virtual void DecrementValue(bool Page);
  // Whether a typed character is taken (it may change it).
  virtual bool IsValidChar(QChar& Key);
  virtual void UpClick();
  virtual void DownClick();

  void Loaded() override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void WMKeyDown(TMessage& Message);
  void WMChar(TMessage& Message);
  void WMSize(TMessage& Message);
  void WMPaste(TMessage& Message);
  void WMCut(TMessage& Message);
  void CMEnter(TMessage& Message);
  void CMExit(TMessage& Message);
  // Places the buttons and sets the formatting rectangle.
  void SetEditRect();
  void ApplyColor();
  int MinHeight();

 private:
  void Step(int Sign, bool Page);
  TDateTime StepDate(TDateTime Value, int Sign);
  TDateTime StepTime(TDateTime Value, int Sign);
  int ClampInt(int Value) const;
  double ClampFloat(double Value) const;
  TDateTime ClampDate(TDateTime Value) const;
  void SetTextKeepCaret(const QString& Value);

  int FMinValue = 0;
  int FMaxValue = 100;
  double FMinFloatValue = 0.0;
  double FMaxFloatValue = 100.0;
  TDateTime FMinDateValue = 0;
  TDateTime FMaxDateValue = 0;
  TDateTime FDateValue = 0;
  TDateTime FTimeValue = 0;
  int FIncrement = 1;
  double FIncrementFloat = 0.1;
  TKsgSpinButton* FButton = nullptr;
  bool FEditorEnabled = true;
  TSpinDirection FDirection = spVertical;
  TKsgSpinType FSpinType = sptNormal;
  int FPrecision = 0;
  bool FReturnIsTab = false;
  bool FIsWinXP = false;
  bool FExcelStyleDecimalSeparator = false;
  bool FUsDates = false;
  bool FShowSeconds = true;
  int FIncrementSeconds = 1;
  int FIncrementMinutes = 1;
  int FIncrementHours = 1;
  TEditAlign FEditAlign = eaLeft;
  bool FSpinFlat = false;
  bool FSpinTransparent = false;
  bool FAllowEmptyValue = false;
  TColor FColor = clWindow;
  double FIncrementFloatPage = 1.0;
  bool FCtl3D = true;
  bool FSizing = false;
};

}  // namespace KsgSpin

using KsgSpin::TKsgSpinButton;
using KsgSpin::TKsgSpinEdit;
