/*
 * Builds custom controls in three layers. TKitCustomControlBaseCommon keeps the process-wide style
 * colours, the resource and paint scale factors and a style-change listener. TKitCustomControlBase
 * maps window messages and input to the Handle* hooks, after the program's own events, and paints
 * a transparent control's backdrop. TKitCustomControl adds a fill and stroke background, a
 * painting path with optional off-screen buffering, cached check box, radio and button pictures,
 * export, filtered settings persistence and a lazily made undo manager. InitStyleColors rewrites
 * KitDefaultGraphicColors and ControlPartColors on each construction and style change, so the last
 * control to run it sets the colours every reader sees. Almost every step that can run program
 * code holds a TComponentGuard and stops once the control is gone.
 */
#include "browser/KitCustomControl.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cmath>

#include "foundation/KitGraphicsTypes.h"
#include "foundation/KitPersistence.h"
#include "foundation/KitUtils.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Themes.h"
#include "platform/win32/Theme.h"

namespace {

// Colour given to FColor when the fill has no usable colour, and set by DisableBackground; it also
// serves as a TColor for the Color property.
constexpr TColor kBtnFace = TColor(0xFF00000F);

}  // namespace

// One instance for the whole process, made on first call; every control's InitStyleColors replaces
// its contents.
TKitDefaultGraphicColors& KitDefaultGraphicColors() {
  static TKitDefaultGraphicColors colors;
  return colors;
}

// ---------------------------------------------------------------------------
// TKitCustomControlBaseCommon

TKitCustomControlBaseCommon::TKitCustomControlBaseCommon(TComponent* AOwner) : TCustomControl(AOwner) {
  // Runs before the listener exists, so a new control starts from the current style's colours.
  InitStyleColors();
  // The framework tells controls about a new active style.
  FStyleListener = TStyleManager::AddStyleChangeListener([this] { Perform(CM_STYLECHANGED, 0, 0); });
}

TKitCustomControlBaseCommon::~TKitCustomControlBaseCommon() { TStyleManager::RemoveStyleChangeListener(FStyleListener); }

QString TKitCustomControlBaseCommon::GetDocURL() {
  return QStringLiteral("http://www.tallowfinch.example/components/documentation");
}

QString TKitCustomControlBaseCommon::GetTipsURL() { return QStringLiteral("http://www.tallowfinch.example/components/tips"); }

// No early return on an equal value: setting the same value still re-reads the colours, drops the
// pictures and repaints.
void TKitCustomControlBaseCommon::SetAdaptToStyle(bool AValue) {
  FAdaptToStyle = AValue;
  UpdateControlStyle();
}

// Colours come first, so pictures rebuilt later use them. FAdaptedToStyle remembers that the style
// was applied, so ResetToDefaultStyle runs once when adapting is turned off, not on every update
// made while it is off.
void TKitCustomControlBaseCommon::UpdateControlStyle() {
  InitStyleColors();
  FreeControlBitmaps();
  if (GetAdaptToStyle()) {
    FAdaptedToStyle = true;
    ApplyStyle();
  } else if (FAdaptedToStyle) {
    ResetToDefaultStyle();
    FAdaptedToStyle = false;
  }
  Invalidate();
}

// Each style query writes v and answers true only when the style has that colour; otherwise the
// fixed fallback is used. v is read only after a true answer, so a value left over from an earlier
// query never leaks into a later one.
void TKitCustomControlBaseCommon::InitStyleColors() {
  TKitDefaultGraphicColors c;
  TColor v = 0;
  c.BackgroundFill = TKitGraphicsStyles::GetStyleBackgroundFillColor(v) ? v : 0xFFFFFF;
  c.BackgroundStroke = TKitGraphicsStyles::GetStyleBackgroundStrokeColor(v) ? v : 0xC0C0C0;
  c.DefaultButtonFill = TKitGraphicsStyles::GetStyleDefaultButtonFillColor(v) ? v : MakeRgb(225, 225, 225);
  c.LineFill = TKitGraphicsStyles::GetStyleLineFillColor(v) ? v : 0xA9A9A9;
  c.TextColor = TKitGraphicsStyles::GetStyleTextFontColor(v) ? v : 0;
  // With a style selection colour, the selection fill and line are blends of it with the button
  // fill (weight 25) and line colour (weight 30); without one, fixed light and dark colours are
  // used and Selection is 0.
  if (TKitGraphicsStyles::GetStyleSelectionFillColor(v)) {
    c.Selection = v;
    c.SelectionFill = BlendColor(v, c.DefaultButtonFill, 25);
    c.SelectionLine = BlendColor(v, c.LineFill, 30);
  } else {
    c.Selection = 0;
    c.SelectionFill = MakeRgb(229, 241, 251);
    c.SelectionLine = MakeRgb(60, 127, 177);
  }
  c.Grey = 0xA9A9A9;
  c.LightGrey = 0xD3D3D3;
  // The whole record is replaced in one assignment, after all fields are worked out.
  KitDefaultGraphicColors() = c;
  // The facade's control parts take the same colours.
  TKitGraphicsControlPartColors& parts = ControlPartColors();
  parts.BackgroundFill = c.BackgroundFill;
  parts.BackgroundStroke = c.BackgroundStroke;
  parts.NormalFill = c.DefaultButtonFill;
  parts.NormalStroke = c.LineFill;
  parts.GlyphColor = c.TextColor;
  parts.Selection = c.Selection;
  parts.FocusedFill = c.SelectionFill;
  parts.FocusedStroke = c.SelectionLine;
  parts.DisabledStroke = c.Grey;
  parts.DisabledFill = c.LightGrey;
}

// The factor is rounded to whole percent before MulDivInt, e.g. a factor of 1.25 gives 125 and a
// value of 16 gives 16*125/100 = 20.
int TKitCustomControlBaseCommon::ScaleResourceValue(int Value) const {
  return TKitUtils::MulDivInt(Value, int(Round(double(FResourceScaleFactor) * 100)), 100);
}
// The double overloads multiply without rounding the factor: 16.0 at 1.333 gives 21.328.
double TKitCustomControlBaseCommon::ScaleResourceValue(double Value) const { return Value * FResourceScaleFactor; }
int TKitCustomControlBaseCommon::ScalePaintValue(int Value) const {
  return TKitUtils::MulDivInt(Value, int(Round(double(FPaintScaleFactor) * 100)), 100);
}
double TKitCustomControlBaseCommon::ScalePaintValue(double Value) const { return Value * FPaintScaleFactor; }

