/*
 * Builds and shares the real engine for test binaries: a loopback directory server, a browser
 * control on a shown form, and a WebView2-style environment with its own window and view. Each is
 * created on first request and kept in a function-local static slot. Callers wait on asynchronous
 * engine callbacks through PumpUntil, which drives the application's message queue and Qt's event
 * loop until a flag set by the callback turns true or a time-out passes. Navigation and script
 * helpers install a handler, start the operation, pump, then remove the handler. A global gtest
 * environment frees the view, then the browser engine, then the server.
 */
#include "tests/engine/EngineSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace enginetest {

namespace {

// Evaluated during static initialisation, so PrepareProcess gets these options before the
// application object exists. SharedServer and BrowserWindow name this value (and kRelease) without
// using it.
const bool kPrepared = testsupport::BeforeApplication([] { PrepareProcess(EngineProcessOptions()); });

// A function-local static gives one instance per process, created on first call regardless of
// static initialisation order; it stays empty until SharedServer fills it.
std::unique_ptr<tools::DirectoryServer>& ServerSlot() {
  static std::unique_ptr<tools::DirectoryServer> server;
  return server;
}

// Shared fills this once. After that, Shared answers from it even when the browser never
// initialised, so a failed start is not retried.
std::unique_ptr<Engine>& EngineSlot() {
  static std::unique_ptr<Engine> engine;
  return engine;
}

// SharedView fills this once. A failed start leaves an engine whose View is null, so every later
// call answers null without starting again.
std::unique_ptr<ViewEngine>& ViewSlot() {
  static std::unique_ptr<ViewEngine> engine;
  return engine;
}

// Releases the engines, then the server, before the application goes.
class EngineRelease : public ::testing::Environment {
 public:
  // The view is torn down before its host window: the controller is closed, then the view,
  // controller and environment are dropped. The browser engine goes before the server that both
  // engines point at. A predicate that never turns true makes PumpUntil pump for the full 300 ms.
  void TearDown() override {
    if (auto& view = ViewSlot()) {
      if (view->Controller) view->Controller->Close();
      view->View.reset();
      view->Controller.reset();
      view->Environment.reset();
      // Let the closed view go through the event loop before its window.
      PumpUntil([] { return false; }, 300);
      // Only now is the ViewEngine itself freed, taking its window and its temporary directory
      // object with it.
      view.reset();
    }
    // Freeing the Engine destroys its BrowserWindow, whose destructor pumps for 100 ms. Another
    // 300 ms of pumping follows here.
    if (EngineSlot()) {
      EngineSlot().reset();
      PumpUntil([] { return false; }, 300);
    }
    // The server is freed last because Engine::Server and ViewEngine::Server hold raw pointers to
    // it.
    ServerSlot().reset();
  }
};
::testing::Environment* const kRelease = ::testing::AddGlobalTestEnvironment(new EngineRelease);

}  // namespace

// Beyond the header's list, NaN, reference errors and syntax errors also give null. An undefined
// array element becomes null, and a DOM element serialises as an empty object. A multi-statement
// script answers its last expression, e.g. a * b with a = 2 and b = 3 gives 6.
const std::vector<ScriptCase> kScriptValueCases = {
    {"'plombier à Paris « 24h/24 »'", "\"plombier à Paris « 24h/24 »\""},
    {"'say \"hi\"\\n'", "\"say \\\"hi\\\"\\n\""},
    {"'\\u00e9t\\u00e9'", "\"été\""},
    {"6 * 7", "42"},
    {"1.5", "1.5"},
    {"-0.25e-3", "-0.00025"},
    {"true", "true"},
    {"1 > 2", "false"},
    {"null", "null"},
    {"undefined", "null"},
    {"void 0", "null"},
    {"NaN", "null"},
    {"throw new Error('boom')", "null"},
    {"undefinedName.property", "null"},
    {"syntax error here", "null"},
    {"(function () {})", "null"},
    {"({ nom: 'Dupré', n: 3, liste: [1, 'deux'], vide: {} })",
     "{\"nom\":\"Dupré\",\"n\":3,\"liste\":[1,\"deux\"],\"vide\":{}}"},
    {"[1, 'deux', null, undefined, true]", "[1,\"deux\",null,null,true]"},
    {"[]", "[]"},
    {"document.body", "{}"},
    {"var a = 2; var b = 3; a * b", "6"},
    {"document.readyState", "\"complete\""},
};

TProcessOptions EngineProcessOptions() {
  TProcessOptions options;
  options.Kind = pkTest;
  options.Engine = true;
  options.EngineSandboxOff = true;
  options.EngineHeadless = true;
  return options;
}

