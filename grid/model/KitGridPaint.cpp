// Painting of the string grid: the per-cell painter in its fixed order
// (styled background, fixed-cell looks, row indicator, modified mark,
// always-visible editor buttons, text, borders, fixed edges, tree lines,
// drawing events, focus rectangle; the less common branches are in
// KitGridPaintParts.cpp), and
// the paint cycle around the cells (the frame of the cell being edited, the
// background beyond the cells, the sizing lines).

#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "grid/interaction/KitGridCellEditors.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridBiDi.h"
#include "grid/model/KitGridDraw.h"
#include "grid/model/KitGridInternal.h"
#include "grid/model/KitGridShadow.h"
#include "grid/model/KitObjAux.h"
#include "platform/vcl/StyleDefinitions.h"
#include "platform/vcl/Themes.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/ScrollBars.h"
#include "platform/win32/Theme.h"

bool TKitStringGrid::StyledClient() {
  return FUseStyleServices && TStyleManager::IsCustomStyleActive() && StyleElements().Contains(seClient);
}

void TKitStringGrid::DrawGridCell(TCanvas* Canvas, int ACol, int ARow, TRect ARect, TGridDrawState AState) {
  if (Canvas == nullptr) return;
  // The cell's questions (its text, its editor, its borders) and the
  // program's painting handlers may free the grid (or its form): the
  // cell's painting ends there.
  const TComponentGuard alive(this);
  TCellPaintContext ctx;
  ctx.Canvas = Canvas;
  ctx.Rect = ARect;
  ctx.State = AState;
  ctx.DisplCol = ACol;
  ctx.Row = ARow;

  // 1, 2.
  if (Ctl3D() == FFlat) SyncCtl3DWithFlat();
  ctx.RealCol = AreaPaintCol(ACol, ARow);
  ctx.SelRow = FMouseActions->DisjunctRowSelect() ? RowSelectIndex(ARow) : ARow;
  ctx.FilterGlyph = ARow == FFilterDropDownRow && BuildFilterList(ctx.RealCol, true, false);
  if (!alive) return;
  // The program's answer, asked once for the cell.
  const bool fixedCell = IsFixed(ACol, ARow);
  if (!alive) return;

  // 3. The cell's own scroll bar; the rest of the cell is left of it.
  if (HasScrollBar(ctx.RealCol, ARow)) ctx.ScrollOffset = PaintCellScrollBar(ctx, ctx.Rect);
  if (!alive) return;

  // 4. The cell's look without the selection (the text step colours it).
  GetVisualProperties(ACol, ARow, ctx.State, false, false, true, Canvas->Brush(), ctx.ColorTo, ctx.MirrorColor,
                      ctx.MirrorColorTo, Canvas->Font(), ctx.HAlign, ctx.VAlign, ctx.WordWrap, ctx.Gradient);
  if (!alive) return;
  ctx.Layout = GetCellGraphicLayout(ctx.RealCol, ARow);
  if (!alive) return;
  ctx.Graphic = ctx.Layout.Graphic;
  // A look without a first colour leaves the cell on its ground (as the base
  // step filled it): the mirror colour, else the fixed colour or the grid's.
  if (Canvas->Brush()->Color() == clNone)
    Canvas->Brush()->SetColor(ctx.MirrorColor != clNone ? ctx.MirrorColor
                              : fixedCell || ACol < RawFixedCols() || ARow < RawFixedRows() ? FixedColor()
                                                                                                       : Color());
  // A selected cell that is not the focused one, without a selection colour.
  if (ctx.State.Contains(gdSelected) && !ctx.State.Contains(gdFocused) && FSelectionColor == clNone)
    Canvas->Brush()->SetColor(clHighlight);
  if (FZoomFactor != 0) {
    const int size = Canvas->Font()->Size() + FZoomFactor;
    // A sum of 0 or less would be no font at all: the smallest is 1 point.
    Canvas->Font()->SetSize(size <= 0 ? 1 : size);
  }
  // The text of the active row reads on the row's colour: a text colour
  // below a contrast of 4.5:1 to it becomes black or white, whichever
  // stands out more (on both ends of a gradient). The row's colour is a
  // system colour the active visual style gives, which can be dark while
  // the cells keep a dark text.
  const bool activeRowCell = ActiveRowShow() && ARow == RawRow() && !fixedCell && ACol >= FixedCols() &&
                             (ACol != RawCol() || !FShowSel || Options().Contains(goRowSelect));
  if (!ctx.State.Contains(gdSelected) && activeRowCell && ActiveRowColor() != clNone) {
    const TColor from = ColorToRGB(ActiveRowColor());
    const TColor to = ActiveRowColorTo() != clNone ? ColorToRGB(ActiveRowColorTo()) : from;
    const TColor text = ColorToRGB(Canvas->Font()->Color());
    auto contrast = [&](TColor c) { return std::min(vclstyles::Contrast(c, from), vclstyles::Contrast(c, to)); };
    if (contrast(text) < 4.5) Canvas->Font()->SetColor(contrast(clBlack) >= contrast(clWhite) ? clBlack : clWhite);
  }
  ctx.SavedBrush = Canvas->Brush()->Color();
  ctx.SavedFont = Canvas->Font()->Color();
  ctx.Fixed = fixedCell || ACol < RawFixedCols() || ARow < RawFixedRows();
  if (ARow == FHoverRowIdx && FHoverRowCells.Contains(hcFixed)) ctx.Fixed = false;

  // 5. The active visual style's background.
  TRect& r = ctx.Rect;
  const bool styled = StyledClient();
  if (styled) {
    TCellProperties* rec = FindCellProperties(ctx.RealCol, ARow);
    const bool ownColour = rec != nullptr && rec->BrushColor() != clNone;
    const bool selected = ctx.State.Contains(gdSelected);
    if (!(ownColour && !selected)) {
      const TCustomStyleServices& style = TStyleManager::ActiveStyle();
      if (ctx.Fixed) {
        const RECT rc{r.Left, r.Top, r.Right + 1, r.Bottom + 2};
        const int saved = ::SaveDC(Canvas->Handle());
        style.DrawElement(Canvas->Handle(), TCustomStyleServices::GetElementDetails(tgFixedCellNormal), rc);
        ::RestoreDC(Canvas->Handle(), saved);
        Canvas->Brush()->SetStyle(bsClear);
        ctx.Themed = true;
      } else if (selected && IsSelectionVisible()) {
        const RECT rc{r.Left - 1, r.Top - 1, r.Right, r.Bottom};
        const int saved = ::SaveDC(Canvas->Handle());
        style.DrawElement(Canvas->Handle(), TCustomStyleServices::GetElementDetails(tgCellSelected), rc);
        ::RestoreDC(Canvas->Handle(), saved);
        Canvas->Brush()->SetStyle(bsClear);
        ctx.Themed = true;
      }
    }
  }
  // Whenever a custom style is active (whether or not the grid takes its
  // colours), a selected cell whose selection is not shown is filled with
  // its own brush.
  if (TStyleManager::IsCustomStyleActive() && ctx.State.Contains(gdSelected) && !IsSelectionVisible()) {
    if (!Options().Contains(goVertLine)) r.Right += 1;
    if (!Options().Contains(goHorzLine)) r.Bottom += 1;
    Canvas->Pen()->SetColor(Canvas->Brush()->Color());
    Canvas->Rectangle(r.Left - 1, r.Top - 1, r.Right, r.Bottom);
    Canvas->Brush()->SetStyle(bsClear);
  }

  // 6. Fixed-cell looks.
  const bool gradientLook =
      FLook == glVDX || FLook == glXP || FLook == glVista || FLook == glWin7 || FLook == glOffice2007;
  const bool hoveredHeader = ctx.Fixed && !ctx.Themed && gradientLook && PaintHoveredHeader(ctx);
  if (!alive) return;
  if (ctx.Fixed && !ctx.Themed && gradientLook && !hoveredHeader) {
    const bool activeHeader = FActiveCellShow && ((ARow == Row() && ACol < RawFixedCols() && RawFixedCols() > 0) ||
                                                  (ACol == Col() && ARow < RawFixedRows() && RawFixedRows() > 0));
    if (activeHeader) {
      FillMirrorGradientRect(Canvas, r, FActiveCellColor, true, false, clNone, true, clNone, clNone,
                             FActiveCellColorTo);
    } else {
      if (FLook != glXP) {
        r.Right -= 1;
        r.Bottom -= 1;
      }
      const int sortColumn = FSortSettings->Column();
      if (sortColumn != -1 && FSortSettings->HeaderColor() != clNone && ACol == sortColumn && ARow < RawFixedRows() &&
          (ACol >= RawFixedCols() || FSortSettings->FixedCols())) {
        FillMirrorGradientRect(Canvas, r, FSortSettings->HeaderColor(), true, false, clNone, true,
                               FSortSettings->HeaderMirrorColorTo(), FSortSettings->HeaderMirrorColor(),
                               FSortSettings->HeaderColorTo());
      } else if (!FFlat) {
        FillMirrorGradientRect(Canvas, r, Canvas->Brush()->Color(), true, true, FLook == glVista ? clWhite : clNone,
                               true, ctx.MirrorColorTo, ctx.MirrorColor, ctx.ColorTo);
      }
    }
  }

  // 7. Row indicator.
  const int indicatorShift = FRowIndicator->Empty() ? 0 : PaintRowIndicator(ctx);
  if (!alive) return;

  // 8. List-view header.
  if (ctx.Fixed && !ctx.Themed && FLook == glListView && !FFlat) PaintListViewHeader(ctx);

  // 9. Modified-row mark.
  if (ACol == 0 && FShowModified->Enabled() && RowModified(DisplToRealRow(ARow))) {
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(FShowModified->Color());
    Canvas->FillRect(TRect(r.Right - 4, r.Top, r.Right, r.Bottom));
    Canvas->Brush()->SetColor(ctx.SavedBrush);
  }

  // 10.
  if (OnCustomCellBkgDraw) OnCustomCellBkgDraw(this, Canvas, ctx.RealCol, ARow, ctx.State, r, false);
  if (!alive) return;

  // 11. Always-visible editor buttons.
  const int savedRight = r.Right;
  if (!ctx.Fixed && (FControlLook->DropDownAlwaysVisible() || FControlLook->SpinButtonsAlwaysVisible())) {
    const double scale = GetDPIScale();
    int kind = FControlLook->FlatButton() ? 2 : (IsThemeActive() ? 0 : 1);
    if (FFlat && FColorTones.Background.BrushColor != clNone) kind = 3;
    bool editable = true;
    IsCellEditable(ctx.RealCol, ARow, editable);
    if (!alive) return;
    const int state = editable ? 0 : 3;
    TEditorType editor = FDefaultEditor;
    GetCellEditorType(ctx.RealCol, ARow, editor);
    if (!alive) return;
    if (FControlLook->DropDownAlwaysVisible()) {
      const bool combo = HasComboBox(ctx.RealCol, ARow, editor);
      if (!alive) return;
      const bool button = !combo && HasEditBtn(ctx.RealCol, ARow, editor);
      if (!alive) return;
      if (combo) {
        DrawDropDownButton(Canvas, this, TRect(r.Left - 2, r.Top - 1, r.Right + 1, r.Bottom), scale, FColorTones,
                           state, kind);
        r.Right -= int(Round(FControlLook->DropDownButtonWidth() * scale));
      } else if (button) {
        DrawCellButton(Canvas, this,
                       TRect(r.Right - FControlLook->DropDownButtonWidth() - 3, r.Top - 1, r.Right - 1, r.Bottom - 1),
                       FEditBtn && !FEditBtn->ButtonCaption().isEmpty() ? FEditBtn->ButtonCaption()
                                                                         : QStringLiteral("..."),
                       FControlLook->ButtonPrefix(), FColorTones, state, kind);
        r.Right -= FControlLook->DropDownButtonWidth();
      }
    }
    const bool spin = FControlLook->SpinButtonsAlwaysVisible() && HasSpinEdit(ctx.RealCol, ARow, editor);
    if (!alive) return;
    if (spin) {
      DrawSpinButtons(Canvas, this, r, scale, FColorTones, state, kind);
      r.Right -= int(Round(16 * scale));
    }
  }

  // 12. Text; an object that paints under its text first.
  auto* cellObject = ctx.Graphic != nullptr && ctx.Graphic->CellType() == ctInterface
                         ? dynamic_cast<IGridCell*>(ctx.Graphic->CellBitmap())
                         : nullptr;
  const bool beforeText = cellObject != nullptr && cellObject->PaintsBeforeText();
  if (beforeText) {
    TRect g(r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1);
    DrawCellGraphic(ctx, g);
    if (!alive) return;
  }
  const bool noText = (FNoImageAndText && ctx.Graphic != nullptr) ||
                      (FNoDefaultDraw && (OnDrawCell || OnCustomCellDraw));
  // The text step works on its own text rectangle: the later steps get the
  // cell's.
  const TRect textStepRect = r;
  if (!noText) DrawCellText(ctx);
  if (!alive) return;
  r = textStepRect;

  // 13. Borders (the row indicator's room given back first, so a left
  // border stays on the cell's edge).
  r.Right = savedRight;
  r.Left -= indicatorShift;
  Canvas->Brush()->SetColor(ctx.SavedBrush);
  Canvas->Font()->SetColor(ctx.SavedFont);
  TRect borderRect(r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1);
  DrawCellBorders(Canvas, ACol, ARow, borderRect, ctx.Fixed);
  if (!alive) return;

  // 14. Fixed-cell edges.
  const bool filterEdit = ctx.Fixed && HasFilterEdit(ctx.RealCol, ARow);
  if (!alive) return;
  if (ctx.Fixed && !filterEdit && !FFlat) {
    const TGridOptions o = Options();
    if (FLook == glVDX || FLook == glXP) {
      TRect e = r;
      e.Bottom += 1;
      if (o.Contains(goFixedHorzLine)) {
        Canvas->Pen()->SetColor(HalfBrightColor(FixedColor()));
        kitgrid::Line(Canvas, e.Left, e.Bottom - 1, e.Right, e.Bottom - 1);
        Canvas->Pen()->SetColor(clWhite);
        Canvas->MoveTo(e.Right - 2, e.Top + 1);
        Canvas->LineTo(e.Left + 1, e.Top + 1);
        Canvas->LineTo(e.Left + 1, e.Bottom - 1);
      }
    } else if (FLook == glClassic) {
      RECT e{r.Left + 1, r.Top + 1, r.Right, r.Bottom + 1};
      ::DrawEdge(Canvas->Handle(), &e, BDR_RAISEDINNER, BF_LEFT | BF_TOP);
      ::DrawEdge(Canvas->Handle(), &e, BDR_RAISEDINNER | BDR_RAISEDOUTER, BF_RIGHT | BF_BOTTOM);
      Canvas->Pen()->SetColor(clBlack);
      Canvas->MoveTo(r.Right - 1, r.Top);
      Canvas->LineTo(r.Right - 1, r.Bottom - 1);
      Canvas->LineTo(r.Left - 1, r.Bottom - 1);
    } else if (FLook == glSoft) {
      if (Ctl3D()) {
        if (o.Contains(goFixedHorzLine)) {
          Canvas->Pen()->SetColor(HalfBrightColor(FixedColor()));
          kitgrid::Line(Canvas, r.Left, r.Bottom, r.Right + 1, r.Bottom);
          Canvas->Pen()->SetColor(clWhite);
          Canvas->MoveTo(r.Right, r.Top + 1);
          Canvas->LineTo(r.Left + 1, r.Top + 1);
          Canvas->LineTo(r.Left + 1, r.Bottom);
        }
        if (o.Contains(goFixedVertLine)) {
          Canvas->Pen()->SetColor(HalfBrightColor(FixedColor()));
          kitgrid::Line(Canvas, r.Right - 2 + 1, r.Top, r.Right - 2 + 1, r.Bottom + 1);
          Canvas->Pen()->SetColor(clWhite);
          kitgrid::Line(Canvas, r.Right - 1 + 1, r.Top, r.Right - 1 + 1, r.Bottom + 1);
        }
      } else {
        Canvas->Pen()->SetColor(clBlack);
        if (o.Contains(goFixedHorzLine)) {
          kitgrid::Line(Canvas, r.Left - 1, r.Top - 1, r.Right + 1, r.Top - 1);
          kitgrid::Line(Canvas, r.Left - 1, r.Bottom, r.Right + 1, r.Bottom);
        }
        if (o.Contains(goFixedVertLine)) {
          kitgrid::Line(Canvas, r.Left - 1, r.Top - 1, r.Left - 1, r.Bottom + 1);
          kitgrid::Line(Canvas, r.Right, r.Top - 1, r.Right, r.Bottom + 1);
        }
      }
    }
  }

  // 15. Right fixed columns.
  if (FFixedRightCols > 0 && ctx.RealCol >= TotalColCount() - FFixedRightCols && FLook != glClassic && !Ctl3D()) {
    Canvas->Pen()->SetColor(FFlat ? clGray : clBlack);
    kitgrid::Line(Canvas, r.Left - 1, r.Top - 1, r.Right + 1, r.Top - 1);
    kitgrid::Line(Canvas, r.Left - 1, r.Bottom, r.Right + 1, r.Bottom);
    kitgrid::Line(Canvas, r.Left - 1, r.Top - 1, r.Left - 1, r.Bottom + 1);
    kitgrid::Line(Canvas, r.Right, r.Top - 1, r.Right, r.Bottom + 1);
  }

  // 16. Tree lines.
  if (FNumNodes > 0) PaintTreeLines(ctx);
  if (!alive) return;

  // 17. The graphic.
  if (ctx.Graphic != nullptr && !beforeText) {
    if (ctx.Fixed) r.Top += 1;
    DrawCellGraphic(ctx, r);
    if (!alive) return;
  }

  // 18. The drawing events.
  if (OnDrawCell) {
    const int g = GridLineWidth();
    TRect eventRect(r.Left, r.Top, r.Right - g, r.Bottom - g);
    OnDrawCell(this, ctx.RealCol, ARow, eventRect, ctx.State);
    if (!alive) return;
  }
  if (OnCustomCellDraw) OnCustomCellDraw(this, Canvas, ctx.RealCol, ARow, ctx.State, r, false);
  if (!alive) return;

  // 19. Focus rectangle.
  int bc = 0, br = 0;
  ResolveBaseCell(ctx.RealCol, ARow, bc, br);
  if (!alive) return;
  if (!FHideFocusRect && bc == AreaPaintCol(Col(), Row()) && br == Row() && Focused() && Col() >= RawFixedCols() &&
      Row() >= RawFixedRows()) {
    const int g = GridLineWidth() - 1;
    TRect f(r.Left - g, r.Top - g, r.Right + g - 1, r.Bottom + g - 1);
    Canvas->Font()->SetColor(clBlack);
    Canvas->Brush()->SetColor(clWhite);
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->TextOut(f.Left, f.Top, QString());
    Canvas->DrawFocusRect(f);
  }

  // 20. Design-time column numbers in the header row.
  if (ARow == 0 && FDesignColumnNumbers && ComponentState().Contains(csDesigning)) {
    TFont saved;
    saved.Assign(Canvas->Font());
    Canvas->Font()->SetSize(8);
    Canvas->Font()->SetColor(0x808080);
    Canvas->Brush()->SetStyle(bsClear);
    TRect n(r.Left, r.Top, r.Right - 2, r.Bottom);
    TCellTextOrientation orientation(*this, Canvas, n);
    const UINT flags = orientation.Flags(DT_RIGHT);
    TTextFormat format{tfBottom, tfSingleLine, tfNoPrefix};
    if (flags & DT_RIGHT) format.Include(tfRight);
    if (flags & DT_RTLREADING) format.Include(tfRtlReading);
    QString number = QString::number(ctx.RealCol);
    Canvas->TextRect(n, number, format);
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Font()->Assign(&saved);
  }
}

