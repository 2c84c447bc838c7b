#pragma once
// TKitWatch: an analog clock face. It shows a time with hour and minute
// hands (and a second hand when it runs as a live clock) on a round, square
// or rounded-square dial; a click on the face sets the hour (inside the
// dial) or the minute (outside it), a click on the AM/PM box switches the
// half of the day, keys step the time. Hand moves are animated on a 1 ms
// timer; the dial is rendered into a cache and only the hands are drawn
// again when the time changes.
//
// Sound behaviour where a plain port would go wrong:
// - SetMinute(60 or more) is an API error ("Invalid time") for callers;
//   nothing the clock does on a click, a key or an animation step can pass
//   such a value, and no error leaves the timer or input handlers.
// - Mark lengths computed from the control's size (the SuperNova preset)
//   are held at 255, the largest a mark length holds.
// - A click near the 12 (where minutes 58 and 59 round up to the hour 12)
//   sets 12 o'clock of the half of the day shown (0 in the morning, 12 in
//   the afternoon): it never switches the half of the day.
//
// The AM/PM indicator, switched by a click (with Animation, ShowAMPM and an
// AMPMColor), scrolls from one half of the day to the other: a strip with
// "AM" over "PM" moves a pixel a step, a step each 10 ms, on a timer of the
// clock's own (the caller does not wait for it, and input goes on);
// changes of the half that come with a new time show it at once. A picture
// as the dial is drawn transparent
// (a PNG by its alpha, any other format keyed on its top-left pixel's
// colour) and always stretched over the client area.
//
// Kept apart from the plain rule: the AM/PM strip is clipped one pixel
// inside its frame on every side (the inner box's last column and row
// stay as the dial drew them); square dials get a radial gradient
// approximated by the painter's radial brush over the square.

#include <QImage>
#include <memory>

#include "foundation/KitStyles.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrlsBase.h"
#include "platform/vcl/Graphics.h"

enum TWatchShape { wsCircle, wsRect, wsRoundRect };
TF_ENUM_NAMES(TWatchShape, wsCircle, wsRect, wsRoundRect)
enum THourMarkStyle { hmsLine, hmsQuartDblLine };
TF_ENUM_NAMES(THourMarkStyle, hmsLine, hmsQuartDblLine)
enum TTickMarks { tmAll, tmHours, tmQuartHours, tmNone };
TF_ENUM_NAMES(TTickMarks, tmAll, tmHours, tmQuartHours, tmNone)
enum TPointerStyle { psLine, psShortLine, psPointer, psLineArrow };
TF_ENUM_NAMES(TPointerStyle, psLine, psShortLine, psPointer, psLineArrow)
enum TAMPMFrame { apRect, apRoundRect };
TF_ENUM_NAMES(TAMPMFrame, apRect, apRoundRect)
enum TWatchGradient { wgRadial, wgVertical, wgDiagonalForward, wgDiagonalBackward };
TF_ENUM_NAMES(TWatchGradient, wgRadial, wgVertical, wgDiagonalForward, wgDiagonalBackward)
enum TWatchStyle {
  wsClassic,
  wsTower,
  wsFluorescent,
  wsEmerald,
  wsBlueStar,
  wsFuchsia,
  wsBlack,
  wsBlackWhite,
  wsGray,
  wsSuperNova,
  wsSports,
  wsSmooth,
  wsCustom
};
TF_ENUM_NAMES(TWatchStyle, wsClassic, wsTower, wsFluorescent, wsEmerald, wsBlueStar, wsFuchsia, wsBlack, wsBlackWhite,
              wsGray, wsSuperNova, wsSports, wsSmooth, wsCustom)

