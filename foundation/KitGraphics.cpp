// The drawing context's path conversion and the facade: construction,
// attributes, shapes, pictures, colours and hit tests. Text and the control
// parts are in KitGraphicsText.cpp and KitGraphicsParts.cpp.
#include "foundation/KitGraphics.h"

#include "foundation/KitGraphicsSVGEngine.h"

#include <QLoggingCategory>
#include <QPainter>
#include <QPixmap>
#include <limits>
#include <cmath>

#include "foundation/KitUtils.h"
#include "platform/rtl/MessageText.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win32/Gdi.h"

// Implements the drawing facade that keeps a fill, a stroke and a font, and forwards every shape,
// picture and state call to a back-end context chosen when the facade is built. The owned
// attribute objects report their changes through OnChanged into the guarded setters, which push
// them into the context, so the facade's copies and the context stay in step. Shapes are filled
// before they are stroked, and a texture fill is drawn as a picture over the shape's bounds rather
// than through the context. Pictures go through a draw-rectangle calculation, with SVG documents
// drawn whole and raster parts first copied into a bitmap of their own. Also here are the
// context's curve-flattening path conversion, a scoped back-end override, the picture-container
// lookup, and helpers for colour text and hit tests.
Q_LOGGING_CATEGORY(lcKitGraphics, "tf.graphics")

TF_PUBLISHED(TKitGraphicsContext, TObject) { return TPublished<TKitGraphicsContext>(); }

// Published properties; the two defaults given here match the values both constructors assign to
// URLColor and URLUnderline.
TF_PUBLISHED(TKitGraphics, TObject) {
  using G = TKitGraphics;
  return TPublished<G>()
      .Boolean("OptimizedHTMLDrawing", &G::OptimizedHTMLDrawing, &G::SetOptimizedHTMLDrawing)
      .Color("HighlightColor", &G::HighlightColor, &G::SetHighlightColor)
      .Color("HighlightTextColor", &G::HighlightTextColor, &G::SetHighlightTextColor)
      .Set("HighlightFontStyle", &G::HighlightFontStyle, &G::SetHighlightFontStyle)
      .Color("URLColor", &G::URLColor, &G::SetURLColor)
      .Default(0xFF0000)
      .Boolean("URLUnderline", &G::URLUnderline, &G::SetURLUnderline)
      .Default(true);
}

// ---------------------------------------------------------------------------
// Context

TCanvas* TKitGraphicsContext::Canvas() const { return FGraphics ? FGraphics->Canvas() : nullptr; }

// Fills before stroking so the outline lies on top of the interior; both calls get the same
// rectangle and modify mode.
void TKitGraphicsContext::FillAndDrawEllipse(TKitGraphicsFill* AFill, TKitGraphicsStroke* AStroke,
                                             const TRectF& ARect, TKitGraphicsModifyRectMode AModifyRectMode) {
  FillEllipse(AFill, ARect, AModifyRectMode);
  DrawEllipse(AStroke, ARect, AModifyRectMode);
}

// Builds a back-end path from the point list, opening a figure at each move and flattening each
// cubic curve into straight segments. A null or empty path still yields the freshly created, empty
// back-end path rather than null. Each curve point consumes two more entries as its second control
// point and end point, and it starts from the last point reached; a close does not change that
// point.
void* TKitGraphicsContext::ConvertToPath(TKitGraphicsPath* APath, float Flatness) {
  void* result = CreatePath();
  if (APath == nullptr || APath->Count() == 0) return result;
  // Flatness is the wanted segment length, floored at 0.05; a NaN passes through unchanged and
  // later forces the maximum segment count because the count it gives is not finite.
  const float step = (std::isnan(Flatness) || Flatness > 0.05f) ? Flatness : 0.05f;
  const TKitGraphicsPathPoints& points = APath->PathData();
  TPointF last;
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i) {
    const TKitGraphicsPathPoint& p = points[i];
    switch (p.Kind) {
      case gppMoveTo:
        PathOpen(result);
        PathMoveTo(result, p.Point);
        last = p.Point;
        break;
      case gppLineTo:
        PathLineTo(result, p.Point);
        last = p.Point;
        break;
      case gppCurveTo: {
        if (i + 2 >= n) {
          // A curve without its second control and end point: a line to what
          // there is, so that no point beyond the list is read.
          PathLineTo(result, points[n - 1].Point);
          last = points[n - 1].Point;
          // Setting i to n makes the loop's own increment leave the loop, so the control points
          // already consumed are not read again as kinds.
          i = n;
          break;
        }
        const TKitGraphicsPathCubicBezier bezier{last, p.Point, points[i + 1].Point, points[i + 2].Point};
        // A coarse 6-segment polyline measures the curve's length cheaply before choosing how
        // finely to flatten it.
        const TKitGraphicsPathPolygon probe = TKitGraphicsPath::CreateBezier(bezier, 6);
        double length = 0;
        for (size_t k = 1; k < probe.size(); ++k)
          length += std::hypot(double(probe[k].X) - probe[k - 1].X, double(probe[k].Y) - probe[k - 1].Y);
        // Example: a curve about 10 units long with a step of 0.5 gives a count of 20, so 20 line
        // segments; with a step of 8 the count rounds to 1 and the curve becomes a single line to
        // its end point.
        double count = length / step;
        // Unbounded coordinates must not turn into millions of segments.
        if (!std::isfinite(count) || count > TKitGraphicsPath::MaxCurveSegments)
          count = TKitGraphicsPath::MaxCurveSegments;
        const int segments = int(Round(count));
        if (segments >= 2) {
          for (const TPointF& s : TKitGraphicsPath::CreateBezier(bezier, segments)) PathLineTo(result, s);
        } else {
          PathLineTo(result, bezier[3]);
        }
        last = bezier[3];
        // Skips the second control point and end point that this curve just used.
        i += 2;
        break;
      }
      case gppClose:
        PathClose(result);
        break;
    }
  }
  return result;
}

// ---------------------------------------------------------------------------
// Back-end choice

namespace {

// Process-wide factory installed by TKitGraphicsContextOverride; while it is empty, CreateContext
// falls back to the native or general back-end.
TKitGraphicsContextFactory& ContextOverride() {
  static TKitGraphicsContextFactory factory;
  return factory;
}

// Process-wide resolver from a picture container and a name to a picture; until
// SetPictureContainerLookup installs one, every container lookup returns null.
TKitGraphics::TPictureContainerLookup& PictureLookup() {
  static TKitGraphics::TPictureContainerLookup lookup;
  return lookup;
}

// Treats a missing picture, a picture without a graphic and an empty graphic alike, so that
// callers need only one test.
bool PictureEmpty(TPicture* APicture) {
  return APicture == nullptr || APicture->Graphic() == nullptr || APicture->Graphic()->Empty();
}

// Narrows the double coordinates used by the facade's overloads to the float rectangle the
// contexts take.
TRectF RectF(double L, double T, double R, double B) { return TRectF(float(L), float(T), float(R), float(B)); }

}  // namespace

// Scoped override: keeps the current factory and installs the given one until destruction, which
// puts the saved one back. Nested overrides must therefore end in reverse order, and only facades
// constructed while it is alive are affected, because CreateContext reads the factory only at
// construction.
TKitGraphicsContextOverride::TKitGraphicsContextOverride(TKitGraphicsContextFactory AFactory)
    : FSaved(ContextOverride()) {
  ContextOverride() = std::move(AFactory);
}

