/*
 * Declares the abstract drawing back-end, the facade that owns and drives it, and the process-wide
 * hooks around them. A facade draws either on a borrowed canvas or on a bitmap it owns, builds its
 * context through a TKitGraphicsContextFactory (which a live TKitGraphicsContextOverride can
 * replace), and keeps the result in one of two owned slots chosen by its native flag. Callers set
 * fill, stroke and font on the facade, then issue shape, picture, text or control-part calls, and
 * the context receives each shape call together with the fill or stroke object to use. Two pieces
 * of state are shared by all facades: the control-part colours and the picture-container lookup,
 * both changed through free or static entry points. SaveState hands out a state object that the
 * matching RestoreState frees, so the two calls must be paired.
 */
#pragma once
// The drawing facade every custom-painted control of the library draws
// through, and the drawing-context interface behind it.
//
// TKitGraphicsContext is an abstract drawing surface: state setters,
// transforms, clipping, paths, text, outlines, fills and pictures. Two
// back-ends implement it: TKitGraphicsContextWin (GDI+, KitGraphics.Win) and
// TKitGraphicsContextGeneral (GDI on a plain canvas, KitGraphics.General).
//
// TKitGraphics owns one context, keeps a current fill, stroke and font in step
// with it, and decides what is drawn: the fill first, then the stroke, each
// only when it is visible (colour not -1, kind not "none"); texture fills are
// painted by the facade itself. The painters of control parts (buttons,
// check boxes, radio buttons, progress bars, glyph buttons) and the text
// operations (plain text to the back-end, marked-up text to the mini-HTML
// layout) live here too.
//
// In fills, strokes and the facade the colour -1 means "no colour".

#include <QString>
#include <QUuid>
#include <functional>
#include <memory>

#include "foundation/KitGraphicsTypes.h"
#include "foundation/KitTypes.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Graphics.h"

// Declared ahead because this header only holds or passes pointers to these classes, so their full
// definitions are not needed here.
class TKitGraphics;
class TPictureContainer;
class TCustomImageList;

// ---------------------------------------------------------------------------
// Drawing context

class TKitGraphicsContext : public TObject {
 public:
  TF_DECLARE_PUBLISHED(TKitGraphicsContext)
  TF_KIT_JSON_OPERATIONS
  explicit TKitGraphicsContext(TKitGraphics* AGraphics) : FGraphics(AGraphics) {}
  // The destructor is virtual through TObject, which the override keyword proves. That matters
  // because the factory hands back a std::unique_ptr to this base class, so each back-end is
  // destroyed through this destructor.
  ~TKitGraphicsContext() override = default;

  // Back-pointer to the facade that made this context. The context does not own it; the facade
  // owns the context, so the pointer stays valid for the context's whole life.
  TKitGraphics* Graphics() const { return FGraphics; }
  // The facade's canvas; null without a facade.
  TCanvas* Canvas() const;
  // Non-virtual wrapper: back-ends do not override this. They override GetNativeCanvas, and every
  // caller goes through this single entry.
  void* NativeCanvas() { return GetNativeCanvas(); }

