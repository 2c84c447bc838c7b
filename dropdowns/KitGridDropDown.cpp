// The grid drop-down: columns and items, the grid in the pop-up, typed
// lookups and narrow-downs, sorting that keeps the chosen item, the
// selection steps, the keys of edit and grid, and the component styles.

#include "dropdowns/KitGridDropDown.h"

#include <algorithm>
#include <cmath>

#include "dropdowns/DropDownHelpers.h"
#include "dropdowns/DropDownPublished.h"
#include "dropdowns/DropDownTableStyles.h"
#include "foundation/KitStyles.h"
#include "grid/model/KitGridUtils.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/WinUser.h"

using namespace kitgriddropdown;

namespace kitgriddropdown {

// --- the lookup index ----------------------------------------------------------------

void TLookupIndex::Clear() {
  FBuilt = false;
  FKeys.clear();
  FItem.clear();
  FTree.clear();
  FTexts.clear();
  FSize = 0;
}

void TLookupIndex::Build(const QStringList& Texts, bool CaseSensitive) {
  Clear();
  FCaseSensitive = CaseSensitive;
  const int n = int(Texts.size());
  std::vector<std::pair<QString, int>> pairs;
  pairs.reserve(size_t(n));
  for (int i = 0; i < n; ++i) pairs.emplace_back(CaseSensitive ? Texts[i] : Texts[i].toUpper(), i);
  std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
    const int c = QString::compare(a.first, b.first, Qt::CaseSensitive);
    return c != 0 ? c < 0 : a.second < b.second;
  });
  FTexts.assign(Texts.begin(), Texts.end());
  FKeys.reserve(size_t(n));
  FItem.reserve(size_t(n));
  for (auto& [key, item] : pairs) {
    FKeys.push_back(std::move(key));
    FItem.push_back(item);
  }
  // A bottom-up segment tree of the minimum item over ranges of keys.
  FSize = 1;
  while (FSize < n) FSize <<= 1;
  FTree.assign(size_t(2 * FSize), INT_MAX);
  for (int i = 0; i < n; ++i) FTree[size_t(FSize + i)] = FItem[size_t(i)];
  for (int i = FSize - 1; i >= 1; --i) FTree[size_t(i)] = std::min(FTree[size_t(2 * i)], FTree[size_t(2 * i + 1)]);
  FBuilt = true;
}

int TLookupIndex::FirstStartingWith(const QString& Prefix) const {
  if (Prefix.isEmpty() || FKeys.empty()) return -1;
  const QString key = FCaseSensitive ? Prefix : Prefix.toUpper();
  // The keys starting with the prefix are one run of the sorted keys.
  auto lo = std::lower_bound(FKeys.begin(), FKeys.end(), key,
                             [](const QString& a, const QString& b) { return QString::compare(a, b) < 0; });
  auto hi = std::partition_point(lo, FKeys.end(), [&](const QString& k) { return k.startsWith(key); });
  if (lo == hi) return -1;
  int l = int(lo - FKeys.begin()) + FSize, r = int(hi - FKeys.begin()) + FSize;
  int best = INT_MAX;
  while (l < r) {
    if (l & 1) best = std::min(best, FTree[size_t(l++)]);
    if (r & 1) best = std::min(best, FTree[size_t(--r)]);
    l >>= 1;
    r >>= 1;
  }
  if (best == INT_MAX) return -1;
  // A folded prefix that ends inside a character of the text (the "S" of
  // "SS" for "ß"): the text does not start with it. Rare: then the run is
  // walked for the first text that does.
  auto starts = [&](int Item) {
    return FCaseSensitive || FoldedPrefixLength(FTexts[size_t(Item)], Prefix, false) >= 0;
  };
  if (starts(best)) return best;
  best = INT_MAX;
  for (auto k = lo; k != hi; ++k) {
    const int item = FItem[size_t(k - FKeys.begin())];
    if (item < best && starts(item)) best = item;
  }
  return best == INT_MAX ? -1 : best;
}

// --- the grid in the pop-up --------------------------------------------------------

TKitColGrid::TKitColGrid(TComponent* AOwner)
    : TKitStringGrid(AOwner),
      FColumns(std::make_unique<TDropDownColumns>(this)),
      FHeaderFont(std::make_unique<TFont>()) {
  SetFixedRowAlways(true);
  SetFixedRows(1);
  SetFixedCols(0);
  TGridOptions o = Options();
  o.Include(goHorzLine);
  o.Include(goRowSelect);
  o.Exclude(goRangeSelect);
  SetOptions(o);
  SetCtl3D(false);
  SetBorderStyle(bsNone);
}

TF_MESSAGE_MAP(TKitColGrid, TKitStringGrid) {
  return {
      TF_MESSAGE(WM_GETDLGCODE, WMGetDlgCodeCol),
      TF_MESSAGE(WM_KEYDOWN, WMKeyDownCol),
  };
}

// The arrows and Tab, and Return and Escape as well: the pop-up form would
// otherwise take them as dialog keys before the grid sees them, and Return
// in the grid is the grid's choice of a row (which an editable grid makes
// without closing).
void TKitColGrid::WMGetDlgCodeCol(TMessage& Message) {
  Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
}

// Tab key-downs are not the grid's. Return chooses the row (KeyDown): the
// string grid would keep it to itself on a cell it cannot edit.
void TKitColGrid::WMKeyDownCol(TMessage& Message) {
  if (Message.WParam == VK_TAB) return;
  if (Message.WParam == VK_RETURN && !Options().Contains(goEditing)) {
    TWinControl::WMKeyDown(Message);
    return;
  }
  Inherited<TKitStringGrid>(Message);
}

void TKitColGrid::SetGridLineWidthOwn(int Value) {
  FGridLineWidth = Value;
  SetGridLineWidth(0);
  Repaint();
}

TKitColGrid::~TKitColGrid() {
  if (FImages) FImages->RemoveFreeNotification(this);
  if (FKitDropDown) FKitDropDown->RemoveFreeNotification(this);
}

void TKitColGrid::SetImages(TCustomImageList* Value) { dropdowns::ReferTo(this, FImages, Value); }

void TKitColGrid::SetDropDown(TCustomKitGridDropDown* Value) { dropdowns::ReferTo(this, FKitDropDown, Value); }

void TKitColGrid::Notification(TComponent* AComponent, TOperation Operation) {
  TKitStringGrid::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FImages) FImages = nullptr;
  if (AComponent == FKitDropDown) FKitDropDown = nullptr;
}

int TKitColGrid::GetTotalWidth() {
  int w = 2 * GetSystemMetrics(SM_CXBORDER);
  for (int c = 0; c < ColCount(); ++c) w += ColWidths(c);
  if (VisibleRowCount() < RowCount() - FixedRows()) w += GetSystemMetrics(SM_CXVSCROLL);
  return w;
}

void TKitColGrid::Select() {
  if (OnSelect) OnSelect(this);
}

void TKitColGrid::KeyDown(Word& Key, TShiftState Shift) {
  // Alt+Up and Alt+Down close the pop-up: they choose no row, and neither
  // does a shift key pressed on the way.
  if (Shift.Contains(ssAlt) && (Key == VK_UP || Key == VK_DOWN)) {
    if (FKitDropDown && FKitDropDown->HandleAllocated())
      SendMessage(FKitDropDown->Handle(), WM_KEYDOWN, WPARAM(Key), 0);
    Key = 0;
    return;
  }
  // Enter takes the row a key, a click or the wheel chose; on its own it
  // chooses none (the row the table shows at opening is no choice). F4
  // closes the pop-up as Alt+Up and Alt+Down do, choosing no row.
  // A key that leaves the grid as it stood (Up on the first row, Down on
  // the last, a letter no row starts with) chooses nothing either.
  FConfirmBeforeKey = FConfirmSelection;
  if (Key != VK_MENU && Key != VK_SHIFT && Key != VK_CONTROL && Key != VK_RETURN && Key != VK_F4)
    FConfirmSelection = true;
  if (Key == VK_RETURN && FWheelMoved) FConfirmSelection = true;
  // The drop-down's handlers (its OnGridKeyDown) may free it, and this
  // grid with it.
  const TComponentGuard alive(this);
  if (Key == VK_RETURN) {
    Key = 0;
    Word none = 0;
    TKitStringGrid::KeyDown(none, Shift);
    if (alive) Select();
    return;
  }
  const Word pressed = Key;
  const int row = Row();
  TKitStringGrid::KeyDown(Key, Shift);
  if (alive && pressed >= VK_PRIOR && pressed <= VK_DOWN && Row() == row) FConfirmSelection = FConfirmBeforeKey;
}

void TKitColGrid::KeyPress(QChar& Key) {
  if (Key == QChar(13)) {
    Key = QChar(0);
    return;
  }
  TKitStringGrid::KeyPress(Key);
}

void TKitColGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FConfirmSelection = true;
  FNoRowTaken = false;
  FOldRow = RealRowIndex(Row());
  int c = -1, r = -1;
  MouseToCell(X, Y, c, r);
  FPressCol = c;
  // A handler of the press may free the drop-down, and this grid with it.
  const TComponentGuard alive(this);
  try {
    TKitStringGrid::MouseDown(Button, Shift, X, Y);
  } catch (...) {
    if (alive) FPressCol = -1;
    throw;
  }
  if (alive) FPressCol = -1;
}

void TKitColGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // OnGridMouseUp may free the drop-down, and this grid with it.
  const TComponentGuard alive(this);
  TKitStringGrid::MouseUp(Button, Shift, X, Y);
  if (!alive || Button != mbLeft) return;
  int c = -1, r = -1;
  MouseToCell(X, Y, c, r);
  if (r < FixedRows() || r >= RowCount() || c < 0) return;
  // A release on a node row's first cell is the node's (the grid opens or
  // closes the node on its glyph): it chooses no row.
  if (HasCheckBox(c, r) || (c == 0 && IsNode(r))) return;
  Select();
}

bool TKitColGrid::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  FMouseWheelSelection = true;
  FConfirmSelection = false;
  const bool handled = TKitStringGrid::DoMouseWheel(Shift, WheelDelta, MousePos);
  FMouseWheelSelection = false;
  return handled;
}

void TKitColGrid::WndProc(TMessage& Message) {
  if (WheelMessage() == 0 || Message.Msg != WheelMessage()) {
    TKitStringGrid::WndProc(Message);
    return;
  }
  // The grid moves its row by the wheel itself; the rows it selects run
  // the program's handlers, which may free the drop-down and this grid.
  const TComponentGuard alive(this);
  const int row = Row();
  TKitStringGrid::WndProc(Message);
  if (alive && Row() != row) FWheelMoved = true;
}

}  // namespace kitgriddropdown

// --- the drop-down ---------------------------------------------------------------------

namespace {

// The object a filled row carries in column 0: its item's index.
class TRowItemTag : public TObject {
 public:
  explicit TRowItemTag(int AItem) : Item(AItem) {}
  int Item;
};

// The first lookup text equal to Text without regard to case, as a string
// list's IndexOf finds it (the same letters under the locale's comparison
// and under case folding); -1 when none is.
int IndexOfLookupText(const QStringList& Texts, const QString& Text) {
  for (int i = 0; i < int(Texts.size()); ++i)
    if (QString::compare(Texts[i], Text, Qt::CaseInsensitive) == 0 && AnsiCompareText(Texts[i], Text) == 0) return i;
  return -1;
}

}  // namespace