TKitGraphicsContextOverride::~TKitGraphicsContextOverride() { ContextOverride() = std::move(FSaved); }

// One shared colour set for the control parts, created on first use and kept for the life of the
// process.
TKitGraphicsControlPartColors& ControlPartColors() {
  static TKitGraphicsControlPartColors colors;
  return colors;
}

// Replaces the resolver for every facade at once, not only this one.
void TKitGraphics::SetPictureContainerLookup(TPictureContainerLookup ALookup) { PictureLookup() = std::move(ALookup); }

// ---------------------------------------------------------------------------
// Construction

TKitGraphics::TKitGraphics(TCanvas* ACanvas, bool ANative) {
  // The canvas is borrowed, not owned, and the context gets a nominal 1 by 1 size. The three Set
  // calls must follow CreateAttributes: they pass the facade's own objects, so nothing is copied
  // and only the context takes up the initial fill, stroke and font.
  FNative = ANative;
  FActiveCanvas = ACanvas;
  CreateContext(ANative);
  Context()->SetSize(1, 1);
  CreateAttributes();
  FHighlightColor = 0xFF0000;
  FHighlightTextColor = 0xFFFFFF;
  FHighlightFontStyles = {};
  FURLColor = 0xFF0000;
  FURLUnderline = true;
  SetFill(FFill.get());
  SetStroke(FStroke.get());
  SetFont(FFont.get());
}

// Owns a bitmap of the requested size, with negative sizes clamped to zero, and draws on that
// bitmap's canvas; the context is sized from the raw arguments.
TKitGraphics::TKitGraphics(TBitmapCanvasTag, int AWidth, int AHeight, bool ANative) {
  FNative = ANative;
  FBitmap = std::make_unique<TBitmap>();
  FBitmap->SetSize(std::max(AWidth, 0), std::max(AHeight, 0));
  FActiveCanvas = FBitmap->Canvas();
  CreateContext(ANative);
  Context()->SetSize(float(AWidth), float(AHeight));
  CreateAttributes();
  FURLColor = 0xFF0000;
  FURLUnderline = true;
  SetFill(FFill.get());
  SetStroke(FStroke.get());
  SetFont(FFont.get());
}

std::unique_ptr<TKitGraphics> TKitGraphics::CreateNative(TCanvas* ACanvas) {
  return std::make_unique<TKitGraphics>(ACanvas, true);
}

// The trailing flag is accepted but not used; the constructor is reached through new because it
// takes a private tag type.
std::unique_ptr<TKitGraphics> TKitGraphics::CreateBitmapCanvas(int AWidth, int AHeight, bool ANative, bool) {
  return std::unique_ptr<TKitGraphics>(new TKitGraphics(TBitmapCanvasTag{}, AWidth, AHeight, ANative));
}

std::unique_ptr<TKitGraphics> TKitGraphics::CreateNativeBitmapCanvas(int AWidth, int AHeight) {
  return CreateBitmapCanvas(AWidth, AHeight, true, true);
}

// An installed override replaces both built-in back-ends. The created context is stored in the
// native or the general slot according to ANative.
void TKitGraphics::CreateContext(bool ANative) {
  TKitGraphicsContextFactory factory =
      ContextOverride() ? ContextOverride() : (ANative ? GetNativeContextClass() : GetGeneralContextClass());
  if (ANative)
    FContextNative = factory(this);
  else
    FContextGeneral = factory(this);
}

// Defaults are a solid fill and a solid stroke with the colour values shown, and a default font.
// Each OnChanged handler sends its object back through the matching setter, which updates the
// context; the setter's guard stops the copy step inside that setter from starting the handler a
// second time.
void TKitGraphics::CreateAttributes() {
  FFill = std::make_unique<TKitGraphicsFill>(gfkSolid, 0xFFFFFF);
  FStroke = std::make_unique<TKitGraphicsStroke>(gskSolid, 0xC0C0C0);
  FFont = std::make_unique<TKitGraphicsFont>();
  FFill->OnChanged = [this](TObject*) { SetFill(FFill.get()); };
  FStroke->OnChanged = [this](TObject*) { SetStroke(FStroke.get()); };
  FFont->OnChanged = [this](TObject*) { SetFont(FFont.get()); };
}

// Contexts go first, then the change handlers are cleared, because those handlers capture this
// facade and must not run once it is being destroyed.
TKitGraphics::~TKitGraphics() {
  FContextNative.reset();
  FContextGeneral.reset();
  if (FFont) FFont->OnChanged = nullptr;
  if (FFill) FFill->OnChanged = nullptr;
  if (FStroke) FStroke->OnChanged = nullptr;
  FPictureContainer = nullptr;
  FImageList = nullptr;
}

// ---------------------------------------------------------------------------
// Attributes

#define KIT_GRAPHICS_SETTER(Name, Type, Update) \
  void TKitGraphics::Name(Type AValue) {        \
    if (FBlockUpdate > 0) return;               \
    ++FBlockUpdate;                             \
    try {                                       \
      Context()->Name(AValue);                  \
      Update;                                   \
    } catch (...) {                             \
      --FBlockUpdate;                           \
      throw;                                    \
    }                                           \
    --FBlockUpdate;                             \
  }

// Each setter forwards the value to the context, then updates the facade's own attribute.
// FBlockUpdate is raised around both steps and restored even when an exception escapes. Example:
// SetFillColor calls FFill->SetColor, whose OnChanged calls SetFill; that nested call sees
// FBlockUpdate at 1 and returns at once, so the context gets the colour once and no endless loop
// follows. The same guard means a setter called from inside another setter's update is silently
// dropped.
KIT_GRAPHICS_SETTER(SetFill, TKitGraphicsFill*, if (AValue != FFill.get()) FFill->Assign(AValue))
KIT_GRAPHICS_SETTER(SetStroke, TKitGraphicsStroke*, if (AValue != FStroke.get()) FStroke->Assign(AValue))
KIT_GRAPHICS_SETTER(SetFont, TKitGraphicsFont*, if (AValue != FFont.get()) FFont->AssignSource(AValue))
KIT_GRAPHICS_SETTER(SetFillKind, TKitGraphicsFillKind, FFill->SetKind(AValue))
KIT_GRAPHICS_SETTER(SetFillColor, TColor, FFill->SetColor(AValue))
KIT_GRAPHICS_SETTER(SetFontColor, TColor, FFont->SetColor(AValue))
KIT_GRAPHICS_SETTER(SetFontName, const QString&, FFont->SetName(AValue))
KIT_GRAPHICS_SETTER(SetFontSize, int, FFont->SetSize(AValue))
KIT_GRAPHICS_SETTER(SetFontStyles, TFontStyles, FFont->SetStyle(AValue))
KIT_GRAPHICS_SETTER(SetStrokeKind, TKitGraphicsStrokeKind, FStroke->SetKind(AValue))
KIT_GRAPHICS_SETTER(SetStrokeColor, TColor, FStroke->SetColor(AValue))
KIT_GRAPHICS_SETTER(SetStrokeWidth, float, FStroke->SetWidth(AValue))

#undef KIT_GRAPHICS_SETTER

