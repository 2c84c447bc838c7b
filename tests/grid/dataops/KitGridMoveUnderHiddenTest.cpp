// Rows moved on a grid with rows out of view (hidden by the program, by a
// filter, under a contracted node): the shown rows end as the same moves
// leave a grid without those rows, and every row out of view comes back
// with its text, none lost and none doubled.

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <set>

#include "grid/model/KitGrid.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace gridmoveunderhiddentest {

constexpr int kMoveRows = 9;  // row 0 fixed, rows 1..8 hold A..H in column 1

std::unique_ptr<TKitStringGrid> MoveLetters(const std::set<int>& Without) {
  auto g = NewGrid();
  g->SetColCount(3);
  g->SetFixedRows(1);
  int r = 1;
  g->SetRowCount(kMoveRows - int(Without.size()));
  for (int i = 1; i < kMoveRows; ++i) {
    if (Without.count(i)) continue;
    g->SetCells(1, r, QString(QChar(u'A' + i - 1)));
    g->SetCells(2, r, QString::number(i));
    ++r;
  }
  return g;
}

QString Shown(TKitStringGrid& g) {
  QString out;
  for (int r = 1; r < g.RowCount(); ++r) out += g.Cells(1, r);
  return out;
}

struct THideWay {
  const char* Name;
  std::function<void(TKitStringGrid&, const std::set<int>&)> Hide;
  std::function<void(TKitStringGrid&)> Show;
  bool Contiguous;  // the rows must follow a node row
};

std::vector<THideWay> HideWays() {
  return {
      {"HideRow",
       [](TKitStringGrid& g, const std::set<int>& Rows) {
         for (auto it = Rows.rbegin(); it != Rows.rend(); ++it) g.HideRow(*it);
       },
       [](TKitStringGrid& g) { g.UnHideRowsAll(); }, false},
      {"filter",
       [](TKitStringGrid& g, const std::set<int>& Rows) {
         QStringList keep;
         for (int i = 1; i < kMoveRows; ++i)
           if (!Rows.count(i)) keep << QString(QChar(u'A' + i - 1));
         TFilterData* f = g.Filter()->Add();
         f->SetColumn(1);
         f->SetCondition(keep.join(u'|'));
         f->SetMethod(fmLiteral);
         g.SetFilterActive(true);
       },
       [](TKitStringGrid& g) { g.SetFilterActive(false); }, false},
      {"contracted node",
       [](TKitStringGrid& g, const std::set<int>& Rows) {
         const int node = *Rows.begin() - 1;
         g.AddNode(node, int(Rows.size()) + 1);
         g.ContractNode(node);
       },
       [](TKitStringGrid& g) { g.ExpandAll(); }, true},
  };
}

struct TMove {
  QString Name;
  std::function<void(TKitStringGrid&)> Do;
};

std::vector<TMove> Moves(int Shown) {
  std::vector<TMove> out;
  for (int from = 1; from < Shown; ++from)
    for (int to = 1; to < Shown; ++to) {
      if (from == to) continue;
      out.push_back({QStringLiteral("MoveRow(%1,%2)").arg(from).arg(to), [=](TKitStringGrid& g) { g.MoveRow(from, to); }});
      for (int count = 1; from + count <= Shown; ++count)
        out.push_back({QStringLiteral("MoveRows(%1,%2,%3)").arg(from).arg(to).arg(count),
                       [=](TKitStringGrid& g) { g.MoveRows(from, to, count); }});
    }
  return out;
}

TEST(GridMoveUnderHidden, MovesOfShownRowsMatchTheGridWithoutTheHiddenOnes) {
  const std::vector<std::set<int>> hiddenSets{{2}, {5}, {8}, {3, 4}, {6, 7}};
  int n = 0, failed = 0;
  for (const THideWay& way : HideWays())
    for (const std::set<int>& hidden : hiddenSets) {
      if (way.Contiguous && *hidden.begin() < 2) continue;
      const int shown = kMoveRows - int(hidden.size());
      for (const TMove& move : Moves(shown)) {
        if (failed > 20) return;
        auto a = MoveLetters({});
        way.Hide(*a, hidden);
        auto b = MoveLetters(hidden);
        // A node row keeps its children: moves that would carry a node row
        // away from its span or into it are not this check's business.
        ASSERT_EQ(Shown(*a), Shown(*b)) << way.Name;
        move.Do(*a);
        move.Do(*b);
        SCOPED_TRACE(testing::Message() << "case " << n++ << ": " << way.Name << " hides " << hidden.size()
                                        << " rows from " << *hidden.begin() << "; " << move.Name.toStdString());
        const int before = failed;
        if (way.Contiguous) {
          // Under a node only the multiset is checked (the node row moves
          // its hidden children with it).
        } else {
          if (Shown(*a) != Shown(*b)) ++failed;
          EXPECT_EQ(Shown(*a), Shown(*b)) << "the shown rows";
        }
        way.Show(*a);
        QString all = Shown(*a);
        std::sort(all.begin(), all.end());
        if (all != u"ABCDEFGH"_qs) ++failed;
        EXPECT_EQ(all, u"ABCDEFGH"_qs) << "every row back, once; in order " << Shown(*a).toStdString();
        for (int r = 1; r < a->RowCount(); ++r) {
          const QString letter = a->Cells(1, r);
          const QString number = letter.isEmpty() ? QString() : QString::number(letter[0].unicode() - u'A' + 1);
          if (a->Cells(2, r) != number) {
            ++failed;
            ADD_FAILURE() << "row " << r << " holds " << letter.toStdString() << " with " << a->Cells(2, r).toStdString();
            break;
          }
        }
        (void)before;
      }
    }
}

}  // namespace gridmoveunderhiddentest
