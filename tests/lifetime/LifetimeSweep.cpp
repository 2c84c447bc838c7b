#include "tests/lifetime/LifetimeSweep.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QRegularExpression>
#include <QWidget>
#include <algorithm>
#include <iostream>

#include "grid/model/KitGrid.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "tests/lifetime/LifetimeReach.h"
#include "tests/support/FakePopupMenus.h"

using namespace vcltest;

namespace lifetime {

// ---------------------------------------------------------------------------
// The case

TCase::TCase(const TClassInfo* Class, TManualClock& Clock,
             const std::function<TComponent*(const TClassInfo*, TCustomForm*)>& Make)
    : FClock(Clock) {
  auto* form = new TForm(nullptr);  // freed by ~TCase or by a handler
  FForm = std::make_unique<TComponentGuard>(form);
  form->SetName(QStringLiteral("SweepForm"));
  form->SetBounds(40, 40, 520, 420);
  TWinControl* parent = form;
  TComponent* subject = nullptr;
  bool placed = false;
  try {
    if (Make) {
      // The family's maker places what it makes.
      subject = Make(Class, form);
      placed = true;
    } else {
      subject = dynamic_cast<TComponent*>(Class->CreateOwned(form));
    }
  } catch (const EInvalidCast&) {
    // An editor of the grid's cells takes no owner but a grid: it lies on
    // a grid of the form.
    auto* host = Create<TKitStringGrid>(form);
    host->SetName(QStringLiteral("HostGrid"));
    host->SetParent(form);
    host->SetBounds(10, 200, 400, 180);
    subject = dynamic_cast<TComponent*>(Class->CreateOwned(host));
    parent = host;
  }
  FSubject = std::make_unique<TComponentGuard>(subject);
  if (subject) subject->SetName(QStringLiteral("Subject"));
  if (auto* control = dynamic_cast<TControl*>(subject); control && !placed) {
    control->SetBounds(120, 30, 200, 24);
    control->SetParent(parent);
  }
  auto* other = Create<TEdit>(form);
  other->SetName(QStringLiteral("Other"));
  other->SetParent(form);
  other->SetBounds(120, 380, 120, 22);
  FOther = std::make_unique<TComponentGuard>(other);
}

TCase::~TCase() {
  try {
    delete Form();
  } catch (...) {
  }
  Pump();
}

bool TCase::Show() {
  TCustomForm* form = Form();
  if (!form || !ShowAndActivate(form)) return false;
  if (TEdit* other = Other(); other && other->CanFocus()) other->SetFocus();
  Pump();
  return true;
}

void TCase::FreeForm() { delete Form(); }

void TCase::Settle(int Ms) {
  Pump();
  FClock.Advance(Ms);
}

// ---------------------------------------------------------------------------
// Gesture helpers

bool SanitizedBuild() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

void ClickAt(TControl* Control, int X, int Y) {
  if (Control) Click(Control, X, Y);
}

void ClickCentre(TControl* Control) {
  if (Control) Click(Control, Control->Width() / 2, Control->Height() / 2);
}

void FocusSubject(TCase& Case) {
  if (auto* w = Case.As<TWinControl>(); w && w->CanFocus()) {
    w->SetFocus();
    Pump();
  }
}

void Hover(TControl* Control, int X, int Y) {
  if (!Control) return;
  TWinControl* window = dynamic_cast<TWinControl*>(Control);
  TPoint at(X, Y);
  if (!window) {
    window = Control->Parent();
    at = TPoint(X + Control->Left(), Y + Control->Top());
  }
  if (!window || !window->WidgetIfAllocated()) return;
  // The move may free the control or give it another window.
  const TComponentGuard alive(window);
  MouseMove(window, at.X, at.Y);
  if (!alive || !window->WidgetIfAllocated()) return;
  QWidget* w = window->WidgetIfAllocated();
  QHelpEvent event(QEvent::ToolTip, QPoint(at.X, at.Y), w->mapToGlobal(QPoint(at.X, at.Y)));
  QApplication::sendEvent(w, &event);
  Pump();
}

namespace {

// One event of a class, and how a handler is put on it (answering a
// yes-or-no question as asked: AttachAnswering, set for such questions).
struct TSweptEvent {
  QString Name;
  std::function<void(TComponent*, std::function<void(TObject*)>)> Attach;
  TAttachAnswering AttachAnswering = {};
};

QList<TSweptEvent> EventsOf(TComponent* Subject, const TFamily& Family) {
  QList<TSweptEvent> events;
  for (const TPropInfo* p : GetPropList(Subject)) {
    if (p->Kind() != tkMethod || !p->HasSetter()) continue;
    if (Family.Sweeps && !Family.Sweeps(p->Name())) continue;
    TSweptEvent e{p->Name(), [p](TComponent* s, std::function<void(TObject*)> a) {
                    SetMethodProp(s, p, TMethod{nullptr, nullptr, p->PropType()->HandlerCalling(std::move(a))});
                  }};
    if (p->PropType()->AsksYesOrNo())
      e.AttachAnswering = [p](TComponent* s, std::function<void(TObject*)> a, THandlerAnswer Answer) {
        SetMethodProp(s, p, TMethod{nullptr, nullptr, p->PropType()->HandlerAnswering(std::move(a), Answer)});
      };
    events << e;
  }
  for (auto it = Family.ExtraEvents.begin(); it != Family.ExtraEvents.end(); ++it) {
    const QString name = it.key();
    if (!it.value().Has(Subject)) continue;
    if (Family.Sweeps && !Family.Sweeps(name)) continue;
    if (std::any_of(events.begin(), events.end(), [&](const TSweptEvent& e) { return e.Name == name; })) continue;
    events << TSweptEvent{name, it.value().Attach, it.value().AttachAnswering};
  }
  return events;
}

// The frees every family shares (the first kFrees actions of a family).
constexpr int kFrees = 2;
QList<TAction> CommonActions() {
  return {
      {QStringLiteral("frees its sender"),
       {},
       [](TCase& c, TObject* Sender) {
         auto* victim = dynamic_cast<TComponent*>(Sender);
         if (!victim || victim == Application || dynamic_cast<TScreen*>(victim)) victim = c.Subject();
         delete victim;
       }},
      {QStringLiteral("frees the form"), {}, [](TCase& c, TObject*) { c.FreeForm(); }},
  };
}

// A second form that stays for the whole sweep: a panel whose hint shows
// an image of whatever image list the hint window holds, and a plain edit.
struct TWitness {
  std::unique_ptr<TForm> Form;
  TPanel* Panel = nullptr;
  TWitness() {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetName(QStringLiteral("Witness"));
    Form->SetBounds(600, 40, 300, 200);
    Panel = Create<TPanel>(Form.get());
    Panel->SetParent(Form.get());
    Panel->SetBounds(10, 10, 200, 80);
    Panel->SetHint(QStringLiteral("<IMG src=\"idx:0\"> witness"));
    Panel->SetShowHint(true);
    Form->Show();
    Pump();
  }
  void Use() {
    Hover(Panel, 20, 20);
    Hover(Panel, 30, 30);
  }
};

// After the gesture: the clock moves, the control goes, what is left of the
// form takes keys, the form goes, and another form shows a hint.
void FollowUp(TCase& Case, TWitness& Witness) {
  Case.Settle(1000);
  if (TControl* subject = Case.Subject()) {
    delete subject;
    Pump();
  }
  if (TCustomForm* form = Case.Form()) {
    // The program takes back what the form owns (a control the drop-down
    // showed goes back on the form) and a person types into each.
    QList<TWinControl*> rest;
    for (int i = 0; i < form->ComponentCount(); ++i)
      if (auto* w = dynamic_cast<TWinControl*>(form->Components(i)); w && !dynamic_cast<TCustomForm*>(w)) rest << w;
    const TComponentGuard formAlive(form);
    for (TWinControl* w : rest) {
      if (!formAlive) break;
      const TComponentGuard alive(w);
      if (w->Parent() != form) w->SetParent(form);
      w->SetVisible(true);
      Pump();
      if (!alive || !w->CanFocus()) continue;
      w->SetFocus();
      Pump();
      Type(QStringLiteral("x"));
      Key(VK_DOWN);
      Key(VK_RETURN);
    }
  }
  // The form goes, with what it owned (image lists, menus); another form
  // shows a hint.
  Case.FreeForm();
  Pump();
  Witness.Use();
  Case.Settle(1000);
}

bool AllPaths() { return qEnvironmentVariable("LIFETIME_SWEEP_PATHS") == QLatin1String("all"); }

// FNV-1a over the text: the same in every run and with every Qt (which
// seeds its own hashes per process).
quint32 SampleHash(const QString& Text) {
  quint32 h = 2166136261u;
  for (const QChar c : Text) {
    h ^= c.unicode();
    h *= 16777619u;
  }
  return h;
}

}  // namespace

bool LeftOutOfTheSweeps(const TClassInfo* Class) { return Class->ClassName() == QLatin1String("TKitWebBrowser"); }

// Events that ask the program a question (a value, a permission, a text):
// their handlers run inside the control's own decisions, often many times
// in one gesture, and answer. A program may answer and free the control or
// its form there (the families' rebuilding actions are left out), so they get
// the acting handlers that free, answering each way when the question is
// yes or no; the control must ask nothing of itself afterwards. Events
// that let the program paint (OnDraw..., OnBeforeDraw..., OnCustomCellDraw,
// OnPaint..., OnPainted) are no questions: a program's painting handler may
// free or rebuild the control as any other, and the control paints on only
// while it is there.
// (An event of another control than the subject is named "Control.OnX".)
static bool IsPainting(const QString& Name) {
  static const QRegularExpression painting(QStringLiteral("^On[A-Za-z]*Draw|^On(Grid)?Paint"));
  return painting.match(Name).hasMatch();
}

bool IsQuestion(const QString& Event) {
  static const QRegularExpression question(
      QStringLiteral("^On(Grid)?(Get|Can|Is|Has|Custom|RawCompare|CalcFooter|ColumnCalc|GroupCalc)"));
  const QString name = Event.mid(Event.lastIndexOf(u'.') + 1);
  return question.match(name).hasMatch() && !IsPainting(name);
}

namespace {

// The published properties of Instance as "Name=value", nested objects one
// level down, a component by name; events left out.
void Describe(const TObject* Instance, const QString& Prefix, int Depth, QStringList& Out) {
  if (!Instance || Depth < 0) return;
  for (const TPropInfo* p : GetPropList(Instance)) {
    if (p->Kind() == tkMethod || !p->HasGetter()) continue;
    const QString name = Prefix + p->Name();
    try {
      if (p->Kind() == tkClass) {
        const TObject* o = GetObjectProp(Instance, p);
        if (const auto* c = dynamic_cast<const TComponent*>(o)) Out << name + QStringLiteral("=@") + c->Name();
        else if (!o) Out << name + QStringLiteral("=nil");
        else Describe(o, name + u'.', Depth - 1, Out);
        continue;
      }
      // A date and time may read the clock: not compared.
      if (p->TypeName() == QLatin1String("TDateTime")) continue;
      Out << name + u'=' + GetPropValue(Instance, p).toString();
    } catch (const Exception& e) {
      Out << name + QStringLiteral("!") + e.Message();
    }
  }
}

// A setting the handler changes reads the same whether the control had a
// window when it changed or got one afterwards (a change made before the
// window must not be half applied when it comes).
void CompareBeforeAndAfterTheWindow(const TFamily& Family, const TClassInfo* Class, const TAction& Action,
                                    TManualClock& Clock, QStringList& Failures) {
  QStringList early, late;
  {
    TCase c(Class, Clock, Family.Make);
    if (Family.Prepare) Family.Prepare(c);
    Action.Run(c, c.Subject());
    if (!c.Show() || !c.Subject()) return;
    c.Settle(50);
    Describe(c.Subject(), QString(), 1, early);
  }
  {
    TCase c(Class, Clock, Family.Make);
    if (Family.Prepare) Family.Prepare(c);
    if (!c.Show()) return;
    Action.Run(c, c.Subject());
    if (!c.Subject()) return;
    c.Settle(50);
    Describe(c.Subject(), QString(), 1, late);
  }
  if (qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_KNOWN") &&
      KnownFaults().contains(
          QStringLiteral("%1: a handler that %2, before and after the window").arg(Class->ClassName(), Action.Name)))
    return;
  for (qsizetype i = 0; i < std::max(early.size(), late.size()); ++i) {
    const QString a = i < early.size() ? early[i] : QString(), b = i < late.size() ? late[i] : QString();
    if (a != b)
      Failures << QStringLiteral("%1: a handler that %2 before the window leaves %3, after it %4")
                      .arg(Class->ClassName(), Action.Name, a, b);
  }
}

}  // namespace

void SweepFamily(const TFamily& Family, QStringList& Failures, QStringList& Swept, QStringList& Classes) {
  const QRegularExpression only(qEnvironmentVariable("LIFETIME_SWEEP_CLASSES", QStringLiteral(".*")));
  const QRegularExpression onlyEvent(qEnvironmentVariable("LIFETIME_SWEEP_EVENTS", QStringLiteral(".*")));
  const QRegularExpression onlyGesture(qEnvironmentVariable("LIFETIME_SWEEP_GESTURES", QStringLiteral(".*")));
  const QRegularExpression onlyAction(qEnvironmentVariable("LIFETIME_SWEEP_ACTIONS", QStringLiteral(".*")));
  const bool verbose = !qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_VERBOSE");
  // Cases are numbered in the order they run; a run may start at one.
  const int from = qEnvironmentVariableIntValue("LIFETIME_SWEEP_FROM");
  QList<TAction> actions = CommonActions();
  actions << Family.Actions;
  TManualClock clock;
  // Nothing modal or external: message boxes answer by default, shell
  // calls are recorded, a pop-up menu of units (the unit edit's) chooses
  // "mm" and any other menu is dismissed.
  TSeamRecorder seams;
  testsupport::FakePopupMenus menus;
  auto chooseMillimetres = [&menus] {
    menus.Choices.clear();
    for (int i = 0; i < 20; ++i) menus.Choices << QStringLiteral("mm");
  };
  TWitness witness;
  const TExceptionEvent previousOnException = Application->OnException;
  TCase* current = nullptr;
  Application->OnException = [&current](TObject*, const Exception& E) {
    if (current) current->Exceptions << E.Message();
  };
  QElapsedTimer timer;
  timer.start();
  int cases = 0, skippedKnown = 0, lastFirings = 0;
  int included = 0;  // the classes the family includes so far
  const bool firstShard = Family.Shard == 0;
  const bool runKnown = !qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_KNOWN");
  const bool countOnly = !qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_COUNT");

  for (const TClassInfo* cls : GetClassList()) {
    if (!cls->CanCreate() || !cls->InheritsFrom(ClassInfo<TComponent>()) || LeftOutOfTheSweeps(cls)) continue;
    const QString className = cls->ClassName();
    QList<bool> applies;
    {
      TCase probe(cls, clock, Family.Make);
      if (!probe.Subject() || !Family.Includes(probe.Subject())) continue;
      for (const TAction& action : actions) applies << (!action.AppliesTo || action.AppliesTo(probe.Subject()));
    }
    if (!only.match(className).hasMatch()) continue;
    const bool oneClassShards = Family.ShardByEvent || Family.ShardByCase;
    if (!oneClassShards && included++ % Family.Shards != Family.Shard) continue;
    Classes << className;

    // Which gestures fire which events.
    QMap<QString, QList<int>> firedBy;
    // How many times each gesture fires each event, acting handler none.
    QMap<QString, QMap<int, int>> firings;
    QStringList eventNames;
    QSet<QString> asksYesOrNo;  // the events whose handler answers yes or no
    for (int g = 0; g < Family.Gestures.size(); ++g) {
      const TGesture& gesture = Family.Gestures[g];
      if (!onlyGesture.match(gesture.Name).hasMatch()) continue;
      chooseMillimetres();
      TCase c(cls, clock, Family.Make);
      current = &c;
      QMap<QString, int> counts, duringGesture;
      try {
        if (Family.Prepare) Family.Prepare(c);
        if (gesture.Setup) gesture.Setup(c);
        if (!c.Show()) {
          Failures << QStringLiteral("%1: the form did not show").arg(className);
          continue;
        }
        const QList<TSweptEvent> events = EventsOf(c.Subject(), Family);
        if (eventNames.isEmpty())
          for (const TSweptEvent& e : events) {
            eventNames << e.Name;
            if (e.AttachAnswering) asksYesOrNo.insert(e.Name);
          }
        QStringList questions;  // (for the reach: the events answered without acting)
        for (const TSweptEvent& e : events) {
          int* count = &counts[e.Name];
          e.Attach(c.Subject(), [count, name = e.Name](TObject*) {
            ++*count;
            reach::ProbeFired(name);
          });
          if (IsQuestion(e.Name) && !Family.Acting.contains(e.Name)) questions << e.Name;
        }
        reach::ProbeStarted(questions);
        gesture.Run(c);
        // A copy of its own: the counting handlers write through pointers
        // into the shared data, and the clock's firings below must not
        // count as the gesture's.
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) duringGesture.insert(it.key(), it.value());
        c.Settle(300);
        reach::ProbeEnded();
        // Counting handlers only: nothing may be freed here.
        if (!c.Alive())
          Failures << QStringLiteral("%1 via '%2' (no handler acting): freed").arg(className, gesture.Name);
      } catch (const Exception& e) {
        Failures << QStringLiteral("%1 via '%2' (no handler acting): %3").arg(className, gesture.Name, e.Message());
      }
      for (const QString& ex : c.Exceptions)
        Failures << QStringLiteral("%1 via '%2' (no handler acting): %3").arg(className, gesture.Name, ex);
      current = nullptr;
      for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > 0) {
          firedBy[it.key()] << g;
          firings[it.key()][g] = duringGesture.value(it.key());
        }
      if (verbose) {
        QStringList fired;
        for (auto it = counts.begin(); it != counts.end(); ++it)
          if (it.value() > 0) fired << QStringLiteral("%1x%2").arg(it.key()).arg(it.value());
        std::cout << "  probe: '" << gesture.Name.toStdString() << "' fires " << fired.join(u' ').toStdString()
                  << std::endl;
      }
    }

