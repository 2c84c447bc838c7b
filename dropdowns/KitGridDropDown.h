#pragma once
// TKitGridDropDown: a drop-down edit whose pop-up holds a whole
// TKitStringGrid. The rows come from the drop-down's own items (UseItems,
// the default; each filled row carries its item's index as the object of
// column 0, so sorting and filtering keep the link) or are filled into the
// grid by the program. One column, the lookup column, gives the edit its
// text. The user picks a row with the mouse or the keys, steps through the
// rows from the closed edit, and types: the text is completed from the
// lookup column (lmLookup) or the grid is narrowed down to the rows whose
// lookup cell holds what was typed (lmNarrowDown). The grid keeps its
// own sorting by header click, nodes, filters, search footer and bands, and
// its events are re-published as OnGrid... events.
//
// Sound behaviour where a plain port would go wrong:
// - typed lookups and completions search a sorted index of the lookup texts
//   (rebuilt when the lookup list is), so a keystroke costs a binary search
//   over 100,000 items, not a case-folding scan of every item;
// - a character typed into a sorted or filtered grid goes to the row that
//   holds the found item, not to the row with the item's number;
// - narrowing down, the edit shows the row the narrowed grid selects (its
//   first): the typed part as typed and the rest of the row's text
//   selected when the row begins with it, else the row's whole text,
//   selected; the item is that row's, so Enter takes what the field
//   showed. What was typed stays the narrow-down entry (each character
//   narrows further; the literal rule empties it and shows the row's text
//   with the part after the entry's length selected). With the entry
//   erased again (the field empty), the grid's current row is no choice:
//   Enter keeps the field empty until the user moves to a row or clicks
//   one;
// - the lookup list is emptied before it is rebuilt, and completion never
//   sets an ItemIndex at or past the item count;
// - the grid's events reach the OnGrid... events through forwarders that
//   each preparation wires to the grid (WireGridEvents), each raising the
//   event assigned at the moment it runs; they are not virtual operations
//   a descendant overrides (a descendant assigns the events instead);
// - a column's colour and font reach the data rows only, and a selected
//   cell keeps the selection's text colour: the fixed header row keeps the
//   grid's header look, and a column font colour never makes a selected
//   row unreadable on the selection colour;
// - without items ItemIndex names the program's row (its data row, the
//   real row less the fixed rows) whatever a narrow-down or a filter hides:
//   a row chosen in a narrowed grid keeps naming it once every row is back
//   (the literal rule mixes the real row of a lookup with the shown row of
//   a choice). The program's OnBeforeDropDown fills the grid before the
//   first narrowing too, not only before the first lookup;
// - a pop-up opened and closed without a choice leaves the value as it
//   was: the refill of the grid at the opening chooses no row, Alt+Up and
//   Alt+Down (and a shift key alone) pressed in the grid choose none, and a
//   cancelled pop-up sets ItemIndex again only when it moved (a text that
//   is no item stays). Escape looks the edit's text up among the items
//   only in the closed edit: the Escape that cancels the open pop-up does
//   not turn a text in another letter case into its item.

#include <memory>
#include <vector>

#include "dropdowns/DropDownColumns.h"
#include "dropdowns/KitDropDown.h"
#include "grid/model/KitGrid.h"
#include "platform/rtl/Collections.h"

class TCustomKitGridDropDown;

// The grid drop-down's grid and enumerations; its columns and items are the
// table drop-downs' own (DropDownColumns.h).
namespace kitgriddropdown {

using dropdowncolumns::ctImage;
using dropdowncolumns::ctText;
using dropdowncolumns::TColumnType;
using dropdowncolumns::TDropDownColumn;
using dropdowncolumns::TDropDownColumns;
using dropdowncolumns::TDropDownItem;
using dropdowncolumns::TDropDownItems;

enum TDropDownStyle { dsDropDown, dsDropDownList };
TF_ENUM_NAMES(TDropDownStyle, dsDropDown, dsDropDownList)
enum TGridSorting { gsNone, gsSingleColumn, gsMultiColumn };
TF_ENUM_NAMES(TGridSorting, gsNone, gsSingleColumn, gsMultiColumn)
enum TLookupMethod { lmLookup, lmNarrowDown, lmNone };
TF_ENUM_NAMES(TLookupMethod, lmLookup, lmNarrowDown, lmNone)

// The grid in the pop-up. Return and a left click on a data row (not on a
// check box) choose the row (Select); Alt+Up and Alt+Down go to the
// drop-down, which closes; Tab is not taken.
class TKitColGrid : public TKitStringGrid {
 public:
  TF_DECLARE_MESSAGES(TKitColGrid)
  explicit TKitColGrid(TComponent* AOwner);
  ~TKitColGrid() override;

