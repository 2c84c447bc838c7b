// The lists of listeners the library keeps: a component that tells every
// listener registered with it, one after another, runs the listeners' code
// (a program's, or a control's that fires a program's handler) in the
// middle of its loop. A listener may unregister itself or another, free
// itself or another, register one more, or free what keeps the list. The
// loop must tell every listener registered when it started that is still
// registered when its turn comes, once, and none after that; and it must
// stop when what keeps the list has gone (run under the address sanitizer,
// a read of the freed list ends the run with its report).
//
// The check is generated: for every list below, four listeners, and for
// each of them acting in each of those ways, the list told once; then, when
// what keeps the list is still there, told again: every listener still
// registered told once more. Each list is a rig: how its listeners are
// made, registered, unregistered and freed, and how the list is made to
// tell them. The change events of the drawing objects (fonts, pens,
// brushes, fills, strokes and the progress look) are lists of one listener:
// a handler that frees the object ends its setter, for every published
// setting of each and of the objects it holds (a look's fonts and fills).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSet>
#include <QVariant>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <vector>

#include "foundation/KitAppStyler.h"
#include "foundation/KitGraphicsTypes.h"
#include "foundation/KitStyles.h"
#include "foundation/KitThemeNotifier.h"
#include "gdiplus/GDIPFill.h"
#include "gdiplus/PictureContainer.h"
#include "grid/model/KitGrid.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Threads.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Themes.h"
#include "tests/harness/Harness.h"
#include "tests/lifetime/LifetimeReach.h"
#include "tests/support/TestSupport.h"

namespace {

using vcltest::Pump;

// One list of listeners, ready to be told. Listeners are numbered by the
// check; a listener being told calls Told with its number.
class TListRig {
 public:
  virtual ~TListRig() = default;
  // Makes and registers listener Index.
  virtual void Add(int Index) = 0;
  // Unregisters it the list's own way (false: the list has no such way).
  virtual bool Remove(int Index) = 0;
  // Frees it (false: the listeners are no objects of their own).
  virtual bool FreeListener(int Index) = 0;
  // Frees what keeps the list (false: nothing does).
  virtual bool FreeSubject() = 0;
  // Makes the list tell its listeners (false: what keeps it has gone).
  virtual bool Tell() = 0;
  // Whether telling frees what keeps the list (a component's going tells
  // the components that asked to be told).
  virtual bool TellingFreesIt() const { return false; }
  // Whether one telling reaches a listener several times by design (each
  // setting the application styler hands on changes the form styler).
  virtual bool TellsSeveralTimes() const { return false; }
  std::function<void(int)> Told;
};

// Listeners that are components, each watched (a listener may free any of
// them); those still there go with the rig.
class TComponentListeners {
 public:
  ~TComponentListeners() {
    for (auto& [index, guard] : FItems) delete guard->Get();
  }
  void Keep(int Index, TComponent* C) { FItems[Index] = std::make_unique<TComponentGuard>(C); }
  template <class T>
  T* At(int Index) const {
    const auto it = FItems.find(Index);
    return it == FItems.end() ? nullptr : dynamic_cast<T*>(it->second->Get());
  }

 private:
  std::map<int, std::unique_ptr<TComponentGuard>> FItems;
};

// What keeps a list, when it is a component: watched, freed with the rig
// when still there.
template <class T>
class TWatched {
 public:
  explicit TWatched(T* Object) : FGuard(std::make_unique<TComponentGuard>(Object)) {}
  ~TWatched() { delete FGuard->Get(); }
  T* Get() const { return static_cast<T*>(FGuard->Get()); }

 private:
  std::unique_ptr<TComponentGuard> FGuard;
};

// --- the grid's change notifiers ---------------------------------------------

class TToldNotifier : public TGridChangeNotifier {
 public:
  TToldNotifier(TListRig* Rig, int Index) : TGridChangeNotifier(nullptr), FRig(Rig), FIndex(Index) {}
  void CellsChanged(TObject*, const TRect&) override { FRig->Told(FIndex); }

