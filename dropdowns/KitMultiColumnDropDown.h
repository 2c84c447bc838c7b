#pragma once
// TKitMultiColumnDropDown: a drop-down edit whose pop-up lists items as rows
// of a small table with a header row. Each item holds one text per column
// and an image index; the lookup column supplies the text the edit shows.
// The user picks a row in the pop-up with the mouse or keys, steps through
// the items with the arrow and page keys in the closed edit, or types: the
// edit completes the typed text from the lookup column.
//
// The unit's item collection and its table live in the namespace
// KitMultiColumnDropDown; the columns and the items' image and texts are
// those of the grid drop-down (DropDownColumns.h), its items add a tag.
//
// Geometry:
// - the pop-up is as wide as the table (DropDownAutoWidth) and, when it is
//   not sizeable, its height is snapped to whole rows: header bar + footer
//   bar + HeaderHeight + n x DropDownRowHeight + 2;
// - with ColumnSizeWithDropDown the drawn column widths are the columns'
//   Width scaled to the pop-up's width, the rounding error carried from
//   column to column (the Width properties stay as they are).
//
// Matching: the lookup column's texts are compared by their upper-case form
// unless CaseSensitive (accented letters fold with their case: "é" matches
// "É", not "e").
//
// Sound behaviour where a plain port would go wrong:
// - completion writes the whole rest of the matching text, however long
//   (no cut at 255 characters);
// - after Delete or Escape (as after Backspace) the key's release does not
//   complete again: what the user removed stays removed until another key;
// - the lookup list is emptied before it is rebuilt (also when there are no
//   items left), and completion never sets an ItemIndex at or past the
//   item count: a list left from items that are gone completes nothing;
// - a pop-up opened and closed without a choice leaves the value as it
//   was: Alt+Up and Alt+Down (and a shift key alone) pressed in the table
//   choose no row, each opening starts with no row chosen, and Escape sets
//   ItemIndex again only when it moved (a text that is no item stays).
//
// Not built: DoubleBuffered on the table (the platform's widgets paint
// buffered already, so the setting would change nothing on screen).

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "dropdowns/DropDownColumns.h"
#include "dropdowns/KitDropDown.h"
#include "platform/rtl/Collections.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/ImgList.h"

class TKitMultiColumnDropDown;

namespace KitMultiColumnDropDown {

using dropdowncolumns::ctImage;
using dropdowncolumns::ctText;
using dropdowncolumns::TColumnType;
using dropdowncolumns::TDropDownColumn;
using dropdowncolumns::TDropDownColumns;

// One row of the pop-up: a text per column, an image and a tag.
class TDropDownItem : public dropdowncolumns::TDropDownItem {
 public:
  TF_DECLARE_PUBLISHED(TDropDownItem)
  explicit TDropDownItem(TCollection* Collection);
  // From another item copies the image index, the texts and the tag; from
  // anything else nothing.
  void Assign(TPersistent* Source) override;

  int Tag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }

 private:
  int FTag = 0;
};

class TDropDownItems : public dropdowncolumns::TDropDownItems {
 public:
  TF_DECLARE_PUBLISHED(TDropDownItems)
  explicit TDropDownItems(TPersistent* AOwner);
  TDropDownItem* Add() { return static_cast<TDropDownItem*>(TCollection::Add()); }
  TDropDownItem* Insert(int Index) { return static_cast<TDropDownItem*>(TCollection::Insert(Index)); }
  TDropDownItem* Items(int Index) const { return static_cast<TDropDownItem*>(TCollection::Items(Index)); }
};

using TColGridGetCellTextEvent = std::function<void(TObject* Sender, int Column, int Row, QString& Text)>;
using TColGridDrawCellEvent =
    std::function<void(TObject* Sender, int Column, int Row, TCanvas* ACanvas, const TRect& ARect)>;
using TColGridGetCellPropEvent =
    std::function<void(TObject* Sender, int Column, int Row, TFont* Font, TColor& AColor, TColor& AColorTo)>;

// The pop-up's table: one header row, row selection, its own cell painting
// and grid lines (the framework grid draws none: its line width is 0 and
// GridLineWidth here is the width of the lines this table draws).
class TKitColGrid : public TStringGrid {
 public:
  TF_DECLARE_MESSAGES(TKitColGrid)
  explicit TKitColGrid(TComponent* AOwner);
  ~TKitColGrid() override;

