// Every component class registered by name for streaming, one after the
// other: created on a form, used once (pressed at a few places with the
// clock running, so that the controls with repeat or focus timers make
// them, and stepped with the arrow keys), written to a stream, read into a
// fresh instance on a second form, and compared: the published properties
// read back the same, and the fresh instance owns as many components as
// the one written (internal parts such as timers, buttons and labels are
// built by the control itself and stay out of the stream, so reading
// neither doubles them nor fails on them). No registered class is left out.
// This binary links every library of the system whole, so every class any
// of them registers is swept (not only those a program happens to use).

#include <gtest/gtest.h>

#include <cmath>

#include <QSet>
#include <QStringList>
#include <iostream>
#include <memory>

#include "grid/interaction/KitDateTimePicker.h"
#include "grid/interaction/KitGridCellEditors.h"
#include "grid/interaction/KsgCombo.h"
#include "grid/interaction/KsgDateTimePicker.h"
#include "grid/interaction/KsgEdit.h"
#include "grid/interaction/KsgSpin.h"
#include "grid/model/KitGrid.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TypInfo.h"
#include "platform/rtl/TypInfoRegistry.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrlsDateTime.h"
#include "platform/vcl/ComCtrlsTrackBar.h"
#include "platform/vcl/ComCtrlsUpDown.h"
#include "tests/platform/vcl/StdCtrlsTestSupport.h"

using namespace vcltest;

namespace {

// The published properties of Instance as text, nested objects (fonts,
// appearances...) as "Outer.Inner" up to Depth levels; a property holding a
// component names it. Events are left out (they are not written).
void Describe(const TObject* Instance, const QString& Prefix, int Depth, QStringList& Out) {
  if (!Instance || Depth < 0) return;
  for (const TPropInfo* p : GetPropList(Instance)) {
    if (p->Kind() == tkMethod || !p->HasGetter()) continue;
    const QString name = Prefix + p->Name();
    if (p->Kind() == tkClass) {
      const TObject* o = GetObjectProp(Instance, p);
      if (const auto* c = dynamic_cast<const TComponent*>(o)) Out << name + QStringLiteral("=@") + c->Name();
      else if (!o) Out << name + QStringLiteral("=nil");
      else Describe(o, name + u'.', Depth - 1, Out);
      continue;
    }
    try {
      // A date and time may read the clock (a spin edit without a date
      // reads as now): such values are marked and compared to the second.
      const QString marker = p->TypeName() == QLatin1String("TDateTime") ? QStringLiteral("=~") : QStringLiteral("=");
      Out << name + marker + GetPropValue(Instance, p).toString();
    } catch (const Exception& e) {
      Out << name + QStringLiteral("!") + e.Message();
    }
  }
}

// Two descriptions of one date-and-time property less than a second apart.
bool SameMoment(const QString& A, const QString& B) {
  const qsizetype a = A.indexOf(QStringLiteral("=~")), b = B.indexOf(QStringLiteral("=~"));
  if (a < 0 || a != b || A.left(a) != B.left(b)) return false;
  bool okA = false, okB = false;
  const double x = A.mid(a + 2).toDouble(&okA), y = B.mid(b + 2).toDouble(&okB);
  return okA && okB && std::abs(x - y) < 1.0 / 86400;
}

// Forgets the components it watches once they are freed.
class TSweptWatch : public TComponent {
 public:
  TSweptWatch() : TComponent(nullptr) {}
  void Watch(TComponent*& Slot) {
    if (!Slot) return;
    FSlots.append(&Slot);
    Slot->FreeNotification(this);
  }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    for (TComponent** slot : FSlots)
      if (*slot == AComponent) *slot = nullptr;
  }

 private:
  QList<TComponent**> FSlots;
};

class ComponentStreamSweep : public StdFormTest {
 protected:
  void SetUp() override {
    // The browser control starts the web engine, which runs as root (as on
    // the test machines) only without its sandbox.
    NoSandbox = std::make_unique<testsupport::EnvOverride>("QTWEBENGINE_DISABLE_SANDBOX", QStringLiteral("1"));
    Saved = FormatSettings;
    StdFormTest::SetUp();
    Second = std::make_unique<TForm>(nullptr);
    Second->SetName(QStringLiteral("second"));
    Second->SetBounds(420, 10, 400, 300);
    Second->Show();
    Pump();
  }
  void TearDown() override {
    Second.reset();
    StdFormTest::TearDown();
    FormatSettings = Saved;
  }

