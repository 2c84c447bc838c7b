// The SVG document: view rectangles, the element walk, class rules,
// references between elements, loading and saving, and the safety of the
// XML parse (no external entity or DTD, bounded expansion, huge sizes).
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QStringConverter>

#include "foundation/KitGraphicsSVGEngine.h"
#include "platform/rtl/Streams.h"
#include "tests/foundation/KitGraphicsSVGTestSupport.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TestSupport.h"

namespace {

using svgtest::Load;

// Looks up a child by position; an index at or past the list's size gives nullptr instead of
// reading past the end, so a short list fails the next assertion rather than the process.
TKitGraphicsSVGElement* Child(const TKitGraphicsSVGElementList& list, int index) {
  return index < int(list.size()) ? list[size_t(index)].get() : nullptr;
}

// Compares all four edges within 1e-3, which absorbs float rounding from unit conversion and
// transforms, and tags every failure with the caller's description (here the whole SVG text).
void ExpectRect(const TRectF& r, float l, float t, float rr, float b, const QString& what) {
  EXPECT_NEAR(r.Left, l, 1e-3) << what.toStdString();
  EXPECT_NEAR(r.Top, t, 1e-3) << what.toStdString();
  EXPECT_NEAR(r.Right, rr, 1e-3) << what.toStdString();
  EXPECT_NEAR(r.Bottom, b, 1e-3) << what.toStdString();
}

}  // namespace

// Each case is a set of root attributes plus a body, and the expected view rectangle as left, top,
// right and bottom. With no complete viewBox, the expected values are the size attributes or the
// extent of the drawn content.
TEST(KitSVGDocument, ViewRectangles) {
  const struct {
    const char* Root;
    const char* Body;
    float L, T, R, B;
  } cases[] = {
      {R"(viewBox="0 0 24 24")", "<rect width='2' height='2'/>", 0, 0, 24, 24},
      {R"(viewBox="10 20 30 40")", "<rect width='2' height='2'/>", 10, 20, 40, 60},
      {R"(viewBox="  0   0 16 16 ")", "<rect width='2' height='2'/>", 0, 0, 16, 16},
      // Commas separate the numbers as blanks do.
      {R"(viewBox="0,0,24,24" width="100" height="100")", "<rect x='1' y='2' width='3' height='4'/>", 0, 0, 24, 24},
      {R"(viewBox="0, 0,10 , 20")", "<rect x='1' y='2' width='3' height='4'/>", 0, 0, 10, 20},
      {R"(viewBox="0 0 24")", "<rect x='1' y='2' width='3' height='4'/>", 1, 2, 4, 6},
      {R"(width="100" height="50")", "<rect width='2' height='2'/>", 0, 0, 100, 50},
      // CSS units: 96 pixels to the inch.
      {R"(width="16px" height="12pt")", "<rect width='2' height='2'/>", 0, 0, 16, 16},
      {R"(width="1in" height="2.54cm")", "<rect width='2' height='2'/>", 0, 0, 96, 96},
      {R"(width="100")", "<circle cx='10' cy='10' r='5'/><line x1='1' y1='2' x2='3' y2='30'/>", 1, 2, 15, 32},
      {"", "<g transform='translate(10,0)'><rect width='2' height='2'/></g>", 10, 0, 12, 2},
      // A path's own transform counts once.
      {"", "<path transform='translate(5,5)' d='M0 0 L10 10'/>", 5, 5, 15, 15},
      {"", "<polygon points='0,0 4,0 4,8'/>", 0, 0, 4, 8},
      {"", "", 0, 0, 0, 0},
      {"", "<defs><rect width='50' height='50'/></defs>", 0, 0, 0, 0},
  };
  // Worked cases: viewBox "10 20 30 40" is origin plus size, so right is 10+30=40 and bottom
  // 20+40=60. The three-number viewBox is expected to be ignored, leaving the rect's bounds 1,2 to
  // 1+3,2+4. With only width set, the circle spans 5..15 and the line reaches 1,2 and 30, giving
  // 1,2,15,32. "12pt" is 12*96/72 = 16 pixels, and 2.54cm is one inch, 96 pixels.
  for (const auto& c : cases) {
    // The root attributes go inside the svg tag and the body between the tags; the namespace is
    // always declared so only the case's own text varies.
    const QString text = QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' %1>%2</svg>")
                             .arg(QString::fromUtf8(c.Root), QString::fromUtf8(c.Body));
    auto doc = Load(text);
    // Passing the full document text means a failing case names itself in the output.
    ExpectRect(doc->ViewRect(), c.L, c.T, c.R, c.B, text);
  }
}

