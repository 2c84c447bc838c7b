// Grouping: rows with equal values in one column gathered under node
// header rows (the column itself leaves the grid), optional summary rows,
// sub-groups inside the groups, the group calculations, and merging the
// header and summary rows across the grid.
//
// Group lays the groups out in one pass: the group boundaries are found
// first, then every header and summary row enters the store at once, so
// grouping costs a pass over the rows however many groups there are (and
// needs no message pumping to keep the window alive meanwhile, which would
// let input reach half-built groups). The
// layout is the one a row-by-row insertion gives: for each group its header
// (a node spanning header and data rows, the value in column 1), its data
// rows, and with Summary a summary row right after them.
//
// Column 0 and the node column are never grouped by: removing either would
// take the node and summary graphics of the groups with it, and UnGroup
// could not give the rows their values back. A group column hidden when
// grouped comes back hidden, at its own width; the stretched column is a
// display column and moves only with a shown group column.

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "grid/dataops/KitGridRowOpsSupport.h"
#include "grid/model/KitGrid.h"
#include "platform/rtl/ComponentGuard.h"

using kitgridops::TUpdateGuard;
using kitgridops::TValueRestore;

namespace {

// A value no cell holds: the group value before the first row.
const QString kNoValue = QString(QChar(0xFF)) + QChar(0xFE);

}  // namespace

// ---------------------------------------------------------------------------
// Values of rows shown again while the grid is grouped

void kitgridops::KeepShownRowGroupValue(GridsDetail::TGridCellStore& Store, int RealRow, const QString& Value) {
  Store.SetRowTag(RealRow, Value);
}

std::optional<QString> kitgridops::TakeShownRowGroupValue(GridsDetail::TGridCellStore::TRow* Row) {
  return Row != nullptr ? Row->TakeTag() : std::nullopt;
}

std::optional<QString> kitgridops::TakeShownRowGroupValue(GridsDetail::TGridCellStore& Store, int RealRow) {
  return Store.TakeRowTag(RealRow);
}

bool kitgridops::HasShownRowGroupValues(const GridsDetail::TGridCellStore& Store) { return Store.MayHoldRowTags(); }

void kitgridops::ForgetShownRowGroupValues(GridsDetail::TGridCellStore& Store) noexcept { Store.ClearRowTags(); }

// ---------------------------------------------------------------------------
// Rows entering at several places

void TKitStringGrid::InsertRowsAt(const std::vector<int>& Positions) {
  if (Positions.empty()) return;
  TUpdateGuard update(this);
  const int lastWidth = ColCount() > 0 ? ColWidths(ColCount() - 1) : 0;
  std::vector<TRowEntry> entries;
  std::vector<int> reals;
  entries.reserve(Positions.size());
  for (size_t i = 0; i < Positions.size(); ++i) {
    entries.push_back(TRowEntry{Positions[i], nullptr, DefaultRowHeight()});
    // The real index the new row will have: the old rows before it and
    // the new rows entering before it.
    const int before = Positions[i] - int(i);
    reals.push_back((before < RowCount() ? DisplToRealRow(before) : TotalRowCount()) + int(i));
  }
  if (!PutRowsIn(entries)) return;
  for (size_t i = 0; i < reals.size(); ++i) RealRowsInserted(reals[i], 1, true);
  if (ColCount() > 0) SetColWidths(ColCount() - 1, lastWidth);
  if (FControlList->Count() > 0) CellControlsUpdate(false);
}

// ---------------------------------------------------------------------------
// Grouping

void TKitStringGrid::SetGroupRowColors(int ARow, bool Header) {
  const TColor color = Header ? FGrouping->HeaderColor() : FGrouping->SummaryColor();
  const TColor colorTo = Header ? FGrouping->HeaderColorTo() : FGrouping->SummaryColorTo();
  const TColor text = Header ? FGrouping->HeaderTextColor() : FGrouping->SummaryTextColor();
  if (color != clNone) SetRowColor(ARow, color);
  if (colorTo != clNone) SetRowColorTo(ARow, colorTo);
  if (text != clNone) SetRowFontColor(ARow, text);
}

