// Reading direction of controls (BiDiMode, ParentBiDiMode, the questions
// painting code asks, the DrawText flags, Qt's layout direction of the
// widget) and the framework grid's right-to-left layout: its mirrored
// canvas, its cells at mirrored places and mouse positions mirrored back.

#include <gtest/gtest.h>

#include <QWidget>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Messages.h"
#include "tests/harness/Harness.h"
#include "tests/platform/vcl/GridsTestSupport.h"
#include "tests/support/PixelProbes.h"

namespace {

// A panel that counts the direction messages it receives.
class TCountingPanel : public TPanel {
 public:
  using TPanel::TPanel;
  int Own = 0;
  int Parents = 0;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == CM_BIDIMODECHANGED) ++Own;
    if (Message.Msg == CM_PARENTBIDIMODECHANGED) ++Parents;
    TPanel::WndProc(Message);
  }
};

}  // namespace

TEST(BiDiMode, EachModeAnswersThePaintingQuestions) {
  struct TCase {
    TBiDiMode Mode;
    bool Alignment, Reading, ScrollBar;
  };
  const TCase cases[] = {{bdLeftToRight, false, false, false},
                         {bdRightToLeft, true, true, true},
                         {bdRightToLeftNoAlign, false, true, true},
                         {bdRightToLeftReadingOnly, false, true, false}};
  TPanel panel(nullptr);
  for (const TCase& c : cases) {
    panel.SetBiDiMode(c.Mode);
    EXPECT_EQ(panel.UseRightToLeftAlignment(), c.Alignment) << int(c.Mode);
    EXPECT_EQ(panel.UseRightToLeftReading(), c.Reading) << int(c.Mode);
    EXPECT_EQ(panel.UseRightToLeftScrollBar(), c.ScrollBar) << int(c.Mode);
    EXPECT_EQ(panel.IsRightToLeft(), c.Mode != bdLeftToRight) << int(c.Mode);
  }
}

TEST(BiDiMode, DrawTextFlagsTurnTheAlignmentAroundAndReadRightToLeft) {
  struct TCase {
    TBiDiMode Mode;
    UINT In, Out;
  };
  const TCase cases[] = {
      {bdLeftToRight, DT_LEFT, DT_LEFT},
      {bdLeftToRight, DT_RIGHT | DT_SINGLELINE, DT_RIGHT | DT_SINGLELINE},
      {bdRightToLeft, DT_LEFT, DT_RIGHT | DT_RTLREADING},
      {bdRightToLeft, DT_RIGHT | DT_VCENTER, DT_VCENTER | DT_RTLREADING},
      {bdRightToLeft, DT_CENTER, DT_CENTER | DT_RTLREADING},
      {bdRightToLeftNoAlign, DT_LEFT, DT_RTLREADING},
      {bdRightToLeftReadingOnly, DT_RIGHT, DT_RIGHT | DT_RTLREADING},
  };
  TPanel panel(nullptr);
  for (const TCase& c : cases) {
    panel.SetBiDiMode(c.Mode);
    EXPECT_EQ(panel.DrawTextBiDiModeFlags(c.In), c.Out) << int(c.Mode) << " " << c.In;
    EXPECT_EQ(panel.DrawTextBiDiModeFlagsReadingOnly(), c.Mode == bdLeftToRight ? 0u : UINT(DT_RTLREADING));
  }
}

TEST(BiDiMode, ChildrenTakeTheirParentsModeUntilTheyHaveTheirOwn) {
  TForm form(nullptr);
  auto* outer = Create<TCountingPanel>(&form);
  outer->SetParent(&form);
  auto* inner = Create<TCountingPanel>(&form);
  inner->SetParent(outer);
  form.SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(outer->BiDiMode(), bdRightToLeft);
  EXPECT_EQ(inner->BiDiMode(), bdRightToLeft);
  EXPECT_EQ(outer->Parents, 1);
  EXPECT_EQ(inner->Own, 1);
  EXPECT_TRUE(inner->ParentBiDiMode());
  // A mode of its own keeps the child out of its parent's changes.
  inner->SetBiDiMode(bdLeftToRight);
  EXPECT_FALSE(inner->ParentBiDiMode());
  form.SetBiDiMode(bdRightToLeftReadingOnly);
  EXPECT_EQ(outer->BiDiMode(), bdRightToLeftReadingOnly);
  EXPECT_EQ(inner->BiDiMode(), bdLeftToRight);
  // Taking the parent's again.
  inner->SetParentBiDiMode(true);
  EXPECT_EQ(inner->BiDiMode(), bdRightToLeftReadingOnly);
  // A control put on a right-to-left parent takes its mode.
  auto* late = Create<TCountingPanel>(&form);
  late->SetParent(outer);
  EXPECT_EQ(late->BiDiMode(), bdRightToLeftReadingOnly);
}

