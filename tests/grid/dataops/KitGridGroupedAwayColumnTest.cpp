// The column a grouping takes out of the grid while it is away: the calls
// that name columns of the recorded order do not reach another column in
// its stead, and the column comes back between the same neighbours
// whatever columns were inserted, removed or moved meanwhile.

#include <gtest/gtest.h>

#include <functional>

#include "grid/model/KitGrid.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace {

// Headers h0 .. h4 over a header row and four data rows; the data rows hold
// two values per column, so that every column groups.
std::unique_ptr<TKitStringGrid> AwayGrid() {
  auto g = NewGrid();
  g->SetFixedCols(0);
  g->SetColCount(5);
  g->SetRowCount(5);
  g->SetFixedRows(1);
  for (int c = 0; c < 5; ++c) g->SetCells(c, 0, QStringLiteral("h%1").arg(c));
  for (int r = 1; r < 5; ++r)
    for (int c = 1; c < 5; ++c) g->SetCells(c, r, QStringLiteral("%1%2").arg(QChar(u'a' + c)).arg(r % 2));
  return g;
}

// The headers of every real column, left to right ("-" for an empty one).
QString AwayHeads(TKitStringGrid& g) {
  QStringList s;
  for (int c = 0; c < g.TotalColCount(); ++c) s << (g.Cells(c, 0).isEmpty() ? u"-"_qs : g.Cells(c, 0));
  return s.join(u' ');
}

}  // namespace

TEST(GridGroupedAwayColumn, OriginalCellsNeitherReadsNorWritesAnotherColumn) {
  auto g = AwayGrid();
  g->SetColumnOrder();
  g->Group(2);
  ASSERT_EQ(AwayHeads(*g), u"h0 h1 h3 h4"_qs);
  EXPECT_EQ(g->OriginalCells(2, 0), QString()) << "the away column has no cells in the grid";
  EXPECT_EQ(g->OriginalCells(3, 0), u"h3"_qs);
  EXPECT_EQ(g->OriginalCells(1, 0), u"h1"_qs);
  g->SetOriginalCells(2, 0, u"X"_qs);
  g->SetOriginalCells(2, 1, u"Y"_qs);
  EXPECT_EQ(AwayHeads(*g), u"h0 h1 h3 h4"_qs) << "a write to the away column lands in no other column";
  for (int r = 1; r < g->RowCount(); ++r) EXPECT_NE(g->Cells(2, r), u"Y"_qs) << r;
  g->UnGroup();
  EXPECT_EQ(AwayHeads(*g), u"h0 h1 h2 h3 h4"_qs);
  EXPECT_EQ(g->OriginalCells(2, 0), u"h2"_qs);
}

struct TAwayCase {
  const char* Name;
  std::function<void(TKitStringGrid&)> Step;  // run while column 2 (h2) is away
  const char* After;                          // the headers after UnGroup
  bool ValuesKept = true;                     // false: the step removed the column showing the header values
};

class GridGroupedAwayPlace : public ::testing::TestWithParam<TAwayCase> {};

// h2 was taken out between h1 and h3; it comes back between the columns
// it stood between (a column put right at its place stands after it).
TEST_P(GridGroupedAwayPlace, UnGroupPutsTheColumnBackBetweenItsNeighbours) {
  const TAwayCase& tc = GetParam();
  auto g = AwayGrid();
  g->Group(2);
  ASSERT_EQ(AwayHeads(*g), u"h0 h1 h3 h4"_qs);
  tc.Step(*g);
  for (int c = 0; c < g->TotalColCount(); ++c)
    if (g->Cells(c, 0).isEmpty()) g->SetCells(c, 0, u"new"_qs);
  g->UnGroup();
  EXPECT_EQ(AwayHeads(*g), QString::fromLatin1(tc.After));
  // Every data cell came back with its column (the group headers show the
  // values in column 1: a step that removes that column takes them along).
  if (!tc.ValuesKept) return;
  const int h2 = g->ColumnByHeader(u"h2"_qs);
  ASSERT_GE(h2, 0);
  for (int r = 1; r < g->RowCount(); ++r)
    EXPECT_TRUE(g->Cells(h2, r).startsWith(u'c')) << r << ": " << g->Cells(h2, r).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    GridGroupedAwayColumn, GridGroupedAwayPlace,
    ::testing::Values(
        TAwayCase{"InsertBefore", [](TKitStringGrid& g) { g.InsertCols(1, 1); }, "h0 new h1 h2 h3 h4"},
        TAwayCase{"InsertAtItsPlace", [](TKitStringGrid& g) { g.InsertCols(2, 1); }, "h0 h1 h2 new h3 h4"},
        TAwayCase{"InsertAfter", [](TKitStringGrid& g) { g.InsertCols(3, 2); }, "h0 h1 h2 h3 new new h4"},
        TAwayCase{"AddColumn", [](TKitStringGrid& g) { g.AddColumn(); }, "h0 h1 h2 h3 h4 new"},
        TAwayCase{"RemoveBefore", [](TKitStringGrid& g) { g.RemoveCols(1, 1); }, "h0 h2 h3 h4", false},
        TAwayCase{"RemoveTheNeighbourAfter", [](TKitStringGrid& g) { g.RemoveCols(2, 1); }, "h0 h1 h2 h4"},
        TAwayCase{"RemoveAcross", [](TKitStringGrid& g) { g.RemoveCols(1, 2); }, "h0 h2 h4", false},
        TAwayCase{"ShrinkColCount", [](TKitStringGrid& g) { g.SetColCount(3); }, "h0 h1 h2 h3"},
        TAwayCase{"InsertWithTheLeftNeighbourHidden",
                  [](TKitStringGrid& g) {
                    g.HideColumn(1);
                    g.InsertCols(1, 1);
                    g.UnHideColumnsAll();
                  },
                  "h0 h1 h2 new h3 h4"},
        TAwayCase{"InsertBeforeTheLeftNeighbourHidden",
                  [](TKitStringGrid& g) {
                    g.HideColumn(1);
                    g.InsertCols(1, 1);
                    g.MoveColumn(1, 2);
                    g.UnHideColumnsAll();
                  },
                  "h0 h1 h2 h3 new h4"},
        TAwayCase{"MoveFromTheRightToTheLeft", [](TKitStringGrid& g) { g.MoveColumn(3, 1); }, "h0 h4 h1 h2 h3"},
        TAwayCase{"MoveFromTheLeftToTheRight", [](TKitStringGrid& g) { g.MoveColumn(1, 3); }, "h0 h2 h3 h4 h1"},
        TAwayCase{"MoveOnOneSide", [](TKitStringGrid& g) { g.MoveColumn(3, 2); }, "h0 h1 h2 h4 h3"},
        TAwayCase{"MoveAndResetTheOrder",
                  [](TKitStringGrid& g) {
                    g.MoveColumn(3, 1);
                    g.MoveColumn(1, 2);
                    g.ResetColumnOrder();
                  },
                  "h0 h1 h2 h3 h4"}),
    [](const auto& Info) { return std::string(Info.param.Name); });
