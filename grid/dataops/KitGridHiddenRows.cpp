// Hidden and suppressed rows: the hidden-row records and their sorted
// lookup, the display <-> real row maps, hiding and showing rows (one block,
// one filter level, all), suppression of rows and columns, the parked
// selection, the current-row setter and the used-cell rectangle.
//
// A hidden row's cells (texts with their record references, over every
// column, hidden columns included) and height wait in its TGridItem, which
// carries the row's real index whatever hid it. The maps answer by binary
// search from a sorted lookup of the records; every change to the records
// drops the lookup and the next question rebuilds it. Rows go out of and
// into the store in one pass each (TakeRowsOut, PutRowsIn), so hiding a
// filter's thousands of rows moves the store once.

#include <algorithm>
#include <optional>

#include "grid/dataops/KitGridRowOpsSupport.h"
#include "grid/model/KitGrid.h"
#include "platform/rtl/ComponentGuard.h"

using kitgridops::TUpdateGuard;
using kitgridops::TValueRestore;

// ---------------------------------------------------------------------------
// Records and maps

const THiddenRowIndex& TKitStringGrid::HiddenRowLookup() const {
  if (!FHiddenRowLookupValid) {
    std::vector<std::pair<int, TGridItem*>> entries;
    entries.reserve(size_t(FHiddenRowStore->Count()));
    for (int i = 0; i < FHiddenRowStore->Count(); ++i) {
      auto* item = static_cast<TGridItem*>(FHiddenRowStore->Items(i));
      entries.emplace_back(item->Idx(), item);
    }
    FHiddenRowLookup.Build(std::move(entries));
    FHiddenRowLookupValid = true;
  }
  return FHiddenRowLookup;
}

bool TKitStringGrid::IsHiddenRow(int RowIndex) const {
  return NumHiddenRows() > 0 && HiddenRowLookup().IsHidden(RowIndex);
}

bool TKitStringGrid::IsHiddenRow(int RowIndex, std::unique_ptr<TIntList>& ListHidden) const {
  if (!ListHidden) {
    ListHidden = std::make_unique<TIntList>(-1, -1);
    const THiddenRowIndex& lookup = HiddenRowLookup();
    for (int i = 0; i < lookup.Count(); ++i) ListHidden->Add(lookup.RealAt(i));
  }
  return ListHidden->SortedIndexOf(RowIndex) >= 0;
}

int TKitStringGrid::DisplToRealRow(int r) const {
  return NumHiddenRows() == 0 ? r : HiddenRowLookup().DisplToReal(r);
}

int TKitStringGrid::RealToDisplRow(int r) const {
  return NumHiddenRows() == 0 ? r : HiddenRowLookup().RealToDispl(r);
}

TStrings* TKitStringGrid::GetHiddenRowStrings(int ARealRow) const {
  if (NumHiddenRows() == 0) return nullptr;
  TGridItem* item = HiddenRowLookup().Find(ARealRow);
  return item != nullptr ? item->Items() : nullptr;
}

int TKitStringGrid::FloatingFooterRows() const {
  return FFloatingFooter && FFloatingFooter->Visible() && RowCount() > 1 ? 1 : 0;
}

void TKitStringGrid::FreeHiddenRowRecords() {
  for (int i = 0; i < FHiddenRowStore->Count(); ++i)
    FreeHiddenRowCells(static_cast<TGridItem*>(FHiddenRowStore->Items(i)));
  FHiddenRowStore->Clear();
  ClearHiddenRowLookup();
}

namespace {

// The cell records of rows taken out of a grid that went (freed by a
// handler) before they were put away: no one else frees them now.
void FreeTakenRecords(const TGridItem::TRowCells& Cells, bool OwnsObjects) {
  for (int c = 0; c < Cells.Count(); ++c) {
    auto* rec = dynamic_cast<TCellProperties*>(Cells.ObjectAt(c));
    if (rec == nullptr) continue;
    if (OwnsObjects) {
      std::unique_ptr<TObject> owned(rec->CellObject());
      rec->SetCellObject(nullptr);
    }
    std::unique_ptr<TCellProperties> freed(rec);
  }
}

template <class TRows>
void FreeTakenRows(TRows& Taken, bool OwnsObjects) {
  for (const auto& row : Taken) FreeTakenRecords(row.Cells, OwnsObjects);
  Taken.clear();
}

}  // namespace

void TKitStringGrid::FreeHiddenRowCells(TGridItem* Item) {
  const auto freeObject = [this](TObject* Object) {
    auto* rec = dynamic_cast<TCellProperties*>(Object);
    if (rec == nullptr) return;
    if (FOwnsObjects && rec->CellObject() != nullptr) {
      std::unique_ptr<TObject> owned(rec->CellObject());
      rec->SetCellObject(nullptr);
    }
    std::unique_ptr<TCellProperties> freed(rec);
  };
  if (Item->HoldsRow()) {
    const TGridItem::TRowCells cells = Item->TakeRow();
    for (int c = 0; c < cells.Count(); ++c) freeObject(cells.ObjectAt(c));
    return;
  }
  TStringList* cells = Item->Items();
  for (int c = 0; c < cells->Count(); ++c) {
    freeObject(cells->Objects(c));
    cells->SetObjects(c, nullptr);
  }
}

