// The item selector and its panel.

#include "dropdowns/KitItemSelector.h"

#include "dropdowns/DropDownPublished.h"

#include <cmath>
#include <typeinfo>

#include "dropdowns/DropDownHelpers.h"
#include "foundation/KitMiniHTMLEngine.h"
#include "foundation/KitMiniHTMLText.h"
#include "grid/model/KitGridDraw.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Themes.h"

namespace {

// True only for a picture that holds a non-empty graphic. A null picture, or one without a
// graphic, gives false, and measuring and drawing then try the image list instead of the item's
// own picture.
bool HasGraphic(const TPicture* Picture) { return Picture && Picture->Graphic() && !Picture->Graphic()->Empty(); }

// With a custom application style active, a colour of the style's normal
// grid cell (Fallback when the style gives none); Normal otherwise.
TColor StyledCellColor(TElementColor Which, TColor Normal, TColor Fallback) {
  // Without a custom style, Normal is returned untouched, so the plain look keeps the colour the
  // caller passes (the selector's Color, or the panel font's colour).
  if (!TStyleManager::IsCustomStyleActive()) return Normal;
  TColor c = clNone;
  // A style that cannot give the element's colour, or gives clNone for it, yields Fallback
  // instead.
  if (!TStyleManager::ActiveStyle().GetElementColor(TCustomStyleServices::GetElementDetails(tgCellNormal), Which, c) ||
      c == clNone)
    return Fallback;
  return c;
}

}  // namespace

// --- items ----------------------------------------------------------------------

TSelectorItem::TSelectorItem(TCollection* Collection)
    : TCollectionItem(Collection), FImage(std::make_unique<TPicture>()) {
  // A picture set or changed raises no change of its own; the next change
  // of any item lays all items out again (the item's kept measure is of
  // the picture it had).
  FImage->OnChange = [this](TObject*) {
    // Nothing is laid out here. The flag makes the panel's next ItemChanged take the full
    // UpdateItemRects path, because ItemChanged tests Rearranged before anything else. The cast
    // fails, and the flag stays, when the item lives in some other collection.
    if (auto* items = dynamic_cast<TSelectorItems*>(this->Collection())) items->SetRearranged(true);
  };
}
TSelectorItem::~TSelectorItem() = default;

void TSelectorItem::Changed() {
  // A change goes through the owning TSelectorItems so that batching under BeginUpdate and the
  // ChangedItem reported to OnChange both apply.
  if (auto* items = dynamic_cast<TSelectorItems*>(Collection())) items->ItemChanged(this);
}

void TSelectorItem::SetIndex(int Value) {
  // The index is read before and after because the base call may leave it as it was. Only a real
  // move marks the items rearranged, since every kept FPlaceIndex after the moved item then no
  // longer matches its position.
  const int before = Index();
  TCollectionItem::SetIndex(Value);
  if (Index() == before) return;
  if (auto* items = dynamic_cast<TSelectorItems*>(Collection())) items->SetRearranged(true);
}

void TSelectorItems::ItemChanged(TSelectorItem* Item) {
  // While an update is open, changes are only noted. EndUpdate then reports a single change with
  // no item, which the panel treats as a full relayout.
  if (UpdateCount() > 0) {
    FChangedWhileUpdating = true;
    return;
  }
  TellChange(Item);
}

// OnChange with ChangedItem answering Item while it runs (the outer change
// again afterwards). The handler may free the selector that owns the
// collection (its drop-down, or the form): nothing of it is touched then.
void TSelectorItems::TellChange(TSelectorItem* Item) {
  // The outer item is kept so that a handler which changes another item restores the item of this
  // change when the nested report returns.
  TSelectorItem* const outer = FChangedItem;
  FChangedItem = Item;
  auto* owner = dynamic_cast<TComponent*>(GetOwner());
  // The guard is taken before the handler runs, so afterwards it can tell whether the owner still
  // exists.
  const TComponentGuard alive(owner);
  try {
    if (OnChange) OnChange(this);
  } catch (...) {
    // On an exception the item is restored under the same condition as on return before
    // rethrowing, so ChangedItem is not left pointing at this item.
    if (!owner || alive) FChangedItem = outer;
    throw;
  }
  if (!owner || alive) FChangedItem = outer;
}

void TSelectorItems::EndUpdate() {
  // Only the outermost EndUpdate reports, when the count is back at 0 and something changed. The
  // flag is cleared before TellChange so that changes made by the handler set it anew. Example:
  // BeginUpdate, two captions set, EndUpdate gives exactly one OnChange, with ChangedItem null.
  TOwnedCollection::EndUpdate();
  if (UpdateCount() > 0 || !FChangedWhileUpdating) return;
  FChangedWhileUpdating = false;
  TellChange(nullptr);
}

// An item added at the end keeps the places of the others (it knows its
// own); any other arrival, and every departure, rearranges them.
void TSelectorItems::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  TOwnedCollection::Notify(Item, Action);
  // An item appended at the last index records that index itself. Example: a third item joining
  // two gets FPlaceIndex 2, so ItemChanged finds Items(2) equal to it and lays out only from
  // FLaidCount onward.
  if (Action == cnAdded && Count() > 0 && TCollection::Items(Count() - 1) == Item) {
    static_cast<TSelectorItem*>(Item)->FPlaceIndex = Count() - 1;
    return;
  }
  // An insertion before the end, a removal, or any other notification shifts the indices, so the
  // next change lays every item out again.
  FRearranged = true;
}

void TSelectorItem::SetCaption(const QString& Value) {
  // An equal value raises no change, so setting a caption to itself measures nothing.
  if (FCaption == Value) return;
  FCaption = Value;
  Changed();
}

void TSelectorItem::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed();
}

void TSelectorItem::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  Changed();
}

void TSelectorItem::Assign(TPersistent* Source) {
  // Caption, colour and image index go through their setters, so each differing value raises its
  // own change. The picture's Assign fires its OnChange and marks the items rearranged. Enabled
  // and Hint are stored without any change being raised.
  auto* s = dynamic_cast<TSelectorItem*>(Source);
  if (!s) {
    TCollectionItem::Assign(Source);
    return;
  }
  SetCaption(s->Caption());
  SetColor(s->Color());
  SetImageIndex(s->ImageIndex());
  FImage->Assign(s->Image());
  FEnabled = s->Enabled();
  FHint = s->Hint();
}

TSelectorItems::TSelectorItems(TPersistent* AOwner)
    : TOwnedCollection(AOwner, CollectionItemClassOf<TSelectorItem>()) {}

// --- appearance ------------------------------------------------------------------

TItemAppearance::TItemAppearance(TPersistent* AOwner) : FOwner(AOwner), FFont(std::make_unique<TFont>()) {
  // The colour preset is applied through SetColorStyle. The text colours are set to 0, and the
  // state borders to clNone so that the preset's frame colours are used when drawing.
  FFont->SetName(QStringLiteral("MS Sans Serif"));
  FFont->SetHeight(-11);
  SetColorStyle(scOffice2007);
  ColorSelectedText = 0;
  ColorHotText = 0;
  BorderColorHot = clNone;
  BorderColorSelected = clNone;
}

TItemAppearance::~TItemAppearance() = default;

