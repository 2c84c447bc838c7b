// A form moved to a monitor of another resolution scales every control on
// it (ChangeScale): the new bounds run the program's OnResize, a grid's new
// sizes its own events, the repaint its painting events. A handler there may
// free the control, its parent or the whole form, and the scaling (and what
// follows it) must then go on without touching what was freed.
//
// Every registered control class, on a panel of a shown form: a first run
// with counting handlers on every published event (and the string grid's
// public ones) finds what the scale fires; then, for every such event and
// every action, a fresh form is scaled again with one handler acting the
// first time it runs (and the last time, when the scale fires it more than
// once). Run under the address sanitizer, a read of freed memory ends the
// run with its report; in the plain build it often crashes.
//
// The overrides of ChangeScale in the library, and the classes through
// which the sweep reaches each (the last test fails when none is swept):
//   TControl::ChangeScale, TWinControl::ChangeScale   every control
//   TCustomGrid::ChangeScale                          the framework's grids
//                                                     (TStringGrid, TDrawGrid)
//   TBaseGrid::ChangeScale, TKitStringGrid::ChangeScale
//                                                     the string grid and its kin
//   TKitCustomDropDown::ChangeScale                   the drop-downs
//   TKitDateTimePicker::ChangeScale                   the date-time pickers
//   TKitSmoothProgressBar::ChangeScale                the smooth progress bar
//   TKitCustomControlBase::ChangeScale                the custom control
//
// Environment knobs: LIFETIME_SWEEP_CLASSES=<regex> only the classes whose
// names match; LIFETIME_SWEEP_VERBOSE=1 each case named before it runs
// (and what the scale fires).

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <iostream>

#include "browser/KitCustomControl.h"
#include "dropdowns/KitDropDown.h"
#include "gdiplus/KitSmoothProgressBar.h"
#include "grid/interaction/KitDateTimePicker.h"
#include "grid/model/BaseGrid.h"
#include "grid/model/KitGrid.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "tests/lifetime/LifetimeReach.h"
#include "tests/lifetime/LifetimeSweep.h"

using namespace vcltest;