  // The pointer is untyped and its real type depends on the back-end, so only code that knows
  // which back-end is active may cast it.
  virtual void* GetNativeCanvas() = 0;
  // A new, empty native path owned by the caller (may be null).
  virtual void* CreatePath() = 0;
  // The fill colour as the back-end currently holds it. It can differ from the facade's FFill only
  // if something reached the context without going through the facade.
  virtual TColor GetFillColor() = 0;
  // Measures only: it answers the rectangle AText would take inside ARect, and draws nothing. This
  // is the plain-text measure; marked-up text is measured by the facade's own layout instead.
  virtual TRectF CalculateText(const QString& AText, const TRectF& ARect, bool AWordWrapping) = 0;
  virtual TRectF SetTextAngle(const TRectF& ARect, float AAngle) = 0;
  virtual TKitGraphicsMatrix GetMatrix() = 0;
  virtual void Render() = 0;
  // The path functions below all act on a handle returned by CreatePath. The handle is untyped, so
  // a handle made by one back-end must not be passed to another.
  virtual void PathOpen(void* APath) = 0;
  virtual void PathMoveTo(void* APath, const TPointF& APoint) = 0;
  virtual void PathLineTo(void* APath, const TPointF& APoint) = 0;
  virtual void SetScale(float AScale) = 0;
  virtual void PathClose(void* APath) = 0;
  // The transform calls change the context's current matrix. GetMatrix and SetMatrix let a caller
  // keep that matrix and put it back afterwards.
  virtual void ResetClip() = 0;
  virtual void ResetTransform() = 0;
  virtual void ScaleTransform(float AX, float AY) = 0;
  virtual void RotateTransform(float AAngle) = 0;
  virtual void TranslateTransform(float AX, float AY) = 0;
  virtual void SetTextQuality(TKitGraphicsTextQuality ATextQuality) = 0;
  virtual void SetAntiAliasing(bool AAntiAliasing) = 0;
  virtual void SetShowAcceleratorChar(bool AShowAcceleratorChar) = 0;
  virtual void SetSize(float AWidth, float AHeight) = 0;
  virtual void ResetTextAngle(float AAngle) = 0;
  // Begin and End calls for scenes and printing come in pairs, which is how the facade's methods
  // of the same names are declared.
  virtual void BeginScene() = 0;
  virtual void EndScene() = 0;
  virtual void BeginPrinting() = 0;
  virtual void EndPrinting() = 0;
  virtual void StartSpecialPen() = 0;
  virtual void StopSpecialPen() = 0;
  // The state object is made by the facade's SaveState and freed by its RestoreState. The context
  // only reads it or fills it in and does not own it.
  virtual void RestoreState(TKitGraphicsSaveState* AState) = 0;
  virtual void SaveState(TKitGraphicsSaveState* AState) = 0;
  // Attribute setters. Per the facade's own comment, each facade setter reaches exactly one of
  // these once, so a back-end may treat every call here as a real change.
  virtual void SetFontSize(int ASize) = 0;
  virtual void SetFontColor(TColor AColor) = 0;
  virtual void SetFontName(const QString& AName) = 0;
  virtual void SetFont(TKitGraphicsFont* AFont) = 0;
  virtual void SetFontStyles(TFontStyles AStyle) = 0;
  virtual void SetMatrix(const TKitGraphicsMatrix& AMatrix) = 0;
  virtual void SetFill(TKitGraphicsFill* AFill) = 0;
  virtual void SetFillKind(TKitGraphicsFillKind AKind) = 0;
  virtual void SetFillColor(TColor AColor) = 0;
  virtual void SetStroke(TKitGraphicsStroke* AStroke) = 0;
  virtual void SetStrokeKind(TKitGraphicsStrokeKind AKind) = 0;
  virtual void SetStrokeColor(TColor AColor) = 0;
  virtual void SetStrokeWidth(float AWidth) = 0;
  // Shape calls carry the stroke or fill explicitly instead of using the current one. That way the
  // facade can pass its own FStroke or FFill after checking that it is visible. The two
  // modify-point modes adjust each end of the line separately.
  virtual void DrawLine(TKitGraphicsStroke* AStroke, const TPointF& AFromPoint, const TPointF& AToPoint,
                        TKitGraphicsModifyPointMode AModifyPointModeFrom,
                        TKitGraphicsModifyPointMode AModifyPointModeTo) = 0;
  // Polygon and polyline each come as a stroke call and a fill call. The facade decides which of
  // them to issue, filling first.
  virtual void DrawPolygon(TKitGraphicsStroke* AStroke, const TKitGraphicsPathPolygon& APolygon) = 0;
  virtual void FillPolygon(TKitGraphicsFill* AFill, const TKitGraphicsPathPolygon& APolygon) = 0;
  virtual void DrawPolyline(TKitGraphicsStroke* AStroke, const TKitGraphicsPathPolygon& APolyline) = 0;
  virtual void FillPolyline(TKitGraphicsFill* AFill, const TKitGraphicsPathPolygon& APolyline) = 0;
  // Angles are floats; the facade also has an int overload of DrawArc that accepts whole-number
  // angles.
  virtual void FillArc(TKitGraphicsFill* AFill, const TPointF& ACenter, const TPointF& ARadius, float AStartAngle,
                       float ASweepAngle) = 0;
  virtual void DrawArc(TKitGraphicsStroke* AStroke, const TPointF& ACenter, const TPointF& ARadius,
                       float AStartAngle, float ASweepAngle) = 0;
  // A rectangle can be drawn on chosen sides only (ASides), but a filled rectangle has no sides
  // choice because the whole area is always filled.
  virtual void FillRect(TKitGraphicsFill* AFill, const TRectF& ARect, TKitGraphicsModifyRectMode AModifyRectMode) = 0;
  virtual void DrawRect(TKitGraphicsStroke* AStroke, const TRectF& ARect, TKitGraphicsSides ASides,
                        TKitGraphicsModifyRectMode AModifyRectMode) = 0;
  virtual void FillRoundRect(TKitGraphicsFill* AFill, const TRectF& ARect, float ARounding,
                             TKitGraphicsCorners ACorners, TKitGraphicsModifyRectMode AModifyRectMode) = 0;
  virtual void DrawRoundRect(TKitGraphicsStroke* AStroke, const TRectF& ARect, float ARounding,
                             TKitGraphicsCorners ACorners, TKitGraphicsModifyRectMode AModifyRectMode) = 0;
  virtual void FillEllipse(TKitGraphicsFill* AFill, const TRectF& ARect, TKitGraphicsModifyRectMode AModifyRectMode) = 0;
  virtual void DrawEllipse(TKitGraphicsStroke* AStroke, const TRectF& ARect,
                           TKitGraphicsModifyRectMode AModifyRectMode) = 0;
  // Draws ASrcRect of the graphic into ADstRect at the given opacity. The facade works out both
  // rectangles before this is called.
  virtual void DrawBitmap(TGraphic* ABitmap, const TRectF& ASrcRect, const TRectF& ADstRect, float AOpacity) = 0;
  // Clipping narrows the drawable area; ResetClip removes it again. The facade's SaveState and
  // RestoreState can bracket a clip when it should not outlast a drawing step.
  virtual void ClipRect(const TRectF& ARect) = 0;
  virtual void ClipPath(TKitGraphicsPath* APath) = 0;
  // Focus outlines take an explicit colour in addition to the stroke, so a back-end has both and
  // must decide which one to use.
  virtual void DrawFocusPath(TKitGraphicsStroke* AStroke, TKitGraphicsPath* APath, TColor AColor) = 0;
  virtual void DrawFocusRectangle(TKitGraphicsStroke* AStroke, const TRectF& ARect, TColor AColor,
                                  TKitGraphicsModifyRectMode AModifyRectMode) = 0;
  // Plain text only. According to the facade's comment, marked-up text never reaches this call and
  // is laid out by the facade's mini-HTML instead.
  virtual void DrawText(const QString& AText, const TRectF& ARect, bool AWordWrapping,
                        TKitGraphicsTextAlign AHorizontalAlign, TKitGraphicsTextAlign AVerticalAlign,
                        TKitGraphicsTextTrimming ATrimming, float AAngle) = 0;
  // Path calls take the library's own path type, not a native handle. ConvertToPath turns that
  // type into a native path when a back-end needs one.
  virtual void DrawPath(TKitGraphicsStroke* AStroke, TKitGraphicsPath* APath, TKitGraphicsPathDrawMode APathMode) = 0;
  virtual void FillPath(TKitGraphicsFill* AFill, TKitGraphicsPath* APath, TKitGraphicsPathDrawMode APathMode) = 0;

  // An ellipse whose fill and stroke are both visible: FillEllipse, then
  // DrawEllipse. A back-end that can put down the same pixels in one pass
  // overrides it.
  virtual void FillAndDrawEllipse(TKitGraphicsFill* AFill, TKitGraphicsStroke* AStroke, const TRectF& ARect,
                                  TKitGraphicsModifyRectMode AModifyRectMode);

  // The graphics path as a native path, curves cut into line segments of
  // about Flatness units (0.05 at least); the caller owns the result.
  void* ConvertToPath(TKitGraphicsPath* APath, float Flatness);

 private:
  // Set once in the constructor and never changed afterwards, since no setter exists for it.
  TKitGraphics* FGraphics;
};

// Makes the context of a facade; the facade owns it.
using TKitGraphicsContextFactory = std::function<std::unique_ptr<TKitGraphicsContext>(TKitGraphics*)>;

