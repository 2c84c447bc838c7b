// The base cell checker: texts pass through unchanged.

#include "grid/interaction/KitStringGridCheck.h"

#include "grid/model/KitGrid.h"

TKitStringGridCheck::TKitStringGridCheck(TComponent* AOwner) : TComponent(AOwner) {}

// Copies the text unchanged and leaves LastResult at 1, so a bulk check moves on to the next cell.
// The column and row are not used here.
void TKitStringGridCheck::MarkError(int, int, QString& Result, const QString& Text) {
  Result = Text;
  FLastResult = 1;
}

void TKitStringGridCheck::Correct(int, int, QString& Result, const QString& Text) {
  Result = Text;
  FLastResult = 1;
}

// Moves the free notification from the old grid to the new one, so that Notification can clear
// FGrid when that grid is freed.
void TKitStringGridCheck::SetGrid(TKitStringGrid* Value) {
  if (FGrid == Value) return;
  if (FGrid) FGrid->RemoveFreeNotification(this);
  FGrid = Value;
  if (FGrid) FGrid->FreeNotification(this);
}

void TKitStringGridCheck::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FGrid) FGrid = nullptr;
}
