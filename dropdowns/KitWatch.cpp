// The analog clock: appearance, settings, geometry, input, animation and
// painting.

#include "dropdowns/KitWatch.h"

#include "dropdowns/DropDownPublished.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "dropdowns/DropDownHelpers.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/PngImage.h"
#include "platform/win32/Gdi.h"

namespace {

// Used for every angle-to-radian conversion in the geometry and painting below.
constexpr double Pi = 3.14159265358979323846;

// ColorToRGB yields red in the low byte, then green, then blue. For example 0x00332211 gives red
// 0x11, green 0x22 and blue 0x33. Alpha is only lowered for the hand shadows.
QColor Qc(TColor C, int Alpha = 255) {
  const TColor rgb = ColorToRGB(C);
  return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF), Alpha);
}

// Converts only name, size and the bold, italic and underline styles. A size below 1 becomes 1 so
// QFont never gets a zero or negative point size.
QFont QfOf(const TFont* F) {
  QFont f(F->Name());
  f.setPointSize(std::max(1, F->Size()));
  f.setBold(F->Style().Contains(fsBold));
  f.setItalic(F->Style().Contains(fsItalic));
  f.setUnderline(F->Style().Contains(fsUnderline));
  return f;
}

TDateTime Join(int H, int M, int S, int Ms) { return EncodeTime(H, M, S, Ms); }

// A time of day moved by Minutes, wrapped into the day (so 00:00 less one
// minute is 23:59, never a negative time that reads as 00:01).
TDateTime AddMinutesInDay(TDateTime T, int Minutes) {
  const dropdowns::TTimeParts p = dropdowns::SplitTime(T);
  const int perDay = 24 * 60;
  // Adding perDay after the first modulo makes a negative sum positive before the second modulo.
  // For 00:02 less 5 minutes: (2 - 5) % 1440 = -3, then (-3 + 1440) % 1440 = 1437, which is 23:57.
  // Seconds and milliseconds pass through unchanged.
  const int total = ((p.H * 60 + p.M + Minutes) % perDay + perDay) % perDay;
  return Join(total / 60, total % 60, p.S, p.Ms);
}

// The point is scaled into the ellipse's unit circle around the rectangle's centre. An empty or
// inverted rectangle never contains a point.
bool PointInEllipse(TPoint P, const TRect& R) {
  const double a = (R.Right - R.Left) / 2.0, b = (R.Bottom - R.Top) / 2.0;
  if (a <= 0 || b <= 0) return false;
  const double dx = (P.X - (R.Left + a)) / a, dy = (P.Y - (R.Top + b)) / b;
  return dx * dx + dy * dy <= 1.0;
}

}  // namespace

// std::nearbyint follows the current rounding mode; under the default mode halves go to the even
// neighbour, so 2.5 gives 2 and 3.5 gives 4.
int WatchRound(double Value) { return int(std::nearbyint(Value)); }

// --- appearance ------------------------------------------------------------------

TWatchAppearance::TWatchAppearance()
    : FAMPMFont(std::make_unique<TFont>()),
      FHourFont(std::make_unique<TFont>()),
      FPicture(std::make_unique<TPicture>()) {
  // A change of the picture's graphic reaches the appearance's own OnChange through Changed.
  FPicture->OnChange = [this](TObject*) { Changed(); };
  SetDefaults();
}

TWatchAppearance::~TWatchAppearance() = default;

void TWatchAppearance::SetDefaults() {
  FAMPMFont->SetName(QStringLiteral("Tahoma"));
  FAMPMFont->SetSize(10);
  FAMPMBorderColor = clBlack;
  FAMPMColor = clWhite;
  FAMPMFrame = apRect;
  FBorderColor = clBlack;
  FBorderWidth = 4;
  FBackgroundColor = clWhite;
  FBackgroundColorTo = clNone;
  FBackgroundGradient = wgVertical;
  FCenterPointBorderColor = clNone;
  FCenterPointOuterBorderColor = clNone;
  FCenterPointColor = clBlack;
  FCenterPointSize = 4;
  FHourFont->SetName(QStringLiteral("Tahoma"));
  FHourFont->SetSize(8);
  FHourColor = clBlack;
  FHourMarkLength = 0;
  FHourMarkWidth = 1;
  FHourMarkStyle = hmsLine;
  FHourPointer = clBlack;
  FHourPointerShadow = clBtnShadow;
  FHourPointerSize = 4;
  FMinuteColor = 0x808080;
  FMinutePointer = clBlack;
  FMinutePointerShadow = clBtnShadow;
  FMinutePointerSize = 3;
  FMinuteMarkLength = 0;
  FMinuteMarkWidth = 1;
  FPointerStyle = psLine;
  FSecondPointer = 0x0000FF;
  FSecondPointerSize = 1;
  FShape = wsCircle;
  FSize = 0;
  FTickMarks = tmAll;
  Changed();
}

// Any other source goes to the base Assign. Changed fires once, after every field is copied.
void TWatchAppearance::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TWatchAppearance*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  FAMPMFont->Assign(s->FAMPMFont.get());
  FHourFont->Assign(s->FHourFont.get());
  FPicture->Assign(s->FPicture.get());
  FAMPMBorderColor = s->FAMPMBorderColor;
  FAMPMColor = s->FAMPMColor;
  FAMPMFrame = s->FAMPMFrame;
  FBorderColor = s->FBorderColor;
  FBorderWidth = s->FBorderWidth;
  FBackgroundColor = s->FBackgroundColor;
  FBackgroundColorTo = s->FBackgroundColorTo;
  FBackgroundGradient = s->FBackgroundGradient;
  FCenterPointBorderColor = s->FCenterPointBorderColor;
  FCenterPointOuterBorderColor = s->FCenterPointOuterBorderColor;
  FCenterPointColor = s->FCenterPointColor;
  FCenterPointSize = s->FCenterPointSize;
  FHourColor = s->FHourColor;
  FHourMarkLength = s->FHourMarkLength;
  FHourMarkWidth = s->FHourMarkWidth;
  FHourMarkStyle = s->FHourMarkStyle;
  FHourPointer = s->FHourPointer;
  FHourPointerShadow = s->FHourPointerShadow;
  FHourPointerSize = s->FHourPointerSize;
  FMinuteColor = s->FMinuteColor;
  FMinutePointer = s->FMinutePointer;
  FMinutePointerShadow = s->FMinutePointerShadow;
  FMinutePointerSize = s->FMinutePointerSize;
  FMinuteMarkLength = s->FMinuteMarkLength;
  FMinuteMarkWidth = s->FMinuteMarkWidth;
  FPointerStyle = s->FPointerStyle;
  FSecondPointer = s->FSecondPointer;
  FSecondPointerSize = s->FSecondPointerSize;
  FShape = s->FShape;
  FSize = s->FSize;
  FTickMarks = s->FTickMarks;
  Changed();
}

