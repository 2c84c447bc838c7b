// The drop-down edits' drawing and text routines: the stepped gradient's
// bands, colour mixing and darkening, text fitting, and hexadecimal texts
// (held at the largest Integer instead of overflowing).

#include <gtest/gtest.h>

#include "dropdowns/DropDownHelpers.h"
#include "tests/support/PixelProbes.h"

using namespace dropdowns;

namespace {

// A white bitmap of the given size, painted on by Paint, as an image.
template <class F>
QImage Painted(int Width, int Height, F&& Paint) {
  TBitmap bitmap;
  bitmap.SetSize(Width, Height);
  bitmap.Canvas()->Brush()->SetColor(0xFFFFFF);
  bitmap.Canvas()->FillRect(TRect(0, 0, Width, Height));
  Paint(bitmap.Canvas());
  return bitmap.ToImage();
}

// The colour of band i of a gradient as the routine defines it.
uint32_t BandColor(uint32_t From, uint32_t To, int I, int N) {
  auto channel = [&](int Shift) {
    const int a = int(From >> Shift & 0xFF), b = int(To >> Shift & 0xFF);
    return uint32_t(a + int(std::nearbyint(double(I) * (b - a) / N))) << Shift;
  };
  return channel(0) | channel(8) | channel(16);
}

}  // namespace

TEST(SteppedGradient, BandsAreRoundedSizePlusOneAndOverlapByAPixel) {
  struct TCase {
    const char* Name;
    int Width, Height, Steps;
    bool Horizontal;
  };
  const TCase cases[] = {
      {"80 steps over 81 pixels: 2-pixel bands", 81, 10, 80, true},
      {"stacked", 10, 81, 80, false},
      {"4 steps over 41 pixels", 41, 6, 4, true},
      {"0 steps: one band", 30, 6, 0, true},
  };
  const uint32_t from = 0x000000, to = 0xC86420;  // BGR
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QImage image = Painted(c.Width, c.Height, [&](TCanvas* Canvas) {
      PaintSteppedGradient(Canvas, TColor(from), TColor(to), c.Horizontal, TRect(0, 0, c.Width, c.Height), c.Steps);
    });
    const int n = std::max(c.Steps, 1);
    const int extent = c.Horizontal ? c.Width : c.Height;
    const double size = double(extent - 1) / n;
    // Each band's first pixel has the band's colour; the last band's last
    // pixel too (it stops one step short of the end colour).
    for (int i = 0; i < n; ++i) {
      const int at = int(std::nearbyint(i * size));
      const uint32_t got = c.Horizontal ? probe::BgrAt(image, at, c.Height / 2) : probe::BgrAt(image, c.Width / 2, at);
      ASSERT_EQ(got, BandColor(from, to, i, n)) << "band " << i;
    }
    const int lastPixel = std::min(extent - 1, int(std::nearbyint((n - 1) * size)) + int(std::nearbyint(size)));
    const uint32_t last = c.Horizontal ? probe::BgrAt(image, lastPixel, 0) : probe::BgrAt(image, 0, lastPixel);
    EXPECT_EQ(last, BandColor(from, to, n - 1, n));
    EXPECT_NE(last, to);
  }
}

TEST(SteppedGradient, EightyStepsOverEightyOnePixelsMakeTwoPixelBands) {
  const QImage image = Painted(81, 4, [](TCanvas* Canvas) {
    PaintSteppedGradient(Canvas, 0x000000, 0xFFFFFF, true, TRect(0, 0, 81, 4), 80);
  });
  // Band 1 starts at 1 and is 2 wide, so pixel 1 is band 1's and pixel 2
  // is band 2's (which overlaps it): every pixel steps.
  EXPECT_EQ(probe::BgrAt(image, 0, 0), BandColor(0, 0xFFFFFF, 0, 80));
  EXPECT_EQ(probe::BgrAt(image, 1, 0), BandColor(0, 0xFFFFFF, 1, 80));
  EXPECT_EQ(probe::BgrAt(image, 2, 0), BandColor(0, 0xFFFFFF, 2, 80));
  EXPECT_EQ(probe::BgrAt(image, 80, 0), BandColor(0, 0xFFFFFF, 79, 80));
}

