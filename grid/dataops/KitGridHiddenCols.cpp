// Hidden columns: a hidden column leaves the column count and the display,
// its cells stay at their real position in the store (behind the visible
// columns' data when it is the last), its width is kept for its return.
// ColWidths is indexed by display column, so hiding shifts the widths right
// of the column one place left and showing shifts them back.

#include "grid/model/KitGrid.h"

bool TKitStringGrid::IsHiddenColumn(int ColIndex) const {
  return ColIndex >= 0 && size_t(ColIndex) < FVisibleCol.size() && !FVisibleCol[size_t(ColIndex)];
}

int TKitStringGrid::DisplToRealCol(int c) const {
  if (FNumHidden == 0 || c < 0 || c >= TotalColCount()) return c;
  int seen = -1;
  for (size_t i = 0; i < FVisibleCol.size(); ++i) {
    if (FVisibleCol[i]) ++seen;
    if (seen == c) return int(i);
  }
  return c;
}

int TKitStringGrid::RealToDisplCol(int c) const {
  if (FNumHidden == 0 || c < 0 || c >= TotalColCount()) return c;
  int hidden = 0;
  for (int i = 0; i < c && size_t(i) < FVisibleCol.size(); ++i)
    if (!FVisibleCol[size_t(i)]) ++hidden;
  return c - hidden;
}

int TKitStringGrid::ShownColOfStored(int ACol, int ARow) const {
  if (ACol < 0 || ACol >= TotalColCount()) return ACol;
  if (!IsHiddenColumn(ACol)) return RealToDisplCol(ACol);
  // The base cell of an area holds the area's text, shown in the first
  // shown column of the area (a cell the area covers shows nothing).
  if (ARow < 0 || !IsMergedCell(ACol, ARow) || BaseCell(ACol, ARow) != TPoint(ACol, ARow)) return -1;
  const int last = std::min(ACol + CellSpan(ACol, ARow).X, TotalColCount() - 1);
  for (int c = ACol + 1; c <= last; ++c)
    if (!IsHiddenColumn(c)) return RealToDisplCol(c);
  return -1;
}

void TKitStringGrid::HideColumns(int FromCol, int ToCol) {
  // The in-place editor ends first, its value stored in its own cell.
  if (!EndEditBeforeChange()) return;
  bool changed = false;
  for (int c = std::max(FromCol, 0); c <= ToCol; ++c) {
    if (c >= TotalColCount() || IsHiddenColumn(c) || ColCount() <= 1) continue;
    const int d = RealToDisplCol(c);
    FAllColWidths[size_t(c)] = ColWidths(d);
    for (int i = d; i < ColCount() - 1; ++i) SetColWidths(i, ColWidths(i + 1));
    // The remembered (suppressed) widths are kept by display column too:
    // the ones right of the column move left with their columns.
    if (d < FSuppressColSizes->Count()) FSuppressColSizes->Delete(d);
    // So are the column picks: the hidden column gives its pick up (it comes
    // back unpicked), the ones right of it move left with their columns.
    if (d < FColSelect->Count()) FColSelect->Delete(d);
    CellPicksColumnsShifted(d, -1);
    ++FNumHidden;
    FVisibleCol[size_t(c)] = false;
    // The width a resize scales the shown columns against is the grid's
    // less its inner vertical lines: one line fewer.
    if (FOrigClientWidth > 0 && Options().Contains(goVertLine)) ++FOrigClientWidth;
    if (Col() >= ColCount() - 1 && Col() > 0) SetCol(Col() - 1);
    const bool parked = FSelHidden;
    if (parked) UnHideSelection();
    SetColCount(ColCount() - 1);
    if (parked) HideSelection();
    changed = true;
  }
  if (changed) Invalidate();
}

void TKitStringGrid::UnHideColumns(int FromCol, int ToCol) {
  if (!EndEditBeforeChange()) return;
  if (ComponentState().Contains(csDestroying)) return;
  bool changed = false;
  for (int c = std::max(FromCol, 0); c <= ToCol; ++c) {
    if (!IsHiddenColumn(c)) continue;
    --FNumHidden;
    FVisibleCol[size_t(c)] = true;
    if (FOrigClientWidth > 0 && Options().Contains(goVertLine)) --FOrigClientWidth;
    SetColCount(ColCount() + 1);
    const int d = RealToDisplCol(c);
    for (int i = ColCount() - 1; i > d; --i) SetColWidths(i, ColWidths(i - 1));
    SetColWidths(d, FAllColWidths[size_t(c)]);
    if (d < FColSelect->Count()) FColSelect->Insert(d, nullptr);
    CellPicksColumnsShifted(d, 1);
    // SetColCount appended an entry at the end; it belongs at the shown
    // column's place, so the ones right of it move back with their columns.
    if (FSuppressColSizes->Count() == ColCount()) {
      FSuppressColSizes->Delete(ColCount() - 1);
      FSuppressColSizes->Insert(d, FAllColWidths[size_t(c)] != 0 ? FAllColWidths[size_t(c)] : DefaultColWidth());
    }
    changed = true;
  }
  if (changed) Invalidate();
}

void TKitStringGrid::UnHideColumnsAll() { UnHideColumns(0, ColCount() + FNumHidden - 1); }
