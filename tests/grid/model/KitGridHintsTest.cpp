// The grid's balloon tooltip (made, configured and destroyed with the
// balloon settings) and the HTML hint window (measuring, placing on the
// monitor, painting).

#include <gtest/gtest.h>

#include <QDir>

#include <QImage>
#include <QWidget>

#include "foundation/KitMiniHTMLEngine.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridHints.h"
#include "grid/model/KitGridUtils.h"
#include "platform/vcl/BalloonTip.h"
#include "platform/vcl/Forms.h"
#include "tests/harness/Harness.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/TestSupport.h"

namespace {

// Each test gets a fresh 400 by 300 form holding a 300 by 200 grid, shown and activated before the
// test body runs. The grid and the hint windows are created with the form as owner and are never
// freed separately; TearDown frees only the form.
class GridBalloonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(10, 10, 400, 300);
    Grid = Create<TKitStringGrid>(Form.get());
    Grid->SetBounds(0, 0, 300, 200);
    Grid->SetParent(Form.get());
    ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
    vcltest::Pump();
  }
  // Only the form is reset here, so anything a test creates with the form as owner is gone by the
  // next test.
  void TearDown() override { Form.reset(); }
  std::unique_ptr<TForm> Form;
  TKitStringGrid* Grid = nullptr;
};

}  // namespace

TEST_F(GridBalloonTest, EnablingMakesOneTooltipAndDisablingDestroysIt) {
  EXPECT_EQ(Grid->BalloonTip(), nullptr);
  Grid->Balloon()->SetEnable(true);
  TBalloonTip* tip = Grid->BalloonTip();
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(tip->Created());
  EXPECT_TRUE(tip->HasTool());
  // The tool rectangle is the grid's whole client area, so the balloon's tool covers every cell.
  EXPECT_EQ(tip->ToolRect(), Grid->ClientRect());
  // A freshly made tooltip carries these defaults for title and icon before any setting changes
  // them.
  EXPECT_EQ(tip->Title(), "ToolTipText");
  EXPECT_EQ(tip->Icon(), 3);
  Grid->Balloon()->SetEnable(false);
  Grid->Balloon()->SetEnable(true);
  Grid->Balloon()->SetEnable(true);
  ASSERT_NE(Grid->BalloonTip(), nullptr);
  const TBalloonTip* again = Grid->BalloonTip();
  // Enabling an already enabled balloon keeps the same tooltip object rather than making a second
  // one, so the pointer taken before stays equal.
  Grid->Balloon()->SetEnable(true);
  EXPECT_EQ(Grid->BalloonTip(), again) << "on twice: one tooltip";
  Grid->Balloon()->SetEnable(false);
  EXPECT_EQ(Grid->BalloonTip(), nullptr);

  // While the grid is loading the switch is only stored.
  Grid->SetComponentStateFlag(csLoading, true);
  // With csLoading set, enabling only records the switch and no tooltip is created.
  Grid->Balloon()->SetEnable(true);
  EXPECT_EQ(Grid->BalloonTip(), nullptr);
  Grid->SetComponentStateFlag(csLoading, false);
  // After the loading flag is cleared, the test switches off and on again so that the enable runs
  // outside loading and builds the tooltip.
  Grid->Balloon()->SetEnable(false);
  Grid->Balloon()->SetEnable(true);
  EXPECT_NE(Grid->BalloonTip(), nullptr);
}

