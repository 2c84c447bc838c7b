// The drag-and-drop framework and its bridge to Qt's drag and drop.

#include "foundation/ksgdd.h"

#include <QCoreApplication>
#include <QDrag>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <cstring>

#include "platform/rtl/Encoding.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win32/Messages.h"

namespace {
// Category for refused drags and for hook exceptions logged below.
Q_LOGGING_CATEGORY(lcDnd, "tf.dnd")

bool gRtfSwitch = false;

// An absent format number never matches a real one.
bool Is(Word Format, Word Known) { return Known != 0 && Format == Known; }

// Host-order UTF-16 code units plus a two-byte terminator, so "Hi" becomes 6 bytes.
QByteArray Utf16Z(const QString& s) {
  QByteArray b(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
  b.append(2, '\0');
  return b;
}

// ANSI bytes of s plus one zero byte, the layout FromAnsiZ reads back.
QByteArray AnsiZ(const QString& s) {
  QByteArray b = TEncoding::ANSI()->GetBytes(s);
  b.append('\0');
  return b;
}

// Integer division drops an odd trailing byte, and the text stops at the first zero unit. For
// example, 7 bytes holding "ab", a zero unit and a stray byte give "ab".
QString FromUtf16Z(const QByteArray& b) {
  const qsizetype chars = b.size() / 2;
  QString s(reinterpret_cast<const QChar*>(b.constData()), chars);
  const qsizetype z = s.indexOf(QChar(0));
  if (z >= 0) s.truncate(z);
  return s;
}

// Stops at the first zero byte; a block without one is decoded whole.
QString FromAnsiZ(const QByteArray& b) {
  const qsizetype z = b.indexOf('\0');
  return TEncoding::ANSI()->GetString(z >= 0 ? b.left(z) : b);
}

// Reads 4 bytes at at, low byte first, with no bounds check, so callers check the size beforehand.
// Bytes 05 00 00 00 read as 5, and FF FF FF FF as -1.
qint32 LE32(const QByteArray& b, qsizetype at) {
  quint32 v = 0;
  for (int i = 0; i < 4; ++i) v |= quint32(quint8(b[at + i])) << (8 * i);
  return qint32(v);
}

// Appends v low byte first, the order LE32 reads.
void PutLE32(QByteArray& b, qint32 v) {
  for (int i = 0; i < 4; ++i) b.append(char((quint32(v) >> (8 * i)) & 0xFF));
}

}  // namespace

// ---------------------------------------------------------------------------
// Formats

namespace ksgdd {
// Every format is 0 until RegisterDropFormats runs, and Is() never matches 0, so Is() comparisons
// made before registration fail.
Word CF_RTF = 0;
Word CF_GRIDCOL = 0;
Word CF_GRIDCELLS = 0;
Word CF_URL = 0;
Word CF_URI = 0;
Word CF_FILECONTENTS = 0;
Word CF_FILEGROUPDESCRIPTOR = 0;
Word CF_FILEGROUPDESCRIPTORW = 0;

// Readers and writers below call this before comparing formats. The last three numbers pass
// through high, which clears bit 15 and sets it again, so each lands in 0x8000..0xFFFF: 0x0042
// would become 0x8042, while 0xC0F3 stays.
void RegisterDropFormats() {
  auto reg = [](const char* Name) { return Word(RegisterClipboardFormat(QString::fromLatin1(Name))); };
  auto high = [](Word v) { return Word((v & 0x7FFF) | 0x8000); };
  CF_RTF = reg("Rich Text Format");
  CF_GRIDCOL = reg("Grid Column");
  CF_GRIDCELLS = reg("TKitStringGrid Cells");
  CF_URL = reg("UniformResourceLocator");
  CF_URI = reg("UniformResourceLocator");
  CF_FILECONTENTS = high(reg("FileContents"));
  CF_FILEGROUPDESCRIPTOR = high(reg("FileGroupDescriptor"));
  CF_FILEGROUPDESCRIPTORW = high(reg("FileGroupDescriptorW"));
}

bool RTFDragDropEnabled() { return gRtfSwitch; }

// A fixed type, while GridCellsMimeType derives its type from the registered format number.
QString GridColumnMimeType() { return QStringLiteral("application/x-tkit-grid-column"); }
QString GridCellsMimeType() {
  return ClipboardFormatMimeType(RegisterClipboardFormat(QStringLiteral("TKitStringGrid Cells")));
}
}  // namespace ksgdd

using namespace ksgdd;

void EnableRTFDragDrop(bool Enable) { gRtfSwitch = Enable; }

// Control forces copy. Otherwise the result is move when the source allows it, else copy:
// COPY|MOVE without Control gives MOVE, and COPY alone gives COPY.
DWORD ChooseDropEffect(DWORD KeyState, DWORD AllowedEffects) {
  if (KeyState & MK_CONTROL) return DROPEFFECT_COPY;
  return (AllowedEffects & DROPEFFECT_MOVE) ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
}

// ---------------------------------------------------------------------------
// TEnumFormats

TEnumFormats::TEnumFormats(std::shared_ptr<IDataObject> DataObject) : FDataObject(std::move(DataObject)) {
  // Throws when there is no data object or no GET enumerator; the drop target's handlers catch
  // that Exception.
  if (FDataObject == nullptr || FDataObject->EnumFormatEtc(DATADIR_GET, FEnumerator) != S_OK || !FEnumerator)
    throw Exception(QStringLiteral("Cannot get the format enumerator"));
  Reset();
  FFiles = std::make_unique<TStringList>();
  RegisterDropFormats();
}

TEnumFormats::~TEnumFormats() = default;

// Rewinds and marks no format as current, so Handle refuses until Next succeeds again.
bool TEnumFormats::Reset() {
  FValid = false;
  FCount = 0;
  return FEnumerator->Reset() == S_OK;
}

// Fetches one format into FFormatEtc. FValid holds only when exactly one came back, and FCount
// counts the formats fetched since Reset.
bool TEnumFormats::Next() {
  ULONG fetched = 0;
  FValid = FEnumerator->Next(1, &FFormatEtc, &fetched) == S_OK && fetched == 1;
  if (FValid) ++FCount;
  return FValid;
}

// Restarts the enumeration and stops on the first match, leaving FFormatEtc on that format for
// Handle to read; with no match FValid ends false. Format 0 is refused without enumerating.
bool TEnumFormats::HasFormat(Word ClipFormat) {
  if (ClipFormat == 0) return false;
  Reset();
  while (Next())
    if (FFormatEtc.cfFormat == ClipFormat) return true;
  return false;
}

// Reads the current format with exactly one storage type. It fails when no format is current, the
// format lacks that type, GetData fails or the medium comes back with another type. Without Ok, an
// empty result cannot be told apart from empty data.
QByteArray TEnumFormats::Handle(DWORD Tymed, bool* Ok) {
  if (Ok) *Ok = false;
  if (!FValid || (FFormatEtc.tymed & Tymed) == 0) return QByteArray();
  tagFORMATETC fe = FFormatEtc;
  fe.tymed = Tymed;
  tagSTGMEDIUM medium;
  if (FDataObject->GetData(fe, medium) != S_OK || medium.tymed != Tymed) return QByteArray();
  if (Ok) *Ok = true;
  return medium.hGlobal;
}

// The column index comes from the first 4 bytes; -1 when the format is absent or the block is
// shorter.
int TEnumFormats::Col() {
  if (!HasCol()) return -1;
  const QByteArray b = GlobalHandle();
  return b.size() >= 4 ? LE32(b, 0) : -1;
}

// Block layout, as TSourceDataObject::GetData writes it: a 4-byte length n, 4 unused bytes, then n
// bytes. An 11-byte block with n = 3 gives a 3-byte stream; in that block, n = 5 or a negative n
// gives null.
std::unique_ptr<TMemoryStream> TEnumFormats::Stream() {
  if (!HasGridCells()) return nullptr;
  const QByteArray b = GlobalHandle();
  if (b.size() < 8) return nullptr;
  const qint32 n = LE32(b, 0);
  // The size the block claims must fit the block.
  if (n < 0 || qint64(n) > b.size() - 8) return nullptr;
  auto ms = std::make_unique<TMemoryStream>();
  ms->Write(b.constData() + 8, n);
  // Rewound so the drop handler reads from the start.
  ms->SetPosition(0);
  return ms;
}

QString TEnumFormats::Text() { return HasText() ? FromUtf16Z(GlobalHandle()) : QString(); }

QString TEnumFormats::RTF() { return HasRTF() ? FromAnsiZ(GlobalHandle()) : QString(); }

// Reads the UTF-16 block, then encodes it to ANSI and decodes it again, so the result holds only
// what survives that round trip.
QString TEnumFormats::URI() {
  if (!HasURI()) return QString();
  return TEncoding::ANSI()->GetString(TEncoding::ANSI()->GetBytes(FromUtf16Z(GlobalHandle())));
}

bool TEnumFormats::ReadFiles() {
  FFiles->Clear();
  const QByteArray b = GlobalHandle();
  // DROPFILES: offset of the names (32 bits), point (2 x 32), non-client
  // flag (32), wide flag (32).
  if (b.size() < 20) return false;
  // Clearing the low bit keeps the offset even, so the wide scan below walks whole two-byte units.
  qint64 at = qint64(quint32(LE32(b, 0))) & ~qint64(1);
  const bool wide = LE32(b, 16) != 0;
  // The names must start after the 20-byte header and inside the block.
  if (at < 20 || at > b.size()) return false;
  // Each name ends at a zero unit, and the list ends at an empty name. A wide list with offset 20
  // and bytes 'a',0, 0,0, 0,0 gives "a", then an empty name that stops the loop.
  while (at < b.size()) {
    QString name;
    if (wide) {
      qint64 end = at;
      while (end + 1 < b.size() && (b[end] != 0 || b[end + 1] != 0)) end += 2;
      if (end + 1 >= b.size()) break;  // no terminator: the rest is not a name
      name = QString(reinterpret_cast<const QChar*>(b.constData() + at), (end - at) / 2);
      at = end + 2;
    } else {
      const qsizetype end = b.indexOf('\0', at);
      if (end < 0) break;
      name = TEncoding::ANSI()->GetString(b.mid(at, end - at));
      at = end + 1;
    }
    if (name.isEmpty()) break;
    FFiles->Add(name);
  }
  // True only when at least one name was read. FFiles is cleared first, so a failure before the
  // first name leaves it empty.
  return FFiles->Count() > 0;
}

// ---------------------------------------------------------------------------
// TKSGDropTarget

TKSGDropTarget::TKSGDropTarget() = default;
TKSGDropTarget::~TKSGDropTarget() = default;

namespace {
// The base handlers throw this, so subclasses override the ones they use. DragEnter, DragOver and
// DragLeave catch Exception around their hooks and log it.
[[noreturn]] void Abstract() { throw EAbstractError(QStringLiteral("Abstract Error")); }
}  // namespace

bool TKSGDropTarget::DropText(TPoint, const QString&) { Abstract(); }
void TKSGDropTarget::DropStream(TPoint, TMemoryStream*) { Abstract(); }
void TKSGDropTarget::DropCol(TPoint, int) { Abstract(); }
void TKSGDropTarget::DropRTF(TPoint, const QString&) { Abstract(); }
void TKSGDropTarget::DropFiles(TPoint, TStrings*) { Abstract(); }
void TKSGDropTarget::DropFileContents(TPoint) { Abstract(); }
void TKSGDropTarget::DropURL(TPoint, const QString&) { Abstract(); }
void TKSGDropTarget::DragMouseEnter() { Abstract(); }
void TKSGDropTarget::DragMouseLeave() { Abstract(); }

// Resets per-drag state, reads the formats once and decides acceptance. Text, files, columns and
// URLs each need their accept flag; RTF also needs the switch and text acceptance. Grid cells are
// accepted without a flag. Any Exception, such as the enumerator's, refuses the drag.
HRESULT TKSGDropTarget::DragEnter(std::shared_ptr<IDataObject> DataObject, DWORD KeyState, TPoint, DWORD& Effect) {
  FIsURI = false;
  FOk = false;
  FDropFormats = TDropFormats();
  try {
    TEnumFormats ef(std::move(DataObject));
    const bool text = ef.HasText(), file = ef.HasFile(), rtf = ef.HasRTF(), col = ef.HasCol();
    const bool url = ef.HasURL() || ef.HasURI(), cells = ef.HasGridCells();
    FOk = (text && FAcceptText) || (file && FAcceptFiles) || (rtf && RTFDragDropEnabled() && FAcceptText) ||
          (col && FAcceptCols) || (url && FAcceptURLs) || cells;
    if (text) FDropFormats.Include(dfText);
    if (file) FDropFormats.Include(dfFile);
    if (rtf) FDropFormats.Include(dfRTF);
    if (col) FDropFormats.Include(dfCol);
    // URLs are marked only when accepted, and then as both dfURL and dfURI, which turns the effect
    // below into a link.
    if (url && FAcceptURLs) {
      FDropFormats.Include(dfURL);
      FDropFormats.Include(dfURI);
    }
    if (cells) FDropFormats.Include(dfGridCells);
  } catch (const Exception& e) {
    qCWarning(lcDnd) << "drag refused:" << e.Message();
    FOk = false;
  }
  // A refused drag gets none. A URI drag gets link, and FIsURI keeps DragOver and Drop answering
  // link. Otherwise the key state and allowed effects decide.
  if (!FOk) Effect = DROPEFFECT_NONE;
  else if (FDropFormats.Contains(dfURI)) {
    Effect = DROPEFFECT_LINK;
    FIsURI = true;
  } else {
    Effect = ChooseDropEffect(KeyState, FAllowedEffects);
  }
  try {
    // Called even for a refused drag, so the hook sees every entry.
    DragMouseEnter();
  } catch (const Exception& e) {
    qCWarning(lcDnd) << "drag enter:" << e.Message();
  }
  return S_OK;
}

// Repeats the effect choice from the state DragEnter left, since keys may have changed.
// DragMouseMove may clear allow, and a throw also refuses.
HRESULT TKSGDropTarget::DragOver(DWORD KeyState, TPoint pt, DWORD& Effect) {
  if (FOk) Effect = FIsURI ? DROPEFFECT_LINK : ChooseDropEffect(KeyState, FAllowedEffects);
  else Effect = DROPEFFECT_NONE;
  bool allow = Effect != DROPEFFECT_NONE;
  try {
    DragMouseMove(pt, allow, FDropFormats);
  } catch (const Exception& e) {
    qCWarning(lcDnd) << "drag over:" << e.Message();
    allow = false;
  }
  if (!allow) Effect = DROPEFFECT_NONE;
  return S_OK;
}

// Clears only FIsURI; FOk and FDropFormats keep their values until the next DragEnter resets them.
HRESULT TKSGDropTarget::DragLeave() {
  FIsURI = false;
  try {
    DragMouseLeave();
  } catch (const Exception& e) {
    qCWarning(lcDnd) << "drag leave:" << e.Message();
  }
  return S_OK;
}

// Refuses at once when DragEnter refused. Otherwise one chain picks the content: an accepted URL,
// else a column, else grid cells, RTF or text, followed by any files and URL. FDropRefused is
// cleared before the hooks run and read after them, so a hook that sets it makes the reported
// effect none.
HRESULT TKSGDropTarget::Drop(std::shared_ptr<IDataObject> DataObject, DWORD KeyState, TPoint pt, DWORD& Effect) {
  if (!FOk) {
    Effect = DROPEFFECT_NONE;
    return S_OK;
  }
  bool refused = false;
  FDropRefused = false;
  try {
    // The formats are read afresh from this data object, not from the one DragEnter saw.
    TEnumFormats ef(std::move(DataObject));
    const bool url = ef.HasURL();
    if (url && FAcceptURLs) {
      // The URL hook gets the text format's content, which TQtDataObject fills with the first URL
      // when the MIME data carries URLs but no usable text.
      DropURL(pt, ef.Text());
    } else if (ef.HasCol()) {
      DropCol(pt, ef.Col());
    } else {
      if (ef.HasGridCells()) {
        std::unique_ptr<TMemoryStream> stream = ef.Stream();
        if (stream) DropStream(pt, stream.get());
        else refused = true;  // a damaged block
      } else if (ef.HasRTF() && RTFDragDropEnabled()) {
        DropRTF(pt, ef.RTF());
      } else if (ef.HasText()) {
        if (!DropText(pt, ef.Text())) refused = true;
      }
      if (ef.HasFile() && ef.ReadFiles()) DropFiles(pt, ef.Files());
      if (url) DropURL(pt, ef.Text());
    }
  } catch (const Exception& e) {
    qCWarning(lcDnd) << "drop failed:" << e.Message();
    refused = true;
  }
  if (FDropRefused) refused = true;
  // A refused drop reports none; otherwise the same link or key-driven choice as DragOver.
  Effect = refused ? DROPEFFECT_NONE : (FIsURI ? DROPEFFECT_LINK : ChooseDropEffect(KeyState, FAllowedEffects));
  return S_OK;
}

// ---------------------------------------------------------------------------
// TKSGDropSource

HRESULT TKSGDropSource::QueryContinueDrag(bool EscapePressed, DWORD KeyState) {
  // Escape cancels and a released left button drops, each after DragDropStop; any other state
  // continues with S_OK. QueryDrag runs on every call, whatever the outcome.
  HRESULT result = S_OK;
  if (EscapePressed) {
    DragDropStop();
    result = DRAGDROP_S_CANCEL;
  } else if ((KeyState & MK_LBUTTON) == 0) {
    DragDropStop();
    result = DRAGDROP_S_DROP;
  }
  QueryDrag();
  return result;
}

// FNoAccept records whether the last effect was none; BeginTextDrag and BeginColumnDrag read it
// after the drag to report a cancel.
HRESULT TKSGDropSource::GiveFeedback(DWORD Effect) {
  FNoAccept = Effect == DROPEFFECT_NONE;
  CurrentEffect(Effect);
  return DRAGDROP_S_USEDEFAULTCURSORS;
}

// ---------------------------------------------------------------------------
// TSourceDataObject

TSourceDataObject::TSourceDataObject(const QString& stxt, TMemoryStream* stream, int sidx, const QString& srtf)
    : textdata(stxt), rtfdata(srtf), scolidx(sidx), hasmem(stream != nullptr) {
  // The bytes as they are now: the data may be asked for after the caller
  // has gone on with its stream or freed it.
  if (stream && stream->Size() > 0)
    memdata = QByteArray(static_cast<const char*>(stream->Memory()), static_cast<qsizetype>(stream->Size()));
}

// Serves only the content aspect in a global block. The text formats, and RTF while the switch is
// on, need non-empty text, though RTF's bytes come from rtfdata. Grid cells need a stream at
// construction, and a column needs an index other than -1.
HRESULT TSourceDataObject::QueryGetData(const tagFORMATETC& fe) {
  if (fe.dwAspect != DVASPECT_CONTENT || fe.tymed != TYMED_HGLOBAL) return DV_E_FORMATETC;
  const Word f = fe.cfFormat;
  if (!textdata.isEmpty() && (f == CF_TEXT || f == CF_UNICODETEXT || (Is(f, CF_RTF) && RTFDragDropEnabled())))
    return S_OK;
  if (hasmem && Is(f, CF_GRIDCELLS)) return S_OK;
  if (scolidx != -1 && Is(f, CF_GRIDCOL)) return S_OK;
  return DV_E_FORMATETC;
}

HRESULT TSourceDataObject::GetData(const tagFORMATETC& fe, tagSTGMEDIUM& Medium) {
  Medium = tagSTGMEDIUM();
  if (QueryGetData(fe) != S_OK) return DV_E_FORMATETC;
  QByteArray block;
  const Word f = fe.cfFormat;
  if (f == CF_TEXT) block = AnsiZ(textdata);
  else if (f == CF_UNICODETEXT) block = Utf16Z(textdata);
  else if (Is(f, CF_RTF)) block = AnsiZ(rtfdata);
  else if (Is(f, CF_GRIDCELLS)) {
    // Writes the same 8-byte header Stream parses: the length, a zero word, then the bytes. An
    // empty stream still serves an 8-byte block with n = 0, since hasmem only records that a
    // stream was passed.
    const qint64 n = memdata.size();
    if (n > 0x7FFFFFFF) return DV_E_FORMATETC;
    PutLE32(block, qint32(n));
    PutLE32(block, 0);
    block.append(memdata);
  } else if (Is(f, CF_GRIDCOL)) {
    PutLE32(block, scolidx);
  }
  Medium.tymed = TYMED_HGLOBAL;
  Medium.hGlobal = block;
  return S_OK;
}

HRESULT TSourceDataObject::GetCanonicalFormatEtc(const tagFORMATETC&, tagFORMATETC& FormatEtcOut) {
  FormatEtcOut.ptd = nullptr;
  return E_NOTIMPL;
}

HRESULT TSourceDataObject::EnumDAdvise(void** EnumAdvise) {
  if (EnumAdvise) *EnumAdvise = nullptr;
  return OLE_E_ADVISENOTSUPPORTED;
}

// Only GET is listed, and each call gives a fresh enumerator at the first entry.
HRESULT TSourceDataObject::EnumFormatEtc(DWORD Direction, std::shared_ptr<IEnumFORMATETC>& Enum) {
  if (Direction != DATADIR_GET) {
    Enum.reset();
    return E_NOTIMPL;
  }
  Enum = std::make_shared<TSourceEnumFormatEtc>(scolidx != -1, hasmem);
  return S_OK;
}

// ---------------------------------------------------------------------------
// TSourceEnumFormatEtc

TSourceEnumFormatEtc::TSourceEnumFormatEtc(bool HasCol, bool HasGridCells, int Index)
    : FIndex(Index), FHasCol(HasCol), FHasGridCells(HasGridCells) {}

// Rebuilt on every call in a fixed order: both text formats and RTF always, then column and cells
// when present. Whether data exists is left to QueryGetData.
std::vector<tagFORMATETC> TSourceEnumFormatEtc::Entries() const {
  std::vector<tagFORMATETC> list;
  auto add = [&](Word f) {
    tagFORMATETC fe;
    fe.cfFormat = f;
    list.push_back(fe);
  };
  add(Word(CF_TEXT));
  add(Word(CF_UNICODETEXT));
  add(CF_RTF);
  if (FHasCol) add(CF_GRIDCOL);
  if (FHasGridCells) add(CF_GRIDCELLS);
  return list;
}

// Copies up to celt entries starting at FIndex; rgelt must hold celt entries. With 5 entries,
// FIndex 3 and celt 4, it copies 2, leaves FIndex at 5 and returns S_FALSE.
HRESULT TSourceEnumFormatEtc::Next(ULONG celt, tagFORMATETC* rgelt, ULONG* pceltFetched) {
  const std::vector<tagFORMATETC> list = Entries();
  ULONG n = 0;
  while (n < celt && FIndex < static_cast<int>(list.size())) rgelt[n++] = list[FIndex++];
  if (pceltFetched) *pceltFetched = n;
  return n < celt ? S_FALSE : S_OK;
}

// Moves forward, clamped to the end, and returns S_FALSE when the skip ran past it: with 5
// entries, FIndex 4 and celt 3, FIndex becomes 5.
HRESULT TSourceEnumFormatEtc::Skip(ULONG celt) {
  const int count = static_cast<int>(Entries().size());
  const qint64 target = qint64(FIndex) + celt;
  FIndex = static_cast<int>(std::min<qint64>(target, count));
  return target > count ? S_FALSE : S_OK;
}

HRESULT TSourceEnumFormatEtc::Reset() {
  FIndex = 0;
  return S_OK;
}

// The clone starts at the same position and then moves independently.
HRESULT TSourceEnumFormatEtc::Clone(std::shared_ptr<IEnumFORMATETC>& Enum) {
  Enum = std::make_shared<TSourceEnumFormatEtc>(FHasCol, FHasGridCells, FIndex);
  return S_OK;
}

// ---------------------------------------------------------------------------
// The Qt bridge: incoming MIME data as a data object

namespace {

// An empty list when there are no URLs, so the loop below needs no check.
QList<QUrl> UrisOf(const QMimeData* d) { return d->hasUrls() ? d->urls() : QList<QUrl>(); }

QString MozUrl(const QMimeData* d) {
  const QByteArray b = d->data(QStringLiteral("text/x-moz-url"));
  if (b.isEmpty()) return QString();
  // UTF-16: the URL, a line break, the title.
  QString s = FromUtf16Z(b);
  // Everything before the first line break is the URL; without a break, the whole text is.
  const qsizetype nl = s.indexOf(u'\n');
  return nl >= 0 ? s.left(nl) : s;
}

class TQtDataObject : public IDataObject {
 public:
  // Sorts the MIME content once into files, URLs and text, then lists in FFormats what GetData can
  // build. Local file URLs become file names, other valid URLs stay URLs, and invalid ones are
  // dropped. The text/x-moz-url entry goes to the front so CF_URL serves it.
  explicit TQtDataObject(const QMimeData* Data) : FData(Data) {
    RegisterDropFormats();
    if (FData == nullptr) return;
    for (const QUrl& u : UrisOf(FData)) {
      if (u.isLocalFile()) FFiles << u.toLocalFile();
      else if (u.isValid()) FUrls << u.toString();
    }
    const QString moz = MozUrl(FData);
    if (!moz.isEmpty()) FUrls.prepend(moz);
    // A file list is a file list only: file managers put the names beside
    // it as text too, which a target would otherwise take in as cells.
    if (FData->hasText() && FFiles.isEmpty()) FText = FData->text();
    else if (!FUrls.isEmpty()) FText = FUrls.first();
    auto add = [&](Word f) {
      tagFORMATETC fe;
      fe.cfFormat = f;
      FFormats.push_back(fe);
    };
    // Text formats are listed when there is text to give, or when the data has text and no files.
    // A URL-only drag gets text formats carrying the first URL.
    if (!FText.isEmpty() || (FData->hasText() && FFiles.isEmpty())) {
      add(Word(CF_TEXT));
      add(Word(CF_UNICODETEXT));
    }
    if (!FFiles.isEmpty()) add(Word(CF_HDROP));
    if (!FUrls.isEmpty()) add(CF_URL);
    if (FData->hasFormat(QStringLiteral("text/rtf")) || FData->hasFormat(QStringLiteral("application/rtf")))
      add(CF_RTF);
    if (FData->hasFormat(GridColumnMimeType())) add(CF_GRIDCOL);
    if (FData->hasFormat(ksgdd::GridCellsMimeType())) add(CF_GRIDCELLS);
  }