int TKitStringGrid::PaintCellScrollBar(TCellPaintContext& Ctx, TRect& R) {
  const TPoint base = BaseCell(Ctx.RealCol, Ctx.Row);
  const TCellGraphic* g = GetCellGraphic(base.X, base.Y);
  if (g == nullptr) return 0;
  // The bar runs from 0 to the range; a page only when it is below the
  // range. The position stays where a bar can put its thumb.
  const int range = std::max(0, g->CellErrFrom());
  const int page = g->CellAngle() > 0 && g->CellAngle() < range ? g->CellAngle() : 0;
  const int lastPosition = page > 0 ? range - page + 1 : range;
  int position = std::clamp(g->CellIndex(), 0, lastPosition);
  int width = GetSystemMetrics(SM_CXVSCROLL);
  if (FPaintScrollBar != nullptr) {
    FPaintScrollBar->SetPageSize(0);
    FPaintScrollBar->SetParams(position, 0, range);
    FPaintScrollBar->SetPageSize(page);
    position = FPaintScrollBar->Position();
    width = FPaintScrollBar->Width();
  }
  R.Right -= width;
  // The bar drawn as a window's vertical bar of the cell's height.
  TWindowScrollBars bar(nullptr);
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, range, UINT(page), position, 0};
  bar.SetInfo(SB_VERT, info);
  bar.Show(SB_VERT, true);
  bar.CalcClientArea(RECT{R.Right, R.Top, R.Right + width, R.Bottom});
  HDC dc = Ctx.Canvas->Handle();
  const int saved = ::SaveDC(dc);
  bar.Paint(dc);
  ::RestoreDC(dc, saved);
  return position;
}