TEST_F(GridBalloonTest, SettingsReachTheTooltip) {
  // A value of -1 for a delay leaves the tooltip's default delay in place. Opacity is 255 minus
  // the transparency: 0 gives 255, 55 gives 200, and 255 gives 0.
  struct TCase {
    int Initial, Reshow, AutoHide;
    Byte Transparency;
    int WantInitial, WantReshow, WantAutoPop, WantOpacity;
  } cases[] = {
      {-1, -1, -1, 0, TBalloonTip::kDefaultInitialDelay, TBalloonTip::kDefaultReshowDelay,
       TBalloonTip::kDefaultAutoPopDelay, 255},
      {300, -1, 8000, 55, 300, TBalloonTip::kDefaultReshowDelay, 8000, 200},
      {0, 20, -1, 255, 0, 20, TBalloonTip::kDefaultAutoPopDelay, 0},
  };
  for (const TCase& c : cases) {
    // Each case switches the balloon off, applies every setting and then switches it on, so the
    // values checked are those of a tooltip newly built from them.
    Grid->Balloon()->SetEnable(false);
    Grid->Balloon()->SetInitialDelay(c.Initial);
    Grid->Balloon()->SetReshowDelay(c.Reshow);
    Grid->Balloon()->SetAutoHideDelay(c.AutoHide);
    Grid->Balloon()->SetTransparency(c.Transparency);
    Grid->Balloon()->SetTextColor(0x0000FF);
    Grid->Balloon()->SetEnable(true);
    TBalloonTip* tip = Grid->BalloonTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->InitialDelay(), c.WantInitial);
    EXPECT_EQ(tip->ReshowDelay(), c.WantReshow);
    EXPECT_EQ(tip->AutoPopDelay(), c.WantAutoPop);
    EXPECT_EQ(tip->Opacity(), c.WantOpacity);
    // Only a nonzero transparency makes the tooltip layered, so the first case (transparency 0)
    // expects no layering.
    EXPECT_EQ(tip->Layered(), c.Transparency != 0);
    EXPECT_EQ(tip->TextColor(), TColor(0x0000FF));
    // Whatever the case, the background colour comes out as this same fixed value.
    EXPECT_EQ(tip->BackgroundColor(), TColor(0x1FFFFFFF));
  }
}

TEST_F(GridBalloonTest, TheBalloonAsksForItsTextWhenItShows) {
  Grid->Balloon()->SetEnable(true);
  TBalloonTip* tip = Grid->BalloonTip();
  ASSERT_NE(tip, nullptr);
  QString answer = "Cell text";
  int asked = 0;
  // The text is not fixed at creation: each Popup calls OnNeedText once, and the balloon shows the
  // returned string.
  tip->OnNeedText = [&] {
    ++asked;
    return answer;
  };
  tip->Popup(TPoint(50, 60));
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(tip->Visible());
  EXPECT_EQ(tip->Text(), "Cell text");
  // An empty answer makes the next Popup leave the balloon hidden.
  answer.clear();
  tip->Popup(TPoint(50, 60));
  EXPECT_FALSE(tip->Visible()) << "no text, no balloon";
}

// A tooltip with no owner window is never created, refuses to add a tool and stays hidden on
// Popup. Icons 0 to 3 are kept as given, while 4 and -1 both fall back to 0.
TEST(BalloonTip, TitleIconAndWindowlessOwners) {
  TBalloonTip orphan(nullptr);
  EXPECT_FALSE(orphan.Created());
  EXPECT_FALSE(orphan.AddTool()) << "no window: no tool";
  orphan.Popup(TPoint(0, 0));
  EXPECT_FALSE(orphan.Visible());
  struct TCase {
    int Icon, Want;
  } icons[] = {{0, 0}, {1, 1}, {3, 3}, {4, 0}, {-1, 0}};
  for (const TCase& c : icons) {
    orphan.SetTitle("t", c.Icon);
    EXPECT_EQ(orphan.Icon(), c.Want) << c.Icon;
  }
  // Titles are cut to 255 characters, so a 300-character title keeps only its first 255.
  orphan.SetTitle(QString(300, u'x'), 1);
  EXPECT_EQ(orphan.Title().size(), 255);
}

