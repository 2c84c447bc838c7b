#pragma once
// TObjectWatch: watches an object that is no component (a string list, a
// canvas) across a call of a program's handler that may free it, the way
// TComponentGuard watches a component:
//
//     const TObjectWatch watch(this);
//     Changing();  // OnChanging may free the list
//     if (watch.Freed()) return;
//
// The watched class's destructor calls TObjectWatch::Gone(this). A watch
// lives for one call, on the thread's list of watches alive (a handful),
// which Gone walks; it costs no allocation. An object is freed on the
// thread that watches it.

class TObjectWatch {
 public:
  explicit TObjectWatch(const void* Watched) : FWatched(Watched), FNext(FFirst) { FFirst = this; }
  ~TObjectWatch() {
    for (TObjectWatch** w = &FFirst; *w; w = &(*w)->FNext)
      if (*w == this) {
        *w = FNext;
        break;
      }
  }
  TObjectWatch(const TObjectWatch&) = delete;
  TObjectWatch& operator=(const TObjectWatch&) = delete;

  bool Freed() const { return FWatched == nullptr; }

  // The watched object is being destroyed: its watches read as freed.
  static void Gone(const void* Object) {
    for (TObjectWatch* w = FFirst; w; w = w->FNext)
      if (w->FWatched == Object) w->FWatched = nullptr;
  }

 private:
  const void* FWatched;
  TObjectWatch* FNext;
  static inline thread_local TObjectWatch* FFirst = nullptr;
};