// Both factors take the control's DPI scale against 96; M and D are only passed on to
// UpdateDPIScale and do not shape the factors.
void TKitCustomControlBaseCommon::UpdateScaleFactors(int M, int D) {
  const Single scale = TKitUtils::GetDPIScale(this, 96);
  // Set before UpdateDPIScale, which rebuilds pictures from FResourceScaleFactor.
  FResourceScaleFactor = scale;
  FPaintScaleFactor = scale;
  UpdateDPIScale(M, D);
}

void TKitCustomControlBaseCommon::SetShowAcceleratorChar(bool AValue) {
  // Equal values return early so no repaint is queued.
  if (FShowAcceleratorChar == AValue) return;
  FShowAcceleratorChar = AValue;
  Invalidate();
}

void TKitCustomControlBaseCommon::SetTransparent(bool AValue) {
  if (FTransparent == AValue) return;
  FTransparent = AValue;
  Invalidate();
}

// FAllowFocus can refuse focus even where the framework would allow it.
bool TKitCustomControlBaseCommon::CanFocus() const { return TCustomControl::CanFocus() && FAllowFocus; }

TPointF TKitCustomControlBaseCommon::GetMousePosition() { return ConvertScreenToClient(TKitUtils::GetMousePos()); }

// The point is rounded to whole pixels before the conversion, e.g. (10.6, 3.4) is converted as
// (11, 3), so the result always holds whole numbers.
TPointF TKitCustomControlBaseCommon::ConvertScreenToClient(const TPointF& APoint) {
  const TPoint p = ScreenToClient(TPoint(int(Round(APoint.X)), int(Round(APoint.Y))));
  return TPointF(float(p.X), float(p.Y));
}

TPointF TKitCustomControlBaseCommon::ConvertClientToScreen(const TPointF& APoint) {
  const TPoint p = ClientToScreen(TPoint(int(Round(APoint.X)), int(Round(APoint.Y))));
  return TPointF(float(p.X), float(p.Y));
}

void TKitCustomControlBaseCommon::CancelHint() { Application->CancelHint(); }

void TKitCustomControlBaseCommon::StartDrag() { BeginDrag(true); }

// ---------------------------------------------------------------------------
// TKitCustomControlBase

TKitCustomControlBase::TKitCustomControlBase(TComponent* AOwner) : TKitCustomControlBaseCommon(AOwner) {
  // Double buffering is on and csAcceptsControls is added, so other controls can be placed inside
  // this one.
  SetDoubleBuffered(true);
  TControlStyle style = ControlStyle();
  style.Include(csAcceptsControls);
  SetControlStyle(style);
}

void TKitCustomControlBase::SetHitTest(bool AValue) {
  FHitTest = AValue;
  // The attribute is set only on a widget that already exists; WMNCHitTest reads FHitTest on every
  // hit test regardless.
  if (QWidget* w = WidgetIfAllocated()) w->setAttribute(Qt::WA_TransparentForMouseEvents, !AValue);
}

TRectF TKitCustomControlBase::GetLocalRect() { return TRectF(0, 0, float(Width()), float(Height())); }

TF_MESSAGE_MAP(TKitCustomControlBase, TWinControl) {
  return {
      TF_MESSAGE(WM_GETDLGCODE, WMGetDlgCode),
      TF_MESSAGE(WM_NCHITTEST, WMNCHitTest),
      TF_MESSAGE(CM_DESIGNHITTEST, CMDesignHitTest),
      TF_MESSAGE(CM_MOUSEENTER, CMMouseEnter),
      TF_MESSAGE(CM_MOUSELEAVE, CMMouseLeave),
      TF_MESSAGE(CM_FOCUSCHANGED, CMFocusChanged),
      TF_MESSAGE(CM_STYLECHANGED, CMStyleChanged),
      TF_MESSAGE(CM_HINTSHOW, CMHintShow),
      TF_MESSAGE(WM_ERASEBKGND, WMEraseBkgnd),
      TF_MESSAGE(WM_PAINT, WMPaint),
  };
}

void TKitCustomControlBase::WMGetDlgCode(TMessage& Message) {
  // Both answers want arrows and all keys; only a control that is not a tab stop also asks for
  // Tab.
  Message.Result = TabStop() ? (DLGC_WANTARROWS | DLGC_WANTALLKEYS) : (DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTTAB);
}

void TKitCustomControlBase::WMNCHitTest(TMessage& Message) {
  // HTTRANSPARENT lets the hit fall through to whatever lies beneath the control.
  if (!FHitTest) {
    Message.Result = HTTRANSPARENT;
    return;
  }
  Inherited<TKitCustomControlBaseCommon>(Message);
}

void TKitCustomControlBase::CMDesignHitTest(TMessage& Message) {
  Inherited<TKitCustomControlBaseCommon>(Message);
  // The current cursor position is used, not a point from the message; the result is set to 1 only
  // when HandleDesignHitTest claims the point, otherwise the inherited answer stands.
  POINT p{0, 0};
  GetCursorPos(&p);
  const TPoint local = ScreenToClient(TPoint(p.x, p.y));
  if (HandleDesignHitTest(local)) Message.Result = 1;
}

void TKitCustomControlBase::CMMouseEnter(TMessage& Message) {
  // The inherited handler runs the program's OnMouseEnter, which may free the control; the hook
  // runs only if it lives.
  const TComponentGuard alive(this);
  TKitCustomControlBaseCommon::CMMouseEnter(Message);
  if (alive) HandleMouseEnter();
}

void TKitCustomControlBase::CMMouseLeave(TMessage& Message) {
  const TComponentGuard alive(this);
  TKitCustomControlBaseCommon::CMMouseLeave(Message);
  if (alive) HandleMouseLeave();
}

// Before a hint shows: the control's own hint text, shown again at once when
// the mouse moves on within the control.
void TKitCustomControlBase::CMHintShow(TMessage& Message) {
  Inherited<TKitCustomControlBaseCommon>(Message);
  // Without a hint of the control's own, the info filled by the inherited handler stays as it is.
  if (!HasHint()) return;
  // LParam carries the THintInfo pointer; a null pointer is skipped.
  if (auto* info = reinterpret_cast<THintInfo*>(Message.LParam)) {
    info->HintStr = GetHintString();
    info->ReshowTimeout = 0;
  }
}

void TKitCustomControlBase::CMFocusChanged(TMessage& Message) {
  Inherited<TKitCustomControlBaseCommon>(Message);
  // Repaint so the focused or unfocused look shows.
  Invalidate();
}

void TKitCustomControlBase::CMStyleChanged(TMessage&) { UpdateControlStyle(); }