void TKitGraphics::Assign(TKitGraphics* ASource) {
  // A null source is ignored. Each attribute is copied inside its own BeginUpdate/EndUpdate
  // bracket, and any context update goes through that attribute's OnChanged handler rather than
  // directly from here.
  if (ASource == nullptr) return;
  FFill->BeginUpdate();
  FFill->Assign(ASource->Fill());
  FFill->EndUpdate();
  FStroke->BeginUpdate();
  FStroke->Assign(ASource->Stroke());
  FStroke->EndUpdate();
  FFont->BeginUpdate();
  FFont->AssignSource(ASource->Font());
  FFont->EndUpdate();
}

// ---------------------------------------------------------------------------
// State

void TKitGraphics::BeginScene() { Context()->BeginScene(); }
void TKitGraphics::EndScene() { Context()->EndScene(); }
void TKitGraphics::BeginPrinting() { Context()->BeginPrinting(); }
void TKitGraphics::EndPrinting() { Context()->EndPrinting(); }
void TKitGraphics::StartSpecialPen() { Context()->StartSpecialPen(); }
void TKitGraphics::StopSpecialPen() { Context()->StopSpecialPen(); }
TKitGraphicsMatrix TKitGraphics::GetMatrix() { return Context()->GetMatrix(); }
void TKitGraphics::SetMatrix(const TKitGraphicsMatrix& AMatrix) { Context()->SetMatrix(AMatrix); }
void TKitGraphics::ClipRect(const TRectF& ARect) { Context()->ClipRect(ARect); }
// Integer rectangles are converted and clipped through the float overload.
void TKitGraphics::ClipRect(const TRect& ARect) { ClipRect(RectToRectF(ARect)); }

// With ACanvasOnly false, the state also holds copies of the fill, stroke and font. The caller
// receives ownership of the returned state and is expected to hand it to RestoreState, which
// deletes it.
TKitGraphicsSaveState* TKitGraphics::SaveState(bool ACanvasOnly) {
  auto state = std::make_unique<TKitGraphicsSaveState>();
  if (!ACanvasOnly) {
    state->Fill()->Assign(FFill.get());
    state->Stroke()->Assign(FStroke.get());
    state->Font()->AssignSource(FFont.get());
  }
  Context()->SaveState(state.get());
  return state.release();
}

// Takes ownership of AState at once, so the state is deleted on every path, including a null or an
// exception. Attributes are restored through the setters, which updates both the facade's objects
// and the context, before the context restores its own state.
void TKitGraphics::RestoreState(TKitGraphicsSaveState* AState, bool ACanvasOnly) {
  std::unique_ptr<TKitGraphicsSaveState> owned(AState);
  if (!owned) return;
  if (!ACanvasOnly) {
    SetFill(owned->Fill());
    SetStroke(owned->Stroke());
    SetFont(owned->Font());
  }
  Context()->RestoreState(owned.get());
}

// ---------------------------------------------------------------------------
// Shapes

bool TKitGraphics::FillVisible() const {
  // A texture fill counts as visible whatever its colour, because the texture itself supplies the
  // pixels.
  return (FFill->Color() != gcNoColor && FFill->Kind() != gfkNone) || FFill->Kind() == gfkTexture;
}

// A stroke is skipped when it has no colour or its kind is none.
bool TKitGraphics::StrokeVisible() const { return FStroke->Color() != gcNoColor && FStroke->Kind() != gskNone; }

void TKitGraphics::DrawLine(const TPointF& AFromPoint, const TPointF& AToPoint,
                            TKitGraphicsModifyPointMode AModifyPointModeFrom,
                            TKitGraphicsModifyPointMode AModifyPointModeTo) {
  if (StrokeVisible())
    Context()->DrawLine(FStroke.get(), AFromPoint, AToPoint, AModifyPointModeFrom, AModifyPointModeTo);
}

void TKitGraphics::DrawLine(const TPoint& AFromPoint, const TPoint& AToPoint,
                            TKitGraphicsModifyPointMode AModifyPointModeFrom,
                            TKitGraphicsModifyPointMode AModifyPointModeTo) {
  DrawLine(PointToPointF(AFromPoint), PointToPointF(AToPoint), AModifyPointModeFrom, AModifyPointModeTo);
}

// A texture is drawn over the polygon's bounding rectangle, taken from a temporary path; the
// polygon's outline is not used as a clip here.
void TKitGraphics::DrawPolygon(const TKitGraphicsPathPolygon& APolygon) {
  if (FillVisible()) {
    if (FFill->Kind() == gfkTexture) {
      TKitGraphicsPath path;
      path.AddPolygon(APolygon);
      DrawTexture(path.GetBounds());
    } else {
      Context()->FillPolygon(FFill.get(), APolygon);
    }
  }
  if (StrokeVisible()) Context()->DrawPolygon(FStroke.get(), APolygon);
}

// A polyline has no texture branch: any visible fill, a texture included, goes to the context's
// FillPolyline.
void TKitGraphics::DrawPolyline(const TKitGraphicsPathPolygon& APolyline) {
  if (FillVisible()) Context()->FillPolyline(FFill.get(), APolyline);
  if (StrokeVisible()) Context()->DrawPolyline(FStroke.get(), APolyline);
}

void TKitGraphics::DrawPath(TKitGraphicsPath* APath, TKitGraphicsPathDrawMode APathMode) {
  if (APath == nullptr) return;
  if (FillVisible()) {
    if (FFill->Kind() == gfkTexture)
      DrawTexture(APath->GetBounds());
    else
      Context()->FillPath(FFill.get(), APath, APathMode);
  }
  if (StrokeVisible()) Context()->DrawPath(FStroke.get(), APath, APathMode);
}

// This test differs from FillVisible: a texture fill whose colour is gcNoColor is not drawn here.
// A texture is drawn over the bounds of a temporary arc path.
void TKitGraphics::DrawArc(const TPointF& Center, const TPointF& Radius, float StartAngle, float SweepAngle) {
  if (FFill->Color() != gcNoColor && FFill->Kind() != gfkNone) {
    if (FFill->Kind() == gfkTexture) {
      TKitGraphicsPath path;
      path.AddArc(Center, Radius, StartAngle, SweepAngle);
      DrawTexture(path.GetBounds());
    } else {
      Context()->FillArc(FFill.get(), Center, Radius, StartAngle, SweepAngle);
    }
  }
  if (StrokeVisible()) Context()->DrawArc(FStroke.get(), Center, Radius, StartAngle, SweepAngle);
}

void TKitGraphics::DrawArc(const TPoint& Center, const TPoint& Radius, int StartAngle, int SweepAngle) {
  DrawArc(PointToPointF(Center), PointToPointF(Radius), float(StartAngle), float(SweepAngle));
}

// Core rectangle drawer that every other overload reaches; ASides limits only the stroke, and the
// fill always covers the whole rectangle.
void TKitGraphics::DrawRectangle(double ALeft, double ATop, double ARight, double ABottom, TKitGraphicsSides ASides,
                                 TKitGraphicsModifyRectMode AModifyRectMode) {
  const TRectF r = RectF(ALeft, ATop, ARight, ABottom);
  if (FillVisible()) {
    if (FFill->Kind() == gfkTexture)
      DrawTexture(r);
    else
      Context()->FillRect(FFill.get(), r, AModifyRectMode);
  }
  if (StrokeVisible()) Context()->DrawRect(FStroke.get(), r, ASides, AModifyRectMode);
}

