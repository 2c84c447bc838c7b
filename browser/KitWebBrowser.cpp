/*
 * Implements the web browser control's engine-independent part. A process-wide registry maps GUID
 * text keys to services. In AfterConstruction the control looks up the web browser service, has it
 * make a platform browser, and then forwards properties and operations to it; without one, those
 * operations do nothing. Asynchronous scripts run one at a time from a queue whose callbacks carry
 * a generation number, and the synchronous call pumps the event loop until its own result slot
 * fills. A poller thread hands readiness queries to the user-interface thread until the page
 * reports complete, and a shared life flag, cleared first in the destructor, lets callbacks and
 * waits check that the control still exists.
 */
#include "browser/KitWebBrowser.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <thread>

#include "browser/KitWebBrowserGuard.h"
#include "platform/vcl/Forms.h"


// Every registry key is made here, so one QUuid always gives the same string, and lookups compare
// those strings exactly.
QString KitGUIDToString(const QUuid& AGUID) { return AGUID.toString(QUuid::WithBraces).toUpper(); }

// ---------------------------------------------------------------------------
// Registry

bool TKitWebBrowserPlatformServicesList::ContainsKey(const QString& AGUID) const {
  // A linear scan; the list holds few entries, and a key appears at most once when entries come
  // only through AddPlatformService.
  for (const auto& item : FItems)
    if (item->GUID() == AGUID) return true;
  return false;
}

std::shared_ptr<IKitInterface> TKitWebBrowserPlatformServicesList::GetValue(const QString& AGUID) const {
  for (const auto& item : FItems)
    if (item->GUID() == AGUID) return item->Interface();
  return nullptr;
}

// Walks backwards; std::next(it).base() turns the reverse iterator into the forward iterator of
// the same element, so erase removes the entry just matched.
void TKitWebBrowserPlatformServicesList::RemoveByGUID(const QString& AGUID) {
  for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
    if ((*it)->GUID() == AGUID) {
      FItems.erase(std::next(it).base());
      return;
    }
}

namespace {

// A function-local static, so the slot is built on first use and destroyed at program exit, and
// its destructor then shuts the registry down.
struct TRegistrySlot {
  std::unique_ptr<TKitWebBrowserPlatformServices> Registry;
  // Once set, it is never cleared, so Current never builds a second registry after Shutdown.
  bool ShutDown = false;
  // The end of the program shuts the registry down.
  ~TRegistrySlot() { TKitWebBrowserPlatformServices::Shutdown(); }
};

TRegistrySlot& RegistrySlot() {
  static TRegistrySlot slot;
  return slot;
}

}  // namespace

// Lazily creates the registry on the first call; every later call returns the same object until
// Shutdown, and nullptr after it.
TKitWebBrowserPlatformServices* TKitWebBrowserPlatformServices::Current() {
  TRegistrySlot& slot = RegistrySlot();
  if (slot.ShutDown) return nullptr;
  if (!slot.Registry) slot.Registry = std::make_unique<TKitWebBrowserPlatformServices>();
  return slot.Registry.get();
}

// Setting the flag before the reset makes any call to Current made while the registry is being
// freed answer nullptr instead of building a new one.
void TKitWebBrowserPlatformServices::Shutdown() {
  TRegistrySlot& slot = RegistrySlot();
  slot.ShutDown = true;
  slot.Registry.reset();
}

void TKitWebBrowserPlatformServices::AddPlatformService(const QUuid& AServiceGUID,
                                                        std::shared_ptr<IKitInterface> AService) {
  const QString key = KitGUIDToString(AServiceGUID);
  // Rejects a taken key, a null service, and a service whose Supports answers false for this GUID,
  // so a stored service always claimed the interface when added.
  if (FServicesList.ContainsKey(key) || !AService || !AService->Supports(AServiceGUID)) return;
  FServicesList.Add(std::make_unique<TKitWebBrowserPlatformServicesService>(key, std::move(AService)));
}

void TKitWebBrowserPlatformServices::RemovePlatformService(const QUuid& AServiceGUID) {
  FServicesList.RemoveByGUID(KitGUIDToString(AServiceGUID));
}

std::shared_ptr<IKitInterface> TKitWebBrowserPlatformServices::GetPlatformService(const QUuid& AServiceGUID) const {
  std::shared_ptr<IKitInterface> service = FServicesList.GetValue(KitGUIDToString(AServiceGUID));
  // Rechecks Supports on the stored object, so a stored service that no longer claims the
  // interface yields nullptr rather than a wrong interface.
  return service && service->Supports(AServiceGUID) ? service : nullptr;
}

