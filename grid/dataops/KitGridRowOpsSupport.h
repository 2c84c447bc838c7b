#pragma once
// Small guards the row and column operations share: each closes or puts back
// on every way out (an event handler that raises included) what its
// operation opened or changed.

#include <optional>
#include <utility>
#include <vector>

#include "grid/model/KitGrid.h"
#include "platform/rtl/ComponentGuard.h"

namespace kitgridops {

// One update bracket of the grid, closed exactly once (not at all when a
// handler freed the grid meanwhile).
class TUpdateGuard {
 public:
  explicit TUpdateGuard(TKitStringGrid* Grid) : FGrid(Grid), FAlive(Grid) { FGrid->BeginUpdate(); }
  ~TUpdateGuard() {
    if (FAlive) FGrid->EndUpdate();
  }
  TUpdateGuard(const TUpdateGuard&) = delete;
  TUpdateGuard& operator=(const TUpdateGuard&) = delete;

 private:
  TKitStringGrid* FGrid;
  TComponentGuard FAlive;
};

// Sets a variable for the guard's life and puts its value back; with an
// owner, only while the owner lives (a handler may free it meanwhile).
template <class T>
class TValueRestore {
 public:
  TValueRestore(T& Ref, T Value) : FRef(Ref), FOld(Ref) { FRef = std::move(Value); }
  TValueRestore(TComponent* Owner, T& Ref, T Value) : FRef(Ref), FOld(Ref), FOwner(std::in_place, Owner) {
    FRef = std::move(Value);
  }
  ~TValueRestore() {
    if (!FOwner || *FOwner) FRef = std::move(FOld);
  }
  TValueRestore(const TValueRestore&) = delete;
  TValueRestore& operator=(const TValueRestore&) = delete;

 private:
  T& FRef;
  T FOld;
  std::optional<TComponentGuard> FOwner;
};

// Makes the list hold exactly Values, writing only the items that differ.
inline void RewriteIntList(TIntList* List, const std::vector<int>& Values) {
  for (size_t i = 0; i < Values.size(); ++i) {
    if (int(i) < List->Count()) {
      if (List->Items(int(i)) != Values[i]) List->SetItems(int(i), Values[i]);
    } else {
      List->Add(Values[i]);
    }
  }
  while (List->Count() > int(Values.size())) List->Delete(List->Count() - 1);
}

// A row hidden when the grid was grouped keeps its own value of the grouped
// column in its hidden-row record. Shown again while the grid is still
// grouped, the row leaves its record: the value goes with the row itself (the
// cell store's row tag), whatever is written into its cells, until the row
// is hidden again (its new record takes the value), emptied or removed, or
// the grid is ungrouped.
void KeepShownRowGroupValue(GridsDetail::TGridCellStore& Store, int RealRow, const QString& Value);
// The value kept with a row taken out of the store (to be hidden), taken off
// it; nothing when it has none.
std::optional<QString> TakeShownRowGroupValue(GridsDetail::TGridCellStore::TRow* Row);
// The value kept with a row of the store, taken off it.
std::optional<QString> TakeShownRowGroupValue(GridsDetail::TGridCellStore& Store, int RealRow);
bool HasShownRowGroupValues(const GridsDetail::TGridCellStore& Store);
// Every value kept for the grid goes (ungrouped, or the grid destroyed).
void ForgetShownRowGroupValues(GridsDetail::TGridCellStore& Store) noexcept;

}  // namespace kitgridops
