#pragma once
// Small conversions several grid tests write their checks with.

#include <QRect>
#include <QString>

#include "platform/rtl/Types.h"

namespace gridtest {

// The rectangle as Qt's (left, top, width, height).
inline QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }

// A QString of a UTF-16 literal (u"...").
inline QString FromUtf16(const char16_t* Text) { return QString::fromUtf16(Text); }

}  // namespace gridtest
