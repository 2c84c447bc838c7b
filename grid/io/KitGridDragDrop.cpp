// The grid's drag and drop: its drop target (drops of cells, text, rich
// text, URLs, files and columns, the insert markers, scrolling while
// dragging), its drop source, and the drag out of the grid with the move
// of the source afterwards.
//
// A drop into the same grid above the dragged rows shifts them down only
// when the drop inserted rows (OleInsertRows); a drop that overwrote cells
// leaves them where they were, so the move afterwards takes away the rows
// that were dragged and not their neighbours. Dropped files are told apart
// by their extension (.csv; .xls, .xlsx, .xlsm), not by a part of the name.

#include "grid/io/KitGridDragDrop.h"

#include <algorithm>
#include <vector>

#include <QFileInfo>
#include <QWidget>

#include "grid/io/KitGridClipboard.h"
#include "grid/io/KitGridIOSupport.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridBiDi.h"
#include "grid/model/KitObjAux.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

using namespace kitgridio;

namespace kitgridio {

bool IsCsvFileName(const QString& Name) { return QFileInfo(Name).suffix().compare("csv", Qt::CaseInsensitive) == 0; }

bool IsWorkbookFileName(const QString& Name) {
  const QString ext = QFileInfo(Name).suffix().toLower();
  return ext == QStringLiteral("xls") || ext == QStringLiteral("xlsx") || ext == QStringLiteral("xlsm");
}

}  // namespace kitgridio

namespace {

QByteArray StreamBytes(TMemoryStream* S) {
  return QByteArray(static_cast<const char*>(S->Memory()), static_cast<qsizetype>(S->Size()));
}

// Runs a load the user asked for by dropping a file; a failure is reported
// like any other the program does not handle itself.
template <typename F>
void ReportingFailures(TKitStringGrid* Grid, F Load) {
  try {
    Load();
  } catch (const Exception&) {
    if (Application != nullptr) Application->HandleException(Grid);
    else throw;
  }
}

// A drag out of a grid that lands in the same grid: where the drop put the
// cells and where it inserted rows, so that the move afterwards empties the
// cells the block left and not those it landed on (a block moved by a row
// overlaps the cells it came from; a block dropped onto itself is all
// overlap). One drag runs at a time: the platform's drag loop is modal.
struct TDropInSource {
  const TKitStringGrid* Grid = nullptr;  // the grid whose drag is under way
  TGridRect Landed{-1, -1, -1, -1};
  int InsertedAt = -1;  // rows inserted before this display row
  int Inserted = 0;
};
TDropInSource gDropInSource;

// The drop into Grid inserted Count rows before row At (when Grid is the
// drag's source).
void NoteInserted(const TKitStringGrid* Grid, int At, int Count) {
  if (gDropInSource.Grid != Grid) return;
  gDropInSource.InsertedAt = At;
  gDropInSource.Inserted = Count;
}

void NoteLanded(const TKitStringGrid* Grid, const TGridRect& Landed) {
  if (gDropInSource.Grid == Grid) gDropInSource.Landed = Landed;
}

}  // namespace

// ---------------------------------------------------------------------------
// TGridDropTarget

void TGridDropTarget::CellAt(TPoint pt, bool ColDrag, int& ACol, int& ARow, bool& Append) {
  const TPoint client = FGrid->ScreenToClient(pt);
  FGrid->MouseToCell(client.X, client.Y, ACol, ARow);
  Append = false;
  TDragDropSettings* dd = FGrid->DragDropSettings();
  if (ARow < 0 && !ColDrag && dd->OleEntireRows() && dd->OleAppendRows()) {
    const TRect last = FGrid->CellRect(FGrid->LeftCol(), FGrid->RowCount() - 1);
    if (last.Bottom > last.Top && client.Y >= last.Bottom) {
      ACol = FGrid->FixedCols();
      ARow = FGrid->RowCount() - 1;
      Append = true;
    }
  }
}

