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

// Scenarios of longer runs than the one above that once disagreed, each
// named by what it found.
const shownTwin::TPinnedSeed kDropDownPinnedSeeds[] = {
    {"Down on the last row from a merged area whose base column is hidden went up a row", 18183},
    // These two in this order: the first leaves what the second met.
    {"a right click in the text editor opened its menu (closed by a click beside it)", 19511},
    {"the first click after the editor's menu of the scenario before was lost: the press that opened the menu "
     "kept the mouse",
     19512},
    {"text typed into the search footer's box with SearchHiddenRows found a row A hides (the walk now types there "
     "the text only shown cells hold)",
     19614},
    {"the same character typed over itself in an edit with a button told OnEditChange its unchanged text", 19919},
    {"Enter with RangeSelectAndEdit opened the calculator drop-down and computed its text, which was stored when "
     "the editor was left unchanged",
     20276},
    {"a control editor left for another control with a changed text opened again on its cell at the next click "
     "on another cell, and Escape there put back the text the cell had before",
     20799},
    {"a rejected text in the password editor stayed in its cell when the grid took the focus after a search, the "
     "next click reopened the editor on that cell, and Escape put back the text before",
     21322},
    {"the walk gave a grouped grid a hidden search column, which the twin's fixed column cannot stand in for", 23566},
    {"the walk gave a hidden search column to a grid whose row headers the person edits, typing into the twin's "
     "stand-in column",
     24807},
    // These two in this order, as 19511 and 19512: a right click in the line edit of the control drop-down opened
    // its menu, and the press kept the mouse and the right button held into the next scenario's grid.
    {"a right click in a control drop-down's line edit opened its menu, whose press kept the mouse", 25403},
    {"the double click after the menu of the scenario before went to the grid, not to the editor it opened", 25404},
};

TEST(GridShownTwinDropDowns, ScenariosThatOnceDisagreedAgree) {
  for (const QString& f : shownTwin::RunPinnedSeeds(true, kDropDownPinnedSeeds)) ADD_FAILURE() << qPrintable(f);
}
