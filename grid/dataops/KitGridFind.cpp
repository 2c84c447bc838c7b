// Finding cells by text, counting and replacing matches, finding rows by one
// condition per column, and the type-ahead row lookup.
//
// The walk visits only cells inside its range: a start cell outside the range
// is pulled onto it, so any StartCell, FindCol or FindRow is safe. Patterns
// (fnMatchRegular, FindMulti) go through the grid's condition matcher, whose
// time is bounded by the lengths of pattern and text.
//
// Coordinates: the walk's columns are real with fnIncludeHiddenColumns and
// display columns otherwise, its rows real with fnIncludeHiddenRows and
// display rows otherwise. The ranges a caller names (the selection, the
// current row and column, FindRow, FindCol) are display indexes, turned into
// the real places of their shown ends on an axis that takes hidden ones in;
// IgnoreColumns names real columns; a cell is read at its real column (and
// at its real row when hidden rows are searched, the wide texts too).
// Kept on purpose: Replace follows the find's case rule, leaves the text
// inside tags alone with fnIgnoreHTMLTags and counts only cells it changed
// (reasons in KitGrid.h); fnAutoGoto leaves the current cell where it is for
// a found row HideRow or a filter hid, whose display index names another
// row.

#include <algorithm>

#include "foundation/KitCaseBlind.h"
#include "foundation/KitMiniHTMLText.h"
#include "grid/dataops/KitGridRowOpsSupport.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridFilter.h"
#include "grid/model/KitGridInternal.h"
#include "grid/model/KitGridUtils.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/SysUtils.h"

namespace {

const QString kEmptyCellText = QStringLiteral("\"\"");

// One axis of the walk: its bounds and the index on it.
struct TWalkAxis {
  int First = 0;
  int Last = -1;
  int Index = 0;
};

// Every occurrence of From in Text replaced by To; with OutsideTags the text
// between "<" and ">" is left alone. An empty From changes nothing.
QString ReplaceOccurrences(const QString& Text, const QString& From, const QString& To, Qt::CaseSensitivity Cs,
                           bool OutsideTags) {
  if (From.isEmpty()) return Text;
  if (!OutsideTags) return QString(Text).replace(From, To, Cs);
  QString out;
  qsizetype pos = 0;
  while (pos < Text.size()) {
    const qsizetype open = Text.indexOf(u'<', pos);
    const qsizetype plainEnd = open < 0 ? Text.size() : open;
    out += Text.mid(pos, plainEnd - pos).replace(From, To, Cs);
    if (open < 0) break;
    const qsizetype close = Text.indexOf(u'>', open);
    const qsizetype tagEnd = close < 0 ? Text.size() : close + 1;
    out += Text.mid(open, tagEnd - open);
    pos = tagEnd;
  }
  return out;
}

// A FindMulti value as a condition term of its search type; a value holding
// a blank is quoted.
QString MultiCondition(const QString& Value, TFindMultiType Type) {
  const QString v = Value.contains(u' ') ? u'"' + Value + u'"' : Value;
  switch (Type) {
    case stStartsWith: return v + u'*';
    case stEndsWith: return u'*' + v;
    case stContains: return u'*' + v + u'*';
    case stEqual: return v;
    case stNotEqual: return u'!' + v;
    case stNotContains: return QStringLiteral("!*") + v + u'*';
  }
  return v;
}

}  // namespace

