// Fonts, pens, brushes and the canvas.

#include "platform/vcl/Graphics.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "platform/rtl/ObjectWatch.h"
#include "platform/vcl/GraphicsConsts.h"
#include "platform/vcl/TypeConversions.h"

// ---------------------------------------------------------------------------
// TGraphicsObject

TF_PUBLISHED(TGraphicsObject, TPersistent) { return TPublished<TGraphicsObject>(); }

// Tells the one OnChange listener that the object changed. TCanvas sets this listener on its own
// font, pen and brush so that it can deselect them from its DC.
void TGraphicsObject::Changed() {
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------
// TFont

namespace {
// The face used when no name is given, and also when the name is "Default" (see LogFont).
constexpr const char16_t* kDefaultFontName = u"Tahoma";
constexpr int kDefaultFontHeight = -11;  // 8 points at 96 pixels per inch

// Maps the font quality enum to the LOGFONT quality byte. fqDefault, and any value not listed,
// gives DEFAULT_QUALITY.
BYTE QualityToLogFont(TFontQuality q) {
  switch (q) {
    case fqDraft: return DRAFT_QUALITY;
    case fqProof: return PROOF_QUALITY;
    case fqNonAntialiased: return NONANTIALIASED_QUALITY;
    case fqAntialiased: return ANTIALIASED_QUALITY;
    case fqClearType: return CLEARTYPE_QUALITY;
    case fqClearTypeNatural: return CLEARTYPE_NATURAL_QUALITY;
    case fqDefault: break;
  }
  return DEFAULT_QUALITY;
}

// The reverse of QualityToLogFont. It is used when a font is read back from an HFONT, and a byte
// it does not know becomes fqDefault.
TFontQuality QualityFromLogFont(BYTE q) {
  switch (q) {
    case DRAFT_QUALITY: return fqDraft;
    case PROOF_QUALITY: return fqProof;
    case NONANTIALIASED_QUALITY: return fqNonAntialiased;
    case ANTIALIASED_QUALITY: return fqAntialiased;
    case CLEARTYPE_QUALITY: return fqClearType;
    case CLEARTYPE_NATURAL_QUALITY: return fqClearTypeNatural;
    default: return fqDefault;
  }
}
}  // namespace

// Published properties for streaming. Size is not stored because Height already holds the same
// value in pixels.
TF_PUBLISHED(TFont, TGraphicsObject) {
  return TPublished<TFont>()
      .Integer("Charset", &TFont::Charset, &TFont::SetCharset)
      .Default(DEFAULT_CHARSET)
      .TypeName("TFontCharset")
      .Color("Color", &TFont::Color, &TFont::SetColor)
      .NoDefault()
      .Integer("Height", &TFont::Height, &TFont::SetHeight)
      .NoDefault()
      .String("Name", &TFont::Name, &TFont::SetName)
      .TypeName("TFontName")
      .Integer("Orientation", &TFont::Orientation, &TFont::SetOrientation)
      .Default(0)
      .Enum("Pitch", &TFont::Pitch, &TFont::SetPitch)
      .Default(fpDefault)
      .Integer("Size", &TFont::Size, &TFont::SetSize)
      .Stored(false)
      // Always written, as colour and height are: a font its owner starts
      // bold (a grid's fixed and current-cell fonts) reads back plain only
      // when the plain style is in the stream.
      .Set("Style", &TFont::Style, &TFont::SetStyle)
      .NoDefault()
      .TypeName("TFontStyles")
      .Enum("Quality", &TFont::Quality, &TFont::SetQuality)
      .Default(fqDefault);
}

// A new font has the default face and a height of -11 pixels. Style, colour and the other fields
// start at their member defaults.
TFont::TFont() : FName(QString::fromUtf16(kDefaultFontName)), FHeight(kDefaultFontHeight) {}

// The font owns its HFONT, including one handed over through SetHandle, and deletes it here.
TFont::~TFont() { FreeHandle(); }

// Deletes the cached handle, if there is one, and clears it so that Handle() builds a new one on
// the next call.
void TFont::FreeHandle() {
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
}

// AffectsHandle is false only for a colour change, which keeps the HFONT. Changed still fires in
// both cases, so a canvas drops the font and then reselects it, which also resets its text colour.
void TFont::Modified(bool AffectsHandle) {
  HFONT old = nullptr;
  if (AffectsHandle) {
    old = FHandle;
    FHandle = nullptr;
  }
  // Listeners take the old font out of their DCs before it goes.
  Changed();
  // The old handle is deleted only after the listeners have selected a stock font in its place, so
  // no DC still holds it when it goes.
  if (old) DeleteObject(old);
}

// Copies another font's properties. It raises a single change, and only when some value differs.
// Any source that is not a TFont goes to the base class.
void TFont::Assign(TPersistent* Source) {
  if (auto* f = dynamic_cast<TFont*>(Source)) {
    if (f == this) return;
    // A font at another resolution keeps its own and takes the size in points.
    const int height = FPixelsPerInch != f->FPixelsPerInch ? -MulDiv(f->Size(), FPixelsPerInch, 72) : f->FHeight;
    // Colour is left out of this test because it is not part of the HFONT. A colour-only
    // difference keeps the handle but still raises a change.
    const bool handle = FName != f->FName || FHeight != height || FStyle != f->FStyle || FCharset != f->FCharset ||
                        FPitch != f->FPitch || FOrientation != f->FOrientation || FQuality != f->FQuality;
    // As assigning each property would: the font changes (and its handle
    // goes) only where a value does; the colour is no part of the handle.
    if (!handle && FColor == f->FColor) return;
    FName = f->FName;
    FHeight = height;
    FStyle = f->FStyle;
    FColor = f->FColor;
    FCharset = f->FCharset;
    FPitch = f->FPitch;
    FOrientation = f->FOrientation;
    FQuality = f->FQuality;
    Modified(handle);
    return;
  }
  TGraphicsObject::Assign(Source);
}

void TFont::SetName(const QString& Value) {
  // An empty name is ignored, so the font always has a face name. Setting the same name again
  // raises no change.
  if (Value.isEmpty() || Value == FName) return;
  FName = Value;
  Modified(true);
}

void TFont::SetHeight(int Value) {
  if (Value == FHeight) return;
  FHeight = Value;
  Modified(true);
}

// Converts the pixel height to points at FPixelsPerInch. Worked example: a height of -11 at 96
// pixels per inch gives -MulDiv(-11, 72, 96) = -(-8) = 8.
int TFont::Size() const { return -MulDiv(FHeight, 72, FPixelsPerInch); }

// Converts points back to a negative pixel height, which asks for the character height rather than
// the cell height. Worked example: 8 points at 96 pixels per inch gives -MulDiv(8, 96, 72) = -11.
void TFont::SetSize(int Value) { SetHeight(-MulDiv(Value, FPixelsPerInch, 72)); }

void TFont::SetStyle(TFontStyles Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Modified(true);
}

void TFont::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  // Colour is not part of the GDI font, so the cached handle stays.
  Modified(false);
}