void TWatchAppearance::SetAMPMFont(TFont* Value) {
  FAMPMFont->Assign(Value);
  Changed();
}
void TWatchAppearance::SetHourFont(TFont* Value) {
  FHourFont->Assign(Value);
  Changed();
}
void TWatchAppearance::SetPicture(TPicture* Value) {
  FPicture->Assign(Value);
  Changed();
}

// --- settings --------------------------------------------------------------------

void TWatchSettings::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TWatchSettings*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  FSecond = s->FSecond;
  FTimeOffset = s->FTimeOffset;
  // Goes last so that its Changed, fired only when Auto differs, sees the copied Second and
  // TimeOffset.
  SetAuto(s->FAuto);
}
void TWatchSettings::SetAuto(bool Value) {
  // Each setter returns early on an equal value, so assigning the current value never notifies.
  if (FAuto == Value) return;
  FAuto = Value;
  Changed();
}
void TWatchSettings::SetTimeOffset(int Value) {
  if (FTimeOffset == Value) return;
  FTimeOffset = Value;
  Changed();
}
void TWatchSettings::SetSecond(bool Value) {
  if (FSecond == Value) return;
  FSecond = Value;
  Changed();
}

// --- the clock ---------------------------------------------------------------------

TKitWatch::TKitWatch(TComponent* AOwner)
    : TCustomControl(AOwner),
      FAppearance(std::make_unique<TWatchAppearance>()),
      FSettings(std::make_unique<TWatchSettings>()) {
  // Appearance changes only drop the dial cache; settings changes also start or stop the running
  // clock.
  FAppearance->OnChange = [this](TObject* S) { AppearanceChanged(S); };
  FSettings->OnChange = [this](TObject* S) { SettingsChanged(S); };
  // The clock timer only invalidates, every 100 ms, and runs only while Auto is on. Painting reads
  // Now() itself.
  FWatchTimer = new TTimer(this);
  FWatchTimer->SetInterval(100);
  FWatchTimer->SetEnabled(FSettings->Auto());
  FWatchTimer->SetOnTimer([this](TObject*) { RedrawHands(); });
  // Each tick of the animation timer moves the hour or minute one step towards its target; see
  // AnimationTimerTick.
  FAnimationTimer = new TTimer(this);
  FAnimationTimer->SetInterval(1);
  FAnimationTimer->SetEnabled(false);
  FAnimationTimer->SetOnTimer([this](TObject* S) { AnimationTimerTick(S); });
  // Scrolls the AM/PM indicator one pixel every 10 ms while FAMOffset is 0 or above.
  FAMTimer = new TTimer(this);
  FAMTimer->SetInterval(10);
  FAMTimer->SetEnabled(false);
  FAMTimer->SetOnTimer([this](TObject*) { AMScrollTick(); });
  // The default size, 180 by 180. With Size 0 the dial is then 160 wide.
  SetBounds(Left(), Top(), 180, 180);
}

// Stops all three timers so no tick reaches a clock being torn down.
TKitWatch::~TKitWatch() {
  FAMTimer->SetEnabled(false);
  FAnimationTimer->SetEnabled(false);
  FWatchTimer->SetEnabled(false);
}

// Takes the dialog code (to get the arrow keys) and the cursor choice (a hand over the AM/PM box).
TF_MESSAGE_MAP(TKitWatch, TWinControl) {
  return {
      TF_MESSAGE(WM_GETDLGCODE, WMGetDlgCode),
      TF_MESSAGE(WM_SETCURSOR, WMSetCursor),
  };
}

// Loading counts as designing, so SetAM, SetHour and SetMinute neither animate nor scroll while a
// form streams in.
bool TKitWatch::Designing() const {
  return ComponentState().Contains(csDesigning) || ComponentState().Contains(csLoading);
}

QString TKitWatch::Version() const {
  const unsigned v = unsigned(GetVersionNr());
  return QStringLiteral("%1.%2.%3.%4").arg(v >> 24).arg((v >> 16) & 0xFF).arg((v >> 8) & 0xFF).arg(v & 0xFF);
}

void TKitWatch::SetResolution(int Value) {
  // Values above 30 are refused and the old one stays. Zero and negatives are accepted here;
  // KeyDown treats them as 1 and XYToMinute ignores them.
  if (Value > 30) return;
  FResolution = Value;
}

// Goes through SetTimeValue, so the AM/PM half follows without a scroll. SetTime itself fires no
// OnChange; callers such as KeyDown fire it.
void TKitWatch::SetTime(TDateTime Value) {
  if (Value == FTime) return;
  SetTimeValue(Value);
  RedrawHands();
}

void TKitWatch::SetShowAMPM(bool Value) {
  if (FShowAMPM == Value) return;
  FShowAMPM = Value;
  FCacheValid = false;
  Invalidate();
}

void TKitWatch::SetShowNumbers(bool Value) {
  if (FShowNumbers == Value) return;
  FShowNumbers = Value;
  FCacheValid = false;
  Invalidate();
}

void TKitWatch::SetTimeValue(TDateTime T) {
  if (T == FTime) return;
  FTime = T;
  // FInternalSet makes SetAM switch the half without starting the indicator's scroll.
  FInternalSet = true;
  SetAM(dropdowns::SplitTime(T).H < 12);
  FInternalSet = false;
}

void TKitWatch::SetAM(bool Value) {
  if (Value == FAM) return;
  FAM = Value;
  FCacheValid = false;
  // -1 ends any scroll in progress. The cache is dropped because the dial image holds the AM/PM
  // text.
  FAMOffset = -1;
  FAMTimer->SetEnabled(false);
  // The indicator scrolls: the strip holds "AM" over "PM", each of the
  // inner box's height ih; towards AM it starts at offset ih (showing PM)
  // and moves up a pixel a step, towards PM it starts at 0 and moves down.
  const int ih = AMInnerRect().Height();
  // Scrolls only for a change made by the user, with animation and a visible, coloured box.
  if (FAnimation && FShowAMPM && FAppearance->AMPMColor() != clNone && !FInternalSet && !Designing() && ih > 0) {
    const TRect inner = AMInnerRect();
    // Example: an inner box 14 high gives a 28-high strip. Towards AM the offset starts at 14 and
    // reaches 0 after 14 ticks, about 140 ms.
    FAMStrip = QImage(inner.Width(), 2 * ih, QImage::Format_ARGB32_Premultiplied);
    FAMStrip.fill(Qc(FAppearance->AMPMColor()));
    QPainter p(&FAMStrip);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(QfOf(FAppearance->AMPMFont()));
    p.setPen(Qc(FAppearance->AMPMFont()->Color()));
    p.drawText(QRect(0, 0, inner.Width(), ih), Qt::AlignCenter, QStringLiteral("AM"));
    p.drawText(QRect(0, ih, inner.Width(), ih), Qt::AlignCenter, QStringLiteral("PM"));
    FAMOffset = Value ? ih : 0;
    FAMTimer->SetEnabled(true);
  }
  Invalidate();
}

