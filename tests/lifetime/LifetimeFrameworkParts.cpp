// The framework's own controls and objects that no other family sweeps, and
// the forms themselves: a form shown, hidden, activated, closed and freed,
// a short cut pressed on it; a page control's tabs clicked, a track bar and
// an up-down moved by keys and clicks, a month calendar's day moved, a
// splitter dragged, a buttoned edit's buttons clicked, a status bar's panel
// drawn by the program, a scroll bar moved, a timer's tick, a pop-up menu
// opened, a program's action, image list and a control's margins and size
// limits changed, a form's and the application's stylers given another
// style or other tones; the parts that tell a control (a month calendar's
// page, a date-time picker's drop-down calendar and its window), a pop-up
// form closed, a draw grid's editor opened and fixed cell clicked, an
// owner-drawn combo box's item measured and an edit's balloon shown. A handler on what they tell may free the control
// (or the object's control) that told it, or its form, and the code that
// called it must touch nothing of them afterwards.
//
// Each case puts a handler on one event that acts on its first firing:
// frees the subject (for a form's own event: another control of the form
// where freeing the form means nothing, as while it is being freed) or the
// form, runs the person's gesture or the program's change, and checks the
// handler acted. Run under the address sanitizer (or with freed memory
// filled), a read of freed memory ends the run.

#include <gtest/gtest.h>

#include <QApplication>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <iostream>
#include <memory>
#include <vector>

#include "dropdowns/KitCalculatorDropDown.h"
#include "foundation/KitAppStyler.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/BalloonTip.h"
#include "platform/vcl/ComCtrlsDateTime.h"
#include "platform/vcl/ComCtrlsDateTimePanel.h"
#include "platform/vcl/ComCtrlsTrackBar.h"
#include "platform/vcl/ComCtrlsUpDown.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ExtCtrlsBase.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/PopupForms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/harness/Harness.h"
#include "tests/support/FakePopupMenus.h"
#include "tests/lifetime/LifetimeReach.h"

