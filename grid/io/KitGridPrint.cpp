// TKitStringGrid printing: the print and preview operations and the page
// layout of the print engine (columns on paper, fit to page, bands, pages,
// repeated fixed rows and columns, frame lines).

#include <QImage>
#include <cmath>
#include <limits>

#include "foundation/KitMiniHTMLEngine.h"
#include "grid/io/KitGridPrintEngine.h"
#include "grid/model/KitGridInternal.h"
#include "grid/model/KitGridUtils.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Printers.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Printing.h"

namespace {

// Prints, previews or draws a range of the grid's cells. Each public call hands a range to
// PrintRange, PreviewRange or PrintDrawRect, which store it and the target size on the grid
// (FPrintRect, FPrevRect) and run a TKitGridPrinter on a canvas in MM_LOMETRIC, where lengths are
// tenths of a millimetre and y grows upwards. Unless FFastPrint is set, a counting run first lays
// out every page, giving OnPrintStart the page total and filling the row-height cache that the
// drawing run reads. The engine sizes and fits the columns, splits them into bands across the
// page, and walks the rows band by band.
const QString kNoRoom = QStringLiteral("The print margins leave no room on the page");

// Keeps a canvas in MM_LOMETRIC for a scope, with the page's origin at the
// device point origin; restores the mapping as it was.
class TLoMetric {
 public:
  // Saves the DC's map mode and both origins, then puts the window origin at 0,0 and the viewport
  // origin at the given device point, so logical 0,0 is the page's top-left corner there; in
  // MM_LOMETRIC one unit is a tenth of a millimetre and y grows upwards, so points further down
  // the page have negative y.
  TLoMetric(TCanvas* C, QPoint origin = {}) : h_(C->Handle()) {
    mode_ = GetMapMode(h_);
    GetViewportOrgEx(h_, &vp_);
    GetWindowOrgEx(h_, &wo_);
    SetMapMode(h_, MM_LOMETRIC);
    SetWindowOrgEx(h_, 0, 0, nullptr);
    SetViewportOrgEx(h_, origin.x(), origin.y(), nullptr);
  }
  // Puts the saved mode and origins back when the scope ends, on early returns and exceptions
  // alike.
  ~TLoMetric() {
    SetMapMode(h_, mode_);
    SetViewportOrgEx(h_, vp_.x, vp_.y, nullptr);
    SetWindowOrgEx(h_, wo_.x, wo_.y, nullptr);
  }
  // Not copyable: a copy would restore the same saved state a second time.
  TLoMetric(const TLoMetric&) = delete;
  TLoMetric& operator=(const TLoMetric&) = delete;

 private:
  HDC h_;
  int mode_;
  POINT vp_{}, wo_{};
};

// A canvas at the printer's resolution for the counting pass: measuring on
// the printer's own scale makes the count and the printed pages agree.
struct TMeasureCanvas {
  // A 1x1 white image is enough because the canvas only measures text; its DC is made at the given
  // dots per inch, so fonts set in tenths of a millimetre come out at the same device sizes as on
  // paper.
  explicit TMeasureCanvas(int dpi) : image(1, 1, QImage::Format_ARGB32_Premultiplied) {
    image.fill(Qt::white);
    dc = CreateImageDC(&image, dpi);
    canvas.SetHandle(dc);
  }
  // The canvas lets go of the handle before the DC is deleted, so it never holds a deleted one.
  ~TMeasureCanvas() {
    canvas.SetHandle(nullptr);
    DeleteDC(dc);
  }
  QImage image;
  HDC dc = nullptr;
  TCanvas canvas;
};

}  // namespace

// ---------------------------------------------------------------------------
// Operations

void TKitStringGrid::Print() { PrintRange(MakeGridRect(0, 0, ColCount() - 1, RowCount() - 1), false); }
// The selection rectangle itself becomes the range, and every row and column inside it is printed
// (SelectedOnly false).
void TKitStringGrid::PrintSelection() { PrintRange(Selection(), false); }
void TKitStringGrid::PrintRect(const TGridRect& Gridrect) { PrintRange(Gridrect, false); }
// Whole grid with SelectedOnly set: RowPrinted and ColPrinted then leave out whatever the
// selection does not pick, so disjoint row or column picks print as well.
void TKitStringGrid::PrintSelectedRows() { PrintRange(MakeGridRect(0, 0, ColCount() - 1, RowCount() - 1), true); }
void TKitStringGrid::PrintSelectedCols() { PrintRange(MakeGridRect(0, 0, ColCount() - 1, RowCount() - 1), true); }

// Previews draw onto the caller's canvas inside Displayrect, with the same range choices as the
// print calls.
void TKitStringGrid::PrintPreview(TCanvas* Canvas, const TRect& Displayrect) {
  PreviewRange(Canvas, Displayrect, false, MakeGridRect(0, 0, ColCount() - 1, RowCount() - 1));
}
void TKitStringGrid::PrintPreviewRect(TCanvas* Canvas, const TRect& Displayrect, const TGridRect& Gridrect) {
  PreviewRange(Canvas, Displayrect, false, Gridrect);
}
void TKitStringGrid::PrintPreviewSelection(TCanvas* Canvas, const TRect& Displayrect) {
  PreviewRange(Canvas, Displayrect, false, Selection());
}
void TKitStringGrid::PrintPreviewSelectedRows(TCanvas* Canvas, const TRect& Displayrect) {
  PreviewRange(Canvas, Displayrect, true, MakeGridRect(0, 0, ColCount() - 1, RowCount() - 1));
}
void TKitStringGrid::PrintPreviewSelectedCols(TCanvas* Canvas, const TRect& Displayrect) {
  PreviewRange(Canvas, Displayrect, true, MakeGridRect(0, 0, ColCount() - 1, RowCount() - 1));
}
// Draws the whole grid as a single page into DrawRect, with no page count and no export
// notifications.
void TKitStringGrid::PrintDraw(TCanvas* Canvas, const TRect& DrawRect) {
  PrintDrawRect(Canvas, DrawRect, MakeGridRect(0, 0, ColCount() - 1, RowCount() - 1));
}

