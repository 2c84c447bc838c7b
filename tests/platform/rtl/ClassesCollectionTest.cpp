/*
 * Exercises the collection classes through small subclasses: TColItem copies its Caption in Assign
 * and exposes Changed, TRecordingCollection logs every Notify and Update call with the item's
 * caption at that moment, and TPanelOwner gives an owned collection a named component so name
 * paths can be checked. The tests add, insert, move, delete and copy items and then check order,
 * IDs, range errors, the order of notifications and the holding back of updates between
 * BeginUpdate and EndUpdate. A last test checks what Add and Insert return when a callback frees
 * the collection.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

#include "platform/rtl/Classes.h"
#include "tests/support/TestSupport.h"

class TColItem : public TCollectionItem {
 public:
  explicit TColItem(TCollection* Collection) : TCollectionItem(Collection) {}
  QString Caption = QStringLiteral("built");

  // Copies only from another TColItem. Any other source goes to the base Assign, which
  // AssignCopiesEveryItem shows raising EConvertError for a TComponent.
  void Assign(TPersistent* Source) override {
    if (auto* item = dynamic_cast<TColItem*>(Source)) {
      Caption = item->Caption;
      return;
    }
    TCollectionItem::Assign(Source);
  }
  // Exposes the protected Changed. As UpdatesWaitForTheOutermostEndUpdate shows, Changed(false)
  // gives an Update for this item and Changed(true) an Update with no item, logged as "update
  // all".
  void Touch(bool AllItems) { Changed(AllItems); }
};

class TNamedColItem : public TColItem {
 public:
  using TColItem::TColItem;
  // Returns Caption, whereas a plain TColItem reports its class name as its DisplayName.
  QString DisplayName() const override { return Caption; }
};

// Records what the collection is told, with the state of each item then.
class TRecordingCollection : public TCollection {
 public:
  TRecordingCollection() : TCollection(CollectionItemClassOf<TColItem>()) {}
  // Clearing here, before the TCollection destructor runs, lets the item removals still reach this
  // class's Notify and Update overrides. Virtual calls made from the base destructor would not
  // reach them.
  ~TRecordingCollection() override { Clear(); }
  QStringList Log;

 protected:
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override {
    // Indexed directly by Action, so these strings must follow the order of the
    // TCollectionNotification values.
    static const char* names[] = {"added", "extracting", "deleting"};
    auto* item = dynamic_cast<TColItem*>(Item);
    // The caption is read through dynamic_cast, so an item whose TColItem part did not yet exist
    // would log "unbuilt". The tests expect "built", which shows each item is complete before it
    // is announced.
    Log << QStringLiteral("%1 #%2 %3").arg(names[Action]).arg(Item->ID()).arg(item ? item->Caption : "unbuilt");
  }
  void Update(TCollectionItem* Item) override {
    // A null Item stands for an update of the whole collection.
    Log << (Item ? QStringLiteral("update #%1").arg(Item->ID()) : QStringLiteral("update all"));
  }
};

class TPanelOwner : public TComponent {
 public:
  TPanelOwner() : TComponent(nullptr) {
    SetName("Panel1");
    // PropName is what GetNamePath puts after the owner's name, giving "Panel1.Items".
    Items->SetPropName("Items");
  }
  // Default member initializers run before the constructor body, so Items already exists when the
  // constructor calls SetPropName.
  std::unique_ptr<TOwnedCollection> Items = TOwnedCollection::Create<TColItem>(this);
};

namespace {

using testsupport::MessageOf;

QStringList Captions(const TCollection& c) {
  QStringList result;
  // The static_cast assumes every item is a TColItem, which holds for each collection these tests
  // build.
  for (int i = 0; i < c.Count(); ++i) result << static_cast<TColItem*>(c.Items(i))->Caption;
  return result;
}

TEST(TCollectionTest, AddInsertDeleteAndIDs) {
  auto items = TCollection::Create<TColItem>();
  for (const char* caption : {"a", "b", "c"}) static_cast<TColItem*>(items->Add())->Caption = caption;
  static_cast<TColItem*>(items->Insert(1))->Caption = "x";
  EXPECT_EQ(Captions(*items), QStringList({"a", "x", "b", "c"}));
  // ID 3 because a, b and c took IDs 0, 1 and 2 and x was created fourth. IDs follow creation
  // order, not position.
  EXPECT_EQ(items->Items(1)->ID(), 3);
  EXPECT_EQ(items->Items(1)->Index(), 1);
  EXPECT_EQ(items->Items(0)->Collection(), items.get());

  items->Delete(0);
  EXPECT_EQ(Captions(*items), QStringList({"x", "b", "c"}));
  // After "a" (ID 0) is deleted, ID 2 still finds "c", now at index 2, and ID 0 finds nothing.
  EXPECT_EQ(items->FindItemID(2), items->Items(2));
  EXPECT_EQ(items->FindItemID(0), nullptr);
  EXPECT_EQ(items->Add()->ID(), 4);  // IDs are not reused
  items->Clear();
  EXPECT_EQ(items->Count(), 0);
}

TEST(TCollectionTest, IndexesAreRangeChecked) {
  auto items = TCollection::Create<TColItem>();
  items->Add();
  // For a one-item list, Items and Delete accept only 0 and Insert accepts 0 or 1. Each case lies
  // just outside those ranges.
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"Items(-1)", [&] { items->Items(-1); }},
      {"Items(1)", [&] { items->Items(1); }},
      {"Delete(1)", [&] { items->Delete(1); }},
      {"Insert(2)", [&] { items->Insert(2); }},
      {"SetIndex(3)", [&] { items->Items(0)->SetIndex(3); }},
  };
  for (const auto& [name, action] : cases) {
    const QString message = MessageOf(action);
    EXPECT_TRUE(message.startsWith("EListError: List index out of bounds (")) << name << ": " << message.toStdString();
  }
  EXPECT_EQ(items->Count(), 1);  // a refused Insert adds nothing
}

TEST(TCollectionTest, SetIndexAndSetCollectionMoveItems) {
  auto first = TCollection::Create<TColItem>();
  auto second = TCollection::Create<TColItem>();
  for (const char* caption : {"a", "b", "c"}) static_cast<TColItem*>(first->Add())->Caption = caption;
  // Moving the last item to the front shifts the others up: a, b, c becomes c, a, b.
  first->Items(2)->SetIndex(0);
  EXPECT_EQ(Captions(*first), QStringList({"c", "a", "b"}));

  first->Items(1)->SetCollection(second.get());
  EXPECT_EQ(Captions(*first), QStringList({"c", "b"}));
  EXPECT_EQ(Captions(*second), QStringList({"a"}));

  TCollectionItem* loose = second->Items(0);
  // With no collection the item belongs to no list, so Index is -1 and the test must free it
  // itself.
  loose->SetCollection(nullptr);
  EXPECT_EQ(second->Count(), 0);
  EXPECT_EQ(loose->Index(), -1);
  std::unique_ptr<TCollectionItem> held(loose);  // the caller's now
  // Without a collection the name path is the class name alone.
  EXPECT_EQ(held->GetNamePath(), "TColItem");
}

TEST(TCollectionTest, NotificationsComeWithFullyBuiltItems) {
  TRecordingCollection items;
  items.Add();
  items.Add();
  // Each Add gives its own "added" followed by an update of everything. IDs start at 0.
  EXPECT_EQ(items.Log, QStringList({"added #0 built", "update all", "added #1 built", "update all"}));

  items.Log.clear();
  items.Delete(0);
  // Delete announces deleting before extracting, then an overall update. The item is still whole
  // at both announcements.
  EXPECT_EQ(items.Log, QStringList({"deleting #0 built", "extracting #0 built", "update all"}));

  items.Log.clear();
  delete items.Items(0);  // an item deleted on its own leaves the collection
  ASSERT_EQ(items.Log.size(), 2);
  EXPECT_TRUE(items.Log[0].startsWith("extracting #1"));
  EXPECT_EQ(items.Log[1], "update all");
  EXPECT_EQ(items.Count(), 0);
}

TEST(TCollectionTest, UpdatesWaitForTheOutermostEndUpdate) {
  TRecordingCollection items;
  auto* item = static_cast<TColItem*>(items.Add());
  items.Log.clear();
  item->Touch(false);
  item->Touch(true);
  // Changed(false) names the item and Changed(true) names none.
  EXPECT_EQ(items.Log, QStringList({QStringLiteral("update #%1").arg(item->ID()), "update all"}));

  items.Log.clear();
  // Updates are held until the outermost EndUpdate. The added notification is not held back, and
  // the held item update collapses into one "update all".
  items.BeginUpdate();
  items.BeginUpdate();
  items.Add();
  item->Touch(false);
  items.EndUpdate();
  EXPECT_EQ(items.Log, QStringList({"added #1 built"}));
  items.EndUpdate();
  EXPECT_EQ(items.Log, QStringList({"added #1 built", "update all"}));
  EXPECT_EQ(items.UpdateCount(), 0);
}

TEST(TCollectionTest, AssignCopiesEveryItem) {
  auto source = TCollection::Create<TColItem>();
  for (const char* caption : {"one", "two"}) static_cast<TColItem*>(source->Add())->Caption = caption;
  auto copy = TCollection::Create<TColItem>();
  // This extra item does not survive: Assign replaces the items, and the copy ends with exactly
  // the source's two.
  copy->Add();
  copy->Assign(source.get());
  EXPECT_EQ(Captions(*copy), QStringList({"one", "two"}));

  TComponent component(nullptr);
  // The message names the source class first and then the target's class.
  EXPECT_EQ(MessageOf([&] { copy->Assign(&component); }),
            "EConvertError: Cannot assign a TComponent to a TCollection");
  EXPECT_EQ(MessageOf([&] { copy->Items(0)->Assign(&component); }),
            "EConvertError: Cannot assign a TComponent to a TColItem");
}

TEST(TCollectionTest, OwnedCollectionNamesAndDisplayNames) {
  TPanelOwner panel;
  TCollectionItem* item = panel.Items->Add();
  // The collection's owner is the component, while the item's GetOwner is the collection itself.
  // Name paths therefore run component, property name, item index.
  EXPECT_EQ(panel.Items->Owner(), &panel);
  EXPECT_EQ(item->GetOwner(), panel.Items.get());
  EXPECT_EQ(panel.Items->GetNamePath(), "Panel1.Items");
  EXPECT_EQ(item->GetNamePath(), "Panel1.Items[0]");
  // TColItem does not override DisplayName, so it reports its class name.
  EXPECT_EQ(item->DisplayName(), "TColItem");

  auto plain = TCollection::Create<TNamedColItem>();
  auto* named = static_cast<TNamedColItem*>(plain->Add());
  named->Caption = "Gradient stop";
  // A collection without an owner has only its class name as its path.
  EXPECT_EQ(plain->GetNamePath(), "TCollection");
  EXPECT_EQ(named->DisplayName(), "Gradient stop");
}

}  // namespace

// A program told of a new item (the collection's Update, or its
// notification) may free the collection, and the item with it: Add and
// Insert then give no item, rather than the freed one.
TEST(ClassesCollection, AnItemWhoseAnnouncementFreesTheCollectionIsNone) {
  // Both overrides delete this from inside a callback that Add or Insert is making, so those calls
  // must notice and return nullptr.
  class TFreeingCollection : public TCollection {
   public:
    TFreeingCollection() : TCollection(CollectionItemClassOf<TColItem>()) {}
    bool FreeOnUpdate = false;
    bool FreeOnAdded = false;

   protected:
    void Notify(TCollectionItem* Item, TCollectionNotification Action) override {
      if (Action == cnAdded && FreeOnAdded) delete this;
    }
    void Update(TCollectionItem*) override {
      if (FreeOnUpdate) delete this;
    }
  };
  // Four runs: freed from Update or from the cnAdded notification, by Add or by Insert.
  for (const bool onUpdate : {false, true})
    for (const bool insert : {false, true}) {
      SCOPED_TRACE(std::string(onUpdate ? "freed on its update" : "freed on its notification") +
                   (insert ? ", inserted" : ", added"));
      // Made with new because it deletes itself during the run.
      auto* c = new TFreeingCollection;
      c->Add();
      c->Add();
      (onUpdate ? c->FreeOnUpdate : c->FreeOnAdded) = true;
      TCollectionItem* item = insert ? c->Insert(1) : c->Add();
      EXPECT_EQ(item, nullptr);
    }
  // Left alone, the collection gives the item it made.
  TFreeingCollection kept;
  kept.Add();
  TCollectionItem* second = kept.Insert(0);
  ASSERT_NE(second, nullptr);
  // Insert(0) with one item puts the new item in front.
  EXPECT_EQ(second->Index(), 0);
  EXPECT_EQ(kept.Count(), 2);
}
