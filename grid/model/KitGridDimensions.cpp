// Dimensions of the string grid (counts, fixed rows and columns, default and
// fixed sizes, the current cell), the accessors by real row and column, the
// per-cell appearance accessors, zoom, the simple setters and update locking.

#include <algorithm>
#include <cmath>

#include "gdiplus/KitHintInfo.h"
#include "grid/interaction/KitStringGridCheck.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridBiDi.h"
#include "grid/model/KitGridSearchControls.h"
#include "grid/model/KitGridUtils.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Messages.h"
#include "platform/win32/WinUser.h"

// ---------------------------------------------------------------------------
// Counts

void TKitStringGrid::SetRowCount(int Value) {
  if (Value < 0) throw EKitGridError(QStringLiteral("Invalid row count ") + QString::number(Value));
  // Fewer rows than the current row takes the cell being edited away: the
  // editor ends first. (A count raised or lowered behind it, as the sorts'
  // and the saves' rows of their own do, leaves it open.)
  if (Value <= Row() && !EndEditBeforeChange()) return;
  // The handlers (of the count, of the moved cell and of the scroll) may
  // free the grid or its form.
  const TComponentGuard alive(this);
  if (OnRowCountChange && Value != RowCount()) OnRowCountChange(this, RowCount(), Value);
  if (!alive) return;
  const int n = RowCount();
  if (RowCount() == FixedRows() && FFixedRowAlways && FSelHidden) UnHideSelection();
  if (Col() == ColCount() || Row() == RowCount()) FocusCell(RawFixedCols(), RawFixedRows());
  if (!alive) return;
  SetRawRowCount(Value);
  if (!alive) return;
  for (int r = FSuppressRowSizes->Count(); r < RowCount(); ++r) FSuppressRowSizes->Add(RowHeights(r));
  if (RowCount() > FFixedRowsMin && FFixedRowAlways) SetFixedRows(FFixedRowsMin);
  FMaxRowCount = std::max(FMaxRowCount, Value);
  SetNormalRowCount(Value);
  UpdateFooter();
  UpdateVertScrollProportional();
  UpdateHorzScrollProportional();
  UpdateAlwaysScrollBars(false);
  if (FScrollType != ssNormal) UpdateFlatScrollBars();
  if (FFloatingFooter && FFloatingFooter->Visible() && Value != n && n > 0 && Value > 0) {
    // The footer row moves to the new last row. A record the new last row
    // held before is freed first: the row it belonged to is overwritten.
    const int from = n - 1;
    const int to = Value - 1;
    for (int c = 0; c < TotalColCount(); ++c) {
      TObject* fromObject = GetGridObject(c, from);
      if (GetGridObject(c, to) != fromObject) FreeCellProperties(c, to);
      SetGridCell(c, to, GetGridCell(c, from));
      SetGridObject(c, to, fromObject);
    }
    FNilObjects = true;
    ClearRows(from, 1);  // tells of the changed cells: the handler may free the grid
    if (!alive) return;
    FNilObjects = false;
    CalcFooter(-1);
  }
}

void TKitStringGrid::SetColCount(int Value) {
  if (Value < 0) throw EKitGridError(QStringLiteral("Invalid column count ") + QString::number(Value));
  // Fewer columns than the current column takes the cell being edited away:
  // the editor ends first (a count raised behind it leaves it open).
  if (Value <= Col() && !EndEditBeforeChange()) return;
  const size_t v = FVisibleCol.size();
  // Value counts shown columns: fewer of them take the last shown columns
  // away. Hidden columns behind those stay (hidden, at the end); the shown
  // columns before them then leave as removed columns do. (Hiding and
  // showing a column change the count with the flags already set: the
  // shown flags then count Value.)
  if (Value > 0 && FNumHidden > 0 && Value < int(v) - FNumHidden) {
    bool hiddenBehind = false;
    for (int c = DisplToRealCol(Value) + 1; c < int(v) && !hiddenBehind; ++c) hiddenBehind = IsHiddenColumn(c);
    if (hiddenBehind) {
      for (int d = int(v) - FNumHidden - 1; d >= Value; --d) RemoveCols(DisplToRealCol(d), 1);
      return;
    }
  }
  SetRawColCount(Value);
  // Rows of the store are made with room for every column at once.
  Store().SetRowHint(TotalColCount());
  const size_t all = size_t(ColCount() + NumHiddenColumns());
  FVisibleCol.resize(all, true);
  for (size_t i = v; i < all; ++i) FVisibleCol[i] = true;
  FAllColWidths.resize(all, 0);
  // The column order list follows the real columns added or taken at the
  // end (an operation that places its columns itself keeps it).
  if (!FColumnOrderHeld && all != v) {
    if (all > v) ColumnOrderInserted(int(v), int(all - v), -1);
    else ColumnOrderRemoved(int(all), int(v - all));
  }
  if (ColCount() > FFixedColsMin && FFixedColAlways) SetFixedCols(FFixedColsMin);
  FMaxColCount = std::max(FMaxColCount, Value);
  // One remembered width per shown column: the columns gone take theirs
  // along, new ones remember the width they have.
  for (int c = FSuppressColSizes->Count(); c < ColCount(); ++c) FSuppressColSizes->Add(ColWidths(c));
  while (FSuppressColSizes->Count() > ColCount()) FSuppressColSizes->Delete(FSuppressColSizes->Count() - 1);
  UpdateFooter();
  UpdateSearchPanel();
  SetBounds(Left(), Top(), Width(), Height());
  UpdateHorzScrollProportional();
  UpdateVertScrollProportional();
  UpdateAlwaysScrollBars(false);
}

