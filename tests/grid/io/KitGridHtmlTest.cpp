// HTML export: the default document, spans, links, empty cells, images,
// colours switched off, the XHTML form, and appending.

#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <vector>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridLook.h"
#include "grid/model/KitGridSettingGroups.h"
#include "grid/model/KitGridSettings.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/FakeShell.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace {

TEST(HtmlExport, DefaultDocumentOfTwoByTwo) {
  auto g = gridtest::GridWithoutFixedCells(2, 2);
  g->SetCells(0, 0, "a");
  g->SetCells(1, 0, "b");
  g->SetCells(0, 1, "c");
  g->SetCells(1, 1, "d");
  const QString html = g->SaveToHTMLString("/tmp/");
  const QString cls = ".c0 {font-size:8pt;font-family: Tahoma;vertical-align: top}";
  EXPECT_EQ(html, "<style>\r\n" + cls + "\r\n</style>\r\n"
                  "<table border=\"1\" cellspacing=\"0\" cellpadding=\"0\"  width=\"100%\">\r\n"
                  "<tr>\r\n<td class=\"c0\">a</td>\r\n<td class=\"c0\">b</td>\r\n</tr>\r\n"
                  "<tr>\r\n<td class=\"c0\">c</td>\r\n<td class=\"c0\">d</td>\r\n</tr>\r\n"
                  "</table>\r\n");
}

TEST(HtmlExport, SpansLooksLinksAndEmptyCells) {
  auto g = gridtest::GridWithoutFixedCells(3, 4);
  g->MergeCells(0, 0, 2, 3);
  g->SetCells(0, 0, "big");
  g->SetCells(2, 0, "http://x/y");
  g->SetCells(2, 1, "   ");
  g->SetCells(2, 2, "mailto:me@example.org");
  g->SetCells(0, 3, "evil\" onclick=\"x://a>b");
  g->SetColors(2, 3, clRed);
  g->SetFontStyles(1, 3, TFontStyles{fsBold});
  g->SetURLShow(true);
  const QString html = g->SaveToHTMLString("/tmp/");
  EXPECT_TRUE(html.contains("colspan=\"2\" rowspan=\"3\"")) << html.toStdString();
  // A merged area is exported as one cell, so the 2 x 3 area's six cells give one td element: 12
  // cells minus 5.
  EXPECT_EQ(html.count("<td "), 12 - 5);
  // A cell of blanks only is written as a non-breaking space, so the cell keeps its height in a
  // browser.
  EXPECT_TRUE(html.contains(">&nbsp;</td>"));
  EXPECT_TRUE(html.contains("<a href=\"http://x/y\">x/y</a>"));
  EXPECT_TRUE(html.contains("<a href=\"mailto:me@example.org\">me@example.org</a>"));
  // The quote and the greater-than sign are turned into entities inside the href, so the cell text
  // cannot close the attribute or the tag.
  EXPECT_TRUE(html.contains("<a href=\"evil&quot; onclick=&quot;x://a&gt;b\">")) << html.toStdString();
  EXPECT_TRUE(html.contains("background-color: #FF0000"));
  EXPECT_TRUE(html.contains("font-weight: bold"));
  // Plain cells, the merged cells' records (with their default font colour),
  // the red cell and the bold cell: four looks.
  EXPECT_TRUE(html.contains(".c3 {"));
  // No fifth class exists: cells that look alike share one class, so the class count follows the
  // number of distinct looks, not the number of cells.
  EXPECT_FALSE(html.contains(".c4 {"));
  // With the full URL on, the link text keeps the scheme.
  g->SetURLFull(true);
  EXPECT_TRUE(g->SaveToHTMLString("/tmp/").contains("<a href=\"http://x/y\">http://x/y</a>"));

  g->HTMLSettings()->SetSaveColor(false);
  const QString plain = g->SaveToHTMLString("/tmp/");
  // This check covers both the font colour and "background-color"; the font declarations are still
  // written.
  EXPECT_FALSE(plain.contains("color"));
  EXPECT_TRUE(plain.contains("font-family"));
}

TEST(HtmlExport, HeaderRowTakesTheFixedColour) {
  auto g = NewGrid();
  g->SetColCount(2);
  g->SetRowCount(3);
  g->SetFixedCols(0);
  // TColor keeps red in the low byte, so 0x00C0FFEE comes out as #EEFFC0: red EE, green FF, blue
  // C0.
  g->SetFixedColor(0x00C0FFEE);
  g->SetCells(0, 0, "H");
  g->SetCells(0, 1, "d");
  const QString html = g->SaveToHTMLString("/tmp/");
  EXPECT_TRUE(html.contains("background-color: #EEFFC0")) << html.toStdString();
  // The header row is written before the data row.
  EXPECT_LT(html.indexOf(">H</td>"), html.indexOf(">d</td>"));
}