void TFont::SetCharset(TFontCharset Value) {
  if (Value == FCharset) return;
  FCharset = Value;
  Modified(true);
}

void TFont::SetPitch(TFontPitch Value) {
  if (Value == FPitch) return;
  FPitch = Value;
  Modified(true);
}

void TFont::SetOrientation(int Value) {
  if (Value == FOrientation) return;
  FOrientation = Value;
  Modified(true);
}

void TFont::SetQuality(TFontQuality Value) {
  if (Value == FQuality) return;
  FQuality = Value;
  Modified(true);
}

// Zero and negative values are ignored, which keeps the divisions in Size and Assign defined.
// FHeight is not changed, so Size changes instead: -11 pixels is 8 points at 96 pixels per inch
// but 4 points at 192.
void TFont::SetPixelsPerInch(int Value) {
  if (Value > 0) FPixelsPerInch = Value;
}

// Builds the LOGFONTW that both the GDI handle and the Qt font come from. Zero-initialising it
// leaves the face name NUL-terminated.
LOGFONTW TFont::LogFont() const {
  LOGFONTW lf{};
  lf.lfHeight = FHeight;
  lf.lfEscapement = FOrientation;
  lf.lfOrientation = FOrientation;
  // Only two weights are written here. SetHandle reads any weight from FW_SEMIBOLD upward back as
  // bold.
  lf.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = FStyle.Contains(fsItalic) ? 1 : 0;
  lf.lfUnderline = FStyle.Contains(fsUnderline) ? 1 : 0;
  lf.lfStrikeOut = FStyle.Contains(fsStrikeOut) ? 1 : 0;
  lf.lfCharSet = FCharset;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = QualityToLogFont(FQuality);
  lf.lfPitchAndFamily = FPitch == fpFixed ? FIXED_PITCH : FPitch == fpVariable ? VARIABLE_PITCH : DEFAULT_PITCH;
  // "Default" is matched without regard to case and stands for the default face.
  QString face = FName.compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0
                     ? QString::fromUtf16(kDefaultFontName)
                     : FName;
  // Keeps one slot free for the terminating NUL in the fixed-size face array.
  face.truncate(LF_FACESIZE - 1);
  if (!face.isEmpty() && face.back().isHighSurrogate()) face.chop(1);  // never half a character
  std::copy_n(reinterpret_cast<const char16_t*>(face.utf16()), face.size(), lf.lfFaceName);
  return lf;
}

// Creates the HFONT lazily and caches it until Modified or SetHandle drops it. A creation failure
// raises EOutOfMemory with the face name.
HFONT TFont::Handle() {
  if (FHandle) return FHandle;
  const LOGFONTW lf = LogFont();
  FHandle = CreateFontIndirectW(&lf);
  if (!FHandle) throw EOutOfMemory(QStringLiteral("Cannot create the font %1").arg(FName));
  return FHandle;
}

// Built from the same LOGFONTW as the GDI handle, so the Qt font and the GDI font describe the
// same face.
QFont TFont::QtFont() const { return QtFontOf(LogFont()); }

// Unlike the handle test in Assign, this compares colour and pixels per inch as well, so two fonts
// that look the same at different resolutions are not equal.
bool TFont::SameAs(const TFont& Other) const {
  return FName == Other.FName && FHeight == Other.FHeight && FStyle == Other.FStyle && FColor == Other.FColor &&
         FCharset == Other.FCharset && FPitch == Other.FPitch && FOrientation == Other.FOrientation &&
         FQuality == Other.FQuality && FPixelsPerInch == Other.FPixelsPerInch;
}

