// TStringGrid: cells over the sparse store, the Rows/Cols views, the cell
// text's painting and editing; the published tables of the grids.

#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Grids.h"

// ---------------------------------------------------------------------------
// The Rows/Cols views

class TStringGridStrings : public TStrings {
 public:
  // A view over one row (IsRow true, Index a row number) or one column of the grid. It stores
  // nothing itself, so every read and write goes straight to the grid's cells, and its Count
  // follows the grid's current column or row count.
  TStringGridStrings(TStringGrid* Grid, bool IsRow, int Index) : FGrid(Grid), FIsRow(IsRow), FIndex(Index) {}

  // Nothing is appended, since the view's length is fixed by the grid; Add only fills. With cells
  // "a", "", "c", Add("x") writes index 1 and returns 1.
  int Add(const QString& S) override {
    // The first empty cell takes it (an empty string as a blank, so that the
    // cell counts as used); -1 when every cell holds text.
    for (int i = 0; i < Count(); ++i) {
      if (Get(i).isEmpty()) {
        Put(i, S.isEmpty() ? QStringLiteral(" ") : S);
        return i;
      }
    }
    return -1;
  }
  void Clear() override {
    // Text and object of each cell are cleared inside one update, so the grid repaints once at the
    // end rather than per cell; the local destructor calls EndUpdate even if a Put throws.
    BeginUpdate();
    struct TEnd {
      TStrings* S;
      ~TEnd() { S->EndUpdate(); }
    } end{this};
    for (int i = 0; i < Count(); ++i) {
      Put(i, QString());
      PutObject(i, nullptr);
    }
  }
  // A view's length is the grid's size, so cells can't be removed or inserted through it; both
  // throw EInvalidGridOperation.
  void Delete(int Index) override { Refuse(); }
  void Insert(int Index, const QString& S) override { Refuse(); }
  // Copies from another string list position by position, up to the shorter length: a 3-item
  // source on a 5-cell row leaves cells 3 and 4 as they were. Any other source goes to the base
  // class.
  void Assign(TPersistent* Source) override {
    auto* source = dynamic_cast<TStrings*>(Source);
    if (!source) {
      TStrings::Assign(Source);
      return;
    }
    BeginUpdate();
    struct TEnd {
      TStrings* S;
      ~TEnd() { S->EndUpdate(); }
    } end{this};
    const int n = std::min(source->Count(), Count());
    for (int i = 0; i < n; ++i) {
      Put(i, source->Strings(i));
      PutObject(i, source->Objects(i));
    }
  }

 protected:
  // For a row view the index picks the column, for a column view the row; RawCells takes the
  // column first.
  QString Get(int Index) const override {
    Check(Index);
    return FIsRow ? FGrid->RawCells(Index, FIndex) : FGrid->RawCells(FIndex, Index);
  }
  int GetCount() const override { return FIsRow ? FGrid->RawColCount() : FGrid->RawRowCount(); }
  TObject* GetObject(int Index) const override {
    Check(Index);
    return FIsRow ? FGrid->RawObjects(Index, FIndex) : FGrid->RawObjects(FIndex, Index);
  }
  void Put(int Index, const QString& S) override {
    Check(Index);
    if (FIsRow)
      FGrid->SetRawCells(Index, FIndex, S);
    else
      FGrid->SetRawCells(FIndex, Index, S);
  }
  void PutObject(int Index, TObject* AObject) override {
    Check(Index);
    if (FIsRow)
      FGrid->SetRawObjects(Index, FIndex, AObject);
    else
      FGrid->SetRawObjects(FIndex, Index, AObject);
  }
  // Remembers whether the grid was already updating, so ending this view's update doesn't end an
  // outer one. When the outermost update ends, the whole grid is invalidated once, because
  // CellChanged skipped per-cell invalidation meanwhile.
  void SetUpdateState(bool Updating) override {
    if (Updating) {
      FWasUpdating = FGrid->Updating();
      FGrid->SetUpdating(true);
    } else {
      FGrid->SetUpdating(FWasUpdating);
      if (!FWasUpdating) FGrid->InvalidateGrid();
    }
  }

