// Word-processor documents as Office Open XML packages (see Word.h): the
// main document part held as a libxml2 tree while the document is open, the
// package written with libzip.

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <QFile>
#include <QFileInfo>

#include "platform/office/Word.h"
#include "platform/office/XlsxPackage.h"

using Excel::detail::TAtomicFile;
using Excel::detail::TZipArchive;

namespace WordApi {

namespace {

// IsW matches on this namespace URI, so any prefix a document uses for it is accepted.
const char* const kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char* const kMainType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
// Used when a package has no relationships part or names no main document.
const QString kDefaultPart = QStringLiteral("word/document.xml");

// Bounds for documents read from outside: nesting and blocks walked.
constexpr int kMaxBlocks = 1 << 22;

// Opening and checking use this one message, whatever the actual cause.
[[noreturn]] void Incorrect() { throw EOleException(QStringLiteral("Incorrect Word document")); }

// Matches only element nodes, by namespace URI and local name.
bool IsW(xmlNodePtr n, const char* local) {
  return n && n->type == XML_ELEMENT_NODE && n->ns && xmlStrEqual(n->ns->href, BAD_CAST kW) &&
         xmlStrEqual(n->name, BAD_CAST local);
}

// Searches only the direct children. A null parent gives nullptr.
xmlNodePtr FirstW(xmlNodePtr parent, const char* local) {
  for (xmlNodePtr c = parent ? parent->children : nullptr; c; c = c->next)
    if (IsW(c, local)) return c;
  return nullptr;
}

// XML 1.0 characters only; surrogate pairs kept whole.
QString XmlSafe(const QString& text) {
  // Example: "a\x01b" becomes "ab". Tab, LF and CR are kept, and callers handle them afterwards.
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t ch = text[i].unicode();
    // A high surrogate is kept only together with the low surrogate that follows it. A lone
    // surrogate of either kind is dropped.
    if (QChar::isHighSurrogate(ch)) {
      if (i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
        out += text[i];
        out += text[++i];
      }
      continue;
    }
    if (QChar::isLowSurrogate(ch)) continue;
    if (ch < 0x20 && ch != u'\t' && ch != u'\n' && ch != u'\r') continue;
    // U+FFFE and U+FFFF are not XML characters, so they are dropped.
    if (ch == 0xFFFE || ch == 0xFFFF) continue;
    out += text[i];
  }
  return out;
}

// The page size and margins here are the same defaults TextWidth falls back to. The body starts as
// one empty paragraph followed by the section properties.
QString DocumentXmlNew() {
  return QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
      "<w:body><w:p/><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
      "<w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"708\" "
      "w:footer=\"708\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>");
}

// Written only for new documents, whose main part is always word/document.xml.
const char* const kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "</Types>";

// The one relationship points the package at word/document.xml, which is what MainPart looks for
// when it reads the package back.
const char* const kPackageRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>";

// No network access, and errors stay silent. A document with no root element or with a DOCTYPE is
// freed and refused. The caller owns the tree that is returned.
xmlDocPtr ParseXml(const QByteArray& bytes) {
  xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR);
  if (doc && (!xmlDocGetRootElement(doc) || doc->intSubset)) {
    xmlFreeDoc(doc);
    return nullptr;
  }
  return doc;
}

}  // namespace

// One open document: the package it came from (if any), its main part's
// name and tree.
class TDocumentData {
 public:
  // Body and W point into Doc, so they become invalid when it is freed here.
  ~TDocumentData() {
    if (Doc) xmlFreeDoc(Doc);
  }
  // SaveAs copies this package to carry every part other than the main one unchanged.
  QString Source;    // the package read, empty for a new document
  // The zip entry name for the main part: either from the package relationships or the default.
  QString PartName = kDefaultPart;
  // FullName starts as "DocumentN" or as the opened file, and becomes the target after each
  // successful SaveAs.
  QString FullName;  // as the document calls itself
  xmlDocPtr Doc = nullptr;
  xmlNodePtr Body = nullptr;
  xmlNsPtr W = nullptr;
  bool ShowSpellingErrors = true;

