// Theme-library binders and the toolkit's start-up services.

#include "foundation/KitXPVS.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <atomic>
#include <cmath>
#include <map>

#include "platform/vcl/Forms.h"
#include "platform/win32/Theme.h"

Q_DECLARE_LOGGING_CATEGORY(lcTheme)

namespace {

// Switch read by ThemeLibraryPresent. It starts true, so lookups go ahead until
// SetThemeLibraryAvailable(false); after that every lookup and every later Bind fails. Being
// atomic, it can be set and read from different threads without a data race.
std::atomic<bool> LibraryAvailable{true};

// The shim's exports by name.
const std::map<QString, void*>& Exports() {
  // Built once, on first call. Only names in this map resolve to an address;
  // ThemeLibraryProcAddress gives null for any other name. A table over FullNames therefore
  // leaves, for example, DrawThemeText unbound.
  static const std::map<QString, void*> exports = {
      {QStringLiteral("IsThemeActive"), reinterpret_cast<void*>(&IsThemeActive)},
      {QStringLiteral("IsAppThemed"), reinterpret_cast<void*>(&IsAppThemed)},
      {QStringLiteral("SetThemeAppProperties"), reinterpret_cast<void*>(&SetThemeAppProperties)},
      {QStringLiteral("GetThemeAppProperties"), reinterpret_cast<void*>(&GetThemeAppProperties)},
      {QStringLiteral("OpenThemeData"), reinterpret_cast<void*>(&OpenThemeData)},
      {QStringLiteral("OpenThemeDataForDpi"), reinterpret_cast<void*>(&OpenThemeDataForDpi)},
      {QStringLiteral("CloseThemeData"), reinterpret_cast<void*>(&CloseThemeData)},
      {QStringLiteral("IsThemePartDefined"), reinterpret_cast<void*>(&IsThemePartDefined)},
      {QStringLiteral("DrawThemeBackground"), reinterpret_cast<void*>(&DrawThemeBackground)},
      {QStringLiteral("GetThemePartSize"), reinterpret_cast<void*>(&GetThemePartSize)},
  };
  return exports;
}

// Names for the KitXPVS table. Entry finds a slot by a name's position in the table's name list,
// so this order is also the slot order.
QStringList FullNames() {
  return {QStringLiteral("OpenThemeData"),
          QStringLiteral("OpenThemeDataForDpi"),
          QStringLiteral("CloseThemeData"),
          QStringLiteral("DrawThemeBackground"),
          QStringLiteral("DrawThemeText"),
          QStringLiteral("GetThemeBackgroundContentRect"),
          QStringLiteral("GetThemeBackgroundExtent"),
          QStringLiteral("GetThemeTextExtent"),
          QStringLiteral("GetThemeTextMetrics"),
          QStringLiteral("GetThemeBackgroundRegion"),
          QStringLiteral("HitTestThemeBackground"),
          QStringLiteral("DrawThemeEdge"),
          QStringLiteral("DrawThemeIcon"),
          QStringLiteral("IsThemePartDefined"),
          QStringLiteral("IsThemeBackgroundPartiallyTransparent"),
          QStringLiteral("GetThemeColor"),
          QStringLiteral("GetThemeMetric"),
          QStringLiteral("GetThemeString"),
          QStringLiteral("GetThemeBool"),
          QStringLiteral("GetThemeInt"),
          QStringLiteral("GetThemeEnumValue"),
          QStringLiteral("GetThemePosition"),
          QStringLiteral("GetThemeFont"),
          QStringLiteral("GetThemeRect"),
          QStringLiteral("GetThemeMargins"),
          QStringLiteral("GetThemeIntList"),
          QStringLiteral("SetWindowTheme"),
          QStringLiteral("GetThemeFilename"),
          QStringLiteral("GetThemeSysColor"),
          QStringLiteral("GetThemeSysColorBrush"),
          QStringLiteral("GetThemeSysBool"),
          QStringLiteral("GetThemeSysSize"),
          QStringLiteral("GetThemeSysFont"),
          QStringLiteral("GetThemeSysString"),
          QStringLiteral("GetThemeSysInt"),
          QStringLiteral("IsThemeActive"),
          QStringLiteral("IsAppThemed"),
          QStringLiteral("GetWindowTheme"),
          QStringLiteral("GetThemePartSize"),
          QStringLiteral("EnableThemeDialogTexture"),
          QStringLiteral("IsThemeDialogTextureEnabled"),
          QStringLiteral("GetThemeAppProperties"),
          QStringLiteral("SetThemeAppProperties"),
          QStringLiteral("GetCurrentThemeName"),
          QStringLiteral("GetThemeDocumentationProperty"),
          QStringLiteral("DrawThemeParentBackground"),
          QStringLiteral("EnableTheming")};
}

// FullNames minus the two names removed here, used by the ATXPVS and KitTBXPVS tables. Entry on
// either removed name returns null from those tables even when the export map offers it.
QStringList ShortNames() {
  QStringList names = FullNames();
  names.removeAll(QStringLiteral("OpenThemeDataForDpi"));
  names.removeAll(QStringLiteral("GetThemePartSize"));
  return names;
}

}  // namespace

