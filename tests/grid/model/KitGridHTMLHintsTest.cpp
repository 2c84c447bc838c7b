// UseHTMLHints switches the hint window of the whole process: with it on,
// any control's hint (not only the grid's) shows in the HTML hint window,
// as mini-HTML; with it off, hints are the framework's plain tool tips
// again.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridHints.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "tests/harness/Harness.h"

namespace {

TEST(GridHTMLHints, TheSwitchChangesTheHintWindowOfEveryControl) {
  // Whatever shows hints now comes back at the end.
  struct TRestore {
    THintShower Previous;
    ~TRestore() { SetHintShower(std::move(Previous)); }
  } restore{SetHintShower(PlainHintShower())};

  TForm form(nullptr);
  form.SetBounds(20, 20, 400, 300);
  auto* grid = Create<TKitStringGrid>(&form);
  grid->SetParent(&form);
  grid->SetBounds(0, 0, 200, 200);
  // A control that is not a grid, with a hint in markup.
  auto* panel = Create<TPanel>(&form);
  panel->SetParent(&form);
  panel->SetBounds(220, 0, 150, 100);
  const QString hint = QStringLiteral("<b>Lead</b> source: <i>web form</i>");
  panel->SetHint(hint);
  panel->SetShowHint(true);
  ASSERT_TRUE(vcltest::ShowAndActivate(&form));
  auto hover = [&] {
    QWidget* w = panel->Widget();
    QHelpEvent event(QEvent::ToolTip, QPoint(10, 10), w->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(w, &event);
    vcltest::Pump();
  };
  auto htmlWindowShows = [] {
    THTMLHintWindow* w = ProcessHintWindow();
    return w != nullptr && w->Visible();
  };

  EXPECT_FALSE(grid->UseHTMLHints());
  hover();
  EXPECT_FALSE(htmlWindowShows()) << "plain hints until the switch is on";

  grid->SetUseHTMLHints(true);
  EXPECT_TRUE(grid->UseHTMLHints());
  hover();
  ASSERT_TRUE(htmlWindowShows());
  THTMLHintWindow* window = ProcessHintWindow();
  EXPECT_EQ(window->Hint(), hint);
  // Laid out as mini-HTML: the tags take no room, so the window is
  // narrower than the raw text would be.
  const int rawWidth = window->Canvas()->TextWidth(hint);
  EXPECT_GT(window->TextWidth(), 0);
  EXPECT_LT(window->TextWidth(), rawWidth);
  const TPoint below = panel->ClientToScreen(TPoint(10, 10 + 20));
  EXPECT_EQ(window->Left(), below.X);
  EXPECT_EQ(window->Top(), below.Y);

  // A control that asks for no hint hides the window.
  panel->SetShowHint(false);
  hover();
  EXPECT_FALSE(htmlWindowShows());
  panel->SetShowHint(true);

  // Off again: the plain hint, the HTML window stays away.
  grid->SetUseHTMLHints(false);
  hover();
  EXPECT_FALSE(htmlWindowShows());
  EXPECT_EQ(QToolTip::text(), hint);
  QToolTip::hideText();
}

// The process hint window draws a grid's hint with the grid's images and
// picture container, and another control's hint with none; it forgets
// them when they are freed (the grid's form gone, a hint with an image
// after draws no freed list).
TEST(GridHTMLHints, TheHintWindowTakesOnlyAGridsImagesAndForgetsThemWhenFreed) {
  struct TRestore {
    THintShower Previous;
    ~TRestore() { SetHintShower(std::move(Previous)); }
  } restore{SetHintShower(PlainHintShower())};
  TForm other(nullptr);
  other.SetBounds(420, 20, 300, 200);
  auto* panel = Create<TPanel>(&other);
  panel->SetParent(&other);
  panel->SetBounds(0, 0, 150, 100);
  panel->SetHint(QStringLiteral("<IMG src=\"idx:0\"> panel"));
  panel->SetShowHint(true);
  auto hover = [](TControl* Control) {
    QWidget* w = static_cast<TWinControl*>(Control)->Widget();
    QHelpEvent event(QEvent::ToolTip, QPoint(10, 10), w->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(w, &event);
    vcltest::Pump();
  };
  {
    TForm form(nullptr);
    form.SetBounds(20, 20, 400, 300);
    auto* images = Create<TImageList>(&form);
    TBitmap bitmap;
    bitmap.SetSize(16, 16);
    images->Add(&bitmap, nullptr);
    auto* grid = Create<TKitStringGrid>(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 300, 200);
    grid->SetGridImages(images);
    grid->SetHint(QStringLiteral("<IMG src=\"idx:0\"> grid"));
    grid->SetShowHint(true);
    grid->SetUseHTMLHints(true);
    // The grid's markup hint through the process window (not its own).
    grid->SetUseInternalHintClass(false);
    ASSERT_TRUE(vcltest::ShowAndActivate(&form));
    other.Show();
    vcltest::Pump();
    hover(grid);
    THTMLHintWindow* window = ProcessHintWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Images(), images);
    hover(panel);
    EXPECT_EQ(window->Hint(), panel->Hint());
    EXPECT_EQ(window->Images(), nullptr) << "a panel's hint drew with the grid's images";
    hover(grid);
    EXPECT_EQ(window->Images(), images);
  }
  // The grid's form is gone, its images with it.
  THTMLHintWindow* window = ProcessHintWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Images(), nullptr);
  EXPECT_EQ(window->PictureContainer(), nullptr);
  hover(panel);
  EXPECT_TRUE(window->Visible());
  window->SetVisible(false);
}

}  // namespace
