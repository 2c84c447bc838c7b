// Drawing SVG documents through the facade: placement, rotation, paint
// inheritance and the document's colour options on both back-ends (pixel
// probes), and what reaches a recording context (stroke widths, gradient
// geometry, text anchors, clips).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>

#include "foundation/KitGraphics.h"
#include "foundation/KitGraphicsSVGEngine.h"
#include "tests/foundation/KitGraphicsFakeContext.h"
#include "tests/foundation/KitGraphicsSVGTestSupport.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/TestSupport.h"

namespace {

using svgtest::Load;

// The document drawn on a white w x h bitmap into ARect.
QImage RenderSvg(TKitGraphicsSVGImport& doc, bool native, const TRectF& rect, int w = 64, int h = 64) {
  // Each picture starts as a white 32-bit bitmap. Pixels the document leaves untouched therefore
  // read as White, and every White probe in this file relies on that.
  TBitmap bitmap(w, h);
  bitmap.SetPixelFormat(pf32bit);
  bitmap.Canvas()->Brush()->SetColor(clWhite);
  bitmap.Canvas()->FillRect(TRect(0, 0, w, h));
  // The native flag picks the back-end, true for the one named GDIPlus below. Converting to RGB32
  // gives every pixel the 0xAARRGGBB layout that the probe helpers read.
  doc.Draw(bitmap.Canvas(), rect, native);
  return bitmap.ToImage().convertToFormat(QImage::Format_RGB32);
}

// The pixel shows the Windows colour (0xBBGGRR) within 8 per channel.
bool Shows(const QImage& image, int x, int y, TColor colour) {
  // Reorders the 0xBBGGRR colour into a QRgb. Red 0x0000FF becomes qRgb(255, 0, 0) and Blue
  // 0xFF0000 becomes qRgb(0, 0, 255).
  const QRgb expected = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  // Setting the alpha byte to 0xFF makes the comparison depend only on the three colour channels.
  return probe::Near(probe::At(image, x, y) | 0xFF000000u, expected);
}

// Pictures for a look by eye: test-output/ next to the binary.
QString OutputFolder() { return testsupport::TestOutputFolder(); }

// These are Windows colours in 0xBBGGRR order, so Red has its byte in the low position and Blue in
// the high one.
constexpr TColor Red = 0x0000FF, White = 0xFFFFFF, Black = 0, Blue = 0xFF0000;

// The parameter is passed as the native flag of RenderSvg: true runs the GDIPlus instance, false
// the GDI one.
class SVGBackEnds : public ::testing::TestWithParam<bool> {};

// A recording context that also keeps what each filled and stroked path
// was drawn with.
class TPaintRecorder : public TRecordingContext {
 public:
  using TRecordingContext::TRecordingContext;
  // One entry per path that reaches the context, with the fill and stroke state in force when it
  // was drawn.
  struct TPaint {
    TKitGraphicsFillKind FillKind;
    TKitGraphicsFillGradientType GradientType;
    float GradientAngle;
    TPointF Centre;
    int Stops;
    float StrokeWidth;
    TKitGraphicsStrokeKind StrokeKind;
    TRectF Bounds;
  };
  // Filled paths, plus stroked paths whose fill is none or colour -1, in drawing order.
  std::vector<TPaint> Paints;
  // The rectangle each text was given, used to check text placement.
  std::vector<TRectF> Texts;
  // Bounds of each clip path, used to check which shape a clip path clips with.
  std::vector<TRectF> Clips;
  // The facade's current stroke is read at fill time, so an entry for a filled shape also carries
  // its stroke width and kind.
  void FillPath(TKitGraphicsFill* AFill, TKitGraphicsPath* APath, TKitGraphicsPathDrawMode) override {
    TKitGraphicsStroke* stroke = Graphics()->Stroke();
    Paints.push_back({AFill->Kind(), AFill->GradientType(), AFill->GradientAngle(), AFill->GradientCenterPoint(),
                      AFill->GradientItems()->Count(), stroke->Width(), stroke->Kind(), APath->GetBounds()});
  }
  // Records a stroke only when the fill is none or its colour is -1. A stroked shape with a fill
  // is already recorded by FillPath. For these entries the gradient angle, centre and stop count
  // are left at zero.
  void DrawPath(TKitGraphicsStroke* AStroke, TKitGraphicsPath* APath, TKitGraphicsPathDrawMode) override {
    TKitGraphicsFill* fill = Graphics()->Fill();
    if (fill->Kind() == gfkNone || fill->Color() == -1)
      Paints.push_back({fill->Kind(), fill->GradientType(), 0, {}, 0, AStroke->Width(), AStroke->Kind(),
                        APath->GetBounds()});
  }
  // Only the rectangle and the text are kept; the alignment, trimming and opacity arguments are
  // ignored.
  void DrawText(const QString& AText, const TRectF& ARect, bool, TKitGraphicsTextAlign, TKitGraphicsTextAlign,
                TKitGraphicsTextTrimming, float) override {
    Texts.push_back(ARect);
    Calls << QStringLiteral("DrawText(%1)").arg(AText);
  }
  // Only the bounds are kept, which is enough to tell which child of a clip path was used.
  void ClipPath(TKitGraphicsPath* APath) override { Clips.push_back(APath->GetBounds()); }
};

// The context override is live only inside the constructor, and the facade is created there, so
// the facade builds a TPaintRecorder as its context. Bitmap is a member and is initialised before
// the constructor body runs, so its canvas exists when the facade takes it.
struct TRecorded {
  TRecorded() {
    TKitGraphicsContextOverride use([](TKitGraphics* g) { return std::make_unique<TPaintRecorder>(g); });
    Facade = std::make_unique<TKitGraphics>(Bitmap.Canvas(), false);
  }
  // This cast is valid only because the override above made the context a TPaintRecorder.
  TPaintRecorder& Fake() { return *static_cast<TPaintRecorder*>(Facade->Context()); }
  // The bitmap's pixels are never examined here; it only gives the facade a canvas.
  TBitmap Bitmap{8, 8};
  std::unique_ptr<TKitGraphics> Facade;
};

}  // namespace

