// The analog clock: hit tests, parts, keys, the pop-up's key commands,
// animation on the manual clock, mouse, presets, component styles and its
// picture.

#include "dropdowns/KitWatch.h"
#include "platform/vcl/PngImage.h"

#include "tests/dropdowns/DropDownTestSupport.h"
#include "tests/support/PixelProbes.h"

using namespace vcltest;
using namespace droptest;

namespace {

class KitWatchTest : public DropDownFormTest {
 public:
  TKitWatch* MakeWatch(int Size = 180) {
    auto* w = new TKitWatch(Form.get());
    w->SetParent(Form.get());
    w->SetBounds(200, 10, Size, Size);
    w->OnChange = [this](TObject*) { ++Changes; };
    return w;
  }
  static QString Hms(TDateTime T) { return FormatDateTime(QStringLiteral("hh:nn:ss"), T); }
  static TDateTime At(int H, int M, int S = 0) { return EncodeTime(H, M, S, 0); }
  int Changes = 0;
};

}  // namespace

TEST_F(KitWatchTest, HitTestsRoundHalfToEvenAndNeverGiveSixty) {
  TKitWatch* w = MakeWatch();
  const TPoint c = w->GetCenterPoint();
  ASSERT_EQ(c, TPoint(90, 90));
  struct TCase {
    int Dx, Dy, Resolution;
    bool AM;
    int Minute, Hour;
  };
  const TCase cases[] = {
      {0, 0, 1, true, 23, 5},       // the centre: one pixel each way, 45 degrees
      {0, 0, 1, false, 23, 17},     // the same in the afternoon
      {0, -60, 1, true, 0, 0},      // straight up: 12 o'clock
      {0, -60, 1, false, 0, 12},    // noon
      {60, 0, 1, true, 15, 3},      // right: a quarter past
      {0, 60, 1, true, 30, 6},      // down
      {-60, 0, 1, true, 45, 9},     // left
      {-60, -3, 1, false, 45, 21},  // left, slightly above, afternoon
      {-7, -60, 1, true, 59, 0},    // just before 12: 12 o'clock of the morning half (0)
      {-7, -60, 1, false, 59, 12},  // ... and of the afternoon half (12): the half stays
      {12, -60, 4, true, 0, 0},     // minute 2 at resolution 4: Round(0.5) = 0
      {35, -45, 4, true, 8, 2},     // minute 6 at resolution 4: Round(1.5) * 4 = 8
      {-12, -60, 5, true, 0, 0},    // minute 58 at resolution 5: 60 -> 0
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(testing::Message() << k.Dx << "," << k.Dy << " res " << k.Resolution);
    w->SetResolution(k.Resolution);
    w->SetAnimation(false);
    w->SetTime(At(k.AM ? 1 : 13, 0));
    EXPECT_EQ(w->IsAM(), k.AM);
    EXPECT_EQ(w->XYToMinute(c.X + k.Dx, c.Y + k.Dy), k.Minute);
    EXPECT_EQ(w->XYToHour(c.X + k.Dx, c.Y + k.Dy), k.Hour);
  }
  w->SetResolution(31);
  EXPECT_EQ(w->Resolution(), 5);
  w->SetResolution(30);
  EXPECT_EQ(w->Resolution(), 30);
}

