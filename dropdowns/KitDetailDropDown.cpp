// The detail drop-down: items with caption, picture and notes in an item
// selector, completion while typing, keys and wheel over the list.

#include "dropdowns/KitDetailDropDown.h"

#include "dropdowns/DropDownPublished.h"

#include <algorithm>
#include <cmath>

#include "dropdowns/DropDownHelpers.h"
#include "foundation/KitMiniHTMLEngine.h"
#include "foundation/KitStyles.h"
#include "grid/model/KitGridUtils.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/WinUser.h"

// --- items -------------------------------------------------------------------------

TDetailItem::TDetailItem(TCollection* Collection) : TCollectionItem(Collection), FImage(std::make_unique<TPicture>()) {}
TDetailItem::~TDetailItem() = default;

void TDetailItem::Changed() {
  if (auto* items = dynamic_cast<TDetailItems*>(Collection()))
    if (items->OnChange) items->OnChange(items);
}

void TDetailItem::SetCaption(const QString& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  Changed();
}

void TDetailItem::SetImageIndex(int Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  Changed();
}

void TDetailItem::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TDetailItem*>(Source);
  if (!s) {
    TCollectionItem::Assign(Source);
    return;
  }
  FCaption = s->FCaption;
  FImageIndex = s->FImageIndex;
  FImage->Assign(s->FImage.get());
  FEnabled = s->FEnabled;
  FTag = s->FTag;
  FItemObject = s->FItemObject;
  FNotes = s->FNotes;
}

TDetailItems::TDetailItems(TPersistent* AOwner) : TOwnedCollection(AOwner, CollectionItemClassOf<TDetailItem>()) {}

int TDetailItems::IndexOf(const QString& AValue) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Caption() == AValue) return i;
  return -1;
}

// --- the drop-down -------------------------------------------------------------------

TKitDetailDropDown::TKitDetailDropDown(TComponent* AOwner)
    : TKitCustomDropDown(AOwner),
      FItems(std::make_unique<TDetailItems>(this)),
      FItemAppearance(std::make_unique<TItemAppearance>(this)),
      FCaptionFont(std::make_unique<TFont>()),
      FNotesFont(std::make_unique<TFont>()) {
  FItems->OnChange = [](TObject*) {};
  SetEditorEnabled(true);
  SetDropDownEnabled(true);
  FLookupTimer = new TTimer(this);
  FLookupTimer->SetEnabled(false);
  FLookupTimer->SetInterval(500);
  FLookupTimer->SetOnTimer([this](TObject*) {
    FLookupTimer->SetEnabled(false);
    FLookup.clear();
  });
  FCaptionFont->Assign(Font());
  FNotesFont->Assign(Font());
  BuildPopup();
}

TKitDetailDropDown::~TKitDetailDropDown() = default;

TF_MESSAGE_MAP(TKitDetailDropDown, TKitCustomDropDown) {
  return {
      TF_MESSAGE(WM_KEYDOWN, WMKeyDownDetail),
  };
}

void TKitDetailDropDown::SetItemIndex(int Value) {
  if (Value == FItemIndex) return;
  if (Value == -1) {
    FItemIndex = -1;
    SetText(QString());
    return;
  }
  if (Value < 0 || Value >= FItems->Count()) return;
  FItemIndex = Value;
  // The item's text runs OnChange, which may free the drop-down.
  const TComponentGuard alive(this);
  SetText(FItems->Items(Value)->Caption());
  if (!alive) return;
  SelectAll();
  Invalidate();
  if (FList && DroppedDown()) FList->Invalidate();
  if (OnSelect) OnSelect(this);
}

void TKitDetailDropDown::SelectFirst() {
  if (FItems->Count() > 0) SetItemIndex(0);
}
void TKitDetailDropDown::SelectLast() {
  if (FItems->Count() > 0) SetItemIndex(FItems->Count() - 1);
}
void TKitDetailDropDown::SelectNext() {
  if (FItemIndex < 0) SetItemIndex(0);
  else if (FItemIndex + 1 < FItems->Count()) SetItemIndex(FItemIndex + 1);
}
void TKitDetailDropDown::SelectPrevious() {
  if (FItemIndex < 0) SetItemIndex(0);
  else if (FItemIndex > 0) SetItemIndex(FItemIndex - 1);
}

void TKitDetailDropDown::ApplySelectionColorStyle(TSelectionColorStyle Style) {
  TKitCustomDropDown::ApplySelectionColorStyle(Style);
  if (FList) FList->ItemAppearance()->SetColorStyle(Style);
}

