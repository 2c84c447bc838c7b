// The image picker drop-down: images from files or an image list in an
// item selector pop-up, the selected image shown in the edit.

#include "dropdowns/KitImagePickerDropDown.h"

#include "dropdowns/DropDownPublished.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "dropdowns/DropDownHelpers.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/win32/WinUser.h"

// --- items -------------------------------------------------------------------------

TImageItem::TImageItem(TCollection* Collection) : TCollectionItem(Collection), FImage(std::make_unique<TPicture>()) {}
TImageItem::~TImageItem() = default;

void TImageItem::Changed() {
  if (auto* items = dynamic_cast<TImageItems*>(Collection()))
    if (items->OnChange) items->OnChange(items);
}
void TImageItem::SetCaption(const QString& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  Changed();
}
void TImageItem::SetImageIndex(int Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  Changed();
}
void TImageItem::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TImageItem*>(Source);
  if (!s) {
    TCollectionItem::Assign(Source);
    return;
  }
  FCaption = s->FCaption;
  FImageIndex = s->FImageIndex;
  FImage->Assign(s->FImage.get());
  FEnabled = s->FEnabled;
  FHint = s->FHint;
}

TImageItems::TImageItems(TPersistent* AOwner) : TOwnedCollection(AOwner, CollectionItemClassOf<TImageItem>()) {}

// --- the picker ------------------------------------------------------------------------

TKitImagePickerDropDown::TKitImagePickerDropDown(TComponent* AOwner)
    : TKitCustomDropDown(AOwner),
      FItems(std::make_unique<TImageItems>(this)),
      FItemAppearance(std::make_unique<TItemAppearance>(this)) {
  FItems->OnChange = [](TObject*) {};
  SetEditorEnabled(false);
  SetDropDownEnabled(true);
  FLookupTimer = new TTimer(this);
  FLookupTimer->SetEnabled(false);
  FLookupTimer->SetInterval(500);
  FLookupTimer->SetOnTimer([this](TObject*) {
    FLookupTimer->SetEnabled(false);
    FLookup.clear();
  });
  SetCursor(crArrow);
  BuildPopup();
}

TKitImagePickerDropDown::~TKitImagePickerDropDown() = default;

TF_MESSAGE_MAP(TKitImagePickerDropDown, TKitCustomDropDown) {
  return {
      TF_MESSAGE(WM_KEYDOWN, WMKeyDownImage),
  };
}

void TKitImagePickerDropDown::SetItemIndex(int Value) {
  if (Value == FItemIndex || Value >= FItems->Count() || Value < -1) return;
  FItemIndex = Value;
  Invalidate();
  if (Widget()) Widget()->update();
  // OnChange may free the drop-down.
  const TComponentGuard alive(this);
  Change();
  if (!alive) return;
  if (OnSelect) OnSelect(this);
}

int TKitImagePickerDropDown::ImageIndex() const {
  return FItemIndex >= 0 && FItemIndex < FItems->Count() ? FItems->Items(FItemIndex)->ImageIndex() : -1;
}

void TKitImagePickerDropDown::SetImageIndex(int Value) {
  for (int i = 0; i < FItems->Count(); ++i)
    if (FItems->Items(i)->ImageIndex() == Value) {
      SetItemIndex(i);
      return;
    }
  SetItemIndex(-1);
}