 private:
  TListRig* FRig;
  int FIndex;
};

class TGridNotifiersRig : public TListRig {
 public:
  TGridNotifiersRig() : FForm(new TForm(nullptr)), FGrid(Create<TKitStringGrid>(FForm.Get())) {
    FGrid.Get()->SetParent(FForm.Get());
  }
  void Add(int Index) override {
    auto* n = new TToldNotifier(this, Index);
    FListeners.Keep(Index, n);
    if (FGrid.Get()) FGrid.Get()->RegisterNotifier(n);
  }
  bool Remove(int Index) override {
    if (auto* n = FListeners.At<TToldNotifier>(Index); n && FGrid.Get()) FGrid.Get()->UnRegisterNotifier(n);
    return true;
  }
  bool FreeListener(int Index) override {
    delete FListeners.At<TToldNotifier>(Index);
    return true;
  }
  bool FreeSubject() override {
    delete FGrid.Get();
    return true;
  }
  bool Tell() override {
    if (!FGrid.Get()) return false;
    FGrid.Get()->CellsChanged(TRect(1, 1, 2, 2));
    return true;
  }

 private:
  TComponentListeners FListeners;  // freed after the grid and the form
  TWatched<TForm> FForm;
  TWatched<TKitStringGrid> FGrid;
};

// --- an action's links ---------------------------------------------------------

class TToldLink : public TActionLink {
 public:
  TToldLink(TListRig* Rig, int Index, bool* Gone) : FRig(Rig), FIndex(Index), FGone(Gone) {}
  ~TToldLink() override { *FGone = true; }
  void SetCaption(const QString&) override { FRig->Told(FIndex); }

 private:
  TListRig* FRig;
  int FIndex;
  bool* FGone;
};

class TActionLinksRig : public TListRig {
 public:
  TActionLinksRig() : FAction(Create<TCustomAction>(nullptr)) {}
  ~TActionLinksRig() override {
    for (auto& [index, link] : FLinks)
      if (!*FGone[index]) delete link;
  }
  void Add(int Index) override {
    FGone[Index] = std::make_unique<bool>(false);
    auto* link = new TToldLink(this, Index, FGone[Index].get());
    FLinks[Index] = link;
    link->SetAction(FAction.Get());
  }
  bool Remove(int Index) override {
    if (TToldLink* link = Link(Index)) link->SetAction(nullptr);
    return true;
  }
  bool FreeListener(int Index) override {
    delete Link(Index);
    return true;
  }
  bool FreeSubject() override {
    delete FAction.Get();
    return true;
  }
  bool Tell() override {
    if (!FAction.Get()) return false;
    FAction.Get()->SetCaption(QStringLiteral("caption %1").arg(++FTellings));
    return true;
  }

 private:
  TToldLink* Link(int Index) const {
    const auto it = FLinks.find(Index);
    return it != FLinks.end() && !*FGone.at(Index) ? it->second : nullptr;
  }
  TWatched<TCustomAction> FAction;
  std::map<int, TToldLink*> FLinks;
  std::map<int, std::unique_ptr<bool>> FGone;
  int FTellings = 0;
};

// --- the style manager's listeners -------------------------------------------

class TStyleListenersRig : public TListRig {
 public:
  TStyleListenersRig() : FOriginal(TStyleManager::ActiveStyle().Name()) {
    for (const QString& name : TStyleManager::StyleNames())
      if (name != FOriginal && FOther.isEmpty()) FOther = name;
  }
  ~TStyleListenersRig() override {
    for (auto& [index, id] : FIds) TStyleManager::RemoveStyleChangeListener(id);
    TStyleManager::SetStyle(FOriginal);
  }
  void Add(int Index) override {
    FIds[Index] = TStyleManager::AddStyleChangeListener([this, Index] { Told(Index); });
  }
  bool Remove(int Index) override {
    if (const auto it = FIds.find(Index); it != FIds.end()) TStyleManager::RemoveStyleChangeListener(it->second);
    return true;
  }
  bool FreeListener(int) override { return false; }
  bool FreeSubject() override { return false; }
  bool Tell() override {
    FOnOther = !FOnOther;
    TStyleManager::SetStyle(FOnOther ? FOther : FOriginal);
    return true;
  }

 private:
  QString FOriginal, FOther;
  bool FOnOther = false;
  std::map<int, int> FIds;
};

// --- the application styler's form stylers --------------------------------

// A component that is styled and toned: it tells its rig each time.
class TToldStyled : public TComponent, public IVDXStyle, public IVDXTones {
 public:
  TToldStyled(TComponent* AOwner, TListRig* Rig, int Index) : TComponent(AOwner), FRig(Rig), FIndex(Index) {}
  void SetComponentStyle(TVDXStyle) override { FRig->Told(FIndex); }
  void SetColorTones(const TColorTones&) override { FRig->Told(FIndex); }

