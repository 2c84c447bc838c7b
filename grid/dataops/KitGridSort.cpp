// Sorting the rows of the grid: the comparison of two cells in one of the
// sort styles (with the style detected from the text), the single-column
// order with its cascade into the columns on the right, the order of the
// sort index list, the in-place partition sorts, sorting inside node
// children, going back to the original order, and the one-line text form
// of the sort settings.
//
// A whole-grid sort appends three scratch rows for its run: the pivot of
// each partition is copied into the middle one, so that exchanges during
// the partition do not move it. Rows are exchanged in place (SortSwapRows),
// never copied into a separate list, so cell records, heights and the
// per-row flags travel with their rows. The partition sort recurses into
// the smaller part and loops on the larger one: the stack stays
// logarithmic whatever the data.

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <numeric>
#include <vector>

#include "grid/dataops/KitGridRowOpsSupport.h"
#include "grid/dataops/KitGridSortInternal.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridUtils.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win32/OleAuto.h"

using namespace kitgridsort;

namespace {

// What the rows past the grid's count hold (rows a smaller count cut off
// keep their cells, and a larger count shows them again): the scratch rows
// of a sort are made in their place, and the rows go back past the count
// when the sort is over. A grid freed meanwhile no longer holds them: the
// records of cells among them are its own, and are freed with them.
class TSortBeyondRows {
 public:
  using TRow = GridsDetail::TGridCellStore::TRow;
  ~TSortBeyondRows() { Drop(); }
  void Take(GridsDetail::TGridCellStore& Store, int From, int Count) {
    for (int i = 0; i < Count; ++i) FRows.push_back(Store.TakeRow(From + i));
  }
  void PutBack(GridsDetail::TGridCellStore& Store, int From) {
    for (size_t i = 0; i < FRows.size(); ++i) Store.PutRow(From + int(i), std::move(FRows[i]));
    FRows.clear();
  }
  void Drop() {
    for (const TRow& row : FRows)
      for (int c = 0; c < row.Count(); ++c) delete dynamic_cast<TCellProperties*>(row.ObjectAt(c));
    FRows.clear();
  }

 private:
  std::vector<TRow> FRows;
};

// The grids sorting now, each with the first of its scratch rows (a sort
// may start another's only from a handler, on another grid).
std::vector<std::pair<const TKitStringGrid*, int>>& RunningScratchRows() {
  static std::vector<std::pair<const TKitStringGrid*, int>> running;
  return running;
}

// Marks a grid's scratch rows for the time they exist.
class TScratchRowsMark {
 public:
  TScratchRowsMark() = default;
  TScratchRowsMark(const TScratchRowsMark&) = delete;
  TScratchRowsMark& operator=(const TScratchRowsMark&) = delete;
  ~TScratchRowsMark() { Clear(); }
  void Set(const TKitStringGrid* Grid, int From) {
    Clear();
    FGrid = Grid;
    RunningScratchRows().push_back({Grid, From});
  }
  void Clear() {
    if (!FGrid) return;
    auto& running = RunningScratchRows();
    for (auto it = running.rbegin(); it != running.rend(); ++it)
      if (it->first == FGrid) {
        running.erase(std::next(it).base());
        break;
      }
    FGrid = nullptr;
  }

 private:
  const TKitStringGrid* FGrid = nullptr;
};

}  // namespace

int kitgridsort::SortScratchRowsOf(const TKitStringGrid* Grid) noexcept {
  const auto& running = RunningScratchRows();
  for (auto it = running.rbegin(); it != running.rend(); ++it)
    if (it->first == Grid) return it->second;
  return -1;
}

// ---------------------------------------------------------------------------
// A whole-grid sort run: the settings and rows it changes for its duration,
// restored when it ends, also when an exception leaves the sort.

class TKitStringGrid::TSortRun {
 public:
  TSortRun(TKitStringGrid* Grid, bool HideFooter) : G(Grid), Alive(Grid) {
    TopRow = G->TopRow();
    ClearTextOnly = G->FClearTextOnly;
    G->FClearTextOnly = false;
    CurrentRow = G->Row();
    G->BeginUpdate();
    Updating = true;
    FooterVisible = G->FFloatingFooter->Visible();
    FixedFooters = G->FFixedFooters;
    MaxRowCount = G->FMaxRowCount;
    // Hidden, the floating footer neither follows the added rows nor keeps
    // a row of its own; the footer rows are counted before.
    if (HideFooter && FooterVisible) G->FFloatingFooter->SetVisible(false);
    const int rows = G->RowCount();
    OldRowCount = rows;
    if (G->FSortSettings->NormalCellsOnly() && G->RawFixedCols() > 0) {
      // Column 0 (row numbers, for example) keeps its order.
      SavedColumn0.reserve(size_t(rows));
      for (int r = 0; r < rows; ++r) SavedColumn0.push_back({G->GetGridCell(0, r), G->GetGridObject(0, r)});
      KeepColumn0 = true;
    }
    Active = true;
    try {
      G->SetRowCount(rows + kScratchRows);
      // The count's handler may free the grid (or its form): the sort ends
      // with nothing to restore.
      if (!Alive) {
        Active = Updating = false;
        return;
      }
      // Rows beyond the count may still hold what a larger grid left there:
      // the scratch rows take their place for the run.
      Beyond.Take(G->Store(), rows, kScratchRows);
      Scratch.Set(G, rows);
      G->SetNormalRowCount(rows);
    } catch (...) {
      Finish();
      throw;
    }
  }

