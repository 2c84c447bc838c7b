// The filter drop-down of a column's header and the filter edit row: the
// value list of a column (its distinct texts, the hidden rows' too, sorted
// numerically or in natural order), picking from the plain list, clicking
// in the check list, and the filter edit row's text becoming its column's
// filter.

#include <QSet>
#include <algorithm>

#include "foundation/KitCaseBlind.h"
#include "grid/dataops/KitGridFilterLists.h"
#include "grid/dataops/KitGridRowOpsSupport.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridBiDi.h"
#include "grid/model/KitGridUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/PopupForms.h"
#include "platform/win32/WinUser.h"

// Known by name to component streaming (the grid unit registers them);
// the properties are those of the published ancestor.
TF_PUBLISHED(TDropList, TListBox) { return TPublished<TDropList>(); }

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

// The text before the first TAB of a value list entry (what the list
// shows), and the condition after it.
QString EntryText(const QString& Entry) {
  const qsizetype tab = Entry.indexOf(u'\t');
  return tab < 0 ? Entry : Entry.left(tab);
}

bool IsQuoted(const QString& Text) { return Text.size() >= 2 && Text.startsWith(u'"') && Text.endsWith(u'"'); }

// The first data row: below every header row the grid keeps, also while
// filters leave no row in view (FixedRowAlways holds the rows set as fixed
// then; the base grid keeps one of them unfixed).
int FilterDataRow(const TKitStringGrid& Grid) {
  const int n = Grid.FixedRows();
  return Grid.FixedRowAlways() ? std::max(n, Grid.FixedRowsMin()) : n;
}

// The column (real index) holds data check boxes: its first data row in
// view tells, or with none in view its first hidden data row.
bool FilterCheckBoxColumn(TKitStringGrid& Grid, int ACol, const THiddenRowIndex& Hidden) {
  const int first = FilterDataRow(Grid);
  if (Grid.RowCount() - Grid.FixedFooters() > first)
    return Grid.IsDataCell(ACol, first) && Grid.HasCellCheckBox(ACol, first);
  for (int i = 0; i < Hidden.Count(); ++i) {
    if (Hidden.RealAt(i) < first) continue;
    const auto* rec = dynamic_cast<TCellProperties*>(Grid.GetCellPropertiesEx(ACol, Hidden.RealAt(i)));
    const auto* graphic = rec ? dynamic_cast<TCellGraphic*>(rec->GraphicObject()) : nullptr;
    return graphic != nullptr &&
           TCellTypes{ctDataCheckBox, ctVirtCheckBox, ctRowCheckBox}.Contains(graphic->CellType());
  }
  return false;
}

}  // namespace

int TKitStringGrid::CompareFilterValues(const QString& A, const QString& B) {
  double a = 0, b = 0;
  if (WholeNumber(A, a) && WholeNumber(B, b)) return a < b ? -1 : (a > b ? 1 : 0);
  return NaturalCompareText(A, B);
}

// ---------------------------------------------------------------------------
// The value list

void TKitStringGrid::SetFilterDropDownRow(int Value) {
  if (Value == FFilterDropDownRow) return;
  // The glyphs sit in a fixed row; a loading grid gets its fixed rows later.
  if (Value < 0 || (Value >= FilterDataRow(*this) && !ComponentState().Contains(csLoading))) return;
  FFilterDropDownRow = Value;
  Invalidate();
}

void TKitStringGrid::SetFilterDropDownAuto(bool Value) {
  if (Value == FFilterDropDownAuto) return;
  FFilterDropDownAuto = Value;
  Invalidate();
  if (Value) SetFixedRowAlways(true);
  else FFilterList->Clear();
}