// Takes over a handle made elsewhere and reads its properties from it. The font deletes that
// handle later. A null value only frees the current handle: it keeps the properties and raises no
// change.
void TFont::SetHandle(HFONT Value) {
  if (Value == FHandle) return;
  if (!Value) {
    FreeHandle();
    return;
  }
  LOGFONTW lf{};
  // Anything that does not fill a whole LOGFONTW counts as an invalid handle.
  if (GetObjectW(Value, sizeof(lf), &lf) != int(sizeof(lf))) throw EInvalidGraphic(QStringLiteral("Invalid font handle"));
  FName = QString::fromUtf16(lf.lfFaceName);
  FHeight = lf.lfHeight;
  // Only the style bits that the LOGFONT carries are rebuilt. The colour is kept, because an HFONT
  // has none.
  FStyle = TFontStyles();
  if (lf.lfWeight >= FW_SEMIBOLD) FStyle.Include(fsBold);
  if (lf.lfItalic) FStyle.Include(fsItalic);
  if (lf.lfUnderline) FStyle.Include(fsUnderline);
  if (lf.lfStrikeOut) FStyle.Include(fsStrikeOut);
  FCharset = lf.lfCharSet;
  // In lfPitchAndFamily the low two bits hold the pitch and the upper bits hold the family.
  const BYTE pitch = lf.lfPitchAndFamily & 0x03;
  FPitch = pitch == FIXED_PITCH ? fpFixed : pitch == VARIABLE_PITCH ? fpVariable : fpDefault;
  FOrientation = lf.lfEscapement;
  FQuality = QualityFromLogFont(lf.lfQuality);
  HFONT old = FHandle;
  FHandle = Value;
  // As in Modified, listeners let go of the old handle before it is deleted.
  Changed();
  if (old) DeleteObject(old);
}

// ---------------------------------------------------------------------------
// TPen

int PenModeToRop2(TPenMode Mode) {
  // One entry per TPenMode, in the order of the enum.
  static constexpr int kRop2[] = {R2_BLACK,       R2_WHITE,       R2_NOP,        R2_NOT,
                                  R2_COPYPEN,     R2_NOTCOPYPEN,  R2_MERGEPENNOT, R2_MASKPENNOT,
                                  R2_MERGENOTPEN, R2_MASKNOTPEN,  R2_MERGEPEN,   R2_NOTMERGEPEN,
                                  R2_MASKPEN,     R2_NOTMASKPEN,  R2_XORPEN,     R2_NOTXORPEN};
  const int i = int(Mode);
  // A mode outside the table draws with R2_COPYPEN.
  return i >= 0 && i < int(std::size(kRop2)) ? kRop2[i] : R2_COPYPEN;
}

TF_PUBLISHED(TPen, TGraphicsObject) {
  return TPublished<TPen>()
      .Color("Color", &TPen::Color, &TPen::SetColor)
      .Default(clBlack)
      .Enum("Mode", &TPen::Mode, &TPen::SetMode)
      .Default(pmCopy)
      .Enum("Style", &TPen::Style, &TPen::SetStyle)
      .Default(psSolid)
      .Integer("Width", &TPen::Width, &TPen::SetWidth)
      .Default(1);
}

TPen::~TPen() { FreeHandle(); }

void TPen::FreeHandle() {
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
}

// Drops the cached pen, lets the listeners deselect it, and only then deletes it.
void TPen::Modified() {
  HPEN old = FHandle;
  FHandle = nullptr;
  Changed();
  if (old) DeleteObject(old);
}

// Copying a pen always raises one change, even when the values are already equal.
void TPen::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TPen*>(Source)) {
    if (p == this) return;
    FColor = p->FColor;
    FMode = p->FMode;
    FStyle = p->FStyle;
    FWidth = p->FWidth;
    FUserStyle = p->FUserStyle;
    Modified();
    return;
  }
  TGraphicsObject::Assign(Source);
}

void TPen::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Modified();
}

void TPen::SetMode(TPenMode Value) {
  if (Value == FMode) return;
  FMode = Value;
  // The mode is a DC attribute, not part of the GDI pen.
  Changed();
}

void TPen::SetStyle(TPenStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Modified();
}

void TPen::SetWidth(int Value) {
  // Negative widths are ignored.
  if (Value < 0 || Value == FWidth) return;
  FWidth = Value;
  Modified();
}

void TPen::SetUserStyle(const std::vector<DWORD>& Value) {
  if (Value == FUserStyle) return;
  FUserStyle = Value;
  // The dash list only shapes the pen in psUserStyle, so other styles keep their handle.
  if (FStyle == psUserStyle) Modified();
}

HPEN TPen::Handle() {
  if (FHandle) return FHandle;
  const COLORREF color = COLORREF(ColorToRGB(FColor));
  // psAlternate, and psUserStyle with a non-empty dash list, need ExtCreatePen. Those pens are
  // cosmetic and one pixel wide whatever FWidth is. A user style with an empty list falls through
  // to the table below.
  if (FStyle == psAlternate || (FStyle == psUserStyle && !FUserStyle.empty())) {
    LOGBRUSH lb{BS_SOLID, color, 0};
    const bool user = FStyle == psUserStyle;
    FHandle = ExtCreatePen(PS_COSMETIC | (user ? PS_USERSTYLE : PS_ALTERNATE), 1, &lb,
                           user ? DWORD(FUserStyle.size()) : 0, user ? FUserStyle.data() : nullptr);
  } else {
    // Indexed by the position of TPenStyle in its enum.
    static constexpr int kStyles[] = {int(PS_SOLID),      int(PS_DASH), int(PS_DOT),
                                      int(PS_DASHDOT),    int(PS_DASHDOTDOT), int(PS_NULL),
                                      int(PS_INSIDEFRAME), int(PS_SOLID), int(PS_SOLID)};
    FHandle = CreatePen(kStyles[int(FStyle)], FWidth, color);
  }
  if (!FHandle) throw EOutOfMemory(QStringLiteral("Cannot create the pen"));
  return FHandle;
}