void TKitCustomControlBase::WMEraseBkgnd(TMessage& Message) {
  // A transparent control answers as erased without filling, so no solid background is laid where
  // PaintTransparent will draw the parent.
  if (FTransparent) {
    Message.Result = 1;
    return;
  }
  TKitCustomControlBaseCommon::WMEraseBkgnd(Message);
}

void TKitCustomControlBase::WMPaint(TMessage& Message) {
  // The parent's painting may free the control (or its form).
  const TComponentGuard alive(this);
  // The parent's content goes into the DC first, so the control's own paint lands on top of it.
  if (FTransparent) PaintTransparent(Message);
  if (alive) TKitCustomControlBaseCommon::WMPaint(Message);
}

// The parent's background and windowless children, and the parent's
// windows that lie under this control, painted into this control's DC at the
// control's place, before the control paints itself.
void TKitCustomControlBase::PaintTransparent(TMessage& Message) {
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  TWinControl* parent = Parent();
  // With no DC in WParam or no parent there is nothing to paint into or from; the control then
  // paints on its own.
  if (!dc || !parent) return;
  // A form's buffering is off while it paints into another control's DC.
  auto* form = dynamic_cast<TCustomForm*>(parent);
  // Remembered, so buffering is turned back on only for a form that had it.
  const bool formBuffered = form && form->DoubleBuffered();
  if (formBuffered) form->SetDoubleBuffered(false);
  // The saved state includes the window origin moved below, which RestoreDC undoes.
  const int saved = SaveDC(dc);
  // The parent's erase and paint run the program's code (its window
  // procedure, its windowless children's painting), which may free this
  // control, the parent or the form: the painting ends there, and a form
  // that lives gets its buffering back.
  const TComponentGuard alive(this), parentAlive(parent);
  try {
    // Moving the origin by the control's Left and Top makes parent coordinates land in the
    // control: with the control at (30, 40), the parent's point (35, 45) is drawn at (5, 5).
    OffsetWindowOrgEx(dc, Left(), Top(), nullptr);
    parent->Perform(WM_ERASEBKGND, Message.WParam, Message.WParam);
    if (alive && parentAlive) parent->Perform(WM_PAINT, Message.WParam, 0);
    // Siblings are drawn after the parent, so they cover its background as on screen.
    if (alive && parentAlive) PaintSiblingWindowsBelow(dc);
  } catch (...) {
    RestoreDC(dc, saved);
    if (formBuffered && parentAlive) form->SetDoubleBuffered(true);
    throw;
  }
  RestoreDC(dc, saved);
  if (formBuffered && parentAlive) form->SetDoubleBuffered(true);
}

// The parent's windowed children below this control (earlier in the
// parent's z-order) that reach under it, each as its window shows it
// (children included), at its place in the parent's coordinates.
void TKitCustomControlBase::PaintSiblingWindowsBelow(HDC DC) {
  // Only controls before this one in the parent's list are looked at; the loop stops on reaching
  // this control.
  TWinControl* parent = Parent();
  const TRect mine = BoundsRect();
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (c == this) break;
    auto* sibling = dynamic_cast<TWinControl*>(c);
    if (!sibling || !sibling->Visible() || sibling->Width() <= 0 || sibling->Height() <= 0) continue;
    const TRect theirs = sibling->BoundsRect();
    // Bounds are half-open: a sibling whose Right equals this control's Left (e.g. 0..30 against
    // 30..80) does not overlap and is skipped.
    if (theirs.Right <= mine.Left || theirs.Left >= mine.Right || theirs.Bottom <= mine.Top ||
        theirs.Top >= mine.Bottom)
      continue;
    QWidget* widget = sibling->WidgetIfAllocated();
    if (!widget) continue;  // no window yet: nothing shows
    // Rendered into a transparent image, so what the widget does not paint leaves the parent's
    // pixels visible.
    QImage look(widget->size(), QImage::Format_ARGB32_Premultiplied);
    look.fill(Qt::transparent);
    widget->render(&look, QPoint(), QRegion(), QWidget::DrawChildren);
    // Placed at the sibling's position in the parent; the origin shift made in PaintTransparent
    // brings it to the right spot in this control.
    const QPoint at(sibling->Left(), sibling->Top());
    PaintWithQt(DC, [&](QPainter& Painter) { Painter.drawImage(at, look); });
  }
}

// Each input goes to the program's event first, then to the hooks and the
// internal notification. The event (or a hook) may free the control or its
// form: nothing of it runs on then.
void TKitCustomControlBase::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TComponentGuard alive(this);
  TKitCustomControlBaseCommon::MouseDown(Button, Shift, X, Y);
  if (!alive) return;
  // The hooks take float coordinates; the internal callback checks the guard again, since the hook
  // may free the control too.
  HandleMouseDown(Button, Shift, Single(X), Single(Y));
  if (alive && FOnInternalMouseDown) FOnInternalMouseDown(this);
}

void TKitCustomControlBase::MouseMove(TShiftState Shift, int X, int Y) {
  const TComponentGuard alive(this);
  TKitCustomControlBaseCommon::MouseMove(Shift, X, Y);
  if (!alive) return;
  HandleMouseMove(Shift, Single(X), Single(Y));
  if (alive && FOnInternalMouseMove) FOnInternalMouseMove(this);
}

void TKitCustomControlBase::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TComponentGuard alive(this);
  TKitCustomControlBaseCommon::MouseUp(Button, Shift, X, Y);
  if (!alive) return;
  HandleMouseUp(Button, Shift, Single(X), Single(Y));
  if (alive && FOnInternalMouseUp) FOnInternalMouseUp(this);
}

void TKitCustomControlBase::ChangeScale(int M, int D, bool isDpiChange) {
  // The new bounds run the program's OnResize, which may free the control
  // (or its form).
  const TComponentGuard alive(this);
  TKitCustomControlBaseCommon::ChangeScale(M, D, isDpiChange);
  if (alive) UpdateScaleFactors(M, D);
}

void TKitCustomControlBase::DblClick() {
  const TComponentGuard alive(this);
  TKitCustomControlBaseCommon::DblClick();
  if (!alive) return;
  // A double click carries no point, so the current mouse position is converted to client
  // coordinates (rounded to whole pixels).
  const TPointF p = GetMousePosition();
  HandleDblClick(p.X, p.Y);
  if (alive && FOnInternalDblClick) FOnInternalDblClick(this);
}

