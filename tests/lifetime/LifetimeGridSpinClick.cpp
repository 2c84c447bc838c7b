// A press on a cell's always-visible spin button opens the spin editor and
// steps it: the step tells the program (OnSpinClick and its kin). A handler that frees the grid, or its
// form, ends the opening there. Run under the address sanitizer, a read of
// the freed grid ends the run with its report.

#include <gtest/gtest.h>

#include "grid/model/KitGrid.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"
#include "tests/harness/Harness.h"

namespace {

TEST(LifetimeGridSpinClick, SpinClickHandlerThatFreesTheGridOrItsFormEndsTheOpening) {
  int cases = 0;
  for (const TEditorType editor : {edSpinEdit, edFloatSpinEdit, edTimeSpinEdit, edDateSpinEdit}) {
    for (const bool up : {true, false}) {
      for (const bool freeForm : {false, true}) {
        SCOPED_TRACE(QStringLiteral("editor %1, %2 button, the handler frees %3")
                         .arg(int(editor))
                         .arg(up ? QStringLiteral("up") : QStringLiteral("down"),
                              freeForm ? QStringLiteral("the form") : QStringLiteral("the grid"))
                         .toStdString());
        auto* form = new TForm(nullptr);
        const TComponentGuard formAlive(form);
        form->SetBounds(40, 40, 500, 300);
        auto* grid = new TKitStringGrid(form);
        grid->SetParent(form);
        grid->SetBounds(10, 10, 400, 200);
        grid->SetOptions(grid->Options() + TGridOptions{goEditing});
        grid->SetDefaultEditor(editor);
        grid->ControlLook()->SetSpinButtonsAlwaysVisible(true);
        grid->SetCells(1, 1,
                       editor == edTimeSpinEdit   ? QStringLiteral("10:00:00")
                       : editor == edDateSpinEdit ? QStringLiteral("01/02/2024")
                                                  : QStringLiteral("5"));
        ASSERT_TRUE(vcltest::ShowAndActivate(form));
        vcltest::Pump();
        const TComponentGuard alive(grid);
        int calls = 0;
        auto doFree = [&calls, grid, form, freeForm] {
          if (++calls > 1) return;
          if (freeForm) delete form;
          else delete grid;
        };
        grid->OnSpinClick = [doFree](TObject*, int, int, int, bool) { doFree(); };
        grid->OnFloatSpinClick = [doFree](TObject*, int, int, double, bool) { doFree(); };
        grid->OnDateSpinClick = [doFree](TObject*, int, int, TDateTime, bool) { doFree(); };
        grid->OnTimeSpinClick = [doFree](TObject*, int, int, TDateTime, bool) { doFree(); };
        const TRect r = grid->CellRect(1, 1);
        const int y = up ? r.Top + 3 : r.Bottom - 3;
        vcltest::Click(grid, r.Right - 6, y);
        vcltest::Pump();
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(alive);
        if (formAlive) delete form;
        vcltest::Pump();
        ++cases;
      }
    }
  }
  EXPECT_EQ(cases, 16);
}

}  // namespace
