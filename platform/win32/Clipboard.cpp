// The Win32 clipboard over QClipboard: format registration, the MIME types
// of the formats, the open/close batch and the text and DIB conversions.

#include "platform/win32/Clipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QMimeData>
#include <QMutex>
#include <QStringList>
#include <QThread>
#include <QtEndian>
#include <memory>

#include "platform/rtl/Encoding.h"

namespace {

// Ids handed out by RegisterClipboardFormat start here and rise in registration order, so the n-th
// new name (counting from zero) gets 0xC000 + n. Ids below this value never consult the name
// table.
constexpr UINT kFirstRegisteredFormat = 0xC000;
// This is the top of the range, so after 0x4000 distinct names have been registered,
// RegisterClipboardFormat refuses any further new name.
constexpr UINT kLastRegisteredFormat = 0xFFFF;
// This prefix starts the MIME types for formats that are neither text nor image. Registered names
// follow it in MimeSafe form, and other ids follow it as cf.<decimal id>.
const QString kMimePrefix = QStringLiteral("application/x-tallowfinch-");
const QString kImageMime = QStringLiteral("application/x-qt-image");

// Registered names: the first spelling of each name, by id - 0xC000.
struct TFormatTable {
  // Guards both containers. RegisterClipboardFormat and GetClipboardFormatName take it, so
  // concurrent registrations of one name yield one id.
  QMutex Lock;
  // Indexed by id - 0xC000. Entries are only ever appended, so an id keeps its name for the rest
  // of the process.
  QStringList Names;
  QHash<QString, UINT> Ids;  // by lower-cased name
};

// A function-local static, so the table is built on first use, and C++ initialises it once even
// when several threads make the first call together.
TFormatTable& Formats() {
  static TFormatTable table;
  return table;
}

// Maps a name to subtype characters. Lower-case letters, digits and '-' pass through, a space
// becomes '+', and anything else becomes '_' plus four hex digits of its UTF-16 unit, e.g. "My
// Fmt.1" gives "my+fmt_002e1".
QString MimeSafe(const QString& name) {
  QString safe;
  for (QChar c : name.toLower()) {
    const char16_t u = c.unicode();
    if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'-') {
      safe += c;
    } else if (u == u' ') {
      safe += u'+';
    } else {
      safe += u'_' + QStringLiteral("%1").arg(static_cast<uint>(u), 4, 16, QLatin1Char('0'));
    }
  }
  return safe;
}

// Both text formats share the single text/plain entry, so setting one replaces the text read back
// through the other.
bool IsTextFormat(UINT format) { return format == CF_TEXT || format == CF_UNICODETEXT; }
// Both image formats share Qt's image entry and travel as packed DIB bytes in both directions.
bool IsImageFormat(UINT format) { return format == CF_DIB || format == CF_BITMAP; }

// The clipboard as this process has it open.
struct TClipboardState {
  // OpenClipboard sets this and CloseClipboard clears it. While it is false, the empty, set and
  // get calls fail with ERROR_CLIPBOARD_NOT_OPEN.
  bool Open = false;
  HWND Owner = nullptr;
  // What is being written, from the first change after opening until the
  // clipboard is closed; null while nothing changed.
  std::unique_ptr<QMimeData> Pending;
};

TClipboardState& ClipboardState() {
  static TClipboardState state;
  return state;
}

// True only in the thread of a QGuiApplication, which is where QClipboard is meant to be used. The
// open, close, empty, set and get calls check this before touching the clipboard.
bool InGuiThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && qobject_cast<const QGuiApplication*>(app) && QThread::currentThread() == app->thread();
}

// Reads see the batch's own changes: once anything was emptied or set, Pending answers instead of
// the system clipboard. Outside the GUI thread with nothing pending, the result is null.
const QMimeData* CurrentContent() {
  const TClipboardState& state = ClipboardState();
  if (state.Pending) return state.Pending.get();
  return InGuiThread() ? QGuiApplication::clipboard()->mimeData() : nullptr;
}

