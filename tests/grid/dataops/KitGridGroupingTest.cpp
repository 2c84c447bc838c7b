// Grouping: the layout of groups with and without summary rows, ungrouping
// back to the exact flat grid, the calculations per group, sub-groups,
// merging the group rows, and grouping's settings.

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <cmath>

#include "grid/model/KitGrid.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/TestSupport.h"

using gridtest::GroupLayout;
using gridtest::GroupTable;

TEST(GridGroup, HeadersGatherEqualValues) {
  auto g = GroupTable({{u"x1"_qs, u"A"_qs, u"1"_qs}, {u"x2"_qs, u"A"_qs, u"2"_qs}, {u"x3"_qs, u"B"_qs, u"4"_qs}});
  const int width = g->ColWidths(2);
  g->Group(2);
  EXPECT_EQ(g->GroupColumn(), 2);
  EXPECT_EQ(GroupLayout(*g), (QStringList{u"h1|h3"_qs, u"+A|"_qs, u"x1|1"_qs, u"x2|2"_qs, u"+B|"_qs, u"x3|4"_qs}));
  EXPECT_EQ(g->GetNodeSpan(1), 3);
  EXPECT_EQ(g->GetNodeSpan(4), 2);
  EXPECT_EQ(g->NumNodes(), 2);
  EXPECT_EQ(g->UpdateCount(), 0);
  g->UnGroup();
  EXPECT_EQ(g->GroupColumn(), -1);
  EXPECT_EQ(GroupLayout(*g), (QStringList{u"h1|h2|h3"_qs, u"x1|A|1"_qs, u"x2|A|2"_qs, u"x3|B|4"_qs}));
  EXPECT_EQ(g->ColWidths(2), width);
  EXPECT_EQ(g->NumNodes(), 0);
}

TEST(GridGroup, SummaryRowsCloseEveryGroup) {
  auto g = GroupTable({{u"x1"_qs, u"A"_qs, u"1"_qs}, {u"x2"_qs, u"A"_qs, u"2"_qs}, {u"x3"_qs, u"B"_qs, u"4"_qs}});
  g->Grouping()->SetSummary(true);
  g->Group(2);
  EXPECT_EQ(GroupLayout(*g),
            (QStringList{u"h1|h3"_qs, u"+A|"_qs, u"x1|1"_qs, u"x2|2"_qs, u"=|"_qs, u"+B|"_qs, u"x3|4"_qs, u"=|"_qs}));
  g->GroupSum(2);
  EXPECT_DOUBLE_EQ(g->Floats(2, 4), 3.0);
  EXPECT_DOUBLE_EQ(g->Floats(2, 7), 4.0);
  g->GroupCount(2);
  EXPECT_EQ(g->Ints(2, 4), 2);
  EXPECT_EQ(g->Ints(2, 7), 1);
  // Contracting a group keeps its summary row in view.
  g->ContractNode(1);
  EXPECT_EQ(GroupLayout(*g), (QStringList{u"h1|h3"_qs, u"+A|"_qs, u"=|2"_qs, u"+B|"_qs, u"x3|4"_qs, u"=|1"_qs}));
  g->UnGroup();
  EXPECT_EQ(GroupLayout(*g), (QStringList{u"h1|h2|h3"_qs, u"x1|A|1"_qs, u"x2|A|2"_qs, u"x3|B|4"_qs}));
}

TEST(GridGroup, SortingFirstOrNot) {
  const std::vector<QStringList> rows = {{u"x1"_qs, u"B"_qs}, {u"x2"_qs, u"A"_qs}, {u"x3"_qs, u"B"_qs}};
  auto g = GroupTable(rows);
  g->Group(2);
  EXPECT_EQ(GroupLayout(*g), (QStringList{u"h1"_qs, u"+A"_qs, u"x2"_qs, u"+B"_qs, u"x1"_qs, u"x3"_qs}));
  auto h = GroupTable(rows);
  h->SortSettings()->SetAutoSortForGrouping(false);
  h->Group(2);
  EXPECT_EQ(GroupLayout(*h), (QStringList{u"h1"_qs, u"+B"_qs, u"x1"_qs, u"+A"_qs, u"x2"_qs, u"+B"_qs, u"x3"_qs}))
      << "values that are not adjacent form groups of their own";
}

