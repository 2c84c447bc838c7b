// The border's 3-D look follows Flat: a flat grid with a single border whose
// look still has to change when it paints keeps its window through that
// paint (the change that recreates the window waits until the paint is
// over) and ends with the look Flat asks for.

#include <gtest/gtest.h>

#include <QImage>
#include <QPointer>
#include <QWidget>

#include "grid/model/KitGrid.h"
#include "platform/vcl/Forms.h"
#include "tests/harness/Harness.h"

TEST(GridFlatBorder, PaintingKeepsTheWindowAndEndsWithTheLookFlatAsksFor) {
  struct Case {
    const char* Name;
    bool Flat;
    TBorderStyle Border;
    bool Ctl3DSetAfterFlat;  // the look set by hand against Flat, so that the paint changes it
  };
  const Case cases[] = {
      {"flat, single border, 3-D look set by hand", true, bsSingle, true},
      {"not flat, single border, flat look set by hand", false, bsSingle, true},
      {"flat, single border", true, bsSingle, false},
      {"flat, no border, 3-D look set by hand", true, bsNone, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(10, 10, 300, 200);
    auto* grid = Create<TKitStringGrid>(form.get());
    grid->SetBounds(0, 0, 260, 160);
    grid->SetBorderStyle(c.Border);
    grid->SetFlat(c.Flat);
    EXPECT_EQ(grid->Ctl3D(), !c.Flat) << "Flat sets the look at once";
    grid->SetParent(form.get());
    grid->SetCells(1, 1, QStringLiteral("text"));
    ASSERT_TRUE(vcltest::ShowAndActivate(form.get()));
    vcltest::Pump();
    if (c.Ctl3DSetAfterFlat) grid->SetCtl3D(c.Flat);
    vcltest::Pump();
    // A paint now meets the look Flat does not want.
    QPointer<QWidget> painted = grid->Widget();
    const QImage shot = painted->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    vcltest::Pump();
    EXPECT_EQ(grid->Ctl3D(), !c.Flat) << "the look follows Flat after the paint";
    ASSERT_NE(grid->Widget(), nullptr);
    EXPECT_TRUE(grid->Widget()->isVisible());
    // The grid paints on in its (possibly new) window.
    const QImage again = grid->Widget()->grab().toImage();
    EXPECT_EQ(again.size(), shot.size());
  }
}