// ---------------------------------------------------------------------------
// TBrush

TF_PUBLISHED(TBrush, TGraphicsObject) {
  return TPublished<TBrush>()
      .Color("Color", &TBrush::Color, &TBrush::SetColor)
      .Default(clWhite)
      .Enum("Style", &TBrush::Style, &TBrush::SetStyle)
      .Default(bsSolid);
}

TBrush::~TBrush() { FreeHandle(); }

void TBrush::FreeHandle() {
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
}

void TBrush::Modified() {
  HBRUSH old = FHandle;
  FHandle = nullptr;
  Changed();
  if (old) DeleteObject(old);
}

// Copying a brush always raises a change. The bitmap pointer is shared, not copied.
void TBrush::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBrush*>(Source)) {
    if (b == this) return;
    FColor = b->FColor;
    FStyle = b->FStyle;
    FBitmap = b->FBitmap;
    Modified();
    return;
  }
  TGraphicsObject::Assign(Source);
}

void TBrush::SetColor(TColor Value) {
  // Setting a colour on a clear brush also makes it solid, even when the colour is unchanged. For
  // example, a clear white brush given clWhite becomes a solid white brush.
  if (Value == FColor && FStyle != bsClear) return;
  FColor = Value;
  if (FStyle == bsClear) FStyle = bsSolid;
  Modified();
}

void TBrush::SetStyle(TBrushStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Modified();
}

// Only the pointer is held. A non-empty bitmap takes precedence over the style in Handle.
void TBrush::SetBitmap(TBitmap* Value) {
  if (Value == FBitmap) return;
  FBitmap = Value;
  Modified();
}

// The handle is built lazily: a pattern from the bitmap, a solid brush, a null brush for bsClear,
// or otherwise a hatch chosen by the position of the style in its enum.
HBRUSH TBrush::Handle() {
  if (FHandle) return FHandle;
  const COLORREF color = COLORREF(ColorToRGB(FColor));
  if (FBitmap && !FBitmap->Empty()) {
    FHandle = CreatePatternBrush(FBitmap->Handle());
  } else if (FStyle == bsSolid) {
    FHandle = CreateSolidBrush(color);
  } else if (FStyle == bsClear) {
    LOGBRUSH lb{BS_NULL, color, 0};
    FHandle = CreateBrushIndirect(&lb);
  } else {
    static constexpr int kHatch[] = {0, 0, HS_HORIZONTAL, HS_VERTICAL, HS_FDIAGONAL, HS_BDIAGONAL, HS_CROSS, HS_DIAGCROSS};
    FHandle = CreateHatchBrush(kHatch[int(FStyle)], color);
  }
  if (!FHandle) throw EOutOfMemory(QStringLiteral("Cannot create the brush"));
  return FHandle;
}

// ---------------------------------------------------------------------------
// Text formats

UINT TextFormatToFlags(TTextFormat Format) {
  struct TMap {
    TTextFormats Option;
    UINT Flag;
  };
  static constexpr TMap kFlags[] = {
      {tfBottom, DT_BOTTOM},
      {tfCalcRect, DT_CALCRECT},
      {tfCenter, DT_CENTER},
      {tfEditControl, DT_EDITCONTROL},
      {tfEndEllipsis, DT_END_ELLIPSIS},
      {tfPathEllipsis, DT_PATH_ELLIPSIS},
      {tfExpandTabs, DT_EXPANDTABS},
      {tfExternalLeading, DT_EXTERNALLEADING},
      {tfLeft, DT_LEFT},
      {tfModifyString, DT_MODIFYSTRING},
      {tfNoClip, DT_NOCLIP},
      {tfNoPrefix, DT_NOPREFIX},
      {tfRight, DT_RIGHT},
      {tfRtlReading, DT_RTLREADING},
      {tfSingleLine, DT_SINGLELINE},
      {tfTop, DT_TOP},
      {tfVerticalCenter, DT_VCENTER},
      {tfWordBreak, DT_WORDBREAK},
      {tfHidePrefix, DT_HIDEPREFIX},
      {tfNoFullWidthCharBreak, DT_NOFULLWIDTHCHARBREAK},
      {tfPrefixOnly, DT_PREFIXONLY},
      {tfTabStop, DT_TABSTOP},
      {tfWordEllipsis, DT_WORD_ELLIPSIS},
  };
  // ORs the DT_ flag of every option present. For example, {tfCenter, tfSingleLine} gives
  // DT_CENTER | DT_SINGLELINE.
  UINT flags = 0;
  for (const TMap& m : kFlags)
    if (Format.Contains(m.Option)) flags |= m.Flag;
  return flags;
}

// ---------------------------------------------------------------------------
// TCanvas

namespace {
using vclconvert::ToRECT;
TRect FromRECT(const RECT& r) { return TRect(r.left, r.top, r.right, r.bottom); }

// Copies the points into the GDI layout. An empty span gives an empty vector, and the drawing
// calls then skip the GDI call.
std::vector<POINT> ToPOINTs(std::span<const TPoint> pts) {
  std::vector<POINT> out;
  out.reserve(pts.size());
  for (const TPoint& p : pts) out.push_back(POINT{p.X, p.Y});
  return out;
}

}  // namespace