 private:
  TListRig* FRig;
  int FIndex;
};

// How the application styler is made to hand its settings on.
enum class TAppTelling { Style, AppColor, ColorTones, MetroTones };

// Each listener is a form styler on a form of its own, which holds a
// component the form styler styles: the form styler is told when that
// component is styled or toned.
class TAppStylerRig : public TListRig {
 public:
  explicit TAppStylerRig(TAppTelling Telling) : FTelling(Telling), FApp(Create<TKitAppStyler>(nullptr)) {
    // The application colour reaches form stylers of a style of their own;
    // the metro tones, those of the custom style in metro.
    if (Telling == TAppTelling::AppColor) FApp.Get()->SetStyle(tsOffice2019White);
    if (Telling == TAppTelling::MetroTones) {
      FApp.Get()->SetStyle(tsCustom);
      FApp.Get()->SetMetro(true);
    }
  }
  void Add(int Index) override {
    auto* form = new TForm(nullptr);
    FForms.Keep(Index, form);
    new TToldStyled(form, this, Index);
    auto* styler = Create<TKitFormStyler>(form);
    if (FApp.Get()) styler->SetAppStyle(FApp.Get());
  }
  bool Remove(int Index) override {
    if (TKitFormStyler* s = Styler(Index)) s->SetAppStyle(nullptr);
    return true;
  }
  bool FreeListener(int Index) override {
    delete Styler(Index);
    return true;
  }
  bool FreeSubject() override {
    delete FApp.Get();
    return true;
  }
  bool Tell() override {
    TKitAppStyler* app = FApp.Get();
    if (!app) return false;
    FFlip = !FFlip;
    switch (FTelling) {
      case TAppTelling::Style: app->SetStyle(FFlip ? tsOffice2019Black : tsOffice2019White); break;
      case TAppTelling::AppColor: app->SetAppColor(FFlip ? clRed : clBlue); break;
      case TAppTelling::ColorTones: app->SetColorTones(BuildMetroTones(FFlip, clRed)); break;
      case TAppTelling::MetroTones: app->SetMetroColor(FFlip ? clRed : clBlue); break;
    }
    return true;
  }
  bool TellsSeveralTimes() const override { return true; }

 private:
  TKitFormStyler* Styler(int Index) const {
    TForm* form = FForms.At<TForm>(Index);
    if (!form) return nullptr;
    for (int i = 0; i < form->ComponentCount(); ++i)
      if (auto* s = dynamic_cast<TKitFormStyler*>(form->Components(i))) return s;
    return nullptr;
  }
  TAppTelling FTelling;
  TComponentListeners FForms;
  TWatched<TKitAppStyler> FApp;
  bool FFlip = false;
};

// --- a form styler's components ----------------------------------------------

class TFormStylerRig : public TListRig {
 public:
  TFormStylerRig() : FForm(new TForm(nullptr)), FStyler(Create<TKitFormStyler>(FForm.Get())) {}
  void Add(int Index) override {
    // On the styler's form, or (once the form has gone) on nothing.
    FListeners.Keep(Index, new TToldStyled(FForm.Get(), this, Index));
  }
  bool Remove(int Index) override {
    if (auto* c = FListeners.At<TComponent>(Index); c && FForm.Get()) FForm.Get()->RemoveComponent(c);
    return true;
  }
  bool FreeListener(int Index) override {
    delete FListeners.At<TComponent>(Index);
    return true;
  }
  bool FreeSubject() override {
    delete FStyler.Get();
    return true;
  }
  bool Tell() override {
    if (!FStyler.Get()) return false;
    FOnBlack = !FOnBlack;
    FStyler.Get()->SetStyle(FOnBlack ? tsOffice2019Black : tsOffice2019White);
    return true;
  }

 private:
  TComponentListeners FListeners;
  TWatched<TForm> FForm;
  TWatched<TKitFormStyler> FStyler;
  bool FOnBlack = false;
};

// --- a picture container's controls -------------------------------------------

class TToldControl : public TControl {
 public:
  TToldControl(TListRig* Rig, int Index) : TControl(nullptr), FRig(Rig), FIndex(Index) {}
  void Invalidate() override { FRig->Told(FIndex); }

