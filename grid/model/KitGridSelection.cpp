// Disjunct row and column selection of the string grid, the selection
// counts, the distinct values of a column, and the modified and enabled
// states of rows. Every row and column index is checked.

#include <algorithm>
#include <vector>

#include "grid/model/KitGrid.h"
#include "platform/rtl/ComponentGuard.h"

namespace {
void* Flag(bool Value) { return reinterpret_cast<void*>(NativeInt(Value ? 1 : 0)); }
bool FlagOf(void* Item) { return reinterpret_cast<NativeInt>(Item) != 0; }
void GrowTo(TList* List, int Count) {
  if (List->Count() >= Count) return;
  // The room grows by half again at least: picking rows one by one after
  // the other moves the list a few times, not once a row.
  if (List->Capacity() < Count) List->SetCapacity(std::max(Count, List->Capacity() + List->Capacity() / 2 + 16));
  List->SetCount(Count);  // new entries are nullptr: unselected
}
const QString kInvalidRowAccessed = QStringLiteral("Invalid row accessed");
const QString kInvalidColumnAccessed = QStringLiteral("Invalid column accessed");
}  // namespace

void TKitStringGrid::GridError(const QString& Message) { throw EKitGridError(Message); }

// ---------------------------------------------------------------------------
// Rows

bool TKitStringGrid::GetRowSelect(int ARow) {
  const int all = RowCount() + NumHiddenRows();
  if (ARow < 0 || (ARow >= all && !RowSelectByRealRow()))
    GridError(QStringLiteral("Invalid row ") + QString::number(ARow) + QStringLiteral(" accessed"));
  if (FMouseActions->DisjunctRowSelect()) {
    if (FRowSelect->Count() < ARow + 1) GrowTo(FRowSelect.get(), RowCount());
    if (ARow >= FRowSelect->Count()) return false;
    return FlagOf(FRowSelect->Items(ARow));
  }
  const TGridRect s = GetSelection();
  return ARow >= std::min(s.Top, s.Bottom) && ARow <= std::max(s.Top, s.Bottom);
}

void TKitStringGrid::SetRowSelectEntry(int ARow, bool Value, bool& Changed) {
  // The pick is told to the program (asked first, then reported): a
  // handler may free the grid (or its form), and the pick ends there.
  const TComponentGuard alive(this);
  const bool previous = ARow < FRowSelect->Count() && FlagOf(FRowSelect->Items(ARow));
  Changed = false;
  if (Value != previous && OnRowDisjunctSelect) {
    bool allow = true;
    OnRowDisjunctSelect(this, ARow, Value, allow);
    if (!alive || !allow) return;
  }
  GrowTo(FRowSelect.get(), ARow + 1);
  FRowSelect->SetItems(ARow, Flag(Value));
  Changed = Value != previous;
  // ARow is an index of the pick list; the row shown for it is repainted
  // and reported.
  const int display = RowSelectDisplayRow(ARow);
  if (Changed) {
    if (display >= 0 && display < RowCount()) RepaintRow(display);
    if (ARow >= FixedRows()) {
      // The list of picked rows holds the rows whose entry is set, each
      // once: a row that was not picked is not in it, and a row taken off
      // is looked for from both ends (a program reads the picks from the
      // first or the last while it takes them off), so that picking and
      // unpicking many rows grows with their number.
      if (Value) {
        FSelectedRows->Add(ARow);
      } else {
        for (int front = 0, back = FSelectedRows->Count() - 1; front <= back; ++front, --back) {
          if (FSelectedRows->Items(back) == ARow) {
            FSelectedRows->Delete(back);
            break;
          }
          if (FSelectedRows->Items(front) == ARow) {
            FSelectedRows->Delete(front);
            break;
          }
        }
      }
    }
  }
  if (display >= 0 && display == Row() && FMouseActions->DisjunctRowSelect() && OnSelectionChanged)
    OnSelectionChanged(this, 0, display, ColCount() - 1, display);
  if (!alive) return;
  if (FShowFocusedSelectionColor) Invalidate();
  if (Changed && OnRowDisjunctSelected) OnRowDisjunctSelected(this, ARow);
}

bool TKitStringGrid::RowSelectByRealRow() const {
  return FMouseActions->RowSelectPersistent() || FMouseActions->HotmailRowSelect();
}

int TKitStringGrid::RowSelectIndex(int DisplayRow) const {
  return RowSelectByRealRow() ? DisplToRealRow(DisplayRow) : DisplayRow;
}

int TKitStringGrid::RowSelectDisplayRow(int Index) const {
  if (!RowSelectByRealRow()) return Index;
  return IsHiddenRow(Index) ? -1 : RealToDisplRow(Index);
}