// A lookup needs both the switch on and a live QApplication. A Bind made before the application
// object exists is refused and can be retried later.
bool ThemeLibraryPresent() { return LibraryAvailable.load() && QApplication::instance() != nullptr; }

// Returns null when the library counts as absent or the name is not a key of the export map. The
// match is an exact QString comparison.
void* ThemeLibraryProcAddress(const QString& Name) {
  if (!ThemeLibraryPresent()) return nullptr;
  const auto& exports = Exports();
  const auto it = exports.find(Name);
  return it == exports.end() ? nullptr : it->second;
}

// Takes effect on the next lookup; tables already bound keep their entries until Release.
void SetThemeLibraryAvailable(bool Available) { LibraryAvailable = Available; }

// Finds the name in FNames and reads FEntries at the same index, so both lists share one order. An
// unknown name gives null, and so does a known name left unbound.
void* TThemeEntryTable::Entry(const QString& Name) const {
  const int i = FNames.indexOf(Name);
  return i < 0 ? nullptr : FEntries[size_t(i)];
}

// Counts non-null slots. Every export-map name is in FullNames, so a bound KitXPVS table counts at
// most 10, and a ShortNames table at most 8.
int TThemeEntryTable::BoundCount() const {
  int n = 0;
  for (void* e : FEntries) n += e != nullptr;
  return n;
}

// Does nothing more once loaded. FLoaded is set before the loop, so a table counts as loaded even
// when every slot stays null. A refused Bind leaves FLoaded false, so a later call retries.
bool TThemeEntryTable::Bind() {
  if (FLoaded) return true;
  if (!ThemeLibraryPresent()) return false;
  FLoaded = true;
  QStringList missing;
  for (int i = 0; i < FNames.size(); ++i) {
    FEntries[size_t(i)] = ThemeLibraryProcAddress(FNames[i]);
    // OpenThemeDataForDpi is kept out of the report even when it stays null.
    if (!FEntries[size_t(i)] && FNames[i] != QStringLiteral("OpenThemeDataForDpi")) missing << FNames[i];
  }
  // The flag is static in this function and shared by all tables. The report appears at most once
  // per process, from the first Bind that misses something; what later tables miss is not logged.
  static std::once_flag logged;
  if (!missing.isEmpty())
    std::call_once(logged, [&] {
      qCInfo(lcTheme) << "theme library: entries not offered (left unbound):" << missing.join(QStringLiteral(", "));
    });
  return true;
}

// Clears every slot and the loaded flag, so the next Bind looks every name up again. Without a
// prior Bind it does nothing.
void TThemeEntryTable::Release() {
  if (!FLoaded) return;
  std::fill(FEntries.begin(), FEntries.end(), nullptr);
  FLoaded = false;
}

namespace KitXPVS {
// Built on first use from FullNames and kept for the process; both functions below go through this
// one instance.
TThemeEntryTable& Table() {
  static TThemeEntryTable table(FullNames());
  return table;
}
void BindKitXPVSThemeEntryPoints() { Table().Bind(); }
void ReleaseKitXPVSThemeLibrary() { Table().Release(); }
}  // namespace KitXPVS

namespace ATXPVS {
// The same pattern over ShortNames, in a table separate from KitXPVS's, so binding or releasing
// one leaves the other alone.
TThemeEntryTable& Table() {
  static TThemeEntryTable table(ShortNames());
  return table;
}
void BindThemeEntryPoints() { Table().Bind(); }
void ReleaseThemeLibrary() { Table().Release(); }
}  // namespace ATXPVS

