// Branches of the cell painter that only some grids take: hovered and
// pressed header cells, the row indicator, the list-view header, tree lines
// of node rows, the search highlight, the filter glyph and the filter-edit
// row, background pictures and the colours of a disjunct selection; and the
// grid's built-in bitmaps (the filter glyph, the metro check and radio
// glyphs).

#include <algorithm>

#include "foundation/KitMiniHTMLText.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridBiDi.h"
#include "grid/model/KitGridDraw.h"
#include "grid/model/KitGridInternal.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Theme.h"
#include "platform/win32/WinUser.h"

namespace {

// One of the fixed-cell colour sets ("Hover", "Down") as a gradient with its
// border drawn as a frame.
void HeaderSetGradient(TKitStringGrid* Grid, TCanvas* Canvas, const TRect& R, const QString& Set) {
  // Builds each colour name by joining the set and the part, so Set "Hover" with Part "From" looks
  // up "VDXGradientHoverFrom".
  auto colour = [&](const char* Part) { return Grid->VDXGradientColor(QStringLiteral("VDXGradient") + Set + QLatin1String(Part)); };
  FillMirrorGradientRect(Canvas, R, colour("From"), true, false, colour("Border"), true, colour("MirrorTo"),
                         colour("MirrorFrom"), colour("To"));
}

}  // namespace

// ---------------------------------------------------------------------------
// Headers

bool TKitStringGrid::IsFixedHoverCell(int ACol, int ARow) {
  // The mode in FHoverFixedCells gives the default answer, which OnIsFixedHoverCell may then
  // override. hfNone returns before the handler is asked. For example, with one fixed row,
  // hfFixedRows and cell (3, 0), inFixedRow makes the default true.
  bool result = false;
  const bool inFixedCol = ACol < RawFixedCols();
  const bool inFixedRow = ARow < RawFixedRows();
  switch (FHoverFixedCells) {
    case hfNone: return false;
    case hfAll: result = inFixedCol || inFixedRow; break;
    case hfFixedColumns: result = inFixedCol; break;
    case hfFixedRows: result = inFixedRow; break;
  }
  if (OnIsFixedHoverCell) OnIsFixedHoverCell(this, ARow, ACol, result);
  return result;
}

bool TKitStringGrid::CanShowFixedDropDown(int ACol) {
  // Every column may show the drop-down unless OnCanShowFixedDropDown turns the answer to false.
  bool result = true;
  if (OnCanShowFixedDropDown) OnCanShowFixedDropDown(this, ACol, result);
  return result;
}

