// The capture button's handler: the question to empty the memo, the
// summary, the stop path while a run is busy, a run that fails, and the
// " Stop" button.

#include <gtest/gtest.h>

#include <QTimer>
#include <functional>

#include "app/SiteHosts.h"
#include "app/uSplashScreen.h"
#include "tests/app/window/WindowSupport.h"

using namespace windowtest;

namespace {

// Drives the main window's capture button on the shared test window. Each test points the shared
// browser at a page from the local directory server, fills the results memo, scripts the fake
// message dialogs and clicks btnCapture. Most tests put a CaptureRun lambda in place of the run,
// which records the window as the run sees it. The last two let the browser's own run read pages
// and break in from the message loop through WhenReady. Dialog requests are checked in order: the
// empty-the-memo question when the memo has lines, then the summary. Each test ends with the
// window back in the idle state ExpectIdle checks, because the next test reuses the same window.
const QString kQuestion = QStringLiteral("Vider les résultats précédents ?\rEmpty previous data results first?");
const QString kReminder = QStringLiteral(
    "Maintenant, supprimez les doublons (petit bouton), ou bien videz la grille avec le bouton de droite <- !");

// Builds the summary's expected text by putting Lines into %1 and adding Reminder after the
// closing \r. For example, Summary(3, kReminder) starts "A total of 3 addresses have been
// scraped!" and ends with the French reminder.
QString Summary(int Lines, const QString& Reminder) {
  return QStringLiteral("A total of %1 addresses have been scraped!\rDon't forget to eliminate duplicates (small "
                        "button)!\ror empty the grid with the <- button! \r")
             .arg(Lines) +
         Reminder;
}

// The window as it is between runs.
void ExpectIdle(TTestWindow* w) {
  EXPECT_EQ(w->btnCapture->Caption(), QStringLiteral("Capture"));
  // Image 8 is the capture picture listed for btnCapture among the built buttons, while a run
  // shows image 0 with the caption "STOP!".
  EXPECT_EQ(w->btnCapture->ImageIndex(), 8);
  EXPECT_TRUE(w->ToolbtnBack->Enabled());
  EXPECT_TRUE(w->ToolBtnForward->Enabled());
  EXPECT_FALSE(w->ToolBtnStop->Enabled());
  // StopPressed must be false again between runs, and the stop tests also read it from inside a
  // run.
  EXPECT_FALSE(StopPressed);
}

}  // namespace

