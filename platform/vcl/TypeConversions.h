#pragma once
// Conversions between the framework's rectangles and colours and those of
// the platform layer and of Qt: for the framework's own files and for the
// libraries above it that hand a framework rectangle to a Windows call.

#include <QColor>
#include <QRect>

#include "platform/rtl/Types.h"
#include "platform/vcl/Graphics.h"
#include "platform/win32/WinTypes.h"

namespace vclconvert {

inline RECT ToRECT(const TRect& R) { return RECT{R.Left, R.Top, R.Right, R.Bottom}; }
inline RECT ToRECT(const QRect& R) { return RECT{R.x(), R.y(), R.x() + R.width(), R.y() + R.height()}; }

// A colour as Qt's, system colours resolved first.
inline QColor ToQColor(TColor c) {
  const TColor rgb = ColorToRGB(c);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

}  // namespace vclconvert
