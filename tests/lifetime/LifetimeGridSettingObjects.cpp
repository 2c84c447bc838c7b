// The string grid's settings objects (its navigation, mouse actions, search
// footer, bands, balloons, progress look, modified-cell look and the
// drop-down bars' look) tell their changes through events of their own,
// which a program may set. A handler there that frees the grid (its
// settings objects with it) or the grid's form, when a program changes a
// setting, ends the setter: nothing of the freed object is touched after.
// The objects and their events are listed below; their settings come from
// their published tables: every published setting, given the first other
// value a program would give it that tells the event (a probe finds it).
// Each runs on a fresh grid with the handler freeing the grid, and again
// freeing the form. Run under the address sanitizer, a read of freed memory
// ends the run with its report.

#include <gtest/gtest.h>

#include <QVariant>
#include <functional>
#include <memory>
#include <utility>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridLook.h"
#include "grid/model/KitGridSettingGroups.h"
#include "grid/model/KitGridSettings.h"
#include "grid/model/KitPopupAppearance.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "tests/harness/Harness.h"
#include "tests/lifetime/LifetimeReach.h"

namespace {

// A grid on a shown form, with rows and a current cell.
struct TSettingScene {
  TForm* Form = nullptr;
  TKitStringGrid* Grid = nullptr;
  TSettingScene() {
    Form = new TForm(nullptr);
    Form->SetBounds(40, 40, 520, 380);
    Grid = new TKitStringGrid(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(10, 10, 480, 320);
    Grid->SetColCount(6);
    Grid->SetRowCount(20);
    for (int c = 1; c < 6; ++c)
      for (int r = 1; r < 20; ++r) Grid->SetCells(c, r, QString::number(c * 100 + r));
    Grid->SetCol(2);
    Grid->SetRow(3);
  }
};

// A settings object of the grid with one of its change events (the grid
// keeps the objects and listens to them itself; a program may put its own
// handler there).
struct TSettingObject {
  const char* Name;
  const char* Event;
  std::function<TPersistent*(TKitStringGrid*)> Object;
  std::function<void(TPersistent*, TNotifyEvent)> Listen;
  QString FullName() const { return QLatin1String(Name) + u'.' + QLatin1String(Event); }
};

template <class T>
TSettingObject SettingEvent(const char* Name, const char* Event, T* (TKitStringGrid::*Get)() const,
                            TNotifyEvent T::*Member) {
  return {Name, Event, [Get](TKitStringGrid* G) -> TPersistent* { return (G->*Get)(); },
          [Member](TPersistent* P, TNotifyEvent H) { static_cast<T*>(P)->*Member = std::move(H); }};
}

// A question the object asks (its handler answers through its other
// arguments), listened to as a change: the handler sees the sender only.
template <class T, class E>
TSettingObject SettingQuestion(const char* Name, const char* Event, T* (TKitStringGrid::*Get)() const,
                               E T::*Member) {
  return {Name, Event, [Get](TKitStringGrid* G) -> TPersistent* { return (G->*Get)(); },
          [Member](TPersistent* P, TNotifyEvent H) {
            if (!H) static_cast<T*>(P)->*Member = nullptr;
            else static_cast<T*>(P)->*Member = [H](TObject* Sender, auto&&...) { H(Sender); };
          }};
}
template <class T>
TSettingObject LookEvent(const char* Name, T* (TControlLook::*Get)() const) {
  return {Name, "OnChange", [Get](TKitStringGrid* G) -> TPersistent* { return (G->ControlLook()->*Get)(); },
          [](TPersistent* P, TNotifyEvent H) { static_cast<TPopupBarAppearance*>(P)->OnChange = std::move(H); }};
}

QList<TSettingObject> GridSettingObjects() {
  using G = TKitStringGrid;
  return {
      SettingEvent("Navigation", "OnChange", &G::Navigation, &TNavigation::OnChange),
      SettingEvent("MouseActions", "OnChange", &G::MouseActions, &TMouseActions::OnChange),
      SettingEvent("MouseActions", "OnInvalidate", &G::MouseActions, &TMouseActions::OnInvalidate),
      SettingEvent("MouseActions", "OnDisableEdit", &G::MouseActions, &TMouseActions::OnDisableEdit),
      SettingQuestion("MouseActions", "OnIsDesigning", &G::MouseActions, &TMouseActions::OnIsDesigning),
      SettingEvent("SearchFooter", "OnChange", &G::SearchFooter, &TSearchFooter::OnChange),
      SettingEvent("Bands", "OnChange", &G::Bands, &TBands::OnChange),
      SettingEvent("ProgressAppearance", "OnChange", &G::ProgressAppearance, &TGridProgressAppearance::OnChange),
      SettingEvent("ShowModified", "OnChange", &G::ShowModified, &TShowModified::OnChange),
      SettingEvent("Balloon", "OnEnableChange", &G::Balloon, &TBalloonSettings::OnEnableChange),
      LookEvent("ControlLook.DropDownHeader", &TControlLook::DropDownHeader),
      LookEvent("ControlLook.DropDownFooter", &TControlLook::DropDownFooter),
  };
}

// The values other than its own a program would give a setting.
QList<QVariant> SettingObjectOtherValues(TObject* Object, const TPropInfo* P) {
  QList<QVariant> values;
  switch (P->Kind()) {
    case tkEnumeration: {
      const TTypeInfo* type = P->PropType();
      for (Int64 v = type->MinValue(); v <= type->MaxValue(); ++v)
        if (v != P->GetOrd(Object)) values << QVariant::fromValue(v);
      break;
    }
    case tkSet: {
      const Int64 current = P->GetOrd(Object);
      const TTypeInfo* element = P->PropType()->CompType();
      for (Int64 e = element->MinValue(); e <= element->MaxValue() && e < 63; ++e)
        values << QVariant::fromValue(current ^ (Int64(1) << e));
      break;
    }
    case tkInteger:
    case tkInt64: values << QVariant::fromValue(P->GetOrd(Object) + 1); break;
    case tkFloat: values << QVariant(P->GetFloat(Object) + 0.5); break;
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString: values << QVariant(P->GetStr(Object) + QStringLiteral("x")); break;
    default: break;
  }
  return values;
}

void SettingObjectWrite(TObject* Object, const TPropInfo* P, const QVariant& V) {
  if (P->Kind() == tkFloat) P->SetFloat(Object, V.toDouble());
  else if (V.typeId() == QMetaType::QString) P->SetStr(Object, V.toString());
  else P->SetOrd(Object, V.value<Int64>());
}

// One change a probe saw told: the object's event, the setting and value.
struct TToldChange {
  TSettingObject Object;
  QString Setting;
  QVariant Value;
  QString Name() const {
    return QStringLiteral("%1 told by %2 set to %3").arg(Object.FullName(), Setting, Value.toString());
  }
};

// The published settings of the object that tell the event, each with the
// first other value that tells it (a fresh grid for each try: a setting
// changed before would leave the next one told or not by chance).
QList<TToldChange> ToldChanges(const QList<TSettingObject>& Objects) {
  QList<TToldChange> told;
  for (const TSettingObject& o : Objects) {
    TSettingScene probe;
    std::unique_ptr<TForm> form(probe.Form);
    TPersistent* object = o.Object(probe.Grid);
    if (!object) continue;
    for (const TPropInfo* p : GetPropList(object)) {
      if (!p->HasGetter() || !p->HasSetter() || p->Kind() == tkMethod || p->Kind() == tkClass) continue;
      for (const QVariant& value : SettingObjectOtherValues(object, p)) {
        TSettingScene one;
        std::unique_ptr<TForm> oneForm(one.Form);
        TPersistent* target = o.Object(one.Grid);
        int calls = 0;
        o.Listen(target, [&calls](TObject*) { ++calls; });
        try {
          SettingObjectWrite(target, p, value);
        } catch (const Exception&) {
          // The setter refuses the value: its choice.
        }
        o.Listen(target, nullptr);
        if (calls > 0) {
          told << TToldChange{o, p->Name(), value};
          break;
        }
      }
    }
  }
  return told;
}

TEST(LifetimeGridSettingObjects, AHandlerOnASettingsObjectsChangeThatFreesTheGridOrItsFormEndsTheSetter) {
  const QList<TSettingObject> objects = GridSettingObjects();
  const QList<TToldChange> told = ToldChanges(objects);
  // Each object's event is told by a setting of its own (not a sweep of
  // nothing).
  QSet<QString> toldEvents;
  for (const TToldChange& t : told) toldEvents.insert(t.Object.FullName());
  for (const TSettingObject& o : objects)
    EXPECT_TRUE(toldEvents.contains(o.FullName())) << o.FullName().toStdString() << ": no setting tells it";
  int cases = 0;
  for (const TToldChange& t : told) {
    for (const bool freeForm : {false, true}) {
      SCOPED_TRACE((t.Name() + (freeForm ? QStringLiteral(", the handler frees the form")
                                         : QStringLiteral(", the handler frees the grid")))
                       .toStdString());
      TSettingScene scene;
      const TComponentGuard formAlive(scene.Form);
      const TComponentGuard alive(scene.Grid);
      ASSERT_TRUE(vcltest::ShowAndActivate(scene.Form));
      TPersistent* target = t.Object.Object(scene.Grid);
      const TPropInfo* p = GetPropInfo(target, t.Setting);
      ASSERT_NE(p, nullptr);
      int calls = 0;
      TKitStringGrid* grid = scene.Grid;
      TForm* form = scene.Form;
      t.Object.Listen(target, [&calls, grid, form, freeForm](TObject*) {
        if (++calls > 1) return;
        lifetime::reach::Fired(true);
        if (freeForm) delete form;
        else delete grid;
      });
      lifetime::reach::Armed(nullptr, t.Object.FullName());
      try {
        SettingObjectWrite(target, p, t.Value);
      } catch (const Exception& x) {
        ADD_FAILURE() << x.Message().toStdString();
      }
      lifetime::reach::Disarmed();
      vcltest::Pump();
      EXPECT_EQ(calls, 1);
      EXPECT_FALSE(alive);
      if (!freeForm) EXPECT_TRUE(formAlive);
      if (formAlive) delete scene.Form;
      vcltest::Pump();
      ++cases;
    }
  }
  EXPECT_GT(cases, 20);
}


// Changes a program makes to the settings objects other than a published
// value of their own: a setting of a part of the object (the auto colour's
// negative numbers), a whole object given to the grid (its Assign), a
// picture given, a button added to a drop-down bar. Each tells the event
// the handler sits on; Reach names it for the reach (another event where
// the handler runs inside that event's call: the bar's buttons tell their
// change through the collection's own notification).
struct TSettingChange {
  const char* Name;
  const char* Reach;
  std::function<void(TKitStringGrid*, TNotifyEvent)> Listen;
  std::function<void(TKitStringGrid*)> Change;
};

QList<TSettingChange> GridSettingChanges() {
  const auto onAutoColor = [](TKitStringGrid* G, TNotifyEvent H) { G->AutoColor()->OnChange = std::move(H); };
  const auto onFilter = [](TKitStringGrid* G, TNotifyEvent H) { G->FilterDropDown()->OnChange = std::move(H); };
  const auto onHeaderButtons = [](TKitStringGrid* G, TNotifyEvent H) {
    G->ControlLook()->DropDownHeader()->OnButtonsChanged = std::move(H);
  };
  const auto onFooterButtons = [](TKitStringGrid* G, TNotifyEvent H) {
    G->ControlLook()->DropDownFooter()->OnButtonsChanged = std::move(H);
  };
  const auto glyph = [](bool Active) {
    return [Active](TKitStringGrid* G) {
      TBitmap picture;
      picture.SetSize(12, 12);
      if (Active) G->FilterDropDown()->SetGlyphActive(&picture);
      else G->FilterDropDown()->SetGlyph(&picture);
    };
  };
  return {
      {"AutoColor.OnChange told by its negative numbers' text colour", "AutoColor.OnChange", onAutoColor,
       [](TKitStringGrid* G) { G->AutoColor()->NegativeNumber()->SetTextColor(clRed); }},
      {"AutoColor.OnChange told by its positive numbers' background", "AutoColor.OnChange", onAutoColor,
       [](TKitStringGrid* G) { G->AutoColor()->PositiveNumber()->SetBkgColor(clYellow); }},
      {"AutoColor.NegativeNumber.OnChange told by its text colour", "AutoColor.NegativeNumber.OnChange",
       [](TKitStringGrid* G, TNotifyEvent H) { G->AutoColor()->NegativeNumber()->OnChange = std::move(H); },
       [](TKitStringGrid* G) { G->AutoColor()->NegativeNumber()->SetTextColor(clRed); }},
      {"ProgressAppearance.OnChange told by a whole look given to the grid", "ProgressAppearance.OnChange",
       [](TKitStringGrid* G, TNotifyEvent H) { G->ProgressAppearance()->OnChange = std::move(H); },
       [](TKitStringGrid* G) {
         TGridProgressAppearance look;
         look.SetCompleteColor(clGreen);
         look.SetShowBorder(true);
         G->SetProgressAppearance(&look);
       }},
      {"FilterDropDown.OnChange told by its glyph", "FilterDropDown.OnChange", onFilter, glyph(false)},
      {"FilterDropDown.OnChange told by its active glyph", "FilterDropDown.OnChange", onFilter, glyph(true)},
      {"ControlLook.DropDownHeader.OnButtonsChanged told by a button added",
       "ControlLook.DropDownHeader.OnButtonsChanged", onHeaderButtons,
       [](TKitStringGrid* G) { G->ControlLook()->DropDownHeader()->Buttons()->Add(); }},
      {"ControlLook.DropDownFooter.OnButtonsChanged told by a button added",
       "ControlLook.DropDownFooter.OnButtonsChanged", onFooterButtons,
       [](TKitStringGrid* G) { G->ControlLook()->DropDownFooter()->Buttons()->Add(); }},
      {"ControlLook.DropDownHeader's buttons told of a button added", "ControlLook.DropDownHeader.Buttons.OnChanged",
       onHeaderButtons, [](TKitStringGrid* G) { G->ControlLook()->DropDownHeader()->Buttons()->Add(); }},
  };
}

TEST(LifetimeGridSettingObjects, AHandlerOnASettingsObjectsChangeByAPartOrAWholeValueThatFreesTheGridOrItsFormEndsIt) {
  int cases = 0;
  for (const TSettingChange& t : GridSettingChanges()) {
    for (const bool freeForm : {false, true}) {
      SCOPED_TRACE((QLatin1String(t.Name) + (freeForm ? QStringLiteral(", the handler frees the form")
                                                      : QStringLiteral(", the handler frees the grid")))
                       .toStdString());
      TSettingScene scene;
      const TComponentGuard formAlive(scene.Form);
      const TComponentGuard alive(scene.Grid);
      ASSERT_TRUE(vcltest::ShowAndActivate(scene.Form));
      int calls = 0;
      TKitStringGrid* grid = scene.Grid;
      TForm* form = scene.Form;
      t.Listen(grid, [&calls, grid, form, freeForm](TObject*) {
        if (++calls > 1) return;
        lifetime::reach::Fired(true);
        if (freeForm) delete form;
        else delete grid;
      });
      lifetime::reach::Armed(nullptr, QLatin1String(t.Reach));
      try {
        t.Change(grid);
      } catch (const Exception& x) {
        ADD_FAILURE() << x.Message().toStdString();
      }
      lifetime::reach::Disarmed();
      vcltest::Pump();
      EXPECT_EQ(calls, 1);
      EXPECT_FALSE(alive);
      if (!freeForm) EXPECT_TRUE(formAlive);
      if (formAlive) delete scene.Form;
      vcltest::Pump();
      ++cases;
    }
  }
  EXPECT_EQ(cases, 2 * GridSettingChanges().size());
}

}  // namespace
