// Emptying, inserting and removing rows and columns. Every operation keeps
// the row-parallel lists (modified, enabled, disjunct selection, selected
// rows), the hidden-row records, cell controls, the column-parallel lists
// (visibility, hidden widths), the current cell and the update bracket in
// step with the cells it moves; cell records move with their cells and are
// freed exactly once.
//
// Per-row lists, hidden-row records and cell controls are indexed by real
// row (hidden rows counted); the row operations take display rows (the
// rows in the store) unless said otherwise and convert.

#include <QSet>
#include <algorithm>

#include "grid/dataops/KitGridRowOpsSupport.h"
#include "grid/model/KitGrid.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/GridsPrivate.h"

using kitgridops::TUpdateGuard;
using kitgridops::TValueRestore;

// ---------------------------------------------------------------------------
// Bookkeeping of rows entering and leaving the grid

namespace {

// The real rows of the hidden-row records, ascending.
std::vector<int> HiddenRealRows(TCollection* HiddenRowStore) {
  std::vector<int> rows;
  rows.reserve(size_t(HiddenRowStore->Count()));
  for (int i = 0; i < HiddenRowStore->Count(); ++i)
    rows.push_back(static_cast<TGridItem*>(HiddenRowStore->Items(i))->Idx());
  std::sort(rows.begin(), rows.end());
  return rows;
}

// The display row of a shown real row, counted from the hidden-row records
// as they stand (before they are renumbered for the change at hand).
int DisplayRowOf(const std::vector<int>& HiddenRows, int RealRow) {
  return RealRow - int(std::lower_bound(HiddenRows.begin(), HiddenRows.end(), RealRow) - HiddenRows.begin());
}

}  // namespace

void TKitStringGrid::RealRowsRemoved(const std::vector<int>& RealRows, bool Controls) {
  if (RealRows.empty()) return;
  auto below = [&](int v) { return int(std::lower_bound(RealRows.begin(), RealRows.end(), v) - RealRows.begin()); };
  auto gone = [&](int v) { return std::binary_search(RealRows.begin(), RealRows.end(), v); };
  for (TIntList* list : {FModifiedRows.get(), FEnabledRows.get()}) {
    std::vector<int> kept;
    kept.reserve(size_t(list->Count()));
    for (int i = 0; i < list->Count(); ++i)
      if (!gone(i)) kept.push_back(list->Items(i));
    if (int(kept.size()) != list->Count()) kitgridops::RewriteIntList(list, kept);
  }
  {
    // The pick list (and the list of picked rows) by its own index: real
    // rows when it is kept by real row, else the display rows the removed
    // rows had.
    // The cell picks by the display rows the removed rows had.
    const std::vector<int> hidden = HiddenRealRows(FHiddenRowStore.get());
    std::vector<int> displayRows;
    for (int r : RealRows)
      if (!std::binary_search(hidden.begin(), hidden.end(), r)) displayRows.push_back(DisplayRowOf(hidden, r));
    CellPicksRowsRemoved(displayRows);
    std::vector<int> pickRows = RealRows;
    if (!RowSelectByRealRow())
      for (int& r : pickRows) r = DisplayRowOf(hidden, r);
    PickEntriesRemoved(pickRows);
  }
  for (int i = 0; i < FHiddenRowStore->Count(); ++i) {
    auto* item = static_cast<TGridItem*>(FHiddenRowStore->Items(i));
    item->SetIdx(item->Idx() - below(item->Idx()));
  }
  ClearHiddenRowLookup();
  if (!Controls) return;
  for (int i = FControlList->Count() - 1; i >= 0; --i) {
    TControlItem* item = FControlList->Control(i);
    if (gone(item->Y)) {
      if (item->Control != nullptr) item->Control->SetVisible(false);
      FControlList->RemoveControl(i);
      if (FNumCellControls > 0) --FNumCellControls;
    } else {
      item->Y -= below(item->Y);
    }
  }
}

void TKitStringGrid::CellPicksRowsRemoved(const std::vector<int>& DisplayRows) {
  if (DisplayRows.empty() || FSelectedCellSet.Empty()) return;
  FSelectedCellSet.Remap([](int c) { return c; },
                         [&](int r) {
                           if (std::binary_search(DisplayRows.begin(), DisplayRows.end(), r)) return -1;
                           return r - int(std::lower_bound(DisplayRows.begin(), DisplayRows.end(), r) -
                                          DisplayRows.begin());
                         });
}

void TKitStringGrid::CellPicksRowsInserted(const std::vector<int>& DisplayRows) {
  if (DisplayRows.empty() || FSelectedCellSet.Empty()) return;
  // Each entry at its final place, lowest first, as the row pick list takes
  // them.
  FSelectedCellSet.Remap([](int c) { return c; },
                         [&](int r) {
                           for (int at : DisplayRows)
                             if (at >= 0 && r >= at) ++r;
                           return r;
                         });
}

void TKitStringGrid::CellPicksColumnsShifted(int At, int Count) {
  if (Count == 0 || FSelectedCellSet.Empty()) return;
  FSelectedCellSet.Remap(
      [&](int c) {
        if (c < At) return c;
        if (Count < 0 && c < At - Count) return -1;
        return c + Count;
      },
      [](int r) { return r; });
}

