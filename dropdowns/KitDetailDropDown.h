#pragma once
// TKitDetailDropDown: an editable drop-down whose pop-up lists detail items
// (a caption, an optional picture or image-list image, and a line of
// mini-HTML notes under the caption). Typing completes the text from the
// captions; choosing an item puts its caption into the edit. The value is
// the text and ItemIndex.
//
// Sound behaviour where a plain port would go wrong: completion writes the
// whole caption, however long (no cut at 255 characters); the open list's
// type-ahead takes space, digits (of the digit row and the keypad) and
// letters only, as their characters (every other key would add its key code
// as a character: Shift as "\x10", F1 as "p", a keypad digit as a letter).
//
// Beyond the plain rule, on purpose:
// - only typing completes: a text the program sets (Text, an item chosen
//   by index, by a step or in the list) or one pasted stays as it is, so
//   that no value the person did not type grows by an item's caption;
// - a component style other than tsCustom also gives CaptionFont and
//   NotesFont the style's item text colour, as the item selector's
//   captions take it, so that the captions and notes stay readable on the
//   dark styles' grounds (a colour set after the style stays);
// - the notes are coloured as the caption is: in the hot or selected
//   item's text colour, else in NotesFont's own colour;
// - the item height and the scaled font heights round half to even, as
//   every scaled size of the library does (23 at 1.5 gives 34).
//
// Not built: no scale of its own per monitor change (the scale is read at
// each preparation of the pop-up; a change while it is open takes effect
// at the next opening); the list is not double-buffered (the platform's
// widgets paint buffered already) and is laid out again by PopupResized
// rather than by an OnResize handler of its own.

#include "dropdowns/KitItemSelector.h"
#include "platform/vcl/ExtCtrlsBase.h"

enum TVerticalAlignment { taAlignTop, taAlignBottom, taVerticalCenter };
TF_ENUM_NAMES(TVerticalAlignment, taAlignTop, taAlignBottom, taVerticalCenter)

class TDetailItem : public TCollectionItem {
 public:
  TF_DECLARE_PUBLISHED(TDetailItem)
  explicit TDetailItem(TCollection* Collection);
  ~TDetailItem() override;
  void Assign(TPersistent* Source) override;

  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TPicture* Image() const { return FImage.get(); }
  void SetImage(TPicture* Value) { FImage->Assign(Value); }
  const QString& Notes() const { return FNotes; }
  void SetNotes(const QString& Value) { FNotes = Value; }
  int Tag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }
  TObject* ItemObject() const { return FItemObject; }
  void SetItemObject(TObject* Value) { FItemObject = Value; }
  bool Enabled() const { return FEnabled; }

 private:
  void Changed();
  QString FCaption;
  int FImageIndex = -1;
  std::unique_ptr<TPicture> FImage;
  QString FNotes;
  int FTag = 0;
  TObject* FItemObject = nullptr;
  bool FEnabled = true;
};

class TDetailItems : public TOwnedCollection {
 public:
  TF_DECLARE_PUBLISHED(TDetailItems)
  explicit TDetailItems(TPersistent* AOwner);
  TDetailItem* Add() { return static_cast<TDetailItem*>(TCollection::Add()); }
  TDetailItem* Insert(int Index) { return static_cast<TDetailItem*>(TCollection::Insert(Index)); }
  TDetailItem* Items(int Index) const { return static_cast<TDetailItem*>(TCollection::Items(Index)); }
  // The first item whose caption is AValue exactly (case counts), -1 when none.
  int IndexOf(const QString& AValue) const;
  TNotifyEvent OnChange;
};

using TOnDrawSelectedItem = std::function<void(TObject* Sender, TCanvas* Canvas, const TRect& R)>;

class TKitDetailDropDown : public TKitCustomDropDown {
 public:
  TF_DECLARE_MESSAGES(TKitDetailDropDown)
  TF_DECLARE_PUBLISHED(TKitDetailDropDown)
  explicit TKitDetailDropDown(TComponent* AOwner);
  ~TKitDetailDropDown() override;