bool TKitStringGrid::PaintHoveredHeader(TCellPaintContext& Ctx) {
  // Returns true when this method painted the header, or when the grid was freed. Returns false to
  // let the caller paint the cell the usual way.
  if (FHoverFixedCells == hfNone || FDesignTime) return false;
  const int c = Ctx.DisplCol;
  const bool moving = GridState() == gsColMoving;
  // While a column is being moved, every row of the moved column counts as hovered. Otherwise only
  // the exact cell stored in FHoverFixedCell counts.
  const bool hovered = moving ? FMovedColumn == c : (FHoverFixedCell.X == c && FHoverFixedCell.Y == Ctx.Row);
  if (!hovered) return false;
  // The program's answers (whether the cell shows hovering, whether it
  // shows a drop-down button) may free the grid: the painting ends there
  // (the caller asks too).
  const TComponentGuard alive(this);
  const bool hoverCell = IsFixedHoverCell(c, Ctx.Row);
  if (!alive) return true;
  if (!hoverCell) return false;
  TCanvas* canvas = Ctx.Canvas;
  TRect& r = Ctx.Rect;
  // r refers into Ctx. The added bottom pixel and the later narrowing of the right edge both carry
  // back to the caller.
  r.Bottom += 1;
  const bool held = FMouseDown || moving;
  // The handler in CanShowFixedDropDown may free the grid, so alive is checked again right after
  // it.
  const bool dropDown = FControlLook->FixedDropDownButton() && CanShowFixedDropDown(c);
  if (!alive) return true;
  const QString hover = QStringLiteral("Hover");
  const QString down = QStringLiteral("Down");
  // While the mouse is held, the cell without a drop-down takes the "Down" set. With a drop-down,
  // FFixedDropDownPressed chooses which part looks pressed: the button strip or the rest of the
  // cell.
  if (held) {
    if (dropDown) {
      // The button is the rightmost 16 pixels. A cell from 0 to 100 splits into 0..84 and 84..100.
      const TRect left(r.Left, r.Top, r.Right - 16, r.Bottom);
      const TRect right(r.Right - 16, r.Top, r.Right, r.Bottom);
      HeaderSetGradient(this, canvas, left, FFixedDropDownPressed ? hover : down);
      HeaderSetGradient(this, canvas, right, FFixedDropDownPressed ? down : hover);
    } else {
      HeaderSetGradient(this, canvas, r, down);
    }
  } else {
    HeaderSetGradient(this, canvas, r, hover);
  }
  if (dropDown) {
    const TColor separator = VDXGradientColor(held ? QStringLiteral("VDXGradientDownBorder")
                                                   : QStringLiteral("VDXGradientHoverBorder"));
    // The separator at the strip's left edge is only drawn when the border colour of the current
    // set is not clNone.
    if (separator != clNone) {
      canvas->Pen()->SetColor(separator);
      kitgrid::Line(canvas, r.Right - 16, r.Top, r.Right - 16, r.Bottom);
    }
    // The arrow is placed 8 pixels from the right edge, in the middle of the 16-pixel button
    // strip.
    DrawDropDownArrow(canvas, r.Right - 8, r.Top + 8, clBlack);
    // Narrowing the rectangle keeps the caller's later text drawing out of the button strip.
    r.Right -= 16;
  }
  return true;
}

int TKitStringGrid::PaintRowIndicator(TCellPaintContext& Ctx) {
  // Only the first real column of the current row gets the indicator, and only when fixed columns
  // exist and a bitmap is loaded. The return value is the width used, or 0 when nothing was drawn.
  if (Ctx.RealCol != 0 || Ctx.Row != Row() || RawFixedCols() == 0 || FRowIndicator->Empty()) return 0;
  // When FFixedRowAlways holds and every row is fixed, no indicator is drawn.
  if (FFixedRowAlways && RawFixedRows() >= RowCount()) return 0;
  TRect& r = Ctx.Rect;
  TBitmap* bmp = FRowIndicator.get();
  int y = r.Top;
  // Vertical placement follows FVAlignment. A 20-pixel cell with a 12-pixel bitmap centres at
  // r.Top + 4.
  if (FVAlignment == vtaCenter)
    y = r.Top + (r.Height() - bmp->Height()) / 2;
  else if (FVAlignment == vtaBottom)
    y = r.Bottom - bmp->Height();
  bmp->SetTransparentMode(tmAuto);
  bmp->SetTransparent(true);
  Ctx.Canvas->Draw(r.Left + 2, y, bmp);
  // The caller's rectangle starts after the indicator, so the cell content does not overlap it.
  r.Left += bmp->Width();
  return bmp->Width();
}