void TKitStringGrid::PickEntriesRemoved(const std::vector<int>& PickRows) {
  if (PickRows.empty()) return;
  auto pickBelow = [&](int v) {
    return int(std::lower_bound(PickRows.begin(), PickRows.end(), v) - PickRows.begin());
  };
  auto pickGone = [&](int v) { return std::binary_search(PickRows.begin(), PickRows.end(), v); };
  std::vector<void*> kept;
  for (int i = 0; i < FRowSelect->Count(); ++i)
    if (!pickGone(i)) kept.push_back(FRowSelect->Items(i));
  if (int(kept.size()) != FRowSelect->Count()) {
    FRowSelect->SetCount(int(kept.size()));
    for (size_t i = 0; i < kept.size(); ++i) FRowSelect->SetItems(int(i), kept[i]);
  }
  std::vector<int> values;
  for (int i = 0; i < FSelectedRows->Count(); ++i) {
    const int v = FSelectedRows->Items(i);
    if (!pickGone(v)) values.push_back(v - pickBelow(v));
  }
  kitgridops::RewriteIntList(FSelectedRows.get(), values);
}

void TKitStringGrid::PickEntriesInserted(const std::vector<int>& PickRows) {
  // Each entry at its final index, lowest first: the ones before it are in
  // place already.
  for (int at : PickRows) {
    if (at < 0) continue;
    if (at < FRowSelect->Count()) FRowSelect->Insert(at, nullptr);
    for (int i = 0; i < FSelectedRows->Count(); ++i)
      if (FSelectedRows->Items(i) >= at) FSelectedRows->SetItems(i, FSelectedRows->Items(i) + 1);
  }
}

void TKitStringGrid::RealRowsInserted(int RealAt, int Count, bool Controls) {
  if (Count <= 0) return;
  for (TIntList* list : {FModifiedRows.get(), FEnabledRows.get()})
    if (RealAt >= 0 && RealAt < list->Count())
      for (int i = 0; i < Count; ++i) list->Insert(RealAt, 0);
  // The pick list by its own index: the real place, or the display row the
  // new rows take.
  const int displayAt = DisplayRowOf(HiddenRealRows(FHiddenRowStore.get()), RealAt);
  {
    std::vector<int> places;
    for (int i = 0; i < Count; ++i) places.push_back(displayAt + i);
    CellPicksRowsInserted(places);
  }
  const int pickAt = RowSelectByRealRow() ? RealAt : displayAt;
  if (pickAt >= 0 && pickAt < FRowSelect->Count())
    for (int i = 0; i < Count; ++i) FRowSelect->Insert(pickAt, nullptr);
  for (int i = 0; i < FSelectedRows->Count(); ++i)
    if (FSelectedRows->Items(i) >= pickAt) FSelectedRows->SetItems(i, FSelectedRows->Items(i) + Count);
  for (int i = 0; i < FHiddenRowStore->Count(); ++i) {
    auto* item = static_cast<TGridItem*>(FHiddenRowStore->Items(i));
    if (item->Idx() >= RealAt) item->SetIdx(item->Idx() + Count);
  }
  ClearHiddenRowLookup();
  if (Controls)
    for (int i = 0; i < FControlList->Count(); ++i)
      if (FControlList->Control(i)->Y >= RealAt) FControlList->Control(i)->Y += Count;
}

void TKitStringGrid::FreeRowObjects(int DisplRow) {
  // Every cell the row holds, those a grid of fewer columns keeps beyond its
  // count included: the row leaves with all of them.
  const GridsDetail::TGridCellStore::TRow* cells = DisplRow >= 0 ? Store().RowCells(DisplRow) : nullptr;
  const int width = std::max(TotalColCount(), cells != nullptr ? cells->Count() : 0);
  for (int c = 0; c < width; ++c) {
    auto* rec = dynamic_cast<TCellProperties*>(GetGridObject(c, DisplRow));
    if (rec == nullptr) continue;
    if (FOwnsObjects && rec->CellObject() != nullptr) {
      std::unique_ptr<TObject> owned(rec->CellObject());
      rec->SetCellObject(nullptr);
    }
    FreeCellProperties(c, DisplRow);
  }
}

void TKitStringGrid::RemoveDisplayRows(const std::vector<int>& Rows) {
  if (Rows.empty()) return;
  std::vector<int> reals;
  reals.reserve(Rows.size());
  for (int d : Rows) reals.push_back(DisplToRealRow(d));
  // The handlers the removal fires (the row count, the current row) may
  // free the grid or its form: the removal then stops, and the caller asks
  // a guard of its own before going on.
  const TComponentGuard alive(this);
  // The current row that the removal moves picks no row: the disjunct row
  // selection is off while the rows go (the picks themselves follow their
  // rows).
  struct TDisjunctBack {
    TMouseActions* Actions;
    bool On;
    const TComponentGuard& Alive;
    ~TDisjunctBack() {
      if (Alive) Actions->SetDisjunctRowSelectDirect(On);
    }
  } disjunctBack{FMouseActions.get(), FMouseActions->DisjunctRowSelect(), alive};
  const bool disjunct = disjunctBack.On;
  FMouseActions->SetDisjunctRowSelectDirect(false);
  TUpdateGuard update(this);
  for (int d : Rows) FreeRowObjects(d);
  const int row = Row();
  const int topRow = TopRow();
  const int lastWidth = ColCount() > 0 ? ColWidths(ColCount() - 1) : 0;
  TakeRowsOut(Rows, nullptr);
  if (!alive) return;
  RealRowsRemoved(reals);
  if (!alive) return;
  FMaxRowCount = std::max(FMaxRowCount - int(Rows.size()), RowCount());
  if (ColCount() > 0) SetColWidths(ColCount() - 1, lastWidth);
  if (!alive) return;
  // Under the disjunct row selection the remembered row is not made current
  // again; a current row past the end still moves to the last row.
  RestoreCurrentRow(disjunct ? Row() : row, topRow);
  if (alive && FControlList->Count() > 0) CellControlsUpdate(false);
}

