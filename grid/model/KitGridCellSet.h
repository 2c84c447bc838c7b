#pragma once
// The disjunct cell selection of the string grid: the cells the user picked
// one by one (MouseActions.DisjunctCellSelect), as (column, row) pairs with
// set semantics in the order they were added. A cell is its display column
// and row, whatever the grid's size: no packing into one integer, so grids
// of any row count keep their picks apart.
//
// Adding a cell that is present keeps its place; removing one closes the
// gap (before the list is next read in order); Items(Index) answers the
// Index-th pick. Lookups are by hash, so a painted cell asks in constant
// time.

#include <QHash>
#include <climits>
#include <cstdint>
#include <vector>

#include "platform/vcl/GridsPrivate.h"

class TKitGridCellSet {
 public:
  int Count() const { return int(FIndex.size()); }
  bool Empty() const { return FIndex.isEmpty(); }
  bool Contains(int ACol, int ARow) const { return FIndex.contains(Key(ACol, ARow)); }
  // False when the cell was present already.
  bool Add(int ACol, int ARow) {
    const uint64_t k = Key(ACol, ARow);
    if (FIndex.contains(k)) return false;
    // (Gaps outnumbering the cells go first, so the list stays in
    // proportion to what it holds.)
    if (FGaps > 64 && FGaps > Count()) Compact();
    FIndex.insert(k, int(FOrder.size()));
    FOrder.push_back(TGridCoord{ACol, ARow});
    return true;
  }
  // False when the cell was not present. The cell's place is only marked
  // free: the list closes its gaps when it is next read in order, so that
  // taking many cells off one after the other costs each a constant time.
  bool Remove(int ACol, int ARow) {
    const auto it = FIndex.find(Key(ACol, ARow));
    if (it == FIndex.end()) return false;
    FOrder[size_t(it.value())] = Gap();
    FIndex.erase(it);
    ++FGaps;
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
    FGaps = 0;
  }
  // The Index-th cell added (0 .. Count - 1; anything else answers (-1, -1)).
  TGridCoord Items(int Index) const {
    if (Index < 0 || Index >= Count()) return TGridCoord{-1, -1};
    Compact();
    return FOrder[size_t(Index)];
  }
  const std::vector<TGridCoord>& Cells() const {
    Compact();
    return FOrder;
  }
  // Moves every cell to (ColMap(column), RowMap(row)), in the same order; a
  // cell either map sends to -1 leaves the set. The maps keep apart the
  // cells they keep.
  template <class TColMap, class TRowMap>
  void Remap(TColMap ColMap, TRowMap RowMap) {
    Compact();
    std::vector<TGridCoord> old;
    old.swap(FOrder);
    FIndex.clear();
    for (const TGridCoord& c : old) {
      const int x = ColMap(c.X), y = RowMap(c.Y);
      if (x >= 0 && y >= 0) Add(x, y);
    }
  }

 private:
  static uint64_t Key(int ACol, int ARow) { return (uint64_t(uint32_t(ARow)) << 32) | uint32_t(ACol); }
  static TGridCoord Gap() { return TGridCoord{INT_MIN, INT_MIN}; }
  // Closes the gaps Remove left (once for any number of removals).
  void Compact() const {
    if (FGaps == 0) return;
    size_t to = 0;
    for (size_t from = 0; from < FOrder.size(); ++from) {
      if (FOrder[from].X == INT_MIN) continue;
      FOrder[to] = FOrder[from];
      FIndex[Key(FOrder[to].X, FOrder[to].Y)] = int(to);
      ++to;
    }
    FOrder.resize(to);
    FGaps = 0;
  }
  mutable std::vector<TGridCoord> FOrder;
  mutable QHash<uint64_t, int> FIndex;
  mutable int FGaps = 0;
};