  // Doc is taken before the checks, so the destructor frees the tree even when Incorrect throws.
  void Attach(xmlDocPtr doc) {
    Doc = doc;
    xmlNodePtr root = xmlDocGetRootElement(doc);
    if (!IsW(root, "document")) Incorrect();
    Body = FirstW(root, "body");
    if (!Body) Incorrect();
    // New nodes use the root's namespace, whatever its prefix.
    W = root->ns;
  }

  // Blocks of the body: every element but the section properties.
  std::vector<xmlNodePtr> Blocks() const {
    // Only element children count, so text and comments between blocks do not shift positions. At
    // most kMaxBlocks are walked.
    std::vector<xmlNodePtr> out;
    for (xmlNodePtr c = Body->children; c && int(out.size()) < kMaxBlocks; c = c->next)
      if (c->type == XML_ELEMENT_NODE && !IsW(c, "sectPr")) out.push_back(c);
    return out;
  }

  // The node before which position p inserts (nullptr: at the end, before
  // the section properties when there are some).
  void InsertAt(int p, xmlNodePtr node) {
    // Example with 3 blocks: p = 1 inserts before the second block. p = 3, or p = -1, inserts
    // before the section properties, or at the end if there are none.
    const std::vector<xmlNodePtr> blocks = Blocks();
    xmlNodePtr before = nullptr;
    if (p >= 0 && size_t(p) < blocks.size()) before = blocks[size_t(p)];
    if (!before) before = FirstW(Body, "sectPr");
    if (before) xmlAddPrevSibling(before, node);
    else xmlAddChild(Body, node);
  }

  // The node is created unattached. The caller must link it into the tree.
  xmlNodePtr NewW(const char* name) { return xmlNewDocNode(Doc, W, BAD_CAST name, nullptr); }
  void SetW(xmlNodePtr n, const char* attr, const QByteArray& v) { xmlSetNsProp(n, W, BAD_CAST attr, BAD_CAST v.constData()); }

  // A paragraph holding text (runs with tabs for TAB characters).
  void AppendText(xmlNodePtr p, const QString& text) {
    // All the text goes into one run. Example: "a\tb" gives t "a", a tab, t "b". Empty pieces add
    // no t element, so "\tb" gives a tab, then t "b".
    const QStringList pieces = text.split(u'\t');
    xmlNodePtr r = xmlNewChild(p, W, BAD_CAST "r", nullptr);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
      if (i > 0) xmlNewChild(r, W, BAD_CAST "tab", nullptr);
      if (pieces[i].isEmpty()) continue;
      xmlNodePtr t = xmlNewChild(r, W, BAD_CAST "t", nullptr);
      xmlNodeAddContent(t, BAD_CAST pieces[i].toUtf8().constData());
      // Keeps leading and trailing blanks of each piece.
      xmlNodeSetSpacePreserve(t, 1);
    }
  }

  // Text width of the page in twips (page width less the margins).
  int TextWidth() const {
    // With the defaults, 11906 - 1440 - 1440 = 9026. Attribute values that are not numbers, or lie
    // outside 0..999999, are ignored. The result is never below 720.
    int width = 11906, left = 1440, right = 1440;
    if (xmlNodePtr sect = FirstW(Body, "sectPr")) {
      auto num = [&](xmlNodePtr n, const char* attr, int& out) {
        if (!n) return;
        xmlChar* v = xmlGetNsProp(n, BAD_CAST attr, BAD_CAST kW);
        if (!v) return;
        bool ok = false;
        const int x = QByteArray(reinterpret_cast<const char*>(v)).toInt(&ok);
        if (ok && x >= 0 && x < 1000000) out = x;
        xmlFree(v);
      };
      num(FirstW(sect, "pgSz"), "w", width);
      num(FirstW(sect, "pgMar"), "left", left);
      num(FirstW(sect, "pgMar"), "right", right);
    }
    return std::max(width - left - right, 720);
  }

  // Serialises the whole tree as UTF-8 with its XML declaration.
  QByteArray Dump() const {
    xmlChar* mem = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(Doc, &mem, &size, "UTF-8");
    if (!mem) throw EOleException(QStringLiteral("Out of memory"));
    QByteArray out(reinterpret_cast<const char*>(mem), size);
    xmlFree(mem);
    return out;
  }
};