bool TKitStringGrid::DisplayRowSelected(int DisplayRow) {
  if (!FMouseActions->DisjunctRowSelect()) return GetRowSelect(DisplayRow);
  return GetRowSelect(RowSelectIndex(DisplayRow));
}

bool TKitStringGrid::RealRowSelected(int RealRow) {
  if (RealRow < 0 || RealRow >= TotalRowCount()) return false;
  if (IsHiddenRow(RealRow)) return FMouseActions->DisjunctRowSelect() && RowSelectByRealRow() && GetRowSelect(RealRow);
  return DisplayRowSelected(RealToDisplRow(RealRow));
}

bool TKitStringGrid::SetRealRowSelected(int RealRow, bool Value) {
  if (RealRow < 0 || RealRow >= TotalRowCount()) return false;
  if (IsHiddenRow(RealRow)) {
    if (!RowSelectByRealRow()) return false;
    SetRowSelect(RealRow, Value);
    return true;
  }
  SetRowSelect(RowSelectIndex(RealToDisplRow(RealRow)), Value);
  return true;
}

void TKitStringGrid::SetRowSelect(int ARow, bool Value) {
  const int all = RowCount() + NumHiddenRows();
  const bool onlyFixed = RowCount() <= FixedRows();
  // A grid of fixed rows only accepts the row just past its end; no grid
  // accepts more, so the list never grows without bound.
  if (ARow < 0 || (ARow >= all && !onlyFixed) || ARow > all) GridError(kInvalidRowAccessed);
  bool changed = false;
  const TComponentGuard alive(this);
  SetRowSelectEntry(ARow, Value, changed);
  if (alive) FRowSelectChanged = changed;
}

void TKitStringGrid::SelectRows(int RowIndex, int RCount) {
  if (RowIndex < 0) GridError(kInvalidRowAccessed);
  RCount = std::min(RCount, RowCount() - RowIndex);
  if (RCount <= 0) return;
  // Each pick is told to the program, whose handler may free the grid (or
  // its form): the call ends there.
  const TComponentGuard alive(this);
  if (!FMouseActions->DisjunctRowSelect()) {
    SetSelection(MakeGridRect(RawFixedCols(), RowIndex, ColCount() - 1, RowIndex + RCount - 1));
  } else {
    for (int r = RowIndex; alive && r < RowIndex + RCount && r < RowCount(); ++r) SetRowSelect(RowSelectIndex(r), true);
  }
  if (!alive) return;
  if (!FRowIndicator->Empty()) RepaintCol(0);
}

void TKitStringGrid::UnSelectRows(int RowIndex, int RCount) {
  if (!FMouseActions->DisjunctRowSelect()) return;
  if (RowIndex < 0) GridError(kInvalidRowAccessed);
  RCount = std::min(RCount, RowCount() - RowIndex);
  const TComponentGuard alive(this);
  for (int r = RowIndex; alive && r < RowIndex + RCount; ++r) SetRowSelect(RowSelectIndex(r), false);
}

void TKitStringGrid::SelectAll() { SelectRows(FixedRows(), RowCount() - FixedRows()); }

void TKitStringGrid::ClearRowSelectList() {
  // Each row let go is told to the program, whose handler may free the grid
  // (or its form): the clearing ends there.
  // A handler may also pick a row again: the list of picked rows then keeps
  // the rows picked while the clearing ran that are still picked, each once.
  const TComponentGuard alive(this);
  const int before = FSelectedRows->Count();
  for (int r = 0; r < FRowSelect->Count(); ++r) {
    if (!FlagOf(FRowSelect->Items(r))) continue;
    const int display = RowSelectDisplayRow(r);
    if (display >= 0 && display < RowCount()) RepaintRow(display);
    FRowSelect->SetItems(r, Flag(false));
    if (OnRowDisjunctSelected) OnRowDisjunctSelected(this, r);
    if (!alive) return;
  }
  std::vector<int> kept;
  for (int i = std::min(before, FSelectedRows->Count()); i < FSelectedRows->Count(); ++i) {
    const int r = FSelectedRows->Items(i);
    if (r >= 0 && r < FRowSelect->Count() && FlagOf(FRowSelect->Items(r)) &&
        std::find(kept.begin(), kept.end(), r) == kept.end())
      kept.push_back(r);
  }
  FSelectedRows->Clear();
  for (const int r : kept) FSelectedRows->Add(r);
}

void TKitStringGrid::ClearRowSelect() {
  const TComponentGuard alive(this);
  ClearRowSelectList();
  if (!alive) return;
  if (!FMouseActions->DisjunctRowSelect()) HideSelection();
  Invalidate();
}