void TKitGraphics::DrawRectangle(double ALeft, double ATop, double ARight, double ABottom,
                                 TKitGraphicsModifyRectMode AModifyRectMode) {
  DrawRectangle(ALeft, ATop, ARight, ABottom, AllSides(), AModifyRectMode);
}
void TKitGraphics::DrawRectangle(const TRectF& ARect, TKitGraphicsModifyRectMode AModifyRectMode) {
  DrawRectangle(double(ARect.Left), double(ARect.Top), double(ARect.Right), double(ARect.Bottom), AllSides(),
                AModifyRectMode);
}
void TKitGraphics::DrawRectangle(const TRectF& ARect, TKitGraphicsSides ASides,
                                 TKitGraphicsModifyRectMode AModifyRectMode) {
  DrawRectangle(double(ARect.Left), double(ARect.Top), double(ARect.Right), double(ARect.Bottom), ASides,
                AModifyRectMode);
}
void TKitGraphics::DrawRectangle(int ALeft, int ATop, int ARight, int ABottom,
                                 TKitGraphicsModifyRectMode AModifyRectMode) {
  DrawRectangle(double(ALeft), double(ATop), double(ARight), double(ABottom), AllSides(), AModifyRectMode);
}
void TKitGraphics::DrawRectangle(int ALeft, int ATop, int ARight, int ABottom, TKitGraphicsSides ASides,
                                 TKitGraphicsModifyRectMode AModifyRectMode) {
  DrawRectangle(double(ALeft), double(ATop), double(ARight), double(ABottom), ASides, AModifyRectMode);
}
void TKitGraphics::DrawRectangle(const TRect& ARect, TKitGraphicsModifyRectMode AModifyRectMode) {
  DrawRectangle(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom, AllSides(), AModifyRectMode);
}
void TKitGraphics::DrawRectangle(const TRect& ARect, TKitGraphicsSides ASides,
                                 TKitGraphicsModifyRectMode AModifyRectMode) {
  DrawRectangle(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom, ASides, AModifyRectMode);
}

// Core ellipse drawer. The combined call is made only when both parts show and the fill is not a
// texture, since a texture is drawn by the facade and not by the context.
void TKitGraphics::DrawEllipse(double ALeft, double ATop, double ARight, double ABottom,
                               TKitGraphicsModifyRectMode AModifyRectMode) {
  const TRectF r = RectF(ALeft, ATop, ARight, ABottom);
  // Fill then stroke, both handed over at once so that a back-end may draw
  // them in one pass.
  if (FFill->Kind() != gfkTexture && FillVisible() && StrokeVisible()) {
    Context()->FillAndDrawEllipse(FFill.get(), FStroke.get(), r, AModifyRectMode);
    return;
  }
  if (FillVisible()) {
    if (FFill->Kind() == gfkTexture)
      DrawTexture(r);
    else
      Context()->FillEllipse(FFill.get(), r, AModifyRectMode);
  }
  if (StrokeVisible()) Context()->DrawEllipse(FStroke.get(), r, AModifyRectMode);
}
void TKitGraphics::DrawEllipse(int ALeft, int ATop, int ARight, int ABottom,
                               TKitGraphicsModifyRectMode AModifyRectMode) {
  DrawEllipse(double(ALeft), double(ATop), double(ARight), double(ABottom), AModifyRectMode);
}
void TKitGraphics::DrawEllipse(const TRectF& ARect, TKitGraphicsModifyRectMode AModifyRectMode) {
  DrawEllipse(double(ARect.Left), double(ARect.Top), double(ARect.Right), double(ARect.Bottom), AModifyRectMode);
}
void TKitGraphics::DrawEllipse(const TRect& ARect, TKitGraphicsModifyRectMode AModifyRectMode) {
  DrawEllipse(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom, AModifyRectMode);
}

// The rounding and the corner set go to both the fill and the stroke, but a texture fill covers
// the full rectangle, square corners included.
void TKitGraphics::DrawRoundRectangle(double ALeft, double ATop, double ARight, double ABottom, float ARounding,
                                      TKitGraphicsCorners ACorners, TKitGraphicsModifyRectMode AModifyRectMode) {
  const TRectF r = RectF(ALeft, ATop, ARight, ABottom);
  if (FillVisible()) {
    if (FFill->Kind() == gfkTexture)
      DrawTexture(r);
    else
      Context()->FillRoundRect(FFill.get(), r, ARounding, ACorners, AModifyRectMode);
  }
  if (StrokeVisible()) Context()->DrawRoundRect(FStroke.get(), r, ARounding, ACorners, AModifyRectMode);
}
void TKitGraphics::DrawRoundRectangle(const TRectF& ARect, float ARounding, TKitGraphicsCorners ACorners,
                                      TKitGraphicsModifyRectMode AModifyRectMode) {
  DrawRoundRectangle(double(ARect.Left), double(ARect.Top), double(ARect.Right), double(ARect.Bottom), ARounding,
                     ACorners, AModifyRectMode);
}
void TKitGraphics::DrawRoundRectangle(int ALeft, int ATop, int ARight, int ABottom, int ARounding,
                                      TKitGraphicsCorners ACorners, TKitGraphicsModifyRectMode AModifyRectMode) {
  DrawRoundRectangle(double(ALeft), double(ATop), double(ARight), double(ABottom), float(ARounding), ACorners,
                     AModifyRectMode);
}
void TKitGraphics::DrawRoundRectangle(const TRect& ARect, int ARounding, TKitGraphicsCorners ACorners,
                                      TKitGraphicsModifyRectMode AModifyRectMode) {
  DrawRoundRectangle(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom, ARounding, ACorners, AModifyRectMode);
}

// Drawn whatever the stroke's visibility; the stroke is passed along with a separate colour, whose
// use is up to the context.
void TKitGraphics::DrawFocusRectangle(double ALeft, double ATop, double ARight, double ABottom, TColor AColor,
                                      TKitGraphicsModifyRectMode AModifyRectMode) {
  Context()->DrawFocusRectangle(FStroke.get(), RectF(ALeft, ATop, ARight, ABottom), AColor, AModifyRectMode);
}
void TKitGraphics::DrawFocusRectangle(int ALeft, int ATop, int ARight, int ABottom, TColor AColor,
                                      TKitGraphicsModifyRectMode AModifyRectMode) {
  DrawFocusRectangle(double(ALeft), double(ATop), double(ARight), double(ABottom), AColor, AModifyRectMode);
}
void TKitGraphics::DrawFocusRectangle(const TRect& ARect, TColor AColor, TKitGraphicsModifyRectMode AModifyRectMode) {
  DrawFocusRectangle(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom, AColor, AModifyRectMode);
}
void TKitGraphics::DrawFocusRectangle(const TRectF& ARect, TColor AColor,
                                      TKitGraphicsModifyRectMode AModifyRectMode) {
  DrawFocusRectangle(double(ARect.Left), double(ARect.Top), double(ARect.Right), double(ARect.Bottom), AColor,
                     AModifyRectMode);
}
// APath is passed on as given; there is no null check here.
void TKitGraphics::DrawFocusPath(TKitGraphicsPath* APath, TColor AColor) {
  Context()->DrawFocusPath(FStroke.get(), APath, AColor);
}

// ---------------------------------------------------------------------------
// Textures