void TKitDetailDropDown::SetComponentStyle(TVDXStyle AStyle) {
  TKitCustomDropDown::SetComponentStyle(AStyle);
  SetItemAppearanceStyle(FItemAppearance.get(), AStyle);
  if (AStyle == tsCustom) return;
  // The captions and notes take the style's item text colour, as the item
  // selector's captions do (light text on the dark styles' grounds).
  FCaptionFont->SetColor(FItemAppearance->Font()->Color());
  FNotesFont->SetColor(FItemAppearance->Font()->Color());
}

// --- pop-up ------------------------------------------------------------------------

void TKitDetailDropDown::PopupDestroyed(TObject* Sender) {
  TKitCustomDropDown::PopupDestroyed(Sender);
  if (ComponentState().Contains(csDestroying)) return;
  FList = nullptr;
}

void TKitDetailDropDown::BuildPopup() {
  TKitCustomDropDown::BuildPopup();
  if (!Popup()) return;
  if (!FList) {
    FList = new TKitCustomItemSelector(this);
    FList->SetParent(Popup());
    FList->SetSelectorType(stImage);
    FList->SetBounds(0, 0, FList->Width(), 150);
    FList->OnDrawItem = [this](TObject* S, TCanvas* C, const TRect& R, int I) { DrawDetailItem(S, C, R, I); };
    FList->OnItemSize = [this](TObject* S, TSize& Size) { DetailItemSize(S, Size); };
  }
  FList->SetColor(DropDownColor());
  FList->UpdateSelectorPanel();
  SetControl(FList);
}

void TKitDetailDropDown::LoadList() {
  if (!FList) return;
  // One layout for the whole refill, not one per item.
  FList->Items()->BeginUpdate();
  FList->Items()->Clear();
  for (int i = 0; i < FItems->Count(); ++i) {
    const TDetailItem* d = FItems->Items(i);
    TSelectorItem* s = FList->Items()->Add();
    s->SetCaption(d->Caption());
    s->SetImage(d->Image());
    s->SetImageIndex(d->ImageIndex());
  }
  FList->Items()->EndUpdate();
  FList->UpdateSelectorPanel();
}

void TKitDetailDropDown::PreparePopup() {
  const TComponentGuard alive(this);
  TKitCustomDropDown::PreparePopup();
  if (!alive) return;
  if (!FList) return;
  ApplyListSettings();
  FOpeningIndex = FItemIndex;
  FPopupMoved = false;
}

void TKitDetailDropDown::ApplyListSettings() {
  if (!FList) return;
  FList->OnItemSelect = nullptr;
  FList->SetColumns(1);
  FList->SetImages(Images());
  FList->SetItemLayout(FLayout);
  FList->SetColor(DropDownColor());
  FList->SetItemAppearance(FItemAppearance.get());
  FScale = GetControlDpiScale(this, nullptr);
  if (FScale <= 0) FScale = 1.0;
  LoadList();
  FList->SetItemIndex(FItemIndex);
  FList->OnItemSelect = [this](TObject* S) { ListSelect(S); };
}

void TKitDetailDropDown::OpenPopup() {
  const TComponentGuard alive(this);
  TKitCustomDropDown::OpenPopup();
  if (!alive) return;
  if (DroppedDown() && FList && FList->CanFocus()) FList->SetFocus();
}

void TKitDetailDropDown::MeasurePopup() {
  if (FList) {
    FList->SetAlign(alNone);
    if (DropDownWidth() <= 0) FList->SetWidth(Width());
    if (DropDownHeight() <= 0) FList->SetHeight(100);
    // Measured from the list as sized here, not as it was handed over.
    UpdateControlSize();
  }
  TKitCustomDropDown::MeasurePopup();
}

void TKitDetailDropDown::ClosePopup(bool Cancel) {
  const TComponentGuard alive(this);
  const bool wasOpen = DroppedDown();
  FIndexAtCancel = kNoCancel;
  TKitCustomDropDown::ClosePopup(Cancel);
  if (!alive) return;
  // Only a cancelled pop-up gives back: Escape on the closed edit goes by
  // its text alone, not by the item of an earlier opening.
  if (!Cancel || !wasOpen) return;
  if (FOpeningIndex != -1) {
    // The item came back with the text (RestoreOpeningValue); the setter
    // then runs from the item the person left, as a choice of the opening
    // one (the caption, the selection, OnSelect).
    if (FIndexAtCancel != kNoCancel) FItemIndex = FIndexAtCancel;
    SetItemIndex(FOpeningIndex);
  } else {
    // No item at opening: the text of the moment of opening is back (the
    // framework's), and no item with it; the setter would clear that text.
    FItemIndex = -1;
    Invalidate();
  }
}

