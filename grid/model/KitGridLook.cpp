/*
 * Holds the grid's appearance settings: the control look, the progress-bar colours, the background
 * and the automatic number colours. TControlLook and TBackGround keep their values in fields
 * behind setters that call back into the grid. For most values this is a repaint; the fixed-cell
 * gradient colours are instead passed to the grid by name. Neither callback happens when no grid
 * is set or while Assign runs. Assign copies another object of the same class through
 * AssignPublishedProperties with the class's published table, raising FAssigning for the copy.
 * TColorSetting and TAutoColor report their changes through OnChange instead of to a grid.
 */
#include "grid/model/KitGridLook.h"

#include "grid/model/KitGridInternal.h"

namespace {

// The gradient colours in the order of their indexes, with their initial
// values; the mirror colours are copied to the grid even when clNone.
struct TGradientInfo {
  // Appended to "VDXGradient" to form the name SetGradient sends to the grid, e.g. "HoverFrom"
  // gives "VDXGradientHoverFrom".
  const char* Name;
  // Starting value, written by the constructor and again by Init; it equals the Default of the
  // published FixedGradient property of the same name.
  TColor Initial;
  // With Mirror false, SetGradient does not call the grid at all for a clNone value, so only
  // FGradient records it.
  bool Mirror;
};
// The order here is the index order of FGradient and of SetGradient's Index, so reordering entries
// changes which colour each index means.
constexpr TGradientInfo kGradients[] = {
    {"From", clNone, false},          {"To", clNone, false},
    {"MirrorFrom", clNone, true},     {"MirrorTo", clNone, true},
    {"HoverFrom", 0xFFFFFF, false},   {"HoverTo", 0x808080, false},
    {"HoverMirrorFrom", clNone, true}, {"HoverMirrorTo", clNone, true},
    {"HoverBorder", 0xC0C0C0, false}, {"DownFrom", 0xC0C0C0, false},
    {"DownTo", 0x808080, false},      {"DownMirrorFrom", clNone, true},
    {"DownMirrorTo", clNone, true},   {"DownBorder", 0x808080, false},
};

// A look without a grid has no owner component: GetOwner and the drop-down header and footer
// constructors then receive nullptr.
TPersistent* OwnerComponent(IKitGridSettingsOwner* grid) {
  return grid ? grid->SettingsComponent() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// TControlLook

TF_PUBLISHED(TControlLook, TPersistent) {
  using L = TControlLook;
  // Lists every published property with its getter, setter and stored default; Assign passes this
  // class info to AssignPublishedProperties together with a list of names to leave out.
  return TPublished<L>()
      .Boolean("ButtonPrefix", &L::ButtonPrefix, &L::SetButtonPrefix).Default(false)
      .Color("Color", &L::Color, &L::SetColor).Default(0)
      .Color("CommentColor", &L::CommentColor, &L::SetCommentColor).Default(0x0000FF)
      .Object("CheckedGlyph", &L::CheckedGlyph, &L::SetCheckedGlyph)
      .Color("FixedGradientFrom", &L::FixedGradientFrom, &L::SetFixedGradientFrom).Default(clNone)
      .Color("FixedGradientTo", &L::FixedGradientTo, &L::SetFixedGradientTo).Default(clNone)
      .Color("FixedGradientMirrorFrom", &L::FixedGradientMirrorFrom, &L::SetFixedGradientMirrorFrom)
      .Default(clNone)
      .Color("FixedGradientMirrorTo", &L::FixedGradientMirrorTo, &L::SetFixedGradientMirrorTo).Default(clNone)
      .Color("FixedGradientHoverFrom", &L::FixedGradientHoverFrom, &L::SetFixedGradientHoverFrom)
      .Default(0xFFFFFF)
      .Color("FixedGradientHoverTo", &L::FixedGradientHoverTo, &L::SetFixedGradientHoverTo).Default(0x808080)
      .Color("FixedGradientHoverMirrorFrom", &L::FixedGradientHoverMirrorFrom, &L::SetFixedGradientHoverMirrorFrom)
      .Default(clNone)
      .Color("FixedGradientHoverMirrorTo", &L::FixedGradientHoverMirrorTo, &L::SetFixedGradientHoverMirrorTo)
      .Default(clNone)
      .Color("FixedGradientHoverBorder", &L::FixedGradientHoverBorder, &L::SetFixedGradientHoverBorder)
      .Default(0xC0C0C0)
      .Color("FixedGradientDownFrom", &L::FixedGradientDownFrom, &L::SetFixedGradientDownFrom).Default(0xC0C0C0)
      .Color("FixedGradientDownTo", &L::FixedGradientDownTo, &L::SetFixedGradientDownTo).Default(0x808080)
      .Color("FixedGradientDownMirrorFrom", &L::FixedGradientDownMirrorFrom, &L::SetFixedGradientDownMirrorFrom)
      .Default(clNone)
      .Color("FixedGradientDownMirrorTo", &L::FixedGradientDownMirrorTo, &L::SetFixedGradientDownMirrorTo)
      .Default(clNone)
      .Color("FixedGradientDownBorder", &L::FixedGradientDownBorder, &L::SetFixedGradientDownBorder)
      .Default(0x808080)
      .Boolean("FixedDropDownButton", &L::FixedDropDownButton, &L::SetFixedDropDownButton).Default(false)
      .Integer("HintMaxWidth", &L::HintMaxWidth, &L::SetHintMaxWidth).Default(0)
      .Object("UnCheckedGlyph", &L::UnCheckedGlyph, &L::SetUnCheckedGlyph)
      .Object("RadioOnGlyph", &L::RadioOnGlyph, &L::SetRadioOnGlyph)
      .Object("RadioOffGlyph", &L::RadioOffGlyph, &L::SetRadioOffGlyph)
      // The size stored, not the 16 the VDX style draws with instead.
      .Integer("CheckSize", [](const L& l) { return l.FCheckSize; }, &L::SetCheckSize).Default(15)
      .Boolean("CheckAlwaysActive", &L::CheckAlwaysActive, &L::SetCheckAlwaysActive).Default(false)
      .Integer("RadioSize", &L::RadioSize, &L::SetRadioSize).Default(10)
      .Boolean("RadioAlwaysActive", &L::RadioAlwaysActive, &L::SetRadioAlwaysActive).Default(false)
      .Boolean("RadioRange", &L::RadioRange, &L::SetRadioRange).Default(false)
      .Enum("ControlStyle", &L::ControlStyle, &L::SetControlStyle).Default(L::csTheme).TypeName("TControlStyle")
      .Boolean("DropDownAlwaysVisible", &L::DropDownAlwaysVisible, &L::SetDropDownAlwaysVisible).Default(false)
      .Integer("DropDownButtonWidth", &L::DropDownButtonWidth, &L::SetDropDownButtonWidth).Default(16)
      .Integer("DropDownCount", &L::DropDownCount, &L::SetDropDownCount).Default(8)
      .Object("DropDownHeader", &L::DropDownHeader, &L::SetDropDownHeader)
      .Object("DropDownFooter", &L::DropDownFooter, &L::SetDropDownFooter)
      .Boolean("SpinButtonsAlwaysVisible", &L::SpinButtonsAlwaysVisible, &L::SetSpinButtonsAlwaysVisible)
      .Default(false)
      .Boolean("FlatButton", &L::FlatButton, &L::SetFlatButton).Default(false)
      .Boolean("NoDisabledCheckRadioLook", &L::NoDisabledCheckRadioLook, &L::SetNoDisabledCheckRadioLook)
      .Default(false)
      .Boolean("NoDisabledButtonLook", &L::NoDisabledButtonLook, &L::SetNoDisabledButtonLook).Default(false)
      .Color("ProgressBorderColor", &L::ProgressBorderColor, &L::SetProgressBorderColor).Default(0x808080)
      .Integer("ProgressMarginX", &L::ProgressMarginX, &L::SetProgressMarginX).Default(2)
      .Integer("ProgressMarginY", &L::ProgressMarginY, &L::SetProgressMarginY).Default(2)
      .Boolean("ProgressXP", &L::ProgressXP, &L::SetProgressXP).Default(false)
      .Integer("ProgressHeight", &L::ProgressHeight, &L::SetProgressHeight).Default(0);
}

// The glyph bitmaps start empty; the drop-down header and footer are built last, after Init, with
// the grid's component as owner.
TControlLook::TControlLook(IKitGridSettingsOwner* AGrid)
    : FGrid(AGrid),
      FCheckedGlyph(std::make_unique<TBitmap>()),
      FUnCheckedGlyph(std::make_unique<TBitmap>()),
      FRadioOnGlyph(std::make_unique<TBitmap>()),
      FRadioOffGlyph(std::make_unique<TBitmap>()) {
  // Fills every gradient slot directly from the table, without calling the grid.
  for (int i = 0; i < kGradientCount; ++i) FGradient[i] = kGradients[i].Initial;
  // Init sends the mirror entries through SetGradient, so with a grid set, and FAssigning not set,
  // the grid already receives the four mirror colours (clNone) during construction.
  Init();
  FDropDownHeader = std::make_unique<THeaderAppearance>(OwnerComponent(AGrid));
  FDropDownFooter = std::make_unique<TFooterAppearance>(OwnerComponent(AGrid));
}

// The unique_ptr members free the glyphs, the header and the footer.
TControlLook::~TControlLook() = default;

TPersistent* TControlLook::GetOwner() const { return OwnerComponent(FGrid); }

// Resets the plain colours and every gradient to its table value; sizes and flags are not touched.
// Unlike the constructor's loop, the mirror entries go through SetGradient and so reach the grid.
void TControlLook::Init() {
  FColor = 0;
  FCommentColor = 0x0000FF;
  FProgressBorderColor = 0x808080;
  for (int i = 0; i < kGradientCount; ++i) {
    if (kGradients[i].Mirror) SetGradient(i, kGradients[i].Initial);
    else FGradient[i] = kGradients[i].Initial;
  }
}

// Any source that is not a TControlLook, nullptr included, is ignored without error.
void TControlLook::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TControlLook*>(Source);
  if (!source) return;
  // While this scope lives, Repaint and SetGradient do not call the grid, so the copy's many
  // setter calls cause no repaints; the flag is restored on return and no repaint follows the
  // copy.
  kitgrid::TFlagScope assigning(FAssigning, true);
  // These four properties are left out, so they keep this object's values after an Assign.
  AssignPublishedProperties(StaticClassInfo(), this, source,
                            {"FlatButton", "NoDisabledCheckRadioLook", "NoDisabledButtonLook",
                             "FixedDropDownButton"});
  // The check size as read (16 from a VDX look), not the stored one the
  // table writes.
  FCheckSize = source->CheckSize();
}

// Shared by the setters: asks the grid to repaint unless Assign is running or no grid is set.
void TControlLook::Repaint() {
  if (!FAssigning && FGrid) FGrid->SettingsRepaint();
}

// Stores and repaints even when the value is unchanged, so the setters built on it repaint on
// every call.
template <class V>
void TControlLook::SetRepaint(V& Field, const V& Value) {
  Field = Value;
  Repaint();
}

// An equal value skips both the store and the repaint.
template <class V>
void TControlLook::SetRepaintWhenChanged(V& Field, const V& Value) {
  if (Field == Value) return;
  Field = Value;
  Repaint();
}

// Index must lie within 0..kGradientCount-1, as it indexes both FGradient and kGradients. The
// value is always stored, but no repaint is requested here.
void TControlLook::SetGradient(int Index, TColor Value) {
  FGradient[Index] = Value;
  if (FAssigning || !FGrid) return;
  // Example: index 4 (HoverFrom) set to clNone is stored but not sent; index 2 (MirrorFrom) set to
  // clNone is sent as "VDXGradientMirrorFrom".
  if (kGradients[Index].Mirror || Value != clNone)
    FGrid->SetVDXGradientColor(QStringLiteral("VDXGradient") + QLatin1String(kGradients[Index].Name), Value);
}

// Copies Value into the owned bitmap instead of taking Value over, so the caller keeps Value;
// repaints afterwards.
void TControlLook::SetGlyph(TBitmap* Glyph, TBitmap* Value) {
  Glyph->Assign(Value);
  Repaint();
}

void TControlLook::SetColor(TColor Value) { SetRepaint(FColor, Value); }
void TControlLook::SetCommentColor(TColor Value) { SetRepaint(FCommentColor, Value); }
void TControlLook::SetCheckSize(int Value) { SetRepaint(FCheckSize, Value); }
void TControlLook::SetRadioSize(int Value) { SetRepaint(FRadioSize, Value); }
void TControlLook::SetFlatButton(bool Value) { SetRepaint(FFlatButton, Value); }
void TControlLook::SetNoDisabledCheckRadioLook(bool Value) { SetRepaint(FNoDisabledCheckRadioLook, Value); }
void TControlLook::SetNoDisabledButtonLook(bool Value) { SetRepaint(FNoDisabledButtonLook, Value); }
void TControlLook::SetProgressMarginX(int Value) { SetRepaint(FProgressMarginX, Value); }
void TControlLook::SetProgressMarginY(int Value) { SetRepaint(FProgressMarginY, Value); }
void TControlLook::SetProgressXP(bool Value) { SetRepaint(FProgressXP, Value); }
void TControlLook::SetSpinButtonsAlwaysVisible(bool Value) { SetRepaint(FSpinButtonsAlwaysVisible, Value); }

// A negative height is dropped with no store and no repaint; 0 is accepted.
void TControlLook::SetProgressHeight(int Value) {
  if (Value < 0) return;
  SetRepaint(FProgressHeight, Value);
}

// Unlike the setters above, these repaint only on an actual change.
void TControlLook::SetControlStyle(TControlStyle Value) { SetRepaintWhenChanged(FControlStyle, Value); }
void TControlLook::SetDropDownAlwaysVisible(bool Value) { SetRepaintWhenChanged(FDropDownAlwaysVisible, Value); }
void TControlLook::SetDropDownButtonWidth(int Value) { SetRepaintWhenChanged(FDropDownButtonWidth, Value); }
void TControlLook::SetRadioRange(bool Value) { SetRepaintWhenChanged(FRadioRange, Value); }

void TControlLook::SetCheckedGlyph(TBitmap* Value) { SetGlyph(FCheckedGlyph.get(), Value); }
void TControlLook::SetUnCheckedGlyph(TBitmap* Value) { SetGlyph(FUnCheckedGlyph.get(), Value); }
void TControlLook::SetRadioOnGlyph(TBitmap* Value) { SetGlyph(FRadioOnGlyph.get(), Value); }
void TControlLook::SetRadioOffGlyph(TBitmap* Value) { SetGlyph(FRadioOffGlyph.get(), Value); }
// The header and footer are copied into the owned objects; no repaint is requested here.
void TControlLook::SetDropDownHeader(THeaderAppearance* Value) { FDropDownHeader->Assign(Value); }
void TControlLook::SetDropDownFooter(TFooterAppearance* Value) { FDropDownFooter->Assign(Value); }

// ---------------------------------------------------------------------------
// TGridProgressAppearance

TF_PUBLISHED(TGridProgressAppearance, TPersistent) {
  using P = TGridProgressAppearance;
  return TPublished<P>()
      .Color("CompleteColor", &P::CompleteColor, &P::SetCompleteColor).Default(0x0000FF)
      .Color("CompleteFontColor", &P::CompleteFontColor, &P::SetCompleteFontColor).Default(0xFF0000)
      .Color("UnCompleteColor", &P::UnCompleteColor, &P::SetUnCompleteColor).Default(clNone)
      .Color("UnCompleteFontColor", &P::UnCompleteFontColor, &P::SetUnCompleteFontColor).Default(clWindowText)
      .Event("OnChange", &P::OnChange)
      .TypeName("TNotifyEvent")
      .Color("Level0Color", &P::Level0Color, &P::SetLevel0Color).Default(0x00FF00)
      .Color("Level0ColorTo", &P::Level0ColorTo, &P::SetLevel0ColorTo).Default(0xE1FFE1)
      .Color("Level1Color", &P::Level1Color, &P::SetLevel1Color).Default(0x00FFFF)
      .Color("Level1ColorTo", &P::Level1ColorTo, &P::SetLevel1ColorTo).Default(0xCAFFFF)
      .Color("Level2Color", &P::Level2Color, &P::SetLevel2Color).Default(0x53A9FF)
      .Color("Level2ColorTo", &P::Level2ColorTo, &P::SetLevel2ColorTo).Default(0xA8D3FF)
      .Color("Level3Color", &P::Level3Color, &P::SetLevel3Color).Default(0x0000FF)
      .Color("Level3ColorTo", &P::Level3ColorTo, &P::SetLevel3ColorTo).Default(0xCACAFF)
      .Integer("Level1Perc", &P::Level1Perc, &P::SetLevel1Perc).Default(70)
      .Integer("Level2Perc", &P::Level2Perc, &P::SetLevel2Perc).Default(90)
      .Color("BorderColor", &P::BorderColor, &P::SetBorderColor).Default(0)
      .Boolean("ShowBorder", &P::ShowBorder, &P::SetShowBorder).Default(false)
      .Boolean("Stacked", &P::Stacked, &P::SetStacked).Default(false)
      .Boolean("ShowPercentage", &P::ShowPercentage, &P::SetShowPercentage).Default(true)
      .Boolean("CompletionSmooth", &P::CompletionSmooth, &P::SetCompletionSmooth).Default(true)
      .Boolean("ShowGradient", &P::ShowGradient, &P::SetShowGradient).Default(true)
      .Integer("Steps", &P::Steps, &P::SetSteps).Default(11);
}

// A source of any other class is ignored, and OnChange does not fire then.
void TGridProgressAppearance::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TGridProgressAppearance*>(Source);
  if (!source) return;
  {
    // The inner block ends the flag before OnChange runs, so the handler sees FAssigning cleared.
    kitgrid::TFlagScope assigning(FAssigning, true);
    AssignPublishedProperties(StaticClassInfo(), this, source);
    // Style is not in the published table, so it is copied by its setter here, still under the
    // flag.
    SetStyle(source->Style());
  }
  // OnChange fires once, after the whole copy.
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------
// TBackGround

TF_PUBLISHED(TBackGround, TPersistent) {
  using B = TBackGround;
  return TPublished<B>()
      .Integer("Top", &B::Top, &B::SetTop).Default(0)
      .Integer("Left", &B::Left, &B::SetLeft).Default(0)
      .Enum("Display", &B::Display, &B::SetDisplay).Default(bdTile)
      .Object("Bitmap", &B::Bitmap, &B::SetBitmap)
      .Enum("Cells", &B::Cells, &B::SetCells).Default(bcNormal)
      .Color("Color", &B::Color, &B::SetColor).Default(clWindow)
      .Color("ColorTo", &B::ColorTo, &B::SetColorTo).Default(clBtnFace);
}

TBackGround::TBackGround(IKitGridSettingsOwner* AGrid) : FGrid(AGrid), FBitmap(std::make_unique<TBitmap>()) {}

TBackGround::~TBackGround() = default;

TPersistent* TBackGround::GetOwner() const { return OwnerComponent(FGrid); }

// Copies another TBackGround; the flag keeps each setter from repainting, and no repaint follows
// the copy.
void TBackGround::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TBackGround*>(Source);
  if (!source) return;
  kitgrid::TFlagScope assigning(FAssigning, true);
  AssignPublishedProperties(StaticClassInfo(), this, source);
}

