#pragma once
// Small guards the row and column operations share: each closes or puts back
// on every way out (an event handler that raises included) what its
// operation opened or changed.

#include <algorithm>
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

// The suppression state of the shown rows belongs to the rows: the height a
// suppressed row comes back with (Sizes, by display row; a row past its end
// remembers the height it has) and the suppressing filter's mark (Marks,
// empty when the filter marked no row). Rows that change places take theirs
// along. OldHeight(r) answers the height of the row that stood at r before
// the change, for the entries a short list gains.
template <class FOldHeight>
void ExchangeSuppressionState(TIntList* Sizes, std::vector<char>& Marks, int A, int B, FOldHeight OldHeight) {
  if (A == B || std::min(A, B) < 0) return;
  const int hi = std::max(A, B);
  if (Sizes->Count() > std::min(A, B)) {
    while (Sizes->Count() <= hi) Sizes->Add(OldHeight(Sizes->Count()));
    const int a = Sizes->Items(A);
    Sizes->SetItems(A, Sizes->Items(B));
    Sizes->SetItems(B, a);
  }
  if (Marks.size() > size_t(std::min(A, B))) {
    if (Marks.size() <= size_t(hi)) Marks.resize(size_t(hi) + 1, 0);
    std::swap(Marks[size_t(A)], Marks[size_t(B)]);
  }
}

// Rows First .. First + From.size() - 1 take the state of the rows that stood
// at From[i] (all inside the same range).
template <class FOldHeight>
void PermuteSuppressionState(TIntList* Sizes, std::vector<char>& Marks, int First, const std::vector<int>& From,
                             FOldHeight OldHeight) {
  const int n = int(From.size());
  if (n == 0 || First < 0) return;
  const int end = First + n;
  if (Sizes->Count() > First) {
    while (Sizes->Count() < end) Sizes->Add(OldHeight(Sizes->Count()));
    std::vector<int> old(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) old[size_t(i)] = Sizes->Items(First + i);
    for (int i = 0; i < n; ++i)
      if (Sizes->Items(First + i) != old[size_t(From[size_t(i)] - First)])
        Sizes->SetItems(First + i, old[size_t(From[size_t(i)] - First)]);
  }
  if (Marks.size() > size_t(First)) {
    if (Marks.size() < size_t(end)) Marks.resize(size_t(end), 0);
    std::vector<char> old(Marks.begin() + First, Marks.begin() + end);
    for (int i = 0; i < n; ++i) Marks[size_t(First + i)] = old[size_t(From[size_t(i)] - First)];
  }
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
