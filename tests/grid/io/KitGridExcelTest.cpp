// Workbooks from and into the grid: the automation calls in order (through a
// recording server over the real objects), the A1 ranges, the running-server
// branch, the errors, and round trips through real files.

#include <gtest/gtest.h>

#include <QFile>

#include "grid/model/KitGrid.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/grid/io/HandmadeWorkbook.h"
#include "tests/platform/office/support/RecordingExcel.h"
#include "tests/platform/office/support/XlsFixtures.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace {

std::unique_ptr<TKitStringGrid> RowColNamedGrid(int Cols, int Rows) {
  auto g = NewGrid();
  g->SetFixedRows(0);
  g->SetFixedCols(0);
  g->SetColCount(Cols);
  g->SetRowCount(Rows);
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Cols; ++c) g->SetCells(c, r, QStringLiteral("r%1c%2").arg(r).arg(c));
  return g;
}

TEST(GridExcel, NewWorkbookCallsInOrder) {
  testsupport::TempDir dir;
  officetest::TRecordingServer server;
  officetest::TScopedServer scoped(&server);
  struct TCase {
    int Cols;
    QString Range;
  };
  for (const TCase& c : {TCase{25, u"A1:Y50"_qs}, TCase{27, u"A1:AA50"_qs}, TCase{52, u"A1:AZ50"_qs},
                         TCase{53, u"A1:BA50"_qs}}) {
    server.Clear();
    auto g = RowColNamedGrid(c.Cols, 50);
    const QString file = dir.File(u"out.xls"_qs);
    g->SaveToXLS(file, false);
    const QStringList log = server.Log();
    SCOPED_TRACE(log.join(u'\n').toStdString());
    EXPECT_EQ(log.value(0), u"GetActiveOleObject(excel.application) -> none"_qs);
    EXPECT_EQ(log.value(1), u"CreateOleObject(excel.application)"_qs);
    const qsizetype add = log.indexOf(u"WorkBooks.Add"_qs);
    const qsizetype value = log.indexOf(QStringLiteral("Sheets(1).Range(%1).Value := 50x%2").arg(c.Range).arg(c.Cols));
    const qsizetype save = log.indexOf(QStringLiteral("Workbook.SaveAs(%1)").arg(file));
    EXPECT_GE(add, 0);
    EXPECT_GT(value, add);
    EXPECT_GT(save, value);
    EXPECT_EQ(log.last(), u"Quit"_qs);
    // Office Open XML whatever the name says.
    EXPECT_TRUE(testsupport::ReadBytes(file).startsWith("PK"));
  }
}

TEST(GridExcel, ARunningServerKeepsItsWorkbookAndIsNotQuit) {
  testsupport::TempDir dir;
  officetest::TRecordingServer server;
  officetest::TScopedServer scoped(&server);
  Excel::ApplicationPtr running = Excel::NewApplication();
  running->WorkBooks()->Add();
  server.RunningInstance = server.Wrap(running);
  server.ActiveCellRow = 7;
  auto g = RowColNamedGrid(3, 4);
  g->SaveToXLS(dir.File(u"running.xlsx"_qs), false);
  const QStringList log = server.Log();
  SCOPED_TRACE(log.join(u'\n').toStdString());
  EXPECT_FALSE(log.contains(u"WorkBooks.Add"_qs));
  EXPECT_FALSE(log.contains(u"Quit"_qs));
  bool wroteAtActiveRow = false;
  for (const QString& line : log) wroteAtActiveRow |= line.contains(u"Range(A7:C10).Value := 4x3"_qs);
  EXPECT_TRUE(wroteAtActiveRow);
  EXPECT_TRUE(QFile::exists(dir.File(u"running.xlsx"_qs)));
  running->Quit();
}

