// The colour picker drop-down.

#include "dropdowns/KitColorPickerDropDown.h"

#include <QColor>
#include <QHash>
#include <QStringList>

#include "dropdowns/DropDownHelpers.h"
#include "dropdowns/DropDownPublished.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Themes.h"

namespace {

struct TDefaultColor {
  const char* Caption;
  TColor Color;
};
constexpr TDefaultColor kDefaults[] = {
    {"Black", 0x000000},  {"Maroon", 0x000080},  {"Green", 0x008000}, {"Olive", 0x008080},
    {"Navy", 0x800000},   {"Purple", 0x800080},  {"Teal", 0x808000},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0x0000FF},     {"Lime", 0x00FF00},  {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00},  {"White", 0xFFFFFF},
};

}  // namespace

QString WebColorName(TColor Color) {
  // The standard web (SVG/CSS) colour names, first name in alphabetical
  // order for a value with several.
  static const QHash<QRgb, QString> names = [] {
    QHash<QRgb, QString> table;
    QStringList all = QColor::colorNames();
    all.sort();
    for (const QString& name : all) {
      if (name == QLatin1String("transparent")) continue;
      const QRgb rgb = QColor::fromString(name).rgb() & 0xFFFFFF;
      if (!table.contains(rgb)) table.insert(rgb, name);
    }
    return table;
  }();
  const TColor c = ColorToRGB(Color);
  const QRgb rgb = QRgb(dropdowns::Red(c) << 16 | dropdowns::Green(c) << 8 | dropdowns::Blue(c));
  if (auto it = names.constFind(rgb); it != names.constEnd()) return *it;
  return QStringLiteral("#%1%2%3")
      .arg(dropdowns::Red(c), 2, 16, QLatin1Char('0'))
      .arg(dropdowns::Green(c), 2, 16, QLatin1Char('0'))
      .arg(dropdowns::Blue(c), 2, 16, QLatin1Char('0'))
      .toUpper();
}

TKitColorPickerDropDown::TKitColorPickerDropDown(TComponent* AOwner)
    : TKitCustomDropDown(AOwner),
      FColors(std::make_unique<TColorItems>(this)),
      FItemAppearance(std::make_unique<TItemAppearance>(this)) {
  FColors->OnChange = [](TObject*) {};
  SetEditorEnabled(false);
  SetDropDownEnabled(true);
  SetDropDownHeight(200);
  DropDownHeader()->SetStartVisible(false);
  DropDownFooter()->SetStartVisible(false);
  SetCursor(crArrow);
  FTimer = new TTimer(this);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(500);
  FTimer->SetOnTimer([this](TObject* Sender) { TypeAheadTimer(Sender); });
  const TComponentState ownerState = AOwner ? AOwner->ComponentState() : TComponentState();
  FDesignTime = ComponentState().Contains(csDesigning) && !ownerState.Contains(csReading) &&
                !ownerState.Contains(csLoading);
  BuildPopup();
}

void TKitColorPickerDropDown::Loaded() {
  TKitCustomDropDown::Loaded();
  if (FDesignTime) AddDefaultColors();
  LoadListItems();
  ApplyListSettings();
  // The stored style's content is built and filled as a switch to it would,
  // without passing through another style (whose content would stay behind
  // as one more owned part, written to the next stream).
  ShowStyleContent();
}

void TKitColorPickerDropDown::CreateWnd() {
  // A program's window procedure told WM_CREATE may free the drop-down.
  const TComponentGuard alive(this);
  TKitCustomDropDown::CreateWnd();
  if (!alive || !FDesignTime) return;
  FDesignTime = false;
  if (FColors->Count() > 0) return;
  AddDefaultColors();
  LoadListItems();
}

TKitColorPickerDropDown::~TKitColorPickerDropDown() = default;

TF_MESSAGE_MAP(TKitColorPickerDropDown, TKitCustomDropDown) {
  return {
      TF_MESSAGE(WM_KEYDOWN, WMKeyDownPicker),
  };
}

// --- colour items --------------------------------------------------------------------

void TColorItem::Changed() {
  if (auto* items = dynamic_cast<TColorItems*>(Collection()))
    if (items->OnChange) items->OnChange(items);
}

void TColorItem::SetCaption(const QString& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  Changed();
}

void TColorItem::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}

