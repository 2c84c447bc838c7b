#pragma once
// The item selector: a scrolling panel of items, each a caption (mini-HTML)
// with an image or a colour box, in one or more columns. It tracks the item
// under the mouse (hot), selects by click, by keys (first, last, next,
// previous) and by typing the start of a caption, and keeps the selected
// item scrolled into view. The detail, image and colour pickers build one
// in their pop-ups.
//
// TKitCustomItemSelector is the scrolling control (it owns the items, the
// appearance and the events, and a vertical scroll bar while the panel is
// taller than it); TCustomItemSelector is the panel, its only other child,
// sized to hold all items, which paints and hit-tests them.
//
// Sound behaviour: an ItemIndex at or beyond the item count selects
// nothing (the selection is cleared), as in the other selectors, instead of
// being kept as an index no item has.
//
// Adding items one by one outside BeginUpdate is linear: every setter still
// lays the panel out at once, but the panel keeps each item's measured size
// and the largest of them, so a change measures its own item only and
// places only the items added since (all of them again only when the item
// size grew, the items were inserted, moved or deleted, an item's picture
// changed (which raises no change of its own), or the layout's settings
// changed: then the whole layout of the panel runs).

#include <functional>
#include <memory>

#include "dropdowns/KitDropDown.h"
#include "platform/rtl/Collections.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"

class TKitCustomItemSelector;

enum TSelectorType { stImage, stColor };
TF_ENUM_NAMES(TSelectorType, stImage, stColor)
enum TItemLayout { ilCaptionLeft, ilCaptionRight, ilCaptionTop, ilCaptionBottom };
TF_ENUM_NAMES(TItemLayout, ilCaptionLeft, ilCaptionRight, ilCaptionTop, ilCaptionBottom)

// (Named apart from the list controls' owner-draw event.)
using TSelectorDrawItemEvent = std::function<void(TObject* Sender, TCanvas* Canvas, const TRect& R, int Index)>;
using TDrawItemsEvent = std::function<void(TObject* Sender, TCanvas* Canvas)>;
using TItemSizeEvent = std::function<void(TObject* Sender, TSize& ASize)>;

class TSelectorItems;

class TSelectorItem : public TCollectionItem {
 public:
  explicit TSelectorItem(TCollection* Collection);
  ~TSelectorItem() override;
  void Assign(TPersistent* Source) override;

  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TPicture* Image() const { return FImage.get(); }
  void SetImage(TPicture* Value) { FImage->Assign(Value); }
  const QString& Hint() const { return FHint; }
  void SetHint(const QString& Value) { FHint = Value; }
  // Moving the item tells its collection (the panel lays all items out).
  void SetIndex(int Value) override;
  // The item's place in the panel (written by the layout).
  TRect ItemRect;

  // What the layout measured of the item: its image (or colour box) and
  // its caption as measured (the caption's width not yet scaled).
  struct TMeasure {
    int ImageWidth = 0, ImageHeight = 0, CaptionWidth = 0, CaptionHeight = 0;
  };

 private:
  friend class TSelectorItems;
  friend class TCustomItemSelector;
  void Changed();
  TMeasure FMeasure;
  int FMeasureGeneration = -1;  // the layout that measured it (-1: none)
  int FPlaceIndex = -1;         // its index as the panel knows it
  QString FCaption;
  int FImageIndex = -1;
  bool FEnabled = true;
  TColor FColor = clNone;
  std::unique_ptr<TPicture> FImage;
  QString FHint;
};

class TSelectorItems : public TOwnedCollection {
 public:
  explicit TSelectorItems(TPersistent* AOwner);
  TSelectorItem* Add() { return static_cast<TSelectorItem*>(TCollection::Add()); }
  TSelectorItem* Insert(int Index) { return static_cast<TSelectorItem*>(TCollection::Insert(Index)); }
  TSelectorItem* Items(int Index) const { return static_cast<TSelectorItem*>(TCollection::Items(Index)); }
  // Raised by the item setters (caption, colour, image index) only; inside
  // BeginUpdate once, when the outermost EndUpdate is reached.
  TNotifyEvent OnChange;
  void EndUpdate() override;
  // The item whose setter raised the running OnChange (nullptr for the one
  // OnChange of an update, which may stand for many).
  TSelectorItem* ChangedItem() const { return FChangedItem; }
  // Items were inserted, moved or deleted, or an item's picture changed,
  // since the panel's last layout (the next change lays all items out).
  bool Rearranged() const { return FRearranged; }
  void SetRearranged(bool Value) { FRearranged = Value; }