bool TKitStringGrid::FindCellMatches(int ACol, int ARow, bool Wide) {
  const TFindParameters p = FFindParams;
  const bool matchCase = p.Contains(fnMatchCase);
  const int rc = p.Contains(fnIncludeHiddenColumns) ? ACol : RealColIndex(ACol);
  QString text;
  const QString* cache = &SearchCache;
  // (The shown text is the program's answer, whose handler may free the
  // grid: no match then.)
  const TComponentGuard alive(this);
  if (Wide) {
    text = p.Contains(fnIncludeHiddenRows) ? AllWideCells(rc, ARow) : WideCells(rc, ARow);
    if (!alive) return false;
    if (!matchCase) text = CaseBlindText(text);
    cache = &SearchCacheWide;
  } else {
    text = p.Contains(fnIncludeHiddenRows) ? GetCellByRealRow(rc, ARow) : GetFormattedCell(rc, ARow);
    if (!alive) return false;
    if (!matchCase) text = CaseBlindText(text);
    if (p.Contains(fnIgnoreHTMLTags)) text = MiniHtmlToText(text);
    if (p.Contains(fnIgnoreAccents)) text = RemoveAccents(text);
  }
  // An empty text or two double quotes find the empty cells; a wide search
  // knows only the two double quotes for them (an empty wide text is found
  // nowhere).
  if (*cache == kEmptyCellText) return text.isEmpty();
  if (cache->isEmpty()) return !Wide && text.isEmpty();
  // A wide search with fnMatchRegular uses the same matcher: the texts are
  // the same kind here.
  if (p.Contains(fnMatchRegular)) return MatchConditionExpr(*cache, text, matchCase);
  const qsizetype pos = text.indexOf(*cache) + 1;
  const bool hit = p.Contains(fnMatchStart) ? pos == 1 : pos > 0;
  if (p.Contains(fnMatchFull)) return hit && text == *cache;
  return hit;
}

bool TKitStringGrid::CoveredByMergedArea(int ACol, int ARow) {
  // A merged area is one cell for the search, found at its base cell: the
  // cells it covers are passed over. The column is real with
  // fnIncludeHiddenColumns, else a display column; the row real with
  // fnIncludeHiddenRows, else a display row (a row of the store). A hidden
  // row keeps no area in view. Without the hidden columns, an area whose
  // base column is hidden is found at its first shown column, where its
  // text is shown (a covered cell reads its base cell's text).
  const bool hiddenCols = FFindParams.Contains(fnIncludeHiddenColumns);
  const int realCol = hiddenCols ? ACol : RealColIndex(ACol);
  int displayRow = ARow;
  if (FFindParams.Contains(fnIncludeHiddenRows)) {
    if (IsHiddenRow(ARow)) return false;
    displayRow = RealToDisplRow(ARow);
  }
  if (displayRow < 0 || displayRow >= RowCount() || !IsMergedNonBaseCell(realCol, displayRow)) return false;
  return hiddenCols || AreaPaintCol(ACol, displayRow) == realCol;
}

void TKitStringGrid::FindGotoCell(int ACol, int ARow) {
  // Opening nodes and moving the current cell tell the program, whose
  // handlers may free the grid (or its form): the move ends there.
  const TComponentGuard alive(this);
  int row = ARow;
  if (FFindParams.Contains(fnIncludeHiddenRows)) {
    // A found row hidden in a contracted node comes into view: the shown
    // contracted node whose span reaches it opens, then any node inside
    // that still holds it.
    while (HasNodes() && IsHiddenRow(ARow)) {
      int node = -1;
      for (int d = FixedRows(); d < RowCount() && node < 0; ++d) {
        if (!IsNode(d) || !NodeState(d)) continue;
        const int real = DisplToRealRow(d);
        if (real < ARow && NodeLastRealRow(real) >= ARow) node = real;
      }
      if (node < 0) break;
      ExpandNode(node);
      if (!alive) return;
    }
    // A row HideRow or a filter hid has no place in view: the current cell
    // stays (its display index would name the next shown row).
    if (IsHiddenRow(ARow)) return;
    row = RealToDisplRow(ARow);
  }
  if (MouseActions()->DisjunctRowSelect()) {
    ClearRowSelect();
    if (!alive) return;
    SetRowSelect(RowSelectIndex(row), true);
    if (!alive) return;
    SetRow(row);
  } else {
    SetRow(row);
    if (!alive) return;
    // A real column when hidden columns were searched: its display column,
    // or the current one when the found column is hidden.
    int col = ACol;
    if (FFindParams.Contains(fnIncludeHiddenColumns)) {
      if (IsHiddenColumn(ACol)) return;
      col = RealToDisplCol(ACol);
    }
    SetCol(std::min(col, ColCount() - 1));
  }
}