void TKitCustomControlBase::KeyDown(Word& Key, TShiftState Shift) {
  const TComponentGuard alive(this);
  TKitCustomControlBaseCommon::KeyDown(Key, Shift);
  if (!alive) return;
  // Key is passed by reference: a hook that changes it away from VK_TAB stops the tab move below.
  HandleKeyDownFirst(Key, Shift);
  if (!alive) return;
  HandleKeyDown(Key, Shift);
  if (!alive || Key != VK_TAB || !Parent()) return;
  // Tab moves on to the next tab stop of the parent.
  TWinControl* next = Parent()->FindNextControl(this, !Shift.Contains(ssShift), true, false);
  // next != this keeps focus where it is when this control is the only tab stop.
  if (next && next != this && next->CanFocus()) next->SetFocus();
}

void TKitCustomControlBase::KeyPress(QChar& Key) {
  const TComponentGuard alive(this);
  TKitCustomControlBaseCommon::KeyPress(Key);
  if (alive) HandleKeyPress(Key);
}

void TKitCustomControlBase::KeyUp(Word& Key, TShiftState Shift) {
  const TComponentGuard alive(this);
  TKitCustomControlBaseCommon::KeyUp(Key, Shift);
  if (alive) HandleKeyUp(Key, Shift);
}

bool TKitCustomControlBase::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  const TComponentGuard alive(this);
  bool handled = TKitCustomControlBaseCommon::DoMouseWheel(Shift, WheelDelta, MousePos);
  // Answering true tells the caller the wheel was taken, so it does not pass it on to a freed
  // control.
  if (!alive) return true;  // the program took the wheel (and the control with it)
  TShiftState keys;
  // The modifier keys are read from the system's key state (negative means down), not from Shift.
  if (GetKeyState(VK_SHIFT) < 0) keys.Include(ssShift);
  if (GetKeyState(VK_MENU) < 0) keys.Include(ssAlt);
  if (GetKeyState(VK_CONTROL) < 0) keys.Include(ssCtrl);
  // handled goes in by reference, so the hook can mark the wheel as taken on top of the inherited
  // answer.
  HandleMouseWheel(keys, WheelDelta, handled);
  return handled;
}

void TKitCustomControlBase::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  const TComponentGuard alive(this);
  TKitCustomControlBaseCommon::DragOver(Source, X, Y, State, Accept);
  // The hook sees Accept as the program's OnDragOver left it and may change it.
  if (alive) HandleDragOver(Source, TPointF(float(X), float(Y)), Accept);
}

void TKitCustomControlBase::DragDrop(TObject* Source, int X, int Y) {
  const TComponentGuard alive(this);
  TKitCustomControlBaseCommon::DragDrop(Source, X, Y);
  if (alive) HandleDragDrop(Source, TPointF(float(X), float(Y)));
}

// ---------------------------------------------------------------------------
// TKitCustomControl

TF_PUBLISHED(TKitCustomControl, TComponent) {
  using C = TKitCustomControl;
  // The Color default of 0xFFFFFF is the colour the constructor gives FColor, and the
  // DoubleBuffered default of true matches the base constructor. Fill and Stroke are published as
  // objects with a getter only.
  return TPublished<C>()
      .Boolean("AdaptToStyle", &C::AdaptToStyle, &C::SetAdaptToStyle)
      .Default(false)
      .Boolean("AllowFocus", &C::AllowFocus, &C::SetAllowFocus)
      .Default(true)
      .Boolean("ShowAcceleratorChar", &C::ShowAcceleratorChar, &C::SetShowAcceleratorChar)
      .Default(true)
      .Color("Color", &C::Color, &C::SetColor)
      .Default(0xFFFFFF)
      .Boolean("DoubleBuffered", &C::DoubleBuffered, &C::SetDoubleBuffered)
      .Default(true)
      .Boolean("Enabled", &C::Enabled, &C::SetEnabled)
      .Default(true)
      .Boolean("Visible", &C::Visible, &C::SetVisible)
      .Default(true)
      .Integer("Width", &C::Width, &C::SetWidth)
      .Integer("Height", &C::Height, &C::SetHeight)
      .String("Hint", &C::Hint, &C::SetHint)
      // Stored only when the control does not take its parent's.
      .Boolean("ShowHint", &C::ShowHint, &C::SetShowHint)
      .Stored([](const C& c) { return !c.ParentShowHint(); })
      .Boolean("TabStop", &C::TabStop, &C::SetTabStop)
      .Integer("TabOrder", &C::TabOrder, &C::SetTabOrder)
      .Object("Fill", &C::Fill)
      .Object("Stroke", &C::Stroke)
      .Enum("DragMode", &C::DragMode, &C::SetDragMode)
      .Default(dmManual)
      .Integer("DragCursor", &C::DragCursor, &C::SetDragCursor)
      .Default(crDrag)
      // The framework's layout, hint and menu properties.
      .Enum("Align", &C::Align, &C::SetAlign)
      .Default(alNone)
      .Set("Anchors", &C::Anchors, &C::SetAnchors)
      .Default(TAnchors{akLeft, akTop})
      .Boolean("AlignWithMargins", &C::AlignWithMargins, &C::SetAlignWithMargins)
      .Default(false)
      .Object("Margins", &C::Margins, &C::SetMargins)
      .Object("Constraints", &C::Constraints, &C::SetConstraints)
      .Object("Font", &C::Font, &C::SetFont)
      .Boolean("ParentShowHint", &C::ParentShowHint, &C::SetParentShowHint)
      .Default(true)
      .Object("PopupMenu", &C::PopupMenu, &C::SetPopupMenu)
      .Event("OnBeforeDraw", &C::OnBeforeDraw)
      .Event("OnAfterDraw", &C::OnAfterDraw)
      .Event("OnCanSaveProperty", &C::OnCanSaveProperty)
      .Event("OnCanLoadProperty", &C::OnCanLoadProperty)
      // The framework's drag events.
      .Event("OnStartDrag", &C::OnStartDrag)
      .Event("OnDragOver", &C::OnDragOver)
      .Event("OnDragDrop", &C::OnDragDrop)
      .Event("OnEndDrag", &C::OnEndDrag)
      // The framework's mouse, wheel, context menu, key and focus events.
      .Event("OnClick", &C::OnClick)
      .Event("OnDblClick", &C::OnDblClick)
      .Event("OnMouseDown", &C::OnMouseDown)
      .Event("OnMouseMove", &C::OnMouseMove)
      .Event("OnMouseUp", &C::OnMouseUp)
      .Event("OnMouseEnter", &C::OnMouseEnter)
      .Event("OnMouseLeave", &C::OnMouseLeave)
      .Event("OnMouseWheel", &C::OnMouseWheel)
      .Event("OnMouseWheelDown", &C::OnMouseWheelDown)
      .Event("OnMouseWheelUp", &C::OnMouseWheelUp)
      .Event("OnContextPopup", &C::OnContextPopup)
      .Event("OnKeyDown", &C::OnKeyDown)
      .Event("OnKeyPress", &C::OnKeyPress)
      .Event("OnKeyUp", &C::OnKeyUp)
      .Event("OnEnter", &C::OnEnter)
      .Event("OnExit", &C::OnExit);
}