// The item of the opening goes back just before its text, so a change
// handler reading the item while the text comes back reads that text's item.
void TKitDetailDropDown::RestoreOpeningValue() {
  FIndexAtCancel = FItemIndex;
  if (FOpeningIndex == -1 || (FOpeningIndex >= 0 && FOpeningIndex < FItems->Count())) FItemIndex = FOpeningIndex;
}

void TKitDetailDropDown::PopupResized(TObject* Sender) {
  TKitCustomDropDown::PopupResized(Sender);
  if (FList) FList->UpdateSelectorPanel();
}

void TKitDetailDropDown::ListSelect(TObject*) {
  if (!FList) return;
  const int index = FList->ItemIndex();
  if (index < 0 || index >= FItems->Count()) return;
  // The item's text runs OnChange and OnSelect: either may free the
  // drop-down.
  const TComponentGuard alive(this);
  if (DroppedDown() && index != FItemIndex) FPopupMoved = true;
  SetItemIndex(index);
  if (!alive) return;
  SetText(FItems->Items(index)->Caption());
  if (!alive) return;
  SelectAll();
  if (!FInternalCall && DroppedDown()) HideDropDown(false);
}

// Selects Index in the list under the internal-call flag (the pop-up stays).
void TKitDetailDropDown::ListIndex(int Index) {
  if (!FList || FItems->Count() == 0) return;
  Index = std::clamp(Index, 0, FItems->Count() - 1);
  // The pick runs OnChange and OnSelect: either may free the drop-down.
  const TComponentGuard alive(this);
  {
    const dropdowns::TFlagWhile internal(this, FInternalCall);
    FList->SetItemIndex(Index);
  }
  if (!alive) return;
  FList->ScrollItemInView(Index);
  Invalidate();
}

void TKitDetailDropDown::DetailItemSize(TObject*, TSize& ASize) {
  int width = DropDownWidth() > 0 ? DropDownWidth() : (Popup() ? Popup()->Width() : Width());
  if (FList && FList->VertScrollBar() && FList->VertScrollBar()->Visible()) width -= FList->VertScrollBar()->Width();
  width -= 2 * GetSystemMetrics(SM_CXBORDER) + 4;
  ASize.cx = std::max(width, 1);
  ASize.cy = dropdowns::RoundEven(FItemHeight * FScale);
}

