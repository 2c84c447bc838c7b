// HTML pictures, the picture cache and the picture container.

#include "gdiplus/PictureContainer.h"

#include <QBuffer>
#include <QImageReader>
#include <memory>
#include <vector>

#include "foundation/KitGraphics.h"
#include "foundation/KitMiniHTMLEngine.h"
#include "foundation/KitUtils.h"
#include "gdiplus/KitGDIPFlat.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/HttpClient.h"
#include "platform/rtl/RtlConsts.h"

using namespace KitGDIP;
using namespace KitGDIP::PictureDetail;

// ---------------------------------------------------------------------------
// TDownLoadThread

TDownLoadThread::TDownLoadThread(THTMLPicture* APicture) : TThread(false), HTMLPicture(APicture) {
  // The thread frees itself when it finishes, so nothing else keeps or deletes it.
  SetFreeOnTerminate(true);
}

void TDownLoadThread::Execute() {}

// ---------------------------------------------------------------------------
// GIF frames

std::vector<TGifFrame> ParseGifFrames(const QByteArray& Bytes, int MaxFrames) {
  std::vector<TGifFrame> frames;
  const auto* d = reinterpret_cast<const uchar*>(Bytes.constData());
  const qsizetype n = Bytes.size();
  // Thirteen bytes cover the signature, version and logical screen descriptor. Data that is
  // shorter, or that lacks the GIF signature, yields an empty list.
  if (n < 13 || d[0] != 'G' || d[1] != 'I' || d[2] != 'F') return frames;
  // Reads a little-endian 16-bit value. Each caller checks the bounds before calling it.
  auto le16 = [&](qsizetype at) { return int(d[at]) | (int(d[at + 1]) << 8); };
  qsizetype pos = 13;
  // Bit 7 of the packed byte at offset 10 flags a global colour table of 3 * 2^(size bits + 1)
  // bytes. For example, size bits of 7 give 3 * 256 = 768 bytes to skip.
  if (d[10] & 0x80) pos += 3 * (qsizetype(1) << ((d[10] & 0x07) + 1));
  // Walks length-prefixed sub-blocks up to their zero-length terminator. It returns false when the
  // data runs out first, and pos may then lie past n.
  auto skipSubBlocks = [&]() {
    for (;;) {
      if (pos >= n) return false;
      const int length = d[pos++];
      if (length == 0) return true;
      pos += length;
    }
  };
  // A control extension's delay waits here for the next image descriptor and is cleared after each
  // frame. An image with no extension of its own therefore gets 0.
  int pendingDelay = 0;
  // Stops at MaxFrames as well as at the end of the data, which bounds the work done on long
  // animations.
  while (pos < n && int(frames.size()) < MaxFrames) {
    const uchar block = d[pos++];
    // 0x21 starts an extension: a label byte, then sub-blocks.
    if (block == 0x21) {
      if (pos >= n) break;
      const uchar label = d[pos++];
      // A graphic control extension: block size 4, then flags, delay,
      // transparent index; it applies to the next image.
      if (label == 0xF9 && pos + 5 <= n && d[pos] == 4) pendingDelay = le16(pos + 2);
      if (!skipSubBlocks()) break;
    } else if (block == 0x2C) {
      if (pos + 9 > n) break;
      frames.push_back(TGifFrame{pendingDelay, le16(pos), le16(pos + 2), le16(pos + 4), le16(pos + 6)});
      pendingDelay = 0;
      const uchar flags = d[pos + 8];
      pos += 9;
      // A local colour table follows when bit 7 of the flags is set, and is sized by the same rule
      // as the global one.
      if (flags & 0x80) pos += 3 * (qsizetype(1) << ((flags & 0x07) + 1));
      if (pos >= n) break;
      ++pos;  // minimum code size
      if (!skipSubBlocks()) break;
    } else {
      break;  // the trailer, or bytes that start no block
    }
  }
  return frames;
}

// ---------------------------------------------------------------------------
// THTMLPicture