// The GDI+ back-end's factory (see KitGraphics.Win).
TKitGraphicsContextFactory GetNativeContextClass();
// The GDI back-end's factory (see KitGraphics.General).
TKitGraphicsContextFactory GetGeneralContextClass();

// While alive, every facade created takes its context from AFactory instead
// of the back-end it asks for (used to observe what a facade hands on).
class TKitGraphicsContextOverride {
 public:
  // Construct this on the stack around the code to be observed. Facades created while it is alive
  // use AFactory instead of their normal back-end.
  explicit TKitGraphicsContextOverride(TKitGraphicsContextFactory AFactory);
  // Runs once per override object. Overrides nested on the stack therefore unwind in reverse order
  // of construction.
  ~TKitGraphicsContextOverride();
  // Copying is deleted, so a single object holds the saved factory and a single destructor runs
  // for it.
  TKitGraphicsContextOverride(const TKitGraphicsContextOverride&) = delete;
  TKitGraphicsContextOverride& operator=(const TKitGraphicsContextOverride&) = delete;

 private:
  // Holds a factory for as long as this override object lives.
  TKitGraphicsContextFactory FSaved;
};

// ---------------------------------------------------------------------------
// Control-part colours

// The colours of the control parts adapted to the style. All are 0 (black)
// until SetDefaultGraphicColors or a control's style initialisation writes
// them; the last writer decides them for every facade.
struct TKitGraphicsControlPartColors {
  // Each colour starts at 0 and only changes when something writes through ControlPartColors.
  TColor GlyphColor = 0;
  TColor Selection = 0;
  TColor BackgroundFill = 0;
  TColor BackgroundStroke = 0;
  TColor FocusedStroke = 0;
  TColor FocusedFill = 0;
  TColor DisabledStroke = 0;
  TColor DisabledFill = 0;
  TColor NormalStroke = 0;
  TColor NormalFill = 0;
  // The defaulted comparison checks all ten colours field by field. A caller can use it to tell
  // whether a style initialisation actually changed anything.
  bool operator==(const TKitGraphicsControlPartColors&) const = default;
};
// Returns a reference to one shared instance, not a copy. A write through it is seen by every
// later reader, including painters already in use.
TKitGraphicsControlPartColors& ControlPartColors();

// ---------------------------------------------------------------------------
// Export interface

// A control that paints its content into a given facade and rectangle.
class IKitGraphicsExport {
 public:
  // Compile-time identifier of this interface. Code that looks the interface up compares against
  // this value, so the value must stay as it is.
  static constexpr QUuid IID{0x481CA803, 0x8B50, 0x4545, 0xB2, 0x12, 0x57, 0xAC, 0x0D, 0x06, 0x5D, 0x09};
  // A virtual destructor lets an exporter be deleted through a pointer to this interface.
  virtual ~IKitGraphicsExport() = default;
  // The facade belongs to the caller. An implementation draws into it within ARect and does not
  // keep it.
  virtual void Export(TKitGraphics* AGraphics, const TRectF& ARect) = 0;
};

// ---------------------------------------------------------------------------
// Facade

// A marked-up text: "</" or "/>" in it, or "<BR>" in its upper-cased form.
bool KitGraphicsIsMarkedUp(const QString& AText);

// The facade owns its contexts, an optional bitmap and its fill, stroke and font. It only borrows
// its canvas (unless that canvas is the bitmap's), the picture container and the image list.
class TKitGraphics : public TObject {
 public:
  TF_DECLARE_PUBLISHED(TKitGraphics)
  TF_KIT_JSON_OPERATIONS
  // Draws on ACanvas with the GDI+ back-end (ANative) or the GDI one.
  TKitGraphics(TCanvas* ACanvas, bool ANative);
  // Create(ACanvas, True).
  static std::unique_ptr<TKitGraphics> CreateNative(TCanvas* ACanvas);
  // Draws on an owned bitmap of that size; AHighDPI has no effect.
  static std::unique_ptr<TKitGraphics> CreateBitmapCanvas(int AWidth, int AHeight, bool ANative, bool AHighDPI);
  // Unlike CreateBitmapCanvas, this takes no back-end flag and no high-DPI flag.
  static std::unique_ptr<TKitGraphics> CreateNativeBitmapCanvas(int AWidth, int AHeight);
  // After the body runs, the owned members are released in reverse order of declaration: font,
  // stroke, fill, bitmap, general context, native context.
  ~TKitGraphics() override;

  // These four getters return raw pointers to objects the facade owns. They are valid only while
  // the facade lives, and the caller must never delete them.
  TKitGraphicsFill* Fill() const { return FFill.get(); }
  TKitGraphicsStroke* Stroke() const { return FStroke.get(); }
  TKitGraphicsFont* Font() const { return FFont.get(); }
  TBitmap* Bitmap() const { return FBitmap.get(); }
  // Either the canvas passed at construction or, for a bitmap facade, the canvas of FBitmap. The
  // facade never owns a canvas it was handed.
  TCanvas* Canvas() const { return FActiveCanvas; }
  // Answers only the slot that matches FNative. If that slot is empty, the result is null, because
  // get() on an empty std::unique_ptr returns null.
  TKitGraphicsContext* Context() const { return FNative ? FContextNative.get() : FContextGeneral.get(); }
  bool Native() const { return FNative; }

  bool OptimizedHTMLDrawing() const { return FOptimizedHTMLDrawing; }
  // This setter and the ones below only store a value and reach no context. They take effect on
  // the next text or picture call that reads the value.
  void SetOptimizedHTMLDrawing(bool Value) { FOptimizedHTMLDrawing = Value; }
  TColor HighlightColor() const { return FHighlightColor; }
  void SetHighlightColor(TColor Value) { FHighlightColor = Value; }
  TColor HighlightTextColor() const { return FHighlightTextColor; }
  void SetHighlightTextColor(TColor Value) { FHighlightTextColor = Value; }
  TFontStyles HighlightFontStyle() const { return FHighlightFontStyles; }
  void SetHighlightFontStyle(TFontStyles Value) { FHighlightFontStyles = Value; }
  TCustomImageList* ImageList() const { return FImageList; }
  // Stores the pointer without taking ownership, so the image list must outlive the facade or be
  // reset to null first.
  void SetImageList(TCustomImageList* Value) { FImageList = Value; }
  TPictureContainer* PictureContainer() const { return FPictureContainer; }
  // Also borrowed; pictures looked up by name come from this container.
  void SetPictureContainer(TPictureContainer* Value) { FPictureContainer = Value; }
  TColor URLColor() const { return FURLColor; }
  void SetURLColor(TColor Value) { FURLColor = Value; }
  bool URLUnderline() const { return FURLUnderline; }
  void SetURLUnderline(bool Value) { FURLUnderline = Value; }

