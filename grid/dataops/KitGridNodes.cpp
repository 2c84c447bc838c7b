// Node rows: a ctNode graphic in the node column heads a span of rows (the
// span counts every row of the tree, contracted or not), the node-column
// cell properties of every row carry its level. Adding and removing nodes,
// contracting (the children are hidden or suppressed) and expanding them
// singly or all at once, levels, spans, parents, the tree-line kind,
// node-aware row insertion and removal, the glyph hit test, summary rows
// and expandable cells.
//
// A contracted node's children under ftHide are hidden-row records by real
// index; expanding a node brings back the records of its own span that no
// filter made, so rows a filter hid stay hidden and rows after the span stay
// where they are.
//
// Coordinates: a span counts real rows, so levels are given and taken by
// real row (a hidden row's in its record) and a row's parent is the node
// whose real span holds the row's real place. AddNode on a hidden row does
// nothing: the row has no display place of its own, and the display row its
// real index converts to is the next shown row, which would become the
// node instead. ExpandAll under ftSuppress opens each contracted node as it
// stands, without ExpandOne: with ExpandOne each opening would close the
// others and leave only the last node open.

#include <QWidget>
#include <algorithm>
#include <optional>
#include <vector>

#include "grid/dataops/KitGridRowOpsSupport.h"
#include "grid/model/KitGrid.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/win32/WinUser.h"

using kitgridops::TUpdateGuard;
using kitgridops::TValueRestore;

namespace {

TCellGraphic* NodeGraphic(TKitStringGrid* Grid, int ARow) {
  if (ARow < 0 || ARow >= Grid->RowCount()) return nullptr;
  TCellGraphic* g = Grid->GetCellGraphic(Grid->CellNode()->NodeColumn(), ARow);
  return g != nullptr && g->CellType() == ctNode ? g : nullptr;
}

}  // namespace

bool TKitStringGrid::IsNode(int ARow) { return NodeGraphic(this, ARow) != nullptr; }

int TKitStringGrid::GetRowLevel(int ARow) {
  if (ARow < 0) return 0;
  const TCellProperties* rec = FindCellProperties(FCellNode->NodeColumn(), ARow);
  return rec != nullptr ? rec->NodeLevel() : 0;
}

int TKitStringGrid::GetNodeIndent(int ARow) {
  if (!HasNodes() || ARow < 0) return 0;
  if (FindCellProperties(FCellNode->NodeColumn(), ARow) == nullptr) return 0;
  return GetRowLevel(ARow) * FCellNode->NodeIndent();
}

int TKitStringGrid::GetNodeLevel(int ARow) { return IsNode(ARow) ? GetRowLevel(ARow) : -1; }

int TKitStringGrid::GetNodeSpan(int ARow) {
  const TCellGraphic* g = NodeGraphic(this, ARow);
  return g != nullptr ? g->CellIndex() : -1;
}

int TKitStringGrid::GetNodeSpanRows(int ARow) {
  const TCellGraphic* g = NodeGraphic(this, ARow);
  if (g == nullptr) return 0;
  if (g->CellIndex() > 0) return g->CellIndex();
  int span = 1;
  while (ARow + span < RowCount() && !IsNode(ARow + span)) ++span;
  return span;
}

int TKitStringGrid::GetSubNodeCount(int ARow) {
  const TCellGraphic* g = NodeGraphic(this, ARow);
  return g != nullptr ? g->CellErrFrom() : 0;
}

bool TKitStringGrid::NodeState(int ARow) {
  const TCellGraphic* g = NodeGraphic(this, ARow);
  return g != nullptr && g->CellBoolean();
}

int TKitStringGrid::GetNodeSpanType(int ARow) {
  if (IsNode(ARow)) return 0;
  const int next = ARow + 1;
  if (next < RowCount() - FFixedFooters && FindCellProperties(FCellNode->NodeColumn(), next) != nullptr &&
      GetRowLevel(next) >= GetRowLevel(ARow))
    return 2;
  return 1;
}