bool TKitWebBrowserPlatformServices::SupportsPlatformService(const QUuid& AServiceGUID,
                                                             std::shared_ptr<IKitInterface>& AService) const {
  // Returns false with a null AService both when the key is absent and when the stored object does
  // not support the GUID.
  const QString key = KitGUIDToString(AServiceGUID);
  if (!FServicesList.ContainsKey(key)) {
    AService = nullptr;
    return false;
  }
  std::shared_ptr<IKitInterface> service = FServicesList.GetValue(key);
  AService = service && service->Supports(AServiceGUID) ? service : nullptr;
  return AService != nullptr;
}

bool TKitWebBrowserPlatformServices::SupportsPlatformService(const QUuid& AServiceGUID) const {
  // Only checks that the key is present; unlike the two-argument form, it does not ask the
  // service's Supports.
  return FServicesList.ContainsKey(KitGUIDToString(AServiceGUID));
}

// The factory keeps a shared reference to each browser it makes, so the browser lives at least
// until DestroyWebBrowser; null results from DoCreateWebBrowser are not kept.
std::shared_ptr<IKitCustomWebBrowser> TKitWebBrowserFactoryService::CreateWebBrowser(TKitCustomWebBrowser* AValue) {
  std::shared_ptr<IKitCustomWebBrowser> browser = DoCreateWebBrowser(AValue);
  if (browser) FWebBrowsers.push_back(browser);
  return browser;
}

// Drops the factory's reference to the first matching pointer; the browser itself is freed only
// when its last shared owner lets go.
void TKitWebBrowserFactoryService::DestroyWebBrowser(const std::shared_ptr<IKitCustomWebBrowser>& AValue) {
  if (!AValue) return;
  for (auto it = FWebBrowsers.begin(); it != FWebBrowsers.end(); ++it)
    if (*it == AValue) {
      FWebBrowsers.erase(it);
      return;
    }
}

namespace {

// Gives null when the registry is already shut down, when no service is registered under the GUID,
// or when the stored object is not an IKitWebBrowserService.
std::shared_ptr<IKitWebBrowserService> RegisteredService() {
  TKitWebBrowserPlatformServices* registry = TKitWebBrowserPlatformServices::Current();
  std::shared_ptr<IKitInterface> service;
  if (!registry || !registry->SupportsPlatformService(IKitWebBrowserService::IID, service)) return nullptr;
  return std::dynamic_pointer_cast<IKitWebBrowserService>(service);
}

using KitWebBrowserGuard::Guarded;

}  // namespace

// ---------------------------------------------------------------------------
// Pumping

void KitWebBrowserPumpOneRound() {
  // Handles pending application messages first, so the wait below only starts after the queue is
  // drained.
  Application->ProcessMessages();
  // Then wait about a millisecond, waking at once for new events (the
  // engine's answers arrive as events).
  static QPointer<QTimer> wake;
  // Without a QCoreApplication there is no event loop to wait in, so the round just sleeps a
  // millisecond.
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return;
  }
  // The QPointer becomes null if the application deletes its child timer, and the timer is then
  // rebuilt on the next round.
  if (!wake) {
    wake = new QTimer(app);
    wake->setSingleShot(true);
    wake->setTimerType(Qt::PreciseTimer);
  }
  // The single-shot timer's event guarantees the blocking processEvents returns after about a
  // millisecond even when nothing else arrives; without it the wait could block indefinitely.
  wake->start(1);
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// ---------------------------------------------------------------------------
// The poller thread

TKitWebBrowserDocumentReadyStateThread::TKitWebBrowserDocumentReadyStateThread(TKitCustomWebBrowser* AWebBrowser)
    : TThread(false), FWebBrowser(AWebBrowser) {}

// Terminate makes Execute leave within one 10 ms sleep step, so the WaitFor below is short; a
// suspended or finished thread is not waited for.
TKitWebBrowserDocumentReadyStateThread::~TKitWebBrowserDocumentReadyStateThread() {
  Terminate();
  if (!Suspended() && !Finished()) WaitFor();
}