  // Attribute setters: each reaches the context exactly once.
  virtual void SetFill(TKitGraphicsFill* AFill);
  // These setters are virtual. A subclass that overrides one must still let the change reach the
  // context exactly once, as the setters' comment above promises.
  virtual void SetStroke(TKitGraphicsStroke* AStroke);
  virtual void SetFillKind(TKitGraphicsFillKind AKind);
  virtual void SetFillColor(TColor AColor);
  virtual void SetFontColor(TColor AColor);
  virtual void SetFontName(const QString& AName);
  virtual void SetFont(TKitGraphicsFont* AFont);
  virtual void SetFontSize(int ASize);
  virtual void SetFontStyles(TFontStyles AStyle);
  virtual void SetStrokeKind(TKitGraphicsStrokeKind AKind);
  virtual void SetStrokeColor(TColor AColor);
  virtual void SetStrokeWidth(float AWidth);
  // Fill, stroke and font of ASource, each reaching the context once.
  virtual void Assign(TKitGraphics* ASource);

  // Scene and printing calls are virtual here, while StartSpecialPen and StopSpecialPen below are
  // not, so subclasses can hook only the former.
  virtual void BeginScene();
  virtual void EndScene();
  virtual void BeginPrinting();
  virtual void EndPrinting();
  // Non-virtual, unlike its neighbours, so a subclass cannot change what it does.
  void StartSpecialPen();
  void StopSpecialPen();
  // Returns the matrix by value, so a caller can keep it across transforms and hand it back to
  // SetMatrix to undo them.
  virtual TKitGraphicsMatrix GetMatrix();
  virtual void SetMatrix(const TKitGraphicsMatrix& AMatrix);
  virtual void ClipRect(const TRectF& ARect);
  // Integer-rectangle form, for callers that hold a TRect.
  virtual void ClipRect(const TRect& ARect);
  // A new state (the caller hands it to RestoreState, which frees it).
  virtual TKitGraphicsSaveState* SaveState(bool ACanvasOnly = false);
  // After this returns, AState must not be used again, because RestoreState frees it.
  virtual void RestoreState(TKitGraphicsSaveState* AState, bool ACanvasOnly = false);

  // Shapes
  virtual void DrawLine(const TPointF& AFromPoint, const TPointF& AToPoint,
                        TKitGraphicsModifyPointMode AModifyPointModeFrom = gcpmRightDown,
                        TKitGraphicsModifyPointMode AModifyPointModeTo = gcpmRightDown);
  // Non-virtual, unlike the floating-point form, and it uses the same end-point defaults.
  void DrawLine(const TPoint& AFromPoint, const TPoint& AToPoint,
                TKitGraphicsModifyPointMode AModifyPointModeFrom = gcpmRightDown,
                TKitGraphicsModifyPointMode AModifyPointModeTo = gcpmRightDown);
  // Polygon and polyline are outlined with the current stroke. Polyline leaves the shape open.
  virtual void DrawPolygon(const TKitGraphicsPathPolygon& APolygon);
  virtual void DrawPolyline(const TKitGraphicsPathPolygon& APolyline);
  // Draws in polygon mode (pdmPolygon) by default.
  virtual void DrawPath(TKitGraphicsPath* APath, TKitGraphicsPathDrawMode APathMode = pdmPolygon);
  virtual void DrawArc(const TPointF& Center, const TPointF& Radius, float StartAngle, float SweepAngle);
  // Integer form with whole-number angles, non-virtual. A subclass changes arc drawing only
  // through the floating-point form.
  void DrawArc(const TPoint& Center, const TPoint& Radius, int StartAngle, int SweepAngle);
  // The only virtual DrawRectangle. A subclass that overrides it hides all the non-virtual
  // overloads below unless it brings them back with a using-declaration. Every overload defaults
  // to gcrmShrinkAll.
  virtual void DrawRectangle(double ALeft, double ATop, double ARight, double ABottom, TKitGraphicsSides ASides,
                             TKitGraphicsModifyRectMode AModifyRectMode = gcrmShrinkAll);
  void DrawRectangle(double ALeft, double ATop, double ARight, double ABottom,
                     TKitGraphicsModifyRectMode AModifyRectMode = gcrmShrinkAll);
  // Takes a TRectF with no sides argument.
  void DrawRectangle(const TRectF& ARect, TKitGraphicsModifyRectMode AModifyRectMode = gcrmShrinkAll);
  void DrawRectangle(const TRectF& ARect, TKitGraphicsSides ASides,
                     TKitGraphicsModifyRectMode AModifyRectMode = gcrmShrinkAll);
  void DrawRectangle(int ALeft, int ATop, int ARight, int ABottom,
                     TKitGraphicsModifyRectMode AModifyRectMode = gcrmShrinkAll);
  void DrawRectangle(int ALeft, int ATop, int ARight, int ABottom, TKitGraphicsSides ASides,
                     TKitGraphicsModifyRectMode AModifyRectMode = gcrmShrinkAll);
  // Takes a TRect with no sides argument.
  void DrawRectangle(const TRect& ARect, TKitGraphicsModifyRectMode AModifyRectMode = gcrmShrinkAll);
  void DrawRectangle(const TRect& ARect, TKitGraphicsSides ASides,
                     TKitGraphicsModifyRectMode AModifyRectMode = gcrmShrinkAll);
  // The only virtual DrawEllipse; the same name-hiding rule as DrawRectangle applies to
  // subclasses.
  virtual void DrawEllipse(double ALeft, double ATop, double ARight, double ABottom,
                           TKitGraphicsModifyRectMode AModifyRectMode = gcrmShrinkAll);
  void DrawEllipse(int ALeft, int ATop, int ARight, int ABottom,
                   TKitGraphicsModifyRectMode AModifyRectMode = gcrmShrinkAll);
  void DrawEllipse(const TRectF& ARect, TKitGraphicsModifyRectMode AModifyRectMode = gcrmShrinkAll);
  void DrawEllipse(const TRect& ARect, TKitGraphicsModifyRectMode AModifyRectMode = gcrmShrinkAll);
  // Rounding is a float here, while the integer overloads take an int. ACorners defaults to all
  // four corners through AllCorners.
  virtual void DrawRoundRectangle(double ALeft, double ATop, double ARight, double ABottom, float ARounding,
                                  TKitGraphicsCorners ACorners = AllCorners(),
                                  TKitGraphicsModifyRectMode AModifyRectMode = gcrmShrinkAll);
  void DrawRoundRectangle(const TRectF& ARect, float ARounding, TKitGraphicsCorners ACorners = AllCorners(),
                          TKitGraphicsModifyRectMode AModifyRectMode = gcrmShrinkAll);
  // Integer form: coordinates and rounding are whole numbers.
  void DrawRoundRectangle(int ALeft, int ATop, int ARight, int ABottom, int ARounding,
                          TKitGraphicsCorners ACorners = AllCorners(),
                          TKitGraphicsModifyRectMode AModifyRectMode = gcrmShrinkAll);
  void DrawRoundRectangle(const TRect& ARect, int ARounding, TKitGraphicsCorners ACorners = AllCorners(),
                          TKitGraphicsModifyRectMode AModifyRectMode = gcrmShrinkAll);
  // AColor defaults to 0, which is black under the colour rule above and not "no colour" (that is
  // -1).
  virtual void DrawFocusRectangle(double ALeft, double ATop, double ARight, double ABottom, TColor AColor = 0,
                                  TKitGraphicsModifyRectMode AModifyRectMode = gcrmShrinkAll);
  void DrawFocusRectangle(int ALeft, int ATop, int ARight, int ABottom, TColor AColor = 0,
                          TKitGraphicsModifyRectMode AModifyRectMode = gcrmShrinkAll);
  void DrawFocusRectangle(const TRect& ARect, TColor AColor = 0,
                          TKitGraphicsModifyRectMode AModifyRectMode = gcrmShrinkAll);
  void DrawFocusRectangle(const TRectF& ARect, TColor AColor = 0,
                          TKitGraphicsModifyRectMode AModifyRectMode = gcrmShrinkAll);
  // Outlines an arbitrary path as a focus marker. AColor defaults to 0, as in the rectangle forms.
  virtual void DrawFocusPath(TKitGraphicsPath* APath, TColor AColor = 0);

