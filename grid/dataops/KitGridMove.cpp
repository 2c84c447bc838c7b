// The column-move and row-move hooks: every move of a column or a row (the
// base grid's moves, which drags, drops and the column-order loads end in)
// passes here after the base grid has moved the widths or heights and the
// current cell, and here the rest follows.
//
// A column move takes display positions; the cells, the hidden-column
// flags and remembered widths, the column-order list, the texts of hidden
// rows, the sort column and sort indexes, filter columns and cell controls
// are kept by real column, so they move from the real position of the one
// display column to the real position of the other. A row move takes
// display rows; the store moves them, and the lists kept by real row (the
// per-row flags, hidden-row records, selected rows, cell controls) move the
// row's real position the same way, so that every row keeps its state and
// a hidden row keeps its neighbours.
//
// The move rule: an item moved from F to T lands at T; between them every
// position moves one place towards F; all others stay.

#include <algorithm>

#include "grid/dataops/KitGridRowOpsSupport.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridLists.h"
#include "grid/model/KitGridSettingGroups.h"
#include "grid/model/KitObjAux.h"
#include "platform/rtl/ComponentGuard.h"

namespace {

int MoveRule(int X, int F, int T) {
  if (X == F) return T;
  if (F < T && X > F && X <= T) return X - 1;
  if (F > T && X >= T && X < F) return X + 1;
  return X;
}

template <class V>
void MoveEntry(V& Items, int F, int T) {
  if (F == T || F < 0 || T < 0 || size_t(std::max(F, T)) >= Items.size()) return;
  // A value, not a reference (vector<bool> answers a proxy).
  typename V::value_type item = Items[size_t(F)];
  Items.erase(Items.begin() + F);
  Items.insert(Items.begin() + T, item);
}

void MoveIntEntry(TIntList* List, int F, int T) {
  const int v = List->Items(F);
  List->Delete(F);
  List->Insert(T, v);
}

// Moves an entry of a per-row list, growing it with 0 entries first when
// it is too short for one of the two positions (a list left short means 0
// for the rows it does not reach).
void MoveListEntry(TIntList* List, int F, int T) {
  if (F == T || List == nullptr || std::min(F, T) < 0) return;
  if (List->Count() <= std::min(F, T)) return;  // both positions are default entries
  while (List->Count() <= std::max(F, T)) List->Add(0);
  MoveIntEntry(List, F, T);
}

void MoveListEntry(TList* List, int F, int T) {
  if (F == T || List == nullptr || std::min(F, T) < 0) return;
  if (List->Count() <= std::min(F, T)) return;
  if (List->Count() <= std::max(F, T)) List->SetCount(std::max(F, T) + 1);
  List->Move(F, T);
}

}  // namespace