  TDropDownColumns* Columns() const { return FColumns.get(); }
  void SetColumns(TDropDownColumns* Value) { FColumns->Assign(Value); }
  TColor LineColor() const { return FLineColor; }
  void SetLineColor(TColor Value) {
    FLineColor = Value;
    Invalidate();
  }
  TColor FixedLineColor() const { return FFixedLineColor; }
  void SetFixedLineColor(TColor Value) {
    FFixedLineColor = Value;
    Invalidate();
  }
  TColor HeaderColor() const { return FHeaderColor; }
  void SetHeaderColor(TColor Value) {
    FHeaderColor = Value;
    Invalidate();
  }
  TColor HeaderColorTo() const { return FHeaderColorTo; }
  void SetHeaderColorTo(TColor Value) {
    FHeaderColorTo = Value;
    Invalidate();
  }
  int HeaderHeight() const { return FHeaderHeight; }
  void SetHeaderHeight(int Value);
  TFont* HeaderFont() const { return FHeaderFont.get(); }
  void SetHeaderFont(TFont* Value) { FHeaderFont->Assign(Value); }
  // The width of the lines the table draws (the framework grid's own line
  // width stays 0).
  int GridLineWidth() const { return FGridLineWidth; }
  void SetGridLineWidth(int Value) {
    FGridLineWidth = std::max(Value, 0);
    Invalidate();
  }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  bool HoverSelect() const { return FHoverSelect; }
  void SetHoverSelect(bool Value) { FHoverSelect = Value; }

  // The owner drop-down (nullptr for a table on its own).
  // The drop-down the table serves; forgotten when it is freed.
  TKitMultiColumnDropDown* KitDropDown() const { return FKitDropDown; }
  void SetDropDown(TKitMultiColumnDropDown* Value);
  // Loads columns, rows, sizes, colours and fonts from the drop-down.
  void LoadFromDropDown(TKitMultiColumnDropDown* Owner);
  // The cell's rectangle at its full width and height (a partly shown cell
  // too); empty for a negative column or row.
  TRect GetCellRect(int ACol, int ARow) const;
  // Fits every AutoSize column to its header and texts (only in the pop-up).
  void SizeAutoColumns();
  void AutoSizeColumn(int ACol);
  // Grows the data rows to their wrapped texts (only in the pop-up and when
  // a column wraps).
  void UpdateWordWrapRowHeights();
  // All column widths and the vertical scroll bar when not every data row
  // is in view.
  int GetTotalWidth() const;
  // Every data row fits in the client height.
  bool AllRowsVisible() const;

  bool ConfirmSelection() const { return FConfirmSelection; }
  // Cleared, it also forgets a row the wheel moved to.
  void SetConfirmSelection(bool Value) {
    FConfirmSelection = Value;
    if (!Value) FWheelMoved = false;
  }
  bool MouseWheelSelection() const { return FMouseWheelSelection; }
  // The key being handled left the table as it stood: it chose no row, and
  // what earlier keys chose stays.
  void KeyChoseNothing();
  // The grid's own painting and key handling, reachable for the drop-down.
  using TCustomGrid::MoveCurrent;

  TColGridGetCellTextEvent OnGetCellText;
  TColGridDrawCellEvent OnDrawCell;
  TColGridGetCellPropEvent OnGetCellProp;
  TNotifyEvent OnSelect;

 protected:
  virtual void Select();
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void WMGetDlgCodeCol(TMessage& Message);

 private:
  // The painting of one cell as the drop-down (or the table alone) wants it.
  void PaintCell(int ACol, int ARow, TRect R, TGridDrawState AState);

  std::unique_ptr<TDropDownColumns> FColumns;
  std::unique_ptr<TFont> FHeaderFont;
  TColor FLineColor = 0x808080;
  TColor FFixedLineColor = 0x808080;
  TColor FHeaderColor = 0xFFFFFF;
  TColor FHeaderColorTo = 0x808080;
  int FHeaderHeight = 25;
  int FGridLineWidth = 1;
  TCustomImageList* FImages = nullptr;
  bool FHoverSelect = false;
  TKitMultiColumnDropDown* FKitDropDown = nullptr;
  int FOldRow = -1;
  bool FMouseWheelSelection = false;
  bool FConfirmSelection = false;
  // FConfirmSelection before the key being handled set it: a key that
  // moves to no row (a letter no item starts with) gives it back.
  bool FConfirmBeforeKey = false;
  // The wheel moved the row: Enter takes it.
  bool FWheelMoved = false;
};

