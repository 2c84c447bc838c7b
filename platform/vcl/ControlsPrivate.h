#pragma once
// What the control files share about the Qt widgets under the windows.
// Internal to platform/vcl.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <algorithm>
#include <cstdint>

namespace vclcontrols {

// A control's own pop-up menu (one the toolkit opens for it) takes the
// mouse as it opens: the release of the button that opened it goes to the
// menu, never to a window of the program. The capture of that press goes,
// and the held buttons count as up, or the capture would hold the next
// press of any window and a button would stay held.
void MouseTakenByOwnMenu();

// The geometry a control's widget takes for bounds (X, Y, Width, Height)
// shifted by (DX, DY): summed without overflow and held within what Qt
// can place (sizes up to QWIDGETSIZE_MAX, positions no further out). A
// control's own bounds may lie anywhere in the integer range; its widget
// then stands at the edge of what Qt draws instead of wrapping around.
inline QRect WidgetGeometry(int X, int Y, int Width, int Height, int DX = 0, int DY = 0) {
  constexpr int64_t limit = QWIDGETSIZE_MAX;
  auto held = [](int64_t v, int64_t lo, int64_t hi) { return int(std::clamp(v, lo, hi)); };
  return QRect(held(int64_t(X) + DX, -limit, limit), held(int64_t(Y) + DY, -limit, limit), held(Width, 0, limit),
               held(Height, 0, limit));
}

// The size of the image a control's widget is painted into: the widget's
// own, at most kMaxPaintedSide on a side and kMaxPaintedPixels in all (a
// control sized at the end of the integer range would otherwise take
// gigabytes at each paint); what lies beyond stays unpainted.
constexpr int kMaxPaintedSide = 16384;
constexpr int64_t kMaxPaintedPixels = int64_t(kMaxPaintedSide) * 4096;
inline QSize BackBufferSize(const QWidget* W) {
  const int width = std::clamp(W->width(), 1, kMaxPaintedSide);
  const int height = std::clamp(W->height(), 1, kMaxPaintedSide);
  return QSize(width, int(std::min<int64_t>(height, kMaxPaintedPixels / width)));
}

}  // namespace vclcontrols
