/*
 * Reads and writes the zip container of a workbook through libzip, streams XML parts through a
 * libxml2 text reader, saves files by way of a temporary sibling that is renamed over the target,
 * and maps relationship targets to part names and back. TZipArchive holds one libzip handle plus
 * the byte buffers that Put hands to libzip; those buffers must stay alive until Commit or
 * Discard. TXmlPartReader pulls bytes through ReadCallback, either from an open zip entry or from
 * a byte array. Oversized input, read errors, malformed XML and document type declarations all end
 * in an EOleException raised by Fail. TAtomicFile creates its temporary file when constructed and
 * deletes it in its destructor unless Commit has renamed it into place.
 */
#include "platform/office/XlsxPackage.h"

#include <libxml/tree.h>
#include <libxml/xmlreader.h>
#include <zip.h>

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/office/ComObj.h"

namespace Excel::detail {

QString SystemError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// ---------------------------------------------------------------------------
// Archive

namespace {

// Builds a zip_error_t from a zip_open error code to get its message. No archive handle exists
// after a failed open, so zip_strerror cannot be used there.
QString ZipErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  const QString text = QString::fromUtf8(zip_error_strerror(&error));
  zip_error_fini(&error);
  return text;
}

}  // namespace

// Pending changes are thrown away, not written; only Commit writes the archive.
TZipArchive::~TZipArchive() { Discard(); }

// zip_discard closes the handle without writing anything. The buffers are released only after
// that, because libzip sources added by Put point into them.
void TZipArchive::Discard() {
  if (FZip) zip_discard(FZip);
  FZip = nullptr;
  FBuffers.clear();
}

// Any archive already open is discarded first. On failure, error receives libzip's text and the
// handle stays null.
bool TZipArchive::OpenRead(const QString& path, QString& error) {
  Discard();
  int code = 0;
  FZip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
  if (!FZip) error = ZipErrorText(code);
  return FZip != nullptr;
}

// Flags 0 open an existing archive for changes; without ZIP_CREATE a missing file makes the open
// fail.
bool TZipArchive::OpenWrite(const QString& path, QString& error) {
  Discard();
  int code = 0;
  FZip = zip_open(QFile::encodeName(path).constData(), 0, &code);
  if (!FZip) error = ZipErrorText(code);
  return FZip != nullptr;
}

// ZIP_CREATE | ZIP_TRUNCATE starts an empty archive, whether or not the file exists.
bool TZipArchive::Create(const QString& path, QString& error) {
  Discard();
  int code = 0;
  FZip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!FZip) error = ZipErrorText(code);
  return FZip != nullptr;
}

// Gives -1 both when no archive is open and when the name is absent. ZIP_FL_ENC_GUESS lets libzip
// guess the encoding of the stored names when matching.
qint64 TZipArchive::Find(const QString& name) const {
  if (!FZip) return -1;
  return zip_name_locate(FZip, name.toUtf8().constData(), ZIP_FL_ENC_GUESS);
}

// Checks the stored size against maxBytes before allocating, so an oversized part is rejected
// without reading it. A missing part, a failed stat and a size over the limit each throw their own
// message.
QByteArray TZipArchive::Read(const QString& name, qint64 maxBytes) const {
  const qint64 index = Find(name);
  if (index < 0) throw EOleException(QStringLiteral("Part %1 is missing").arg(name));
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(FZip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
    throw EOleException(QStringLiteral("Part %1 cannot be read").arg(name));
  if (qint64(st.size) > maxBytes) throw EOleException(QStringLiteral("Part %1 is too large").arg(name));
  // The unique_ptr closes the entry on every throw below as well as on return.
  std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(FZip, zip_uint64_t(index), 0),
                                                          &zip_fclose);
  if (!file) throw EOleException(QStringLiteral("Part %1 cannot be read: %2").arg(name, zip_strerror(FZip)));
  // zip_fread may return fewer bytes than asked, so the loop continues until the stored size is
  // reached. A zero or negative count before then means a truncated or damaged entry.
  QByteArray data(qsizetype(st.size), Qt::Uninitialized);
  qint64 done = 0;
  while (done < qint64(st.size)) {
    const zip_int64_t n = zip_fread(file.get(), data.data() + done, zip_uint64_t(st.size - done));
    if (n <= 0)
      throw EOleException(QStringLiteral("Part %1 cannot be read: %2").arg(name, zip_file_strerror(file.get())));
    done += n;
  }
  return data;
}

