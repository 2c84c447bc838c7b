// TGDIPProgress: the progress bar's appearance and its painting.

#include <cmath>

#include "gdiplus/GDIPFill.h"
#include "platform/rtl/SysUtils.h"

using namespace KitGDIP;

namespace {
// TGDIPProgress paints a progress bar from two owned fills and two owned fonts, and holds no
// position of its own. Draw paints in a fixed order: the background fill (unless Transparent), the
// progress fill in the rectangle from CalculateProgressRectangle, the edge shadows, the value
// text, then the white gloss. All geometry starts from GetInsideRect, which trims the outer
// rectangle by one pixel and by half the background border. Setters and the sub-objects' OnChange
// handlers both lead to Changed. The shared FAlive flag lets painting stop if OnDrawValue frees
// the progress.
TGPRectF Grown(const TGPRectF& R) { return MakeRectF(R.X - 1, R.Y - 1, R.Width + 2, R.Height + 2); }

// A linear gradient from colour A to B over Span, painted into R.
void FillGradient(TGPGraphics* g, const TGPRectF& R, ARGB A, ARGB B, LinearGradientMode Mode) {
  // A rectangle with a zero or negative side paints nothing, so shadows or gloss bands that
  // collapse to nothing are skipped here.
  if (R.Width <= 0 || R.Height <= 0) return;
  // The brush spans R grown by one pixel on each side, so R's first and last rows or columns get
  // colours just inside A and B rather than exactly A and B.
  TGPLinearGradientBrush brush(Grown(R), A, B, Mode);
  g->FillRectangle(&brush, R);
}

// Rounds to nearest under the default rounding mode, so ties go to even: a height of -11 at scale
// 1.5 gives -16.5, which becomes -16.
int ScaledHeight(int Height, float Scale) { return int(std::nearbyint(double(Height) * double(Scale))); }
}  // namespace

// The Default values here match the field initialisers in the header, so changing an initialiser
// needs the matching Default changed too.
TF_PUBLISHED(TGDIPProgress, TPersistent) {
  using P = TGDIPProgress;
  return TPublished<P>()
      .Boolean("Transparent", &P::Transparent, &P::SetTransparent)
      .Default(false)
      .Boolean("Shadows", &P::Shadows, &P::SetShadows)
      .Default(true)
      .Boolean("Overlays", &P::Overlays, &P::SetOverlays)
      .Default(true)
      .Object("BackGroundFill", &P::BackGroundFill, &P::SetBackGroundFill)
      .Object("ProgressFill", &P::ProgressFill, &P::SetProgressFill)
      .Object("Font", &P::Font, &P::SetFont)
      .Object("ProgressFont", &P::ProgressFont, &P::SetProgressFont)
      .String("ValueFormat", &P::ValueFormat, &P::SetValueFormat)
      .Stored(StoredEvenEmpty)
      .Enum("ValueType", &P::ValueType, &P::SetValueType)
      .Default(vtAbsolute)
      .Enum("ValuePosition", &P::ValuePosition, &P::SetValuePosition)
      .Default(vpCenter)
      .Integer("ValuePositionLeft", &P::ValuePositionLeft, &P::SetValuePositionLeft)
      .Default(0)
      .Integer("ValuePositionTop", &P::ValuePositionTop, &P::SetValuePositionTop)
      .Default(0)
      .Boolean("ValueVisible", &P::ValueVisible, &P::SetValueVisible)
      .Default(false)
      .Event("OnChange", &P::OnChange)
      .Event("OnDrawValue", &P::OnDrawValue);
}

