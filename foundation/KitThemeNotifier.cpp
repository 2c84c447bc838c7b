// Theme detection from the registry store, and the theme notifier.

#include "foundation/KitThemeNotifier.h"

#include <QLoggingCategory>
#include <mutex>

#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/SyncObjs.h"
#include "platform/vcl/Forms.h"
#include "platform/win32/Theme.h"
#include "platform/win32/WinUser.h"

Q_LOGGING_CATEGORY(lcTheme, "tf.theme")

namespace {
// Index i holds the General key of one Office release, oldest first, so GetOfficeVersion's index
// lines up with OfficeCommonKey's numbering: index 1 is the "12.0" key and OfficeCommonKey(1)
// opens "12.0\\Common".
const QString kGeneralKeys[5] = {
    QStringLiteral("Software\\Microsoft\\Office\\11.0\\Common\\General"),
    QStringLiteral("Software\\Microsoft\\Office\\12.0\\Common\\General"),
    QStringLiteral("Software\\Microsoft\\Office\\14.0\\Common\\General"),
    QStringLiteral("Software\\Microsoft\\Office\\15.0\\Common\\General"),
    QStringLiteral("Software\\Microsoft\\Office\\16.0\\Common\\General"),
};
// The key GetWindows10Style reads AppsUseLightTheme from.
const QString kPersonalizeKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize");

// A value read as text whatever its type: a 32-bit integer gives its decimal
// digits, a text itself; anything else (or a missing value) is empty.
QString ValueAsText(TRegistry* Registry, const QString& Name) {
  // The type is asked of the store directly, because TRegistry's readers expect one type and the
  // value may be stored as either.
  std::optional<TRegistryValue> v =
      TRegistryStore::Instance().QueryValue(Registry->RootKey(), Registry->CurrentPath(), Name);
  if (!v) return QString();
  // A DWORD's four bytes are read little-endian and taken as signed: bytes 01 00 00 00 give "1",
  // FF FF FF FF give "-1".
  if (v->DataType == REG_DWORD && v->Data.size() == 4) {
    const auto* b = reinterpret_cast<const unsigned char*>(v->Data.constData());
    const uint32_t n = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return QString::number(int32_t(n));
  }
  if (v->DataType == REG_SZ || v->DataType == REG_EXPAND_SZ) return Registry->ReadString(Name);
  return QString();
}

// Surrounding blanks are ignored, and empty or non-numeric text gives Fallback: " 3 " gives 3,
// "dark" gives Fallback.
int TextToInt(const QString& Text, int Fallback) {
  bool ok = false;
  const int n = Text.trimmed().toInt(&ok);
  return ok && !Text.trimmed().isEmpty() ? n : Fallback;
}
}  // namespace

// Created on first call and filled elsewhere; every detection routine here only reads it.
TThemePlatformInfo& ThemePlatformInfo() {
  static TThemePlatformInfo info;
  return info;
}

// Versions 1..4 map to 12.0, 14.0, 15.0 and 16.0 (3 gives "...\\Office\\15.0\\Common"); anything
// else gives an empty path.
QString OfficeCommonKey(int Version) {
  static const char* names[] = {"12.0", "14.0", "15.0", "16.0"};
  if (Version < 1 || Version > 4) return QString();
  return QStringLiteral("Software\\Microsoft\\Office\\%1\\Common").arg(QLatin1String(names[Version - 1]));
}

// ---------------------------------------------------------------------------
// Detection

int ReadOfficeUIThemeValue(TRegistry* Registry, const QString& KeyPath) {
  // -1 means the key is absent or cannot be opened; an existing key with a missing or unreadable
  // "UI Theme" gives 0.
  if (!Registry->KeyExists(KeyPath)) return -1;
  if (!Registry->OpenKeyReadOnly(KeyPath)) return -1;
  const int result = TextToInt(ValueAsText(Registry, QStringLiteral("UI Theme")), 0);
  Registry->CloseKey();
  return result;
}

