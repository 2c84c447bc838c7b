#pragma once
// Small guards the row and column operations share: each closes or puts back
// on every way out (an event handler that raises included) what its
// operation opened or changed.

#include <optional>
#include <utility>
#include <vector>

#include "grid/model/KitGrid.h"

namespace kitgridops {

// One update bracket of the grid, closed exactly once.
class TUpdateGuard {
 public:
  explicit TUpdateGuard(TKitStringGrid* Grid) : FGrid(Grid) { FGrid->BeginUpdate(); }
  ~TUpdateGuard() { FGrid->EndUpdate(); }
  TUpdateGuard(const TUpdateGuard&) = delete;
  TUpdateGuard& operator=(const TUpdateGuard&) = delete;

 private:
  TKitStringGrid* FGrid;
};

// Sets a variable for the guard's life and puts its value back.
template <class T>
class TValueRestore {
 public:
  TValueRestore(T& Ref, T Value) : FRef(Ref), FOld(Ref) { FRef = std::move(Value); }
  ~TValueRestore() { FRef = std::move(FOld); }
  TValueRestore(const TValueRestore&) = delete;
  TValueRestore& operator=(const TValueRestore&) = delete;

 private:
  T& FRef;
  T FOld;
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
// grouped, the row leaves its record: the value is kept here, by the row's
// cells as the store holds them, until the row is hidden again (its new
// record takes the value) or the grid is ungrouped.
//
// The cells' object alone could be a later row's (a freed row's memory can
// hold a new row): the row's texts are kept with the value, and a row
// answers only while one of its cells still holds one of them (texts are
// shared, not copied, so no other text can stand at that place meanwhile).
void KeepShownRowGroupValue(const TKitStringGrid* Grid, const GridsDetail::TGridCellStore::TRow* Row,
                            const QString& Value);
// The value kept for the row, taken out of the keeping; nothing when the row
// has none.
std::optional<QString> TakeShownRowGroupValue(const TKitStringGrid* Grid, const GridsDetail::TGridCellStore::TRow* Row);
bool HasShownRowGroupValues(const TKitStringGrid* Grid);
// Every value kept for the grid goes (ungrouped, or the grid destroyed).
void ForgetShownRowGroupValues(const TKitStringGrid* Grid) noexcept;

}  // namespace kitgridops