void TKitStringGrid::SetGroupCellColors(int ACol, int ARow, bool Header) {
  const TColor color = Header ? FGrouping->HeaderColor() : FGrouping->SummaryColor();
  const TColor colorTo = Header ? FGrouping->HeaderColorTo() : FGrouping->SummaryColorTo();
  const TColor text = Header ? FGrouping->HeaderTextColor() : FGrouping->SummaryTextColor();
  if (color != clNone) SetColors(ACol, ARow, color);
  if (colorTo != clNone) SetColorsTo(ACol, ARow, colorTo);
  if (text != clNone) SetFontColors(ACol, ARow, text);
}

void TKitStringGrid::ResetGroupRowColors(int ARow) {
  SetRowColor(ARow, clNone);
  SetRowColorTo(ARow, clNone);
  SetRowFontColor(ARow, clNone);
}

void TKitStringGrid::SplitGroupRow(int ARow) {
  for (int c = 0; c < TotalColCount(); ++c) {
    TCellProperties* rec = FindCellProperties(c, ARow);
    if (rec != nullptr && rec->IsBaseCell() && (rec->CellSpanX() > 0 || rec->CellSpanY() > 0)) SplitCells(c, ARow);
  }
}

void TKitStringGrid::Group(int Colindex) {
  if (!EndEditBeforeChange()) return;
  if (Colindex < FixedCols() || Colindex >= TotalColCount()) return;
  // The grouping's steps (the ungrouping first, the sort, the rows and
  // records made, the nodes) ask and tell the program, whose handler may
  // free the grid (or its form): the grouping ends there, and nothing of
  // the grid is touched on the way out.
  const TComponentGuard alive(this);
  // The node structure lives in the node column and column 0 (node and
  // summary graphics, levels): a grid is never grouped by either, since
  // removing it would take the groups' nodes with it.
  if (Colindex == 0 || Colindex == FCellNode->NodeColumn()) return;
  if (FGroupColumn >= 0) UnGroup();
  if (!alive) return;
  if (RowCount() - FFixedFooters <= FixedRows()) return;
  // The stretched column is a display column: a shown group column leaving
  // moves the columns right of it one place left.
  const bool groupShown = !IsHiddenColumn(Colindex);
  if (groupShown && FColumnSize->StretchColumn() > RealToDisplCol(Colindex))
    FColumnSize->SetStretchColumn(FColumnSize->StretchColumn() - 1);
  const int a = FFloatingFooter->Visible() && FFloatingFooter->FooterStyle() == fsFixedLastRow ? 2 : 1;
  {
    // On every way out, an exception included, the search footer is laid
    // out again (after the update bracket closes).
    struct TFooterNudge {
      TKitStringGrid* Grid;
      const TComponentGuard& Alive;
      ~TFooterNudge() {
        if (Alive && Grid->SearchFooter()->Visible()) Grid->UpdateSearchFooter();
      }
    } footerNudge{this, alive};
    TUpdateGuard update(this);
    const TValueRestore<bool> grouping(this, FIsGrouping, true);
    FGroupColumn = Colindex;
    // A hidden group column keeps its own width and comes back hidden.
    FGroupHidden = !groupShown;
    FGroupWidth = AllColWidths(Colindex);
    if (FixedRows() > 0) FGroupCaption = GetGridCell(Colindex, 0);
    if (FFixedFooters > 0) FGroupFooter = GetGridCell(Colindex, RowCount() - 1);
    // The rows a filter hid join the groups of their own values and are
    // hidden again afterwards at their levels.
    const int filterLevels = FFilterLevel;
    std::vector<TFilterRowAside> aside = ShowFilterRowsAside();
    if (FSortSettings->AutoSortForGrouping()) {
      FSortSettings->SetColumn(Colindex);
      if (!aside.empty()) InitSortXRef();
      QSort();
      if (!alive) return;
      if (!aside.empty() && FSortRowXRef->Count() == RowCount()) {
        // Where each row went: the sort's cross-reference names each new
        // place's old row.
        std::vector<int> to(size_t(RowCount()), -1);
        for (int r = 0; r < RowCount(); ++r) {
          const int from = FSortRowXRef->Items(r);
          if (from >= 0 && from < RowCount()) to[size_t(from)] = r;
        }
        for (TFilterRowAside& a : aside) a.Row = to[size_t(a.Row)];
        std::sort(aside.begin(), aside.end(), [](const TFilterRowAside& x, const TFilterRowAside& y) { return x.Row < y.Row; });
      }
    }
    // The groups: runs of equal stored texts.
    const int first = FixedRows();
    const int end = RowCount() - FFixedFooters;
    std::vector<std::pair<int, int>> groups;  // first row, row count (old rows)
    QString previous = kNoValue;
    for (int r = first; r < end; ++r) {
      const QString v = GetGridCell(Colindex, r);
      if (groups.empty() || v != previous) groups.emplace_back(r, 0);
      ++groups.back().second;
      previous = v;
    }
    const bool summary = FGrouping->Summary();
    // Where header and summary rows go, in the grid as it will be.
    std::vector<int> positions;
    std::vector<int> headers;
    std::vector<int> summaries;
    int added = 0;
    for (size_t k = 0; k < groups.size(); ++k) {
      const int h = groups[k].first + added;
      positions.push_back(h);
      headers.push_back(h);
      ++added;
      if (summary) {
        const int s = groups[k].first + groups[k].second + added;
        positions.push_back(s);
        summaries.push_back(s);
        ++added;
      }
    }
    std::vector<QString> values;
    values.reserve(groups.size());
    for (const auto& group : groups) values.push_back(GetGridCell(Colindex, group.first));
    InsertRowsAt(positions);
    if (!alive) return;
    for (TFilterRowAside& a : aside)
      for (int p : positions)
        if (p <= a.Row) ++a.Row;
    const int valueCol = Colindex == 1 ? 2 : 1;
    // Spans in real rows: a group holds the rows hidden among its rows and
    // those hidden after them up to the next header or summary row.
    std::vector<int> spans(headers.size());
    {
      const int end = FFixedFooters > 0 ? DisplToRealRow(RowCount() - FFixedFooters) : TotalRowCount();
      for (size_t k = 0; k < headers.size(); ++k) {
        const int next = summary                  ? DisplToRealRow(summaries[k])
                         : k + 1 < headers.size() ? DisplToRealRow(headers[k + 1])
                                                  : end;
        spans[k] = next - DisplToRealRow(headers[k]);
      }
    }
    for (size_t k = 0; k < headers.size(); ++k) {
      const int h = headers[k];
      if (valueCol < TotalColCount()) SetGridCell(valueCol, h, values[k]);
      if (!FGrouping->MergeHeader()) SetGroupRowColors(h, true);
      if (!alive) return;
      AddNode(DisplToRealRow(h), spans[k]);
      if (!alive) return;
    }
    for (int s : summaries) {
      MarkSummaryRow(s);
      if (!alive) return;
      if (!(FGrouping->MergeSummary() && summary)) SetGroupRowColors(s, false);
      if (!alive) return;
    }
    // The hidden rows lose the column with the shown ones but belong to no
    // group's value: each keeps its own for UnGroup.
    if (NumHiddenRows() > 0) {
      const THiddenRowIndex& lookup = HiddenRowLookup();
      for (int i = 0; i < lookup.Count(); ++i) lookup.ItemAt(i)->SetGroupValue(lookup.ItemAt(i)->CellText(Colindex));
    }
    // The column keeps its place in the original column order while it is
    // away (the list numbers the columns present).
    const int orderEntry = Colindex < FColumnOrder->Count() ? FColumnOrder->Items(Colindex) : Colindex;
    const int totalBefore = TotalColCount();
    RemoveCols(Colindex, 1);
    if (!alive) return;
    if (TotalColCount() < totalBefore) FGroupOrderEntry = orderEntry;
    // The header values stand in the column after the node column's
    // neighbour: column 1 once the grouped column is out.
    FGroupCaptionCol = valueCol < totalBefore ? (valueCol > Colindex ? valueCol - 1 : valueCol) : -1;
    // A merged header or summary row runs from column 1 over every real
    // column, hidden ones included, so that it reaches the last column
    // whichever columns are hidden now or later.
    if (FGrouping->MergeHeader() || (FGrouping->MergeSummary() && summary)) {
      for (int r = first; r < RowCount(); ++r) {
        if (FGrouping->MergeHeader() && IsNode(r)) {
          MergeCells(1, r, TotalColCount() - 1, 1);
          if (!alive) return;
          SetGroupCellColors(1, r, true);
          if (!alive) return;
        } else if (FGrouping->MergeSummary() && summary &&
                   ((r + 1 < RowCount() && IsNode(r + 1)) || r == RowCount() - a)) {
          if (IsSummary(r)) {
            MergeCells(1, r, TotalColCount() - 1, 1);
            if (!alive) return;
            SetGroupCellColors(1, r, false);
            if (!alive) return;
          }
        }
      }
    }
    HideFilterRowsAgain(aside, filterLevels);
    if (!alive) return;
    if (FCellNode->ExpandOne() && !headers.empty()) ExpandNode(DisplToRealRow(headers.front()));
    if (!alive) return;
  }
  if (Col() >= ColCount() || Row() >= RowCount()) MoveCurrentCell(FixedCols(), FixedRows());
  if (!alive) return;
  if (RowCount() > FixedRows()) SetRow(FixedRows());
}

