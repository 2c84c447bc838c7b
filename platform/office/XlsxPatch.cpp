// Saving into an opened .xlsx package: the written sheets' parts are rebuilt
// by streaming the old part and merging the written rows in, added sheets get
// new parts, and the workbook, its relationships and the content types are
// edited only when a sheet was added (or a stale calculation chain has to
// go). Everything else is copied from the old package untouched.

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlreader.h>

#include <QFile>
#include <QHash>
#include <QSet>
#include <cstring>
#include <memory>

#include "platform/office/ComObj.h"
#include "platform/office/Excel.h"
#include "platform/office/XlsxFormat.h"

namespace Excel::detail {

namespace {

// The namespaces, relationship type and content type written for added worksheet parts.
const char kMainNs[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char kRelNs[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char kWorksheetRel[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
const char kWorksheetType[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";

// Escapes a value for a double-quoted attribute. Tab, newline and CR become character references,
// because a parser would otherwise normalize them to spaces when the part is read again. It works
// byte by byte on UTF-8; multibyte sequences pass through unchanged, since none of their bytes
// equals these characters.
void AppendAttrEscaped(QByteArray& out, const char* value) {
  for (const char* p = value; *p; ++p) {
    switch (*p) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      default: out += *p;
    }
  }
}

}  // namespace

// A valid surrogate pair is copied as it is, and a lone surrogate becomes U+FFFD because UTF-8
// cannot encode it. Control characters other than tab and newline, plus U+FFFE and U+FFFF, become
// _xHHHH_ with four uppercase hex digits; so CR becomes "_x000D_" and survives XML line-end
// normalization. A literal "_x0041_" in the text gets its underscore written as "_x005F_", so it
// reads back as "_x0041_" rather than "A".
void AppendEscapedText(QByteArray& out, const QString& text) {
  QString s;
  s.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text[i];
    const char16_t c = ch.unicode();
    if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      s += ch;
      s += text[++i];
    } else if (ch.isSurrogate()) {
      s += QChar(0xFFFD);
    } else if ((c < 0x20 && c != u'\t' && c != u'\n') || c == 0xFFFE || c == 0xFFFF) {
      s += QStringLiteral("_x") + QStringLiteral("%1").arg(int(c), 4, 16, QLatin1Char('0')).toUpper() + u'_';
    } else if (c == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && IsHexDigit(text[i + 2]) &&
               IsHexDigit(text[i + 3]) && IsHexDigit(text[i + 4]) && IsHexDigit(text[i + 5]) && text[i + 6] == u'_') {
      s += QStringLiteral("_x005F_");
    } else if (c == u'&') {
      s += QStringLiteral("&amp;");
    } else if (c == u'<') {
      s += QStringLiteral("&lt;");
    } else if (c == u'>') {
      s += QStringLiteral("&gt;");
    } else {
      s += ch;
    }
  }
  out += s.toUtf8();
}

namespace {

// ---------------------------------------------------------------------------
// Worksheet parts

class TSheetRewriter {
 public:
  // Keeps a reference to store, which must outlive the rewriter, and takes the list of written
  // rows once. The merge in SheetData walks that list in order against the old rows, so it must be
  // ascending.
  TSheetRewriter(const TSheetStore& store) : FStore(store), FRows(store.WrittenRows()) {}

  // A new worksheet part holding the written cells only.
  QByteArray NewPart() {
    // Dimension is left out when nothing was written. pageMargins carries fixed default values.
    FOut = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    FOut += "<worksheet xmlns=\"";
    FOut += kMainNs;
    FOut += "\" xmlns:r=\"";
    FOut += kRelNs;
    FOut += "\">";
    TCellRect used;
    if (WrittenBounds(used)) FOut += "<dimension ref=\"" + RangeAddress(used).toUtf8() + "\"/>";
    FOut += "<sheetData>";
    for (int row : FRows) NewRow(row);
    FOut += "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
            "footer=\"0.3\"/></worksheet>";
    return FOut;
  }

