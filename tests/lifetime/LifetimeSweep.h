#pragma once
// The lifetime sweep: a program's handler may free the control that called
// it (or the control's form), change a setting that makes the control free
// and build its parts again, or close its pop-up, and the control must not
// touch freed memory afterwards.
//
// A family of controls (the drop-downs, the editor controls, the pickers,
// the string grid) brings the gestures a person makes on them: short
// scripts of real input (clicks, keys, wheel, hover, the manual clock),
// each starting from a fresh control on a fresh, shown form. The sweep
// finds out which published events each gesture fires (a probe with a
// counting handler on every event, read from the class's published table),
// so a new event is swept as soon as a gesture reaches it; an event that no
// gesture fires fails the sweep unless the family names it with a reason.
// Then, for every event and every gesture that fires it, a fresh control
// runs the gesture again with one handler on that event doing one of the
// actions the first time it runs; the gesture goes on (on what is left),
// the clock moves, the form's other controls take keys, a hint with an
// image shows elsewhere, and what is left is freed. Run under the address
// sanitizer, a read of freed memory ends the run with its report; in the
// plain build it often crashes, and the sweep also fails on any exception
// that reaches the application.
//
// Events that ask the program a question (OnGet..., OnCan..., ...) are
// probed like the others and get acting handlers that free the sender or
// the form (not the families' other actions): a program may answer and then
// free what asked, and the control must ask nothing of itself after the
// answer. A yes-or-no question (a bool the event takes by reference, a bool
// result) is swept answered each way, yes and no.
// Events that let the program paint (OnDraw..., OnBeforeDraw...,
// OnCustomCellDraw, OnPainted, ...) get acting handlers like any other.
//
// Each action that changes a setting (all but the two frees) is also
// applied once to a control without a window (the window made after) and
// once to a shown control: the published properties must read the same.

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <any>
#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/harness/Harness.h"

class THeaderAppearance;
class TFooterAppearance;
class TPopupMenu;