TEST(GridExcel, ErrorsReachTheCaller) {
  officetest::TRecordingServer server;
  officetest::TScopedServer scoped(&server);
  auto g = RowColNamedGrid(2, 2);
  server.ServerMissing = true;
  EXPECT_EQ(testsupport::ErrorOf<EKitGridError>([&] { g->SaveToXLS(u"/tmp/never.xlsx"_qs, false); }),
            u"Excel OLE server not found"_qs);
  EXPECT_EQ(testsupport::ErrorOf<EKitGridError>([&] { g->LoadFromXLS(u"/tmp/never.xlsx"_qs); }),
            u"Excel OLE server not found"_qs);
  EXPECT_EQ(g->Cells(1, 1), u"r1c1"_qs);
  server.ServerMissing = false;
  // A folder that does not exist: the save fails and says so.
  const QString error =
      testsupport::ErrorOf<EKitGridError>([&] { g->SaveToXLS(u"/nonexistent-folder/x.xlsx"_qs, false); });
  EXPECT_TRUE(error.startsWith(u"The workbook \"/nonexistent-folder/x.xlsx\" cannot be saved: "_qs)) << error.toStdString();
  EXPECT_EQ(server.Log().last(), u"Quit"_qs);
}

TEST(GridExcel, RoundTripsThroughAFile) {
  testsupport::TempDir dir;
  const QList<QStringList> rows = {
      {u"Name"_qs, u"Postcode"_qs, u"Note"_qs},
      {u"Crêperie « Saint-Étienne »"_qs, u"01000"_qs, u"=1+1"_qs},
      {u"日本語 😀"_qs, QString(), u"line one\nline two"_qs},
  };
  auto g = RowColNamedGrid(3, 3);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) g->SetCells(c, r, rows[r][c]);
  g->SetCells(2, 2, u"line one\r\nline two"_qs);  // CR LF reaches the workbook as LF
  const QString file = dir.File(u"leads.xls"_qs);
  g->SaveToXLS(file, false);
  auto back = RowColNamedGrid(1, 1);
  back->LoadFromXLS(file);
  EXPECT_EQ(gridtest::CellRows(*back), rows);

  // Fixed cells not saved: the sheet lands behind the fixed row and column.
  auto offset = NewGrid();
  offset->SetFixedRows(1);
  offset->SetFixedCols(1);
  offset->SetSaveFixedCells(false);
  offset->LoadFromXLS(file);
  EXPECT_EQ(offset->ColCount(), 4);
  EXPECT_EQ(offset->RowCount(), 4);
  EXPECT_EQ(offset->Cells(2, 2), u"01000"_qs);
  EXPECT_EQ(offset->FixedRows(), 1);
}

TEST(GridExcel, LegacyWorkbooksLoadTheirActiveSheetWithFormulaResults) {
  // A workbook LibreOffice wrote in the legacy format, its second sheet
  // active.
  const QString file = officetest::XlsFixturesFolder() + QStringLiteral("/values.xls");
  auto g = NewGrid();
  g->SetFixedRows(0);
  g->SetFixedCols(0);
  g->LoadFromXLS(file);
  EXPECT_EQ(g->ColCount(), 12);
  EXPECT_EQ(g->RowCount(), 40);
  struct TCase {
    int Col, Row;
    QString Text;
  };
  for (const TCase& c : {TCase{0, 0, u"Ærø Zoë"_qs}, TCase{1, 0, u"Crêpe Saint-Étienne"_qs}, TCase{5, 0, u"4.5"_qs},
                         TCase{1, 1, u"3"_qs},  // =C1+D1
                         TCase{2, 1, u"second sheet"_qs}, TCase{11, 39, u"far away"_qs}, TCase{0, 1, QString()}}) {
    SCOPED_TRACE(c.Text.toStdString());
    EXPECT_EQ(g->Cells(c.Col, c.Row), c.Text);
  }

  // The first sheet by name: formulas give their results; error values
  // leave the cell as it was.
  g->SetColCount(12);
  g->SetRowCount(5);
  g->SetCells(6, 3, u"kept"_qs);
  g->SetCells(7, 3, u"kept too"_qs);
  g->LoadFromXLSSheet(file, u"Values"_qs);
  for (const TCase& c : {TCase{1, 3, u"6"_qs}, TCase{2, 3, u"ab"_qs}, TCase{4, 3, u"True"_qs}, TCase{5, 3, u"False"_qs},
                         TCase{6, 3, u"kept"_qs},      // #DIV/0!
                         TCase{7, 3, u"kept too"_qs},  // #N/A
                         TCase{8, 3, QString()}, TCase{10, 3, u"35"_qs}, TCase{11, 3, u"Zoë Crêpe Saint-Étienne"_qs},
                         TCase{1, 4, u"True"_qs}, TCase{2, 4, u"False"_qs}, TCase{6, 4, u"3/15/2024"_qs},
                         TCase{7, 4, u"3/15/2024 6:30:00 PM"_qs}, TCase{8, 4, u"2/1/2020"_qs}}) {
    SCOPED_TRACE(c.Text.toStdString());
    EXPECT_EQ(g->Cells(c.Col, c.Row), c.Text);
  }
  EXPECT_EQ(g->Cells(3, 3), QString(300, u'é'));
}