int ReadOfficeThemeValue(TRegistry* Registry, const QString& KeyPath) {
  if (!Registry->KeyExists(KeyPath)) return -1;
  if (!Registry->OpenKeyReadOnly(KeyPath)) return -1;
  // Closes the key on every return after a successful open, including the -1 for a missing value
  // and an exception from ReadInteger.
  struct Closer {
    TRegistry* r;
    ~Closer() { r->CloseKey(); }
  } closer{Registry};
  if (!Registry->ValueExists(QStringLiteral("Theme"))) return -1;
  return Registry->ReadInteger(QStringLiteral("Theme"));
}

// -1 when the key or the value is missing; a value that is not a number gives 0.
int ReadAppsUseLightTheme(TRegistry* Registry, const QString& KeyPath) {
  if (!Registry->KeyExists(KeyPath)) return -1;
  if (!Registry->OpenKeyReadOnly(KeyPath)) return -1;
  int result = -1;
  if (Registry->ValueExists(QStringLiteral("AppsUseLightTheme")))
    result = TextToInt(ValueAsText(Registry, QStringLiteral("AppsUseLightTheme")), 0);
  Registry->CloseKey();
  return result;
}

TVDXStyle GetWindows10Style() {
  TRegistry registry(KEY_READ);
  registry.SetRootKey(HKEY_CURRENT_USER);
  // Only an explicit 0 selects the dark style; a missing key or value (-1) keeps tsWindows10.
  return ReadAppsUseLightTheme(&registry, kPersonalizeKey) == 0 ? tsOffice2019Black : tsWindows10;
}

// Major and Minor are left as passed when the true-version query is unavailable.
void GetTrueWindowsVersion(int& Major, int& Minor) {
  const TThemePlatformInfo& info = ThemePlatformInfo();
  if (!info.HasRtlGetVersion) return;
  Major = info.TrueMajor;
  Minor = info.TrueMinor;
}

// Classes: 1 for 6.1, 2 for 6.2 and 6.3, 3 for 6.4 and 10, 0 for anything else or a failed query.
// A reported 6.2 is replaced by the true version first, so reported 6.2 with true 10.0 gives 3.
int GetWindowsVersionClass() {
  const TThemePlatformInfo& info = ThemePlatformInfo();
  if (!info.VersionQueryOk) return 0;
  int major = info.ReportedMajor, minor = info.ReportedMinor;
  if (major == 6 && minor == 2) GetTrueWindowsVersion(major, minor);
  if (major == 6 && minor == 1) return 1;
  if (major == 6 && (minor == 2 || minor == 3)) return 2;
  if ((major == 6 && minor == 4) || major == 10) return 3;
  return 0;
}

bool IsWinXPOrLater() {
  const TThemePlatformInfo& info = ThemePlatformInfo();
  int major = info.ReportedMajor, minor = info.ReportedMinor;
  return major > 5 || (major == 5 && minor > 0);
}

// True from common-controls major version 6 on.
bool IsComCtl6() { return ThemePlatformInfo().ComCtlMajor > 5; }

int GetXPThemeColor() {
  if (!IsWinXPOrLater()) return 0;
  const TThemePlatformInfo& info = ThemePlatformInfo();
  if (!info.HasUxTheme) return 0;
  // A negative cached ThemeActive means unknown, so the live theme state is asked instead.
  const bool active = info.ThemeActive < 0 ? bool(IsThemeActive()) : info.ThemeActive != 0;
  if (!active || !IsComCtl6()) return 0;
  const QString& scheme = info.ColorSchemeName;
  if (scheme.isEmpty()) return 0;
  // The test is whether the literal contains the scheme name, so a scheme name that is part of it
  // (such as "Normal") matches too.
  if (QStringLiteral("NormalColor").contains(scheme, Qt::CaseSensitive)) return 1;
  if (QStringLiteral("HomeStead").contains(scheme, Qt::CaseSensitive)) return 2;
  if (QStringLiteral("Metallic").contains(scheme, Qt::CaseSensitive)) return 3;
  return 0;
}

// The highest index whose key exists. With 12.0 and 16.0 both present the result is 4; with none,
// or only 11.0, it is 0.
int GetOfficeVersion() {
  int result = 0;
  for (int i = 0; i < 5; ++i)
    if (TRegistryStore::Instance().KeyExists(HKEY_CURRENT_USER, kGeneralKeys[i])) result = i;
  return result;
}