void TGridDropTarget::DragMouseMove(TPoint pt, bool& Allow, TDropFormats DropFormats) {
  TKitStringGrid* g = FGrid;
  if (!g) {
    Allow = false;
    return;
  }
  TDragDropSettings* dd = g->DragDropSettings();
  const bool colDrag = DropFormats.Contains(dfCol);
  int c = -1, r = -1;
  bool append = false;
  CellAt(pt, colDrag, c, r, append);
  const TPoint client = g->ScreenToClient(pt);
  Allow = c >= 0 && r >= 0;

  if (Allow && !colDrag) {
    if ((r == 0 && g->TopRow() > g->FixedRows()) || (client.Y < 8 && g->FixedRows() == 0 && g->TopRow() > 0))
      g->SetTopRow(g->TopRow() - 1);
    else if (r == g->TopRow() + g->VisibleRowCount() && r < g->RowCount()) g->SetTopRow(g->TopRow() + 1);
    if (g->FTimerTicks % 2 == 0) {
      if (c == 0 && g->LeftCol() > g->FixedCols()) g->SetLeftCol(g->LeftCol() - 1);
      else if (c == g->LeftCol() + g->VisibleColCount() && c < g->ColCount()) g->SetLeftCol(g->LeftCol() + 1);
    }
    ++g->FTimerTicks;
  }

  if (!colDrag) {
    if (Allow && r < g->FixedRows() && !(g->RowCount() == 1 && g->FixedRowAlways())) Allow = false;
  } else if (c < 0) {
    c = g->ColCount();
    r = 0;
    Allow = true;
  } else {
    Allow = r < g->FixedRows() && c >= g->FixedCols();
  }
  const bool validCell = c >= 0 && r >= 0;
  const bool files = DropFormats.Contains(dfFile);
  Allow = (Allow || files || DropFormats.Contains(dfGridCells)) && (validCell || files);
  Allow = Allow || ((DropFormats.Contains(dfURL) || DropFormats.Contains(dfURI)) && dd->OleAcceptURLs());
  if (g->OnOleDragOver) g->OnOleDragOver(g, r, c, Allow);
  if (!FGrid) return;  // the handler freed the grid

  // The insert markers, in screen coordinates.
  g->HideDropMarkers(true, true, true);
  if (Allow && colDrag) {
    const TRect cr = g->CellRect(std::min(c, g->ColCount() - 1), std::max(r, 0));
    // The edge as it is shown (mirrored right to left).
    const int left = ClientEdge(*g, c >= g->ColCount() ? cr.Right : cr.Left);
    const TPoint top = g->ClientToScreen(TPoint(left, cr.Top - 8));
    const TPoint bottom = g->ClientToScreen(TPoint(left, cr.Bottom));
    g->FDropMarkerDown = top;
    g->FDropMarkerUp = bottom;
  } else if (Allow && validCell) {
    if (r == 0 && g->FixedRowAlways()) {
      r = 1;
      append = false;
    }
    const int mc = dd->OleEntireRows() ? g->FixedCols() : c;
    const TRect cr = g->CellRect(mc, std::min(r, g->RowCount() - 1));
    const int y = append ? cr.Bottom : cr.Top;
    // 10 pixels before the row's first cell as it is shown.
    const TRect marker = ClientOf(*g, TRect(cr.Left - 10, y, cr.Left, y));
    g->FDropMarkerLeft = g->ClientToScreen(TPoint(marker.Left, y));
  }
  g->ShowDropMarkers();
}

void TGridDropTarget::DragMouseLeave() {
  if (FGrid) FGrid->HideDropMarkers(true, true, true);
}