TF_PUBLISHED(TCanvas, TPersistent) {
  return TPublished<TCanvas>()
      .Object("Brush", &TCanvas::Brush, &TCanvas::SetBrush)
      .Integer("CopyMode", &TCanvas::CopyMode, &TCanvas::SetCopyMode)
      .Default(cmSrcCopy)
      .TypeName("TCopyMode")
      .Object("Font", &TCanvas::Font, &TCanvas::SetFont)
      .Object("Pen", &TCanvas::Pen, &TCanvas::SetPen)
      .Event("OnChange", &TCanvas::OnChange)
      .Event("OnChanging", &TCanvas::OnChanging);
}

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()) {
  // Before the font deletes its old handle, the DC selects a stock font in its place, so it never
  // holds a deleted object. Clearing csFontValid makes RequiredState select the new font.
  FFont->OnChange = [this](TObject*) {
    if (FState.Contains(csFontValid)) {
      SelectObject(FHandle, GetStockObject(SYSTEM_FONT));
      FState.Exclude(csFontValid);
    }
  };
  // Same for the pen. This also covers SetMode, which keeps the handle but needs SetROP2 run
  // again.
  FPen->OnChange = [this](TObject*) {
    if (FState.Contains(csPenValid)) {
      SelectObject(FHandle, GetStockObject(BLACK_PEN));
      FState.Exclude(csPenValid);
    }
  };
  // Same for the brush, whose reselection also sets the background colour and mode again.
  FBrush->OnChange = [this](TObject*) {
    if (FState.Contains(csBrushValid)) {
      SelectObject(FHandle, GetStockObject(HOLLOW_BRUSH));
      FState.Exclude(csBrushValid);
    }
  };
}

// TObjectWatch::Gone(this) reports the canvas freed to any TObjectWatch on it, such as the one
// CanvasOutlives holds.
TCanvas::~TCanvas() {
  TObjectWatch::Gone(this);
  // The DC goes before the font, pen and brush, which it may still hold.
  SetHandle(nullptr);
}

// Anyone who takes the raw DC gets it with the font, pen and brush already selected.
HDC TCanvas::Handle() {
  RequiredState({csHandleValid, csFontValid, csPenValid, csBrushValid});
  return FHandle;
}

// Switching DCs keeps the pen position. It is read from the old DC and set again on the new one,
// so it survives a DC being replaced or released. Only a DC the canvas created itself is deleted.
void TCanvas::SetHandle(HDC Value) {
  if (Value == FHandle) return;
  if (FHandle) {
    // The canvas's own objects are deselected first, so that they can later be deleted without
    // being held by any DC.
    DeselectHandles();
    POINT p{};
    if (GetCurrentPositionEx(FHandle, &p)) FPenPos = TPoint(p.x, p.y);
    if (FOwnsHandle) DeleteDC(FHandle);
    FHandle = nullptr;
    FOwnsHandle = false;
    FState.Exclude(csHandleValid);
  }
  if (Value) {
    FHandle = Value;
    FState.Include(csHandleValid);
    MoveToEx(FHandle, FPenPos.X, FPenPos.Y, nullptr);
  }
}

// Makes a memory DC compatible with the screen. If that fails, the handle stays null and
// RequiredState raises the error.
void TCanvas::CreateHandle() {
  if (HDC dc = CreateCompatibleDC(nullptr)) AdoptHandle(dc);
}

void TCanvas::AdoptHandle(HDC Value) {
  SetHandle(Value);
  // Ownership is set after SetHandle, because SetHandle clears FOwnsHandle when it lets go of the
  // previous DC.
  FOwnsHandle = Value != nullptr;
}

// Stock objects are selected only if the canvas had selected any of its own. The three valid flags
// are cleared in every case.
void TCanvas::DeselectHandles() {
  if (!FHandle) return;
  if (FState.Contains(csPenValid) || FState.Contains(csBrushValid) || FState.Contains(csFontValid)) {
    SelectObject(FHandle, GetStockObject(BLACK_PEN));
    SelectObject(FHandle, GetStockObject(HOLLOW_BRUSH));
    SelectObject(FHandle, GetStockObject(SYSTEM_FONT));
  }
  FState.Exclude(csPenValid);
  FState.Exclude(csBrushValid);
  FState.Exclude(csFontValid);
}

void TCanvas::RequiredState(TCanvasState ReqState) {
  // Only the states still missing are set up. For example, a canvas whose handle and font are
  // already valid only selects the pen and brush for Rectangle.
  TCanvasState needed = ReqState - FState;
  if (needed.Empty()) return;
  if (needed.Contains(csHandleValid)) {
    CreateHandle();
    if (!FHandle) throw EInvalidOperation(QString::fromLatin1(GraphicsConsts::SNoCanvasHandle));
    FState.Include(csHandleValid);
  }
  if (needed.Contains(csFontValid)) SelectFont();
  if (needed.Contains(csPenValid)) {
    SelectPen();
    // The gaps of a dashed line take the background colour and mode, which
    // come with the brush.
    const TPenStyle s = FPen->Style();
    if (s == psDash || s == psDot || s == psDashDot || s == psDashDotDot) needed.Include(csBrushValid);
  }
  // The brush is checked again here, because a dashed pen can ask for it even when the caller did
  // not, and it may already be selected.
  if (needed.Contains(csBrushValid) && !FState.Contains(csBrushValid)) SelectBrush();
}