// ---------------------------------------------------------------------------
// Emptying

void TKitStringGrid::ClearRect(int ACol1, int ARow1, int ACol2, int ARow2) {
  if (!EndEditBeforeChange()) return;
  if (ACol2 < ACol1 || ARow2 < ARow1 || ARow1 < 0 || ACol1 < 0) return;
  const bool destroying = ComponentState().Contains(csDestroying);
  for (int r = ARow1; r <= ARow2; ++r)
    for (int i = ACol1; i <= ACol2; ++i) {
      const int c = FSaveHiddenCells ? DisplToRealCol(i) : i;
      // A user object the grid owns goes, unless the record is another
      // row's (FNilObjects).
      if (FOwnsObjects && !FNilObjects)
        if (auto* rec = dynamic_cast<TCellProperties*>(GetGridObject(c, r)); rec && rec->CellObject()) {
          std::unique_ptr<TObject> owned(rec->CellObject());
          rec->SetCellObject(nullptr);
        }
      if (!FClearTextOnly && GetGridObject(c, r) != nullptr) {
        if (FNilObjects) SetGridObject(c, r, nullptr);
        else FreeCellProperties(c, r);
      }
      if (!destroying && !GetGridCell(c, r).isEmpty()) {
        SetGridCell(c, r, QString());
        if (c != i) RepaintCell(i, r);
      }
    }
  if (!FSaveHiddenCells && FNumHidden > 0) Invalidate();
  if (ACol1 == 0 && ARow1 == 0 && ACol2 >= ColCount() - 1 && ARow2 >= RowCount() - 1 && !FClearTextOnly)
    FHasCellProps = false;
  if (!destroying) {
    // The rectangle's columns are display columns only with SaveHiddenCells.
    const int realCol1 = FSaveHiddenCells ? DisplToRealCol(ACol1) : ACol1;
    const int realCol2 = FSaveHiddenCells ? DisplToRealCol(ACol2) : ACol2;
    // The handler of the changed cells may free the grid (or its form).
    const TComponentGuard alive(this);
    CellsChanged(TRect(realCol1, ARow1, realCol2, ARow2));
    if (alive && FUpdateCount == 0) Invalidate();
  }
}

void TKitStringGrid::ClearRows(int RowIndex, int RCount) {
  if (RowCount() == 0 || ColCount() == 0 || RCount <= 0) return;
  // The whole row over the real columns (ColCount() + FNumHidden of them):
  // the clearing rule must not map them as display columns.
  // (ClearRect tells of the changed cells, whose handler may free the grid.)
  const TValueRestore<bool> realColumns(this, FSaveHiddenCells, false);
  ClearRect(0, RowIndex, ColCount() + FNumHidden - 1, RowIndex + RCount - 1);
}

void TKitStringGrid::ClearCols(int ColIndex, int CCount) {
  if (RowCount() == 0 || ColCount() == 0 || CCount <= 0) return;
  // Whole columns are real columns, hidden ones included, whatever
  // SaveHiddenCells says (as RemoveCols, MergeCols and HideColumn take them).
  const TValueRestore<bool> realColumns(this, FSaveHiddenCells, false);
  ClearRect(ColIndex, 0, ColIndex + CCount - 1, RowCount() - 1);
}

void TKitStringGrid::ClearNormalRows(int RowIndex, int RCount) {
  if (RowCount() == 0 || ColCount() == 0 || RCount <= 0) return;
  const TValueRestore<bool> realColumns(this, FSaveHiddenCells, false);  // real columns, as in ClearRows
  ClearRect(FixedCols(), RowIndex, ColCount() + FNumHidden - FFixedRightCols - 1, RowIndex + RCount - 1);
}

void TKitStringGrid::ClearNormalCols(int ColIndex, int CCount) {
  if (RowCount() == 0 || ColCount() == 0 || CCount <= 0) return;
  const TValueRestore<bool> realColumns(this, FSaveHiddenCells, false);  // real columns, as in ClearCols
  ClearRect(ColIndex, FixedRows(), ColIndex + CCount - 1, RowCount() - FFixedFooters - 1);
}

void TKitStringGrid::ClearNormalCells() {
  if (!EndEditBeforeChange()) return;
  if (RawFixedCols() == 0 && HasNodes()) RemoveAllNodes();
  const TValueRestore<bool> realColumns(this, FSaveHiddenCells, false);  // real columns, as in ClearRows
  ClearRect(FixedCols(), FixedRows(), ColCount() + FNumHidden - FFixedRightCols - 1,
            RowCount() - FFixedFooters - 1);
}

// Empties every cell, fixed, footer and hidden-column cells included. Counts,
// sizes, hidden columns, selection lists and cell controls stay as they are.
void TKitStringGrid::Clear() {
  if (!EndEditBeforeChange()) return;
  // Nodes go first (their rows stay as ordinary rows), so no level or node
  // graphic survives. Each contracted node is opened, so that its rows come
  // back to be emptied; rows the program hid outside the nodes stay hidden
  // with their texts (ExpandAll would bring them back too).
  if (HasNodes())
    for (int r = 0; r < RowCount(); ++r)
      if (IsNode(r) && NodeState(r)) DoExpandNode(DisplToRealRow(r));
  // A header cell being edited is finished first.
  StopFixedCellEdit();
  if (!ComponentState().Contains(csDestroying) && HasNodes()) RemoveAllNodes();
  if (RowCount() > 0 && ColCount() > 0) {
    // (The handler of the changed cells may free the grid.)
    const TComponentGuard alive(this);
    {
      // Every real column, hidden ones included, whatever SaveHiddenCells says.
      const TValueRestore<bool> realColumns(this, FSaveHiddenCells, false);
      ClearRect(0, 0, ColCount() + FNumHidden - 1, RowCount() - 1);
    }
    if (!alive) return;
  }
  ClearBeyondCounts();
  SearchInc.clear();
  if (FNumHidden > 0) Invalidate();
}