// A 24-unit view drawn 48 pixels wide gives scale 2. The 12-unit square therefore covers pixels 10
// to 34 on both axes. (32, 32) lies just inside it, (35, 35) just outside, and (8, 8) lies before
// the origin.
TEST_P(SVGBackEnds, PlacementScaleAndRotation) {
  const bool native = GetParam();
  auto doc = Load(QStringLiteral("<svg viewBox='0 0 24 24'><rect width='12' height='12' fill='red'/></svg>"));
  // (0, 0, 24, 24) into (10, 10, 58, 58): twice the size, origin at (10, 10).
  QImage image = RenderSvg(*doc, native, TRectF(10, 10, 58, 58));
  EXPECT_TRUE(Shows(image, 11, 11, Red));
  EXPECT_TRUE(Shows(image, 32, 32, Red));
  EXPECT_TRUE(Shows(image, 35, 35, White));
  EXPECT_TRUE(Shows(image, 8, 8, White));
  EXPECT_TRUE(Shows(image, 50, 14, White));
  // Turned by 90 degrees about the view centre: the top-left quarter goes
  // to the top right.
  doc->SetRotationAngle(90);
  // After the turn, the red square covers x 34 to 58 and y 10 to 34. Probe (50, 14) is inside it,
  // while both left-hand probes are outside.
  image = RenderSvg(*doc, native, TRectF(10, 10, 58, 58));
  EXPECT_TRUE(Shows(image, 50, 14, Red));
  EXPECT_TRUE(Shows(image, 14, 14, White));
  EXPECT_TRUE(Shows(image, 14, 50, White));
}

// The 40 x 10 view is drawn into 40 x 10 pixels at scale 1. Each rectangle fills one 10-pixel
// column, and each probe sits at the centre of its column.
TEST_P(SVGBackEnds, PaintInheritanceAndOptions) {
  const bool native = GetParam();
  auto doc = Load(QStringLiteral(
      "<svg viewBox='0 0 40 10'>"
      "<g fill='red'><rect x='0' width='10' height='10'/></g>"
      "<rect x='10' width='10' height='10'/>"
      "<rect x='20' width='10' height='10' fill='blue' display='none'/>"
      "<rect x='30' width='10' height='10' fill='blue'/>"
      "</svg>"));
  QImage image = RenderSvg(*doc, native, TRectF(0, 0, 40, 10), 40, 10);
  EXPECT_TRUE(Shows(image, 5, 5, Red)) << "from the group";
  EXPECT_TRUE(Shows(image, 15, 5, Black)) << "no fill anywhere: black";
  EXPECT_TRUE(Shows(image, 25, 5, White)) << "display none is skipped";
  EXPECT_TRUE(Shows(image, 35, 5, Blue)) << "and the next sibling still drawn";

  // Grey scale is switched back off before the next option, so each option is checked on its own.
  doc->SetGrayScale(true);
  image = RenderSvg(*doc, native, TRectF(0, 0, 40, 10), 40, 10);
  EXPECT_TRUE(Shows(image, 15, 5, 0x808080)) << "no fill, grey scale";
  EXPECT_TRUE(Shows(image, 5, 5, TKitGraphicsSVGImport::GrayScaleColor(Red)));
  doc->SetGrayScale(false);
  // The group's red rectangle shows the custom colour instead of its own fill.
  doc->SetCustomFillColor(0x00FF00);
  image = RenderSvg(*doc, native, TRectF(0, 0, 40, 10), 40, 10);
  EXPECT_TRUE(Shows(image, 5, 5, 0x00FF00)) << "custom fill colour";
  // The custom fill colour set above is not cleared, so the tint checks run with it still in
  // force.
  doc->SetTintColor(0x8080FF);
  image = RenderSvg(*doc, native, TRectF(0, 0, 40, 10), 40, 10);
  EXPECT_TRUE(Shows(image, 35, 5, TKitGraphicsSVGImport::MultiplyColors(Blue, 0x8080FF)));
  EXPECT_TRUE(Shows(image, 15, 5, 0x8080FF)) << "no fill: the tint";
}

