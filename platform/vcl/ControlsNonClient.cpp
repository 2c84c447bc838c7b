// The non-client area of windowed controls: border and window scroll bars
// around the client area, their layout, painting, hit tests and mouse.

#include <QMouseEvent>
#include <QWidget>
#include <algorithm>

#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ControlsPrivate.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Themes.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/WindowPlacement.h"

namespace {

// Non-client messages are the client ones moved down by this much
// (WM_LBUTTONDOWN 0x201 -> WM_NCLBUTTONDOWN 0xA1, and so on).
constexpr UINT kNonClientOffset = WM_MOUSEMOVE - WM_NCMOUSEMOVE;

// Only child-style windows get their border and scroll bars computed and painted here. Only they
// get a WindowScrollBars object and the parent's client-corner offset in PlaceWidget.
bool IsChildStyle(DWORD Style) { return (Style & WS_CHILD) != 0; }

// Width of the border the styles give a child window.
int StyleBorderWidth(DWORD Style, DWORD ExStyle) {
  // Only the X metrics are summed, and WM_NCCALCSIZE applies the result to all four sides. For
  // example, WS_EX_CLIENTEDGE plus WS_BORDER takes SM_CXEDGE + SM_CXBORDER from each side.
  int width = 0;
  if (ExStyle & WS_EX_CLIENTEDGE) width += GetSystemMetrics(SM_CXEDGE);
  if (ExStyle & WS_EX_STATICEDGE) width += GetSystemMetrics(SM_CXBORDER);
  if (Style & WS_BORDER) width += GetSystemMetrics(SM_CXBORDER);
  return width;
}

// The sizing edge (WMSZ_) of a hit-test code, 0 for none.
WPARAM SizingEdge(int Hit) {
  // A non-zero result both starts sizing on WM_NCLBUTTONDOWN and picks the cursor on WM_SETCURSOR.
  // Any other hit code, such as HTCLIENT or HTBORDER, gives 0.
  switch (Hit) {
    case HTLEFT: return WMSZ_LEFT;
    case HTRIGHT: return WMSZ_RIGHT;
    case HTTOP: return WMSZ_TOP;
    case HTTOPLEFT: return WMSZ_TOPLEFT;
    case HTTOPRIGHT: return WMSZ_TOPRIGHT;
    case HTBOTTOM: return WMSZ_BOTTOM;
    case HTBOTTOMLEFT: return WMSZ_BOTTOMLEFT;
    case HTBOTTOMRIGHT: return WMSZ_BOTTOMRIGHT;
    default: return 0;
  }
}

// A corner counts for both of its sides, so WMSZ_TOPLEFT moves both the left and the top edge in
// TrackSizing.
bool MovesLeft(WPARAM Edge) { return Edge == WMSZ_LEFT || Edge == WMSZ_TOPLEFT || Edge == WMSZ_BOTTOMLEFT; }
bool MovesRight(WPARAM Edge) { return Edge == WMSZ_RIGHT || Edge == WMSZ_TOPRIGHT || Edge == WMSZ_BOTTOMRIGHT; }
bool MovesTop(WPARAM Edge) { return Edge == WMSZ_TOP || Edge == WMSZ_TOPLEFT || Edge == WMSZ_TOPRIGHT; }
bool MovesBottom(WPARAM Edge) { return Edge == WMSZ_BOTTOM || Edge == WMSZ_BOTTOMLEFT || Edge == WMSZ_BOTTOMRIGHT; }

// Opposite edges and the top-left/bottom-right corners share a cursor. The top-right and
// bottom-left corners, and any other value, fall to the NE-SW cursor.
TCursor SizingCursor(WPARAM Edge) {
  switch (Edge) {
    case WMSZ_LEFT:
    case WMSZ_RIGHT: return crSizeWE;
    case WMSZ_TOP:
    case WMSZ_BOTTOM: return crSizeNS;
    case WMSZ_TOPLEFT:
    case WMSZ_BOTTOMRIGHT: return crSizeNWSE;
    default: return crSizeNESW;
  }
}

// The window being sized (Escape ends its sizing).
TWinControl* SizingWindow = nullptr;

}  // namespace

