// The glyphs the grid draws from the program's resources, and the layered
// windows it shows pictures in (through its wrappers of the platform's
// calls): the picture with its alpha, opaque or with a colour key, the
// window moved and sized, the constant opacity, and the errors.

#include <gtest/gtest.h>

#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QWidget>

#include "grid/model/KitGridDraw.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/win32/LayeredWindows.h"
#include "tests/harness/Harness.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/TestSupport.h"

// Registers the compiled-in resource collection so that the ":/" paths read below and the resource
// lookups inside DrawResourceGlyph both resolve.
static void InitGlyphs() { Q_INIT_RESOURCE(KitGraphicsGlyphs); }

namespace {

// Paints onto a W x H bitmap filled white first, then returns it as RGB32. Any pixel still white
// was untouched, and two results compare pixel for pixel without alpha in the way.
QImage Drawn(int W, int H, const std::function<void(TCanvas*)>& Draw) {
  TBitmap bitmap;
  bitmap.SetSize(W, H);
  bitmap.Canvas()->Brush()->SetColor(clWhite);
  bitmap.Canvas()->FillRect(TRect(0, 0, W, H));
  Draw(bitmap.Canvas());
  return bitmap.ToImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

// A resource glyph is the resource's picture drawn as
// DrawScaledTransparentBitmap draws it, whatever the case of its name.
TEST(GridResourceGlyph, DrawsTheNamedResourceScaled) {
  InitGlyphs();
  struct TCase {
    const char* Name;
    double Scale;
    bool Exists;
  };
  // The first two names differ only in case and must give the same glyph. The last two have no
  // resource behind them, so nothing may be drawn for them.
  const TCase cases[] = {
      {"KITGRAPHICSCLOSESVG", 1.0, true}, {"KitGRAPHICSCloseSvg", 1.0, true}, {"kitgraphicsdownsvg", 2.0, true},
      {"KITGRAPHICSUPSVG", 1.5, true},    {"NOSUCHGLYPH", 1.0, false},        {"", 1.0, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString name = QString::fromLatin1(c.Name);
    const TRect r(4, 4, 60, 60);
    const QImage image = Drawn(64, 64, [&](TCanvas* canvas) { DrawResourceGlyph(canvas, clYellow, r, c.Scale, name); });
    // A missing resource is no error: the canvas stays entirely white.
    if (!c.Exists) {
      EXPECT_EQ(probe::Count(image, probe::NotBgr(0xFFFFFF)), 0);
      continue;
    }
    // The reference: the resource laid on yellow, drawn scaled.
    const QImage resource(QStringLiteral(":/") + name.toUpper());
    ASSERT_FALSE(resource.isNull());
    ASSERT_TRUE(resource.hasAlphaChannel());
    // Flattens the glyph onto yellow (255, 255, 0): red and green move toward 255 and blue toward
    // 0 as alpha falls. For example, a blue-channel value of 0 with alpha 0.5 becomes
    // qRound(127.5) = 128 in red and green and 0 in blue.
    QImage flat(resource.size(), QImage::Format_RGB32);
    for (int y = 0; y < resource.height(); ++y)
      for (int x = 0; x < resource.width(); ++x) {
        const QColor p = resource.pixelColor(x, y);
        const double a = p.alphaF();
        flat.setPixel(
            x, y,
            qRgb(qRound(p.red() * a + 255 * (1 - a)), qRound(p.green() * a + 255 * (1 - a)), qRound(p.blue() * a)));
      }
    // The expected picture goes through the same routine, with the same key colour, scale and
    // rectangle, so only the resource path differs between the two images.
    TBitmap bitmap;
    bitmap.AssignImage(flat);
    const QImage expected =
        Drawn(64, 64, [&](TCanvas* canvas) { DrawScaledTransparentBitmap(canvas, &bitmap, clYellow, c.Scale, r); });
    // Counts pixels that probe::Near rejects at a tolerance of 2, which absorbs rounding in the
    // alpha blend.
    int far = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        if (!probe::Near(image.pixel(x, y), expected.pixel(x, y), 2)) ++far;
    EXPECT_EQ(far, 0);
    // The glyph's clear parts are yellow, not black; its ink is there.
    const int side = qRound(resource.width() * c.Scale);
    // BgrAt reads blue-green-red, so 0x00FFFF is yellow: the glyph's clear corner shows the key
    // colour.
    EXPECT_EQ(probe::BgrAt(image, r.Left, r.Top), 0x00FFFFu);
    EXPECT_EQ(probe::Count(image, probe::IsBgr(0)), 0);
    EXPECT_GT(probe::Count(image, probe::NotBgr(0x00FFFF), QRect(r.Left, r.Top, side, side)), 0);
    // Only the doubled glyph is written out, for looking at by eye.
    if (c.Scale == 2.0)
      EXPECT_TRUE(image.save(testsupport::TestOutputFolder() + QStringLiteral("/grid-resource-glyph-x2.png")));
  }
}

namespace {

// The panel is the window whose picture and place are set. Source is the 20 x 10 picture offered
// to it through its canvas handle.
class LayeredWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(10, 10, 200, 120);
    Panel = new TPanel(Form.get());
    Panel->SetParent(Form.get());
    Panel->SetBounds(5, 5, 30, 30);
    ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
    // The source: 20 x 10, left half opaque red, right half blue at half
    // alpha (premultiplied), a green pixel at (2, 2).
    Source.SetPixelFormat(pf32bit);
    Source.SetSize(20, 10);
    QImage pixels(20, 10, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 20; ++x) pixels.setPixel(x, y, x < 10 ? qRgba(255, 0, 0, 255) : qRgba(0, 0, 128, 128));
    pixels.setPixel(2, 2, qRgba(0, 255, 0, 255));
    Source.AssignImage(pixels);
  }
  void TearDown() override { Form.reset(); }
  // What the panel shows, over transparency.
  // (The opacity effect is set aside while rendering: it is checked on its
  // own.)
  QImage Shown() {
    vcltest::Pump();
    // The image starts transparent, so a pixel the panel leaves clear reads back as 0.
    QImage image(Panel->Widget()->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QGraphicsEffect* effect = Panel->Widget()->graphicsEffect();
    // The opacity effect is switched off while rendering so that pixels are not scaled by the
    // constant opacity, and switched back on after. Opacity() reads it separately.
    if (effect) effect->setEnabled(false);
    Panel->Widget()->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    if (effect) effect->setEnabled(true);
    return image;
  }
  double Opacity() {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(Panel->Widget()->graphicsEffect());
    // No opacity effect attached means fully opaque.
    return effect ? effect->opacity() : 1.0;
  }
  std::unique_ptr<TForm> Form;
  TPanel* Panel = nullptr;
  TBitmap Source;
};

}  // namespace

TEST_F(LayeredWindowTest, ThePictureItsPlaceAndItsOpacity) {
  struct TCase {
    const char* Name;
    DWORD Flags;
    BYTE AlphaFormat;
    BYTE ConstantAlpha;
    QRgb Left, Right, Key;  // the pixels shown at (5, 5), (15, 5) and (2, 2)
    double Opacity;
  };
  const QRgb red = qRgba(255, 0, 0, 255), blue = qRgba(0, 0, 128, 128), green = qRgba(0, 255, 0, 255);
  // With AC_SRC_ALPHA the right half keeps its alpha of 128. Without it, that half shows as opaque
  // blue. A constant alpha only becomes the opacity, for example 230 gives 230 / 255 = 0.902. The
  // opaque and colour-key cases pass 0 yet expect 1.0. With the key, the green pixel at (2, 2)
  // comes back as 0, fully clear.
  const TCase cases[] = {
      {"per-pixel alpha", ULW_ALPHA, AC_SRC_ALPHA, 255, red, blue, green, 1.0},
      {"per-pixel alpha, opacity 230", ULW_ALPHA, AC_SRC_ALPHA, 230, red, blue, green, 230 / 255.0},
      {"constant alpha only: opaque picture", ULW_ALPHA, 0, 128, red, qRgba(0, 0, 128, 255), green, 128 / 255.0},
      {"opaque", ULW_OPAQUE, 0, 0, red, qRgba(0, 0, 128, 255), green, 1.0},
      {"colour key green", ULW_COLORKEY, 0, 0, red, qRgba(0, 0, 128, 255), 0, 1.0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The window moves to (40, 30) in its parent and takes the 20 x 10 size, as the two geometry
    // checks below expect.
    const POINT to{40, 30};
    const SIZE size{20, 10};
    const POINT from{0, 0};
    // BLENDFUNCTION fields in order: operation, flags, constant alpha, alpha format.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, c.ConstantAlpha, c.AlphaFormat};
    ASSERT_TRUE(CallUpdateLayeredWindow(Panel->Handle(), nullptr, &to, &size, Source.Canvas()->Handle(), &from,
                                        RGB(0, 255, 0), &blend, c.Flags));
    EXPECT_EQ(Panel->Widget()->geometry(), QRect(40, 30, 20, 10));
    EXPECT_EQ(Panel->BoundsRect(), TRect(40, 30, 60, 40));
    const QImage shown = Shown();
    EXPECT_EQ(shown.pixel(5, 5), c.Left);
    EXPECT_EQ(shown.pixel(15, 5), c.Right);
    EXPECT_EQ(shown.pixel(2, 2), c.Key);
    EXPECT_NEAR(Opacity(), c.Opacity, 1e-6);
  }
  // A source point moves the picture; no source keeps the last one and
  // only moves the window.
  const POINT from{10, 0};
  const SIZE size{10, 10};
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ASSERT_TRUE(CallUpdateLayeredWindow(Panel->Handle(), nullptr, nullptr, &size, Source.Canvas()->Handle(), &from, 0,
                                      &blend, ULW_ALPHA));
  EXPECT_EQ(Panel->Widget()->geometry(), QRect(40, 30, 10, 10));
  EXPECT_EQ(Shown().pixel(2, 2), blue);
  const POINT to{0, 0};
  // No size, source or source point: only the position changes, and the 10 x 10 picture set just
  // before stays.
  ASSERT_TRUE(CallUpdateLayeredWindow(Panel->Handle(), nullptr, &to, nullptr, nullptr, nullptr, 0, &blend, ULW_ALPHA));
  EXPECT_EQ(Panel->Widget()->geometry(), QRect(0, 0, 10, 10));
  EXPECT_EQ(Shown().pixel(2, 2), blue);
}

TEST_F(LayeredWindowTest, AttributesAndErrors) {
  // A zero width makes the size invalid.
  const SIZE none{0, 5};
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  struct TCase {
    const char* Name;
    std::function<BOOL()> Call;
    BOOL Result;
    DWORD Error;
    double Opacity;
  };
  // The cases run in order on one panel, and opacity carries over between them. The refused
  // colour-key call still reads 128 / 255, left by the case before it. "alpha 255 again" restores
  // 1.0 for the update cases. 1400 is ERROR_INVALID_WINDOW_HANDLE.
  const TCase cases[] = {
      {"not a window", [&] { return CallSetLayeredWindowAttributes(HWND(0x7777), 0, 128, LWA_ALPHA); }, FALSE, 1400,
       1.0},
      {"alpha 128", [&] { return CallSetLayeredWindowAttributes(Panel->Handle(), 0, 128, LWA_ALPHA); }, TRUE, 0,
       128 / 255.0},
      {"colour key: not applied, said so",
       [&] { return CallSetLayeredWindowAttributes(Panel->Handle(), RGB(1, 2, 3), 0, LWA_COLORKEY); }, FALSE,
       ERROR_NOT_SUPPORTED, 128 / 255.0},
      {"alpha 255 again", [&] { return CallSetLayeredWindowAttributes(Panel->Handle(), 0, 255, LWA_ALPHA); }, TRUE, 0,
       1.0},
      {"update: not a window",
       [&] {
         return CallUpdateLayeredWindow(HWND(0x7777), nullptr, nullptr, nullptr, nullptr, nullptr, 0, &blend,
                                        ULW_ALPHA);
       },
       FALSE, 1400, 1.0},
      {"update: empty size",
       [&] {
         return CallUpdateLayeredWindow(Panel->Handle(), nullptr, nullptr, &none, Source.Canvas()->Handle(), nullptr, 0,
                                        &blend, ULW_ALPHA);
       },
       FALSE, ERROR_INVALID_PARAMETER, 1.0},
      {"update: alpha without a blend",
       [&] {
         return CallUpdateLayeredWindow(Panel->Handle(), nullptr, nullptr, nullptr, Source.Canvas()->Handle(), nullptr,
                                        0, nullptr, ULW_ALPHA);
       },
       FALSE, ERROR_INVALID_PARAMETER, 1.0},
      {"update: a source that is no DC",
       [&] {
         return CallUpdateLayeredWindow(Panel->Handle(), nullptr, nullptr, nullptr, HDC(0x7777), nullptr, 0, &blend,
                                        ULW_ALPHA);
       },
       FALSE, ERROR_INVALID_PARAMETER, 1.0},
  };
  // Taken once: no case in the list may move the panel, whether it succeeds or is refused.
  const QRect before = Panel->Widget()->geometry();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Cleared first, so that an error code left over from an earlier case cannot pass the check.
    SetLastError(0);
    EXPECT_EQ(c.Call(), c.Result);
    if (!c.Result) EXPECT_EQ(GetLastError(), c.Error);
    EXPECT_NEAR(Opacity(), c.Opacity, 1e-6);
    // A refused call leaves the window where it was.
    EXPECT_EQ(Panel->Widget()->geometry(), before);
  }
}
