// The results grid with its current row in every style of the Appearance
// menu, each chosen from the menu: the row keeps the colour the style gives
// it, and its text reads on it as well as the other rows' text reads on
// theirs. A picture of each: test-output/grid-current-row-<style>.png.

#include <gtest/gtest.h>

#include "platform/vcl/Themes.h"
#include "tests/app/window/WindowSupport.h"
#include "tests/support/PixelProbes.h"

using namespace windowtest;

namespace {

// The inside of a cell (its grid lines left out) in the grid's picture.
QRect Inside(TKitStringGrid* Grid, int Col, int Row) {
  const TRect r = Grid->CellRect(Col, Row);
  return QRect(r.Left + 2, r.Top + 2, r.Width() - 4, r.Height() - 4);
}

}  // namespace

TEST(MainWindowGridStyles, TheCurrentRowReadsInEveryStyle) {
  Environment* env = Shared();
  ASSERT_TRUE(env);
  TTestWindow* w = env->Window.get();
  TKitStringGrid* g = w->sgExcel;
  const QString before = TStyleManager::ActiveStyle().Name();
  w->SetWindowState(wsNormal);
  w->SetBounds(0, 0, 1400, 820);
  ASSERT_TRUE(vcltest::ShowAndActivate(w));
  w->PageControl1->SetWidth(900);
  w->PageControl1->SetActivePage(w->tbResults);
  w->mmResults->Lines()->Clear();
  for (int i = 0; i < 8; ++i)
    w->mmResults->Lines()->Add(QStringLiteral("\"Listing %1\",\"04 00 00 00 %1\",\"Lyon %1\"").arg(i));
  w->PageControl1->SelectNextPage(true);
  ASSERT_EQ(w->PageControl1->ActivePage(), w->tbSaveToExcel);
  ASSERT_EQ(g->Cells(0, 3), QStringLiteral("Listing 3"));

  w->Interface1->Click();
  const int styles = w->Interface1->Count();
  ASSERT_GE(styles, 11);
  for (int i = 0; i < styles; ++i) {
    w->Interface1->Click();  // the menu is rebuilt each time it opens
    TMenuItem* item = w->Interface1->Items(i);
    const QString name = item->Caption();
    SCOPED_TRACE(name.toStdString());
    item->Click();
    ASSERT_EQ(TStyleManager::ActiveStyle().Name(), name);
    g->SetFocus();
    g->SetRow(3);
    g->SetCol(1);
    vcltest::Pump();
    const QImage shot = g->Widget()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(OutputFolder() + QStringLiteral("/grid-current-row-%1.png").arg(name), "PNG"));

    // Columns 0 and 2 of the current row show the row's colour (the
    // current cell is column 1); row 2 is an ordinary row.
    const uint32_t expected = uint32_t(ColorToRGB(g->ActiveRowColor())) & 0xFFFFFF;
    for (int c : {0, 2}) {
      SCOPED_TRACE(c);
      const probe::TLegibility current = probe::Legibility(shot, Inside(g, c, 3), 100);
      const probe::TLegibility ordinary = probe::Legibility(shot, Inside(g, c, 2), 100);
      EXPECT_EQ(probe::Bgr(current.Ground), expected) << "the row keeps its colour";
      EXPECT_GT(ordinary.Ink, 20) << "the ordinary row's text";
      EXPECT_GT(current.Ink, ordinary.Ink / 2) << "ground " << std::hex << current.Ground;
    }
  }
  TStyleManager::SetStyle(before);
}
