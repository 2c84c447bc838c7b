// The floating footer: the calculation of its column values, the expansion
// of its preview template, and the painting and clicks of its panel.

#include <algorithm>
#include <cmath>

#include "foundation/KitMiniHTMLEngine.h"
#include "grid/dataops/KitGridRowOpsSupport.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridBiDi.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"

// ---------------------------------------------------------------------------
// Calculation

void TKitStringGrid::DoCalcFooter(int ACol) {
  TFloatingFooter* ff = FFloatingFooter.get();
  if (ff == nullptr || !ff->Visible() || ff->FooterStyle() != fsFixedLastRow || !ff->EnableCalculation()) return;
  const int footerRow = RowCount() - 1;
  const int hidden = ff->CalculateHiddenRows() ? NumHiddenRows() : 0;
  const int from = FixedRows();
  const int to = RowCount() - 2 + hidden;
  // With hidden rows the range is read by real row index up to the row
  // before the footer, so the footer row itself is never counted.
  // The sums ask the export hook and the custom calculation asks its
  // handler: either may free the grid (or its form), which ends the
  // calculation there.
  const TComponentGuard alive(this);
  const kitgridops::TValueRestore<bool> realRows(this, FCalcRealRows, hidden > 0);
  const int firstCol = ACol == -1 ? 0 : ACol;
  // Columns by real index, hidden ones included.
  const int lastCol = ACol == -1 ? TotalColCount() - 1 : ACol;
  for (int c = std::max(firstCol, 0); c <= lastCol && c < TotalColCount(); ++c) {
    if (footerRow < 0 || !HasCellProperties(c, footerRow)) continue;
    const TColumnCalcType type = GetCellProperties(c, footerRow)->CalcType();
    double value = 0;
    switch (type) {
      case acSUM: value = ColumnSum(c, from, to); break;
      case acAVG: value = ColumnAvg(c, from, to); break;
      case acMIN: value = ColumnMin(c, from, to); break;
      case acMAX: value = ColumnMax(c, from, to); break;
      case acDISTINCT: value = ColumnDistinct(c, from, to); break;
      case acSTDDEV: value = ColumnStdDev(c, from, to); break;
      case acCOUNT:
        SetCells(c, footerRow, QString::number(RowCount() - FixedRows() - 1 + hidden));
        continue;
      case acCUSTOM: {
        QString text;
        if (OnCalcFooter) OnCalcFooter(this, c, footerRow + hidden, text);
        else if (ff->OnCalcFooter) ff->OnCalcFooter(this, c, footerRow + hidden, text);
        if (!alive) return;
        SetCells(c, footerRow, text);
        continue;
      }
      case acNONE:
      case acSPREAD:
        continue;
    }
    if (!alive) return;
    SetFloats(c, footerRow, value);
  }
  UpdateFooter();
}

QString TKitStringGrid::ExpandFooterTemplate(const QString& Template) {
  QString out;
  QString rest = Template;
  for (;;) {
    const qsizetype open = rest.indexOf(QStringLiteral("<#"));
    if (open < 0) break;
    out += rest.left(open);
    const qsizetype close = rest.indexOf(u'>', open + 2);
    if (close < 0) {
      // An unclosed tag stays as it is written.
      out += rest.mid(open);
      rest.clear();
      break;
    }
    int col = 0;
    if (TryStrToInt(rest.mid(open + 2, close - open - 2), col) && col >= 0 && col < ColCount() && Row() >= 0 &&
        Row() < RowCount()) {
      // (The text is the program's answer, whose handler may free the grid.)
      const TComponentGuard alive(this);
      out += Cells(col, Row());
      if (!alive) return out;
    }
    rest = rest.mid(close + 1);
  }
  return out + rest;
}

// ---------------------------------------------------------------------------
// The panel

TF_MESSAGE_MAP(TFooterPanel, TCustomPanel) {
  return {
      TF_MESSAGE(CM_HINTSHOW, CMHintShow),
      TF_MESSAGE(CM_MOUSELEAVE, CMMouseLeave),
  };
}