// Both fonts start at height -11, and each sub-object's OnChange is routed to Changed. Editing a
// fill or font inside the progress therefore fires the progress's own OnChange.
TGDIPProgress::TGDIPProgress()
    : FBackGroundFill(std::make_unique<TGDIPFill>()),
      FProgressFill(std::make_unique<TGDIPFill>()),
      FFont(std::make_unique<TFont>()),
      FProgressFont(std::make_unique<TFont>()) {
  FFont->SetHeight(-11);
  FProgressFont->SetHeight(-11);
  FBackGroundFill->OnChange = [this](TObject*) { Changed(); };
  FProgressFill->OnChange = [this](TObject*) { Changed(); };
  FFont->OnChange = [this](TObject*) { Changed(); };
  FProgressFont->OnChange = [this](TObject*) { Changed(); };
}

// Copies of FAlive held by Draw or DrawValue outlive the object and read false from here on.
TGDIPProgress::~TGDIPProgress() { *FAlive = false; }

// Unlike TGDIPFill, there is no update count, so every change fires at once.
void TGDIPProgress::Changed() {
  if (OnChange) OnChange(this);
}

// A source that is not a TGDIPProgress, or is this object, is ignored. OnChange and OnDrawValue
// are not copied. Plain fields are set directly without Changed, so only the fills' and fonts' own
// change handlers can fire during the copy.
void TGDIPProgress::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TGDIPProgress*>(Source);
  if (!other || other == this) return;
  FBackGroundFill->Assign(other->FBackGroundFill.get());
  FProgressFill->Assign(other->FProgressFill.get());
  FValueFormat = other->FValueFormat;
  FValueType = other->FValueType;
  FValuePositionTop = other->FValuePositionTop;
  FValuePositionLeft = other->FValuePositionLeft;
  FValuePosition = other->FValuePosition;
  FValueVisible = other->FValueVisible;
  FFont->Assign(other->FFont.get());
  FProgressFont->Assign(other->FProgressFont.get());
  FTransparent = other->FTransparent;
  FShadows = other->FShadows;
  FOverlays = other->FOverlays;
}

// Setting an equal value returns without firing OnChange.
#define TF_PROGRESS_SETTER(Name, Type, Field) \
  void TGDIPProgress::Set##Name(Type Value) {  \
    if (Field == Value) return;               \
    Field = Value;                            \
    Changed();                                \
  }
TF_PROGRESS_SETTER(Transparent, bool, FTransparent)
TF_PROGRESS_SETTER(Shadows, bool, FShadows)
TF_PROGRESS_SETTER(Overlays, bool, FOverlays)
TF_PROGRESS_SETTER(ValueFormat, const QString&, FValueFormat)
TF_PROGRESS_SETTER(ValueType, TGDIPProgressValueType, FValueType)
TF_PROGRESS_SETTER(ValuePosition, TGDIPProgressValuePosition, FValuePosition)
TF_PROGRESS_SETTER(ValuePositionLeft, int, FValuePositionLeft)
TF_PROGRESS_SETTER(ValuePositionTop, int, FValuePositionTop)
TF_PROGRESS_SETTER(ValueVisible, bool, FValueVisible)
#undef TF_PROGRESS_SETTER

void TGDIPProgress::SetBackGroundFill(TGDIPFill* Value) {
  // A null value or the progress's own fill is ignored. Otherwise the contents are copied and the
  // caller keeps ownership of Value.
  if (Value && Value != FBackGroundFill.get()) FBackGroundFill->Assign(Value);
}
void TGDIPProgress::SetProgressFill(TGDIPFill* Value) {
  if (Value && Value != FProgressFill.get()) FProgressFill->Assign(Value);
}
void TGDIPProgress::SetFont(TFont* Value) {
  if (Value && Value != FFont.get()) FFont->Assign(Value);
}
void TGDIPProgress::SetProgressFont(TFont* Value) {
  if (Value && Value != FProgressFont.get()) FProgressFont->Assign(Value);
}

// ---------------------------------------------------------------------------
// Geometry