bool TKitStringGrid::BuildFilterList(int ACol, bool StopAtFirst, bool IncludeHidden) {
  FFilterList->Clear();
  FFilterList->SetCaseSensitive(FFilterDropDown->CaseSensitive());
  FFilterList->SetSorted(false);
  // Without the automatic drop-down the grid lists nothing itself; the
  // program may still list a column's values (OnGetColumnFilter), which
  // then shows its glyph and drops down.
  if (!FFilterDropDownAuto) return AskColumnFilter(ACol);
  // The data rows and columns start after the fixed ones as the grid shows
  // them: when filters left no row in view, the header rows are still fixed
  // rows (FixedRowAlways), not data rows whose texts would join the list.
  const int firstRow = FilterDataRow(*this);
  // A cell's display text is the program's (OnGetDisplText), whose handler
  // may free the grid: the list ends there.
  const TComponentGuard alive(this);
  const bool eligible = ACol >= FixedCols() || FFilterDropDownColumns == fdAll;
  if (eligible && ACol >= 0 && ACol < TotalColCount()) {
    const QString checked = FFilterDropDown->TextChecked();
    const QString unchecked = FFilterDropDown->TextUnChecked();
    const bool dataCheck = FilterCheckBoxColumn(*this, ACol, HiddenRowLookup());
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
        const QString key = FFilterDropDown->CaseSensitive() ? entry : CaseBlindText(entry);
        if (seen.contains(key)) return;
        seen.insert(key);
        FFilterList->Add(entry);
        if (StopAtFirst) stop = true;
      };
      for (int r = firstRow; r < RowCount() - FFixedFooters && !stop; ++r) {
        if (IsNode(r)) continue;
        const QString text = FFilterDropDown->IgnoreHTML() ? GetStrippedCell(ACol, r) : GetCellEx(ACol, r);
        if (!alive) return false;
        add(text);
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
          if (!alive) return false;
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
  return AskColumnFilter(ACol);
}

// The program's last word on a column's list. Its handler may free the grid
// (the list goes with it): then the column offers nothing, and every caller
// checks the grid is still there before it goes on.
bool TKitStringGrid::AskColumnFilter(int ACol) {
  if (!OnGetColumnFilter) return FFilterList->Count() > 0;
  const TComponentGuard alive(this);
  OnGetColumnFilter(this, ACol, FFilterList.get());
  return alive && FFilterList->Count() > 0;
}

// ---------------------------------------------------------------------------
// The two lists

void TDropList::Pick() {
  const int index = ItemIndex();
  if (auto* popup = dynamic_cast<TPopupForm*>(Parent())) popup->ClosePopup(false);
  if (OnSelect) OnSelect(this, index);
}

// The list's own press, release and key handlers (a program may put them
// on the grid's list) may free the list, the grid or the form: the list
// picks nothing then.

void TDropList::KeyDown(Word& Key, TShiftState Shift) {
  const TComponentGuard alive(this);
  TListBox::KeyDown(Key, Shift);
  if (!alive) return;
  if (Key == VK_RETURN) {
    Key = 0;
    Pick();
  }
}

void TDropList::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TComponentGuard alive(this);
  TListBox::MouseDown(Button, Shift, X, Y);
  if (alive) FPressed = Button == mbLeft;
}

void TDropList::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TComponentGuard alive(this);
  TListBox::MouseUp(Button, Shift, X, Y);
  if (!alive) return;
  // A release over an item picks it; a release after a press elsewhere
  // (the press that opened the list) or off the items does not.
  const bool pressed = FPressed;
  FPressed = false;
  if (Button != mbLeft || !pressed) return;
  const int index = ItemAtPos(TPoint(X, Y), true);
  if (index < 0) return;
  if (index != ItemIndex()) SetItemIndex(index);
  Pick();
}

void TDropCheckList::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FPressIndex = Button == mbLeft ? ItemAtPos(TPoint(X, Y), true) : -1;
  // The click filters the grid, whose handlers may free it, and this list
  // with it.
  const TComponentGuard alive(this);
  TCheckListBox::MouseDown(Button, Shift, X, Y);
  if (alive) FPressIndex = -1;
}

void TDropCheckList::ClickCheck() {
  // The program's OnClickCheck may free the grid, and this list with it.
  const TComponentGuard alive(this);
  TCheckListBox::ClickCheck();
  if (!alive) return;
  const int index = FPressIndex >= 0 ? FPressIndex : ItemIndex();
  if (OnSelect) OnSelect(this, index);
}

// ---------------------------------------------------------------------------
// Showing and closing

TPopupForm* TKitStringGrid::FilterPopup() {
  if (FFilterPopup == nullptr) {
    FFilterPopup = new TPopupForm(this);
    FFilterPopup->OnCloseUp = [this](TObject*, bool Cancelled) {
      // Escape or a click outside: the drop-down closes without a pick.
      if (!Cancelled || FFilterCol < 0) return;
      const int col = FFilterCol;
      FFilterCol = -1;
      FocusGrid(this);
      FilterClose(col);
    };
  }
  return FFilterPopup;
}