// Upper case unless CaseSensitive.
QString CaseFold(const QString& Text, bool CaseSensitive);
// The characters a virtual key makes with the present keyboard state (empty
// when none).
QString KeyToChar(Word Key);
// Bands of solid rectangles from FromColor to ToColor (0 steps count as 1).
void DrawGradient(TCanvas* Canvas, TColor FromColor, TColor ToColor, bool Horizontal, const TRect& Rect, int Steps);

}  // namespace KitMultiColumnDropDown

using TDropDownCellClickEvent = std::function<void(TObject* Sender, int ACol, int ARow, const QString& AValue)>;
using TDropDownGetItemTextEvent = std::function<void(TObject* Sender, int Column, int Row, QString& Text)>;
using TDropDownDrawItemEvent =
    std::function<void(TObject* Sender, int Column, int Row, TCanvas* ACanvas, const TRect& ARect)>;
using TDropDownGetItemPropEvent =
    std::function<void(TObject* Sender, int Column, int Row, TFont* Font, TColor& AColor, TColor& AColorTo)>;

class TKitMultiColumnDropDown : public TKitCustomDropDown, public dropdowncolumns::TDropDownItemsOwner {
 public:
  TF_DECLARE_MESSAGES(TKitMultiColumnDropDown)
  TF_DECLARE_PUBLISHED(TKitMultiColumnDropDown)
  using TDropDownColumns = KitMultiColumnDropDown::TDropDownColumns;
  using TDropDownItems = KitMultiColumnDropDown::TDropDownItems;
  using TKitColGrid = KitMultiColumnDropDown::TKitColGrid;

  explicit TKitMultiColumnDropDown(TComponent* AOwner);
  ~TKitMultiColumnDropDown() override;