// libzip neither copies nor frees the buffer given to zip_source_buffer (freep is 0), so the data
// is copied into a heap array kept in FBuffers until Commit writes it. Each array sits behind its
// own unique_ptr, so its address stays fixed when the vector grows. ZIP_FL_OVERWRITE replaces an
// entry of the same name.
void TZipArchive::Put(const QString& name, const QByteArray& data) {
  FBuffers.push_back(std::make_unique<QByteArray>(data));
  const QByteArray& kept = *FBuffers.back();
  zip_source_t* source = zip_source_buffer(FZip, kept.constData(), zip_uint64_t(kept.size()), 0);
  if (!source) throw EOleException(QStringLiteral("Cannot store %1: %2").arg(name, zip_strerror(FZip)));
  if (zip_file_add(FZip, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
    // zip_file_add did not take the source on failure, so it is freed here.
    zip_source_free(source);
    throw EOleException(QStringLiteral("Cannot store %1: %2").arg(name, zip_strerror(FZip)));
  }
}

// Removing a name that is not in the archive does nothing.
void TZipArchive::Remove(const QString& name) {
  const qint64 index = Find(name);
  if (index >= 0 && zip_delete(FZip, zip_uint64_t(index)) != 0)
    throw EOleException(QStringLiteral("Cannot remove %1: %2").arg(name, zip_strerror(FZip)));
}

// zip_close writes every pending change and frees the handle. On failure the handle is discarded,
// so the destructor does not try again, and the message is taken before that.
void TZipArchive::Commit() {
  if (zip_close(FZip) != 0) {
    const QString reason = QString::fromUtf8(zip_strerror(FZip));
    Discard();
    throw EOleException(QStringLiteral("Cannot write the workbook: %1").arg(reason));
  }
  // After a successful zip_close the handle is already gone; only now may the buffers that libzip
  // read from be released.
  FZip = nullptr;
  FBuffers.clear();
}

// ---------------------------------------------------------------------------
// XML reader

struct TXmlPartReader::TSource {
  // Exactly one of File (a streamed zip entry) and Bytes (an in-memory part) is set by the
  // constructors. Offset is the read position in Bytes, and Total counts the bytes streamed from
  // File.
  zip_file_t* File = nullptr;
  const QByteArray* Bytes = nullptr;
  qint64 Offset = 0;
  qint64 Total = 0;
  // TooLarge and Error record why ReadCallback returned -1, so that Fail can give the real cause
  // instead of libxml's generic parse error.
  bool TooLarge = false;
  QString Error;
  ~TSource() {
    if (File) zip_fclose(File);
  }
};

namespace {

// For an in-memory part it copies up to len bytes from Offset and returns 0 at the end. For a zip
// entry the limit is checked against the decompressed bytes actually read, so the stored size
// plays no part here.
int ReadCallback(void* context, char* buffer, int len) {
  auto* source = static_cast<TXmlPartReader::TSource*>(context);
  if (source->Bytes) {
    const qint64 n = std::min<qint64>(len, source->Bytes->size() - source->Offset);
    std::memcpy(buffer, source->Bytes->constData() + source->Offset, size_t(n));
    source->Offset += n;
    return int(n);
  }
  const zip_int64_t n = zip_fread(source->File, buffer, zip_uint64_t(len));
  if (n < 0) {
    source->Error = QString::fromUtf8(zip_file_strerror(source->File));
    return -1;
  }
  source->Total += n;
  if (source->Total > MaxPartBytes) {
    source->TooLarge = true;
    return -1;
  }
  return int(n);
}

// Nothing to close here: the zip entry is closed by the TSource destructor.
int CloseCallback(void*) { return 0; }

void ErrorCallback(void* context, xmlErrorPtr error) {
  auto* text = static_cast<QString*>(context);
  if (text->isEmpty() && error && error->message)
    *text = QStringLiteral("line %1: %2").arg(error->line).arg(QString::fromUtf8(error->message).trimmed());
}

// NONET forbids network fetches. NOWARNING and NOERROR stop libxml from printing messages, which
// reach FError through the structured handler instead.
constexpr int kPartParseOptions = XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR;

}  // namespace

// FSource must exist before xmlReaderForIO, because its address is the callback context. The zip
// entry is opened first so the callbacks always have a file to read.
TXmlPartReader::TXmlPartReader(const TZipArchive& archive, const QString& name)
    : FSource(new TSource), FName(name) {
  const qint64 index = archive.Find(name);
  if (index < 0) throw EOleException(QStringLiteral("Part %1 is missing").arg(name));
  FSource->File = zip_fopen_index(archive.Handle(), zip_uint64_t(index), 0);
  if (!FSource->File)
    throw EOleException(QStringLiteral("Part %1 cannot be read: %2").arg(name, zip_strerror(archive.Handle())));
  FReader = xmlReaderForIO(&ReadCallback, &CloseCallback, FSource.get(), nullptr, nullptr, kPartParseOptions);
  if (!FReader) throw EOleException(QStringLiteral("Part %1 cannot be read").arg(name));
  xmlTextReaderSetStructuredErrorHandler(FReader, &ErrorCallback, &FError);
}

// Only a pointer to bytes is kept, so the array must outlive the reader. Size counting applies
// only to zip entries.
TXmlPartReader::TXmlPartReader(const QByteArray& bytes, const QString& name) : FSource(new TSource), FName(name) {
  FSource->Bytes = &bytes;
  FReader = xmlReaderForIO(&ReadCallback, &CloseCallback, FSource.get(), nullptr, nullptr, kPartParseOptions);
  if (!FReader) throw EOleException(QStringLiteral("Part %1 cannot be read").arg(name));
  xmlTextReaderSetStructuredErrorHandler(FReader, &ErrorCallback, &FError);
}

TXmlPartReader::~TXmlPartReader() {
  if (FReader) xmlFreeTextReader(FReader);
}

// Picks the most specific reason in this order: oversize, zip read error, libxml's first message,
// then what. It always throws.
void TXmlPartReader::Fail(const QString& what) const {
  QString reason = what;
  if (FSource->TooLarge) reason = QStringLiteral("too large");
  else if (!FSource->Error.isEmpty()) reason = FSource->Error;
  else if (!FError.isEmpty()) reason = FError;
  throw EOleException(QStringLiteral("Part %1 is damaged: %2").arg(FName, reason));
}

// A document type declaration is refused as soon as the reader reaches it, so no part can declare
// entities or a DTD.
void TXmlPartReader::Check(int rc) {
  if (rc < 0) Fail(QStringLiteral("malformed XML"));
  if (rc == 1 && xmlTextReaderNodeType(FReader) == XML_READER_TYPE_DOCUMENT_TYPE)
    Fail(QStringLiteral("a document type declaration is not allowed"));
}

// Read steps into the current node's children; Next (below) skips the node's whole subtree. Both
// return false at the end of the document.
bool TXmlPartReader::Read() {
  const int rc = xmlTextReaderRead(FReader);
  Check(rc);
  return rc == 1;
}

bool TXmlPartReader::Next() {
  const int rc = xmlTextReaderNext(FReader);
  Check(rc);
  return rc == 1;
}

int TXmlPartReader::NodeType() const { return xmlTextReaderNodeType(FReader); }
int TXmlPartReader::Depth() const { return xmlTextReaderDepth(FReader); }
bool TXmlPartReader::IsEmptyElement() const { return xmlTextReaderIsEmptyElement(FReader) == 1; }
bool TXmlPartReader::IsStart() const { return NodeType() == XML_READER_TYPE_ELEMENT; }
bool TXmlPartReader::IsEnd() const { return NodeType() == XML_READER_TYPE_END_ELEMENT; }

QByteArray TXmlPartReader::LocalName() const {
  const xmlChar* name = xmlTextReaderConstLocalName(FReader);
  return name ? QByteArray(reinterpret_cast<const char*>(name)) : QByteArray();
}

bool TXmlPartReader::NameIs(const char* localName) const {
  const xmlChar* name = xmlTextReaderConstLocalName(FReader);
  return name && std::strcmp(reinterpret_cast<const char*>(name), localName) == 0;
}

// Matches on the local name whatever the prefix, but skips namespace declarations such as xmlns:r.
// An absent attribute gives a null array and a present but empty one gives a non-null empty array;
// HasAttr depends on that difference. The cursor goes back to the element so that later calls
// still see it.
QByteArray TXmlPartReader::Attr(const char* localName) const {
  QByteArray value;
  if (xmlTextReaderMoveToFirstAttribute(FReader) != 1) return value;
  do {
    const xmlChar* name = xmlTextReaderConstLocalName(FReader);
    const xmlChar* prefix = xmlTextReaderConstPrefix(FReader);
    if (name && std::strcmp(reinterpret_cast<const char*>(name), localName) == 0 &&
        !(prefix && std::strcmp(reinterpret_cast<const char*>(prefix), "xmlns") == 0)) {
      const xmlChar* v = xmlTextReaderConstValue(FReader);
      value = QByteArray(v ? reinterpret_cast<const char*>(v) : "");
      break;
    }
  } while (xmlTextReaderMoveToNextAttribute(FReader) == 1);
  xmlTextReaderMoveToElement(FReader);
  return value;
}

bool TXmlPartReader::HasAttr(const char* localName) const { return !Attr(localName).isNull(); }

// Starts from a non-null "" so an empty element yields empty text rather than null. It joins the
// text, CDATA and whitespace of all descendants and leaves the reader on the element's end tag.
// Example: <t>a<b/>c</t> gives "ac".
QByteArray TXmlPartReader::ElementText() {
  QByteArray text("");
  if (IsEmptyElement()) return text;
  const int depth = Depth();
  while (Read()) {
    const int type = NodeType();
    if (type == XML_READER_TYPE_END_ELEMENT && Depth() == depth) break;
    if (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA ||
        type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE || type == XML_READER_TYPE_WHITESPACE) {
      const xmlChar* v = xmlTextReaderConstValue(FReader);
      if (v) text += reinterpret_cast<const char*>(v);
    }
  }
  return text;
}

// Expands the current node's subtree and serializes it without indentation. The reader does not
// move, so the caller skips the subtree with Next.
QByteArray TXmlPartReader::OuterXml() {
  xmlNodePtr node = xmlTextReaderExpand(FReader);
  if (!node) Fail(QStringLiteral("malformed XML"));
  std::unique_ptr<xmlBuffer, void (*)(xmlBufferPtr)> buffer(xmlBufferCreate(), &xmlBufferFree);
  if (!buffer || xmlNodeDump(buffer.get(), node->doc, node, 0, 0) < 0)
    Fail(QStringLiteral("cannot copy an element"));
  return QByteArray(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())), xmlBufferLength(buffer.get()));
}