  // Pictures. Flags: aspect ratio, stretch, centre, cropping.
  virtual void DrawBitmap(double ALeft, double ATop, double ARight, double ABottom, TPicture* ABitmap,
                          bool AAspectRatio = true, bool AStretch = false, bool ACenter = true,
                          bool ACropping = false);
  // The flags default to keeping the aspect ratio, no stretching, centred and uncropped.
  void DrawBitmap(const TRectF& ARect, TPicture* ABitmap, bool AAspectRatio = true, bool AStretch = false,
                  bool ACenter = true, bool ACropping = false);
  void DrawBitmap(int ALeft, int ATop, int ARight, int ABottom, TPicture* ABitmap, bool AAspectRatio = true,
                  bool AStretch = false, bool ACenter = true, bool ACropping = false);
  void DrawBitmap(const TRect& ARect, TPicture* ABitmap, bool AAspectRatio = true, bool AStretch = false,
                  bool ACenter = true, bool ACropping = false);
  // At natural size with the top-left corner at the point.
  void DrawBitmap(int ALeft, int ATop, TPicture* ABitmap);
  // A call with double coordinates is ambiguous between this float form and the int form, because
  // both need a conversion of the same rank. Cast the arguments to float or int.
  void DrawBitmap(float ALeft, float ATop, TPicture* ABitmap);
  // Draws only the source rectangle of the picture, placed in the destination rectangle with the
  // same flags as DrawBitmap.
  virtual void DrawBitmapPart(double ASourceLeft, double ASourceTop, double ASourceRight, double ASourceBottom,
                              double ADestinationLeft, double ADestinationTop, double ADestinationRight,
                              double ADestinationBottom, TPicture* ABitmap, bool AAspectRatio = true,
                              bool AStretch = false, bool ACenter = true, bool ACropping = false);
  // A TRectF pair instead of eight coordinates.
  void DrawBitmapPart(const TRectF& ASourceRect, const TRectF& ADestinationRect, TPicture* ABitmap,
                      bool AAspectRatio = true, bool AStretch = false, bool ACenter = true, bool ACropping = false);
  // A TRect pair, for integer callers.
  void DrawBitmapPart(const TRect& ASourceRect, const TRect& ADestinationRect, TPicture* ABitmap,
                      bool AAspectRatio = true, bool AStretch = false, bool ACenter = true, bool ACropping = false);
  // The part of the picture as a new picture the caller owns; null for an
  // empty rectangle or an SVG picture.
  virtual std::unique_ptr<TKitBitmap> DrawBitmapPartSync(double ASourceLeft, double ASourceTop, double ASourceRight,
                                                         double ASourceBottom, double ADestinationLeft,
                                                         double ADestinationTop, double ADestinationRight,
                                                         double ADestinationBottom, TPicture* ABitmap,
                                                         bool AAspectRatio = true, bool AStretch = false,
                                                         bool ACenter = true, bool ACropping = false);
  // Takes the same flags as DrawBitmap, so a caller can ask for the rectangle before drawing.
  virtual TRectF GetBitmapDrawRectangle(double ALeft, double ATop, double ARight, double ABottom, TPicture* ABitmap,
                                        bool AAspectRatio = true, bool AStretch = false, bool ACenter = true,
                                        bool ACropping = false);
  // The TRectF form answers a TRectF.
  TRectF GetBitmapDrawRectangle(const TRectF& ARect, TPicture* ABitmap, bool AAspectRatio = true,
                                bool AStretch = false, bool ACenter = true, bool ACropping = false);
  // The TRect form answers a TRect.
  TRect GetBitmapDrawRectangle(const TRect& ARect, TPicture* ABitmap, bool AAspectRatio = true,
                               bool AStretch = false, bool ACenter = true, bool ACropping = false);
  // The picture is named, not passed. It is found through the picture container and the installed
  // lookup, so nothing is drawn when either is missing. AScale defaults to 0.
  virtual void DrawBitmapWithName(const TRectF& ARect, const QString& ABitmapName, bool AApplyScale = true,
                                  float AScale = 0, bool AAspectRatio = true, bool AStretch = false,
                                  bool ACenter = true, bool ACropping = false);
  // Integer-rectangle form with the same defaults.
  void DrawBitmapWithName(const TRect& ARect, const QString& ABitmapName, bool AApplyScale = true, float AScale = 0,
                          bool AAspectRatio = true, bool AStretch = false, bool ACenter = true,
                          bool ACropping = false);
  // Chooses one picture from ABitmaps for the scale, as GetScaledBitmap does, and then draws it
  // with the usual flags.
  virtual void DrawScaledBitmap(const TRectF& ARect, TKitScaledBitmaps* ABitmaps, float AScale = 0,
                                bool AAspectRatio = true, bool AStretch = false, bool ACenter = true,
                                bool ACropping = false);
  // Integer-rectangle form with the same defaults.
  void DrawScaledBitmap(const TRect& ARect, TKitScaledBitmaps* ABitmaps, float AScale = 0, bool AAspectRatio = true,
                        bool AStretch = false, bool ACenter = true, bool ACropping = false);