  // The old part with the written rows merged in.
  QByteArray Rewrite(TXmlPartReader& reader) {
    // Skips comments and processing instructions before the root. The root's qualified name and
    // prefix are kept, so the rewritten part uses the source's own prefixes.
    FOut = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    bool more = reader.Read();
    while (more && !reader.IsStart()) more = reader.Read();
    if (!more) throw EOleException(QStringLiteral("Part %1 holds no worksheet").arg(reader.PartName()));
    const QByteArray rootName = QualifiedName(reader);
    FPrefix = Prefix(reader);
    StartTag(reader, QSet<QByteArray>());
    // StartTag ended "<worksheet/>" with "/>"; chopping it to ">" reopens the root so the closing
    // tag added at the end balances it.
    if (reader.IsEmptyElement()) {  // "<worksheet/>": opened here, closed below
      FOut.chop(2);
      FOut += ">";
    }
    bool sawData = false;
    more = reader.IsEmptyElement() ? false : reader.Read();
    while (more) {
      // Depth 0 inside the loop can only be the root's end tag or something after the root, so
      // copying stops there.
      if (reader.Depth() == 0) break;  // the root's end
      const int type = reader.NodeType();
      if (type == XML_READER_TYPE_ELEMENT && reader.NameIs("dimension")) {
        Dimension(reader);
        more = reader.Next();
      } else if (type == XML_READER_TYPE_ELEMENT && reader.NameIs("sheetData")) {
        // New rows and cells take the prefix of <sheetData>, which may differ from the root's.
        FPrefix = Prefix(reader);
        SheetData(reader);
        sawData = true;
        // SheetData leaves the reader on <sheetData>'s end (or on the empty element), so Read
        // moves past it.
        more = reader.Read();
      } else if (type == XML_READER_TYPE_WHITESPACE || type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE) {
        more = reader.Read();
      } else {
        // Any other child is copied whole and its subtree skipped with Next. Whitespace between
        // children is dropped.
        FOut += reader.OuterXml();
        more = reader.Next();
      }
    }
    // With no <sheetData> in the old part, the written rows go in a new one just before the root
    // closes.
    if (!sawData) {
      Open("sheetData");
      for (int row : FRows) NewRow(row);
      Close("sheetData");
    }
    FOut += "</" + rootName + ">";
    return FOut;
  }

  // An overwritten cell held a formula (a calculation chain may name it).
  bool FormulaReplaced = false;

 private:
  static QByteArray QualifiedName(const TXmlPartReader& reader) {
    return QByteArray(reinterpret_cast<const char*>(xmlTextReaderConstName(reader.Handle())));
  }
  static QByteArray Prefix(const TXmlPartReader& reader) {
    const xmlChar* p = xmlTextReaderConstPrefix(reader.Handle());
    return p ? QByteArray(reinterpret_cast<const char*>(p)) + ':' : QByteArray();
  }
  void Open(const char* name) { FOut += "<" + FPrefix + name + ">"; }
  void Close(const char* name) { FOut += "</" + FPrefix + name + ">"; }

  // "<name attrs...>" (or "/>" for an empty element) with the attributes in
  // skip left out.
  void StartTag(TXmlPartReader& reader, const QSet<QByteArray>& skip, const QByteArray& extra = QByteArray()) {
    xmlTextReaderPtr r = reader.Handle();
    FOut += '<';
    FOut += QualifiedName(reader);
    if (xmlTextReaderMoveToFirstAttribute(r) == 1) {
      do {
        const QByteArray name(reinterpret_cast<const char*>(xmlTextReaderConstName(r)));
        if (skip.contains(name)) continue;
        FOut += ' ' + name + "=\"";
        const xmlChar* v = xmlTextReaderConstValue(r);
        AppendAttrEscaped(FOut, v ? reinterpret_cast<const char*>(v) : "");
        FOut += '"';
      } while (xmlTextReaderMoveToNextAttribute(r) == 1);
      xmlTextReaderMoveToElement(r);
    }
    FOut += extra;
    FOut += reader.IsEmptyElement() ? "/>" : ">";
  }

  // The union of all written blocks. Example: B2:C3 and E1:E1 give rows 1 to 3 and columns 2 to 5,
  // that is B1:E3.
  bool WrittenBounds(TCellRect& rect) const {
    bool any = false;
    for (const TSheetStore::TBlock& b : FStore.Blocks) {
      if (!any) rect = b.Rect, any = true;
      rect.Row1 = std::min(rect.Row1, b.Rect.Row1);
      rect.Col1 = std::min(rect.Col1, b.Rect.Col1);
      rect.Row2 = std::max(rect.Row2, b.Rect.Row2);
      rect.Col2 = std::max(rect.Col2, b.Rect.Col2);
    }
    return any;
  }

