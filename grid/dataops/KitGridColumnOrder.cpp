// Moving rows and columns by the grid's own operations (a header drag drops
// here, as do keyboard row moves), the column order list (which original
// column stands where) and its reset, blocks of rows moved at once, the
// merged columns, and a cell scrolled into view.
//
// A move goes through the base grid's move, which moves the widths or
// heights and the current cell and then calls the column-move or row-move
// hook, where everything else kept by column or row follows: each is moved
// exactly once.
//
// Where it keeps to this platform rather than the letter of its rules:
// - A block of rows moved at once (MoveRows, Ctrl+Up/Down with
//   CursorMoveRows) keeps each row's own height, as a row moved alone does,
//   rather than giving the moved rows the default height: a tall row would
//   be cut down, and a suppressed row (by the program or a filter) would be
//   shown again by the move.

#include <algorithm>

#include "grid/dataops/KitGridRowOpsSupport.h"
#include "grid/model/KitGrid.h"
#include "platform/rtl/ComponentGuard.h"

using kitgridops::TUpdateGuard;
using kitgridops::TValueRestore;

namespace {

// The display position that lands at Position when a column moves from F
// to T (the move rule read backwards).
int SourceOf(int Position, int F, int T) {
  if (Position == T) return F;
  if (F < T && Position >= F && Position < T) return Position + 1;
  if (F > T && Position > T && Position <= F) return Position - 1;
  return Position;
}

int TargetOf(int Position, int F, int T) {
  if (Position == F) return T;
  if (F < T && Position > F && Position <= T) return Position - 1;
  if (F > T && Position >= T && Position < F) return Position + 1;
  return Position;
}

// The node or summary graphic of a record, if it holds one.
TCellGraphic* StructureGraphic(TCellProperties* Rec) {
  auto* g = Rec != nullptr ? dynamic_cast<TCellGraphic*>(Rec->GraphicObject()) : nullptr;
  return g != nullptr && (g->CellType() == ctNode || g->CellType() == ctSummary) ? g : nullptr;
}

// A record that carries the row's place in the node structure: a node or
// summary graphic, or a node level.
bool HoldsRowStructure(TObject* Object) {
  auto* rec = dynamic_cast<TCellProperties*>(Object);
  return rec != nullptr && (rec->NodeLevel() > 0 || StructureGraphic(rec) != nullptr);
}

// The two cannot share one place: a node or summary graphic, and a record
// with a graphic of its own.
bool StructureCollides(TObject* Structure, TObject* Incoming) {
  auto* a = dynamic_cast<TCellProperties*>(Structure);
  auto* b = dynamic_cast<TCellProperties*>(Incoming);
  if (Incoming == nullptr || StructureGraphic(a) == nullptr) return false;
  return b == nullptr || b->GraphicObject() != nullptr;
}

}  // namespace