 private:
  TListRig* FRig;
  int FIndex;
};

class TPictureContainerRig : public TListRig {
 public:
  TPictureContainerRig() : FContainer(Create<TPictureContainer>(nullptr)) {}
  void Add(int Index) override {
    auto* c = new TToldControl(this, Index);
    FListeners.Keep(Index, c);
    if (FContainer.Get()) FContainer.Get()->RegisterControl(c);
  }
  bool Remove(int) override { return false; }
  bool FreeListener(int Index) override {
    delete FListeners.At<TControl>(Index);
    return true;
  }
  bool FreeSubject() override {
    delete FContainer.Get();
    return true;
  }
  bool Tell() override {
    if (!FContainer.Get()) return false;
    FContainer.Get()->Changed();
    return true;
  }

 private:
  TComponentListeners FListeners;
  TWatched<TPictureContainer> FContainer;
};

// --- an owner's components, told of a component added ----------------------

class TToldOwned : public TComponent {
 public:
  TToldOwned(TComponent* AOwner, TListRig* Rig, int Index, const QSet<TComponent*>* Probes)
      : TComponent(AOwner), FRig(Rig), FIndex(Index), FProbes(Probes) {}

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opInsert && FProbes->contains(AComponent)) FRig->Told(FIndex);
  }

 private:
  TListRig* FRig;
  int FIndex;
  const QSet<TComponent*>* FProbes;
};

class TOwnedComponentsRig : public TListRig {
 public:
  TOwnedComponentsRig() : FOwner(new TComponent(nullptr)) {}
  void Add(int Index) override { FListeners.Keep(Index, new TToldOwned(FOwner.Get(), this, Index, &FProbes)); }
  bool Remove(int Index) override {
    if (auto* c = FListeners.At<TComponent>(Index); c && FOwner.Get()) FOwner.Get()->RemoveComponent(c);
    return true;
  }
  bool FreeListener(int Index) override {
    delete FListeners.At<TComponent>(Index);
    return true;
  }
  bool FreeSubject() override {
    delete FOwner.Get();
    return true;
  }
  bool Tell() override {
    if (!FOwner.Get()) return false;
    // A component added to the owner: the owner tells each it owns.
    auto* probe = new TComponent(nullptr);
    FProbes.insert(probe);
    FOwner.Get()->InsertComponent(probe);
    return true;
  }

 private:
  QSet<TComponent*> FProbes;
  TComponentListeners FListeners;
  TWatched<TComponent> FOwner;
};

// --- a component's free notifications -----------------------------------------

class TToldOfFreeing : public TComponent {
 public:
  TToldOfFreeing(TListRig* Rig, int Index, const TComponent* const* Subject)
      : TComponent(nullptr), FRig(Rig), FIndex(Index), FSubject(Subject) {}

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == *FSubject) FRig->Told(FIndex);
  }

 private:
  TListRig* FRig;
  int FIndex;
  const TComponent* const* FSubject;
};

class TFreeNotificationsRig : public TListRig {
 public:
  TFreeNotificationsRig()
      : FSubject(new TComponent(nullptr)), FSubjectAlive(std::make_unique<TWatched<TComponent>>(FSubject)) {}
  void Add(int Index) override {
    auto* c = new TToldOfFreeing(this, Index, &FSubject);
    FListeners.Keep(Index, c);
    if (FSubjectAlive->Get()) FSubjectAlive->Get()->FreeNotification(c);
  }
  bool Remove(int Index) override {
    // (While it goes, the component is still there to be asked.)
    TComponent* subject = FGoing ? FSubject : FSubjectAlive->Get();
    if (auto* c = FListeners.At<TComponent>(Index); c && subject) subject->RemoveFreeNotification(c);
    return true;
  }
  bool FreeListener(int Index) override {
    delete FListeners.At<TComponent>(Index);
    return true;
  }
  bool FreeSubject() override { return false; }
  bool Tell() override {
    if (!FSubjectAlive->Get()) return false;
    FGoing = true;
    delete FSubjectAlive->Get();
    FGoing = false;
    return true;
  }
  bool TellingFreesIt() const override { return true; }