// ---------------------------------------------------------------------------
// Atomic file

TAtomicFile::TAtomicFile(const QString& target) : FTarget(target) {
  // The temporary file sits in the target's own folder, so the rename in Commit stays on one
  // filesystem. Example: /data/book.xlsx gives /data/.~book.xlsx.XXXXXX, with mkstemp filling in
  // the six X.
  const QFileInfo info(target);
  const QString dir = info.absolutePath();
  QByteArray pattern = QFile::encodeName(dir + QStringLiteral("/.~") + info.fileName() + QStringLiteral(".XXXXXX"));
  const int fd = mkstemp(pattern.data());
  if (fd < 0) {
    const int err = errno;
    throw EOleException(QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(target), SystemError(err)));
  }
  ::close(fd);
  FTemp = QFile::decodeName(pattern);
}

// Unless Commit succeeded, the temporary file is deleted and the target is left as it was.
TAtomicFile::~TAtomicFile() {
  if (!FDone) ::unlink(QFile::encodeName(FTemp).constData());
}

// The mode is copied from keepModeOf (permission and special bits) when that file can be stat'ed.
// Otherwise it is 0666 less the umask, which can only be read by setting it and restoring it.
// mkstemp creates the file 0600, so without this step the saved file would be private to its
// owner.
void TAtomicFile::Commit(const QString& keepModeOf) {
  mode_t mode;
  struct stat st;
  if (!keepModeOf.isEmpty() && ::stat(QFile::encodeName(keepModeOf).constData(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::chmod(QFile::encodeName(FTemp).constData(), mode);
  // rename replaces the target in one step. If it fails FDone stays false, so the destructor
  // removes the temporary file.
  if (::rename(QFile::encodeName(FTemp).constData(), QFile::encodeName(FTarget).constData()) != 0) {
    const int err = errno;
    throw EOleException(QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(FTarget), SystemError(err)));
  }
  FDone = true;
}

// ---------------------------------------------------------------------------
// Part names

QString ResolvePartName(const QString& sourcePart, const QString& target) {
  // Resolves a relationship target against the part that owns it. Backslashes count as slashes, a
  // leading slash means the package root, and ".." above the root is ignored. Examples from
  // "xl/workbook.xml": "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml",
  // "../docProps/app.xml" gives "docProps/app.xml", and "/xl/styles.xml" gives "xl/styles.xml".
  // The result never starts with a slash.
  QString t = target;
  t.replace(u'\\', u'/');
  QStringList parts;
  if (!t.startsWith(u'/')) {
    parts = sourcePart.split(u'/', Qt::SkipEmptyParts);
    if (!parts.isEmpty()) parts.removeLast();  // the source's file name
  }
  for (const QString& piece : t.split(u'/', Qt::SkipEmptyParts)) {
    if (piece == u"..") {
      if (!parts.isEmpty()) parts.removeLast();
    } else if (piece != u".") {
      parts.append(piece);
    }
  }
  return parts.join(u'/');
}

// The reverse of ResolvePartName for writing targets. A part under the source's folder gets a
// relative path, and anything else gets an absolute one. Examples from "xl/workbook.xml":
// "xl/worksheets/sheet2.xml" gives "worksheets/sheet2.xml", and "docProps/app.xml" gives
// "/docProps/app.xml".
QString RelativeTarget(const QString& sourcePart, const QString& partName) {
  const qsizetype slash = sourcePart.lastIndexOf(u'/');
  const QString folder = slash < 0 ? QString() : sourcePart.left(slash + 1);
  if (!folder.isEmpty() && partName.startsWith(folder)) return partName.mid(folder.size());
  return u'/' + partName;
}

// Example: "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". A name with no folder, such as
// "a.xml", gives "_rels/a.xml.rels".
QString RelsPartName(const QString& partName) {
  const qsizetype slash = partName.lastIndexOf(u'/');
  const QString folder = slash < 0 ? QString() : partName.left(slash + 1);
  const QString file = slash < 0 ? partName : partName.mid(slash + 1);
  return folder + QStringLiteral("_rels/") + file + QStringLiteral(".rels");
}

}  // namespace Excel::detail
