// The table drop-downs' columns and items and their stored form.

#include "dropdowns/DropDownColumns.h"

#include "dropdowns/DropDownPublished.h"

namespace dropdowncolumns {

// --- columns -------------------------------------------------------------------------

TF_PUBLISHED(TDropDownColumn, TCollectionItem) {
  using C = TDropDownColumn;
  // The published properties of a column. Each Default equals the field's initial value in the
  // header (80, 0xFFFFFF, taLeftJustify, false, ctText), so a column left at its initial settings
  // matches every default. Font and Header have no default.
  return TPublished<C>()
      .Integer("Width", &C::Width, &C::SetWidth)
      .Default(80)
      .Color("Color", &C::Color, &C::SetColor)
      .Default(0xFFFFFF)
      .Enum("Alignment", &C::Alignment, &C::SetAlignment)
      .Default(taLeftJustify)
      .Boolean("Ellipsis", &C::Ellipsis, &C::SetEllipsis)
      .Default(false)
      .Object("Font", &C::Font, &C::SetFont)
      .Enum("ColumnType", &C::ColumnType, &C::SetColumnType)
      .Default(ctText)
      .String("Header", &C::Header, &C::SetHeader)
      .Boolean("Wordwrap", &C::Wordwrap, &C::SetWordwrap)
      .Default(false)
      .Boolean("AutoSize", &C::AutoSize, &C::SetAutoSize)
      .Default(false);
}

// Each column creates and owns its own TFont, which is freed with the column.
TDropDownColumn::TDropDownColumn(TCollection* Collection)
    : TCollectionItem(Collection), FFont(std::make_unique<TFont>()) {}
TDropDownColumn::~TDropDownColumn() = default;

// A source that is not a TDropDownColumn goes to the base class. The font is copied with Assign,
// not by pointer, so each column keeps its own TFont.
void TDropDownColumn::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TDropDownColumn*>(Source);
  if (!s) {
    TCollectionItem::Assign(Source);
    return;
  }
  FWidth = s->FWidth;
  FColor = s->FColor;
  FAlignment = s->FAlignment;
  FEllipsis = s->FEllipsis;
  FFont->Assign(s->FFont.get());
  FColumnType = s->FColumnType;
  FHeader = s->FHeader;
  FWordwrap = s->FWordwrap;
  FAutoSize = s->FAutoSize;
}

// The collection publishes no properties of its own.
TF_PUBLISHED(TDropDownColumns, TOwnedCollection) { return TPublished<TDropDownColumns>(); }

TDropDownColumns::TDropDownColumns(TPersistent* AOwner)
    : TOwnedCollection(AOwner, CollectionItemClassOf<TDropDownColumn>()) {}

// --- items ---------------------------------------------------------------------------

TF_PUBLISHED(TDropDownItem, TCollectionItem) {
  using I = TDropDownItem;
  // The Text setter copies the given strings into the item's own list. The item's TStringList is
  // never replaced, so pointers taken from Text() stay valid.
  return TPublished<I>()
      .Integer("ImageIndex", &I::ImageIndex, &I::SetImageIndex)
      .Default(-1)
      .Object("Text", &I::Text, [](I& d, TStringList* v) { d.Text()->Assign(v); });
}

TDropDownItem::TDropDownItem(TCollection* Collection)
    : TCollectionItem(Collection), FText(std::make_unique<TStringList>()) {}
TDropDownItem::~TDropDownItem() = default;

// The text list is copied by content, so the item keeps its own TStringList.
void TDropDownItem::CopyItem(const TDropDownItem& Source) {
  FImageIndex = Source.FImageIndex;
  FText->Assign(Source.FText.get());
}

void TDropDownItem::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TDropDownItem*>(Source);
  if (!s) {
    TCollectionItem::Assign(Source);
    return;
  }
  CopyItem(*s);
}

// A negative column, or one at or past the string count, gives an empty string. For example, an
// item with two strings returns "" for Column 2.
QString TDropDownItem::ColumnText(int Column) const { return HasColumn(Column) ? FText->Strings(Column) : QString(); }

TF_PUBLISHED(TDropDownItems, TOwnedCollection) { return TPublished<TDropDownItems>(); }

TCollectionItemClass TDropDownItems::ItemClass() { return CollectionItemClassOf<TDropDownItem>(); }

// A null item class falls back to ItemClass(), so the collection makes TDropDownItem items.
TDropDownItems::TDropDownItems(TPersistent* AOwner, TCollectionItemClass AItemClass)
    : TOwnedCollection(AOwner, AItemClass ? AItemClass : ItemClass()) {}

// The base update runs first. The owner is told only when it implements TDropDownItemsOwner; any
// other owner hears nothing.
void TDropDownItems::Update(TCollectionItem* Item) {
  TOwnedCollection::Update(Item);
  if (auto* owner = dynamic_cast<TDropDownItemsOwner*>(Owner())) owner->DropDownItemsChanged();
}

// A linear scan that returns the first exact match. Items too short for Column are skipped. With
// texts ["a","b"] and ["c"], IndexInColumn(1, "b") gives 0, and IndexInColumn(1, "c") gives -1.
int TDropDownItems::IndexInColumn(int Column, const QString& Value) const {
  for (int i = 0; i < Count(); ++i) {
    const TDropDownItem* item = Items(i);
    if (item->HasColumn(Column) && item->ColumnText(Column) == Value) return i;
  }
  return -1;
}

}  // namespace dropdowncolumns
