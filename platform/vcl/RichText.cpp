/*
 * Converts between RTF bytes and a QTextDocument, and draws that document for a rich edit control.
 * The reader walks the RTF one byte at a time and keeps a stack of group states. It decodes text
 * bytes through iconv converters, one per code page, and appends formatted runs and paragraphs
 * through a single cursor. The writer walks the document's blocks and fragments back into RTF, and
 * builds the font and colour tables from the runs it meets. TRichEdit owns one document and loads
 * and saves it through these paths. It paints the document with a QPainter on the DC's image, or
 * as GDI text runs when the DC belongs to a printer.
 */
#include "platform/vcl/RichText.h"

#include <iconv.h>

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QMap>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Code pages

// The iconv name of a Windows code page, or nullptr when iconv is not asked
// (UTF-8 is decoded by Qt).
const char* IconvName(int codePage) {
  switch (codePage) {
    case 437: return "CP437";
    case 850: return "CP850";
    case 866: return "CP866";
    case 874: return "CP874";
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1252: return "CP1252";
    case 1253: return "CP1253";
    case 1254: return "CP1254";
    case 1255: return "CP1255";
    case 1256: return "CP1256";
    case 1257: return "CP1257";
    case 1258: return "CP1258";
    case 1361: return "CP1361";
    case 10000: return "MACINTOSH";
    case 20866: return "KOI8-R";
    case 28591: return "ISO-8859-1";
    case 28592: return "ISO-8859-2";
    case 28595: return "ISO-8859-5";
    case 28605: return "ISO-8859-15";
    // Any other page gets nullptr here, so Converter caches it as failed and Decode falls back to
    // 1252 and then to Latin-1.
    default: return nullptr;
  }
}

// The code page of an \fcharset number; 0 for the document's own.
int CharsetCodePage(int charset) {
  // The result becomes FontPage in the reader; 0 makes CommitFontName and EffectivePage fall back
  // to AnsiPage.
  switch (charset) {
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 437;
    default: return 0;  // ANSI, default, symbol and unknown charsets
  }
}

// Converters from code pages to UTF-16, opened on first use.
class TDecoders {
 public:
  TDecoders() = default;
  // Copying is deleted because Open holds iconv handles that the destructor closes; a copy would
  // close them a second time.
  TDecoders(const TDecoders&) = delete;
  TDecoders& operator=(const TDecoders&) = delete;
  // Only handles that opened are in Open; failed lookups are cached in ByPage as iconv_t(-1) and
  // are never closed.
  ~TDecoders() {
    for (iconv_t cd : Open) iconv_close(cd);
  }

  // Empty input gives an empty string, and 65001 goes straight to Qt's UTF-8 decoder. An unknown
  // or unavailable page falls back to 1252, and if that also fails, to Latin-1.
  QString Decode(const QByteArray& bytes, int codePage) {
    if (bytes.isEmpty()) return {};
    if (codePage == 65001) return QString::fromUtf8(bytes);
    iconv_t cd = Converter(codePage);
    if (cd == iconv_t(-1)) cd = Converter(1252);
    if (cd == iconv_t(-1)) return QString::fromLatin1(bytes);
    // Resets the shift state, because the same handle is reused across calls and an earlier call
    // may have stopped partway through a sequence.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    QString out;
    out.reserve(bytes.size());
    // Twice the byte count in UTF-16 units, plus slack. If iconv still runs out of room it reports
    // E2BIG, and the loop appends what it has and goes round again with the emptied buffer.
    std::vector<char16_t> buffer(size_t(bytes.size()) * 2 + 8);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    while (inLeft > 0) {
      char* outPtr = reinterpret_cast<char*>(buffer.data());
      size_t outLeft = buffer.size() * sizeof(char16_t);
      const size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
      // Units written in this pass, from the bytes of output space used. For example, 10 bytes
      // used gives 5 characters.
      const size_t produced = (buffer.size() * sizeof(char16_t) - outLeft) / sizeof(char16_t);
      out.append(reinterpret_cast<const QChar*>(buffer.data()), qsizetype(produced));
      if (r == size_t(-1)) {
        // The output that was produced is already appended, so the next pass continues from the
        // same input position.
        if (errno == E2BIG) continue;
        // A byte the code page does not define, or a lead byte without its
        // trail byte: a replacement character, and on with the next byte.
        out.append(QChar::ReplacementCharacter);
        ++in;
        --inLeft;
        // The converter is reset after the bad byte is stepped over, so a half-read multibyte
        // state does not swallow the next byte.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
      }
    }
    return out;
  }

 private:
  // Opens each page's converter at most once. A page with no converter is cached as iconv_t(-1),
  // so it is not tried again on every run.
  iconv_t Converter(int codePage) {
    auto it = ByPage.find(codePage);
    if (it != ByPage.end()) return it.value();
    const char* name = IconvName(codePage);
    iconv_t cd = name ? iconv_open("UTF-16LE", name) : iconv_t(-1);
    ByPage.insert(codePage, cd);
    if (cd != iconv_t(-1)) Open.push_back(cd);
    return cd;
  }

  // Every page asked for, including those without a converter.
  QHash<int, iconv_t> ByPage;
  // Handles that opened, closed by the destructor.
  std::vector<iconv_t> Open;
};

// ---------------------------------------------------------------------------
// Reader

enum class TDest { Text, FontTable, ColorTable, Skip };

// The destination and formatting in force inside one RTF group. OpenGroup pushes a copy of the
// enclosing group's state and CloseGroup pops it, so a group's changes end at its closing brace.
struct TRtfState {
  TDest Dest = TDest::Text;
  bool Bold = false, Italic = false, Underline = false, Strike = false;
  int HalfPoints = 0;  // 0: not given
  int Fg = 0, Bg = 0;  // colour table indexes; 0: automatic
  int Font = -1;       // font table number; -1: the document's default
  int CodePage = 0;    // 0: the document's
  int UnicodeSkip = 1;
  int Script = 0;       // \super 1, \sub -1, neither 0
  int OffsetTwips = 0;  // \up (positive) or \dn (negative); 0: none
  Qt::Alignment Align = Qt::AlignLeft;
};

