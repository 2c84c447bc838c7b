/*
 * Lets page scripts reach host objects and runs the engine-backed browser for a web control.
 * TKitObjectDispatch gives a host object's published properties and named child components to
 * scripts by dispatch ID; every dispatch made from a root shares one alive flag, so freeing the
 * root cuts off all of them. The KitWebBrowserWin namespace holds process-wide state: the engine
 * entry points set by Startup and cleared by Shutdown, the chosen runtime folder, the private temp
 * folder and the registry of cache folders in use. TKitWinWebBrowser calls Initialize, which
 * starts the environment and then pumps messages in WaitForController until EnvironmentCompleted
 * and ControllerCompleted have produced the controller and view, wired the engine events and
 * published the bridges. Every engine callback captures the browser's alive flag and does nothing
 * once the browser is destroyed. DeInitialize releases the engine objects before it deletes the
 * cache folder.
 */
#include "browser/KitWebBrowser.Win.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <chrono>
#include <filesystem>
#include <thread>

#include "browser/KitWebBrowserGuard.h"
#include "foundation/KitUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"

namespace {

using KitWebBrowserGuard::Guarded;

}  // namespace

// ---------------------------------------------------------------------------
// TKitObjectDispatch

TKitObjectDispatch::TKitObjectDispatch(TObject* AInstance, bool Owned)
    : TKitObjectDispatch(AInstance, Owned, std::make_shared<bool>(true)) {}

namespace {

// Told when the watched component dies; the dispatch then no longer reaches it.
class TDispatchFreeWatch : public TComponent {
 public:
  // The watch has no owner component; FreeNotification makes the watched component call
  // Notification with opRemove when it is freed.
  explicit TDispatchFreeWatch(TComponent* AWatched) : TComponent(nullptr), FWatched(AWatched) {
    FreeNotification(AWatched);
  }
  // After opRemove FWatched is null, so a component that has already been freed is never asked to
  // drop the notification.
  ~TDispatchFreeWatch() override {
    if (FWatched) RemoveFreeNotification(FWatched);
  }
  bool Gone() const { return FWatched == nullptr; }

 protected:
  // Only the removal of the watched component matters; notifications about any other component
  // change nothing.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FWatched) FWatched = nullptr;
  }

 private:
  TComponent* FWatched;
};

}  // namespace

// AAlive is shared with the dispatch this one came from, so clearing it in FreeInstance stops
// every related dispatch at once. Only instances the dispatch does not own get a free watch,
// because an owned instance is deleted only by the dispatch itself.
TKitObjectDispatch::TKitObjectDispatch(TObject* AInstance, bool Owned, std::shared_ptr<bool> AAlive)
    : FInstance(AInstance), FOwned(Owned), FAlive(std::move(AAlive)) {
  // A page may keep the dispatch of a component that the host frees later.
  if (auto* component = dynamic_cast<TComponent*>(FInstance); component && !FOwned)
    FFreeWatch = std::make_unique<TDispatchFreeWatch>(component);
}

// FreeInstance also clears the shared alive flag, so destroying an owning dispatch makes every
// child dispatch created from it unreachable.
TKitObjectDispatch::~TKitObjectDispatch() {
  if (FOwned) FreeInstance();
}

// Unreachable once the shared flag is cleared, the instance pointer is null, or a watched
// component has been freed; an object that is not a component has no watch and depends only on the
// flag and the pointer.
bool TKitObjectDispatch::Reachable() const {
  if (!*FAlive || !FInstance) return false;
  return !FFreeWatch || !static_cast<const TDispatchFreeWatch*>(FFreeWatch.get())->Gone();
}

// The shared flag is cleared before anything else, so this also cuts off dispatches that do not
// own the object. FOwned is reset before the delete, so a second call or the destructor cannot
// delete the object again.
void TKitObjectDispatch::FreeInstance() {
  *FAlive = false;
  if (FOwned) {
    FOwned = false;
    delete FInstance;  // the dispatch was given the object to own
  }
  FInstance = nullptr;
}

// A child dispatch never owns its object and shares this dispatch's alive flag, so it stops
// working as soon as the root's instance is freed.
std::shared_ptr<TKitObjectDispatch> TKitObjectDispatch::GetObjectDispatch(TObject* AInstance) {
  return std::shared_ptr<TKitObjectDispatch>(new TKitObjectDispatch(AInstance, false, FAlive));
}

// Resolves AName first as a published property, returning its info with AInstance set. If there is
// none, it tries a child component of that name and returns null with AInstance set and AIndex
// holding the child's index. If neither exists it returns null with AInstance null and AIndex -1,
// so the caller can tell the three outcomes apart.
const TPropInfo* TKitObjectDispatch::GetPropInfo(const QString& AName, TObject*& AInstance, int32_t& AIndex) {
  AIndex = -1;
  AInstance = nullptr;
  if (!Reachable()) return nullptr;
  if (const TPropInfo* info = ::GetPropInfo(FInstance, AName)) {
    AInstance = FInstance;
    return info;
  }
  if (!Reachable()) return nullptr;
  if (auto* component = dynamic_cast<TComponent*>(FInstance))
    if (TComponent* child = component->FindComponent(AName)) {
      AInstance = FInstance;
      AIndex = child->ComponentIndex();
    }
  return nullptr;
}

// Reuses the entry for the same property info, or for the same child name compared without case,
// and otherwise appends a new entry. The search runs from the newest entry down. IDs are the entry
// index plus 100, which Invoke subtracts, so the first entry is 100 and the third is 102.
int TKitObjectDispatch::AllocDispID(TDispatchKind AKind, const TPropInfo* APropInfo, int32_t AIndex,
                                    TObject* AInstance, const QString& AName) {
  for (int i = FDispatchInfoCount - 1; i >= 0; --i) {
    const TDispatchInfo& info = FDispatchInfos[size_t(i)];
    if (info.Kind != AKind) continue;
    if ((AKind == dkProperty && info.PropInfo == APropInfo) ||
        (AKind == dkSubComponent && info.Name.compare(AName, Qt::CaseInsensitive) == 0))
      return i + 100;
  }
  // The table grows ten slots at a time; FDispatchInfoCount counts the slots in use. For example,
  // a count of 10 in a table of size 10 grows the table to 20.
  if (size_t(FDispatchInfoCount) == FDispatchInfos.size()) FDispatchInfos.resize(FDispatchInfos.size() + 10);
  TDispatchInfo& info = FDispatchInfos[size_t(FDispatchInfoCount)];
  info.Instance = AInstance;
  info.Kind = AKind;
  info.PropInfo = APropInfo;
  info.Index = AIndex;
  info.Name = AName;
  return FDispatchInfoCount++ + 100;
}