void TKitImagePickerDropDown::AddImagesFromFolder(const QString& AFolder, bool SetImageCaption) {
  const QFileInfo spec(AFolder);
  QDir dir(spec.path());
  const QStringList entries = dir.entryList(
      {spec.fileName()}, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
  for (const QString& name : entries) {
    TImageItem* item = FItems->Add();
    try {
      item->Image()->LoadFromFile(dir.filePath(name));
      if (SetImageCaption) item->SetCaption(name);
    } catch (const std::exception&) {
      // Not a picture (or a folder): the item stays empty.
      TPicture empty;
      item->SetImage(&empty);
    }
  }
}

void TKitImagePickerDropDown::AddImagesFromImageList() {
  if (!Images()) return;
  for (int i = 0; i < Images()->Count(); ++i) FItems->Add()->SetImageIndex(i);
}

void TKitImagePickerDropDown::SelectFirst() {
  if (FItems->Count() > 0) SetItemIndex(0);
}
void TKitImagePickerDropDown::SelectLast() {
  if (FItems->Count() > 0) SetItemIndex(FItems->Count() - 1);
}
void TKitImagePickerDropDown::SelectNext() {
  if (FItemIndex < 0) SetItemIndex(0);
  else if (FItemIndex + 1 < FItems->Count()) SetItemIndex(FItemIndex + 1);
}
void TKitImagePickerDropDown::SelectPrevious() {
  if (FItemIndex < 0) SetItemIndex(0);
  else if (FItemIndex > 0) SetItemIndex(FItemIndex - 1);
}

void TKitImagePickerDropDown::ApplySelectionColorStyle(TSelectionColorStyle Style) {
  TKitCustomDropDown::ApplySelectionColorStyle(Style);
  if (FList) FList->ItemAppearance()->SetColorStyle(Style);
}

void TKitImagePickerDropDown::SetComponentStyle(TVDXStyle AStyle) {
  TKitCustomDropDown::SetComponentStyle(AStyle);
  SetItemAppearanceStyle(FItemAppearance.get(), AStyle);
}

// --- pop-up ----------------------------------------------------------------------------

void TKitImagePickerDropDown::PopupDestroyed(TObject* Sender) {
  TKitCustomDropDown::PopupDestroyed(Sender);
  if (ComponentState().Contains(csDestroying)) return;
  FList = nullptr;
}

void TKitImagePickerDropDown::BuildPopup() {
  TKitCustomDropDown::BuildPopup();
  if (!Popup()) return;
  if (!FList) {
    FList = new TKitCustomItemSelector(this);
    FList->SetParent(Popup());
    FList->SetSelectorType(stImage);
    FList->SetBounds(0, 0, FList->Width(), 150);
  }
  FList->SetColor(DropDownColor());
  FList->UpdateSelectorPanel();
  SetControl(FList);
}

void TKitImagePickerDropDown::ApplyListSettings() {
  if (!FList) return;
  FList->OnItemSelect = nullptr;
  FList->SetColumns(FColumns);
  FList->SetImages(Images());
  FList->SetItemLayout(FLayout);
  FList->SetColor(DropDownColor());
  FList->SetItemAppearance(FItemAppearance.get());
  // One layout for the whole refill, not one per item.
  FList->Items()->BeginUpdate();
  FList->Items()->Clear();
  for (int i = 0; i < FItems->Count(); ++i) {
    const TImageItem* from = FItems->Items(i);
    TSelectorItem* to = FList->Items()->Add();
    to->SetCaption(from->Caption());
    to->SetImage(from->Image());
    to->SetImageIndex(from->ImageIndex());
    to->SetHint(from->Hint());
  }
  FList->Items()->EndUpdate();
  FList->UpdateSelectorPanel();
  FList->SetItemIndex(FItemIndex);
  FList->OnItemSelect = [this](TObject* S) { ListSelect(S); };
  FList->SetShowHint(ShowHint());
}

void TKitImagePickerDropDown::PreparePopup() {
  const TComponentGuard alive(this);
  TKitCustomDropDown::PreparePopup();
  if (!alive) return;
  ApplyListSettings();
  if (FList) {
    if (OnDrawItem)
      FList->OnDrawItem = [this](TObject*, TCanvas* C, const TRect& R, int I) { OnDrawItem(this, C, R, I); };
    else FList->OnDrawItem = nullptr;
  }
  FOpeningIndex = FItemIndex;
  FPopupMoved = false;
}

void TKitImagePickerDropDown::MeasurePopup() {
  if (FList) {
    FList->SetAlign(alNone);
    TSize size;
    FList->GetPanelSize(size);
    if (DropDownWidth() < 1) FList->SetWidth(size.cx + 4);
    if (DropDownHeight() < 1) FList->SetHeight(size.cy + 4);
    // The pop-up follows the list as it is now (its items, columns and
    // layout), not as it was when it was handed over.
    UpdateControlSize();
  }
  TKitCustomDropDown::MeasurePopup();
  if (FList && FList->VertScrollBar() && FList->VertScrollBar()->Visible() && Popup())
    Popup()->SetWidth(Popup()->Width() + GetSystemMetrics(SM_CXVSCROLL));
  if (Popup()) FMeasured = TSize{Popup()->Width(), Popup()->Height()};
}

void TKitImagePickerDropDown::ClosePopup(bool Cancel) {
  // A size the user did not change is not remembered: the next opening
  // measures the items again.
  const bool wasOpen = DroppedDown();
  const bool measured =
      Popup() && wasOpen && Popup()->Width() == FMeasured.cx && Popup()->Height() == FMeasured.cy;
  const TComponentGuard alive(this);
  TKitCustomDropDown::ClosePopup(Cancel);
  if (!alive) return;
  if (measured) ResetPopupSize();
  // Only a cancelled pop-up gives back: Escape on the closed picker keeps
  // the picked image.
  if (Cancel && wasOpen) SetItemIndex(FOpeningIndex);
}

void TKitImagePickerDropDown::ListSelect(TObject*) {
  if (!FList) return;
  // The pick runs OnChange and OnSelect: either may free the drop-down.
  const TComponentGuard alive(this);
  if (DroppedDown() && FList->ItemIndex() != FItemIndex) FPopupMoved = true;
  SetItemIndex(FList->ItemIndex());
  if (!alive) return;
  if (!FInternalCall && DroppedDown()) HideDropDown(false);
}

void TKitImagePickerDropDown::ListFollowsPicker(bool Open) {
  // Closed, the list may not hold the items yet (a picker never opened) or
  // the picker's item: the page steps and the lookup go on from the item
  // shown, as the arrows do.
  if (!FList) return;
  if (FList->Items()->Count() != FItems->Count() || (!Open && FList->ItemIndex() != FItemIndex)) ApplyListSettings();
}

void TKitImagePickerDropDown::ListIndex(int Index) {
  if (!FList || FList->Items()->Count() == 0) return;
  Index = std::clamp(Index, 0, FList->Items()->Count() - 1);
  const TComponentGuard alive(this);
  {
    const dropdowns::TFlagWhile internal(this, FInternalCall);
    FList->SetItemIndex(Index);
  }
  if (!alive) return;
  FList->ScrollItemInView(Index);
}

// --- painting ------------------------------------------------------------------------

void TKitImagePickerDropDown::PaintFocusText(TCanvas* Canvas) {
  TKitCustomDropDown::PaintFocusText(Canvas);
  TRect r;
  GetEditRect(r);
  if (OnDrawSelectedImage) {
    OnDrawSelectedImage(this, Canvas, r);
    return;
  }
  if (FItemIndex < 0 || FItemIndex >= FItems->Count()) return;
  const TImageItem* item = FItems->Items(FItemIndex);
  TGraphic* picture = item->Image()->Graphic();
  if (picture && !picture->Empty()) {
    Canvas->Draw(r.Left + (r.Width() - picture->Width()) / 2, r.Top + (r.Height() - picture->Height()) / 2, picture);
  } else if (Images() && item->ImageIndex() >= 0) {
    Images()->Draw(Canvas, r.Left + (r.Width() - Images()->Width()) / 2, r.Top + (r.Height() - Images()->Height()) / 2,
                  item->ImageIndex(), Enabled());
  }
}

// --- keys and wheel ----------------------------------------------------------------------

int TKitImagePickerDropDown::PopupSpot() const {
  if (!FList) return -1;
  return FList->ItemHot() >= 0 ? FList->ItemHot() : FList->ItemIndex();
}

void TKitImagePickerDropDown::WMKeyDownImage(TMessage& Message) {
  // A key in the open pop-up is a move when it leaves another item to take
  // (a lookup that finds nothing, Home on the first item are none).
  const TComponentGuard alive(this);
  const bool open = DroppedDown() && FList;
  // A key moved after the pointer takes over from it: the hot item goes,
  // and the move goes from the keyed item.
  if (open && dropdowns::IsListMoveKey(Word(Message.WParam)) && GetKeyState(VK_MENU) >= 0 &&
      FList->ItemSelectorPanel())
    FList->ItemSelectorPanel()->SetItemHot(-1);
  const int spot = open ? PopupSpot() : -1;
  ImageKeyDown(Message);
  if (alive && open && DroppedDown() && PopupSpot() != spot) FPopupMoved = true;
}

void TKitImagePickerDropDown::ImageKeyDown(TMessage& Message) {
  // A handler may free the drop-down: nothing of it runs on.
  const TComponentGuard alive(this);
  const Word key = Word(Message.WParam);
  const bool open = DroppedDown() && FList;
  bool handled = false;
  // A hot item is taken when it is another than the selected one, or after
  // a move.
  if (key == VK_RETURN && open && FList->ItemHot() >= 0 && (FPopupMoved || FList->ItemHot() != FList->ItemIndex())) {
    // The choice runs OnChange and OnSelect (and the pop-up's closing its
    // handlers), which may free the picker: the key ends there.
    FList->SetItemIndex(FList->ItemHot());
    if (!alive) return;
    handled = true;
  }
  // Enter on the pop-up as it opened closes it as it stands: no selection
  // to tell of.
  if (key == VK_RETURN && open && !FPopupMoved) handled = true;
  // The framework's keys run also after the hot item was taken (Enter
  // closes, OnKeyDown, ReturnIsTab).
  Inherited<TKitCustomDropDown>(Message);
  if (!alive) return;
  if (!Enabled() || GetKeyState(VK_MENU) < 0) return;
  const bool nowOpen = DroppedDown() && FList;
  switch (key) {
    case VK_RETURN:
      if (!handled && OnSelect) OnSelect(this);
      break;
    case VK_PRIOR:
    case VK_NEXT:
      if (FList) {
        ListFollowsPicker(nowOpen);
        const int page = std::max(1, FList->GetVisibleItemCount());
        ListIndex(key == VK_PRIOR ? FList->ItemIndex() - page : FList->ItemIndex() + page);
      }
      break;
    case VK_END:
    case VK_HOME:
      if (nowOpen) {
        const dropdowns::TFlagWhile internal(this, FInternalCall);
        key == VK_END ? FList->SelectLast() : FList->SelectFirst();
        if (!alive) return;
      } else {
        key == VK_END ? SelectLast() : SelectFirst();
      }
      break;
    case VK_LEFT:
    case VK_RIGHT:
      if (nowOpen) {
        const dropdowns::TFlagWhile internal(this, FInternalCall);
        key == VK_LEFT ? FList->SelectPrevious() : FList->SelectNext();
        if (!alive) return;
      }
      break;
    case VK_UP:
    case VK_DOWN:
      if (nowOpen) {
        const int from = FList->ItemIndex();
        const int to = from < 0 ? 0 : (key == VK_UP ? from - FColumns : from + FColumns);
        if (to >= 0 && to < FList->Items()->Count()) ListIndex(to);
      } else {
        const dropdowns::TFlagWhile internal(this, FInternalCall);
        key == VK_UP ? SelectPrevious() : SelectNext();
        if (!alive) return;
      }
      break;
    default:
      if (FList && GetKeyState(VK_CONTROL) >= 0 && dropdowns::IsTypeAheadKey(key)) {
        ListFollowsPicker(nowOpen);
        FLookup += dropdowns::TypeAheadChar(key);
        {
          const dropdowns::TFlagWhile internal(this, FInternalCall);
          FList->LookupItem(FLookup);
        }
        if (!alive) return;
        if (!FLookupTimer->Enabled()) FLookupTimer->SetEnabled(true);
      }
      break;
  }
}

void TKitImagePickerDropDown::MouseWheelDown() {
  if (!Enabled() || ReadOnly() || !FList) return;
  if (DroppedDown()) {
    FList->HotNext();
  } else {
    if (FList->Items()->Count() != FItems->Count() || FList->ItemIndex() != FItemIndex) ApplyListSettings();
    // The pick writes the text (OnChange): a handler may free the drop-down.
    const dropdowns::TFlagWhile internal(this, FInternalCall);
    FList->SelectNext();
  }
}

void TKitImagePickerDropDown::MouseWheelUp() {
  if (!Enabled() || ReadOnly() || !FList) return;
  if (DroppedDown()) {
    FList->HotPrevious();
  } else {
    if (FList->Items()->Count() != FItems->Count() || FList->ItemIndex() != FItemIndex) ApplyListSettings();
    // The pick writes the text (OnChange): a handler may free the drop-down.
    const dropdowns::TFlagWhile internal(this, FInternalCall);
    FList->SelectPrevious();
  }
}

// --- published properties ------------------------------------------------------------

TF_PUBLISHED(TImageItem, TCollectionItem) {
  using I = TImageItem;
  return TPublished<I>()
      .String("Caption", &I::Caption, &I::SetCaption)
      .Integer("ImageIndex", &I::ImageIndex, &I::SetImageIndex)
      .Default(-1)
      .Object("Image", &I::Image, &I::SetImage)
      .String("Hint", &I::Hint, &I::SetHint);
}

TF_PUBLISHED(TImageItems, TOwnedCollection) { return TPublished<TImageItems>(); }

TF_PUBLISHED(TKitImagePickerDropDown, TComponent) {
  using T = TKitImagePickerDropDown;
  dropdowns::TPublishedExtras x;
  x.Text = x.EmptyText = x.EmptyTextLook = x.CharCase = false;  // nothing is typed: the edit shows the image
  TPublished<T> p = dropdowns::PublishedDropDown<T>(x);
  p.Default("EditorEnabled", false);  // the value is picked, not typed
  dropdowns::PublishMemberSettings(p, false);
  return p.Object("Items", &T::Items, &T::SetItems)
      .Integer("Columns", &T::Columns, &T::SetColumns)
      .Default(1)
      .Enum("Layout", &T::Layout, &T::SetLayout)
      .Default(ilCaptionRight)
      .Object("ItemAppearance", &T::ItemAppearance, &T::SetItemAppearance)
      .Integer("ItemIndex", &T::ItemIndex, &T::SetItemIndex)
      .Default(-1)
      .Event("OnSelect", &T::OnSelect)
      .Event("OnDrawSelectedImage", &T::OnDrawSelectedImage)
      .Event("OnDrawItem", &T::OnDrawItem);
}