// This returns true only for Escape while a window is being sized. EndSizing(true) puts that
// window back at the bounds it had when sizing began.
bool CancelSizingKey(WORD Vk) {
  if (Vk != VK_ESCAPE || !SizingWindow) return false;
  SizingWindow->EndSizing(true);
  return true;
}

// With a frame, the client rect is FClientArea's size placed at 0,0, so children use
// client-relative coordinates.
TRect TWinControl::ClientRect() const {
  if (FHasFrame) return TRect(0, 0, FClientArea.Width(), FClientArea.Height());
  if (!FHandle && !FQtBacked && FBorderWidth > 0) {
    // No window yet: the border is known, the frame's styles are not.
    const int w = std::max(FWidth - 2 * FBorderWidth, 0);
    // With Width 100, Height 40 and BorderWidth 5 this gives 0,0,90,30. std::max stops a border
    // wider than half the control from giving a negative size.
    const int h = std::max(FHeight - 2 * FBorderWidth, 0);
    return TRect(0, 0, w, h);
  }
  // A control without a computed frame uses the plain control rectangle.
  return TControl::ClientRect();
}

void TWinControl::SetBorderWidth(int Value) {
  // Negative widths are stored as 0. An unchanged value returns before any layout runs. Without a
  // handle, only the field changes.
  Value = std::max(Value, 0);
  if (Value == FBorderWidth) return;
  FBorderWidth = Value;
  if (!FHandle) return;
  // The children's places follow the new client corner; aligned ones are
  // laid out again in the new client area. The new size runs OnResize,
  // whose handler may free the control.
  const TComponentGuard alive(this);
  UpdateClientArea(true);
  // Realign must be skipped when the OnResize handler reached through UpdateClientArea freed the
  // control.
  if (alive) Realign();
}

// This color fills the BorderWidth ring in WM_NCPAINT after StyleServices().GetSystemColor maps
// it.
TColor TWinControl::BorderColor() const { return clBtnFace; }

// The frame-computed client rectangle is used only when a frame exists.
RECT TWinControl::WindowClientArea() const {
  if (FHasFrame) return RECT{FClientArea.Left, FClientArea.Top, FClientArea.Right, FClientArea.Bottom};
  return TWindowObject::WindowClientArea();
}

TWindowScrollBars* TWinControl::WindowScrollBars() {
  // Bars are created on the first call, only for child windows with a handle that are not
  // Qt-backed. Later calls return the same object. DefaultNonClient reads FScrollBars directly, so
  // the bars take space only after this has run once.
  if (FQtBacked || !FHandle || !IsChildStyle(FStyle)) return nullptr;
  if (!FScrollBars) FScrollBars = std::make_unique<TWindowScrollBars>(FHandle);
  return FScrollBars.get();
}

// Notify is true here, so a change in client size reaches the program as WM_SIZE.
void TWinControl::WindowFrameChanged() { UpdateClientArea(true); }

void TWinControl::ApplyCursor(TCursor Cursor) {
  // The cursor is recorded even when there is no widget to show it on yet.
  FAppliedCursor = Cursor;
  if (FWidget) FWidget->setCursor(Screen->CursorShape(Cursor));
}

void TWinControl::RedrawFrame() {
  if (FWidget) FWidget->update();
}

void TWinControl::ScrollChildWindows(int DX, int DY, const RECT* Area) {
  // The loop runs over a copy of the tab list. With Area given, only children whose bounds
  // intersect it are moved. A null Area moves every child by DX, DY.
  for (TWinControl* child : QList<TWinControl*>(FTabList)) {
    if (Area) {
      RECT r{child->Left(), child->Top(), child->Left() + child->Width(), child->Top() + child->Height()};
      RECT common;
      if (!IntersectRect(&common, &r, Area)) continue;
    }
    child->SetBounds(child->Left() + DX, child->Top() + DY, child->Width(), child->Height());
  }
}

