// A control's window is made when its form shows (or when it is put on a
// form already shown): the window procedure is told WM_CREATE, and a
// program's window procedure (SetWindowProc) sees it there. A handler that
// frees the control, its parent or its form at that moment ends the
// window's making: what the control, its parent and the form would still
// do for the new window (their own steps after the window is made, the
// windows of the children after it) no longer runs on what was freed.
//
// Every registered windowed control class, on a panel of a form. Run under
// the address sanitizer, a read of freed memory ends the run with its
// report.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <iostream>

#include "platform/vcl/ExtCtrls.h"
#include "tests/lifetime/LifetimeSweep.h"

using namespace vcltest;

namespace lifetime {
namespace {

enum class TCreateDeed { FreeControl, FreeParent, FreeForm };

QString CreateDeedName(TCreateDeed Deed) {
  switch (Deed) {
    case TCreateDeed::FreeControl: return QStringLiteral("frees the control");
    case TCreateDeed::FreeParent: return QStringLiteral("frees its parent");
    case TCreateDeed::FreeForm: return QStringLiteral("frees the form");
  }
  return QString();
}

// How the control's window comes.
enum class TCreatePath { FormShows, PlacedOnShownForm };

QString CreatePathName(TCreatePath Path) {
  return Path == TCreatePath::FormShows ? QStringLiteral("its form shows")
                                        : QStringLiteral("it is put on a form already shown");
}

// The panel the subject lies on (a grid's cell editor lies on a grid of
// the form instead: it takes no other owner).
TPanel* AddHost(TCustomForm* Form) {
  auto* panel = Create<TPanel>(Form);
  panel->SetName(QStringLiteral("Host"));
  panel->SetParent(Form);
  panel->SetBounds(10, 10, 480, 340);
  return panel;
}

TComponent* MakeOnHost(const TClassInfo* Class, TCustomForm* Form) {
  TPanel* panel = AddHost(Form);
  auto* subject = dynamic_cast<TComponent*>(Class->CreateOwned(Form));
  if (auto* control = dynamic_cast<TControl*>(subject); control && !dynamic_cast<TCustomForm*>(control)) {
    control->SetBounds(110, 20, 200, 60);
    control->SetParent(panel);
  }
  return subject;
}

// Made with the form as owner, on no parent yet (it gets one once the form
// shows).
TComponent* MakeWithoutParent(const TClassInfo* Class, TCustomForm* Form) {
  AddHost(Form);
  auto* subject = dynamic_cast<TComponent*>(Class->CreateOwned(Form));
  if (auto* control = dynamic_cast<TControl*>(subject)) control->SetBounds(110, 20, 200, 60);
  return subject;
}

TEST(LifetimeWindowCreation, AWindowProcedureThatFreesOnWmCreateEndsTheWindowsMaking) {
  const QRegularExpression only(qEnvironmentVariable("LIFETIME_SWEEP_CLASSES", QStringLiteral(".*")));
  const bool verbose = !qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_VERBOSE");
  TManualClock clock;
  TSeamRecorder seams;
  int cases = 0, classes = 0;
  QStringList failures;
  for (const TClassInfo* cls : GetClassList()) {
    if (!cls->CanCreate() || !cls->InheritsFrom(ClassInfo<TComponent>()) || LeftOutOfTheSweeps(cls)) continue;
    const QString className = cls->ClassName();
    if (!only.match(className).hasMatch()) continue;
    {
      // Windowed controls only; a form is no control on a form.
      TCase probe(cls, clock, MakeOnHost);
      if (!dynamic_cast<TWinControl*>(probe.Subject()) || dynamic_cast<TCustomForm*>(probe.Subject())) continue;
    }
    ++classes;
    for (const TCreatePath path : {TCreatePath::FormShows, TCreatePath::PlacedOnShownForm}) {
      for (const TCreateDeed deed : {TCreateDeed::FreeControl, TCreateDeed::FreeParent, TCreateDeed::FreeForm}) {
        const QString where = QStringLiteral("%1, when %2, a window procedure that %3 on WM_CREATE")
                                  .arg(className, CreatePathName(path), CreateDeedName(deed));
        if (verbose) std::cout << "  #" << cases << " " << where.toStdString() << std::endl;
        ++cases;
        TCase c(cls, clock, path == TCreatePath::FormShows ? MakeOnHost : MakeWithoutParent);
        auto* subject = dynamic_cast<TWinControl*>(c.Subject());
        if (!subject) {
          failures << where + QStringLiteral(": not made");
          continue;
        }
        // A grid's cell editor lies on its grid from the start.
        const bool onGrid = subject->Parent() && subject->Parent()->Name() == QLatin1String("HostGrid");
        if (path == TCreatePath::PlacedOnShownForm && onGrid) continue;
        // The window may already be there (a control that makes its window
        // as it is made or placed): it is made again.
        const bool hadWindow = subject->HandleAllocated();
        struct TSeen {
          int Creates = 0;
          bool Done = false;
        } seen;
        TCase* theCase = &c;
        subject->SetWindowProc([state = &seen, theCase, deed, old = subject->WindowProc()](TMessage& Message) {
          TSeen* s = state;
          TCase* tc = theCase;
          const TCreateDeed d = deed;
          old(Message);
          if (Message.Msg != WM_CREATE || s->Done) return;
          ++s->Creates;
          s->Done = true;
          // Nothing of the handler itself is read after this: it goes with
          // the control.
          switch (d) {
            case TCreateDeed::FreeControl: delete tc->Subject(); break;
            case TCreateDeed::FreeParent:
              if (TControl* subj = tc->Subject()) delete subj->Parent();
              break;
            case TCreateDeed::FreeForm: tc->FreeForm(); break;
          }
        });
        try {
          if (hadWindow) subject->RecreateWnd();
          if (path == TCreatePath::FormShows) {
            c.Show();
          } else if (c.Show()) {
            if (TControl* s = c.Subject())
              if (auto* host = dynamic_cast<TWinControl*>(c.Form()->FindComponent(QStringLiteral("Host"))))
                s->SetParent(host);
          }
          Pump();
          if (TCustomForm* form = c.Form()) form->Repaint();
          c.Settle(200);
        } catch (const Exception& e) {
          failures << where + QStringLiteral(": ") + e.Message();
        }
        for (const QString& ex : c.Exceptions) failures << where + QStringLiteral(": ") + ex;
        if (seen.Creates == 0) failures << where + QStringLiteral(": WM_CREATE was not seen");
        else if (deed == TCreateDeed::FreeControl && c.Alive())
          failures << where + QStringLiteral(": the control is still there");
      }
    }
  }
  std::cout << "[ lifetime ] window creation: " << classes << " classes, " << cases << " cases" << std::endl;
  for (const QString& f : failures) ADD_FAILURE() << f.toStdString();
  if (qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_CLASSES")) EXPECT_GE(classes, 60);
}

}  // namespace
}  // namespace lifetime