namespace {

// The handler's action: tells the reach it acts, then frees.
using TFrameAct = std::function<void()>;
using TFrameAlive = std::function<bool()>;

// One handler of the framework: where it sits and what sets it off.
struct TFrameCase {
  // Name is printed in the trace and the verbose line, and the LIFETIME_SWEEP_GESTURES pattern is
  // matched against it to pick which cases run; without that variable the pattern is ".*" and
  // every case runs.
  QString Name;
  // The event's name for the reach ("OnChange").
  QString Event;
  // The subject on Form (placed and sized), or Form itself for a form's
  // own event.
  std::function<TComponent*(TForm* Form)> Make;
  // Puts Act (called on every firing) on the event; answers the component
  // that declares it, the reach's subject (nullptr: an object that is no
  // component, named by ReachClass).
  std::function<TComponent*(TComponent* Subject, TFrameAct Act)> Listen;
  // The person's gesture or the program's change, on what is left.
  std::function<void(TForm* Form, TComponent* Subject, const TFrameAlive& Alive)> Run;
  // What the handler frees instead of the subject (a form's event while it
  // is being freed: another control of the form); empty: the subject.
  std::function<TComponent*(TForm* Form, TComponent* Subject)> Victim = {};
  // Whether the case also runs with the handler freeing the form (not for
  // a form's own events, where the subject is the form).
  bool AlsoFreesForm = true;
  // The class of a subject that is no component, for the reach.
  QString ReachClass = {};
  // Whether the form is shown before the gesture.
  bool ShowFirst = true;
  // Undoes what Listen set outside the form (the application's handlers).
  std::function<void()> Done = {};
};

// A handler of any event type that runs Act on every firing.
struct TFrameHandler {
  // Listen moves a copy of the run's act into this field, so the event slot that holds the handler
  // also holds the act it runs.
  TFrameAct Act;
  // The call takes any arguments and ignores them, so one handler type fits every event signature
  // the cases use.
  template <class... A>
  void operator()(A&&...) const {
    // Act may free the object whose event slot holds this handler, and with it this std::function;
    // calling a local copy keeps the function alive for the whole of its own call.
    const TFrameAct act = Act;  // the handler may go with its owner
    act();
  }
};
// The same for a yes-or-no question, answered yes.
struct TFrameAllowing {
  // Like TFrameHandler::Act, this is a copy of the run's act held in the event slot.
  TFrameAct Act;
  // Matches events whose first parameter is a sender pointer and second a bool& answer, such as
  // OnCloseQuery and OnChanging; any further arguments are ignored.
  template <class S, class... A>
  void operator()(S*, bool& Allow, A&&...) const {
    // The answer is written before Act runs, so nothing is written after Act may have freed the
    // sender, and a sender that survives goes on with the change.
    Allow = true;
    const TFrameAct act = Act;
    act();
  }
};

// Makes a T with Form as its owner, parents it to Form and sets its bounds; the cases call it for
// each control they place.
template <class T>
T* Place(TForm* Form, int Left, int Top, int Width, int Height) {
  T* c = Create<T>(Form);
  // Without a parent the control would not be on the form, so clicks and keys sent to it would
  // reach nothing.
  c->SetParent(Form);
  c->SetBounds(Left, Top, Width, Height);
  return c;
}

// Gives focus only to a windowed control that can take it; a null subject, a plain control or one
// that can't focus only gets the pump.
void Focus(TComponent* Subject) {
  auto* w = dynamic_cast<TWinControl*>(Subject);
  if (w && w->CanFocus()) w->SetFocus();
  // The pump lets the focus change settle before the case's key reaches the focused control.
  vcltest::Pump();
}

// The form's plain edit (every case's form has one).
TEdit* OtherEdit(TForm* Form) {
  // Scans the form's owned components for the edit that RunFrameCases names "Other"; the answer is
  // nullptr when that edit has been freed or was never made.
  for (int i = 0; i < Form->ComponentCount(); ++i)
    if (auto* e = dynamic_cast<TEdit*>(Form->Components(i)); e && e->Name() == QLatin1String("Other")) return e;
  return nullptr;
}

// A page control of two tabs.
TPageControl* TwoPages(TForm* Form) {
  // The page control is placed at the form's top left, clear of the plain edit RunFrameCases puts
  // at the lower right.
  auto* pages = Place<TPageControl>(Form, 10, 10, 260, 160);
  for (const char* caption : {"First", "Second"}) {
    // Each sheet is owned by the page control, so freeing the page control also frees both sheets.
    auto* sheet = Create<TTabSheet>(pages);
    sheet->SetPageControl(pages);
    sheet->SetCaption(QString::fromLatin1(caption));
  }
  // Starting on the first page means a click on the second tab is a real change of page, which is
  // what fires OnChanging, OnChange, OnShow and OnHide.
  pages->SetActivePageIndex(0);
  return pages;
}

void ClickSecondTab(TComponent* Subject) {
  auto* pages = dynamic_cast<TPageControl*>(Subject);
  // For example, a TabRect(1) of (60, 2, 120, 22) gives a click at (90, 12), the middle of the
  // second tab.
  const TRect r = pages->TabRect(1);
  vcltest::Click(pages, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

// A splitter beside a panel on the left, dragged 30 to the right.
TComponent* SplitterBesidePanel(TForm* Form) {
  // Aligned left, the panel fills the form's left edge; the splitter needs a neighbour on that
  // side to resize.
  auto* panel = Place<TPanel>(Form, 0, 0, 80, 100);
  panel->SetAlign(alLeft);
  auto* splitter = Place<TSplitter>(Form, 80, 0, 5, 100);
  splitter->SetAlign(alLeft);
  // Setting Left past the panel's right edge keeps the left alignment placing the splitter after
  // the panel: with the panel 80 wide, Left becomes 81.
  splitter->SetLeft(panel->Width() + 1);
  return splitter;
}

void DragSplitter(TComponent* Subject, const TFrameAlive& Alive) {
  // The press is at x 2, inside the splitter's 5-pixel width, and halfway down its height.
  auto* s = dynamic_cast<TControl*>(Subject);
  const int y = s->Height() / 2;
  vcltest::MouseDown(s, 2, y);
  // Three moves go to x 12, 22 and 32 with the left button held; Alive is checked before each one,
  // so once the handler has freed the splitter no further event is sent to it.
  for (int step = 1; step <= 3 && Alive(); ++step) vcltest::MouseMove(s, 2 + 10 * step, y, TShiftState{ssLeft});
  // The release at 32 ends a 30-pixel drag, which is what fires OnMoved; it is skipped when the
  // splitter is gone.
  if (Alive()) vcltest::MouseUp(s, 32, y);
}

TButtonedEdit* EditWithButtons(TForm* Form) {
  // The edit is placed at the form's top left, clear of the plain edit.
  auto* edit = Place<TButtonedEdit>(Form, 10, 10, 200, 26);
  // Both buttons are made visible so ButtonRect answers an area a click can hit.
  edit->LeftButton()->SetVisible(true);
  edit->RightButton()->SetVisible(true);
  return edit;
}

void ClickEditButton(TComponent* Subject, TEditButton::TButtonPosition Position) {
  auto* edit = dynamic_cast<TButtonedEdit*>(Subject);
  // The click goes to the middle of the chosen button's rectangle in the edit's own coordinates.
  const TRect r = edit->ButtonRect(Position);
  vcltest::Click(edit, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

// Shows Form modally; a person clicks its OK button once the form is up
// (again while the form stays: a click before the window took it is lost).
// Answers what ShowModal did.
int ShowModalClosedByButton(TForm* Form) {
  // The OK button's modal result mrOk is what lets a click on it end ShowModal.
  auto* ok = Place<TButton>(Form, 10, 200, 80, 28);
  ok->SetCaption(QStringLiteral("OK"));
  ok->SetModalResult(mrOk);
  // The guard is used instead of the raw pointer because a handler may free the form, and the
  // button with it, while the timer keeps firing.
  const TComponentGuard button(ok);
  QTimer clicks;
  clicks.setInterval(20);
  // Every 20 ms the timer clicks the button if it still exists and is showing; a click sent before
  // the modal window is up is lost, so the clicks repeat until the form goes.
  QObject::connect(&clicks, &QTimer::timeout, [&button] {
    auto* b = dynamic_cast<TButton*>(button.Get());
    if (b && b->Showing()) vcltest::Click(b, 10, 10);
  });
  // The timer must be started before ShowModal, which does not return until the form closes; the
  // local timer stops when this function returns.
  clicks.start();
  // Returns ShowModal's result; the cases that call this ignore it.
  return Form->ShowModal();
}

// Every case here has the form as its subject and AlsoFreesForm false, since freeing the subject
// already frees the form; each case runs once.
QList<TFrameCase> FormCases() {
  // Make for the form's own events: the form RunFrameCases built is itself the subject.
  const auto self = [](TForm* Form) -> TComponent* { return Form; };
  // Takes a pointer to one of TForm's event members and answers a Listen that puts a TFrameHandler
  // in that member of the subject form; the form is also the declaring component for the reach.
  const auto onForm = [](auto Member) {
    return [Member](TComponent* Subject, TFrameAct Act) -> TComponent* {
      dynamic_cast<TForm*>(Subject)->*Member = TFrameHandler{std::move(Act)};
      return Subject;
    };
  };
  QList<TFrameCase> cases;
  // The trailing arguments are no Victim, AlsoFreesForm false, no ReachClass and ShowFirst false:
  // the form starts hidden so that Run's Show is what fires OnShow.
  cases << TFrameCase{QStringLiteral("a form shown by its program"), QStringLiteral("OnShow"), self,
                      onForm(&TForm::OnShow),
                      [](TForm* Form, TComponent*, const TFrameAlive&) { Form->Show(); }, {}, false, {}, false};
  // The form is shown and activated before Run (ShowFirst defaults to true), so Hide has a shown
  // form to hide.
  cases << TFrameCase{QStringLiteral("a shown form hidden by its program"), QStringLiteral("OnHide"), self,
                      onForm(&TForm::OnHide),
                      [](TForm* Form, TComponent*, const TFrameAlive&) { Form->Hide(); }, {}, false};
  // The form is shown and active before Run, so activating another form first is what lets the
  // second ShowAndActivate fire OnActivate again.
  cases << TFrameCase{QStringLiteral("a form activated again after another"), QStringLiteral("OnActivate"), self,
                      onForm(&TForm::OnActivate),
                      [](TForm* Form, TComponent*, const TFrameAlive& Alive) {
                        // The other form is owned by no component, so the unique_ptr frees it when
                        // Run returns.
                        std::unique_ptr<TForm> other(Create<TForm>(nullptr));
                        other->SetBounds(500, 40, 200, 120);
                        vcltest::ShowAndActivate(other.get());
                        // Skipped when the handler already fired on an earlier activation and
                        // freed the form.
                        if (Alive()) vcltest::ShowAndActivate(Form);
                      },
                      {}, false};
  // OnCloseQuery takes a yes-or-no answer, so the handler is a TFrameAllowing that answers yes
  // before acting.
  cases << TFrameCase{QStringLiteral("a form closed by its program, asked first"), QStringLiteral("OnCloseQuery"), self,
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        // With the answer yes, Close goes on to the form's closing if the handler
                        // did not free it.
                        dynamic_cast<TForm*>(Subject)->OnCloseQuery = TFrameAllowing{std::move(Act)};
                        return Subject;
                      },
                      [](TForm* Form, TComponent*, const TFrameAlive&) { Form->Close(); }, {}, false};
  // Close fires OnCloseQuery first; with none set, the close goes on to OnClose.
  cases << TFrameCase{QStringLiteral("a form closed by its program"), QStringLiteral("OnClose"), self,
                      onForm(&TForm::OnClose),
                      [](TForm* Form, TComponent*, const TFrameAlive&) { Form->Close(); }, {}, false};
  // OnShortCut takes a TWMKey& and a bool&, so it gets its own handler rather than TFrameHandler
  // or TFrameAllowing.
  cases << TFrameCase{QStringLiteral("a short cut pressed in a form's edit"), QStringLiteral("OnShortCut"), self,
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        dynamic_cast<TForm*>(Subject)->OnShortCut = [Act](TWMKey&, bool& Handled) {
                          // Handled is set to false before Act runs, so a form that survives
                          // passes Ctrl+K on to the focused edit.
                          Handled = false;
                          const TFrameAct act = Act;
                          act();
                        };
                        return Subject;
                      },
                      [](TForm* Form, TComponent*, const TFrameAlive&) {
                        // Ctrl+K is sent while the plain edit has focus, so it goes through the
                        // form's short-cut check.
                        Focus(OtherEdit(Form));
                        vcltest::Key('K', TShiftState{ssCtrl});
                      },
                      {}, false};
  // The form is shown and active before Run, so activating another form takes activation from it
  // and fires OnDeactivate.
  cases << TFrameCase{QStringLiteral("a form left for another form"), QStringLiteral("OnDeactivate"), self,
                      onForm(&TForm::OnDeactivate),
                      [](TForm*, TComponent*, const TFrameAlive&) {
                        std::unique_ptr<TForm> other(Create<TForm>(nullptr));
                        other->SetBounds(500, 40, 200, 120);
                        vcltest::ShowAndActivate(other.get());
                        // The pump delivers the deactivation before the other form is freed when
                        // the lambda returns.
                        vcltest::Pump();
                      },
                      {}, false};
  // A form shown modally and closed by its button.
  cases << TFrameCase{QStringLiteral("a form shown modally"), QStringLiteral("OnShow"), self, onForm(&TForm::OnShow),
                      [](TForm* Form, TComponent*, const TFrameAlive&) { ShowModalClosedByButton(Form); }, {}, false,
                      {}, false};
  // Closing by the OK button asks OnCloseQuery, answered yes by TFrameAllowing, before the modal
  // form closes.
  cases << TFrameCase{QStringLiteral("a modal form closed by its button, asked first"), QStringLiteral("OnCloseQuery"),
                      self,
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        dynamic_cast<TForm*>(Subject)->OnCloseQuery = TFrameAllowing{std::move(Act)};
                        return Subject;
                      },
                      [](TForm* Form, TComponent*, const TFrameAlive&) { ShowModalClosedByButton(Form); }, {}, false,
                      {}, false};
  // The modal form is hidden when its OK button closes it, which fires OnHide inside ShowModal.
  cases << TFrameCase{QStringLiteral("a modal form closed by its button, hidden"), QStringLiteral("OnHide"), self,
                      onForm(&TForm::OnHide),
                      [](TForm* Form, TComponent*, const TFrameAlive&) { ShowModalClosedByButton(Form); }, {}, false,
                      {}, false};
  // OnClose fires inside ShowModal when the OK button's modal result ends it.
  cases << TFrameCase{QStringLiteral("a modal form closed by its button"), QStringLiteral("OnClose"), self,
                      onForm(&TForm::OnClose),
                      [](TForm* Form, TComponent*, const TFrameAlive&) { ShowModalClosedByButton(Form); }, {}, false,
                      {}, false};
  // Freed already: the handler frees another control of the form.
  cases << TFrameCase{QStringLiteral("a form freed by its program"), QStringLiteral("OnDestroy"), self,
                      onForm(&TForm::OnDestroy),
                      [](TForm* Form, TComponent*, const TFrameAlive&) { delete Form; },
                      [](TForm* Form, TComponent*) -> TComponent* { return OtherEdit(Form); }, false};
  // Twelve cases, each run once because none sets AlsoFreesForm.
  return cases;
}

// Each case here places a control, or a menu, on the form and runs twice: once with the handler
// freeing the subject and once freeing the form.
QList<TFrameCase> ControlCases() {
  QList<TFrameCase> cases;
  // One maker shared by the four page-control cases; each call builds a fresh two-page control on
  // the run's form.
  const auto pages = [](TForm* Form) -> TComponent* { return TwoPages(Form); };
  cases << TFrameCase{QStringLiteral("a page control's other tab clicked, asked first"), QStringLiteral("OnChanging"),
                      pages,
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        // TFrameAllowing answers yes, so a page control that survives the handler
                        // goes on to the second page.
                        dynamic_cast<TPageControl*>(Subject)->OnChanging = TFrameAllowing{std::move(Act)};
                        return Subject;
                      },
                      [](TForm*, TComponent* Subject, const TFrameAlive&) { ClickSecondTab(Subject); }};
  cases << TFrameCase{QStringLiteral("a page control's other tab clicked"), QStringLiteral("OnChange"), pages,
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        dynamic_cast<TPageControl*>(Subject)->OnChange = TFrameHandler{std::move(Act)};
                        return Subject;
                      },
                      [](TForm*, TComponent* Subject, const TFrameAlive&) { ClickSecondTab(Subject); }};
  cases << TFrameCase{QStringLiteral("a page control's other tab clicked, the page shown"), QStringLiteral("OnShow"),
                      pages,
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        // OnShow belongs to the second sheet, which the click brings up; the sheet
                        // is answered as the declaring component, while the handler still frees
                        // the page control itself, which owns the sheet.
                        TTabSheet* page = dynamic_cast<TPageControl*>(Subject)->Pages(1);
                        page->OnShow = TFrameHandler{std::move(Act)};
                        return page;
                      },
                      [](TForm*, TComponent* Subject, const TFrameAlive&) { ClickSecondTab(Subject); }};
  cases << TFrameCase{QStringLiteral("a page control's other tab clicked, the page left hidden"),
                      QStringLiteral("OnHide"), pages,
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        // OnHide belongs to the first sheet, the one the click leaves; again the
                        // reach is armed on the sheet and the victim is the page control.
                        TTabSheet* page = dynamic_cast<TPageControl*>(Subject)->Pages(0);
                        page->OnHide = TFrameHandler{std::move(Act)};
                        return page;
                      },
                      [](TForm*, TComponent* Subject, const TFrameAlive&) { ClickSecondTab(Subject); }};
  cases << TFrameCase{QStringLiteral("a track bar moved by the arrow key"), QStringLiteral("OnChange"),
                      [](TForm* Form) -> TComponent* { return Place<TTrackBar>(Form, 10, 10, 200, 40); },
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        dynamic_cast<TTrackBar*>(Subject)->OnChange = TFrameHandler{std::move(Act)};
                        return Subject;
                      },
                      [](TForm*, TComponent* Subject, const TFrameAlive& Alive) {
                        // The track bar needs focus for the arrow key to reach it.
                        Focus(Subject);
                        // Focus pumps events, so Alive is checked again before the key is sent.
                        if (Alive()) vcltest::Key(VK_RIGHT);
                      }};
  const auto upDown = [](TForm* Form) -> TComponent* {
    // Placed 20 wide and 40 high, the up-down's upper button lies in the top half.
    auto* u = Place<TUpDown>(Form, 10, 10, 20, 40);
    // A maximum of 10 gives the upper button a range to move the position through, so the click
    // makes a change to ask about.
    u->SetMax(10);
    return u;
  };
  // Shared gesture for the three up-down cases.
  const auto clickUp = [](TForm*, TComponent* Subject, const TFrameAlive&) {
    auto* u = dynamic_cast<TControl*>(Subject);
    // With the width 20, the click lands at (10, 5), near the top of the upper button.
    vcltest::Click(u, u->Width() / 2, 5);
  };
  cases << TFrameCase{QStringLiteral("an up-down's upper button clicked, asked first"), QStringLiteral("OnChanging"),
                      upDown,
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        // TFrameAllowing answers yes, so a surviving up-down takes the new
                        // position.
                        dynamic_cast<TUpDown*>(Subject)->OnChanging = TFrameAllowing{std::move(Act)};
                        return Subject;
                      },
                      clickUp};
  cases << TFrameCase{QStringLiteral("an up-down's upper button clicked, asked with the new value"),
                      QStringLiteral("OnChangingEx"), upDown,
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        // OnChangingEx also gets a yes answer before Act runs; its further
                        // arguments are ignored.
                        dynamic_cast<TUpDown*>(Subject)->OnChangingEx = TFrameAllowing{std::move(Act)};
                        return Subject;
                      },
                      clickUp};
  cases << TFrameCase{QStringLiteral("an up-down's upper button clicked, told of the click"), QStringLiteral("OnClick"),
                      upDown,
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        // OnClick of the up-down fires after the click has moved it.
                        dynamic_cast<TUpDown*>(Subject)->OnClick = TFrameHandler{std::move(Act)};
                        return Subject;
                      },
                      clickUp};
  cases << TFrameCase{QStringLiteral("a splitter dragged, asked for each size"), QStringLiteral("OnCanResize"),
                      SplitterBesidePanel,
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        // Accept is set to true before Act, so a surviving splitter takes the new
                        // size; the proposed size in the int& is left as the splitter gave it.
                        dynamic_cast<TSplitter*>(Subject)->OnCanResize = [Act](TObject*, int&, bool& Accept) {
                          Accept = true;
                          const TFrameAct act = Act;
                          // OnCanResize can fire on each of the three moves; the run's act only
                          // acts on the first and ignores the rest.
                          act();
                        };
                        return Subject;
                      },
                      [](TForm*, TComponent* Subject, const TFrameAlive& Alive) { DragSplitter(Subject, Alive); }};
  cases << TFrameCase{QStringLiteral("a splitter dragged and let go"), QStringLiteral("OnMoved"), SplitterBesidePanel,
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        // OnMoved fires on the release, the last step of DragSplitter, so the
                        // splitter must survive the moves for it to come.
                        dynamic_cast<TSplitter*>(Subject)->OnMoved = TFrameHandler{std::move(Act)};
                        return Subject;
                      },
                      [](TForm*, TComponent* Subject, const TFrameAlive& Alive) { DragSplitter(Subject, Alive); }};
  cases << TFrameCase{QStringLiteral("a buttoned edit's left button clicked"), QStringLiteral("OnLeftButtonClick"),
                      [](TForm* Form) -> TComponent* { return EditWithButtons(Form); },
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        // The left button's handler is set on the edit, which owns both buttons.
                        dynamic_cast<TButtonedEdit*>(Subject)->OnLeftButtonClick = TFrameHandler{std::move(Act)};
                        return Subject;
                      },
                      [](TForm*, TComponent* Subject, const TFrameAlive&) {
                        // Clicks the middle of the left button.
                        ClickEditButton(Subject, TEditButton::bpLeft);
                      }};
  cases << TFrameCase{QStringLiteral("a buttoned edit's right button clicked"), QStringLiteral("OnRightButtonClick"),
                      [](TForm* Form) -> TComponent* { return EditWithButtons(Form); },
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        dynamic_cast<TButtonedEdit*>(Subject)->OnRightButtonClick = TFrameHandler{std::move(Act)};
                        return Subject;
                      },
                      [](TForm*, TComponent* Subject, const TFrameAlive&) {
                        // Clicks the middle of the right button.
                        ClickEditButton(Subject, TEditButton::bpRight);
                      }};
  cases << TFrameCase{QStringLiteral("a status bar's panel drawn by the program"), QStringLiteral("OnDrawPanel"),
                      [](TForm* Form) -> TComponent* {
                        // The bar is placed across the top of the form, clear of the plain edit.
                        auto* bar = Place<TStatusBar>(Form, 0, 0, 300, 24);
                        // The first panel is a plain 100-wide one; only the second is drawn by the
                        // program, so OnDrawPanel fires for the second panel.
                        bar->Panels()->Add()->SetWidth(100);
                        bar->Panels()->Add()->SetStyle(psOwnerDraw);
                        return bar;
                      },
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        dynamic_cast<TStatusBar*>(Subject)->OnDrawPanel = TFrameHandler{std::move(Act)};
                        return Subject;
                      },
                      [](TForm*, TComponent* Subject, const TFrameAlive&) {
                        // Repaint asks the bar to redraw and the pump lets the drawing, and with
                        // it OnDrawPanel, happen.
                        dynamic_cast<TControl*>(Subject)->Repaint();
                        vcltest::Pump();
                      }};
  cases << TFrameCase{QStringLiteral("a scroll bar moved by the arrow key"), QStringLiteral("OnChange"),
                      [](TForm* Form) -> TComponent* { return Place<TScrollBar>(Form, 10, 10, 200, 20); },
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        // The scroll bar gets TFrameHandler, which ignores the event's arguments.
                        dynamic_cast<TScrollBar*>(Subject)->OnChange = TFrameHandler{std::move(Act)};
                        return Subject;
                      },
                      [](TForm*, TComponent* Subject, const TFrameAlive& Alive) {
                        // The scroll bar needs focus for the arrow key to reach it; Alive is
                        // checked after Focus pumps.
                        Focus(Subject);
                        if (Alive()) vcltest::Key(VK_RIGHT);
                      }};
  cases << TFrameCase{QStringLiteral("a scroll bar scrolled by the arrow key"), QStringLiteral("OnScroll"),
                      [](TForm* Form) -> TComponent* { return Place<TScrollBar>(Form, 10, 10, 200, 20); },
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        // OnScroll takes more arguments than OnChange; TFrameHandler ignores them
                        // all.
                        dynamic_cast<TScrollBar*>(Subject)->OnScroll = TFrameHandler{std::move(Act)};
                        return Subject;
                      },
                      [](TForm*, TComponent* Subject, const TFrameAlive& Alive) {
                        // Same gesture as the OnChange case; this case watches the scroll event
                        // the key brings instead.
                        Focus(Subject);
                        if (Alive()) vcltest::Key(VK_RIGHT);
                      }};
  cases << TFrameCase{QStringLiteral("a month calendar's day moved by the arrow key"), QStringLiteral("OnChange"),
                      [](TForm* Form) -> TComponent* { return Place<TMonthCalendar>(Form, 10, 10, 260, 200); },
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        // The calendar's OnChange fires when the arrow key moves its selected day.
                        dynamic_cast<TMonthCalendar*>(Subject)->OnChange = TFrameHandler{std::move(Act)};
                        return Subject;
                      },
                      [](TForm*, TComponent* Subject, const TFrameAlive& Alive) {
                        // The calendar needs focus for the arrow key to reach it.
                        Focus(Subject);
                        if (Alive()) vcltest::Key(VK_RIGHT);
                      }};
  cases << TFrameCase{QStringLiteral("an owner-drawn list box painted"), QStringLiteral("OnDrawItem"),
                      [](TForm* Form) -> TComponent* {
                        // lbOwnerDrawFixed makes the list box ask its program to draw each of its
                        // three items.
                        auto* list = Place<TListBox>(Form, 10, 10, 160, 120);
                        list->SetStyle(lbOwnerDrawFixed);
                        for (const char* item : {"One", "Two", "Three"}) list->Items()->Add(QString::fromLatin1(item));
                        return list;
                      },
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        dynamic_cast<TListBox*>(Subject)->OnDrawItem = TFrameHandler{std::move(Act)};
                        return Subject;
                      },
                      [](TForm*, TComponent* Subject, const TFrameAlive&) { vcltest::Grab(dynamic_cast<TControl*>(Subject)); }};
  // An owner-drawn combo box with its second item picked.
  const auto ownerDrawnCombo = [](TComboBoxStyle Style) {
    return [Style](TForm* Form) -> TComponent* {
      auto* combo = Place<TComboBox>(Form, 10, 10, 160, 24);
      combo->SetStyle(Style);
      for (const char* item : {"One", "Two", "Three"}) combo->Items()->Add(QString::fromLatin1(item));
      // Picking the second item gives the closed combo box an item to draw.
      combo->SetItemIndex(1);
      return combo;
    };
  };
  // csOwnerDrawFixed makes the combo box ask its program to draw its items.
  cases << TFrameCase{QStringLiteral("an owner-drawn combo box painted"), QStringLiteral("OnDrawItem"),
                      ownerDrawnCombo(csOwnerDrawFixed),
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        dynamic_cast<TComboBox*>(Subject)->OnDrawItem = TFrameHandler{std::move(Act)};
                        return Subject;
                      },
                      [](TForm*, TComponent* Subject, const TFrameAlive&) { vcltest::Grab(dynamic_cast<TControl*>(Subject)); }};
  cases << TFrameCase{QStringLiteral("an edit's pop-up menu opened by a right click"), QStringLiteral("OnPopup"),
                      [](TForm* Form) -> TComponent* {
                        // The menu, owned by the form, is the subject; the panel only shows it.
                        auto* menu = Create<TPopupMenu>(Form);
                        auto* item = Create<TMenuItem>(menu);
                        item->SetCaption(QStringLiteral("Copy"));
                        // The menu is given one item so it has something to open.
                        menu->Items()->Add(item);
                        auto* panel = Place<TPanel>(Form, 10, 10, 120, 60);
                        // The panel is the control a right click opens the menu on.
                        panel->SetPopupMenu(menu);
                        return menu;
                      },
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        dynamic_cast<TPopupMenu*>(Subject)->OnPopup = TFrameHandler{std::move(Act)};
                        return Subject;
                      },
                      [](TForm* Form, TComponent*, const TFrameAlive&) {
                        // Finds the first panel among the form's parented controls; the plain edit
                        // fails the cast and is skipped.
                        for (int i = 0; i < Form->ControlCount(); ++i)
                          if (auto* p = dynamic_cast<TPanel*>(Form->Controls(i))) {
                            // A right click inside the panel opens its pop-up menu, which fires
                            // OnPopup; FakePopupMenus then dismisses it at once.
                            vcltest::Click(p, 20, 20, mbRight);
                            break;
                          }
                        // Pumps after the right click so any further messages it caused are
                        // delivered.
                        vcltest::Pump();
                      }};
  // Nineteen cases, each run twice.
  return cases;
}

