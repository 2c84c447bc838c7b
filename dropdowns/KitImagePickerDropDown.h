#pragma once
// TKitImagePickerDropDown: a drop-down for choosing one image of a list.
// The pop-up shows the images (with optional captions) in an item selector
// of Columns columns; the edit is not typed into and shows the selected
// image centred. Images come from picture files (AddImagesFromFolder) or
// from the image list (AddImagesFromImageList). The value is ItemIndex, or
// ImageIndex (the selected item's image-list index).
//
// Sound behaviour where a plain port would go wrong: an ItemIndex below -1
// is ignored like one beyond the items (it would be stored and read as an
// item otherwise); the open list's type-ahead takes space, digits (of the
// digit row and the keypad) and letters only, as their characters (see the
// detail drop-down).

#include "dropdowns/KitDetailDropDown.h"
#include "dropdowns/KitItemSelector.h"
#include "platform/vcl/ExtCtrlsBase.h"

class TImageItem : public TCollectionItem {
 public:
  TF_DECLARE_PUBLISHED(TImageItem)
  explicit TImageItem(TCollection* Collection);
  ~TImageItem() override;
  void Assign(TPersistent* Source) override;

  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TPicture* Image() const { return FImage.get(); }
  void SetImage(TPicture* Value) { FImage->Assign(Value); }
  const QString& Hint() const { return FHint; }
  void SetHint(const QString& Value) { FHint = Value; }
  bool Enabled() const { return FEnabled; }

 private:
  void Changed();
  QString FCaption;
  int FImageIndex = -1;
  std::unique_ptr<TPicture> FImage;
  QString FHint;
  bool FEnabled = true;
};

class TImageItems : public TOwnedCollection {
 public:
  TF_DECLARE_PUBLISHED(TImageItems)
  explicit TImageItems(TPersistent* AOwner);
  TImageItem* Add() { return static_cast<TImageItem*>(TCollection::Add()); }
  TImageItem* Insert(int Index) { return static_cast<TImageItem*>(TCollection::Insert(Index)); }
  TImageItem* Items(int Index) const { return static_cast<TImageItem*>(TCollection::Items(Index)); }
  TNotifyEvent OnChange;
};

class TKitImagePickerDropDown : public TKitCustomDropDown {
 public:
  TF_DECLARE_MESSAGES(TKitImagePickerDropDown)
  TF_DECLARE_PUBLISHED(TKitImagePickerDropDown)
  explicit TKitImagePickerDropDown(TComponent* AOwner);
  ~TKitImagePickerDropDown() override;

  TImageItems* Items() const { return FItems.get(); }
  void SetItems(TImageItems* Value) { FItems->Assign(Value); }
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  int Columns() const { return FColumns; }
  void SetColumns(int Value) { FColumns = Value; }
  TItemLayout Layout() const { return FLayout; }
  void SetLayout(TItemLayout Value) { FLayout = Value; }
  TItemAppearance* ItemAppearance() const { return FItemAppearance.get(); }
  void SetItemAppearance(TItemAppearance* Value) { FItemAppearance->Assign(Value); }
  // The selected item's image index (-1 without selection); setting it
  // selects the first item with that index, or none.
  int ImageIndex() const;
  void SetImageIndex(int Value);

  // One item per entry that the mask of AFolder matches ("<folder>/*.png"),
  // in the order the folder lists them; a file that does not load gives an
  // item with an empty picture and no caption.
  void AddImagesFromFolder(const QString& AFolder, bool SetImageCaption);
  void AddImagesFromImageList();

  void SelectFirst();
  void SelectLast();
  void SelectNext();
  void SelectPrevious();

  void SetComponentStyle(TVDXStyle AStyle) override;
  // The framework's, then the open list's item appearance takes the style.
  void ApplySelectionColorStyle(TSelectionColorStyle Style) override;
  void ClosePopup(bool Cancel) override;
  TKitCustomItemSelector* List() const { return FList; }

  TNotifyEvent OnSelect;
  TOnDrawSelectedItem OnDrawSelectedImage;
  TSelectorDrawItemEvent OnDrawItem;

 protected:
  void BuildPopup() override;
  // Its content goes with the pop-up window (the content's parent): the
  // drop-down forgets it, unless it goes itself.
  void PopupDestroyed(TObject* Sender) override;
  void PreparePopup() override;
  void MeasurePopup() override;
  void MouseWheelDown() override;
  void MouseWheelUp() override;
  void PaintFocusText(TCanvas* Canvas) override;
  void WMKeyDownImage(TMessage& Message);
  void ImageKeyDown(TMessage& Message);
  // The item Enter in the open pop-up would take (the hot one, else the
  // selected one): a key that leaves it where it was moved nothing.
  int PopupSpot() const;

 private:
  void ApplyListSettings();
  // Before a page step or a lookup: the list takes the items and, closed,
  // the picker's item (one the program or a closed step chose since).
  void ListFollowsPicker(bool Open);
  void ListSelect(TObject*);
  void ListIndex(int Index);

  std::unique_ptr<TImageItems> FItems;
  std::unique_ptr<TItemAppearance> FItemAppearance;
  TKitCustomItemSelector* FList = nullptr;
  TTimer* FLookupTimer = nullptr;
  QString FLookup;
  int FItemIndex = -1;
  int FColumns = 1;
  int FOpeningIndex = -1;
  // A key or a click in the open pop-up since it opened: Enter tells of a
  // selection only then (on the list as it opened it closes it as it stands).
  bool FPopupMoved = false;
  TSize FMeasured{-1, -1};  // the pop-up's size as measured at the last opening
  TItemLayout FLayout = ilCaptionRight;
  bool FInternalCall = false;
};