// Gives a batch a starting point that carries every format of the current content, so changing one
// format keeps the others. The Qt image entry is carried as image data rather than raw bytes.
std::unique_ptr<QMimeData> CopyOf(const QMimeData* source) {
  auto copy = std::make_unique<QMimeData>();
  if (!source) return copy;
  for (const QString& format : source->formats()) {
    if (format == kImageMime) copy->setImageData(source->imageData());
    else copy->setData(format, source->data(format));
  }
  // Covers a source whose hasImage is true although kImageMime was not among its listed formats,
  // so the copy still holds the image.
  if (source->hasImage() && !copy->hasImage()) copy->setImageData(source->imageData());
  return copy;
}

// Appends one NUL unit of the given width: 1 byte for ANSI text, 2 for UTF-16.
QByteArray NulTerminated(QByteArray bytes, int terminatorSize) {
  bytes.append(terminatorSize, '\0');
  return bytes;
}

// Reads little-endian UTF-16 units up to the first zero unit or the end, dropping a trailing odd
// byte, e.g. bytes 41 00 42 00 00 00 43 00 give "AB".
QString UnicodeTextOf(const QByteArray& bytes) {
  QString text;
  for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
    const char16_t unit = qFromLittleEndian<quint16>(bytes.constData() + i);
    if (unit == 0) break;
    text += QChar(unit);
  }
  return text;
}

// Cuts at the first NUL byte, or keeps every byte when there is none, then decodes with the ANSI
// encoding.
QString AnsiTextOf(const QByteArray& bytes) {
  const qsizetype end = bytes.indexOf('\0');
  return TEncoding::ANSI()->GetString(end < 0 ? bytes : bytes.left(end));
}

// Sets the thread's last error and yields FALSE, so a caller can fail in a single return
// statement.
bool FailWithError(DWORD error) {
  SetLastError(error);
  return false;
}

}  // namespace