TEST(MainWindowCapture, AsksToEmptyTheMemoRunsAndSumsUp) {
  Environment* env = Shared();
  ASSERT_TRUE(env);
  TTestWindow* w = env->Window.get();
  TSuperBrowser* browser = w->webbrowser1;
  const QString results = env->Server->ResultsUrl(QStringLiteral("plombier"), QStringLiteral("paris"), 2);
  // A zero delay keeps the run from waiting between pages; a later test notes that even zero still
  // has a one-second floor.
  PageDelay = 0;
  // No keeps the two earlier lines, so the run's added line makes 3, while Yes empties the memo
  // first and leaves only the captured line, 1.
  for (const TModalResult answer : {mrNo, mrYes}) {
    SCOPED_TRACE(answer == mrYes ? "Yes" : "No");
    browser->Navigate(results);
    ASSERT_TRUE(WaitForUrl(browser, results));
    SetLines(w->mmResults, {"\"earlier\",\"line\"", "\"and\",\"another\""});
    // The address edit is emptied so the check below shows that the handler writes the current
    // page's URL into it.
    w->edURL->SetText(QString());
    // Another tab is made active so the run can be seen switching to tbResults.
    w->PageControl1->SetActivePage(w->tbSaveToExcel);
    testsupport::FakeMessageDialogs dialogs;
    // Answers are used in order: the first goes to the empty-the-memo question and mrOk to the
    // summary.
    dialogs.Answers = {answer, mrOk};
    // What the run sees when it starts.
    bool running = false;
    QString caption;
    bool back = true, stop = false;
    int image = -1;
    TTabSheet* tab = nullptr;
    // The lambda stands in for the run and captures by reference, so what it records can be read
    // after Click returns.
    w->CaptureRun = [&] {
      running = true;
      caption = w->btnCapture->Caption();
      image = w->btnCapture->ImageIndex();
      back = w->ToolbtnBack->Enabled() || w->ToolBtnForward->Enabled();
      stop = w->ToolBtnStop->Enabled();
      tab = w->PageControl1->ActivePage();
      // By the time the run starts, the browser's timer, stop flag and complete flag are reset and
      // the status window is hidden.
      EXPECT_EQ(browser->fTimer(), 0);
      EXPECT_FALSE(browser->bStop());
      EXPECT_FALSE(browser->bComplete());
      EXPECT_FALSE(StatusWindow->Visible());
      // Adds one line as a real run would, and the summary then counts it.
      w->mmResults->Lines()->Add(QStringLiteral("\"captured\""));
    };
    w->btnCapture->Click();
    // Cleared at once so that no later click runs this lambda, whose references point into this
    // loop pass.
    w->CaptureRun = nullptr;
    ASSERT_TRUE(running);
    EXPECT_EQ(caption, QStringLiteral("STOP!"));
    EXPECT_EQ(image, 0);
    EXPECT_FALSE(back);
    EXPECT_TRUE(stop);
    EXPECT_EQ(tab, w->tbResults);
    EXPECT_EQ(w->edURL->Text(), results) << "the address of the page the run starts on";
    // The status window's message is left at the loaded text when the run begins.
    EXPECT_EQ(StatusWindow->lblMessages->Caption(), QStringLiteral("Fully loaded"));

    const int lines = answer == mrYes ? 1 : 3;
    EXPECT_EQ(w->mmResults->Lines()->Count(), lines);
    ASSERT_EQ(dialogs.Requests.size(), 2);
    EXPECT_EQ(dialogs.Requests[0].Text, kQuestion);
    EXPECT_EQ(dialogs.Requests[0].DlgType, mtInformation);
    EXPECT_EQ(dialogs.Requests[0].Buttons, QList<TModalResult>({mrYes, mrNo}));
    EXPECT_EQ(dialogs.Requests[1].Text, Summary(lines, kReminder));
    EXPECT_EQ(w->Caption(), QStringLiteral("TFN - A total of %1 addresses have been scraped!").arg(lines));
    ExpectIdle(w);
  }

  // An empty memo asks nothing.
  SetLines(w->mmResults, {});
  // A new fake with no scripted answers. Because an empty memo raises no question, the summary is
  // the only request recorded.
  testsupport::FakeMessageDialogs dialogs;
  // An empty run adds nothing, so the summary below counts 0.
  w->CaptureRun = [] {};
  w->btnCapture->Click();
  w->CaptureRun = nullptr;
  ASSERT_EQ(dialogs.Requests.size(), 1);
  EXPECT_EQ(dialogs.Requests[0].Text, Summary(0, kReminder));
}

// No CaptureRun is set here, so the browser's own run walks the result pages one after another.
TEST(MainWindowCapture, TheBrowsersRunReadsEveryPageAndSumsUp) {
  Environment* env = Shared();
  ASSERT_TRUE(env);
  TTestWindow* w = env->Window.get();
  TSuperBrowser* browser = w->webbrowser1;
  const QString results = env->Server->ResultsUrl(QStringLiteral("plombier"), QStringLiteral("paris"), 1);
  PageDelay = 0;
  browser->Navigate(results);
  ASSERT_TRUE(WaitForUrl(browser, results));
  // The Yes answer empties this placeholder line, so the count below holds listings only.
  SetLines(w->mmResults, {QStringLiteral("Scraping results, one page at a time...")});
  testsupport::FakeMessageDialogs dialogs;
  dialogs.Answers = {mrYes, mrOk};
  w->btnCapture->Click();
  // Every listing of the three result pages is in the memo, and the summary
  // counts the memo's lines.
  const QString text = w->mmResults->Lines()->Text();
  // PageCount comes from the server's options, and each listing is looked for by its /pros/ id in
  // the memo text.
  for (int page = 1; page <= env->Server->Options().PageCount; ++page)
    for (const auto& listing : env->Server->Listings(QStringLiteral("plombier"), QStringLiteral("paris"), page))
      EXPECT_TRUE(text.contains(QStringLiteral("/pros/") + listing.Id)) << "page " << page << ": " << listing.Name.toStdString();
  const int lines = w->mmResults->Lines()->Count();
  // 63 is 3 pages times 21 listings, with no placeholder or header line left over.
  EXPECT_EQ(lines, 63) << "21 listings on each of the three pages, nothing else";
  ASSERT_EQ(dialogs.Requests.size(), 2);
  EXPECT_EQ(dialogs.Requests[1].Text, Summary(lines, kReminder));
  EXPECT_EQ(w->Caption(), QStringLiteral("TFN - A total of %1 addresses have been scraped!").arg(lines));
  ExpectIdle(w);
}

