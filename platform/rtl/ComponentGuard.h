#pragma once
// TComponentGuard: watches one component across a call that may free it.
// Code that calls a program's event handler and then goes on using itself,
// one of its parts, or a component it held before the call, asks the guard
// after the call returns: a handler may free its sender or the sender's
// form, or change a setting that makes the control free and rebuild a part.
//
//     const TComponentGuard alive(this);
//     if (OnChange) OnChange(this);
//     if (!alive) return;  // freed by the handler: touch nothing of it
//
// The guard learns of the death from the component's destructor, so it
// holds for a component freed in any way (deleted on its own, by its owner,
// or with its form). A guard made for no component reads as freed.
//
// Guards sit on paths as hot as a cell's paint, so one costs two pointer
// links and no allocation: every live guard of a thread is on that thread's
// list, which a component's destructor walks to tell the guards that watch
// it (a walk as long as the guards alive at that moment, a handful, as each
// lives for a call). A component is freed on the thread that guards it (the
// controls on the main thread); a thread of its own that frees components
// touches only its own list. A guard is not copied or moved: the list knows
// it by its address.

#include <memory>

#include "platform/rtl/Components.h"

class TComponentGuard {
 public:
  explicit TComponentGuard(TComponent* Watched) : FWatched(Watched) {
    if (FWatched) Link();
  }
  ~TComponentGuard() {
    if (FWatched) Unlink();
  }
  TComponentGuard(const TComponentGuard&) = delete;
  TComponentGuard& operator=(const TComponentGuard&) = delete;

  // True once the watched component has been destroyed (or none was given).
  bool Freed() const { return FWatched == nullptr; }
  explicit operator bool() const { return !Freed(); }
  // The watched component while it lives, nullptr afterwards.
  TComponent* Get() const { return FWatched; }

 private:
  friend class TComponent;
  // Called by the component's destructor: every guard watching it reads as
  // freed from then on, and leaves the list.
  static void ComponentGone(TComponent* AComponent);

  // Out of line: the list outlives each guard on it, which the compiler
  // cannot see through the destructor's unlinking.
  void Link();
  void Unlink();

  TComponent* FWatched;  // nullptr once freed (and then off the list)
  TComponentGuard* FPrev = nullptr;
  TComponentGuard* FNext = nullptr;
  static thread_local TComponentGuard* FFirst;  // this thread's guards alive, newest first
};