void TItemAppearance::SetColorStyle(TSelectionColorStyle Style) {
  // Asking for the style already held does nothing, so colours set by hand survive it. Any other
  // style overwrites all twelve preset colours at once.
  if (Style == FColorStyle) return;
  FColorStyle = Style;
  struct TPreset {
    TColor Hot, HotTo, MirrorHot, MirrorHotTo, Top, Bottom, Border, Edge, Selected, SelectedTo, MirrorSelected,
        MirrorSelectedTo;
  };
  // Zero-initialised, so each field has a defined value before the switch fills it.
  TPreset p{};
  switch (Style) {
    case scOffice2007:
      p = {0xD7FFFD, 0x58D4FC, 0x58D4FC, 0xB3F1FC, 0xF4FEFF, 0xCAF8FF,
           0x8DD7D3, 0xC3D9DF, 0xA6FFFB, 0x04B9F4, 0x15C1FB, 0x68E3F9};
      break;
    case scWindowsVista:
      p = {0xFDF8F1, 0xFCEFD5, clNone, clNone, 0xFDFBF6, 0xFDF5E7, 0xFDDE99, 0xFCEDCB, 0xFAEEDE, 0xFAE3B4, clNone, clNone};
      break;
    case scWindows7:
      p = {0xFCEBDC, 0xFCDBC1, clNone, clNone, 0xFDF4EB, 0xFDEADB, 0xCEA27D, 0xE0C5AE, 0xF9D8B9, 0xFBCAA2, clNone, clNone};
      break;
    case scCustom:
      // scCustom only records the style and keeps whatever colours are set.
      return;
  }
  ColorHot = p.Hot, ColorHotTo = p.HotTo, ColorMirrorHot = p.MirrorHot, ColorMirrorHotTo = p.MirrorHotTo;
  BorderColorTop = p.Top, BorderColorBottom = p.Bottom, BorderColor = p.Border, EdgeColor = p.Edge;
  ColorSelected = p.Selected, ColorSelectedTo = p.SelectedTo, ColorMirrorSelected = p.MirrorSelected,
  ColorMirrorSelectedTo = p.MirrorSelectedTo;
}

void TItemAppearance::Assign(TPersistent* Source) {
  // Any source that is not an appearance goes to the base Assign.
  auto* s = dynamic_cast<TItemAppearance*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  ColorHot = s->ColorHot, ColorHotTo = s->ColorHotTo, ColorMirrorHot = s->ColorMirrorHot,
  ColorMirrorHotTo = s->ColorMirrorHotTo;
  BorderColorTop = s->BorderColorTop, BorderColorBottom = s->BorderColorBottom, BorderColor = s->BorderColor,
  EdgeColor = s->EdgeColor;
  ColorSelected = s->ColorSelected, ColorSelectedTo = s->ColorSelectedTo, ColorMirrorSelected = s->ColorMirrorSelected,
  ColorMirrorSelectedTo = s->ColorMirrorSelectedTo;
  // The font is assigned into this appearance's own TFont, which it owns through a unique_ptr.
  FFont->Assign(s->Font());
  SetColorStyle(s->ColorStyle());
  ColorSelectedText = s->ColorSelectedText;
  ColorHotText = s->ColorHotText;
  BorderColorHot = s->BorderColorHot;
  BorderColorSelected = s->BorderColorSelected;
}

// --- panel ------------------------------------------------------------------------

TCustomItemSelector::TCustomItemSelector(TComponent* AOwner)
    : TCustomControl(AOwner), FSelector(dynamic_cast<TKitCustomItemSelector*>(AOwner)) {
  // Every setting the panel reads is forwarded to this owner, so a panel made by any other owner
  // throws at once.
  if (!FSelector) throw Exception(QStringLiteral("Invalid parent"));
  // Paint fills the whole panel before the items: nothing to erase first.
  SetControlStyle(ControlStyle().Include(csOpaque));
}

TCustomItemSelector::~TCustomItemSelector() = default;

TF_MESSAGE_MAP(TCustomItemSelector, TWinControl) {
  // The leave message clears the hot item, so no item stays highlighted after the pointer exits
  // the panel.
  return {
      TF_MESSAGE(CM_MOUSELEAVE, CMMouseLeave),
  };
}

// The panel keeps no settings of its own. Each of these reads the owning selector live, so a
// changed setting shows at the next layout or paint.
int TCustomItemSelector::Columns() const { return FSelector->Columns(); }
TSelectorItems* TCustomItemSelector::Items() const { return FSelector->Items(); }
TSelectorType TCustomItemSelector::SelectorType() const { return FSelector->SelectorType(); }
TItemLayout TCustomItemSelector::ItemLayout() const { return FSelector->ItemLayout(); }
TCustomImageList* TCustomItemSelector::Images() const { return FSelector->Images(); }
int TCustomItemSelector::ColorBoxWidth() const { return FSelector->ColorBoxWidth(); }
int TCustomItemSelector::ColorBoxHeight() const { return FSelector->ColorBoxHeight(); }
int TCustomItemSelector::ItemCount() const { return Items()->Count(); }
bool TCustomItemSelector::Usable(int Index) const {
  // An index can be picked only if it lies in range and its item is enabled.
  return Index >= 0 && Index < ItemCount() && Items()->Items(Index)->Enabled();
}

void TCustomItemSelector::GetItemsRect(TRect& Rect) const {
  const TRect c = ClientRect();
  // The items' area is the client rectangle less the panel margins on every side. Item rectangles
  // start at its top-left corner.
  Rect = TRect(c.Left + PanelMarginX, c.Top + PanelMarginY, c.Right - PanelMarginX, c.Bottom - PanelMarginY);
}

// --- measuring and placing ------------------------------------------------------

namespace {

// The larger of each measure.
TSelectorItem::TMeasure Larger(const TSelectorItem::TMeasure& A, const TSelectorItem::TMeasure& B) {
  // Each field is the maximum over both measures, so the result can combine different items.
  // Example: {16,16,40,13} and {0,0,90,13} give {16,16,90,13}.
  return {std::max(A.ImageWidth, B.ImageWidth), std::max(A.ImageHeight, B.ImageHeight),
          std::max(A.CaptionWidth, B.CaptionWidth), std::max(A.CaptionHeight, B.CaptionHeight)};
}

}  // namespace

TCanvas* TCustomItemSelector::MeasureCanvas(double Scale) {
  // One bitmap, made on first use, serves every measurement. Its font is set from the appearance
  // each time and scaled to the panel's DPI.
  if (!FMeasureBitmap) FMeasureBitmap = std::make_unique<TBitmap>();
  TCanvas* canvas = FMeasureBitmap->Canvas();
  canvas->Font()->Assign(FSelector->ItemAppearance()->Font());
  canvas->Font()->SetHeight(dropdowns::RoundEven(FSelector->ItemAppearance()->Font()->Height() * Scale));
  return canvas;
}

TSelectorItem::TMeasure TCustomItemSelector::MeasureItem(const TSelectorItem* Item, TCanvas* Canvas,
                                                         double Scale) const {
  TSelectorItem::TMeasure m;
  // Image measures count only for stImage items. The item's own picture wins over an image-list
  // entry, which counts only when Images is set and the index is 0 or more. A colour box is not
  // measured here; SizeOfItems adds it.
  if (SelectorType() == stImage) {
    if (HasGraphic(Item->Image())) {
      m.ImageWidth = Item->Image()->Graphic()->Width();
      m.ImageHeight = Item->Image()->Graphic()->Height();
    } else if (Images() && Item->ImageIndex() >= 0) {
      m.ImageWidth = Images()->Width();
      m.ImageHeight = Images()->Height();
    }
  }
  // An empty caption leaves both caption measures at 0. Others are measured as mini-HTML inside a
  // 1000 by 500 box.
  if (!Item->Caption().isEmpty()) {
    const TSize size = MeasureMiniHtml(Canvas, Item->Caption(), TRect(0, 0, 1000, 500), false, Scale);
    m.CaptionWidth = size.cx;
    m.CaptionHeight = size.cy;
  }
  return m;
}

bool TCustomItemSelector::Remeasure(TSelectorItem* Item, TCanvas* Canvas, double Scale) {
  // A measure stamped with the current generation is what the largest was built from. Only such a
  // measure can have lowered the largest.
  const bool had = Item->FMeasureGeneration == FGeneration;
  const TSelectorItem::TMeasure before = Item->FMeasure;
  const TSelectorItem::TMeasure now = MeasureItem(Item, Canvas, Scale);
  Item->FMeasure = now;
  Item->FMeasureGeneration = FGeneration;
  // The largest grows at once with the new measure.
  FLargest = Larger(FLargest, now);
  // The function returns true only when the item held a largest measure and that measure went
  // down, which is the one case where FLargest may now be too big. Example: the largest caption
  // width 90 belongs to this item and becomes 60, so it returns true and the caller rebuilds the
  // largest.
  if (!had) return false;
  auto shrank = [](int Before, int Now, int Largest) { return Before == Largest && Now < Before; };
  return shrank(before.ImageWidth, now.ImageWidth, FLargest.ImageWidth) ||
         shrank(before.ImageHeight, now.ImageHeight, FLargest.ImageHeight) ||
         shrank(before.CaptionWidth, now.CaptionWidth, FLargest.CaptionWidth) ||
         shrank(before.CaptionHeight, now.CaptionHeight, FLargest.CaptionHeight);
}