TCustomKitGridDropDown::TCustomKitGridDropDown(TComponent* AOwner)
    : TKitCustomDropDown(AOwner),
      FHeaderFont(std::make_unique<TFont>()),
      FColumns(std::make_unique<TDropDownColumns>(this)),
      FBands(std::make_unique<TBands>()),
      FNavigation(std::make_unique<TNavigation>()) {
  FItems = CreateItems(this);
  SetDropDownColor(0xFFFFFF);
  SetDropDownHeight(200);
  SetAutoSelect(true);
  FLineColor = 0xC0C0C0;
  ApplySelectionColorStyle(scOffice2007);
  if (Designing() && !ComponentState().Contains(csLoading) && !ComponentState().Contains(csReading)) {
    ApplySelectionColorStyle(scWindows7);
    const TVDXStyle style = GetFormStylerStyle(this, tsOffice2019White);
    SetComponentStyle(style);
    if (IsLightStyle(style)) SetParentFont(true);
  }
  SetComponentStyle(tsCustom);
  FSearchFooter = std::make_unique<TSearchFooter>(this, Designing());
  FNavigation->SetStartHomeEndKey(heFirstLastRow);
  FNavigation->SetHomeEndKey(heFirstLastRow);
  FMouseActions = std::make_unique<TMouseActions>(this);
  if (Designing()) {
    FColumns->Clear();
    for (int i = 0; i < 3; ++i) FColumns->Add();
  }
  BuildPopup();
}

TCustomKitGridDropDown::~TCustomKitGridDropDown() {
  // The grid is owned (and freed) by the component tree; it must not call
  // back into a half-destroyed drop-down.
  if (FKitColGrid) FKitColGrid->SetDropDown(nullptr);
}

TF_MESSAGE_MAP(TCustomKitGridDropDown, TKitCustomDropDown) {
  return {
      TF_MESSAGE(WM_KEYDOWN, WMKeyDownGrid),
      TF_MESSAGE(WM_CHAR, WMCharGrid),
  };
}

void TCustomKitGridDropDown::CreateWnd() {
  // A program's window procedure told WM_CREATE may free the drop-down.
  const TComponentGuard alive(this);
  TKitCustomDropDown::CreateWnd();
  if (alive && Designing()) SetComponentStyle(tsCustom);
}

bool TCustomKitGridDropDown::Designing() const { return ComponentState().Contains(csDesigning); }

std::unique_ptr<TCustomKitGridDropDown::TDropDownItems> TCustomKitGridDropDown::CreateItems(TPersistent* AOwner) {
  return std::make_unique<TDropDownItems>(AOwner);
}

void TCustomKitGridDropDown::Select() {
  if (OnSelect) OnSelect(this);
}

void TCustomKitGridDropDown::SetCaseSensitive(bool Value) { FCaseSensitive = Value; }

void TCustomKitGridDropDown::SetGridImages(TCustomImageList* Value) {
  dropdowns::ReferTo(this, FGridImages, Value);
  if (FKitColGrid) FKitColGrid->SetGridImages(Value);
}

void TCustomKitGridDropDown::Notification(TComponent* AComponent, TOperation Operation) {
  TKitCustomDropDown::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FGridImages) {
    FGridImages = nullptr;
    if (FKitColGrid) FKitColGrid->SetGridImages(nullptr);
  }
  if (AComponent == FKitColGrid) FKitColGrid = nullptr;
}

void TCustomKitGridDropDown::SetItems(TDropDownItems* Value) { FItems->Assign(Value); }

void TCustomKitGridDropDown::SetStyle(TDropDownStyle Value) {
  FStyle = Value;
  SetEditorEnabled(Value == dsDropDown);
}

void TCustomKitGridDropDown::Loaded() {
  TKitCustomDropDown::Loaded();
  BuildLookupList();
  if (FKitColGrid) FillFromItems();
}

void TCustomKitGridDropDown::Assign(TPersistent* Source) {
  TKitCustomDropDown::Assign(Source);
  auto* s = dynamic_cast<TCustomKitGridDropDown*>(Source);
  if (!s) return;
  FCaseSensitive = s->FCaseSensitive;
  FDropDownAutoWidth = s->FDropDownAutoWidth;
  FDropDownRowHeight = s->FDropDownRowHeight;
  FLineColor = s->FLineColor;
  FFixedLineColor = s->FFixedLineColor;
  FColumnSizing = s->FColumnSizing;
  FColumns->Assign(s->FColumns.get());
  FHeaderColor = s->FHeaderColor;
  FHeaderColorTo = s->FHeaderColorTo;
  FHeaderHeight = s->FHeaderHeight;
  FHeaderFont->Assign(s->FHeaderFont.get());
  FLookupColumn = s->FLookupColumn;
  FSelectionTextColor = s->FSelectionTextColor;
  FItems->Assign(s->FItems.get());
  FItemIndex = s->FItemIndex;
  BuildLookupList();
}

// --- items, rows and the lookup list ------------------------------------------------

int TCustomKitGridDropDown::FixedRowsOfGrid() const { return FKitColGrid ? FKitColGrid->FixedRows() : 1; }

int TCustomKitGridDropDown::GetItemCount() const {
  if (FUseItems) return FItems->Count();
  if (!FKitColGrid) return 0;
  return std::max(0, FKitColGrid->RowCount() - FKitColGrid->FixedRows());
}

TObject* TCustomKitGridDropDown::RowTag(int Item) {
  while (int(FRowTags.size()) <= Item) FRowTags.push_back(std::make_unique<TRowItemTag>(int(FRowTags.size())));
  return FRowTags[size_t(Item)].get();
}

int TCustomKitGridDropDown::TagItem(TObject* Tag) const {
  auto* t = dynamic_cast<TRowItemTag*>(Tag);
  if (!t || t->Item >= int(FRowTags.size()) || FRowTags[size_t(t->Item)].get() != Tag) return -1;
  return t->Item;
}

int TCustomKitGridDropDown::RowToItem(int Row) const {
  if (!FKitColGrid || Row < 0 || Row >= FKitColGrid->RowCount()) return Row;
  return TagItem(FKitColGrid->Objects(0, Row));
}

// The rows of the items are remembered and each answer is checked against
// the row's object, so a sort or a filter costs one pass to find them again
// instead of a scan per question.
int TCustomKitGridDropDown::ItemToRow(int Item) const {
  if (!FKitColGrid || Item < 0 || Item >= int(FRowTags.size())) return FItemIndex;
  const int fixed = FKitColGrid->FixedRows();
  const int rows = FKitColGrid->RowCount();
  if (rows <= fixed) return FItemIndex;
  TObject* tag = FRowTags[size_t(Item)].get();
  if (Item < int(FRowOfItem.size())) {
    const int r = FRowOfItem[size_t(Item)];
    if (r >= fixed && r < rows && FKitColGrid->Objects(0, r) == tag) return r;
  }
  FRowOfItem.assign(FRowTags.size(), -1);
  for (int r = rows - 1; r >= fixed; --r) {
    const int i = TagItem(FKitColGrid->Objects(0, r));
    if (i >= 0) FRowOfItem[size_t(i)] = r;
  }
  const int r = FRowOfItem[size_t(Item)];
  return r >= 0 ? r : FItemIndex;
}

void TCustomKitGridDropDown::BuildLookupList() {
  FFoldedIndex.Clear();
  FExactIndex.Clear();
  // A list built for items that are gone is no list: it goes first.
  FLookupItems.clear();
  if (FLookupColumn < 0 || FItems->Count() == 0) return;
  FLookupItems.reserve(FItems->Count());
  for (int i = 0; i < FItems->Count(); ++i) {
    const TStringList* t = FItems->Items(i)->Text();
    FLookupItems.append(FLookupColumn < t->Count() ? t->Strings(FLookupColumn) : QString());
  }
}

const TLookupIndex& TCustomKitGridDropDown::Index(bool CaseSensitive) {
  TLookupIndex& index = CaseSensitive ? FExactIndex : FFoldedIndex;
  if (!index.Built()) index.Build(FLookupItems, CaseSensitive);
  return index;
}

bool TCustomKitGridDropDown::FindLookupText(const QString& Text, QString& FoundText, int& Index) {
  FoundText.clear();
  Index = -1;
  if (FUseItems) {
    if (Text.isEmpty() || FLookupItems.size() != FItems->Count()) BuildLookupList();
    if (Text.isEmpty()) return false;
    const int i = this->Index(FCaseSensitive).FirstStartingWith(Text);
    if (i < 0 || i >= FItems->Count()) return false;
    FoundText = FLookupItems[i];
    Index = i;
    return true;
  }
  if (!FKitColGrid) return false;
  // The program fills its rows before the first search (its
  // OnBeforeDropDown may free the drop-down: nothing is found then, and the
  // caller asks whether the drop-down lives).
  const TComponentGuard alive(this);
  FillBeforeFirstSearch();
  if (!alive) return false;
  if (Text.isEmpty() || FLookupColumn < 0) return false;
  // Folded as the items' index folds them ("GROSS" starts "Großmann").
  for (int r = FKitColGrid->FixedRows(); r < FKitColGrid->RowCount(); ++r) {
    const QString cell = FKitColGrid->Cells(FLookupColumn, r);
    if (FoldedPrefixLength(cell, Text, FCaseSensitive) >= 0) {
      FoundText = cell;
      Index = FKitColGrid->RealRowIndex(r);
      return true;
    }
  }
  return false;
}

void TCustomKitGridDropDown::FillBeforeFirstSearch() {
  if (FUseItems || FFirstDropDown) return;
  FFirstDropDown = true;
  if (OnBeforeDropDown) OnBeforeDropDown(this);
}

int TCustomKitGridDropDown::ItemNamedBy(const QString& Text) {
  if (Text.isEmpty() || FLookupColumn < 0) return -1;
  if (FUseItems) {
    if (FLookupItems.size() != FItems->Count()) BuildLookupList();
    return IndexOfLookupText(FLookupItems, Text);
  }
  if (!FKitColGrid) return -1;
  // A row holding the text is among those the text narrowed to.
  for (int r = FKitColGrid->FixedRows(); r < FKitColGrid->RowCount(); ++r)
    if (IndexOfLookupText({FKitColGrid->Cells(FLookupColumn, r)}, Text) == 0) return ItemOfRow(r);
  return -1;
}

// A narrow-down that leaves no row shown leaves the grid's row past its
// rows: that row is no item.
bool TCustomKitGridDropDown::IsDataRow(int DisplayRow) const {
  return FKitColGrid && DisplayRow >= FKitColGrid->FixedRows() && DisplayRow < FKitColGrid->RowCount();
}

int TCustomKitGridDropDown::ItemOfRow(int DisplayRow) const {
  return FKitColGrid->RealRowIndex(DisplayRow) - FKitColGrid->FixedRows();
}

