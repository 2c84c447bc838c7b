// The browser control on the real engine against the loopback directory
// server: start-up, navigation and its events, HTML documents, scripts (the
// queue and the synchronous call's JSON), the bridge, the user agent,
// screenshots, the failure messages and the cache folder's life.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QColor>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>

#include "platform/rtl/Streams.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "tests/engine/EngineSupport.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/TestSupport.h"

using namespace enginetest;

namespace {

// What WebView2 answers for each kind of value.
void ExpectValueCases(TKitWebBrowser* browser) {
  // Each case pairs a script with the exact JSON text the synchronous call must return. Strings
  // come back quoted and numbers bare, as the other tests here also expect.
  for (const ScriptCase& c : kScriptValueCases)
    EXPECT_EQ(browser->ExecuteJavaScriptSync(QString::fromUtf8(c.Script)), QString::fromUtf8(c.Json)) << c.Script;
}

// Returns only the permission bits, or 0 when lstat fails. lstat does not follow a symbolic link,
// so a link does not report its target's 0700.
mode_t ModeOf(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

}  // namespace

TEST(KitWebBrowserEngine, IsInitializedWhenItsParentIsSetAndShowsTheStartPage) {
  int initialized = 0;
  bool started = false;
  // The handlers are installed through the window's callback, before the browser gets its parent,
  // because OnInitialized fires while SetParent runs.
  BrowserWindow window([&](TKitWebBrowser* browser) {
    browser->OnInitialized = [&](TObject*) { ++initialized; };
    browser->OnNavigateComplete = [&](TObject*, TKitCustomWebBrowserNavigateCompleteParams&) { started = true; };
  });
  EXPECT_EQ(initialized, 1) << "before SetParent returned";
  ASSERT_TRUE(window.Browser->IsInitialized());
  // The start page's completion comes later than initialization, so events are pumped until it
  // arrives.
  ASSERT_TRUE(PumpUntil([&] { return started; }));
  const QString heading = window.Browser->ExecuteJavaScriptSync(QStringLiteral("document.querySelector('h1').textContent"));
  // The start page's heading embeds the available engine version. The synchronous call returns
  // JSON, hence the surrounding quotes.
  EXPECT_EQ(heading, QStringLiteral("\"Edge Chromium %1 is successfully initialized!\"")
                         .arg(KitWebBrowserWin::AvailableBrowserVersion));
  EXPECT_FALSE(KitWebBrowserWin::AvailableBrowserVersion.isEmpty());
  // With an empty version the page text keeps two spaces where the version would stand.
  EXPECT_TRUE(KitWebBrowserWin::InitialPageHTML(QString()).contains(QLatin1String("Edge Chromium  is successfully")));
}

TEST(KitWebBrowserEngine, GetsItsViewOnAParentThatHasNoWindowYet) {
  // A form built before it is shown: the browser goes onto a panel whose
  // window does not exist yet.
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBounds(0, 0, 640, 480);
  auto* panel = new TPanel(form.get());
  panel->SetParent(form.get());
  panel->SetAlign(alClient);
  // Precondition: the panel has no window handle yet, so the browser cannot create its view until
  // the form is shown.
  ASSERT_FALSE(panel->HandleAllocated());
  auto* browser = Create<TKitWebBrowser>(form.get());
  // The process id in the folder name gives this browser a cache folder of its own per process.
  browser->SetCacheFolderName(QStringLiteral("EdgeCache-%1").arg(QCoreApplication::applicationPid()));
  browser->SetParent(panel);
  browser->SetAlign(alClient);
  // Showing the form creates the windows, and only then can initialization finish; hence the pump
  // that follows.
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return browser->IsInitialized(); }));
  EXPECT_EQ(browser->ExecuteJavaScriptSync(QStringLiteral("6 * 7")), QStringLiteral("42"));
  form.reset();
  // Pumping for 100 ms after the form is freed lets the engine's pending messages run out before
  // the next test.
  PumpUntil([] { return false; }, 100);
}