TKitCustomControl::TKitCustomControl(TComponent* AOwner) : TKitCustomControlBase(AOwner) {
  // The control keeps its own colour rather than its parent's.
  FParentColor = false;
  FColor = 0xFFFFFF;
  SetTabStop(true);
  // Same colours as ResetToDefaultStyle.
  FFill = std::make_unique<TKitGraphicsFill>(gfkSolid, 0xFFFFFF);
  FStroke = std::make_unique<TKitGraphicsStroke>(gskSolid, 0xC0C0C0);
  // Fill changes go through FillChanged, which keeps FColor in step with the fill.
  FFill->OnChanged = [this](TObject*) { FillChanged(); };
  FStroke->OnChanged = [this](TObject*) { StrokeChanged(); };
}

void TKitCustomControl::AfterConstruction() {
  TKitCustomControlBase::AfterConstruction();
  // FConstructed makes InitializeControl run at most once even if AfterConstruction is called
  // again; at design time it is skipped.
  if (FConstructed) return;
  FConstructed = true;
  if (!IsDesignerForm()) InitializeControl();
}

TKitCustomControl::~TKitCustomControl() {
  // Order: undo manager, then pictures, then the change hooks are cleared before fill and stroke
  // are reset, so no change notice from them reaches FillChanged or StrokeChanged during teardown.
  FUndoManager.reset();
  FreeControlBitmaps();
  FFill->OnChanged = nullptr;
  FStroke->OnChanged = nullptr;
  FFill.reset();
  FStroke.reset();
}

void TKitCustomControl::FillChanged() {
  // While a stream is read the colour is the stream's: it holds the colour
  // the control had, which may be one of its own set after the fill.
  if (ComponentState().Contains(csLoading)) {
    Invalidate();
    return;
  }
  // FColor follows the fill colour only for kinds other than none and texture with a real colour;
  // e.g. a fill switched to gfkNone leaves FColor at kBtnFace.
  const TKitGraphicsFillKind kind = FFill->Kind();
  if (kind != gfkNone && kind != gfkTexture && FFill->Color() != gcNoColor)
    FColor = FFill->Color();
  else
    FColor = kBtnFace;
  Invalidate();
}

void TKitCustomControl::StrokeChanged() { Invalidate(); }

void TKitCustomControl::DisableBackground() {
  FFill->SetKind(gfkNone);
  FStroke->SetKind(gskNone);
  // SetColor clears FParentColor only when the colour changes; the next line clears it in every
  // case.
  SetColor(kBtnFace);
  FParentColor = false;
}

void TKitCustomControl::EnableBackground() {
  // Only the kinds change; the fill and stroke colours stay as they were.
  FFill->SetKind(gfkSolid);
  FStroke->SetKind(gskSolid);
}

void TKitCustomControl::DisableFill() { FFill->SetKind(gfkNone); }
void TKitCustomControl::EnableFill() { FFill->SetKind(gfkSolid); }
void TKitCustomControl::DisableStroke() { FStroke->SetKind(gskNone); }
void TKitCustomControl::EnableStroke() { FStroke->SetKind(gskSolid); }

void TKitCustomControl::Assign(TPersistent* Source) {
  // From another TKitCustomControl only fill and stroke are copied, and the base Assign is not
  // called; any other source goes to the base.
  if (auto* other = dynamic_cast<TKitCustomControl*>(Source)) {
    FFill->Assign(other->FFill.get());
    FStroke->Assign(other->FStroke.get());
    return;
  }
  TKitCustomControlBase::Assign(Source);
}

void TKitCustomControl::SetTextQuality(TKitGraphicsTextQuality AValue) {
  if (FTextQuality == AValue) return;
  FTextQuality = AValue;
  Invalidate();
}

void TKitCustomControl::ApplyStyle() {
  TColor c = 0;
  // Only colours the style provides are applied; a missing one leaves the current fill or stroke
  // colour.
  if (TKitGraphicsStyles::GetStyleBackgroundFillColor(c)) FFill->SetColor(c);
  if (TKitGraphicsStyles::GetStyleLineFillColor(c)) FStroke->SetColor(c);
}

void TKitCustomControl::ResetToDefaultStyle() {
  FFill->SetColor(0xFFFFFF);
  FStroke->SetColor(0xC0C0C0);
}

// ---------------------------------------------------------------------------
// Painting

void TKitCustomControl::Paint() {
  TKitCustomControlBase::Paint();
  // FBlockInvalidate suppresses the control's own painting; the base paint still runs.
  if (!FBlockInvalidate) PaintControl();
}

void TKitCustomControl::PaintControl() {
  const int w = Width(), h = Height();
  // Buffered painting draws into a bitmap canvas and copies it onto the control at the end;
  // otherwise drawing goes straight to Canvas.
  std::unique_ptr<TKitGraphics> g = FBufferedPainting ? TKitGraphics::CreateBitmapCanvas(w, h, FNativeCanvas, true)
                                                      : std::make_unique<TKitGraphics>(Canvas(), FNativeCanvas);
  if (FBufferedPainting) g->BeginScene();
  // The same settings are applied to the bitmap's graphics and, later, to the one that copies it,
  // so both draw alike.
  auto prepare = [&](TKitGraphics* AGraphics) {
    AGraphics->SetOptimizedHTMLDrawing(FOptimizedHTMLDrawing);
    AGraphics->Context()->SetSize(float(w), float(h));
    AGraphics->Context()->SetAntiAliasing(FAntiAliasing);
    AGraphics->Context()->SetShowAcceleratorChar(FShowAcceleratorChar);
    AGraphics->Context()->SetTextQuality(FTextQuality);
  };
  prepare(g.get());
  const TRectF r(0, 0, float(w), float(h));
  // OnBeforeDraw may set this false to skip the background, Draw and AfterDraw; the scene is still
  // ended, rendered and copied.
  bool defaultDraw = true;
  // The program's painting handlers may free the control (or its form):
  // the painting ends there.
  const TComponentGuard alive(this);
  BeforeDraw(g.get(), r, defaultDraw);
  // Returns without ending the scene or copying; the graphics object is released by its
  // unique_ptr.
  if (!alive) return;
  if (defaultDraw) {
    DrawBackground(g.get(), r);
    Draw(g.get(), r);
    AfterDraw(g.get(), r);
    if (!alive) return;
  }
  if (FBufferedPainting) g->EndScene();
  // Render runs in both the buffered and the direct path.
  g->Context()->Render();
  if (FBufferedPainting) {
    TKitBitmap buffer;
    buffer.Assign(g->Bitmap());
    TKitGraphics screen(Canvas(), false);
    prepare(&screen);
    screen.DrawBitmap(r, &buffer, true, false, true, false);
  }
}