void TCanvas::SelectFont() {
  SelectObject(FHandle, FFont->Handle());
  // The text colour goes with the font, which is why a colour change to the font must deselect it.
  SetTextColor(FHandle, COLORREF(ColorToRGB(FFont->Color())));
  FState.Include(csFontValid);
}

void TCanvas::SelectPen() {
  SelectObject(FHandle, FPen->Handle());
  // The pen mode is applied as the DC's ROP2 each time the pen is selected.
  SetROP2(FHandle, PenModeToRop2(FPen->Mode()));
  FState.Include(csPenValid);
}

void TCanvas::SelectBrush() {
  SelectObject(FHandle, FBrush->Handle());
  const COLORREF color = COLORREF(ColorToRGB(FBrush->Color()));
  if (FBrush->Style() == bsSolid) {
    SetBkColor(FHandle, color);
    SetBkMode(FHandle, OPAQUE);
  } else {
    // Hatches and patterns draw over what is there; the background colour
    // is set apart from the brush colour so a hatch always shows.
    SetBkColor(FHandle, ~color & 0x00FFFFFF);
    SetBkMode(FHandle, TRANSPARENT);
  }
  FState.Include(csBrushValid);
}

namespace {

// Runs Call (a drawing call's Changing) and answers whether Canvas is still
// there: a handler of OnChanging may free the canvas (or the bitmap that
// holds it), and the drawing call then draws nothing.
template <class F>
bool CanvasOutlives(const TCanvas* Canvas, F&& Call) {
  // The watch is taken before the handler runs, so it can notice the canvas being freed during the
  // call.
  const TObjectWatch watch(Canvas);
  Call();
  return !watch.Freed();
}

}  // namespace

void TCanvas::Changing() {
  if (OnChanging) OnChanging(this);
}

void TCanvas::Changed() {
  if (OnChange) OnChange(this);
}

// Reads the DC's current position. It only needs a handle, not the drawing objects.
TPoint TCanvas::PenPos() {
  RequiredState({csHandleValid});
  POINT p{};
  GetCurrentPositionEx(FHandle, &p);
  return TPoint(p.x, p.y);
}

void TCanvas::MoveTo(int X, int Y) {
  RequiredState({csHandleValid});
  MoveToEx(FHandle, X, Y, nullptr);
}

void TCanvas::LineTo(int X, int Y) {
  // This pattern is used by every drawing method: OnChanging runs first, the method returns if
  // that freed the canvas, then the needed objects are selected, the drawing is done, and OnChange
  // fires.
  if (!CanvasOutlives(this, [this] { Changing(); })) return;
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::LineTo(FHandle, X, Y);
  Changed();
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  if (!CanvasOutlives(this, [this] { Changing(); })) return;
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Rectangle(FHandle, X1, Y1, X2, Y2);
  Changed();
}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
  if (!CanvasOutlives(this, [this] { Changing(); })) return;
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::RoundRect(FHandle, X1, Y1, X2, Y2, X3, Y3);
  Changed();
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  if (!CanvasOutlives(this, [this] { Changing(); })) return;
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Ellipse(FHandle, X1, Y1, X2, Y2);
  Changed();
}

void TCanvas::Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  if (!CanvasOutlives(this, [this] { Changing(); })) return;
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Arc(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  Changed();
}

