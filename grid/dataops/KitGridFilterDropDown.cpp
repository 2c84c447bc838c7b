// The filter drop-down of a column's header and the filter edit row: the
// value list of a column (its distinct texts, the hidden rows' too, sorted
// numerically or in natural order), picking from the plain list, clicking
// in the check list, and the filter edit row's text becoming its column's
// filter.

#include <QSet>
#include <algorithm>

#include "grid/dataops/KitGridRowOpsSupport.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridUtils.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The whole text reads as a floating-point number in the run-time's
// notation ("." decimals, an optional sign and exponent, nothing else).
bool WholeNumber(const QString& Text, double& Value) {
  const qsizetype n = Text.size();
  qsizetype i = 0;
  if (i < n && (Text[i] == u'+' || Text[i] == u'-')) ++i;
  bool digits = false;
  while (i < n && Text[i] >= u'0' && Text[i] <= u'9') ++i, digits = true;
  if (i < n && Text[i] == u'.') {
    ++i;
    while (i < n && Text[i] >= u'0' && Text[i] <= u'9') ++i, digits = true;
  }
  if (!digits) return false;
  if (i < n && (Text[i] == u'e' || Text[i] == u'E')) {
    qsizetype k = i + 1;
    if (k < n && (Text[k] == u'+' || Text[k] == u'-')) ++k;
    const qsizetype start = k;
    while (k < n && Text[k] >= u'0' && Text[k] <= u'9') ++k;
    if (k == start) return false;
    i = k;
  }
  if (i != n) return false;
  bool ok = false;
  Value = Text.toDouble(&ok);
  return ok;
}

}  // namespace

int TKitStringGrid::CompareFilterValues(const QString& A, const QString& B) {
  double a = 0, b = 0;
  if (WholeNumber(A, a) && WholeNumber(B, b)) return a < b ? -1 : (a > b ? 1 : 0);
  return NaturalCompareText(A, B);
}

// ---------------------------------------------------------------------------
// The value list

bool TKitStringGrid::BuildFilterList(int ACol, bool StopAtFirst, bool IncludeHidden) {
  FFilterList->Clear();
  // Without the automatic drop-down nothing is listed: the common case of a
  // painted grid costs nothing more.
  if (!FFilterDropDownAuto) return false;
  FFilterList->SetCaseSensitive(FFilterDropDown->CaseSensitive());
  FFilterList->SetSorted(false);
  const bool eligible = ACol >= RawFixedCols() || FFilterDropDownColumns == fdAll;
  if (eligible && ACol >= 0 && ACol < TotalColCount()) {
    const QString checked = FFilterDropDown->TextChecked();
    const QString unchecked = FFilterDropDown->TextUnChecked();
    const bool dataCheck =
        RowCount() > RawFixedRows() && IsDataCell(ACol, RawFixedRows()) && HasCellCheckBox(ACol, RawFixedRows());
    if (dataCheck && !checked.isEmpty() && !unchecked.isEmpty()) {
      FFilterList->Add(checked);
      FFilterList->Add(unchecked);
    } else {
      QSet<QString> seen;
      bool stop = false;
      // Adds a value once: the empty text as an entry that filters empty
      // cells, a text with a blank (expressions) with its quoted condition.
      const auto add = [&](QString v) {
        v = v.trimmed();
        QString entry;
        if (v.isEmpty()) {
          entry = QStringLiteral("\t\"\"");
        } else if (FFilterDropDown->Method() == fmExpression && v.contains(u' ')) {
          QString condition = v;
          condition.replace(QStringLiteral("\""), QStringLiteral("\"\""));
          entry = v + u'\t' + u'"' + condition + u'"';
        } else {
          entry = v;
        }
        const QString key = FFilterDropDown->CaseSensitive() ? entry : entry.toUpper();
        if (seen.contains(key)) return;
        seen.insert(key);
        FFilterList->Add(entry);
        if (StopAtFirst) stop = true;
      };
      for (int r = RawFixedRows(); r < RowCount() - FFixedFooters && !stop; ++r) {
        if (IsNode(r)) continue;
        add(FFilterDropDown->IgnoreHTML() ? GetStrippedCell(ACol, r) : GetCellEx(ACol, r));
      }
      // Rows out of view hold values of the column too: those of the hidden
      // rows join the list (always when the list is not incremental and
      // other filters or hidden rows keep rows out of view).
      const bool hidden =
          IncludeHidden ||
          (!FFilterIncremental && (!FFilterDropDownMultiCol || FFilter->HasFilter(ACol) || NumHiddenRows() > 0));
      if (hidden && NumHiddenRows() > 0) {
        const THiddenRowIndex& lookup = HiddenRowLookup();
        for (int i = 0; i < lookup.Count() && !stop; ++i) {
          QString v = lookup.ItemAt(i)->CellText(ACol).trimmed();
          if (OnGetDisplText) OnGetDisplText(this, ACol, lookup.RealAt(i), v);
          add(v);
        }
      }
    }
    if (FFilterDropDown->Sorted() && FFilterList->Count() > 1) {
      QStringList items;
      for (int i = 0; i < FFilterList->Count(); ++i) items << FFilterList->Strings(i);
      std::stable_sort(items.begin(), items.end(),
                       [](const QString& a, const QString& b) { return CompareFilterValues(a, b) < 0; });
      FFilterList->Clear();
      for (const QString& s : items) FFilterList->Add(s);
    }
    // The plain list starts with the entry that clears the filter, the
    // check list with the entry that checks or unchecks every other one.
    const QString first = FFilterDropDownCheck ? FFilterDropDownCheckUnCheckAll : FFilterDropDownClear;
    if (!first.isEmpty()) FFilterList->Insert(0, first);
  }
  if (OnGetColumnFilter) OnGetColumnFilter(this, ACol, FFilterList.get());
  return FFilterList->Count() > 0;
}
