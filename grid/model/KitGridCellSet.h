#pragma once
// The disjunct cell selection of the string grid: the cells the user picked
// one by one (MouseActions.DisjunctCellSelect), as (column, row) pairs with
// set semantics in the order they were added. A cell is its display column
// and row, whatever the grid's size: no packing into one integer, so grids
// of any row count keep their picks apart.
//
// Adding a cell that is present keeps its place; removing one leaves a gap
// that a count of cells per place steps over (the gaps close once they
// outnumber the cells); Items(Index) answers the Index-th pick in
// logarithmic time, so that reading the picks while taking them off grows
// with their number. Lookups are by hash, so a painted cell asks in
// constant time.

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
    Append(1);
    return true;
  }
  // False when the cell was not present. The cell's place is only marked
  // free (the places after it keep their numbers), so that taking many
  // cells off one after the other costs each a constant time, not a move
  // of the cells after it.
  bool Remove(int ACol, int ARow) {
    const auto it = FIndex.find(Key(ACol, ARow));
    if (it == FIndex.end()) return false;
    const int place = it.value();
    FOrder[size_t(place)] = Gap();
    FIndex.erase(it);
    Update(place, -1);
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
    FTree.clear();
    FGaps = 0;
  }
  // The Index-th cell added (0 .. Count - 1; anything else answers (-1, -1)):
  // found among the free places by the count of cells before each place,
  // in logarithmic time.
  TGridCoord Items(int Index) const {
    if (Index < 0 || Index >= Count()) return TGridCoord{-1, -1};
    if (FGaps == 0) return FOrder[size_t(Index)];
    return FOrder[size_t(PlaceOf(Index))];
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
    FTree.clear();
    for (const TGridCoord& c : old) {
      const int x = ColMap(c.X), y = RowMap(c.Y);
      if (x >= 0 && y >= 0) Add(x, y);
    }
  }

 private:
  static uint64_t Key(int ACol, int ARow) { return (uint64_t(uint32_t(ARow)) << 32) | uint32_t(ACol); }
  static TGridCoord Gap() { return TGridCoord{INT_MIN, INT_MIN}; }
  // FTree is a Fenwick tree over the places of FOrder: entry i (from 1)
  // holds the number of cells in the places (i - lowbit(i), i].
  static int LowBit(int i) { return i & -i; }
  int Prefix(int Places) const {
    int sum = 0;
    for (int i = Places; i > 0; i -= LowBit(i)) sum += FTree[size_t(i - 1)];
    return sum;
  }
  // The tree takes the place FOrder just got at its end.
  void Append(int Value) const {
    const int i = int(FTree.size()) + 1;
    FTree.push_back(Value + Prefix(i - 1) - Prefix(i - LowBit(i)));
  }
  void Update(int Place, int Delta) {
    for (int i = Place + 1; i <= int(FTree.size()); i += LowBit(i)) FTree[size_t(i - 1)] += Delta;
  }
  // The place of the Index-th cell: the first place with Index + 1 cells
  // up to it.
  int PlaceOf(int Index) const {
    int place = 0;  // places counted so far
    int left = Index + 1;
    int step = 1;
    while (step * 2 <= int(FTree.size())) step *= 2;
    for (; step > 0; step /= 2)
      if (place + step <= int(FTree.size()) && FTree[size_t(place + step - 1)] < left) {
        place += step;
        left -= FTree[size_t(place - 1)];
      }
    return place;
  }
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
    FTree.clear();
    for (size_t i = 0; i < to; ++i) Append(1);
    FGaps = 0;
  }
  mutable std::vector<TGridCoord> FOrder;
  mutable QHash<uint64_t, int> FIndex;
  mutable std::vector<int> FTree;
  mutable int FGaps = 0;
};
