// Routines on float rectangles and points, the JSON operations shared by the
// library classes, and the picture base types.

#include "foundation/KitTypes.h"

#include "foundation/KitGraphicsSVGEngine.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "foundation/KitPersistence.h"
#include "foundation/KitUtils.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/ObjectWatch.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImagingGraphics.h"

namespace {
// Two singles that differ by at most max(1E-4, 1E-4 * the smaller
// magnitude) are the same value.
bool SameSingle(float A, float B) {
  constexpr float resolution = 1E-4f;
  // For example 10000 and 10000.5 give an epsilon of max(1, 1E-4) = 1 and count as equal, while
  // 0.5 and 0.50015 give an epsilon of 1E-4 against a difference of 1.5E-4, so they differ.
  const float epsilon = std::max(std::min(std::fabs(A), std::fabs(B)) * resolution, resolution);
  return std::fabs(A - B) <= epsilon;
}
}  // namespace

// Moves all four edges by the same amounts, so width and height stay unchanged; the answer is
// always true.
bool RectFOffset(TRectF& R, float DX, float DY) {
  R.Left += DX;
  R.Right += DX;
  R.Top += DY;
  R.Bottom += DY;
  return true;
}

// Grows each side outward, so the width grows by 2*DX: (0,0,10,10) with 2 and 1 becomes
// (-2,-1,12,11). Negative amounts shrink it and can invert it.
void RectFInflate(TRectF& R, float DX, float DY) {
  R.Left -= DX;
  R.Right += DX;
  R.Top -= DY;
  R.Bottom += DY;
}

// Half-open test: a point on Left or Top is inside, one on Right or Bottom is outside, so two
// rectangles that share an edge never both hold the same point.
bool RectFHasPoint(const TRectF& R, const TPointF& P) {
  return R.Left <= P.X && P.X < R.Right && R.Top <= P.Y && P.Y < R.Bottom;
}

