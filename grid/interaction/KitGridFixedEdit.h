#pragma once
// The edit the grid lays over a fixed (header) cell to edit its text.

#include "platform/vcl/StdCtrls.h"

class TKitStringGrid;

class TGridTransEdit : public TCustomEdit {
 public:
  TF_DECLARE_PUBLISHED(TGridTransEdit)
  explicit TGridTransEdit(TComponent* AOwner);

  // The cell being edited (real column, row) and whether it is a filter
  // cell.
  int EditCol() const { return FCol; }
  int EditRow() const { return FRow; }
  bool FilterEditing() const { return FFilterEdit; }
  void SetCell(int ACol, int ARow, bool AsFilter) {
    FCol = ACol;
    FRow = ARow;
    FFilterEdit = AsFilter;
  }

  // Validates the text (OnCellValidate) and stores it in the cell; false
  // when rejected: the edit then stays open with the text the user typed
  // and the balloon says why.
  bool StopEdit();

 protected:
  void DoExit() override;
  void KeyPress(QChar& Key) override;

 private:
  TKitStringGrid* FGrid = nullptr;
  int FCol = -1;
  int FRow = -1;
  bool FFilterEdit = false;
  bool FStopping = false;
};