int TKitStringGrid::GetParentRow(int ARow) {
  if (!HasNodes() || ARow < 0) return -1;
  const bool node = IsNode(ARow);
  const int startLevel = node ? GetRowLevel(ARow) : 65535;
  // A span counts real rows: a node owns the row when the row's real place
  // lies inside its span, whatever is hidden in between.
  const int realRow = DisplToRealRow(std::min(ARow, RowCount() - 1));
  for (int r = std::min(ARow, RowCount() - 1); r >= RawFixedRows(); --r) {
    const TCellGraphic* g = NodeGraphic(this, r);
    if (g == nullptr || GetRowLevel(r) >= startLevel) continue;
    if (realRow <= NodeLastRealRow(DisplToRealRow(r))) return r;
  }
  return node ? ARow : -1;
}

void TKitStringGrid::AddNode(int ARow, int Span) {
  if (!EndEditBeforeChange()) return;
  if (Span <= 0 || ARow < 0 || ARow >= TotalRowCount() || IsHiddenRow(ARow)) return;
  const int col = FCellNode->NodeColumn();
  const int d = RealToDisplRow(ARow);
  TCellGraphic* g = NodeGraphic(this, d);
  if (g == nullptr) g = CreateCellGraphic(col, d);
  if (g == nullptr) return;
  g->SetCellType(ctNode);
  g->SetCellBoolean(false);
  g->SetCellIndex(Span);
  g->SetCellErrFrom(0);
  g->SetCellAngle(d);
  g->SetCellHAlign(haBeforeText);
  g->SetCellVAlign(vaCenter);
  g->SetCellVar(-1);
  // The span counts real rows: every row of it takes the level, a hidden
  // one in its record (made on demand: none when the program's look
  // handlers freed the grid, and the node ends there).
  const TComponentGuard alive(this);
  for (int r = ARow; r < std::min(ARow + Span, TotalRowCount()); ++r) {
    TCellProperties* rec = RealRowNodeProperties(r, true);
    if (!alive) return;
    if (rec) rec->SetNodeLevel(rec->NodeLevel() + 1);
  }
  if (FNumNodes == 0) RepaintCol(RealToDisplCol(col));
  ++FNumNodes;
  if (Col() == 0 && ColCount() > 1) SetCol(1);
}

// ---------------------------------------------------------------------------
// Contracting and expanding

void TKitStringGrid::SetNodeRowCollapsed(int ADisplRow, bool Value) {
  for (int c = 0; c < TotalColCount(); ++c)
    if (TCellProperties* rec = FindCellProperties(c, ADisplRow)) rec->SetMergeCollaps(Value);
}

int TKitStringGrid::NodeLastRealRow(int ARealRow) {
  const int d = RealToDisplRow(ARealRow);
  const TCellGraphic* g = NodeGraphic(this, d);
  if (g == nullptr) return ARealRow;
  int last;
  if (g->CellIndex() > 0) {
    last = ARealRow + g->CellIndex() - 1;
  } else {
    // Up to the next node row shown below, before the footer rows.
    const int end = RowCount() - std::max(FFixedFooters, FloatingFooterRows());
    int e = d + 1;
    while (e < end && !IsNode(e)) ++e;
    last = e < RowCount() ? DisplToRealRow(e) - 1 : TotalRowCount() - 1;
  }
  return std::min(last, TotalRowCount() - 1);
}