void TColorItem::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TColorItem*>(Source);
  if (!s) {
    TCollectionItem::Assign(Source);
    return;
  }
  FCaption = s->FCaption;
  FColor = s->FColor;
  FEnabled = s->FEnabled;
  FHint = s->FHint;
}

// --- value -------------------------------------------------------------------------

void TKitColorPickerDropDown::AddDefaultColors() {
  FColors->Clear();
  for (const TDefaultColor& d : kDefaults) {
    TColorItem* item = FColors->Add();
    item->SetCaption(QString::fromLatin1(d.Caption));
    item->SetColor(d.Color);
  }
}

void TKitColorPickerDropDown::EndUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0) LoadListItems();
}

void TKitColorPickerDropDown::SetItemIndex(int Value) {
  if (Value >= FColors->Count()) return;
  FItemIndex = Value;
  if (FItemIndex >= 0) FSelectedColor = FColors->Items(FItemIndex)->Color();
  Invalidate();
  if (OnSelect) OnSelect(this);
}

void TKitColorPickerDropDown::SetSelectedColor(TColor Value) {
  if (Value == FSelectedColor) return;
  FSelectedColor = Value == clNone ? clNone : ColorToRGB(Value);
  for (int i = 0; i < FColors->Count(); ++i)
    if (FColors->Items(i)->Color() != clNone && ColorToRGB(FColors->Items(i)->Color()) == FSelectedColor) {
      // OnSelect may free the drop-down.
      const TComponentGuard alive(this);
      SetItemIndex(int(i));
      if (!alive) return;
      break;
    }
  Invalidate();
}

QString TKitColorPickerDropDown::GetSelectedColorText() const {
  if (FStyle == csList && FItemIndex >= 0 && FItemIndex < FColors->Count())
    return FColors->Items(FItemIndex)->Caption();
  const TColor c = FSelectedColor;
  switch (FValueText) {
    case cvtNone: return QString();
    case cvtHex: return QString::number(uint32_t(c), 16).toUpper().rightJustified(6, u'0');
    case cvtWebName: return WebColorName(c);
    case cvtRGB: {
      const TColor rgb = ColorToRGB(c);
      return QStringLiteral("Red:%1,Green:%2,Blue:%3")
          .arg(dropdowns::Red(rgb))
          .arg(dropdowns::Green(rgb))
          .arg(dropdowns::Blue(rgb));
    }
    case cvtHTML:
      return QStringLiteral("#%1%2%3")
          .arg(dropdowns::Red(c), 2, 16, QLatin1Char('0'))
          .arg(dropdowns::Green(c), 2, 16, QLatin1Char('0'))
          .arg(dropdowns::Blue(c), 2, 16, QLatin1Char('0'))
          .toUpper();
  }
  return QString();
}

void TKitColorPickerDropDown::SelectFirst() { SetItemIndex(0); }
void TKitColorPickerDropDown::SelectLast() { SetItemIndex(FColors->Count() - 1); }
void TKitColorPickerDropDown::SelectNext() {
  if (FItemIndex < 0) SetItemIndex(0);
  else if (FItemIndex + 1 < FColors->Count()) SetItemIndex(FItemIndex + 1);
}
void TKitColorPickerDropDown::SelectPrevious() {
  if (FItemIndex < 0) SetItemIndex(0);
  else if (FItemIndex > 0) SetItemIndex(FItemIndex - 1);
}

void TKitColorPickerDropDown::SetColorBoxWidth(int Value) {
  FBoxWidth = Value;
  Invalidate();
}
void TKitColorPickerDropDown::SetColorBoxHeight(int Value) {
  FBoxHeight = Value;
  Invalidate();
}
void TKitColorPickerDropDown::SetColorBoxBorderColor(TColor Value) {
  FBoxBorderColor = Value;
  Invalidate();
}
void TKitColorPickerDropDown::SetColorValueText(TColorValueText Value) {
  FValueText = Value;
  Invalidate();
}
void TKitColorPickerDropDown::SetShowText(bool Value) {
  FShowText = Value;
  Invalidate();
}

// --- content -----------------------------------------------------------------------

void TKitColorPickerDropDown::BuildListSelector() {
  if (FList || !Popup()) return;
  FList = new TKitCustomItemSelector(this);
  FList->SetParent(Popup());
  FList->SetSelectorType(stColor);
  FList->SetBounds(0, 0, std::max(Width(), 100), 150);
  FList->SetColor(DropDownColor());
  FList->UpdateSelectorPanel();
}