void TKitStringGrid::MoveColumn(int FromIndex, int ToIndex) {
  // A header's edit ends where it stands before columns move under it.
  if (!EndFixedCellEditBeforeChange() || !EndEditBeforeChange()) return;
  if (FromIndex == ToIndex) return;
  const int lo = std::min(FromIndex, ToIndex), hi = std::max(FromIndex, ToIndex);
  if (lo < 0 || hi >= ColCount()) return;
  // The rows' node structure (node and summary graphics, node levels) lives
  // in the records of the node column and of column 0. It belongs to the
  // rows, not to that column's cells: when the move shifts such a column,
  // the structure stays where the grid looks for it. Where the column that
  // lands there holds a graphic of its own in a header or summary row, the
  // two cannot share the place and nothing moves (the grouping would be
  // lost).
  std::vector<int> structureCols;
  if (HasNodes() || FGroupColumn >= 0) {
    for (const int c : {FCellNode->NodeColumn(), 0})
      if (c >= lo && c <= hi && std::find(structureCols.begin(), structureCols.end(), c) == structureCols.end())
        structureCols.push_back(c);
  }
  const TValueRestore<bool> enhanced(this, FEnhRowColMove, true);
  // The arrangement before the first move is the original order.
  if (FColumnOrder->Count() == 0) SetColumnOrder();
  // Merged group header and summary rows are split for the move and merged
  // again after it, from the column each was merged from.
  const bool remerge = FGroupColumn >= 0 && (FGrouping->MergeHeader() || FGrouping->MergeSummary());
  std::vector<std::pair<int, int>> merged;  // row, first column of its area
  if (remerge) {
    for (int r = FixedRows(); r < RowCount(); ++r) {
      if (!((FGrouping->MergeHeader() && IsNode(r)) || (FGrouping->MergeSummary() && IsSummary(r)))) continue;
      // Areas are kept by real column and span every real column.
      int start = RealColIndex(FixedCols());
      for (int c = 0; c < TotalColCount(); ++c) {
        const TCellProperties* rec = FindCellProperties(c, r);
        if (rec != nullptr && rec->IsBaseCell() && rec->CellSpanX() > 0) {
          start = c;
          break;
        }
      }
      merged.emplace_back(r, start);
    }
    SplitGroupRows();
  }
  const auto mergeAgain = [&] {
    for (const auto& [r, start] : merged)
      if (start < TotalColCount() - 1) MergeCells(start, r, TotalColCount() - start, 1);
  };
  for (const int c : structureCols) {
    const int here = DisplToRealCol(c);
    const int incoming = DisplToRealCol(SourceOf(c, FromIndex, ToIndex));
    bool collides = false;
    for (int r = 0; r < RowCount() && !collides; ++r)
      collides = StructureCollides(GetGridObject(here, r), GetGridObject(incoming, r));
    for (int i = 0; i < FHiddenRowStore->Count() && !collides; ++i) {
      TStringList* cells = static_cast<TGridItem*>(FHiddenRowStore->Items(i))->Items();
      if (cells != nullptr && cells->Count() > std::max(here, incoming))
        collides = StructureCollides(cells->Objects(here), cells->Objects(incoming));
    }
    if (collides) {
      mergeAgain();
      return;
    }
  }
  // On a grouped grid the header's caption stays in column 1, where
  // grouping puts it and its merged area starts, whatever column lands
  // there.
  const int caption = 1;
  const int captionSource = SourceOf(caption, FromIndex, ToIndex);
  const bool captionShown = FGroupCaptionCol >= 0 && caption < ColCount() && RealColIndex(caption) == FGroupCaptionCol;
  // The caption's shown text is the program's answer, and OnColumnMoved is
  // the program's: a handler that frees the grid (or its form) ends the move
  // there.
  const TComponentGuard alive(this);
  if (FGroupColumn >= 0 && HasNodes() && captionSource != caption && caption < ColCount()) {
    for (int r = FixedRows(); r < RowCount() - FFixedFooters; ++r) {
      if (!IsNode(r)) continue;
      const QString text = GetCellEx(RealColIndex(caption), r);
      if (!alive) return;
      // (A scroll bar fitted to a cell's text measures it: the program's
      // answer again.)
      SetCellEx(RealColIndex(captionSource), r, text);
      if (!alive) return;
      SetCellEx(RealColIndex(caption), r, QString());
      if (!alive) return;
    }
  }
  TBaseGrid::MoveColumn(FromIndex, ToIndex);
  if (!alive) return;
  // The header values shown in column 1 were put back into column 1.
  if (captionShown && FGroupColumn >= 0 && HasNodes() && captionSource != caption && caption < ColCount())
    FGroupCaptionCol = RealColIndex(caption);
  for (const int c : structureCols) {
    const int here = DisplToRealCol(c);
    const int away = DisplToRealCol(TargetOf(c, FromIndex, ToIndex));
    // The structure goes back to its column: the whole record where the
    // column that came has none there, else the node level and the node or
    // summary graphic move into that column's record.
    const auto back = [&](TObject* Away, TObject* Here, auto put) {
      if (!HoldsRowStructure(Away)) return;
      auto* from = static_cast<TCellProperties*>(Away);
      if (Here == nullptr) {
        put(here, Away);
        put(away, nullptr);
        from->SetOwnerCol(here);
        return;
      }
      auto* to = dynamic_cast<TCellProperties*>(Here);
      if (to == nullptr) return;
      to->SetNodeLevel(from->NodeLevel());
      from->SetNodeLevel(0);
      if (StructureGraphic(from) != nullptr) {
        bool owned = false;
        TObject* g = from->ExtractGraphicObject(owned);
        to->SetGraphicObject(g, owned);
      }
    };
    for (int r = 0; r < RowCount(); ++r)
      back(GetGridObject(away, r), GetGridObject(here, r), [&](int Col, TObject* O) { Store().SetObject(Col, r, O); });
    for (int i = 0; i < FHiddenRowStore->Count(); ++i) {
      TStringList* cells = static_cast<TGridItem*>(FHiddenRowStore->Items(i))->Items();
      if (cells == nullptr || cells->Count() <= std::max(here, away)) continue;
      back(cells->Objects(away), cells->Objects(here), [&](int Col, TObject* O) { cells->SetObjects(Col, O); });
    }
  }
  mergeAgain();
}

