// A key in a drop-down, or in the text control its pop-up hosts, tells a
// change, whose handler may free the control that changed, the drop-down
// or their form while the key is still being handled (Qt's own key
// handling of the control's window among it). The key ends there.
//
// Each case presses its key once with a counting handler, then once for
// every firing it saw with a handler that frees on that firing. Run under
// the address sanitizer, a read of freed memory ends the run with its
// report.
//
// The cases:
// - a number drop-down with decimals completes the number typed when the
//   focus leaves it ("5" becomes "5.00", a money value gets its thousands
//   grouped);
// - Enter in a multi-column drop-down that looks its text up takes the
//   item the text names (spelt as the item, the item chosen, the change
//   told);
// - Enter in the open memo of a memo drop-down breaks the line (on an
//   empty line too);
// - generated: every text control a drop-down hosts in its pop-up (edit,
//   memo, spin edit, masked edit) takes a character, Backspace and Enter,
//   with a handler on its own OnChange that frees the control itself, the
//   drop-down or the form. One key is at most one change.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "dropdowns/KitDropDown.h"
#include "dropdowns/KitMemberDropDowns.h"
#include "dropdowns/KitMultiColumnDropDown.h"
#include "grid/interaction/KsgSpin.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/harness/Harness.h"

namespace {

// A form with a drop-down (and, for the hosted controls, the control the
// pop-up shows) beside a plain edit that takes the focus when it leaves.
struct TKeyScene {
  TForm* Form = nullptr;
  TWinControl* Drop = nullptr;
  TWinControl* Sender = nullptr;  // the control whose change is told