void TKitColorPickerDropDown::BuildColorCube() {
  if (FCube || !Popup()) return;
  FCube = new TKitColorCubePanel(this);
  FCube->SetParent(Popup());
  FCube->SetBounds(0, 0, 182, 160);
}

void TKitColorPickerDropDown::BuildSpectrum() {
  if (FSpectrum || !Popup()) return;
  FSpectrum = new TKitColorSpectrumPanel(this);
  FSpectrum->SetParent(Popup());
  FSpectrum->SetLeft(0);
  FSpectrum->SetTop(0);
}

void TKitColorPickerDropDown::BuildDiscreteSelector() {
  if (FDiscrete || !Popup()) return;
  FDiscrete = new TCustomColorSelector(this);
  FDiscrete->SetParent(Popup());
  FDiscrete->SetLeft(0);
  FDiscrete->SetTop(0);
  FDiscrete->LoadDefaultPalette();
}

void TKitColorPickerDropDown::BuildPopup() {
  TKitCustomDropDown::BuildPopup();
  switch (FStyle) {
    case csList: BuildListSelector(); break;
    case csDiscrete: BuildDiscreteSelector(); break;
    case csColorCube: BuildColorCube(); break;
    case csSpectrum: BuildSpectrum(); break;
  }
}

void TKitColorPickerDropDown::LoadListItems() {
  if (!FList) return;
  // One layout for the whole refill, not one per item.
  FList->Items()->BeginUpdate();
  FList->Items()->Clear();
  for (int i = 0; i < FColors->Count(); ++i) {
    const TColorItem* c = FColors->Items(i);
    TSelectorItem* item = FList->Items()->Add();
    item->SetCaption(c->Caption());
    item->SetColor(c->Color());
    item->SetHint(c->Hint());
  }
  FList->Items()->EndUpdate();
}

void TKitColorPickerDropDown::ApplyListSettings() {
  if (!FList) return;
  FList->OnItemSelect = nullptr;
  FList->SetColumns(FColumns);
  FList->SetImages(Images());
  FList->SetItemLayout(FLayout);
  FList->SetColor(DropDownColor());
  LoadListItems();
  FList->SetColorBoxHeight(FBoxHeight);
  FList->SetColorBoxWidth(FBoxWidth);
  FList->SetItemAppearance(FItemAppearance.get());
  FList->UpdateSelectorPanel();
  FList->SetItemIndex(FItemIndex);
  FList->OnItemSelect = [this](TObject* Sender) { ListSelect(Sender); };
  FList->SetShowHint(ShowHint());
  if (OnDrawColor)
    FList->OnDrawItem = [this](TObject*, TCanvas* C, const TRect& R, int I) { OnDrawColor(this, C, R, I); };
  else
    FList->OnDrawItem = nullptr;
}

void TKitColorPickerDropDown::ShowStyleContent() {
  BuildPopup();
  if (FList && FStyle != csList) FList->SetVisible(false);
  if (FDiscrete && FStyle != csDiscrete) FDiscrete->SetVisible(false);
  if (FCube && FStyle != csColorCube) FCube->SetVisible(false);
  if (FSpectrum && FStyle != csSpectrum) FSpectrum->SetVisible(false);
  switch (FStyle) {
    case csList:
      if (!FList) break;
      FList->SetVisible(true);
      ApplyListSettings();
      SetControl(FList);
      break;
    case csDiscrete:
      if (!FDiscrete) break;
      // The colour is handed over with no handler listening: a handler of
      // an earlier opening would take it for a choice.
      FDiscrete->OnItemSelect = nullptr;
      FDiscrete->SetSelectedColor(FSelectedColor);
      FDiscrete->UpdateBoxRects();
      FDiscrete->OnItemSelect = [this](TObject*) {
        if (FDiscrete->ItemIndex() >= 0) PanelSelect(FDiscrete->SelectedColor(), false);
      };
      FDiscrete->SetItemColorStyle(SelectionColorStyle());
      FDiscrete->SetColor(DropDownColor());
      FDiscrete->SetVisible(true);
      SetControl(FDiscrete);
      break;
    case csColorCube:
      if (!FCube) break;
      FCube->OnSelect = nullptr;
      FCube->InitCubeCells();
      FCube->SetSelectedColor(FSelectedColor);
      FCube->OnSelect = [this](TObject*) { PanelSelect(FCube->SelectedColor(), true); };
      FCube->SetColor(DropDownColor());
      FCube->SetVisible(true);
      FCube->ResetHotCell();
      SetControl(FCube);
      break;
    case csSpectrum:
      if (!FSpectrum) break;
      FSpectrum->OnSelect = nullptr;
      FSpectrum->SetSelectedColor(FSelectedColor);
      FSpectrum->LayoutSpectrum();
      FSpectrum->OnSelect = [this](TObject*) { PanelSelect(FSpectrum->SelectedColor(), true); };
      FSpectrum->SetColor(DropDownColor());
      FSpectrum->SetVisible(true);
      SetControl(FSpectrum);
      break;
  }
  FOpeningIndex = FItemIndex;
  FOpeningColor = FSelectedColor;
}

