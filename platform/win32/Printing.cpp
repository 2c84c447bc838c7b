// Printer device contexts: pages rastered on a QImage with text kept as text,
// handed to a QPrinter page by page.

#include "platform/win32/Printing.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/rtl/LogCategories.h"
#include "platform/win32/GdiInternal.h"
#include "platform/win32/LogCategories.h"

namespace gdi {

// Keeps one printer page per DC and hands it to a QPrinter page by page. CreatePrinterDC builds a
// PrinterPage, opens an image DC over its page image and points the DC's text layer at its run
// list. Between StartDocW and EndDoc a QPainter stays active on the printer. StartPage clears the
// image and the runs. EndPage (or EndDoc on an open page) calls Emit, which scales the image to
// the printer's resolution, draws the collected text runs over it and counts the page. The inDoc
// and inPage flags enforce that order, and any call out of it fails with SP_ERROR.
struct PrinterPage {
  QPrinter* printer = nullptr;
  // Raster resolution of the page image; CreatePrinterDC caps it at the printer's own resolution.
  int dpi = 300;
  QImage page;  // the page's pixels (the DC's surface)
  std::vector<TextLayerRun> text;
  // Exists only from a successful StartDocW until EndDoc or AbortDoc.
  std::unique_ptr<QPainter> painter;  // on the printer while a document runs
  bool inDoc = false;
  bool inPage = false;
  // Pages emitted in the current or last document; StartDocW resets it to zero.
  int pagesOut = 0;
  int jobId = 0;

  // A document still running when the DC goes is aborted and its painter ended.
  ~PrinterPage() {
    if (painter && painter->isActive()) {
      printer->abort();
      painter->end();
    }
  }

  // The printable area in the page's pixels; the image follows it.
  QSize AreaPixels() const {
    // The printable area in inches, taken from the printer's layout at the time of the call, so
    // changes of orientation or paper show up.
    const QRectF r = printer->pageLayout().paintRect(QPageLayout::Inch);
    // Each side is rounded to whole pixels and kept at least 1: a paint rect of 8 x 10.5 inches at
    // 300 dpi gives 2400 x 3150.
    return QSize(std::max(1, int(std::lround(r.width() * dpi))), std::max(1, int(std::lround(r.height() * dpi))));
  }
  void FollowLayout() {
    const QSize sz = AreaPixels();
    // Assigning to page keeps the object's address, which the image DC holds, and allocates new
    // pixels only when the size changes; new pixels are not cleared here.
    if (page.size() != sz) page = QImage(sz, QImage::Format_RGB32);
  }
  void Emit() {
    // The first page is the one begun by QPainter::begin, so a new sheet is requested only before
    // the second and later pages.
    if (pagesOut > 0) printer->newPage();
    QPainter& p = *painter;
    p.save();
    // Maps page pixels to printer pixels: a page at 300 dpi on a 600 dpi printer gives k = 2.
    const double k = double(printer->resolution()) / dpi;
    p.scale(k, k);
    p.drawImage(QPointF(0, 0), page);
    for (const TextLayerRun& run : text) {
      p.save();
      // The clip is set before the run's transform, so it applies in page pixels.
      if (run.clip) p.setClipRegion(*run.clip);
      // Combines the run's transform with the page scale instead of replacing it.
      p.setTransform(run.transform, true);
      p.setFont(run.font);
      p.setPen(run.color);
      // Right-to-left runs are right-aligned in their box; other runs start at their origin point.
      if (run.rtl) {
        p.setLayoutDirection(Qt::RightToLeft);
        p.drawText(run.box, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, run.text);
      } else {
        p.drawText(run.origin, run.text);
      }
      p.restore();
    }
    p.restore();
    // Runs belong to one page only, so the next page starts with none.
    text.clear();
    ++pagesOut;
  }
};

// Answers the page-geometry capabilities from the printer's current layout in page pixels; returns
// false, leaving value unset, for any other index.
bool PrinterDeviceCaps(const DcObject& dc, int index, int& value) {
  const PrinterPage& pp = *dc.printer;
  const QPageLayout layout = pp.printer->pageLayout();
  const QRectF full = layout.fullRect(QPageLayout::Inch);
  const QRectF paint = layout.paintRect(QPageLayout::Inch);
  auto px = [&](double inches) { return int(std::lround(inches * pp.dpi)); };
  switch (index) {
    case TECHNOLOGY: value = DT_RASPRINTER; return true;
    case HORZRES: value = px(paint.width()); return true;
    case VERTRES: value = px(paint.height()); return true;
    // Millimetres of the printable area: 8 inches gives lround(203.2) = 203.
    case HORZSIZE: value = int(std::lround(paint.width() * 25.4)); return true;
    case VERTSIZE: value = int(std::lround(paint.height() * 25.4)); return true;
    case PHYSICALWIDTH: value = px(full.width()); return true;
    case PHYSICALHEIGHT: value = px(full.height()); return true;
    // The printable rect's offset inside the full sheet, i.e. the unprintable margin.
    case PHYSICALOFFSETX: value = px(paint.left()); return true;
    case PHYSICALOFFSETY: value = px(paint.top()); return true;
    default: return false;
  }
}

}  // namespace gdi

using namespace gdi;

namespace {

// Null either for an unknown handle, passed on from GetDc, or for a DC without a printer, which
// also sets ERROR_INVALID_HANDLE.
std::shared_ptr<DcObject> PrinterDc(HDC hdc) {
  auto dc = GetDc(hdc);
  if (dc && !dc->printer) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return dc;
}

// The failure shared by every call made out of document or page order.
int SpoolError() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return SP_ERROR;
}