// The declarations of the class of the cell element whose content is Text
// ("<none>" when there is no such element).
QString StyleOf(const QString& Html, const QString& Text) {
  // Matches the first td element whose whole content is Text; Text is escaped, so characters such
  // as "-" or "." match literally.
  const QRegularExpression cell(QStringLiteral("<td class=\"(c\\d+)\"[^>]*>") + QRegularExpression::escape(Text) +
                                QStringLiteral("</td>"));
  const QRegularExpressionMatch m = cell.match(Html);
  if (!m.hasMatch()) return QStringLiteral("<none>");
  const QRegularExpression rule(QStringLiteral("\\.") + m.captured(1) + QStringLiteral(" \\{([^}]*)\\}"));
  return rule.match(Html).captured(1);
}

struct TLookCase {
  const char* Name;
  // Runs after the cells are filled, so it may overwrite cell texts or change the grid's settings
  // before the export.
  std::function<void(TKitStringGrid&)> Set;
  // Per cell text: the declarations its class must hold and must not hold.
  std::vector<std::pair<QString, QStringList>> Has;
  std::vector<std::pair<QString, QStringList>> HasNot;
};

// Cells are exported as the grid shows them: band colours, the fixed font
// of header cells, the automatic colours of numbers; a plain cell states
// no colour.
TEST(HtmlExport, CellsLookAsTheGridShowsThem) {
  const std::vector<TLookCase> cases = {
      {"plain", [](TKitStringGrid&) {}, {{u"a0"_qs, {u"font-family: Tahoma"_qs}}}, {{u"a0"_qs, {u"color"_qs}}}},
      {"bands",
       [](TKitStringGrid& g) {
         // Colours are given low byte first as red, so primary 0x00FFFF is #FFFF00 in HTML; with
         // band lengths of 1, rows 0 and 2 take the primary colour and row 1 the secondary.
         g.Bands()->SetPrimaryColor(0x00FFFF);
         g.Bands()->SetSecondaryColor(0xFFFF00);
         g.Bands()->SetPrimaryLength(1);
         g.Bands()->SetSecondaryLength(1);
         g.Bands()->SetActive(true);
       },
       {{u"a0"_qs, {u"background-color: #FFFF00"_qs}},
        {u"a1"_qs, {u"background-color: #00FFFF"_qs}},
        {u"b2"_qs, {u"background-color: #FFFF00"_qs}}},
       {}},
      {"bands without colours saved",
       [](TKitStringGrid& g) {
         g.Bands()->SetActive(true);
         g.HTMLSettings()->SetSaveColor(false);
       },
       {},
       {{u"a0"_qs, {u"color"_qs}}, {u"a1"_qs, {u"color"_qs}}}},
      {"automatic number colours",
       [](TKitStringGrid& g) {
         // These overwrite b1 and b2; the look checks then find the cells by their new texts.
         g.SetCells(1, 1, u"-5"_qs);
         g.SetCells(1, 2, u"7"_qs);
         g.AutoColor()->NegativeNumber()->SetTextColor(0x0000FF);
         g.AutoColor()->PositiveNumber()->SetBkgColor(0x00FF00);
       },
       {{u"-5"_qs, {u"color: #FF0000"_qs}}, {u"7"_qs, {u"background-color: #00FF00"_qs}}},
       {{u"a0"_qs, {u"color"_qs}}, {u"-5"_qs, {u"background-color"_qs}}}},
      {"the fixed font in the header row",
       [](TKitStringGrid& g) {
         // Row 0 becomes the header, so a0 takes the fixed font while a1 keeps the grid's Tahoma
         // 8pt.
         g.SetFixedRows(1);
         g.FixedFont()->SetName(u"Courier New"_qs);
         g.FixedFont()->SetSize(12);
         g.FixedFont()->SetStyle(TFontStyles{fsItalic});
       },
       {{u"a0"_qs, {u"font-family: Courier New"_qs, u"font-size:12pt"_qs, u"font-style: italic"_qs}},
        {u"a1"_qs, {u"font-family: Tahoma"_qs, u"font-size:8pt"_qs}}},
       {{u"a1"_qs, {u"italic"_qs, u"background-color"_qs}}}},
      {"the grid's font in the header row without UseFixedFont",
       [](TKitStringGrid& g) {
         g.SetFixedRows(1);
         g.FixedFont()->SetName(u"Courier New"_qs);
         g.SetUseFixedFont(false);
       },
       {{u"a0"_qs, {u"font-family: Tahoma"_qs}}},
       {{u"a0"_qs, {u"Courier"_qs}}}},
  };
  for (const TLookCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    // Two columns by three rows, filled below with texts made of the column letter and row number:
    // a0, b0, a1, b1, a2, b2.
    auto g = gridtest::GridWithoutFixedCells(2, 3);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 2; ++c) g->SetCells(c, r, QStringLiteral("%1%2").arg(QChar(u'a' + c)).arg(r));
    tc.Set(*g);
    const QString html = g->SaveToHTMLString("/tmp/");
    for (const auto& [text, decls] : tc.Has)
      for (const QString& d : decls)
        EXPECT_TRUE(StyleOf(html, text).contains(d)) << text.toStdString() << ": " << d.toStdString() << "\n"
                                                     << html.toStdString();
    for (const auto& [text, decls] : tc.HasNot)
      for (const QString& d : decls) {
        const QString style = StyleOf(html, text);
        EXPECT_NE(style, u"<none>"_qs) << text.toStdString();
        EXPECT_FALSE(style.contains(d)) << text.toStdString() << ": " << d.toStdString() << "\n" << html.toStdString();
      }
  }
}