// The document mixes nodes that are expected to become elements with ones that are not: a comment,
// a title, capitalised and prefixed names, switch and use.
TEST(KitSVGDocument, ElementWalk) {
  auto doc = Load(QStringLiteral(
      "<svg xmlns='http://www.w3.org/2000/svg' xmlns:svg='http://www.w3.org/2000/svg' viewBox='0 0 10 10'>"
      "<!-- a comment --><title>t</title>"
      "<g id='g1' fill='red'><rect x='1' y='2' width='3' height='4' rx='0.5'/><RECT width='9' height='9'/>"
      "<svg:rect width='1' height='1'/></g>"
      "<circle cx='5' cy='6' r='2'/><ellipse cx='1' cy='2' rx='3' ry='4'/>"
      "<line x1='1' y1='2' x2='3' y2='4'/>"
      "<switch><rect width='1' height='1'/></switch><use href='#g1'/>"
      "<text x='1' y='9' font-size='12pt' font-family='Arial'>Hello</text>"
      "<text x='1' y='9'><tspan x='2' y='8'>A</tspan> B </text>"
      "<polyline points='0,0 1,1'/><path d=''/>"
      "</svg>"));
  const auto& list = doc->ElementList();
  // Eight entries, with line expected at index 3 and the texts at 4 and 5, fix how many of the
  // listed nodes become top-level elements.
  ASSERT_EQ(list.size(), 8u);
  TKitGraphicsSVGElement* g = Child(list, 0);
  EXPECT_EQ(g->Type(), etContainer);
  ASSERT_TRUE(g->HasElements());
  // Of the group's three children only the lowercase, unprefixed rect counts: RECT and svg:rect
  // are not recognised even though the svg prefix is bound to the SVG namespace.
  ASSERT_EQ(g->Elements().size(), 1u) << "capitals and prefixed names are unknown";
  TKitGraphicsSVGElement* rect = Child(g->Elements(), 0);
  EXPECT_EQ(rect->Type(), etRect);
  EXPECT_EQ(rect->Parent(), g);
  EXPECT_FLOAT_EQ(rect->X(), 1);
  EXPECT_FLOAT_EQ(rect->Height(), 4);
  EXPECT_FLOAT_EQ(rect->Rx(), 0.5f);
  EXPECT_TRUE(MatrixIsEmpty(rect->Matrix()));
  // The group's red fill is not stored on the rect; the rect keeps the default marker and gets the
  // colour from its parent when drawn.
  EXPECT_EQ(rect->FillColorValue(), TKitGraphicsSVGElement::DefaultValue()) << "inherited, not copied";
  TKitGraphicsSVGElement* circle = Child(list, 1);
  EXPECT_EQ(circle->Type(), etCircle);
  // A circle keeps its radius in both Rx and Ry, so it can be drawn like an ellipse with equal
  // radii.
  EXPECT_FLOAT_EQ(circle->Rx(), 2);
  EXPECT_FLOAT_EQ(circle->Ry(), 2);
  EXPECT_FLOAT_EQ(circle->Y(), 6);
  TKitGraphicsSVGElement* line = Child(list, 3);
  EXPECT_EQ(line->Type(), etLine);
  // A line reuses Width and Height for its end point: x2=3 and y2=4 land there, not a size.
  EXPECT_FLOAT_EQ(line->Width(), 3) << "x2";
  EXPECT_FLOAT_EQ(line->Height(), 4) << "y2";
  TKitGraphicsSVGElement* text = Child(list, 4);
  EXPECT_EQ(text->Type(), etText);
  EXPECT_EQ(text->Text(), QStringLiteral("Hello"));
  // font-size 12pt converts to 12*96/72 = 16 pixels.
  EXPECT_FLOAT_EQ(text->FontSize(), 16) << "12pt";
  TKitGraphicsSVGElement* mixed = Child(list, 5);
  ASSERT_TRUE(mixed->HasElements());
  // The mixed text holds the tspan and the loose " B " run as two children; the run gets its own
  // etTextSpanChild type.
  ASSERT_EQ(mixed->Elements().size(), 2u);
  TKitGraphicsSVGElement* span = Child(mixed->Elements(), 0);
  EXPECT_EQ(span->Type(), etTextSpan);
  ASSERT_TRUE(span->HasElements());
  EXPECT_EQ(Child(span->Elements(), 0)->Text(), QStringLiteral("A"));
  EXPECT_EQ(Child(mixed->Elements(), 1)->Type(), etTextSpanChild);
  EXPECT_EQ(Child(list, 6)->Type(), etPolyline);
  EXPECT_TRUE(Child(list, 6)->HasActivePath());
  // An empty d attribute still makes an element but leaves it with no active path.
  EXPECT_FALSE(Child(list, 7)->HasActivePath()) << "empty path data";
}

