// Loader entry points, environments and the per-folder engine profiles.

#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMetaObject>
#include <QStandardPaths>
#include <QThread>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QBuffer>
#include <QUuid>
#include <qtwebenginecoreglobal.h>
#include <set>

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/ProcessStart.h"
#include "platform/webview2/WebView2Internal.h"

namespace webview2 {

// Creates browser environments over Qt WebEngine: it checks that the engine's helper process can
// be found, prepares a user-data folder, and shares one Profile (an engine profile plus a handler
// for the private document scheme) per canonical folder through a registry of weak pointers. An
// environment keeps its Profile alive and passes it to every controller it creates, and its
// completion handler is posted to the event loop. Live views and profiles sit in static sets so a
// post routine can delete them before the engine shuts down. The document scheme has to be
// registered before the engine starts, which a process preparation step does. Exceptions from
// handlers go to a settable handler, or else to the application's.
std::set<ViewHost*>& LiveViews() {
  static std::set<ViewHost*> views;
  return views;
}

namespace {

// A Profile is inserted when constructed and erased when destroyed; the shutdown routine releases
// any still listed.
std::set<Profile*>& LiveProfiles() {
  static std::set<Profile*> profiles;
  return profiles;
}

// Keyed by canonical folder path. Weak pointers let a Profile die with its last environment or
// view; the entry is then dropped, or replaced by the next acquire.
std::map<QString, std::weak_ptr<Profile>>& ProfileRegistry() {
  static std::map<QString, std::weak_ptr<Profile>> registry;
  return registry;
}

// The engine must not outlive the application object: views and profiles
// still alive when it goes are deleted first, in that order.
void ShutdownEngineObjects() {
  // Iterates a copy so the set may change while the views are destroyed.
  const std::set<ViewHost*> views = LiveViews();
  for (ViewHost* view : views) view->Destroy();
  for (Profile* profile : LiveProfiles()) profile->Release();
}

void EnsureShutdownRoutine() {
  // Added after the engine's own start-up, so it runs before the engine's
  // own clean-up (later routines run first).
  static bool added = false;
  if (!added) {
    qAddPostRoutine(ShutdownEngineObjects);
    added = true;
  }
}

// canonicalFilePath is empty for a path that does not exist, so a folder not yet created still
// gets a key, the absolute path, which may keep symbolic links.
QString Canonical(const QString& folder) {
  const QFileInfo info(folder);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

QString HelperProcessPath(const QString& runtimeFolder) {
  // When set, the environment variable names the helper executable itself; otherwise it is looked
  // for inside the runtime folder.
  const QByteArray explicitPath = qgetenv("QTWEBENGINEPROCESS_PATH");
  if (!explicitPath.isEmpty()) return QString::fromLocal8Bit(explicitPath);
  return runtimeFolder + QStringLiteral("/QtWebEngineProcess");
}

bool IsRuntimeFolder(const QString& folder) {
  // An empty folder means the default runtime; any other folder must resolve to the same path as
  // the runtime folder, so no second runtime can be chosen.
  if (folder.isEmpty()) return true;
  return Canonical(folder) == Canonical(CoreWebView2RuntimeFolder());
}

class CoreWebView2Environment : public ICoreWebView2Environment {
 public:
  // Holding the profile keeps the engine profile alive as long as this environment or any
  // controller made from it.
  explicit CoreWebView2Environment(std::shared_ptr<Profile> profile) : profile_(std::move(profile)) {}

  HRESULT CreateCoreWebView2Controller(QWidget* parentWindow,
                                       ICoreWebView2CreateCoreWebView2ControllerCompletedHandler handler) override {
    if (!handler) return E_POINTER;
    if (!parentWindow) return E_INVALIDARG;
    // Widgets and engine objects may only be made on the application's thread.
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) return RPC_E_WRONG_THREAD;
    // The controller reaches the handler later, once the view's first page has loaded.
    CreateController(profile_, parentWindow, std::move(handler));
    return S_OK;
  }
  HRESULT get_BrowserVersionString(QString* versionInfo) override {
    if (!versionInfo) return E_POINTER;
    *versionInfo = QString::fromLatin1(qWebEngineChromiumVersion());
    return S_OK;
  }
  HRESULT get_UserDataFolder(QString* value) override {
    if (!value) return E_POINTER;
    *value = profile_->Folder();
    return S_OK;
  }

 private:
  std::shared_ptr<Profile> profile_;
};

}  // namespace

bool DocumentSchemeRegistered() {
  // schemeByName gives an unnamed scheme when none of that name is registered, so the name
  // comparison tells whether registration happened.
  return QWebEngineUrlScheme::schemeByName(kDocumentScheme).name() == kDocumentScheme;
}

void DocumentSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  // The scheme has path syntax, so for "scheme:token" the path is the token Add returned; unknown
  // or removed tokens fail as not found.
  const auto found = documents_.find(job->requestUrl().path());
  if (found == documents_.end()) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  // The buffer is parented to the job and goes with it; the document stays in the map, so a reload
  // is served again until Remove.
  auto* body = new QBuffer(job);
  body->setData(found->second);
  body->open(QIODevice::ReadOnly);
  job->reply("text/html;charset=utf-8", body);
}

