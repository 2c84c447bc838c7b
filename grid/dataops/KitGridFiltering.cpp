// Filtering: the row test of the filter items, applying the filter (one
// hidden level per application, or suppression), switching it on and off,
// removing the last or every level, the incremental narrow-down of a search
// box, and the filter INI file.
//
// Each item's condition is prepared once (TCompiledCondition) and reused
// for every row until the item changes, so a filter over a million rows
// reads its condition once, not a million times.

#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "foundation/KitMiniHTMLText.h"
#include "grid/dataops/KitGridRowOpsSupport.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridFilter.h"
#include "grid/model/KitGridUtils.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/SysUtils.h"

using kitgridops::TUpdateGuard;

namespace {

const QString kTwoQuotes = QStringLiteral("\"\"");
const QString kWideMark = QStringLiteral("|\\");

}  // namespace

// ---------------------------------------------------------------------------
// The row test

QString TKitStringGrid::FilterItemText(TFilterData* Item, int ARow, QString& Prefix, QString& Suffix, QString& Marker) {
  const int col = Item->Column();
  const bool inGrid = col >= 0 && col < TotalColCount();
  switch (Item->Data()) {
    case fcVirtual: {
      if (!inGrid) return QString();
      // (The shown text and the format are the program's answers, whose
      // handlers may free the grid: the caller looks whether it lives.)
      const TComponentGuard alive(this);
      QString text = GetCellEx(col, ARow);
      if (!alive) return QString();
      if (text.contains(u"</"_qs)) text = MiniHtmlToText(text);
      if (text.isEmpty()) {
        // An image column filters by the cells' image numbers.
        TSortStyle style = ssAutomatic;
        GetFormat(col, style, Prefix, Suffix);
        if (!alive) return QString();
        if (style == ssImages) text = QString::number(CellImageIdx(col, ARow));
      }
      return text;
    }
    case fcNormal: return inGrid ? GetGridCell(col, ARow) : QString();
    case fcStripHTML: return inGrid ? GetStrippedCell(col, ARow) : QString();
    case fcCalculated: return inGrid ? GetCellValue(col, ARow) : QString();
    case fcRow: {
      // The row's shown cells (c is a display column), each from its real
      // column; IgnoreColumns names real columns.
      QString text;
      if (FIgnoreColumns->Count() == 0) {
        // The row's cells as one text of lines.
        Marker = QStringLiteral("\n");
        for (int c = 0; c < ColCount(); ++c) text += GetGridCell(DisplToRealCol(c), ARow) + QStringLiteral("\r\n");
      } else {
        Marker = QStringLiteral(",");
        for (int c = 0; c < ColCount(); ++c)
          if (!FIgnoreColumns->HasValue(DisplToRealCol(c))) text += u',' + GetGridCell(DisplToRealCol(c), ARow);
      }
      return text;
    }
  }
  return QString();
}

bool TKitStringGrid::MatchFilterItem(TFilterData* Item, int Index, int ARow) {
  if (int(FFilterMatchers.size()) <= Index) FFilterMatchers.resize(size_t(Index) + 1);
  TFilterMatcher& m = FFilterMatchers[size_t(Index)];
  const bool row = Item->Data() == fcRow;
  if (!m.Valid || m.Condition != Item->Condition() || m.CaseSensitive != Item->CaseSensitive() ||
      m.RemoveAccented != Item->RemoveAccented()) {
    m = TFilterMatcher();
    m.Condition = Item->Condition();
    m.CaseSensitive = Item->CaseSensitive();
    m.RemoveAccented = Item->RemoveAccented();
    m.Prepared = m.RemoveAccented ? RemoveAccents(m.Condition) : m.Condition;
    m.Compiled = TCompiledCondition(m.Prepared, m.CaseSensitive);
    if (m.Prepared.contains(u'|')) {
      // Two double quotes stand for the empty text among the alternatives
      // too (the filter list's checked empty entry).
      m.Alternatives = m.Prepared.split(u'|');
      for (QString& alternative : m.Alternatives)
        if (alternative == kTwoQuotes) alternative = QString();
    }
    m.Valid = true;
  }

  QString prefix = Item->Prefix();
  QString suffix = Item->Suffix();
  QString marker;
  // (The cell's text may be the program's answer, whose handler may free
  // the grid with the item and its matcher: nothing matches then.)
  const TComponentGuard alive(this);
  QString text = Trim(FilterItemText(Item, ARow, prefix, suffix, marker));
  if (!alive) return false;
  if (m.RemoveAccented) text = RemoveAccents(text);
  // Most texts hold no "|" at all: one scan for the character decides.
  if (text.contains(u'|') && text.contains(kWideMark)) text = DecodeWideText(text);

  if (row) {
    // A whole row: upper-cased (letters a-z), the condition anywhere, or
    // at the start of a cell with NarrowDownFromStart.
    const QString upper = UpperCase(text);
    const QString condition = UpperCase(m.Prepared);
    if (!NarrowDownFromStart) return upper.contains(condition);
    return upper.startsWith(condition) || upper.contains(marker + condition);
  }
  if (!prefix.isEmpty() && text.startsWith(prefix)) text.remove(0, prefix.size());
  if (!suffix.isEmpty()) {
    const qsizetype at = text.indexOf(suffix);
    if (at >= 0 && at + suffix.size() == text.size()) text.chop(suffix.size());
  }
  if (m.Prepared.isEmpty()) return true;
  if (Item->Method() == fmExpression) return m.Compiled.Match(text);
  // A literal condition: the text exactly (whatever CaseSensitive says), or
  // one of the alternatives separated by "|"; two double quotes stand for
  // the empty text, alone or as an alternative.
  if (m.Alternatives.isEmpty()) return m.Prepared == kTwoQuotes ? text.isEmpty() : text == m.Prepared;
  return m.Alternatives.contains(text);
}

