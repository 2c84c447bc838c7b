// Grouping, nodes and filters together: every node operation keeps the
// user's filter, the rows a filter hid are grouped by their own values, a
// filter tests the rows of a contracted group, hiding the selection is no
// filter of its own, and sub-groups keep every value.

#include <gtest/gtest.h>

#include "grid/model/KitGrid.h"
#include "platform/vcl/Forms.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/harness/Harness.h"
#include "tests/support/TestSupport.h"

using gridtest::GroupLayout;
using gridtest::GroupTable;

namespace {

std::string GfText(const QStringList& Rows) { return Rows.join(u"  ").toStdString(); }

const std::vector<QStringList> kGfRows = {{u"x1"_qs, u"A"_qs, u"1"_qs},
                                        {u"x2"_qs, u"B"_qs, u"20"_qs},
                                        {u"x3"_qs, u"A"_qs, u"40"_qs},
                                        {u"x4"_qs, u"B"_qs, u"8"_qs},
                                        {u"x5"_qs, u"A"_qs, u"16"_qs}};

const QStringList kGfFlat = {u"h1|h2|h3"_qs, u"x1|A|1"_qs, u"x2|B|20"_qs, u"x3|A|40"_qs, u"x4|B|8"_qs, u"x5|A|16"_qs};

// The flat grid's rows in any order: each name with its own value and
// amount.
void GfExpectEveryRowWhole(TKitStringGrid& g, const char* What) {
  ASSERT_EQ(g.RowCount(), int(kGfRows.size()) + 1) << What << ": " << GfText(GroupLayout(g));
  for (int r = 1; r < g.RowCount(); ++r) {
    const QString name = g.Cells(1, r);
    const auto found = std::find_if(kGfRows.begin(), kGfRows.end(), [&](const QStringList& row) { return row[0] == name; });
    ASSERT_NE(found, kGfRows.end()) << What << ": " << GfText(GroupLayout(g));
    EXPECT_EQ(g.Cells(2, r), (*found)[1]) << What << ": " << name.toStdString();
    EXPECT_EQ(g.Cells(3, r), (*found)[2]) << What << ": " << name.toStdString();
  }
}

// The names in view, each run of data rows in name order (the grouping's
// sort need not keep the order of equal values).
QStringList GfNames(TKitStringGrid& g) {
  QStringList out, run;
  for (int r = g.FixedRows(); r <= g.RowCount(); ++r) {
    if (r < g.RowCount() && !g.IsNode(r) && !g.IsSummary(r)) {
      run << g.Cells(1, r);
      continue;
    }
    run.sort();
    out << run;
    run.clear();
  }
  return out;
}

// The layout with each run of data rows in text order.
QStringList GfSortedLayout(TKitStringGrid& g) {
  const QStringList rows = GroupLayout(g);
  QStringList out, run;
  for (int r = 0; r <= rows.size(); ++r) {
    if (r < rows.size() && r >= g.FixedRows() && !g.IsNode(r) && !g.IsSummary(r)) {
      run << rows[r];
      continue;
    }
    run.sort();
    out << run;
    run.clear();
    if (r < rows.size()) out << rows[r];
  }
  return out;
}

}  // namespace

// A node operation that shows every row for a moment (expanding or
// contracting all nodes, ungrouping) leaves the user's filter as it was: its
// rows stay hidden, its level and items stay, and removing it shows them.
TEST(GridGroupFilter, NodeOperationsKeepTheUsersFilter) {
  enum TOp { opExpandAll, opContractAll, opContractAllThenExpandAll, opUnGroup };
  const struct {
    TOp Op;
    const char* Name;
    QStringList Shown;  // names in view after the operation
  } cases[] = {
      {opExpandAll, "ExpandAll", {u"x3"_qs, u"x5"_qs, u"x2"_qs, u"x4"_qs}},
      {opContractAll, "ContractAll", {}},
      {opContractAllThenExpandAll, "ContractAll, ExpandAll", {u"x3"_qs, u"x5"_qs, u"x2"_qs, u"x4"_qs}},
      {opUnGroup, "UnGroup", {u"x2"_qs, u"x3"_qs, u"x4"_qs, u"x5"_qs}},
  };
  for (const auto& c : cases) {
    auto g = GroupTable(kGfRows);
    g->Group(2);
    g->ContractNode(g->DisplToRealRow(1));
    g->Filter()->Add(2, u">5"_qs, foNONE);  // the amounts, column 2 of the grouped grid
    g->SetFilterActive(true);
    ASSERT_EQ(g->FilterLevel(), 1);
    switch (c.Op) {
      case opExpandAll: g->ExpandAll(); break;
      case opContractAll: g->ContractAll(); break;
      case opContractAllThenExpandAll:
        g->ContractAll();
        g->ExpandAll();
        break;
      case opUnGroup: g->UnGroup(); break;
    }
    EXPECT_TRUE(g->FilterActive()) << c.Name;
    EXPECT_EQ(g->FilterLevel(), 1) << c.Name;
    EXPECT_EQ(g->Filter()->Count(), 1) << c.Name;
    EXPECT_EQ(GfNames(*g), c.Shown) << c.Name << ": " << GfText(GroupLayout(*g));
    g->SetFilterActive(false);
    EXPECT_EQ(g->FilterLevel(), 0) << c.Name;
    if (c.Op != opUnGroup) {
      g->ExpandAll();
      g->UnGroup();
    }
    GfExpectEveryRowWhole(*g, c.Name);
  }
}

