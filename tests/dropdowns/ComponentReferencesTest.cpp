// References from one component to another. Every published property of
// every component class the program holds (found through the class
// registry, not from a list) that refers to another component is set, the
// referenced component is freed, and the reference must be gone; the owner
// is then painted, opened (a drop-down), streamed and freed. The public
// references no table publishes are listed below (PublicReferenceCases);
// ComponentReferenceListTest.cpp holds them against every reference the
// code keeps (scripts/component-references). And a pop-up's
// bar rebuilt from a handler of its own button's click is rebuilt after
// the click has returned, not under it.

#include <QImage>
#include <algorithm>
#include <functional>
#include <iostream>
#include <vector>

#include "dropdowns/DropDownBars.h"
#include "dropdowns/KitCalculatorDropDown.h"
#include "dropdowns/KitDetailDropDown.h"
#include "dropdowns/KitGridDropDown.h"
#include "dropdowns/KitImagePickerDropDown.h"
#include "dropdowns/KitMemberDropDowns.h"
#include "dropdowns/KitMultiColumnDropDown.h"
#include "grid/model/KitGridSearchControls.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "tests/dropdowns/DropDownTestSupport.h"
#include "tests/dropdowns/PublicReferences.h"

using namespace vcltest;
using namespace droptest;

namespace {

// Learns through the free notification when a component goes.
class TLifeWatch : public TComponent {
 public:
  explicit TLifeWatch(TComponent* Watched) : TComponent(nullptr), FWatched(Watched) { Watched->FreeNotification(this); }
  ~TLifeWatch() override {
    if (FWatched) FWatched->RemoveFreeNotification(this);
  }
  bool Gone() const { return FWatched == nullptr; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FWatched) FWatched = nullptr;
  }

 private:
  TComponent* FWatched;
};

// A form class (a window of its own, not made on another form).
bool IsFormClass(const TClassInfo* Class) {
  for (const TClassInfo* c = Class; c; c = c->ClassParent())
    if (c->ClassName() == QStringLiteral("TCustomForm") || c->ClassName() == QStringLiteral("TForm")) return true;
  return false;
}

class ComponentReferencesTest : public DropDownFormTest {
 public:
  // The creatable component class nearest below Target (itself when it can
  // be created), with an owner: what a reference of that type is set to.
  static const TClassInfo* Referable(const TClassInfo* Target) {
    const TClassInfo* component = ClassInfo<TComponent>();
    const TClassInfo* best = nullptr;
    int bestDepth = 0;
    for (const TClassInfo* c : GetClassList()) {
      if (!c->InheritsFrom(Target) || !c->InheritsFrom(component) || !c->CanCreate() || !c->TakesOwner()) continue;
      // Forms are windows of their own: a reference to a control gets a
      // control on the form.
      if (IsFormClass(c) && !IsFormClass(Target)) continue;
      int depth = 0;
      for (const TClassInfo* p = c; p && p != Target; p = p->ClassParent()) ++depth;
      if (!best || depth < bestDepth || (depth == bestDepth && c->ClassName() < best->ClassName())) {
        best = c;
        bestDepth = depth;
      }
    }
    return best;
  }

  // A component of Class on the form (a control: shown on it).
  TComponent* Place(const TClassInfo* Class, const QString& Name) {
    auto* c = static_cast<TComponent*>(Class->CreateOwned(Form.get()));
    c->SetName(Name);
    if (auto* control = dynamic_cast<TControl*>(c)) {
      if (!dynamic_cast<TCustomForm*>(c)) {
        control->SetParent(Form.get());
        control->SetBounds(10, 140, 120, 60);
      }
    }
    if (auto* images = dynamic_cast<TCustomImageList*>(c)) {
      TBitmap bitmap;
      bitmap.SetSize(images->Width(), images->Height());
      bitmap.Canvas()->Brush()->SetColor(clRed);
      bitmap.Canvas()->FillRect(TRect(0, 0, images->Width(), images->Height()));
      images->Add(&bitmap, nullptr);
    }
    return c;
  }