void TKitStringGrid::ColumnMoved(int FromIndex, int ToIndex) {
  if (FromIndex == ToIndex) {
    TDrawGrid::ColumnMoved(FromIndex, ToIndex);
    return;
  }
  // The visibility flags still describe the arrangement before the move.
  const int rf = DisplToRealCol(FromIndex);
  const int rt = DisplToRealCol(ToIndex);

  if (FColumnOrder->Count() > std::max(rf, rt)) MoveIntEntry(FColumnOrder.get(), rf, rt);
  GroupPlacesMoved(rf, rt);
  if (FSuppressColSizes->Count() > std::max(FromIndex, ToIndex))
    MoveIntEntry(FSuppressColSizes.get(), FromIndex, ToIndex);
  // The width a resize scales the column from goes with it too.
  if (FOrigColSizes->Count() > std::max(rf, rt)) MoveIntEntry(FOrigColSizes.get(), rf, rt);
  // A picked column keeps its pick (the list is kept by display column).
  MoveListEntry(FColSelect.get(), FromIndex, ToIndex);
  if (!FSelectedCellSet.Empty())
    FSelectedCellSet.Remap([&](int c) { return MoveRule(c, FromIndex, ToIndex); }, [](int r) { return r; });
  MoveEntry(FVisibleCol, rf, rt);
  MoveEntry(FAllColWidths, rf, rt);

  // The cells, and the column their records belong to.
  Store().MoveColumn(rf, rt);
  const int lo = std::min(rf, rt), hi = std::max(rf, rt);
  if (HasCellProps())
    for (int r = 0; r < RowCount(); ++r)
      for (int c = lo; c <= hi; ++c)
        if (TCellProperties* rec = FindCellProperties(c, r)) rec->SetOwnerCol(c);

  // The texts and records of hidden rows, kept over all columns.
  for (int i = 0; i < FHiddenRowStore->Count(); ++i) {
    TStringList* cells = static_cast<TGridItem*>(FHiddenRowStore->Items(i))->Items();
    if (cells == nullptr || cells->Count() <= lo) continue;
    while (cells->Count() <= hi) cells->Add(QString());
    cells->Move(rf, rt);
    for (int c = lo; c <= hi; ++c)
      if (auto* rec = dynamic_cast<TCellProperties*>(cells->Objects(c))) rec->SetOwnerCol(c);
  }

  // What refers to a column by its real position.
  if (FSortSettings->Column() >= 0) {
    const int sortCol = MoveRule(FSortSettings->Column(), rf, rt);
    if (sortCol != FSortSettings->Column()) FSortSettings->SetColumn(sortCol);
  }
  if (FSortSettings->IndexShow() && FSortIndexes->Count() > 0) {
    // The entries follow their columns and are listed by column again,
    // each keeping its direction.
    struct TEntry {
      int Column;
      bool Ascending;
    };
    std::vector<TEntry> entries;
    for (int i = 0; i < FSortIndexes->Count(); ++i)
      entries.push_back({MoveRule(FSortIndexes->SortColumns(i), rf, rt), FSortIndexes->SortDirections(i)});
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TEntry& a, const TEntry& b) { return a.Column < b.Column; });
    // Each write tells the list's OnChange, where the program may free the
    // grid.
    const TComponentGuard alive(this);
    for (int i = 0; i < int(entries.size()); ++i) {
      FSortIndexes->SetSortColumns(i, entries[size_t(i)].Column);
      if (!alive) return;
      FSortIndexes->SetSortDirections(i, entries[size_t(i)].Ascending);
      if (!alive) return;
    }
  }
  for (int i = 0; i < FFilter->Count(); ++i) {
    TFilterData* item = FFilter->Items(i);
    const int column = MoveRule(item->Column(), rf, rt);
    if (column != item->Column()) item->SetColumn(int16_t(column));
  }
  bool controlsMoved = false;
  for (int i = 0; i < FControlList->Count(); ++i) {
    TControlItem* item = FControlList->Control(i);
    const int x = MoveRule(item->X, rf, rt);
    controlsMoved = controlsMoved || x != item->X;
    item->X = x;
  }
  if (controlsMoved) CellControlsUpdate(false);

  // OnColumnMoved may free the grid (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  TDrawGrid::ColumnMoved(FromIndex, ToIndex);
  if (!alive) return;
  // The floating footer shows the columns' footer cells in their new order.
  if (FFloatingFooter->Visible()) UpdateFooter();

  // A synchronised grid moves its column too (not back again).
  auto* partner = dynamic_cast<TKitStringGrid*>(FSyncGrid->Grid());
  if (partner != nullptr && partner != this && FSyncGrid->MoveColumn() && !FSyncedMove &&
      std::max(FromIndex, ToIndex) < partner->ColCount()) {
    // The partner's handlers may free it (their sender).
    const TComponentGuard partnerAlive(partner);
    partner->FSyncedMove = true;
    try {
      partner->MoveColumn(FromIndex, ToIndex);
    } catch (...) {
      if (partnerAlive) partner->FSyncedMove = false;
      throw;
    }
    if (partnerAlive) partner->FSyncedMove = false;
  }
}