// The newest Office release whose Common key exists decides (16.0, then 15.0, 14.0 and 12.0), then
// the XP colour scheme if asked for, and last the Windows version.
TVDXStyle DetectComponentStyle(bool AUseXPTheme) {
  TRegistry registry(KEY_READ);
  registry.SetRootKey(HKEY_CURRENT_USER);
  int v = ReadOfficeUIThemeValue(&registry, OfficeCommonKey(4));
  // 3 gives Gray, 4 gives Black, and every other value gives White, including the 0 of a missing
  // "UI Theme".
  if (v != -1) return v == 3 ? tsOffice2019Gray : v == 4 ? tsOffice2019Black : tsOffice2019White;
  v = ReadOfficeUIThemeValue(&registry, OfficeCommonKey(3));
  switch (v) {
    case -1: break;
    case 0: return tsOffice2013White;
    case 1: return tsOffice2013LightGray;
    case 2: return tsOffice2013Gray;
    // An existing key with an unlisted value stops the search with tsCustom instead of trying
    // older releases.
    default: return tsCustom;
  }
  v = ReadOfficeThemeValue(&registry, OfficeCommonKey(2));
  switch (v) {
    case -1: break;
    case 1: return tsOffice2010Blue;
    case 2: return tsOffice2010Silver;
    case 3: return tsOffice2010Black;
    default: return tsCustom;
  }
  v = ReadOfficeThemeValue(&registry, OfficeCommonKey(1));
  switch (v) {
    case -1: break;
    case 1: return tsOffice2007Luna;
    case 2: return tsOffice2007Silver;
    case 3: return tsOffice2007Obsidian;
    default: return tsCustom;
  }
  // XP colours map to the Office 2003 styles; no theme, or an unknown scheme, gives Classic.
  if (AUseXPTheme) {
    switch (GetXPThemeColor()) {
      case 1: return tsOffice2003Blue;
      case 2: return tsOffice2003Olive;
      case 3: return tsOffice2003Silver;
      default: return tsOffice2003Classic;
    }
  }
  // Class 0 (unknown) and class 1 (6.1) both give tsWindows7.
  switch (GetWindowsVersionClass()) {
    case 2: return tsWindows8;
    case 3: return GetWindows10Style();
    default: return tsWindows7;
  }
}

// ---------------------------------------------------------------------------
// Handle list

void THandleList::DeleteValue(HWND Handle) {
  // A handle that is not in the list is ignored.
  const int i = IndexOf(reinterpret_cast<void*>(Handle));
  if (i >= 0) Delete(i);
}

// ---------------------------------------------------------------------------
// Monitor thread

struct TRegMonitorShared {
  // Guards List, Wnd, Root and Key, which the monitor thread, Deliver and the notifier all reach.
  std::mutex Lock;
  THandleList List;
  HWND Wnd = nullptr;
  HKEY Root = HKEY_CURRENT_USER;
  QString Key;
  // It stays signalled until Execute resets it, so a change signalled before the wait is not lost.
  TEvent Event{true, false};
  // Set once the thread watches the key (or gave up).
  TEvent Armed{true, false};
  // Checked by the loop and by Deliver, so deliveries still queued after a stop send nothing.
  std::atomic<bool> Stopped{false};
  // Counts wake-ups, not changes: several changes made before the reset give one notice.
  std::atomic<int> Notices{0};

  // Rechecked right before each send, so a window removed by an earlier handler in the same
  // delivery is skipped.
  bool StillTarget(HWND h) {
    std::lock_guard<std::mutex> guard(Lock);
    return !Stopped.load() && (h == Wnd || List.HasValue(h));
  }