int TKitStringGrid::FixedRows() const {
  const int n = RawFixedRows();
  return n == 0 && FFixedRowAlways ? 1 : n;
}

void TKitStringGrid::SetFixedRows(int Value) {
  if (Value < 0) throw EKitGridError(QStringLiteral("Invalid fixed row count ") + QString::number(Value));
  if (FFixedRowAlways && Value >= RowCount()) SetRawFixedRows(std::max(RowCount() - 1, 0));
  else SetRawFixedRows(Value);
  if (!ComponentState().Contains(csLoading)) FFixedRowsMin = Value;
}

int TKitStringGrid::FixedCols() const {
  const int n = RawFixedCols();
  return n == 0 && FFixedColAlways ? 1 : n;
}

void TKitStringGrid::SetFixedCols(int Value) {
  if (Value < 0) throw EKitGridError(QStringLiteral("Invalid fixed column count ") + QString::number(Value));
  if (FFixedColAlways && Value >= ColCount()) SetRawFixedCols(std::max(ColCount() - 1, 0));
  else SetRawFixedCols(Value);
  if (!ComponentState().Contains(csLoading)) FFixedColsMin = Value;
}

void TKitStringGrid::SetFixedFooters(int Value) {
  FFixedFooters = Value;
  Invalidate();
}

void TKitStringGrid::SetFixedRightCols(int Value) {
  FFixedRightCols = Value;
  Invalidate();
}

void TKitStringGrid::SetDefaultRowHeight(int Value) {
  TCustomGrid::SetDefaultRowHeight(Value);
  if (ComponentState().Contains(csDesigning) && !ComponentState().Contains(csLoading)) FFixedRowHeight = Value;
  if (FFloatingFooter) FFloatingFooter->SetHeight(Value);
}

void TKitStringGrid::SetFixedRowHeight(int Value) {
  FFixedRowHeight = Value;
  if (ComponentState().Contains(csLoading)) return;
  for (int r = 0; r < RawFixedRows() && r < RowCount(); ++r) SetRowHeights(r, Value);
}

int TKitStringGrid::FixedColWidth() const { return ColCount() > 0 ? ColWidths(0) : 0; }

void TKitStringGrid::SetFixedColWidth(int Value) {
  // Also while a stream is read: the width is kept nowhere else (the
  // column and fixed counts and the default width come before it).
  if (Value == DefaultColWidth()) return;
  for (int c = 0; c < RawFixedCols() && c < ColCount(); ++c) SetColWidths(c, Value);
}

void TKitStringGrid::SetDefaultAlignment(TAlignment Value) {
  if (FDefaultAlignment == Value) return;
  FDefaultAlignment = Value;
  Invalidate();
}

void TKitStringGrid::SetWordWrap(bool Value) {
  FWordWrapEx = Value;
  SetBaseWordWrap(Value);
  if (FUpdateCount == 0) Invalidate();
}

void TKitStringGrid::SetCol(int Value) {
  const int o = Col();
  // The move runs the program's handlers (the cell's veto, the editor's
  // text), which may free the grid or its form: nothing of it runs on then.
  const TComponentGuard alive(this);
  SetRawCol(Value);
  if (!alive) return;
  FDisSelection = GetSelection();
  FAECol = -1;
  FAERow = -1;
  if (Value != o && FSyncGrid && FSyncGrid->Grid() != nullptr && FSyncGrid->SelectionColumn()) {
    if (auto* other = dynamic_cast<TKitStringGrid*>(FSyncGrid->Grid())) {
      if (other != this) {
        // The other grid's handlers may free it (or both grids' form).
        const TComponentGuard otherAlive(other);
        TNotifyEvent click = std::move(other->OnClick);
        other->OnClick = nullptr;
        try {
          other->SetCol(Col());
        } catch (...) {
          if (otherAlive) other->OnClick = std::move(click);
          throw;
        }
        if (otherAlive) other->OnClick = std::move(click);
      }
    } else if (auto* grid = dynamic_cast<TCustomGrid*>(FSyncGrid->Grid())) {
      grid->SetCol(Col());
    }
  }
}

void TKitStringGrid::SetTopRowEx(int Value) {
  if (Value >= RawFixedRows() && Value <= RowCount() - 1) SetRawTopRow(Value);
}

int TKitStringGrid::FixedCellsWidth() {
  int w = 0;
  for (int c = 0; c < RawFixedCols() && c < ColCount(); ++c) w += ColWidths(c);
  for (int c = std::max(ColCount() - FFixedRightCols, 0); c < ColCount(); ++c) w += ColWidths(c);
  return w;
}

int TKitStringGrid::FilteredRows() {
  if (FFilterType == ftHide) return RowCount();
  int n = RowCount();
  for (int r = FixedRows(); r < RowCount(); ++r)
    if (IsSuppressedRow(r)) --n;
  return n;
}

bool TKitStringGrid::IsSuppressedRow(int RowIndex) const {
  return RowIndex >= 0 && RowIndex < RowCount() && RowHeights(RowIndex) == 0;
}

// ---------------------------------------------------------------------------
// Cell text by real row and column

