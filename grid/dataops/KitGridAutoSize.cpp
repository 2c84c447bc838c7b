// Sizing rows and cells to their content, fitting the columns into the
// control's width, sizing the control to its cells, and the sizing that
// follows the user's typing.
//
// A cell is measured as the painter lays it out (MeasureCellText: the
// formatted text in the cell's font, mini-HTML, rich text, several lines,
// wrapped where the cell wraps) at its real column. Hidden columns are not
// display columns and hidden rows not display rows, so neither is looked at;
// suppressed rows and columns (size 0) keep their size.
//
// Rows without word wrap are sized by their number of lines in the grid's
// font, one "gh" height per line; a cell that paints otherwise (a font of its
// own, a zoom, mini-HTML, rich text, a graphic, wrapping of its own) is
// measured and makes its row at least as high as it paints. The line height
// is measured once per font of a run, so a run over many rows costs one pass
// over the cells.

#include <QFont>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "grid/interaction/KitGridInplaceEdit.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridCellGraphic.h"
#include "grid/model/KitGridUtils.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/ScrollBars.h"
#include "platform/win32/WinUser.h"

namespace {

// Rounding to nearest, halves to even (the default rounding mode).
int RoundEven(double Value) { return int(std::nearbyint(Value)); }

// The kinds of cells whose graphic sits beside the text and whose height is
// the larger of text and graphic.
bool BoxBesideText(TCellType Type) {
  switch (Type) {
    case ctCheckBox:
    case ctDataCheckBox:
    case ctButton:
    case ctBitButton:
    case ctVirtCheckBox:
    case ctRadioButton: return true;
    default: return false;
  }
}

// BeginUpdate/EndUpdate as a scope.
// (A handler asked while measuring may free the grid: a grid that is gone
// has nothing to end.)
class TUpdateScope {
 public:
  explicit TUpdateScope(TKitStringGrid* Grid) : FGrid(Grid), FAlive(Grid) { FGrid->BeginUpdate(); }
  ~TUpdateScope() {
    if (FAlive) FGrid->EndUpdate();
  }
  TUpdateScope(const TUpdateScope&) = delete;
  TUpdateScope& operator=(const TUpdateScope&) = delete;

 private:
  TKitStringGrid* FGrid;
  TComponentGuard FAlive;
};

}  // namespace

// ---------------------------------------------------------------------------
// Measuring

bool TKitStringGrid::CellWrapsAsPainted(int RCol, int ARow) {
  // The painter starts from the grid's word wrap, takes the cell's own
  // setting when the cell has a record and lets the hook decide last.
  bool wraps = FWordWrapEx;
  if (TCellProperties* rec = FindCellProperties(RCol, ARow)) wraps = rec->WordWrap();
  GetWordWrap(RCol, ARow, wraps);
  return wraps;
}

int TKitStringGrid::RowLineHeight(int ARow) {
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  if (ColCount() > 0) {
    const int c = std::clamp(RawFixedCols(), 0, ColCount() - 1);
    // (The cell's look is the program's answer, whose handler may free the
    // grid with its canvas: nothing is measured then, the caller looks.)
    const TComponentGuard alive(this);
    GetCellColor(DisplToRealCol(c), ARow, TGridDrawState(), canvas->Brush(), canvas->Font());
    if (!alive) return 0;
  }
  const QString key = canvas->Font()->QtFont().key();
  if (FLineHeightCache.Valid && FLineHeightCache.FontKey == key) return FLineHeightCache.Height;
  TRect r(0, 0, 4096, 20);
  QString gh = QStringLiteral("gh");
  canvas->TextRect(r, gh, TTextFormat{tfCalcRect, tfSingleLine});
  FLineHeightCache = {true, key, r.Height()};
  return r.Height();
}

int TKitStringGrid::CellContentHeight(int ACol, int RCol, int ARow, bool Wrapped, int Padding, int* TextHeight) {
  // The cell's text and look are the program's answers, whose handlers may
  // free the grid: nothing more is measured then (the caller looks whether
  // the grid lives).
  const TComponentGuard alive(this);
  TSize size;
  MeasureCellText(ACol, RCol, size, false, Wrapped, false, ARow);
  if (!alive) return 0;
  int th = size.cy;
  int gh = 0;
  TCellGraphic* graphic = GetCellGraphic(RCol, ARow);
  if (!alive) return 0;
  if (graphic != nullptr) {
    gh = GetCellTextExtent(RCol, ARow, Padding).Y;
    if (!alive) return 0;
    if (graphic->CellVAlign() == vaFull) gh = th != 0 ? 0 : DefaultRowHeight();
    const TCellType type = graphic->CellType();
    if ((type == ctDataCheckBox || type == ctVirtCheckBox) && gh > 0) th = 0;
  }
  if (TextHeight != nullptr) *TextHeight = th;
  int h = th + gh;
  if (graphic != nullptr && BoxBesideText(graphic->CellType()) && th != 0) h = std::max(th, gh);
  return h;
}

