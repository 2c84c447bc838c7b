// What the grid keeps by column follows its column through InsertCols,
// RemoveCols and MoveColumn: the sort column (its mark and the column a
// header click sorts again), the sort index list, the filter's columns.
// Generated: every insertion place, every removal place and every move,
// each compared with the same settings given to a grid built in the final
// order; a sort setting of a removed column goes with it (a filter item
// keeps its number: the program takes it away).

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridLists.h"
#include "grid/model/KitGridSettingGroups.h"
#include "grid/model/KitGridSettings.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace colsettingsfollowtest {

constexpr int kFollowCols = 5;

// The column ids the settings name: the sort column, the index list
// (ascending 1, descending 3), a filter on column 3.
constexpr int kSortId = 2;

// A grid of the columns Ids (-1 a new one) with the settings on the
// columns of those ids that it holds.
std::unique_ptr<TKitStringGrid> Settled(const std::vector<int>& Ids) {
  auto g = NewGrid();
  g->SetFixedCols(0);
  g->SetColCount(int(Ids.size()));
  g->SetRowCount(4);
  const auto at = [&](int Id) {
    const auto it = std::find(Ids.begin(), Ids.end(), Id);
    return it == Ids.end() ? -1 : int(it - Ids.begin());
  };
  g->SortSettings()->SetColumn(at(kSortId));
  g->SortSettings()->SetIndexShow(true);
  if (at(1) >= 0) g->SortIndexes()->AddIndex(at(1), true);
  if (at(3) >= 0) g->SortIndexes()->AddIndex(at(3), false);
  if (at(3) >= 0) {
    TFilterData* f = g->Filter()->Add();
    f->SetColumn(int16_t(at(3)));
    f->SetCondition(u"x"_qs);
  }
  return g;
}

// The settings by column; the index list's entries in column order (a
// move lists them by column again).
QString SettingsOf(TKitStringGrid& g) {
  QStringList index;
  for (int i = 0; i < g.SortIndexes()->Count(); ++i)
    index << QStringLiteral("%1%2")
                 .arg(g.SortIndexes()->SortColumns(i))
                 .arg(g.SortIndexes()->SortDirections(i) ? u"u"_qs : u"d"_qs);
  index.sort();
  QStringList filters;
  for (int i = 0; i < g.Filter()->Count(); ++i) filters << QString::number(g.Filter()->Items(i)->Column());
  return QStringLiteral("sort column %1, index %2, filters %3")
      .arg(g.SortSettings()->Column())
      .arg(index.join(u';'), filters.join(u','));
}

TEST(GridColumnSettingsFollow, EveryInsertRemoveAndMoveKeepsTheSettingsOnTheirColumns) {
  std::vector<int> ids;
  for (int c = 0; c < kFollowCols; ++c) ids.push_back(c);
  struct TOp {
    int Kind;  // 0 insert, 1 remove, 2 move
    int A, B;
  };
  std::vector<TOp> ops;
  for (int at = 0; at <= kFollowCols; ++at) ops.push_back({0, at, 0});
  for (int at = 0; at < kFollowCols; ++at) ops.push_back({1, at, 0});
  for (int from = 0; from < kFollowCols; ++from)
    for (int to = 0; to < kFollowCols; ++to)
      if (from != to) ops.push_back({2, from, to});
  for (const TOp& op : ops) {
    static const char* names[] = {"insert at ", "remove at ", "move from "};
    SCOPED_TRACE(testing::Message() << names[op.Kind] << op.A << (op.Kind == 2 ? " to " : "")
                                    << (op.Kind == 2 ? std::to_string(op.B) : std::string()));
    std::vector<int> final = ids;
    auto g = Settled(ids);
    switch (op.Kind) {
      case 0:
        final.insert(final.begin() + op.A, -1);
        g->InsertCols(op.A, 1);
        break;
      case 1:
        final.erase(final.begin() + op.A);
        g->RemoveCols(op.A, 1);
        break;
      default: {
        const int moved = final[size_t(op.A)];
        final.erase(final.begin() + op.A);
        final.insert(final.begin() + op.B, moved);
        g->MoveColumn(op.A, op.B);
      }
    }
    auto twin = Settled(final);
    // A filter item of a removed column keeps its number: the program
    // takes it away.
    if (op.Kind == 1 && ids[size_t(op.A)] == 3) {
      TFilterData* f = twin->Filter()->Add();
      f->SetColumn(int16_t(op.A));
      f->SetCondition(u"x"_qs);
    }
    EXPECT_EQ(SettingsOf(*g), SettingsOf(*twin));
  }
}

}  // namespace colsettingsfollowtest