TEST(GridGroup, GroupColumnSetterAndExpandOne) {
  auto g = GroupTable({{u"x1"_qs, u"A"_qs}, {u"x2"_qs, u"B"_qs}, {u"x3"_qs, u"C"_qs}});
  g->SetGroupColumn(0);
  EXPECT_EQ(g->GroupColumn(), -1);
  g->CellNode()->SetExpandOne(true);
  g->SetGroupColumn(2);
  EXPECT_EQ(g->GroupColumn(), 2);
  EXPECT_FALSE(g->NodeState(1));
  EXPECT_TRUE(g->NodeState(3));
  EXPECT_TRUE(g->NodeState(4));
  g->SetGroupColumn(-1);
  EXPECT_EQ(GroupLayout(*g), (QStringList{u"h1|h2"_qs, u"x1|A"_qs, u"x2|B"_qs, u"x3|C"_qs}));
  EXPECT_TRUE(g->CellNode()->ExpandOne());
}

TEST(GridGroup, CalculationsPerGroup) {
  // Group A: 1, 2, "n/a", 6; group B: 5 alone; group C: text only.
  auto g = GroupTable({{u"A"_qs, u"1"_qs},
                  {u"A"_qs, u"2"_qs},
                  {u"A"_qs, u"n/a"_qs},
                  {u"A"_qs, u"6"_qs},
                  {u"B"_qs, u"5"_qs},
                  {u"C"_qs, u"x"_qs}});
  g->Grouping()->SetSummary(true);
  g->Group(1);
  // Rows: 0 header, 1 +A, 2-5 A, 6 =, 7 +B, 8 B, 9 =, 10 +C, 11 C, 12 =.
  ASSERT_EQ(g->RowCount(), 13);
  struct TCase {
    int Method;
    double A, B, C;
  };
  // A text cell counts as 0 in the column calculations.
  const TCase cases[] = {{1, 9, 5, 0}, {2, 2.25, 5, 0}, {3, 0, 5, 0}, {4, 6, 5, 0}, {5, 4, 1, 1}, {7, 4, 1, 1}};
  for (const TCase& c : cases) {
    g->GroupCalc(1, c.Method);
    EXPECT_NEAR(g->Floats(1, 6), c.A, 1e-9) << c.Method;
    EXPECT_NEAR(g->Floats(1, 9), c.B, 1e-9) << c.Method;
    EXPECT_NEAR(g->Floats(1, 12), c.C, 1e-9) << c.Method;
  }
  // The spread of 1, 2, 0, 6 around their mean 2.25.
  const double sdA = std::sqrt((1.25 * 1.25 + 0.25 * 0.25 + 2.25 * 2.25 + 3.75 * 3.75) / 4);
  g->GroupStdDev(1);
  EXPECT_NEAR(g->Floats(1, 6), sdA, 0.01);
  EXPECT_NEAR(g->Floats(1, 9), 0, 1e-9) << "one row: no spread";
  g->GroupCustomCalc(1);
  EXPECT_EQ(g->Floats(1, 6), 0) << "no handler: 0";
  g->OnGroupCalc = [](TObject*, int, int FromRow, int ToRow, double& Res) { Res = ToRow - FromRow + 100; };
  g->GroupCustomCalc(1);
  EXPECT_EQ(g->Floats(1, 6), 103);
  EXPECT_EQ(g->Floats(1, 9), 100);
  // A contracted group is skipped.
  g->ContractNode(1);
  ASSERT_TRUE(g->IsSummary(2));
  g->SetCells(1, 2, u"kept"_qs);
  g->GroupCalc(1, 4);
  EXPECT_EQ(g->Cells(1, 2), u"kept"_qs);
  EXPECT_EQ(g->Floats(1, 5), 5) << "the next group's summary";
}

