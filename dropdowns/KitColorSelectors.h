#pragma once
// The colour selector panels the colour picker shows in its pop-up:
// - TKitColorCubePanel: a honeycomb of 127 hexagonal colour cells;
// - TKitColorSpectrumPanel: a 128 x 128 hue and lightness picture with a
//   swatch of the selected colour and one of the colour under the mouse;
// - TCustomColorSelector: a grid of small colour boxes (by default ten
//   columns of theme colours and their shades) with hot tracking and
//   keyboard moves.
//
// Sound behaviour where a plain port would go wrong: the cube's cell
// accessors check their index (1..127) and raise ERangeError for any
// other, instead of reading or writing beyond the cells.
//
// Not built, and why: the selector does not take ParentColor on (it paints
// its whole client area itself); the spectrum is computed as hue and
// lightness into an image of its own instead of read from a picture
// resource, with the arrow cursor over the panel (no cross or picker
// cursor resource is shipped); boxes added through Items() directly are
// laid out at the next change of the selector (Insert, ClearItems, a
// resize), and ItemIndex and the hot box are not moved by such calls.

#include <QImage>
#include <array>
#include <memory>
#include <vector>

#include "dropdowns/KitDropDown.h"

class TKitCustomColorSelectorPanel : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  // The ground around the cells, boxes or picture.
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) {
    FColor = Value;
    Invalidate();
  }
  TNotifyEvent OnShouldHide;

 private:
  TColor FColor = clBtnFace;
};

class TKitColorCubePanel : public TKitCustomColorSelectorPanel {
 public:
  TF_DECLARE_PUBLISHED(TKitColorCubePanel)
  explicit TKitColorCubePanel(TComponent* AOwner);

  static constexpr int CellCount = 127;
  TColor SelectedColor() const { return FSelectedColor; }
  // Stores the colour and selects the first cell of exactly that colour.
  void SetSelectedColor(TColor Value);
  bool ShowRGBHint() const { return FShowRGBHint; }
  void SetShowRGBHint(bool Value);
  // Cell i of 1..127; any other index raises ERangeError.
  TColor GetCubeCellColor(int Index) const;
  void SetCubeCellColor(int Index, TColor Value);
  TPoint CellCentre(int Index) const;
  void InitCubeCells();
  void ResetHotCell();
  // The cell under (X, Y), or -1.
  int CellAt(int X, int Y) const;
  int SelectedCell() const { return FSelected; }
  int HotCell() const { return FHot; }

  TNotifyEvent OnSelect;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  struct TCell {
    TPoint Centre;
    TColor Color = 0;
  };
  static void CheckIndex(int Index);
  void DrawCell(TCanvas* Canvas, int Index);
  void InvalidateCell(int Index);
  std::array<TCell, CellCount> FCells;
  TColor FSelectedColor = clNone;
  bool FShowRGBHint = true;
  int FSelected = -1;
  int FHot = -1;
};

class TKitColorSpectrumPanel : public TKitCustomColorSelectorPanel {
 public:
  TF_DECLARE_PUBLISHED(TKitColorSpectrumPanel)
  explicit TKitColorSpectrumPanel(TComponent* AOwner);

  TColor SelectedColor() const { return FSelectedColor; }
  void SetSelectedColor(TColor Value) { FSelectedColor = Value; }
  TColor HotColor() const { return FHotColor; }
  void LayoutSpectrum();
  // The picture: hue from left to right, white at the top, the full hues
  // in row 64, black at the bottom.
  static const QImage& SpectrumImage();
  TRect PictureRect() const { return FPicture; }
  TRect SelectedRect() const { return FSelectedRect; }
  TRect HotRect() const { return FHotRect; }

  TNotifyEvent OnSelect;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  TRect FPicture;
  TRect FSelectedRect;
  TRect FHotRect;
  TColor FSelectedColor = 0xFFFFFF;
  TColor FHotColor = clNone;
};

class TColorBoxAppearance {
 public:
  TColor BorderColor = 0xC5C5C5;
  TColor OuterBorderColorHot = 0x3694F2;
  TColor InnerBorderColorHot = 0x94E2FF;
  TColor OuterBorderColorSelected = 0x0000FF;
  TColor InnerBorderColorSelected = 0x94E2FF;
  TNotifyEvent OnChange;
  void Assign(const TColorBoxAppearance& Source);
};

enum TItemPos { ipStandAlone, ipTop, ipMiddle, ipBottom };
TF_ENUM_NAMES(TItemPos, ipStandAlone, ipTop, ipMiddle, ipBottom)

class TColorBoxItems;
class TCustomColorSelector;