TRect TKitWatch::AMInnerRect() const {
  const TRect r = GetAMPMRect();
  // Gives an empty rectangle for a box 2 pixels wide or high or less. This includes the (-1, -1,
  // -1, -1) box returned while ShowAMPM is off.
  if (r.Right <= r.Left + 2 || r.Bottom <= r.Top + 2) return TRect(0, 0, 0, 0);
  return TRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
}

// A step of the indicator's scroll: one pixel towards the half now shown;
// at the end the indicator is drawn still again.
void TKitWatch::AMScrollTick() {
  // Only a running scroll has a non-negative offset; a stray tick just stops the timer.
  if (FAMOffset < 0) {
    FAMTimer->SetEnabled(false);
    return;
  }
  FAMOffset += FAM ? -1 : 1;
  // Ends at either edge of the strip. Offset -1 makes Render leave the still AM or PM text, drawn
  // from the dial cache, showing.
  if (FAMOffset <= 0 || FAMOffset >= FAMStrip.height() / 2) {
    FAMOffset = -1;
    FAMTimer->SetEnabled(false);
  }
  Invalidate();
}

// The strip's window at the offset in the inner box. The indicator's frame
// stays as the dial drew it: the window is clipped to the pixels inside it.
void TKitWatch::DrawAMScroll(QPainter& P) {
  const TRect inner = AMInnerRect();
  const int ih = inner.Height();
  if (FAMStrip.isNull() || ih <= 0) return;
  const TRect r = GetAMPMRect();
  P.save();
  P.setClipRect(QRect(r.Left + 1, r.Top + 1, r.Width() - 3, r.Height() - 3));
  // Copies an ih-high window of the strip starting at row FAMOffset, so offset 0 shows "AM" and
  // offset ih shows "PM".
  P.drawImage(QPoint(inner.Left, inner.Top), FAMStrip, QRect(0, FAMOffset, inner.Width(), ih));
  P.restore();
}

// Only invalidates: the hands are drawn on a copy of the cached dial, so the cache stays valid.
void TKitWatch::RedrawHands() { Invalidate(); }

void TKitWatch::AppearanceChanged(TObject*) {
  FCacheValid = false;
  Invalidate();
}

void TKitWatch::SettingsChanged(TObject*) {
  FWatchTimer->SetEnabled(FSettings->Auto());
  if (FSettings->Auto()) {
    FInternalSet = true;
    // With Auto on, the stored time becomes the current time, without the offset. The half of the
    // day comes from the shown time, which includes the offset.
    SetTimeValue(Now());
    SetAM(dropdowns::SplitTime(GetDisplayTime()).H < 12);
    FInternalSet = false;
  }
  FCacheValid = false;
  Invalidate();
}

TDateTime TKitWatch::GetDisplayTime() const {
  // TimeOffset is in minutes and a day is 1440 of them. An offset of 90 adds 0.0625 day, one and a
  // half hours.
  if (FSettings->Auto()) return Now() + FSettings->TimeOffset() / 1440.0;
  return FTime;
}

// True while an hour or minute animation is under way. SetHour and SetMinute use it to tell
// intermediate steps from the final one.
bool TKitWatch::Animating() const { return FAnimationTimer->Enabled(); }

void TKitWatch::Fire() {
  if (OnChange) OnChange(this);
}

// --- geometry ----------------------------------------------------------------------

TRect TKitWatch::GetDialRect() const {
  const int w = ClientWidth(), h = ClientHeight();
  // Size 0 leaves a 10-pixel margin on each side: a 180 by 180 client gives a side of 160 at (10,
  // 10). A set Size is capped by the client's width and height.
  int side = FAppearance->Size() <= 0 ? std::min(w, h) - 20 : std::min({FAppearance->Size(), w, h});
  side = std::max(side, 0);
  const int l = (w - side) / 2, t = (h - side) / 2;
  return TRect(l, t, l + side, t + side);
}

TPoint TKitWatch::GetCenterPoint() const {
  const TRect d = GetDialRect();
  return TPoint(d.Left + d.Width() / 2, d.Top + d.Height() / 2);
}

// Halves the integer width before converting, so a 161-wide dial has radius 80.
double TKitWatch::GetRadius() const { return GetDialRect().Width() / 2; }

TRect TKitWatch::GetAMPMRect() const {
  // The (-1, -1, -1, -1) box matches no point in the hit tests, because X >= -1 && X < -1 is never
  // true.
  if (!FShowAMPM) return TRect(-1, -1, -1, -1);
  const QFontMetrics fm(QfOf(FAppearance->AMPMFont()));
  const QRect box = fm.boundingRect(QRect(0, 0, 200, 200), 0, QStringLiteral("AM"));
  const int width = box.width() + 8, height = box.height();
  const TPoint c = GetCenterPoint();
  const int left = c.X - width / 2;
  // The box sits below the centre by a third of what the radius leaves over its height. Radius 80
  // and height 14 put its top 22 pixels below the centre.
  const int top = c.Y + WatchRound((GetRadius() - height) / 3.0);
  return TRect(left, top, left + width, top + height);
}

int TKitWatch::XYToMinute(int X, int Y) const {
  const TPoint c = GetCenterPoint();
  double dy = std::abs(double(c.Y - Y)), dx = std::abs(double(c.X - X));
  // A zero distance becomes 1 so the division below never divides by zero.
  if (dy == 0) dy = 1;
  if (dx == 0) dx = 1;
  // The angle from the horizontal, 0 to 90 degrees, divided by 6 gives 0 to 15 minutes within the
  // quadrant.
  int m = WatchRound(std::atan(dy / dx) * 180.0 / Pi / 6.0);
  // Maps the quadrant to the clock. A point 50 pixels straight right gives atan(1/50), about 1.1
  // degrees, so 0, then +15 is minute 15. A point straight above gives about 14.8, rounded to 15,
  // then +45 is 60, which becomes 0.
  if (X >= c.X && Y >= c.Y) m = m + 15;
  else if (X <= c.X && Y >= c.Y) m = 45 - m;
  else if (X <= c.X && Y <= c.Y) m = m + 45;
  else m = 15 - m;
  if (m < 0 || m >= 60) m = 0;
  if (FResolution > 1) {
    // Rounds to the nearest multiple. With Resolution 5, minute 23 gives 4.6, rounded to 5, times
    // 5 is 25; minute 58 gives 60, which wraps to 0.
    m = WatchRound(double(m) / FResolution) * FResolution;
    if (m >= 60) m = 0;
  }
  return m;
}

