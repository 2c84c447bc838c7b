// Nodes: adding, contracting and expanding (hiding or suppressing the
// children), nested nodes, ExpandOne, ExpandAll and ContractAll, parents,
// child rows, the glyph hit test, expandable cells and the node column's
// guard; nodes with hidden and filtered rows inside.

#include <gtest/gtest.h>

#include "grid/model/KitGrid.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace {

// A header row and rows "r1".."rN" in column 1 (column 0 is the node
// column), each row a height of its own.
std::unique_ptr<TKitStringGrid> Tree(int Rows, TGridFilterType Type = ftHide) {
  // Tree gives each row its own height so a test can tell a restored height from a default one.
  auto g = NewGrid();
  g->SetFixedCols(0);
  g->SetColCount(3);
  g->SetRowCount(Rows + 1);
  g->SetFixedRows(1);
  // The filter type decides how contracting takes children out of view: ftHide drops them from the
  // display rows, so RowCount falls, while ftSuppress keeps them as rows of height 0.
  g->SetFilterType(Type);
  for (int r = 1; r <= Rows; ++r) {
    g->SetCells(1, r, QStringLiteral("r%1").arg(r));
    // Heights run 21, 22, 23 and so on; ContractAndExpandByFilterType checks each row against 20 +
    // r after expanding.
    g->SetRowHeights(r, 20 + r);
  }
  return g;
}

// The texts of column 1 of the rows in view (suppressed rows left out).
QStringList ShownColumn1(TKitStringGrid& g) {
  QStringList out;
  for (int r = 1; r < g.RowCount(); ++r)
    if (g.RowHeights(r) > 0) out << g.Cells(1, r);
  return out;
}

// Names({1, 4}) gives r1, r4, the texts Tree put in column 1 of those rows, for comparing with
// ShownColumn1.
QStringList Names(std::initializer_list<int> Rows) {
  QStringList out;
  for (int r : Rows) out << QStringLiteral("r%1").arg(r);
  return out;
}

}  // namespace

TEST(GridNodes, AddNodeSetsLevelsAndSpan) {
  auto g = Tree(5);
  g->AddNode(1, 3);
  EXPECT_TRUE(g->IsNode(1));
  EXPECT_EQ(g->GetNodeLevel(1), 1);
  EXPECT_EQ(g->GetNodeLevel(2), -1) << "only node rows report a level";
  EXPECT_EQ(g->GetRowLevel(3), 1);
  EXPECT_EQ(g->GetRowLevel(4), 0);
  EXPECT_EQ(g->GetNodeSpan(1), 3);
  EXPECT_EQ(g->GetNodeSpan(2), -1);
  EXPECT_EQ(g->NumNodes(), 1);
  g->AddNode(1, 0);
  EXPECT_EQ(g->NumNodes(), 1) << "a span of 0 or less adds nothing";
}

TEST(GridNodes, ContractAndExpandByFilterType) {
  for (TGridFilterType type : {ftHide, ftSuppress}) {
    auto g = Tree(5, type);
    g->SetColors(2, 3, 0xABCDEF);
    // The live record count is taken before AddNode, so the later check sees that contracting and
    // expanding add no records beyond the node's own; the colour on row 3 must survive the round
    // trip.
    const int live = TCellProperties::LiveCount();
    g->AddNode(1, 3);
    g->ContractNode(1);
    EXPECT_TRUE(g->NodeState(1));
    EXPECT_EQ(ShownColumn1(*g), Names({1, 4, 5})) << int(type);
    if (type == ftHide) {
      // Under ftHide the children r2 and r3 leave the display rows: 6 rows less 2 gives a RowCount
      // of 4.
      EXPECT_EQ(g->NumHiddenRows(), 2);
      EXPECT_TRUE(g->IsHiddenRow(2));
      EXPECT_TRUE(g->IsHiddenRow(3));
      EXPECT_EQ(g->RowCount(), 4);
    } else {
      EXPECT_EQ(g->NumHiddenRows(), 0);
      EXPECT_EQ(g->RowHeights(2), 0);
      EXPECT_EQ(g->RowHeights(3), 0);
    }
    g->ExpandNode(1);
    EXPECT_FALSE(g->NodeState(1));
    EXPECT_EQ(ShownColumn1(*g), Names({1, 2, 3, 4, 5})) << int(type);
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(g->RowHeights(r), 20 + r) << int(type) << " row " << r;
    EXPECT_EQ(g->Colors(2, 3), 0xABCDEF);
    EXPECT_EQ(TCellProperties::LiveCount(), live + 3) << "the node graphic's and levels' records only";
    // An UpdateCount of 0 shows that contract and expand left no update open.
    EXPECT_EQ(g->UpdateCount(), 0);
  }
}