namespace KitTBXPVS {
namespace {
// Guards Count together with the table calls below, so the count and the loaded state change as
// one step.
std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}
// Raised only by a Bind that finds the table unloaded and succeeds. Repeated binds without a
// release leave it at 1, and Finalization releases until it reaches 0.
int Count = 0;
}  // namespace
TThemeEntryTable& Table() {
  static TThemeEntryTable table(ShortNames());
  return table;
}
void BindTBXPVSThemeEntryPoints() {
  std::lock_guard<std::mutex> guard(Lock());
  if (Table().Loaded()) return;
  if (Table().Bind()) ++Count;
}
// Lowers the count, never below 0, but releases the table on every call, whatever the count was.
void ReleaseTBXPVSThemeLibrary() {
  std::lock_guard<std::mutex> guard(Lock());
  if (Count > 0) --Count;
  Table().Release();
}
int LoadCount() {
  std::lock_guard<std::mutex> guard(Lock());
  return Count;
}
}  // namespace KitTBXPVS

// ---------------------------------------------------------------------------
// Toolkit services

namespace KitToolkit {
namespace {
// Set by Initialization and cleared by Finalization. Each returns at once when the flag already
// has its target value, so each runs once per cycle.
bool Started = false;
float Factor = 1.0f;
// Keeps 17 until Initialization scales it by Factor.
int Scaled17 = 17;
// Animation state taken by SaveAndDisableMenuAnimation; false until then.
bool SavedAnimation = false;
// Message ids by name, filled by Initialization from MessageNames and never cleared.
std::map<QString, UINT> Messages;
TColorTones Tones1, Tones2;

const QStringList& MessageNames() {
  static const QStringList names = {
      QStringLiteral("ClearHintControl"), QStringLiteral("SBDRAWIMAGE"),      QStringLiteral("TBCompactWinHide"),
      QStringLiteral("TBSetAeroVista"),   QStringLiteral("TBPSetIgnoreALT"),  QStringLiteral("TBFUpdateContextMenu"),
      QStringLiteral("TBSetMetro"),       QStringLiteral("TBRevertMetro"),    QStringLiteral("TBSetOffice2013"),
      QStringLiteral("TBShowShortCutHint")};
  return names;
}

struct TAnsiEntity {
  unsigned char Char;
  const char* Name;
};
// Pairs one byte with one entity name. Initialization copies the entries into Chars and Names in
// this order, so entry i of one list matches entry i of the other.
const TAnsiEntity kAnsiEntities[] = {
    {0xE9, "&eacute;"}, {0xE8, "&egrave;"}, {0xEB, "&euml;"},   {0xEA, "&ecirc;"},  {0xF3, "&oacute;"},
    {0xF2, "&ograve;"}, {0xF6, "&ouml;"},   {0xF4, "&ocirc;"},  {0xED, "&iacute;"}, {0xEC, "&igrave;"},
    {0xEF, "&iuml;"},   {0xEE, "&icirc;"},  {0xFA, "&uacute;"}, {0xF9, "&ugrave;"}, {0xFC, "&uuml;"},
    {0xFB, "&ucirc;"},  {0xE1, "&aacute;"}, {0xE0, "&agrave;"}, {0xE4, "&auml;"},   {0xE2, "&acirc;"},
    {0xC9, "&Eacute;"}, {0xC8, "&Egrave;"}, {0xCB, "&Euml;"},   {0xCA, "&Ecirc;"},  {0xD3, "&Oacute;"},
    {0xD2, "&Ograve;"}, {0xD6, "&Ouml;"},   {0xD4, "&Ocirc;"},  {0xCD, "&Iacute;"}, {0xCC, "&Igrave;"},
    {0xCF, "&Iuml;"},   {0xCE, "&Icirc;"},  {0xDA, "&Uacute;"}, {0xD9, "&Ugrave;"}, {0xDC, "&Uuml;"},
    {0xDB, "&Ucirc;"},  {0xC1, "&Aacute;"}, {0xC0, "&Agrave;"}, {0xC4, "&Auml;"},   {0xC2, "&Acirc;"},
    {0xE7, "&ccedil;"}, {0xC7, "&Ccedil;"}, {0xF8, "&oslash;"}, {0xD8, "&Oslash;"}, {0xE5, "&aring;"},
    {0xC5, "&Aring;"},  {0xA9, "&copy;"},   {0xAE, "&reg;"},    {0x80, "&euro;"},   {0xAB, "&laquo;"},
    {0xBB, "&raquo;"},  {0xE3, "&atilde;"}, {0xC3, "&Atilde;"}, {0xF5, "&otilde;"}, {0xD5, "&Otilde"},
    {0xDF, "&szlig;"},  {0x99, "&trade;"},  {0xA3, "&pound;"},  {0x24, "&dollar;"}, {0xA7, "&sect;"},
    {0x89, "&permil;"}, {0xB6, "&para;"},   {0x22, "&quot;"},   {0x27, "&apos;"},   {0xA5, "&yen;"},
    {0xA4, "&curren;"}, {0xA2, "&cent;"},   {0xB1, "&plusmn;"}, {0xA1, "&iexcl;"},  {0xAB, "&laquo;"},
    {0xBB, "&raquo;"},  {0xB0, "&deg;"}};
static_assert(std::size(kAnsiEntities) == 72, "72 entities");

// Parallel lists filled by Initialization and emptied by Finalization, so they are empty outside
// that span.
std::vector<QByteArray> Chars, Names;
}  // namespace

// Falls back from the main form's monitor (only when its handle exists) to the global Screen, then
// to 96. For example, 120 dpi gives 1.25 and 96 gives 1.0.
float GetScreenDpiFactor() {
  // A window's device context reports its monitor's resolution.
  int dpi = 0;
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  if (main && main->HandleAllocated()) dpi = main->Monitor().PixelsPerInch();
  if (dpi <= 0 && Screen) dpi = Screen->PixelsPerInch();
  if (dpi <= 0) dpi = 96;
  return float(dpi) / 96.0f;
}

float DpiFactor() { return Factor; }
int ScaledSize() { return Scaled17; }

// Meant to be called before RestoreMenuAnimation. A second call overwrites the saved state with
// the already disabled value, so a later restore leaves animation off.
void SaveAndDisableMenuAnimation() {
  SavedAnimation = QApplication::isEffectEnabled(Qt::UI_AnimateMenu);
  QApplication::setEffectEnabled(Qt::UI_AnimateMenu, false);
}

// Before any save this turns the effect off, since SavedAnimation starts false.
void RestoreMenuAnimation() { QApplication::setEffectEnabled(Qt::UI_AnimateMenu, SavedAnimation); }
bool SavedMenuAnimation() { return SavedAnimation; }

// Returns 0 for an unregistered name, which includes every name before Initialization.
UINT RegisteredMessage(const QString& Name) {
  const auto it = Messages.find(Name);
  return it == Messages.end() ? 0 : it->second;
}
const QStringList& RegisteredMessageNames() { return MessageNames(); }

const QStringList& ButtonCaptions() {
  static const QStringList captions = {QString(),           QStringLiteral("OK"),     QStringLiteral("Cancel"),
                                       QStringLiteral("&Help"), QStringLiteral("&Yes"), QStringLiteral("&No"),
                                       QStringLiteral("&Close"), QStringLiteral("Abort"), QStringLiteral("&Retry"),
                                       QStringLiteral("&Ignore"), QStringLiteral("&All")};
  return captions;
}

const std::vector<QByteArray>& EntityCharacters() { return Chars; }
const std::vector<QByteArray>& EntityNames() { return Names; }
const TColorTones& EmptyTones1() { return Tones1; }
const TColorTones& EmptyTones2() { return Tones2; }
bool LayeredWindowsAvailable() { return true; }
bool Initialized() { return Started; }

// Binds the three theme tables, then sets the scale: Factor 1.25 gives Scaled17 = nearbyint(21.25)
// = 21. It then registers the messages, rebuilds the entity lists from scratch and saves menu
// animation last, for Finalization to restore.
void Initialization() {
  if (Started) return;
  Started = true;
  KitXPVS::BindKitXPVSThemeEntryPoints();
  ATXPVS::BindThemeEntryPoints();
  KitTBXPVS::BindTBXPVSThemeEntryPoints();
  Factor = GetScreenDpiFactor();
  Scaled17 = int(std::nearbyint(17.0 * double(Factor)));
  for (const QString& name : MessageNames()) Messages[name] = RegisterWindowMessage(name);
  Chars.clear();
  Names.clear();
  for (const TAnsiEntity& e : kAnsiEntities) {
    Chars.push_back(QByteArray(1, char(e.Char)));
    Names.push_back(QByteArray(e.Name));
  }
  Tones1 = EmptyColorTones();
  Tones2 = EmptyColorTones();
  SaveAndDisableMenuAnimation();
}

// Restores the saved animation, then empties the lists and releases the tables. The loop releases
// the KitTBXPVS table until its count is 0, so its Bind can run again on the next Initialization.
void Finalization() {
  if (!Started) return;
  Started = false;
  RestoreMenuAnimation();
  Chars.clear();
  Names.clear();
  KitXPVS::ReleaseKitXPVSThemeLibrary();
  ATXPVS::ReleaseThemeLibrary();
  while (KitTBXPVS::LoadCount() > 0) KitTBXPVS::ReleaseTBXPVSThemeLibrary();
}

}  // namespace KitToolkit