TEST_F(KitWatchTest, PartsAcrossTheHourAndTheDayAndInvalidMinutes) {
  TKitWatch* w = MakeWatch();
  w->SetAnimation(false);
  struct TCase {
    TDateTime From;
    int Hour, Minute;  // -1: not set
    const char* Result;
    int Changes;
  };
  const TCase cases[] = {
      {At(10, 45), -1, 0, "11:00:00", 1},     // past the half hour: the hour follows
      {At(10, 15), -1, 0, "10:00:00", 1},     // before it: the hour stays
      {At(23, 45, 7), -1, 0, "00:00:07", 1},  // across midnight, seconds kept
      {At(9, 30), 9, -1, "09:30:00", 0},      // the current hour: nothing
      {At(9, 30), -1, 30, "09:30:00", 0},     // the current minute: nothing
      {At(9, 30), 21, -1, "21:30:00", 1},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Result);
    w->SetTime(k.From);
    Changes = 0;
    if (k.Hour >= 0) w->SetHour(Byte(k.Hour));
    if (k.Minute >= 0) w->SetMinute(Byte(k.Minute));
    EXPECT_EQ(Hms(w->Time()), QString::fromLatin1(k.Result));
    EXPECT_EQ(Changes, k.Changes);
  }
  w->SetTime(At(8, 20));
  for (int bad : {60, 61, 255}) {
    try {
      w->SetMinute(Byte(bad));
      ADD_FAILURE() << "no error for " << bad;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Invalid time"));
    }
  }
  EXPECT_EQ(Hms(w->Time()), QStringLiteral("08:20:00"));
}

TEST_F(KitWatchTest, KeysStepTheTimeAndWrapWithinTheDay) {
  TKitWatch* w = MakeWatch();
  w->SetAnimation(false);
  w->SetTabStop(true);
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  w->SetFocus();
  Pump();
  struct TCase {
    TDateTime From;
    int Resolution;
    WORD Key;
    bool Ctrl;
    const char* Result;
  };
  const TCase cases[] = {
      {At(10, 10), 1, VK_RIGHT, false, "10:11:00"}, {At(10, 10), 5, VK_DOWN, false, "10:15:00"},
      {At(10, 10), 5, VK_LEFT, false, "10:05:00"},  {At(10, 10), 1, VK_UP, true, "09:10:00"},
      {At(0, 0), 1, VK_LEFT, false, "23:59:00"},  // the day before midnight, never a negative time
      {At(0, 30), 1, VK_UP, true, "23:30:00"},      {At(23, 59, 30), 1, VK_RIGHT, false, "00:00:30"},
      {At(23, 30), 1, VK_DOWN, true, "00:30:00"},   {At(17, 42), 1, VK_HOME, false, "00:00:00"},
      {At(17, 42), 1, VK_END, false, "06:00:00"},   {At(17, 42, 9), 1, VK_NUMPAD7, false, "07:42:09"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Result);
    w->SetTime(k.From);
    w->SetResolution(k.Resolution);
    Changes = 0;
    Key(k.Key, k.Ctrl ? TShiftState() << ssCtrl : TShiftState());
    EXPECT_EQ(Hms(w->Time()), QString::fromLatin1(k.Result));
    EXPECT_EQ(Changes, 1);
  }
  w->SetReadOnly(true);
  w->SetTime(At(4, 4));
  Key(VK_RIGHT);
  EXPECT_EQ(Hms(w->Time()), QStringLiteral("04:04:00"));
}

TEST_F(KitWatchTest, PopupKeyCommands) {
  TKitWatch* w = MakeWatch();
  w->SetAnimation(false);
  struct TCase {
    TDateTime From;
    Word Key;
    const char* Result;
  };
  const TCase cases[] = {
      {At(14, 5), 'A', "02:05:00"},       {At(2, 5), 'A', "02:05:00"},       {At(2, 5), 'P', "14:05:00"},
      {At(22, 5), VK_PRIOR, "23:05:00"},  {At(23, 5), VK_PRIOR, "00:05:00"}, {At(0, 5), VK_NEXT, "23:05:00"},
      {At(5, 5), VK_NEXT, "04:05:00"},    {At(5, 5), VK_HOME, "12:05:00"},   {At(5, 5), VK_LEFT, "05:04:00"},
      {At(0, 0, 9), VK_LEFT, "23:59:09"}, {At(5, 58), VK_RIGHT, "05:59:00"}, {At(5, 59), VK_RIGHT, "06:00:00"},
      {At(23, 59), VK_RIGHT, "00:00:00"}, {At(5, 35), VK_END, "06:00:00"},   {At(5, 25), VK_END, "05:00:00"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Result);
    w->SetTime(k.From);
    w->HandleKey(k.Key);
    EXPECT_EQ(Hms(w->Time()), QString::fromLatin1(k.Result));
  }
  w->Settings()->SetAuto(true);
  const TDateTime before = w->Time();
  w->HandleKey(VK_PRIOR);
  EXPECT_EQ(w->Time(), before);
  w->Settings()->SetAuto(false);
}