TEST(KitWebBrowserEngine, NavigationRaisesItsEvents) {
  Engine* engine = Shared();
  ASSERT_TRUE(engine);
  TKitWebBrowser* browser = engine->Browser();
  const QString url = engine->Server->ResultsUrl(QStringLiteral("plombier"), QStringLiteral("paris"), 1);
  QStringList events;
  // Every URL announced before navigating is recorded; exactly one is expected, the target itself.
  browser->OnBeforeNavigate = [&](TObject*, TKitCustomWebBrowserBeforeNavigateParams& P) { events << "before " + P.URL; };
  const TKitCustomWebBrowserNavigateCompleteParams done = NavigateAndWait(browser, url);
  browser->OnBeforeNavigate = nullptr;
  EXPECT_EQ(events, QStringList({"before " + url}));
  EXPECT_EQ(done.URL, url);
  EXPECT_TRUE(done.Success);
  EXPECT_EQ(done.ErrorCode, 0);
  EXPECT_EQ(browser->URL(), url);

  // A refused connection.
  const QString refused = QStringLiteral("http://127.0.0.1:%1/").arg(tools::LoopbackHttpServer::UnusedPort());
  // Nothing listens on that port. Completion still fires, with the URL given, Success false and a
  // nonzero error code.
  const TKitCustomWebBrowserNavigateCompleteParams failed = NavigateAndWait(browser, refused);
  EXPECT_EQ(failed.URL, refused);
  EXPECT_FALSE(failed.Success);
  EXPECT_NE(failed.ErrorCode, 0);

  // A cancelled navigation never reaches the server.
  browser->OnBeforeNavigate = [](TObject*, TKitCustomWebBrowserBeforeNavigateParams& P) {
    // Setting Cancel stops the navigation before any request is sent.
    if (P.URL.contains(QLatin1String("cancelled"))) P.Cancel = true;
  };
  engine->Server->Http().AddPage("/cancelled.html", "<p>no</p>");
  bool completed = false;
  browser->OnNavigateComplete = [&](TObject*, TKitCustomWebBrowserNavigateCompleteParams&) { completed = true; };
  browser->Navigate(engine->Server->Url(QStringLiteral("/cancelled.html")));
  // A cancelled navigation may never complete, so the wait is bounded at 3000 ms and its result
  // ignored. The proof is the server's zero request count.
  PumpUntil([&] { return completed; }, 3000);
  browser->OnBeforeNavigate = nullptr;
  browser->OnNavigateComplete = nullptr;
  EXPECT_EQ(engine->Server->Http().RequestCount("/cancelled.html"), 0);
}

// The document-ready poller on the real engine: it tells of a loaded page
// once, and after a navigation of the new page, whose document is then the
// one the control shows.
TEST(KitWebBrowserEngine, ThePollerTellsOfEachPageOnceItIsComplete) {
  Engine* engine = Shared();
  ASSERT_TRUE(engine);
  TKitWebBrowser* browser = engine->Browser();
  engine->Server->Http().AddPage("/poll-first.html", "<title>First</title><p>one</p>");
  engine->Server->Http().AddPage("/poll-second.html", "<title>Second</title><p>two</p>");
  const QString first = engine->Server->Url(QStringLiteral("/poll-first.html"));
  const QString second = engine->Server->Url(QStringLiteral("/poll-second.html"));
  ASSERT_TRUE(NavigateAndWait(browser, first).Success);
  QStringList completed;
  browser->OnDocumentComplete = [&](TObject*) { completed << browser->URL(); };
  // The poller starts once the first page has loaded, and it must report that page exactly once.
  browser->StartDocumentReadyStateThread();
  ASSERT_TRUE(PumpUntil([&] { return completed.size() == 1; }));
  EXPECT_EQ(completed, QStringList({first}));
  // A navigation right after: the poller, started again, waits for the
  // new page.
  browser->Navigate(second);
  // Right after Navigate the control is not ready, so the restarted poller waits for the second
  // page instead of reporting the first again.
  EXPECT_FALSE(browser->IsReady());
  browser->StartDocumentReadyStateThread();
  ASSERT_TRUE(PumpUntil([&] { return completed.size() == 2; }));
  EXPECT_EQ(completed.last(), second);
  EXPECT_EQ(browser->ExecuteJavaScriptSync(QStringLiteral("document.title")), QStringLiteral("\"Second\""));
  // An extra 300 ms gives a duplicate report time to appear before the count is checked.
  PumpUntil([] { return false; }, 300);
  EXPECT_EQ(completed.size(), 2) << "once per page";
  browser->OnDocumentComplete = nullptr;
}