void TKitStringGrid::UnGroup() {
  if (!EndEditBeforeChange()) return;
  if (FGroupColumn < 0) return;
  // The rows shown again, the column put back and the rows taken out tell
  // the program, whose handlers may free the grid (or its form): the
  // ungrouping ends there.
  const TComponentGuard alive(this);
  // The rows a filter hid take their groups' values too and are hidden
  // again at their levels: each is known by its place among the data rows,
  // which removing the group rows does not change.
  const int filterLevels = FFilterLevel;
  std::vector<TFilterRowAside> aside = ShowFilterRowsAside();
  if (!alive) return;
  if (!aside.empty()) {
    const bool expandOne = FCellNode->ExpandOne();
    FCellNode->SetExpandOne(false);
    std::vector<int> reals;
    for (const TFilterRowAside& a : aside) reals.push_back(DisplToRealRow(a.Row));
    ExpandAll();  // every row is in view: display rows are real rows
    if (!alive) return;
    FCellNode->SetExpandOne(expandOne);
    std::vector<TFilterRowAside> kept;
    int ordinal = 0;
    size_t k = 0;
    for (int r = FixedRows(); r < RowCount() - FFixedFooters && k < reals.size(); ++r) {
      const bool data = !IsNode(r) && !IsSummary(r);
      while (k < reals.size() && reals[k] < r) ++k;
      if (k < reals.size() && reals[k] == r) {
        if (data) kept.push_back(TFilterRowAside{ordinal, aside[k].Level});
        ++k;
      }
      if (data) ++ordinal;
    }
    aside = std::move(kept);
  }
  // Rows that were hidden when the grid was grouped kept their own value of
  // the column. Where every hidden row comes back (ftHide) they come back
  // now, and each is known by its place among the data rows, which neither
  // removing the sub-group rows nor the header and summary rows changes.
  // Rows shown again while grouped kept their values by their cells.
  std::map<int, QString> keptByOrdinal;
  {
    std::vector<std::pair<int, QString>> kept;  // real row, value
    if (FFilterType != ftSuppress && NumHiddenRows() > 0) {
      const THiddenRowIndex& lookup = HiddenRowLookup();
      for (int i = 0; i < lookup.Count(); ++i)
        if (lookup.ItemAt(i)->HasGroupValue()) kept.emplace_back(lookup.RealAt(i), lookup.ItemAt(i)->GroupValue());
    }
    const bool shown = kitgridops::HasShownRowGroupValues(Store());
    if (!kept.empty() || shown) {
      const bool expandOne = FCellNode->ExpandOne();
      FCellNode->SetExpandOne(false);
      ExpandAll();  // every row is in view: display rows are real rows
      if (!alive) return;
      FCellNode->SetExpandOne(expandOne);
      size_t k = 0;
      int ordinal = 0;
      for (int r = FixedRows(); r < RowCount() - FFixedFooters && (k < kept.size() || shown); ++r) {
        if (IsNode(r) || IsSummary(r)) continue;
        while (k < kept.size() && kept[k].first < r) ++k;
        const std::optional<QString> own =
            shown ? kitgridops::TakeShownRowGroupValue(Store(), r) : std::nullopt;
        if (k < kept.size() && kept[k].first == r) keptByOrdinal.emplace(ordinal, kept[k++].second);
        else if (own) keptByOrdinal.emplace(ordinal, *own);
        ++ordinal;
      }
    }
  }
  // Sub-groups first: their headers hold the values their column lost.
  std::set<int> subColumns;
  for (int r = FixedRows(); r < RowCount(); ++r)
    if (TCellGraphic* g = GetCellGraphic(FCellNode->NodeColumn(), r); g != nullptr && g->CellType() == ctNode)
      if (g->CellVar().isValid() && g->CellVar().toInt() >= 0) subColumns.insert(g->CellVar().toInt());
  for (auto it = subColumns.rbegin(); it != subColumns.rend(); ++it) {
    SubUnGroup(*it);
    if (!alive) return;
  }

  TUpdateGuard update(this);
  const bool expandOne = FCellNode->ExpandOne();
  FCellNode->SetExpandOne(false);
  ExpandAll();
  if (!alive) return;
  // The column goes back at its real place, before a hidden column that
  // followed it (after the last column when fewer columns are left).
  const int col = std::min(FGroupColumn, TotalColCount());
  // It takes back its place in the original column order.
  const int orderEntry = FGroupOrderEntry;
  FGroupOrderEntry = -1;
  // The header values' column, moved right by the column put back.
  const int captionCol = FGroupCaptionCol < 0 ? -1 : FGroupCaptionCol + (FGroupCaptionCol >= col ? 1 : 0);
  FGroupCaptionCol = -1;
  InsertColsAt(col, 1, orderEntry);
  if (!alive) return;
  if (RealToDisplCol(col) < ColCount()) SetColWidths(RealToDisplCol(col), FGroupWidth);
  if (FGroupHidden) {
    // It was hidden when the grid was grouped: it comes back hidden with
    // its own width, and no shown column moves.
    HideColumn(col);
    if (!alive) return;
    SetAllColWidths(col, FGroupWidth);
  } else if (FColumnSize->StretchColumn() > RealToDisplCol(col)) {
    FColumnSize->SetStretchColumn(FColumnSize->StretchColumn() + 1);
  }
  FGroupHidden = false;
  if (FixedRows() > 0) SetGridCell(col, 0, FGroupCaption);
  if (FFixedFooters > 0) SetGridCell(col, RowCount() - 1, FGroupFooter);
  {
    const TValueRestore<bool> grouping(this, FIsGrouping, true);
    std::vector<int> gone;
    QString value;
    int ordinal = 0;
    const int end = RowCount() - FFixedFooters;
    for (int r = FixedRows(); r < end; ++r) {
      if (!IsNode(r)) {
        if (std::binary_search(gone.begin(), gone.end(), r)) continue;
        if (IsSummary(r)) {
          // A summary row outside every group's span (the one a sub-grouping
          // adds at the end) goes with the others.
          if (FGrouping->MergeSummary()) SplitGroupRow(r);
          else ResetGroupRowColors(r);
          gone.insert(std::upper_bound(gone.begin(), gone.end(), r), r);
          continue;
        }
        const auto kept = keptByOrdinal.find(ordinal++);
        SetGridCell(col, r, kept != keptByOrdinal.end() ? kept->second : value);
        continue;
      }
      // The span counts real rows: rows that stay hidden (ftSuppress keeps
      // HideRow's rows hidden) lie inside it but not in view.
      const int summaryRow = RealToDisplRow(DisplToRealRow(r) + GetNodeSpanRows(r));
      if (FGrouping->Summary() && summaryRow < end && IsSummary(summaryRow)) {
        if (FGrouping->MergeSummary()) SplitGroupRow(summaryRow);
        else ResetGroupRowColors(summaryRow);
        gone.push_back(summaryRow);
      }
      value = captionCol >= 0 && captionCol < TotalColCount() ? GetGridCell(captionCol, r) : QString();
      ReleaseNode(r);
      if (FGrouping->MergeHeader()) SplitGroupRow(r);
      else ResetGroupRowColors(r);
      gone.push_back(r);
      std::sort(gone.begin(), gone.end());
    }
    for (int r : gone) ClearRect(0, r, TotalColCount() - 1, r);
    RemoveDisplayRows(gone);
    if (!alive) return;
    // Rows that stay hidden (HideRow's rows under ftSuppress) get their own
    // value in their records.
    if (NumHiddenRows() > 0) {
      const THiddenRowIndex& lookup = HiddenRowLookup();
      std::vector<std::pair<int, QString>> kept;
      for (int i = 0; i < lookup.Count(); ++i)
        if (TGridItem* item = lookup.ItemAt(i); item->HasGroupValue()) {
          kept.emplace_back(lookup.RealAt(i), item->GroupValue());
          item->ClearGroupValue();
        }
      for (const auto& [real, v] : kept) {
        SetCellByRealRow(col, real, v);
        if (!alive) return;
      }
    }
  }
  FGroupColumn = -1;
  FGroupCaptionCol = -1;
  kitgridops::ForgetShownRowGroupValues(Store());
  FCellNode->SetExpandOne(expandOne);
  for (TFilterRowAside& a : aside) a.Row += FixedRows();
  HideFilterRowsAgain(aside, filterLevels);
  if (!alive) return;
  Invalidate();
}