TEST(GridGroup, HeadersTakeTheValueWithoutSummary) {
  auto g = GroupTable({{u"A"_qs, u"1"_qs}, {u"A"_qs, u"2"_qs}});
  g->Group(1);
  g->GroupSum(1);
  EXPECT_EQ(g->Floats(1, 1), 3);
}

TEST(GridGroup, UnGroupRestoresRandomGridsExactly) {
  QRandomGenerator rng(20261213);
  for (int round = 0; round < 60; ++round) {
    const int rows = 1 + int(rng.bounded(12));
    std::vector<QStringList> data;
    for (int r = 0; r < rows; ++r)
      data.push_back({QStringLiteral("n%1").arg(r), QStringLiteral("v%1").arg(rng.bounded(3)),
                      QStringLiteral("%1").arg(rng.bounded(100))});
    auto g = GroupTable(data);
    g->SortSettings()->SetAutoSortForGrouping(false);
    const bool summary = rng.bounded(2) == 1;
    g->Grouping()->SetSummary(summary);
    g->Grouping()->SetMergeHeader(rng.bounded(2) == 1);
    g->SetColWidths(2, 40 + round);
    const QStringList before = GroupLayout(*g);
    const int col = 1 + int(rng.bounded(3));
    g->Group(col);
    if (rng.bounded(2) == 1 && g->IsNode(1)) g->ContractNode(1);
    g->UnGroup();
    ASSERT_EQ(GroupLayout(*g), before) << "round " << round << " column " << col << " summary " << summary;
    ASSERT_EQ(g->ColWidths(2), 40 + round) << round;
    ASSERT_EQ(g->NumNodes(), 0) << round;
    ASSERT_EQ(gridtest::MergeFault(*g), QString()) << round;
  }
}

TEST(GridGroup, MovingAColumnKeepsTheMergedGroupRowsWhole) {
  for (const auto& [from, to] : std::vector<std::pair<int, int>>{{1, 2}, {2, 1}, {3, 1}}) {
    SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(from).arg(to).toStdString());
    auto g = GroupTable({{u"x1"_qs, u"A"_qs, u"1"_qs, u"p"_qs}, {u"x2"_qs, u"B"_qs, u"2"_qs, u"q"_qs}});
    g->Grouping()->SetSummary(true);
    g->Grouping()->SetMergeHeader(true);
    g->Grouping()->SetMergeSummary(true);
    g->Group(2);
    g->MoveColumn(from, to);
    EXPECT_EQ(gridtest::MergeFault(*g), QString());
    // Merged again where grouping merged them: from column 1 (where the
    // caption is) to the last column.
    for (const int row : {1, 3, 4, 6}) {
      EXPECT_TRUE(g->IsMergedCell(1, row)) << row;
      const TPoint base = g->BaseCell(g->ColCount() - 1, row);
      EXPECT_EQ(QPoint(base.X, base.Y), QPoint(1, row)) << "the row's merge reaches the last column " << row;
    }
  }
}

TEST(GridGroup, MergedHeaderAndSummaryRows) {
  auto g = GroupTable({{u"x1"_qs, u"A"_qs, u"1"_qs}, {u"x2"_qs, u"B"_qs, u"2"_qs}});
  g->Grouping()->SetSummary(true);
  g->Grouping()->SetMergeHeader(true);
  g->Grouping()->SetMergeSummary(true);
  g->Group(2);
  EXPECT_TRUE(g->IsMergedCell(1, 1)) << "the header";
  EXPECT_TRUE(g->IsMergedCell(1, 3)) << "the summary";
  EXPECT_FALSE(g->IsMergedCell(1, 2));
  g->SplitGroupRows();
  EXPECT_FALSE(g->IsMergedCell(1, 1));
  EXPECT_FALSE(g->IsMergedCell(1, 3));
  g->MergeGroupRows();
  EXPECT_TRUE(g->IsMergedCell(0, 1)) << "merged from the first normal column";
  EXPECT_EQ(gridtest::MergeFault(*g), QString());
  g->UnGroup();
  EXPECT_EQ(GroupLayout(*g), (QStringList{u"h1|h2|h3"_qs, u"x1|A|1"_qs, u"x2|B|2"_qs}));
}