// The action links a case made (freed after its form).
std::vector<std::unique_ptr<TControlActionLink>> CaseLinks;

// The clock of the cases running.
vcltest::TManualClock* TheClock = nullptr;

// The subjects here are a timer, an action, an image list and two controls whose parts (margins,
// size limits) fire the event; each case runs twice.
QList<TFrameCase> ObjectCases() {
  QList<TFrameCase> cases;
  cases << TFrameCase{QStringLiteral("a timer's tick"), QStringLiteral("OnTimer"),
                      [](TForm* Form) -> TComponent* {
                        auto* timer = Create<TTimer>(Form);
                        // With the interval 100, the tick falls due during the second of Run's
                        // 60-ms steps.
                        timer->SetInterval(100);
                        return timer;
                      },
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        // The timer's handler is set through SetOnTimer.
                        dynamic_cast<TTimer*>(Subject)->SetOnTimer(TFrameHandler{std::move(Act)});
                        return Subject;
                      },
                      [](TForm*, TComponent*, const TFrameAlive& Alive) {
                        // Up to four steps of 60 ms, stopping as soon as the timer is gone: the
                        // clock reads 60, then 120, which passes the 100-ms interval and lets the
                        // pump run the tick.
                        for (int i = 0; i < 4 && Alive(); ++i) {
                          TheClock->Advance(60);
                          vcltest::Pump();
                        }
                      }};
  // An action linked to a button, run and changed by its program.
  const auto linkedAction = [](TForm* Form) -> TComponent* {
    // The action is the subject and is owned by the form; the button only gives the link a client.
    auto* action = Create<TCustomAction>(Form);
    auto* button = Place<TButton>(Form, 10, 10, 100, 28);
    // The link is made with the button as its client and kept in CaseLinks, which RunFrameCases
    // clears after freeing the run's form.
    CaseLinks.push_back(std::make_unique<TControlActionLink>(button));
    // SetAction ties the action to the button through the link.
    CaseLinks.back()->SetAction(action);
    return action;
  };
  cases << TFrameCase{QStringLiteral("an action run by its program"), QStringLiteral("OnExecute"), linkedAction,
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        dynamic_cast<TCustomAction*>(Subject)->OnExecute = TFrameHandler{std::move(Act)};
                        return Subject;
                      },
                      [](TForm*, TComponent* Subject, const TFrameAlive&) {
                        // Execute runs the action, which fires OnExecute.
                        dynamic_cast<TCustomAction*>(Subject)->Execute();
                      }};
  cases << TFrameCase{QStringLiteral("an action's caption changed by its program"), QStringLiteral("OnChange"),
                      linkedAction,
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        dynamic_cast<TCustomAction*>(Subject)->OnChange = TFrameHandler{std::move(Act)};
                        return Subject;
                      },
                      [](TForm*, TComponent* Subject, const TFrameAlive&) {
                        // Setting a caption changes the action, which fires its OnChange.
                        dynamic_cast<TCustomAction*>(Subject)->SetCaption(QStringLiteral("Again"));
                      }};
  cases << TFrameCase{QStringLiteral("an image list's size changed by its program"), QStringLiteral("OnChange"),
                      [](TForm* Form) -> TComponent* { return Create<TImageList>(Form); },
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        // The image list is handled as TCustomImageList, which declares OnChange
                        // and SetWidth.
                        dynamic_cast<TCustomImageList*>(Subject)->OnChange = TFrameHandler{std::move(Act)};
                        return Subject;
                      },
                      [](TForm*, TComponent* Subject, const TFrameAlive&) {
                        // A new width changes the list, which fires OnChange.
                        dynamic_cast<TCustomImageList*>(Subject)->SetWidth(24);
                      }};
  // The margins and size limits are parts of their control: the handler
  // frees the control.
  cases << TFrameCase{QStringLiteral("a control's margins changed by its program"), QStringLiteral("OnChange"),
                      [](TForm* Form) -> TComponent* { return Place<TPanel>(Form, 10, 10, 100, 60); },
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        // OnChange belongs to the panel's Margins object, not a component; Listen
                        // answers nullptr so RunFrameCases arms the reach by the class name
                        // "TMargins", while the handler frees the panel.
                        dynamic_cast<TControl*>(Subject)->Margins()->OnChange = TFrameHandler{std::move(Act)};
                        return nullptr;
                      },
                      [](TForm*, TComponent* Subject, const TFrameAlive&) {
                        // Changing the left margin fires the Margins object's OnChange.
                        dynamic_cast<TControl*>(Subject)->Margins()->SetLeft(9);
                      },
                      {}, true, QStringLiteral("TMargins")};
  cases << TFrameCase{QStringLiteral("a control's size limits changed by its program"), QStringLiteral("OnChange"),
                      [](TForm* Form) -> TComponent* { return Place<TPanel>(Form, 10, 10, 100, 60); },
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        // The size limits are a Constraints object of the panel; as with the
                        // margins, the reach is armed by class name and the victim is the panel.
                        dynamic_cast<TControl*>(Subject)->Constraints()->OnChange = TFrameHandler{std::move(Act)};
                        return nullptr;
                      },
                      [](TForm*, TComponent* Subject, const TFrameAlive&) {
                        // Setting a maximum width fires the Constraints object's OnChange.
                        dynamic_cast<TControl*>(Subject)->Constraints()->SetMaxWidth(300);
                      },
                      {}, true, QStringLiteral("TSizeConstraints")};
  // Six cases, each run twice.
  return cases;
}