TRect TGDIPProgress::GetInsideRect(const TRect& r) const {
  // Right and Bottom move in by one: r = 0,0,100,20 gives 0,0,99,19. With a background border
  // width of 3, the inset is (3+1)/2 = 2, giving 2,2,97,17. The inset applies whenever the border
  // colour is set, even at width 0.
  TRect i(r.Left, r.Top, r.Right - 1, r.Bottom - 1);
  if (FBackGroundFill->BorderColor() != clNone) {
    const int inset = (FBackGroundFill->BorderWidth() + 1) / 2;
    i = TRect(i.Left + inset, i.Top + inset, i.Right - inset, i.Bottom - inset);
  }
  return i;
}

TGDIPProgress::TGPRectF TGDIPProgress::GetInsideRectF(const TRect& r) const {
  const TRect i = GetInsideRect(r);
  return MakeRectF(REAL(i.Left), REAL(i.Top), REAL(i.Right - i.Left), REAL(i.Bottom - i.Top));
}

TGDIPProgress::TGPRectF TGDIPProgress::CalculateProgressRectangle(const TRect& r, double min, double max, double pos,
                                                                  TGDIPProgressDirection Direction) const {
  const double range = max - min;
  // An empty or inverted range gives a fraction of 0. The fraction is capped above by the min with
  // available, but not below, so Draw only calls this with position > min.
  const double f = range > 0 ? (pos - min) / range : 0.0;
  // Unlike GetInsideRect, the progress border counts only when it has both a colour and a nonzero
  // width.
  const bool bordered = FProgressFill->BorderColor() != clNone && FProgressFill->BorderWidth() != 0;
  const double b = bordered ? FProgressFill->BorderWidth() : 0;
  const TRect i = GetInsideRect(r);
  if (Direction == pbdHorizontal) {
    // Example: inside 0..99, no border, min 0, max 200, pos 50 gives f = 0.25 and a width of
    // 24.75. The same case with a border of 2 gives available 97, so the bar sits at X = 1 with
    // width 24.25.
    const double available = (bordered ? i.Right - b : i.Right) - i.Left;
    const double extent = std::min(available, f * available);
    if (bordered) return MakeRectF(REAL(i.Left + b / 2), REAL(i.Top + b / 2), REAL(extent), REAL(i.Bottom - b - i.Top));
    return MakeRectF(REAL(i.Left), REAL(i.Top), REAL(extent), REAL(i.Bottom - i.Top));
  }
  // Vertically, the bar grows upward from the inside bottom edge.
  const double available = (bordered ? i.Bottom - b : i.Bottom) - i.Top;
  const double extent = std::min(available, f * available);
  if (bordered)
    return MakeRectF(REAL(i.Left + b / 2), REAL(i.Bottom - b / 2 - extent), REAL(i.Right - b - i.Left), REAL(extent));
  return MakeRectF(REAL(i.Left), REAL(i.Bottom - extent), REAL(i.Right - i.Left), REAL(extent));
}

// ---------------------------------------------------------------------------
// Painting

void TGDIPProgress::Draw(TGPGraphics* g, const TRect& r, double min, double max, double position,
                         TGDIPProgressDirection Direction, float ADPIScale) {
  // A null graphics paints nothing.
  if (!g) return;
  const int w = r.Right - r.Left, h = r.Bottom - r.Top;
  const bool bgBorder = FBackGroundFill->BorderWidth() != 0 && FBackGroundFill->BorderColor() != clNone;
  // With a background border, the fill rectangle is (w-1) x (h-1) at r's corner. Without one, it
  // starts one pixel up and left, at (w+1) x (h+1).
  const TGPRectF background = bgBorder ? MakeRectF(REAL(r.Left), REAL(r.Top), REAL(w - 1), REAL(h - 1))
                                       : MakeRectF(REAL(r.Left - 1), REAL(r.Top - 1), REAL(w + 1), REAL(h + 1));
  if (!FTransparent) FBackGroundFill->Fill(g, background);
  // Shadows on the progress are drawn only when its extent along the direction is positive.
  if (position > min) {
    const TGPRectF p = CalculateProgressRectangle(r, min, max, position, Direction);
    FProgressFill->Fill(g, p);
    if ((Direction == pbdHorizontal ? p.Width : p.Height) > 0) DrawShadows(g, p, Direction);
  }
  if (!FTransparent) DrawShadows(g, GetInsideRectF(r), Direction);
  if (FValueVisible) {
    // The flag is copied before the call, so the check works even after the members are gone. The
    // gloss is then skipped.
    const std::shared_ptr<bool> alive = FAlive;
    DrawValue(g, r, min, max, position, Direction, ADPIScale);
    if (!*alive) return;
  }
  // The gloss is painted last, over the value text.
  if (!FTransparent && FOverlays) DrawOverlays(g, r, Direction);
}