// Each case puts fill and style in a different order, with style given alone or after another
// declaration, so only precedence can decide the colour.
TEST(KitSVGDocument, TheStyleAttributeWinsOverPresentationAttributes) {
  // As CSS gives it: the style attribute wins wherever it is written.
  const char* cases[] = {"<rect fill='red' style='fill:blue' width='1' height='1'/>",
                         "<rect fill='red' style='stroke:none;fill:blue' width='1' height='1'/>",
                         "<rect style='fill:blue' fill='red' width='1' height='1'/>",
                         "<rect style='stroke:none; fill:blue' fill='red' width='1' height='1'/>"};
  for (const char* c : cases) {
    auto doc = Load(QStringLiteral("<svg>%1</svg>").arg(QLatin1String(c)));
    // 0xFF0000 is blue here: colours are stored with red in the low byte and blue in the high
    // byte, so "blue" reads back as 0xFF0000 and "red" as 0x0000FF.
    EXPECT_EQ(Child(doc->ElementList(), 0)->FillColor(), 0xFF0000) << c;
  }
  // Later presentation attributes still overwrite earlier declarations of
  // other attributes' values.
  auto second = Load(QStringLiteral("<svg><rect fill='blue' fill-opacity='0.5' width='1' height='1'/></svg>"));
  // fill='blue' gives 0xFF0000 and fill-opacity is kept at 0.5, so a presentation attribute
  // written after another does not clear the first one's value.
  EXPECT_EQ(Child(second->ElementList(), 0)->FillColor(), 0xFF0000);
  EXPECT_FLOAT_EQ(Child(second->ElementList(), 0)->FillOpacity(), 0.5f);
  // The character reference &#x23; decodes to '#' before the colour is parsed, so the value is
  // read as #00ff00.
  auto entity = Load(QStringLiteral("<svg><rect fill='&#x23;00ff00' width='1' height='1'/></svg>"));
  EXPECT_EQ(Child(entity->ElementList(), 0)->FillColor(), 0x00FF00);
}

// Two style elements, one before defs and one after, check that rules from either place take part
// in resolving references.
TEST(KitSVGDocument, ClassRulesAndReferences) {
  auto doc = Load(QStringLiteral(
      "<svg viewBox='0 0 10 10'>"
      "<style>.warn { fill: #ff0000 } .ok{fill:#00ff00;stroke:blue} #id { fill: black }</style>"
      "<defs>"
      "<linearGradient id='base'><stop offset='0' stop-color='#000'/><stop offset='100%' stop-color='#fff'/>"
      "</linearGradient>"
      "<linearGradient id='g' xlink:href='#base' x1='0' y1='0' x2='10' y2='0' "
      "xmlns:xlink='http://www.w3.org/1999/xlink'/>"
      "<clipPath id='clip'><rect width='1' height='1'/><circle r='4' class='ok'/></clipPath>"
      "</defs>"
      "<style>.clipped { clip-path: url(#clip) }</style>"
      "<rect class='warn' width='1' height='1'/>"
      "<rect class='ok' width='1' height='1'/>"
      "<rect fill='url(#g)' width='1' height='1'/>"
      "<rect clip-path='url(#clip)' width='1' height='1'/>"
      "<rect class='clipped' width='1' height='1'/>"
      "<rect class='nosuch' width='1' height='1'/>"
      "</svg>"));
  // Three class rules (the id selector is not read), two gradients and the
  // clip path in defs.
  int rules = 0;
  for (const auto& d : doc->DefsList())
    if (d->Type() == etStyle) ++rules;
  // Three rules are counted, though the first style holds three selectors: the #id selector is
  // expected not to become a rule.
  EXPECT_EQ(rules, 3);
  const auto& list = doc->ElementList();
  ASSERT_EQ(list.size(), 6u);
  ASSERT_NE(Child(list, 0)->ClassRef(), nullptr);
  // .warn sets fill #ff0000, which reads back in blue-high order as 0x0000FF.
  EXPECT_EQ(Child(list, 0)->ClassRef()->FillColor(), 0x0000FF);
  ASSERT_NE(Child(list, 1)->ClassRef(), nullptr);
  // .ok sets stroke:blue, stored as 0xFF0000.
  EXPECT_EQ(Child(list, 1)->ClassRef()->StrokeColor(), 0xFF0000);
  // url(#g) reaches the gradient in defs; its href names the base gradient.
  TKitGraphicsSVGElement* gradient = Child(list, 2)->PatternRef();
  ASSERT_NE(gradient, nullptr);
  EXPECT_EQ(gradient->ID(), QStringLiteral("g"));
  ASSERT_NE(gradient->HRefRef(), nullptr);
  EXPECT_EQ(gradient->HRefRef()->ID(), QStringLiteral("base"));
  // A clip path named directly is recorded but not resolved.
  EXPECT_EQ(Child(list, 3)->ClipPathRefID(), QStringLiteral("clip"));
  // A clip-path attribute on the element only keeps the id text; ClipPathRef stays null.
  EXPECT_EQ(Child(list, 3)->ClipPathRef(), nullptr);
  // Through a class rule it is: the clip path's last child.
  TKitGraphicsSVGElement* clip = Child(list, 4)->ClipPathRef();
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Type(), etCircle);
  // A class that no rule defines leaves ClassRef null, not an empty rule.
  EXPECT_EQ(Child(list, 5)->ClassRef(), nullptr);
  // Two paint servers (the gradients) and one clip path are collected, however many elements refer
  // to them.
  EXPECT_EQ(doc->ElementPatternList().size(), 2u);
  EXPECT_EQ(doc->ElementClipPathList().size(), 1u);
  // Stops carry their offsets and colours.
  TKitGraphicsSVGElement* base = gradient->HRefRef();
  ASSERT_TRUE(base->HasElements());
  // offset='100%' is read as a fraction, so the second stop's offset is 1; stop-color #fff is
  // 0xFFFFFF in either byte order.
  EXPECT_FLOAT_EQ(Child(base->Elements(), 1)->Offset(), 1);
  EXPECT_EQ(Child(base->Elements(), 1)->StopColor(), 0xFFFFFF);
}