  // The size (AWidth, AHeight) a picture of AOriginalWidth x AOriginalHeight
  // takes in ANewWidth x ANewHeight.
  virtual void GetAspectSize(float& AWidth, float& AHeight, float AOriginalWidth, float AOriginalHeight,
                             float ANewWidth, float ANewHeight, bool AAspectRatio, bool AStretch, bool ACropping);

  // Text (facade text drawing and measuring). The drawing forms answer the
  // link under (AX, AY) when ATestAnchor is set.
  QString DrawText(const TRectF& ARect, const QString& AText, QString& AControlID, QString& AControlValue,
                   QString& AControlType, bool AWordWrapping = false,
                   TKitGraphicsTextAlign AHorizontalAlign = gtaLeading,
                   TKitGraphicsTextAlign AVerticalAlign = gtaCenter, TKitGraphicsTextTrimming ATrimming = gttNone,
                   float AAngle = 0, float AMinWidth = -1, float AMinHeight = -1, bool ASupportHTML = true,
                   bool ATestAnchor = false, float AX = -1, float AY = -1);
  // Drops the three control out-parameters but keeps every other default. Like the other forms, it
  // answers a string.
  QString DrawText(const TRectF& ARect, const QString& AText, bool AWordWrapping = false,
                   TKitGraphicsTextAlign AHorizontalAlign = gtaLeading,
                   TKitGraphicsTextAlign AVerticalAlign = gtaCenter, TKitGraphicsTextTrimming ATrimming = gttNone,
                   float AAngle = 0, float AMinWidth = -1, float AMinHeight = -1, bool ASupportHTML = true,
                   bool ATestAnchor = false, float AX = -1, float AY = -1);
  // Takes four coordinates instead of a rectangle. AMinWidth and AMinHeight default to -1, and AX
  // and AY default to -1 as well.
  QString DrawText(double ALeft, double ATop, double ARight, double ABottom, const QString& AText,
                   bool AWordWrapping = false, TKitGraphicsTextAlign AHorizontalAlign = gtaLeading,
                   TKitGraphicsTextAlign AVerticalAlign = gtaCenter, TKitGraphicsTextTrimming ATrimming = gttNone,
                   float AAngle = 0, float AMinWidth = -1, float AMinHeight = -1, bool ASupportHTML = true,
                   bool ATestAnchor = false, float AX = -1, float AY = -1);
  // Integer-rectangle form with the same defaults.
  QString DrawText(const TRect& ARect, const QString& AText, bool AWordWrapping = false,
                   TKitGraphicsTextAlign AHorizontalAlign = gtaLeading,
                   TKitGraphicsTextAlign AVerticalAlign = gtaCenter, TKitGraphicsTextTrimming ATrimming = gttNone,
                   float AAngle = 0, float AMinWidth = -1, float AMinHeight = -1, bool ASupportHTML = true,
                   bool ATestAnchor = false, float AX = -1, float AY = -1);
  // Integer coordinates with the same defaults.
  QString DrawText(int ALeft, int ATop, int ARight, int ABottom, const QString& AText, bool AWordWrapping = false,
                   TKitGraphicsTextAlign AHorizontalAlign = gtaLeading,
                   TKitGraphicsTextAlign AVerticalAlign = gtaCenter, TKitGraphicsTextTrimming ATrimming = gttNone,
                   float AAngle = 0, float AMinWidth = -1, float AMinHeight = -1, bool ASupportHTML = true,
                   bool ATestAnchor = false, float AX = -1, float AY = -1);
  // At a point: never wrapped, within 10000 units right of and below it.
  QString DrawText(const TPointF& APoint, const QString& AText, float AAngle = 0, bool ASupportHTML = true,
                   bool ATestAnchor = false, float AX = -1, float AY = -1);

  // Measures without drawing. ASupportHTML defaults to true, so marked-up text is measured by the
  // facade's layout unless the caller turns it off.
  TRectF CalculateText(const QString& AText, const TRectF& ARect, bool AWordWrapping = false,
                       bool ASupportHTML = true);
  // Measures AText with no bounding rectangle or wrapping given.
  TRectF CalculateText(const QString& AText);
  // Integer form: the TRect argument selects this overload.
  TRect CalculateText(const QString& AText, const TRect& ARect, bool AWordWrapping = false, bool ASupportHTML = true);
  // Named with an Int suffix because C++ cannot overload on return type alone: the one-argument
  // CalculateText already returns TRectF. The other Int-suffixed forms below exist for the same
  // reason.
  TRect CalculateTextInt(const QString& AText);
  TSizeF CalculateTextSize(const QString& AText, const TRectF& ARect, bool AWordWrapping = false,
                           bool ASupportHTML = true);
  // Size-only form, answering a TSizeF.
  TSizeF CalculateTextSize(const QString& AText);
  // Integer form answering a TSize.
  TSize CalculateTextSize(const QString& AText, const TRect& ARect, bool AWordWrapping = false,
                          bool ASupportHTML = true);
  // Int suffix for the same reason as CalculateTextInt.
  TSize CalculateTextSizeInt(const QString& AText);
  float CalculateTextWidth(const QString& AText, const TRectF& ARect, bool AWordWrapping = false,
                           bool ASupportHTML = true);
  // Width-only form, as a float.
  float CalculateTextWidth(const QString& AText);
  // Integer form; the TRect argument selects it.
  int CalculateTextWidth(const QString& AText, const TRect& ARect, bool AWordWrapping = false,
                         bool ASupportHTML = true);
  // Int suffix for the same reason as CalculateTextInt.
  int CalculateTextWidthInt(const QString& AText);
  float CalculateTextHeight(const QString& AText, const TRectF& ARect, bool AWordWrapping = false,
                            bool ASupportHTML = true);
  // Height-only form, as a float.
  float CalculateTextHeight(const QString& AText);
  // Integer form; the TRect argument selects it.
  int CalculateTextHeight(const QString& AText, const TRect& ARect, bool AWordWrapping = false,
                          bool ASupportHTML = true);
  // Int suffix for the same reason as CalculateTextInt.
  int CalculateTextHeightInt(const QString& AText);
  // AText with each match of AHilight wrapped in the tag ATag.
  static QString ApplyHilight(const QString& AText, const QString& AHilight, const QString& ATag, bool ADoCase);