void TKitStringGrid::ContractNode(int ARow) {
  // The in-place editor ends first. (A save that opened the node for its
  // write closes it again under an open editor, which stays as it is.)
  if (!EndEditBeforeChange()) return;
  // The current cell leaving the rows that go out of view is a forced move.
  const TValueRestore<bool> force(this, FForceSel, true);
  // The rows going run OnCellsChanged, whose handler may free the grid.
  const TComponentGuard alive(this);
  if (ARow < 0 || ARow >= TotalRowCount() || IsHiddenRow(ARow)) return;
  const int d = RealToDisplRow(ARow);
  TCellGraphic* g = NodeGraphic(this, d);
  if (g == nullptr || g->CellBoolean()) return;
  const int last = NodeLastRealRow(ARow);
  g->SetCellBoolean(true);
  SetNodeRowCollapsed(d, true);
  if (last > ARow) {
    // The display rows the node's span covers now.
    const int dLast = RealToDisplRow(last + 1) - 1;
    if (FFilterType == ftSuppress) {
      SuppressRows(d + 1, std::min(dLast, RowCount() - 1));
    } else {
      // A contracted node inside travels with the parent's hidden rows and
      // comes back expanded with them.
      for (int r = d + 1; r <= dLast && r < RowCount(); ++r)
        if (TCellGraphic* inner = NodeGraphic(this, r); inner != nullptr && inner->CellBoolean()) {
          inner->SetCellBoolean(false);
          SetNodeRowCollapsed(r, false);
        }
      HideRows(ARow + 1, last);
    }
  }
  if (alive) CalcFooter(-1);
}

void TKitStringGrid::UnHideSpanRows(int FromRow, int ToRow) {
  if (NumHiddenRows() == 0 || ToRow < FromRow) return;
  const THiddenRowIndex& lookup = HiddenRowLookup();
  std::vector<TGridItem*> records;
  for (int i = lookup.CountBelow(FromRow); i < lookup.Count() && lookup.RealAt(i) <= ToRow; ++i)
    if (!lookup.ItemAt(i)->FilterRecord()) records.push_back(lookup.ItemAt(i));
  UnHideRecords(records);
}

void TKitStringGrid::DoExpandNode(int ARow) {
  if (ARow < 0 || ARow >= TotalRowCount() || IsHiddenRow(ARow)) return;
  const int d = RealToDisplRow(ARow);
  TCellGraphic* g = NodeGraphic(this, d);
  if (g == nullptr || !g->CellBoolean()) return;
  g->SetCellBoolean(false);
  SetNodeRowCollapsed(d, false);
  const int last = NodeLastRealRow(ARow);
  const bool rowSelect = Options().Contains(goRowSelect);
  // The rows coming back run the handlers of the count, of the current row
  // and of the changed cells, which may free the grid (or its form): the
  // opening then stops, touching nothing of it.
  const TComponentGuard alive(this);
  struct TDisjunctBack {
    const TComponentGuard& Alive;
    TMouseActions* Actions;
    bool On;
    ~TDisjunctBack() {
      if (Alive) Actions->SetDisjunctRowSelectDirect(On);
    }
  } disjunctBack{alive, FMouseActions.get(), FMouseActions->DisjunctRowSelect()};
  FMouseActions->SetDisjunctRowSelectDirect(false);
  if (rowSelect) SetOptions(Options() - TGridOptions{goRowSelect});
  const int row = Row();
  const int topRow = TopRow();
  {
    // Without cell controls the grid waits for the end; controls are laid
    // out row by row as the rows come back.
    std::optional<TUpdateGuard> update;
    if (NumCellControls() == 0) update.emplace(this);
    if (last > ARow) {
      if (FFilterType == ftSuppress) {
        const int dLast = std::min(RealToDisplRow(last + 1) - 1, RowCount() - 1);
        UnSuppressRows(d + 1, dLast);
        for (int r = d + 1; r <= dLast; ++r)
          if (TCellGraphic* inner = NodeGraphic(this, r)) {
            inner->SetCellBoolean(false);
            SetNodeRowCollapsed(r, false);
          }
      } else {
        UnHideSpanRows(ARow + 1, last);
      }
    }
  }
  if (!alive) return;
  if (rowSelect) {
    SetOptions(Options() + TGridOptions{goRowSelect});
    if (row >= FixedRows() && row < RowCount()) SetRow(row);
    if (!alive) return;
    if (topRow >= FixedRows() && topRow < RowCount()) SetTopRow(topRow);
    if (!alive) return;
  }
  CalcFooter(-1);
}

