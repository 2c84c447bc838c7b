// The grid's text editor moved from cell to cell under a program's
// OnEditChange handler that frees the form: a new size gives the editor's
// text window its default margins back, which is no change of the text, so
// no OnEditChange runs and nothing is freed under the click or the key that
// moves the editor. (The changes a person types, with handlers that free or
// rebuild the grid, are the lifetime sweep's.)

#include <gtest/gtest.h>

#include "grid/interaction/KitGridInplaceEdit.h"
#include "grid/model/KitGrid.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"
#include "tests/harness/GridFormFixture.h"
#include "tests/harness/Harness.h"

namespace {

using vcltest::Pump;

// A shown form (freed by the test or by a handler) with an editing grid
// whose columns and rows are not all of one size.
class GridEditorHandlerFrees : public gridformtest::FreeableGridFixture {
 protected:
  void PrepareGrid(TKitStringGrid* grid) override {
    grid->SetColCount(5);
    grid->SetRowCount(8);
    grid->SetDefaultColWidth(90);
    // Columns of other widths: the editor changes its size as it moves.
    grid->SetColWidths(3, 120);
    grid->SetRowHeights(6, 30);
    for (int c = 1; c < 5; ++c)
      for (int r = 1; r < 8; ++r) grid->SetCells(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
  }
  void ClickCell(int ACol, int ARow) {
    TKitStringGrid* g = Grid();
    if (!g) return;
    const TRect r = g->CellRect(ACol, ARow);
    vcltest::Click(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    // Apart from the next click (no double click).
    Clock.Advance(400);
  }
  // The editor opened on the cell by a click and F2.
  void EditCell(int ACol, int ARow) {
    ClickCell(ACol, ARow);
    if (!Grid()) return;
    vcltest::Key(VK_F2);
    Pump();
  }
  bool EditorOver(int ACol, int ARow) const {
    TKitStringGrid* g = Grid();
    TKitInplaceEdit* e = g ? g->NormalEdit() : nullptr;
    return e && e->Visible() && g->CellRect(ACol, ARow).Contains(e->BoundsRect().CenterPoint());
  }

 private:
  vcltest::TManualClock Clock;
};

TEST_F(GridEditorHandlerFrees, MovingTheEditorFromCellToCellRunsNoOnEditChange) {
  // The handler frees the form: a move reported as a change of the text
  // would free the grid under the click that moves its editor.
  int changes = 0;
  Grid()->OnEditChange = [this, &changes](TObject*, int, int, const QString&) {
    ++changes;
    delete Form();
  };
  // Opened on the current cell, then on a wider and on a higher one.
  ClickCell(1, 1);
  EditCell(3, 4);
  ASSERT_NE(Grid(), nullptr) << "moving the editor freed the grid: OnEditChange ran " << changes << " times";
  EXPECT_TRUE(EditorOver(3, 4));
  EditCell(2, 6);
  ASSERT_NE(Grid(), nullptr) << "moving the editor freed the grid: OnEditChange ran " << changes << " times";
  EXPECT_EQ(changes, 0);
  // The editor did move: it stands over the cell clicked last, with that
  // cell's text, and the cells left keep theirs.
  EXPECT_TRUE(EditorOver(2, 6));
  EXPECT_EQ(Grid()->NormalEdit()->Text(), QStringLiteral("c2r6"));
  EXPECT_EQ(Grid()->Cells(1, 1), QStringLiteral("c1r1"));
  EXPECT_EQ(Grid()->Cells(3, 4), QStringLiteral("c3r4"));
}

}  // namespace