void TKitStringGrid::SetGroupColumn(int Value) {
  if (!EndEditBeforeChange()) return;
  if (Value == -1) UnGroup();
  else if (Value > 0) Group(Value);
}

// ---------------------------------------------------------------------------
// Sub-groups

int TKitStringGrid::SubGroupValueColumn(int Colindex) const {
  // The column after the sub-grouped one, or the column itself when it is
  // the last: a value is never written outside the grid.
  return Colindex + 1 < TotalColCount() ? Colindex + 1 : Colindex;
}

void TKitStringGrid::SubGroup(int Colindex) {
  if (!EndEditBeforeChange()) return;
  if (Colindex < FixedCols() || Colindex >= TotalColCount()) return;
  TUpdateGuard update(this);
  // The group's own column, width and texts stay what UnGroup needs to put
  // the grouped column back; a grid not grouped yet takes this column.
  if (FGroupColumn < 0) FGroupColumn = Colindex;
  // (The texts, the rows shown again or added and the moves tell or ask the
  // program, whose handlers may free the grid: the sub-grouping ends
  // there.)
  const TComponentGuard alive(this);
  // Every group is sub-grouped: contracted groups open first, and the rows
  // a filter hid join the sub-groups of their own values and are hidden
  // again afterwards.
  ExpandAll();
  if (!alive) return;
  const int filterLevels = FFilterLevel;
  std::vector<TFilterRowAside> aside = ShowFilterRowsAside();
  const auto rowEntered = [&](int At) {
    for (TFilterRowAside& a : aside)
      if (a.Row >= At) ++a.Row;
  };
  const auto realAt = [&](int DisplayRow) {
    return DisplayRow < RowCount() ? DisplToRealRow(DisplayRow) : TotalRowCount();
  };
  const int valueCol = SubGroupValueColumn(Colindex);
  const auto closeSubGroup = [&](int Header, int LastRow) {
    if (Header < 0 || IsNode(Header) || IsSummary(Header)) return;
    AddNode(DisplToRealRow(Header), realAt(LastRow + 1) - DisplToRealRow(Header));
    if (!alive) return;
    if (TCellGraphic* g = GetCellGraphic(FCellNode->NodeColumn(), Header)) g->SetCellVar(Colindex);
  };
  const auto decorate = [&](int Header) {
    if (FGrouping->MergeHeader()) {
      if (valueCol < TotalColCount()) MergeCells(valueCol, Header, TotalColCount() - valueCol, 1);
      SetGroupCellColors(std::min(valueCol, TotalColCount() - 1), Header, true);
    } else {
      SetGroupRowColors(Header, true);
    }
  };
  QString previous = kNoValue;
  int header = -1;
  bool madeAny = false;
  int r = FixedRows() + 1;
  for (; r < RowCount() - FFixedFooters; ++r) {
    const bool groupRow = IsNode(r) || IsSummary(r);
    const QString text = Cells(Colindex, r);
    if (!alive) return;
    if (text != previous || groupRow) {
      if (header >= 0) closeSubGroup(header, r - 1);
      if (!alive) return;
      header = -1;
      if (!groupRow) {
        // A sub-header above the row; the walk goes on at the data row.
        InsertChildRow(DisplToRealRow(r), 0);
        if (!alive) return;
        rowEntered(r);
        if (valueCol < TotalColCount()) SetGridCell(valueCol, r, text);
        decorate(r);
        if (!alive) return;
        header = r;
        madeAny = true;
        ++r;
      }
    }
    // A header or summary row keeps its texts (a group's value may sit in
    // the sub-grouped column) and starts the next run afresh.
    if (groupRow || IsNode(r - 1) || IsSummary(r - 1)) {
      previous = kNoValue;
    } else {
      previous = Cells(Colindex, r);
      if (!alive) return;
      SetGridCell(Colindex, r, QString());
    }
  }
  if (header >= 0) closeSubGroup(header, r - 1);
  if (!alive) return;
  if (!madeAny) {
    // No row to sub-group: a sub-header goes in at the walk's end. The row
    // below it is a footer row or none, so the node covers itself only and
    // its value stays empty.
    const int at = RowCount() - FFixedFooters;
    InsertChildRow(realAt(at), 0);
    if (!alive) return;
    rowEntered(at);
    AddNode(DisplToRealRow(at), 1);
    if (!alive) return;
    if (TCellGraphic* g = GetCellGraphic(FCellNode->NodeColumn(), at)) g->SetCellVar(Colindex);
    decorate(at);
    if (!alive) return;
  }
  if (FGrouping->Summary()) {
    InsertRows(RowCount() - FFixedFooters, 1, true);
    if (!alive) return;
    const int s = RowCount() - FFixedFooters - 1;
    rowEntered(s);
    MarkSummaryRow(s);
    if (FGrouping->MergeSummary()) {
      MergeCells(1, s, TotalColCount() - 1, 1);
      SetGroupCellColors(1, s, false);
    } else {
      SetGroupRowColors(s, false);
    }
  }
  HideFilterRowsAgain(aside, filterLevels);
  if (!alive) return;
  if (RowCount() > FixedRows()) SetRow(FixedRows());
}