TEST(KitWebBrowserEngine, LoadsSmallAndLargeHtml) {
  Engine* engine = Shared();
  ASSERT_TRUE(engine);
  TKitWebBrowser* browser = engine->Browser();
  // An empty URL with HTML content loads the string itself as the document, and the accented text
  // must survive the trip.
  ASSERT_TRUE(NavigateAndWait(browser, QString(), QStringLiteral("<html><body><p id=m>petit été</p></body></html>")).Success);
  EXPECT_EQ(browser->ExecuteJavaScriptSync(QStringLiteral("document.getElementById('m').textContent")),
            QStringLiteral("\"petit été\""));

  QString large = QStringLiteral("<html><body><div>");
  const QString filler = QStringLiteral("<p>Ligne de remplissage à l'été, numéro quelconque.</p>\n");
  while (large.size() < 3 * 1024 * 1024) large += filler;
  // The closing marker follows about 3 MB of filler, so reading it back shows the whole document
  // was loaded.
  large += QStringLiteral("</div><p id=end>fin</p></body></html>");
  // Laying out 3 MB of text takes the engine's renderer several seconds on a
  // busy machine: the wait is bounded, but generously.
  ASSERT_TRUE(NavigateAndWait(browser, QString(), large, 90000).Success);
  EXPECT_EQ(browser->ExecuteJavaScriptSync(QStringLiteral("document.getElementById('end').textContent")),
            QStringLiteral("\"fin\""));
  // The number of p elements must equal the count of "<p" in the source, the final marker
  // included.
  EXPECT_EQ(browser->ExecuteJavaScriptSync(QStringLiteral("document.getElementsByTagName('p').length")),
            QString::number(large.count(QLatin1String("<p")) ));
}

TEST(KitWebBrowserEngine, QueuedScriptsRunInIssueOrder) {
  Engine* engine = Shared();
  ASSERT_TRUE(engine);
  TKitWebBrowser* browser = engine->Browser();
  ASSERT_TRUE(NavigateAndWait(browser, engine->Server->ResultsUrl(QStringLiteral("plombier"), QStringLiteral("paris"), 1)).Success);
  QStringList order;
  // The first script busy-waits 200 ms. The scripts queued after it must still run after it and
  // see tfStep set to 1, which gives 2 and then 20.
  browser->ExecuteJavaScript(QStringLiteral("var end = Date.now() + 200; while (Date.now() < end) {} window.tfStep = 1; 'slow'"),
                             [&](const QString& v) { order << v; });
  // Each later script sees what the one before it left.
  browser->ExecuteJavaScript(QStringLiteral("window.tfStep = window.tfStep + 1; window.tfStep"),
                             [&](const QString& v) { order << v; });
  browser->ExecuteJavaScript(QStringLiteral("window.tfStep * 10"), [&](const QString& v) { order << v; });
  ASSERT_TRUE(PumpUntil([&] { return order.size() == 3; }));
  EXPECT_EQ(order, QStringList({"\"slow\"", "2", "20"}));
}