TF_PUBLISHED(THTMLPicture, TKitSVGBitmap) {
  return TPublished<THTMLPicture>()
      .Boolean("Stretch", &THTMLPicture::Stretch, &THTMLPicture::SetStretch)
      .Default(false)
      .Integer("Frame", &THTMLPicture::Frame, &THTMLPicture::SetFrame)
      .Default(1)
      .Event("OnFrameChange", &THTMLPicture::OnFrameChange)
      .Event("OnDownLoadProgress", &THTMLPicture::OnDownLoadProgress)
      .Event("OnDownLoadCancel", &THTMLPicture::OnDownLoadCancel)
      .Event("OnDownLoadComplete", &THTMLPicture::OnDownLoadComplete)
      .Event("OnDownLoadError", &THTMLPicture::OnDownLoadError);
}

THTMLPicture::THTMLPicture() { SetTransparent(true); }

THTMLPicture::~THTMLPicture() = default;

// SVG content answers from the base class. Raster content answers from the fields that
// ReadFrameInfo fills.
bool THTMLPicture::Empty() const { return HasSVG() ? TKitSVGBitmap::Empty() : FIsEmpty; }
int THTMLPicture::Width() const { return HasSVG() ? TKitSVGBitmap::Width() : FWidth; }
int THTMLPicture::Height() const { return HasSVG() ? TKitSVGBitmap::Height() : FHeight; }

// -1 marks the frame count and both timer counters as not yet computed, so FrameCount and Step
// compute them again lazily. Frame numbers start at 1.
void THTMLPicture::ResetAnimation() {
  FFrameCount = -1;
  FNextCount = -1;
  FTimerCount = -1;
  FFrame = 1;
  FFrameXPos = 0;
  FFrameYPos = 0;
}

// The parsed table is keyed to the data stream's version and is rebuilt only when the bytes
// change. FFrameTableBuilds counts those rebuilds.
const std::vector<TGifFrame>& THTMLPicture::Frames() {
  if (FFramesVersion != FDatastream.Version()) {
    FFrames = IsGIF() ? ParseGifFrames(FDatastream.Bytes()) : std::vector<TGifFrame>();
    FFramesVersion = FDatastream.Version();
    ++FFrameTableBuilds;
  }
  return FFrames;
}

// Checking "GIF8" accepts both the 87a and 89a headers. At least five bytes are required before
// the raw memory is read.
bool THTMLPicture::IsGIF() const {
  if (FDatastream.Size() < 5) return false;
  const auto* d = static_cast<const char*>(FDatastream.Stream()->Memory());
  return d[0] == 'G' && d[1] == 'I' && d[2] == 'F' && d[3] == '8';
}

// Returns -1 for non-GIF data. The count stays cached until ResetAnimation clears FFrameCount,
// which every load does.
int THTMLPicture::FrameCount() {
  if (!IsGIF()) return -1;
  if (FFrameCount < 0) FFrameCount = int(Frames().size());
  return FFrameCount;
}

// The index is 1-based, and any index outside 1..frame count returns -1.
int THTMLPicture::GetFrameTime(int i) {
  if (!IsGIF()) return -1;
  const std::vector<TGifFrame>& frames = Frames();
  if (i < 1 || i > int(frames.size())) return -1;
  return frames[size_t(i - 1)].Delay;
}

// Before any bytes are loaded this only stores the number. With bytes, it refreshes the frame's
// position and size and then fires OnFrameChange.
void THTMLPicture::SetFrame(int Value) {
  FFrame = Value;
  if (FDatastream.HasBytes()) {
    ReadFrameInfo();
    if (OnFrameChange) OnFrameChange(this);
  }
}

// Wraps from the last frame back to 1. While FFrameCount is still -1 the result is always 1.
void THTMLPicture::FrameNext() { FFrame = FFrame < FFrameCount ? FFrame + 1 : 1; }

// Wraps from frame 1 to the last frame.
void THTMLPicture::FramePrev() { FFrame = FFrame >= 2 ? FFrame - 1 : FFrameCount; }

