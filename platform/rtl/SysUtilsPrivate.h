#pragma once
// Helpers shared by the implementation files of SysUtils (conversions, dates
// and times, formatting, files). Not for other code.

#include <QString>

#include "platform/rtl/SysUtils.h"

namespace sysutils_detail {

// The conversion error for text S that does not read as a value: Message is
// a format with one argument, the text.
[[noreturn]] inline void RaiseConvert(const char* message, const QString& s) {
  throw EConvertError(Format(message, {s}));
}

}  // namespace sysutils_detail