// A sheet whose used range is one cell holding an error value, as other
// programs write it every day (a sheet with only =NA()): the grid takes the
// sheet's size, one cell, and the error value leaves that cell as it was,
// as it leaves any error cell of a larger sheet. In Office Open XML (made
// here, part by part) and in the legacy format (LibreOffice's, made by the
// fixtures' script): a constant error and a formula's stored error result,
// at A1 and at C3, alone and after an ordinary sheet with the error sheet
// active; each into a grid without fixed cells and into one whose fixed
// row and column are not loaded.
TEST(GridExcel, ASheetWhoseOnlyCellHoldsAnErrorLoads) {
  testsupport::TempDir dir;
  const QString fixtures = officetest::XlsFixturesFolder();
  auto handmade = [&](const char* Name, const std::vector<std::pair<QString, QByteArray>>& Sheets, int Active) {
    const QString file = dir.File(QString::fromLatin1(Name));
    testsupport::WriteBytes(file, gridtest::HandmadeWorkbook(Sheets, Active));
    return file;
  };
  const QByteArray plain =
      "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Name</t></is></c>"
      "<c r=\"B1\" t=\"inlineStr\"><is><t>Town</t></is></c></row>"
      "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>Ann</t></is></c>"
      "<c r=\"B2\" t=\"inlineStr\"><is><t>Leeds</t></is></c></row>";
  const struct {
    const char* What;
    QString File;
    QString Plain;  // the ordinary sheet beside the error sheet, when there is one
  } cases[] = {
      {"constant error at A1 (.xlsx)",
       handmade("constant.xlsx", {{u"Data"_qs, "<row r=\"1\"><c r=\"A1\" t=\"e\"><v>#DIV/0!</v></c></row>"}}, 0),
       {}},
      {"formula with an error result at A1 (.xlsx)",
       handmade("formula.xlsx", {{u"Data"_qs, "<row r=\"1\"><c r=\"A1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c></row>"}},
                0),
       {}},
      {"constant error at C3 (.xlsx)",
       handmade("away.xlsx", {{u"Data"_qs, "<row r=\"3\"><c r=\"C3\" t=\"e\"><v>#N/A</v></c></row>"}}, 0),
       {}},
      {"error at C3 after an ordinary sheet, active (.xlsx)",
       handmade(
           "second.xlsx",
           {{u"Plain"_qs, plain}, {u"Errors"_qs, "<row r=\"3\"><c r=\"C3\" t=\"e\"><f>NA()</f><v>#N/A</v></c></row>"}},
           1),
       u"Plain"_qs},
      {"formula =1/0 at A1 (.xls)", fixtures + u"/error-alone.xls"_qs, {}},
      {"constant #N/A at A1 (.xls)", fixtures + u"/error-constant.xls"_qs, {}},
      {"=NA() at C3 after an ordinary sheet, active (.xls)", fixtures + u"/error-away.xls"_qs, u"Plain"_qs},
  };
  for (const auto& c : cases) {
    for (const bool fixedLoaded : {true, false}) {
      SCOPED_TRACE(std::string(c.What) + (fixedLoaded ? "" : ", fixed cells not loaded"));
      // A filled 4 x 3 grid.
      auto g = RowColNamedGrid(4, 3);
      int offset = 0;
      if (!fixedLoaded) {
        g->SetFixedCols(1);
        g->SetFixedRows(1);
        g->SetSaveFixedCells(false);
        offset = 1;
      }
      const QString kept = g->Cells(offset, offset);
      EXPECT_EQ(testsupport::RaisedMessage([&] { g->LoadFromXLS(c.File); }), QString());
      EXPECT_EQ(g->ColCount(), 1 + offset);
      EXPECT_EQ(g->RowCount(), 1 + offset);
      EXPECT_EQ(g->FixedCols(), offset);
      EXPECT_EQ(g->FixedRows(), offset);
      EXPECT_EQ(g->Cells(offset, offset), kept) << "the error cell leaves the grid cell as it was";
      if (!c.Plain.isEmpty()) {
        // The ordinary sheet by its name, and the error sheet by its name.
        g->LoadFromXLSSheet(c.File, c.Plain);
        EXPECT_EQ(g->ColCount(), 2 + offset);
        EXPECT_EQ(g->RowCount(), 2 + offset);
        EXPECT_EQ(g->Cells(1 + offset, 1 + offset), u"Leeds"_qs);
        EXPECT_EQ(testsupport::RaisedMessage([&] { g->LoadFromXLSSheet(c.File, u"Errors"_qs); }), QString());
        EXPECT_EQ(g->ColCount(), 1 + offset);
        EXPECT_EQ(g->RowCount(), 1 + offset);
        EXPECT_EQ(g->Cells(offset, offset), u"Name"_qs) << "the error cell leaves the grid cell as it was";
      }
    }
  }
}

