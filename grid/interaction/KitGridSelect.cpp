// The selections' operations: the disjunct cell selection (cells picked one
// by one, kept as (column, row) pairs in the order they were picked, each
// once), the cells and counts of the rectangular selection, and its text.

#include <QStringBuilder>

#include "grid/io/KitGridIOSupport.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridUtils.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/ComCtrls.h"

void TKitStringGrid::SelectCells(int FromCol, int FromRow, int ToCol, int ToRow) {
  if (FMouseActions->DisjunctCellSelect()) {
    ClearSelectedCells();
    if (ToCol < FromCol) return;
    for (int c = FromCol; c <= ToCol; ++c)
      for (int r = FromRow; r <= ToRow; ++r) SetSelectedCells(c, r, true);
    return;
  }
  if (FromCol == ToCol && FromRow == ToRow && Col() < ColCount() - 1 && Row() < RowCount() - 1 && Col() >= 0 &&
      Row() >= 0) {
    SetCol(FromCol);
    SetRow(FromRow);
    return;
  }
  SetSelection(MakeGridRect(FromCol, FromRow, ToCol, ToRow));
}

void TKitStringGrid::ClearSelectedCells() {
  if (ColCount() > FixedCols() && RowCount() > FixedRows())
    TCustomGrid::SetSelection(MakeGridRect(FixedCols(), FixedRows(), FixedCols(), FixedRows()));
  FSelectedCellSet.Clear();
  Invalidate();
}

TGridCoord TKitStringGrid::GetSelectedCell(int Index) const {
  if (Index < 0 || Index >= FSelectedCellSet.Count())
    throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FSelectedCellSet.Items(Index);
}

int TKitStringGrid::SelectedCellsCount() {
  if (FMouseActions->DisjunctCellSelect()) return FSelectedCellSet.Count();
  // The rectangular selection: its cells are listed for GetSelectedCell,
  // column by column from the left, each from the top.
  FSelectedCellSet.Clear();
  const TGridRect s = Selection();
  if (s.Left == s.Right && s.Top == s.Bottom) {
    FSelectedCellSet.Add(Col(), Row());
    return FSelectedCellSet.Count();
  }
  for (int c = s.Left; c <= s.Right; ++c)
    for (int r = s.Top; r <= s.Bottom; ++r) FSelectedCellSet.Add(c, r);
  return FSelectedCellSet.Count();
}

bool TKitStringGrid::GetSelectedCells(int ACol, int ARow) const {
  if (FMouseActions->DisjunctCellSelect()) return FSelectedCellSet.Contains(ACol, ARow);
  return Selection().Contains(ACol, ARow);
}

void TKitStringGrid::SetSelectedCells(int ACol, int ARow, bool Value) {
  const bool changed = Value ? FSelectedCellSet.Add(ACol, ARow) : FSelectedCellSet.Remove(ACol, ARow);
  if (changed) RepaintCell(ACol, ARow);
}

int TKitStringGrid::SelectedColCount() {
  if (FMouseActions->DisjunctColSelect()) return GetColSelectCount();
  const TGridRect s = Selection();
  const TPoint leftSpan = DisplCellSpan(s.Left, s.Top);
  if (leftSpan.X > 0) return s.Left + leftSpan.X > s.Right ? leftSpan.X + 1 : s.Right - s.Left + 1;
  const TPoint rightSpan = DisplCellSpan(s.Right, s.Top);
  if (rightSpan.X > 0) return s.Right - s.Left + rightSpan.X + 1;
  return s.Right - s.Left + 1;
}

int TKitStringGrid::SelectedRowCount() {
  if (FMouseActions->DisjunctRowSelect()) return GetRowSelectCount();
  if (IsSelectionHidden()) return 0;
  const TGridRect s = Selection();
  int bottom = s.Bottom;
  if (!FFloatingFooter->Visible()) bottom = std::min(bottom, RowCount() - FFixedFooters - 1);
  const TPoint topSpan = DisplCellSpan(s.Left, s.Top);
  if (topSpan.Y > 0) return s.Top + topSpan.Y > bottom ? topSpan.Y + 1 : bottom - s.Top + 1;
  const TPoint bottomSpan = DisplCellSpan(s.Left, bottom);
  if (bottomSpan.Y > 0) return bottom - s.Top + bottomSpan.Y + 1;
  return bottom - s.Top + 1;
}

QString TKitStringGrid::SelectedText() {
  const TGridRect s = Selection();
  int left = s.Left;
  int right = s.Right;
  if (FDragDropSettings->OleEntireRows()) {
    left = 0;
    right = ColCount() - 1;
  }
  // left and right are display columns; with SaveHiddenCells the text
  // holds the real columns they span, hidden ones among them included.
  const bool hidden = FSaveHiddenCells;
  if (hidden) {
    const kitgridio::TRealColRange reals = kitgridio::SavedRealColumns(*this, left, right);
    left = reals.First;
    right = reals.Last;
  }
  // The shown texts are the program's answers, whose handler may free the
  // grid (or its form): the text ends where it stopped.
  const TComponentGuard alive(this);
  const auto cellText = [&](int c, int r) {
    const int rc = hidden ? c : DisplToRealCol(c);
    QString text = GetCellEx(rc, r);
    if (!alive) return text;
    if (text.contains(QLatin1String("{\\"))) {
      CellToRich(rc, r, RichEdit());
      if (!alive) return QString();
      text = RichEdit()->Text();
    }
    if (FExcelClipboardFormat && CountLines(text, FMultilinecells) > 1) QuoteMultiLineText(text);
    return text;
  };
  QString out;
  const auto appendRow = [&](int r) {
    for (int c = left; c <= right && alive; ++c) {
      if (c > left) out += u'\t';
      out += cellText(c, r);
    }
  };
  if (FMouseActions->DisjunctRowSelect()) {
    for (int r = FixedRows(); r < RowCount(); ++r) {
      if (!GetRowSelect(RowSelectIndex(r))) continue;
      appendRow(r);
      if (!alive) return out;
      out += QLatin1String("\r\n");
    }
    return out;
  }
  // Reserve roughly: every cell is short in the common case.
  out.reserve(int(std::min<long long>((long long)(right - left + 1) * (s.Bottom - s.Top + 1) * 8, 1 << 26)));
  for (int r = s.Top; r <= s.Bottom; ++r) {
    if (r > s.Top) out += QLatin1String("\r\n");
    appendRow(r);
    if (!alive) return out;
  }
  return out;
}