void TCanvas::ArcTo(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  if (!CanvasOutlives(this, [this] { Changing(); })) return;
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::ArcTo(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  Changed();
}

void TCanvas::AngleArc(int X, int Y, Cardinal Radius, Single StartAngle, Single SweepAngle) {
  if (!CanvasOutlives(this, [this] { Changing(); })) return;
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::AngleArc(FHandle, X, Y, Radius, StartAngle, SweepAngle);
  Changed();
}

void TCanvas::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  if (!CanvasOutlives(this, [this] { Changing(); })) return;
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Pie(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  Changed();
}

void TCanvas::Chord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  if (!CanvasOutlives(this, [this] { Changing(); })) return;
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Chord(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  Changed();
}

void TCanvas::Polygon(std::span<const TPoint> Points) {
  if (!CanvasOutlives(this, [this] { Changing(); })) return;
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  const std::vector<POINT> pts = ToPOINTs(Points);
  // An empty point list draws nothing, but OnChanging and OnChange still fire.
  if (!pts.empty()) ::Polygon(FHandle, pts.data(), int(pts.size()));
  Changed();
}

void TCanvas::Polyline(std::span<const TPoint> Points) {
  if (!CanvasOutlives(this, [this] { Changing(); })) return;
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  const std::vector<POINT> pts = ToPOINTs(Points);
  if (!pts.empty()) ::Polyline(FHandle, pts.data(), int(pts.size()));
  Changed();
}

void TCanvas::PolyBezier(std::span<const TPoint> Points) {
  if (!CanvasOutlives(this, [this] { Changing(); })) return;
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  const std::vector<POINT> pts = ToPOINTs(Points);
  if (!pts.empty()) ::PolyBezier(FHandle, pts.data(), DWORD(pts.size()));
  Changed();
}

void TCanvas::PolyBezierTo(std::span<const TPoint> Points) {
  if (!CanvasOutlives(this, [this] { Changing(); })) return;
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  const std::vector<POINT> pts = ToPOINTs(Points);
  if (!pts.empty()) ::PolyBezierTo(FHandle, pts.data(), DWORD(pts.size()));
  Changed();
}

void TCanvas::FillRect(const TRect& Rect) {
  if (!CanvasOutlives(this, [this] { Changing(); })) return;
  RequiredState({csHandleValid, csBrushValid});
  const RECT r = ToRECT(Rect);
  ::FillRect(FHandle, &r, FBrush->Handle());
  Changed();
}

void TCanvas::FrameRect(const TRect& Rect) {
  if (!CanvasOutlives(this, [this] { Changing(); })) return;
  RequiredState({csHandleValid, csBrushValid});
  const RECT r = ToRECT(Rect);
  ::FrameRect(FHandle, &r, FBrush->Handle());
  Changed();
}

void TCanvas::DrawFocusRect(const TRect& Rect) {
  if (!CanvasOutlives(this, [this] { Changing(); })) return;
  RequiredState({csHandleValid, csBrushValid});
  const RECT r = ToRECT(Rect);
  ::DrawFocusRect(FHandle, &r);
  Changed();
}

// fsSurface fills the area connected to (X, Y) whose colour equals Color. Any other style fills
// the area that differs from Color, up to a border of Color. Only pixels inside the clip box are
// read.
void TCanvas::FloodFill(int X, int Y, TColor Color, TFillStyle FillStyle) {
  if (!CanvasOutlives(this, [this] { Changing(); })) return;
  RequiredState({csHandleValid, csBrushValid});
  const TRect clip = ClipRect();
  // Only the 24 colour bits take part in the comparison, because GetPixel returns a plain
  // COLORREF.
  const COLORREF key = COLORREF(ColorToRGB(Color)) & 0x00FFFFFF;
  auto inside = [&](int x, int y) {
    const COLORREF c = GetPixel(FHandle, x, y);
    // Pixels GetPixel cannot read, such as those outside the clip region, are never filled.
    if (c == CLR_INVALID) return false;
    return FillStyle == fsSurface ? c == key : c != key;
  };
  // If the seed lies outside the clip box or does not qualify, nothing is filled, but OnChange
  // still fires.
  if (clip.Contains(TPoint(X, Y)) && inside(X, Y)) {
    const int w = clip.Width(), h = clip.Height();
    // One mark per pixel of the clip box, indexed relative to its top-left corner, so that each
    // pixel is queued at most once.
    std::vector<uint8_t> seen(size_t(w) * size_t(h), 0);
    auto mark = [&](int x, int y) -> uint8_t& { return seen[size_t(y - clip.Top) * size_t(w) + size_t(x - clip.Left)]; };
    HRGN area = CreateRectRgn(0, 0, 0, 0);
    HRGN run = CreateRectRgn(0, 0, 0, 0);
    std::deque<TPoint> todo{TPoint(X, Y)};
    mark(X, Y) = 1;
    // Scan-line fill: each seed grows into a horizontal run, whose
    // neighbours above and below seed the next runs.
    while (!todo.empty()) {
      const TPoint p = todo.front();
      todo.pop_front();
      int l = p.X, r = p.X;
      while (l - 1 >= clip.Left && !mark(l - 1, p.Y) && inside(l - 1, p.Y)) mark(--l, p.Y) = 1;
      while (r + 1 < clip.Right && !mark(r + 1, p.Y) && inside(r + 1, p.Y)) mark(++r, p.Y) = 1;
      // Worked example: a seed at (5, 5) whose row qualifies from x = 2 to x = 7 adds the run (2,
      // 5, 8, 6). The pixels 2 to 7 of rows 4 and 6 are then tested as seeds.
      SetRectRgn(run, l, p.Y, r + 1, p.Y + 1);
      CombineRgn(area, area, run, RGN_OR);
      for (int ny : {p.Y - 1, p.Y + 1}) {
        if (ny < clip.Top || ny >= clip.Bottom) continue;
        for (int x = l; x <= r; ++x) {
          if (!mark(x, ny) && inside(x, ny)) {
            mark(x, ny) = 1;
            todo.push_back(TPoint(x, ny));
          }
        }
      }
    }
    // The region is in logical units as the pixels were read; FillRgn maps it.
    ::FillRgn(FHandle, area, FBrush->Handle());
    DeleteObject(run);
    DeleteObject(area);
  }
  Changed();
}

// Returns the COLORREF of the pixel as a TColor. A pixel that cannot be read gives CLR_INVALID.
TColor TCanvas::Pixels(int X, int Y) {
  RequiredState({csHandleValid});
  return TColor(GetPixel(FHandle, X, Y));
}

void TCanvas::SetPixels(int X, int Y, TColor Value) {
  if (!CanvasOutlives(this, [this] { Changing(); })) return;
  // The pen state is set up but not used here, since SetPixel takes its colour directly.
  RequiredState({csHandleValid, csPenValid});
  SetPixel(FHandle, X, Y, COLORREF(ColorToRGB(Value)));
  Changed();
}

// The clip box is in logical units, the same units the drawing calls take.
TRect TCanvas::ClipRect() {
  RequiredState({csHandleValid});
  RECT r{};
  GetClipBox(FHandle, &r);
  return FromRECT(r);
}

void TCanvas::TextOut(int X, int Y, const QString& Text) {
  if (!CanvasOutlives(this, [this] { Changing(); })) return;
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  const auto* s = reinterpret_cast<LPCWSTR>(Text.utf16());
  // FTextFlags is passed as the ExtTextOut options, with no clipping rectangle.
  ExtTextOutW(FHandle, X, Y, UINT(FTextFlags), nullptr, s, UINT(Text.size()), nullptr);
  SIZE sz{};
  GetTextExtentPoint32W(FHandle, s, int(Text.size()), &sz);
  // Moves the current position to the end of the text, so that another output at PenPos continues
  // the line.
  MoveToEx(FHandle, X + sz.cx, Y, nullptr);
  Changed();
}

void TCanvas::TextRect(const TRect& Rect, int X, int Y, const QString& Text) {
  if (!CanvasOutlives(this, [this] { Changing(); })) return;
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  UINT options = ETO_CLIPPED | UINT(FTextFlags);
  // Unless the brush is clear, the rectangle is filled with the background colour that SelectBrush
  // set before the text is drawn.
  if (FBrush->Style() != bsClear) options |= ETO_OPAQUE;
  const RECT r = ToRECT(Rect);
  ExtTextOutW(FHandle, X, Y, options, &r, reinterpret_cast<LPCWSTR>(Text.utf16()), UINT(Text.size()), nullptr);
  Changed();
}

void TCanvas::TextRect(TRect& Rect, QString& Text, TTextFormat TextFormat) {
  if (!CanvasOutlives(this, [this] { Changing(); })) return;
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  const UINT flags = TextFormatToFlags(TextFormat);
  RECT r = ToRECT(Rect);
  if (flags & DT_MODIFYSTRING) {
    // DrawText may write the displayed text (with an ellipsis of up to
    // three characters more) back into the buffer.
    std::vector<WCHAR> buffer(size_t(Text.size()) + 5, 0);
    std::copy_n(reinterpret_cast<const WCHAR*>(Text.utf16()), Text.size(), buffer.data());
    DrawTextExW(FHandle, buffer.data(), int(Text.size()), &r, flags, nullptr);
    // The buffer is zero-filled beyond the text, so the text read back ends at the first NUL that
    // DrawTextEx leaves.
    Text = QString::fromUtf16(buffer.data());
  } else {
    DrawTextW(FHandle, reinterpret_cast<LPCWSTR>(Text.utf16()), int(Text.size()), &r, flags);
  }
  // With DT_CALCRECT, DrawText only measures, and the measured rectangle is passed back through
  // Rect.
  if (flags & DT_CALCRECT) Rect = FromRECT(r);
  Changed();
}

// Uses the selected font. The brush is not needed to measure text.
TSize TCanvas::TextExtent(const QString& Text) {
  RequiredState({csHandleValid, csFontValid});
  SIZE sz{};
  GetTextExtentPoint32W(FHandle, reinterpret_cast<LPCWSTR>(Text.utf16()), int(Text.size()), &sz);
  return TSize(sz.cx, sz.cy);
}

// A null or empty graphic returns before OnChanging, so no change events fire at all.
void TCanvas::Draw(int X, int Y, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  if (!CanvasOutlives(this, [this] { Changing(); })) return;
  RequiredState({csHandleValid});
  // Monochrome sources take the text and background colours.
  SetBkColor(FHandle, COLORREF(ColorToRGB(FBrush->Color())));
  SetTextColor(FHandle, COLORREF(ColorToRGB(FFont->Color())));
  Graphic->Draw(this, Bounds(X, Y, Graphic->Width(), Graphic->Height()));
  Changed();
}

void TCanvas::Draw(int X, int Y, TGraphic* Graphic, Byte Opacity) {
  if (!Graphic || Graphic->Empty()) return;
  // Full opacity takes the plain Draw path, which also sets the colours for monochrome sources.
  if (Opacity == 255) {
    Draw(X, Y, Graphic);
    return;
  }
  if (!CanvasOutlives(this, [this] { Changing(); })) return;
  RequiredState({csHandleValid});
  Graphic->DrawTransparent(this, Bounds(X, Y, Graphic->Width(), Graphic->Height()), Opacity);
  Changed();
}

// Like Draw, but scaled into Rect instead of the graphic's own size.
void TCanvas::StretchDraw(const TRect& Rect, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  if (!CanvasOutlives(this, [this] { Changing(); })) return;
  RequiredState({csHandleValid});
  SetBkColor(FHandle, COLORREF(ColorToRGB(FBrush->Color())));
  SetTextColor(FHandle, COLORREF(ColorToRGB(FFont->Color())));
  Graphic->Draw(this, Rect);
  Changed();
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
  if (!Canvas) return;
  if (!CanvasOutlives(this, [this] { Changing(); })) return;
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  // The source canvas gets a DC and a brush of its own before StretchBlt reads from it.
  Canvas->RequiredState({csHandleValid, csBrushValid});
  StretchBlt(FHandle, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), Canvas->FHandle, Source.Left,
             Source.Top, Source.Width(), Source.Height(), DWORD(FCopyMode));
  Changed();
}

// FLockCount counts the holds that Lock and TryLock have taken.
void TCanvas::Lock() {
  FLock.lock();
  ++FLockCount;
}

bool TCanvas::TryLock() {
  if (!FLock.try_lock()) return false;
  ++FLockCount;
  return true;
}

void TCanvas::Unlock() {
  // An Unlock with no hold outstanding does nothing.
  if (FLockCount <= 0) return;
  --FLockCount;
  FLock.unlock();
}