bool TGridDropTarget::DropText(TPoint pt, const QString& s) {
  TKitStringGrid* g = FGrid;
  if (!g) return false;
  TDragDropSettings* dd = g->DragDropSettings();
  int c = -1, r = -1;
  bool append = false;
  CellAt(pt, false, c, r, append);
  if (dd->OleEntireRows()) c = 0;
  if (g->Options().Contains(goRowSelect)) c = dd->OleEntireRows() ? 0 : g->FixedCols();
  int cols = 0, rows = 0;
  GetTextBlockSize(s, cols, rows);
  bool allow = true;
  if (g->OnOleDrop) g->OnOleDrop(g, r, c, s, allow);
  // A handler that frees the grid ends the drop: nothing stored, no effect.
  if (!FGrid) return false;
  if (!allow) {
    g->HideDropMarkers(true, true, true);
    return false;
  }
  // Text lands where a paste would put it; a grid that takes no pasted text
  // refuses the drop before any row is inserted, so a move does not take
  // the source away for rows that were never filled.
  const bool takesText = g->Options().Contains(goEditing) || g->Navigation()->AllowClipboardAlways() ||
                         g->MouseActions()->RangeSelectAndEdit();
  if (c < 0 || r < 0 || !takesText) {
    // Nothing stored: no effect, so a move does not take the source away.
    g->HideDropMarkers(true, true, false);
    return false;
  }
  if (r == 0 && g->FixedRowAlways() && g->RowCount() == 1) r = 1;
  if (dd->OleInsertRows()) {
    // The dragged rectangle moves down with the rows inserted above it; the
    // picked rows' selection moves with them in InsertRows.
    if (g->FDropSelection.Top >= 0 && r <= g->FDropSelection.Top && !append) {
      g->FDropSelection.Top += rows + 1;
      g->FDropSelection.Bottom += rows + 1;
    }
    if (append) {
      g->SetRowCount(g->RowCount() + rows + 1);
      ++r;
    } else {
      NoteInserted(g, r, rows + 1);
      g->InsertRows(r, rows + 1, true);
    }
    if (!FGrid) return false;
    if (g->TopRow() > g->FixedRows()) g->SetTopRow(g->TopRow() + 1);
  }
  int pc = 0, pr = 0;
  g->PasteTextBlock(c, r, s, pc, pr);
  if (!FGrid) return true;  // stored, then the grid was freed by a paste handler
  const int left = std::max(c, g->FixedCols());
  int right = g->Options().Contains(goRowSelect) ? left + cols - g->FixedCols() : left + cols - 1;
  right = std::clamp(right, left, g->ColCount() - 1);
  const int bottom = std::min(r + rows, g->RowCount() - 1);
  NoteLanded(g, TGridRect{left, r, right, bottom});
  if (left < g->ColCount() && r < g->RowCount()) g->SetSelection(TGridRect{left, r, right, bottom});
  if (!FGrid) return true;
  g->HideDropMarkers(true, true, false);
  if (g->OnOleDropped) g->OnOleDropped(g, g->Selection());
  return true;
}

