// Operations by selection and by content: removing or hiding the selected
// (or unselected) rows and columns, trimming and colouring rectangles of
// cells, merging runs of equal neighbouring cells and splitting merged
// areas, joining two columns, and finding a cell by its exact text.

#include <algorithm>

#include "grid/dataops/KitGridRowOpsSupport.h"
#include "grid/model/KitGrid.h"
#include "platform/rtl/ComponentGuard.h"

using kitgridops::TUpdateGuard;

// ---------------------------------------------------------------------------
// Removal and hiding

void TKitStringGrid::RemoveSelectedRows() {
  if (!EndEditBeforeChange()) return;
  TUpdateGuard update(this);
  if (FMouseActions->DisjunctRowSelect()) {
    std::vector<int> selected;
    for (int displayRow = FixedRows(); displayRow <= RowCount() - FFixedFooters - 1; ++displayRow)
      if (DisplayRowSelected(displayRow)) selected.push_back(displayRow);
    // From the last selected row up: each run of neighbouring rows goes in
    // one removal.
    int i = int(selected.size()) - 1;
    while (i >= 0) {
      int first = selected[size_t(i)];
      int length = 1;
      while (i - length >= 0 && selected[size_t(i - length)] == first - 1) {
        --first;
        ++length;
      }
      RemoveRowRange(first, length);
      i -= length;
    }
    ClearRowSelectList();
    return;
  }
  const TGridRect sel = Selection();
  const int top = std::min(sel.Top, sel.Bottom);
  const int bottom = std::max(sel.Top, sel.Bottom);
  for (int r = bottom; r >= top; --r)
    if (r >= 0 && r < RowCount()) RemoveRowRange(r, 1);
}

void TKitStringGrid::RemoveUnSelectedRows() {
  if (!EndEditBeforeChange()) return;
  TUpdateGuard update(this);
  if (FMouseActions->DisjunctRowSelect()) {
    for (int displayRow = RowCount() - FFixedFooters - 1; displayRow >= FixedRows(); --displayRow)
      if (!DisplayRowSelected(displayRow)) RemoveRowRange(displayRow, 1);
  } else {
    const TGridRect sel = Selection();
    const int top = std::min(sel.Top, sel.Bottom);
    const int bottom = std::max(sel.Top, sel.Bottom);
    if (bottom + 1 < RowCount()) RemoveRows(bottom + 1, RowCount() - bottom - 1);
    if (FixedRows() < top) RemoveRows(FixedRows(), top - FixedRows());
  }
  // Only a persistent selection picks every row that stays; the picks of
  // HotmailRowSelect alone (kept by real row as well) are cleared.
  if (FMouseActions->RowSelectPersistent()) SelectRows(FixedRows(), RowCount() - FixedRows());
  else ClearRowSelectList();
}

void TKitStringGrid::RemoveDisplayCols(const std::vector<int>& DisplayCols) {
  std::vector<int> realCols;
  for (int displayCol : DisplayCols)
    if (displayCol >= 0 && displayCol < ColCount()) realCols.push_back(DisplToRealCol(displayCol));
  std::sort(realCols.begin(), realCols.end(), std::greater<int>());
  realCols.erase(std::unique(realCols.begin(), realCols.end()), realCols.end());
  TUpdateGuard update(this);
  for (int realCol : realCols) RemoveCols(realCol, 1);
}

// The selection names display columns; RemoveCols takes real ones. The
// disjunct column list (ColSelect) is kept by display column.
void TKitStringGrid::RemoveSelectedCols() {
  if (!EndEditBeforeChange()) return;
  std::vector<int> displayCols;
  if (FMouseActions->DisjunctColSelect()) {
    for (int displayCol = ColCount() - 1; displayCol >= FixedCols(); --displayCol) {
      if (!GetColSelect(displayCol)) continue;
      displayCols.push_back(displayCol);
      if (displayCol < FColSelect->Count()) FColSelect->Delete(displayCol);
    }
  } else {
    const TGridRect sel = Selection();
    const int left = std::min(sel.Left, sel.Right);
    const int right = std::max(sel.Left, sel.Right);
    if (left >= 0 && right < ColCount())
      for (int displayCol = left; displayCol <= right; ++displayCol) displayCols.push_back(displayCol);
  }
  RemoveDisplayCols(displayCols);
}

