#pragma once
// Small helpers several of the run-time's tests share.

#include <QString>
#include <chrono>
#include <initializer_list>

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/System.h"
#include "tests/support/TestSupport.h"

namespace rtltest {

// The clock waits and time limits are measured with.
using Clock = std::chrono::steady_clock;

// Bytes given by their values.
inline TBytes Bytes(std::initializer_list<int> values) {
  TBytes result;
  for (int v : values) result.append(static_cast<char>(v));
  return result;
}

// Text written as UTF-8 in the source.
inline QString Utf8(const char* s) { return QString::fromUtf8(s); }

// German and French format settings.
inline const TFormatSettings& De() { return testsupport::GermanSettings(); }
inline const TFormatSettings& Fr() { return testsupport::FrenchSettings(); }

}  // namespace rtltest