void TKitGraphics::DrawTexture(const TRectF& ARect) {
  // Draws the fill's texture into ARect according to the fill's texture mode; an empty texture
  // draws nothing.
  TKitBitmap* texture = FFill->Texture();
  if (PictureEmpty(texture)) return;
  const float w = float(texture->Width());
  const float h = float(texture->Height());
  switch (FFill->TextureMode()) {
    case gtmOriginal: {
      // Original mode draws the texture unscaled from ARect's top-left corner, cut to the
      // rectangle. Example: a 64 by 64 texture in a 100 by 50 rectangle copies the texture's top
      // 64 by 50 part.
      const TRectF i = RectFIntersection(ARect, TRectF(ARect.Left, ARect.Top, ARect.Left + w, ARect.Top + h));
      DrawBitmapPart(TRectF(0, 0, i.Width(), i.Height()),
                     TRectF(ARect.Left, ARect.Top, ARect.Left + i.Width(), ARect.Top + i.Height()), texture, false,
                     false, false, false);
      break;
    }
    case gtmFit: {
      TRectF fitted = RectFFitIn(TRectF(0, 0, w, h), ARect);
      TRectF snapped;
      // Fit and centre snap their computed rectangle to whole pixels before drawing, so the
      // picture is not resampled across a fractional edge.
      RectFSnapToPixels(fitted, false, snapped, 1);
      DrawBitmapPart(TRectF(0, 0, w, h), snapped, texture, false, true, false, false);
      break;
    }
    case gtmStretch:
      DrawBitmapPart(TRectF(0, 0, w, h), ARect, texture, false, true, false, false);
      break;
    case gtmCenter: {
      TRectF centred = RectFCenterIn(TRectF(0, 0, w, h), ARect);
      TRectF snapped;
      RectFSnapToPixels(centred, false, snapped, 1);
      // The centred draw asks for aspect ratio and centring without stretch, so a texture larger
      // than the rectangle is scaled down to it, not cropped.
      DrawBitmapPart(TRectF(0, 0, w, h), snapped, texture, true, false, true, false);
      break;
    }
    case gtmTile:
      DrawTiledTexture(ARect, texture);
      break;
  }
}

// Repeats the texture across ARect, drawing only the tiles that meet the part of the surface that
// can actually show. A texture with no width or height, a non-finite rectangle, a missing canvas
// or an empty clip region draws nothing.
void TKitGraphics::DrawTiledTexture(const TRectF& ARect, TKitBitmap* ATexture) {
  const double w = ATexture->Width();
  const double h = ATexture->Height();
  if (!(w > 0 && h > 0)) return;
  const double left = ARect.Left, top = ARect.Top;
  double visLeft = std::min(ARect.Left, ARect.Right), visTop = std::min(ARect.Top, ARect.Bottom);
  double visRight = std::max(ARect.Left, ARect.Right), visBottom = std::max(ARect.Top, ARect.Bottom);
  if (!std::isfinite(visLeft) || !std::isfinite(visTop) || !std::isfinite(visRight) || !std::isfinite(visBottom))
    return;
  // Only the part that can show is tiled: the rectangle within the
  // surface's clip box and within the surface itself (a device context
  // without a clip of its own, or without a picture to draw on, still has a
  // size), taken back through the transform into the units the rectangle is
  // given in. Without a canvas nothing can show.
  TCanvas* canvas = FActiveCanvas;
  if (canvas == nullptr) return;
  {
    const HDC dc = canvas->Handle();
    // The surface's full device size, from HORZRES and VERTRES, is mapped into logical units as
    // the outer limit; the clip box, when GetClipBox succeeds, narrows it further, and an ERROR
    // result leaves only the device size in force.
    POINT device[2] = {POINT{0, 0}, POINT{GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)}};
    DPtoLP(dc, device, 2);
    double l = std::min(device[0].x, device[1].x), t = std::min(device[0].y, device[1].y);
    double r = std::max(device[0].x, device[1].x), b = std::max(device[0].y, device[1].y);
    RECT clip{};
    const int kind = GetClipBox(dc, &clip);
    if (kind == NULLREGION) return;
    if (kind != ERROR) {
      l = std::max(l, double(clip.left));
      t = std::max(t, double(clip.top));
      r = std::min(r, double(clip.right));
      b = std::min(b, double(clip.bottom));
    }
    if (!(r > l && b > t)) return;
    const TKitGraphicsMatrix m = GetMatrix();
    // The limit is in surface units, so it is mapped back through the inverse of the facade's
    // matrix, taking the bounds of all four mapped corners. An identity matrix, a default matrix
    // or a determinant below 1E-40 skips the mapping, which avoids inverting a singular matrix.
    if (m != TKitGraphicsMatrix::Identity() && m != TKitGraphicsMatrix() && std::fabs(m.Determinant()) >= 1E-40) {
      const TKitGraphicsMatrix inverse = m.Inverse();
      const TPointF corners[4] = {TPointF(float(l), float(t)), TPointF(float(r), float(t)), TPointF(float(l), float(b)),
                                  TPointF(float(r), float(b))};
      l = t = std::numeric_limits<double>::max();
      r = b = std::numeric_limits<double>::lowest();
      for (const TPointF& c : corners) {
        const TPointF p = MatrixMultiplyPoint(c, inverse);
        l = std::min(l, double(p.X));
        t = std::min(t, double(p.Y));
        r = std::max(r, double(p.X));
        b = std::max(b, double(p.Y));
      }
    }
    visLeft = std::max(visLeft, l);
    visTop = std::max(visTop, t);
    visRight = std::min(visRight, r);
    visBottom = std::min(visBottom, b);
  }
  if (!(visRight > visLeft && visBottom > visTop)) return;

  // A small texture over a large area is tiled a block of copies at a time
  // (at least 64 units each way), so that it takes a few drawing calls.
  TPicture* tile = ATexture;
  double tw = w, th = h;
  TBitmap blockBitmap;
  TPicture block;
  // Counts the tiles that would meet the visible part at the texture's own size, from the same
  // grid origin as the loop below.
  const double tiles = (std::ceil((visRight - left) / w) - std::floor((visLeft - left) / w)) *
                       (std::ceil((visBottom - top) / h) - std::floor((visTop - top) / h));
  const int kx = int(std::ceil(64.0 / w)), ky = int(std::ceil(64.0 / h));
  // Example: an 8 by 8 texture over 1000 by 1000 visible units needs 125 times 125 = 15625 tiles,
  // above 1024, so kx and ky are both 8 and one 64 by 64 block is built; the loop then draws about
  // 16 by 16 = 256 blocks. A texture already 64 units or more each way keeps kx and ky at 1 and is
  // never blocked.
  if (tiles > 1024 && (kx > 1 || ky > 1)) {
    const QImage one = ATexture->Graphic() ? ATexture->Graphic()->ToImage() : QImage();
    if (!one.isNull()) {
      QImage image(one.width() * kx, one.height() * ky, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::transparent);
      {
        QPainter p(&image);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawTiledPixmap(image.rect(), QPixmap::fromImage(one));
      }
      blockBitmap.AssignImage(image);
      // The block picture points at the local bitmap, and both live until the end of this method,
      // past the drawing loop that uses them.
      block.SetGraphic(&blockBitmap);
      tile = &block;
      tw = w * kx;
      th = h * ky;
    }
  }
  // The tiles that meet the visible part, counted from the rectangle's
  // top-left corner.
  const double firstColumn = std::floor((visLeft - left) / tw);
  const double lastColumn = std::ceil((visRight - left) / tw) - 1;
  const double firstRow = std::floor((visTop - top) / th);
  const double lastRow = std::ceil((visBottom - top) / th) - 1;
  for (double i = firstColumn; i <= lastColumn; ++i) {
    for (double j = firstRow; j <= lastRow; ++j) {
      const double x = left + i * tw, y = top + j * th;
      DrawBitmap(x, y, x + tw, y + th, tile, false, false, false, false);
    }
  }
}