  HRESULT GetData(const tagFORMATETC& fe, tagSTGMEDIUM& Medium) override {
    Medium = tagSTGMEDIUM();
    if (QueryGetData(fe) != S_OK) return DV_E_FORMATETC;
    const Word f = fe.cfFormat;
    QByteArray b;
    if (f == CF_TEXT) b = AnsiZ(FText);
    else if (f == CF_UNICODETEXT) b = Utf16Z(FText);
    else if (f == CF_HDROP) {
      // Builds the DROPFILES header ReadFiles parses: names at offset 20, point 0,0, non-client 0,
      // wide 1. Each name follows with its two-byte terminator, and two more zero bytes end the
      // list, so one file "a" gives 20 + 4 + 2 = 26 bytes.
      PutLE32(b, 20);
      PutLE32(b, 0);
      PutLE32(b, 0);
      PutLE32(b, 0);
      PutLE32(b, 1);
      for (const QString& name : FFiles) b += Utf16Z(name);
      b.append(2, '\0');
    } else if (Is(f, CF_URL)) b = Utf16Z(FUrls.value(0));
    else if (Is(f, CF_RTF)) {
      // text/rtf is tried first; the zero byte appended below is where FromAnsiZ stops.
      b = FData->data(QStringLiteral("text/rtf"));
      if (b.isEmpty()) b = FData->data(QStringLiteral("application/rtf"));
      b.append('\0');
    } else if (Is(f, CF_GRIDCOL)) {
      b = FData->data(GridColumnMimeType());
      // Col needs at least the 4-byte index, so a shorter block is refused here.
      if (b.size() < 4) return DV_E_FORMATETC;
    } else if (Is(f, CF_GRIDCELLS)) {
      const QByteArray s = FData->data(ksgdd::GridCellsMimeType());
      // Puts the length-and-zero header Stream expects in front of the raw cell bytes, with the
      // length clamped to the 32-bit field.
      PutLE32(b, qint32(std::min<qsizetype>(s.size(), 0x7FFFFFFF)));
      PutLE32(b, 0);
      b += s;
    }
    Medium.tymed = TYMED_HGLOBAL;
    Medium.hGlobal = b;
    return S_OK;
  }
  HRESULT GetDataHere(const tagFORMATETC&, tagSTGMEDIUM&) override { return DV_E_FORMATETC; }
  // Serves only listed formats, in the content aspect and a global block; a null MIME object
  // serves nothing.
  HRESULT QueryGetData(const tagFORMATETC& fe) override {
    if (fe.dwAspect != DVASPECT_CONTENT || fe.tymed != TYMED_HGLOBAL || FData == nullptr) return DV_E_FORMATETC;
    for (const tagFORMATETC& e : FFormats)
      if (e.cfFormat == fe.cfFormat) return S_OK;
    return DV_E_FORMATETC;
  }
  HRESULT GetCanonicalFormatEtc(const tagFORMATETC&, tagFORMATETC& out) override {
    out.ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT SetData(const tagFORMATETC&, const tagSTGMEDIUM&, bool) override { return DV_E_FORMATETC; }
  HRESULT EnumFormatEtc(DWORD Direction, std::shared_ptr<IEnumFORMATETC>& Enum) override;
  HRESULT DAdvise() override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT EnumDAdvise(void** e) override {
    if (e) *e = nullptr;
    return OLE_E_ADVISENOTSUPPORTED;
  }

  // Formats in the order the constructor listed them; QueryGetData reads them and each enumerator
  // gets a copy.
  std::vector<tagFORMATETC> FFormats;

 private:
  const QMimeData* FData;
  QString FText;
  QStringList FFiles, FUrls;
};

class TListEnum : public IEnumFORMATETC {
 public:
  // Holds its own list, taken by value, so it does not depend on the data object afterwards.
  TListEnum(std::vector<tagFORMATETC> List, int Index) : FList(std::move(List)), FIndex(Index) {}
  HRESULT Next(ULONG celt, tagFORMATETC* rgelt, ULONG* fetched) override {
    ULONG n = 0;
    while (n < celt && FIndex < static_cast<int>(FList.size())) rgelt[n++] = FList[FIndex++];
    if (fetched) *fetched = n;
    return n < celt ? S_FALSE : S_OK;
  }
  HRESULT Skip(ULONG celt) override {
    const qint64 t = qint64(FIndex) + celt;
    FIndex = static_cast<int>(std::min<qint64>(t, FList.size()));
    return t > qint64(FList.size()) ? S_FALSE : S_OK;
  }
  HRESULT Reset() override {
    FIndex = 0;
    return S_OK;
  }
  HRESULT Clone(std::shared_ptr<IEnumFORMATETC>& e) override {
    e = std::make_shared<TListEnum>(FList, FIndex);
    return S_OK;
  }