// ---------------------------------------------------------------------------

void Cell::InsertAfter(const QString& Text) {
  // FNode is set by Table::GetCell, which only gives out cells it found in the tree.
  auto* tc = static_cast<xmlNodePtr>(FNode);
  // The cell's last paragraph takes the first line; every further line
  // starts a paragraph of its own.
  xmlNodePtr p = nullptr;
  for (xmlNodePtr c = tc->children; c; c = c->next)
    if (IsW(c, "p")) p = c;
  // A cell with no paragraph gets one.
  if (!p) p = xmlNewChild(tc, FDoc->W, BAD_CAST "p", nullptr);
  QString text = XmlSafe(Text);
  // Example: "a\r\nb\rc" becomes three lines, and so three paragraphs.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  const QStringList lines = text.split(u'\n');
  // The alignment of the last paragraph is copied to each new paragraph, so a SetAlignment made
  // before this call still applies.
  xmlNodePtr jc = nullptr;
  if (xmlNodePtr ppr = FirstW(p, "pPr")) jc = FirstW(ppr, "jc");
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (i > 0) {
      p = xmlNewChild(tc, FDoc->W, BAD_CAST "p", nullptr);
      if (jc) xmlAddChild(xmlNewChild(p, FDoc->W, BAD_CAST "pPr", nullptr), xmlCopyNode(jc, 1));
    }
    // An empty line still leaves its paragraph in place, so blank lines survive.
    if (!lines[i].isEmpty()) FDoc->AppendText(p, lines[i]);
  }
}

// Any value other than right or center means left. Only the paragraphs the cell has now are
// changed.
void Cell::SetAlignment(int Value) {
  const char* v = Value == wdAlignParagraphRight    ? "right"
                  : Value == wdAlignParagraphCenter ? "center"
                                                    : "left";
  auto* tc = static_cast<xmlNodePtr>(FNode);
  for (xmlNodePtr p = tc->children; p; p = p->next) {
    if (!IsW(p, "p")) continue;
    xmlNodePtr ppr = FirstW(p, "pPr");
    if (!ppr) {
      ppr = FDoc->NewW("pPr");
      // pPr is placed as the paragraph's first child.
      if (p->children) xmlAddPrevSibling(p->children, ppr);
      else xmlAddChild(p, ppr);
    }
    xmlNodePtr jc = FirstW(ppr, "jc");
    if (!jc) jc = xmlNewChild(ppr, FDoc->W, BAD_CAST "jc", nullptr);
    FDoc->SetW(jc, "val", v);
  }
}