// A font table entry keyed by its \f number. CodePage 0 means the entry gave no \fcharset or \cpg,
// so its text uses AnsiPage.
struct TFontEntry {
  QString Name;
  int CodePage = 0;
};

// Longer control words are still read to the end but are kept as an empty word, so they match no
// handler.
constexpr int kMaxWordLetters = 32;
constexpr int kMaxHalfPoints = 3276;
// Digits stop adding once the parameter reaches 2^31, and the result is then capped to 2^31, so a
// long digit string cannot overflow.
constexpr long long kParamLimit = 1LL << 31;

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Returns -1 for anything that is not a hex digit, which tells \' whether a real escape follows.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Destinations whose content is not document text.
bool IsSkippedDestination(const QByteArray& word) {
  // A group opened by any of these words switches to TDest::Skip, so its text, fonts and colours
  // are dropped until the group closes.
  static const char* const kSkipped[] = {
      "info", "stylesheet", "pict", "object", "header", "headerl", "headerr", "headerf",
      "footer", "footerl", "footerr", "footerf", "footnote", "annotation", "atnid", "atnauthor",
      "listtable", "listoverridetable", "revtbl", "rsidtbl", "xmlnstbl", "filetbl", "fldinst",
      "themedata", "colorschememapping", "latentstyles", "datastore", "generator", "nonshppict",
      "shp", "shpinst", "bkmkstart", "bkmkend", "pgdsctbl", "userprops", "docvar", "upr",
      "mmathPr", "background", "fchars", "lchars", "pnseclvl", "template", "xe", "tc"};
  for (const char* s : kSkipped)
    if (word == s) return true;
  return false;
}

// Reads one RTF byte array into one QTextDocument in a single pass. In and Doc are held as
// references, so both must outlive the reader.
class TRtfReader {
 public:
  TRtfReader(const QByteArray& rtf, QTextDocument& doc) : In(rtf), Doc(doc), Cursor(&doc) {}

  // The document is cleared first, so input that is not RTF leaves it empty and returns false.
  // Otherwise it returns whether the outermost group closed.
  bool Read() {
    Doc.clear();
    // A fresh cursor on the cleared document, placed at its start.
    Cursor = QTextCursor(&Doc);
    if (!LooksLikeRtf(In)) return false;
    // One edit block: the document lays itself out once, not per run, and
    // keeps no undo history of the reading.
    const bool undo = Doc.isUndoRedoEnabled();
    Doc.setUndoRedoEnabled(false);
    Cursor.beginEditBlock();
    const bool ok = ReadGroups();
    Cursor.endEditBlock();
    // Restores the caller's undo setting once the reading is done.
    Doc.setUndoRedoEnabled(undo);
    return ok;
  }

 private:
  bool ReadGroups() {
    Stack.reserve(64);
    // The base state stays at the bottom of the stack. CloseGroup returns false at depth 0 before
    // it would pop it.
    Stack.push_back(TRtfState{});
    Depth = 0;
    bool closed = false;
    const qsizetype n = In.size();
    P = 0;
    while (P < n) {
      const char c = In[P];
      if (c == '{') {
        ++P;
        FlushBytes();
        EndSkip();
        OpenGroup();
      } else if (c == '}') {
        ++P;
        FlushBytes();
        EndSkip();
        if (!CloseGroup()) {
          // The outermost group has closed; anything after it in the input is ignored.
          closed = true;
          break;
        }
      } else if (c == '\\') {
        ++P;
        ReadControl();
      } else if (c == '\r' || c == '\n') {
        // A bare line break is not text in RTF. Only a backslash followed by a newline makes a
        // paragraph, in ReadSymbol.
        ++P;
      } else {
        ++P;
        if (Skip > 0) {
          --Skip;
          continue;
        }
        TextByte(c);
      }
    }
    // Text at the end of the input is still written when braces never close, but Read then returns
    // false.
    FlushBytes();
    CommitRun();
    ApplyBlockFormat();
    return closed;
  }

  TRtfState& Top() { return Stack.back(); }

  // Past kMaxRtfDepth, groups are only counted in Overflow and not pushed, so deep nesting cannot
  // grow the stack. Such groups share the state of the deepest pushed group.
  void OpenGroup() {
    ++Depth;
    if (Depth >= kMaxRtfDepth) {
      ++Overflow;
      return;
    }
    Stack.push_back(Stack.back());
  }

  // Answers false when the outermost group closed.
  bool CloseGroup() {
    // Overflowed groups are closed first, without a pop, to match the pushes that never happened.
    if (Overflow > 0) {
      --Overflow;
      --Depth;
      return true;
    }
    if (Depth == 0) return false;
    --Depth;
    // A font name still waiting for its ';' is stored before the group's state is dropped.
    if (Top().Dest == TDest::FontTable) CommitFontName();
    Stack.pop_back();
    if (Depth == 0) return false;
    return true;
  }

  void EndSkip() { Skip = 0; }