// Each call counts one tick, and FNextCount is the running total of delays reached so far. For
// example, with a first delay of 5, FTimerCount -1 gives -10 < 5 and returns false; 0 gives 0 < 5
// and returns false; at count 1, 10 >= 5, so the frame advances and the next delay is added.
bool THTMLPicture::Step() {
  // FFrameCount is only known after ReadFrameInfo has called FrameCount. Until then, and for
  // stills, nothing steps.
  if (FFrameCount < 2 || Empty()) return false;
  if (FNextCount == -1) FNextCount = GetFrameTime(FFrame);
  if (FTimerCount * 10 < FNextCount) {
    ++FTimerCount;
    return false;
  }
  FrameNext();
  ReadFrameInfo();
  // A negative frame time (an unknown frame) adds nothing to the total.
  FNextCount += std::max(0, GetFrameTime(FFrame));
  ++FTimerCount;
  return true;
}

// Clears the position and size, then takes the current frame's offset from the GIF table and the
// size from the decoded image. SVG content or an empty stream leaves all four fields untouched.
void THTMLPicture::ReadFrameInfo() {
  if (HasSVG() || !FDatastream.HasBytes()) return;
  FWidth = 0;
  FHeight = 0;
  FFrameXPos = 0;
  FFrameYPos = 0;
  if (IsGIF() && FrameCount() > 0) {
    const std::vector<TGifFrame>& frames = Frames();
    if (FFrame >= 1 && FFrame <= int(frames.size())) {
      FFrameXPos = uint16_t(frames[size_t(FFrame - 1)].Left);
      FFrameYPos = uint16_t(frames[size_t(FFrame - 1)].Top);
    }
  }
  if (FDatastream.Image() != nullptr) {
    FWidth = FDatastream.ImageWidth();
    FHeight = FDatastream.ImageHeight();
  }
}

// Decodes every frame, but only for multi-frame GIFs whose declared size DeclaredSizeAcceptable
// allows. The frames are cached per data version. Frames are stored premultiplied so Draw can pass
// their bits to GDI+ as PixelFormat32bppPARGB.
const QImage* THTMLPicture::FrameImage() {
  if (FImagesVersion != FDatastream.Version()) {
    FFrameImages.clear();
    FImagesVersion = FDatastream.Version();
    const QByteArray bytes = FDatastream.Bytes();
    // FrameCount() runs before the loop and sets FFrameCount, which bounds the loop.
    if (FrameCount() > 1 && DeclaredSizeAcceptable(bytes)) {
      QBuffer buffer;
      buffer.setData(bytes);
      buffer.open(QIODevice::ReadOnly);
      QImageReader reader(&buffer, "gif");
      // Decoding stops at the first frame that fails, so the list can be shorter than the frame
      // count.
      for (int i = 0; i < FFrameCount; ++i) {
        QImage frame = reader.read();
        if (frame.isNull()) break;
        FFrameImages.push_back(frame.convertToFormat(QImage::Format_ARGB32_Premultiplied));
      }
    }
  }
  // Returns nullptr for a still image or a frame that was not decoded, so callers fall back to
  // drawing the whole image.
  if (FFrame < 1 || FFrame > int(FFrameImages.size())) return nullptr;
  return &FFrameImages[size_t(FFrame - 1)];
}

void THTMLPicture::Assign(TPersistent* Source) {
  if (Source == this) return;  // its own content: nothing to copy, nothing to reset
  // The target is emptied and its animation reset first. A source that turns out to hold nothing
  // leaves the picture empty.
  FIsEmpty = true;
  ResetAnimation();
  // While old bytes are still present, this fires OnFrameChange for the old content.
  SetFrame(1);
  if (Source == nullptr) {
    FDatastream.Clear();
    return;
  }
  // Exactly one of SVG or raster data is kept and the other is cleared, because HasSVG decides
  // which path every other method takes.
  if (auto* picture = dynamic_cast<THTMLPicture*>(Source)) {
    FStretched = picture->FStretched;
    FID = picture->FID;
    if (picture->HasSVG()) {
      Quietly(this, [&] { TKitSVGBitmap::Assign(picture); });
      FDatastream.Clear();
    } else {
      FDatastream.Assign(picture->FDatastream);
      ClearSVG(this);
    }
    FIsEmpty = false;
    ResetAnimation();
    // The frame number is copied after the reset, so the counters restart while the same frame
    // stays shown.
    FFrame = picture->FFrame;
    ReadFrameInfo();
    Changed(this);
    return;
  }
  // Other graphics go through a stream round trip, so LoadFromStream chooses raster or SVG by
  // content.
  if (auto* pic = dynamic_cast<TPicture*>(Source)) {
    if (TGraphic* graphic = pic->Graphic()) {
      TMemoryStream stream;
      graphic->SaveToStream(&stream);
      stream.SetPosition(0);
      LoadFromStream(&stream);
    }
    return;
  }
  if (auto* graphic = dynamic_cast<TGraphic*>(Source)) {
    TMemoryStream stream;
    graphic->SaveToStream(&stream);
    stream.SetPosition(0);
    LoadFromStream(&stream);
  }
}