// The look of a clock face. Every setter raises OnChange when the value
// differs; the font and picture setters copy and always raise it.
class TWatchAppearance : public TPersistent {
 public:
  TF_DECLARE_PUBLISHED(TWatchAppearance)
  TWatchAppearance();
  ~TWatchAppearance() override;
  void Assign(TPersistent* Source) override;
  // The defaults; the two fonts get their name and size only.
  void SetDefaults();

#define TF_WATCH_PROPERTY(Type, Name)   \
  Type Name() const { return F##Name; } \
  void Set##Name(Type Value) {          \
    if (F##Name == Value) return;       \
    F##Name = Value;                    \
    Changed();                          \
  }
  TF_WATCH_PROPERTY(TColor, AMPMBorderColor)
  TF_WATCH_PROPERTY(TColor, AMPMColor)
  TF_WATCH_PROPERTY(TAMPMFrame, AMPMFrame)
  TF_WATCH_PROPERTY(TColor, BorderColor)
  TF_WATCH_PROPERTY(int, BorderWidth)
  TF_WATCH_PROPERTY(TColor, BackgroundColor)
  TF_WATCH_PROPERTY(TColor, BackgroundColorTo)
  TF_WATCH_PROPERTY(TWatchGradient, BackgroundGradient)
  TF_WATCH_PROPERTY(TColor, CenterPointBorderColor)
  TF_WATCH_PROPERTY(TColor, CenterPointOuterBorderColor)
  TF_WATCH_PROPERTY(TColor, CenterPointColor)
  TF_WATCH_PROPERTY(Byte, CenterPointSize)
  TF_WATCH_PROPERTY(TColor, HourColor)
  TF_WATCH_PROPERTY(Byte, HourMarkLength)
  TF_WATCH_PROPERTY(Byte, HourMarkWidth)
  TF_WATCH_PROPERTY(THourMarkStyle, HourMarkStyle)
  TF_WATCH_PROPERTY(TColor, HourPointer)
  TF_WATCH_PROPERTY(TColor, HourPointerShadow)
  TF_WATCH_PROPERTY(Byte, HourPointerSize)
  TF_WATCH_PROPERTY(TColor, MinuteColor)
  TF_WATCH_PROPERTY(TColor, MinutePointer)
  TF_WATCH_PROPERTY(TColor, MinutePointerShadow)
  TF_WATCH_PROPERTY(Byte, MinutePointerSize)
  TF_WATCH_PROPERTY(Byte, MinuteMarkLength)
  TF_WATCH_PROPERTY(Byte, MinuteMarkWidth)
  TF_WATCH_PROPERTY(TPointerStyle, PointerStyle)
  TF_WATCH_PROPERTY(TColor, SecondPointer)
  TF_WATCH_PROPERTY(Byte, SecondPointerSize)
  TF_WATCH_PROPERTY(TWatchShape, Shape)
  TF_WATCH_PROPERTY(int, Size)
  TF_WATCH_PROPERTY(TTickMarks, TickMarks)
#undef TF_WATCH_PROPERTY

  TFont* AMPMFont() const { return FAMPMFont.get(); }
  void SetAMPMFont(TFont* Value);
  TFont* HourFont() const { return FHourFont.get(); }
  void SetHourFont(TFont* Value);
  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TPicture* Value);

  // Writes a colour without raising OnChange (the component styles set the
  // AM/PM colours this way).
  void SetAMPMColorsQuietly(TColor Border, TColor Fill) {
    FAMPMBorderColor = Border;
    FAMPMColor = Fill;
  }

  TNotifyEvent OnChange;

 private:
  void Changed() {
    if (OnChange) OnChange(this);
  }
  std::unique_ptr<TFont> FAMPMFont, FHourFont;
  std::unique_ptr<TPicture> FPicture;
  TColor FAMPMBorderColor = clBlack, FAMPMColor = clWhite;
  TAMPMFrame FAMPMFrame = apRect;
  TColor FBorderColor = clBlack;
  int FBorderWidth = 4;
  TColor FBackgroundColor = clWhite, FBackgroundColorTo = clNone;
  TWatchGradient FBackgroundGradient = wgVertical;
  TColor FCenterPointBorderColor = clNone, FCenterPointOuterBorderColor = clNone, FCenterPointColor = clBlack;
  Byte FCenterPointSize = 4;
  TColor FHourColor = clBlack;
  Byte FHourMarkLength = 0, FHourMarkWidth = 1;
  THourMarkStyle FHourMarkStyle = hmsLine;
  TColor FHourPointer = clBlack, FHourPointerShadow = clBtnShadow;
  Byte FHourPointerSize = 4;
  TColor FMinuteColor = 0x808080, FMinutePointer = clBlack, FMinutePointerShadow = clBtnShadow;
  Byte FMinutePointerSize = 3, FMinuteMarkLength = 0, FMinuteMarkWidth = 1;
  TPointerStyle FPointerStyle = psLine;
  TColor FSecondPointer = 0x0000FF;
  Byte FSecondPointerSize = 1;
  TWatchShape FShape = wsCircle;
  int FSize = 0;
  TTickMarks FTickMarks = tmAll;
};

// Running mode of a clock: Auto shows the current time plus TimeOffset
// minutes; Second draws the second hand then.
class TWatchSettings : public TPersistent {
 public:
  TF_DECLARE_PUBLISHED(TWatchSettings)
  void Assign(TPersistent* Source) override;
  bool Auto() const { return FAuto; }
  void SetAuto(bool Value);
  int TimeOffset() const { return FTimeOffset; }
  void SetTimeOffset(int Value);
  bool Second() const { return FSecond; }
  void SetSecond(bool Value);
  TNotifyEvent OnChange;

 private:
  void Changed() {
    if (OnChange) OnChange(this);
  }
  bool FAuto = false;
  int FTimeOffset = 0;
  bool FSecond = true;
};

class TKitWatch : public TCustomControl, public IVDXStyle {
 public:
  TF_DECLARE_MESSAGES(TKitWatch)
  TF_DECLARE_PUBLISHED(TKitWatch)
  explicit TKitWatch(TComponent* AOwner);
  ~TKitWatch() override;

