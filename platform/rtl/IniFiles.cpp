/*
 * Reads and writes INI-style profile files while keeping every line, so a rewrite changes only the
 * entries it touches. File bytes are decoded in a detected encoding (byte-order mark, else UTF-8
 * if valid, else ANSI) and recorded in a FileFormat. The text is split into lines and parsed into
 * a Document of preamble lines and sections; writing runs the same path backwards through
 * EncodeFile and QSaveFile. TCustomIniFile builds typed reads and writes and the TStrings
 * overloads on ReadString, WriteString and the QStringList listings. TMemIniFile reads the file
 * when constructed or reloaded and writes it only in UpdateFile. TIniFile re-reads whenever the
 * file's signature changes, stores after each change, and refuses to change a file it could not
 * read.
 */
#include "platform/rtl/IniFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <optional>

#include "platform/rtl/Encoding.h"
#include "platform/rtl/FileSignature.h"
#include "platform/rtl/StringList.h"

namespace inifiles_detail {

// ---------------------------------------------------------------------------
// Text helpers

// Trim as the profile functions do: every character up to the space goes.
static QString TrimBlanks(const QString& s) {
  // Tabs, stray CRs and other control characters count as blanks; an all-blank string gives an
  // empty one, because first meets last.
  qsizetype first = 0;
  qsizetype last = s.size();
  while (first < last && s.at(first).unicode() <= ' ') ++first;
  while (last > first && s.at(last - 1).unicode() <= ' ') --last;
  return s.mid(first, last - first);
}

// Section and key names match without regard to case, so "Main" and "MAIN" name the same section.
static bool SameIniName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Used to reject names and values that would turn into several lines once written.
static bool HasLineBreak(const QString& s) {
  return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'));
}

static QString DecodeAnsi(QByteArrayView bytes) {
  return TEncoding::ANSI()->GetString(TBytes(bytes.data(), bytes.size()));
}

static QByteArray EncodeAnsi(const QString& s) { return TEncoding::ANSI()->GetBytes(s); }

// ---------------------------------------------------------------------------
// How a file was (or will be) written, and what it looked like on disk.

using rtl_detail::FileSignature;
using rtl_detail::SignatureOf;

// Records how the file was read, so that a write keeps its encoding, mark and line break. The
// defaults (UTF-8, no mark, CR LF) apply to a file that does not exist yet.
struct FileFormat {
  enum Kind { Utf8, Utf16LE, Utf16BE, Ansi };
  Kind Encoding = Utf8;
  bool Bom = false;
  QString LineBreak = QStringLiteral("\r\n");
  // Taken by SignatureOf before each read and after each successful write; TIniFile compares it to
  // tell whether the file changed on disk.
  FileSignature Signature;
  bool Unreadable = false;  // the file exists but could not be read
};

static QString DecodeFile(const QByteArray& bytes, FileFormat& format) {
  // The mark is stripped from the body, so no U+FEFF appears at the start of the first line.
  format.Bom = false;
  QByteArrayView body(bytes);
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    format.Encoding = FileFormat::Utf8;
    format.Bom = true;
    body = body.sliced(3);
  } else if (bytes.startsWith("\xFF\xFE")) {
    format.Encoding = FileFormat::Utf16LE;
    format.Bom = true;
    body = body.sliced(2);
  } else if (bytes.startsWith("\xFE\xFF")) {
    format.Encoding = FileFormat::Utf16BE;
    format.Bom = true;
    body = body.sliced(2);
  } else {
    // Without a mark, the whole body is tried as UTF-8. Pure ASCII passes and is recorded as UTF-8
    // without a mark, while a single invalid sequence, such as a lone 0xE9 byte, makes the whole
    // file ANSI.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(body);
    if (!utf8.hasError()) {
      format.Encoding = FileFormat::Utf8;
      return text;
    }
    format.Encoding = FileFormat::Ansi;
    return DecodeAnsi(body);
  }
  // Only files with a mark get here; the default case is UTF-8 with a mark.
  switch (format.Encoding) {
    case FileFormat::Utf16LE:
      return QStringDecoder(QStringDecoder::Utf16LE, QStringConverter::Flag::Stateless)
          .decode(body);
    case FileFormat::Utf16BE:
      return QStringDecoder(QStringDecoder::Utf16BE, QStringConverter::Flag::Stateless)
          .decode(body);
    default:
      return QStringDecoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless)
          .decode(body);
  }
}