TDropList* TKitStringGrid::DropList() {
  if (FDropList == nullptr) {
    FDropList = new TDropList(FilterPopup());
    // The program may free the list (it is public): the grid forgets it.
    FDropList->FreeNotification(this);
    FDropList->SetVisible(false);
    FDropList->SetParent(FilterPopup());
    FDropList->SetAlign(alClient);
    FDropList->OnSelect = [this](TObject* Sender, int Index) { FilterListSelect(Sender, Index); };
  }
  return FDropList;
}

TDropCheckList* TKitStringGrid::DropCheckList() {
  if (FDropCheckList == nullptr) {
    FDropCheckList = new TDropCheckList(FilterPopup());
    FDropCheckList->FreeNotification(this);
    FDropCheckList->SetVisible(false);
    FDropCheckList->SetParent(FilterPopup());
    FDropCheckList->SetAlign(alClient);
    FDropCheckList->OnSelect = [this](TObject* Sender, int Index) { FilterCheckListClick(Sender, Index); };
  }
  return FDropCheckList;
}

void TKitStringGrid::ShowFilterDropDown(int ACol) {
  if (ACol < 0 || ACol >= ColCount()) return;
  FFilterCol = RealColIndex(ACol);
  BuildFilterDropDown(ACol, FFilterDropDownRow);
}

void TKitStringGrid::BuildFilterDropDown(int ACol, int ARow) {
  // OnFilterShow and the program's list (OnGetColumnFilter) are the
  // program's: they may free the grid (and the list).
  const TComponentGuard alive(this);
  const int col = FFilterCol;
  if (col < 0 || col >= TotalColCount()) return;
  BuildFilterList(col, false, false);
  if (!alive) return;
  TPopupForm* popup = FilterPopup();
  TListBox* list = FFilterDropDownCheck ? static_cast<TListBox*>(DropCheckList()) : DropList();
  TListBox* other = FFilterDropDownCheck ? static_cast<TListBox*>(FDropList) : FDropCheckList;
  if (other != nullptr) other->SetVisible(false);
  list->Font()->Assign(FFilterDropDown->Font());
  const double scale = GetDPIScale();
  if (scale > 0 && scale != 1.0) list->Font()->SetHeight(int(Round(list->Font()->Height() * scale)));
  list->Items()->BeginUpdate();
  list->Items()->Clear();
  for (int i = 0; i < FFilterList->Count(); ++i) list->Items()->Add(EntryText(FFilterList->Strings(i)));
  list->Items()->EndUpdate();
  if (FFilterDropDownCheck) {
    // An entry is checked when the column's filter names it.
    const QString checkTrue = FCheckTrue;
    const QString checkFalse = FCheckFalse;
    for (int i = 0; i < list->Items()->Count(); ++i) {
      QString text = list->Items()->Strings(i);
      if (text == FFilterDropDown->TextChecked() && !text.isEmpty()) text = checkTrue;
      else if (text == FFilterDropDown->TextUnChecked() && !text.isEmpty()) text = checkFalse;
      bool checked = false;
      for (int k = 0; k < FFilter->Count() && !checked; ++k) {
        TFilterData* item = FFilter->Items(k);
        if (item->Column() != col) continue;
        for (QString name : item->FriendlyName().split(u'|')) {
          if (IsQuoted(name)) name = name.mid(1, name.size() - 2);
          if (name == text) checked = true;
        }
      }
      DropCheckList()->SetChecked(i, checked);
    }
  } else if (list->Items()->Count() > 0) {
    list->SetItemIndex(0);
  }
  // Size and place: below the glyph at the header cell's right edge.
  const TRect cell = CellRect(ACol, ARow);
  int width = FFilterDropDown->Width();
  int height = FFilterDropDown->Height();
  if (FFilterDropDown->AutoSize()) {
    TCanvas* canvas = Canvas();
    canvas->Font()->Assign(list->Font());
    int widest = 0;
    for (int i = 0; i < list->Items()->Count(); ++i)
      widest = std::max(widest, canvas->TextWidth(list->Items()->Strings(i)));
    const int edgeX = GetSystemMetrics(SM_CXEDGE);
    const int edgeY = GetSystemMetrics(SM_CYEDGE);
    const int itemHeight = std::max(list->ItemHeight(), canvas->TextHeight(QStringLiteral("gh")));
    // The client area leaves a shown horizontal scroll bar out.
    const int room = ClientHeight() - RowHeights(0);
    const int needed = 2 * edgeY + list->Items()->Count() * itemHeight;
    width = 2 * edgeX + widest + (FFilterDropDownCheck ? 24 : 8);
    if (needed > room) width += GetSystemMetrics(SM_CXVSCROLL);
    height = std::max(std::min(room, needed), itemHeight + 2 * edgeY);
  }
  // (Logical: a right-to-left grid shows the glyph at the cell's left, and
  // the list goes there the other way round, below.)
  int left = cell.Right - 16;
  const int top = cell.Top + 16;
  if (FFilterDropDown->ColumnWidth()) {
    left = cell.Left;
    width = cell.Right - cell.Left;
  }
  bool allow = true;
  FilterShow(col, allow);
  if (!alive) return;
  if (!allow) {
    // The list stays hidden (filled): no list is open, so the wheel stays
    // the grid's and the next press on a glyph opens its list.
    FFilterCol = -1;
    return;
  }
  if (left + width > ClientWidth()) left = std::max(cell.Right - width, 0);
  // Where the list's logical place shows (mirrored right to left).
  const TRect shown = ClientOf(*this, TRect(left, top, left + width, top + height));
  list->SetVisible(true);
  popup->SetActiveControl(list);
  const TPoint corner = ClientToScreen(TPoint(shown.Left, top));
  popup->Popup(TRect(corner.X, corner.Y, corner.X + width, corner.Y + height));
}