// The parts of the framework's controls that tell the control (a month
// calendar's page, a date-time picker's drop-down calendar and its window)
// and the framework's own pop-up form, draw grid, owner-drawn combo box and
// balloon tip. A handler on what the control tells frees it or its form
// while the part that told it is still in its own call.

// A month calendar on 13 March 2024.
TComponent* MonthCalendarOn13March(TForm* Form) {
  // The calendar is placed large enough to show a whole month page.
  auto* calendar = Place<TMonthCalendar>(Form, 10, 10, 260, 200);
  // A fixed date lets the click case find a known day on the page that is shown.
  calendar->SetDate(EncodeDate(2024, 3, 13));
  return calendar;
}

// A date-time picker on 14 March 2024, its calendar dropped down by F4.
TComponent* PickerOn14March(TForm* Form) {
  // A fixed date and time gives the picker's drop-down calendar a known starting day.
  auto* picker = Place<TDateTimePicker>(Form, 10, 10, 200, 24);
  picker->SetDateTime(EncodeDateTime(2024, 3, 14, 9, 26, 53, 0));
  return picker;
}

void DropPickersCalendar(TComponent* Subject) {
  // The picker needs focus for F4 to drop its calendar down; the pump after the key lets the
  // calendar window open.
  Focus(Subject);
  vcltest::Key(VK_F4);
  vcltest::Pump();
}