void TKitDetailDropDown::DrawDetailItem(TObject*, TCanvas* Canvas, const TRect& Rect, int Index) {
  if (OnDrawSelectedImage) {
    OnDrawSelectedImage(this, Canvas, Rect);
    return;
  }
  if (Index < 0 || Index >= FItems->Count()) return;
  const TDetailItem* item = FItems->Items(Index);
  TRect r = Rect;
  int imageW = 0, imageH = 0;
  TGraphic* picture = item->Image()->Graphic();
  const bool hasPicture = picture && !picture->Empty();
  const bool hasListImage = !hasPicture && Images() && item->ImageIndex() >= 0;
  if (hasPicture) {
    imageW = picture->Width();
    imageH = picture->Height();
  } else if (hasListImage) {
    imageW = Images()->Width();
    imageH = Images()->Height();
  }
  if (hasPicture || hasListImage) {
    const int x = item->Caption().isEmpty() ? r.Left + (r.Width() - imageW) / 2 : r.Left + 2;
    int y = r.Top + (r.Height() - imageH) / 2;
    if (FImageVAlign == taAlignTop) y = r.Top;
    if (FImageVAlign == taAlignBottom) y = r.Bottom - imageH;
    // A bitmap is drawn with its automatic transparency (the colour of its
    // bottom-left pixel), as pictures of items are.
    if (auto* bitmap = dynamic_cast<TBitmap*>(picture)) {
      bitmap->SetTransparentMode(tmAuto);
      bitmap->SetTransparent(true);
    }
    if (hasPicture) Canvas->Draw(x, y, picture);
    else Images()->Draw(Canvas, x, y, item->ImageIndex(), true);
    r.Left += imageW + 4;
  }
  const TItemAppearance* a = FList ? FList->ItemAppearance() : FItemAppearance.get();
  TColor textColor = FCaptionFont->Color();
  const bool hot = FList && Index == FList->ItemHot();
  const bool selected = FList && Index == FList->ItemIndex();
  if (hot) textColor = a->ColorHotText;
  if (selected) textColor = a->ColorSelectedText;
  Canvas->Font()->Assign(FCaptionFont.get());
  Canvas->Font()->SetHeight(dropdowns::RoundEven(FCaptionFont->Height() * FScale));
  Canvas->Font()->SetColor(textColor);
  Canvas->Brush()->SetStyle(bsClear);
  SetTextColor(Canvas->Handle(), ColorToRGB(textColor));
  SetBkMode(Canvas->Handle(), TRANSPARENT);
  RECT caption{r.Left + 4, r.Top + 2, r.Right - 4, r.Bottom};
  const QString text = item->Caption();
  DrawTextW(Canvas->Handle(), reinterpret_cast<LPCWSTR>(text.utf16()), int(text.size()), &caption,
            DT_SINGLELINE | DT_END_ELLIPSIS);
  if (!item->Notes().isEmpty()) {
    r.Top += Canvas->TextHeight(QStringLiteral("gh"));
    Canvas->Font()->Assign(FNotesFont.get());
    Canvas->Font()->SetHeight(dropdowns::RoundEven(FNotesFont->Height() * FScale));
    // Coloured as the caption is: in the hot or selected item's text
    // colour, else in the notes' own font colour.
    Canvas->Font()->SetColor(hot || selected ? textColor : FNotesFont->Color());
    TMiniHtmlDrawParams params;
    params.ImageList = Images();
    params.WordWrap = false;
    TMiniHtmlDrawResult result;
    DrawMiniHtml(Canvas, item->Notes(), TRect(r.Left + 4, r.Top + 2, r.Right - 4, r.Bottom), params, result);
  }
  Canvas->Brush()->SetStyle(bsSolid);
}

// --- completion and keys -------------------------------------------------------------

void TKitDetailDropDown::Change() {
  const TComponentGuard alive(this);
  TKitCustomDropDown::Change();
  if (!alive) return;
  Complete();
}

// The first letter typed over the whole selected text tells no change, but
// completes as every other typed letter does.
void TKitDetailDropDown::ChangeNotTold() {
  const TComponentGuard alive(this);
  TKitCustomDropDown::ChangeNotTold();
  if (alive) Complete();
}

void TKitDetailDropDown::Complete() {
  const TComponentGuard alive(this);
  FCompleting = false;
  if (ComponentState().Contains(csDesigning) || !FAutoComplete || FInternalCall || ProgramSetsText()) return;
  const QString text = Text();
  SetModified(!text.isEmpty());
  const int caret = std::clamp(SelStart(), 0, int(text.size()));
  const QString typed = text.left(caret);
  if (typed.isEmpty()) return;
  for (int i = 0; i < FItems->Count(); ++i) {
    const QString caption = FItems->Items(i)->Caption();
    // The caption's characters the typed text covers, whatever the case
    // does to their length ("Groß" and "GROSS" both cover "Groß").
    const int covered = FoldedPrefixLength(caption, typed, FMatchCase);
    if (covered < 0) continue;
    // The whole rest of the caption, however long, in its own characters.
    const QString completed = typed + caption.mid(covered);
    {
      const dropdowns::TFlagWhile internal(this, FInternalCall);
      // The completed text runs OnChange, which may free the drop-down.
      if (completed != text) SetTextDirect(completed);
      if (!alive) return;
      // From the end back to the typed part: the caret stays after what
      // was typed.
      SetSelStart(int(completed.size()));
      SetSelLength(-(int(completed.size()) - int(typed.size())));
    }
    FItemIndex = i;
    FCompleting = true;
    return;
  }
  const dropdowns::TFlagWhile internal(this, FInternalCall);
  if (typed != text) SetTextDirect(typed);
  if (!alive) return;
  SetSelStart(int(typed.size()));
  SetSelLength(0);
}