 private:
  void Check(int Index) const {
    // Valid indexes run from 0 to Count()-1; Error raises the list index error carrying the bad
    // index.
    if (Index < 0 || Index >= GetCount()) Error(RtlConsts::SListIndexError, Index);
  }
  [[noreturn]] void Refuse() const {
    throw EInvalidGridOperation(QString::fromLatin1(GridsConsts::SInvalidStringGridOp));
  }
  TStringGrid* FGrid;
  bool FIsRow;
  int FIndex;
  bool FWasUpdating = false;
};

// ---------------------------------------------------------------------------
// TStringGrid

TStringGrid::TStringGrid(TComponent* AOwner) : TDrawGrid(AOwner) {}

TStringGrid::~TStringGrid() = default;

// Both setters write the sparse store and then let CellChanged decide what needs repainting.
void TStringGrid::SetRawCells(int ACol, int ARow, const QString& Value) {
  FStore.SetText(ACol, ARow, Value);
  CellChanged(ACol, ARow);
}

void TStringGrid::SetRawObjects(int ACol, int ARow, TObject* Value) {
  FStore.SetObject(ACol, ARow, Value);
  CellChanged(ACol, ARow);
}

void TStringGrid::CellChanged(int ACol, int ARow) {
  // While updating, nothing is invalidated here; the repaint is left to whoever ends the update,
  // as the views do with InvalidateGrid.
  if (Updating()) return;
  const int shown = ShownColOfStored(ACol, ARow);
  // A negative result means the stored column isn't shown, so no cell needs painting.
  if (shown < 0) return;
  InvalidateCell(shown, ARow);
  // The editor is refreshed only for changes from outside an edit: during SetStoredEditText
  // FEditUpdate is nonzero, so the text being typed isn't reset by its own write.
  if (FEditUpdate == 0 && EditorMode() && shown == RawCol() && ARow == RawRow()) InvalidateEditor();
}

TStrings* TStringGrid::Rows(int Index) {
  // CheckRow rejects an out-of-range index before anything is created.
  GridsDetail::TGridCellStore::CheckRow(Index);
  // Views are made on first request and kept, owned by the grid, so repeated calls return the same
  // pointer.
  std::unique_ptr<TStrings>& view = FRowViews[Index];
  if (!view) view = std::make_unique<TStringGridStrings>(this, true, Index);
  return view.get();
}

// Goes through the view's Assign, so source lines beyond the column count are dropped.
void TStringGrid::SetRows(int Index, TStrings* Value) { Rows(Index)->Assign(Value); }

TStrings* TStringGrid::Cols(int Index) {
  GridsDetail::TGridCellStore::CheckCol(Index);
  std::unique_ptr<TStrings>& view = FColViews[Index];
  if (!view) view = std::make_unique<TStringGridStrings>(this, false, Index);
  return view.get();
}

void TStringGrid::SetCols(int Index, TStrings* Value) { Cols(Index)->Assign(Value); }

void TStringGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  // Text is drawn 2 pixels in from the top-left and clipped to the cell by TextRect before the
  // base class runs, so whatever the base class draws lands on top of it.
  if (DefaultDrawing()) Canvas()->TextRect(ARect, ARect.Left + 2, ARect.Top + 2, FStore.Text(ACol, ARow));
  TDrawGrid::DrawCell(ACol, ARow, ARect, AState);
}

void TStringGrid::ColumnMoved(int FromIndex, int ToIndex) {
  // The store moves first, so cell contents travel with the column before the base class handles
  // the move.
  FStore.MoveColumn(FromIndex, ToIndex);
  TDrawGrid::ColumnMoved(FromIndex, ToIndex);
}

void TStringGrid::RowMoved(int FromIndex, int ToIndex) {
  FStore.MoveRow(FromIndex, ToIndex);
  TDrawGrid::RowMoved(FromIndex, ToIndex);
}

// Here the stored and shown coordinates are the same; the Stored variants take them separately.
QString TStringGrid::GetEditText(int ACol, int ARow) { return GetStoredEditText(ACol, ARow, ACol, ARow); }

void TStringGrid::SetEditText(int ACol, int ARow, const QString& Value) {
  SetStoredEditText(ACol, ARow, ACol, ARow, Value);
}

QString TStringGrid::GetStoredEditText(int StoreCol, int StoreRow, int ACol, int ARow) {
  QString result = FStore.Text(StoreCol, StoreRow);
  // OnGetEditText receives the stored text by reference and may change what the editor shows
  // without touching the store.
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, result);
  return result;
}