 private:
  bool FGoing = false;
  TComponentListeners FListeners;
  TComponent* FSubject;  // compared by address only once freed
  std::unique_ptr<TWatched<TComponent>> FSubjectAlive;
};

// --- the theme notifier's windows ---------------------------------------------

// A window told of the Office theme's change.
class TToldWindow : public TWinControl {
 public:
  TToldWindow(TComponent* AOwner, TListRig* Rig, int Index) : TWinControl(AOwner), FRig(Rig), FIndex(Index) {}

 protected:
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_OFFICETHEMECHANGED) FRig->Told(FIndex);
    else TWinControl::WndProc(Message);
  }

 private:
  TListRig* FRig;
  int FIndex;
};

// The notifier's thread watches the registry store (a file of the rig's
// own) and hands each change to the windows registered, on this thread.
class TThemeNotifierRig : public TListRig {
 public:
  TThemeNotifierRig() {
    TRegistryStore::SetFileName(FDir.File(QStringLiteral("registry.reg")));
    ThemePlatformInfo() = TThemePlatformInfo();
    TRegistry reg;
    reg.OpenKey(kOfficeCommon + QStringLiteral("\\General"), true);
    FForm = std::make_unique<TWatched<TForm>>(new TForm(nullptr));
    FNotifier = std::make_unique<TWatched<TThemeNotifier>>(new TThemeNotifier(FForm->Get()));
    FNotifier->Get()->OnOfficeThemeChange = [this](TObject*) { ++FChanges; };
    WaitMs(100);
  }
  ~TThemeNotifierRig() override {
    FListeners.reset();
    FNotifier.reset();
    FForm.reset();
    WaitMs(50);
    ThemePlatformInfo() = TThemePlatformInfo();
    TRegistryStore::SetFileName(FDir.File(QStringLiteral("unused.reg")));
  }
  void Add(int Index) override {
    auto* w = new TToldWindow(FForm->Get(), this, Index);
    w->SetParent(FForm->Get());
    w->HandleNeeded();
    FListeners->Keep(Index, w);
    if (FNotifier->Get()) FNotifier->Get()->RegisterWindow(w->Handle());
  }
  bool Remove(int Index) override {
    if (auto* w = FListeners->At<TWinControl>(Index); w && FNotifier->Get())
      FNotifier->Get()->UnRegisterWindow(w->Handle());
    return true;
  }
  bool FreeListener(int Index) override {
    delete FListeners->At<TWinControl>(Index);
    return true;
  }
  bool FreeSubject() override {
    delete FNotifier->Get();
    return true;
  }
  bool Tell() override {
    if (!FNotifier->Get()) return false;
    // The notifier window hears first; the registered windows follow in
    // the same delivery.
    const int before = FChanges;
    TRegistry reg;
    reg.OpenKey(kOfficeCommon + QStringLiteral("\\General"), true);
    reg.WriteString(QStringLiteral("UI Theme"), QString::number(++FTellings % 5));
    WaitMs(3000, [&] { return FChanges > before || !FNotifier->Get(); });
    WaitMs(100);
    return true;
  }

 private:
  static inline const QString kOfficeCommon = QStringLiteral("\\Software\\Microsoft\\Office\\16.0\\Common");
  static void WaitMs(
      int Ms, const std::function<bool()>& Done = [] { return false; }) {
    QDeadlineTimer deadline(Ms);
    while (!Done() && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      CheckSynchronize(5);
    }
  }
  testsupport::TempDir FDir;
  std::unique_ptr<TComponentListeners> FListeners = std::make_unique<TComponentListeners>();
  std::unique_ptr<TWatched<TForm>> FForm;
  std::unique_ptr<TWatched<TThemeNotifier>> FNotifier;
  int FChanges = 0;
  int FTellings = 0;
};

// ---------------------------------------------------------------------------
// The check

struct TListKind {
  const char* Name;
  std::function<std::unique_ptr<TListRig>()> Make;
};