QString TKitStringGrid::GetCellsEx(int c, int r) {
  if (c < 0 || r < 0) return QString();
  if (NumHiddenRows() > 0)
    if (const TGridItem* item = HiddenRowLookup().Find(r)) {
      QString value = item->CellText(c);
      GetDisplText(c, r, value);
      return value;
    }
  return GetCellEx(c, RealToDisplRow(r));
}

void TKitStringGrid::SetCellsEx(int c, int r, const QString& Value) {
  if (IsHiddenRow(r)) {
    TStrings* row = GetHiddenRowStrings(r);
    if (row == nullptr) return;
    while (row->Count() <= c) row->Add(QString());
    row->SetStrings(c, Value);
    return;
  }
  const int d = RealToDisplRow(r);
  // (A scroll bar fitted to the text measures it: the program's answers,
  // whose handlers may free the grid.)
  const TComponentGuard alive(this);
  SetCellEx(c, d, Value);
  if (!alive) return;
  if (RealToDisplCol(c) != c) RepaintCell(RealToDisplCol(c), d);
}

QString TKitStringGrid::AllGridCells(int c, int r) const {
  if (NumHiddenRows() > 0)
    if (const TGridItem* item = HiddenRowLookup().Find(r)) return item->CellText(c);
  return GetGridCell(c, RealToDisplRow(r));
}

void TKitStringGrid::SetAllGridCells(int c, int r, const QString& Value) {
  if (IsHiddenRow(r)) {
    if (TStrings* row = GetHiddenRowStrings(r)) row->SetStrings(c, Value);
    return;
  }
  const int d = RealToDisplRow(r);
  SetGridCell(c, d, Value);
  if (RealToDisplCol(c) != c) RepaintCell(RealToDisplCol(c), d);
}

// A column Group took out has no cells in the grid while it is away: it
// reads empty and takes no text (the column now at its index is another).
QString TKitStringGrid::OriginalCells(int c, int r) {
  const int p = ColumnPosition(c);
  return p == -1 ? QString() : GetCellEx(p, r);
}

void TKitStringGrid::SetOriginalCells(int c, int r, const QString& Value) {
  const int p = ColumnPosition(c);
  if (p != -1) SetCellEx(p, r, Value);
}

namespace {

// The row an unsorted position stands in: searched in the cross-reference
// when it reaches that far, else the position itself (a row below the
// sorted rows was never moved).
int UnSortedCellRow(const TIntList& XRef, int r) {
  if (XRef.Count() < r) return r;
  for (int i = 0; i < XRef.Count(); ++i)
    if (XRef.Items(i) == r) return i;
  return XRef.Count();
}

}  // namespace

QString TKitStringGrid::UnSortedCells(int c, int r) { return GetCellEx(c, UnSortedCellRow(*FSortRowXRef, r)); }

void TKitStringGrid::SetUnSortedCells(int c, int r, const QString& Value) {
  SetCellEx(c, UnSortedCellRow(*FSortRowXRef, r), Value);
}

int TKitStringGrid::SortedRowIndex(int ARow) const {
  if (ARow >= 0 && FSortRowXRef->Count() > ARow) return FSortRowXRef->Items(ARow);
  return ARow;
}

int TKitStringGrid::UnSortedRowIndex(int ARow) const {
  if (FSortRowXRef->Count() == 0) return ARow;
  for (int i = 0; i < FSortRowXRef->Count(); ++i)
    if (FSortRowXRef->Items(i) == ARow) return i;
  return FSortRowXRef->Count();
}

QString TKitStringGrid::GetCurrentCell() {
  const TPoint base = BaseCell(GetRealCol(), Row());
  if (FVirtualEdit) return GetCurrentCellValue();
  return GetGridCell(base.X, base.Y);
}

QString TKitStringGrid::StoredCellText(int RealCol, int ARow) {
  TPoint base = BaseCell(RealCol, ARow);
  // A covered cell whose area a sort or a move took away reads itself.
  if (base.X < 0 || base.Y < 0 || base.X >= TotalColCount() || base.Y >= RowCount()) base = TPoint(RealCol, ARow);
  return GetGridCell(base.X, base.Y);
}

QString TKitStringGrid::GetCurrentCellValue() {
  const TPoint base = BaseCell(GetRealCol(), Row());
  return GetCellEx(base.X, base.Y);
}

void TKitStringGrid::SetCurrentCell(const QString& AValue) {
  const TPoint base = BaseCell(GetRealCol(), Row());
  SetCellEx(base.X, base.Y, AValue);
}

void TKitStringGrid::GetCurrentEditText(const QString& Value) {
  int bc = 0, br = 0;
  if (ResolveBaseCell(GetRealCol(), Row(), bc, br)) TBaseGrid::SetEditText(Col(), Row(), Value);
  else TBaseGrid::SetEditText(DisplColIndex(bc), br, Value);  // bc is real, the edit text's column shown
}

bool TKitStringGrid::IsWideCell(int c, int r) { return GetCellEx(c, r).startsWith(WideTextPrefix); }

int TKitStringGrid::LinesInCell(int c, int r) { return CountLines(GetCellEx(c, r), true); }

// ---------------------------------------------------------------------------
// Objects, controls and widths