TEST(MainWindowCapture, ARunOverAPageWithoutListingsCountsNone) {
  Environment* env = Shared();
  ASSERT_TRUE(env);
  TTestWindow* w = env->Window.get();
  TSuperBrowser* browser = w->webbrowser1;
  // The directory's answer to a page past the last: an error page.
  const QString missing = env->Server->ResultsUrl(QStringLiteral("plombier"), QStringLiteral("paris"), 99);
  PageDelay = 0;
  browser->Navigate(missing);
  ASSERT_TRUE(WaitForUrl(browser, missing));
  SetLines(w->mmResults, {QStringLiteral("Scraping results, one page at a time...")});
  testsupport::FakeMessageDialogs dialogs;
  dialogs.Answers = {mrYes, mrOk};
  w->btnCapture->Click();
  // Zero, because Yes emptied the memo and the error page gives the run nothing to add.
  EXPECT_EQ(w->mmResults->Lines()->Count(), 0);
  ASSERT_EQ(dialogs.Requests.size(), 2);
  EXPECT_EQ(dialogs.Requests[1].Text, Summary(0, kReminder));
  EXPECT_EQ(w->Caption(), QStringLiteral("TFN - A total of 0 addresses have been scraped!"));
  ExpectIdle(w);
}

TEST(MainWindowCapture, ASecondPressStopsTheRunWhichStillSumsUp) {
  Environment* env = Shared();
  ASSERT_TRUE(env);
  TTestWindow* w = env->Window.get();
  TSuperBrowser* browser = w->webbrowser1;
  const QString results = env->Server->ResultsUrl(QStringLiteral("plombier"), QStringLiteral("paris"), 1);
  browser->Navigate(results);
  ASSERT_TRUE(WaitForUrl(browser, results));
  PageDelay = 0;
  SetLines(w->mmResults, {"\"one\""});
  testsupport::FakeMessageDialogs dialogs;
  // Only the question's answer is scripted, and No keeps the "one" line.
  dialogs.Answers = {mrNo};
  // These start at the opposite of the expected values, so a lambda that never ran fails the
  // checks below.
  int summariesInside = -1;
  bool stopPressedInside = true;
  QString captionInside;
  w->CaptureRun = [&] {
    // The user presses the button again while the run keeps the loop alive.
    w->btnCapture->Click();
    // The question was already asked, so subtracting one leaves 0 when the stop press added no
    // dialog.
    summariesInside = int(dialogs.Requests.size()) - 1;
    stopPressedInside = StopPressed;
    captionInside = w->btnCapture->Caption();
    EXPECT_FALSE(StatusWindow->Visible());
    // The stop path sends the browser to the stoppressed page under MakerRoot.
    EXPECT_TRUE(WaitForUrl(browser, MakerRoot() + QStringLiteral("/stoppressed.html")));
    // Together with the "one" line kept by No, this gives the 2 the summary reports.
    w->mmResults->Lines()->Add(QStringLiteral("\"two\""));
  };
  w->btnCapture->Click();
  w->CaptureRun = nullptr;
  EXPECT_EQ(summariesInside, 0) << "the stop press itself says nothing";
  EXPECT_FALSE(stopPressedInside);
  EXPECT_EQ(captionInside, QStringLiteral("Capture"));
  // The interrupted run says how far it came.
  ASSERT_EQ(dialogs.Requests.size(), 2);
  EXPECT_EQ(dialogs.Requests[1].Text, Summary(2, kReminder));
  EXPECT_EQ(w->Caption(), QStringLiteral("TFN - A total of 2 addresses have been scraped!"));
  ExpectIdle(w);

  // A press of a button left at "STOP!" takes the stop path on its own.
  dialogs.Requests.clear();
  // Setting the caption by hand shows the handler picks the stop path from the caption alone, with
  // no run and no dialog.
  w->btnCapture->SetCaption(QStringLiteral("STOP!"));
  browser->Navigate(results);
  ASSERT_TRUE(WaitForUrl(browser, results));
  w->btnCapture->Click();
  EXPECT_TRUE(dialogs.Requests.isEmpty());
  EXPECT_TRUE(WaitForUrl(browser, MakerRoot() + QStringLiteral("/stoppressed.html")));
  // The caption still reads 2 from the run above, because the stop path writes no new summary.
  EXPECT_EQ(w->Caption(), QStringLiteral("TFN - A total of 2 addresses have been scraped!"));
  ExpectIdle(w);
}