void TGDIPProgress::DrawShadows(TGPGraphics* g, const TGPRectF& R, TGDIPProgressDirection Direction) {
  if (!FShadows) return;
  const ARGB dark = MakeArgb(30, 0, 0, 0), clear = MakeArgb(0, 0, 0, 0);
  if (Direction == pbdHorizontal) {
    // The two 10-pixel bands darken inward from each end. On a bar narrower than 10 they overlap,
    // and the second band starts before R.X.
    FillGradient(g, MakeRectF(R.X, R.Y, 10, R.Height), dark, clear, LinearGradientModeHorizontal);
    FillGradient(g, MakeRectF(R.X + R.Width - 10, R.Y, 10, R.Height), clear, dark, LinearGradientModeHorizontal);
  } else {
    FillGradient(g, MakeRectF(R.X, R.Y, R.Width, 10), dark, clear, LinearGradientModeVertical);
    FillGradient(g, MakeRectF(R.X, R.Y + R.Height - 10, R.Width, 10), clear, dark, LinearGradientModeVertical);
  }
}

void TGDIPProgress::DrawOverlays(TGPGraphics* g, const TRect& r, TGDIPProgressDirection Direction) {
  const TGPRectF i = GetInsideRectF(r);
  const REAL w = i.Width, h = i.Height;
  auto white = [](Byte a) { return MakeArgb(a, 255, 255, 255); };
  if (Direction == pbdHorizontal) {
    // The top band (height / 2.5) fades from white at alpha 180 to clear. The bottom fifth rises
    // from clear to opaque white.
    FillGradient(g, MakeRectF(i.X, i.Y, w, h / 2.5f), white(180), white(0), LinearGradientModeVertical);
    FillGradient(g, MakeRectF(i.X, i.Y + h - h / 5, w, h / 5), white(0), white(255), LinearGradientModeVertical);
  } else {
    FillGradient(g, MakeRectF(i.X, i.Y, w / 2.5f, h), white(180), white(0), LinearGradientModeHorizontal);
    FillGradient(g, MakeRectF(i.X + w - w / 5, i.Y, w / 5, h), white(0), white(255), LinearGradientModeHorizontal);
  }
}

// Percentage of an empty or inverted range reports max instead of dividing by zero. Example: min
// 0, max 50, pos 20 gives 40, and "%.0f%%" formats it as "40%". The handler may replace the text
// or free this object.
QString TGDIPProgress::ValueText(double min, double max, double position) {
  double pos = position;
  if (pos < min) pos = min;
  if (pos > max) pos = max;
  double value = pos;
  if (FValueType == vtPercentage) value = min >= max ? max : (pos - min) / (max - min) * 100.0;
  QString text = Format(FValueFormat, {value});
  if (OnDrawValue) OnDrawValue(this, FValueFormat, text);
  return text;
}

TFont* TGDIPProgress::ValueFontAt(const TGPRectF& P, double X, double Y, double Width, double Height,
                                  TGDIPProgressDirection Direction) const {
  // The progress font is chosen once the progress's far edge passes the middle of the text box.
  // For vertical bars the far edge is the bottom, P.Y + P.Height.
  const bool over = Direction == pbdHorizontal ? P.X + P.Width > X + Width / 2 : P.Y + P.Height > Y + Height / 2;
  return over ? FProgressFont.get() : FFont.get();
}