TEST(KitWebBrowserEngine, SynchronousScriptsAnswerWebView2Json) {
  Engine* engine = Shared();
  ASSERT_TRUE(engine);
  TKitWebBrowser* browser = engine->Browser();
  ASSERT_TRUE(NavigateAndWait(browser, engine->Server->ResultsUrl(QStringLiteral("plombier"), QStringLiteral("paris"), 1)).Success);
  ExpectValueCases(browser);
  EXPECT_EQ(browser->ExecuteJavaScriptSync(QStringLiteral("document.querySelectorAll('li[class*=\"bi bi-generic\"]').length")),
            QStringLiteral("21"));

  // The same on a page whose policy forbids inline scripts.
  ASSERT_TRUE(NavigateAndWait(browser, engine->Server->Url(QString::fromLatin1(tools::DirectoryServer::kCspPath))).Success);
  // On the page whose policy forbids inline scripts, the synchronous call must give the same
  // answers as on an ordinary page.
  EXPECT_EQ(browser->ExecuteJavaScriptSync(QStringLiteral("document.title")), QStringLiteral("\"Page protégée\""));
  ExpectValueCases(browser);
}

TEST(KitWebBrowserEngine, PageScriptsReachTheControlThroughTheBridge) {
  Engine* engine = Shared();
  ASSERT_TRUE(engine);
  TKitWebBrowser* browser = engine->Browser();
  // The page's script sets ObjectMessage on the host object named bridge. The control reports that
  // write as an OnBeforeNavigate whose URL is the message.
  engine->Server->Http().AddPage("/bridge.html",
                                 "<html><body><p>pont</p><script>"
                                 "window.chrome.webview.hostObjects.sync.bridge.ObjectMessage = 'lead:42';"
                                 "</script></body></html>");
  QStringList messages;
  browser->OnBeforeNavigate = [&](TObject*, TKitCustomWebBrowserBeforeNavigateParams& P) { messages << P.URL; };
  const QString url = engine->Server->Url(QStringLiteral("/bridge.html"));
  ASSERT_TRUE(NavigateAndWait(browser, url).Success);
  // The wait is bounded at 10 s, and on failure every URL seen is printed.
  ASSERT_TRUE(PumpUntil([&] { return messages.contains(QStringLiteral("lead:42")); }, 10000)) << messages.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(messages.first(), url) << "the navigation came first";

  // The sending function of the bridge script does the same.
  browser->ExecuteJavaScriptSync(browser->GetBridgeCommunicationLayer(QStringLiteral("bridge")));
  // The layer injected just before defines sendbridgeObjectMessage, its name built from the object
  // name bridge. Calling it delivers the text like a direct write.
  browser->ExecuteJavaScriptSync(QStringLiteral("sendbridgeObjectMessage('envoyé é')"));
  EXPECT_TRUE(PumpUntil([&] { return messages.contains(QStringLiteral("envoyé é")); }, 10000)) << messages.join(QLatin1Char('|')).toStdString();
  // The delivered message also becomes the control's URL.
  EXPECT_EQ(browser->URL(), QStringLiteral("envoyé é")) << "the message is the control's URL now";
  browser->OnBeforeNavigate = nullptr;
}

TEST(KitWebBrowserEngine, TheUserAgentReachesTheServer) {
  Engine* engine = Shared();
  ASSERT_TRUE(engine);
  TKitWebBrowser* browser = engine->Browser();
  const QString original = browser->UserAgent();
  EXPECT_FALSE(original.isEmpty());
  browser->SetUserAgent(QStringLiteral("Tallowfinch-Test/1.0 (X11; Linux)"));
  engine->Server->Http().AddPage("/agent.html", "<p>agent</p>");
  ASSERT_TRUE(NavigateAndWait(browser, engine->Server->Url(QStringLiteral("/agent.html"))).Success);
  QByteArray agent;
  // Every recorded request is scanned, and the last one for /agent.html decides which header is
  // checked.
  for (const auto& request : engine->Server->Http().Requests())
    if (request.Path == "/agent.html") agent = request.Header("User-Agent");
  EXPECT_EQ(agent, QByteArray("Tallowfinch-Test/1.0 (X11; Linux)"));
  EXPECT_EQ(browser->UserAgent(), QStringLiteral("Tallowfinch-Test/1.0 (X11; Linux)"));
  // An empty user agent restores the one the browser reported at the start.
  browser->SetUserAgent(QString());
  EXPECT_EQ(browser->UserAgent(), original);
}

