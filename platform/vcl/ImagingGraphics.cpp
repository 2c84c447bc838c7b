// TWICImage and TMetafile: pictures decoded by an external decoder.

#include "platform/vcl/ImagingGraphics.h"

#include <atomic>
#include <cstring>

#include "platform/vcl/GraphicsConsts.h"

using namespace vclgraphics;

namespace {
// Held atomically so the decoder can be installed and read from different threads without a data
// race; null means none is installed.
std::atomic<TExternalImageDecoder> decoder{nullptr};

// Indexing is unchecked; callers test the size first.
uint32_t ReadLE16(const QByteArray& b, int at) { return uint32_t(uchar(b[at])) | (uint32_t(uchar(b[at + 1])) << 8); }
uint32_t ReadLE32(const QByteArray& b, int at) { return ReadLE16(b, at) | (ReadLE16(b, at + 2) << 16); }

bool IsTiff(const QByteArray& b) {
  // A byte-order mark followed by 42 in that byte order.
  return b.size() >= 4 && ((b.startsWith("II") && ReadLE16(b, 2) == 42) ||
                           (b.startsWith("MM") && uchar(b[2]) == 0 && uchar(b[3]) == 42));
}

// Needs 44 bytes: a first 32-bit field equal to 1 and the text " EMF" at offset 40.
bool IsEnhancedMetafile(const QByteArray& b) { return b.size() >= 44 && ReadLE32(b, 0) == 1 && b.mid(40, 4) == " EMF"; }

bool IsMetafile(const QByteArray& b) {
  // Accepts a fixed 32-bit key at the start, an enhanced metafile, or a header of at least 18
  // bytes whose first three 16-bit fields take the listed values.
  if (b.size() >= 4 && ReadLE32(b, 0) == 0x9AC6CDD7) return true;
  if (IsEnhancedMetafile(b)) return true;
  return b.size() >= 18 && (ReadLE16(b, 0) == 1 || ReadLE16(b, 0) == 2) && ReadLE16(b, 2) == 9 &&
         (ReadLE16(b, 4) == 0x100 || ReadLE16(b, 4) == 0x300);
}

// Decodes bytes with the installed decoder; a null image when there is
// none or they do not decode.
QImage Decode(const QByteArray& bytes) {
  // The decoder is loaded once, so a concurrent SetExternalImageDecoder can't swap it partway
  // through the call.
  TExternalImageDecoder decode = decoder.load();
  if (!decode) return QImage();
  QImage image = decode(bytes);
  if (image.isNull()) return image;
  // The decoded size goes through CheckImageSize before the conversion.
  CheckImageSize(image.width(), image.height());
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Loads a graphic kept in a TDecodedPicture: all bytes from the stream's
// position, checked and decoded; the graphic is empty after a failure.
template <class Check>
void LoadDecoded(TDecodedPicture& picture, TStream* Stream, Check isKind, const char* message) {
  try {
    const QByteArray bytes = ReadToEnd(Stream);
    // The kind check runs before decoding, so the decoder sees only bytes of the expected kind.
    // With no decoder installed, every load fails with message.
    if (!isKind(bytes)) InvalidGraphic(message);
    const QImage image = Decode(bytes);
    if (image.isNull()) InvalidGraphic(message);
    // The source bytes are kept with the image, which is what SaveToStream writes back.
    picture.SetImage(image, bytes);
  } catch (...) {
    picture.Clear();
    throw;
  }
}
}  // namespace

// Returns the previous decoder so a caller can put it back.
TExternalImageDecoder SetExternalImageDecoder(TExternalImageDecoder Decoder) { return decoder.exchange(Decoder); }
TExternalImageDecoder ExternalImageDecoder() { return decoder.load(); }

// ---------------------------------------------------------------------------
// TWICImage

TF_PUBLISHED(TWICImage, TGraphic) { return TPublished<TWICImage>(); }

TWICImage::~TWICImage() = default;

void TWICImage::Assign(TPersistent* Source) {
  auto* same = dynamic_cast<TWICImage*>(Source);
  // The other picture is passed only for a TWICImage source; Unhandled sends any other source to
  // TGraphic::Assign.
  switch (FPicture.AssignFrom(Source, same ? &same->FPicture : nullptr)) {
    case TDecodedPicture::TAssignResult::Changed: Changed(this); break;
    case TDecodedPicture::TAssignResult::Unchanged: break;
    case TDecodedPicture::TAssignResult::Unhandled: TGraphic::Assign(Source); break;
  }
}

void TWICImage::SetSize(int AWidth, int AHeight) {
  if (FPicture.SetSize(AWidth, AHeight)) Changed(this);
}

bool TWICImage::CanLoadFromStream(TStream* Stream) { return IsTiff(PeekBytes(Stream, 4)); }

void TWICImage::LoadFromStream(TStream* Stream) {
  try {
    LoadDecoded(FPicture, Stream, IsTiff, GraphicsConsts::SInvalidImage);
  } catch (...) {
    // Changed is signalled on failure too, since LoadDecoded has cleared the picture.
    Changed(this);
    throw;
  }
  Changed(this);
}

void TWICImage::SaveToStream(TStream* Stream) {
  // An empty picture writes nothing; one holding an image without source bytes throws instead.
  if (Empty()) return;
  if (FPicture.Data.isEmpty()) throw EInvalidGraphicOperation(QString::fromLatin1(GraphicsConsts::SCannotSaveDecoded));
  WriteBytes(Stream, FPicture.Data);
}

void TWICImage::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (TBitmap* bitmap = FPicture.DrawBitmap()) DrawGraphic(bitmap, ACanvas, Rect);
}