void TKitWebBrowserDocumentReadyStateThread::Execute() {
  while (!Terminated()) {
    // Each round reads the control pointer again; a null pointer ends the thread instead of
    // touching a missing control.
    TKitCustomWebBrowser* browser = FWebBrowser;
    if (!browser) {
      Terminate();
      break;
    }
    HandOver([browser] { Guarded(browser, [browser] { browser->CheckApplicationInitialized(); }); });
    // Ten 10 ms sleeps make one 100 ms round, checked between steps, so a stop request is noticed
    // within about 10 ms.
    for (int i = 0; i < 10 && !Terminated(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (Terminated()) break;
    // The answer arrives later through the event loop; until DoCheckReadyState sets FReady, the
    // loop asks again on the next round.
    if (!browser->FReady.load()) continue;
    HandOver([browser] {
      // The life flag is read on the user-interface thread, since the control may have been
      // destroyed between the two hand-overs.
      if (*browser->FAlive) Guarded(browser, [browser] { browser->DocumentComplete(); });
    });
    // DocumentComplete fires once per poller: the thread ends right after handing it over.
    Terminate();
  }
}

void TKitWebBrowserDocumentReadyStateThread::HandOver(const std::function<void()>& AMethod) {
  // This object outlives the call: the thread waits for it, and a control
  // stopping the thread from inside the call lets the thread free itself.
  Synchronize([this, &AMethod] {
    // The flag lets StopDocumentReadyStateThread, reached from inside AMethod, see that waiting
    // for this thread would deadlock.
    FInHandOver = true;
    try {
      AMethod();
    } catch (...) {
      // Reset before rethrowing, so a failing call does not leave the control believing a
      // hand-over is still running.
      FInHandOver = false;
      throw;
    }
    FInHandOver = false;
  });
}

// ---------------------------------------------------------------------------
// TKitCustomWebBrowser

TKitCustomWebBrowser::TKitCustomWebBrowser(TComponent* AOwner) : TKitCustomControl(AOwner) {
  // The same defaults are also set in the member initialisers; all five hold before any property
  // is read.
  FCanDestroyDispatch = true;
  FExternalBrowser = false;
  FEnableShowDebugConsole = true;
  FEnableAcceleratorKeys = true;
  FEnableContextMenu = true;
  // Keeps the current position and gives a default size of 500 by 350.
  SetBounds(Left(), Top(), 500, 350);
}

void TKitCustomWebBrowser::AfterConstruction() {
  TKitCustomControl::AfterConstruction();
  // Guards against a second call, which would make a second engine and run BrowserCreated twice.
  if (FBrowserConstructed) return;
  FBrowserConstructed = true;
  // The descendant decides whether the control has an engine and hears when
  // it has one: both are virtual, so they run here rather than in the
  // constructor.
  FCanCreateBrowser = CanCreateBrowser();
  // The answer is stored so that the destructor, where virtual calls no longer reach the
  // descendant, knows whether to hand the engine back to the service.
  if (FCanCreateBrowser)
    if (std::shared_ptr<IKitWebBrowserService> service = RegisteredService())
      FWebBrowser = service->CreateWebBrowser(this);
  BrowserCreated();
  UpdateControlAfterResize();  // the engine takes the control's bounds
}

// Clearing the life flag first makes pending script callbacks, a running synchronous wait and
// queued hand-overs see that the control is gone before any of its state is torn down.
TKitCustomWebBrowser::~TKitCustomWebBrowser() {
  *FAlive = false;
  // Stopped before the engine is released, so no hand-over can query a browser being destroyed.
  StopDocumentReadyStateThread();
  // The registry may already be gone at the very end of the program.
  if (FCanCreateBrowser)
    if (std::shared_ptr<IKitWebBrowserService> service = RegisteredService()) service->DestroyWebBrowser(FWebBrowser);
  // The control's own reference is dropped after DeInitialize; the service's reference was
  // released just above.
  if (FWebBrowser) {
    FWebBrowser->DeInitialize();
    FWebBrowser.reset();
  }
  FScriptList.clear();
}

QString TKitCustomWebBrowser::GetVersion() {
  // Major, minor, release and build.
  return QStringLiteral("%1.%2.%3.%4").arg(1).arg(1).arg(4).arg(6);
}

void TKitCustomWebBrowser::SetSyncPump(TKitWebBrowserPump AValue) {
  // A null pump falls back to the default round, so ExecuteJavaScriptSync always has a callable to
  // run.
  FSyncPump = AValue ? std::move(AValue) : TKitWebBrowserPump(KitWebBrowserPumpOneRound);
}

// --- properties

QString TKitCustomWebBrowser::URL() { return FWebBrowser ? FWebBrowser->GetURL() : FURL; }

void TKitCustomWebBrowser::SetURL(const QString& AValue) {
  // FURL is kept even without an engine; URL then reports it, since it reads the engine only when
  // one exists.
  FURL = AValue;
  if (!FWebBrowser) return;
  FWebBrowser->SetURL(AValue);
  // An empty URL is only stored on the engine; nothing is navigated.
  if (CanCreateBrowser() && !AValue.isEmpty()) Navigate();
}

QString TKitCustomWebBrowser::UserAgent() { return FWebBrowser ? FWebBrowser->GetUserAgent() : QString(); }
void TKitCustomWebBrowser::SetUserAgent(const QString& AValue) {
  if (FWebBrowser) FWebBrowser->SetUserAgent(AValue);
}
QString TKitCustomWebBrowser::CacheFolder() { return FWebBrowser ? FWebBrowser->GetCacheFolder() : QString(); }
void TKitCustomWebBrowser::SetCacheFolder(const QString& AValue) {
  if (FWebBrowser) FWebBrowser->SetCacheFolder(AValue);
}
QString TKitCustomWebBrowser::CacheFolderName() { return FWebBrowser ? FWebBrowser->GetCacheFolderName() : QString(); }
void TKitCustomWebBrowser::SetCacheFolderName(const QString& AValue) {
  if (FWebBrowser) FWebBrowser->SetCacheFolderName(AValue);
}
bool TKitCustomWebBrowser::AutoClearCache() { return FWebBrowser && FWebBrowser->GetAutoClearCache(); }
void TKitCustomWebBrowser::SetAutoClearCache(bool AValue) {
  if (FWebBrowser) FWebBrowser->SetAutoClearCache(AValue);
}

// With an engine, the engine's value wins; the field only answers while there is none. The same
// holds for the two options below.
bool TKitCustomWebBrowser::EnableContextMenu() {
  return FWebBrowser ? FWebBrowser->GetEnableContextMenu() : FEnableContextMenu;
}
void TKitCustomWebBrowser::SetEnableContextMenu(bool AValue) {
  // Stored first, so the value survives for the getter when there is no engine yet.
  FEnableContextMenu = AValue;
  if (FWebBrowser) FWebBrowser->SetEnableContextMenu(AValue);
}
bool TKitCustomWebBrowser::EnableShowDebugConsole() {
  return FWebBrowser ? FWebBrowser->GetEnableShowDebugConsole() : FEnableShowDebugConsole;
}
void TKitCustomWebBrowser::SetEnableShowDebugConsole(bool AValue) {
  FEnableShowDebugConsole = AValue;
  if (FWebBrowser) FWebBrowser->SetEnableShowDebugConsole(AValue);
}
bool TKitCustomWebBrowser::EnableAcceleratorKeys() {
  return FWebBrowser ? FWebBrowser->GetEnableAcceleratorKeys() : FEnableAcceleratorKeys;
}
void TKitCustomWebBrowser::SetEnableAcceleratorKeys(bool AValue) {
  FEnableAcceleratorKeys = AValue;
  if (FWebBrowser) FWebBrowser->SetEnableAcceleratorKeys(AValue);
}

void TKitCustomWebBrowser::SetEnabled(bool Value) {
  TKitCustomControl::SetEnabled(Value);
  if (FWebBrowser) FWebBrowser->UpdateEnabled();
}

void TKitCustomWebBrowser::SetVisible(bool Value) {
  TKitCustomControl::SetVisible(Value);
  if (FWebBrowser) FWebBrowser->UpdateVisible();
}

// --- window life

void TKitCustomWebBrowser::SetParent(TWinControl* AParent) {
  // The engine hears of the change before the control's window is replaced by the base class.
  if (FWebBrowser) FWebBrowser->BeforeChangeParent();
  // The window made by the parent change gets its view below, once.
  FChangingParent = true;
  try {
    TKitCustomControl::SetParent(AParent);
    // The view is made in this control's window. Make the window now, while
    // the parent change is under way; made later from inside the view's own
    // set-up, it would reinitialise the browser under that set-up's feet.
    if (AParent && !HandleAllocated()) HandleNeeded();
  } catch (...) {
    // Reset before rethrowing, so a failed parent change does not stop CreateWnd from initialising
    // later windows.
    FChangingParent = false;
    throw;
  }
  FChangingParent = false;
  // A control without a parent has no window to show a view in.
  if (AParent) Initialize();
}

void TKitCustomWebBrowser::CreateWnd() {
  // During loading and destruction no engine view is rebuilt; the window is only made.
  if (RecreateOnCreateWnd() && !IsLoading() && !IsDestroying()) {
    // The old view is released before the window is replaced, and scripts queued for it are
    // dropped.
    DeInitialize();
    TKitCustomControl::CreateWnd();
    // During SetParent this is skipped, and SetParent calls Initialize itself once the change is
    // done.
    if (!FChangingParent) Initialize();
  } else {
    TKitCustomControl::CreateWnd();
  }
}

void TKitCustomWebBrowser::Loaded() {
  TKitCustomControl::Loaded();
  // Properties read from the stream are in place now, so the engine starts with them and then
  // takes the control's bounds.
  Initialize();
  if (FWebBrowser) FWebBrowser->UpdateBounds();
}

void TKitCustomWebBrowser::UpdateControlAfterResize() {
  if (FWebBrowser) FWebBrowser->UpdateBounds();
}

void TKitCustomWebBrowser::UpdateDPIScale(int M, int D) {
  TKitCustomControl::UpdateDPIScale(M, D);
  if (FWebBrowser) FWebBrowser->UpdateBounds();
}

// --- forwarding

void TKitCustomWebBrowser::DeleteCookies() {
  // Goes to the service, not to this control's engine, so it works even when the control made no
  // engine.
  if (std::shared_ptr<IKitWebBrowserService> service = RegisteredService()) service->DeleteCookies();
}

void TKitCustomWebBrowser::Navigate() {
  // Readiness is reset before the engine starts loading, so a poller answer for the old page
  // cannot mark the new one ready.
  NewPage();
  if (FWebBrowser) FWebBrowser->Navigate();
}

void TKitCustomWebBrowser::Navigate(const QString& AURL) {
  NewPage();
  if (FWebBrowser) FWebBrowser->Navigate(AURL);
}

void TKitCustomWebBrowser::NewPage() {
  // The page is not ready until the poller hears so of the new one: an
  // answer to a query asked before is stale, and the next round asks anew.
  FReady = false;
  // Example: a query asked at navigation 4 is answered after Navigate has made it 5; the answer's
  // callback compares 4 with 5 and is ignored.
  ++FNavigation;
  // Lets the poller ask again on its next round instead of waiting for an answer that would be
  // discarded.
  FReadyStatePending = false;
}

void TKitCustomWebBrowser::LoadHTML(const QString& AHTML) {
  if (FWebBrowser) FWebBrowser->LoadHTML(AHTML);
}
void TKitCustomWebBrowser::LoadFile(const QString& AFile) {
  if (FWebBrowser) FWebBrowser->LoadFile(AFile);
}
void TKitCustomWebBrowser::Initialize() {
  if (FWebBrowser) FWebBrowser->Initialize();
}

void TKitCustomWebBrowser::DeInitialize() {
  // Cleared first, so scripts requested from here on are not sent to a view being released.
  FInitialized = false;
  // Scripts still queued would wait for answers the released view never
  // gives, holding up every later script.
  ClearScriptQueue();
  if (FWebBrowser) FWebBrowser->DeInitialize();
}

void TKitCustomWebBrowser::GoForward() {
  if (FWebBrowser) FWebBrowser->GoForward();
}
void TKitCustomWebBrowser::GoBack() {
  if (FWebBrowser) FWebBrowser->GoBack();
}
void TKitCustomWebBrowser::Reload() {
  if (FWebBrowser) FWebBrowser->Reload();
}
void TKitCustomWebBrowser::StopLoading() {
  if (FWebBrowser) FWebBrowser->StopLoading();
}

void TKitCustomWebBrowser::AddBridge(const QString& ABridgeName, TObject* ABridgeObject) {
  // Ownership of the object passes with the call; without an engine nothing would take it.
  if (!FWebBrowser) {
    // Nobody would ever free the object handed over.
    delete ABridgeObject;
    return;
  }
  // Removing first makes the name refer only to the new object.
  FWebBrowser->RemoveBridge(ABridgeName);
  FWebBrowser->AddBridge(ABridgeName, ABridgeObject);
}

void TKitCustomWebBrowser::RemoveBridge(const QString& ABridgeName) {
  if (FWebBrowser) FWebBrowser->RemoveBridge(ABridgeName);
}
void TKitCustomWebBrowser::CaptureScreenShot() {
  if (FWebBrowser) FWebBrowser->CaptureScreenShot();
}
void TKitCustomWebBrowser::ShowDebugConsole() {
  if (FWebBrowser) FWebBrowser->ShowDebugConsole();
}
void* TKitCustomWebBrowser::NativeEnvironment() { return FWebBrowser ? FWebBrowser->NativeEnvironment() : nullptr; }
void* TKitCustomWebBrowser::NativeBrowser() { return FWebBrowser ? FWebBrowser->NativeBrowser() : nullptr; }
bool TKitCustomWebBrowser::IsQPZBrowser() { return FWebBrowser && FWebBrowser->IsQPZBrowser(); }
bool TKitCustomWebBrowser::CanGoBack() { return FWebBrowser && FWebBrowser->CanGoBack(); }
bool TKitCustomWebBrowser::CanGoForward() { return FWebBrowser && FWebBrowser->CanGoForward(); }
std::shared_ptr<IUnknown> TKitCustomWebBrowser::GetWebBrowserInstance() {
  return FWebBrowser ? FWebBrowser->GetWebBrowserInstance() : nullptr;
}
void TKitCustomWebBrowser::ClearCache() {
  if (FWebBrowser) FWebBrowser->ClearCache();
}

QString TKitCustomWebBrowser::GetBridgeCommunicationLayer(const QString& ABridgeName) {
  // The script's lines are joined with carriage returns.
  const QString cr = QStringLiteral("\r");
  // Example: for the name App the text starts with "var sendAppObjectMessage =
  // function(parameters) {". The function returns at once when the page has no synchronous
  // host-object proxy, and otherwise sets ObjectMessage on the host object of that name.
  return QStringLiteral("var send") + ABridgeName + QStringLiteral("ObjectMessage = function(parameters) {") + cr +
         QStringLiteral("  var v = parameters;") + cr +
         QStringLiteral("if (!window.chrome || !window.chrome.webview || !window.chrome.webview.hostObjects || "
                        "!window.chrome.webview.hostObjects.sync) {") +
         cr + QStringLiteral("  return;") + cr + QStringLiteral("}") + cr +
         QStringLiteral("var obj = window.chrome.webview.hostObjects.sync.") + ABridgeName + QStringLiteral(";") + cr +
         QStringLiteral("  if (obj) {") + cr + QStringLiteral("    obj.ObjectMessage = v;") + cr + QStringLiteral("  }") +
         cr + QStringLiteral("};");
}

// --- events

void TKitCustomWebBrowser::DocumentComplete() {
  if (OnDocumentComplete) OnDocumentComplete(this);
}
void TKitCustomWebBrowser::HardwareButtonClicked() {
  if (OnHardwareButtonClicked) OnHardwareButtonClicked(this);
}
void TKitCustomWebBrowser::CloseForm() {
  if (OnCloseForm) OnCloseForm(this);
}
void TKitCustomWebBrowser::ScreenShotCaptured(TKitBitmap* AScreenShot) {
  if (OnCaptureScreenShot) OnCaptureScreenShot(this, AScreenShot);
}
void TKitCustomWebBrowser::BeforeNavigate(TKitCustomWebBrowserBeforeNavigateParams& Params) {
  if (OnBeforeNavigate) OnBeforeNavigate(this, Params);
}
void TKitCustomWebBrowser::NavigateComplete(TKitCustomWebBrowserNavigateCompleteParams& Params) {
  if (OnNavigateComplete) OnNavigateComplete(this, Params);
}
void TKitCustomWebBrowser::Initialized() {
  // Set before the handler runs, so OnInitialized may call ExecuteJavaScript and have it sent at
  // once.
  FInitialized = true;
  if (OnInitialized) OnInitialized(this);
}

// --- scripts

void TKitCustomWebBrowser::ExecuteJavaScript(const QString& AScript, TKitWebBrowserJavaScriptCompleteEvent ACompleteEvent,
                                             bool AImmediate) {
  if (!FWebBrowser) return;
  // An immediate script bypasses the queue and gets no advancing callback, so it neither waits for
  // nor holds up queued scripts.
  if (AImmediate && FInitialized) {
    FWebBrowser->ExecuteJavaScript(AScript, std::move(ACompleteEvent), nullptr);
    return;
  }
  FScriptList.push_back(std::make_unique<TKitScript>(AScript, std::move(ACompleteEvent)));
  // The new script is sent only when it is the only one queued; otherwise the in-flight script's
  // callback reaches it through ExecuteNextScript.
  if (FScriptList.size() == 1 && FInitialized) {
    // Example: the queue is sent at generation 3, then ClearScriptQueue makes it 4; the late
    // callback sees 3 against 4 and does not advance the new queue.
    const int generation = FQueueGeneration;
    FWebBrowser->ExecuteJavaScript(FScriptList.front()->Script(), FScriptList.front()->CompleteEvent(),
                                   [this, generation](TObject* Sender) {
                                     if (generation == FQueueGeneration) ExecuteNextScript(Sender);
                                   });
  } else if (!FInitialized) {
    // Without a view no completion ever comes, so the front script is dropped at once instead of
    // blocking every later script.
    ExecuteNextScript(nullptr);
  }
}

void TKitCustomWebBrowser::ExecuteNextScript(TObject* Sender) {
  if (!FWebBrowser) return;
  // The front entry is the one that just completed; removing it makes the next script the front.
  if (!FScriptList.empty()) FScriptList.erase(FScriptList.begin());
  if (FScriptList.empty()) return;
  const int generation = FQueueGeneration;
  FWebBrowser->ExecuteJavaScript(FScriptList.front()->Script(), FScriptList.front()->CompleteEvent(),
                                 [this, generation](TObject* S) {
                                   if (generation == FQueueGeneration) ExecuteNextScript(S);
                                 });
}

void TKitCustomWebBrowser::ClearScriptQueue() {
  FScriptList.clear();
  // Invalidates callbacks of scripts already sent, so their late completions do not drop scripts
  // queued afterwards.
  ++FQueueGeneration;
  // A poller query lost with the queue would otherwise stay pending forever and stop every later
  // round.
  FReadyStatePending = false;
}

QString TKitCustomWebBrowser::ExecuteJavaScriptSync(const QString& AScript) {
  // Without a live view no answer can come: do not wait for one.
  if (!FWebBrowser || !FInitialized) return QString();
  // Cleared up front, so a failed or abandoned wait leaves no result from an earlier call in the
  // fields.
  FSyncValue.clear();
  FSyncValueExecuted = false;
  // Each call has its own result, so a call nested inside the wait of
  // another gets its own answer.
  auto slot = std::make_shared<TSyncSlot>();
  FWebBrowser->ExecuteJavaScript(
      AScript,
      [slot](const QString& AValue) {
        slot->Value = AValue;
        slot->Executed = true;
      },
      nullptr);
  // The wait handles every event: the control may be destroyed inside it.
  const std::shared_ptr<bool> alive = FAlive;
  // Copied, so a pump replaced during the wait does not change the callable in use.
  const TKitWebBrowserPump pump = FSyncPump;
  // At most SyncWaitRounds rounds; with the default pump each round waits up to about a
  // millisecond. On timeout the slot is still empty, and an empty string is returned.
  for (int i = 0; !slot->Executed && i < SyncWaitRounds; ++i) {
    pump();
    // Returns without touching any member once the control has been destroyed inside the pump.
    if (!*alive) return QString();
  }
  FSyncValue = slot->Value;
  FSyncValueExecuted = slot->Executed;
  return slot->Value;
}

// --- the document-ready poller

void TKitCustomWebBrowser::StartDocumentReadyStateThread() {
  // A running poller is stopped first, so at most one exists per control.
  StopDocumentReadyStateThread();
  if (FDocumentReadyStateThread) return;
  // Cleared before the new thread exists, so only its own end notice can set the flag again.
  FThreadDone = false;
  FDocumentReadyStateThread = std::make_unique<TKitWebBrowserDocumentReadyStateThread>(this);
  // Sets the flag that the wait in StopDocumentReadyStateThread looks for.
  FDocumentReadyStateThread->OnTerminate = [this](TObject*) { FThreadDone = true; };
  FDocumentReadyStateThread->AfterConstruction();
}

void TKitCustomWebBrowser::StopDocumentReadyStateThread() {
  if (!FDocumentReadyStateThread) return;
  if (FDocumentReadyStateThread->InHandOver()) {
    // Called from the thread's own hand-over (a handler of the completion
    // freeing the control or starting a new poller): the thread waits for
    // this very call, so it cannot be waited for. It ends on its own after
    // the call, touching nothing of the control, and frees itself.
    TKitWebBrowserDocumentReadyStateThread* thread = FDocumentReadyStateThread.release();
    // The notice would reach a control that may be gone, so it is dropped.
    thread->OnTerminate = nullptr;  // the thread is blocked in the hand-over
    // The released thread frees itself once Execute leaves, because the control no longer holds
    // it.
    thread->SetFreeOnTerminate(true);
    thread->Terminate();
    FThreadDone = false;
    return;
  }
  FDocumentReadyStateThread->Terminate();
  // Waits for Execute to leave; the thread leaves within one 10 ms sleep step unless it is in a
  // hand-over.
  FDocumentReadyStateThread->WaitFor();
  // The end notice comes through the event loop; bounded at five seconds.
  for (int i = 0; !FThreadDone && i < 50; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Application->ProcessMessages();
  }
  // Freed only after the notice or the timeout, so the thread's end handling no longer runs on a
  // freed object.
  FDocumentReadyStateThread.reset();
  FThreadDone = false;
}

void TKitCustomWebBrowser::CheckApplicationInitialized() {
  // One query at a time: a page that does not answer must not make the
  // queue grow by one script per round.
  if (!*FAlive || FReadyStatePending) return;
  // Marks a query as out; the answer's callback or a new navigation clears the mark.
  FReadyStatePending = true;
  // Weak, so the query's completion neither keeps the flag alive nor reaches a destroyed control.
  const std::weak_ptr<bool> alive = FAlive;
  const int navigation = FNavigation;
  ExecuteJavaScript(QStringLiteral("document.readyState"), [this, alive, navigation](const QString& AValue) {
    // The answer counts only while the control lives and no navigation has started since the query
    // was asked.
    if (auto a = alive.lock(); a && *a && navigation == FNavigation) DoCheckReadyState(AValue);
  });
  // Before initialization the script was dropped at once.
  if (!FInitialized) FReadyStatePending = false;
}

void TKitCustomWebBrowser::DoCheckReadyState(const QString& AValue) {
  // Any answer, ready or not, frees the poller to ask again.
  FReadyStatePending = false;
  QString value = AValue;
  // The answer is JSON text, so quotes are stripped and case ignored: "\"complete\"" becomes
  // complete. Any other state leaves FReady false for the next round.
  if (value.remove(QLatin1Char('"')).toLower() != QLatin1String("complete")) return;
  // Without a client identifier, a complete document is enough to count as ready.
  if (!HasClientIdentifier()) {
    FReady = true;
    return;
  }
  FReadyStatePending = true;
  const std::weak_ptr<bool> alive = FAlive;
  const int navigation = FNavigation;
  ExecuteJavaScript(QStringLiteral("window.VDXLumoriaClientIdentifier"), [this, alive, navigation](const QString& AResult) {
    auto a = alive.lock();
    // The same staleness check as for the ready-state query: a dead control or a newer navigation
    // ignores the answer.
    if (!a || !*a || navigation != FNavigation) return;
    FReadyStatePending = false;
    QString result = AResult;
    // Only the value unknown, after quotes are stripped and case is lowered, marks the page ready;
    // any other answer leaves the poller asking.
    if (result.remove(QLatin1Char('"')).toLower() == QLatin1String("unknown")) FReady = true;
  });
  // As in CheckApplicationInitialized, a query dropped before initialization must not leave the
  // mark set.
  if (!FInitialized) FReadyStatePending = false;
}

// ---------------------------------------------------------------------------
// Published properties and design-time drawing

TF_PUBLISHED(TKitScript, TObject) {
  // Script is listed as the script object's only published property.
  return TPublished<TKitScript>().String("Script", &TKitScript::Script);
}

TF_PUBLISHED(TKitWebBrowserPlatformServicesService, TObject) {
  using S = TKitWebBrowserPlatformServicesService;
  // The registry entry publishes its key text.
  return TPublished<S>().String("GUID", &S::GUID);
}

TF_PUBLISHED(TKitWebBrowserPlatformServices, TObject) {
  using S = TKitWebBrowserPlatformServices;
  // The registry publishes only how many services it holds.
  return TPublished<S>().Integer("Count", &S::Count);
}

TF_PUBLISHED(TKitWebBrowser, TKitCustomControl) {
  using B = TKitWebBrowser;
  // The getters are not const, so the lambdas cast the constness away to call URL and Version.
  return TPublished<B>()
      .String("URL", [](const B& b) { return const_cast<B&>(b).URL(); }, &B::SetURL)
      .String("Version", [](const B& b) { return const_cast<B&>(b).Version(); }, &B::SetVersion)
      .Event("OnNavigateComplete", &B::OnNavigateComplete)
      .Event("OnBeforeNavigate", &B::OnBeforeNavigate)
      .Event("OnHardwareButtonClicked", &B::OnHardwareButtonClicked)
      .Event("OnInitialized", &B::OnInitialized)
      .Event("OnCloseForm", &B::OnCloseForm)
      .Event("OnDocumentComplete", &B::OnDocumentComplete)
      .Event("OnCaptureScreenShot", &B::OnCaptureScreenShot);
}

void TKitCustomWebBrowser::Draw(TKitGraphics* AGraphics, const TRectF& ARect) {
  // At run time nothing is drawn, since the native view covers the control.
  if (!IsDesigning()) return;
  AGraphics->Font()->BeginUpdate();
  AGraphics->Font()->SetName(QStringLiteral("Montserrat"));
  AGraphics->Font()->SetSize(12);
  AGraphics->Font()->EndUpdate();
  // A registered web browser service selects the selectable-area caption; otherwise the
  // missing-engine message is drawn over the whole rectangle.
  TKitWebBrowserPlatformServices* services = TKitWebBrowserPlatformServices::Current();
  if (services && services->SupportsPlatformService(IKitWebBrowserService::IID)) {
    TRectF r = ARect;
    // The caption keeps a margin of 5 units on every side, scaled like other painted values.
    const float inset = float(ScalePaintValue(5.0));
    r = TRectF(r.Left + inset, r.Top + inset, r.Right - inset, r.Bottom - inset);
    AGraphics->DrawText(r, QString::fromLatin1(DesignCaption), false, gtaCenter, gtaLeading);
  } else {
    AGraphics->DrawText(ARect,
                        QStringLiteral("Could not initialize Edge Chromium! Please check if WebView2Loader_x86.dll "
                                       "is correctly distributed and accessible."),
                        true, gtaCenter, gtaCenter);
  }
}