void TKitStringGrid::FindScrollStep() {
  // The moves tell the program, whose handlers may free the grid.
  const TComponentGuard alive(this);
  // With disjunct cell selection the found (current) cell becomes the one
  // selected cell; the rectangular selection already is that cell.
  if (FMouseActions->DisjunctCellSelect() && Col() >= 0 && Row() >= 0) {
    const int displayCol = Col(), displayRow = Row();
    SelectCells(displayCol, displayRow, displayCol, displayRow);
    if (!alive) return;
    if (Col() != displayCol) SetCol(displayCol);
    if (!alive) return;
    if (Row() != displayRow) SetRow(displayRow);
    if (!alive) return;
  }
  const int f = FloatingFooter()->Visible() ? 2 : 0;
  if (TopRow() + VisibleRowCount() - f - 2 < Row() && VisibleRowCount() + FixedRows() + f < RowCount())
    SetTopRow(TopRow() + f + 1);
}

void TKitStringGrid::FindCore(TPoint StartCell, const QString& S, TPoint& Result, TFindParameters FindParams,
                              bool Wide) {
  Result = TPoint(-1, -1);
  const int oldRow = Row();
  FFindParams = FindParams;
  FindBusy = true;
  // The found cell's move tells the program, whose handlers may free the
  // grid: the search ends there.
  const TComponentGuard alive(this);
  struct TBusyReset {
    const TComponentGuard& Alive;
    bool& Busy;
    ~TBusyReset() {
      if (Alive) Busy = false;
    }
  } busyReset{alive, FindBusy};

  const bool matchCase = FindParams.Contains(fnMatchCase);
  // Case is ignored character by character (CaseBlindText): each text
  // keeps its length, so a part found is a part of the text as written.
  SearchCache = matchCase ? S : CaseBlindText(S);
  if (FindParams.Contains(fnIgnoreAccents)) SearchCache = RemoveAccents(SearchCache);
  SearchCacheWide = matchCase ? S : CaseBlindText(S);

  if (ColCount() == FixedCols() || ColCount() == 0 || RowCount() + NumHiddenRows() == FixedRows() ||
      RowCount() == 0) {
    ExportNotification(esExportFindRow, oldRow);
    return;
  }

  // The range is worked out in display rows and columns (the selection, the
  // current cell, FindCol and FindRow are display indexes) and then turned
  // into real indexes on the axes that take hidden rows or columns in.
  const bool hiddenCols = FindParams.Contains(fnIncludeHiddenColumns);
  const bool hiddenRows = FindParams.Contains(fnIncludeHiddenRows);
  TWalkAxis cols, rows;
  if (FindParams.Contains(fnIncludeFixed)) {
    cols = {0, ColCount() - 1};
    rows = {0, RowCount() - 1};
  } else {
    cols = {FixedCols(), ColCount() - FixedRightCols() - 1};
    rows = {FixedRows(), RowCount() - FixedFooters() - 1};
  }
  // The whole range takes in the hidden rows and columns after its last
  // shown one; a range the user or the program named (the selection, the
  // current or preset row or column) runs between the real places of its
  // shown ends.
  bool colsNamed = false, rowsNamed = false;
  if (FindParams.Contains(fnSelectedCells)) {
    const TGridRect sel = Selection();
    cols = {sel.Left, sel.Right};
    rows = {sel.Top, sel.Bottom};
    colsNamed = rowsNamed = true;
  }
  // The restrictions narrow the range before the step from StartCell, so
  // that a search in one row or column moves on along it.
  if (FindParams.Contains(fnFindInCurrentRow)) {
    rows.First = rows.Last = Row();
    rowsNamed = true;
  }
  if (FindParams.Contains(fnFindInPresetRow)) {
    rows.First = rows.Last = FindRow;
    rowsNamed = true;
  }
  if (FindParams.Contains(fnFindInCurrentCol)) {
    cols.First = cols.Last = Col();
    colsNamed = true;
  }
  if (FindParams.Contains(fnFindInPresetCol)) {
    cols.First = cols.Last = FindCol;
    colsNamed = true;
  }
  if (hiddenCols) {
    if (!colsNamed) {
      cols.Last += NumHiddenColumns();
    } else {
      cols.First = std::max(cols.First, 0);
      cols.Last = std::min(cols.Last, ColCount() - 1);
      if (cols.First <= cols.Last) {
        cols.First = DisplToRealCol(cols.First);
        cols.Last = DisplToRealCol(cols.Last);
      }
    }
  }
  if (hiddenRows) {
    if (!rowsNamed) {
      rows.Last += NumHiddenRows();
    } else {
      rows.First = std::max(rows.First, 0);
      rows.Last = std::min(rows.Last, RowCount() - 1);
      if (rows.First <= rows.Last) {
        rows.First = DisplToRealRow(rows.First);
        rows.Last = DisplToRealRow(rows.Last);
      }
    }
  }

  // Preset rows and columns, and the selection, may name cells outside the
  // grid; the walk stays inside it.
  cols.First = std::max(cols.First, 0);
  cols.Last = std::min(cols.Last, ColCount() + NumHiddenColumns() - 1);
  rows.First = std::max(rows.First, 0);
  rows.Last = std::min(rows.Last, RowCount() + NumHiddenRows() - 1);
  if (cols.First > cols.Last || rows.First > rows.Last) {
    ExportNotification(esExportFindRow, oldRow);
    return;
  }

  const bool leftRight = FindParams.Contains(fnDirectionLeftRight);
  const bool backward = FindParams.Contains(fnBackward);
  TWalkAxis& inner = leftRight ? cols : rows;
  TWalkAxis& outer = leftRight ? rows : cols;
  const int step = backward ? -1 : 1;
  auto from = [backward](const TWalkAxis& A) { return backward ? A.Last : A.First; };
  auto beyond = [backward](const TWalkAxis& A, int I) { return backward ? I < A.First : I > A.Last; };
  auto before = [backward](const TWalkAxis& A, int I) { return backward ? I > A.Last : I < A.First; };

  if (kitgrid::IsNoCell(StartCell)) {
    inner.Index = from(inner);
    outer.Index = from(outer);
  } else {
    cols.Index = StartCell.X;
    rows.Index = StartCell.Y;
    if (before(outer, outer.Index)) {
      outer.Index = from(outer);
      inner.Index = from(inner);
    } else if (beyond(inner, inner.Index)) {
      inner.Index = from(inner);
      if (backward ? outer.Index <= outer.First : outer.Index >= outer.Last)
        outer.Index = from(outer);
      else
        outer.Index += step;
    } else {
      inner.Index = before(inner, inner.Index) ? from(inner) : inner.Index + step;
    }
  }

  for (; !beyond(outer, outer.Index); outer.Index += step, inner.Index = from(inner)) {
    for (; !beyond(inner, inner.Index); inner.Index += step) {
      const int c = cols.Index;
      const int r = rows.Index;
      ExportNotification(esExportFindRow, r);
      // IgnoreColumns names real columns.
      if (IgnoreColumns()->HasValue(hiddenCols ? c : RealColIndex(c))) continue;
      if (CoveredByMergedArea(c, r)) continue;
      const bool matches = FindCellMatches(c, r, Wide);
      // (The cell's shown text is the program's answer, whose handler may
      // free the grid: nothing is found then.)
      if (!alive) return;
      if (!matches) continue;
      SearchCell = TPoint(c, r);
      Result = SearchCell;
      if (FindParams.Contains(fnAutoGoto)) FindGotoCell(c, r);
      return;
    }
  }
  ExportNotification(esExportFindRow, oldRow);
}