void TKitStringGrid::MoveRow(int FromIndex, int ToIndex) {
  if (!EndEditBeforeChange()) return;
  if (FromIndex == ToIndex) return;
  // The floating footer row is never a target.
  if (FloatingFooter()->Visible() && FloatingFooter()->FooterStyle() == fsFixedLastRow && ToIndex == RowCount() - 1)
    return;
  // OnRowMoved may free the grid (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  TBaseGrid::MoveRow(FromIndex, ToIndex);
  if (!alive) return;
  if (FShowModified->Enabled()) RepaintCol(0);
}

// Display rows throughout: the block is the shown rows FromIndex ..
// FromIndex + Count - 1, the target the shown row it lands before. Hidden
// rows keep their real place among the rows around them.
void TKitStringGrid::MoveRows(int FromIndex, int ToIndex, int Count) {
  if (!EndEditBeforeChange()) return;
  if (FromIndex == ToIndex || Count <= 0) return;
  if (FromIndex < 0 || FromIndex + Count > RowCount() || ToIndex < 0 || ToIndex > RowCount()) return;
  // The rows' cells (texts with their cell records) and their row flags
  // travel aside.
  std::vector<std::unique_ptr<TStringList>> rows;
  std::vector<int> modified, disabled, picked;
  // Each row's height goes with it, and a suppressed row stays suppressed:
  // the heights the rows come back with and the filter's marks (kept by
  // display row) are laid out anew for every row the move shifts.
  std::vector<int> heights;
  const int rowsBefore = RowCount();
  std::vector<int> sizes(static_cast<size_t>(rowsBefore));
  for (int r = 0; r < rowsBefore; ++r)
    sizes[size_t(r)] = r < FSuppressRowSizes->Count() ? FSuppressRowSizes->Items(r) : RowHeights(r);
  const bool hadSizes = FSuppressRowSizes->Count() > 0;
  std::vector<char> marks = FFilterSuppressed;
  marks.resize(size_t(rowsBefore), 0);
  const bool hadMarks = !FFilterSuppressed.empty();
  const int cols = TotalColCount();
  for (int i = 0; i < Count; ++i) {
    const int displayRow = FromIndex + i;
    auto line = std::make_unique<TStringList>();
    for (int realCol = 0; realCol < cols; ++realCol)
      line->AddObject(GetGridCell(realCol, displayRow), GetGridObject(realCol, displayRow));
    rows.push_back(std::move(line));
    const int realRow = DisplToRealRow(displayRow);
    if (RowModified(realRow)) modified.push_back(i);
    if (!RowEnabled(realRow)) disabled.push_back(i);
    // The picks travel too (the removal below drops them).
    if (FMouseActions->DisjunctRowSelect() && DisplayRowSelected(displayRow)) picked.push_back(i);
    heights.push_back(RowHeights(displayRow));
  }
  // A target beyond the block counts without the block's rows.
  if (FromIndex + Count < ToIndex) ToIndex -= Count;
  // The block cannot land past the grid's end; where that leaves it in its
  // place nothing moves (taking every row out first would drop the grid's
  // fixed rows with them).
  ToIndex = std::min(ToIndex, RowCount() - Count - FloatingFooterRows());
  if (ToIndex == FromIndex) return;
  // The block's cell controls travel with its rows: taken out of the list
  // here (the removal would hide and drop them) and put back at the rows'
  // new real places.
  struct TMovedControl {
    int X;
    int Offset;  // row within the block
    TControl* Control;
  };
  std::vector<TMovedControl> controls;
  {
    std::vector<int> blockReals;
    for (int i = 0; i < Count; ++i) blockReals.push_back(DisplToRealRow(FromIndex + i));
    for (int i = 0; i < FControlList->Count();) {
      TControlItem* item = FControlList->Control(i);
      const auto at = std::find(blockReals.begin(), blockReals.end(), item->Y);
      if (at == blockReals.end()) {
        ++i;
        continue;
      }
      controls.push_back({item->X, int(at - blockReals.begin()), item->Control});
      FControlList->RemoveControl(i);
    }
  }
  TUpdateGuard update(this);
  {
    // The records travel with the copies: the removal drops only the
    // references.
    const TValueRestore<bool> nil(FNilObjects, true);
    std::vector<int> block;
    for (int i = 0; i < Count; ++i) {
      for (int realCol = 0; realCol < cols; ++realCol) SetGridObject(realCol, FromIndex + i, nullptr);
      block.push_back(FromIndex + i);
    }
    RemoveDisplayRows(block);
  }
  ToIndex = std::min(ToIndex, RowCount() - FloatingFooterRows());
  InsertRows(ToIndex, Count, true);
  for (int i = 0; i < Count; ++i) {
    const int displayRow = ToIndex + i;
    const TStringList* line = rows[size_t(i)].get();
    for (int realCol = 0; realCol < cols && realCol < line->Count(); ++realCol) {
      SetGridCell(realCol, displayRow, line->Strings(realCol));
      SetGridObject(realCol, displayRow, line->Objects(realCol));
      if (auto* rec = dynamic_cast<TCellProperties*>(line->Objects(realCol))) {
        rec->SetOwnerCol(realCol);
        rec->SetOwnerRow(displayRow);
      }
    }
    SetRowHeights(displayRow, heights[size_t(i)]);
  }
  if (RowCount() == rowsBefore && (hadSizes || hadMarks)) {
    // Where each display row came from: the block taken out at FromIndex
    // and put back at ToIndex.
    std::vector<int> from;
    for (int r = 0; r < rowsBefore; ++r)
      if (r < FromIndex || r >= FromIndex + Count) from.push_back(r);
    std::vector<int> block;
    for (int i = 0; i < Count; ++i) block.push_back(FromIndex + i);
    from.insert(from.begin() + ToIndex, block.begin(), block.end());
    if (hadSizes) {
      std::vector<int> moved(static_cast<size_t>(rowsBefore));
      for (int r = 0; r < rowsBefore; ++r) moved[size_t(r)] = sizes[size_t(from[size_t(r)])];
      kitgridops::RewriteIntList(FSuppressRowSizes.get(), moved);
    }
    if (hadMarks) {
      std::vector<char> moved(static_cast<size_t>(rowsBefore));
      for (int r = 0; r < rowsBefore; ++r) moved[size_t(r)] = marks[size_t(from[size_t(r)])];
      FFilterSuppressed = std::move(moved);
    }
  }
  const auto mark = [](TIntList* List, int RealRow) {
    while (List->Count() <= RealRow) List->Add(0);
    List->SetItems(RealRow, 1);
  };
  for (int i : modified) mark(FModifiedRows.get(), DisplToRealRow(ToIndex + i));
  for (int i : disabled) mark(FEnabledRows.get(), DisplToRealRow(ToIndex + i));
  for (int i : picked) SetRowSelect(RowSelectIndex(ToIndex + i), true);
  for (const TMovedControl& moved : controls)
    FControlList->AddControl(moved.X, DisplToRealRow(ToIndex + moved.Offset), moved.Control);
  if (!controls.empty()) CellControlsUpdate(false);
  CellsChanged(TRect(0, std::min(FromIndex, ToIndex), ColCount() - 1, std::max(FromIndex, ToIndex) + Count));
}