TSize TCustomItemSelector::SizeOfItems(const TSelectorItem::TMeasure& Largest, double Scale) const {
  // A colour box is there whether or not an item has a caption.
  int iw = Largest.ImageWidth, ih = Largest.ImageHeight;
  // For stColor the box sizes are lower bounds on the image part.
  if (SelectorType() == stColor) {
    iw = std::max(iw, ColorBoxWidth());
    ih = std::max(ih, ColorBoxHeight());
  }
  int tw = dropdowns::RoundEven(Largest.CaptionWidth * Scale);
  const int th = Largest.CaptionHeight;
  // The 4 extra pixels pad a caption that exists; an empty caption adds no width at all.
  if (tw > 0) tw += 4;
  TSize size;
  // Side-by-side layouts add the widths and take the larger height. The stacked layouts further
  // down take the larger width and add the heights. CaptionGap appears only when both the image
  // and the caption are present.
  if (ItemLayout() == ilCaptionLeft || ItemLayout() == ilCaptionRight) {
    size.cx = 2 * ItemMarginX + (iw > 0 ? iw : 0) + (iw > 0 && tw > 0 ? CaptionGap : 0) + (tw > 0 ? tw : 0);
    size.cy = std::max(ih, th) + 2 * ItemMarginY;
  } else {
    size.cx = std::max(iw, tw) + 2 * ItemMarginX;
    size.cy = 2 * ItemMarginY + (ih > 0 ? ih : 0) + (ih > 0 && th > 0 ? CaptionGap : 0) + (th >= 1 ? th : 0);
  }
  return size;
}

void TCustomItemSelector::GetItemSize(TSize& ASize) {
  // A program handler sets the size outright. No item is measured then, and neither FLargest nor
  // any stamp changes.
  if (FSelector->OnItemSize) {
    FSelector->OnItemSize(FSelector, ASize);
    return;
  }
  const double scale = dropdowns::GetDropDownDpiScale(this);
  TCanvas* canvas = MeasureCanvas(scale);
  // Each item's measures are kept for the layout that follows.
  FLargest = TSelectorItem::TMeasure();
  // Each item is stamped with FGeneration, which UpdateItemRects raised just before. ItemChanged
  // can later reuse these measures instead of measuring every item again.
  for (int i = 0; i < ItemCount(); ++i) {
    TSelectorItem* item = Items()->Items(i);
    item->FMeasure = MeasureItem(item, canvas, scale);
    item->FMeasureGeneration = FGeneration;
    FLargest = Larger(FLargest, item->FMeasure);
  }
  ASize = SizeOfItems(FLargest, scale);
}

// Row by row, Columns to a row.
void TCustomItemSelector::PlaceItem(int Index, TSelectorItem* Item, const TSize& Size) const {
  // Example: Columns 3, size 50x20, area top-left at (2,2). Index 4 falls in column 1, row 1,
  // giving the rectangle (52,22,102,42). A Columns value below 1 counts as 1.
  TRect area;
  GetItemsRect(area);
  const int columns = std::max(1, Columns());
  const int x = area.Left + Index % columns * Size.cx;
  const int y = area.Top + Index / columns * Size.cy;
  Item->ItemRect = TRect(x, y, x + Size.cx, y + Size.cy);
}

// As wide as the widest row (a full one, when there are more items than
// columns) and as high as the rows, the margins around them.
void TCustomItemSelector::SetPanelBounds(int Count, const TSize& Size) {
  // Both callers pass a Count of at least 1: the empty list returns before this in
  // UpdateItemRects, and ItemChanged needs an item at FPlaceIndex. Example: 5 items, 3 columns,
  // 50x20, margins 2. Then lastX is 52, lastY is 22 and the widest row starts at 102, so the panel
  // is 154 by 44.
  TRect area;
  GetItemsRect(area);
  const int x0 = area.Left, y0 = area.Top;
  const int columns = std::max(1, Columns());
  const int lastX = x0 + (Count - 1) % columns * Size.cx;
  const int lastY = y0 + (Count - 1) / columns * Size.cy;
  const int widest = Count > columns ? x0 + (columns - 1) * Size.cx : x0;
  SetBounds(Left(), Top(), std::max(lastX, widest) + Size.cx + x0, lastY + Size.cy + y0);
}

QString TCustomItemSelector::LayoutSettings(double Scale) const {
  // Every setting that changes an item's size or place goes into one string. ItemChanged compares
  // it with the string saved at the last full layout, so any difference forces a full relayout.
  // The image list counts by its address and its sizes. The scale is written with 17 significant
  // digits so that any DPI change shows. Type and layout are packed as type times 10 plus layout.
  const TFont* font = FSelector->ItemAppearance()->Font();
  const TCustomImageList* images = Images();
  return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
      .arg(font->Name())
      .arg(font->Height())
      .arg(qulonglong(font->Style().Bits()))
      .arg(Scale, 0, 'g', 17)
      .arg(int(SelectorType()) * 10 + int(ItemLayout()))
      .arg(Columns())
      .arg(QStringLiteral("%1x%2").arg(ColorBoxWidth()).arg(ColorBoxHeight()))
      .arg(images ? QStringLiteral("%1:%2x%3").arg(quintptr(images)).arg(images->Width()).arg(images->Height())
                  : QString())
      .arg(FSelector->OnItemSize ? 1 : 0);
}

void TCustomItemSelector::UpdateItemRects() {
  // A new generation makes every kept measure stale, so Remeasure treats each item as not yet
  // measured.
  ++FGeneration;
  const double scale = dropdowns::GetDropDownDpiScale(this);
  // A layout of this class alone is carried on item by item (a descendant
  // may measure its own way).
  FLaidOut = typeid(*this) == typeid(TCustomItemSelector);
  FLaidSettings = LayoutSettings(scale);
  // Every item gets its place index below, so the rearranged flag is cleared here.
  Items()->SetRearranged(false);
  // With no items, the measures and counts are reset and the panel takes a fixed 100 by 50.
  if (ItemCount() == 0) {
    FLargest = TSelectorItem::TMeasure();
    FLaidCount = 0;
    FLaidSize = TSize{0, 0};
    SetBounds(Left(), Top(), 100, 50);
    return;
  }
  // The hot index is dropped because the item rectangles move.
  FItemHot = -1;
  TSize size{0, 0};
  // A program's OnItemSize may free the selector (its drop-down, or the
  // form): the layout ends there.
  const TComponentGuard alive(this);
  GetItemSize(size);
  if (!alive) return;
  // Each item records the index it was placed at. ItemChanged trusts that index only while Items
  // at that index is still the same item.
  for (int i = 0; i < ItemCount(); ++i) {
    TSelectorItem* item = Items()->Items(i);
    PlaceItem(i, item, size);
    item->FPlaceIndex = i;
  }
  FLaidCount = ItemCount();
  FLaidSize = size;
  SetPanelBounds(ItemCount(), size);
  Invalidate();
}