int TKitWatch::XYToHour(int X, int Y) const {
  // Five minutes to an hour mark: minute 20 gives hour 4, which becomes 16 while PM is shown.
  int h = WatchRound(XYToMinute(X, Y) / 5.0);
  // Near the 12 (minutes 58 and 59 round up to 12) the hour is 12 o'clock
  // of the half shown: 0 in the morning, 12 in the afternoon.
  if (h <= 0 || h >= 12) return FAM ? 0 : 12;
  if (!FAM) h += 12;
  if (h == 24) h = 0;
  return h;
}

// --- setting parts -----------------------------------------------------------------

void TKitWatch::ApplyHour(int Hour, bool Notify) {
  // Keeps the minutes, seconds and milliseconds of the shown time and replaces only the hour.
  const dropdowns::TTimeParts p = dropdowns::SplitTime(GetDisplayTime());
  SetTimeValue(Join(Hour, p.M, p.S, p.Ms));
  RedrawHands();
  if (Notify) Fire();
}

void TKitWatch::SetHour(Byte Value) {
  const dropdowns::TTimeParts p = dropdowns::SplitTime(GetDisplayTime());
  // An unchanged hour or one above 23 is ignored.
  if (Value == p.H || Value > 23) return;
  // A user request only records the target and starts the timer. The time changes tick by tick,
  // and each tick calls back here with FInternalCall set.
  if (FAnimation && !FInternalCall && !Designing()) {
    FCurrentHourTo = Value;
    FHourAnimating = true;
    FAnimationTimer->SetEnabled(true);
    return;
  }
  // The intermediate steps of an animation fire nothing; the step that
  // reaches the target does.
  const bool intermediate = Animating() && FHourAnimating && Value != FCurrentHourTo;
  ApplyHour(Value, !intermediate);
}

void TKitWatch::ApplyMinute(int Minute, bool Notify) {
  dropdowns::TTimeParts p = dropdowns::SplitTime(GetDisplayTime());
  // Without animation the minute being left is the current one. With animation SetMinute stored it
  // when the animation began.
  if (!FAnimation) FMinuteFrom = Byte(p.M);
  int hour = p.H;
  // Moving to minute 0 from past the half hour crosses the hour. From 23:45 this gives 00:00 of
  // the same day's fraction, since the hour wraps modulo 24.
  if (Minute == 0 && FMinuteFrom > 30) {
    hour = (hour + 1) % 24;
    FMinuteFrom = 0;
  }
  SetTimeValue(Join(hour, Minute, p.S, p.Ms));
  RedrawHands();
  if (Notify) Fire();
}

void TKitWatch::SetMinute(Byte Value) {
  // Throws for 60 and above; callers convert their minute with XYToMinute or bounds checks first.
  if (Value >= 60) throw Exception(QStringLiteral("Invalid time"));
  const dropdowns::TTimeParts p = dropdowns::SplitTime(GetDisplayTime());
  if (Value == p.M) return;
  if (FAnimation && !FInternalCall && !Designing()) {
    FCurrentMinuteTo = Value;
    FHourAnimating = false;
    // Remembers the starting minute for ApplyMinute's hour rollover when the animation reaches 0.
    FMinuteFrom = Byte(p.M);
    FAnimationTimer->SetEnabled(true);
    return;
  }
  const bool intermediate = Animating() && !FHourAnimating && Value != FCurrentMinuteTo;
  ApplyMinute(Value, !intermediate);
}

void TKitWatch::AnimationTimerTick(TObject*) {
  if (!FAnimation || Designing()) {
    FAnimationTimer->SetEnabled(false);
    return;
  }
  const dropdowns::TTimeParts p = dropdowns::SplitTime(GetDisplayTime());
  // The step is the remaining distance divided by the factor, at least 1. Hour 2 to 14 with factor
  // 10 moves 1 per tick. Minute 10 to 50 moves 4, then 4 again (36 / 10 = 3.6), and so on,
  // shrinking near the target.
  const int factor = std::max(1, FAnimationFactor);
  // Each step is a change of the time: a handler of its owner may free the
  // watch (with its timer).
  const TComponentGuard alive(this);
  // FInternalCall makes the SetHour and SetMinute calls below apply at once instead of restarting
  // the animation.
  FInternalCall = true;
  if (FHourAnimating) {
    const int target = FCurrentHourTo;
    int h = p.H;
    if (h == target) {
      FAnimationTimer->SetEnabled(false);
    } else {
      const int step = std::max(1, WatchRound(std::abs(target - h) / double(factor)));
      h = h < target ? std::min(target, h + step) : std::max(target, h - step);
      SetHour(Byte(h));
      // A freed clock is left untouched, including FInternalCall.
      if (!alive) return;
      if (h == target) FAnimationTimer->SetEnabled(false);
    }
  } else {
    int m = p.M;
    int target = FCurrentMinuteTo;
    // Target 0 from past the half hour counts up towards 60, so 50 to 0 runs 51, 52 up to 59, then
    // 60, which wraps to 0. From 30 or below it counts down instead.
    const int to = (target == 0 && m > 30) ? 60 : target;
    if (m == target) {
      FAnimationTimer->SetEnabled(false);
    } else {
      const int step = std::max(1, WatchRound(std::abs(to - m) / double(factor)));
      if (to == 60 || m < target) m = std::min(to, m + step);
      else m = std::max(target, m - step);
      if (m >= 60) m = 0;
      SetMinute(Byte(m));
      if (!alive) return;
      if (m == target) FAnimationTimer->SetEnabled(false);
    }
  }
  FInternalCall = false;
}

// --- input -------------------------------------------------------------------------