TEST(GridExcel, NamedSheetsAreAddedAndUpdatedInPlace) {
  testsupport::TempDir dir;
  const QString file = dir.File(u"book.xlsx"_qs);
  RowColNamedGrid(2, 2)->SaveToXLSSheet(file, u"Leads"_qs);
  std::unique_ptr<TStringList> names(RowColNamedGrid(1, 1)->GetXLSSheets(file));
  EXPECT_EQ(names->Text(), u"Leads\r\nSheet1\r\n"_qs);
  auto second = RowColNamedGrid(1, 1);
  second->SetCells(0, 0, u"other"_qs);
  second->SaveToXLSSheet(file, u"Other"_qs);
  auto update = RowColNamedGrid(2, 1);
  update->SetCells(0, 0, u"new"_qs);
  update->SaveToXLSSheet(file, u"Leads"_qs);
  names.reset(update->GetXLSSheets(file));
  EXPECT_EQ(names->Count(), 3);
  auto leads = RowColNamedGrid(1, 1);
  leads->LoadFromXLSSheet(file, u"Leads"_qs);
  EXPECT_EQ(gridtest::CellRows(*leads), (QList<QStringList>{{u"new"_qs, u"r0c1"_qs}, {u"r1c0"_qs, u"r1c1"_qs}}));
  leads->LoadFromXLSSheet(file, u"Other"_qs);
  EXPECT_EQ(leads->Cells(0, 0), u"other"_qs);
  EXPECT_EQ(testsupport::ErrorOf<EKitGridError>([&] { leads->LoadFromXLSSheet(file, u"Nope"_qs); }),
            u"Excel worksheet Nope not found"_qs);
  EXPECT_EQ(leads->Cells(0, 0), u"other"_qs);
}

}  // namespace
