// The grid's answers to its window's size and to the mouse on a line
// border: the scroll bars a resized grid shows, with and without a stretch
// column, and the application's permission to size a column or a row.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "grid/model/KitGrid.h"
#include "platform/vcl/Forms.h"
#include "platform/win32/ScrollBars.h"
#include "tests/harness/Harness.h"
#include "tests/support/TestSupport.h"

namespace {

class TSizingGrid : public TKitStringGrid {
 public:
  using TKitStringGrid::CalcSizingState;
  using TKitStringGrid::TKitStringGrid;
};

class GridWindowSize : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(10, 10, 700, 400);
    Grid = Create<TSizingGrid>(Form.get());
    Grid->SetBorderStyle(bsNone);
    Grid->SetBounds(0, 0, 500, 200);
    Grid->SetColCount(4);
    Grid->SetFixedCols(0);
    Grid->SetFixedRows(1);
    Grid->SetDefaultRowHeight(22);
    for (int c = 0; c < 4; ++c) Grid->SetColWidths(c, 100);
    Grid->SetParent(Form.get());
    ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
    vcltest::Pump();
  }
  void TearDown() override { Form.reset(); }

  std::unique_ptr<TForm> Form;
  TSizingGrid* Grid = nullptr;
};

// Which bars a grid of four 100-pixel columns shows after its window took a
// new width: without stretching the bars follow the lines that do not fit,
// one that ScrollBars leaves out never shows; with a stretch column the
// horizontal bar shows only when the other columns alone are wider than the
// window, and ScrollBarAlways saVert keeps the vertical one.
TEST_F(GridWindowSize, ScrollBarsFollowTheNewSize) {
  struct TCase {
    const char* Name;
    bool Stretch;
    TScrollStyle Bars;
    TScrollBarAlways Always;
    int Width, Rows;
    bool Horz, Vert;
  };
  const TCase cases[] = {
      {"everything fits", false, ssBoth, saNone, 500, 5, false, false},
      {"columns too wide", false, ssBoth, saNone, 300, 5, true, false},
      {"rows too many", false, ssBoth, saNone, 500, 20, false, true},
      {"only a vertical bar wanted", false, ssVertical, saNone, 300, 20, false, true},
      {"only a horizontal bar wanted", false, ssHorizontal, saNone, 300, 20, true, false},
      {"no bar wanted", false, ssNone, saNone, 300, 20, false, false},
      {"stretched to fit", true, ssBoth, saNone, 500, 5, false, false},
      {"stretch, the others too wide", true, ssBoth, saNone, 250, 5, true, false},
      {"stretch, rows too many", true, ssBoth, saNone, 500, 20, false, true},
      {"stretch, vertical bar kept", true, ssBoth, saVert, 500, 5, false, true},
      {"stretch, no bar wanted", true, ssNone, saNone, 250, 20, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetScrollBars(c.Bars);
    Grid->SetScrollBarAlways(c.Always);
    Grid->SetRowCount(c.Rows);
    for (int col = 0; col < 4; ++col) Grid->SetColWidths(col, 100);
    Grid->ColumnSize()->SetStretchColumn(1);
    Grid->ColumnSize()->SetStretch(c.Stretch);
    // Through another width, so the last one is a real change.
    Grid->SetBounds(0, 0, c.Width + 37, 200);
    vcltest::Pump();
    Grid->SetBounds(0, 0, c.Width, 200);
    vcltest::Pump();
    EXPECT_EQ(Grid->WindowScrollBars()->IsVisible(SB_HORZ), c.Horz);
    EXPECT_EQ(Grid->WindowScrollBars()->IsVisible(SB_VERT), c.Vert);
    if (c.Stretch && c.Width > 300) {
      // The stretch column filled what the other three (300) left.
      int total = 0;
      for (int col = 0; col < 4; ++col) total += Grid->ColWidths(col);
      EXPECT_EQ(total, Grid->ClientWidth());
    }
  }
}

// ScrollBarAlways applies at once: a bar kept for rows that all fit shows
// (disabled) when the setting comes, and goes when it is taken back.
TEST_F(GridWindowSize, ScrollBarAlwaysAppliesWhenSet) {
  Grid->SetScrollBars(ssBoth);
  Grid->SetRowCount(5);
  Grid->SetBounds(0, 0, 500, 200);
  vcltest::Pump();
  ASSERT_FALSE(Grid->WindowScrollBars()->IsVisible(SB_VERT));
  Grid->SetScrollBarAlways(saVert);
  EXPECT_TRUE(Grid->WindowScrollBars()->IsVisible(SB_VERT));
  Grid->SetScrollBarAlways(saNone);
  EXPECT_FALSE(Grid->WindowScrollBars()->IsVisible(SB_VERT));
}

// The sizing state under the mouse: the framework finds the border, the
// application may refuse it for the column left of the mouse (in a fixed
// row) or the row above it (in a fixed column).
TEST_F(GridWindowSize, TheApplicationMayRefuseToSizeALine) {
  Grid->SetRowCount(8);
  Grid->SetColCount(5);
  Grid->SetFixedCols(1);
  Grid->SetOptions(Grid->Options() + TGridOptions{goColSizing, goRowSizing});
  vcltest::Pump();
  const TRect col2 = Grid->CellRect(2, 0);
  const TRect row3 = Grid->CellRect(0, 3);
  const TPoint colBorder(col2.Right, col2.Top + 5);
  const TPoint rowBorder(row3.Left + 5, row3.Bottom);
  const TRect inner = Grid->CellRect(2, 4);
  const TPoint innerBorder(inner.Right, inner.Top + 5);  // a column border in a normal row

  struct TCase {
    const char* Name;
    TPoint At;
    bool RefuseColumn, RefuseRow;
    TGridState State;
    int Index;
    QStringList Asked;
  };
  const TCase cases[] = {
      {"column allowed", colBorder, false, false, gsColSizing, 2, {"column 2"}},
      {"column refused", colBorder, true, false, gsNormal, -1, {"column 2"}},
      {"row allowed", rowBorder, false, false, gsRowSizing, 3, {"row 3"}},
      {"row refused", rowBorder, false, true, gsNormal, -1, {"row 3"}},
      {"a row refusal leaves columns alone", colBorder, false, true, gsColSizing, 2, {"column 2"}},
      {"no border in normal cells", innerBorder, true, true, gsNormal, -1, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QStringList asked;
    Grid->OnColumnSize = [&](TObject*, int ACol, bool& Allow) {
      asked << QStringLiteral("column %1").arg(ACol);
      if (c.RefuseColumn) Allow = false;
    };
    Grid->OnRowSize = [&](TObject*, int ARow, bool& Allow) {
      asked << QStringLiteral("row %1").arg(ARow);
      if (c.RefuseRow) Allow = false;
    };
    TGridState state = gsNormal;
    int index = -7, pos = 0, ofs = 0;
    Grid->CalcSizingState(c.At.X, c.At.Y, state, index, pos, ofs);
    EXPECT_EQ(state, c.State);
    EXPECT_EQ(index, c.Index);
    EXPECT_EQ(asked, c.Asked);
  }
  // Without goColSizing the column is not asked about.
  Grid->SetOptions(Grid->Options() - TGridOptions{goColSizing});
  QStringList asked;
  Grid->OnColumnSize = [&](TObject*, int ACol, bool&) { asked << QString::number(ACol); };
  TGridState state = gsNormal;
  int index = 0, pos = 0, ofs = 0;
  Grid->CalcSizingState(colBorder.X, colBorder.Y, state, index, pos, ofs);
  EXPECT_EQ(state, gsNormal);
  EXPECT_TRUE(asked.isEmpty());
}

// The stretch column takes what the other columns leave of the width: all
// of it, nothing when they fill it exactly, and the default width only when
// they are wider than the width.
TEST_F(GridWindowSize, TheStretchColumnTakesWhatTheOthersLeave) {
  const struct {
    const char* Name;
    int Width;
    int Expected;
  } cases[] = {
      {"the others leave 80", 380, 80}, {"the others fill it exactly", 300, 0}, {"the others are wider", 250, -1}};
  Grid->SetDefaultColWidth(64);
  Grid->ColumnSize()->SetStretchColumn(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->ColumnSize()->SetStretch(false);
    for (int col = 0; col < 4; ++col) Grid->SetColWidths(col, 100);
    Grid->ColumnSize()->SetStretch(true);
    Grid->StretchColumn(1, c.Width);
    EXPECT_EQ(Grid->ColWidths(1), c.Expected < 0 ? Grid->DefaultColWidth() : c.Expected);
  }
}

}  // namespace
