// The flat combo box and its caption label.

#include "grid/interaction/KsgCombo.h"

#include <QComboBox>
#include <QPalette>
#include <algorithm>

#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Themes.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Theme.h"
#include "platform/win32/WinUser.h"

namespace KsgCombo {

using namespace KsgFlatLook;

namespace {

// GetKeyState sets the high bit for a button that is down, which makes the result negative.
bool AnyMouseButtonHeld() { return GetKeyState(VK_LBUTTON) < 0 || GetKeyState(VK_RBUTTON) < 0; }

// The shifts read red from the low byte, then green, then blue.
QColor ToQColor(TColor Color) {
  const TColor rgb = Rgb(Color);
  return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

}  // namespace

// A negative wheel value moves to the next item and any other value to the previous one, kept
// within the list. For example, index 2 of 5 with -120 gives 3, index 4 stays 4, and index -1 with
// a positive value gives 0. An empty list gives -1.
int WheelItemIndex(int ItemIndex, int Count, int WheelParam) {
  if (Count <= 0) return -1;
  const int next = WheelParam < 0 ? ItemIndex + 1 : ItemIndex - 1;
  return std::clamp(next, 0, Count - 1);
}

// The first entry that starts with Typed wins, and Items are searched before Lookup. The match's
// text keeps the letters as typed and adds the rest of the entry, and the added part is the
// selection. For example, Typed "ap" matching "Apple" without case sensitivity gives "apple",
// SelStart 2 and SelLength 3. Empty text, or text longer than MaxTypeAheadLength, returns the
// match untouched.
TTypeAheadMatch TypeAhead(const TStrings* Items, const TStrings* Lookup, const QString& Typed, bool CaseSensitive) {
  TTypeAheadMatch match;
  if (Typed.isEmpty() || Typed.size() > MaxTypeAheadLength) return match;
  const Qt::CaseSensitivity cs = CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  for (const TStrings* list : {Items, Lookup}) {
    if (!list) continue;
    const int count = list->Count();
    for (int i = 0; i < count; ++i) {
      const QString entry = list->Strings(i);
      if (!entry.startsWith(Typed, cs)) continue;
      match.Index = i;
      // This tells whether the index counts in Items or in Lookup.
      match.InItems = list == Items;
      match.Text = (Typed + entry.mid(Typed.size())).left(MaxTypeAheadLength);
      match.SelStart = int(Typed.size());
      match.SelLength = int(match.Text.size()) - match.SelStart;
      return match;
    }
  }
  return match;
}

TKsgCustomCombo::TKsgCustomCombo(TComponent* AOwner) : TCustomComboBox(AOwner), FLabelFont(std::make_unique<TFont>()) {
  // The button is as wide as a vertical scroll bar plus 2.
  FButtonWidth = GetSystemMetrics(SM_CXVSCROLL) + 2;
  FLabelFont->SetHeight(-11);
  // Any change to the label font lays the label out again. While designing, outside loading, it
  // also turns the combo's ParentFont off, so that UpdateLabel shows the label font and not the
  // combo's font.
  FLabelFont->OnChange = [this](TObject*) {
    UpdateLabel();
    if (ComponentState().Contains(csDesigning) && !ComponentState().Contains(csLoading)) SetParentFont(false);
  };
  // FNormalColor is the colour that leaving the combo restores after FocusColor.
  FNormalColor = FColor;
}

TKsgCustomCombo::~TKsgCustomCombo() {
  Destroying();
  // The label is owned by the combo and deleted here, before the base destructor runs. FLabel is
  // cleared so that nothing later uses it.
  if (FLabel) {
    FLabel->RemoveFreeNotification(this);
    delete FLabel;
    FLabel = nullptr;
  }
}

void TKsgCustomCombo::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  // The label is built from LabelCaption, not read from a stream.
  QList<TComponent*> owned;
  // The owned components are collected first, then each one except the label is handed to Proc.
  for (int i = 0; i < ComponentCount(); ++i) owned.append(Components(i));
  for (TComponent* c : owned)
    if (c != FLabel) Proc(c);
}

TF_MESSAGE_MAP(TKsgCustomCombo, TCustomComboBox) {
  return {
      TF_MESSAGE(WM_PAINT, WMPaint),
      TF_MESSAGE(WM_SETFOCUS, WMSetFocus),
      TF_MESSAGE(WM_KILLFOCUS, WMKillFocus),
      TF_MESSAGE(CM_ENTER, CMEnter),
      TF_MESSAGE(CM_EXIT, CMExit),
      TF_MESSAGE(CM_MOUSEENTER, CMMouseEnter),
      TF_MESSAGE(CM_MOUSELEAVE, CMMouseLeave),
      TF_MESSAGE(CM_FONTCHANGED, CMFontChanged),
      TF_MESSAGE(CM_PARENTFONTCHANGED, CMParentFontChanged),
  };
}

// --- life cycle ------------------------------------------------------------------------

void TKsgCustomCombo::Init() { FNormalColor = FColor; }

// Order matters here. The drop width is sent again, then the loaded colour is applied (or the
// parent's, for a flat combo that takes it), then the label takes the enabled state and font. Init
// runs last, so FNormalColor records the colour finally in force.
void TKsgCustomCombo::Loaded() {
  TCustomComboBox::Loaded();
  if (FDropWidth > 0) SetDropWidth(FDropWidth);
  // The colour given, or the parent's for a flat combo that takes it (as
  // setting Flat does).
  FOldColor = FLoadedColor;
  if (FFlat && FFlatParentColor) {
    FColor = KsgFlatLook::ParentColor(this);
    ApplyColor();
  } else {
    SetColor(FOldColor);
  }
  if (FLabel) {
    if (!FLabelAlwaysEnabled) FLabel->SetEnabled(Enabled());
    if (ParentFont()) FLabel->SetFont(Font());
    UpdateLabel();
  }
  Init();
}

void TKsgCustomCombo::CreateWnd() {
  // A program's window procedure told WM_CREATE may free the combo (or its
  // parent or form).
  const TComponentGuard alive(this);
  TCustomComboBox::CreateWnd();
  if (!alive) return;
  // Moves without a button held tell the button's hover.
  if (QWidget* w = WidgetIfAllocated()) w->setMouseTracking(true);
  // The colour and drop width live in the window, so a new window needs both sent again.
  ApplyColor();
  if (FDropWidth > 0) SendMessage(Handle(), CB_SETDROPPEDWIDTH, WPARAM(FDropWidth), 0);
}

void TKsgCustomCombo::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomComboBox::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FLabel) FLabel = nullptr;
}

