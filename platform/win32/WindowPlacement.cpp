// SetWindowPos, ShowWindow, window regions, ancestors, monitors and work
// areas.

#include "platform/win32/WindowPlacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "platform/win32/LogCategories.h"

namespace {

// QRect's right() is left() + width() - 1, so the exclusive RECT right edge is built from the
// width: a 100-wide QRect at x 10 becomes left 10, right 110.
RECT ToRect(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// The screens by HMONITOR: index + 1.
HMONITOR MonitorHandle(int Index) { return Index < 0 ? nullptr : reinterpret_cast<HMONITOR>(intptr_t(Index + 1)); }

// This is the inverse of MonitorHandle: handle 1 is screen 0. A null handle, or one past the
// current screen list (after a screen went away), gives nullptr.
QScreen* ScreenOf(HMONITOR Monitor) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  const intptr_t i = reinterpret_cast<intptr_t>(Monitor) - 1;
  return i >= 0 && i < screens.size() ? screens[int(i)] : nullptr;
}

// Squared distance from a point to a rectangle (0 inside).
qint64 DistanceSquared(const QRect& R, const QPoint& P) {
  // R's right() and bottom() are inclusive, so for R spanning x 0..1919 and P at x 1930, dx is 11
  // and dy is 0, which gives 121.
  const qint64 dx = P.x() < R.left() ? R.left() - P.x() : P.x() > R.right() ? P.x() - R.right() : 0;
  const qint64 dy = P.y() < R.top() ? R.top() - P.y() : P.y() > R.bottom() ? P.y() - R.bottom() : 0;
  return dx * dx + dy * dy;
}

qint64 DistanceSquared(const QRect& A, const QRect& B) {
  // Each axis counts the gap between the rectangles, or 0 where they overlap on that axis.
  const qint64 dx = B.right() < A.left() ? A.left() - B.right() : B.left() > A.right() ? B.left() - A.right() : 0;
  const qint64 dy = B.bottom() < A.top() ? A.top() - B.bottom() : B.top() > A.bottom() ? B.top() - A.bottom() : 0;
  return dx * dx + dy * dy;
}

// MONITOR_DEFAULTTONULL, or any flag other than the two handled, answers null. If the primary
// screen is not in the list, indexOf gives -1 and MonitorHandle turns that into null. Nearest uses
// a strict < comparison, so on a tie the earlier screen wins.
HMONITOR Fallback(DWORD Flags, const std::function<qint64(const QRect&)>& Distance) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (screens.isEmpty()) return nullptr;
  if (Flags == MONITOR_DEFAULTTOPRIMARY) return MonitorHandle(int(screens.indexOf(QGuiApplication::primaryScreen())));
  if (Flags != MONITOR_DEFAULTTONEAREST) return nullptr;
  int best = 0;
  qint64 bestDistance = -1;
  for (int i = 0; i < screens.size(); ++i) {
    const qint64 d = Distance(screens[i]->geometry());
    if (bestDistance < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return MonitorHandle(best);
}

}  // namespace

// --- SetWindowPos -------------------------------------------------------------

void TWindowObject::ApplyWindowPos(WINDOWPOS& Pos) {
  // Without a widget nothing happens and Pos is left unchanged.
  QWidget* w = WindowWidget();
  if (!w) return;
  QRect g = w->geometry();
  if (!(Pos.flags & SWP_NOMOVE)) g.moveTopLeft(QPoint(Pos.x, Pos.y));
  // Negative sizes are clamped to 0.
  if (!(Pos.flags & SWP_NOSIZE)) g.setSize(QSize(std::max(Pos.cx, 0), std::max(Pos.cy, 0)));
  w->setGeometry(g);
  if (!(Pos.flags & SWP_NOZORDER)) {
    // Any other insert-after handle (a sibling, HWND_NOTOPMOST) leaves the stacking as it is in
    // this default.
    if (Pos.hwndInsertAfter == HWND_BOTTOM) w->lower();
    else if (Pos.hwndInsertAfter == HWND_TOP || Pos.hwndInsertAfter == HWND_TOPMOST) w->raise();
  }
  // Show is applied before hide, so with both flags set the window ends up hidden.
  if (Pos.flags & SWP_SHOWWINDOW) w->show();
  if (Pos.flags & SWP_HIDEWINDOW) w->hide();
}

BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
  if (!FindWindowObject(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // These flags are only logged. The record below still carries them to the window.
  constexpr UINT kIgnored = SWP_NOREDRAW | SWP_NOCOPYBITS | SWP_DEFERERASE | SWP_ASYNCWINDOWPOS | SWP_NOOWNERZORDER;
  if (uFlags & kIgnored)
    LogNotCovered(lcWin(), QStringLiteral("SetWindowPos: flags 0x%1 (no effect)").arg(uFlags & kIgnored, 0, 16));
  WINDOWPOS pos{hWnd, hWndInsertAfter, X, Y, cx, cy, uFlags};
  if (!(uFlags & SWP_NOSENDCHANGING)) {
    SendMessage(hWnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    // The handler may edit the record, but the record always stays addressed to hWnd.
    pos.hwnd = hWnd;
  }
  // The window is looked up again because WM_WINDOWPOSCHANGING may have destroyed it.
  TWindowObject* window = FindWindowObject(hWnd);
  if (!window) return FALSE;  // destroyed by the message
  window->ApplyWindowPos(pos);
  // If ApplyWindowPos destroyed the window, the change counts as done, but WM_WINDOWPOSCHANGED is
  // not sent.
  if (!IsWindow(hWnd)) return TRUE;
  SendMessage(hWnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  return TRUE;
}

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  if (!IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Visibility is read before the change, because the result reports the earlier state.
  const BOOL wasVisible = IsWindowVisible(hWnd);
  // NOMOVE, NOSIZE and NOZORDER make SetWindowPos ignore the zero position and size. They also
  // keep the nullptr insert-after, which equals HWND_TOP, from raising the window.
  UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
  switch (nCmdShow) {
    case SW_HIDE: flags |= SWP_HIDEWINDOW | SWP_NOACTIVATE; break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE: flags |= SWP_SHOWWINDOW | SWP_NOACTIVATE; break;
    case SW_SHOW:
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT: flags |= SWP_SHOWWINDOW; break;
    default:
      LogNotCovered(lcWin(), QStringLiteral("ShowWindow: command %1 (shown normally)").arg(nCmdShow));
      flags |= SWP_SHOWWINDOW;
      // Only SW_SHOWMINNOACTIVE among the uncovered commands keeps the window from being
      // activated.
      if (nCmdShow == SW_SHOWMINNOACTIVE) flags |= SWP_NOACTIVATE;
      break;
  }
  SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, flags);
  return wasVisible;
}

// --- regions ------------------------------------------------------------------------

int SetWindowRgn(HWND hWnd, HRGN hRgn, BOOL bRedraw) {
  TWindowObject* window = FindWindowObject(hWnd);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  QRegion area;
  if (hRgn) {
    RECT box;
    // A handle that is not a region fails here, before ownership is taken, so the caller still
    // owns it.
    if (GetRgnBox(hRgn, &box) == 0) return 0;  // not a region
    area = GetRegionArea(hRgn);
  }
  // Passing the region the window already holds must not delete it, hence the old != hRgn test.
  HRGN old = std::exchange(window->FWindowRegion, hRgn);
  if (old && old != hRgn) DeleteObject(old);
  if (QWidget* w = window->WindowWidget()) {
    if (hRgn) w->setMask(area);
    else w->clearMask();
    if (bRedraw) w->update();
  }
  return 1;
}

int GetWindowRgn(HWND hWnd, HRGN hRgn) {
  TWindowObject* window = FindWindowObject(hWnd);
  if (!window || !hRgn || !window->WindowRegion()) return ERROR;
  // Answers CombineRgn's region kind for the copy.
  return CombineRgn(hRgn, window->WindowRegion(), nullptr, RGN_COPY);
}

// --- ancestors --------------------------------------------------------------------

HWND GetAncestor(HWND hWnd, UINT gaFlags) {
  TWindowObject* window = FindWindowObject(hWnd);
  if (!window) return nullptr;
  QWidget* w = window->WindowWidget();
  switch (gaFlags) {
    // A top-level widget has no parent window. Otherwise the nearest ancestor widget that has a
    // handle is answered.
    case GA_PARENT: return w && !w->isWindow() && w->parentWidget() ? WindowFromWidget(w->parentWidget()) : nullptr;
    case GA_ROOT: {
      // Up the parent widgets to the top-level one; the last that is a
      // window of its own (a frame without a handle holding a form's
      // window does not count).
      HWND h = hWnd;
      // An ancestor counts only when it is the widget of its own handle. For a handle-less frame,
      // WindowFromWidget answers a higher window whose widget is not that frame, so h does not
      // move. The walk stops at the top-level widget.
      for (QWidget* x = w; x && !x->isWindow();) {
        x = x->parentWidget();
        if (!x) break;
        const HWND p = WindowFromWidget(x);
        if (TWindowObject* o = FindWindowObject(p); o && o->WindowWidget() == x) h = p;
      }
      return h;
    }
    case GA_ROOTOWNER: {
      HWND h = hWnd;
      // Walks GetParent until it answers null; the last handle reached is answered.
      for (HWND p = GetParent(h); p; p = GetParent(p)) h = p;
      return h;
    }
    default: return nullptr;
  }
}

// --- monitors -------------------------------------------------------------------------

HMONITOR MonitorFromPoint(POINT pt, DWORD dwFlags) {
  const QPoint p(pt.x, pt.y);
  const QList<QScreen*> screens = QGuiApplication::screens();
  for (int i = 0; i < screens.size(); ++i)
    if (screens[i]->geometry().contains(p)) return MonitorHandle(i);
  return Fallback(dwFlags, [&](const QRect& r) { return DistanceSquared(r, p); });
}

HMONITOR MonitorFromRect(LPCRECT lprc, DWORD dwFlags) {
  if (!lprc) return nullptr;
  // The exclusive RECT edges become inclusive QRect edges. An empty RECT gives an invalid QRect
  // with no overlap, so it goes to Fallback.
  const QRect rect(QPoint(lprc->left, lprc->top), QPoint(lprc->right - 1, lprc->bottom - 1));
  const QList<QScreen*> screens = QGuiApplication::screens();
  int best = -1;
  qint64 bestArea = 0;
  for (int i = 0; i < screens.size(); ++i) {
    const QRect common = screens[i]->geometry() & rect;
    const qint64 area = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
    // The strict > comparison means a screen with no overlap is never chosen, and on a tie the
    // first screen wins.
    if (area > bestArea) {
      best = i;
      bestArea = area;
    }
  }
  if (best >= 0) return MonitorHandle(best);
  return Fallback(dwFlags, [&](const QRect& r) { return DistanceSquared(r, rect); });
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD dwFlags) {
  RECT r;
  // An invalid window makes every distance 0, so MONITOR_DEFAULTTONEAREST answers screen 0.
  if (!GetWindowRect(hwnd, &r)) return Fallback(dwFlags, [](const QRect&) { return qint64(0); });
  // A zero-sized window is widened to one pixel, so it still overlaps the screen it sits on.
  if (r.right <= r.left) r.right = r.left + 1;
  if (r.bottom <= r.top) r.bottom = r.top + 1;
  return MonitorFromRect(&r, dwFlags);
}

BOOL GetMonitorInfo(HMONITOR hMonitor, LPMONITORINFO lpmi) {
  QScreen* s = ScreenOf(hMonitor);
  // Larger records are accepted; only the MONITORINFO fields are filled.
  if (!s || !lpmi || lpmi->cbSize < sizeof(MONITORINFO)) return FALSE;
  lpmi->rcMonitor = ToRect(s->geometry());
  lpmi->rcWork = ToRect(s->availableGeometry());
  lpmi->dwFlags = s == QGuiApplication::primaryScreen() ? MONITORINFOF_PRIMARY : 0;
  return TRUE;
}

BOOL SystemParametersInfo(UINT uiAction, UINT uiParam, void* pvParam, UINT fWinIni) {
  if (uiAction != SPI_GETWORKAREA) {
    LogNotCovered(lcWin(), QStringLiteral("SystemParametersInfo: action 0x%1").arg(uiAction, 0, 16));
    return FALSE;
  }
  QScreen* s = QGuiApplication::primaryScreen();
  if (!s || !pvParam) return FALSE;
  *static_cast<RECT*>(pvParam) = ToRect(s->availableGeometry());
  return TRUE;
}

// For Rect {1800,100,2000,300} on work area {0,0,1920,1040}, the width 200 fits, and the rectangle
// moves left by 80 to {1720,100,1920,300}. Because the size is first cut to the area, the later
// left and top shifts never push the right or bottom edge back out.
RECT KeepRectOnWorkArea(const RECT& Rect, const RECT& WorkArea) {
  if (WorkArea.right <= WorkArea.left || WorkArea.bottom <= WorkArea.top) return Rect;
  RECT r = Rect;
  const LONG w = std::min(r.right - r.left, WorkArea.right - WorkArea.left);
  const LONG h = std::min(r.bottom - r.top, WorkArea.bottom - WorkArea.top);
  r.right = r.left + w;
  r.bottom = r.top + h;
  if (r.right > WorkArea.right) OffsetRect(&r, WorkArea.right - r.right, 0);
  if (r.bottom > WorkArea.bottom) OffsetRect(&r, 0, WorkArea.bottom - r.bottom);
  if (r.left < WorkArea.left) OffsetRect(&r, WorkArea.left - r.left, 0);
  if (r.top < WorkArea.top) OffsetRect(&r, 0, WorkArea.top - r.top);
  return r;
}