bool TKitStringGrid::MatchFilterRow(int ARow) {
  bool result = true;
  // A handler asked for a cell's text may free the grid: the test ends
  // there (the caller looks whether the grid lives).
  const TComponentGuard alive(this);
  for (int i = 0; i < FFilter->Count(); ++i) {
    TFilterData* item = FFilter->Items(i);
    if (!item->Enabled()) continue;
    bool r = false;
    try {
      r = MatchFilterItem(item, i, ARow);
    } catch (const std::exception&) {
      r = false;  // an item that cannot be matched fails; the test goes on
    }
    if (!alive) return false;
    switch (item->Operation()) {
      case foSHORT: result = r; break;
      case foNONE: result = r; break;
      case foAND: result = result && r; break;
      case foXOR: result = result != r; break;
      case foOR: result = result || r; break;
    }
    if (item->Operation() == foSHORT && !r) break;
  }
  if (OnCustomFilter) OnCustomFilter(this, ARow, result);
  return result;
}

bool TKitStringGrid::FilterRow(int ARow) {
  const TComponentGuard alive(this);
  if (MatchFilterRow(ARow) || !alive) return false;
  if (FFilterType == ftSuppress) SuppressRow(ARow);
  else HideRow(RealRowIndex(ARow));
  return true;
}

// ---------------------------------------------------------------------------
// Applying and removing

void TKitStringGrid::ApplyFilter() {
  if (!EndEditBeforeChange()) return;
  FFilterFixedRows = FFixedRowsMin;
  if (RowCount() - FFixedFooters - FFixedRowsMin <= 0) return;
  // The rows of a contracted node are tested too: the node opens for the
  // test and closes again, so that expanding it later shows only rows that
  // pass.
  std::vector<int> contracted;  // real rows of shown contracted nodes
  if (FFilterType != ftSuppress && HasNodes())
    for (int displayRow = FixedRows(); displayRow < RowCount(); ++displayRow)
      if (IsNode(displayRow) && NodeState(displayRow)) contracted.push_back(DisplToRealRow(displayRow));
  // The program hears of the nodes, the rows tested (OnCustomFilter,
  // OnFilterProgress) and the rows going: a handler that frees the grid
  // ends the application there.
  const TComponentGuard alive(this);
  for (auto it = contracted.rbegin(); it != contracted.rend(); ++it) {
    DoExpandNode(*it);
    if (!alive) return;
  }
  const int total = RowCount() - FFixedFooters - FFixedRowsMin;
  const auto progress = [&](int Tested) {
    if (OnFilterProgress) OnFilterProgress(this, int(Round(double(Tested) / total * 100)));
  };
  TIntList failing(-1, -1);
  std::vector<int> rows;
  rows.reserve(size_t(total));
  int tested = 0;
  for (int r = FixedRows(); r <= RowCount() - FFixedFooters - 1; ++r) {
    if (FFilterNormalCellsOnly && (IsNode(r) || IsSummary(r))) continue;
    const bool matches = MatchFilterRow(r);
    if (!alive) return;
    if (!matches) rows.push_back(r);
    ++tested;
    progress(tested);
    if (!alive) return;
  }
  if (FFilterType == ftSuppress) {
    // Each row the filter suppresses is marked as the filter's: switching
    // the filter off gives back these and no row suppressed otherwise (a
    // row suppressed already stays the program's or the user's).
    for (int r : rows) {
      if (RowHeights(r) <= 0) continue;
      SuppressRow(r);
      if (!alive) return;
      if (FFilterSuppressed.size() < size_t(RowCount())) FFilterSuppressed.resize(size_t(RowCount()), 0);
      FFilterSuppressed[size_t(r)] = 1;
    }
  } else {
    const int level = FFilterLevel;
    std::erase_if(FSelectionHideLevels, [&](int l) { return l >= level; });
    for (int r : rows) failing.Add(r);
    HideRowList(&failing);
    if (!alive) return;
    // An application that hides no row is a level too (an empty one):
    // removing the last filter then undoes this application and its item,
    // not the level of the filter before it.
    if (FFilterLevel == level) ++FFilterLevel;
  }
  for (auto it = contracted.rbegin(); it != contracted.rend(); ++it) {
    ContractNode(*it);
    if (!alive) return;
  }
  progress(tested);
}

