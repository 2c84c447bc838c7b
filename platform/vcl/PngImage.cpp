// TPngImage: PNG through Qt's PNG reader and writer.

#include "platform/vcl/PngImage.h"

#include <QBuffer>
#include <QImageWriter>

#include "platform/vcl/GraphicsConsts.h"

using namespace vclgraphics;

namespace {

// Assembles four bytes into an unsigned value, most significant byte first, the order PNG uses for
// chunk lengths: bytes 00 00 00 0D give 13.
uint32_t BigEndian32(const uchar* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
}  // namespace

namespace vclgraphics {

// Walks the chunks after the 8-byte signature; each has a 4-byte length, a 4-byte type, its data
// and a 4-byte CRC, hence the 12 extra bytes. Returns the offset just past IEND, or -1 when a
// chunk overruns the buffer or IEND never comes. An IEND chunk of length 0 starting at 33 gives
// 45.
qsizetype PngLength(const QByteArray& Bytes) {
  const auto* p = reinterpret_cast<const uchar*>(Bytes.constData());
  qsizetype pos = 8;
  while (pos + 12 <= Bytes.size()) {
    const uint32_t length = BigEndian32(p + pos);
    // PNG caps chunk lengths at 2^31-1, so a larger value marks a corrupt stream.
    if (length > 0x7FFFFFFFu) return -1;
    const qsizetype end = pos + 12 + qsizetype(length);
    if (end > Bytes.size()) return -1;
    if (std::memcmp(p + pos + 4, "IEND", 4) == 0) return end;
    pos = end;
  }
  return -1;
}

}  // namespace vclgraphics

TF_PUBLISHED(TPngImage, TGraphic) { return TPublished<TPngImage>(); }

TPngImage::~TPngImage() = default;

void TPngImage::Assign(TPersistent* Source) {
  auto* same = dynamic_cast<TPngImage*>(Source);
  // The source's picture is passed only when the source is a TPngImage; the result picks
  // notifying, doing nothing, or falling back to TGraphic::Assign.
  switch (FPicture.AssignFrom(Source, same ? &same->FPicture : nullptr)) {
    case TDecodedPicture::TAssignResult::Changed: Changed(this); break;
    case TDecodedPicture::TAssignResult::Unchanged: break;
    case TDecodedPicture::TAssignResult::Unhandled: TGraphic::Assign(Source); break;
  }
}

void TPngImage::SetSize(int AWidth, int AHeight) {
  if (FPicture.SetSize(AWidth, AHeight)) Changed(this);
}

bool TPngImage::CanLoadFromStream(TStream* Stream) { return PeekBytes(Stream, 8) == kPngSignature; }

void TPngImage::LoadFromStream(TStream* Stream) {
  // ReadToEnd consumes the rest of the stream, so the start is kept to leave the position just
  // past IEND; bytes after the PNG stay for later readers.
  const Int64 start = Stream->Position();
  try {
    const QByteArray bytes = ReadToEnd(Stream);
    if (!bytes.startsWith(kPngSignature)) InvalidGraphic(GraphicsConsts::SInvalidPng);
    const qsizetype length = PngLength(bytes);
    if (length < 0) InvalidGraphic(GraphicsConsts::SInvalidPng);
    // Only the bytes up to IEND are decoded and kept, so SaveToStream can write them back
    // unchanged.
    const QByteArray file = bytes.left(length);
    const QImage image = DecodeWithQt(file, "png");
    if (image.isNull()) InvalidGraphic(GraphicsConsts::SInvalidPng);
    FPicture.SetImage(image, file);
    Stream->SetPosition(start + length);
  } catch (...) {
    FPicture.Clear();
    Changed(this);
    throw;
  }
  Changed(this);
}

void TPngImage::SaveToStream(TStream* Stream) {
  if (Empty()) return;
  // Encoding happens only when no bytes are held; the result is cached in Data, so later saves
  // reuse it. The alpha flag picks ARGB32 or RGB32.
  if (FPicture.Data.isEmpty()) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    const QImage image = FPicture.HasAlpha ? FPicture.Image.convertToFormat(QImage::Format_ARGB32)
                                           : FPicture.Image.convertToFormat(QImage::Format_RGB32);
    if (!writer.write(image)) throw EInvalidGraphicOperation(writer.errorString());
    FPicture.Data = buffer.data();
  }
  WriteBytes(Stream, FPicture.Data);
}

void TPngImage::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (TBitmap* bitmap = FPicture.DrawBitmap()) DrawGraphic(bitmap, ACanvas, Rect);
}

void TPngImage::DrawTransparent(TCanvas* ACanvas, const TRect& Rect, Byte Opacity) {
  if (TBitmap* bitmap = FPicture.DrawBitmap()) DrawGraphicTransparent(bitmap, ACanvas, Rect, Opacity);
}