  // Paints, opens (a drop-down), streams and frees Owner.
  void Exercise(TComponent* Owner) {
    if (auto* control = dynamic_cast<TControl*>(Owner)) {
      if (control->Visible() && control->Parent()) control->Repaint();
      Pump();
    }
    if (auto* drop = dynamic_cast<TKitCustomDropDown*>(Owner)) {
      if (drop->Enabled() && drop->Visible()) {
        drop->ShowDropDown();
        Pump();
        if (drop->DroppedDown() && drop->Popup()) {
          drop->Popup()->Repaint();
          Pump();
        }
        drop->HideDropDown(true);
        Pump();
        Clock->Advance(1000);
      }
    }
    // Streamed as a form file holds it (a class this program never
    // registered by name cannot be written: noted, not a reference fault).
    try {
      TMemoryStream stream;
      stream.WriteComponent(Owner);
      EXPECT_GT(stream.Size(), 0);
    } catch (const EClassNotFound& e) {
      Unstreamable << Owner->ClassName() + QStringLiteral(" (") + e.Message() + u')';
    }
    delete Owner;
    Pump();
  }
  QStringList Unstreamable;

  // Opens a drop-down once (its pop-up takes up what it refers to).
  void OpenOnce(TComponent* Owner) {
    auto* drop = dynamic_cast<TKitCustomDropDown*>(Owner);
    if (!drop || !drop->Enabled()) return;
    drop->ShowDropDown();
    Pump();
    drop->HideDropDown(true);
    Pump();
    Clock->Advance(1000);
  }
};

}  // namespace

TEST_F(ComponentReferencesTest, EveryPublishedReferenceIsClearedWhenItsComponentGoes) {
  const TClassInfo* component = ClassInfo<TComponent>();
  QStringList checked, notTaken, dangling;
  QStringList classes;
  for (const TClassInfo* cls : GetClassList()) {
    if (!cls->InheritsFrom(component) || !cls->CanCreate() || !cls->TakesOwner()) continue;
    // The program's forms are not made on another form.
    if (IsFormClass(cls)) continue;
    for (const TPropInfo* prop : cls->PropList()) {
      if (prop->Kind() != tkClass || !prop->HasGetter() || !prop->HasSetter()) continue;
      const TClassInfo* target = prop->PropType()->ClassType();
      // Persistents the owner holds itself (fonts, lists, appearances) are
      // copied in, not referred to.
      if (!target || !target->InheritsFrom(component)) continue;
      const TClassInfo* made = Referable(target);
      const QString name = cls->ClassName() + u'.' + prop->Name();
      if (!made) {
        notTaken << name + QStringLiteral(" (nothing to refer to)");
        continue;
      }
      SCOPED_TRACE(name.toStdString());
      if (!classes.contains(cls->ClassName())) classes << cls->ClassName();
      TComponent* owner = Place(cls, QStringLiteral("sweepOwner"));
      TComponent* referred = Place(made, QStringLiteral("sweepReferred"));
      try {
        prop->SetObject(owner, referred);
      } catch (const Exception&) {
      }
      if (prop->GetObject(owner) != referred) {
        // A setter that copies or refuses: no reference is kept.
        notTaken << name;
        delete referred;
        delete owner;
        Pump();
        continue;
      }
      checked << name;
      try {
        OpenOnce(owner);
        TLifeWatch life(owner);
        delete referred;
        Pump();
        // A component that goes with the one it refers to (a page of a
        // page control) leaves nothing to refer from.
        if (life.Gone()) continue;
        if (prop->GetObject(owner) != nullptr) dangling << name;
        Exercise(owner);
      } catch (const Exception& e) {
        ADD_FAILURE() << name.toStdString() << ": " << e.Message().toStdString();
      }
    }
  }
  EXPECT_TRUE(dangling.isEmpty()) << "references left to a freed component: " << dangling.join(u", ").toStdString();
  // The sweep reached the drop-downs' references and those of the library
  // under them (not a sweep of nothing).
  for (const char* must : {"TKitDetailDropDown.Images", "TKitImagePickerDropDown.Images", "TKitMemoDropDown.MemoPopup",
                           "TKitDropDown.Images", "TKitGridDropDown.GridImages"})
    EXPECT_TRUE(checked.contains(QString::fromLatin1(must))) << must;
  EXPECT_GE(classes.size(), 20) << classes.join(u", ").toStdString();
  std::cout << "references checked: " << checked.join(u", ").toStdString() << "\n";
  std::cout << "references checked: " << checked.size() << " in " << classes.size()
            << " classes; not kept by their setters: " << notTaken.join(u", ").toStdString()
            << "; not streamed here: " << Unstreamable.join(u", ").toStdString() << "\n";
}