  // The last normal row before the (saved) fixed footers.
  int LastSortRow() const { return OldRowCount - FixedFooters - 1; }

  ~TSortRun() {
    try {
      Finish();
    } catch (...) {
      // The restoration must run to the end; nothing escapes a destructor.
    }
  }

  // BeforeEndUpdate runs once the grid has its own rows again, still
  // inside the update bracket (the sort's row-change event).
  void Finish(const std::function<void()>& BeforeEndUpdate = {}) {
    if (!Active) return;
    Active = false;
    // A handler freed the grid (or its form) while it sorted.
    if (!Alive) return;
    G->EmptyScratchRows(OldRowCount, kScratchRows);
    Scratch.Clear();
    G->SetRowCount(OldRowCount);
    if (!Alive) return;
    Beyond.PutBack(G->Store(), OldRowCount);
    G->FMaxRowCount = MaxRowCount;
    if (KeepColumn0) {
      for (int r = 0; r < int(SavedColumn0.size()) && r < G->RowCount(); ++r)
        G->Store().SetCell(0, r, SavedColumn0[size_t(r)].first, SavedColumn0[size_t(r)].second);
    }
    // A handler that raises still leaves the grid restored and the bracket
    // closed; its exception passes on afterwards.
    std::exception_ptr failure;
    if (BeforeEndUpdate) {
      try {
        BeforeEndUpdate();
      } catch (...) {
        failure = std::current_exception();
      }
    }
    if (!Alive) {
      if (failure) std::rethrow_exception(failure);
      return;
    }
    if (G->FNavigation->KeepScrollOnSort()) G->SetTopRowEx(TopRow);
    if (!Alive) return;
    if (FooterVisible && !G->FFloatingFooter->Visible()) G->FFloatingFooter->SetVisible(true);
    G->SetFixedFooters(FixedFooters);
    G->FClearTextOnly = ClearTextOnly;
    if (Updating) {
      Updating = false;
      G->EndUpdate();
      if (!Alive) return;
    }
    G->UpdateFooter();
    if (G->FSearchFooter->Visible()) G->UpdateSearchPanel();
    // The controls placed in cells follow their rows: the list is read
    // from the cells again, whichever sort moved them.
    if (G->FNumCellControls > 0 || G->FControlList->Count() > 0) G->CellControlsUpdate(true);
    if (failure) std::rethrow_exception(failure);
  }

  TKitStringGrid* G;
  const TComponentGuard Alive;
  TSortBeyondRows Beyond;
  TScratchRowsMark Scratch;
  std::vector<std::pair<QString, TObject*>> SavedColumn0;
  bool KeepColumn0 = false;
  int TopRow = 0;
  bool ClearTextOnly = false;
  int CurrentRow = 0;
  bool FooterVisible = false;
  int FixedFooters = 0;
  int MaxRowCount = 0;
  int OldRowCount = 0;
  bool Updating = false;
  bool Active = false;
};

// ---------------------------------------------------------------------------
// Comparison