QString DocumentSchemeHandler::Add(const QByteArray& html) {
  // A fresh 32-hex-digit id per call, so each added document gets its own key.
  const QString token = QUuid::createUuid().toString(QUuid::Id128);
  documents_[token] = html;
  return token;
}

void DocumentSchemeHandler::Remove(const QString& token) { documents_.erase(token); }

Profile::Profile(const QString& folder) : folder_(folder) {
  // The storage name only has to be unique per folder; the folder itself is
  // set explicitly below.
  const QString name = QStringLiteral("tf-") + QString::fromLatin1(QCryptographicHash::hash(
                                                   folder.toUtf8(), QCryptographicHash::Sha256)
                                                   .toHex()
                                                   .left(24));
  // The handler below is parented to the engine profile, so deleting the engine deletes it too.
  engine_ = new QWebEngineProfile(name);
  engine_->setPersistentStoragePath(folder);
  engine_->setCachePath(folder + QStringLiteral("/Cache"));
  // Without the registered scheme no handler is installed, and NavigateToString then refuses pages
  // too long for a data URL.
  if (DocumentSchemeRegistered()) {
    documents_ = new DocumentSchemeHandler(engine_);
    engine_->installUrlSchemeHandler(kDocumentScheme, documents_);
  }
  LiveProfiles().insert(this);
  EnsureShutdownRoutine();
}

Profile::~Profile() {
  LiveProfiles().erase(this);
  auto& registry = ProfileRegistry();
  const auto found = registry.find(folder_);
  // While this Profile is being destroyed its own weak pointer is already expired; a live entry
  // means the folder has a newer Profile, which must stay.
  if (found != registry.end() && found->second.expired()) registry.erase(found);
  Release();
}

// Called from the shutdown routine as well as from the destructor.
void Profile::Release() { delete engine_.data(); }

std::shared_ptr<Profile> AcquireProfile(const QString& folder) {
  auto& registry = ProfileRegistry();
  if (auto found = registry.find(folder); found != registry.end())
    if (auto profile = found->second.lock()) return profile;
  // A new Profile also takes the place of an expired entry for the same folder.
  auto profile = std::make_shared<Profile>(folder);
  registry[folder] = profile;
  return profile;
}

}  // namespace webview2

using namespace webview2;

HRESULT CoreWebView2EnvironmentOptions::get_Language(QString* value) {
  if (!value) return E_POINTER;
  *value = language_;
  return S_OK;
}

HRESULT CoreWebView2EnvironmentOptions::put_Language(const QString& value) {
  // Only stored; it takes effect when an environment is created with these options.
  language_ = value;
  return S_OK;
}

void RegisterCoreWebView2Schemes() {
  // A second call changes nothing once the scheme is registered.
  if (DocumentSchemeRegistered()) return;
  QWebEngineUrlScheme scheme(kDocumentScheme);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
  // Local: pages from the network cannot load these documents.
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme);
  QWebEngineUrlScheme::registerScheme(scheme);
}

