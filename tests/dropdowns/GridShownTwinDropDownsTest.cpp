// The walk of a grid that hides part of itself and its twin
// (tests/grid/dataops/ShownTwinWalk.h) with the drop-down editor kinds among
// its cells: this program links the drop-down library, whose editors the
// grid then opens (the track bar, memo, calculator, time picker, detail,
// grid, colour, image, string grid and control drop-downs).

#include <gtest/gtest.h>

#include "tests/grid/dataops/ShownTwinWalk.h"

TEST(GridShownTwinDropDowns, EveryActionAtAShownPlaceGivesTheTwinsResult) {
  // Seeds of their own, apart from the grid's walk's.
  for (const QString& f : shownTwin::RunTwinWalk(true, 24, 10001)) ADD_FAILURE() << qPrintable(f);
}
