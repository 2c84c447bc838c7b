// The reading direction of controls: BiDiMode and ParentBiDiMode, the
// questions the painting code asks (UseRightToLeftAlignment and the rest),
// the DrawText flags of a mode, and Qt's layout direction of a windowed
// control's widget.

#include <QList>
#include <QWidget>

#include "platform/vcl/Controls.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Messages.h"

void TControl::SetBiDiMode(TBiDiMode Value) {
  FParentBiDiMode = false;
  if (Value == FBiDiMode) return;
  FBiDiMode = Value;
  BiDiModeChanged();
}

void TControl::SetParentBiDiMode(bool Value) {
  if (Value == FParentBiDiMode) return;
  FParentBiDiMode = Value;
  if (Value) TakeParentBiDiMode();
}

void TControl::TakeParentBiDiMode() {
  if (!FParentBiDiMode || FParent == nullptr || FParent->FBiDiMode == FBiDiMode) return;
  FBiDiMode = FParent->FBiDiMode;
  BiDiModeChanged();
}

void TControl::BiDiModeChanged() {
  Perform(CM_BIDIMODECHANGED, 0, 0);
  ApplyLayoutDirection();
  auto* window = dynamic_cast<TWinControl*>(this);
  if (window == nullptr) return;
  // A child may leave its parent while the mode passes on: a copy of the list.
  for (TControl* child : QList<TControl*>(window->FControls)) {
    if (!child->FParentBiDiMode) continue;
    child->Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
    child->TakeParentBiDiMode();
  }
  Invalidate();
}

void TControl::ApplyLayoutDirection() {
  auto* window = dynamic_cast<TWinControl*>(this);
  QWidget* w = window ? window->WidgetIfAllocated() : nullptr;
  if (w == nullptr) return;
  const Qt::LayoutDirection direction = UseRightToLeftAlignment() ? Qt::RightToLeft : Qt::LeftToRight;
  // A widget that never had a direction of its own follows its parent's;
  // set it only where it would differ, so left-to-right trees stay as Qt
  // made them.
  if (w->layoutDirection() != direction || w->testAttribute(Qt::WA_SetLayoutDirection))
    w->setLayoutDirection(direction);
}

UINT TControl::DrawTextBiDiModeFlags(UINT Flags) const {
  if (UseRightToLeftAlignment()) {
    if (Flags & DT_RIGHT) Flags &= ~DT_RIGHT;
    else if (!(Flags & DT_CENTER)) Flags |= DT_RIGHT;
  }
  return Flags | DrawTextBiDiModeFlagsReadingOnly();
}

UINT TControl::DrawTextBiDiModeFlagsReadingOnly() const { return UseRightToLeftReading() ? DT_RTLREADING : 0; }