// The animation against a plain reference: each tick moves the hand by a
// tenth of the remaining way (at least one step), and only the step that
// reaches the target is reported.
TEST_F(KitWatchTest, AnimatedHandsFollowAPlainReference) {
  TKitWatch* w = MakeWatch();
  struct TCase {
    TDateTime From;
    bool Hour;
    int Target;
    const char* Result;
  };
  const TCase cases[] = {
      {At(10, 5), false, 50, "10:50:00"}, {At(10, 50), false, 5, "10:05:00"}, {At(10, 45), false, 0, "11:00:00"},
      {At(23, 40), false, 0, "00:00:00"}, {At(1, 0), true, 23, "23:00:00"},   {At(23, 0), true, 0, "00:00:00"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Result);
    w->SetAnimation(false);
    w->SetTime(k.From);
    w->SetAnimation(true);
    Changes = 0;
    Word h0, m0, s0, ms0;
    DecodeTime(k.From, h0, m0, s0, ms0);
    int ref = k.Hour ? h0 : m0;
    const int to = (!k.Hour && k.Target == 0 && ref > 30) ? 60 : k.Target;
    if (k.Hour) w->SetHour(Byte(k.Target));
    else w->SetMinute(Byte(k.Target));
    EXPECT_TRUE(w->Animating());
    int ticks = 0;
    while (w->Animating() && ticks < 200) {
      const int step = std::max(1, WatchRound(std::abs(to - ref) / 10.0));
      ref = ref < to ? std::min(to, ref + step) : std::max(to, ref - step);
      Clock->Advance(1);
      ++ticks;
      Word h, m, s, ms;
      DecodeTime(w->Time(), h, m, s, ms);
      EXPECT_EQ(k.Hour ? int(h) : int(m), ref % 60) << "tick " << ticks;
    }
    EXPECT_FALSE(w->Animating());
    EXPECT_LT(ticks, 60);
    EXPECT_EQ(Hms(w->Time()), QString::fromLatin1(k.Result));
    EXPECT_EQ(Changes, 1);
  }
}

TEST_F(KitWatchTest, ClicksSetTheMinuteTheHourAndTheHalfOfTheDay) {
  TKitWatch* w = MakeWatch();
  w->SetAnimation(false);
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  const TPoint c = w->GetCenterPoint();
  const TRect ampm = w->GetAMPMRect();
  ASSERT_GT(ampm.Width(), 8);
  struct TCase {
    TDateTime From;
    int X, Y;
    const char* Result;
  };
  const TCase cases[] = {
      {At(8, 10), 178, 178, "08:23:00"},                           // a corner, outside the dial: the minute
      {At(8, 10), 1, 1, "08:53:00"},                               // the other corner
      {At(8, 10), c.X + 50, c.Y, "03:10:00"},                      // inside the dial: the hour (AM)
      {At(20, 10), c.X + 50, c.Y, "15:10:00"},                     // ... in the afternoon
      {At(8, 10), c.X, (ampm.Top + ampm.Bottom) / 2, "20:10:00"},  // the AM/PM box
      {At(20, 10), c.X, (ampm.Top + ampm.Bottom) / 2, "08:10:00"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Result);
    w->SetTime(k.From);
    Click(w, k.X, k.Y);
    EXPECT_EQ(Hms(w->Time()), QString::fromLatin1(k.Result));
  }
  w->SetShowAMPM(false);
  EXPECT_EQ(w->GetAMPMRect(), TRect(-1, -1, -1, -1));
  w->SetReadOnly(true);
  w->SetTime(At(8, 10));
  Click(w, 178, 178);
  EXPECT_EQ(Hms(w->Time()), QStringLiteral("08:10:00"));
}