void TKitStringGrid::PaintListViewHeader(TCellPaintContext& Ctx) {
  TCanvas* canvas = Ctx.Canvas;
  TRect& r = Ctx.Rect;
  // The themed look needs a window handle, because the cursor position is turned into client
  // coordinates and tested against the live cell rectangle.
  if (IsThemeActive() && HandleAllocated()) {
    r.Bottom += 1;
    if (HTHEME theme = ::OpenThemeData(Handle(), u"header")) {
      POINT pt{0, 0};
      ::GetCursorPos(&pt);
      ::ScreenToClient(Handle(), &pt);
      const TRect cell = CellRect(Ctx.DisplCol, Ctx.Row);
      const bool inside = pt.x >= cell.Left && pt.x < cell.Right && pt.y >= cell.Top && pt.y < cell.Bottom;
      const RECT rc{r.Left, r.Top, r.Right, r.Bottom};
      // Inside the cell, the state passed to the theme depends on FMouseDown. Outside it, a
      // different part and state are drawn.
      if (inside)
        ::DrawThemeBackground(theme, canvas->Handle(), 1, FMouseDown ? 3 : 2, &rc, nullptr);
      else
        ::DrawThemeBackground(theme, canvas->Handle(), 3, 1, &rc, nullptr);
      ::CloseThemeData(theme);
    }
    // The white top line is drawn after the theme background, even when the theme data failed to
    // open.
    canvas->Pen()->SetColor(clWhite);
    kitgrid::Line(canvas, r.Left, r.Top, r.Right, r.Top);
    return;
  }
  // The unthemed header is a button-face rectangle with a white outline.
  canvas->Brush()->SetColor(clBtnFace);
  canvas->Pen()->SetColor(clWhite);
  canvas->Rectangle(r);
}

// ---------------------------------------------------------------------------
// Tree lines

void TKitStringGrid::PaintTreeLines(TCellPaintContext& Ctx) {
  // Lines are drawn only in the node column, below the fixed rows, and only when the tree is
  // shown.
  if (!HasNodes() || Ctx.RealCol != FCellNode->NodeColumn() || Ctx.Row < RawFixedRows() || !FCellNode->ShowTree())
    return;
  TCanvas* canvas = Ctx.Canvas;
  const TRect& r = Ctx.Rect;
  const int row = Ctx.Row;
  canvas->Pen()->SetColor(FCellNode->TreeColor());
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetStyle(psSolid);
  const int step = FCellNode->NodeIndent();
  const int indent = GetNodeIndent(row);
  const int level = GetRowLevel(row);
  const int mid = r.Top + (r.Bottom - r.Top) / 2;
  // x0 is where this row's own connector stands. With Left 0, indent 20 and step 16, x0 = 20 - 8 +
  // 2 = 14.
  const int x0 = r.Left + indent - step / 2 + 2;
  // Rows below the top level get a horizontal stub at mid height. It runs to indent + 4 (24 in the
  // example above), or to the right edge when ShowTreeFull is set.
  if (level > 0) kitgrid::Line(canvas, x0, mid, FCellNode->ShowTreeFull() ? r.Right : r.Left + indent + 4, mid);
  if (indent > 0) {
    // Span type 1 ends the vertical at mid height, closing a branch. Type 2 carries the vertical 4
    // pixels past the rectangle's bottom. Other types draw no vertical here.
    const int type = GetNodeSpanType(row);
    if (type == 1) kitgrid::Line(canvas, x0, r.Top, x0, mid);
    else if (type == 2) kitgrid::Line(canvas, x0, r.Top, x0, r.Bottom + 4);
  }
  const bool lastRow = row >= RowCount() - 1;
  const int nextLevel = lastRow ? 0 : GetRowLevel(row + 1);
  // Each ancestor level gets a vertical one step further left. The loop stops at the cell's left
  // edge: with x0 14 and step 16, i = 1 gives -2 and nothing is drawn.
  for (int i = 1; i <= level; ++i) {
    const int x = x0 - step * i;
    if (x <= r.Left) break;
    kitgrid::Line(canvas, x, r.Top, x, mid);
    if (!lastRow) {
      // When the next row is shallower than this level, the line turns right at mid height instead
      // of continuing down. The last row never continues downward.
      if (nextLevel < level - i && i < level) kitgrid::Line(canvas, x, mid, x + step, mid);
      else kitgrid::Line(canvas, x, mid, x, r.Bottom + 4);
    } else if (i < level) {
      kitgrid::Line(canvas, x, mid, x + step, mid);
    }
  }
  // Later drawing steps expect a black solid pen, so the pen is reset here.
  canvas->Pen()->SetColor(clBlack);
  canvas->Pen()->SetStyle(psSolid);
}

// ---------------------------------------------------------------------------
// Text step branches