TEST_F(GridBalloonTest, HtmlHintWindowSizesAndPlacesItself) {
  auto* hint = Create<THTMLHintWindow>(Form.get());
  const QString html = "<b>Bold</b> and <i>italic</i> hint";
  // The calculated rectangle always starts at the origin; only its width and height carry the
  // measurement, here with 1008 pixels as the widest allowed.
  const TRect calc = hint->CalcHintRect(1008, html, nullptr);
  EXPECT_EQ(calc.Left, 0);
  EXPECT_EQ(calc.Top, 0);
  EXPECT_GT(calc.Width(), 40);
  EXPECT_GT(calc.Height(), 5);

  // Passing the grid as hint data makes the window take over the grid's picture container. The
  // window then opens at the given rectangle's top-left corner and is 16 pixels wider and 4 pixels
  // taller than the calculated rectangle.
  hint->ActivateHintData(TRect(100, 120, 110, 130), html, Grid);
  EXPECT_EQ(hint->PictureContainer(), Grid->PictureContainer());
  EXPECT_EQ(hint->BoundsRect(), TRect(100, 120, 100 + calc.Width() + 16, 120 + calc.Height() + 4));
  ASSERT_NE(hint->WidgetIfAllocated(), nullptr);
  EXPECT_TRUE(hint->WidgetIfAllocated()->isVisible());

  // A wide-encoded hint: one line of its decoded text, 8 pixels of margin.
  const QString wide = EncodeWideText(QString::fromUtf8("Wide ∑ text"));
  const TRect wideCalc = hint->CalcHintRect(1008, wide, nullptr);
  EXPECT_GT(wideCalc.Width(), 0);
  hint->ActivateHint(TRect(100, 120, 110, 130), wide);
  // Wide-encoded text is decoded before it is measured and adds 8 pixels of width, not 16.
  EXPECT_EQ(hint->BoundsRect().Width(), wideCalc.Width() + 8);

  // At the monitor's edges it moves left and up to end 2 pixels inside.
  const TRect mon = Screen->MonitorFromPoint(TPoint(0, 0)).BoundsRect();
  // A request at the monitor's bottom-right corner moves the window left and up so that it ends 2
  // pixels inside both edges, without changing its width.
  hint->ActivateHint(TRect(mon.Right - 5, mon.Bottom - 3, mon.Right, mon.Bottom), html);
  EXPECT_EQ(hint->BoundsRect().Right, mon.Right - 2);
  EXPECT_EQ(hint->BoundsRect().Bottom, mon.Bottom - 2);
  EXPECT_EQ(hint->BoundsRect().Width(), calc.Width() + 16);
}

TEST_F(GridBalloonTest, HtmlHintWindowPaintsFrameAndText) {
  auto* hint = Create<THTMLHintWindow>(Form.get());
  hint->ActivateHint(TRect(50, 50, 60, 60), "<font color=\"clRed\">Red</font> hint text");
  vcltest::Pump();
  hint->WidgetIfAllocated()->repaint();
  const QImage img = hint->BackBuffer().copy();
  ASSERT_FALSE(img.isNull());
  const int w = img.width(), h = img.height();
  // The frame's left and top edges are drawn in cl3DLight and its right and bottom edges in
  // cl3DDkShadow, with clInfoBk filling the inside from (1,1).
  EXPECT_EQ(probe::BgrAt(img, 0, h / 2), uint32_t(ColorToRGB(cl3DLight)));
  EXPECT_EQ(probe::BgrAt(img, w / 2, 0), uint32_t(ColorToRGB(cl3DLight)));
  EXPECT_EQ(probe::BgrAt(img, w - 1, h / 2), uint32_t(ColorToRGB(cl3DDkShadow)));
  EXPECT_EQ(probe::BgrAt(img, w / 2, h - 1), uint32_t(ColorToRGB(cl3DDkShadow)));
  EXPECT_EQ(probe::BgrAt(img, 1, 1), uint32_t(ColorToRGB(clInfoBk)));
  // The font tag's clRed reaches the text, so some clearly red pixels must appear.
  EXPECT_GT(probe::Count(img, [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }), 10);
  // The text starts 4 pixels in.
  int firstInk = w;
  // The scan skips the one-pixel frame and keeps the leftmost column that holds any pixel
  // differing from the background.
  for (int x = 1; x < w - 1; ++x)
    for (int y = 1; y < h - 1; ++y)
      if (probe::BgrAt(img, x, y) != uint32_t(ColorToRGB(clInfoBk))) firstInk = std::min(firstInk, x);
  EXPECT_GE(firstInk, 4);
  EXPECT_LE(firstInk, 8);
}