void TKitStringGrid::RowMoved(int FromIndex, int ToIndex) {
  // The base grid's own move back, after a refused move: nothing was moved
  // here, so nothing moves back.
  if (FRefusingRowMove) return;
  if (FromIndex == ToIndex) {
    TDrawGrid::RowMoved(FromIndex, ToIndex);
    return;
  }
  // A floating footer row stays the last row: a move to or from it is
  // taken back (the base grid has moved the heights and the current row
  // already).
  const int footer = FloatingFooterRows() > 0 ? RowCount() - 1 : -1;
  if (footer >= 0 && (ToIndex == footer || FromIndex == footer)) {
    FRefusingRowMove = true;
    try {
      TBaseGrid::MoveRow(ToIndex, FromIndex);
    } catch (...) {
      FRefusingRowMove = false;
      throw;
    }
    FRefusingRowMove = false;
    return;
  }
  // Real positions before the move (the hidden-row records are as they
  // were).
  const int rf = DisplToRealRow(FromIndex);
  const int rt = DisplToRealRow(ToIndex);

  Store().MoveRow(FromIndex, ToIndex);
  const int lo = std::min(FromIndex, ToIndex), hi = std::max(FromIndex, ToIndex);
  if (HasCellProps())
    for (int r = lo; r <= hi; ++r)
      for (int c = 0; c < TotalColCount(); ++c)
        if (TCellProperties* rec = FindCellProperties(c, r)) rec->SetOwnerRow(r);

  {
    // A suppressed row's height to come back with and the filter's mark are
    // kept by display row: they move with it (the heights have moved
    // already, so a row's old height is read at its new place).
    std::vector<int> from;
    for (int p = lo; p <= hi; ++p) from.push_back(p == ToIndex ? FromIndex : MoveRule(p, ToIndex, FromIndex));
    kitgridops::PermuteSuppressionState(FSuppressRowSizes.get(), FFilterSuppressed, lo, from,
                                        [&](int r) { return RowHeights(MoveRule(r, FromIndex, ToIndex)); });
  }
  MoveListEntry(FModifiedRows.get(), rf, rt);
  MoveListEntry(FEnabledRows.get(), rf, rt);
  // The picked rows are kept by display row, by real row when they persist
  // or stand for the row boxes of column 0 (hidden rows keep their picks).
  // The list of picked rows names the same indexes.
  const int pickFrom = RowSelectByRealRow() ? rf : FromIndex;
  const int pickTo = RowSelectByRealRow() ? rt : ToIndex;
  MoveListEntry(FRowSelect.get(), pickFrom, pickTo);
  for (int i = 0; i < FSelectedRows->Count(); ++i)
    FSelectedRows->SetItems(i, MoveRule(FSelectedRows->Items(i), pickFrom, pickTo));
  for (int i = 0; i < FHiddenRowStore->Count(); ++i) {
    auto* item = static_cast<TGridItem*>(FHiddenRowStore->Items(i));
    item->SetIdx(MoveRule(item->Idx(), rf, rt));
  }
  ClearHiddenRowLookup();
  bool controlsMoved = false;
  for (int i = 0; i < FControlList->Count(); ++i) {
    TControlItem* item = FControlList->Control(i);
    const int y = MoveRule(item->Y, rf, rt);
    controlsMoved = controlsMoved || y != item->Y;
    item->Y = y;
  }
  if (controlsMoved) CellControlsUpdate(false);

  // OnRowMoved may free the grid (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  TDrawGrid::RowMoved(FromIndex, ToIndex);
  if (!alive) return;

  auto* partner = dynamic_cast<TKitStringGrid*>(FSyncGrid->Grid());
  if (partner != nullptr && partner != this && FSyncGrid->MoveRow() && !FSyncedMove &&
      std::max(FromIndex, ToIndex) < partner->RowCount()) {
    // The partner's handlers may free it (their sender).
    const TComponentGuard partnerAlive(partner);
    partner->FSyncedMove = true;
    try {
      partner->MoveRow(FromIndex, ToIndex);
    } catch (...) {
      if (partnerAlive) partner->FSyncedMove = false;
      throw;
    }
    if (partnerAlive) partner->FSyncedMove = false;
  }
}
