// Windows metafiles through the runtime: drawn into the whole rectangle
// asked for, and at a point in the size their header gives.

#include <gtest/gtest.h>

#include <QImage>

#include "platform/gdiplusapi/GdiPlusRuntime.h"
#include "tests/platform/gdiplusapi/GdiPlusTestSupport.h"
#include "tests/support/PixelProbes.h"

namespace {

// Writes `v` as a little-endian 16-bit value, low byte first.
void Put16(QByteArray& b, int v) {
  b.append(char(v & 0xFF));
  b.append(char((v >> 8) & 0xFF));
}
// Writes `v` as a little-endian 32-bit value, lowest byte first.
void Put32(QByteArray& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF));
}

// A placeable metafile of lw x lh logical units at `inch` units per inch,
// filled red.
QByteArray RedMetafile(int lw, int lh, int inch) {
  QByteArray b;
  Put32(b, 0x9AC6CDD7);
  // Three zero words, then the logical width, the logical height and the units per inch.
  for (int v : {0, 0, 0, lw, lh, inch}) Put16(b, v);
  Put32(b, 0);
  uint16_t sum = 0;
  // The checksum is the XOR of the first ten little-endian 16-bit words, bytes 0..19, which is
  // everything written so far: 4 + 12 + 4 = 20 bytes.
  for (int i = 0; i < 20; i += 2) sum ^= uint16_t(uchar(b[i]) | (uchar(b[i + 1]) << 8));
  Put16(b, sum);
  QByteArray records;
  // A record's size counts 16-bit words: two for the 32-bit size, one for the function and one per
  // parameter. For example, `{lh, lw, 0, 0}` gives 7.
  auto record = [&](int function, std::initializer_list<int> params) {
    Put32(records, uint32_t(3 + params.size()));
    Put16(records, function);
    for (int p : params) Put16(records, p);
  };
  record(0x020B, {0, 0});
  record(0x020C, {lh, lw});
  // This record is written by hand because its parameters are not all 16-bit words. Its 14 bytes
  // make the 7 words given as its size.
  Put32(records, 7);
  Put16(records, 0x02FC);
  Put16(records, 0);
  Put32(records, 0x000000FF);
  Put16(records, 0);
  record(0x012D, {0});
  record(0x041B, {lh, lw, 0, 0});
  record(0x0000, {});
  QByteArray header;
  for (int v : {1, 9, 0x300}) Put16(header, v);
  // The 18-byte header plus the records, counted in 16-bit words.
  Put32(header, uint32_t((18 + records.size()) / 2));
  Put16(header, 1);
  Put32(header, 7);
  Put16(header, 0);
  // The result is the 22-byte placeable prefix, the 18-byte header and then the records. The
  // offsets 22 + 6 and 22 + 18 used further down rest on this layout.
  return b + header + records;
}

// The bounding box of the red pixels after drawing with Draw.
template <class F>
QRect RedBox(const QByteArray& metafile, F draw) {
  GpImage* image = nullptr;
  // `EXPECT`, not `ASSERT`, because this function returns a value; a failed load then shows up as
  // an empty box.
  EXPECT_EQ(GdiplusLoadImageFromBytes(metafile, &image), Ok);
  QImage pixels(200, 160, QImage::Format_ARGB32_Premultiplied);
  pixels.fill(Qt::white);
  GpBitmap* bitmap = nullptr;
  // The target's pixels are the white `QImage` itself, so after the graphics is deleted the
  // drawing can be read straight from `pixels`.
  GDIP(GdipCreateBitmapFromScan0)(200, 160, int(pixels.bytesPerLine()), PixelFormat32bppPARGB, pixels.bits(), &bitmap);
  GpGraphics* graphics = nullptr;
  GDIP(GdipGetImageGraphicsContext)(bitmap, &graphics);
  EXPECT_EQ(draw(graphics, image), Ok);
  GDIP(GdipDeleteGraphics)(graphics);
  GDIP(GdipDisposeImage)(bitmap);
  GDIP(GdipDisposeImage)(image);
  // The box counts near-red pixels, not only exact opaque red.
  return probe::Box(pixels, [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 60; });
}

class GdiPlusMetafiles : public ::testing::Test {
 protected:
  void SetUp() override {
    GdiplusStartupInput input;
    ASSERT_EQ(GdiplusStartupShared(&token_, &input, nullptr), Ok);
  }
  void TearDown() override { GdiplusShutdownShared(token_); }
  ULONG_PTR token_ = 0;
};