void TGridDropTarget::DropStream(TPoint pt, TMemoryStream* Stream) {
  TKitStringGrid* g = FGrid;
  if (!g) {
    FDropRefused = true;
    return;
  }
  TDragDropSettings* dd = g->DragDropSettings();
  const QByteArray bytes = AtPointStream(StreamBytes(Stream));
  TBinStreamHeader h;
  if (!GridCellsReadable(bytes, h)) {
    g->HideDropMarkers(true, true, false);
    FDropRefused = true;
    return;
  }
  int c = -1, r = -1;
  bool append = false;
  CellAt(pt, false, c, r, append);
  if (dd->OleEntireRows()) c = 0;
  if (c < 0 || r < 0) {
    g->HideDropMarkers(true, true, false);
    FDropRefused = true;
    return;
  }
  CheckLoadSize(c + h.ColCount, r + h.RowCount, QStringLiteral("dropped grid cells"));
  const int n = h.RowCount;
  int firstInserted = -1;
  if (dd->OleInsertRows()) {
    if (!append && r <= dd->FSourceY) dd->FDeltaY = n;
    if (append) {
      g->SetRowCount(g->RowCount() + n);
      ++r;
    } else {
      NoteInserted(g, r, n);
      g->InsertRows(r, n, true);
    }
    if (!FGrid) {
      FDropRefused = true;
      return;
    }
    firstInserted = r;
    if (g->TopRow() > g->FixedRows()) g->SetTopRow(g->TopRow() + 1);
  }
  // Cells beyond the grid grow it, as a paste does.
  if (g->ColCount() < c + h.ColCount) g->SetColCount(c + h.ColCount);
  if (g->RowCount() < r + h.RowCount) g->SetRowCount(r + h.RowCount);
  TBytesStream bs(bytes);
  g->LoadAtPointFromBinStream(TPoint(c, r), &bs);
  if (!FGrid) return;
  if (firstInserted >= 0) {
    int i = 0;
    for (const QString& part : h.RowHeights.split(u',')) {
      bool ok = false;
      const int height = part.trimmed().toInt(&ok);
      if (!ok) continue;
      if (i >= n || firstInserted + i >= g->RowCount()) break;
      g->SetRowHeights(firstInserted + i, height);
      ++i;
    }
  }
  const TGridRect landed{std::max(c, g->FixedCols()), r, std::min(c + h.ColCount - 1, g->ColCount() - 1),
                         std::min(r + n - 1, g->RowCount() - 1)};
  NoteLanded(g, landed);
  g->SetSelection(landed);
  if (!FGrid) return;
  g->HideDropMarkers(true, true, false);
  if (g->OnOleDropped) g->OnOleDropped(g, g->Selection());
}

void TGridDropTarget::DropCol(TPoint pt, int DropCol) {
  TKitStringGrid* g = FGrid;
  if (!g) return;
  TDragDropSettings* dd = g->DragDropSettings();
  int c = -1, r = -1;
  bool append = false;
  CellAt(pt, true, c, r, append);
  if (c < 0) c = g->ColCount();
  g->HideDropMarkers(false, true, true);
  const bool enh = g->EnhRowColMove();
  if (g->FOleDragCol != -1) {
    if (g->FOleDragList != nullptr && g->FOleDragIndex >= 0 && g->FOleDragIndex < g->FOleDragList->Items()->Count())
      g->FOleDragList->Items()->Delete(g->FOleDragIndex);
    // The column's real position: where the column-order list has its
    // unmoved index, or the index itself without a list.
    const int col = g->FOleDragCol;
    int pos = col;
    if (TIntList* order = g->ColumnOrder())
      for (int i = 0; i < order->Count(); ++i)
        if (order->Items(i) == col) pos = i;
    g->UnHideColumn(pos);
    if (c >= 0 && c < g->ColCount()) {
      g->SetEnhRowColMove(true);
      g->MoveColumn(g->DisplColIndex(pos), c);
      if (!FGrid) return;
      g->SetEnhRowColMove(enh);
    }
    g->FOleDragCol = -1;
  } else if (dd->OleColumnReorder()) {
    const int target = std::min(c, g->ColCount() - 1);
    const int from = DropCol;
    if (from >= 0 && from < g->ColCount() && from != target) {
      g->SetEnhRowColMove(true);
      g->MoveColumn(from, target);
      if (!FGrid) return;
      g->SetEnhRowColMove(enh);
    }
  }
  if (g->OnOleDropCol) g->OnOleDropCol(g, r, c, DropCol);
}

void TGridDropTarget::DropRTF(TPoint pt, const QString& s) {
  TKitStringGrid* g = FGrid;
  if (!g) return;
  int c = -1, r = -1;
  bool append = false;
  CellAt(pt, false, c, r, append);
  bool allow = true;
  if (g->OnOleDrop) g->OnOleDrop(g, r, c, s, allow);
  if (!FGrid) {
    FDropRefused = true;
    return;
  }
  if (allow && c >= 0 && r >= 0 && c < g->ColCount() && r < g->RowCount()) g->SetCells(g->RealColIndex(c), r, s);
  else FDropRefused = true;
  if (FGrid) g->HideDropMarkers(true, true, false);
}