TEST(GridGroup, SubGroupsInsideGroupsAndBack) {
  auto g = GroupTable({{u"x1"_qs, u"A"_qs, u"p"_qs},
                  {u"x2"_qs, u"A"_qs, u"p"_qs},
                  {u"x3"_qs, u"A"_qs, u"q"_qs},
                  {u"x4"_qs, u"B"_qs, u"q"_qs}});
  g->Group(2);
  // Columns now: 1 name, 2 the sub-group column.
  g->SubGroup(2);
  EXPECT_EQ(GroupLayout(*g), (QStringList{u"h1|h3"_qs, u"+A|"_qs, u"+|p"_qs, u"x1|"_qs, u"x2|"_qs, u"+|q"_qs, u"x3|"_qs,
                                     u"+B|"_qs, u"+|q"_qs, u"x4|"_qs}));
  EXPECT_EQ(g->GetNodeLevel(2), 2);
  g->SubUnGroup(2);
  EXPECT_EQ(GroupLayout(*g),
            (QStringList{u"h1|h3"_qs, u"+A|"_qs, u"x1|p"_qs, u"x2|p"_qs, u"x3|q"_qs, u"+B|"_qs, u"x4|q"_qs}));
  // Ungrouping a grid with sub-groups gives back every value.
  g->SubGroup(2);
  g->UnGroup();
  EXPECT_EQ(GroupLayout(*g), (QStringList{u"h1|h2|h3"_qs, u"x1|A|p"_qs, u"x2|A|p"_qs, u"x3|A|q"_qs, u"x4|B|q"_qs}));
}

// A row hidden among a group's rows belongs to the group: its span counts
// real rows, so contracting hides every row of the group and not the next
// group's first rows, and expanding brings them back.
TEST(GridGroup, HiddenRowsInsideAGroupStayInIt) {
  const struct {
    int Hidden;              // real row hidden before grouping
    QStringList Contracted;  // in view after contracting group A
  } cases[] = {
      {2, {u"h1|h3"_qs, u"+A|5.00"_qs, u"+B|24.00"_qs, u"x4|8"_qs, u"x5|16"_qs}},
      {3, {u"h1|h3"_qs, u"+A|3.00"_qs, u"+B|24.00"_qs, u"x4|8"_qs, u"x5|16"_qs}},
  };
  for (const auto& c : cases) {
    auto g = GroupTable({{u"x1"_qs, u"A"_qs, u"1"_qs},
                    {u"x2"_qs, u"A"_qs, u"2"_qs},
                    {u"x3"_qs, u"A"_qs, u"4"_qs},
                    {u"x4"_qs, u"B"_qs, u"8"_qs},
                    {u"x5"_qs, u"B"_qs, u"16"_qs}});
    g->HideRow(c.Hidden);
    g->Group(2);
    EXPECT_EQ(g->GetNodeSpan(1), 4) << "the header and three rows, one of them hidden";
    g->GroupSum(2);
    EXPECT_DOUBLE_EQ(g->Floats(2, 1), 7.0 - (c.Hidden == 2 ? 2 : 4)) << "the sum takes the rows in view";
    g->ContractNode(1);
    EXPECT_EQ(GroupLayout(*g), c.Contracted) << "hidden row " << c.Hidden;
    g->ExpandNode(1);
    EXPECT_EQ(g->RowCount(), 8) << "the fixed row, two headers and every data row: HideRow's row is back too";
    g->UnGroup();
    EXPECT_EQ(GroupLayout(*g),
              (QStringList{u"h1|h2|h3"_qs, u"x1|A|1"_qs, u"x2|A|2"_qs, u"x3|A|4"_qs, u"x4|B|8"_qs, u"x5|B|16"_qs}));
  }
}