void TKitStringGrid::ShowRowControls(int RealRow, bool Visible) {
  for (int i = 0; i < FControlList->Count(); ++i) {
    TControlItem* item = FControlList->Control(i);
    if (item->Y == RealRow && item->Control != nullptr) item->Control->SetVisible(Visible);
  }
}

// ---------------------------------------------------------------------------
// Rows out of and into the store

namespace {

// While rows move between the store and the hidden-row records, the row
// count and the records disagree (the count changes first): a footer
// calculation then would name its row by a count the records do not match.
// The floating footer waits until the records are in place; the caller
// calculates it then.
class TFooterWaits {
 public:
  explicit TFooterWaits(TKitStringGrid* Grid)
      : FFooter(Grid->FloatingFooter()), FAlive(Grid), FWas(FFooter->EnableCalculation()) {
    FFooter->SetEnableCalculation(false);
  }
  ~TFooterWaits() {
    if (FAlive) FFooter->SetEnableCalculation(FWas);
  }
  TFooterWaits(const TFooterWaits&) = delete;
  TFooterWaits& operator=(const TFooterWaits&) = delete;

 private:
  TFloatingFooter* FFooter;
  const TComponentGuard FAlive;
  const bool FWas;
};

// The size a display row's suppression remembers (its height when the list
// has no entry for it).
int RememberedSize(TIntList* Sizes, int Row, int Height) {
  return Row < Sizes->Count() ? Sizes->Items(Row) : Height;
}

}  // namespace

void TKitStringGrid::TakeRowsOut(const std::vector<int>& Rows, std::vector<TTakenRow>* Taken) {
  if (Rows.empty()) return;
  const int n = RowCount();
  const int f = FloatingFooterRows();
  auto& store = Store();
  std::vector<int> heights(static_cast<size_t>(n));
  std::vector<int> sizes(static_cast<size_t>(n));
  for (int r = 0; r < n; ++r) {
    heights[size_t(r)] = RowHeights(r);
    sizes[size_t(r)] = RememberedSize(FSuppressRowSizes.get(), r, heights[size_t(r)]);
  }
  if (Taken != nullptr) Taken->reserve(Taken->size() + Rows.size());
  size_t k = 0;
  int w = 0;
  std::vector<int> keptSizes;
  keptSizes.reserve(size_t(n));
  std::vector<char> keptMarks;
  const auto markOf = [&](int r) { return size_t(r) < FFilterSuppressed.size() ? FFilterSuppressed[size_t(r)] : 0; };
  // Rows change places as whole rows: the taken ones leave the store with
  // their cells, the kept ones close up.
  for (int i = 0; i < n - f; ++i) {
    if (k < Rows.size() && Rows[k] == i) {
      if (Taken != nullptr) Taken->push_back(TTakenRow{store.TakeRow(i), heights[size_t(i)]});
      else store.ClearRow(i);
      ++k;
      continue;
    }
    if (i != w) {
      store.ExchangeRows(w, i);
      if (RowHeights(w) != heights[size_t(i)]) SetRowHeights(w, heights[size_t(i)]);
    }
    keptSizes.push_back(sizes[size_t(i)]);
    keptMarks.push_back(markOf(i));
    ++w;
  }
  // The rows left behind hold nothing any more (what they held lives
  // elsewhere now).
  for (int r = w; r < n - f; ++r) store.ClearRow(r);
  if (f > 0) keptSizes.push_back(sizes[size_t(n - 1)]);
  if (f > 0) keptMarks.push_back(markOf(n - 1));
  // The count's handler may free the grid (or its form).
  const TComponentGuard alive(this);
  SetRowCount(n - int(k));  // a floating footer row moves up to the new end
  if (!alive) return;
  if (f > 0) SetRowHeights(RowCount() - 1, heights[size_t(n - 1)]);
  keptSizes.resize(size_t(RowCount()), DefaultRowHeight());
  kitgridops::RewriteIntList(FSuppressRowSizes.get(), keptSizes);
  if (!FFilterSuppressed.empty()) FFilterSuppressed = std::move(keptMarks);
}

