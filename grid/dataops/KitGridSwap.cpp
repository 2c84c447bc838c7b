// Exchanging two rows or two columns, the exchange step of the sorts, and
// numbering a column or a row. An exchange moves texts and cell records
// together (records are never copied or freed on the way), and the state
// bound to a row or column goes with it: heights or widths, cell controls,
// the sort column, the sort cross-reference and the per-row flags.

#include <algorithm>

#include "grid/dataops/KitGridRowOpsSupport.h"
#include "grid/model/KitGrid.h"
#include "platform/rtl/RtlConsts.h"

namespace {

void CheckLine(int Index, int Count) {
  if (Index < 0 || Index >= Count) TList::Error(RtlConsts::SListIndexError, Index);
}

// The cell controls on line A move to line B and the reverse (Line is the
// control's row or its column); true when any moved.
bool SwapControlLines(TKitControlList* Controls, int TControlItem::*Line, int A, int B) {
  bool moved = false;
  for (int i = 0; i < Controls->Count(); ++i) {
    TControlItem* item = Controls->Control(i);
    if (item->*Line == A) {
      item->*Line = B;
      moved = true;
    } else if (item->*Line == B) {
      item->*Line = A;
      moved = true;
    }
  }
  return moved;
}

// Exchanges two entries of a per-row integer list; a list too short for
// one of them grows with the default entry 0 first.
void ExchangeEntries(TIntList* List, int A, int B) {
  if (A == B || std::min(A, B) < 0) return;
  while (List->Count() <= std::max(A, B)) List->Add(0);
  const int a = List->Items(A);
  const int b = List->Items(B);
  if (a == b) return;
  List->SetItems(A, b);
  List->SetItems(B, a);
}

void ExchangeEntries(TList* List, int A, int B) {
  if (A == B || std::min(A, B) < 0) return;
  if (List->Count() <= std::max(A, B)) List->SetCount(std::max(A, B) + 1);
  List->Exchange(A, B);
}

}  // namespace

void TKitStringGrid::ExchangeRowStates(int ARow1, int ARow2) {
  // Records repaint the cell they belong to: they learn their new row.
  if (HasCellProps()) {
    for (int c = 0; c < TotalColCount(); ++c) {
      if (TCellProperties* rec = FindCellProperties(c, ARow1)) rec->SetOwnerRow(ARow1);
      if (TCellProperties* rec = FindCellProperties(c, ARow2)) rec->SetOwnerRow(ARow2);
    }
  }
  // A suppressed row's height to come back with and the filter's mark go
  // with the row too (read before the heights change places).
  kitgridops::ExchangeSuppressionState(FSuppressRowSizes.get(), FFilterSuppressed, ARow1, ARow2,
                                       [this](int r) { return RowHeights(r); });
  if (RowHeights(ARow1) != RowHeights(ARow2)) {
    const int h = RowHeights(ARow1);
    SetRowHeights(ARow1, RowHeights(ARow2));
    SetRowHeights(ARow2, h);
  }
}

void TKitStringGrid::SortSwapRows(int ARow1, int ARow2) {
  if (!EndEditBeforeChange()) return;
  ++FSwaps;
  if (ARow1 == ARow2) return;
  if (ARow1 >= 0 && ARow2 >= 0 && std::max(ARow1, ARow2) < FSortRowXRef->Count()) {
    const int a = FSortRowXRef->Items(ARow1);
    FSortRowXRef->SetItems(ARow1, FSortRowXRef->Items(ARow2));
    FSortRowXRef->SetItems(ARow2, a);
  }
  // The row flags are kept by real row.
  if (FUseEnabledRows) ExchangeEntries(FEnabledRows.get(), RealRowIndex(ARow1), RealRowIndex(ARow2));
  if (FSortSettings->SingleColumn()) {
    // Only the sort column's cells change places.
    int column = FSortSettings->Column();
    if (column < 0 && FSortSettings->IndexShow() && FSortIndexes->Count() > 0)
      column = FSortIndexes->Items(0) & 0xFFFF;
    if (column < 0) return;
    const QString text = GetGridCell(column, ARow1);
    TObject* object = GetGridObject(column, ARow1);
    Store().SetCell(column, ARow1, GetGridCell(column, ARow2), GetGridObject(column, ARow2));
    Store().SetCell(column, ARow2, text, object);
    if (TCellProperties* rec = FindCellProperties(column, ARow1)) rec->SetOwnerRow(ARow1);
    if (TCellProperties* rec = FindCellProperties(column, ARow2)) rec->SetOwnerRow(ARow2);
    return;
  }
  Store().ExchangeRows(ARow1, ARow2);
  ExchangeRowStates(ARow1, ARow2);
  if (FMouseActions->DisjunctRowSelect() && FNavigation->MoveRowOnSort()) {
    // The picks travel by the pick list's own index (display or real row);
    // the list of picked rows names the new places.
    const int pick1 = RowSelectIndex(ARow1), pick2 = RowSelectIndex(ARow2);
    ExchangeEntries(FRowSelect.get(), pick1, pick2);
    for (int i = 0; i < FSelectedRows->Count(); ++i) {
      const int v = FSelectedRows->Items(i);
      if (v == pick1) FSelectedRows->SetItems(i, pick2);
      else if (v == pick2) FSelectedRows->SetItems(i, pick1);
    }
  }
  if (FShowModified->Enabled()) ExchangeEntries(FModifiedRows.get(), RealRowIndex(ARow1), RealRowIndex(ARow2));
  if (FSortRow == ARow1)
    FSortRow = ARow2;
  else if (FSortRow == ARow2)
    FSortRow = ARow1;
}