// Strict comparisons: rectangles that only touch, such as A.Right equal to B.Left, do not overlap.
bool RectFOverlaps(const TRectF& A, const TRectF& B) {
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

TRectF RectFIntersection(const TRectF& A, const TRectF& B) {
  // The larger near edges and the smaller far edges; when these cross or nearly meet, as
  // RectFIsVoid judges it, a default-constructed TRectF comes back instead.
  const TRectF result(std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
                      std::min(A.Bottom, B.Bottom));
  if (RectFIsVoid(result)) return TRectF();
  return result;
}

bool RectFIsVoid(const TRectF& R) {
  // Void when inverted or when width or height is within the SameSingle tolerance of nothing: Left
  // 5 and Right 5.0004 give a tolerance of 5E-4, so that rectangle is void.
  return R.Left > R.Right || SameSingle(R.Left, R.Right) || R.Top > R.Bottom || SameSingle(R.Top, R.Bottom);
}

float RectFWidth(const TRectF& R) { return R.Right - R.Left; }

float RectFHeight(const TRectF& R) { return R.Bottom - R.Top; }

void RectFCenter(TRectF& R, const TRectF& Within) {
  // Moves R to the origin, then by half the size difference rounded, then to Within's corner; R
  // keeps its size. R 10x4 in (100,100,120,110) gets offsets 5 and 3 and ends at
  // (105,103,115,107). A larger R gets negative offsets and sticks out on both sides.
  RectFOffset(R, -R.Left, -R.Top);
  RectFOffset(R, static_cast<float>(Round((RectFWidth(Within) - RectFWidth(R)) / 2)),
              static_cast<float>(Round((RectFHeight(Within) - RectFHeight(R)) / 2)));
  RectFOffset(R, Within.Left, Within.Top);
}

TRectF RectFCenterIn(const TRectF& R, const TRectF& Within) {
  TRectF result = R;
  RectFCenter(result, Within);
  return result;
}

TRectF RectFFitIn(const TRectF& R, const TRectF& Within, float& Scale) {
  // Only a Within with positive width and height is fitted to; otherwise R comes back unchanged
  // with Scale 1.
  if (RectFWidth(Within) > 0 && RectFHeight(Within) > 0) {
    // The larger ratio decides, so both sides end up inside Within, and a Scale below 1 enlarges a
    // small R. R 200x100 in (0,0,100,100) gives ratios 1 and 2, Scale 2, and a 100x50 result
    // centred at (0,25,100,75).
    Scale = std::max(RectFHeight(R) / RectFHeight(Within), RectFWidth(R) / RectFWidth(Within));
    // Catches a zero scale and also NaN, which fails every comparison.
    if (!(Scale > 0)) {
      // R has no extent to scale: it is only centred.
      Scale = 1;
      return RectFCenterIn(R, Within);
    }
    TRectF result(0, 0, RectFWidth(R) / Scale, RectFHeight(R) / Scale);
    RectFCenter(result, Within);
    return result;
  }
  Scale = 1;
  return R;
}

TRectF RectFFitIn(const TRectF& R, const TRectF& Within) {
  // The worked-out scale is dropped.
  float scale = 1;
  return RectFFitIn(R, Within, scale);
}

void RectFSnapToPixels(const TRectF& R, bool AHalfPixel, TRectF& Result, float Scale) {
  // A zero or negative scale is taken as 1, which keeps the divisions below away from zero.
  if (Scale <= 0) Scale = 1;
  Result.Left = static_cast<float>(Trunc(R.Left * Scale)) / Scale;
  Result.Top = static_cast<float>(Trunc(R.Top * Scale)) / Scale;
  Result.Right = static_cast<float>(Round(Scale * RectFWidth(R))) / Scale + Result.Left;
  Result.Bottom = static_cast<float>(Round(Scale * RectFHeight(R))) / Scale + Result.Top;
  if (AHalfPixel) {
    const float half = 1 / (2 * Scale);
    RectFOffset(Result, half, half);
  }
}

// Each edge is rounded on its own, so the integer width can differ by one from the rounded float
// width.
TRect RectFToRect(const TRectF& R) {
  return TRect(static_cast<int>(Round(R.Left)), static_cast<int>(Round(R.Top)), static_cast<int>(Round(R.Right)),
               static_cast<int>(Round(R.Bottom)));
}

TRectF RectToRectF(const TRect& R) {
  return TRectF(static_cast<float>(R.Left), static_cast<float>(R.Top), static_cast<float>(R.Right),
                static_cast<float>(R.Bottom));
}

TPointF PointToPointF(const TPoint& P) { return TPointF(static_cast<float>(P.X), static_cast<float>(P.Y)); }

// X becomes the width and Y the height, each rounded.
TSize PointFToSize(const TPointF& P) { return TSize(static_cast<int>(Round(P.X)), static_cast<int>(Round(P.Y))); }

// Computed in float: the sum of squares is not widened before the root.
float PointFLength(const TPointF& P) { return static_cast<float>(std::sqrt(P.X * P.X + P.Y * P.Y)); }

TRect RectCopy(const TRect& R) { return R; }

// ---------------------------------------------------------------------------
// JSON operations

QString ObjectToJSON(TObject* AObject) {
  // The writer escapes every character above U+007F, so the 8-bit stream
  // holds the text without loss.
  TStringStream stream(QString(), TEncoding::ANSI());
  TKitPersistence::SaveSettingsToStream(AObject, &stream);
  return stream.DataString();
}

QString ObjectToJSONExcluding(TObject* AObject, const TKitObjectExcludePropertyListArray& AExcludedProperties) {
  // Swaps the global exclusion list in for this one call and puts the previous list back on both
  // the normal and the exception path, so nested calls unwind in order.
  const TKitExcludePropertyListArray previous = ExcludeProperties;
  ExcludeProperties = AExcludedProperties;
  try {
    QString result = ObjectToJSON(AObject);
    ExcludeProperties = previous;
    return result;
  } catch (...) {
    ExcludeProperties = previous;
    throw;
  }
}

namespace {
// The text with every character above U+007F written as its JSON escape, so
// that the reader's 8-bit code page takes the text without loss: such a
// character can only stand inside a quoted text, where the reader decodes
// the escape back to it (outside one it is an error either way).
QString JSONTextInASCII(const QString& AText) {
  // Leading characters below U+0080 are skipped; a text with none above comes back as the same
  // string.
  qsizetype i = 0;
  while (i < AText.size() && AText[i].unicode() < 0x80) ++i;
  if (i == AText.size()) return AText;
  QString result = AText.left(i);
  result.reserve(AText.size() + 16);
  for (; i < AText.size(); ++i) {
    const char16_t c = AText[i].unicode();
    if (c < 0x80) result += QChar(c);
    else result += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QChar(u'0'));
  }
  return result;
}
}  // namespace