void TWinControl::PlaceWidget() {
  if (!FWidget) return;
  // Left and Top are relative to the parent's client area, but the widget sits inside the parent's
  // whole widget. So a child-style control is shifted by the parent's client corner.
  const TPoint offset = IsChildStyle(FStyle) && FParent ? FParent->FClientArea.TopLeft() : TPoint();
  FWidget->setGeometry(vclcontrols::WidgetGeometry(FLeft, FTop, FWidth, FHeight, offset.X, offset.Y));
}

void TWinControl::UpdateClientArea(bool Notify) {
  // The old area and frame flag are kept so that a moved corner and a changed size can be detected
  // afterwards.
  const TRect whole(0, 0, FWidth, FHeight);
  const TRect old = FClientArea;
  const bool hadFrame = FHasFrame;
  // Top-level windows have their frame outside the widget: only a border
  // of BorderWidth takes from theirs.
  if (!FHandle || !FWidget || FQtBacked || (!IsChildStyle(FStyle) && FBorderWidth == 0)) {
    // No frame is computed without a handle or widget, for Qt-backed controls, or for a top-level
    // window without BorderWidth. The whole rectangle is then the client area.
    FClientArea = whole;
    FHasFrame = false;
  } else {
    RECT r{0, 0, FWidth, FHeight};
    TMessage calc;
    calc.Msg = WM_NCCALCSIZE;
    calc.LParam = reinterpret_cast<LPARAM>(&r);
    // The WM_NCCALCSIZE handler (by default DefaultNonClient) shrinks r from the window rectangle
    // to the client rectangle.
    Perform(calc);
    // The order of the clamps matters, because right and bottom are clamped against the already
    // clamped left and top. For example, a handler that returns left 120 in a 100-wide window
    // gives left 100 and right 100, an empty client area.
    r.left = std::clamp<LONG>(r.left, 0, FWidth);
    r.top = std::clamp<LONG>(r.top, 0, FHeight);
    r.right = std::clamp<LONG>(r.right, r.left, FWidth);
    r.bottom = std::clamp<LONG>(r.bottom, r.top, FHeight);
    FClientArea = TRect(r.left, r.top, r.right, r.bottom);
    // FHasFrame is true only when the result differs from the whole window. A frameless result
    // makes ClientRect fall back to TControl.
    FHasFrame = FClientArea != whole;
  }
  // Children sit in the client area: a moved corner moves their widgets.
  if (FClientArea.TopLeft() != old.TopLeft())
    for (TWinControl* child : QList<TWinControl*>(FTabList)) child->PlaceWidget();
  if (!Notify) return;
  // Gaining or losing a frame counts as a resize even when the client size itself is unchanged.
  const bool resized = FClientArea.Width() != old.Width() || FClientArea.Height() != old.Height() ||
                       hadFrame != FHasFrame;
  if (resized && FHandle) {
    const TRect client = ClientRect();
    // The window's size handling runs the program's OnResize, which may
    // free the control (or its form).
    const TComponentGuard alive(this);
    // Each dimension is packed into 16 bits of the LPARAM.
    Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(client.Width()), WORD(client.Height())));
    if (!alive) return;
  }
  if (FWidget) FWidget->update();
}