TEST(GridNodes, ToggleAndStateProperty) {
  auto g = Tree(4);
  g->AddNode(1, 2);
  g->ToggleNode(1);
  EXPECT_TRUE(g->NodeState(1));
  g->SetNodeState(1, false);
  EXPECT_EQ(ShownColumn1(*g), Names({1, 2, 3, 4}));
  g->SetNodeState(2, true);  // no node there: nothing happens
  EXPECT_EQ(ShownColumn1(*g), Names({1, 2, 3, 4}));
  g->ToggleNode(3);
  EXPECT_EQ(ShownColumn1(*g), Names({1, 2, 3, 4}));
}

TEST(GridNodes, NestedNodeComesBackExpandedWithItsParent) {
  for (TGridFilterType type : {ftHide, ftSuppress}) {
    auto g = Tree(7, type);
    g->AddNode(1, 6);  // r1: r2..r6
    g->AddNode(3, 3);  // r3: r4, r5
    // r3 is contracted before r1, yet after ExpandNode(1) all seven rows show and r3 reads as
    // open, so opening the parent also opens the nested node.
    g->ContractNode(3);
    EXPECT_EQ(ShownColumn1(*g), Names({1, 2, 3, 6, 7})) << int(type);
    g->ContractNode(1);
    EXPECT_EQ(ShownColumn1(*g), Names({1, 7})) << int(type);
    g->ExpandNode(1);
    EXPECT_EQ(ShownColumn1(*g), Names({1, 2, 3, 4, 5, 6, 7})) << int(type);
    EXPECT_FALSE(g->NodeState(3)) << int(type);
    // r3 lies in r1's span, so its level is one deeper than r1's.
    EXPECT_EQ(g->GetNodeLevel(3), 2);
  }
}

TEST(GridNodes, ExpandOneContractsTheOthers) {
  auto g = Tree(6);
  // With ExpandOne, expanding r4 contracts r1 (shown r1, r4, r5, r6), and expanding r1 then
  // contracts r4 (shown r1 to r4).
  g->CellNode()->SetExpandOne(true);
  g->AddNode(1, 3);
  g->AddNode(4, 3);
  g->ContractNode(4);
  g->ExpandNode(4);
  EXPECT_TRUE(g->NodeState(1));
  EXPECT_EQ(ShownColumn1(*g), Names({1, 4, 5, 6}));
  g->ExpandNode(1);
  EXPECT_EQ(ShownColumn1(*g), Names({1, 2, 3, 4}));
}

TEST(GridNodes, ExpandOneKeepsTheParentOpen) {
  auto g = Tree(6);
  g->CellNode()->SetExpandOne(true);
  g->AddNode(1, 6);
  // r2 lies inside r1's span r2..r6, so ExpandOne must leave the ancestor r1 open when r2 expands.
  g->AddNode(2, 3);
  g->ContractNode(2);
  g->ExpandNode(2);
  EXPECT_FALSE(g->NodeState(1));
  EXPECT_EQ(ShownColumn1(*g), Names({1, 2, 3, 4, 5, 6}));
}