  // Control parts
  virtual void DrawCheckBox(const TRectF& ARect, bool AChecked, bool AFocused, bool AEnabled,
                            float AScaleFactor = 1.0f);
  // Integer-rectangle form. AScaleFactor defaults to 1, the unscaled size.
  void DrawCheckBox(const TRect& ARect, bool AChecked, bool AFocused, bool AEnabled, float AScaleFactor = 1.0f);
  // AAdaptToStyle chooses whether the style-adapted control-part colours are used. ADown draws the
  // pressed look.
  virtual void DrawButton(const TRectF& ARect, bool ADown, bool AFocused, bool AEnabled, bool AAdaptToStyle,
                          float AScaleFactor = 1.0f);
  // Integer-rectangle form with the same defaults.
  void DrawButton(const TRect& ARect, bool ADown, bool AFocused, bool AEnabled, bool AAdaptToStyle,
                  float AScaleFactor = 1.0f);
  // Close, expander, compact and drop-down buttons take the same state flags as DrawButton, so a
  // caller can pass one control state to any of them.
  virtual void DrawCloseButton(const TRectF& ARect, bool ADown, bool AFocused, bool AEnabled, bool AAdaptToStyle,
                               float AScaleFactor = 1.0f);
  // Integer-rectangle form.
  void DrawCloseButton(const TRect& ARect, bool ADown, bool AFocused, bool AEnabled, bool AAdaptToStyle,
                       float AScaleFactor = 1.0f);
  // AState picks which expander look is drawn.
  virtual void DrawExpanderButton(const TRectF& ARect, TKitGraphicsExpanderState AState, bool ADown, bool AFocused,
                                  bool AEnabled, bool AAdaptToStyle, float AScaleFactor = 1.0f);
  // Integer-rectangle form.
  void DrawExpanderButton(const TRect& ARect, TKitGraphicsExpanderState AState, bool ADown, bool AFocused,
                          bool AEnabled, bool AAdaptToStyle, float AScaleFactor = 1.0f);
  // AState picks which compact look is drawn.
  virtual void DrawCompactButton(const TRectF& ARect, TKitGraphicsCompactState AState, bool ADown, bool AFocused,
                                 bool AEnabled, bool AAdaptToStyle, float AScaleFactor = 1.0f);
  // Integer-rectangle form.
  void DrawCompactButton(const TRect& ARect, TKitGraphicsCompactState AState, bool ADown, bool AFocused,
                         bool AEnabled, bool AAdaptToStyle, float AScaleFactor = 1.0f);
  // ACenter is the only extra flag among the button painters, and it matches the one
  // DrawGlyphButton takes.
  virtual void DrawDropDownButton(const TRectF& ARect, bool ADown, bool AFocused, bool AEnabled, bool ACenter,
                                  bool AAdaptToStyle, float AScaleFactor = 1.0f);
  // Integer-rectangle form.
  void DrawDropDownButton(const TRect& ARect, bool ADown, bool AFocused, bool AEnabled, bool ACenter,
                          bool AAdaptToStyle, float AScaleFactor = 1.0f);
  // Same flags as DrawCheckBox, so the two can be swapped where only the shape differs.
  virtual void DrawRadioButton(const TRectF& ARect, bool AChecked, bool AFocused, bool AEnabled,
                               float AScaleFactor = 1.0f);
  // Integer-rectangle form.
  void DrawRadioButton(const TRect& ARect, bool AChecked, bool AFocused, bool AEnabled, float AScaleFactor = 1.0f);
  // The format text is formatted with one floating-point argument (the
  // percentage); a format that does not take exactly that is drawn as it is.
  virtual void DrawProgressBar(const TRectF& ARect, float AValue, const QString& AFormat, float AMax = 100,
                               TColor AColor = 0x40C000, TColor ATextColor = 0, bool AShowText = true,
                               bool AEnabled = true, float AScaleFactor = 1.0f);
  // Integer-rectangle form. AMax defaults to 100, so AValue reads directly as a percentage unless
  // AMax is given.
  void DrawProgressBar(const TRect& ARect, float AValue, const QString& AFormat, float AMax = 100,
                       TColor AColor = 0x40C000, TColor ATextColor = 0, bool AShowText = true, bool AEnabled = true,
                       float AScaleFactor = 1.0f);
  // Static: it writes the shared control-part colours, so it affects every facade and not just one
  // instance.
  static void SetDefaultGraphicColors();
  // Static and tied to a canvas, not a facade, so it can be called without one.
  static void DrawSample(TCanvas* ACanvas, const TRectF& ARect);