// Rows and Columns are 1-based. Example: after Row 2 is found, asking for Row 3 starts counting at
// 1 from row 2's element. Asking for Row 1 starts again from the first child of the table.
Cell Table::GetCell(int Row, int Column) {
  if (Row < 1 || Row > FRows || Column < 1 || Column > FColumns)
    throw EOleException(QStringLiteral("The requested member of the collection does not exist (%1, %2)").arg(Row).arg(Column));
  // Rows and cells are found by walking; callers fill cells row by row, so
  // the walk starts at the row last found when it can.
  auto* tbl = static_cast<xmlNodePtr>(FNode);
  int r = 0;
  xmlNodePtr from = tbl->children;
  if (FRowNode && Row >= FRowIndex) {
    r = FRowIndex - 1;
    from = static_cast<xmlNodePtr>(FRowNode);
  }
  xmlNodePtr tr = nullptr;
  for (xmlNodePtr c = from; c; c = c->next)
    if (IsW(c, "tr") && ++r == Row) {
      tr = c;
      break;
    }
  // The found row is remembered for the next call. If no row was found, nothing is remembered.
  FRowIndex = tr ? Row : 0;
  FRowNode = tr;
  int k = 0;
  Cell cell;
  cell.FDoc = FDoc;
  for (xmlNodePtr c = tr ? tr->children : nullptr; c; c = c->next)
    if (IsW(c, "tc") && ++k == Column) {
      cell.FNode = c;
      break;
    }
  // Raised when the tree holds fewer rows or cells than FRows and FColumns count.
  if (!cell.FNode) throw EOleException(QStringLiteral("The table is damaged"));
  return cell;
}

// ---------------------------------------------------------------------------

QString Document::FullName() const { return FData->FullName; }
// The setting is only stored. No shown code reads it apart from its getter.
void Document::SetShowSpellingErrors(bool Value) { FData->ShowSpellingErrors = Value; }
bool Document::ShowSpellingErrors() const { return FData->ShowSpellingErrors; }

namespace {

// The block of the body that holds a bookmark start of that name, or -1.
int BookmarkBlock(const TDocumentData& d, const QString& name) {
  // Names are compared as exact UTF-8 bytes, so the match is case-sensitive. The first block that
  // holds the name wins.
  const QByteArray want = name.toUtf8();
  const std::vector<xmlNodePtr> blocks = d.Blocks();
  for (size_t i = 0; i < blocks.size(); ++i) {
    // Depth-first through the block, bounded by the tree libxml2 built.
    xmlNodePtr n = blocks[i];
    while (n) {
      if (IsW(n, "bookmarkStart")) {
        xmlChar* v = xmlGetNsProp(n, BAD_CAST "name", BAD_CAST kW);
        const bool hit = v && want == reinterpret_cast<const char*>(v);
        if (v) xmlFree(v);
        if (hit) return int(i);
      }
      // Steps down into element children. Without children it moves to the next sibling, climbing
      // back up but never past the block's own node.
      if (n->children && n->type == XML_ELEMENT_NODE) {
        n = n->children;
        continue;
      }
      while (n && n != blocks[i] && !n->next) n = n->parent;
      if (!n || n == blocks[i]) break;
      n = n->next;
    }
  }
  return -1;
}

}  // namespace

// An empty name is false without any walk.
bool Document::BookmarksExists(const QString& Name) const {
  return !Name.isEmpty() && BookmarkBlock(*FData, Name) >= 0;
}

// Only bookmarks are accepted. The range is empty and lies at the start of the block that holds
// the bookmark.
Range Document::Goto(int What, const QString& Name) const {
  if (What != wdGoToBookmark) throw EOleException(QStringLiteral("Go to: kind %1 is not supported").arg(What));
  const int b = BookmarkBlock(*FData, Name);
  if (b < 0) throw EOleException(QStringLiteral("The bookmark \"%1\" does not exist").arg(Name));
  return Range{b, b};
}

// -1 inserts at the end of the body, before the section properties.
void Document::ParagraphsAdd() { FData->InsertAt(-1, FData->NewW("p")); }

// Counts only top-level paragraphs. Paragraphs inside tables are not counted.
int Document::ParagraphsCount() const {
  int n = 0;
  for (xmlNodePtr b : FData->Blocks())
    if (IsW(b, "p")) ++n;
  return n;
}

// The positions are not checked. InsertAt sends any position out of range to the end.
Range Document::GetRange(int Start, int End) const { return Range{Start, End}; }

int Document::TablesCount() const {
  int n = 0;
  for (xmlNodePtr b : FData->Blocks())
    if (IsW(b, "tbl")) ++n;
  return n;
}