TObject* TKitStringGrid::AllObjects(int c, int r) const {
  if (IsHiddenRow(r)) {
    TStrings* row = GetHiddenRowStrings(r);
    // A hidden row's record holds the columns the grid had when it was
    // hidden (and those written since): a column added later is empty.
    if (row == nullptr || c < 0 || c >= row->Count()) return nullptr;
    TObject* o = row->Objects(c);
    if (auto* rec = dynamic_cast<TCellProperties*>(o)) return rec->CellObject();
    return o;
  }
  return GetObjectEx(c, RealToDisplRow(r));
}

void TKitStringGrid::SetAllObjects(int c, int r, TObject* Value) {
  if (IsHiddenRow(r)) {
    TStrings* row = GetHiddenRowStrings(r);
    if (row == nullptr) return;
    if (auto* rec = dynamic_cast<TCellProperties*>(row->Objects(c))) {
      rec->SetCellObject(Value);
    } else {
      // A new record for the row copy only, filled as a record made on
      // demand is, so the cell keeps its look when the row shows again.
      auto rec2 = std::make_unique<TCellProperties>(this, c, r);
      FillCellProperties(rec2.get(), c, r);
      rec2->SetCellObject(Value);
      row->SetObjects(c, rec2.release());
    }
    return;
  }
  SetObjectEx(c, RealToDisplRow(r), Value);
}

TObject* TKitStringGrid::GetCellPropertiesEx(int c, int r) const {
  if (IsHiddenRow(r)) {
    TStrings* row = GetHiddenRowStrings(r);
    // (A column added after the row was hidden has no properties in it.)
    return row && c >= 0 && c < row->Count() ? row->Objects(c) : nullptr;
  }
  return GetGridObject(c, RealToDisplRow(r));
}

TControl* TKitStringGrid::CellControls(int c, int r) const {
  TCellProperties* rec = FindCellProperties(c, r);
  return rec ? rec->Control() : nullptr;
}

void TKitStringGrid::SetCellControls(int c, int r, TControl* AControl) {
  TCellProperties* rec = GetCellProperties(c, r);
  if (rec == nullptr) return;
  const int realRow = RealRowIndex(r);
  TControl* previous = rec->Control();
  if (AControl == nullptr) {
    if (previous != nullptr) {
      const int i = FControlList->ControlIndex(c, realRow);
      if (i >= 0) FControlList->RemoveControl(i);
      if (FNumCellControls > 0) --FNumCellControls;
    }
    rec->SetControl(nullptr);
    if (previous != nullptr && !HoldsCellControl(previous)) previous->RemoveFreeNotification(this);
    return;
  }
  const int i = FControlList->ControlIndex(c, realRow);
  if (i >= 0) FControlList->RemoveControl(i);
  if (previous == nullptr) ++FNumCellControls;
  FControlList->AddControl(c, realRow, AControl);
  rec->SetControl(AControl);
  if (previous != nullptr && previous != AControl && !HoldsCellControl(previous))
    previous->RemoveFreeNotification(this);
  // The program may free the control while the grid holds it: the grid
  // then forgets it (Notification).
  AControl->FreeNotification(this);
  // c is a real column: the control goes over the cell where it is shown
  // (mirrored right to left), and stays out of sight while its column is
  // hidden.
  const TRect R = ClientOf(*this, CellRect(DisplColIndex(c), r));
  AControl->SetParent(this);
  AControl->SetBounds(R.Left, R.Top, R.Right - R.Left - 1, R.Bottom - R.Top - 1);
  if (IsHiddenColumn(c)) AControl->SetVisible(false);
}

bool TKitStringGrid::HoldsCellControl(const TControl* AControl) const {
  for (int i = 0; i < FControlList->Count(); ++i)
    if (FControlList->Control(i)->Control == AControl) return true;
  return false;
}

void TKitStringGrid::ForgetCellControl(TComponent* AControl) {
  bool held = false;
  int removed = 0;
  auto clear = [&](TCellProperties* rec) {
    if (rec == nullptr || static_cast<TComponent*>(rec->Control()) != AControl) return;
    rec->SetControl(nullptr);
    held = true;
  };
  for (int i = FControlList->Count() - 1; i >= 0; --i) {
    TControlItem* item = FControlList->Control(i);
    if (static_cast<TComponent*>(item->Control) != AControl) continue;
    if (item->X >= 0 && item->X < TotalColCount() && item->Y >= 0)
      clear(dynamic_cast<TCellProperties*>(GetCellPropertiesEx(item->X, item->Y)));
    FControlList->RemoveControl(i);
    ++removed;
    held = true;
  }
  if (!held) return;
  // A cell whose list entry went stale (a copied cell record) lets go too.
  for (int c = 0; c < TotalColCount(); ++c)
    for (int r = 0; r < RowCount(); ++r) clear(FindCellProperties(c, r));
  FNumCellControls = std::max(0, FNumCellControls - removed);
  if (!ComponentState().Contains(csDestroying)) CellControlsUpdate(false);
}

int TKitStringGrid::AllColWidths(int c) const {
  if (c < 0 || size_t(c) >= FAllColWidths.size())
    throw EListError(Format(QString::fromUtf8(RtlConsts::SListIndexError), {c}));
  if (IsHiddenColumn(c)) return FAllColWidths[size_t(c)];
  return ColWidths(RealToDisplCol(c));
}

void TKitStringGrid::SetAllColWidths(int c, int Value) {
  if (c < 0 || size_t(c) >= FAllColWidths.size())
    throw EListError(Format(QString::fromUtf8(RtlConsts::SListIndexError), {c}));
  FAllColWidths[size_t(c)] = Value;
  if (!IsHiddenColumn(c)) SetColWidths(RealToDisplCol(c), Value);
}