// The 64-unit view is drawn at scale 1, so the probes are in user units. (10, 19) lies 9 below the
// circle's centre, past its radius of 8. (30, 16) lies 6 below the ellipse's centre, past its
// vertical radius of 4.
TEST_P(SVGBackEnds, ShapesPathsAndStrokes) {
  const bool native = GetParam();
  auto doc = Load(QStringLiteral(
      "<svg viewBox='0 0 64 64'>"
      "<circle cx='10' cy='10' r='8' fill='#ff0000'/>"
      "<ellipse cx='30' cy='10' rx='8' ry='4' fill='#0000ff'/>"
      "<path d='M 40 2 h 16 v 16 h -16 z m 4 4 v 8 h 8 v -8 z' fill='#000'/>"
      "<polygon points='2,30 20,30 11,46' fill='#00ff00'/>"
      "<path d='M30 40 a 8 8 0 1 0 16 0 a 8 8 0 1 0 -16 0' fill='#ff0000'/>"
      "<line x1='50' y1='30' x2='62' y2='30' stroke='#0000ff' stroke-width='4'/>"
      "<g transform='translate(2,50) scale(2)'><rect width='4' height='4' fill='#0000ff'/></g>"
      "</svg>"));
  QImage image = RenderSvg(*doc, native, TRectF(0, 0, 64, 64));
  // EXPECT_TRUE on save makes the test fail if the output folder cannot be written to.
  EXPECT_TRUE(image.save(OutputFolder() + (native ? QStringLiteral("/svg-shapes-gdiplus.png")
                                                  : QStringLiteral("/svg-shapes-gdi.png"))));
  EXPECT_TRUE(Shows(image, 10, 10, Red));
  EXPECT_TRUE(Shows(image, 10, 19, White)) << "outside the circle";
  EXPECT_TRUE(Shows(image, 30, 10, Blue));
  EXPECT_TRUE(Shows(image, 30, 16, White)) << "outside the ellipse";
  // In the two-square path, the outer square runs right, down, left and up, and the inner one runs
  // down, right and up. Their windings are opposite, so the inner square is a hole even under the
  // default nonzero fill rule.
  EXPECT_TRUE(Shows(image, 41, 3, Black));
  EXPECT_TRUE(Shows(image, 48, 10, White)) << "the hole of the second figure";
  EXPECT_TRUE(Shows(image, 11, 34, 0x00FF00));
  // The two arcs run from (30, 40) to (46, 40) and back, together enclosing a disc of radius 8
  // centred at (38, 40).
  EXPECT_TRUE(Shows(image, 38, 40, Red)) << "two arcs make a disc";
  EXPECT_TRUE(Shows(image, 56, 30, Blue)) << "stroked line";
  // The rectangle is translated by (2, 50) and scaled by 2, so it covers x 2 to 10 and y 50 to 58.
  // (5, 53) is inside it and (11, 53) is just past its right edge.
  EXPECT_TRUE(Shows(image, 5, 53, Blue)) << "translate, then scale";
  EXPECT_TRUE(Shows(image, 11, 53, White));
}

// Nothing is checked in the first two columns. The test requires only that drawing does not throw
// and that the third rectangle, drawn after them, still appears.
TEST_P(SVGBackEnds, PaintServersWithoutStopsDrawNothingAmiss) {
  // A pattern sets no gradient geometry and a gradient may have no stops:
  // the shape gets a gradient fill without colours, and the elements after
  // it still draw.
  const bool native = GetParam();
  auto doc = Load(QStringLiteral(
      "<svg viewBox='0 0 30 10'>"
      "<defs><pattern id='p' width='2' height='2'><rect width='1' height='1' fill='blue'/></pattern>"
      "<linearGradient id='empty'/></defs>"
      "<rect width='10' height='10' fill='url(#p)'/>"
      "<rect x='10' width='10' height='10' fill='url(#empty)'/>"
      "<rect x='20' width='10' height='10' fill='#00ff00'/>"
      "</svg>"));
  QImage image;
  // The assignment is inside ASSERT_NO_THROW, so an exception stops the test before any probe
  // reads an empty image.
  ASSERT_NO_THROW(image = RenderSvg(*doc, native, TRectF(0, 0, 30, 10), 30, 10));
  EXPECT_TRUE(Shows(image, 25, 5, 0x00FF00));
}

// Clips reached through class rules: a clip inside a clipped group keeps
// within the group's clip (the two intersect), a sliced image inside a
// clipped group too, on both back-ends; a clip names its target in the
// element's own user space; a missing target clips nothing; no clip
// outlives its element.
TEST_P(SVGBackEnds, NestedClipsIntersect) {
  const bool native = GetParam();
  struct TClipCase {
    const char* Name;
    std::string Body;
    std::vector<std::pair<int, int>> RedAt, WhiteAt;
  };
  // The class rules attach the clips. The left clip keeps x below 32 and the top clip keeps y
  // below 32, so their intersection is the top-left quarter, where (8, 8) is. No clipPath has the
  // id named by class m.
  const QString style = QStringLiteral(
      "<style>.l { clip-path: url(#left) } .t { clip-path: url(#top) } .m { clip-path: url(#none) }</style>"
      "<clipPath id='left'><rect width='32' height='64'/></clipPath>"
      "<clipPath id='top'><rect width='64' height='32'/></clipPath>");
  // A 4 x 4 picture, all red, for the image cases.
  const QString redImage = QStringLiteral(
      "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAEElEQVR4nGP4z8AARwzEcQCukw/x0F8jngAAAABJRU5ErkJggg==");
  const std::vector<TClipCase> cases = {
      {"a clipped shape in a clipped group", "<g class='l'><rect class='t' width='64' height='64' fill='red'/></g>",
       {{8, 8}}, {{56, 8}, {8, 56}, {56, 56}}},
      {"a clipped group in a clipped group",
       "<g class='t'><g class='l'><rect width='64' height='64' fill='red'/></g></g>", {{8, 8}},
       {{56, 8}, {8, 56}, {56, 56}}},
      {"a sliced image in a clipped group",
       "<g class='l'><image class='t' width='64' height='64' preserveAspectRatio='xMidYMid slice' href='" +
           redImage.toStdString() + "'/></g>",
       {{8, 8}}, {{56, 8}, {8, 56}, {56, 56}}},
      {"a clip under a transform", "<rect class='t' width='64' height='64' fill='red' transform='translate(0 16)'/>",
       {{8, 24}, {56, 40}}, {{8, 8}, {8, 56}}},
      {"a missing target", "<rect class='m' width='64' height='64' fill='red'/>", {{8, 8}, {56, 56}}, {}},
      {"a sibling after clipped groups",
       "<g class='l'><rect class='t' width='64' height='64' fill='blue'/></g><rect y='40' width='64' height='24' fill='red'/>",
       {{8, 56}, {56, 56}}, {{56, 8}}},
  };
  for (const TClipCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case loads a fresh document, so clips from one case cannot carry into the next.
    auto doc = Load("<svg viewBox='0 0 64 64' xmlns='http://www.w3.org/2000/svg'>" + style + QString::fromStdString(c.Body) +
                    "</svg>");
    const QImage image = RenderSvg(*doc, native, TRectF(0, 0, 64, 64));
    for (const auto& [x, y] : c.RedAt) EXPECT_TRUE(Shows(image, x, y, Red)) << x << "," << y;
    for (const auto& [x, y] : c.WhiteAt) EXPECT_TRUE(Shows(image, x, y, White)) << x << "," << y;
  }
}

