// The components the string grid refers to without owning them: a
// reference set to a component on another form, or to one owned by
// nothing, must be let go when that component is freed (the grid hears of
// it through a free notification, not through a shared owner); the grid
// is then painted, scrolled, edited, streamed and freed. Run under the
// address sanitizer, a read of the freed component ends the run with its
// report.
//
// The references are found, not listed: every published property of the
// grid, of the settings objects it publishes (two levels down) and of the
// editors, windows and parts it owns, whose type is a component. The
// references only the grid's public members take are listed below, each
// with the component a program gives it.

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

#include "gdiplus/PictureContainer.h"
#include "grid/KitGridPopup.h"
#include "grid/interaction/KitGridEditLink.h"
#include "grid/interaction/KitStringGridCheck.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridSettings.h"
#include "grid/model/KitGridUndo.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "tests/harness/Harness.h"

using namespace vcltest;

namespace {

using RG = TKitStringGrid;

bool IsFormClassOf(const TClassInfo* Class) {
  for (const TClassInfo* c = Class; c; c = c->ClassParent())
    if (c->ClassName() == QLatin1String("TCustomForm")) return true;
  return false;
}

// The creatable component class nearest below Target (itself when it can
// be created): what a reference of that type is set to. A reference to any
// component gets a string grid (the sync grid's kind).
const TClassInfo* ReferableClass(const TClassInfo* Target) {
  if (Target == ClassInfo<TComponent>()) return ClassInfo<TKitStringGrid>();
  const TClassInfo* best = nullptr;
  int bestDepth = 0;
  for (const TClassInfo* c : GetClassList()) {
    if (!c->InheritsFrom(Target) || !c->InheritsFrom(ClassInfo<TComponent>()) || !c->CanCreate() || !c->TakesOwner())
      continue;
    if (IsFormClassOf(c) && !IsFormClassOf(Target)) continue;
    if (c->ClassName() == QLatin1String("TKitWebBrowser")) continue;
    int depth = 0;
    for (const TClassInfo* p = c; p && p != Target; p = p->ClassParent()) ++depth;
    if (!best || depth < bestDepth || (depth == bestDepth && c->ClassName() < best->ClassName())) {
      best = c;
      bestDepth = depth;
    }
  }
  return best;
}

// Where the referred component lives.
enum class TReferredPlace { OtherForm, NoOwner };
const char* PlaceName(TReferredPlace P) {
  return P == TReferredPlace::OtherForm ? "on another form" : "owned by nothing";
}

// One reference: the object holding it (the grid, a settings object, an
// owned part), found again on each fresh grid by Reach, and how it is set
// and read.
struct TReference {
  QString Name;
  std::function<TObject*(RG*)> Reach;
  std::function<void(TObject*, TComponent*)> Set;
  std::function<TComponent*(TObject*)> Get;
  // Makes the component referred to, with the owner given.
  std::function<TComponent*(TComponent* Owner)> Make;
  // Shows the reference on the grid before the component goes (a popup
  // tool bar shown, a sync grid scrolled with): empty when nothing is
  // needed.
  std::function<void(RG*)> Use;
};

class LifetimeGridReferences : public ::testing::Test {
 protected:
  void SetUp() override {
    FPrevious = Application->OnException;
    Application->OnException = [this](TObject*, const Exception& E) { Exceptions << E.Message(); };
    Other = new TForm(nullptr);
    Other->SetBounds(600, 40, 300, 300);
    Other->Show();
    Pump();
  }
  void TearDown() override {
    delete Other;
    Pump();
    Application->OnException = FPrevious;
  }