// Points to a negative font height in tenths of a millimetre (254 per inch, 72 points per inch),
// times the current scale and truncated: 10 pt at scale 1 gives -trunc(35.28) = -35. The negative
// sign asks GDI for the character height rather than the cell height.
int TKitStringGrid::MapFontHeight(double pointsize) const {
  return -int(std::trunc(pointsize * 254.0 / 72.0 * FFontscalefactor));
}
// Inverse of MapFontHeight without the scale, truncated towards zero: 35 gives trunc(9.92) = 9, so
// a round trip can lose a point.
int TKitStringGrid::MapFontSize(int Height) const { return int(std::trunc(Height * 72.0 / 254.0)); }

void TKitStringGrid::PrintRange(const TGridRect& Range, bool SelectedOnly) {
  // The program's handlers run all through (the start, each page, cell and
  // row): one that frees the grid ends the print there, the document it had
  // begun dropped, not ended as if the grid were all on it.
  const TComponentGuard alive(this);
  // The start is announced before anything else; its handler may free the grid, hence the guard
  // test right after it.
  ExportNotification(esExportStart, -1);
  if (!alive) return;
  FPrintRect = Range;
  TPrinter* prn = Printer();
  // Orientation is chosen only while no document is running; a document the program has already
  // begun keeps its own.
  if (!prn->Printing() && !FPrintSettings->UseDefaultOrientation()) prn->SetOrientation(FPrintSettings->Orientation());
  const HDC ph = prn->Handle();
  // At least 1, so the conversions below never divide by zero.
  const int dpiX = std::max(1, GetDeviceCaps(ph, LOGPIXELSX)), dpiY = std::max(1, GetDeviceCaps(ph, LOGPIXELSY));
  // The printable area in tenths of a millimetre, 254 / dpi per device dot: 600 dpi and 4800 dots
  // across give 2032. The engine reads this as the page width and height in modes 1 and 2.
  FPrevRect = TRect(0, 0, kitgrid::RoundEven(254.0 / dpiX * GetDeviceCaps(ph, HORZRES)),
                    kitgrid::RoundEven(254.0 / dpiY * GetDeviceCaps(ph, VERTRES)));
  prn->SetTitle(FPrintSettings->JobName());

  // Off during counting so RowPrintHeight measures each row (and stores it); turned on once the
  // count has filled the cache, so the printing run reuses the same heights and its page breaks
  // fall where the count put them.
  FUseCacheRowHeights = false;
  // With FFastPrint there is no count: the maximum stands for an open end, so FPrintPageTo sets no
  // limit and the engine stops only when rows run out.
  int total = std::numeric_limits<int>::max();
  if (!FFastPrint) {
    TMeasureCanvas mc(dpiX);
    TLoMetric lm(&mc.canvas);
    // Mode 2 measures on the offscreen canvas at the printer's X resolution; the page total is -1
    // because none is known yet.
    TKitGridPrinter counter(*this, &mc.canvas, 2, SelectedOnly, -1);
    total = counter.Run();
    if (!alive) return;
    FUseCacheRowHeights = true;
    // Margins, header or footer left no room: reported as a failure before any document is begun.
    if (counter.NoRoom()) {
      ExportNotification(esExportFail, -1);
      throw EKitGridError(kNoRoom);
    }
  }
  FPrintPageFrom = 1;
  FPrintPageTo = total;
  FPrintNrOfPages = total;
  // The handler may narrow the page range; a zero or reversed range means print nothing, reported
  // as done.
  if (OnPrintStart) {
    OnPrintStart(this, total, FPrintPageFrom, FPrintPageTo);
    if (!alive) return;
    if (FPrintPageFrom == 0 || FPrintPageTo == 0 || FPrintPageTo < FPrintPageFrom) {
      ExportNotification(esExportDone, -1);
      return;
    }
  }
  // For example, three pages counted but the handler asks to start at page 5: no document is
  // started either.
  if (total <= 0 || FPrintPageFrom > total) {
    // Nothing to print (an empty range): no document is started.
    ExportNotification(esExportDone, -1);
    return;
  }

  // Only a document this call begins is ended or aborted here; one the program began stays open
  // for the program.
  const bool begun = !prn->Printing();
  if (begun) prn->BeginDoc();
  try {
    TCanvas* pc = prn->Canvas();
    bool freed = false, finished = false;
    {
      TLoMetric lm(pc);
      const TColor oldBrush = pc->Brush()->Color();
      pc->Brush()->SetColor(clWhite);
      // White-fills the whole printable page; its bottom edge is negative because y grows upwards
      // in MM_LOMETRIC.
      pc->FillRect(TRect(0, 0, FPrevRect.Right, -FPrevRect.Bottom));
      pc->Brush()->SetColor(oldBrush);
      // From here the number of pages on the grid is the last page asked for.
      FPrintNrOfPages = FPrintPageTo;
      // Mode 1 draws on the printer canvas and asks the printer for new pages between pages that
      // are in range.
      TKitGridPrinter printer(*this, pc, 1, SelectedOnly, total);
      printer.Run();
      freed = printer.GridFreed();
      finished = printer.Finished();
      // Only possible without a count (FFastPrint); thrown inside the try so that a begun document
      // is aborted and the failure reported.
      if (!freed && printer.NoRoom()) throw EKitGridError(kNoRoom);
    }
    if (freed) {
      // Freed once every page was out (told it was done): the document
      // ends as it would have. Freed before: half a grid on paper, and the
      // document this print began is dropped (the printer tells
      // Aborted()). One the program began itself is its own to end.
      if (begun && prn->Printing()) {
        if (finished) prn->EndDoc();
        else prn->Abort();
      }
      return;
    }
    if (begun) prn->EndDoc();
  } catch (...) {
    // Any exception, the no-room error included, drops a document this call began; the failure is
    // announced only to a grid that still exists, and the exception then goes on to the caller.
    if (begun && prn->Printing()) prn->Abort();
    if (alive) ExportNotification(esExportFail, -1);
    throw;
  }
  ExportNotification(esExportDone, -1);
}