// The "Today:" line of a calendar page.
void ClickTodayLine(QWidget* Panel) {
  // A null Panel, or one that is not a calendar page, fails the cast; the case records a failure
  // and clicks nothing.
  auto* panel = dynamic_cast<comctrls_detail::TCalendarPanel*>(Panel);
  if (!panel) {
    ADD_FAILURE() << "no calendar page";
    return;
  }
  // The page's Today button is the line that picks today's date.
  QToolButton* line = panel->TodayButton();
  // Clicks the middle of the Today button.
  vcltest::ClickWidget(line, line->width() / 2, line->height() / 2);
}

// Each step is checked for null: a subject that is not a picker, a picker with no calendar or a
// calendar with no window answers nullptr, as does a window with no calendar page among its
// children.
QWidget* PickersCalendarPage(TComponent* Subject) {
  auto* picker = dynamic_cast<TDateTimePicker*>(Subject);
  TPickerCalendar* calendar = picker ? picker->Calendar() : nullptr;
  QWidget* window = calendar ? calendar->Window() : nullptr;
  // findChild searches the window's children recursively for the first calendar page.
  return window ? window->findChild<comctrls_detail::TCalendarPanel*>() : nullptr;
}

// A pop-up form of the case's form, opened under its plain edit.
TComponent* PopupOfTheForm(TForm* Form) {
  // The pop-up form is owned by the run's form, so freeing the form also frees it.
  auto* popup = Create<TPopupForm>(Form);
  // Its bounds match the 160 by 120 size PopupAt is given below.
  popup->SetBounds(0, 0, 160, 120);
  return popup;
}

void OpenPopupUnderTheEdit(TForm* Form, TComponent* Subject) {
  // The plain edit is the anchor the pop-up opens against, and the focus stays with it while the
  // pop-up is open.
  TEdit* edit = OtherEdit(Form);
  Focus(edit);
  // PopupAt takes screen coordinates: with the plain edit 100 by 24 and its corner at screen (x,
  // y), the anchor is (x, y, x + 100, y + 24).
  const TPoint corner = edit->ClientToScreen(TPoint(0, 0));
  dynamic_cast<TPopupForm*>(Subject)->PopupAt(
      TRect(corner.X, corner.Y, corner.X + edit->Width(), corner.Y + edit->Height()), 160, 120);
  // The pump lets the pop-up finish opening before the case sends Escape or a click.
  vcltest::Pump();
}

// A draw grid of five by five cells, one fixed row and column, editable.
TComponent* EditableDrawGrid(TForm* Form) {
  // The grid is placed at the form's top left, clear of the plain edit.
  auto* grid = Place<TDrawGrid>(Form, 10, 10, 260, 160);
  grid->SetColCount(5);
  grid->SetRowCount(5);
  // The options are read, added to and written back so the grid's other default options stay set.
  TGridOptions options = grid->Options();
  // goEditing lets F2 open the cell editor, which asks OnGetEditMask and OnGetEditText.
  options.Include(goEditing);
  // goFixedColClick is set for the case that clicks a fixed cell and expects OnFixedCellClick.
  options.Include(goFixedColClick);
  grid->SetOptions(options);
  return grid;
}

void EditCurrentCell(TComponent* Subject, const TFrameAlive& Alive) {
  // The grid needs focus for F2 to reach it; Alive is checked after Focus pumps.
  Focus(Subject);
  if (Alive()) vcltest::Key(VK_F2);
}

