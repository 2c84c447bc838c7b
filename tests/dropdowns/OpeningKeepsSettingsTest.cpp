// An opening and a closing leave a drop-down's settings as the program set
// them: a generated check over every creatable drop-down class (found by
// reflection), with its defaults and with each of its published Boolean
// settings turned over (the options that change what the pop-up shows and
// how it is measured), opened and closed both accepted and cancelled. Every
// published setting, and those of its nested objects one level down, must
// read the same afterwards; the value a drop-down holds is not a setting
// (the value-kept walk holds those).

#include <QStringList>
#include <vector>

#include "dropdowns/KitMemberDropDowns.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/TypInfo.h"
#include "tests/dropdowns/DropDownTestSupport.h"

using namespace vcltest;
using namespace droptest;

namespace {

// What an opening may change by rule: the value and what tells it.
bool IsValue(const QString& Name) {
  static const QStringList values{QStringLiteral("Text"),          QStringLiteral("Time"),
                                  QStringLiteral("ItemIndex"),     QStringLiteral("SelectedColor"),
                                  QStringLiteral("Position"),      QStringLiteral("Value"),
                                  QStringLiteral("FloatValue"),    QStringLiteral("Modified")};
  return values.contains(Name);
}

// What an opening changes by rule: the grid drop-down whose grid the
// program fills (UseItems off) takes a column for each of the grid's.
bool ChangedByRule(TKitCustomDropDown* D, const QString& Setting) {
  if (Setting.startsWith(QStringLiteral("Columns#")) && D->ClassName() == QStringLiteral("TKitGridDropDown"))
    return !GetOrdProp(D, QStringLiteral("UseItems"));
  return false;
}

class OpeningKeepsSettings : public DropDownFormTest {
 public:
  // The creatable controls whose instances are drop-downs.
  std::vector<const TClassInfo*> DropDownClasses() {
    const TClassInfo* component = ClassInfo<TComponent>();
    std::vector<const TClassInfo*> out;
    for (const TClassInfo* cls : GetClassList()) {
      if (!cls->InheritsFrom(component) || !cls->CanCreate() || !cls->TakesOwner() || cls == component) continue;
      TComponent* made = nullptr;
      try {
        made = static_cast<TComponent*>(cls->CreateOwned(Form.get()));
      } catch (const Exception&) {
        continue;
      }
      if (dynamic_cast<TKitCustomDropDown*>(made)) out.push_back(cls);
      delete made;
    }
    return out;
  }

  TKitCustomDropDown* Place(const TClassInfo* Class) {
    auto* d = static_cast<TKitCustomDropDown*>(Class->CreateOwned(Form.get()));
    d->SetParent(Form.get());
    d->SetBounds(80, 120, 180, 21);
    d->SetTabStop(true);
    d->SetFocus();
    Pump();
    return d;
  }

  // Every published setting of D, and of its nested objects one level down.
  static QStringList Settings(TObject* D, const QString& Prefix = QString(), int Depth = 1) {
    QStringList s;
    for (const TPropInfo* p : GetPropList(D)) {
      if (p->Kind() == tkMethod || !p->HasGetter()) continue;
      if (Prefix.isEmpty() && IsValue(p->Name())) continue;
      const QString name = Prefix + p->Name();
      if (p->Kind() == tkClass) {
        TObject* o = GetObjectProp(D, p);
        if (auto* c = dynamic_cast<TComponent*>(o)) s << name + QStringLiteral("=@") + c->Name();
        else if (auto* lines = dynamic_cast<TStrings*>(o)) s << name + QStringLiteral("=[") + lines->Text() + u']';
        else if (auto* items = dynamic_cast<TCollection*>(o)) s << name + QStringLiteral("#%1").arg(items->Count());
        else if (o && Depth > 0 && ClassInfoOf(o)) s << Settings(o, name + u'.', Depth - 1);
        continue;
      }
      s << name + u'=' + GetPropValue(D, p).toString();
    }
    return s;
  }

  static QString Diff(const QStringList& A, const QStringList& B) {
    QStringList out;
    for (int i = 0; i < std::min(A.size(), B.size()); ++i)
      if (A[i] != B[i]) out << A[i] + QStringLiteral(" -> ") + B[i];
    if (A.size() != B.size()) out << QStringLiteral("%1 settings -> %2").arg(A.size()).arg(B.size());
    return out.join(QStringLiteral("; "));
  }
};

}  // namespace

TEST_F(OpeningKeepsSettings, OpeningAndClosingLeaveEveryPublishedSettingOfEveryDropDown) {
  int classes = 0, openings = 0;
  for (const TClassInfo* cls : DropDownClasses()) {
    ++classes;
    SCOPED_TRACE(cls->ClassName().toStdString());
    // The Boolean settings to turn over, read from a fresh control.
    QStringList options{QString()};
    {
      TKitCustomDropDown* d = Place(cls);
      for (const TPropInfo* p : GetPropList(d))
        if (p->Kind() == tkEnumeration && p->TypeName() == QStringLiteral("Boolean") && p->HasSetter() &&
            !IsValue(p->Name()))
          options << p->Name();
      delete d;
    }
    for (const QString& option : options) {
      for (const bool cancel : {false, true}) {
        const QString where = (option.isEmpty() ? QStringLiteral("defaults") : option + QStringLiteral(" turned over")) +
                              (cancel ? QStringLiteral(", cancelled") : QStringLiteral(", accepted"));
        SCOPED_TRACE(where.toStdString());
        TKitCustomDropDown* d = Place(cls);
        const TComponentGuard alive(d);
        if (!option.isEmpty()) SetOrdProp(d, option, GetOrdProp(d, option) ? 0 : 1);
        Pump();
        const QStringList before = Settings(d);
        // Twice: the second opening measures after the first one's close.
        for (int round = 0; round < 2 && alive; ++round) {
          d->ShowDropDown();
          Pump();
          if (alive && d->DroppedDown()) ++openings;
          if (alive) d->HideDropDown(cancel);
          Pump();
        }
        ASSERT_TRUE(alive);
        QStringList after = Settings(d);
        for (int i = 0; i < std::min(before.size(), after.size()); ++i)
          if (before[i] != after[i] && ChangedByRule(d, before[i])) after[i] = before[i];
        EXPECT_TRUE(after == before) << "the opening changed: " << Diff(before, after).toStdString();
        delete d;
        Clock->Advance(1000);
        Pump();
      }
    }
  }
  EXPECT_GE(classes, 10);
  EXPECT_GT(openings, classes);
}