void TKitStringGrid::SubUnGroup(int Colindex) {
  if (!EndEditBeforeChange()) return;
  // The rows shown again and taken out tell the program, whose handlers
  // may free the grid (or its form): the taking out ends there.
  const TComponentGuard alive(this);
  ExpandAll();
  if (!alive) return;
  const int filterLevels = FFilterLevel;
  std::vector<TFilterRowAside> aside = ShowFilterRowsAside();
  if (!alive) return;
  {
    const TValueRestore<bool> grouping(this, FIsGrouping, true);
    // A data row takes the value of the sub-header whose span holds it; a
    // row outside every sub-group keeps its own.
    QString value;
    int spanEnd = -1;  // the display row after the running sub-group
    for (int r = FixedRows(); r < RowCount() - FFixedFooters;) {
      TCellGraphic* g = GetCellGraphic(FCellNode->NodeColumn(), r);
      if (IsNode(r) && g != nullptr && g->CellType() == ctNode && g->CellVar().isValid() &&
          g->CellVar().toInt() == Colindex) {
        value = GetGridCell(SubGroupValueColumn(Colindex), r);
        spanEnd = RealToDisplRow(DisplToRealRow(r) + GetNodeSpanRows(r)) - 1;
        RemoveNode(DisplToRealRow(r));
        if (!alive) return;
        if (FGrouping->MergeHeader()) SplitGroupRow(r);
        else ResetGroupRowColors(r);
        RemoveChildRow(DisplToRealRow(r));
        if (!alive) return;
        for (TFilterRowAside& a : aside)
          if (a.Row > r) --a.Row;
        continue;
      }
      if (r < spanEnd && !IsNode(r) && !IsSummary(r)) SetGridCell(Colindex, r, value);
      ++r;
    }
  }
  HideFilterRowsAgain(aside, filterLevels);
}