  // The old reference widened by the written bounds. Example: old A1:D10 with writes in F2:F3
  // gives A1:F10. With no writes, a readable old reference is written out again in RangeAddress
  // form. An unreadable one with no writes is copied unchanged.
  void Dimension(TXmlPartReader& reader) {
    TCellRect rect;
    const bool hasOld = TryParseRange(QString::fromUtf8(reader.Attr("ref")), rect);
    TCellRect written;
    if (WrittenBounds(written)) {
      if (!hasOld) rect = written;
      rect = {std::min(rect.Row1, written.Row1), std::min(rect.Col1, written.Col1), std::max(rect.Row2, written.Row2),
              std::max(rect.Col2, written.Col2)};
    } else if (!hasOld) {
      FOut += reader.OuterXml();
      return;
    }
    FOut += "<" + FPrefix + "dimension ref=\"" + RangeAddress(rect).toUtf8() + "\"/>";
  }

  // Written values are read as QString through constData, so each valid value must hold one. An
  // invalid or empty value drops the cell unless the old cell had a style. Text goes in as an
  // inline string, and any type, value or formula of the old cell is gone.
  void NewCell(int row, int col, const QVariant* value, const QByteArray& style) {
    const bool hasText = value->isValid() && !static_cast<const QString*>(value->constData())->isEmpty();
    if (!hasText) {
      // A cleared cell keeps its formatting, as the application's own
      // clearing does.
      if (!style.isEmpty()) FOut += "<" + FPrefix + "c r=\"" + CellAddress(row, col).toUtf8() + "\" s=\"" + style + "\"/>";
      return;
    }
    const QString& text = *static_cast<const QString*>(value->constData());
    FOut += "<" + FPrefix + "c r=\"" + CellAddress(row, col).toUtf8() + '"';
    if (!style.isEmpty()) FOut += " s=\"" + style + '"';
    FOut += " t=\"inlineStr\"><" + FPrefix + "is><" + FPrefix + "t";
    // xml:space="preserve" keeps leading or trailing whitespace and newlines, which readers may
    // otherwise trim. front() and back() are only reached for non-empty text.
    if (text.front().isSpace() || text.back().isSpace() || text.contains(u'\n')) FOut += " xml:space=\"preserve\"";
    FOut += '>';
    AppendEscapedText(FOut, text);
    FOut += "</" + FPrefix + "t></" + FPrefix + "is></" + FPrefix + "c>";
  }

  // For a row that the old part does not have. The row is skipped when every value is invalid. A
  // valid but empty string still emits the <row> element, although NewCell writes nothing for it.
  void NewRow(int row) {
    FStore.WrittenRow(row, FCells);
    bool any = false;
    for (const auto& [col, value] : FCells)
      if (value->isValid()) any = true;
    if (!any) return;
    FOut += "<" + FPrefix + "row r=\"" + QByteArray::number(row) + "\">";
    for (const auto& [col, value] : FCells) NewCell(row, col, value, QByteArray());
    FOut += "</" + FPrefix + "row>";
  }