// True when the bytes hold non-ASCII bytes that form valid UTF-8: a file of
// them without a byte-order mark is read as UTF-8, not as ANSI.
static bool ReadsAsOtherUtf8(const QByteArray& bytes) {
  // Pure ASCII bytes read the same either way, so they never force a change of encoding.
  bool nonAscii = false;
  for (char b : bytes)
    if (static_cast<unsigned char>(b) >= 0x80) nonAscii = true;
  if (!nonAscii) return false;
  QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
  const QString decoded = utf8.decode(bytes);  // decode() is lazy: the text must be made
  return !utf8.hasError() && !decoded.isNull();
}

// The file's bytes in its encoding. A file read as ANSI stays ANSI while
// that keeps the text: when the text holds characters the code page lacks,
// or its ANSI bytes would be read back as UTF-8 (once the line holding the
// bytes that made the file ANSI is gone), the file becomes UTF-8 with a
// byte-order mark, so that the next read gives the text that was written.
static QByteArray EncodeFile(const QString& text, FileFormat& format) {
  // May change format from ANSI to UTF-8 with a mark, so the caller's FileFormat keeps the new
  // encoding for every later write.
  switch (format.Encoding) {
    case FileFormat::Ansi: {
      const QByteArray bytes = EncodeAnsi(text);
      // The ANSI bytes are kept only if decoding them gives the same text back and they would not
      // be taken for UTF-8 on the next read.
      if (DecodeAnsi(bytes) == text && !ReadsAsOtherUtf8(bytes)) return bytes;
      format.Encoding = FileFormat::Utf8;
      format.Bom = true;
      break;
    }
    case FileFormat::Utf16LE: {
      // The mark is written back only if the format records one.
      QByteArray out = format.Bom ? QByteArray("\xFF\xFE", 2) : QByteArray();
      return out + QStringEncoder(QStringEncoder::Utf16LE, QStringConverter::Flag::Stateless)
                       .encode(text);
    }
    case FileFormat::Utf16BE: {
      QByteArray out = format.Bom ? QByteArray("\xFE\xFF", 2) : QByteArray();
      return out + QStringEncoder(QStringEncoder::Utf16BE, QStringConverter::Flag::Stateless)
                       .encode(text);
    }
    case FileFormat::Utf8:
      break;
  }
  // A file read as UTF-8 keeps its mark state. An ANSI file that falls through here always gets a
  // mark, so the next DecodeFile takes it as UTF-8 from the mark.
  QByteArray out = format.Bom ? QByteArray("\xEF\xBB\xBF", 3) : QByteArray();
  return out + text.toUtf8();
}

// Splits text into lines at CR LF, LF or CR; notes which break the file uses.
static QStringList SplitLines(const QString& text, QString* lineBreak) {
  // For example, "a\r\nb\nc" gives a, b, c with the break "\r\n". "a\n" gives just "a", "a\n\n"
  // gives "a" and "", and empty text gives no lines. Only the first break is noted, so a write
  // turns mixed breaks into that one.
  QStringList lines;
  qsizetype start = 0;
  bool breakSeen = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text.at(i);
    if (ch != QLatin1Char('\r') && ch != QLatin1Char('\n')) continue;
    lines.append(text.mid(start, i - start));
    const bool crlf = ch == QLatin1Char('\r') && i + 1 < text.size() &&
                      text.at(i + 1) == QLatin1Char('\n');
    if (!breakSeen && lineBreak) {
      *lineBreak = crlf ? QStringLiteral("\r\n") : QString(ch);
      breakSeen = true;
    }
    // Skips the LF of a CR LF pair, so it does not end an extra empty line.
    if (crlf) ++i;
    start = i + 1;
  }
  // Text after the last break becomes the final line; a trailing break adds nothing.
  if (start < text.size()) lines.append(text.mid(start));
  return lines;
}

// ---------------------------------------------------------------------------
// The parsed file. Every line is kept; an entry line keeps its original text
// until it is changed.

class Document {
 public:
  // A comment, a blank line or a line without a usable '=' is not an entry; only its Text is kept,
  // and it is written back unchanged.
  struct Line {
    bool IsEntry = false;
    QString Key;    // trimmed
    QString Value;  // trimmed
    QString Text;   // as written in the file
  };
  // Name is the trimmed text between the brackets, and Header is the header line as written. Lines
  // runs up to the next header.
  struct Section {
    QString Name;
    QString Header;
    std::vector<Line> Lines;
  };