void TKsgCustomCombo::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The new bounds run the program's OnResize, which may free the combo (or
  // its parent or form).
  const TComponentGuard alive(this);
  TCustomComboBox::SetBounds(ALeft, ATop, AWidth, AHeight);
  // UpdateLabel is skipped once destruction has begun, since the label may already be gone.
  if (alive && !ComponentState().Contains(csDestroying)) UpdateLabel();
}

void TKsgCustomCombo::SelectItem(const QString& AString) {
  // The item spelt exactly so, else one that differs in letter case only.
  int index = -1;
  for (int i = 0; i < Items()->Count() && index < 0; ++i)
    if (Items()->Strings(i) == AString) index = i;
  // IndexOf is tried only when no exact spelling was found.
  if (index < 0) index = Items()->IndexOf(AString);
  if (index >= 0) SetItemIndex(index);
}

// --- colours ---------------------------------------------------------------------------

void TKsgCustomCombo::ApplyColor() {
  // Without a widget, nothing happens; CreateWnd applies the colour once the window exists.
  QWidget* w = WidgetIfAllocated();
  if (!w) return;
  QPalette palette = w->palette();
  palette.setColor(QPalette::Base, ToQColor(FColor));
  palette.setColor(QPalette::Button, ToQColor(FColor));
  w->setPalette(palette);
  w->update();
}

void TKsgCustomCombo::SetColor(TColor Value) {
  // The colour given, at any time: a flat combo on its parent's colour
  // takes it back when it is no longer flat, and leaving the combo puts it
  // back after the focus colour (as Init does).
  FLoadedColor = Value;
  FNormalColor = Value;
  FColor = Value;
  FParentColor = false;
  ApplyColor();
}