// A true result means the message was handled here. Qt-backed controls leave every non-client
// message to the other handlers.
bool TWinControl::DefaultNonClient(TMessage& Message) {
  if (FQtBacked) return false;
  switch (Message.Msg) {
    case WM_NCCALCSIZE: {
      // The rectangle shrinks in order: style borders, then scroll bars, then BorderWidth. For
      // example, if SM_CXEDGE is 2, a 100x50 child with WS_EX_CLIENTEDGE and BorderWidth 3 and no
      // bars gets 5,5,95,45.
      auto* r = reinterpret_cast<RECT*>(Message.LParam);
      if (!r) return true;
      if (IsChildStyle(FStyle)) {
        const int border = StyleBorderWidth(FStyle, FExStyle);
        InflateRect(r, -border, -border);
        // A border wider than the window collapses the rectangle instead of inverting it.
        if (r->right < r->left) r->right = r->left;
        if (r->bottom < r->top) r->bottom = r->top;
        if (FScrollBars) *r = FScrollBars->CalcClientArea(*r);
      }
      InflateRect(r, -FBorderWidth, -FBorderWidth);
      if (r->right < r->left) r->right = r->left;
      if (r->bottom < r->top) r->bottom = r->top;
      Message.Result = 0;
      return true;
    }
    case WM_NCHITTEST: {
      if (!FWidget) {
        Message.Result = HTNOWHERE;
        return true;
      }
      // The screen point is mapped to widget coordinates. Any frame point the bars do not claim is
      // reported as HTBORDER, never HTCLIENT.
      const QPoint p = FWidget->mapFromGlobal(QPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)));
      if (!FWidget->rect().contains(p)) {
        Message.Result = HTNOWHERE;
      } else if (FClientArea.Contains(TPoint(p.x(), p.y()))) {
        Message.Result = HTCLIENT;
      } else {
        const int hit = FScrollBars ? FScrollBars->HitTest(POINT{p.x(), p.y()}) : HTCLIENT;
        Message.Result = hit == HTCLIENT ? HTBORDER : hit;
      }
      return true;
    }
    case WM_NCPAINT: {
      // The DC comes in WParam. Nothing is drawn without one.
      HDC dc = reinterpret_cast<HDC>(Message.WParam);
      if (!dc) return true;
      RECT r{0, 0, FWidth, FHeight};
      // A top-level window's frame is the window system's.
      const bool child = IsChildStyle(FStyle);
      if (child && (FExStyle & WS_EX_CLIENTEDGE)) DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
      if (child && (FExStyle & WS_EX_STATICEDGE)) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
      // FrameRect draws one pixel, so r is shrunk by hand, just as BF_ADJUST shrinks it for the
      // edges.
      if (child && (FStyle & WS_BORDER)) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
      }
      if (FScrollBars) FScrollBars->Paint(dc);
      if (FBorderWidth > 0) {
        // The ring between the client area and the frame (and bars).
        RECT ring{FClientArea.Left - FBorderWidth, FClientArea.Top - FBorderWidth,
                  FClientArea.Right + FBorderWidth, FClientArea.Bottom + FBorderWidth};
        // Intersecting with r keeps the ring off the edges already drawn. Clipping out the client
        // area leaves only the band to fill. RestoreDC undoes the clip, and the brush is made and
        // deleted on each paint.
        IntersectRect(&ring, &ring, &r);
        const int saved = SaveDC(dc);
        ExcludeClipRect(dc, FClientArea.Left, FClientArea.Top, FClientArea.Right, FClientArea.Bottom);
        HBRUSH brush = CreateSolidBrush(COLORREF(ColorToRGB(StyleServices().GetSystemColor(BorderColor()))));
        FillRect(dc, &ring, brush);
        DeleteObject(brush);
        RestoreDC(dc, saved);
      }
      Message.Result = 0;
      return true;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: {
      // Only top-level windows start sizing. Other hits are handled only when they land on a
      // scroll bar; otherwise false lets the message go on.
      if (SizingEdge(int(Message.WParam)) && !IsChildStyle(FStyle) && FWidget) {
        BeginSizing(int(Message.WParam), POINT{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
        return true;
      }
      if (!FScrollBars || !FWidget || (Message.WParam != HTHSCROLL && Message.WParam != HTVSCROLL)) return false;
      const QPoint p = FWidget->mapFromGlobal(QPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)));
      // The bar tracks in widget coordinates, the same ones its HitTest uses.
      FScrollBars->BeginTrack(Message.WParam == HTVSCROLL ? SB_VERT : SB_HORZ, POINT{p.x(), p.y()});
      return true;
    }
    case WM_SETCURSOR: {
      TWMSetCursor c(Message);
      // Over a sizing edge: the sizing cursor.
      if (c.CursorWnd() == FHandle && SizingEdge(c.HitTest())) {
        ApplyCursor(SizingCursor(SizingEdge(c.HitTest())));
        Message.Result = 1;
        return true;
      }
      // Over the border and the bars: the arrow.
      if (c.CursorWnd() != FHandle || c.HitTest() == HTCLIENT || !FWidget || !FHasFrame) return false;
      ApplyCursor(crArrow);
      Message.Result = 1;
      return true;
    }
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
      // Both messages end a bar track. For WM_CAPTURECHANGED, LParam is the new capture window, so
      // sizing continues only if the capture came back to this window. The result false lets the
      // message go on.
      if (FScrollBars && FScrollBars->Tracking()) FScrollBars->CancelTrack(true);
      // Losing the capture ends a sizing where it is.
      if (FSizingEdge && (Message.Msg == WM_CANCELMODE || reinterpret_cast<HWND>(Message.LParam) != FHandle))
        EndSizing(false);
      return false;
    default:
      return false;
  }
}

