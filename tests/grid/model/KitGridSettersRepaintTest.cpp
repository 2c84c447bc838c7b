// Setters that must do more than store: the mini-HTML highlight colours and
// the line-break rule repaint the grid when they change (and only then), and
// AutoThemeAdapt passes the value to the search footer and repaints when on.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridSettings.h"
#include "platform/vcl/Forms.h"
#include "tests/harness/Harness.h"

namespace {

class GridSettersRepaint : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(10, 10, 500, 300);
    Grid = new TKitStringGrid(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, 400, 250);
    Grid->SetCells(1, 1, QStringLiteral("a <HI>marked</HI> b"));
    ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
    vcltest::Pump();
  }
  void TearDown() override { Form.reset(); }

  std::unique_ptr<TForm> Form;
  TKitStringGrid* Grid = nullptr;
};

TEST_F(GridSettersRepaint, TheHighlightColoursAndTheLineBreakRuleRepaintOnAChange) {
  const struct {
    const char* Name;
    std::function<void(TKitStringGrid&)> Change;
    std::function<void(TKitStringGrid&)> Same;
  } setters[] = {
      {"HighlightColor", [](TKitStringGrid& G) { G.SetHighlightColor(0x00FF00); },
       [](TKitStringGrid& G) { G.SetHighlightColor(G.HighlightColor()); }},
      {"HighlightTextColor", [](TKitStringGrid& G) { G.SetHighlightTextColor(0x0000FF); },
       [](TKitStringGrid& G) { G.SetHighlightTextColor(G.HighlightTextColor()); }},
      {"HTMLKeepLineBreak", [](TKitStringGrid& G) { G.SetHTMLKeepLineBreak(!G.HTMLKeepLineBreak()); },
       [](TKitStringGrid& G) { G.SetHTMLKeepLineBreak(G.HTMLKeepLineBreak()); }},
  };
  for (const auto& s : setters) {
    SCOPED_TRACE(s.Name);
    vcltest::Pump();
    vcltest::TInvalidationLog log;
    s.Same(*Grid);
    EXPECT_EQ(log.CountFor(Grid->Handle()), 0) << "the same value repaints nothing";
    s.Change(*Grid);
    EXPECT_GT(log.CountFor(Grid->Handle()), 0) << "a new value repaints the grid";
  }
}

TEST_F(GridSettersRepaint, AutoThemeAdaptReachesTheFooterAndRepaints) {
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