void TGridDropTarget::DropURL(TPoint pt, const QString& s) {
  TKitStringGrid* g = FGrid;
  if (!g) return;
  int c = -1, r = -1;
  bool append = false;
  CellAt(pt, false, c, r, append);
  bool allow = true;
  if (g->OnOleDropURL) g->OnOleDropURL(g, r, c, s, allow);
  if (!FGrid) return;
  if (allow && c >= 0 && r >= 0 && c < g->ColCount() && r < g->RowCount()) g->SetCells(g->RealColIndex(c), r, s);
  if (FGrid) g->HideDropMarkers(true, true, false);
}

void TGridDropTarget::DropFiles(TPoint pt, TStrings* Files) {
  TKitStringGrid* g = FGrid;
  if (!g) return;
  int c = -1, r = -1;
  bool append = false;
  CellAt(pt, false, c, r, append);
  if (Files->Count() == 1) {
    const QString name = Files->Strings(0);
    bool allow = true;
    if (g->OnOleDropFile) g->OnOleDropFile(g, r, c, name, allow);
    if (!FGrid) return;
    if (allow) {
      if (IsCsvFileName(name)) {
        bool ok = true;
        if (g->OnOleDrop) g->OnOleDrop(g, -1, -1, name, ok);
        if (!FGrid) return;
        if (ok) ReportingFailures(g, [&] { g->LoadFromCSV(name, -1, -1); });
        if (!FGrid) return;
      }
      if (IsWorkbookFileName(name)) {
        bool ok = true;
        if (g->OnOleDrop) g->OnOleDrop(g, -1, -1, name, ok);
        if (!FGrid) return;
        if (ok) ReportingFailures(g, [&] { g->LoadFromXLS(name); });
        if (!FGrid) return;
      }
    }
  } else if (Files->Count() > 1) {
    if (g->OnOleDropFiles) g->OnOleDropFiles(g, r, c, Files);
    if (!FGrid) return;
  }
  g->HideDropMarkers(true, true, false);
}

// ---------------------------------------------------------------------------
// TGridDropSource

void TGridDropSource::DragDropStop() {}

void TGridDropSource::CurrentEffect(DWORD dwEffect) {
  if (dwEffect == DROPEFFECT_COPY || dwEffect == DROPEFFECT_MOVE) FLastEffect = static_cast<int>(dwEffect);
}

QPixmap TGridDropSource::DragPixmap(QPoint& HotSpot) {
  QWidget* w = FGrid->WidgetIfAllocated();
  if (w == nullptr) return QPixmap();
  TRect box;
  if (FColumn >= 0) box = FGrid->CellRect(FColumn, 0);
  else if (FGrid->DragDropSettings()->ShowCells()) {
    // The visible part of the selection.
    const TGridRect sel = FGrid->Selection();
    const int top = std::max(sel.Top, FGrid->TopRow()), left = std::max(sel.Left, FGrid->LeftCol());
    const TRect a = FGrid->CellRect(left, top), b = FGrid->CellRect(sel.Right, sel.Bottom);
    box = TRect(a.Left, a.Top, b.Right > b.Left ? b.Right : w->width(), b.Bottom > b.Top ? b.Bottom : w->height());
  } else return QPixmap();
  if (box.Right <= box.Left || box.Bottom <= box.Top) return QPixmap();
  // The cells as they are shown: mirrored right to left.
  box = ClientOf(*FGrid, box);
  if (FColumn >= 0) {
    // The header button: its bottom left at the cursor.
    HotSpot = QPoint(0, box.Bottom - box.Top);
  } else {
    // The cells, 4 pixels right of and below the cursor.
    HotSpot = QPoint(-4, -4);
  }
  return w->grab(QRect(box.Left, box.Top, box.Right - box.Left, box.Bottom - box.Top));
}