void THTMLPicture::LoadFromURL(const QString& url) {
  const QString upper = url.toUpper();
  if (upper.startsWith(QLatin1String("RES://"))) {
    FID = url;
    const QString rest = url.mid(6);
    if (!rest.isEmpty()) LoadFromResourceName(TKitUtils::GetHInstance(), rest);
  } else if (upper.startsWith(QLatin1String("FILE://"))) {
    FID = url;
    const QString rest = url.mid(7);
    if (!rest.isEmpty()) LoadFromFile(rest);
  } else if (!FAsynch) {
    FURL = url;
    FID = url;
    LoadFromWeb(url);
  } else if (!FThreadBusy) {
    FURL = url;
    FThreadBusy = true;
    TThread::Create<TDownLoadThread>(this);
  }
}

// A failed or empty download returns without touching the current content.
void THTMLPicture::LoadFromWeb(const QString& url) {
  QByteArray body;
  QString type;
  // HttpGetBounded is given a size limit and a timeout.
  if (!HttpGetBounded(url, HTMLPictureMaxBytes, HTMLPictureTimeout, body, &type) || body.isEmpty()) return;
  // Only pictures: raster bytes by their signature, or SVG.
  TMemoryStream bytes;
  bytes.WriteBuffer(body.constData(), body.size());
  bytes.SetPosition(0);
  const bool raster = IsRasterData(&bytes);
  // SVG is recognised by its content type or by an "<svg" tag within the first 4096 bytes.
  const bool svg = type == u"image/svg+xml" || body.left(4096).contains("<svg");
  if (!raster && !svg) return;
  bytes.SetPosition(0);
  try {
    LoadFromStream(&bytes);
  } catch (const Exception&) {
    // A body that fails to decode clears the picture, yet the picture keeps the URL as its ID so a
    // cache lookup still finds it.
    Assign(nullptr);
    FID = url;
  }
}

// The file stream closes at the end of its scope, before the SVG loader opens the same file by
// name. Load errors, including allocation failures, leave the picture marked empty instead of
// propagating.
void THTMLPicture::LoadFromFile(const QString& FileName) {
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
    ResetAnimation();
    ReadFrameInfo();
    Changed(this);
  } catch (const Exception&) {
    FIsEmpty = true;
  } catch (const std::bad_alloc&) {
    FIsEmpty = true;
  }
}

// The content's signature decides between raster and SVG. A null stream is ignored.
void THTMLPicture::LoadFromStream(TStream* Stream) {
  if (Stream == nullptr) return;
  if (IsRasterData(Stream)) {
    ClearSVG(this);
    FDatastream.LoadFromStream(Stream);
  } else {
    FDatastream.Clear();
    Quietly(this, [&] { TKitSVGBitmap::LoadFromStream(Stream); });
  }
  FIsEmpty = false;
  ResetAnimation();
  ReadFrameInfo();
  Changed(this);
}

void THTMLPicture::SaveToStream(TStream* Stream) {
  if (Stream == nullptr) return;
  if (HasSVG()) {
    TKitSVGBitmap::SaveToStream(Stream);
    return;
  }
  FDatastream.SaveToStream(Stream);
}

