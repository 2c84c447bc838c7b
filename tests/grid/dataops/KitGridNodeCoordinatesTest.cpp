// Nodes on grids with hidden rows: a span counts real rows, so levels are
// given and taken by real row and a row's parent is the node whose span
// holds its real place; the Insert and Delete keys insert and remove at the
// row the user is on.

#include <gtest/gtest.h>

#include <memory>

#include "grid/model/KitGrid.h"
#include "platform/vcl/Forms.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/harness/Harness.h"
#include "tests/support/TestSupport.h"

using gridtest::Letters;

namespace nodecoordtest {

// Column 1 of every real row, hidden ones included.
QString AllColumn1(TKitStringGrid& g) {
  QStringList out;
  for (int r = 1; r < g.TotalRowCount(); ++r) out << g.AllCells(1, r);
  return out.join(u',');
}

// The level of each real row 1..Rows (hidden rows shown for the look).
QString Levels(TKitStringGrid& g, int Rows) {
  QStringList out;
  for (int r = 1; r <= Rows; ++r) out << QString::number(g.GetRowLevel(g.RealToDisplRow(r)));
  return out.join(u',');
}

// ---------------------------------------------------------------------------
// Node levels and parents by real row

TEST(GridNodeCoordinates, RemoveNodeLowersTheLevelsOfItsOwnRowsWithARowHiddenInside) {
  auto g = Letters(7);
  g->AddNode(1, 3);  // A..C
  g->AddNode(4, 2);  // D..E
  g->HideRow(2);
  g->RemoveNode(1);
  EXPECT_EQ(g->GetNodeLevel(g->RealToDisplRow(4)), 1) << "the node after the span keeps its level";
  EXPECT_EQ(g->GetRowLevel(g->RealToDisplRow(5)), 1);
  g->UnHideRow(2);
  EXPECT_EQ(Levels(*g, 7), u"0,0,0,1,1,0,0"_qs) << "the hidden row of the span gave its level up too";
  EXPECT_EQ(g->NumNodes(), 1);
}

TEST(GridNodeCoordinates, RemoveAllNodesWithARowHiddenInsideLeavesNoLevel) {
  auto g = Letters(7);
  g->AddNode(1, 3);
  g->AddNode(4, 2);
  g->HideRow(2);
  g->RemoveAllNodes();
  g->UnHideRow(2);
  EXPECT_EQ(Levels(*g, 7), u"0,0,0,0,0,0,0"_qs);
  EXPECT_EQ(g->NumNodes(), 0);
}

TEST(GridNodeCoordinates, AddNodeRaisesTheLevelOfARowHiddenInItsSpan) {
  auto g = Letters(7);
  g->HideRow(2);
  g->AddNode(1, 3);
  g->UnHideRow(2);
  EXPECT_EQ(Levels(*g, 7), u"1,1,1,0,0,0,0"_qs);
  // SetNodeSpan gives the node's level to every real row of the new span.
  g->HideRow(3);
  g->SetNodeSpan(1, 5);
  g->UnHideRow(3);
  EXPECT_EQ(Levels(*g, 7), u"1,1,1,1,1,0,0"_qs);
  g->RemoveNode(1);
  EXPECT_EQ(Levels(*g, 7), u"0,0,0,0,0,0,0"_qs) << "every row given a level gives it up again";
}

TEST(GridNodeCoordinates, ParentRowOfARowAfterTheSpanWithARowHiddenInside) {
  auto g = Letters(7);
  g->AddNode(1, 3);  // A..C
  g->HideRow(2);     // B
  EXPECT_EQ(g->GetParentRow(g->RealToDisplRow(3)), 1) << "C lies in the node";
  EXPECT_EQ(g->GetParentRow(g->RealToDisplRow(4)), -1) << "D lies after the node";
  g->ContractNode(1);
  g->ExpandNode(1);
  EXPECT_EQ(g->GetParentRow(g->RealToDisplRow(4)), -1);
}

// ---------------------------------------------------------------------------
// The Insert and Delete keys on a grid with a hidden row

class GridNodeCoordinateKeys : public ::testing::Test {
 protected:
  void Start(int Rows, int HiddenRow) {
    FForm = std::make_unique<TForm>(nullptr);
    FForm->SetBounds(0, 0, 480, 400);
    Grid = Letters(Rows);
    Grid->SetFixedCols(1);
    Grid->SetParent(FForm.get());
    Grid->SetBounds(0, 0, 400, 360);
    if (HiddenRow >= 0) Grid->HideRow(HiddenRow);
    ASSERT_TRUE(vcltest::ShowAndActivate(FForm.get()));
    Grid->SetFocus();
    vcltest::Pump();
  }
  void TearDown() override {
    Grid.reset();
    FForm.reset();
  }
  std::unique_ptr<TKitStringGrid> Grid;