void TKitStringGrid::SetCursor(TCursor Value) {
  TControl::SetCursor(Value);
  FOldCursor = Value;
}

// ---------------------------------------------------------------------------
// Per-cell appearance

namespace {
// Writers repaint the cell unless an update is in progress.
}  // namespace

TColor TKitStringGrid::Colors(int c, int r) const {
  TCellProperties* rec = FindCellProperties(c, r);
  return rec ? rec->BrushColor() : clNone;
}

// Making a cell's record asks the program's appearance hooks, which may
// free the grid (or its form): the writers below then store nothing and
// end there.
void TKitStringGrid::SetColors(int c, int r, TColor Value) {
  TCellProperties* rec = GetCellProperties(c, r);
  if (rec == nullptr) return;
  if (FUpdateCount > 0) rec->SetFieldBrushColor(Value);
  else rec->SetBrushColor(Value);
}

TColor TKitStringGrid::ColorsTo(int c, int r) const {
  TCellProperties* rec = FindCellProperties(c, r);
  return rec ? rec->BrushColorTo() : clNone;
}

void TKitStringGrid::SetColorsTo(int c, int r, TColor Value) {
  TCellProperties* rec = GetCellProperties(c, r);
  if (rec == nullptr) return;
  rec->SetBrushColorTo(Value);
  RepaintCell(DisplColIndex(c), r);
}

TCellGradientDirection TKitStringGrid::Gradients(int c, int r) const {
  TCellProperties* rec = FindCellProperties(c, r);
  return rec ? rec->GradientDirection() : GradientVertical;
}

void TKitStringGrid::SetGradients(int c, int r, TCellGradientDirection Value) {
  TCellProperties* rec = GetCellProperties(c, r);
  if (rec == nullptr) return;
  rec->SetGradientDirection(Value);
  RepaintCell(DisplColIndex(c), r);
}

TColor TKitStringGrid::FontColors(int c, int r) const {
  TCellProperties* rec = FindCellProperties(c, r);
  return rec ? rec->FontColor() : clNone;
}

void TKitStringGrid::SetFontColors(int c, int r, TColor Value) {
  TCellProperties* rec = GetCellProperties(c, r);
  if (rec == nullptr) return;
  rec->SetFontColor(Value);
  if (FUpdateCount == 0) RepaintCell(DisplColIndex(c), r);
}

TFontStyles TKitStringGrid::FontStyles(int c, int r) const {
  TCellProperties* rec = FindCellProperties(c, r);
  return rec ? rec->FontStyle() : TFontStyles();
}

void TKitStringGrid::SetFontStyles(int c, int r, TFontStyles Value) {
  TCellProperties* rec = GetCellProperties(c, r);
  if (rec == nullptr) return;
  rec->SetFontStyle(Value);
  if (FUpdateCount == 0) RepaintCell(DisplColIndex(c), r);
}

QString TKitStringGrid::FontNames(int c, int r) const {
  TCellProperties* rec = FindCellProperties(c, r);
  return rec ? rec->FontName() : Font()->Name();
}

void TKitStringGrid::SetFontNames(int c, int r, const QString& Value) {
  TCellProperties* rec = GetCellProperties(c, r);
  if (rec == nullptr) return;
  rec->SetFontName(Value);
  if (FUpdateCount == 0) RepaintCell(DisplColIndex(c), r);
}

namespace {
// Pixels per inch of the grid's canvas; 96 without a window.
int CanvasPixelsPerInch(TKitStringGrid* Grid) {
  if (!Grid->HandleAllocated()) return 96;
  const int dpi = GetDeviceCaps(Grid->Canvas()->Handle(), LOGPIXELSY);
  return dpi > 0 ? dpi : 96;
}
}  // namespace

int TKitStringGrid::FontSizes(int c, int r) {
  TCellProperties* rec = FindCellProperties(c, r);
  const int height = rec ? rec->FontSize() : Font()->Height();
  return MulDiv(-height, 72, CanvasPixelsPerInch(this));
}

void TKitStringGrid::SetFontSizes(int c, int r, int Value) {
  const int dpi = HandleAllocated() ? CanvasPixelsPerInch(this) : 96;
  TCellProperties* rec = GetCellProperties(c, r);
  if (rec == nullptr) return;
  rec->SetFontSize(-MulDiv(Value, dpi, 72));
  if (FUpdateCount == 0) RepaintCell(DisplColIndex(c), r);
}

TAlignment TKitStringGrid::Alignments(int c, int r) const {
  TCellProperties* rec = FindCellProperties(c, r);
  return rec ? rec->Alignment() : taLeftJustify;
}

void TKitStringGrid::SetAlignments(int c, int r, TAlignment Value) {
  TCellProperties* rec = GetCellProperties(c, r);
  if (rec == nullptr) return;
  rec->SetAlignment(Value);
  if (FUpdateCount == 0) RepaintCell(DisplColIndex(c), r);
}

bool TKitStringGrid::GetReadOnly(int c, int r) const {
  TCellProperties* rec = FindCellProperties(c, r);
  return rec != nullptr && rec->ReadOnly();
}

void TKitStringGrid::SetReadOnly(int c, int r, bool Value) {
  TCellProperties* rec = GetCellProperties(c, r);
  if (rec == nullptr) return;
  rec->SetReadOnly(Value);
  if (FUpdateCount == 0) RepaintCell(DisplColIndex(c), r);
}