void TKitStringGrid::PreviewRange(TCanvas* Canvas, const TRect& Displayrect, bool SelectedOnly,
                                  const TGridRect& Range) {
  // A handler that frees the grid ends the preview there.
  const TComponentGuard alive(this);
  ExportNotification(esExportStart, -1);
  if (!alive) return;
  FPrintRect = Range;
  FPrevRect = Displayrect;
  // Closes every exit after this point, returns and exceptions alike: the done notice and the
  // preview flag are reset only while the grid lives, and the flag is tested again because the
  // done handler can free the grid. alive is declared first, so it still exists when this
  // destructor runs; the early return above sends no done notice.
  struct TDone {
    TKitStringGrid* g;
    const TComponentGuard& alive;
    ~TDone() {
      if (!alive) return;
      g->ExportNotification(esExportDone, -1);
      if (alive) g->FIsPrintPreview = false;
    }
  } done{this, alive};
  // Logical 0,0 sits at the display rectangle's top-left corner for both the count and the drawing
  // run.
  TLoMetric lm(Canvas, QPoint(Displayrect.Left, Displayrect.Top));
  FUseCacheRowHeights = false;
  // Without a count the preview reports one page to OnPrintStart, and FPrintNrOfPages keeps its
  // earlier value.
  int total = 1;
  if (!FFastPrint) {
    // Mode 3 counts on the preview canvas itself, with the display rectangle's size as the page
    // size.
    TKitGridPrinter counter(*this, Canvas, 3, SelectedOnly, -1);
    total = counter.Run();
    if (!alive) return;
    FPrintNrOfPages = total;
    FUseCacheRowHeights = true;
  }
  // Set before OnPrintStart, so the flag is already on when the handler runs.
  FIsPrintPreview = true;
  int from = 1, to = total;
  if (OnPrintStart) OnPrintStart(this, total, from, to);
  if (!alive) return;
  // from and to only decide whether anything is drawn; unlike PrintRange's page range they are not
  // stored on the grid.
  if (from > 0 && to > 0 && to >= from) {
    FPrevRect = Displayrect;
    // Mode 0 draws onto the preview canvas, with the counted total used for page numbers.
    TKitGridPrinter printer(*this, Canvas, 0, SelectedOnly, total);
    printer.Run();
  }
}

// One page: the range, rectangle and page numbers are set directly, without export notifications
// or OnPrintStart, and row heights are measured afresh instead of read from the cache.
void TKitStringGrid::PrintDrawRect(TCanvas* Canvas, const TRect& DrawRect, const TGridRect& Gridrect) {
  FPrintRect = Gridrect;
  FPrevRect = DrawRect;
  FPrintPageFrom = FPrintPageTo = 1;
  FPrintNrOfPages = 1;
  FUseCacheRowHeights = false;
  TLoMetric lm(Canvas, QPoint(DrawRect.Left, DrawRect.Top));
  // Mode 1 as in printing: on a printer DC the page size is FPrevRect's right and bottom, on any
  // other canvas its clip box.
  TKitGridPrinter printer(*this, Canvas, 1, false, 1);
  printer.Run();
}

// ---------------------------------------------------------------------------
// The engine: set-up and layout

TKitGridPrinter::TKitGridPrinter(TKitStringGrid& Grid, TCanvas* Canvas, int Mode, bool SelectedOnly, int PageTotal)
    : G(Grid),
      FAlive(&Grid),
      PS(*Grid.PrintSettings()),
      C(Canvas),
      FMode(Mode),
      FSelOnly(SelectedOnly),
      FPageTotal(PageTotal) {
  // The cell font and brush are filled per cell by GetVisualProperties; the saved pen keeps the
  // canvas pen for the whole run so every exit of RunPages can put it back.
  FCellFont = std::make_unique<TFont>();
  FCellBrush = std::make_unique<TBrush>();
  FSavedPen = std::make_unique<TPen>();
}

TKitGridPrinter::~TKitGridPrinter() {
  // Measuring and drawing change the grid's font scale factor; it goes back to 1 for the screen,
  // unless the grid was freed during the run.
  if (FAlive) G.FFontscalefactor = 1;
}

// Finds the cached size of a display cell measured by ColumnWidths, stored row by row over the
// print range: with columns 1 to 3 and rows 2 to 5, cell (2, 4) is at (4 - 2) * 3 + (2 - 1) = 7.
// Cells outside the range, such as repeated fixed rows above it, and an empty cache give nullptr.
TPoint* TKitGridPrinter::Measured(int Col, int Row) {
  const TGridRect& R = G.FPrintRect;
  if (Row < R.Top || Row > R.Bottom || Col < R.Left || Col > R.Right) return nullptr;
  const size_t i = size_t(Row - R.Top) * size_t(R.Right - R.Left + 1) + size_t(Col - R.Left);
  return i < FMeasured.size() ? &FMeasured[i] : nullptr;
}