void TKitStringGrid::DrawCellBorders(TCanvas* Canvas, int ACol, int ARow, const TRect& R, bool Fixed) {
  if (!OnGetCellBorder && !OnGetCellBorderProp && !FGrouping->HeaderUnderline() && !FGrouping->SummaryLine())
    return;
  TPen pen;
  pen.Assign(Canvas->Pen());
  TCellBorders borders;
  // The program's border questions may free the grid (or its form), and
  // the canvas with it.
  const TComponentGuard alive(this);
  GetCellBorder(DisplToRealCol(ACol), ARow, Canvas->Pen(), borders);
  if (!alive) return;
  if (borders.Empty()) {
    Canvas->Pen()->Assign(&pen);
    return;
  }
  TPen left, top, right, bottom;
  left.Assign(Canvas->Pen());
  top.Assign(Canvas->Pen());
  right.Assign(Canvas->Pen());
  bottom.Assign(Canvas->Pen());
  if (OnGetCellBorderProp) OnGetCellBorderProp(this, ARow, DisplToRealCol(ACol), &left, &top, &right, &bottom);
  if (!alive) return;
  const int half = (Canvas->Pen()->Width() + 1) / 2;
  const int h = Options().Contains(goVertLine) ? half : 0;
  const int v = Options().Contains(goHorzLine) ? half : 0;
  const int l = Fixed ? 0 : -1;
  const int x0 = R.Left + l + h;
  const int yb = R.Bottom + l - v;
  const int xr = R.Right - h - 1;
  if (borders.Contains(cbLeft)) {
    Canvas->Pen()->Assign(&left);
    kitgrid::Line(Canvas, std::max(0, x0), R.Top + l, std::max(0, x0), yb);
  }
  if (borders.Contains(cbRight)) {
    Canvas->Pen()->Assign(&right);
    kitgrid::Line(Canvas, xr, R.Top + l, xr, yb);
  }
  if (borders.Contains(cbTop)) {
    Canvas->Pen()->Assign(&top);
    const int g = GridLineWidth();
    const int y = g == 0 ? R.Top + v + (Fixed ? 1 : 0) + 1 : std::max(0, R.Top + v + (Fixed ? 1 : 0) - g);
    kitgrid::Line(Canvas, x0 - 1, y, xr, y);
  }
  if (borders.Contains(cbBottom)) {
    Canvas->Pen()->Assign(&bottom);
    kitgrid::Line(Canvas, x0, yb, R.Right - h, yb);
  }
  Canvas->Pen()->Assign(&pen);
}

