// Workbooks through the spreadsheet automation objects (platform/office):
// the grid's texts go to a sheet in one array and one Value assignment, and
// a sheet's used range comes back in one Value call.
//
// Beyond the automation calls themselves:
// - a save that fails raises EKitGridError with its cause (never reported as
//   done), and so does failing to obtain any workbook;
// - an existing file that cannot be opened is never replaced by a new
//   one-sheet workbook;
// - grids up to the sheet's limits (16,384 columns, 1,048,576 rows) get
//   their full A1 address; a bigger grid raises before anything is written;
// - the reader reads any column letters (A to XFD) and closes the workbook
//   and quits the server it started on every way out;
// - the reader turns every value into text before the grid changes: a sheet
//   it cannot read leaves the grid as it was, and an error value leaves its
//   cell as it was also when it is the sheet's only cell.

#include <QFile>
#include <vector>

#include "grid/dataops/KitGridRowOpsSupport.h"
#include "grid/io/KitGridIOSupport.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridUtils.h"
#include "platform/office/Excel.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"

namespace {

const QString kExcelServer = QStringLiteral("excel.application");

[[noreturn]] void ServerNotFound() { throw EKitGridError(QStringLiteral("Excel OLE server not found")); }

Excel::ApplicationPtr NewServer() {
  Excel::ApplicationPtr app;
  try {
    app = Excel::CreateOleObject(kExcelServer);
  } catch (const Exception&) {
    ServerNotFound();
  }
  if (!app) ServerNotFound();
  return app;
}

// Quits a server this operation started, on every way out.
struct TExcelServerQuit {
  Excel::ApplicationPtr App;
  bool Quit = true;
  ~TExcelServerQuit() {
    if (!App || !Quit) return;
    try {
      App->Quit();
    } catch (const Exception&) {
      // The server is released below either way.
    }
  }
};

}  // namespace

void TKitStringGrid::SaveToXLS(const QString& Filename, bool CreateNewSheet) {
  WriteXLS(Filename, QString(), CreateNewSheet);
}

void TKitStringGrid::SaveToXLSSheet(const QString& Filename, const QString& SheetName) {
  WriteXLS(Filename, SheetName, false);
}

void TKitStringGrid::WriteXLS(const QString& Filename, const QString& SheetName, bool CreateNewSheet) {
  kitgridio::THourGlass hourglass;
  bool wasRunning = false;
  Excel::ApplicationPtr app;
  try {
    app = Excel::GetActiveOleObject(kExcelServer);
    wasRunning = app != nullptr;
  } catch (const Exception&) {
    app = nullptr;
  }
  if (!app) app = NewServer();
  TExcelServerQuit quit{app, !wasRunning};

  const int rows = RowCount() - SaveStartRow();
  const int cols = ColCount() - SaveStartCol();
  if (rows <= 0 || cols <= 0) throw EKitGridError(QStringLiteral("The grid holds no cells to save"));
  if (cols > Excel::MaxColumns)
    throw EKitGridError(QStringLiteral("The grid has %1 columns, more than a worksheet holds (%2)")
                            .arg(cols)
                            .arg(Excel::MaxColumns));

  try {
    Excel::WorkbookPtr book;
    Excel::WorksheetPtr sheet;
    int startRow = 1;
    bool saveAs = true;
    if (SheetName.isEmpty()) {
      if (app->WorkBooks()->Count() == 0 || CreateNewSheet) {
        book = app->WorkBooks()->Add();
        sheet = book->Sheets(1);
      } else {
        book = app->ActiveWorkBook();
        sheet = book->ActiveSheet();
        startRow = app->ActiveCell()->Row();
      }
    } else {
      if (QFile::exists(Filename)) {
        // A file that cannot be opened (and so updated) is left alone.
        book = app->WorkBooks()->Open(Filename);
        saveAs = false;
      } else {
        book = app->WorkBooks()->Add();
      }
      Excel::SheetsPtr sheets = book->Sheets();
      for (int i = 1; i <= sheets->Count() && !sheet; ++i)
        if (sheets->item(i)->Name() == SheetName) sheet = sheets->item(i);
      if (!sheet) {
        sheet = book->WorkSheets()->Add();
        sheet->SetName(SheetName);
      }
    }
    if (qint64(startRow) + rows - 1 > Excel::MaxRows)
      throw EKitGridError(QStringLiteral("The grid has %1 rows from row %2, more than a worksheet holds (%3)")
                              .arg(rows)
                              .arg(startRow)
                              .arg(Excel::MaxRows));

    TVarArray values(rows, cols);
    // A handler that frees the grid or its form ends the write, the
    // workbook as it was.
    const TComponentGuard alive(this);
    ExportNotification(esExportStart, SaveStartRow());
    if (!alive) return;
    for (int r = SaveStartRow(); r < RowCount(); ++r) {
      ExportNotification(esExportNextRow, r);
      if (!alive) return;
      for (int c = SaveStartCol(); c < ColCount(); ++c) {
        QString text = SaveCell(DisplToRealCol(c), r);
        if (!alive) return;
        if (text.contains(u'\r')) text = RemoveCRs(text);
        values.Set(r - SaveStartRow(), c - SaveStartCol(), QVariant(std::move(text)));
      }
    }
    ExportNotification(esExportDone, -1);
    if (!alive) return;
    const QString address = Excel::RangeAddress({startRow, 1, startRow + rows - 1, cols});
    sheet->Range(address)->SetValue(QVariant::fromValue(values));
    if (saveAs) book->SaveAs(Filename);
    else book->Save();
  } catch (const EKitGridError&) {
    throw;
  } catch (const Exception& e) {
    throw EKitGridError(QStringLiteral("The workbook \"%1\" cannot be saved: %2").arg(Filename, e.Message()));
  }
}