void TKitStringGrid::SetFilterActive(bool Value) {
  if (!EndEditBeforeChange()) return;
  if (ComponentState().Contains(csLoading)) return;
  // The rows going or coming back and the scroll to the first row tell the
  // program (the rows, the cells, the top row), whose handlers may free the
  // grid: the switch ends there.
  const TComponentGuard alive(this);
  if (Value != FFilterActive) {
    FFilterActive = Value;
    if (Value) {
      if (Row() >= RowCount() || Col() >= ColCount()) FocusCell(FixedCols(), FixedRows());
      if (!alive) return;
      {
        TUpdateGuard update(this);
        ApplyFilter();
      }
      if (!alive) return;
      FSelHidden = false;
    } else {
      // The rows of a contracted node stay suppressed: they come back when
      // the node expands. The filter gives back what it took: a suppressing
      // grid its suppressed rows, a hiding grid the filter's last level; the
      // rows the user suppressed or hid by picking them stay (a hiding
      // grid's levels of picked rows, above the filter's or below).
      if (FFilterType == ftSuppress) {
        UnSuppressFilterRows();
      } else {
        for (int level = FFilterLevel - 1; level >= 0; --level)
          if (std::find(FSelectionHideLevels.begin(), FSelectionHideLevels.end(), level) ==
              FSelectionHideLevels.end()) {
            UnHideRowLevel(level);
            break;
          }
      }
      if (!alive) return;
      if (FFilterFixedRows >= 0 && FFilterFixedRows < RowCount() && FFilterFixedRows != FixedRows())
        SetFixedRows(FFilterFixedRows);
      if (!alive) return;
      if (FSelHidden) UnHideSelection();
      if (!alive) return;
    }
    if (RowCount() > FixedRows()) SetTopRow(FixedRows());
    if (!alive) return;
  }
  CalcFooter(-1);
}

bool TKitStringGrid::RemoveLastFilter() {
  if (!EndEditBeforeChange()) return false;
  bool result = false;
  if (FFilterLevel > 0) {
    // The level's rows come back whatever the filter type is now; a
    // suppressing grid shows its suppressed rows again too.
    // A level made by hiding the selection has no filter item of its own.
    const int level = FFilterLevel - 1;
    const auto selectionLevel = std::find(FSelectionHideLevels.begin(), FSelectionHideLevels.end(), level);
    const bool ownItem = selectionLevel == FSelectionHideLevels.end();
    if (!ownItem) FSelectionHideLevels.erase(selectionLevel);
    // The rows coming back tell the program (the rows, the cells), whose
    // handlers may free the grid: the removal ends there.
    const TComponentGuard alive(this);
    UnHideRowList();  // lowers the level
    if (!alive) return false;
    if (FFilterType == ftSuppress) UnSuppressAllOpenRows();
    if (!alive) return false;
    if (FFilterFixedRows >= 0 && FFilterFixedRows < RowCount() && FFilterFixedRows != FixedRows())
      SetFixedRows(FFilterFixedRows);
    if (!alive) return false;
    if (FSelHidden) UnHideSelection();
    if (!alive) return false;
    CalcFooter(-1);
    if (!alive) return false;
    if (ownItem && FFilter->Count() > 0) FFilter->Delete(FFilter->Count() - 1);
    result = FFilterLevel >= 2;
  }
  FIsNarrowDown = false;
  return result;
}