void TKitCustomControl::BeforeDraw(TKitGraphics* AGraphics, const TRectF& ARect, bool& ADefaultDraw) {
  if (OnBeforeDraw) OnBeforeDraw(this, AGraphics, ARect, ADefaultDraw);
}

void TKitCustomControl::AfterDraw(TKitGraphics* AGraphics, const TRectF& ARect) {
  if (OnAfterDraw) OnAfterDraw(this, AGraphics, ARect);
}

void TKitCustomControl::DrawBackground(TKitGraphics* AGraphics, const TRectF& ARect) {
  AGraphics->Fill()->Assign(FFill.get());
  // The fill's own colour is replaced by FColor, so SetColor decides the background colour even
  // when the fill holds another.
  AGraphics->Fill()->SetColor(FColor);
  AGraphics->Stroke()->Assign(FStroke.get());
  AGraphics->DrawRectangle(ARect, gcrmShrinkAll);
}

// ---------------------------------------------------------------------------
// Part pictures

std::unique_ptr<TKitBitmap> TKitCustomControl::RenderPart(int AWidth, int AHeight, int APart, int AState,
                                                          UINT AFrameFlags) {
  // The background colour is also the transparent colour, so every pixel the part does not draw
  // becomes transparent in the picture.
  const TColor background = GetStyleBackgroundEndColor();
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  // Negative sizes are clamped to 0; a zero-sized bitmap is empty and returns an empty, non-null
  // picture.
  bitmap.SetSize(std::max(AWidth, 0), std::max(AHeight, 0));
  bitmap.SetTransparentColor(background);
  bitmap.SetTransparentMode(tmFixed);
  bitmap.SetTransparent(true);
  auto picture = std::make_unique<TKitBitmap>();
  if (bitmap.Empty()) return picture;
  bitmap.Canvas()->Brush()->SetColor(background);
  bitmap.Canvas()->FillRect(TRect(0, 0, AWidth, AHeight));
  RECT r{0, 0, AWidth, AHeight};
  HDC dc = bitmap.Canvas()->Handle();
  if (IsThemeActive() && HandleAllocated()) {
    // The theme is opened at 96 times the resource scale, e.g. 144 at a scale of 1.5.
    HTHEME theme = OpenThemeDataForDpi(Handle(), u"button", UINT(Round(96.0 * FResourceScaleFactor)));
    DrawThemeBackground(theme, dc, APart, AState, &r, nullptr);
    CloseThemeData(theme);
  } else {
    DrawFrameControl(dc, &r, DFC_BUTTON, AFrameFlags);
    // The frame control draws hot and disabled push buttons like normal
    // ones; every state keeps a look of its own: hot parts get a frame in
    // the highlight colour, disabled push buttons are washed out.
    TCanvas* canvas = bitmap.Canvas();
    canvas->Refresh();
    // The frame sits one pixel inside the edge and is drawn only when both sides exceed 4 pixels.
    if ((AFrameFlags & 0x1000) != 0 && AWidth > 4 && AHeight > 4) {
      canvas->Brush()->SetStyle(bsClear);
      canvas->Pen()->SetColor(TColor(0xFF00000D));  // clHighlight
      canvas->Pen()->SetWidth(1);
      canvas->Rectangle(1, 1, AWidth - 1, AHeight - 1);
    }
    if ((AFrameFlags & 0x0100) != 0 && (AFrameFlags & 0x0010) != 0) {
      // Every other pixel, shifted by one on each row, is lightened: row 0 touches x = 0, 2, 4…,
      // row 1 touches x = 1, 3, 5…, a checkerboard.
      for (int y = 0; y < AHeight; ++y)
        for (int x = (y % 2); x < AWidth; x += 2) canvas->SetPixels(x, y, LighterColor(canvas->Pixels(x, y), 50));
    }
  }
  picture->Assign(&bitmap);
  return picture;
}

void TKitCustomControl::BuildCheckBoxBitmaps() {
  // 16 pixels at the resource scale, e.g. 20 at 1.25.
  const int s = int(Round(16.0 * FResourceScaleFactor));
  FUnCheckedChk = RenderPart(s, s, BP_CHECKBOX, 1, 0x0000);
  FCheckedChk = RenderPart(s, s, BP_CHECKBOX, 5, 0x0400);
  FUnCheckedFocusChk = RenderPart(s, s, BP_CHECKBOX, 2, 0x1000);
  FCheckedFocusChk = RenderPart(s, s, BP_CHECKBOX, 6, 0x1400);
  FUnCheckedDisabledChk = RenderPart(s, s, BP_CHECKBOX, 4, 0x0100);
  FCheckedDisabledChk = RenderPart(s, s, BP_CHECKBOX, 8, 0x0500);
}

void TKitCustomControl::BuildRadioButtonBitmaps() {
  const int s = int(Round(16.0 * FResourceScaleFactor));
  FUnCheckedRd = RenderPart(s, s, BP_RADIOBUTTON, 1, 0x0004);
  FCheckedRd = RenderPart(s, s, BP_RADIOBUTTON, 5, 0x0404);
  FUnCheckedFocusRd = RenderPart(s, s, BP_RADIOBUTTON, 2, 0x1004);
  FCheckedFocusRd = RenderPart(s, s, BP_RADIOBUTTON, 6, 0x1404);
  FUnCheckedDisabledRd = RenderPart(s, s, BP_RADIOBUTTON, 4, 0x0104);
  FCheckedDisabledRd = RenderPart(s, s, BP_RADIOBUTTON, 8, 0x0504);
}