void ObjectFromJSON(TObject* AObject, const QString& Value) {
  // TypeKeyName and IOReference are globals the loader reads: during the load the type key is
  // empty and the reference points at AObject, and both old values come back on either path.
  const QString previousTypeKey = TypeKeyName;
  TObject* const previousReference = IOReference;
  TypeKeyName.clear();
  IOReference = AObject;
  try {
    TStringStream stream(JSONTextInASCII(Value), TEncoding::ANSI());
    TKitPersistence::LoadSettingsFromStream(AObject, &stream);
  } catch (...) {
    TypeKeyName = previousTypeKey;
    IOReference = previousReference;
    throw;
  }
  TypeKeyName = previousTypeKey;
  IOReference = previousReference;
}

void ObjectLog(TObject* AObject) { TKitUtils::Log(ObjectToJSON(AObject)); }

// These four pass straight to TKitPersistence, without the ASCII step that ObjectFromJSON applies
// to its text.
void ObjectSaveToJSONFile(TObject* AObject, const QString& AFileName) {
  TKitPersistence::SaveSettingsToFile(AObject, AFileName);
}

void ObjectLoadFromJSONFile(TObject* AObject, const QString& AFileName) {
  TKitPersistence::LoadSettingsFromFile(AObject, AFileName);
}

void ObjectSaveToJSONStream(TObject* AObject, TStream* AStream) {
  TKitPersistence::SaveSettingsToStream(AObject, AStream);
}

void ObjectLoadFromJSONStream(TObject* AObject, TStream* AStream) {
  TKitPersistence::LoadSettingsFromStream(AObject, AStream);
}

// ---------------------------------------------------------------------------
// Published tables

TF_PUBLISHED(TKitSVGImport, TPersistent) {
  using S = TKitSVGImport;
  // The three colours declare -1 as their default; CustomOpacity is stored only when not -1 and
  // RotationAngle only when not 0.
  return TPublished<S>()
      .Boolean("GrayScale", &S::GrayScale, &S::SetGrayScale)
      .Default(false)
      .Color("CustomFillColor", &S::CustomFillColor, &S::SetCustomFillColor)
      .Default(-1)
      .Color("CustomStrokeColor", &S::CustomStrokeColor, &S::SetCustomStrokeColor)
      .Default(-1)
      .Color("TintColor", &S::TintColor, &S::SetTintColor)
      .Default(-1)
      .Float("CustomOpacity", &S::CustomOpacity, &S::SetCustomOpacity)
      .Stored([](const S& s) { return s.CustomOpacity() != -1.0f; })
      .Float("RotationAngle", &S::RotationAngle, &S::SetRotationAngle)
      .Stored([](const S& s) { return s.RotationAngle() != 0; });
}

TF_PUBLISHED(TKitSVGBitmap, TGraphic) { return TPublished<TKitSVGBitmap>(); }

TF_PUBLISHED(TKitBitmap, TPicture) { return TPublished<TKitBitmap>(); }