void TKitStringGrid::RemoveAllFilters() {
  if (!EndEditBeforeChange()) return;
  const TComponentGuard alive(this);
  while (FFilterLevel > 0) {
    RemoveLastFilter();
    if (!alive) return;
  }
  // Every item goes, also those that outnumbered the levels; the rows a
  // suppressing filter took out of view come back (children of contracted
  // nodes stay suppressed).
  FFilter->Clear();
  FFilterMatchers.clear();
  if (FFilterType == ftSuppress) UnSuppressAllOpenRows();
  if (alive) FIsNarrowDown = false;
}

// ---------------------------------------------------------------------------
// Narrowing down

void TKitStringGrid::NarrowDown(const QString& ACondition, int AColumn) {
  NarrowDown(ACondition, TNarrowDownOptions{}, AColumn);
}

void TKitStringGrid::NarrowDown(const QString& ACondition, bool DoRemoveAccented, int AColumn) {
  NarrowDown(ACondition, DoRemoveAccented ? TNarrowDownOptions{ndRemoveAccented} : TNarrowDownOptions{}, AColumn);
}

void TKitStringGrid::AddNarrowDownItem(const QString& ACondition, TNarrowDownOptions AOptions, int AColumn) {
  FFilter->Clear();
  TFilterData* item = FFilter->Add();
  if (AColumn == -1) {
    item->SetData(fcRow);
    item->SetCondition(ACondition);
  } else {
    item->SetData(fcNormal);
    item->SetColumn(int16_t(std::clamp(AColumn, -32768, 32767)));
    QString condition = ACondition + u'*';
    // From the start, the "=" that the matcher strips stays outside the
    // quotes a blank needs, so that "ab c" still matches at the start.
    if (!NarrowDownFromStart) condition.prepend(u'*');
    if (condition.contains(u' ')) condition = u'"' + condition + u'"';
    if (NarrowDownFromStart) condition.prepend(u'=');
    item->SetCondition(condition);
  }
  item->SetCaseSensitive(AOptions.Contains(ndCaseSensitive));
  item->SetRemoveAccented(AOptions.Contains(ndRemoveAccented));
  item->SetOperation(foNONE);
}

void TKitStringGrid::NarrowDown(const QString& ACondition, TNarrowDownOptions AOptions, int AColumn) {
  if (!EndEditBeforeChange()) return;
  FIsNarrowDown = !ACondition.isEmpty();
  if (FixedRows() > 0) FFixedRowAlways = true;
  bool handled = false;
  // The rows going and coming back tell the program (the rows, the cells,
  // the top row), whose handlers may free the grid: the narrowing ends there.
  const TComponentGuard alive(this);
  // A suppressing grid gets back the rows the filter suppressed, not those
  // the program or the user suppressed (as switching the filter off does).
  if (ACondition.isEmpty()) {
    if (FFilterType == ftSuppress) UnSuppressFilterRows();
    else RemoveLastFilter();
    if (!alive) return;
  }
  if (ACondition.size() == FLastFilter.size() + 1 && ACondition.startsWith(FLastFilter)) {
    // One more character: only the rows still shown are tested, as a new
    // level.
    AddNarrowDownItem(ACondition, AOptions, AColumn);
    ApplyFilter();
    if (!alive) return;
    handled = true;
  } else if (FLastFilter.size() == ACondition.size() + 1 && !ACondition.isEmpty() && FFilterLevel > 1 &&
             FLastFilter.startsWith(ACondition)) {
    // One character less: the last level comes back without any test.
    if (FFilterType == ftSuppress) {
      UnSuppressFilterRows();
    } else {
      RemoveLastFilter();
      handled = true;
    }
    if (!alive) return;
  }
  if (!handled) {
    // Every filter goes (RemoveAllFilters), its suppressed rows with it;
    // rows suppressed otherwise stay.
    UnSuppressFilterRows();
    if (!alive) return;
    while (FFilterLevel > 0) {
      RemoveLastFilter();
      if (!alive) return;
    }
    FFilter->Clear();
    FFilterMatchers.clear();
    if (!ACondition.isEmpty()) {
      AddNarrowDownItem(ACondition, AOptions, AColumn);
      ApplyFilter();
      if (!alive) return;
    }
  }
  FLastFilter = ACondition;
  FIsNarrowDown = !ACondition.isEmpty();
  // Rows hidden by other means (HideRow, contracted nodes) keep their cells:
  // every level the narrow-down made is undone by now.
}

