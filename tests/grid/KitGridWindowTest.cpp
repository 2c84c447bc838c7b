// The grid in a window: key navigation over merged areas, the one-shot
// repaint swallow, and undo with the grid as its target, also after the grid
// shrank.

#include <gtest/gtest.h>

#include <QDir>
#include <memory>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridLook.h"
#include "grid/model/KitGridUndo.h"
#include "platform/vcl/Forms.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/harness/Harness.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace {

// Each test gets a new 600 by 400 form holding a grid from NewGrid, shown, activated and focused,
// so keys sent through vcltest go to the grid and its window has a handle to invalidate.
class GridWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    FForm = std::make_unique<TForm>(nullptr);
    FForm->SetBounds(0, 0, 600, 400);
    Grid = NewGrid();
    Grid->SetParent(FForm.get());
    // ASSERT stops the test here when the form cannot be shown or activated, since every test
    // below needs a live window.
    ASSERT_TRUE(vcltest::ShowAndActivate(FForm.get()));
    Grid->SetFocus();
    vcltest::Pump();
  }
  void TearDown() override {
    // The grid is released before the form that is its parent.
    Grid.reset();
    FForm.reset();
  }
  std::unique_ptr<TKitStringGrid> Grid;

 private:
  std::unique_ptr<TForm> FForm;
};

TEST_F(GridWindow, ArrowKeysStepOverMergedAreas) {
  Grid->MergeCells(2, 2, 2, 3);  // columns 2..3, rows 2..4
  Grid->SetCol(1);
  Grid->SetRow(3);
  // Starting at (1,3), inside the area's rows, Right lands on the area's base cell (2,2), not on
  // (2,3).
  vcltest::Key(VK_RIGHT);
  EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(2, 2)) << "landed on the base cell";
  // From the base, Right skips column 3, which the area covers, and keeps row 2.
  vcltest::Key(VK_RIGHT);
  EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(4, 2)) << "stepped over the area";
  vcltest::Key(VK_LEFT);
  EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(2, 2));
  // Down from the base skips rows 3 and 4 of the area and reaches row 5.
  vcltest::Key(VK_DOWN);
  EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(2, 5)) << "below the area";
  vcltest::Key(VK_UP);
  EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(2, 2));
}

TEST_F(GridWindow, EditCellOpensTheEditorWithTheLengthLimit) {
  // EditCell needs goEditing set to open the in-place editor.
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  Grid->SetCells(3, 4, u"abc"_qs);
  Grid->SetMaxEditLength(5);
  Grid->EditCell(3, 4);
  vcltest::Pump();
  EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(3, 4));
  ASSERT_NE(Grid->InplaceEditor(), nullptr);
  EXPECT_TRUE(Grid->EditorMode());
  EXPECT_EQ(Grid->InplaceEditor()->Text(), u"abc"_qs);
  EXPECT_EQ(Grid->InplaceEditor()->MaxLength(), 5);
  // A new length limit also reaches the editor that is already open: 5 becomes 7.
  Grid->SetMaxEditLength(7);
  EXPECT_EQ(Grid->InplaceEditor()->MaxLength(), 7);
}

TEST_F(GridWindow, InvalidateSwallowedOnce) {
  // Pending paints from SetUp are flushed first, so the log counts only what follows.
  vcltest::Pump();
  vcltest::TInvalidationLog log;
  // The swallow is used up by the next invalidation: the first Invalidate logs nothing, and the
  // second logs one.
  Grid->SetEditChangeSwallow();
  Grid->Invalidate();
  EXPECT_EQ(log.CountFor(Grid->Handle()), 0);
  Grid->Invalidate();
  EXPECT_EQ(log.CountFor(Grid->Handle()), 1);
}

TEST_F(GridWindow, RepaintSkipsCellsOutOfView) {
  // With 200 rows, row 150 lies below the 400-pixel window, so its repaint invalidates nothing,
  // while row 3 is in view and logs one.
  Grid->SetRowCount(200);
  vcltest::Pump();
  vcltest::TInvalidationLog log;
  Grid->RepaintCell(2, 150);
  EXPECT_EQ(log.CountFor(Grid->Handle()), 0);
  Grid->RepaintCell(2, 3);
  EXPECT_EQ(log.CountFor(Grid->Handle()), 1);
}