 private:
  std::unique_ptr<TForm> FForm;
};

TEST_F(GridNodeCoordinateKeys, DeleteOnAChildRowRemovesThatRow) {
  Start(7, 1);  // A hidden: B C D E F G shown
  Grid->AddNode(3, 3);  // C heads C..E
  Grid->Navigation()->SetAllowDeleteRow(true);
  Grid->SetCol(1);
  Grid->SetRow(Grid->RealToDisplRow(4));  // D
  ASSERT_EQ(Grid->Cells(1, Grid->Row()), u"D"_qs);
  vcltest::Key(VK_DELETE);
  EXPECT_EQ(AllColumn1(*Grid), u"A,B,C,E,F,G"_qs) << "D went, C and its text stay";
  EXPECT_EQ(Grid->NumNodes(), 1);
  const int c = Grid->RealToDisplRow(3);
  EXPECT_TRUE(Grid->IsNode(c));
  EXPECT_EQ(Grid->GetNodeSpan(c), 2) << "the node lost one child";
}

TEST_F(GridNodeCoordinateKeys, AutoDeleteRowTakesTheDisplayRowOfAChild) {
  Start(7, 1);
  Grid->AddNode(3, 3);
  Grid->AutoDeleteRow(Grid->RealToDisplRow(4));
  EXPECT_EQ(AllColumn1(*Grid), u"A,B,C,E,F,G"_qs);
  EXPECT_TRUE(Grid->IsNode(Grid->RealToDisplRow(3)));
}

// Insert before the current row, with and without nodes: the new row goes
// in before the row the user is on, under the node that holds that row.
TEST_F(GridNodeCoordinateKeys, InsertGoesInBeforeTheCurrentRow) {
  struct TCase {
    const char* Name;
    int NodeRow, NodeSpan;  // real; 0: no node
    int Current;            // real row the user is on
    QString After;          // column 1 of every real row afterwards
    int SpanAfter;          // of the node
  };
  const TCase cases[] = {
      {"without nodes", 0, 0, 3, u"A,B,,C,D,E"_qs, 0},
      {"on the last child of a node", 3, 2, 4, u"A,B,C,,D,E"_qs, 3},
      {"on a row after a node", 3, 2, 5, u"A,B,C,D,,E"_qs, 2},
      {"on a child inside a node", 3, 3, 4, u"A,B,C,,D,E"_qs, 4},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    Start(5, 1);  // A hidden: B C D E shown
    if (k.NodeRow > 0) Grid->AddNode(k.NodeRow, k.NodeSpan);
    Grid->Navigation()->SetAllowInsertRow(true);
    Grid->Navigation()->SetInsertPosition(pInsertBefore);
    Grid->SetCol(1);
    Grid->SetRow(Grid->RealToDisplRow(k.Current));
    ASSERT_EQ(Grid->Cells(1, Grid->Row()), QString(QChar(u'A' + k.Current - 1)));
    vcltest::Key(VK_INSERT);
    EXPECT_EQ(AllColumn1(*Grid), k.After);
    if (k.NodeRow > 0) EXPECT_EQ(Grid->GetNodeSpan(Grid->RealToDisplRow(k.NodeRow)), k.SpanAfter);
    TearDown();
  }
}

}  // namespace nodecoordtest