bool TKitStringGrid::SortColumnsShifted(int RealAt, int Count) {
  // The sort column and the index list name real columns: they follow
  // their columns; those of a removed column go with it.
  const auto shifted = [&](int c) {
    if (Count > 0) return c >= RealAt ? c + Count : c;
    if (c >= RealAt - Count) return c + Count;
    return c >= RealAt ? -1 : c;
  };
  if (FSortSettings->Column() >= 0) {
    const int c = shifted(FSortSettings->Column());
    if (c != FSortSettings->Column()) FSortSettings->SetColumn(c);
  }
  // Each change tells the list's OnChange, where the program may free the
  // grid.
  const TComponentGuard alive(this);
  for (int i = FSortIndexes->Count() - 1; i >= 0; --i) {
    const int c = shifted(FSortIndexes->SortColumns(i));
    if (c < 0) FSortIndexes->Delete(i);
    else if (c != FSortIndexes->SortColumns(i)) FSortIndexes->SetSortColumns(i, c);
    if (!alive) return false;
  }
  return true;
}

void TKitStringGrid::FilterColumnsShifted(int RealAt, int Count) {
  // An item of a removed column keeps its number: it is the program's to
  // take away.
  for (int i = 0; i < FFilter->Count(); ++i) {
    TFilterData* item = FFilter->Items(i);
    const int c = item->Column();
    if (Count > 0 && c >= RealAt) item->SetColumn(int16_t(c + Count));
    else if (Count < 0 && c >= RealAt - Count) item->SetColumn(int16_t(c + Count));
  }
}

// ---------------------------------------------------------------------------
// The filter INI file

void TKitStringGrid::SaveFilter(const QString& FileName) {
  std::vector<TFilterIniItem> items;
  for (int i = 0; i < FFilter->Count(); ++i) {
    TFilterData* f = FFilter->Items(i);
    TFilterIniItem item;
    item.Condition = f->Condition();
    item.Column = f->Column();
    item.Operation = int(f->Operation());
    item.Method = int(f->Method());
    item.CaseSensitive = f->CaseSensitive();
    item.Enabled = f->Enabled();
    item.RemoveAccented = f->RemoveAccented();
    item.Prefix = f->Prefix();
    item.Suffix = f->Suffix();
    item.FriendlyName = f->FriendlyName();
    item.FilterType = int(f->FilterType());
    items.push_back(item);
  }
  // Other sections of the file stay; the file is replaced whole when
  // written, so a failed write leaves the old file as it was.
  TMemIniFile ini(FileName);
  WriteFilterIni(ini, items);
  ini.UpdateFile();
}

void TKitStringGrid::LoadFilter(const QString& FileName) {
  if (!QFileInfo(FileName).isFile())
    throw EFOpenError(Format(RtlConsts::SFOpenErrorEx, {FileName, QStringLiteral("The file does not exist.")}));
  TMemIniFile ini(FileName);
  std::vector<TFilterIniItem> items;
  if (!ReadFilterIni(ini, items)) return;
  FFilter->Clear();
  FFilterMatchers.clear();
  for (const TFilterIniItem& item : items) {
    TFilterData* f = FFilter->Add();
    f->SetCondition(item.Condition);
    f->SetColumn(int16_t(item.Column));
    f->SetOperation(TFilterOperation(item.Operation));
    f->SetMethod(TFilterMethod(item.Method));
    f->SetCaseSensitive(item.CaseSensitive);
    f->SetEnabled(item.Enabled);
    f->SetRemoveAccented(item.RemoveAccented);
    f->SetPrefix(item.Prefix);
    f->SetSuffix(item.Suffix);
    f->SetFriendlyName(item.FriendlyName);
    f->SetFilterType(TFilterType(item.FilterType));
    if (FFilterEdit->Enabled() && item.Column >= 0 && item.Column < TotalColCount() && FFilterEdit->Row() >= 0 &&
        FFilterEdit->Row() < RowCount())
      SetGridCell(item.Column, FFilterEdit->Row(), item.Condition);
  }
}