 protected:
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

 private:
  friend class TSelectorItem;
  void ItemChanged(TSelectorItem* Item);
  void TellChange(TSelectorItem* Item);
  bool FChangedWhileUpdating = false;
  TSelectorItem* FChangedItem = nullptr;
  bool FRearranged = true;
};

// The colours and font of hot and selected items.
class TItemAppearance : public TPersistent {
 public:
  TF_DECLARE_PUBLISHED(TItemAppearance)
  explicit TItemAppearance(TPersistent* AOwner);
  ~TItemAppearance() override;
  TPersistent* GetOwner() const override { return FOwner; }
  void Assign(TPersistent* Source) override;

  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TSelectionColorStyle ColorStyle() const { return FColorStyle; }
  // Stores the style; the three presets overwrite twelve colours.
  void SetColorStyle(TSelectionColorStyle Style);

  TColor ColorHot = clNone, ColorHotTo = clNone, ColorMirrorHot = clNone, ColorMirrorHotTo = clNone;
  TColor ColorHotText = 0, BorderColorHot = clNone;
  TColor ColorSelected = clNone, ColorSelectedTo = clNone, ColorMirrorSelected = clNone,
         ColorMirrorSelectedTo = clNone;
  TColor ColorSelectedText = 0, BorderColorSelected = clNone;
  TColor BorderColor = clNone, BorderColorTop = clNone, BorderColorBottom = clNone, EdgeColor = clNone;

  TNotifyEvent OnChange;

 private:
  TPersistent* FOwner;
  std::unique_ptr<TFont> FFont;
  TSelectionColorStyle FColorStyle = scCustom;
};

// The panel of items (the scrolling control's child).
class TCustomItemSelector : public TCustomControl {
 public:
  TF_DECLARE_MESSAGES(TCustomItemSelector)
  // Raises Exception("Invalid parent") unless AOwner is a TKitCustomItemSelector.
  explicit TCustomItemSelector(TComponent* AOwner);
  ~TCustomItemSelector() override;

  TKitCustomItemSelector* KitItemSelector() const { return FSelector; }
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  int ItemHot() const { return FItemHot; }
  void SetItemHot(int Index);
  void SelectFirst();
  void SelectLast();
  void SelectNext();
  void SelectPrevious();
  void HotNext();
  void HotPrevious();
  bool LookupItem(const QString& S);
  void GetItemRect(int Index, TRect& Rect) const;
  int ItemAtPos(int X, int Y) const;

  virtual void DrawItem(int Index, TCanvas* Canvas);
  virtual void DrawItems(TCanvas* Canvas);
  virtual void GetItemsRect(TRect& Rect) const;
  virtual void GetItemSize(TSize& ASize);
  virtual void InvalidateItem(int Index);
  virtual void UpdateItemRects();
  virtual void DrawItemBackground(int Index, TCanvas* ACanvas);

  int Columns() const;
  TSelectorItems* Items() const;
  TSelectorType SelectorType() const;
  TItemLayout ItemLayout() const;
  TCustomImageList* Images() const;
  int ColorBoxWidth() const;
  int ColorBoxHeight() const;

  TNotifyEvent OnItemSelect;
  // An item's setter changed it (nullptr: any items changed): the panel is
  // laid out again, measuring and placing only what the change needs.
  void ItemChanged(TSelectorItem* Item);

  static constexpr int PanelMarginX = 2, PanelMarginY = 2, ItemMarginX = 4, ItemMarginY = 4, CaptionGap = 4;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void CMMouseLeave(TMessage& Message);