// ---------------------------------------------------------------------------
// The column order

void TKitStringGrid::SetColumnOrder() {
  // One entry per real column, hidden ones included: the column-move hook
  // moves the entries by real position.
  FColumnOrder->Clear();
  for (int c = 0; c < TotalColCount(); ++c) FColumnOrder->Add(c);
  // A grouped-away column is recorded at the place it comes back to.
  if (FGroupOrderEntry >= 0) FGroupOrderEntry = std::min(FGroupColumn, TotalColCount());
  // The remembered widths are taken again from the current widths, except
  // where a column is suppressed (0 wide with a width remembered): that one
  // keeps the width it is to come back with.
  std::vector<int> sizes;
  for (int c = 0; c < ColCount(); ++c) {
    const bool suppressed = ColWidths(c) == 0 && c < FSuppressColSizes->Count() && FSuppressColSizes->Items(c) != 0;
    sizes.push_back(suppressed ? FSuppressColSizes->Items(c) : ColWidths(c));
  }
  kitgridops::RewriteIntList(FSuppressColSizes.get(), sizes);
}

void TKitStringGrid::ResetColumnOrder() {
  if (!EndEditBeforeChange()) return;
  UnHideColumnsAll();
  if (FColumnOrder->Count() == 0) {
    SetColumnOrder();
    return;
  }
  // Passes until nothing moves: each one puts the columns that stand right
  // of their place back where they belong. Each pass moves at least one
  // column or ends, so at most ColCount passes run.
  for (int pass = 0; pass <= ColCount(); ++pass) {
    bool moved = false;
    for (int i = 0; i < ColCount() && i < FColumnOrder->Count(); ++i) {
      const int original = FColumnOrder->Items(i);
      if (original < i && original >= 0) {
        MoveColumn(i, original);
        moved = true;
      }
    }
    if (!moved) break;
  }
  // The columns stand in the original order now: the away column comes
  // back at its own place in it.
  if (FGroupColumn >= 0 && FGroupOrderEntry >= 0) FGroupColumn = std::min(FGroupOrderEntry, TotalColCount());
}

