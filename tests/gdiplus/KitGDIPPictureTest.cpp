// The GDI+ picture classes: every format from memory and from files, the
// header sniffers, the format signatures, BMP keying, rotation, Assign,
// references, form data, events and the decode-once rule.

#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <memory>

#include "gdiplus/GDIPicture.h"
#include "gdiplus/KitGDIPPicture.h"
#include "platform/vcl/GIFImg.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/PngImage.h"
#include "tests/gdiplus/GdipFixtures.h"
#include "tests/support/TestSupport.h"

using namespace KitGDIP;
using namespace gdipfixtures;

namespace {

// One format under test: its bytes, the GDI+ format the decoder must report, the decoded size, the
// size the header sniffer gives without decoding, and the signature a hint picture reports.
struct TFormatCase {
  const char* Extension;
  QByteArray Bytes;
  TGPImageFormat Format;
  int W, H;              // decoded size
  int SniffW, SniffH;    // size from the file's header (0 x 0: no sniffer)
  TPictureFormat Signature;
};

// The raster cases are built from one 24 x 16 four-colour image, so all of them decode to the same
// size. The GIF, WMF and EMF fixtures come from their own options. ICO and both metafiles have a
// sniff size of 0 x 0, so loading them from a file leaves the size unknown until GetImageSizes
// decodes them.
std::vector<TFormatCase> FormatCases() {
  const QImage q = Quadrants(24, 16);
  return {
      {"png", Png(q), ifPNG, 24, 16, 24, 16, pfPNG},
      {"jpg", Jpeg(q), ifJPEG, 24, 16, 24, 16, pfJPG},
      {"bmp", Bmp(q), ifBMP, 24, 16, 24, 16, pfBMP},
      {"gif", Gif(TGifOptions{24, 16, {10, 20, 30}}), ifGIF, 24, 16, 24, 16, pfGIF},
      {"tif", Tiff(q), ifTIFF, 24, 16, 24, 16, pfTiff},
      {"ico", Ico(q), ifIcon, 24, 16, 0, 0, pfICO},
      {"wmf", Wmf(24, 16), ifWMF, 24, 16, 0, 0, pfMetaFile},  // the header size at 1440 per inch
      {"emf", Emf(24, 16), ifEMF, 24, 16, 0, 0, pfMetaFile},
  };
}

// Each case runs three paths. A stream load decodes at once. A file load on TKitGDIPPicture reads
// only the header. A file load on TGDIPPicture reports the decoded size straight after loading.
TEST(KitGDIPPictures, EveryFormatLoadsFromMemoryAndFromFilesWithItsSizeAndFormat) {
  testsupport::TempDir dir;
  for (const TFormatCase& c : FormatCases()) {
    SCOPED_TRACE(c.Extension);
    // From memory.
    TKitGDIPPicture fromMemory;
    TBytesStream stream(c.Bytes);
    fromMemory.LoadFromStream(&stream);
    EXPECT_FALSE(fromMemory.Empty());
    EXPECT_EQ(fromMemory.Width(), c.W);
    EXPECT_EQ(fromMemory.Height(), c.H);
    // Datastream is read through a const reference, so the cast is needed to reach the non-const
    // Image accessor that holds the decoded GDI+ image.
    TGPImage* image = const_cast<TPictureBytes&>(fromMemory.Datastream()).Image();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetFormat(), c.Format);
    // From a file: the header first, the decoder at the first size query.
    const QString file = WriteFile(dir.File(QStringLiteral("picture.") + c.Extension), c.Bytes);
    TKitGDIPPicture fromFile;
    fromFile.LoadFromFile(file);
    EXPECT_FALSE(fromFile.Empty());
    EXPECT_EQ(fromFile.Width(), c.SniffW);
    EXPECT_EQ(fromFile.Height(), c.SniffH);
    // A decode count of 0 here shows that Width and Height above came from the sniffer; for ICO
    // and the metafiles that means 0 x 0.
    EXPECT_EQ(fromFile.Datastream().DecodeCount(), 0) << "the header alone gave the size";
    // GetImageSizes forces the decode, after which the size switches from the sniffed one to the
    // decoded one.
    EXPECT_TRUE(fromFile.GetImageSizes());
    EXPECT_EQ(fromFile.Width(), c.W);
    EXPECT_EQ(fromFile.Height(), c.H);
    // The hint picture learns the size from the decoder and tells the format.
    TGDIPPicture hint;
    hint.LoadFromFile(file);
    EXPECT_EQ(hint.GetFileName(), file);
    EXPECT_EQ(hint.Width(), c.W);
    EXPECT_EQ(hint.Height(), c.H);
    EXPECT_EQ(hint.PictureFormat(), c.Signature);
    // Graphic returns the picture itself, so TGDIPPicture serves as its own graphic.
    EXPECT_EQ(hint.Graphic(), &hint);
  }
}

