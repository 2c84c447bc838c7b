// The framework grid's geometry: where cells are, which cell is under a
// point, how far the view can scroll, and the scroll bars with their 0..127
// thumb.

#include <algorithm>

#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Grids.h"

using GridsDetail::TGridAxis;

namespace {
// Scroll bars run from 0 to this value whatever the cell count, and UpdateScrollPos and
// ModifyScrollBar map between it and the top-left cell. For example, with 1 fixed row and a
// largest top row of 128, top row 65 sets the thumb to 64, and thumb 64 scrolls back to row 65.
constexpr int kThumbRange = 127;
}

// A column's horizontal advance includes the vertical grid line after it, so this width depends on
// the vertical-line options and is 0 when neither is set; VertLineWidth is the same for rows and
// horizontal lines.
int TCustomGrid::HorzLineWidth() const {
  return FOptions.Contains(goVertLine) || FOptions.Contains(goFixedVertLine) ? FGridLineWidth : 0;
}

int TCustomGrid::VertLineWidth() const {
  return FOptions.Contains(goHorzLine) || FOptions.Contains(goFixedHorzLine) ? FGridLineWidth : 0;
}

// The axes count these widths into their offsets, so this must run again whenever the options or
// FGridLineWidth change, or every position below will be off by the lines.
void TCustomGrid::SyncLineWidths() {
  FCols.SetLineWidth(HorzLineWidth());
  FRows.SetLineWidth(VertLineWidth());
}

// Works out one axis of the view from FTopLeft and the client size. FixedBoundary is where the
// scrolled part starts, capped at INT32_MAX / 2 so it still fits an int. The remaining fields are
// measured from the first scrolled cell, whose offset is base.
TCustomGrid::TAxisInfo TCustomGrid::CalcAxis(bool Horz) const {
  const TGridAxis& axis = Axis(Horz);
  TAxisInfo info;
  info.Line = axis.LineWidth();
  info.FixedCellCount = Horz ? FFixedCols : FFixedRows;
  info.GridCellCount = axis.Count();
  info.FixedBoundary = int(std::min<int64_t>(axis.Offset(info.FixedCellCount), INT32_MAX / 2));
  info.GridExtent = Horz ? ClientWidth() : ClientHeight();
  info.FirstGridCell = Horz ? FTopLeft.X : FTopLeft.Y;
  const int first = info.FirstGridCell;
  const int64_t base = axis.Offset(first);
  const int64_t avail = int64_t(info.GridExtent) - info.FixedBoundary;
  const int64_t rest = axis.Total() - base;
  // No room, or nothing after the first cell: no cell is visible (first - 1). LastFullVisibleCell
  // still stays at first, so the counts stay at least 1.
  if (avail <= 0 || rest <= 0) {
    info.LastVisibleCell = first - 1;
    info.LastFullVisibleCell = first;
    info.GridBoundary = std::min(info.FixedBoundary, info.GridExtent);
    info.FullVisBoundary = info.GridBoundary;
    return info;
  }
  // The last item reached by the view, and the last one wholly in it.
  int last = axis.ItemAt(base + std::min(avail, rest) - 1);
  // A failed lookup, or a rest that fits entirely, means the last item of the axis is the last one
  // reached.
  if (last < 0) last = info.GridCellCount - 1;
  if (avail >= rest) last = info.GridCellCount - 1;
  info.LastVisibleCell = last;
  // A cell whose own pixels fit is wholly shown even when its line does not.
  int full = last;
  // With 129 pixels of room, 64-pixel cells and a 1-pixel line, the second cell ends at 130, which
  // is not above 129 + 1, so it counts as wholly shown.
  if (axis.Offset(last + 1) - base > avail + info.Line) --full;
  info.LastFullVisibleCell = std::max(full, first);
  // Both boundaries are capped at the client edge, so a clipped last cell ends the grid exactly at
  // the window's side.
  info.GridBoundary = int(info.FixedBoundary + std::min(axis.Offset(last + 1) - base, avail));
  info.FullVisBoundary = int(info.FixedBoundary + std::min(axis.Offset(full + 1) - base, avail));
  if (full < first) info.FullVisBoundary = info.FixedBoundary;
  return info;
}