QString TKitStringGrid::SearchHighlighted(const TCellPaintContext& Ctx, const QString& Text) {
  // Text comes back unchanged unless the search footer is visible, a panel exists, highlighting is
  // on (or always on) and the search text is not empty.
  if (!FSearchFooter->Visible() || FSearchPanel == nullptr) return Text;
  if (!FSearchPanel->HighLightDown() && !FSearchFooter->AlwaysHighLight()) return Text;
  const QString& search = FSearchPanel->EditText();
  if (search.isEmpty()) return Text;
  // Header and footer rows are skipped. With RowCount 10 and one fixed footer, rows up to 8 can be
  // highlighted.
  if (Ctx.Row < RawFixedRows() || Ctx.Row > RowCount() - FFixedFooters - 1) return Text;
  const int column = FSearchFooter->SearchColumn();
  // SearchColumn -1 means every non-fixed column. The upper bound adds the hidden columns because
  // RealCol counts them: ColCount 8 with 2 hidden and 1 fixed right column allows RealCol up to 8.
  const bool inColumn = column == -1 ? Ctx.RealCol >= RawFixedCols() &&
                                           Ctx.RealCol <= ColCount() + NumHiddenColumns() - FFixedRightCols - 1
                                     : Ctx.RealCol == column;
  if (!inColumn) return Text;
  TMarkTextOptions options;
  if (FSearchFooter->HighLight() == hFullCell) options.Include(mtoWholeText);
  if (FSearchPanel->MatchCase()) options.Include(mtoCaseSensitive);
  // Matches are wrapped with the tag "hi", either as the whole text or only the found parts, as
  // options says.
  return MarkTextInHtml(Text, search, QStringLiteral("hi"), options);
}

void TKitStringGrid::PaintFilterGlyph(TCellPaintContext& Ctx, const TRect& R) {
  // A column with an active filter uses the active glyph.
  TBitmap* glyph = FFilter->HasFilter(Ctx.RealCol) ? FFilterDropDown->GlyphActive() : FFilterDropDown->Glyph();
  TCanvas* canvas = Ctx.Canvas;
  if (glyph == nullptr || glyph->Empty()) {
    // The built-in funnel is loaded once into a function-static bitmap that all grids share.
    static TBitmap builtIn;
    if (builtIn.Empty()) LoadGridBitmap(QStringLiteral("KSGFILT"), &builtIn);
    // Right to left the glyph stands at the cell's left, the right way round.
    TUnmirroredPaint upright(*this, canvas);
    // The built-in glyph fills a 16-pixel strip at the right edge. Its height is the bitmap's
    // height.
    DrawScaledTransparentBitmap(canvas, &builtIn, FixedColor(), 1.0,
                                upright.Rect(TRect(R.Right - 16, R.Top, R.Right, R.Top + builtIn.Height())));
    return;
  }
  TBitmap shown;
  // The format and transparency changes below are made on the local bitmap shown, not on the glyph
  // held by FFilterDropDown.
  shown.Assign(glyph);
  if (shown.PixelFormat() == pf32bit) shown.SetPixelFormat(pf24bit);
  shown.SetTransparentMode(tmAuto);
  shown.SetTransparent(true);
  DrawUpright(*this, canvas, R.Right - shown.Width(), shown.Width(), [&](int x) { canvas->Draw(x, R.Top, &shown); });
}