    // Completeness: every event is fired by some gesture or named.
    const bool allGestures = onlyGesture.pattern() == QLatin1String(".*");
    const bool wholeClass = !oneClassShards || firstShard;
    for (const QString& name : eventNames) {
      if (!allGestures || !wholeClass || !Family.ChecksCompleteness) break;
      if (firedBy.contains(name)) continue;
      if (Family.Unswept.contains(name) || Family.Unswept.contains(className + u'.' + name)) continue;
      Failures << QStringLiteral("%1.%2: no gesture fires it and no reason is given").arg(className, name);
    }
    for (const QString& name : Family.MustFire)
      if (allGestures && wholeClass && !firedBy.contains(name))
        Failures << QStringLiteral("%1.%2: no gesture of the family fires it, and another family leaves it to this one")
                        .arg(className, name);
    for (auto it = Family.Unswept.begin(); it != Family.Unswept.end(); ++it)
      if (firedBy.contains(it.key()) && eventNames.contains(it.key()) && verbose)
        std::cout << "  note: " << className.toStdString() << "." << it.key().toStdString()
                  << " is named unswept but a gesture fires it" << std::endl;

    // The rebuilding actions, before and after the window.
    for (int a = 2; a < actions.size() && wholeClass && !countOnly && !reach::Measuring(); ++a)
      if (applies[a] && onlyAction.match(actions[a].Name).hasMatch())
        CompareBeforeAndAfterTheWindow(Family, cls, actions[a], clock, Failures);