const std::vector<TListKind>& ListKinds() {
  static const std::vector<TListKind> kinds = {
      {"the grid's change notifiers", [] { return std::unique_ptr<TListRig>(new TGridNotifiersRig); }},
      {"an action's links", [] { return std::unique_ptr<TListRig>(new TActionLinksRig); }},
      {"the style manager's listeners", [] { return std::unique_ptr<TListRig>(new TStyleListenersRig); }},
      {"the application styler's form stylers, a style",
       [] { return std::unique_ptr<TListRig>(new TAppStylerRig(TAppTelling::Style)); }},
      {"the application styler's form stylers, an application colour",
       [] { return std::unique_ptr<TListRig>(new TAppStylerRig(TAppTelling::AppColor)); }},
      {"the application styler's form stylers, colour tones",
       [] { return std::unique_ptr<TListRig>(new TAppStylerRig(TAppTelling::ColorTones)); }},
      {"the application styler's form stylers, metro tones",
       [] { return std::unique_ptr<TListRig>(new TAppStylerRig(TAppTelling::MetroTones)); }},
      {"a form styler's components", [] { return std::unique_ptr<TListRig>(new TFormStylerRig); }},
      {"a picture container's controls", [] { return std::unique_ptr<TListRig>(new TPictureContainerRig); }},
      {"an owner's components", [] { return std::unique_ptr<TListRig>(new TOwnedComponentsRig); }},
      {"a component's free notifications", [] { return std::unique_ptr<TListRig>(new TFreeNotificationsRig); }},
      {"the theme notifier's windows", [] { return std::unique_ptr<TListRig>(new TThemeNotifierRig); }},
  };
  return kinds;
}

// What a listener does the first time it is told.
enum class TAct { RemovesItself, RemovesNext, RemovesPrevious, FreesItself, FreesNext, AddsOne, FreesSubject };
const TAct kActs[] = {TAct::RemovesItself, TAct::RemovesNext, TAct::RemovesPrevious, TAct::FreesItself,
                      TAct::FreesNext,     TAct::AddsOne,     TAct::FreesSubject};

const char* ActName(TAct A) {
  switch (A) {
    case TAct::RemovesItself: return "unregisters itself";
    case TAct::RemovesNext: return "unregisters the next";
    case TAct::RemovesPrevious: return "unregisters the one before";
    case TAct::FreesItself: return "frees itself";
    case TAct::FreesNext: return "frees the next";
    case TAct::AddsOne: return "registers another";
    default: return "frees what keeps the list";
  }
}

constexpr int kListeners = 4;

// What the listeners were told.
struct TTellings {
  std::vector<int> Count = std::vector<int>(kListeners + 1, 0);
  std::vector<bool> Gone = std::vector<bool>(kListeners + 1, false);  // unregistered or freed
  std::vector<int> AfterGone = std::vector<int>(kListeners + 1, 0);
  bool SubjectGone = false;
  int AfterSubjectGone = 0;
  bool Armed = false;  // set once the listeners are registered
  bool Acted = false;
};