// Returns the smallest first scrolled cell that still shows Last wholly, with its trailing line
// allowed to fall outside. For example, with a 200-pixel client, fixed items ending at 65 and a
// 1-pixel line, the room is 136. If Last ends at 390, the target is 254, and the first item
// starting at or after 254 is chosen.
int TCustomGrid::CalcMaxCell(bool Horz, int Last) const {
  const TGridAxis& axis = Axis(Horz);
  const int fixed = Horz ? FFixedCols : FFixedRows;
  if (Last < fixed) return fixed;
  // The room of the scrolled area; the last item's line may fall outside.
  const int64_t avail =
      int64_t(Horz ? ClientWidth() : ClientHeight()) - axis.Offset(fixed) + axis.LineWidth();
  const int64_t end = axis.Offset(Last + 1);
  // With no room at all, Last itself goes first.
  if (avail <= 0) return Last;
  const int64_t target = end - avail;
  // Everything up to Last fits after the fixed items, so no scrolling is needed.
  if (target <= axis.Offset(fixed)) return fixed;
  const int j = axis.ItemAt(target);
  if (j < 0) return Last;
  const int first = axis.Offset(j) >= target ? j : j + 1;
  return std::clamp(first, fixed, Last);
}

int TCustomGrid::CalcMaxTopLeft(bool Horz) const { return CalcMaxCell(Horz, Axis(Horz).Count() - 1); }

TGridCoord TCustomGrid::MaxTopLeft() const { return TGridCoord{CalcMaxTopLeft(true), CalcMaxTopLeft(false)}; }

// Finds the client-area edge of an item, before any mirroring. Fixed items sit at their own
// offsets, and scrolled items are shifted by FixedBoundary minus the first scrolled offset. Hidden
// items, items scrolled out, and items starting at or past the extent give false.
bool TCustomGrid::LinePos(const TAxisInfo& Info, const TGridAxis& Axis, int Index, int& Pos) const {
  if (Index < 0 || Index >= Axis.Count() || Axis.IsHidden(Index)) return false;
  int64_t p;
  if (Index < Info.FixedCellCount) {
    p = Axis.Offset(Index);
  } else if (Index >= Info.FirstGridCell && Index <= Info.LastVisibleCell) {
    p = Info.FixedBoundary + Axis.Offset(Index) - Axis.Offset(Info.FirstGridCell);
  } else {
    return false;
  }
  if (p >= Info.GridExtent) return false;
  Pos = int(p);
  return true;
}

TRect TCustomGrid::RawCellRect(int ACol, int ARow) const {
  const TAxisInfo h = CalcAxis(true);
  const TAxisInfo v = CalcAxis(false);
  int x = 0, y = 0;
  // Either coordinate out of view gives an empty rectangle, which ShowEditor and UpdateEdit use as
  // "not shown". Size leaves out the grid line.
  if (!LinePos(h, FCols, ACol, x) || !LinePos(v, FRows, ARow, y)) return TRect();
  return TRect(x, y, x + FCols.Size(ACol), y + FRows.Size(ARow));
}

// This is the inverse of LinePos. A point in the fixed part maps only onto a fixed item, otherwise
// it gives -1. A point past the boundary is shifted back into axis offsets.
int TCustomGrid::CoordFromPoint(const TAxisInfo& Info, const TGridAxis& Axis, int Pos) const {
  if (Pos < 0) return -1;
  if (Pos < Info.FixedBoundary) {
    const int item = Axis.ItemAt(Pos);
    return item >= 0 && item < Info.FixedCellCount ? item : -1;
  }
  return Axis.ItemAt(int64_t(Pos) - Info.FixedBoundary + Axis.Offset(Info.FirstGridCell));
}

TGridCoord TCustomGrid::MouseCoord(int X, int Y) const {
  // Mirrored grids compute in unmirrored coordinates, so X is flipped before the lookup.
  if (UseRightToLeftAlignment()) X = MirrorX(X);
  TGridCoord c{CoordFromPoint(CalcAxis(true), FCols, X), CoordFromPoint(CalcAxis(false), FRows, Y)};
  // A miss on either axis makes the whole coordinate {-1, -1}.
  if (c.X < 0 || c.Y < 0) c = TGridCoord{-1, -1};
  return c;
}

void TCustomGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const {
  const TGridCoord c = MouseCoord(X, Y);
  ACol = c.X;
  ARow = c.Y;
}

int TCustomGrid::VisibleColCount() const {
  const TAxisInfo h = CalcAxis(true);
  return std::max(h.LastFullVisibleCell - h.FirstGridCell + 1, 1);
}

int TCustomGrid::VisibleRowCount() const {
  const TAxisInfo v = CalcAxis(false);
  return std::max(v.LastFullVisibleCell - v.FirstGridCell + 1, 1);
}

int TCustomGrid::GridWidth() const { return CalcAxis(true).GridBoundary; }

int TCustomGrid::GridHeight() const { return CalcAxis(false).GridBoundary; }

// One less than the visible count: with first 1 and last wholly shown 5, this gives 4 while
// VisibleColCount gives 5.
int TCustomGrid::PageCount(bool Horz) const {
  const TAxisInfo info = CalcAxis(Horz);
  return std::max(info.LastFullVisibleCell - info.FirstGridCell, 1);
}

// Builds the bounding pixel rectangle of the shown parts of a cell range. Each axis has two runs,
// the fixed items and the visible scrolled items, and Stop includes the line after the last item.
// The result is empty when either axis shows none of the range.
TRect TCustomGrid::BoxRect(const TGridRect& ARect) const {
  TRect result;
  auto span = [&](bool Horz, int First, int Last, int& Start, int& Stop) {
    const TAxisInfo info = CalcAxis(Horz);
    const TGridAxis& axis = Axis(Horz);
    First = std::max(First, 0);
    Last = std::min(Last, axis.Count() - 1);
    Start = INT32_MAX;
    Stop = INT32_MIN;
    auto add = [&](int a, int b) {
      if (a > b) return;
      int p = 0;
      // The first item of the run that is in view.
      for (int i = a; i <= b; ++i) {
        if (LinePos(info, axis, i, p)) {
          Start = std::min(Start, p);
          break;
        }
      }
      for (int i = b; i >= a; --i) {
        if (LinePos(info, axis, i, p)) {
          Stop = std::max(Stop, p + std::max(axis.Size(i), 0) + info.Line);
          break;
        }
      }
    };
    add(First, std::min(Last, info.FixedCellCount - 1));
    add(std::max(First, info.FirstGridCell), std::min(Last, info.LastVisibleCell));
    return Start < Stop;
  };
  int l, r, t, b;
  if (!span(true, ARect.Left, ARect.Right, l, r) || !span(false, ARect.Top, ARect.Bottom, t, b)) return result;
  return TRect(l, t, r, b);
}

// --- scrolling ------------------------------------------------------------------

void TCustomGrid::MoveTopLeft(int ALeft, int ATop) {
  // Only the cell count bounds the values here; callers clamp to MaxTopLeft themselves. The change
  // is reported only when something moves.
  ALeft = std::clamp(ALeft, FFixedCols, ColCount() - 1);
  ATop = std::clamp(ATop, FFixedRows, RowCount() - 1);
  if (ALeft == FTopLeft.X && ATop == FTopLeft.Y) return;
  const TGridCoord old = FTopLeft;
  FTopLeft = TGridCoord{ALeft, ATop};
  TopLeftMoved(old);
}

// Thumbs first, then pixels, then TopLeftChanged. If the old first column sits at 300 and the new
// one at 430, dx is -130, and the contents move 130 pixels left.
void TCustomGrid::TopLeftMoved(const TGridCoord& OldTopLeft) {
  UpdateScrollPos();
  // The pixels between the old and the new first scrolled cells.
  const int64_t dx = FCols.Offset(OldTopLeft.X) - FCols.Offset(FTopLeft.X);
  const int64_t dy = FRows.Offset(OldTopLeft.Y) - FRows.Offset(FTopLeft.Y);
  ScrollData(int(std::clamp<int64_t>(dx, -INT32_MAX / 2, INT32_MAX / 2)),
             int(std::clamp<int64_t>(dy, -INT32_MAX / 2, INT32_MAX / 2)));
  TopLeftChanged();
}