TEST(MainWindowCapture, AFailedRunIsReportedAndLeavesTheWindowUsable) {
  Environment* env = Shared();
  ASSERT_TRUE(env);
  TTestWindow* w = env->Window.get();
  PageDelay = 0;
  SetLines(w->mmResults, {});
  testsupport::FakeMessageDialogs dialogs;
  // The run throws. The handler shows the exception's message as the only dialog and still returns
  // the window to idle.
  w->CaptureRun = [] { throw EConvertError(QStringLiteral("'abc' is not a valid integer value.")); };
  w->btnCapture->Click();
  w->CaptureRun = nullptr;
  ASSERT_EQ(dialogs.Requests.size(), 1) << "the failure, and no summary";
  EXPECT_EQ(dialogs.Requests[0].Text, QStringLiteral("'abc' is not a valid integer value."));
  ExpectIdle(w);
  EXPECT_FALSE(StatusWindow->Visible());

  // The next press starts a run again.
  bool ran = false;
  // The failed run must not leave the handler blocked, so this second click has to reach
  // CaptureRun.
  w->CaptureRun = [&] { ran = true; };
  w->btnCapture->Click();
  w->CaptureRun = nullptr;
  EXPECT_TRUE(ran);
  ExpectIdle(w);
}

TEST(MainWindowCapture, StopButtonAsksTheRunToEnd) {
  Environment* env = Shared();
  ASSERT_TRUE(env);
  TTestWindow* w = env->Window.get();
  TSuperBrowser* browser = w->webbrowser1;
  PageDelay = 0;
  SetLines(w->mmResults, {});
  testsupport::FakeMessageDialogs dialogs;
  bool stopBefore = true, stopAfter = false, back = false, forward = false;
  w->CaptureRun = [&] {
    stopBefore = browser->bStop();
    // Clicking " Stop" during a run sets the browser's bStop flag and enables Back and Forward
    // again.
    w->ToolBtnStop->Click();
    stopAfter = browser->bStop();
    back = w->ToolbtnBack->Enabled();
    forward = w->ToolBtnForward->Enabled();
  };
  w->btnCapture->Click();
  w->CaptureRun = nullptr;
  EXPECT_FALSE(stopBefore);
  EXPECT_TRUE(stopAfter);
  EXPECT_TRUE(back);
  EXPECT_TRUE(forward);
  ASSERT_EQ(dialogs.Requests.size(), 1);
  // The stopped run still ends in a summary, with 0 lines because the memo started empty.
  EXPECT_EQ(dialogs.Requests[0].Text, Summary(0, kReminder));
  ExpectIdle(w);
}

// Real runs, interrupted by the user while the loop keeps the window alive.
namespace {

// Counts the requests for result page n of the plumber search.
int PageRequests(Environment* env, int Page) {
  int count = 0;
  // A request counts when it is on the results path, its query has quoiqui=serrurier, and the
  // query ends with this page= text.
  const QByteArray page = "page=" + QByteArray::number(Page);
  for (const auto& request : env->Server->Http().Requests())
    if (request.Path == tools::DirectoryServer::kResultsPath && request.Query.contains("quoiqui=serrurier") &&
        request.Query.endsWith(page))
      ++count;
  return count;
}

// Runs Action once, from the message loop, as soon as Ready answers true.
void WhenReady(QObject* Context, std::function<bool()> Ready, std::function<void()> Action) {
  // The timer is parented to Context, so it is freed with it even if Ready never answers true, and
  // it polls Ready every 20 ms.
  auto* timer = new QTimer(Context);
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, Ready = std::move(Ready), Action = std::move(Action)] {
    if (!Ready()) return;
    // Stopped and queued for deletion before Action runs, so an Action that pumps the loop itself,
    // such as a Click, cannot trigger this timer a second time.
    timer->stop();
    timer->deleteLater();
    Action();
  });
  timer->start();
}

}  // namespace