// Here the event the handler sits on is fired by a part inside the control; the reach watches the
// part's call by class name, and each case runs twice.
QList<TFrameCase> PlatformPartCases() {
  QList<TFrameCase> cases;
  // The month calendar's page tells the calendar of a selection moved and
  // of a day picked; the calendar tells its program.
  cases << TFrameCase{QStringLiteral("a month calendar's day moved by the arrow key, told by its page"),
                      QStringLiteral("OnUserSelect"), MonthCalendarOn13March,
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        // The handler goes on the calendar's OnChange, but the reach is armed by
                        // the class "TCalendarPanel" for its OnUserSelect, so the page's call is
                        // what is watched.
                        dynamic_cast<TMonthCalendar*>(Subject)->OnChange = TFrameHandler{std::move(Act)};
                        return nullptr;
                      },
                      [](TForm*, TComponent* Subject, const TFrameAlive& Alive) {
                        // The arrow key moves the selection one day, which the page tells the
                        // calendar as a user selection.
                        Focus(Subject);
                        if (Alive()) vcltest::Key(VK_RIGHT);
                      },
                      {}, true, QStringLiteral("TCalendarPanel")};
  cases << TFrameCase{QStringLiteral("a month calendar's day clicked, picked on its page"), QStringLiteral("OnPick"),
                      MonthCalendarOn13March,
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        // The handler is the calendar's OnClick, while the reach watches the
                        // page's OnPick.
                        dynamic_cast<TMonthCalendar*>(Subject)->OnClick = TFrameHandler{std::move(Act)};
                        return nullptr;
                      },
                      [](TForm*, TComponent* Subject, const TFrameAlive&) {
                        auto* calendar = dynamic_cast<TMonthCalendar*>(Subject);
                        // The day after the one set in Make lies on the shown page, so its
                        // rectangle is expected to be non-empty.
                        const TRect day = calendar->DayRect(EncodeDate(2024, 3, 14));
                        // A fatal assertion only returns from this lambda; RunFrameCases goes on
                        // and its own checks then fail for this run.
                        ASSERT_FALSE(day.IsEmpty());
                        // Clicks the middle of the day's rectangle, which the page reports as a
                        // pick.
                        vcltest::Click(calendar, day.CenterPoint().X, day.CenterPoint().Y);
                      },
                      {}, true, QStringLiteral("TCalendarPanel")};
  cases << TFrameCase{QStringLiteral("a month calendar's today line clicked"), QStringLiteral("OnPick"),
                      MonthCalendarOn13March,
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        dynamic_cast<TMonthCalendar*>(Subject)->OnClick = TFrameHandler{std::move(Act)};
                        return nullptr;
                      },
                      [](TForm*, TComponent* Subject, const TFrameAlive&) {
                        // Widget() answers the calendar's page; ClickTodayLine records a failure
                        // if it is not a calendar page.
                        ClickTodayLine(dynamic_cast<TMonthCalendar*>(Subject)->Widget());
                      },
                      {}, true, QStringLiteral("TCalendarPanel")};
  // The picker's drop-down calendar tells the picker of a selection moved,
  // a day picked and its closing; its window tells the calendar it hid.
  const auto onPickerChange = [](TComponent* Subject, TFrameAct Act) -> TComponent* {
    // The handler goes on the picker's OnChange, while the reach is armed on the class of the
    // drop-down part; nullptr makes RunFrameCases use that class name.
    dynamic_cast<TDateTimePicker*>(Subject)->OnChange = TFrameHandler{std::move(Act)};
    return nullptr;
  };
  const auto onPickerCloseUp = [](TComponent* Subject, TFrameAct Act) -> TComponent* {
    // The picker's OnCloseUp is what the closing of its drop-down calendar reaches.
    dynamic_cast<TDateTimePicker*>(Subject)->OnCloseUp = TFrameHandler{std::move(Act)};
    return nullptr;
  };
  cases << TFrameCase{QStringLiteral("a picker's dropped calendar moved by the arrow key"),
                      QStringLiteral("OnSelChange"), PickerOn14March, onPickerChange,
                      [](TForm*, TComponent* Subject, const TFrameAlive& Alive) {
                        // The calendar must be dropped before the arrow key reaches it; Alive is
                        // checked because dropping it could already have fired OnChange.
                        DropPickersCalendar(Subject);
                        if (Alive()) vcltest::Key(VK_RIGHT);
                      },
                      {}, true, QStringLiteral("TPickerCalendar")};
  cases << TFrameCase{QStringLiteral("a picker's dropped calendar's today line clicked"), QStringLiteral("OnPick"),
                      PickerOn14March, onPickerChange,
                      [](TForm*, TComponent* Subject, const TFrameAlive& Alive) {
                        DropPickersCalendar(Subject);
                        // PickersCalendarPage digs the page out of the dropped window; if any part
                        // is missing, ClickTodayLine records a failure.
                        if (Alive()) ClickTodayLine(PickersCalendarPage(Subject));
                      },
                      {}, true, QStringLiteral("TPickerCalendar")};
  // Two cases from one gesture: the reach watches the calendar's OnClosed in one and the window's
  // OnHidden in the other; the window string is turned into a QString when each case is built.
  for (const char* window : {"TPickerCalendar", "TPopupFrame"})
    cases << TFrameCase{QStringLiteral("a picker's dropped calendar closed by Escape, told by %1")
                            .arg(QLatin1String(window)),
                        QLatin1String(window) == QLatin1String("TPopupFrame") ? QStringLiteral("OnHidden")
                                                                             : QStringLiteral("OnClosed"),
                        PickerOn14March, onPickerCloseUp,
                        [](TForm*, TComponent* Subject, const TFrameAlive& Alive) {
                          DropPickersCalendar(Subject);
                          // Escape closes the dropped calendar, which fires both the window's and
                          // the calendar's calls that end in the picker's OnCloseUp.
                          if (Alive()) vcltest::Key(VK_ESCAPE);
                        },
                        {}, true, QLatin1String(window)};
  // The framework's pop-up form closed by Escape and by a click on its
  // owner's form.
  const auto onCloseUp = [](TComponent* Subject, TFrameAct Act) -> TComponent* {
    // The pop-up form is a component, so it is answered as the declaring component.
    dynamic_cast<TPopupForm*>(Subject)->OnCloseUp = TFrameHandler{std::move(Act)};
    return Subject;
  };
  cases << TFrameCase{QStringLiteral("a pop-up form closed by Escape"), QStringLiteral("OnCloseUp"), PopupOfTheForm,
                      onCloseUp,
                      [](TForm* Form, TComponent* Subject, const TFrameAlive& Alive) {
                        // Escape is sent only if the pop-up form survived its opening.
                        OpenPopupUnderTheEdit(Form, Subject);
                        if (Alive()) vcltest::Key(VK_ESCAPE);
                      }};
  cases << TFrameCase{QStringLiteral("a pop-up form closed by a click on its form's edit"),
                      QStringLiteral("OnCloseUp"), PopupOfTheForm, onCloseUp,
                      [](TForm* Form, TComponent* Subject, const TFrameAlive& Alive) {
                        OpenPopupUnderTheEdit(Form, Subject);
                        // A click on the plain edit, outside the pop-up, closes it; the edit is
                        // found again since the earlier pointer is not kept.
                        if (Alive()) vcltest::Click(OtherEdit(Form), 5, 5);
                      }};
  // The draw grid asks its program for the cell's mask and text as its
  // editor opens, and tells it of a click on a fixed cell.
  cases << TFrameCase{QStringLiteral("a draw grid's editor opened by F2, the mask asked"),
                      QStringLiteral("OnGetEditMask"), EditableDrawGrid,
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        // F2 opens the editor, and the grid asks OnGetEditMask for the current
                        // cell's mask as it does.
                        dynamic_cast<TDrawGrid*>(Subject)->OnGetEditMask = TFrameHandler{std::move(Act)};
                        return Subject;
                      },
                      [](TForm*, TComponent* Subject, const TFrameAlive& Alive) { EditCurrentCell(Subject, Alive); }};
  cases << TFrameCase{QStringLiteral("a draw grid's editor opened by F2, the text asked"),
                      QStringLiteral("OnGetEditText"), EditableDrawGrid,
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        // As the editor opens the grid asks OnGetEditText for the cell's text.
                        dynamic_cast<TDrawGrid*>(Subject)->OnGetEditText = TFrameHandler{std::move(Act)};
                        return Subject;
                      },
                      [](TForm*, TComponent* Subject, const TFrameAlive& Alive) { EditCurrentCell(Subject, Alive); }};
  cases << TFrameCase{QStringLiteral("a draw grid's fixed cell clicked"), QStringLiteral("OnFixedCellClick"),
                      EditableDrawGrid,
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        dynamic_cast<TDrawGrid*>(Subject)->OnFixedCellClick = TFrameHandler{std::move(Act)};
                        return Subject;
                      },
                      [](TForm*, TComponent* Subject, const TFrameAlive&) {
                        auto* grid = dynamic_cast<TDrawGrid*>(Subject);
                        // CellRect(2, 0) is column 2 of row 0, a fixed cell; the click goes to its
                        // middle.
                        const TRect cell = grid->CellRect(2, 0);
                        vcltest::Click(grid, cell.CenterPoint().X, cell.CenterPoint().Y);
                      }};
  // An owner-drawn combo box of items of their own heights: its program
  // asks an item's height, a person drops its list down.
  const auto onMeasureItem = [](TComponent* Subject, TFrameAct Act) -> TComponent* {
    dynamic_cast<TComboBox*>(Subject)->OnMeasureItem = TFrameHandler{std::move(Act)};
    return Subject;
  };
  cases << TFrameCase{QStringLiteral("an owner-drawn combo box asked its item's height by its program"),
                      QStringLiteral("OnMeasureItem"),
                      [](TForm* Form) -> TComponent* {
                        auto* combo = Place<TComboBox>(Form, 10, 10, 160, 24);
                        // csOwnerDrawVariable makes each item's height a question to the program,
                        // asked through OnMeasureItem.
                        combo->SetStyle(csOwnerDrawVariable);
                        for (const char* item : {"One", "Two", "Three"}) combo->Items()->Add(QString::fromLatin1(item));
                        combo->SetItemIndex(1);
                        return combo;
                      },
                      onMeasureItem,
                      [](TForm*, TComponent* Subject, const TFrameAlive&) {
                        // CB_GETITEMHEIGHT with 1 asks the height of the second item, which the
                        // combo box answers through OnMeasureItem; no Alive check is needed since
                        // there is a single call.
                        dynamic_cast<TComboBox*>(Subject)->Perform(CB_GETITEMHEIGHT, 1, 0);
                      }};
  // The balloon of an edit, made a tool of the edit by its program, asks
  // for its text when the pointer rests on the edit.
  cases << TFrameCase{QStringLiteral("an edit's balloon shown by the pointer resting on it"),
                      QStringLiteral("OnNeedText"),
                      [](TForm* Form) -> TComponent* { return Place<TEdit>(Form, 10, 10, 160, 24); },
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        // The balloon is made before the handler is set, so this Listen does the
                        // setting up as well as the listening.
                        auto* edit = dynamic_cast<TEdit*>(Subject);
                        EDITBALLOONTIP tip{sizeof(EDITBALLOONTIP), u"Entry", u"Type a number", TTI_INFO};
                        // EM_SHOWBALLOONTIP is sent so the edit makes its balloon tip; the tip
                        // struct lives only for this call.
                        edit->Perform(EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip));
                        TBalloonTip* balloon = edit->BalloonTip();
                        // With no balloon there is nothing to listen on: the case records a
                        // failure and still answers nullptr, so the reach is armed by class as
                        // usual.
                        if (!balloon) {
                          ADD_FAILURE() << "the edit made no balloon";
                          return nullptr;
                        }
                        // The balloon shown by the message is hidden so that only the pointer
                        // resting on the edit brings it back.
                        balloon->Hide();
                        // AddTool registers the edit with the balloon, which is what makes resting
                        // on it ask for text.
                        EXPECT_TRUE(balloon->AddTool());
                        // The handler runs Act through a local copy because it lives in the
                        // balloon the act may free; the text it answers is built after Act and
                        // touches nothing of the freed objects.
                        balloon->OnNeedText = [Act] {
                          const TFrameAct act = Act;
                          act();
                          return QStringLiteral("A number");
                        };
                        // The balloon is not a component, so nullptr arms the reach by the class
                        // "TBalloonTip"; the victim stays the edit.
                        return nullptr;
                      },
                      [](TForm* Form, TComponent* Subject, const TFrameAlive& Alive) {
                        // The pointer comes from the plain edit and rests on the edit.
                        if (TEdit* other = OtherEdit(Form)) vcltest::MouseMove(other, 5, 5);
                        // Two moves inside the edit after one over the plain edit make the pointer
                        // enter the edit and then move within it.
                        vcltest::MouseMove(dynamic_cast<TControl*>(Subject), 12, 8);
                        vcltest::MouseMove(dynamic_cast<TControl*>(Subject), 20, 10);
                        // Up to four 200-ms steps of the manual clock let the resting delay pass,
                        // stopping once the edit is gone.
                        for (int i = 0; i < 4 && Alive(); ++i) {
                          TheClock->Advance(200);
                          vcltest::Pump();
                        }
                      },
                      {}, true, QStringLiteral("TBalloonTip")};
  return cases;
}

