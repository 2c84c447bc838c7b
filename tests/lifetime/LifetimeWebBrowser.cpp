// The web browser control's own events, with a scripted engine in place of
// the web engine (the engine's service replaced, so the sweep stays quick
// and runs offscreen without the engine): the control placed on its form and
// its window made again (the view ready: OnInitialized), a navigation the
// engine reports starting and finished (OnBeforeNavigate, OnNavigateComplete)
// as its route does, the page's readiness polled to completion
// (OnDocumentComplete) and a screenshot delivered (OnCaptureScreenShot).
// Each handler frees the control or its form the first time; what called it
// must touch neither afterwards. Likewise the program's own browser: a
// capture pass reads the page's counter and tells OnPageProgress.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <functional>
#include <iostream>

#include "app/uSuperWB.h"
#include "browser/KitWebBrowser.h"
#include "browser/KitWebBrowserGuard.h"
#include "foundation/KitTypes.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"
#include "tests/browser/FakeEngine.h"
#include "tests/harness/Harness.h"
#include "tests/lifetime/LifetimeReach.h"

namespace lifetime {

namespace {

using enginetest::FakeService;
using enginetest::FakeServiceScope;
using enginetest::FakeWebBrowser;

bool WebBrowserPumpUntil(const std::function<bool()>& Done, int TimeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!Done() && timer.elapsed() < TimeoutMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return Done();
}

// One step of a person or the engine and the event it tells.
struct TWebBrowserStep {
  QString Name;
  QString Event;
  bool ViewFirst;  // the control on its form with its view before the step
  std::function<void(TKitWebBrowser*, std::function<void()>)> Listen;
  // The step; Alive tells whether the control still lives.
  std::function<void(TForm*, TKitWebBrowser*, FakeService&, const std::function<bool()>& Alive)> Run;
};

QList<TWebBrowserStep> WebBrowserSteps() {
  const auto initialized = [](TKitWebBrowser* B, std::function<void()> Act) {
    B->OnInitialized = [Act](TObject*) { Act(); };
  };
  return {
      {QStringLiteral("the control placed on its form"), QStringLiteral("OnInitialized"), false, initialized,
       [](TForm* Form, TKitWebBrowser* B, FakeService&, const std::function<bool()>&) { B->SetParent(Form); }},
      {QStringLiteral("the control's window made again"), QStringLiteral("OnInitialized"), true, initialized,
       [](TForm*, TKitWebBrowser* B, FakeService&, const std::function<bool()>& Alive) {
         B->RecreateWnd();
         if (Alive()) B->HandleNeeded();
       }},
      {QStringLiteral("a navigation the engine starts"), QStringLiteral("OnBeforeNavigate"), true,
       [](TKitWebBrowser* B, std::function<void()> Act) {
         B->OnBeforeNavigate = [Act](TObject*, TKitCustomWebBrowserBeforeNavigateParams&) { Act(); };
       },
       [](TForm*, TKitWebBrowser* B, FakeService&, const std::function<bool()>&) {
         B->Navigate(QStringLiteral("http://127.0.0.1/page"));
         TKitCustomWebBrowserBeforeNavigateParams params{QStringLiteral("http://127.0.0.1/page"), false};
         KitWebBrowserGuard::Guarded(B, [&] { B->BeforeNavigate(params); });
       }},
      {QStringLiteral("a navigation the engine finishes"), QStringLiteral("OnNavigateComplete"), true,
       [](TKitWebBrowser* B, std::function<void()> Act) {
         B->OnNavigateComplete = [Act](TObject*, TKitCustomWebBrowserNavigateCompleteParams&) { Act(); };
       },
       [](TForm*, TKitWebBrowser* B, FakeService&, const std::function<bool()>&) {
         B->Navigate(QStringLiteral("http://127.0.0.1/page"));
         TKitCustomWebBrowserNavigateCompleteParams params{QStringLiteral("http://127.0.0.1/page"), true, 0};
         KitWebBrowserGuard::Guarded(B, [&] { B->NavigateComplete(params); });
       }},
      {QStringLiteral("the page's readiness polled to completion"), QStringLiteral("OnDocumentComplete"), true,
       [](TKitWebBrowser* B, std::function<void()> Act) { B->OnDocumentComplete = [Act](TObject*) { Act(); }; },
       [](TForm*, TKitWebBrowser* B, FakeService& S, const std::function<bool()>& Alive) {
         FakeWebBrowser* fake = S.Last.get();
         B->StartDocumentReadyStateThread();
         ASSERT_TRUE(WebBrowserPumpUntil([&] { return !fake->Scripts.empty(); }, 3000));
         fake->Answer(QStringLiteral("\"complete\""));
         WebBrowserPumpUntil([&] { return !Alive(); }, 3000);
       }},
      {QStringLiteral("a screenshot delivered"), QStringLiteral("OnCaptureScreenShot"), true,
       [](TKitWebBrowser* B, std::function<void()> Act) {
         B->OnCaptureScreenShot = [Act](TObject*, TKitBitmap*) { Act(); };
       },
       [](TForm*, TKitWebBrowser* B, FakeService&, const std::function<bool()>&) {
         B->CaptureScreenShot();
         TKitBitmap picture;
         KitWebBrowserGuard::Guarded(B, [&] { B->ScreenShotCaptured(&picture); });
       }},
  };
}

TEST(LifetimeWebBrowser, ABrowsersHandlerThatFreesItOrItsFormEndsTheStepThere) {
  const QRegularExpression only(qEnvironmentVariable("LIFETIME_SWEEP_GESTURES", QStringLiteral(".*")));
  int run = 0;
  for (const TWebBrowserStep& step : WebBrowserSteps()) {
    for (const bool freeForm : {false, true}) {
      const QString name = step.Name + (freeForm ? QStringLiteral(", the handler frees the form")
                                                 : QStringLiteral(", the handler frees the control"));
      if (!only.match(name).hasMatch()) continue;
      SCOPED_TRACE(name.toStdString());
      if (!qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_VERBOSE")) std::cout << "[ lifetime ] " << name.toStdString() << std::endl;
      FakeServiceScope scope(std::make_shared<FakeService>());
      TForm* form = Create<TForm>(nullptr);
      form->SetBounds(40, 40, 420, 300);
      const TComponentGuard formAlive(form);
      auto* browser = Create<TKitWebBrowser>(form);
      browser->SetBounds(10, 10, 300, 200);
      const TComponentGuard browserAlive(browser);
      ASSERT_TRUE(vcltest::ShowAndActivate(form));
      if (step.ViewFirst) {
        browser->SetParent(form);
        ASSERT_TRUE(browser->IsInitialized());
      }
      TComponent* victim = freeForm ? static_cast<TComponent*>(form) : browser;
      int calls = 0;
      step.Listen(browser, [&calls, victim] {
        if (++calls > 1) return;
        lifetime::reach::Fired(true);
        delete victim;
      });
      lifetime::reach::Armed(browser, step.Event);
      try {
        step.Run(form, browser, *scope.Service, [&browserAlive] { return bool(browserAlive); });
      } catch (const Exception& e) {
        ADD_FAILURE() << e.Message().toStdString();
      }
      lifetime::reach::Disarmed();
      // Later rounds of the event loop touch nothing freed.
      WebBrowserPumpUntil([] { return false; }, 100);
      EXPECT_EQ(calls, 1) << "the step did not tell its event once";
      EXPECT_FALSE(browserAlive);
      if (!freeForm) EXPECT_TRUE(formAlive);
      if (formAlive) delete formAlive.Get();
      vcltest::Pump();
      ++run;
    }
  }
  if (only.pattern() == QLatin1String(".*")) EXPECT_EQ(run, 12);
}

// The program's browser starts a capture pass: it reads the page's counter
// ("Page 1 / 3") through a script the page answers and tells OnPageProgress,
// whose handler frees the browser or its form; the pass ends there.
TEST(LifetimeWebBrowser, ACapturePassWhoseProgressHandlerFreesTheBrowserEndsThere) {
  int run = 0;
  for (const bool freeForm : {false, true}) {
    SCOPED_TRACE(freeForm ? "the handler frees the form" : "the handler frees the browser");
    FakeServiceScope scope(std::make_shared<FakeService>());
    TForm* form = Create<TForm>(nullptr);
    form->SetBounds(40, 40, 420, 300);
    const TComponentGuard formAlive(form);
    auto* browser = Create<TSuperBrowser>(form);
    browser->SetBounds(10, 10, 300, 200);
    const TComponentGuard browserAlive(browser);
    ASSERT_TRUE(vcltest::ShowAndActivate(form));
    browser->SetParent(form);
    ASSERT_TRUE(browser->IsInitialized());
    FakeWebBrowser* fake = scope.Service->Last.get();
    // The page answers each script while the pass waits: the counter with
    // its text, every other script with nothing.
    QStringList asked;
    browser->SetSyncPump([fake, &asked] {
      while (!fake->Scripts.empty()) {
        const QString script = fake->Scripts.front().Text;
        asked << script;
        fake->Answer(script.contains(QLatin1String("SEL-compteur")) ? QStringLiteral("\"Page 1 / 3\"")
                                                                     : QStringLiteral("\"\""));
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    });
    TComponent* victim = freeForm ? static_cast<TComponent*>(form) : browser;
    int calls = 0;
    QList<int> pages;
    browser->OnPageProgress = [&calls, &pages, victim](int Page, int PageCount) {
      pages << Page << PageCount;
      if (++calls > 1) return;
      lifetime::reach::Fired(true);
      delete victim;
    };
    lifetime::reach::Armed(browser, QStringLiteral("OnPageProgress"));
    try {
      browser->StartParsingFRPJ();
    } catch (const Exception& e) {
      ADD_FAILURE() << e.Message().toStdString();
    }
    lifetime::reach::Disarmed();
    WebBrowserPumpUntil([] { return false; }, 100);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(pages, (QList<int>{1, 3}));
    EXPECT_FALSE(browserAlive);
    // The pass read the counter and asked nothing after the handler.
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_TRUE(asked.last().contains(QLatin1String("SEL-compteur")));
    if (!freeForm) EXPECT_TRUE(formAlive);
    if (formAlive) delete formAlive.Get();
    vcltest::Pump();
    ++run;
  }
  EXPECT_EQ(run, 2);
}

}  // namespace

}  // namespace lifetime