// ---------------------------------------------------------------------------
// The paint cycle

void TKitStringGrid::Paint() {
  FStyleBackground = StyledClient();
  Canvas()->Pen()->SetStyle(psSolid);
  Canvas()->Brush()->SetStyle(bsSolid);
  // A painting handler may free the grid (or its form): the paint ends.
  const TComponentGuard alive(this);
  TBaseGrid::Paint();
  if (!alive) return;
  if (EditorMode()) {
    const TRect r = CellRect(Col(), Row());
    const bool lines = Options().Contains(goHorzLine) || Options().Contains(goVertLine);
    Canvas()->Pen()->SetColor(GridLineWidth() == 0 || !lines ? Color() : GridLineColor());
    Canvas()->Brush()->SetStyle(bsClear);
    const TRect frame(r.Left - 1, r.Top - 1, r.Right, r.Bottom);
    Canvas()->Rectangle(UseRightToLeftAlignment() ? MirrorRect(frame) : frame);
    Canvas()->Brush()->SetStyle(bsSolid);
  }
  Canvas()->Pen()->SetColor(clBlack);
  if ((FBackGround->Bitmap() != nullptr && !FBackGround->Bitmap()->Empty()) || FBackGround->ColorTo() != clNone)
    PaintOuterBackground();
  PaintDesignInfo();
  PaintPanOrigin(Canvas());
  if (OnPainted) OnPainted(this);
}

