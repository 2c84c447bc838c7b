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
// The guard learns of the death through a free notification, so it holds
// for a component freed in any way (deleted on its own, by its owner, or
// with its form). A guard made for no component reads as freed.

#include <memory>

#include "platform/rtl/Components.h"

class TComponentGuard {
 public:
  explicit TComponentGuard(TComponent* Watched) : FWatcher(std::make_unique<TWatcher>(Watched)) {}
  TComponentGuard(const TComponentGuard&) = delete;
  TComponentGuard& operator=(const TComponentGuard&) = delete;

  // True once the watched component has been destroyed (or none was given).
  bool Freed() const { return FWatcher->Watched == nullptr; }
  explicit operator bool() const { return !Freed(); }
  // The watched component while it lives, nullptr afterwards.
  TComponent* Get() const { return FWatcher->Watched; }

 private:
  class TWatcher : public TComponent {
   public:
    explicit TWatcher(TComponent* AWatched) : TComponent(nullptr), Watched(AWatched) {
      if (Watched) Watched->FreeNotification(this);
    }
    ~TWatcher() override {
      if (Watched) RemoveFreeNotification(Watched);
    }
    TComponent* Watched;

   protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
      TComponent::Notification(AComponent, Operation);
      if (Operation == opRemove && AComponent == Watched) Watched = nullptr;
    }
  };
  std::unique_ptr<TWatcher> FWatcher;
};
