// The grid's exports read by other programs: xmllint accepts the XML and the
// XHTML documents, Python's json module loads the JSON back to the same
// texts. Each test is skipped when its reader is not installed
// (scripts/install-deps installs them).

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <vector>

#include "grid/io/KitGridClipboard.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridSettingGroups.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace {

struct TToolRun {
  int Code = -1;
  QString Out, Err;
};

TToolRun RunTool(const QString& Program, const QStringList& Args, const QByteArray& Input = QByteArray()) {
  QProcess p;
  p.start(Program, Args);
  p.waitForStarted(10000);
  if (!Input.isEmpty()) p.write(Input);
  p.closeWriteChannel();
  p.waitForFinished(60000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

// Texts that are hard on every format.
const QStringList& AwkwardTexts() {
  static const QStringList texts = {
      "plain", "a&b <c> \"d\" 'e'", QString::fromUtf8("é ü € 漢字 😀"), "line1\r\nline2", "tab\there",
      "back\\slash", "", "x://y/z?q=1&r=2", "]]> <!-- -->"};
  return texts;
}

std::unique_ptr<TKitStringGrid> AwkwardGrid() {
  auto g = NewGrid();
  g->SetFixedCols(0);
  g->SetFixedRows(0);
  g->SetColCount(3);
  g->SetRowCount(3);
  for (int i = 0; i < AwkwardTexts().size(); ++i) g->SetCells(i % 3, i / 3, AwkwardTexts()[i]);
  return g;
}

TEST(Interop, XmllintAcceptsTheXmlInEveryEncoding) {
  const QString xmllint = QStandardPaths::findExecutable("xmllint");
  if (xmllint.isEmpty()) GTEST_SKIP() << "xmllint not installed";
  QTemporaryDir dir;
  auto g = AwkwardGrid();
  for (const char* enc : {"ISO-8859-1", "UTF-8", "windows-1252"}) {
    g->SetXMLEncoding(QString::fromLatin1(enc));
    const QString path = dir.filePath(QStringLiteral("g-%1.xml").arg(QString::fromLatin1(enc)));
    g->SaveToXML(path, "list", "record", nullptr, true);
    const TToolRun r = RunTool(xmllint, {"--noout", "--nonet", path});
    EXPECT_EQ(r.Code, 0) << enc << ": " << r.Err.toStdString();
    // And the texts xmllint sees are ours (the record of the multi-line cell).
    const TToolRun x = RunTool(xmllint, {"--nonet", "--xpath", "string(/list/record[2]/FIELD0)", path});
    QString seen = x.Out;
    if (seen.endsWith(u'\n')) seen.chop(1);  // xmllint ends its output with a line break
    EXPECT_EQ(seen, "line1\r\nline2") << enc;
  }
}

TEST(Interop, XmllintAcceptsTheXhtml) {
  const QString xmllint = QStandardPaths::findExecutable("xmllint");
  if (xmllint.isEmpty()) GTEST_SKIP() << "xmllint not installed";
  QTemporaryDir dir;
  auto g = AwkwardGrid();
  g->MergeCells(0, 2, 2, 1);
  g->SetURLShow(true);
  g->HTMLSettings()->SetXHTML(true);
  g->HTMLSettings()->SetConvertSpecialChars(true);
  g->HTMLSettings()->ColWidths()->Add(50);
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetSize(4, 4);
  g->CreateCellGraphic(2, 2)->SetBitmap(bmp.get(), false, haLeft, vaTop);
  const QString path = dir.filePath("g.xhtml");
  g->SaveToHTML(path, false, true);
  const TToolRun r = RunTool(xmllint, {"--noout", "--nonet", path});
  EXPECT_EQ(r.Code, 0) << r.Err.toStdString();
}

TEST(Interop, PythonLoadsTheJsonBackToTheSameTexts) {
  const QString python = QStandardPaths::findExecutable("python3");
  if (python.isEmpty()) GTEST_SKIP() << "python3 not installed";
  QTemporaryDir dir;
  auto g = AwkwardGrid();
  TStringList names;
  names.Add("first");
  names.Add("se\"cond");
  names.Add(QString::fromUtf8("trõis"));
  const QString path = dir.filePath("g.json");
  g->SaveToJSON(path, "row", &names);
  const QString keys = QStringLiteral(
      "import json,sys\n"
      "d=json.load(open(sys.argv[1],encoding='utf-8'))\n"
      "sys.stdout.buffer.write('\\x1e'.join(list(c.keys())[0] for r in d['grid'] for c in r['row']).encode('utf-8'))\n");
  const TToolRun k = RunTool(python, {"-c", keys, path});
  ASSERT_EQ(k.Code, 0) << k.Err.toStdString();
  const QStringList gotKeys = k.Out.split(QChar(0x1E));
  ASSERT_EQ(gotKeys.size(), 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(gotKeys[i], names.Strings(i % 3));
  // Decode every value with Python and compare it with the cell.
  const QString values = QStringLiteral(
      "import json,sys\n"
      "d=json.load(open(sys.argv[1],encoding='utf-8'))\n"
      "sys.stdout.buffer.write('\\x1e'.join(list(c.values())[0] for r in d['grid'] for c in r['row']).encode('utf-8'))\n");
  const TToolRun v = RunTool(python, {"-c", values, path});
  ASSERT_EQ(v.Code, 0) << v.Err.toStdString();
  EXPECT_EQ(v.Out.split(QChar(0x1E)), AwkwardTexts());
}

}  // namespace

// The HTML export read back by a real reader (Python's html.parser, entities
// decoded): with ConvertSpecialChars every cell's text, and with URLShow
// every link's address, read back as the cell holds it, escaped once
// wherever it stands (a cell's text, a link's address and shown text with
// NonBreakingText, URLFull and XHTML in every combination, the table's
// summary), in the document and in both clipboard forms of the copied
// cells. Read as the export writes them: blanks are no-break spaces with
// NonBreakingText, a CR is a line break tag, an empty cell one no-break
// space, a link shows the part after its scheme without URLFull; the entity
// names make every blank a no-break space.
namespace {

// Each table cell as read: its text, then each link's address and each
// image's source, separated by U+001F; cells separated by U+001E.
const char kReadCells[] =
    "import sys\n"
    "from html.parser import HTMLParser\n"
    "class P(HTMLParser):\n"
    "  def __init__(s):\n"
    "    super().__init__(convert_charrefs=True); s.cells=[]; s.cur=None; s.summary=[]\n"
    "  def handle_starttag(s,t,a):\n"
    "    d=dict(a)\n"
    "    if t=='table' and 'summary' in d: s.summary.append(d['summary'])\n"
    "    if t=='td': s.cur=['',[]]\n"
    "    elif s.cur is not None and t=='a': s.cur[1].append('href='+(d.get('href') or ''))\n"
    "    elif s.cur is not None and t=='img': s.cur[1].append('src='+(d.get('src') or ''))\n"
    "  def handle_startendtag(s,t,a): s.handle_starttag(t,a)\n"
    "  def handle_endtag(s,t):\n"
    "    if t=='td' and s.cur is not None: s.cells.append(s.cur); s.cur=None\n"
    "  def handle_data(s,d):\n"
    "    if s.cur is not None: s.cur[0]+=d\n"
    "docs=[]\n"
    "for d in sys.stdin.buffer.read().decode('utf-8').split('\\x00'):\n"
    "  p=P(); p.feed(d); p.close()\n"
    "  docs.append('\\x1d'.join(p.summary)+'\\x1c'+'\\x1e'.join('\\x1f'.join([c[0]]+c[1]) for c in p.cells))\n"
    "sys.stdout.buffer.write('\\x1a'.join(docs).encode('utf-8'))\n";

struct THtmlRead {
  QString Summary;
  QStringList Cells;  // text, then "href=..." and "src=..." items, U+001F apart
  QString Error;
};

// Every document read, in one run of the reader.
std::vector<THtmlRead> ReadHtmlCells(const QString& Python, const QStringList& Html) {
  const TToolRun r = RunTool(Python, {"-c", QString::fromLatin1(kReadCells)}, Html.join(QChar(0)).toUtf8());
  if (r.Code != 0) return {THtmlRead{QString(), {}, r.Err}};
  std::vector<THtmlRead> out;
  for (const QString& doc : r.Out.split(QChar(0x1A))) {
    const qsizetype sep = doc.indexOf(QChar(0x1C));
    out.push_back({doc.left(sep), doc.mid(sep + 1).split(QChar(0x1E)), QString()});
  }
  return out;
}

// The clipboard text's fragment, between its StartFragment and EndFragment
// byte offsets.
QString ClipboardFragment(const QByteArray& Data) {
  const auto offset = [&](const char* Label) {
    const qsizetype at = Data.indexOf(Label);
    return at < 0 ? -1 : Data.mid(at + qsizetype(strlen(Label)), 8).toInt();
  };
  const int start = offset("StartFragment:"), end = offset("EndFragment:");
  if (start < 0 || end < start || end > Data.size()) return QString();
  return QString::fromUtf8(Data.mid(start, end - start));
}

}  // namespace

TEST(Interop, TheHtmlReadBackHoldsTheCellsTextsAndAddressesEscapedOnce) {
  const QString python = QStandardPaths::findExecutable("python3");
  if (python.isEmpty()) GTEST_SKIP() << "python3 not installed";
  const QStringList texts = {QStringLiteral("a&b <c> \"d\" 'e' &amp;"),
                             QStringLiteral("http://x/?a=1&b=2"),
                             QStringLiteral("see https://x/p q?s=\"1\"&t=<2>&amp;"),
                             QStringLiteral("mailto:ann&bo@x.org?subject=a b&c"),
                             QString::fromUtf8("é € 😀 © \u00a0nbsp"),
                             QStringLiteral("two  blanks"),
                             QStringLiteral("line1\r\nline2 ftp://h/a&b"),
                             QString()};
  auto g = NewGrid();
  g->SetFixedCols(0);
  g->SetFixedRows(0);
  g->SetColCount(2);
  g->SetRowCount(int(texts.size() + 1) / 2);
  for (int i = 0; i < texts.size(); ++i) g->SetCells(i % 2, i / 2, texts[i]);
  g->HTMLSettings()->SetConvertSpecialChars(true);
  g->HTMLSettings()->SetSummary(QStringLiteral("sum & \"more\" <b>"));
  struct TDoc {
    QString Name;
    QStringList Want;
    QString Html;
  };
  std::vector<TDoc> docs;
  for (int mask = 0; mask < 16; ++mask) {
    const bool urlShow = mask & 1, urlFull = mask & 2, nbsp = mask & 4, xhtml = mask & 8;
    g->SetURLShow(urlShow);
    g->SetURLFull(urlFull);
    g->HTMLSettings()->SetNonBreakingText(nbsp);
    g->HTMLSettings()->SetXHTML(xhtml);
    // What a reader should see of each cell.
    QStringList want;
    for (const QString& raw : texts) {
      // Escaped with the entity names, a blank is "&nbsp;" with or without
      // NonBreakingText.
      const auto shownForm = [&](QString t) { return t.replace(u' ', QChar(0xA0)).remove(u'\r'); };
      QString read = shownForm(raw);
      QStringList items;
      qsizetype at = raw.indexOf(QLatin1String("://"));
      qsizetype skip = 3;
      if (at < 0) {
        at = raw.indexOf(QLatin1String("mailto:"));
        skip = 7;
      }
      if (urlShow && at >= 0) {
        items << QStringLiteral("href=") + raw;
        read = urlFull ? shownForm(raw) : shownForm(raw.mid(at + skip).left(255));
      }
      if (read.trimmed().isEmpty() && !read.contains(QChar(0xA0))) read = QString(QChar(0xA0));
      want << (QStringList{read} + items).join(QChar(0x1F));
    }
    const QString name = QStringLiteral("URLShow %1, URLFull %2, NonBreakingText %3, XHTML %4")
                             .arg(urlShow)
                             .arg(urlFull)
                             .arg(nbsp)
                             .arg(xhtml);
    QTemporaryDir dir;
    const QString path = dir.filePath("g.html");
    g->SaveToHTML(path, false, true);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString document = QString::fromUtf8(file.readAll());
    if (document.startsWith(QChar(0xFEFF))) document.remove(0, 1);
    docs.push_back({name + u", document"_qs, want, document});
    g->CopyRectToClipboardAsHTML(TGridRect{0, 0, 1, g->RowCount() - 1});
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(clip, nullptr);
    docs.push_back({name + u", clipboard text/html"_qs, want, clip->html()});
    docs.push_back(
        {name + u", clipboard HTML Format"_qs, want, ClipboardFragment(clip->data(kitgridio::HtmlFormatMimeType()))});
  }
  QStringList html;
  for (const TDoc& d : docs) html << d.Html;
  const std::vector<THtmlRead> read = ReadHtmlCells(python, html);
  ASSERT_EQ(read.size(), docs.size()) << read.front().Error.toStdString();
  int failures = 0;
  for (size_t k = 0; k < docs.size(); ++k) {
    const TDoc& d = docs[k];
    QStringList wrong;
    for (int i = 0; i < texts.size(); ++i) {
      const QString got = i < read[k].Cells.size() ? read[k].Cells[i] : QStringLiteral("(no cell)");
      if (got != d.Want[i])
        wrong << QStringLiteral("cell %1: read [%2], want [%3]").arg(i).arg(got, d.Want[i]).replace(QChar(0x1F), u'|');
    }
    if (read[k].Cells.size() != texts.size()) wrong << QStringLiteral("%1 cells read").arg(read[k].Cells.size());
    if (d.Name.endsWith(u"document"_qs) && read[k].Summary != g->HTMLSettings()->Summary())
      wrong << QStringLiteral("summary read [%1]").arg(read[k].Summary);
    if (!wrong.isEmpty() && ++failures <= 8)
      ADD_FAILURE() << d.Name.toStdString() << ":\n  " << wrong.join(u"\n  ").toStdString();
  }
  EXPECT_EQ(failures, 0);
}