void TKitStringGrid::PaintOuterBackground() {
  TCanvas* canvas = Canvas();
  const bool lastRowVisible = TopRow() + VisibleRowCount() >= RowCount();
  const bool lastColVisible = LeftCol() + VisibleColCount() >= ColCount();
  if (!lastRowVisible && !lastColVisible) return;
  const TBackGroundDisplay display = FBackGround->Display();
  const bool gradient = display == bdGradientHorz || display == bdGradientVert;
  if (gradient && FBackGround->ColorTo() == clNone) return;
  const int g = GridLineWidth();
  int clientW = ClientWidth();
  int clientH = ClientHeight();
  if (FFloatingFooter->Visible()) clientH -= RowHeights(RowCount() - 1);
  HRGN region = ::CreateRectRgn(0, 0, 0, 0);
  if (lastColVisible && ColCount() > 0) {
    const TRect last = CellRect(ColCount() - 1, std::max(TopRow(), 0));
    if (last.Right + g < clientW) {
      // Right to left the room beyond the last column is at the left.
      const int from = last.Right + g;
      HRGN strip = UseRightToLeftAlignment() ? ::CreateRectRgn(0, 0, clientW - from, clientH)
                                             : ::CreateRectRgn(from, 0, clientW, clientH);
      ::CombineRgn(region, region, strip, RGN_OR);
      ::DeleteObject(strip);
    }
  }
  if (lastRowVisible && RowCount() > 0) {
    const TRect last = CellRect(std::max(LeftCol(), 0), RowCount() - 1);
    if (last.Bottom + g < clientH) {
      HRGN strip = ::CreateRectRgn(0, last.Bottom + g, clientW, clientH);
      ::CombineRgn(region, region, strip, RGN_OR);
      ::DeleteObject(strip);
    }
  }
  const int saved = ::SaveDC(canvas->Handle());
  ::SelectClipRgn(canvas->Handle(), region);
  const TRect client(0, 0, clientW, clientH);
  if (FBackGround->Bitmap() == nullptr || FBackGround->Bitmap()->Empty()) {
    if (gradient) FillGradientRect(canvas, FBackGround->Color(), FBackGround->ColorTo(), display == bdGradientHorz, client, 128);
  } else if (display == bdFixed) {
    canvas->Draw(FBackGround->Left(), FBackGround->Top(), FBackGround->Bitmap());
  } else if (display == bdTile && FBackGround->Cells() != bcFixed) {
    TBitmap* bmp = FBackGround->Bitmap();
    int x0 = FXYOffset.X, y0 = FXYOffset.Y;
    if (FBackGround->Cells() == bcNormal) {
      x0 += FixedColsWidth();
      y0 += FixedRowsHeight();
    }
    for (int y = y0 - 1; y < clientH; y += std::max(bmp->Height(), 1))
      for (int x = x0 - 1; x < clientW; x += std::max(bmp->Width(), 1)) canvas->Draw(x, y, bmp);
  }
  ::RestoreDC(canvas->Handle(), saved);
  ::DeleteObject(region);
}