// The comparison asks the program (the format, the display texts, a check
// box's state, a custom or raw comparison): a handler that frees the grid
// ends it with 0, and the sort that asked stops there (TRowSortOps).
int TKitStringGrid::CompareCells(int ACol, int Row1, int Row2, TSortDirection Direction) {
  ++FCompares;
  const TComponentGuard alive(this);
  TSortSettings* settings = FSortSettings.get();
  TSortStyle style = settings->AutoFormat() ? ssAutomatic
                     : settings->IgnoreCase() ? ssAlphaNoCase
                                              : settings->DefaultFormat();
  QString prefix, suffix;
  GetFormat(ACol, style, prefix, suffix);
  if (!alive) return 0;
  int result = 1;

  const bool display = settings->SortOnVirtualCells();
  const QString s1 = display ? GetCellEx(ACol, Row1) : GetGridCell(ACol, Row1);
  if (!alive) return 0;
  const QString s2 = display ? GetCellEx(ACol, Row2) : GetGridCell(ACol, Row2);
  if (!alive) return 0;
  // The texts the blank rule looks at (the number styles strip theirs).
  QString t1 = s1, t2 = s2;

  if (style == ssAutomatic) {
    if (HasCellType(ACol, Row1, TCellTypes{ctCheckBox, ctDataCheckBox, ctVirtCheckBox, ctRowCheckBox}))
      style = ssCheckBox;
    else
      style = DetectStyle(s1, s2, settings->IgnoreCase());
  }
  if (style == ssAlphaNumeric || style == ssAlphaNumericNoCase) {
    const auto isNumber = [](const QString& S) {
      const int kind = GetNumberTextType(S);
      return kind == 0 || kind == 1 || kind == 5;
    };
    if (isNumber(s1) && isNumber(s2))
      style = ssNumeric;
    else
      style = style == ssAlphaNumeric ? ssAlphabetic : ssAlphaNoCase;
  }

  switch (style) {
    case ssAlphabetic:
    case ssAlphaCase:
      result = SignOf(CompareStr(s1, s2));
      break;
    case ssAlphaNoCase:
      result = SignOf(CompareText(s1, s2));
      break;
    case ssAnsiAlphaCase:
      result = SignOf(AnsiCompareStr(s1, s2));
      break;
    case ssAnsiAlphaNoCase:
      result = SignOf(AnsiCompareText(s1, s2));
      break;
    case ssNatural:
      result = NaturalCompareText(s1, s2);
      break;
    case ssHTML:
      t1 = GetStrippedCell(ACol, Row1);
      if (!alive) return 0;
      t2 = GetStrippedCell(ACol, Row2);
      if (!alive) return 0;
      result = SignOf(CompareStr(t1, t2));
      break;
    case ssNumeric:
    case ssFinancial: {
      t1 = NumberText(s1, prefix, suffix, style == ssFinancial);
      t2 = NumberText(s2, prefix, suffix, style == ssFinancial);
      double v1 = 0, v2 = 0;
      const bool ok1 = ValFloat(t1, v1) == 0 || s1.isEmpty();
      const bool ok2 = ValFloat(t2, v2) == 0 || s2.isEmpty();
      result = !ok1 && !ok2 ? 0 : SignOf(v1 - v2);
      break;
    }
    case ssDate:
      RemoveFirst(t1, prefix);
      RemoveFirst(t1, suffix);
      RemoveFirst(t2, prefix);
      RemoveFirst(t2, suffix);
      result = SignOf(DateValue(t1) - DateValue(t2));
      break;
    case ssDateTime:
      result = SignOf(DateValue(s1) - DateValue(s2));
      break;
    case ssShortDateEU: result = SignOf(ShortDateValue(s1, true) - ShortDateValue(s2, true)); break;
    case ssShortDateUS: result = SignOf(ShortDateValue(s1, false) - ShortDateValue(s2, false)); break;
    case ssTime:
      result = SignOf(TimeValue(s1) - TimeValue(s2));
      break;
    case ssVarDate:
      result = SignOf(VarDateValue(s1) - VarDateValue(s2));
      break;
    case ssImages: {
      // Compared, not subtracted: indexes far apart overflow a difference.
      const int i1 = CellImageIdx(ACol, Row1), i2 = CellImageIdx(ACol, Row2);
      result = i1 > i2 ? 1 : (i1 < i2 ? -1 : 0);
      break;
    }
    case ssCheckBox: {
      // (Each state asks the program for the box's texts: its handler may
      // free the grid.)
      const TComponentGuard alive(this);
      const bool c1 = SortCheckState(ACol, Row1);
      if (!alive) return 0;
      const bool c2 = SortCheckState(ACol, Row2);
      if (!alive) return 0;
      result = c1 == c2 ? 0 : (c1 ? 1 : -1);
      break;
    }
    case ssCustom: {
      int res = 0;
      if (OnCustomCompare) OnCustomCompare(this, s1, s2, res);
      result = res;
      break;
    }
    case ssRaw: {
      int res = 0;
      if (OnRawCompare) OnRawCompare(this, ACol, Row1, Row2, res);
      result = res;
      break;
    }
    default:
      break;
  }
  if (!alive) return 0;

  if (settings->IgnoreBlanks() && t1.isEmpty() != t2.isEmpty()) {
    // Empty cells go to one end whatever the direction: the caller applies
    // the direction afterwards, so descending reverses the signs here.
    const bool first = settings->BlankPos() == blFirst;
    result = t1.isEmpty() ? (first ? -1 : 1) : (first ? 1 : -1);
    if (Direction == sdDescending) result = -result;
  }
  return result;
}

int TKitStringGrid::CompareRows(int ACol, int Row1, int Row2) {
  const TSortDirection direction = FSortSettings->Direction();
  const bool full = FSortSettings->Full();
  const int last = TotalColCount() - 1;
  const TComponentGuard alive(this);
  for (int c = ACol;; ++c) {
    const int r = FIgnoreColumns->HasValue(c) ? 0 : CompareCells(c, Row1, Row2, direction);
    if (!alive) return 0;
    // Ties go to the columns on the right, never to those on the left.
    if (r != 0 || !full || c >= last) return r;
  }
}