void TKitStringGrid::RemoveUnSelectedCols() {
  if (!EndEditBeforeChange()) return;
  std::vector<int> displayCols;
  if (FMouseActions->DisjunctColSelect()) {
    for (int displayCol = ColCount() - 1; displayCol >= FixedCols(); --displayCol) {
      if (GetColSelect(displayCol)) continue;
      displayCols.push_back(displayCol);
      if (displayCol < FColSelect->Count()) FColSelect->Delete(displayCol);
    }
  } else {
    const TGridRect sel = Selection();
    const int left = std::min(sel.Left, sel.Right);
    const int right = std::max(sel.Left, sel.Right);
    // The shown columns right and left of the selection; hidden columns
    // are neither selected nor unselected and stay.
    for (int displayCol = right + 1; displayCol < ColCount(); ++displayCol) displayCols.push_back(displayCol);
    for (int displayCol = FixedCols(); displayCol < left; ++displayCol) displayCols.push_back(displayCol);
  }
  RemoveDisplayCols(displayCols);
  ClearColSelect();
}

void TKitStringGrid::HideRowsBySelection(bool Selected) {
  if (!EndEditBeforeChange()) return;
  TUpdateGuard update(this);
  TIntList rows(0, 0);
  for (int displayRow = FixedRows(); displayRow <= RowCount() - FFixedFooters - 1; ++displayRow)
    if (DisplayRowSelected(displayRow) == Selected) rows.Add(displayRow);
  if (rows.Count() == 0) return;
  const int level = FFilterLevel;
  HideRowList(&rows);
  if (FFilterLevel > level) FSelectionHideLevels.push_back(level);
}

// ---------------------------------------------------------------------------
// Trimming and colouring

void TKitStringGrid::TrimRect(int ACol1, int ARow1, int ACol2, int ARow2) {
  if (!EndEditBeforeChange()) return;
  // The shown texts are the program's answers, whose handler may free the
  // grid (or its form): the trim ends there.
  const TComponentGuard alive(this);
  for (int r = ARow1; r <= ARow2; ++r) {
    for (int c = ACol1; c <= ACol2; ++c) {
      const int rc = FSaveHiddenCells ? DisplToRealCol(c) : c;
      const QString text = GetCellEx(rc, r);
      if (!alive) return;
      qsizetype from = 0, to = text.size();
      while (from < to && text[from].unicode() <= 32) ++from;
      while (to > from && text[to - 1].unicode() <= 32) --to;
      if (from != 0 || to != text.size()) SetCellEx(rc, r, text.mid(from, to - from));
      // (A scroll bar fitted to the cell's text measures it: the program's
      // answer again.)
      if (!alive) return;
    }
  }
}

void TKitStringGrid::ColorRect(int ACol1, int ARow1, int ACol2, int ARow2, TColor AColor) {
  for (int r = ARow1; r <= ARow2; ++r)
    for (int c = ACol1; c <= ACol2; ++c) SetColors(c, r, AColor);
}

// ---------------------------------------------------------------------------
// Merging and splitting by content

// The merges by content take display columns (what is shown); merged areas
// are kept by real column, so each cell is read and merged at its real
// column, and a run of a row ends at a hidden column: an area never takes
// in a hidden cell.

void TKitStringGrid::MergeCells(int c, int r, int spanx, int spany) {
  if (!EndEditBeforeChange()) return;
  TBaseGrid::MergeCells(c, r, spanx, spany);
}