int TKitStringGrid::ColumnPosition(int ACol) const {
  // ACol counts a grouped-away column, the list does not: the column has no
  // position, and the ones after it are one lower in the list.
  int entry = ACol;
  if (FGroupOrderEntry >= 0) {
    if (ACol == FGroupOrderEntry) return -1;
    if (ACol > FGroupOrderEntry) --entry;
  }
  if (FColumnOrder->Count() == 0) return entry;
  const int n = std::min(FColumnOrder->Count(), ColCount() + FNumHidden);
  for (int i = 0; i < n; ++i)
    if (FColumnOrder->Items(i) == entry) return i;
  return entry;
}

int TKitStringGrid::ColumnAtPosition(int APosition) {
  if (FColumnOrder->Count() == 0) SetColumnOrder();
  if (FColumnOrder->Count() == 0 || APosition < 0 || APosition >= FColumnOrder->Count()) return APosition;
  int result = FColumnOrder->Items(APosition);
  if (FGroupOrderEntry >= 0 && result >= FGroupOrderEntry) ++result;
  return result;
}

void TKitStringGrid::GroupPlacesInserted(int RealAt, int Count) {
  if (FGroupColumn < 0 || Count <= 0) return;
  // Columns put in right at the away column's place stand after it (as
  // they stand after it in the original order).
  if (RealAt < FGroupColumn) FGroupColumn += Count;
  if (FGroupCaptionCol >= 0 && RealAt <= FGroupCaptionCol) FGroupCaptionCol += Count;
}

