// A grid drop-down whose rows its program fills (UseItems off): the grid is
// filled in OnBeforeDropDown before its first opening and before the first
// search of what is typed. A program's handler there that frees the
// drop-down, or its form, ends the key: nothing of the drop-down is read
// after it. Each way a person reaches that first filling (a letter typed
// with each lookup method, F4, Alt+Down, the button clicked) runs with the
// handler freeing either the drop-down or its form. Run under the address
// sanitizer, a read of the freed drop-down ends the run with its report.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "dropdowns/KitGridDropDown.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"
#include "tests/harness/Harness.h"
#include "tests/lifetime/LifetimeReach.h"

namespace {

struct TFillWay {
  const char* Name;
  kitgriddropdown::TLookupMethod Method;
  std::function<void(TKitGridDropDown*)> Run;
};

TEST(LifetimeGridDropDownFills, AHandlerFillingTheRowsThatFreesTheDropDownOrItsFormEndsTheKey) {
  const std::vector<TFillWay> ways = {
      {"a letter typed, the lookup completing it", kitgriddropdown::lmLookup,
       [](TKitGridDropDown*) { vcltest::Type(QStringLiteral("m")); }},
      {"a letter typed, the lookup narrowing the rows", kitgriddropdown::lmNarrowDown,
       [](TKitGridDropDown*) { vcltest::Type(QStringLiteral("m")); }},
      {"F4", kitgriddropdown::lmLookup, [](TKitGridDropDown*) { vcltest::Key(VK_F4); }},
      {"Alt+Down", kitgriddropdown::lmLookup,
       [](TKitGridDropDown*) { vcltest::Key(VK_DOWN, TShiftState{ssAlt}); }},
      {"the button clicked", kitgriddropdown::lmLookup,
       [](TKitGridDropDown* d) { vcltest::Click(d, d->Width() - 6, d->Height() / 2); }},
  };
  int cases = 0;
  for (const TFillWay& way : ways) {
    for (const bool freeForm : {false, true}) {
      SCOPED_TRACE(QStringLiteral("%1, the handler frees %2")
                       .arg(QString::fromLatin1(way.Name),
                            freeForm ? QStringLiteral("the form") : QStringLiteral("the drop-down"))
                       .toStdString());
      auto* form = new TForm(nullptr);
      const TComponentGuard formAlive(form);
      form->SetBounds(40, 40, 400, 300);
      auto* d = new TKitGridDropDown(form);
      d->SetParent(form);
      d->SetBounds(20, 20, 200, 21);
      d->SetUseItems(false);
      d->SetLookupMethod(way.Method);
      ASSERT_TRUE(vcltest::ShowAndActivate(form));
      d->SetFocus();
      vcltest::Pump();
      const TComponentGuard alive(d);
      int calls = 0;
      d->OnBeforeDropDown = [&calls, d, form, freeForm](TObject*) {
        if (++calls > 1) return;
        TKitStringGrid* g = d->GetGrid();
        g->SetColCount(2);
        g->SetRowCount(4);
        for (int r = 1; r < 4; ++r) g->SetCells(0, r, QStringLiteral("m%1").arg(r));
        lifetime::reach::Fired(true);
        if (freeForm) delete form;
        else delete d;
      };
      lifetime::reach::Armed(d, QStringLiteral("OnBeforeDropDown"));
      way.Run(d);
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
  EXPECT_EQ(cases, int(ways.size()) * 2);
}

}  // namespace
