// TGDIPPicture: the hint picture over the static GDI+ binding.

#include "gdiplus/GDIPicture.h"

#include <cstring>

#include "foundation/KitUtils.h"

using namespace KitGDIP;
using namespace KitGDIP::PictureDetail;

// Tests signatures in a fixed order and returns the first match. Input under 44 bytes is always
// pfNone, because the EMF test reads bytes 40 to 43. The icon test comes last and checks only that
// the second little-endian word is 1, so it has to stay behind the stronger signatures.
TPictureFormat PictureFormatOf(const QByteArray& Bytes) {
  const auto* d = reinterpret_cast<const uchar*>(Bytes.constData());
  const qsizetype n = Bytes.size();
  if (n < 44) return pfNone;
  // Little-endian readers over the checked buffer: bytes 2A 00 at offset 2 give le16(2) == 42, and
  // bytes 01 00 00 00 give le32(0) == 1.
  auto le16 = [&](int at) { return uint32_t(d[at]) | (uint32_t(d[at + 1]) << 8); };
  auto le32 = [&](int at) { return le16(at) | (le16(at + 2) << 16); };
  // Intel-order TIFF also needs 42 in the second word. "II" with any other value ends as pfNone
  // here and never reaches the later tests.
  if (d[0] == 'I' && d[1] == 'I') return le16(2) == 42 ? pfTiff : pfNone;
  if (d[0] == 'B' && d[1] == 'M') return pfBMP;
  // Motorola-order TIFF stores the same 42 big-endian, as the bytes 00 2A.
  if (d[0] == 'M' && d[1] == 'M') return (d[2] == 0x00 && d[3] == 0x2A) ? pfTiff : pfNone;
  if (d[0] == 0xFF && d[1] == 0xD8) return pfJPG;
  static const uchar png[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
  if (std::memcmp(d, png, 8) == 0) return pfPNG;
  if (le32(0) == 0x9AC6CDD7) return pfMetaFile;
  // EMF: record type 1 in the first dword and " EMF" at offset 40. The headerless WMF form that
  // IsMetafileSignature also accepts is not recognised here.
  if (le32(0) == 1 && std::memcmp(d + 40, " EMF", 4) == 0) return pfMetaFile;
  if (d[0] == 'G' && d[1] == 'I' && d[2] == 'F') return pfGIF;
  // Any 44+ bytes whose second little-endian word is 1 fall into this branch.
  if (le16(2) == 1) return pfICO;
  return pfNone;
}

// Registers OnClear as a published event of TGDIPPicture on top of the TKitSVGBitmap registration.
TF_PUBLISHED(TGDIPPicture, TKitSVGBitmap) {
  return TPublished<TGDIPPicture>().Event("OnClear", &TGDIPPicture::OnClear);
}

TGDIPPicture::TGDIPPicture() = default;
// LoadFromFile keeps its own copy of FAlive across OnClear. Clearing the flag here lets it see
// that the handler freed the picture and stop before touching members.
TGDIPPicture::~TGDIPPicture() { *FAlive = false; }

// SVG content takes precedence. Raster sizes are the cached FWidth and FHeight that GetImageSizes
// and Draw refresh from the decode.
bool TGDIPPicture::Empty() const { return HasSVG() ? TKitSVGBitmap::Empty() : FIsEmpty; }
int TGDIPPicture::Width() const { return HasSVG() ? TKitSVGBitmap::Width() : FWidth; }
int TGDIPPicture::Height() const { return HasSVG() ? TKitSVGBitmap::Height() : FHeight; }

// Looks at the raster bytes only. While SVG content is held FDatastream is cleared, so the answer
// is pfNone.
TPictureFormat TGDIPPicture::PictureFormat() const { return PictureFormatOf(FDatastream.Bytes()); }

void TGDIPPicture::Assign(TPersistent* Source) {
  // Reset first; every branch that installs content recomputes it.
  FIsEmpty = true;
  // A null source drops both kinds of content. It signals the change before OnClear runs.
  if (Source == nullptr) {
    ClearSVG(this);
    FDatastream.Clear();
    Changed(this);
    if (OnClear) OnClear(this);
    return;
  }
  bool known = true;
  if (auto* picture = dynamic_cast<TGDIPPicture*>(Source)) {
    // Assigning to itself copies nothing and only recomputes emptiness from what is already held.
    if (picture != this) {
      ClearSVG(this);
      // The base Assign runs with OnChange suppressed, so listeners hear a single Changed at the
      // end, after the size is known.
      if (picture->HasSVG()) {
        Quietly(this, [&] { TKitSVGBitmap::Assign(picture); });
        FDatastream.Clear();
      } else {
        // Copies the bytes; the copy's Changed drops any decoded image, so the next draw decodes
        // afresh.
        FDatastream.Assign(picture->FDatastream);
        FIsEmpty = !FDatastream.HasBytes();
      }
    } else {
      FIsEmpty = !FDatastream.HasBytes() && !HasSVG();
    }
  } else if (auto* bitmap = dynamic_cast<TBitmap*>(Source)) {
    // A bitmap that saves no bytes leaves FIsEmpty true and keeps any SVG content. The TPicture
    // and TGraphic branches below clear it unconditionally.
    FDatastream.SetBytes(SavedBytesOf(bitmap));
    FIsEmpty = !FDatastream.HasBytes();
    if (!FIsEmpty) ClearSVG(this);
  } else if (auto* pic = dynamic_cast<TPicture*>(Source)) {
    // FIsEmpty becomes false even when the picture's graphic saved nothing.
    FDatastream.SetBytes(SavedBytesOf(pic->Graphic()));
    FIsEmpty = false;
    ClearSVG(this);
  } else if (auto* graphic = dynamic_cast<TGraphic*>(Source)) {
    FDatastream.SetBytes(SavedBytesOf(graphic));
    FIsEmpty = false;
    ClearSVG(this);
  } else {
    // An unrecognised source sends no change notification.
    known = false;
  }
  // The size first: a handler of the change sees the new picture.
  GetImageSizes();
  if (known) Changed(this);
}

// Exceptions from opening, reading or SVG parsing are swallowed and leave FIsEmpty true.
void TGDIPPicture::LoadFromFile(const QString& FileName) {
  try {
    FIsEmpty = true;
    {
      TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
      FDatastream.LoadFromStream(&file);
    }
    // Recognised image types and metafile signatures stay as raw bytes. Anything else is discarded
    // and parsed from the file as SVG.
    if (IsRasterData(FDatastream.Stream())) {
      ClearSVG(this);
    } else {
      FDatastream.Clear();
      Quietly(this, [&] { TKitSVGBitmap::LoadFromFile(FileName); });
    }
    FIsEmpty = false;
    // Only a load that got this far records the name.
    FFileName = FileName;
    if (OnClear) {
      // The handler may free the picture.
      const std::shared_ptr<bool> alive = FAlive;
      OnClear(this);
      // Nothing below may run if the handler destroyed this object.
      if (!*alive) return;
    }
    // The size comes from decoding the bytes. It is set before Changed so handlers see it.
    GetImageSizes();
    Changed(this);
  } catch (const Exception&) {
    FIsEmpty = true;
  } catch (const std::bad_alloc&) {
    FIsEmpty = true;
  }
}

void TGDIPPicture::LoadFromStream(TStream* Stream) {
  // A null stream leaves the picture untouched.
  if (Stream == nullptr) return;
  if (IsRasterData(Stream)) {
    ClearSVG(this);
    // TPictureBytes::LoadFromStream restores the source's position afterwards.
    FDatastream.LoadFromStream(Stream);
  } else {
    FDatastream.Clear();
    Quietly(this, [&] { TKitSVGBitmap::LoadFromStream(Stream); });
  }
  FIsEmpty = false;
  GetImageSizes();
  Changed(this);
}

// Raster content is written back exactly as it was loaded, so a load and save round trip keeps the
// original encoding.
void TGDIPPicture::SaveToStream(TStream* Stream) {
  if (Stream == nullptr) return;
  if (HasSVG()) {
    TKitSVGBitmap::SaveToStream(Stream);
    return;
  }
  FDatastream.SaveToStream(Stream);
}

// IsRasterFormData first rules out length-prefixed SVG data, then sniffs the bytes from the
// current position.
void TGDIPPicture::ReadData(TStream* Stream) {
  if (Stream == nullptr) return;
  if (IsRasterFormData(Stream)) {
    ClearSVG(this);
    // Takes everything from the current position to the end. For example, a stream of 1000 bytes
    // read from position 200 stores 800 bytes.
    FDatastream.CopyFrom(Stream, Stream->Size() - Stream->Position());
    FIsEmpty = false;
    return;
  }
  FDatastream.Clear();
  Quietly(this, [&] { TKitSVGBitmap::ReadData(Stream); });
  FIsEmpty = false;
}

// Raster bytes are written with no length prefix, which is the layout ReadData's raster test
// expects.
void TGDIPPicture::WriteData(TStream* Stream) {
  if (HasSVG()) {
    TKitSVGBitmap::WriteData(Stream);
    return;
  }
  FDatastream.SaveToStream(Stream);
}

void TGDIPPicture::LoadFromResourceName(NativeInt Instance, const QString& ResName) {
  // GetResourceStream yields null when the resource is not found, and nothing is loaded then.
  std::unique_ptr<TResourceStream> stream = TKitUtils::GetResourceStream(ResName, Instance);
  if (stream) LoadFromStream(stream.get());
}

void TGDIPPicture::LoadFromResourceID(NativeInt Instance, int ResID) {
  // The numeric ID is used as its decimal string, so 101 looks up the resource named "101".
  TResourceStream stream(Instance, QString::number(ResID));
  LoadFromStream(&stream);
}

void TGDIPPicture::LoadFromURL(const QString& url) {
  const QString upper = url.toUpper();
  if (upper.startsWith(QLatin1String("RES://"))) {
    const QString rest = url.mid(6);
    if (!rest.isEmpty()) LoadFromResourceName(TKitUtils::GetHInstance(), rest);
  } else if (upper.startsWith(QLatin1String("FILE://"))) {
    const QString rest = url.mid(7);
    if (!rest.isEmpty()) LoadFromFile(rest);
  }
}

// An SVG picture never equals a raster one. Raster pictures compare byte for byte, so one image in
// two encodings is unequal.
bool TGDIPPicture::Equals(TGraphic* Graphic) {
  auto* other = dynamic_cast<TGDIPPicture*>(Graphic);
  if (other == nullptr) return false;
  if (HasSVG() || other->HasSVG()) return HasSVG() && other->HasSVG() && TKitSVGBitmap::Equals(other);
  return FDatastream.Bytes() == other->FDatastream.Bytes();
}

// Renders at the decoded size. The result is a null QImage when empty, when the decode was
// rejected or when the size is out of range.
QImage TGDIPPicture::ToImage() {
  if (HasSVG()) return TKitSVGBitmap::ToImage();
  if (FIsEmpty || !FDatastream.HasBytes()) return QImage();
  TGPImage* image = FDatastream.Image();
  if (image == nullptr) return QImage();
  return RenderImage(image, FDatastream.ImageWidth(), FDatastream.ImageHeight());
}

void TGDIPPicture::DrawSVG(TGPGraphics* Graphics, float X, float Y, float W, float H) {
  DrawSVGOnGraphics(this, Graphics, X, Y, W, H);
}

// Returns true for SVG without touching FWidth and FHeight. For raster bytes whose decode fails it
// still returns true, with both sizes 0.
bool TGDIPPicture::GetImageSizes() {
  if (HasSVG()) return true;
  if (FIsEmpty || !FDatastream.HasBytes()) return false;
  FDatastream.Image();  // decodes once; the sizes come from the decoded picture
  FWidth = FDatastream.ImageWidth();
  FHeight = FDatastream.ImageHeight();
  return true;
}

// SVG content is drawn at its own width and height.
void TGDIPPicture::DrawImage(TGPGraphics* Graphics, int X, int Y) {
  if (Graphics == nullptr) return;
  if (HasSVG()) {
    DrawSVG(Graphics, float(X), float(Y), float(Width()), float(Height()));
    return;
  }
  if (FIsEmpty || !FDatastream.HasBytes()) return;
  if (TGPImage* image = FDatastream.Image()) Graphics->DrawImage(image, X, Y);
}

void TGDIPPicture::DrawImageRect(TGPGraphics* Graphics, int X, int Y, int W, int H) {
  if (Graphics == nullptr) return;
  if (HasSVG()) {
    DrawSVG(Graphics, float(X), float(Y), float(W), float(H));
    return;
  }
  if (FIsEmpty || !FDatastream.HasBytes()) return;
  if (TGPImage* image = FDatastream.Image()) Graphics->DrawImageRect(image, X, Y, W, H);
}

void TGDIPPicture::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (HasSVG()) {
    TKitSVGBitmap::Draw(ACanvas, Rect);
    return;
  }
  if (FIsEmpty || !FDatastream.HasBytes() || ACanvas == nullptr) return;
  TGPImage* image = FDatastream.Image();
  if (image == nullptr) return;
  // Stretches into Rect, unlike TKitGDIPPicture::Draw, which draws BMPs at their own size.
  if (image->GetFormat() == ifBMP && FTransparentBitmap) {
    TBitmap bitmap;
    try {
      // The stream is rewound before the read and again after it, so later users of FDatastream's
      // stream start at 0.
      FDatastream.Stream()->SetPosition(0);
      bitmap.LoadFromStream(FDatastream.Stream());
      FDatastream.Stream()->SetPosition(0);
      bitmap.SetTransparent(true);
      bitmap.SetTransparentMode(tmAuto);
      ACanvas->StretchDraw(Rect, &bitmap);
      return;
    } catch (const Exception&) {
      FDatastream.Stream()->SetPosition(0);  // drawn by GDI+ below
    }
  }
  // Refreshes the cached size from the decode, which Image() has already done.
  FWidth = FDatastream.ImageWidth();
  FHeight = FDatastream.ImageHeight();
  TGPGraphics graphics(ACanvas->Handle());
  if (FAngle != 0) {
    // About the centre of the image's own size placed at the top-left.
    TGPMatrix matrix;
    // The pivot ignores Rect's size: with Rect.Left 10, Rect.Top 20 and a 100 x 50 image, the
    // drawing turns by FAngle degrees about (60, 45) even when Rect is 400 x 300.
    matrix.RotateAt(REAL(FAngle), TGPPointF{REAL(Rect.Left + FWidth / 2.0), REAL(Rect.Top + FHeight / 2.0)},
                    MatrixOrderPrepend);
    graphics.SetTransform(&matrix);
  }
  graphics.DrawImageRect(image, Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
  if (FAngle != 0) graphics.ResetTransform();
}