void TKitStringGrid::Find(TPoint StartCell, const QString& S, TPoint& Result, TFindParameters FindParams) {
  const TComponentGuard alive(this);
  if (kitgrid::IsNoCell(StartCell)) ExportNotification(esExportStart, -1);
  {
    kitgridops::TUpdateGuard update(this);
    FindCore(StartCell, S, Result, FindParams, false);
  }
  if (!alive) return;
  if (FindParams.Contains(fnAutoGoto)) FindScrollStep();
  if (!alive) return;
  ExportNotification(kitgrid::IsNoCell(Result) ? esExportDone : esExportFail, -1);
}

void TKitStringGrid::FindWide(TPoint StartCell, const QString& S, TPoint& Result, TFindParameters FindParams) {
  ExportNotification(esExportStart, -1);
  // (The cells' shown texts are the program's answers, whose handler may
  // free the grid: the search ends there.)
  const TComponentGuard alive(this);
  FindCore(StartCell, S, Result, FindParams, true);
  if (!alive) return;
  ExportNotification(kitgrid::IsNoCell(Result) ? esExportDone : esExportFail, -1);
}

void TKitStringGrid::FindFirst(const QString& S, TFindParameters FindParams, TPoint& Result) {
  const TComponentGuard alive(this);
  Find(TPoint(-1, -1), S, Result, FindParams);
  if (alive) SearchCell = Result;
}