  TDropDownColumns* Columns() const { return FColumns.get(); }
  void SetColumns(TDropDownColumns* Value) { FColumns->Assign(Value); }
  TDropDownItems* Items() const { return FItems.get(); }
  void SetItems(TDropDownItems* Value) { FItems->Assign(Value); }
  int ItemIndex() const { return FItemIndex; }
  // At or beyond the item count: ignored. Else the index, and the text the
  // item's lookup text (empty for -1, a negative lookup column or an item
  // without that column).
  void SetItemIndex(int Value);
  // Items taken away under the chosen one (cleared, deleted, a shorter list
  // assigned) leave no ItemIndex past the list: it becomes -1 and the text
  // empties, as setting -1 does.
  void DropDownItemsChanged() override;
  int LookupColumn() const { return FLookupColumn; }
  void SetLookupColumn(int Value);
  bool LookupIncr() const { return FLookupIncr; }
  void SetLookupIncr(bool Value) { FLookupIncr = Value; }
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value) { FCaseSensitive = Value; }
  TColor HeaderColor() const { return FHeaderColor; }
  void SetHeaderColor(TColor Value) { FHeaderColor = Value; }
  TColor HeaderColorTo() const { return FHeaderColorTo; }
  void SetHeaderColorTo(TColor Value) { FHeaderColorTo = Value; }
  int HeaderHeight() const { return FHeaderHeight; }
  void SetHeaderHeight(int Value) { FHeaderHeight = Value; }
  TFont* HeaderFont() const { return FHeaderFont.get(); }
  void SetHeaderFont(TFont* Value) { FHeaderFont->Assign(Value); }
  TColor LineColor() const { return FLineColor; }
  void SetLineColor(TColor Value) { FLineColor = Value; }
  TColor FixedLineColor() const { return FFixedLineColor; }
  void SetFixedLineColor(TColor Value) { FFixedLineColor = Value; }
  bool ColumnSizing() const { return FColumnSizing; }
  void SetColumnSizing(bool Value) { FColumnSizing = Value; }
  bool ColumnSizeWithDropDown() const { return FColumnSizeWithDropDown; }
  void SetColumnSizeWithDropDown(bool Value) { FColumnSizeWithDropDown = Value; }
  bool DropDownAutoWidth() const { return FDropDownAutoWidth; }
  void SetDropDownAutoWidth(bool Value) { FDropDownAutoWidth = Value; }
  int DropDownRowHeight() const { return FDropDownRowHeight; }
  void SetDropDownRowHeight(int Value) { FDropDownRowHeight = Value; }
  TColor SelectionTextColor() const { return FSelectionTextColor; }
  void SetSelectionTextColor(TColor Value) { FSelectionTextColor = Value; }
  bool HoverSelect() const { return FHoverSelect; }
  void SetHoverSelect(bool Value) { FHoverSelect = Value; }

  // The first item whose lookup text is Value exactly; -1 when none.
  int GetItemIndex(const QString& Value) const;
  void BeginUpdate() {}
  void EndUpdate() { BuildLookupList(); }
  void Loaded() override;
  void Assign(TPersistent* Source) override;
  int GetRowCount() const { return FItems->Count(); }
  // The lookup texts of the items, in item order.
  const QStringList& LookupItems() const { return FLookupItems; }
  void BuildLookupList();

  void SelectFirst();
  void SelectLast();
  void SelectNext();
  void SelectPrevious();
  void SelectPageDown();
  void SelectPageUp();

  void OpenPopup() override;
  void ClosePopup(bool Cancel) override;
  void RestoreOpeningValue() override;
  void ApplySelectionColorStyle(TSelectionColorStyle Style) override;
  void SetComponentStyle(TVDXStyle AStyle) override;

  // The pop-up's table (nullptr until the pop-up is built).
  TKitColGrid* ColGrid() const { return FKitColGrid; }
  // The column widths drawn for a pop-up of the given width (the columns'
  // Width scaled, the rounding error carried); the pop-up's present width
  // and scroll bar when AWidth < 0.
  std::vector<int> ScaledColumnWidths(int AWidth, bool ScrollBar) const;

  TNotifyEvent OnSelect;
  TDropDownCellClickEvent OnDropDownCellClick;
  TDropDownGetItemTextEvent OnDropDownGetItemText;
  TDropDownDrawItemEvent OnDropDownDrawItem;
  TDropDownGetItemPropEvent OnDropDownGetItemProp;

 protected:
  friend class KitMultiColumnDropDown::TKitColGrid;
  void BuildPopup() override;
  // Its content goes with the pop-up window (the content's parent): the
  // drop-down forgets it, unless it goes itself.
  void PopupDestroyed(TObject* Sender) override;
  void DockContent() override;
  void PreparePopup() override;
  void AdjustPopupHeight(int& Height) override;
  void MeasurePopup() override;
  void PopupResized(TObject* Sender) override;
  void ContentKeyDown(TObject* Sender, Word& Key, TShiftState Shift) override;
  void ContentKeyUp(TObject* Sender, Word& Key, TShiftState Shift) override;
  void ContentKeyPress(TObject* Sender, QChar& Key) override;
  void MouseWheelDown() override;
  void MouseWheelUp() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void Change() override;
  void WMKeyDownMulti(TMessage& Message);
  virtual void DoSelect();
  // Sets the item and tells OnSelect, unless OnChange freed the drop-down.
  void SelectItem(int Index);

 private:
  void ColGridSelectCell(TObject* Sender, int ACol, int ARow, bool& CanSelect);
  void ColGridSelect(TObject* Sender);
  void SizeColumnsToPopup();
  // The table lookup of a character typed into the pop-up; the item found
  // or -1.
  int LookupKey(QChar Ch);
  bool FindLookupMatch(const QString& Text, QString& Found, int& Index) const;
  void ShowItemInTable(int Index);

  std::unique_ptr<TDropDownColumns> FColumns;
  std::unique_ptr<TDropDownItems> FItems;
  std::unique_ptr<TFont> FHeaderFont;
  TKitColGrid* FKitColGrid = nullptr;
  QStringList FLookupItems;
  QString FLookupStr;
  QString FLookupEntry;
  QString FTypedChars;  // characters typed since the last key-up
  // The text when the key now down was pressed (none: no key down seen).
  std::optional<QString> FKeyDownText;
  int FItemIndex = -1;
  int FLookupColumn = 0;
  bool FLookupIncr = false;
  bool FCaseSensitive = false;
  TColor FHeaderColor = 0xFFFFFF;
  TColor FHeaderColorTo = 0x808080;
  int FHeaderHeight = 25;
  TColor FLineColor = 0xF1EDEB;
  TColor FFixedLineColor = 0xD1BBA4;
  bool FColumnSizing = false;
  bool FColumnSizeWithDropDown = true;
  bool FDropDownAutoWidth = true;
  int FDropDownRowHeight = 22;
  TColor FSelectionTextColor = 0x000000;
  bool FHoverSelect = false;
  int FOldItemIndex = -1;
  // A key in the edit while the pop-up is open, since it opened: with it
  // (or a row the table's keys or mouse chose) Enter looks the text up; on
  // the pop-up as it opened Enter closes it as it stands.
  bool FPopupKeyed = false;
  // FPopupKeyed before the table's key being handled set it.
  bool FKeyedBeforeKey = false;
  bool FShowing = false;
  int FItemIdx = -1;
  bool FItemSel = false;
  bool FItemChange = false;
  bool workmode = true;
  bool FMatchCase = false;
  bool FMatchStart = true;
};