// The ways a button's handler may fail: the framework's exception, the
// standard library's, and anything else thrown.
struct TFrameRaise {
  // Text that goes into the case's name.
  const char* What;
  // Throws when called; a button's OnClick calls it.
  std::function<void()> Raise;
};
// Three throwers: the framework's Exception, std::runtime_error and a plain int.
QList<TFrameRaise> FrameRaises() {
  return {
      {"the framework's exception", [] { throw Exception(QStringLiteral("The handler failed")); }},
      {"a standard exception", [] { throw std::runtime_error("the handler failed"); }},
      {"something else thrown", [] { throw 42; }},
  };
}

// A button whose click fails; the application's OnException, told of it,
// frees the button or the form.
QList<TFrameCase> ApplicationCases() {
  // Three cases, one per thrower, each run twice.
  QList<TFrameCase> cases;
  // Each case copies its TFrameRaise into the lambdas below, so the thrower outlives the list
  // FrameRaises answered.
  for (const TFrameRaise& raise : FrameRaises()) {
    cases << TFrameCase{QStringLiteral("a button's click failing with %1, the application told")
                            .arg(QString::fromLatin1(raise.What)),
                        QStringLiteral("OnException"),
                        [](TForm* Form) -> TComponent* { return Place<TButton>(Form, 10, 10, 100, 28); },
                        [raise](TComponent* Subject, TFrameAct Act) -> TComponent* {
                          // The click throws; the button itself is the subject and the victim.
                          dynamic_cast<TButton*>(Subject)->OnClick = [raise](TObject*) { raise.Raise(); };
                          // The handler goes on the application, which is global, so the case's
                          // Done clears it afterwards.
                          Application->OnException = TFrameHandler{std::move(Act)};
                          // Application is the declaring component, so the reach is armed on it.
                          return Application;
                        },
                        [](TForm*, TComponent* Subject, const TFrameAlive&) {
                          // The catch in RunFrameCases only takes Exception, so the run goes on
                          // only if the framework hands the other two throws to OnException rather
                          // than letting them out of Click.
                          vcltest::Click(dynamic_cast<TControl*>(Subject), 20, 10);
                          vcltest::Pump();
                        },
                        {}, true, {}, true, [] { Application->OnException = nullptr; }};
  }
  return cases;
}

// A form styler on the form with a drop-down that takes its styles and
// tones.
TKitFormStyler* StyledForm(TForm* Form) {
  // The calculator drop-down gives the styler a component on the form to style.
  Place<TKitCalculatorDropdown>(Form, 10, 10, 160, 24);
  // The styler is owned by the form and starts in one style, so the cases' SetStyle is a real
  // change.
  auto* styler = Create<TKitFormStyler>(Form);
  styler->SetStyle(tsOffice2019White);
  return styler;
}

QList<TFrameCase> StylerCases() {
  // Shared Make for the form-styler cases.
  const auto formStyler = [](TForm* Form) -> TComponent* { return StyledForm(Form); };
  const auto restyle = [](TForm*, TComponent* Subject, const TFrameAlive&) {
    // A different style from the starting one, so applying it goes through every component and
    // fires the styler's events.
    dynamic_cast<TKitFormStyler*>(Subject)->SetStyle(tsOffice2019Black);
  };
  const auto retone = [](TForm*, TComponent* Subject, const TFrameAlive&) {
    // Default tones are applied as the change of tones.
    dynamic_cast<TKitFormStyler*>(Subject)->SetColorTones(TColorTones{});
  };
  QList<TFrameCase> cases;
  // OnApplyStyle is asked before each component is styled.
  cases << TFrameCase{QStringLiteral("a form styler's style changed, each component asked first"),
                      QStringLiteral("OnApplyStyle"), formStyler,
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        dynamic_cast<TKitFormStyler*>(Subject)->OnApplyStyle = TFrameHandler{std::move(Act)};
                        return Subject;
                      },
                      restyle};
  // OnAppliedStyle is told after each component is styled.
  cases << TFrameCase{QStringLiteral("a form styler's style changed, each component told after"),
                      QStringLiteral("OnAppliedStyle"), formStyler,
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        dynamic_cast<TKitFormStyler*>(Subject)->OnAppliedStyle = TFrameHandler{std::move(Act)};
                        return Subject;
                      },
                      restyle};
  cases << TFrameCase{QStringLiteral("a form styler's style changed, the change told"), QStringLiteral("OnChange"),
                      formStyler,
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        dynamic_cast<TKitFormStyler*>(Subject)->OnChange = TFrameHandler{std::move(Act)};
                        return Subject;
                      },
                      restyle};
  // OnApplyColorTones is asked before each component takes the new tones.
  cases << TFrameCase{QStringLiteral("a form styler's tones changed, each component asked first"),
                      QStringLiteral("OnApplyColorTones"), formStyler,
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        dynamic_cast<TKitFormStyler*>(Subject)->OnApplyColorTones = TFrameHandler{std::move(Act)};
                        return Subject;
                      },
                      retone};
  // OnAppliedColorTones is told after each component takes the new tones.
  cases << TFrameCase{QStringLiteral("a form styler's tones changed, each component told after"),
                      QStringLiteral("OnAppliedColorTones"), formStyler,
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        dynamic_cast<TKitFormStyler*>(Subject)->OnAppliedColorTones = TFrameHandler{std::move(Act)};
                        return Subject;
                      },
                      retone};
  cases << TFrameCase{QStringLiteral("an application styler's style changed"), QStringLiteral("OnChange"),
                      [](TForm* Form) -> TComponent* {
                        // The application styler is owned by the form and becomes the subject; the
                        // form styler built by StyledForm is tied to it.
                        auto* app = Create<TKitAppStyler>(Form);
                        StyledForm(Form)->SetAppStyle(app);
                        return app;
                      },
                      [](TComponent* Subject, TFrameAct Act) -> TComponent* {
                        dynamic_cast<TKitAppStyler*>(Subject)->OnChange = TFrameHandler{std::move(Act)};
                        return Subject;
                      },
                      [](TForm*, TComponent* Subject, const TFrameAlive&) {
                        // Changing the application styler's style fires its OnChange.
                        dynamic_cast<TKitAppStyler*>(Subject)->SetStyle(tsOffice2019Black);
                      }};
  // Six cases, each run twice.
  return cases;
}