  void Clear() {
    FPreamble.clear();
    FSections.clear();
  }

  // Lines before the first header go to the preamble. Each header starts a new section, even when
  // its name repeats one seen before. "  [ Main ]" gives the name "Main" and keeps the header text
  // as written.
  void Parse(const QStringList& lines) {
    Clear();
    std::vector<Line>* target = &FPreamble;
    for (const QString& text : lines) {
      const QString t = TrimBlanks(text);
      if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')) && t.size() >= 2) {
        FSections.push_back(Section{TrimBlanks(t.mid(1, t.size() - 2)), text, {}});
        // Re-pointed after every push_back, since adding a section may move the vector's elements.
        target = &FSections.back().Lines;
        continue;
      }
      Line line;
      line.Text = text;
      const qsizetype eq = t.indexOf(QLatin1Char('='));
      // An '=' at the start does not make an entry ("=x"), and lines starting with ';' are
      // comments.
      if (!t.isEmpty() && !t.startsWith(QLatin1Char(';')) && eq > 0) {
        line.Key = TrimBlanks(t.left(eq));
        line.Value = TrimBlanks(t.mid(eq + 1));
        line.IsEntry = !line.Key.isEmpty();
      }
      target->push_back(std::move(line));
    }
  }

  // Rebuilds the file in order. Entries that Write changed or added come out as "Key=Value",
  // without their former spacing.
  QStringList Lines() const {
    QStringList out;
    for (const Line& line : FPreamble) out.append(line.Text);
    for (const Section& section : FSections) {
      out.append(section.Header);
      for (const Line& line : section.Lines) out.append(line.Text);
    }
    return out;
  }

  // Returns the first section with the name. Later sections with the same name are listed and
  // written back, but never read or changed through this lookup.
  const Section* FindSection(const QString& name) const {
    const QString n = TrimBlanks(name);
    for (const Section& s : FSections)
      if (SameIniName(s.Name, n)) return &s;
    return nullptr;
  }
  Section* FindSection(const QString& name) {
    // The non-const overload reuses the const lookup.
    return const_cast<Section*>(std::as_const(*this).FindSection(name));
  }

  // Only the first entry with the key counts; a later duplicate in the same section is never read.
  static const Line* FindEntry(const Section& section, const QString& key) {
    const QString k = TrimBlanks(key);
    for (const Line& line : section.Lines)
      if (line.IsEntry && SameIniName(line.Key, k)) return &line;
    return nullptr;
  }

  // An empty optional means no such entry, which differs from an empty value. "k=" reads as "",
  // not as the caller's default.
  std::optional<QString> Read(const QString& section, const QString& key) const {
    const Section* s = FindSection(section);
    if (!s) return std::nullopt;
    const Line* line = FindEntry(*s, key);
    if (!line) return std::nullopt;
    return line->Value;
  }

  void Write(const QString& sectionName, const QString& key, const QString& value) {
    const QString name = TrimBlanks(sectionName);
    const QString k = TrimBlanks(key);
    // Parse trims values, so the value is stored trimmed and reads back the same: " x " is stored
    // as "x".
    const QString v = TrimBlanks(value);
    Section* section = FindSection(name);
    if (!section) {
      // Keep a blank line between the last section and the new one.
      const std::vector<Line>& last = FSections.empty() ? FPreamble : FSections.back().Lines;
      // A blank line is added only when the previous block ends in a non-blank line, or is an
      // empty section that has only its header. A brand-new file, with an empty preamble and no
      // sections, starts with the header at the top.
      const bool needBlank = !last.empty() ? !TrimBlanks(last.back().Text).isEmpty()
                                           : !FSections.empty();
      if (needBlank) {
        std::vector<Line>& lines = FSections.empty() ? FPreamble : FSections.back().Lines;
        lines.push_back(Line{});
      }
      // The header is built from the trimmed name, for example "[Main]".
      FSections.push_back(Section{name, QLatin1Char('[') + name + QLatin1Char(']'), {}});
      section = &FSections.back();
    }
    for (Line& line : section->Lines) {
      if (line.IsEntry && SameIniName(line.Key, k)) {
        // An unchanged value leaves the line exactly as written. A changed value rewrites the
        // line, keeping the key as it was spelled in the file.
        if (line.Value != v) {
          line.Value = v;
          line.Text = line.Key + QLatin1Char('=') + v;
        }
        return;
      }
    }
    // After the last non-blank line of the section.
    auto pos = section->Lines.end();
    while (pos != section->Lines.begin() && TrimBlanks(std::prev(pos)->Text).isEmpty()) --pos;
    section->Lines.insert(pos, Line{true, k, v, k + QLatin1Char('=') + v});
  }

  // Removes only the first matching entry in the first matching section. The result tells TIniFile
  // whether anything needs storing.
  bool DeleteKey(const QString& sectionName, const QString& key) {
    Section* section = FindSection(sectionName);
    if (!section) return false;
    const QString k = TrimBlanks(key);
    auto& lines = section->Lines;
    for (auto it = lines.begin(); it != lines.end(); ++it) {
      if (it->IsEntry && SameIniName(it->Key, k)) {
        lines.erase(it);
        return true;
      }
    }
    return false;
  }

  // Removes every section of that name, with its header, comments and blank lines. A blank line at
  // the end of the section before it stays.
  bool EraseSection(const QString& sectionName) {
    const QString name = TrimBlanks(sectionName);
    const auto oldSize = FSections.size();
    std::erase_if(FSections, [&](const Section& s) { return SameIniName(s.Name, name); });
    return FSections.size() != oldSize;
  }

  QStringList SectionNames() const {
    QStringList names;
    for (const Section& s : FSections)
      if (!names.contains(s.Name, Qt::CaseInsensitive)) names.append(s.Name);
    return names;
  }

  QStringList KeyNames(const QString& sectionName) const {
    QStringList names;
    if (const Section* s = FindSection(sectionName)) {
      for (const Line& line : s->Lines)
        if (line.IsEntry && !names.contains(line.Key, Qt::CaseInsensitive))
          names.append(line.Key);
    }
    return names;
  }

  // Gives "Key=Value" for every entry, duplicates included, unlike KeyNames.
  QStringList SectionValues(const QString& sectionName) const {
    QStringList values;
    if (const Section* s = FindSection(sectionName)) {
      for (const Line& line : s->Lines)
        if (line.IsEntry) values.append(line.Key + QLatin1Char('=') + line.Value);
    }
    return values;
  }

 private:
  // Holds every line before the first header; a document without sections keeps all its lines
  // here.
  std::vector<Line> FPreamble;
  std::vector<Section> FSections;
};