void TKitColorPickerDropDown::PopupDestroyed(TObject* Sender) {
  TKitCustomDropDown::PopupDestroyed(Sender);
  if (ComponentState().Contains(csDestroying)) return;
  FList = nullptr;
  FCube = nullptr;
  FSpectrum = nullptr;
  FDiscrete = nullptr;
}

void TKitColorPickerDropDown::SetColorSelectionStyle(TColorSelectionStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  ShowStyleContent();
  if (!Popup()) return;
  // An open pop-up shows the new content at once, sized for it.
  if (DroppedDown()) {
    DockContent();
    MeasurePopup();
  }
  Popup()->Invalidate();
}

void TKitColorPickerDropDown::PreparePopup() {
  const TComponentGuard alive(this);
  TKitCustomDropDown::PreparePopup();
  if (!alive) return;
  ShowStyleContent();
  FPopupMoved = false;
}

void TKitColorPickerDropDown::DockContent() { TKitCustomDropDown::DockContent(); }

// The list can be sized as the user chose; the panels keep their size.
bool TKitColorPickerDropDown::PopupSizeable() const { return DropDownSizeable() && FStyle == csList; }

void TKitColorPickerDropDown::SizePanelPopup() {
  TControl* content = Control();
  const int border = DropDownBorderWidth();
  // The panel's own size (docking aligned it to the pop-up's client area).
  if (content) content->SetAlign(alNone);
  if (content && content == FCube) FCube->SetBounds(0, 0, 182, 160);
  if (content && content == FSpectrum) FSpectrum->LayoutSpectrum();
  if (content && content == FDiscrete) FDiscrete->UpdateBoxRects();
  const int w = content && content->Visible() ? content->Width() + 2 * border : Width();
  int h = 2 * border + (content ? content->Height() : 0);
  if (Popup()->Header() && Popup()->Header()->Visible()) h += Popup()->Header()->Height();
  if (Popup()->Footer() && Popup()->Footer()->Visible()) h += Popup()->Footer()->Height();
  // The pop-up fits its panel at every opening: no remembered size.
  ResetPopupSize();
  Popup()->SetBounds(Popup()->Left(), Popup()->Top(), w, h);
  if (content) content->SetAlign(alClient);
}

void TKitColorPickerDropDown::MeasurePopup() {
  if (FStyle != csList) {
    SizePanelPopup();
    return;
  }
  if (!FList) {
    TKitCustomDropDown::MeasurePopup();
    return;
  }
  FList->SetAlign(alNone);
  TSize size{};
  FList->GetPanelSize(size);
  if (DropDownWidth() < 1) FList->SetWidth(size.cx + 4);
  if (DropDownHeight() < 1) FList->SetHeight(size.cy + 4);
  TKitCustomDropDown::MeasurePopup();
  if (FList->VertScrollBar() && FList->VertScrollBar()->Visible())
    Popup()->SetWidth(Popup()->Width() + GetSystemMetrics(SM_CXVSCROLL));
  FList->SetAlign(alClient);
}