// Builds a fresh form for each case and pass, wires the case's handler and the reach, runs the
// gesture, and then checks that the handler fired once and freed its victim; Run counts the passes
// made.
void RunFrameCases(const QList<TFrameCase>& Cases, int& Run) {
  // The timer and balloon cases advance this clock through TheClock, which points at it only while
  // this runs.
  vcltest::TManualClock clock;
  TheClock = &clock;
  // A pop-up menu a case opens is dismissed at once.
  testsupport::FakePopupMenus menus;
  // The case filter: without LIFETIME_SWEEP_GESTURES the pattern is ".*", which matches every
  // name.
  const QRegularExpression only(qEnvironmentVariable("LIFETIME_SWEEP_GESTURES", QStringLiteral(".*")));
  for (const TFrameCase& fc : Cases) {
    if (!only.match(fc.Name).hasMatch()) continue;
    // First pass frees the subject (or the case's Victim), second pass frees the form; the second
    // is skipped for cases with AlsoFreesForm false.
    for (const bool freeForm : {false, true}) {
      if (freeForm && !fc.AlsoFreesForm) continue;
      // The trace labels every failure with the case's name and which pass it is.
      SCOPED_TRACE((fc.Name + (freeForm ? QStringLiteral(", the handler frees the form")
                                        : QStringLiteral(", the handler frees the subject")))
                       .toStdString());
      // Setting LIFETIME_SWEEP_VERBOSE to anything non-empty prints each pass as it starts.
      if (!qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_VERBOSE"))
        std::cout << "[ lifetime ] " << fc.Name.toStdString() << (freeForm ? ", freeing the form" : "") << std::endl;
      // The form is owned by no component; it is freed below unless the handler freed it.
      TForm* form = Create<TForm>(nullptr);
      form->SetBounds(40, 40, 420, 300);
      // Every case's form gets this plain edit at the lower right, clear of subjects placed near
      // the top left; OtherEdit finds it by the name "Other".
      auto* other = Place<TEdit>(form, 300, 240, 100, 24);
      other->SetName(QStringLiteral("Other"));
      TComponent* subject = fc.Make(form);
      // The guards turn false once their component is freed; their truth is what the checks below
      // and Alive read.
      const TComponentGuard formAlive(form);
      const TComponentGuard subjectAlive(subject);
      // Picks what the handler frees: the form on the second pass, else the case's Victim, else
      // the subject; for the form's OnDestroy case the Victim is the plain edit.
      TComponent* victim = freeForm ? form : fc.Victim ? fc.Victim(form, subject) : subject;
      const TComponentGuard victimAlive(victim);
      // A fatal failure here returns from RunFrameCases, ending the rest of the sweep.
      if (fc.ShowFirst) ASSERT_TRUE(vcltest::ShowAndActivate(form));
      vcltest::Pump();
      // Counts every firing so the check below can tell the event fired exactly once.
      int calls = 0;
      TFrameAct act = [&calls, &victimAlive] {
        // Later firings do nothing: the victim is already gone.
        if (++calls > 1) return;
        // The reach is told of the firing before the free, so it knows the handler acted.
        lifetime::reach::Fired(true);
        // Deletes through the guard, so the current pointer to the victim is used.
        delete victimAlive.Get();
      };
      try {
        // Listen gets a copy of act, which the event slot then holds.
        TComponent* declaring = fc.Listen(subject, act);
        // With a declaring component the reach is armed on it; with nullptr it is armed by
        // ReachClass, the class of the part that fires.
        if (declaring) lifetime::reach::Armed(declaring, fc.Event);
        else lifetime::reach::ArmedOn(fc.ReachClass, fc.Event);
        // Alive reads the subject's guard, so a gesture stops once the subject is freed, whether
        // by the handler directly or with its form.
        fc.Run(form, subject, [&subjectAlive] { return bool(subjectAlive); });
      } catch (const Exception& e) {
        // The framework's Exception from any step is recorded as a failure and the pass goes on to
        // its checks.
        ADD_FAILURE() << e.Message().toStdString();
      }
      // The reach is disarmed before Done, the pump and the final free.
      lifetime::reach::Disarmed();
      // Done clears what Listen set outside the form, such as the application's OnException.
      if (fc.Done) fc.Done();
      // A further 50 ms of the manual clock and a pump let delayed work run before the checks.
      clock.Advance(50);
      vcltest::Pump();
      // The handler must have fired, and only once.
      EXPECT_EQ(calls, 1);
      // The victim must be gone after the pass.
      EXPECT_FALSE(victimAlive);
      // When the handler freed only the subject, the form must still be there; form cases are
      // skipped since their subject is the form.
      if (!freeForm && fc.AlsoFreesForm) EXPECT_TRUE(formAlive);
      // A subject that is neither a form nor a control, such as a timer, action, menu or styler,
      // must not survive the freeing of its form.
      if (subjectAlive && !dynamic_cast<TForm*>(subjectAlive.Get()) && !dynamic_cast<TControl*>(subjectAlive.Get()) &&
          !formAlive)
        ADD_FAILURE() << "the subject outlived its form";
      // Frees the form if the handler left it, which also frees what it owns.
      if (formAlive) delete formAlive.Get();
      // The links are cleared only after their form, as the comment on CaseLinks says.
      CaseLinks.clear();
      // The last pump lets anything posted by the frees run before the next pass.
      vcltest::Pump();
      ++Run;
    }
  }
}

// Twelve form cases, one pass each.
TEST(LifetimeFrameworkParts, AFormsOwnHandlerThatFreesItOrAControlOfItEndsTheCallThere) {
  int run = 0;
  RunFrameCases(FormCases(), run);
  // The bound holds only when every case runs; a LIFETIME_SWEEP_GESTURES pattern that leaves cases
  // out lowers the count.
  EXPECT_GE(run, 12);
}

// Nineteen control cases, two passes each.
TEST(LifetimeFrameworkParts, AControlsHandlerThatFreesItOrItsFormEndsTheGestureThere) {
  int run = 0;
  RunFrameCases(ControlCases(), run);
  EXPECT_GE(run, 34);
}

// Fourteen part cases, two passes each.
TEST(LifetimeFrameworkParts, APartsCallOfItsControlWhoseHandlerFreesItOrItsFormEndsThere) {
  int run = 0;
  RunFrameCases(PlatformPartCases(), run);
  EXPECT_GE(run, 24);
}

// Three throwers, two passes each.
TEST(LifetimeFrameworkParts, TheApplicationsExceptionHandlerThatFreesTheSenderOrItsFormEndsTheCallThere) {
  int run = 0;
  RunFrameCases(ApplicationCases(), run);
  EXPECT_GE(run, 6);
}

// A program's form class that sets its OnCreate in its constructor, as a
// form a designer made does.
class TLifetimeFramePartsCreatedForm : public TForm {
 public:
  // Read by the constructor, so it must be set before a form of the class is made and cleared
  // afterwards.
  static inline std::function<void(TObject*)> Handler;
  // OnCreate is set in the constructor from Handler, so the handler is already in place when the
  // form's creation fires OnCreate.
  explicit TLifetimeFramePartsCreatedForm(TComponent* AOwner) : TForm(AOwner) { OnCreate = Handler; }
};

TEST(LifetimeFrameworkParts, AFormsOnCreateThatFreesItEndsItsCreation) {
  // The two ways to make the form; each is run once below.
  const std::function<TCustomForm*()> ways[] = {
      [] { return Create<TLifetimeFramePartsCreatedForm>(nullptr); },
      [] { return Application->CreateForm<TLifetimeFramePartsCreatedForm>(); },
  };
  // Trace labels for the two ways, in the same order.
  const char* names[] = {"made by Create", "made by the application's CreateForm"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(names[i]);
    // The count of forms and the main form are kept to check that a form freed during its creation
    // leaves neither changed.
    const int formsBefore = Screen->FormCount();
    TCustomForm* const mainBefore = Application->MainForm();
    // The reach names the event by a form of the class.
    std::unique_ptr<TForm> likeIt(Create<TForm>(nullptr));
    int calls = 0;
    // The handler frees its sender only on the first call, telling the reach first.
    TLifetimeFramePartsCreatedForm::Handler = [&calls](TObject* Sender) {
      if (++calls > 1) return;
      lifetime::reach::Fired(true);
      // Sender is the form being made; it is deleted from inside its own creation.
      delete dynamic_cast<TCustomForm*>(Sender);
    };
    // The reach is armed on the plain form with the event name "OnCreate" before the form is made.
    lifetime::reach::Armed(likeIt.get(), QStringLiteral("OnCreate"));
    // The made form's pointer is ignored: the handler has freed it.
    ways[i]();
    lifetime::reach::Disarmed();
    // Handler is cleared so no later form of the class takes it.
    TLifetimeFramePartsCreatedForm::Handler = nullptr;
    // The plain form was only needed while the reach was armed.
    likeIt.reset();
    // OnCreate must have fired once.
    EXPECT_EQ(calls, 1);
    // The freed form must no longer count among the screen's forms.
    EXPECT_EQ(Screen->FormCount(), formsBefore);
    // A form freed during CreateForm must not be left as the application's main form.
    EXPECT_EQ(Application->MainForm(), mainBefore);
    // Pumps anything the freed form posted before the next way runs.
    vcltest::Pump();
  }
}

// Six styler cases, two passes each.
TEST(LifetimeFrameworkParts, AStylersHandlerThatFreesItOrItsFormEndsTheStylingThere) {
  int run = 0;
  RunFrameCases(StylerCases(), run);
  EXPECT_GE(run, 12);
}

// Six object cases, two passes each.
TEST(LifetimeFrameworkParts, AnObjectsHandlerThatFreesItsControlOrFormEndsTheChangeThere) {
  int run = 0;
  RunFrameCases(ObjectCases(), run);
  EXPECT_GE(run, 12);
}

}  // namespace
