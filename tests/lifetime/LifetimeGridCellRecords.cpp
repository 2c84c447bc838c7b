// A program's writers of one cell's look (colour, gradient, font, alignment,
// read-only, word wrap) on a cell that has no record yet: making the record
// asks the program's appearance hooks (OnGetCellColor) what the cell looks
// like, and a handler there may free the grid or its form. The writer then
// stores nothing and touches nothing of the grid. Run under the address
// sanitizer, a read of the freed grid ends the run with its report; in the
// plain build the missing record is a null pointer and the call crashes.

#include <gtest/gtest.h>

#include <functional>

#include "grid/model/KitGrid.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"
#include "tests/harness/Harness.h"

namespace {

struct TCellRecordsWriter {
  const char* Name;
  std::function<void(TKitStringGrid* Grid, int ACol, int ARow)> Call;
};

const TCellRecordsWriter kCellRecordsWriters[] = {
    {"SetColors", [](TKitStringGrid* g, int c, int r) { g->SetColors(c, r, clRed); }},
    {"SetColorsTo", [](TKitStringGrid* g, int c, int r) { g->SetColorsTo(c, r, clBlue); }},
    {"SetGradients", [](TKitStringGrid* g, int c, int r) { g->SetGradients(c, r, GradientHorizontal); }},
    {"SetFontColors", [](TKitStringGrid* g, int c, int r) { g->SetFontColors(c, r, clGreen); }},
    {"SetFontStyles", [](TKitStringGrid* g, int c, int r) { g->SetFontStyles(c, r, TFontStyles{fsBold}); }},
    {"SetFontNames", [](TKitStringGrid* g, int c, int r) { g->SetFontNames(c, r, QStringLiteral("Serif")); }},
    {"SetFontSizes", [](TKitStringGrid* g, int c, int r) { g->SetFontSizes(c, r, 14); }},
    {"SetAlignments", [](TKitStringGrid* g, int c, int r) { g->SetAlignments(c, r, taRightJustify); }},
    {"SetReadOnly", [](TKitStringGrid* g, int c, int r) { g->SetReadOnly(c, r, true); }},
    {"SetWordWraps", [](TKitStringGrid* g, int c, int r) { g->SetWordWraps(c, r, true); }},
    {"WordWraps", [](TKitStringGrid* g, int c, int r) { (void)g->WordWraps(c, r); }},
};

TEST(LifetimeGridCellRecords, AppearanceHookFreeingTheGridOrItsFormWhileACellsRecordIsMadeEndsTheWriter) {
  int cases = 0;
  for (const TCellRecordsWriter& w : kCellRecordsWriters) {
    for (const bool freeForm : {false, true}) {
      SCOPED_TRACE(QStringLiteral("%1, the handler frees %2")
                       .arg(QLatin1String(w.Name), freeForm ? QStringLiteral("the form") : QStringLiteral("the grid"))
                       .toStdString());
      auto* form = new TForm(nullptr);
      const TComponentGuard formAlive(form);
      form->SetBounds(40, 40, 400, 300);
      auto* grid = new TKitStringGrid(form);
      grid->SetParent(form);
      grid->SetBounds(0, 0, 380, 280);
      grid->SetColCount(5);
      grid->SetRowCount(6);
      const TComponentGuard alive(grid);
      int calls = 0;
      bool armed = false;
      grid->OnGetCellColor = [&calls, &armed, grid, form, freeForm](TObject*, int, int, TGridDrawState, TBrush*,
                                                                    TFont*) {
        if (!armed || ++calls > 1) return;
        if (freeForm) delete form;
        else delete grid;
      };
      // (3, 4) has no record: the writer makes it.
      ASSERT_FALSE(grid->HasCellProperties(3, 4));
      armed = true;
      w.Call(grid, 3, 4);
      EXPECT_EQ(calls, 1) << "making the record asked no appearance hook";
      EXPECT_FALSE(alive);
      if (formAlive) delete form;
      vcltest::Pump();
      ++cases;
    }
  }
  EXPECT_EQ(cases, int(std::size(kCellRecordsWriters)) * 2);
}

// The same writers on a live grid store what they were given (the guard
// ends only the freed grid's call).
TEST(LifetimeGridCellRecords, AppearanceHookThatFreesNothingLeavesTheRecordWritten) {
  auto* form = new TForm(nullptr);
  form->SetBounds(40, 40, 400, 300);
  auto* grid = new TKitStringGrid(form);
  grid->SetParent(form);
  grid->SetColCount(5);
  grid->SetRowCount(6);
  int calls = 0;
  grid->OnGetCellColor = [&calls](TObject*, int, int, TGridDrawState, TBrush*, TFont*) { ++calls; };
  grid->SetFontColors(3, 4, clGreen);
  grid->SetReadOnly(2, 4, true);
  grid->SetWordWraps(1, 4, true);
  EXPECT_GE(calls, 3);
  EXPECT_EQ(grid->FontColors(3, 4), clGreen);
  EXPECT_TRUE(grid->GetReadOnly(2, 4));
  EXPECT_TRUE(grid->WordWraps(1, 4));
  delete form;
}

}  // namespace