// ---------------------------------------------------------------------------
// Pictures

void TKitGraphics::GetAspectSize(float& AWidth, float& AHeight, float AOriginalWidth, float AOriginalHeight,
                                 float ANewWidth, float ANewHeight, bool AAspectRatio, bool AStretch, bool) {
  // Computes the size a picture is drawn at. With aspect ratio kept, any non-positive size gives
  // zero; a picture smaller both ways than the target keeps its own size unless stretching is
  // asked for; otherwise it is scaled to the limiting side. Example: a 200 by 100 picture into 100
  // by 100: 100/100 is not above 200/100, so the result is 100 by 50. The last flag is not used.
  const float ow = AOriginalWidth, oh = AOriginalHeight, nw = ANewWidth, nh = ANewHeight;
  if (AAspectRatio) {
    if (ow <= 0 || oh <= 0 || nw <= 0 || nh <= 0) {
      AWidth = 0;
      AHeight = 0;
    } else if (ow < nw && oh < nh && !AStretch) {
      AWidth = ow;
      AHeight = oh;
    } else if (nw / nh > ow / oh) {
      AWidth = nh * ow / oh;
      AHeight = nh;
    } else {
      AWidth = nw;
      AHeight = nw * oh / ow;
    }
  } else if (AStretch) {
    AWidth = nw;
    AHeight = nh;
  } else {
    AWidth = ow;
    AHeight = oh;
  }
}

// Places the computed size in the target rectangle, at its top-left corner or, with centring or
// cropping, offset by half the spare space rounded to a whole unit. Example: a 100 by 50 result in
// a 100 by 100 target with centring is moved down by 25. A null picture gives an empty rectangle
// at the origin.
TRectF TKitGraphics::GetBitmapDrawRectangle(double ALeft, double ATop, double ARight, double ABottom,
                                            TPicture* ABitmap, bool AAspectRatio, bool AStretch, bool ACenter,
                                            bool ACropping) {
  if (ABitmap == nullptr) return TRectF(0, 0, 0, 0);
  float w = 0, h = 0;
  const double width = ARight - ALeft, height = ABottom - ATop;
  GetAspectSize(w, h, float(ABitmap->Width()), float(ABitmap->Height()), float(width), float(height), AAspectRatio,
                AStretch, ACropping);
  double x = 0, y = 0;
  if (ACenter || ACropping) {
    x = double(Round((width - w) / 2));
    y = double(Round((height - h) / 2));
  }
  return RectF(ALeft + x, ATop + y, ALeft + x + w, ATop + y + h);
}

TRectF TKitGraphics::GetBitmapDrawRectangle(const TRectF& ARect, TPicture* ABitmap, bool AAspectRatio, bool AStretch,
                                            bool ACenter, bool ACropping) {
  return GetBitmapDrawRectangle(double(ARect.Left), double(ARect.Top), double(ARect.Right), double(ARect.Bottom),
                                ABitmap, AAspectRatio, AStretch, ACenter, ACropping);
}

TRect TKitGraphics::GetBitmapDrawRectangle(const TRect& ARect, TPicture* ABitmap, bool AAspectRatio, bool AStretch,
                                           bool ACenter, bool ACropping) {
  const TRectF r = GetBitmapDrawRectangle(double(ARect.Left), double(ARect.Top), double(ARect.Right),
                                          double(ARect.Bottom), ABitmap, AAspectRatio, AStretch, ACenter, ACropping);
  // Each edge is rounded separately, so the width may differ by one unit from the rounded float
  // width.
  return TRect(int(Round(r.Left)), int(Round(r.Top)), int(Round(r.Right)), int(Round(r.Bottom)));
}

namespace {

// Only a TKitBitmap that reports an SVG document yields one; every other picture gives null and is
// treated as raster.
TKitSVGImport* SVGOf(TPicture* APicture) {
  auto* kit = dynamic_cast<TKitBitmap*>(APicture);
  return kit != nullptr && kit->HasSVG() ? kit->SVG() : nullptr;
}

}  // namespace

// Documents from the SVG engine draw through this facade, so its transform applies; any other SVG
// import draws straight onto the canvas.
void TKitGraphics::DrawSVG(TKitSVGImport* ASVG, const TRectF& ARect) {
  // The engine's document draws through a new GDI+ facade on this canvas,
  // after this facade's own transform, at the rectangle's exact place.
  if (auto* engine = dynamic_cast<TKitGraphicsSVGImport*>(ASVG))
    engine->Draw(this, ARect, true, true);
  else
    ASVG->Draw(Canvas(), ARect, true);
}

void TKitGraphics::DrawBitmap(double ALeft, double ATop, double ARight, double ABottom, TPicture* ABitmap,
                              bool AAspectRatio, bool AStretch, bool ACenter, bool ACropping) {
  // SVG pictures are checked before the graphic, since a picture holding an SVG is drawn from the
  // document; a raster picture is drawn whole into the computed rectangle at full opacity.
  if (ABitmap == nullptr) return;
  const TRectF d = GetBitmapDrawRectangle(ALeft, ATop, ARight, ABottom, ABitmap, AAspectRatio, AStretch, ACenter,
                                          ACropping);
  if (TKitSVGImport* svg = SVGOf(ABitmap)) {
    DrawSVG(svg, d);
    return;
  }
  if (ABitmap->Graphic() == nullptr) return;
  Context()->DrawBitmap(ABitmap->Graphic(), TRectF(0, 0, float(ABitmap->Width()), float(ABitmap->Height())), d, 1.0f);
}

void TKitGraphics::DrawBitmap(const TRectF& ARect, TPicture* ABitmap, bool AAspectRatio, bool AStretch, bool ACenter,
                              bool ACropping) {
  DrawBitmap(double(ARect.Left), double(ARect.Top), double(ARect.Right), double(ARect.Bottom), ABitmap, AAspectRatio,
             AStretch, ACenter, ACropping);
}
void TKitGraphics::DrawBitmap(int ALeft, int ATop, int ARight, int ABottom, TPicture* ABitmap, bool AAspectRatio,
                              bool AStretch, bool ACenter, bool ACropping) {
  DrawBitmap(double(ALeft), double(ATop), double(ARight), double(ABottom), ABitmap, AAspectRatio, AStretch, ACenter,
             ACropping);
}
void TKitGraphics::DrawBitmap(const TRect& ARect, TPicture* ABitmap, bool AAspectRatio, bool AStretch, bool ACenter,
                              bool ACropping) {
  DrawBitmap(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom, ABitmap, AAspectRatio, AStretch, ACenter, ACropping);
}
void TKitGraphics::DrawBitmap(int ALeft, int ATop, TPicture* ABitmap) {
  if (ABitmap == nullptr) return;
  // Draws the picture at its own size with its top-left at the given point; since target and
  // picture are the same size, centring adds no offset.
  DrawBitmap(ALeft, ATop, ALeft + ABitmap->Width(), ATop + ABitmap->Height(), ABitmap, true, false, true, false);
}
void TKitGraphics::DrawBitmap(float ALeft, float ATop, TPicture* ABitmap) {
  if (ABitmap == nullptr) return;
  DrawBitmap(double(ALeft), double(ATop), double(ALeft) + ABitmap->Width(), double(ATop) + ABitmap->Height(), ABitmap,
             true, false, true, false);
}