// ---------------------------------------------------------------------------
// The grid's side

bool TDragDropSettings::Registered() const { return FGrid != nullptr ? FGrid->OleDropTargetAssigned() : FRegistered; }

void TDragDropSettings::SetOleDropRTF(bool Value) {
  FOleDropRTF = Value;
  EnableRTFDragDrop(Value);
}

void TKitStringGrid::DataBinderClear() {
  if (!EndEditBeforeChange()) return;
  if (!ComponentState().Contains(csDestroying)) Clear();
}

void TKitStringGrid::HideDropMarkers(bool Left, bool Down, bool Up) {
  if (Left) FDropMarkerLeft = TPoint(-1, -1);
  if (Down) FDropMarkerDown = TPoint(-1, -1);
  if (Up) FDropMarkerUp = TPoint(-1, -1);
  ShowDropMarkers();
}

void TKitStringGrid::ShowDropMarkers() {
  // The arrows are pop-up windows placed in screen coordinates, so that an
  // arrow may stand beside the grid (the row marker 10 pixels left of the
  // first column lies outside it) and above its neighbours.
  auto place = [&](TArrowDirection Dir, const TPoint& At) { PlaceMoveArrow(Dir, At); };
  place(arrLeft, FDropMarkerLeft);
  place(arrDown, FDropMarkerDown);
  place(arrUp, FDropMarkerUp);
}

void TKitStringGrid::SetOleDropTargetActive(bool Value) {
  if (Value) {
    if (!FGridDropTarget) FGridDropTarget = std::make_shared<TGridDropTarget>(this);
    FGridDropTarget->FAcceptText = FDragDropSettings->OleAcceptText();
    FGridDropTarget->FAcceptFiles = FDragDropSettings->OleAcceptFiles();
    FGridDropTarget->FAcceptURLs = FDragDropSettings->OleAcceptURLs();
    FGridDropTarget->FAcceptCols = false;
    // A grid without a window yet is registered when its window is made
    // (CreateWnd).
    QWidget* w = WidgetIfAllocated();
    FOleDropTargetAssigned = w != nullptr && RegisterDragDrop(w, FGridDropTarget);
  } else {
    if (FOleDropTargetAssigned) RevokeDragDrop(WidgetIfAllocated());
    FOleDropTargetAssigned = false;
  }
}

void TKitStringGrid::OleColumnDragStart(int ACol, int AIndex, TListBox* AList) {
  FOleDragCol = ACol;
  FOleDragIndex = AIndex;
  FOleDragList = AList;
}

