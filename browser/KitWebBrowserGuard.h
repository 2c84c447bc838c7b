#pragma once
// Application handlers run from the browser's own code (navigation events,
// engine callbacks): what a handler throws goes to the application's
// exception handling instead of unwinding through the browser.

#include "platform/vcl/Forms.h"

namespace KitWebBrowserGuard {

// Runs fn; an exception it throws goes to Application->HandleException.
template <typename Fn>
void Guarded(TObject* Sender, Fn&& fn) {
  try {
    fn();
  } catch (...) {
    Application->HandleException(Sender);
  }
}

}  // namespace KitWebBrowserGuard