// Each resolution encodes the same physical size, so every check below must come out the same for
// all three.
TEST_F(GdiPlusMetafiles, DrawnIntoTheWholeRectangleWhateverTheirResolution) {
  for (int inch : {1440, 96, 576}) {
    SCOPED_TRACE(inch);
    const QByteArray wmf = RedMetafile(inch / 4, inch / 8, inch);  // a quarter by an eighth of an inch
    // The rectangle starts at 20,30 and is 120 x 90, so the last red column is 20 + 120 - 1 = 139
    // and the last red row is 30 + 90 - 1 = 119.
    const QRect rect = RedBox(wmf, [](GpGraphics* g, GpImage* i) { return GDIP(GdipDrawImageRectI)(g, i, 20, 30, 120, 90); });
    EXPECT_NEAR(rect.left(), 20, 2);
    EXPECT_NEAR(rect.top(), 30, 2);
    EXPECT_NEAR(rect.right(), 139, 2);
    EXPECT_NEAR(rect.bottom(), 119, 2);
    const QRect real = RedBox(wmf, [](GpGraphics* g, GpImage* i) { return GDIP(GdipDrawImageRect)(g, i, 20.f, 30.f, 60.f, 40.f); });
    EXPECT_NEAR(real.width(), 60, 2);
    // At a point: a quarter inch by an eighth at 96 dots per inch.
    const QRect point = RedBox(wmf, [](GpGraphics* g, GpImage* i) { return GDIP(GdipDrawImageI)(g, i, 10, 10); });
    // The metafile's own size is used at 96 dots per inch: a quarter inch is 24 pixels wide and an
    // eighth is 12 high.
    EXPECT_NEAR(point.width(), 24, 2);
    EXPECT_NEAR(point.height(), 12, 2);
  }
}

}  // namespace

namespace {

// An enhanced metafile: the header, one polygon and the end record.
QByteArray SmallEmf() {
  QByteArray records;
  // The second value, 44, equals the record's length: seven 32-bit words plus eight 16-bit words,
  // 28 + 16 bytes. The end record below is likewise 5 * 4 = 20 bytes, matching its own second
  // value.
  for (uint32_t v : {86u, 44u, 5u, 5u, 30u, 20u, 4u}) Put32(records, v);
  for (int v : {5, 5, 30, 5, 30, 20, 5, 20}) Put16(records, v);
  for (uint32_t v : {14u, 20u, 0u, 16u, 20u}) Put32(records, v);
  QByteArray header;
  for (uint32_t v : {1u, 88u, 0u, 0u, 39u, 29u, 0u, 0u, 1031u, 740u, 0x464D4520u, 0x10000u}) Put32(header, v);
  // At byte offset 48, after twelve 32-bit words, comes the file's byte count: the 88-byte header
  // plus the records. Test `emfTotal` overwrites this field.
  Put32(header, uint32_t(88 + records.size()));
  Put32(header, 3);
  Put16(header, 1);
  Put16(header, 0);
  // 48 + 4 + 4 + 2 + 2 + 7 * 4 = 88 bytes, the header length that the second header word gives.
  for (uint32_t v : {0u, 0u, 0u, 1024u, 768u, 270u, 203u}) Put32(header, v);
  return header + records;
}

// Overwrites four bytes in place, so `at + 3` must lie inside `b`.
void SetLE32(QByteArray& b, int at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}

TEST_F(GdiPlusMetafiles, MetafilesWhoseRecordsDoNotChainUpAreRefused) {
  const QByteArray wmf = RedMetafile(360, 240, 1440);
  const QByteArray emf = SmallEmf();
  QByteArray zeroRecord = wmf;
  // 22 + 18 skips the placeable prefix and the 18-byte header, landing on the first record's
  // 32-bit size.
  SetLE32(zeroRecord, 22 + 18, 0);  // the first record's size
  QByteArray pastTheEnd = wmf;
  SetLE32(pastTheEnd, 22 + 18, 100000);
  QByteArray hugeHeader = wmf;
  // 22 + 6 skips the prefix and the header's three 16-bit words, landing on its 32-bit size.
  SetLE32(hugeHeader, 22 + 6, 0x7FFFFFFF);  // the header's size in words
  QByteArray emfTotal = emf;
  SetLE32(emfTotal, 48, 0xDC0000BC);  // the header's byte count
  QByteArray emfOdd = emf;
  // 88 + 4 is the second word of the first record after the 88-byte header, which holds that
  // record's byte length (44 in a sound file).
  SetLE32(emfOdd, 88 + 4, 45);  // a record size that is no multiple of 4
  const struct {
    const char* Name;
    QByteArray Bytes;
    bool Sound;
  } cases[] = {{"placeable wmf", wmf, true},
               {"emf", emf, true},
               {"a record of size 0", zeroRecord, false},
               {"a record past the end", pastTheEnd, false},
               {"a header larger than the file", hugeHeader, false},
               {"an emf byte count beyond the file", emfTotal, false},
               {"an emf record of 45 bytes", emfOdd, false},
               {"no metafile", QByteArray("GIF89a and so on"), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Bytes that are not a metafile pass this check, so only the metafile cases reach the loader
    // below as refusals.
    EXPECT_EQ(GdiplusMetafileRecordsSound(c.Bytes), c.Sound);
    if (!c.Sound) {
      // The output starts non-null, so the nullptr check shows the refusal cleared it before
      // anything was played.
      GpImage* image = reinterpret_cast<GpImage*>(1);
      EXPECT_EQ(GdiplusLoadImageFromBytes(c.Bytes, &image), InvalidParameter) << "refused, not played";
      EXPECT_EQ(image, nullptr);
    }
  }
  // The unaltered enhanced metafile must still load, so the check does not refuse sound files.
  GpImage* image = nullptr;
  ASSERT_EQ(GdiplusLoadImageFromBytes(emf, &image), Ok);
  GDIP(GdipDisposeImage)(image);
}

}  // namespace