void TKitStringGrid::GroupPlacesRemoved(int RealAt, int Count) {
  if (FGroupColumn < 0 || Count <= 0 || RealAt < 0) return;
  FGroupColumn -= std::clamp(FGroupColumn - RealAt, 0, Count);
  if (FGroupCaptionCol >= RealAt + Count) FGroupCaptionCol -= Count;
  else if (FGroupCaptionCol >= RealAt) FGroupCaptionCol = -1;
}

void TKitStringGrid::GroupPlacesMoved(int RealFrom, int RealTo) {
  if (FGroupColumn < 0 || RealFrom == RealTo) return;
  // The away column stands between two columns: the moved column lands on
  // its left or its right side, the others keep their side. Landing right
  // at the boundary it stays on the side it came from.
  const bool fromLeft = RealFrom < FGroupColumn;
  const int leftOthers = FGroupColumn - (fromLeft ? 1 : 0);
  const bool toLeft = RealTo < leftOthers || (RealTo == leftOthers && fromLeft);
  FGroupColumn = leftOthers + (toLeft ? 1 : 0);
  if (FGroupCaptionCol >= 0) {
    if (FGroupCaptionCol == RealFrom) FGroupCaptionCol = RealTo;
    else if (RealFrom < RealTo && FGroupCaptionCol > RealFrom && FGroupCaptionCol <= RealTo) --FGroupCaptionCol;
    else if (RealFrom > RealTo && FGroupCaptionCol >= RealTo && FGroupCaptionCol < RealFrom) ++FGroupCaptionCol;
  }
}

void TKitStringGrid::ColumnOrderInserted(int RealAt, int Count, int Entry) {
  if (Count <= 0) return;
  // The away column itself coming back (Entry given by UnGroup) moves no
  // group place.
  if (Entry < 0) GroupPlacesInserted(RealAt, Count);
  TIntList* list = FColumnOrder.get();
  const int n = list->Count();
  const int at = std::clamp(RealAt, 0, n);
  // The new columns' place in the original order: the given one, else
  // right before the column standing at their real place (after every
  // column when none stands there). Without a list the arrangement is the
  // unmoved one.
  const int first = Entry >= 0 ? Entry : (n == 0 ? RealAt : (at < n ? list->Items(at) : n));
  if (Entry < 0 && FGroupOrderEntry >= 0 && first < FGroupOrderEntry) FGroupOrderEntry += Count;
  if (n == 0) return;
  std::vector<int> values;
  values.reserve(size_t(n + Count));
  for (int i = 0; i < n; ++i) {
    if (i == at)
      for (int k = 0; k < Count; ++k) values.push_back(first + k);
    const int v = list->Items(i);
    values.push_back(v >= first ? v + Count : v);
  }
  if (at == n)
    for (int k = 0; k < Count; ++k) values.push_back(first + k);
  kitgridops::RewriteIntList(list, values);
}

void TKitStringGrid::ColumnOrderRemoved(int RealAt, int Count) {
  if (Count <= 0 || RealAt < 0) return;
  GroupPlacesRemoved(RealAt, Count);
  TIntList* list = FColumnOrder.get();
  const int n = list->Count();
  // The places the removed columns held in the original order; each place
  // after them comes down by the number of them below it.
  std::vector<int> gone;
  for (int i = RealAt; i < RealAt + Count; ++i)
    if (n == 0 || i < n) gone.push_back(n == 0 ? i : list->Items(i));
  std::sort(gone.begin(), gone.end());
  const auto below = [&](int v) { return int(std::lower_bound(gone.begin(), gone.end(), v) - gone.begin()); };
  if (FGroupOrderEntry >= 0) FGroupOrderEntry -= below(FGroupOrderEntry);
  if (n == 0) return;
  std::vector<int> values;
  values.reserve(size_t(n));
  for (int i = 0; i < n; ++i)
    if (i < RealAt || i >= RealAt + Count) values.push_back(list->Items(i) - below(list->Items(i)));
  kitgridops::RewriteIntList(list, values);
}