  // The drop-down the grid serves; forgotten when it is freed.
  TCustomKitGridDropDown* KitDropDown() const { return FKitDropDown; }
  void SetDropDown(TCustomKitGridDropDown* Value);
  TDropDownColumns* Columns() const { return FColumns.get(); }
  TColor LineColor() const { return FLineColor; }
  void SetLineColor(TColor Value) { FLineColor = Value; }
  TColor FixedLineColor() const { return FFixedLineColor; }
  void SetFixedLineColor(TColor Value) { FFixedLineColor = Value; }
  TColor HeaderColor() const { return FHeaderColor; }
  void SetHeaderColor(TColor Value) { FHeaderColor = Value; }
  TColor HeaderColorTo() const { return FHeaderColorTo; }
  void SetHeaderColorTo(TColor Value) { FHeaderColorTo = Value; }
  int HeaderHeight() const { return FHeaderHeight; }
  void SetHeaderHeight(int Value) { FHeaderHeight = Value; }
  TFont* HeaderFont() const { return FHeaderFont.get(); }
  int GridLineWidthOwn() const { return FGridLineWidth; }
  // Stores the width; the grid's own line width becomes 0.
  void SetGridLineWidthOwn(int Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  // Set by a key or button press in the grid, cleared by a wheel turn and
  // by a close of the pop-up.
  bool ConfirmSelection() const { return FConfirmSelection; }
  // Cleared, it also forgets a row the wheel moved to.
  void SetConfirmSelection(bool Value) {
    FConfirmSelection = Value;
    if (!Value) FWheelMoved = false;
  }
  int OldRow() const { return FOldRow; }

  // The pop-up's width for the columns: 2 x border + every column's width,
  // plus a vertical scroll bar when not all data rows are visible.
  int GetTotalWidth();
  // Raises OnSelect.
  virtual void Select();

  TNotifyEvent OnSelect;

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void WndProc(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void WMGetDlgCodeCol(TMessage& Message);
  void WMKeyDownCol(TMessage& Message);

 private:
  friend class ::TCustomKitGridDropDown;
  TCustomKitGridDropDown* FKitDropDown = nullptr;
  std::unique_ptr<TDropDownColumns> FColumns;
  TColor FHeaderColor = 0xFFFFFF;
  TColor FHeaderColorTo = 0x808080;
  TColor FLineColor = 0x808080;
  TColor FFixedLineColor = 0x808080;
  int FHeaderHeight = 25;
  std::unique_ptr<TFont> FHeaderFont;
  int FGridLineWidth = 1;
  int FOldRow = -1;
  int FPressCol = -1;  // the column under a press while the press is handled
  bool FMouseWheelSelection = false;
  bool FConfirmSelection = false;
  // FConfirmSelection before the key being handled set it: a key that
  // moves to no row (a letter no row starts with) gives it back.
  bool FConfirmBeforeKey = false;
  // The wheel moved the row: Enter takes it.
  bool FWheelMoved = false;
  // Narrowing down, the typed entry was erased: the field is empty and the
  // grid's current row is no choice until the user moves to a row or
  // clicks one.
  bool FNoRowTaken = false;
  TCustomImageList* FImages = nullptr;
};

// The sorted index of the lookup texts: the first item (in item order)
// whose folded text starts with a folded prefix, in O(log n) per search.
class TLookupIndex {
 public:
  void Build(const QStringList& Texts, bool CaseSensitive);
  void Clear();
  bool Built() const { return FBuilt; }
  // The smallest item index whose text starts with Prefix (folded as the
  // index is, and ending on one of the text's own characters: "GROS" does
  // not start "Großmann"); -1 when none does or Prefix is empty.
  int FirstStartingWith(const QString& Prefix) const;

 private:
  bool FBuilt = false;
  bool FCaseSensitive = false;
  std::vector<QString> FTexts;  // the texts as given, by item
  std::vector<QString> FKeys;  // folded texts, sorted
  std::vector<int> FItem;      // the item of each key
  std::vector<int> FTree;      // minimum item over ranges of keys (segment tree)
  int FSize = 0;
};

}  // namespace kitgriddropdown

// A forwarded grid event: OnGrid<Name> has the type of the grid's event.
#define TF_GRID_DROPDOWN_EVENT(GridEvent, Name) decltype(TKitStringGrid::GridEvent) OnGrid##Name;

class TCustomKitGridDropDown : public TKitCustomDropDown, public dropdowncolumns::TDropDownItemsOwner {
 public:
  TF_DECLARE_MESSAGES(TCustomKitGridDropDown)
  using TColumnType = kitgriddropdown::TColumnType;
  using TDropDownStyle = kitgriddropdown::TDropDownStyle;
  using TGridSorting = kitgriddropdown::TGridSorting;
  using TLookupMethod = kitgriddropdown::TLookupMethod;
  using TDropDownColumns = kitgriddropdown::TDropDownColumns;
  using TDropDownItems = kitgriddropdown::TDropDownItems;
  using TKitColGrid = kitgriddropdown::TKitColGrid;