TEST(LifetimeListenerLists, EveryListTellsEachListenerStillThereOnceAndStopsWhenItGoes) {
  const QRegularExpression only(qEnvironmentVariable("LIFETIME_SWEEP_LISTS", QStringLiteral(".*")));
  const bool whole = only.pattern() == QLatin1String(".*");
  const bool verbose = !qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_VERBOSE");
  int cases = 0;
  QSet<QString> kindsRun;
  for (const TListKind& kind : ListKinds()) {
    if (!only.match(QLatin1String(kind.Name)).hasMatch()) continue;
    for (int actor = 0; actor < kListeners; ++actor) {
      for (const TAct act : kActs) {
        const QString where = QStringLiteral("%1, listener %2 %3")
                                  .arg(QLatin1String(kind.Name))
                                  .arg(actor)
                                  .arg(QLatin1String(ActName(act)));
        SCOPED_TRACE(where.toStdString());
        if (verbose) std::cout << "  " << where.toStdString() << std::endl;
        // (What the listeners record outlives the rig, which may tell them
        // as it goes.)
        TTellings t;
        // Whether the act is one the list has (false: the case is none).
        bool applies = true;
        std::unique_ptr<TListRig> rig = kind.Make();
        TListRig* r = rig.get();
        rig->Told = [&t, &applies, r, actor, act](int Index) {
          if (!t.Armed) return;
          if (t.SubjectGone) ++t.AfterSubjectGone;
          if (t.Gone[size_t(Index)]) ++t.AfterGone[size_t(Index)];
          ++t.Count[size_t(Index)];
          if (Index != actor || t.Acted) return;
          t.Acted = true;
          const int next = (actor + 1) % kListeners, previous = (actor + kListeners - 1) % kListeners;
          switch (act) {
            case TAct::RemovesItself: t.Gone[size_t(actor)] = applies = r->Remove(actor); break;
            case TAct::RemovesNext: t.Gone[size_t(next)] = applies = r->Remove(next); break;
            case TAct::RemovesPrevious: t.Gone[size_t(previous)] = applies = r->Remove(previous); break;
            case TAct::FreesItself:
              t.Gone[size_t(actor)] = true;
              applies = r->FreeListener(actor);
              break;
            case TAct::FreesNext:
              t.Gone[size_t(next)] = true;
              applies = r->FreeListener(next);
              break;
            case TAct::AddsOne: r->Add(kListeners); break;
            case TAct::FreesSubject:
              t.SubjectGone = true;
              applies = r->FreeSubject();
              if (!applies) t.SubjectGone = false;
              break;
          }
        };
        for (int i = 0; i < kListeners; ++i) rig->Add(i);
        Pump();
        t.Armed = true;
        ASSERT_TRUE(rig->Tell());
        Pump();
        if (!applies) continue;
        ++cases;
        kindsRun << QString::fromLatin1(kind.Name);
        EXPECT_TRUE(t.Acted) << "the listener was not told";
        EXPECT_EQ(t.AfterSubjectGone, 0) << "listeners told after what keeps the list went";
        for (int i = 0; i < kListeners; ++i) {
          SCOPED_TRACE(QStringLiteral("listener %1").arg(i).toStdString());
          EXPECT_EQ(t.AfterGone[size_t(i)], 0) << "told after it was unregistered or freed";
          if (t.Gone[size_t(i)] || t.SubjectGone) EXPECT_LE(t.Count[size_t(i)], rig->TellsSeveralTimes() ? 99 : 1);
          else if (rig->TellsSeveralTimes()) EXPECT_GE(t.Count[size_t(i)], 1) << "never told";
          else EXPECT_EQ(t.Count[size_t(i)], 1) << "not told once";
        }
        if (!rig->TellsSeveralTimes()) EXPECT_LE(t.Count[kListeners], 1) << "the one registered meanwhile told twice";
        // (The removed and freed ones are none to tell again.)
        // Told again: every listener still registered, once more (the one
        // registered meanwhile too).
        if (t.SubjectGone || rig->TellingFreesIt()) continue;
        const std::vector<int> before = t.Count;
        ASSERT_TRUE(rig->Tell());
        Pump();
        for (int i = 0; i <= kListeners; ++i) {
          SCOPED_TRACE(QStringLiteral("listener %1, told again").arg(i).toStdString());
          const bool registered = i < kListeners ? !t.Gone[size_t(i)] : act == TAct::AddsOne;
          const int more = t.Count[size_t(i)] - before[size_t(i)];
          if (!registered) EXPECT_EQ(more, 0);
          else if (rig->TellsSeveralTimes()) EXPECT_GE(more, 1);
          else EXPECT_EQ(more, 1);
        }
      }
    }
  }
  // Every list ran cases (none of them a rig that acts in no way).
  if (!whole) return;
  EXPECT_EQ(kindsRun.size(), int(ListKinds().size()));
  EXPECT_GT(cases, int(ListKinds().size()) * kListeners * 3);
}

// ---------------------------------------------------------------------------
// The drawing objects' change events: one listener each

// A drawing object, made standalone, with its one change event.
struct TDrawingObject {
  const char* Name;
  const char* Event;
  std::function<TPersistent*()> Make;
  std::function<void(TPersistent*, TNotifyEvent)> Listen;
};

template <class T>
TDrawingObject Drawing(const char* Name, const char* EventName, TNotifyEvent T::*Event) {
  return {Name, EventName, [] { return static_cast<TPersistent*>(new T()); },
          [Event](TPersistent* P, TNotifyEvent Handler) { static_cast<T*>(P)->*Event = std::move(Handler); }};
}

// The values other than the one a setting has that a program would give it.
QList<QVariant> OtherSettingValues(TPersistent* Object, const TPropInfo* P) {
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
    case tkInt64: values << QVariant::fromValue(P->GetOrd(Object) + 1) << QVariant::fromValue(Int64(3)); break;
    case tkFloat: values << QVariant(P->GetFloat(Object) + 0.5); break;
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString: values << QVariant(P->GetStr(Object) + QStringLiteral("x")); break;
    default: break;
  }
  return values;
}