namespace {
// A process that runs the engine registers the document scheme as it is
// prepared (PrepareProcess with Engine set).
const bool kSchemesOnPreparation = AddProcessPreparation([](const TProcessOptions&) { RegisterCoreWebView2Schemes(); });
}  // namespace

QString CoreWebView2RuntimeFolder() {
  const QByteArray explicitPath = qgetenv("QTWEBENGINEPROCESS_PATH");
  if (!explicitPath.isEmpty()) return QFileInfo(QString::fromLocal8Bit(explicitPath)).absolutePath();
  // Qt's directory for its helper executables.
  return QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath);
}

bool IsCoreWebView2RuntimeAvailable() {
  const QFileInfo helper(HelperProcessPath(CoreWebView2RuntimeFolder()));
  return helper.isFile() && helper.isExecutable();
}

HRESULT GetAvailableCoreWebView2BrowserVersionString(const QString& browserExecutableFolder, QString* versionInfo) {
  if (!versionInfo) return E_POINTER;
  // Cleared first, so every failure leaves an empty string.
  versionInfo->clear();
  if (!IsRuntimeFolder(browserExecutableFolder) || !IsCoreWebView2RuntimeAvailable())
    return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  *versionInfo = QString::fromLatin1(qWebEngineChromiumVersion());
  return S_OK;
}

HRESULT CreateCoreWebView2EnvironmentWithOptions(
    const QString& browserExecutableFolder, const QString& userDataFolder,
    ICoreWebView2EnvironmentOptions* environmentOptions,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler environmentCreatedHandler) {
  if (!environmentCreatedHandler) return E_POINTER;
  // The views are widgets, so a QApplication is needed, not just a core application.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  if (QThread::currentThread() != QCoreApplication::instance()->thread()) return RPC_E_WRONG_THREAD;
  if (!IsRuntimeFolder(browserExecutableFolder) || !IsCoreWebView2RuntimeAvailable())
    return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);

  QString folder = userDataFolder;
  // Example: an empty userDataFolder becomes the application's local data location plus
  // "/WebView2", which is then cleaned and made absolute.
  if (folder.isEmpty())
    folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/WebView2");
  folder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  if (!QFileInfo(folder).isDir()) {
    // Permissions are set only on a folder created here; an existing folder keeps its own.
    if (!QDir().mkpath(folder)) return E_ACCESSDENIED;
    // The folder holds cookies and the cache: owner only.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  const QFileInfo info(folder);
  if (!info.isDir() || !info.isWritable()) return E_ACCESSDENIED;

  // The canonical path is the registry key, so two spellings of one folder share a profile and its
  // engine storage.
  auto profile = AcquireProfile(Canonical(folder));
  if (environmentOptions) {
    QString language;
    // The language becomes the profile's Accept-Language, so it applies to every view over this
    // folder, including views made earlier.
    if (SUCCEEDED(environmentOptions->get_Language(&language)) && !language.isEmpty())
      profile->Engine()->setHttpAcceptLanguage(language);
  }
  auto environment = std::make_shared<CoreWebView2Environment>(std::move(profile));
  // The handler runs from the event loop after this function has returned S_OK.
  PostToEventLoop([handler = std::move(environmentCreatedHandler), environment] { handler(S_OK, environment); });
  return S_OK;
}

HRESULT CreateCoreWebView2Environment(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler environmentCreatedHandler) {
  return CreateCoreWebView2EnvironmentWithOptions(QString(), QString(), nullptr, std::move(environmentCreatedHandler));
}

namespace {
std::function<void(std::exception_ptr)>& ExceptionHandler() {
  static std::function<void(std::exception_ptr)> handler;
  return handler;
}
}  // namespace

void SetCoreWebView2ExceptionHandler(std::function<void(std::exception_ptr)> handler) {
  ExceptionHandler() = std::move(handler);
}

void webview2::ReportHandlerException(std::exception_ptr exception) {
  // A handler set through SetCoreWebView2ExceptionHandler takes the exception; otherwise the
  // application's own handling does.
  if (const auto& handler = ExceptionHandler()) {
    handler(exception);
    return;
  }
  ApplicationHandleException(exception);
}
