/*
 * Tests TPersistent's Assign and name-path rules and TComponent's ownership. Owners free their
 * components last first. A freed component leaves its owner and is announced through Notification
 * to the components that remain and to free-notification watchers. Names must be identifiers that
 * fit a component stream and are unique among siblings, and TComponentGuard reports whether its
 * component died. TCompProbe writes each removal it hears and its own destruction into a shared
 * QStringList, so tests can check order; the fixture's owner is a probe in a unique_ptr that tests
 * reset to start destruction. A last test reaches TComponent through the class registry and its
 * published Name and Tag.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <memory>
#include <random>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/ComponentGuard.h"
#include "tests/support/TestSupport.h"

// Test classes live at global scope so that ClassName() gives plain names.

// Records notifications and its own destruction in a shared log.
class TCompProbe : public TComponent {
 public:
  TCompProbe(TComponent* AOwner, const QString& AName, QStringList* ALog)
      : TComponent(AOwner), FLog(ALog) {
    // The base constructor has already put the component into AOwner, so the name is checked
    // against its siblings here.
    SetName(AName);
  }
  // Name() is still intact because this body runs before TComponent's own destructor.
  ~TCompProbe() override { FLog->append(QStringLiteral("destroy ") + Name()); }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    // The base handler runs first; the probe only adds its log line.
    TComponent::Notification(AComponent, Operation);
    // A component is told of its own insertion before its constructor named
    // it; only removals are of interest here.
    if (Operation == opRemove) FLog->append(Name() + QStringLiteral(" heard -") + AComponent->Name());
  }

 private:
  QStringList* FLog;
};

class TAssignTarget : public TPersistent {
 public:
  int Value = 0;
};

// Knows how to copy itself into a TAssignTarget (the AssignTo route).
class TAssignSource : public TPersistent {
 public:
  int Value = 7;

 protected:
  // Overriding AssignTo lets TAssignTarget::Assign succeed with no Assign of its own:
  // target.Assign(&source) ends here, and Value becomes 7.
  void AssignTo(TPersistent* Dest) override {
    if (auto* target = dynamic_cast<TAssignTarget*>(Dest)) {
      target->Value = Value;
      return;
    }
    // Any other destination goes to the base, which leads to the EConvertError route the tests
    // check.
    TPersistent::AssignTo(Dest);
  }
};

class TNamedOwner : public TPersistent {
 public:
  // A fixed path, so owned objects show it as their prefix.
  QString GetNamePath() const override { return QStringLiteral("Form1"); }
};

class TOwnedThing : public TPersistent {
 public:
  explicit TOwnedThing(TPersistent* AOwner) : FOwner(AOwner) {}
  // GetOwner supplies the prefix GetNamePath puts before the class name, as in
  // "Form1.TOwnedThing".
  TPersistent* GetOwner() const override { return FOwner; }

 private:
  TPersistent* FOwner;
};

namespace {

using testsupport::MessageOf;

TEST(TPersistentTest, AssignGoesThroughAssignToOrRaises) {
  TAssignSource source;
  TAssignTarget target;
  target.Assign(&source);
  EXPECT_EQ(target.Value, 7);

  EXPECT_EQ(MessageOf([&] { source.Assign(&target); }),
            "EConvertError: Cannot assign a TAssignTarget to a TAssignSource");
  // A null source is reported as "nil".
  EXPECT_EQ(MessageOf([&] { target.Assign(nullptr); }),
            "EConvertError: Cannot assign a nil to a TAssignTarget");
  TComponent component(nullptr);
  // TAssignSource's AssignTo only knows TAssignTarget, so a TComponent target is refused.
  EXPECT_EQ(MessageOf([&] { component.Assign(&source); }),
            "EConvertError: Cannot assign a TAssignSource to a TComponent");
}

TEST(TPersistentTest, NamePathPrefixesTheOwnersPath) {
  TNamedOwner owner;
  TOwnedThing owned(&owner);
  TOwnedThing orphan(nullptr);
  EXPECT_EQ(owned.GetNamePath(), "Form1.TOwnedThing");
  EXPECT_EQ(orphan.GetNamePath(), "TOwnedThing");

  TComponent root(nullptr);
  root.SetName(QStringLiteral("MainForm"));
  // A component's path is its Name, not its class name.
  EXPECT_EQ(root.GetNamePath(), "MainForm");
}

class TComponentTest : public ::testing::Test {
 protected:
  QStringList log;
  // log is declared before owner, so it is destroyed after owner and is still alive for the log
  // lines written during owner's destruction.
  std::unique_ptr<TCompProbe> owner = std::make_unique<TCompProbe>(nullptr, "Owner", &log);
};

TEST_F(TComponentTest, OwnerDeletesItsComponentsLastFirstAndTellsTheRest) {
  // Made with new because the owner takes them and frees them.
  new TCompProbe(owner.get(), "A", &log);
  new TCompProbe(owner.get(), "B", &log);
  new TCompProbe(owner.get(), "C", &log);
  ASSERT_EQ(owner->ComponentCount(), 3);
  // Owner's destructor body logs before TComponent's destructor frees the children, which is why
  // "Owner" comes first in the destruction order.
  owner.reset();

  QStringList destroyed;
  for (const QString& entry : log)
    if (entry.startsWith("destroy ")) destroyed << entry.mid(8);
  EXPECT_EQ(destroyed, QStringList({"Owner", "C", "B", "A"}));
  // Every removal is announced to the components still there.
  EXPECT_TRUE(log.contains("A heard -C"));
  EXPECT_TRUE(log.contains("B heard -C"));
  EXPECT_TRUE(log.contains("A heard -B"));
  // The owner announces C's removal before C's own destructor has run.
  EXPECT_LT(log.indexOf("A heard -C"), log.indexOf("destroy C"));
}

TEST_F(TComponentTest, DeletingAnOwnedComponentLeavesTheOwnerFirst) {
  auto* a = new TCompProbe(owner.get(), "A", &log);
  auto* b = new TCompProbe(owner.get(), "B", &log);
  // Deleting a directly takes it out of its owner, and the owner and sibling hear of it.
  delete a;
  ASSERT_EQ(owner->ComponentCount(), 1);
  EXPECT_EQ(owner->Components(0), b);
  EXPECT_TRUE(log.contains("B heard -A"));
  EXPECT_TRUE(log.contains("Owner heard -A"));
  owner.reset();  // deletes B only; A is not deleted twice
  EXPECT_EQ(log.count("destroy A"), 1);
  EXPECT_EQ(log.count("destroy B"), 1);
}

TEST_F(TComponentTest, ComponentsIsRangeChecked) {
  auto* a = new TCompProbe(owner.get(), "A", &log);
  EXPECT_EQ(owner->Components(0), a);
  // Below zero, one past the end and far past the end are all refused, and the message carries the
  // index.
  for (int index : {-1, 1, 5})
    EXPECT_EQ(MessageOf([&] { owner->Components(index); }),
              QStringLiteral("EListError: List index out of bounds (%1)").arg(index));
}

TEST_F(TComponentTest, FindComponentIgnoresCase) {
  auto* button = new TCompProbe(owner.get(), "Button1", &log);
  new TCompProbe(owner.get(), "Label1", &log);
  // The lookup ignores case.
  EXPECT_EQ(owner->FindComponent("BUTTON1"), button);
  EXPECT_EQ(owner->FindComponent("button1"), button);
  EXPECT_EQ(owner->FindComponent("Button2"), nullptr);
  // An empty name finds nothing.
  EXPECT_EQ(owner->FindComponent(""), nullptr);
}

TEST_F(TComponentTest, NamesMustBeIdentifiers) {
  // Made with an empty name so each SetName below starts from an accepted state.
  auto* c = new TCompProbe(owner.get(), "", &log);
  // Letters, underscores, digits after the first character and the empty name are all accepted,
  // and each is kept exactly as given.
  for (const char* good : {"Edit1", "_x", "a_b_9", "\xC3\x89t\xC3\xA9", ""}) {
    const QString name = QString::fromUtf8(good);
    EXPECT_NO_THROW(c->SetName(name)) << good;
    EXPECT_EQ(c->Name(), name);
  }
  // A leading digit, a space, a hyphen, a dot or a leading space each make the name refused.
  for (const char* bad : {"1abc", "a b", "a-b", "a.b", " x"}) {
    EXPECT_EQ(MessageOf([&] { c->SetName(QString::fromUtf8(bad)); }),
              QStringLiteral("EComponentError: ''%1'' is not a valid component name").arg(bad));
  }
  // Each refused name leaves the last accepted one, here the empty name.
  EXPECT_EQ(c->Name(), "");
}

// A name is written to a component stream as a short string: up to 255
// UTF-8 bytes it is taken, beyond that refused (a component named so could
// not be saved).
TEST_F(TComponentTest, NamesFitAComponentStream) {
  auto* c = new TCompProbe(owner.get(), "", &log);
  struct Case {
    QChar letter;
    int count;
    bool taken;
  };
  // The limit is on UTF-8 bytes, not characters. 255 one-byte letters fit and 256 do not; U+00E9
  // takes two bytes, so 127 give 254 and 128 give 256; U+4E2D takes three, so 85 give 255 and 86
  // give 258.
  for (const Case& k : {Case{u'w', 255, true}, Case{u'w', 256, false}, Case{QChar(0xE9), 127, true},
                        Case{QChar(0xE9), 128, false}, Case{QChar(0x4E2D), 85, true}, Case{QChar(0x4E2D), 86, false}}) {
    const QString name(k.count, k.letter);
    SCOPED_TRACE(name.toUtf8().size());
    // The name is reset so a refused name must leave it empty.
    c->SetName(QString());
    if (k.taken) {
      EXPECT_NO_THROW(c->SetName(name));
      EXPECT_EQ(c->Name(), name);
    } else {
      EXPECT_EQ(MessageOf([&] { c->SetName(name); }),
                QStringLiteral("EComponentError: ''%1'' is not a valid component name").arg(name));
      EXPECT_EQ(c->Name(), QString());
    }
  }
}

TEST_F(TComponentTest, SiblingsCannotShareAName) {
  new TCompProbe(owner.get(), "Button1", &log);
  auto* other = new TCompProbe(owner.get(), "Button2", &log);
  // The duplicate check ignores case, and the refused component keeps its old name.
  EXPECT_EQ(MessageOf([&] { other->SetName("BUTTON1"); }),
            "EComponentError: A component named BUTTON1 already exists");
  EXPECT_EQ(other->Name(), "Button2");
  other->SetName("button2");  // a change of case of its own name is fine
  EXPECT_EQ(other->Name(), "button2");
  // Unowned components are not compared with anything.
  TComponent loose(nullptr);
  EXPECT_NO_THROW(loose.SetName("Button1"));
  // Nor is a duplicate let in by insertion.
  EXPECT_EQ(MessageOf([&] { owner->InsertComponent(&loose); }),
            "EComponentError: A component named Button1 already exists");
  // The refused insertion leaves loose without an owner.
  EXPECT_EQ(loose.Owner(), nullptr);
}

TEST_F(TComponentTest, InsertAndRemoveComponentMoveOwnership) {
  auto* a = new TCompProbe(owner.get(), "A", &log);
  TCompProbe other(nullptr, "Other", &log);
  // InsertComponent first takes a from its previous owner, and that owner hears of the removal.
  other.InsertComponent(a);  // taken from its first owner
  EXPECT_EQ(a->Owner(), &other);
  EXPECT_EQ(owner->ComponentCount(), 0);
  EXPECT_EQ(other.ComponentCount(), 1);
  EXPECT_TRUE(log.contains("Owner heard -A"));

  other.RemoveComponent(a);
  EXPECT_EQ(a->Owner(), nullptr);
  EXPECT_EQ(other.ComponentCount(), 0);
  // a is unowned now, so the test must free it.
  std::unique_ptr<TCompProbe> held(a);  // now the caller's

  owner->RemoveComponent(held.get());  // not its owner: nothing happens
  EXPECT_EQ(held->Owner(), nullptr);
}

TEST_F(TComponentTest, ComponentIndexMovesWithinTheOwner) {
  auto* a = new TCompProbe(owner.get(), "A", &log);
  auto* b = new TCompProbe(owner.get(), "B", &log);
  auto* c = new TCompProbe(owner.get(), "C", &log);
  EXPECT_EQ(b->ComponentIndex(), 1);
  // Moving C to the front shifts A and B down by one.
  c->SetComponentIndex(0);
  EXPECT_EQ(owner->Components(0), c);
  EXPECT_EQ(owner->Components(1), a);
  EXPECT_EQ(owner->Components(2), b);
  // A component without an owner reports index -1.
  EXPECT_EQ(owner->ComponentIndex(), -1);
}

TEST_F(TComponentTest, FreeNotificationReachesUnrelatedComponents) {
  auto watched = std::make_unique<TCompProbe>(nullptr, "Watched", &log);
  auto watcher = std::make_unique<TCompProbe>(nullptr, "Watcher", &log);
  // Links two unowned components that share no owner, and marks the watched one with
  // csFreeNotification.
  watched->FreeNotification(watcher.get());
  EXPECT_TRUE(watched->ComponentState().Contains(csFreeNotification));
  watched.reset();
  EXPECT_TRUE(log.contains("Watcher heard -Watched"));
  // Once its only link has died, Watcher no longer carries csFreeNotification.
  EXPECT_FALSE(watcher->ComponentState().Contains(csFreeNotification));
  log.clear();
  watcher.reset();  // must not reach the component that is gone
  EXPECT_EQ(log, QStringList({"destroy Watcher"}));
}

TEST_F(TComponentTest, FreeNotificationWorksBothWaysAndCanBeWithdrawn) {
  auto first = std::make_unique<TCompProbe>(nullptr, "First", &log);
  auto second = std::make_unique<TCompProbe>(nullptr, "Second", &log);
  // The link works both ways: first asked to hear of second, yet first also hears second's death.
  first->FreeNotification(second.get());
  second.reset();
  EXPECT_TRUE(log.contains("First heard -Second"));

  auto third = std::make_unique<TCompProbe>(nullptr, "Third", &log);
  first->FreeNotification(third.get());
  // Withdrawing removes the link both ways, so neither destruction is heard by the other.
  first->RemoveFreeNotification(third.get());
  log.clear();
  third.reset();
  first.reset();
  EXPECT_EQ(log, QStringList({"destroy Third", "destroy First"}));
}

TEST_F(TComponentTest, GuardTellsWhetherTheComponentWasFreedMeanwhile) {
  // Freed on its own, by its owner, or never: each guard knows, and a guard
  // that outlives its component or goes first leaves nothing behind.
  auto* own = new TCompProbe(owner.get(), "Own", &log);
  auto* child = new TCompProbe(owner.get(), "Child", &log);
  auto* kept = new TCompProbe(owner.get(), "Kept", &log);
  // The guards are made while all three components live.
  const TComponentGuard ownGuard(own), childGuard(child);
  {
    const TComponentGuard keptGuard(kept);
    EXPECT_TRUE(keptGuard);
    EXPECT_EQ(keptGuard.Get(), kept);
  }
  // A guard converts to true while its component lives.
  EXPECT_TRUE(ownGuard && childGuard);
  delete own;
  EXPECT_TRUE(ownGuard.Freed());
  EXPECT_EQ(ownGuard.Get(), nullptr);
  EXPECT_FALSE(childGuard.Freed());
  // Child dies with its owner, and its guard notices that as well.
  owner.reset();
  EXPECT_TRUE(childGuard.Freed());
  // A guard made on null converts to false.
  EXPECT_FALSE(TComponentGuard(nullptr));
  // "Kept" died after its guard: it told no watcher that is gone (the
  // address sanitizer would see the freed one).
  EXPECT_TRUE(log.contains("destroy Kept"));
}

// Guards made and dropped in any order, several on one component, their
// components freed in between, on their own or with their owner: each guard
// reads as freed exactly when its component died while it lived.
TEST_F(TComponentTest, GuardsInAnyOrderEachKnowTheirOwnComponent) {
  // A fixed seed, so a failure repeats on every run with the same sequence.
  std::mt19937 random(20261213);
  for (int round = 0; round < 200; ++round) {
    auto form = std::make_unique<TComponent>(nullptr);
    std::vector<TComponent*> components;  // nullptr once freed
    // The first four are owned by form and the last two are not, so both kinds of death occur.
    for (int i = 0; i < 6; ++i) components.push_back(new TComponent(i < 4 ? form.get() : nullptr));
    struct TWatch {
      std::unique_ptr<TComponentGuard> Guard;
      int Watched;
    };
    std::vector<TWatch> watches;
    for (int step = 0; step < 40; ++step) {
      // 0 makes a guard on a random slot, which may already be null; 1 drops a random guard; 2
      // frees a random slot, where deleting an already null slot does nothing.
      const int what = int(random() % 3);
      if (what == 0) {
        const int c = int(random() % components.size());
        watches.push_back({std::make_unique<TComponentGuard>(components[c]), c});
      } else if (what == 1 && !watches.empty()) {
        watches.erase(watches.begin() + random() % watches.size());
      } else if (what == 2) {
        const int c = int(random() % components.size());
        delete components[c];
        components[c] = nullptr;
      }
      // After each step every guard must give exactly the model's pointer: the live component, or
      // null once it was freed.
      for (const TWatch& w : watches)
        ASSERT_EQ(w.Guard->Get(), components[w.Watched]) << "round " << round << ", step " << step;
    }
    form.reset();  // frees the owned ones still alive
    // The model marks the owned ones freed, matching what form.reset did.
    for (int i = 0; i < 4; ++i) components[i] = nullptr;
    for (const TWatch& w : watches) ASSERT_EQ(w.Guard->Get(), components[w.Watched]) << "round " << round;
    for (int i = 4; i < 6; ++i) delete components[i];
    // All six components are dead now, so every remaining guard must report Freed.
    for (const TWatch& w : watches) ASSERT_TRUE(w.Guard->Freed()) << "round " << round;
  }
}

TEST_F(TComponentTest, StateTagAndDestroyingFlag) {
  auto* a = new TCompProbe(owner.get(), "A", &log);
  EXPECT_TRUE(a->ComponentState().Empty());
  a->SetComponentStateFlag(csLoading, true);
  a->SetComponentStateFlag(csReading, true);
  EXPECT_EQ(a->ComponentState(), (TComponentState{csLoading, csReading}));
  // Loaded clears csLoading only; csReading stays.
  a->Loaded();
  EXPECT_EQ(a->ComponentState(), TComponentState{csReading});
  // Setting designing on the owner also reaches its owned component.
  owner->SetDesigning(true);
  EXPECT_TRUE(a->ComponentState().Contains(csDesigning));
  // The destroying flag set on the owner also reaches its owned component.
  owner->Destroying();
  EXPECT_TRUE(a->ComponentState().Contains(csDestroying));
  a->SetTag(-42);
  EXPECT_EQ(a->Tag(), -42);
}

}  // namespace

namespace {

TEST(TClassesReflectionTest, ComponentsPublishNameAndTag) {
  TComponent owner(nullptr);
  // The registry lookup ignores case.
  const TClassInfo* info = FindClass("tcomponent");
  ASSERT_EQ(info, ClassInfo<TComponent>());
  // CreateOwned builds the new instance inside the given owner.
  auto* child = dynamic_cast<TComponent*>(info->CreateOwned(&owner));
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->Owner(), &owner);

  SetStrProp(child, "Name", "Child1");
  SetInt64Prop(child, "Tag", 12);
  EXPECT_EQ(child->Name(), "Child1");
  EXPECT_EQ(GetInt64Prop(child, "Tag"), 12);
  // Setting Name through the published property still goes through SetName's identifier check.
  EXPECT_EQ(MessageOf([&] { SetStrProp(child, "Name", "9lives"); }),
            "EComponentError: ''9lives'' is not a valid component name");
  // Name is not stored as an ordinary property; a stream carries the name next to the class name
  // instead.
  EXPECT_FALSE(IsStoredProp(child, "Name"));

  for (const char* name : {"TPersistent", "TCollection", "TOwnedCollection", "TCollectionItem", "TStrings",
                           "TStringList", "TList", "TObjectList"})
    EXPECT_NE(GetClass(name), nullptr) << name;
  std::unique_ptr<TObject> list = FindClass("TStringList")->Create();
  EXPECT_NE(dynamic_cast<TStringList*>(list.get()), nullptr);
  // ClassParent follows the registered class hierarchy.
  EXPECT_EQ(GetClass("TStringList")->ClassParent(), ClassInfo<TStrings>());
}

}  // namespace
