#pragma once
// The flat API's functions as the runtime answers them, for the tests:
// GDIP(GdipCreateBitmapFromScan0)(...) calls the function of that name.

#include "platform/gdiplusapi/GdiPlusRuntime.h"

namespace gdiplustest {

template <class F>
F Proc(const char* name) {
  return reinterpret_cast<F>(GdiplusProc(name));
}

}  // namespace gdiplustest

#define GDIP(Name) gdiplustest::Proc<PFN_##Name>(#Name)