int TKitStringGrid::SizedRowHeight(int Height, int ARow) {
  if (Height > 0) return Height;
  // Sized to nothing (no lines, a negative padding, no margins): the row
  // keeps one empty line rather than turning into a suppressed or hidden
  // row. (The line's height asks the program, whose handler may free the
  // grid: the caller looks whether it lives.)
  const TComponentGuard alive(this);
  const int line = RowLineHeight(ARow);
  if (!alive) return 1;
  return std::max(1, line + 2 + FXYOffset.Y);
}

// ---------------------------------------------------------------------------
// Rows

void TKitStringGrid::SizeRowToLines(int ARow, int Lines, int Padding) {
  if (ARow < 0 || ARow >= RowCount()) return;
  // (The line's height asks the program, whose handler may free the grid:
  // the caller looks whether it lives.)
  const TComponentGuard alive(this);
  const int h = RowLineHeight(ARow);
  if (!alive) return;
  const int height = ApplySizeLimits(Padding + Lines * (h + 2), FMinRowHeight, FMaxRowHeight) + FXYOffset.Y;
  const int sized = SizedRowHeight(height, ARow);
  if (!alive) return;
  SetRowHeights(ARow, sized);
}

void TKitStringGrid::SizeRowToContents(int ARow, bool GrowOnly, int Padding) {
  if (ARow < 0 || ARow >= RowCount()) return;
  const bool allVisible = VisibleRowCount() + RawFixedRows() >= RowCount();
  int tallest = 0;
  // (Measuring asks the program, whose handlers may free the grid.)
  const TComponentGuard alive(this);
  for (int c = 0; c < ColCount(); ++c) {
    const int rc = DisplToRealCol(c);
    if (IsIgnoredColumn(rc) || ColWidths(c) <= 0) continue;
    if (FindCellProperties(rc, ARow) != nullptr) {
      // A cell of a vertically merged area does not count, nor does a cell
      // of any merged area but its base cell.
      if (IsYMergedCell(rc, ARow) || !IsBaseCell(rc, ARow)) continue;
    }
    const bool wraps = CellWrapsAsPainted(rc, ARow);
    if (!alive) return;
    const int h = CellContentHeight(c, rc, ARow, wraps, Padding);
    if (!alive) return;
    tallest = std::max(tallest, h);
  }
  const int wanted = tallest + GetTextOffsetHeight() + 2 * GridLineWidth() + (FXYOffsetTopLeftOnly ? 2 : 0);
  if (GrowOnly && RowHeights(ARow) >= wanted) return;
  const int sized = SizedRowHeight(ApplySizeLimits(wanted, FMinRowHeight, FMaxRowHeight), ARow);
  if (!alive) return;
  SetRowHeights(ARow, sized);
  // A row grown while typing may push rows out of a grid that showed them
  // all: the editor is laid over its cell again, the caret at the end.
  if (allVisible && FEditMode && FSizeWhileTyping->Height() && VisibleRowCount() + RawFixedRows() < RowCount()) {
    ShowInplaceEdit();
    if (TKitInplaceEdit* editor = NormalEdit()) {
      editor->SetSelStart(int(editor->Text().size()));
      editor->SetSelLength(0);
    }
  }
}

void TKitStringGrid::AutoSizeRow(int Index, int Padding) {
  if (Index < 0 || Index >= RowCount()) return;
  const TComponentGuard alive(this);
  SizeRowToContents(Index, FSizeGrowOnly, Padding);
  if (!alive) return;
  if (Padding != 0) {
    const int sized = SizedRowHeight(ApplySizeLimits(RowHeights(Index) + Padding, FMinRowHeight, FMaxRowHeight), Index);
    if (!alive) return;
    SetRowHeights(Index, sized);
  }
}

