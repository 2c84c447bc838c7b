/*
 * Builds and tears down the window tests' environment. Shared makes one process-wide Environment
 * on its first call and keeps it in a function-local slot. It points the settings store at a
 * private registry file, starts a loopback directory server for both sites, sets the style and
 * creates the main window, then records what that window showed. TFreshWindow saves the global
 * status window, registry file, page delay and style, builds a second window that gets no browser,
 * and restores all of them when it goes. A global test environment frees the shared window and
 * server after the last test, and Eval and the Wait helpers read the page through synchronous
 * script calls and event pumping.
 */
#include "tests/support/TestSupport.h"
#include "tests/app/window/WindowSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include "app/AppResources.h"
#include "app/SiteHosts.h"
#include "platform/rtl/Registry.h"
#include "platform/vcl/Themes.h"


namespace windowtest {

namespace {

// The environment lives in a function-local static, so it is made on first use and is reachable
// from both Shared and the Release environment, whatever order globals are initialized in.
std::unique_ptr<Environment>& Slot() {
  static std::unique_ptr<Environment> environment;
  return environment;
}

// Releases the window and the server before the application goes.
class Release : public ::testing::Environment {
 public:
  // The window is freed before the rest of the environment, and the loop is pumped for the full
  // 200 ms (its condition is never true), so events queued by the window's teardown run while the
  // server still exists.
  void TearDown() override {
    if (Slot() && Slot()->Window) {
      Slot()->Window.reset();
      enginetest::PumpUntil([] { return false; }, 200);
    }
    Slot().reset();
  }
};
::testing::Environment* const kRelease = ::testing::AddGlobalTestEnvironment(new Release);

}  // namespace

// With FailBrowser set, the throw happens before the base makes any browser, so the window sees a
// browser that cannot be created.
TSuperBrowser* TTestWindow::NewBrowser() {
  if (FailBrowser) throw Exception(QStringLiteral("no browser here"));
  TSuperBrowser* browser = TfrmMyBrowser::NewBrowser();
  // Test processes run side by side: each keeps its own engine data.
  browser->SetCacheFolderName(QStringLiteral("EdgeCache-window-%1").arg(QCoreApplication::applicationPid()));
  return browser;
}

// Runs the test's CaptureRun when one is set, otherwise the window's own capture run.
void TTestWindow::RunCapture() {
  if (CaptureRun) CaptureRun();
  else TfrmMyBrowser::RunCapture();
}

// The server's root URL (its Url for an empty path) serves as both the directory root and the
// maker root, so requests of either kind reach this one server.
void UseSites(const tools::DirectoryServer& Server) {
  const QString root = Server.Url(QString());
  SetDirectoryRoot(root);
  SetMakerRoot(root);
}

// The window is made the application's main form before AfterConstruction runs its creation
// handler, so that handler already sees it as the main form; the caller owns the returned window.
std::unique_ptr<TTestWindow> MakeWindow(bool FailBrowser) {
  InitAppResources();
  auto window = std::make_unique<TTestWindow>(nullptr);
  window->FailBrowser = FailBrowser;
  Application->SetMainForm(window.get());
  window->AfterConstruction();
  return window;
}

// The initializers capture the globals before the body changes them, and the destructor writes
// them back.
TFreshWindow::TFreshWindow()
    : FSharedStatus(StatusWindow),
      FSharedRegistry(TRegistryStore::Instance().FileName()),
      FSharedPageDelay(PageDelay),
      FSharedStyle(TStyleManager::ActiveStyle().Name()) {
  // The fresh window's settings go to a registry file in its own temp folder, not the shared
  // window's file.
  TRegistryStore::SetFileName(FDir.File(QStringLiteral("registry.reg")));
  testsupport::FakeMessageDialogs dialogs;  // "Problem loading Browser"
  // NewBrowser throws for this window, and the message it then shows is answered while the fake
  // dialogs above are still in scope.
  FWindow = MakeWindow(/*FailBrowser=*/true);
}

// The window is freed first, while the replaced globals are still in effect. MakeWindow made the
// fresh window the main form, so the shared window, if one exists, is set back as the main form.
TFreshWindow::~TFreshWindow() {
  FWindow.reset();
  StatusWindow = FSharedStatus;
  TRegistryStore::SetFileName(FSharedRegistry);
  PageDelay = FSharedPageDelay;
  TStyleManager::SetStyle(FSharedStyle);
  if (Environment* env = Slot().get()) Application->SetMainForm(env->Window.get());
}

Environment* Shared() {
  (void)kRelease;
  auto& slot = Slot();
  // First call only. The registry file is redirected, the server started and the sites pointed at
  // it, and the seam recorder made before the window exists, so the window's start-up settings,
  // requests, dialogs and shell openings all land in these.
  if (!slot) {
    slot = std::make_unique<Environment>();
    TRegistryStore::SetFileName(slot->Dir.File(QStringLiteral("registry.reg")));
    slot->Server = std::make_unique<tools::DirectoryServer>(tools::DirectoryServerOptions{});
    UseSites(*slot->Server);
    slot->Seams = std::make_unique<vcltest::TSeamRecorder>();
    TStyleManager::SetStyle(QStringLiteral("Amethyst Kamri"));
    slot->Window = MakeWindow();
    TTestWindow* w = slot->Window.get();
    // Every value is captured right after creation, before any test changes the window, so later
    // tests can compare with the start state whatever ran earlier.
    StartupRecord& r = slot->Startup;
    r.Caption = w->Caption();
    r.Panel0 = w->StatusBar1->Panels()->Items(0)->Text();
    r.GotoHint = w->Goto1->Hint();
    r.GotoCaption = w->Goto1->Caption();
    r.TFNCaption = w->ToolbtnTFN->Caption();
    r.CountryCaption = w->lbCountry->Caption();
    r.Address = w->edURL->Text();
    r.ResultsTab = w->PageControl1->ActivePage() ? w->PageControl1->ActivePage()->Name() : QString();
    r.MemoText = w->mmResults->Lines()->Text();
    r.LeadsText = w->EdNumberofLeads->Text();
    r.Style = TStyleManager::ActiveStyle().Name();
    r.PaneWidth = w->PageControl1->Width();
    r.PageDelay = PageDelay;
    r.TimerCaption = w->btnTimer->Caption();
    r.SplitDown = w->tbSplitScreen->Down();
    r.SettingsKeyExists = TRegistry().KeyExists(QString::fromLatin1(kSettingsKey));
    r.Dialogs = int(slot->Seams->Dialogs.Requests.size());
    r.Opened = int(slot->Seams->Shell.Opened.size());
    r.UpdateDate = UpdateDateText;
    r.SaveDialog = TSaveDialogState::Of(w->SaveDialog1);
    // Only requests whose path starts with /files/ are kept, each as its User-Agent header and
    // target joined by a space, in the order the server lists them.
    for (const auto& request : slot->Server->Http().Requests())
      if (request.Path.startsWith("/files/"))
        r.MakerRequests << QString::fromLatin1(request.Header("User-Agent") + ' ' + request.Target);
    // Page values are read only when the window got a browser. WaitForTitle's result is not
    // checked, so after a timeout these fields hold whatever page was shown.
    if (TSuperBrowser* browser = w->webbrowser1) {
      WaitForTitle(browser, QStringLiteral("TFN Start Page"));
      r.Title = Eval(browser, QStringLiteral("document.title"));
      r.Heading = Eval(browser, QStringLiteral("document.querySelector('h1').textContent"));
      r.Html = Eval(browser, QStringLiteral("document.documentElement.outerHTML"));
      r.SearchLinks = Eval(browser, QStringLiteral("String(Array.from(document.querySelectorAll('a')).filter("
                                                   "a => a.href.indexOf('/annuaire/chercherlespros?quoiqui=hotel"
                                                   "&ou=lyon&univers=pagesjaunes&idOu=/') > 0).length)"));
    }
  }
  // This check runs on every call, not just the first, so a shared window without an initialized
  // browser fails each test that asks for it.
  if (!slot->Window->webbrowser1 || !slot->Window->webbrowser1->IsInitialized()) {
    ADD_FAILURE() << "the main window got no browser";
    return nullptr;
  }
  return slot.get();
}

// The answer is wrapped in brackets so any JSON value, a bare string or number included, parses as
// a one-element array. For example, "abc" gives abc, 42 gives the text 42, and text that is not
// JSON comes back unchanged.
QString Eval(TSuperBrowser* Browser, const QString& Script) {
  const QString json = Browser->ExecuteJavaScriptSync(Script);
  if (json.isEmpty()) return QString();
  const QJsonDocument doc = QJsonDocument::fromJson(QStringLiteral("[%1]").arg(json).toUtf8());
  if (!doc.isArray() || doc.array().isEmpty()) return json;
  const QJsonValue value = doc.array().at(0);
  return value.isString() ? value.toString() : json;
}

// Pumps events until URL() equals Url exactly or TimeoutMs passes, and answers whether it matched.
bool WaitForUrl(TSuperBrowser* Browser, const QString& Url, int TimeoutMs) {
  return enginetest::PumpUntil([&] { return Browser->URL() == Url; }, TimeoutMs);
}

// Each round of the pump runs document.title as a synchronous script call through Eval.
bool WaitForTitle(TSuperBrowser* Browser, const QString& Title, int TimeoutMs) {
  return enginetest::PumpUntil([&] { return Eval(Browser, QStringLiteral("document.title")) == Title; }, TimeoutMs);
}

QString OutputFolder() { return testsupport::TestOutputFolder(); }

void SetLines(TMemo* Memo, const QStringList& Lines) {
  Memo->Lines()->Clear();
  for (const QString& line : Lines) Memo->Lines()->Add(line);
}

TFileDialogResult Chosen(const QString& FileName) {
  TFileDialogResult r;
  r.Accepted = true;
  r.Files << FileName;
  return r;
}

}  // namespace windowtest