bool TKitStringGrid::FilterListOpen() const {
  return FFilterCol >= 0 || (FFilterPopup != nullptr && FFilterPopup->DroppedDown());
}

void TKitStringGrid::CloseFilterDropDown() {
  if (FFilterPopup != nullptr && FFilterPopup->DroppedDown()) {
    FFilterPopup->ClosePopup(true);  // OnFilterClose through the close-up
    return;
  }
  if (FFilterCol < 0) return;
  const int col = FFilterCol;
  FFilterCol = -1;
  FilterClose(col);
}

bool TKitStringGrid::FilterDropDownRelease(int ACol, int ARow, int X, int Y) {
  if (ARow == FFilterDropDownRow && ARow >= 0 && ARow < FilterDataRow(*this) && ACol >= 0 && ACol < ColCount() &&
      GridState() != gsColSizing) {
    const TRect cell = CellRect(ACol, ARow);
    // Right to left the glyph stands at the cell's left: the release in the
    // cells' logical coordinates.
    if (UseRightToLeftAlignment()) X = MirrorX(X);
    const bool inGlyph =
        Y - cell.Top <= kFilterGlyphZone && X >= cell.Right - kFilterGlyphZone && X <= cell.Right - 3;
    const int rc = RealColIndex(ACol);
    // (The program's value list may free the grid: the release is taken.)
    const TComponentGuard alive(this);
    const bool offers = inGlyph && rc != FFilterCol && BuildFilterList(rc, true, false);
    if (!alive) return true;
    if (offers) {
      FFilterCol = rc;
      BuildFilterDropDown(ACol, ARow);
      return true;
    }
  }
  if (FFilterCol >= 0) CloseFilterDropDown();
  return false;
}

// ---------------------------------------------------------------------------
// Picking and checking