void TCustomGrid::ScrollData(int DX, int DY) {
  if (!HandleAllocated() || FUpdating) return;
  const TAxisInfo h = CalcAxis(true);
  const TAxisInfo v = CalcAxis(false);
  const int width = ClientWidth();
  const int height = ClientHeight();
  // Mirrored columns move the other way across pixels the fixed columns
  // bound on the right: painted again as a whole.
  if ((DX != 0 && DY != 0) || (DX != 0 && UseRightToLeftAlignment())) {
    InvalidateGrid();
    return;
  }
  if (DX != 0) {
    // The scrolled columns move, with the fixed rows above them.
    const RECT area{h.FixedBoundary, 0, width, height};
    // Clipping to the area from FixedBoundary keeps the fixed columns in place, and the uncovered
    // strip is invalidated by the window system.
    ScrollWindow(Handle(), DX, 0, &area, &area);
  }
  if (DY != 0) {
    const RECT area{0, v.FixedBoundary, width, height};
    ScrollWindow(Handle(), 0, DY, &area, &area);
  }
}

void TCustomGrid::ClampInView(const TGridCoord& Coord) {
  if (!HandleAllocated()) return;
  const TAxisInfo h = CalcAxis(true);
  const TAxisInfo v = CalcAxis(false);
  TGridCoord topLeft = FTopLeft;
  // Fixed coordinates are always in view, so only scrolled ones can move the view. A cell before
  // the view becomes the first scrolled cell; a cell beyond the last wholly shown one becomes the
  // last wholly shown.
  if (Coord.X >= FFixedCols) {
    if (Coord.X < h.FirstGridCell)
      topLeft.X = Coord.X;
    else if (Coord.X > h.LastFullVisibleCell)
      topLeft.X = CalcMaxCell(true, Coord.X);
  }
  if (Coord.Y >= FFixedRows) {
    if (Coord.Y < v.FirstGridCell)
      topLeft.Y = Coord.Y;
    else if (Coord.Y > v.LastFullVisibleCell)
      topLeft.Y = CalcMaxCell(false, Coord.Y);
  }
  MoveTopLeft(topLeft.X, topLeft.Y);
}

// Needed after a resize or a size change of the cells, which can leave FTopLeft past its new
// maximum.
void TCustomGrid::CheckTopLeftLimits() {
  const TGridCoord max = MaxTopLeft();
  if (FTopLeft.X > max.X || FTopLeft.Y > max.Y)
    MoveTopLeft(std::min(FTopLeft.X, max.X), std::min(FTopLeft.Y, max.Y));
}

void TCustomGrid::UpdateScrollRange() {
  // FInScrollUpdate stops re-entry, since showing or hiding a bar resizes the client area and that
  // can lead back here.
  if (!HandleAllocated() || FInScrollUpdate) return;
  FInScrollUpdate = true;
  // Keeping the view in the grid scrolls, and the scroll runs the
  // program's handler, which may free the grid (or its form).
  const TComponentGuard alive(this);
  struct TDone {
    bool& Flag;
    const TComponentGuard& Alive;
    ~TDone() {
      if (Alive) Flag = false;
    }
  } done{FInScrollUpdate, alive};
  const HWND h = Handle();
  const bool horz = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
  const bool vert = FScrollBars == ssVertical || FScrollBars == ssBoth;
  // Showing one bar narrows the room of the other: settle in a few rounds.
  for (int round = 0; round < 3; ++round) {
    const TGridCoord max = MaxTopLeft();
    const bool wantH = horz && max.X > FFixedCols;
    const bool wantV = vert && max.Y > FFixedRows;
    TWindowScrollBars* bars = WindowScrollBars();
    const bool hadH = bars && bars->IsVisible(SB_HORZ);
    const bool hadV = bars && bars->IsVisible(SB_VERT);
    // A range of 0 hides the bar.
    SetScrollRange(h, SB_HORZ, 0, wantH ? kThumbRange : 0, TRUE);
    SetScrollRange(h, SB_VERT, 0, wantV ? kThumbRange : 0, TRUE);
    // The calls above may lead to the window being destroyed; then nothing more is done with the
    // handle.
    if (!IsWindow(h)) return;
    if (hadH == wantH && hadV == wantV) break;
  }
  // This may scroll and run the program's handlers, hence the liveness check before the thumbs are
  // set.
  CheckTopLeftLimits();
  if (!alive) return;
  UpdateScrollPos();
}