int TFooterPanel::ColumnAt(int X) const {
  // Right to left the columns run from the panel's right edge.
  if (FGrid->UseRightToLeftAlignment()) X = ClientWidth() - 1 - X;
  if (X < 0) return -1;
  int sum = 0;
  for (int c = 0; c < FGrid->FixedCols(); ++c) {
    sum += FGrid->ColWidths(c);
    if (X < sum) return c;
  }
  for (int c = FGrid->LeftCol(); c < FGrid->ColCount(); ++c) {
    sum += FGrid->ColWidths(c);
    if (X < sum) return c;
  }
  return -1;
}

void TFooterPanel::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomPanel::MouseMove(Shift, X, Y);
  if (FGrid == nullptr) return;
  const int col = ColumnAt(X);
  // The balloon belongs to one footer cell (its base cell when merged).
  if (FHToolTip != nullptr && FLastBalloonPos.X >= 0) {
    const int row = FGrid->RowCount() - 1;
    // (Shown as the balloon's cell is: col is a display column, areas are
    // kept by real column.)
    TPoint cell(-1, -1);
    if (col >= 0 && row >= 0) {
      const TPoint b = FGrid->BaseCell(FGrid->RealColIndex(col), row);
      cell = TPoint(FGrid->DisplColIndex(b.X), b.Y);
    }
    if (cell != FLastBalloonPos) {
      FHToolTip->Pop();
      FLastBalloonPos = TPoint(-1, -1);
    }
  }
  if (!FGrid->FloatingFooter()->ShowHint()) return;
  if (col != FLastHintX) {
    if (Application) Application->CancelHint();
    FLastHintX = col;
  }
}

void TFooterPanel::BalloonInit() {
  if (FBalloonInit || FGrid == nullptr) return;
  auto tip = std::make_unique<TBalloonTip>(this);
  // Without a window there is no tooltip; the window's creation tries again.
  if (!tip->Created() || !tip->AddTool()) return;
  FBalloonInit = true;
  tip->SetTitle(QStringLiteral("ToolTipText"), 3);
  FGrid->BalloonInitSettings(tip.get());
  tip->OnNeedText = [this] { return BalloonNeedText(); };
  FHToolTip = std::move(tip);
}

void TFooterPanel::BalloonDone() {
  FHToolTip.reset();
  FBalloonInit = false;
  FLastBalloonPos = TPoint(-1, -1);
}

QString TFooterPanel::BalloonNeedText() {
  if (FGrid == nullptr || FHToolTip == nullptr || !FGrid->Balloon()->Enable()) return QString();
  const int col = ColumnAt(FHToolTip->MousePos().X);
  const int row = FGrid->RowCount() - 1;
  if (col < 0 || row < 0) return QString();
  // (col is a display column; areas are kept by real column.)
  const TPoint b = FGrid->BaseCell(FGrid->RealColIndex(col), row);
  const TPoint base(FGrid->DisplColIndex(b.X), b.Y);
  TKitStringGrid::TGridBalloonNotify answer;
  // The footer's balloons carry the information icon unless the cell's
  // balloon or the event choose another.
  FGrid->BalloonCellAnswer(base.X, base.Y, 1, answer);
  if (!answer.Answered || FHToolTip == nullptr) return QString();
  FLastBalloonPos = base;
  FHToolTip->SetTitle(answer.Title, answer.Icon);
  FHToolTip->SetMaxWidth(answer.MaxWidth);
  FHToolTip->SetColors(answer.TextColor, answer.BackgroundColor);
  return answer.Text;
}

