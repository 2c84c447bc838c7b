// Setters that must do more than store: the mini-HTML highlight colours and
// the line-break rule repaint the grid when they change (and only then), and
// the picture then shows the new value; AutoThemeAdapt passes the value to
// the search footer and repaints when on, also when the theme it adapts to
// is the one applied already.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridSettings.h"
#include "platform/vcl/Forms.h"
#include "tests/harness/Harness.h"
#include "tests/support/PixelProbes.h"

namespace {

class GridSettersRepaint : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(10, 10, 500, 300);
    Grid = new TKitStringGrid(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, 400, 250);
    Grid->SetDefaultColWidth(120);
    Grid->SetCells(1, 1, QStringLiteral("a <HI>marked</HI> b"));
    // A line break kept only under HTMLKeepLineBreak: two lines then.
    Grid->SetRowHeights(2, 40);
    Grid->SetCells(1, 2, QStringLiteral("<b>one</b>\r\ntwo"));
    ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
    vcltest::Pump();
  }
  void TearDown() override { Form.reset(); }

  std::unique_ptr<TForm> Form;
  TKitStringGrid* Grid = nullptr;
};

TEST_F(GridSettersRepaint, TheHighlightColoursAndTheLineBreakRuleRepaintOnAChange) {
  auto cellPicture = [this](int ACol, int ARow) {
    const TRect r = Grid->CellRect(ACol, ARow);
    return vcltest::Grab(Grid).copy(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top));
  };
  const struct {
    const char* Name;
    std::function<void(TKitStringGrid&)> Change;
    std::function<void(TKitStringGrid&)> Same;
    int Row;  // the cell whose picture shows the change
    // What the cell shows after the change (Before: its picture before).
    std::function<bool(const QImage& Before, const QImage& After)> Shows;
  } setters[] = {
      {"HighlightColor", [](TKitStringGrid& G) { G.SetHighlightColor(0x00FF00); },
       [](TKitStringGrid& G) { G.SetHighlightColor(G.HighlightColor()); }, 1,
       [](const QImage&, const QImage& After) { return probe::Count(After, probe::IsRgb(0x00FF00)) > 20; }},
      // Red text (0x0000FF as a Windows colour) on the green mark.
      {"HighlightTextColor", [](TKitStringGrid& G) { G.SetHighlightTextColor(0x0000FF); },
       [](TKitStringGrid& G) { G.SetHighlightTextColor(G.HighlightTextColor()); }, 1,
       [](const QImage&, const QImage& After) {
         return probe::Count(After, [](QRgb p) { return qRed(p) > 150 && qGreen(p) < 120 && qBlue(p) < 100; }) > 5;
       }},
      {"HTMLKeepLineBreak", [](TKitStringGrid& G) { G.SetHTMLKeepLineBreak(!G.HTMLKeepLineBreak()); },
       [](TKitStringGrid& G) { G.SetHTMLKeepLineBreak(G.HTMLKeepLineBreak()); }, 2,
       [](const QImage& Before, const QImage& After) { return Before != After; }},
  };
  for (const auto& s : setters) {
    SCOPED_TRACE(s.Name);
    vcltest::Pump();
    const QImage before = cellPicture(1, s.Row);
    vcltest::TInvalidationLog log;
    s.Same(*Grid);
    EXPECT_EQ(log.CountFor(Grid->Handle()), 0) << "the same value repaints nothing";
    s.Change(*Grid);
    EXPECT_GT(log.CountFor(Grid->Handle()), 0) << "a new value repaints the grid";
    vcltest::Pump();
    EXPECT_TRUE(s.Shows(before, cellPicture(1, s.Row))) << "the picture shows the new value";
  }
}

TEST_F(GridSettersRepaint, AutoThemeAdaptReachesTheFooterAndRepaints) {
  // The theme is applied already: adapting changes no style, and the
  // repaint is the setter's own.
  Grid->AdaptToOfficeTheme();
  vcltest::Pump();
  {
    vcltest::TInvalidationLog log;
    Grid->SetAutoThemeAdapt(true);
    EXPECT_TRUE(Grid->SearchFooter()->AutoThemeAdapt()) << "passed to the search footer";
    EXPECT_GT(log.CountFor(Grid->Handle()), 0) << "repainted in the adapted look";
  }
  Grid->SetAutoThemeAdapt(false);
  EXPECT_FALSE(Grid->SearchFooter()->AutoThemeAdapt());
}

}  // namespace