TF_PUBLISHED(TKitScaledBitmap, TCollectionItem) {
  using B = TKitScaledBitmap;
  // Bitmap streams as an object; Scale is stored only when it is not 1.
  return TPublished<B>()
      .Object("Bitmap", &B::Bitmap, &B::SetBitmap)
      .String("BitmapName", &B::BitmapName, &B::SetBitmapName)
      .Float("Scale", &B::Scale, &B::SetScale)
      .Stored([](const B& b) { return b.Scale() != 1.0f; });
}

TF_PUBLISHED(TKitScaledBitmaps, TOwnedCollection) { return TPublished<TKitScaledBitmaps>(); }

// ---------------------------------------------------------------------------
// TKitSVGImport

namespace {
// Each base method of TKitSVGImport below ends here, so a subclass must override every one it is
// called through.
[[noreturn]] void RaiseAbstract() { throw EAbstractError(QString::fromUtf8(RtlConsts::SAbstractError)); }

// A function-local static, built on first use, holds the factory that SetSVGImportFactory
// replaces.
TKitSVGImport::TKitSVGImportFactory& SVGImportFactory() {
  static TKitSVGImport::TKitSVGImportFactory factory;
  return factory;
}

// The main form's monitor against 96 DPI when the form is scaled; 1 without
// a main form or for an unscaled one.
float DPIScale() { return TKitUtils::GetDPIScale(nullptr, -1); }
}  // namespace

// TKitSVGBitmap calls HasElements from HasSVG, Empty and Draw, so its import object has to come
// from a subclass that overrides it.
bool TKitSVGImport::HasElements() { RaiseAbstract(); }
int TKitSVGImport::ElementCount() { RaiseAbstract(); }
std::unique_ptr<TKitBitmap> TKitSVGImport::GenerateBitmap(float, float) { RaiseAbstract(); }
void TKitSVGImport::Clear() { RaiseAbstract(); }
void TKitSVGImport::Draw(TCanvas*, const TRectF&, bool) { RaiseAbstract(); }
void TKitSVGImport::LoadFromText(const QString&) { RaiseAbstract(); }
void TKitSVGImport::LoadFromFile(const QString&) { RaiseAbstract(); }
void TKitSVGImport::LoadFromStream(TStream*) { RaiseAbstract(); }
void TKitSVGImport::SaveToStream(TStream*) { RaiseAbstract(); }
void TKitSVGImport::SaveToFile(const QString&) { RaiseAbstract(); }

// An empty factory makes CreateSVGImport fall back to TKitGraphicsSVGImport.
void TKitSVGImport::SetSVGImportFactory(TKitSVGImportFactory AFactory) { SVGImportFactory() = std::move(AFactory); }

std::unique_ptr<TKitSVGImport> TKitSVGImport::CreateSVGImport() {
  const auto& factory = SVGImportFactory();
  // Whatever the factory returns is used as is, a null pointer included, which is why
  // TKitSVGBitmap tests FSVG before each use.
  return factory ? factory() : std::make_unique<TKitGraphicsSVGImport>();
}

// ---------------------------------------------------------------------------
// TKitSVGBitmap

TKitSVGBitmap::TKitSVGBitmap()
    : FSVG(TKitSVGImport::CreateSVGImport()), FStream(std::make_unique<TMemoryStream>()) {}

TKitSVGBitmap::~TKitSVGBitmap() = default;

// HasSVG and Empty are exact opposites: no import object, or one without elements, is empty.
bool TKitSVGBitmap::HasSVG() const { return FSVG && FSVG->HasElements(); }

bool TKitSVGBitmap::Empty() const { return !FSVG || !FSVG->HasElements(); }

namespace {
// A side of the view box in pixels: 0 for a box that is empty, inverted
// (a document that did not load keeps the "nothing yet" box) or beyond any
// picture size.
int ViewSide(float ALength) {
  // The box side is multiplied by the main form's DPI scale: a side of 100 on a scaled form at 144
  // DPI gives 150 pixels.
  const double pixels = double(ALength) * DPIScale();
  if (!std::isfinite(pixels) || pixels <= 0 || pixels > double(std::numeric_limits<int>::max())) return 0;
  return static_cast<int>(Round(pixels));
}
}  // namespace