void TKitStringGrid::SplitCells(int c, int r) {
  if (!EndEditBeforeChange()) return;
  // An area over the rows of a contracted node reads a row span of 0 on its
  // first row, and its other rows are hidden: they are split through their
  // real rows as well, or once the node opens they would point at a base
  // that no longer covers them (and show its text for their own).
  int firstCol = 0, lastCol = -1, baseRealRow = 0, lastRealRow = -1;
  if (TCellProperties* rec = FindCellProperties(c, r)) {
    const TPoint base = rec->BaseCellOf(c, r);
    TCellProperties* baseRec = FindCellProperties(base.X, base.Y);
    if (baseRec != nullptr && baseRec->MergeCollaps() && baseRec->RawCellSpanY() > 0) {
      firstCol = base.X;
      lastCol = std::min(base.X + std::max(baseRec->CellSpanX(), 0), TotalColCount() - 1);
      baseRealRow = DisplToRealRow(base.Y);
      lastRealRow = std::min(baseRealRow + baseRec->RawCellSpanY(), TotalRowCount() - 1);
    }
  }
  TBaseGrid::SplitCells(c, r);
  for (int realRow = baseRealRow + 1; realRow <= lastRealRow; ++realRow)
    for (int col = firstCol; col <= lastCol; ++col)
      if (TCellProperties* cell = RealRowCellProperties(col, realRow, false)) {
        cell->SetIsBaseCell(true);
        cell->SetCellSpanX(-1);
        cell->SetCellSpanY(-1);
      }
}

void TKitStringGrid::MergeColumnCells(int ColIndex, bool MainMerge) {
  if (!EndEditBeforeChange()) return;
  const int first = FixedRows();
  const int last = RowCount() - FFixedFooters - 1;
  if (ColIndex < 0 || ColIndex >= ColCount() || last < first) return;
  const int realCol = DisplToRealCol(ColIndex);
  // The shown texts are the program's answers, whose handler may free the
  // grid (or its form): the merge ends there.
  const TComponentGuard alive(this);
  int start = first;
  int length = 1;
  for (int r = first + 1; r <= last; ++r) {
    const QString text = GetCellEx(realCol, r);
    if (!alive) return;
    const QString above = GetCellEx(realCol, r - 1);
    if (!alive) return;
    if (text == above && (MainMerge || RowSpanIdentical(r, r - 1))) {
      ++length;
    } else {
      if (length > 1) MergeCells(realCol, start, 1, length);
      start = r;
      length = 1;
    }
  }
  if (length > 1) MergeCells(realCol, start, 1, length);
}

void TKitStringGrid::MergeRowCells(int RowIndex, bool MainMerge) {
  if (!EndEditBeforeChange()) return;
  const int first = FixedCols();
  const int last = ColCount() - FFixedRightCols - 1;
  if (RowIndex < 0 || RowIndex >= RowCount() || last < first) return;
  int start = DisplToRealCol(first);
  int length = 1;
  // The shown texts are the program's answers, whose handler may free the
  // grid (or its form): the merge ends there.
  const TComponentGuard alive(this);
  const auto sameText = [&](int RealCol, int RealBefore) {
    const QString text = GetCellEx(RealCol, RowIndex);
    return alive && text == GetCellEx(RealBefore, RowIndex);
  };
  for (int displayCol = first + 1; displayCol <= last; ++displayCol) {
    const int realCol = DisplToRealCol(displayCol), realBefore = DisplToRealCol(displayCol - 1);
    const bool same = realCol == realBefore + 1 && sameText(realCol, realBefore);
    if (!alive) return;
    if (same && (MainMerge || ColSpanIdentical(realCol, realBefore))) {
      ++length;
    } else {
      MergeCells(start, RowIndex, length, 1);
      start = realCol;
      length = 1;
    }
  }
  MergeCells(start, RowIndex, length, 1);
}

void TKitStringGrid::SplitColumnCells(int ColIndex) {
  if (!EndEditBeforeChange()) return;
  if (ColIndex < 0 || ColIndex >= ColCount()) return;
  const int realCol = DisplToRealCol(ColIndex);
  int r = 0;
  while (r < RowCount() - FFixedFooters - 1) {
    if (IsYMergedCell(realCol, r)) {
      const TPoint base = BaseCell(realCol, r);
      const TPoint span = CellSpan(base.X, base.Y);
      SplitCells(base.X, base.Y);
      r = base.Y + std::max(span.Y, 0) + 1;
    } else {
      ++r;
    }
  }
}