// Reads from the current position to the end of the stream. Unlike LoadFromStream, it does not
// call Changed.
void THTMLPicture::ReadData(TStream* Stream) {
  if (Stream == nullptr) return;
  if (IsRasterFormData(Stream)) {
    ClearSVG(this);
    FDatastream.CopyFrom(Stream, Stream->Size() - Stream->Position());
  } else {
    FDatastream.Clear();
    Quietly(this, [&] { TKitSVGBitmap::ReadData(Stream); });
  }
  FIsEmpty = false;
  ResetAnimation();
  ReadFrameInfo();
}

void THTMLPicture::WriteData(TStream* Stream) {
  if (HasSVG()) {
    TKitSVGBitmap::WriteData(Stream);
    return;
  }
  FDatastream.SaveToStream(Stream);
}

void THTMLPicture::LoadFromResourceName(NativeInt Instance, const QString& ResName) {
  std::unique_ptr<TResourceStream> stream = TKitUtils::GetResourceStream(ResName, Instance);
  if (stream) LoadFromStream(stream.get());
}

void THTMLPicture::LoadFromResourceID(NativeInt Instance, int ResID) {
  TResourceStream stream(Instance, QString::number(ResID));
  LoadFromStream(&stream);
}

// SVG equals only SVG. Raster pictures are equal when their bytes match exactly.
bool THTMLPicture::Equals(TGraphic* Graphic) {
  auto* other = dynamic_cast<THTMLPicture*>(Graphic);
  if (other == nullptr) return false;
  if (HasSVG() || other->HasSVG()) return HasSVG() && other->HasSVG() && TKitSVGBitmap::Equals(other);
  return FDatastream.Bytes() == other->FDatastream.Bytes();
}

// The current animation frame takes precedence over the first image.
QImage THTMLPicture::ToImage() {
  if (HasSVG()) return TKitSVGBitmap::ToImage();
  if (FIsEmpty || !FDatastream.HasBytes()) return QImage();
  if (const QImage* frame = FrameImage()) return *frame;
  TGPImage* image = FDatastream.Image();
  if (image == nullptr) return QImage();
  return RenderImage(image, FDatastream.ImageWidth(), FDatastream.ImageHeight());
}

void THTMLPicture::DrawSVG(TCanvas* ACanvas, float X, float Y, float W, float H) {
  if (ACanvas == nullptr || !HasSVG()) return;
  SVG()->Draw(ACanvas, TRectF(X, Y, X + W, Y + H), true);
}

