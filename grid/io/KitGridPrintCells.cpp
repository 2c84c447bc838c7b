// TKitStringGrid printing: the printed cells (background, text, graphics,
// borders), their size on paper, the header and footer with time, date, page
// number and title, and the measuring helpers shared with the screen.

#include <QFile>
#include <QRegularExpression>
#include <cmath>
#include <numbers>

#include "foundation/KitMiniHTMLEngine.h"
#include "grid/io/KitGridPrintEngine.h"
#include "grid/model/KitGridDraw.h"
#include "grid/model/KitGridInternal.h"
#include "grid/model/KitGridLook.h"
#include "grid/model/KitGridNode.h"
#include "grid/model/KitGridUtils.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Printers.h"
#include "platform/vcl/RichText.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Printing.h"

namespace {

// Draws and measures single cells, their pictures and controls, and each page's header and footer
// for the print engine, along with text helpers shared with the screen. The page loop calls
// PrintCellRect for a row, which calls PrintCell for each printed column, while MeasurePrintCell
// serves the width and height passes. CellText gathers a cell's text from the program and
// classifies it: mini-HTML goes to DrawHtmlDevice in device pixels, rich text to DrawRichText,
// plain text to DrawTextW or TextRect, and graphics to StretchScreenPaint, which paints at screen
// size and stretches the result over paper. Canvas state is saved and restored around each cell.
UINT DrawTextW(HDC h, const QString& t, RECT* rc, UINT flags) {
  // Passes the QString's UTF-16 buffer with its length, so no terminating zero is needed.
  return UINT(::DrawTextW(h, reinterpret_cast<LPCWSTR>(t.utf16()), int(t.size()), rc, flags));
}

// The text's lines as the grid breaks them.
QStringList Lines(const QString& Text, bool Break) {
  // Without breaking, only the first line counts. With breaking, the text is split at CR LF, CR or
  // LF, each taken as one break: "a\r\nb\nc" gives a, b and c, and a trailing break gives an empty
  // last line.
  if (!Break) {
    QString rest = Text, line;
    ExtractFirstLine(rest, false, line);
    return {line};
  }
  QStringList out;
  QString rest = Text;
  while (true) {
    QString line;
    const bool more = rest.contains(u'\r') || rest.contains(u'\n');
    if (!more) {
      out << rest;
      break;
    }
    const int i = int(rest.indexOf(QRegularExpression(QStringLiteral("\r\n|\r|\n"))));
    out << rest.left(i);
    // A CR LF pair is skipped as two characters, a lone CR or LF as one.
    rest = rest.mid(i + (rest.mid(i, 2) == QStringLiteral("\r\n") ? 2 : 1));
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Helpers shared with the screen

QString TKitStringGrid::JoinWithBlank(const QString& a, const QString& b) {
  // Joins with one blank, and leaves the blank out when either side is empty.
  if (a.isEmpty()) return b;
  if (b.isEmpty()) return a;
  return a + u' ' + b;
}

// Sets only Rect's Left and Top, the origin for text turned by Angle degrees, from the cell and A
// to D, the turned block's extents: PrintCell passes the absolute cosine and sine of the angle
// times the line height and times the widest line. Angles up to 90, up to 180, over 270 and the
// rest pick one of four cases.
void TKitStringGrid::AlignAngledTextRect(TRect& Rect, TAlignment HAlign, TVAlignment VAlign, int A, int B, int C, int D,
                                         int Angle) {
  const int Q = Angle <= 90 ? 1 : Angle <= 180 ? 2 : Angle > 270 ? 4 : 3;
  const int L = Rect.Left, T = Rect.Top, R = Rect.Right, Bm = Rect.Bottom;
  int left = L, top = T, g = 0;
  switch (Q) {
    case 1:
      left = HAlign == taLeftJustify ? L : HAlign == taRightJustify ? R - D - C : L + (R - L - C - D) / 2;
      top = VAlign == vtaTop ? T + B : Bm - A;
      g = B;
      break;
    case 2:
      left = HAlign == taLeftJustify ? L + D : HAlign == taRightJustify ? R - C : R - (C + R - L - D) / 2;
      top = VAlign == vtaTop ? T + A + B : Bm;
      g = A + B;
      break;
    case 3:
      left = HAlign == taLeftJustify ? L + C + D : HAlign == taRightJustify ? R : R - (R - L - C - D) / 2;
      top = VAlign == vtaTop ? T + A : Bm - B;
      g = A;
      break;
    default:
      left = HAlign == taLeftJustify ? L + C : HAlign == taRightJustify ? R - D : L + (C + R - L - D) / 2;
      top = VAlign == vtaTop ? T : Bm - A - B;
      g = 0;
      break;
  }
  // Centred, for example 90 degrees in a cell from 0 to 100 with A 0, B 60 and g 60: top = 0 + 60
  // - (60 + 0 + 0 - 100) / 2 = 80.
  if (VAlign == vtaCenter) top = T + g - (B + T + A - Bm) / 2;
  Rect.Left = left;
  Rect.Top = top;
}

int TKitStringGrid::GetPrinterOrientationCapability() {
  return DeviceCapabilitiesW(nullptr, nullptr, DC_ORIENTATION, nullptr, nullptr);
}

// The offset counts twice unless it applies only at the top and left.
int TKitStringGrid::GetTextOffsetHeight() const { return FXYOffsetTopLeftOnly ? FXYOffset.Y : 2 * FXYOffset.Y; }
int TKitStringGrid::GetTextOffsetWidth() const { return FXYOffsetTopLeftOnly ? FXYOffset.X : 2 * FXYOffset.X; }

// The most lines any cell of the row has, read through display columns; 1 when multi-line cells
// are off or the grid has no columns.
int TKitStringGrid::GetMaxLinesInRow(int ARow) {
  if (!FMultilinecells || ColCount() == 0) return 1;
  int n = 1;
  // Display columns, read at their real columns (hidden columns not counted).
  // The texts are the program's answers, whose handlers may free the grid:
  // the count ends there (the caller looks whether the grid lives).
  const TComponentGuard alive(this);
  for (int c = 0; c < ColCount(); ++c) {
    const QString text = Cells(DisplToRealCol(c), ARow);
    if (!alive) return n;
    n = std::max(n, CountLines(text, true));
  }
  return n;
}

// Hands the bitmap to GDI as a 32-bit top-down DIB (negative height), converted to ARGB32 first so
// its rows match that layout; Rect is in the canvas's logical units. An empty bitmap or a missing
// canvas draws nothing.
void TKitStringGrid::StretchBitmapDIB(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap, DWORD Rop) {
  if (!Canvas || !Bitmap || Bitmap->Empty()) return;
  const QImage img = Bitmap->ToImage().convertToFormat(QImage::Format_ARGB32);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = img.width();
  bi.bmiHeader.biHeight = -img.height();
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  StretchDIBits(Canvas->Handle(), Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top, 0, 0,
                img.width(), img.height(), img.constBits(), &bi, DIB_RGB_COLORS, Rop);
}

// ---------------------------------------------------------------------------
// Cells

void TKitGridPrinter::StretchScreenPaint(const TRect& R, TGraphic* Graphic, TColor Ground,
                                         const std::function<void(TCanvas*, const TRect&)>& Paint, int WPx, int HPx) {
  // Pictures and screen painters work in screen pixels: they draw on a
  // bitmap of their own size, which is stretched over the paper rectangle.
  if (WPx <= 0) WPx = Graphic ? Graphic->Width() : kitgrid::RoundEven((R.Right - R.Left) / pixel);
  // Without a given size the bitmap takes the graphic's own size, or R converted to screen pixels:
  // 529 units across at 2.646 units per pixel give 200 pixels.
  if (HPx <= 0) HPx = Graphic ? Graphic->Height() : kitgrid::RoundEven((R.Bottom - R.Top) / pixel);
  if (WPx <= 0 || HPx <= 0 || R.Right <= R.Left || R.Bottom <= R.Top) return;
  TBitmap bmp;
  bmp.SetSize(WPx, HPx);
  // The ground is filled first, so transparent parts of a picture show it on paper.
  bmp.Canvas()->Brush()->SetColor(Ground);
  bmp.Canvas()->FillRect(TRect(0, 0, WPx, HPx));
  if (Graphic) bmp.Canvas()->StretchDraw(TRect(0, 0, WPx, HPx), Graphic);
  if (Paint) Paint(bmp.Canvas(), TRect(0, 0, WPx, HPx));
  TKitStringGrid::StretchBitmapDIB(C, TRect(R.Left, Ly(R.Top), R.Right, Ly(R.Bottom)), &bmp);
}

// Data cells start with no text. Mini-HTML (kind 1) and rich text (kind 2) keep their formatted
// text; other texts take the cell's value for value cells and are masked for password cells.
QString TKitGridPrinter::CellText(int c, int Row, int& Kind) {
  // The cell's text asks the program (its display text, value, password).
  QString text = G.IsDataCell(c, Row) ? QString() : G.GetFormattedCell(c, Row);
  Check();
  Kind = GetCellTextKind(text, G.EnableHTML());
  if (Kind != 1 && Kind != 2) {
    const bool value = G.GetCellType(c, Row) == ctValue;
    Check();
    if (value) text = G.GetCellValue(c, Row);
    Check();
    bool pw = false;
    G.IsPasswordCell(c, Row, pw);
    Check();
    if (pw) MaskText(text, G.PasswordChar());
  }
  return text;
}

// Mini-HTML is drawn in device pixels: the rectangle is turned into device points, the DC switched
// to MM_TEXT with the viewport at 0,0, and font, mapping mode and viewport origin are put back
// afterwards. Cell text also takes the grid's HTML cell settings.
void TKitGridPrinter::DrawHtmlDevice(const TRect& R, const QString& Html, TFont* Font, bool WordWrap, bool CellText) {
  const HDC h = C->Handle();
  POINT pts[2] = {{R.Left, Ly(R.Top)}, {R.Right, Ly(R.Bottom)}};
  LPtoDP(h, pts, 2);
  POINT vp{};
  GetViewportOrgEx(h, &vp);
  const int mode = GetMapMode(h);
  SetMapMode(h, MM_TEXT);
  POINT oldVp{};
  SetViewportOrgEx(h, 0, 0, &oldVp);
  TFont saved;
  saved.Assign(C->Font());
  C->Font()->Assign(Font);
  // Points at the fit scale and the target's dpi: 10 pt at m 1 and 600 dpi give -83 pixels.
  C->Font()->SetHeight(-kitgrid::RoundEven(Font->Size() * m * dpi / 72.0));
  TMiniHtmlDrawParams params;
  params.Printing = true;
  params.PrintFactor = r;
  params.ScaleFactor = r;
  params.WordWrap = WordWrap;
  if (CellText) G.HtmlCellSettings(params);
  TMiniHtmlDrawResult res;
  DrawMiniHtml(C, Html, TRect(pts[0].x, pts[0].y, pts[1].x, pts[1].y), params, res);
  C->Font()->Assign(&saved);
  SetMapMode(h, mode);
  SetViewportOrgEx(h, oldVp.x, oldVp.y, nullptr);
}

void TKitGridPrinter::DrawRichText(const TRect& R, int c, int Row) {
  // The painter of the screen, onto the target: the rich editor lays the
  // cell out as on screen and draws it at the target's resolution (on a
  // printer as text). Text without a font of its own takes the cell's font
  // at its own size; on paper the cell is never drawn as selected.
  TRichEdit* re = G.RichEdit();
  re->SetDefaultFont(FCellFont.get());
  G.CellToRich(c, Row, re);
  Check();
  re->SetWordWrap(G.FWordWrapEx);
  // The rich-text offset is in screen pixels at 96 dpi, scaled to the target: 4 at 600 dpi gives
  // 25.
  const int margin = G.FXYRTFOffset.X * dpi / 96;
  re->PaintTo(C, TRect(R.Left, Ly(R.Top), R.Right, Ly(R.Bottom)), margin, FCellFont->Color());
}

// Size of a display cell on paper in tenths of a millimetre at the current FFontscalefactor;
// OnCustomCellSize may change it at the end.
TPoint TKitGridPrinter::MeasurePrintCell(int ACol, int ARow) {
  const int c = G.DisplToRealCol(ACol);
  int kind = 0;
  QString text = CellText(c, ARow, kind);
  TGridDrawState st;
  TColor to, mir, mirTo;
  TAlignment ha = taLeftJustify;
  TVAlignment va = vtaTop;
  bool ww = false;
  TCellGradientDirection gd{};
  G.GetVisualProperties(ACol, ARow, st, true, false, true, FCellBrush.get(), to, mir, mirTo, FCellFont.get(), ha, va,
                        ww, gd);
  Check();
  G.GetWordWrap(c, ARow, ww);
  Check();
  TPoint size;
  if (kind == 1) {
    // Mini-HTML: measured in device units at the print font's size.
    const int wpx = PS.NoAutoSize() ? kitgrid::RoundEven((G.ColWidths(ACol) + 4) * pixel * dpi / 254.0) : 65535;
    const HDC h = C->Handle();
    const int mode = GetMapMode(h);
    SetMapMode(h, MM_TEXT);
    TFont saved;
    saved.Assign(C->Font());
    C->Font()->Assign(FCellFont.get());
    C->Font()->SetHeight(-kitgrid::RoundEven(FCellFont->Size() * G.FFontscalefactor * dpi / 72.0));
    TMiniHtmlDrawParams params;
    params.WordWrap = PS.NoAutoSize();
    params.ScaleFactor = r;
    G.HtmlCellSettings(params);
    const TSize sz = MeasureMiniHtml(C, text, TRect(0, 0, wpx, 65535), params);
    C->Font()->Assign(&saved);
    SetMapMode(h, mode);
    // Device pixels back to tenths of a millimetre, 254 / dpi each.
    size = TPoint(kitgrid::RoundEven(sz.cx * 254.0 / dpi),
                  std::max(0, kitgrid::RoundEven(sz.cy * 254.0 / dpi) - kitgrid::RoundEven(gap * pixel)));
  } else if (kind == 2) {
    // Rich text: the rich editor's size for the column's screen width, on
    // paper.
    const TSize need = G.MeasureRichText(c, ARow, TRect(0, 0, G.ColWidths(ACol) + 4, 0), true, FCellFont.get());
    Check();
    // The rich editor's screen pixels become tenths of a millimetre through pixel and the font
    // scale.
    size = TPoint(kitgrid::RoundEven(need.cx * pixel * G.FFontscalefactor),
                  kitgrid::RoundEven(need.cy * pixel * G.FFontscalefactor));
  } else {
    SetPrintFont(FCellFont.get(), G.FFontscalefactor);
    TCellGraphic* gr = G.GetCellGraphic(c, ARow);
    Check();
    const bool rotated = gr && gr->CellType() == ctRotated;
    const int angle = rotated ? gr->CellAngle() : 0;
    // GDI takes the orientation in tenths of a degree.
    if (rotated) C->Font()->SetOrientation(angle * 10);
    TPoint gsz;
    // Graphics beside the text add their screen extent, converted to paper, to the width; rotated
    // and empty cells have none.
    if (PS.PrintGraphics() && gr && !rotated && gr->CellType() != ctNone && gr->CellType() != ctEmpty) {
      const TPoint e = G.CalcPrintCellTextExtent(c, ARow, G.ColWidths(ACol), G.RowHeights(ARow), 1.0);
      Check();
      gsz = TPoint(kitgrid::RoundEven(e.X * pixel), kitgrid::RoundEven(e.Y * pixel));
    }
    // An empty cell is measured as one line of "gh", so it still has a line's height.
    if (text.isEmpty()) text = QStringLiteral("gh");
    if (G.URLShow() && !G.URLFull()) StripUrlScheme(text);
    // Measured line by line unless the text wraps inside a screen-sized column.
    if (!ww || !PS.NoAutoSize() || rotated) {
      const QStringList lines = Lines(text, G.Multilinecells() || ww);
      int widest = 0;
      for (const QString& l : lines) widest = std::max(widest, C->TextWidth(l));
      const int lh = TextH(QStringLiteral("gh"));
      int w = widest, hh = int(lines.size()) * lh;
      // The turned block's bounding box: at 30 degrees a block 100 wide and 40 high takes 87 + 20
      // = 107 across and 50 + 35 = 85 down.
      if (rotated) {
        const double a = angle * std::numbers::pi / 180;
        const int rw = std::abs(kitgrid::RoundEven(std::cos(a) * w)) + std::abs(kitgrid::RoundEven(std::sin(a) * hh));
        const int rh =
            std::abs(kitgrid::RoundEven(std::sin(a) * widest)) + std::abs(kitgrid::RoundEven(std::cos(a) * hh));
        w = rw;
        hh = rh;
      }
      size = TPoint(w + gsz.X, hh);
    } else {
      // Wrapped text in a screen-sized column: DT_CALCRECT measures its height at the column's
      // paper width, or at an open width for a cell merged across columns or before any widths
      // exist.
      const bool mergedX = G.CellExt(c, ARow).X > 0;
      RECT rc{0, 0, mergedX ? 65535 : std::max(1, MaxWidths.empty() ? 65535 : MaxWidths[size_t(ACol)]), 0};
      if (rc.right <= 0) rc.right = kitgrid::RoundEven((G.ColWidths(ACol) + 4) * pixel);
      DrawTextW(C->Handle(), text, &rc, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
      size = TPoint(rc.right - rc.left, std::abs(rc.bottom - rc.top));
    }
    if (rotated) C->Font()->SetOrientation(0);
    // The graphic's extent is the least size in both directions.
    size.X = std::max(size.X, gsz.X);
    size.Y = std::max(size.Y, gsz.Y);
  }
  if (G.OnCustomCellSize) G.OnCustomCellSize(&G, C, c, ARow, size, true);
  Check();
  return size;
}

// Lays out one row at y from FromCol to ToCol and returns its step: two gaps, the row height and
// the row spacing. The step is returned on every page and in the counting runs, so y advances the
// same way whether or not anything is drawn. Cells scale by m unless rows keep screen heights, and
// the factor goes back to 1 afterwards.
int TKitGridPrinter::PrintCellRect(int y, int FromCol, int ToCol, int Row) {
  G.FFontscalefactor = PS.NoAutoSizeRow() ? 1 : m;
  const int step = 2 * gap + RowPrintHeight(Row) + PS.RowSpacing();
  if (Drawing() && PageInRange(p)) {
    for (int B = FromCol; B <= ToCol; ++B)
      if (ColPrinted(B) && MaxWidths[size_t(B)] > 0) PrintCell(y, B, Row, step, FromCol, ToCol);
  }
  G.FFontscalefactor = 1;
  return step;
}

// Draws one display column's cell on a row: a base cell's background, text and graphic over its
// whole merged extent, then its border lines; a cell covered by a merge adds only the merge area's
// outer lines.
void TKitGridPrinter::PrintCell(int y, int B, int Row, int Step, int FromCol, int ToCol) {
  const int c = G.DisplToRealCol(B);
  const TPoint base = G.BaseCell(c, Row);
  // A base cell is the top-left cell of its merge area, or a cell standing alone; only base cells
  // draw content.
  const bool isBase = base.X == c && base.Y == Row;
  const TPoint ext = G.CellExt(base.X, base.Y);
  // 1. Extent.
  int w = 0;
  const int extraCols = isBase ? std::max(0, ext.X) : 0;
  const int extraRows = isBase ? std::max(0, ext.Y) : 0;
  // A base cell spans its own and its extra columns, skipping zero-width ones: widths 400, 300 and
  // 0 with s 20 give 740.
  for (int k = B; k <= B + extraCols && size_t(k) < MaxWidths.size(); ++k)
    if (MaxWidths[size_t(k)] > 0) w += MaxWidths[size_t(k)] + s;
  // The step times the rows spanned: two extra rows with a step of 120 give 360.
  int hgt = Step * (extraRows + 1);
  // Rows kept at screen height span their screen height each, plus gaps and spacing, instead of
  // the measured step.
  if (PS.NoAutoSizeRow() && extraRows > 0)
    hgt = (extraRows + 1) * (kitgrid::RoundEven(G.RowHeights(Row) * pixel) + 2 * gap + PS.RowSpacing() - 4);
  TRect cr(Indents[size_t(B)], y, Indents[size_t(B)] + w, y + hgt);
  // 2. Borders.
  TCellBorders flags;
  // Default lines per border style; GetCellPrintBorder may change both the lines and the pen for
  // this cell.
  switch (PS.Borders()) {
    case TPrintBorders::pbSingle:
    case TPrintBorders::pbDouble: flags = TCellBorders{cbTop, cbLeft, cbRight, cbBottom}; break;
    case TPrintBorders::pbHorizontal:
    case TPrintBorders::pbAroundHorizontal: flags = TCellBorders{cbTop, cbBottom}; break;
    case TPrintBorders::pbVertical:
    case TPrintBorders::pbAroundVertical: flags = TCellBorders{cbLeft, cbRight}; break;
    default: break;
  }
  TPen pen;
  pen.SetWidth(1);
  pen.SetColor(PS.BorderColor());
  G.GetCellPrintBorder(c, Row, &pen, flags);
  Check();

  TCanvas* cv = C;
  const HDC h = cv->Handle();
  // 3. A base cell's content.
  if (isBase) {
    TGridDrawState st;
    TColor to = clNone, mir, mirTo;
    TAlignment ha = taLeftJustify;
    TVAlignment va = vtaTop;
    bool ww = false;
    TCellGradientDirection gd{};
    G.GetVisualProperties(B, Row, st, true, false, true, FCellBrush.get(), to, mir, mirTo, FCellFont.get(), ha, va, ww,
                          gd);
    Check();
    G.GetWordWrap(c, Row, ww);
    Check();
    TFont savedFont;
    savedFont.Assign(cv->Font());
    TBrush savedBrush;
    savedBrush.Assign(cv->Brush());
    // Text is drawn in the cell font at this row's scale.
    SetPrintFont(FCellFont.get(), G.FFontscalefactor);
    int kind = 0;
    QString text = CellText(c, Row, kind);
    // Background: exactly the cell's rectangle, whichever of its lines are
    // printed. Cells on paper touch one another (each starts where the one
    // before ends), so no unprinted strip stays between neighbours; a fill
    // any wider would stand outside the frame around the table and over the
    // line of the cell before.
    const TRect bg = cr;
    // clNone means no fill; an end colour other than the cell's own colour gives a gradient.
    const TColor bc = FCellBrush->Color();
    if (bc != clNone) {
      const TRect lr(bg.Left, Ly(bg.Top), bg.Right, Ly(bg.Bottom));
      if (to != clNone && to != bc) {
        // The page's y axis points up and the gradient runs up the logical
        // axis: the end colour goes first so that the cell's own colour
        // stands at its top on paper.
        FillGradientRect(cv, to, bc, false, lr, 64);
      } else {
        cv->Brush()->SetColor(bc);
        cv->Brush()->SetStyle(bsSolid);
        cv->FillRect(lr);
      }
    }
    G.GetCellAlignment(c, Row, ha, va);
    Check();
    // Line height with spacing, plus an eighth as in RowPrintHeight; used to size turned text and
    // to step multi-line text.
    const int t = TextH(QStringLiteral("gh")) + PS.RowSpacing();
    const int M = t + t / 8;
    TCellGraphic* gr = G.GetCellGraphic(c, Row);
    Check();
    const TCellType kindG = gr ? gr->CellType() : ctEmpty;
    const bool rotated = kindG == ctRotated;
    const int angle = rotated ? gr->CellAngle() : 0;
    TRect tr = cr;  // the text area
    // Graphics that take room beside the text.
    TRect grect;
    // ctNone cells draw no graphic but still reach the graphics step for their comment mark.
    const bool drawGraphic = PS.PrintGraphics() && gr && !rotated && kindG != ctEmpty;
    if (drawGraphic && kindG != ctNone) {
      // The graphic's screen extent for the cell's width and step in screen pixels, converted back
      // to paper through pixel.
      const TPoint e =
          G.CalcPrintCellTextExtent(c, Row, kitgrid::RoundEven(w / pixel), kitgrid::RoundEven(Step / pixel), 1.0);
      Check();
      const int gw = kitgrid::RoundEven(e.X * pixel), gh = kitgrid::RoundEven(e.Y * pixel);
      TCellHAlign hal = gr->CellHAlign();
      // Check boxes and radio buttons without text follow the cell's own alignment.
      if ((kindG == ctCheckBox || kindG == ctDataCheckBox || kindG == ctRadioButton) && text.isEmpty()) {
        if (ha == taRightJustify) hal = haRight;
        if (ha == taCenter) hal = haCenter;
      }
      int gx = cr.Left + kitgrid::RoundEven(pixel);
      // Right-hand graphics narrow the text area from the right and left-hand ones push it right;
      // centred and full-width ones leave it as it is.
      switch (hal) {
        case haRight:
        case haAfterText:
          gx = cr.Right - gw - kitgrid::RoundEven(pixel);
          tr.Right = gx;
          break;
        case haCenter: gx = cr.Left + (cr.Right - cr.Left - gw) / 2; break;
        case haFull: gx = cr.Left; break;
        default: tr.Left = gx + gw; break;
      }
      int gyy = cr.Top + gap;
      switch (gr->CellVAlign()) {
        case vaBottom:
        case vaUnderText: gyy = cr.Bottom - gh - gap; break;
        case vaCenter: gyy = cr.Top + (cr.Bottom - cr.Top - gh) / 2; break;
        default: break;
      }
      grect = TRect(gx, gyy, hal == haFull ? cr.Right : gx + gw, gyy + gh);
    }
    // Text is drawn without a background, so the fill above shows through.
    cv->Brush()->SetStyle(bsClear);
    SetBkMode(h, TRANSPARENT);
    SetTextColor(h, COLORREF(ColorToRGB(FCellFont->Color())));
    const UINT hflag = ha == taRightJustify ? DT_RIGHT : ha == taCenter ? DT_CENTER : DT_LEFT;
    if (kind == 1) {
      TRect hr = tr;
      // Half a "g" and two pixels' width of padding on the right, and one gap from the top.
      hr.Right -= halfG + kitgrid::RoundEven(2 * pixel);
      hr.Top += gap;
      DrawHtmlDevice(hr, text, FCellFont.get(), ww, true);
    } else if (kind == 2) {
      TRect rr = tr;
      rr.Left += 4;
      rr.Bottom += 40;
      DrawRichText(rr, c, Row);
      Check();
    } else if (!text.isEmpty()) {
      if (G.URLShow() && !G.URLFull()) StripUrlScheme(text);
      if (rotated) {
        // Some printer drivers turn text against the direction asked for;
        // with PrinterDriverFix a printer that does not report the 270
        // degree landscape turn gets the angle the other way round.
        int turn = 10;
        if (FMode == 1 && G.PrinterDriverFix() && G.GetPrinterOrientationCapability() != 270) turn = -10;
        cv->Font()->SetOrientation(angle * turn);
        const QStringList lines = Lines(text, true);
        int widest = 0;
        for (const QString& l : lines) widest = std::max(widest, cv->TextWidth(l));
        const double a = angle * std::numbers::pi / 180;
        // Extents of the turned block for AlignAngledTextRect: A and C from the line height M, B
        // and D from the widest line.
        const int A = std::abs(int(std::trunc(std::cos(a) * M)));
        const int Bv = std::abs(int(std::trunc(std::sin(a) * widest)));
        const int Cv = std::abs(int(std::trunc(std::sin(a) * M)));
        const int D = std::abs(int(std::trunc(std::cos(a) * widest)));
        // The alignment works on the page's downward distances, inside the
        // cell's gaps, so that the turned text stays within its cell.
        TRect ar(tr.Left + halfG, tr.Top + gap, tr.Right - halfG, tr.Bottom - gap);
        TKitStringGrid::AlignAngledTextRect(ar, ha, va, A, Bv, Cv, D, angle);
        const TRect clipR(cr.Left, Ly(cr.Top), cr.Right, Ly(cr.Bottom));
        // Only at exactly 90 degrees are several lines written, each one line height further
        // right; other angles write the first line only. All of them are clipped to the cell.
        const int nLines = angle == 90 ? int(lines.size()) : 1;
        for (int i = 0; i < nLines; ++i)
          cv->TextRect(clipR, ar.Left + i * TextH(QStringLiteral("gh")), Ly(ar.Top), lines[i]);
        cv->Font()->SetOrientation(0);
      } else if (ww && PS.NoAutoSize()) {
        // Wrapped in a screen-sized column: the whole text goes to DrawTextW inside the cell,
        // indented by half a "g" on the aligned side.
        TRect wr = tr;
        // Text running past the page width is cut at the band's right edge.
        if (wr.Right > W) wr.Right = Indents[size_t(bandEnd) + 1];
        wr.Left += 2;
        if (ha == taLeftJustify) wr.Left += halfG;
        if (ha == taRightJustify) wr.Right -= halfG;
        if (ha == taCenter) wr.Left += halfG, wr.Right -= halfG;
        RECT rc{wr.Left, Ly(wr.Top + gap), wr.Right, Ly(wr.Bottom)};
        DrawTextW(h, text, &rc, 0x2850 | hflag);
      } else {
        const QStringList lines = Lines(text, G.Multilinecells() || ww);
        if (lines.size() <= 1 && G.EnhTextSize() && PS.NoAutoSize()) {
          // One line cut with an ellipsis where it does not fit; the text
          // offset is taken as it stands, in tenths of a millimetre.
          RECT rc{tr.Left + G.XYOffset().X, Ly(tr.Top - G.XYOffset().Y), tr.Right, Ly(tr.Bottom)};
          DrawTextW(h, lines.value(0), &rc, 0xA820 | hflag);
        } else if (lines.size() <= 1) {
          TRect sr = tr;
          sr.Left += halfG;
          sr.Right -= halfG;
          sr.Top += gap;
          const UINT vflag = va == vtaCenter ? DT_VCENTER : va == vtaBottom ? DT_BOTTOM : 0;
          RECT rc{sr.Left, Ly(sr.Top), sr.Right, Ly(sr.Bottom)};
          DrawTextW(h, lines.value(0), &rc, 0x2820 | hflag | vflag);
        } else {
          // Lines step without the row spacing; vertical alignment moves the block only in
          // single-row cells: step 300 and three lines of 45, centred, give (300 - 135) / 2 = 82.
          const int lh = M - PS.RowSpacing();
          int o = 0;
          if (extraRows == 0) {
            if (va == vtaCenter) o = (Step - lh * int(lines.size())) / 2;
            if (va == vtaBottom) o = Step - lh * int(lines.size());
          }
          const TRect clipR(cr.Left, Ly(cr.Top), cr.Right, Ly(cr.Bottom));
          int yy = cr.Top + o + gap;
          // Each line is placed by its own width, so the alignment holds line by line.
          for (const QString& l : lines) {
            const int lw = cv->TextWidth(l);
            const int x = ha == taRightJustify ? tr.Right - halfG - lw
                          : ha == taCenter     ? tr.Left + (tr.Right - tr.Left - lw) / 2
                                               : tr.Left + halfG;
            cv->TextRect(clipR, x + G.XYOffset().X, Ly(yy), l);
            yy += lh;
          }
        }
      }
    }
    // Graphics.
    if (drawGraphic) {
      // gl is grect with its vertical edges passed through Ly, for calls that draw on the canvas
      // directly; StretchScreenPaint takes grect as it is.
      const TRect gl(grect.Left, Ly(grect.Top), grect.Right, Ly(grect.Bottom));
      switch (kindG) {
        case ctBitmap:
          if (auto* bmp = dynamic_cast<TGraphic*>(gr->CellBitmap())) StretchScreenPaint(grect, bmp, clWhite, nullptr);
          break;
        case ctCheckBox:
        case ctDataCheckBox:
        case ctVirtCheckBox:
        case ctRowCheckBox:
        case ctRadioButton: {
          // The box is moved by the vertical text offset converted to paper.
          const int lift = kitgrid::RoundEven(G.XYOffset().Y * pixel);
          RECT rc{gl.Left, gl.Top + lift, gl.Right, gl.Bottom + lift};
          // Data check boxes read the cell text: empty, "0" or "false" in any case is unchecked,
          // anything else checked.
          bool checked = gr->CellBoolean() || gr->CellCheckBoxState() == cbChecked;
          if (kindG == ctDataCheckBox) {
            const QString v = G.Cells(c, Row);
            checked =
                !v.isEmpty() && v != QStringLiteral("0") && v.compare(QStringLiteral("false"), Qt::CaseInsensitive);
          }
          UINT state = kindG == ctRadioButton ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
          if (checked) state |= DFCS_CHECKED;
          // A flat control look gives flat boxes on paper too.
          if (G.ControlLook()->ControlStyle() == TControlLook::csFlat) state |= DFCS_FLAT;
          DrawFrameControl(h, &rc, DFC_BUTTON, state);
          break;
        }
        case ctNode: {
          // A 20 x 20 square in the node colour, centred in the graphic's
          // place, with a minus sign and, for a contracted node, the plus
          // sign's bar.
          const int cx = (grect.Left + grect.Right) / 2, cy = (grect.Top + grect.Bottom) / 2;
          TPen savedPen;
          savedPen.Assign(cv->Pen());
          const TColor nodeColor = G.CellNode()->NodeColor();
          cv->Pen()->SetStyle(psSolid);
          cv->Pen()->SetWidth(2);
          cv->Pen()->SetColor(nodeColor);
          cv->Brush()->SetStyle(bsSolid);
          // The fill falls back to white when the node has no colour of its own.
          cv->Brush()->SetColor(G.CellNode()->Color() == clNone ? clWhite : G.CellNode()->Color());
          cv->Rectangle(TRect(cx - 10, Ly(cy - 10), cx + 10, Ly(cy + 10)));
          cv->MoveTo(cx - 6, Ly(cy));
          cv->LineTo(cx + 7, Ly(cy));
          if (gr->CellBoolean()) {
            cv->MoveTo(cx, Ly(cy - 6));
            cv->LineTo(cx, Ly(cy + 7));
          }
          cv->Pen()->Assign(&savedPen);
          cv->Brush()->SetStyle(bsClear);
          break;
        }
        case ctRadio: {
          // The radio group as the screen paints it, at screen size,
          // stretched over the graphic's place; the items' labels may run
          // on to the cell's right edge.
          auto* items = dynamic_cast<TStrings*>(gr->CellBitmap());
          const int count = items ? items->Count() : 0;
          const TControlLook::TControlStyle style = G.ControlLook()->ControlStyle();
          StretchScreenPaint(
              TRect(grect.Left, grect.Top, std::max(grect.Right, cr.Right - kitgrid::RoundEven(pixel)), grect.Bottom),
              nullptr, bc == clNone ? clWhite : bc, [&](TCanvas* bc2, const TRect& r2) {
                bc2->Font()->Assign(FCellFont.get());
                G.DrawRadioButton(bc2, r2, false, 1.0, style, Row, c, false, items, false, gr->CellBoolean(),
                                  gr->CellIndex(), count);
              });
          break;
        }
        case ctImages:
          // Each listed image in turn, side by side or stacked, each at its
          // screen size on paper.
          if (TCustomImageList* il = G.GridImages())
            if (TIntList* list = gr->CellImageList()) {
              const int iw = kitgrid::RoundEven(il->Width() * pixel), ih = kitgrid::RoundEven(il->Height() * pixel);
              int x = grect.Left, yy = grect.Top;
              for (int i = 0; i < list->Count(); ++i) {
                const int idx = list->Items(i);
                if (idx >= 0 && idx < il->Count())
                  StretchScreenPaint(
                      TRect(x, yy, x + iw, yy + ih), nullptr, bc == clNone ? clWhite : bc,
                      [&](TCanvas* bc2, const TRect&) { il->Draw(bc2, 0, 0, idx); }, il->Width(), il->Height());
                // CellBoolean puts the images side by side, otherwise they are stacked; the place
                // advances even for an index outside the list, leaving a blank.
                if (gr->CellBoolean()) x += iw;
                else yy += ih;
              }
            }
          break;
        case ctButton:
        case ctBitButton:
        case ctVirtButton: {
          // A push button drawn at screen size over the graphic's place,
          // its caption written over it as text.
          StretchScreenPaint(grect, nullptr, clBtnFace, [](TCanvas* bc2, const TRect& r2) {
            RECT rc{r2.Left, r2.Top, r2.Right, r2.Bottom};
            DrawFrameControl(bc2->Handle(), &rc, DFC_BUTTON, DFCS_BUTTONPUSH);
          });
          if (!gr->CellText().isEmpty()) {
            SetTextColor(h, COLORREF(ColorToRGB(FCellFont->Color())));
            RECT rc{gl.Left, gl.Top, gl.Right, gl.Bottom};
            DrawTextW(h, gr->CellText(), &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
          }
          break;
        }
        case ctInterface:
          // The object draws itself on a bitmap of its size (the cell's
          // where it names none), stretched over the graphic's place.
          if (auto* cellObject = dynamic_cast<IGridCell*>(gr->CellBitmap())) {
            const int ow = cellObject->GetWidth() > 0 ? cellObject->GetWidth() : G.ColWidths(B);
            const int oh = cellObject->GetHeight() > 0 ? cellObject->GetHeight() : G.RowHeights(Row);
            StretchScreenPaint(
                grect, nullptr, bc == clNone ? clWhite : bc,
                [&](TCanvas* bc2, const TRect& r2) { cellObject->Draw(bc2, r2, &G, false, Row, c); }, ow, oh);
            Check();  // the program's object drew itself
          }
          break;
        case ctShape: {
          // The shape at screen size, moved up by the text offset.
          TRect sr = grect;
          const int lift = kitgrid::RoundEven(G.XYOffset().Y * pixel);
          sr.Top -= lift;
          sr.Bottom -= lift;
          StretchScreenPaint(sr, nullptr, bc == clNone ? clWhite : bc, [&](TCanvas* bc2, const TRect& r2) {
            // The low byte of the angle field picks the shape, and the index field gives the
            // second colour.
            DrawCellShape(bc2, 0, 0, gr->CellBitmapColor(), TColor(gr->CellIndex()), TCellShape(gr->CellAngle() & 0xFF),
                          r2.Bottom - 1, r2.Right - 1);
          });
          break;
        }
        case ctIcon:
          if (auto* icon = dynamic_cast<TGraphic*>(gr->CellIcon())) StretchScreenPaint(grect, icon, clWhite, nullptr);
          break;
        case ctPicture:
          // The picture lies on the cell's gradient (solid without an end
          // colour), laid across when the background is a horizontal one.
          if (auto* pic = dynamic_cast<TPicture*>(gr->CellBitmap()); pic && pic->Graphic()) {
            const TColor from = bc == clNone ? clWhite : bc;
            const TColor till = to == clNone ? from : to;
            const bool across = G.BackGround()->Display() == bdGradientHorz;
            TGraphic* picture = pic->Graphic();
            StretchScreenPaint(grect, nullptr, from, [&](TCanvas* bc2, const TRect& r2) {
              FillGradientRect(bc2, from, till, across, r2, 128);
              bc2->StretchDraw(r2, picture);
            }, picture->Width(), picture->Height());
          }
          break;
        case ctFilePicture:
          // A missing file prints nothing.
          if (auto* fp = dynamic_cast<TFilePicture*>(gr->CellBitmap()); fp && QFile::exists(fp->Filename())) {
            TPicture pic;
            try {
              pic.LoadFromFile(fp->Filename());
            } catch (const Exception&) {
              break;  // an unreadable picture prints nothing
            }
            if (pic.Graphic()) StretchScreenPaint(grect, pic.Graphic(), bc == clNone ? clWhite : bc, nullptr);
          }
          break;
        case ctImageList:
        case ctDataImage:
          if (TCustomImageList* il = G.GridImages()) {
            // Data images take their index from the cell text (0 when it is not a number); the
            // ground is the grid's own canvas brush colour, or white when that is clNone.
            const int idx = kindG == ctDataImage ? G.Cells(c, Row).toInt() : gr->CellIndex();
            TColor ground = G.Canvas() ? G.Canvas()->Brush()->Color() : clWhite;
            if (ground == clNone) ground = clWhite;
            StretchScreenPaint(
                grect, nullptr, ground, [&](TCanvas* bc2, const TRect&) { il->Draw(bc2, 0, 0, idx); }, il->Width(),
                il->Height());
          }
          break;
        case ctProgress: {
          // The screen's bar: the cell's colours (or the event's), its
          // range and format, the look's frame colour and margins.
          const int value = G.Cells(c, Row).toInt();
          TRect pr = grect;
          pr.Top -= kitgrid::RoundEven(2 * pixel);
          pr.Bottom += kitgrid::RoundEven(4 * pixel);
          pr.Right = cr.Right - kitgrid::RoundEven(pixel);
          const int wpx = std::max(1, kitgrid::RoundEven((pr.Right - pr.Left) / pixel));
          const int hpx = std::max(1, kitgrid::RoundEven((pr.Bottom - pr.Top) / pixel));
          // Default text colours invert the bar colours channel by channel unless CellBoolean
          // selects stored ones; GetProgressColor may change all four.
          TColor fg = gr->CellBitmapColor() == clNone ? 0xD77800 : gr->CellBitmapColor();
          TColor bk = gr->CellIconColor();
          TColor fgText = gr->CellBoolean() ? TColor(gr->CellIndex()) : TColor(ColorToRGB(fg) ^ 0xFFFFFF);
          TColor bkText = gr->CellBoolean() ? TColor(gr->CellAngle()) : TColor(ColorToRGB(bk) ^ 0xFFFFFF);
          G.GetProgressColor(c, Row, fg, bk, fgText, bkText);
          Check();
          // Equal minimum and maximum are widened by one so the bar never has an empty range; the
          // divider is at least 1.
          const int minimum = gr->CellErrFrom(), maximum = gr->CellErrLen();
          const int divider = std::max(1, kitgrid::RoundEven(gr->CellValue() == 0 ? 1 : gr->CellValue()));
          TControlLook* look = G.ControlLook();
          StretchScreenPaint(
              pr, nullptr, bc == clNone ? clWhite : bc,
              [&](TCanvas* bc2, const TRect& r2) {
                bc2->Font()->Assign(FCellFont.get());
                // The font is sized for the screen bitmap: points at 96 dpi.
                bc2->Font()->SetHeight(-kitgrid::RoundEven(FCellFont->Size() * 96 / 72.0));
                DrawProgressBar(bc2, r2, fg, false, look->ProgressBorderColor(), gr->CellText(), divider,
                                maximum == minimum ? minimum + 1 : maximum, minimum, look->ProgressMarginY(),
                                look->ProgressMarginX(), value, bkText, bk, fgText);
              },
              wpx, hpx);
          break;
        }
        case ctProgressPie: {
          const int value = G.Cells(c, Row).toInt();
          // Drawn on a square bitmap as tall as the graphic's place in screen pixels.
          const int side = std::max(1, kitgrid::RoundEven((grect.Bottom - grect.Top) / pixel));
          const TColor color = gr->CellBitmapColor() == clNone ? 0xD77800 : gr->CellBitmapColor();
          StretchScreenPaint(
              grect, nullptr, bc == clNone ? clWhite : bc,
              [&](TCanvas* bc2, const TRect& r2) { DrawProgressPie(bc2, r2, color, false, value); }, side, side);
          break;
        }
        case ctNone:
          // A comment shows as a red triangle in the cell's top-right corner, eight screen pixels
          // on a side.
          if (PS.PrintComments() && !gr->CellComment().isEmpty()) {
            const int k = kitgrid::RoundEven(8 * pixel);
            const TColor ob = cv->Brush()->Color();
            const TColor op = cv->Pen()->Color();
            cv->Brush()->SetStyle(bsSolid);
            cv->Brush()->SetColor(clRed);
            cv->Pen()->SetColor(clRed);
            cv->Polygon(
                {TPoint(cr.Right - k, Ly(cr.Top)), TPoint(cr.Right, Ly(cr.Top)), TPoint(cr.Right, Ly(cr.Top + k))});
            cv->Brush()->SetColor(ob);
            cv->Pen()->SetColor(op);
          }
          break;
        default: break;
      }
    }
    // Font and brush go back to what they were before this cell.
    cv->Font()->Assign(&savedFont);
    cv->Brush()->Assign(&savedBrush);
    // Custom drawing in device units.
    if (G.OnCustomCellDraw) {
      // The handler gets device pixels for one row's step in MM_TEXT with the viewport at 0,0 and
      // may draw anything; mode and origin are restored after it.
      POINT pts[2] = {{cr.Left, Ly(cr.Top)}, {cr.Right, Ly(cr.Top + Step)}};
      LPtoDP(h, pts, 2);
      const int mode = GetMapMode(h);
      POINT oldVp{};
      SetMapMode(h, MM_TEXT);
      SetViewportOrgEx(h, 0, 0, &oldVp);
      G.OnCustomCellDraw(&G, cv, c, Row, st, TRect(pts[0].x, pts[0].y, pts[1].x, pts[1].y), true);
      Check();
      SetMapMode(h, mode);
      SetViewportOrgEx(h, oldVp.x, oldVp.y, nullptr);
    }
  }
  // 4. Lines.
  if (!isBase) {
    // A cell covered by a merge draws only the merge area's outer lines, and only where its own
    // column and row touch them.
    const TPoint bext = G.CellExt(base.X, base.Y);
    if (bext.X > 0) flags.Exclude(cbLeft), flags.Exclude(cbRight);
    if (bext.Y > 0) flags.Exclude(cbTop), flags.Exclude(cbBottom);
    // The area's own edges stay.
    if (c == base.X && bext.X > 0) flags.Include(cbLeft);
    if (c == base.X + bext.X && bext.X > 0) flags.Include(cbRight);
    if (Row == base.Y + bext.Y && bext.Y > 0) flags.Include(cbBottom);
    if (Row == base.Y && bext.Y > 0) flags.Include(cbTop);
    // The line rectangle is this column and row alone.
    cr = TRect(Indents[size_t(B)], y, Indents[size_t(B) + 1], y + Step);
    if (bext.X > 0 && c < base.X + bext.X) flags.Exclude(cbRight);
    if (bext.Y > 0 && Row < base.Y + bext.Y) flags.Exclude(cbBottom);
  } else {
    if (extraRows > 0) flags.Exclude(cbBottom), cr.Bottom = y + Step;  // drawn by the covered rows
  }
  // A cell that reaches into the footer offset is cut to one step, with no bottom line.
  if (cr.Bottom > Hp - ftrSz) {
    cr.Bottom = cr.Top + Step;
    flags.Exclude(cbBottom);
  }
  // Lines that would run past the page width end at the band's right edge.
  if (cr.Right > W) cr.Right = Indents[size_t(bandEnd) + 1];
  // Each cell after the band's first starts one pen width further left, so neighbouring lines
  // overlap.
  if (B > FromCol) cr.Left -= pen.Width();
  (void)ToCol;
  TPen saved;
  saved.Assign(cv->Pen());
  cv->Pen()->Assign(&pen);
  if (flags.Contains(cbTop)) cv->MoveTo(cr.Left, Ly(cr.Top)), cv->LineTo(cr.Right, Ly(cr.Top));
  if (flags.Contains(cbLeft)) cv->MoveTo(cr.Left, Ly(cr.Top)), cv->LineTo(cr.Left, Ly(cr.Bottom));
  if (flags.Contains(cbRight)) cv->MoveTo(cr.Right, Ly(cr.Top)), cv->LineTo(cr.Right, Ly(cr.Bottom));
  // One unit past the end because LineTo leaves out its last point.
  if (flags.Contains(cbBottom)) cv->MoveTo(cr.Left, Ly(cr.Bottom)), cv->LineTo(cr.Right + 1, Ly(cr.Bottom));
  cv->Pen()->Assign(&saved);
}

// ---------------------------------------------------------------------------
// Header and footer

QString TKitGridPrinter::PageNumberText() {
  // With several bands the text is page-in-band and band, for example "2-3" for the second page of
  // the third band, with no offsets. Otherwise, with a separator and more than one page, it is
  // page and total, each plus its offset: page 2 of 5 with "/" gives "2/5"; the total is widened
  // to 64 bits before its offset is added. PrintGetPageNum may rewrite the text.
  QString text;
  int num = p + 1;
  if (multiBand) {
    num = pageInBand + 1;
    text = QString::number(pageInBand + 1) + u'-' + QString::number(bandNr + 1);
  } else if (!PS.PageNumSep().isEmpty() && FPageTotal > 1) {
    text = QString::number(p + 1 + PS.PageNumberOffset()) + PS.PageNumSep() +
           QString::number(qint64(FPageTotal) + PS.MaxPagesOffset());
  } else {
    text = QString::number(p + 1 + PS.PageNumberOffset());
  }
  G.PrintGetPageNum(num, bandNr + 1, text);
  Check();
  return text;
}

// Left positions put the new part before the text already there, the others after it, with one
// blank between them.
QString TKitGridPrinter::HeaderPart(int Pos, const QString& Text, const QString& Part) {
  const bool left = Pos == int(TPrintPosition::ppTopLeft) || Pos == int(TPrintPosition::ppBottomLeft);
  return left ? Part + u' ' + Text : Text + u' ' + Part;
}

// Writes the current page's header and footer and returns the extra height the title took at the
// top. Time, date, page number and title are gathered in texts, indexed by their TPrintPosition
// value, and joined in that order when several share a place.
int TKitGridPrinter::PrintHeaderFooter() {
  if (!Drawing() || !PageInRange(p)) return 0;
  using P = TPrintPosition;
  const double savedScale = G.FFontscalefactor;
  G.FFontscalefactor = m;
  QString texts[7];
  // One reading of the clock serves both the time and the date.
  const TDateTime now = Now();
  if (PS.Time() != P::ppNone)
    texts[int(PS.Time())] =
        HeaderPart(int(PS.Time()), texts[int(PS.Time())], FormatDateTime(QStringLiteral("hh:nn"), now));
  if (PS.Date() != P::ppNone)
    texts[int(PS.Date())] = HeaderPart(int(PS.Date()), texts[int(PS.Date())], FormatDateTime(PS.DateFormat(), now));
  if (PS.PageNr() != P::ppNone)
    texts[int(PS.PageNr())] = HeaderPart(int(PS.PageNr()), texts[int(PS.PageNr())],
                                         PS.PagePrefix() + u' ' + PageNumberText() + u' ' + PS.PageSuffix());
  const int tp = int(PS.Title());
  const bool tLeft = PS.Title() == P::ppTopLeft || PS.Title() == P::ppBottomLeft;
  const bool tTop = PS.Title() == P::ppTopLeft || PS.Title() == P::ppTopRight || PS.Title() == P::ppTopCenter;
  // A title made of lines joins its first line to its position's text and turns the rest into
  // extra lines below, leaving out a trailing empty one; a mini-HTML title is drawn whole instead.
  const QStringList titleLines = PS.TitleLines()->Count() > 0 ? PS.TitleLines()->Text().split(u'\n') : QStringList();
  QStringList extraLines;
  bool htmlTitle = false;
  if (PS.Title() != P::ppNone) {
    QString& t = texts[tp];
    if (!PS.TitleText().isEmpty()) {
      // TitleText takes precedence over title lines; at a left position the title comes first.
      if (tLeft) t = t.isEmpty() ? PS.TitleText() : PS.TitleText() + u' ' + t;
      else t = TKitStringGrid::JoinWithBlank(t, PS.TitleText());
    } else if (!titleLines.isEmpty()) {
      if (GetCellTextKind(PS.TitleLines()->Text(), true) == 1) {
        htmlTitle = true;
      } else {
        QString first = titleLines.first();
        first.remove(u'\r');
        t = tLeft ? TKitStringGrid::JoinWithBlank(first, t) : TKitStringGrid::JoinWithBlank(t, first);
        for (int i = 1; i < titleLines.size(); ++i) {
          QString l = titleLines[i];
          l.remove(u'\r');
          if (!l.isEmpty() || i + 1 < titleLines.size()) extraLines << l;
        }
      }
    }
  }
  TFont savedFont;
  savedFont.Assign(C->Font());
  TBrush savedBrush;
  savedBrush.Assign(C->Brush());
  C->Brush()->SetStyle(bsClear);
  const HDC h = C->Handle();
  SetBkMode(h, TRANSPARENT);
  // Left parts start at the left margin, right parts end RightSize plus 20 units from the right
  // edge, and the rest are centred.
  auto xFor = [&](int pos, int width) {
    if (pos == int(P::ppTopLeft) || pos == int(P::ppBottomLeft)) return PS.LeftSize();
    if (pos == int(P::ppTopRight) || pos == int(P::ppBottomRight)) return W - width - PS.RightSize() - 20;
    return (W - width) / 2;
  };
  int result = 0;
  // Header.
  SetPrintFont(PS.HeaderFont(), m);
  SetTextColor(h, COLORREF(ColorToRGB(PS.HeaderFont()->Color())));
  // Every value from ppTopLeft to ppTopCenter is written as a header position, hdrSz below the
  // page top.
  for (int pos = int(P::ppTopLeft); pos <= int(P::ppTopCenter); ++pos)
    if (!texts[pos].isEmpty()) C->TextOut(xFor(pos, C->TextWidth(texts[pos])), Ly(hdrSz), texts[pos]);
  // Extra title lines each follow one header line lower; their total height is returned.
  if (tTop && !extraLines.isEmpty()) {
    int yy = hdrSz;
    for (const QString& l : extraLines) {
      const int lh = TextH(QStringLiteral("gh"));
      yy += lh;
      result += lh;
      C->TextOut(xFor(tp, C->TextWidth(l)), Ly(yy), l);
    }
  }
  if (tTop && htmlTitle) {
    // A mini-HTML title at the top is drawn between the margins below the header offset at its
    // measured height, which replaces the returned height.
    DrawHtmlDevice(TRect(PS.LeftSize(), hdrSz, W - PS.RightSize() - 20, hdrSz + htmlTitleH), PS.TitleLines()->Text(),
                   PS.HeaderFont(), true);
    result = htmlTitleH;
  }
  // Footer.
  SetPrintFont(PS.FooterFont(), m);
  SetTextColor(h, COLORREF(ColorToRGB(PS.FooterFont()->Color())));
  // Title lines at the bottom follow the footer's first line downwards: the
  // block starts as far up as they need (the footer area holds their room)
  // so that the last one ends where a single footer line would.
  const bool bottomLines = !tTop && PS.Title() != P::ppNone && !extraLines.isEmpty();
  const bool bottomHtml = !tTop && PS.Title() != P::ppNone && htmlTitle;
  const int lineH = TextH(QStringLiteral("gh"));
  const int below = bottomLines ? int(extraLines.size()) * lineH : bottomHtml ? std::max(0, htmlTitleH - ftrH) : 0;
  // Example: Hp 2700, ftrH 40, gap 5, ftrSz 100 and two extra lines of 40: fy = 2700 - 145 - 80 =
  // 2475, and the lines stand at 2515 and 2555, where a single footer line would stand.
  const int fy = Hp - (ftrH + gap + ftrSz) - below;
  for (int pos = int(P::ppBottomLeft); pos <= int(P::ppBottomCenter); ++pos)
    if (!texts[pos].isEmpty()) C->TextOut(xFor(pos, C->TextWidth(texts[pos])), Ly(fy), texts[pos]);
  if (bottomLines) {
    int yy = fy;
    for (const QString& l : extraLines) {
      yy += lineH;
      C->TextOut(xFor(tp, C->TextWidth(l)), Ly(yy), l);
    }
  }
  // A mini-HTML title at the bottom starts at the footer line and is at least one footer line
  // high.
  if (bottomHtml)
    DrawHtmlDevice(TRect(PS.LeftSize(), fy, W - PS.RightSize() - 20, fy + std::max(htmlTitleH, ftrH)),
                   PS.TitleLines()->Text(), PS.FooterFont(), true);
  C->Font()->Assign(&savedFont);
  C->Brush()->Assign(&savedBrush);
  // The scale and the canvas font and brush go back to what the page loop had.
  G.FFontscalefactor = savedScale;
  return result;
}