void TKitStringGrid::FindNext(TPoint& Result) {
  const TComponentGuard alive(this);
  Find(SearchCell, SearchCache, Result, FFindParams);
  if (alive) SearchCell = Result;
}

void TKitStringGrid::FindAll(const QString& S, TFindParameters FindParams, TPoint& First, int& Count) {
  // The found cell's move tells the program, whose handlers may free the
  // grid: the count ends there.
  const TComponentGuard alive(this);
  Count = 0;
  ExportNotification(esExportStart, -1);
  {
    kitgridops::TUpdateGuard update(this);
    FindCore(TPoint(-1, -1), S, First, FindParams, false);
  }
  if (!alive) return;
  // The counting steps must not move the current cell.
  FFindParams.Exclude(fnAutoGoto);
  if (!kitgrid::IsNoCell(First)) {
    Count = 1;
    TPoint next;
    for (FindNext(next); alive && !kitgrid::IsNoCell(next); FindNext(next)) ++Count;
    if (!alive) return;
  }
  if (FindParams.Contains(fnAutoGoto)) {
    // First names a real row (column) when hidden rows (columns) were
    // searched: the step to the cell converts as Find's does.
    if (!kitgrid::IsNoCell(First)) {
      const TFindParameters kept = FFindParams;
      FFindParams = FindParams;
      FindGotoCell(First.X, First.Y);
      if (!alive) return;
      FFindParams = kept;
    }
    FindScrollStep();
    if (!alive) return;
  }
  ExportNotification(kitgrid::IsNoCell(First) ? esExportDone : esExportFail, -1);
}

int TKitStringGrid::Replace(const QString& OrigStr, const QString& NewStr, TFindParameters FindParams) {
  if (!EndEditBeforeChange()) return 0;
  const Qt::CaseSensitivity cs = FindParams.Contains(fnMatchCase) ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const bool outsideTags = FindParams.Contains(fnIgnoreHTMLTags);
  int changed = 0;
  TPoint start(-1, -1);
  // The find's move to the cell it found, the shown texts and the scroll
  // bar fitted to a cell's text tell or ask the program, whose handlers may
  // free the grid (or its form): the replacing ends there.
  const TComponentGuard alive(this);
  for (;;) {
    TPoint r;
    Find(start, OrigStr, r, FindParams);
    if (!alive) return changed;
    start = r;
    if (kitgrid::IsNoCell(r)) break;
    // The found column is a display column unless hidden columns were
    // searched; the found row a real row when hidden rows were searched,
    // else a display row. The text is written to the cell the find read.
    // An area whose base column is hidden is found at its first shown
    // column and written at its base cell.
    const bool hiddenRow = FindParams.Contains(fnIncludeHiddenRows) && IsHiddenRow(r.Y);
    const int displayRow = FindParams.Contains(fnIncludeHiddenRows) ? (hiddenRow ? -1 : RealToDisplRow(r.Y)) : r.Y;
    const int realCol = FindParams.Contains(fnIncludeHiddenColumns) ? r.X
                        : displayRow >= 0                          ? AreaPaintCol(r.X, displayRow)
                                                                   : RealColIndex(r.X);
    const int realRow = FindParams.Contains(fnIncludeHiddenRows) ? r.Y : DisplToRealRow(r.Y);
    const QString old = GetCellByRealRow(realCol, realRow);
    if (!alive) return changed;
    const QString text = ReplaceOccurrences(old, OrigStr, NewStr, cs, outsideTags);
    if (text == old) continue;
    SetCellByRealRow(realCol, realRow, text);
    if (!alive) return changed + 1;
    if (ShowModified()->Enabled()) SetRowModified(realRow, true);
    ++changed;
  }
  return changed;
}