// The generated names give each instance a readable suffix in test output: GDIPlus for the native
// run, GDI for the other.
INSTANTIATE_TEST_SUITE_P(KitSVGRender, SVGBackEnds, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "GDIPlus" : "GDI"; });

// The clip rule of a clip path reached through a class rule, on the native
// back-end (the GDI one clips to the path's bounds): "evenodd" leaves a hole
// where an inner outline runs the same way as the outer one, "nonzero" (the
// default) does not; the rule is the clip shape's own or inherited from its
// clip path, and holds inside a clipped group too.
TEST(KitSVGRender, ClipRuleMakesHolesOnTheNativeBackEnd) {
  struct TRuleCase {
    const char* Name;
    std::string Defs;
    const char* Body;
    std::vector<std::pair<int, int>> RedAt, WhiteAt;
  };
  // Two squares drawn the same way round: the ring between them and the
  // inner square.
  const char* ring = "d='M0 0 H64 V64 H0 Z M16 16 H48 V48 H16 Z'";
  const std::string evenOdd = std::string("<clipPath id='c'><path clip-rule='evenodd' ") + ring + "/></clipPath>";
  const std::string inherited = std::string("<clipPath id='c' clip-rule='evenodd'><path ") + ring + "/></clipPath>";
  const std::string nonZero = std::string("<clipPath id='c'><path ") + ring + "/></clipPath>";
  const std::string left = "<clipPath id='l'><rect width='40' height='64'/></clipPath>";
  const char* rect = "<rect class='c' width='64' height='64' fill='red'/>";
  const std::vector<TRuleCase> cases = {
      {"evenodd on the clip shape", evenOdd, rect, {{8, 8}, {56, 56}, {8, 32}}, {{32, 32}, {24, 40}}},
      {"evenodd inherited from the clip path", inherited, rect, {{8, 8}, {56, 56}}, {{32, 32}}},
      {"nonzero by default", nonZero, rect, {{8, 8}, {32, 32}, {56, 56}}, {}},
      {"evenodd inside a clipped group", evenOdd + left,
       "<g class='l'><rect class='c' width='64' height='64' fill='red'/></g>", {{8, 8}, {8, 56}}, {{32, 32}, {56, 56}}},
  };
  for (const TRuleCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = Load(QStringLiteral("<svg viewBox='0 0 64 64' xmlns='http://www.w3.org/2000/svg'>"
                                   "<style>.c { clip-path: url(#c) } .l { clip-path: url(#l) }</style>%1%2</svg>")
                        .arg(QString::fromStdString(c.Defs), QString::fromUtf8(c.Body)));
    // Only the native back-end is drawn, because the rule would not show on the GDI one.
    const QImage image = RenderSvg(*doc, true, TRectF(0, 0, 64, 64));
    for (const auto& [x, y] : c.RedAt) EXPECT_TRUE(Shows(image, x, y, Red)) << x << "," << y;
    for (const auto& [x, y] : c.WhiteAt) EXPECT_TRUE(Shows(image, x, y, White)) << x << "," << y;
  }
}

TEST(KitSVGRender, GenerateBitmap) {
  TKitGraphicsSVGImport empty;
  // A document with nothing loaded has nothing to rasterise, so no bitmap is returned.
  EXPECT_EQ(empty.GenerateBitmap(-1, -1), nullptr);
  empty.LoadFromText(QStringLiteral("<svg viewBox='0 0 10 10'/>"));
  EXPECT_EQ(empty.GenerateBitmap(-1, -1), nullptr) << "no elements";

  auto doc = Load(QStringLiteral("<svg viewBox='0 0 24 16'><rect width='12' height='8' fill='red'/></svg>"));
  // With -1 for both sizes, the size comes from the view, giving 24 x 16.
  std::unique_ptr<TKitBitmap> bitmap = doc->GenerateBitmap(-1, -1);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->Width(), 24);
  EXPECT_EQ(bitmap->Height(), 16);
  QImage image = bitmap->Graphic()->ToImage();
  EXPECT_TRUE(Shows(image, 3, 3, Red));
  // At 48 x 32 everything is doubled. The red rectangle covers 0 to 24 by 0 to 16, so (22, 14) is
  // inside it and (26, 18) is outside.
  bitmap = doc->GenerateBitmap(48, 32);
  EXPECT_EQ(bitmap->Width(), 48);
  image = bitmap->Graphic()->ToImage();
  EXPECT_TRUE(Shows(image, 22, 14, Red));
  EXPECT_FALSE(Shows(image, 26, 18, Red));
}

