// Moving rows and columns by the grid's own operations (a header drag drops
// here, as do keyboard row moves), the column order list (which original
// column stands where) and its reset, blocks of rows moved at once, the
// merged columns, and a cell scrolled into view.
//
// A move goes through the base grid's move, which moves the widths or
// heights and the current cell and then calls the column-move or row-move
// hook, where everything else kept by column or row follows: each is moved
// exactly once.

#include <algorithm>

#include "grid/dataops/KitGridRowOpsSupport.h"
#include "grid/model/KitGrid.h"

using kitgridops::TUpdateGuard;
using kitgridops::TValueRestore;

void TKitStringGrid::MoveColumn(int FromIndex, int ToIndex) {
  if (FromIndex == ToIndex) return;
  const TValueRestore<bool> enhanced(FEnhRowColMove, true);
  // The arrangement before the first move is the original order.
  if (FColumnOrder->Count() == 0) SetColumnOrder();
  // With nodes, the node caption stays in the first normal column.
  if (ToIndex == FixedCols() && HasNodes() && FGroupColumn >= FixedCols()) {
    for (int r = FixedRows(); r < RowCount() - FFixedFooters; ++r) {
      if (!IsNode(r)) continue;
      SetCellEx(RealColIndex(FromIndex), r, GetCellEx(RealColIndex(ToIndex), r));
      SetCellEx(RealColIndex(ToIndex), r, QString());
    }
  }
  TBaseGrid::MoveColumn(FromIndex, ToIndex);
}

void TKitStringGrid::MoveRow(int FromIndex, int ToIndex) {
  if (FromIndex == ToIndex) return;
  // The floating footer row is never a target.
  if (FloatingFooter()->Visible() && FloatingFooter()->FooterStyle() == fsFixedLastRow && ToIndex == RowCount() - 1)
    return;
  TBaseGrid::MoveRow(FromIndex, ToIndex);
  if (FShowModified->Enabled()) RepaintCol(0);
}

void TKitStringGrid::MoveRows(int FromIndex, int ToIndex, int Count) {
  if (FromIndex == ToIndex || Count <= 0) return;
  if (FromIndex < 0 || FromIndex + Count > RowCount() || ToIndex < 0 || ToIndex > RowCount()) return;
  // The rows' cells (texts with their cell records) travel aside.
  std::vector<std::unique_ptr<TStringList>> rows;
  const int cols = TotalColCount();
  // The modified and disabled marks (kept by real row) travel too.
  auto entry = [](const TIntList* List, int At) { return At >= 0 && At < List->Count() ? List->Items(At) : 0; };
  std::vector<std::pair<int, int>> marks;
  for (int i = 0; i < Count; ++i) {
    const int real = DisplToRealRow(FromIndex + i);
    marks.emplace_back(entry(FModifiedRows.get(), real), entry(FEnabledRows.get(), real));
  }
  for (int i = 0; i < Count; ++i) {
    auto line = std::make_unique<TStringList>();
    for (int c = 0; c < cols; ++c) line->AddObject(GetGridCell(c, FromIndex + i), GetGridObject(c, FromIndex + i));
    rows.push_back(std::move(line));
  }
  // The block leaves and enters again at the target: a target beyond it
  // counts without the block's rows, which leave first; a target inside it
  // or right after it is the block's new first row (MoveRows(2, 3, 2) on
  // A..F gives A D B C E F), and the block cannot pass the grid's end.
  if (ToIndex > FromIndex + Count) ToIndex -= Count;
  ToIndex = std::min(ToIndex, RowCount() - Count);
  TUpdateGuard update(this);
  {
    // The records travel with the copies: the removal drops only the
    // references.
    const TValueRestore<bool> nil(FNilObjects, true);
    for (int i = 0; i < Count; ++i)
      for (int c = 0; c < cols; ++c) SetGridObject(c, FromIndex + i, nullptr);
    RemoveRowsEx(FromIndex, Count);
  }
  InsertRows(ToIndex, Count, true);
  for (int i = 0; i < Count; ++i) {
    const TStringList* line = rows[size_t(i)].get();
    for (int c = 0; c < cols && c < line->Count(); ++c) {
      SetGridCell(c, ToIndex + i, line->Strings(c));
      SetGridObject(c, ToIndex + i, line->Objects(c));
      if (auto* rec = dynamic_cast<TCellProperties*>(line->Objects(c))) {
        rec->SetOwnerCol(c);
        rec->SetOwnerRow(ToIndex + i);
      }
    }
    SetRowHeights(ToIndex + i, DefaultRowHeight());
    const int real = DisplToRealRow(ToIndex + i);
    for (auto [list, value] : {std::pair{FModifiedRows.get(), marks[size_t(i)].first},
                               std::pair{FEnabledRows.get(), marks[size_t(i)].second}}) {
      if (value == 0 && real >= list->Count()) continue;
      while (list->Count() <= real) list->Add(0);
      list->SetItems(real, value);
    }
  }
}

// ---------------------------------------------------------------------------
// The column order

void TKitStringGrid::SetColumnOrder() {
  FColumnOrder->Clear();
  for (int c = 0; c < ColCount(); ++c) FColumnOrder->Add(c);
  FSuppressColSizes->Clear();
  for (int c = 0; c < ColCount(); ++c) FSuppressColSizes->Add(ColWidths(c));
}