TEST(HtmlExport, ImagesAreWrittenAsNumberedJpegFiles) {
  QTemporaryDir dir;
  auto g = gridtest::GridWithoutFixedCells(2, 1);
  std::vector<std::unique_ptr<TBitmap>> bmps;
  for (int c = 0; c < 2; ++c) {
    bmps.push_back(std::make_unique<TBitmap>());
    bmps.back()->SetSize(8, 6);
    bmps.back()->Canvas()->Brush()->SetColor(c == 0 ? clRed : clBlue);
    bmps.back()->Canvas()->FillRect(TRect(0, 0, 8, 6));
    // Both cells get bitmaps of 8 x 6 pixels, one red and one blue; their cell texts are t0 and
    // t1.
    g->CreateCellGraphic(c, 0)->SetBitmap(bmps.back().get(), false, haLeft, vaTop);
    g->SetCells(c, 0, QStringLiteral("t%1").arg(c));
  }
  const QString html = g->SaveToHTMLString(dir.path() + "/");
  for (int k : {1, 2}) {
    const QString path = dir.filePath(QStringLiteral("images/img%1.jpg").arg(k));
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), "jpeg") << path.toStdString();
    EXPECT_EQ(reader.size(), QSize(8, 6));
    EXPECT_TRUE(html.contains(QStringLiteral("t%1<img src= \"file://").arg(k - 1) + dir.path() +
                              QStringLiteral("/images/img%1.jpg\">").arg(k)))
        << html.toStdString();
  }
  QImage red(dir.filePath("images/img1.jpg"));
  // Checks the centre pixel with margins, because JPEG compression does not keep the exact colour.
  EXPECT_GT(qRed(red.pixel(4, 3)), 200);
  EXPECT_LT(qBlue(red.pixel(4, 3)), 60);
}

// A cell object that draws itself green; its size is what the test sets.
class TGreenCell : public TPersistent, public IGridCell {
 public:
  // The sizes are returned as they are given; the test passes zero and negative values to see how
  // the export treats them.
  TGreenCell(int W, int H) : W(W), H(H) {}
  void Draw(TCanvas* Canvas, const TRect& R, TKitStringGrid*, bool, int, int) override {
    Canvas->Brush()->SetColor(clLime);
    Canvas->FillRect(R);
  }
  int GetWidth() override { return W; }
  int GetHeight() override { return H; }
  bool PaintsBeforeText() override { return true; }
  int W, H;
};