// The raster copy's size is the view's right and bottom edges (or the size
// asked for) rounded half to even, as every size of the library is.
TEST(KitSVGRender, GenerateBitmapRoundsItsSizeHalfToEven) {
  // Half-to-even worked through: 10.5 gives 10 and 11.5 gives 12. 2.5 gives 2 and 3.5 gives 4.
  // 20.5 gives 20 while 21.5 gives 22. 10.4 and 2.6 round to the nearest whole number, giving 10
  // and 3.
  const struct {
    const char* ViewBox;
    float Width, Height;
    int Columns, Rows;
  } cases[] = {
      {"0 0 10.5 2.5", -1, -1, 10, 2}, {"0 0 11.5 3.5", -1, -1, 12, 4}, {"0 0 10.4 2.6", -1, -1, 10, 3},
      {"0 0 24 16", 20.5f, 9.5f, 20, 10}, {"0 0 24 16", 21.5f, 8.5f, 22, 8},
  };
  for (const auto& c : cases) {
    // std::to_string prints floats with six decimals, so a trace reads, for example, "20.500000 x
    // 9.500000".
    SCOPED_TRACE(std::string(c.ViewBox) + " " + std::to_string(c.Width) + " x " + std::to_string(c.Height));
    auto doc = Load(QStringLiteral("<svg viewBox='%1'><rect width='2' height='2' fill='red'/></svg>")
                        .arg(QLatin1String(c.ViewBox)));
    std::unique_ptr<TKitBitmap> bitmap = doc->GenerateBitmap(c.Width, c.Height);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Width(), c.Columns);
    EXPECT_EQ(bitmap->Height(), c.Rows);
  }
}

TEST(KitSVGRender, WhatReachesTheContext) {
  auto doc = Load(
      QStringLiteral("<svg viewBox='0 0 100 100'>"
                     "<defs><linearGradient id='lin' x1='0' y1='0' x2='0' y2='10'>"
                     "<stop offset='0' stop-color='#000'/><stop offset='1' stop-color='#fff'/></linearGradient>"
                     "<radialGradient id='rad'><stop offset='0' stop-color='#f00'/></radialGradient>"
                     "<radialGradient id='rad2' cx='25' cy='75'><stop offset='0' stop-color='#f00'/></radialGradient>"
                     "<linearGradient id='ref' xlink:href='#lin' x1='0' y1='0' x2='10' y2='0' "
                     "xmlns:xlink='http://www.w3.org/1999/xlink'/></defs>"
                     "<rect width='10' height='10' stroke='red' stroke-width='0.5' fill='none'/>"
                     "<rect width='10' height='10' stroke='red' stroke-width='3' fill='none'/>"
                     "<rect width='10' height='10' stroke='red' fill='none' transform='scale(2 8)'/>"
                     "<text x='5' y='20'>Hi</text>"
                     "<style>.c { clip-path: url(#cp) }</style>"
                     "<clipPath id='cp'><rect x='1' y='2' width='3' height='4'/></clipPath>"
                     "<rect class='c' width='50' height='50'/>"
                     "</svg>"));
  TRecorded r;
  // The destination equals the 100-unit view, so the document is drawn at scale 1 and recorded
  // sizes are in user units.
  doc->Draw(r.Facade.get(), TRectF(0, 0, 100, 100), false, false);
  const auto& paints = r.Fake().Paints;
  // Gradients are drawn by the engine as pictures (see the pixel tests);
  // only the stroked rectangles reach the context as paths.
  ASSERT_EQ(paints.size(), 4u);
  EXPECT_FLOAT_EQ(paints[0].StrokeWidth, 1) << "0.5 at scale 1 is widened to a pixel on GDI";
  EXPECT_FLOAT_EQ(paints[1].StrokeWidth, 3);
  // The recorded 4 matches the square root of 2 × 8, the area factor of the scale(2 8) transform.
  EXPECT_FLOAT_EQ(paints[2].StrokeWidth, 4) << "the default width of 1 user unit, scaled by the transform";
  // Text at y 20 is drawn with its top at 20 minus the text height (the
  // measured 12 plus the facade's one pixel of leading).
  ASSERT_EQ(r.Fake().Texts.size(), 1u);
  // The worked example: 20 − (12 + 1) = 7.
  EXPECT_NEAR(r.Fake().Texts[0].Top, 7, 0.01);
  EXPECT_NEAR(r.Fake().Texts[0].Left, 5, 0.01);
  // The clip path reached through the class rule clips with its last child.
  ASSERT_EQ(r.Fake().Clips.size(), 1u);
  // The clip child at x 1, y 2, 3 wide and 4 high has its left edge at 1 and its bottom edge at 2
  // + 4 = 6.
  EXPECT_NEAR(r.Fake().Clips[0].Left, 1, 0.01);
  EXPECT_NEAR(r.Fake().Clips[0].Bottom, 6, 0.01);

  // Stroke widths scale with the document.
  TRecorded big;
  // Drawing the 100-unit view into 200 pixels doubles everything: a width of 3 becomes 6 and the
  // scaled default width of 4 becomes 8.
  doc->Draw(big.Facade.get(), TRectF(0, 0, 200, 200), false, false);
  EXPECT_FLOAT_EQ(big.Fake().Paints[1].StrokeWidth, 6);
  EXPECT_FLOAT_EQ(big.Fake().Paints[2].StrokeWidth, 8);
}

