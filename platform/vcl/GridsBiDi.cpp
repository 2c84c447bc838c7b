// The framework grid's right-to-left layout: the mirrored canvas the cells
// are painted on, and the mirrored rectangles of the client area.

#include <algorithm>

#include "platform/vcl/Grids.h"
#include "platform/win32/Gdi.h"

// A mirrored canvas maps x to Width - x: window origin Width, window extent
// 1 and viewport extent -1 (the viewport origin stays the canvas's own).
int TCustomGrid::CanvasMirrorWidth(TCanvas* ACanvas) {
  if (ACanvas == nullptr || !ACanvas->HandleAllocated()) return 0;
  HDC dc = ACanvas->Handle();
  if (GetMapMode(dc) != MM_ANISOTROPIC) return 0;
  SIZE viewport{}, window{};
  GetViewportExtEx(dc, &viewport);
  GetWindowExtEx(dc, &window);
  if (viewport.cx != -1 || window.cx != 1) return 0;
  POINT origin{};
  GetWindowOrgEx(dc, &origin);
  return std::max<int>(origin.x, 0);
}

void TCustomGrid::MirrorCanvas(TCanvas* ACanvas, int Width) {
  if (ACanvas == nullptr || CanvasMirrorWidth(ACanvas) == std::max(Width, 0)) return;
  HDC dc = ACanvas->Handle();
  if (Width > 0) {
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 1, 1, nullptr);
    SetViewportExtEx(dc, -1, 1, nullptr);
    SetWindowOrgEx(dc, Width, 0, nullptr);
  } else {
    SetMapMode(dc, MM_TEXT);
    SetWindowOrgEx(dc, 0, 0, nullptr);
  }
}

TRect TCustomGrid::MirrorRect(const TRect& R) const {
  const int width = ClientWidth();
  return TRect(width - R.Right, R.Top, width - R.Left, R.Bottom);
}

void TCustomGrid::InvalidateLogicalRect(const TRect& R, bool Erase) {
  if (!HandleAllocated()) return;
  const TRect r = UseRightToLeftAlignment() ? MirrorRect(R) : R;
  const RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  ::InvalidateRect(Handle(), &rc, Erase ? TRUE : FALSE);
}