void TKitStringGrid::DrawColSizingLine(int X) {
  TPen saved;
  saved.Assign(Canvas()->Pen());
  // XOR with white inverts the pixels (black would leave them as they are),
  // so the same line drawn again takes itself away.
  Canvas()->Pen()->SetColor(clWhite);
  Canvas()->Pen()->SetStyle(psDot);
  Canvas()->Pen()->SetMode(pmXor);
  Canvas()->Pen()->SetWidth(1);
  Canvas()->MoveTo(X, 0);
  Canvas()->LineTo(X, std::max(Height(), GridHeight()));
  Canvas()->Pen()->Assign(&saved);
}

void TKitStringGrid::DrawRowSizingLine(int Y) {
  TPen saved;
  saved.Assign(Canvas()->Pen());
  // XOR with white inverts the pixels (black would leave them as they are),
  // so the same line drawn again takes itself away.
  Canvas()->Pen()->SetColor(clWhite);
  Canvas()->Pen()->SetStyle(psDot);
  Canvas()->Pen()->SetMode(pmXor);
  Canvas()->Pen()->SetWidth(1);
  Canvas()->MoveTo(0, Y);
  Canvas()->LineTo(std::max(Width(), GridWidth()), Y);
  Canvas()->Pen()->Assign(&saved);
}