// The picture is loaded from a real file, so loading goes through the file-format path rather than
// LoadFromText.
TEST(KitSVGRender, PicturesOfSVGFilesDrawOnCanvasesAndFacades) {
  testsupport::TempDir dir;
  const QString file = dir.File(QStringLiteral("icon.svg"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'><rect width='8' height='16' fill='#f00'/></svg>");
  f.close();
  // The registered format: a picture loads the file as an SVG graphic.
  TKitBitmap picture;
  picture.LoadFromFile(file);
  ASSERT_TRUE(picture.HasSVG());
  // The picture's width is the view's 16 units.
  EXPECT_EQ(picture.Width(), 16);
  TBitmap target(32, 32);
  target.SetPixelFormat(pf32bit);
  target.Canvas()->Brush()->SetColor(clWhite);
  target.Canvas()->FillRect(TRect(0, 0, 32, 32));
  // Stretched to 32 pixels, the half-width red rectangle covers x 0 to 16, so (4, 16) is red and
  // (28, 16) is white.
  target.Canvas()->StretchDraw(TRect(0, 0, 32, 32), picture.Graphic());
  QImage image = target.ToImage();
  EXPECT_TRUE(Shows(image, 4, 16, Red));
  EXPECT_TRUE(Shows(image, 28, 16, White));
  // Through a facade, after its own transform.
  target.Canvas()->FillRect(TRect(0, 0, 32, 32));
  TKitGraphics facade(target.Canvas(), true);
  // The facade's translation of 16 puts the 16-pixel destination at x 16 to 32. The red half then
  // lands at x 16 to 24, so (20, 8) is red and (4, 8) is white.
  facade.SetMatrix(MatrixCreateTranslation(16, 0));
  facade.DrawBitmap(TRectF(0, 0, 16, 16), &picture, true, true, true, false);
  image = target.ToImage();
  EXPECT_TRUE(Shows(image, 20, 8, Red)) << "moved by the facade's transform";
  EXPECT_TRUE(Shows(image, 4, 8, White));
}

// A part of an SVG picture is the whole document drawn into the destination,
// exactly as DrawBitmap draws it there: after the facade's transform, at the
// destination's fractional place. Each case draws both ways on a facade of
// either back-end and compares the pictures.
TEST(KitSVGRender, APartOfAnSVGPictureDrawsAsTheWholePictureDoes) {
  // The document is red on its left half and blue on its top-right quarter, so both colours are
  // counted in each comparison.
  testsupport::TempDir dir;
  const QString file = dir.File(QStringLiteral("part.svg"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'><rect width='8' height='16' fill='#f00'/>"
          "<rect x='8' width='8' height='8' fill='#00f'/></svg>");
  f.close();
  TKitBitmap picture;
  picture.LoadFromFile(file);
  ASSERT_TRUE(picture.HasSVG());
  const struct {
    const char* Name;
    TKitGraphicsMatrix Matrix;
    TRectF Destination;
    TRectF Source;
  } cases[] = {
      {"no transform, whole pixels", {}, TRectF(4, 4, 20, 20), TRectF(0, 0, 8, 8)},
      {"no transform, fractional place", {}, TRectF(3.5f, 5.25f, 19.5f, 21.25f), TRectF(2, 2, 6, 6)},
      {"scaled, fractional place", {}, TRectF(1.5f, 1.5f, 41.5f, 33.5f), TRectF(0, 0, 16, 16)},
      {"translated", MatrixCreateTranslation(16, 3), TRectF(2.5f, 0, 18.5f, 16), TRectF(0, 0, 4, 4)},
      {"scaled by the facade", MatrixCreateScaling(2, 2), TRectF(1.5f, 2.5f, 17.5f, 18.5f), TRectF(8, 8, 16, 16)},
  };
  for (const bool native : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (native ? " (GDI+)" : " (GDI)"));
      // Each draw uses a fresh white target and facade, so the two pictures share no state.
      auto draw = [&](bool part) {
        TBitmap target(48, 48);
        target.SetPixelFormat(pf32bit);
        target.Canvas()->Brush()->SetColor(clWhite);
        target.Canvas()->FillRect(TRect(0, 0, 48, 48));
        TKitGraphics facade(target.Canvas(), native);
        // Cases with an empty matrix leave the facade untransformed instead of setting it.
        if (!MatrixIsEmpty(c.Matrix)) facade.SetMatrix(c.Matrix);
        if (part)
          facade.DrawBitmapPart(c.Source, c.Destination, &picture, false, true, false, false);
        else
          facade.DrawBitmap(c.Destination, &picture, false, true, false, false);
        return target.ToImage();
      };
      const QImage whole = draw(false);
      const QImage part = draw(true);
      // Requiring some red in the whole picture stops an empty drawing from passing the
      // comparisons below.
      EXPECT_GT(probe::Count(whole, probe::IsBgr(Red)), 0);
      EXPECT_EQ(probe::Count(part, probe::IsBgr(Red)), probe::Count(whole, probe::IsBgr(Red)));
      EXPECT_EQ(probe::Count(part, probe::IsBgr(Blue)), probe::Count(whole, probe::IsBgr(Blue)));
      // The pixels must match exactly: a single differing pixel fails the case.
      int differing = 0;
      for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) differing += part.pixel(x, y) != whole.pixel(x, y);
      EXPECT_EQ(differing, 0);
      // Only the "translated" case starts with 't', so one example picture is saved, from the
      // native run.
      if (native && c.Name[0] == 't') {
        whole.save(OutputFolder() + QStringLiteral("/svg-part-translated.png"));
      }
    }
  }
}