bool TKitStringGrid::WordWraps(int c, int r) {
  const TCellProperties* rec = GetCellProperties(c, r);
  return rec != nullptr && rec->WordWrap();
}

void TKitStringGrid::SetWordWraps(int c, int r, bool Value) {
  TCellProperties* rec = GetCellProperties(c, r);
  if (rec == nullptr) return;
  if (FUpdateCount > 0) rec->SetFieldWordWrap(Value);
  else rec->SetWordWrap(Value);
}

TFont* TKitStringGrid::Fonts(int c, int r) {
  TCellProperties* rec = FindCellProperties(c, r);
  if (rec == nullptr) return Font();
  FCellFont->SetName(rec->FontName());
  FCellFont->SetHeight(rec->FontSize());
  FCellFont->SetStyle(rec->FontStyle());
  FCellFont->SetColor(rec->FontColor());
  return FCellFont.get();
}

void TKitStringGrid::SetFonts(int c, int r, TFont* Value) {
  if (Value == nullptr) return;
  TCellProperties* rec = GetCellProperties(c, r);
  if (rec == nullptr) return;
  rec->SetFontName(Value->Name());
  rec->SetFontSize(Value->Height());
  rec->SetFontStyle(Value->Style());
  rec->SetFontColor(Value->Color());
  if (FUpdateCount == 0) RepaintCell(DisplColIndex(c), r);
}

void TKitStringGrid::ApplyRowColor(int r, TColor Value, int Which) {
  if (r < 0 || r >= RowCount())
    throw EKitGridError(QStringLiteral("Invalid row ") + QString::number(r) + QStringLiteral(" accessed"));
  const int last = AllColCount() - 1;
  for (int c = FixedCols(); c <= last; ++c) {
    if (Value != clNone) {
      TCellProperties* rec = GetCellProperties(c, r);
      if (rec == nullptr) return;
      if (Which == 0) rec->SetFieldBrushColor(Value);
      else if (Which == 1) rec->SetFieldBrushColorTo(Value);
      else rec->SetFontColor(Value);
      continue;
    }
    TCellProperties* rec = FindCellProperties(c, r);
    if (rec == nullptr) continue;
    const bool keep = !GetGridCell(c, r).isEmpty() || rec->CellObject() != nullptr || IsMergedCell(c, r) ||
                      rec->GraphicObject() != nullptr || rec->Control() != nullptr ||
                      (Which == 2 && rec->BrushColor() != clNone);
    if (keep) {
      if (Which == 0) rec->SetFieldBrushColor(clNone);
      else if (Which == 1) rec->SetFieldBrushColorTo(clNone);
      else rec->SetFontColor(clNone);
    } else {
      FreeCellProperties(c, r);
    }
  }
  RepaintRow(r);
}

void TKitStringGrid::SetRowColor(int r, TColor Value) { ApplyRowColor(r, Value, 0); }
void TKitStringGrid::SetRowColorTo(int r, TColor Value) { ApplyRowColor(r, Value, 1); }
void TKitStringGrid::SetRowFontColor(int r, TColor Value) { ApplyRowColor(r, Value, 2); }

// ---------------------------------------------------------------------------
// Update locking

void TKitStringGrid::BeginUpdate() {
  if (FUpdateCount == 0) SetUpdating(true);
  ++FUpdateCount;
  // Only the window's redraw lock depends on the grid being shown.
  if (Visible() && HandleAllocated() && !FRedrawLocked) {
    Perform(WM_SETREDRAW, 0, 0);
    FRedrawLocked = true;
  }
}

void TKitStringGrid::EndUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  if (ComponentState().Contains(csDestroying)) return;
  if (FUpdateCount != 0) return;
  SetUpdating(false);
  FSelChange = false;
  if (HandleAllocated()) {
    if (FRedrawLocked || Visible()) Perform(WM_SETREDRAW, 1, 0);
    FRedrawLocked = false;
    ::InvalidateRect(Handle(), nullptr, FALSE);
    PaintGridBorder();
    // The search panel laid out again, unless the user is typing into its
    // edit box.
    if (FSearchFooter && FSearchFooter->Visible() && FSearchPanel != nullptr && FSearchPanel->HandleAllocated() &&
        !(FSearchPanel->Edit() != nullptr && FSearchPanel->Edit()->HandleAllocated() &&
          FSearchPanel->Edit()->Focused())) {
      FSearchFooter->SetVisible(true);
      FSearchPanel->SetTop(Top() + 1);
      UpdateSearchPanel();
    }
    if (FControlList->Count() > 0) CellControlsUpdate(false);
  } else {
    FRedrawLocked = false;
  }
}

void TKitStringGrid::ResetFixedCellHighlight() {
  FFixedSizingLeft = false;
  FFixedSizingRight = false;
  FNoMouseLeave = false;
  if (FHoverFixedCells != hfNone && !(FHoverFixedCell.X == -1 && FHoverFixedCell.Y == -1)) {
    const TGridCoord cell = FHoverFixedCell;
    FHoverFixedCell = TGridCoord{-1, -1};
    RepaintCell(cell.X, cell.Y);
  }
}

// ---------------------------------------------------------------------------
// Zoom