// Job numbers are shared by all printer DCs in the process and start at 1, so a successful
// StartDocW always answers a number above 0.
std::atomic<int> gNextJob{1};

}  // namespace

HDC CreatePrinterDC(QPrinter* printer, int dpi) {
  if (!printer || dpi <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto pp = std::make_shared<PrinterPage>();
  pp->printer = printer;
  // A printer resolution below 1 counts as 1: asking for 300 dpi on a 150 dpi printer gives 150.
  pp->dpi = std::min(dpi, std::max(1, printer->resolution()));
  pp->FollowLayout();
  pp->page.fill(Qt::white);
  // The DC draws straight into pp->page; the shared PrinterPage is stored on the DC, which keeps
  // the image alive as long as the DC is.
  const HDC hdc = CreateImageDC(&pp->page, pp->dpi);
  if (!hdc) return nullptr;
  auto dc = GetDc(hdc);
  dc->printer = pp;
  // Text drawn on this DC is collected into the page's run list, which Emit writes out over the
  // pixels.
  dc->textLayer = &pp->text;
  return hdc;
}

QPrinter* GetDCPrinter(HDC hdc) {
  auto dc = GetDc(hdc);
  return dc && dc->printer ? dc->printer->printer : nullptr;
}

int StartDocW(HDC hdc, const DOCINFOW* lpdi) {
  auto dc = PrinterDc(hdc);
  if (!dc) return SP_ERROR;
  PrinterPage& pp = *dc->printer;
  if (pp.inDoc) return SpoolError();
  if (lpdi && lpdi->lpszDocName) pp.printer->setDocName(QString::fromUtf16(lpdi->lpszDocName));
  if (lpdi && lpdi->lpszOutput) pp.printer->setOutputFileName(QString::fromUtf16(lpdi->lpszOutput));
  // The printer's layout may have changed since the DC was created.
  pp.FollowLayout();
  pp.painter = std::make_unique<QPainter>();
  // If the printer will not start, the DC stays outside a document, so a later StartDocW can try
  // again.
  if (!pp.painter->begin(pp.printer)) {
    pp.painter.reset();
    qCWarning(lcGdi) << "StartDoc: the printer does not start" << pp.printer->outputFileName();
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return SP_ERROR;
  }
  pp.inDoc = true;
  pp.inPage = false;
  pp.pagesOut = 0;
  pp.text.clear();
  // The job number is taken only once the printer has started, so failed starts use no number.
  pp.jobId = gNextJob++;
  return pp.jobId;
}

int StartPage(HDC hdc) {
  auto dc = PrinterDc(hdc);
  if (!dc) return SP_ERROR;
  PrinterPage& pp = *dc->printer;
  if (!pp.inDoc || pp.inPage) return SpoolError();
  // Follows the layout again so each page can take a new orientation or paper size.
  pp.FollowLayout();
  pp.page.fill(Qt::white);
  pp.text.clear();
  pp.inPage = true;
  return 1;
}

int EndPage(HDC hdc) {
  auto dc = PrinterDc(hdc);
  if (!dc) return SP_ERROR;
  PrinterPage& pp = *dc->printer;
  if (!pp.inDoc || !pp.inPage) return SpoolError();
  pp.Emit();
  pp.inPage = false;
  return 1;
}

int EndDoc(HDC hdc) {
  auto dc = PrinterDc(hdc);
  if (!dc) return SP_ERROR;
  PrinterPage& pp = *dc->printer;
  if (!pp.inDoc) return SpoolError();
  // A page left open is emitted rather than dropped.
  if (pp.inPage) {
    pp.Emit();
    pp.inPage = false;
  }
  // The painter is released and the document closed whether or not ending succeeded; only the
  // return value reports a failure.
  const bool ok = pp.painter->end();
  pp.painter.reset();
  pp.inDoc = false;
  if (!ok) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return SP_ERROR;
  }
  return 1;
}

int AbortDoc(HDC hdc) {
  auto dc = PrinterDc(hdc);
  if (!dc) return SP_ERROR;
  PrinterPage& pp = *dc->printer;
  if (!pp.inDoc) return SpoolError();
  // Qt reports whether the engine dropped the job, which decides below whether the output file is
  // removed.
  const bool dropped = pp.printer->abort();
  pp.painter->end();
  pp.painter.reset();
  // A printer to a file cannot take a begun document back (Qt's PDF engine
  // refuses the abort and ends the file when the painter ends): the file
  // goes, so that half a document never stays behind as a whole one.
  if (!dropped && !pp.printer->outputFileName().isEmpty()) QFile::remove(pp.printer->outputFileName());
  pp.text.clear();
  pp.inDoc = false;
  pp.inPage = false;
  return 1;
}

int GetPrinterDCPageCount(HDC hdc) {
  auto dc = PrinterDc(hdc);
  // Still answers the last document's count after EndDoc, until the next StartDocW resets it.
  return dc ? dc->printer->pagesOut : 0;
}

namespace {
// Shared by every printer query in the process.
std::atomic<int> gOrientationCapability{90};
}  // namespace

void SetPrinterOrientationCapability(int Degrees) { gOrientationCapability = Degrees; }

int DeviceCapabilitiesW(LPCWSTR, LPCWSTR, WORD fwCapability, LPWSTR, const void*) {
  // DC_ORIENTATION is the only capability answered; any other is logged and answers -1.
  if (fwCapability == DC_ORIENTATION) return gOrientationCapability;
  LogNotCovered(lcGdi(), QStringLiteral("DeviceCapabilitiesW capability %1").arg(fwCapability));
  return -1;
}