  // Reads what follows a backslash: a symbol, or letters with an optional '-' and digits as the
  // parameter, then one space delimiter.
  void ReadControl() {
    const qsizetype n = In.size();
    if (P >= n) return;
    const char c = In[P];
    if (!IsLetter(c)) {
      ++P;
      ReadSymbol(c);
      return;
    }
    QByteArray word;
    qsizetype letters = 0;
    while (P < n && IsLetter(In[P])) {
      if (letters < kMaxWordLetters) word += In[P];
      ++letters;
      ++P;
    }
    bool hasParam = false, negative = false;
    long long param = 0;
    // A '-' counts only when a digit follows it; otherwise it stays in the input and is read as
    // text.
    if (P < n && In[P] == '-' && P + 1 < n && IsDigit(In[P + 1])) {
      negative = true;
      ++P;
    }
    while (P < n && IsDigit(In[P])) {
      hasParam = true;
      if (param < kParamLimit) param = param * 10 + (In[P] - '0');
      ++P;
    }
    if (P < n && In[P] == ' ') ++P;
    param = std::min(param, kParamLimit);
    if (negative) param = -param;
    if (letters > kMaxWordLetters) word.clear();  // not a control word of RTF
    // \* applies only to the very next control word.
    const bool ignorable = NextIgnorable;
    NextIgnorable = false;

    // \bin is handled before the Skip check, so its binary bytes are never read as text or as
    // fallback. The length is clamped to what remains: \bin100 with 40 bytes left moves P by 40.
    if (word == "bin") {
      // Binary data follows: skipped, never past the input.
      FlushBytes();
      const long long len = std::clamp<long long>(hasParam ? param : 0, 0, In.size() - P);
      P += qsizetype(len);
      return;
    }
    if (Skip > 0) {
      --Skip;
      return;
    }
    if (word == "u") {
      FlushBytes();
      long long v = hasParam ? param : 0;
      if (v < 0) v += 65536;
      const QChar ch = (v >= 0 && v <= 0xFFFF) ? QChar(char16_t(v)) : QChar(QChar::ReplacementCharacter);
      if (Top().Dest == TDest::Text) AddText(QString(ch));
      else if (Top().Dest == TDest::FontTable) {
        // Pending font bytes are decoded before the character is added, so the name keeps its
        // order.
        FontName += Decoders.Decode(FontBytes, FontPage ? FontPage : AnsiPage);
        FontBytes.clear();
        FontName += ch;
      }
      // The next UnicodeSkip characters are the fallback for readers without Unicode and are
      // dropped.
      Skip = Top().UnicodeSkip;
      return;
    }
    FlushBytes();
    // The parameter is clamped into int range before it reaches Word.
    Word(word, hasParam, int(std::clamp<long long>(param, -kParamLimit + 1, kParamLimit - 1)), ignorable);
  }

  void ReadSymbol(char c) {
    switch (c) {
      // \* is noted before the Skip check, so it uses up no fallback count.
      case '*':
        NextIgnorable = true;
        return;
      case '\'': {
        const qsizetype n = In.size();
        int hi = P < n ? HexValue(In[P]) : -1;
        int lo = P + 1 < n ? HexValue(In[P + 1]) : -1;
        if (hi < 0 || lo < 0) {  // not a hex escape: what follows is text
          return;
        }
        P += 2;
        if (Skip > 0) {
          --Skip;
          return;
        }
        // The raw byte joins the text run and is decoded later in the run's page: \'e9 adds
        // 14*16+9 = 233.
        TextByte(char(hi * 16 + lo));
        return;
      }
      default: break;
    }
    // Every other control symbol counts as one fallback character.
    if (Skip > 0) {
      --Skip;
      return;
    }
    switch (c) {
      case '\\':
      case '{':
      case '}': TextByte(c); return;
      case '~': FlushBytes(); AddText(QString(QChar(0x00A0))); return;
      case '_': FlushBytes(); AddText(QString(QChar(0x2011))); return;
      case '\r':
      // A backslash followed by a line break acts as \par.
      case '\n': FlushBytes(); Word("par", false, 0, false); return;
      case '\t': FlushBytes(); AddText(QStringLiteral("\t")); return;
      default: return;  // \- optional hyphen, \: index entries, \| formulas
    }
  }

  // A byte of text in the current destination, decoded when the run of
  // bytes ends (so double-byte code pages see their byte pairs together).
  void TextByte(char c) {
    // Text bytes are grouped by destination: the document body, a font name, or a colour entry.
    // Other destinations drop them.
    const TDest d = Top().Dest;
    if (d == TDest::Text) {
      // A literal tab ends the pending byte run and is added as a tab at once.
      if (c == '\t') {
        FlushBytes();
        AddText(QStringLiteral("\t"));
        return;
      }
      // The run's code page is fixed by the state when its first byte arrives.
      if (Bytes.isEmpty()) BytesPage = EffectivePage();
      Bytes += c;
    } else if (d == TDest::FontTable) {
      // ';' ends the current font table entry.
      if (c == ';') {
        CommitFontName();
        return;
      }
      FontBytes += c;
    } else if (d == TDest::ColorTable) {
      if (c == ';') {
        // Each ';' appends one colour. An entry with no \red, \green or \blue, such as the leading
        // one in "{\colortbl ;", becomes an invalid QColor and later means automatic.
        Colors.push_back(ColorGiven ? QColor(Red, Green, Blue) : QColor());
        Red = Green = Blue = 0;
        ColorGiven = false;
      }
    }
  }

  // The group's \cpg comes first, then the page of the current font or the default font, then
  // \ansicpg. For example, \f1 declared with \fcharset204 gives 1251.
  int EffectivePage() const {
    const TRtfState& s = Stack.back();
    if (s.CodePage) return s.CodePage;
    auto it = Fonts.find(s.Font >= 0 ? s.Font : DefaultFont);
    if (it != Fonts.end() && it->CodePage) return it->CodePage;
    return AnsiPage;
  }

  // The pending bytes are decoded in one piece, so byte pairs of double-byte pages are not split.
  void FlushBytes() {
    if (Bytes.isEmpty()) return;
    QString text = Decoders.Decode(Bytes, BytesPage);
    Bytes.clear();
    AddText(text);
  }

  void CommitFontName() {
    if (FontBytes.isEmpty() && FontName.isEmpty()) return;
    const int page = FontPage ? FontPage : AnsiPage;
    FontName += Decoders.Decode(FontBytes, page);
    FontBytes.clear();
    // Before any \f in the table, FontNumber is -1 and the name is dropped.
    if (FontNumber >= 0) {
      TFontEntry& e = Fonts[FontNumber];
      // Control characters are no part of a name; names are short.
      QString name;
      for (QChar ch : FontName)
        if (ch.unicode() >= 0x20) name += ch;
      e.Name = name.trimmed().left(256);
      // Stores FontPage even when it is 0, so EffectivePage then uses AnsiPage for this font.
      e.CodePage = FontPage;
    }
    FontName.clear();
  }

