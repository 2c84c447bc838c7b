// The program's page fetcher (TWebData) as the program's buttons run it:
// the pages of its list collected on the user-interface thread (CollectData,
// and Execute, which then reads every item's result), or on a worker thread
// that tells OnCollectDone back on the user-interface thread. Each of its
// events (a page about to be examined, the data cut out of a page with and
// without markers, a page that could not be opened or answered an error
// status, the collection done) gets a handler that frees the fetcher or the
// form that owns it the first time; the pages after it are then not
// fetched, and the run ends without touching the freed fetcher, its list
// or its items. Each step collects two pages, so that the run has more to
// do after the handler; in memory and into the items' files.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <functional>
#include <iostream>

#include "app/WebData.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"
#include "tests/harness/Harness.h"
#include "tests/lifetime/LifetimeReach.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TestSupport.h"

namespace lifetime {

namespace {

using testsupport::LoopbackHttpServer;

// Which of the fetcher's events the handler is on, and the pages whose
// collection tells it (the first page tells it).
struct TPageFetcherEvent {
  QString Name;
  QString Event;
  QList<QByteArray> Pages;                // paths of the server's, "" for an address no server answers
  QString ScanFirst, ScanFrom, ScanTo;    // the first item's markers
  std::function<void(TWebData*, std::function<void()>)> Listen;
};

// How the program runs the fetcher.
enum class TPageFetcherRun { Collect, Execute, Thread };

QList<TPageFetcherEvent> PageFetcherEvents() {
  const auto progress = [](TWebData* W, std::function<void()> Act) {
    W->OnProgress = [Act](TObject*, int) { Act(); };
  };
  const auto data = [](TWebData* W, std::function<void()> Act) {
    W->OnData = [Act](TObject*, int, const QString&) { Act(); };
  };
  const auto error = [](TWebData* W, std::function<void()> Act) {
    W->OnCollectError = [Act](TObject*, int, int) { Act(); };
  };
  const auto done = [](TWebData* W, std::function<void()> Act) {
    W->OnCollectDone = [Act](TObject*) { Act(); };
  };
  return {
      {QStringLiteral("a page about to be examined"), QStringLiteral("OnProgress"), {"/one", "/two"}, {}, {}, {},
       progress},
      {QStringLiteral("a whole page taken"), QStringLiteral("OnData"), {"/one", "/two"}, {}, {}, {}, data},
      {QStringLiteral("a page's data cut out between markers"), QStringLiteral("OnData"), {"/one", "/two"},
       QStringLiteral("<body>"), QStringLiteral("["), QStringLiteral("]"), data},
      {QStringLiteral("an address no server answers"), QStringLiteral("OnCollectError"), {"", "/two"}, {}, {}, {},
       error},
      {QStringLiteral("a page the server does not have"), QStringLiteral("OnCollectError"), {"/missing", "/two"}, {},
       {}, {}, error},
      {QStringLiteral("the collection done"), QStringLiteral("OnCollectDone"), {"/one", "/two"}, {}, {}, {}, done},
  };
}

TEST(LifetimePageFetcher, AFetchersHandlerThatFreesItOrItsFormEndsTheCollectionThere) {
  const QRegularExpression only(qEnvironmentVariable("LIFETIME_SWEEP_GESTURES", QStringLiteral(".*")));
  testsupport::TempDir temp;
  const testsupport::EnvOverride tmpdir("TMPDIR", temp.Path());
  LoopbackHttpServer server;
  server.AddPage("/one", "<html><body>first [one] page</body></html>");
  server.AddPage("/two", "<html><body>second [two] page</body></html>");
  const QString unanswered = QStringLiteral("http://127.0.0.1:%1/none").arg(LoopbackHttpServer::UnusedPort());
  int run = 0;
  for (const TPageFetcherEvent& ev : PageFetcherEvents()) {
    const bool whenDone = ev.Event == QLatin1String("OnCollectDone");
    const QList<TPageFetcherRun> runs =
        whenDone ? QList<TPageFetcherRun>{TPageFetcherRun::Thread} : QList<TPageFetcherRun>{TPageFetcherRun::Collect, TPageFetcherRun::Execute};
    for (const TPageFetcherRun how : runs) {
      for (const bool toFile : {false, true}) {
        for (const bool freeForm : {false, true}) {
          const QString name =
              QStringLiteral("%1, %2, %3, the handler frees %4")
                  .arg(ev.Name,
                       how == TPageFetcherRun::Collect   ? QStringLiteral("collected")
                       : how == TPageFetcherRun::Execute ? QStringLiteral("executed")
                                                     : QStringLiteral("collected on a worker thread"),
                       toFile ? QStringLiteral("into files") : QStringLiteral("in memory"),
                       freeForm ? QStringLiteral("the form") : QStringLiteral("the fetcher"));
          if (!only.match(name).hasMatch()) continue;
          SCOPED_TRACE(name.toStdString());
          if (!qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_VERBOSE")) std::cout << "[ lifetime ] " << name.toStdString() << std::endl;
          TForm* form = Create<TForm>(nullptr);
          const TComponentGuard formAlive(form);
          auto* fetcher = Create<TWebData>(form);
          const TComponentGuard fetcherAlive(fetcher);
          fetcher->SetSaveToFile(toFile);
          for (int i = 0; i < ev.Pages.size(); ++i) {
            TWebDataItem* item = fetcher->Data()->Add();
            item->SetURL(ev.Pages[i].isEmpty() ? unanswered : server.Url(QString::fromLatin1(ev.Pages[i])));
            if (i == 0) {
              item->SetScanFirst(ev.ScanFirst);
              item->SetScanFrom(ev.ScanFrom);
              item->SetScanTo(ev.ScanTo);
            }
          }
          TComponent* victim = freeForm ? static_cast<TComponent*>(form) : fetcher;
          int calls = 0;
          ev.Listen(fetcher, [&calls, victim] {
            if (++calls > 1) return;
            lifetime::reach::Fired(true);
            delete victim;
          });
          const int before = server.RequestCount("/two");
          lifetime::reach::Armed(fetcher, ev.Event);
          try {
            switch (how) {
              case TPageFetcherRun::Collect: fetcher->CollectData(); break;
              case TPageFetcherRun::Execute: fetcher->Execute(); break;
              case TPageFetcherRun::Thread: {
                fetcher->ThreadCollectData();
                QElapsedTimer clock;
                clock.start();
                while (fetcherAlive && clock.elapsed() < 10000)
                  QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                break;
              }
            }
          } catch (const Exception& e) {
            ADD_FAILURE() << e.Message().toStdString();
          }
          lifetime::reach::Disarmed();
          vcltest::Pump();
          EXPECT_EQ(calls, 1) << "the event was not told once";
          EXPECT_FALSE(fetcherAlive);
          if (!freeForm) EXPECT_TRUE(formAlive);
          if (!whenDone) EXPECT_EQ(server.RequestCount("/two"), before) << "the page after the free was fetched";
          if (formAlive) delete formAlive.Get();
          ++run;
        }
      }
    }
  }
  if (only.pattern() == QLatin1String(".*")) EXPECT_EQ(run, 5 * 2 * 2 * 2 + 2 * 2);
}

}  // namespace

}  // namespace lifetime
