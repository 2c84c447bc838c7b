// Group check boxes (Grouping.AutoCheckGroup) over node layouts of every
// kind a program makes: a node whose span is given, one whose span is 0
// (up to the next node row, SetNodeSpan), one reaching the grid's end, a
// node nested in another, two nodes one after the other, and the first
// node contracted. For each layout every box is toggled in turn, rows and
// nodes, and after each toggle every box is compared with a plain model: a
// node's box checks or unchecks every row of its span (nested nodes
// included), and every node shows whether the rows of its span agree
// (checked, unchecked, or grayed when they do not).
//
// AddNode ignores a span of 0 or less (the grid's rule): a node of span 0
// is made with SetNodeSpan.

#include <gtest/gtest.h>

#include <vector>

#include "grid/model/KitGrid.h"
#include "tests/grid/GridTestSupport.h"

using gridtest::NewGrid;

namespace {

constexpr int kNodeRows = 9;  // rows 1 .. 9 under a fixed row

struct TNodeSpec {
  int Row;
  int Span;  // 0: up to the next node row
};

struct TNodeLayout {
  const char* Name;
  std::vector<TNodeSpec> Nodes;  // outer before inner
  bool ContractFirst;
};

const TNodeLayout kNodeLayouts[] = {
    {"one node of span 4", {{1, 4}}, false},
    {"one node of span 0", {{1, 0}}, false},
    {"a node to the end", {{1, kNodeRows}}, false},
    {"span 0 before a node", {{1, 0}, {5, 3}}, false},
    {"span 4 then span 0", {{1, 4}, {6, 0}}, false},
    {"two nodes of span 0", {{1, 0}, {5, 0}}, false},
    {"span 0 ends at the next node", {{1, 0}, {3, 3}}, false},
    {"nested: span 7 around span 0 up to the next", {{1, 7}, {3, 0}, {5, 3}}, false},
    {"nested: span 9 around span 2", {{1, kNodeRows}, {4, 2}}, false},
    {"contracted span 0", {{1, 0}, {6, 2}}, true},
    {"contracted span 4", {{1, 4}}, true},
};

enum TNodeBox { nbNone, nbUnchecked, nbChecked, nbGrayed };

class TNodeChecksModel {
 public:
  explicit TNodeChecksModel(const TNodeLayout& Layout) : FLayout(Layout) {
    FBoxes.assign(kNodeRows + 1, nbUnchecked);
    FBoxes[0] = nbNone;
  }

  bool IsNode(int Row) const {
    for (const TNodeSpec& n : FLayout.Nodes)
      if (n.Row == Row) return true;
    return false;
  }
  // The last row of a node's span.
  int Last(const TNodeSpec& N) const {
    if (N.Span > 0) return std::min(N.Row + N.Span - 1, kNodeRows);
    int e = N.Row + 1;
    while (e <= kNodeRows && !IsNode(e)) ++e;
    return e - 1;
  }
  // The nodes whose span holds Row, innermost first.
  std::vector<TNodeSpec> Ancestors(int Row) const {
    std::vector<TNodeSpec> out;
    for (const TNodeSpec& n : FLayout.Nodes)
      if (n.Row < Row && Row <= Last(n)) out.insert(out.begin(), n);
    return out;
  }

  void Toggle(int Row) {
    if (IsNode(Row)) {
      const TNodeBox now = FBoxes[size_t(Row)] == nbChecked ? nbUnchecked : nbChecked;
      FBoxes[size_t(Row)] = now;
      for (const TNodeSpec& n : FLayout.Nodes)
        if (n.Row == Row)
          for (int r = Row + 1; r <= Last(n); ++r) FBoxes[size_t(r)] = now;
    } else {
      FBoxes[size_t(Row)] = FBoxes[size_t(Row)] == nbChecked ? nbUnchecked : nbChecked;
    }
    for (const TNodeSpec& n : Ancestors(Row)) Agree(n);
  }

  QString Boxes() const {
    QString s;
    for (int r = 1; r <= kNodeRows; ++r)
      s += FBoxes[size_t(r)] == nbChecked ? u'x' : (FBoxes[size_t(r)] == nbGrayed ? u'?' : u'-');
    return s;
  }

 private:
  void Agree(const TNodeSpec& N) {
    bool anyChecked = false, anyUnchecked = false;
    for (int r = N.Row + 1; r <= Last(N); ++r) {
      anyChecked = anyChecked || FBoxes[size_t(r)] != nbUnchecked;
      anyUnchecked = anyUnchecked || FBoxes[size_t(r)] != nbChecked;
    }
    if (anyChecked || anyUnchecked)
      FBoxes[size_t(N.Row)] = !anyUnchecked ? nbChecked : (!anyChecked ? nbUnchecked : nbGrayed);
  }

  const TNodeLayout& FLayout;
  std::vector<TNodeBox> FBoxes;
};

// The boxes of rows 1 .. 9 by real row (hidden rows answer too).
QString GridNodeBoxes(TKitStringGrid& g) {
  QString s;
  for (int r = 1; r <= kNodeRows; ++r) {
    TCheckBoxState state = cbUnchecked;
    if (!g.GetCheckBoxState(2, r, state)) s += u' ';
    else s += state == cbChecked ? u'x' : (state == cbGrayed ? u'?' : u'-');
  }
  return s;
}

}  // namespace

TEST(GridNodeChecksWalk, EveryToggleKeepsTheGroupsBoxesInStep) {
  for (const TNodeLayout& layout : kNodeLayouts) {
    SCOPED_TRACE(layout.Name);
    auto g = NewGrid();
    g->SetColCount(3);
    g->SetFixedCols(1);
    g->SetFixedRows(1);
    g->SetRowCount(kNodeRows + 1);
    for (const TNodeSpec& n : layout.Nodes) {
      if (n.Span > 0) {
        g->AddNode(n.Row, n.Span);
      } else {
        g->AddNode(n.Row, 1);
        g->SetNodeSpan(n.Row, 0);
      }
    }
    g->Grouping()->SetAutoCheckGroup(true);
    g->AddCheckBoxColumn(2, false, false);
    TNodeChecksModel model(layout);
    ASSERT_EQ(GridNodeBoxes(*g), model.Boxes());
    if (layout.ContractFirst) g->ContractNode(layout.Nodes.front().Row);
    // Every row in view toggled twice over, in an order that mixes rows
    // and nodes.
    const int order[kNodeRows] = {2, 5, 8, 3, 6, 9, 1, 4, 7};
    for (int round = 0; round < 2; ++round) {
      for (const int real : order) {
        if (g->IsHiddenRow(real)) continue;
        SCOPED_TRACE(QStringLiteral("round %1, real row %2").arg(round).arg(real).toStdString());
        ASSERT_TRUE(g->ToggleCheckBox(2, g->RealToDisplRow(real)));
        model.Toggle(real);
        ASSERT_EQ(GridNodeBoxes(*g), model.Boxes());
      }
    }
  }
}

TEST(GridNodeChecksWalk, AddNodeWithoutASpanMakesNoNode) {
  auto g = NewGrid();
  g->SetRowCount(6);
  g->SetFixedRows(1);
  g->AddNode(1, 0);
  g->AddNode(2, -1);
  EXPECT_FALSE(g->IsNode(1));
  EXPECT_FALSE(g->IsNode(2));
  EXPECT_FALSE(g->HasNodes());
}