  // Applies one control word to the top state or to the reader. Destinations are tested first.
  // Inside a font or colour table only that table's words count, and everything else is ignored.
  void Word(const QByteArray& w, bool hasParam, int param, bool ignorable) {
    TRtfState& s = Top();
    // A toggle with no parameter or a nonzero one turns on: \b turns on, \b0 turns off.
    const bool on = !hasParam || param != 0;
    // Every word inside a skipped group is ignored. Nested groups copy the Skip destination, so
    // they stay skipped as well.
    if (s.Dest == TDest::Skip) return;

    // Destinations.
    if (w == "fonttbl") {
      s.Dest = TDest::FontTable;
      return;
    }
    if (w == "colortbl") {
      s.Dest = TDest::ColorTable;
      // A new colour table replaces any earlier one.
      Colors.clear();
      Red = Green = Blue = 0;
      ColorGiven = false;
      return;
    }
    // An unknown word after \* skips its group. \fonttbl and \colortbl are still honoured, because
    // they are tested first.
    if (ignorable || IsSkippedDestination(w)) {
      s.Dest = TDest::Skip;
      return;
    }

    if (s.Dest == TDest::FontTable) {
      if (w == "f") {
        CommitFontName();
        FontNumber = param;
        FontPage = 0;
        // operator[] creates an empty entry, so the number is known even before its name ends.
        Fonts[FontNumber];
      } else if (w == "fcharset") {
        FontPage = CharsetCodePage(param);
      } else if (w == "cpg") {
        FontPage = param;
      }
      return;
    }
    if (s.Dest == TDest::ColorTable) {
      // Components are clamped to 0..255; each one given marks the entry as a real colour.
      const int v = std::clamp(param, 0, 255);
      if (w == "red") Red = v, ColorGiven = true;
      else if (w == "green") Green = v, ColorGiven = true;
      else if (w == "blue") Blue = v, ColorGiven = true;
      return;
    }

    // Document settings.
    if (w == "ansicpg") {
      // \ansicpg0, or \ansicpg with no number, keeps the current page, which starts at 1252.
      if (hasParam && param > 0) AnsiPage = param;
      return;
    }
    if (w == "deff") {
      // DefaultFont is used whenever the state's Font is -1.
      DefaultFont = param;
      return;
    }
    if (w == "uc") {
      s.UnicodeSkip = std::clamp(param, 0, 16);
      return;
    }

    // Characters.
    if (w == "par" || w == "sect" || w == "page") {
      // \sect and \page end a paragraph just as \par does; no section or page break is kept.
      CommitRun();
      NewParagraph();
      return;
    }
    if (w == "line") return AddText(QString(QChar::LineSeparator));
    if (w == "tab") return AddText(QStringLiteral("\t"));
    if (w == "emdash") return AddText(QString(QChar(0x2014)));
    if (w == "endash") return AddText(QString(QChar(0x2013)));
    if (w == "bullet") return AddText(QString(QChar(0x2022)));
    if (w == "lquote") return AddText(QString(QChar(0x2018)));
    if (w == "rquote") return AddText(QString(QChar(0x2019)));
    if (w == "ldblquote") return AddText(QString(QChar(0x201C)));
    if (w == "rdblquote") return AddText(QString(QChar(0x201D)));
    if (w == "emspace") return AddText(QString(QChar(0x2003)));
    if (w == "enspace") return AddText(QString(QChar(0x2002)));

    // Character formatting.
    if (w == "plain") {
      // Resets character formatting only; the destination, UnicodeSkip and alignment stay.
      s.Bold = s.Italic = s.Underline = s.Strike = false;
      s.HalfPoints = 0;
      s.Fg = s.Bg = 0;
      s.Font = -1;
      s.CodePage = 0;
      s.Script = s.OffsetTwips = 0;
    } else if (w == "b") {
      s.Bold = on;
    } else if (w == "i") {
      s.Italic = on;
    } else if (w == "ul" || w == "uld" || w == "uldb" || w == "uldash" || w == "uldashd" ||
               w == "uldashdd" || w == "ulth" || w == "ulw" || w == "ulwave" || w == "ulhwave" ||
               w == "ulldash" || w == "ulthd" || w == "ulthdash") {
      s.Underline = on;
    } else if (w == "ulnone") {
      s.Underline = false;
    } else if (w == "strike" || w == "striked") {
      s.Strike = on;
    } else if (w == "super" || w == "sub") {
      s.Script = !on ? 0 : w == "super" ? 1 : -1;
      s.OffsetTwips = 0;
    } else if (w == "nosupersub") {
      s.Script = s.OffsetTwips = 0;
    } else if (w == "up" || w == "dn") {
      // Half points, 6 when not given.
      const int half = std::clamp(hasParam ? param : 6, 0, kMaxHalfPoints);
      s.OffsetTwips = (w == "up" ? 1 : -1) * half * 10;
      s.Script = 0;
    } else if (w == "fs") {
      s.HalfPoints = std::clamp(param, 0, kMaxHalfPoints);
    } else if (w == "cf") {
      // A negative index becomes 0, which means automatic.
      s.Fg = std::max(param, 0);
    } else if (w == "cb" || w == "highlight") {
      s.Bg = std::max(param, 0);
    } else if (w == "f") {
      // The number is not checked here; lookups in CurrentFormat and EffectivePage ignore fonts
      // that are not in the table.
      s.Font = param;
    } else if (w == "cpg") {
      s.CodePage = std::max(param, 0);
    } else if (w == "pard" || w == "ql" || w == "qc" || w == "qr" || w == "qj") {
      s.Align = w == "qc" ? Qt::AlignHCenter : w == "qr" ? Qt::AlignRight : w == "qj" ? Qt::AlignJustify
                                                                                     : Qt::AlignLeft;
      // Paragraph properties hold for the paragraph they end; after a \par
      // they belong to the next one.
      if (!PendingParagraph) BlockAlign = s.Align;
    }
  }