void TFooterPanel::CMHintShow(TMessage& Message) {
  Inherited<TCustomPanel>(Message);
  auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
  if (info == nullptr || FGrid == nullptr) return;
  const int col = ColumnAt(info->CursorPos.X);
  FLastHintX = col;
  QString hint = info->HintStr;
  // The handler may free the grid (and this footer, its part, with it): no
  // hint then.
  const TComponentGuard alive(this);
  if (FGrid->OnGridHint && col >= 0) FGrid->OnGridHint(FGrid, FGrid->RowCount() - 1, col, hint);
  if (!alive) {
    Message.Result = 1;
    return;
  }
  if (!FGrid->FloatingFooter()->ShowHint() || col < 0) {
    Message.Result = 1;
    return;
  }
  info->HintStr = hint;
}

void TFooterPanel::CMMouseLeave(TMessage& Message) {
  Inherited<TCustomPanel>(Message);
  FLastHintX = -1;
}

void TFooterPanel::CreateWnd() {
  TCustomPanel::CreateWnd();
  if (FGrid == nullptr) return;
  TFloatingFooter* ff = FGrid->FloatingFooter();
  SetHeight(ff->Visible() ? ff->Height() : 0);
  if (FGrid->OnCreatedFloatingFooter) {
    // The handler may free the grid, and this panel with it.
    const TComponentGuard alive(this);
    FGrid->OnCreatedFloatingFooter(FGrid);
    if (!alive) return;
  }
  if (FGrid->Balloon()->Enable()) BalloonInit();
}

void TFooterPanel::DestroyWnd() {
  TCustomPanel::DestroyWnd();
  BalloonDone();
}

int TFooterPanel::PaintedWidth() const {
  int w = 0;
  for (int c = 0; c < FGrid->FixedCols(); ++c) w += FGrid->ColWidths(c);
  for (int c = FGrid->LeftCol(); c < FGrid->ColCount(); ++c) w += FGrid->ColWidths(c);
  return w;
}

namespace {

// A pen line; on a mirrored canvas one pixel further right, where it meets
// the fills (see TCustomGrid::MirrorRect).
void FooterLine(TCanvas* C, int X1, int Y1, int X2, int Y2) {
  const int d = TCustomGrid::CanvasMirrored(C) ? 1 : 0;
  C->MoveTo(X1 + d, Y1);
  C->LineTo(X2 + d, Y2);
}

}  // namespace

void TFooterPanel::Paint() {
  TCanvas* C = Canvas();
  if (C == nullptr || FGrid == nullptr) return;
  // The panel reads in the grid's direction. Right to left everything is
  // painted mirrored across the panel's client width; the cells' texts and
  // glyphs come out the right way round (KitGridBiDi.h).
  SetBiDiMode(FGrid->BiDiMode());
  const bool mirrored = FGrid->UseRightToLeftAlignment();
  if (mirrored) TCustomGrid::MirrorCanvas(C, ClientWidth());
  // The grid's painting handlers may free the grid (this panel with it) or
  // its form: the painting ends there.
  const TComponentGuard alive(this);
  PaintFooter(C);
  if (!alive) return;
  if (mirrored) TCustomGrid::MirrorCanvas(C, 0);
}

void TFooterPanel::PaintFooter(TCanvas* C) {
  const int w = PaintedWidth();
  TFloatingFooter* ff = FGrid->FloatingFooter();
  const TComponentGuard alive(this);
  switch (ff->FooterStyle()) {
    case fsFixedLastRow: PaintFixedLastRow(C, w); break;
    case fsColumnPreview: PaintColumnPreview(C, w); break;
    case fsCustomPreview: PaintCustomPreview(C, w); break;
    case fsCustomPaint:
      if (FGrid->OnPaintFooter) FGrid->OnPaintFooter(this, ff->Column(), ClientRect(), C);
      break;
  }
  if (!alive) return;
  if (ff->BorderColor() != clNone) {
    C->Pen()->SetColor(ff->BorderColor());
    C->Pen()->SetWidth(1);
    FooterLine(C, 0, 0, w, 0);
  }
}