// Without a selection-only print every row counts; fixed rows may be kept by FixedCellsAlways;
// otherwise a disjoint row pick decides, or else the selection's row span.
bool TKitGridPrinter::RowPrinted(int Row) {
  if (!FSelOnly) return true;
  if (PS.FixedCellsAlways() && Row < G.FixedRows()) return true;
  // Row is a display row: its pick by the pick list's own index.
  if (G.MouseActions()->DisjunctRowSelect()) return G.DisplayRowSelected(Row);
  const TGridRect sel = G.Selection();
  return Row >= sel.Top && Row <= sel.Bottom;
}

bool TKitGridPrinter::ColPrinted(int Col) {
  if (!FSelOnly) return true;
  // With a disjoint row pick the rows are what is chosen, so every column is printed; this test
  // comes before FixedCellsAlways.
  if (G.MouseActions()->DisjunctRowSelect()) return true;
  if (PS.FixedCellsAlways() && Col < G.FixedCols()) return true;
  if (G.MouseActions()->DisjunctColSelect()) return G.ColSelect(Col);
  const TGridRect sel = G.Selection();
  return Col >= sel.Left && Col <= sel.Right;
}

int TKitGridPrinter::TextH(const QString& t) { return C->TextHeight(t); }

// MapFontHeight reads the grid's scale factor, so the factor is swapped for Scale for that call
// only. The canvas font is reassigned only when it differs, while its colour is set every time.
void TKitGridPrinter::SetPrintFont(TFont* Font, double Scale) {
  const double saved = G.FFontscalefactor;
  G.FFontscalefactor = Scale;
  const int h = G.MapFontHeight(Font->Size());
  G.FFontscalefactor = saved;
  TFont* cf = C->Font();
  if (!cf->SameAs(*Font) || cf->Height() != h) {
    cf->Assign(Font);
    cf->SetHeight(h);
  }
  cf->SetColor(Font->Color());
}

// Fills MaxWidths, indexed by display column, in tenths of a millimetre. MaxWidths and Indents get
// two slots beyond the last column because BandEdges writes the band's right edge at End + 1 and
// the fixed columns' edges at c + 1.
void TKitGridPrinter::ColumnWidths() {
  const int all = G.AllColCount();
  MaxWidths.assign(size_t(all) + 2, 0);
  Indents.assign(size_t(all) + 2, 0);
  const TGridRect& R = G.FPrintRect;
  // Screen widths plus 4 pixels, converted by pixel (tenths of a millimetre per screen pixel): 64
  // pixels at 96 dpi give (64 + 4) * 2.6458 = 180. Zero-width columns stay 0 and take no room.
  if (PS.NoAutoSize()) {
    for (int c = R.Left; c <= R.Right; ++c) {
      if (!ColPrinted(c)) continue;
      const int sw = G.ColWidths(c);
      MaxWidths[size_t(c)] = sw < 1 ? 0 : kitgrid::RoundEven((sw + 4) * pixel);
    }
    return;
  }
  auto measureRow = [&](int row) {
    if (!RowPrinted(row)) return;
    for (int c = R.Left; c <= R.Right; ++c) {
      if (!ColPrinted(c)) continue;
      int w;
      if (PS.UseFixedWidth()) {
        w = PS.FixedWidth();
      } else {
        const int rc = G.DisplToRealCol(c);
        const TPoint base = G.BaseCell(rc, row);
        // A cell spanning columns, or covered by one, does not widen its column; only
        // single-column base cells count.
        if (base.X != rc || G.CellExt(rc, row).X > 0) continue;  // merged across columns
        const TPoint sz = MeasurePrintCell(c, row);
        // These sizes are measured at scale 1; RowPrintHeight reuses them only while no fit scale
        // applies.
        if (TPoint* slot = Measured(c, row)) *slot = sz;
        w = sz.X;
      }
      MaxWidths[size_t(c)] = std::max(MaxWidths[size_t(c)], w);
    }
  };
  // -1 marks a cell not measured; RowPrintHeight checks X >= 0 before using an entry.
  FMeasured.assign(size_t(R.Bottom - R.Top + 1) * size_t(R.Right - R.Left + 1), TPoint(-1, -1));
  // Fixed rows above the range are measured too when they are repeated, so the columns also fit
  // the repeated heading.
  if (PS.RepeatFixedRows())
    for (int row = 0; row < std::min(G.FixedRows(), R.Top); ++row) measureRow(row);
  for (int row = R.Top; row <= R.Bottom; ++row) measureRow(row);
}

// Computes the scale m that makes the printed columns fill the width between the margins; only the
// column widths scale, the spacing s stays as it is.
void TKitGridPrinter::Fit() {
  const TGridRect& R = G.FPrintRect;
  m = 1;
  if (PS.FitToPage() == fpNever) return;
  // The spacing of the printed columns only: with selected columns alone
  // the others take no room, and counting their spacing would leave the
  // scale negative (no room) or far too large.
  long long u = 0, total = 0;
  for (int c = R.Left; c <= R.Right; ++c)
    if (ColPrinted(c)) {
      total += MaxWidths[size_t(c)] + s;
      u += s;
    }
  // Every printed width is 0: there is nothing to scale, and the division below would be by zero.
  if (total == u) return;
  // Example: W 2000, margins 100 and 100, widths 500, 600 and 700 with s 40: total 1920, u 120, m
  // = (2000 - 200 - 120) / 1800 = 0.933; fpShrink keeps it, fpGrow sets it back to 1.
  m = double(W - PS.RightSize() - PS.LeftSize() - u) / double(total - u);
  if (PS.FitToPage() == fpShrink && m > 1) m = 1;
  if (PS.FitToPage() == fpGrow && m < 1) m = 1;
  // The handler may change m or refuse the change; a refused scale goes back to 1.
  if (PS.FitToPage() == fpCustom && m != 1 && G.OnFitToPage) {
    bool allow = true;
    G.OnFitToPage(&G, m, allow);
    Check();
    if (!allow) m = 1;
  }
  if (m <= 0) {
    // The margins and spacing alone fill the page.
    FNoRoom = true;
    m = 1;
    return;
  }
  // Widths are truncated after scaling; the header line height scales with them.
  if (m != 1) {
    for (int c = R.Left; c <= R.Right; ++c) MaxWidths[size_t(c)] = int(std::trunc(MaxWidths[size_t(c)] * m));
    hdrH = kitgrid::RoundEven(hdrH * m);
  }
}