void TKitColorPickerDropDown::ListSelect(TObject*) {
  if (!FList) return;
  // A step of the picker's own in the open list that stays on the item
  // (Home on the first) is no choice.
  if (DroppedDown() && FInternal && FList->ItemIndex() == FItemIndex) return;
  // OnSelect may free the drop-down.
  const TComponentGuard alive(this);
  if (DroppedDown()) FPopupMoved = true;
  SetItemIndex(FList->ItemIndex());
  if (!alive) return;
  if (!FInternal) ClosePopup(false);
}

void TKitColorPickerDropDown::PanelSelect(TColor Color, bool CloseAlways) {
  // OnSelect runs for a listed colour and again for the index cleared: its
  // handler may free the picker (the panel with it).
  const TComponentGuard alive(this);
  if (DroppedDown()) FPopupMoved = true;
  SetSelectedColor(Color);
  if (!alive) return;
  FSelectedColor = Color == clNone ? clNone : ColorToRGB(Color);
  SetItemIndex(-1);
  if (!alive) return;
  if (CloseAlways || !FInternal) ClosePopup(false);
}

void TKitColorPickerDropDown::ClosePopup(bool Cancel) {
  if (!DroppedDown()) return;
  const TComponentGuard alive(this);
  TKitCustomDropDown::ClosePopup(Cancel);
  if (!alive) return;
  if (!Cancel) return;
  if (FStyle == csList) {
    // Only a moved selection goes back (and tells of it).
    if (FItemIndex != FOpeningIndex) SetItemIndex(FOpeningIndex);
    if (!alive) return;
  } else if (FStyle == csDiscrete && FDiscrete) {
    const bool internal = FInternal;
    FInternal = true;
    FDiscrete->SetSelectedColor(FOpeningColor);
    if (!alive) return;
    FInternal = internal;
    // The palette reports a colour it holds as a box, not as an item: the
    // item of the moment of opening comes back too.
    if (FItemIndex != FOpeningIndex) SetItemIndex(FOpeningIndex);
    if (!alive) return;
  } else {
    return;
  }
  // The colour of the moment of opening comes back, whether or not an item
  // or the palette holds it.
  if (FSelectedColor != FOpeningColor) {
    FSelectedColor = FOpeningColor;
    Invalidate();
  }
}

void TKitColorPickerDropDown::SelectListIndex(int Index) {
  if (!FList || Index < 0 || Index >= FList->Items()->Count()) return;
  const bool internal = FInternal;
  const TComponentGuard alive(this);
  FInternal = true;
  FList->SetItemIndex(Index);
  if (!alive) return;
  // (OnSelect may have freed the pop-up, and the list with it.)
  if (FList) FList->ScrollItemInView(Index);
  FInternal = internal;
}

// --- wheel and keys ----------------------------------------------------------------

void TKitColorPickerDropDown::MouseWheelDown() {
  if (!Enabled() || ReadOnly()) return;
  // The step runs OnSelect, which may free the picker.
  const TComponentGuard alive(this);
  const bool internal = FInternal;
  FInternal = true;
  if (FStyle == csList && FList) {
    // Closed, the list may not hold the colours or the index yet.
    if (!DroppedDown() && (FList->Items()->Count() != FColors->Count() || FList->ItemIndex() != FItemIndex))
      ApplyListSettings();
    DroppedDown() ? FList->HotNext() : FList->SelectNext();
  } else if (FStyle == csDiscrete && FDiscrete) {
    if (!DroppedDown()) HandColorToClosedPalette();
    DroppedDown() ? FDiscrete->HotNext() : FDiscrete->SelectNext();
  }
  if (alive) FInternal = internal;
}

void TKitColorPickerDropDown::MouseWheelUp() {
  if (!Enabled() || ReadOnly()) return;
  // The step runs OnSelect, which may free the picker.
  const TComponentGuard alive(this);
  const bool internal = FInternal;
  FInternal = true;
  if (FStyle == csList && FList) {
    // Closed, the list may not hold the colours or the index yet.
    if (!DroppedDown() && (FList->Items()->Count() != FColors->Count() || FList->ItemIndex() != FItemIndex))
      ApplyListSettings();
    DroppedDown() ? FList->HotPrevious() : FList->SelectPrevious();
  } else if (FStyle == csDiscrete && FDiscrete) {
    if (!DroppedDown()) HandColorToClosedPalette();
    DroppedDown() ? FDiscrete->HotPrevious() : FDiscrete->SelectPrevious();
  }
  if (alive) FInternal = internal;
}