bool TKitStringGrid::SelectionToRowSelect(bool ClearOthers) {
  TGridRect s = GetSelection();
  if (s.Top == FDisSelection.Top) return false;
  s.Bottom = std::min(s.Bottom, RowCount() - FFixedFooters - 1);
  bool any = false;
  // Each pick is told to the program, whose handler may free the grid.
  const TComponentGuard alive(this);
  for (int r = FixedRows(); r < RowCount(); ++r) {
    const bool inside = r >= s.Top && r <= s.Bottom;
    if (!inside && !ClearOthers) continue;
    const int target = RowSelectIndex(r);
    bool changed = false;
    SetRowSelectEntry(target, inside, changed);
    if (!alive) return any;
    any = any || changed;
  }
  if (NumHiddenRows() > 0) Invalidate();
  FDisSelection = GetSelection();
  return any;
}

int TKitStringGrid::GetRowSelectCount() {
  if (FMouseActions->DisjunctRowSelect()) {
    const int n = std::min(RowCount() + NumHiddenRows(), FRowSelect->Count());
    int count = 0;
    for (int r = 0; r < n; ++r)
      if (FlagOf(FRowSelect->Items(r))) ++count;
    return count;
  }
  if (Options().Contains(goRowSelect)) {
    const TGridRect s = GetSelection();
    if (std::min(s.Top, s.Bottom) < RowCount()) return std::abs(s.Bottom - s.Top) + 1;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Columns

bool TKitStringGrid::GetColSelect(int ACol) {
  if (ACol < 0 || ACol >= ColCount() + NumHiddenColumns()) GridError(kInvalidColumnAccessed);
  if (FMouseActions->DisjunctColSelect()) {
    if (FColSelect->Count() < ACol + 1) GrowTo(FColSelect.get(), ACol + 1);
    return FlagOf(FColSelect->Items(ACol));
  }
  const TGridRect s = GetSelection();
  return ACol >= std::min(s.Left, s.Right) && ACol <= std::max(s.Left, s.Right);
}

void TKitStringGrid::SetColSelect(int ACol, bool Value) {
  if (ACol < 0 || ACol >= ColCount()) GridError(kInvalidColumnAccessed);
  const bool previous = ACol < FColSelect->Count() && FlagOf(FColSelect->Items(ACol));
  // The pick is asked of the program, then told: a handler may free the
  // grid (or its form), and the pick ends there.
  const TComponentGuard alive(this);
  if (Value != previous && OnColDisjunctSelect) {
    bool allow = true;
    OnColDisjunctSelect(this, ACol, Value, allow);
    if (!alive || !allow) return;
  }
  GrowTo(FColSelect.get(), ACol + 1);
  FColSelect->SetItems(ACol, Flag(Value));
  if (Value != previous) RepaintCol(ACol);
  if (FShowFocusedSelectionColor) Invalidate();
  if (Value != previous && OnColDisjunctSelected) OnColDisjunctSelected(this, ACol);
}

void TKitStringGrid::SelectCols(int ColIndex, int CCount) {
  if (ColIndex < 0) GridError(kInvalidColumnAccessed);
  CCount = std::min(CCount, ColCount() - ColIndex);
  if (CCount <= 0) return;
  if (!FMouseActions->DisjunctColSelect()) {
    SetSelection(MakeGridRect(ColIndex, RawFixedRows(), ColIndex + CCount - 1, RowCount() - 1));
  } else {
    const TComponentGuard alive(this);
    for (int c = ColIndex; alive && c < ColIndex + CCount && c < ColCount(); ++c) SetColSelect(c, true);
  }
}

void TKitStringGrid::UnSelectCols(int ColIndex, int CCount) {
  if (!FMouseActions->DisjunctColSelect()) return;
  if (ColIndex < 0) GridError(kInvalidColumnAccessed);
  CCount = std::min(CCount, ColCount() - ColIndex);
  const TComponentGuard alive(this);
  for (int c = ColIndex; alive && c < ColIndex + CCount; ++c) SetColSelect(c, false);
}

void TKitStringGrid::ClearColSelect() {
  const TComponentGuard alive(this);
  for (int c = 0; c < FColSelect->Count(); ++c) {
    if (!FlagOf(FColSelect->Items(c))) continue;
    if (c < ColCount()) RepaintCol(c);
    FColSelect->SetItems(c, Flag(false));
    if (OnColDisjunctSelected) OnColDisjunctSelected(this, c);
    if (!alive) return;
  }
  if (!FMouseActions->DisjunctColSelect()) HideSelection();
  Invalidate();
}

void TKitStringGrid::SelectionToColSelect(bool ClearOthers) {
  const TGridRect s = GetSelection();
  const TComponentGuard alive(this);
  for (int c = FixedCols(); alive && c < ColCount(); ++c) {
    const bool inside = c >= s.Left && c <= s.Right;
    if (inside || ClearOthers) SetColSelect(c, inside);
  }
}

int TKitStringGrid::GetColSelectCount() {
  if (FMouseActions->DisjunctColSelect()) {
    int count = 0;
    for (int c = 0; c < FColSelect->Count(); ++c)
      if (FlagOf(FColSelect->Items(c))) ++count;
    return count;
  }
  const TGridRect s = GetSelection();
  return s.Right - s.Left + 1;
}

void TKitStringGrid::SelectRange(int FromCol, int ToCol, int FromRow, int ToRow) {
  if (FromCol < 0 || ToCol < 0 || FromCol >= ColCount() || ToCol >= ColCount()) GridError(kInvalidColumnAccessed);
  if (FromRow < 0 || ToRow < 0 || FromRow >= RowCount() || ToRow >= RowCount()) GridError(kInvalidRowAccessed);
  SetRowEx(ToRow);
  SetCol(ToCol);
  SetSelection(MakeGridRect(FromCol, FromRow, ToCol, ToRow));
}

// ---------------------------------------------------------------------------
// Distinct values

std::unique_ptr<TStringList> TKitStringGrid::DistinctValues(int ACol, bool CaseSensitive) {
  if (ACol < 0 || ACol >= TotalColCount()) GridError(kInvalidColumnAccessed);
  auto result = std::make_unique<TStringList>();
  // The list compares as the caller asked: a case-sensitive question keeps
  // "a" and "A" apart.
  result->SetCaseSensitive(CaseSensitive);
  result->SetSorted(true);
  result->SetDuplicates(dupIgnore);
  // Shown and hidden rows alike give their text trimmed, as the filters
  // compare it: "a " is listed once, as "a", and a filter made from the
  // entry matches the rows that hold it.
  // (The shown texts are the program's answers, whose handler may free the
  // grid or its form: the list holds the values read so far then.)
  const TComponentGuard alive(this);
  for (int r = FixedRows(); r < RowCount() - FFixedFooters; ++r) {
    const QString text = SaveCell(ACol, r);
    if (!alive) return result;
    result->Add(text.trimmed());
  }
  for (int i = 0; i < FHiddenRowStore->Count(); ++i) {
    auto* item = static_cast<TGridItem*>(FHiddenRowStore->Items(i));
    if (item->Items() != nullptr && ACol < item->Items()->Count())
      result->Add(item->Items()->Strings(ACol).trimmed());
  }
  return result;
}

// ---------------------------------------------------------------------------
// Modified and enabled rows

int TKitStringGrid::ModifiedRowCount() const {
  int count = 0;
  for (int i = 0; i < FModifiedRows->Count(); ++i)
    if (FModifiedRows->Items(i) == 1) ++count;
  return count;
}

bool TKitStringGrid::RowModified(int ARow) const {
  if (ARow < 0 || ARow >= FModifiedRows->Count()) return false;
  return FModifiedRows->Items(ARow) == 1;
}

void TKitStringGrid::SetRowModified(int ARow, bool Value) {
  if (ARow < 0 || ARow >= AllRowCount()) GridError(kInvalidRowAccessed);
  while (FModifiedRows->Count() <= ARow) FModifiedRows->Add(0);
  FModifiedRows->SetItems(ARow, Value ? 1 : 0);
  RepaintCell(0, RealToDisplRow(ARow));
}

bool TKitStringGrid::RowEnabled(int ARow) const {
  if (ARow < 0 || ARow >= FEnabledRows->Count()) return true;
  return FEnabledRows->Items(ARow) == 0;
}

void TKitStringGrid::SetRowEnabled(int ARow, bool Value) {
  if (ARow < 0 || ARow >= AllRowCount()) GridError(kInvalidRowAccessed);
  // ARow is a real row; the current row a display row.
  if (!IsHiddenRow(ARow) && RealToDisplRow(ARow) == Row()) {
    for (int displayRow = FixedRows(); displayRow < RowCount(); ++displayRow)
      if (displayRow != Row() && RowEnabled(DisplToRealRow(displayRow))) {
        SetRowEx(displayRow);
        break;
      }
  }
  FUseEnabledRows = true;
  while (FEnabledRows->Count() <= ARow) FEnabledRows->Add(0);
  FEnabledRows->SetItems(ARow, Value ? 0 : 1);
  RepaintRow(RealToDisplRow(ARow));
}