void TKitStringGrid::ClearBeyondCounts() {
  // The store keeps the cells of rows and columns cut off when the grid
  // shrank; left as they are, they would come back when it grows again.
  // Only rows the store holds are visited, and each is given up once
  // emptied, so a grid that was once large is not walked again.
  GridsDetail::TGridCellStore& store = Store();
  const int cols = TotalColCount();
  const int rows = RowCount();
  for (int r = 0; r < store.RowSpan(); ++r) {
    const GridsDetail::TGridCellStore::TRow* cells = store.RowCells(r);
    if (cells == nullptr) continue;
    const int width = cells->Count();
    const int from = r < rows ? cols : 0;
    bool kept = false;
    for (int c = from; c < width; ++c) {
      if (!store.Assigned(c, r)) continue;
      if (FOwnsObjects && !FNilObjects)
        if (auto* rec = dynamic_cast<TCellProperties*>(GetGridObject(c, r)); rec && rec->CellObject()) {
          std::unique_ptr<TObject> owned(rec->CellObject());
          rec->SetCellObject(nullptr);
        }
      if (GetGridObject(c, r) != nullptr && !FClearTextOnly) FreeCellProperties(c, r);
      // A record ClearTextOnly keeps, or an object of the application's.
      if (GetGridObject(c, r) != nullptr) kept = true;
      store.SetText(c, r, QString());
    }
    if (r >= rows && !kept) store.TakeRow(r);
  }
}

void TKitStringGrid::ClearAll() {
  if (!EndEditBeforeChange()) return;
  if (ComponentState().Contains(csDestroying)) return;
  if (HasNodes()) {
    ExpandAll();
    RemoveAllNodes();
  }
  UnHideColumnsAll();
  UnHideRowsAll();
  if (RowCount() > 0 && ColCount() > 0)
    ClearRect(0, 0, std::max(FMaxColCount, TotalColCount()) - 1, std::max(FMaxRowCount, RowCount()) - 1);
  SearchInc.clear();
  // Rows that stayed hidden keep their place but no text.
  for (int i = 0; i < FHiddenRowStore->Count(); ++i)
    if (TStringList* cells = static_cast<TGridItem*>(FHiddenRowStore->Items(i))->Items())
      for (int c = 0; c < cells->Count(); ++c) cells->SetStrings(c, QString());
  if (FNumHidden > 0) Invalidate();
}

void TKitStringGrid::ClearSelection() {
  if (!EndEditBeforeChange()) return;
  if (FMouseActions->DisjunctRowSelect()) {
    for (int r = FixedRows(); r < RowCount(); ++r) {
      if (GetRowSelect(RowSelectIndex(r))) ClearRows(r, 1);
    }
    return;
  }
  const bool saveHidden = FSaveHiddenCells;
  FSaveHiddenCells = true;
  struct TRestore {
    bool& Flag;
    bool Value;
    ~TRestore() { Flag = Value; }
  } restore{FSaveHiddenCells, saveHidden};
  if (FMouseActions->DisjunctColSelect()) {
    // The column picks are kept by display column; ClearCols takes real ones.
    for (int displayCol = FixedCols(); displayCol < ColCount(); ++displayCol)
      if (GetColSelect(displayCol)) ClearCols(DisplToRealCol(displayCol), 1);
    return;
  }
  const TGridRect s = GetSelection();
  ClearRect(s.Left, s.Top, s.Right, s.Bottom);
}

// ---------------------------------------------------------------------------
// Inserting

void TKitStringGrid::AddRow() {
  if (!EndEditBeforeChange()) return;
  if (FFloatingFooter->Visible()) {
    InsertRows(RowCount() - 1, 1, true);
    if (FFloatingFooter->FooterStyle() == fsFixedLastRow) ClearRows(RowCount() - 2, 1);
    return;
  }
  // Fixed footer rows stay the last rows: the row goes in above them.
  const int at = RowCount() - std::clamp(FFixedFooters, 0, RowCount() - FixedRows());
  InsertRows(at, 1, true);
  ClearRows(at, 1);
}

void TKitStringGrid::InsertRows(int RowIndex, int RCount, bool UpdateCellControls) {
  if (!EndEditBeforeChange()) return;
  // A display row; an index outside the grid inserts nothing (no error, as
  // none of the row and column operations raises one of its own).
  if (RCount <= 0 || RowIndex < 0 || RowIndex > RowCount()) return;
  // A floating footer row stays the last row.
  RowIndex = std::min(RowIndex, RowCount() - FloatingFooterRows());
  const int realAt = RowIndex < RowCount() ? DisplToRealRow(RowIndex) : TotalRowCount();
  // The handlers of the insertion (the row count, the current cell, the
  // changed cells) may free the grid or its form: it then stops.
  const TComponentGuard alive(this);
  {
    TUpdateGuard update(this);
    const int lastWidth = ColCount() > 0 ? ColWidths(ColCount() - 1) : 0;
    const int leftCol = RawLeftCol();
    if (FSelHidden || Col() >= ColCount() || Row() >= RowCount()) UnHideSelection();
    if (!alive) return;
    std::vector<TRowEntry> entries;
    entries.reserve(size_t(RCount));
    for (int i = 0; i < RCount; ++i) entries.push_back(TRowEntry{RowIndex + i, nullptr, DefaultRowHeight()});
    if (!PutRowsIn(entries)) return;
    if (FNavigation->KeepHorizScroll() && leftCol < ColCount() && leftCol >= RawFixedCols()) SetRawLeftCol(leftCol);
    if (!alive) return;
    RealRowsInserted(realAt, RCount, UpdateCellControls);
    if (!alive) return;
    if (ColCount() > 0) SetColWidths(ColCount() - 1, lastWidth);
    if (alive && UpdateCellControls && FControlList->Count() > 0) CellControlsUpdate(false);
    if (!alive) return;
  }
  if (!alive) return;
  if (!ComponentState().Contains(csDestroying)) CellsChanged(TRect(0, RowIndex, ColCount() - 1, RowIndex + RCount));
}