// ---------------------------------------------------------------------------
// The focus glow

void TKitStringGrid::ShowFocusWindow(const TRect& ARect) {
  if (FFocusWindow == nullptr) return;
  const int w = ARect.Width() + 9;
  const int h = ARect.Height() + 9;
  // Hidden, the frame follows no window moves until it shows again (its
  // own showing and placing must not take it to another cell meanwhile).
  if (TKitGridUnit::FocusFrameGrid() == this) TKitGridUnit::SetFocusFrameGrid(nullptr);
  FFocusWindow->SetVisible(false);
  FFocusWindow->SetBounds(FFocusWindow->Left(), FFocusWindow->Top(), w, h);
  // The mask: a blurred rounded outline; the colour: light blue; merged
  // into premultiplied pixels shown at opacity 230.
  TBitmap shadow;
  DrawBlurredShadow(&shadow, w, h, 3, 5, 4);
  TBitmap colour;
  colour.SetPixelFormat(pf24bit);
  colour.SetSize(w, h);
  colour.Canvas()->Brush()->SetColor(0xFDD397);
  colour.Canvas()->Pen()->SetColor(0xFDD397);
  colour.Canvas()->FillRect(TRect(0, 0, w, h));
  TGridAlphaMask mask;
  mask.MergeMask(&shadow, &colour, clNone);
  mask.SetOpacity(230);
  if (mask.Height() == 0) return;
  FFocusWindow->HandleNeeded();
  FFocusWindow->SetGlow(mask.ToImage(), mask.Opacity());
  // The window is the ring between its outline and the cell.
  if (QWidget* widget = FFocusWindow->WidgetIfAllocated())
    widget->setMask(QRegion(0, 0, w, h).xored(QRegion(4, 4, ARect.Width(), ARect.Height())));
  // Round the cell where it is painted (mirrored right to left).
  const TRect shown = ClientOf(*this, ARect);
  const TPoint at = ClientToScreen(TPoint(shown.Left, shown.Top));
  FFocusWindow->SetBounds(at.X - 4, at.Y - 4, w, h);
  FFocusWindow->SetVisible(true);
  TKitGridUnit::SetFocusFrameGrid(this);
}