// ---------------------------------------------------------------------------
// Group calculations

double TKitStringGrid::DoGroupCalc(int ACol, int FromRow, int ToRow) {
  double res = 0;
  if (OnGroupCalc) OnGroupCalc(this, ACol, FromRow, ToRow, res);
  return res;
}

void TKitStringGrid::GroupCalc(int ACol, int Method) {
  if (!EndEditBeforeChange()) return;
  // The calculations fire handlers (the custom calculation, the values'
  // formats) that may free the grid or its form: the walk then stops.
  const TComponentGuard alive(this);
  const bool summary = FGrouping->Summary();
  for (int r = FixedRows(); r < RowCount();) {
    TCellGraphic* g = IsNode(r) ? GetCellGraphic(FCellNode->NodeColumn(), r) : nullptr;
    if (g == nullptr || g->CellBoolean()) {
      ++r;
      continue;
    }
    // The node's rows as they are shown (a filter may hide some).
    const int last = RealToDisplRow(NodeLastRealRow(DisplToRealRow(r)) + 1) - 1;
    const int first = r + 1;
    const int target = summary ? last + 1 : r;
    if (target < RowCount()) {
      const bool any = last >= first;
      double value = 0;
      switch (Method) {
        case 1: value = any ? ColumnSum(ACol, first, last) : 0; break;
        case 2: value = any ? ColumnAvg(ACol, first, last) : 0; break;
        case 3: value = any ? ColumnMin(ACol, first, last) : 0; break;
        case 4: value = any ? ColumnMax(ACol, first, last) : 0; break;
        case 5: break;
        case 6: value = DoGroupCalc(ACol, first, last); break;
        case 7: value = any ? ColumnDistinct(ACol, first, last) : 0; break;
        case 8: value = any ? ColumnStdDev(ACol, first, last) : 0; break;
        default: break;
      }
      if (!alive) return;
      if (Method == 5) SetInts(ACol, target, std::max(last - first + 1, 0));
      else if (Method >= 1 && Method <= 8) SetFloats(ACol, target, value);
      if (!alive) return;
    }
    r = last + 1;
  }
}