// ---------------------------------------------------------------------------
// File access

enum class ReadResult { Ok, Missing, Failed };

static ReadResult ReadFile(const QString& fileName, Document& document, FileFormat& format,
                           QString* error) {
  // The signature is taken even for a missing file, so TIniFile does not read again until the file
  // appears.
  format.Signature = SignatureOf(fileName);
  QFile file(fileName);
  if (!file.exists()) {
    document.Clear();
    return ReadResult::Missing;
  }
  // On failure the document is left as it was, and the error text goes to the caller if it asked
  // for one.
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = file.errorString();
    return ReadResult::Failed;
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    if (error) *error = file.errorString();
    return ReadResult::Failed;
  }
  const QString text = DecodeFile(bytes, format);
  // CR LF stays the break when the file has no line break at all.
  QString lineBreak = QStringLiteral("\r\n");
  document.Parse(SplitLines(text, &lineBreak));
  format.LineBreak = lineBreak;
  return ReadResult::Ok;
}

static bool WriteFile(const QString& fileName, const Document& document, FileFormat& format,
                      QString* error) {
  const QStringList lines = document.Lines();
  QString text;
  // Every line gets a break, the last one too. An empty document writes no text, only the mark if
  // the format has one.
  for (const QString& line : lines) text += line + format.LineBreak;
  const QByteArray bytes = EncodeFile(text, format);
  const QFileInfo info(fileName);
  // Creates any missing folders; its result is not checked, so a failure shows up when the file
  // fails to open.
  QDir().mkpath(info.absolutePath());
  QSaveFile file(fileName);
  // Flush before commit: commit does not report a write that fails while the
  // buffer is flushed on closing, and would rename a truncated file.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() ||
      !file.commit()) {
    // QSaveFile replaces the file only on commit, so the file on disk stays unchanged when any
    // step fails.
    if (error) *error = file.errorString();
    file.cancelWriting();
    return false;
  }
  // A fresh signature keeps TIniFile from re-reading its own write.
  format.Signature = SignatureOf(fileName);
  return true;
}