void TKitStringGrid::Zoom(int x) {
  const int z = FZoomFactor + x;
  if (z > 20 || z < -20) return;
  // The new sizes tell the program (the window resized, the columns
  // sized), whose handlers may free the grid (or its form): the zoom ends
  // there.
  const TComponentGuard alive(this);
  FScrollLock = true;
  FZoomFactor = z;
  BeginUpdate();
  const int step = int(Round(x * GetDPIScale()));
  for (int c = 0; c < ColCount(); ++c) {
    const int w = ColWidths(c);
    if (w > 0 && x + w > 0) SetColWidths(c, w + step);
    if (!alive) return;
  }
  BeginZoom();
  for (int r = 0; r < RowCount(); ++r) {
    const int h = RowHeights(r);
    if (h > 0 && x + h > 0) SetRowHeights(r, h + step);
    if (!alive) return;
  }
  EndZoom();
  if (!alive) return;
  RowHeightsChanged();
  if (!alive) return;
  FScrollLock = false;
  EndUpdate();
  if (!alive) return;
  if (FScrollProportional && FScrollType != ssMetro) {
    UpdateVertScrollProportional();
    UpdateHorzScrollProportional();
  }
}

void TKitStringGrid::ZoomReset() { Zoom(-FZoomFactor); }

void TKitStringGrid::SetZoomFactor(int Value) {
  if (FZoomFactor == Value) return;
  FZoomFactor = Value;
  Invalidate();
}

void TKitStringGrid::SetXYOffset(TPoint Value) {
  if (FXYOffset == Value) return;
  FXYOffset = Value;
  Invalidate();
}

void TKitStringGrid::SetXYRTFOffset(TPoint Value) {
  if (FXYRTFOffset == Value) return;
  FXYRTFOffset = Value;
  Invalidate();
}

void TKitStringGrid::SetArrowColor(TColor Value) {
  for (TArrowWindow* arrow : FArrows)
    if (arrow != nullptr) arrow->SetColor(Value);
}

// ---------------------------------------------------------------------------
// Settings objects given whole: the grid copies them into its own

void TKitStringGrid::SetRowIndicator(TBitmap* Value) {
  FRowIndicator->Assign(Value);
  if (FixedCols() > 0 && Row() >= 0 && Row() < RowCount()) RepaintCell(0, Row());
}

void TKitStringGrid::SetBackGround(TBackGround* Value) {
  FBackGround->Assign(Value);
  Invalidate();
}

void TKitStringGrid::SetProgressAppearance(TGridProgressAppearance* Value) { FProgressAppearance->Assign(Value); }

void TKitStringGrid::SetBalloon(TBalloonSettings* Value) { FBalloon->Assign(Value); }

void TKitStringGrid::SetShowModified(TShowModified* Value) { FShowModified->Assign(Value); }

void TKitStringGrid::SetHoverButtons(THoverButtons* Value) { FHoverButtons->Assign(Value); }

// ---------------------------------------------------------------------------
// Simple setters

namespace {
template <class T>
bool StoreChanged(T& Field, const T& Value) {
  if (Field == Value) return false;
  Field = Value;
  return true;
}
}  // namespace

void TKitStringGrid::SetSelectionColor(TColor Value) {
  if (StoreChanged(FSelectionColor, Value)) Invalidate();
}
void TKitStringGrid::SetSelectionColorTo(TColor Value) {
  if (StoreChanged(FSelectionColorTo, Value)) Invalidate();
}
void TKitStringGrid::SetSelectionMirrorColor(TColor Value) {
  if (StoreChanged(FSelectionMirrorColor, Value)) Invalidate();
}
void TKitStringGrid::SetSelectionMirrorColorTo(TColor Value) {
  if (StoreChanged(FSelectionMirrorColorTo, Value)) Invalidate();
}
void TKitStringGrid::SetSelectionTextColor(TColor Value) {
  if (StoreChanged(FSelectionTextColor, Value)) Invalidate();
}
void TKitStringGrid::SetSelectionRectangleColor(TColor Value) {
  if (StoreChanged(FSelectionRectangleColor, Value)) Invalidate();
}
void TKitStringGrid::SetSelectionColorMixer(bool Value) {
  if (StoreChanged(FSelectionColorMixer, Value)) Invalidate();
}
void TKitStringGrid::SetSelectionRectangle(bool Value) {
  if (StoreChanged(FSelectionRectangle, Value)) Invalidate();
}
void TKitStringGrid::SetSelectionResizer(bool Value) {
  if (StoreChanged(FSelectionResizer, Value)) Invalidate();
}

void TKitStringGrid::SetSelectionColorMixerFactor(int Value) {
  if (Value == FSelectionColorMixerFactor) return;
  FSelectionColorMixerFactor = std::clamp(Value, 0, 100);
  Invalidate();
}

void TKitStringGrid::SetShowSelection(bool Value) {
  if (FShowSelection == Value) return;
  FShowSelection = Value;
  FShowSel = Value;
  Invalidate();
}

void TKitStringGrid::SetMaxEditLength(int Value) {
  FMaxEditLength = Value;
  if (TInplaceEdit* editor = InplaceEditor()) editor->SetMaxLength(std::max(Value, 0));
}

void TKitStringGrid::SetSizeWithForm(bool Value) {
  if (FSizeWithForm == Value) return;
  FSizeWithForm = Value;
  SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
}