TEST(KitSVGDocument, PatternsAndPaintThroughClassRules) {
  auto doc = Load(QStringLiteral(
      "<svg viewBox='0 0 10 10'>"
      "<defs><linearGradient id='lg'><stop offset='0' stop-color='blue'/></linearGradient>"
      "<g id='box'><rect class='inner' width='1' height='1'/></g></defs>"
      "<style>.inner { fill: #00ff00 }</style>"
      "<style>.shade { fill: url(#lg) } .boxed { fill: url(#box) }</style>"
      "<pattern id='dots' width='2' height='2'><circle cx='1' cy='1' r='1'/></pattern>"
      "<g><rect fill=\"url('#dots')\" width='1' height='1'/></g>"
      "<radialGradient id='rg' cx='20'><stop offset='0' stop-color='red'/></radialGradient>"
      "<rect fill='url(#rg)' stroke='url(#dots)' width='1' height='1'/>"
      "<rect class='shade' width='1' height='1'/>"
      "<rect class='boxed' width='1' height='1'/>"
      "<rect fill='url(#nosuch)' width='1' height='1'/>"
      "</svg>"));
  // The pattern and the radial gradient sit outside defs here, so they count among the top-level
  // elements.
  const auto& list = doc->ElementList();
  // A pattern drawn as a top-level element is still a paint server.
  ASSERT_EQ(list.size(), 7u);
  EXPECT_EQ(Child(list, 0)->Type(), etPattern);
  // url('#id') with quotes, inside a group.
  TKitGraphicsSVGElement* quoted = Child(Child(list, 1)->Elements(), 0);
  ASSERT_NE(quoted->PatternRef(), nullptr);
  EXPECT_EQ(quoted->PatternRef()->ID(), QStringLiteral("dots"));
  // Fill and stroke keep a reference each.
  ASSERT_NE(Child(list, 3)->PatternRef(), nullptr);
  EXPECT_EQ(Child(list, 3)->PatternRef()->ID(), QStringLiteral("rg"));
  // Fill and stroke references are kept apart: the same rect points to rg for fill and to dots for
  // stroke.
  ASSERT_NE(Child(list, 3)->StrokePatternRef(), nullptr);
  EXPECT_EQ(Child(list, 3)->StrokePatternRef()->ID(), QStringLiteral("dots"));
  EXPECT_EQ(Child(list, 2)->Type(), etRadialGradient);
  // Only cx is written, so HasCX is true and HasCY false; a reader can tell a written value from a
  // default.
  EXPECT_TRUE(Child(list, 2)->HasCX());
  EXPECT_FALSE(Child(list, 2)->HasCY());
  EXPECT_FLOAT_EQ(Child(list, 2)->CX(), 20);
  // A class rule whose fill names a gradient gives the gradient; one that
  // names another element with children takes its last child's rule (as
  // resolved so far: the rules are resolved in document order).
  ASSERT_NE(Child(list, 4)->PatternRef(), nullptr);
  EXPECT_EQ(Child(list, 4)->PatternRef()->ID(), QStringLiteral("lg"));
  ASSERT_NE(Child(list, 5)->ClassRef(), nullptr);
  EXPECT_EQ(Child(list, 5)->ClassRef()->FillColor(), 0x00FF00);
  EXPECT_EQ(Child(list, 5)->PatternRef(), nullptr);
  // A reference to nothing stays unresolved: the colour rules paint.
  EXPECT_EQ(Child(list, 6)->URLRefID(), QStringLiteral("nosuch"));
  EXPECT_EQ(Child(list, 6)->PatternRef(), nullptr);
  // Three paint servers: lg, dots and rg. The group named by .boxed is not one.
  EXPECT_EQ(doc->ElementPatternList().size(), 3u);
}