void TCustomItemSelector::ItemChanged(TSelectorItem* Item) {
  // Example: ten items laid out and item 3's caption changes, with nothing else different. Only
  // item 3 is measured again. Unless the item size changes, no rectangle moves, and only the panel
  // bounds and the paint are renewed.
  const int count = ItemCount();
  const double scale = dropdowns::GetDropDownDpiScale(this);
  // Carried on from the last layout only for one known item, the others in
  // their places and the settings as they were; else laid out whole.
  if (!FLaidOut || !Item || Items()->Rearranged() || Item->FPlaceIndex < 0 || Item->FPlaceIndex >= count ||
      Items()->Items(Item->FPlaceIndex) != Item || FLaidCount > count || LayoutSettings(scale) != FLaidSettings) {
    // A layout by a descendant, a null item (the batched report from EndUpdate), moved items, a
    // stale place index, removed items or changed settings all take the full path.
    UpdateItemRects();
    return;
  }
  TSize size{0, 0};
  if (FSelector->OnItemSize) {
    // The program's handler may free the selector (its drop-down, or the
    // form): the layout ends there.
    const TComponentGuard alive(this);
    FSelector->OnItemSize(FSelector, size);
    if (!alive) return;
  } else {
    TCanvas* canvas = MeasureCanvas(scale);
    // The changed item and the items added since the last layout.
    bool shrank = Remeasure(Item, canvas, scale);
    for (int i = FLaidCount; i < count; ++i) {
      TSelectorItem* item = Items()->Items(i);
      // Remeasure is called before the or so that it always runs and always stamps the item.
      if (item != Item) shrank = Remeasure(item, canvas, scale) || shrank;
    }
    if (shrank) {
      // A largest measure went down: the largest is found again (from the
      // kept measures).
      FLargest = TSelectorItem::TMeasure();
      for (int i = 0; i < count; ++i) {
        TSelectorItem* item = Items()->Items(i);
        // An item without a measure of this generation is measured now, so every item counts
        // toward the rebuilt largest.
        if (item->FMeasureGeneration != FGeneration) Remeasure(item, canvas, scale);
        FLargest = Larger(FLargest, item->FMeasure);
      }
    }
    size = SizeOfItems(FLargest, scale);
  }
  FItemHot = -1;
  // A new item size moves every item; else only the new items are placed.
  const int from = size == FLaidSize ? FLaidCount : 0;
  for (int i = from; i < count; ++i) PlaceItem(i, Items()->Items(i), size);
  FLaidCount = count;
  FLaidSize = size;
  SetPanelBounds(count, size);
  Invalidate();
}

void TCustomItemSelector::GetItemRect(int Index, TRect& Rect) const {
  // The -1 rectangle marks a missing item. DrawItem skips any rectangle whose left and right edges
  // are both negative.
  if (Index < 0 || Index >= ItemCount()) {
    Rect = TRect(-1, -1, -1, -1);
    return;
  }
  Rect = Items()->Items(Index)->ItemRect;
}

int TCustomItemSelector::ItemAtPos(int X, int Y) const {
  // Rectangles are in panel coordinates. The first item whose rectangle contains the point wins,
  // and -1 means no item.
  for (int i = 0; i < ItemCount(); ++i)
    if (Items()->Items(i)->ItemRect.Contains(TPoint(X, Y))) return i;
  return -1;
}

void TCustomItemSelector::InvalidateItem(int Index) {
  // Without a window handle there is nothing to invalidate. The TRUE erases the area under the
  // item too.
  if (Index < 0 || Index >= ItemCount() || !HandleAllocated()) return;
  const TRect r = Items()->Items(Index)->ItemRect;
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  InvalidateRect(Handle(), &rc, TRUE);
}

void TCustomItemSelector::DrawNow(int Index) {
  // Drawn on the next paint of the panel (the item's area only).
  InvalidateItem(Index);
}

void TCustomItemSelector::SetItemIndex(int Value) {
  // A disabled item cannot be selected, and the selection stays as it was.
  if (Value >= 0 && Value < ItemCount() && !Items()->Items(Value)->Enabled()) return;
  // An index no item has selects nothing.
  if (Value >= ItemCount() || Value < 0) Value = -1;
  // The old item is invalidated with FItemIndex already cleared, so it is no longer treated as
  // selected.
  if (FItemIndex >= 0 && FItemIndex != Value) {
    const int old = FItemIndex;
    FItemIndex = -1;
    InvalidateItem(old);
  }
  FItemIndex = Value;
  // Clearing the selection raises no OnItemSelect. Picking the index that is already selected
  // raises it again.
  if (Value < 0) return;
  DrawNow(Value);
  if (OnItemSelect) OnItemSelect(this);
}

void TCustomItemSelector::SetItemHot(int Index) {
  if (Index == FItemHot) return;
  // A disabled item never becomes hot. Unlike the selection, no event is raised for the hot item.
  if (Index >= 0 && Index < ItemCount() && !Items()->Items(Index)->Enabled()) return;
  if (FItemHot >= 0) {
    const int old = FItemHot;
    FItemHot = -1;
    InvalidateItem(old);
  }
  FItemHot = Index;
  if (Index >= 0) DrawNow(Index);
}

void TCustomItemSelector::SelectFirst() {
  if (ItemCount() > 0) SetItemIndex(0);
}
void TCustomItemSelector::SelectLast() {
  if (ItemCount() > 0) SetItemIndex(ItemCount() - 1);
}
void TCustomItemSelector::SelectNext() {
  if (ItemCount() == 0) return;
  // With no selection the first item is chosen. At the last item the selection stays there, with
  // no wrap-around.
  if (FItemIndex < 0)
    SetItemIndex(0);
  else if (FItemIndex < ItemCount() - 1)
    SetItemIndex(FItemIndex + 1);
}
void TCustomItemSelector::SelectPrevious() {
  if (ItemCount() == 0) return;
  // With no selection, stepping back also starts at the first item. At item 0 the selection stays.
  if (FItemIndex < 0)
    SetItemIndex(0);
  else if (FItemIndex > 0)
    SetItemIndex(FItemIndex - 1);
}
void TCustomItemSelector::HotNext() {
  if (ItemCount() == 0) return;
  // The hot item steps the same way the selection does, without wrapping.
  if (FItemHot < 0)
    SetItemHot(0);
  else if (FItemHot < ItemCount() - 1)
    SetItemHot(FItemHot + 1);
}
void TCustomItemSelector::HotPrevious() {
  if (ItemCount() == 0) return;
  if (FItemHot < 0)
    SetItemHot(0);
  else if (FItemHot > 0)
    SetItemHot(FItemHot - 1);
}

bool TCustomItemSelector::LookupItem(const QString& S) {
  if (ItemCount() == 0) return false;
  // S is compared case-sensitively with the upper-cased, trimmed plain text of the caption, so
  // only an upper-case S can match.
  auto matches = [&](int i) {
    return MiniHtmlToText(Items()->Items(i)->Caption()).trimmed().toUpper().startsWith(S);
  };
  // The search starts at the selection and skips it, then wraps to the start. Example: Apple,
  // Avocado and Banana, with Apple selected. S "A" picks Avocado, and a second "A" finds nothing
  // beyond it, so it wraps back to Apple.
  const int start = FItemIndex >= 0 && FItemIndex < ItemCount() ? FItemIndex : 0;
  for (int i = start; i < ItemCount(); ++i)
    if (i != FItemIndex && matches(i)) {
      SetItemIndex(i);
      return true;
    }
  // The wrap checks every item, the selected one included, so a sole match selects the current
  // item again and raises OnItemSelect.
  if (start > 0)
    for (int i = 0; i < ItemCount(); ++i)
      if (matches(i)) {
        SetItemIndex(i);
        return true;
      }
  return false;
}

void TCustomItemSelector::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // Clicks outside every item, or on a disabled one, leave the selection as it is.
  const int i = ItemAtPos(X, Y);
  if (Usable(i)) SetItemIndex(i);
}

void TCustomItemSelector::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  const int i = ItemAtPos(X, Y);
  if (i < 0) {
    SetItemHot(-1);
    return;
  }
  // Staying over the same item returns early, so the hint is not set again on every move.
  if (i == FItemHot) return;
  if (!Items()->Items(i)->Enabled()) {
    SetItemHot(-1);
    return;
  }
  SetItemHot(i);
  // The panel's hint becomes the hovered item's hint.
  SetHint(Items()->Items(i)->Hint());
  // The hint of the item left behind goes, so that the new one shows.
  if (Application) Application->CancelHint();
}

void TCustomItemSelector::CMMouseLeave(TMessage& Message) {
  Inherited<TWinControl>(Message);
  SetItemHot(-1);
}