// Setting false only clears the flag and keeps the colour now shown. Setting true takes the
// parent's colour at once.
void TKsgCustomCombo::SetParentColor(bool Value) {
  FParentColor = Value;
  if (Value) {
    FColor = KsgFlatLook::ParentColor(this);
    ApplyColor();
  }
}

void TKsgCustomCombo::SetFlat(bool Value) {
  // A change while loading is not treated as disabled, because SetEnabled handles the colours
  // later.
  const bool disabled = !Enabled() && !ComponentState().Contains(csLoading);
  // A disabled flat combo shows its parent's colour and keeps its own for
  // the enabling: the colours go on from its own.
  if (disabled && FFlat) {
    FColor = FOldColor;
    FParentColor = FOldParentColor;
  }
  FFlat = Value;
  FCtl3D = !Value;
  // Worked example: with FlatParentColor on, making the combo flat shows the parent's colour.
  // Making it not flat goes through SetColor with the colour last given, which also clears
  // ParentColor.
  if (FFlatParentColor && Value) {
    FColor = KsgFlatLook::ParentColor(this);
    ApplyColor();
  } else {
    SetColor(FLoadedColor);
  }
  // Made flat while disabled: the colour just taken is the one the enabling
  // brings back, and meanwhile the parent's shows, as when a flat combo is
  // disabled.
  if (Value && disabled) {
    FOldColor = FColor;
    FOldParentColor = FParentColor;
    SetParentColor(true);
  }
  Invalidate();
}

void TKsgCustomCombo::SetEtched(bool Value) {
  FEtched = Value;
  Invalidate();
}

void TKsgCustomCombo::SetFlatLineColor(TColor Value) {
  FFlatLineColor = Value;
  Invalidate();
}

void TKsgCustomCombo::SetFlatParentColor(bool Value) {
  FFlatParentColor = Value;
  Invalidate();
}

void TKsgCustomCombo::SetBorderColor(TColor Value) {
  FBorderColor = Value;
  // The border goes on the WM_PAINT DC here (no non-client area).
  if (HandleAllocated()) Invalidate();
}

void TKsgCustomCombo::SetButtonColor(TColor Value) {
  FButtonColor = Value;
  Invalidate();
}

void TKsgCustomCombo::SetButtonWidth(int Value) {
  // Widths outside 14 to 32 are ignored, and the old width stays.
  if (Value < 14 || Value > 32) return;
  FButtonWidth = Value;
  Invalidate();
}

// The width is always stored, but it is only sent when positive and a window exists. Loaded and
// CreateWnd send it again later.
void TKsgCustomCombo::SetDropWidth(int Value) {
  FDropWidth = Value;
  if (Value > 0 && HandleAllocated()) SendMessage(Handle(), CB_SETDROPPEDWIDTH, WPARAM(Value), 0);
}

void TKsgCustomCombo::SetIsWinXP(bool Value) {
  FIsWinXP = Value;
  Invalidate();
}

void TKsgCustomCombo::SetIsVista(bool Value) {
  FIsVista = Value;
  Invalidate();
}

void TKsgCustomCombo::SetEnabled(bool Value) {
  const bool changed = Value != Enabled();
  const bool quiet = ComponentState().Contains(csLoading) || ComponentState().Contains(csDesigning);
  // The colours are swapped only for a flat combo whose enabled state really changes, outside
  // loading. On disabling, the parent's colour shows and the combo's own colour and ParentColor
  // are saved.
  if (changed && FFlat && !ComponentState().Contains(csLoading)) {
    if (!Value) {
      // A disabled flat combo shows its parent's colour; its own comes back
      // with the enabling.
      FOldColor = FColor;
      FOldParentColor = FParentColor;
      SetParentColor(true);
    } else {
      FColor = FOldColor;
      FParentColor = FOldParentColor;
      // A combo that was on its parent's colour takes that colour afresh, since the parent may
      // have changed meanwhile.
      if (FParentColor) FColor = KsgFlatLook::ParentColor(this);
      ApplyColor();
    }
  }
  TCustomComboBox::SetEnabled(Value);
  // While loading or designing, the label is left alone here; Loaded sets its enabled state.
  if (changed && !quiet && FLabel) {
    if (!FLabelAlwaysEnabled) FLabel->SetEnabled(Value);
    UpdateLabel();
  }
  Invalidate();
}