TEST_F(KitWatchTest, PresetsAndComponentStyles) {
  TKitWatch* w = MakeWatch();
  // A new clock shows the defaults; Classic is already the style.
  w->SetStyle(wsClassic);
  EXPECT_EQ(w->Appearance()->HourMarkLength(), 0);
  w->SetStyle(wsTower);
  EXPECT_EQ(w->Appearance()->Shape(), wsRect);
  EXPECT_EQ(w->Appearance()->AMPMColor(), TColor(0xB1F0FE));
  EXPECT_TRUE(w->ShowAMPM());  // the tower keeps the indicator as it was
  EXPECT_FALSE(w->ShowNumbers());
  w->Appearance()->SetBorderWidth(3);
  w->SetStyle(wsCustom);
  EXPECT_EQ(w->Appearance()->BorderWidth(), 3);
  // Mark lengths from the size, held at 255 on big controls.
  struct TSized {
    int Side;
    int HourMark, MinuteMark;
  };
  for (const TSized& k : {TSized{180, 40, 60}, TSized{900, 200, 255}, TSized{2000, 255, 255}}) {
    SCOPED_TRACE(k.Side);
    w->SetStyle(wsCustom);
    w->SetBounds(0, 0, k.Side, k.Side);
    w->SetStyle(wsSuperNova);
    EXPECT_EQ(w->Appearance()->HourMarkLength(), k.HourMark);
    EXPECT_EQ(w->Appearance()->MinuteMarkLength(), k.MinuteMark);
  }
  TWatchAppearance before;
  before.Assign(w->Appearance());
  w->SetComponentStyle(tsCustom);
  EXPECT_EQ(w->Appearance()->BackgroundColor(), before.BackgroundColor());
  w->SetComponentStyle(tsOffice2010Black);
  EXPECT_EQ(w->Appearance()->BackgroundColor(), TColor(0xBFBFBF));
  EXPECT_EQ(w->Appearance()->HourPointer(), TColor(0x6D6D6D));
  EXPECT_EQ(w->Appearance()->AMPMColor(), TColor(0x919191));
  w->Appearance()->SetBackgroundColor(0x123456);
  w->SetComponentStyle(tsWindows10);
  EXPECT_EQ(w->Appearance()->BackgroundColor(), TColor(0x123456));
  EXPECT_EQ(w->Appearance()->CenterPointOuterBorderColor(), clBlack);
  EXPECT_EQ(w->Appearance()->HourFont()->Color(), clBlack);
  EXPECT_EQ(w->Version(), QStringLiteral("1.3.0.2"));
}

// A preset sets a font's weight only where it names one (regular or bold);
// elsewhere the font keeps the weight it had.
TEST_F(KitWatchTest, PresetsLeaveTheWeightTheyDoNotName) {
  TKitWatch* w = MakeWatch();
  struct TCase {
    TWatchStyle Style;
    bool HourBoldKept, AMPMBoldKept;
  };
  const TCase cases[] = {
      {wsBlack, true, false},   {wsGray, false, true},     {wsSports, true, true},
      {wsSmooth, true, true},   {wsEmerald, false, false}, {wsBlackWhite, true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Style));
    w->SetStyle(wsCustom);
    for (TFont* f : {w->Appearance()->HourFont(), w->Appearance()->AMPMFont()})
      f->SetStyle(TFontStyles{fsBold, fsItalic});
    w->SetStyle(c.Style);
    EXPECT_EQ(w->Appearance()->HourFont()->Style().Contains(fsBold), c.HourBoldKept);
    EXPECT_EQ(w->Appearance()->AMPMFont()->Style().Contains(fsBold), c.AMPMBoldKept);
    EXPECT_TRUE(w->Appearance()->HourFont()->Style().Contains(fsItalic));
  }
}

