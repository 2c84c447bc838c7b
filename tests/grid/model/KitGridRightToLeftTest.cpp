// A right-to-left grid painted offscreen. Its fills and lines are checked
// against a plain reference, its own left-to-right picture mirrored pixel by
// pixel; texts, bitmaps and pictures stand at their mirrored places the
// right way round; the selection frame, a cell change repainting the whole
// grid, mouse positions mirrored into cells, and the search footer and the
// floating footer laid out from the right edge.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridSearchControls.h"
#include "platform/vcl/Forms.h"
#include "tests/grid/GridPictures.h"
#include "tests/harness/Harness.h"
#include "tests/support/PixelProbes.h"

namespace {

// A grid that counts its cell paints.
class TCellPaintCounter : public TKitStringGrid {
 public:
  using TKitStringGrid::TKitStringGrid;
  int Painted = 0;
  void DrawGridCell(TCanvas* Canvas, int ACol, int ARow, TRect ARect, TGridDrawState AState) override {
    ++Painted;
    TKitStringGrid::DrawGridCell(Canvas, ACol, ARow, ARect, AState);
  }
};

// The pixels of A that differ from B mirrored across the width (both the
// same size); the first one in Where.
int MirrorDifferences(const QImage& A, const QImage& B, QPoint& Where) {
  int n = 0;
  for (int y = 0; y < A.height(); ++y)
    for (int x = 0; x < A.width(); ++x)
      if (A.pixel(x, y) != B.pixel(A.width() - 1 - x, y)) {
        if (n++ == 0) Where = QPoint(x, y);
      }
  return n;
}

// The box of the dark (text) pixels within R.
QRect DarkInk(const QImage& Image, const TRect& R) {
  return probe::Box(
      Image, [](QRgb c) { return probe::Luminance(c) < 110; }, QRect(R.Left, R.Top, R.Width(), R.Height()));
}

// A form with one grid at (0, 0), 330 x 200 client pixels: 5 columns of 60,
// rows of 22, one fixed row, flat, no focus rectangle.
class RightToLeftGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(10, 10, 460, 320);
    Grid = Create<TCellPaintCounter>(Form.get());
    Grid->SetBounds(0, 0, 330, 200);
    Grid->SetBorderStyle(bsNone);
    Grid->SetScrollBars(ssNone);
    Grid->SetColCount(5);
    Grid->SetRowCount(8);
    Grid->SetFixedRows(1);
    Grid->SetFixedCols(0);
    Grid->SetDefaultColWidth(60);
    Grid->SetDefaultRowHeight(22);
    Grid->SetFlat(true);
    Grid->SetHideFocusRect(true);
    Grid->SetOptions(Grid->Options() + TGridOptions{goRangeSelect});
    Grid->SetParent(Form.get());
    ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
    Grid->SetFocus();
    vcltest::Pump();
  }
  void TearDown() override {
    Form.reset();
    vcltest::Pump();
  }
  QImage Paint(TBiDiMode Mode) {
    Grid->SetBiDiMode(Mode);
    vcltest::Pump();
    Grid->Painted = 0;
    Grid->WidgetIfAllocated()->repaint();
    return Grid->BackBuffer().copy();
  }
  // The client rectangle of a cell in right-to-left layout.
  TRect Mirrored(int ACol, int ARow) const { return Grid->MirrorRect(Grid->CellRect(ACol, ARow)); }

  std::unique_ptr<TForm> Form;
  TCellPaintCounter* Grid = nullptr;
};

struct TMirrorCase {
  const char* Name;
  std::function<void(TKitStringGrid&)> Setup;
};

}  // namespace

TEST(GridBiDiMode, TheGridTakesItsParentsModeAndItsPanelsTakeTheGrids) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  auto* grid = Create<TKitStringGrid>(&form);
  grid->SetParent(&form);
  // The grid's panels are its children once its window exists.
  ASSERT_TRUE(vcltest::ShowAndActivate(&form));
  EXPECT_FALSE(grid->UseRightToLeftAlignment());
  form.SetBiDiMode(bdRightToLeft);
  EXPECT_TRUE(grid->UseRightToLeftAlignment());
  EXPECT_TRUE(grid->SearchPanel()->UseRightToLeftReading());
  grid->SetBiDiMode(bdLeftToRight);
  EXPECT_FALSE(grid->ParentBiDiMode());
  EXPECT_FALSE(grid->SearchPanel()->UseRightToLeftReading());
}