bool TKitStringGrid::PutRowsIn(const std::vector<TRowEntry>& Entries) {
  const int k = int(Entries.size());
  if (k == 0) return true;
  const int n = RowCount();
  const int f = FloatingFooterRows();
  const int cols = TotalColCount();
  auto& store = Store();
  // Rows past the count may still hold cells of an earlier, larger count:
  // none of them comes back into the grid.
  FreeCellPropertiesRect(0, n, cols - 1, n + k - 1);
  for (int r = n; r < n + k; ++r) store.ClearRow(r);
  std::vector<int> heights(static_cast<size_t>(n));
  std::vector<int> sizes(static_cast<size_t>(n));
  for (int r = 0; r < n; ++r) {
    heights[size_t(r)] = RowHeights(r);
    sizes[size_t(r)] = RememberedSize(FSuppressRowSizes.get(), r, heights[size_t(r)]);
  }
  // The count's handler may free the grid (or its form): the rows then
  // stay in their records, which went with the grid.
  const TComponentGuard alive(this);
  SetRowCount(n + k);  // a floating footer row moves down to the new end
  if (!alive) return false;
  // A handler that set a count of its own while the rows came in: the rows
  // coming in need theirs back, once; a program that insists keeps its
  // count and the rows stay out.
  if (RowCount() != n + k) SetRowCount(n + k);
  if (!alive || RowCount() != n + k) return false;
  if (f > 0) SetRowHeights(RowCount() - 1, heights[size_t(n - 1)]);
  std::vector<int> newSizes(size_t(RowCount()), DefaultRowHeight());
  for (int r = 0; r < n - f; ++r) newSizes[size_t(r)] = sizes[size_t(r)];
  if (f > 0) newSizes[size_t(RowCount() - 1)] = sizes[size_t(n - 1)];
  // The filter's marks move with the rows; the rows coming in have none.
  const bool marks = !FFilterSuppressed.empty();
  std::vector<char> oldMarks;
  if (marks) {
    oldMarks = FFilterSuppressed;
    oldMarks.resize(size_t(n), 0);
    FFilterSuppressed.assign(size_t(RowCount()), 0);
    // The rows above the first place filled keep theirs (the merge below
    // ends there).
    for (int r = 0; r < n - f; ++r) FFilterSuppressed[size_t(r)] = oldMarks[size_t(r)];
    if (f > 0) FFilterSuppressed[size_t(RowCount() - 1)] = oldMarks[size_t(n - 1)];
  }
  // Merge from the bottom: each position takes the next entry that belongs
  // there or at a lower place, else the next old row. A position is empty
  // when it is filled: the old row that stood there has moved down already.
  int j = k - 1;
  int i = n - 1 - f;
  for (int t = RowCount() - 1 - f; t >= 0 && j >= 0; --t) {
    if (Entries[size_t(j)].Pos >= t || i < 0) {
      const TRowEntry& e = Entries[size_t(j)];
      store.ClearRow(t);
      if (e.Item != nullptr) {
        if (e.Item->HoldsRow()) {
          TGridItem::TRowCells cells = e.Item->TakeRow();
          if (cells.HasObjects()) FHasCellProps = true;
          store.PutRow(t, std::move(cells));
        } else {
          TStringList* list = e.Item->Items();
          for (int c = 0; c < list->Count(); ++c) {
            TObject* o = list->Objects(c);
            if (o != nullptr) FHasCellProps = true;
            store.SetCell(c, t, list->Strings(c), o);
          }
          // The cells belong to the store again.
          list->Clear();
        }
        // Hidden when the grid was grouped, shown while it still is: the
        // row's own value of the grouped column stays with its cells (an
        // empty row gets cells to hold it by).
        if (FGroupColumn >= 0 && e.Item->HasGroupValue()) {
          kitgridops::KeepShownRowGroupValue(store, t, e.Item->GroupValue());
        }
      }
      SetRowHeights(t, e.Height);
      newSizes[size_t(t)] = e.Height > 0 ? e.Height : DefaultRowHeight();
      if (marks) FFilterSuppressed[size_t(t)] = 0;
      --j;
    } else {
      if (i != t) {
        store.ExchangeRows(t, i);
        SetRowHeights(t, heights[size_t(i)]);
      }
      newSizes[size_t(t)] = sizes[size_t(i)];
      if (marks) FFilterSuppressed[size_t(t)] = oldMarks[size_t(i)];
      --i;
    }
  }
  kitgridops::RewriteIntList(FSuppressRowSizes.get(), newSizes);
  return true;
}

void TKitStringGrid::RestoreCurrentRow(int ARow, int ATopRow) {
  const int lastNormal = RowCount() - FFixedFooters - 1;
  // The handlers of the current cell may free the grid (or its form).
  const TComponentGuard alive(this);
  if (ARow >= FixedRows() && ARow <= lastNormal) {
    if (!FMouseActions->DisjunctRowSelect() && Row() != ARow) SetRow(ARow);
    if (alive) SetTopRow(std::min(ATopRow, lastNormal));
  } else if (lastNormal >= FixedRows()) {
    // The current row moves back into the grid; under the disjunct row
    // selection that is no pick (the row setter would copy it into the pick
    // list, as a key press does).
    const bool disjunct = FMouseActions->DisjunctRowSelect();
    FMouseActions->SetDisjunctRowSelectDirect(false);
    try {
      SetRow(lastNormal);
    } catch (...) {
      if (alive) FMouseActions->SetDisjunctRowSelectDirect(disjunct);
      throw;
    }
    if (alive) FMouseActions->SetDisjunctRowSelectDirect(disjunct);
  } else {
    HideSelection();
  }
}