  // The element at the reader as XML, with r set when it was missing and
  // its shared formula dropped when that formula's first cell is gone.
  QByteArray CopyElement(TXmlPartReader& reader, const QByteArray& ref, bool missingRef, bool dropFormula) {
    if (!missingRef && !dropFormula) return reader.OuterXml();
    xmlNodePtr node = xmlTextReaderExpand(reader.Handle());
    if (!node) throw EOleException(QStringLiteral("Part %1 is damaged").arg(reader.PartName()));
    std::unique_ptr<xmlNode, void (*)(xmlNodePtr)> copy(xmlCopyNode(node, 1), &xmlFreeNode);
    if (!copy) throw EOleException(QStringLiteral("Out of memory"));
    if (missingRef) xmlSetProp(copy.get(), BAD_CAST "r", BAD_CAST ref.constData());
    if (dropFormula) {
      for (xmlNodePtr child = copy->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(child->name), "f") == 0) {
          xmlUnlinkNode(child);
          xmlFreeNode(child);
          break;
        }
      }
    }
    std::unique_ptr<xmlBuffer, void (*)(xmlBufferPtr)> buffer(xmlBufferCreate(), &xmlBufferFree);
    xmlNodeDump(buffer.get(), node->doc, copy.get(), 0, 0);
    return QByteArray(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())), xmlBufferLength(buffer.get()));
  }

  // Formula facts of the cell at the reader (expanded, not moved).
  struct TFormula {
    bool Any = false;
    bool SharedMaster = false;
    bool SharedMember = false;
    QByteArray Si;
  };
  // Expanding does not move the reader, so the caller can still call Attr and Next. An empty <c/>
  // has no formula. If several <f> are shared, the last one sets the flags.
  static TFormula FormulaOf(TXmlPartReader& reader) {
    TFormula f;
    if (reader.IsEmptyElement()) return f;
    xmlNodePtr node = xmlTextReaderExpand(reader.Handle());
    if (!node) throw EOleException(QStringLiteral("Part %1 is damaged").arg(reader.PartName()));
    for (xmlNodePtr child = node->children; child; child = child->next) {
      if (child->type != XML_ELEMENT_NODE || std::strcmp(reinterpret_cast<const char*>(child->name), "f") != 0) continue;
      f.Any = true;
      std::unique_ptr<xmlChar, void (*)(void*)> t(xmlGetProp(child, BAD_CAST "t"), xmlFree);
      if (t && std::strcmp(reinterpret_cast<const char*>(t.get()), "shared") == 0) {
        std::unique_ptr<xmlChar, void (*)(void*)> si(xmlGetProp(child, BAD_CAST "si"), xmlFree);
        std::unique_ptr<xmlChar, void (*)(void*)> ref(xmlGetProp(child, BAD_CAST "ref"), xmlFree);
        f.Si = si ? QByteArray(reinterpret_cast<const char*>(si.get())) : QByteArray();
        if (ref) f.SharedMaster = true;
        else f.SharedMember = true;
      }
    }
    return f;
  }

  // A block written since the sheet was read covers the cell.
  bool Written(int row, int col) const {
    for (const TSheetStore::TBlock& block : FStore.Blocks)
      if (block.Rect.Contains(row, col)) return true;
    return false;
  }

  // One old row with its written cells merged in. The reader stands on the
  // row's start and is left on its end (or on the empty row element). A row
  // whose number is missing or unreadable gets the one it was read under, in
  // place of whatever its r held (a second r would make the part malformed).
  void MergeRow(TXmlPartReader& reader, int row, bool written, bool numberless) {
    // FCells holds the row's written cells in ascending column order. For an unwritten row it is
    // empty and the cells are copied, apart from orphaned formulas and cells covered by writes.
    // spans is dropped when the row is written, because new cells may fall outside it.
    if (written) FStore.WrittenRow(row, FCells);
    else FCells.clear();
    QSet<QByteArray> skip;
    if (written) skip.insert("spans");
    if (numberless) skip.insert("r");
    const QByteArray rowRef = "r=\"" + QByteArray::number(row) + '"';
    StartTag(reader, skip, numberless ? " " + rowRef : QByteArray());
    size_t k = 0;
    if (!reader.IsEmptyElement()) {
      const int depth = reader.Depth();
      int col = 0;
      bool more = reader.Read();
      while (more) {
        if (reader.IsEnd() && reader.Depth() == depth) break;
        if (reader.IsStart() && reader.NameIs("c")) {
          const QByteArray ref = reader.Attr("r");
          // A cell without r takes the column after the previous cell; r (the row) is then used
          // only to build its address in CopyElement.
          int r = row, c = col + 1;
          int refRow = row;
          if (!ref.isNull()) {
            TCellRect cell;
            if (!TryParseRange(QString::fromUtf8(ref), cell))
              throw EOleException(QStringLiteral("Invalid cell reference \"%1\"").arg(QString::fromUtf8(ref)));
            c = cell.Col1;
            refRow = cell.Row1;
          }
          col = c;
          // Written cells left of this one go out first, keeping columns ascending. Example:
          // writes in A and D, old cells B and D: A is new, B is copied, and D is replaced while
          // keeping D's s.
          while (k < FCells.size() && FCells[k].first < c) {
            NewCell(row, FCells[k].first, FCells[k].second, QByteArray());
            ++k;
          }
          const TFormula formula = FormulaOf(reader);
          // A replaced cell keeps its style. If it was a shared formula's master, the group id
          // goes into FOrphans.
          if (k < FCells.size() && FCells[k].first == c) {
            if (formula.Any) FormulaReplaced = true;
            if (formula.SharedMaster) FOrphans.insert(formula.Si);
            NewCell(row, c, FCells[k].second, reader.Attr("s"));
            ++k;
          } else if (Written(refRow, c)) {
            // A damaged sheet files this cell under another row than its
            // reference names, or after a cell of a later column (so the
            // written value went out before it); the readers take the
            // reference and the last cell of a place, so a value written to
            // that cell replaces it here too.
            if (formula.SharedMaster) FOrphans.insert(formula.Si);
          } else {
            // A member of a group whose master was overwritten loses its formula, because its
            // group is gone. FOrphans persists across rows, so members on later rows are caught
            // too.
            const bool drop = formula.SharedMember && FOrphans.contains(formula.Si);
            FOut += CopyElement(reader, CellAddress(r, c).toUtf8(), ref.isNull(), drop);
          }
          more = reader.Next();
          continue;
        }
        // A non-cell child such as extLst comes after the cells, so all remaining written cells
        // are written before it.
        if (reader.IsStart()) {
          // Flush the written cells before anything that follows the cells.
          while (k < FCells.size()) {
            NewCell(row, FCells[k].first, FCells[k].second, QByteArray());
            ++k;
          }
          FOut += reader.OuterXml();
          more = reader.Next();
          continue;
        }
        // Text, comments and whitespace between cells are not copied.
        more = reader.Read();
      }
    }
    // An empty "<row .../>" ended with "/>". It is reopened only when written cells must go
    // inside; otherwise it is already complete.
    if (reader.IsEmptyElement()) {
      if (k < FCells.size()) {
        FOut.chop(2);
        FOut += ">";
      } else {
        return;
      }
    }
    while (k < FCells.size()) {
      NewCell(row, FCells[k].first, FCells[k].second, QByteArray());
      ++k;
    }
    // The reader stands on the row's end tag, so the closing tag repeats the source's qualified
    // name.
    FOut += "</" + QualifiedName(reader) + ">";
  }

  // The reader stands on <sheetData> and is left on its end.
  void SheetData(TXmlPartReader& reader) {
    Open("sheetData");
    size_t w = 0;
    if (!reader.IsEmptyElement()) {
      const int depth = reader.Depth();
      int last = 0;
      bool more = reader.Read();
      while (more) {
        if (reader.IsEnd() && reader.Depth() == depth) break;
        if (reader.IsStart() && reader.NameIs("row")) {
          const QByteArray r = reader.Attr("r");
          bool ok = false;
          int row = r.toInt(&ok);
          // A row without a readable r takes the next number. Example: after row 7 it becomes row
          // 8. Rows must strictly ascend and not exceed MaxRows.
          if (!ok) row = last + 1;
          if (row <= last || row > MaxRows)
            throw EOleException(QStringLiteral("Part %1 lists its rows out of order").arg(reader.PartName()));
          last = row;
          while (w < FRows.size() && FRows[w] < row) NewRow(FRows[w++]);
          const bool written = w < FRows.size() && FRows[w] == row;
          if (written) ++w;
          // Rows are read cell by cell while anything was written: a cell
          // filed under another row than its reference may be one written.
          if (written || !FOrphans.isEmpty() || !ok || !FRows.empty()) {
            MergeRow(reader, row, written, !ok);
            // MergeRow leaves the reader on the row's end, so Read moves on, while the verbatim
            // copy skips the subtree with Next.
            more = reader.Read();
          } else {
            FOut += reader.OuterXml();
            more = reader.Next();
          }
          continue;
        }
        if (reader.IsStart()) {
          FOut += reader.OuterXml();
          more = reader.Next();
          continue;
        }
        more = reader.Read();
      }
    }
    while (w < FRows.size()) NewRow(FRows[w++]);
    Close("sheetData");
  }

  // FCells points into values held by FStore, so the store must not change while a part is
  // written.
  const TSheetStore& FStore;
  const std::vector<int> FRows;
  std::vector<std::pair<int, const QVariant*>> FCells;
  QSet<QByteArray> FOrphans;  // shared formulas whose first cell was overwritten
  // FOut is reset by NewPart and Rewrite. FPrefix is the prefix used by Open, Close and new
  // elements.
  QByteArray FOut;
  QByteArray FPrefix;
};