int TKitSVGBitmap::Width() const {
  if (!FSVG) return 0;
  const TRectF& r = FSVG->ViewRect();
  return ViewSide(r.Right - r.Left);
}

int TKitSVGBitmap::Height() const {
  if (!FSVG) return 0;
  const TRectF& r = FSVG->ViewRect();
  return ViewSide(r.Bottom - r.Top);
}

// The document lives as raw bytes in FStream; they are parsed from the start and the stream is
// rewound afterwards, so SaveToStream and WriteData still copy all of them.
void TKitSVGBitmap::Parse() {
  if (!FSVG) return;
  FStream->SetPosition(0);
  FSVG->LoadFromStream(FStream.get());
  FStream->SetPosition(0);
}

void TKitSVGBitmap::Clear() {
  if (FSVG) FSVG->Clear();
  FFileName.clear();
  Changed(this);
}

void TKitSVGBitmap::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TKitSVGBitmap*>(Source);
  // Only another TKitSVGBitmap is taken; any other source, and assignment to itself, leaves this
  // graphic untouched with no change reported.
  if (source == nullptr || source == this) return;
  try {
    if (FSVG) FSVG->Clear();
    FStream->Clear();
    // The source's bytes are copied and its stream rewound, so the source can still be saved from
    // position 0.
    FStream->LoadFromStream(source->FStream.get());
    source->FStream->SetPosition(0);
    Parse();
  } catch (const Exception&) {
    // A document that does not parse leaves the bytes copied so far.
  }
  // Reported even when parsing failed, since the bytes did change.
  Changed(this);
}

void TKitSVGBitmap::AssignTo(TPersistent* Dest) {
  // Another SVG graphic is filled through its own Assign; any other target goes to TGraphic's
  // default.
  if (auto* dest = dynamic_cast<TKitSVGBitmap*>(Dest)) {
    dest->Assign(this);
    return;
  }
  TGraphic::AssignTo(Dest);
}

void TKitSVGBitmap::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (!FSVG || !FSVG->HasElements()) return;
  // The integer rectangle is widened to floats with its edges unchanged.
  FSVG->Draw(ACanvas, RectToRectF(Rect), true);
}

// Unlike LoadFromStream, read and parse errors are not caught here and reach the caller, with
// FStream already cleared.
void TKitSVGBitmap::LoadFromFile(const QString& FileName) {
  FStream->Clear();
  FStream->LoadFromFile(FileName);
  Parse();
  Changed(this);
}

void TKitSVGBitmap::SaveToFile(const QString& FileName) {
  if (!FSVG) return;
  TFileStream file(FileName, fmCreate);
  SaveToStream(&file);
}

void TKitSVGBitmap::SetFileName(const QString& Value) {
  // The same name means no reload; FFileName is set only after a load that did not throw, so a
  // failed load keeps the old name.
  if (Value == FFileName) return;
  LoadFromFile(Value);
  FFileName = Value;
}

void TKitSVGBitmap::LoadFromStream(TStream* Stream) {
  if (Stream == nullptr) return;
  // A stream load forgets any file name, as the bytes no longer come from that file.
  FFileName.clear();
  try {
    FStream->LoadFromStream(Stream);
    Parse();
  } catch (const Exception&) {
    // An unreadable document leaves the graphic without elements.
  }
  Changed(this);
}

void TKitSVGBitmap::SaveToStream(TStream* Stream) {
  // The kept bytes are written as they are, not re-serialised from the parsed document, so this
  // works without an import object too.
  if (Stream == nullptr) return;
  FStream->SetPosition(0);
  if (FStream->Size() > 0) Stream->CopyFrom(FStream.get(), FStream->Size());
  FStream->SetPosition(0);
}

// Anything GetImageType's table or the metafile check recognises is left to those classes and all
// else is offered to this one; the bytes are not searched for SVG markup. GetImageType reads from
// the current position here and restores it.
bool TKitSVGBitmap::CanLoadFromStream(TStream* Stream) {
  if (Stream == nullptr) return false;
  if (!TKitUtils::GetImageType(Stream, false).isEmpty()) return false;
  // Metafiles carry no signature of GetImageType's table either.
  return !TMetafile::CanLoadFromStream(Stream);
}

