// A number drop-down with decimals completes the number a person typed when
// the focus leaves it ("5" becomes "5.00", a money value gets its thousands grouped):
// the completed text runs OnChange, whose handler may free the drop-down, or
// its form. Leaving ends there. Each case leaves once with a counting
// handler, then once for every firing it saw with a handler that frees on
// that firing. Run under the address sanitizer, a read of the freed
// drop-down ends the run with its report.

#include <gtest/gtest.h>

#include "dropdowns/KitDropDown.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/harness/Harness.h"

namespace {

struct TNumberExitCase {
  TForm* Form = nullptr;
  TKitDropDown* Drop = nullptr;

  explicit TNumberExitCase(TDropDownEditType Type) {
    Form = new TForm(nullptr);
    Form->SetBounds(40, 40, 400, 200);
    Drop = new TKitDropDown(Form);
    Drop->SetParent(Form);
    Drop->SetBounds(10, 10, 200, 24);
    Drop->SetEditType(Type);
    Drop->SetPrecision(2);
    auto* other = new TEdit(Form);
    other->SetParent(Form);
    other->SetBounds(10, 60, 200, 24);
  }
};

TEST(LifetimeDropDownNumberExit, LeavingEndsWhenTheCompletedNumbersOnChangeFreesTheDropDownOrItsForm) {
  const TFormatSettings saved = FormatSettings;
  FormatSettings.DecimalSeparator = u'.';
  FormatSettings.ThousandSeparator = u',';
  struct TKind {
    const char* Name;
    TDropDownEditType Type;
    QString Text;
  };
  const TKind kinds[] = {
      {"float", etFloat, QStringLiteral("5")},
      {"money", etMoney, QStringLiteral("1234")},
  };
  int cases = 0;
  for (const TKind& k : kinds) {
    for (const bool freeForm : {false, true}) {
      // How many times leaving tells OnChange.
      int firings = 0;
      {
        TNumberExitCase c(k.Type);
        ASSERT_TRUE(vcltest::ShowAndActivate(c.Form));
        c.Drop->SetFocus();
        vcltest::Pump();
        vcltest::Type(k.Text);
        vcltest::Pump();
        c.Drop->OnChange = [&firings](TObject*) { ++firings; };
        vcltest::Key(VK_TAB);
        vcltest::Pump();
        EXPECT_FALSE(c.Drop->Focused()) << k.Name;
        delete c.Form;
        vcltest::Pump();
      }
      ASSERT_GE(firings, 1) << k.Name << ": leaving told no change";
      for (int on = 1; on <= firings; ++on) {
        SCOPED_TRACE(
            QStringLiteral("%1, the handler frees %2 on firing %3 of %4")
                .arg(QLatin1String(k.Name), freeForm ? QStringLiteral("the form") : QStringLiteral("the drop-down"))
                .arg(on)
                .arg(firings)
                .toStdString());
        TNumberExitCase c(k.Type);
        const TComponentGuard formAlive(c.Form), alive(c.Drop);
        ASSERT_TRUE(vcltest::ShowAndActivate(c.Form));
        c.Drop->SetFocus();
        vcltest::Pump();
        vcltest::Type(k.Text);
        vcltest::Pump();
        int fired = 0;
        c.Drop->OnChange = [&fired, on, freeForm, form = c.Form, drop = c.Drop](TObject*) {
          if (++fired != on) return;
          if (freeForm) delete form;
          else delete drop;
        };
        vcltest::Key(VK_TAB);
        vcltest::Pump();
        EXPECT_EQ(fired, on);
        EXPECT_FALSE(alive);
        if (formAlive) delete c.Form;
        vcltest::Pump();
        ++cases;
      }
    }
  }
  FormatSettings = saved;
  EXPECT_GE(cases, 4);
}

}  // namespace
