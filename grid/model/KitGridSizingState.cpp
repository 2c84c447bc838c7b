// Whether the line under the mouse may be sized: the framework finds the
// border, the application may refuse it per column (OnColumnSize) or per
// row (OnRowSize).

#include "grid/model/KitGrid.h"
#include "platform/rtl/ComponentGuard.h"

void TKitStringGrid::CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos, int& SizingOfs) {
  TBaseGrid::CalcSizingState(X, Y, State, Index, SizingPos, SizingOfs);
  // The program's handlers may free the grid (or its form): the results
  // may then be the freed grid's own fields, and nothing is written.
  const TComponentGuard alive(this);
  // A column border: the cell just left of the mouse lies in a fixed row.
  if (Options().Contains(goColSizing)) {
    const TGridCoord at = MouseCoord(X - 6, Y);
    if (at.X >= 0 && at.X < ColCount() && at.Y >= 0 && at.Y < FixedRows()) {
      bool allow = true;
      ColumnSize(at.X, allow);
      if (!alive) return;
      if (!allow) {
        State = gsNormal;
        Index = -1;
        FSizeFixed = false;
      }
    }
  }
  // A row border: the cell just above the mouse lies in a fixed column.
  if (Options().Contains(goRowSizing)) {
    const TGridCoord at = MouseCoord(X, Y - 6);
    if (at.Y >= 0 && at.Y < RowCount() && at.X >= 0 && at.X < FixedCols()) {
      bool allow = true;
      if (OnRowSize) OnRowSize(this, at.Y, allow);
      if (!alive) return;
      if (!allow) {
        State = gsNormal;
        Index = -1;
      }
    }
  }
}
