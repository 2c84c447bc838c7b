#pragma once
// The colour picker drop-down: its edit area (not typed into) shows a box
// of the selected colour and a text for it; the pop-up shows one of four
// selectors by ColorSelectionStyle: a list of named colours (the item
// selector), the discrete palette, the colour cube or the spectrum. Each
// is built on first use and kept. The value is SelectedColor (and, in the
// list style, ItemIndex); the edit text is neither written nor read.
//
// A pick by the mouse closes the pop-up keeping the value; moves by keys
// do not close it; Escape brings back the item (list) or colour (discrete)
// of the moment of opening.
//
// Sound behaviour where a plain port would go wrong: whether the open
// pop-up can be sized follows the selection style at each opening (the
// list can, the panels cannot) through PopupSizeable; the user's
// DropDownSizeable is never overwritten by an opening (and so is stored
// as set). An opening hands the selected colour to its panel with no
// handler listening, so the handler of an earlier opening does not take it
// for a choice (ItemIndex stays, OnSelect stays silent); a cancelled list
// that nobody moved puts back nothing and raises no OnSelect. A type-ahead
// key that finds no colour chooses nothing: ItemIndex and the colour stay
// and no OnSelect is raised (taking the list's index there would, while
// the pop-up is closed, take an index the list kept from its last opening
// over the one the program set since).
//
// Not built: a colour item keeps no rectangle of its own (the list lays
// its rows out itself), and the edit has no AutoSize to switch off (the
// platform's edit keeps the height it is given).

#include <memory>
#include <vector>

#include "dropdowns/KitColorSelectors.h"
#include "dropdowns/KitItemSelector.h"
#include "platform/vcl/ExtCtrlsBase.h"

class TColorItem : public TCollectionItem {
 public:
  TF_DECLARE_PUBLISHED(TColorItem)
  explicit TColorItem(TCollection* Collection) : TCollectionItem(Collection) {}
  // Copies caption, colour, enabled flag and hint.
  void Assign(TPersistent* Source) override;

  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  const QString& Hint() const { return FHint; }
  void SetHint(const QString& Value) { FHint = Value; }
  bool Enabled() const { return FEnabled; }

 private:
  void Changed();
  QString FCaption;
  TColor FColor = clNone;
  QString FHint;
  bool FEnabled = true;
};

class TColorItems : public TOwnedCollection {
 public:
  TF_DECLARE_PUBLISHED(TColorItems)
  explicit TColorItems(TPersistent* AOwner) : TOwnedCollection(AOwner, CollectionItemClassOf<TColorItem>()) {}
  TColorItem* Add() { return static_cast<TColorItem*>(TCollection::Add()); }
  TColorItem* Insert(int Index) { return static_cast<TColorItem*>(TCollection::Insert(Index)); }
  TColorItem* Items(int Index) const { return static_cast<TColorItem*>(TCollection::Items(Index)); }
  TNotifyEvent OnChange;
};

enum TColorSelectionStyle { csList, csDiscrete, csColorCube, csSpectrum };
TF_ENUM_NAMES(TColorSelectionStyle, csList, csDiscrete, csColorCube, csSpectrum)
enum TColorValueText { cvtNone, cvtHex, cvtWebName, cvtRGB, cvtHTML };
TF_ENUM_NAMES(TColorValueText, cvtNone, cvtHex, cvtWebName, cvtRGB, cvtHTML)

using TOnDrawSelectedItem = std::function<void(TObject* Sender, TCanvas* Canvas, const TRect& R)>;

// The web colour name of an RGB colour (0x00BBGGRR), or "#RRGGBB" when the
// table has none.
QString WebColorName(TColor Color);

class TKitColorPickerDropDown : public TKitCustomDropDown {
 public:
  bool PopupSizeable() const override;
  TF_DECLARE_MESSAGES(TKitColorPickerDropDown)
  TF_DECLARE_PUBLISHED(TKitColorPickerDropDown)
  explicit TKitColorPickerDropDown(TComponent* AOwner);
  ~TKitColorPickerDropDown() override;