// Ending every filter at once (showing every hidden row) gives back the
// fixed rows a filter that nothing passed had taken, as removing the
// filter does.
TEST(GridGroupFilter, ShowingEveryRowGivesBackTheFixedRows) {
  for (const bool clearAll : {false, true}) {
    auto g = GroupTable(kGfRows);
    g->SetFixedRowAlways(true);
    g->Filter()->Add(3, u">1000"_qs, foNONE);
    g->SetFilterActive(true);
    ASSERT_EQ(g->RowCount(), 1) << "nothing passes";
    if (clearAll) g->ClearAll();
    else g->UnHideRowsAll();
    EXPECT_EQ(g->RowCount(), 6);
    EXPECT_EQ(g->FixedRows(), 1) << (clearAll ? "ClearAll" : "UnHideRowsAll");
    EXPECT_FALSE(g->FilterActive());
  }
}

// Hiding the selection is a level of its own without a filter item:
// removing it shows the rows again and leaves the filter before it whole.
TEST(GridGroupFilter, UndoingAHiddenSelectionKeepsTheFilterBeforeIt) {
  for (const bool unselected : {false, true}) {
    auto g = GroupTable(kGfRows);
    g->Filter()->Add(3, u">5"_qs, foNONE);
    g->ApplyFilter();
    ASSERT_EQ(GfNames(*g), (QStringList{u"x2"_qs, u"x3"_qs, u"x4"_qs, u"x5"_qs}));
    g->SetSelection(MakeGridRect(1, 2, 3, 2));  // x3
    if (unselected) g->HideUnSelectedRows();
    else g->HideSelectedRows();
    ASSERT_EQ(g->FilterLevel(), 2);
    g->RemoveLastFilter();
    EXPECT_EQ(GfNames(*g), (QStringList{u"x2"_qs, u"x3"_qs, u"x4"_qs, u"x5"_qs})) << "the filter's rows stay hidden";
    EXPECT_EQ(g->Filter()->Count(), 1) << "the filter keeps its item";
    EXPECT_EQ(g->FilterLevel(), 1);
    g->RemoveLastFilter();
    EXPECT_EQ(g->Filter()->Count(), 0);
    EXPECT_EQ(GroupLayout(*g), kGfFlat);
  }
}

// Grouping a filtered grid puts the rows the filter hid into the groups of
// their own values: removing the filter shows each under its own header,
// the group calculations take them, and ungrouping gives every value back.
TEST(GridGroupFilter, GroupingAFilteredGridGroupsTheHiddenRowsByTheirValues) {
  for (const bool summary : {false, true}) {
    auto g = GroupTable(kGfRows);
    g->Grouping()->SetSummary(summary);
    g->Filter()->Add(3, u">10"_qs, foNONE);  // x2, x3, x5 pass
    g->SetFilterActive(true);
    g->Group(2);
    EXPECT_EQ(g->FilterLevel(), 1);
    EXPECT_EQ(GfNames(*g), (QStringList{u"x3"_qs, u"x5"_qs, u"x2"_qs}));
    g->SetFilterActive(false);
    const QStringList expected =
        summary ? QStringList{u"h1|h3"_qs, u"+A|"_qs, u"x1|1"_qs, u"x3|40"_qs, u"x5|16"_qs, u"=|"_qs,
                              u"+B|"_qs,   u"x2|20"_qs, u"x4|8"_qs, u"=|"_qs}
                : QStringList{u"h1|h3"_qs, u"+A|"_qs, u"x1|1"_qs, u"x3|40"_qs, u"x5|16"_qs,
                              u"+B|"_qs,   u"x2|20"_qs, u"x4|8"_qs};
    EXPECT_EQ(GfSortedLayout(*g), expected) << "summary " << summary;
    EXPECT_EQ(g->GetNodeSpan(1), 4);
    g->UnGroup();
    GfExpectEveryRowWhole(*g, summary ? "with summary" : "without summary");
  }
}

