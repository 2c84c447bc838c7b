// The header and footer bars of an open pop-up ask the program as they
// paint: OnDrawBackGround (the drop-down's OnDrawHeader, OnDrawFooter) paints
// the bar instead, OnGetText (OnGetHeaderText, OnGetFooterText) may replace
// its caption. A handler that frees the drop-down (the pop-up and its bars
// with it) or its form ends the bar's painting there. Run under the address
// sanitizer, a read of the freed bar ends the run with its report.

#include <gtest/gtest.h>

#include "dropdowns/DropDownBars.h"
#include "dropdowns/KitDropDown.h"
#include "grid/model/KitPopupAppearance.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"
#include "tests/harness/Harness.h"

namespace {

TEST(LifetimeBarPainting, HandlerThatFreesTheDropDownOrItsFormEndsTheBarsPainting) {
  int cases = 0;
  for (const bool drawHandler : {false, true}) {
    for (const bool footer : {false, true}) {
      for (const bool sizeable : {false, true}) {
        for (const bool freeForm : {false, true}) {
          SCOPED_TRACE(QStringLiteral("%1 %2, %3, the handler frees %4")
                           .arg(footer ? QStringLiteral("footer") : QStringLiteral("header"),
                                drawHandler ? QStringLiteral("painting") : QStringLiteral("text"),
                                sizeable ? QStringLiteral("sizeable") : QStringLiteral("fixed size"),
                                freeForm ? QStringLiteral("the form") : QStringLiteral("the drop-down"))
                           .toStdString());
          auto* form = new TForm(nullptr);
          const TComponentGuard formAlive(form);
          form->SetBounds(40, 40, 400, 300);
          auto* d = new TKitDropDown(form);
          d->SetParent(form);
          d->SetBounds(10, 10, 160, 24);
          d->SetDropDownWidth(200);
          d->SetDropDownHeight(150);
          d->SetDropDownSizeable(sizeable);
          d->DropDownHeader()->SetVisible(true);
          d->DropDownHeader()->SetCaption(QStringLiteral("Header"));
          d->DropDownFooter()->SetVisible(true);
          d->DropDownFooter()->SetCaption(QStringLiteral("Footer"));
          ASSERT_TRUE(vcltest::ShowAndActivate(form));
          d->ShowDropDown();
          vcltest::Pump();
          ASSERT_TRUE(d->DroppedDown());
          TKitBar* bar = footer ? static_cast<TKitBar*>(d->Popup()->Footer()) : d->Popup()->Header();
          ASSERT_NE(bar, nullptr);
          const TComponentGuard alive(d);
          int calls = 0;
          auto doFree = [&calls, d, form, freeForm] {
            if (++calls > 1) return;
            if (freeForm) delete form;
            else delete d;
          };
          // The pop-up hands the drop-down's handlers to its bars as it
          // refreshes them; the bar's own takes this painting.
          if (drawHandler) {
            const TDrawBackGroundEvent handler = [doFree](TObject*, TCanvas*, TRect) { doFree(); };
            if (footer) d->OnDrawFooter = handler;
            else d->OnDrawHeader = handler;
            bar->OnDrawBackGround = handler;
          } else {
            const TGetTextEvent handler = [doFree](TObject*, QString& Text) {
              Text = QStringLiteral("Asked");
              doFree();
            };
            if (footer) d->OnGetFooterText = handler;
            else d->OnGetHeaderText = handler;
            bar->OnGetText = handler;
          }
          bar->Repaint();
          vcltest::Pump();
          EXPECT_EQ(calls, 1);
          EXPECT_FALSE(alive);
          if (formAlive) delete form;
          vcltest::Pump();
          ++cases;
        }
      }
    }
  }
  EXPECT_EQ(cases, 16);
}

}  // namespace