namespace lifetime {

class TCase;

// One gesture: settings it needs before the form shows, and the input.
struct TGesture {
  QString Name;
  std::function<void(TCase&)> Setup;  // may be empty
  std::function<void(TCase&)> Run;
};

// Puts a handler made from an action on one event of a control.
using TAttach = std::function<void(TComponent* Subject, std::function<void(TObject*)> Action)>;
// The same for a yes-or-no question: the handler answers Answer.
using TAttachAnswering =
    std::function<void(TComponent* Subject, std::function<void(TObject*)> Action, THandlerAnswer Answer)>;

// An event a class fires but does not publish (a public event): which
// controls have it, and how the handler goes straight into the member.
struct TExtraEvent {
  std::function<bool(TComponent*)> Has;
  TAttach Attach;
  // Set when the event asks yes or no (empty otherwise).
  TAttachAnswering AttachAnswering = {};
};
// How a handler of type F answering Answer goes into the member of the
// object Into finds for the subject (nullptr: none).
template <class F, class C, class T>
TAttachAnswering AnsweringInto(F C::*Member, T Into) {
  return [Member, Into](TComponent* Subject, std::function<void(TObject*)> Action, THandlerAnswer Answer) {
    C* c = Into(Subject);
    if (!c) return;
    const std::any handler = TypeInfoOf<F>()->HandlerAnswering(std::move(Action), Answer);
    c->*Member = std::any_cast<F>(handler);
  };
}
template <class F, class C, class T>
TExtraEvent ExtraEventInto(F C::*Member, std::function<bool(TComponent*)> Has, T Into) {
  TAttachAnswering answering = AnsweringInto(Member, Into);
  TExtraEvent e;
  e.Has = std::move(Has);
  e.Attach = [answering](TComponent* Subject, std::function<void(TObject*)> Action) {
    answering(Subject, std::move(Action), thaAsGiven);
  };
  if (TypeInfoOf<F>()->AsksYesOrNo()) e.AttachAnswering = answering;
  return e;
}
template <class C, class F>
TExtraEvent ExtraEvent(F C::*Member) {
  return ExtraEventInto(
      Member, [](TComponent* Subject) { return dynamic_cast<C*>(Subject) != nullptr; },
      [](TComponent* Subject) { return dynamic_cast<C*>(Subject); });
}

// What the armed handler does the first time it runs (or, for the
// families that ask for it, the last time; see ActOnLastFiring).
struct TAction {
  QString Name;
  // Whether the action means anything for the control (empty: always).
  std::function<bool(TComponent*)> AppliesTo;
  // Sender is the event's sender (nullptr when the event has none).
  std::function<void(TCase&, TObject* Sender)> Run;
};

// A family of control classes and what a person does with them.
struct TFamily {
  QString Name;
  // Whether an instance belongs to the family.
  std::function<bool(TComponent*)> Includes;
  // Makes the control of a class on the case's form (empty: the class
  // made with the form as owner). A family whose controls live only inside
  // another control (a grid's cell editors) builds that control here and
  // answers nullptr for the classes it does not sweep.
  std::function<TComponent*(const TClassInfo* Class, TCustomForm* Form)> Make;
  // Settings every gesture of the family needs (before the form shows).
  std::function<void(TCase&)> Prepare;
  QList<TGesture> Gestures;
  // The family's own actions (rebuilding parts, closing the pop-up); the
  // sweep adds freeing the sender and freeing the form.
  QList<TAction> Actions;
  // Events no gesture fires, with the reason: by name for every class of
  // the family, or as "Class.Event" for one class.
  QMap<QString, QString> Unswept;
  // Events the family's classes do not publish but fire from their input
  // paths (the string grid's public events), swept like published ones.
  QMap<QString, TExtraEvent> ExtraEvents;
  // Events named like questions (OnGet...) that the family's controls fire
  // where a program sets things up rather than answers, and that get every
  // action of the family (not only the frees), answered as the caller gave.
  QSet<QString> Acting;
  // Whether the last firing of a question is counted as the acting case
  // meets it: by a run with the question's handler alone (not the probe's
  // count, taken with counting handlers on every event) that starts and
  // ends as the acting cases do, each after an earlier case's follow-up.
  // A control that asks a question per cell it paints asks it a different
  // number of times otherwise: the string grid's paste and cut keys ask
  // OnGetDisplText 1622 times under the probe and 900 with its handler
  // alone; header clicks sorting a grouped grid by an index ask it 1112
  // times after a follow-up, 1111 after a run without one. (One gesture
  // run more for each question and gesture: for the families whose
  // questions need it.)
  bool CountsQuestionsAlone = false;
  // Only the events it accepts are probed and swept (empty: every event of
  // the family's classes), for a family that sweeps one kind of step.
  std::function<bool(const QString& Event)> Sweeps;
  // Bounds: the sweep stops after this many gestures per event unless
  // LIFETIME_SWEEP_PATHS=all; kEveryGesture runs them all in every run.
  static constexpr int kEveryGesture = -1;
  int GesturesPerEvent = 2;
  // Beyond those, this many more of each event's gestures, picked by a
  // fixed hash of the class and event names: the same cases in every run.
  int SampledGesturesPerEvent = 0;
  // An event a gesture fires more than once (a change told twice, a
  // question asked per cell) is also swept with the handler acting on its
  // last firing in the gesture, as many times as the gesture without an
  // acting handler fired it: the control may free itself there too.
  bool ActOnLastFiring = true;
  // Events whose last firing a family leaves alone: how often its gestures
  // repaint varies from run to run under the sanitizers (the editors,
  // balloons and lists they open paint the grid behind them), so that a
  // handler meant for the last painting would not act (another family
  // sweeps the last painting with steadier gestures).
  QStringList FirstFiringOnly;
  // Of those last-firing cases, the plain build runs one in this many,
  // picked by a fixed hash of the case's name (the same cases in every
  // run); the sanitizer build and LIFETIME_SWEEP_PATHS=all run them all.
  int LastFiringsSampledOneIn = 1;
  // A family that sweeps the events its own gestures fire on a class whose
  // every event another family of the same class accounts for: it checks
  // no completeness of its own, only that its gestures fire MustFire (the
  // events the other family leaves to it).
  bool ChecksCompleteness = true;
  QStringList MustFire;
  // A sweep too long for one process (under the sanitizers) runs in Shards
  // processes, this one the Shard-th (from 0): every Shards-th class the
  // family includes, or with ShardByEvent (a family of one class) every
  // Shards-th event of each class, or with ShardByCase every Shards-th of
  // its cases in the order they run (events whose cases are many spread
  // over the shards), the completeness check and the
  // before-and-after-the-window check in shard 0.
  int Shard = 0;
  int Shards = 1;
  bool ShardByEvent = false;
  bool ShardByCase = false;
};

// A control of one class on a form of its own, shown and active, beside a
// plain edit ("Other") that takes the focus when a gesture leaves the
// control. The form, the control and the edit may go at any moment (a
// handler frees them); the accessors answer nullptr then.
class TCase {
 public:
  // Make: the family's maker (empty: the class made with the form as
  // owner).
  TCase(const TClassInfo* Class, vcltest::TManualClock& Clock,
        const std::function<TComponent*(const TClassInfo*, TCustomForm*)>& Make = {});
  ~TCase();

  TCustomForm* Form() const { return dynamic_cast<TCustomForm*>(FForm->Get()); }
  TControl* Subject() const { return dynamic_cast<TControl*>(FSubject->Get()); }
  template <class T>
  T* As() const {
    return dynamic_cast<T*>(Subject());
  }
  TEdit* Other() const { return dynamic_cast<TEdit*>(FOther->Get()); }
  bool Alive() const { return Subject() != nullptr; }
  vcltest::TManualClock& Clock() { return FClock; }

  // Shows the form, the focus in the plain edit.
  bool Show();
  // Frees the form (and everything on it) now.
  void FreeForm();
  // A control of the gesture's own on the form (owned by it).
  template <class T>
  T* Add(int Left, int Top, int Width, int Height) {
    TCustomForm* form = Form();
    if (!form) return nullptr;
    T* c = Create<T>(form);
    c->SetParent(form);
    c->SetBounds(Left, Top, Width, Height);
    return c;
  }
  // Pumps and lets time pass (timers, deferred work).
  void Settle(int Ms = 50);