// Each format is drawn stretched into a 48 x 32 surface, twice its 24 x 16 size, and saved for
// inspection; the sample points then depend on the format.
TEST(KitGDIPPictures, EveryFormatDrawsIntoAGraphics) {
  for (const TFormatCase& c : FormatCases()) {
    SCOPED_TRACE(c.Extension);
    TKitGDIPPicture picture;
    TBytesStream stream(c.Bytes);
    picture.LoadFromStream(&stream);
    TSurface surface(48, 32, Qt::black);
    {
      auto g = surface.Graphics();
      picture.GDIPDraw(g.get(), TGPRectF{0, 0, 48, 32});
    }
    const QImage image = surface.Image();
    image.save(PictureFolder() + "/picture-" + c.Extension + ".png");
    // The metafile fixtures draw one shape, so only its centre is checked, plus a corner outside
    // it for EMF.
    if (c.Format == ifWMF) {
      EXPECT_TRUE(Near(ColorAt(image, 24, 16), QColor(255, 0, 0))) << "the metafile's red rectangle";
    } else if (c.Format == ifEMF) {
      EXPECT_TRUE(Near(ColorAt(image, 24, 16), QColor(0, 255, 0))) << "the metafile's green polygon";
      EXPECT_TRUE(Near(ColorAt(image, 2, 2), QColor(0, 0, 0))) << "outside the polygon";
    } else if (c.Format == ifGIF) {
      // Only the first GIF frame is drawn; it is checked at the centre with a tolerance of 20.
      EXPECT_TRUE(Near(ColorAt(image, 24, 16), QColor(255, 0, 0), 20)) << "the first frame";
    } else {
      // Each quadrant is 24 x 16 after the doubling, so (6, 6), (42, 6), (6, 26) and (42, 26) sit
      // well inside red, green, blue and white. The tolerance of 40 absorbs JPEG loss.
      EXPECT_TRUE(Near(ColorAt(image, 6, 6), QColor(255, 0, 0), 40));
      EXPECT_TRUE(Near(ColorAt(image, 42, 6), QColor(0, 255, 0), 40));
      EXPECT_TRUE(Near(ColorAt(image, 6, 26), QColor(0, 0, 255), 40));
      EXPECT_TRUE(Near(ColorAt(image, 42, 26), QColor(255, 255, 255), 40));
    }
  }
}