// A name already known in any letter case returns its existing id; otherwise the next free id is
// issued. An empty name fails with ERROR_INVALID_PARAMETER and a full range fails with
// ERROR_NOT_ENOUGH_MEMORY, both returning 0.
UINT RegisterClipboardFormat(const QString& lpszFormat) {
  if (lpszFormat.isEmpty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  TFormatTable& table = Formats();
  QMutexLocker locker(&table.Lock);
  const QString key = lpszFormat.toLower();
  if (const auto it = table.Ids.constFind(key); it != table.Ids.constEnd()) return *it;
  // Names.size() counts the ids issued so far, so the third new name gets 0xC002.
  const UINT id = kFirstRegisteredFormat + static_cast<UINT>(table.Names.size());
  if (id > kLastRegisteredFormat) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  table.Names.append(lpszFormat);
  table.Ids.insert(key, id);
  return id;
}

// Empty for predefined ids and for registered-range ids not yet issued, because QStringList::value
// returns an empty string out of range.
QString GetClipboardFormatName(UINT format) {
  if (format < kFirstRegisteredFormat) return {};
  TFormatTable& table = Formats();
  QMutexLocker locker(&table.Lock);
  return table.Names.value(format - kFirstRegisteredFormat);
}

// Text and image formats map to Qt's own types. Other predefined ids become the prefix, "cf." and
// the decimal id (e.g. 50 gives "...cf.50"). Unissued registered ids give an empty string, which
// callers treat as an invalid format.
QString ClipboardFormatMimeType(UINT format) {
  if (format == 0) return {};
  if (IsTextFormat(format)) return QStringLiteral("text/plain");
  if (IsImageFormat(format)) return kImageMime;
  if (format < kFirstRegisteredFormat) return kMimePrefix + QStringLiteral("cf.") + QString::number(format);
  const QString name = GetClipboardFormatName(format);
  return name.isEmpty() ? QString() : kMimePrefix + MimeSafe(name);
}

BOOL OpenClipboard(HWND hWndNewOwner) {
  // Opening only records the owner; a second open from the GUI thread simply replaces it.
  if (!InGuiThread()) return FailWithError(ERROR_ACCESS_DENIED);
  TClipboardState& state = ClipboardState();
  state.Open = true;
  state.Owner = hWndNewOwner;
  return TRUE;
}

// Commits the batch: QClipboard receives ownership of Pending through release(), which leaves
// Pending null for the next batch. If nothing changed, the system clipboard is left as it was.
BOOL CloseClipboard() {
  TClipboardState& state = ClipboardState();
  if (!state.Open || !InGuiThread()) return FailWithError(ERROR_CLIPBOARD_NOT_OPEN);
  state.Open = false;
  state.Owner = nullptr;
  if (state.Pending) QGuiApplication::clipboard()->setMimeData(state.Pending.release());
  return TRUE;
}

BOOL EmptyClipboard() {
  TClipboardState& state = ClipboardState();
  if (!state.Open || !InGuiThread()) return FailWithError(ERROR_CLIPBOARD_NOT_OPEN);
  // An empty pending set clears the clipboard at close even if nothing else is set, and later
  // SetClipboardData calls add to it instead of copying the current content.
  state.Pending = std::make_unique<QMimeData>();
  return TRUE;
}

HWND GetOpenClipboardWindow() {
  const TClipboardState& state = ClipboardState();
  return state.Open ? state.Owner : nullptr;
}

// Validates before touching Pending, so a rejected call leaves the batch unchanged. Unknown
// formats and image bytes that do not decode fail with ERROR_INVALID_PARAMETER.
BOOL SetClipboardData(UINT uFormat, const QByteArray& hMem) {
  TClipboardState& state = ClipboardState();
  if (!state.Open || !InGuiThread()) return FailWithError(ERROR_CLIPBOARD_NOT_OPEN);
  const QString mime = ClipboardFormatMimeType(uFormat);
  if (mime.isEmpty()) return FailWithError(ERROR_INVALID_PARAMETER);
  QImage image;
  if (IsImageFormat(uFormat)) {
    image = DibToImage(hMem);
    if (image.isNull()) return FailWithError(ERROR_INVALID_PARAMETER);
  }
  // The first change of a batch starts from the current clipboard content, so formats not set in
  // this batch survive the close.
  if (!state.Pending) state.Pending = CopyOf(QGuiApplication::clipboard()->mimeData());
  // Text is stored decoded rather than as raw bytes, so it can later be read back in either text
  // encoding.
  if (uFormat == CF_UNICODETEXT) state.Pending->setText(UnicodeTextOf(hMem));
  else if (uFormat == CF_TEXT) state.Pending->setText(AnsiTextOf(hMem));
  else if (IsImageFormat(uFormat)) state.Pending->setImageData(image);
  else state.Pending->setData(mime, hMem);
  return TRUE;
}

// The availability check comes first, so a missing format returns an empty array without setting
// an error.
QByteArray GetClipboardData(UINT uFormat) {
  if (!ClipboardState().Open || !InGuiThread()) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return {};
  }
  if (!IsClipboardFormatAvailable(uFormat)) return {};
  const QMimeData* content = CurrentContent();
  if (uFormat == CF_UNICODETEXT) {
    const QString text = content->text();
    // Returns the text's UTF-16 units followed by a two-byte NUL, e.g. "AB" gives six bytes.
    return NulTerminated(QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2), 2);
  }
  if (uFormat == CF_TEXT) return NulTerminated(TEncoding::ANSI()->GetBytes(content->text()), 1);
  // The stored image is re-encoded, so CF_DIB and CF_BITMAP return the same packed DIB bytes.
  if (IsImageFormat(uFormat)) return ImageToDib(qvariant_cast<QImage>(content->imageData()));
  return content->data(ClipboardFormatMimeType(uFormat));
}

// Needs no open clipboard, but outside the GUI thread only pending data can report a format.
BOOL IsClipboardFormatAvailable(UINT format) {
  const QMimeData* content = CurrentContent();
  if (!content) return FALSE;
  if (IsTextFormat(format)) return content->hasText();
  if (IsImageFormat(format)) return content->hasImage();
  const QString mime = ClipboardFormatMimeType(format);
  return !mime.isEmpty() && content->hasFormat(mime);
}