// Each round runs the application's pending messages, then Qt events for up to 20 ms, and sleeps 1
// ms only while still not done. On time-out it checks done() once more, so a condition that turns
// true in the last round still answers true. With a predicate that is always false it is a fixed
// delay of timeoutMs.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() >= timeoutMs) return done();
    Application->ProcessMessages();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!done()) QThread::msleep(1);
  }
  return true;
}

// Created with default options on first call and reused afterwards. The reference stays valid
// until the teardown environment resets the slot.
tools::DirectoryServer& SharedServer() {
  (void)kPrepared;
  (void)kRelease;
  auto& slot = ServerSlot();
  if (!slot) slot = std::make_unique<tools::DirectoryServer>(tools::DirectoryServerOptions{});
  return *slot;
}

// --- The browser control ---------------------------------------------------

BrowserWindow::BrowserWindow(const std::function<void(TKitWebBrowser*)>& Prepare) {
  (void)kPrepared;
  (void)kRelease;
  // The form has no owner and is freed only through this object's unique_ptr. It is shown before
  // the browser exists.
  Form = std::make_unique<TForm>(nullptr);
  Form->SetBounds(0, 0, 800, 600);
  Form->Show();
  Browser = Create<TKitWebBrowser>(Form.get());
  Browser->SetBounds(0, 0, 800, 600);
  // Test processes run side by side: each keeps its own engine data.
  Browser->SetCacheFolderName(QStringLiteral("EdgeCache-%1").arg(QCoreApplication::applicationPid()));
  // Prepare runs while the browser still has no parent, so handlers it installs are in place
  // before SetParent. Shared relies on this to catch the start page's completion.
  if (Prepare) Prepare(Browser);
  Browser->SetParent(Form.get());
}

BrowserWindow::~BrowserWindow() {
  Form.reset();
  // Closed views go through the event loop.
  PumpUntil([] { return false; }, 100);
}

// Answers null when the object behind WebBrowser() is not a TKitWinWebBrowser, since dynamic_cast
// on a pointer yields null on mismatch.
TKitWinWebBrowser* BrowserWindow::Platform() const {
  return dynamic_cast<TKitWinWebBrowser*>(Browser->WebBrowser().get());
}

Engine* Shared() {
  auto& slot = EngineSlot();
  if (slot) return slot->Browser()->IsInitialized() ? slot.get() : nullptr;
  slot = std::make_unique<Engine>();
  slot->Server = &SharedServer();
  // The handler captures startPage by reference, so the handler must be cleared before this frame
  // ends.
  bool startPage = false;
  slot->Window = std::make_unique<BrowserWindow>([&](TKitWebBrowser* browser) {
    browser->OnNavigateComplete = [&](TObject*, TKitCustomWebBrowserNavigateCompleteParams&) { startPage = true; };
  });
  // Checked right after construction, before any pumping. The engine stays in the slot even on
  // failure.
  if (!slot->Browser()->IsInitialized()) {
    ADD_FAILURE() << "the browser got no view";
    return nullptr;
  }
  // The built-in start page first.
  PumpUntil([&] { return startPage; });
  slot->Browser()->OnNavigateComplete = nullptr;
  return slot.get();
}

// Replaces any earlier OnNavigateComplete handler and removes it before returning, because it
// writes into locals of this frame. A cleared URL is how callers tell a time-out from a completed
// navigation.
TKitCustomWebBrowserNavigateCompleteParams NavigateAndWait(TKitWebBrowser* Browser, const QString& Uri,
                                                           const QString& Html, int TimeoutMs) {
  TKitCustomWebBrowserNavigateCompleteParams result;
  bool done = false;
  Browser->OnNavigateComplete = [&](TObject*, TKitCustomWebBrowserNavigateCompleteParams& P) {
    result = P;
    done = true;
  };
  // An empty Uri selects LoadHTML. For example, passing QString() as Uri and "<p>x</p>" as Html
  // loads that markup instead of navigating.
  if (Uri.isEmpty()) Browser->LoadHTML(Html);
  else Browser->Navigate(Uri);
  PumpUntil([&] { return done; }, TimeoutMs);
  Browser->OnNavigateComplete = nullptr;
  if (!done) result.URL.clear();
  return result;
}

// --- The WebView2-shaped interfaces ----------------------------------------