void TKitStringGrid::ResetDisjunctColours(TCellPaintContext& Ctx, TColor& UrlColor) {
  // Fixed cells, and any cell while the mouse is down, keep the colours already set.
  if (Ctx.Fixed || FMouseDown) return;
  // A cell whose row, or column, lies outside a disjunct selection is repainted with the grid's
  // normal colours rather than selection colours.
  const bool rowOut = FMouseActions->DisjunctRowSelect() && !GetRowSelect(Ctx.SelRow);
  const bool colOut = FMouseActions->DisjunctColSelect() && !GetColSelect(Ctx.DisplCol);
  if (!rowOut && !colOut) return;
  TCanvas* canvas = Ctx.Canvas;
  UrlColor = FURLColor;
  canvas->Brush()->SetColor(Color());
  canvas->Font()->SetColor(Font()->Color());
  const double scale = GetDPIScale();
  // The grid's font height is divided by the DPI scale. Height -16 at scale 1.5 becomes
  // Round(-10.67) = -11. A zero scale keeps the height unchanged.
  canvas->Font()->SetHeight(scale != 0 ? int(Round(Font()->Height() / scale)) : Font()->Height());
  // OnGetCellColor's handler may free the grid (or its form): the caller
  // asks its own guard.
  const TComponentGuard alive(this);
  GetCellColor(Ctx.RealCol, Ctx.Row, Ctx.State, canvas->Brush(), canvas->Font());
  if (!alive) return;
  // Zoom adds points to the size but never goes below 1. For example, size 8 with zoom -9 gives 1.
  if (FZoomFactor != 0) {
    const int size = canvas->Font()->Size() + FZoomFactor;
    canvas->Font()->SetSize(size <= 0 ? 1 : size);
  }
}

void TKitStringGrid::PaintFilterEditType(TCellPaintContext& Ctx, TRect& R, int& Indent, QString& Placeholder) {
  const TFilterType type = FFilter->HasFilterType(Ctx.RealCol);
  // The filter type's ordinal serves as the index into both the image list and the type names.
  // Out-of-range indexes draw no image and leave Placeholder as passed in.
  const int index = int(type);
  if (FFilterImageList != nullptr && index >= 0 && index < FFilterImageList->Count())
    FFilterImageList->Draw(Ctx.Canvas, R.Left, R.Top, index);
  // The room is reserved even when no image was drawn. At scale 1.5 both R.Left and Indent grow by
  // 27.
  const int room = int(Round(18 * GetDPIScale()));
  R.Left += room;
  Indent += room;
  if (index >= 0 && index < FFilterEdit->TypeNames()->Count()) Placeholder = FFilterEdit->TypeNames()->Strings(index);
}

// ---------------------------------------------------------------------------
// Background pictures

void TKitStringGrid::PaintCellBackgroundPicture(TCanvas* Canvas, const TRect& R) {
  TBitmap* bmp = FBackGround->Bitmap();
  if (bmp == nullptr || bmp->Empty()) return;
  // The picture sits at FBackGround's Left/Top in canvas coordinates. Only its overlap with R is
  // copied.
  const TRect picture(FBackGround->Left(), FBackGround->Top(), FBackGround->Left() + bmp->Width(),
                      FBackGround->Top() + bmp->Height());
  const TRect part(std::max(R.Left, picture.Left), std::max(R.Top, picture.Top), std::min(R.Right, picture.Right),
                   std::min(R.Bottom, picture.Bottom));
  if (part.Right <= part.Left || part.Bottom <= part.Top) return;
  // The source is the overlap shifted into bitmap coordinates. A 50x40 picture at (10,10) with R =
  // (0,30,40,60) copies part (10,30,40,50) from source (0,20,30,40).
  const TRect source(part.Left - picture.Left, part.Top - picture.Top, part.Right - picture.Left,
                     part.Bottom - picture.Top);
  Canvas->CopyRect(part, bmp->Canvas(), source);
}