void TKitStringGrid::FilterListSelect(TObject*, int ItemIndex) {
  // Switching the filter off and on tells the program (the rows, the cells,
  // the scroll back to the first row), as do the pick's own events: a
  // handler that frees the grid ends the pick there.
  const TComponentGuard alive(this);
  FocusGrid(this);
  if (!alive) return;
  const int col = FFilterCol;
  if (col >= 0 && col < TotalColCount()) {
    BuildFilterList(col, false, false);
    if (!alive) return;
    if (ItemIndex >= 0 && ItemIndex < FFilterList->Count()) {
      QString v = FFilterList->Strings(ItemIndex);
      QString display = EntryText(v);
      const bool dataCheck = FilterCheckBoxColumn(*this, col, HiddenRowLookup());
      if (dataCheck && v == FFilterDropDown->TextChecked()) v = display = FCheckTrue;
      else if (dataCheck && v == FFilterDropDown->TextUnChecked()) v = display = FCheckFalse;
      if (FAutoFilterUpdate) SetFilterActive(false);
      if (!alive) return;
      const qsizetype tab = v.indexOf(u'\t');
      if (tab >= 0) v = v.mid(tab + 1);
      if (v == FFilterDropDownClear) v.clear();
      // The empty entry's condition ("" for the empty cells) stays as it
      // is: without its quotes it would clear the column's filter instead.
      if (IsQuoted(v) && v.size() > 2) v = v.mid(1, v.size() - 2);
      QString condition = v;
      if (OnFilterSelect) OnFilterSelect(this, col, ItemIndex, display, condition);
      if (!alive) return;
      // Characters the expression reads as its own (an ampersand, brackets,
      // a blank) are taken as the value's when it is enclosed in quotes, as
      // the check list encloses them.
      if (FFilterDropDown->Method() == fmExpression && !display.contains(u'<') && !display.contains(u'>') &&
          !display.contains(u'=') && !display.contains(u'!') &&
          (condition.contains(u'&') || condition.contains(u' ') || condition.contains(u'(') ||
           condition.contains(u')')) &&
          !condition.startsWith(u'"'))
        condition = u'"' + condition + u'"';
      if (!FFilterDropDownMultiCol) FFilter->Clear();
      if (!condition.isEmpty()) {
        TFilterData* item = FFilter->GetColFilter(col);
        item->SetFriendlyName(display);
        item->SetCondition(condition);
        // The item matches the way the drop-down is set to, as the check
        // list's items do: a literal drop-down's values are not read as
        // expressions.
        item->SetMethod(FFilterDropDown->Method());
      } else {
        FFilter->RemoveColumnFilter(col);
      }
      FFilterMatchers.clear();
      if (FAutoFilterUpdate) {
        BeforeFilter();
        if (!alive) return;
        FFixedRowAlways = true;
        SetFilterActive(true);
        if (!alive) return;
        if (RowCount() - FFixedFooters > FilterDataRow(*this)) SetRow(FilterDataRow(*this));
        if (!alive) return;
        FilterDone();
        if (!alive) return;
      }
    }
  }
  FFilterCol = -1;
}

void TKitStringGrid::FilterCheckListClick(TObject*, int ItemIndex) {
  TDropCheckList* list = FDropCheckList;
  const int col = FFilterCol;
  if (list == nullptr || col < 0 || col >= TotalColCount() || ItemIndex < 0 || ItemIndex >= list->Items()->Count())
    return;
  // Switching the filter off and on tells the program (the rows, the cells,
  // the scroll back to the first row), as do the click's own events: a
  // handler that frees the grid (and the list with it) ends the click there.
  const TComponentGuard alive(this);
  if (OnFilterCheckMouseDown) OnFilterCheckMouseDown(this, col, ItemIndex, list->Checked(ItemIndex), list);
  if (!alive) return;
  BuildFilterList(col, false, false);
  if (!alive) return;
  if (FAutoFilterUpdate) SetFilterActive(false);
  if (!alive) return;
  if (!FFilterDropDownMultiCol) FFilter->Clear();
  else FFilter->RemoveColumnFilter(col);
  const QString all = FFilterDropDownCheckUnCheckAll;
  const int count = list->Items()->Count();
  const bool hasAll = !all.isEmpty() && count > 0 && list->Items()->Strings(0) == all;
  if (FFilterDropDownAuto && hasAll && ItemIndex > 0 && !list->Checked(ItemIndex)) list->SetChecked(0, false);
  if (ItemIndex == 0 && hasAll)
    for (int i = 1; i < count; ++i) list->SetChecked(i, list->Checked(0));
  // Every value checked (the check-all entry counted out) is no filter at
  // all; it is told after the check-all entry passed its state on.
  bool allChecked = count > (hasAll ? 1 : 0);
  for (int i = hasAll ? 1 : 0; i < count && allChecked; ++i) allChecked = list->Checked(i);
  if (OnFilterCheckClick) OnFilterCheckClick(this, col, ItemIndex, list->Checked(ItemIndex), list);
  if (!alive) return;
  QStringList conditions;
  QStringList names;
  if (!allChecked) {
    const QString checkTrue = FCheckTrue;
    const QString checkFalse = FCheckFalse;
    const bool dataCheck = FilterCheckBoxColumn(*this, col, HiddenRowLookup());
    for (int i = 0; i < count; ++i) {
      if (!list->Checked(i)) continue;
      if (i >= FFilterList->Count() && !FFilterIncremental) continue;
      QString v = FFilterIncremental ? list->Items()->Strings(i) : FFilterList->Strings(i);
      if (dataCheck && v == FFilterDropDown->TextChecked()) v = checkTrue;
      else if (dataCheck && v == FFilterDropDown->TextUnChecked()) v = checkFalse;
      const QString display = EntryText(v);
      QString condition;
      if (v.isEmpty() || v == QStringLiteral(" ")) {
        condition = QStringLiteral("\"\"");
      } else if (v.contains(u'\t')) {
        condition = v.mid(v.indexOf(u'\t') + 1);
      } else {
        condition = v;
        if (FFilterDropDown->Method() == fmExpression &&
            (v.contains(u'&') || v.contains(u'(') || v.contains(u')') || v.contains(u' ')))
          condition = u'"' + v + u'"';
      }
      if (v == FFilterDropDownClear || (!all.isEmpty() && v == all)) condition.clear();
      if (OnFilterCheck) OnFilterCheck(this, col, i, display, condition, list);
      if (!alive) return;
      if (condition.isEmpty()) continue;
      conditions << condition;
      names << display;
    }
  }
  if (!conditions.isEmpty()) {
    const QString condition = conditions.join(u'|');
    TFilterData* item = FFilter->Add();
    item->SetFriendlyName(names.join(u'|'));
    item->SetCondition(condition);
    item->SetColumn(int16_t(col));
    item->SetCaseSensitive(FFilterDropDown->CaseSensitive());
    item->SetMethod(condition.contains(QStringLiteral("</")) || FFilterDropDown->Method() == fmLiteral ? fmLiteral
                                                                                                       : fmExpression);
    item->SetOperation(FFilter->Count() == 1 ? foNONE : foAND);
  }
  FFilterMatchers.clear();
  if (FFilter->Count() > 0) {
    BeforeFilter();
    if (!alive) return;
    SetFilterActive(true);
    if (!alive) return;
    FilterDone();
  } else if (FFilterActive) {
    // The last value unchecked: no filter is left to keep rows out (with
    // AutoFilterUpdate the filter is off already).
    SetFilterActive(false);
  }
  if (!alive) return;
  list->Invalidate();
}