  // Messages of exceptions that reached the application.
  QStringList Exceptions;

 private:
  vcltest::TManualClock& FClock;
  std::unique_ptr<TComponentGuard> FForm, FSubject, FOther;
};

// The families the sweep knows (LifetimeFamilies*.cpp).
TFamily DropDownFamily();
TFamily ComboFamily();
TFamily SpinFamily();
TFamily EditButtonFamily();
TFamily PickerFamily();
TFamily GridFamily();
TFamily GridDropDownEditorFamily();
TFamily GridEditorStepFamily();
TFamily GridDragFamily();
TFamily ClipboardFamily();
TFamily PopupEditLinkFamily();

// The drop-downs' pickers with the gestures that take the item under the
// pointer with Enter (LifetimeHotItems.cpp).
QList<TGesture> HotItemGestures();
TFamily HotItemFamily();

// The grid drop-down's grid in its open pop-up used as a grid: the grid's
// own paths the drop-down hands on as its OnGrid... events
// (LifetimeGridDropDownPopup.cpp).
TFamily GridDropDownPopupFamily();

// The drop-downs' questions for the bars' and the multi-column list's
// texts, probed alone (a drawing handler on the bar or the item, which the
// drop-down family's probe puts on, leaves them unasked), with the painting
// gesture (LifetimeDropDowns.cpp).
TFamily DropDownTextQuestionFamily();
const QStringList& DropDownTextQuestions();

// The string grid's headers and panels (paste and cut, header editing, form
// controls in cells, the search footer, the filter drop-down and edit row,
// the header's menu, sorting by header clicks): a family of the string grid
// of its own, every gesture acting on every event it fires under the
// sanitizers, and its gestures; the events only they reach (the string grid
// family names them as this family's).
TFamily GridPanelFamily();
QList<TGesture> GridHeaderAndPanelGestures();
const QStringList& GridPanelOwnEvents();
// A grid whose program refuses every value typed (a gesture's setting): the
// family's validation handler answers "invalid" on a grid with this tag.
inline constexpr NativeInt kRefusesValuesTag = 0x7EF05E;
bool RefusesValues(TComponent* Grid);
// The program's menu under the grid's header drop-down button, one on each
// case's form (made by the family's preparation), and its item's caption;
// its item's click is swept as the event "HeaderMenu.OnClick".
TPopupMenu* HeaderMenu(TCase& Case);
inline const QString kHeaderMenuItem = QStringLiteral("Sort by this");

// Every event the string grid declares (published or not), by name, with
// the way a handler goes into it.
const QMap<QString, TExtraEvent>& EveryGridEvent();

// Sweeps every registered class Family includes (or only those named in
// LIFETIME_SWEEP_CLASSES, a regular expression). Failures are appended to
// Failures, each a line naming class, event, gesture and action; Swept
// receives "Class.Event" for each event swept. Classes lists the classes
// swept.
void SweepFamily(const TFamily& Family, QStringList& Failures, QStringList& Swept, QStringList& Classes);

// The cases (named as the sweep names them) that still read freed memory
// in the plain build: faults found and not mended yet. The sweep does not
// run them (LIFETIME_SWEEP_KNOWN=1 runs them too); each is a fault to mend,
// and its line goes when it is.
const QSet<QString>& KnownFaults();

// The drop-downs' bars as the families dress them: a header with two
// buttons, a footer with OK, Cancel and a plain one.
void DressBars(THeaderAppearance* Head, TFooterAppearance* Foot);
// The events a grid drop-down hands on from the grid in its pop-up that
// only the grid's own paths fire (sorting, sizing and moving, anchors and
// hints, cell editors and buttons, rows added and deleted): the string grid
// family sweeps them on the grid itself.
const std::vector<const char*>& GridPopupOwnPathEvents();

// Whether this is the address sanitizer's build (which runs every case of
// the sweeps that sample in the plain build).
bool SanitizedBuild();

// Classes no sweep of this binary makes: the web browser starts the web
// engine (processes of its own) for every form it is put on. Its base, the
// custom control, is swept in its place.
bool LeftOutOfTheSweeps(const TClassInfo* Class);

// Whether an event asks the program a question (OnGet..., OnCan..., ...):
// its acting handlers free the sender or the form and answer (each way when
// it asks yes or no); the families' other actions leave it alone (and a
// family that holds its questions back only probes them). A painting
// event (OnDraw..., OnPaint...) is none. "Control.OnX" names an event of
// another control than the subject.
bool IsQuestion(const QString& Event);

// Gesture helpers.
void ClickAt(TControl* Control, int X, int Y);
void ClickCentre(TControl* Control);
void FocusSubject(TCase& Case);
// Hovers the control at a client point the way the window system asks for
// a tool tip.
void Hover(TControl* Control, int X, int Y);

}  // namespace lifetime