// Same rule as TControlLook::Repaint: no call while assigning or without a grid.
void TBackGround::Repaint() {
  if (!FAssigning && FGrid) FGrid->SettingsRepaint();
}

// Every setter of this class stores and repaints even when the value is unchanged.
void TBackGround::SetTop(int Value) {
  FTop = Value;
  Repaint();
}

void TBackGround::SetLeft(int Value) {
  FLeft = Value;
  Repaint();
}

void TBackGround::SetDisplay(TBackGroundDisplay Value) {
  FDisplay = Value;
  Repaint();
}

// The bitmap is copied into the owned one; Value stays the caller's.
void TBackGround::SetBitmap(TBitmap* Value) {
  FBitmap->Assign(Value);
  Repaint();
}

void TBackGround::SetCells(TBackGroundCells Value) {
  FCells = Value;
  Repaint();
}

void TBackGround::SetColor(TColor Value) {
  FColor = Value;
  Repaint();
}

void TBackGround::SetColorTo(TColor Value) {
  FColorTo = Value;
  Repaint();
}

// ---------------------------------------------------------------------------
// TColorSetting, TAutoColor

TF_PUBLISHED(TColorSetting, TPersistent) {
  return TPublished<TColorSetting>()
      .Color("TextColor", &TColorSetting::TextColor, &TColorSetting::SetTextColor)
      .Default(clNone)
      .Color("BkgColor", &TColorSetting::BkgColor, &TColorSetting::SetBkgColor)
      .Default(clNone);
}