static void CheckName(const QString& section, const QString& ident) {
  const QString s = TrimBlanks(section);
  const QString k = TrimBlanks(ident);
  // Each rule stops a line from parsing back as something else: a ']' in the section name would
  // end the header early, and a key "[x" or ";x" would read back as a header or a comment. An
  // empty section name is allowed.
  const bool bad = HasLineBreak(section) || s.contains(QLatin1Char(']')) ||
                   HasLineBreak(ident) || k.isEmpty() || k.contains(QLatin1Char('=')) ||
                   k.startsWith(QLatin1Char('[')) || k.startsWith(QLatin1Char(';'));
  if (bad)
    throw EIniFileException(Format(RtlConsts::SIniInvalidName, {section + QLatin1Char('/') + ident}));
}

static void CheckValue(const QString& value) {
  // A value may hold '=' or ';', since Parse splits only at the first '='.
  if (HasLineBreak(value))
    throw EIniFileException(Format(RtlConsts::SIniInvalidValue, {value}));
}

void AssignLines(TStrings* strings, const QStringList& lines) {
  if (!strings) return;
  // The guard pairs BeginUpdate with EndUpdate even if Clear or Add throws. A null list is
  // ignored.
  struct Update {
    TStrings* S;
    explicit Update(TStrings* s) : S(s) { S->BeginUpdate(); }
    ~Update() { S->EndUpdate(); }
  } update(strings);
  strings->Clear();
  for (const QString& line : lines) strings->Add(line);
}

}  // namespace inifiles_detail

using namespace inifiles_detail;

// ---------------------------------------------------------------------------
// TCustomIniFile

TCustomIniFile::TCustomIniFile(const QString& fileName) : FFileName(fileName) {}
TCustomIniFile::~TCustomIniFile() = default;

int TCustomIniFile::ReadInteger(const QString& section, const QString& ident, int defaultValue) {
  int value = 0;
  // The empty default makes a missing key fail TryStrToInt, so a missing or non-numeric value
  // gives defaultValue.
  return TryStrToInt(ReadString(section, ident, QString()), value) ? value : defaultValue;
}

void TCustomIniFile::WriteInteger(const QString& section, const QString& ident, int value) {
  WriteString(section, ident, IntToStr(value));
}