void TCustomItemSelector::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  // The whole panel is filled first, so any area no item covers shows the background colour.
  canvas->Brush()->SetColor(StyledCellColor(ecFillColor, FSelector->Color(), clWhite));
  canvas->FillRect(ClientRect());
  // The program's painting handlers may free the selector (or its form):
  // the painting ends there.
  const TComponentGuard alive(this);
  // OnBeforeDrawItems draws under the items and OnAfterDrawItems draws over them.
  if (FSelector->OnBeforeDrawItems) FSelector->OnBeforeDrawItems(this, canvas);
  if (!alive) return;
  DrawItems(canvas);
  if (!alive) return;
  if (FSelector->OnAfterDrawItems) FSelector->OnAfterDrawItems(this, canvas);
}

void TCustomItemSelector::DrawItems(TCanvas* Canvas) {
  // An item's painting handler may free the selector.
  const TComponentGuard alive(this);
  // Only the items the painting reaches: the panel of a long list is as
  // high as all its items, of which its window shows a few, and painting
  // every one made opening the list cost more per item the longer it was.
  const TRect clip = Canvas->ClipRect();
  // The guard is tested before each item, so a handler that frees the selector stops the loop.
  for (int i = 0; alive && i < ItemCount(); ++i) {
    const TRect& r = Items()->Items(i)->ItemRect;
    // Rectangles are half-open, so an item that only touches the clip edge is skipped.
    if (r.Right <= clip.Left || r.Left >= clip.Right || r.Bottom <= clip.Top || r.Top >= clip.Bottom) continue;
    DrawItem(i, Canvas);
  }
}

void TCustomItemSelector::DrawItemBackground(int Index, TCanvas* Canvas) {
  if (Index < 0 || Index >= ItemCount()) return;
  const TItemAppearance* a = FSelector->ItemAppearance();
  const TRect r = Items()->Items(Index)->ItemRect;
  // The base frame colours apply to both hot and selected items.
  TColor border = a->BorderColor, top = a->BorderColorTop, bottom = a->BorderColorBottom, edge = a->EdgeColor;
  TColor color = clNone, colorTo = clNone, mirror = clNone, mirrorTo = clNone;
  // The selected colours are taken after the hot ones, so an item that is both is drawn as
  // selected.
  const bool hot = Index == FItemHot, selected = Index == FItemIndex;
  auto take = [&](TColor C, TColor CTo, TColor M, TColor MTo, TColor Border) {
    color = C, colorTo = CTo, mirror = M, mirrorTo = MTo;
    // A state border replaces the frame and clears the top, bottom and edge colours, which sends
    // the drawing to the plain path below.
    if (Border != clNone) {
      border = Border;
      top = bottom = edge = clNone;
    }
  };
  if (hot) take(a->ColorHot, a->ColorHotTo, a->ColorMirrorHot, a->ColorMirrorHotTo, a->BorderColorHot);
  if (selected)
    take(a->ColorSelected, a->ColorSelectedTo, a->ColorMirrorSelected, a->ColorMirrorSelectedTo,
         a->BorderColorSelected);
  const TColor background = StyledCellColor(ecFillColor, FSelector->Color(), clWhite);
  // An item that is neither hot nor selected gets the plain background.
  if (!hot && !selected) {
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(background);
    Canvas->FillRect(r);
  } else if (top == clNone) {
    if (colorTo != clNone) {
      dropdowns::PaintSteppedGradient(Canvas, color, colorTo, false, r, 80);
    } else if (color != clNone) {
      Canvas->Brush()->SetStyle(bsSolid);
      Canvas->Brush()->SetColor(color);
      Canvas->FillRect(r);
    }
    if (border != clNone) {
      Canvas->Brush()->SetStyle(bsSolid);
      Canvas->Brush()->SetColor(border);
      Canvas->FrameRect(r);
    }
  } else {
    DrawSelectionFrame(Canvas, color, colorTo, 0, r, background, edge, border, bottom, top, mirrorTo, mirror);
  }
}

void TCustomItemSelector::DrawItem(int Index, TCanvas* Canvas) {
  if (Index < 0 || Index >= ItemCount() || !Canvas) return;
  TSelectorItem* item = Items()->Items(Index);
  const TRect r = item->ItemRect;
  // Items never placed still hold the -1 rectangle from GetItemRect's convention and are skipped.
  if (r.Left < 0 && r.Right < 0) return;
  DrawItemBackground(Index, Canvas);
  // The background is drawn before a program's OnDrawItem, so the handler paints over the state
  // fill and takes over the rest.
  if (FSelector->OnDrawItem) {
    FSelector->OnDrawItem(this, Canvas, r, Index);
    return;
  }
  const double scale = dropdowns::GetDropDownDpiScale(this);
  int iw = 0, ih = 0;
  const bool colorBox = SelectorType() == stColor;
  const bool picture = !colorBox && HasGraphic(item->Image());
  const bool listImage = !colorBox && !picture && Images() && item->ImageIndex() >= 0;
  // Only the colour box is scaled here. A picture or an image-list entry is drawn at its own size.
  if (colorBox) {
    iw = dropdowns::RoundEven(ColorBoxWidth() * scale);
    ih = dropdowns::RoundEven(ColorBoxHeight() * scale);
  } else if (picture) {
    iw = item->Image()->Graphic()->Width();
    ih = item->Image()->Graphic()->Height();
  } else if (listImage) {
    iw = Images()->Width();
    ih = Images()->Height();
  }
  const TRect content(r.Left + ItemMarginX, r.Top + ItemMarginY, r.Right - ItemMarginX, r.Bottom - ItemMarginY);
  TRect image = content;
  TRect text = content;
  const TItemAppearance* a = FSelector->ItemAppearance();
  Canvas->Font()->Assign(a->Font());
  Canvas->Font()->SetHeight(dropdowns::RoundEven(a->Font()->Height() * scale));
  // Selected text colour wins, then hot, then the panel font's colour as the style gives it.
  Canvas->Font()->SetColor(Index == FItemIndex ? a->ColorSelectedText
                           : Index == FItemHot ? a->ColorHotText
                                               : StyledCellColor(ecTextColor, Font()->Color(), Font()->Color()));
  // An item without a colour fills its box with whatever colour the brush holds after the
  // background.
  const TColor boxColor = item->Color() != clNone ? item->Color() : Canvas->Brush()->Color();
  auto drawImage = [&](int X, int Y) {
    if (colorBox) {
      Canvas->Pen()->SetColor(0);
      Canvas->Brush()->SetStyle(bsSolid);
      Canvas->Brush()->SetColor(boxColor);
      Canvas->Rectangle(TRect(X, Y, X + iw, Y + ih));
    } else if (picture) {
      Canvas->Draw(X, Y, item->Image()->Graphic());
    } else if (listImage) {
      Images()->Draw(Canvas, X, Y, item->ImageIndex(), item->Enabled());
    }
  };
  const QString caption = item->Caption();
  const HWND window = HandleAllocated() ? Handle() : nullptr;
  // With false, DrawHtmlCaption paints nothing and only returns the caption's size, which
  // positions the parts. drawText passes true to paint.
  auto measure = [&](const TRect& R) {
    return dropdowns::DrawHtmlCaption(Canvas, caption, R, scale, window, false, Images());
  };
  auto drawText = [&](const TRect& R) {
    // A clear brush lets the text lie over the state background. The brush is then set solid again
    // for the image drawing that follows.
    Canvas->Brush()->SetStyle(bsClear);
    dropdowns::DrawHtmlCaption(Canvas, caption, R, scale, window, true, Images());
    Canvas->Brush()->SetStyle(bsSolid);
  };
  switch (ItemLayout()) {
    case ilCaptionLeft: {
      // The text box first gives up the image's width. The caption is centred vertically, and the
      // image follows its measured width plus the gap. A colour box is aligned to the top, while
      // other images are centred vertically.
      int captionWidth = 0;
      if (!caption.isEmpty()) {
        text.Right -= iw;
        const TSize size = measure(text);
        captionWidth = size.cx;
        TRect t = text;
        t.Top = text.Top + (text.Height() - size.cy) / 2;
        drawText(t);
        image.Left = text.Left + captionWidth + CaptionGap;
      }
      drawImage(image.Left, colorBox ? image.Top : image.Top + (image.Height() - ih) / 2);
      break;
    }
    case ilCaptionRight:
      // The image sits at the content's left edge, and the text starts after its width plus the
      // gap.
      drawImage(content.Left, colorBox ? content.Top : content.Top + (content.Height() - ih) / 2);
      text.Left = image.Left + iw + CaptionGap;
      if (!caption.isEmpty()) {
        const TSize size = measure(text);
        TRect t = text;
        t.Top = text.Top + (text.Height() - size.cy) / 2;
        drawText(t);
      }
      break;
    case ilCaptionTop:
      // The caption takes the top, and the image follows below the caption's measured height plus
      // the gap. Without a caption the image is centred, and it is always centred across.
      if (!caption.isEmpty()) {
        text.Bottom -= ih;
        const TSize size = measure(text);
        drawText(text);
        image.Top = text.Top + size.cy + CaptionGap;
      } else {
        image.Top = content.Top + (content.Height() - ih) / 2;
      }
      drawImage(image.Left + (image.Width() - iw) / 2, image.Top);
      break;
    case ilCaptionBottom:
      // The image is at the top, or centred when there is no caption, and the text starts after
      // its height plus the gap.
      if (caption.isEmpty()) image.Top = content.Top + (content.Height() - ih) / 2;
      drawImage(image.Left + (image.Width() - iw) / 2, image.Top);
      text.Top = image.Top + ih + CaptionGap;
      if (!caption.isEmpty()) drawText(text);
      break;
  }
}