// The sums of a group count the rows of its own value only, also when the
// grid was grouped while filtered.
TEST(GridGroupFilter, GroupSumsAfterTheFilterTakeOnlyTheGroupsRows) {
  auto g = GroupTable(kGfRows);
  g->Grouping()->SetSummary(true);
  g->Filter()->Add(3, u">10"_qs, foNONE);
  g->SetFilterActive(true);
  g->Group(2);
  g->SetFilterActive(false);
  g->GroupSum(2);
  // A: 1 + 40 + 16, B: 20 + 8.
  double a = -1, b = -1;
  for (int r = 1; r < g->RowCount(); ++r)
    if (g->IsSummary(r)) (a < 0 ? a : b) = g->Floats(2, r);
  EXPECT_DOUBLE_EQ(a, 57.0);
  EXPECT_DOUBLE_EQ(b, 28.0);
}

// A filter applied while a group is contracted tests that group's rows:
// expanding it shows only rows that pass, and the group stays contracted
// until then.
TEST(GridGroupFilter, AFilterTestsTheRowsOfAContractedGroup) {
  for (const bool summary : {false, true}) {
    auto g = GroupTable(kGfRows);
    g->Grouping()->SetSummary(summary);
    g->Group(2);
    g->ContractNode(g->DisplToRealRow(1));  // A
    g->Filter()->Add(2, u">10"_qs, foNONE);
    g->SetFilterActive(true);
    EXPECT_TRUE(g->NodeState(1)) << "A stays contracted";
    g->ExpandNode(g->DisplToRealRow(1));
    EXPECT_EQ(GfNames(*g), (QStringList{u"x3"_qs, u"x5"_qs, u"x2"_qs})) << GfText(GroupLayout(*g));
    g->SetFilterActive(false);
    EXPECT_EQ(GfNames(*g), (QStringList{u"x1"_qs, u"x3"_qs, u"x5"_qs, u"x2"_qs, u"x4"_qs}));
    g->UnGroup();
    GfExpectEveryRowWhole(*g, "after the filter");
  }
}

// Sub-grouping keeps the groups' values, the rows outside every sub-group
// keep theirs, and ungrouping gives back the flat grid.
TEST(GridGroupFilter, SubGroupsKeepEveryValue) {
  enum TBefore { bfNone, bfContractFirst, bfFilter };
  const struct {
    int SubColumn;  // in the grouped grid
    TBefore Before;
    bool Summary;
    const char* Name;
  } cases[] = {
      {1, bfNone, false, "by the names (the column the headers show their value in)"},
      {1, bfNone, true, "by the names, with summary rows"},
      {2, bfContractFirst, false, "by the amounts, a group contracted"},
      {2, bfFilter, false, "by the amounts, filtered"},
      {2, bfFilter, true, "by the amounts, filtered, with summary rows"},
  };
  for (const auto& c : cases) {
    auto g = GroupTable(kGfRows);
    g->Grouping()->SetSummary(c.Summary);
    g->Group(2);
    if (c.Before == bfContractFirst) g->ContractNode(g->DisplToRealRow(1));
    if (c.Before == bfFilter) {
      g->Filter()->Add(2, u">10"_qs, foNONE);
      g->SetFilterActive(true);
    }
    g->SubGroup(c.SubColumn);
    for (int r = 1; r < g->RowCount(); ++r)
      if (g->IsNode(r) && g->GetNodeLevel(r) == 1)
        EXPECT_FALSE(g->Cells(1, r).isEmpty()) << c.Name << ": a group header lost its value: " << GfText(GroupLayout(*g));
    if (c.Before == bfFilter) {
      EXPECT_EQ(g->FilterLevel(), 1) << c.Name;
      g->SetFilterActive(false);
    }
    g->SubUnGroup(c.SubColumn);
    g->UnGroup();
    GfExpectEveryRowWhole(*g, c.Name);
    EXPECT_EQ(g->NumNodes(), 0) << c.Name;
  }
}

