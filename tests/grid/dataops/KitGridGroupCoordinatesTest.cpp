// Grouping with hidden columns: merged header rows reach the last real
// column after a column move, the columns holding the node structure are
// never grouped by, the stretched column follows its shown column, and a
// hidden group column comes back hidden.

#include <gtest/gtest.h>

#include <memory>

#include "grid/model/KitGrid.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/TestSupport.h"

using gridtest::Letters;

namespace groupcoordtest {

// ---------------------------------------------------------------------------
// Grouping

TEST(GridGroupCoordinates, MoveColumnWithAHiddenColumnKeepsTheHeaderMergedToTheLastColumn) {
  auto g = gridtest::GroupTable({{u"x1"_qs, u"A"_qs, u"1"_qs, u"p"_qs, u"q"_qs}, {u"x2"_qs, u"B"_qs, u"2"_qs, u"p"_qs, u"q"_qs}});
  g->Grouping()->SetMergeHeader(true);
  g->Group(2);
  ASSERT_TRUE(g->IsNode(1));
  const int span = g->CellSpan(1, 1).X;
  g->HideColumn(4);
  g->MoveColumn(2, 3);
  EXPECT_EQ(g->CellSpan(1, 1).X, span) << "the header still spans every real column";
  g->UnHideColumn(4);
  EXPECT_TRUE(g->IsMergedCell(g->TotalColCount() - 1, 1));
}

TEST(GridGroupCoordinates, TheNodeColumnIsNeverGroupedBy) {
  auto g = Letters(3);
  g->SetCells(0, 1, u"A"_qs);
  g->SetCells(0, 2, u"A"_qs);
  g->SetCells(0, 3, u"B"_qs);
  g->Group(0);
  EXPECT_EQ(g->GroupColumn(), -1);
  EXPECT_EQ(g->NumNodes(), 0);
  EXPECT_EQ(g->ColCount(), 3);
  g->UnGroup();
  QStringList col0;
  for (int r = 1; r < g->RowCount(); ++r) col0 << g->Cells(0, r);
  EXPECT_EQ(col0.join(u','), u"A,A,B"_qs) << "no value is lost";
  // A node column moved elsewhere is refused as well.
  g->CellNode()->SetNodeColumn(2);
  g->Group(2);
  EXPECT_EQ(g->GroupColumn(), -1);
}

TEST(GridGroupCoordinates, StretchColumnFollowsItsShownColumnWithAHiddenColumnLeft) {
  auto g = gridtest::GroupTable({{u"x1"_qs, u"A"_qs, u"1"_qs, u"p"_qs, u"s"_qs},
                                 {u"x2"_qs, u"B"_qs, u"2"_qs, u"q"_qs, u"t"_qs}});
  g->HideColumn(1);  // shown: real 0, 2, 3, 4, 5 at display 0..4
  g->ColumnSize()->SetStretchColumn(2);  // real 3 ("1", "2")
  g->Group(2);  // display 1 leaves
  ASSERT_EQ(g->GroupColumn(), 2);
  EXPECT_EQ(g->ColumnSize()->StretchColumn(), 1) << "still the column of 1 and 2";
  EXPECT_EQ(g->Cells(g->RealColIndex(g->ColumnSize()->StretchColumn()), 2), u"1"_qs);
  g->ColumnSize()->SetStretchColumn(2);  // the column of p and q
  g->UnGroup();
  EXPECT_EQ(g->ColumnSize()->StretchColumn(), 3) << "the group column came back left of it";
  EXPECT_EQ(g->Cells(g->RealColIndex(g->ColumnSize()->StretchColumn()), 1), u"p"_qs);
}

TEST(GridGroupCoordinates, AHiddenGroupColumnComesBackHiddenAtItsOwnWidth) {
  auto g = gridtest::GroupTable({{u"x1"_qs, u"A"_qs, u"1"_qs}, {u"x2"_qs, u"A"_qs, u"2"_qs}, {u"x3"_qs, u"B"_qs, u"3"_qs}});
  g->SetColWidths(2, 77);
  g->SetColWidths(3, 40);
  g->HideColumn(2);
  g->Group(2);
  g->UnGroup();
  EXPECT_TRUE(g->IsHiddenColumn(2));
  EXPECT_EQ(g->AllColWidths(2), 77);
  EXPECT_EQ(g->AllColWidths(3), 40);
  QStringList values;
  for (int r = 1; r < g->TotalRowCount(); ++r) values << g->AllCells(2, r);
  EXPECT_EQ(values.join(u','), u"A,A,B"_qs);
}

}  // namespace groupcoordtest