void TKsgCustomCombo::SetVisible(bool Value) {
  TCustomComboBox::SetVisible(Value);
  if (FLabel) FLabel->SetVisible(Value);
}

// --- the label ---------------------------------------------------------------------------

QString TKsgCustomCombo::LabelCaption() const { return FLabel ? FLabel->Caption() : QString(); }

// The label is created on the first caption. It takes the combo's parent, focus target, label
// font, ParentFont setting and visibility.
void TKsgCustomCombo::SetLabelCaption(const QString& Value) {
  if (!FLabel) {
    FLabel = new TLabel(this);
    FLabel->FreeNotification(this);
    FLabel->SetParent(Parent());
    FLabel->SetFocusControl(this);
    FLabel->SetFont(FLabelFont.get());
    FLabel->SetParentFont(ParentFont());
    FLabel->SetVisible(Visible());
  }
  FLabel->SetCaption(Value);
  UpdateLabel();
}

void TKsgCustomCombo::SetLabelPosition(TLabelPosition Value) {
  FLabelPosition = Value;
  UpdateLabel();
}

void TKsgCustomCombo::SetLabelMargin(int Value) {
  FLabelMargin = Value;
  UpdateLabel();
}

void TKsgCustomCombo::SetLabelTransparent(bool Value) {
  FLabelTransparent = Value;
  UpdateLabel();
}

void TKsgCustomCombo::SetLabelAlwaysEnabled(bool Value) {
  FLabelAlwaysEnabled = Value;
  // The label stays enabled when LabelAlwaysEnabled is on, or while the combo is enabled.
  if (FLabel) FLabel->SetEnabled(Value || Enabled());
  UpdateLabel();
}

void TKsgCustomCombo::SetLabelFont(TFont* Value) {
  // Under ParentFont, the label font is not changed, because the label shows the combo's font.
  if (!ParentFont()) FLabelFont->Assign(Value);
  UpdateLabel();
}

void TKsgCustomCombo::UpdateLabel() {
  if (!FLabel || ComponentState().Contains(csDestroying)) return;
  // The label follows the combo when the combo moves to another parent.
  if (FLabel->Parent() != Parent()) FLabel->SetParent(Parent());
  FLabel->SetTransparent(FLabelTransparent);
  // The label shows its font as it is (a bold one too); FocusLabel only
  // adds bold while the combo has the focus.
  TFont* shown = ParentFont() ? Font() : FLabelFont.get();
  // Under ParentFont, the font is set again only when the style differs, which also clears a bold
  // left from an earlier focus.
  if (!ParentFont() || FLabel->Font()->Style() != shown->Style()) FLabel->SetFont(shown);
  // Worked example: a label font of italic becomes italic and bold while the combo has the focus.
  // The next UpdateLabel without the focus sets the plain font back.
  if (FFocusLabel && FHasFocus) FLabel->Font()->SetStyle(shown->Style() + TFontStyles{fsBold});
  const int w = CaptionWidth(FLabel->Font(), FLabel->Caption());
  // The place comes from LabelTopLeft, using the position, the combo's bounds, the caption's
  // width, the label's height and the margin. The label keeps its own size.
  const TPoint at = LabelTopLeft(TLabelPlace(FLabelPosition), BoundsRect(), w, FLabel->Height(), FLabelMargin);
  FLabel->SetBounds(at.X, at.Y, FLabel->Width(), FLabel->Height());
  FLabel->SetVisible(Visible());
}

void TKsgCustomCombo::CMFontChanged(TMessage& Message) {
  Inherited<TCustomComboBox>(Message);
  const bool early = ComponentState().Contains(csDesigning) || ComponentState().Contains(csLoading);
  // Only while designing or loading does a parent-font combo pass its new font straight to the
  // label.
  if (FLabel && early && ParentFont()) FLabel->SetFont(Font());
}

void TKsgCustomCombo::CMParentFontChanged(TMessage& Message) {
  Inherited<TCustomComboBox>(Message);
  if (FLabel && ParentFont()) FLabel->SetFont(Font());
  UpdateLabel();
}

// --- focus and hover ---------------------------------------------------------------------

