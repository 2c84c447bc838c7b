// A component that is given another one (a combo box that lists a styler's
// styles, a control a drop-down shows, a label's focus control, an image
// list) keeps a pointer to it, and often puts a handler of its own on one
// of the other's events. Either goes wrong when one of the two is freed
// first: the pointer names freed memory, or the other calls a handler into
// the freed component.
//
// Generated over every published property of every registered class that
// holds a component: the property is given a fresh component of its type
// (on a form), and the events of that component the holder put a handler
// on are noted. Then
// - the property given nothing again, or another component, or the holder
//   freed: none of those handlers stays on the first component;
// - the component given freed: the property answers nothing.
// A person's selection in a combo box a form styler was given (and then
// took back, or was freed) is walked too, by the keys, under the sanitizer
// build it would end the run there.

#include <gtest/gtest.h>

#include <QSet>
#include <iostream>
#include <memory>

#include "foundation/KitAppStyler.h"
#include "grid/interaction/KsgCombo.h"
#include "grid/model/KitGrid.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/lifetime/LifetimeSweep.h"

using namespace vcltest;

namespace lifetime {

namespace {

// The published events of an instance that hold a handler.
QSet<QString> HookedEvents(const TObject* Instance) {
  QSet<QString> hooked;
  for (const TPropInfo* p : GetPropList(Instance))
    if (p->Kind() == tkMethod && p->HasGetter() && GetMethodProp(Instance, p).Assigned()) hooked << p->Name();
  return hooked;
}

// Whether Class publishes an event (a base that publishes none, as the
// common combo box, hides the events a holder hooks).
bool PublishesEvents(const TClassInfo* Class) {
  for (const TPropInfo* p : Class->PropList())
    if (p->Kind() == tkMethod) return true;
  return false;
}

// A class whose instance the property takes: the property's own class when
// it can be made and publishes its events, else a plain one of the common
// kinds, else the first registered class that descends from it.
const TClassInfo* ReferentClass(const TClassInfo* Declared) {
  if (Declared->CanCreate() && !LeftOutOfTheSweeps(Declared) && PublishesEvents(Declared)) return Declared;
  for (const char* name : {"TEdit", "TPanel", "TComboBox"})
    if (const TClassInfo* c = GetClass(QLatin1String(name)); c && c->InheritsFrom(Declared)) return c;
  for (const TClassInfo* c : GetClassList())
    if (c->CanCreate() && c->InheritsFrom(Declared) && !LeftOutOfTheSweeps(c)) return c;
  return nullptr;
}

// A holder of one class on a form of its own (an editor of the grid's
// cells, which takes no other owner, on a grid of the form), and
// components given to it, on the same form.
struct THolderScene {
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
  std::unique_ptr<TComponentGuard> HolderGuard;
  explicit THolderScene(const TClassInfo* Class) {
    Form->SetBounds(40, 40, 520, 420);
    TComponent* holder = nullptr;
    try {
      holder = dynamic_cast<TComponent*>(Class->CreateOwned(Form.get()));
    } catch (const EInvalidCast&) {
      auto* host = Create<TKitStringGrid>(Form.get());
      host->SetParent(Form.get());
      host->SetBounds(10, 200, 400, 180);
      holder = dynamic_cast<TComponent*>(Class->CreateOwned(host));
    }
    if (auto* control = dynamic_cast<TControl*>(holder); control && !control->Parent()) {
      control->SetParent(Form.get());
      control->SetBounds(120, 30, 200, 24);
    }
    HolderGuard = std::make_unique<TComponentGuard>(holder);
  }
  ~THolderScene() {
    Form.reset();
    Pump();
  }
  TComponent* Holder() const { return HolderGuard->Get(); }
  TComponent* Give(const TClassInfo* Class) {
    auto* made = dynamic_cast<TComponent*>(Class->CreateOwned(Form.get()));
    if (auto* control = dynamic_cast<TControl*>(made)) {
      control->SetParent(Form.get());
      control->SetBounds(10, 300, 120, 22);
    }
    return made;
  }
};

// Whether the property takes the component given (some take only a kind
// of their own, or copy it into an object of their own).
bool Takes(TComponent* Holder, const TPropInfo* P, TComponent* Given) {
  try {
    SetObjectProp(Holder, P, Given);
    return GetObjectProp(Holder, P) == Given;
  } catch (const Exception&) {
    return false;
  }
}

QStringList Remaining(TComponent* Given, const QSet<QString>& Hooked) {
  QStringList left;
  const QSet<QString> now = HookedEvents(Given);
  for (const QString& e : Hooked)
    if (now.contains(e)) left << e;
  left.sort();
  return left;
}

}  // namespace

TEST(LifetimeStoredReferences, AGivenComponentKeepsNoHandlerOfItsHolderAndAFreedOneIsForgotten) {
  TManualClock clock;
  QStringList failures;
  int properties = 0, withHandlers = 0;
  for (const TClassInfo* cls : GetClassList()) {
    if (!cls->CanCreate() || !cls->InheritsFrom(ClassInfo<TComponent>()) || LeftOutOfTheSweeps(cls)) continue;
    for (const TPropInfo* p : cls->PropList()) {
      if (p->Kind() != tkClass || !p->HasSetter() || !p->HasGetter()) continue;
      const TClassInfo* declared = p->PropType()->ClassType();
      if (!declared || !declared->InheritsFrom(ClassInfo<TComponent>())) continue;
      const TClassInfo* referent = ReferentClass(declared);
      if (!referent) continue;
      const QString where = QStringLiteral("%1.%2 given a %3").arg(cls->ClassName(), p->Name(), referent->ClassName());
      try {
        QSet<QString> hooked;
        // Given, then given nothing; given, then another.
        {
          THolderScene s(cls);
          TComponent* holder = s.Holder();
          TComponent* first = s.Give(referent);
          if (!holder || !first) continue;
          const QSet<QString> before = HookedEvents(first);
          if (!Takes(holder, p, first)) continue;
          ++properties;
          hooked = HookedEvents(first) - before;
          SetObjectProp(holder, p, nullptr);
          if (const QStringList left = Remaining(first, hooked); !left.isEmpty())
            failures << where + QStringLiteral(", then nothing: its ") + left.join(u'/') +
                            QStringLiteral(" still calls the holder");
          if (!hooked.isEmpty()) {
            ++withHandlers;
            TComponent* second = s.Give(referent);
            if (Takes(holder, p, first) && Takes(holder, p, second))
              if (const QStringList left = Remaining(first, hooked); !left.isEmpty())
                failures << where + QStringLiteral(", then another: the first one's ") + left.join(u'/') +
                                QStringLiteral(" still calls the holder");
          }
        }
        // Given, then the holder freed.
        if (!hooked.isEmpty()) {
          THolderScene s(cls);
          TComponent* holder = s.Holder();
          TComponent* given = s.Give(referent);
          if (holder && given && Takes(holder, p, given)) {
            delete holder;
            if (const QStringList left = Remaining(given, hooked); !left.isEmpty())
              failures << where + QStringLiteral(", then the holder freed: its ") + left.join(u'/') +
                              QStringLiteral(" still calls the freed holder");
          }
        }
        // Given, then the given one freed.
        {
          THolderScene s(cls);
          TComponent* holder = s.Holder();
          TComponent* given = s.Give(referent);
          if (holder && given && Takes(holder, p, given)) {
            const TComponentGuard holderAlive(holder);
            delete given;
            Pump();
            if (holderAlive && GetObjectProp(holder, p) != nullptr)
              failures << where + QStringLiteral(", then that one freed: the property still names it");
          }
        }
      } catch (const Exception& e) {
        failures << where + QStringLiteral(": ") + e.Message();
      }
    }
  }
  std::cout << "[ stored references ] " << properties << " properties take a component, " << withHandlers
            << " of them put handlers on it" << std::endl;
  // The form styler's combo box, a drop-down's control, the labels' focus
  // controls, the image lists: many, and some with handlers.
  EXPECT_GE(properties, 20);
  EXPECT_GE(withHandlers, 1);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " failures:\n" << failures.join(u'\n').toStdString();
}

namespace {

// A combo box of each kind a form styler takes, given to it as a form file
// gives it (by the published property): the framework's and the library's.
struct TStylerCombo {
  const char* ClassName;
  TCustomComboBox* (*Make)(TForm* Owner);
};
const TStylerCombo kStylerCombos[] = {
    {"TComboBox", [](TForm* Owner) -> TCustomComboBox* { return new TComboBox(Owner); }},
    {"TKsgComboBox", [](TForm* Owner) -> TCustomComboBox* { return new TKsgComboBox(Owner); }},
};

// A combo box of Kind on Form, placed.
TCustomComboBox* NewStylerCombo(const TStylerCombo& Kind, TForm* Form, int Top) {
  TCustomComboBox* combo = Kind.Make(Form);
  combo->SetParent(Form);
  combo->SetBounds(10, Top, 200, 24);
  return combo;
}

// Gives Combo to Styler through its published property; answers whether
// the styler took it.
bool GiveByProperty(TKitFormStyler* Styler, TComponent* Combo) {
  try {
    SetObjectProp(Styler, QStringLiteral("ComboBox"), Combo);
  } catch (const Exception& e) {
    ADD_FAILURE() << "the styler refused the combo box: " << e.ClassName().toStdString() << " "
                  << e.Message().toStdString();
    return false;
  }
  return Styler->ComboBox() == Combo;
}

}  // namespace

// A person chooses a style in the combo box a form styler lists its styles
// in, after the styler took the combo box back or was freed: the choice
// reaches no styler (under the sanitizers a call into the freed one ends
// the run).
TEST(LifetimeStoredReferences, ASelectionInAComboBoxTheFormStylerLeftReachesNoStyler) {
  // (Kept: the styler that keeps the combo box follows the selection.)
  enum class TLeave { Kept, TakenBack, AnotherGiven, StylerFreed };
  for (const TStylerCombo& kind : kStylerCombos)
    for (const TLeave leave : {TLeave::Kept, TLeave::TakenBack, TLeave::AnotherGiven, TLeave::StylerFreed}) {
      SCOPED_TRACE(QStringLiteral("%1, leave %2").arg(QLatin1String(kind.ClassName)).arg(int(leave)).toStdString());
      auto form = std::make_unique<TForm>(nullptr);
      form->SetBounds(40, 40, 300, 200);
      TCustomComboBox* combo = NewStylerCombo(kind, form.get(), 10);
      ASSERT_NE(combo, nullptr);
      auto* styler = new TKitFormStyler(form.get());
      const TComponentGuard stylerAlive(styler);
      ASSERT_TRUE(GiveByProperty(styler, combo));
      ASSERT_EQ(combo->Items()->Count(), 26);
      switch (leave) {
        case TLeave::Kept: break;
        case TLeave::TakenBack: styler->SetComboBox(nullptr); break;
        case TLeave::AnotherGiven: ASSERT_TRUE(GiveByProperty(styler, NewStylerCombo(kind, form.get(), 50))); break;
        case TLeave::StylerFreed: delete styler; break;
      }
      if (leave != TLeave::Kept) EXPECT_FALSE(combo->OnSelect) << "the styler's handler stayed on the combo box";
      ASSERT_TRUE(ShowAndActivate(form.get()));
      combo->SetFocus();
      Pump();
      // A person opens the list and takes an item by the keys (two up from
      // "Custom", the last, which the styler's own style selected).
      const int before = combo->ItemIndex();
      Key(VK_DOWN, TShiftState{ssAlt});
      Pump();
      Key(VK_UP);
      Key(VK_UP);
      Key(VK_RETURN);
      Pump();
      EXPECT_NE(combo->ItemIndex(), before) << "the selection was made";
      if (leave == TLeave::Kept) EXPECT_NE(styler->Style(), tsCustom) << "the styler did not follow its combo box";
      else if (stylerAlive) EXPECT_EQ(styler->Style(), tsCustom) << "the styler followed a combo box it no longer has";
      form.reset();
      Pump();
    }
}

// A styler given a combo box of each kind, both held by a panel that is
// written and read back as a form file holds them: the styler read has the
// combo box read, lists its styles in it and follows a person's choice
// there; freed, the combo box is forgotten.
TEST(LifetimeStoredReferences, AStylersComboBoxReadsBackFromAStream) {
  for (const TStylerCombo& kind : kStylerCombos) {
    SCOPED_TRACE(kind.ClassName);
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(40, 40, 300, 200);
    auto* panel = new TPanel(form.get());
    panel->SetParent(form.get());
    panel->SetAlign(alClient);
    TCustomComboBox* combo = kind.Make(form.get());
    // Owned by the panel, as its form owns what a form file holds.
    form->RemoveComponent(combo);
    panel->InsertComponent(combo);
    combo->SetParent(panel);
    combo->SetBounds(10, 10, 200, 24);
    combo->SetName(QStringLiteral("Styles"));
    auto* styler = new TKitFormStyler(panel);
    styler->SetName(QStringLiteral("Styler"));
    ASSERT_TRUE(GiveByProperty(styler, combo));

    TMemoryStream stream;
    stream.WriteComponent(panel);
    stream.SetPosition(0);
    form.reset();
    auto second = std::make_unique<TForm>(nullptr);
    second->SetBounds(40, 40, 300, 200);
    auto* read = new TPanel(second.get());
    read->SetParent(second.get());
    stream.ReadComponent(read);
    auto* readStyler = dynamic_cast<TKitFormStyler*>(read->FindComponent(QStringLiteral("Styler")));
    auto* readCombo = dynamic_cast<TCustomComboBox*>(read->FindComponent(QStringLiteral("Styles")));
    ASSERT_NE(readStyler, nullptr);
    ASSERT_NE(readCombo, nullptr);
    EXPECT_EQ(readCombo->ClassName(), QLatin1String(kind.ClassName));
    // (The reader makes the controls of a stream without a parent.)
    readCombo->SetParent(read);
    readCombo->SetBounds(10, 10, 200, 24);
    ASSERT_EQ(readStyler->ComboBox(), readCombo);
    ASSERT_EQ(readCombo->Items()->Count(), 26);

    ASSERT_TRUE(ShowAndActivate(second.get()));
    readCombo->SetFocus();
    Pump();
    Key(VK_DOWN, TShiftState{ssAlt});
    Pump();
    Key(VK_UP);
    Key(VK_RETURN);
    Pump();
    EXPECT_NE(readStyler->Style(), tsCustom) << "the styler read does not follow its combo box";
    delete readCombo;
    EXPECT_EQ(readStyler->ComboBox(), nullptr) << "the styler names its freed combo box";
    second.reset();
    Pump();
  }
}

// The window the application styler makes to hear of theme changes lies on
// the main form and goes with it, whoever owns the styler: the styler
// forgets it then.
TEST(LifetimeStoredReferences, TheApplicationStylersThemeWindowFreedWithTheMainFormIsForgotten) {
  TCustomForm* const previousMain = Application->MainForm();
  auto* main = new TForm(nullptr);
  Application->SetMainForm(main);
  auto app = std::make_unique<TKitAppStyler>(nullptr);
  Application->SetMainForm(previousMain);
  ASSERT_NE(app->ThemeWindow(), nullptr);
  ASSERT_EQ(app->ThemeWindow()->Parent(), main);
  const TComponentGuard appWindow(app->ThemeWindow());
  delete main;
  EXPECT_FALSE(appWindow) << "the main form takes the window with it";
  EXPECT_EQ(app->ThemeWindow(), nullptr) << "the application styler still names its freed theme window";
}

}  // namespace lifetime