// Sets the header room q and footer room f that the page loop keeps free, and the offsets hdrSz
// and ftrSz, scaled by m where the settings ask. A title made of lines (TitleText empty) adds room
// for its lines after the first, or for a mini-HTML title's measured height.
void TKitGridPrinter::Areas(bool FirstOfRun) {
  (void)FirstOfRun;
  using P = TPrintPosition;
  auto top = [](P v) { return v == P::ppTopLeft || v == P::ppTopRight || v == P::ppTopCenter; };
  auto bottom = [](P v) { return v == P::ppBottomLeft || v == P::ppBottomRight || v == P::ppBottomCenter; };
  hdrSz = PS.ScaleHeader() ? kitgrid::RoundEven(PS.HeaderSize() * m) : PS.HeaderSize();
  ftrSz = PS.ScaleFooter() ? kitgrid::RoundEven(PS.FooterSize() * m) : PS.FooterSize();
  const int lines = PS.TitleLines()->Count();
  const bool titleLines = PS.TitleText().isEmpty() && lines > 0;
  if (top(PS.Time()) || top(PS.Date()) || top(PS.PageNr()) || top(PS.Title())) {
    // Something at the top: one gap, one header line and the offset; with nothing at the top only
    // the offset remains.
    q = gap + hdrH + hdrSz;
    if (titleLines && top(PS.Title())) {
      if (htmlTitleH > 0) q += htmlTitleH + hdrSz;
      else q += (lines - 1) * hdrH;
    }
  } else {
    q = hdrSz;
  }
  if (bottom(PS.Time()) || bottom(PS.Date()) || bottom(PS.PageNr()) || bottom(PS.Title())) {
    // Something at the bottom: two gaps and two footer lines plus the offset; otherwise one of
    // each.
    f = 2 * (gap + ftrH) + ftrSz;
    // The title's lines after the first (a mini-HTML title: all it needs
    // beyond one line) stand below the footer's first line.
    if (titleLines && bottom(PS.Title())) f += htmlTitleH > 0 ? std::max(0, htmlTitleH - ftrH) : (lines - 1) * ftrH;
  } else {
    f = gap + ftrH + ftrSz;
  }
}

// Fills Indents with each display column's left edge on paper and the band's right edge at End +
// 1, starting from the left margin (or 0 when centred) plus the centring shift: W 2000 with 1500
// in use gives a shift of 250. Repeated fixed columns take Indents[0] to Indents[FixedCols], and
// the band then starts FixedW further right.
void TKitGridPrinter::BandEdges(int Start, int End, bool Repeat, int FixedW) {
  const int base = PS.Centered() ? 0 : PS.LeftSize();
  // Running sums of printed widths plus spacing: rel[k] is the distance from the band's start to
  // its k-th column.
  std::vector<int> rel(size_t(End - Start) + 2, 0);
  for (int c = Start; c <= End; ++c)
    rel[size_t(c - Start) + 1] = rel[size_t(c - Start)] + (ColPrinted(c) ? MaxWidths[size_t(c)] + s : 0);
  const int used = FixedW + rel.back();
  G.FPrintPageWidth = used;
  const int d = PS.Centered() && used < W ? (W - used) / 2 : 0;
  if (Repeat) {
    int x = 0;
    Indents[0] = base + d;
    for (int c = 0; c < G.FixedCols(); ++c) {
      x += ColPrinted(c) ? MaxWidths[size_t(c)] + s : 0;
      Indents[size_t(c) + 1] = base + d + x;
    }
  } else {
    Indents[0] = base + d;
  }
  // When Start equals FixedCols this rewrites Indents[FixedCols] with the same value the loop
  // above gave it, the fixed columns' total width.
  for (int c = Start; c <= End + 1; ++c) Indents[size_t(c)] = base + d + FixedW + rel[size_t(c - Start)];
}

// Draws the frame around this page's part of the table, from below the title spacing to half a gap
// under the last row, across the band and any repeated fixed columns, and only on pages that are
// drawn. The around styles draw the outer rectangle, the horizontal styles a bottom line, the
// vertical styles a line left of each repeated fixed column.
void TKitGridPrinter::FrameLines(int y, int Start, int End, bool Repeat) {
  if (!Drawing() || !PageInRange(p)) return;
  const TPrintBorders b = PS.Borders();
  const int top = q + kitgrid::RoundEven(PS.TitleSpacing() * m);
  const int bottom = y - gap / 2;
  const int left = Repeat ? Indents[0] : Indents[size_t(Start)];
  const int right = Indents[size_t(End) + 1];
  TCanvas* cv = C;
  if (b == TPrintBorders::pbAround || b == TPrintBorders::pbAroundVertical || b == TPrintBorders::pbAroundHorizontal) {
    cv->MoveTo(left, Ly(top));
    cv->LineTo(right, Ly(top));
    cv->LineTo(right, Ly(bottom));
    cv->LineTo(left, Ly(bottom));
    cv->LineTo(left, Ly(top));
  }
  if (b == TPrintBorders::pbDouble || b == TPrintBorders::pbHorizontal || b == TPrintBorders::pbAroundHorizontal) {
    cv->MoveTo(left, Ly(bottom));
    cv->LineTo(right, Ly(bottom));
  }
  if ((b == TPrintBorders::pbDouble || b == TPrintBorders::pbVertical || b == TPrintBorders::pbAroundVertical) &&
      Repeat) {
    for (int c = 0; c < G.FixedCols(); ++c) {
      cv->MoveTo(Indents[size_t(c)], Ly(top));
      cv->LineTo(Indents[size_t(c)], Ly(bottom));
    }
  }
}