// ---------------------------------------------------------------------------
// Hiding

namespace {

// A row that kept its own value of the grouped column while in view hands
// it to the record it is hidden in.
void KeepGroupValueInRecord(TGridItem* Item, TGridItem::TRowCells* Cells) {
  if (std::optional<QString> value = kitgridops::TakeShownRowGroupValue(Cells)) Item->SetGroupValue(*value);
}

}  // namespace

void TKitStringGrid::HideRows(int FromRow, int ToRow) {
  if (!EndEditBeforeChange()) return;
  FromRow = std::max(FromRow, 0);
  ToRow = std::min(ToRow, TotalRowCount() - 1);
  if (ToRow < FromRow) return;
  const THiddenRowIndex& lookup = HiddenRowLookup();
  const int footerRow = RowCount() - FloatingFooterRows();
  std::vector<int> rows;
  std::vector<int> reals;
  for (int r = FromRow; r <= ToRow; ++r) {
    if (NumHiddenRows() > 0 && lookup.IsHidden(r)) continue;
    const int d = RealToDisplRow(r);
    if (d >= footerRow) break;
    rows.push_back(d);
    reals.push_back(r);
  }
  // The store keeps the fixed rows and one row after them: hiding every
  // other row would leave the framework a grid without scrollable rows.
  const int keep = std::max(RawFixedRows() + 1, 1) + FloatingFooterRows();
  const size_t room = size_t(std::max(RowCount() - keep, 0));
  if (rows.size() > room) {
    rows.erase(rows.begin(), rows.end() - ptrdiff_t(room));
    reals.erase(reals.begin(), reals.end() - ptrdiff_t(room));
  }
  if (rows.empty()) return;
  TUpdateGuard update(this);
  const TValueRestore<bool> block(this, FBlockCellChanging, true);
  const int row = Row();
  const int topRow = TopRow();
  const int lastWidth = ColCount() > 0 ? ColWidths(ColCount() - 1) : 0;
  std::vector<TTakenRow> taken;
  const int width = TotalColCount();
  // The handlers (of the count, of the current row) may free the grid.
  const TComponentGuard alive(this);
  const bool ownsObjects = FOwnsObjects;
  std::optional<TFooterWaits> footerWaits(std::in_place, this);
  TakeRowsOut(rows, &taken);
  if (!alive) {
    FreeTakenRows(taken, ownsObjects);
    return;
  }
  DisplayRowsHidden(rows);
  const bool keptShown = FGroupColumn >= 0 && kitgridops::HasShownRowGroupValues(Store());
  // Records go in at their sorted place, each with its real index.
  int at = HiddenRowLookup().CountBelow(reals.front());
  FHiddenRowStore->BeginUpdate();
  for (size_t i = 0; i < taken.size(); ++i) {
    auto* item = static_cast<TGridItem*>(FHiddenRowStore->Insert(at++));
    item->SetIdx(reals[i]);
    item->SetHeight(taken[i].Height);
    item->SetLevel(0);
    if (keptShown) KeepGroupValueInRecord(item, &taken[i].Cells);
    item->SetRow(std::move(taken[i].Cells), width);
    ShowRowControls(reals[i], false);
  }
  FHiddenRowStore->EndUpdate();
  ClearHiddenRowLookup();
  footerWaits.reset();  // (CellsChanged calculates it)
  if (ColCount() > 0) SetColWidths(ColCount() - 1, lastWidth);
  if (!alive) return;
  RestoreCurrentRow(row, topRow);
  if (!alive) return;
  CellControlsUpdate(false);
  CellsChanged(TRect(0, rows.front(), ColCount() - 1, rows.front() + int(rows.size())));
}

void TKitStringGrid::HideRowsEx(int FromRow, int ToRow) {
  if (!EndEditBeforeChange()) return;
  if (IsHiddenRow(FromRow)) return;
  HideRows(FromRow, ToRow);
}

