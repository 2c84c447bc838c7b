// A speed button released by the mouse paints its raised look, then runs
// OnClick. A handler reached on the way may free the button or its form:
// the button's own OnClick, or a painting handler of the control the
// button sits in (the drop-down edit's OnDrawSelectedColor paints under the
// button as it repaints). The release ends there. Run under the address
// sanitizer, a read of the freed button ends the run with its report.

#include <gtest/gtest.h>

#include "dropdowns/KitColorPickerDropDown.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Forms.h"
#include "tests/harness/Harness.h"

namespace {

TEST(LifetimeSpeedButtonRelease, ClickHandlerThatFreesTheButtonOrItsFormEndsTheRelease) {
  int cases = 0;
  for (const int group : {0, 1}) {
    for (const bool freeForm : {false, true}) {
      SCOPED_TRACE(QStringLiteral("group %1, the handler frees %2")
                       .arg(group)
                       .arg(freeForm ? QStringLiteral("the form") : QStringLiteral("the button"))
                       .toStdString());
      auto* form = new TForm(nullptr);
      const TComponentGuard formAlive(form);
      form->SetBounds(40, 40, 300, 200);
      auto* button = new TSpeedButton(form);
      button->SetParent(form);
      button->SetBounds(10, 10, 60, 24);
      button->SetGroupIndex(group);
      button->SetAllowAllUp(true);
      const TComponentGuard alive(button);
      int calls = 0;
      button->OnClick = [&calls, button, form, freeForm](TObject*) {
        if (++calls > 1) return;
        if (freeForm) delete form;
        else delete button;
      };
      ASSERT_TRUE(vcltest::ShowAndActivate(form));
      vcltest::Click(button, 30, 12);
      vcltest::Pump();
      EXPECT_EQ(calls, 1);
      EXPECT_FALSE(alive);
      if (formAlive) delete form;
      vcltest::Pump();
      ++cases;
    }
  }
  EXPECT_EQ(cases, 4);
}

TEST(LifetimeSpeedButtonRelease, PaintingHandlerThatFreesTheDropDownOrItsFormEndsTheRelease) {
  int cases = 0;
  for (const bool freeForm : {false, true}) {
    SCOPED_TRACE((freeForm ? QStringLiteral("the handler frees the form") : QStringLiteral("the handler frees the drop-down"))
                     .toStdString());
    auto* form = new TForm(nullptr);
    const TComponentGuard formAlive(form);
    form->SetBounds(40, 40, 300, 200);
    auto* d = new TKitColorPickerDropDown(form);
    d->SetParent(form);
    d->SetBounds(10, 10, 160, 24);
    d->SetSelectedColor(clRed);
    ASSERT_TRUE(vcltest::ShowAndActivate(form));
    vcltest::Pump();
    TControl* button = d->Button() ? d->Button()->SpeedButton() : nullptr;
    ASSERT_NE(button, nullptr);
    const TComponentGuard alive(d);
    bool armed = false;
    int calls = 0;
    d->OnDrawSelectedColor = [&armed, &calls, d, form, freeForm](TObject*, TCanvas*, const TRect&) {
      if (!armed || ++calls > 1) return;
      if (freeForm) delete form;
      else delete d;
    };
    // Pressed; the painting of the release frees the drop-down.
    const int x = button->Width() / 2, y = button->Height() / 2;
    vcltest::MouseDown(button, x, y);
    vcltest::Pump();
    armed = true;
    if (alive) vcltest::MouseUp(button, x, y);
    vcltest::Pump();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(alive);
    if (formAlive) delete form;
    vcltest::Pump();
    ++cases;
  }
  EXPECT_EQ(cases, 2);
}

}  // namespace