  // A grid on a form of its own, shown, with values, editable, with a
  // floating footer and a search footer shown, every editor made once.
  RG* MakeGrid(TForm*& Form) {
    Form = new TForm(nullptr);
    Form->SetBounds(40, 40, 520, 420);
    auto* g = Create<RG>(Form);
    g->SetParent(Form);
    g->SetBounds(10, 10, 480, 340);
    g->SetColCount(6);
    g->SetRowCount(40);
    g->SetOptions(g->Options() + TGridOptions{goEditing});
    for (int c = 1; c < 6; ++c)
      for (int r = 1; r < 40; ++r) g->SetCells(c, r, QString::number(c * 100 + r));
    g->SearchFooter()->SetVisible(true);
    g->FloatingFooter()->SetVisible(true);
    // Its editors made (they are made at their first use).
    g->SpinEdit();
    g->BtnEdit();
    g->BtnUnitEdit();
    g->EditCheckBox();
    g->Combobox();
    g->Btn();
    g->DateTimePicker();
    g->DateAndTimePicker();
    g->InplaceRichEdit();
    ShowAndActivate(Form);
    Pump();
    return g;
  }

  TComponent* Place(const TReference& Ref, TReferredPlace Where) {
    TComponent* owner = Where == TReferredPlace::OtherForm ? Other : nullptr;
    TComponent* c = Ref.Make(owner);
    if (auto* control = dynamic_cast<TControl*>(c); control && !dynamic_cast<TCustomForm*>(c)) {
      control->SetParent(Other);
      control->SetBounds(10, 10, 200, 150);
    }
    if (auto* images = dynamic_cast<TCustomImageList*>(c)) {
      TBitmap bitmap;
      bitmap.SetSize(images->Width(), images->Height());
      bitmap.Canvas()->Brush()->SetColor(clRed);
      bitmap.Canvas()->FillRect(TRect(0, 0, images->Width(), images->Height()));
      images->Add(&bitmap, nullptr);
    }
    Pump();
    return c;
  }