// Runs when a page ends; nothing happens when the next page is outside the asked range.
void TKitGridPrinter::StartNextPage() {
  if (PageInRange(p + 1)) {
    // A new physical page only while printing to a printer DC and only after a page that was
    // printed; the mapping mode is set again after it so the next page is also laid out in tenths
    // of a millimetre.
    if (FMode == 1 && PageInRange(p)) {
      TPrinter* prn = Printer();
      if (prn->Printing() && GetDCPrinter(C->Handle())) {
        prn->NewPage();
        SetMapMode(C->Handle(), MM_LOMETRIC);
      }
    }
    // p is still the zero-based index of the page that ends, so p + 2 is the number of the page
    // that begins.
    if (Drawing() && G.OnPrintPage) G.OnPrintPage(&G, C, p + 2, W, Hp);
    Check();
  }
}

// Height of a display row on paper in tenths of a millimetre, tried in order: the grid's cache
// once a count has filled it, the last row asked for, the screen height, the fixed height, then
// the tallest measured cell.
int TKitGridPrinter::RowPrintHeight(int Row) {
  if (G.FUseCacheRowHeights && Row >= 0 && size_t(Row) < G.FCacheRowHeights.size() &&
      G.FCacheRowHeights[size_t(Row)] >= 0)
    return G.FCacheRowHeights[size_t(Row)];
  if (Row == lastRowAsked) return lastRowHeight;
  // Screen height converted by pixel, plus 4 units.
  if (PS.NoAutoSizeRow()) return kitgrid::RoundEven(G.RowHeights(Row) * pixel) + 4;
  int h;
  if (PS.UseFixedHeight()) {
    h = PS.FixedHeight();
  } else {
    const double saved = G.FFontscalefactor;
    // Cells are measured at the fit scale; sizes kept by ColumnWidths are used only at scale 1,
    // where they were measured.
    G.FFontscalefactor = m;
    int hmax = 0, last = 0;
    const TGridRect& R = G.FPrintRect;
    for (int c = R.Left; c <= R.Right; ++c) {
      if (!ColPrinted(c)) continue;
      const int rc = G.DisplToRealCol(c);
      const TPoint base = G.BaseCell(rc, Row);
      // Cells spanning rows, or covered by one, do not set this row's height.
      if (base.Y != Row || G.CellExt(rc, Row).Y > 0) continue;  // merged across rows
      const TPoint* known = m == 1 ? Measured(c, Row) : nullptr;
      last = known && known->X >= 0 ? known->Y : MeasurePrintCell(c, Row).Y;
      hmax = std::max(hmax, last);
    }
    G.FFontscalefactor = saved;
    if (hmax == 0) hmax = last;
    // An eighth more as room between rows: a tallest cell of 40 gives 45. The handler may then
    // change the height.
    h = hmax + hmax / 8;
    if (G.OnPrintSetRowHeight) G.OnPrintSetRowHeight(&G, Row, h);
    Check();
  }
  lastRowAsked = Row;
  lastRowHeight = h;
  // Stored even while the cache is not read, which is how the counting run fills it for the
  // printing run; new slots hold -1 until they are set.
  if (Row >= 0) {
    if (G.FCacheRowHeights.size() <= size_t(Row)) G.FCacheRowHeights.resize(size_t(Row) + 1, -1);
    G.FCacheRowHeights[size_t(Row)] = h;
  }
  return h;
}

// A handler that freed the grid ends the run with TGridGone, caught here and counted as no pages.
int TKitGridPrinter::Run() {
  try {
    return RunPages();
  } catch (const TGridGone&) {
    // The grid is gone, and the canvas may have gone with its form.
    return 0;
  }
}