  TKeyScene() {
    Form = new TForm(nullptr);
    Form->SetBounds(40, 40, 400, 240);
    auto* other = new TEdit(Form);
    other->SetParent(Form);
    other->SetBounds(10, 180, 200, 24);
  }
  template <class T>
  T* AddDrop() {
    auto* d = new T(Form);
    d->SetParent(Form);
    d->SetBounds(10, 10, 200, 24);
    Drop = d;
    Sender = d;
    return d;
  }
};

enum class TVictim { Sender, DropDown, Form };

const char* VictimName(TVictim V) {
  switch (V) {
    case TVictim::Sender: return "the control that changed";
    case TVictim::DropDown: return "the drop-down";
    case TVictim::Form: return "the form";
  }
  return "";
}

struct TKeyCase {
  QString Name;
  // Builds the scene; the form is not shown yet.
  std::function<void(TKeyScene&)> Make;
  // Once the form is shown: focus, typing and opening before the key.
  std::function<void(TKeyScene&)> Ready;
  // Puts the handler on the change event.
  std::function<void(TKeyScene&, TNotifyEvent)> Attach;
  std::function<void()> Press;
  // After the counting run (may be empty).
  std::function<void(TKeyScene&)> Check;
  // How many firings the counting run must see (-1: at least one).
  int Firings = -1;
  std::vector<TVictim> Victims{TVictim::DropDown, TVictim::Form};
};

void OnChangeOf(TKeyScene& S, TNotifyEvent Handler) {
  if (auto* e = dynamic_cast<TCustomEdit*>(S.Sender)) e->OnChange = std::move(Handler);
}

void FocusDrop(TKeyScene& S) {
  S.Drop->SetFocus();
  vcltest::Pump();
}

QList<TKeyCase> NamedCases() {
  QList<TKeyCase> cases;
  // Leaving a number drop-down completes the number typed.
  struct TNumber {
    const char* Name;
    TDropDownEditType Type;
    const char* Text;
  };
  for (const TNumber& n : {TNumber{"float", etFloat, "5"}, TNumber{"money", etMoney, "1234"}}) {
    TKeyCase c;
    c.Name = QStringLiteral("a %1 drop-down left by Tab after \"%2\"").arg(QLatin1String(n.Name), QLatin1String(n.Text));
    c.Make = [type = n.Type](TKeyScene& S) {
      auto* d = S.AddDrop<TKitDropDown>();
      d->SetEditType(type);
      d->SetPrecision(2);
    };
    c.Ready = [text = QString::fromLatin1(n.Text)](TKeyScene& S) {
      FocusDrop(S);
      vcltest::Type(text);
      vcltest::Pump();
    };
    c.Attach = OnChangeOf;
    c.Press = [] { vcltest::Key(VK_TAB); };
    c.Check = [](TKeyScene& S) { EXPECT_FALSE(S.Drop->Focused()); };
    cases << c;
  }
  // Enter in a multi-column drop-down on an item's text, spelt as the item
  // or in other letter cases (Enter then spells it as the item).
  for (const char* text : {"Beta", "beta"}) {
    TKeyCase c;
    c.Name = QStringLiteral("Enter in a multi-column drop-down on \"%1\"").arg(QLatin1String(text));
    c.Make = [t = QString::fromLatin1(text)](TKeyScene& S) {
      auto* d = S.AddDrop<TKitMultiColumnDropDown>();
      d->Columns()->Add();
      for (const char* s : {"Alpha", "Beta", "Gamma"}) d->Items()->Add()->Text()->Add(QString::fromLatin1(s));
      d->SetLookupColumn(0);
      d->SetText(t);
    };
    c.Ready = FocusDrop;
    c.Attach = OnChangeOf;
    c.Press = [] { vcltest::Key(VK_RETURN); };
    c.Check = [](TKeyScene& S) { EXPECT_EQ(static_cast<TKitMultiColumnDropDown*>(S.Drop)->ItemIndex(), 1); };
    cases << c;
  }
  // Enter in the open memo of a memo drop-down: one line break, one
  // OnMemoChange.
  struct TMemoLines {
    const char* Name;
    const char* Lines;
    int Downs;  // arrows down from the start before Enter
  };
  for (const TMemoLines& m : {TMemoLines{"an empty memo", "", 0}, TMemoLines{"a line of text", "Alpha\nBeta", 0},
                              TMemoLines{"an empty line", "Alpha\n\nBeta", 1}}) {
    TKeyCase c;
    c.Name = QStringLiteral("Enter on %1 of a memo drop-down opened by Alt+Down").arg(QLatin1String(m.Name));
    c.Make = [lines = QString::fromLatin1(m.Lines)](TKeyScene& S) {
      auto* d = S.AddDrop<TKitMemoDropDown>();
      TStringList given;
      given.SetText(lines);
      d->SetMemoText(&given);
    };
    c.Ready = [downs = m.Downs](TKeyScene& S) {
      FocusDrop(S);
      vcltest::Key(VK_DOWN, TShiftState{ssAlt});
      vcltest::Pump();
      ASSERT_TRUE(static_cast<TKitMemoDropDown*>(S.Drop)->DroppedDown());
      vcltest::Key(VK_HOME, TShiftState{ssCtrl});
      for (int i = 0; i < downs; ++i) vcltest::Key(VK_DOWN);
      vcltest::Pump();
    };
    c.Attach = [](TKeyScene& S, TNotifyEvent Handler) {
      static_cast<TKitMemoDropDown*>(S.Drop)->OnMemoChange = std::move(Handler);
    };
    c.Press = [] { vcltest::Key(VK_RETURN); };
    c.Firings = 1;
    cases << c;
  }
  return cases;
}

// Every text control a drop-down hosts, every key that edits text, every
// victim.
QList<TKeyCase> HostedCases() {
  struct THosted {
    const char* Name;
    std::function<TCustomEdit*(TForm*)> Make;
    bool Multiline;
  };
  const THosted hosted[] = {
      {"an edit", [](TForm* F) -> TCustomEdit* { return new TEdit(F); }, false},
      {"a memo", [](TForm* F) -> TCustomEdit* { return new TMemo(F); }, true},
      {"a spin edit", [](TForm* F) -> TCustomEdit* { return new TKsgSpinEdit(F); }, false},
      {"a masked edit", [](TForm* F) -> TCustomEdit* { return new TMaskEdit(F); }, false},
  };
  struct TPress {
    const char* Name;
    std::function<void()> Press;
    // Changes in a single-line and in a multi-line control.
    int SingleLine, MultiLine;
  };
  const TPress presses[] = {
      {"a digit typed", [] { vcltest::Type(QStringLiteral("7")); }, 1, 1},
      {"Backspace", [] { vcltest::Key(VK_BACK); }, 1, 1},
      {"Enter", [] { vcltest::Key(VK_RETURN); }, 0, 1},
  };
  QList<TKeyCase> cases;
  for (const THosted& h : hosted) {
    for (const TPress& p : presses) {
      TKeyCase c;
      c.Name = QStringLiteral("%1 in the pop-up of a control drop-down, %2").arg(QLatin1String(h.Name), QLatin1String(p.Name));
      c.Make = [make = h.Make](TKeyScene& S) {
        auto* d = S.AddDrop<TKitControlDropDown>();
        TCustomEdit* content = make(S.Form);
        content->SetBounds(0, 0, 150, 60);
        content->SetText(QStringLiteral("12"));
        d->SetControl(content);
        S.Sender = content;
      };
      c.Ready = [](TKeyScene& S) {
        FocusDrop(S);
        static_cast<TKitControlDropDown*>(S.Drop)->ShowDropDown();
        vcltest::Pump();
        ASSERT_TRUE(static_cast<TKitControlDropDown*>(S.Drop)->DroppedDown());
        S.Sender->SetFocus();
        vcltest::Key(VK_END);
        vcltest::Pump();
      };
      c.Attach = OnChangeOf;
      c.Press = p.Press;
      c.Firings = h.Multiline ? p.MultiLine : p.SingleLine;
      c.Victims = {TVictim::Sender, TVictim::DropDown, TVictim::Form};
      cases << c;
    }
  }
  return cases;
}

void RunCase(const TKeyCase& k, int& Runs) {
  SCOPED_TRACE(k.Name.toStdString());
  // How many times the key tells the change.
  int firings = 0;
  {
    TKeyScene s;
    k.Make(s);
    ASSERT_TRUE(vcltest::ShowAndActivate(s.Form));
    k.Ready(s);
    k.Attach(s, [&firings](TObject*) { ++firings; });
    k.Press();
    vcltest::Pump();
    if (k.Check) k.Check(s);
    delete s.Form;
    vcltest::Pump();
  }
  if (k.Firings < 0) ASSERT_GE(firings, 1) << "the key told no change";
  else EXPECT_EQ(firings, k.Firings) << "one key, one change";
  for (const TVictim victim : k.Victims) {
    for (int on = 1; on <= firings; ++on) {
      SCOPED_TRACE(QStringLiteral("the handler frees %1 on firing %2 of %3")
                       .arg(QLatin1String(VictimName(victim)))
                       .arg(on)
                       .arg(firings)
                       .toStdString());
      TKeyScene s;
      k.Make(s);
      TComponent* target = victim == TVictim::Form ? static_cast<TComponent*>(s.Form)
                           : victim == TVictim::DropDown ? static_cast<TComponent*>(s.Drop)
                                                         : static_cast<TComponent*>(s.Sender);
      const TComponentGuard formAlive(s.Form), alive(target);
      ASSERT_TRUE(vcltest::ShowAndActivate(s.Form));
      k.Ready(s);
      int fired = 0;
      k.Attach(s, [&fired, on, target](TObject*) {
        if (++fired == on) delete target;
      });
      k.Press();
      vcltest::Pump();
      EXPECT_EQ(fired, on);
      EXPECT_FALSE(alive);
      // The form (when it is left) goes on taking keys.
      if (formAlive) {
        vcltest::Type(QStringLiteral("x"));
        vcltest::Pump();
        delete s.Form;
      }
      vcltest::Pump();
      ++Runs;
    }
  }
}

TEST(LifetimeDropDownKeyChanges, AKeyEndsWhereItsChangeHandlerFreesTheControlTheDropDownOrTheForm) {
  const TFormatSettings saved = FormatSettings;
  FormatSettings.DecimalSeparator = u'.';
  FormatSettings.ThousandSeparator = u',';
  int runs = 0;
  const QList<TKeyCase> named = NamedCases();
  for (const TKeyCase& k : named) RunCase(k, runs);
  FormatSettings = saved;
  // Every number and multi-column case frees the drop-down and the form
  // at least once each; every memo case at its one firing.
  EXPECT_GE(runs, 4 * 2 + 3 * 2);
}

TEST(LifetimeDropDownKeyChanges, EveryHostedTextControlEndsItsKeyWhereOnChangeFreesIt) {
  int runs = 0;
  const QList<TKeyCase> hosted = HostedCases();
  for (const TKeyCase& k : hosted) RunCase(k, runs);
  // Four controls; the digit and Backspace change each once, Enter the
  // memo; three victims for each firing.
  EXPECT_EQ(runs, (4 * 2 + 1) * 3);
}

}  // namespace