void TKitCustomControl::BuildButtonBitmaps(float AWidth, float AHeight) {
  // Sizes are scaled before rendering, e.g. 80 x 24 at a scale of 1.5 gives 120 x 36.
  const int w = int(Round(double(AWidth) * FResourceScaleFactor));
  const int h = int(Round(double(AHeight) * FResourceScaleFactor));
  // Five pictures: there is no separate one for a disabled button that is down.
  FNormalBtn = RenderPart(w, h, BP_PUSHBUTTON, 1, 0x0010);
  FDownBtn = RenderPart(w, h, BP_PUSHBUTTON, 3, 0x0210);
  FNormalFocusBtn = RenderPart(w, h, BP_PUSHBUTTON, 2, 0x1010);
  FDownFocusBtn = RenderPart(w, h, BP_PUSHBUTTON, 3, 0x1210);
  FNormalDisabledBtn = RenderPart(w, h, BP_PUSHBUTTON, 4, 0x0110);
}

void TKitCustomControl::FreeControlBitmaps() {
  // All 17 cached pictures: five button, six check box, six radio; the getters rebuild them on
  // demand.
  for (auto* p : {&FDownBtn, &FNormalBtn, &FDownFocusBtn, &FNormalFocusBtn, &FNormalDisabledBtn, &FCheckedChk,
                  &FUnCheckedChk, &FCheckedFocusChk, &FUnCheckedFocusChk, &FCheckedDisabledChk,
                  &FUnCheckedDisabledChk, &FCheckedRd, &FUnCheckedRd, &FCheckedFocusRd, &FUnCheckedFocusRd,
                  &FCheckedDisabledRd, &FUnCheckedDisabledRd})
    p->reset();
}

void TKitCustomControl::UpdateDPIScale(int M, int D) {
  // M and D go unused: the pictures follow FResourceScaleFactor, which UpdateScaleFactors sets
  // just before. Button pictures are not rebuilt here because GetButtonBitmap builds them on every
  // request.
  BuildCheckBoxBitmaps();
  BuildRadioButtonBitmaps();
}

void TKitCustomControl::CreateWnd() {
  // A program's window procedure told WM_CREATE may free the control (or
  // its parent or form).
  const TComponentGuard alive(this);
  TKitCustomControlBase::CreateWnd();
  // The pictures are built only after the window exists, so RenderPart's themed path, which needs
  // a handle, can run.
  if (!alive) return;
  BuildCheckBoxBitmaps();
  BuildRadioButtonBitmaps();
}

TPicture* TKitCustomControl::GetCheckBoxBitmap(bool AChecked, bool AFocused, bool AEnabled) {
  // Any missing picture, e.g. after FreeControlBitmaps on a style change, rebuilds all six.
  if (!FCheckedChk || !FUnCheckedChk || !FCheckedFocusChk || !FUnCheckedFocusChk || !FCheckedDisabledChk ||
      !FUnCheckedDisabledChk)
    BuildCheckBoxBitmaps();
  // Disabled wins over focused: a disabled, focused, checked box gets the disabled checked
  // picture.
  if (!AEnabled) return AChecked ? FCheckedDisabledChk.get() : FUnCheckedDisabledChk.get();
  if (AFocused) return AChecked ? FCheckedFocusChk.get() : FUnCheckedFocusChk.get();
  return AChecked ? FCheckedChk.get() : FUnCheckedChk.get();
}

TPicture* TKitCustomControl::GetRadioButtonBitmap(bool AChecked, bool AFocused, bool AEnabled) {
  if (!FCheckedRd || !FUnCheckedRd || !FCheckedFocusRd || !FUnCheckedFocusRd || !FCheckedDisabledRd ||
      !FUnCheckedDisabledRd)
    BuildRadioButtonBitmaps();
  if (!AEnabled) return AChecked ? FCheckedDisabledRd.get() : FUnCheckedDisabledRd.get();
  if (AFocused) return AChecked ? FCheckedFocusRd.get() : FUnCheckedFocusRd.get();
  return AChecked ? FCheckedRd.get() : FUnCheckedRd.get();
}

TPicture* TKitCustomControl::GetButtonBitmap(float AWidth, float AHeight, bool ADown, bool AFocused, bool AEnabled) {
  // All five are rebuilt on every call, so a returned pointer stays valid only until the next call
  // or FreeControlBitmaps.
  BuildButtonBitmaps(AWidth, AHeight);
  // A disabled button gets one picture whatever ADown and AFocused say.
  if (!AEnabled) return FNormalDisabledBtn.get();
  if (ADown) return AFocused ? FDownFocusBtn.get() : FDownBtn.get();
  return AFocused ? FNormalFocusBtn.get() : FNormalBtn.get();
}

// ---------------------------------------------------------------------------
// Export, settings, undo

void TKitCustomControl::Export(TKitGraphics* AGraphics, const TRectF& ARect) {
  // While FExporting is set, GetLocalRect and GetDrawRect answer ARect. Only Draw runs: no
  // background and no OnBeforeDraw or OnAfterDraw. The flag is cleared on an exception, and
  // AfterExport runs only on success.
  FExporting = true;
  FExportRect = ARect;
  try {
    BeforeExport();
    Draw(AGraphics, ARect);
  } catch (...) {
    FExporting = false;
    throw;
  }
  FExporting = false;
  AfterExport();
}

bool TKitCustomControl::IsColorProperty(TObject* AObject, const QString& APropertyName, TTypeKind) {
  const TPropInfo* prop = AObject ? GetPropInfo(AObject, APropertyName) : nullptr;
  if (!prop) return false;
  static const QStringList colourTypes{"TAlphaColor", "TColor", "TGraphicsColor", "TKitGraphicsFill",
                                       "TKitGraphicsStroke"};
  // A property counts as a colour by its type name, by a name containing "Appearance", or by being
  // named Fill, Stroke or Font.
  if (colourTypes.contains(TKitPersistence::GetPropInfoTypeName(prop))) return true;
  if (prop->Name().contains(QLatin1String("Appearance"))) return true;
  return APropertyName == QLatin1String("Fill") || APropertyName == QLatin1String("Stroke") ||
         APropertyName == QLatin1String("Font");
}

bool TKitCustomControl::CanSaveProperty(TObject* AObject, const QString& APropertyName, TTypeKind APropertyKind) {
  // The excluded list applies only to the control's own properties; properties of other objects
  // pass this test.
  bool result = AObject != static_cast<TObject*>(this) ||
                TKitUtils::IndexOfTextInArray(APropertyName, DefaultExcludedProperties()) < 0;
  // In appearance-only saving a property must also be a colour one: the control's "Width" is
  // dropped unless OnCanSaveProperty sets the answer back to true.
  if (FAppearancePersisting) result = result && IsColorProperty(AObject, APropertyName, APropertyKind);
  // The program's handler runs last and can overturn the answer either way.
  DoCanSaveProperty(AObject, APropertyName, APropertyKind, result);
  return result;
}