void TKitWatch::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // OnMouseUp may free the clock (or its form): nothing is set then.
  {
    // The guard notes whether the inherited handler freed the clock; nothing of the clock is read
    // after that.
    const TComponentGuard released(this);
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (!released) return;
  }
  // A read-only or running clock takes no clicks.
  if (FReadOnly || FSettings->Auto()) return;
  const TPoint pt(X, Y);
  const TRect ampm = GetAMPMRect();
  // A click outside the dial's ellipse sets the minute. On the AM/PM box it switches the half of
  // the day. Anywhere else inside it sets the hour.
  if (!PointInEllipse(pt, GetDialRect())) {
    SetMinute(Byte(XYToMinute(X, Y)));
  } else if (FShowAMPM && X >= ampm.Left && X < ampm.Right && Y >= ampm.Top && Y < ampm.Bottom) {
    // Flipping FAM first, as a user change, starts the indicator's scroll; SetHour's own switch of
    // the half is then already done.
    if (FAnimation) SetAM(!FAM);
    const int h = dropdowns::SplitTime(GetDisplayTime()).H;
    // Swaps the half and keeps the hour on the dial: 9 becomes 21 and 21 becomes 9.
    FCurrentHourTo = Byte(h < 12 ? h + 12 : h - 12);
    // The new half of the day is a change (OnChange), whose handler may
    // free the clock.
    const TComponentGuard alive(this);
    FInternalCall = true;
    SetHour(FCurrentHourTo);
    // FInternalCall is reset only if the clock still exists.
    if (alive) FInternalCall = false;
  } else {
    SetHour(Byte(XYToHour(X, Y)));
  }
}

void TKitWatch::KeyDown(Word& Key, TShiftState Shift) {
  // OnKeyDown (the drop-down's, which may close the pop-up) may free the
  // clock.
  const TComponentGuard alive(this);
  TCustomControl::KeyDown(Key, Shift);
  if (!alive || FReadOnly) return;
  const int r = std::max(1, FResolution);
  // Ctrl steps a whole hour; otherwise the step is Resolution minutes, at least 1. Either way
  // AddMinutesInDay wraps across midnight.
  const int step = Shift.Contains(ssCtrl) ? 60 : r;
  const TDateTime before = FTime;
  const dropdowns::TTimeParts p = dropdowns::SplitTime(FTime);
  switch (Key) {
    case VK_LEFT:
    case VK_UP: SetTime(AddMinutesInDay(FTime, -step)); break;
    case VK_RIGHT:
    case VK_DOWN: SetTime(AddMinutesInDay(FTime, step)); break;
    case VK_HOME: SetTime(Join(0, 0, 0, 0)); break;
    case VK_END: SetTime(Join(6, 0, 0, 0)); break;
    default:
      // Number pad digits 0 to 9 set the hour to that digit and keep the minutes.
      if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD9) SetTime(Join(Key - VK_NUMPAD0, p.M, p.S, p.Ms));
      break;
  }
  // Fires once, and only when a key actually changed the time.
  if (FTime != before) Fire();
}

bool TKitWatch::HandleKey(Word Key) {
  // A running clock leaves every key unhandled, and the caller sees false.
  if (FSettings->Auto()) return false;
  const dropdowns::TTimeParts p = dropdowns::SplitTime(GetDisplayTime());
  // Applies an hour at once, without animation, for the steps that wrap around the day or jump to
  // 12.
  auto direct = [this](int Hour) {
    FInternalCall = true;
    SetHour(Byte(Hour));
    FInternalCall = false;
  };
  switch (Key) {
    case 'A':
      // 'A' and 'P' move to the same hour in the other half of the day, and only when that half is
      // not already shown.
      if (p.H > 11) SetHour(Byte(p.H - 12));
      break;
    case 'P':
      if (p.H < 12) SetHour(Byte(p.H + 12));
      break;
    case VK_PRIOR:
      if (p.H <= 22) SetHour(Byte(p.H + 1));
      else direct(0);
      break;
    case VK_NEXT:
      if (p.H > 0) SetHour(Byte(p.H - 1));
      else direct(23);
      break;
    case VK_HOME: direct(12); break;
    case VK_LEFT:
      if (p.M > 0) SetMinute(Byte(p.M - 1));
      else SetTime(Join((p.H + 23) % 24, 59, p.S, p.Ms));
      break;
    case VK_RIGHT:
      if (p.M < 59) SetMinute(Byte(p.M + 1));
      else SetMinute(0);
      break;
    case VK_END: SetMinute(0); break;
    default: return false;
  }
  return true;
}

void TKitWatch::WMGetDlgCode(TMessage& Message) {
  // With TabStop the clock asks for the arrows and all other keys, so the dialog does not use them
  // for navigation.
  Message.Result = TabStop() ? (DLGC_WANTARROWS | DLGC_WANTALLKEYS) : 0;
}

void TKitWatch::WMSetCursor(TMessage& Message) {
  // The inherited handling runs first; the clock then sets its own cursor over it, except while
  // designing.
  Inherited<TWinControl>(Message);
  if (Designing()) return;
  POINT pt{};
  GetCursorPos(&pt);
  const TPoint local = ScreenToClient(TPoint(pt.x, pt.y));
  const TRect r = GetAMPMRect();
  const bool over = local.X >= r.Left && local.X < r.Right && local.Y >= r.Top && local.Y < r.Bottom;
  SetCursor(over ? crHandPoint : crDefault);
}

void TKitWatch::Resize() {
  // The program's OnResize may free the watch (or its parent or form).
  const TComponentGuard alive(this);
  TCustomControl::Resize();
  // Any resize drops the dial cache. Render also rebuilds it when the cached size no longer
  // matches the client.
  if (alive) FCacheValid = false;
}

// --- painting ------------------------------------------------------------------------

void TKitWatch::RenderDial() {
  // The cache is at least 1 by 1, so an empty client still gives a valid image. It is filled with
  // the control's colour before the shape is painted.
  FBKGCache = QImage(std::max(1, ClientWidth()), std::max(1, ClientHeight()), QImage::Format_ARGB32_Premultiplied);
  FBKGCache.fill(Qc(FColor));
  QPainter p(&FBKGCache);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  DrawBackground(p);
  DrawMarks(p);
  DrawNumbers(p);
  DrawAMPM(p);
  FCacheValid = true;
  // Counts rebuilds of the dial image, which shows how often the cache is redrawn.
  ++FDialRenders;
}

QImage TKitWatch::Render() {
  // Running, the shown time (with its offset) decides the half of the day;
  // a change of half redraws the dial, where the AM/PM box is.
  if (FSettings->Auto()) {
    // Switches the half directly, with no scroll, because a running clock never goes through
    // SetAM.
    const bool am = dropdowns::SplitTime(GetDisplayTime()).H < 12;
    if (am != FAM) {
      FAM = am;
      FCacheValid = false;
    }
  }
  if (!FCacheValid || FBKGCache.size() != QSize(std::max(1, ClientWidth()), std::max(1, ClientHeight()))) RenderDial();
  // Hands and the scrolling indicator go on a copy, so the cached dial stays clean for the next
  // paint.
  QImage face = FBKGCache.copy();
  QPainter p(&face);
  p.setRenderHint(QPainter::Antialiasing);
  if (FAMOffset >= 0) DrawAMScroll(p);
  DrawHands(p);
  return face;
}