 private:
  std::vector<tagFORMATETC> FList;
  int FIndex;
};

// Each call starts a new enumerator at index 0.
HRESULT TQtDataObject::EnumFormatEtc(DWORD Direction, std::shared_ptr<IEnumFORMATETC>& Enum) {
  if (Direction != DATADIR_GET || FData == nullptr) {
    Enum.reset();
    return E_NOTIMPL;
  }
  Enum = std::make_shared<TListEnum>(FFormats, 0);
  return S_OK;
}

// A source data object as MIME data for Qt's drag.
class TSourceMime : public QMimeData {
 public:
  // Registers formats first, so the comparisons in formats() and retrieveData do not run against
  // 0.
  explicit TSourceMime(std::shared_ptr<IDataObject> Obj) : FObj(std::move(Obj)) { RegisterDropFormats(); }
  // The types of the formats the data object lists (a column drag lists
  // the text formats too, though it gives no text).
  QStringList formats() const override {
    QStringList list;
    std::shared_ptr<IEnumFORMATETC> e;
    if (FObj->EnumFormatEtc(DATADIR_GET, e) != S_OK || !e) return list;
    tagFORMATETC fe;
    ULONG n = 0;
    auto add = [&](const QString& m) {
      if (!list.contains(m)) list << m;
    };
    // Walks the data object's own enumerator. Both text formats map to text/plain, which add keeps
    // once. RTF is listed only when the data object agrees to give it, which hides it while the
    // RTF switch is off.
    while (e->Next(1, &fe, &n) == S_OK && n == 1) {
      const Word f = fe.cfFormat;
      if (f == CF_UNICODETEXT || f == CF_TEXT) add(QStringLiteral("text/plain"));
      else if (Is(f, CF_RTF) && FObj->QueryGetData(fe) == S_OK) {
        add(QStringLiteral("text/rtf"));
        add(QStringLiteral("application/rtf"));
      } else if (Is(f, CF_GRIDCOL)) add(GridColumnMimeType());
      else if (Is(f, CF_GRIDCELLS)) add(ksgdd::GridCellsMimeType());
    }
    return list;
  }
  // Enumerates again on every call.
  bool hasFormat(const QString& mime) const override { return formats().contains(mime); }