// Active bar tracking takes every mouse message first, then active sizing. Only after those are
// mouse messages hit-tested and re-sent as non-client messages.
bool TWinControl::NonClientMouse(QMouseEvent* Event, UINT Msg, const QPoint& WidgetPos, const POINT& Screen,
                                 bool Capture) {
  const HWND h = FHandle;
  if (FScrollBars && FScrollBars->Tracking()) {
    // The bar has the mouse until the left button comes up.
    const bool release = Msg == WM_LBUTTONUP;
    if (Msg == WM_MOUSEMOVE || release) FScrollBars->TrackMouse(POINT{WidgetPos.x(), WidgetPos.y()}, release);
    return true;
  }
  if (FSizingEdge) {
    // If the capture is lost without a message, sizing ends at its current bounds and the message
    // is not taken.
    if (GetCapture() != h) {
      EndSizing(false);
      return false;
    }
    // The sizing has the mouse until the left button comes up.
    if (Msg == WM_MOUSEMOVE || Msg == WM_LBUTTONUP) TrackSizing(Screen, Msg == WM_LBUTTONUP);
    return true;
  }
  // A captionless popup has WM_NCHITTEST asked at every point, client area included. A non-client
  // answer there then takes effect. Otherwise, messages in the client area, without a frame, or
  // under capture pass through.
  const bool everywhere = Event && !Capture && AsksHitTestEverywhere();
  if (!everywhere && (!FHasFrame || Capture || FClientArea.Contains(TPoint(WidgetPos.x(), WidgetPos.y()))))
    return false;
  const LPARAM screen = PointToLParam(Screen.x, Screen.y);
  const LRESULT hit = Perform(WM_NCHITTEST, 0, screen);
  // A hit-test handler may destroy the window. The saved handle shows this, and the message then
  // counts as taken.
  if (!IsWindow(h)) return true;
  if (hit == HTCLIENT) return false;
  const bool up = Msg == WM_LBUTTONUP || Msg == WM_RBUTTONUP || Msg == WM_MBUTTONUP || Msg == WM_XBUTTONUP;
  if (!up) {
    // As on Windows, WM_SETCURSOR carries the hit code in the low word and the mouse message in
    // the high word. No WM_SETCURSOR is sent for button releases.
    SendMessage(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(WORD(SHORT(hit)), WORD(Msg)));
    if (!IsWindow(h)) return true;
  }
  TMessage m;
  m.Msg = Msg - kNonClientOffset;
  m.WParam = WPARAM(hit);
  m.LParam = screen;
  // Origin passes the Qt event through to the non-client handler.
  m.Origin = Event;
  Perform(m);
  return true;
}

// --- sizing of top-level windows