void TCustomKitGridDropDown::SetItemIndex(int Value) {
  if (FUseItems) {
    if (Value >= FItems->Count()) return;
    FItemIndex = Value;
    if (Value >= 0 && FLookupColumn >= 0) {
      const TStringList* t = FItems->Items(Value)->Text();
      SetText(FLookupColumn < t->Count() ? t->Strings(FLookupColumn) : QString());
    } else {
      SetText(QString());
    }
    return;
  }
  if (!FKitColGrid) {
    FItemIndex = Value;
    return;
  }
  // The program's row, whether a narrow-down or a filter hides it or not.
  const int realRow = Value + FKitColGrid->FixedRows();
  if (Value == FItemIndex || realRow >= FKitColGrid->AllRowCount()) return;
  FItemIndex = Value;
  if (Value < 0) SetText(QString());
  else if (FLookupColumn >= 0) SetText(FKitColGrid->AllCells(FLookupColumn, realRow));
}

void TCustomKitGridDropDown::DropDownItemsChanged() {
  if (FUseItems && FItems && FItemIndex >= FItems->Count()) SetItemIndex(-1);
}

// --- selection steps ------------------------------------------------------------------

void TCustomKitGridDropDown::GoToRealRow(int RealRow) {
  if (!FKitColGrid) return;
  const int display = FKitColGrid->DisplRowIndex(RealRow);
  if (display >= FKitColGrid->FixedRows() && display < FKitColGrid->RowCount()) FKitColGrid->SetRowEx(display);
}

bool TCustomKitGridDropDown::StepShownRows(int Step) {
  if (FUseItems || !FKitColGrid) return false;
  TKitColGrid* g = FKitColGrid;
  const int first = g->FixedRows();
  const int last = g->RowCount() - 1;
  if (last < first) return true;
  int from = first - 1;
  for (int r = first; FItemIndex >= 0 && r <= last; ++r)
    if (ItemOfRow(r) == FItemIndex) from = r;
  // No item, or one the narrowing hid: the first step goes to the first
  // shown row.
  const int to = from < first ? (Step < 0 ? first : std::min(first - 1 + Step, last))
                              : std::clamp(from + Step, first, last);
  const TComponentGuard alive(this);
  SetItemIndex(ItemOfRow(to));
  if (!alive || FKitColGrid != g) return true;
  g->SetRowEx(to);
  if (alive && FKitColGrid) FSelRow = FKitColGrid->Row();
  return true;
}

// Each step writes the item's text first: OnChange may free the drop-down
// (and its grid with it), and then nothing of it is touched.
void TCustomKitGridDropDown::SelectFirst() {
  if (StepShownRows(-(1 << 30))) return;
  if (GetItemCount() == 0) return;
  const TComponentGuard alive(this);
  SetItemIndex(0);
  if (!alive) return;
  if (FKitColGrid) FKitColGrid->SetRowEx(FKitColGrid->FixedRows());
  if (FKitColGrid) FSelRow = FKitColGrid->Row();
}

void TCustomKitGridDropDown::SelectLast() {
  if (StepShownRows(1 << 30)) return;
  if (GetItemCount() == 0) return;
  const TComponentGuard alive(this);
  SetItemIndex(GetItemCount() - 1);
  if (!alive) return;
  if (FKitColGrid) FKitColGrid->SetRowEx(FKitColGrid->RowCount() - 1);
  if (FKitColGrid) FSelRow = FKitColGrid->Row();
}

void TCustomKitGridDropDown::SelectNext() {
  if (StepShownRows(1)) return;
  if (GetItemCount() == 0) return;
  const TComponentGuard alive(this);
  if (FItemIndex < 0) {
    SetItemIndex(0);
    if (!alive) return;
    if (FKitColGrid) FKitColGrid->SetRowEx(FKitColGrid->FixedRows());
  } else if (FItemIndex + 1 < GetItemCount()) {
    SetItemIndex(FItemIndex + 1);
    if (!alive) return;
    if (FKitColGrid && !FUseItems && FKitColGrid->Row() + 1 < FKitColGrid->RowCount())
      FKitColGrid->SetRowEx(FKitColGrid->Row() + 1);
  }
  if (FKitColGrid) FSelRow = FKitColGrid->Row();
}

void TCustomKitGridDropDown::SelectPrevious() {
  if (StepShownRows(-1)) return;
  if (GetItemCount() == 0) return;
  const TComponentGuard alive(this);
  if (FItemIndex < 0) {
    SetItemIndex(0);
    if (!alive) return;
    if (FKitColGrid) FKitColGrid->SetRowEx(FKitColGrid->FixedRows());
  } else if (FItemIndex - 1 >= 0) {
    SetItemIndex(FItemIndex - 1);
    if (!alive) return;
    if (FKitColGrid && FKitColGrid->Row() > FKitColGrid->FixedRows()) FKitColGrid->SetRowEx(FKitColGrid->Row() - 1);
  }
  if (FKitColGrid) FSelRow = FKitColGrid->Row();
}

void TCustomKitGridDropDown::SelectPageDown() {
  if (StepShownRows(10)) return;
  const int n = GetItemCount();
  if (n == 0) return;
  const TComponentGuard alive(this);
  if (FItemIndex + 10 >= n) {
    SetItemIndex(n - 1);
    if (!alive) return;
    if (FKitColGrid) FKitColGrid->SetRowEx(FKitColGrid->RowCount() - 1);
  } else {
    SetItemIndex(FItemIndex + 10);
    if (!alive) return;
    if (FKitColGrid && !FUseItems) FKitColGrid->SetRowEx(FKitColGrid->Row() + 10);
  }
  if (FKitColGrid) FSelRow = FKitColGrid->Row();
}

void TCustomKitGridDropDown::SelectPageUp() {
  if (StepShownRows(-10)) return;
  if (GetItemCount() == 0) return;
  const TComponentGuard alive(this);
  if (FItemIndex - 10 < 0) {
    SetItemIndex(0);
    if (!alive) return;
    if (FKitColGrid) FKitColGrid->SetRowEx(FKitColGrid->FixedRows());
  } else {
    SetItemIndex(FItemIndex - 10);
    if (!alive) return;
    if (FKitColGrid && !FUseItems) FKitColGrid->SetRowEx(FKitColGrid->Row() - 10);
  }
  if (FKitColGrid) FSelRow = FKitColGrid->Row();
}

void TCustomKitGridDropDown::MouseWheelDown() { SelectNext(); }
void TCustomKitGridDropDown::MouseWheelUp() { SelectPrevious(); }

// --- the pop-up -----------------------------------------------------------------------

void TCustomKitGridDropDown::BuildPopup() {
  TKitCustomDropDown::BuildPopup();
  if (!Popup() || FKitColGrid) return;
  FKitColGrid = Create<TKitColGrid>(this);
  FKitColGrid->SetDropDown(this);
  FKitColGrid->SetParent(Popup());
  FKitColGrid->SetBounds(0, 0, FKitColGrid->Width(), 180);
  FKitColGrid->SetColor(DropDownColor());
  FKitColGrid->Navigation()->SetStartHomeEndKey(heFirstLastRow);
  FKitColGrid->Navigation()->SetHomeEndKey(heFirstLastRow);
  FKitColGrid->MouseActions()->SetNoAutoRangeScroll(true);
  FKitColGrid->OnSelectCell = [this](TObject* S, int C, int R, bool& Can) { GridSelectCell(S, C, R, Can); };
  SetControl(FKitColGrid);
}

void TCustomKitGridDropDown::DockContent() {
  if (FKitColGrid && Control() != FKitColGrid) SetControl(FKitColGrid);
  TKitCustomDropDown::DockContent();
}

void TCustomKitGridDropDown::LoadFromDropDown() {
  TKitColGrid* g = FKitColGrid;
  g->FColumns->Assign(FColumns.get());
  if (g->ColCount() < FColumns->Count()) g->SetColCount(FColumns->Count());
  if (FUseItems) g->SetRowCount(std::max(FItems->Count() + 1, 2));
  for (int c = 0; c < FColumns->Count() && c < g->ColCount(); ++c) g->SetColWidths(c, FColumns->Items(c)->Width());
  g->FLineColor = FLineColor;
  g->FFixedLineColor = FFixedLineColor;
  g->SetGridLineColor(FLineColor);
  g->SetGridFixedLineColor(FFixedLineColor);
  g->FHeaderColor = FHeaderColor;
  g->FHeaderColorTo = FHeaderColorTo;
  g->FHeaderHeight = FHeaderHeight;
  g->FHeaderFont->Assign(FHeaderFont.get());
  g->SetHoverRow(FHoverRow);
  g->SetHoverRowColor(FHoverRowColor);
  g->SetHoverRowColorTo(FHoverRowColorTo);
  g->SetImages(Images());
  double scale = GetFormDpiScale(this);
  if (scale <= 0) scale = 1.0;
  // Scaled lengths round a half to the even number (34.5 is 34).
  g->SetDefaultRowHeight(dropdowns::RoundEven(FDropDownRowHeight * scale));
  g->SetRowHeights(0, dropdowns::RoundEven(scale * FHeaderHeight));
  TGridOptions o = g->Options();
  auto set = [&o](TGridOption opt, bool on) { on ? o.Include(opt) : o.Exclude(opt); };
  set(goColSizing, FColumnSizing);
  set(goColMoving, FColumnMoving);
  set(goRowSizing, FRowSizing);
  set(goRowMoving, FRowMoving);
  g->SetOptions(o);
  if (FAutoSizeColumns) {
    if (FUseItems) {
      // The columns with AutoSize fit their texts (not their headers).
      TCanvas* canvas = g->Canvas();
      for (int c = 0; c < FColumns->Count() && c < g->ColCount(); ++c) {
        TDropDownColumn* col = FColumns->Items(c);
        if (!col->AutoSize()) continue;
        canvas->Font()->Assign(col->Font());
        int w = 0;
        for (int i = 0; i < FItems->Count(); ++i) {
          const TDropDownItem* item = FItems->Items(i);
          int iw = 0;
          if (item->ImageIndex() >= 0 && FGridImages) iw += FGridImages->Width() + 4;
          if (c < item->Text()->Count()) iw += canvas->TextWidth(item->Text()->Strings(c)) + 6;
          w = std::max(w, iw);
        }
        col->SetWidth(w);
        g->SetColWidths(c, w);
      }
    } else {
      g->AutoSizeColumns(true, 4);
    }
  }
  UpdateWordWrapRowHeights();
}