void TFooterPanel::PaintFixedLastRow(TCanvas* C, int W) {
  TFloatingFooter* ff = FGrid->FloatingFooter();
  const TRect client = ClientRect();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(ff->Color());
  C->FillRect(TRect(0, 0, std::min(W, client.Right), client.Bottom));
  if (W < client.Right) {
    C->Brush()->SetColor(FGrid->Color());
    C->FillRect(TRect(W, 0, client.Right, client.Bottom));
  }
  const int row = FGrid->RowCount() - 1;
  if (row < 0) return;
  const TGridOptions options = FGrid->Options();
  const TGridLook look = FGrid->Look();
  const bool raised = (look == glSoft || look == glVDX || look == glXP || look == glVista) && !FGrid->Flat();
  const bool vert = options.Contains(goFixedVertLine);
  const bool horz = options.Contains(goFixedHorzLine);

  // The columns in painting order: the fixed ones, then the scrolled ones.
  struct TCol {
    int Col;
    bool Scrolled;
  };
  std::vector<TCol> cols;
  for (int c = 0; c < FGrid->FixedCols(); ++c) cols.push_back({c, false});
  for (int c = FGrid->LeftCol(); c < FGrid->ColCount(); ++c)
    if (FGrid->ColWidths(c) > 0) cols.push_back({c, true});

  // Separators.
  TColor lineColor = FGrid->GridLineColor();
  int x = 0;
  for (const TCol& col : cols) {
    const int left = x;
    x += FGrid->ColWidths(col.Col);
    if (vert && raised) {
      C->Pen()->SetColor(clWhite);
      FooterLine(C, left, 0, left, client.Bottom);
    }
    C->Pen()->SetColor(lineColor);
    if (horz) FooterLine(C, left, 0, x, 0);
    if (vert) FooterLine(C, x - 1, 0, x - 1, client.Bottom);
    if (col.Scrolled && look != glVista) lineColor = 0x808080;
  }

  // The cells of the last row, drawn as fixed cells.
  x = 0;
  for (const TCol& col : cols) {
    const int c = col.Col;
    const int left = x;
    x += FGrid->ColWidths(c);
    // c is a display column; a merged area (kept by real column) is drawn
    // once, from its first shown column, over its shown columns.
    if (FGrid->DisplBaseCell(c, row) != TPoint(c, row)) continue;
    int right = x;
    const TPoint span = FGrid->DisplCellSpan(c, row);
    for (int k = 1; k <= span.X && c + k < FGrid->ColCount(); ++k) right += FGrid->ColWidths(c + k);
    TRect r(left, 0, right, client.Bottom);
    if (horz && raised) r.Left += 1;
    if (col.Scrolled) {
      if (FGrid->OnGetCellColor) {
        TBrush brush;
        brush.SetStyle(bsClear);
        TFont font;
        font.Assign(FGrid->Font());
        // (Asked about the cell whose look the footer cell shows, by its
        // real column, as the grid's painting asks.)
        FGrid->OnGetCellColor(FGrid, row, FGrid->AreaPaintCol(c, row), TGridDrawState{gdFixed}, &brush, &font);
        if (brush.Style() != bsClear) {
          C->Brush()->Assign(&brush);
          C->FillRect(r);
        }
      }
      const TColor own = FGrid->Colors(FGrid->AreaPaintCol(c, row), row);
      if (own != clNone && own != clWindow) {
        C->Brush()->SetStyle(bsSolid);
        C->Brush()->SetColor(own);
        C->FillRect(r);
      }
      if (FGrid->OnPaintFooter) {
        const TComponentGuard alive(this);
        FGrid->OnPaintFooter(this, c, r, C);
        if (!alive) return;
        continue;
      }
    }
    const TComponentGuard alive(this);
    FGrid->DrawGridCell(C, c, row, r, TGridDrawState{gdFixed});
    if (!alive) return;
  }
}