Table Document::TablesAdd(const Range& Where, int NumRows, int NumColumns) {
  // The cap is 2^26 cells, which keeps the tree within bounds.
  if (NumRows < 1 || NumColumns < 1 || qint64(NumRows) * NumColumns > (qint64(1) << 26))
    throw EOleException(QStringLiteral("The number must be between 1 and the table's limit"));
  TDocumentData& d = *FData;
  xmlNodePtr tbl = d.NewW("tbl");
  xmlNodePtr pr = xmlNewChild(tbl, d.W, BAD_CAST "tblPr", nullptr);
  xmlNodePtr w = xmlNewChild(pr, d.W, BAD_CAST "tblW", nullptr);
  d.SetW(w, "w", "0");
  d.SetW(w, "type", "auto");
  xmlNodePtr borders = xmlNewChild(pr, d.W, BAD_CAST "tblBorders", nullptr);
  for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"}) {
    xmlNodePtr b = xmlNewChild(borders, d.W, BAD_CAST side, nullptr);
    d.SetW(b, "val", "single");
    d.SetW(b, "sz", "4");
    d.SetW(b, "space", "0");
    d.SetW(b, "color", "auto");
  }
  // Example: a text width of 9026 over 4 columns gives 2256 twips each. No column is narrower than
  // 1 twip.
  const QByteArray colWidth = QByteArray::number(std::max(d.TextWidth() / NumColumns, 1));
  xmlNodePtr grid = xmlNewChild(tbl, d.W, BAD_CAST "tblGrid", nullptr);
  for (int c = 0; c < NumColumns; ++c) d.SetW(xmlNewChild(grid, d.W, BAD_CAST "gridCol", nullptr), "w", colWidth);
  for (int r = 0; r < NumRows; ++r) {
    xmlNodePtr tr = xmlNewChild(tbl, d.W, BAD_CAST "tr", nullptr);
    for (int c = 0; c < NumColumns; ++c) {
      xmlNodePtr tc = xmlNewChild(tr, d.W, BAD_CAST "tc", nullptr);
      xmlNodePtr tcw = xmlNewChild(xmlNewChild(tc, d.W, BAD_CAST "tcPr", nullptr), d.W, BAD_CAST "tcW", nullptr);
      d.SetW(tcw, "w", colWidth);
      d.SetW(tcw, "type", "dxa");
      xmlNewChild(tc, d.W, BAD_CAST "p", nullptr);
    }
  }
  // Only Where.Start is used.
  d.InsertAt(Where.Start, tbl);
  // No row is cached yet, so the first GetCell walks from the top of the table.
  Table t;
  t.FDoc = FData;
  t.FNode = tbl;
  t.FRows = NumRows;
  t.FColumns = NumColumns;
  return t;
}

void Document::SaveAs(const QString& FileName) {
  TDocumentData& d = *FData;
  // Serialised before any file is touched, so a failure here leaves the target file unchanged.
  const QByteArray main = d.Dump();
  TAtomicFile file(FileName);
  QString error;
  TZipArchive out;
  // A new document writes three parts. An opened document starts from a copy of its source package
  // and replaces only the main part.
  if (d.Source.isEmpty()) {
    if (!out.Create(file.TempPath(), error))
      throw EOleException(QStringLiteral("Cannot write \"%1\": %2").arg(FileName, error));
    out.Put(QStringLiteral("[Content_Types].xml"), kContentTypes);
    out.Put(QStringLiteral("_rels/.rels"), kPackageRels);
    out.Put(d.PartName, main);
  } else {
    // Every other part copied as it is.
    QFile::remove(file.TempPath());
    // QFile::copy does not overwrite an existing file, which is why the temporary file is removed
    // first.
    if (!QFile::copy(d.Source, file.TempPath()))
      throw EOleException(QStringLiteral("Cannot write \"%1\": the document cannot be copied").arg(FileName));
    if (!out.OpenWrite(file.TempPath(), error))
      throw EOleException(QStringLiteral("Cannot write \"%1\": %2").arg(FileName, error));
    out.Put(d.PartName, main);
  }
  out.Commit();
  file.Commit(d.Source.isEmpty() ? QString() : d.Source);
  // Source is left as it was, so a later SaveAs copies the other parts from the original package
  // again.
  d.FullName = FileName;
}