void TKitSVGBitmap::ReadData(TStream* Stream) {
  // The form data is a 32-bit byte count followed by that many document bytes, as WriteData writes
  // them.
  qint32 count = 0;
  if (Stream->ReadData(count) != static_cast<Int64>(sizeof(count)))
    throw EReadError(QString::fromUtf8(RtlConsts::SReadError));
  const Int64 available = Stream->Size() - Stream->Position();
  // A count that is negative or runs past the data is a broken form, not a
  // request to read beyond it.
  if (count < 0 || count > available) throw EReadError(QString::fromUtf8(RtlConsts::SReadError));
  FStream->Clear();
  // A zero count leaves FStream empty and skips parsing.
  if (count > 0) {
    FStream->CopyFrom(Stream, count);
    Parse();
  }
  Changed(this);
}

void TKitSVGBitmap::WriteData(TStream* Stream) {
  const Int64 size = FStream->Size();
  // A size a 32-bit count cannot hold fails instead of being cut short.
  if (size > std::numeric_limits<qint32>::max()) throw EWriteError(QString::fromUtf8(RtlConsts::SWriteError));
  Stream->WriteData(static_cast<qint32>(size));
  SaveToStream(Stream);
}

bool TKitSVGBitmap::Equals(TGraphic* Graphic) {
  auto* other = dynamic_cast<TKitSVGBitmap*>(Graphic);
  if (other == nullptr) return false;
  const Int64 size = FStream->Size();
  if (size != other->FStream->Size()) return false;
  // Compares the kept bytes, not the parsed drawings, so two documents that draw alike but differ
  // in one byte are unequal.
  return size == 0 || std::memcmp(FStream->Memory(), other->FStream->Memory(), static_cast<size_t>(size)) == 0;
}

QImage TKitSVGBitmap::ToImage() {
  // Rendered at Width() by Height(), the view box in DPI-scaled pixels; an empty document or a
  // zero side gives a null QImage.
  if (Empty() || Width() <= 0 || Height() <= 0) return QImage();
  std::unique_ptr<TKitBitmap> picture = FSVG->GenerateBitmap(Width(), Height());
  if (!picture || picture->Graphic() == nullptr) return QImage();
  return picture->Graphic()->ToImage();
}

// ---------------------------------------------------------------------------
// TKitBitmap

bool TKitBitmap::HasSVG() const {
  // Only a graphic of class TKitSVGBitmap with elements counts; SVG() returns its import object
  // under the same test.
  auto* svg = dynamic_cast<TKitSVGBitmap*>(Graphic());
  return svg != nullptr && svg->HasSVG();
}

TKitSVGImport* TKitBitmap::SVG() const {
  return HasSVG() ? static_cast<TKitSVGBitmap*>(Graphic())->SVG() : nullptr;
}

std::unique_ptr<TKitBitmap> TKitBitmap::CreateFromStream(TStream* AStream) {
  auto result = std::make_unique<TKitBitmap>();
  result->LoadFromStream(AStream);
  return result;
}

std::unique_ptr<TKitBitmap> TKitBitmap::CreateFromResource(const QString& AName) {
  auto result = std::make_unique<TKitBitmap>();
  result->LoadFromResource(AName);
  return result;
}

std::unique_ptr<TKitBitmap> TKitBitmap::CreateFromResource(const QString& AName, NativeInt AInstance) {
  auto result = std::make_unique<TKitBitmap>();
  result->LoadFromResource(AName, AInstance);
  return result;
}

void TKitBitmap::LoadFromResource(const QString& AName) {
  // A missing resource loads nothing and raises nothing, as GetResourceStream answers null for it.
  if (std::unique_ptr<TResourceStream> stream = TKitUtils::GetResourceStream(AName)) LoadFromStream(stream.get());
}