void TKitWatch::Paint() {
  const QImage face = Render();
  PaintWithQt(Canvas()->Handle(), [&face](QPainter& P) { P.drawImage(0, 0, face); });
}

void TKitWatch::DrawBackground(QPainter& P) {
  const TWatchAppearance* a = FAppearance.get();
  const TPoint c = GetCenterPoint();
  const double r = GetRadius();
  const QRectF client(0, 0, ClientWidth(), ClientHeight());
  const QRectF circle(c.X - r, c.Y - r, 2 * r, 2 * r);
  QPainterPath shape;
  if (a->Shape() == wsCircle) shape.addEllipse(circle);
  else if (a->Shape() == wsRect) shape.addRect(client);
  else shape.addRoundedRect(client, 8, 8);
  // Without an end colour the gradient runs from the background colour to itself, a flat fill.
  const TColor to = a->BackgroundColorTo() == clNone ? a->BackgroundColor() : a->BackgroundColorTo();
  TGraphic* picture = a->Picture()->Graphic();
  if (picture && !picture->Empty()) {
    // The picture is drawn transparent: a PNG by its own alpha, any other
    // format with the colour of its top-left pixel as the transparent one.
    QImage image = picture->ToImage();
    if (!dynamic_cast<TPngImage*>(picture) && !image.isNull()) {
      image = image.convertToFormat(QImage::Format_ARGB32);
      // The top-left pixel's colour, alpha masked off, is the transparent key. Every pixel of that
      // colour becomes fully transparent.
      const QRgb key = image.pixel(0, 0) & 0xFFFFFF;
      for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
          if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
      }
    }
    // The picture is stretched over the whole client whatever the shape, and no gradient is drawn
    // under it.
    P.drawImage(client, image);
  } else if (a->BackgroundGradient() == wgRadial) {
    // Centre colour at the centre point, the end colour at the edge of the
    // shape (a radial gradient clipped to the shape stands in for a path
    // gradient on the square shapes).
    const double reach = a->Shape() == wsCircle ? r : std::hypot(client.width(), client.height()) / 2;
    QRadialGradient g(QPointF(c.X, c.Y), std::max(1.0, reach));
    g.setColorAt(0, Qc(a->BackgroundColor()));
    g.setColorAt(1, Qc(to));
    P.fillPath(shape, g);
  } else {
    QLinearGradient g;
    switch (a->BackgroundGradient()) {
      case wgVertical: g = QLinearGradient(client.topLeft(), client.bottomLeft()); break;
      case wgDiagonalForward: g = QLinearGradient(client.topLeft(), client.bottomRight()); break;
      // Any other gradient value runs from top right to bottom left.
      default: g = QLinearGradient(client.topRight(), client.bottomLeft()); break;
    }
    g.setColorAt(0, Qc(a->BackgroundColor()));
    g.setColorAt(1, Qc(to));
    P.fillPath(shape, g);
  }
  if (a->BorderWidth() > 0 && a->BorderColor() != clNone) {
    P.setPen(QPen(Qc(a->BorderColor()), a->BorderWidth()));
    P.setBrush(Qt::NoBrush);
    if (a->Shape() == wsCircle) P.drawEllipse(circle);
    else if (a->Shape() == wsRect) P.drawRect(QRectF(0, 0, client.width() - 1, client.height() - 1));
    else P.drawRoundedRect(QRectF(0, 0, client.width() - 1, client.height() - 1), 8, 8);
  }
}

void TKitWatch::DrawMarks(QPainter& P) {
  const TWatchAppearance* a = FAppearance.get();
  if (a->TickMarks() == tmNone) return;
  const TPoint c = GetCenterPoint();
  // BorderWidth / 2 is integer division: radius 80 and border 4 give ro 78. The default inner end,
  // 90% of ro, is then 70.2.
  const double ro = GetRadius() - a->BorderWidth() / 2;
  const double ri = a->HourMarkLength() != 0 ? ro - a->HourMarkLength() : ro * 0.9;
  auto at = [&](double Deg, double D) {
    const double rad = Deg * Pi / 180.0;
    // Angles here start at 3 o'clock and turn clockwise, since y grows downwards: 90 degrees is 6.
    return QPointF(c.X + std::cos(rad) * D, c.Y + std::sin(rad) * D);
  };
  P.setPen(QPen(Qc(a->HourColor()), a->HourMarkWidth()));
  // The four quarter marks are drawn for every TickMarks value except tmNone.
  for (int q = 0; q < 4; ++q) {
    const double deg = q * 90.0;
    if (a->HourMarkStyle() == hmsLine) {
      P.drawLine(at(deg, ri), at(deg, ro));
    } else {
      // Two lines 2 pixels either side: above and below for 3 and 9,
      // left and right for 6 and 12.
      const QPointF off = (q % 2 == 0) ? QPointF(0, 2) : QPointF(2, 0);
      P.drawLine(at(deg, ri) - off, at(deg, ro) - off);
      P.drawLine(at(deg, ri) + off, at(deg, ro) + off);
    }
  }
  if (a->TickMarks() == tmAll || a->TickMarks() == tmHours) {
    for (int k = 0; k < 12; ++k)
      if (k % 3 != 0) P.drawLine(at(30.0 * k, ri), at(30.0 * k, ro));
  }
  if (a->TickMarks() == tmAll) {
    const double rm = a->MinuteMarkLength() != 0 ? ro - a->MinuteMarkLength() : ro * 0.95;
    P.setPen(QPen(Qc(a->MinuteColor()), a->MinuteMarkWidth()));
    for (int k = 0; k < 60; ++k)
      if (k % 5 != 0) P.drawLine(at(6.0 * k, rm), at(6.0 * k, ro));
  }
}