// One box of the discrete selector, an item of its collection.
class TColorBoxItem {
 public:
  explicit TColorBoxItem(TColorBoxItems* Collection = nullptr) : FCollection(Collection) {}
  TColorBoxItems* Collection() const { return FCollection; }
  TColor Color() const { return FColor; }
  // A change raises the collection's OnChange (and repaints its selector).
  void SetColor(TColor Value);
  // Copies the colour and the enabled flag.
  void Assign(const TColorBoxItem& Source);
  TItemPos ColorBoxPos = ipStandAlone;  // stores only
  bool Enabled = true;                  // a disabled box is never hot or selected
  TRect Rect;                           // written by the layout

 private:
  TColorBoxItems* FCollection;
  TColor FColor = clNone;
};

// The boxes of a discrete selector (its owner). Items keep their address
// while others are added, inserted or removed.
class TColorBoxItems {
 public:
  explicit TColorBoxItems(TCustomColorSelector* AOwner = nullptr) : FOwner(AOwner) {}
  TCustomColorSelector* Owner() const { return FOwner; }
  int Count() const { return int(FItems.size()); }
  // Raises EListError outside the items.
  TColorBoxItem* Items(int Index) const;
  TColorBoxItem* Add();
  // A new item before Index (at the end beyond the items).
  TColorBoxItem* Insert(int Index);
  void Clear();
  // Copies Source's items (each by the item's Assign).
  void Assign(const TColorBoxItems& Source);
  // Raised when an item's colour changes.
  TNotifyEvent OnChange;
  void Changed();

 private:
  TCustomColorSelector* FOwner;
  std::vector<std::unique_ptr<TColorBoxItem>> FItems;
};

class TCustomColorSelector : public TKitCustomColorSelectorPanel {
 public:
  TF_DECLARE_MESSAGES(TCustomColorSelector)
  explicit TCustomColorSelector(TComponent* AOwner);

  int Count() const { return FItems->Count(); }
  TColorBoxItem& Items(int Index);
  // The boxes as a collection; setting copies Value's boxes (colour and
  // enabled flag) and lays them out.
  TColorBoxItems* Items() const { return FItems.get(); }
  void SetItems(const TColorBoxItems* Value);
  TColorBoxItem* Add();
  // A new box before Index (at the end beyond the boxes); the selection and
  // the hot box stay on the boxes they were on.
  TColorBoxItem* Insert(int Index);
  void ClearItems();
  // Copies the boxes of Source (colour, place and enabled state) and lays
  // them out.
  void SetItems(const TCustomColorSelector* Source);
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Index);
  int HotIndex() const { return FHot; }
  void SetHotBox(int Index);
  TColor SelectedColor() const { return FSelectedColor; }
  void SetSelectedColor(TColor Value);
  int Columns() const { return FColumns; }
  void SetColumns(int Value);
  int ColumnGap() const { return FColumnGap; }
  void SetColumnGap(int Value);
  int ColorBoxWidth() const { return FBoxWidth; }
  void SetColorBoxWidth(int Value);
  int ColorBoxHeight() const { return FBoxHeight; }
  void SetColorBoxHeight(int Value);
  TColorBoxAppearance* ColorBoxAppearance() { return &FAppearance; }
  // Copies the colours of Value and repaints.
  void SetColorBoxAppearance(const TColorBoxAppearance* Value);
  TSelectionColorStyle ItemColorStyle() const { return FItemColorStyle; }
  void SetItemColorStyle(TSelectionColorStyle Value);

  void LoadDefaultPalette();
  void SelectFirst();
  void SelectLast();
  void SelectNext();
  void SelectPrevious();
  void HotNext();
  void HotPrevious();
  void HandleKey(WORD Key, bool EditorEnabled, bool DroppedDown);
  // The enabled box under (X, Y), or -1.
  int BoxAt(int X, int Y) const;

  virtual void DrawBox(int Index, TCanvas* Canvas);
  virtual void GetBoxesRect(TRect& R) const;
  // The size of a box: ColorBoxWidth x ColorBoxHeight.
  virtual void GetBoxSize(TSize& ASize);
  virtual void UpdateBoxRects();
  virtual void InvalidateBox(int Index);

  static constexpr int MarginX = 4, MarginY = 4;

  TNotifyEvent OnItemSelect;

 protected:
  void Paint() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CMMouseLeave(TMessage& Message);
  void WMGetDlgCode(TMessage& Message);

 private:
  bool Usable(int Index) const;
  friend class TColorBoxItem;
  // A box's colour changed: its box is painted again.
  void BoxChanged(const TColorBoxItem* Item);
  std::unique_ptr<TColorBoxItems> FItems;
  TColorBoxAppearance FAppearance;
  TSelectionColorStyle FItemColorStyle = scOffice2007;
  TColor FSelectedColor = clNone;
  int FItemIndex = -1;
  int FHot = -1;
  int FColumns = 10;
  int FColumnGap = 4;
  int FBoxWidth = 12;
  int FBoxHeight = 12;
};