TEST(KitSVGDocument, LoadingSavingAndFailures) {
  TKitGraphicsSVGImport doc;
  // An unclosed rect throws EDOMParseError, and the failed load leaves the document with no
  // elements.
  EXPECT_THROW(doc.LoadFromText(QStringLiteral("<svg><rect></svg>")), EDOMParseError);
  EXPECT_FALSE(doc.HasElements());
  EXPECT_THROW(doc.LoadFromText(QString()), EDOMParseError);
  // Another root loads as empty.
  doc.LoadFromText(QStringLiteral("<html><rect width='1' height='1'/></html>"));
  EXPECT_FALSE(doc.HasElements());
  // Path data ending inside a command draws the path up to that command;
  // the rest of the document loads.
  doc.LoadFromText(QStringLiteral("<svg><rect width='1' height='1'/><path d='M0 0 L5 5 L5'/></svg>"));
  ASSERT_EQ(doc.ElementCount(), 2);
  ASSERT_TRUE(doc.ElementList()[1]->HasActivePath());
  EXPECT_EQ(doc.ElementList()[1]->ActivePath()->Count(), 2);

  // Stream load reads UTF-8 from the start; saving writes the document.
  const QByteArray bytes = "<?xml version='1.0' encoding='ISO-8859-1'?><svg viewBox='0 0 8 8'>"
                           "<text>\xC3\xA9t\xC3\xA9</text><rect width='2' height='2'/></svg>";
  TMemoryStream in;
  in.WriteBuffer(bytes.constData(), bytes.size());
  doc.LoadFromStream(&in);
  ASSERT_EQ(doc.ElementCount(), 2);
  EXPECT_EQ(Child(doc.ElementList(), 0)->Text(), QStringLiteral(u"été")) << "declared encoding ignored";
  TMemoryStream out;
  // The saved stream is read back from position 0, and the element count and view rectangle must
  // survive the round trip.
  doc.SaveToStream(&out);
  TKitGraphicsSVGImport again;
  out.SetPosition(0);
  again.LoadFromStream(&out);
  EXPECT_EQ(again.ElementCount(), 2);
  ExpectRect(again.ViewRect(), 0, 0, 8, 8, QStringLiteral("after a round trip"));

  testsupport::TempDir dir;
  doc.SaveToFile(dir.File(QStringLiteral("a.svg")));
  TKitGraphicsSVGImport fromFile;
  fromFile.LoadFromFile(dir.File(QStringLiteral("a.svg")));
  EXPECT_EQ(fromFile.ElementCount(), 2);
  // A missing file raises EFOpenError rather than loading an empty document.
  EXPECT_THROW(fromFile.LoadFromFile(dir.File(QStringLiteral("missing.svg"))), EFOpenError);
}

