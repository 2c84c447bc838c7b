// Moving columns and rows by the grid's own move calls against a plain
// reference over many random moves (texts, widths, hidden rows' cells, the
// column order), blocks of rows, and removal by the selection and by the
// disjunct row selection. Hiding, column states and synchronised grids
// around moves are in KitGridMoveTest.cpp.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "grid/model/KitGrid.h"
#include "tests/grid/GridTestSupport.h"

namespace {

// Cell texts name their original column and row: "c3r5".
QString Tag(int c, int r) { return QStringLiteral("c%1r%2").arg(c).arg(r); }

std::unique_ptr<TKitStringGrid> Tagged(int Cols, int Rows) {
  auto g = gridtest::NewGrid();
  g->SetColCount(Cols);
  g->SetRowCount(Rows);
  for (int c = 0; c < Cols; ++c) {
    g->SetColWidths(c, 30 + c);
    for (int r = 0; r < Rows; ++r) g->SetCells(c, r, Tag(c, r));
  }
  return g;
}

// The reference move: the item at From goes to To, those between close up.
void Move(std::vector<int>& V, int From, int To) {
  const int v = V[size_t(From)];
  V.erase(V.begin() + From);
  V.insert(V.begin() + To, v);
}

}  // namespace

TEST(GridMoveColumn, ModelAgainstAReferenceOrder) {
  const int cols = 7, rows = 6;
  auto g = Tagged(cols, rows);
  std::vector<int> order(cols);
  for (int c = 0; c < cols; ++c) order[size_t(c)] = c;
  std::mt19937 rng(7);
  for (int step = 0; step < 300; ++step) {
    const int from = 1 + int(rng() % (cols - 1)), to = 1 + int(rng() % (cols - 1));
    g->MoveColumn(from, to);
    if (from != to) Move(order, from, to);
    for (int c = 0; c < cols; ++c) {
      ASSERT_EQ(g->Cells(c, 0), Tag(order[size_t(c)], 0)) << "step " << step << " col " << c;
      ASSERT_EQ(g->ColWidths(c), 30 + order[size_t(c)]) << "step " << step << " col " << c;
    }
  }
  for (int c = 0; c < cols; ++c)
    for (int r = 0; r < rows; ++r) EXPECT_EQ(g->Cells(c, r), Tag(order[size_t(c)], r)) << c << "," << r;
}

// The column order list and the hidden rows' cells follow the moves
// through the grid's column-move hook.
TEST(GridColumnOrder, FollowsMovesAndResets) {
  const int cols = 6;
  auto g = Tagged(cols, 3);
  // Row 2 is hidden while the columns move; its cells move along.
  g->HideRow(2);
  std::vector<int> order(cols);
  for (int c = 0; c < cols; ++c) order[size_t(c)] = c;
  std::mt19937 rng(5);
  for (int step = 0; step < 100; ++step) {
    const int from = 1 + int(rng() % (cols - 1)), to = 1 + int(rng() % (cols - 1));
    g->MoveColumn(from, to);
    if (from != to) Move(order, from, to);
    for (int c = 0; c < cols; ++c) {
      ASSERT_EQ(g->ColumnAtPosition(c), order[size_t(c)]) << "step " << step << " col " << c;
      ASSERT_EQ(g->ColumnPosition(order[size_t(c)]), c) << "step " << step << " col " << c;
    }
  }
  g->UnHideRowsAll();
  for (int c = 0; c < cols; ++c) EXPECT_EQ(g->Cells(c, 2), Tag(order[size_t(c)], 2)) << c;
  g->HideColumn(2);
  g->ResetColumnOrder();
  ASSERT_EQ(g->ColCount(), cols);
  for (int c = 0; c < cols; ++c) {
    EXPECT_EQ(g->Cells(c, 1), Tag(c, 1));
    EXPECT_EQ(g->ColWidths(c), 30 + c);
  }
}

TEST(GridMoveRow, ModelAgainstAReferenceOrder) {
  const int cols = 3, rows = 9;
  auto g = Tagged(cols, rows);
  std::vector<int> order(rows);
  for (int r = 0; r < rows; ++r) order[size_t(r)] = r;
  std::mt19937 rng(11);
  for (int step = 0; step < 300; ++step) {
    const int from = 1 + int(rng() % (rows - 1)), to = 1 + int(rng() % (rows - 1));
    g->MoveRow(from, to);
    if (from != to) Move(order, from, to);
    for (int r = 0; r < rows; ++r)
      ASSERT_EQ(g->Cells(2, r), Tag(2, order[size_t(r)])) << "step " << step << " row " << r;
  }
}