// ---------------------------------------------------------------------------
// The rows' node structure across column insertions and removals
//
// Node glyphs (with their spans and states), summary marks and the rows'
// node levels belong to the rows: they live in the records of the node
// column (and of column 0 for summaries), where the grid looks for them. A
// column inserted or removed at or left of such a column shifts its cells,
// but the structure stays in the column the grid reads.

namespace {

// The node or summary graphic of a record, if it holds one.
TCellGraphic* RowStructureGraphicOf(TCellProperties* Rec) {
  auto* g = Rec != nullptr ? dynamic_cast<TCellGraphic*>(Rec->GraphicObject()) : nullptr;
  return g != nullptr && (g->CellType() == ctNode || g->CellType() == ctSummary) ? g : nullptr;
}

}  // namespace

std::vector<int> TKitStringGrid::RowStructureColumns() {
  std::vector<int> cols;
  if (!HasNodes() && FGroupColumn < 0) return cols;
  for (const int c : {FCellNode->NodeColumn(), 0})
    if (c >= 0 && c < TotalColCount() && std::find(cols.begin(), cols.end(), c) == cols.end()) cols.push_back(c);
  return cols;
}

std::vector<TKitStringGrid::TRowStructure> TKitStringGrid::TakeRowStructure(int ACol) {
  std::vector<TRowStructure> rows(static_cast<size_t>(TotalRowCount()));
  for (int r = 0; r < TotalRowCount(); ++r) {
    TCellProperties* rec = RealRowCellProperties(ACol, r, false);
    if (rec == nullptr) continue;
    rows[size_t(r)].Level = rec->NodeLevel();
    rec->SetNodeLevel(0);
    if (RowStructureGraphicOf(rec) != nullptr)
      rows[size_t(r)].Graphic = rec->ExtractGraphicObject(rows[size_t(r)].Owned);
  }
  return rows;
}

void TKitStringGrid::PutRowStructure(int ACol, std::vector<TRowStructure>& Rows) {
  // (A record made on demand asks the program's look handlers, which may
  // free the grid: the rows after it are left.)
  const TComponentGuard alive(this);
  for (int r = 0; r < int(Rows.size()) && r < TotalRowCount(); ++r) {
    TRowStructure& s = Rows[size_t(r)];
    if (s.Level == 0 && s.Graphic == nullptr) continue;
    TCellProperties* rec = RealRowCellProperties(ACol, r, true);
    if (!alive) return;
    if (rec == nullptr) continue;
    rec->SetNodeLevel(s.Level);
    if (s.Graphic != nullptr) {
      rec->SetGraphicObject(s.Graphic, s.Owned);
      s.Graphic = nullptr;
    }
  }
}

void TKitStringGrid::InsertCols(int ColIndex, int CCount) {
  // A display column; an index outside the grid inserts nothing.
  if (CCount <= 0 || ColIndex < 0 || ColIndex > ColCount()) return;
  InsertColsAt(ColIndex < ColCount() ? DisplToRealCol(ColIndex) : TotalColCount(), CCount);
}