// --- the scrolling control ------------------------------------------------------------

TKitCustomItemSelector::TKitCustomItemSelector(TComponent* AOwner)
    : TCustomControl(AOwner),
      FItems(std::make_unique<TSelectorItems>(this)),
      FAppearance(std::make_unique<TItemAppearance>(this)) {
  // (Each change lays out what it needs: the changed item, the items added
  // since, all items when their size changed.)
  FItems->OnChange = [this](TObject*) {
    // Changes raised before the panel exists are ignored. CreateSelectorPanel lays out everything
    // anyway.
    if (!FPanel) return;
    const TComponentGuard alive(this);
    FPanel->ItemChanged(FItems->ChangedItem());
    // The panel's new size may add or drop a scroll bar, so scrolling is recomputed unless a
    // handler freed this selector.
    if (alive) UpdateScrolling();
  };
  // Paint fills the whole control (what the panel leaves uncovered): nothing
  // to erase first.
  SetControlStyle(ControlStyle().Include(csOpaque));
  // Both bars are owned by this selector and hidden until UpdateScrolling finds an overflow. The
  // panel is created last, so the first layout finds the bars present.
  SetBounds(0, 0, 150, 100);
  FScrollBar = new TScrollBar(this);
  FScrollBar->SetKind(sbVertical);
  FScrollBar->SetVisible(false);
  FScrollBar->SetParent(this);
  FScrollBar->OnChange = [this](TObject*) { UpdateScrolling(); };
  FHorzScrollBar = new TScrollBar(this);
  FHorzScrollBar->SetKind(sbHorizontal);
  FHorzScrollBar->SetVisible(false);
  FHorzScrollBar->SetParent(this);
  FHorzScrollBar->OnChange = [this](TObject*) { UpdateScrolling(); };
  CreateSelectorPanel();
}

TKitCustomItemSelector::~TKitCustomItemSelector() {
  // The image list no longer notifies this selector. Clearing OnChange means no later change of
  // the items calls into a selector that is going away.
  if (FImages) FImages->RemoveFreeNotification(this);
  FItems->OnChange = nullptr;
}

TF_MESSAGE_MAP(TKitCustomItemSelector, TWinControl) {
  // WM_GETDLGCODE claims the arrow keys and all other keys. WM_SIZE recomputes the bars.
  return {
      TF_MESSAGE(WM_GETDLGCODE, WMGetDlgCode),
      TF_MESSAGE(WM_SIZE, WMSize),
  };
}

void TKitCustomItemSelector::Paint() {
  Canvas()->Brush()->SetStyle(bsSolid);
  // Only the area the panel leaves uncovered shows this fill.
  Canvas()->Brush()->SetColor(StyledCellColor(ecFillColor, FColor, clWhite));
  Canvas()->FillRect(ClientRect());
}

void TKitCustomItemSelector::CreateSelectorPanel() {
  // At most one panel is made. Its OnItemSelect is passed on with the selector itself as Sender.
  if (FPanel) return;
  FPanel = new TCustomItemSelector(this);
  FPanel->SetParent(this);
  FPanel->OnItemSelect = [this](TObject*) {
    if (OnItemSelect) OnItemSelect(this);
  };
  UpdateSelectorPanel();
}

void TKitCustomItemSelector::UpdateSelectorPanel() {
  if (!FPanel) return;
  const TComponentGuard alive(this);
  // A full layout runs first, then the scroll bars are fitted to the panel's new size, unless a
  // handler freed this selector.
  FPanel->UpdateItemRects();
  if (!alive) return;
  UpdateScrolling();
}

void TKitCustomItemSelector::UpdateScrolling() {
  if (!FPanel || !FScrollBar || !FHorzScrollBar) return;
  // Each bar takes room from the other's view: a bar is needed when the
  // panel overflows the view the other bar leaves.
  const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
  const int barHeight = GetSystemMetrics(SM_CYHSCROLL);
  // Example: client 150 by 100, bars 17 wide, panel 154 by 44. The vertical test fails, the
  // horizontal one holds, and the vertical test is repeated against the height of 83 the
  // horizontal bar leaves, failing again.
  bool vert = FPanel->Height() > ClientHeight();
  bool horz = FPanel->Width() > ClientWidth() - (vert ? barWidth : 0);
  if (horz && !vert) vert = FPanel->Height() > ClientHeight() - barHeight;
  const int viewWidth = std::max(0, ClientWidth() - (vert ? barWidth : 0));
  const int viewHeight = std::max(0, ClientHeight() - (horz ? barHeight : 0));
  // A range of the panel's size with a page of the view's: the position
  // runs from 0 to the overflow.
  const auto fit = [](TScrollBar* Bar, bool Needed, int Panel, int View) {
    if (Needed) {
      // The page is cleared before the range is set, so an old page never exceeds a smaller new
      // range. The position is clamped to 0 through the overflow. Example: panel 154, view 150,
      // gives a range of 0 to 153, a page of 150 and positions 0 to 4.
      Bar->SetPageSize(0);
      Bar->SetParams(std::clamp(Bar->Position(), 0, Panel - View), 0, Panel - 1);
      Bar->SetPageSize(View);
      Bar->SetSmallChange(8);
    } else if (Bar->Position() != 0) {
      // A bar no longer needed goes back to 0, so the panel returns to the origin.
      Bar->SetPosition(0);
    }
  };
  if (vert) FScrollBar->SetBounds(ClientWidth() - barWidth, 0, barWidth, viewHeight);
  if (horz) FHorzScrollBar->SetBounds(0, ClientHeight() - barHeight, viewWidth, barHeight);
  fit(FScrollBar, vert, FPanel->Height(), viewHeight);
  fit(FHorzScrollBar, horz, FPanel->Width(), viewWidth);
  FScrollBar->SetVisible(vert);
  FHorzScrollBar->SetVisible(horz);
  // The panel keeps its size and moves by the negated positions, so the scrolled part lies left of
  // or above the client area.
  FPanel->SetBounds(horz ? -FHorzScrollBar->Position() : 0, vert ? -FScrollBar->Position() : 0, FPanel->Width(),
                    FPanel->Height());
}

// A hidden bar counts as position 0.
int TKitCustomItemSelector::VertPosition() const { return FScrollBar->Visible() ? FScrollBar->Position() : 0; }

int TKitCustomItemSelector::ViewHeight() const {
  return ClientHeight() - (FHorzScrollBar && FHorzScrollBar->Visible() ? FHorzScrollBar->Height() : 0);
}

void TKitCustomItemSelector::SetVertPosition(int Value) {
  if (!FScrollBar->Visible() || !FPanel) return;
  // The value is clamped to between 0 and the overflow. Example: panel 300 high, view 83, so 1000
  // becomes 217.
  FScrollBar->SetPosition(std::clamp(Value, 0, std::max(0, FPanel->Height() - ViewHeight())));
  UpdateScrolling();
}