void TKitStringGrid::HideRowList(TIntList* RowList) {
  if (!EndEditBeforeChange()) return;
  if (RowList == nullptr || RowList->Count() == 0) return;
  if (FFilterType == ftSuppress) {
    for (int i = 0; i < RowList->Count(); ++i) {
      const int r = RowList->Items(i);
      if (r >= 0 && r < RowCount()) SuppressRow(r);
    }
    ClearHiddenRowLookup();
    CellControlsUpdate(false);
    return;
  }
  // Display rows, ascending and once each, the floating footer row left out.
  const int footerRow = RowCount() - FloatingFooterRows();
  std::vector<int> rows;
  rows.reserve(size_t(RowList->Count()));
  for (int i = 0; i < RowList->Count(); ++i) {
    const int r = RowList->Items(i);
    if (r >= 0 && r < footerRow) rows.push_back(r);
  }
  if (!std::is_sorted(rows.begin(), rows.end())) std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  // At least one row after the fixed rows stays (the first listed rows are
  // kept shown), unless the grid keeps its fixed rows fixed however few rows
  // it has (FixedRowAlways): then a filter nothing passes shows no row.
  const int keep =
      (FFixedRowAlways && RawFixedRows() > 0 ? RawFixedRows() : std::max(RawFixedRows() + 1, 1)) + FloatingFooterRows();
  const size_t room = size_t(std::max(RowCount() - keep, 0));
  if (rows.size() > room) rows.erase(rows.begin(), rows.end() - ptrdiff_t(room));
  if (rows.empty()) return;
  TUpdateGuard update(this);
  const TValueRestore<bool> block(this, FBlockCellChanging, true);
  std::vector<int> reals;
  reals.reserve(rows.size());
  for (int d : rows) reals.push_back(DisplToRealRow(d));
  const int row = Row();
  const int topRow = TopRow();
  std::vector<TTakenRow> taken;
  const int width = TotalColCount();
  const TComponentGuard alive(this);
  const bool ownsObjects = FOwnsObjects;
  std::optional<TFooterWaits> footerWaits(std::in_place, this);
  TakeRowsOut(rows, &taken);
  if (!alive) {
    FreeTakenRows(taken, ownsObjects);
    return;
  }
  DisplayRowsHidden(rows);
  const bool controls = FControlList->Count() > 0;
  const bool keptShown = FGroupColumn >= 0 && kitgridops::HasShownRowGroupValues(Store());
  FHiddenRowStore->BeginUpdate();
  for (size_t i = 0; i < taken.size(); ++i) {
    auto* item = static_cast<TGridItem*>(FHiddenRowStore->Add());
    item->SetIdx(reals[i]);
    item->SetHeight(taken[i].Height);
    item->SetLevel(FFilterLevel);
    item->SetFilterRecord(true);
    if (keptShown) KeepGroupValueInRecord(item, &taken[i].Cells);
    item->SetRow(std::move(taken[i].Cells), width);
    if (controls) ShowRowControls(reals[i], false);
  }
  FHiddenRowStore->EndUpdate();
  ++FFilterLevel;
  ClearHiddenRowLookup();
  footerWaits.reset();
  CalcFooter(-1);
  if (!alive) return;
  RestoreCurrentRow(row, topRow);
  if (!alive) return;
  CellControlsUpdate(false);
}

// ---------------------------------------------------------------------------
// Showing

void TKitStringGrid::UnHideRecords(const std::vector<TGridItem*>& Records) {
  if (Records.empty()) return;
  TUpdateGuard update(this);
  const TValueRestore<bool> block(this, FBlockCellChanging, true);
  // The leaving records are marked on themselves: a set of a million
  // pointers cost more than the rest of the showing (a hashed lookup per
  // record, an allocation per entry, and the freeing of them all).
  for (TGridItem* item : Records) item->SetLeaving(true);
  std::vector<TRowEntry> entries;
  int row = 0;
  int topRow = 0;
  int lastWidth = 0;
  // The handlers of the count, of the current row and of the changed cells
  // may free the grid (or its form): the showing stops there.
  const TComponentGuard alive(this);
  std::optional<TFooterWaits> footerWaits(std::in_place, this);
  try {
    // Each record's row goes to its real index less the rows that stay
    // hidden above it.
    const THiddenRowIndex& lookup = HiddenRowLookup();
    entries.reserve(Records.size());
    int staying = 0;
    for (int i = 0; i < lookup.Count(); ++i) {
      TGridItem* item = lookup.ItemAt(i);
      if (!item->Leaving()) {
        ++staying;
        continue;
      }
      entries.push_back(TRowEntry{item->Idx() - staying, item, item->Height()});
    }
    row = Row();
    topRow = TopRow();
    lastWidth = ColCount() > 0 ? ColWidths(ColCount() - 1) : 0;
    if (!PutRowsIn(entries)) {
      // The rows did not go in: they stay hidden, each with its record.
      if (alive)
        for (TGridItem* item : Records) item->SetLeaving(false);
      return;
    }
    {
      std::vector<int> shown;
      shown.reserve(entries.size());
      for (const TRowEntry& e : entries) shown.push_back(e.Pos);
      DisplayRowsShown(shown);
    }
    if (FControlList->Count() > 0)
      for (TGridItem* item : Records) ShowRowControls(item->Idx(), true);
  } catch (...) {
    if (alive)
      for (TGridItem* item : Records) item->SetLeaving(false);
    throw;
  }
  FHiddenRowStore->BeginUpdate();
  for (int i = FHiddenRowStore->Count() - 1; i >= 0; --i)
    if (static_cast<TGridItem*>(FHiddenRowStore->Items(i))->Leaving()) FHiddenRowStore->Delete(i);
  FHiddenRowStore->EndUpdate();
  ClearHiddenRowLookup();
  footerWaits.reset();  // (CellsChanged calculates it)
  if (ColCount() > 0) SetColWidths(ColCount() - 1, lastWidth);
  RestoreCurrentRow(row, topRow);
  if (!alive) return;
  CellControlsUpdate(false);
  CellsChanged(TRect(0, entries.front().Pos, ColCount() - 1, entries.back().Pos));
}