void TKitStringGrid::InsertColsAt(int RealAt, int CCount, int OrderEntry) {
  // A header's edit ends where it stands before columns move under it.
  if (!EndFixedCellEditBeforeChange() || !EndEditBeforeChange()) return;
  // A real place: before the column standing there, hidden or not; the new
  // columns are shown at the display column the shown columns before them
  // give.
  if (CCount <= 0 || RealAt < 0 || RealAt > TotalColCount()) return;
  int ColIndex = 0;
  for (int c = 0; c < RealAt; ++c) ColIndex += !IsHiddenColumn(c);
  TUpdateGuard update(this);
  const int oldTotal = TotalColCount();
  // The rows' structure in columns the insertion shifts stays where it is.
  std::vector<std::pair<int, std::vector<TRowStructure>>> structure;
  for (const int c : RowStructureColumns())
    if (c >= RealAt) structure.emplace_back(c, TakeRowStructure(c));
  // The remembered widths are kept by display column: the new columns'
  // entries go in at their place, so a suppressed column right of them
  // keeps its own.
  std::vector<int> remembered;
  for (int i = 0; i < FSuppressColSizes->Count(); ++i) remembered.push_back(FSuppressColSizes->Items(i));
  {
    // The new columns join the column order list at their place, not at
    // the end.
    const kitgridops::TValueRestore<bool> held(FColumnOrderHeld, true);
    SetColCount(ColCount() + CCount);
  }
  ColumnOrderInserted(RealAt, CCount, OrderEntry);
  // Store columns move as real indexes; widths follow the display columns.
  // A new column comes in empty: what a grid of more columns left behind
  // where it enters goes first.
  const int realAt = RealAt;
  FreeCellPropertiesRect(oldTotal, 0, oldTotal + CCount - 1, Store().RowSpan() - 1);
  for (int i = 0; i < CCount; ++i) Store().ClearColumn(oldTotal + i);
  for (int i = 0; i < CCount; ++i) Store().MoveColumn(oldTotal + i, realAt + i);
  FilterColumnsShifted(realAt, CCount);
  if (!SortColumnsShifted(realAt, CCount)) return;
  // Cell controls name their real column: those right of the new columns
  // move with their cells.
  bool controlsMoved = false;
  for (int i = 0; i < FControlList->Count(); ++i)
    if (TControlItem* item = FControlList->Control(i); item->X >= realAt) {
      item->X += CCount;
      controlsMoved = true;
    }
  if (controlsMoved) CellControlsUpdate(false);
  // Hidden rows get the new (empty) cells at the same place.
  for (int h = 0; h < FHiddenRowStore->Count(); ++h)
    if (TStringList* cells = static_cast<TGridItem*>(FHiddenRowStore->Items(h))->Items())
      if (realAt <= cells->Count())
        for (int i = 0; i < CCount; ++i) cells->InsertObject(realAt, QString(), nullptr);
  std::vector<bool> vis(FVisibleCol.begin(), FVisibleCol.begin() + oldTotal);
  std::vector<int> widths(FAllColWidths.begin(), FAllColWidths.begin() + oldTotal);
  vis.insert(vis.begin() + realAt, size_t(CCount), true);
  widths.insert(widths.begin() + realAt, size_t(CCount), DefaultColWidth());
  FVisibleCol = vis;
  FAllColWidths = widths;
  for (int i = ColCount() - 1; i >= ColIndex + CCount; --i) SetColWidths(i, ColWidths(i - CCount));
  // The column picks are kept by display column: the new columns come in
  // unpicked and the picks right of them move with their columns.
  if (ColIndex < FColSelect->Count())
    for (int i = 0; i < CCount; ++i) FColSelect->Insert(ColIndex, nullptr);
  CellPicksColumnsShifted(ColIndex, CCount);
  // A new column gets the default width unless the suppressed-sizes list
  // holds a size for its index: it then keeps the width that stood there.
  // A new column is shown, never suppressed: where a suppressed column
  // stood (0 wide), it gets the default width too.
  for (int c = ColIndex; c < ColIndex + CCount; ++c) {
    const bool kept = c < FSuppressColSizes->Count() && FSuppressColSizes->Items(c) != 0 && ColWidths(c) > 0;
    if (!kept) SetColWidths(c, DefaultColWidth());
  }
  if (ColIndex <= int(remembered.size())) {
    for (int i = 0; i < CCount; ++i) remembered.insert(remembered.begin() + ColIndex + i, ColWidths(ColIndex + i));
    for (int c = int(remembered.size()); c < ColCount(); ++c) remembered.push_back(ColWidths(c));
    kitgridops::RewriteIntList(FSuppressColSizes.get(), remembered);
  }
  // The widths a resize scales from (kept by real column) make room for the
  // new columns, each from the width it came in with.
  if (realAt <= FOrigColSizes->Count()) {
    for (int i = 0; i < CCount; ++i) FOrigColSizes->Insert(realAt + i, ColWidths(ColIndex + i));
    // The width they belong to is the grid's less its inner vertical lines:
    // one more line per new column.
    if (FOrigClientWidth > 0 && Options().Contains(goVertLine)) FOrigClientWidth -= CCount;
  }
  for (auto& [c, rows] : structure) PutRowStructure(c, rows);
}

// ---------------------------------------------------------------------------
// Removing

void TKitStringGrid::RemoveRows(int RowIndex, int RCount) {
  if (RowIndex < 0 || RowIndex >= RowCount() || RCount <= 0) return;
  // A filtered grid shows its filter's survivors: the display rows removed
  // are the real rows the filter would give back, and the filter's records
  // are renumbered with the others.
  if (std::min(RowIndex + RCount, RowCount() - FloatingFooterRows()) <= RowIndex) return;
  // Before rows go the current cell passes the selection check and an open
  // editor ends, its value in its own cell: left open, it would stay where
  // its row was and write into the row that moves up into its place.
  if (!EndEditBeforeChange()) return;
  const int end = std::min(RowIndex + RCount, RowCount() - FloatingFooterRows());
  if (end <= RowIndex) return;
  std::vector<int> rows;
  for (int d = RowIndex; d < end; ++d) rows.push_back(d);
  // The handlers of the removal and of the changed cells may free the grid
  // or its form.
  const TComponentGuard alive(this);
  RemoveDisplayRows(rows);
  if (!alive) return;
  CellsChanged(TRect(0, RowIndex, ColCount() - 1, RowIndex + RCount));
  if (!alive) return;
  // No empty space below the last row.
  const int visible = VisibleRowCount();
  if (TopRow() >= RowCount() + FixedRows() - visible - 2 && RowCount() - visible - 1 > 0)
    SetTopRow(RowCount() + FixedRows() - visible - 2);
  if (FControlList->Count() > 0) CellControlsUpdate(false);
  if (FSearchFooter->Visible()) UpdateSearchPanel();
}

void TKitStringGrid::RemoveRowsEx(int RowIndex, int RCount) {
  if (!EndEditBeforeChange()) return;
  if (RowIndex < 0 || RCount <= 0 || RowIndex >= TotalRowCount()) return;
  // The shown rows of the real block; rows of it that are hidden stay so.
  const int footerRow = RowCount() - FloatingFooterRows();
  std::vector<int> rows;
  for (int r = RowIndex; r < RowIndex + RCount && r < TotalRowCount(); ++r) {
    if (IsHiddenRow(r)) continue;
    const int d = RealToDisplRow(r);
    if (d < footerRow) rows.push_back(d);
  }
  if (rows.empty()) return;
  // The handlers of the removal may free the grid or its form.
  const TComponentGuard alive(this);
  RemoveDisplayRows(rows);
  if (!alive) return;
  CellsChanged(TRect(0, rows.front(), ColCount() - 1, rows.front() + RCount));
}