void TKitBitmap::LoadFromResource(const QString& AName, NativeInt AInstance) {
  if (std::unique_ptr<TResourceStream> stream = TKitUtils::GetResourceStream(AName, AInstance))
    LoadFromStream(stream.get());
}

// ---------------------------------------------------------------------------
// TKitScaledBitmap

TKitScaledBitmap::TKitScaledBitmap(TCollection* Collection)
    : TCollectionItem(Collection), FBitmap(std::make_unique<TKitBitmap>()) {
  // Changes to the owned bitmap are passed up as a change of this item; the destructor clears the
  // handler first, so the bitmap's last notifications never reach an item being destroyed.
  FBitmap->OnChange = [this](TObject*) { Changed(false); };
}

TKitScaledBitmap::~TKitScaledBitmap() { FBitmap->OnChange = nullptr; }

void TKitScaledBitmap::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TKitScaledBitmap*>(Source);
  if (source == nullptr || source == this) return;
  FBitmap->Assign(source->FBitmap.get());
  FBitmapName = source->FBitmapName;
  // Name and scale go straight into the fields, so unlike SetBitmapName and SetScale no Changed
  // call is made for them.
  FScale = source->FScale;
}

void TKitScaledBitmap::SetBitmap(TKitBitmap* Value) {
  // The item owns its bitmap: Value's content is copied in, and passing the item's own bitmap does
  // nothing.
  if (Value == FBitmap.get()) return;
  FBitmap->Assign(Value);
}

void TKitScaledBitmap::SetBitmapName(const QString& Value) {
  if (Value == FBitmapName) return;
  FBitmapName = Value;
  Changed(false);
}

void TKitScaledBitmap::SetScale(float Value) {
  // Exact float comparison: only a different value calls Changed.
  if (Value == FScale) return;
  FScale = Value;
  Changed(false);
}

// ---------------------------------------------------------------------------
// TKitScaledBitmaps

TKitScaledBitmaps::TKitScaledBitmaps(TPersistent* AOwner) : TKitOwnedCollection<TKitScaledBitmap>(AOwner) {}

TKitScaledBitmap* TKitScaledBitmaps::Add(float Scale) {
  // The arrival and the scale are told (OnChange), whose handler may free
  // the collection and the item with it: there is no item then.
  const TObjectWatch watch(this);
  auto* item = static_cast<TKitScaledBitmap*>(TCollection::Add());
  if (item == nullptr) return nullptr;
  item->SetScale(Scale);
  return watch.Freed() ? nullptr : item;
}

TKitScaledBitmap* TKitScaledBitmaps::AddBitmap(TKitBitmap* Bitmap, float Scale) {
  const TObjectWatch watch(this);
  // Each Add variant watches again across its own step, as assigning or loading the bitmap also
  // fires OnChange and may free the collection.
  TKitScaledBitmap* item = Add(Scale);
  if (item == nullptr) return nullptr;
  item->SetBitmap(Bitmap);
  return watch.Freed() ? nullptr : item;
}

TKitScaledBitmap* TKitScaledBitmaps::AddDrawBitmap(TGraphic* Bitmap, float Scale) {
  const TObjectWatch watch(this);
  TKitScaledBitmap* item = Add(Scale);
  if (item == nullptr) return nullptr;
  item->Bitmap()->Assign(Bitmap);
  return watch.Freed() ? nullptr : item;
}

TKitScaledBitmap* TKitScaledBitmaps::AddBitmapFromFile(const QString& FileName, float Scale) {
  const TObjectWatch watch(this);
  TKitScaledBitmap* item = Add(Scale);
  if (item == nullptr) return nullptr;
  item->Bitmap()->LoadFromFile(FileName);
  return watch.Freed() ? nullptr : item;
}

TKitScaledBitmap* TKitScaledBitmaps::AddBitmapFromResource(const QString& ResourceName, float Scale) {
  const TObjectWatch watch(this);
  TKitScaledBitmap* item = Add(Scale);
  if (item == nullptr) return nullptr;
  item->Bitmap()->LoadFromResource(ResourceName);
  return watch.Freed() ? nullptr : item;
}

