// Switching the grid's filter off or on scrolls the grid back to its first
// row and recalculates the footer. The scrolling tells the program
// (OnTopLeftChanged), whose handler may free the grid or its form: the
// switch ends there. Run under the address sanitizer, a read of the freed
// grid ends the run with its report.

#include <gtest/gtest.h>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridFilter.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"
#include "tests/harness/Harness.h"

namespace {

TEST(LifetimeFilterSwitch, ScrollHandlerThatFreesTheGridOrItsFormEndsTheSwitch) {
  int cases = 0;
  for (const bool switchOn : {false, true}) {
    for (const TGridFilterType type : {ftSuppress, ftHide}) {
      for (const bool freeForm : {false, true}) {
        SCOPED_TRACE(QStringLiteral("filter switched %1, %2 grid, the handler frees %3")
                         .arg(switchOn ? QStringLiteral("on") : QStringLiteral("off"),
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
        grid->Filter()->Add(1, QStringLiteral(">10"), foNONE);
        if (!switchOn) grid->SetFilterActive(true);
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
        grid->SetFilterActive(switchOn);
        vcltest::Pump();
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(alive);
        if (formAlive) delete form;
        vcltest::Pump();
        ++cases;
      }
    }
  }
  EXPECT_EQ(cases, 8);
}

// A narrow-down hides the rows that do not match at once: the rows going
// scroll the grid, whose handler may free it.
TEST(LifetimeFilterSwitch, ScrollHandlerThatFreesTheGridOrItsFormEndsTheNarrowDown) {
  int cases = 0;
  for (const TGridFilterType type : {ftSuppress, ftHide}) {
    for (const bool freeForm : {false, true}) {
      SCOPED_TRACE(QStringLiteral("%1 grid, the handler frees %2")
                       .arg(type == ftSuppress ? QStringLiteral("suppressing") : QStringLiteral("hiding"),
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
      grid->NarrowDown(QStringLiteral("1"), 1);
      vcltest::Pump();
      EXPECT_EQ(calls, 1);
      EXPECT_FALSE(alive);
      if (formAlive) delete form;
      vcltest::Pump();
      ++cases;
    }
  }
  EXPECT_EQ(cases, 4);
}

}  // namespace