  // Class operations
  // The container's picture (it keeps it); null when not found.
  static TPicture* GetBitmapFromPictureContainer(TPictureContainer* APictureContainer, const QString& AName,
                                                 bool AApplyScale, float AScale);
  // Picks one picture from ABitmaps for AScale, reaching the container when needed.
  static TPicture* GetScaledBitmap(TKitScaledBitmaps* ABitmaps, float AScale, TPictureContainer* APictureContainer);
  // Hit tests, static so they need no facade. Each has a TPoint overload for integer callers.
  static bool PointInCircle(const TPointF& APoint, const TPointF& ACenter, float ARadius);
  static bool PointInPath(const TPointF& APoint, TKitGraphicsPath* APath);
  static bool PointInPath(const TPoint& APoint, TKitGraphicsPath* APath);
  static bool PointInPolygon(const TPointF& APoint, const TKitGraphicsPathPolygon& APolygon);
  static bool PointInPolygon(const TPoint& APoint, const TKitGraphicsPathPolygon& APolygon);
  static bool PointInRect(const TPointF& APoint, const TRectF& ARect);
  static bool PointInRect(const TPoint& APoint, const TRect& ARect);
  // The three channel readers each return a single byte of AColor.
  static Byte GetColorRed(TColor AColor);
  static Byte GetColorGreen(TColor AColor);
  static Byte GetColorBlue(TColor AColor);
  // Pairs with HTMLToColor, which reads the "#RGB" or "#RRGGBB" forms.
  static QString ColorToHTML(TColor AColor);
  // -1 for an empty text; "#RGB" or "#RRGGBB" (the first character is not
  // checked). Anything shorter, or a non-hexadecimal digit where digits are
  // read, raises EConvertError.
  static TColor HTMLToColor(const QString& AHTML);
  // Converts text to a colour; it is separate from HTMLToColor.
  static TColor TextToColor(const QString& AText);

  // Constexpr, so it can serve as a default argument in the declarations above.
  static constexpr TKitGraphicsCorners AllCorners() {
    return TKitGraphicsCorners{gcTopLeft, gcTopRight, gcBottomLeft, gcBottomRight};
  }
  // Constexpr, for the same reason as AllCorners.
  static constexpr TKitGraphicsSides AllSides() { return TKitGraphicsSides{gsLeft, gsTop, gsRight, gsBottom}; }

  // Finds a picture of the container by name (installed by the picture
  // container's unit; without it no picture is found).
  using TPictureContainerLookup = std::function<TPicture*(TPictureContainer*, const QString&)>;
  // Static: the lookup replaces the previous one for every facade, because one lookup is stored
  // for the whole class.
  static void SetPictureContainerLookup(TPictureContainerLookup ALookup);

 protected:
  // Protected virtual hook for measuring, taking the same arguments as the fullest public
  // CalculateText.
  virtual TRectF DoCalculateText(const QString& AText, const TRectF& ARect, bool AWordWrapping, bool ASupportHTML);
  // Takes the full parameter list of the richest public DrawText form, including the control
  // out-parameters and the anchor test point.
  virtual QString DoDrawText(const TRectF& ARect, const QString& AText, QString& AControlID, QString& AControlValue,
                             QString& AControlType, bool AWordWrapping, TKitGraphicsTextAlign AHorizontalAlign,
                             TKitGraphicsTextAlign AVerticalAlign, TKitGraphicsTextTrimming ATrimming, float AAngle,
                             float AMinWidth, float AMinHeight, bool ASupportHTML, bool ATestAnchor, float AX,
                             float AY);

 private:
  // An empty tag type picks the private bitmap constructor. It cannot clash with the public
  // constructor, and because the tag is private, only members can name it.
  struct TBitmapCanvasTag {};
  // Private, so only members such as the static bitmap factories can call it. std::make_unique
  // cannot reach a private constructor, so those factories must use new directly.
  TKitGraphics(TBitmapCanvasTag, int AWidth, int AHeight, bool ANative);
  // Fills whichever of FContextNative or FContextGeneral matches ANative; Context later reads the
  // same slot.
  void CreateContext(bool ANative);
  void CreateAttributes();
  // Each shape call checks these two tests to decide whether to fill, to stroke, or both.
  bool FillVisible() const;
  bool StrokeVisible() const;
  // Draws the texture of the current fill; the facade paints this itself, not the context.
  void DrawTexture(const TRectF& ARect);
  // The texture tiled over the part of ARect that the surface shows.
  void DrawTiledTexture(const TRectF& ARect, TKitBitmap* ATexture);
  // An SVG picture's document drawn whole into ARect.
  void DrawSVG(TKitSVGImport* ASVG, const TRectF& ARect);
  // Takes DrawDropDownButton's parameters plus AGlyph, which selects the mark drawn in the button.
  void DrawGlyphButton(const TRectF& ARect, int AGlyph, bool ADown, bool AFocused, bool AEnabled, bool ACenter,
                       bool AAdaptToStyle, float AScaleFactor);
  // Lays out marked-up text in ARect: measures (ADraw false) or draws and
  // hit-tests at APoint.
  struct THtmlResult {
    // Width, Height and Lines describe the laid-out text; the string fields report what the hit
    // test found.
    float Width = 0;
    float Height = 0;
    int Lines = 0;
    QString Anchor;
    QString ControlID, ControlValue, ControlType;
    // Set when the hit test at the given point found something; false otherwise.
    bool Hit = false;
  };
  // APoint is integral although the public DrawText forms take float AX and AY, so hit-testing
  // works in whole units.
  THtmlResult RunHtml(const QString& AText, const TRectF& ARect, bool AWordWrapping, bool ADraw, bool ATestAnchor,
                      const TPoint& APoint);

  // Borrowed unless it is FBitmap's canvas. It starts as null.
  TCanvas* FActiveCanvas = nullptr;
  int FBlockUpdate = 0;
  // Chooses which context slot Context answers.
  bool FNative = false;
  // Two slots exist, one per back-end; Context only ever answers the one chosen by FNative.
  std::unique_ptr<TKitGraphicsContext> FContextNative;
  std::unique_ptr<TKitGraphicsContext> FContextGeneral;
  // Set only for facades that draw on their own bitmap; empty otherwise.
  std::unique_ptr<TBitmap> FBitmap;
  // The current fill, stroke and font kept in step with the context by the attribute setters.
  std::unique_ptr<TKitGraphicsFill> FFill;
  std::unique_ptr<TKitGraphicsStroke> FStroke;
  std::unique_ptr<TKitGraphicsFont> FFont;
  TColor FHighlightColor = 0;
  bool FOptimizedHTMLDrawing = false;
  TColor FHighlightTextColor = 0;
  // Starts as an empty style set.
  TFontStyles FHighlightFontStyles;
  // Links are underlined unless turned off.
  bool FURLUnderline = true;
  TColor FURLColor = 0xFF0000;
  // Borrowed, not owned; it must outlive the facade or be reset to null first.
  TPictureContainer* FPictureContainer = nullptr;
  TCustomImageList* FImageList = nullptr;
};