void TKitStringGrid::TileCellBackgroundPicture(TCanvas* Canvas, const TRect& R, int RealCol, int ARow) {
  TBitmap* bmp = FBackGround->Bitmap();
  if (bmp == nullptr || bmp->Empty()) return;
  const int w = bmp->Width();
  const int h = bmp->Height();
  // With bcNormal the tiling starts at the first non-fixed column and row. Otherwise it starts at
  // column and row 0.
  const bool normal = FBackGround->Cells() == bcNormal;
  // The phase: how far into the tiling the cell starts, counted from the
  // first covered column and row.
  long long px = 0, py = 0;
  // Widths are summed by display column up to the cell's display position, in a long long so many
  // wide columns cannot overflow before the modulo.
  for (int c = normal ? RawFixedCols() : 0; c < RealToDisplCol(RealCol); ++c) px += ColWidths(c);
  for (int r = normal ? RawFixedRows() : 0; r < ARow; ++r) py += RowHeights(r);
  // The phase is the remainder within one tile. With w = 32 and px = 70 the phase is 6, so the
  // first copy starts at R.Left - 7.
  const int phaseX = int(px % w);
  const int phaseY = int(py % h);
  // Each copy clipped to the rectangle by copying only its overlapping part.
  TCanvas* source = bmp->Canvas();
  // Copies step by whole tile sizes until they pass the rectangle. Copies that do not reach into R
  // are skipped.
  for (int y = R.Top - 1 - phaseY; y < R.Bottom; y += h)
    for (int x = R.Left - 1 - phaseX; x < R.Right; x += w) {
      const TRect part(std::max(x, R.Left), std::max(y, R.Top), std::min(x + w, R.Right), std::min(y + h, R.Bottom));
      if (part.Right <= part.Left || part.Bottom <= part.Top) continue;
      Canvas->CopyRect(part, source, TRect(part.Left - x, part.Top - y, part.Right - x, part.Bottom - y));
    }
}

// ---------------------------------------------------------------------------
// Built-in bitmaps

