// Enter in the edit of a multi-column drop-down that looks its text up
// takes the item the text names: the text spelt as the item, the item
// chosen and the change told, each of which runs OnChange. A handler that
// frees the drop-down, or its form, at any of these ends the key there.
// Each case runs Enter once with a counting handler, then once for every
// firing it saw with a handler that frees on that firing. Run under the
// address sanitizer, a read of the freed drop-down ends the run with its
// report.

#include <gtest/gtest.h>

#include "dropdowns/KitMultiColumnDropDown.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"
#include "tests/harness/Harness.h"

namespace {

struct TMultiColumnEnterCase {
  TForm* Form = nullptr;
  TKitMultiColumnDropDown* Drop = nullptr;

  explicit TMultiColumnEnterCase(const QString& Text) {
    Form = new TForm(nullptr);
    Form->SetBounds(40, 40, 400, 200);
    Drop = new TKitMultiColumnDropDown(Form);
    Drop->SetParent(Form);
    Drop->SetBounds(10, 10, 200, 24);
    Drop->Columns()->Add();
    for (const char* s : {"Alpha", "Beta", "Gamma"}) Drop->Items()->Add()->Text()->Add(QString::fromLatin1(s));
    Drop->SetLookupColumn(0);
    Drop->SetText(Text);
  }
};

TEST(LifetimeMultiColumnEnter, EnterOnAnItemsTextEndsWhenOnChangeFreesTheDropDownOrItsForm) {
  // The typed text as the person left it: spelt as the item, or in other
  // letter cases (Enter then spells it as the item).
  int cases = 0;
  for (const QString& text : {QStringLiteral("Beta"), QStringLiteral("beta")}) {
    for (const bool freeForm : {false, true}) {
      // How many times Enter tells OnChange.
      int firings = 0;
      {
        TMultiColumnEnterCase c(text);
        ASSERT_TRUE(vcltest::ShowAndActivate(c.Form));
        c.Drop->SetFocus();
        vcltest::Pump();
        c.Drop->OnChange = [&firings](TObject*) { ++firings; };
        vcltest::Key(VK_RETURN);
        vcltest::Pump();
        EXPECT_EQ(c.Drop->ItemIndex(), 1);
        delete c.Form;
        vcltest::Pump();
      }
      ASSERT_GE(firings, 1) << text.toStdString() << ": Enter told no change";
      for (int on = 1; on <= firings; ++on) {
        SCOPED_TRACE(QStringLiteral("text %1, the handler frees %2 on firing %3 of %4")
                         .arg(text, freeForm ? QStringLiteral("the form") : QStringLiteral("the drop-down"))
                         .arg(on)
                         .arg(firings)
                         .toStdString());
        TMultiColumnEnterCase c(text);
        const TComponentGuard formAlive(c.Form), alive(c.Drop);
        ASSERT_TRUE(vcltest::ShowAndActivate(c.Form));
        c.Drop->SetFocus();
        vcltest::Pump();
        int fired = 0;
        c.Drop->OnChange = [&fired, on, freeForm, form = c.Form, drop = c.Drop](TObject*) {
          if (++fired != on) return;
          if (freeForm) delete form;
          else delete drop;
        };
        vcltest::Key(VK_RETURN);
        vcltest::Pump();
        EXPECT_EQ(fired, on);
        EXPECT_FALSE(alive);
        if (formAlive) delete c.Form;
        vcltest::Pump();
        ++cases;
      }
    }
  }
  EXPECT_GE(cases, 4);
}

}  // namespace
