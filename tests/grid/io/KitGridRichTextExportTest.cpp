// Rich-text cells in every writer: without SaveWithRTF each writer takes the
// cell's plain text (its paragraphs as line breaks), with it the markup on
// one line. The writers read the cell through SaveCell; the table runs each
// writer on a grid with one rich-text cell and looks at what it wrote.

#include <gtest/gtest.h>

#include <functional>

#include "grid/model/KitGrid.h"
#include "platform/office/XlsxPackage.h"
#include "platform/rtl/StringList.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace {

const QString kRich = QStringLiteral("{\\rtf1\\ansi {\\b Bold} words\\par second line}");

QByteArray ZipPart(const QString& File, const char* Name) {
  Excel::detail::TZipArchive zip;
  QString error;
  if (!zip.OpenRead(File, error)) return "<not a package: " + error.toUtf8() + ">";
  return zip.Read(Name);
}

struct TWriter {
  const char* Name;
  // Writes the grid and answers what was written, as text.
  std::function<QString(TKitStringGrid&, const testsupport::TempDir&)> Write;
};

std::vector<TWriter> Writers() {
  return {
      {"SaveCell",
       [](TKitStringGrid& g, const testsupport::TempDir&) { return g.SaveCell(1, 1) + "|" + g.SaveCell(2, 1); }},
      {"CSV",
       [](TKitStringGrid& g, const testsupport::TempDir& d) {
         g.SaveToCSV(d.File("g.csv"), true);
         return QString::fromUtf8(testsupport::ReadBytes(d.File("g.csv")));
       }},
      {"text file",
       [](TKitStringGrid& g, const testsupport::TempDir& d) {
         g.SaveToFile(d.File("g.txt"), false);
         return QString::fromLatin1(testsupport::ReadBytes(d.File("g.txt")));
       }},
      {"ASCII",
       [](TKitStringGrid& g, const testsupport::TempDir& d) {
         g.SaveToASCII(d.File("g.asc"));
         return QString::fromUtf8(testsupport::ReadBytes(d.File("g.asc")));
       }},
      {"XML", [](TKitStringGrid& g, const testsupport::TempDir&) { return g.XMLText("list", "rec", nullptr, false); }},
      {"JSON",
       [](TKitStringGrid& g, const testsupport::TempDir&) {
         QString json;
         g.SaveToJSON("rec", nullptr, json);
         return json;
       }},
      {"HTML", [](TKitStringGrid& g, const testsupport::TempDir& d) { return g.SaveToHTMLString(d.Path() + "/"); }},
      {"Word",
       [](TKitStringGrid& g, const testsupport::TempDir& d) {
         g.SaveToDOC(d.File("g.docx"));
         return QString::fromUtf8(ZipPart(d.File("g.docx"), "word/document.xml"));
       }},
      {"workbook",
       [](TKitStringGrid& g, const testsupport::TempDir& d) {
         g.SaveToXLS(d.File("g.xlsx"), false);
         return QString::fromUtf8(ZipPart(d.File("g.xlsx"), "xl/worksheets/sheet1.xml"));
       }},
  };
}

TEST(GridRichTextExport, EveryWriterTakesThePlainTextOfARichTextCell) {
  for (const TWriter& w : Writers()) {
    SCOPED_TRACE(w.Name);
    testsupport::TempDir dir;
    auto g = NewGrid();
    g->SetMultilinecells(true);
    g->SetCells(1, 1, kRich);
    g->SetCells(2, 1, "plain");
    const QString out = w.Write(*g, dir);
    EXPECT_FALSE(out.contains("rtf1")) << out.left(400).toStdString();
    EXPECT_FALSE(out.contains("\\par")) << out.left(400).toStdString();
    EXPECT_TRUE(out.contains("Bold words")) << out.left(400).toStdString();
    EXPECT_TRUE(out.contains("second line")) << out.left(400).toStdString();
    EXPECT_TRUE(out.contains("plain"));
  }
}

TEST(GridRichTextExport, SaveCellGivesLinesOrOneLineOfMarkup) {
  auto g = NewGrid();
  g->SetCells(1, 1, kRich);
  EXPECT_EQ(g->SaveCell(1, 1), "Bold words\r\nsecond line");
  g->SetSaveWithRTF(true);
  EXPECT_EQ(g->SaveCell(1, 1), kRich);
  g->SetCells(1, 1, "{\\rtf1 a\r\n\\par b}");
  EXPECT_EQ(g->SaveCell(1, 1), "{\\rtf1 a\\par b}");
  // The event sees the plain text and may still change it.
  g->SetSaveWithRTF(false);
  QString seen;
  g->OnSaveCell = [&](TObject*, int, int, QString& Value) {
    seen = Value;
    Value = "changed";
  };
  EXPECT_EQ(g->SaveCell(1, 1), "changed");
  EXPECT_EQ(seen, "a\r\nb");
}

}  // namespace