void TKitColorPickerDropDown::HandColorToClosedPalette() {
  // Closed, the palette still holds the colour of its last opening or
  // step, not one the program chose since: it takes the picker's colour
  // (with no handler listening, as at an opening) so that a step goes on
  // from the colour shown.
  if (!FDiscrete || FDiscrete->SelectedColor() == FSelectedColor) return;
  const auto handler = FDiscrete->OnItemSelect;
  FDiscrete->OnItemSelect = nullptr;
  FDiscrete->SetSelectedColor(FSelectedColor);
  FDiscrete->OnItemSelect = handler;
}

void TKitColorPickerDropDown::TypeAheadTimer(TObject*) {
  FTimer->SetEnabled(false);
  FTypeAhead.clear();
}

int TKitColorPickerDropDown::PopupSpot() const {
  if (FStyle == csList && FList) return FList->ItemHot() >= 0 ? FList->ItemHot() : FList->ItemIndex();
  if (FStyle == csDiscrete && FDiscrete) return FDiscrete->HotIndex() >= 0 ? FDiscrete->HotIndex() : FDiscrete->ItemIndex();
  return -1;
}

void TKitColorPickerDropDown::WMKeyDownPicker(TMessage& Message) {
  // A key in the open pop-up is a move when it leaves another item to take
  // (a lookup that finds nothing, Home on the first item are none).
  const TComponentGuard alive(this);
  const bool open = DroppedDown();
  // A key moved after the pointer takes over from it: the hot item goes,
  // and the move goes from the keyed item.
  if (open && dropdowns::IsListMoveKey(WORD(Message.WParam)) && GetKeyState(VK_MENU) >= 0) {
    if (FStyle == csList && FList && FList->ItemSelectorPanel()) FList->ItemSelectorPanel()->SetItemHot(-1);
    if (FStyle == csDiscrete && FDiscrete) FDiscrete->SetHotBox(-1);
  }
  const int spot = open ? PopupSpot() : -1;
  PickerKeyDown(Message);
  if (alive && open && DroppedDown() && PopupSpot() != spot) FPopupMoved = true;
}