// ---------------------------------------------------------------------------
// Small parts edited as documents

struct TXmlDoc {
  // Owns a parsed document and frees it when the scope ends, including on a throw.
  xmlDocPtr Doc = nullptr;
  ~TXmlDoc() {
    if (Doc) xmlFreeDoc(Doc);
  }
};

// Small parts are parsed whole. A missing root or any internal DTD subset counts as damage, which
// rules out entity declarations.
void ParseDoc(TXmlDoc& doc, const QByteArray& bytes, const QString& name) {
  doc.Doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr,
                          XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR);
  if (!doc.Doc || !xmlDocGetRootElement(doc.Doc) || doc.Doc->intSubset)
    throw EOleException(QStringLiteral("Part %1 is damaged").arg(name));
}

// Serializes with an XML declaration in UTF-8.
QByteArray DumpDoc(const TXmlDoc& doc) {
  xmlChar* mem = nullptr;
  int size = 0;
  xmlDocDumpMemoryEnc(doc.Doc, &mem, &size, "UTF-8");
  if (!mem) throw EOleException(QStringLiteral("Out of memory"));
  QByteArray out(reinterpret_cast<const char*>(mem), size);
  xmlFree(mem);
  return out;
}

// Compares local names only, so prefixed and strict-namespace documents match alike.
bool LocalNameIs(xmlNodePtr node, const char* name) {
  return node && node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// Depth-first, in document order, over node, its following siblings and all their descendants.
void FindAll(xmlNodePtr node, const char* name, std::vector<xmlNodePtr>& found) {
  for (xmlNodePtr n = node; n; n = n->next) {
    if (LocalNameIs(n, name)) found.push_back(n);
    if (n->children) FindAll(n->children, name, found);
  }
}

xmlNodePtr FindFirst(xmlDocPtr doc, const char* name) {
  std::vector<xmlNodePtr> found;
  FindAll(xmlDocGetRootElement(doc), name, found);
  return found.empty() ? nullptr : found.front();
}

// Returns a null array for an absent attribute, so callers can tell absent from empty. The lookup
// ignores namespaces.
QByteArray Prop(xmlNodePtr node, const char* name) {
  xmlChar* v = xmlGetProp(node, BAD_CAST name);
  if (!v) return QByteArray();
  QByteArray out(reinterpret_cast<const char*>(v));
  xmlFree(v);
  return out;
}

// The r:id attribute of a <sheet> (namespace-aware).
QByteArray RelIdOf(xmlNodePtr sheet) {
  // Tries the transitional relationships namespace first. An absent id gives an empty array.
  xmlChar* v = xmlGetNsProp(sheet, BAD_CAST "id", BAD_CAST kRelNs);
  if (!v) {
    // Strict documents use another namespace URI; take any "id" attribute
    // that has a namespace.
    for (xmlAttrPtr a = sheet->properties; a; a = a->next)
      if (a->ns && std::strcmp(reinterpret_cast<const char*>(a->name), "id") == 0)
        return QByteArray(reinterpret_cast<const char*>(a->children ? a->children->content : BAD_CAST ""));
    return QByteArray();
  }
  QByteArray out(reinterpret_cast<const char*>(v));
  xmlFree(v);
  return out;
}

// Copies in 1 MiB chunks. read returns empty both at the end and on error, so the error state is
// checked after the loop.
void CopyFile(const QString& from, const QString& to) {
  QFile in(from), out(to);
  if (!in.open(QIODevice::ReadOnly))
    throw EOleException(QStringLiteral("Cannot read \"%1\": %2").arg(from, in.errorString()));
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw EOleException(QStringLiteral("Cannot write \"%1\": %2").arg(to, out.errorString()));
  QByteArray buffer;
  while (!(buffer = in.read(1 << 20)).isEmpty())
    if (out.write(buffer) != buffer.size())
      throw EOleException(QStringLiteral("Cannot write \"%1\": %2").arg(to, out.errorString()));
  if (in.error() != QFileDevice::NoError)
    throw EOleException(QStringLiteral("Cannot read \"%1\": %2").arg(from, in.errorString()));
  if (!out.flush()) throw EOleException(QStringLiteral("Cannot write \"%1\": %2").arg(to, out.errorString()));
}

}  // namespace

