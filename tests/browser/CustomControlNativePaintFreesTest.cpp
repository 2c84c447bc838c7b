// The painting handlers of a custom control that paints through the native
// back-end, buffered or straight onto its canvas: a handler that frees the
// control or its form ends the painting, and the drawing surface made for
// it is let go without touching the freed control.

#include <gtest/gtest.h>

#include "browser/KitCustomControl.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"
#include "tests/harness/Harness.h"

namespace {

class TNativeProbe : public TKitCustomControl {
 public:
  using TKitCustomControl::TKitCustomControl;
  void UseBuffer(bool AValue) { FBufferedPainting = AValue; }
  void UseNative(bool AValue) { FNativeCanvas = AValue; }
};

TEST(KitCustomControlNativePaint, APaintingHandlerThatFreesTheControlOrItsFormEndsThePainting) {
  int cases = 0;
  for (const bool after : {false, true})
    for (const bool buffered : {false, true})
      for (const bool wholeForm : {false, true}) {
        SCOPED_TRACE(std::string(after ? "OnAfterDraw" : "OnBeforeDraw") + (buffered ? ", buffered" : ", direct") +
                     (wholeForm ? ", frees the form" : ", frees the control"));
        auto* form = new TForm(nullptr);
        const TComponentGuard formAlive(form);
        form->SetBounds(0, 0, 240, 120);
        auto* control = new TNativeProbe(form);
        const TComponentGuard controlAlive(control);
        control->SetParent(form);
        control->SetBounds(0, 0, 100, 50);
        control->UseNative(true);
        control->UseBuffer(buffered);
        ASSERT_TRUE(vcltest::ShowAndActivate(form));
        vcltest::Pump();
        int fired = 0;
        auto free = [&] {
          if (fired++ > 0) return;
          if (wholeForm) delete form;
          else delete control;
        };
        if (after) control->OnAfterDraw = [&](TObject*, TKitGraphics* G, TRectF R) {
            G->DrawRectangle(R, gcrmShrinkAll);
            free();
          };
        else control->OnBeforeDraw = [&](TObject*, TKitGraphics* G, TRectF R, bool&) {
            G->DrawRectangle(R, gcrmShrinkAll);
            free();
          };
        control->Repaint();
        vcltest::Pump();
        EXPECT_EQ(fired, 1);
        EXPECT_FALSE(controlAlive);
        if (formAlive) delete form;
        vcltest::Pump();
        ++cases;
      }
  EXPECT_EQ(cases, 8);
}

}  // namespace