// Documents drawn right, on both back-ends: each case a small document of
// 40 x 40 user units drawn into 40 x 40 pixels, and the colours of a few
// pixels (0xBBGGRR) within a tolerance per channel.
namespace {
// One pixel check. The default tolerance is 8 per channel; gradient and blending cases give larger
// values.
struct TProbe {
  int X, Y;
  TColor Colour;
  int Tolerance = 8;
};
struct TPictureCase {
  const char* Name;
  const char* Body;
  std::vector<TProbe> Probes;
  // The default root attributes give a square 40-unit view. The aspect-ratio cases replace them.
  const char* Root = "viewBox='0 0 40 40'";
};
// Googletest prints a case by its name through this function, instead of dumping the struct's
// bytes.
void PrintTo(const TPictureCase& c, std::ostream* os) { *os << c.Name; }

const TPictureCase kPictureCases[] = {
    {"UnitsOfCss",
     "<rect width='0.25in' height='10mm' fill='red'/><rect y='20' width='15pt' height='1pc' fill='blue'/>",
     {{22, 5, Red}, {26, 5, White}, {22, 36, Red}, {22, 39, White}, {18, 30, Blue}, {21, 30, Red}, {5, 35, Blue}}},
    {"PercentOfTheViewport",
     "<rect x='25%' y='50%' width='50%' height='25%' fill='red'/>",
     {{9, 25, White}, {11, 21, Red}, {29, 29, Red}, {31, 25, White}, {20, 31, White}}},
    {"StrokeWidthScalesWithTheTransform",
     "<g transform='scale(4)'><line x1='0' y1='5' x2='10' y2='5' stroke='red'/></g>"
     "<line x1='0' y1='30' x2='40' y2='30' stroke='blue' stroke-width='0'/>",
     {{20, 18, Red}, {20, 21, Red}, {20, 16, White}, {20, 23, White}, {20, 30, White}}},
    {"LinearGradientAlongItsVector",
     "<linearGradient id='g' x1='0.25' x2='0.75'><stop offset='0' stop-color='red'/>"
     "<stop offset='1' stop-color='blue'/></linearGradient><rect width='40' height='40' fill='url(#g)'/>",
     {{3, 20, Red}, {9, 20, Red}, {31, 20, Blue}, {37, 20, Blue}, {20, 20, 0x800080, 14}}},
    {"LinearGradientInUserSpaceWithATransform",
     "<linearGradient id='g' gradientUnits='userSpaceOnUse' x1='0' y1='0' x2='40' y2='0' "
     "gradientTransform='rotate(90 20 20)'><stop offset='0' stop-color='red'/><stop offset='1' "
     "stop-color='blue'/></linearGradient><rect width='40' height='40' fill='url(#g)'/>",
     {{20, 1, Red, 16}, {20, 38, Blue, 16}, {2, 20, 0x800080, 14}, {38, 20, 0x800080, 14}}},
    {"RadialGradientFractionsAndRadius",
     "<radialGradient id='g' cx='0.75' cy='0.5' r='0.2'><stop offset='0' stop-color='red'/>"
     "<stop offset='1' stop-color='blue'/></radialGradient><rect width='40' height='40' fill='url(#g)'/>",
     {{30, 20, Red, 40}, {5, 20, Blue}, {30, 5, Blue}, {30, 35, Blue}}},
    {"RadialGradientFocus",
     "<radialGradient id='g' r='0.5' fx='0.25'><stop offset='0' stop-color='red'/>"
     "<stop offset='1' stop-color='blue'/></radialGradient><rect width='40' height='40' fill='url(#g)'/>",
     {{10, 20, Red, 24}, {2, 2, Blue}, {30, 20, 0x800080, 60}}},
    {"GradientsWithoutStopsOrWithOne",
     "<linearGradient id='none'/><linearGradient id='one'><stop stop-color='red'/></linearGradient>"
     "<rect width='20' height='40' fill='url(#none)'/><rect x='20' width='20' height='40' fill='url(#one)'/>",
     {{10, 20, White}, {30, 20, Red}}},
    {"StrokeAndFillKeepTheirOwnReference",
     "<linearGradient id='g'><stop stop-color='blue'/></linearGradient>"
     "<rect x='10' y='10' width='20' height='20' fill='red' stroke='url(#g)' stroke-width='4'/>",
     {{20, 20, Red}, {10, 20, Blue}, {30, 20, Blue}, {20, 10, Blue}}},
    {"ColoursAsCssReadsThem",
     "<g color='#00ff00'><rect width='10' height='10' fill='currentColor'/></g>"
     "<rect x='10' width='10' height='10' fill='RGB(255,0,0)'/>"
     "<rect x='20' width='10' height='10' fill='hsl(240,100%,50%)'/>"
     "<rect x='30' width='10' height='10' fill='rgba(0,0,0,0.5)'/>"
     "<rect y='10' width='10' height='10' fill='#f008'/>"
     "<rect x='10' y='10' width='10' height='10' fill='#0000ff80'/>"
     "<g fill='red'><rect x='20' y='10' width='10' height='10' fill='inherit'/></g>",
     {{5, 5, 0x00FF00},
      {15, 5, Red},
      {25, 5, Blue},
      {35, 5, 0x808080, 10},
      {5, 15, 0x7777FF, 10},
      {15, 15, 0xFF7F7F, 10},
      {25, 15, Red}}},
    {"OpacitiesMultiply",
     "<rect width='10' height='10' fill='black' fill-opacity='0.5'/>"
     "<line x1='20' y1='5' x2='40' y2='5' stroke='black' stroke-width='10' stroke-opacity='0.5'/>"
     "<g opacity='0.5'><rect y='20' width='10' height='10' fill='black'/>"
     "<g opacity='0.5'><rect x='20' y='20' width='10' height='10' fill='black'/></g></g>",
     {{5, 5, 0x808080, 10}, {30, 5, 0x808080, 10}, {5, 25, 0x808080, 10}, {25, 25, 0xBFBFBF, 10}}},
    {"FillRuleNonzeroByDefault",
     "<path d='M20 2 L31 36 L2 14 L38 14 L9 36 Z' fill='red'/>",
     {{20, 20, Red}, {20, 8, Red}}},
    {"FillRuleEvenOdd",
     "<path d='M20 2 L31 36 L2 14 L38 14 L9 36 Z' fill='red' fill-rule='evenodd'/>",
     {{20, 20, White}, {20, 8, Red}}},
    {"HolesOfOppositeWinding",
     "<path d='M0 0 H40 V40 H0 Z M10 10 V30 H30 V10 Z' fill='black' fill-opacity='0.5'/>",
     {{5, 5, 0x808080, 10}, {20, 20, White}}},
    {"RootAspectRatioIsKept",
     "<rect width='40' height='20' fill='red'/>",
     {{20, 5, White}, {20, 12, Red}, {20, 27, Red}, {20, 35, White}},
     "viewBox='0 0 40 20'"},
    {"RootAspectRatioNone",
     "<rect width='40' height='20' fill='red'/>",
     {{20, 2, Red}, {20, 37, Red}},
     "viewBox='0 0 40 20' preserveAspectRatio='none'"},
    {"ClassRulesAndStyleCascade",
     "<style>.a { fill: blue; color: #00ff00 } .b { fill: currentColor }</style>"
     "<rect class='a' width='10' height='10' fill='red'/>"
     "<rect class='a' x='10' width='10' height='10' style='fill:red'/>"
     "<rect class='b' x='20' width='10' height='10' color='#0000ff'/>"
     "<g color='#00ff00'><rect class='b' x='30' width='10' height='10'/></g>",
     {{5, 5, Blue}, {15, 5, Red}, {25, 5, Blue}, {35, 5, 0x00FF00}}},
};
}  // namespace