int TKitCustomItemSelector::HorzPosition() const {
  return FHorzScrollBar && FHorzScrollBar->Visible() ? FHorzScrollBar->Position() : 0;
}

void TKitCustomItemSelector::SetHorzPosition(int Value) {
  if (!FHorzScrollBar || !FHorzScrollBar->Visible() || !FPanel) return;
  // The view width leaves out the vertical bar's width while that bar is visible.
  const int view = ClientWidth() - (FScrollBar && FScrollBar->Visible() ? FScrollBar->Width() : 0);
  FHorzScrollBar->SetPosition(std::clamp(Value, 0, std::max(0, FPanel->Width() - view)));
  UpdateScrolling();
}

void TKitCustomItemSelector::WMSize(TMessage& Message) {
  Inherited<TWinControl>(Message);
  UpdateScrolling();
}

void TKitCustomItemSelector::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS | DLGC_WANTALLKEYS; }

bool TKitCustomItemSelector::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (!FScrollBar->Visible()) return false;
  // The base handler is tried first. Each 120 of delta scrolls three small changes: 120 with a
  // small change of 8 moves up 24. Integer division makes a delta under 120 scroll nothing.
  SetVertPosition(VertPosition() - WheelDelta / 120 * 3 * FScrollBar->SmallChange());
  return true;
}

void TKitCustomItemSelector::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // Once the image list is gone, the items are laid out again without it. A freed panel or bar is
  // cleared here, and the other methods test for that before using it.
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    UpdateSelectorPanel();
  }
  if (Operation == opRemove && AComponent == FPanel) FPanel = nullptr;
  if (Operation == opRemove && AComponent == FScrollBar) FScrollBar = nullptr;
  if (Operation == opRemove && AComponent == FHorzScrollBar) FHorzScrollBar = nullptr;
}

void TKitCustomItemSelector::SetSelectorType(TSelectorType Value) {
  // Each setting change lays out every item and refits the bars.
  FSelectorType = Value;
  UpdateSelectorPanel();
}

void TKitCustomItemSelector::SetColumns(int Value) {
  // Column counts below 1 are ignored, and so is the current count.
  if (Value < 1 || Value == FColumns) return;
  FColumns = Value;
  UpdateSelectorPanel();
}

void TKitCustomItemSelector::SetColorBoxWidth(int Value) {
  FColorBoxWidth = Value;
  UpdateSelectorPanel();
}

void TKitCustomItemSelector::SetColorBoxHeight(int Value) {
  FColorBoxHeight = Value;
  UpdateSelectorPanel();
}

void TKitCustomItemSelector::SetImages(TCustomImageList* Value) {
  dropdowns::ReferTo(this, FImages, Value);
  UpdateSelectorPanel();
}

void TKitCustomItemSelector::SetColor(TColor Value) {
  FColor = Value;
  // Only the panel is repainted, since it reads this colour in Paint and DrawItemBackground.
  if (FPanel) FPanel->Invalidate();
}

void TKitCustomItemSelector::SetItemIndex(int Value) {
  if (!FPanel) return;
  // The pick runs OnItemSelect, whose handler may free the selector.
  const TComponentGuard alive(this);
  FPanel->SetItemIndex(Value);
  if (!alive) return;
  // The index actually selected is scrolled to, which is the old one if the pick was refused.
  ScrollItemInView(FPanel->ItemIndex());
}

// A step picks an item (OnItemSelect): a handler may free the selector.
void TKitCustomItemSelector::SelectFirst() {
  // The panel can be gone after the pick, so it is tested again before scrolling.
  if (!FPanel) return;
  const TComponentGuard alive(this);
  FPanel->SelectFirst();
  if (alive && FPanel) ScrollItemInView(FPanel->ItemIndex());
}
void TKitCustomItemSelector::SelectLast() {
  if (!FPanel) return;
  const TComponentGuard alive(this);
  FPanel->SelectLast();
  if (alive && FPanel) ScrollItemInView(FPanel->ItemIndex());
}
void TKitCustomItemSelector::SelectNext() {
  if (!FPanel) return;
  const TComponentGuard alive(this);
  FPanel->SelectNext();
  if (alive && FPanel) ScrollItemInView(FPanel->ItemIndex());
}
void TKitCustomItemSelector::SelectPrevious() {
  if (!FPanel) return;
  const TComponentGuard alive(this);
  FPanel->SelectPrevious();
  if (alive && FPanel) ScrollItemInView(FPanel->ItemIndex());
}
void TKitCustomItemSelector::HotNext() {
  if (!FPanel) return;
  const TComponentGuard alive(this);
  FPanel->HotNext();
  // The hot item is scrolled into view just as the selection is.
  if (alive && FPanel) ScrollItemInView(FPanel->ItemHot());
}
void TKitCustomItemSelector::HotPrevious() {
  if (!FPanel) return;
  const TComponentGuard alive(this);
  FPanel->HotPrevious();
  if (alive && FPanel) ScrollItemInView(FPanel->ItemHot());
}

// The item found is scrolled into view, as every other move of the
// selection is: typed letters never select an item the list does not show.
// The pick runs OnItemSelect, whose handler may free the selector.
bool TKitCustomItemSelector::LookupItem(const QString& S) {
  // The pointer is tested again after the lookup because a handler may have cleared it.
  if (!FPanel) return false;
  const TComponentGuard alive(this);
  const bool found = FPanel->LookupItem(S);
  if (found && alive && FPanel) ScrollItemInView(FPanel->ItemIndex());
  return found;
}

void TKitCustomItemSelector::ScrollItemInView(int Index) {
  // Only vertical scrolling is done, and only while the vertical bar is shown.
  if (!FPanel || Index < 0 || Index >= FItems->Count() || !FScrollBar || !FScrollBar->Visible()) return;
  TRect r;
  FPanel->GetItemRect(Index, r);
  // Panel to client coordinates (the scroll bar's margin is 0).
  const int top = r.Top + FPanel->Top();
  const int bottom = r.Bottom + FPanel->Top();
  // An item above the view scrolls up by how far it sticks out.
  if (top < 0) {
    SetVertPosition(VertPosition() + top);
  } else if (bottom > ViewHeight()) {
    // An item below the view is aligned to the bottom, or to the top when it is taller than the
    // view. Example: view 83, item spanning 120 to 140 at position 0, so the position becomes 57.
    if (r.Height() > ViewHeight())
      SetVertPosition(VertPosition() + top);
    else
      SetVertPosition(VertPosition() + bottom - ViewHeight());
  }
}

int TKitCustomItemSelector::GetVisibleItemCount() const {
  if (!FPanel || FItems->Count() == 0) return 0;
  // Item 0's height stands for every row.
  const int h = FItems->Items(0)->ItemRect.Height();
  if (h <= 0) return 0;
  // The horizontal bar takes 20 pixels of the height.
  const int height = Height() - (FHorzScrollBar && FHorzScrollBar->Visible() ? 20 : 0);
  // Rows are counted over the control's whole height, not its client height, and multiplied by the
  // columns. Example: height 100, rows 20 high and 3 columns give 15.
  return height / h * FColumns;
}

void TKitCustomItemSelector::GetPanelSize(TSize& ASize) const {
  if (!FPanel) {
    // Without a panel, the size matches the panel of an empty list.
    ASize = TSize{100, 50};
    return;
  }
  ASize = TSize{FPanel->Width(), FPanel->Height()};
}

// --- the item colours of the component styles -------------------------------------