TEST_F(KitWatchTest, TheFaceInTwoStylesAndOnlyTheHandsRedrawnOnATimeChange) {
  struct TStyle {
    const char* Name;
    TVDXStyle Style;
    uint32_t Ground, Ink;
  };
  const TStyle styles[] = {{"windows7", tsWindows7, 0xFDFBFA, 0xFBD6B8},
                           {"office2010black", tsOffice2010Black, 0xBFBFBF, 0x6D6D6D}};
  for (const TStyle& st : styles) {
    SCOPED_TRACE(st.Name);
    TKitWatch* w = MakeWatch();
    w->SetAnimation(false);
    w->SetComponentStyle(st.Style);
    w->SetTime(At(3, 0));
    QImage face = w->Render();
    face.save(PicturePath(QStringLiteral("watch-%1-0300.png").arg(QString::fromLatin1(st.Name))));
    const TPoint c = w->GetCenterPoint();
    // The dial's ground between the centre and 9 o'clock.
    const QRgb ground = 0xFF000000 | qRgb(st.Ground & 0xFF, (st.Ground >> 8) & 0xFF, (st.Ground >> 16) & 0xFF);
    // The dial's ground (a gentle gradient in some styles) away from the hands.
    EXPECT_TRUE(probe::Near(probe::At(face, c.X - 40, c.Y - 30), ground, 12));
    // At 3:00 the hour hand points right and the minute hand up, in ink.
    EXPECT_TRUE(probe::Near(probe::At(face, c.X + 30, c.Y),
                            0xFF000000 | qRgb(st.Ink & 0xFF, (st.Ink >> 8) & 0xFF, (st.Ink >> 16) & 0xFF), 24));
    EXPECT_TRUE(probe::Near(probe::At(face, c.X, c.Y - 45),
                            0xFF000000 | qRgb(st.Ink & 0xFF, (st.Ink >> 8) & 0xFF, (st.Ink >> 16) & 0xFF), 24));
    EXPECT_TRUE(probe::Near(probe::At(face, c.X - 30, c.Y), ground, 12));  // nothing at 9
    const int renders = w->DialRenders();
    w->SetTime(At(9, 0));
    face = w->Render();
    EXPECT_EQ(w->DialRenders(), renders);
    EXPECT_TRUE(probe::Near(probe::At(face, c.X + 30, c.Y), ground, 12));
    EXPECT_FALSE(probe::Near(probe::At(face, c.X - 30, c.Y), ground, 12));
    face.save(PicturePath(QStringLiteral("watch-%1-0900.png").arg(QString::fromLatin1(st.Name))));
    delete w;
  }
}

// A picture as the dial is drawn transparent: a picture that is no PNG takes
// the colour of its top-left pixel as the transparent colour (the clock's
// colour shows there); a PNG keeps its own transparency, so its top-left
// colour is drawn.
TEST_F(KitWatchTest, APictureOtherThanPngIsTransparentWhereItHasItsTopLeftColour) {
  TBitmap bmp;
  bmp.SetSize(40, 40);
  bmp.Canvas()->Brush()->SetStyle(bsSolid);
  bmp.Canvas()->Brush()->SetColor(TColor(0xFF00FF));
  bmp.Canvas()->FillRect(TRect(0, 0, 40, 40));
  bmp.Canvas()->Brush()->SetColor(TColor(kBlue));
  bmp.Canvas()->FillRect(TRect(10, 10, 30, 30));
  TPngImage png;
  png.Assign(&bmp);
  struct TCase {
    const char* Name;
    TGraphic* Graphic;
    QRgb Corner;
  };
  const TCase cases[] = {{"bitmap", &bmp, qRgb(255, 0, 0)}, {"png", &png, qRgb(255, 0, 255)}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TKitWatch* w = MakeWatch(160);
    w->SetColor(TColor(kRed));
    TPicture picture;
    picture.SetGraphic(c.Graphic);
    w->Appearance()->SetPicture(&picture);
    const QImage face = w->Render();
    face.save(PicturePath(QStringLiteral("watch-picture-%1.png").arg(QString::fromLatin1(c.Name))));
    EXPECT_TRUE(probe::Near(probe::At(face, 3, 3), 0xFF000000 | c.Corner)) << std::hex << probe::At(face, 3, 3);
    // The picture's blue square, stretched over the middle of the client.
    EXPECT_TRUE(probe::Near(probe::At(face, 50, 110), 0xFF0000FF)) << std::hex << probe::At(face, 50, 110);
    delete w;
  }
}