int TKitStringGrid::ColumnByHeader(const QString& AValue) {
  // The headers' shown texts are the program's answers, whose handler may
  // free the grid (or its form): no column then.
  const TComponentGuard alive(this);
  for (int c = 0; c < TotalColCount(); ++c) {
    const QString text = GetCellEx(c, 0);
    if (!alive) return -1;
    if (text == AValue) return c;
  }
  return -1;
}

// ---------------------------------------------------------------------------
// Merged columns

void TKitStringGrid::SplitAllColumnCells() {
  if (!EndEditBeforeChange()) return;
  for (int c = 0; c < ColCount(); ++c) SplitColumnCells(c);
}

void TKitStringGrid::ApplyMergedColumns() {
  if (!EndEditBeforeChange()) return;
  for (int i = 0; i < FMergedColumns->Count(); ++i) MergeColumnCells(FMergedColumns->Items(i), i == 0);
}

// ---------------------------------------------------------------------------
// A cell into view

void TKitStringGrid::ScrollInView(int ACol, int ARow, TScrollPosition Position) {
  if (ACol >= ColCount() || ARow >= RowCount() || ACol < 0 || ARow < 0) return;
  const int visCols = VisibleColCount();
  const int visRows = VisibleRowCount();
  int left = LeftCol();
  int top = TopRow();
  if (ACol < LeftCol() || ACol >= LeftCol() + visCols) {
    if (FSelHidden) UnHideSelection();
    if (ACol >= FixedCols() && Row() >= 0 && Row() < RowCount()) FocusCell(ACol, Row());
    switch (Position) {
      case spMiddle: left = ACol - visCols / 2; break;
      case spTrailing: left = ACol + 1 - visCols; break;
      case spLeading: left = ACol; break;
    }
    left = std::max(left, FixedCols());
  }
  bool rowOut = false;
  if (ARow < TopRow() || ARow >= TopRow() + visRows) {
    rowOut = true;
    if (ARow >= FixedRows() && Col() >= 0 && Col() < ColCount()) FocusCell(Col(), ARow);
    switch (Position) {
      case spMiddle: top = ARow - visRows / 2; break;
      case spTrailing: top = ARow - visRows + 1; break;
      case spLeading: top = ARow; break;
    }
    top = std::max(top, FixedRows());
  }
  left = std::min(left, std::max(FixedCols(), ColCount() - visCols + 1));
  left = std::min(left, ColCount() - 1);
  if (VisibleColCount() + FixedCols() < ColCount() && left != LeftCol()) SetLeftCol(left);
  if (VisibleRowCount() + FixedRows() >= RowCount()) return;
  top = std::min(top, std::max(FixedRows(), RowCount() - visRows + 1));
  top = std::min(top, RowCount() - 1);
  if (!rowOut) return;
  const bool searchPanel = FSearchFooter->Visible() && FSearchPanel != nullptr && FSearchPanel->Visible();
  if (!searchPanel || FloatingFooter()->Visible()) {
    if (top != TopRow()) SetTopRow(top);
    return;
  }
  // Not under the search panel: one row higher, then down while the cell
  // still ends below the cells' area.
  SetTopRow(std::clamp(top + 1, FixedRows(), RowCount() - 1));
  int guard = RowCount();
  while (guard-- > 0 && TopRow() < RowCount() - FixedRows() - FFixedFooters) {
    const TRect r = CellRect(std::max(Col(), 0), ARow);
    if (!r.IsEmpty() && r.Bottom <= ClientHeight()) break;
    const int was = TopRow();
    SetTopRow(TopRow() + 1);
    if (TopRow() == was) break;
  }
}

void TKitStringGrid::UpdateEditMode() { SelectCell(Col(), Row()); }