TEST(GridMoveRows, BlocksLandBeforeTheTargetRow) {
  struct Case {
    int From, To, Count;
    std::vector<int> Rows;  // original rows in display order
  };
  const std::vector<Case> cases = {
      {1, 5, 2, {0, 3, 4, 1, 2, 5, 6}}, {4, 1, 2, {0, 4, 5, 1, 2, 3, 6}}, {2, 2, 3, {0, 1, 2, 3, 4, 5, 6}},
      {5, 7, 2, {0, 1, 2, 3, 4, 5, 6}}, {5, 9, 2, {0, 1, 2, 3, 4, 5, 6}},  // beyond the grid: nothing
      {6, 0, 0, {0, 1, 2, 3, 4, 5, 6}},
      // A target inside the block or right after it is the block's new
      // first row: one row down (what Ctrl+Down asks for), two rows down.
      {2, 3, 2, {0, 1, 4, 2, 3, 5, 6}}, {1, 3, 2, {0, 3, 4, 1, 2, 5, 6}}, {4, 5, 3, {0, 1, 2, 3, 4, 5, 6}},
      {4, 5, 2, {0, 1, 2, 3, 6, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 -> %2 x %3").arg(c.From).arg(c.To).arg(c.Count).toStdString());
    auto g = Tagged(2, 7);
    g->MoveRows(c.From, c.To, c.Count);
    ASSERT_EQ(g->RowCount(), 7);
    for (int r = 0; r < 7; ++r) EXPECT_EQ(g->Cells(1, r), Tag(1, c.Rows[size_t(r)])) << r;
  }
}

TEST(GridMoveRows, MovedRowsKeepTheirOwnHeights) {
  // Every row has a height of its own (and row 3 is suppressed, its height
  // remembered); a row moved alone or in a block keeps its height, and a
  // suppressed row stays suppressed and comes back at its own height.
  struct Case {
    const char* Name;
    bool Block;  // MoveRows, else MoveRow
    int From, To, Count;
  };
  const Case cases[] = {
      {"one row down", false, 2, 5, 1},
      {"one row up", false, 6, 1, 1},
      {"the suppressed row down", false, 3, 6, 1},
      {"a block down", true, 1, 5, 2},
      {"a block up", true, 5, 1, 2},
      {"a block with the suppressed row", true, 2, 7, 3},
      {"one row down as a block", true, 4, 6, 1},
  };
  const auto heightOf = [](int OriginalRow) { return 20 + 3 * OriginalRow; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto g = Tagged(2, 9);
    for (int r = 1; r < 9; ++r) g->SetRowHeights(r, heightOf(r));
    g->SuppressRow(3);
    if (c.Block) g->MoveRows(c.From, c.To, c.Count);
    else g->MoveRow(c.From, c.To);
    for (int r = 1; r < 9; ++r) {
      const int original = g->Cells(1, r).mid(3).toInt();
      SCOPED_TRACE(g->Cells(1, r).toStdString());
      if (original == 3) {
        EXPECT_EQ(g->RowHeights(r), 0) << "still suppressed";
        EXPECT_TRUE(g->IsSuppressedRow(r));
      } else {
        EXPECT_EQ(g->RowHeights(r), heightOf(original));
      }
    }
    g->UnSuppressAllRows();
    for (int r = 1; r < 9; ++r) EXPECT_EQ(g->RowHeights(r), heightOf(g->Cells(1, r).mid(3).toInt())) << r;
  }
}

TEST(GridRemoveBySelection, RangeAndDisjunctRows) {
  struct Case {
    const char* Name;
    bool Disjunct;
    std::vector<int> Picked;  // disjunct rows, or the range's top and bottom
    bool Selected;            // remove the selected (else the others)
    std::vector<int> Left;    // original rows left, in order
  };
  const std::vector<Case> cases = {
      {"range, selected", false, {2, 4}, true, {0, 1, 5, 6, 7}},
      {"range, unselected", false, {2, 4}, false, {0, 2, 3, 4}},
      {"disjunct, selected", true, {1, 3, 4, 7}, true, {0, 2, 5, 6}},
      {"disjunct, unselected", true, {1, 3, 4, 7}, false, {0, 1, 3, 4, 7}},
      {"disjunct, nothing picked", true, {}, true, {0, 1, 2, 3, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto g = Tagged(3, 8);
    if (c.Disjunct) {
      g->MouseActions()->SetDisjunctRowSelect(true);
      for (int r : c.Picked) g->SetRowSelect(r, true);
    } else {
      g->SetSelection(TGridRect{1, c.Picked[0], 2, c.Picked[1]});
    }
    if (c.Selected) g->RemoveSelectedRows();
    else g->RemoveUnSelectedRows();
    ASSERT_EQ(g->RowCount(), int(c.Left.size()));
    for (int r = 0; r < g->RowCount(); ++r) EXPECT_EQ(g->Cells(1, r), Tag(1, c.Left[size_t(r)])) << r;
  }
}

TEST(GridRemoveBySelection, SelectedAndUnselectedColumns) {
  struct Case {
    bool Selected;
    std::vector<int> Left;
  };
  const std::vector<Case> cases = {{true, {0, 1, 4, 5}}, {false, {0, 2, 3}}};
  for (const Case& c : cases) {
    auto g = Tagged(6, 3);
    g->SetSelection(TGridRect{2, 1, 3, 2});
    if (c.Selected) g->RemoveSelectedCols();
    else g->RemoveUnSelectedCols();
    ASSERT_EQ(g->ColCount(), int(c.Left.size()));
    for (int col = 0; col < g->ColCount(); ++col) EXPECT_EQ(g->Cells(col, 1), Tag(c.Left[size_t(col)], 1)) << col;
  }
}