void PatchWorkbook(const QString& source, const QString& target, const TPackageInfo& info,
                   std::vector<TPatchSheet>& sheets) {
  // file is declared before the archives. On a throw, the archives are discarded first, then the
  // temporary file is deleted and the target is left untouched.
  TAtomicFile file(target);
  // The whole source is copied to the temporary file and opened for changes, so every part not
  // touched below stays byte for byte as it was. The source is opened a second time, read-only, to
  // stream the old parts.
  CopyFile(source, file.TempPath());
  TZipArchive in, out;
  QString error;
  if (!in.OpenRead(source, error)) throw EOleException(QStringLiteral("Incorrect Excel file"));
  if (!out.OpenWrite(file.TempPath(), error))
    throw EOleException(QStringLiteral("Cannot write \"%1\": %2").arg(target, error));

  bool formulaReplaced = false;
  bool added = false;
  // Existing dirty sheets are rewritten here; clean ones keep their copied bytes. Added sheets are
  // only noted, because they need the workbook and relationship edits below.
  for (TPatchSheet& sheet : sheets) {
    if (sheet.Added) {
      added = true;
      continue;
    }
    if (!sheet.Dirty) continue;
    TSheetRewriter rewriter(*sheet.Store);
    TXmlPartReader reader(in, sheet.Part->PartName);
    out.Put(sheet.Part->PartName, rewriter.Rewrite(reader));
    formulaReplaced |= rewriter.FormulaReplaced;
  }

  // Example: "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels".
  const QString relsName = RelsPartName(info.WorkbookPart);
  // Relationships of the workbook: new worksheets, the calculation chain.
  TXmlDoc rels;
  xmlNodePtr relsRoot = nullptr;
  std::vector<xmlNodePtr> relNodes;
  bool hasCalcChain = false;
  // The relationships are parsed only when they may change. When a sheet was added they must
  // exist, since Read throws for a missing part.
  if (added || (formulaReplaced && in.Exists(relsName))) {
    ParseDoc(rels, in.Read(relsName), relsName);
    relsRoot = xmlDocGetRootElement(rels.Doc);
    FindAll(relsRoot->children, "Relationship", relNodes);
    for (xmlNodePtr n : relNodes)
      if (Prop(n, "Type").endsWith("/calcChain")) hasCalcChain = true;
  }
  // With no added sheet and no calculation chain to drop, only the sheet parts changed. The
  // archive is committed and renamed over the target with the source's file mode.
  if (!added && !(formulaReplaced && hasCalcChain)) {
    out.Commit();
    file.Commit(source);
    return;
  }
  // Ids already in use, so new ones do not collide.
  QSet<QByteArray> relIds;
  for (xmlNodePtr n : relNodes) relIds.insert(Prop(n, "Id"));

  TXmlDoc types;
  ParseDoc(types, in.Read(QStringLiteral("[Content_Types].xml")), QStringLiteral("[Content_Types].xml"));
  xmlNodePtr typesRoot = xmlDocGetRootElement(types.Doc);

  QString calcChainPart;
  // A replaced formula cell may be named in the calculation chain. Its relationship, its part and
  // its content-type override are all removed. The override is matched by the absolute name, such
  // as "/xl/calcChain.xml".
  if (formulaReplaced) {
    for (xmlNodePtr n : relNodes) {
      if (Prop(n, "Type").endsWith("/calcChain")) {
        calcChainPart = ResolvePartName(info.WorkbookPart, QString::fromUtf8(Prop(n, "Target")));
        xmlUnlinkNode(n);
        xmlFreeNode(n);
      }
    }
    if (!calcChainPart.isEmpty()) {
      out.Remove(calcChainPart);
      std::vector<xmlNodePtr> overrides;
      FindAll(typesRoot->children, "Override", overrides);
      for (xmlNodePtr n : overrides)
        if (Prop(n, "PartName") == "/" + calcChainPart.toUtf8()) {
          xmlUnlinkNode(n);
          xmlFreeNode(n);
        }
    }
  }

  if (added) {
    TXmlDoc book;
    ParseDoc(book, in.Read(info.WorkbookPart), info.WorkbookPart);
    xmlNodePtr sheetsNode = FindFirst(book.Doc, "sheets");
    if (!sheetsNode) throw EOleException(QStringLiteral("Part %1 is damaged").arg(info.WorkbookPart));
    std::vector<xmlNodePtr> oldSheets;
    FindAll(sheetsNode->children, "sheet", oldSheets);
    QHash<QByteArray, xmlNodePtr> byRel;
    // New sheets get sheetIds above the highest existing one.
    int maxSheetId = 0;
    for (xmlNodePtr n : oldSheets) {
      byRel.insert(RelIdOf(n), n);
      maxSheetId = std::max(maxSheetId, Prop(n, "sheetId").toInt());
    }
    // The prefix bound to the relationships namespace where <sheets> is. If none is in scope, one
    // is declared on the first new <sheet>.
    xmlNsPtr relNs = xmlSearchNsByHref(book.Doc, sheetsNode, BAD_CAST kRelNs);
    int nextPart = 1, nextRel = 1;
    // Old position of each sheet (by relationship id) and its new position.
    QHash<int, int> newIndexOfOld;
    // Maps each sheet's old position to its new one, matched by relationship id. Example: old [A,
    // B], new [New, A, B] gives 0→1 and 1→2.
    for (size_t i = 0; i < info.Sheets.size(); ++i)
      for (size_t j = 0; j < sheets.size(); ++j)
        if (!sheets[j].Added && sheets[j].Part->RelId == info.Sheets[i].Part.RelId) newIndexOfOld.insert(int(i), int(j));

    // All old <sheet> elements are detached and added back in the model's order. byRel.take
    // removes each one it returns, so only unmatched ones remain afterwards.
    for (xmlNodePtr n : oldSheets) xmlUnlinkNode(n);
    for (TPatchSheet& sheet : sheets) {
      if (!sheet.Added) {
        xmlNodePtr n = byRel.take(sheet.Part->RelId.toUtf8());
        if (n) xmlAddChild(sheetsNode, n);
        continue;
      }
      // Picks the first sheetN.xml missing from both archives and the first unused rIdN. Example:
      // with sheet1.xml to sheet3.xml present, the new part is sheet4.xml. The caller sees both
      // through sheet.Part.
      QString partName;
      do partName = QStringLiteral("xl/worksheets/sheet%1.xml").arg(nextPart++);
      while (in.Exists(partName) || out.Exists(partName));
      QByteArray relId;
      do relId = "rId" + QByteArray::number(nextRel++);
      while (relIds.contains(relId));
      relIds.insert(relId);
      sheet.Part->PartName = partName;
      sheet.Part->RelId = QString::fromUtf8(relId);
      sheet.Part->SheetId = ++maxSheetId;

      TSheetRewriter rewriter(*sheet.Store);
      out.Put(partName, rewriter.NewPart());

      xmlNodePtr node = xmlNewChild(sheetsNode, sheetsNode->ns, BAD_CAST "sheet", nullptr);
      xmlNewProp(node, BAD_CAST "name", BAD_CAST sheet.Name.toUtf8().constData());
      xmlNewProp(node, BAD_CAST "sheetId", BAD_CAST QByteArray::number(sheet.Part->SheetId).constData());
      if (!relNs) relNs = xmlNewNs(node, BAD_CAST kRelNs, BAD_CAST "r");
      xmlNewNsProp(node, relNs, BAD_CAST "id", BAD_CAST relId.constData());

      // The target is relative to the workbook's folder, such as "worksheets/sheet4.xml".
      xmlNodePtr rel = xmlNewChild(relsRoot, relsRoot->ns, BAD_CAST "Relationship", nullptr);
      xmlNewProp(rel, BAD_CAST "Id", BAD_CAST relId.constData());
      xmlNewProp(rel, BAD_CAST "Type", BAD_CAST kWorksheetRel);
      xmlNewProp(rel, BAD_CAST "Target",
                 BAD_CAST RelativeTarget(info.WorkbookPart, partName).toUtf8().constData());

      xmlNodePtr over = xmlNewChild(typesRoot, typesRoot->ns, BAD_CAST "Override", nullptr);
      xmlNewProp(over, BAD_CAST "PartName", BAD_CAST("/" + partName.toUtf8()).constData());
      xmlNewProp(over, BAD_CAST "ContentType", BAD_CAST kWorksheetType);
    }
    // Sheets the model did not know (none expected) stay at the end.
    for (xmlNodePtr n : byRel) xmlAddChild(sheetsNode, n);

    // Indexes into the sheet list follow the sheets they named.
    auto remap = [&](xmlNodePtr node, const char* attr, bool defaultsToZero = false) {
      const QByteArray v = Prop(node, attr);
      if (v.isNull() && !defaultsToZero) return;
      const int old = v.toInt();
      const auto it = newIndexOfOld.constFind(old);
      if (it != newIndexOfOld.constEnd() && *it != old)
        xmlSetProp(node, BAD_CAST attr, BAD_CAST QByteArray::number(*it).constData());
    };
    std::vector<xmlNodePtr> views, names;
    FindAll(xmlDocGetRootElement(book.Doc), "workbookView", views);
    for (xmlNodePtr v : views) {
      remap(v, "activeTab", true);
      remap(v, "firstSheet");
    }
    FindAll(xmlDocGetRootElement(book.Doc), "definedName", names);
    for (xmlNodePtr n : names) remap(n, "localSheetId");
    out.Put(info.WorkbookPart, DumpDoc(book));
  }
  // Reached only when a sheet was added or a calculation chain was dropped; both parsed the
  // relationships and content types above.
  out.Put(relsName, DumpDoc(rels));
  out.Put(QStringLiteral("[Content_Types].xml"), DumpDoc(types));
  // The archive is written to the temporary file first, then renamed over the target with the
  // source's file mode.
  out.Commit();
  file.Commit(source);
}

}  // namespace Excel::detail