// One component referred to by two properties: both set, the drop-down
// opened (its pop-up takes the references up), one property cleared, the
// component freed. The other property must let go of it too: clearing one
// reference must not quietly undo the notice the other relies on. The
// referred component has an owner of its own, not the form, so its going
// is told through its free notice, not through a shared owner.
TEST_F(ComponentReferencesTest, AComponentReferredToTwiceIsForgottenWhenOneReferenceIsCleared) {
  const TClassInfo* component = ClassInfo<TComponent>();
  QStringList checked, dangling;
  QStringList classes;
  TComponent otherOwner(nullptr);
  for (const TClassInfo* cls : GetClassList()) {
    if (!cls->InheritsFrom(component) || !cls->CanCreate() || !cls->TakesOwner()) continue;
    if (IsFormClass(cls)) continue;
    std::vector<const TPropInfo*> refs;
    for (const TPropInfo* prop : cls->PropList()) {
      if (prop->Kind() != tkClass || !prop->HasGetter() || !prop->HasSetter()) continue;
      const TClassInfo* target = prop->PropType()->ClassType();
      if (target && target->InheritsFrom(component)) refs.push_back(prop);
    }
    for (const TPropInfo* cleared : refs) {
      for (const TPropInfo* kept : refs) {
        if (cleared == kept) continue;
        const TClassInfo* t1 = cleared->PropType()->ClassType();
        const TClassInfo* t2 = kept->PropType()->ClassType();
        // A class both properties take.
        const TClassInfo* made = t1->InheritsFrom(t2) ? Referable(t1) : t2->InheritsFrom(t1) ? Referable(t2) : nullptr;
        if (!made || IsFormClass(made)) continue;
        {
          TComponent* referredOwner = &otherOwner;
          const QString name =
              cls->ClassName() + u'.' + cleared->Name() + QStringLiteral(" cleared, ") + kept->Name() + QStringLiteral(" kept");
          SCOPED_TRACE(name.toStdString());
          TComponent* owner = Place(cls, QStringLiteral("sweepOwner"));
          auto* referred = static_cast<TComponent*>(made->CreateOwned(referredOwner));
          if (auto* control = dynamic_cast<TControl*>(referred)) control->SetParent(Form.get());
          try {
            cleared->SetObject(owner, referred);
            kept->SetObject(owner, referred);
          } catch (const Exception&) {
          }
          if (cleared->GetObject(owner) != referred || kept->GetObject(owner) != referred) {
            delete owner;
            delete referred;
            Pump();
            continue;
          }
          if (!classes.contains(cls->ClassName())) classes << cls->ClassName();
          checked << name;
          try {
            OpenOnce(owner);
            cleared->SetObject(owner, nullptr);
            OpenOnce(owner);
            TLifeWatch life(owner);
            delete referred;
            Pump();
            if (life.Gone()) continue;
            if (kept->GetObject(owner) != nullptr) {
              dangling << name;
              // Painting or freeing it would read the freed component:
              // the owner is left alone (taken off the form, not freed).
              if (auto* control = dynamic_cast<TControl*>(owner)) control->SetParent(nullptr);
              Form->RemoveComponent(owner);
              continue;
            }
            Exercise(owner);
          } catch (const Exception& e) {
            ADD_FAILURE() << name.toStdString() << ": " << e.Message().toStdString();
          }
        }
      }
    }
  }
  EXPECT_TRUE(dangling.isEmpty()) << "references left to a freed component: " << dangling.join(u", ").toStdString();
  for (const char* must : {"TKitGridDropDown.Images cleared, GridImages kept", "TKitGridDropDown.GridImages cleared, Images kept"})
    EXPECT_TRUE(checked.contains(QString::fromLatin1(must))) << must;
  std::cout << "pairs checked: " << checked.size() << " in " << classes.size() << " classes: "
            << classes.join(u", ").toStdString() << "\n";
}