void TKitDetailDropDown::KeyDown(Word& Key, TShiftState Shift) {
  if (FItems->Count() == 0) {
    TKitCustomDropDown::KeyDown(Key, Shift);
    return;
  }
  // Enter's text and item run OnChange and OnSelect, the key's own
  // handling OnKeyDown: a handler may free the drop-down.
  const TComponentGuard alive(this);
  switch (Key) {
    case VK_BACK:
    case VK_DELETE: FAutoComplete = false; break;
    case VK_ESCAPE: FAutoComplete = false; break;
    case VK_RETURN: {
      // Enter on the pop-up as it opened closes it as it stands: no item
      // taken again, no change told.
      if (DroppedDown() && !FPopupMoved) break;
      const int index = FItems->IndexOf(Text());
      if (index >= 0) {
        SetText(FItems->Items(index)->Caption());
        if (!alive) return;
        SetItemIndex(index);
        if (!alive) return;
        Change();
        if (!alive) return;
      }
      break;
    }
    default: FAutoComplete = true; break;
  }
  const Word pressed = Key;
  TKitCustomDropDown::KeyDown(Key, Shift);
  if (!alive) return;
  // Escape leaves the item that the text names, or none (which clears the
  // text) when it names none.
  if (pressed == VK_ESCAPE) SetItemIndex(FItems->IndexOf(Text()));
}

void TKitDetailDropDown::KeyUp(Word& Key, TShiftState Shift) {
  // OnKeyUp may free the drop-down.
  const TComponentGuard alive(this);
  TKitCustomDropDown::KeyUp(Key, Shift);
  if (!alive) return;
  FCompleting = false;
}

void TKitDetailDropDown::WMKeyDownDetail(TMessage& Message) {
  const Word key = Word(Message.WParam);
  if (!Enabled() || GetKeyState(VK_MENU) < 0) {
    Inherited<TKitCustomDropDown>(Message);
    return;
  }
  const bool open = DroppedDown() && FList;
  FListTookKey = false;
  // A step in the open list is a move when it reaches another item (the
  // list's selection tells of it); any other key (typing into the text) is
  // one as it stands.
  const bool step = key == VK_PRIOR || key == VK_NEXT || key == VK_END || key == VK_HOME || key == VK_LEFT ||
                    key == VK_UP || key == VK_RIGHT || key == VK_DOWN;
  if (open && !step && key != VK_RETURN && key != VK_SHIFT && key != VK_CONTROL && key != VK_MENU)
    FPopupMoved = true;
  // A step runs OnChange and OnSelect, which may free the drop-down.
  const TComponentGuard alive(this);
  // The last of pointer and keys says which item is meant: a key moved
  // after the pointer takes over from it (the hot item goes), and Enter
  // after the pointer takes the item hot under it.
  if (TCustomItemSelector* panel = open ? FList->ItemSelectorPanel() : nullptr) {
    if (dropdowns::IsListMoveKey(key)) {
      panel->SetItemHot(-1);
    } else if (key == VK_RETURN && panel->ItemHot() >= 0 && panel->ItemHot() != FList->ItemIndex()) {
      ListIndex(panel->ItemHot());
      if (!alive) return;
    }
  }
  switch (key) {
    case VK_PRIOR:
    case VK_NEXT:
      if (FList) {
        // Closed, the list may not hold the items or the drop-down's item
        // yet (a drop-down never opened, an item the program chose
        // meanwhile): the page goes from the drop-down's own item.
        if (!open && (FList->Items()->Count() != FItems->Count() || FList->ItemIndex() != FItemIndex))
          ApplyListSettings();
        else if (FList->Items()->Count() != FItems->Count())
          LoadList();
        const int page = std::max(1, FList->GetVisibleItemCount());
        const int from = FList->ItemIndex();
        ListIndex(key == VK_PRIOR ? from - page : from + page);
      }
      break;
    case VK_END:
    case VK_HOME:
      if (open) {
        const dropdowns::TFlagWhile internal(this, FInternalCall);
        key == VK_END ? FList->SelectLast() : FList->SelectFirst();
        if (!alive) return;
      } else if (!EditorEnabled()) {
        key == VK_END ? SelectLast() : SelectFirst();
      }
      break;
    case VK_LEFT:
    case VK_RIGHT:
      if (open && !EditorEnabled()) {
        const dropdowns::TFlagWhile internal(this, FInternalCall);
        key == VK_LEFT ? FList->SelectPrevious() : FList->SelectNext();
        if (!alive) return;
      }
      break;
    case VK_UP:
    case VK_DOWN:
      if (open) {
        const int from = FList->ItemIndex();
        ListIndex(from < 0 ? 0 : (key == VK_UP ? from - 1 : from + 1));
      } else {
        key == VK_UP ? SelectPrevious() : SelectNext();
      }
      break;
    default:
      if (FList && GetKeyState(VK_CONTROL) >= 0 && dropdowns::IsTypeAheadKey(key) && (open || !EditorEnabled())) {
        // Closed with the editor disabled the lookup is the only typing:
        // the list may not hold the items yet (a drop-down never opened)
        // or the drop-down's item (one the program chose meanwhile), and
        // the lookup starts from the drop-down's own item. Closed with the
        // editor enabled the typed text completes itself (Change): the
        // list's lookup chooses nothing then, also once an opening made
        // the list.
        if (!open && !EditorEnabled() &&
            (FList->Items()->Count() != FItems->Count() || FList->ItemIndex() != FItemIndex))
          ApplyListSettings();
        FLookup += dropdowns::TypeAheadChar(key);
        FListTookKey = open;
        {
          const dropdowns::TFlagWhile internal(this, FInternalCall);
          FList->LookupItem(FLookup);
        }
        if (!alive) return;
        if (!FLookupTimer->Enabled()) FLookupTimer->SetEnabled(true);
      }
      break;
  }
  if (!alive) return;
  const bool swallowed = open && (key == VK_PRIOR || key == VK_NEXT || key == VK_LEFT || key == VK_UP ||
                                  key == VK_RIGHT || key == VK_DOWN);
  if (!swallowed) Inherited<TKitCustomDropDown>(Message);
}

