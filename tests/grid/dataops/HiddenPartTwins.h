#pragma once
// A grid that hides part of itself and its twin: the same grid built
// without what the first one hides, so that the twin's rows and columns are
// the first one's shown ones. The states of the table hide a column first,
// in the middle or last; a row with HideRow; a row by a filter; the rows of
// a contracted node; a column under a merged area whose base column is
// shown, and the base column of an area.

#include <QString>
#include <algorithm>
#include <memory>
#include <ostream>
#include <vector>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridFilter.h"
#include "tests/grid/GridTestSupport.h"

namespace hiddenpart {

using gridtest::NewGrid;


inline constexpr int kTwinCols = 6;  // column 0 fixed
inline constexpr int kTwinRows = 7;  // row 0 fixed

// The text of real cell (c, r) of the full grid: letters in column 1 (a
// filter reads them), numbers elsewhere.
inline QString FullText(int c, int r) {
  if (r == 0) return QStringLiteral("h%1").arg(c);
  if (c == 0) return QStringLiteral("r%1").arg(r);
  if (c == 1) return QString(QChar(u'A' + r - 1));
  return QString::number(c * 10 + r);
}

// A merged area of the full grid in real columns.
struct TArea {
  int Col = -1, Row = -1, SpanX = 0, SpanY = 0;
};

struct TState {
  const char* Name;
  std::vector<int> HiddenCols;  // real columns A hides
  std::vector<int> HiddenRows;  // real rows A hides (the kind of hiding below)
  enum TKind { Columns, HideRow, Filter, Node } Kind;
  TArea Area;
  // A node both grids have, contracted (real row of A and its span).
  int NodeRow = -1, NodeSpan = 0;
};

inline const TState kTwinStates[] = {
    {"hidden column first", {1}, {}, TState::Columns, {}},
    {"hidden column in the middle", {3}, {}, TState::Columns, {}},
    {"hidden column last", {5}, {}, TState::Columns, {}},
    {"row hidden by HideRow", {}, {3}, TState::HideRow, {}},
    {"row hidden by a filter", {}, {3}, TState::Filter, {}},
    {"rows of a contracted node", {}, {3, 4}, TState::Node, {}},
    {"merged area, base column shown", {3}, {}, TState::Columns, {2, 2, 2, 1}},
    {"merged area, base column hidden", {2}, {}, TState::Columns, {2, 2, 2, 1}},
    {"row hidden above a merged area", {}, {2}, TState::HideRow, {3, 4, 1, 1}},
    {"row filtered out above a merged area", {}, {2}, TState::Filter, {3, 4, 1, 1}},
    {"row filtered out above a contracted node", {}, {1}, TState::Filter, {}, 3, 2},
    {"row hidden above a contracted node", {}, {1}, TState::HideRow, {}, 3, 2},
    {"column hidden beside a contracted node", {1}, {}, TState::Columns, {}, 3, 2},
};

struct TTwins {
  std::unique_ptr<TKitStringGrid> A, B;
  std::vector<int> ShownCols, ShownRows;  // real indexes A shows, in order
};

inline bool Has(const std::vector<int>& List, int V) { return std::find(List.begin(), List.end(), V) != List.end(); }

// The grid with nothing hidden: A before it hid anything (its node
// contracted as A's is, unless WithNode is false: every row shown).
inline std::unique_ptr<TKitStringGrid> Full(const TState& S, bool WithNode = true) {
  auto g = NewGrid();
  g->SetColCount(kTwinCols);
  g->SetRowCount(kTwinRows);
  for (int c = 0; c < kTwinCols; ++c)
    for (int r = 0; r < kTwinRows; ++r) g->SetCells(c, r, FullText(c, r));
  if (S.Area.Col >= 0) g->MergeCells(S.Area.Col, S.Area.Row, S.Area.SpanX + 1, S.Area.SpanY + 1);
  if (S.NodeRow >= 0 && WithNode) {
    g->AddNode(S.NodeRow, S.NodeSpan);
    g->ContractNode(S.NodeRow);
  }
  return g;
}

inline TTwins Build(const TState& S) {
  TTwins t;
  for (int c = 0; c < kTwinCols; ++c)
    if (!Has(S.HiddenCols, c)) t.ShownCols.push_back(c);
  for (int r = 0; r < kTwinRows; ++r)
    if (!Has(S.HiddenRows, r)) t.ShownRows.push_back(r);

  t.A = NewGrid();
  t.A->SetColCount(kTwinCols);
  t.A->SetRowCount(kTwinRows);
  for (int c = 0; c < kTwinCols; ++c)
    for (int r = 0; r < kTwinRows; ++r) t.A->SetCells(c, r, FullText(c, r));
  if (S.Area.Col >= 0) t.A->MergeCells(S.Area.Col, S.Area.Row, S.Area.SpanX + 1, S.Area.SpanY + 1);

  t.B = NewGrid();
  t.B->SetColCount(int(t.ShownCols.size()));
  t.B->SetRowCount(int(t.ShownRows.size()));
  for (size_t c = 0; c < t.ShownCols.size(); ++c)
    for (size_t r = 0; r < t.ShownRows.size(); ++r)
      t.B->SetCells(int(c), int(r), FullText(t.ShownCols[c], t.ShownRows[r]));
  if (S.Area.Col >= 0) {
    // The twin's area: the shown columns of A's, its text the base cell's.
    int first = -1, last = -1;
    for (size_t c = 0; c < t.ShownCols.size(); ++c)
      if (t.ShownCols[c] >= S.Area.Col && t.ShownCols[c] <= S.Area.Col + S.Area.SpanX) {
        if (first < 0) first = int(c);
        last = int(c);
      }
    // (Its rows are A's shown rows, none of them hidden.)
    const int top = int(std::find(t.ShownRows.begin(), t.ShownRows.end(), S.Area.Row) - t.ShownRows.begin());
    for (int r = 0; r <= S.Area.SpanY; ++r) t.B->SetCells(first, top + r, FullText(S.Area.Col, S.Area.Row + r));
    t.B->MergeCells(first, top, last - first + 1, S.Area.SpanY + 1);
  }

  if (S.NodeRow >= 0) {
    t.A->AddNode(S.NodeRow, S.NodeSpan);
    t.A->ContractNode(S.NodeRow);
    const int b = int(std::find(t.ShownRows.begin(), t.ShownRows.end(), S.NodeRow) - t.ShownRows.begin());
    t.B->AddNode(b, S.NodeSpan);
    t.B->ContractNode(b);
  }

  switch (S.Kind) {
    case TState::Columns:
      for (int c : S.HiddenCols) t.A->HideColumn(c);
      break;
    case TState::HideRow:
      for (int r : S.HiddenRows) t.A->HideRow(r);
      break;
    case TState::Filter:
      for (int r : S.HiddenRows) t.A->Filter()->Add(1, u"!"_qs + FullText(1, r), foNONE);
      t.A->SetFilterActive(true);
      break;
    case TState::Node:
      t.A->AddNode(S.HiddenRows.front() - 1, int(S.HiddenRows.size()) + 1);
      t.A->ContractNode(S.HiddenRows.front() - 1);
      break;
  }
  return t;
}

// Whether real column RealCol of A lies in an area whose base column A
// hides.
inline bool ValueInHiddenBase(const TState& S, int RealCol) {
  return S.Area.Col >= 0 && Has(S.HiddenCols, S.Area.Col) && RealCol >= S.Area.Col &&
         RealCol <= S.Area.Col + S.Area.SpanX;
}
inline bool InArea(const TState& S, int RealCol, int Row) {
  return S.Area.Col >= 0 && RealCol >= S.Area.Col && RealCol <= S.Area.Col + S.Area.SpanX && Row >= S.Area.Row &&
         Row <= S.Area.Row + S.Area.SpanY;
}

inline void PrintTo(const TState& S, std::ostream* Out) { *Out << S.Name; }

}  // namespace hiddenpart