// With a word-wrapping column every data row is as high as its wrapped
// texts (and images) in those columns need, at least 24 pixels: the texts
// of the item the row shows (found through the row, so a sorted or
// narrowed grid gives each row its own item's height), or without items
// the texts the program put in the grid.
void TCustomKitGridDropDown::UpdateWordWrapRowHeights() {
  TKitColGrid* g = FKitColGrid;
  if (!g || g->Parent() != Popup()) return;
  std::vector<int> wrapped;
  for (int c = 0; c < FColumns->Count(); ++c)
    if (FColumns->Items(c)->Wordwrap()) wrapped.push_back(c);
  if (wrapped.empty()) return;
  TCanvas* canvas = g->Canvas();
  const int fixed = g->FixedRows();
  for (int i = 0; i + fixed < g->RowCount(); ++i) {
    const TDropDownItem* item = nullptr;
    if (FUseItems) {
      const int index = RowToItem(i + fixed);
      if (index < 0 || index >= FItems->Count()) continue;
      item = FItems->Items(index);
    }
    int height = 24;
    for (int c : wrapped) {
      if (item && item->ImageIndex() >= 0 && FGridImages) height = std::max(height, FGridImages->Height() + 6);
      if (item && c >= item->Text()->Count()) continue;
      if (!item && c >= g->ColCount()) continue;
      const QString text = item ? item->Text()->Strings(c) : g->Cells(c, i + fixed);
      canvas->Font()->Assign(FColumns->Items(c)->Font());
      RECT r{0, 0, FColumns->Items(c)->Width(), 500};
      DrawTextW(canvas->Handle(), reinterpret_cast<LPCWSTR>(text.utf16()), int(text.size()), &r,
                DT_CALCRECT | DT_WORDBREAK);
      height = std::max(height, int(r.bottom - r.top) + 6);
    }
    g->SetRowHeights(i + fixed, height);
  }
}

void TCustomKitGridDropDown::FillFromItems() {
  TKitColGrid* g = FKitColGrid;
  if (!g) return;
  // The grid asks the program of its cells as they are set (the
  // drop-down's OnGrid... questions): a handler may free the drop-down, its
  // grid or its form, which ends the filling there.
  const TComponentGuard alive(this), gridAlive(g);
  auto gone = [&] { return !alive || !gridAlive; };
  g->BeginUpdate();
  const int cols = FColumns->Count();
  if (cols > 0) g->SetColCount(cols);
  for (int c = 0; c < cols; ++c) {
    g->SetCells(c, 0, FColumns->Items(c)->Header());
    if (gone()) return;
    g->SetObjects(c, 0, nullptr);
    if (gone()) return;
  }
  const int n = FItems->Count();
  const int fixed = g->FixedRows();
  if (n > 0) g->SetRowCount(fixed + n);
  if (gone()) return;
  for (int i = 0; i < n && i < FItems->Count(); ++i) {
    const TDropDownItem* item = FItems->Items(i);
    const TStringList* t = item->Text();
    const int r = i + fixed;
    for (int c = 0; c < cols && c < FColumns->Count(); ++c) {
      g->SetCells(c, r, c < t->Count() ? t->Strings(c) : QString());
      if (gone()) return;
      if (FColumns->Items(c)->ColumnType() == ctImage && item->ImageIndex() >= 0)
        g->AddImageIdx(c, r, item->ImageIndex(), haLeft, vaCenter);
      if (gone()) return;
    }
    g->SetObjects(0, r, RowTag(i));
    if (gone()) return;
  }
  g->EndUpdate();
}