  bool Animation() const { return FAnimation; }
  void SetAnimation(bool Value) { FAnimation = Value; }
  int AnimationFactor() const { return FAnimationFactor; }
  void SetAnimationFactor(int Value) { FAnimationFactor = Value; }
  TWatchAppearance* Appearance() const { return FAppearance.get(); }
  void SetAppearance(TWatchAppearance* Value) { FAppearance->Assign(Value); }
  TWatchSettings* Settings() const { return FSettings.get(); }
  void SetSettings(TWatchSettings* Value) { FSettings->Assign(Value); }
  // The colour around the dial (the square shapes cover it).
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) {
    if (FColor == Value) return;
    FColor = Value;
    FCacheValid = false;
    Invalidate();
  }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  int Resolution() const { return FResolution; }
  // Values above 30 are refused; the old value stays.
  void SetResolution(int Value);
  TDateTime Time() const { return FTime; }
  void SetTime(TDateTime Value);
  bool ShowAMPM() const { return FShowAMPM; }
  void SetShowAMPM(bool Value);
  bool ShowNumbers() const { return FShowNumbers; }
  void SetShowNumbers(bool Value);
  TWatchStyle Style() const { return FStyle; }
  void SetStyle(TWatchStyle Value);
  virtual int GetVersionNr() const { return 0x01030002; }
  QString Version() const;
  void SetVersion(const QString&) {}

  // One part of the displayed time, animated when Animation is on.
  void SetHour(Byte Value);
  // Raises "Invalid time" for 60 or more.
  void SetMinute(Byte Value);
  // Hit tests in client coordinates.
  int XYToHour(int X, int Y) const;
  int XYToMinute(int X, int Y) const;
  // Key commands (virtual-key codes) handed on by a pop-up holding the clock;
  // true when Key is one of them (A, P, Page Up and Down, Home, End, Left,
  // Right), so that the caller can take it.
  bool HandleKey(Word Key);
  bool IsAM() const { return FAM; }
  bool Animating() const;
  // True while the AM/PM indicator scrolls from one half of the day to the
  // other; AMScrollOffset is the strip's offset shown (-1 when still).
  bool AMScrolling() const { return FAMOffset >= 0; }
  int AMScrollOffset() const { return FAMOffset; }

  void SetComponentStyle(TVDXStyle AStyle) override;

  // Geometry.
  TRect GetDialRect() const;
  TPoint GetCenterPoint() const;
  double GetRadius() const;
  TRect GetAMPMRect() const;
  TDateTime GetDisplayTime() const;

  // How many times the dial was rendered into its cache (the hands alone
  // are drawn on each time change).
  int DialRenders() const { return FDialRenders; }
  // The whole face as the control shows it, at the client size.
  QImage Render();

  TNotifyEvent OnChange;

  // The clock's timers are its own: none is written as a child.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override {}

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Paint() override;
  void Resize() override;
  void WMGetDlgCode(TMessage& Message);
  void WMSetCursor(TMessage& Message);

 private:
  bool Designing() const;
  void SetTimeValue(TDateTime T);
  void SetAM(bool Value);
  void RedrawHands();
  void AppearanceChanged(TObject*);
  void SettingsChanged(TObject*);
  void AnimationTimerTick(TObject*);
  void AMScrollTick();
  TRect AMInnerRect() const;
  void DrawAMScroll(QPainter& P);
  void Fire();
  void ApplyHour(int Hour, bool Notify);
  void ApplyMinute(int Minute, bool Notify);
  void RenderDial();
  void DrawBackground(QPainter& P);
  void DrawMarks(QPainter& P);
  void DrawNumbers(QPainter& P);
  void DrawAMPM(QPainter& P);
  void DrawHands(QPainter& P);

  std::unique_ptr<TWatchAppearance> FAppearance;
  std::unique_ptr<TWatchSettings> FSettings;
  TTimer* FWatchTimer = nullptr;
  TTimer* FAnimationTimer = nullptr;
  TTimer* FAMTimer = nullptr;
  int FAMOffset = -1;
  QImage FAMStrip;
  QImage FBKGCache;
  bool FCacheValid = false;
  int FDialRenders = 0;
  TDateTime FTime = 0;
  bool FAnimation = true;
  int FAnimationFactor = 10;
  Byte FCurrentHourTo = 0, FCurrentMinuteTo = 0, FMinuteFrom = 0;
  bool FHourAnimating = false;
  bool FInternalCall = false;
  bool FInternalSet = false;
  bool FAM = true;
  bool FShowAMPM = true;
  bool FShowNumbers = true;
  TWatchStyle FStyle = wsClassic;
  bool FReadOnly = false;
  int FResolution = 1;
  TColor FColor = clBtnFace;
};

// Round half to even, as the clock's arithmetic rounds.
int WatchRound(double Value);

// The component-style colour set of a clock (tsCustom changes nothing;
// styles without a colour set only reset the centre point's outer ring and
// the two font colours to black). The time picker applies it to its own
// appearance too.
void ApplyWatchComponentStyle(TWatchAppearance* A, TVDXStyle AStyle);