// ---------------------------------------------------------------------------
// Packed DIBs

namespace {

// These are compression codes of the info header. With a plain 40-byte header, they are followed
// by three or four DWORD masks that push the pixel offset further.
constexpr quint32 kBiBitfields = 3;
constexpr quint32 kBiAlphaBitfields = 6;
// This is the size of the BITMAPFILEHEADER, which a packed DIB lacks and Qt's BMP reader needs.
constexpr int kFileHeaderSize = 14;

}  // namespace

// Rebuilds a BMP file by prefixing a file header whose pixel offset is computed from the DIB's
// header size and colour table. Data that is too short or inconsistent gives a null image.
QImage DibToImage(const QByteArray& dib) {
  if (dib.size() < 12) return {};
  const auto* data = reinterpret_cast<const uchar*>(dib.constData());
  const quint32 headerSize = qFromLittleEndian<quint32>(data);
  // The first DWORD is the header size. It must be at least the 12-byte core header and must fit
  // in the data.
  if (headerSize < 12 || headerSize > static_cast<quint32>(dib.size())) return {};
  quint64 tableSize = 0;
  if (headerSize == 12) {  // BITMAPCOREHEADER: RGB triples
    const quint16 bitCount = qFromLittleEndian<quint16>(data + 10);
    // Core headers hold 3-byte colour entries, e.g. 8 bits per pixel gives 256 * 3 = 768 bytes.
    if (bitCount <= 8) tableSize = (quint64{1} << bitCount) * 3;
  } else {
    if (headerSize < 40) return {};
    // Reads the info-header fields: bit count at offset 14, compression at 16 and colours used at
    // 32.
    const quint16 bitCount = qFromLittleEndian<quint16>(data + 14);
    const quint32 compression = qFromLittleEndian<quint32>(data + 16);
    const quint32 colorsUsed = qFromLittleEndian<quint32>(data + 32);
    // Only the plain 40-byte header is followed by separate masks; larger headers hold their masks
    // inside the header itself.
    if (headerSize == 40 && compression == kBiBitfields) tableSize += 12;
    if (headerSize == 40 && compression == kBiAlphaBitfields) tableSize += 16;
    quint64 colors = colorsUsed;
    // A zero colours-used means a full table at palette depths, e.g. 4 bits gives 16 entries of 4
    // bytes. Above 8 bits, zero means no table.
    if (colors == 0 && bitCount <= 8) colors = quint64{1} << bitCount;
    tableSize += colors * 4;
  }
  // For example, a 40-byte header at 8 bits with colorsUsed 0 gives 14 + 40 + 1024 = 1078.
  const quint64 offset = kFileHeaderSize + quint64{headerSize} + tableSize;
  // The offset may not point past the end of the data. The 64-bit sums keep a huge colorsUsed from
  // wrapping round.
  if (offset > kFileHeaderSize + quint64(dib.size())) return {};

  QByteArray file(kFileHeaderSize, '\0');
  auto* header = reinterpret_cast<uchar*>(file.data());
  header[0] = 'B';
  header[1] = 'M';
  // The file size field covers the file header plus the whole DIB.
  qToLittleEndian<quint32>(static_cast<quint32>(kFileHeaderSize + dib.size()), header + 2);
  qToLittleEndian<quint32>(static_cast<quint32>(offset), header + 10);
  file += dib;
  return QImage::fromData(file, "BMP");
}

// Saves a BMP file through Qt and drops its 14-byte file header, leaving header, colour table and
// pixels. A null image or a failed save gives an empty array.
QByteArray ImageToDib(const QImage& image) {
  if (image.isNull()) return {};
  QByteArray file;
  QBuffer buffer(&file);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "BMP") || file.size() <= kFileHeaderSize) return {};
  return file.mid(kFileHeaderSize);
}