bool TKitCustomControl::CanLoadProperty(TObject* AObject, const QString& APropertyName, TTypeKind APropertyKind) {
  // Loading has no appearance filter: whatever the settings hold is read, minus the excluded
  // properties.
  bool result = AObject != static_cast<TObject*>(this) ||
                TKitUtils::IndexOfTextInArray(APropertyName, DefaultExcludedProperties()) < 0;
  DoCanLoadProperty(AObject, APropertyName, APropertyKind, result);
  return result;
}

void TKitCustomControl::DoCanSaveProperty(TObject* AObject, const QString& APropertyName, TTypeKind APropertyType,
                                          bool& ACanSave) {
  if (OnCanSaveProperty) OnCanSaveProperty(this, AObject, APropertyName, APropertyType, ACanSave);
}

void TKitCustomControl::DoCanLoadProperty(TObject* AObject, const QString& APropertyName, TTypeKind APropertyType,
                                          bool& ACanLoad) {
  if (OnCanLoadProperty) OnCanLoadProperty(this, AObject, APropertyName, APropertyType, ACanLoad);
}

void TKitCustomControl::SaveSettingsToFile(const QString& AFileName, bool AAppearanceOnly) {
  // CanSaveProperty reads this flag during the save; it is cleared on both paths.
  FAppearancePersisting = AAppearanceOnly;
  try {
    TKitPersistence::SaveSettingsToFile(this, AFileName);
  } catch (...) {
    FAppearancePersisting = false;
    throw;
  }
  FAppearancePersisting = false;
}

void TKitCustomControl::SaveSettingsToStream(TStream* AStream, bool AAppearanceOnly) {
  FAppearancePersisting = AAppearanceOnly;
  try {
    TKitPersistence::SaveSettingsToStream(this, AStream);
  } catch (...) {
    FAppearancePersisting = false;
    throw;
  }
  FAppearancePersisting = false;
}

void TKitCustomControl::LoadSettingsFromFile(const QString& AFileName) {
  BeginUpdate();
  TKitPersistence::LoadSettingsFromFile(this, AFileName);
  EndUpdate();
  // Repaints once after the update ends, with the loaded values.
  Invalidate();
}

void TKitCustomControl::LoadSettingsFromStream(TStream* AStream) {
  BeginUpdate();
  TKitPersistence::LoadSettingsFromStream(this, AStream);
  EndUpdate();
  Invalidate();
}

TKitUndoManager* TKitCustomControl::UndoManager() {
  // Made on first use and owned by the control; the destructor frees it first.
  if (!FUndoManager) FUndoManager = std::make_unique<TKitUndoManager>(this);
  return FUndoManager.get();
}

void TKitCustomControl::SetColor(TColor AValue) {
  if (FColor == AValue) return;
  FColor = AValue;
  // Cleared only when the value changes; an equal colour keeps FParentColor as it is.
  FParentColor = false;
  Invalidate();
}

TKitControlAlignment TKitCustomControl::ControlAlignment() const {
  const int a = int(Align());
  // Align values up to alClient convert to the same number; any later value answers caNone.
  return a <= int(alClient) ? TKitControlAlignment(a) : TKitControlAlignment::caNone;
}

void TKitCustomControl::SetControlAlignment(TKitControlAlignment AValue) {
  const int a = int(AValue);
  // Out-of-range values are ignored and Align is left unchanged.
  if (a < 0 || a > int(TKitControlAlignment::caClient)) return;
  SetAlign(TAlign(a));
}

void TKitCustomControl::GetControlMargins(Single& ALeft, Single& ATop, Single& ARight, Single& ABottom) const {
  // With AlignWithMargins off the out parameters are left untouched, so the caller's values stay.
  if (!AlignWithMargins()) return;
  ALeft = Single(Margins()->Left());
  ATop = Single(Margins()->Top());
  ARight = Single(Margins()->Right());
  ABottom = Single(Margins()->Bottom());
}

void TKitCustomControl::SetControlMargins(Single ALeft, Single ATop, Single ARight, Single ABottom) {
  // Rounded to whole pixels (2.6 becomes 3); AlignWithMargins is turned on so the margins take
  // effect.
  Margins()->SetBounds(int(Round(ALeft)), int(Round(ATop)), int(Round(ARight)), int(Round(ABottom)));
  SetAlignWithMargins(true);
}

TRectF TKitCustomControl::GetLocalRect() {
  return FExporting ? FExportRect : TKitCustomControlBase::GetLocalRect();
}

TRectF TKitCustomControl::GetDrawRect() {
  // Outside export this gives the same rectangle as the base GetLocalRect.
  return FExporting ? FExportRect : TRectF(0, 0, float(Width()), float(Height()));
}

TColor TKitCustomControl::GetStyleBackgroundEndColor() {
  TColor c = 0;
  // The fallback serves as RenderPart's background and transparent colour.
  return TKitGraphicsStyles::GetStyleBackgroundFillColorTo(c) ? c : TColor(0xFFFFFE);
}

bool TKitCustomControl::IsDesignTime() const {
  TComponent* owner = Owner();
  // False without an owner, and false while the owner reads or loads, even when designing.
  return owner && ComponentState().Contains(csDesigning) && !owner->ComponentState().Contains(csReading) &&
         !owner->ComponentState().Contains(csLoading);
}

// These two answer the owner's state, not the control's; without an owner both are false.
bool TKitCustomControl::IsLoading() const { return Owner() && Owner()->ComponentState().Contains(csLoading); }
bool TKitCustomControl::IsReading() const { return Owner() && Owner()->ComponentState().Contains(csReading); }
bool TKitCustomControl::IsDesigning() const { return ComponentState().Contains(csDesigning); }
bool TKitCustomControl::IsDestroying() const { return ComponentState().Contains(csDestroying); }

bool TKitCustomControl::IsDesignerForm() const {
  // No form designer runs inside this program: the answer is the control's
  // own designing state.
  return IsDesigning();
}

void TKitCustomControl::CaptureMouse() {
  // Without a window nothing is captured.
  if (HandleAllocated()) SetCapture(const_cast<TKitCustomControl*>(this)->Handle());
}

void TKitCustomControl::ReleaseMouse() { ReleaseCapture(); }

void TKitCustomControl::Resize() {
  // The program's OnResize may free the control (or its form).
  const TComponentGuard alive(this);
  TKitCustomControlBase::Resize();
  // The update after a resize runs only if the program's OnResize left the control alive.
  if (alive) UpdateControlAfterResize();
}