TKitScaledBitmap* TKitScaledBitmaps::AddBitmapFromResource(const QString& ResourceName, NativeInt AInstance,
                                                           float Scale) {
  const TObjectWatch watch(this);
  TKitScaledBitmap* item = Add(Scale);
  if (item == nullptr) return nullptr;
  item->Bitmap()->LoadFromResource(ResourceName, AInstance);
  return watch.Freed() ? nullptr : item;
}

TKitScaledBitmap* TKitScaledBitmaps::AddBitmapName(const QString& BitmapName, float Scale) {
  const TObjectWatch watch(this);
  TKitScaledBitmap* item = Add(Scale);
  if (item == nullptr) return nullptr;
  item->SetBitmapName(BitmapName);
  return watch.Freed() ? nullptr : item;
}

TKitScaledBitmap* TKitScaledBitmaps::Insert(int Index, float Scale) {
  const TObjectWatch watch(this);
  // Insert follows the same freeing rule as Add.
  auto* item = static_cast<TKitScaledBitmap*>(TCollection::Insert(Index));
  if (item == nullptr) return nullptr;
  item->SetScale(Scale);
  return watch.Freed() ? nullptr : item;
}

TKitScaledBitmap* TKitScaledBitmaps::GetItemByScale(float Scale) const {
  // An exact scale wins at once; otherwise the item with the largest positive scale is kept.
  // Scales 1, 2 and 1.5 asked for 3 give the 2 item; scales of 0 or below are never picked this
  // way, and with no positive scale the answer is null.
  TKitScaledBitmap* best = nullptr;
  for (int i = 0; i < Count(); ++i) {
    TKitScaledBitmap* item = GetItem(i);
    if (item->Scale() == Scale) return item;
    if (item->Scale() > 0 && (best == nullptr || item->Scale() > best->Scale())) best = item;
  }
  return best;
}

TKitBitmap* TKitScaledBitmaps::GetBitmapByScale(float Scale) const {
  TKitScaledBitmap* item = GetItemByScale(Scale);
  return item ? item->Bitmap() : nullptr;
}

void TKitScaledBitmaps::SetBitmaps(float Scale, TKitBitmap* Value) {
  TKitScaledBitmap* item = GetItemByScale(Scale);
  // A new item is added only to an empty collection; a non-empty one with no exact match and no
  // positive scale is left alone.
  if (item == nullptr && Count() == 0) item = Add(Scale);
  if (item != nullptr) item->SetBitmap(Value);
}

void TKitScaledBitmaps::Update(TCollectionItem* Item) {
  TKitOwnedCollection<TKitScaledBitmap>::Update(Item);
  // The collection's OnChange hears every item update, after the base class has handled it.
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------
// Picture routines

bool IsBitmapEmpty(TPicture* APicture) {
  // A null picture, no graphic and an empty graphic all count as empty.
  return APicture == nullptr || APicture->Graphic() == nullptr || APicture->Graphic()->Empty();
}

TGraphic* GetBitmapGraphic(TPicture* APicture) { return APicture ? APicture->Graphic() : nullptr; }

// ---------------------------------------------------------------------------
// The SVG picture format, registered for the life of the program.

namespace {
struct TKitSVGFormatRegistration {
  // A namespace-scope object: the format is registered during static start-up and unregistered
  // when statics are destroyed at exit.
  TKitSVGFormatRegistration() {
    TPicture::RegisterFileFormat(QStringLiteral("SVG"), QStringLiteral("Scalable Vector Graphics (KWF)"),
                                 TGraphicClass::Of<TKitSVGBitmap>());
  }
  ~TKitSVGFormatRegistration() { TPicture::UnregisterGraphicClass(TGraphicClass::Of<TKitSVGBitmap>()); }
};
const TKitSVGFormatRegistration SVGFormatRegistration;
}  // namespace