int TKitStringGrid::CompareRowsIndexed(int Index, int Row1, int Row2) {
  const bool full = FSortSettings->Full();
  const TComponentGuard alive(this);
  for (int i = Index; i < FSortIndexes->Count(); ++i) {
    const uint32_t entry = uint32_t(FSortIndexes->Items(i));
    const int column = int(entry & kColumnBits);
    const bool descending = (entry & kDescendingBit) != 0;
    const int r = FIgnoreColumns->HasValue(column)
                      ? 0
                      : CompareCells(column, Row1, Row2, descending ? sdDescending : sdAscending);
    if (!alive) return 0;
    if (r != 0 || !full) return descending ? -r : r;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// The partition sorts

struct TKitStringGrid::TSortRowOrigins {
  int Left = 0;
  int Scratch = -1;
  // Row Left + i holds the content that stood at row Origin[i] when the
  // sort began; the scratch row holds a copy of PivotOrigin's.
  std::vector<int> Origin;
  int PivotOrigin = -1;
  // Per column holding boxes: the state of each row (by its row at the
  // start, less Left) as it was read before anything moved.
  std::map<int, std::vector<uint8_t>> Checked;

  int OriginOf(int Row) const {
    if (Row == Scratch) return PivotOrigin;
    const int i = Row - Left;
    return i >= 0 && i < int(Origin.size()) ? Origin[size_t(i)] : Row;
  }
  void Swap(int A, int B) {
    const int a = A - Left, b = B - Left;
    if (a >= 0 && b >= 0 && std::max(a, b) < int(Origin.size())) std::swap(Origin[size_t(a)], Origin[size_t(b)]);
  }
};

bool TKitStringGrid::SortCheckState(int ACol, int ARow) {
  if (FSortOrigins != nullptr) {
    const int origin = FSortOrigins->OriginOf(ARow);
    const int i = origin - FSortOrigins->Left;
    const auto it = FSortOrigins->Checked.find(ACol);
    if (i >= 0 && i < int(FSortOrigins->Origin.size()))
      return it != FSortOrigins->Checked.end() && it->second[size_t(i)] != 0;
  }
  // Check-box states are asked by real row; a row past the store is its
  // own.
  bool state = false;
  GetCheckBoxState(ACol, ARow < RowCount() ? DisplToRealRow(ARow) : ARow, state);
  return state;
}

bool TKitStringGrid::SortReadsDisplayText() {
  return OnGetDisplText || OnGetDisplWideText || FVirtualCells || FURLShowInText ||
         (FGrouping->ShowGroupCount() && HasNodes());
}

void TKitStringGrid::CopyRowToScratch(int ARow, int AScratch) {
  const int cols = TotalColCount();
  // With display texts the copy holds what the comparison would read, since
  // the scratch rows lie past the normal rows that the display hooks serve.
  const bool displayed = FSortSettings->SortOnVirtualCells() && SortReadsDisplayText();
  // (The shown texts are the program's answers, whose handler may free the
  // grid: the copy ends there, the sort watching for it.)
  const TComponentGuard alive(this);
  for (int c = 0; c < cols; ++c) {
    const QString text = displayed ? GetCellEx(c, ARow) : GetGridCell(c, ARow);
    if (!alive) return;
    Store().SetCell(c, AScratch, text, GetGridObject(c, ARow));
  }
}

void TKitStringGrid::EmptyScratchRows(int FromRow, int Count) {
  // The scratch rows only share references: dropped, never freed.
  for (int r = FromRow; r < FromRow + Count; ++r) Store().ClearRow(r);
}

int TKitStringGrid::SortOrder(bool Indexed, int ACol, int Index, int A, int B) {
  if (Indexed) return CompareRowsIndexed(Index, A, B);
  // (The comparison asks the program, whose handler may free the grid: the
  // direction is read before.)
  const int direction = FSortDir;
  return CompareRows(ACol, A, B) == direction ? 1 : 0;
}

// The partition's steps on the grid's rows: the pivot is copied into the
// middle scratch row, rows change places with SortSwapRows. A step whose
// questions freed the grid ends the partition (TSortGridGone, caught where
// it began) before another step reads the grid.
struct TKitStringGrid::TRowSortOps {
  struct TSortGridGone {};
  TKitStringGrid* G;
  bool Indexed;
  int ACol;
  int Index;
  int Scratch;
  bool RowPivot;
  TSortRowOrigins* Origins;
  const TComponentGuard* Alive;
  int Pivot = 0;
  void SetPivot(int m) {
    G->CopyRowToScratch(m, Scratch);
    Stayed();
    Origins->PivotOrigin = Origins->OriginOf(m);
    Pivot = RowPivot ? m : Scratch;
  }
  bool PivotAfter(int i) { return Stayed(G->SortOrder(Indexed, ACol, Index, Pivot, i)) == 1; }
  bool AfterPivot(int j) { return Stayed(G->SortOrder(Indexed, ACol, Index, j, Pivot)) == 1; }
  bool After(int a, int b) { return Stayed(G->SortOrder(Indexed, ACol, Index, a, b)) == 1; }
  // The single-column sort never exchanges rows that compare equal.
  bool MaySwap(int i, int j) { return Indexed || Stayed(G->CompareRows(ACol, i, j)) != 0; }
  void Swap(int i, int j) {
    G->SortSwapRows(i, j);
    Stayed();
    Origins->Swap(i, j);
  }
  int Stayed(int Result = 0) const {
    if (!*Alive) throw TSortGridGone();
    return Result;
  }
};

void TKitStringGrid::QuickSortRows(int ACol, int Left, int Right) {
  FSortDir = FSortSettings->Direction() == sdDescending ? -1 : 1;
  PartitionSortRows(false, ACol, 0, Left, Right, PartitionBudget(Right - Left + 1));
}

void TKitStringGrid::QuickSortRowsIndexed(int Index, int Left, int Right) {
  PartitionSortRows(true, 0, Index, Left, Right, PartitionBudget(Right - Left + 1));
}

void TKitStringGrid::PartitionSortRows(bool Indexed, int ACol, int Index, int Left, int Right, int Budget) {
  if (Left >= Right) return;
  // Without hooks each row's keys are worked out once and the keys are
  // sorted; the rows then take their places in one pass. The order is the
  // one the rows' own comparison gives.
  const TComponentGuard alive(this);
  if (SortByKeys(Indexed, ACol, Index, Left, Right, Budget) || !alive) return;
  // Only a raw comparison of virtual cells needs the row itself as the
  // pivot (its index, wherever its content moves); the indexed sort never
  // does.
  TSortRowOrigins origins;
  origins.Left = Left;
  origins.Scratch = RowCount() - 2;
  origins.Origin.resize(size_t(Right - Left + 1));
  std::iota(origins.Origin.begin(), origins.Origin.end(), Left);
  // The states of the boxes before anything moves, in every column that
  // holds one in the sorted rows (column 0 with HotmailRowSelect always).
  static const TCellTypes kBoxes{ctCheckBox, ctDataCheckBox, ctVirtCheckBox, ctRowCheckBox, ctTriStateCheckBox};
  const bool hotmail = FMouseActions->HotmailRowSelect();
  const bool records = HasCellProps();
  if (records || hotmail) {
    for (int c = 0; c < TotalColCount(); ++c) {
      bool any = c == 0 && hotmail;
      for (int r = Left; r <= Right && !any && records; ++r) any = HasCellType(c, r, kBoxes);
      if (!any) continue;
      std::vector<uint8_t>& states = origins.Checked[c];
      states.resize(origins.Origin.size());
      for (int r = Left; r <= Right; ++r) {
        bool state = false;
        GetCheckBoxState(c, DisplToRealRow(r), state);
        if (!alive) return;
        states[size_t(r - Left)] = state;
      }
    }
  }
  const kitgridops::TValueRestore<TSortRowOrigins*> active(this, FSortOrigins, &origins);
  TRowSortOps ops{this,
                  Indexed,
                  ACol,
                  Index,
                  RowCount() - 2,
                  !Indexed && FSortSettings->SortOnVirtualCells() && OnGetDisplText && OnRawCompare,
                  &origins,
                  &alive};
  try {
    PartitionSortT(ops, Left, Right, Budget);
  } catch (const TRowSortOps::TSortGridGone&) {
    // A question's handler freed the grid: nothing of it is touched again
    // (the callers ask their own guards).
  }
}

void TKitStringGrid::QuickSortUnSort(int Left, int Right) {
  while (Left < Right) {
    const int pivot = FUnSortRowXRef->Items(Left + (Right - Left) / 2);
    int i = Left, j = Right;
    do {
      while (FUnSortRowXRef->Items(i) < pivot) ++i;
      while (FUnSortRowXRef->Items(j) > pivot) --j;
      if (i <= j) {
        const int a = FUnSortRowXRef->Items(i);
        const int b = FUnSortRowXRef->Items(j);
        if (a != b) {
          SortSwapRows(i, j);
          FUnSortRowXRef->SetItems(i, b);
          FUnSortRowXRef->SetItems(j, a);
        }
        ++i;
        --j;
      }
    } while (j >= i);
    if (j - Left < Right - i) {
      if (Left < j) QuickSortUnSort(Left, j);
      Left = i;
    } else {
      if (i < Right) QuickSortUnSort(i, Right);
      Right = j;
    }
  }
}

void TKitStringGrid::WithScratchRows(const std::function<void(int Rows)>& Sort) {
  const int rows = RowCount();
  // The count's handlers may free the grid.
  const TComponentGuard alive(this);
  TSortBeyondRows beyond;
  TScratchRowsMark scratch;
  SetRowCount(rows + kScratchRows);
  if (!alive) return;
  beyond.Take(Store(), rows, kScratchRows);
  scratch.Set(this, rows);
  const auto end = [&] {
    EmptyScratchRows(rows, kScratchRows);
    scratch.Clear();
    SetRowCount(rows);
    if (alive) beyond.PutBack(Store(), rows);
  };
  try {
    Sort(rows);
  } catch (...) {
    if (alive) end();
    throw;
  }
  if (alive) end();
}

void TKitStringGrid::QuickSort(int Col, int Left, int Right) {
  if (!EndEditBeforeChange()) return;
  WithScratchRows([&](int rows) { QuickSortRows(Col, std::max(Left, 0), std::min(Right, rows - 1)); });
}

void TKitStringGrid::QuickSortIndexed(int Left, int Right) {
  if (!EndEditBeforeChange()) return;
  WithScratchRows([&](int rows) { QuickSortRowsIndexed(0, std::max(Left, 0), std::min(Right, rows - 1)); });
}

// ---------------------------------------------------------------------------
// Whole-grid sorts

void TKitStringGrid::InitSortXRef() {
  FSortRowXRef->Clear();
  FSortXRefReals.clear();
  for (int r = 0; r < RowCount(); ++r) {
    FSortRowXRef->Add(r);
    FSortXRefReals.push_back(RealRowIndex(r));
  }
}

void TKitStringGrid::QSort() {
  if (!EndEditBeforeChange()) return;
  const int column = FSortSettings->Column();
  // A column the grid does not have sorts nothing.
  if (column < 0 || column >= TotalColCount()) return;
  // With nodes (a grouped grid) the rows are sorted inside their nodes, as
  // a header click sorts them: sorting the header and summary rows among
  // the data would put rows under another group's header, and a contracted
  // node's rows would come back under another node.
  // The sort indexes' OnChange (a program may listen there) may free the
  // grid.
  const TComponentGuard alive(this);
  if (HasNodes()) {
    FSortIndexes->Clear();
    if (!alive) return;
    QSortGroupRows(false);
    return;
  }
  if (FSortRowXRef->Count() != RowCount()) InitSortXRef();
  FSortIndexes->Clear();
  if (!alive) return;
  const bool moveRow = FNavigation->MoveRowOnSort();
  TSortRun run(this, true);
  if (!run.Alive) return;
  FSortRow = run.CurrentRow;
  QuickSortRows(column, FixedRows(), run.LastSortRow());
  if (!run.Alive) return;
  if (moveRow) {
    if (FSortRow >= 0 && FSortRow < run.OldRowCount) SetRawRow(FSortRow);
    if (!run.Alive) return;
    if (FSortRow != run.CurrentRow && OnRowChanging) {
      bool allow = true;  // the row has moved already: the answer is not asked
      OnRowChanging(this, run.CurrentRow, FSortRow, allow);
      if (!run.Alive) return;
    }
    // The next cell selected tells of its row again.
    FOldRowSel = -1;
  } else if (run.CurrentRow >= FixedRows() && !FMouseActions->DisjunctRowSelect() &&
             run.CurrentRow < run.OldRowCount) {
    SetRawRow(run.CurrentRow);
  }
  // The row current before the sort, and the one current now, told before
  // the update bracket closes.
  run.Finish([&] {
    if (!moveRow && OnRowChanged) OnRowChanged(this, run.CurrentRow, Row());
  });
}

void TKitStringGrid::QSortIndexed() {
  if (!EndEditBeforeChange()) return;
  if (FSortIndexes->Count() == 0) throw EKitGridError(QStringLiteral("No indexes specified for indexed sort"));
  // Inside the nodes, as QSort.
  if (HasNodes()) {
    QSortGroupRows(true);
    return;
  }
  if (FSortRowXRef->Count() != RowCount()) InitSortXRef();
  const bool moveRow = FNavigation->MoveRowOnSort();
  TSortRun run(this, true);
  if (!run.Alive) return;
  FSortRow = run.CurrentRow;
  QuickSortRowsIndexed(0, FixedRows(), run.LastSortRow());
  if (!run.Alive) return;
  if (moveRow) {
    // The current row's pick went with it: the sort's exchanges carry the
    // picks of the disjunct row selection with their rows.
    if (FSortRow >= 0 && FSortRow < run.OldRowCount) SetRawRow(FSortRow);
    FOldRowSel = -1;
  } else if (run.CurrentRow >= FixedRows() && run.CurrentRow < run.OldRowCount) {
    SetRawRow(run.CurrentRow);
  }
  run.Finish();
}

void TKitStringGrid::QSortGroup() { QSortGroupRows(false); }

void TKitStringGrid::QSortGroupIndexed() { QSortGroupRows(true); }

void TKitStringGrid::QSortGroupRows(bool Indexed) {
  if (!EndEditBeforeChange()) return;
  if (Indexed && FSortIndexes->Count() == 0)
    throw EKitGridError(QStringLiteral("No indexes specified for indexed sort"));
  if (!Indexed && (FSortSettings->Column() < 0 || FSortSettings->Column() >= TotalColCount())) return;
  if (FSortRowXRef->Count() != RowCount()) InitSortXRef();
  TSortRun run(this, false);
  if (!run.Alive) return;
  FSortRow = run.CurrentRow;
  const int first = FixedRows();
  const int end = run.OldRowCount - run.FixedFooters;  // one past the last normal row
  int deepest = -1;
  for (int r = first; r < end; ++r) deepest = std::max(deepest, GetNodeLevel(r));
  if (deepest >= 0) {
    for (int e = first; e < end; ++e) {
      if (GetNodeLevel(e) != deepest) continue;
      TCellGraphic* node = GetCellGraphic(FCellNode->NodeColumn(), e);
      if (node != nullptr && node->CellBoolean()) continue;  // contracted
      // The node's span counts real rows, hidden rows among them: its last
      // shown row is the last display row whose real row lies inside.
      const int span = GetNodeSpan(e);
      int last = e;
      if (span == 0) {
        // Up to the next node row.
        while (last + 1 < end && !IsNode(last + 1)) ++last;
      } else {
        const int realLast = DisplToRealRow(e) + span - 1;
        while (last + 1 < end && DisplToRealRow(last + 1) <= realLast) ++last;
      }
      if (last - e < 2) continue;
      if (Indexed)
        QuickSortRowsIndexed(0, e + 1, last);
      else
        QuickSortRows(FSortSettings->Column(), e + 1, last);
      if (!run.Alive) return;
    }
  }
  if (FNavigation->MoveRowOnSort()) {
    if (FSortRow >= 0 && FSortRow < run.OldRowCount) SetRawRow(FSortRow);
    if (!run.Alive) return;
    if (FSortRow != run.CurrentRow && OnRowChanging) {
      bool allow = true;
      OnRowChanging(this, run.CurrentRow, FSortRow, allow);
      if (!run.Alive) return;
    }
    FOldRowSel = -1;
  } else if (run.CurrentRow >= first && run.CurrentRow < run.OldRowCount) {
    SetRawRow(run.CurrentRow);
  }
  run.Finish();
}

void TKitStringGrid::QUnSort() {
  if (!EndEditBeforeChange()) return;
  // The sort indexes' OnChange may free the grid.
  const TComponentGuard alive(this);
  if (FSortRowXRef->Count() == 0 || HasNodes()) return;
  FUnSortRowXRef->Clear();
  // The cross-reference counts display rows as they were shown when it was
  // made. Rows hidden or shown since (a filter, a narrow-down) keep their
  // real places, so each shown row is given the real row its content stood
  // at then, and the shown rows are put in that order (rows the
  // cross-reference does not know keep their own real row as key).
  const int known = std::min(FSortRowXRef->Count(), int(FSortXRefReals.size()));
  bool reshown = false;
  for (int d = 0; d < std::min(RowCount(), known) && !reshown; ++d)
    reshown = RealRowIndex(d) != FSortXRefReals[size_t(d)];
  int unsortRows = std::min(RowCount(), FSortRowXRef->Count());
  if (reshown) {
    std::vector<int> origin(size_t(TotalRowCount()), -1);
    for (int i = 0; i < known; ++i) {
      const int was = FSortRowXRef->Items(i);
      const int real = FSortXRefReals[size_t(i)];
      if (was >= 0 && was < known && real >= 0 && real < int(origin.size()))
        origin[size_t(real)] = FSortXRefReals[size_t(was)];
    }
    for (int d = 0; d < RowCount(); ++d) {
      const int real = RealRowIndex(d);
      FUnSortRowXRef->Add(real >= 0 && real < int(origin.size()) && origin[size_t(real)] >= 0 ? origin[size_t(real)]
                                                                                              : real);
    }
    unsortRows = RowCount();
  } else {
    for (int i = 0; i < FSortRowXRef->Count(); ++i) FUnSortRowXRef->Add(FSortRowXRef->Items(i));
  }
  std::vector<std::pair<QString, TObject*>> column0;
  const bool keepColumn0 = FSortSettings->NormalCellsOnly() && RawFixedCols() > 0;
  if (keepColumn0)
    for (int r = 0; r < RowCount(); ++r) column0.push_back({GetGridCell(0, r), GetGridObject(0, r)});
  {
    kitgridops::TUpdateGuard update(this);
    // Rows added since the last sort have no entry: only the rows the
    // cross-reference covers go back to their places.
    QuickSortUnSort(0, std::min(unsortRows, FUnSortRowXRef->Count()) - 1);
    // The shown rows stand in their first order: the cross-reference starts
    // again from them.
    if (reshown) InitSortXRef();
    if (FSortSettings->IndexShow()) {
      FSortIndexes->Clear();
      if (!alive) return;
    }
    if (keepColumn0)
      for (int r = 0; r < int(column0.size()) && r < RowCount(); ++r)
        Store().SetCell(0, r, column0[size_t(r)].first, column0[size_t(r)].second);
  }
  FSortSettings->SetColumn(-1);
}

void TKitStringGrid::Sort(int Column, TSortDirection Direction) {
  if (!EndEditBeforeChange()) return;
  FSortSettings->SetColumn(Column);
  FSortSettings->SetDirection(Direction);
  const TComponentGuard alive(this);
  QSort();
  if (!alive) return;
  if (FNumCellControls > 0 || FControlList->Count() > 0) CellControlsUpdate(true);
}

void TKitStringGrid::SortByColumn(int Col) {
  if (!EndEditBeforeChange()) return;
  if (RowCount() <= 1) return;
  FSortSettings->SetColumn(Col);
  QSort();
}

bool TKitStringGrid::SortLine(int Col, int ARow1, int ARow2) {
  if (!EndEditBeforeChange()) return false;
  const int last = TotalColCount() - 1;
  const TComponentGuard alive(this);
  for (int c = Col;; ++c) {
    const int r = CompareCells(c, ARow1, ARow2, FSortSettings->Direction());
    if (!alive) return false;
    if (r == FSortDir) {
      SortSwapRows(ARow1, ARow2);
      return true;
    }
    if (r != 0 || c >= last) return false;
  }
}

TKitStringGrid::TColumnType TKitStringGrid::ColumnType(int ACol) {
  const int r1 = FixedRows();
  const int r2 = r1 + 1;
  if (r2 >= RowCount()) return ctAlpha;
  if (HasCheckBox(ACol, r1) && HasCheckBox(ACol, r2)) return ctBoolean;
  // The shown texts are the program's answers, whose handler may free the
  // grid (or its form): text then.
  const TComponentGuard alive(this);
  const int k1 = GetNumberTextType(GetCellEx(ACol, r1));
  if (!alive) return ctAlpha;
  const int k2 = GetNumberTextType(GetCellEx(ACol, r2));
  if (k1 != k2) return ctAlpha;
  switch (k1) {
    case 0:
      return ctNumeric;
    case 1:
      return ctFloat;
    case 3:
      return ctDate;
    case 4:
      return ctTime;
    default:
      return ctAlpha;
  }
}

// ---------------------------------------------------------------------------
// TSortSettings: removal and the one-line text form

void TSortSettings::Remove() {
  SetColumn(-1);
  if (FOwner == nullptr) return;
  // The sort indexes' OnChange may free the grid, and these settings with it.
  const TComponentGuard alive(FOwner);
  FOwner->SortIndexes()->Clear();
  if (!alive) return;
  if (FOwner->FixedRows() > 0) FOwner->RepaintRow(FOwner->FixedRows() - 1);
}

QString TSortSettings::SaveToString() const {
  if (FIndexShow) return QStringLiteral("i;") + (FOwner ? FOwner->SortIndexes()->SaveToString() : QString());
  return (FDirection == sdAscending ? QStringLiteral("u") : QStringLiteral("d")) + QString::number(FColumn);
}

void TSortSettings::LoadFromString(const QString& Value) {
  if (Value.isEmpty()) return;
  SetShow(true);
  if (Value.size() < 2) throw Exception(QStringLiteral("Invalid sort settings specifier"));
  const int columns = FOwner != nullptr ? FOwner->TotalColCount() : 0;
  if (Value.contains(QStringLiteral("i;"))) {
    FIndexShow = true;
    const QString rest = Value.mid(2);
    if (rest.isEmpty() || FOwner == nullptr) return;
    TSortIndexList* list = FOwner->SortIndexes();
    // The list's OnChange may free the grid, and these settings with it.
    const TComponentGuard alive(FOwner);
    TKitStringGrid* owner = FOwner;
    list->Clear();
    if (!alive) return;
    for (const QString& entry : rest.split(u';')) {
      if (entry.size() < 2) continue;
      int column = 0;
      // An entry naming no column of the grid is left out.
      if (!TryStrToInt(entry.mid(1), column) || column < 0 || column >= columns) continue;
      list->AddIndex(column, entry[0] == u'u');
      if (!alive) return;
    }
    owner->QSortIndexed();
    return;
  }
  FIndexShow = false;
  FDirection = Value.contains(u'u') ? sdAscending : sdDescending;
  int column = 0;
  if (!TryStrToInt(Value.mid(1), column)) return;
  // A column the grid does not have leaves the order as it was.
  if (column < -1 || column >= columns) return;
  SetColumn(column);
  if (FOwner != nullptr) FOwner->QSort();
}