TEST(KitWebBrowserEngine, AScreenshotShowsThePage) {
  Engine* engine = Shared();
  ASSERT_TRUE(engine);
  TKitWebBrowser* browser = engine->Browser();
  ASSERT_TRUE(NavigateAndWait(browser, engine->Server->ResultsUrl(QStringLiteral("plombier"), QStringLiteral("paris"), 1)).Success);
  const QColor banner(QString::fromLatin1(tools::DirectoryServer::kBannerColour));
  QImage picture;
  // The first frame of a new page may still be on its way.
  for (int attempt = 0; attempt < 40; ++attempt) {
    // The handler is installed anew on each attempt. A missing graphic leaves the picture null,
    // which sends the loop round again, up to 40 times with 100 ms pauses.
    bool captured = false;
    browser->OnCaptureScreenShot = [&](TObject*, TKitBitmap* P) {
      captured = true;
      picture = P->Graphic() ? P->Graphic()->ToImage() : QImage();
    };
    browser->CaptureScreenShot();
    ASSERT_TRUE(PumpUntil([&] { return captured; }, 5000));
    // The loop stops once the pixel at (10, 10) has the banner colour, that is, once the page has
    // actually been drawn.
    if (!picture.isNull() && QColor(picture.pixel(10, 10)) == banner) break;
    PumpUntil([] { return false; }, 100);
  }
  browser->OnCaptureScreenShot = nullptr;
  ASSERT_FALSE(picture.isNull());
  // The screenshot covers the control exactly, not the window.
  EXPECT_EQ(picture.size(), QSize(browser->Width(), browser->Height()));
  EXPECT_EQ(QColor(picture.pixel(10, 10)), banner) << "the banner at the top of the page";
  // Just below the banner, near the right edge, the page must be white.
  EXPECT_EQ(QColor(picture.pixel(picture.width() - 20, tools::DirectoryServer::kBannerHeight + 5)), QColor(Qt::white));
}

TEST(KitWebBrowserEngine, FailuresAreReportedOnceEach) {
  testsupport::FakeMessageDialogs dialogs;
  // The loader globals are saved because every case overwrites them, and they are restored after
  // the loop so later tests get the real engine.
  const auto savedProc = KitWebBrowserWin::CreateCoreWebView2EnvironmentWithOptionsProc;
  const bool savedLoaded = KitWebBrowserWin::LoaderLoaded;
  // With no environment creation function, each case expects initialization to fail.
  KitWebBrowserWin::CreateCoreWebView2EnvironmentWithOptionsProc = nullptr;
  struct {
    bool Loaded;
    bool Suppressed;
    const char* Message;
  } cases[] = {{false, false, KitWebBrowserWin::kMessageLoaderMissing},
               {true, false, KitWebBrowserWin::kMessageInitFailed},
               {false, true, nullptr}};
  for (const auto& c : cases) {
    dialogs.Requests.clear();
    KitWebBrowserWin::LoaderLoaded = c.Loaded;
    KitWebBrowserWin::SuppressInitMessages = c.Suppressed;
    // Each case builds its own window, so the failure is shown once per case, as the request count
    // checks.
    BrowserWindow window;
    EXPECT_FALSE(window.Browser->IsInitialized());
    int rounds = 0;
    window.Browser->SetSyncPump([&] { ++rounds; });
    // Without a view the synchronous call returns an empty string at once and never runs the sync
    // pump.
    EXPECT_EQ(window.Browser->ExecuteJavaScriptSync(QStringLiteral("1")), QString());
    EXPECT_EQ(rounds, 0) << "no view: no wait";
    // This is an ASSERT so that front() is read only when exactly one request exists.
    ASSERT_EQ(dialogs.Requests.size(), c.Message ? 1 : 0);
    if (c.Message) {
      // The library's own message box: information, one OK button.
      const TMessageDialogRequest& shown = dialogs.Requests.front();
      EXPECT_EQ(shown.Text, QString::fromLatin1(c.Message));
      EXPECT_EQ(shown.DlgType, mtInformation);
      EXPECT_EQ(shown.Caption, QStringLiteral("Information"));
      EXPECT_EQ(shown.Buttons, QList<TModalResult>({mrOk}));
    }
  }
  KitWebBrowserWin::CreateCoreWebView2EnvironmentWithOptionsProc = savedProc;
  KitWebBrowserWin::LoaderLoaded = savedLoaded;
  KitWebBrowserWin::SuppressInitMessages = false;
}

