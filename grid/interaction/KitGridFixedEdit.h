#pragma once
// The edit and the combo box the grid lays over a fixed (header) cell to
// edit its text; the edit also serves the filter edit row.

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
  // True while StopEdit runs (its handlers may change the grid).
  bool Stopping() const { return FStopping; }
  // The edit's ground colour (a filter cell takes the filter row's).
  TColor EditColor() const { return FColor; }
  void SetEditColor(TColor Value);

 protected:
  void DoExit() override;
  void KeyPress(QChar& Key) override;
  // A change of the text only: a letter typed over the same letter
  // selected leaves the text as it was and is none.
  void Change() override;

 private:
  TKitStringGrid* FGrid = nullptr;
  int FCol = -1;
  int FRow = -1;
  bool FFilterEdit = false;
  bool FStopping = false;
  TColor FColor = clWindow;
  QString FChangedText;  // the text the last change left
};

class TGridTransCombo : public TCustomComboBox {
 public:
  TF_DECLARE_PUBLISHED(TGridTransCombo)
  explicit TGridTransCombo(TComponent* AOwner);

  int EditCol() const { return FCol; }
  int EditRow() const { return FRow; }
  // The header cell edited; a new edit starts with no pick made.
  void SetCell(int ACol, int ARow) {
    FCol = ACol;
    FRow = ARow;
    FPicked = false;
  }
  // The width of the opened list.
  int DropWidth();
  void SetDropWidth(int Value);
  // The list as wide as its widest item (measured in the grid's font) with
  // room for the scroll bar when the list scrolls, and never narrower than
  // the combo box.
  void SizeDropDownWidth();
  // Validates the text (OnCellValidate) and stores it in the cell; false
  // when rejected: the combo then stays open with the text.
  bool StopEdit();
  bool Stopping() const { return FStopping; }

 protected:
  void DoExit() override;
  void KeyPress(QChar& Key) override;
  // The user chose an item (with the mouse or the keys).
  void Select() override;

 private:
  TKitStringGrid* FGrid = nullptr;
  int FCol = -1;
  int FRow = -1;
  bool FStopping = false;
  // An item was chosen since the edit started: only then does a list combo
  // store its item's text.
  bool FPicked = false;
};