 protected:
  QVariant retrieveData(const QString& mime, QMetaType type) const override {
    auto get = [&](Word f) -> QByteArray {
      tagFORMATETC fe;
      fe.cfFormat = f;
      tagSTGMEDIUM m;
      return FObj->GetData(fe, m) == S_OK ? m.hGlobal : QByteArray();
    };
    // startsWith also accepts types with parameters such as a charset. The UTF-16 form is read and
    // returned as a QString, or as UTF-8 bytes for any other requested type.
    if (mime.startsWith(QStringLiteral("text/plain"))) {
      const QString s = FromUtf16Z(get(Word(CF_UNICODETEXT)));
      if (type.id() == QMetaType::QString) return s;
      return s.toUtf8();
    }
    if (mime == QStringLiteral("text/rtf") || mime == QStringLiteral("application/rtf")) {
      QByteArray b = get(CF_RTF);
      // Drops the terminator AnsiZ added.
      if (b.endsWith('\0')) b.chop(1);
      return b;
    }
    if (mime == GridColumnMimeType()) return get(CF_GRIDCOL);
    if (mime == ksgdd::GridCellsMimeType()) {
      const QByteArray b = get(CF_GRIDCELLS);
      // Strips the 8-byte header GetData adds, so Qt sees the raw cell bytes; TQtDataObject puts
      // the header back on the receiving side. A 12-byte block gives 4 bytes, and a block under 8
      // gives none.
      return b.size() >= 8 ? b.mid(8) : QByteArray();
    }
    return QVariant();
  }