TEST(DropDownColors, MixAndDarken) {
  struct TMix {
    TColor A, B;
    int Percent;
    TColor Expected;
  };
  const TMix mixes[] = {
      {0x102030, 0xF0E0D0, 100, 0x102030}, {0x102030, 0xF0E0D0, 150, 0x102030}, {0x102030, 0xF0E0D0, 0, 0xF0E0D0},
      {0x102030, 0xF0E0D0, -5, 0xF0E0D0},  {0x000000, 0xFFFFFF, 50, 0x808080},  {0x0000C8, 0x000000, 25, 0x000032},
  };
  for (const TMix& m : mixes) EXPECT_EQ(MixColors(m.A, m.B, m.Percent), m.Expected) << m.Percent;

  struct TDarken {
    TColor Color;
    int DR, DG, DB;
    TColor Expected;
  };
  const TDarken darkens[] = {
      {0xF5F0E1, -10, -10, 0, 0xF5D8CA},  // 225 x 0.9 = 202.5 rounds to even 202
      {0x808080, 20, 20, 20, 0x808080},   // positive: unchanged
      {0x000000, 12, -4, 0, 0x00000C},    // zero channels: max(d, 0)
      {0x0000FF, -50, 0, 0, 0x000080},    // 127.5 rounds to even 128
  };
  for (const TDarken& d : darkens) EXPECT_EQ(DarkenColor(d.Color, d.DR, d.DG, d.DB), d.Expected) << d.Color;
}

TEST(HexToInt, DigitsOthersCountZeroAndOverflowIsHeld) {
  struct TCase {
    const char* Text;
    int Expected;
  };
  const TCase cases[] = {
      {"", 0},
      {"ff", 255},
      {"FF", 255},
      {"1G", 16},  // G counts 0
      {"7fffffff", 0x7FFFFFFF},
      {"80000000", 0x7FFFFFFF},                  // one past: held
      {"ffffffffffffffffffff", 0x7FFFFFFF},      // far past: held, not wrapped
      {"0000000000000000000012", 0x12},          // leading zeros are no overflow
  };
  for (const TCase& c : cases) EXPECT_EQ(HexToInt(QString::fromLatin1(c.Text)), c.Expected) << c.Text;
}

TEST(DropDownText, ClassifiersAndCase) {
  for (QChar ch : QStringLiteral(",-;")) EXPECT_TRUE(IsRangeSeparator(ch)) << ch.toLatin1();
  for (QChar ch : QStringLiteral(".+ 0a")) EXPECT_FALSE(IsRangeSeparator(ch)) << ch.toLatin1();
  EXPECT_EQ(CaseText(QStringLiteral("aBc"), true), QStringLiteral("aBc"));
  EXPECT_EQ(CaseText(QStringLiteral("aBc"), false), QStringLiteral("ABC"));
  TFormatSettings settings;
  settings.ThousandSeparator = u'.';
  EXPECT_EQ(RemoveThousandSeparators(QStringLiteral("1.234.567,5"), settings), QStringLiteral("1234567,5"));
}

TEST(DropDownText, FitTextToWidth) {
  TBitmap bitmap;
  bitmap.SetSize(10, 10);
  TCanvas* canvas = bitmap.Canvas();
  const QString text = QStringLiteral("Alphabetical");
  const int full = canvas->TextWidth(text);
  const int dots = canvas->TextWidth(QStringLiteral("..."));
  EXPECT_EQ(FitTextToWidth(canvas, text, full, true), text);
  // Narrower: the longest prefix that with "..." is narrower than the width.
  const int width = full - 1;
  const QString fitted = FitTextToWidth(canvas, text, width, true);
  ASSERT_TRUE(fitted.endsWith(QStringLiteral("...")));
  const QString prefix = fitted.chopped(3);
  EXPECT_TRUE(text.startsWith(prefix));
  EXPECT_LT(canvas->TextWidth(fitted), width);
  EXPECT_GE(canvas->TextWidth(text.left(prefix.size() + 1) + QStringLiteral("...")), width);
  // Nothing fits, not even the dots: the full text unchanged.
  EXPECT_EQ(FitTextToWidth(canvas, text, dots - 1, true), text);
  // Without the ellipsis just the prefix.
  const QString plain = FitTextToWidth(canvas, text, width, false);
  EXPECT_TRUE(text.startsWith(plain));
  EXPECT_LT(canvas->TextWidth(plain), width);
}

TEST(DropDownScale, NinetySixIsOneAndHigherResolutionsGrow) {
  EXPECT_EQ(DpiScaleFor(96), 1.0);
  EXPECT_GT(DpiScaleFor(144), 1.3);
  EXPECT_LT(DpiScaleFor(144), 1.7);
  EXPECT_GT(DpiScaleFor(192), DpiScaleFor(144));
}