// Rows hidden when the grid is grouped lose the grouped column with it; on
// ungrouping each gets its own value back, not that of the group it sat in
// (a row whose value differs from the rows around it, a row above every
// shown row). Under ftSuppress ungrouping leaves HideRow's rows hidden: they
// get their value back there.
TEST(GridGroup, UnGroupGivesHiddenRowsTheirOwnValues) {
  const struct {
    std::vector<int> Hidden;  // real rows hidden before grouping
    bool Summary;
    TGridFilterType Type;
  } cases[] = {
      {{2}, false, ftHide},   {{1}, false, ftHide},     {{1, 5}, false, ftHide},
      {{2, 3}, true, ftHide}, {{2}, false, ftSuppress}, {{1, 4}, true, ftSuppress},
  };
  const std::vector<QStringList> rows = {{u"x1"_qs, u"A"_qs, u"1"_qs},
                                         {u"x2"_qs, u"B"_qs, u"2"_qs},
                                         {u"x3"_qs, u"A"_qs, u"4"_qs},
                                         {u"x4"_qs, u"C"_qs, u"8"_qs},
                                         {u"x5"_qs, u"B"_qs, u"16"_qs}};
  for (const auto& c : cases) {
    auto g = GroupTable(rows);
    g->SetFilterType(c.Type);
    g->Grouping()->SetSummary(c.Summary);
    for (auto it = c.Hidden.rbegin(); it != c.Hidden.rend(); ++it) g->HideRow(*it);
    g->Group(2);
    g->UnGroup();
    ASSERT_EQ(g->GroupColumn(), -1);
    g->UnHideRowsAll();
    ASSERT_EQ(g->RowCount(), 6) << "no header or summary row is left: " << GroupLayout(*g).join(u' ').toStdString()
                                << ", hidden rows " << c.Hidden.front() << (c.Summary ? " summary" : "")
                                << (c.Type == ftSuppress ? " suppress" : " hide");
    // Each name keeps its own value and amount, in whatever order the
    // grouping's sort left the rows.
    for (int r = 1; r < g->RowCount(); ++r) {
      const QString name = g->Cells(1, r);
      const auto found = std::find_if(rows.begin(), rows.end(), [&](const QStringList& row) { return row[0] == name; });
      ASSERT_NE(found, rows.end()) << name.toStdString();
      EXPECT_EQ(g->Cells(2, r), (*found)[1]) << name.toStdString() << ", hidden rows " << c.Hidden.front()
                                             << (c.Type == ftSuppress ? " suppress" : " hide");
      EXPECT_EQ(g->Cells(3, r), (*found)[2]) << name.toStdString();
    }
  }
}