void TKitColorPickerDropDown::PickerKeyDown(TMessage& Message) {
  // A handler may free the drop-down: nothing of it runs on.
  const TComponentGuard alive(this);
  const WORD key = WORD(Message.WParam);
  bool handled = false;
  if (key == VK_RETURN && DroppedDown()) {
    // A hot item is taken when it is another than the selected one, or
    // after a move.
    // The choice runs OnSelect (and the pop-up's closing its handlers),
    // which may free the picker: the key ends there.
    if (FStyle == csList && FList && FList->ItemHot() >= 0 &&
        (FPopupMoved || FList->ItemHot() != FList->ItemIndex())) {
      FList->SetItemIndex(FList->ItemHot());
      if (!alive) return;
      handled = true;
    } else if (FStyle == csDiscrete && FDiscrete && FDiscrete->HotIndex() >= 0 &&
               (FPopupMoved || FDiscrete->HotIndex() != FDiscrete->ItemIndex())) {
      FDiscrete->SetItemIndex(FDiscrete->HotIndex());
      if (!alive) return;
      handled = true;
    }
  }
  // Enter on the pop-up as it opened (no key, click or hot item since)
  // closes it as it stands: no selection to tell of.
  if (key == VK_RETURN && DroppedDown() && !handled && !FPopupMoved) handled = true;
  const bool nav =
      key == VK_PRIOR || key == VK_NEXT || key == VK_END || key == VK_HOME || key == VK_UP || key == VK_DOWN;
  const bool alt = GetKeyState(VK_MENU) < 0;
  if (!nav || alt) Inherited<TKitCustomDropDown>(Message);
  if (!alive) return;
  if (alt || !Enabled()) return;
  const bool open = DroppedDown();
  if (FStyle == csList && FList) {
    const bool lookupKey = GetKeyState(VK_CONTROL) >= 0 && key >= 0x20 && key != VK_ESCAPE && key != VK_TAB &&
                           key != VK_F4 && !(key >= VK_PRIOR && key <= VK_DOWN);
    // The page steps and the lookup go by the list. Closed, it may not hold
    // the colours yet (a picker never opened) or the picker's item (one the
    // program chose meanwhile): they start from the picker's own item, as
    // the wheel does.
    if (key == VK_PRIOR || key == VK_NEXT || lookupKey) {
      if (FList->Items()->Count() != FColors->Count() || (!open && FList->ItemIndex() != FItemIndex))
        ApplyListSettings();
    }
    const int index = FList->ItemIndex();
    const int last = FList->Items()->Count() - 1;
    const bool internal = FInternal;
    FInternal = true;
    switch (key) {
      case VK_RETURN:
        if (!handled && OnSelect) OnSelect(this);
        break;
      case VK_PRIOR: SelectListIndex(std::max(index - FList->GetVisibleItemCount(), 0)); break;
      case VK_NEXT: SelectListIndex(std::min(index + FList->GetVisibleItemCount(), last)); break;
      case VK_END:
      case VK_HOME:
        if (open) key == VK_END ? FList->SelectLast() : FList->SelectFirst();
        else key == VK_END ? SelectLast() : SelectFirst();
        break;
      case VK_LEFT:
      case VK_RIGHT:
        if (open) key == VK_LEFT ? FList->SelectPrevious() : FList->SelectNext();
        break;
      case VK_UP:
      case VK_DOWN:
        if (open) SelectListIndex(index < 0 ? 0 : index + (key == VK_UP ? -FColumns : FColumns));
        else key == VK_UP ? SelectPrevious() : SelectNext();
        break;
      default:
        if (lookupKey) {
          FTypeAhead += dropdowns::TypeAheadChar(key);
          // The list's choice runs OnSelect, which may free the picker.
          const bool found = FList->LookupItem(FTypeAhead);
          if (!alive) return;
          // (A pop-up freed there took the list with it: the choice is the
          // picker's already.)
          if (found && FList) SetItemIndex(FList->ItemIndex());
          if (!alive) return;
          FTimer->SetEnabled(true);
        }
        break;
    }
    // OnSelect (and the change a key makes) may have freed the drop-down.
    if (!alive) return;
    FInternal = internal;
  } else if (FStyle == csDiscrete && FDiscrete) {
    const bool internal = FInternal;
    FInternal = true;
    if (!open) HandColorToClosedPalette();
    FDiscrete->HandleKey(key, EditorEnabled(), open);
    if (!alive) return;
    FInternal = internal;
    if (key == VK_RETURN && !handled && OnSelect) OnSelect(this);
  } else if (FStyle == csList) {
    // The pop-up (and the list with it) freed by the program: the closed
    // picker still steps over its colours; the page steps and the lookup
    // are the list's.
    const bool internal = FInternal;
    FInternal = true;
    switch (key) {
      case VK_RETURN:
        // (Not again when the hot item's choice told it, and freed the
        // pop-up.)
        if (!handled && OnSelect) OnSelect(this);
        break;
      case VK_HOME: SelectFirst(); break;
      case VK_END: SelectLast(); break;
      case VK_UP: SelectPrevious(); break;
      case VK_DOWN: SelectNext(); break;
      default: break;
    }
    if (!alive) return;
    FInternal = internal;
  }
}

// --- painting ----------------------------------------------------------------------

