// A wheel turned over a control runs the program's wheel handlers one after
// another (OnMouseWheel, then OnMouseWheelDown or OnMouseWheelUp while the
// wheel is not taken); a handler that frees the control, or its form, ends
// the wheel there: nothing of the control is read after it. Every kind of
// control below goes through the same wheel path (its own, or the plain
// control's), in both directions, with the handler on each of the wheel
// events, freeing either the control or its form. Run under the address
// sanitizer, a read of the freed control ends the run with its report.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "dropdowns/KitDropDown.h"
#include "dropdowns/KitGridDropDown.h"
#include "dropdowns/KitMemberDropDowns.h"
#include "dropdowns/KitMultiColumnDropDown.h"
#include "dropdowns/KitTimePickerDropDown.h"
#include "grid/interaction/KitDateTimePicker.h"
#include "grid/interaction/KsgSpin.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridSettings.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/harness/Harness.h"
#include "tests/lifetime/LifetimeReach.h"

namespace {

struct TKind {
  const char* Name;
  std::function<TControl*(TForm*)> Make;
  // The control's size (a grid shows rows the wheel moves through).
  int Width = 160;
  int Height = 24;
  // Whether the wheel reaches OnMouseWheel (the grid's own wheel tells
  // OnMouseWheelDown and OnMouseWheelUp alone).
  bool TellsWheel = true;
};

template <class C>
TKind Kind(const char* Name) {
  return {Name, [](TForm* Form) -> TControl* { return new C(Form); }};
}

TKind GridKind(const char* Name, void (*Setup)(TKitStringGrid*), bool TellsWheel) {
  return {Name,
          [Setup](TForm* Form) -> TControl* {
            auto* g = new TKitStringGrid(Form);
            g->SetRowCount(30);
            g->SetRow(10);
            Setup(g);
            return g;
          },
          300, 160, TellsWheel};
}

enum class TWheelEvent { Wheel, WheelDown, WheelUp };

TEST(LifetimeWheelHandlers, HandlerThatFreesTheControlOrItsFormEndsTheWheel) {
  const std::vector<TKind> kinds = {
      Kind<TEdit>("TEdit"),
      Kind<TKitDropDown>("TKitDropDown"),
      Kind<TKitMemoDropDown>("TKitMemoDropDown"),
      Kind<TKitTrackBarDropDown>("TKitTrackBarDropDown"),
      Kind<TKitTimePickerDropDown>("TKitTimePickerDropDown"),
      Kind<TKitMultiColumnDropDown>("TKitMultiColumnDropDown"),
      Kind<TKitGridDropDown>("TKitGridDropDown"),
      Kind<TKsgSpinEdit>("TKsgSpinEdit"),
      Kind<TKitDateTimePicker>("TKitDateTimePicker"),
      // The string grid: its own wheel (the current row moves), a grid
      // that scrolls by the wheel, one that leaves the wheel to the
      // framework's grid, and one whose own wheel leaves it there.
      GridKind("TKitStringGrid", [](TKitStringGrid*) {}, false),
      GridKind(
          "TKitStringGrid scrolling by the wheel",
          [](TKitStringGrid* g) { g->MouseActions()->SetWheelAction(waScroll); }, false),
      GridKind(
          "TKitStringGrid leaving the wheel to the framework", [](TKitStringGrid* g) { g->SetEnableWheel(false); },
          true),
      // One data row under a header it keeps: the grid's own wheel leaves
      // the turn to the framework's grid, which moves the row.
      GridKind(
          "TKitStringGrid with one data row under its kept header",
          [](TKitStringGrid* g) {
            g->SetFixedRowAlways(true);
            g->SetRowCount(2);
          },
          true),
  };
  int cases = 0, expected = 0;
  for (const TKind& kind : kinds) {
    expected += kind.TellsWheel ? 8 : 4;
    for (const TWheelEvent event : {TWheelEvent::Wheel, TWheelEvent::WheelDown, TWheelEvent::WheelUp}) {
      if (event == TWheelEvent::Wheel && !kind.TellsWheel) continue;
      // The direction that reaches the event (OnMouseWheel: both).
      std::vector<int> notches;
      if (event != TWheelEvent::WheelUp) notches.push_back(-1);
      if (event != TWheelEvent::WheelDown) notches.push_back(1);
      for (const int notch : notches) {
        for (const bool freeForm : {false, true}) {
          SCOPED_TRACE(QStringLiteral("%1, %2, wheel %3, the handler frees %4")
                           .arg(QString::fromLatin1(kind.Name),
                                event == TWheelEvent::Wheel       ? QStringLiteral("OnMouseWheel")
                                : event == TWheelEvent::WheelDown ? QStringLiteral("OnMouseWheelDown")
                                                                  : QStringLiteral("OnMouseWheelUp"),
                                notch < 0 ? QStringLiteral("down") : QStringLiteral("up"),
                                freeForm ? QStringLiteral("the form") : QStringLiteral("the control"))
                           .toStdString());
          auto* form = new TForm(nullptr);
          const TComponentGuard formAlive(form);
          form->SetBounds(40, 40, 400, 200);
          TControl* control = kind.Make(form);
          control->SetParent(form);
          control->SetBounds(10, 10, kind.Width, kind.Height);
          ASSERT_TRUE(vcltest::ShowAndActivate(form));
          vcltest::Pump();
          const TComponentGuard alive(control);
          int calls = 0;
          auto doFree = [&calls, control, form, freeForm] {
            if (++calls > 1) return;
            lifetime::reach::Fired(true);
            if (freeForm) delete form;
            else delete control;
          };
          // The handler leaves the wheel untaken, as a handler that only
          // reacts does.
          switch (event) {
            case TWheelEvent::Wheel:
              control->OnMouseWheel = [doFree](TObject*, TShiftState, int, TPoint, bool&) { doFree(); };
              break;
            case TWheelEvent::WheelDown:
              control->OnMouseWheelDown = [doFree](TObject*, TShiftState, TPoint, bool&) { doFree(); };
              break;
            case TWheelEvent::WheelUp:
              control->OnMouseWheelUp = [doFree](TObject*, TShiftState, TPoint, bool&) { doFree(); };
              break;
          }
          lifetime::reach::Armed(control, event == TWheelEvent::Wheel       ? QStringLiteral("OnMouseWheel")
                                          : event == TWheelEvent::WheelDown ? QStringLiteral("OnMouseWheelDown")
                                                                            : QStringLiteral("OnMouseWheelUp"));
          vcltest::Wheel(control, notch, 20, 12);
          lifetime::reach::Disarmed();
          vcltest::Pump();
          EXPECT_EQ(calls, 1);
          EXPECT_FALSE(alive);
          if (!freeForm) EXPECT_TRUE(formAlive);
          if (formAlive) delete form;
          vcltest::Pump();
          ++cases;
        }
      }
    }
  }
  EXPECT_EQ(cases, expected);
}

}  // namespace