// A range starting at a fixed edge gets the fixed grid line along that
// edge, in the fixed-line colour (not the normal grid-line colour).
TEST_F(GridBalloonTest, DragImageEdgeLinesTakeTheFixedLineColour) {
  // Left and top lines are the expected results: whether a red fixed line should show along the
  // range's left edge and along its top edge.
  struct TCase {
    const char* Name;
    TGridRect Range;
    bool LeftLine;
    bool TopLine;
  };
  const TCase cases[] = {
      {"from column 0", TGridRect{0, 2, 1, 3}, true, false},
      {"from row 0", TGridRect{2, 0, 3, 1}, false, true},
      {"from cell 0,0", TGridRect{0, 0, 1, 1}, true, true},
      {"inside", TGridRect{2, 2, 3, 3}, false, false},
  };
  Grid->SetColCount(4);
  Grid->SetRowCount(4);
  // TColor stores colours in BGR order, so 0x0000FF is red, and it compares equal to qRgb(0xFF, 0,
  // 0) in the picture.
  Grid->SetGridLineColor(TColor(0x00FF00));       // green
  Grid->SetGridFixedLineColor(TColor(0x0000FF));  // red
  Grid->SetOptions(Grid->Options() + TGridOptions{goFixedHorzLine, goFixedVertLine});
  const QRgb red = qRgb(0xFF, 0, 0);
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    std::unique_ptr<TForm> form(Grid->SelectionToForm(tc.Range));
    auto* view = dynamic_cast<TWinControl*>(form->Controls(0));
    ASSERT_NE(view, nullptr);
    form->HandleNeeded();
    form->WidgetIfAllocated()->window()->show();
    vcltest::Pump();
    view->WidgetIfAllocated()->repaint();
    const TRect b = form->BoundsRect();
    const QImage img = view->BackBuffer().copy(0, 0, b.Width(), b.Height());
    ASSERT_FALSE(img.isNull());
    // The file index packs the two flags as LeftLine times 2 plus TopLine: "inside" is 0, "from
    // row 0" is 1, "from column 0" is 2 and "from cell 0,0" is 3.
    img.save(QDir(testsupport::TestOutputFolder()).filePath(QStringLiteral("grid-drag-image-%1.png").arg(int(tc.LeftLine) * 2 + int(tc.TopLine))));
    // Probed away from the grid's own fixed lines (the last row, the last
    // column of the range).
    EXPECT_EQ(probe::At(img, 0, img.height() - 3) == red, tc.LeftLine);
    // Probing 3 pixels in from the far end of each edge avoids the corner where the two edge lines
    // meet.
    EXPECT_EQ(probe::At(img, img.width() - 3, 0) == red, tc.TopLine);
  }
}

TEST_F(GridBalloonTest, DragImageOfARangeInEitherOrder) {
  Grid->SetColCount(5);
  Grid->SetRowCount(5);
  Grid->SetDefaultColWidth(50);
  Grid->SetDefaultRowHeight(24);
  for (int c = 0; c < 5; ++c)
    for (int r = 0; r < 5; ++r) Grid->SetCells(c, r, QStringLiteral("%1:%2").arg(c).arg(r));
  // Both forms are made before either shows (a shown form may take the
  // focus from the grid, which then paints its current cell otherwise).
  std::unique_ptr<TForm> forms[] = {std::unique_ptr<TForm>(Grid->SelectionToForm(TGridRect{1, 1, 2, 3})),
                                    std::unique_ptr<TForm>(Grid->SelectionToForm(TGridRect{2, 3, 1, 1}))};
  // The drag form is owned by the grid and holds a single control, the view that paints the
  // picture.
  const auto image = [&](TForm* form) {
    EXPECT_EQ(form->Owner(), Grid);
    EXPECT_EQ(form->ControlCount(), 1);
    auto* view = dynamic_cast<TWinControl*>(form->Controls(0));
    form->HandleNeeded();
    form->WidgetIfAllocated()->window()->show();
    vcltest::Pump();
    view->WidgetIfAllocated()->repaint();
    const TRect b = form->BoundsRect();
    // The view's surface may be kept larger than the form: its picture is
    // the form's area.
    return std::make_pair(b, view->BackBuffer().copy(0, 0, b.Width(), b.Height()));
  };
  const auto [bounds, forward] = image(forms[0].get());
  const TRect first = Grid->CellRect(1, 1), last = Grid->CellRect(2, 3);
  // The form spans from the first cell's left edge to the last cell's right edge inclusive, hence
  // the added 1.
  EXPECT_EQ(bounds.Width(), last.Right - first.Left + 1);
  EXPECT_EQ(bounds.Height(), last.Bottom - first.Top + 1);
  const auto [bounds2, backward] = image(forms[1].get());
  EXPECT_EQ(bounds2, bounds);
  ASSERT_FALSE(forward.isNull());
  // A range given bottom-right first is put in order, so it yields the same bounds and the same
  // pixels as the top-left-first range.
  EXPECT_EQ(forward, backward) << "bottom-right first gives the same picture";
  // The picture is the grid's: text ink inside.
  EXPECT_GT(probe::Count(forward, [](QRgb p) { return probe::Luminance(p) < 100; }), 20);
}