// Sub-grouping a plain grid walks from the second row: the first row stays
// outside every sub-group and keeps its value when the sub-groups go.
TEST(GridGroupFilter, TheRowBeforeEverySubGroupKeepsItsValue) {
  auto g = GroupTable(kGfRows);
  g->SubGroup(2);
  g->SubUnGroup(2);
  EXPECT_EQ(g->Cells(2, 1), u"A"_qs) << GfText(GroupLayout(*g));
  EXPECT_EQ(g->Cells(1, 1), u"x1"_qs);
}

// Without any row to sub-group (only group rows in the grid) a sub-header
// goes in at the walk's end; removing the sub-groups takes it away again.
TEST(GridGroupFilter, ASubGroupWithoutRowsAddsOneHeaderAtTheEnd) {
  for (const bool summary : {false, true}) {
    auto g = GroupTable({{u"H1"_qs, u""_qs}, {u"H2"_qs, u""_qs}, {u"H3"_qs, u""_qs}});
    g->Grouping()->SetSummary(summary);
    for (int r = 1; r <= 3; ++r) g->AddNode(r, 1);
    const QStringList before = GroupLayout(*g);
    g->SubGroup(2);
    QStringList expected = before;
    expected << u"+|"_qs;
    if (summary) expected << u"=|"_qs;
    EXPECT_EQ(GroupLayout(*g), expected) << GfText(GroupLayout(*g));
    EXPECT_EQ(g->GetNodeSpan(4), 1);
    EXPECT_EQ(g->NumNodes(), 4);
    g->SubUnGroup(2);
    expected = before;
    if (summary) expected << u"=|"_qs;
    EXPECT_EQ(GroupLayout(*g), expected);
    EXPECT_EQ(g->NumNodes(), 3);
  }
}

// With suppressed rows (ftSuppress) switching the filter off shows the
// rows it took, but the rows of a contracted group stay out of view until
// the group opens.
TEST(GridGroupFilter, SwitchingASuppressingFilterOffKeepsAContractedGroupClosed) {
  auto g = GroupTable(kGfRows);
  g->SetFilterType(ftSuppress);
  g->Group(2);
  g->ContractNode(1);  // A: rows 2..4 suppressed
  g->Filter()->Add(2, u">10"_qs, foNONE);
  g->SetFilterActive(true);
  const int x4 = g->Cells(1, 6) == u"x4"_qs ? 6 : 7;
  EXPECT_EQ(g->RowHeights(x4), 0) << "x4 (8) fails";
  g->SetFilterActive(false);
  EXPECT_TRUE(g->NodeState(1));
  for (int r = 2; r <= 4; ++r) EXPECT_EQ(g->RowHeights(r), 0) << "row " << r << " of the contracted group";
  for (int r = 6; r < g->RowCount(); ++r) EXPECT_GT(g->RowHeights(r), 0) << "row " << r << " of the open group";
  g->ExpandNode(1);
  for (int r = 1; r < g->RowCount(); ++r) EXPECT_GT(g->RowHeights(r), 0) << "row " << r;
}

// A grid grouped with merged header rows while its first data column is
// hidden: the merged area starts in the hidden column, and painting the
// grid paints each row once (it recursed without end).
TEST(GridGroupFilter, MergedHeadersOverAHiddenFirstColumnPaint) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBounds(0, 0, 440, 240);
  const std::vector<QStringList> rows = {{u"x1"_qs, u"A"_qs, u"1"_qs, u"p"_qs, u"q"_qs},
                                         {u"x2"_qs, u"B"_qs, u"2"_qs, u"p"_qs, u"q"_qs},
                                         {u"x3"_qs, u"A"_qs, u"4"_qs, u"p"_qs, u"q"_qs}};
  auto g = GroupTable(rows);
  g->SetFixedCols(1);
  g->SetBounds(0, 0, 400, 200);
  g->SetParent(form.get());
  ASSERT_TRUE(vcltest::ShowAndActivate(form.get()));
  g->Grouping()->SetMergeHeader(true);
  g->Grouping()->SetSummary(true);
  g->Grouping()->SetMergeSummary(true);
  g->HideColumn(1);
  g->Group(2);
  ASSERT_TRUE(g->IsNode(1));
  const QImage shot = vcltest::Grab(g.get());
  EXPECT_FALSE(shot.isNull());
  g->UnHideColumn(1);
  g->UnGroup();
  QStringList flat = GroupLayout(*g);
  std::sort(flat.begin(), flat.end());
  EXPECT_EQ(flat, (QStringList{u"h1|h2|h3|h4|h5"_qs, u"x1|A|1|p|q"_qs, u"x2|B|2|p|q"_qs, u"x3|A|4|p|q"_qs}));
  g->SetParent(nullptr);
}