void TKitWatch::DrawNumbers(QPainter& P) {
  if (!FShowNumbers) return;
  const TWatchAppearance* a = FAppearance.get();
  const TPoint c = GetCenterPoint();
  const double r0 = GetRadius() - a->BorderWidth() / 2;
  // b is the hour mark length, or the default mark's length plus 2. With ro 78 that is round(7.8)
  // + 2 = 10, so dn = 78 - 20 - 2 + 5 = 61.
  const int b = a->HourMarkLength() != 0 ? a->HourMarkLength() : WatchRound(r0 - r0 * 0.9) + 2;
  const double dn = r0 - 2 * b - 2 + b / 2;
  const QFont font = QfOf(a->HourFont());
  const QFontMetrics fm(font);
  P.setFont(font);
  P.setPen(Qc(a->HourFont()->Color()));
  for (int i = 1; i <= 12; ++i) {
    if (a->TickMarks() == tmQuartHours && i % 3 != 0) continue;
    const QString text = QString::number(i);
    const int tw = fm.horizontalAdvance(text), th = fm.height();
    // Numbers 10 and 11 are pulled a little further towards the centre than the others.
    const int pull = i == 10 ? WatchRound(th * 0.2) : i == 11 ? WatchRound(th * 0.15) : 0;
    const double g = 30.0 * i * Pi / 180.0;
    // Angles here start at 12 and turn clockwise: x follows the sine, and y follows the cosine,
    // subtracted from the centre below.
    const int x = WatchRound(std::sin(g) * (dn - pull)), y = WatchRound(std::cos(g) * (dn - pull));
    const int mx = c.X + x + 1, my = c.Y - y + 1;
    P.drawText(QRect(mx - tw / 2 - 1, my - th / 2 - 1, tw, th), Qt::AlignLeft | Qt::AlignTop, text);
  }
}

void TKitWatch::DrawAMPM(QPainter& P) {
  if (!FShowAMPM) return;
  const TWatchAppearance* a = FAppearance.get();
  const TRect r = GetAMPMRect();
  // The box is one pixel smaller so its border lands inside the rectangle that the hit tests and
  // scroll use.
  const QRectF box(r.Left, r.Top, r.Width() - 1, r.Height() - 1);
  if (a->AMPMColor() != clNone || a->AMPMBorderColor() != clNone) {
    P.setBrush(a->AMPMColor() == clNone ? QBrush(Qt::NoBrush) : QBrush(Qc(a->AMPMColor())));
    P.setPen(a->AMPMBorderColor() == clNone ? QPen(Qt::NoPen) : QPen(Qc(a->AMPMBorderColor()), 1));
    if (a->AMPMFrame() == apRoundRect) P.drawRoundedRect(box, 2.5, 2.5);
    else P.drawRect(box);
  }
  P.setFont(QfOf(a->AMPMFont()));
  P.setPen(Qc(a->AMPMFont()->Color()));
  P.drawText(QRect(r.Left, r.Top, r.Width(), r.Height()), Qt::AlignCenter,
             FAM ? QStringLiteral("AM") : QStringLiteral("PM"));
}

void TKitWatch::DrawHands(QPainter& P) {
  const TWatchAppearance* a = FAppearance.get();
  const TDateTime t = GetDisplayTime();
  const dropdowns::TTimeParts p = dropdowns::SplitTime(t);
  const TPoint c = GetCenterPoint();
  const double R = GetRadius();
  auto at = [&](double Deg, double D) {
    const double rad = Deg * Pi / 180.0;
    return QPointF(c.X + std::sin(rad) * D, c.Y - std::cos(rad) * D);
  };
  // The hour hand moves half a degree per minute: 14:30 gives 2 * 30 + 15 = 75 degrees, and the
  // minute hand 180.
  const double hourDeg = (p.H % 12) * 30.0 + p.M * 0.5;
  const double minuteDeg = p.M * 6.0;
  P.setRenderHint(QPainter::Antialiasing);
  struct THand {
    double Deg, Tip, ShadowTip;
    TColor Color, Shadow;
    int Width;
    QPointF ShadowShift;
    double ArrowDeg, ArrowAt;
  };
  // Tips and shadow tips are fractions of the radius. The arrow values give the head's spread in
  // degrees and the distance along the hand where its sides start.
  const THand hands[] = {
      {hourDeg, 0.5, 0.46, a->HourPointer(), a->HourPointerShadow(), a->HourPointerSize(), QPointF(-1, 3), 10, 0.4},
      {minuteDeg, 0.7, 0.65, a->MinutePointer(), a->MinutePointerShadow(), a->MinutePointerSize(), QPointF(0, 3), 7,
       0.6}};
  for (const THand& h : hands) {
    if (a->PointerStyle() == psPointer) {
      QPolygonF shape;
      // A kite: the tail at 0.1 R behind the centre, the sides at 0.05 R, and the tip at the
      // hand's length.
      shape << at(h.Deg + 180, 0.1 * R) << at(h.Deg + 90, 0.05 * R) << at(h.Deg, h.Tip * R) << at(h.Deg - 90, 0.05 * R);
      P.setPen(Qt::NoPen);
      if (h.Shadow != clNone) {
        P.setBrush(Qc(h.Shadow, 80));
        P.drawPolygon(shape.translated(1, 3));
      }
      P.setBrush(Qc(h.Color));
      P.drawPolygon(shape);
      continue;
    }
    // psShortLine starts the hand at the centre; the other line styles extend it 0.1 R behind.
    const double q = a->PointerStyle() == psShortLine ? 0.0 : 0.1;
    const QPointF tail = at(h.Deg + 180, q * R), tip = at(h.Deg, h.Tip * R);
    if (h.Shadow != clNone) {
      P.setPen(QPen(Qc(h.Shadow, 80), h.Width));
      P.drawLine(tail + h.ShadowShift, at(h.Deg, h.ShadowTip * R) + h.ShadowShift);
    }
    P.setPen(QPen(Qc(h.Color), h.Width));
    P.drawLine(tail, tip);
    if (a->PointerStyle() == psLineArrow) {
      P.drawLine(at(h.Deg + h.ArrowDeg, h.ArrowAt * R), tip);
      P.drawLine(tip, at(h.Deg - h.ArrowDeg, h.ArrowAt * R));
    }
  }
  // A second hand appears only on a running clock with Second set.
  if (FSettings->Auto() && FSettings->Second()) {
    const double sDeg = p.S * 6.0;
    P.setPen(QPen(Qc(a->SecondPointer()), a->SecondPointerSize()));
    P.drawLine(at(sDeg + 180, 0.2 * R), at(sDeg, 0.9 * R));
  }
  const int s = a->CenterPointSize();
  if (s > 0) {
    const QRectF dot(c.X - s / 2.0, c.Y - s / 2.0, s, s);
    P.setPen(Qt::NoPen);
    if (a->CenterPointColor() != clNone) {
      P.setBrush(Qc(a->CenterPointColor()));
      P.drawEllipse(dot);
    }
    P.setBrush(Qt::NoBrush);
    int u = 0;
    if (a->CenterPointOuterBorderColor() != clNone) {
      // The outer ring is 20% of the point's size wide, and the inner ring shrinks by that: size
      // 10 gives a 2-wide outer ring and an inner ring 8 across with a 1-wide pen.
      u = WatchRound(s * 0.2);
      P.setPen(QPen(Qc(a->CenterPointOuterBorderColor()), u));
      P.drawEllipse(dot);
    }
    if (a->CenterPointBorderColor() != clNone) {
      const double inner = s - u;
      P.setPen(QPen(Qc(a->CenterPointBorderColor()), WatchRound(s * 0.1)));
      P.drawEllipse(QRectF(c.X - inner / 2, c.Y - inner / 2, inner, inner));
    }
  }
}

