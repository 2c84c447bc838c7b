#pragma once
// The columns and items of the table drop-downs (the multi-column
// drop-down and the grid drop-down): a column's width, colour, alignment,
// font, type, header and sizing; an item's image index and its texts, one
// per column. Both drop-downs store them in the same form.

#include <memory>

#include "platform/rtl/Collections.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"

namespace dropdowncolumns {

enum TColumnType { ctText, ctImage };
TF_ENUM_NAMES(TColumnType, ctText, ctImage)

// One column of a pop-up's table.
class TDropDownColumn : public TCollectionItem {
 public:
  TF_DECLARE_PUBLISHED(TDropDownColumn)
  explicit TDropDownColumn(TCollection* Collection);
  ~TDropDownColumn() override;
  // Copies all nine settings from another column.
  void Assign(TPersistent* Source) override;

  int Width() const { return FWidth; }
  void SetWidth(int Value) { FWidth = Value; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value) { FAlignment = Value; }
  bool Ellipsis() const { return FEllipsis; }
  void SetEllipsis(bool Value) { FEllipsis = Value; }
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TColumnType ColumnType() const { return FColumnType; }
  void SetColumnType(TColumnType Value) { FColumnType = Value; }
  const QString& Header() const { return FHeader; }
  void SetHeader(const QString& Value) { FHeader = Value; }
  bool Wordwrap() const { return FWordwrap; }
  void SetWordwrap(bool Value) { FWordwrap = Value; }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value) { FAutoSize = Value; }

 private:
  int FWidth = 80;
  TColor FColor = 0xFFFFFF;
  TAlignment FAlignment = taLeftJustify;
  bool FEllipsis = false;
  std::unique_ptr<TFont> FFont;
  TColumnType FColumnType = ctText;
  QString FHeader;
  bool FWordwrap = false;
  bool FAutoSize = false;
};

class TDropDownColumns : public TOwnedCollection {
 public:
  TF_DECLARE_PUBLISHED(TDropDownColumns)
  explicit TDropDownColumns(TPersistent* AOwner);
  TDropDownColumn* Add() { return static_cast<TDropDownColumn*>(TCollection::Add()); }
  TDropDownColumn* Insert(int Index) { return static_cast<TDropDownColumn*>(TCollection::Insert(Index)); }
  TDropDownColumn* Items(int Index) const { return static_cast<TDropDownColumn*>(TCollection::Items(Index)); }
};

// One row of a pop-up: a text per column and an image. Assign copies both
// from another item and leaves anything else to the framework.
class TDropDownItem : public TCollectionItem {
 public:
  TF_DECLARE_PUBLISHED(TDropDownItem)
  explicit TDropDownItem(TCollection* Collection);
  ~TDropDownItem() override;
  void Assign(TPersistent* Source) override;

  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value) { FImageIndex = Value; }
  // One string per column.
  TStringList* Text() const { return FText.get(); }
  void SetText(TStrings* Value) { FText->Assign(Value); }

  // The text in Column, empty when the item has none there.
  QString ColumnText(int Column) const;
  bool HasColumn(int Column) const { return Column >= 0 && Column < FText->Count(); }

 protected:
  // Image index and texts from Source.
  void CopyItem(const TDropDownItem& Source);

 private:
  int FImageIndex = -1;
  std::unique_ptr<TStringList> FText;
};

// The owner of a TDropDownItems that hears of a change of its items (an
// item added, deleted or changed, the list cleared or assigned), once at the
// end of an update that encloses them.
class TDropDownItemsOwner {
 public:
  virtual ~TDropDownItemsOwner() = default;
  virtual void DropDownItemsChanged() = 0;
};

class TDropDownItems : public TOwnedCollection {
 public:
  TF_DECLARE_PUBLISHED(TDropDownItems)
  // ItemClass null: items of TDropDownItem.
  explicit TDropDownItems(TPersistent* AOwner, TCollectionItemClass ItemClass = nullptr);
  TDropDownItem* Add() { return static_cast<TDropDownItem*>(TCollection::Add()); }
  TDropDownItem* Insert(int Index) { return static_cast<TDropDownItem*>(TCollection::Insert(Index)); }
  TDropDownItem* Items(int Index) const { return static_cast<TDropDownItem*>(TCollection::Items(Index)); }
  // The class of the items a collection makes; a descendant collection can
  // make items of another class.
  static TCollectionItemClass ItemClass();
  // The first item whose text in Column is Value exactly (case counts); -1
  // when none.
  int IndexInColumn(int Column, const QString& Value) const;

 protected:
  // Tells an owner that is a TDropDownItemsOwner.
  void Update(TCollectionItem* Item) override;
};

}  // namespace dropdowncolumns
