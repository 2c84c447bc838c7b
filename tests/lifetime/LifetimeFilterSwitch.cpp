// Switching the grid's filter off or on scrolls the grid back to its first
// row and recalculates the footer; a narrow-down scrolls as its rows go.
// The scrolling tells the program (OnTopLeftChanged), whose handler may
// free the grid or its form: the switch ends there. Run under the address
// sanitizer, a read of the freed grid ends the run with its report.

#include <gtest/gtest.h>

#include <functional>

#include "grid/model/KitGrid.h"
#include "grid/dataops/KitGridFilterLists.h"
#include "grid/model/KitGridFilter.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/PopupForms.h"
#include "tests/harness/Harness.h"

namespace {

// What scrolls the grid while it runs: the filter switched off, switched on,
// or a narrow-down (which hides the rows that do not match at once).
struct TScrollingAction {
  const char* Name;
  std::function<void(TKitStringGrid*)> Prepare;  // before the grid is scrolled down
  std::function<void(TKitStringGrid*)> Act;
};

// Generated: each action × a suppressing or hiding grid × a handler of
// OnTopLeftChanged that frees the grid or its form.
TEST(LifetimeFilterSwitch, ScrollHandlerThatFreesTheGridOrItsFormEndsTheSwitchAndTheNarrowDown) {
  const auto withFilter = [](TKitStringGrid* Grid) { Grid->Filter()->Add(1, QStringLiteral(">10"), foNONE); };
  const TScrollingAction actions[] = {
      {"the filter switched off",
       [&](TKitStringGrid* Grid) {
         withFilter(Grid);
         Grid->SetFilterActive(true);
       },
       [](TKitStringGrid* Grid) { Grid->SetFilterActive(false); }},
      {"the filter switched on", withFilter, [](TKitStringGrid* Grid) { Grid->SetFilterActive(true); }},
      {"a narrow-down", [](TKitStringGrid*) {}, [](TKitStringGrid* Grid) { Grid->NarrowDown(QStringLiteral("1"), 1); }},
  };
  int cases = 0;
  for (const TScrollingAction& action : actions) {
    for (const TGridFilterType type : {ftSuppress, ftHide}) {
      for (const bool freeForm : {false, true}) {
        SCOPED_TRACE(QStringLiteral("%1, %2 grid, the handler frees %3")
                         .arg(QString::fromLatin1(action.Name),
                              type == ftSuppress ? QStringLiteral("suppressing") : QStringLiteral("hiding"),
                              freeForm ? QStringLiteral("the form") : QStringLiteral("the grid"))
                         .toStdString());
        auto* form = new TForm(nullptr);
        const TComponentGuard formAlive(form);
        form->SetBounds(40, 40, 400, 300);
        auto* grid = new TKitStringGrid(form);
        grid->SetParent(form);
        grid->SetBounds(10, 10, 300, 150);
        grid->SetColCount(3);
        grid->SetRowCount(60);
        grid->SetFilterType(type);
        for (int row = 1; row < 60; ++row) grid->SetCells(1, row, QString::number(row));
        action.Prepare(grid);
        ASSERT_TRUE(vcltest::ShowAndActivate(form));
        vcltest::Pump();
        grid->SetTopRow(grid->RowCount() - 5);
        vcltest::Pump();
        ASSERT_GT(grid->TopRow(), grid->FixedRows());
        const TComponentGuard alive(grid);
        int calls = 0;
        grid->OnTopLeftChanged = [&calls, grid, form, freeForm](TObject*) {
          if (++calls > 1) return;
          if (freeForm) delete form;
          else delete grid;
        };
        action.Act(grid);
        vcltest::Pump();
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(alive);
        if (formAlive) delete form;
        vcltest::Pump();
        ++cases;
      }
    }
  }
  EXPECT_EQ(cases, 12);
}

}  // namespace

