#pragma once
// A workbook package written part by part, for the grid's workbook tests:
// each sheet's cells as sheet XML of the test's own, so that a test holds
// exactly the cells it is about (an error value alone, a cell far from A1).

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

#include "platform/office/XlsxPackage.h"
#include "tests/support/TestSupport.h"

namespace gridtest {

// Sheets: name and the XML inside <sheetData>; ActiveTab counts from 0.
// Answers the package's bytes (empty when it cannot be written).
inline QByteArray HandmadeWorkbook(const std::vector<std::pair<QString, QByteArray>>& Sheets, int ActiveTab = 0) {
  testsupport::TempDir dir;
  const QString file = dir.File(QStringLiteral("book.xlsx"));
  Excel::detail::TZipArchive zip;
  QString error;
  if (!zip.Create(file, error)) return {};
  QByteArray types =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
  QByteArray rels =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  QByteArray book =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><bookViews><workbookView "
      "activeTab=\"" +
      QByteArray::number(ActiveTab) + "\"/></bookViews><sheets>";
  for (size_t i = 0; i < Sheets.size(); ++i) {
    const QByteArray n = QByteArray::number(qulonglong(i + 1));
    book += "<sheet name=\"" + Sheets[i].first.toHtmlEscaped().toUtf8() + "\" sheetId=\"" + n + "\" r:id=\"rId" + n +
            "\"/>";
    rels += "<Relationship Id=\"rId" + n +
            "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
            "Target=\"worksheets/sheet" +
            n + ".xml\"/>";
    types += "<Override PartName=\"/xl/worksheets/sheet" + n +
             ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    zip.Put(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
            "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
                Sheets[i].second + "</sheetData></worksheet>");
  }
  zip.Put(QStringLiteral("[Content_Types].xml"), types + "</Types>");
  zip.Put(QStringLiteral("_rels/.rels"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
          "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
          "Target=\"xl/workbook.xml\"/></Relationships>");
  zip.Put(QStringLiteral("xl/workbook.xml"), book + "</sheets></workbook>");
  zip.Put(QStringLiteral("xl/_rels/workbook.xml.rels"), rels + "</Relationships>");
  zip.Commit();
  return testsupport::ReadBytes(file);
}

}  // namespace gridtest