// The same family where the second reference is public or sits in another
// object: a memo drop-down's own PopupMenu and its MemoPopup; a grid
// drop-down's Images and GridImages handed to the grid its pop-up holds,
// the list on the drop-down's own form (the grid is on the pop-up, so its
// link is a free notice of its own).
TEST_F(ComponentReferencesTest, AComponentInTwoPublicOrInnerReferencesIsForgottenWhenOneIsCleared) {
  {
    SCOPED_TRACE("TKitMemoDropDown PopupMenu cleared, MemoPopup kept");
    TComponent menus(nullptr);
    auto* d = new TKitMemoDropDown(Form.get());
    d->SetParent(Form.get());
    auto* menu = new TPopupMenu(&menus);
    d->SetPopupMenu(menu);
    d->SetMemoPopup(menu);
    d->ShowDropDown();
    Pump();
    d->HideDropDown(true);
    Pump();
    d->SetPopupMenu(nullptr);
    delete menu;
    Pump();
    EXPECT_EQ(d->MemoPopup(), nullptr);
    if (d->MemoPopup() == nullptr) Exercise(d);
  }
  // A control's PopupMenu beside a menu reference of its own class.
  struct TMenuCase {
    const char* Name;
    std::function<TControl*(TForm*)> Make;
    std::function<void(TControl*, TPopupMenu*)> SetOwn;
  };
  const TMenuCase menuCases[] = {
      {"TKitStringGrid FixedDropDownMenu cleared, PopupMenu kept", [](TForm* F) -> TControl* { return new TKitStringGrid(F); },
       [](TControl* C, TPopupMenu* M) { static_cast<TKitStringGrid*>(C)->SetFixedDropDownMenu(M); }},
      {"TKitGridButton DropDownMenu cleared, PopupMenu kept", [](TForm* F) -> TControl* { return new TKitGridButton(F); },
       [](TControl* C, TPopupMenu* M) { static_cast<TKitGridButton*>(C)->SetDropDownMenu(M); }},
  };
  for (const TMenuCase& c : menuCases) {
    SCOPED_TRACE(c.Name);
    TComponent menus(nullptr);
    TControl* control = c.Make(Form.get());
    control->SetParent(Form.get());
    auto* menu = new TPopupMenu(&menus);
    control->SetPopupMenu(menu);
    c.SetOwn(control, menu);
    c.SetOwn(control, nullptr);
    delete menu;
    Pump();
    EXPECT_EQ(control->PopupMenu(), nullptr);
    if (control->PopupMenu() == nullptr) Exercise(control);
  }
  for (const bool clearGridImages : {true, false}) {
    SCOPED_TRACE(clearGridImages ? "GridImages cleared, Images kept" : "Images cleared, GridImages kept");
    auto* d = new TKitGridDropDown(Form.get());
    d->SetParent(Form.get());
    d->SetBounds(10, 10, 150, 21);
    d->Columns()->Add()->SetHeader(u"City"_qs);
    d->Items()->Add()->Text()->Add(u"Madrid"_qs);
    auto* images = static_cast<TCustomImageList*>(Place(ClassInfo<TImageList>(), QStringLiteral("sweepImages")));
    d->SetImages(images);
    d->SetGridImages(images);
    d->ShowDropDown();
    Pump();
    d->HideDropDown(false);
    Pump();
    if (clearGridImages) d->SetGridImages(nullptr);
    else d->SetImages(nullptr);
    delete images;
    Pump();
    EXPECT_EQ(d->Images(), nullptr);
    EXPECT_EQ(d->GridImages(), nullptr);
    ASSERT_NE(d->GetGrid(), nullptr);
    EXPECT_EQ(d->GetGrid()->GridImages(), nullptr);
    EXPECT_EQ(static_cast<kitgriddropdown::TKitColGrid*>(d->GetGrid())->Images(), nullptr);
    Exercise(d);
  }
}