void TKitStringGrid::RemoveRowRange(int RowIndex, int RCount) {
  if (!EndEditBeforeChange()) return;
  if (RowIndex < 0 || RowIndex >= RowCount() || RCount <= 0) return;
  const int end = std::min(RowIndex + RCount, RowCount());
  for (int d = RowIndex; d < end; ++d) FreeRowObjects(d);
  DeleteRowsEx(RowIndex, RCount, true);
}

void TKitStringGrid::DeleteRowsEx(int RowIndex, int RCount, bool UpdateCellControls) {
  if (!EndEditBeforeChange()) return;
  if (RowIndex < 0 || RowIndex >= RowCount() || RCount <= 0) return;
  const int end = std::min(RowIndex + RCount, RowCount() - FloatingFooterRows());
  if (end <= RowIndex) return;
  bool allow = true;
  // The handlers of the removal (the row change, the moved rows, the row
  // count, the changed cells) may free the grid or its form: it then stops.
  const TComponentGuard alive(this);
  // Grouping removes header rows as it goes: no row change is asked then.
  if (Row() == RowCount() - 1 && OnRowChanging && !FIsGrouping) OnRowChanging(this, Row(), Row() - RCount, allow);
  if (!alive) return;
  if (allow) {
    std::vector<int> rows;
    std::vector<int> reals;
    for (int d = RowIndex; d < end; ++d) {
      rows.push_back(d);
      reals.push_back(DisplToRealRow(d));
    }
    const TValueRestore<int> footers(this, FFixedFooters, 0);
    struct TDisjunctBack {
      TMouseActions* Actions;
      bool On;
      const TComponentGuard& Alive;
      ~TDisjunctBack() {
        if (Alive) Actions->SetDisjunctRowSelectDirect(On);
      }
    } disjunctBack{FMouseActions.get(), FMouseActions->DisjunctRowSelect(), alive};
    FMouseActions->SetDisjunctRowSelectDirect(false);
    TUpdateGuard update(this);
    const TValueRestore<bool> block(this, FBlockCellChanging, true);
    const int row = Row();
    const int topRow = TopRow();
    const int lastWidth = ColCount() > 0 ? ColWidths(ColCount() - 1) : 0;
    if (HasNodes() && row >= 0 && row < RowCount() && Col() != RawFixedCols()) SetCol(RawFixedCols());
    // The rows leave for good either way: what they hold is freed and the
    // per-row lists and hidden rows after them move up; the cell controls
    // are left as they are when the caller says so.
    for (int d : rows) FreeRowObjects(d);
    const int countBefore = RowCount();
    TakeRowsOut(rows, nullptr);
    if (!alive) return;
    RealRowsRemoved(reals, UpdateCellControls);
    if (!alive) return;
    FMaxRowCount = std::max(FMaxRowCount - int(rows.size()), RowCount());
    // The rows leave as one block; OnRowMoved tells of each as a removal
    // row by row would: the row at RowIndex moved to the grid's end.
    for (size_t k = 0; k < rows.size() && OnRowMoved; ++k) {
      OnRowMoved(this, RowIndex, countBefore - 1 - int(k));
      if (!alive) return;
    }
    if (ColCount() > 0) SetColWidths(ColCount() - 1, lastWidth);
    if (!alive) return;
    RestoreCurrentRow(row, topRow);
    if (!alive) return;
  }
  CellsChanged(TRect(0, RowIndex, ColCount() - 1, RowIndex + RCount));
  if (alive && FControlList->Count() > 0) CellControlsUpdate(false);
}