void TKitColorPickerDropDown::PaintFocusText(TCanvas* Canvas) {
  TKitCustomDropDown::PaintFocusText(Canvas);
  const int buttonWidth = Button() ? Button()->Width() : 0;
  const TRect r(1, 1, Width() - buttonWidth - 2, Height() - 2);
  if (OnDrawSelectedColor) {
    OnDrawSelectedColor(this, Canvas, r);
    return;
  }
  if (FSelectedColor == clNone) return;
  const bool focusedLook = !EditorEnabled() && Focused();
  const TColor ground = focusedLook ? TColor(clHighlight) : Color();
  Canvas->Pen()->SetColor(ground);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(ground);
  Canvas->Rectangle(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2);
  const int top = r.Top + (Height() - FBoxHeight) / 2;
  const TRect box(r.Left + 4, top, r.Left + 4 + FBoxWidth, top + FBoxHeight);
  Canvas->Pen()->SetColor(FBoxBorderColor);
  Canvas->Brush()->SetColor(FSelectedColor);
  Canvas->Rectangle(box);
  if (!FShowText) return;
  Canvas->Font()->Assign(Font());
  // A custom application style gives the text its edit text colour.
  if (TStyleManager::IsCustomStyleActive()) {
    TColor styled = clNone;
    if (TStyleManager::ActiveStyle().GetElementColor(TCustomStyleServices::GetElementDetails(teEditTextNormal),
                                                     ecTextColor, styled) &&
        styled != clNone)
      Canvas->Font()->SetColor(styled);
  }
  if (focusedLook) Canvas->Font()->SetColor(clHighlightText);
  Canvas->Brush()->SetStyle(bsClear);
  TRect text(box.Right + 4, r.Top, r.Right, r.Bottom);
  QString value = GetSelectedColorText();
  if (value.contains(QStringLiteral("</"))) {
    // A caption in the mini-HTML markup shows as such.
    const HWND window = HandleAllocated() ? Handle() : nullptr;
    const TSize size = dropdowns::DrawHtmlCaption(Canvas, value, text, 1.0, window, false, Images());
    if (size.cy < text.Height()) text.Top += (text.Height() - size.cy) / 2;
    dropdowns::DrawHtmlCaption(Canvas, value, text, 1.0, window, true, Images());
  } else {
    Canvas->TextRect(text, value, TTextFormat{tfSingleLine, tfVerticalCenter, tfEndEllipsis, tfNoPrefix});
  }
  Canvas->Brush()->SetStyle(bsSolid);
}

// --- styles ------------------------------------------------------------------------

void TKitColorPickerDropDown::SetComponentStyle(TVDXStyle AStyle) {
  TKitCustomDropDown::SetComponentStyle(AStyle);
  SetItemAppearanceStyle(FItemAppearance.get(), AStyle);
}

void TKitColorPickerDropDown::ApplySelectionColorStyle(TSelectionColorStyle Style) {
  TKitCustomDropDown::ApplySelectionColorStyle(Style);
  if (FList) FList->ItemAppearance()->SetColorStyle(Style);
}

// --- published properties ------------------------------------------------------------

TF_PUBLISHED(TColorItem, TCollectionItem) {
  using I = TColorItem;
  return TPublished<I>()
      .String("Caption", &I::Caption, &I::SetCaption)
      .Color("Color", &I::Color, &I::SetColor)
      .Default(clNone)
      .String("Hint", &I::Hint, &I::SetHint);
}

TF_PUBLISHED(TColorItems, TOwnedCollection) { return TPublished<TColorItems>(); }

TF_PUBLISHED(TKitColorPickerDropDown, TComponent) {
  using T = TKitColorPickerDropDown;
  dropdowns::TPublishedExtras x;
  x.Text = x.EmptyText = x.EmptyTextLook = x.CharCase = false;  // the edit shows the colour, nothing is typed
  TPublished<T> p = dropdowns::PublishedDropDown<T>(x);
  p.Default("EditorEnabled", false);  // the value is picked, not typed
  dropdowns::PublishMemberSettings(p, false);
  // The style and the colours before the index that selects one of them.
  return p.Object("Colors", &T::Colors, &T::SetColors)
      .Integer("Columns", &T::Columns, &T::SetColumns)
      .Default(1)
      .Enum("Layout", &T::Layout, &T::SetLayout)
      .Default(ilCaptionRight)
      .Object("ItemAppearance", &T::ItemAppearance, &T::SetItemAppearance)
      .Integer("ColorBoxWidth", &T::ColorBoxWidth, &T::SetColorBoxWidth)
      .Default(14)
      .Integer("ColorBoxHeight", &T::ColorBoxHeight, &T::SetColorBoxHeight)
      .Default(14)
      .Color("ColorBoxBorderColor", &T::ColorBoxBorderColor, &T::SetColorBoxBorderColor)
      .Default(0x000000)
      .Enum("ColorValueText", &T::ColorValueText, &T::SetColorValueText)
      .Default(cvtNone)
      .Enum("ColorSelectionStyle", &T::ColorSelectionStyle, &T::SetColorSelectionStyle)
      .Default(csList)
      .Boolean("ShowText", &T::ShowText, &T::SetShowText)
      .Default(true)
      .Integer("ItemIndex", &T::ItemIndex, &T::SetItemIndex)
      .Default(-1)
      .Event("OnSelect", &T::OnSelect)
      .Event("OnDrawSelectedColor", &T::OnDrawSelectedColor)
      .Event("OnDrawColor", &T::OnDrawColor);
}