// While the control is being designed the view leaves a band at the top for
// the design-time caption, as high as the facade measures the caption's
// text (plus 5 units), and 7 units at the other sides; at run time it fills
// the control.
TEST(KitWebBrowserEngine, TheViewLeavesTheDesignCaptionItsBand) {
  for (const bool native : {false, true}) {
    SCOPED_TRACE(native ? "GDI+ facade" : "GDI facade");
    BrowserWindow window([&](TKitWebBrowser* browser) {
      browser->SetNativeCanvas(native);
      browser->SetDesigning(true);
    });
    TKitWebBrowser* browser = window.Browser;
    // The controller exists only once the view is created, so events are pumped until the platform
    // hands it out.
    ASSERT_TRUE(PumpUntil([&] { return window.Platform()->NativeBrowser() != nullptr; }));
    auto* controller = static_cast<ICoreWebView2Controller*>(window.Platform()->NativeBrowser());
    browser->SetBounds(0, 0, 400, 300);
    QRect bounds;
    ASSERT_EQ(controller->get_Bounds(&bounds), S_OK);

    // A 1x1 canvas of the same kind and font measures the caption. For a 20-unit-high text, the
    // expected top is 5 + 20 = 25.
    std::unique_ptr<TKitGraphics> reference = TKitGraphics::CreateBitmapCanvas(1, 1, native, true);
    reference->Font()->SetName(QStringLiteral("Montserrat"));
    reference->Font()->SetSize(12);
    const TRectF text = reference->CalculateText(QString::fromLatin1(TKitCustomWebBrowser::DesignCaption));
    EXPECT_EQ(bounds.top(), 5 + int(std::lround(text.Bottom - text.Top)));
    EXPECT_EQ(bounds.left(), 7);
    // QRect's right and bottom are inclusive, hence the extra 1: a 400-wide control with a 7-unit
    // margin ends at column 392.
    EXPECT_EQ(bounds.right(), 400 - 7 - 1);
    EXPECT_EQ(bounds.bottom(), 300 - 7 - 1);

    // The caption's ink lies within the band (inside the control's border).
    std::unique_ptr<TKitGraphics> g = TKitGraphics::CreateBitmapCanvas(400, 300, native, true);
    browser->Export(g.get(), TRectF(0, 0, 400, 300));
    // This finds the lowest non-white row inside a 2-pixel border. It must lie below row 5 and
    // above the view's top, so the caption sits within its band.
    int lowest = -1;
    for (int y = 2; y < 298; ++y)
      for (int x = 2; x < 398; ++x)
        if (g->Bitmap()->Canvas()->Pixels(x, y) != TColor(0xFFFFFF)) lowest = std::max(lowest, y);
    EXPECT_GT(lowest, 5);
    EXPECT_LT(lowest, bounds.top());

    browser->SetDesigning(false);
    // Design mode off and a width different from before: the view must now cover the whole
    // control, 401 by 300.
    browser->SetBounds(0, 0, 401, 300);
    ASSERT_EQ(controller->get_Bounds(&bounds), S_OK);
    EXPECT_EQ(bounds, QRect(0, 0, 401, 300));
  }
}