void TKitStringGrid::RemoveRowList(TIntList* RowList) {
  if (!EndEditBeforeChange()) return;
  if (RowList == nullptr || RowList->Count() == 0) return;
  // Positions in the store; the floating footer row stays.
  const int footerRow = RowCount() - FloatingFooterRows();
  std::vector<int> rows;
  for (int k = 0; k < RowList->Count(); ++k) {
    const int r = RowList->Items(k);
    if (r >= 0 && r < footerRow) rows.push_back(r);
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  RemoveDisplayRows(rows);
}

void TKitStringGrid::RemoveDuplicates(int ACol, bool DoCase) {
  if (!EndEditBeforeChange()) return;
  const int col = DisplToRealCol(ACol);
  TUpdateGuard update(this);
  TIntList marked(-1, -1);
  // Texts that differ in case are duplicates only when case is ignored: a
  // case-sensitive call keeps them.
  QSet<QString> seen;
  for (int r = FixedRows(); r < RowCount() - FFixedFooters; ++r) {
    const QString text = GetGridCell(col, r);
    const QString key = DoCase ? text : text.toCaseFolded();
    if (seen.contains(key)) marked.Add(r);
    else seen.insert(key);
  }
  RemoveRowList(&marked);
}

void TKitStringGrid::RemoveCheckedRows(int CheckBoxColumn, bool RemoveChecked) {
  if (!EndEditBeforeChange()) return;
  TUpdateGuard update(this);
  // Each shown row's state as IsChecked answers it (by real row): data
  // boxes by their text, three-state boxes checked only when checked, row
  // boxes by the row selection; a row without a box reads unchecked.
  // (A box's texts are the program's answers, and removing rows tells the
  // program: a handler may free the grid, and the walk ends there.)
  const TComponentGuard alive(this);
  for (int displayRow = RowCount() - 1; displayRow >= FixedRows(); --displayRow) {
    const bool checked = IsChecked(CheckBoxColumn, DisplToRealRow(displayRow));
    if (!alive) return;
    if (checked == RemoveChecked) RemoveRows(displayRow, 1);
    if (!alive) return;
  }
}

void TKitStringGrid::RemoveCols(int ColIndex, int CCount) {
  // A header's edit ends where it stands before columns move under it.
  if (!EndFixedCellEditBeforeChange() || !EndEditBeforeChange()) return;
  if (ColIndex < 0 || CCount <= 0 || ColIndex >= TotalColCount()) return;
  CCount = std::min(CCount, TotalColCount() - ColIndex);
  // The grid keeps one shown column: a block holding every shown column
  // ends before the last of them (hidden columns after it stay too). A
  // count of 0 shown columns would leave the display over no real column.
  int shownInBlock = 0, lastShown = -1;
  for (int c = ColIndex; c < ColIndex + CCount; ++c)
    if (!IsHiddenColumn(c)) {
      ++shownInBlock;
      lastShown = c;
    }
  if (shownInBlock >= ColCount() && lastShown >= 0) CCount = lastShown - ColIndex;
  if (CCount <= 0) return;
  TUpdateGuard update(this);
  // The rows' structure in columns the removal takes or shifts stays in
  // its column; a node column the grid no longer has gives its nodes up
  // (their rows shown again).
  std::vector<std::pair<int, std::vector<TRowStructure>>> structure;
  if (HasNodes() && FCellNode->NodeColumn() >= TotalColCount() - CCount) RemoveAllNodes();
  for (const int c : RowStructureColumns())
    if (c >= ColIndex && c < TotalColCount() - CCount) structure.emplace_back(c, TakeRowStructure(c));
  {
    // ColIndex is a real column, as ClearCols takes it.
    ClearCols(ColIndex, CCount);
  }
  // Store columns close up by real index; widths by display index.
  const int total = TotalColCount();
  int hiddenRemoved = 0;
  for (int c = ColIndex; c < ColIndex + CCount; ++c)
    if (IsHiddenColumn(c)) ++hiddenRemoved;
  for (int i = 0; i < CCount; ++i) Store().MoveColumn(ColIndex, total - 1);
  FilterColumnsShifted(ColIndex, -CCount);
  if (!SortColumnsShifted(ColIndex, -CCount)) return;
  ColumnOrderRemoved(ColIndex, CCount);
  // Cell controls name their real column: a control of a removed column
  // leaves with it, those right of the block move with their cells.
  bool controlsMoved = false;
  for (int i = FControlList->Count() - 1; i >= 0; --i) {
    TControlItem* item = FControlList->Control(i);
    if (item->X >= ColIndex + CCount) {
      item->X -= CCount;
      controlsMoved = true;
    } else if (item->X >= ColIndex) {
      if (item->Control != nullptr) item->Control->SetVisible(false);
      FControlList->RemoveControl(i);
      if (FNumCellControls > 0) --FNumCellControls;
      controlsMoved = true;
    }
  }
  // Hidden rows lose the same cells, their records freed.
  for (int h = 0; h < FHiddenRowStore->Count(); ++h) {
    TStringList* cells = static_cast<TGridItem*>(FHiddenRowStore->Items(h))->Items();
    if (cells == nullptr) continue;
    for (int c = std::min(ColIndex + CCount, cells->Count()) - 1; c >= ColIndex; --c) {
      if (auto* rec = dynamic_cast<TCellProperties*>(cells->Objects(c))) {
        if (FOwnsObjects && rec->CellObject() != nullptr) {
          std::unique_ptr<TObject> owned(rec->CellObject());
          rec->SetCellObject(nullptr);
        }
        std::unique_ptr<TCellProperties> freed(rec);
        cells->SetObjects(c, nullptr);
      }
      cells->Delete(c);
    }
  }
  const int firstDispl = RealToDisplCol(ColIndex);
  const int visibleRemoved = CCount - hiddenRemoved;
  // The removed shown columns' remembered widths and picks go with them (both
  // lists are kept by display column).
  for (int i = std::min(firstDispl + visibleRemoved, FSuppressColSizes->Count()) - 1; i >= firstDispl; --i)
    FSuppressColSizes->Delete(i);
  for (int i = std::min(firstDispl + visibleRemoved, FColSelect->Count()) - 1; i >= firstDispl; --i)
    FColSelect->Delete(i);
  // So do the widths a resize scales from.
  if (ColIndex < FOrigColSizes->Count()) {
    for (int i = std::min(ColIndex + CCount, FOrigColSizes->Count()) - 1; i >= ColIndex; --i) FOrigColSizes->Delete(i);
    if (FOrigClientWidth > 0 && Options().Contains(goVertLine)) FOrigClientWidth += visibleRemoved;
  }
  CellPicksColumnsShifted(firstDispl, -visibleRemoved);
  for (int i = firstDispl; i + visibleRemoved < ColCount(); ++i) SetColWidths(i, ColWidths(i + visibleRemoved));
  FVisibleCol.erase(FVisibleCol.begin() + ColIndex, FVisibleCol.begin() + ColIndex + CCount);
  FAllColWidths.erase(FAllColWidths.begin() + ColIndex, FAllColWidths.begin() + ColIndex + CCount);
  FNumHidden -= hiddenRemoved;
  SetColCount(ColCount() - visibleRemoved);
  for (auto& [c, rows] : structure) PutRowStructure(c, rows);
  if (controlsMoved && FControlList->Count() > 0) CellControlsUpdate(false);
  CellsChanged(TRect(ColIndex, 0, ColIndex + CCount, RowCount() - 1));
}