int TKitStringGrid::PaintedRowHeight(int ARow, int Padding, bool MeasureAll) {
  int tallest = 0;
  // (Measuring asks the program, whose handlers may free the grid: the
  // caller looks whether it lives.)
  const TComponentGuard alive(this);
  for (int c = 0; c < ColCount(); ++c) {
    const int rc = DisplToRealCol(c);
    if (IsIgnoredColumn(rc) || ColWidths(c) <= 0) continue;
    const bool hasRecord = FindCellProperties(rc, ARow) != nullptr;
    if (hasRecord && (IsYMergedCell(rc, ARow) || !IsBaseCell(rc, ARow))) continue;
    const bool fixed = ARow < RawFixedRows() || c < RawFixedCols();
    const bool wraps = CellWrapsAsPainted(rc, ARow);
    if (!alive) return 0;
    const QString text = GetGridCell(rc, ARow);
    const int kind = text.isEmpty() ? 0 : GetCellTextKind(text, FEnableHTML);
    const bool plainText = kind == 0 || kind == 4 || kind == 5;
    // A plain cell in the grid's font: its lines are what the line count
    // gave the row.
    if (!MeasureAll && !hasRecord && !wraps && !(fixed && FFixedFontDiffers) && plainText) continue;
    const int h = CellContentHeight(c, rc, ARow, wraps, 0);
    if (!alive) return 0;
    if (h == 0) continue;
    // The same room per line as the line count gives: two pixels.
    const int lines = plainText && !wraps ? std::max(1, CountLines(text, FMultilinecells)) : 1;
    tallest = std::max(tallest, h + 2 * lines);
  }
  if (tallest == 0) return 0;
  return ApplySizeLimits(Padding + tallest, FMinRowHeight, FMaxRowHeight) + FXYOffset.Y;
}

void TKitStringGrid::AutoSizeRows(bool DoFixedRows, int Padding) {
  if (RowCount() <= 0) return;
  const int first = DoFixedRows ? 0 : RawFixedRows();
  ExportNotification(esExportStart, first);
  {
    // The heights change row by row; the grid repaints once.
    TUpdateScope update(this);
    FLineHeightCache.Valid = false;
    // Hooks and a zoom may change any cell's font: every cell is measured.
    const bool measureAll =
        FZoomFactor != 0 || OnGetCellColor || OnGetWordWrap || OnGetDisplText || OnGetDisplWideText || OnGetFloatFormat;
    {
      TFont fixedFont;
      AssignCellFont(&fixedFont, true, true);
      TFont normalFont;
      AssignCellFont(&normalFont, false, true);
      FFixedFontDiffers = fixedFont.QtFont().key() != normalFont.QtFont().key();
    }
    // Measuring asks the program (the cells' texts and looks), whose
    // handlers may free the grid: the sizing ends there.
    const TComponentGuard alive(this);
    for (int r = first; r < RowCount(); ++r) {
      ExportNotification(esExportNextRow, r);
      if (!alive) return;
      // A suppressed row stays suppressed.
      if (RowHeights(r) <= 0) continue;
      if (FWordWrapEx) {
        AutoSizeRow(r, 0);
        if (!alive) return;
        if (Padding != 0) {
          const int sized = SizedRowHeight(ApplySizeLimits(RowHeights(r) + Padding, FMinRowHeight, FMaxRowHeight), r);
          if (!alive) return;
          SetRowHeights(r, sized);
        }
        continue;
      }
      const int lines = GetMaxLinesInRow(r);
      if (!alive) return;
      SizeRowToLines(r, lines, Padding);
      if (!alive) return;
      const int painted = PaintedRowHeight(r, Padding, measureAll);
      if (!alive) return;
      if (painted > RowHeights(r)) SetRowHeights(r, painted);
    }
    FLineHeightCache.Valid = false;
  }
  UpdateAlwaysScrollBars(false);
  ExportNotification(esExportDone, -1);
}

// ---------------------------------------------------------------------------
// Cells