void TKitStringGrid::UnHideRows(int FromRow, int ToRow) {
  if (!EndEditBeforeChange()) return;
  if (!IsHiddenRow(FromRow)) return;
  const THiddenRowIndex& lookup = HiddenRowLookup();
  std::vector<TGridItem*> records;
  for (int i = lookup.CountBelow(FromRow); i < lookup.Count() && lookup.RealAt(i) <= ToRow; ++i)
    records.push_back(lookup.ItemAt(i));
  UnHideRecords(records);
}

void TKitStringGrid::UnHideRowsAll() {
  if (!EndEditBeforeChange()) return;
  if (NumHiddenRows() == 0) return;
  const THiddenRowIndex& lookup = HiddenRowLookup();
  std::vector<TGridItem*> records;
  for (int i = 0; i < lookup.Count(); ++i) records.push_back(lookup.ItemAt(i));
  // The rows shown again tell of their cells and recalculate the footer: a
  // handler (or a question the footer's sums ask) may free the grid.
  const TComponentGuard alive(this);
  UnHideRecords(records);
  if (!alive) return;
  // The rows every filter level hid are back: the filter is removed as
  // RemoveAllFilters removes it, so that no level is left to undo rows that
  // are no longer hidden and no item stays behind without its level.
  if (FFilterLevel > 0) {
    FFilterLevel = 0;
    FSelectionHideLevels.clear();
    FFilter->Clear();
    FFilterMatchers.clear();
    FFilterActive = false;
    FIsNarrowDown = false;
    FLastFilter.clear();
    // The fixed rows and the selection come back as when the filter is
    // removed level by level.
    if (FFilterFixedRows >= 0 && FFilterFixedRows < RowCount() && FFilterFixedRows != FixedRows())
      SetFixedRows(FFilterFixedRows);
    if (FSelHidden) UnHideSelection();
    CalcFooter(-1);
  }
}

std::vector<TKitStringGrid::TFilterRowAside> TKitStringGrid::ShowFilterRowsAside() {
  std::vector<TFilterRowAside> aside;
  if (FFilterType == ftSuppress || FFilterLevel <= 0 || NumHiddenRows() == 0) return aside;
  const THiddenRowIndex& lookup = HiddenRowLookup();
  std::vector<TGridItem*> records;
  std::vector<std::pair<int, int>> reals;  // real row, level
  for (int i = 0; i < lookup.Count(); ++i) {
    TGridItem* item = lookup.ItemAt(i);
    if (!item->FilterRecord()) continue;
    records.push_back(item);
    reals.emplace_back(lookup.RealAt(i), item->Level());
  }
  if (records.empty()) return aside;
  UnHideRecords(records);
  aside.reserve(reals.size());
  for (const auto& [real, level] : reals) aside.push_back(TFilterRowAside{RealToDisplRow(real), level});
  return aside;
}

void TKitStringGrid::HideFilterRowsAgain(const std::vector<TFilterRowAside>& Rows, int Levels) {
  if (Rows.empty()) return;
  // Real rows do not move while rows are hidden: each level's display rows
  // are found from them when the level is made.
  std::vector<std::pair<int, int>> reals;  // real row, level
  reals.reserve(Rows.size());
  for (const TFilterRowAside& a : Rows)
    if (a.Row >= 0 && a.Row < RowCount()) reals.emplace_back(DisplToRealRow(a.Row), a.Level);
  FFilterLevel = 0;
  for (int level = 0; level < Levels; ++level) {
    TIntList rows(-1, -1);
    for (const auto& [real, l] : reals)
      if (l == level && !IsHiddenRow(real)) rows.Add(RealToDisplRow(real));
    HideRowList(&rows);
    FFilterLevel = level + 1;  // also a level that hides nothing now
  }
}

void TKitStringGrid::UnHideRowList() {
  if (!EndEditBeforeChange()) return;
  if (FFilterLevel <= 0) return;
  UnHideRowLevel(FFilterLevel - 1);
}