void TKsgCustomCombo::CMEnter(TMessage& Message) {
  // OnEnter may free the combo box (or its form).
  const TComponentGuard alive(this);
  Inherited<TCustomComboBox>(Message);
  // While designing, the focus changes neither the colour nor the label.
  if (!alive || ComponentState().Contains(csDesigning)) return;
  FHasFocus = true;
  if (FFocusColor != clNone) {
    FColor = FFocusColor;
    ApplyColor();
  }
  UpdateLabel();
  Invalidate();
}

void TKsgCustomCombo::CMExit(TMessage& Message) {
  // OnExit may free the combo box (or its form).
  const TComponentGuard alive(this);
  Inherited<TCustomComboBox>(Message);
  if (!alive || ComponentState().Contains(csDesigning)) return;
  FHasFocus = false;
  // The colour is restored only when a focus colour was used and a normal colour is known.
  if (FFocusColor != clNone && FNormalColor != clNone) {
    FColor = FNormalColor;
    ApplyColor();
  }
  UpdateLabel();
  Invalidate();
}

void TKsgCustomCombo::WMSetFocus(TMessage& Message) {
  // The focus coming in runs the program's OnEnter (and the OnExit of the
  // control it leaves), which may free the combo box.
  const TComponentGuard alive(this);
  // The window-level focus messages repeat the colour change that CMEnter and CMExit make, so the
  // colour follows either way the focus moves.
  Inherited<TCustomComboBox>(Message);
  if (!alive) return;
  if (FFocusColor != clNone) {
    FColor = FFocusColor;
    ApplyColor();
  }
  if (FFocusBorderColor != clNone) Invalidate();
}

void TKsgCustomCombo::WMKillFocus(TMessage& Message) {
  const TComponentGuard alive(this);
  Inherited<TCustomComboBox>(Message);
  // During destruction, the combo is not repainted.
  if (!alive || ComponentState().Contains(csDestroying)) return;
  if (FFocusColor != clNone && FNormalColor != clNone) {
    FColor = FNormalColor;
    ApplyColor();
  }
  Invalidate();
}

void TKsgCustomCombo::CMMouseEnter(TMessage& Message) {
  Inherited<TCustomComboBox>(Message);
  if (!Enabled()) return;
  FMouseInControl = true;
  Invalidate();
  // AutoFocus takes the focus on hover, but only when the form is the active window. A combo with
  // no form counts as active.
  if (FAutoFocus && !ComponentState().Contains(csDesigning)) {
    TCustomForm* form = GetParentForm(this);
    const bool active = !form || (form->HandleAllocated() && GetActiveWindow() == form->Handle());
    if (active && CanFocus()) SetFocus();
  }
}

void TKsgCustomCombo::CMMouseLeave(TMessage& Message) {
  Inherited<TCustomComboBox>(Message);
  if (Enabled()) {
    FMouseInControl = false;
    Invalidate();
  }
  // The button hover is cleared even for a disabled combo, so no hot button is left behind.
  FButtonHover = false;
  if (FIsWinXP) Invalidate();
}

void TKsgCustomCombo::MouseMove(TShiftState Shift, int X, int Y) {
  const TComponentGuard alive(this);
  TCustomComboBox::MouseMove(Shift, X, Y);
  if (!alive) return;
  // Worked example: with Width 100 and ButtonWidth 19, X from 82 to 99 counts as over the button.
  const bool over = X > Width() - FButtonWidth && X < Width();
  if (over != FButtonHover) {
    FButtonHover = over;
    Invalidate();
  }
}

// --- the list ------------------------------------------------------------------------------

void TKsgCustomCombo::DropDown() {
  // OnDropDown may free the combo box.
  const TComponentGuard alive(this);
  TCustomComboBox::DropDown();
  if (alive) Invalidate();
}

void TKsgCustomCombo::CloseUp() {
  // OnCloseUp may free the combo box.
  const TComponentGuard alive(this);
  TCustomComboBox::CloseUp();
  if (!alive) return;
  Invalidate();
  // OnDropUp runs after the list has closed and only if the combo still exists.
  if (OnDropUp) OnDropUp(this);
}

// --- painting ------------------------------------------------------------------------------