namespace {

// The public references that no table publishes.
struct TPublicReference {
  const char* Name;
  std::function<TComponent*(TForm*)> MakeOwner;
  std::function<TComponent*(TForm*)> MakeReferred;
  std::function<void(TComponent*, TComponent*)> Set;
  std::function<TComponent*(TComponent*)> Get;
};

const std::vector<TPublicReference>& PublicReferenceCases() {
  static const std::vector<TPublicReference> cases = {
      {"TCustomButtonPanel.Edit", [](TForm* F) -> TComponent* { return new TCustomButtonPanel(F); },
       [](TForm* F) -> TComponent* { return new TEdit(F); },
       [](TComponent* O, TComponent* R) {
         static_cast<TCustomButtonPanel*>(O)->SetEdit(static_cast<TCustomEdit*>(R));
       },
       [](TComponent* O) -> TComponent* { return static_cast<TCustomButtonPanel*>(O)->Edit(); }},
      {"TKitButton.Images", [](TForm* F) -> TComponent* { return new TKitButton(F); },
       [](TForm* F) -> TComponent* { return new TImageList(F); },
       [](TComponent* O, TComponent* R) {
         static_cast<TKitButton*>(O)->SetImages(static_cast<TCustomImageList*>(R));
         static_cast<TKitButton*>(O)->SetImageIndex(0);
       },
       [](TComponent* O) -> TComponent* { return static_cast<TKitButton*>(O)->Images(); }},
      {"TKitStringGrid.FixedDropDownMenu", [](TForm* F) -> TComponent* { return new TKitStringGrid(F); },
       [](TForm* F) -> TComponent* { return new TPopupMenu(F); },
       [](TComponent* O, TComponent* R) {
         static_cast<TKitStringGrid*>(O)->SetFixedDropDownMenu(static_cast<TPopupMenu*>(R));
       },
       [](TComponent* O) -> TComponent* { return static_cast<TKitStringGrid*>(O)->FixedDropDownMenu(); }},
      {"TKitColGrid.Images", [](TForm* F) -> TComponent* { return new kitgriddropdown::TKitColGrid(F); },
       [](TForm* F) -> TComponent* { return new TImageList(F); },
       [](TComponent* O, TComponent* R) { static_cast<kitgriddropdown::TKitColGrid*>(O)->SetImages(static_cast<TCustomImageList*>(R)); },
       [](TComponent* O) -> TComponent* { return static_cast<kitgriddropdown::TKitColGrid*>(O)->Images(); }},
      // The drop-downs that bar buttons, keypads, pop-ups and list grids
      // serve.
      {"TKitButton.DropDown", [](TForm* F) -> TComponent* { return new TKitButton(F); },
       [](TForm* F) -> TComponent* { return new TKitDropDown(F); },
       [](TComponent* O, TComponent* R) {
         static_cast<TKitButton*>(O)->SetDropDown(static_cast<TKitCustomDropDown*>(R));
       },
       [](TComponent* O) -> TComponent* { return static_cast<TKitButton*>(O)->DropDown(); }},
      {"TKitHeader.DropDown", [](TForm* F) -> TComponent* { return new TKitHeader(F); },
       [](TForm* F) -> TComponent* { return new TKitDropDown(F); },
       [](TComponent* O, TComponent* R) {
         static_cast<TKitHeader*>(O)->SetDropDown(static_cast<TKitCustomDropDown*>(R));
       },
       [](TComponent* O) -> TComponent* { return static_cast<TKitHeader*>(O)->DropDown(); }},
      {"TKitFooter.DropDown", [](TForm* F) -> TComponent* { return new TKitFooter(F); },
       [](TForm* F) -> TComponent* { return new TKitDropDown(F); },
       [](TComponent* O, TComponent* R) {
         static_cast<TKitFooter*>(O)->SetDropDown(static_cast<TKitCustomDropDown*>(R));
       },
       [](TComponent* O) -> TComponent* { return static_cast<TKitFooter*>(O)->DropDown(); }},
      {"TCustomButtonPanel.DropDown", [](TForm* F) -> TComponent* { return new TCustomButtonPanel(F); },
       [](TForm* F) -> TComponent* { return new TKitCalculatorDropdown(F); },
       [](TComponent* O, TComponent* R) {
         static_cast<TCustomButtonPanel*>(O)->SetDropDown(static_cast<TKitCalculatorDropdown*>(R));
       },
       [](TComponent* O) -> TComponent* { return static_cast<TCustomButtonPanel*>(O)->DropDown(); }},
      // The keypad serving the calculator it belongs to: both references
      // go with it.
      {"TCustomButtonPanel.DropDown and Edit", [](TForm* F) -> TComponent* { return new TCustomButtonPanel(F); },
       [](TForm* F) -> TComponent* { return new TKitCalculatorDropdown(F); },
       [](TComponent* O, TComponent* R) {
         auto* panel = static_cast<TCustomButtonPanel*>(O);
         panel->SetDropDown(static_cast<TKitCalculatorDropdown*>(R));
         panel->SetEdit(static_cast<TKitCalculatorDropdown*>(R));
         panel->SetEdit(nullptr);
         panel->SetEdit(static_cast<TKitCalculatorDropdown*>(R));
       },
       [](TComponent* O) -> TComponent* {
         auto* panel = static_cast<TCustomButtonPanel*>(O);
         return panel->Edit() ? static_cast<TComponent*>(panel->Edit()) : panel->DropDown();
       }},
      {"TDropDownForm.KitDropDown", [](TForm* F) -> TComponent* { return new TDropDownForm(F); },
       [](TForm* F) -> TComponent* { return new TKitDropDown(F); },
       [](TComponent* O, TComponent* R) {
         static_cast<TDropDownForm*>(O)->SetKitDropDown(static_cast<TKitCustomDropDown*>(R));
       },
       [](TComponent* O) -> TComponent* { return static_cast<TDropDownForm*>(O)->KitDropDown(); }},
      {"TKitColGrid.DropDown (grid drop-down)", [](TForm* F) -> TComponent* { return new kitgriddropdown::TKitColGrid(F); },
       [](TForm* F) -> TComponent* { return new TKitGridDropDown(F); },
       [](TComponent* O, TComponent* R) {
         static_cast<kitgriddropdown::TKitColGrid*>(O)->SetDropDown(static_cast<TKitGridDropDown*>(R));
       },
       [](TComponent* O) -> TComponent* { return static_cast<kitgriddropdown::TKitColGrid*>(O)->KitDropDown(); }},
      {"TKitColGrid.DropDown (multi-column drop-down)",
       [](TForm* F) -> TComponent* { return new KitMultiColumnDropDown::TKitColGrid(F); },
       [](TForm* F) -> TComponent* { return new TKitMultiColumnDropDown(F); },
       [](TComponent* O, TComponent* R) {
         static_cast<KitMultiColumnDropDown::TKitColGrid*>(O)->SetDropDown(static_cast<TKitMultiColumnDropDown*>(R));
       },
       [](TComponent* O) -> TComponent* {
         return static_cast<KitMultiColumnDropDown::TKitColGrid*>(O)->KitDropDown();
       }},
  };
  return cases;
}

}  // namespace

