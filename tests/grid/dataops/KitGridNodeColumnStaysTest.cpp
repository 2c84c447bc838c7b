// The rows' node structure (node glyphs with their spans and states, the
// rows' levels) belongs to the rows and stays in the node column, whatever
// columns are inserted or removed around it: the grid after the operation
// holds the same nodes as a grid built with its final columns, and a click
// on the glyph where the node column shows it opens the node.
//
// Generated: every insertion place (before each real column and at the
// end) and every removal place, with the node column first or second, with
// a hidden column or without; each against its twin built in the final
// order with the same nodes.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridSettingGroups.h"
#include "platform/vcl/Forms.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/harness/Harness.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace nodecolumnstaystest {

constexpr int kStayCols = 5;  // real columns before the operation
constexpr int kStayRows = 8;  // data rows under the header row

// The rows' structure and texts as a person and a program see them:
// RowCount, then per shown row its node state, span and level and the
// texts of every real column.
QStringList StructureOf(TKitStringGrid& g) {
  QStringList out{QStringLiteral("rows %1, nodes %2").arg(g.RowCount()).arg(g.NumNodes())};
  for (int r = 1; r < g.RowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < g.TotalColCount(); ++c) cells << g.AllCells(c, r);
    out << QStringLiteral("%1 node %2 span %3 state %4 level %5: %6")
               .arg(r)
               .arg(g.IsNode(r))
               .arg(g.IsNode(r) ? g.GetNodeSpan(r) : 0)
               .arg(g.IsNode(r) ? int(g.NodeState(r)) : -1)
               .arg(g.GetRowLevel(r))
               .arg(cells.join(u'|'));
  }
  return out;
}

// A grid of the given real columns (ids; -1 a new, empty column), the
// node column NodeCol, nodes over rows 1..3 (contracted) and 5..6, the
// real column HiddenId hidden when it is among them.
std::unique_ptr<TKitStringGrid> Build(const std::vector<int>& Ids, int NodeCol, int HiddenId) {
  auto g = NewGrid();
  g->SetFixedCols(0);
  g->SetFixedRows(1);
  g->SetColCount(int(Ids.size()));
  g->SetRowCount(kStayRows + 1);
  g->SetDefaultColWidth(60);
  g->SetDefaultRowHeight(20);
  g->CellNode()->SetNodeColumn(NodeCol);
  g->MouseActions()->SetPreciseNodeClick(true);
  for (size_t c = 0; c < Ids.size(); ++c)
    for (int r = 0; r <= kStayRows; ++r)
      if (Ids[c] >= 0) g->SetCells(int(c), r, QStringLiteral("c%1r%2").arg(Ids[c]).arg(r));
  g->AddNode(1, 3);
  g->AddNode(5, 2);
  g->ContractNode(1);
  for (size_t c = 0; c < Ids.size(); ++c)
    if (Ids[c] == HiddenId) g->HideColumn(int(c));
  return g;
}

struct TStayOp {
  bool Insert;
  int At;  // real column
};

TEST(GridNodeColumnStays, InsertingOrRemovingColumnsKeepsTheNodesInTheNodeColumn) {
  std::vector<TStayOp> ops;
  for (int at = 0; at <= kStayCols; ++at) ops.push_back({true, at});
  for (int at = 0; at < kStayCols; ++at) ops.push_back({false, at});
  for (int nodeCol : {0, 1})
    for (int hiddenId : {-2, 3})
      for (const TStayOp& op : ops) {
        SCOPED_TRACE(testing::Message() << (op.Insert ? "insert at " : "remove at ") << op.At << ", node column "
                                        << nodeCol << (hiddenId >= 0 ? ", column 3 hidden" : ""));
        // Removing the hidden column leaves none hidden; the twin shows
        // what stays.
        std::vector<int> ids;
        for (int c = 0; c < kStayCols; ++c) ids.push_back(c);
        std::vector<int> final = ids;
        if (op.Insert) final.insert(final.begin() + op.At, -1);
        else final.erase(final.begin() + op.At);
        auto g = Build(ids, nodeCol, hiddenId);
        if (op.Insert) {
          // InsertCols takes a display column; the end inserts after all.
          const int displ = op.At < kStayCols ? g->RealToDisplCol(op.At) : g->ColCount();
          if (op.At < kStayCols && g->IsHiddenColumn(op.At)) continue;  // no display place before it
          g->InsertCols(displ, 1);
        } else {
          g->RemoveCols(op.At, 1);
        }
        auto twin = Build(final, nodeCol, hiddenId);
        EXPECT_EQ(StructureOf(*g), StructureOf(*twin));
        // A click on the contracted node's glyph opens it in both.
        for (TKitStringGrid* one : {g.get(), twin.get()}) {
          TForm form(nullptr);
          form.SetBounds(0, 0, 420, 260);
          one->SetParent(&form);
          one->SetBounds(0, 0, 400, 240);
          ASSERT_TRUE(vcltest::ShowAndActivate(&form));
          const int displNode = one->RealToDisplCol(nodeCol);
          const TRect cell = one->CellRect(displNode, 1);
          int x = cell.Left;
          while (x < cell.Right && !one->IsInNodeButton(1, x)) ++x;
          vcltest::Click(one, x + 2, (cell.Top + cell.Bottom) / 2);
          vcltest::Pump();
          one->SetParent(nullptr);
        }
        EXPECT_EQ(StructureOf(*g), StructureOf(*twin)) << "after a click on the glyph";
        EXPECT_EQ(g->RowCount(), kStayRows + 1) << "the node opened";
      }
}

}  // namespace nodecolumnstaystest