// ---------------------------------------------------------------------------

void Selection::TypeText(const QString& Text) { FPending += Text; }

// The pending text becomes one paragraph at SelectionPos, with line breaks turned into spaces.
// Example: at position 0, TypeText("a") then TypeParagraph gives paragraph "a" at block 0 and
// moves the position to 1.
void Selection::TypeParagraph() {
  DocumentPtr doc = FApp->ActiveDocument();
  if (!doc) throw EOleException(QStringLiteral("This command is not available because no document is open"));
  TDocumentData& d = *doc->Data();
  xmlNodePtr p = d.NewW("p");
  const QString text = XmlSafe(FPending);
  // With nothing pending, an empty paragraph is added.
  if (!text.isEmpty()) d.AppendText(p, QString(text).replace(u'\r', u' ').replace(u'\n', u' '));
  FPending.clear();
  d.InsertAt(FApp->SelectionPos, p);
  ++FApp->SelectionPos;
}

// Only Goto(wdGoToLine, wdGoToLast) is accepted.
void Selection::Goto(int What, int Which) {
  DocumentPtr doc = FApp->ActiveDocument();
  if (!doc) throw EOleException(QStringLiteral("This command is not available because no document is open"));
  if (What != wdGoToLine || Which != wdGoToLast)
    throw EOleException(QStringLiteral("Go to: kind %1, direction %2 is not supported").arg(What).arg(Which));
  const std::vector<xmlNodePtr> blocks = doc->Data()->Blocks();
  // The point before the last block. For a new document, with one paragraph, this is 0.
  FApp->SelectionPos = blocks.empty() ? 0 : int(blocks.size()) - 1;
}

// A block index, not a character count.
int Selection::End() const { return FApp->SelectionPos; }

// ---------------------------------------------------------------------------

Application::Application() { FSelection.FApp = this; }

// Every document operation on Application starts here, so all of them raise after Quit.
void Application::CheckRunning() const {
  if (FQuit) throw EOleException(QStringLiteral("The server has quit"));
}

// Names run Document1, Document2 and so on, from the count of documents opened so far.
DocumentPtr Application::DocumentsAdd() {
  CheckRunning();
  auto data = std::make_shared<TDocumentData>();
  const QByteArray xml = DocumentXmlNew().toUtf8();
  xmlDocPtr doc = ParseXml(xml);
  // Parsing the fixed text can fail only when memory runs out.
  if (!doc) throw EOleException(QStringLiteral("Out of memory"));
  data->Attach(doc);
  data->FullName = QStringLiteral("Document%1").arg(FDocuments.size() + 1);
  FActive = std::make_shared<Document>(data);
  FDocuments.push_back(FActive);
  // Every new or opened document becomes active, and the selection moves to its start.
  SelectionPos = 0;
  return FActive;
}