std::unique_ptr<TKitBitmap> TKitGraphics::DrawBitmapPartSync(double ASourceLeft, double ASourceTop,
                                                             double ASourceRight, double ASourceBottom,
                                                             double ADestinationLeft, double ADestinationTop,
                                                             double ADestinationRight, double ADestinationBottom,
                                                             TPicture* ABitmap, bool, bool, bool, bool) {
  // Copies a region of the picture into a new bitmap of the region's size by drawing the whole
  // picture shifted up and left by the region's origin. Example: the source 10,20 to 50,60 gives a
  // 40 by 40 bitmap with the picture drawn from -10,-20. Empty or inverted rectangles, SVG
  // pictures and a region that rounds to zero give null; the trailing flags are not used.
  if (ABitmap == nullptr) return nullptr;
  if (ADestinationRight <= ADestinationLeft || ADestinationBottom <= ADestinationTop) return nullptr;
  if (ASourceRight <= ASourceLeft || ASourceBottom <= ASourceTop) return nullptr;
  if (SVGOf(ABitmap) != nullptr) return nullptr;
  const int w = int(Round(ASourceRight - ASourceLeft));
  const int h = int(Round(ASourceBottom - ASourceTop));
  if (w <= 0 || h <= 0) return nullptr;
  std::unique_ptr<TKitGraphics> part = CreateBitmapCanvas(w, h, FNative, true);
  // Transparent pixels of the picture stay transparent in the part.
  part->Bitmap()->SetPixelFormat(pf32bit);
  part->Bitmap()->SetAlphaFormat(afPremultiplied);
  part->Bitmap()->SetSize(w, h);
  part->Context()->SetSize(float(w), float(h));
  part->BeginScene();
  part->DrawBitmap(-ASourceLeft, -ASourceTop, double(w) - ASourceLeft, double(h) - ASourceTop, ABitmap, false, false,
                   false, false);
  part->EndScene();
  auto result = std::make_unique<TKitBitmap>();
  result->Assign(part->Bitmap());
  return result;
}

void TKitGraphics::DrawBitmapPart(double ASourceLeft, double ASourceTop, double ASourceRight, double ASourceBottom,
                                  double ADestinationLeft, double ADestinationTop, double ADestinationRight,
                                  double ADestinationBottom, TPicture* ABitmap, bool AAspectRatio, bool AStretch,
                                  bool ACenter, bool ACropping) {
  // Raster pictures are drawn by copying the source region into a bitmap and drawing that into the
  // destination with the caller's flags. SVG documents cannot be cut this way, so the whole
  // document is drawn into the destination, and the source rectangle serves only the validity
  // check.
  if (ABitmap == nullptr) return;
  if (ADestinationRight <= ADestinationLeft || ADestinationBottom <= ADestinationTop) return;
  if (ASourceRight <= ASourceLeft || ASourceBottom <= ASourceTop) return;
  if (TKitSVGImport* svg = SVGOf(ABitmap)) {
    // The whole document into the destination, as DrawBitmap draws it.
    DrawSVG(svg, GetBitmapDrawRectangle(ADestinationLeft, ADestinationTop, ADestinationRight, ADestinationBottom,
                                        ABitmap, AAspectRatio, AStretch, ACenter, ACropping));
    return;
  }
  std::unique_ptr<TKitBitmap> part =
      DrawBitmapPartSync(ASourceLeft, ASourceTop, ASourceRight, ASourceBottom, ADestinationLeft, ADestinationTop,
                         ADestinationRight, ADestinationBottom, ABitmap, AAspectRatio, AStretch, ACenter, ACropping);
  if (part)
    DrawBitmap(ADestinationLeft, ADestinationTop, ADestinationRight, ADestinationBottom, part.get(), AAspectRatio,
               AStretch, ACenter, ACropping);
}

void TKitGraphics::DrawBitmapPart(const TRectF& S, const TRectF& D, TPicture* ABitmap, bool AAspectRatio,
                                  bool AStretch, bool ACenter, bool ACropping) {
  DrawBitmapPart(S.Left, S.Top, S.Right, S.Bottom, D.Left, D.Top, D.Right, D.Bottom, ABitmap, AAspectRatio, AStretch,
                 ACenter, ACropping);
}
void TKitGraphics::DrawBitmapPart(const TRect& S, const TRect& D, TPicture* ABitmap, bool AAspectRatio, bool AStretch,
                                  bool ACenter, bool ACropping) {
  DrawBitmapPart(S.Left, S.Top, S.Right, S.Bottom, D.Left, D.Top, D.Right, D.Bottom, ABitmap, AAspectRatio, AStretch,
                 ACenter, ACropping);
}

TPicture* TKitGraphics::GetBitmapFromPictureContainer(TPictureContainer* APictureContainer, const QString& AName,
                                                      bool AApplyScale, float AScale) {
  // Needs a container, a name and an installed lookup. With scaling, the name joined by an
  // underscore to FloatToStr of the scale is tried first, then the plain name; a scale of zero or
  // less means the DPI scale.
  if (APictureContainer == nullptr || AName.isEmpty() || !PictureLookup()) return nullptr;
  if (AApplyScale) {
    const float scale = AScale > 0 ? AScale : TKitUtils::GetDPIScale(nullptr);
    const QString scaled = AName + QLatin1Char('_') + FloatToStr(double(scale));
    if (TPicture* found = PictureLookup()(APictureContainer, scaled)) return found;
  }
  return PictureLookup()(APictureContainer, AName);
}

void TKitGraphics::DrawBitmapWithName(const TRectF& ARect, const QString& ABitmapName, bool AApplyScale, float AScale,
                                      bool AAspectRatio, bool AStretch, bool ACenter, bool ACropping) {
  if (TPicture* b = GetBitmapFromPictureContainer(FPictureContainer, ABitmapName, AApplyScale, AScale))
    DrawBitmap(ARect, b, AAspectRatio, AStretch, ACenter, ACropping);
}
void TKitGraphics::DrawBitmapWithName(const TRect& ARect, const QString& ABitmapName, bool AApplyScale, float AScale,
                                      bool AAspectRatio, bool AStretch, bool ACenter, bool ACropping) {
  DrawBitmapWithName(RectToRectF(ARect), ABitmapName, AApplyScale, AScale, AAspectRatio, AStretch, ACenter, ACropping);
}

void TKitGraphics::DrawScaledBitmap(const TRectF& ARect, TKitScaledBitmaps* ABitmaps, float AScale, bool AAspectRatio,
                                    bool AStretch, bool ACenter, bool ACropping) {
  if (ABitmaps == nullptr) return;
  // Prefers the item's own bitmap for the scale; if that is empty, the container is searched by
  // the item's name with scaling, and if that also fails, by the plain name, since
  // DrawBitmapWithName ignores the scale when scaling is off. The unadjusted AScale is passed on,
  // so a non-positive value again picks the DPI scale inside the lookup.
  const float scale = AScale > 0 ? AScale : TKitUtils::GetDPIScale(nullptr);
  TKitScaledBitmap* item = ABitmaps->GetItemByScale(scale);
  if (item == nullptr) return;
  if (!PictureEmpty(item->Bitmap())) {
    DrawBitmap(ARect, item->Bitmap(), AAspectRatio, AStretch, ACenter, ACropping);
    return;
  }
  TPicture* b = GetBitmapFromPictureContainer(FPictureContainer, item->BitmapName(), true, AScale);
  if (!PictureEmpty(b))
    DrawBitmap(ARect, b, AAspectRatio, AStretch, ACenter, ACropping);
  else
    DrawBitmapWithName(ARect, item->BitmapName(), false, item->Scale(), AAspectRatio, AStretch, ACenter, ACropping);
}
void TKitGraphics::DrawScaledBitmap(const TRect& ARect, TKitScaledBitmaps* ABitmaps, float AScale, bool AAspectRatio,
                                    bool AStretch, bool ACenter, bool ACropping) {
  DrawScaledBitmap(RectToRectF(ARect), ABitmaps, AScale, AAspectRatio, AStretch, ACenter, ACropping);
}

