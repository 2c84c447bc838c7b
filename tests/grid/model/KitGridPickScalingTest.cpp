// The disjunct picks (cells picked one by one, rows picked one by one) read
// while they are taken off, as a program walks them: each pick read by its
// index (GetSelectedCell, GetSelectedRow) and then unpicked, from the first
// or from the last; and the picking itself. Each walk must grow with the
// number of picks, not with its square: four times the picks may take at
// most nine times as long (a linear walk takes four times, a quadratic one
// sixteen), the fastest of five runs counted. The time counted is the
// thread's own processor time, so a busy machine taking the core away
// between two runs does not read as growth.

#include <gtest/gtest.h>

#include <time.h>

#include <functional>

#include "grid/model/KitGrid.h"
#include "tests/grid/GridTestSupport.h"

using gridtest::NewGrid;

namespace {

struct TPickWalk {
  const char* Name;
  // Sets up a grid with N picks (or none, for the picking walk) and returns
  // the walk to time.
  std::function<std::function<void()>(TKitStringGrid&, int N)> Prepare;
  std::function<bool(TKitStringGrid&, int N)> Done;  // the walk did its work
};

// Cells picked over a 100-column grid, row by row.
void PickCells(TKitStringGrid& g, int N) {
  for (int i = 0; i < N; ++i) g.SetSelectedCells(i % 100, i / 100, true);
}

std::unique_ptr<TKitStringGrid> PickGrid(int N) {
  auto g = NewGrid();
  g->SetFixedCols(0);
  g->SetFixedRows(0);
  g->SetColCount(100);
  g->SetRowCount(N / 100 + 2);
  g->MouseActions()->SetDisjunctCellSelect(true);
  g->MouseActions()->SetDisjunctRowSelect(true);
  return g;
}

const TPickWalk kPickWalks[] = {
    {"cells read first and unpicked",
     [](TKitStringGrid& g, int N) -> std::function<void()> {
       PickCells(g, N);
       return [&g] {
         while (g.SelectedCellsCount() > 0) {
           const TGridCoord c = g.GetSelectedCell(0);
           g.SetSelectedCells(c.X, c.Y, false);
         }
       };
     },
     [](TKitStringGrid& g, int) { return g.SelectedCellsCount() == 0; }},
    {"cells read last and unpicked",
     [](TKitStringGrid& g, int N) -> std::function<void()> {
       PickCells(g, N);
       return [&g] {
         for (int i = g.SelectedCellsCount() - 1; i >= 0; --i) {
           const TGridCoord c = g.GetSelectedCell(i);
           g.SetSelectedCells(c.X, c.Y, false);
         }
       };
     },
     [](TKitStringGrid& g, int) { return g.SelectedCellsCount() == 0; }},
    {"cells read in turn, every other unpicked",
     [](TKitStringGrid& g, int N) -> std::function<void()> {
       PickCells(g, N);
       return [&g] {
         for (int i = 0; i < g.SelectedCellsCount(); ++i) {
           const TGridCoord c = g.GetSelectedCell(i);
           if ((c.X + c.Y) % 2 == 0) {
             g.SetSelectedCells(c.X, c.Y, false);
             --i;
           }
         }
       };
     },
     [](TKitStringGrid& g, int N) { return g.SelectedCellsCount() == N / 2; }},
    {"rows picked",
     [](TKitStringGrid& g, int N) -> std::function<void()> {
       g.SetRowCount(N + 1);
       return [&g, N] {
         for (int r = 1; r <= N; ++r) g.SetRowSelect(r, true);
       };
     },
     [](TKitStringGrid& g, int N) { return g.SelectedRows()->Count() == N; }},
    {"rows read first and unpicked",
     [](TKitStringGrid& g, int N) -> std::function<void()> {
       g.SetRowCount(N + 1);
       for (int r = 1; r <= N; ++r) g.SetRowSelect(r, true);
       return [&g] {
         for (int r = g.GetSelectedRow(0); r >= 0; r = g.GetSelectedRow(0)) g.SetRowSelect(g.RowSelectIndex(r), false);
       };
     },
     [](TKitStringGrid& g, int) { return g.SelectedRows()->Count() == 0; }},
    {"rows read last and unpicked",
     [](TKitStringGrid& g, int N) -> std::function<void()> {
       g.SetRowCount(N + 1);
       for (int r = 1; r <= N; ++r) g.SetRowSelect(r, true);
       return [&g] {
         for (int i = g.SelectedRows()->Count() - 1; i >= 0; --i)
           g.SetRowSelect(g.RowSelectIndex(g.GetSelectedRow(i)), false);
       };
     },
     [](TKitStringGrid& g, int) { return g.SelectedRows()->Count() == 0; }},
};

double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Processor seconds of the fastest of five walks over N picks.
double PickWalkSeconds(const TPickWalk& Walk, int N) {
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    auto g = PickGrid(N);
    const std::function<void()> walk = Walk.Prepare(*g, N);
    const double start = ThreadSeconds();
    walk();
    best = std::min(best, ThreadSeconds() - start);
    EXPECT_TRUE(Walk.Done(*g, N)) << Walk.Name << " " << N;
  }
  return best;
}

}  // namespace

TEST(GridPickScaling, ReadingAndUnpickingGrowsLinearly) {
  constexpr int kSmall = 5000, kLarge = 20000;
  for (const TPickWalk& walk : kPickWalks) {
    SCOPED_TRACE(walk.Name);
    const double small = PickWalkSeconds(walk, kSmall);
    const double large = PickWalkSeconds(walk, kLarge);
    // Below a millisecond a walk is all noise: it counts as one.
    const double ratio = std::max(large, 1e-3) / std::max(small, 1e-3);
    EXPECT_LT(ratio, 9.0) << kSmall << " picks: " << small << " s, " << kLarge << " picks: " << large << " s";
  }
}
