#pragma once
// TKitTimePickerDropDown: a drop-down edit holding a time of day. The edit
// shows two-digit hours, minutes and (optionally) seconds joined by the
// locale's time separator under an edit mask; Up and Down step the part
// under the caret; the pop-up shows an analog clock (and, optionally, a
// time picker below it) that follows the text and writes it back.
//
// Sound behaviour where a plain port would go wrong: leaving the control
// with a text that is no time never raises out of the exit handling (the
// text becomes the current time first, and the reading is checked); a part
// of the typed time is read only when it is at most two digits (a check of
// the first two characters alone would let "12x" reach the number
// conversion, which raises, and read "005" as 5).
//
// Up takes one off the part under the caret (0 -> 23 for the hours, 0 -> 59
// for minutes and seconds) and Down adds one (23 -> 0, 59 -> 0), the
// other parts staying as they are. With the editor enabled, digits
// type the time: each overwrites the digit at the caret, the caret skips
// the separators, and a caret at the end starts again at the hours; with
// it disabled (the default) the edit takes no typing at all.
//
// A value the text cannot show exactly (seconds with ShowSeconds off,
// milliseconds, a day before the time) stays as it was while nobody changes
// it: the text showing Time is read as Time itself when the control is
// left, when the pop-up opens (the clock gets Time) and when a cancelled
// pop-up puts its text back; a pop-up closed with its clock unmoved keeps
// Time too. Alt+Up and Alt+Down, which close the pop-up, are no keys of the
// clock (it would step a minute on the way).
//
// Kept apart from the plain rule: the pop-up panel's outer bevel is off
// and it keeps the platform's 3-D setting (which draws no frame of its
// own here); the pop-up width is not nudged by one pixel and back after
// preparation (the platform lays the panel out at the new width at once).

#include "dropdowns/KitDropDown.h"
#include "dropdowns/KitWatch.h"
#include "platform/vcl/ComCtrlsDateTime.h"
#include "platform/vcl/ExtCtrls.h"

class TKitTimePickerDropDown : public TKitCustomDropDown {
 public:
  TF_DECLARE_PUBLISHED(TKitTimePickerDropDown)
  TF_DECLARE_MESSAGES(TKitTimePickerDropDown)
  explicit TKitTimePickerDropDown(TComponent* AOwner);
  ~TKitTimePickerDropDown() override;

  TDateTime Time() const { return FTime; }
  void SetTime(TDateTime Value);
  bool ShowSeconds() const { return FShowSeconds; }
  void SetShowSeconds(bool Value);
  int Resolution() const { return FResolution; }
  // Values above 30 are refused.
  void SetResolution(int Value) {
    if (Value <= 30) FResolution = Value;
  }
  TWatchAppearance* WatchAppearance() const { return FWatchAppearance.get(); }
  void SetWatchAppearance(TWatchAppearance* Value) { FWatchAppearance->Assign(Value); }
  TWatchSettings* WatchSettings() const { return FWatchSettings.get(); }
  void SetWatchSettings(TWatchSettings* Value) { FWatchSettings->Assign(Value); }
  bool ShowWatchAMPM() const { return FShowWatchAMPM; }
  void SetShowWatchAMPM(bool Value) { FShowWatchAMPM = Value; }
  bool ShowWatchNumbers() const { return FShowWatchNumbers; }
  void SetShowWatchNumbers(bool Value) { FShowWatchNumbers = Value; }
  bool Animation() const { return FAnimation; }
  void SetAnimation(bool Value) { FAnimation = Value; }
  int AnimationFactor() const { return FAnimationFactor; }
  void SetAnimationFactor(int Value) { FAnimationFactor = Value; }
  bool ShowTimePicker() const { return FShowTimePicker; }
  void SetShowTimePicker(bool Value) { FShowTimePicker = Value; }

  void SetText(const QString& Value) override;
  void SetComponentStyle(TVDXStyle AStyle) override;
  void OpenPopup() override;
  void ClosePopup(bool Cancel) override;
  bool Validate(const QString& Value, int& Pos) override;

  // The pop-up's parts (nullptr until built; the picker until first needed).
  TKitWatch* Watch() const { return FKitWatch; }
  TDateTimePicker* TimePicker() const { return FDateTimePicker; }
  // "09:05:07", or "09:05" without seconds, with the locale's separator.
  QString FormatTimeText(int H, int M, int S) const;

  TNotifyEvent OnTimeChange;

 protected:
  // In the designer the stored style goes back to custom after the edit
  // took the form styler's colours.
  void CreateWnd() override;
  void BuildPopup() override;
  // Its content goes with the pop-up window (the content's parent): the
  // drop-down forgets it, unless it goes itself.
  void PopupDestroyed(TObject* Sender) override;
  void PreparePopup() override;
  // The clock's height, or with the time picker the picker's below it: the
  // opening's own height, DropDownHeight left as the program set it.
  void MeasurePopup() override;
  void PopupClosed(TObject* Sender) override;
  void PopupKeyDown(TObject* Sender, Word& Key, TShiftState Shift) override;
  void PopupKeyUp(TObject* Sender, Word& Key, TShiftState Shift) override;
  void ContentKeyDown(TObject* Sender, Word& Key, TShiftState Shift) override;
  void ContentKeyUp(TObject* Sender, Word& Key, TShiftState Shift) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Change() override;
  void DoExit() override;
  void WMCharTime(TMessage& Message);

 private:
  static QChar Separator();
  void SetTimeMask();
  void SetHourPart(int H);
  void SetMinutePart(int M);
  void SetSecondPart(int S);
  void SetPart(int Index, int Value);
  void WatchChanged(TObject*);
  void TimePickerChanged(TObject*);
  TDateTime ReadText() const;
  // The text shows Time (its hours, minutes and, when shown, seconds).
  bool TextShowsTime(const QString& Text) const;
  bool TextShowsTimeOf(const QString& Text, TDateTime T) const;
  // Time when the text shows it, else the time the text reads.
  TDateTime TimeOfText() const;

  std::unique_ptr<TWatchAppearance> FWatchAppearance;
  std::unique_ptr<TWatchSettings> FWatchSettings;
  TPanel* FPanelCtrl = nullptr;
  TKitWatch* FKitWatch = nullptr;
  TDateTimePicker* FDateTimePicker = nullptr;
  TDateTime FTime = 0;
  // The clock's time when the pop-up opened.
  TDateTime FOpeningClockTime = 0;
  // Time as the pop-up opened: a cancelled pop-up puts it back whole (its
  // text does not show the milliseconds, nor the seconds without
  // ShowSeconds).
  TDateTime FOpeningTime = 0;
  // The size this opening measured (the picker changes it between
  // openings): a pop-up the user did not size is not remembered at it.
  TSize FMeasured{0, 0};
  bool FShowSeconds = true;
  int FResolution = 1;
  bool FShowWatchAMPM = true;
  bool FShowWatchNumbers = true;
  bool FAnimation = true;
  int FAnimationFactor = 10;
  bool FShowTimePicker = false;
  bool FInternalCall = false;
  // Set while Change writes the time it read back in its own form: that
  // text is read for the time but not written again (one a Prefix or
  // Suffix around the time's mask keeps from reading as that time would be
  // written again, and again).
  bool FRewriting = false;
  // Where the last typed digit or separator left the caret (-1: nowhere):
  // a separator typed there goes on from that digit.
  int FTypedTo = -1;
};