// Copies both colours straight into the fields, bypassing the setters, so an Assign fires no
// OnChange.
void TColorSetting::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TColorSetting*>(Source);
  if (!source) return;
  FTextColor = source->FTextColor;
  FBkgColor = source->FBkgColor;
}

// The sender is this setting; TAutoColor's constructor points OnChange at its own forwarder.
void TColorSetting::Changed() {
  if (OnChange) OnChange(this);
}

// Fires OnChange only when the colour actually changes; setting the current colour does nothing.
void TColorSetting::SetTextColor(TColor Value) {
  if (FTextColor == Value) return;
  FTextColor = Value;
  Changed();
}

void TColorSetting::SetBkgColor(TColor Value) {
  if (FBkgColor == Value) return;
  FBkgColor = Value;
  Changed();
}

TF_PUBLISHED(TAutoColor, TPersistent) {
  return TPublished<TAutoColor>()
      .Object("NegativeNumber", &TAutoColor::NegativeNumber, &TAutoColor::SetNegativeNumber)
      .Object("PositiveNumber", &TAutoColor::PositiveNumber, &TAutoColor::SetPositiveNumber);
}

// Both child settings get the same lambda as OnChange, so a change in either is re-raised with
// this TAutoColor as sender.
TAutoColor::TAutoColor()
    : FNegativeNumber(std::make_unique<TColorSetting>()), FPositiveNumber(std::make_unique<TColorSetting>()) {
  // OnChange is read when a child changes, not when the lambda is made, so a handler assigned
  // later still receives the changes.
  auto changed = [this](TObject*) {
    if (OnChange) OnChange(this);
  };
  FNegativeNumber->OnChange = changed;
  FPositiveNumber->OnChange = changed;
}

TAutoColor::~TAutoColor() = default;

// Copies both children; since TColorSetting::Assign fires no OnChange, an Assign here reports
// nothing.
void TAutoColor::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TAutoColor*>(Source);
  if (!source) return;
  FNegativeNumber->Assign(source->FNegativeNumber.get());
  FPositiveNumber->Assign(source->FPositiveNumber.get());
}

// True when any of the four colours is set; e.g. only PositiveNumber's BkgColor set gives true,
// all four clNone gives false.
bool TAutoColor::IsActive() const {
  return FNegativeNumber->TextColor() != clNone || FNegativeNumber->BkgColor() != clNone ||
         FPositiveNumber->TextColor() != clNone || FPositiveNumber->BkgColor() != clNone;
}