void TKitStringGrid::HideFocusWindow() {
  if (TKitGridUnit::FocusFrameGrid() == this) TKitGridUnit::SetFocusFrameGrid(nullptr);
  if (FFocusWindow != nullptr && FFocusWindow->HandleAllocated()) FFocusWindow->SetVisible(false);
}

void TKitStringGrid::MoveFocusWindow() {
  if (FFocusWindow == nullptr) return;
  const bool inView = Col() >= LeftCol() && Col() <= LeftCol() + VisibleColCount() - 1 && Row() >= TopRow() &&
                      Row() <= TopRow() + VisibleRowCount() - 1;
  if (!inView) {
    FFocusWindow->SetVisible(false);
    return;
  }
  const TRect r = ClientOf(*this, CellRect(Col(), Row()));
  const TPoint at = ClientToScreen(TPoint(r.Left, r.Top));
  FFocusWindow->SetBounds(at.X - 4, at.Y - 4, r.Width() + 9, r.Height() + 9);
}

void TKitStringGrid::SyncCtl3DWithFlat() {
  if (Ctl3D() != FFlat) return;
  if (!HandleAllocated() || BorderStyle() != bsSingle || Widget() == nullptr) {
    SetCtl3D(!FFlat);
    return;
  }
  // Recreating the window now would take away the widget being painted.
  if (FCtl3DSyncPending) return;
  FCtl3DSyncPending = true;
  if (!FDeferredCalls) FDeferredCalls = std::make_unique<QObject>();
  QTimer::singleShot(0, FDeferredCalls.get(), [this] {
    FCtl3DSyncPending = false;
    SetCtl3D(!FFlat);
  });
}