  // Only properties the state sets are put into the format, so unset ones follow the document's
  // defaults.
  QTextCharFormat CurrentFormat() const {
    const TRtfState& s = Stack.back();
    QTextCharFormat f;
    if (s.Bold) f.setFontWeight(QFont::Bold);
    if (s.Italic) f.setFontItalic(true);
    if (s.Underline) f.setFontUnderline(true);
    if (s.Strike) f.setFontStrikeOut(true);
    // \fs24 gives 12 points.
    if (s.HalfPoints > 0) f.setFontPointSize(s.HalfPoints / 2.0);
    if (s.OffsetTwips != 0) {
      f.setProperty(kTextOffsetProperty, s.OffsetTwips);
      // Drawn at the text's own size, the base line moved by the offset as
      // a share of the font's height.
      const QFont d = Doc.defaultFont();
      const double points = s.HalfPoints > 0     ? s.HalfPoints / 2.0
                            : d.pointSizeF() > 0 ? d.pointSizeF()
                            : d.pixelSize() > 0  ? d.pixelSize() * 0.75
                                                 : 9.0;
      f.setBaselineOffset(100.0 * s.OffsetTwips / (points * 20));
      f.setVerticalAlignment(QTextCharFormat::AlignNormal);
    } else if (s.Script != 0) {
      f.setVerticalAlignment(s.Script > 0 ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignSubScript);
    }
    // Index 0, indexes past the table and invalid entries set no colour.
    if (s.Fg > 0 && s.Fg < qsizetype(Colors.size()) && Colors[size_t(s.Fg)].isValid())
      f.setForeground(Colors[size_t(s.Fg)]);
    if (s.Bg > 0 && s.Bg < qsizetype(Colors.size()) && Colors[size_t(s.Bg)].isValid())
      f.setBackground(Colors[size_t(s.Bg)]);
    auto it = Fonts.find(s.Font >= 0 ? s.Font : DefaultFont);
    if (it != Fonts.end() && !it->Name.isEmpty()) f.setFontFamilies(QStringList{it->Name});
    return f;
  }

  // Appends to the pending run. Text outside the body destination is dropped, and runs merge for
  // as long as the format stays the same.
  void AddText(const QString& text) {
    if (Top().Dest != TDest::Text || text.isEmpty()) return;
    // The paragraph break queued by NewParagraph is written only now, when text follows it.
    if (PendingParagraph) {
      CommitRun();
      ApplyBlockFormat();
      Cursor.insertBlock();
      PendingParagraph = false;
    }
    // The paragraph takes the alignment in force when its text arrives.
    BlockAlign = Top().Align;
    const QTextCharFormat f = CurrentFormat();
    // A change of format inserts the previous run before the new one starts.
    if (!Run.isEmpty() && f != RunFormat) CommitRun();
    if (Run.isEmpty()) RunFormat = f;
    for (QChar ch : text) {
      // Control characters other than tabs and line separators are not text.
      if (ch.unicode() < 0x20 && ch != u'\t') continue;
      Run += ch;
    }
  }

  void CommitRun() {
    if (Run.isEmpty()) return;
    // Lone surrogates (a \u pair cut in half) become replacement characters.
    for (qsizetype i = 0; i < Run.size(); ++i) {
      const QChar ch = Run[i];
      // A valid high and low surrogate pair is kept, and the low half is stepped over.
      if (ch.isHighSurrogate() && i + 1 < Run.size() && Run[i + 1].isLowSurrogate()) {
        ++i;
      } else if (ch.isSurrogate()) {
        Run[i] = QChar::ReplacementCharacter;
      }
    }
    // Inserted at the cursor with the format taken when the run began.
    Cursor.insertText(Run, RunFormat);
    Run.clear();
  }

  void NewParagraph() {
    if (PendingParagraph) {  // the paragraph before this one was empty
      ApplyBlockFormat();
      Cursor.insertBlock();
    }
    // The alignment of the paragraph that was just ended, used by ApplyBlockFormat when its break
    // is written.
    BlockAlign = Top().Align;
    // The paragraph's end is written when more text follows: a final \par
    // ends the last paragraph and opens none.
    PendingParagraph = true;
  }

  // Sets only the alignment of the cursor's current block and keeps its other properties.
  void ApplyBlockFormat() {
    QTextBlockFormat bf = Cursor.blockFormat();
    bf.setAlignment(BlockAlign);
    Cursor.setBlockFormat(bf);
  }

  const QByteArray& In;
  QTextDocument& Doc;
  QTextCursor Cursor;
  // Read position in In.
  qsizetype P = 0;
  std::vector<TRtfState> Stack;
  // Depth counts every open group, including those in Overflow, which were never pushed.
  int Depth = 0, Overflow = 0;
  bool NextIgnorable = false;
  int Skip = 0;
  int AnsiPage = 1252;
  int DefaultFont = -1;
  QByteArray Bytes;
  // Code page of the bytes in Bytes, fixed by their first byte.
  int BytesPage = 1252;
  // Text of one format that has not yet been inserted; RunFormat is its format.
  QString Run;
  QTextCharFormat RunFormat;
  // A paragraph has ended, and its block break waits until more text arrives.
  bool PendingParagraph = false;
  Qt::Alignment BlockAlign = Qt::AlignLeft;
  QMap<int, TFontEntry> Fonts;
  // Number and code page of the font table entry being read.
  int FontNumber = -1, FontPage = 0;
  QByteArray FontBytes;
  QString FontName;
  std::vector<QColor> Colors;
  // The colour table entry being built, and whether any component was given.
  int Red = 0, Green = 0, Blue = 0;
  bool ColorGiven = false;
  TDecoders Decoders;
};

// ---------------------------------------------------------------------------
// Writer