namespace lifetime {
namespace {

// The classes of the units that hold an override of ChangeScale and that
// nothing else in this binary uses: named here, their units are linked and
// their classes registered.
[[maybe_unused]] const TClassInfo* const kLinked[] = {ClassInfo<TKitSmoothProgressBar>(),
                                                      ClassInfo<TKitCustomControl>()};

// The overrides, each with the controls that go through it.
struct TScaleOverride {
  const char* Name;
  std::function<bool(TControl*)> Through;
};

const std::vector<TScaleOverride>& Overrides() {
  static const std::vector<TScaleOverride> overrides = {
      {"TControl::ChangeScale", [](TControl*) { return true; }},
      {"TWinControl::ChangeScale", [](TControl* c) { return dynamic_cast<TWinControl*>(c) != nullptr; }},
      // The string grid's base scales as a plain windowed control.
      {"TCustomGrid::ChangeScale",
       [](TControl* c) { return dynamic_cast<TCustomGrid*>(c) && !dynamic_cast<TBaseGrid*>(c); }},
      {"TBaseGrid::ChangeScale", [](TControl* c) { return dynamic_cast<TBaseGrid*>(c) != nullptr; }},
      {"TKitStringGrid::ChangeScale", [](TControl* c) { return dynamic_cast<TKitStringGrid*>(c) != nullptr; }},
      {"TKitCustomDropDown::ChangeScale",
       [](TControl* c) { return dynamic_cast<TKitCustomDropDown*>(c) != nullptr; }},
      {"TKitDateTimePicker::ChangeScale",
       [](TControl* c) { return dynamic_cast<TKitDateTimePicker*>(c) != nullptr; }},
      {"TKitSmoothProgressBar::ChangeScale",
       [](TControl* c) { return dynamic_cast<TKitSmoothProgressBar*>(c) != nullptr; }},
      {"TKitCustomControlBase::ChangeScale",
       [](TControl* c) { return dynamic_cast<TKitCustomControlBase*>(c) != nullptr; }},
  };
  return overrides;
}

bool Placeable(TComponent* Subject) {
  return dynamic_cast<TControl*>(Subject) && !dynamic_cast<TCustomForm*>(Subject);
}

// The subject on a panel ("Host") of the form, so that a handler can free
// its parent without its form. (A grid's cell editor takes no owner but a
// grid: the case puts it on a grid of the form, its parent then.)
TComponent* MakeOnPanel(const TClassInfo* Class, TCustomForm* Form) {
  auto* panel = Create<TPanel>(Form);
  panel->SetName(QStringLiteral("Host"));
  panel->SetParent(Form);
  panel->SetBounds(10, 10, 480, 340);
  auto* subject = dynamic_cast<TComponent*>(Class->CreateOwned(Form));
  if (Placeable(subject)) {
    auto* control = dynamic_cast<TControl*>(subject);
    control->SetBounds(110, 20, 200, 60);
    control->SetParent(panel);
  }
  return subject;
}

// The form's monitor turns to 144 pixels per inch and the form scales to
// it, as when it is moved to that monitor; the form and anything on it may
// go on the way.
void ScaleTheForm(TCase& Case) {
  TCustomForm* form = Case.Form();
  if (!form) return;
  struct TMonitorBack {
    ~TMonitorBack() { Screen->SetMonitorPixelsPerInch(0, 0); }
  } back;
  Screen->SetMonitorPixelsPerInch(0, 144);
  form->ScaleForCurrentDpi();
  Pump();
}

struct TScaleEvent {
  QString Name;
  TAttach Attach;
};

// The events every control has, published by some classes and public in
// all (a platform panel publishes no OnResize, and fires it all the same).
const QMap<QString, TExtraEvent>& EveryControlEvent() {
  static const QMap<QString, TExtraEvent> events = {
      {QStringLiteral("OnResize"), ExtraEvent(&TControl::OnResize)},
      {QStringLiteral("OnClick"), ExtraEvent(&TControl::OnClick)},
      {QStringLiteral("OnDblClick"), ExtraEvent(&TControl::OnDblClick)},
      {QStringLiteral("OnMouseEnter"), ExtraEvent(&TControl::OnMouseEnter)},
      {QStringLiteral("OnMouseLeave"), ExtraEvent(&TControl::OnMouseLeave)},
      {QStringLiteral("OnMouseMove"), ExtraEvent(&TControl::OnMouseMove)},
      {QStringLiteral("OnMouseDown"), ExtraEvent(&TControl::OnMouseDown)},
      {QStringLiteral("OnMouseUp"), ExtraEvent(&TControl::OnMouseUp)},
      {QStringLiteral("OnEnter"), ExtraEvent(&TWinControl::OnEnter)},
      {QStringLiteral("OnExit"), ExtraEvent(&TWinControl::OnExit)},
      {QStringLiteral("OnKeyDown"), ExtraEvent(&TWinControl::OnKeyDown)},
      {QStringLiteral("OnKeyPress"), ExtraEvent(&TWinControl::OnKeyPress)},
      {QStringLiteral("OnKeyUp"), ExtraEvent(&TWinControl::OnKeyUp)},
  };
  return events;
}

// Every event of the subject: the published ones, the public ones of every
// control and, for a string grid, the grid's public ones.
QList<TScaleEvent> ScaleEventsOf(TComponent* Subject) {
  QList<TScaleEvent> events;
  for (const TPropInfo* p : GetPropList(Subject)) {
    if (p->Kind() != tkMethod || !p->HasSetter()) continue;
    events << TScaleEvent{p->Name(), [p](TComponent* s, std::function<void(TObject*)> a) {
                       SetMethodProp(s, p, TMethod{nullptr, nullptr, p->PropType()->HandlerCalling(std::move(a))});
                     }};
  }
  for (const QMap<QString, TExtraEvent>* table : {&EveryControlEvent(), &EveryGridEvent()})
    for (auto it = table->begin(); it != table->end(); ++it) {
      if (!it.value().Has(Subject)) continue;
      if (std::any_of(events.begin(), events.end(), [&](const TScaleEvent& e) { return e.Name == it.key(); }))
        continue;
      events << TScaleEvent{it.key(), it.value().Attach};
    }
  return events;
}

// What an acting handler does; the parent is the subject's when the
// gesture began.
struct TScaleDeed {
  QString Name;
  std::function<void(TCase&, TObject* Sender, TComponentGuard& Parent)> Run;
};

const QList<TScaleDeed>& ScaleDeeds() {
  static const QList<TScaleDeed> deeds = {
      {QStringLiteral("frees its sender"),
       [](TCase& c, TObject* Sender, TComponentGuard&) {
         auto* victim = dynamic_cast<TComponent*>(Sender);
         if (!victim || victim == Application || dynamic_cast<TScreen*>(victim)) victim = c.Subject();
         delete victim;
       }},
      {QStringLiteral("frees the form"), [](TCase& c, TObject*, TComponentGuard&) { c.FreeForm(); }},
      {QStringLiteral("frees the parent"),
       [](TCase&, TObject*, TComponentGuard& Parent) { delete Parent.Get(); }},
  };
  return deeds;
}

struct TScaleSweepResult {
  QStringList Failures;
  QStringList Classes;
  QSet<QString> Reached;  // overrides
  int Cases = 0;
};

TScaleSweepResult SweepScale() {
  TScaleSweepResult result;
  const QRegularExpression only(qEnvironmentVariable("LIFETIME_SWEEP_CLASSES", QStringLiteral(".*")));
  const bool verbose = !qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_VERBOSE");
  TManualClock clock;
  TSeamRecorder seams;
  TCase* current = nullptr;
  const TExceptionEvent previousOnException = Application->OnException;
  Application->OnException = [&current](TObject*, const Exception& E) {
    if (current) current->Exceptions << E.Message();
  };
  for (const TClassInfo* cls : GetClassList()) {
    if (!cls->CanCreate() || !cls->InheritsFrom(ClassInfo<TComponent>()) || LeftOutOfTheSweeps(cls)) continue;
    const QString className = cls->ClassName();
    if (!only.match(className).hasMatch()) continue;

    // Which events the scale fires, and how many times.
    QMap<QString, int> firings;
    {
      TCase c(cls, clock, MakeOnPanel);
      // A component without bounds is not scaled; a form scales as the
      // form itself.
      if (!Placeable(c.Subject())) continue;
      current = &c;
      if (!c.Show()) {
        result.Failures << className + QStringLiteral(": the form did not show");
        current = nullptr;
        continue;
      }
      result.Classes << className;
      for (const TScaleOverride& o : Overrides())
        if (o.Through(c.Subject())) result.Reached << QString::fromLatin1(o.Name);
      QMap<QString, int> counts;
      for (const TScaleEvent& e : ScaleEventsOf(c.Subject())) {
        int* count = &counts[e.Name];
        e.Attach(c.Subject(), [count](TObject*) { ++*count; });
      }
      try {
        ScaleTheForm(c);
      } catch (const Exception& e) {
        result.Failures << className + QStringLiteral(" scaled (no handler acting): ") + e.Message();
      }
      if (!c.Alive()) result.Failures << className + QStringLiteral(" scaled (no handler acting): freed");
      for (const QString& ex : c.Exceptions)
        result.Failures << className + QStringLiteral(" scaled (no handler acting): ") + ex;
      current = nullptr;
      for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > 0 && !IsQuestion(it.key())) firings[it.key()] = it.value();
    }
    if (verbose) {
      QStringList fired;
      for (auto it = firings.begin(); it != firings.end(); ++it) fired << it.key() + u'x' + QString::number(*it);
      std::cout << "  " << className.toStdString() << " fires " << fired.join(u' ').toStdString() << std::endl;
    }

    for (const QString& eventName : firings.keys()) {
      QList<int> actOn{1};
      if (firings[eventName] > 1) actOn << firings[eventName];
      for (const int firing : actOn) {
        for (const TScaleDeed& deed : ScaleDeeds()) {
          // Measuring the reach, one deed tells where the handler acts.
          if (reach::Measuring() && &deed != &ScaleDeeds().front()) continue;
          const QString where =
              QStringLiteral("%1.%2 during the scale, a handler that %3").arg(className, eventName, deed.Name) +
              (firing > 1 ? QStringLiteral(" on the last of its %1 firings").arg(firing) : QString());
          if (verbose) std::cout << "  #" << result.Cases << " " << where.toStdString() << std::endl;
          ++result.Cases;
          TCase c(cls, clock, MakeOnPanel);
          current = &c;
          if (!c.Subject() || !c.Show()) {
            result.Failures << where + QStringLiteral(": the form did not show");
            current = nullptr;
            continue;
          }
          TControl* subject = c.Subject();
          TComponentGuard parent(subject->Parent());
          struct TScaleArm {
            int Fired = 0;
            bool Done = false;
          } arm;
          for (const TScaleEvent& e : ScaleEventsOf(subject)) {
            if (e.Name != eventName) continue;
            // The handler may be freed with its control: its state lies
            // outside, and it reads nothing of its own after acting.
            e.Attach(subject, [state = &arm, theCase = &c, act = &deed, parentGuard = &parent,
                               firing](TObject* Sender) {
              TScaleArm* s = state;
              if (s->Done) return;
              if (++s->Fired < firing) {
                reach::Fired(false);
                return;
              }
              s->Done = true;
              reach::Fired(true);
              act->Run(*theCase, Sender, *parentGuard);
            });
          }
          reach::Armed(subject, eventName);
          try {
            ScaleTheForm(c);
            // What is left paints, the clock moves, and it goes.
            if (TCustomForm* form = c.Form()) form->Repaint();
            c.Settle(500);
          } catch (const Exception& e) {
            result.Failures << where + QStringLiteral(": ") + e.Message();
          }
          reach::Disarmed();
          for (const QString& ex : c.Exceptions) result.Failures << where + QStringLiteral(": ") + ex;
          current = nullptr;
          if (!arm.Done) result.Failures << where + QStringLiteral(": the scale did not fire the event this time");
        }
      }
    }
  }
  Application->OnException = previousOnException;
  return result;
}

TEST(LifetimeScale, EveryEventOfAScaleSurvivesHandlersThatFreeTheControlItsParentOrItsForm) {
  QElapsedTimer timer;
  timer.start();
  const TScaleSweepResult r = SweepScale();
  std::cout << "[ lifetime ] scale: " << r.Classes.size() << " classes, " << r.Cases << " cases in "
            << timer.elapsed() << " ms" << std::endl;
  for (const QString& f : r.Failures) ADD_FAILURE() << f.toStdString();
  if (!qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_CLASSES")) return;
  EXPECT_GE(r.Classes.size(), 85);
  // Every override of ChangeScale is reached by some class swept.
  for (const TScaleOverride& o : Overrides())
    EXPECT_TRUE(r.Reached.contains(QString::fromLatin1(o.Name))) << o.Name << " is reached by no class swept";
}

}  // namespace
}  // namespace lifetime