TPicture* TKitGraphics::GetScaledBitmap(TKitScaledBitmaps* ABitmaps, float AScale,
                                        TPictureContainer* APictureContainer) {
  // The same search order as DrawScaledBitmap, with an explicit container; an empty result at
  // every step gives null rather than an empty picture.
  if (ABitmaps == nullptr) return nullptr;
  const float scale = AScale > 0 ? AScale : TKitUtils::GetDPIScale(nullptr);
  TKitScaledBitmap* item = ABitmaps->GetItemByScale(scale);
  if (item == nullptr) return nullptr;
  if (!PictureEmpty(item->Bitmap())) return item->Bitmap();
  TPicture* b = GetBitmapFromPictureContainer(APictureContainer, item->BitmapName(), true, AScale);
  if (!PictureEmpty(b)) return b;
  b = GetBitmapFromPictureContainer(APictureContainer, item->BitmapName(), false, AScale);
  return PictureEmpty(b) ? nullptr : b;
}

// ---------------------------------------------------------------------------
// Colours and hit tests

Byte TKitGraphics::GetColorRed(TColor AColor) { return Byte(ColorToRGB(AColor) & 0xFF); }
// TColor keeps red in the low byte, green in the next and blue in the third, after ColorToRGB has
// resolved the colour to an RGB value.
Byte TKitGraphics::GetColorGreen(TColor AColor) { return Byte((ColorToRGB(AColor) >> 8) & 0xFF); }
Byte TKitGraphics::GetColorBlue(TColor AColor) { return Byte((ColorToRGB(AColor) >> 16) & 0xFF); }

// Writes the three bytes as hexadecimal over the template's placeholder letters. Example: red
// 0x12, green 0x34 and blue 0x56 give "#123456".
QString TKitGraphics::ColorToHTML(TColor AColor) {
  static const char digits[] = "0123456789ABCDEF";
  const TColor c = ColorToRGB(AColor);
  QString result = QStringLiteral("#RRGGBB");
  const Byte bytes[3] = {GetColorRed(c), GetColorGreen(c), GetColorBlue(c)};
  for (int i = 0; i < 3; ++i) {
    result[1 + 2 * i] = QLatin1Char(digits[bytes[i] >> 4]);
    result[2 + 2 * i] = QLatin1Char(digits[bytes[i] & 15]);
  }
  return result;
}

namespace {

// Two hexadecimal digits as a byte; anything else raises the run-time's
// conversion error for the text read.
int HexByte(const QString& ADigits) {
  // Demands exactly two characters and no sign, since toInt would accept a leading sign or a
  // single digit.
  bool ok = false;
  const int v = ADigits.toInt(&ok, 16);
  if (!ok || ADigits.size() != 2 || ADigits.startsWith(QLatin1Char('+')) || ADigits.startsWith(QLatin1Char('-')))
    throw EConvertError(MessageText(RtlConsts::SInvalidInteger, {QLatin1Char('$') + ADigits}));
  return v;
}

}  // namespace

// Empty text gives gcNoColor. A four-character text is the short form, with each digit doubled:
// "#1a2" reads as 0x11, 0xaa and 0x22. Other lengths from 1 to 6 are refused, longer texts are
// read only up to their seventh character, and the first character is never checked.
TColor TKitGraphics::HTMLToColor(const QString& AHTML) {
  if (AHTML.isEmpty()) return gcNoColor;
  int r, g, b;
  if (AHTML.size() == 4) {
    r = HexByte(QString(2, AHTML[1]));
    g = HexByte(QString(2, AHTML[2]));
    b = HexByte(QString(2, AHTML[3]));
  } else {
    // Characters 2 to 7 are read: a shorter text is refused, not read past.
    if (AHTML.size() < 7) throw EConvertError(MessageText(RtlConsts::SInvalidInteger, {AHTML}));
    r = HexByte(AHTML.mid(1, 2));
    g = HexByte(AHTML.mid(3, 2));
    b = HexByte(AHTML.mid(5, 2));
  }
  // Packs red into the low byte and blue into the third, the same layout GetColorRed and
  // GetColorBlue read.
  return TColor(r + g * 256 + b * 65536);
}

TColor TKitGraphics::TextToColor(const QString& AText) {
  // Matching ignores case. A leading "cl", a "cla" that follows it, and then a "gc" are removed in
  // that order before the name is looked up in the colour list. A missing list, an unknown name or
  // an entry without a colour object all give 0.
  QString s = AText.toLower();
  if (s.startsWith(QLatin1String("cl"))) s.remove(0, 2);
  if (s.startsWith(QLatin1String("cla"))) s.remove(0, 3);
  if (s.startsWith(QLatin1String("gc"))) s.remove(0, 2);
  TStringList* list = GetColorList();
  if (list == nullptr) return 0;
  const int index = list->IndexOf(s);
  if (index < 0) return 0;
  auto* object = dynamic_cast<TKitGraphicsColorObject*>(list->Objects(index));
  return object ? object->Color() : 0;
}

bool TKitGraphics::PointInCircle(const TPointF& APoint, const TPointF& ACenter, float ARadius) {
  // Scales the offset by the radius and compares the squared length with 1, so points on the
  // circle count as inside; a zero or negative radius contains nothing.
  if (ARadius <= 0) return false;
  const double dx = (double(APoint.X) - ACenter.X) / ARadius;
  const double dy = (double(APoint.Y) - ACenter.Y) / ARadius;
  return dx * dx + dy * dy <= 1;
}

bool TKitGraphics::PointInPath(const TPointF& APoint, TKitGraphicsPath* APath) {
  // A null path contains no point.
  return APath != nullptr && APath->IsPointVisible(APoint);
}
bool TKitGraphics::PointInPath(const TPoint& APoint, TKitGraphicsPath* APath) {
  return PointInPath(PointToPointF(APoint), APath);
}
bool TKitGraphics::PointInPolygon(const TPointF& APoint, const TKitGraphicsPathPolygon& APolygon) {
  return PolygonContainsPoint(APoint, APolygon);
}
bool TKitGraphics::PointInPolygon(const TPoint& APoint, const TKitGraphicsPathPolygon& APolygon) {
  return PointInPolygon(PointToPointF(APoint), APolygon);
}
// Whether edges count as inside is decided by TRectF::Contains; the integer form converts both
// arguments to floats first.
bool TKitGraphics::PointInRect(const TPointF& APoint, const TRectF& ARect) { return ARect.Contains(APoint); }
bool TKitGraphics::PointInRect(const TPoint& APoint, const TRect& ARect) {
  return PointInRect(PointToPointF(APoint), RectToRectF(ARect));
}