bool TKitStringGrid::FindMultiRowMatches(int ARow) {
  // (The texts are the program's answers, whose handlers may free the grid:
  // no row matches then, and the caller looks whether the grid lives.)
  const TComponentGuard alive(this);
  for (size_t i = 0; i < FMultiColumns.size(); ++i) {
    const int c = FMultiColumns[i];
    // A column outside the grid holds no text.
    QString text = c >= 0 && c < AllColCount() ? Cells(c, ARow) : QString();
    if (!alive) return false;
    if (FIgnoreHTMLMulti) text = MiniHtmlToText(text);
    if (!MatchConditionItem(FMultiConditions[qsizetype(i)], text, FMultiCase[i])) return false;
  }
  return true;
}

int TKitStringGrid::FindMultiFrom(int ARow) {
  const int last = RowCount() - FixedFooters() - 1;
  const TComponentGuard alive(this);
  for (int r = std::max(ARow, FixedRows()); r <= last; ++r) {
    const bool matches = FindMultiRowMatches(r);
    if (!alive) return -1;
    if (matches) return r;
  }
  return -1;
}

int TKitStringGrid::FindMulti(const QStringList& Conditions, const std::vector<int>& Columns,
                              const std::vector<TFindMultiType>& SearchTypes, const std::vector<bool>& CaseSensitive,
                              bool IgnoreHTML, bool AutoGoto) {
  const size_t n = size_t(Conditions.size());
  if (Columns.size() != n || SearchTypes.size() != n || CaseSensitive.size() != n)
    throw Exception(QStringLiteral("Array size of parameters not matching"));
  FMultiConditions.clear();
  for (size_t i = 0; i < n; ++i) FMultiConditions << MultiCondition(Conditions[qsizetype(i)], SearchTypes[i]);
  FMultiColumns = Columns;
  FMultiCase = CaseSensitive;
  FIgnoreHTMLMulti = IgnoreHTML;
  SearchCell = TPoint(0, -1);
  const TComponentGuard alive(this);
  const int row = FindMultiFrom(FixedRows());
  if (row < 0 || !alive) return -1;
  SearchCell = TPoint(0, row);
  if (AutoGoto) SetRow(row);
  return row;
}

int TKitStringGrid::FindMultiNext() {
  const TComponentGuard alive(this);
  const int row = FindMultiFrom(SearchCell.Y + 1);
  if (row >= 0 && alive) SearchCell = TPoint(0, row);
  return alive ? row : -1;
}

int TKitStringGrid::Search(const QString& S) {
  // The lookup column is a real column: the sort column and the sort
  // index's columns are, the first shown data column is converted.
  int col = FixedCols() < ColCount() ? RealColIndex(FixedCols()) : -1;
  if (SortSettings()->Show()) {
    if (SortSettings()->IndexShow())
      col = SortIndexes()->Count() > 0 ? SortIndexes()->SortColumns(0) : RealColIndex(FixedCols());
    else
      col = SortSettings()->Column();
  }
  if (col < 0 || col >= AllColCount() || RowCount() < 2 || RowCount() <= FixedRows()) return -1;
  // S comes upper-cased character by character (CaseBlindText), so that
  // the cell's text cut to its length is the part S was typed over.
  // (The texts are the program's answers, whose handlers may free the grid.)
  const TComponentGuard alive(this);
  for (int r = FixedRows(); r < RowCount(); ++r) {
    const QString text = Cells(col, r);
    if (!alive) return -1;
    if (CaseBlindText(MiniHtmlToText(text).left(S.size())) == S) return r;
  }
  return -1;
}