// Fills and lines of a right-to-left grid are exactly its left-to-right
// picture mirrored (no texts in these cells: texts read the right way round
// and are checked below).
TEST_F(RightToLeftGridTest, FillsAndLinesAreTheMirrorOfTheLeftToRightPicture) {
  const TMirrorCase cases[] = {
      {"plain", [](TKitStringGrid&) {}},
      {"no-lines", [](TKitStringGrid& g) { g.SetGridLineWidth(0); }},
      {"colours-and-active-row",
       [](TKitStringGrid& g) {
         g.SetColors(1, 2, 0x4040E0);
         g.SetColors(3, 5, 0x40C040);
         g.SetActiveRowShow(true);
         g.SetActiveRowColor(0xE0FFFF);
         g.FocusCell(2, 3);
       }},
      {"merged-area",
       [](TKitStringGrid& g) {
         g.MergeCells(1, 2, 3, 2);
         g.SetColors(1, 2, 0xC08040);
       }},
      {"range-selection",
       [](TKitStringGrid& g) {
         g.FocusCell(1, 2);
         g.SetSelection(TGridRect{1, 2, 3, 4});
       }},
      {"sort-indicator",
       [](TKitStringGrid& g) {
         g.SortSettings()->SetShow(true);
         g.SortSettings()->SetColumn(2);
       }},
      {"fixed-column",
       [](TKitStringGrid& g) {
         g.SetFixedCols(1);
         g.SetColors(2, 3, 0x4040E0);
       }},
  };
  for (const TMirrorCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetUp();
    c.Setup(*Grid);
    const QImage ltr = Paint(bdLeftToRight);
    const QImage rtl = Paint(bdRightToLeft);
    gridtest::KeepPicture(rtl, QStringLiteral("rtl-mirror-%1").arg(QLatin1String(c.Name)));
    ASSERT_EQ(ltr.size(), rtl.size());
    QPoint where;
    EXPECT_EQ(MirrorDifferences(rtl, ltr, where), 0) << "first at " << where.x() << "," << where.y();
    // The first column stands at the right edge.
    EXPECT_EQ(Mirrored(0, 1).Right, Grid->ClientWidth());
    TearDown();
  }
}

// A cell text reads the right way round in its mirrored cell: its
// alignment turned around, or kept with NoRTLOrientation.
TEST_F(RightToLeftGridTest, TextsStandInTheirMirroredCellsTheRightWayRound) {
  struct TCase {
    TAlignment Align;
    bool NoRTL;
    int Side;  // -1 at the cell's left, 1 at its right, 0 centred (client pixels)
  };
  const TCase cases[] = {{taLeftJustify, false, 1},
                         {taRightJustify, false, -1},
                         {taCenter, false, 0},
                         {taLeftJustify, true, -1},
                         {taRightJustify, true, 1}};
  Grid->SetColWidths(2, 100);
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Align) * 10 + int(c.NoRTL));
    Grid->SetNoRTLOrientation(c.NoRTL);
    Grid->SetCells(2, 3, QStringLiteral("Ab"));
    Grid->SetAlignments(2, 3, c.Align);
    const QImage ltr = Paint(bdLeftToRight);
    const QImage rtl = Paint(bdRightToLeft);
    const TRect cell = Mirrored(2, 3);
    const QRect ink = DarkInk(rtl, cell);
    ASSERT_FALSE(ink.isEmpty());
    const int leftRoom = ink.left() - cell.Left;
    const int rightRoom = cell.Right - 1 - ink.right();
    if (c.Side > 0) EXPECT_LT(rightRoom, leftRoom);
    if (c.Side < 0) EXPECT_LT(leftRoom, rightRoom);
    if (c.Side == 0) EXPECT_LE(std::abs(leftRoom - rightRoom), 2);
    // The glyphs themselves are not mirrored: the centred text's pixels
    // are those of the left-to-right picture.
    if (c.Align == taCenter) {
      const QRect l = DarkInk(ltr, Grid->CellRect(2, 3));
      ASSERT_EQ(l.size(), ink.size());
      EXPECT_EQ(ltr.copy(l), rtl.copy(ink));
    }
    // Nothing of the text outside its mirrored cell.
    EXPECT_TRUE(DarkInk(rtl, Grid->CellRect(2, 3)).isEmpty() || Grid->CellRect(2, 3).Left >= cell.Left);
  }
  gridtest::KeepPicture(Paint(bdRightToLeft), QStringLiteral("rtl-text"));
}