void THTMLPicture::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (HasSVG()) {
    TKitSVGBitmap::Draw(ACanvas, Rect);
    return;
  }
  if (FIsEmpty || !FDatastream.HasBytes() || ACanvas == nullptr) return;
  TGPImage* image = FDatastream.Image();
  if (image == nullptr) return;
  // Bitmaps are drawn through TBitmap so the transparency settings apply. The stream position is
  // reset before and after, so later readers start at 0.
  if (image->GetFormat() == ifBMP) {
    TBitmap bitmap;
    try {
      FDatastream.Stream()->SetPosition(0);
      bitmap.LoadFromStream(FDatastream.Stream());
      FDatastream.Stream()->SetPosition(0);
      bitmap.SetTransparentMode(tmAuto);
      bitmap.SetTransparent(Transparent());
      ACanvas->StretchDraw(Rect, &bitmap);
      return;
    } catch (const Exception&) {
      FDatastream.Stream()->SetPosition(0);  // drawn by GDI+ below
    }
  }
  TGPGraphics graphics(ACanvas->Handle());
  if (const QImage* frame = FrameImage()) {
    // The current frame of an animation.
    QImage pixels = *frame;
    GpBitmap* bitmap = nullptr;
    // bits() on the non-const copy detaches it from the cached frame, so GDI+ gets its own buffer,
    // which lives until the return.
    if (GDIP(GdipCreateBitmapFromScan0)(pixels.width(), pixels.height(), int(pixels.bytesPerLine()),
                                        PixelFormat32bppPARGB, pixels.bits(), &bitmap) == Ok) {
      TGPBitmap wrapper(bitmap);
      graphics.DrawImageRect(&wrapper, Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
    }
    return;
  }
  graphics.DrawImageRect(image, Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
}

// ---------------------------------------------------------------------------
// THTMLPictureCache

TF_PUBLISHED(THTMLPictureCache, TList) { return TPublished<THTMLPictureCache>(); }

THTMLPictureCache::THTMLPictureCache() { RegisterMiniHtmlPictures(); }

THTMLPictureCache::~THTMLPictureCache() { ClearPictures(); }

// The list allows duplicates, and only removing the last occurrence deletes the picture.
void THTMLPictureCache::Notify(void* Ptr, TListNotification Action) {
  // A picture listed at another place too stays until its last place goes.
  if (Action == lnDeleted && IndexOf(Ptr) < 0) delete static_cast<THTMLPicture*>(Ptr);
}

// The unique_ptr frees the picture if Add throws. Ownership passes to the list only after Add
// succeeds.
THTMLPicture* THTMLPictureCache::AddPicture() {
  auto picture = std::make_unique<THTMLPicture>();
  Add(picture.get());
  return picture.release();
}

// Matches IDs exactly and case-sensitively, and returns the first match.
THTMLPicture* THTMLPictureCache::FindPicture(const QString& ID) const {
  for (int i = 0; i < Count(); ++i)
    if (THTMLPicture* picture = GetPicture(i); picture && picture->ID() == ID) return picture;
  return nullptr;
}

// Each removal sends lnDeleted, so Notify frees the pictures.
void THTMLPictureCache::ClearPictures() { Clear(); }

// Steps every picture and reports whether any frame changed, so the caller knows whether to
// repaint.
bool THTMLPictureCache::Animate() {
  bool advanced = false;
  for (int i = 0; i < Count(); ++i)
    if (THTMLPicture* picture = GetPicture(i); picture && picture->Step()) advanced = true;
  return advanced;
}

void THTMLPictureCache::SetPicture(int Index, THTMLPicture* Value) {
  SetItems(Index, Value);  // the list's deletion notice frees the replaced picture
}

// ---------------------------------------------------------------------------
// TPictureItem

TF_PUBLISHED(TPictureItem, TCollectionItem) {
  // Picture() creates the graphic lazily, which is why the getter needs a non-const item.
  return TPublished<TPictureItem>()
      .Object(
          "Picture", [](const TPictureItem& i) { return const_cast<TPictureItem&>(i).Picture(); },
          [](TPictureItem& i, TGraphic* v) { i.SetPicture(v); })
      .String("Name", &TPictureItem::Name, &TPictureItem::SetName)
      .Integer("Tag", [](const TPictureItem& i) { return int(i.Tag()); },
               [](TPictureItem& i, int v) { i.SetTag(v); })
      .Default(0);
}

TPictureItem::TPictureItem(TCollection* Collection) : TCollectionItem(Collection) {}

TPictureItem::~TPictureItem() = default;

std::unique_ptr<TGraphic> TPictureItem::CreatePicture() { return std::make_unique<THTMLPicture>(); }

TGraphic* TPictureItem::Picture() {
  if (!FPicture) FPicture = CreatePicture();
  return FPicture.get();
}

// Copies the content into the item's own graphic and never takes Value over. A null Value clears
// the content.
void TPictureItem::SetPicture(TGraphic* Value) {
  TGraphic* own = Picture();
  if (Value == own) return;
  own->Assign(Value);
}

void TPictureItem::Assign(TPersistent* Source) {
  auto* item = dynamic_cast<TPictureItem*>(Source);
  // Only another picture item can be assigned. Any other source throws EInvalidCast.
  if (item == nullptr) throw EInvalidCast(QString::fromUtf8(RtlConsts::SInvalidCast));
  if (item == this) return;
  FName = item->FName;
  FTag = item->FTag;
  SetPicture(item->Picture());
}

// An item has a container only when its collection's owner is a TPictureContainer.
TPictureContainer* TPictureItem::Container() const {
  return Collection() ? dynamic_cast<TPictureContainer*>(Collection()->Owner()) : nullptr;
}

// Returns the container's scratch picture, which stays valid only until the next NewScratchPicture
// or FindBitmap call.
TPicture* TPictureItem::Bitmap() {
  TPictureContainer* container = Container();
  if (container == nullptr) return nullptr;
  return container->NewScratchPicture(Picture());
}

// ---------------------------------------------------------------------------
// TPictureCollection

TF_PUBLISHED(TPictureCollection, TOwnedCollection) { return TPublished<TPictureCollection>(); }

TPictureCollection::TPictureCollection(TComponent* AOwner)
    : TOwnedCollection(AOwner, CollectionItemClassOf<TPictureItem>()), FOwner(AOwner) {}

// Skips items whose graphic is not a THTMLPicture.
bool TPictureCollection::Animate() {
  bool advanced = false;
  for (int i = 0; i < Count(); ++i)
    if (auto* picture = dynamic_cast<THTMLPicture*>(GetItem(i)->Picture()); picture && picture->Step())
      advanced = true;
  return advanced;
}

// ---------------------------------------------------------------------------
// TPictureContainer

TF_PUBLISHED(TPictureContainer, TComponent) {
  return TPublished<TPictureContainer>()
      .Object(
          "Items", [](const TPictureContainer& c) { return const_cast<TPictureContainer&>(c).Items(); },
          [](TPictureContainer& c, TPictureCollection* v) { c.SetItems(v); })
      .String("Version", &TPictureContainer::Version, &TPictureContainer::SetVersion)
      .Event("OnChange", &TPictureContainer::OnChange);
}

TPictureContainer::TPictureContainer(TComponent* AOwner) : TComponent(AOwner), FControls(std::make_unique<TList>()) {
  RegisterMiniHtmlPictures();
}

// Unregisters from every control so that a control freed later does not notify this destroyed
// container. The scratch picture goes before the items.
TPictureContainer::~TPictureContainer() {
  for (int i = 0; i < FControls->Count(); ++i)
    if (auto* control = static_cast<TControl*>(FControls->Items(i))) control->RemoveFreeNotification(this);
  FPicture.reset();
  FItems.reset();
}

std::unique_ptr<TPictureCollection> TPictureContainer::CreateItems() {
  return std::make_unique<TPictureCollection>(this);
}

TPictureCollection* TPictureContainer::Items() {
  if (!FItems) FItems = CreateItems();
  return FItems.get();
}

void TPictureContainer::SetItems(TPictureCollection* Value) {
  // Copies the given collection into the container's own one; null or the same collection is
  // ignored.
  if (Value != nullptr && Value != Items()) Items()->Assign(Value);
}

int TPictureContainer::GetVersionNr() const { return 0x02010100; }

QString TPictureContainer::Version() const {
  const int v = GetVersionNr();
  return QStringLiteral("%1.%2.%3.%4")
      .arg((v >> 24) & 0xFF)
      .arg((v >> 16) & 0xFF)
      .arg((v >> 8) & 0xFF)
      .arg(v & 0xFF);
}

void TPictureContainer::Changed() {
  // A control's repaint may run a program's code that frees a control (it
  // leaves the list) or the container: each control registered when the
  // round starts is repainted once if it is still registered at its turn,
  // and the round ends with the container.
  const TComponentGuard alive(this);
  // The snapshot is taken before any repaint, so controls registered during the round are not
  // repainted in it.
  std::vector<std::unique_ptr<TComponentGuard>> controls;
  for (int i = 0; i < FControls->Count(); ++i)
    controls.push_back(std::make_unique<TComponentGuard>(static_cast<TControl*>(FControls->Items(i))));
  for (const auto& watched : controls) {
    if (!alive) return;
    auto* control = static_cast<TControl*>(watched->Get());
    // The IndexOf check skips a control that an earlier repaint has unregistered.
    if (control && FControls->IndexOf(control) >= 0) control->Invalidate();
  }
  if (alive && OnChange) OnChange(this);
}

// Compares uppercase copies of the names, so the match ignores case. When names are duplicated,
// the first item wins.
TGraphic* TPictureContainer::FindPicture(const QString& Name) {
  const QString wanted = Name.toUpper();
  TPictureCollection* items = Items();
  for (int i = 0; i < items->Count(); ++i)
    if (items->GetItem(i)->Name().toUpper() == wanted) return items->GetItem(i)->Picture();
  return nullptr;
}

// The container holds one scratch picture. The previous one is freed first, so any pointer
// returned earlier no longer points at a live picture.
TPicture* TPictureContainer::NewScratchPicture(TGraphic* Source) {
  FPicture.reset();
  auto picture = std::make_unique<TPicture>();
  if (Source != nullptr) picture->SetGraphic(Source);
  FPicture = std::move(picture);
  return FPicture.get();
}

// The drawing facade finds named pictures of a container through this.
[[maybe_unused]] static const bool kFacadeLookupInstalled = [] {
  // Runs once during static initialisation, so the drawing facade's lookup is in place before any
  // container is used.
  TKitGraphics::SetPictureContainerLookup(
      [](TPictureContainer* AContainer, const QString& AName) { return AContainer->FindBitmap(AName); });
  return true;
}();

// When the name is not found, the scratch picture is left freed and nullptr is returned.
TPicture* TPictureContainer::FindBitmap(const QString& Name) {
  FPicture.reset();
  TGraphic* found = FindPicture(Name);
  if (found == nullptr) return nullptr;
  return NewScratchPicture(found);
}

// The same control may be added more than once. Notification removes every occurrence.
void TPictureContainer::RegisterControl(TControl* AControl) {
  if (AControl == nullptr) return;
  FControls->Add(AControl);
  // The container hears when the control dies and forgets it.
  AControl->FreeNotification(this);
}

void TPictureContainer::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Remove returns -1 once no copy is left, which ends the loop.
  if (Operation == opRemove)
    while (FControls->Remove(AComponent) >= 0) {
    }
}