void TKitStringGrid::ExpandNode(int ARow) {
  if (!EndEditBeforeChange()) return;
  if (FCellNode->ExpandOne()) {
    // Every other expanded node is contracted first, inner ones first; the
    // nodes that hold this one stay open.
    std::vector<int> others;
    for (int r = FixedRows(); r < RowCount(); ++r) {
      TCellGraphic* g = NodeGraphic(this, r);
      if (g == nullptr || g->CellBoolean()) continue;
      const int real = DisplToRealRow(r);
      if (real == ARow || (real < ARow && NodeLastRealRow(real) >= ARow)) continue;
      others.push_back(real);
    }
    // (A handler of the rows going may free the grid.)
    const TComponentGuard alive(this);
    for (auto it = others.rbegin(); it != others.rend(); ++it) {
      ContractNode(*it);
      if (!alive) return;
    }
  }
  DoExpandNode(ARow);
}

void TKitStringGrid::ToggleNode(int ARow) {
  if (!EndEditBeforeChange()) return;
  if (ARow < 0 || ARow >= TotalRowCount() || IsHiddenRow(ARow)) return;
  const TCellGraphic* g = NodeGraphic(this, RealToDisplRow(ARow));
  if (g == nullptr) return;
  if (g->CellBoolean()) ExpandNode(ARow);
  else ContractNode(ARow);
}

void TKitStringGrid::SetNodeState(int ARow, bool Value) {
  const TCellGraphic* g = NodeGraphic(this, ARow);
  if (g == nullptr || g->CellBoolean() == Value) return;
  if (Value) ContractNode(DisplToRealRow(ARow));
  else ExpandNode(DisplToRealRow(ARow));
}

void TKitStringGrid::ExpandAll() {
  if (!EndEditBeforeChange()) return;
  if (!HasNodes()) return;
  // The rows shown again and the move of the current cell tell the
  // program, whose handlers may free the grid (or its form): the expanding
  // ends there.
  const TComponentGuard alive(this);
  if (FFilterType == ftSuppress) {
    for (int r = FixedRows(); r < RowCount(); ++r)
      if (TCellGraphic* g = NodeGraphic(this, r); g != nullptr && g->CellBoolean()) {
        DoExpandNode(DisplToRealRow(r));
        if (!alive) return;
      }
    return;
  }
  // Every hidden row comes back in one pass, also rows HideRow hid; the
  // rows the filter levels hid stay hidden and the filter stays as it is.
  if (Row() >= RowCount() && RowCount() > FixedRows()) FocusCell(FixedCols(), FixedRows());
  if (!alive) return;
  if (FFilterLevel > 0) {
    if (NumHiddenRows() > 0) {
      const THiddenRowIndex& lookup = HiddenRowLookup();
      std::vector<TGridItem*> records;
      for (int i = 0; i < lookup.Count(); ++i)
        if (!lookup.ItemAt(i)->FilterRecord()) records.push_back(lookup.ItemAt(i));
      UnHideRecords(records);
    }
  } else {
    UnHideRowsAll();
  }
  if (!alive) return;
  {
    TUpdateGuard update(this);
    for (int r = 0; r < RowCount(); ++r)
      if (TCellGraphic* g = NodeGraphic(this, r); g != nullptr && g->CellBoolean()) {
        g->SetCellBoolean(false);
        SetNodeRowCollapsed(r, false);
      }
  }
  if (FSearchFooter->Visible()) UpdateSearchFooter();
  if (FFloatingFooter->Visible()) CalcFooter(-1);
}

void TKitStringGrid::ContractAll() {
  if (!EndEditBeforeChange()) return;
  if (!HasNodes()) return;
  if (FFilterType == ftSuppress) {
    for (int r = FixedRows(); r < RowCount(); ++r)
      if (IsNode(r)) ContractNode(DisplToRealRow(r));
    return;
  }
  bool anyExpanded = false;
  for (int r = 0; r < RowCount() && !anyExpanded; ++r)
    if (const TCellGraphic* g = NodeGraphic(this, r)) anyExpanded = !g->CellBoolean();
  if (!anyExpanded) return;
  {
    TUpdateGuard update(this);
    ExpandAll();
    // From the bottom: inner nodes first, each contraction one block.
    for (int r = RowCount() - 1; r >= FixedRows(); --r)
      if (IsNode(r)) ContractNode(DisplToRealRow(r));
  }
  CellControlsUpdate(false);
  if (FSearchFooter->Visible()) UpdateSearchFooter();
  CalcFooter(-1);
}