  TColorItems* Colors() const { return FColors.get(); }
  void SetColors(TColorItems* Value) { FColors->Assign(Value); }
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  TColor SelectedColor() const { return FSelectedColor; }
  void SetSelectedColor(TColor Value);
  virtual QString GetSelectedColorText() const;
  QString SelectedColorText() const { return GetSelectedColorText(); }
  int Columns() const { return FColumns; }
  void SetColumns(int Value) { FColumns = Value; }
  TItemLayout Layout() const { return FLayout; }
  void SetLayout(TItemLayout Value) { FLayout = Value; }
  TItemAppearance* ItemAppearance() const { return FItemAppearance.get(); }
  void SetItemAppearance(TItemAppearance* Value) { FItemAppearance->Assign(Value); }
  int ColorBoxWidth() const { return FBoxWidth; }
  void SetColorBoxWidth(int Value);
  int ColorBoxHeight() const { return FBoxHeight; }
  void SetColorBoxHeight(int Value);
  TColor ColorBoxBorderColor() const { return FBoxBorderColor; }
  void SetColorBoxBorderColor(TColor Value);
  TColorValueText ColorValueText() const { return FValueText; }
  void SetColorValueText(TColorValueText Value);
  TColorSelectionStyle ColorSelectionStyle() const { return FStyle; }
  void SetColorSelectionStyle(TColorSelectionStyle Value);
  bool ShowText() const { return FShowText; }
  void SetShowText(bool Value);

  TKitCustomItemSelector* ListSelector() const { return FList; }
  TCustomColorSelector* ColorPanel() const { return FDiscrete; }
  TKitColorCubePanel* CubePanel() const { return FCube; }
  TKitColorSpectrumPanel* SpectrumPanel() const { return FSpectrum; }
  // The type-ahead text (cleared 500 ms after the first key of a run).
  const QString& TypeAhead() const { return FTypeAhead; }

  void AddDefaultColors();
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  void SelectFirst();
  void SelectLast();
  void SelectNext();
  void SelectPrevious();

  void ClosePopup(bool Cancel) override;
  void SetComponentStyle(TVDXStyle AStyle) override;
  void ApplySelectionColorStyle(TSelectionColorStyle Style) override;

  TNotifyEvent OnSelect;
  TOnDrawSelectedItem OnDrawSelectedColor;
  // Paints the items of the list style instead of the list (Sender: the
  // picker); attached to the list each time it opens.
  TSelectorDrawItemEvent OnDrawColor;

 protected:
  // The list takes the colours read; the content of the stored style is
  // built (the style is set to the next one and back).
  void Loaded() override;
  // Made in the designer without colours: the 16 default colours, once.
  void CreateWnd() override;
  virtual void BuildListSelector();
  virtual void BuildColorCube();
  virtual void BuildSpectrum();
  virtual void BuildDiscreteSelector();
  void BuildPopup() override;
  // The four contents go with the pop-up window (their parent): the
  // picker forgets them, unless it goes itself.
  void PopupDestroyed(TObject* Sender) override;
  void PreparePopup() override;
  void DockContent() override;
  void MeasurePopup() override;
  void MouseWheelDown() override;
  void MouseWheelUp() override;
  void PaintFocusText(TCanvas* Canvas) override;
  void WMKeyDownPicker(TMessage& Message);
  void PickerKeyDown(TMessage& Message);
  // The item Enter in the open pop-up would take (the hot one, else the
  // selected one): a key that leaves it where it was moved nothing.
  int PopupSpot() const;

 private:
  void LoadListItems();
  void ApplyListSettings();
  // Shows the current style's content (building it), hides the others and
  // hands the selection over.
  void ShowStyleContent();
  void SizePanelPopup();
  void ListSelect(TObject* Sender);
  void PanelSelect(TColor Color, bool CloseAlways);
  void SelectListIndex(int Index);
  // The picker's colour handed to the closed palette before a step of it.
  void HandColorToClosedPalette();
  void TypeAheadTimer(TObject* Sender);

  std::unique_ptr<TColorItems> FColors;
  std::unique_ptr<TItemAppearance> FItemAppearance;
  TKitCustomItemSelector* FList = nullptr;
  TCustomColorSelector* FDiscrete = nullptr;
  TKitColorCubePanel* FCube = nullptr;
  TKitColorSpectrumPanel* FSpectrum = nullptr;
  TTimer* FTimer = nullptr;
  QString FTypeAhead;
  int FItemIndex = -1;
  TColor FSelectedColor = clNone;
  int FColumns = 1;
  TItemLayout FLayout = ilCaptionRight;
  int FBoxWidth = 14;
  int FBoxHeight = 14;
  TColor FBoxBorderColor = 0x000000;
  TColorValueText FValueText = cvtNone;
  TColorSelectionStyle FStyle = csList;
  bool FShowText = true;
  int FUpdateCount = 0;
  // Made in the designer (not while a form is read or loaded).
  bool FDesignTime = false;
  bool FInternal = false;
  int FOpeningIndex = -1;
  TColor FOpeningColor = clNone;
  // A key or a click in the open pop-up since it opened: Enter tells of a
  // selection only then (on the pop-up as it opened it closes it as it
  // stands).
  bool FPopupMoved = false;
};