// Windows-1252 byte of a character, or 0 when the code page lacks it.
unsigned char Cp1252Byte(char16_t ch) {
  // ASCII and 0xA0..0xFF are their own bytes; 0x80..0x9F are looked up in the table below.
  if (ch < 0x80) return static_cast<unsigned char>(ch);
  if (ch >= 0xA0 && ch <= 0xFF) return static_cast<unsigned char>(ch);
  static const char16_t k80[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
                                   0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
  // A match at index i gives the byte 0x80 + i.
  for (int i = 0; i < 32; ++i)
    if (k80[i] == ch) return static_cast<unsigned char>(0x80 + i);
  return 0;
}

// Writes the byte as a lowercase hex escape: 0xE9 gives \'e9.
void AppendHex(QByteArray& out, unsigned char b) {
  static const char kHex[] = "0123456789abcdef";
  out += "\\'";
  out += kHex[b >> 4];
  out += kHex[b & 15];
}

void AppendText(QByteArray& out, const QString& text) {
  for (QChar qc : text) {
    const char16_t ch = qc.unicode();
    if (ch == u'\\' || ch == u'{' || ch == u'}') {
      out += '\\';
      out += char(ch);
    } else if (ch == u'\t') {
      out += "\\tab ";
    } else if (ch == QChar::LineSeparator || ch == u'\n' || ch == u'\r') {
      out += "\\line ";
    } else if (ch == QChar::ParagraphSeparator) {
      out += "\\par ";
    } else if (ch == 0x00A0) {
      out += "\\~";
    } else if (ch < 0x20) {
      // other control characters are not text
    } else if (ch < 0x80) {
      out += char(ch);
    } else {
      out += "\\u";
      out += QByteArray::number(ch >= 0x8000 ? int(ch) - 65536 : int(ch));
      const unsigned char fallback = Cp1252Byte(ch);
      if (fallback) AppendHex(out, fallback);
      else out += '?';
    }
  }
}

// The family a run names, as the font table can hold it: without control
// characters and the table's ";" separator.
QString FamilyOf(const QTextCharFormat& f) {
  // Only the first name of the family list is used; a format without families gives an empty name.
  const QVariant v = f.property(QTextFormat::FontFamilies);
  if (!v.isValid()) return {};
  QString name;
  for (QChar ch : v.toStringList().value(0))
    if (ch.unicode() >= 0x20 && ch != u';') name += ch;
  return name.trimmed();
}

}  // namespace

// Only the leading "{\rtf" is tested.
bool LooksLikeRtf(const QByteArray& data) { return data.startsWith("{\\rtf"); }

QByteArray RtfTextToBytes(const QString& text) {
  QByteArray out;
  out.reserve(text.size());
  for (QChar qc : text) {
    const char16_t ch = qc.unicode();
    const unsigned char b = Cp1252Byte(ch);
    // NUL is written as byte 0 explicitly, because 0 from Cp1252Byte otherwise means the page
    // lacks the character.
    if (b != 0 || ch == 0) {
      out += char(b);
    } else {
      out += "\\u";
      out += QByteArray::number(ch >= 0x8000 ? int(ch) - 65536 : int(ch));
      out += '?';
    }
  }
  return out;
}

bool RtfToDocument(const QByteArray& rtf, QTextDocument& doc) {
  TRtfReader reader(rtf, doc);
  return reader.Read();
}

// Defined further down, with the TRichEdit code.
static QString PlainTextOf(const QTextDocument& doc);

// Non-RTF input gives an empty string. A read that returns false still yields whatever text it
// gathered.
QString RtfToPlainText(const QByteArray& rtf) {
  if (!LooksLikeRtf(rtf)) return {};
  QTextDocument doc;
  RtfToDocument(rtf, doc);
  return PlainTextOf(doc);
}

// The body is built first, gathering fonts and colours as the runs use them. The header then
// writes both tables in index order, so each \f and \cf number matches.
QByteArray DocumentToRtf(const QTextDocument& doc) {
  // Tables of the fonts and colours the runs use.
  QTextCharFormat base;
  // The default font is font 0 (\deff0); it passes through FamilyOf so it compares equal to runs
  // cleaned the same way.
  base.setFontFamilies(QStringList{doc.defaultFont().family()});
  QStringList fonts{FamilyOf(base)};
  std::vector<QColor> colors;
  // Returns a 1-based index, because entry 0 is the automatic ';' written first. Equal RGB values
  // share one entry, so red used twice gives 1 both times.
  auto colorIndex = [&](const QColor& c) {
    const QRgb rgb = c.rgb();
    for (size_t i = 0; i < colors.size(); ++i)
      if (colors[i].rgb() == rgb) return int(i) + 1;
    colors.push_back(c);
    return int(colors.size());
  };
  // Only a brush that is present and not NoBrush gives a colour; otherwise no \cf or \highlight is
  // written.
  auto brushColor = [](const QTextCharFormat& f, QTextFormat::Property p, QColor& c) {
    if (!f.hasProperty(p)) return false;
    const QBrush b = f.brushProperty(p);
    if (b.style() == Qt::NoBrush) return false;
    c = b.color();
    return true;
  };

  QByteArray body;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    // \pard resets paragraph properties, so alignment does not carry over from the previous
    // paragraph.
    body += "\\pard";
    // Left alignment writes nothing, because \pard already means left.
    const Qt::Alignment a = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter) body += "\\qc";
    else if (a & Qt::AlignRight) body += "\\qr";
    else if (a & Qt::AlignJustify) body += "\\qj";
    body += ' ';
    // Each fragment gets its own group, so its formatting ends at its closing brace.
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      if (!frag.isValid()) continue;
      const QTextCharFormat f = frag.charFormat();
      body += '{';
      // A run in the document's own font names none (\deff0 is that font).
      const QString family = FamilyOf(f);
      if (!family.isEmpty() && family != fonts.first()) {
        qsizetype fi = fonts.indexOf(family);
        if (fi < 0) {
          fonts << family;
          fi = fonts.size() - 1;
        }
        // The \f number is the family's position in fonts, which is the order the header writes.
        body += "\\f" + QByteArray::number(fi);
      }
      if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0)
        body += "\\fs" + QByteArray::number(std::clamp(qRound(f.fontPointSize() * 2), 1, kMaxHalfPoints));
      // DemiBold and heavier are written as bold; lighter weights write nothing.
      if (f.hasProperty(QTextFormat::FontWeight) && f.fontWeight() >= QFont::DemiBold) body += "\\b";
      if (f.fontItalic()) body += "\\i";
      if (f.fontUnderline()) body += "\\ul";
      if (f.fontStrikeOut()) body += "\\strike";
      const int offset = f.intProperty(kTextOffsetProperty);
      if (offset != 0) {
        // Twips as half points (at least one).
        const int half = std::clamp((std::abs(offset) + 5) / 10, 1, kMaxHalfPoints);
        body += (offset > 0 ? "\\up" : "\\dn") + QByteArray::number(half);
      } else if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) {
        body += "\\super";
      } else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript) {
        body += "\\sub";
      }
      QColor c;
      if (brushColor(f, QTextFormat::ForegroundBrush, c)) body += "\\cf" + QByteArray::number(colorIndex(c));
      if (brushColor(f, QTextFormat::BackgroundBrush, c))
        body += "\\highlight" + QByteArray::number(colorIndex(c));
      // A space ends the last control word (and is no text); a run without
      // any starts its text at once.
      if (body.back() != '{') body += ' ';
      AppendText(body, frag.text());
      body += '}';
    }
    // Every paragraph ends with \par, the last one too: a reader then keeps
    // a final empty paragraph.
    body += "\\par\n";
  }

  QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
  for (qsizetype i = 0; i < fonts.size(); ++i) {
    out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
    QByteArray name;
    AppendText(name, fonts[i]);
    out += name + ";}";
  }
  // The leading ';' is the automatic colour at index 0, which makes colorIndex's 1-based numbers
  // line up.
  out += "}\n{\\colortbl ;";
  for (const QColor& c : colors)
    out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
           QByteArray::number(c.blue()) + ';';
  out += "}\n";
  out += body;
  out += "}\n";
  return out;
}