 private:
  int ItemCount() const;
  bool Usable(int Index) const;
  void DrawNow(int Index);
  // The measuring canvas with the appearance font at the scale.
  TCanvas* MeasureCanvas(double Scale);
  TSelectorItem::TMeasure MeasureItem(const TSelectorItem* Item, TCanvas* Canvas, double Scale) const;
  // Measures the item for the current layout (kept with it); true when it
  // shrank from a largest size, which then has to be found again.
  bool Remeasure(TSelectorItem* Item, TCanvas* Canvas, double Scale);
  // The item size from the largest measures.
  TSize SizeOfItems(const TSelectorItem::TMeasure& Largest, double Scale) const;
  void PlaceItem(int Index, TSelectorItem* Item, const TSize& Size) const;
  void SetPanelBounds(int Count, const TSize& Size);
  // What the layout depends on besides the items (font, scale, type,
  // layout, columns, boxes, images).
  QString LayoutSettings(double Scale) const;
  TKitCustomItemSelector* FSelector;
  int FItemIndex = -1;
  int FItemHot = -1;
  std::unique_ptr<TBitmap> FMeasureBitmap;
  int FGeneration = 0;               // of the last whole layout
  bool FLaidOut = false;             // the last layout can be carried on
  int FLaidCount = 0;                // the items placed
  TSize FLaidSize{0, 0};             // their size
  QString FLaidSettings;             // LayoutSettings of the last layout
  TSelectorItem::TMeasure FLargest;  // the largest measures of the items
};

class TKitCustomItemSelector : public TCustomControl {
 public:
  TF_DECLARE_MESSAGES(TKitCustomItemSelector)
  explicit TKitCustomItemSelector(TComponent* AOwner);
  ~TKitCustomItemSelector() override;

  TSelectorItems* Items() const { return FItems.get(); }
  void SetItems(TSelectorItems* Value) { FItems->Assign(Value); }
  TSelectorType SelectorType() const { return FSelectorType; }
  void SetSelectorType(TSelectorType Value);
  TItemLayout ItemLayout() const { return FItemLayout; }
  void SetItemLayout(TItemLayout Value) { FItemLayout = Value; }
  int Columns() const { return FColumns; }
  void SetColumns(int Value);
  int ColorBoxWidth() const { return FColorBoxWidth; }
  void SetColorBoxWidth(int Value);
  int ColorBoxHeight() const { return FColorBoxHeight; }
  void SetColorBoxHeight(int Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TItemAppearance* ItemAppearance() const { return FAppearance.get(); }
  void SetItemAppearance(TItemAppearance* Value) { FAppearance->Assign(Value); }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);

  int ItemIndex() const { return FPanel ? FPanel->ItemIndex() : -1; }
  void SetItemIndex(int Value);
  int ItemHot() const { return FPanel ? FPanel->ItemHot() : -1; }
  TCustomItemSelector* ItemSelectorPanel() const { return FPanel; }

  void UpdateSelectorPanel();
  void SelectFirst();
  void SelectLast();
  void SelectNext();
  void SelectPrevious();
  void HotNext();
  void HotPrevious();
  bool LookupItem(const QString& S);
  void ScrollItemInView(int Index);
  int GetVisibleItemCount() const;
  void GetPanelSize(TSize& ASize) const;

  // The vertical scroll bar (shown while the panel is taller than the control).
  TScrollBar* VertScrollBar() const { return FScrollBar; }
  int VertPosition() const;
  void SetVertPosition(int Value);
  // The horizontal bar: shown when the items are wider than the view.
  TScrollBar* HorzScrollBar() const { return FHorzScrollBar; }
  int HorzPosition() const;
  void SetHorzPosition(int Value);

  TNotifyEvent OnItemSelect;
  TSelectorDrawItemEvent OnDrawItem;
  TDrawItemsEvent OnBeforeDrawItems;
  TDrawItemsEvent OnAfterDrawItems;
  TItemSizeEvent OnItemSize;

 protected:
  // The area beside and below the panel in Color.
  void Paint() override;
  void CreateSelectorPanel();
  void Notification(TComponent* AComponent, TOperation Operation) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void WMGetDlgCode(TMessage& Message);
  void WMSize(TMessage& Message);

 private:
  // Shows the scroll bar when needed and places the panel at the position.
  void UpdateScrolling();
  std::unique_ptr<TSelectorItems> FItems;
  std::unique_ptr<TItemAppearance> FAppearance;
  TCustomItemSelector* FPanel = nullptr;
  // The client height the horizontal bar leaves.
  int ViewHeight() const;
  TScrollBar* FScrollBar = nullptr;
  TScrollBar* FHorzScrollBar = nullptr;
  TSelectorType FSelectorType = stImage;
  TItemLayout FItemLayout = ilCaptionRight;
  int FColumns = 1;
  int FColorBoxWidth = 14;
  int FColorBoxHeight = 14;
  TCustomImageList* FImages = nullptr;
  TColor FColor = clWindow;
};