  // An instance of the class owned by Host (and on it, for a control). A
  // class that refuses any owner but a grid (an editor of the grid's
  // cells) is made by a grid on Host, and lies on it.
  static TComponent* Make(const TClassInfo* Class, TForm* Host) {
    TWinControl* parent = Host;
    TComponent* c = nullptr;
    try {
      c = dynamic_cast<TComponent*>(Class->CreateOwned(Host));
    } catch (const EInvalidCast&) {
      auto* grid = dynamic_cast<TKitStringGrid*>(Host->FindComponent(QStringLiteral("HostGrid")));
      if (!grid) {
        grid = Create<TKitStringGrid>(Host);
        grid->SetName(QStringLiteral("HostGrid"));
        grid->SetBounds(0, 80, 380, 200);
        grid->SetParent(Host);
      }
      c = dynamic_cast<TComponent*>(Class->CreateOwned(grid));
      parent = grid;
    }
    if (auto* control = dynamic_cast<TControl*>(c); control && !dynamic_cast<TCustomForm*>(c)) {
      control->SetBounds(20, 20, 160, 40);
      control->SetParent(parent);
    }
    return c;
  }

  // Presses the control at its left, middle and right with the clock
  // running while the button is down, then Up, Down and Escape.
  static void UseOnce(TComponent* Component) {
    auto* control = dynamic_cast<TControl*>(Component);
    if (!control || dynamic_cast<TCustomForm*>(Component) || !control->Visible()) return;
    TManualClock clock;
    const int y = control->Height() / 2;
    for (const int x : {4, control->Width() / 2, control->Width() - 6}) {
      MouseDown(control, x, y);
      clock.Advance(600);
      MouseUp(control, x, y);
      clock.Advance(50);
    }
    if (auto* win = dynamic_cast<TWinControl*>(control); win && win->CanFocus()) {
      win->SetFocus();
      Pump();
      Key(VK_UP);
      Key(VK_DOWN);
    }
    Key(VK_ESCAPE);
    clock.Advance(50);
  }

  std::unique_ptr<TForm> Second;
  TFormatSettings Saved;
  std::unique_ptr<testsupport::EnvOverride> NoSandbox;
};

TEST_F(ComponentStreamSweep, EveryRegisteredComponentClassReadsBackWhole) {
  const TClassInfo* component = ClassInfo<TComponent>();
  QStringList swept;
  QStringList failures;
  for (const TClassInfo* cls : RegisteredClasses()) {
    if (!cls->InheritsFrom(component) || !cls->CanCreate()) continue;
    const QString name = cls->ClassName();
    SCOPED_TRACE(name.toStdString());
    swept << name;
    TComponent* original = nullptr;
    TComponent* fresh = nullptr;
    TSweptWatch watch;
    try {
      original = Make(cls, Form.get());
      watch.Watch(original);
      original->SetName(QStringLiteral("Subject"));
      Pump();
      UseOnce(original);
      TMemoryStream stream;
      stream.WriteComponent(original);
      stream.SetPosition(0);
      fresh = Make(cls, Second.get());
      watch.Watch(fresh);
      Pump();
      stream.ReadComponent(fresh);
      Pump();
      QStringList before, after;
      Describe(original, QString(), 2, before);
      Describe(fresh, QString(), 2, after);
      for (qsizetype i = 0; i < std::max(before.size(), after.size()); ++i) {
        const QString a = i < before.size() ? before[i] : QString(), b = i < after.size() ? after[i] : QString();
        if (a != b && !SameMoment(a, b))
          failures << name + QStringLiteral(": written ") + a + QStringLiteral(", read back ") + b;
      }
      if (original->ComponentCount() != fresh->ComponentCount())
        failures << name + QStringLiteral(": owns %1 components, read back %2")
                               .arg(original->ComponentCount())
                               .arg(fresh->ComponentCount());
      // Read again into the same instance: nothing more is made.
      const int owned = fresh->ComponentCount();
      stream.SetPosition(0);
      stream.ReadComponent(fresh);
      Pump();
      if (fresh->ComponentCount() != owned)
        failures << name + QStringLiteral(": a second read made %1 owned components of %2")
                               .arg(fresh->ComponentCount())
                               .arg(owned);
    } catch (const Exception& e) {
      failures << name + QStringLiteral(": ") + e.ClassName() + QStringLiteral(" ") + e.Message();
    }
    if (!original || (fresh == nullptr && failures.isEmpty()))
      failures << name + QStringLiteral(": freed while it was swept");
    delete fresh;
    delete original;
    Pump();
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
  // The editor controls, the platform controls with timers, the drop-downs,
  // the browser control, the progress bar and the stylers are among the
  // classes swept (each library is linked whole).
  for (const char* expected :
       {"TKsgSpinEdit", "TKsgSpinButton", "TGridSpin", "TKsgEditBtn", "TKsgUnitEditBtn", "TKsgComboBox",
        "TKitDateTimePicker", "TKsgDateTimePicker", "TDateTimePicker", "TUpDown", "TTrackBar",
        "TTimerSpeedButton", "TKitStringGrid", "TKitCalculatorDropdown", "TKitColorPickerDropDown",
        "TKitWebBrowser", "TKitSmoothProgressBar", "TKitFormStyler", "TKitAppStyler"})
    EXPECT_TRUE(swept.contains(QString::fromLatin1(expected))) << expected << " was not swept";
  std::cout << "swept " << swept.size() << " classes\n";
}

}  // namespace