// ---------------------------------------------------------------------------
// TRichEdit

#include <QAbstractTextDocumentLayout>
#include <QPainter>

#include "platform/vcl/TypeConversions.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Printing.h"

// Blocks are joined with CRLF and line separators also become CRLF, so \par and \line read the
// same in the result.
static QString PlainTextOf(const QTextDocument& doc) {
  QString out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    if (b != doc.begin()) out += QStringLiteral("\r\n");
    QString t = b.text();
    t.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    out += t;
  }
  return out;
}

namespace {

using vclconvert::ToQColor;

}  // namespace

// A zero margin makes the layout size that of the text alone; undo is off because the control
// keeps no edit history.
TRichEdit::TRichEdit() : FDocument(std::make_unique<QTextDocument>()) {
  FDocument->setDocumentMargin(0);
  FDocument->setUndoRedoEnabled(false);
}

TRichEdit::~TRichEdit() = default;

void TRichEdit::Clear() { FDocument->clear(); }

// Non-RTF data is loaded as UTF-8 plain text but still returns false. For RTF, the result is
// whether the outermost group closed.
bool TRichEdit::LoadFromRtf(const QByteArray& Data) {
  if (!LooksLikeRtf(Data)) {
    SetText(QString::fromUtf8(Data));
    return false;
  }
  return RtfToDocument(Data, *FDocument);
}

QByteArray TRichEdit::SaveToRtf() const { return DocumentToRtf(*FDocument); }

QString TRichEdit::Text() const { return PlainTextOf(*FDocument); }

void TRichEdit::SetText(const QString& Value) {
  QString t = Value;
  // CRLF becomes a single newline, so setPlainText makes one paragraph per line and no empty
  // paragraphs.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  FDocument->setPlainText(t);
}

void TRichEdit::SetDefaultFont(TFont* Font) {
  if (Font != nullptr) FDocument->setDefaultFont(Font->QtFont());
}

// Reports the format of the document's first character: after one step right, the cursor's
// charFormat is that of the character before it.
void TRichEdit::GetSelAttributes(TFont* Font) const {
  if (Font == nullptr) return;
  QTextCursor c(FDocument.get());
  c.movePosition(QTextCursor::Start);
  c.movePosition(QTextCursor::NextCharacter);
  const QTextCharFormat f = c.charFormat();
  // Resolved against the default font, so properties the run does not set take the default's
  // values.
  QFont font = f.font().resolve(FDocument->defaultFont());
  if (!font.family().isEmpty()) Font->SetName(font.family());
  // The size is set only when the run gives one; qRound turns 10.5 into 11.
  if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0)
    Font->SetSize(qRound(f.fontPointSize()));
  TFontStyles style;
  if (font.bold()) style = style + TFontStyles{fsBold};
  if (font.italic()) style = style + TFontStyles{fsItalic};
  if (font.underline()) style = style + TFontStyles{fsUnderline};
  if (font.strikeOut()) style = style + TFontStyles{fsStrikeOut};
  Font->SetStyle(style);
}

// Merging replaces only the colour and keeps each run's other formatting.
void TRichEdit::SetAllTextColor(TColor Color) {
  QTextCursor c(FDocument.get());
  c.select(QTextCursor::Document);
  QTextCharFormat f;
  f.setForeground(ToQColor(Color));
  c.mergeCharFormat(f);
}

// With word wrap, lays out at Width (at least 1) and reports the smaller of idealWidth and the
// laid-out width. Without it, a width of -1 lays out unwrapped lines.
TSize TRichEdit::RequiredSize(int Width) const {
  FDocument->setTextWidth(FWordWrap ? std::max(1, Width) : -1);
  const QSizeF s = FDocument->size();
  const double w = FWordWrap ? std::min<double>(FDocument->idealWidth(), s.width()) : s.width();
  // Rounded up so the text is never clipped by a fraction of a pixel.
  return TSize(int(std::ceil(w)), int(std::ceil(s.height())));
}

