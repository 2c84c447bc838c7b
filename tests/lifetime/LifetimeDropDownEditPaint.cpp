// The edit of a drop-down paints its text, then the drop-down draws its
// frame and focus text over it. A program's window procedure sees the
// edit's WM_PAINT in between: a handler there that gives the edit a new
// window (RecreateWnd, as a setter that changes the window's kind does),
// frees the drop-down or frees its form ends that painting, and the new
// window paints as any other. Every registered drop-down class. Run under
// the address sanitizer, a write to the freed painter ends the run with its
// report.

#include <gtest/gtest.h>

#include "dropdowns/KitDropDown.h"
#include "grid/model/KitGrid.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Forms.h"
#include "tests/harness/Harness.h"
#include "tests/lifetime/LifetimeSweep.h"

namespace {

enum class TDeed { NewWindow, FreeDropDown, FreeForm };

QString DeedName(TDeed Deed) {
  switch (Deed) {
    case TDeed::NewWindow: return QStringLiteral("gives the edit a new window");
    case TDeed::FreeDropDown: return QStringLiteral("frees the drop-down");
    case TDeed::FreeForm: return QStringLiteral("frees the form");
  }
  return QString();
}

TEST(LifetimeDropDownEditPaint, WindowProcThatRebuildsOrFreesInTheEditsPaintEndsThatPainting) {
  int cases = 0;
  for (const TClassInfo* cls : GetClassList()) {
    if (!cls->CanCreate() || !cls->InheritsFrom(ClassInfo<TComponent>()) || lifetime::LeftOutOfTheSweeps(cls)) continue;
    for (const TDeed deed : {TDeed::NewWindow, TDeed::FreeDropDown, TDeed::FreeForm}) {
      auto* form = new TForm(nullptr);
      const TComponentGuard formAlive(form);
      form->SetBounds(40, 40, 360, 200);
      TWinControl* parent = form;
      TKitCustomDropDown* d = nullptr;
      try {
        d = dynamic_cast<TKitCustomDropDown*>(cls->CreateOwned(form));
      } catch (const EInvalidCast&) {
        // A grid's cell editor takes no owner but a grid: it lies on a grid
        // of the form.
        auto* host = Create<TKitStringGrid>(form);
        host->SetParent(form);
        host->SetBounds(10, 50, 300, 120);
        d = dynamic_cast<TKitCustomDropDown*>(cls->CreateOwned(host));
        parent = host;
      }
      if (!d) {
        delete form;
        break;
      }
      SCOPED_TRACE(QStringLiteral("%1, the window procedure %2").arg(cls->ClassName(), DeedName(deed)).toStdString());
      d->SetParent(parent);
      d->SetBounds(10, 10, 200, 24);
      ASSERT_TRUE(vcltest::ShowAndActivate(form));
      vcltest::Pump();
      const TComponentGuard alive(d);
      int calls = 0;
      d->SetWindowProc([&calls, deed, d, form, old = d->WindowProc()](TMessage& Message) {
        old(Message);
        if (Message.Msg != WM_PAINT || ++calls > 1) return;
        switch (deed) {
          case TDeed::NewWindow: d->RecreateWnd(); break;
          case TDeed::FreeDropDown: delete d; break;
          case TDeed::FreeForm: delete form; break;
        }
      });
      d->Repaint();
      vcltest::Pump();
      EXPECT_GE(calls, 1);
      if (deed == TDeed::NewWindow) {
        // The new window paints, its frame and focus text over it.
        ASSERT_TRUE(alive);
        EXPECT_TRUE(d->HandleAllocated());
        EXPECT_FALSE(vcltest::Grab(d).isNull());
      } else {
        EXPECT_FALSE(alive);
      }
      if (formAlive) delete form;
      vcltest::Pump();
      ++cases;
    }
  }
  EXPECT_GE(cases, 3 * 20);
}

}  // namespace