void TKitStringGrid::UnHideRowLevel(int Level) {
  if (!EndEditBeforeChange()) return;
  if (Level < 0 || Level >= FFilterLevel) return;
  const int level = Level;
  if (Row() >= RowCount() && RowCount() > FixedRows()) FocusCell(FixedCols(), FixedRows());
  // A row of this level inside a contracted node's span stays hidden: it
  // belongs to the node now (its record becomes the node's), and comes
  // back when the node expands.
  std::vector<std::pair<int, int>> contracted;  // real spans below shown contracted nodes
  if (HasNodes())
    for (int displayRow = FixedRows(); displayRow < RowCount(); ++displayRow)
      if (IsNode(displayRow) && NodeState(displayRow)) {
        const int realNode = DisplToRealRow(displayRow);
        contracted.emplace_back(realNode + 1, NodeLastRealRow(realNode));
      }
  const auto underContractedNode = [&](int RealRow) {
    for (const auto& [first, last] : contracted)
      if (RealRow >= first && RealRow <= last) return true;
    return false;
  };
  const THiddenRowIndex& lookup = HiddenRowLookup();
  std::vector<TGridItem*> records;
  for (int i = 0; i < lookup.Count(); ++i) {
    TGridItem* item = lookup.ItemAt(i);
    if (!item->FilterRecord() || item->Level() != level) continue;
    if (underContractedNode(item->Idx())) item->SetFilterRecord(false);
    else records.push_back(item);
  }
  // The rows coming back tell the program, whose handlers may free the grid.
  const TComponentGuard alive(this);
  UnHideRecords(records);
  if (!alive) return;
  // The levels above it come down one: their rows keep their records.
  if (level < FFilterLevel - 1)
    for (int i = 0; i < FHiddenRowStore->Count(); ++i) {
      auto* item = static_cast<TGridItem*>(FHiddenRowStore->Items(i));
      if (item->FilterRecord() && item->Level() > level) item->SetLevel(item->Level() - 1);
    }
  --FFilterLevel;
  std::erase(FSelectionHideLevels, level);
  for (int& l : FSelectionHideLevels)
    if (l > level) --l;
}

// ---------------------------------------------------------------------------
// Suppression

void TKitStringGrid::SuppressRow(int Index) {
  if (!EndEditBeforeChange()) return;
  const int height = RowHeights(Index);  // raises for a row outside the grid
  if (height <= 0) return;
  while (FSuppressRowSizes->Count() <= Index) FSuppressRowSizes->Add(DefaultRowHeight());
  FSuppressRowSizes->SetItems(Index, height);
  SetRowHeights(Index, 0);
}

void TKitStringGrid::SuppressRows(int FromRow, int ToRow) {
  if (!EndEditBeforeChange()) return;
  for (int r = std::max(FromRow, 0); r <= ToRow && r < RowCount(); ++r) SuppressRow(r);
}

void TKitStringGrid::UnSuppressRow(int Index) {
  if (!EndEditBeforeChange()) return;
  RowHeights(Index);  // raises for a row outside the grid
  if (Index < FSuppressRowSizes->Count()) SetRowHeights(Index, FSuppressRowSizes->Items(Index));
  if (size_t(Index) < FFilterSuppressed.size()) FFilterSuppressed[size_t(Index)] = 0;
}

void TKitStringGrid::UnSuppressRows(int Index, int ToRow) {
  if (!EndEditBeforeChange()) return;
  for (int r = std::max(Index, 0); r <= ToRow && r < RowCount(); ++r) UnSuppressRow(r);
}

void TKitStringGrid::UnSuppressAllRows() {
  if (!EndEditBeforeChange()) return;
  for (int r = 0; r <= LastRow(); ++r)
    if (r < FSuppressRowSizes->Count() && FSuppressRowSizes->Items(r) > 0 && RowHeights(r) == 0)
      SetRowHeights(r, FSuppressRowSizes->Items(r));
  std::vector<int> sizes(static_cast<size_t>(RowCount()));
  for (int r = 0; r < RowCount(); ++r) sizes[size_t(r)] = RowHeights(r);
  kitgridops::RewriteIntList(FSuppressRowSizes.get(), sizes);
  FFilterSuppressed.clear();
}

void TKitStringGrid::UnSuppressAllOpenRows() {
  if (!EndEditBeforeChange()) return;
  const int nodeCol = FCellNode->NodeColumn();
  for (int r = FixedRows(); r <= LastRow(); ++r) {
    TCellGraphic* g = GetCellGraphic(nodeCol, r);
    if (g != nullptr && g->CellType() == ctNode && g->CellBoolean()) {
      // A contracted node: its span stays as it is.
      r += std::max(g->CellIndex(), 1) - 1;
      continue;
    }
    if (RowHeights(r) == 0 && r < FSuppressRowSizes->Count() && FSuppressRowSizes->Items(r) > 0)
      SetRowHeights(r, FSuppressRowSizes->Items(r));
  }
  FFilterSuppressed.clear();
}

void TKitStringGrid::UnSuppressFilterRows() {
  if (!EndEditBeforeChange()) return;
  const int nodeCol = FCellNode->NodeColumn();
  for (int r = FixedRows(); r <= LastRow() && size_t(r) < FFilterSuppressed.size(); ++r) {
    TCellGraphic* g = GetCellGraphic(nodeCol, r);
    if (g != nullptr && g->CellType() == ctNode && g->CellBoolean()) {
      // A contracted node: its span stays as it is.
      r += std::max(g->CellIndex(), 1) - 1;
      continue;
    }
    if (FFilterSuppressed[size_t(r)] != 0 && RowHeights(r) == 0 && r < FSuppressRowSizes->Count() &&
        FSuppressRowSizes->Items(r) > 0)
      SetRowHeights(r, FSuppressRowSizes->Items(r));
  }
  FFilterSuppressed.clear();
}