// Each sniffer gets a file and two ints preset to -1, so a result of 0 x 0 shows that the sniffer
// wrote zeros rather than leaving the ints alone.
TEST(KitGDIPSniffers, HeadersAreReadSoundly) {
  testsupport::TempDir dir;
  using TSniff = void (*)(const QString&, int&, int&);
  // A JPEG frame header of the given kind after an APP0 segment.
  const auto jpeg = [](uchar sof, int w, int h, int appLength = 16) {
    QByteArray b("\xFF\xD8", 2);
    b.append("\xFF\xE0", 2);
    b.append(char(appLength >> 8));
    b.append(char(appLength & 0xFF));
    // With appLength 0 or 1 no filler is added and the length field is below 2; the cases below
    // expect that to stop the scan with 0 x 0.
    b.append(QByteArray(std::max(0, appLength - 2), 'J'));
    b.append(char(0xFF));
    b.append(char(sof));
    b.append("\x00\x11\x08", 3);
    b.append(char(h >> 8));
    b.append(char(h & 0xFF));
    b.append(char(w >> 8));
    b.append(char(w & 0xFF));
    b.append(QByteArray(20, '\0'));
    return b;
  };
  QByteArray bigPng = Png(Quadrants(4, 4));
  // IHDR width 70000 (above 16 bits), height 3.
  bigPng[16] = 0;
  bigPng[17] = char(0x01);
  bigPng[18] = char(0x11);
  bigPng[19] = char(0x70);
  bigPng[20] = 0;
  bigPng[21] = 0;
  bigPng[22] = 0;
  bigPng[23] = 3;
  // A GIF whose control extension's delay is 44 (the byte 0x2C) and whose
  // global table has 256 entries.
  QByteArray gif = Gif(TGifOptions{40, 30, {44}, true});
  QByteArray gif256 = gif;
  // The packed byte at offset 10 sets the global colour table flag with size field 7, giving
  // 2^(7+1) = 256 entries. The insert after the 13-byte header grows the existing 12-byte table to
  // 768 bytes to match.
  gif256[10] = char(0x87);
  gif256.insert(13 + 12, QByteArray(256 * 3 - 12, '\0'));
  QByteArray tooShortGif = Gif(TGifOptions{40, 30, {10}});
  // 13 + 12 + 8 + 5 = 38 bytes keeps the header, the 12-byte table and an 8-byte control
  // extension, then cuts 5 bytes into the image descriptor.
  tooShortGif.truncate(13 + 12 + 8 + 5);  // ends inside the descriptor
  // A two-letter signature, twelve zero bytes, then twelve header bytes; the case expects the
  // sniffer to read 33 x 7 from them.
  QByteArray coreBmp("BM");
  coreBmp.append(QByteArray(12, '\0'));
  coreBmp.append("\x0C\x00\x00\x00\x21\x00\x07\x00\x01\x00\x18\x00", 12);
  const struct {
    const char* Name;
    TSniff Sniff;
    QByteArray Bytes;
    int W, H;
  } cases[] = {
      {"jpeg SOF0", GetJpegSize, jpeg(0xC0, 320, 200), 320, 200},
      {"jpeg SOF2", GetJpegSize, jpeg(0xC2, 17, 9), 17, 9},
      {"jpeg SOF3 is not read", GetJpegSize, jpeg(0xC3, 320, 200), 0, 0},
      {"jpeg segment length 0 ends the scan", GetJpegSize, jpeg(0xC0, 320, 200, 0), 0, 0},
      {"jpeg segment length 1 ends the scan", GetJpegSize, jpeg(0xC0, 320, 200, 1), 0, 0},
      {"jpeg wrong signature", GetJpegSize, QByteArray("\xFF\xD9xxxx"), 0, 0},
      {"png 32-bit width", GetPngSize, bigPng, 70000, 3},
      {"png real file", GetPngSize, Png(Quadrants(33, 7)), 33, 7},
      {"gif delay 44 and a comment holding 0x2C", GetGifSize, gif, 40, 30},
      {"gif with 256 colours", GetGifSize, gif256, 40, 30},
      {"gif ending in its descriptor", GetGifSize, tooShortGif, 0, 0},
      {"bmp bottom-up", GetBmpSize, Bmp(Quadrants(13, 5)), 13, 5},
      {"bmp top-down", GetBmpSize, Bmp(Quadrants(13, 5), true), 13, 5},
      {"bmp core header", GetBmpSize, coreBmp, 33, 7},
      {"tiff little-endian", GetTiffSize, Tiff(Quadrants(21, 11)), 21, 11},
      {"tiff big-endian", GetTiffSize, Tiff(Quadrants(21, 11), true), 21, 11},
      {"tiff libgdiplus", GetTiffSize, [] {
         // The GDI+ TIFF encoder writes this file, so the sniffer meets the layout that encoder
         // produces rather than the fixture's.
         TGPImage image(Png(Quadrants(9, 5)));
         TMemoryStream s;
         image.Save(&s, GdiplusEncoderTiff);
         return QByteArray(static_cast<const char*>(s.Memory()), qsizetype(s.Size()));
       }(), 9, 5},
      {"tiff not a tiff", GetTiffSize, QByteArray("IX*\0\x08\0\0\0", 8), 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString file = WriteFile(dir.File(QStringLiteral("sniff.bin")), c.Bytes);
    int w = -1, h = -1;
    c.Sniff(file, w, h);
    EXPECT_EQ(w, c.W);
    EXPECT_EQ(h, c.H);
  }
  int w = -1, h = -1;
  // A file that does not exist gives 0 x 0, overwriting the -1 presets.
  GetPngSize(dir.File(QStringLiteral("missing.png")), w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
}

// Each buffer is zero-padded to 44 bytes unless a size is given, so only the leading signature
// decides the result.
TEST(KitGDIPSniffers, PictureFormatFollowsTheSignatureRules) {
  const auto padded = [](QByteArray b, int size = 44) {
    b.resize(size, '\0');
    return b;
  };
  // An EMF is recognised by record type 1 in its first four bytes together with " EMF" at offset
  // 40, which needs the full 44 bytes.
  QByteArray emf = padded(QByteArray("\x01\x00\x00\x00", 4));
  emf.replace(40, 4, " EMF");
  const struct {
    const char* Name;
    QByteArray Bytes;
    TPictureFormat Format;
  } cases[] = {
      {"43-byte png", padded(QByteArray("\x89PNG\r\n\x1A\n"), 43), pfNone},
      {"44-byte png", padded(QByteArray("\x89PNG\r\n\x1A\n")), pfPNG},
      {"II 42", padded(QByteArray("II\x2A\x00", 4)), pfTiff},
      {"II 43", padded(QByteArray("II\x2B\x00", 4)), pfNone},
      {"MM 00 2A", padded(QByteArray("MM\x00\x2A", 4)), pfTiff},
      {"MM 2A 00", padded(QByteArray("MM\x2A\x00", 4)), pfNone},
      {"BM", padded("BM"), pfBMP},
      {"FF D8", padded("\xFF\xD8"), pfJPG},
      {"placeable metafile", padded(QByteArray("\xD7\xCD\xC6\x9A", 4)), pfMetaFile},
      {"enhanced metafile", emf, pfMetaFile},
      {"GIF", padded("GIF89a"), pfGIF},
      {"icon", padded(QByteArray("\x00\x00\x01\x00", 4)), pfICO},
      {"text", padded("hello"), pfNone},
  };
  for (const auto& c : cases) EXPECT_EQ(PictureFormatOf(c.Bytes), c.Format) << c.Name;
}

TEST(KitGDIPPictures, BitmapsAreKeyedUnstretchedByDrawAndStretchedByGDIPDraw) {
  // A BMP whose bottom-left pixel is blue, the key colour of tmAuto.
  QImage image = Quadrants(8, 8);
  TKitGDIPPicture picture;
  TBytesStream stream(Bmp(image));
  picture.LoadFromStream(&stream);

  TSurface drawn(40, 40, Qt::white);
  // Canvas StretchDraw ignores the target size for this bitmap. It lands at (4, 4) in its own 8 x
  // 8, so (20, 20) lies outside it and shows the white surface. The blue is keyed even though
  // Transparent was never set.
  drawn.Canvas()->StretchDraw(TRect(4, 4, 36, 36), &picture);
  EXPECT_TRUE(Near(drawn.At(5, 5), QColor(255, 0, 0))) << "own size at the top-left";
  EXPECT_TRUE(Near(drawn.At(10, 5), QColor(0, 255, 0)));
  EXPECT_TRUE(Near(drawn.At(5, 10), QColor(255, 255, 255))) << "the blue quadrant keyed out";
  EXPECT_TRUE(Near(drawn.At(20, 20), QColor(255, 255, 255))) << "not stretched";
  drawn.Save(PictureFolder() + "/picture-bmp-draw.png");

  // GDIPDraw stretches 8 x 8 to 32 x 32 at (4, 4), making each quadrant 16 pixels: (28, 12) is
  // green and (12, 28) is blue. The blue is keyed out only when Transparent is true.
  for (bool transparent : {false, true}) {
    SCOPED_TRACE(transparent);
    picture.SetTransparent(transparent);
    TSurface surface(40, 40, Qt::white);
    {
      auto g = surface.Graphics();
      picture.GDIPDraw(g.get(), TGPRectF{4, 4, 32, 32});
    }
    surface.Save(PictureFolder() + (transparent ? "/picture-bmp-gdipdraw-keyed.png" : "/picture-bmp-gdipdraw.png"));
    EXPECT_TRUE(Near(surface.At(28, 12), QColor(0, 255, 0))) << "stretched";
    EXPECT_TRUE(Near(surface.At(12, 28), transparent ? QColor(255, 255, 255) : QColor(0, 0, 255)));
  }
  // A fixed key takes the transparent colour instead.
  picture.SetTransparent(true);
  // With tmFixed and clLime the green quadrant is keyed, and blue, no longer the key, stays.
  picture.SetTransparentMode(tmFixed);
  picture.SetTransparentColor(clLime);
  TSurface fixed(40, 40, Qt::white);
  {
    auto g = fixed.Graphics();
    picture.GDIPDraw(g.get(), TGPRectF{4, 4, 32, 32});
  }
  EXPECT_TRUE(Near(fixed.At(28, 12), QColor(255, 255, 255))) << "green keyed";
  EXPECT_TRUE(Near(fixed.At(12, 28), QColor(0, 0, 255)));
  // The decoded bitmap reports 24 bits per pixel and no alpha, so keying is the only transparency
  // it gets.
  EXPECT_EQ(picture.PixelDepth(), 24);
  EXPECT_FALSE(picture.HasAlpha());
}

TEST(KitGDIPPictures, AnAngleRotatesAboutTheCentreOfTheImagesOwnSize) {
  // An 8 x 4 picture drawn into (10, 10, 18, 14) and turned by 90 degrees
  // about (14, 12): it then covers x 12..16, y 8..16.
  QImage image(8, 4, QImage::Format_ARGB32);
  image.fill(QColor(255, 0, 0));
  TGDIPPicture picture;
  TBytesStream stream(Png(image));
  picture.LoadFromStream(&stream);
  picture.SetAngle(90);
  TSurface surface(40, 40, Qt::white);
  // The rectangle has the image's own 8 x 4 size, so the centres of rectangle and image coincide
  // at (14, 12).
  surface.Canvas()->StretchDraw(TRect(10, 10, 18, 14), &picture);
  surface.Save(PictureFolder() + "/picture-rotated.png");
  // (14, 9) and (14, 15) lie in the turned 4-wide, 8-tall shape. (11, 12) and (17, 12) lie in the
  // unturned span but outside the turned one.
  EXPECT_TRUE(Near(surface.At(14, 9), QColor(255, 0, 0)));
  EXPECT_TRUE(Near(surface.At(14, 15), QColor(255, 0, 0)));
  EXPECT_TRUE(Near(surface.At(11, 12), QColor(255, 255, 255)));
  EXPECT_TRUE(Near(surface.At(17, 12), QColor(255, 255, 255)));

  // Drawn into a larger rectangle the centre stays that of the image's size.
  TSurface larger(60, 60, Qt::white);
  larger.Canvas()->StretchDraw(TRect(10, 10, 50, 30), &picture);
  // Centre (14, 12): the 40 x 20 box turns into x -4..16, y 8..48.
  EXPECT_TRUE(Near(larger.At(10, 30), QColor(255, 0, 0)));
  EXPECT_TRUE(Near(larger.At(10, 45), QColor(255, 0, 0)));
  EXPECT_TRUE(Near(larger.At(40, 20), QColor(255, 255, 255)));
}

// Assign's outcome depends on the source: null, a framework graphic or a TPicture, a bitmap, a
// picture of the same class, or anything else. In the cases below, SVG survives only a null Assign
// on TKitGDIPPicture and a same-class SVG source.
TEST(KitGDIPPictures, AssignTakesRasterContentAndClearsStaleSVG) {
  // Kept for the whole test; the SVG loads below rely on it.
  TStandInSVG engine;
  const QByteArray png = Png(Quadrants(6, 4));
  auto svgPicture = [] {
    auto p = std::make_unique<TKitGDIPPicture>();
    TBytesStream s(TStandInSVG::Document(30, 20));
    p->LoadFromStream(&s);
    return p;
  };
  // Null on a picture with SVG: only the raster bytes go.
  auto kit = svgPicture();
  ASSERT_TRUE(kit->HasSVG());
  // On TKitGDIPPicture a null Assign drops only the raster bytes; the SVG and its 30 x 20 size
  // stay.
  kit->Assign(nullptr);
  EXPECT_TRUE(kit->HasSVG());
  EXPECT_EQ(kit->Width(), 30);
  TGDIPPicture hint;
  TBytesStream s1(TStandInSVG::Document(30, 20));
  hint.LoadFromStream(&s1);
  // TGDIPPicture clears everything on a null Assign, SVG included.
  hint.Assign(nullptr);
  EXPECT_FALSE(hint.HasSVG());
  EXPECT_TRUE(hint.Empty());

  // Raster content assigned replaces the SVG content it would otherwise
  // hide.
  TPngImage pngImage;
  TBytesStream s2(png);
  pngImage.LoadFromStream(&s2);
  auto fromGraphic = svgPicture();
  // Both a graphic and a TPicture wrapping it replace the SVG with the 6 x 4 PNG.
  fromGraphic->Assign(&pngImage);
  EXPECT_FALSE(fromGraphic->HasSVG());
  EXPECT_EQ(fromGraphic->Width(), 6);
  TPicture framework;
  framework.SetGraphic(&pngImage);
  auto fromPicture = svgPicture();
  fromPicture->Assign(&framework);
  EXPECT_EQ(fromPicture->Width(), 6);
  TBitmap bitmap(5, 3);
  TGDIPPicture hintFromBitmap;
  // A TBitmap source is taken as BMP bytes: the width follows it and the signature reads pfBMP.
  hintFromBitmap.Assign(&bitmap);
  EXPECT_EQ(hintFromBitmap.Width(), 5);
  EXPECT_EQ(hintFromBitmap.PictureFormat(), pfBMP);
  TBitmap emptyBitmap;
  // An empty TBitmap yields no bytes, so the picture ends empty rather than keeping the earlier 5
  // x 3 bitmap.
  hintFromBitmap.Assign(&emptyBitmap);
  EXPECT_TRUE(hintFromBitmap.Empty()) << "a bitmap without bytes";

  // Same class: a copy of the bytes, or of the SVG.
  TKitGDIPPicture copy;
  // Between pictures of the same class the raster bytes are copied unchanged, so Bytes equals the
  // PNG that fromGraphic was given.
  copy.Assign(fromGraphic.get());
  EXPECT_EQ(copy.Datastream().Bytes(), png);
  auto svg = svgPicture();
  copy.Assign(svg.get());
  EXPECT_TRUE(copy.HasSVG());
  EXPECT_EQ(copy.Height(), 20);
  // Anything else changes nothing.
  TStringList other;
  TKitGDIPPicture untouched;
  // A TStringList is not a picture source; Assign leaves the target as it was and raises nothing.
  untouched.Assign(&other);
  EXPECT_TRUE(untouched.Empty());
}

TEST(KitGDIPPictures, SVGContentDrawsThroughTheGraphicsDeviceContext) {
  TStandInSVG engine;
  TKitGDIPPicture picture;
  TBytesStream s(TStandInSVG::Document(20, 10));
  picture.LoadFromStream(&s);
  ASSERT_TRUE(picture.HasSVG());
  TSurface surface(40, 30, Qt::white);
  {
    auto g = surface.Graphics();
    // The document is drawn into (5, 5, 20, 10); (10, 10) lies inside that rectangle and (30, 20)
    // outside it.
    picture.GDIPDraw(g.get(), TGPRectF{5, 5, 20, 10});
  }
  EXPECT_TRUE(Near(surface.At(10, 10), QColor(255, 0, 255)));
  EXPECT_TRUE(Near(surface.At(30, 20), QColor(255, 255, 255)));
  // On a graphics of an image the device context works on its pixels.
  TGPBitmap bitmap(40, 30, PixelFormat32bppPARGB);
  {
    TGPGraphics g(&bitmap);
    TGDIPPicture hint;
    TBytesStream s2(TStandInSVG::Document(20, 10));
    hint.LoadFromStream(&s2);
    // DrawImageRect on a Graphics made on a TGPBitmap must reach the bitmap's pixels. They are
    // read back as opaque 0xFFFF00FF at (5, 5), inside (2, 2, 10, 10).
    hint.DrawImageRect(&g, 2, 2, 10, 10);
  }
  ARGB c = 0;
  bitmap.GetPixel(5, 5, c);
  EXPECT_EQ(c, 0xFFFF00FFu);
}

TEST(KitGDIPPictures, ReferencesAndResources) {
  TKitGDIPPicture byResource;
  // The mixed-case scheme still loads the 8 x 6 resource, so the scheme is matched without regard
  // to case.
  byResource.LoadFromURL(QStringLiteral("rEs://logo"));
  EXPECT_EQ(byResource.Width(), 8);
  EXPECT_EQ(byResource.Height(), 6);
  TKitGDIPPicture missing;
  missing.LoadFromURL(QStringLiteral("RES://NOSUCHRESOURCE"));
  EXPECT_TRUE(missing.Empty());
  // An http URL and a resource reference with no name both leave the picture empty without
  // raising.
  missing.LoadFromURL(QStringLiteral("http://example.invalid/a.png"));
  missing.LoadFromURL(QStringLiteral("RES://"));
  EXPECT_TRUE(missing.Empty());
  testsupport::TempDir dir;
  const QString file = WriteFile(dir.File(QStringLiteral("p.png")), Png(Quadrants(7, 3)));
  TGDIPPicture byFile;
  byFile.LoadFromURL(QStringLiteral("file://") + file);
  EXPECT_EQ(byFile.Width(), 7);
  // LoadFromResourceID with instance 0 is expected to raise, unlike the URL and file loads, which
  // fail silently.
  EXPECT_NE(testsupport::MessageOf([] {
              TKitGDIPPicture p;
              p.LoadFromResourceID(0, 4711);
            }),
            QStringLiteral("no exception"));
  // A missing or unreadable file leaves the picture empty and raises nothing.
  TKitGDIPPicture none;
  none.LoadFromFile(dir.File(QStringLiteral("absent.png")));
  EXPECT_TRUE(none.Empty());
}

TEST(KitGDIPPictures, FormDataRoundTripsAndTellsSVGFromRasterSafely) {
  TStandInSVG engine;
  const QByteArray png = Png(Quadrants(6, 4));
  TKitGDIPPicture raster;
  TBytesStream s(png);
  raster.LoadFromStream(&s);
  TMemoryStream data;
  // WriteData writes raster content as the bare bytes with no prefix, so the data size equals the
  // PNG size.
  raster.WriteData(&data);
  EXPECT_EQ(data.Size(), png.size()) << "raw bytes";
  data.SetPosition(0);
  TKitGDIPPicture read;
  read.ReadData(&data);
  EXPECT_EQ(read.Datastream().Bytes(), png);
  EXPECT_EQ(read.Width(), 6);

  // An SVG text of 0x4D42 bytes: its count spells "BM".
  QByteArray text = TStandInSVG::Document(30, 20);
  // The filler is sized so that the text plus the 6-byte closing tag comes to exactly 0x4D42
  // bytes.
  text.append(QByteArray(0x4D42 - text.size() - 6, ' '));
  text.append("</svg>");
  ASSERT_EQ(text.size(), 0x4D42);
  // Both picture classes go through the same round trip via their common base TKitSVGBitmap.
  for (auto make : std::vector<std::function<std::unique_ptr<TKitSVGBitmap>()>>{
           [] { return std::make_unique<TKitGDIPPicture>(); }, [] { return std::make_unique<TGDIPPicture>(); }}) {
    std::unique_ptr<TKitSVGBitmap> svg = make();
    TBytesStream source(text);
    svg->LoadFromStream(&source);
    ASSERT_TRUE(svg->HasSVG());
    TMemoryStream form;
    svg->WriteData(&form);
    // SVG form data starts with the text's count, whose first two bytes read "BM". A reader going
    // by the first bytes alone would take it for a bitmap, so ReadData must still recognise it as
    // SVG.
    EXPECT_EQ(QByteArray(static_cast<const char*>(form.Memory()), 2), QByteArray("BM"));
    form.SetPosition(0);
    std::unique_ptr<TKitSVGBitmap> back = make();
    back->ReadData(&form);
    EXPECT_TRUE(back->HasSVG()) << "read as SVG, not as a bitmap";
    EXPECT_EQ(back->Width(), 30);
  }
}

TEST(KitGDIPPictures, EventsFollowTheLoadPaths) {
  testsupport::TempDir dir;
  const QString file = WriteFile(dir.File(QStringLiteral("p.gif")), Gif(TGifOptions{}));
  TKitGDIPPicture picture;
  QStringList events;
  picture.OnChange = [&](TObject*) { events << "change"; };
  picture.OnClear = [&](TObject*) { events << "clear"; };
  // Loading a file clears first and then reports the change.
  picture.LoadFromFile(file);
  EXPECT_EQ(events, QStringList({"clear", "change"}));
  events.clear();
  TBytesStream s(Png(Quadrants(4, 4)));
  // A stream load on a picture that already holds content reports only the change, with no clear.
  picture.LoadFromStream(&s);
  EXPECT_EQ(events, QStringList({"change"}));
  events.clear();
  TMemoryStream data;
  picture.WriteData(&data);
  data.SetPosition(0);
  // Writing form data and reading it back fires no event at all.
  picture.ReadData(&data);
  EXPECT_TRUE(events.isEmpty());
  // A null Assign reports the change before the clear, the reverse of LoadFromFile.
  picture.Assign(nullptr);
  EXPECT_EQ(events, QStringList({"change", "clear"}));
  EXPECT_TRUE(picture.Empty());
  events.clear();
  TMemoryStream empty;
  // Both an empty stream and a null stream are ignored: no event fires and the picture keeps its
  // state.
  picture.LoadFromStream(&empty);
  picture.LoadFromStream(nullptr);
  EXPECT_TRUE(events.isEmpty()) << "null and empty streams are ignored";
}

TEST(KitGDIPPictures, BytesAreDecodedOncePerChangeNotPerDraw) {
  TKitGDIPPicture picture;
  TBytesStream s(Png(Quadrants(16, 16)));
  picture.LoadFromStream(&s);
  TGPBitmap bitmap(32, 32, PixelFormat32bppPARGB);
  TGPGraphics g(&bitmap);
  // The count is taken after loading, so the decode caused by the load is excluded.
  const int before = picture.Datastream().DecodeCount();
  for (int i = 0; i < 50; ++i) picture.GDIPDraw(&g, TGPRectF{0, 0, 32, 32});
  for (int i = 0; i < 10; ++i) picture.FillRect(&g, TGPRectF{0, 0, 32, 32});
  picture.GetImageSizes();
  // Fifty draws, ten fills and a size query all reuse the decoded image, leaving the count
  // unchanged.
  EXPECT_EQ(picture.Datastream().DecodeCount(), before);
  TBytesStream other(Png(Quadrants(8, 8)));
  picture.LoadFromStream(&other);
  // After a new load, Width reads 8, and exactly one decode happened for it.
  EXPECT_EQ(picture.Width(), 8);
  EXPECT_EQ(picture.Datastream().DecodeCount(), before + 1);
}

TEST(KitGDIPPictures, NestedDrawsOfTheFloatOverloadAreSkipped) {
  // A picture drawing itself again while it draws (an SVG engine calling
  // back, say) draws only once.
  struct TReentrant : TKitSVGImport {
    TKitGDIPPicture* Picture = nullptr;
    TGPGraphics* Graphics = nullptr;
    int Draws = 0;
    bool HasElements() override { return true; }
    void Clear() override {}
    void LoadFromStream(TStream*) override {}
    // Each Draw counts itself and, while the count stays below 5, asks the same picture to draw
    // again.
    void Draw(TCanvas*, const TRectF&, bool) override {
      ++Draws;
      if (Picture && Draws < 5) Picture->GDIPDraw(Graphics, TGPRectF{0, 0, 4, 4});
    }
  };
  TReentrant* engine = nullptr;
  // The factory makes the picture's SVG engine a TReentrant. The captured raw pointer lets the
  // test wire the engine to the picture after loading.
  TKitSVGImport::SetSVGImportFactory([&engine] {
    auto e = std::make_unique<TReentrant>();
    engine = e.get();
    return e;
  });
  {
    TKitGDIPPicture picture;
    TBytesStream s(TStandInSVG::Document(4, 4));
    picture.LoadFromStream(&s);
    TGPBitmap bitmap(8, 8, PixelFormat32bppPARGB), other(8, 8, PixelFormat32bppPARGB);
    TGPGraphics g(&bitmap), nested(&other);
    engine->Picture = &picture;
    engine->Graphics = &nested;  // a graphics of its own, so only the guard stops it
    // The nested GDIPDraw from inside Draw is skipped, so one outer draw gives one engine Draw.
    picture.GDIPDraw(&g, TGPRectF{0, 0, 4, 4});
    EXPECT_EQ(engine->Draws, 1);
    picture.GDIPDraw(&g, TGPRectF{0, 0, 4, 4});
    EXPECT_EQ(engine->Draws, 2) << "the guard is cleared after the draw";
  }
  // Resets the factory to empty once the picture inside the block has been destroyed.
  TKitSVGImport::SetSVGImportFactory({});
}

}  // namespace

// A handler of OnChange sees the picture as the change left it: its size is
// learned before the picture tells of the change.
TEST(KitGDIPPictures, AChangeHandlerSeesTheNewSize) {
  const QByteArray png = Png(Quadrants(6, 4));
  TPngImage pngImage;
  TBytesStream s(png);
  pngImage.LoadFromStream(&s);
  // The generic lambda serves both picture classes. It installs an OnChange that records Width and
  // Height at the moment the event fires, then removes it so the next check starts clean.
  auto check = [&](auto& target, TPersistent* source, const char* what) {
    SCOPED_TRACE(what);
    int seenWidth = -1, seenHeight = -1;
    target.OnChange = [&](TObject*) {
      seenWidth = target.Width();
      seenHeight = target.Height();
    };
    // The handler runs during Assign and must already find 6 x 4 in place.
    target.Assign(source);
    EXPECT_EQ(seenWidth, 6);
    EXPECT_EQ(seenHeight, 4);
    target.OnChange = nullptr;
  };
  {
    TKitGDIPPicture source;
    TBytesStream bytes(png);
    source.LoadFromStream(&bytes);
    TKitGDIPPicture fromPicture, fromGraphic;
    check(fromPicture, &source, "gradient picture from its own kind");
    check(fromGraphic, &pngImage, "gradient picture from a graphic");
  }
  {
    TGDIPPicture source;
    TBytesStream bytes(png);
    source.LoadFromStream(&bytes);
    TGDIPPicture fromPicture, fromGraphic;
    check(fromPicture, &source, "hint picture from its own kind");
    check(fromGraphic, &pngImage, "hint picture from a graphic");
  }
}