bool TKitStringGrid::LoadGridBitmap(const QString& Name, TBitmap* Bitmap) {
  // Names are compared in lower case. A null bitmap or an unknown name returns false without
  // touching the bitmap.
  if (Bitmap == nullptr) return false;
  const QString name = Name.toLower();
  // Drawn on a fuchsia ground (the transparent colour: the bottom-left and
  // top-left pixels stay fuchsia).
  auto start = [Bitmap](int W, int H) {
    Bitmap->SetPixelFormat(pf24bit);
    Bitmap->SetSize(W, H);
    TCanvas* c = Bitmap->Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clFuchsia);
    c->FillRect(TRect(0, 0, W, H));
    return c;
  };
  if (name == u"intli1" || name == u"intli2" || name == u"intli3") {
    // The wheel-click panning origin: a ring with arrow heads for the
    // directions it pans (both, horizontal only, vertical only).
    TCanvas* c = start(32, 32);
    c->Pen()->SetColor(0x404040);
    c->Brush()->SetColor(0xFFFFFF);
    c->Ellipse(TRect(4, 4, 28, 28));
    c->Brush()->SetColor(0x404040);
    c->FillRect(TRect(14, 14, 18, 18));
    // "intli3" drops the horizontal arrows and "intli2" drops the vertical ones. "intli1" keeps
    // both.
    const bool horz = name != u"intli3";
    const bool vert = name != u"intli2";
    if (vert) {
      c->Polygon({TPoint(16, 6), TPoint(12, 11), TPoint(20, 11)});
      c->Polygon({TPoint(16, 26), TPoint(12, 21), TPoint(20, 21)});
    }
    if (horz) {
      c->Polygon({TPoint(6, 16), TPoint(11, 12), TPoint(11, 20)});
      c->Polygon({TPoint(26, 16), TPoint(21, 12), TPoint(21, 20)});
    }
    return true;
  }
  if (name == u"ksgfilt") {
    // A funnel: a wide top narrowing to a stem.
    TCanvas* c = start(16, 16);
    c->Pen()->SetColor(0x404040);
    c->Brush()->SetColor(0x404040);
    c->Polygon({TPoint(3, 4), TPoint(12, 4), TPoint(9, 8), TPoint(9, 12), TPoint(6, 13), TPoint(6, 8)});
    return true;
  }
  // The search panel's glyphs: find next (down) and previous (up) arrows,
  // the close cross (normal, hot, pressed) and the highlighter; the names
  // ending in "d" after the arrow or highlighter are their disabled looks.
  if (name == u"ksgardown" || name == u"ksgardownd" || name == u"ksgarup" || name == u"ksgarupd") {
    const bool down = name.startsWith(QLatin1String("ksgardown"));
    // Names ending in 'd' ("ksgardownd", "ksgarupd") take the grey ink.
    const TColor ink = name.endsWith(u'd') ? TColor(0x9A9A9A) : TColor(0x8C4A10);
    TCanvas* c = start(16, 16);
    c->Pen()->SetColor(ink);
    c->Brush()->SetColor(ink);
    if (down) {
      c->FillRect(TRect(6, 2, 10, 8));
      c->Polygon({TPoint(2, 8), TPoint(13, 8), TPoint(8, 13), TPoint(7, 13)});
    } else {
      c->FillRect(TRect(6, 8, 10, 14));
      c->Polygon({TPoint(2, 7), TPoint(13, 7), TPoint(8, 2), TPoint(7, 2)});
    }
    return true;
  }
  if (name == u"ksgclose" || name == u"ksgcloseh" || name == u"ksgclosed") {
    TCanvas* c = start(14, 14);
    TColor ink = 0x505050;
    // "ksgcloseh" and "ksgclosed" each get their own ground colour. Plain "ksgclose" draws only
    // the dark cross on the fuchsia ground.
    if (name != u"ksgclose") {
      // Hot and pressed: a white cross on a red square.
      const TColor ground = name == u"ksgcloseh" ? TColor(0x3C3CE0) : TColor(0x1E1EA0);
      c->Brush()->SetColor(ground);
      c->Pen()->SetColor(ground);
      c->Rectangle(TRect(1, 1, 13, 13));
      ink = clWhite;
    }
    c->Pen()->SetColor(ink);
    c->Pen()->SetWidth(2);
    c->MoveTo(4, 4);
    c->LineTo(10, 10);
    c->MoveTo(10, 4);
    c->LineTo(4, 10);
    // The pen width goes back to 1 after the 2-pixel cross.
    c->Pen()->SetWidth(1);
    return true;
  }
  if (name == u"ksghi" || name == u"ksghid") {
    // A marker pen's stroke over a line of text.
    const bool off = name == u"ksghid";
    TCanvas* c = start(16, 16);
    c->Brush()->SetColor(off ? TColor(0xD8D8D8) : TColor(0x40F0FF));
    c->Pen()->SetColor(off ? TColor(0xA0A0A0) : TColor(0x2090B0));
    c->Rectangle(TRect(1, 5, 15, 12));
    c->Pen()->SetColor(off ? TColor(0x9A9A9A) : TColor(0x404040));
    c->MoveTo(3, 8);
    c->LineTo(13, 8);
    c->MoveTo(3, 10);
    c->LineTo(10, 10);
    return true;
  }
  const bool check = name == u"metrocheckon" || name == u"metrocheckoff";
  const bool radio = name == u"metroradioon" || name == u"metroradiooff";
  if (!check && !radio) return false;
  // "metrocheckon" and "metroradioon" end in "on". The "off" names do not, so they take the
  // outline-only look.
  const bool on = name.endsWith(QLatin1String("on"));
  // Flat glyphs: a thin dark outline on white, the "on" state filled in the
  // metro accent with a white tick or dot.
  constexpr TColor kOutline = 0x707070;
  constexpr TColor kAccent = 0xD77800;  // BGR of the metro blue
  TCanvas* c = start(16, 16);
  // The check box fills its square in the accent when on. The radio keeps a white disc and adds a
  // smaller accent dot inside.
  if (check) {
    c->Pen()->SetColor(on ? kAccent : kOutline);
    c->Brush()->SetColor(on ? kAccent : clWhite);
    c->Rectangle(TRect(1, 1, 15, 15));
    if (on) {
      c->Pen()->SetColor(clWhite);
      c->Pen()->SetWidth(2);
      c->MoveTo(4, 8);
      c->LineTo(7, 11);
      c->LineTo(12, 5);
      c->Pen()->SetWidth(1);
    }
  } else {
    c->Pen()->SetColor(on ? kAccent : kOutline);
    c->Brush()->SetColor(clWhite);
    c->Ellipse(TRect(1, 1, 15, 15));
    if (on) {
      c->Pen()->SetColor(kAccent);
      c->Brush()->SetColor(kAccent);
      c->Ellipse(TRect(4, 4, 12, 12));
    }
  }
  return true;
}
