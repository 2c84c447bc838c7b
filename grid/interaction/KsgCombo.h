#pragma once
// The combo box with a flat look: its own border and drop-down button
// colours, a themed button, focus colouring and an attached caption label.
// TKsgCustomCombo holds the behaviour, TKsgComboBox publishes it; the
// grid's combo editor descends from TKsgComboBox.
//
// Rules map
// - ButtonWidth takes 14..32 only (another value is ignored).
// - Painting: with IsVista and no ButtonColor the combo box paints as the
//   platform does. Otherwise, when Flat, a ButtonColor, a BorderColor, a
//   FocusBorderColor while focused, or disabled under a visual style
//   without DisabledBorder asks for it, the background is filled with the
//   combo's colour, the drop-down button is painted (KsgFlatLook's rules)
//   and kept out of the platform's painting, which paints the rest; then
//   the border is drawn (KsgFlatLook's rules). Unless a visual style with
//   IsWinXP paints the button, a button that is not hot gets the button
//   face.
// - Colours: Color is the field's background. A flat combo takes its
//   parent's colour (FlatParentColor) or the colour it was loaded with.
//   Disabling a flat combo (or making a disabled combo flat) saves Color
//   and ParentColor and takes the parent's colour; enabling brings both
//   back. FocusColor is the
//   background while focused; leaving puts the normal colour back.
// - Focus and hover: entering and leaving repaint the border and make the
//   label bold while focused (FocusLabel). The mouse over the control
//   repaints the border and, with AutoFocus, takes the focus when its form
//   is active; over the button area (Width - ButtonWidth < X < Width) it
//   makes the button hot.
// - The label (LabelCaption) is made on first use, owned by the combo, on
//   its parent, with the combo as its FocusControl; it follows the combo's
//   place (13 positions, LabelMargin), visibility and enabled state (unless
//   LabelAlwaysEnabled).
// - The list: after it opens and after it closes the button is repainted;
//   closing fires OnDropUp. DropWidth (when positive) is the list's width.
// - SelectItem selects the item equal to a text (spelt exactly so, else
//   the first that differs in letter case only); a text not in the list
//   changes nothing.
// - Typing in a list-only combo selects the first item the typed prefix
//   starts (the platform's list); a prefix that starts none changes nothing.
// - For the grid's combo editor, which steps the selection on its wheel
//   message and completes typed text: WheelItemIndex never goes past the
//   last item or before the first, and TypeAhead looks at each entry once,
//   matches no text longer than an edit of the combo holds (255) and
//   completes to at most that length.
//
// - Painting: unless the style is csSimple the client area is filled with
//   the combo's colour and the button drawn; the simple style paints its
//   own client area. While designing, a disabled combo counts as not hot
//   (its button area takes the button face).
// - The label is built by the combo and stays out of the component stream.
//
// Not covered: Etched and AutoComplete are stored, with no look or effect
// of their own; right-to-left reading; the non-client area (the platform's
// combo box has none: the border goes on the WM_PAINT DC). IsThemed is
// always on: the platform always draws with a style (no unthemed branch).

#include <QString>
#include <memory>

#include "grid/interaction/KsgFlatLook.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/StdCtrls.h"

