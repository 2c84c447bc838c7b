// A button released over the clock runs the program's OnMouseUp first, then
// sets the minute (outside the dial), the hour (inside it) or the half of
// the day (on the AM/PM box). A handler of OnMouseUp that frees the clock,
// or its form, ends the release there. Run under the address sanitizer, a
// read of the freed clock ends the run with its report.

#include <gtest/gtest.h>

#include "dropdowns/KitWatch.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"
#include "tests/harness/Harness.h"

namespace {

enum class TPlace { Minute, Hour, AMPM };

TEST(LifetimeClockRelease, MouseUpHandlerThatFreesTheClockOrItsFormEndsTheRelease) {
  int cases = 0;
  for (const TPlace place : {TPlace::Minute, TPlace::Hour, TPlace::AMPM}) {
    for (const bool readOnly : {false, true}) {
      for (const bool freeForm : {false, true}) {
        SCOPED_TRACE(QStringLiteral("release on the %1%2, the handler frees %3")
                         .arg(place == TPlace::Minute ? QStringLiteral("minute ring")
                              : place == TPlace::Hour ? QStringLiteral("dial")
                                                      : QStringLiteral("AM/PM box"),
                              readOnly ? QStringLiteral(", read-only") : QString(),
                              freeForm ? QStringLiteral("the form") : QStringLiteral("the clock"))
                         .toStdString());
        auto* form = new TForm(nullptr);
        const TComponentGuard formAlive(form);
        form->SetBounds(40, 40, 400, 300);
        auto* clock = new TKitWatch(form);
        clock->SetParent(form);
        clock->SetBounds(10, 10, 150, 150);
        clock->SetShowAMPM(true);
        clock->SetReadOnly(readOnly);
        ASSERT_TRUE(vcltest::ShowAndActivate(form));
        vcltest::Pump();
        const TRect dial = clock->GetDialRect();
        const TRect ampm = clock->GetAMPMRect();
        TPoint at;
        switch (place) {
          case TPlace::Minute: at = TPoint(1, 1); break;
          case TPlace::Hour: at = TPoint((dial.Left + dial.Right) / 2, dial.Top + dial.Height() / 4); break;
          case TPlace::AMPM: at = TPoint((ampm.Left + ampm.Right) / 2, (ampm.Top + ampm.Bottom) / 2); break;
        }
        const TComponentGuard alive(clock);
        int calls = 0;
        clock->OnMouseUp = [&calls, clock, form, freeForm](TObject*, TMouseButton, TShiftState, int, int) {
          if (++calls > 1) return;
          if (freeForm) delete form;
          else delete clock;
        };
        vcltest::Click(clock, at.X, at.Y);
        vcltest::Pump();
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(alive);
        if (formAlive) delete form;
        vcltest::Pump();
        ++cases;
      }
    }
  }
  EXPECT_EQ(cases, 12);
}

}  // namespace