int TKitStringGrid::StartOleDrag(int ACol, int ARow) {
  // The platform's drag loop runs the drop's handlers (of this grid, of
  // another grid, of another form) before it returns, and any handler may
  // free this grid or its form: nothing of the grid runs on after one that
  // freed it.
  const TComponentGuard alive(this);
  TDragDropSettings* dd = FDragDropSettings.get();
  if (!dd->OleDropSource() || ACol < 0 || ARow < 0) return 0;
  const bool fixedRow = ARow < FixedRows();
  if (dd->OleColumnsOnly() && !fixedRow) return 0;
  // The drag's cell is named by its real column, with the text it holds.
  const int realCol = RealColIndex(ACol);
  bool allow = true;
  if (OnOleDrag) {
    // (The cell's text is the program's answer, whose handler may free the
    // grid.)
    const QString data = Cells(realCol, ARow);
    if (!alive) return 0;
    if (OnOleDrag) OnOleDrag(this, ARow, realCol, data, allow);
  }
  if (!alive || !allow) return 0;
  auto source = std::make_shared<TGridDropSource>(this);
  if (OnOleDragStart) OnOleDragStart(this, ARow, realCol);
  if (!alive) return 0;
  DWORD effect = DROPEFFECT_NONE;
  const DWORD ok = DROPEFFECT_COPY | DROPEFFECT_MOVE;

  if (fixedRow && dd->OleColumnDragDrop()) {
    source->FColumn = ACol;
    const int res = BeginColumnDrag(source, ACol, ok, effect);
    if (!alive) return res;
    if (res != DRAGDROP_S_CANCEL && OnOleDragStop) OnOleDragStop(this, static_cast<int>(effect));
    return res;
  }

  const TGridRect sel = Selection();
  FDropSelection = sel;
  dd->FDeltaY = 0;
  dd->FSourceY = sel.Top;
  TGridRect range = sel;
  if (dd->OleEntireRows()) {
    range.Left = 0;
    range.Right = ColCount() - 1;
  }
  // With rows picked one by one the drag carries the picked rows, the rows
  // a move takes away afterwards, whichever of them was pressed: carrying
  // only the pressed row's selection would lose the other picked rows.
  std::vector<int> picked;
  if (FMouseActions->DisjunctRowSelect())
    for (int r = FixedRows(); r < RowCount(); ++r)
      if (DisplayRowSelected(r)) picked.push_back(r);
  if (!picked.empty()) {
    range.Top = picked.front();
    range.Bottom = picked.back();
  }
  const bool oneBlock = picked.empty() || picked.back() - picked.front() + 1 == int(picked.size());
  TMemoryStream ms;
  // The grid's cells travel as one block of rows; picked rows apart from
  // each other travel as their text.
  const bool cells = FNavigation->AllowFmtClipboard() && oneBlock;
  if (cells) SaveRectToBinStream(TRect(range.Left, range.Top, range.Right, range.Bottom), &ms, false);
  // The text carries what the stream carries: whole rows with
  // OleEntireRows, as the drop of entire rows starts at column 0.
  const QString text = SelectionToText(range, !picked.empty());
  if (!alive) return 0;
  // (The cell's text is the program's answer, whose handler may free the
  // grid: no drag then.)
  const QString rtf = Cells(RealColIndex(ACol), ARow);
  if (!alive) return 0;
  gDropInSource = TDropInSource{this};
  const int res = BeginTextDrag(source, text, rtf, effect, ok, cells ? &ms : nullptr);
  const TDropInSource dropHere = gDropInSource;
  gDropInSource = TDropInSource{};
  if (!alive) return res;
  if (res == DRAGDROP_S_CANCEL) {
    FDropSelection = TGridRect{-1, -1, -1, -1};
    return res;
  }
  if (effect == DROPEFFECT_MOVE && !dd->OleCopyAlways()) {
    const TGridRect moved{FDropSelection.Left, FDropSelection.Top + dd->FDeltaY, FDropSelection.Right,
                          FDropSelection.Bottom + dd->FDeltaY};
    if (dd->OleRemoveRows() && Options().Contains(goRowSelect)) {
      if (FMouseActions->DisjunctRowSelect()) {
        // The picked rows, read through the pick list's own index of each
        // shown row; the removal takes display rows.
        TIntList rows(-1, -1);
        for (int r = FixedRows(); r < RowCount(); ++r)
          if (DisplayRowSelected(r)) rows.Add(r);
        ClearRowSelect();
        RemoveRowList(&rows);
      } else if (dropHere.Landed.Top >= 0 && sel.Top >= 0) {
        // Dropped into this grid: each dragged row goes where the drop's
        // inserted rows moved it, but not a row the block landed on (a drop
        // inside the dragged rows, or over them without inserting).
        std::vector<int> gone;
        for (int s = sel.Top; s <= sel.Bottom; ++s) {
          const int r = dropHere.InsertedAt >= 0 && s >= dropHere.InsertedAt ? s + dropHere.Inserted : s;
          if (r < FixedRows() || r >= RowCount()) continue;
          if (r >= dropHere.Landed.Top && r <= dropHere.Landed.Bottom) continue;
          gone.push_back(r);
        }
        // From the bottom, a run of adjacent rows at a time.
        for (size_t end = gone.size(); end > 0 && alive;) {
          size_t begin = end - 1;
          while (begin > 0 && gone[begin - 1] == gone[begin] - 1) --begin;
          // (A handler of an earlier removal may have rebuilt the grid.)
          if (gone[end - 1] < RowCount()) RemoveRows(gone[begin], int(end - begin));
          end = begin;
        }
        // The drop selected the block it put down; rows taken away above it
        // moved it up, and the selection goes with it.
        const int above = int(std::count_if(gone.begin(), gone.end(), [&](int r) { return r < dropHere.Landed.Top; }));
        // (A handler of the drop may have rebuilt the grid smaller since.)
        if (alive && above > 0) {
          const TGridRect& landed = dropHere.Landed;
          const TGridRect block{landed.Left, landed.Top - above, std::min(landed.Right, ColCount() - 1),
                                std::min(landed.Bottom - above, RowCount() - 1)};
          if (block.Left <= block.Right && block.Top <= block.Bottom && block.Top >= FixedRows())
            SetSelection(block);
        }
      } else if (moved.Top >= 0 && moved.Bottom < RowCount()) {
        RemoveRows(moved.Top, moved.Bottom - moved.Top + 1);
      }
    } else if (FMouseActions->DisjunctRowSelect()) {
      // The picked rows' shown cells, by display column: a hidden column
      // keeps its cells (ClearRows would empty every real column).
      const bool saveHidden = SaveHiddenCells();
      SetSaveHiddenCells(true);
      try {
        for (int r = FixedRows(); r < RowCount(); ++r)
          if (DisplayRowSelected(r)) ClearRect(0, r, ColCount() - 1, r);
      } catch (...) {
        SetSaveHiddenCells(saveHidden);
        throw;
      }
      SetSaveHiddenCells(saveHidden);
    } else if (dropHere.Landed.Top >= 0 && sel.Top >= 0) {
      // Dropped into this grid: each dragged row where the drop's inserted
      // rows moved it, its cells emptied but where the block landed.
      const TGridRect& landed = dropHere.Landed;
      const bool saveHidden = SaveHiddenCells();
      SetSaveHiddenCells(true);
      try {
        for (int s = sel.Top; s <= sel.Bottom; ++s) {
          const int r = dropHere.InsertedAt >= 0 && s >= dropHere.InsertedAt ? s + dropHere.Inserted : s;
          if (r < 0 || r >= RowCount()) continue;
          if (r < landed.Top || r > landed.Bottom) {
            ClearRect(sel.Left, r, sel.Right, r);
            continue;
          }
          if (sel.Left < landed.Left) ClearRect(sel.Left, r, std::min(sel.Right, landed.Left - 1), r);
          if (sel.Right > landed.Right) ClearRect(std::max(sel.Left, landed.Right + 1), r, sel.Right, r);
        }
      } catch (...) {
        SetSaveHiddenCells(saveHidden);
        throw;
      }
      SetSaveHiddenCells(saveHidden);
    } else if (moved.Top >= 0 && moved.Bottom < RowCount()) {
      // The dragged cells are display cells: the rectangle is cleared by
      // display column (a hidden column between them keeps its cells).
      const bool saveHidden = SaveHiddenCells();
      SetSaveHiddenCells(true);
      try {
        ClearRect(moved);
      } catch (...) {
        SetSaveHiddenCells(saveHidden);
        throw;
      }
      SetSaveHiddenCells(saveHidden);
    }
  }
  // Taking the moved cells away tells the grid's own handlers (rows
  // removed, cells changed), which may free it too.
  if (!alive) return res;
  FDropSelection = TGridRect{-1, -1, -1, -1};
  if (OnOleDragStop) OnOleDragStop(this, static_cast<int>(effect));
  return res;
}
