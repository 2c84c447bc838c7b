#pragma once
// Grids for the grid tests: a grid constructed in two phases as components
// are, one without fixed cells, the texts of a grid read back, and checks
// that the merge information of a grid is consistent.

#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <vector>

#include "grid/model/KitGrid.h"

namespace gridtest {

// A grid with no owner, made in two phases as every grid is.
inline std::unique_ptr<TKitStringGrid> NewGrid() { return CreateUnique<TKitStringGrid>(nullptr); }

// A header row and rows A, B, C, ... in column 1 (column 0 is the node
// column, no fixed column), the row's number in column 2.
inline std::unique_ptr<TKitStringGrid> Letters(int Rows) {
  auto g = NewGrid();
  g->SetColCount(3);
  g->SetRowCount(Rows + 1);
  g->SetFixedCols(0);
  g->SetFixedRows(1);
  for (int r = 1; r <= Rows; ++r) {
    g->SetCells(1, r, QString(QChar(u'A' + r - 1)));
    g->SetCells(2, r, QString::number(r));
  }
  return g;
}

// A grid for grouping: a header row and the given rows (column texts),
// column 0 free for the nodes.
inline std::unique_ptr<TKitStringGrid> GroupTable(const std::vector<QStringList>& Rows) {
  auto g = NewGrid();
  g->SetFixedCols(0);
  g->SetColCount(int(Rows.front().size()) + 1);
  g->SetRowCount(int(Rows.size()) + 1);
  g->SetFixedRows(1);
  for (int c = 1; c < g->ColCount(); ++c) g->SetCells(c, 0, QStringLiteral("h%1").arg(c));
  for (size_t r = 0; r < Rows.size(); ++r)
    for (int c = 0; c < Rows[r].size(); ++c) g->SetCells(c + 1, int(r) + 1, Rows[r][c]);
  return g;
}

// Every row's texts of columns 1.. joined with "|"; node rows start with
// "+", summary rows with "=".
inline QStringList GroupLayout(TKitStringGrid& g) {
  QStringList out;
  for (int r = 0; r < g.RowCount(); ++r) {
    QStringList cells;
    for (int c = 1; c < g.ColCount(); ++c) cells << g.GridCells(c, r);
    out << (g.IsNode(r) ? QStringLiteral("+") : g.IsSummary(r) ? QStringLiteral("=") : QString()) +
               cells.join(u'|');
  }
  return out;
}

// A grid of Cols x Rows without fixed columns or rows.
inline std::unique_ptr<TKitStringGrid> GridWithoutFixedCells(int Cols, int Rows) {
  auto g = NewGrid();
  g->SetColCount(Cols);
  g->SetRowCount(Rows);
  g->SetFixedCols(0);
  g->SetFixedRows(0);
  return g;
}

// The grid's stored texts (GridCells), row by row.
inline QList<QStringList> CellRows(TKitStringGrid& g) {
  QList<QStringList> rows;
  for (int r = 0; r < g.RowCount(); ++r) {
    QStringList row;
    for (int c = 0; c < g.ColCount(); ++c) row << g.GridCells(c, r);
    rows << row;
  }
  return rows;
}

// The texts of row r, column by column (Cells).
inline QStringList RowTexts(TKitStringGrid& g, int r) {
  QStringList out;
  for (int c = 0; c < g.ColCount(); ++c) out << g.Cells(c, r);
  return out;
}

// The texts of column c, row by row (Cells).
inline QStringList ColumnTexts(TKitStringGrid& g, int c) {
  QStringList out;
  for (int r = 0; r < g.RowCount(); ++r) out << g.Cells(c, r);
  return out;
}

// The texts of row 1 in display order (cells are addressed by real column;
// the display skips hidden ones), joined by commas.
inline QString DisplayedRow1(TKitStringGrid& g) {
  QStringList out;
  for (int c = 0; c < g.ColCount(); ++c) out << g.Cells(g.RealColIndex(c), 1);
  return out.join(u',');
}

// The list in the opposite order.
inline QStringList Reversed(QStringList L) {
  std::reverse(L.begin(), L.end());
  return L;
}

// Every record of the grid that says it is covered points at a base cell
// whose area covers it; every base cell's area lies inside the grid and all
// its cells point back at it. Empty when consistent, else the first fault.
inline QString MergeFault(TKitStringGrid& Grid) {
  // Merged areas are kept by real column: hidden columns are looked at too.
  for (int c = 0; c < Grid.TotalColCount(); ++c)
    for (int r = 0; r < Grid.RowCount(); ++r) {
      TCellProperties* rec = Grid.FindCellProperties(c, r);
      if (rec == nullptr) continue;
      if (rec->IsBaseCell()) {
        if (rec->CellSpanX() <= 0 && rec->CellSpanY() <= 0) continue;
        const int lastCol = c + std::max(rec->CellSpanX(), 0);
        const int lastRow = r + std::max(rec->CellSpanY(), 0);
        if (lastCol >= Grid.TotalColCount() || lastRow >= Grid.RowCount())
          return QStringLiteral("area of %1,%2 leaves the grid").arg(c).arg(r);
        for (int x = c; x <= lastCol; ++x)
          for (int y = r; y <= lastRow; ++y) {
            if (x == c && y == r) continue;
            if (Grid.BaseCell(x, y) != TPoint(c, r))
              return QStringLiteral("cell %1,%2 of area %3,%4 has another base").arg(x).arg(y).arg(c).arg(r);
          }
        continue;
      }
      const TPoint base = rec->BaseCellOf(c, r);
      TCellProperties* baseRec = Grid.FindCellProperties(base.X, base.Y);
      if (baseRec == nullptr || !baseRec->IsBaseCell())
        return QStringLiteral("cell %1,%2 points at %3,%4, no base cell").arg(c).arg(r).arg(base.X).arg(base.Y);
      if (c > base.X + baseRec->CellSpanX() || r > base.Y + baseRec->CellSpanY())
        return QStringLiteral("cell %1,%2 lies outside the area of %3,%4").arg(c).arg(r).arg(base.X).arg(base.Y);
    }
  return QString();
}

}  // namespace gridtest