void TGDIPProgress::DrawValue(TGPGraphics* g, const TRect& r, double min, double max, double position,
                              TGDIPProgressDirection Direction, float ADPIScale) {
  // This clamped position sizes the progress rectangle, while ValueText receives the raw position
  // and clamps it itself.
  double pos = position;
  if (pos < min) pos = min;
  if (pos > max) pos = max;
  // The text runs OnDrawValue, whose handler may free this progress.
  const std::shared_ptr<bool> alive = FAlive;
  const QString text = ValueText(min, max, position);
  if (!*alive || text.isEmpty()) return;

  // The text is always measured with the scaled FFont, even when it is later drawn with
  // ProgressFont.
  TFont measureFont;
  measureFont.Assign(FFont.get());
  measureFont.SetHeight(ScaledHeight(FFont->Height(), ADPIScale));
  const TGPRectF inside = GetInsideRectF(r);
  TGPRectF box{};
  {
    std::unique_ptr<TGPFont> font(g->MakeFont(&measureFont));
    g->MeasureString(text, -1, font.get(), inside, box);
  }
  const double tw = box.Width, th = box.Height;
  const TGPRectF p = CalculateProgressRectangle(r, min, max, pos, Direction);

  double x = 0, y = 0;
  // The progress-relative modes fall back to the inside left edge when the text is wider than the
  // bar. vpCenter and vpRight measure from r.Left using the inside width. vpCustom takes both
  // offsets from r's top-left corner.
  if (Direction == pbdHorizontal) {
    double yOffset = (inside.Height - th) / 2;
    switch (FValuePosition) {
      case vpProgressCenter: x = tw > p.Width ? inside.X : inside.X + (p.Width - tw) / 2; break;
      case vpProgressRight: x = tw > p.Width ? inside.X : inside.X + p.Width - tw; break;
      case vpCenter: x = r.Left + (inside.Width - tw) / 2; break;
      case vpLeft: x = inside.X; break;
      case vpRight: x = r.Left + inside.Width - tw; break;
      case vpCustom:
        x = r.Left + FValuePositionLeft;
        yOffset = FValuePositionTop;
        break;
    }
    y = r.Top + yOffset;
  } else {
    // Here the roles swap: x is centred across the inside width, and each mode places y, with
    // progress-relative modes counting p.Height down from inside.Y.
    double xOffset = (inside.Width - tw) / 2;
    switch (FValuePosition) {
      case vpProgressCenter: y = th > p.Height ? inside.Y : inside.Y + (p.Height - th) / 2; break;
      case vpProgressRight: y = th > p.Height ? inside.Y : inside.Y + p.Height - th; break;
      case vpCenter: y = r.Top + (inside.Height - th) / 2; break;
      case vpLeft: y = inside.Y; break;
      case vpRight: y = r.Top + inside.Height - th; break;
      case vpCustom:
        y = r.Top + FValuePositionTop;
        xOffset = FValuePositionLeft;
        break;
    }
    x = r.Left + xOffset;
  }

  // The font is chosen from the final text position, then copied and scaled so the owned font is
  // never changed.
  TFont* chosen = ValueFontAt(p, x, y, tw, th, Direction);
  TFont drawFont;
  drawFont.Assign(chosen);
  drawFont.SetHeight(ScaledHeight(chosen->Height(), ADPIScale));
  std::unique_ptr<TGPFont> font(g->MakeFont(&drawFont));
  TGPSolidBrush brush(ColorToArgbWithAlpha(255, drawFont.Color()));
  const std::u16string s = text.toStdU16String();
  g->DrawString(s.c_str(), int(s.size()), font.get(), TGPPointF{REAL(x), REAL(y)}, &brush);
}