QStringList PublicReferenceNames() {
  QStringList names;
  for (const TPublicReference& c : PublicReferenceCases()) names << QString::fromLatin1(c.Name);
  return names;
}

TEST_F(ComponentReferencesTest, PublicReferencesAreClearedWhenTheirComponentGoes) {
  // The referred component on the same form (its going is told through
  // the form) and without an owner (told through its own free notice).
  for (const TPublicReference& c : PublicReferenceCases()) {
    for (TForm* referredOwner : {Form.get(), static_cast<TForm*>(nullptr)}) {
      SCOPED_TRACE(std::string(c.Name) + (referredOwner ? " (on the form)" : " (without owner)"));
      TComponent* owner = c.MakeOwner(Form.get());
      if (auto* control = dynamic_cast<TControl*>(owner); control && !dynamic_cast<TCustomForm*>(owner))
        control->SetParent(Form.get());
      TComponent* referred = c.MakeReferred(referredOwner);
      c.Set(owner, referred);
      ASSERT_EQ(c.Get(owner), referred);
      delete referred;
      Pump();
      EXPECT_EQ(c.Get(owner), nullptr);
      Exercise(owner);
    }
  }
}

// The header and footer of the open pop-up draw from the drop-down's image
// list as it is: freed, they draw without it.
TEST_F(ComponentReferencesTest, TheBarsLetGoOfAFreedImageList) {
  auto* images = new TImageList(Form.get());
  images->SetWidth(16);
  images->SetHeight(16);
  TBitmap bitmap;
  bitmap.SetSize(16, 16);
  bitmap.Canvas()->Brush()->SetColor(clRed);
  bitmap.Canvas()->FillRect(TRect(0, 0, 16, 16));
  images->Add(&bitmap, nullptr);
  Drop->SetImages(images);
  Drop->SetDropDownWidth(240);
  Drop->SetDropDownHeight(140);
  Drop->DropDownHeader()->SetVisible(true);
  Drop->DropDownHeader()->SetCaption(QStringLiteral("Head <IMG src=\"idx:0\">"));
  Drop->DropDownHeader()->Buttons()->Add()->SetImageIndex(0);
  Drop->DropDownFooter()->SetVisible(true);
  Drop->DropDownFooter()->SetCaption(QStringLiteral("Foot <IMG src=\"idx:0\">"));
  Drop->ShowDropDown();
  Pump();
  ASSERT_TRUE(Drop->DroppedDown());
  TKitHeader* header = Drop->Popup()->Header();
  TKitFooter* footer = Drop->Popup()->Footer();
  ASSERT_NE(header, nullptr);
  ASSERT_NE(footer, nullptr);
  EXPECT_EQ(header->Images(), images);
  delete images;
  Pump();
  EXPECT_EQ(Drop->Images(), nullptr);
  EXPECT_EQ(header->Images(), nullptr);
  EXPECT_EQ(footer->Images(), nullptr);
  EXPECT_EQ(header->Button(0)->Images(), nullptr);
  header->Repaint();
  footer->Repaint();
  Pump();
  const QImage shot = Grab(header);
  EXPECT_FALSE(shot.isNull());
  Drop->HideDropDown(true);
  Pump();
}