// A row hidden when the grid was grouped and shown again while it is
// grouped sits inside some group, but its value of the grouped column is
// its own: ungrouping gives it back, also after the row was hidden again.
TEST(GridGroup, RowsShownWhileGroupedKeepTheirOwnValues) {
  enum TShow { shUnHideAll, shUnHideEach, shExpandAll, shUnHideThenHide, shUnHideThenContract };
  const struct {
    std::vector<int> Hidden;  // real rows hidden before grouping
    TShow Show;
    bool Summary;
    TGridFilterType Type;
  } cases[] = {
      {{2}, shUnHideAll, false, ftHide},         {{1}, shUnHideEach, false, ftHide},
      {{1, 5}, shUnHideAll, true, ftHide},       {{2, 3}, shUnHideEach, true, ftHide},
      {{2}, shExpandAll, false, ftHide},         {{2}, shUnHideThenHide, false, ftHide},
      {{4}, shUnHideThenContract, true, ftHide}, {{2}, shUnHideEach, false, ftSuppress},
      {{1, 4}, shUnHideAll, true, ftSuppress},
  };
  const std::vector<QStringList> rows = {{u"x1"_qs, u"A"_qs, u"1"_qs},
                                         {u"x2"_qs, u"B"_qs, u"2"_qs},
                                         {u"x3"_qs, u"A"_qs, u"4"_qs},
                                         {u"x4"_qs, u"C"_qs, u"8"_qs},
                                         {u"x5"_qs, u"B"_qs, u"16"_qs}};
  int n = 0;
  for (const auto& c : cases) {
    auto g = GroupTable(rows);
    g->SetFilterType(c.Type);
    g->Grouping()->SetSummary(c.Summary);
    for (auto it = c.Hidden.rbegin(); it != c.Hidden.rend(); ++it) g->HideRow(*it);
    g->Group(2);
    const int shownBefore = g->RowCount();
    switch (c.Show) {
      case shUnHideAll: g->UnHideRowsAll(); break;
      case shExpandAll:
        g->ContractAll();
        g->ExpandAll();
        break;
      default:
        for (int real = g->TotalRowCount() - 1; real >= 0; --real)
          if (g->IsHiddenRow(real)) g->UnHideRow(real);
        break;
    }
    if (c.Show != shExpandAll) {
      ASSERT_EQ(g->RowCount(), shownBefore + int(c.Hidden.size())) << "case " << n << ": the hidden rows are in view";
    }
    if (c.Show == shUnHideThenHide) {
      for (int r = 1; r < g->RowCount(); ++r)
        if (g->Cells(1, r) == u"x2"_qs) g->HideRow(g->DisplToRealRow(r));
    } else if (c.Show == shUnHideThenContract) {
      g->ContractAll();
    }
    g->UnGroup();
    ASSERT_EQ(g->GroupColumn(), -1);
    g->UnHideRowsAll();
    ASSERT_EQ(g->RowCount(), 6) << "case " << n << ": " << GroupLayout(*g).join(u' ').toStdString();
    for (int r = 1; r < g->RowCount(); ++r) {
      const QString name = g->Cells(1, r);
      const auto found = std::find_if(rows.begin(), rows.end(), [&](const QStringList& row) { return row[0] == name; });
      ASSERT_NE(found, rows.end()) << name.toStdString();
      EXPECT_EQ(g->Cells(2, r), (*found)[1]) << "case " << n << ": " << name.toStdString();
      EXPECT_EQ(g->Cells(3, r), (*found)[2]) << "case " << n << ": " << name.toStdString();
    }
    ++n;
  }
}

// Ungrouping keeps the user's filter: the rows it hid stay hidden (each
// with its own value of the column put back), its levels and items stay
// (their columns follow the column put back), and removing it level by
// level shows every row whole.
TEST(GridGroup, UnGroupKeepsTheFilter) {
  const struct {
    int Column;  // the filter's column in the grouped grid
    const char* Condition;
    int Levels;  // filters applied one after the other
    int Shown;   // rows in view after ungrouping, the fixed row included
  } cases[] = {{2, "<10", 1, 4}, {1, "x*", 1, 3}, {2, "<10", 2, 4}};
  for (const auto& c : cases) {
    auto g = GroupTable({{u"x1"_qs, u"A"_qs, u"1"_qs},
                    {u"y2"_qs, u"B"_qs, u"2"_qs},
                    {u"x3"_qs, u"A"_qs, u"40"_qs},
                    {u"y4"_qs, u"B"_qs, u"8"_qs}});
    g->Group(2);
    for (int level = 0; level < c.Levels; ++level) {
      g->Filter()->Add(int16_t(c.Column), QString::fromUtf8(c.Condition), level == 0 ? foNONE : foAND);
      g->ApplyFilter();
    }
    ASSERT_GE(g->FilterLevel(), 1);
    g->UnGroup();
    EXPECT_EQ(g->GroupColumn(), -1);
    EXPECT_EQ(g->RowCount(), c.Shown) << GroupLayout(*g).join(u' ').toStdString();
    EXPECT_EQ(g->FilterLevel(), c.Levels);
    EXPECT_EQ(g->Filter()->Count(), c.Levels);
    EXPECT_EQ(g->Filter()->Items(0)->Column(), c.Column == 2 ? 3 : 1) << "the item follows its column";
    while (g->FilterLevel() > 0) g->RemoveLastFilter();
    EXPECT_EQ(g->Filter()->Count(), 0);
    QStringList rows = GroupLayout(*g);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (QStringList{u"h1|h2|h3"_qs, u"x1|A|1"_qs, u"x3|A|40"_qs, u"y2|B|2"_qs, u"y4|B|8"_qs}));
  }
}