void TKitStringGrid::SetSpreadSheet(bool Value) {
  FSpreadSheet = Value;
  SetSelectionRectangle(true);
  SetSelectionResizer(true);
  FNavigation->SetAllowSmartClipboard(true);
  SetOptions(Options() + TGridOptions{goRangeSelect, goEditing});
  FMouseActions->SetRangeSelectAndEdit(true);
}

void TKitStringGrid::SetVAlignment(TVAlignment Value) {
  FVAlignment = Value;
  FVAlign = Value == vtaTop ? 0 : Value == vtaCenter ? 4 : 8;
  if (FUpdateCount == 0) Invalidate();
}

void TKitStringGrid::SetAutoSize(bool Value) {
  FAutoSize = Value;
  if (Value && !ComponentState().Contains(csLoading)) AutoSizeColumns(false, 10);
}

void TKitStringGrid::SetFlat(bool Value) {
  FFlat = Value;
  if (ComponentState().Contains(csLoading)) return;
  SetCtl3D(!Value);
  Invalidate();
}

void TKitStringGrid::SetUseStyleServices(bool Value) {
  if (FUseStyleServices == Value) return;
  FUseStyleServices = Value;
  ApplyStyleColors(true);
}

void TKitStringGrid::SetShowDesignHelper(bool Value) {
  if (StoreChanged(FShowDesignHelper, Value)) Invalidate();
}

void TKitStringGrid::SetActiveCellShow(bool Value) {
  FActiveCellShow = Value;
  Invalidate();
}

void TKitStringGrid::SetActiveCellColor(TColor Value) {
  FActiveCellColor = Value;
  Invalidate();
}

void TKitStringGrid::SetActiveCellColorTo(TColor Value) {
  FActiveCellColorTo = Value;
  Invalidate();
}

void TKitStringGrid::SetFormatType(TFormatType Value) {
  if (StoreChanged(FFormatType, Value)) Invalidate();
}

void TKitStringGrid::SetVDXGradientColor(const QString& PropertyName, TColor Value) {
  if (PropertyName == u"VDXGradientFrom") FVDXGradientFrom = Value;
  else if (PropertyName == u"VDXGradientTo") FVDXGradientTo = Value;
  else if (PropertyName == u"VDXGradientMirrorFrom") FVDXGradientMirrorFrom = Value;
  else if (PropertyName == u"VDXGradientMirrorTo") FVDXGradientMirrorTo = Value;
  else FVDXGradients.insert(PropertyName, Value);
  if (FUpdateCount == 0) Invalidate();
}

TColor TKitStringGrid::VDXGradientColor(const QString& PropertyName) const {
  if (PropertyName == u"VDXGradientFrom") return FVDXGradientFrom;
  if (PropertyName == u"VDXGradientTo") return FVDXGradientTo;
  if (PropertyName == u"VDXGradientMirrorFrom") return FVDXGradientMirrorFrom;
  if (PropertyName == u"VDXGradientMirrorTo") return FVDXGradientMirrorTo;
  return FVDXGradients.value(PropertyName, clNone);
}

void TKitStringGrid::SetVDXGradientFrom(TColor Value) {
  FVDXGradientFrom = ColorToRGB(Value);
  Invalidate();
}
void TKitStringGrid::SetVDXGradientTo(TColor Value) {
  FVDXGradientTo = ColorToRGB(Value);
  Invalidate();
}
void TKitStringGrid::SetVDXGradientMirrorFrom(TColor Value) {
  FVDXGradientMirrorFrom = ColorToRGB(Value);
  Invalidate();
}
void TKitStringGrid::SetVDXGradientMirrorTo(TColor Value) {
  FVDXGradientMirrorTo = ColorToRGB(Value);
  Invalidate();
}

void TKitStringGrid::SetAutoColor(TAutoColor* Value) { FAutoColor->Assign(Value); }

void TKitStringGrid::SetOfficeHint(TKitHintInfo* Value) { FOfficeHint->Assign(Value); }

void TKitStringGrid::SetSyncGrid(TSyncGrid* Value) { FSyncGrid->Assign(Value); }

void TKitStringGrid::SetCellChecker(TKitStringGridCheck* Value) {
  if (FCellChecker == Value) return;
  if (FCellChecker) FCellChecker->RemoveFreeNotification(this);
  FCellChecker = Value;
  // Freed first, the checker is forgotten (Notification).
  if (FCellChecker) {
    FCellChecker->FreeNotification(this);
    FCellChecker->SetGrid(this);
  }
}

void TKitStringGrid::SetScrollBars(TScrollStyle Value) {
  FScrollBars = Value;
  SetRawScrollBars(FScrollType == ssMetro ? ssNone : Value);
}

void TKitStringGrid::SetURLColor(TColor Value) {
  if (StoreChanged(FURLColor, Value) && FURLShow) Invalidate();
}
void TKitStringGrid::SetURLShow(bool Value) {
  if (StoreChanged(FURLShow, Value)) Invalidate();
}
void TKitStringGrid::SetURLShowInText(bool Value) {
  if (StoreChanged(FURLShowInText, Value)) Invalidate();
}
void TKitStringGrid::SetURLUnderline(bool Value) {
  if (StoreChanged(FURLUnderline, Value)) Invalidate();
}
void TKitStringGrid::SetURLUnderlineOnHover(bool Value) {
  if (StoreChanged(FURLUnderlineOnHover, Value)) Invalidate();
}
void TKitStringGrid::SetURLFull(bool Value) {
  FURLFull = Value;
  if (FURLShow) Invalidate();
}