TEST(GridNodes, ExpandAllBringsBackEveryHiddenRow) {
  auto g = Tree(6);
  g->AddNode(1, 3);
  g->ContractNode(1);
  // r5 is hidden by hand, not by a node, yet ExpandAll brings it back; ContractAll then takes out
  // only r1's children.
  g->HideRow(5);
  g->ExpandAll();
  EXPECT_EQ(ShownColumn1(*g), Names({1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(g->NumHiddenRows(), 0);
  g->ContractAll();
  EXPECT_EQ(ShownColumn1(*g), Names({1, 4, 5, 6}));
}

TEST(GridNodes, ContractAllInnerNodesFirst) {
  auto g = Tree(8);
  g->AddNode(1, 5);  // r1: r2..r5
  g->AddNode(2, 3);  // r2: r3, r4
  g->AddNode(6, 3);  // r6: r7, r8
  // Both outer nodes end contracted; the test expects r2 to come back open when r1 expands, and r6
  // to stay closed until ExpandAll.
  g->ContractAll();
  EXPECT_EQ(ShownColumn1(*g), Names({1, 6}));
  g->ExpandNode(1);
  EXPECT_EQ(ShownColumn1(*g), Names({1, 2, 3, 4, 5, 6})) << "the inner node comes back expanded";
  g->ExpandAll();
  EXPECT_EQ(ShownColumn1(*g), Names({1, 2, 3, 4, 5, 6, 7, 8}));
}

// Rows hidden by other means inside a node's span: expanding brings back
// the rows the node hid and leaves a filter's rows out of view.
TEST(GridNodes, HiddenAndFilteredRowsInsideASpan) {
  auto g = Tree(6);
  g->AddNode(1, 5);  // r1: r2..r5
  // The filter takes r3 out of view inside r1's span; contracting and expanding r1 must not bring
  // it back.
  g->Filter()->Add(1, u"!r3"_qs, foNONE);
  g->ApplyFilter();
  EXPECT_EQ(ShownColumn1(*g), Names({1, 2, 4, 5, 6}));
  g->ContractNode(1);
  EXPECT_EQ(ShownColumn1(*g), Names({1, 6}));
  g->ExpandNode(1);
  EXPECT_EQ(ShownColumn1(*g), Names({1, 2, 4, 5, 6})) << "the filter still holds r3";
  g->RemoveAllFilters();
  EXPECT_EQ(ShownColumn1(*g), Names({1, 2, 3, 4, 5, 6}));
  // A node after a row hidden by hand: the row stays hidden.
  g->AddNode(5, 2);
  // r4 is hidden by hand just before the node r5 (child r6); contracting and expanding r5 must
  // leave r4 hidden.
  g->HideRow(4);
  g->ContractNode(5);
  g->ExpandNode(5);
  EXPECT_EQ(ShownColumn1(*g), Names({1, 2, 3, 5, 6}));
}

TEST(GridNodes, ParentRows) {
  auto g = Tree(8);
  g->AddNode(1, 3);  // r1: r2, r3
  g->AddNode(4, 5);  // r4: r5..r8
  g->AddNode(5, 2);  // r5: r6
  EXPECT_EQ(g->GetParentRow(2), 1);
  EXPECT_EQ(g->GetParentRow(6), 5);
  EXPECT_EQ(g->GetParentRow(7), 4);
  EXPECT_EQ(g->GetParentRow(5), 4);
  // After r1 contracts, GetParentRow takes and gives display rows: r6 sits at display row 4 with
  // parent r5 at 3, and r7 sits at 5 with parent r4 at 2.
  g->ContractNode(1);
  // Display rows now: r1, r4, r5, r6, r7, r8.
  EXPECT_EQ(g->GetParentRow(4), 3) << "the child of a node after a contracted sibling";
  EXPECT_EQ(g->GetParentRow(5), 2);
}

TEST(GridNodes, ChildRows) {
  auto g = Tree(4);
  g->AddNode(1, 3);
  g->SetCells(2, 1, u"head"_qs);
  // Inserting at child place 0 pushes the node row's texts down into the new row: the span grows
  // from 3 to 4, r1 and head move to row 2, and row 1 is left empty.
  g->InsertChildRow(1, 0);
  EXPECT_EQ(g->GetNodeSpan(1), 4);
  EXPECT_EQ(g->GetSubNodeCount(1), 1);
  EXPECT_EQ(g->Cells(1, 2), u"r1"_qs) << "the node row's texts move into the new child";
  EXPECT_EQ(g->Cells(2, 2), u"head"_qs);
  EXPECT_EQ(g->Cells(1, 1), QString());
  EXPECT_EQ(g->GetRowLevel(2), 1);
  // Row 3 now holds r2; removing it brings the span back to 3 and leaves an empty row, then r1,
  // r3, r4.
  g->RemoveChildRow(3);
  EXPECT_EQ(g->GetNodeSpan(1), 3);
  EXPECT_EQ(ShownColumn1(*g), (QStringList{QString(), u"r1"_qs, u"r3"_qs, u"r4"_qs}));
}

TEST(GridNodes, InsertingUnderAContractedNodeOpensIt) {
  auto g = Tree(4);
  g->AddNode(1, 3);
  g->ContractNode(1);
  // Inserting under the contracted r1 opens it first, so no hidden rows remain and the new empty
  // row follows r1.
  g->InsertChildRow(1, 1);
  EXPECT_FALSE(g->NodeState(1));
  EXPECT_EQ(g->NumHiddenRows(), 0);
  EXPECT_EQ(ShownColumn1(*g), (QStringList{u"r1"_qs, QString(), u"r2"_qs, u"r3"_qs, u"r4"_qs}));
}

TEST(GridNodes, RemoveNodeAndRemoveAllNodesExpandFirst) {
  auto g = Tree(6);
  g->AddNode(1, 3);
  g->AddNode(4, 3);
  g->ContractNode(1);
  g->ContractNode(4);
  // Removing the contracted r1 opens it, so r2 and r3 show again at level 0; r4 stays contracted
  // until RemoveAllNodes opens and drops it.
  g->RemoveNode(1);
  EXPECT_EQ(g->NumNodes(), 1);
  EXPECT_EQ(ShownColumn1(*g), Names({1, 2, 3, 4}));
  EXPECT_EQ(g->GetRowLevel(2), 0);
  g->RemoveAllNodes();
  EXPECT_EQ(g->NumNodes(), 0);
  EXPECT_EQ(ShownColumn1(*g), Names({1, 2, 3, 4, 5, 6}));
}

TEST(GridNodes, ClearBringsChildrenBackAndEmptiesThem) {
  auto g = Tree(4);
  g->AddNode(1, 3);
  g->ContractNode(1);
  // Clear drops the node and empties every cell, and the contracted children come back, so
  // RowCount is 5 again.
  g->Clear();
  EXPECT_EQ(g->RowCount(), 5);
  EXPECT_EQ(g->NumNodes(), 0);
  for (int r = 0; r < 5; ++r) EXPECT_EQ(g->Cells(1, r), QString());
}

// The program's hidden rows outside every node are no business of Clear:
// they stay hidden and keep their texts, under either filter type.
TEST(GridNodes, ClearKeepsRowsHiddenOutsideTheNodes) {
  for (const TGridFilterType type : {ftHide, ftSuppress}) {
    SCOPED_TRACE(type == ftHide ? "ftHide" : "ftSuppress");
    auto g = Tree(6, type);
    g->AddNode(1, 3);
    // r5 is hidden by hand outside the node's span, so after Clear 6 of the 7 rows show and r5
    // keeps its text.
    g->HideRow(5);
    g->ContractNode(1);
    g->Clear();
    EXPECT_EQ(g->NumNodes(), 0);
    EXPECT_EQ(g->TotalRowCount(), 7);
    EXPECT_TRUE(g->IsHiddenRow(5));
    EXPECT_EQ(g->AllCells(1, 5), u"r5"_qs);
    ASSERT_EQ(g->RowCount(), 6);
    for (int r = 0; r < g->RowCount(); ++r) EXPECT_EQ(g->Cells(1, r), QString()) << r;
    // Under ftSuppress the contracted children had height 0; after Clear they must have a height
    // again.
    for (int r = 2; r <= 3; ++r) EXPECT_GT(g->RowHeights(r), 0) << "the node's rows are back in view: " << r;
  }
}

TEST(GridNodes, NodeColumnCannotChangeWithNodes) {
  auto g = Tree(3);
  // The node column can change while no node exists; once one does, a change throws and the old
  // column 2 stays, while setting the same value is allowed.
  g->CellNode()->SetNodeColumn(2);
  EXPECT_EQ(g->CellNode()->NodeColumn(), 2);
  g->AddNode(1, 2);
  EXPECT_THROW(g->CellNode()->SetNodeColumn(1), Exception);
  EXPECT_EQ(g->CellNode()->NodeColumn(), 2);
  EXPECT_NO_THROW(g->CellNode()->SetNodeColumn(2));
}

TEST(GridNodes, GlyphHitTest) {
  struct TCase {
    TNodeType Type;
    int Level;
    int X;  // relative to the node cell's left edge
    bool Hit;
  };
  // Glyph width / left margin: flat and XP 4/4, 3D 6/0, leaf 8/2; indent 12.
  const TCase cases[] = {{cnXP, 1, 4, false},    {cnXP, 1, 5, true},    {cnXP, 1, 15, true},   {cnXP, 1, 16, false},
                         {cnFlat, 2, 16, false}, {cnFlat, 2, 17, true}, {cnFlat, 2, 27, true}, {cn3D, 1, 0, false},
                         {cn3D, 1, 1, true},     {cn3D, 1, 17, true},   {cn3D, 1, 18, false},  {cnLeaf, 1, 3, true},
                         {cnLeaf, 1, 19, true},  {cnLeaf, 1, 20, false}};
  for (const TCase& c : cases) {
    auto g = Tree(4);
    g->MouseActions()->SetPreciseNodeClick(true);
    g->CellNode()->SetNodeType(c.Type);
    g->AddNode(1, 3);
    if (c.Level == 2) g->AddNode(2, 2);
    // Offsets are measured from the node cell's left edge; a level 2 node on r2 shifts the hit
    // range by one indent of 12: XP level 1 hits 5..15, flat level 2 hits 17..27.
    const int row = c.Level == 2 ? 2 : 1;
    const int left = g->CellRect(0, row).Left;
    EXPECT_EQ(g->IsInNodeButton(row, left + c.X), c.Hit) << int(c.Type) << " level " << c.Level << " x " << c.X;
  }
  auto g = Tree(2);
  // Without PreciseNodeClick the hit test ignores x, so even x 500 counts as a hit.
  g->MouseActions()->SetPreciseNodeClick(false);
  g->AddNode(1, 2);
  EXPECT_TRUE(g->IsInNodeButton(1, 500)) << "without PreciseNodeClick anywhere in the row";
}

TEST(GridExpandCells, HeightsAndState) {
  auto g = Tree(3);
  // With no expand graphic, ToggleExpand returns false and the open height falls back to
  // DefaultRowHeight.
  EXPECT_FALSE(g->ToggleExpand(1, 1)) << "no graphic";
  EXPECT_EQ(g->GetExpandHeight(1, 1, true), g->DefaultRowHeight());
  g->AddExpand(1, 2, 80);
  EXPECT_TRUE(g->HasExpand(1, 2));
  EXPECT_FALSE(g->GetExpandState(1, 2));
  // The closed height is the row's own 22 (20 + 2 from Tree), the open height the 80 given to
  // AddExpand; ToggleExpand returns the new state, true and then false.
  EXPECT_EQ(g->GetExpandHeight(1, 2, false), 22);
  EXPECT_EQ(g->GetExpandHeight(1, 2, true), 80);
  EXPECT_TRUE(g->ToggleExpand(1, 2));
  EXPECT_TRUE(g->GetExpandState(1, 2));
  EXPECT_FALSE(g->ToggleExpand(1, 2));
  g->RemoveExpand(1, 2);
  EXPECT_FALSE(g->HasExpand(1, 2));
}

TEST(GridSummaryRows, MarkedRowsAreSummaries) {
  auto g = Tree(3);
  EXPECT_FALSE(g->IsSummary(2));
  g->MarkSummaryRow(2);
  EXPECT_TRUE(g->IsSummary(2));
  EXPECT_FALSE(g->IsSummary(1));
  // Rows out of range, -1 and 99, read as not being summaries.
  EXPECT_FALSE(g->IsSummary(-1));
  EXPECT_FALSE(g->IsSummary(99));
}