// Only the first name is resolved; every other slot keeps DISPID_UNKNOWN. Nothing is resolved once
// the shared alive flag is cleared.
HRESULT TKitObjectDispatch::GetIDsOfNames(const QStringList& Names, QList<DISPID>* DispIDs) {
  if (!DispIDs) return E_POINTER;
  DispIDs->clear();
  for (qsizetype i = 0; i < Names.size(); ++i) DispIDs->append(DISPID_UNKNOWN);
  if (Names.isEmpty() || !*FAlive) return DISP_E_UNKNOWNNAME;
  if (GetMethodInfo(Names.front())) return DISP_E_UNKNOWNNAME;  // no method is ever exposed
  TObject* instance = nullptr;
  int32_t index = -1;
  const TPropInfo* info = GetPropInfo(Names.front(), instance, index);
  if (info) {
    (*DispIDs)[0] = AllocDispID(dkProperty, info, -1, instance);
    return S_OK;
  }
  // A child component entry keeps its name, so Invoke finds the child again by name.
  if (instance && index >= 0) {
    (*DispIDs)[0] = AllocDispID(dkSubComponent, nullptr, index, instance, Names.front());
    return S_OK;
  }
  return DISP_E_UNKNOWNNAME;
}

// A null VarResult is allowed; a get then writes into a local variant that is thrown away. An ID
// of 100 addresses entry 0.
HRESULT TKitObjectDispatch::Invoke(DISPID DispID, WORD Flags, DISPPARAMS* Params, QVariant* VarResult,
                                   EXCEPINFO* ExcepInfo, UINT* ArgErr) {
  QVariant local;
  QVariant* result = VarResult ? VarResult : &local;
  const int index = DispID - 100;
  // Once the root has freed its object nothing of it may be reached.
  if (!Reachable() || index < 0 || index >= FDispatchInfoCount) return DISP_E_MEMBERNOTFOUND;
  // The entry is copied, so it does not depend on the table's storage if the table grows during
  // the property code.
  const TDispatchInfo info = FDispatchInfos[size_t(index)];
  try {
    if (info.Kind == dkProperty) {
      // A put needs exactly one named argument, DISPID_PROPERTYPUT, plus a value; any other shape
      // is reported as an unknown member.
      if (Flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        if (!Params || Params->rgdispidNamedArgs.size() != 1 ||
            Params->rgdispidNamedArgs.front() != DISPID_PROPERTYPUT || Params->rgvarg.isEmpty())
          return DISP_E_MEMBERNOTFOUND;
        const QVariant& value = Params->rgvarg.front();
        // An object property accepts only a dispatch of this class whose alive flag is still set,
        // and receives that dispatch's instance. Any other dispatch raises EConvertError, which
        // the handler below turns into DISP_E_EXCEPTION.
        if (info.PropInfo->Kind() == tkClass && value.metaType() == QMetaType::fromType<std::shared_ptr<IDispatch>>()) {
          auto dispatch = std::dynamic_pointer_cast<TKitObjectDispatch>(value.value<std::shared_ptr<IDispatch>>());
          if (!dispatch || !dispatch->Alive()) throw EConvertError(QStringLiteral("Invalid variant type conversion"));
          SetObjectProp(info.Instance, info.PropInfo, dispatch->Instance());
        } else {
          // Every other value goes through the type information's variant conversion.
          SetPropValue(info.Instance, info.PropInfo, value);
        }
        return S_OK;
      }
      // A get takes no positional arguments.
      if (Params && !Params->rgvarg.isEmpty()) return DISP_E_BADPARAMCOUNT;
      // An object value comes back as a child dispatch that shares this root's alive flag; a null
      // object comes back as an empty variant.
      if (info.PropInfo->Kind() == tkClass) {
        TObject* object = GetObjectProp(info.Instance, info.PropInfo);
        *result = object ? QVariant::fromValue(std::shared_ptr<IDispatch>(GetObjectDispatch(object))) : QVariant();
      } else {
        *result = GetPropValue(info.Instance, info.PropInfo, true);
      }
      return S_OK;
    }
    // The child is looked up by name on every call, so a child freed after GetIDsOfNames is
    // reported missing rather than reached.
    if (info.Kind == dkSubComponent) {
      auto* owner = dynamic_cast<TComponent*>(info.Instance);
      TComponent* child = owner ? owner->FindComponent(info.Name) : nullptr;
      if (!child) return DISP_E_MEMBERNOTFOUND;  // freed since the name was resolved
      *result = QVariant::fromValue(std::shared_ptr<IDispatch>(GetObjectDispatch(child)));
      return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  } catch (...) {
    if (ExcepInfo) {
      *ExcepInfo = EXCEPINFO();
      ExcepInfo->bstrSource = QStringLiteral("TKitObjectDispatch");
      try {
        throw;
      } catch (const Exception& e) {
        ExcepInfo->bstrDescription = e.Message();
      } catch (...) {
      }
      ExcepInfo->scode = E_FAIL;
    }
    if (ArgErr) *ArgErr = 0;
    return DISP_E_EXCEPTION;
  }
}

// ---------------------------------------------------------------------------
// TCoreWebView2RemoteObject

TF_PUBLISHED(TKitWinWebBrowserCachedFolderItem, TObject) {
  using F = TKitWinWebBrowserCachedFolderItem;
  // Folder is published read-only.
  return TPublished<F>().String("Folder", &F::Folder);
}

// ObjectMessage is published with a setter, so a script that writes it through the host object
// runs SetObjectMessage.
TF_PUBLISHED(TCoreWebView2RemoteObject, TPersistent) {
  return TPublished<TCoreWebView2RemoteObject>().String("ObjectMessage", &TCoreWebView2RemoteObject::ObjectMessage,
                                                        &TCoreWebView2RemoteObject::SetObjectMessage);
}

// Stores the message, makes it the browser's URL, and raises the control's BeforeNavigate with the
// message as URL. When the browser or its control is gone, only the stored text changes. The
// Cancel answer is not read afterwards.
void TCoreWebView2RemoteObject::SetObjectMessage(const QString& AValue) {
  FObjectMessage = AValue;
  TKitCustomWebBrowserBeforeNavigateParams params;
  params.URL = AValue;
  params.Cancel = false;
  TKitCustomWebBrowser* control = FWebBrowser ? FWebBrowser->WebControl() : nullptr;
  if (!control) return;
  FWebBrowser->FURL = AValue;
  Guarded(control, [&] { control->BeforeNavigate(params); });
}

// ---------------------------------------------------------------------------
// Process state

namespace KitWebBrowserWin {

// RuntimeFolder, when set, is used as the runtime folder ahead of any other choice.
QString LoaderFolder;
QString RuntimeFolder;
bool SuppressInitMessages = false;
bool LoaderLoaded = false;
// Set by Startup when the installed engine reports its version. While it is non-empty,
// ChooseRuntimeFolder returns an empty folder, which leaves the choice to the engine.
QString AvailableBrowserVersion;
// The runtime copy made by ChooseRuntimeFolder, reused while the folder still exists.
QString CopiedRuntimeFolder;
// These entry points are set only by Startup and cleared by Shutdown. Initialize needs
// CreateCoreWebView2EnvironmentWithOptionsProc.
TCreateEnvironmentProc CreateCoreWebView2EnvironmentProc = nullptr;
TCreateEnvironmentProc CreateCoreWebView2EnvironmentWithOptionsProc = nullptr;
TBrowserVersionProc GetAvailableCoreWebView2BrowserVersionStringProc = nullptr;

namespace {
// The list sits behind a pointer so that Shutdown can destroy it and UnregisterCachedFolder can
// see from the null pointer that the unit has ended; CachedFolders creates it again on demand.
std::unique_ptr<std::vector<std::unique_ptr<TKitWinWebBrowserCachedFolderItem>>>& CachedFolderSlot() {
  static std::unique_ptr<std::vector<std::unique_ptr<TKitWinWebBrowserCachedFolderItem>>> list;
  return list;
}

std::shared_ptr<IKitWebBrowserService>& ServiceSlot() {
  static std::shared_ptr<IKitWebBrowserService> service;
  return service;
}

// Behaves as the options variant but always passes null options.
HRESULT CreateWithDefaults(const QString& AFolder, const QString& AUserData, ICoreWebView2EnvironmentOptions*,
                           ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler AHandler) {
  return CreateCoreWebView2EnvironmentWithOptions(AFolder, AUserData, nullptr, std::move(AHandler));
}

// Runs the program with standard output and error merged and returns all of it as local 8-bit
// text. The result is empty when the program has not started within 5 seconds; after at most 30
// seconds of waiting, whatever has been written so far is read.
QString DefaultRunHiddenCommand(const QString& AProgram, const QStringList& AArguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(AProgram, AArguments, QIODevice::ReadOnly);
  if (!process.waitForStarted(5000)) return QString();
  process.closeWriteChannel();
  process.waitForFinished(30000);
  return QString::fromLocal8Bit(process.readAll());
}

// The unit's start-up and end, around the program.
struct TUnitLife {
  // A static object of this translation unit: its construction runs Startup and its destruction at
  // program end runs Shutdown.
  TUnitLife() { Startup(); }
  ~TUnitLife() { Shutdown(); }
};
const TUnitLife kUnitLife;
}  // namespace

std::vector<std::unique_ptr<TKitWinWebBrowserCachedFolderItem>>& CachedFolders() {
  auto& slot = CachedFolderSlot();
  if (!slot) slot = std::make_unique<std::vector<std::unique_ptr<TKitWinWebBrowserCachedFolderItem>>>();
  return *slot;
}

std::function<QString()> ProgramFilesX86Folder = [] { return QString(); };
std::function<QString(const QString&, const QStringList&)> RunHiddenCommand = DefaultRunHiddenCommand;

// Startup can run more than once: LoaderLoaded guards the engine set-up, and the service is added
// only when none is registered yet.
void Startup() {
  (void)kUnitLife;
  CachedFolders();
  if (!LoaderLoaded) {
    // The engine is linked in; it counts as loaded when its helper process
    // is there to run.
    if (IsCoreWebView2RuntimeAvailable()) {
      LoaderLoaded = true;
      CreateCoreWebView2EnvironmentProc = CreateWithDefaults;
      CreateCoreWebView2EnvironmentWithOptionsProc = CreateCoreWebView2EnvironmentWithOptions;
      GetAvailableCoreWebView2BrowserVersionStringProc = GetAvailableCoreWebView2BrowserVersionString;
      QString version;
      // The version is kept only when the query answers S_OK.
      if (GetAvailableCoreWebView2BrowserVersionStringProc(QString(), &version) == S_OK) AvailableBrowserVersion = version;
    }
  }
  // An already registered browser service, whether from an earlier call or from elsewhere, is
  // kept.
  if (TKitWebBrowserPlatformServices* registry = TKitWebBrowserPlatformServices::Current())
    if (!registry->SupportsPlatformService(IKitWebBrowserService::IID)) {
      ServiceSlot() = std::make_shared<TKitWinWebBrowserService>();
      registry->AddPlatformService(IKitWebBrowserService::IID, ServiceSlot());
    }
}

// Undoes Startup. Dropping the folder list makes later UnregisterCachedFolder calls return at
// once. Clearing the entry points makes Initialize report instead of starting the engine.
void Shutdown() {
  if (TKitWebBrowserPlatformServices* registry = TKitWebBrowserPlatformServices::Current())
    registry->RemovePlatformService(IKitWebBrowserService::IID);
  TKitWebBrowserPlatformServices::Shutdown();
  CachedFolderSlot().reset();
  LoaderLoaded = false;
  CreateCoreWebView2EnvironmentProc = nullptr;
  CreateCoreWebView2EnvironmentWithOptionsProc = nullptr;
  GetAvailableCoreWebView2BrowserVersionStringProc = nullptr;
  LoaderFolder.clear();
  RuntimeFolder.clear();
  AvailableBrowserVersion.clear();
  ServiceSlot().reset();
}

// Appends '/' unless the text is empty or already ends with one: "" stays "", and "a" becomes
// "a/".
QString AddBackslash(const QString& AValue) {
  if (AValue.isEmpty() || AValue.endsWith(QLatin1Char('/'))) return AValue;
  return AValue + QLatin1Char('/');
}

// Both steps report into error, which is not read, so this never throws. An existing file in the
// target is overwritten.
void CopyFolderTree(const QString& ASource, const QString& ATarget) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::create_directories(ATarget.toStdString(), error);
  fs::copy(ASource.toStdString(), ATarget.toStdString(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
}

// Order of choice: an explicit RuntimeFolder, then an empty result when the installed engine
// reported a version, then an earlier copy that still exists, then a copy of the browser's
// versioned folder found under the 32-bit program files folder. An empty result leaves the runtime
// to the engine.
QString ChooseRuntimeFolder() {
  if (!RuntimeFolder.isEmpty()) return RuntimeFolder;
  if (!AvailableBrowserVersion.isEmpty()) return QString();
  if (!CopiedRuntimeFolder.isEmpty() && QFileInfo(CopiedRuntimeFolder).isDir()) return CopiedRuntimeFolder;
  // ProgramFilesX86Folder returns an empty text unless it is replaced, and in that case the search
  // ends here.
  const QString programFiles = ProgramFilesX86Folder ? ProgramFilesX86Folder() : QString();
  if (programFiles.isEmpty()) return QString();
  const QString folder = AddBackslash(programFiles) + QStringLiteral("Microsoft/Edge/Application/");
  const QString exe = folder + QStringLiteral("msedge.exe");
  if (!QFileInfo(folder).isDir() || !QFileInfo::exists(exe)) return QString();
  // The path goes as one argument, never through a shell.
  QString doubled = QDir::toNativeSeparators(exe);
  // Each backslash is doubled for the quoted name in the query, so C:\x\a.exe becomes
  // C:\\x\\a.exe.
  doubled.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  QString output = RunHiddenCommand ? RunHiddenCommand(QStringLiteral("wmic.exe"),
                                                       {QStringLiteral("DATAFILE"), QStringLiteral("WHERE"),
                                                        QStringLiteral("NAME='%1'").arg(doubled), QStringLiteral("GET"),
                                                        QStringLiteral("Version"), QStringLiteral("/value")})
                                    : QString();
  output = output.trimmed();
  if (!output.contains(QLatin1String("Version="))) return QString();
  const QString version = output.remove(QLatin1String("Version=")).trimmed();
  // A version with '/' or ".." is refused, so neither the source nor the target can leave its
  // parent folder.
  if (version.isEmpty() || version.contains(QLatin1Char('/')) || version.contains(QLatin1String(".."))) return QString();
  const QString source = folder + version;
  const QString target = PrivateTempPath() + QStringLiteral("Microsoft Edge ") + version;
  // An existing target is reused as it is, without copying again.
  if (!QFileInfo::exists(target)) CopyFolderTree(source, target);
  CopiedRuntimeFolder = target;
  return target;
}

namespace {
// A folder of ours: a real directory (no link) owned by this user, made
// private.
bool OwnPrivateFolder(const QString& AFolder) {
  const QByteArray path = QFile::encodeName(AFolder);
  // The folder is created with owner-only access if missing; an existing one is then checked
  // instead.
  if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  // lstat reports a symbolic link as a link, so the directory test below refuses a link even when
  // it points to a directory.
  if (::lstat(path.constData(), &info) != 0) return false;
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return false;
  // Permissions are changed only when they are not exactly owner read, write and execute.
  if ((info.st_mode & 0777) != 0700 && ::chmod(path.constData(), 0700) != 0) return false;
  return true;
}
}  // namespace

// The result is cached, but it is checked again on each call and rebuilt if it is no longer a
// directory. The folder name carries the effective user ID, so each user gets a separate folder,
// and the result ends in '/'.
QString PrivateTempPath() {
  static QString path;
  if (!path.isEmpty() && QFileInfo(path).isDir()) return path;
  const QString base = QDir::tempPath();
  QString folder = base + QStringLiteral("/tallowfinch-%1").arg(::geteuid());
  if (!OwnPrivateFolder(folder)) {
    // Somebody else holds the name: use the user's own cache location.
    folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/tallowfinch-temp");
    // mkdir creates only the last level, so the parent folders are made first.
    QDir().mkpath(QFileInfo(folder).absolutePath());
    OwnPrivateFolder(folder);
  }
  path = AddBackslash(folder);
  return path;
}

// Removes the final extension from the file name: "player.v2.exe" has extension ".exe" and gives
// "player.v2", and a name without a dot is returned unchanged.
QString CacheExecutableName(const QString& AExeFileName) {
  const QString name = QFileInfo(AExeFileName).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return name;
  const QString extension = name.mid(dot);
  QString result = name;
  result.remove(result.indexOf(extension), extension.size());
  return result;
}

QString InitialPageHTML(const QString& AVersion) {
  QString page = QStringLiteral(
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"UTF-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>Edge Chromium</title>\n<style>\n"
      "html, body { margin: 0; padding: 0; height: 100%; overflow: hidden; }\n"
      "body { background: #d7ebf6; border: 1px solid #211b19; box-sizing: border-box; display: flex; "
      "align-items: center; justify-content: center; }\n"
      ".box { max-width: 520px; width: 100%; padding: 0 20px; text-align: center; }\n"
      "h1 { font-family: 'Montserrat', sans-serif; font-size: 28px; font-weight: 400; text-transform: uppercase; "
      "color: #211b19; margin: 0; line-height: 1.4; }\n"
      "@media only screen and (max-width: 767px) { h1 { font-size: 24px; } }\n"
      "@media only screen and (max-width: 480px) { h1 { font-size: 18px; } }\n"
      "</style>\n</head>\n<body>\n<div class=\"box\">\n"
      "<h1>Edge Chromium #VERSIONPLACEHOLDER is successfully initialized!</h1>\n"
      "</div>\n</body>\n</html>\n");
  // Every occurrence of the placeholder gets AVersion.
  return page.replace(QLatin1String("#VERSIONPLACEHOLDER"), AVersion);
}

}  // namespace KitWebBrowserWin

using namespace KitWebBrowserWin;

// ---------------------------------------------------------------------------
// TKitWinWebBrowser

TKitWinWebBrowser::TKitWinWebBrowser(TKitCustomWebBrowser* AWebControl) : FWebControl(AWebControl) {
  FExternalBrowser = false;
  FEnableAcceleratorKeys = true;
  // The control's life token lets WebControl return null once the control is gone, without
  // touching it.
  if (AWebControl) FWebControlAlive = AWebControl->LifeToken();
  // With no folder name set, both levels are named after the program: for program "app" and
  // private temp "/tmp/p/", FCacheFolder is "/tmp/p/app/" and FFullCacheFolderName is
  // "/tmp/p/app/app".
  const QString exe = CacheExecutableName(QCoreApplication::applicationFilePath());
  FCacheFolder = AddBackslash(AddBackslash(PrivateTempPath()) + exe);
  FFullCacheFolderName = AddBackslash(FCacheFolder) + (FCacheFolderName.isEmpty() ? exe : FCacheFolderName);
}

// The alive flag is cleared first, so any engine callback still pending does nothing. Then the
// bridge objects are freed and every cache-folder registration of this browser is removed.
TKitWinWebBrowser::~TKitWinWebBrowser() {
  *FAlive = false;
  FreeDispatch(FRemoteObjectDispatch);
  for (auto& [name, dispatch] : FCustomBridges) FreeDispatch(dispatch);
  FCustomBridges.clear();
  UnregisterCachedFolder(true);
}

// Null once the control's life token has expired or reads false.
TKitCustomWebBrowser* TKitWinWebBrowser::WebControl() const {
  const auto alive = FWebControlAlive.lock();
  return alive && *alive ? FWebControl : nullptr;
}

// Returns the existing widget; a new one is created only when ACreate is set and the control has a
// parent, and otherwise the result is null.
QWidget* TKitWinWebBrowser::ControlWindow(bool ACreate) const {
  TKitCustomWebBrowser* control = WebControl();
  if (!control) return nullptr;
  if (control->HandleAllocated()) return control->WidgetIfAllocated();
  if (ACreate && control->Parent()) return control->Widget();
  return nullptr;
}

// Empty until the view exists.
std::shared_ptr<ICoreWebView2Settings> TKitWinWebBrowser::Settings() const {
  std::shared_ptr<ICoreWebView2Settings> settings;
  if (FWebBrowserWebView2) FWebBrowserWebView2->get_Settings(&settings);
  return settings;
}

void TKitWinWebBrowser::ShowInitMessage(const char* AMessage) const {
  if (SuppressInitMessages) return;
  TKitUtils::Message(QString::fromLatin1(AMessage));
}

// FreeInstance deletes an owned object and clears the shared flag, so a page that still holds the
// dispatch can no longer reach the object even if the engine keeps a reference.
void TKitWinWebBrowser::FreeDispatch(std::shared_ptr<TKitObjectDispatch>& ADispatch) {
  if (!ADispatch) return;
  ADispatch->FreeInstance();
  ADispatch.reset();
}

// Needs the second settings interface; without it, or without a view, nothing happens.
void TKitWinWebBrowser::SetUserAgent(const QString& AValue) {
  if (auto settings2 = std::dynamic_pointer_cast<ICoreWebView2Settings2>(Settings())) settings2->put_UserAgent(AValue);
}

QString TKitWinWebBrowser::GetUserAgent() {
  QString agent;
  if (auto settings2 = std::dynamic_pointer_cast<ICoreWebView2Settings2>(Settings())) settings2->get_UserAgent(&agent);
  return agent;
}

void TKitWinWebBrowser::SetEnableContextMenu(bool AValue) {
  if (auto settings = Settings()) settings->put_AreDefaultContextMenusEnabled(AValue);
}

void TKitWinWebBrowser::SetEnableShowDebugConsole(bool AValue) {
  if (auto settings = Settings()) settings->put_AreDevToolsEnabled(AValue);
}

// False when there is no view, when the query fails, or when the value is false.
bool TKitWinWebBrowser::GetEnableContextMenu() {
  BOOL value = FALSE;
  auto settings = Settings();
  return settings && SUCCEEDED(settings->get_AreDefaultContextMenusEnabled(&value)) && value;
}

bool TKitWinWebBrowser::GetEnableShowDebugConsole() {
  BOOL value = FALSE;
  auto settings = Settings();
  return settings && SUCCEEDED(settings->get_AreDevToolsEnabled(&value)) && value;
}

// Only the stored name changes here; the next Initialize registers and uses the new full name.
void TKitWinWebBrowser::SetCacheFolderName(const QString& AValue) {
  FCacheFolderName = AValue;
  const QString exe = CacheExecutableName(QCoreApplication::applicationFilePath());
  FFullCacheFolderName = AddBackslash(FCacheFolder) + (FCacheFolderName.isEmpty() ? exe : FCacheFolderName);
}

// The folder is used as given; a trailing '/' is added only when the full name is built.
void TKitWinWebBrowser::SetCacheFolder(const QString& AValue) {
  FCacheFolder = AValue;
  const QString exe = CacheExecutableName(QCoreApplication::applicationFilePath());
  FFullCacheFolderName = AddBackslash(FCacheFolder) + (FCacheFolderName.isEmpty() ? exe : FCacheFolderName);
}

// Like the other navigation calls, this does nothing until the view exists.
void TKitWinWebBrowser::Navigate(const QString& AURL) {
  if (FWebBrowserWebView2) FWebBrowserWebView2->Navigate(AURL);
}
// Goes to the URL stored in FURL.
void TKitWinWebBrowser::Navigate() {
  if (FWebBrowserWebView2) FWebBrowserWebView2->Navigate(FURL);
}
void TKitWinWebBrowser::LoadHTML(const QString& AHTML) {
  if (FWebBrowserWebView2) FWebBrowserWebView2->NavigateToString(AHTML);
}
void TKitWinWebBrowser::LoadFile(const QString& AFile) {
  if (FWebBrowserWebView2) FWebBrowserWebView2->Navigate(AFile);
}
void TKitWinWebBrowser::GoForward() {
  if (FWebBrowserWebView2) FWebBrowserWebView2->GoForward();
}
void TKitWinWebBrowser::GoBack() {
  if (FWebBrowserWebView2) FWebBrowserWebView2->GoBack();
}
void TKitWinWebBrowser::Reload() {
  if (FWebBrowserWebView2) FWebBrowserWebView2->Reload();
}
void TKitWinWebBrowser::StopLoading() {
  if (FWebBrowserWebView2) FWebBrowserWebView2->Stop();
}
void TKitWinWebBrowser::Close() {
  if (TKitCustomWebBrowser* control = WebControl()) control->CloseForm();
}
void TKitWinWebBrowser::ShowDebugConsole() {
  if (FWebBrowserWebView2) FWebBrowserWebView2->OpenDevToolsWindow();
}

bool TKitWinWebBrowser::CanGoBack() {
  BOOL value = FALSE;
  return FWebBrowserWebView2 && SUCCEEDED(FWebBrowserWebView2->get_CanGoBack(&value)) && value;
}

bool TKitWinWebBrowser::CanGoForward() {
  BOOL value = FALSE;
  return FWebBrowserWebView2 && SUCCEEDED(FWebBrowserWebView2->get_CanGoForward(&value)) && value;
}

// --- bridges

void TKitWinWebBrowser::AddBridge(const QString& ABridgeName, TObject* ABridgeObject) {
  // A null object is ignored.
  if (!ABridgeObject) return;
  if (ABridgeName.isEmpty()) {
    delete ABridgeObject;  // handed over, but nowhere to publish it
    return;
  }
  // The dispatch owns the object from now on.
  auto dispatch = std::make_shared<TKitObjectDispatch>(ABridgeObject, true);
  // A name added twice gets two entries; RemoveBridge removes every entry with that name.
  FCustomBridges.emplace_back(ABridgeName, dispatch);
  FCustomBridge = ABridgeName;
  // Without a view yet the bridge is published once the view exists.
  if (FWebBrowserWebView2) FWebBrowserWebView2->AddHostObjectToScript(ABridgeName, dispatch);
}

// Unpublishes the name, then removes every entry with that name. Each object is freed when the
// control is gone or allows dispatches to be destroyed; otherwise the dispatch is disowned
// instead.
void TKitWinWebBrowser::RemoveBridge(const QString& ABridgeName) {
  if (ABridgeName.isEmpty()) return;
  if (FWebBrowserWebView2) FWebBrowserWebView2->RemoveHostObjectFromScript(ABridgeName);
  if (ABridgeName == FCustomBridge) FCustomBridge.clear();
  TKitCustomWebBrowser* control = WebControl();
  const bool destroy = !control || control->CanDestroyDispatch();
  for (auto it = FCustomBridges.begin(); it != FCustomBridges.end();)
    if (it->first == ABridgeName) {
      if (destroy) FreeDispatch(it->second);
      else it->second->Disown();
      it = FCustomBridges.erase(it);
    } else {
      ++it;
    }
}

// --- view place and visibility

void TKitWinWebBrowser::UpdateBounds() {
  // Outside design time the view fills the client area. At design time it is inset: with a scale
  // of 1 and a text height of 15, top is 20 and the margin is 7, so a 300×200 control gets corners
  // (7,20) and (292,192).
  TKitCustomWebBrowser* control = WebControl();
  if (!FWebBrowserController || !control) return;
  QRect bounds(0, 0, control->Width(), control->Height());
  if (control->IsDesigning()) {
    // A band above the view for the design-time caption: its text's height
    // as the control's facade measures it.
    std::unique_ptr<TKitGraphics> measure = TKitGraphics::CreateBitmapCanvas(1, 1, control->NativeCanvas(), true);
    measure->Font()->BeginUpdate();
    measure->Font()->SetName(QStringLiteral("Montserrat"));
    measure->Font()->SetSize(12);
    measure->Font()->EndUpdate();
    const TRectF text = measure->CalculateText(QString::fromLatin1(TKitCustomWebBrowser::DesignCaption));
    // The measured text height is rounded to whole pixels.
    const int textHeight = int(Round(double(text.Bottom - text.Top)));
    const int top = control->ScalePaintValue(5) + textHeight;
    const int margin = control->ScalePaintValue(7);
    bounds = QRect(QPoint(margin, top), QPoint(control->Width() - margin - 1, control->Height() - margin - 1));
  }
  FWebBrowserController->put_Bounds(bounds);
}

void TKitWinWebBrowser::UpdateVisible() {
  TKitCustomWebBrowser* control = WebControl();
  if (!control) return;
  // A control with a parent window that shows now gets its view.
  if (!FWebBrowserController && control->Visible() && control->CanShowBrowser() && control->Parent() &&
      !FInitializing) {
    // The wait makes the controller exist before visibility is set below. FInitializing keeps
    // messages pumped during the wait from starting the engine a second time.
    Initialize();
    WaitForController();
  }
  // The view shows only while the control is visible and allowed to show the browser.
  if (FWebBrowserController) FWebBrowserController->put_IsVisible(control->Visible() && control->CanShowBrowser());
}

// The view is hidden and detached before the control changes parent; a later Initialize attaches
// it to the new window.
void TKitWinWebBrowser::BeforeChangeParent() {
  if (!FWebBrowserWebView2 || !FWebBrowserController) return;
  FWebBrowserController->put_IsVisible(FALSE);
  FWebBrowserController->put_ParentWindow(nullptr);
}

// --- life

void TKitWinWebBrowser::Initialize() {
  // With a view already present, Initialize only reattaches it to the control's window and updates
  // visibility.
  TKitCustomWebBrowser* control = WebControl();
  if (FWebBrowserWebView2 && FWebBrowserController) {
    FWebBrowserController->put_ParentWindow(ControlWindow(true));
    UpdateVisible();
    return;
  }
  // An engine start already waiting further up the stack finishes the job.
  if (FInitializing) return;
  const bool designTime = control && control->IsDesignTime();
  // Without the entry point, Startup found no engine or Shutdown has run; the message tells a
  // missing loader from a failed start.
  if (CreateCoreWebView2EnvironmentWithOptionsProc) {
    if (FAutoClearCache && FWebBrowserController) ClearCache();
    FError = false;
    QString runtime = ChooseRuntimeFolder();
    // A chosen runtime folder that no longer exists falls back to the engine's own choice.
    if (!runtime.isEmpty() && !QFileInfo(runtime).isDir()) runtime.clear();
    // The folder is in use from now on: another browser's clean-up leaves it.
    RegisterCachedFolder();
    // The cache folder is created and limited to its owner.
    QDir().mkpath(FCacheFolder);
    QFile::setPermissions(FCacheFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const std::weak_ptr<bool> alive = FAlive;
    // Set before the call, because the completion may run while messages are being pumped.
    FInitializing = true;
    const HRESULT started = CreateCoreWebView2EnvironmentWithOptionsProc(
        runtime, FFullCacheFolderName, nullptr,
        [this, alive](HRESULT AResult, std::shared_ptr<ICoreWebView2Environment> AEnvironment) {
          auto a = alive.lock();
          if (!a || !*a) return S_FALSE;
          return EnvironmentCompleted(AResult, std::move(AEnvironment));
        });
    if (FAILED(started)) {
      FInitializing = false;
      // The copy is forgotten, so the next choice searches again instead of reusing it.
      CopiedRuntimeFolder.clear();
      if (!designTime) ShowInitMessage(kMessageInitFailed);
    } else {
      // The wait ends early on success or error. Only at run time is a failure reported; at design
      // time the initial page is shown instead.
      WaitForController();
      FInitializing = false;
      if (designTime) ShowInitialPage();
      else if (FError) ShowInitMessage(kMessageInitFailed);
    }
  } else if (!designTime) {
    ShowInitMessage(LoaderLoaded ? kMessageInitFailed : kMessageLoaderMissing);
  }
}

// Pumps at most SyncWaitRounds rounds, with the control's pump or a single-round default. The
// local copy of the flag stays valid if the browser is destroyed during a round; the flag is
// tested first, so members are not read after that.
void TKitWinWebBrowser::WaitForController() {
  TKitCustomWebBrowser* control = WebControl();
  const TKitWebBrowserPump pump = control ? control->SyncPump() : TKitWebBrowserPump(KitWebBrowserPumpOneRound);
  const std::shared_ptr<bool> alive = FAlive;
  for (int i = 0; i < TKitCustomWebBrowser::SyncWaitRounds; ++i) {
    if (!*alive || FWebBrowserController || FError) return;
    pump();
  }
}

// Keeps the environment and asks for a controller on the control's window, creating the window if
// the control has a parent.
HRESULT TKitWinWebBrowser::EnvironmentCompleted(HRESULT AResult, std::shared_ptr<ICoreWebView2Environment> AEnvironment) {
  HRESULT answer = S_FALSE;
  if (AResult == S_OK) {
    FWebBrowserEnvironment = std::move(AEnvironment);
    if (QWidget* window = ControlWindow(true)) {
      const std::weak_ptr<bool> alive = FAlive;
      const HRESULT created = FWebBrowserEnvironment->CreateCoreWebView2Controller(
          window, [this, alive](HRESULT AResult2, std::shared_ptr<ICoreWebView2Controller> AController) {
            auto a = alive.lock();
            if (!a || !*a) return S_FALSE;
            return ControllerCompleted(AResult2, std::move(AController));
          });
      answer = SUCCEEDED(created) ? S_OK : S_FALSE;
    }
  }
  // An error is recorded when the environment failed, when no window was available, or when the
  // controller request could not start; a pending request leaves FError false so the wait goes on.
  FError = answer == S_FALSE || AResult != S_OK;
  return answer;
}

HRESULT TKitWinWebBrowser::ControllerCompleted(HRESULT AResult, std::shared_ptr<ICoreWebView2Controller> AController) {
  TKitCustomWebBrowser* control = WebControl();
  if (!control) return S_FALSE;
  // A missing controller is treated like a failed result.
  if (AResult != S_OK || !AController) {
    // A failed view ends the wait at once and is reported.
    FError = true;
    return S_FALSE;
  }
  FWebBrowserController = std::move(AController);
  // Without a view the controller is dropped again, so the browser stays uninitialized.
  if (FAILED(FWebBrowserController->get_CoreWebView2(&FWebBrowserWebView2)) || !FWebBrowserWebView2) {
    FWebBrowserController.reset();
    FError = true;
    return S_FALSE;
  }
  const std::weak_ptr<bool> alive = FAlive;
  // Each event handler checks the flag first and always answers S_OK.
  auto live = [alive] {
    auto a = alive.lock();
    return a && *a;
  };
  // Outside design time scripts get "bridge", whose ObjectMessage raises BeforeNavigate, plus
  // every custom bridge added before the view existed. The remote object's dispatch is made once
  // and reused after DeInitialize.
  if (!control->IsDesigning()) {
    if (!FRemoteObjectDispatch)
      FRemoteObjectDispatch = std::make_shared<TKitObjectDispatch>(new TCoreWebView2RemoteObject(this), true);
    FWebBrowserWebView2->AddHostObjectToScript(QStringLiteral("bridge"), FRemoteObjectDispatch);
    for (const auto& [name, dispatch] : FCustomBridges) FWebBrowserWebView2->AddHostObjectToScript(name, dispatch);
  }
  // One token variable receives every registration, and the tokens are not kept.
  EventRegistrationToken token;
  FWebBrowserController->add_AcceleratorKeyPressed(
      [this, live](ICoreWebView2Controller*, ICoreWebView2AcceleratorKeyPressedEventArgs* AArgs) {
        if (live()) AcceleratorKeyPressed(AArgs);
        return S_OK;
      },
      &token);
  FWebBrowserWebView2->add_NavigationStarting(
      [this, live](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* AArgs) {
        if (live()) NavigationStarting(AArgs);
        return S_OK;
      },
      &token);
  FWebBrowserWebView2->add_NavigationCompleted(
      [this, live](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* AArgs) {
        if (live()) NavigationCompleted(AArgs);
        return S_OK;
      },
      &token);
  FWebBrowserController->add_GotFocus(
      [this, live](ICoreWebView2Controller*, IUnknown*) {
        if (live()) GotFocus();
        return S_OK;
      },
      &token);
  // The order is: show, size, the optional initial page, navigation to FURL, then visibility, and
  // finally the control learns that it is initialized.
  FWebBrowserController->put_IsVisible(TRUE);
  UpdateBounds();
  ShowInitialPage();
  FWebBrowserWebView2->Navigate(FURL);
  UpdateVisible();
  Guarded(control, [control] { control->Initialized(); });
  return S_OK;
}

void TKitWinWebBrowser::ShowInitialPage() {
  TKitCustomWebBrowser* control = WebControl();
  // Shown only when the control asks for it, with the version from Startup.
  if (!FWebBrowserWebView2 || !control || !control->LoadBlankPageOnInit()) return;
  FWebBrowserWebView2->NavigateToString(InitialPageHTML(AvailableBrowserVersion));
}

// Bridge objects are freed only when the control is gone or allows it. Otherwise they are kept,
// and the next ControllerCompleted publishes them again.
void TKitWinWebBrowser::DeInitialize() {
  const bool hadController = FWebBrowserController != nullptr;
  TKitCustomWebBrowser* control = WebControl();
  if (!control || control->CanDestroyDispatch()) {
    FreeDispatch(FRemoteObjectDispatch);
    for (auto& [name, dispatch] : FCustomBridges) FreeDispatch(dispatch);
    FCustomBridges.clear();
    FCustomBridge.clear();
  }
  // A capture still pending finds a different stream when it completes and does nothing.
  FImageStream.reset();
  if (FWebBrowserController) {
    FWebBrowserController->put_IsVisible(FALSE);
    FWebBrowserController.reset();
  }
  FWebBrowserWebView2.reset();
  FWebBrowserEnvironment.reset();
  // The engine lets go of the folder once its objects are released, so the
  // folder goes after them.
  if (hadController && FAutoClearCache) DeleteCacheFolder();
  // Removes only the newest registration of this browser.
  UnregisterCachedFolder(false);
}

// Re-registering keeps the folder in use; RegisterCachedFolder drops any older items first, so one
// item remains.
void TKitWinWebBrowser::ClearCache() {
  DeleteCacheFolder();
  RegisterCachedFolder();
}

// --- cache folders

void TKitWinWebBrowser::RegisterCachedFolder() {
  // One item per browser, naming its current folder.
  UnregisterCachedFolder(true);
  // The item names the current full folder and this browser.
  CachedFolders().push_back(std::make_unique<TKitWinWebBrowserCachedFolderItem>(FFullCacheFolderName, this));
}

// Walks the list from the end. With AAll false, only the newest item of this browser is removed;
// with AAll true, all of them are.
void TKitWinWebBrowser::UnregisterCachedFolder(bool AAll) {
  auto& slot = KitWebBrowserWin::CachedFolderSlot();
  if (!slot) return;  // the unit has shut down
  auto& list = *slot;
  for (auto it = list.end(); it != list.begin();) {
    --it;
    if ((*it)->Instance() != this) continue;
    it = list.erase(it);
    if (!AAll) return;
  }
}

namespace {
// Folders never deleted whatever a browser was told: the file system's root,
// the home folder and every folder above it, the temporary folders.
bool ProtectedFolder(const QString& AFolder) {
  // Compares absolute, cleaned paths. With home "/home/user", both "/home" and "/home/user" are
  // protected, because the home path starts with "/home/".
  const QString folder = QDir::cleanPath(QFileInfo(AFolder).absoluteFilePath());
  if (folder.isEmpty() || folder == QLatin1String("/")) return true;
  const QString home = QDir::cleanPath(QDir::homePath());
  if (home == folder || home.startsWith(folder + QLatin1Char('/'))) return true;
  if (folder == QDir::cleanPath(QDir::tempPath())) return true;
  if (folder == QDir::cleanPath(PrivateTempPath())) return true;
  return false;
}

// One text for a folder however it is written ("a/./b", "a//b", "a/x/../b").
QString CachedFolderKey(const QString& AFolder) { return QDir::cleanPath(QFileInfo(AFolder).absoluteFilePath()); }
}  // namespace

// Never deletes at design time. The '/' added below keeps "/c/app" from matching another browser's
// "/c/application" while still matching "/c/app/sub".
void TKitWinWebBrowser::DeleteCacheFolder() {
  TKitCustomWebBrowser* control = WebControl();
  if (control && control->IsDesigning()) return;
  auto& list = CachedFolders();
  const QString key = CachedFolderKey(FFullCacheFolderName);
  // Another live browser's folder is kept, also when it lies inside this one.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if ((*it)->Instance() == this) continue;
    const QString other = CachedFolderKey((*it)->Folder());
    if (other == key || other.startsWith(key + QLatin1Char('/'))) return;
  }
  // Protected folders and symbolic links are left alone.
  if (ProtectedFolder(FFullCacheFolderName) || QFileInfo(FFullCacheFolderName).isSymLink()) return;
  // At most 50 attempts while the folder still exists, each followed by message processing and a 1
  // ms sleep; after that the folder is left.
  for (int i = 0; i < 50 && QFileInfo::exists(FFullCacheFolderName); ++i) {
    QDir(FFullCacheFolderName).removeRecursively();
    // Released views and profiles go through the event loop.
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // rmdir removes only an empty folder, so the parent stays while other browsers' folders are in
  // it.
  if (!ProtectedFolder(FCacheFolder)) QDir().rmdir(FCacheFolder);
}

// --- engine events

void TKitWinWebBrowser::NavigationStarting(ICoreWebView2NavigationStartingEventArgs* AArgs) {
  // The URL is kept in FSaveURL for NavigationCompleted, whose parameters take their URL from
  // there. FURL follows only at run time, so a URL set at design time stays.
  TKitCustomWebBrowserBeforeNavigateParams params;
  AArgs->get_Uri(&params.URL);
  params.Cancel = false;
  if (TKitCustomWebBrowser* control = WebControl()) {
    FSaveURL = params.URL;
    if (!control->IsDesignTime()) FURL = params.URL;
    Guarded(control, [&] { control->BeforeNavigate(params); });
  }
  // The handler's Cancel decides whether the engine goes ahead.
  AArgs->put_Cancel(params.Cancel ? TRUE : FALSE);
}

void TKitWinWebBrowser::NavigationCompleted(ICoreWebView2NavigationCompletedEventArgs* AArgs) {
  TKitCustomWebBrowserNavigateCompleteParams params;
  BOOL success = FALSE;
  params.Success = SUCCEEDED(AArgs->get_IsSuccess(&success)) && success;
  COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
  // The error code is 0 when the status cannot be read.
  params.ErrorCode = SUCCEEDED(AArgs->get_WebErrorStatus(&status)) ? int32_t(status) : 0;
  params.URL = FSaveURL;
  if (TKitCustomWebBrowser* control = WebControl()) {
    if (!control->IsDesignTime()) FURL = params.URL;
    Guarded(control, [&] { control->NavigateComplete(params); });
  }
}

// With accelerator keys disabled, every key is marked handled so the engine does not act on it.
// Otherwise a handler that sets the key to 0 marks it handled too.
void TKitWinWebBrowser::AcceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventArgs* AArgs) {
  TKitCustomWebBrowser* control = WebControl();
  if (!control) return;
  if (!control->EnableAcceleratorKeys()) {
    AArgs->put_Handled(TRUE);
    return;
  }
  UINT virtualKey = 0;
  AArgs->get_VirtualKey(&virtualKey);
  Word key = Word(virtualKey);
  Guarded(control, [&] { control->AcceleratorKeyPressed(key); });
  if (key == 0) AArgs->put_Handled(TRUE);
}

void TKitWinWebBrowser::GotFocus() {
  TKitCustomWebBrowser* control = WebControl();
  if (!control || !control->CanFocus() || control->IsDesigning()) return;
  // The page keeps the keyboard; the framework learns that the control has
  // the focus.
  if (TCustomForm* form = GetParentForm(control)) Guarded(control, [&] { form->SetFocusedControl(control); });
}

// --- scripts and pictures

void TKitWinWebBrowser::ExecuteJavaScript(const QString& AScript, TKitWebBrowserJavaScriptCompleteEvent ACompleteEvent,
                                          TNotifyEvent ACallback) {
  // Without a view, neither callback runs.
  if (!FWebBrowserWebView2) return;
  const std::weak_ptr<bool> alive = FAlive;
  FWebBrowserWebView2->ExecuteScript(
      AScript, [this, alive, complete = std::move(ACompleteEvent), callback = std::move(ACallback)](
                   HRESULT, const QString& AResultObjectAsJson) {
        auto a = alive.lock();
        if (!a || !*a) return S_OK;
        TKitCustomWebBrowser* control = WebControl();
        if (!control) return S_OK;
        // The queue moves on even when the completion raised.
        if (complete) Guarded(control, [&] { complete(AResultObjectAsJson); });
        // The flag is checked again because the completion handler may have destroyed the browser;
        // the callback gets this browser as sender.
        auto b = alive.lock();
        if (callback && b && *b && WebControl()) Guarded(control, [&] { callback(this); });
        return S_OK;
      });
}

// Each capture replaces the previous stream, so only the latest capture's completion reaches
// CapturePreviewCompleted.
void TKitWinWebBrowser::CaptureScreenShot() {
  if (!FWebBrowserWebView2) return;
  FImageStream = std::make_shared<QBuffer>();
  FImageStream->open(QIODevice::ReadWrite);
  const std::weak_ptr<bool> alive = FAlive;
  // The stream stays alive until the engine has written it.
  std::shared_ptr<QBuffer> stream = FImageStream;
  const HRESULT started = FWebBrowserWebView2->CapturePreview(
      COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT_PNG, stream.get(), [this, alive, stream](HRESULT) {
        auto a = alive.lock();
        if (a && *a && FImageStream == stream) CapturePreviewCompleted();
        return S_OK;
      });
  // If the capture could not start, the stream is dropped.
  if (FAILED(started)) FImageStream.reset();
}

void TKitWinWebBrowser::CapturePreviewCompleted() {
  TKitCustomWebBrowser* control = WebControl();
  if (!control || !FImageStream) return;
  TBytesStream bytes(FImageStream->data());
  // The bytes are read from the start.
  bytes.SetPosition(0);
  // The screenshot as the library's picture (PNG bytes).
  std::unique_ptr<TKitBitmap> picture;
  try {
    picture = TKitBitmap::CreateFromStream(&bytes);
  } catch (const Exception&) {
    // Bytes that are no picture: an empty one.
    picture = std::make_unique<TKitBitmap>();
  }
  // The picture is destroyed when this method returns, so the control must copy it if it needs it
  // later.
  Guarded(control, [&] { control->ScreenShotCaptured(picture.get()); });
}

// ---------------------------------------------------------------------------

std::shared_ptr<IKitCustomWebBrowser> TKitWinWebBrowserService::DoCreateWebBrowser(TKitCustomWebBrowser* AWebControl) {
  // Each web control gets its own browser instance.
  return std::make_shared<TKitWinWebBrowser>(AWebControl);
}