void TKitStringGrid::AutoSizeCells(bool DoFixedCells, int PaddingX, int PaddingY) {
  const int firstCol = DoFixedCells ? 0 : RawFixedCols();
  const int firstRow = DoFixedCells ? 0 : RawFixedRows();
  TUpdateScope update(this);
  // Measuring asks the program (the cells' texts and looks), whose handlers
  // may free the grid: the sizing ends there.
  const TComponentGuard alive(this);
  for (int c = firstCol; c < ColCount(); ++c) {
    // A suppressed column stays suppressed.
    if (ColWidths(c) <= 0) continue;
    const int rc = DisplToRealCol(c);
    int running = FSizeGrowOnly ? ColWidths(c) : 0;
    for (int r = firstRow; r < RowCount(); ++r) {
      if (RowHeights(r) <= 0) continue;
      // The text as painted, each line at its full width (a wrapping cell
      // breaks only where its text does).
      const bool wraps = CellWrapsAsPainted(rc, r);
      if (!alive) return;
      TSize text;
      MeasureCellText(c, rc, text, false, wraps, true, r);
      if (!alive) return;
      TPoint graphic(0, 0);
      if (GetCellGraphic(rc, r) != nullptr) graphic = GetCellGraphicSize(rc, r);
      if (!alive) return;
      // Only a cell with a record can be merged.
      const bool hasRecord = FindCellProperties(rc, r) != nullptr;
      int w = text.cx + graphic.X + PaddingX + FXYOffset.X;
      int h = text.cy + graphic.Y + PaddingY + FXYOffset.Y;
      if (!(hasRecord && IsXMergedCell(rc, r)) && w > running) {
        w = ApplySizeLimits(w, FMinColWidth, FMaxColWidth);
        if (w > running) {
          SetColWidths(c, w);
          running = w;
        }
      }
      if (!(hasRecord && IsYMergedCell(rc, r)) && h > RowHeights(r)) {
        h = ApplySizeLimits(h, FMinRowHeight, FMaxRowHeight);
        if (h > RowHeights(r)) SetRowHeights(r, h);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Fitting the columns into the control and the control to its cells

void TKitStringGrid::AutoFitColumns(bool DoFixedCells) {
  if (ColCount() <= 0) return;
  const bool vertBar = FScrollBarAlways == saVert || ((FScrollBars == ssVertical || FScrollBars == ssBoth) &&
                                                      VisibleRowCount() + RawFixedRows() < RowCount());
  const int V = vertBar ? RoundEven(GetSystemMetrics(SM_CXVSCROLL) * GetDPIScale()) : 0;
  const int B = BorderStyle() == bsSingle ? (Ctl3D() ? 4 : 2) : 0;
  const int fixedLeft = std::min(RawFixedCols(), ColCount());
  const int fixedRight = std::clamp(FFixedRightCols, 0, ColCount() - fixedLeft);
  int first = 0;
  int last = ColCount() - 1;
  int A = Width();
  if (!DoFixedCells) {
    first = fixedLeft;
    last = ColCount() - fixedRight - 1;
    for (int c = 0; c < fixedLeft; ++c) A -= std::max(0, ColWidths(c));
    for (int c = last + 1; c < ColCount(); ++c) A -= std::max(0, ColWidths(c));
  }
  int L = 0;
  if (Options().Contains(goVertLine)) L = GridLineWidth() * (ColCount() - fixedLeft - fixedRight);
  if (Options().Contains(goFixedVertLine) && DoFixedCells) L += fixedLeft + fixedRight;
  const int room = A - V - B;

  // A column of width 0 is suppressed: it takes no share and stays at 0.
  auto shares = [&](int c) { return ColWidths(c) > 0; };
  auto sum = [&] {
    int64_t s = 0;
    for (int c = first; c <= last; ++c) s += std::max(0, ColWidths(c));
    return s;
  };
  if (ColCount() < 2) {
    SetColWidths(0, std::max(1, Width() - V - 5));
  } else {
    if (last < first) return;
    const int64_t S = sum();
    if (S == 0 || S == room) return;
    const double e = double(room - L) / double(S);
    int64_t T = 0;
    for (int c = first; c <= last; ++c)
      if (shares(c)) T += RoundEven(e * ColWidths(c));
    for (int c = first; c <= last; ++c)
      if (shares(c)) SetColWidths(c, std::max(1, RoundEven(double(ColWidths(c)) * double(T) / double(S))));
  }
  // The remainder: spread over the columns, the rest to the widest.
  int64_t R = int64_t(room) - sum();
  int n = 0;
  for (int c = first; c <= last; ++c) n += shares(c) ? 1 : 0;
  if (last - first + 1 >= 2 && n > 0 && R > n) {
    const int64_t each = R / n;
    for (int c = first; c <= last; ++c)
      if (shares(c)) SetColWidths(c, int(ColWidths(c) + each));
    R -= each * n;
  }
  int widest = -1;
  for (int c = first; c <= last; ++c)
    if (shares(c) && (widest < 0 || ColWidths(c) > ColWidths(widest))) widest = c;
  if (widest >= 0) SetColWidths(widest, int(std::max<int64_t>(1, ColWidths(widest) + R)));
  InitOrigColSizes();
}

int TKitStringGrid::CellsWidth() {
  // Every column's extent: its width and the line right of it.
  int64_t total = 0;
  for (int c = 0; c < ColCount(); ++c) total += ColWidths(c) < 0 ? 0 : ColWidths(c) + GridLineWidth();
  return int(std::min<int64_t>(total, std::numeric_limits<int>::max() / 2));
}

int TKitStringGrid::CellsHeight() {
  int64_t total = 0;
  for (int r = 0; r < RowCount(); ++r) total += RowHeights(r) < 0 ? 0 : RowHeights(r) + GridLineWidth();
  return int(std::min<int64_t>(total, std::numeric_limits<int>::max() / 2));
}

namespace {

// Sizes the control with its scroll bars off, then brings them back as the
// content needs them: a bar shown before the sizing would otherwise keep
// taking room the cells now fill exactly.
void SizeWithoutScrollBars(TKitStringGrid* Grid, bool Width, bool Height,
                           const std::function<void()>& UpdateScrollRange) {
  const TScrollStyle saved = Grid->ScrollBars();
  Grid->SetScrollBars(ssNone);
  struct TRestore {
    TKitStringGrid* Grid;
    TScrollStyle Saved;
    const std::function<void()>& UpdateRange;
    ~TRestore() {
      Grid->SetScrollBars(Saved);
      if (!Grid->HandleAllocated()) return;
      ShowScrollBar(Grid->Handle(), SB_BOTH, FALSE);
      UpdateRange();
      Grid->UpdateAlwaysScrollBars(false);
    }
  } restore{Grid, saved, UpdateScrollRange};
  if (Width) Grid->SetClientWidth(Grid->CellsWidth());
  if (Height) Grid->SetClientHeight(Grid->CellsHeight());
}

}  // namespace

void TKitStringGrid::SizeToCols() {
  SizeWithoutScrollBars(this, true, false, [this] { UpdateScrollRange(); });
}
void TKitStringGrid::SizeToRows() {
  SizeWithoutScrollBars(this, false, true, [this] { UpdateScrollRange(); });
}
void TKitStringGrid::SizeToCells() {
  SizeWithoutScrollBars(this, true, true, [this] { UpdateScrollRange(); });
}

// ---------------------------------------------------------------------------
// Sizing while the user types

void TKitStringGrid::SizeToTypedText() {
  if (!InGrid(Col(), Row())) return;
  // Measuring asks the program (the cells' texts and looks), whose handlers
  // may free the grid: the sizing ends there.
  const TComponentGuard alive(this);
  if (FSizeWhileTyping->Width()) SizeColumnToContents(Col(), false);
  if (!alive) return;
  if (FSizeWhileTyping->Height() && FWordWrapEx) {
    const int row = Row();
    {
      TColumnSize* columns = FColumnSize.get();
      const bool synch = columns->SynchWithGrid();
      columns->SetSynchWithGrid(false);
      try {
        AutoSizeRow(row, 0);
      } catch (...) {
        if (alive) columns->SetSynchWithGrid(synch);
        throw;
      }
      if (!alive) return;
      columns->SetSynchWithGrid(synch);
    }
    if (OnEndRowSize) OnEndRowSize(this, row);
  }
}

void TKitStringGrid::SizeRowForNewLine(const QString& EditorText) {
  if (!FSizeWhileTyping->Height() || !FMultilinecells || !InGrid(Col(), Row())) return;
  const int row = Row();
  // (The row's texts are the program's answers, whose handlers may free the
  // grid: the sizing ends there.)
  const TComponentGuard alive(this);
  {
    TColumnSize* columns = FColumnSize.get();
    const bool synch = columns->SynchWithGrid();
    columns->SetSynchWithGrid(false);
    try {
      const int lines = CountLines(EditorText + QStringLiteral("\r\n "), true);
      const bool fewer = lines < GetMaxLinesInRow(row);
      if (alive) {
        if (fewer) AutoSizeRow(row, 0);
        else SizeRowToLines(row, lines, GetTextOffsetHeight());
      }
    } catch (...) {
      if (alive) columns->SetSynchWithGrid(synch);
      throw;
    }
    if (!alive) return;
    columns->SetSynchWithGrid(synch);
  }
  if (OnEndRowSize) OnEndRowSize(this, row);
}

// ---------------------------------------------------------------------------
// The node column

int TKitStringGrid::NodeColumnWidth() {
  int glyph = 4;
  switch (FCellNode->NodeType()) {
    case cnFlat: glyph = 4; break;
    case cn3D: glyph = 6; break;
    case cnGlyph: {
      TBitmap* expand = FCellNode->ExpandGlyph();
      glyph = expand == nullptr || expand->Empty() ? 0 : expand->Width() / 2;
      break;
    }
    case cnLeaf: glyph = 8; break;
    case cnXP: glyph = 4; break;
  }
  const int indent = FCellNode->NodeIndent();
  int widest = std::numeric_limits<int>::min();
  for (int r = 0; r < RowCount(); ++r) widest = std::max(widest, glyph + GetNodeLevel(r) * indent);
  return widest;
}