bool TCustomIniFile::ReadBool(const QString& section, const QString& ident, bool defaultValue) {
  // Any nonzero integer reads as true; a value such as "yes" is no integer and gives the default.
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const QString& section, const QString& ident, bool value) {
  WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TCustomIniFile::ReadFloat(const QString& section, const QString& ident,
                                 double defaultValue) {
  // Holds TryStrToFloat's result, which is narrowed to double on return.
  Extended value = 0;
  return TryStrToFloat(ReadString(section, ident, QString()), value) ? value : defaultValue;
}

void TCustomIniFile::WriteFloat(const QString& section, const QString& ident, double value) {
  WriteString(section, ident, FloatToStr(value));
}

TDateTime TCustomIniFile::ReadDate(const QString& section, const QString& ident,
                                   TDateTime defaultValue) {
  // The date and time reads follow the same pattern: a value that does not parse gives the
  // default.
  TDateTime value = 0;
  return TryStrToDate(ReadString(section, ident, QString()), value) ? value : defaultValue;
}

TDateTime TCustomIniFile::ReadDateTime(const QString& section, const QString& ident,
                                       TDateTime defaultValue) {
  TDateTime value = 0;
  return TryStrToDateTime(ReadString(section, ident, QString()), value) ? value : defaultValue;
}

TDateTime TCustomIniFile::ReadTime(const QString& section, const QString& ident,
                                   TDateTime defaultValue) {
  TDateTime value = 0;
  return TryStrToTime(ReadString(section, ident, QString()), value) ? value : defaultValue;
}

void TCustomIniFile::WriteDate(const QString& section, const QString& ident, TDateTime value) {
  WriteString(section, ident, DateToStr(value));
}

void TCustomIniFile::WriteDateTime(const QString& section, const QString& ident,
                                   TDateTime value) {
  WriteString(section, ident, DateTimeToStr(value));
}

void TCustomIniFile::WriteTime(const QString& section, const QString& ident, TDateTime value) {
  WriteString(section, ident, TimeToStr(value));
}

void TCustomIniFile::ReadSectionValues(const QString& section, QStringList& strings) {
  QStringList keys;
  // Values come from one ReadString call per key, so a key that appears twice shows its first
  // value.
  ReadSection(section, keys);
  strings.clear();
  for (const QString& key : keys)
    strings.append(key + QLatin1Char('=') + ReadString(section, key, QString()));
}

void TCustomIniFile::ReadSection(const QString& section, TStrings* strings) {
  // The TStrings overloads go through the QStringList overloads, so a subclass overrides only
  // those.
  QStringList lines;
  ReadSection(section, lines);
  AssignLines(strings, lines);
}

void TCustomIniFile::ReadSections(TStrings* strings) {
  QStringList lines;
  ReadSections(lines);
  AssignLines(strings, lines);
}

void TCustomIniFile::ReadSectionValues(const QString& section, TStrings* strings) {
  QStringList lines;
  ReadSectionValues(section, lines);
  AssignLines(strings, lines);
}

bool TCustomIniFile::SectionExists(const QString& section) {
  QStringList keys;
  ReadSection(section, keys);
  // A section that holds only comments or blank lines counts as absent.
  return !keys.isEmpty();
}

bool TCustomIniFile::ValueExists(const QString& section, const QString& ident) {
  QStringList keys;
  ReadSection(section, keys);
  // The ident is trimmed to match the trimmed key names.
  return keys.contains(TrimBlanks(ident), Qt::CaseInsensitive);
}

// ---------------------------------------------------------------------------
// TMemIniFile

TMemIniFile::TMemIniFile(const QString& fileName)
    : TCustomIniFile(fileName),
      FDocument(std::make_unique<Document>()),
      FFormat(std::make_unique<FileFormat>()) {
  // A missing file gives an empty document; a file that exists but cannot be read makes the
  // constructor throw EFOpenError.
  LoadFromFile();
}

TMemIniFile::~TMemIniFile() = default;

void TMemIniFile::LoadFromFile() {
  *FFormat = FileFormat{};
  QString error;
  // With no file name, the document lives in memory only.
  if (FileName().isEmpty()) {
    FDocument->Clear();
    return;
  }
  if (ReadFile(FileName(), *FDocument, *FFormat, &error) == ReadResult::Failed)
    throw EFOpenError(Format(RtlConsts::SFOpenErrorEx, {FileName(), error}));
}

QString TMemIniFile::ReadString(const QString& section, const QString& ident,
                                const QString& defaultValue) {
  // The value comes back as stored, quotes included, unlike in TIniFile.
  return FDocument->Read(section, ident).value_or(defaultValue);
}

void TMemIniFile::WriteString(const QString& section, const QString& ident,
                              const QString& value) {
  // Both checks run before the document changes, so a bad name or value leaves it untouched.
  CheckName(section, ident);
  CheckValue(value);
  FDocument->Write(section, ident, value);
}

void TMemIniFile::ReadSection(const QString& section, QStringList& strings) {
  strings = FDocument->KeyNames(section);
}

void TMemIniFile::ReadSections(QStringList& strings) { strings = FDocument->SectionNames(); }

void TMemIniFile::ReadSectionValues(const QString& section, QStringList& strings) {
  strings = FDocument->SectionValues(section);
}

void TMemIniFile::EraseSection(const QString& section) { FDocument->EraseSection(section); }

void TMemIniFile::DeleteKey(const QString& section, const QString& ident) {
  FDocument->DeleteKey(section, ident);
}

void TMemIniFile::UpdateFile() {
  QString error;
  // Writes the whole document; this is the only place TMemIniFile writes to disk.
  if (!WriteFile(FileName(), *FDocument, *FFormat, &error))
    throw EFCreateError(Format(RtlConsts::SFCreateErrorEx, {FileName(), error}));
}

void TMemIniFile::Clear() { FDocument->Clear(); }

// The lines as they would be written, without line breaks.
void TMemIniFile::GetStrings(QStringList& list) const { list = FDocument->Lines(); }

void TMemIniFile::GetStrings(TStrings* list) const { AssignLines(list, FDocument->Lines()); }

void TMemIniFile::SetStrings(TStrings* list) {
  QStringList lines;
  // A null list gives an empty document.
  if (list)
    for (int i = 0; i < list->Count(); ++i) lines.append(list->Strings(i));
  SetStrings(lines);
}

void TMemIniFile::SetStrings(const QStringList& list) {
  // An item holding line breaks becomes several lines, as in a file.
  QStringList lines;
  for (const QString& item : list) {
    // An item "a\nb" becomes two lines. An empty item stays one empty line, because SplitLines
    // gives no lines for empty text.
    const QStringList parts = SplitLines(item, nullptr);
    if (parts.isEmpty())
      lines.append(QString());
    else
      lines.append(parts);
  }
  // Replaces the whole document but keeps FFormat, so the next UpdateFile still uses the encoding
  // read from the file.
  FDocument->Parse(lines);
}

void TMemIniFile::Rename(const QString& fileName, bool reload) {
  SetFileNameField(fileName);
  // Without a reload, the document is kept, and the next UpdateFile writes it under the new name.
  if (reload) LoadFromFile();
}

// ---------------------------------------------------------------------------
// TIniFile

TIniFile::TIniFile(const QString& fileName)
    : TCustomIniFile(fileName),
      FDocument(std::make_unique<Document>()),
      FFormat(std::make_unique<FileFormat>()) {
  // The document stays empty until the first Refresh, so a missing or unreadable file makes the
  // constructor throw nothing.
  FFormat->Signature.Exists = false;
  FFormat->Signature.Size = -1;  // forces the first read
}

TIniFile::~TIniFile() = default;

// Reads the file again when it changed on disk since it was last read or written.
void TIniFile::Refresh() {
  if (SignatureOf(FileName()) == FFormat->Signature) return;
  // A fresh format, so the encoding is detected anew on each re-read.
  FileFormat format;
  const ReadResult result = ReadFile(FileName(), *FDocument, format, nullptr);
  // A missing or unreadable file gives an empty document and default format, but keeps its
  // signature, so Refresh does not retry until the file changes. Only a failed read marks the file
  // unreadable; a missing file may still be created.
  if (result != ReadResult::Ok) {
    FDocument->Clear();
    const FileSignature sig = format.Signature;
    format = FileFormat{};
    format.Signature = sig;
    format.Unreadable = result == ReadResult::Failed;
  }
  *FFormat = format;
}

// A file that could not be read is never changed: what is known of it is nothing.
void TIniFile::CheckReadable() {
  // Stays set until a later Refresh reads the file successfully.
  if (FFormat->Unreadable)
    throw EIniFileException(Format(RtlConsts::SIniFileWriteError, {FileName()}));
}

void TIniFile::Store() {
  if (!WriteFile(FileName(), *FDocument, *FFormat, nullptr)) {
    // Forget the change: the next read takes the file as it is.
    FFormat->Signature.Size = -1;
    Refresh();
    throw EIniFileException(Format(RtlConsts::SIniFileWriteError, {FileName()}));
  }
}

QString TIniFile::ReadString(const QString& section, const QString& ident,
                             const QString& defaultValue) {
  Refresh();
  const std::optional<QString> value = FDocument->Read(section, ident);
  if (!value) return defaultValue;
  QString v = *value;
  // One matching pair of quotes is stripped: "\"a b\"" reads as "a b", while "'x\"" and a lone
  // "\"" are returned as they are. WriteString adds no quotes, so a quoted value that is written
  // reads back unquoted.
  if (v.size() >= 2 && v.front() == v.back() &&
      (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')))
    v = v.mid(1, v.size() - 2);
  return v;
}

void TIniFile::WriteString(const QString& section, const QString& ident, const QString& value) {
  CheckName(section, ident);
  CheckValue(value);
  // Refresh runs after the checks and before the change, so the write builds on the file as it is
  // on disk now. Each call then writes the whole file.
  Refresh();
  CheckReadable();
  FDocument->Write(section, ident, value);
  Store();
}

void TIniFile::ReadSection(const QString& section, QStringList& strings) {
  Refresh();
  strings = FDocument->KeyNames(section);
}

void TIniFile::ReadSections(QStringList& strings) {
  Refresh();
  strings = FDocument->SectionNames();
}

void TIniFile::EraseSection(const QString& section) {
  Refresh();
  CheckReadable();
  // Writes only when a section was actually removed.
  if (FDocument->EraseSection(section)) Store();
}

void TIniFile::DeleteKey(const QString& section, const QString& ident) {
  Refresh();
  CheckReadable();
  if (FDocument->DeleteKey(section, ident)) Store();
}

// Does nothing, because every change has already been stored by Store.
void TIniFile::UpdateFile() {}