// Lays out every page and returns how many there were. FMode 0 draws a preview, 1 draws on a
// printer or other canvas, and 2 and 3 are the counting runs of printing and preview.
int TKitGridPrinter::RunPages() {
  const TGridRect R = G.FPrintRect;
  const HDC h = C->Handle();
  // 1. Pen.
  FSavedPen->Assign(C->Pen());
  // Frame pen: 10 units wide for double borders, 2 otherwise.
  C->Pen()->SetColor(clBlack);
  C->Pen()->SetStyle(PS.BorderStyle());
  C->Pen()->SetWidth(PS.Borders() == TPrintBorders::pbDouble ? 10 : 2);
  // 2. Resolution ratio.
  dpi = std::max(1, GetDeviceCaps(h, LOGPIXELSX));
  // r is the target's dots per inch over the screen's, pixel the tenths of a millimetre in one
  // screen pixel: at 600 dpi with a DPI scale of 1.0, r = 6.25 and pixel = 254 / 96 = 2.646.
  const int screenDpi = std::max(1, int(std::lround(96 * G.GetDPIScale())));
  r = double(dpi) / screenDpi;
  pixel = 254.0 / screenDpi;
  // 3. Fonts and the gap, all measured on the target in the print font.
  G.FFontscalefactor = 1;
  SetPrintFont(PS.HeaderFont(), 1);
  hdrH = TextH(QStringLiteral("gh"));
  SetPrintFont(PS.FooterFont(), 1);
  ftrH = TextH(QStringLiteral("gh"));
  SetPrintFont(PS.Font(), 1);
  gap = TextH(QStringLiteral("gh")) / 8;
  halfG = C->TextWidth(QStringLiteral("g")) / 2;
  // 4. Page size.
  if (FMode == 0 || FMode == 3) {
    // The display rectangle's size in logical units.
    POINT pts[2] = {{0, 0}, {G.FPrevRect.Right - G.FPrevRect.Left, G.FPrevRect.Bottom - G.FPrevRect.Top}};
    // The display rectangle is in device pixels; shifting its corners by the viewport origin that
    // TLoMetric placed at its top-left and converting them gives its width and height in logical
    // units.
    POINT vp{};
    GetViewportOrgEx(h, &vp);
    for (auto& pt : pts) pt.x += vp.x, pt.y += vp.y;
    DPtoLP(h, pts, 2);
    W = std::abs(pts[1].x - pts[0].x);
    Hp = std::abs(pts[1].y - pts[0].y);
    // An inverted display rectangle is no page at all.
    if (G.FPrevRect.Right < G.FPrevRect.Left || G.FPrevRect.Bottom < G.FPrevRect.Top) W = Hp = 0;
  } else if (FMode == 2) {
    // Mode 2: FPrevRect already holds the printable size in tenths of a millimetre from
    // PrintRange.
    W = G.FPrevRect.Right;
    Hp = G.FPrevRect.Bottom;
  } else if (GetDCPrinter(h)) {
    // The printer's printable page, as PrintRange measured it.
    W = G.FPrevRect.Right;
    Hp = G.FPrevRect.Bottom;
  } else {
    // Any other canvas: its clip box, in logical units where the page runs towards negative y.
    RECT clip{};
    GetClipBox(h, &clip);
    // The page runs from the origin right and down (y up: to -height).
    W = std::max(0, int(clip.right));
    Hp = std::max(0, std::max(int(-clip.top), int(-clip.bottom)));
  }
  G.FPrintPageRect = TRect(0, 0, W, Hp);
  const int all = G.AllColCount();
  // Ranges outside the grid or reversed give no pages; the grid still gets zeroed widths and
  // OnPrintDone.
  if (R.Right >= all || R.Bottom >= G.RowCount() || R.Left < 0 || R.Top < 0 || R.Right < R.Left || R.Bottom < R.Top) {
    // An empty or impossible range has no pages.
    MaxWidths.assign(size_t(std::max(all, 0)) + 2, 0);
    Indents = MaxWidths;
    G.FPrintColWidths = MaxWidths;
    G.FPrintColOffsets = Indents;
    G.FPrintBandCount = 0;
    C->Pen()->Assign(FSavedPen.get());
    if (G.OnPrintDone) G.OnPrintDone(&G);
    return 0;
  }
  // 5. Column spacing; 6. widths; 7. fit; 8. column width event.
  s = PS.UseFixedWidth() || PS.NoAutoSize() ? 0 : PS.ColumnSpacing() + 20;
  // The spacing s set just above is added to every printed column from here on; it is 0 with fixed
  // widths or screen widths, otherwise the setting plus 20 units.
  ColumnWidths();
  Fit();
  // After fitting, the handler may change each column's width.
  if (G.OnPrintSetColumnWidth)
    for (int c = R.Left; c <= R.Right; ++c) {
      G.OnPrintSetColumnWidth(&G, c, MaxWidths[size_t(c)]);
      Check();
    }
  // When the range leaves out part of the body, for example starting at row 2 with one fixed row,
  // or ending before the footer rows, each row is announced as a selected row, otherwise as a new
  // row.
  const TGridExportState es =
      R.Top > G.FixedRows() || R.Bottom < G.RowCount() - G.FixedFooters() - 1 ? esExportSelRow : esExportNewRow;

  // A mini-HTML title takes its measured height, in the font of the header
  // or the footer it stands in.
  if (PS.TitleText().isEmpty() && PS.TitleLines()->Count() > 0 && PS.Title() != TPrintPosition::ppNone) {
    const QString t = PS.TitleLines()->Text();
    // A mini-HTML title is measured across the width between the margins, in the header's or
    // footer's font at the fit scale; its height sets the room Areas keeps for it.
    if (GetCellTextKind(t, true) == 1 /* mini-HTML */) {
      const TPrintPosition tp = PS.Title();
      const bool atTop =
          tp == TPrintPosition::ppTopLeft || tp == TPrintPosition::ppTopRight || tp == TPrintPosition::ppTopCenter;
      SetPrintFont(atTop ? PS.HeaderFont() : PS.FooterFont(), m);
      htmlTitleH =
          kitgrid::RoundEven(MeasureMiniHtml(C, t, TRect(0, 0, std::max(1, W - PS.RightSize() - 20), 1000)).cy);
      SetPrintFont(PS.Font(), 1);
    }
  }
  Areas(true);
  // Margins that leave no width, or header and footer rooms that leave no height, end the run with
  // no pages.
  if (W - PS.LeftSize() - PS.RightSize() <= 0 || Hp - q - f <= 0) FNoRoom = true;
  if (FNoRoom) {
    G.FPrintColWidths = MaxWidths;
    G.FPrintColOffsets = Indents;
    G.FPrintBandCount = 0;
    C->Pen()->Assign(FSavedPen.get());
    if (G.OnPrintDone) G.OnPrintDone(&G);
    return 0;
  }

  // Bands, decided up front so that page numbers know whether there are several.
  const int fixedCols = G.FixedCols();
  // Room across for a band: a centred layout measures from the page edge, otherwise from the left
  // margin.
  const int limit = W - PS.RightSize() - (PS.Centered() ? 0 : PS.LeftSize());
  std::vector<std::pair<int, int>> bands;
  // Columns are taken while they fit, but a band always keeps at least its first column even when
  // that alone is too wide. Example: limit 1800 and three columns of 700 with spacing: the first
  // band holds two (1400; a third would reach 2100), the second the last one. Repeated fixed
  // columns count against the limit.
  for (int start = R.Left; start <= R.Right;) {
    const bool repeat =
        fixedCols > 0 && PS.RepeatFixedCols() && (start > R.Left || start >= fixedCols) && start >= fixedCols;
    int fixedW = 0;
    if (repeat)
      for (int c = 0; c < fixedCols; ++c) fixedW += ColPrinted(c) ? MaxWidths[size_t(c)] + s : 0;
    int used = fixedW, end = start;
    for (int c = start; c <= R.Right; ++c) {
      const int add = ColPrinted(c) ? MaxWidths[size_t(c)] + s : 0;
      if (c > start && used + add > limit) break;
      used += add;
      end = c;
    }
    bands.emplace_back(start, end);
    start = end + 1;
  }
  // With more than one band, page numbers switch to the page-and-band form.
  multiBand = bands.size() > 1;
  G.FPrintBandCount = int(bands.size());

  // p counts pages from 0 across all bands; pageInBand restarts with each band.
  p = 0;
  bool cancelled = false;
  for (size_t bi = 0; bi < bands.size() && !cancelled; ++bi) {
    const auto [start, end] = bands[bi];
    bandStart = start;
    bandEnd = end;
    bandNr = int(bi);
    pageInBand = 0;
    repeatCols = fixedCols > 0 && PS.RepeatFixedCols() && start >= fixedCols;
    int fixedW = 0;
    if (repeatCols)
      for (int c = 0; c < fixedCols; ++c) fixedW += ColPrinted(c) ? MaxWidths[size_t(c)] + s : 0;
    BandEdges(start, end, repeatCols, fixedW);
    G.FPrintColStart = start;
    G.FPrintColEnd = end;
    Areas(false);
    // The handler sees the band's first page by its one-based number.
    if (Drawing() && G.OnPrintPage) G.OnPrintPage(&G, C, p + 1, W, Hp);
    Check();

    bool firstOfPage = true, justEnded = false;
    int y = 0;
    for (int row = R.Top; row <= R.Bottom; ++row) {
      // Each row is announced before it is laid out; Check follows, as after every handler.
      G.ExportNotification(es, row);
      Check();
      if (firstOfPage) {
        // The handler may change this page's header and footer room; the values hold until Areas
        // recomputes them at the next page.
        int hq = q, hf = f;
        if (G.OnPrintPageTopBottomSize) G.OnPrintPageTopBottomSize(&G, C, p + 1, hq, hf);
        Check();
        q = hq;
        f = hf;
        y = q;
        PrintHeaderFooter();
        y += kitgrid::RoundEven(PS.TitleSpacing() * m);
        // The fixed rows head every page that does not begin with them.
        if (PS.RepeatFixedRows() && G.FixedRows() > 0 && row >= G.FixedRows()) {
          // Repeated fixed rows head only pages whose first row is not itself a fixed row;
          // repeated fixed columns are drawn beside them without moving y.
          for (int fr = 0; fr < G.FixedRows(); ++fr) {
            if (repeatCols) PrintCellRect(y, 0, fixedCols - 1, fr);
            y += PrintCellRect(y, start, end, fr);
          }
        }
        firstOfPage = false;
      }
      justEnded = false;
      if (RowPrinted(row)) {
        // Fixed columns print at their own indents; only the band's call advances y.
        if (repeatCols) PrintCellRect(y, 0, fixedCols - 1, row);
        y += PrintCellRect(y, start, end, row);
      }
      const bool exhausted = row == R.Bottom;
      // The next row's whole step must fit above the footer.
      const int next =
          row + 1 < G.RowCount() ? 2 * gap + RowPrintHeight(row + 1) + kitgrid::RoundEven(PS.RowSpacing() * 1.0) : 0;
      // The handler can force a page break before the next row.
      bool newPage = false;
      if (G.OnPrintNewPage) G.OnPrintNewPage(&G, row + 1, newPage);
      Check();
      // Full when the next row's step would reach into the footer room: with Hp 2700, f 150 and y
      // 2400, a next step of 200 ends the page.
      const bool full = y + next > Hp - f;
      // Every page end, the last one included, goes through the done and cancel handlers; a cancel
      // is acted on only after the frame is drawn.
      if (exhausted || full || newPage) {
        if (Drawing() && G.OnPrintPageDone) G.OnPrintPageDone(&G, C, row + 1, y, p + 1, W, Hp);
        Check();
        bool cancel = false;
        if (G.OnPrintCancel) G.OnPrintCancel(&G, p + 1, cancel);
        Check();
        if (cancel) cancelled = true;
      }
      // After the last row the page is closed below the loop instead, so a range that ends exactly
      // at a full page starts no empty page.
      if (!exhausted && (full || newPage)) {
        FrameLines(y, start, end, repeatCols);
        justEnded = true;
        if (cancelled) break;
        StartNextPage();
        ++p;
        ++pageInBand;
        Areas(false);
        firstOfPage = true;
        // Without a count, stop laying out a band once its pages pass the
        // last one asked for.
        if (G.FFastPrint && p + 1 > G.FPrintPageTo) break;
      }
    }
    // justEnded is still true only after a break out of the loop, whose page change already
    // happened, so neither the frame nor the page count is repeated.
    if (!justEnded) FrameLines(y, start, end, repeatCols);
    // A cancelled page still counts in the result.
    if (cancelled) {
      ++p;
      break;
    }
    // Each band after the first begins on a page of its own.
    if (bi + 1 < bands.size() && !justEnded) StartNextPage();
    if (!justEnded) ++p;
  }
  // The final widths and edges are left on the grid, where the program can read them.
  G.FPrintColWidths = MaxWidths;
  G.FPrintColOffsets = Indents;
  C->Pen()->Assign(FSavedPen.get());
  G.FFontscalefactor = 1;
  FFinished = true;
  if (G.OnPrintDone) G.OnPrintDone(&G);
  // Pages laid out; in the counting runs this is the total given to OnPrintStart.
  return p;
}