TCellProperties* TKitStringGrid::RealRowNodeProperties(int ARealRow, bool Create) {
  return RealRowCellProperties(FCellNode->NodeColumn(), ARealRow, Create);
}

TCellProperties* TKitStringGrid::RealRowCellProperties(int ACol, int ARealRow, bool Create) {
  const int col = ACol;
  if (ARealRow < 0 || ARealRow >= TotalRowCount() || col < 0 || col >= TotalColCount()) return nullptr;
  if (!IsHiddenRow(ARealRow)) {
    const int d = RealToDisplRow(ARealRow);
    return Create ? GetCellProperties(col, d) : FindCellProperties(col, d);
  }
  TStrings* row = GetHiddenRowStrings(ARealRow);
  if (row == nullptr || col >= row->Count()) return nullptr;
  if (auto* rec = dynamic_cast<TCellProperties*>(row->Objects(col))) return rec;
  if (!Create) return nullptr;
  // A record for the row copy, filled as one made on demand is; the cell's
  // own object goes into it.
  auto rec = std::make_unique<TCellProperties>(this, col, ARealRow);
  FillCellProperties(rec.get(), col, ARealRow);
  rec->SetCellObject(row->Objects(col));
  row->SetObjects(col, rec.get());
  return rec.release();
}

void TKitStringGrid::ReleaseNode(int ADisplRow) {
  const int col = FCellNode->NodeColumn();
  // The span counts real rows: every row of it gives a level up, a hidden
  // one in its record.
  const int real = DisplToRealRow(ADisplRow);
  const int last = NodeLastRealRow(real);
  for (int r = real; r <= last; ++r)
    if (TCellProperties* rec = RealRowNodeProperties(r, false)) rec->SetNodeLevel(std::max(0, rec->NodeLevel() - 1));
  RemoveCellGraphic(col, ADisplRow);
  FNumNodes = std::max(0, FNumNodes - 1);
}

void TKitStringGrid::RemoveNode(int ARow) {
  if (!EndEditBeforeChange()) return;
  DoExpandNode(ARow);
  if (ARow < 0 || ARow >= TotalRowCount() || IsHiddenRow(ARow)) return;
  const int d = RealToDisplRow(ARow);
  if (NodeGraphic(this, d) == nullptr) return;
  ReleaseNode(d);
  Invalidate();
}

void TKitStringGrid::RemoveAllNodes() {
  if (!EndEditBeforeChange()) return;
  for (int r = 0; r < RowCount(); ++r) {
    if (NodeGraphic(this, r) == nullptr) continue;
    DoExpandNode(DisplToRealRow(r));
    ReleaseNode(r);
  }
  Invalidate();
}

// ---------------------------------------------------------------------------
// Spans, counts, the glyph

void TKitStringGrid::SetNodeSpan(int ARow, int Span) {
  const int d = RealToDisplRow(ARow);
  TCellGraphic* g = NodeGraphic(this, d);
  if (g == nullptr) return;
  g->SetCellIndex(Span);
  const int level = GetRowLevel(d);
  // Real rows, hidden ones in their records (made on demand, which may free
  // the grid).
  const TComponentGuard alive(this);
  for (int r = ARow; r < std::min(ARow + Span, TotalRowCount()); ++r) {
    TCellProperties* rec = RealRowNodeProperties(r, true);
    if (!alive) return;
    if (rec) rec->SetNodeLevel(level);
  }
}

void TKitStringGrid::UpdateNodeSpan(int ARow, int Delta) {
  if (TCellGraphic* g = NodeGraphic(this, RealToDisplRow(ARow))) g->SetCellIndex(g->CellIndex() + Delta);
}

void TKitStringGrid::UpdateSubNodeCount(int ARow, int Delta) {
  if (TCellGraphic* g = NodeGraphic(this, RealToDisplRow(ARow))) g->SetCellErrFrom(g->CellErrFrom() + Delta);
}