void TKitStringGrid::ResetColumnOrder() {
  UnHideColumnsAll();
  if (FColumnOrder->Count() == 0) {
    SetColumnOrder();
    return;
  }
  // Passes until nothing moves: each one puts the columns that stand right
  // of their place back where they belong. Each pass moves at least one
  // column or ends, so at most ColCount passes run.
  for (int pass = 0; pass <= ColCount(); ++pass) {
    bool moved = false;
    for (int i = 0; i < ColCount() && i < FColumnOrder->Count(); ++i) {
      const int original = FColumnOrder->Items(i);
      if (original < i && original >= 0) {
        MoveColumn(i, original);
        moved = true;
      }
    }
    if (!moved) break;
  }
}

int TKitStringGrid::ColumnPosition(int ACol) const {
  if (FColumnOrder->Count() == 0) return ACol;
  int result = ACol;
  const int n = std::min(FColumnOrder->Count(), ColCount() + FNumHidden);
  for (int i = 0; i < n; ++i) {
    if (FColumnOrder->Items(i) == ACol) {
      result = i;
      break;
    }
  }
  if (FGroupColumn >= 0 && ACol >= FGroupColumn) --result;
  return result;
}

int TKitStringGrid::ColumnAtPosition(int APosition) {
  if (FColumnOrder->Count() == 0) SetColumnOrder();
  if (FColumnOrder->Count() == 0 || APosition < 0 || APosition >= FColumnOrder->Count()) return APosition;
  int result = FColumnOrder->Items(APosition);
  if (FGroupColumn >= 0 && result >= FGroupColumn) ++result;
  return result;
}

int TKitStringGrid::ColumnByHeader(const QString& AValue) {
  for (int c = 0; c < TotalColCount(); ++c)
    if (GetCellEx(c, 0) == AValue) return c;
  return -1;
}

// ---------------------------------------------------------------------------
// Merged columns

void TKitStringGrid::SplitAllColumnCells() {
  for (int c = 0; c < ColCount(); ++c) SplitColumnCells(c);
}

void TKitStringGrid::ApplyMergedColumns() {
  for (int i = 0; i < FMergedColumns->Count(); ++i) MergeColumnCells(FMergedColumns->Items(i), i == 0);
}

// ---------------------------------------------------------------------------
// A cell into view

void TKitStringGrid::ScrollInView(int ACol, int ARow, TScrollPosition Position) {
  if (ACol >= ColCount() || ARow >= RowCount() || ACol < 0 || ARow < 0) return;
  const int visCols = VisibleColCount();
  const int visRows = VisibleRowCount();
  int left = LeftCol();
  int top = TopRow();
  if (ACol < LeftCol() || ACol >= LeftCol() + visCols) {
    if (FSelHidden) UnHideSelection();
    if (ACol >= FixedCols() && Row() >= 0 && Row() < RowCount()) FocusCell(ACol, Row());
    switch (Position) {
      case spMiddle: left = ACol - visCols / 2; break;
      case spTrailing: left = ACol + 1 - visCols; break;
      case spLeading: left = ACol; break;
    }
    left = std::max(left, FixedCols());
  }
  bool rowOut = false;
  if (ARow < TopRow() || ARow >= TopRow() + visRows) {
    rowOut = true;
    if (ARow >= FixedRows() && Col() >= 0 && Col() < ColCount()) FocusCell(Col(), ARow);
    switch (Position) {
      case spMiddle: top = ARow - visRows / 2; break;
      case spTrailing: top = ARow - visRows + 1; break;
      case spLeading: top = ARow; break;
    }
    top = std::max(top, FixedRows());
  }
  left = std::min(left, std::max(FixedCols(), ColCount() - visCols + 1));
  left = std::min(left, ColCount() - 1);
  if (VisibleColCount() + FixedCols() < ColCount() && left != LeftCol()) SetLeftCol(left);
  if (VisibleRowCount() + FixedRows() >= RowCount()) return;
  top = std::min(top, std::max(FixedRows(), RowCount() - visRows + 1));
  top = std::min(top, RowCount() - 1);
  if (!rowOut) return;
  const bool searchPanel = FSearchFooter->Visible() && FSearchPanel != nullptr && FSearchPanel->Visible();
  if (!searchPanel || FloatingFooter()->Visible()) {
    if (top != TopRow()) SetTopRow(top);
    return;
  }
  // Not under the search panel: one row higher, then down while the cell
  // still ends below the cells' area.
  SetTopRow(std::clamp(top + 1, FixedRows(), RowCount() - 1));
  int guard = RowCount();
  while (guard-- > 0 && TopRow() < RowCount() - FixedRows() - FFixedFooters) {
    const TRect r = CellRect(std::max(Col(), 0), ARow);
    if (!r.IsEmpty() && r.Bottom <= ClientHeight()) break;
    const int was = TopRow();
    SetTopRow(TopRow() + 1);
    if (TopRow() == was) break;
  }
}

void TKitStringGrid::UpdateEditMode() { SelectCell(Col(), Row()); }