// Running, the AM/PM box shows the half of the shown time, its offset
// included: the same picture as a stopped clock showing that time.
TEST_F(KitWatchTest, TheRunningClocksAmPmFollowsTheShownTime) {
  TKitWatch* running = MakeWatch();
  running->SetAnimation(false);
  running->SetShowAMPM(true);
  TKitWatch* still = MakeWatch();
  still->SetAnimation(false);
  still->SetShowAMPM(true);
  still->SetLeft(0);
  const TRect box = running->GetAMPMRect();
  ASSERT_TRUE(box.Width() > 8 && box.Height() > 4);
  const QRect area(box.Left, box.Top, box.Width(), box.Height());
  running->Settings()->SetAuto(true);
  // The seconds' hand is not drawn: the stopped clock shows the same hands.
  running->Settings()->SetSecond(false);
  // Offsets of 0 and 12 hours: the second shows the other half of the day.
  for (int offset : {0, 720, 0}) {
    SCOPED_TRACE(offset);
    running->Settings()->SetTimeOffset(offset);
    QImage face;
    Word h = 0, m = 0, s = 0, ms = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
      Word h0, m0, s0, ms0;
      DecodeTime(Now() + offset / 1440.0, h0, m0, s0, ms0);
      face = running->Render();
      DecodeTime(Now() + offset / 1440.0, h, m, s, ms);
      if (h0 == h && m0 == m) break;  // not across a change of the minute
    }
    EXPECT_EQ(running->IsAM(), h < 12);
    still->SetTime(EncodeTime(h, m, 0, 0));
    const QImage reference = still->Render();
    still->SetTime(EncodeTime((h + 12) % 24, m, 0, 0));
    const QImage otherHalf = still->Render();
    ASSERT_NE(reference.copy(area), otherHalf.copy(area)) << "the box tells the halves apart";
    EXPECT_EQ(face.copy(area), reference.copy(area)) << "the AM/PM box shows " << (h < 12 ? "AM" : "PM");
    face.save(PicturePath(QStringLiteral("watch-running-offset-%1.png").arg(offset)));
  }
}

// A click near the 12 sets 12 o'clock of the half shown (0 in the
// morning, 12 in the afternoon): the half of the day does not flip.
TEST_F(KitWatchTest, AClickNearTwelveKeepsTheHalfOfTheDay) {
  TKitWatch* w = MakeWatch();
  w->SetAnimation(false);
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  const TPoint c = w->GetCenterPoint();
  // Minute 58 and 59 of the dial (a little left of the 12), and the 12.
  struct TCase {
    TDateTime From;
    int Dx;
    const char* Result;
  };
  const TCase cases[] = {
      {At(8, 10), -10, "00:10:00"}, {At(8, 10), -5, "00:10:00"}, {At(8, 10), 0, "00:10:00"},
      {At(20, 10), -10, "12:10:00"}, {At(20, 10), -5, "12:10:00"}, {At(20, 10), 0, "12:10:00"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Result);
    w->SetTime(k.From);
    Click(w, c.X + k.Dx, c.Y - 50);
    EXPECT_EQ(Hms(w->Time()), QString::fromLatin1(k.Result));
  }
}