  explicit TCustomKitGridDropDown(TComponent* AOwner);
  ~TCustomKitGridDropDown() override;

  // --- settings
  bool AutoShowDropDown() const { return FAutoShowDropDown; }
  void SetAutoShowDropDown(bool Value) { FAutoShowDropDown = Value; }
  bool AutoSizeColumns() const { return FAutoSizeColumns; }
  void SetAutoSizeColumns(bool Value) { FAutoSizeColumns = Value; }
  TBands* Bands() const { return FBands.get(); }
  void SetBands(TBands* Value) { FBands->Assign(Value); }
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value);
  bool ColumnMoving() const { return FColumnMoving; }
  void SetColumnMoving(bool Value) { FColumnMoving = Value; }
  bool ColumnSizing() const { return FColumnSizing; }
  void SetColumnSizing(bool Value) { FColumnSizing = Value; }
  bool RowMoving() const { return FRowMoving; }
  void SetRowMoving(bool Value) { FRowMoving = Value; }
  bool RowSizing() const { return FRowSizing; }
  void SetRowSizing(bool Value) { FRowSizing = Value; }
  TDropDownColumns* Columns() const { return FColumns.get(); }
  void SetColumns(TDropDownColumns* Value) { FColumns->Assign(Value); }
  bool DropDownAutoWidth() const { return FDropDownAutoWidth; }
  void SetDropDownAutoWidth(bool Value) { FDropDownAutoWidth = Value; }
  int DropDownRowHeight() const { return FDropDownRowHeight; }
  void SetDropDownRowHeight(int Value) { FDropDownRowHeight = Value; }
  TColor FixedLineColor() const { return FFixedLineColor; }
  void SetFixedLineColor(TColor Value) { FFixedLineColor = Value; }
  TColor LineColor() const { return FLineColor; }
  void SetLineColor(TColor Value) { FLineColor = Value; }
  bool GridEditable() const { return FGridEditable; }
  void SetGridEditable(bool Value) { FGridEditable = Value; }
  TCustomImageList* GridImages() const { return FGridImages; }
  void SetGridImages(TCustomImageList* Value);
  TColor HeaderColor() const { return FHeaderColor; }
  void SetHeaderColor(TColor Value) { FHeaderColor = Value; }
  TColor HeaderColorTo() const { return FHeaderColorTo; }
  void SetHeaderColorTo(TColor Value) { FHeaderColorTo = Value; }
  int HeaderHeight() const { return FHeaderHeight; }
  void SetHeaderHeight(int Value) { FHeaderHeight = Value; }
  TFont* HeaderFont() const { return FHeaderFont.get(); }
  void SetHeaderFont(TFont* Value) { FHeaderFont->Assign(Value); }
  bool HoverRow() const { return FHoverRow; }
  void SetHoverRow(bool Value) { FHoverRow = Value; }
  TColor HoverRowColor() const { return FHoverRowColor; }
  void SetHoverRowColor(TColor Value) { FHoverRowColor = Value; }
  TColor HoverRowColorTo() const { return FHoverRowColorTo; }
  void SetHoverRowColorTo(TColor Value) { FHoverRowColorTo = Value; }
  TDropDownItems* Items() const { return FItems.get(); }
  void SetItems(TDropDownItems* Value);
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  // Items taken away under the chosen one (cleared, deleted, a shorter list
  // assigned) leave no ItemIndex past the list: it becomes -1 and the text
  // empties, as setting -1 does.
  void DropDownItemsChanged() override;
  int LookupColumn() const { return FLookupColumn; }
  void SetLookupColumn(int Value) { FLookupColumn = Value; }
  TLookupMethod LookupMethod() const { return FLookupMethod; }
  void SetLookupMethod(TLookupMethod Value) { FLookupMethod = Value; }
  TMouseActions* MouseActions() const { return FMouseActions.get(); }
  void SetMouseActions(TMouseActions* Value) { FMouseActions->Assign(Value); }
  TNavigation* Navigation() const { return FNavigation.get(); }
  void SetNavigation(TNavigation* Value) { FNavigation->Assign(Value); }
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool Value) { FRowSelect = Value; }
  TSearchFooter* SearchFooter() const { return FSearchFooter.get(); }
  void SetSearchFooter(TSearchFooter* Value) { FSearchFooter->Assign(Value); }
  TColor SelectionTextColor() const { return FSelectionTextColor; }
  void SetSelectionTextColor(TColor Value) { FSelectionTextColor = Value; }
  TGridSorting Sorting() const { return FSorting; }
  void SetSorting(TGridSorting Value) { FSorting = Value; }
  TDropDownStyle Style() const { return FStyle; }
  void SetStyle(TDropDownStyle Value);
  bool UseItems() const { return FUseItems; }
  void SetUseItems(bool Value) { FUseItems = Value; }