bool TKitStringGrid::IsInNodeButton(int ARow, int X) {
  if (!FMouseActions->PreciseNodeClick()) return true;
  const int dcol = RealToDisplCol(FCellNode->NodeColumn());
  const TRect cell = CellRect(dcol, ARow);
  const int v = GetNodeLevel(ARow);
  const int I = FCellNode->NodeIndent();
  int w = 4, m = 4;
  switch (FCellNode->NodeType()) {
    case cnFlat:
    case cnXP:
      w = 4;
      m = 4;
      break;
    case cn3D:
      w = 6;
      m = 0;
      break;
    case cnGlyph: {
      TBitmap* glyph = FCellNode->ExpandGlyph();
      const bool empty = glyph == nullptr || glyph->Empty();
      w = empty ? 0 : glyph->Width() / 2;
      m = empty ? 0 : 2;
      break;
    }
    case cnLeaf:
      w = 8;
      m = 2;
      break;
  }
  // X is in the cells' logical coordinates: a right-to-left grid paints the
  // glyph at its logical place on its mirrored canvas, and its mouse
  // handlers mirror the mouse before they ask (KitGridBiDi.h), so the
  // glyph is hit where it shows (the scroll bar, at the left then, lies
  // outside the client area the mirror spans).
  const int x = X - cell.Left;
  return m + (v - 1) * I < x && x < w + v * I;
}

// ---------------------------------------------------------------------------
// Summary rows and expandable cells

bool TKitStringGrid::IsSummary(int ARow) {
  if (ARow < 0 || ARow >= RowCount()) return false;
  const TCellGraphic* g = GetCellGraphic(0, ARow);
  return g != nullptr && g->CellType() == ctSummary;
}

void TKitStringGrid::MarkSummaryRow(int ARow) {
  if (ARow < 0 || ARow >= RowCount()) return;
  TCellGraphic* g = GetCellGraphic(0, ARow);
  if (g == nullptr || g->CellType() != ctSummary) g = CreateCellGraphic(0, ARow);
  if (g == nullptr) return;
  g->SetCellType(ctSummary);
}

void TKitStringGrid::AddExpand(int ACol, int ARow, int ExpandedHeight) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  if (g == nullptr) return;
  g->SetCellType(ctExpand);
  g->SetCellVar(false);
  g->SetCellIndex(RowHeights(ARow));
  g->SetCellAngle(ExpandedHeight);
}

void TKitStringGrid::RemoveExpand(int ACol, int ARow) { RemoveCellGraphicType(ACol, ARow, ctExpand); }

TCellGraphic* TKitStringGrid::ExpandGraphic(int ACol, int ARow) {
  const TPoint base = BaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(base.X, base.Y);
  return g != nullptr && g->CellType() == ctExpand ? g : nullptr;
}

bool TKitStringGrid::HasExpand(int ACol, int ARow) { return ExpandGraphic(ACol, ARow) != nullptr; }

bool TKitStringGrid::ToggleExpand(int ACol, int ARow) {
  TCellGraphic* g = ExpandGraphic(ACol, ARow);
  if (g == nullptr) return false;
  g->SetCellVar(!g->CellVar().toBool());
  return g->CellVar().toBool();
}

bool TKitStringGrid::GetExpandState(int ACol, int ARow) {
  const TCellGraphic* g = ExpandGraphic(ACol, ARow);
  return g != nullptr && g->CellVar().toBool();
}

int TKitStringGrid::GetExpandHeight(int ACol, int ARow, bool Expanded) {
  const TCellGraphic* g = ExpandGraphic(ACol, ARow);
  if (g == nullptr) return DefaultRowHeight();
  return Expanded ? g->CellAngle() : g->CellIndex();
}

void TKitStringGrid::InsertNormalRow(int ARow) { InsertRows(DisplRowIndex(ARow), 1, true); }

void TKitStringGrid::RemoveNormalRow(int ARow) {
  RemoveRows(ARow, 1);
  FMaxRowCount = std::max(0, FMaxRowCount - 1);
}