namespace {

// Writes the laid-out document as text runs through the DC's text calls, in
// device units from Origin, Scale device pixels per layout pixel: a
// printer's page keeps text as text (searchable, sharp at any resolution),
// which pixels drawn by a painter would not be.
void WriteDocumentRuns(HDC dc, const QTextDocument& Doc, QPoint Origin, double Scale, const QRect& Clip,
                       TColor DefaultColor) {
  // The DC's state is saved and restored at the end, so the mapping, alignment and background
  // changes below do not reach the caller.
  const int saved = SaveDC(dc);
  // MM_TEXT with zero origins makes coordinates device pixels, the units that Origin and Clip are
  // given in.
  SetMapMode(dc, MM_TEXT);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetBkMode(dc, TRANSPARENT);
  // With baseline alignment, the y passed to ExtTextOutW is the line's baseline.
  SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
  // A GDI RECT excludes its right and bottom edges, while a QRect includes them, hence the +1.
  const RECT clip{Clip.left(), Clip.top(), Clip.right() + 1, Clip.bottom() + 1};
  for (QTextBlock block = Doc.begin(); block.isValid(); block = block.next()) {
    const QTextLayout* layout = block.layout();
    if (layout == nullptr) continue;
    const QPointF at = layout->position();
    const QString text = block.text();
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      const int lineStart = line.textStart(), lineEnd = lineStart + line.textLength();
      const double baseline = at.y() + line.y() + line.ascent();
      for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        if (!frag.isValid()) continue;
        const int fragStart = frag.position() - block.position();
        // The part of the fragment on this line: a line covering 0..20 and a fragment covering
        // 15..30 draw 15..20.
        const int from = std::max(lineStart, fragStart);
        const int to = std::min(lineEnd, fragStart + frag.length());
        if (from >= to) continue;
        QString run = text.mid(from, to - from);
        // Trailing separators and object markers are layout characters, not glyphs to draw.
        while (!run.isEmpty() && (run.back() == QChar::LineSeparator || run.back() == QChar::ParagraphSeparator ||
                                  run.back() == u'\n' || run.back() == QChar::ObjectReplacementCharacter))
          run.chop(1);
        if (run.trimmed().isEmpty()) continue;
        const QTextCharFormat fmt = frag.charFormat();
        const QFont font = fmt.font().resolve(Doc.defaultFont());
        // Converts points to 96-dpi layout pixels (12 pt gives 16 px). Pixel-sized fonts use their
        // size, at least 1.
        const double px = font.pointSizeF() > 0 ? font.pointSizeF() * 96.0 / 72.0 : std::max(1, font.pixelSize());
        LOGFONTW lf{};
        // A negative height asks GDI for that character height; 16 px at a scale of 6.25 gives
        // -100.
        lf.lfHeight = -std::max(1, int(std::lround(px * Scale)));
        lf.lfWeight = font.weight();
        lf.lfItalic = font.italic() ? 1 : 0;
        lf.lfUnderline = font.underline() ? 1 : 0;
        lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
        lf.lfCharSet = DEFAULT_CHARSET;
        // One unit is left free so the name, copied into the zeroed LOGFONTW, stays terminated.
        const QString face = font.family().left(LF_FACESIZE - 1);
        std::copy(face.utf16(), face.utf16() + face.size(), reinterpret_cast<char16_t*>(lf.lfFaceName));
        const HFONT hf = CreateFontIndirectW(&lf);
        // A font is created for each run, then unselected and deleted before the next run.
        const HGDIOBJ old = SelectObject(dc, hf);
        const QBrush fg = fmt.foreground();
        SetTextColor(dc, fg.style() != Qt::NoBrush ? RGB(fg.color().red(), fg.color().green(), fg.color().blue())
                                                   : COLORREF(ColorToRGB(DefaultColor)));
        // The run's x comes from the layout's own cursor position for its first character, so
        // glyphs line up with the wrapping the layout chose.
        const int x = Origin.x() + int(std::lround((at.x() + line.cursorToX(from)) * Scale));
        const int y = Origin.y() + int(std::lround(baseline * Scale));
        ExtTextOutW(dc, x, y, ETO_CLIPPED, &clip, reinterpret_cast<LPCWSTR>(run.utf16()), UINT(run.size()), nullptr);
        SelectObject(dc, old);
        DeleteObject(hf);
      }
    }
  }
  RestoreDC(dc, saved);
}

}  // namespace

// Lays the document out into Rect less Margin on each side, working in device pixels.
void TRichEdit::PaintTo(TCanvas* Canvas, const TRect& Rect, int Margin, TColor DefaultColor) const {
  if (Canvas == nullptr) return;
  HDC dc = Canvas->Handle();
  // Both paths below need the DC's image; without one, nothing is drawn.
  QImage* image = GetDCImage(dc);
  if (image == nullptr) return;
  POINT corners[2] = {{Rect.Left, Rect.Top}, {Rect.Right, Rect.Bottom}};
  // Corners are mapped to device pixels and then ordered, so flipped mappings still give a normal
  // rectangle; -1 because QRect corners are inclusive.
  LPtoDP(dc, corners, 2);
  QRect target(QPoint(std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y)),
               QPoint(std::max(corners[0].x, corners[1].x) - 1, std::max(corners[0].y, corners[1].y) - 1));
  // A 100-pixel-wide rect with a margin of 5 leaves 90 pixels.
  target.adjust(Margin, Margin, -Margin, -Margin);
  if (target.isEmpty()) return;
  QRegion clip(target);
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  // GetClipRgn returns 1 only when the DC has a clip region; that region then narrows the drawing
  // area further.
  if (GetClipRgn(dc, rgn) == 1) clip = clip.intersected(GetRegionArea(rgn));
  DeleteObject(rgn);
  if (clip.isEmpty()) return;

  // The text is laid out in pixels of 96 dots per inch, as on screen, and
  // drawn at the canvas's resolution (a printer page has more dots).
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  // A 600 dpi printer gives a scale of 6.25; a 96 dpi screen gives 1.
  const double scale = dpi > 0 ? dpi / 96.0 : 1.0;
  // The wrap width is given in layout pixels: 625 device pixels at a scale of 6.25 wrap at 100.
  FDocument->setTextWidth(FWordWrap ? target.width() / scale : -1);
  // Printer DCs get real text through WriteDocumentRuns; all others are painted through QPainter.
  if (GetDCPrinter(dc) != nullptr) {
    WriteDocumentRuns(dc, *FDocument, target.topLeft(), scale, clip.boundingRect(), DefaultColor);
    return;
  }
  QPainter p(image);
  p.setClipRegion(clip);
  p.translate(target.topLeft());
  // Moved first and then scaled, so the layout draws in its 96-dpi units from the target's corner.
  p.scale(scale, scale);
  QAbstractTextDocumentLayout::PaintContext ctx;
  // The palette's Text colour is what runs without their own foreground are drawn in.
  ctx.palette.setColor(QPalette::Text, ToQColor(DefaultColor));
  // The clip is in layout units, because the painter is already scaled.
  ctx.clip = QRectF(0, 0, target.width() / scale, target.height() / scale);
  FDocument->documentLayout()->draw(&p, ctx);
}