void TWICImage::DrawTransparent(TCanvas* ACanvas, const TRect& Rect, Byte Opacity) {
  if (TBitmap* bitmap = FPicture.DrawBitmap()) DrawGraphicTransparent(bitmap, ACanvas, Rect, Opacity);
}

// ---------------------------------------------------------------------------
// TMetafile

TF_PUBLISHED(TMetafile, TGraphic) { return TPublished<TMetafile>(); }

TMetafile::~TMetafile() = default;

void TMetafile::Assign(TPersistent* Source) {
  auto* same = dynamic_cast<TMetafile*>(Source);
  // FEnhanced is copied before the picture, even when AssignFrom then reports no change.
  if (same) FEnhanced = same->FEnhanced;
  switch (FPicture.AssignFrom(Source, same ? &same->FPicture : nullptr)) {
    case TDecodedPicture::TAssignResult::Changed: Changed(this); break;
    case TDecodedPicture::TAssignResult::Unchanged: break;
    case TDecodedPicture::TAssignResult::Unhandled: TGraphic::Assign(Source); break;
  }
}

void TMetafile::SetSize(int AWidth, int AHeight) {
  if (FPicture.SetSize(AWidth, AHeight)) Changed(this);
}

bool TMetafile::CanLoadFromStream(TStream* Stream) { return IsMetafile(PeekBytes(Stream, 64)); }

void TMetafile::LoadFromStream(TStream* Stream) {
  try {
    // The head is peeked before LoadDecoded reads the stream to its end; FEnhanced is set only
    // after a successful load.
    const QByteArray head = PeekBytes(Stream, 64);
    LoadDecoded(FPicture, Stream, IsMetafile, GraphicsConsts::SInvalidMetafile);
    FEnhanced = IsEnhancedMetafile(head);
  } catch (...) {
    FEnhanced = false;
    Changed(this);
    throw;
  }
  Changed(this);
}

void TMetafile::SaveToStream(TStream* Stream) {
  if (Empty()) return;
  if (FPicture.Data.isEmpty()) throw EInvalidGraphicOperation(QString::fromLatin1(GraphicsConsts::SCannotSaveDecoded));
  WriteBytes(Stream, FPicture.Data);
}

void TMetafile::Draw(TCanvas* ACanvas, const TRect& Rect) {
  // Draw also blends, at full opacity, so transparent parts of the decoded picture show what lies
  // under them.
  if (TBitmap* bitmap = FPicture.DrawBitmap()) DrawGraphicTransparent(bitmap, ACanvas, Rect, 255);
}

void TMetafile::DrawTransparent(TCanvas* ACanvas, const TRect& Rect, Byte Opacity) {
  if (TBitmap* bitmap = FPicture.DrawBitmap()) DrawGraphicTransparent(bitmap, ACanvas, Rect, Opacity);
}
