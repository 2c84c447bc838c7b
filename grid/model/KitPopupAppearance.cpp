/*
 * Publishes and implements the header and footer bar settings of a drop-down pop-up. The Caption,
 * Enabled and Width setters of a button call Changed(false) only on a real change. The
 * collection's Update then runs the callback each appearance passes in, which raises
 * OnButtonsChanged. Both appearances share one property table template: the footer table adds
 * SizeGrip, and footer buttons add ModalResult. Each Assign copies through its own class's table.
 */
#include "grid/model/KitPopupAppearance.h"

#include "grid/model/KitGridSettings.h"

// ---------------------------------------------------------------------------
// Buttons

TF_PUBLISHED(THeaderButton, TCollectionItem) {
  using B = THeaderButton;
  // The defaults match the field initial values in THeaderButton, so values left as constructed
  // are not written when streamed.
  return TPublished<B>()
      .String("Caption", &B::Caption, &B::SetCaption)
      .TypeName("TCaption")
      .Integer("ImageIndex", &B::ImageIndex, &B::SetImageIndex).Default(-1)
      .Boolean("Enabled", &B::Enabled, &B::SetEnabled).Default(true)
      .Integer("Width", &B::Width, &B::SetWidth).Default(0)
      .Integer("Height", &B::Height, &B::SetHeight).Default(0);
}

TF_PUBLISHED(TFooterButton, THeaderButton) {
  return TPublished<TFooterButton>()
      .Integer("ModalResult", &TFooterButton::ModalResult, &TFooterButton::SetModalResult)
      .Default(mrNone)
      .TypeName("TModalResult");
}

TF_PUBLISHED(THeaderButtons, TOwnedCollection) { return TPublished<THeaderButtons>(); }
TF_PUBLISHED(TFooterButtons, THeaderButtons) { return TPublished<TFooterButtons>(); }

// Copies through THeaderButton's table, so a footer source gives its five header values but not
// its ModalResult; other sources go to the inherited Assign.
void THeaderButton::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<THeaderButton*>(Source)) {
    AssignPublishedProperties(THeaderButton::StaticClassInfo(), this, source);
    return;
  }
  TCollectionItem::Assign(Source);
}

// ModalResult is copied only from a footer source; from a plain header button it keeps its current
// value.
void TFooterButton::Assign(TPersistent* Source) {
  THeaderButton::Assign(Source);
  if (auto* source = dynamic_cast<TFooterButton*>(Source)) FModalResult = source->FModalResult;
}

// An equal value returns early, so no update reaches the collection. Changed(false) updates for
// this item alone, which runs THeaderButtons::Update and then the appearance's OnButtonsChanged.
void THeaderButton::SetCaption(const QString& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Changed(false);
}

void THeaderButton::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Changed(false);
}

void THeaderButton::SetWidth(int Value) {
  if (FWidth == Value) return;
  FWidth = Value;
  Changed(false);
}

// ---------------------------------------------------------------------------
// Appearances

TPopupBarAppearance::TPopupBarAppearance(TPersistent* AOwner)
    : FOwner(AOwner), FFont(std::make_unique<TFont>()) {
  // A negative height sets the character height in pixels, without internal leading.
  FFont->SetHeight(-11);
}

TPopupBarAppearance::~TPopupBarAppearance() = default;

// OnChange fires only when the value actually changes.
void TPopupBarAppearance::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  if (OnChange) OnChange(this);
}

void TPopupBarAppearance::ButtonsChanged() {
  if (OnButtonsChanged) OnButtonsChanged(this);
}

// A null source copies nothing; the font's values go through Assign, so this bar keeps its own
// font object.
void TPopupBarAppearance::AssignColors(TPopupBarAppearance* Source) {
  if (!Source) return;
  FColorTo = Source->FColorTo;
  FColor = Source->FColor;
  FBorderColor = Source->FBorderColor;
  FFont->Assign(Source->FFont.get());
  FGradientDirection = Source->FGradientDirection;
}

// The shared part of both tables: the values in declaration order, then
// the buttons and their alignment.
template <class A>
static TPublished<A> BarProperties() {
  // Visible has no default and is stored by comparison instead. After the owner calls
  // SetStartVisible(false), a hidden bar is not written and a shown one is written as true.
  return TPublished<A>()
      .Color("Color", &A::Color, &A::SetColor).Default(0xC0C0C0)
      .Color("ColorTo", &A::ColorTo, &A::SetColorTo).Default(0xFFFFFF)
      .Enum("GradientDirection", &A::GradientDirection, &A::SetGradientDirection).Default(gdVertical)
      .String("Caption", &A::Caption, &A::SetCaption)
      .Object("Font", &A::Font, &A::SetFont)
      // Written when it differs from what the owner starts the bar with:
      // several drop-downs start their bars hidden, and a bar shown on one
      // of them must read back shown.
      .Boolean("Visible", &A::Visible, &A::SetVisible).NoDefault()
      .Stored([](const A& a) { return a.Visible() != a.StartVisible(); })
      .Integer("Height", &A::Height, &A::SetHeight).Default(22)
      .Color("BorderColor", &A::BorderColor, &A::SetBorderColor).Default(0)
      .Integer("BorderWidth", &A::BorderWidth, &A::SetBorderWidth).Default(1)
      .Integer("ImageIndex", &A::ImageIndex, &A::SetImageIndex).Default(-1)
      .Object("Buttons", &A::Buttons, &A::SetButtons)
      .Enum("ButtonAlignment", &A::ButtonAlignment, &A::SetButtonAlignment).Default(baRight);
}

TF_PUBLISHED(THeaderAppearance, TPersistent) { return BarProperties<THeaderAppearance>(); }

TF_PUBLISHED(TFooterAppearance, TPersistent) {
  return BarProperties<TFooterAppearance>()
      .Boolean("SizeGrip", &TFooterAppearance::SizeGrip, &TFooterAppearance::SetSizeGrip)
      .Default(true);
}

// The buttons take AOwner as their owner, not this appearance; their change callback leads to this
// appearance's ButtonsChanged.
THeaderAppearance::THeaderAppearance(TPersistent* AOwner)
    : TPopupBarAppearance(AOwner),
      FButtons(std::make_unique<THeaderButtons>(AOwner, [this] { ButtonsChanged(); })) {
  FFont->SetName(QStringLiteral("MS Sans Serif"));
}

THeaderAppearance::~THeaderAppearance() = default;

// Goes through THeaderAppearance's table, so the buttons are copied by SetButtons into the
// existing collection.
void THeaderAppearance::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<THeaderAppearance*>(Source)) {
    AssignPublishedProperties(StaticClassInfo(), this, source);
    return;
  }
  TPersistent::Assign(Source);
}

TFooterAppearance::TFooterAppearance(TPersistent* AOwner)
    : TPopupBarAppearance(AOwner),
      FButtons(std::make_unique<TFooterButtons>(AOwner, [this] { ButtonsChanged(); })) {}

TFooterAppearance::~TFooterAppearance() = default;

// Same as the header, with the footer table adding SizeGrip and copying footer buttons.
void TFooterAppearance::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TFooterAppearance*>(Source)) {
    AssignPublishedProperties(StaticClassInfo(), this, source);
    return;
  }
  TPersistent::Assign(Source);
}

// Unlike SetVisible, this fires OnChange on every call, even when the caption is unchanged.
void TFooterAppearance::SetCaption(const QString& Value) {
  FCaption = Value;
  if (OnChange) OnChange(this);
}