  TDetailItems* Items() const { return FItems.get(); }
  void SetItems(TDetailItems* Value) { FItems->Assign(Value); }
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value) { FItemHeight = Value; }
  TItemLayout Layout() const { return FLayout; }
  void SetLayout(TItemLayout Value) { FLayout = Value; }
  TItemAppearance* ItemAppearance() const { return FItemAppearance.get(); }
  void SetItemAppearance(TItemAppearance* Value) { FItemAppearance->Assign(Value); }
  TFont* CaptionFont() const { return FCaptionFont.get(); }
  void SetCaptionFont(TFont* Value) { FCaptionFont->Assign(Value); }
  TFont* NotesFont() const { return FNotesFont.get(); }
  void SetNotesFont(TFont* Value) { FNotesFont->Assign(Value); }
  TVerticalAlignment ImageVAlign() const { return FImageVAlign; }
  void SetImageVAlign(TVerticalAlignment Value) { FImageVAlign = Value; }
  bool MatchCase() const { return FMatchCase; }
  void SetMatchCase(bool Value) { FMatchCase = Value; }
  bool MatchStart() const { return FMatchStart; }
  void SetMatchStart(bool Value) { FMatchStart = Value; }

  void SelectFirst();
  void SelectLast();
  void SelectNext();
  void SelectPrevious();

  void SetComponentStyle(TVDXStyle AStyle) override;
  // The framework's, then the open list's item appearance takes the style.
  void ApplySelectionColorStyle(TSelectionColorStyle Style) override;
  void OpenPopup() override;
  void ClosePopup(bool Cancel) override;

  // The list in the pop-up (nullptr until built).
  TKitCustomItemSelector* List() const { return FList; }

  TNotifyEvent OnSelect;
  TOnDrawSelectedItem OnDrawSelectedImage;

 protected:
  void BuildPopup() override;
  // Its content goes with the pop-up window (the content's parent): the
  // drop-down forgets it, unless it goes itself.
  void PopupDestroyed(TObject* Sender) override;
  void PreparePopup() override;
  void MeasurePopup() override;
  void PopupResized(TObject* Sender) override;
  void MouseWheelDown() override;
  void MouseWheelUp() override;
  void Change() override;
  void ChangeNotTold() override;
  void RestoreOpeningValue() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void WMKeyDownDetail(TMessage& Message);
  // The character of a key the open list looked up is the list's typing:
  // it does not go on into the edit's text.
  void ContentKeyPress(TObject* Sender, QChar& Key) override;

 private:
  void LoadList();
  // Completes the typed text (left of the caret) to the first item it
  // begins, in the item's own characters.
  void Complete();
  // The list takes the drop-down's settings, items and item (no OnSelect).
  void ApplyListSettings();
  void ListSelect(TObject*);
  void ListIndex(int Index);
  void DrawDetailItem(TObject*, TCanvas* Canvas, const TRect& R, int Index);
  void DetailItemSize(TObject*, TSize& ASize);

  std::unique_ptr<TDetailItems> FItems;
  std::unique_ptr<TItemAppearance> FItemAppearance;
  std::unique_ptr<TFont> FCaptionFont, FNotesFont;
  TKitCustomItemSelector* FList = nullptr;
  TTimer* FLookupTimer = nullptr;
  QString FLookup;
  // The last key down in the open list was looked up (its character is the
  // list's).
  bool FListTookKey = false;
  int FItemIndex = -1;
  int FItemHeight = 22;
  int FOpeningIndex = -1;
  // The item a cancelled close found, before the opening one came back
  // (kNoCancel: no cancelled close gave one back).
  static constexpr int kNoCancel = -2;
  int FIndexAtCancel = kNoCancel;
  // A key or a click in the open pop-up since it opened: Enter takes the
  // item only then (on the list as it opened it closes it as it stands).
  bool FPopupMoved = false;
  TItemLayout FLayout = ilCaptionRight;
  TVerticalAlignment FImageVAlign = taVerticalCenter;
  bool FMatchCase = false;
  bool FMatchStart = false;
  bool FInternalCall = false;
  bool FAutoComplete = true;
  bool FCompleting = false;
  double FScale = 1.0;
};