void TKitStringGrid::LoadFromXLS(const QString& Filename) { ReadXLS(Filename, QString()); }

void TKitStringGrid::LoadFromXLSSheet(const QString& Filename, const QString& SheetName) {
  ReadXLS(Filename, SheetName);
}

void TKitStringGrid::ReadXLS(const QString& Filename, const QString& SheetName) {
  if (!EndEditBeforeChange()) return;
  kitgridio::THourGlass hourglass;
  Excel::ApplicationPtr app = NewServer();
  TExcelServerQuit quit{app, true};
  Excel::WorkbookPtr book = app->WorkBooks()->Open(Filename);
  struct TClose {
    Excel::WorkbookPtr Book;
    ~TClose() {
      try {
        Book->Close(false);
      } catch (const Exception&) {
        // Quitting the server drops it anyway.
      }
    }
  } close{book};

  Excel::WorksheetPtr sheet;
  if (!SheetName.isEmpty()) {
    Excel::SheetsPtr sheets = book->Sheets();
    for (int i = 1; i <= sheets->Count() && !sheet; ++i)
      if (sheets->item(i)->Name() == SheetName) sheet = sheets->item(i);
    if (!sheet) throw EKitGridError(QStringLiteral("Excel worksheet ") + SheetName + QStringLiteral(" not found"));
  } else {
    sheet = book->ActiveSheet();
  }
  (void)sheet->UsedRange();
  const QString address = sheet->UsedRange()->Address();
  Excel::TCellRect rect;
  if (!Excel::TryParseRange(address, rect)) {
    Excel::RangePtr used = sheet->UsedRange();
    rect = {1, 1, used->Rows()->Count(), used->Columns()->Count()};
  }
  const bool single = rect.Row1 == rect.Row2 && rect.Col1 == rect.Col2;

  const int colOffset = FSaveFixedCells || FSaveFixedCols ? 0 : FixedCols();
  const int rowOffset = FSaveFixedCells || FSaveFixedRows ? 0 : FixedRows();
  const int fixedCols = FixedCols(), fixedRows = FixedRows();
  kitgridio::CheckLoadSize(rect.ColCount() + colOffset, rect.RowCount() + rowOffset, Filename);
  // Every value is fetched and turned into text before the grid changes, so
  // that a sheet that cannot be read leaves the grid as it was. A value the
  // grid does not take (an error value) leaves its cell as it was, whether
  // the sheet holds one cell or many.
  struct TSheetText {
    QString Text;
    bool Keep = false;  // the grid cell keeps its text
  };
  std::vector<TSheetText> texts(size_t(rect.RowCount()) * size_t(rect.ColCount()));
  const auto toText = [](const QVariant& v, TSheetText& t) {
    if (VarIsEmpty(v)) t.Text.clear();
    else if (VarIsError(v)) t.Keep = true;
    else t.Text = VarToStr(v);
  };
  try {
    if (single) {
      toText(sheet->Rows()->Cells(rect.Row1, rect.Col1)->Value(), texts[0]);
    } else {
      const TVarArray values = VarArrayOf(sheet->Range(Excel::RangeAddress(rect))->Value());
      for (int r = 0; r < rect.RowCount(); ++r)
        for (int c = 0; c < rect.ColCount(); ++c)
          toText(values.At(r + 1, c + 1), texts[size_t(r) * size_t(rect.ColCount()) + size_t(c)]);
    }
  } catch (const Exception&) {
    throw Exception(QStringLiteral("Incorrect Excel file"));
  }

  // A handler that frees the grid or its form ends the load where it is.
  const TComponentGuard alive(this);
  kitgridops::TUpdateGuard update(this);
  SetColCount(rect.ColCount() + colOffset);
  if (alive) SetRowCount(rect.RowCount() + rowOffset);
  if (alive && fixedCols < ColCount()) SetFixedCols(fixedCols);
  if (alive && fixedRows < RowCount()) SetFixedRows(fixedRows);
  if (!alive) return;
  // A sheet's columns are the shown ones (the writer writes those): each is
  // stored at its real column, so a hidden column keeps its cells.
  for (int r = 0; r < rect.RowCount(); ++r)
    for (int c = 0; c < rect.ColCount(); ++c) {
      TSheetText& t = texts[size_t(r) * size_t(rect.ColCount()) + size_t(c)];
      if (!t.Keep) LoadCell(DisplToRealCol(c + colOffset), r + rowOffset, std::move(t.Text));
      if (!alive) return;
    }
  CellsChanged(TRect(0, 0, ColCount(), RowCount()));
  if (alive) RecalcAllFooters();
}

TStringList* TKitStringGrid::GetXLSSheets(const QString& FileName) {
  kitgridio::THourGlass hourglass;
  Excel::ApplicationPtr app = NewServer();
  TExcelServerQuit quit{app, true};
  Excel::WorkbookPtr book = app->WorkBooks()->Open(FileName);
  auto list = std::make_unique<TStringList>();
  Excel::SheetsPtr sheets = book->WorkSheets();
  for (int i = 1; i <= sheets->Count(); ++i) list->Add(sheets->item(i)->Name());
  book->SetSaved(true);
  return list.release();
}