void TCustomKitGridDropDown::WireGridEvents() {
  TKitColGrid* g = FKitColGrid;
#define TF_WIRE(GridEvent, Name)                                            \
  g->GridEvent = [this](auto&&... a) {                                      \
    if (OnGrid##Name) return OnGrid##Name(std::forward<decltype(a)>(a)...); \
  };
  // Handlers that may show something of their own run with the pop-up's
  // deactivation blocked. The handler may free the pop-up's grid, which
  // holds this closure and its captured pointer, or the drop-down itself:
  // the drop-down is kept in a local and guarded.
#define TF_WIRE_BLOCKED(GridEvent, Name)                                    \
  g->GridEvent = [this](auto&&... a) {                                      \
    if (!OnGrid##Name) return;                                              \
    TCustomKitGridDropDown* const self = this;                              \
    const TComponentGuard alive(self);                                      \
    if (self->Popup()) self->Popup()->SetBlockActivate(true);               \
    try {                                                                   \
      self->OnGrid##Name(std::forward<decltype(a)>(a)...);                  \
    } catch (...) {                                                         \
      if (alive && self->Popup()) self->Popup()->SetBlockActivate(false);   \
      throw;                                                                \
    }                                                                       \
    if (alive && self->Popup()) self->Popup()->SetBlockActivate(false);     \
  };
  TF_WIRE_BLOCKED(OnAnchorClick, AnchorClick)
  TF_WIRE(OnAnchorEnter, AnchorEnter)
  TF_WIRE(OnAnchorExit, AnchorExit)
  TF_WIRE(OnAnchorHint, AnchorHint)
  TF_WIRE_BLOCKED(OnButtonClick, ButtonClick)
  TF_WIRE(OnColumnSize, ColumnSize)
  TF_WIRE(OnColumnSizing, ColumnSizing)
  TF_WIRE(OnEndColumnSize, EndColumnSize)
  TF_WIRE(OnRowSize, RowSize)
  TF_WIRE(OnRowSizing, RowSizing)
  TF_WIRE(OnEndRowSize, EndRowSize)
  TF_WIRE(OnRowMove, RowMove)
  TF_WIRE(OnRowMoving, RowMoving)
  TF_WIRE(OnRowMoved, RowMoved)
  TF_WIRE(OnColumnMove, ColumnMove)
  TF_WIRE(OnColumnMoving, ColumnMoving)
  TF_WIRE(OnColumnMoved, ColumnMoved)
  if (OnGridCustomCellDraw) TF_WIRE(OnCustomCellDraw, CustomCellDraw)
  if (OnGridCustomCellBkgDraw) TF_WIRE(OnCustomCellBkgDraw, CustomCellBkgDraw)
  TF_WIRE(OnCellBalloon, CellBalloon)
  TF_WIRE(OnGetCellGradient, GetCellGradient)
  TF_WIRE(OnGetEditorType, GetEditorType)
  TF_WIRE(OnGetEditorProp, GetEditorProp)
  TF_WIRE(OnCanEditCell, CanEditCell)
  TF_WIRE_BLOCKED(OnEllipsClick, EllipsClick)
  TF_WIRE(OnGetDisplText, GetDiplText)
  TF_WIRE(OnGetFormat, GetFormat)
  TF_WIRE(OnGridHint, Hint)
  TF_WIRE(OnOfficeHint, OfficeHint)
  TF_WIRE(OnMouseDown, MouseDown)
  TF_WIRE(OnMouseUp, MouseUp)
  TF_WIRE(OnRightClickCell, RightClickCell)
  TF_WIRE(OnScrollHint, ScrollHint)
  TF_WIRE(OnSearchEditChange, SearchEditChange)
  TF_WIRE(OnAutoAddRow, AutoAddRow)
  TF_WIRE(OnAutoInsertRow, InsertRow)
  TF_WIRE(OnAutoInsertCol, InsertCol)
  TF_WIRE(OnAutoDeleteRow, DeleteRow)
  TF_WIRE(OnCanAddRow, CanAddRow)
  TF_WIRE(OnCanInsertRow, CanInsertRow)
  TF_WIRE(OnCanDeleteRow, CanDeleteRow)
#undef TF_WIRE
#undef TF_WIRE_BLOCKED
  g->OnKeyUp = [this](TObject* S, Word& K, TShiftState Sh) {
    if (OnGridKeyUp) OnGridKeyUp(S, K, Sh);
  };
  // The top-left change is told with the drop-down as Sender.
  g->OnTopLeftChanged = [this](TObject*) {
    if (OnGridTopLeftChanged) OnGridTopLeftChanged(this);
  };
  // The column's alignment first, then the handler.
  g->OnGetAlignment = [this](TObject* S, int ARow, int ACol, TAlignment& HAlign, TVAlignment& VAlign) {
    if (ACol >= 0 && ACol < FColumns->Count()) HAlign = FColumns->Items(ACol)->Alignment();
    if (OnGridGetAlignment) OnGridGetAlignment(S, ARow, ACol, HAlign, VAlign);
  };
  // The column's colour and font (its height at the grid's scale) first.
  g->OnGetCellColor = [this](TObject* S, int ARow, int ACol, TGridDrawState AState, TBrush* ABrush, TFont* AFont) {
    if (ACol >= 0 && ACol < FColumns->Count() && ARow >= FixedRowsOfGrid()) {
      TDropDownColumn* col = FColumns->Items(ACol);
      ABrush->SetColor(col->Color());
      const TColor keep = AFont->Color();
      AFont->Assign(col->Font());
      double scale = GetFormDpiScale(this);
      if (scale > 0) AFont->SetHeight(dropdowns::RoundEven(col->Font()->Height() * scale));
      if (AState.Contains(gdSelected)) AFont->SetColor(keep);
    }
    if (OnGridGetCellColor) OnGridGetCellColor(S, ARow, ACol, AState, ABrush, AFont);
  };
  g->OnGetFloatFormat = [this](auto* S, int ACol, int ARow, bool& IsFloat, QString& FloatFormat) {
    FloatFormat.clear();
    if (OnGridGetFloatFormat) OnGridGetFloatFormat(S, ACol, ARow, IsFloat, FloatFormat);
  };
  // On the first move after each preparation the grid's balloons start again.
  g->OnMouseMove = [this](TObject* S, TShiftState Sh, int X, int Y) {
    if (!FBalloonInit && FKitColGrid && FKitColGrid->Balloon()->Enable()) {
      FKitColGrid->Balloon()->SetEnable(false);
      FKitColGrid->Balloon()->SetEnable(true);
    }
    FBalloonInit = true;
    if (OnGridMouseMove) OnGridMouseMove(S, Sh, X, Y);
  };
  g->OnCheckBoxClick = [this](auto&&... a) {
    if (OnGridCheckBoxClick) OnGridCheckBoxClick(std::forward<decltype(a)>(a)...);
  };
}

void TCustomKitGridDropDown::PreparePopup() {
  if (Popup()) Popup()->SetCancelOnDeActivate(false);
  TKitColGrid* g = FKitColGrid;
  if (g) {
    FInitializing = true;
    LoadFromDropDown();
    g->SetColor(DropDownColor());
    TSortSettings* sort = g->SortSettings();
    sort->SetShow(FSorting != gsNone);
    sort->SetIndexShow(FSorting == gsMultiColumn);
    FBalloonInit = false;
    // The end of a block of the grid's focus (a drag it started) lets the
    // pop-up react to its activation again.
    g->OnEndBlockFocus = [this](TObject*) {
      if (Popup()) Popup()->SetBlockActivate(false);
    };
    g->OnSelectCell = nullptr;
    g->OnSelect = [this](TObject* S) { GridSelect(S); };
    WireGridEvents();
    g->SearchFooter()->Assign(FSearchFooter.get());
    g->MouseActions()->Assign(FMouseActions.get());
    g->Navigation()->Assign(FNavigation.get());
    g->Bands()->Assign(FBands.get());
    g->ControlLook()->SetNoDisabledCheckRadioLook(true);
    g->ControlLook()->SetNoDisabledButtonLook(true);
    g->ControlLook()->SetCheckAlwaysActive(true);
    g->ControlLook()->SetRadioAlwaysActive(true);
    TGridOptions o = g->Options();
    o.Include(goThumbTracking);
    FRowSelect ? o.Include(goRowSelect) : o.Exclude(goRowSelect);
    FGridEditable ? o.Include(goEditing) : o.Exclude(goEditing);
    g->SetOptions(o);
    g->SetGridImages(FGridImages);
    g->OnCanSort = [this](TObject* S, int ACol, bool& DoSort) { SortStarting(S, ACol, DoSort); };
    g->OnClickSort = [this](TObject* S, int ACol) { SortDone(S, ACol); };
    g->OnSelectCell = [this](TObject* S, int C, int R, bool& Can) { GridSelectCell(S, C, R, Can); };
    g->SetComponentStyle(GetComponentStyle());
    g->SetSelectionColor(SelectionColor());
    g->SetSelectionColorTo(SelectionColorTo());
    g->SetSelectionTextColor(FSelectionTextColor);
    FInitializing = false;
  }
  const TComponentGuard alive(this);
  if (FUseItems) {
    TKitCustomDropDown::PreparePopup();
    if (!alive || FKitColGrid != g) return;
    if (g) {
      // Rows a filter or a narrow-down took out of view are brought back
      // before the refill (a refill over them would show items twice and
      // lose the hidden ones); a typed narrow-down is applied again after.
      const QString narrowed = FLookupMethod == lmNarrowDown ? FLookupEntry.trimmed() : QString();
      // The refill moves no choice: the grid's row follows the item after.
      FInitializing = true;
      if (g->NumHiddenRows() > 0 || g->IsNarrowDown()) g->RemoveAllFilters();
      g->SetRowCount(FItems->Count() + 1);
      g->SetFixedRows(1);
      FillFromItems();
      if (!alive || FKitColGrid != g) return;
      if (!narrowed.isEmpty()) g->NarrowDown(narrowed, FLookupColumn);
      const int row = ItemToRow(FItemIndex);
      if (FItemIndex >= 0 && FLookupIndex == -1 && row >= g->FixedRows() && row < g->RowCount()) {
        g->SetRowEx(row);
      } else if (FLookupIndex >= 0) {
        const int r = std::max(ItemToRow(FLookupIndex), g->FixedRows());
        if (r < g->RowCount()) g->SetRowEx(r);
      }
      // The row's selection asks the program's questions (OnGridCanEditCell
      // among them), which may free the drop-down or its grid.
      if (!alive) return;
      FInitializing = false;
      if (FKitColGrid != g) return;
    }
  } else if (g) {
    QString found;
    int index = -1;
    FInitializing = true;
    // Opened over a typed narrow-down entry (by its first character, or
    // after typing into the closed edit): the entry goes on, so a character
    // typed into the open grid narrows further from it, and the field shows
    // the row the narrowed grid selects.
    const bool typedEntry = FLookupMethod == lmNarrowDown && FStyle == dsDropDown && FLookupColumn >= 0 &&
                            !FLookupEntry.trimmed().isEmpty() && g->IsNarrowDown();
    if (typedEntry) {
      // The row's text runs OnChange, the row's move the grid's handlers:
      // either may free the drop-down or its grid.
      FInitializing = false;
      if (!ShowNarrowedRow()) return;
      FInitializing = true;
    } else {
      const bool isFound = FindLookupText(Text(), found, index);
      if (!alive) return;
      if (isFound) {
        GoToRealRow(index);
        FLookupEntry.clear();
      } else if (g->RowCount() > g->FixedRows()) {
        g->SetRowEx(g->FixedRows());
      }
      if (!alive) return;
    }
    FInitializing = false;
    if (FKitColGrid != g) return;
  }
  if (g && g->SortSettings()->Column() >= 0 && g->SortSettings()->Show()) {
    const int item = FUseItems ? RowToItem(g->Row()) : -1;
    g->QSort();
    if (!alive || FKitColGrid != g) return;
    if (FUseItems && item >= 0) {
      FInitializing = true;
      const int r = ItemToRow(item);
      if (r >= g->FixedRows()) g->SetRowEx(r);
      if (!alive) return;
      FInitializing = false;
      if (FKitColGrid != g) return;
    }
  }
  // Opened over a typed narrow-down entry (the grid made by this opening,
  // or typed while it was closed): the field shows the row the narrowed
  // grid selects, as it does while typing into the open grid.
  if (g && FUseItems && FLookupMethod == lmNarrowDown && FStyle == dsDropDown && FLookupColumn >= 0 &&
      !FLookupEntry.trimmed().isEmpty() && !ShowNarrowedRow())
    return;  // a handler freed the drop-down or its grid
  // The rows as they now stand (refilled, narrowed, sorted).
  if (g && FUseItems) UpdateWordWrapRowHeights();
  FOldItemIndex = FItemIndex;
  if (!FUseItems) {
    // The program fills its rows now (OnBeforeDropDown): rows a narrow-down
    // took out of view come back first (a refill over them would add rows
    // behind the hidden ones, items past the program's rows), and the
    // narrowing and the grid's row are put back after.
    const bool narrowed = g && g->IsNarrowDown();
    const QString condition = narrowed ? g->LastFilter() : QString();
    const int realRow = g ? g->RealRowIndex(g->Row()) : -1;
    // (Each move of the grid's row runs the program's handlers, which may
    // free the drop-down or its grid.)
    FInitializing = true;
    if (narrowed) g->RemoveAllFilters();
    if (!alive) return;
    FInitializing = false;
    if (FKitColGrid != g) return;
    TKitCustomDropDown::PreparePopup();
    if (!alive || !narrowed || FKitColGrid != g) return;
    FInitializing = true;
    if (!condition.isEmpty()) g->NarrowDown(condition, FLookupColumn);
    if (!alive) return;
    if (FKitColGrid == g) GoToRealRow(realRow);
    if (!alive) return;
    FInitializing = false;
  }
}

void TCustomKitGridDropDown::OpenPopup() {
  TNotifyEvent after = OnAfterDropDown;
  OnAfterDropDown = nullptr;
  // The opening's events may free the drop-down.
  const TComponentGuard alive(this);
  try {
    TKitCustomDropDown::OpenPopup();
  } catch (...) {
    if (alive) OnAfterDropDown = after;
    throw;
  }
  if (!alive) return;
  OnAfterDropDown = after;
  FTextAtOpening = Text();
  if (!DroppedDown() || !FKitColGrid) return;
  TKitColGrid* g = FKitColGrid;
  if (!FUseItems)
    while (FColumns->Count() < g->ColCount()) FColumns->Add();
  SizeColumnsToPopup();
  const int visible = g->VisibleRowCount();
  if (visible < g->RowCount() - g->FixedRows()) {
    // Scrolling fires OnGridTopLeftChanged, whose handler may free the
    // drop-down (and the grid with it) or its form.
    const int row = g->Row();
    if (row >= g->TopRow() + visible || row < g->TopRow()) {
      g->SetTopRow(row);
      if (!alive) return;
    }
    if (g->SearchFooter()->Visible() && row >= g->TopRow() + visible - 2) {
      g->SetTopRow(std::min(g->TopRow() + 2, g->RowCount() - 1));
      if (!alive) return;
    }
  }
  FSelRow = std::max(FSelRow, g->FixedRows());
  g->SetTabStop(true);
  if (g->CanFocus()) g->SetFocus();
  if (alive && OnAfterDropDown) OnAfterDropDown(this);
}

void TCustomKitGridDropDown::AdjustPopupHeight(int& Height) {
  int f = 0;
  if (DropDownHeader()->Visible()) f += DropDownHeader()->Height();
  if (DropDownFooter()->Visible()) f += DropDownFooter()->Height();
  if (FDropDownRowHeight <= 0) return;
  const int n = (Height - f - FHeaderHeight - 2) / FDropDownRowHeight;
  Height = f + FHeaderHeight + n * FDropDownRowHeight + 6;
}

void TCustomKitGridDropDown::MeasurePopup() {
  TKitCustomDropDown::MeasurePopup();
  if (!FDropDownAutoWidth || !FKitColGrid || !Popup()) return;
  FKitColGrid->SetAlign(alNone);
  FKitColGrid->SetWidth(FKitColGrid->GetTotalWidth());
  Popup()->SetWidth(FKitColGrid->Width() + 2 * DropDownBorderWidth());
  FKitColGrid->SetAlign(alClient);
}

void TCustomKitGridDropDown::PopupResized(TObject* Sender) {
  TKitCustomDropDown::PopupResized(Sender);
  SizeColumnsToPopup();
}

// The columns' widths scaled to the pop-up's width, the rounding error
// carried from column to column.
void TCustomKitGridDropDown::SizeColumnsToPopup() {
  if (!FKitColGrid || !Popup() || !DroppedDown()) return;
  TKitColGrid* g = FKitColGrid;
  g->SetScrollBars(ssVertical);
  const int cols = std::min(FColumns->Count(), g->ColCount());
  if (cols == 0) return;
  int total = 1;
  for (int c = 0; c < cols; ++c) total += FColumns->Items(c)->Width();
  int available = Popup()->Width();
  if (g->VisibleRowCount() < g->RowCount() - g->FixedRows()) available -= GetSystemMetrics(SM_CXVSCROLL);
  const double ratio = double(available) / total;
  double error = 0;
  for (int c = 0; c < cols; ++c) {
    const double w = ratio * FColumns->Items(c)->Width();
    error += w - std::nearbyint(w);
    int width = int(std::nearbyint(w));
    if (error > 1) {
      ++width;
      error -= 1;
    }
    g->SetColWidths(c, width);
  }
}

// --- choosing a row -------------------------------------------------------------------

void TCustomKitGridDropDown::GridSelectCell(TObject*, int ACol, int ARow, bool& CanSelect) {
  if (FInitializing || !FKitColGrid) return;
  // With row selection the grid selects its first column whatever was
  // clicked: the node cell is the one under the press.
  const int col = FKitColGrid->FPressCol >= 0 ? FKitColGrid->FPressCol : ACol;
  if (col == 0 && FKitColGrid->IsNode(ARow)) {
    FNodeCell = true;
    return;
  }
  FNodeCell = false;
  if (ARow != FSelRow && OnGridSelectCell) {
    // The program's handler may free the drop-down (and its grid with it)
    // or its form: the move is then refused and nothing of it is read.
    const TComponentGuard alive(this);
    OnGridSelectCell(this, ACol, ARow, CanSelect);
    if (!alive || !FKitColGrid) {
      CanSelect = false;
      return;
    }
  }
  if (!CanSelect) return;
  FKitColGrid->FNoRowTaken = false;
  FSelRow = ARow;
  if (FUseItems) {
    const int item = RowToItem(ARow);
    if (item >= 0) SetItemIndex(item);
  } else {
    if (FLookupColumn >= 0) SetText(FKitColGrid->Cells(FLookupColumn, ARow));
    FItemIndex = ItemOfRow(ARow);
  }
}

void TCustomKitGridDropDown::GridSelect(TObject*) {
  if (FNodeCell || !FKitColGrid) return;
  // The chosen row's text runs OnChange, the close OnDropUp: either may
  // free the drop-down.
  const TComponentGuard alive(this);
  // A row nobody chose (Enter on the table as it opened) selects nothing.
  const bool chosen = FKitColGrid->ConfirmSelection() && !FKitColGrid->FNoRowTaken;
  if (chosen) {
    if (FUseItems) {
      const int item = RowToItem(FKitColGrid->Row());
      if (item >= 0) SetItemIndex(item);
      if (!alive) return;
    } else if (IsDataRow(FKitColGrid->Row())) {
      FItemIndex = ItemOfRow(FKitColGrid->Row());
    }
  }
  if (!FGridEditable) ClosePopup(false);
  if (!alive) return;
  if (chosen) Select();
}

void TCustomKitGridDropDown::ClosePopup(bool Cancel) {
  // The item's text runs OnChange, which may free the drop-down.
  const TComponentGuard alive(this);
  const bool openedByTyping = FOpenedByTyping;
  FOpenedByTyping = false;
  if (Popup() && Popup()->Visible() && FKitColGrid) {
    if (Cancel && openedByTyping) {
      // The pop-up opened by itself at the first character typed: the
      // cancel gives back what was typed (the characters typed into the
      // open grid too) and the item that text names, if any.
      SetOpeningText(FNarrowTyped);
      FItemIndex = ItemNamedBy(FNarrowTyped);
    } else if (Cancel) {
      // The inherited close puts back the text of the opening and tells it
      // once; the item goes back with it. (Setting the item would first
      // write its text, or nothing for no item, and tell that as well.)
      FItemIndex = FOldItemIndex;
    } else {
      FSelRow = FKitColGrid->Row();
      if (FKitColGrid->ConfirmSelection() && !FKitColGrid->FNoRowTaken) {
        if (FUseItems) {
          const int item = RowToItem(FSelRow);
          if (item >= 0) SetItemIndex(item);
          if (!alive) return;
        } else if (IsDataRow(FSelRow)) {
          FItemIndex = ItemOfRow(FSelRow);
        }
      }
      FOldItemIndex = FItemIndex;
    }
    FKitColGrid->SetConfirmSelection(false);
    FKitColGrid->FNoRowTaken = false;
  }
  TKitCustomDropDown::ClosePopup(Cancel);
}

void TCustomKitGridDropDown::SortStarting(TObject*, int, bool&) { FTempItemIndex = FItemIndex; }

void TCustomKitGridDropDown::SortDone(TObject*, int ACol) {
  if (FKitColGrid && FTempItemIndex >= 0) {
    const int row =
        FUseItems ? ItemToRow(FTempItemIndex) : FKitColGrid->DisplRowIndex(FTempItemIndex + FKitColGrid->FixedRows());
    if (row >= FKitColGrid->FixedRows() && row < FKitColGrid->RowCount()) {
      // The move tells the program (the grid's row change), whose handler
      // may free the drop-down.
      const TComponentGuard alive(this);
      FInitializing = true;
      FKitColGrid->SetRowEx(row);
      if (!alive) return;
      FInitializing = false;
      FSelRow = row;
    }
  }
  if (OnGridClickSort) OnGridClickSort(FKitColGrid, ACol);
}

// --- typing -----------------------------------------------------------------------------

void TCustomKitGridDropDown::SelectText(int From) {
  const int len = int(Text().size());
  SetSelStart(len);
  SetSelLength(-std::clamp(len - From, 0, len));
}

// What the edit shows is what the narrowed grid selects, its first row:
// the typed part as typed and the rest of the row's lookup text selected
// when the row begins with what was typed; else (the row holds it further
// on) the row's whole lookup text, selected, so that typing over it starts
// again; with no row left, what was typed and no item. The entry stays
// what was typed either way, so a character typed into the open grid
// narrows further.
bool TCustomKitGridDropDown::ShowNarrowedRow() {
  TKitColGrid* g = FKitColGrid;
  g->FNoRowTaken = false;
  const int fixed = g->FixedRows();
  QString shown = FLookupEntry;
  int selectFrom = int(FLookupEntry.size());
  int item = -1;
  if (g->RowCount() > fixed) {
    const QString cell = g->Cells(FLookupColumn, fixed);
    if (const int covered = FoldedPrefixLength(cell, FLookupEntry, false); covered >= 0) {
      shown = FLookupEntry + cell.mid(covered);
    } else {
      shown = cell;
      selectFrom = 0;
    }
    item = FUseItems ? RowToItem(fixed) : g->RealRowIndex(fixed) - fixed;
    if (g->Row() != fixed) {
      // The move tells the program (the grid's row change), whose handler
      // may free the drop-down, or the grid (its sender).
      const TComponentGuard alive(this);
      FInitializing = true;
      g->SetRow(fixed);
      if (!alive) return false;
      FInitializing = false;
      if (FKitColGrid != g) return false;
    }
    FSelRow = fixed;
  }
  // The narrowing moved to the row: Enter takes it (and tells OnSelect),
  // as it takes a row the user moved to; with no row left there is none.
  g->SetConfirmSelection(item >= 0);
  // The shown text runs OnChange, which may free the drop-down.
  const TComponentGuard alive(this);
  FCompleting = true;
  if (Text() != shown) SetText(shown);
  if (!alive) return false;
  FCompleting = false;
  SelectText(selectFrom);
  FItemIndex = item;
  FNarrowShown = shown;
  FNarrowSelFrom = selectFrom;
  FNarrowTyped = FLookupEntry;
  return true;
}

// Sound behaviour: the narrow-down entry keeps what was typed, so each
// character narrows the rows further (the grid then tests only the rows
// still shown); starting again from the last character alone would show
// rows that do not match the text in the edit.
int TCustomKitGridDropDown::LookupKey(QChar Ch) {
  FLookupIndex = -1;
  if (FLookupMethod == lmNone) return -1;
  // The texts written run OnChange, which may free the drop-down (-1 then,
  // and nothing of it is touched).
  const TComponentGuard alive(this);
  if (Ch == QChar(8)) {
    if (FStyle == dsDropDown) {
      // The edit shows what is left of the typed entry, whether the key
      // came to the edit or to the open grid.
      FLookupEntry.chop(1);
      FNarrowTyped = FLookupEntry;
      FCompleting = true;
      if (Text() != FLookupEntry) SetText(FLookupEntry);
      if (!alive) return -1;
      FCompleting = false;
      SetSelStart(int(FLookupEntry.size()));
      SetSelLength(0);
    } else if (SelLength() > 0 && !FLookupEntry.isEmpty()) {
      QString t = Text();
      t.remove(SelStart(), SelLength());
      SetText(t);
      if (!alive) return -1;
      SetSelStart(int(t.size()));
      FLookupEntry.chop(1);
    } else {
      FLookupEntry.chop(1);
      SetText(FLookupEntry);
      if (!alive) return -1;
      SetSelStart(int(FLookupEntry.size()));
    }
    if (FLookupMethod == lmNarrowDown && FKitColGrid) {
      const QString e = FLookupEntry.trimmed();
      if (e.isEmpty()) FKitColGrid->RemoveAllFilters();
      else FKitColGrid->NarrowDown(e, FLookupColumn);
      UpdateWordWrapRowHeights();
      if (FStyle == dsDropDown && FLookupColumn >= 0) {
        if (!e.isEmpty()) {
          if (!ShowNarrowedRow()) return -1;
        } else {
          // Nothing typed: the item is the one the edit names, if any, and
          // the grid's row is no choice of the user's.
          if (FUseItems) {
            if (FLookupItems.size() != FItems->Count()) BuildLookupList();
            FItemIndex = IndexOfLookupText(FLookupItems, Text());
          }
          FKitColGrid->FNoRowTaken = FItemIndex < 0;
        }
      }
    }
    return -1;
  }
  if (Ch != QChar(9)) FLookupEntry += Ch;
  const QString e = FLookupEntry.trimmed();
  if (FLookupMethod == lmNarrowDown) {
    if (!FKitColGrid) return -1;
    // The program fills its rows before the first narrowing (its
    // OnBeforeDropDown may free the drop-down).
    FillBeforeFirstSearch();
    if (!alive) return -1;
    if (e.isEmpty()) {
      FKitColGrid->RemoveAllFilters();
      if (FStyle == dsDropDown && FLookupColumn >= 0) FKitColGrid->FNoRowTaken = Text().isEmpty();
    } else {
      FKitColGrid->SetFixedRowAlways(true);
      FKitColGrid->NarrowDown(e, FLookupColumn);
      if (FStyle == dsDropDown && FLookupColumn >= 0 && !ShowNarrowedRow()) return -1;
    }
    UpdateWordWrapRowHeights();
    return FKitColGrid->FixedRows();
  }
  QString found;
  int index = -1;
  // The item's text runs OnChange, the choice OnSelect: either may free
  // the drop-down (-1 then, and nothing of it is touched).
  auto take = [&](const QString& entry, bool selectRest) {
    if (FUseItems) FItemIndex = index;
    else if (FKitColGrid) FItemIndex = index - FKitColGrid->FixedRows();
    FLookupIndex = index;
    FSelRow = index;
    FCompleting = true;
    if (Text() != found) SetText(found);
    if (!alive) return;
    FCompleting = false;
    Select();
    if (!alive) return;
    // The rest after the item's characters the entry covers ("fi" covers
    // the one character "ﬁ" of "ﬁord").
    const int covered = FoldedPrefixLength(found, entry, FCaseSensitive);
    if (selectRest) SelectText(covered >= 0 ? covered : int(entry.size()));
  };
  const bool isFound = FindLookupText(e, found, index);
  if (!alive) return -1;
  if (isFound) {
    take(FLookupEntry, FStyle == dsDropDown);
    return alive ? index : -1;
  }
  if (FStyle == dsDropDown) return -1;
  const bool charFound = FindLookupText(QString(Ch), found, index);
  if (!alive) return -1;
  if (charFound) {
    FLookupEntry = QString(Ch);
    take(FLookupEntry, false);
    return alive ? index : -1;
  }
  FLookupEntry.clear();
  return -1;
}

void TCustomKitGridDropDown::WMCharGrid(TMessage& Message) {
  // A handler may free the drop-down: nothing of it runs on.
  const TComponentGuard alive(this);
  const QChar ch(ushort(Message.WParam));
  // A selection reaching the end is the completed rest (or everything).
  const bool tail = SelLength() > 0 && SelStart() + SelLength() >= Text().size();
  // The edit still shows what the last narrowing put there: the typed
  // entry goes on (a row shown whole and selected, "L" showing Berlin, is
  // no text the user typed).
  const bool asNarrowed = !FNarrowShown.isEmpty() && Text() == FNarrowShown && SelStart() == FNarrowSelFrom &&
                          SelStart() + SelLength() == Text().size();
  FNarrowShown.clear();
  Inherited<TKitCustomDropDown>(Message);
  if (!alive) return;
  // Return and Escape are the edit's keys, not lookups; nor is any other
  // control character but Backspace (Ctrl+A's, Ctrl+Backspace's): the
  // entry would take it, and narrow the rows to none.
  if (ch == QChar(13) || ch == QChar(27)) return;
  if ((ch.unicode() < 32 && ch != QChar(8)) || ch.unicode() == 127) return;
  // A read-only field takes no character: none looks a row up or takes
  // one away.
  if (ReadOnly()) return;
  if (!EditorEnabled() && FStyle != dsDropDownList) return;
  if (EditorEnabled() && FStyle == dsDropDown) {
    // What is looked up is what the edit shows before the caret, however
    // the text got there (cleared with Ctrl+A and Delete, a pick, typing
    // at any speed): never an entry remembered apart from it.
    const QString before = Text().left(std::clamp(SelStart(), 0, int(Text().size())));
    if (asNarrowed && (ch == QChar(8) || before.endsWith(ch))) {
      // The entry stays what was typed; LookupKey adds the character or
      // takes the last one away.
    } else if (ch == QChar(8)) {
      // The edit took away the completed rest: the lookup takes away the
      // typed character before it. It took away a character itself:
      // nothing more.
      FLookupEntry = tail ? before : before + ch;
    } else if (before.endsWith(ch)) {
      FLookupEntry = before.left(before.size() - 1);
    } else {
      // The edit refused the character.
      FLookupEntry = before;
      return;
    }
  }
  LookupKey(ch);
  if (!alive) return;
  if (FAutoShowDropDown && !ch.isNull() && !DroppedDown()) {
    // The narrowing has already shown its first row in the edit: that row
    // is the opening's text, but nobody chose it.
    const bool narrowed = FLookupMethod == lmNarrowDown && FStyle == dsDropDown && FLookupColumn >= 0;
    if (narrowed) FNarrowTyped = Text() == FNarrowShown ? FLookupEntry : Text();
    ShowDropDown();
    if (!alive) return;
    FOpenedByTyping = narrowed && DroppedDown();
  }
}

void TCustomKitGridDropDown::WMKeyDownGrid(TMessage& Message) {
  // A handler may free the drop-down: nothing of it runs on.
  const TComponentGuard alive(this);
  const Word key = Word(Message.WParam);
  // A key with Ctrl (Ctrl+A, a cut or a paste) is the user's own editing:
  // what the edit shows no longer stands for the narrow-down entry.
  if (GetKeyState(VK_CONTROL) < 0) FNarrowShown.clear();
  // Enter in the edit takes the row the typed text led to; with nothing
  // typed since the pop-up opened it takes none.
  if (key == VK_RETURN && FKitColGrid && DroppedDown() && Text() != FTextAtOpening)
    FKitColGrid->SetConfirmSelection(true);
  const bool wasOpen = DroppedDown();
  // Return while the grid edits a cell ends that editing (KeyDown takes
  // the key); the drop-down's own Return, which closes the pop-up, does
  // not follow.
  if (key == VK_RETURN && GridEditsCell() && GetKeyState(VK_SHIFT) >= 0) {
    DoKeyDown(Message);
    return;
  }
  Inherited<TKitCustomDropDown>(Message);
  if (!alive) return;
  // After Escape in the closed edit the item is the one whose lookup text
  // the edit shows (the edit's own Escape handling may stop the key before
  // KeyDown). Escape that cancels the open pop-up leaves the item as the
  // cancel put it back.
  if (key == VK_ESCAPE && !wasOpen && FLookupColumn >= 0 && FItems->Count() > 0) {
    if (FLookupItems.size() != FItems->Count()) BuildLookupList();
    FItemIndex = IndexOfLookupText(FLookupItems, Text());
  }
  if (!Enabled() || GetKeyState(VK_MENU) < 0) return;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  switch (key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_UP:
    case VK_DOWN: FLookupEntry.clear(); break;
    default: break;
  }
  switch (key) {
    case VK_PRIOR: SelectPageUp(); break;
    case VK_NEXT: SelectPageDown(); break;
    case VK_UP: SelectPrevious(); break;
    case VK_DOWN: SelectNext(); break;
    case VK_END:
      if (!shift && FStyle == dsDropDownList) SelectLast();
      break;
    case VK_HOME:
      if (!shift && FStyle == dsDropDownList) SelectFirst();
      break;
    default: break;
  }
}

void TCustomKitGridDropDown::DoEnter() {
  const TComponentGuard alive(this);
  TKitCustomDropDown::DoEnter();
  if (!alive) return;
  if (FLookupMethod == lmNarrowDown && FKitColGrid && !FKitColGrid->FilterActive()) FKitColGrid->RemoveAllFilters();
  FLookupEntry.clear();
}

void TCustomKitGridDropDown::ContentKeyPress(TObject*, QChar& Key) {
  const ushort k = Key.unicode();
  const bool alt = GetKeyState(VK_MENU) < 0;
  // A key press carries a character: "!" or "(" is a character to look up,
  // not the key code of a page or arrow key that shares its number.
  const bool navigation = k == 13 || k == 27;
  const bool editing = FKitColGrid && FKitColGrid->Options().Contains(goEditing);
  if ((navigation && !alt) || editing) {
    FLookupEntry.clear();
  } else if (FKitColGrid && Key == QChar(8)) {
    // What is left of the typed entry stays for the next character.
    const TComponentGuard alive(this);
    LookupKey(Key);
    if (!alive) return;
  } else if (FKitColGrid) {
    TKitColGrid* g = FKitColGrid;
    const TComponentGuard alive(this), gridAlive(g);
    const int found = LookupKey(Key);
    if (!alive || !gridAlive) return;
    int row = -1;
    if (found >= 0) {
      if (FLookupMethod == lmNarrowDown) row = found;
      else if (FUseItems) row = ItemToRow(found);
      else row = g->DisplRowIndex(found);
    }
    if (row < g->FixedRows() || row >= g->RowCount()) {
      // A letter that found no row chose none. Narrowing, it narrowed to
      // nothing: the entry stays what was typed (the field shows it), so
      // the next letter narrows from all of it, and Backspace brings the
      // rows back.
      if (FLookupMethod != lmNarrowDown) {
        FLookupEntry.clear();
        g->FConfirmSelection = g->FConfirmBeforeKey;
      }
    } else {
      // The scroll and the move tell the program (the grid's top-left and
      // selection events), whose handlers may free the drop-down with its
      // grid, or the grid: the key ends there.
      if (g->VisibleRowCount() < g->RowCount() - g->FixedRows()) {
        if (row < g->TopRow() || row >= g->TopRow() + g->VisibleRowCount()) g->SetTopRow(row);
        if (!alive) return;
        if (!gridAlive) {
          FLookupEntry.clear();
          return;
        }
      }
      FInitializing = true;
      g->SetRowEx(row);
      if (alive && gridAlive) g->SetCol(0);
      if (!alive) return;
      FInitializing = false;
      if (!gridAlive) return;
      FSelRow = row;
      g->Invalidate();
    }
  }
  if (OnGridKeyPress) OnGridKeyPress(this, Key);
}

void TCustomKitGridDropDown::ContentKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
  // Backspace in the open grid takes the last typed character through the
  // lookup (its character, ContentKeyPress): the edit does not take one
  // more on its own.
  const bool lookupBack = Key == VK_BACK && FLookupMethod != lmNone && FKitColGrid &&
                          !FKitColGrid->Options().Contains(goEditing);
  const bool stays =
      ((Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_HOME || Key == VK_UP || Key == VK_DOWN) &&
       !Shift.Contains(ssAlt)) ||
      lookupBack;
  const TComponentGuard alive(this);
  if (!stays) TKitCustomDropDown::ContentKeyDown(Sender, Key, Shift);
  if (alive && OnGridKeyDown) OnGridKeyDown(this, Key, Shift);
}

void TCustomKitGridDropDown::ContentKeyUp(TObject* Sender, Word& Key, TShiftState Shift) {
  const bool stays =
      (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_HOME || Key == VK_UP || Key == VK_DOWN) &&
      !Shift.Contains(ssAlt);
  const TComponentGuard alive(this);
  if (stays) FLookupEntry.clear();
  else TKitCustomDropDown::ContentKeyUp(Sender, Key, Shift);
  if (alive && OnGridKeyUp) OnGridKeyUp(this, Key, Shift);
}

// --- keys in the edit -----------------------------------------------------------------

void TCustomKitGridDropDown::KeyDown(Word& Key, TShiftState Shift) {
  TKitColGrid* g = FKitColGrid;
  // The cell stored, the item's text and the change told run the
  // program's handlers (OnChange may be told more than once), which may
  // free the drop-down and its grid: the key ends there.
  const TComponentGuard alive(this);
  if (GridEditsCell() && Key == VK_RETURN && !Shift.Contains(ssShift)) {
    // The editing ends with the row's item (the row of a sorted grid is
    // not the item's number); the lookup column's editor closes the pop-up
    // as accepted, any other only ends its editing.
    const bool lookupCell = g->Col() == FLookupColumn;
    Key = 0;
    g->HideInplaceEdit();
    if (!alive) return;
    if (FLookupColumn >= 0) SetText(g->Cells(FLookupColumn, g->Row()));
    if (!alive) return;
    FItemIndex = FUseItems ? RowToItem(g->Row()) : ItemOfRow(g->Row());
    if (lookupCell) HideDropDown(false);
    return;
  }
  if (FLookupColumn < 0 || FItems->Count() == 0) {
    TKitCustomDropDown::KeyDown(Key, Shift);
    return;
  }
  const Word pressed = Key;
  switch (Key) {
    case VK_BACK:
    case VK_ESCAPE:
    case VK_DELETE: workmode = false; break;
    case VK_RETURN: {
      if (ReadOnly()) break;
      if (FLookupItems.size() != FItems->Count()) BuildLookupList();
      if (const int i = IndexOfLookupText(FLookupItems, Text()); i >= 0) {
        const QString text = Text();
        const int index = FItemIndex;
        // A text the entry's own case changes tells its change itself; the
        // same text now naming its item is told once; the same text and
        // item are no change. The item goes first: the change its text
        // tells reads the item of that text.
        FItemIndex = i;
        SetText(FLookupItems[i]);
        if (alive && Text() == text && FItemIndex != index) Change();
        if (!alive) {
          Key = 0;
          return;
        }
      }
      if (ReturnIsTab()) {
        // As the key path delivers it, so that the form moves the focus on
        // (the edit without its editor posted its Tab already).
        if (EditorEnabled() && HandleAllocated() && Visible()) PostMessage(Handle(), CN_KEYDOWN, VK_TAB, 0);
        Key = 0;
        return;
      }
      break;
    }
    default: workmode = true; break;
  }
  if (pressed == VK_ESCAPE || (pressed >= 33 && pressed <= 40)) FLookupEntry.clear();
  TKitCustomDropDown::KeyDown(Key, Shift);
}

void TCustomKitGridDropDown::KeyPress(QChar& Key) {
  if (Key == QChar(13) && ReturnIsTab()) {
    Key = QChar(0);
    return;
  }
  TKitCustomDropDown::KeyPress(Key);
}

void TCustomKitGridDropDown::KeyUp(Word& Key, TShiftState Shift) {
  const Word pressed = Key;
  // OnKeyUp may free the drop-down.
  const TComponentGuard alive(this);
  if (!(pressed == VK_RETURN && ReturnIsTab())) TKitCustomDropDown::KeyUp(Key, Shift);
  if (!alive) return;
  TKitColGrid* g = FKitColGrid;
  if (GridEditsCell() && pressed == VK_RETURN && !Shift.Contains(ssShift)) {
    if (g->Col() == FLookupColumn) HideDropDown(false);
    else g->HideInplaceEdit();
  }
}

// Completion from the lookup list, always without regard to case; the
// completed text is written back (raising OnChange a second time) with the
// completed part selected. Without a match the text is cut at the caret.
void TCustomKitGridDropDown::Change() {
  FItemChange = false;
  const TComponentGuard alive(this);
  TKitCustomDropDown::Change();
  if (!alive) return;
  if (Designing() || !workmode || FCompleting || ProgramSetsText()) return;
  const QString text = Text();
  SetModifiedState(!text.isEmpty());
  // Narrowing down completes from the rows it shows (LookupKey), not from
  // the whole list: the edit shows what the list selects.
  if (FLookupMethod == lmNarrowDown) return;
  if (FLookupItems.size() != FItems->Count()) BuildLookupList();
  if (FLookupItems.isEmpty()) return;
  const int caret = std::clamp(SelStart(), 0, int(text.size()));
  const QString typed = text.left(caret);
  if (typed.isEmpty()) return;
  const int i = Index(false).FirstStartingWith(typed);
  if (i >= 0) {
    FItemIndex = i;
    FItemChange = true;
    // The item's own characters after those the typed text covers.
    const QString completed =
        typed + FLookupItems[i].mid(std::max(0, FoldedPrefixLength(FLookupItems[i], typed, false)));
    FCompleting = true;
    if (completed != text) SetText(completed);
    if (!alive) return;
    FCompleting = false;
    SelectText(int(typed.size()));
    return;
  }
  if (typed != text) {
    FCompleting = true;
    SetText(typed);
    if (!alive) return;
    FCompleting = false;
    SetSelStart(int(typed.size()));
  }
}

// --- styles ------------------------------------------------------------------------------

void TCustomKitGridDropDown::ApplySelectionColorStyle(TSelectionColorStyle Style) {
  dropdowncolumns::SelectionStyleLines(Style, FLineColor, FFixedLineColor);
  TKitCustomDropDown::ApplySelectionColorStyle(Style);
}

void TCustomKitGridDropDown::SetComponentStyle(TVDXStyle AStyle) {
  TKitCustomDropDown::SetComponentStyle(AStyle);
  if (const auto* row = dropdowncolumns::FindTableStyle(AStyle, dropdowncolumns::TTableStyleSet::Grid))
    dropdowncolumns::ApplyTableStyle(*this, *row);
}

// --- the published settings --------------------------------------------------------------

TF_PUBLISHED(TKitGridDropDown, TComponent) {
  using T = TKitGridDropDown;
  dropdowns::TPublishedExtras x;
  x.Text = false;  // the text is read after the items and ItemIndex (below)
  TPublished<T> p = dropdowns::PublishedDropDown<T>(x);
  dropdowns::PublishMemberSettings(p, true);
  p.Boolean("AutoShowDropDown", &T::AutoShowDropDown, &T::SetAutoShowDropDown)
      .Default(false)
      .Boolean("AutoSizeColumns", &T::AutoSizeColumns, &T::SetAutoSizeColumns)
      .Default(true)
      .Object("Bands", &T::Bands, &T::SetBands)
      .Boolean("CaseSensitive", &T::CaseSensitive, &T::SetCaseSensitive)
      .Default(false)
      .Boolean("ColumnMoving", &T::ColumnMoving, &T::SetColumnMoving)
      .Default(false)
      .Boolean("ColumnSizing", &T::ColumnSizing, &T::SetColumnSizing)
      .Default(false)
      .Boolean("RowMoving", &T::RowMoving, &T::SetRowMoving)
      .Default(false)
      .Boolean("RowSizing", &T::RowSizing, &T::SetRowSizing)
      .Default(false)
      .Object("Columns", &T::Columns, &T::SetColumns)
      .Boolean("DropDownAutoWidth", &T::DropDownAutoWidth, &T::SetDropDownAutoWidth)
      .Default(true)
      .Integer("DropDownRowHeight", &T::DropDownRowHeight, &T::SetDropDownRowHeight)
      .Default(22)
      .Color("FixedLineColor", &T::FixedLineColor, &T::SetFixedLineColor)
      .Default(0xD1BBA4)
      .Color("LineColor", &T::LineColor, &T::SetLineColor)
      .Default(0xF1EDEB)
      .Boolean("GridEditable", &T::GridEditable, &T::SetGridEditable)
      .Default(false)
      .Object("GridImages", &T::GridImages, &T::SetGridImages)
      .Color("HeaderColor", &T::HeaderColor, &T::SetHeaderColor)
      .Default(0xFFFFFF)
      .Color("HeaderColorTo", &T::HeaderColorTo, &T::SetHeaderColorTo)
      .Default(0x808080)
      .Integer("HeaderHeight", &T::HeaderHeight, &T::SetHeaderHeight)
      .Default(25)
      .Object("HeaderFont", &T::HeaderFont, &T::SetHeaderFont)
      .Boolean("HoverRow", &T::HoverRow, &T::SetHoverRow)
      .Default(false)
      .Color("HoverRowColor", &T::HoverRowColor, &T::SetHoverRowColor)
      .Default(clInfoBk)
      .Color("HoverRowColorTo", &T::HoverRowColorTo, &T::SetHoverRowColorTo)
      .Default(clNone)
      .Integer("LookupColumn", &T::LookupColumn, &T::SetLookupColumn)
      .Default(0)
      .Enum("LookupMethod", &T::LookupMethod, &T::SetLookupMethod)
      .Default(kitgriddropdown::lmLookup)
      .Object("MouseActions", &T::MouseActions, &T::SetMouseActions)
      .Object("Navigation", &T::Navigation, &T::SetNavigation)
      .Boolean("RowSelect", &T::RowSelect, &T::SetRowSelect)
      .Default(true)
      .Object("SearchFooter", &T::SearchFooter, &T::SetSearchFooter)
      .Color("SelectionTextColor", &T::SelectionTextColor, &T::SetSelectionTextColor)
      .Default(0)
      .Enum("Sorting", &T::Sorting, &T::SetSorting)
      .Default(kitgriddropdown::gsNone)
      .Enum("Style", &T::Style, &T::SetStyle)
      .Default(kitgriddropdown::dsDropDown)
      .Boolean("UseItems", &T::UseItems, &T::SetUseItems)
      .Default(true)
      // The items, then the chosen one (which gives the text), then the
      // text itself: a text that is no item's (or another spelling of
      // one) is read back as it was written.
      .Object("Items", &T::Items, &T::SetItems)
      .Integer("ItemIndex", &T::ItemIndex, &T::SetItemIndex)
      .Default(-1)
      .String("Text", &T::Text, [](T& d, const QString& v) { d.SetText(v); })
      .Event("OnSelect", &T::OnSelect)
      .Event("OnGridAnchorClick", &T::OnGridAnchorClick)
      .Event("OnGridAnchorEnter", &T::OnGridAnchorEnter)
      .Event("OnGridAnchorExit", &T::OnGridAnchorExit)
      .Event("OnGridAnchorHint", &T::OnGridAnchorHint)
      .Event("OnGridButtonClick", &T::OnGridButtonClick)
      .Event("OnGridCanSort", &T::OnGridCanSort)
      .Event("OnGridClickSort", &T::OnGridClickSort)
      .Event("OnGridCustomCompare", &T::OnGridCustomCompare)
      .Event("OnGridRawCompare", &T::OnGridRawCompare)
      .Event("OnGridColumnSize", &T::OnGridColumnSize)
      .Event("OnGridColumnSizing", &T::OnGridColumnSizing)
      .Event("OnGridEndColumnSize", &T::OnGridEndColumnSize)
      .Event("OnGridRowSize", &T::OnGridRowSize)
      .Event("OnGridRowSizing", &T::OnGridRowSizing)
      .Event("OnGridEndRowSize", &T::OnGridEndRowSize)
      .Event("OnGridRowMove", &T::OnGridRowMove)
      .Event("OnGridRowMoving", &T::OnGridRowMoving)
      .Event("OnGridRowMoved", &T::OnGridRowMoved)
      .Event("OnGridColumnMove", &T::OnGridColumnMove)
      .Event("OnGridColumnMoving", &T::OnGridColumnMoving)
      .Event("OnGridColumnMoved", &T::OnGridColumnMoved)
      .Event("OnGridCustomCellDraw", &T::OnGridCustomCellDraw)
      .Event("OnGridCustomCellBkgDraw", &T::OnGridCustomCellBkgDraw)
      .Event("OnGridCellBalloon", &T::OnGridCellBalloon)
      .Event("OnGridGetAlignment", &T::OnGridGetAlignment)
      .Event("OnGridGetCellColor", &T::OnGridGetCellColor)
      .Event("OnGridGetCellGradient", &T::OnGridGetCellGradient)
      .Event("OnGridGetFloatFormat", &T::OnGridGetFloatFormat)
      .Event("OnGridGetEditorType", &T::OnGridGetEditorType)
      .Event("OnGridGetEditorProp", &T::OnGridGetEditorProp)
      .Event("OnGridCanEditCell", &T::OnGridCanEditCell)
      .Event("OnGridEllipsClick", &T::OnGridEllipsClick)
      .Event("OnGridGetDiplText", &T::OnGridGetDiplText)
      .Event("OnGridGetFormat", &T::OnGridGetFormat)
      .Event("OnGridHint", &T::OnGridHint)
      .Event("OnGridOfficeHint", &T::OnGridOfficeHint)
      .Event("OnGridMouseMove", &T::OnGridMouseMove)
      .Event("OnGridMouseDown", &T::OnGridMouseDown)
      .Event("OnGridMouseUp", &T::OnGridMouseUp)
      .Event("OnGridKeyDown", &T::OnGridKeyDown)
      .Event("OnGridKeyUp", &T::OnGridKeyUp)
      .Event("OnGridKeyPress", &T::OnGridKeyPress)
      .Event("OnGridRightClickCell", &T::OnGridRightClickCell)
      .Event("OnGridScrollHint", &T::OnGridScrollHint)
      .Event("OnGridTopLeftChanged", &T::OnGridTopLeftChanged)
      .Event("OnGridSearchEditChange", &T::OnGridSearchEditChange)
      .Event("OnGridSpinClick", &T::OnGridSpinClick)
      .Event("OnGridAutoAddRow", &T::OnGridAutoAddRow)
      .Event("OnGridInsertRow", &T::OnGridInsertRow)
      .Event("OnGridInsertCol", &T::OnGridInsertCol)
      .Event("OnGridDeleteRow", &T::OnGridDeleteRow)
      .Event("OnGridCanAddRow", &T::OnGridCanAddRow)
      .Event("OnGridCanInsertRow", &T::OnGridCanInsertRow)
      .Event("OnGridCanDeleteRow", &T::OnGridCanDeleteRow)
      .Event("OnGridCheckBoxClick", &T::OnGridCheckBoxClick)
      .Event("OnGridSelectCell", &T::OnGridSelectCell);
  return p;
}