void TKitStringGrid::SwapRows(int Index, int Index2) {
  if (!EndEditBeforeChange()) return;
  CheckLine(Index, RowCount());
  CheckLine(Index2, RowCount());
  if (Index == Index2) return;
  {
    kitgridops::TUpdateGuard update(this);
    Store().ExchangeRows(Index, Index2);
    ExchangeRowStates(Index, Index2);
    // The modified and disabled marks are kept by real row: they go with
    // their rows.
    const int real1 = RealRowIndex(Index), real2 = RealRowIndex(Index2);
    ExchangeEntries(FModifiedRows.get(), real1, real2);
    if (FUseEnabledRows) ExchangeEntries(FEnabledRows.get(), real1, real2);
    // Cell controls name their row by real row.
    if (SwapControlLines(FControlList.get(), &TControlItem::Y, RealRowIndex(Index), RealRowIndex(Index2)))
      CellControlsUpdate(true);
  }
  RepaintRow(Index);
  RepaintRow(Index2);
}

void TKitStringGrid::SwapColumns(int Index, int Index2) {
  // A header's edit ends where it stands before columns move under it.
  if (!EndFixedCellEditBeforeChange() || !EndEditBeforeChange()) return;
  CheckLine(Index, TotalColCount());
  CheckLine(Index2, TotalColCount());
  if (Index == Index2) return;
  {
    kitgridops::TUpdateGuard update(this);
    for (int r = 0; r < RowCount(); ++r) {
      const QString text = GetGridCell(Index, r);
      TObject* object = GetGridObject(Index, r);
      Store().SetCell(Index, r, GetGridCell(Index2, r), GetGridObject(Index2, r));
      Store().SetCell(Index2, r, text, object);
      if (TCellProperties* rec = FindCellProperties(Index, r)) rec->SetOwnerCol(Index);
      if (TCellProperties* rec = FindCellProperties(Index2, r)) rec->SetOwnerCol(Index2);
    }
    // Hidden rows keep their cells in their records, over all columns: they
    // change places there too.
    for (int i = 0; i < FHiddenRowStore->Count(); ++i) {
      TStringList* cells = static_cast<TGridItem*>(FHiddenRowStore->Items(i))->Items();
      if (cells == nullptr) continue;
      while (cells->Count() <= std::max(Index, Index2)) cells->Add(QString());
      cells->Exchange(Index, Index2);
      if (auto* rec = dynamic_cast<TCellProperties*>(cells->Objects(Index))) rec->SetOwnerCol(Index);
      if (auto* rec = dynamic_cast<TCellProperties*>(cells->Objects(Index2))) rec->SetOwnerCol(Index2);
    }
    // The column order list names the column standing at each real place.
    if (FColumnOrder->Count() > std::max(Index, Index2)) {
      const int entry = FColumnOrder->Items(Index);
      FColumnOrder->SetItems(Index, FColumnOrder->Items(Index2));
      FColumnOrder->SetItems(Index2, entry);
    }
    // Index and Index2 are real columns; widths are kept by display column
    // (a hidden column's in its remembered width).
    const auto widthOf = [this](int realCol) {
      return IsHiddenColumn(realCol) ? FAllColWidths[size_t(realCol)] : ColWidths(RealToDisplCol(realCol));
    };
    const auto setWidth = [this](int realCol, int Width) {
      if (IsHiddenColumn(realCol)) FAllColWidths[size_t(realCol)] = Width;
      else SetColWidths(RealToDisplCol(realCol), Width);
    };
    if (widthOf(Index) != widthOf(Index2)) {
      const int w = widthOf(Index);
      setWidth(Index, widthOf(Index2));
      setWidth(Index2, w);
    }
    // A suppressed column's remembered width goes with its width (both kept
    // by display column).
    if (!IsHiddenColumn(Index) && !IsHiddenColumn(Index2)) {
      const int d1 = RealToDisplCol(Index), d2 = RealToDisplCol(Index2);
      if (std::max(d1, d2) < FSuppressColSizes->Count()) {
        const int remembered = FSuppressColSizes->Items(d1);
        FSuppressColSizes->SetItems(d1, FSuppressColSizes->Items(d2));
        FSuppressColSizes->SetItems(d2, remembered);
      }
    }
    if (FSortSettings->Column() == Index)
      FSortSettings->SetColumn(Index2);
    else if (FSortSettings->Column() == Index2)
      FSortSettings->SetColumn(Index);
    if (SwapControlLines(FControlList.get(), &TControlItem::X, Index, Index2)) CellControlsUpdate(true);
  }
  if (!IsHiddenColumn(Index)) RepaintCol(RealToDisplCol(Index));
  if (!IsHiddenColumn(Index2)) RepaintCol(RealToDisplCol(Index2));
}

void TKitStringGrid::AutoNumberCol(int ACol) {
  if (!EndEditBeforeChange()) return;
  if (RowCount() == 0) return;
  const int first = FixedRows();
  const int last = RowCount() - FFixedFooters - 1;
  for (int r = first + FAutoNumberStart; r <= last; ++r) {
    const int value = r - first + 1 + FAutoNumberOffset;
    SetInts(ACol, FAutoNumberDirection == sdAscending ? r : last - r + first, value);
  }
}

void TKitStringGrid::AutoNumberRow(int ARow) {
  if (!EndEditBeforeChange()) return;
  if (ColCount() == 0) return;
  const int first = FixedCols();
  const int last = ColCount() - FFixedRightCols - 1;
  for (int c = first + FAutoNumberStart; c <= last; ++c) {
    const int value = c - first + 1 + FAutoNumberOffset;
    SetInts(FAutoNumberDirection == sdAscending ? c : last - c + first, ARow, value);
  }
}