void TCustomGrid::UpdateScrollPos() {
  if (!HandleAllocated()) return;
  const TGridCoord max = MaxTopLeft();
  auto position = [](int Value, int Fixed, int Max) {
    if (Max <= Fixed) return 0;
    // MulDiv rounds to the nearest step. The result is clamped because FTopLeft may still exceed
    // the maximum here.
    return std::clamp(MulDiv(Value - Fixed, kThumbRange, Max - Fixed), 0, kThumbRange);
  };
  TWindowScrollBars* bars = WindowScrollBars();
  if (bars && bars->IsVisible(SB_HORZ)) SetScrollPos(Handle(), SB_HORZ, position(FTopLeft.X, FFixedCols, max.X), TRUE);
  if (bars && bars->IsVisible(SB_VERT)) SetScrollPos(Handle(), SB_VERT, position(FTopLeft.Y, FFixedRows, max.Y), TRUE);
}

void TCustomGrid::ModifyScrollBar(bool Horz, WORD ScrollCode, int Pos) {
  const int fixed = Horz ? FFixedCols : FFixedRows;
  const int max = CalcMaxTopLeft(Horz);
  const int current = Horz ? FTopLeft.X : FTopLeft.Y;
  int value = current;
  switch (ScrollCode) {
    case SB_LINEUP: value = current - 1; break;
    case SB_LINEDOWN: value = current + 1; break;
    // A page is the number of wholly visible cells, at least 1.
    case SB_PAGEUP: value = current - std::max(Horz ? VisibleColCount() : VisibleRowCount(), 1); break;
    case SB_PAGEDOWN: value = current + std::max(Horz ? VisibleColCount() : VisibleRowCount(), 1); break;
    case SB_THUMBTRACK:
      // Without thumb tracking, only the release of the thumb scrolls the view.
      if (!FOptions.Contains(goThumbTracking)) return;
      [[fallthrough]];
    case SB_THUMBPOSITION:
      value = MulDiv(std::clamp(Pos, 0, kThumbRange), max - fixed, kThumbRange) + fixed;
      break;
    case SB_TOP: value = fixed; break;
    case SB_BOTTOM: value = max; break;
    default: return;
  }
  // The maximum can fall below the fixed count on a grid with no scrolled room, so the upper bound
  // is raised to at least fixed.
  value = std::clamp(value, fixed, std::max(max, fixed));
  if (Horz)
    MoveTopLeft(value, FTopLeft.Y);
  else
    MoveTopLeft(FTopLeft.X, value);
}

// --- invalidation -------------------------------------------------------------------

void TCustomGrid::InvalidateRect(const TGridRect& ARect) {
  // Grid coordinates go through BoxRect and then mirroring, and the area is repainted without
  // erasing. Nothing is done while the grid's painting is held back by FUpdating.
  if (!HandleAllocated() || FUpdating) return;
  TRect r = BoxRect(ARect);
  if (r.IsEmpty()) return;
  if (UseRightToLeftAlignment()) r = MirrorRect(r);
  const RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  ::InvalidateRect(Handle(), &rc, FALSE);
}

void TCustomGrid::InvalidateCell(int ACol, int ARow) { InvalidateRect(TGridRect{ACol, ARow, ACol, ARow}); }

// The range includes the fixed rows; BoxRect clips it to what is shown.
void TCustomGrid::InvalidateCol(int ACol) { InvalidateRect(TGridRect{ACol, 0, ACol, RowCount() - 1}); }

void TCustomGrid::InvalidateRow(int ARow) { InvalidateRect(TGridRect{0, ARow, ColCount() - 1, ARow}); }

void TCustomGrid::InvalidateGrid() {
  if (!HandleAllocated() || FUpdating) return;
  Invalidate();
}