// Files other programs write in UTF-16 or UTF-32 (with a byte-order mark, or
// without one, starting with "<"), and UTF-8 with a mark, with CRLF line ends,
// load with their texts as written.
TEST(KitSVGDocument, StreamsInTheUnicodeEncodingsOtherProgramsWrite) {
  // The %1 slot takes each case's encoding name, so the declaration matches the bytes. CRLF line
  // ends and a character outside the Basic Multilingual Plane (a surrogate pair in UTF-16) are
  // included on purpose.
  const QString svg = QString::fromUtf8(
      "<?xml version=\"1.0\" encoding=\"%1\"?>\r\n<svg viewBox=\"0 0 8 8\">\r\n"
      "  <text>\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80</text>\r\n  <rect width=\"2\" height=\"2\"/>\r\n</svg>\r\n");
  const struct {
    QStringConverter::Encoding Encoding;
    const char* Name;
    bool Mark;
  } cases[] = {
      {QStringConverter::Utf16LE, "UTF-16", true},  {QStringConverter::Utf16BE, "UTF-16", true},
      {QStringConverter::Utf16LE, "UTF-16", false}, {QStringConverter::Utf16BE, "UTF-16", false},
      {QStringConverter::Utf32LE, "UTF-32", true},  {QStringConverter::Utf8, "UTF-8", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + (c.Mark ? " with a mark " : " without a mark ") +
                 std::to_string(int(c.Encoding)));
    // WriteBom puts a byte-order mark in front; without it, a UTF-16 file starts directly with the
    // encoded "<".
    QStringEncoder encoder(c.Encoding, c.Mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    const QByteArray bytes = encoder.encode(svg.arg(QLatin1String(c.Name)));
    TMemoryStream in;
    in.WriteBuffer(bytes.constData(), bytes.size());
    TKitGraphicsSVGImport doc;
    // A load exception becomes a test failure with its message, so the checks below still run and
    // report what was read.
    try {
      doc.LoadFromStream(&in);
    } catch (const Exception& e) {
      ADD_FAILURE() << qPrintable(e.Message());
    }
    ASSERT_EQ(doc.ElementCount(), 2);
    EXPECT_EQ(Child(doc.ElementList(), 0)->Text(), QString::fromUtf8("\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80"));
    ExpectRect(doc.ViewRect(), 0, 0, 8, 8, QStringLiteral("view"));
  }
}

// The base64 text encodes a complete 1 x 1 PNG; it is written to a file and also used as a data
// URL.
TEST(KitSVGDocument, ImagesFromDataAndFiles) {
  // A 1 x 1 PNG.
  const char* png =
      "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==";
  testsupport::TempDir dir;
  QFile file(dir.File(QStringLiteral("p.png")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray::fromBase64(png));
  file.close();
  auto doc = Load(QStringLiteral("<svg xmlns:xlink='http://www.w3.org/1999/xlink'>"
                                 "<image x='1' y='1' width='4' height='4' xlink:href='data:image/png;base64,%1'/>"
                                 "<image width='4' height='4' xlink:href='%2'/>"
                                 "<image width='4' height='4' xlink:href='/dev/zero'/>"
                                 "<image width='4' height='4' xlink:href='http://127.0.0.1:1/x.png'/>"
                                 "<image width='4' height='4' xlink:href='data:image/png;base64,AAAA'/>"
                                 "</svg>")
                      .arg(QLatin1String(png), dir.File(QStringLiteral("p.png"))));
  // Five image elements load whether or not their pictures can be read; only HasBitmap differs.
  ASSERT_EQ(doc->ElementCount(), 5);
  EXPECT_TRUE(Child(doc->ElementList(), 0)->HasBitmap());
  EXPECT_TRUE(Child(doc->ElementList(), 1)->HasBitmap());
  EXPECT_FALSE(Child(doc->ElementList(), 2)->HasBitmap()) << "devices are not read";
  EXPECT_FALSE(Child(doc->ElementList(), 3)->HasBitmap()) << "no URLs";
  EXPECT_FALSE(Child(doc->ElementList(), 4)->HasBitmap()) << "broken picture data";
  // The first image spans 1..5 and the others 0..4, so the union of the image boxes is 0,0,5,5.
  ExpectRect(doc->ViewRect(), 0, 0, 5, 5, QStringLiteral("images widen the view"));

  // A document that names itself as its image stops nesting.
  const QString self = dir.File(QStringLiteral("self.svg"));
  QFile selfFile(self);
  ASSERT_TRUE(selfFile.open(QIODevice::WriteOnly));
  // The file refers to itself by its absolute name; the load must finish, with the one image
  // element present.
  selfFile.write(QStringLiteral("<svg><image width='4' height='4' href='%1'/></svg>").arg(self).toUtf8());
  selfFile.close();
  TKitGraphicsSVGImport nested;
  EXPECT_NO_THROW(nested.LoadFromFile(self));
  EXPECT_EQ(nested.ElementCount(), 1);
}

// The checks go on the saved output and the element texts; if a named file or URL were read, its
// marker text would appear there.
TEST(KitSVGSafety, NoExternalEntityOrDtdIsLoaded) {
  testsupport::TempDir dir;
  const QString secret = dir.File(QStringLiteral("secret.txt"));
  QFile s(secret);
  ASSERT_TRUE(s.open(QIODevice::WriteOnly));
  s.write("TOPSECRET");
  s.close();
  const QString dtd = dir.File(QStringLiteral("ext.dtd"));
  QFile d(dtd);
  ASSERT_TRUE(d.open(QIODevice::WriteOnly));
  d.write("<!ENTITY leak 'TOPSECRET'><!ATTLIST rect fill CDATA #FIXED 'red'>");
  d.close();
  testsupport::LoopbackHttpServer server;
  server.AddPage("/x.dtd", "<!ENTITY net 'FROMNET'>");
  server.AddPage("/e.txt", "FROMNET");

  const QString documents[] = {
      // External general entity from a file.
      QStringLiteral("<!DOCTYPE svg [<!ENTITY x SYSTEM 'file://%1'>]><svg><text>&x;</text>"
                     "<rect width='1' height='1'/></svg>")
          .arg(secret),
      // External DTD from a file, declaring an entity and a fixed attribute.
      QStringLiteral("<!DOCTYPE svg SYSTEM 'file://%1'><svg><text>a&leak;</text><rect width='1' height='1'/></svg>")
          .arg(dtd),
      // Parameter entity pulling a DTD.
      QStringLiteral("<!DOCTYPE svg [<!ENTITY % p SYSTEM 'file://%1'> %p;]><svg><text>&leak;</text></svg>").arg(dtd),
      // Over the network.
      QStringLiteral("<!DOCTYPE svg SYSTEM '%1'><svg><text>a&net;</text></svg>").arg(server.Url(QStringLiteral("/x.dtd"))),
      QStringLiteral("<!DOCTYPE svg [<!ENTITY y SYSTEM '%1'>]><svg><text>&y;</text></svg>")
          .arg(server.Url(QStringLiteral("/e.txt"))),
  };
  // Either outcome is accepted, a parse error or a load; what matters is that no external content
  // reaches the document.
  for (const QString& text : documents) {
    TKitGraphicsSVGImport doc;
    try {
      doc.LoadFromText(text);
    } catch (const EDOMParseError&) {
      // Refusing the document is as good as not loading what it names.
    }
    TMemoryStream out;
    doc.SaveToStream(&out);
    const QByteArray saved(static_cast<const char*>(out.Memory()), int(out.Size()));
    EXPECT_FALSE(saved.contains("TOPSECRET")) << text.toStdString();
    EXPECT_FALSE(saved.contains("FROMNET")) << text.toStdString();
    for (const auto& e : doc.ElementList()) {
      EXPECT_FALSE(e->Text().contains(QStringLiteral("TOPSECRET"))) << text.toStdString();
      // The external DTD fixes fill to 'red', which would read back as 0x0000FF, so that value
      // means the DTD was applied.
      EXPECT_NE(e->FillColor(), 0x0000FF) << "the DTD's fixed attribute was applied";
    }
  }
  // The local server counts requests, so a fetch would show up here even if its content were
  // dropped later.
  EXPECT_EQ(server.Requests().size(), 0u) << "nothing is fetched over the network";
}

TEST(KitSVGSafety, EntityExpansionStaysBounded) {
  // l0 has 30 characters and each level repeats the one below ten times, so &l10; would expand to
  // 30 * 10^10 = 3 * 10^11 characters.
  QString laughs = QStringLiteral("<!DOCTYPE svg [<!ENTITY l0 'lollollollollollollollollollol'>");
  for (int i = 1; i <= 10; ++i)
    laughs += QStringLiteral("<!ENTITY l%1 '&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;'>").arg(i).arg(i - 1);
  laughs += QStringLiteral("]><svg><text>&l10;</text><rect fill='&l10;' width='1' height='1'/></svg>");
  QElapsedTimer timer;
  timer.start();
  TKitGraphicsSVGImport doc;
  // Either result passes: a refusal must carry a message, and a load must keep every text and fill
  // value under ten million characters.
  try {
    doc.LoadFromText(laughs);
    for (const auto& e : doc.ElementList()) {
      EXPECT_LT(e->Text().size(), 10'000'000);
      EXPECT_LT(e->FillColorValue().size(), 10'000'000);
    }
  } catch (const EDOMParseError& e) {
    EXPECT_FALSE(e.Message().isEmpty());
  }
  // Five seconds bounds the whole load, so expanding far and then cutting back would still fail.
  EXPECT_LT(timer.elapsed(), 5000);
}

TEST(KitSVGSafety, HugeViewBoxesGiveAnEmptyBitmap) {
  // Cases cover sizes too large to allocate, a width near float's limit, a negative width and a
  // zero size.
  const char* cases[] = {"0 0 1e30 1e30", "0 0 100000 100000", "0 0 30000 30000", "0 0 1e37 1", "0 0 -5 5",
                         "0 0 0 0"};
  for (const char* box : cases) {
    auto doc = Load(QStringLiteral("<svg viewBox='%1'><rect width='1' height='1'/></svg>").arg(QLatin1String(box)));
    // Passing -1 for both sizes asks for the view size; the bitmap object must exist but hold no
    // graphic.
    std::unique_ptr<TKitBitmap> bitmap = doc->GenerateBitmap(-1, -1);
    ASSERT_NE(bitmap, nullptr) << box;
    EXPECT_EQ(bitmap->Graphic(), nullptr) << box;
  }
  auto doc = Load(QStringLiteral("<svg viewBox='0 0 4 4'><rect width='1' height='1'/></svg>"));
  // Requested sizes that are too large or infinite also produce no graphic.
  EXPECT_EQ(doc->GenerateBitmap(1e9f, 1e9f)->Graphic(), nullptr);
  EXPECT_EQ(doc->GenerateBitmap(std::numeric_limits<float>::infinity(), 4)->Graphic(), nullptr);
  // A NaN width does not compare above -1, so the view's width of 4 is used.
  EXPECT_EQ(doc->GenerateBitmap(std::nanf(""), 4)->Width(), 4) << "NaN is not above -1: the view size";
}

// Values near float's maximum (about 3.4e38), overflow to infinity (1e999), NaN and degenerate
// transforms (scale 0, skewX 90) reach both bitmap generation and direct drawing.
TEST(KitSVGSafety, NonFiniteAndHugeNumbersDrawOrFailCleanly) {
  const char* bodies[] = {
      "<path d='M 1e38 1e38 L -1e38 -1e38 L 1e38 -1e38 z'/>",
      "<path d='M 0 0 A 1e38 1e-38 1e38 1 1 1e37 1e37'/>",
      "<rect width='1e38' height='1e38' rx='1e38' transform='scale(1e38)'/>",
      "<circle r='1e999' cx='nan'/>",
      "<path transform='matrix(1e38 0 0 1e38 1e38 1e38)' d='M0 0 C 1e38 0 0 1e38 1 1'/>",
      "<g transform='rotate(1e38) skewX(90) scale(0)'><rect width='4' height='4'/></g>",
      "<polygon points='1e38,1e38 -1e38,0 0,1e38 inf,nan'/>",
  };
  for (const char* body : bodies) {
    auto doc = Load(QStringLiteral("<svg viewBox='0 0 16 16'>%1</svg>").arg(QLatin1String(body)));
    std::unique_ptr<TKitBitmap> bitmap;
    // The bitmap keeps the requested 16 pixel width whatever the numbers inside.
    EXPECT_NO_THROW(bitmap = doc->GenerateBitmap(16, 16)) << body;
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Width(), 16) << body;
    TBitmap target(16, 16);
    EXPECT_NO_THROW(doc->Draw(target.Canvas(), TRectF(0, 0, 16, 16), true)) << body;
  }
}

// A document naming itself through a hundred image elements: every nested
// document would load a hundred more (10^8 loads four levels down). The
// pictures one load reads, nested documents included, are bounded.
TEST(KitSVGSafety, ImagesNamingTheirOwnDocumentAreBounded) {
  // Both passes rewrite the same file: first with the absolute name, then with the name relative
  // to the document's folder.
  testsupport::TempDir dir;
  const QString file = dir.File(QStringLiteral("self.svg"));
  for (const bool relative : {false, true}) {
    QString images;
    for (int i = 0; i < 100; ++i)
      images += QStringLiteral("<image x='%1' y='0' width='1' height='1' href='%2'/>")
                    .arg(i % 10)
                    .arg(relative ? QStringLiteral("self.svg") : file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'>"
                           "<rect width='10' height='10' fill='red'/>%1</svg>")
                .arg(images)
                .toUtf8());
    f.close();
    TKitGraphicsSVGImport doc;
    doc.LoadFromFile(file);
    // 101 elements: the red rect and the hundred images.
    ASSERT_EQ(doc.ElementCount(), 101);
    int loaded = 0;
    for (const auto& e : doc.ElementList()) loaded += e->HasBitmap();
    // The first image loads its document (which spends the budget further
    // down); the budget is shared, so later ones stay empty.
    EXPECT_GE(loaded, 1) << (relative ? "a name relative to the document's folder" : "an absolute name");
    // Loaded images must be at least one, at most MaxImageLoads and fewer than all hundred.
    EXPECT_LE(loaded, TKitGraphicsSVGImport::MaxImageLoads);
    EXPECT_LT(loaded, 100);
    // Drawing it reads nothing more.
    std::unique_ptr<TKitBitmap> bitmap = doc.GenerateBitmap(20, 20);
    ASSERT_NE(bitmap, nullptr);
  }
}