bool TWinControl::AsksHitTestEverywhere() const {
  // This is true only for top-level popups without a full caption.
  return FHandle && !IsChildStyle(FStyle) && (FStyle & WS_POPUP) && (FStyle & WS_CAPTION) != WS_CAPTION;
}

void TWinControl::BeginSizing(int Hit, POINT Screen) {
  // A second BeginSizing during a sizing is ignored. SizingWindow lets Escape find this window.
  if (FSizingEdge) return;
  FSizingEdge = SizingEdge(Hit);
  FSizingStart = Screen;
  FSizingBounds = BoundsRect();
  SizingWindow = this;
  const HWND h = FHandle;
  Perform(WM_ENTERSIZEMOVE, 0, 0);
  // The capture is taken only if the WM_ENTERSIZEMOVE handler neither destroyed the window nor
  // ended the sizing.
  if (IsWindow(h) && FSizingEdge && GetCapture() != h) SetCapture(h);
}

void TWinControl::TrackSizing(POINT Screen, bool Release) {
  const HWND h = FHandle;
  const WPARAM edge = FSizingEdge;
  // Bounds come from the start rectangle plus the total mouse travel, not from step-by-step moves.
  // For example, a right-edge drag from 100..300 with the mouse moved 40 gives right 340.
  const int dx = Screen.x - FSizingStart.x;
  const int dy = Screen.y - FSizingStart.y;
  RECT r{FSizingBounds.Left, FSizingBounds.Top, FSizingBounds.Right, FSizingBounds.Bottom};
  if (MovesLeft(edge)) r.left += dx;
  if (MovesRight(edge)) r.right += dx;
  if (MovesTop(edge)) r.top += dy;
  if (MovesBottom(edge)) r.bottom += dy;
  Perform(WM_SIZING, edge, reinterpret_cast<LPARAM>(&r));
  // A WM_SIZING handler may change r, end the sizing, or destroy the window. Either of the last
  // two stops this step.
  if (!IsWindow(h) || FSizingEdge != edge) return;
  MINMAXINFO mmi{};
  const RECT desktop{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // The default limits are 1x1 up to the screen size. WM_GETMINMAXINFO handlers may change them.
  mmi.ptMinTrackSize = POINT{1, 1};
  mmi.ptMaxTrackSize = POINT{std::max<LONG>(desktop.right, 1), std::max<LONG>(desktop.bottom, 1)};
  mmi.ptMaxSize = mmi.ptMaxTrackSize;
  Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  if (!IsWindow(h) || FSizingEdge != edge) return;
  // The dragged edges give way; the others stay where they are.
  const auto fit = [](LONG& low, LONG& high, bool lowMoves, LONG minimum, LONG maximum) {
    // The size is clamped to [max(min,0), max(max,min)]. For example, dragging a left edge past
    // the right one with minimum 1 gives size 1, and left becomes right - 1.
    const LONG size = std::clamp<LONG>(high - low, std::max<LONG>(minimum, 0), std::max(maximum, minimum));
    if (lowMoves) low = high - size;
    else high = low + size;
  };
  fit(r.left, r.right, MovesLeft(edge), mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x);
  fit(r.top, r.bottom, MovesTop(edge), mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y);
  SetWindowPos(h, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // A release applies the last bounds and then ends the sizing.
  if (Release && IsWindow(h)) EndSizing(false);
}

void TWinControl::EndSizing(bool Restore) {
  if (!FSizingEdge) return;
  const HWND h = FHandle;
  const TRect start = FSizingBounds;
  // FSizingEdge and SizingWindow are cleared before any call, so a re-entrant EndSizing does
  // nothing. The capture is released only if this window still holds it.
  FSizingEdge = 0;
  if (SizingWindow == this) SizingWindow = nullptr;
  if (Restore)
    SetWindowPos(h, nullptr, start.Left, start.Top, start.Width(), start.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  if (!IsWindow(h)) return;
  Perform(WM_EXITSIZEMOVE, 0, 0);
  if (IsWindow(h) && GetCapture() == h) ReleaseCapture();
}