    // The sweep proper.
    int eventIndex = 0, caseIndex = 0;
    for (auto it = firedBy.begin(); it != firedBy.end(); ++it) {
      const QString eventName = it.key();
      if (!onlyEvent.match(eventName).hasMatch()) continue;
      // A question's handler frees (the families' other actions are no
      // answers) and answers yes and no when the question asks that.
      const bool question = IsQuestion(eventName) && !Family.Acting.contains(eventName);
      const QList<THandlerAnswer> answers = question && asksYesOrNo.contains(eventName)
                                                ? QList<THandlerAnswer>{thaYes, thaNo}
                                                : QList<THandlerAnswer>{thaAsGiven};
      if (Family.ShardByEvent && eventIndex++ % Family.Shards != Family.Shard) continue;
      Swept << className + u'.' + eventName;
      QList<int> gestures = it.value();
      if (!AllPaths() && Family.GesturesPerEvent != TFamily::kEveryGesture &&
          gestures.size() > Family.GesturesPerEvent) {
        const QList<int> rest = gestures.mid(Family.GesturesPerEvent);
        gestures = gestures.mid(0, Family.GesturesPerEvent);
        const quint32 start = SampleHash(className + u'.' + eventName) % quint32(rest.size());
        for (int i = 0; i < Family.SampledGesturesPerEvent && i < rest.size(); ++i)
          gestures << rest[int((start + quint32(i)) % quint32(rest.size()))];
      }
      for (const int g : gestures) {
        const TGesture& gesture = Family.Gestures[g];
        // The firing the handler acts on: the first, and the last when the
        // gesture fires the event more than once.
        QList<int> actOn{1};
        const int times = firings.value(eventName).value(g, 1);
        if (Family.ActOnLastFiring && times > 1 && !Family.FirstFiringOnly.contains(eventName)) actOn << times;
        // A question answered yes or no may steer the gesture: the control
        // asks again, or less, than with the answer the probe left as given.
        // Its last firing is the one the gesture makes with that answer,
        // counted by a run of its own (a counting handler that answers).
        // In a family that counts its questions alone
        // (TFamily::CountsQuestionsAlone) a question left as given is
        // counted by a run of its own too, and every such run starts and
        // ends as the acting cases do.
        const bool countAlone = question && Family.CountsQuestionsAlone;
        QMap<THandlerAnswer, int> answeredTimes;
        auto lastFiring = [&](THandlerAnswer Answer) {
          if ((Answer == thaAsGiven && !countAlone) || countOnly) return times;
          if (answeredTimes.contains(Answer)) return answeredTimes.value(Answer);
          int count = 0;
          if (countAlone) {
            witness.Use();
            clock.Advance(1000);
            Pump();
          }
          chooseMillimetres();
          TCase c(cls, clock, Family.Make);
          current = &c;
          try {
            if (Family.Prepare) Family.Prepare(c);
            if (gesture.Setup) gesture.Setup(c);
            if (c.Show()) {
              for (const TSweptEvent& e : EventsOf(c.Subject(), Family)) {
                if (e.Name != eventName) continue;
                if (Answer == thaAsGiven) e.Attach(c.Subject(), [&count](TObject*) { ++count; });
                else if (e.AttachAnswering) e.AttachAnswering(c.Subject(), [&count](TObject*) { ++count; }, Answer);
              }
              gesture.Run(c);
              if (countAlone) {
                const int counted = count;
                FollowUp(c, witness);
                count = counted;
              }
            }
          } catch (const Exception&) {
            // (The acting case reports what the gesture raises.)
          }
          current = nullptr;
          answeredTimes.insert(Answer, count);
          return count;
        };
        for (int a = 0; a < actions.size() * actOn.size() * answers.size(); ++a) {
          const THandlerAnswer answer = answers[a / (actions.size() * actOn.size())];
          int firing = actOn[a / actions.size() % actOn.size()];
          if (firing > 1) {
            firing = lastFiring(answer);
            if (firing <= 1) continue;
          }
          const TAction& action = actions[a % actions.size()];
          if (!applies[a % actions.size()] || !onlyAction.match(action.Name).hasMatch()) continue;
          if (question && a % actions.size() >= kFrees) continue;
          // Measuring the reach, one action (freeing the sender) with one
          // answer tells where the handler acts.
          if (reach::Measuring() && (a % actions.size() != 0 || answer == thaNo)) continue;
          const QString answering = answer == thaYes  ? QStringLiteral("answers yes and ")
                                    : answer == thaNo ? QStringLiteral("answers no and ")
                                                      : QString();
          const QString where = QStringLiteral("%1.%2 via '%3', a handler that %4%5")
                                    .arg(className, eventName, gesture.Name, answering, action.Name) +
                                (firing > 1 ? QStringLiteral(" on the last of its %1 firings").arg(firing) : QString());
          if (firing > 1 && !SanitizedBuild() && !AllPaths() && Family.LastFiringsSampledOneIn > 1 &&
              SampleHash(where) % quint32(Family.LastFiringsSampledOneIn) != 0)
            continue;
          if (Family.ShardByCase && caseIndex++ % Family.Shards != Family.Shard) continue;
          ++cases;
          if (firing > 1) ++lastFirings;
          if (cases < from || countOnly) continue;
          if (!runKnown && KnownFaults().contains(where)) {
            ++skippedKnown;
            if (verbose) std::cout << "  #" << cases << " (known, not run) " << where.toStdString() << std::endl;
            continue;
          }
          // A question asked per painted cell may be asked a time less than
          // its own run counted (the paintings vary with timing, under the
          // sanitizers most): a gesture that asked it fewer times runs once
          // more, acting on the last time it did ask.
          for (int attempt = 0, actAt = firing; attempt < 2; ++attempt) {
            chooseMillimetres();
            if (verbose) std::cout << "  #" << cases << " " << where.toStdString() << std::endl;
            const qsizetype failuresBefore = Failures.size();
            TCase c(cls, clock, Family.Make);
            current = &c;
            struct TArm {
              int Fired = 0;
              int ArmedFirings = 0;  // while the gesture runs
              int ActOn = 1;
              bool Armed = false;
              bool Done = false;
            } arm;
            arm.ActOn = actAt;
            try {
              if (Family.Prepare) Family.Prepare(c);
              if (gesture.Setup) gesture.Setup(c);
              if (!c.Show()) break;
              for (const TSweptEvent& e : EventsOf(c.Subject(), Family)) {
                if (e.Name != eventName) continue;
                TArm* state = &arm;
                TCase* theCase = &c;
                const TAction* act = &action;
                // The handler may free itself with its control: it keeps its
                // state outside and reads nothing of its own after acting.
                // (It answers on every firing, a program's answer.)
                std::function<void(TObject*)> handler = [state, theCase, act](TObject* Sender) {
                  TArm* s = state;
                  ++s->Fired;
                  if (!s->Armed || s->Done) return;
                  if (++s->ArmedFirings < s->ActOn) {
                    reach::Fired(false);
                    return;
                  }
                  s->Done = true;
                  reach::Fired(true);
                  act->Run(*theCase, Sender);
                };
                if (answer != thaAsGiven) e.AttachAnswering(c.Subject(), std::move(handler), answer);
                else e.Attach(c.Subject(), std::move(handler));
              }
              arm.Armed = true;
              reach::Armed(c.Subject(), eventName);
              gesture.Run(c);
              arm.Armed = false;
              reach::Disarmed();
              FollowUp(c, witness);
            } catch (const Exception& e) {
              Failures << where + QStringLiteral(": ") + e.Message();
            }
            reach::Disarmed();
            for (const QString& ex : c.Exceptions) Failures << where + QStringLiteral(": ") + ex;
            current = nullptr;
            if (arm.Fired == 0) Failures << where + QStringLiteral(": the gesture did not fire the event this time");
            else if (arm.ActOn > 1 && arm.ArmedFirings < arm.ActOn && countAlone && attempt == 0 && arm.ArmedFirings > 1) {
              actAt = arm.ArmedFirings;
              continue;
            } else if (arm.ActOn > 1 && arm.ArmedFirings < arm.ActOn)
              Failures << where +
                              QStringLiteral(": the gesture fired the event %1 times this time").arg(arm.ArmedFirings);
            // A verbose run shows each failure as it happens (a later crash
            // would otherwise take the list with it).
            if (verbose)
              for (qsizetype i = failuresBefore; i < Failures.size(); ++i)
                std::cout << "  failed: " << Failures[i].toStdString() << std::endl;
            break;
          }
        }
      }
    }
  }
  Application->OnException = previousOnException;
  std::cout << "[ lifetime ] " << Family.Name.toStdString()
            << (Family.Shards > 1 ? QStringLiteral(" (shard %1 of %2)").arg(Family.Shard + 1).arg(Family.Shards).toStdString()
                                  : std::string())
            << ": " << Classes.size() << " classes, " << Swept.size()
            << " events, " << cases << " cases (" << lastFirings << " on a last firing, " << skippedKnown
            << " known faults not run) in " << timer.elapsed()
            << " ms" << std::endl;
}

}  // namespace lifetime