// Each picture case runs on both back-ends: the bool in the tuple is the native flag.
class SVGPictures : public ::testing::TestWithParam<std::tuple<TPictureCase, bool>> {};

TEST_P(SVGPictures, DrawnRight) {
  const auto& [c, native] = GetParam();
  auto doc = Load(QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' %1>%2</svg>")
                      .arg(QString::fromLatin1(c.Root), QString::fromLatin1(c.Body)));
  const QImage image = RenderSvg(*doc, native, TRectF(0, 0, 40, 40), 40, 40);
  // Every case saves its picture, named by case and back-end, so failures can be inspected by eye.
  image.save(OutputFolder() + QStringLiteral("/svg-case-%1-%2.png")
                                  .arg(QLatin1String(c.Name), native ? QStringLiteral("gdip") : QStringLiteral("gdi")));
  for (const TProbe& p : c.Probes) {
    // This uses the same 0xBBGGRR-to-QRgb reordering as Shows, but with each probe's own
    // tolerance.
    const QRgb expected = qRgb(p.Colour & 0xFF, (p.Colour >> 8) & 0xFF, (p.Colour >> 16) & 0xFF);
    const QRgb got = probe::At(image, p.X, p.Y) | 0xFF000000u;
    EXPECT_TRUE(probe::Near(got, expected, p.Tolerance))
        << "at (" << p.X << ", " << p.Y << ") " << QColor(got).name().toStdString() << " instead of "
        << QColor(expected).name().toStdString();
  }
}

// Case names contain only letters, which keeps the generated test names valid for Googletest.
INSTANTIATE_TEST_SUITE_P(KitSVGRender, SVGPictures,
                         ::testing::Combine(::testing::ValuesIn(kPictureCases), ::testing::Values(true, false)),
                         [](const ::testing::TestParamInfo<std::tuple<TPictureCase, bool>>& info) {
                           return std::string(std::get<0>(info.param).Name) +
                                  (std::get<1>(info.param) ? "_GDIPlus" : "_GDI");
                         });