TEST_F(GridWindow, UndoAfterTheGridShrank) {
  // The undo component has no owner and is linked to the grid by SetUndoRedo.
  TKitGridUndoRedo undo(nullptr);
  Grid->SetUndoRedo(&undo);
  Grid->SetCells(3, 8, u"new"_qs);
  undo.RegisterChange(3, 8, u"old"_qs, u"new"_qs);
  // Shrinking to 4 rows leaves the recorded cell (3,8) past the row count, so undo and redo must
  // work on the cell store that GridCells reads.
  Grid->SetRowCount(4);
  EXPECT_EQ(testsupport::MessageOf([&] { undo.Undo(); }), u"no exception"_qs);
  EXPECT_EQ(Grid->GridCells(3, 8), u"old"_qs) << "restored in the store beyond the count";
  EXPECT_LT(Grid->Row(), Grid->RowCount()) << "the current cell stays inside the grid";
  EXPECT_EQ(testsupport::MessageOf([&] { undo.Redo(); }), u"no exception"_qs);
  EXPECT_EQ(Grid->GridCells(3, 8), u"new"_qs);
  // The grid going away is noticed by the component and the other way round.
  Grid.reset();
  EXPECT_EQ(undo.Grid(), nullptr);
  // Undo with no grid must not raise.
  undo.Undo();
}

// A gradient background spans the window: a resize draws it anew; other
// backgrounds leave the repaint to what the resize itself uncovers.
TEST_F(GridWindow, ResizeRepaintsAGradientBackground) {
  // WholeRepaint tells whether a resize under this display and end colour must invalidate the
  // whole window.
  struct TCase {
    TBackGroundDisplay Display;
    TColor ColorTo;
    bool WholeRepaint;
  };
  const TCase cases[] = {
      {bdGradientHorz, TColor(0xFF8000), true},
      {bdGradientVert, TColor(0x00FF00), true},
      {bdGradientHorz, clNone, false},
      {bdTile, TColor(0xFF8000), false},
  };
  // The width grows by 20 for each case (320, 340, 360, 380), so every SetBounds is a real resize.
  int width = 300;
  for (const TCase& tc : cases) {
    SCOPED_TRACE(testing::Message() << "display " << int(tc.Display) << " to " << tc.ColorTo);
    Grid->BackGround()->SetDisplay(tc.Display);
    Grid->BackGround()->SetColor(clWhite);
    Grid->BackGround()->SetColorTo(tc.ColorTo);
    vcltest::Pump();
    vcltest::TInvalidationLog log;
    width += 20;
    Grid->SetBounds(Grid->Left(), Grid->Top(), width, 200);
    int whole = 0;
    // Only whole-window invalidations of the grid count, not the strips a resize uncovers.
    for (const auto& e : log.Entries())
      if (e.Window == Grid->Handle() && e.Whole) ++whole;
    EXPECT_EQ(whole > 0, tc.WholeRepaint);
  }
}

TEST_F(GridWindow, WidenedGradientBackgroundReachesTheNewEdge) {
  // With only 2 by 2 cells, the background shows to the right of the cells up to the edge.
  Grid->SetColCount(2);
  Grid->SetRowCount(2);
  Grid->BackGround()->SetDisplay(bdGradientHorz);
  Grid->BackGround()->SetColor(clWhite);
  Grid->BackGround()->SetColorTo(TColor(0xFF8000));
  Grid->SetBounds(Grid->Left(), Grid->Top(), 300, 160);
  vcltest::Pump();
  Grid->SetBounds(Grid->Left(), Grid->Top(), 460, 160);
  vcltest::Pump();
  // The paint is forced now, so the back buffer holds the widened picture before it is copied.
  Grid->WidgetIfAllocated()->repaint();
  const QImage img = Grid->BackBuffer().copy();
  ASSERT_FALSE(img.isNull());
  img.save(QDir(testsupport::TestOutputFolder()).filePath(QStringLiteral("grid-gradient-widened.png")));
  // Past the cells, the gradient runs to the window's new right edge.
  const int y = img.height() - 20;
  EXPECT_TRUE(probe::Near(probe::At(img, img.width() - 8, y), qRgb(0x00, 0x80, 0xFF), 40));
  // The gradient starts at white, whose red is 255, and ends at a colour whose red is 0, so at
  // x=200 red must be higher than at the right edge.
  EXPECT_GT(qRed(probe::At(img, 200, y)), qRed(probe::At(img, img.width() - 8, y)));
}

}  // namespace