void TKitStringGrid::InsertChildRow(int ARow, int InsertAt) {
  if (!EndEditBeforeChange()) return;
  const int col = FCellNode->NodeColumn();
  const int d = DisplRowIndex(ARow);
  const bool isNode = IsNode(d);
  const int n = isNode ? d : GetParentRow(d);
  int level = 0;
  // (The rows opened and added tell the program, whose handlers may free
  // the grid: the insertion ends there.)
  const TComponentGuard alive(this);
  if (n >= 0) {
    // The node opens before it grows, so that its children come back at
    // their places.
    DoExpandNode(DisplToRealRow(n));
    if (!alive) return;
    TCellGraphic* g = NodeGraphic(this, n);
    g->SetCellIndex(g->CellIndex() + 1);
    g->SetCellErrFrom(g->CellErrFrom() + 1);
    level = GetRowLevel(n);
    int current = level;
    int last = n;
    while (current > 1) {
      // The node's own parent: the row above a node may be a node of the
      // same parent, and asking for its owner would pass the parent by.
      const int p = GetParentRow(last);
      if (p < 0 || p == last) break;
      if (GetRowLevel(p) < current) {
        if (NodeGraphic(this, p) == nullptr) break;
        DoExpandNode(DisplToRealRow(p));
        if (!alive) return;
        TCellGraphic* pg = NodeGraphic(this, p);
        pg->SetCellIndex(pg->CellIndex() + 1);
        pg->SetCellErrFrom(pg->CellErrFrom() + 1);
        current = GetRowLevel(p);
      }
      last = p;
    }
  }
  const int at = isNode && InsertAt == 0 ? d + 1 : d + InsertAt;
  InsertRows(at, 1, true);
  if (!alive) return;
  if (isNode && InsertAt == 0) {
    // The node row's content moves into the new row; the node row keeps
    // only its node-column object.
    for (int c = 0; c < TotalColCount(); ++c) {
      SetGridCell(c, at, GetGridCell(c, d));
      SetGridCell(c, d, QString());
    }
    for (int c = 1; c < TotalColCount(); ++c) {
      if (c == col) continue;
      TObject* o = GetGridObject(c, d);
      SetGridObject(c, d, nullptr);
      SetGridObject(c, at, o);
    }
  }
  if (n < 0) return;
  if (TCellProperties* rec = GetCellProperties(col, at)) rec->SetNodeLevel(level);
}

void TKitStringGrid::RemoveChildRow(int ARow) {
  if (!EndEditBeforeChange()) return;
  const int d = DisplRowIndex(ARow);
  const int first = GetParentRow(d);
  // (The rows opened and taken out tell the program, whose handlers may
  // free the grid: the removal ends there.)
  const TComponentGuard alive(this);
  if (first >= 0) {
    const int firstLevel = GetRowLevel(first);
    int p = first;
    while (p >= 0) {
      if (NodeGraphic(this, p) == nullptr) break;
      DoExpandNode(DisplToRealRow(p));
      if (!alive) return;
      TCellGraphic* g = NodeGraphic(this, p);
      if (g->CellIndex() > 1) {
        g->SetCellIndex(g->CellIndex() - 1);
        g->SetCellErrFrom(std::max(0, g->CellErrFrom() - 1));
      }
      if (GetRowLevel(p) <= 1) break;
      // The node's own parent (a node without one answers itself).
      const int next = GetParentRow(p);
      if (next < 0 || next == p || GetRowLevel(next) >= firstLevel) break;
      p = next;
    }
  }
  RemoveRowRange(d, 1);
  if (!alive) return;
  FMaxRowCount = std::max(0, FMaxRowCount - 1);
}

void TKitStringGrid::InsertRowWithNodes(int ARow) {
  if (!EndEditBeforeChange()) return;
  // ARow is real: the new row goes in before the row shown at its place.
  if (!HasNodes()) {
    InsertRows(DisplRowIndex(ARow), 1, true);
    return;
  }
  if (GetParentRow(DisplRowIndex(ARow)) < 0)
    InsertNormalRow(ARow);
  else
    InsertChildRow(ARow, 0);
}