 private:
  std::shared_ptr<IDataObject> FObj;
};

// Forwards a widget's drag events to a drop target.
class TDropForwarder : public QObject {
 public:
  // Parented to the widget, so it is deleted with it. The target lives while the forwarder or a
  // call in progress holds it.
  TDropForwarder(QWidget* W, std::shared_ptr<TKSGDropTarget> T) : QObject(W), FTarget(std::move(T)), FWidget(W) {
    setObjectName(QStringLiteral("tf-drop-target"));
  }
  std::shared_ptr<TKSGDropTarget> FTarget;

 protected:
  bool eventFilter(QObject* Obj, QEvent* E) override {
    // Events of other objects pass through untouched.
    if (Obj != FWidget) return false;
    // A handler may free the widget, and with it this forwarder and its
    // hold on the target: the target is held here until its call is over,
    // and nothing of the forwarder is read after the call.
    const std::shared_ptr<TKSGDropTarget> target = FTarget;
    switch (E->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop: {
        auto* de = static_cast<QDropEvent*>(E);
        // The point is given to the target in global screen coordinates.
        const QPoint g = FWidget->mapToGlobal(de->position().toPoint());
        const TPoint pt(g.x(), g.y());
        const DWORD keys = QtKeyState(de->buttons(), de->modifiers());
        DWORD allowed = 0;
        // The effects the drag permits become FAllowedEffects, which the target's effect choice
        // reads, and also the starting effect.
        if (de->possibleActions() & Qt::CopyAction) allowed |= DROPEFFECT_COPY;
        if (de->possibleActions() & Qt::MoveAction) allowed |= DROPEFFECT_MOVE;
        if (de->possibleActions() & Qt::LinkAction) allowed |= DROPEFFECT_LINK;
        target->FAllowedEffects = allowed;
        DWORD effect = allowed;
        if (E->type() == QEvent::DragEnter) {
          target->DragEnter(QtDataObject(de->mimeData()), keys, pt, effect);
          // Entering is accepted when the drag may drop here at all, so that
          // moves over other cells are still reported.
          if (target->FOk) effect == DROPEFFECT_NONE ? de->accept() : Answer(de, effect);
          else de->ignore();
        } else if (E->type() == QEvent::DragMove) {
          target->DragOver(keys, pt, effect);
          Answer(de, effect);
        } else {
          target->Drop(QtDataObject(de->mimeData()), keys, pt, effect);
          Answer(de, effect);
        }
        // Consumed, so the widget's own drag handlers never see the event.
        return true;
      }
      case QEvent::DragLeave: target->DragLeave(); return true;
      default: return false;
    }
  }

