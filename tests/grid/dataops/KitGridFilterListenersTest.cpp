// Switching the filter on and off and narrowing down tell the program of
// the rows tested and going, the cells and the scroll; the steps after each
// telling run only while the grid lives. A program that only listens leaves
// every step to run: the grid ends as it does without the listeners.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridFilter.h"
#include "platform/vcl/Forms.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/harness/Harness.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace gridfilterlistenerstest {

struct TFilterAction {
  const char* Name;
  std::function<void(TKitStringGrid&)> Prepare;
  std::function<void(TKitStringGrid&)> Act;
};

// What a grid shows after the action, and what it keeps for the next one.
struct TFilteredGrid {
  QStringList Shown;  // column 1 of the rows in view
  int RowCount, FixedRows, TopRow, Row, FilterLevel, UpdateCount;
  bool FilterActive, SelectionHidden;
  QString Sum;  // the floating footer's sum of column 1 over the rows in view
  bool operator==(const TFilteredGrid&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TFilteredGrid& s) {
  return os << "shown [" << s.Shown.join(u',').toStdString() << "], rows " << s.RowCount << ", fixed rows "
            << s.FixedRows << ", top row " << s.TopRow << ", row " << s.Row << ", level " << s.FilterLevel
            << ", updating " << s.UpdateCount << ", active " << s.FilterActive << ", selection hidden "
            << s.SelectionHidden << ", sum " << s.Sum.toStdString();
}

TFilteredGrid RunAction(const TFilterAction& Action, TGridFilterType Type, bool Listen, int& Told) {
  TForm form(nullptr);
  form.SetBounds(40, 40, 400, 300);
  auto g = NewGrid();
  g->SetParent(&form);
  g->SetBounds(10, 10, 300, 150);
  g->SetColCount(3);
  g->SetRowCount(41);
  g->SetFilterType(Type);
  g->SetFloatFormat("%.0f");
  for (int r = 1; r < 40; ++r) g->SetCells(1, r, QString::number(r));
  g->FloatingFooter()->SetVisible(true);
  g->FloatingFooter()->SetCalculateHiddenRows(false);
  g->FloatingFooter()->SetColumnCalc(1, acSUM);
  Action.Prepare(*g);
  EXPECT_TRUE(vcltest::ShowAndActivate(&form));
  vcltest::Pump();
  g->SetTopRow(g->RowCount() - 6);
  g->SetRow(g->RowCount() - 3);
  vcltest::Pump();
  // A footer value out of date: the action's last step calculates the
  // footer again.
  g->SetCells(1, g->RowCount() - 1, u"stale"_qs);
  if (Listen) {
    g->OnTopLeftChanged = [&](TObject*) { ++Told; };
    g->OnFilterProgress = [&](TObject*, int) { ++Told; };
    g->OnCustomFilter = [&](TObject*, int, bool&) { ++Told; };
    g->OnRowCountChange = [&](TObject*, int, int) { ++Told; };
    g->OnCellsChanged = [&](TObject*, const TRect&) { ++Told; };
  }
  Action.Act(*g);
  vcltest::Pump();
  TFilteredGrid out{{},
                    g->RowCount(),
                    g->FixedRows(),
                    g->TopRow(),
                    g->Row(),
                    g->FilterLevel(),
                    g->UpdateCount(),
                    g->FilterActive(),
                    g->SelectionHidden(),
                    g->Cells(1, g->RowCount() - 1)};
  for (int r = g->FixedRows(); r < g->RowCount() - 1; ++r)
    if (g->RowHeights(r) > 0) out.Shown << g->Cells(1, r);
  g->SetParent(nullptr);
  return out;
}

// Generated: each switch and narrowing × a suppressing or hiding grid, run
// with and without listeners.
TEST(GridFilterListeners, ListenersLeaveTheSwitchAndTheNarrowingAsWithoutThem) {
  const auto withFilter = [](TKitStringGrid& g) { g.Filter()->Add(1, u">10"_qs, foNONE); };
  const auto nothing = [](TKitStringGrid&) {};
  const TFilterAction actions[] = {
      {"switched on", withFilter, [](TKitStringGrid& g) { g.SetFilterActive(true); }},
      {"switched off",
       [&](TKitStringGrid& g) {
         withFilter(g);
         g.SetFilterActive(true);
       },
       [](TKitStringGrid& g) { g.SetFilterActive(false); }},
      {"switched on over a contracted node",
       [&](TKitStringGrid& g) {
         withFilter(g);
         g.AddNode(5, 10);
         g.ContractNode(5);
       },
       [](TKitStringGrid& g) { g.SetFilterActive(true); }},
      {"narrowed to 1", nothing, [](TKitStringGrid& g) { g.NarrowDown(u"1"_qs, 1); }},
      {"narrowed to 1 then 12", nothing,
       [](TKitStringGrid& g) {
         g.NarrowDown(u"1"_qs, 1);
         g.NarrowDown(u"12"_qs, 1);
       }},
      {"narrowed to 12 then 1", nothing,
       [](TKitStringGrid& g) {
         g.NarrowDown(u"1"_qs, 1);
         g.NarrowDown(u"12"_qs, 1);
         g.NarrowDown(u"1"_qs, 1);
       }},
      {"narrowed to 1 then 3", nothing,
       [](TKitStringGrid& g) {
         g.NarrowDown(u"1"_qs, 1);
         g.NarrowDown(u"3"_qs, 1);
       }},
      {"narrowed to 1 then cleared", nothing,
       [](TKitStringGrid& g) {
         g.NarrowDown(u"1"_qs, 1);
         g.NarrowDown(QString(), 1);
       }},
  };
  int cases = 0;
  for (const TFilterAction& action : actions)
    for (const TGridFilterType type : {ftSuppress, ftHide}) {
      SCOPED_TRACE(testing::Message() << action.Name << (type == ftSuppress ? ", suppressing" : ", hiding"));
      int quiet = 0, told = 0;
      const TFilteredGrid without = RunAction(action, type, false, quiet);
      const TFilteredGrid with = RunAction(action, type, true, told);
      EXPECT_GT(told, 0) << "the program was told";
      EXPECT_EQ(with, without);
      EXPECT_EQ(with.UpdateCount, 0);
      ++cases;
    }
  EXPECT_EQ(cases, 16);
}

}  // namespace gridfilterlistenerstest