namespace {

// The main document part named by the package relationships.
QString MainPart(const TZipArchive& zip) {
  // Without a relationships part the default name is used. The part is read up to 1 MiB.
  if (!zip.Exists(QStringLiteral("_rels/.rels"))) return kDefaultPart;
  xmlDocPtr rels = ParseXml(zip.Read(QStringLiteral("_rels/.rels"), 1 << 20));
  if (!rels) Incorrect();
  QString part = kDefaultPart;
  // ParseXml refused any tree without a root, so the root element is never null here.
  for (xmlNodePtr c = xmlDocGetRootElement(rels)->children; c; c = c->next) {
    if (c->type != XML_ELEMENT_NODE || !xmlStrEqual(c->name, BAD_CAST "Relationship")) continue;
    xmlChar* type = xmlGetProp(c, BAD_CAST "Type");
    xmlChar* target = xmlGetProp(c, BAD_CAST "Target");
    // When several relationships point at a main document, the last one wins.
    if (type && target && QByteArray(reinterpret_cast<const char*>(type)).endsWith("/officeDocument")) {
      part = QString::fromUtf8(reinterpret_cast<const char*>(target));
      while (part.startsWith(u'/')) part.remove(0, 1);
    }
    if (type) xmlFree(type);
    if (target) xmlFree(target);
  }
  xmlFreeDoc(rels);
  // A name holding ".." is refused.
  if (part.contains(QStringLiteral(".."))) Incorrect();
  return part;
}

}  // namespace

// The main part is read up to 2^28 bytes.
DocumentPtr Application::DocumentsOpen(const QString& FileName) {
  CheckRunning();
  if (!QFileInfo(FileName).isFile())
    throw EOleException(QStringLiteral("The file \"%1\" does not exist").arg(FileName));
  TZipArchive zip;
  QString error;
  if (!zip.OpenRead(FileName, error)) Incorrect();
  auto data = std::make_shared<TDocumentData>();
  data->Source = FileName;
  data->FullName = FileName;
  try {
    data->PartName = MainPart(zip);
    xmlDocPtr doc = ParseXml(zip.Read(data->PartName, qint64(1) << 28));
    if (!doc) Incorrect();
    data->Attach(doc);
  } catch (const EOleException&) {
    Incorrect();
  }
  FActive = std::make_shared<Document>(data);
  FDocuments.push_back(FActive);
  SelectionPos = 0;
  return FActive;
}

// Raises after Quit. Otherwise it returns nullptr when no document has been added or opened.
DocumentPtr Application::ActiveDocument() const {
  CheckRunning();
  return FActive;
}

// Releases every document without saving. The object stays usable only for Running and for members
// that do not call CheckRunning.
void Application::Quit() {
  FDocuments.clear();
  FActive.reset();
  FQuit = true;
}

namespace {
// Holds the instance last registered with SetRunningInstance.
ApplicationPtr& RunningInstance() {
  static ApplicationPtr running;
  return running;
}
}  // namespace

ApplicationPtr GetActiveOleObject(const QString& ClassName) {
  if (ClassName.compare(QStringLiteral("word.application"), Qt::CaseInsensitive) != 0) return nullptr;
  const ApplicationPtr& running = RunningInstance();
  // An instance that has quit is reported as none.
  return running && running->Running() ? running : nullptr;
}

ApplicationPtr SetRunningInstance(ApplicationPtr App) {
  // The registered instance is handed back, so a caller can restore it later.
  ApplicationPtr previous = std::move(RunningInstance());
  RunningInstance() = std::move(App);
  return previous;
}

// Each call gives a new Application with no documents.
ApplicationPtr CreateOleObject(const QString& ClassName) {
  if (ClassName.compare(QStringLiteral("word.application"), Qt::CaseInsensitive) != 0)
    throw EOleSysError(QStringLiteral("Invalid class string"));
  return std::make_shared<Application>();
}

// Exercises the same paths a real document uses: parse, attach, bookmark walk, paragraph insertion
// and page width. Any refusal raises.
void CheckDocumentBytes(const QByteArray& DocumentXml) {
  xmlDocPtr doc = ParseXml(DocumentXml);
  if (!doc) Incorrect();
  TDocumentData d;
  d.Attach(doc);
  // The deleter does nothing because d lives on the stack. Its own destructor frees the tree.
  Document view(std::shared_ptr<TDocumentData>(&d, [](TDocumentData*) {}));
  view.BookmarksExists(QStringLiteral("x"));
  view.ParagraphsAdd();
  (void)d.TextWidth();
}

}  // namespace WordApi