void TKitStringGrid::GroupCalcWithFooter(int ColIndex, int Method, TColumnCalcType Footer) {
  const TComponentGuard alive(this);
  GroupCalc(ColIndex, Method);
  if (alive && FFloatingFooter->Visible()) FFloatingFooter->SetColumnCalc(ColIndex, Footer);
}

void TKitStringGrid::GroupSum(int ColIndex) { GroupCalcWithFooter(ColIndex, 1, acSUM); }
void TKitStringGrid::GroupAvg(int ColIndex) { GroupCalcWithFooter(ColIndex, 2, acAVG); }
void TKitStringGrid::GroupMin(int ColIndex) { GroupCalcWithFooter(ColIndex, 3, acMIN); }
void TKitStringGrid::GroupMax(int ColIndex) { GroupCalcWithFooter(ColIndex, 4, acMAX); }
void TKitStringGrid::GroupCount(int ColIndex) { GroupCalcWithFooter(ColIndex, 5, acCOUNT); }
void TKitStringGrid::GroupCustomCalc(int ColIndex) { GroupCalc(ColIndex, 6); }
void TKitStringGrid::GroupDistinct(int ColIndex) { GroupCalc(ColIndex, 7); }
void TKitStringGrid::GroupStdDev(int ColIndex) { GroupCalc(ColIndex, 8); }

void TKitStringGrid::MergeGroupRows() {
  if (!EndEditBeforeChange()) return;
  for (int r = FixedRows(); r < RowCount(); ++r)
    if ((FGrouping->MergeHeader() && IsNode(r)) || (FGrouping->MergeSummary() && IsSummary(r)))
      MergeCells(FixedCols(), r, TotalColCount() - FixedCols(), 1);
}

void TKitStringGrid::SplitGroupRows() {
  if (!EndEditBeforeChange()) return;
  for (int r = FixedRows(); r < RowCount(); ++r)
    if ((FGrouping->MergeHeader() && IsNode(r)) || (FGrouping->MergeSummary() && IsSummary(r))) SplitGroupRow(r);
}