void TKitStringGrid::SplitRowCells(int RowIndex) {
  if (!EndEditBeforeChange()) return;
  if (RowIndex < 0 || RowIndex >= RowCount()) return;
  // Real columns up to the real column of the display bound (hidden ones
  // in between included).
  const int displayEnd = ColCount() - FFixedRightCols - 1;
  const int realEnd = displayEnd <= 0 ? displayEnd : DisplToRealCol(displayEnd);
  int c = 0;
  while (c < realEnd) {
    if (IsMergedCell(c, RowIndex)) {
      const TPoint base = BaseCell(c, RowIndex);
      const TPoint span = CellSpan(base.X, base.Y);
      SplitCells(base.X, base.Y);
      c = base.X + std::max(span.X, 0) + 1;
    } else {
      ++c;
    }
  }
}

void TKitStringGrid::SplitAllCells() {
  if (!EndEditBeforeChange()) return;
  // Every real column, hidden ones too.
  // An area of one column over a contracted node's rows reads as no merged
  // cell on its first row: its stored row span tells.
  const auto contractedArea = [this](int c, int r) {
    const TCellProperties* rec = FindCellProperties(c, r);
    return rec != nullptr && rec->IsBaseCell() && rec->MergeCollaps() && rec->RawCellSpanY() > 0;
  };
  for (int r = 0; r < RowCount(); ++r)
    for (int c = 0; c < TotalColCount(); ++c)
      if (IsMergedCell(c, r) || contractedArea(c, r)) {
        const TPoint base = BaseCell(c, r);
        SplitCells(base.X, base.Y);
      }
}

void TKitStringGrid::MergeCols(int ColIndex1, int ColIndex2, const QString& Separator) {
  if (!EndEditBeforeChange()) return;
  // Real columns, as RemoveCols takes them.
  const int realCol1 = ColIndex1, realCol2 = ColIndex2;
  if (realCol1 < 0 || realCol2 < 0 || realCol1 >= TotalColCount() || realCol2 >= TotalColCount() ||
      realCol1 == realCol2)
    return;
  // Trimmed as TrimRect trims: blanks and control characters (code 32 and
  // below) at both ends; other white space stays.
  const auto trimmed = [](const QString& Text) {
    qsizetype from = 0, to = Text.size();
    while (from < to && Text[from].unicode() <= 32) ++from;
    while (to > from && Text[to - 1].unicode() <= 32) --to;
    return Text.mid(from, to - from);
  };
  // Every row, hidden ones included (by real row): the removal below takes
  // column 2 out of hidden rows as well. The shown texts are the program's
  // answers, whose handler may free the grid (or its form): the merge ends
  // there.
  const TComponentGuard alive(this);
  for (int realRow = FixedRows(); realRow < TotalRowCount(); ++realRow) {
    const QString first = GetCellByRealRow(realCol1, realRow);
    if (!alive) return;
    const QString second = GetCellByRealRow(realCol2, realRow);
    if (!alive) return;
    SetCellByRealRow(realCol1, realRow, trimmed(first + Separator + second));
    // (A scroll bar fitted to the cell's text measures it: the program's
    // answer again.)
    if (!alive) return;
  }
  RemoveCols(realCol2, 1);
}

bool TKitStringGrid::IsCell(const QString& SubStr, int& ACol, int& ARow) {
  // The shown texts are the program's answers, whose handler may free the
  // grid (or its form): nothing is found then.
  const TComponentGuard alive(this);
  for (int r = 0; r < RowCount(); ++r)
    for (int c = 0; c < ColCount(); ++c) {
      const QString text = GetCellEx(RealColIndex(c), r);
      if (!alive) return false;
      if (text == SubStr) {
        ACol = c;
        ARow = r;
        return true;
      }
    }
  return false;
}