namespace {

// Failures are recorded with EXPECT, so the calling test keeps running. The answer is null when
// the callback never ran within 30 s or handed back no controller.
std::shared_ptr<ICoreWebView2Controller> MakeController(ICoreWebView2Environment* environment, QWidget* window) {
  std::shared_ptr<ICoreWebView2Controller> controller;
  bool done = false;
  HRESULT result = E_FAIL;
  EXPECT_EQ(
      environment->CreateCoreWebView2Controller(window,
                                                [&](HRESULT hr, std::shared_ptr<ICoreWebView2Controller> created) {
                                                  result = hr;
                                                  controller = std::move(created);
                                                  done = true;
                                                  return S_OK;
                                                }),
      S_OK);
  EXPECT_TRUE(PumpUntil([&] { return done; }, 30000)) << "no controller";
  EXPECT_EQ(result, S_OK);
  return controller;
}

// The handler holds its own reference to result, so it never writes into a destroyed local. If
// start() fails, the untouched result (Completed false) is answered at once.
NavigationResult Wait(ICoreWebView2* view, const std::function<HRESULT()>& start, int timeoutMs) {
  auto result = std::make_shared<NavigationResult>();
  // Declared before add_NavigationCompleted fills Token, so the handler is removed on every return
  // path when Wait ends.
  Registration completed([view](EventRegistrationToken t) { view->remove_NavigationCompleted(t); });
  view->add_NavigationCompleted(
      [result](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* args) {
        result->Completed = true;
        args->get_IsSuccess(&result->IsSuccess);
        args->get_WebErrorStatus(&result->Status);
        return S_OK;
      },
      &completed.Token);
  if (FAILED(start())) return *result;
  PumpUntil([&] { return result->Completed; }, timeoutMs);
  return *result;
}

}  // namespace

// Runs strictly in order: an environment over a user-data folder in a fresh temporary directory, a
// shown 800×600 window, a controller in it, then its view. Any failure leaves the partly filled
// engine in the slot.
ViewEngine* SharedView() {
  auto& slot = ViewSlot();
  if (slot) return slot->View ? slot.get() : nullptr;
  slot = std::make_unique<ViewEngine>();
  ViewEngine& engine = *slot;
  engine.Server = &SharedServer();
  engine.Temp = std::make_unique<testsupport::TempDir>();
  engine.UserDataFolder = engine.Temp->File(QStringLiteral("profile/EdgeCache"));

  bool created = false;
  HRESULT result = E_FAIL;
  // started only says whether the request was accepted. result holds the callback's own HRESULT
  // and created says whether the callback ran; all three are checked.
  const HRESULT started =
      CreateCoreWebView2EnvironmentWithOptions(QString(), engine.UserDataFolder, nullptr,
                                               [&](HRESULT hr, std::shared_ptr<ICoreWebView2Environment> environment) {
                                                 result = hr;
                                                 engine.Environment = std::move(environment);
                                                 created = true;
                                                 return S_OK;
                                               });
  EXPECT_EQ(started, S_OK);
  if (FAILED(started) || !PumpUntil([&] { return created; }) || FAILED(result)) {
    ADD_FAILURE() << "no environment";
    return nullptr;
  }

  engine.Window = std::make_unique<QWidget>();
  engine.Window->resize(800, 600);
  engine.Window->show();
  engine.Controller = MakeController(engine.Environment.get(), engine.Window.get());
  if (!engine.Controller) return nullptr;
  engine.Controller->put_Bounds(QRect(0, 0, 800, 600));
  engine.Controller->get_CoreWebView2(&engine.View);
  return engine.View ? &engine : nullptr;
}

// Starts the shared environment if needed and answers null when it could not start.
std::shared_ptr<ICoreWebView2Controller> NewController(QWidget* window) {
  ViewEngine* engine = SharedView();
  return engine ? MakeController(engine->Environment.get(), window) : nullptr;
}

// state is shared with the callback, so an answer arriving after the time-out writes to live
// memory. A refused call answers "<refused>". The callback's HRESULT is checked with EXPECT, but
// its JSON is answered either way.
QString RunScript(ICoreWebView2* view, const QString& script, int timeoutMs) {
  auto state = std::make_shared<std::pair<bool, QString>>(false, QString());
  if (FAILED(view->ExecuteScript(script, [state](HRESULT hr, const QString& json) {
        EXPECT_EQ(hr, S_OK);
        *state = {true, json};
        return S_OK;
      })))
    return QStringLiteral("<refused>");
  if (!PumpUntil([&] { return state->first; }, timeoutMs)) return QStringLiteral("<no answer>");
  return state->second;
}

// view and uri are captured by reference, which holds because Wait calls start before it returns.
NavigationResult NavigateAndWait(ICoreWebView2* view, const QString& uri, int timeoutMs) {
  return Wait(
      view, [&] { return view->Navigate(uri); }, timeoutMs);
}

NavigationResult NavigateToStringAndWait(ICoreWebView2* view, const QString& html, int timeoutMs) {
  return Wait(
      view, [&] { return view->NavigateToString(html); }, timeoutMs);
}

}  // namespace enginetest