  // The grid painted, scrolled, edited, streamed and freed (with its form).
  void Exercise(RG* G, TForm* Form) {
    const TComponentGuard alive(G);
    G->Repaint();
    Pump();
    if (alive) G->SetTopRow(10);
    Pump();
    if (alive) Wheel(G, -2, 100, 100);
    Pump();
    if (alive) {
      G->SetFocus();
      const TRect r = G->CellRect(2, G->TopRow() + 1);
      Click(G, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
      Pump();
    }
    if (alive) {
      Key(VK_DOWN);
      Key(VK_F2);
      Type(QStringLiteral("7"));
      Key(VK_RETURN);
      Pump();
    }
    if (alive) {
      TMemoryStream stream;
      stream.WriteComponent(G);
      EXPECT_GT(stream.Size(), 0);
    }
    delete Form;
    Pump();
  }

  QStringList Exceptions;
  TForm* Other = nullptr;

 private:
  TExceptionEvent FPrevious;
};

// The objects a grid holds whose published component references are
// swept: the grid, its published settings objects two levels down, and
// the parts it owns (editors, windows, panels) with theirs.
void CollectHolders(TObject* Object, const QString& Path, const std::function<TObject*(RG*)>& Reach, int Depth,
                    QList<std::pair<QString, std::function<TObject*(RG*)>>>& Out) {
  Out << std::make_pair(Path, Reach);
  if (Depth == 0) return;
  for (const TPropInfo* p : GetPropList(Object)) {
    if (p->Kind() != tkClass || !p->HasGetter()) continue;
    TObject* inner = GetObjectProp(Object, p);
    if (!inner || dynamic_cast<TComponent*>(inner) || !dynamic_cast<TPersistent*>(inner)) continue;
    const QString name = p->Name();
    CollectHolders(
        inner, Path + u'.' + name,
        [Reach, name](RG* g) -> TObject* {
          TObject* o = Reach(g);
          const TPropInfo* q = o ? GetPropInfo(o, name) : nullptr;
          return q ? GetObjectProp(o, q) : nullptr;
        },
        Depth - 1, Out);
  }
}

QList<TReference> PublishedReferences(RG* Grid) {
  QList<std::pair<QString, std::function<TObject*(RG*)>>> holders;
  CollectHolders(
      Grid, QStringLiteral("TKitStringGrid"), [](RG* g) -> TObject* { return g; }, 2, holders);
  // The parts it owns and the parts they own, each found again by its class
  // and its place among the parts of that class (each grid makes the same).
  std::function<void(TComponent*, const QString&, const std::function<TObject*(RG*)>&, int)> parts =
      [&](TComponent* Owner, const QString& Path, const std::function<TObject*(RG*)>& ReachOwner, int Depth) {
        for (int i = 0; i < Owner->ComponentCount(); ++i) {
          TComponent* part = Owner->Components(i);
          const QString cls = part->ClassName();
          int nth = 0;
          for (int j = 0; j < i; ++j) nth += Owner->Components(j)->ClassName() == cls;
          const std::function<TObject*(RG*)> reach = [ReachOwner, cls, nth](RG* g) -> TObject* {
            auto* owner = dynamic_cast<TComponent*>(ReachOwner(g));
            int n = 0;
            for (int j = 0; owner && j < owner->ComponentCount(); ++j)
              if (owner->Components(j)->ClassName() == cls && n++ == nth) return owner->Components(j);
            return nullptr;
          };
          const QString path = QStringLiteral("%1's %2 #%3").arg(Path, cls).arg(nth);
          CollectHolders(part, path, reach, 1, holders);
          if (Depth > 0) parts(part, path, reach, Depth - 1);
        }
      };
  parts(
      Grid, QStringLiteral("TKitStringGrid"), [](RG* g) -> TObject* { return g; }, 2);
  QList<TReference> refs;
  for (const auto& [path, reach] : holders) {
    TObject* holder = reach(Grid);
    if (!holder) continue;
    for (const TPropInfo* p : GetPropList(holder)) {
      if (p->Kind() != tkClass || !p->HasGetter() || !p->HasSetter()) continue;
      const TClassInfo* target = p->PropType()->ClassType();
      if (!target || !target->InheritsFrom(ClassInfo<TComponent>())) continue;
      const TClassInfo* made = ReferableClass(target);
      if (!made) continue;
      const QString name = p->Name();
      refs << TReference{path + u'.' + name,
                         reach,
                         [name](TObject* o, TComponent* c) {
                           if (const TPropInfo* q = GetPropInfo(o, name)) q->SetObject(o, c);
                         },
                         [name](TObject* o) -> TComponent* {
                           const TPropInfo* q = GetPropInfo(o, name);
                           return q ? dynamic_cast<TComponent*>(GetObjectProp(o, q)) : nullptr;
                         },
                         [made](TComponent* Owner) {
                           return static_cast<TComponent*>(Owner ? made->CreateOwned(Owner) : made->Create().release());
                         },
                         {}};
    }
  }
  return refs;
}

// A pop-up tool bar that only shows and hides.
class TShownToolBar : public TKitGridPopup {
 public:
  using TKitGridPopup::TKitGridPopup;
  bool MouseInPopup(TPoint) override { return false; }
};

// The references only public members take.
QList<TReference> PublicReferences() {
  auto grid = [](RG* g) -> TObject* { return g; };
  auto onGrid = [](auto set) { return [set](TObject* o, TComponent* c) { set(static_cast<RG*>(o), c); }; };
  auto fromGrid = [](auto get) { return [get](TObject* o) -> TComponent* { return get(static_cast<RG*>(o)); }; };
  return {
      {QStringLiteral("TKitStringGrid.SyncGrid.Grid, scrolled with"), grid, onGrid([](RG* g, TComponent* c) {
         g->SyncGrid()->SetGrid(c);
         g->SyncGrid()->SetScrollVertical(true);
         g->SyncGrid()->SetScrollHorizontal(true);
         g->SyncGrid()->SetSelectionRow(true);
         g->SyncGrid()->SetSelectionColumn(true);
       }),
       fromGrid([](RG* g) { return g->SyncGrid()->Grid(); }),
       [](TComponent* O) -> TComponent* { return Create<TKitStringGrid>(O); },
       [](RG* g) {
         g->SetTopRow(3);
         g->SetRow(4);
         Pump();
       }},
      {QStringLiteral("TKitStringGrid.FixedDropDownMenu"),
       grid,
       onGrid([](RG* g, TComponent* c) { g->SetFixedDropDownMenu(static_cast<TPopupMenu*>(c)); }),
       fromGrid([](RG* g) { return g->FixedDropDownMenu(); }),
       [](TComponent* O) -> TComponent* { return Create<TPopupMenu>(O); },
       {}},
      {QStringLiteral("TKitStringGrid.GridImages"),
       grid,
       onGrid([](RG* g, TComponent* c) {
         g->SetGridImages(static_cast<TCustomImageList*>(c));
         g->AddImageIdx(2, 2, 0, haLeft, vaTop);
       }),
       fromGrid([](RG* g) { return g->GridImages(); }),
       [](TComponent* O) -> TComponent* { return Create<TImageList>(O); },
       {}},
      {QStringLiteral("TKitStringGrid.PictureContainer"),
       grid,
       onGrid([](RG* g, TComponent* c) { g->SetPictureContainer(static_cast<TPictureContainer*>(c)); }),
       fromGrid([](RG* g) { return g->PictureContainer(); }),
       [](TComponent* O) -> TComponent* { return Create<TPictureContainer>(O); },
       {}},
      {QStringLiteral("TKitStringGrid.PopupMenu"),
       grid,
       onGrid([](RG* g, TComponent* c) { g->SetPopupMenu(static_cast<TPopupMenu*>(c)); }),
       fromGrid([](RG* g) { return g->PopupMenu(); }),
       [](TComponent* O) -> TComponent* { return Create<TPopupMenu>(O); },
       {}},
      {QStringLiteral("TKitStringGrid.CellChecker"),
       grid,
       onGrid([](RG* g, TComponent* c) { g->SetCellChecker(static_cast<TKitStringGridCheck*>(c)); }),
       fromGrid([](RG* g) { return g->CellChecker(); }),
       [](TComponent* O) -> TComponent* { return Create<TKitStringGridCheck>(O); },
       {}},
      {QStringLiteral("TKitStringGrid.EditLink"),
       grid,
       onGrid([](RG* g, TComponent* c) { g->SetEditLink(static_cast<TEditLink*>(c)); }),
       fromGrid([](RG* g) { return g->EditLink(); }),
       [](TComponent* O) -> TComponent* { return Create<TEditLink>(O); },
       {}},
      {QStringLiteral("TKitStringGrid.PopupToolBar, shown"), grid, onGrid([](RG* g, TComponent* c) {
         g->SetPopupToolBar(static_cast<TKitGridPopup*>(c));
         g->SetPopupToolBarMode(tbHoverCell);
       }),
       fromGrid([](RG* g) { return g->PopupToolBar(); }),
       [](TComponent* O) -> TComponent* { return Create<TShownToolBar>(O); },
       [](RG* g) {
         MouseMove(g, 120, 60);
         Pump();
       }},
      {QStringLiteral("TKitStringGrid.UndoRedo"),
       grid,
       onGrid([](RG* g, TComponent* c) { g->SetUndoRedo(static_cast<TKitGridUndoRedo*>(c)); }),
       fromGrid([](RG* g) { return g->UndoRedo(); }),
       [](TComponent* O) -> TComponent* { return Create<TKitGridUndoRedo>(O); },
       {}},
      {QStringLiteral("TKitStringGrid.CellControls"),
       grid,
       onGrid([](RG* g, TComponent* c) { g->SetCellControls(2, 3, static_cast<TControl*>(c)); }),
       fromGrid([](RG* g) { return g->CellControls(2, 3); }),
       [](TComponent* O) -> TComponent* { return Create<TEdit>(O); },
       {}},
  };
}

}  // namespace

TEST_F(LifetimeGridReferences, EveryReferenceLetsGoOfAComponentOnAnotherFormOrOwnedByNothing) {
  QList<TReference> refs;
  {
    TForm* form = nullptr;
    RG* g = MakeGrid(form);
    refs = PublishedReferences(g);
    delete form;
    Pump();
  }
  const int published = int(refs.size());

  refs << PublicReferences();
  const bool verbose = !qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_VERBOSE");
  QStringList checked, notTaken, dangling;
  for (const TReference& ref : refs) {
    for (const TReferredPlace where : {TReferredPlace::OtherForm, TReferredPlace::NoOwner}) {
      const QString name = ref.Name + QStringLiteral(" (") + QLatin1String(PlaceName(where)) + u')';
      SCOPED_TRACE(name.toStdString());
      if (verbose) std::cout << "  " << name.toStdString() << std::endl;
      TForm* form = nullptr;
      RG* g = MakeGrid(form);
      TObject* holder = ref.Reach(g);
      ASSERT_NE(holder, nullptr);
      TComponent* referred = Place(ref, where);
      const TComponentGuard referredAlive(referred);
      try {
        ref.Set(holder, referred);
      } catch (const Exception&) {
      }
      if (ref.Get(holder) != referred) {
        notTaken << name;
        delete referred;
        delete form;
        Pump();
        continue;
      }
      checked << name;
      if (ref.Use) ref.Use(g);
      Pump();
      delete referred;
      Pump();
      ASSERT_FALSE(referredAlive);
      // The holder may be a part the grid made again meanwhile.
      holder = ref.Reach(g);
      if (holder && ref.Get(holder) != nullptr) {
        dangling << name;
        // Using the grid would read the freed component: it is left alone
        // (taken off its form, not freed).
        g->SetParent(nullptr);
        form->RemoveComponent(g);
        delete form;
        Pump();
        continue;
      }
      Exercise(g, form);
      for (const QString& e : Exceptions) ADD_FAILURE() << name.toStdString() << ": " << e.toStdString();
      Exceptions.clear();
    }
  }
  EXPECT_TRUE(dangling.isEmpty()) << "references left to a freed component: " << dangling.join(u", ").toStdString();
  // The sweep found the grid's published references and its parts' (not a
  // sweep of nothing), and every public reference took its component.
  EXPECT_GE(published, 3);
  for (const TReference& ref : PublicReferences())
    EXPECT_TRUE(checked.contains(ref.Name + QStringLiteral(" (on another form)"))) << ref.Name.toStdString();
  std::cout << "references checked: " << checked.size()
            << "; not kept by their setters: " << notTaken.join(u", ").toStdString() << "\n";
}

// The other way round: a pop-up tool bar the program keeps (on another
// form, or owned by nothing) refers to the grid it shows over; the grid
// freed, the tool bar no longer refers to it, and a program's tool bar that
// reads its grid when it shows again reads none.
class TGridReadingToolBar : public TKitGridPopup {
 public:
  using TKitGridPopup::TKitGridPopup;
  void Show(TPoint PT) override {
    TKitGridPopup::Show(PT);
    if (TKitStringGrid* g = Grid()) Shown << g->Cells(1, 1);
  }
  bool MouseInPopup(TPoint) override { return false; }
  QStringList Shown;
};

TEST_F(LifetimeGridReferences, APopupToolBarLetsGoOfTheGridItShowedOver) {
  for (const TReferredPlace where : {TReferredPlace::OtherForm, TReferredPlace::NoOwner}) {
    SCOPED_TRACE(PlaceName(where));
    TForm* form = nullptr;
    RG* g = MakeGrid(form);
    auto* bar = Create<TGridReadingToolBar>(where == TReferredPlace::OtherForm ? Other : nullptr);
    const TComponentGuard barAlive(bar);
    g->SetPopupToolBar(bar);
    g->SetPopupToolBarMode(tbHoverCell);
    // (From another cell: the mouse may stand where the last case left it.)
    for (const int row : {5, 3}) {
      const TRect r = g->CellRect(2, row);
      MouseMove(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
      Pump();
    }
    ASSERT_EQ(bar->Grid(), g) << "the tool bar never showed over the grid";
    ASSERT_FALSE(bar->Shown.isEmpty());
    const qsizetype shown = bar->Shown.size();
    delete form;
    Pump();
    ASSERT_TRUE(barAlive);
    EXPECT_EQ(bar->Grid(), nullptr);
    // The program shows its tool bar again (elsewhere): it reads no grid.
    if (bar->Grid() == nullptr) {
      bar->Show(TPoint(10, 10));
      EXPECT_EQ(bar->Shown.size(), shown);
    }
    if (where == TReferredPlace::NoOwner) delete bar;
  }
}