// A header or footer button relabelled, disabled, or its bar hidden from
// the button's own click handler: the bar is rebuilt after the click has
// returned (the button whose click runs is not freed under it), and then
// shows the change.
TEST_F(ComponentReferencesTest, ABarChangedFromItsOwnButtonsClickIsRebuiltAfterTheClick) {
  struct TCase {
    const char* Name;
    bool Footer;
    std::function<void(TKitCustomDropDown*)> Change;
    std::function<void(TKitCustomDropDown*)> Check;
  };
  auto bar = [](TKitCustomDropDown* D, bool Footer) -> TKitBar* {
    return Footer ? static_cast<TKitBar*>(D->Popup()->Footer()) : D->Popup()->Header();
  };
  auto items = [](TKitCustomDropDown* D, bool Footer) -> TCollection* {
    return Footer ? static_cast<TCollection*>(D->DropDownFooter()->Buttons())
                  : static_cast<TCollection*>(D->DropDownHeader()->Buttons());
  };
  const TCase cases[] = {
      {"header: relabelled", false,
       [](TKitCustomDropDown* D) { D->DropDownHeader()->Buttons()->Items(0)->SetCaption(QStringLiteral("Done")); },
       [&](TKitCustomDropDown* D) { EXPECT_EQ(bar(D, false)->Button(0)->Caption(), QStringLiteral("Done")); }},
      {"header: disabled", false,
       [](TKitCustomDropDown* D) { D->DropDownHeader()->Buttons()->Items(0)->SetEnabled(false); },
       [&](TKitCustomDropDown* D) { EXPECT_FALSE(bar(D, false)->Button(0)->Enabled()); }},
      {"header: hidden", false, [](TKitCustomDropDown* D) { D->DropDownHeader()->SetVisible(false); },
       [&](TKitCustomDropDown* D) { EXPECT_FALSE(bar(D, false)->Visible()); }},
      {"footer: relabelled", true,
       [](TKitCustomDropDown* D) { D->DropDownFooter()->Buttons()->Items(0)->SetCaption(QStringLiteral("Done")); },
       [&](TKitCustomDropDown* D) { EXPECT_EQ(bar(D, true)->Button(0)->Caption(), QStringLiteral("Done")); }},
      {"footer: disabled", true,
       [](TKitCustomDropDown* D) { D->DropDownFooter()->Buttons()->Items(0)->SetEnabled(false); },
       [&](TKitCustomDropDown* D) { EXPECT_FALSE(bar(D, true)->Button(0)->Enabled()); }},
      {"footer: hidden", true, [](TKitCustomDropDown* D) { D->DropDownFooter()->SetVisible(false); },
       [&](TKitCustomDropDown* D) { EXPECT_FALSE(bar(D, true)->Visible()); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* d = new TKitDropDown(Form.get());
    d->SetParent(Form.get());
    d->SetBounds(80, 60, 200, 21);
    d->SetDropDownWidth(240);
    d->SetDropDownHeight(140);
    if (c.Footer) {
      d->DropDownFooter()->SetVisible(true);
      d->DropDownFooter()->Buttons()->Add()->SetCaption(QStringLiteral("Press"));
    } else {
      d->DropDownHeader()->SetVisible(true);
      d->DropDownHeader()->Buttons()->Add()->SetCaption(QStringLiteral("Press"));
    }
    ASSERT_EQ(items(d, c.Footer)->Count(), 1);
    d->ShowDropDown();
    Pump();
    ASSERT_TRUE(d->DroppedDown());
    TKitButton* pressed = bar(d, c.Footer)->Button(0);
    pressed->SetHint(QStringLiteral("the pressed one"));
    bool sameButtonDuringTheClick = false;
    int clicks = 0;
    TDropDownButtonItemClick handler = [&](TObject*, int) {
      ++clicks;
      c.Change(d);
      // Still the button being clicked: nothing rebuilt under the click.
      TKitBar* b = bar(d, c.Footer);
      sameButtonDuringTheClick = b && b->ButtonCount() == 1 && b->Button(0)->Hint() == QStringLiteral("the pressed one");
    };
    if (c.Footer) d->OnDropDownFooterButtonClick = handler;
    else d->OnDropDownHeaderButtonClick = handler;
    Click(pressed, 4, 4);
    Pump();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(sameButtonDuringTheClick);
    // A button without a modal result leaves the pop-up open.
    ASSERT_TRUE(d->DroppedDown());
    c.Check(d);
    TKitBar* b = bar(d, c.Footer);
    ASSERT_NE(b, nullptr);
    const bool hidden = QString::fromLatin1(c.Name).endsWith(QStringLiteral("hidden"));
    EXPECT_EQ(b->Visible(), !hidden);
    if (!hidden) {
      ASSERT_EQ(b->ButtonCount(), 1);
      EXPECT_TRUE(b->Button(0)->Hint().isEmpty()) << "rebuilt after the click";
    }
    d->HideDropDown(true);
    Pump();
    delete d;
    Clock->Advance(1000);
  }
}
