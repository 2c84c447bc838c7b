// Image-header sniffers, the raster bytes of GDI+ pictures, and
// TKitGDIPPicture.

#include "gdiplus/KitGDIPPicture.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/KitUtils.h"
#include "gdiplus/KitGDIPFlat.h"
#include "platform/rtl/RtlConsts.h"

namespace KitGDIP {

// ---------------------------------------------------------------------------
// Byte readers

namespace {
// Unchecked readers; every caller checks bounds first. The bytes 01 02 read as 258 with BE16 and
// as 513 with LE16.
uint32_t BE16(const uchar* p) { return (uint32_t(p[0]) << 8) | p[1]; }
uint32_t LE16(const uchar* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8); }
uint32_t BE32(const uchar* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }
uint32_t LE32(const uchar* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

// Zeroes both outputs so a failed sniff reports 0 x 0, and returns false so callers can write
// "return Fail(...)".
bool Fail(int& Width, int& Height) {
  Width = 0;
  Height = 0;
  return false;
}

// Rejects values above INT32_MAX before narrowing to int. A PNG width of 0x80000000 fails instead
// of turning negative.
bool Answer(uint64_t w, uint64_t h, int& Width, int& Height) {
  if (w > uint64_t(INT32_MAX) || h > uint64_t(INT32_MAX)) return Fail(Width, Height);
  Width = int(w);
  Height = int(h);
  return true;
}

// The frame header of a JPEG: the first SOF0-SOF2 one, or with AnyFrame the
// first of every frame kind (for the size limit of the decoder).
bool JpegScan(const uchar* d, qsizetype n, bool AnyFrame, int& Width, int& Height) {
  // The data must open with the start-of-image marker FF D8.
  if (n < 2 || d[0] != 0xFF || d[1] != 0xD8) return Fail(Width, Height);
  qsizetype pos = 2;
  for (;;) {
    // Every segment must begin with FF. Landing anywhere else, for example inside compressed data
    // after a wrong length, ends the scan.
    if (pos >= n || d[pos] != 0xFF) return Fail(Width, Height);
    while (pos < n && d[pos] == 0xFF) ++pos;  // fill bytes
    if (pos >= n) return Fail(Width, Height);
    const uchar marker = d[pos++];
    // AnyFrame accepts every marker from C0 to CF except C4, C8 and CC. Otherwise only C0, C1 and
    // C2 count as frames.
    const bool frame = AnyFrame ? (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                                   marker != 0xCC)
                                : (marker == 0xC0 || marker == 0xC1 || marker == 0xC2);
    if (frame) {
      // Length (2) and precision (1), then height and width.
      if (pos + 7 > n) return Fail(Width, Height);
      // pos is just past the marker, so height is at pos+3 and width at pos+5. For the bytes 00 11
      // 08 01 E0 02 80 the result is width 640 and height 480.
      return Answer(BE16(d + pos + 5), BE16(d + pos + 3), Width, Height);
    }
    // Markers 01 and D0 to D7 carry no length field, so the scan moves straight to the next FF.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (marker == 0xD8 || marker == 0xD9) return Fail(Width, Height);    // no frame before the end
    if (pos + 2 > n) return Fail(Width, Height);
    // The big-endian length counts its own two bytes, so adding it to pos lands on the next
    // marker.
    const uint32_t length = BE16(d + pos);
    if (length < 2) return Fail(Width, Height);  // would not move on
    pos += qsizetype(length);
  }
}

// Walks the blocks of a GIF: the first image descriptor's size, and how
// many image descriptors there are (up to MaxFrames) with the largest side
// any of them declares.
bool GifWalk(const uchar* d, qsizetype n, int& Width, int& Height, int* Frames, int MaxFrames,
             int* LargestSide = nullptr) {
  if (Frames) *Frames = 0;
  if (LargestSide) *LargestSide = 0;
  // Needs 13 bytes: 6 for signature and version and 7 for the logical screen descriptor.
  if (n < 13 || d[0] != 'G' || d[1] != 'I' || d[2] != 'F') return Fail(Width, Height);
  qsizetype pos = 13;
  // With flag 0x80 in byte 10 a global colour table follows, of 3 * 2^(k+1) bytes where k is the
  // low three bits. k = 7 skips 768 bytes.
  if (d[10] & 0x80) pos += 3 * (qsizetype(1) << ((d[10] & 0x07) + 1));
  bool found = false;
  // Sub-blocks are a length byte followed by that many bytes, ending at a zero length. Returns
  // false when it runs off the end.
  auto skipSubBlocks = [&]() {
    for (;;) {
      if (pos >= n) return false;
      const int length = d[pos++];
      if (length == 0) return true;
      pos += length;
    }
  };
  for (;;) {
    if (pos >= n) break;
    const uchar block = d[pos++];
    if (block == 0x2C) {
      // An image descriptor is 9 bytes: left, top, width and height as little-endian words, then
      // flags. Width is at +4 and height at +6.
      if (pos + 9 > n) break;
      if (!found) {
        Width = int(LE16(d + pos + 4));
        Height = int(LE16(d + pos + 6));
        found = true;
      }
      // Takes the far edge of each frame: a frame 10 wide at left 95 reaches side 105.
      if (LargestSide)
        *LargestSide = std::max({*LargestSide, int(LE16(d + pos) + LE16(d + pos + 4)),
                                 int(LE16(d + pos + 2) + LE16(d + pos + 6))});
      // Plain size queries stop at the first descriptor.
      if (!Frames) return true;
      if (++*Frames >= MaxFrames) return true;
      const uchar flags = d[pos + 8];
      pos += 9;
      // A local colour table is skipped with the same 3 * 2^(k+1) rule, using this frame's flags.
      if (flags & 0x80) pos += 3 * (qsizetype(1) << ((flags & 0x07) + 1));
      if (pos >= n) break;
      ++pos;  // minimum code size
      if (!skipSubBlocks()) break;
    } else if (block == 0x21) {
      if (pos >= n) break;
      ++pos;  // label
      if (!skipSubBlocks()) break;
    } else {
      break;  // trailer or a byte that starts no block
    }
  }
  // Truncated data still succeeds as long as one descriptor was read.
  if (!found) return Fail(Width, Height);
  return true;
}

// Reads a TIFF directory chain: the size of the first directory, and the
// largest pixel count of up to 64 directories.
bool TiffWalk(const uchar* d, qsizetype n, int& Width, int& Height, uint64_t* LargestPixels) {
  // The header is the byte-order mark, the magic 42 and the first directory offset.
  if (n < 8) return Fail(Width, Height);
  bool big;
  if (d[0] == 'I' && d[1] == 'I')
    big = false;
  else if (d[0] == 'M' && d[1] == 'M')
    big = true;
  else
    return Fail(Width, Height);
  // The byte order from the first two bytes applies to every later read.
  auto u16 = [&](qsizetype at) { return big ? BE16(d + at) : LE16(d + at); };
  auto u32 = [&](qsizetype at) { return big ? BE32(d + at) : LE32(d + at); };
  if (u16(2) != 42) return Fail(Width, Height);
  uint64_t ifd = u32(4);
  bool first = true;
  if (LargestPixels) *LargestPixels = 0;
  // Follows at most 64 directories; an offset of 0 ends the chain.
  for (int directory = 0; directory < 64 && ifd != 0; ++directory) {
    if (ifd + 2 > uint64_t(n)) break;
    const uint32_t count = u16(qsizetype(ifd));
    uint64_t w = 0, h = 0;
    bool haveW = false, haveH = false;
    for (uint32_t i = 0; i < count; ++i) {
      // Each entry is 12 bytes: tag, type, count, then the value field at +8.
      const uint64_t at = ifd + 2 + uint64_t(i) * 12;
      if (at + 12 > uint64_t(n)) break;
      const uint32_t tag = u16(qsizetype(at));
      const uint32_t type = u16(qsizetype(at + 2));
      uint64_t value;
      // Only SHORT and LONG values are read; entries of any other type are skipped.
      if (type == 3)
        value = u16(qsizetype(at + 8));  // SHORT: the first two bytes of the value field
      else if (type == 4)
        value = u32(qsizetype(at + 8));  // LONG
      else
        continue;
      if (tag == 256) {
        w = value;
        haveW = true;
      } else if (tag == 257) {
        h = value;
        haveH = true;
      }
      if (haveW && haveH) break;
    }
    // A directory lacking either size tag ends the walk, and what was gathered so far stands.
    if (!(haveW && haveH)) break;
    if (first) {
      if (!Answer(w, h, Width, Height)) return false;
      first = false;
      if (!LargestPixels) return true;
    }
    // The product of two values below 2^32 fits in 64 bits, so it cannot overflow.
    if (LargestPixels) *LargestPixels = std::max(*LargestPixels, w * h);
    // The next directory's offset follows the entries.
    const uint64_t next = ifd + 2 + uint64_t(count) * 12;
    if (next + 4 > uint64_t(n)) break;
    const uint64_t following = u32(qsizetype(next));
    // Offsets must grow, so a chain that points back ends the walk instead of cycling.
    if (following <= ifd) break;  // a chain must move on
    ifd = following;
  }
  if (first) return Fail(Width, Height);
  return true;
}

// The bytes of a file for a sniffer: mapped, or read when it cannot be
// mapped. Empty when the file cannot be read.
class TFileBytes {
 public:
  // FFile stays a member because mapped memory is only valid while the file remains open.
  explicit TFileBytes(const QString& FileName) : FFile(FileName) {
    if (!FFile.open(QIODevice::ReadOnly)) return;
    const qint64 size = FFile.size();
    // Unreadable or empty files give Size 0, which SniffFile treats as 0 x 0.
    if (size <= 0) return;
    if (uchar* map = FFile.map(0, size)) {
      FData = map;
      FSize = size;
      return;
    }
    // Headers are near the start: a file that cannot be mapped is read up
    // to a bounded length.
    FCopy = FFile.read(std::min<qint64>(size, 64 * 1024 * 1024));
    // FData points into FCopy or into the mapping, so it is valid only as long as this object
    // lives.
    FData = reinterpret_cast<const uchar*>(FCopy.constData());
    FSize = FCopy.size();
  }
  const uchar* Data() const { return FData; }
  qsizetype Size() const { return FSize; }

 private:
  QFile FFile;
  QByteArray FCopy;
  const uchar* FData = nullptr;
  qsizetype FSize = 0;
};

// Zeroes the outputs first, so an unreadable file reports 0 x 0. The sniffer's return value is
// discarded.
template <class F>
void SniffFile(const QString& FileName, int& Width, int& Height, F sniff) {
  Width = 0;
  Height = 0;
  TFileBytes bytes(FileName);
  if (bytes.Size() == 0) return;
  sniff(bytes.Data(), bytes.Size(), Width, Height);
}
}  // namespace

// ---------------------------------------------------------------------------
// Sniffers

bool JpegSizeOf(const uchar* Data, qsizetype Size, int& Width, int& Height) {
  // With null Data the result is false and the outputs keep their previous values.
  return Data && JpegScan(Data, Size, false, Width, Height);
}

bool PngSizeOf(const uchar* Data, qsizetype Size, int& Width, int& Height) {
  static const uchar signature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
  // IHDR must be the first chunk, at offset 12, with big-endian width at 16 and height at 20.
  if (!Data || Size < 24 || std::memcmp(Data, signature, 8) != 0 || std::memcmp(Data + 12, "IHDR", 4) != 0)
    return Fail(Width, Height);
  return Answer(BE32(Data + 16), BE32(Data + 20), Width, Height);
}

bool GifSizeOf(const uchar* Data, qsizetype Size, int& Width, int& Height) {
  return Data && GifWalk(Data, Size, Width, Height, nullptr, 0);
}

bool BmpSizeOf(const uchar* Data, qsizetype Size, int& Width, int& Height) {
  if (!Data || Size < 18 || Data[0] != 'B' || Data[1] != 'M') return Fail(Width, Height);
  const uint32_t header = LE32(Data + 14);
  // A 12-byte core header holds 16-bit sizes at 18 and 20.
  if (header == 12) {  // OS/2 core header: 16-bit sizes
    if (Size < 22) return Fail(Width, Height);
    return Answer(LE16(Data + 18), LE16(Data + 20), Width, Height);
  }
  if (Size < 26) return Fail(Width, Height);
  // The later headers use signed 32-bit sizes. A negative height marks a top-down bitmap, so -600
  // reports 600; a negative width fails.
  const int32_t w = int32_t(LE32(Data + 18));
  const int32_t h = int32_t(LE32(Data + 22));
  if (w < 0 || h == INT32_MIN) return Fail(Width, Height);
  return Answer(uint64_t(w), uint64_t(h < 0 ? -int64_t(h) : h), Width, Height);  // top-down bitmaps too
}

bool TiffSizeOf(const uchar* Data, qsizetype Size, int& Width, int& Height) {
  return Data && TiffWalk(Data, Size, Width, Height, nullptr);
}

// Each wrapper reads the file through TFileBytes and reports 0 x 0 when it cannot be read or
// parsed.
void GetJpegSize(const QString& FileName, int& Width, int& Height) {
  SniffFile(FileName, Width, Height, JpegSizeOf);
}
void GetPngSize(const QString& FileName, int& Width, int& Height) { SniffFile(FileName, Width, Height, PngSizeOf); }
void GetGifSize(const QString& FileName, int& Width, int& Height) { SniffFile(FileName, Width, Height, GifSizeOf); }
void GetBmpSize(const QString& FileName, int& Width, int& Height) { SniffFile(FileName, Width, Height, BmpSizeOf); }
void GetTiffSize(const QString& FileName, int& Width, int& Height) {
  SniffFile(FileName, Width, Height, TiffSizeOf);
}

// ---------------------------------------------------------------------------
// Classification

namespace {
// Needs only as many bytes as each test reads: 4, 44 or 18.
bool IsMetafileSignature(const uchar* d, qsizetype n) {
  if (n >= 4 && LE32(d) == 0x9AC6CDD7) return true;                     // placeable WMF
  if (n >= 44 && LE32(d) == 1 && std::memcmp(d + 40, " EMF", 4) == 0) return true;  // EMF
  // A WMF without placeable header: type 1 or 2, header size 9 words,
  // version 0x100 or 0x300.
  if (n >= 18 && (LE16(d) == 1 || LE16(d) == 2) && LE16(d + 2) == 9 && (LE16(d + 4) == 0x100 || LE16(d + 4) == 0x300))
    return true;
  return false;
}

// Reads up to MaxCount bytes starting at From and restores the caller's position, also when
// reading throws. From past the end yields an empty array.
QByteArray PeekAll(TStream* Stream, Int64 From, Int64 MaxCount) {
  const Int64 position = Stream->Position();
  QByteArray bytes;
  try {
    Stream->SetPosition(From);
    const Int64 count = std::max<Int64>(0, std::min(MaxCount, Stream->Size() - From));
    bytes.resize(qsizetype(count));
    // The second resize trims the array to the count Read actually returned.
    bytes.resize(qsizetype(Stream->Read(bytes.data(), count)));
  } catch (...) {
    Stream->SetPosition(position);
    throw;
  }
  Stream->SetPosition(position);
  return bytes;
}

// 2^26 = 67,108,864 pixels; 8192 x 8192 fits exactly.
constexpr int64_t MaxPicturePixels = int64_t(1) << 26;
// The drawing surfaces of the library take sides of up to 32767 pixels; an
// image with a longer side cannot be drawn or copied safely.
constexpr int MaxPictureSide = 32767;
}  // namespace

// True when TKitUtils recognises the image type, or when the first 64 bytes carry a metafile
// signature.
bool IsRasterData(TStream* Stream) {
  if (Stream == nullptr) return false;
  if (!TKitUtils::GetImageType(Stream, true).isEmpty()) return true;
  const QByteArray head = PeekAll(Stream, 0, 64);
  return IsMetafileSignature(reinterpret_cast<const uchar*>(head.constData()), head.size());
}

// SVG form data is a 4-byte little-endian length that must equal exactly the bytes after it, up to
// the end of the stream.
bool IsSVGFormData(TStream* Stream) {
  if (Stream == nullptr) return false;
  const Int64 start = Stream->Position();
  const Int64 rest = Stream->Size() - start;
  if (rest < 4) return false;
  const QByteArray head = PeekAll(Stream, start, 4 + 64);
  if (head.size() < 4) return false;
  // The length is read as signed, so a field with the top bit set never matches. With 100 bytes
  // left the field must be 96.
  const int64_t count = int32_t(LE32(reinterpret_cast<const uchar*>(head.constData())));
  if (count != rest - 4) return false;
  if (count == 0) return true;  // empty SVG data
  // The text must begin like an XML document: a byte-order mark, or "<"
  // after blanks.
  const QByteArray text = head.mid(4);
  // The UTF-8, UTF-16 LE and UTF-16 BE byte-order marks are accepted without a further look.
  if (text.startsWith("\xEF\xBB\xBF") || text.startsWith("\xFF\xFE") || text.startsWith("\xFE\xFF")) return true;
  // Only the first 64 text bytes are examined. They must be blanks followed by '<', so 64 blanks
  // give false.
  for (const char c : text) {
    if (c == '<') return true;
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return false;
}

// Checks the size that the headers declare before anything is decoded. A PNG or BMP whose header
// cannot be read is refused; a JPEG without a frame header is passed on to the decoder.
bool DeclaredSizeAcceptable(const QByteArray& Bytes) {
  const auto* d = reinterpret_cast<const uchar*>(Bytes.constData());
  const qsizetype n = Bytes.size();
  int w = 0, h = 0;
  // Each side must be at most 32767, the area at most 2^26, and the area times the frame count at
  // most MaxImagePixels. The sides are tested first, so the products stay small.
  auto fits = [](int64_t width, int64_t height, int64_t frames = 1) {
    return width <= MaxPictureSide && height <= MaxPictureSide && width * height <= MaxPicturePixels &&
           width * height * frames <= MaxImagePixels;
  };
  static const uchar pngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
  // A picture of a kind the headers tell must tell its size.
  if (n >= 8 && std::memcmp(d, pngSignature, 8) == 0) return PngSizeOf(d, n, w, h) && fits(w, h);
  // Any frame kind counts here, so progressive and lossless JPEGs are size-checked too.
  if (n >= 2 && d[0] == 0xFF && d[1] == 0xD8) return !JpegScan(d, n, true, w, h) || fits(w, h);
  if (n >= 13 && d[0] == 'G' && d[1] == 'I' && d[2] == 'F') {
    // Every frame is decoded at the size of the logical screen, or of the
    // frame when that reaches beyond the screen.
    int frames = 0, largest = 0;
    // Frames are counted up to 100000. The return value is ignored; an unparsed GIF is judged on
    // its screen size alone.
    GifWalk(d, n, w, h, &frames, 100000, &largest);
    // The logical screen size is at bytes 6 and 8. A 500 x 400 screen with a frame at left 100 and
    // width 500 gives largest 600, and is checked as 600 x 600.
    const int64_t side = std::max<int64_t>({LE16(d + 6), LE16(d + 8), largest});
    return fits(std::max<int64_t>(LE16(d + 6), largest), std::max<int64_t>(LE16(d + 8), largest),
                std::max(frames, 1)) &&
           side <= MaxPictureSide;
  }
  if (n >= 2 && d[0] == 'B' && d[1] == 'M') return BmpSizeOf(d, n, w, h) && fits(w, h);
  // Checks the first directory's sides and the largest page area. Image() re-checks the decoded
  // size afterwards.
  if (n >= 4 && ((d[0] == 'I' && d[1] == 'I') || (d[0] == 'M' && d[1] == 'M'))) {
    uint64_t largest = 0;
    return TiffWalk(d, n, w, h, &largest) && w <= MaxPictureSide && h <= MaxPictureSide &&
           largest <= uint64_t(MaxPicturePixels);
  }
  return true;  // icons (256 x 256 at most) and metafiles (drawn at the size asked for)
}

// ---------------------------------------------------------------------------
// TPictureBytes

TPictureBytes::TPictureBytes() : FStream(std::make_unique<TMemoryStream>()) {}
TPictureBytes::~TPictureBytes() = default;

// Drops the decode, the texture and the sizes, and bumps FVersion, so the next Image() decodes the
// new bytes.
void TPictureBytes::Changed() {
  FImageWidth = 0;
  FImageHeight = 0;
  FTexture.reset();
  FImage.reset();
  FDecoded = false;
  ++FVersion;
}

// Copies the whole stream, whatever its current position.
QByteArray TPictureBytes::Bytes() const {
  const Int64 size = FStream->Size();
  if (size <= 0) return QByteArray();
  return QByteArray(static_cast<const char*>(FStream->Memory()), qsizetype(size));
}

void TPictureBytes::Clear() {
  FStream->Clear();
  Changed();
}

// The source's position is restored whether or not the load succeeds. A failure also drops the
// cached decode before rethrowing.
void TPictureBytes::LoadFromStream(TStream* Source) {
  const Int64 position = Source->Position();
  try {
    FStream->LoadFromStream(Source);
  } catch (...) {
    Source->SetPosition(position);
    Changed();
    throw;
  }
  Source->SetPosition(position);
  FStream->SetPosition(0);
  Changed();
}

// Reads Count bytes from the source's current position; a Count of 0 or less leaves the bytes
// empty.
void TPictureBytes::CopyFrom(TStream* Source, Int64 Count) {
  FStream->Clear();
  if (Count > 0) FStream->CopyFrom(Source, Count);
  FStream->SetPosition(0);
  Changed();
}

void TPictureBytes::SetBytes(const QByteArray& Bytes) {
  FStream->Clear();
  if (!Bytes.isEmpty()) FStream->WriteBuffer(Bytes.constData(), Bytes.size());
  FStream->SetPosition(0);
  Changed();
}

// Assigning to itself returns early and keeps the decoded image.
void TPictureBytes::Assign(const TPictureBytes& Other) {
  if (&Other == this) return;
  SetBytes(Other.Bytes());
}

// Writes every byte whatever the position; empty content writes nothing.
void TPictureBytes::SaveToStream(TStream* Target) const {
  const Int64 size = FStream->Size();
  if (size > 0) Target->WriteBuffer(FStream->Memory(), size);
}

// Decodes at most once per content. FDecoded is set before the checks, so a refused or failed
// decode keeps returning null until Changed resets it.
TGPImage* TPictureBytes::Image() {
  if (FDecoded) return FImage.get();
  if (!HasBytes()) return nullptr;
  QByteArray bytes;
  try {
    bytes = Bytes();
  } catch (const std::bad_alloc&) {
    // Running out of memory while copying surfaces as Exception, which LoadFromFile catches.
    throw Exception(QString::fromLatin1(SCouldNotAllocateImage));
  }
  FDecoded = true;
  ++FDecodeCount;
  // The header check comes before the decoder sees the bytes.
  if (!DeclaredSizeAcceptable(bytes)) return nullptr;
  auto image = std::make_unique<TGPImage>(bytes);
  if (image->GetLastStatus() != Ok) return nullptr;
  // What the headers did not tell (a metafile's frame, a later TIFF page)
  // is checked on the decoded image.
  int width = 0, height = 0;
  image->GetPixelSize(width, height);
  // The decoded size is checked again, which covers sizes the headers do not state.
  if (width > MaxPictureSide || height > MaxPictureSide || int64_t(width) * height > MaxPicturePixels) return nullptr;
  FImageWidth = width;
  FImageHeight = height;
  FImage = std::move(image);
  return FImage.get();
}

// Both accessors trigger the decode and report 0 when it fails.
int TPictureBytes::ImageWidth() { return Image() ? FImageWidth : 0; }
int TPictureBytes::ImageHeight() { return Image() ? FImageHeight : 0; }

// A cached 32bpp PARGB copy at the decoded size, used as the tile source for texture brushes.
// Changed drops it.
TGPBitmap* TPictureBytes::TextureImage() {
  if (FTexture) return FTexture.get();
  TGPImage* image = Image();
  if (image == nullptr) return nullptr;
  const int width = FImageWidth, height = FImageHeight;
  if (width <= 0 || height <= 0 || int64_t(width) * height > MaxPicturePixels) return nullptr;
  auto copy = std::make_unique<TGPBitmap>(width, height, PixelFormat32bppPARGB);
  if (copy->GetLastStatus() != Ok) return nullptr;
  {
    // The graphics is destroyed, finishing the drawing, before the copy is stored.
    TGPGraphics graphics(copy.get());
    if (graphics.DrawImageRect(image, 0, 0, width, height) != Ok) return nullptr;
  }
  FTexture = std::move(copy);
  return FTexture.get();
}

// The GDI+ bitmap is created over result's own pixels, so drawing fills the QImage directly; the
// stride comes from bytesPerLine.
QImage RenderImage(TGPImage* Image, int Width, int Height) {
  if (Image == nullptr || Width <= 0 || Height <= 0 || Width > MaxPictureSide || Height > MaxPictureSide ||
      int64_t(Width) * Height > MaxPicturePixels)
    return QImage();
  QImage result(Width, Height, QImage::Format_ARGB32_Premultiplied);
  if (result.isNull()) return QImage();
  // Cleared first so areas the image does not paint stay transparent.
  result.fill(Qt::transparent);
  GpBitmap* target = nullptr;
  if (GDIP(GdipCreateBitmapFromScan0)(Width, Height, int(result.bytesPerLine()), PixelFormat32bppPARGB, result.bits(),
                                      &target) != Ok)
    return QImage();
  TGPBitmap bitmap(target);
  TGPGraphics graphics(&bitmap);
  if (graphics.DrawImageRect(Image, 0, 0, Width, Height) != Ok) return QImage();
  return result;
}

// ---------------------------------------------------------------------------
// TKitGDIPPicture

TF_PUBLISHED(TKitGDIPPicture, TKitSVGBitmap) {
  // Registers OnClear as a published event of TKitGDIPPicture.
  return TPublished<TKitGDIPPicture>().Event("OnClear", &TKitGDIPPicture::OnClear);
}

TKitGDIPPicture::TKitGDIPPicture() = default;
// Lets LoadFromFile detect, through its copy of FAlive, that OnClear freed the picture.
TKitGDIPPicture::~TKitGDIPPicture() { *FAlive = false; }

namespace PictureDetail {
// Runs f with OnChange detached and puts the handler back even when f throws. Base-class loads
// inside f therefore fire nothing, and the caller signals once.
void Quietly(TGraphic* Graphic, const std::function<void()>& f) {
  TNotifyEvent saved = std::move(Graphic->OnChange);
  Graphic->OnChange = nullptr;
  try {
    f();
  } catch (...) {
    Graphic->OnChange = std::move(saved);
    throw;
  }
  Graphic->OnChange = std::move(saved);
}

// Loading the base from an empty stream is how SVG content is dropped, with no change
// notification.
void ClearSVG(TKitSVGBitmap* Picture) {
  Quietly(Picture, [&] {
    TMemoryStream empty;
    Picture->TKitSVGBitmap::LoadFromStream(&empty);
  });
}

// An empty graphic gives an empty array without SaveToStream being called.
QByteArray SavedBytesOf(TGraphic* Graphic) {
  if (Graphic == nullptr || Graphic->Empty()) return QByteArray();
  TMemoryStream stream;
  Graphic->SaveToStream(&stream);
  return QByteArray(static_cast<const char*>(stream.Memory()), qsizetype(stream.Size()));
}

QByteArray Peek(TStream* Stream, Int64 From, Int64 MaxCount) { return PeekAll(Stream, From, MaxCount); }

// Only 64 bytes from the current position go into the probe, so the stream's position is untouched
// and IsRasterData sees them from offset 0.
bool IsRasterFormData(TStream* Stream) {
  if (Stream == nullptr || IsSVGFormData(Stream)) return false;
  TBytesStream probe(PeekAll(Stream, Stream->Position(), 64));
  return IsRasterData(&probe);
}

// Borrows the graphics' device context for a canvas and releases it on both the normal and the
// throwing path.
void DrawSVGOnGraphics(TKitSVGBitmap* Picture, TGPGraphics* Graphics, float X, float Y, float W, float H) {
  if (Picture == nullptr || Graphics == nullptr || !Picture->HasSVG()) return;
  HDC dc = Graphics->GetHDC();
  if (dc == nullptr) return;
  try {
    TCanvas canvas;
    canvas.SetHandle(dc);
    Picture->SVG()->Draw(&canvas, TRectF(X, Y, X + W, Y + H), true);
    // The canvas is detached from the context before the context is released.
    canvas.SetHandle(nullptr);
  } catch (...) {
    Graphics->ReleaseHDC(dc);
    throw;
  }
  Graphics->ReleaseHDC(dc);
}
}  // namespace PictureDetail

using namespace PictureDetail;

// SVG content takes precedence; otherwise these report the cached raster state.
bool TKitGDIPPicture::Empty() const { return HasSVG() ? TKitSVGBitmap::Empty() : FIsEmpty; }
int TKitGDIPPicture::Width() const { return HasSVG() ? TKitSVGBitmap::Width() : FWidth; }
int TKitGDIPPicture::Height() const { return HasSVG() ? TKitSVGBitmap::Height() : FHeight; }

void TKitGDIPPicture::Assign(TPersistent* Source) {
  FIsEmpty = true;
  // A null source clears only the raster bytes; SVG content stays.
  if (Source == nullptr) {
    FDatastream.Clear();
    Changed(this);
    if (OnClear) OnClear(this);
    return;
  }
  // Stays true for every recognised source; an unrecognised one skips Changed.
  bool changed = true;
  if (auto* picture = dynamic_cast<TKitGDIPPicture*>(Source)) {
    if (picture != this) {
      if (picture->HasSVG()) {
        Quietly(this, [&] { TKitSVGBitmap::Assign(picture); });
        FDatastream.Clear();
      } else {
        FDatastream.Assign(picture->FDatastream);
        FIsEmpty = !FDatastream.HasBytes();
        // The SVG is cleared only when the source actually had raster bytes.
        if (!FIsEmpty) ClearSVG(this);
      }
    } else {
      FIsEmpty = !FDatastream.HasBytes() && !HasSVG();
    }
  } else if (auto* pic = dynamic_cast<TPicture*>(Source)) {
    FDatastream.SetBytes(SavedBytesOf(pic->Graphic()));
    FIsEmpty = false;
    ClearSVG(this);
  } else if (auto* graphic = dynamic_cast<TGraphic*>(Source)) {
    FDatastream.SetBytes(SavedBytesOf(graphic));
    FIsEmpty = false;
    ClearSVG(this);
  } else {
    changed = false;
  }
  // The size first: a handler of the change sees the new picture.
  GetImageSizes();
  if (changed) Changed(this);
}

// Unlike the stream loaders, the size here comes from the file's header, chosen by extension,
// after OnClear has run.
void TKitGDIPPicture::LoadFromFile(const QString& FileName) {
  try {
    FIsEmpty = true;
    {
      TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
      FDatastream.LoadFromStream(&file);
    }
    if (IsRasterData(FDatastream.Stream())) {
      ClearSVG(this);
    } else {
      FDatastream.Clear();
      Quietly(this, [&] { TKitSVGBitmap::LoadFromFile(FileName); });
    }
    FIsEmpty = false;
    if (OnClear) {
      // The handler may free the picture.
      const std::shared_ptr<bool> alive = FAlive;
      OnClear(this);
      if (!*alive) return;
    }
    // Reads the file again by name and ignores the boolean result.
    GetImageSizesFromFileName(FileName);
    Changed(this);
  } catch (const Exception&) {
    FIsEmpty = true;
  } catch (const std::bad_alloc&) {
    FIsEmpty = true;
  }
}

void TKitGDIPPicture::LoadFromStream(TStream* Stream) {
  // An empty stream is ignored as well as a null one.
  if (Stream == nullptr || Stream->Size() == 0) return;
  if (IsRasterData(Stream)) {
    ClearSVG(this);
    FDatastream.LoadFromStream(Stream);
  } else {
    FDatastream.Clear();
    Quietly(this, [&] { TKitSVGBitmap::LoadFromStream(Stream); });
  }
  FIsEmpty = false;
  GetImageSizes();
  Changed(this);
}

void TKitGDIPPicture::SaveToStream(TStream* Stream) {
  if (Stream == nullptr) return;
  if (HasSVG()) {
    TKitSVGBitmap::SaveToStream(Stream);
    return;
  }
  FDatastream.SaveToStream(Stream);
}

void TKitGDIPPicture::ReadData(TStream* Stream) {
  if (Stream == nullptr) return;
  if (IsRasterFormData(Stream)) {
    const Int64 rest = Stream->Size() - Stream->Position();
    // No bytes after the position leaves the picture unchanged. This path signals no change.
    if (rest > 0) {
      ClearSVG(this);
      FDatastream.CopyFrom(Stream, rest);
      FIsEmpty = false;
      GetImageSizes();
    }
    return;
  }
  // The SVG path does not update FIsEmpty.
  FDatastream.Clear();
  Quietly(this, [&] { TKitSVGBitmap::ReadData(Stream); });
}

void TKitGDIPPicture::WriteData(TStream* Stream) {
  if (HasSVG()) {
    TKitSVGBitmap::WriteData(Stream);
    return;
  }
  FDatastream.SaveToStream(Stream);
}

void TKitGDIPPicture::LoadFromResourceName(NativeInt Instance, const QString& ResName) {
  std::unique_ptr<TResourceStream> stream = TKitUtils::GetResourceStream(ResName, Instance);
  if (stream) LoadFromStream(stream.get());
}

void TKitGDIPPicture::LoadFromResourceID(NativeInt Instance, int ResID) {
  TResourceStream stream(Instance, QString::number(ResID));
  LoadFromStream(&stream);
}

void TKitGDIPPicture::LoadFromURL(const QString& url) {
  const QString upper = url.toUpper();
  if (upper.startsWith(QLatin1String("RES://"))) {
    const QString rest = url.mid(6);
    if (!rest.isEmpty()) LoadFromResourceName(TKitUtils::GetHInstance(), rest);
  } else if (upper.startsWith(QLatin1String("FILE://"))) {
    const QString rest = url.mid(7);
    if (!rest.isEmpty()) LoadFromFile(rest);
  }
}

bool TKitGDIPPicture::Equals(TGraphic* Graphic) {
  auto* other = dynamic_cast<TKitGDIPPicture*>(Graphic);
  if (other == nullptr) return false;
  if (HasSVG() || other->HasSVG()) return HasSVG() && other->HasSVG() && TKitSVGBitmap::Equals(other);
  return FDatastream.Bytes() == other->FDatastream.Bytes();
}

QImage TKitGDIPPicture::ToImage() {
  if (HasSVG()) return TKitSVGBitmap::ToImage();
  if (FIsEmpty || !FDatastream.HasBytes()) return QImage();
  TGPImage* image = FDatastream.Image();
  if (image == nullptr) return QImage();
  return RenderImage(image, FDatastream.ImageWidth(), FDatastream.ImageHeight());
}

void TKitGDIPPicture::DrawSVG(TGPGraphics* Graphics, float X, float Y, float W, float H) {
  DrawSVGOnGraphics(this, Graphics, X, Y, W, H);
}

bool TKitGDIPPicture::GetImageSizes() {
  if (HasSVG()) return true;
  if (FIsEmpty || !FDatastream.HasBytes()) return false;
  FDatastream.Image();  // decodes once; the sizes come from the decoded picture
  FWidth = FDatastream.ImageWidth();
  FHeight = FDatastream.ImageHeight();
  return true;
}

// Unknown extensions give 0 x 0. For raster data the result is false even when a size was found.
bool TKitGDIPPicture::GetImageSizesFromFileName(const QString& FileName) {
  if (HasSVG()) return true;
  if (FIsEmpty || !FDatastream.HasBytes()) return false;
  // The suffix is uppercased, so "photo.jpeg" matches "JPEG".
  const QString ext = QFileInfo(FileName).suffix().toUpper();
  int w = 0, h = 0;
  if (ext == QLatin1String("JPG") || ext == QLatin1String("JPEG"))
    GetJpegSize(FileName, w, h);
  else if (ext == QLatin1String("PNG"))
    GetPngSize(FileName, w, h);
  else if (ext == QLatin1String("BMP"))
    GetBmpSize(FileName, w, h);
  else if (ext == QLatin1String("TIFF") || ext == QLatin1String("TIF"))
    GetTiffSize(FileName, w, h);
  else if (ext == QLatin1String("GIF"))
    GetGifSize(FileName, w, h);
  // Overwrites the sizes even when the sniff failed and left them 0.
  FWidth = w;
  FHeight = h;
  return false;
}

// Copies pixel details from the decoded image; the sizes come from the decode as well.
void TKitGDIPPicture::TakeImageInfo(TGPImage* Image) {
  FHasAlpha = Image->HasAlphaChannel();
  FHasPalette = Image->HasPalette();
  FPixelDepth = Image->GetPixelDepth();
  FPixelFormat = Image->GetPixelFormat();
  FWidth = FDatastream.ImageWidth();
  FHeight = FDatastream.ImageHeight();
}

// Shared by both GDIPDraw overloads; IntegerRect chooses the integer or the float DrawImageRect.
void TKitGDIPPicture::DrawInto(TGPGraphics* Graphics, const TGPRectF& R, bool IntegerRect) {
  if (HasSVG()) {
    DrawSVG(Graphics, R.X, R.Y, R.Width, R.Height);
    return;
  }
  if (FIsEmpty || !FDatastream.HasBytes()) return;
  TGPImage* image = FDatastream.Image();
  // A failed decode zeroes the cached size, so Width() and Height() report 0.
  if (image == nullptr) {
    FWidth = 0;
    FHeight = 0;
    return;
  }
  TakeImageInfo(image);
  // A BMP drawn transparent gets a colour key covering one exact colour and ignores IntegerRect.
  if (image->GetFormat() == ifBMP && Transparent()) {
    ARGB key = 0;
    if (FBitmapTransparentMode == tmFixed) {
      // tmFixed uses the chosen colour at full alpha.
      key = ColorToArgbWithAlpha(255, FBitmapTransparentColor);
    } else {
      // The bottom-left pixel of the image.
      ARGB pixel = 0;
      // Reads pixel (0, FHeight - 1). The status is ignored, so a failed read keys on 0.
      GDIP(GdipBitmapGetPixel)(TNative::Get(image), 0, FHeight - 1, &pixel);
      key = pixel;
    }
    TGPImageAttributes attributes;
    attributes.SetColorKey(key, key);
    // The whole source image, from (0, 0) at its pixel size, is mapped into R.
    Graphics->DrawImage(image, R, 0, 0, REAL(FWidth), REAL(FHeight), UnitPixel, &attributes);
    return;
  }
  // The casts truncate toward zero: an X of 10.7 draws at 10.
  if (IntegerRect)
    Graphics->DrawImageRect(image, int(R.X), int(R.Y), int(R.Width), int(R.Height));
  else
    Graphics->DrawImageRect(image, R);
}

// Converts to a float rectangle and draws through DrawInto without the FDrawing guard.
void TKitGDIPPicture::GDIPDraw(TGPGraphics* Graphics, const TRect& R) {
  if (Graphics == nullptr) return;
  DrawInto(Graphics, TGPRectF{REAL(R.Left), REAL(R.Top), REAL(R.Width()), REAL(R.Height())}, true);
}

void TKitGDIPPicture::GDIPDraw(TGPGraphics* Graphics, const TGPRectF& R) {
  // A nested call made while this one is drawing returns at once. The flag is reset on exceptions
  // too.
  if (Graphics == nullptr || FDrawing) return;
  FDrawing = true;
  try {
    DrawInto(Graphics, R, false);
  } catch (...) {
    FDrawing = false;
    throw;
  }
  FDrawing = false;
}

void TKitGDIPPicture::FillRect(TGPGraphics* Graphics, const TGPRectF& R) {
  if (Graphics == nullptr || FIsEmpty || !FDatastream.HasBytes()) return;
  // The brush tiles the cached texture copy, not the original image.
  TGPImage* image = FDatastream.TextureImage();
  if (image == nullptr) return;
  TGPTextureBrush brush(image, WrapModeTile);
  Graphics->FillRectangle(&brush, R);
}

// Same as FillRect, but fills the path's interior.
void TKitGDIPPicture::FillPath(TGPGraphics* Graphics, TGPGraphicsPath* Path) {
  if (Graphics == nullptr || Path == nullptr || FIsEmpty || !FDatastream.HasBytes()) return;
  TGPImage* image = FDatastream.TextureImage();
  if (image == nullptr) return;
  TGPTextureBrush brush(image, WrapModeTile);
  Graphics->FillPath(&brush, Path);
}

void TKitGDIPPicture::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (HasSVG()) {
    TKitSVGBitmap::Draw(ACanvas, Rect);
    return;
  }
  if (FIsEmpty || !FDatastream.HasBytes() || ACanvas == nullptr) return;
  TGPImage* image = FDatastream.Image();
  if (image == nullptr) return;
  // BMPs are drawn at their own size from Rect's top-left; every other format is stretched into
  // Rect.
  if (image->GetFormat() == ifBMP) {
    TBitmap bitmap;
    try {
      FDatastream.Stream()->SetPosition(0);
      bitmap.LoadFromStream(FDatastream.Stream());
      FDatastream.Stream()->SetPosition(0);
      bitmap.SetTransparent(true);
      bitmap.SetTransparentMode(tmAuto);
      ACanvas->Draw(Rect.Left, Rect.Top, &bitmap);
      return;
    } catch (const Exception&) {
      // A bitmap the framework cannot read is drawn by GDI+ in its own size.
      FDatastream.Stream()->SetPosition(0);
      TGPGraphics graphics(ACanvas->Handle());
      // The fallback also ignores Rect's size and uses the decoded size.
      graphics.DrawImageRect(image, Rect.Left, Rect.Top, FDatastream.ImageWidth(), FDatastream.ImageHeight());
      return;
    }
  }
  // Refreshes the cached size before stretching.
  FWidth = FDatastream.ImageWidth();
  FHeight = FDatastream.ImageHeight();
  TGPGraphics graphics(ACanvas->Handle());
  graphics.DrawImageRect(image, Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
}

}  // namespace KitGDIP