// An image's relative name is found next to the document, whatever the
// process's current folder.
TEST(KitSVGDocument, ImageNamesAreRelativeToTheDocument) {
  // The PNG is a 4 x 4 red image saved next to the document under a relative name.
  testsupport::TempDir dir;
  QImage png(4, 4, QImage::Format_RGB32);
  png.fill(Qt::red);
  ASSERT_TRUE(png.save(dir.File(QStringLiteral("dot.png")), "PNG"));
  const QString file = dir.File(QStringLiteral("doc.svg"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(
      "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 8 8'><image width='8' height='8' href='dot.png'/>"
      "<image width='8' height='8' href='no-such.png'/></svg>");
  f.close();
  // The current folder must differ from the document's, or a lookup from the current folder would
  // find dot.png too and the test would prove nothing.
  ASSERT_NE(QDir::currentPath(), dir.Path());
  TKitGraphicsSVGImport doc;
  doc.LoadFromFile(file);
  ASSERT_EQ(doc.ElementCount(), 2);
  EXPECT_TRUE(doc.ElementList()[0]->HasBitmap());
  // A relative name that does not exist beside the document leaves that image empty without
  // failing the load.
  EXPECT_FALSE(doc.ElementList()[1]->HasBitmap());
  // Text has no folder: a relative name is not looked up there.
  TKitGraphicsSVGImport text;
  // Loaded from text, the document has no folder, so the same relative name finds nothing.
  text.LoadFromText(QStringLiteral("<svg viewBox='0 0 8 8'><image width='8' height='8' href='dot.png'/></svg>"));
  EXPECT_FALSE(text.ElementList()[0]->HasBitmap());
}