  // --- rows and items
  // The items with UseItems, else the grid's data rows (0 without a grid).
  int GetItemCount() const;
  int GetRowCount() const { return FItems->Count(); }
  // The grid (nullptr before the pop-up exists).
  TKitColGrid* GetGrid() const { return FKitColGrid; }
  // The item a grid row carries (the row itself without a grid or beyond it).
  int RowToItem(int Row) const;
  // The first data row carrying Item; ItemIndex when none does.
  int ItemToRow(int Item) const;
  void BeginUpdate() {}
  void EndUpdate() { BuildLookupList(); }
  void BuildLookupList();
  const QStringList& LookupItems() const { return FLookupItems; }
  // The first item (UseItems) or data row whose lookup text starts with Text
  // (case-folded unless CaseSensitive); its text as stored and its item
  // index or real grid row. False, empty and -1 when nothing matches.
  bool FindLookupText(const QString& Text, QString& FoundText, int& Index);
  // The text typed for a lookup so far.
  const QString& LookupEntry() const { return FLookupEntry; }
  int SelRow() const { return FSelRow; }

  void SelectFirst();
  void SelectLast();
  void SelectNext();
  void SelectPrevious();
  void SelectPageDown();
  void SelectPageUp();

  void SetComponentStyle(TVDXStyle AStyle) override;
  void ApplySelectionColorStyle(TSelectionColorStyle Style) override;
  void OpenPopup() override;
  void ClosePopup(bool Cancel) override;
  void Loaded() override;
  // In the designer the stored style goes back to custom after the edit
  // took the form styler's colours.
  void CreateWnd() override;
  void Assign(TPersistent* Source) override;

