#pragma once
// A QTableView peer that shows the cells a grid shows: the same column and
// row pitch, headers as wide and as high as the grid's fixed columns and
// rows (none where the grid has none), so that a repaint of either paints
// the same cells. ShownCellsDiffer tells where the two still differ, so that
// a benchmark can refuse to compare them.

#include <QHeaderView>
#include <QString>
#include <QTableView>

#include "grid/model/KitGrid.h"

namespace benchpeer {

// The grid's step from one column (row) to the next: its size and its line.
inline int ColPitch(TKitStringGrid* Grid, int Col) {
  return Grid->ColWidths(Col) + (Grid->Options().Contains(goVertLine) ? Grid->GridLineWidth() : 0);
}
inline int RowPitch(TKitStringGrid* Grid, int Row) {
  return Grid->RowHeights(Row) + (Grid->Options().Contains(goHorzLine) ? Grid->GridLineWidth() : 0);
}

// The view takes the grid's default pitch for every section; its headers
// the room of the grid's fixed columns and rows.
inline void MatchViewToGrid(QTableView* View, TKitStringGrid* Grid) {
  QHeaderView* top = View->horizontalHeader();
  QHeaderView* side = View->verticalHeader();
  const int colPitch = ColPitch(Grid, Grid->FixedCols());
  const int rowPitch = RowPitch(Grid, Grid->FixedRows());
  top->setMinimumSectionSize(1);
  side->setMinimumSectionSize(1);
  top->setSectionResizeMode(QHeaderView::Fixed);
  side->setSectionResizeMode(QHeaderView::Fixed);
  top->setDefaultSectionSize(colPitch);
  side->setDefaultSectionSize(rowPitch);
  int fixedWidth = 0, fixedHeight = 0;
  for (int c = 0; c < Grid->FixedCols(); ++c) fixedWidth += ColPitch(Grid, c);
  for (int r = 0; r < Grid->FixedRows(); ++r) fixedHeight += RowPitch(Grid, r);
  side->setVisible(fixedWidth > 0);
  top->setVisible(fixedHeight > 0);
  if (fixedWidth > 0) side->setFixedWidth(fixedWidth);
  if (fixedHeight > 0) top->setFixedHeight(fixedHeight);
}

// Once both are laid out: the view's headers and viewport together take
// the room of the grid's client (their frames and scroll bars differ).
inline void FitViewToGrid(QTableView* View, TKitStringGrid* Grid) {
  const QHeaderView* side = View->verticalHeader();
  const QHeaderView* top = View->horizontalHeader();
  const int inWidth = (side->isVisible() ? side->width() : 0) + View->viewport()->width();
  const int inHeight = (top->isVisible() ? top->height() : 0) + View->viewport()->height();
  View->resize(View->width() + Grid->ClientWidth() - inWidth, View->height() + Grid->ClientHeight() - inHeight);
}

// Normal columns (rows) the grid's client shows from its left column (top
// row) on, a partly shown one counted.
inline int GridShownCols(TKitStringGrid* Grid) {
  int x = 0;
  for (int c = 0; c < Grid->FixedCols(); ++c) x += ColPitch(Grid, c);
  int shown = 0;
  for (int c = Grid->LeftCol(); c < Grid->ColCount() && x < Grid->ClientWidth(); ++c, ++shown) x += ColPitch(Grid, c);
  return shown;
}
inline int GridShownRows(TKitStringGrid* Grid) {
  int y = 0;
  for (int r = 0; r < Grid->FixedRows(); ++r) y += RowPitch(Grid, r);
  int shown = 0;
  for (int r = Grid->TopRow(); r < Grid->RowCount() && y < Grid->ClientHeight(); ++r, ++shown) y += RowPitch(Grid, r);
  return shown;
}

inline int ViewShown(const QHeaderView* Header, int Extent, int Count) {
  const int first = Header->logicalIndexAt(0);
  int last = Header->logicalIndexAt(Extent - 1);
  if (last < 0) last = Count - 1;
  return first < 0 ? 0 : last - first + 1;
}

// Empty when the view shows as many columns and rows as the grid, with
// headers where the grid has fixed cells; else what differs.
inline QString ShownCellsDiffer(QTableView* View, TKitStringGrid* Grid) {
  const QWidget* port = View->viewport();
  const int cols = ViewShown(View->horizontalHeader(), port->width(), View->model()->columnCount());
  const int rows = ViewShown(View->verticalHeader(), port->height(), View->model()->rowCount());
  const int gridCols = GridShownCols(Grid), gridRows = GridShownRows(Grid);
  const bool side = View->verticalHeader()->isVisible(), top = View->horizontalHeader()->isVisible();
  if (cols == gridCols && rows == gridRows && side == (Grid->FixedCols() > 0) && top == (Grid->FixedRows() > 0))
    return QString();
  return QStringLiteral("the view shows %1 x %2 cells (headers %3/%4), the grid %5 x %6 (fixed %7/%8)")
      .arg(cols)
      .arg(rows)
      .arg(int(side))
      .arg(int(top))
      .arg(gridCols)
      .arg(gridRows)
      .arg(Grid->FixedCols())
      .arg(Grid->FixedRows());
}

}  // namespace benchpeer