bool TKsgCustomCombo::Hot() const {
  // While designing the combo counts as not hot when it is disabled.
  if (ComponentState().Contains(csDesigning)) return Enabled();
  // Outside design mode, the combo is hot while the mouse is over it or while it has the focus.
  return FMouseInControl || Focused();
}

// Collects the state that PaintBorder and BorderKind use, read fresh at each paint.
TBorderParams TKsgCustomCombo::BorderParams() const {
  TBorderParams p;
  p.Enabled = Enabled();
  p.Themed = FIsThemed;
  p.DisabledBorder = FDisabledBorder;
  p.BorderColor = FBorderColor;
  p.FocusBorderColor = FFocusBorderColor;
  p.Focused = FHasFocus || Focused();
  // The hot border needs FocusBorder on, and it is never shown while designing.
  p.Hot = FFocusBorder && !ComponentState().Contains(csDesigning) && (FMouseInControl || Focused());
  p.Flat = FFlat;
  p.FlatLineColor = FFlatLineColor;
  p.ParentColor = KsgFlatLook::ParentColor(this);
  p.ControlColor = FColor;
  p.ButtonWidth = FButtonWidth;
  return p;
}

bool TKsgCustomCombo::PaintsFlat() const {
  // On Vista without a button colour, the combo is always painted natively.
  if (FIsVista && FButtonColor == clNone) return false;
  const bool focused = FHasFocus || Focused();
  return FFlat || FButtonColor != clNone || FBorderColor != clNone || (FFocusBorderColor != clNone && focused) ||
         (!Enabled() && IsThemeActive() && !FDisabledBorder);
}

void TKsgCustomCombo::PaintButton(HDC DC) {
  // The button's rectangle, shrunk by one on each side.
  const TRect r(ClientWidth() - FButtonWidth + 2 + 1, 1, Width() - 1, Height() - 1);
  TButtonColors colors;
  colors.Face = FButtonColor;
  colors.FaceHot = FButtonColorHot;
  colors.FaceDown = FButtonColorDown;
  colors.Border = FButtonBorderColor;
  colors.Arrow = FButtonTextColor;
  colors.ArrowHot = FButtonTextColorHot;
  colors.ArrowDown = FButtonTextColorDown;
  TButtonState state;
  state.Enabled = Enabled();
  state.Hot = FButtonHover;
  // The pressed look follows the live mouse buttons, not a stored state.
  state.Held = AnyMouseButtonHeld();
  state.DroppedDown = DroppedDown();
  PaintDropButton(DC, r, colors, state);
}

void TKsgCustomCombo::PaintFlatBorder(HDC DC) {
  const TBorderParams p = BorderParams();
  // An enabled combo that is not flat and has no border colours keeps its native border.
  if (p.Enabled && !FFlat && FBorderColor == clNone && FFocusBorderColor == clNone) return;
  if (FIsVista && FBorderColor == clNone) return;
  PaintBorder(DC, TRect(0, 0, Width(), Height()), p);
  // The simple style and the themed XP look keep the native button area.
  if (Style() == csSimple || (IsThemeActive() && FIsWinXP)) return;
  if (!Hot() && BorderKind(p) != bkNone) {
    // The button area inside the border, when it is not hot, in the button
    // face (the coloured button keeps its own face).
    if (FButtonColor != clNone) return;
    const TRect area(Width() - FButtonWidth - 1, 2, Width() - 2, Height() - 2);
    RECT rc{area.Left, area.Top, area.Right, area.Bottom};
    HBRUSH face = CreateSolidBrush(COLORREF(Rgb(clBtnFace)));
    FillRect(DC, &rc, face);
    DeleteObject(face);
    // The arrow again on the face.
    TButtonColors none;
    TButtonState state;
    state.Enabled = Enabled();
    PaintDropButton(DC, TRect(ClientWidth() - FButtonWidth + 3, 1, Width() - 1, Height() - 1), none, state);
  }
}