  // On the user-interface thread: one message to the notifier window, then
  // to each registered window, each looked up again right before its turn.
  static void Deliver(const std::shared_ptr<TRegMonitorShared>& self) {
    // Targets are copied under the lock and sent outside it, so a handler that registers or
    // unregisters a window does not block on the same std::mutex.
    std::vector<HWND> targets;
    HKEY root;
    std::u16string path;
    {
      std::lock_guard<std::mutex> guard(self->Lock);
      if (self->Stopped.load()) return;
      if (self->Wnd) targets.push_back(self->Wnd);
      for (int i = 0; i < self->List.Count(); ++i) targets.push_back(self->List.GetInteger(i));
      root = self->Root;
      // The path lives in this frame, so the LPARAM pointer is valid for each synchronous
      // SendMessage, and only during it.
      path = self->Key.toStdU16String();
    }
    for (HWND h : targets) {
      if (!self->StillTarget(h) || !IsWindow(h)) continue;
      CallGuarded([&] { SendMessage(h, WM_OFFICETHEMECHANGED, WPARAM(root), LPARAM(path.c_str())); });
    }
  }
};

// Created suspended. The shared part sits in a shared_ptr, so the notifier, queued deliveries and
// the subscription can outlive this self-freeing thread object.
TRegMonitorThread::TRegMonitorThread()
    : TThread(true), FShared(std::make_shared<TRegMonitorShared>()), FRegistry(std::make_unique<TRegistry>(KEY_READ)) {}

TRegMonitorThread::~TRegMonitorThread() = default;

// A filter of 0 is replaced with 15 and kept.
DWORD TRegMonitorThread::Filter() {
  if (FFilter == 0) FFilter = 15;
  return FFilter;
}

HWND TRegMonitorThread::Wnd() const {
  std::lock_guard<std::mutex> guard(FShared->Lock);
  return FShared->Wnd;
}

void TRegMonitorThread::SetWnd(HWND Value) {
  std::lock_guard<std::mutex> guard(FShared->Lock);
  FShared->Wnd = Value;
}

// Returned without locking: callers hold Lock() while they use the list.
THandleList* TRegMonitorThread::WinList() const { return &FShared->List; }
std::mutex& TRegMonitorThread::Lock() const { return FShared->Lock; }
int TRegMonitorThread::NoticeCount() const { return FShared->Notices.load(); }

// Signalling Event wakes the infinite wait so the loop sees the stop and ends.
void TRegMonitorThread::Stop() {
  Terminate();
  FShared->Stopped = true;
  FShared->Event.SetEvent();
}

// The guard sets Armed on every exit, including the throw below, so the notifier's constructor
// does not wait its full bound.
void TRegMonitorThread::Execute() {
  struct ArmedOnExit {
    TRegMonitorShared* s;
    ~ArmedOnExit() { s->Armed.SetEvent(); }
  } armedOnExit{FShared.get()};
  FRegistry->SetRootKey(FRootKey);
  if (!FRegistry->OpenKeyReadOnly(FKey))
    throw Exception(QStringLiteral("Unable to open registry key ") + FKey);
  // A local owner keeps the shared part alive for the whole loop.
  std::shared_ptr<TRegMonitorShared> shared = FShared;
  {
    std::lock_guard<std::mutex> guard(shared->Lock);
    shared->Root = FRootKey;
    shared->Key = FKey;
  }
  Filter();
  // The subtree is watched whatever WatchSub says.
  const int subscription = TRegistryStore::Instance().Subscribe(
      FRootKey, FKey, true, [weak = std::weak_ptr<TRegMonitorShared>(shared)](HKEY, const QString&) {
        if (auto s = weak.lock()) s->Event.SetEvent();
      });
  // Set only after subscribing, so any change made after the constructor's wait returns is caught.
  shared->Armed.SetEvent();
  while (!Terminated() && !shared->Stopped.load()) {
    if (shared->Event.WaitFor(INFINITE) != wrSignaled) continue;
    if (Terminated() || shared->Stopped.load()) break;
    // Reset before the notice goes out, so a change arriving meanwhile wakes
    // the thread again instead of being lost.
    shared->Event.ResetEvent();
    ++shared->Notices;
    // Deliver runs later on the user-interface thread; the lambda holds its own reference to the
    // shared part.
    TThread::Queue(nullptr, [shared] { TRegMonitorShared::Deliver(shared); });
  }
  TRegistryStore::Instance().Unsubscribe(subscription);
}

// ---------------------------------------------------------------------------
// Notifier window and notifier

