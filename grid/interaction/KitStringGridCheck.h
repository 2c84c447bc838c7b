#pragma once
// The grid's cell checker: a component a grid can be given to correct cell
// texts and mark errors in them, when an edit is validated and when cells
// are checked in bulk (TKitStringGrid::CheckCell, CheckCells). This base
// passes every text through unchanged; descendants override Correct,
// MarkError, StartCheck and StopCheck.
//
// LastResult is 1 (go on) unless a descendant sets another value: a bulk
// check stops after the cell that left it other than 1, and StopCheck still
// runs.

#include <QString>

#include "platform/rtl/Components.h"

class TKitStringGrid;

class TKitStringGridCheck : public TComponent {
 public:
  explicit TKitStringGridCheck(TComponent* AOwner);

  virtual void MarkError(int ACol, int ARow, QString& Result, const QString& Text);
  virtual void Correct(int ACol, int ARow, QString& Result, const QString& Text);
  virtual void StartCheck() {}
  virtual void StopCheck() {}

  bool AutoCorrect() const { return FAutoCorrect; }
  void SetAutoCorrect(bool Value) { FAutoCorrect = Value; }
  bool AutoMarkError() const { return FAutoMarkError; }
  void SetAutoMarkError(bool Value) { FAutoMarkError = Value; }
  bool GotoCell() const { return FGotoCell; }
  void SetGotoCell(bool Value) { FGotoCell = Value; }
  bool UseCorrect() const { return FUseCorrect; }
  void SetUseCorrect(bool Value) { FUseCorrect = Value; }
  bool UseMarkError() const { return FUseMarkError; }
  void SetUseMarkError(bool Value) { FUseMarkError = Value; }
  // The grid it serves (dropped when that grid is freed).
  TKitStringGrid* Grid() const { return FGrid; }
  void SetGrid(TKitStringGrid* Value);
  int LastResult() const { return FLastResult; }
  void SetLastResult(int Value) { FLastResult = Value; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  bool FGotoCell = false;
  bool FAutoCorrect = false;
  bool FAutoMarkError = false;
  bool FUseCorrect = false;
  bool FUseMarkError = false;
  TKitStringGrid* FGrid = nullptr;
  int FLastResult = 1;
};