void TStringGrid::SetStoredEditText(int StoreCol, int StoreRow, int ACol, int ARow, const QString& Value) {
  // FEditUpdate stays raised across the write, which keeps CellChanged from invalidating the
  // editor that supplied the value.
  ++FEditUpdate;
  // The program's handler may free the grid (or its form).
  const TComponentGuard alive(this);
  struct TDone {
    int& Count;
    const TComponentGuard& Alive;
    ~TDone() {
      // The counter is a member of the grid, so it is lowered only while the grid still exists.
      if (Alive) --Count;
    }
  } done{FEditUpdate, alive};
  // Unchanged text is not written, so nothing is repainted for it.
  if (Value != FStore.Text(StoreCol, StoreRow)) SetRawCells(StoreCol, StoreRow, Value);
  if (!alive) return;
  TDrawGrid::SetEditText(ACol, ARow, Value);
}

void TStringGrid::EnumStoredObjects(const std::function<void(int, int, TObject*)>& Visit) const {
  // Visits each stored object with its column and row, in the store's own order.
  FStore.ForEachObject(Visit);
}

// ---------------------------------------------------------------------------
// Published

TF_PUBLISHED(TDrawGrid, TComponent) {
  // Each Default records the value the table declares for the property just before it; Options
  // defaults to fixed and cell lines in both directions plus range selection.
  return PublishedWinControl<TDrawGrid>()
      .Integer("ColCount", &TDrawGrid::ColCount, &TDrawGrid::SetColCount)
      .Default(5)
      .Integer("RowCount", &TDrawGrid::RowCount, &TDrawGrid::SetRowCount)
      .Default(5)
      .Integer("FixedCols", &TDrawGrid::FixedCols, &TDrawGrid::SetFixedCols)
      .Default(1)
      .Integer("FixedRows", &TDrawGrid::FixedRows, &TDrawGrid::SetFixedRows)
      .Default(1)
      .Integer("DefaultColWidth", &TDrawGrid::DefaultColWidth, &TDrawGrid::SetDefaultColWidth)
      .Default(64)
      .Integer("DefaultRowHeight", &TDrawGrid::DefaultRowHeight, &TDrawGrid::SetDefaultRowHeight)
      .Default(24)
      .Boolean("DefaultDrawing", &TDrawGrid::DefaultDrawing, &TDrawGrid::SetDefaultDrawing)
      .Default(true)
      .Color("Color", &TDrawGrid::Color, &TDrawGrid::SetColor)
      .Default(clWindow)
      .Color("FixedColor", &TDrawGrid::FixedColor, &TDrawGrid::SetFixedColor)
      .Default(clBtnFace)
      .Integer("GridLineWidth", &TDrawGrid::GridLineWidth, &TDrawGrid::SetGridLineWidth)
      .Default(1)
      .Set("Options", &TDrawGrid::Options, &TDrawGrid::SetOptions)
      .TypeName("TGridOptions")
      .Default(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect})
      .Enum("ScrollBars", &TDrawGrid::ScrollBars, &TDrawGrid::SetScrollBars)
      .Default(ssBoth)
      .Boolean("Ctl3D", &TDrawGrid::Ctl3D, &TDrawGrid::SetCtl3D)
      .Default(true)
      .Enum("DrawingStyle", &TDrawGrid::DrawingStyle, &TDrawGrid::SetDrawingStyle)
      .Default(gdsClassic)
      .Event("OnDrawCell", &TDrawGrid::OnDrawCell)
      .Event("OnSelectCell", &TDrawGrid::OnSelectCell)
      .Event("OnTopLeftChanged", &TDrawGrid::OnTopLeftChanged)
      .Event("OnColumnMoved", &TDrawGrid::OnColumnMoved)
      .Event("OnRowMoved", &TDrawGrid::OnRowMoved)
      .Event("OnGetEditMask", &TDrawGrid::OnGetEditMask)
      .Event("OnGetEditText", &TDrawGrid::OnGetEditText)
      .Event("OnSetEditText", &TDrawGrid::OnSetEditText)
      .Event("OnFixedCellClick", &TDrawGrid::OnFixedCellClick);
}

// TStringGrid adds no published properties and takes TDrawGrid's table as its parent.
TF_PUBLISHED(TStringGrid, TDrawGrid) { return TPublished<TStringGrid>(); }