// Bitmaps and pictures stand at the mirrored place of their left-to-right
// place, not mirrored themselves.
TEST_F(RightToLeftGridTest, BitmapsAndPicturesStandMirroredTheRightWayRound) {
  // 16 x 16 on white (the corner colour a transparent bitmap leaves out):
  // a red block left of a blue one.
  TBitmap bmp(16, 16);
  bmp.Canvas()->Brush()->SetColor(0xFFFFFF);
  bmp.Canvas()->FillRect(TRect(0, 0, 16, 16));
  bmp.Canvas()->Brush()->SetColor(0x0000FF);
  bmp.Canvas()->FillRect(TRect(2, 2, 8, 14));
  bmp.Canvas()->Brush()->SetColor(0xFF0000);
  bmp.Canvas()->FillRect(TRect(8, 2, 14, 14));
  TPicture picture;
  picture.Assign(&bmp);
  struct TCase {
    const char* Name;
    std::function<void()> Add;
  };
  const TCase cases[] = {
      {"bitmap", [&] { Grid->AddBitmap(1, 2, &bmp, false, haLeft, vaTop); }},
      {"transparent-bitmap", [&] { Grid->AddBitmap(1, 2, &bmp, true, haLeft, vaTop); }},
      {"picture", [&] { Grid->AddPicture(1, 2, &picture, false, noStretch, 0, haLeft, vaTop); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->RemoveBitmap(1, 2);
    Grid->RemovePicture(1, 2);
    c.Add();
    const QImage ltr = Paint(bdLeftToRight);
    const QImage rtl = Paint(bdRightToLeft);
    gridtest::KeepPicture(rtl, QStringLiteral("rtl-%1").arg(QLatin1String(c.Name)));
    const TRect cell = Grid->CellRect(1, 2);
    const QRect red = probe::Box(ltr, probe::IsBgr(0x0000FF), QRect(cell.Left, cell.Top, cell.Width(), cell.Height()));
    const QRect blue = probe::Box(ltr, probe::IsBgr(0xFF0000), QRect(cell.Left, cell.Top, cell.Width(), cell.Height()));
    ASSERT_FALSE(red.isEmpty());
    ASSERT_FALSE(blue.isEmpty());
    const TRect m = Mirrored(1, 2);
    const QRect area(m.Left, m.Top, m.Width(), m.Height());
    const QRect redR = probe::Box(rtl, probe::IsBgr(0x0000FF), area);
    const QRect blueR = probe::Box(rtl, probe::IsBgr(0xFF0000), area);
    // The whole picture moved to the mirrored place: its left edge where the
    // left-to-right picture's right edge mirrors to, red still left of blue.
    EXPECT_EQ(redR.left(), Grid->ClientWidth() - 1 - blue.right());
    EXPECT_EQ(blueR.right(), Grid->ClientWidth() - 1 - red.left());
    EXPECT_LT(redR.right(), blueR.left());
    EXPECT_EQ(redR.top(), red.top());
  }
}

// The selection styles' frame is drawn on the mirrored cell: its outline
// stays within the selected cells' mirrored area.
TEST_F(RightToLeftGridTest, SelectionFrameOutlinesTheMirroredCells) {
  Grid->SetSelectionStyle(ssWin7);
  Grid->FocusCell(1, 2);
  Grid->SetSelection(TGridRect{1, 2, 2, 2});
  const QImage rtl = Paint(bdRightToLeft);
  gridtest::KeepPicture(rtl, QStringLiteral("rtl-selection-frame"));
  // The focused Windows 7 frame's outline colour.
  const uint32_t outline = 0xCEA27D;
  const TRect a = Mirrored(2, 2), b = Mirrored(1, 2);
  const QRect selected(a.Left, a.Top, b.Right - a.Left, a.Height());
  const QRect frame = probe::Box(rtl, probe::IsBgr(outline));
  ASSERT_FALSE(frame.isEmpty());
  EXPECT_TRUE(selected.adjusted(-1, -1, 1, 1).contains(frame)) << frame.x() << "," << frame.width();
  // Both ends of the row are rounded frame ends: outline near either side.
  EXPECT_LE(frame.left(), selected.left() + 2);
  EXPECT_GE(frame.right(), selected.right() - 2);
}

// A click finds the mirrored cell; moving the current cell then repaints
// the whole grid right to left (merged areas are mirrored with the rest),
// left to right only the cells concerned.
TEST_F(RightToLeftGridTest, ACellChangeRepaintsTheWholeGridRightToLeft) {
  Grid->MergeCells(1, 4, 2, 2);
  struct TCase {
    TBiDiMode Mode;
    bool Whole;
  };
  for (const TCase& c : {TCase{bdLeftToRight, false}, TCase{bdRightToLeft, true}}) {
    SCOPED_TRACE(int(c.Mode));
    Paint(c.Mode);
    const TRect r = c.Mode == bdRightToLeft ? Mirrored(3, 2) : Grid->CellRect(3, 2);
    vcltest::Click(Grid, r.Left + r.Width() / 2, r.Top + r.Height() / 2);
    vcltest::Pump();
    EXPECT_EQ(Grid->Col(), 3);
    EXPECT_EQ(Grid->Row(), 2);
    Grid->Painted = 0;
    vcltest::Key(VK_DOWN);
    vcltest::Pump();
    EXPECT_EQ(Grid->Row(), 3);
    const int all = Grid->ColCount() * Grid->RowCount() - 3;  // the merged area paints once
    if (c.Whole) EXPECT_GE(Grid->Painted, all);
    else EXPECT_LT(Grid->Painted, all / 2);
  }
}

// Client points are mirrored into cells: the first and the last client
// column of each mirrored cell find it; the client's left edge, beyond the
// last column, finds none.
TEST_F(RightToLeftGridTest, MousePositionsFindTheMirroredCells) {
  Grid->SetBiDiMode(bdRightToLeft);
  struct TCase {
    int Col, Row;
  };
  for (const TCase& c : {TCase{0, 0}, TCase{1, 1}, TCase{2, 2}, TCase{4, 5}}) {
    const TRect m = Mirrored(c.Col, c.Row);
    for (int x : {m.Left, m.Right - 1}) {
      int col = -2, row = -2;
      Grid->MouseToCell(x, m.Top + 1, col, row);
      EXPECT_EQ(col, c.Col) << x;
      EXPECT_EQ(row, c.Row) << x;
    }
  }
  int col = -2, row = -2;
  Grid->MouseToCell(0, 5, col, row);
  EXPECT_EQ(col, -1);
}

// The search footer mirrors its layout: the close button at the right edge,
// the edit left of it, the buttons flowing leftwards; a resize keeps it so.
TEST_F(RightToLeftGridTest, SearchFooterLaysItsControlsOutFromTheRight) {
  Grid->SetBiDiMode(bdRightToLeft);
  Grid->SearchFooter()->SetShowClose(true);
  Grid->SearchFooter()->SetVisible(true);
  vcltest::Pump();
  TSearchPanel* panel = Grid->SearchPanel();
  auto check = [&](const char* When) {
    SCOPED_TRACE(When);
    const int s5 = int(std::lround(5 * Grid->GetDPIScale()));
    TKitGridButton* exit = panel->ExitButton();
    EXPECT_EQ(exit->Left() + exit->Width(), panel->ClientWidth() - s5);
    EXPECT_EQ(panel->Edit()->Left() + panel->Edit()->Width(), exit->Left() - 8);
    EXPECT_EQ(panel->ForwardButton()->Left() + panel->ForwardButton()->Width(), panel->Edit()->Left() - 8);
    EXPECT_EQ(panel->BackwardButton()->Left() + panel->BackwardButton()->Width(), panel->ForwardButton()->Left() - 8);
    if (panel->MatchCaseBox()->Visible()) EXPECT_LT(panel->MatchCaseBox()->Left(), panel->BackwardButton()->Left());
  };
  check("shown");
  Grid->SetBounds(0, 0, 420, 200);
  vcltest::Pump();
  EXPECT_EQ(panel->Width(), Grid->ClientWidth());
  check("resized");
  panel->WidgetIfAllocated()->repaint();
  gridtest::KeepPicture(Form->WidgetIfAllocated()->grab().toImage(), QStringLiteral("rtl-search-footer"));
  // Left to right the controls flow the other way again.
  Grid->SetBiDiMode(bdLeftToRight);
  Grid->UpdateSearchFooter();
  EXPECT_LT(panel->Edit()->Left(), panel->ForwardButton()->Left());
}

// The floating footer of a right-to-left grid: its fills and separators
// are the mirror of its left-to-right picture, its texts at the right of
// their mirrored cells; clicks find the mirrored columns.
TEST_F(RightToLeftGridTest, FloatingFooterIsMirroredAcrossItsWidth) {
  Grid->SetFixedCols(1);
  TFloatingFooter* ff = Grid->FloatingFooter();
  ff->SetColor(0xC0FFC0);
  ff->SetBorderColor(0x0000FF);
  ff->SetVisible(true);
  vcltest::Pump();
  TFooterPanel* panel = Grid->FooterPanel();
  auto paint = [&](TBiDiMode Mode) {
    Grid->SetBiDiMode(Mode);
    vcltest::Pump();
    panel->WidgetIfAllocated()->repaint();
    return panel->BackBuffer().copy();
  };
  const QImage ltr = paint(bdLeftToRight);
  const QImage rtl = paint(bdRightToLeft);
  gridtest::KeepPicture(rtl, QStringLiteral("rtl-floating-footer"));
  QPoint where;
  EXPECT_EQ(MirrorDifferences(rtl, ltr, where), 0) << "first at " << where.x() << "," << where.y();
  // Now with a text in the last row's second column: at the right of its
  // mirrored place.
  Grid->SetCells(1, Grid->RowCount() - 1, QStringLiteral("Sum"));
  const QImage text = paint(bdRightToLeft);
  gridtest::KeepPicture(text, QStringLiteral("rtl-floating-footer-text"));
  const int w = panel->ClientWidth();
  // The second column's mirrored place, inside its separators and below
  // the border line.
  const QRect column(w - 120 + 2, 3, 56, text.height() - 4);
  const QRect ink = probe::Box(
      text, [](QRgb c) { return probe::Luminance(c) < 110; }, column);
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_GT(ink.left() - column.left(), column.right() - ink.right());
}

// The background gradient fills the room beyond the last column: at the
// right left to right, at the left right to left; the cells keep theirs.
TEST_F(RightToLeftGridTest, OuterBackgroundFillsTheRoomBeyondTheLastColumn) {
  Grid->SetRowCount(30);  // no room below the rows: only the strip beside them
  Grid->BackGround()->SetDisplay(bdGradientVert);
  Grid->BackGround()->SetColor(0x0000FF);
  Grid->BackGround()->SetColorTo(0xFF0000);
  Grid->BackGround()->SetCells(bcFixed);  // the normal cells on the grid's colour
  const int w = Grid->ClientWidth();
  const int cells = Grid->CellRect(4, 1).Right;
  ASSERT_LT(cells + 5, w);
  struct TCase {
    TBiDiMode Mode;
    int Beyond;  // a client column in the room beyond the last column
    int Cell;    // one in the cells
  };
  const TCase cases[] = {{bdLeftToRight, w - 3, 30}, {bdRightToLeft, 2, w - 30}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Mode));
    const QImage img = Paint(c.Mode);
    if (c.Mode == bdRightToLeft) gridtest::KeepPicture(img, QStringLiteral("rtl-outer-background"));
    const uint32_t beyond = probe::BgrAt(img, c.Beyond, 100);
    EXPECT_NE(beyond, 0xFFFFFFu);
    EXPECT_GT((beyond & 0xFF) + ((beyond >> 16) & 0xFF), 200u) << "a shade between red and blue";
    EXPECT_EQ(probe::BgrAt(img, c.Cell, 100), uint32_t(ColorToRGB(Grid->Color())));
  }
}