void TFooterPanel::PaintSunkenFrame(TCanvas* C, int W) {
  const TRect client = ClientRect();
  C->Pen()->SetWidth(1);
  C->Pen()->SetColor(0x808080);
  FooterLine(C, 0, client.Bottom - 1, W - 1, client.Bottom - 1);
  FooterLine(C, W - 1, client.Bottom - 1, W - 1, -1);
  C->Pen()->SetColor(0xFFFFFF);
  FooterLine(C, W - 1, 0, 0, 0);
  FooterLine(C, 0, 0, 0, client.Bottom);
}

void TFooterPanel::PaintColumnPreview(TCanvas* C, int W) {
  TFloatingFooter* ff = FGrid->FloatingFooter();
  const TRect client = ClientRect();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(ff->Color());
  C->FillRect(TRect(0, 0, std::min(W, client.Right), client.Bottom));
  PaintSunkenFrame(C, W);
  const int col = ff->Column();
  const int row = FGrid->Row();
  const TRect r(1, 1, W - 1, client.Bottom - 1);
  if (col >= 0 && col < FGrid->ColCount() && row >= 0 && row < FGrid->RowCount()) {
    const TComponentGuard alive(this);
    if (FGrid->OnPaintFooter) {
      FGrid->OnPaintFooter(this, col, r, C);
    } else {
      const TColor oldSel = FGrid->SelectionTextColor();
      FGrid->SetSelectionTextColor(clBlack);
      FGrid->DrawGridCell(C, col, row, r, TGridDrawState{});
      if (!alive) return;
      FGrid->SetSelectionTextColor(oldSel);
    }
    if (!alive) return;
  }
  if (W < client.Right) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(FGrid->Color());
    C->FillRect(TRect(W, 0, client.Right, client.Bottom));
  }
}

void TFooterPanel::PaintCustomPreview(TCanvas* C, int W) {
  TFloatingFooter* ff = FGrid->FloatingFooter();
  const TRect client = ClientRect();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(ff->Color());
  C->FillRect(TRect(0, 0, std::min(W, client.Right), client.Bottom));
  PaintSunkenFrame(C, W);
  C->Font()->Assign(FGrid->Font());
  TRect r(2, 2, W - 2, client.Bottom);
  C->Brush()->SetStyle(bsClear);
  const bool designing = FGrid->ComponentState().Contains(csDesigning);
  // The template's cell texts are the program's answers, whose handlers may
  // free the grid (and this panel with it): nothing more is painted then.
  QString expanded;
  if (!designing) {
    const TComponentGuard alive(FGrid);
    expanded = FGrid->ExpandFooterTemplate(ff->CustomTemplate());
    if (!alive) return;
  }
  {
    // Right to left the text reads the right way round in its place.
    TCellTextOrientation orientation(*FGrid, C, r);
    if (designing) {
      C->TextRect(r, r.Left, r.Top, ff->CustomTemplate());
    } else {
      TMiniHtmlDrawParams params;
      params.ImageList = FGrid->GetGridImages();
      params.PictureContainer = FGrid->PictureContainer();
      params.PictureCache = FGrid->ImageCache();
      params.URLColor = FGrid->URLColor();
      params.HoverColor = 0x808080;
      params.ScaleFactor = FGrid->GetDPIScale();
      params.BiDiMode = FGrid->BiDiMode();
      TMiniHtmlDrawResult result;
      DrawMiniHtml(C, expanded, r, params, result);
    }
  }
  if (W < client.Right) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(FGrid->Color());
    C->FillRect(TRect(W, 0, client.Right, client.Bottom));
  }
}

void TFooterPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomPanel::MouseUp(Button, Shift, X, Y);
  if (FGrid == nullptr) return;
  int col = -1, row = -1;
  MouseToCell(X, Y, col, row);
  // The grid's click handler may free the grid (and this footer, its part,
  // with it): the cell's click is not told then.
  const TComponentGuard alive(this);
  if (FGrid->OnClick) FGrid->OnClick(FGrid);
  if (!alive) return;
  FGrid->ClickCell(row, col);
}