int TKitStringGrid::NumSuppressedRows() const {
  int n = 0;
  for (int r = 0; r < RowCount(); ++r)
    if (RowHeights(r) == 0) ++n;
  return n;
}

void TKitStringGrid::SuppressColumn(int Index) {
  if (!EndEditBeforeChange()) return;
  const int width = ColWidths(Index);  // raises for a column outside the grid
  if (width <= 0) return;
  while (FSuppressColSizes->Count() <= Index) FSuppressColSizes->Add(DefaultColWidth());
  FSuppressColSizes->SetItems(Index, width);
  SetColWidths(Index, 0);
}

void TKitStringGrid::UnSuppressColumn(int Index) {
  if (!EndEditBeforeChange()) return;
  ColWidths(Index);  // raises for a column outside the grid
  if (Index < FSuppressColSizes->Count()) SetColWidths(Index, FSuppressColSizes->Items(Index));
}

void TKitStringGrid::UnSuppressAllColumns() {
  if (!EndEditBeforeChange()) return;
  for (int c = 0; c <= LastCol(); ++c)
    if (c < FSuppressColSizes->Count() && FSuppressColSizes->Items(c) > 0 && ColWidths(c) == 0)
      SetColWidths(c, FSuppressColSizes->Items(c));
  std::vector<int> sizes(static_cast<size_t>(ColCount()));
  for (int c = 0; c < ColCount(); ++c) sizes[size_t(c)] = ColWidths(c);
  kitgridops::RewriteIntList(FSuppressColSizes.get(), sizes);
}

bool TKitStringGrid::IsSuppressedColumn(int Index) const {
  if (Index < 0 || Index >= ColCount()) return false;
  return ColWidths(Index) == 0 && Index < FSuppressColSizes->Count() && FSuppressColSizes->Items(Index) != 0;
}

// ---------------------------------------------------------------------------
// Selection, current row, used cells

bool TKitStringGrid::IsSelectionHidden() const {
  const TGridRect s = RawSelection();
  return s.Left == ColCount() && s.Right == ColCount() && s.Top == RowCount();
}

void TKitStringGrid::SetRowEx(int Value) {
  if (Col() < 0 || Col() >= ColCount()) {
    FocusCell(RawFixedCols(), std::clamp(Value, 0, RowCount() - 1));
    if (Options().Contains(goRowSelect))
      TCustomGrid::SetSelection(MakeGridRect(RawFixedCols(), Row(), ColCount() - 1, Row()));
  }
  if (Value < FixedRows()) Value = FixedRows();
  if (Value >= RowCount()) Value = RowCount() - 1;
  if (Value < 0) return;
  // The move and the row change run the program's handlers, which may free
  // the grid (or its form): nothing of it runs on then.
  const TComponentGuard alive(this);
  SetRawRow(Value);
  if (!alive) return;
  FAECol = -1;
  FAERow = -1;
  // (No row change is reported while the grid loads.)
  if (Row() != FOldRowSel && !ComponentState().Contains(csLoading)) {
    const int old = FOldRowSel;
    FOldRowSel = Row();
    if (OnRowChanged) OnRowChanged(this, old, Row());
    if (!alive) return;
  }
  if (FMouseActions->DisjunctRowSelect()) {
    const TValueRestore<bool> block(this, FBlockCellChanging, true);
    SelectionToRowSelect(false);
    if (!alive) return;
  }
  if (FSyncGrid && FSyncGrid->Grid() != nullptr && FSyncGrid->SelectionRow()) {
    if (auto* other = dynamic_cast<TKitStringGrid*>(FSyncGrid->Grid())) {
      if (other != this && other->Row() != Row() && Row() < other->RowCount()) {
        // The other grid's handlers may free it (their sender), this grid
        // or the form of both.
        const TComponentGuard otherAlive(other);
        TNotifyEvent click = std::move(other->OnClick);
        other->OnClick = nullptr;
        try {
          other->SetRow(Row());
        } catch (...) {
          if (otherAlive) other->OnClick = std::move(click);
          throw;
        }
        if (otherAlive) other->OnClick = std::move(click);
      }
    } else if (auto* grid = dynamic_cast<TCustomGrid*>(FSyncGrid->Grid())) {
      if (Row() < grid->RowCount()) grid->SetRow(Row());
    }
    if (!alive) return;
  }
  FDisSelection = GetSelection();
}

TRect TKitStringGrid::GetUsedCells() {
  int left = -1, top = -1, right = -1, bottom = -1;
  for (int r = 0; r < RowCount(); ++r)
    for (int c = 0; c < ColCount(); ++c) {
      if (GetGridCell(c, r).isEmpty()) continue;
      if (left < 0 || c < left) left = c;
      if (top < 0) top = r;
      right = std::max(right, c);
      bottom = r;
    }
  if (left < 0) return TRect(0, 0, 0, 0);
  return TRect(left, top, right, bottom);
}