// ---------------------------------------------------------------------------
// The filter edit row

std::vector<TMessageMapEntry> TKitStringGrid::FilterMessageTable() {
  TKitGridUnit::Startup();
  return {TF_MESSAGE(TKitGridUnit::MessageId(QStringLiteral("FilterEditUpdate")), WMFilterEditUpdate)};
}

void TKitStringGrid::ApplyFilterEdit(int ACol, TFilterType AFilterType) {
  if (!EndEditBeforeChange()) return;
  if (ACol < 0 || ACol >= TotalColCount()) return;
  // Switching the filter off and on tells the program (the rows, the cells,
  // the scroll back to the first row), as do the edit's own events: a
  // handler that frees the grid ends the edit's filter there.
  const TComponentGuard alive(this);
  SetFilterActive(false);
  if (!alive) return;
  const int row = FFilterEdit->Row();
  if (AFilterType == ftClear) {
    if (row >= 0 && row < RowCount()) SetGridCell(ACol, row, QString());
    AFilterType = ftContains;
  }
  TFilterData* item = nullptr;
  for (int i = 0; i < FFilter->Count() && item == nullptr; ++i)
    if (FFilter->Items(i)->Column() == ACol) item = FFilter->Items(i);
  if (item == nullptr) {
    item = FFilter->Add();
    item->SetFilterType(ftContains);
  }
  item->SetCaseSensitive(FFilterEdit->CaseSensitive());
  item->SetColumn(int16_t(ACol));
  if (AFilterType != ftNone) item->SetFilterType(AFilterType);
  const QString text = row >= 0 && row < RowCount() ? GetGridCell(ACol, row) : QString();
  item->BuildCondition(text);
  item->SetEnabled(!text.isEmpty());
  FFilterMatchers.clear();
  DoAutoEditFilter = true;
  // The handler may rebuild the filter (and free the item): the type it is
  // told is the one kept for OnFilterEditDone.
  const TFilterType type = item->FilterType();
  FilterEditUpdate(ACol, text, type);
  if (!alive) return;
  if (DoAutoEditFilter) {
    BeforeFilter();
    if (!alive) return;
    SetFilterActive(true);
    if (!alive) return;
    RepaintRow(0);
    FilterDone();
  } else {
    // The application applies the filter itself, told once the current
    // input is processed.
    FEditFilterColumn = ACol;
    FEditFilterCondition = text;
    FEditFilterType = type;
    PostGridMessage("FilterEditUpdate", ACol, 0);
  }
}

void TKitStringGrid::WMFilterEditUpdate(TMessage&) {
  if (OnFilterEditDone) OnFilterEditDone(this, FEditFilterColumn, FEditFilterCondition, FEditFilterType);
}
