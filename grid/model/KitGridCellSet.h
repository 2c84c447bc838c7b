#pragma once
// The disjunct cell selection of the string grid: the cells the user picked
// one by one (MouseActions.DisjunctCellSelect), as (column, row) pairs with
// set semantics in the order they were added. A cell is its display column
// and row, whatever the grid's size: no packing into one integer, so grids
// of any row count keep their picks apart.
//
// Adding a cell that is present keeps its place; removing one closes the
// gap; Items(Index) answers the Index-th pick. Lookups are by hash, so a
// painted cell asks in constant time.

#include <QHash>
#include <cstdint>
#include <vector>

#include "platform/vcl/GridsPrivate.h"

class TKitGridCellSet {
 public:
  int Count() const { return int(FOrder.size()); }
  bool Empty() const { return FOrder.empty(); }
  bool Contains(int ACol, int ARow) const { return FIndex.contains(Key(ACol, ARow)); }
  // False when the cell was present already.
  bool Add(int ACol, int ARow) {
    const uint64_t k = Key(ACol, ARow);
    if (FIndex.contains(k)) return false;
    FIndex.insert(k, int(FOrder.size()));
    FOrder.push_back(TGridCoord{ACol, ARow});
    return true;
  }
  // False when the cell was not present.
  bool Remove(int ACol, int ARow) {
    const auto it = FIndex.find(Key(ACol, ARow));
    if (it == FIndex.end()) return false;
    const int at = it.value();
    FIndex.erase(it);
    FOrder.erase(FOrder.begin() + at);
    for (int i = at; i < int(FOrder.size()); ++i) FIndex[Key(FOrder[size_t(i)].X, FOrder[size_t(i)].Y)] = i;
    return true;
  }
  // Adds an absent cell, removes a present one; true when it is present
  // afterwards.
  bool Toggle(int ACol, int ARow) {
    if (Remove(ACol, ARow)) return false;
    Add(ACol, ARow);
    return true;
  }
  void Clear() {
    FOrder.clear();
    FIndex.clear();
  }
  // The Index-th cell added (0 .. Count - 1; anything else answers (-1, -1)).
  TGridCoord Items(int Index) const {
    if (Index < 0 || Index >= Count()) return TGridCoord{-1, -1};
    return FOrder[size_t(Index)];
  }
  const std::vector<TGridCoord>& Cells() const { return FOrder; }

 private:
  static uint64_t Key(int ACol, int ARow) { return (uint64_t(uint32_t(ARow)) << 32) | uint32_t(ACol); }
  std::vector<TGridCoord> FOrder;
  QHash<uint64_t, int> FIndex;
};