TEST(BiDiMode, TheWidgetTakesQtsRightToLeftLayoutDirection) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 100);
  auto* panel = Create<TPanel>(&form);
  panel->SetParent(&form);
  panel->SetBiDiMode(bdRightToLeft);
  ASSERT_TRUE(vcltest::ShowAndActivate(&form));
  ASSERT_NE(panel->WidgetIfAllocated(), nullptr);
  EXPECT_EQ(panel->WidgetIfAllocated()->layoutDirection(), Qt::RightToLeft);
  panel->SetBiDiMode(bdRightToLeftReadingOnly);
  EXPECT_EQ(panel->WidgetIfAllocated()->layoutDirection(), Qt::LeftToRight);
  panel->SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(panel->WidgetIfAllocated()->layoutDirection(), Qt::RightToLeft);
}

// The mirrored canvas: a logical rectangle [L, R) covers the pixels
// [W - R, W - L); switching back restores the canvas's own origin.
TEST(GridMirroredCanvas, RectanglesLandOnTheirMirroredPixels) {
  TBitmap bmp(100, 20);
  TCanvas* canvas = bmp.Canvas();
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(TRect(0, 0, 100, 20));
  SetViewportOrgEx(canvas->Handle(), 0, 2, nullptr);
  TCustomGrid::MirrorCanvas(canvas, 100);
  EXPECT_EQ(TCustomGrid::CanvasMirrorWidth(canvas), 100);
  struct TCase {
    int L, R;
  };
  canvas->Brush()->SetColor(clRed);
  for (const TCase& c : {TCase{0, 10}, TCase{30, 31}, TCase{90, 100}}) canvas->FillRect(TRect(c.L, 0, c.R, 5));
  TCustomGrid::MirrorCanvas(canvas, 0);
  EXPECT_FALSE(TCustomGrid::CanvasMirrored(canvas));
  POINT origin{};
  GetViewportOrgEx(canvas->Handle(), &origin);
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(origin.y, 2);
  const QImage img = bmp.ToImage();
  for (const TCase& c : {TCase{0, 10}, TCase{30, 31}, TCase{90, 100}}) {
    const QRect box = probe::Box(img, probe::IsBgr(0x0000FF), QRect(100 - c.R, 2, c.R - c.L, 5));
    EXPECT_EQ(box, QRect(100 - c.R, 2, c.R - c.L, 5)) << c.L;
  }
  EXPECT_EQ(probe::Count(img, probe::IsBgr(0x0000FF)), (10 + 1 + 10) * 5);
}

// The framework grid right to left: its first column at the right edge,
// its picture the mirror of the left-to-right one, clicks found mirrored.
TEST_F(GridFormTest, RightToLeftGridPaintsMirroredAndFindsMirroredCells) {
  // (Raised fixed cells keep their light from the top left: without them
  // the picture is the exact mirror.)
  Grid->SetCtl3D(false);
  Grid->SetBiDiMode(bdLeftToRight);
  Grid->WidgetIfAllocated()->repaint();
  const QImage ltr = Grid->BackBuffer().copy();
  Grid->SetBiDiMode(bdRightToLeft);
  Grid->WidgetIfAllocated()->repaint();
  const QImage rtl = Grid->BackBuffer().copy();
  ASSERT_EQ(ltr.size(), rtl.size());
  // The client area (the border, when there is one, is not mirrored); the
  // focus rectangle's dots keep their own pattern and are left out.
  const TRect client = Grid->ClientArea();
  const TRect focus = Grid->CellRect(Grid->Col(), Grid->Row());
  const QRect dots(focus.Left - 1, focus.Top - 1, focus.Width() + 2, focus.Height() + 2);
  int differences = 0;
  for (int y = client.Top; y < client.Bottom; ++y)
    for (int x = client.Left; x < client.Right; ++x) {
      const int mirror = client.Left + client.Right - 1 - x;
      if (dots.contains(mirror - client.Left, y - client.Top)) continue;
      if (rtl.pixel(x, y) != ltr.pixel(mirror, y)) ++differences;
    }
  EXPECT_EQ(differences, 0);
  const TRect cell = Grid->CellRect(1, 1);
  int col = -1, row = -1;
  Grid->MouseToCell(Grid->MirrorX(cell.Left + 2), cell.Top + 2, col, row);
  EXPECT_EQ(col, 1);
  EXPECT_EQ(row, 1);
  Grid->MouseToCell(Grid->ClientWidth() - 1 - (cell.Right - 1), cell.Top + 2, col, row);
  EXPECT_EQ(col, 1);
}