TThemeNotifierWindow::TThemeNotifierWindow(TComponent* AOwner) : TWinControl(AOwner) {}

// The event is copied so the callable survives its own owner being freed; a freed window skips the
// default handling.
void TThemeNotifierWindow::WndProc(TMessage& Message) {
  if (Message.Msg == WM_OFFICETHEMECHANGED && OnOfficeThemeChange) {
    // The handler may free the notifier and with it this window.
    TComponentGuard alive(this);
    TNotifyEvent handler = OnOfficeThemeChange;
    handler(this);
    if (alive.Freed()) return;
  }
  TWinControl::WndProc(Message);
}

namespace {
// The notifier GetThemeNotifier hands out; its destructor clears this.
TThemeNotifier* SharedNotifier = nullptr;
}

// In design mode, or without an Office 12.0 to 16.0 key, there is no window or thread, FShared
// stays null, and the register calls do nothing.
TThemeNotifier::TThemeNotifier(TComponent* AOwner) : TComponent(AOwner) {
  if (ComponentState().Contains(csDesigning)) return;
  const int version = GetOfficeVersion();
  if (version < 1 || version > 4) return;
  auto* parent = dynamic_cast<TWinControl*>(AOwner);
  // The owner must be a windowed control to parent the hidden window.
  if (!parent) throw EInvalidCast(QStringLiteral("Invalid class typecast"));
  FWindow = new TThemeNotifierWindow(this);
  FWindow->SetVisible(false);
  FWindow->SetParent(parent);
  FWindow->OnOfficeThemeChange = [this](TObject* Sender) { OfficeThemeChanged(Sender); };
  FThread = new TRegMonitorThread();
  // Frees itself after Execute ends; the notifier keeps only the shared part.
  FThread->SetFreeOnTerminate(true);
  FThread->SetWnd(FWindow->Handle());
  FThread->SetFilter(4);
  FThread->SetKey(OfficeCommonKey(version));
  FThread->SetRootKey(HKEY_CURRENT_USER);
  FThread->SetWatchSub(true);
  FShared = FThread->Shared();
  FThread->AfterConstruction();
  FThread->Start();
  // A change made right after creation is reported: the thread watches the
  // key before the notifier is handed out (bounded, in case it cannot start).
  FShared->Armed.WaitFor(5000);
}

TThemeNotifier::~TThemeNotifier() {
  if (FShared) {
    // The thread frees itself once it woke; only the shared part is touched.
    FShared->Stopped = true;
    FShared->Event.SetEvent();
  }
  // Lets the next GetThemeNotifier call make a fresh notifier.
  if (SharedNotifier == this) SharedNotifier = nullptr;
}

// Duplicates are ignored, so each window gets one message per notice.
void TThemeNotifier::RegisterWindow(HWND Hwnd) {
  if (!FShared) return;
  std::lock_guard<std::mutex> guard(FShared->Lock);
  if (!FShared->List.HasValue(Hwnd)) FShared->List.Add(Hwnd);
}

void TThemeNotifier::UnRegisterWindow(HWND Hwnd) {
  if (!FShared) return;
  std::lock_guard<std::mutex> guard(FShared->Lock);
  FShared->List.DeleteValue(Hwnd);
}

int TThemeNotifier::RegisteredCount() const {
  if (!FShared) return 0;
  std::lock_guard<std::mutex> guard(FShared->Lock);
  return FShared->List.Count();
}

void TThemeNotifier::OfficeThemeChanged(TObject*) {
  if (!OnOfficeThemeChange) return;
  // A copy: the handler may free this notifier, and its event with it.
  TNotifyEvent handler = OnOfficeThemeChange;
  handler(this);
}

// Made once, owned by the main form when its handle exists, else by AComponent; later calls return
// it whatever they pass. If the constructor throws, nothing is stored.
TThemeNotifier* GetThemeNotifier(TComponent* AComponent) {
  if (!SharedNotifier) {
    TComponent* owner = AComponent;
    if (Application && Application->MainForm() && Application->MainForm()->HandleAllocated())
      owner = Application->MainForm();
    SharedNotifier = new TThemeNotifier(owner);
  }
  return SharedNotifier;
}