TEST(HtmlExport, InterfaceCellsAreDrawnIntoImagesOfTheirSize) {
  struct Case {
    int W, H;
    QSize Expected;  // the cell is 70 x 25
  };
  // A zero width or height takes the cell's own size (70 or 25), and a negative size is used as
  // its absolute value: -9 gives 9.
  const Case cases[] = {{16, 10, {16, 10}}, {0, 10, {70, 10}}, {16, 0, {16, 25}}, {12, -9, {12, 9}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(QStringLiteral("%1 x %2").arg(k.W).arg(k.H).toStdString());
    QTemporaryDir dir;
    auto g = gridtest::GridWithoutFixedCells(1, 1);
    g->SetColWidths(0, 70);
    g->SetRowHeights(0, 25);
    TGreenCell object(k.W, k.H);
    g->AddInterfacedCell(0, 0, &object);
    g->SetCells(0, 0, "obj");
    const QString html = g->SaveToHTMLString(dir.path() + "/");
    EXPECT_TRUE(html.contains(QStringLiteral("obj<img src= \"file://") + dir.path() + "/images/img1.jpg\">"))
        << html.toStdString();
    QImage image(dir.filePath("images/img1.jpg"));
    ASSERT_EQ(image.size(), k.Expected);
    const QRgb mid = image.pixel(image.width() / 2, image.height() / 2);
    EXPECT_GT(qGreen(mid), 200);
    EXPECT_LT(qRed(mid), 60);
    // The object is declared after g, so it is destroyed before g at the end of each loop pass;
    // detaching it here keeps the grid from holding a pointer to a destroyed object.
    g->RemoveInterfacedCell(0, 0);
  }
}

TEST(HtmlExport, FilesAppendsAndPreview) {
  QTemporaryDir dir;
  testsupport::FakeShell shell;
  auto g = gridtest::GridWithoutFixedCells(1, 1);
  g->SetCells(0, 0, QString::fromUtf8("é"));
  const QString path = dir.filePath("out.html");
  // The first flag selects Unicode output, and the second opens the written file through the shell
  // once, as the byte checks and the count of opened files show.
  g->SaveToHTML(path, true, true);
  const QByteArray first = testsupport::ReadBytes(path);
  EXPECT_TRUE(first.startsWith("\xEF\xBB\xBF<style>"));
  EXPECT_TRUE(first.contains("\xC3\xA9"));
  ASSERT_EQ(shell.Opened.size(), 1);
  g->AppendToHTML(path, false, false);  // the file is UTF-8: the addition is too
  const QByteArray both = testsupport::ReadBytes(path);
  EXPECT_TRUE(both.startsWith(first));
  // The appended document adds a second UTF-8 copy of the character and does not open the file
  // again.
  EXPECT_EQ(both.count("\xC3\xA9"), 2);
  EXPECT_EQ(shell.Opened.size(), 1);
}

// A file written without Unicode holds US-ASCII only: every other character
// of the document (cells, header and footer texts, a link's address) goes in
// as its character reference, which a browser reads back as the character.
TEST(HtmlExport, AsciiFileKeepsEveryCharacterAsReference) {
  QTemporaryDir dir;
  const QString path = dir.filePath("ascii.html");
  struct TCase {
    const char* Name;
    bool XHTML;
    bool Append;
  };
  const TCase cases[] = {{"save", false, false}, {"save xhtml", true, false}, {"append", false, true}};
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    // Removing the file first means the append case starts with no file, so AppendToHTML has to
    // create it.
    QFile::remove(path);
    auto g = gridtest::GridWithoutFixedCells(2, 1);
    g->SetCells(0, 0, QString::fromUtf8("Łódź €5"));
    g->SetCells(1, 0, QString::fromUtf8("x\U0001F600y"));
    g->HTMLSettings()->SetXHTML(k.XHTML);
    g->HTMLSettings()->SetFooterText(QString::fromUtf8("© é"));
    if (k.Append) g->AppendToHTML(path, false, false);
    else g->SaveToHTML(path, false, false);
    const QByteArray bytes = testsupport::ReadBytes(path);
    ASSERT_FALSE(bytes.isEmpty());
    // Every byte must be below 0x80.
    for (const char ch : bytes) EXPECT_LT(static_cast<unsigned char>(ch), 0x80u);
    // The character outside the basic plane is written as one reference to its code point, 128512,
    // not as two surrogate halves.
    for (const char* ref : {"&#321;&#243;d&#378; &#8364;5", "x&#128512;y", "&#169; &#233;"})
      EXPECT_TRUE(bytes.contains(ref)) << ref << "\n" << bytes.toStdString();
  }
}

TEST(HtmlExport, XhtmlPrologueAndClosedElements) {
  auto g = gridtest::GridWithoutFixedCells(2, 1);
  g->SetCells(0, 0, "a\r\nb");
  g->HTMLSettings()->SetXHTML(true);
  g->HTMLSettings()->ColWidths()->Add(40);
  const QString html = g->SaveToHTMLString("/tmp/");
  EXPECT_TRUE(html.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<!DOCTYPE html PUBLIC"));
  // A CR LF inside a cell becomes a closed br element followed by a bare LF.
  EXPECT_TRUE(html.contains("a<br />\nb"));
  // Each width in the HTML settings' list sets a column's width in pixels.
  EXPECT_TRUE(html.contains("width=\"40px\""));
  // The XHTML form closes with an uppercase HTML end tag followed by CR LF.
  EXPECT_TRUE(html.endsWith("</HTML>\r\n"));
}

}  // namespace
