// The last pieces of keyboard editing: the node keys, the keys beside a
// visible search footer, the selection area repainted per key, and the small
// navigation and selection members (dates of cells, launching and chaining
// edits, the edit button's text, the modified and selected row lists).

#include <algorithm>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridSearchControls.h"
#include "grid/model/KitGridSettingGroups.h"
#include "platform/rtl/ComponentGuard.h"

// ---------------------------------------------------------------------------
// Cells and edits

TDateTime TKitStringGrid::GetDateTimes(int ACol, int ARow) {
  const QString text = Cells(ACol, ARow).trimmed();
  if (text.isEmpty()) return 0;
  TDateTime value = 0;
  return TryStrToDateTime(text, value) ? value : 0;
}

void TKitStringGrid::LaunchEdit(int ACol, int ARow) {
  FocusCell(ACol, ARow);
  PostGridMessage("GridEditShow", 0, 0);
}

void TKitStringGrid::NextEdit(int ACol, int ARow, bool AForward) {
  // In the filter-edit row the header filter edits follow each other.
  if (FFilterEdit->Enabled() && FFilterEdit->Row() == ARow && ACol != ColCount() - 1) {
    // The focus coming back ends the filter cell's edit, whose handlers may
    // free the grid.
    const TComponentGuard alive(this);
    if (CanFocus()) SetFocus();
    if (!alive) return;
    int next = AForward ? ACol + 1 : ACol - 1;
    if (next < 0) next = ColCount() - 1;
    StartFixedCellEdit(next, ARow, true);
    return;
  }
  AdvanceCell(ACol, ARow, false, false, AForward, false, true);
}

void TKitStringGrid::EllipsClick(const QString& AText, QString& AResult) {
  AResult = AText;
  if (OnEllipsClick) OnEllipsClick(this, DisplToRealCol(Col()), Row(), AResult);
}

// ---------------------------------------------------------------------------
// Selection lists

void TKitStringGrid::ClearModifiedRows() {
  FModifiedRows->Clear();
  Invalidate();
}

int TKitStringGrid::GetSelectedRow(int i) {
  if (i < 0) return -1;
  if (FMouseActions->DisjunctRowSelect()) {
    if (i >= FSelectedRows->Count()) return -1;
    // The list names pick-list indexes: real rows when the list is kept by
    // real row. A picked row that is hidden has no display row.
    return RowSelectDisplayRow(FSelectedRows->Items(i));
  }
  const TGridRect sel = Selection();
  return sel.Top + i <= sel.Bottom ? sel.Top + i : -1;
}

void TKitStringGrid::InvalidateGridRect(const TGridRect& R) {
  if (!HandleAllocated()) return;
  const TRect a = CellRect(R.Left, R.Top);
  const TRect b = CellRect(R.Right, R.Bottom);
  TRect area(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
             std::max(a.Bottom, b.Bottom));
  if (area.Right <= area.Left || area.Bottom <= area.Top) return;
  // The selection rectangle is drawn on the grid lines around the cells.
  const int line = std::max(1, GridLineWidth());
  area = TRect(area.Left - line, area.Top - line, area.Right + line, area.Bottom + line);
  InvalidateLogicalRect(area, false);
}

// ---------------------------------------------------------------------------
// Keys

bool TKitStringGrid::NodeKey(Word Key, TShiftState Shift) {
  if (Key != VK_RIGHT && Key != VK_LEFT) return false;
  const int row = Row();
  if (!IsNode(row)) return false;
  // The current column is a display column; the area is kept by real
  // column and counts hidden columns: it is the node's merged row when its
  // shown part covers every shown data column.
  int firstDisplayCol = 0, lastDisplayCol = -1;
  if (!ShownAreaCols(DisplToRealCol(Col()), row, firstDisplayCol, lastDisplayCol) ||
      lastDisplayCol - firstDisplayCol + 1 != ColCount() - FixedCols())
    return false;
  if (Key == VK_RIGHT) {
    Word k = Key;
    // The program's OnKeyDown may free the grid (or its form): the key ends
    // there, taken.
    const TComponentGuard alive(this);
    if (OnKeyDown) OnKeyDown(this, k, Shift);
    if (!alive) return true;
    ExpandNode(DisplToRealRow(row));
  } else {
    ContractNode(DisplToRealRow(row));
  }
  return true;
}

bool TKitStringGrid::SearchFooterAtEnd() {
  return FSearchFooter->Visible() && TopRow() >= RowCount() - VisibleRowCount();
}

void TKitStringGrid::ScrollClearOfSearchFooter() {
  const int bottom = ClientRect().Bottom;
  for (int guard = RowCount(); guard > 0 && TopRow() < RowCount() - 1; --guard) {
    const TRect cell = CellRect(Col(), Row());
    if (cell.Bottom <= bottom && cell.Bottom > cell.Top) break;
    if (cell.Bottom <= cell.Top && Row() < TopRow()) break;  // above the view: nothing to clear
    const int top = TopRow();
    SetTopRow(top + 1);
    if (TopRow() == top) break;
  }
}