void TKitDetailDropDown::ContentKeyPress(TObject* Sender, QChar& Key) {
  // A letter typed in the open list selected an item by its caption; typed
  // into the edit as well it would stand in for that caption (and complete
  // to another item). That holds also where the program's handler closed
  // the pop-up as the lookup chose.
  if (FListTookKey) {
    FListTookKey = false;
    Key = QChar(0);
    return;
  }
  TKitCustomDropDown::ContentKeyPress(Sender, Key);
}

void TKitDetailDropDown::MouseWheelDown() {
  // The step runs OnChange and OnSelect, which may free the drop-down.
  const TComponentGuard alive(this);
  if (!DroppedDown() || !FList) {
    SelectNext();
  } else {
    const int from = FList->ItemIndex();
    ListIndex(from < 0 ? 0 : from + 1);
  }
  if (alive) Invalidate();
}

void TKitDetailDropDown::MouseWheelUp() {
  // The step runs OnChange and OnSelect, which may free the drop-down.
  const TComponentGuard alive(this);
  if (!DroppedDown() || !FList) {
    SelectPrevious();
  } else {
    const int from = FList->ItemIndex();
    ListIndex(from < 0 ? 0 : from - 1);
  }
  if (alive) Invalidate();
}

// --- published properties ------------------------------------------------------------

TF_PUBLISHED(TDetailItem, TCollectionItem) {
  using I = TDetailItem;
  return TPublished<I>()
      .String("Caption", &I::Caption, &I::SetCaption)
      .Integer("ImageIndex", &I::ImageIndex, &I::SetImageIndex)
      .Default(-1)
      .Object("Image", &I::Image, &I::SetImage)
      .String("Notes", &I::Notes, &I::SetNotes)
      .Integer("Tag", &I::Tag, &I::SetTag)
      .Default(0);
}

TF_PUBLISHED(TDetailItems, TOwnedCollection) { return TPublished<TDetailItems>(); }

TF_PUBLISHED(TKitDetailDropDown, TComponent) {
  using T = TKitDetailDropDown;
  TPublished<T> p = dropdowns::PublishedDropDown<T>();
  dropdowns::PublishMemberSettings(p, true);
  return p.Object("Items", &T::Items, &T::SetItems)
      .Integer("ItemHeight", &T::ItemHeight, &T::SetItemHeight)
      .Default(22)
      .Enum("Layout", &T::Layout, &T::SetLayout)
      .Default(ilCaptionRight)
      .Object("ItemAppearance", &T::ItemAppearance, &T::SetItemAppearance)
      .Object("CaptionFont", &T::CaptionFont, &T::SetCaptionFont)
      .Object("NotesFont", &T::NotesFont, &T::SetNotesFont)
      .Enum("ImageVAlign", &T::ImageVAlign, &T::SetImageVAlign)
      .Default(taVerticalCenter)
      // The index after the items it selects.
      .Integer("ItemIndex", &T::ItemIndex, &T::SetItemIndex)
      .Default(-1)
      .Event("OnSelect", &T::OnSelect)
      .Event("OnDrawSelectedImage", &T::OnDrawSelectedImage);
}