namespace KsgCombo {

enum TLabelPosition {
  lpLeftTop,
  lpLeftCenter,
  lpLeftBottom,
  lpTopLeft,
  lpBottomLeft,
  lpLeftTopLeft,
  lpLeftCenterLeft,
  lpLeftBottomLeft,
  lpTopCenter,
  lpBottomCenter,
  lpRightTop,
  lpRightCenter,
  lpRighBottom
};
TF_ENUM_NAMES(TLabelPosition, lpLeftTop, lpLeftCenter, lpLeftBottom, lpTopLeft, lpBottomLeft, lpLeftTopLeft,
              lpLeftCenterLeft, lpLeftBottomLeft, lpTopCenter, lpBottomCenter, lpRightTop, lpRightCenter, lpRighBottom)

// The longest text the combo's completion deals in.
inline constexpr int MaxTypeAheadLength = 255;

// The item a wheel turn selects from ItemIndex: the next for a negative
// wheel parameter, else the previous; within 0..Count - 1 (-1 for an empty
// list; a list without a selection starts at the first item).
int WheelItemIndex(int ItemIndex, int Count, int WheelParam);

struct TTypeAheadMatch {
  int Index = -1;        // the matching entry, -1: none
  bool InItems = false;  // found among Items (else among Lookup)
  QString Text;          // Typed followed by the rest of the entry
  int SelStart = 0;      // the completed part
  int SelLength = 0;
};
// The first entry of Items, then of Lookup (either may be null), that
// begins with Typed (upper-cased on both sides unless CaseSensitive).
TTypeAheadMatch TypeAhead(const TStrings* Items, const TStrings* Lookup, const QString& Typed, bool CaseSensitive);

class TKsgCustomCombo : public TCustomComboBox {
 public:
  TF_DECLARE_MESSAGES(TKsgCustomCombo)
  explicit TKsgCustomCombo(TComponent* AOwner);
  ~TKsgCustomCombo() override;
  // The internal parts it builds itself stay out of the component stream;
  // other owned components are written as children.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

  void Loaded() override;
  // Takes the current colour as the one to restore after the focus.
  void Init();
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  // Selects the item equal to AString; nothing changes when there is none.
  void SelectItem(const QString& AString);

  TColor Color() const { return FColor; }
  virtual void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value) { FCtl3D = Value; }
  void SetEnabled(bool Value) override;
  void SetVisible(bool Value) override;

  bool AutoFocus() const { return FAutoFocus; }
  void SetAutoFocus(bool Value) { FAutoFocus = Value; }
  bool AutoComplete() const { return FAutoComplete; }
  void SetAutoComplete(bool Value) { FAutoComplete = Value; }
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  // The colour the combo was given: the one it shows unless it is flat on
  // its parent's colour, and the one it takes back when it is no longer.
  TColor GivenColor() const { return FLoadedColor; }
  bool Etched() const { return FEtched; }
  void SetEtched(bool Value);
  int ButtonWidth() const { return FButtonWidth; }
  // 14..32; other values are ignored.
  void SetButtonWidth(int Value);
  bool FocusBorder() const { return FFocusBorder; }
  void SetFocusBorder(bool Value) { FFocusBorder = Value; }
  int DropWidth() const { return FDropWidth; }
  void SetDropWidth(int Value);
  bool IsWinXP() const { return FIsWinXP; }
  void SetIsWinXP(bool Value);
  bool IsVista() const { return FIsVista; }
  void SetIsVista(bool Value);
  bool IsThemed() const { return FIsThemed; }
  TColor FlatLineColor() const { return FFlatLineColor; }
  void SetFlatLineColor(TColor Value);
  bool FlatParentColor() const { return FFlatParentColor; }
  void SetFlatParentColor(bool Value);
  TColor FocusColor() const { return FFocusColor; }
  void SetFocusColor(TColor Value) { FFocusColor = Value; }
  TColor FocusBorderColor() const { return FFocusBorderColor; }
  void SetFocusBorderColor(TColor Value) { FFocusBorderColor = Value; }
  TColor BorderColor() const override { return FBorderColor; }
  void SetBorderColor(TColor Value);
  bool DisabledBorder() const { return FDisabledBorder; }
  void SetDisabledBorder(bool Value) { FDisabledBorder = Value; }
  bool FocusLabel() const { return FFocusLabel; }
  void SetFocusLabel(bool Value) { FFocusLabel = Value; }
  TColor ButtonColor() const { return FButtonColor; }
  void SetButtonColor(TColor Value);
  TColor ButtonColorHot() const { return FButtonColorHot; }
  void SetButtonColorHot(TColor Value) { FButtonColorHot = Value; }
  TColor ButtonColorDown() const { return FButtonColorDown; }
  void SetButtonColorDown(TColor Value) { FButtonColorDown = Value; }
  TColor ButtonBorderColor() const { return FButtonBorderColor; }
  void SetButtonBorderColor(TColor Value) { FButtonBorderColor = Value; }
  TColor ButtonTextColor() const { return FButtonTextColor; }
  void SetButtonTextColor(TColor Value) { FButtonTextColor = Value; }
  TColor ButtonTextColorHot() const { return FButtonTextColorHot; }
  void SetButtonTextColorHot(TColor Value) { FButtonTextColorHot = Value; }
  TColor ButtonTextColorDown() const { return FButtonTextColorDown; }
  void SetButtonTextColorDown(TColor Value) { FButtonTextColorDown = Value; }