TEST(KitWebBrowserEngine, TheCacheFolderIsPrivateSharedAndGoesWithTheLastBrowser) {
  auto prepare = [](TKitWebBrowser* browser) { browser->SetCacheFolderName(QStringLiteral("LifeCycleCache")); };
  auto first = std::make_unique<BrowserWindow>(prepare);
  ASSERT_TRUE(first->Browser->IsInitialized());
  const QString folder = first->Platform()->FullCacheFolderName();
  EXPECT_TRUE(folder.endsWith(QLatin1String("/LifeCycleCache")));
  EXPECT_TRUE(folder.startsWith(KitWebBrowserWin::PrivateTempPath()));
  EXPECT_TRUE(QFileInfo(folder).isDir());
  // 0700: only the owner can read, write or enter the folder, its parent and the browser's cache
  // folder.
  EXPECT_EQ(ModeOf(folder), 0700u);
  EXPECT_EQ(ModeOf(KitWebBrowserWin::PrivateTempPath()), 0700u);
  EXPECT_EQ(ModeOf(first->Browser->CacheFolder()), 0700u);

  auto second = std::make_unique<BrowserWindow>(prepare);
  ASSERT_TRUE(second->Browser->IsInitialized());
  // A second browser with the same folder name shares the very same folder.
  EXPECT_EQ(second->Platform()->FullCacheFolderName(), folder);
  first.reset();
  EXPECT_TRUE(QFileInfo(folder).isDir()) << "the other browser still uses it";
  EXPECT_EQ(second->Browser->ExecuteJavaScriptSync(QStringLiteral("1 + 1")), QStringLiteral("2"));
  second.reset();
  // The folder may be removed only after the engine releases it, so events are pumped for up to 3
  // s.
  PumpUntil([&] { return !QFileInfo::exists(folder); }, 3000);
  EXPECT_FALSE(QFileInfo::exists(folder)) << "gone with the last browser";
}

// A browser given a page (after AdaptToStyle, or alone) and written to a
// form stream: a browser on another window that reads it shows that page,
// and its URL says so as soon as it is read and once the page is there.
TEST(KitWebBrowserEngine, AUrlReadFromAStreamIsThePageShown) {
  Engine* engine = Shared();
  ASSERT_TRUE(engine);
  const QString url = engine->Server->ResultsUrl(QStringLiteral("plombier"), QStringLiteral("lyon"), 1);
  for (const bool adapt : {true, false}) {
    SCOPED_TRACE(adapt ? "AdaptToStyle, then URL" : "URL alone");
    BrowserWindow source;
    ASSERT_TRUE(PumpUntil([&] { return source.Browser->IsInitialized(); }));
    // In one pass AdaptToStyle is set before the URL, to check that it does not change which page
    // is read back.
    if (adapt) source.Browser->SetAdaptToStyle(true);
    source.Browser->SetURL(url);
    EXPECT_EQ(source.Browser->URL(), url);
    TMemoryStream stream;
    // The browser's published properties are written to the stream, and the position is rewound so
    // reading starts at the beginning.
    stream.WriteComponent(source.Browser);
    stream.SetPosition(0);

    BrowserWindow fresh;
    ASSERT_TRUE(PumpUntil([&] { return fresh.Browser->IsInitialized(); }));
    QStringList completed;
    fresh.Browser->OnNavigateComplete = [&](TObject*, TKitCustomWebBrowserNavigateCompleteParams& P) {
      completed << P.URL;
    };
    // Reading sets AdaptToStyle and URL on the fresh browser. The URL must report the page right
    // away, and the navigation to it must complete.
    stream.ReadComponent(fresh.Browser);
    EXPECT_EQ(fresh.Browser->AdaptToStyle(), adapt);
    EXPECT_EQ(fresh.Browser->URL(), url) << "as it is read";
    EXPECT_TRUE(PumpUntil([&] { return completed.contains(url); })) << completed.join(u' ').toStdString();
    // An extra 300 ms would let any later navigation started by reading show up in URL before the
    // final check.
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(fresh.Browser->URL(), url) << "with the page shown";
    // The page's own location, returned as JSON, must match the URL read from the stream.
    EXPECT_EQ(fresh.Browser->ExecuteJavaScriptSync(QStringLiteral("location.href")), u'"' + url + u'"');
    fresh.Browser->OnNavigateComplete = nullptr;
  }
}