 private:
  // With several bits set, link wins over move and move over copy, so MOVE|COPY answers
  // MoveAction.
  static void Answer(QDropEvent* E, DWORD Effect) {
    if (Effect == DROPEFFECT_NONE) {
      E->setDropAction(Qt::IgnoreAction);
      E->ignore();
      return;
    }
    E->setDropAction(Effect & DROPEFFECT_LINK   ? Qt::LinkAction
                     : Effect & DROPEFFECT_MOVE ? Qt::MoveAction
                                                : Qt::CopyAction);
    E->accept();
  }
  QWidget* FWidget;
};

HRESULT QtDoDragDrop(std::shared_ptr<IDataObject> DataObject, std::shared_ptr<TKSGDropSource> DropSource,
                     DWORD OKEffects, DWORD& Effect) {
  // The drag is parented to the focused object, or to the application when nothing has focus.
  QObject* owner = QGuiApplication::focusObject();
  if (owner == nullptr) owner = qApp;
  // The drag lives on the heap and Qt deletes it: a drop into another
  // program may ask for the data after exec() returned (the window system
  // delivers the drop, and the target fetches the data, asynchronously),
  // so the drag and its data must outlive this call. The data object is
  // held by the MIME data, so a move that clears the source cells at once
  // leaves the dropped text intact.
  auto* drag = new QDrag(owner);
  drag->setMimeData(SourceMimeData(DataObject));
  // The feedback connections end with this call (the drag may outlive it).
  QObject scope;
  QPoint hot;
  const QPixmap pic = DropSource->DragPixmap(hot);
  if (!pic.isNull()) {
    drag->setPixmap(pic);
    drag->setHotSpot(hot);
  }
  auto toEffect = [](Qt::DropAction a) -> DWORD {
    switch (a) {
      case Qt::CopyAction: return DROPEFFECT_COPY;
      case Qt::MoveAction:
      case Qt::TargetMoveAction: return DROPEFFECT_MOVE;
      case Qt::LinkAction: return DROPEFFECT_LINK;
      default: return DROPEFFECT_NONE;
    }
  };
  // Each action change goes to GiveFeedback, which updates FNoAccept.
  QObject::connect(drag, &QDrag::actionChanged, &scope,
                   [&](Qt::DropAction a) { DropSource->GiveFeedback(toEffect(a)); });
  // A target change is passed as a poll with the button held, so neither stop branch runs, only
  // QueryDrag.
  QObject::connect(drag, &QDrag::targetChanged, &scope,
                   [&](QObject*) { DropSource->QueryContinueDrag(false, MK_LBUTTON); });
  Qt::DropActions actions;
  if (OKEffects & DROPEFFECT_COPY) actions |= Qt::CopyAction;
  if (OKEffects & DROPEFFECT_MOVE) actions |= Qt::MoveAction;
  if (OKEffects & DROPEFFECT_LINK) actions |= Qt::LinkAction;
  // Move is the default action when the source allows it, copy otherwise.
  const Qt::DropAction result = drag->exec(actions, (OKEffects & DROPEFFECT_MOVE) ? Qt::MoveAction : Qt::CopyAction);
  Effect = toEffect(result);
  // An unaccepted drag takes the Escape branch and returns DRAGDROP_S_CANCEL. An accepted one
  // passes its final effect to GiveFeedback, then polls with no button held, which takes the drop
  // branch and returns DRAGDROP_S_DROP.
  if (Effect == DROPEFFECT_NONE) return DropSource->QueryContinueDrag(true, 0);
  DropSource->GiveFeedback(Effect);
  return DropSource->QueryContinueDrag(false, 0);
}

// Empty until SetDoDragDropHandler sets it; DoDragDrop checks it on every call.
TDoDragDropHandler& Handler() {
  static TDoDragDropHandler h;
  return h;
}

}  // namespace

std::shared_ptr<IDataObject> QtDataObject(const QMimeData* Data) { return std::make_shared<TQtDataObject>(Data); }

// Returns an owning raw pointer; QDrag::setMimeData takes ownership of it in QtDoDragDrop.
QMimeData* SourceMimeData(std::shared_ptr<IDataObject> DataObject) { return new TSourceMime(std::move(DataObject)); }

// Revokes any earlier forwarder first, so a widget has at most one target. Returns false for a
// null widget or target.
bool RegisterDragDrop(QWidget* Widget, std::shared_ptr<TKSGDropTarget> Target) {
  if (Widget == nullptr || Target == nullptr) return false;
  RevokeDragDrop(Widget);
  auto* f = new TDropForwarder(Widget, std::move(Target));
  Widget->installEventFilter(f);
  Widget->setAcceptDrops(true);
  return true;
}

// Deletes every forwarder among the widget's children and turns drops off, even when none was
// found.
void RevokeDragDrop(QWidget* Widget) {
  if (Widget == nullptr) return;
  for (QObject* child : Widget->children())
    if (auto* f = dynamic_cast<TDropForwarder*>(child)) {
      Widget->removeEventFilter(f);
      delete f;
    }
  Widget->setAcceptDrops(false);
}

// Maps the left and right buttons, Shift and Control; other buttons and Alt are not passed on.
// Control with the left button gives MK_LBUTTON|MK_CONTROL, which ChooseDropEffect turns into a
// copy.
DWORD QtKeyState(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Modifiers) {
  DWORD k = 0;
  if (Buttons & Qt::LeftButton) k |= MK_LBUTTON;
  if (Buttons & Qt::RightButton) k |= MK_RBUTTON;
  if (Modifiers & Qt::ShiftModifier) k |= MK_SHIFT;
  if (Modifiers & Qt::ControlModifier) k |= MK_CONTROL;
  return k;
}

// Returns the previous handler so a caller can put it back; setting an empty handler makes
// DoDragDrop use the Qt drag again.
TDoDragDropHandler SetDoDragDropHandler(TDoDragDropHandler H) {
  TDoDragDropHandler old = std::move(Handler());
  Handler() = std::move(H);
  return old;
}

// A set handler replaces the Qt drag entirely, with the same arguments and result.
HRESULT DoDragDrop(std::shared_ptr<IDataObject> DataObject, std::shared_ptr<TKSGDropSource> DropSource, DWORD OKEffects,
                   DWORD& Effect) {
  if (Handler()) return Handler()(std::move(DataObject), std::move(DropSource), OKEffects, Effect);
  return QtDoDragDrop(std::move(DataObject), std::move(DropSource), OKEffects, Effect);
}

// Column -1 tells the data object there is no column. The result is DRAGDROP_S_CANCEL whenever the
// last feedback was none, whatever DoDragDrop returned.
int BeginTextDrag(std::shared_ptr<TKSGDropSource> DropSource, const QString& Text, const QString& RTF, DWORD& Effect,
                  DWORD OKEffects, TMemoryStream* Stream) {
  RegisterDropFormats();
  auto obj = std::make_shared<TSourceDataObject>(Text, Stream, -1, RTF);
  const HRESULT r = DoDragDrop(obj, DropSource, OKEffects, Effect);
  return DropSource->FNoAccept ? DRAGDROP_S_CANCEL : r;
}

// A column drag carries no text, so QueryGetData refuses its listed text and RTF formats and only
// CF_GRIDCOL serves data.
int BeginColumnDrag(std::shared_ptr<TKSGDropSource> DropSource, int Column, DWORD OKEffects, DWORD& Effect) {
  RegisterDropFormats();
  auto obj = std::make_shared<TSourceDataObject>(QString(), nullptr, Column, QString());
  const HRESULT r = DoDragDrop(obj, DropSource, OKEffects, Effect);
  return DropSource->FNoAccept ? DRAGDROP_S_CANCEL : r;
}