TEST(MainWindowCapture, TheStopButtonEndsARealRunAfterItsCurrentPage) {
  Environment* env = Shared();
  ASSERT_TRUE(env);
  TTestWindow* w = env->Window.get();
  TSuperBrowser* browser = w->webbrowser1;
  // A serrurier search in another city, so PageRequests can follow this run's page requests on
  // their own.
  const QString results = env->Server->ResultsUrl(QStringLiteral("serrurier"), QStringLiteral("lyon"), 1);
  // Two seconds a page: on a loaded machine a page can take longer than
  // the one-second floor of a zero delay to load, and the run would read
  // the previous page again.
  PageDelay = 2;
  browser->Navigate(results);
  ASSERT_TRUE(WaitForUrl(browser, results));
  SetLines(w->mmResults, {});
  testsupport::FakeMessageDialogs dialogs;
  // (Other tests may have asked the shared server for that page before.)
  const int pageTwoBefore = PageRequests(env, 2);
  // The user presses " Stop" once the first page is read.
  WhenReady(w->Widget(), [&] { return w->mmResults->Lines()->Count() >= 21; }, [&] { w->ToolBtnStop->Click(); });
  // The whole run happens inside this Click. WhenReady's timer fires from the message loop that
  // the run keeps turning.
  w->btnCapture->Click();
  EXPECT_EQ(w->mmResults->Lines()->Count(), 21) << "the first page, and nothing after it";
  // An unchanged count for page 2 shows the run stopped after page 1 instead of asking for the
  // next page.
  EXPECT_EQ(PageRequests(env, 2), pageTwoBefore) << "no further page was asked for";
  ASSERT_EQ(dialogs.Requests.size(), 1);
  EXPECT_EQ(dialogs.Requests[0].Text, Summary(21, kReminder));
  EXPECT_EQ(w->Caption(), QStringLiteral("TFN - A total of 21 addresses have been scraped!"));
  ExpectIdle(w);
}

TEST(MainWindowCapture, ASecondPressDuringARealRunLeavesForTheStopPageAndSumsUp) {
  Environment* env = Shared();
  ASSERT_TRUE(env);
  TTestWindow* w = env->Window.get();
  TSuperBrowser* browser = w->webbrowser1;
  const QString results = env->Server->ResultsUrl(QStringLiteral("serrurier"), QStringLiteral("nantes"), 1);
  PageDelay = 0;
  browser->Navigate(results);
  ASSERT_TRUE(WaitForUrl(browser, results));
  SetLines(w->mmResults, {});
  testsupport::FakeMessageDialogs dialogs;
  // The user presses "STOP!" while the first page is being read.
  bool pressed = false;
  // Five lines means the run is partway through the first page when the second press comes.
  WhenReady(w->Widget(), [&] { return w->mmResults->Lines()->Count() >= 5; }, [&] {
    pressed = true;
    w->btnCapture->Click();
  });
  // The run and the second press both happen inside this Click.
  w->btnCapture->Click();
  ASSERT_TRUE(pressed);
  EXPECT_TRUE(WaitForUrl(browser, MakerRoot() + QStringLiteral("/stoppressed.html")));
  const int lines = w->mmResults->Lines()->Count();
  EXPECT_GE(lines, 5);
  // 63 is three full pages of 21, so fewer means the run did not go on through the result pages.
  EXPECT_LT(lines, 63) << "the run did not go on through the result pages";
  ASSERT_EQ(dialogs.Requests.size(), 1) << "the stop press says nothing, the run sums up";
  EXPECT_EQ(dialogs.Requests[0].Text, Summary(lines, kReminder));
  EXPECT_EQ(w->Caption(), QStringLiteral("TFN - A total of %1 addresses have been scraped!").arg(lines));
  ExpectIdle(w);
}