// ---------------------------------------------------------------------------
// The mini-HTML engines' access

namespace {

// Adapts containers and caches to the mini-HTML engines. A null container or cache yields nullptr.
class TEnginePictures : public TMiniHtmlPictures {
 public:
  TGraphic* ContainerPicture(TPictureContainer* AContainer, const QString& AName) override {
    return AContainer ? AContainer->FindPicture(AName) : nullptr;
  }
  TPicture* ContainerBitmap(TPictureContainer* AContainer, const QString& AName) override {
    return AContainer ? AContainer->FindBitmap(AName) : nullptr;
  }
  TGraphic* CachePicture(THTMLPictureCache* ACache, const QString& AURL) override {
    // A picture already cached under this URL as its ID is reused. Otherwise a new one is added
    // and loaded.
    if (!ACache || AURL.isEmpty()) return nullptr;
    if (THTMLPicture* found = ACache->FindPicture(AURL)) return found;
    THTMLPicture* picture = ACache->AddPicture();
    // Loading synchronously means the picture is filled before it is returned.
    picture->SetAsynch(false);
    // Whether it loads or not, the picture keeps the URL as its ID, so that
    // it is not tried again.
    picture->LoadFromURL(AURL);
    return picture;
  }
  // Reports details only for THTMLPicture graphics; any other graphic returns false and leaves
  // ADetails unchanged.
  bool Details(TGraphic* AGraphic, TMiniHtmlPictureDetails& ADetails) override {
    auto* picture = dynamic_cast<THTMLPicture*>(AGraphic);
    if (!picture) return false;
    ADetails.HTMLPicture = true;
    ADetails.FrameCount = picture->FrameCount();
    ADetails.FrameXPos = picture->FrameXPos();
    ADetails.FrameYPos = picture->FrameYPos();
    ADetails.MaxWidth = picture->MaxWidth();
    ADetails.MaxHeight = picture->MaxHeight();
    return true;
  }
  void SetStretch(TGraphic* AGraphic, bool AStretch) override {
    if (auto* picture = dynamic_cast<THTMLPicture*>(AGraphic)) picture->SetStretch(AStretch);
  }
};

}  // namespace

// A single static instance is installed only if it is not already current, so the cache and
// container constructors can both call this again and again.
void RegisterMiniHtmlPictures() {
  static TEnginePictures pictures;
  if (MiniHtmlPictures() != &pictures) SetMiniHtmlPictures(&pictures);
}