void WriteSetting(TPersistent* Object, const TPropInfo* P, const QVariant& V) {
  if (P->Kind() == tkFloat) P->SetFloat(Object, V.toDouble());
  else if (V.typeId() == QMetaType::QString) P->SetStr(Object, V.toString());
  else P->SetOrd(Object, V.value<Int64>());
}

TEST(LifetimeListenerLists, EveryChangeOfADrawingObjectEndsOnAnObjectItsHandlerFreed) {
  const std::vector<TDrawingObject> objects = {
      Drawing<TFont>("TFont", "OnChange", &TFont::OnChange),
      Drawing<TPen>("TPen", "OnChange", &TPen::OnChange),
      Drawing<TBrush>("TBrush", "OnChange", &TBrush::OnChange),
      Drawing<TKitGraphicsFill>("TKitGraphicsFill", "OnChanged", &TKitGraphicsFill::OnChanged),
      Drawing<TKitGraphicsStroke>("TKitGraphicsStroke", "OnChanged", &TKitGraphicsStroke::OnChanged),
      Drawing<TKitGraphicsFont>("TKitGraphicsFont", "OnChanged", &TKitGraphicsFont::OnChanged),
      Drawing<TGDIPFill>("TGDIPFill", "OnChange", &TGDIPFill::OnChange),
      Drawing<TGDIPProgress>("TGDIPProgress", "OnChange", &TGDIPProgress::OnChange),
  };
  QStringList told;
  int cases = 0;
  for (const TDrawingObject& o : objects) {
    std::unique_ptr<TPersistent> probe(o.Make());
    // The object's own settings, and those of the objects it holds (a
    // progress look's fonts and fills: their change tells the look's).
    // A path is the names of the held objects' properties, then the
    // setting's.
    struct TSettingPath {
      QStringList Held;
      const TPropInfo* Setting;
    };
    QList<TSettingPath> paths;
    for (const TPropInfo* p : GetPropList(probe.get())) {
      if (!p->HasGetter() || p->Kind() == tkMethod) continue;
      if (p->Kind() != tkClass) {
        if (p->HasSetter()) paths << TSettingPath{{}, p};
        continue;
      }
      auto* held = dynamic_cast<TPersistent*>(GetObjectProp(probe.get(), p));
      if (!held) continue;
      for (const TPropInfo* q : GetPropList(held))
        if (q->HasGetter() && q->HasSetter() && q->Kind() != tkMethod && q->Kind() != tkClass)
          paths << TSettingPath{{p->Name()}, q};
    }
    const auto reach = [](TPersistent* Object, const QStringList& Held) {
      for (const QString& name : Held) Object = dynamic_cast<TPersistent*>(GetObjectProp(Object, name));
      return Object;
    };
    for (const TSettingPath& path : paths) {
      const TPropInfo* p = path.Setting;
      for (const QVariant& value : OtherSettingValues(reach(probe.get(), path.Held), p)) {
        const QString where = QStringLiteral("%1.%2 set to %3")
                                  .arg(QLatin1String(o.Name), (path.Held + QStringList{p->Name()}).join(u'.'),
                                       value.toString());
        SCOPED_TRACE(where.toStdString());
        TPersistent* object = o.Make();
        TPersistent* target = reach(object, path.Held);
        bool freed = false;
        // The handler frees the object the first time it is told, and
        // reads nothing of its own afterwards.
        o.Listen(object, [object, &freed](TObject*) {
          if (freed) return;
          freed = true;
          lifetime::reach::Fired(true);
          delete object;
        });
        lifetime::reach::ArmedOn(QLatin1String(o.Name), QLatin1String(o.Event));
        try {
          WriteSetting(target, p, value);
        } catch (const Exception&) {
          // The setter refuses the value: its choice.
        }
        lifetime::reach::Disarmed();
        ++cases;
        if (freed) told << where;
        else delete object;
      }
    }
  }
  // Settings of each object told their change (not a sweep of nothing).
  for (const TDrawingObject& o : objects)
    EXPECT_FALSE(told.filter(QLatin1String(o.Name) + u'.').isEmpty()) << o.Name << ": no setting told its change";
  EXPECT_GT(told.size(), cases / 2);
}

}  // namespace