// --- published properties ------------------------------------------------------------

TF_PUBLISHED(TWatchAppearance, TPersistent) {
  using A = TWatchAppearance;
  // These defaults repeat SetDefaults; a value equal to its default is not stored, so a change to
  // one needs the other too.
  return TPublished<A>()
      .Object("AMPMFont", &A::AMPMFont, &A::SetAMPMFont)
      .Color("AMPMBorderColor", &A::AMPMBorderColor, &A::SetAMPMBorderColor)
      .Default(clBlack)
      .Color("AMPMColor", &A::AMPMColor, &A::SetAMPMColor)
      .Default(clWhite)
      .Enum("AMPMFrame", &A::AMPMFrame, &A::SetAMPMFrame)
      .Default(apRect)
      .Color("BorderColor", &A::BorderColor, &A::SetBorderColor)
      .Default(clBlack)
      .Integer("BorderWidth", &A::BorderWidth, &A::SetBorderWidth)
      .Default(4)
      .Color("BackgroundColor", &A::BackgroundColor, &A::SetBackgroundColor)
      .Default(clWhite)
      .Color("BackgroundColorTo", &A::BackgroundColorTo, &A::SetBackgroundColorTo)
      .Default(clNone)
      .Enum("BackgroundGradient", &A::BackgroundGradient, &A::SetBackgroundGradient)
      .Default(wgVertical)
      .Color("CenterPointBorderColor", &A::CenterPointBorderColor, &A::SetCenterPointBorderColor)
      .Default(clNone)
      .Color("CenterPointOuterBorderColor", &A::CenterPointOuterBorderColor, &A::SetCenterPointOuterBorderColor)
      .Default(clNone)
      .Color("CenterPointColor", &A::CenterPointColor, &A::SetCenterPointColor)
      .Default(clBlack)
      .Integer("CenterPointSize", &A::CenterPointSize, &A::SetCenterPointSize)
      .Default(4)
      .Object("HourFont", &A::HourFont, &A::SetHourFont)
      .Color("HourColor", &A::HourColor, &A::SetHourColor)
      .Default(clBlack)
      .Integer("HourMarkLength", &A::HourMarkLength, &A::SetHourMarkLength)
      .Default(0)
      .Integer("HourMarkWidth", &A::HourMarkWidth, &A::SetHourMarkWidth)
      .Default(1)
      .Enum("HourMarkStyle", &A::HourMarkStyle, &A::SetHourMarkStyle)
      .Default(hmsLine)
      .Color("HourPointer", &A::HourPointer, &A::SetHourPointer)
      .Default(clBlack)
      .Color("HourPointerShadow", &A::HourPointerShadow, &A::SetHourPointerShadow)
      .Default(clBtnShadow)
      .Integer("HourPointerSize", &A::HourPointerSize, &A::SetHourPointerSize)
      .Default(4)
      .Color("MinuteColor", &A::MinuteColor, &A::SetMinuteColor)
      .Default(0x808080)
      .Color("MinutePointer", &A::MinutePointer, &A::SetMinutePointer)
      .Default(clBlack)
      .Color("MinutePointerShadow", &A::MinutePointerShadow, &A::SetMinutePointerShadow)
      .Default(clBtnShadow)
      .Integer("MinutePointerSize", &A::MinutePointerSize, &A::SetMinutePointerSize)
      .Default(3)
      .Integer("MinuteMarkLength", &A::MinuteMarkLength, &A::SetMinuteMarkLength)
      .Default(0)
      .Integer("MinuteMarkWidth", &A::MinuteMarkWidth, &A::SetMinuteMarkWidth)
      .Default(1)
      .Object("Picture", &A::Picture, &A::SetPicture)
      .Enum("PointerStyle", &A::PointerStyle, &A::SetPointerStyle)
      .Default(psLine)
      .Color("SecondPointer", &A::SecondPointer, &A::SetSecondPointer)
      .Default(0x0000FF)
      .Integer("SecondPointerSize", &A::SecondPointerSize, &A::SetSecondPointerSize)
      .Default(1)
      .Enum("Shape", &A::Shape, &A::SetShape)
      .Default(wsCircle)
      .Integer("Size", &A::Size, &A::SetSize)
      .Default(0)
      .Enum("TickMarks", &A::TickMarks, &A::SetTickMarks)
      .Default(tmAll);
}

TF_PUBLISHED(TWatchSettings, TPersistent) {
  using S = TWatchSettings;
  return TPublished<S>()
      .Boolean("Auto", &S::Auto, &S::SetAuto)
      .Default(false)
      .Integer("TimeOffset", &S::TimeOffset, &S::SetTimeOffset)
      .Default(0)
      .Boolean("Second", &S::Second, &S::SetSecond)
      .Default(true);
}

// Version is published for display only and never stored. Its setter is whatever SetVersion does.
TF_PUBLISHED(TKitWatch, TComponent) {
  using W = TKitWatch;
  // The style first: it presets the appearance that follows it.
  return PublishedControl<W>()
      .Object("PopupMenu", &W::PopupMenu, &W::SetPopupMenu)
      .Enum("Style", &W::Style, &W::SetStyle)
      .Default(wsClassic)
      .Boolean("Animation", &W::Animation, &W::SetAnimation)
      .Default(true)
      .Integer("AnimationFactor", &W::AnimationFactor, &W::SetAnimationFactor)
      .Default(10)
      .Object("Appearance", &W::Appearance, &W::SetAppearance)
      .Boolean("ReadOnly", &W::ReadOnly, &W::SetReadOnly)
      .Default(false)
      .Integer("Resolution", &W::Resolution, &W::SetResolution)
      .Default(1)
      .Object("Settings", &W::Settings, &W::SetSettings)
      .Boolean("ShowAMPM", &W::ShowAMPM, &W::SetShowAMPM)
      .Default(true)
      .Boolean("ShowNumbers", &W::ShowNumbers, &W::SetShowNumbers)
      .Default(true)
      .DateTime("Time", &W::Time, &W::SetTime)
      .String("Version", &W::Version, &W::SetVersion)
      .Stored(false)
      .Event("OnChange", &W::OnChange);
}