namespace {

// What the user does to filter a column from its header: a pick in the
// column's value list, a click on a value of the check list, a text in the
// filter edit row (applied as the row's editor applies it). Each switches
// the filter off and on again, and switching it on scrolls the grid back to
// its first row.
struct TColumnFilterPath {
  const char* Name;
  std::function<void(TKitStringGrid*)> Prepare;  // before the grid is shown
  std::function<void(TKitStringGrid*)> Open;      // before the handler is set
  std::function<void(TKitStringGrid*)> Act;
};

void ClickHeaderGlyph(TKitStringGrid* Grid) {
  const TRect header = Grid->CellRect(1, 0);
  vcltest::Click(Grid, header.Right - 10, header.Top + 6);
  vcltest::Pump();
  ASSERT_TRUE(Grid->FilterPopup()->DroppedDown());
}

// Generated: each path × a suppressing or hiding grid × a scroll handler
// that frees the grid or its form. The path ends there: nothing of the
// grid is touched after it (the current row, the filter's done event).
TEST(LifetimeFilterSwitch, AScrollHandlerThatFreesTheGridOrItsFormEndsTheColumnFilterPaths) {
  const TColumnFilterPath paths[] = {
      {"a pick in the filter list", [](TKitStringGrid*) {}, ClickHeaderGlyph,
       [](TKitStringGrid* Grid) {
         TDropList* list = Grid->DropList();
         const int item = list->Items()->IndexOf(QStringLiteral("a"));
         ASSERT_GE(item, 0);
         const TRect r = list->ItemRect(item);
         vcltest::Click(list, r.Left + 30, (r.Top + r.Bottom) / 2);
       }},
      {"a click on a value of the check list",
       [](TKitStringGrid* Grid) { Grid->SetFilterDropDownCheck(true); }, ClickHeaderGlyph,
       [](TKitStringGrid* Grid) {
         TDropCheckList* list = Grid->DropCheckList();
         const int item = list->Items()->IndexOf(QStringLiteral("a"));
         ASSERT_GE(item, 0);
         const TRect r = list->CheckRect(item);
         vcltest::Click(list, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
       }},
      {"a text in the filter edit row", [](TKitStringGrid* Grid) { Grid->FilterEdit()->SetEnabled(true); },
       [](TKitStringGrid*) {},
       [](TKitStringGrid* Grid) {
         Grid->SetCells(1, 0, QStringLiteral("a"));
         Grid->ApplyFilterEdit(1, ftEqual);
       }},
  };
  int cases = 0;
  for (const TColumnFilterPath& path : paths) {
    for (const TGridFilterType type : {ftSuppress, ftHide}) {
      for (const bool freeForm : {false, true}) {
        SCOPED_TRACE(QStringLiteral("%1, %2 grid, the handler frees %3")
                         .arg(QString::fromLatin1(path.Name),
                              type == ftSuppress ? QStringLiteral("suppressing") : QStringLiteral("hiding"),
                              freeForm ? QStringLiteral("the form") : QStringLiteral("the grid"))
                         .toStdString());
        auto* form = new TForm(nullptr);
        const TComponentGuard formAlive(form);
        form->SetBounds(40, 40, 420, 320);
        auto* grid = new TKitStringGrid(form);
        grid->SetParent(form);
        grid->SetBounds(10, 10, 360, 200);
        grid->SetColCount(3);
        grid->SetRowCount(60);
        grid->SetFilterType(type);
        grid->SetFilterDropDownAuto(true);
        grid->SetCells(1, 0, QStringLiteral("name"));
        for (int row = 1; row < 60; ++row) grid->SetCells(1, row, QString(QChar(u'a' + row % 3)));
        path.Prepare(grid);
        ASSERT_TRUE(vcltest::ShowAndActivate(form));
        grid->SetFocus();
        vcltest::Pump();
        grid->SetTopRow(grid->RowCount() - 5);
        vcltest::Pump();
        ASSERT_GT(grid->TopRow(), grid->FixedRows());
        const TComponentGuard alive(grid);
        int done = 0;
        grid->OnFilterDone = [&done](TObject*) { ++done; };
        path.Open(grid);
        int calls = 0;
        grid->OnTopLeftChanged = [&calls, grid, form, freeForm](TObject*) {
          if (++calls > 1) return;
          if (freeForm) delete form;
          else delete grid;
        };
        path.Act(grid);
        vcltest::Pump();
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(alive);
        EXPECT_EQ(done, 0) << "the filter's done event of a grid freed";
        if (formAlive) delete form;
        vcltest::Pump();
        ++cases;
      }
    }
  }
  EXPECT_EQ(cases, 12);
}

}  // namespace