// The flat look applies only when a DC comes with the message and PaintsFlat agrees; otherwise the
// native painting runs alone. The background and button are painted first, then the button is
// clipped out so the native painting cannot cover it. The DC is restored before the border, so the
// border is drawn over the whole control, button included.
void TKsgCustomCombo::WMPaint(TMessage& Message) {
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  if (!dc || !PaintsFlat()) {
    Inherited<TCustomComboBox>(Message);
    return;
  }
  const int saved = SaveDC(dc);
  // The simple style paints its own client area (edit and list).
  if (Style() != csSimple) {
    const RECT client{0, 0, Width(), Height()};
    HBRUSH brush = CreateSolidBrush(COLORREF(Rgb(FColor)));
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    PaintButton(dc);
    ExcludeClipRect(dc, ClientWidth() - FButtonWidth - 4, 0, ClientWidth() + 2, Height());
  }
  Inherited<TCustomComboBox>(Message);
  RestoreDC(dc, saved);
  PaintFlatBorder(dc);
}

TF_PUBLISHED(TKsgComboBox, TCustomComboBox) {
  using C = TKsgComboBox;
  // Color is published through GivenColor, so the colour given is streamed and not a parent's
  // colour being shown.
  return PublishedWinControl<C>()
      .Enum("Style", &C::Style, &C::SetStyle)
      .Default(csDropDown)
      .Object("Items", &C::Items, &C::SetItems)
      .Integer("ItemIndex", &C::ItemIndex, &C::SetItemIndex)
      .Default(-1)
      .Integer("DropDownCount", &C::DropDownCount, &C::SetDropDownCount)
      .Default(8)
      .Integer("MaxLength", &C::MaxLength, &C::SetMaxLength)
      .Default(0)
      .Boolean("Sorted", &C::Sorted, &C::SetSorted)
      .Default(false)
      // The colour given (a flat combo may show its parent's instead).
      .Color("Color", &C::GivenColor, &C::SetColor)
      .Default(clWindow)
      .Boolean("AutoFocus", &C::AutoFocus, &C::SetAutoFocus)
      .Default(false)
      .Boolean("AutoComplete", &C::AutoComplete, &C::SetAutoComplete)
      .Default(true)
      .Color("BorderColor", &C::BorderColor, &C::SetBorderColor)
      .Default(clNone)
      .Integer("ButtonWidth", &C::ButtonWidth, &C::SetButtonWidth)
      .Default(19)
      .Boolean("DisabledBorder", &C::DisabledBorder, &C::SetDisabledBorder)
      .Default(true)
      .Boolean("Flat", &C::Flat, &C::SetFlat)
      .Default(false)
      .Color("FlatLineColor", &C::FlatLineColor, &C::SetFlatLineColor)
      .Default(clNone)
      .Boolean("FlatParentColor", &C::FlatParentColor, &C::SetFlatParentColor)
      .Default(true)
      .Boolean("Etched", &C::Etched, &C::SetEtched)
      .Default(false)
      .Boolean("FocusBorder", &C::FocusBorder, &C::SetFocusBorder)
      .Default(false)
      .Color("FocusBorderColor", &C::FocusBorderColor, &C::SetFocusBorderColor)
      .Default(clNone)
      .Color("FocusColor", &C::FocusColor, &C::SetFocusColor)
      .Default(clNone)
      .Boolean("FocusLabel", &C::FocusLabel, &C::SetFocusLabel)
      .Default(false)
      .Integer("DropWidth", &C::DropWidth, &C::SetDropWidth)
      .String("LabelCaption", &C::LabelCaption, &C::SetLabelCaption)
      .Enum("LabelPosition", &C::LabelPosition, &C::SetLabelPosition)
      .Default(lpLeftTop)
      .Integer("LabelMargin", &C::LabelMargin, &C::SetLabelMargin)
      .Default(4)
      .Boolean("LabelTransparent", &C::LabelTransparent, &C::SetLabelTransparent)
      .Default(false)
      .Boolean("LabelAlwaysEnabled", &C::LabelAlwaysEnabled, &C::SetLabelAlwaysEnabled)
      .Default(false)
      .Object("LabelFont", &C::LabelFont, &C::SetLabelFont)
      .Event("OnDropUp", &C::OnDropUp)
      .Event("OnChange", &C::OnChange)
      .Event("OnSelect", &C::OnSelect)
      .Event("OnDropDown", &C::OnDropDown)
      .Event("OnCloseUp", &C::OnCloseUp);
}

}  // namespace KsgCombo
