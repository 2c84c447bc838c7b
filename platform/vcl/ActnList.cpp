// Actions and their links.

#include "platform/vcl/ActnList.h"

#include <algorithm>

#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Controls.h"

// --- TBasicAction ------------------------------------------------------------------

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

TBasicAction::~TBasicAction() {
  // The links forget the action that goes.
  for (TBasicActionLink* link : std::vector<TBasicActionLink*>(FLinks)) link->SetAction(nullptr);
}

bool TBasicAction::Execute() {
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

void TBasicAction::RegisterChanges(TBasicActionLink* Link) {
  if (std::find(FLinks.begin(), FLinks.end(), Link) == FLinks.end()) FLinks.push_back(Link);
}

void TBasicAction::UnRegisterChanges(TBasicActionLink* Link) {
  FLinks.erase(std::remove(FLinks.begin(), FLinks.end(), Link), FLinks.end());
}

void TBasicAction::Change() {
  // A link hands the change to its client, whose handlers (a program's) may
  // take a link off, free one, or free the action: each link registered
  // when the telling starts is told once if it is still registered at its
  // turn, and the telling ends with the action.
  const TComponentGuard alive(this);
  const std::vector<TBasicActionLink*> links = FLinks;
  for (TBasicActionLink* link : links) {
    if (!alive) return;
    if (std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end()) link->Change();
  }
  if (!alive) return;
  if (OnChange) OnChange(this);
}

// --- TCustomAction -----------------------------------------------------------------

TCustomAction::TCustomAction(TComponent* AOwner) : TBasicAction(AOwner) {}

void TCustomAction::SetCaption(const QString& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Change();
}

void TCustomAction::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  if (Value && FGroupIndex > 0 && Owner()) {
    for (int i = 0; i < Owner()->ComponentCount(); ++i) {
      auto* other = dynamic_cast<TCustomAction*>(Owner()->Components(i));
      if (other && other != this && other->FGroupIndex == FGroupIndex) other->SetChecked(false);
    }
  }
  Change();
}

void TCustomAction::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Change();
}

void TCustomAction::SetGroupIndex(int Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  Change();
}

void TCustomAction::SetHint(const QString& Value) {
  if (FHint == Value) return;
  FHint = Value;
  Change();
}

void TCustomAction::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Change();
}

bool TCustomAction::Execute() { return FEnabled && TBasicAction::Execute(); }

// --- links ----------------------------------------------------------------------------

TBasicActionLink::~TBasicActionLink() {
  if (FAction) FAction->UnRegisterChanges(this);
}

void TBasicActionLink::SetAction(TBasicAction* Value) {
  if (FAction == Value) return;
  if (FAction) FAction->UnRegisterChanges(this);
  FAction = Value;
  if (FAction) FAction->RegisterChanges(this);
}

bool TBasicActionLink::Execute() { return FAction && FAction->Execute(); }

void TActionLink::Change() {
  auto* action = dynamic_cast<TCustomAction*>(Action());
  if (!action) return;
  // Each value goes to the client, whose handlers may free the client (and
  // this link with it) or the action: the rest is not handed on then.
  const std::weak_ptr<const void> life = Life();
  const TComponentGuard actionAlive(action);
  const auto gone = [&] { return life.expired() || !actionAlive; };
  if (IsCaptionLinked()) SetCaption(action->Caption());
  if (gone()) return;
  if (IsCheckedLinked()) SetChecked(action->Checked());
  if (gone()) return;
  if (IsEnabledLinked()) SetEnabled(action->Enabled());
  if (gone()) return;
  if (IsGroupIndexLinked()) SetGroupIndex(action->GroupIndex());
  if (gone()) return;
  if (IsHintLinked()) SetHint(action->Hint());
  if (gone()) return;
  if (IsVisibleLinked()) SetVisible(action->Visible());
}

// While a control has the action, every change of the action reaches it.
bool TControlActionLink::IsCaptionLinked() const { return FClient != nullptr; }
bool TControlActionLink::IsEnabledLinked() const { return FClient != nullptr; }
bool TControlActionLink::IsHintLinked() const { return FClient != nullptr; }
bool TControlActionLink::IsVisibleLinked() const { return FClient != nullptr; }

void TControlActionLink::SetCaption(const QString& Value) {
  if (FClient) FClient->SetCaption(Value);
}
void TControlActionLink::SetEnabled(bool Value) {
  if (FClient) FClient->SetEnabled(Value);
}
void TControlActionLink::SetHint(const QString& Value) {
  if (FClient) FClient->SetHint(Value);
}
void TControlActionLink::SetVisible(bool Value) {
  if (FClient) FClient->SetVisible(Value);
}

void TControlActionLink::Assign() { TActionLink::Change(); }