void TKitCustomDropDown::SetItemAppearanceStyle(TItemAppearance* Appearance, TVDXStyle AStyle) {
  FComponentStyle = AStyle;
  // The style is always recorded. A null appearance or tsCustom leaves the colours as they are.
  if (!Appearance || AStyle == tsCustom) return;
  TItemAppearance* a = Appearance;
  // Every other style first resets the state borders, the text colours and the font colour, so no
  // value from an earlier style carries over.
  a->BorderColorHot = clNone;
  a->BorderColorSelected = clNone;
  a->ColorSelectedText = 0;
  a->ColorHotText = 0;
  a->Font()->SetColor(0);
  auto colours = [a](TColor Hot, TColor HotTo, TColor MirrorHot, TColor MirrorHotTo, TColor Selected,
                     TColor SelectedTo, TColor MirrorSelected, TColor MirrorSelectedTo) {
    a->ColorHot = Hot, a->ColorHotTo = HotTo, a->ColorMirrorHot = MirrorHot, a->ColorMirrorHotTo = MirrorHotTo;
    a->ColorSelected = Selected, a->ColorSelectedTo = SelectedTo, a->ColorMirrorSelected = MirrorSelected,
    a->ColorMirrorSelectedTo = MirrorSelectedTo;
  };
  auto frame = [a](TColor Border, TColor Top, TColor Bottom, TColor Edge) {
    a->BorderColor = Border, a->BorderColorTop = Top, a->BorderColorBottom = Bottom, a->EdgeColor = Edge;
  };
  switch (AStyle) {
    case tsOffice2003Blue:
    case tsOffice2003Silver:
    case tsOffice2003Olive:
    case tsWhidbey:
      colours(0xEBFDFF, 0xACECFF, 0x59DAFF, 0xA4E9FF, 0xAAD9FF, 0x6EBBFF, 0x42AEFE, 0x7AE1FE);
      frame(0x42AEFE, clNone, clNone, clNone);
      break;
    case tsOffice2007Luna:
    case tsOffice2007Obsidian:
    case tsOffice2007Silver:
      colours(0xEBFDFF, 0xACECFF, 0x59DAFF, 0xA4E9FF, 0xAAD9FF, 0x6EBBFF, 0x42AEFE, 0x7AE1FE);
      frame(0x42AEFE, 0xF4FEFF, 0xCAF8FF, 0xC3D9DF);
      break;
    case tsOffice2003Classic:
      colours(0xD2BDB6, 0xD2BDB6, clNone, clNone, 0xB59285, 0xB59285, clNone, clNone);
      frame(0x808080, clNone, clNone, clNone);
      break;
    case tsWindowsXP:
      colours(0xEFD3C6, 0xEFD3C6, clNone, clNone, clHighlight, clNone, clNone, clNone);
      frame(clHighlight, clNone, clNone, clNone);
      a->ColorSelectedText = clHighlightText;
      break;
    case tsWindowsVista:
      colours(0xFFFDF9, 0xFFFAF0, clNone, clNone, 0xFEF9F0, 0xFDF0D7, clNone, clNone);
      frame(0xFEDF9A, 0xFDFBF6, 0xFDF5E7, 0xFCEDCB);
      break;
    case tsWindows7:
      colours(0xFDFBFA, 0xFDF3EB, clNone, clNone, 0xFCEBDC, 0xFCDBC1, clNone, clNone);
      frame(0xCEA27D, 0xFDF4EB, 0xFDEADB, 0xE0C5AE);
      break;
    case tsTerminal:
      colours(0xC0C0C0, 0xC0C0C0, clNone, clNone, clHighlight, clNone, clNone, clNone);
      frame(0x808080, clNone, clNone, clNone);
      a->ColorSelectedText = clHighlightText;
      break;
    case tsOffice2010Blue:
    case tsOffice2010Silver:
      colours(0xD9F9FD, 0x8AE3FD, 0x8AE3FD, 0xD9F9FD, 0x7BEEFF, 0x6CD0FF, 0x6CD0FF, 0x7BEEFF);
      frame(0x308AC2, clNone, clNone, clNone);
      break;
    case tsOffice2010Black:
      colours(0xD9F9FD, 0x8AE3FD, 0x8AE3FD, 0xD9F9FD, 0x7BEEFF, 0x6CD0FF, 0x6CD0FF, 0x7BEEFF);
      // With state borders set, DrawItemBackground takes its plain path for hot and selected
      // items. The frame colours are cleared here as well.
      a->BorderColorHot = 0x58CAF1;
      a->BorderColorSelected = 0x308AC2;
      a->BorderColorTop = a->BorderColorBottom = a->EdgeColor = clNone;
      break;
    case tsWindows8:
    case tsWindows10:
      colours(0xF7EFE8, 0xF7EFE8, 0xF7EFE8, 0xF7EFE8, 0xF7E0C9, clNone, clNone, clNone);
      // These styles keep the frame colours they had before, but the state borders clear them
      // whenever a hot or selected item is drawn.
      a->BorderColorHot = 0xF9CEA4;
      a->BorderColorSelected = 0xE4A262;
      break;
    case tsOffice2013White:
    case tsOffice2013LightGray:
    case tsOffice2013Gray:
      colours(0xFCF0E4, 0xFCF0E4, clNone, clNone, 0xFCE2C8, clNone, clNone, clNone);
      a->BorderColorHot = 0xEAB47E;
      a->BorderColorSelected = 0xE59D56;
      break;
    case tsOffice2016White:
    case tsOffice2019White:
      colours(0xF2E1D5, clNone, clNone, clNone, 0xE3BDA3, clNone, clNone, clNone);
      a->BorderColorHot = 0xF2E1D5;
      a->BorderColorSelected = 0xE3BDA3;
      break;
    case tsOffice2016Gray:
      colours(0xF2E1D5, 0xF2E1D5, clNone, clNone, 0xE3BDA3, clNone, clNone, clNone);
      a->BorderColorHot = 0xF2E1D5;
      a->BorderColorSelected = 0xE3BDA3;
      break;
    case tsOffice2016Black:
      colours(0x6A6A6A, 0x6A6A6A, clNone, clNone, 0x444444, clNone, clNone, clNone);
      a->BorderColorHot = 0x6A6A6A;
      a->BorderColorSelected = 0x444444;
      a->Font()->SetColor(0xFFFFFF);
      break;
    case tsOffice2019Gray:
      colours(0x969696, clNone, clNone, clNone, 0x656565, clNone, clNone, clNone);
      a->BorderColorHot = 0xB8BBBE;
      a->BorderColorSelected = 0x656565;
      break;
    case tsOffice2019Black:
      colours(0x505050, 0x505050, clNone, clNone, 0x828282, clNone, clNone, clNone);
      a->BorderColorHot = 0x505050;
      a->BorderColorSelected = 0x828282;
      a->Font()->SetColor(0xF0F0F0);
      break;
    case tsCustom:
      break;
  }
}

// --- published properties ------------------------------------------------------------

TF_PUBLISHED(TItemAppearance, TPersistent) {
  using A = TItemAppearance;
  // Properties are registered in this order and read back in it, so the colours are restored after
  // the preset that ColorStyle applies.
  TPublished<A> p;
  // The colour style first: it presets the colours that follow it, so
  // the colours are always written (their defaults are the preset's).
  p.Enum("ColorStyle", &A::ColorStyle, &A::SetColorStyle).Default(scOffice2007).Object("Font", &A::Font, &A::SetFont);
  struct TField {
    const char* Name;
    TColor A::*Field;
  };
  // The sixteen colour fields are published from one table, each through a getter and setter that
  // capture a pointer to its member. None of them has a default.
  static const TField fields[] = {
      {"ColorHot", &A::ColorHot},
      {"ColorHotTo", &A::ColorHotTo},
      {"ColorMirrorHot", &A::ColorMirrorHot},
      {"ColorMirrorHotTo", &A::ColorMirrorHotTo},
      {"ColorHotText", &A::ColorHotText},
      {"BorderColorHot", &A::BorderColorHot},
      {"ColorSelected", &A::ColorSelected},
      {"ColorSelectedTo", &A::ColorSelectedTo},
      {"ColorMirrorSelected", &A::ColorMirrorSelected},
      {"ColorMirrorSelectedTo", &A::ColorMirrorSelectedTo},
      {"ColorSelectedText", &A::ColorSelectedText},
      {"BorderColorSelected", &A::BorderColorSelected},
      {"BorderColor", &A::BorderColor},
      {"BorderColorTop", &A::BorderColorTop},
      {"BorderColorBottom", &A::BorderColorBottom},
      {"EdgeColor", &A::EdgeColor},
  };
  for (const TField& f : fields) {
    TColor A::*field = f.Field;
    p.Color(
        QString::fromLatin1(f.Name), [field](const A& a) { return a.*field; },
        [field](A& a, TColor v) { a.*field = v; });
  }
  return p;
}
