// The string grid printed as a program's "Print" and "Preview" buttons
// print it: to a PDF printer (many pages, page numbers, a scale the program
// agrees to, a range past the last row, margins wider than the page), and
// previewed on a page picture. The grid asks the program and tells it of
// each step (the pages it starts and ends, the new pages, the widths and
// heights it prints, the scale, the page numbers, the printed cells'
// colours, borders and the program's drawing on them, the end); a handler
// there frees the grid or its form, on the first and on the last time. Run
// under the address sanitizer, a read of freed memory ends the run with its
// report.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridSettingGroups.h"
#include "platform/vcl/Printers.h"
#include "tests/lifetime/LifetimeSweep.h"

namespace lifetime {
namespace {

TKitStringGrid* PrintedGrid(TCase& c) { return c.As<TKitStringGrid>(); }

// The program's printer for the press: a PDF file of a folder of its own.
// What: the grid's call the button makes (empty: Print). ShowsErrors: the
// program's button shows the grid's refusal itself (the error does not
// reach the application).
void PrintToPdf(TCase& c, const std::function<void(TKitStringGrid*)>& What = {}, bool ShowsErrors = false) {
  QTemporaryDir folder;
  auto* printer = new TPrinter;
  printer->QtPrinter()->setOutputFormat(QPrinter::PdfFormat);
  printer->QtPrinter()->setOutputFileName(QDir(folder.path()).filePath(QStringLiteral("grid.pdf")));
  printer->QtPrinter()->setPageSize(QPageSize(QPageSize::A4));
  TPrinter* previous = SetPrinter(printer);
  c.Settle(20);
  try {
    if (TKitStringGrid* g = PrintedGrid(c)) {
      if (What) What(g);
      else g->Print();
    }
  } catch (const Exception&) {
    if (!ShowsErrors) {
      delete SetPrinter(previous);
      throw;
    }
  }
  c.Settle(20);
  delete SetPrinter(previous);
}

void PreviewOnAPicture(TCase& c) {
  QImage page(700, 900, QImage::Format_ARGB32_Premultiplied);
  page.fill(Qt::white);
  HDC dc = CreateImageDC(&page, 96);
  {
    TCanvas canvas;
    canvas.SetHandle(dc);
    c.Settle(20);
    if (TKitStringGrid* g = PrintedGrid(c)) g->PrintPreview(&canvas, TRect(0, 0, 700, 900));
    canvas.SetHandle(nullptr);
  }
  DeleteDC(dc);
  c.Settle(20);
}

QList<TGesture> PrintButtons() {
  const auto manyPages = [](TCase& c) {
    if (TKitStringGrid* g = PrintedGrid(c)) {
      g->SetRowCount(160);
      g->PrintSettings()->SetPageNr(TPrintPosition::ppBottomCenter);
    }
  };
  return {
      {QStringLiteral("printed on many numbered pages"), manyPages, [](TCase& c) { PrintToPdf(c); }},
      {QStringLiteral("previewed on a page picture"), manyPages, PreviewOnAPicture},
      {QStringLiteral("printed at a scale the program agrees to"),
       [](TCase& c) {
         if (TKitStringGrid* g = PrintedGrid(c)) g->PrintSettings()->SetFitToPage(fpCustom);
       },
       [](TCase& c) { PrintToPdf(c); }},
      {QStringLiteral("a range past the grid's last row printed"), {},
       [](TCase& c) {
         // The program's "Print rows" with rows the grid no longer has.
         PrintToPdf(c, [](TKitStringGrid* g) { g->PrintRect(TGridRect{1, 30, 3, g->RowCount() + 5}); });
       }},
      {QStringLiteral("printed with margins wider than the page, the program showing the error"),
       [](TCase& c) {
         if (TKitStringGrid* g = PrintedGrid(c)) {
           g->PrintSettings()->SetLeftSize(60000);
           g->PrintSettings()->SetRightSize(60000);
         }
       },
       // The grid refuses the print (no room on the page).
       [](TCase& c) { PrintToPdf(c, {}, true); }},
  };
}

const QStringList& PrintEvents() {
  static const QStringList events{
      QStringLiteral("OnPrintStart"),          QStringLiteral("OnPrintPage"),
      QStringLiteral("OnPrintNewPage"),        QStringLiteral("OnPrintPageDone"),
      QStringLiteral("OnPrintDone"),           QStringLiteral("OnPrintCancel"),
      QStringLiteral("OnPrintSetColumnWidth"), QStringLiteral("OnPrintSetRowHeight"),
      QStringLiteral("OnPrintPageTopBottomSize"), QStringLiteral("OnFitToPage"),
      QStringLiteral("OnPrintGetPageNum"),     QStringLiteral("OnGetCellPrintBorder"),
      QStringLiteral("OnGetCellPrintColor"),   QStringLiteral("OnCustomCellSize"),
      QStringLiteral("OnCustomCellDraw"),
  };
  return events;
}

TFamily GridPrintFamily() {
  const TFamily grid = GridFamily();
  TFamily f;
  f.Name = QStringLiteral("string grid printing");
  f.Includes = [](TComponent* c) { return c->ClassName() == QLatin1String("TKitStringGrid"); };
  f.Prepare = grid.Prepare;
  f.Gestures = PrintButtons();
  f.ExtraEvents = EveryGridEvent();
  f.Sweeps = [](const QString& Event) { return PrintEvents().contains(Event); };
  // Asked only while printing, where a program's handler may do anything:
  // acting handlers there too.
  f.Acting = {QStringLiteral("OnGetCellPrintBorder"), QStringLiteral("OnGetCellPrintColor"),
              QStringLiteral("OnCustomCellSize")};
  f.ChecksCompleteness = false;
  f.GesturesPerEvent = TFamily::kEveryGesture;
  f.ActOnLastFiring = true;
  return f;
}

TEST(LifetimeGridPrinting, EveryPrintingStepSurvivesHandlersThatFreeTheGridOrItsForm) {
  QStringList failures, swept, classes;
  TFamily f = GridPrintFamily();
  SweepFamily(f, failures, swept, classes);
  for (const QString& failure : failures) ADD_FAILURE() << failure.toStdString();
  if (!qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_CLASSES") || !qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_EVENTS") ||
      !qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_GESTURES"))
    return;
  EXPECT_EQ(classes, QStringList{QStringLiteral("TKitStringGrid")});
  std::cout << "[ lifetime ] printing events swept: " << swept.join(QStringLiteral(", ")).toStdString() << std::endl;
  for (const QString& e : PrintEvents())
    EXPECT_TRUE(swept.contains(QStringLiteral("TKitStringGrid.") + e)) << e.toStdString() << " is swept by no print";
}

}  // namespace
}  // namespace lifetime