  TNotifyEvent OnSelect;
  std::function<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)> OnGridSelectCell;
  decltype(TKitStringGrid::OnCheckBoxClick) OnGridCheckBoxClick;
  // The grid's events, raised with the grid's arguments (Sender = the grid
  // unless said otherwise).
  TF_GRID_DROPDOWN_EVENT(OnAnchorClick, AnchorClick)
  TF_GRID_DROPDOWN_EVENT(OnAnchorEnter, AnchorEnter)
  TF_GRID_DROPDOWN_EVENT(OnAnchorExit, AnchorExit)
  TF_GRID_DROPDOWN_EVENT(OnAnchorHint, AnchorHint)
  TF_GRID_DROPDOWN_EVENT(OnButtonClick, ButtonClick)
  TF_GRID_DROPDOWN_EVENT(OnCanSort, CanSort)
  TF_GRID_DROPDOWN_EVENT(OnClickSort, ClickSort)
  TF_GRID_DROPDOWN_EVENT(OnCustomCompare, CustomCompare)
  TF_GRID_DROPDOWN_EVENT(OnRawCompare, RawCompare)
  TF_GRID_DROPDOWN_EVENT(OnColumnSize, ColumnSize)
  TF_GRID_DROPDOWN_EVENT(OnColumnSizing, ColumnSizing)
  TF_GRID_DROPDOWN_EVENT(OnEndColumnSize, EndColumnSize)
  TF_GRID_DROPDOWN_EVENT(OnRowSize, RowSize)
  TF_GRID_DROPDOWN_EVENT(OnRowSizing, RowSizing)
  TF_GRID_DROPDOWN_EVENT(OnEndRowSize, EndRowSize)
  TF_GRID_DROPDOWN_EVENT(OnRowMove, RowMove)
  TF_GRID_DROPDOWN_EVENT(OnRowMoving, RowMoving)
  TF_GRID_DROPDOWN_EVENT(OnRowMoved, RowMoved)
  TF_GRID_DROPDOWN_EVENT(OnColumnMove, ColumnMove)
  TF_GRID_DROPDOWN_EVENT(OnColumnMoving, ColumnMoving)
  TF_GRID_DROPDOWN_EVENT(OnColumnMoved, ColumnMoved)
  TF_GRID_DROPDOWN_EVENT(OnCustomCellDraw, CustomCellDraw)
  TF_GRID_DROPDOWN_EVENT(OnCustomCellBkgDraw, CustomCellBkgDraw)
  TF_GRID_DROPDOWN_EVENT(OnCellBalloon, CellBalloon)
  TF_GRID_DROPDOWN_EVENT(OnGetAlignment, GetAlignment)
  TF_GRID_DROPDOWN_EVENT(OnGetCellColor, GetCellColor)
  TF_GRID_DROPDOWN_EVENT(OnGetCellGradient, GetCellGradient)
  TF_GRID_DROPDOWN_EVENT(OnGetFloatFormat, GetFloatFormat)
  TF_GRID_DROPDOWN_EVENT(OnGetEditorType, GetEditorType)
  TF_GRID_DROPDOWN_EVENT(OnGetEditorProp, GetEditorProp)
  TF_GRID_DROPDOWN_EVENT(OnCanEditCell, CanEditCell)
  TF_GRID_DROPDOWN_EVENT(OnEllipsClick, EllipsClick)
  TF_GRID_DROPDOWN_EVENT(OnGetDisplText, GetDiplText)
  TF_GRID_DROPDOWN_EVENT(OnGetFormat, GetFormat)
  TF_GRID_DROPDOWN_EVENT(OnGridHint, Hint)
  TF_GRID_DROPDOWN_EVENT(OnOfficeHint, OfficeHint)
  TF_GRID_DROPDOWN_EVENT(OnMouseMove, MouseMove)
  TF_GRID_DROPDOWN_EVENT(OnMouseDown, MouseDown)
  TF_GRID_DROPDOWN_EVENT(OnMouseUp, MouseUp)
  TF_GRID_DROPDOWN_EVENT(OnKeyDown, KeyDown)
  TF_GRID_DROPDOWN_EVENT(OnKeyUp, KeyUp)
  TF_GRID_DROPDOWN_EVENT(OnKeyPress, KeyPress)
  TF_GRID_DROPDOWN_EVENT(OnRightClickCell, RightClickCell)
  TF_GRID_DROPDOWN_EVENT(OnScrollHint, ScrollHint)
  TF_GRID_DROPDOWN_EVENT(OnTopLeftChanged, TopLeftChanged)
  TF_GRID_DROPDOWN_EVENT(OnSearchEditChange, SearchEditChange)
  std::function<void(TObject* Sender, int ACol, int ARow, int ABtn)> OnGridSpinClick;
  TF_GRID_DROPDOWN_EVENT(OnAutoAddRow, AutoAddRow)
  TF_GRID_DROPDOWN_EVENT(OnAutoInsertRow, InsertRow)
  TF_GRID_DROPDOWN_EVENT(OnAutoInsertCol, InsertCol)
  TF_GRID_DROPDOWN_EVENT(OnAutoDeleteRow, DeleteRow)
  TF_GRID_DROPDOWN_EVENT(OnCanAddRow, CanAddRow)
  TF_GRID_DROPDOWN_EVENT(OnCanInsertRow, CanInsertRow)
  TF_GRID_DROPDOWN_EVENT(OnCanDeleteRow, CanDeleteRow)

  // The grid's Select (Return, a click on a data row).
  void GridSelect(TObject* Sender);
  // The grid's cell selection.
  void GridSelectCell(TObject* Sender, int ACol, int ARow, bool& CanSelect);

 protected:
  int GetVersionNr() const override { return 0x06020203; }
  virtual void Select();
  virtual std::unique_ptr<TDropDownItems> CreateItems(TPersistent* AOwner);
  void BuildPopup() override;
  void PreparePopup() override;
  void AdjustPopupHeight(int& Height) override;
  void DockContent() override;
  void MeasurePopup() override;
  void PopupResized(TObject* Sender) override;
  void ContentKeyDown(TObject* Sender, Word& Key, TShiftState Shift) override;
  void ContentKeyUp(TObject* Sender, Word& Key, TShiftState Shift) override;
  void ContentKeyPress(TObject* Sender, QChar& Key) override;
  void MouseWheelDown() override;
  void MouseWheelUp() override;
  void DoEnter() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void Change() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void WMKeyDownGrid(TMessage& Message);
  void WMCharGrid(TMessage& Message);

  // The typed character's lookup; the item found (UseItems) or the grid row,
  // -1 for none.
  int LookupKey(QChar Ch);
  void LoadFromDropDown();
  void FillFromItems();
  void UpdateWordWrapRowHeights();
  void SizeColumnsToPopup();
  void SortStarting(TObject* Sender, int ACol, bool& DoSort);
  void SortDone(TObject* Sender, int ACol);

 private:
  bool Designing() const;
  void WireGridEvents();
  // Puts the grid's current row on a real row index.
  void GoToRealRow(int RealRow);
  // Without items the closed edit's steps go over the rows the grid shows
  // (a narrow-down or a filter hides the others): Step shown rows on from
  // the item's row (from before the first row with no item shown), kept
  // within the first and last shown row; false when the grid shows rows
  // of its own items (the steps count items then).
  bool StepShownRows(int Step);
  int FixedRowsOfGrid() const;
  bool HasGrid() const { return FKitColGrid != nullptr; }
  // The editable grid has a cell's in-place editor open.
  bool GridEditsCell() const {
    return FKitColGrid && FKitColGrid->Options().Contains(goEditing) && FKitColGrid->EditMode();
  }
  // Selects from the text's end back to From: the caret stays at From,
  // after what was typed.
  void SelectText(int From);
  // Narrowing down as the edit types: the edit shows the row the narrowed
  // grid selects, its first (see the .cpp), and the item is that row's.
  // False when a handler freed the drop-down (or the grid, its row moved) on the way.
  bool ShowNarrowedRow();
  // Without items: OnBeforeDropDown once, before the first lookup or
  // narrowing, so that the program fills its rows first.
  void FillBeforeFirstSearch();
  // Without items: the item (the program's data row) of a shown row.
  int ItemOfRow(int DisplayRow) const;
  bool IsDataRow(int DisplayRow) const;
  // The item (without items: the program's row) whose lookup text is Text
  // without regard to case; -1 when none is.
  int ItemNamedBy(const QString& Text);
  // The lookup index of the items, built on first use.
  const kitgriddropdown::TLookupIndex& Index(bool CaseSensitive);
  // Objects the rows carry (item i's is FRowTags[i]).
  TObject* RowTag(int Item);
  int TagItem(TObject* Tag) const;

  std::unique_ptr<TFont> FHeaderFont;
  std::unique_ptr<TDropDownColumns> FColumns;
  std::unique_ptr<TDropDownItems> FItems;
  std::unique_ptr<TBands> FBands;
  std::unique_ptr<TNavigation> FNavigation;
  std::unique_ptr<TMouseActions> FMouseActions;
  std::unique_ptr<TSearchFooter> FSearchFooter;
  std::vector<std::unique_ptr<TObject>> FRowTags;
  mutable std::vector<int> FRowOfItem;  // the grid row of each item, checked on use
  kitgriddropdown::TLookupIndex FFoldedIndex;
  kitgriddropdown::TLookupIndex FExactIndex;
  TKitColGrid* FKitColGrid = nullptr;
  TCustomImageList* FGridImages = nullptr;
  QStringList FLookupItems;
  QString FLookupEntry;
  // What the last narrowing put into the edit (its text and where the
  // selected rest starts): while the edit stays so, a typed character goes
  // on from the entry, not from what the edit shows before the caret.
  QString FNarrowShown;
  int FNarrowSelFrom = -1;
  // What the person typed of the narrow-down entry, as the edit last showed
  // it typed (the entry itself empties when a character finds no row), and
  // whether the pop-up open now was opened by typing: cancelling such a
  // pop-up gives back the typed text, not the row its first character
  // showed as it opened.
  QString FNarrowTyped;
  bool FOpenedByTyping = false;
  int FLookupIndex = -1;
  int FItemIndex = -1;
  int FOldItemIndex = -1;
  // The edit's text as the pop-up opened: Enter takes the row the table
  // shows only once the person has typed since (or chose a row).
  QString FTextAtOpening;
  int FTempItemIndex = -1;
  int FSelRow = 0;
  int FLookupColumn = 0;
  int FDropDownRowHeight = 22;
  int FHeaderHeight = 25;
  bool FInitializing = false;
  bool FFirstDropDown = false;
  bool FBalloonInit = false;
  bool FNodeCell = false;
  bool workmode = false;
  bool FItemChange = false;
  bool FCompleting = false;
  bool FAutoShowDropDown = false;
  bool FAutoSizeColumns = true;
  bool FCaseSensitive = false;
  bool FColumnMoving = false;
  bool FColumnSizing = false;
  bool FRowMoving = false;
  bool FRowSizing = false;
  bool FDropDownAutoWidth = true;
  bool FGridEditable = false;
  bool FHoverRow = false;
  bool FRowSelect = true;
  bool FUseItems = true;
  TColor FFixedLineColor = 0xD1BBA4;
  TColor FLineColor = 0xF1EDEB;
  TColor FHeaderColor = 0xFFFFFF;
  TColor FHeaderColorTo = 0x808080;
  TColor FHoverRowColor = clInfoBk;
  TColor FHoverRowColorTo = clNone;
  TColor FSelectionTextColor = 0;
  TGridSorting FSorting = kitgriddropdown::gsNone;
  TDropDownStyle FStyle = kitgriddropdown::dsDropDown;
  TLookupMethod FLookupMethod = kitgriddropdown::lmLookup;
};

class TKitGridDropDown : public TCustomKitGridDropDown {
 public:
  TF_DECLARE_PUBLISHED(TKitGridDropDown)
  using TCustomKitGridDropDown::TCustomKitGridDropDown;
};