  TLabel* ComboLabel() const { return FLabel; }
  QString LabelCaption() const;
  void SetLabelCaption(const QString& Value);
  TLabelPosition LabelPosition() const { return FLabelPosition; }
  void SetLabelPosition(TLabelPosition Value);
  int LabelMargin() const { return FLabelMargin; }
  void SetLabelMargin(int Value);
  bool LabelTransparent() const { return FLabelTransparent; }
  void SetLabelTransparent(bool Value);
  bool LabelAlwaysEnabled() const { return FLabelAlwaysEnabled; }
  void SetLabelAlwaysEnabled(bool Value);
  TFont* LabelFont() const { return FLabelFont.get(); }
  void SetLabelFont(TFont* Value);

  // State for painting (tests read it).
  bool HasFocus() const { return FHasFocus; }
  bool MouseInControl() const { return FMouseInControl; }
  bool ButtonHover() const { return FButtonHover; }
  // Whether WM_PAINT paints the flat look (else the platform's).
  bool PaintsFlat() const;

  TNotifyEvent OnDropUp;

 protected:
  void DropDown() override;
  void CloseUp() override;
  void CreateWnd() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void WMPaint(TMessage& Message);
  void WMSetFocus(TMessage& Message);
  void WMKillFocus(TMessage& Message);
  void CMEnter(TMessage& Message);
  void CMExit(TMessage& Message);
  void CMMouseEnter(TMessage& Message);
  void CMMouseLeave(TMessage& Message);
  void CMFontChanged(TMessage& Message);
  void CMParentFontChanged(TMessage& Message);

 private:
  void UpdateLabel();
  void ApplyColor();
  bool Hot() const;
  KsgFlatLook::TBorderParams BorderParams() const;
  void PaintButton(HDC DC);
  void PaintFlatBorder(HDC DC);

  bool FAutoFocus = false;
  bool FFlat = false;
  bool FEtched = false;
  TColor FOldColor = clWindow;
  TColor FLoadedColor = clWindow;
  bool FOldParentColor = false;
  int FButtonWidth = 19;
  bool FFocusBorder = false;
  bool FMouseInControl = false;
  int FDropWidth = 0;
  bool FIsWinXP = false;
  bool FIsThemed = true;
  bool FButtonHover = false;
  bool FLabelAlwaysEnabled = false;
  bool FLabelTransparent = false;
  int FLabelMargin = 4;
  std::unique_ptr<TFont> FLabelFont;
  TLabelPosition FLabelPosition = lpLeftTop;
  TLabel* FLabel = nullptr;
  TColor FFlatLineColor = clNone;
  bool FFlatParentColor = true;
  TColor FFocusColor = clNone;
  TColor FFocusBorderColor = clNone;
  TColor FBorderColor = clNone;
  bool FDisabledBorder = true;
  TColor FNormalColor = clWindow;
  bool FHasFocus = false;
  bool FFocusLabel = false;
  TColor FButtonColor = clNone;
  TColor FButtonColorHot = clNone;
  TColor FButtonColorDown = clNone;
  TColor FButtonBorderColor = clNone;
  TColor FButtonTextColor = clNone;
  TColor FButtonTextColorHot = clNone;
  TColor FButtonTextColorDown = clNone;
  bool FIsVista = false;
  // The control's own colour and its parent's-colour flag (the platform's
  // combo box has neither).
  TColor FColor = clWindow;
  bool FParentColor = false;
  bool FCtl3D = true;
  bool FAutoComplete = true;
};

class TKsgComboBox : public TKsgCustomCombo {
 public:
  TF_DECLARE_PUBLISHED(TKsgComboBox)
  explicit TKsgComboBox(TComponent* AOwner) : TKsgCustomCombo(AOwner) {}
};

}  // namespace KsgCombo

using KsgCombo::TKsgComboBox;
using KsgCombo::TKsgCustomCombo;
