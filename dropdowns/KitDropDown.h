#pragma once
// The drop-down edit: a single-line (masked) edit with a drop-down button at
// its right edge, an optional caption label beside it, a grey placeholder
// text, and a pop-up window under (or above) it that carries a content
// control. The members of the family (track bar, memo, control, item
// selector and others) derive from TKitCustomDropDown and override its
// virtual operations.
//
// Opening (OpenPopup): refused at design time, without a pop-up, while it is
// shown, while the edit is disabled or read-only, while the pop-up handles
// its own deactivation and while an open runs. Then PreparePopup
// (OnBeforeDropDown), the content docked, MeasurePopup, the placement
// (dpAuto: below when it fits on the screen, else above; dpDown, dpUp),
// the opening text kept, OnDropDown (which may refuse), the right edge kept
// on the work area, OnGetDropDownPos, and the whole pop-up kept on the work
// area's height; AdjustPopupHeight; shown; PopupShown (OnAfterDropDown).
//
// Closing (ClosePopup(Cancel)): OnBeforeDropUp, the size remembered (96-dpi
// pixels), hidden (PopupClosed), and when cancelled the text the edit had
// when the pop-up opened comes back; OnDropUp(Cancel). The text comes back
// through SetText, so the Prefix, the Suffix and the type's formatting
// apply to it: a float typed as "1.5" with Precision 2 reads "1.50" after a
// cancelled pop-up, and OnChange fires for that.
//
// Keys: Alt+Up and Alt+Down toggle, F4 toggles, Enter accepts, Escape
// cancels. Ctrl+A selects the value alone, never the Prefix or Suffix (its
// character does not reach the platform edit's own select-all). A click on
// the button while the pop-up is open closes it (the press deactivates the
// pop-up) and does not open it again: the button opens only when more than
// 250 ms have passed since the last deactivation (on the program's
// monotonic 64-bit clock, which does not wrap).
//
// Sound behaviour where a plain port would go wrong:
// - the text restored by a cancelled close is the one of the moment the
//   pop-up opened, whatever the program set while it was open;
// - the pop-up is kept on the work area after OnGetDropDownPos moved it;
// - the reopen rule reads a 64-bit clock (no wrap after 49.7 days).
//
// Kept apart from the plain rule: the placeholder is drawn at the edit
// area's left + 3, two pixels down, with a clear brush (the edit area
// already moves with the frame and the button, so a fixed x of 3 or 6
// would run under a left-hand label or image); the label's ParentFont is
// its own (the label copies the edit's font while it follows it); the
// button keeps its look at design time; with the editor disabled the
// cursor over the edit is the platform edit's own.

#include <QPointer>
#include <functional>
#include <memory>

#include "grid/interaction/KitDateTimePicker.h"
#include "dropdowns/DropDownBars.h"
#include "foundation/KitStyles.h"
#include "grid/model/KitPopupAppearance.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/PopupForms.h"
#include "platform/vcl/StdCtrls.h"

class TKitCustomDropDown;
class TItemAppearance;

// Where the caption label sits: the 15 positions the grid's pickers use.
using TLabelPosition = KitDateTimePicker::TLabelPosition;
using enum KitDateTimePicker::TLabelPosition;

enum TDropPosition { dpAuto, dpDown, dpUp };
TF_ENUM_NAMES(TDropPosition, dpAuto, dpDown, dpUp)

enum TSelectionColorStyle { scCustom, scOffice2007, scWindowsVista, scWindows7 };
TF_ENUM_NAMES(TSelectionColorStyle, scCustom, scOffice2007, scWindowsVista, scWindows7)

// The looks of the drop-down speed button.
enum TButtonStyle { bsButton, bsDropDown };
TF_ENUM_NAMES(TButtonStyle, bsButton, bsDropDown)

// The input filter of the edit.
enum TDropDownEditType {
  etString,
  etNumeric,
  etFloat,
  etUppercase,
  etMixedCase,
  etLowerCase,
  etPassword,
  etMoney,
  etRange,
  etHex,
  etAlphaNumeric,
  etValidChars
};
TF_ENUM_NAMES(TDropDownEditType, etString, etNumeric, etFloat, etUppercase, etMixedCase, etLowerCase, etPassword,
              etMoney, etRange, etHex, etAlphaNumeric, etValidChars)

using TDropDownEvent = std::function<void(TObject* Sender, bool& AcceptDrop)>;
using TClipboardEvent = std::function<void(TObject* Sender, const QString& Value, bool& Allow)>;
using TDropUpEvent = std::function<void(TObject* Sender, bool Cancelled)>;
using TGetDropDownPosEvent = std::function<void(TObject* Sender, TPoint& Pos)>;

// ---------------------------------------------------------------------------
// The pop-up window: a borderless, top-most form owned by the edit's form,
// painted with the drop-down's background (solid or an 80-step gradient)
// and border, hosting the content control inside the border. It closes
// itself (through the drop-down, cancelled as CancelOnDeActivate says) when
// the activation goes to a window that is not its descendant, and keeps its
// owner's caption active while it is.
class TDropDownForm : public TPopupForm {
 public:
  TF_DECLARE_MESSAGES(TDropDownForm)
  explicit TDropDownForm(TComponent* AOwner);
  ~TDropDownForm() override;

  // The drop-down the pop-up serves; forgotten when it is freed.
  TKitCustomDropDown* KitDropDown() const { return FKitDropDown; }
  void SetKitDropDown(TKitCustomDropDown* Value);
  bool Shadow() const { return FShadow; }
  void SetShadow(bool Value) { FShadow = Value; }
  // The Cancel argument of a close by deactivation.
  bool CancelOnDeActivate() const { return FCancelOnDeActivate; }
  void SetCancelOnDeActivate(bool Value) { FCancelOnDeActivate = Value; }
  // True while the deactivation handling runs.
  bool IsDeactivating() const { return FIsDeactivating; }
  void SetIsDeactivating(bool Value) { FIsDeactivating = Value; }
  // The 64-bit tick count of the last deactivation; 0 before the first.
  UInt64 DeActivate() const { return FDeActivate; }
  bool HasDeactivated() const { return FHasDeactivated; }
  // While set, activation and deactivation have no effect.
  bool BlockActivate() const { return FBlockActivate; }
  void SetBlockActivate(bool Value) { FBlockActivate = Value; }

  // Creates or refreshes the header and footer bars from the drop-down:
  // a bar is made the first time its appearance is visible, then only
  // bound again, sized, rebuilt and shown or hidden.
  void InitializeAndUpdate();
  TKitHeader* Header() const { return FHeader; }
  TKitFooter* Footer() const { return FFooter; }

  TNotifyEvent OnSizing;
  TNotifyEvent OnSize;

 protected:
  void PaintWindow(HDC DC) override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void WMActivate(TMessage& Message);
  void WMSize(TMessage& Message);
  void WMSizing(TMessage& Message);
  void WMGetDlgCode(TMessage& Message);
  void CMDialogKey(TMessage& Message);

 private:
  TKitCustomDropDown* FKitDropDown = nullptr;
  TKitHeader* FHeader = nullptr;
  TKitFooter* FFooter = nullptr;
  bool FShadow = true;
  bool FCancelOnDeActivate = true;
  bool FIsDeactivating = false;
  bool FBlockActivate = false;
  bool FHasDeactivated = false;
  UInt64 FDeActivate = 0;
};

// ---------------------------------------------------------------------------
// The speed button inside the edit's button: a combo-box arrow (bsDropDown)
// or a push button with glyph and caption (bsButton). With ButtonColor set
// (by a component style) it is a flat coloured box with a chevron.
class TKitDropDownSpeedButton : public TSpeedButton {
 public:
  TF_DECLARE_MESSAGES(TKitDropDownSpeedButton)
  TF_DECLARE_PUBLISHED(TKitDropDownSpeedButton)
  explicit TKitDropDownSpeedButton(TComponent* AOwner);

  TButtonStyle ButtonStyle() const { return FButtonStyle; }
  void SetButtonStyle(TButtonStyle Value);
  bool Etched() const { return FEtched; }
  void SetEtched(bool Value);
  bool Focused() const { return FFocused; }
  void SetFocused(bool Value);
  bool Hot() const { return FHot; }
  bool ThemesPossible() const { return FThemesPossible; }
  // While set the pressed look never shows.
  void SetUp(bool Value) { FUp = Value; }

  // The drop-down this button belongs to (through its edit button), or nullptr.
  TKitCustomDropDown* DropDown() const;
  // Drawn pressed: down or exclusive (and not Up), or the drop-down is open.
  bool Pressed() const;

 protected:
  void Paint() override;
  void CMMouseEnter(TMessage& Message);
  void CMMouseLeave(TMessage& Message);

 private:
  void PaintDropDown();
  void PaintButton();
  // The themed looks; false when the theme could not draw (classic then).
  bool PaintThemedDropDown(TCanvas* Canvas, bool EnabledLook, bool Pressed);
  bool PaintThemedButton(TCanvas* Canvas, bool Pressed);
  // The custom application style draws the button (with seClient).
  bool StyledByApplication() const;
  TButtonStyle FButtonStyle = bsButton;
  // Visual themes are possible (common controls 6), taken at creation.
  bool FThemesPossible = false;
  bool FEtched = false;
  bool FFocused = false;
  bool FHot = false;
  bool FUp = false;
};

// The edit's button: a window holding one speed button, always as wide as
// its button width; the release of the left button on the speed button
// (wherever it happens) focuses the edit and runs OnClick.
class TDropDownEditButton : public TWinControl {
 public:
  TF_DECLARE_MESSAGES(TDropDownEditButton)
  TF_DECLARE_PUBLISHED(TDropDownEditButton)
  explicit TDropDownEditButton(TComponent* AOwner);
  ~TDropDownEditButton() override;

  TKitDropDownSpeedButton* SpeedButton() const { return FButton; }
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  int ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int Value);
  TBitmap* Glyph() const { return FButton->Glyph(); }
  void SetGlyph(TBitmap* Value) { FButton->SetGlyph(Value); }
  QString ButtonCaption() const { return FButton->Caption(); }
  void SetButtonCaption(const QString& Value) { FButton->SetCaption(Value); }
  // The number of images side by side in Glyph (the speed button's).
  int NumGlyphs() const { return FButton->NumGlyphs(); }
  void SetNumGlyphs(int Value) { FButton->SetNumGlyphs(Value); }

  // Colours of the coloured look (clNone: not coloured).
  TColor ButtonColor = clNone;
  TColor ButtonColorHot = clNone;
  TColor ButtonColorDown = clNone;
  TColor ButtonTextColor = clNone;
  TColor ButtonTextColorHot = clNone;
  TColor ButtonTextColorDown = clNone;
  TColor ButtonBorderColor = clNone;

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  TNotifyEvent OnClick;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The speed button is built by the constructor, not read from a stream.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void CMEnabledChanged(TMessage& Message);
  // A change of the visual theme repaints the speed button.
  void WMThemeChanged(TMessage& Message);

 private:
  void ButtonMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  TKitDropDownSpeedButton* FButton = nullptr;
  TWinControl* FFocusControl = nullptr;
  int FButtonWidth = 16;
};

// ---------------------------------------------------------------------------
class TKitCustomDropDown : public TCustomMaskEdit, public IVDXStyle, public IVDXTones {
 public:
  TF_DECLARE_MESSAGES(TKitCustomDropDown)
  explicit TKitCustomDropDown(TComponent* AOwner);
  ~TKitCustomDropDown() override;

  // --- the pop-up
  void ShowDropDown() { OpenPopup(); }
  // ClosePopup(CancelChanges), then the pop-up's deactivating flag cleared.
  void HideDropDown(bool CancelChanges);
  bool DroppedDown() const { return FDroppedDown; }
  TDropDownForm* Popup() const { return FPopup; }
  TDropDownEditButton* Button() const { return FButton; }
  // The pop-up's current size when it exists and DropDownSizeable; else
  // DropDownWidth x DropDownHeight when both are set; else the content
  // control's size; else 0 x 0.
  TSize DropDownSize() const;
  // The content control's natural size in 96-dpi pixels.
  int ControlWidth() const { return FControlWidth; }
  int ControlHeight() const { return FControlHeight; }
  // Forgets the remembered pop-up size.
  void ResetPopupSize();
  // The text of the moment the pop-up last opened.
  const QString& OldText() const { return FOldText; }
  // The remembered size in 96-dpi pixels (-1: none).
  int RememberedWidth() const { return FRememberedWidth; }
  int RememberedHeight() const { return FRememberedHeight; }

  TColor DropDownColor() const { return FDropDownColor; }
  void SetDropDownColor(TColor Value) { FDropDownColor = Value; }
  TColor DropDownColorTo() const { return FDropDownColorTo; }
  void SetDropDownColorTo(TColor Value) { FDropDownColorTo = Value; }
  TColor DropDownBorderColor() const { return FDropDownBorderColor; }
  void SetDropDownBorderColor(TColor Value) { FDropDownBorderColor = Value; }
  int DropDownBorderWidth() const { return FDropDownBorderWidth; }
  void SetDropDownBorderWidth(int Value) { FDropDownBorderWidth = std::max(Value, 0); }
  TGradientDirection DropDownGradient() const { return FDropDownGradient; }
  void SetDropDownGradient(TGradientDirection Value) { FDropDownGradient = Value; }
  bool DropDownShadow() const { return FDropDownShadow; }
  void SetDropDownShadow(bool Value) { FDropDownShadow = Value; }
  // 96-dpi pixels; 0: measured. Setting forgets the remembered width.
  int DropDownWidth() const { return FDropDownWidth; }
  void SetDropDownWidth(int Value);
  // 0: measured; negative values are ignored. Setting forgets the remembered height.
  int DropDownHeight() const { return FDropDownHeight; }
  void SetDropDownHeight(int Value);
  bool DropDownEnabled() const { return FDropDownEnabled; }
  void SetDropDownEnabled(bool Value);
  TDropPosition DropPosition() const { return FDropPosition; }
  void SetDropPosition(TDropPosition Value) { FDropPosition = Value; }
  int DropDownButtonWidth() const { return FDropDownButtonWidth; }
  void SetDropDownButtonWidth(int Value);
  const QString& DropDownButtonHint() const { return FDropDownButtonHint; }
  void SetDropDownButtonHint(const QString& Value);
  bool DropDownSizeable() const { return FDropDownSizeable; }
  void SetDropDownSizeable(bool Value) { FDropDownSizeable = Value; }
  // Whether the open pop-up can be sized now: DropDownSizeable, unless the
  // content shown cannot be (a member's fixed panel); the property stays
  // as the user set it.
  virtual bool PopupSizeable() const { return FDropDownSizeable; }
  // False: the text cannot be typed; the edit acts as a button.
  bool EditorEnabled() const { return FEditorEnabled; }
  void SetEditorEnabled(bool Value);
  bool ReturnIsTab() const { return FReturnIsTab; }
  void SetReturnIsTab(bool Value) { FReturnIsTab = Value; }
  bool DefaultHandling() const { return FDefaultHandling; }
  void SetDefaultHandling(bool Value) { FDefaultHandling = Value; }
  bool CanUndo() const { return FCanUndo; }
  void SetCanUndo(bool Value) { FCanUndo = Value; }
  bool FocusDraw() const { return FFocusDraw; }
  void SetFocusDraw(bool Value) { FFocusDraw = Value; }
  bool ForceShadow() const { return FForceShadow; }
  void SetForceShadow(bool Value) { FForceShadow = Value; }
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value) { FFlat = Value; }
  // bsNone drops the edit's frame; the button and the text rectangle are
  // laid out again and the pop-up opens 2 pixels further out.
  void SetBorderStyle(TFormBorderStyle Value);
  // Off: the button stands 2 pixels in from the right edge, the text 1 pixel
  // further right and the placeholder at x 6 (the frame itself stays).
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value);

  // --- visual styles and the button's glyph
  // The parts an active custom application style paints: with seClient the
  // style draws the button, the bars' backgrounds and the pop-up's
  // background. Handed to the bars when the pop-up opens.
  TStyleElements StyleElements() const { return FStyleElements; }
  void SetStyleElements(TStyleElements Value);
  // The glyph the button shows instead of its arrow; assigned into the
  // button's own glyph.
  TBitmap* DropDownButtonGlyph() const;
  void SetDropDownButtonGlyph(TBitmap* Value);

  // --- frame and placeholder
  // The frame painted over the edit's border: DisabledBorder's grey
  // (0xC0C0C0) while disabled; FocusBorderColor while focused; else
  // BorderColor; with Flat and neither colour a frame that shows the mouse
  // over the edit (grey) or blends with the parent. Disabled without
  // DisabledBorder the edit keeps the frame it has when enabled and not
  // focused (its BorderColor; the flat look only when Flat: an edit that is
  // not flat does not take the flat look for being disabled).
  TColor BorderColor() const override { return FBorderColor; }
  void SetBorderColor(TColor Value);
  TColor FocusBorderColor() const { return FFocusBorderColor; }
  void SetFocusBorderColor(TColor Value) { FFocusBorderColor = Value; }
  bool DisabledBorder() const { return FDisabledBorder; }
  void SetDisabledBorder(bool Value);
  const QString& EmptyText() const { return FEmptyText; }
  void SetEmptyText(const QString& Value);
  bool EmptyTextFocused() const { return FEmptyTextFocused; }
  void SetEmptyTextFocused(bool Value) { FEmptyTextFocused = Value; }
  TFontStyles EmptyTextStyle() const { return FEmptyTextStyle; }
  void SetEmptyTextStyle(TFontStyles Value);

  // --- label
  QString LabelCaption() const;
  void SetLabelCaption(const QString& Value);
  TLabelPosition LabelPosition() const { return FLabelPosition; }
  void SetLabelPosition(TLabelPosition Value);
  int LabelMargin() const { return FLabelMargin; }
  void SetLabelMargin(int Value);
  bool LabelTransparent() const { return FLabelTransparent; }
  void SetLabelTransparent(bool Value);
  bool LabelAlwaysEnabled() const { return FLabelAlwaysEnabled; }
  void SetLabelAlwaysEnabled(bool Value) { FLabelAlwaysEnabled = Value; }
  TFont* LabelFont() const { return FLabelFont.get(); }
  void SetLabelFont(TFont* Value) { FLabelFont->Assign(Value); }
  TLabel* EditLabel() const { return FLabel; }

  // --- header and footer bars of the pop-up
  THeaderAppearance* DropDownHeader() const { return FHeader.get(); }
  TFooterAppearance* DropDownFooter() const { return FFooter.get(); }
  TKitButtonAppearance* ButtonAppearance() const { return FButtonAppearance.get(); }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);

  // The edit's background colour (clWindow by default) and, with the
  // font's colour, applied to the edit's window.
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);

  // --- component styles (DropDownStyles.cpp)
  // tsCustom changes nothing; every other style writes its colours into the
  // edit, the pop-up, the header and footer, their buttons and the
  // drop-down button (coloured only for the 2019 styles).
  void SetComponentStyle(TVDXStyle AStyle) override;
  TVDXStyle GetComponentStyle() const { return FComponentStyle; }
  TVDXStyle UIStyle() const { return FComponentStyle; }
  // The published setter: SetComponentStyle. While a stream is read the
  // published values stay as the stream gives them (it holds them as the
  // edit written read them, colours of one's own after the style too);
  // what the style sets beyond them (the drop-down button's colours, the
  // checked colours of the bar buttons) is the style's.
  void SetUIStyle(TVDXStyle Value);
  // The button's colours from the styler's tones, the edit's frame from
  // the background tone's border.
  void SetColorTones(const TColorTones& ATones) override;
  virtual void ApplySelectionColorStyle(TSelectionColorStyle Style);
  TSelectionColorStyle SelectionColorStyle() const { return FSelectionColorStyle; }
  TColor SelectionColor() const { return FSelectionColor; }
  // Switches the selection colour style to scCustom.
  void SetSelectionColor(TColor Value);
  TColor SelectionColorTo() const { return FSelectionColorTo; }
  void SetSelectionColorTo(TColor Value) { FSelectionColorTo = Value; }
  // The background of a selected item: a solid fill for scCustom, else the
  // rounded selection frame in the style's colours.
  virtual void PaintSelectionBackground(TCanvas* Canvas, const TRect& Rect, int Part, int Extra);
  // Stores the style as the edit's and writes the style's hot and selected
  // item colours into Appearance (KitItemSelector.cpp).
  void SetItemAppearanceStyle(TItemAppearance* Appearance, TVDXStyle AStyle);

  // --- typed input (DropDownInput.cpp)
  // Money is reformatted after Backspace as after Delete and typed
  // characters: a removed digit would otherwise leave the thousand
  // separators where they were ("1,234.00" less its 4 would read
  // "1,23.00").
  // The value: the window text without Prefix (when it starts with it) and
  // without as many characters at its end as Suffix has.
  QString Text() const;
  // Sets the value: empty numbers become "0", Precision formats floats
  // and money, hexadecimal texts are upper-cased; shown between Prefix and
  // Suffix; the modified flag cleared.
  virtual void SetText(const QString& Value);
  TDropDownEditType EditType() const { return FEditType; }
  void SetEditType(TDropDownEditType Value);
  const QString& Prefix() const { return FPrefix; }
  void SetPrefix(const QString& Value);
  const QString& Suffix() const { return FSuffix; }
  void SetSuffix(const QString& Value);
  bool Signed() const { return FSigned; }
  void SetSigned(bool Value) { FSigned = Value; }
  int LengthLimit() const { return FLengthLimit; }
  void SetLengthLimit(int Value) { FLengthLimit = Value; }
  int Precision() const { return FPrecision; }
  void SetPrecision(int Value);
  const QString& ValidChars() const { return FValidChars; }
  void SetValidChars(const QString& Value) { FValidChars = Value; }
  bool AutoThousandSeparator() const { return FAutoThousandSeparator; }
  void SetAutoThousandSeparator(bool Value) { FAutoThousandSeparator = Value; }
  bool ExcelStyleDecimalSeparator() const { return FExcelStyleDecimalSeparator; }
  void SetExcelStyleDecimalSeparator(bool Value) { FExcelStyleDecimalSeparator = Value; }
  bool AllowNumericNullValue() const { return FAllowNumericNullValue; }
  void SetAllowNumericNullValue(bool Value) { FAllowNumericNullValue = Value; }

  // The value as a number (0 where it is none).
  double FloatValue() const;
  void SetFloatValue(double Value);
  void SetIntValue(int Value);
  // The locale's number of a text, thousand separators removed; 0 when it
  // is none.
  static double StrToFloatValue(const QString& Value);
  // Selects the value only, not Prefix and Suffix.
  void SelectAll() override;
  void SelectAfterDecimal();
  void SelectBeforeDecimal();
  // Regroups the money value's integer part (thousand separators), keeping
  // the caret where it was relative to the value's end.
  void FormatMoney();

  TClipboardEvent OnClipboardCut;
  TClipboardEvent OnClipboardCopy;
  TClipboardEvent OnClipboardPaste;

  // --- text
  // Puts the text into the edit window unchanged.
  void SetTextDirect(const QString& Value);
  // The text rectangle last set, before the pixel Ctl3D off adds at its left
  // (the members paint the picked item in it).
  void GetEditRect(TRect& R) const { R = FEditRect; }

  QString Version() const;
  double DpiScale() const { return FScale; }
  // The least height of the edit: its font's text height and a quarter of
  // the smaller of that and the screen's default font's (the edit is
  // raised to it when it lays its button out).
  int MinimumHeight();

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetParent(TWinControl* AParent) override;
  // Copies another drop-down's settings, not its text: the value this
  // edit holds stays as it is, between the Prefix and Suffix copied.
  void Assign(TPersistent* Source) override;

  TNotifyEvent OnBeforeDropDown;
  TDropDownEvent OnDropDown;
  TGetDropDownPosEvent OnGetDropDownPos;
  TNotifyEvent OnAfterDropDown;
  TNotifyEvent OnBeforeDropUp;
  TDropUpEvent OnDropUp;
  TNotifyEvent OnLabelClick;
  TNotifyEvent OnLabelDblClick;
  TDropDownButtonItemClick OnDropDownHeaderButtonClick;
  TDropDownButtonItemClick OnDropDownFooterButtonClick;
  TDrawBackGroundEvent OnDrawHeader;
  TDrawBackGroundEvent OnDrawFooter;
  TGetTextEvent OnGetHeaderText;
  TGetTextEvent OnGetFooterText;

  // The button-click handler: opens unless the pop-up is visible or was
  // deactivated 250 ms ago or less.
  void DropDownButtonClick(TObject* Sender);

  // --- virtual operations (the members override them)
  virtual void OpenPopup();
  virtual void ClosePopup(bool Cancel);

 protected:
  virtual void LabelClick(TObject* Sender);
  virtual void LabelDblClick(TObject* Sender);
  virtual int GetVersionNr() const { return 0x01050607; }
  virtual void BuildPopup();
  virtual void BuildEditButton();
  virtual void LayoutEditButton();
  virtual void PreparePopup();
  virtual void AdjustPopupHeight(int& Height) {}
  virtual void PopupShown();
  virtual void DockContent();
  virtual void MeasurePopup();
  virtual void PopupClosed(TObject* Sender);
  // A cancelled close is about to put back the text of the opening: a
  // member gives back what goes with that text (its item) first, so the
  // change the text tells reads them together.
  virtual void RestoreOpeningValue() {}
  // A member whose pop-up opened by itself puts in what the cancel gives
  // back (what was typed, not what the opening showed).
  void SetOpeningText(const QString& Value) { FOldText = Value; }
  virtual void PopupDestroyed(TObject* Sender) {}
  virtual void PopupMouseWheelDown(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled);
  virtual void PopupMouseWheelUp(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled);
  virtual void PopupKeyPress(TObject* Sender, QChar& Key);
  virtual void PopupKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  virtual void PopupKeyUp(TObject* Sender, Word& Key, TShiftState Shift);
  virtual void ContentKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  virtual void ContentKeyUp(TObject* Sender, Word& Key, TShiftState Shift);
  virtual void ContentKeyPress(TObject* Sender, QChar& Key);
  virtual void PopupResized(TObject* Sender) {}
  // A hook nothing calls; members may use it.
  virtual void SpareHook() {}
  virtual void MouseWheelDown() {}
  virtual void MouseWheelUp() {}
  virtual void PaintEmptyText(TCanvas* Canvas);
  virtual void PaintFocusText(TCanvas* Canvas);
  virtual int GetEmptyValue() const { return 0; }
  virtual void SetEditRect();
  virtual void SetButtonBounds();
  virtual void PaintGradient(TCanvas* Canvas, TColor FromColor, TColor ToColor, bool Vertical, const TRect& Rect,
                             int Steps);

  // The content control the pop-up carries. Handing one over keeps its
  // natural size in 96-dpi pixels (at least the edit's width less a
  // scroll bar when DropDownWidth is 0) and hides it until the pop-up
  // opens; the previous one loses its alignment and is hidden. The
  // drop-down itself is refused.
  TControl* Control() const { return FControl; }
  virtual void SetControl(TControl* Value);
  // Takes the content control's present size as its natural size, as a
  // hand-over does (for a member that sizes its content while measuring).
  void UpdateControlSize();
  // Places the label beside the edit (LabelPosition, LabelMargin).
  void PositionLabel();

  void CreateWnd() override;
 public:
  // Besides the published properties, "SelectionColorStyle" and "VDXStyle"
  // (the component style's ordinal) are always written and read.
  void DefineProperties(TFiler* Filer) override;
  // The edit's own parts (label, button, pop-up and what a member puts in
  // it) are built by the edit: none is written as a child.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override {}
  // After reading: remembers ParentFont, lays out the edit rectangle and the
  // button, and gives button and label the edit's enabled state (the label
  // keeps its own with LabelAlwaysEnabled).
  void Loaded() override;

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void DoEnter() override;
  // A resolution change: the button takes DropDownButtonWidth at the new
  // scale and LabelFont's height is scaled by M/D (the label itself is
  // scaled with its parent).
  void ChangeScale(int M, int D, bool isDpiChange) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void PaintWindow(HDC DC) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

  // True while the program sets the text (an item chosen by index, by a
  // step or in the pop-up, a text assigned): such a change is never
  // completed; only typing completes.
  bool ProgramSetsText() const { return FProgramText > 0; }

  // Ctrl+Delete deletes what InputKeyDown selected of the word, as Delete
  // does (the edit's own word deletion would reach past the selection).
  void DefaultHandler(TMessage& Message) override;
  void WMKeyDown(TMessage& Message);
  void WMChar(TMessage& Message);
  void WMSetText(TMessage& Message);
  void WMLButtonUp(TMessage& Message);
  void WMCut(TMessage& Message);
  void WMCopy(TMessage& Message);
  void WMPaste(TMessage& Message);
  void CNCommand(TMessage& Message);
  // A change of the text whose notification the change-blocked flag
  // swallowed (no OnChange): a holder that tells every change (the grid's
  // editors) hears of it here.
  virtual void ChangeNotTold() {}
  // The caret keys around Prefix and Suffix and the Delete rules; true when
  // the key is taken. After: what follows the edit's own handling.
  bool InputKeyDown(WORD Key);
  void InputAfterKeyDown(WORD Key);
  // The caret and a selection end at the value's end, before the Suffix.
  void KeepSelectionBeforeSuffix();
  // The caret and a selection cut down to the value: nothing of the Prefix
  // or the Suffix is selected, typed over or deleted.
  void KeepSelectionInValue();
  // Selects from the caret to the start of the word before it (not into
  // the Prefix), or to the start of the next word (not into the Suffix);
  // false when that selects nothing.
  bool SelectWordBeforeCaret();
  bool SelectWordAfterCaret();
  // The typed-character rules of the edit type; the message is passed on
  // or dropped here.
  void InputChar(TMessage& Message);
  // Sets the modified flag unless loading, the editor is disabled or read-only.
  void SetModifiedState(bool Value);
  // Writes Prefix + Value + Suffix with the caret at Caret (in the value).
  void PutValue(const QString& Value, int Caret);
  int ValueCaret() const;
  void WMLButtonDown(TMessage& Message);
  // The character under a mouse position (client coordinates packed as in
  // a mouse message); -1 without a window.
  int CharAt(LPARAM Pos);
  void WMSize(TMessage& Message);
  void WMPaint(TMessage& Message);
  void CMEnabledChanged(TMessage& Message);
  void CMVisibleChanged(TMessage& Message);
  void CMFontChanged(TMessage& Message);
  void CMParentFontChanged(TMessage& Message);
  void CMMouseEnter(TMessage& Message);
  void CMMouseLeave(TMessage& Message);
  void CMExit(TMessage& Message);
  void WMSetFocus(TMessage& Message);
  void CMWantSpecialKey(TMessage& Message);
  void EMSetReadOnly(TMessage& Message);

  bool FMouseInControl = false;

 private:
  void Toggle();
  void ApplyColors();
  // Paints the frame over the edit's window after the edit painted.
  friend class TDropDownFramePainter;
  void PaintFrameOver(QWidget* Widget);
  std::unique_ptr<QObject> FFramePainter;
  // The edit's window has its sunken frame unless BorderStyle is bsNone.
  bool HasBorder() const { return BorderStyle() != bsNone; }
  void PaintFrame(TCanvas* Canvas);

  // The edit's handlers stand in for the content control's key handlers
  // while it is the content (from the first opening); the control's own
  // are kept and given back when it is handed back or the edit goes.
  void WireContentKeys();
  void UnwireContentKeys();
  struct TContentKeys {
    TKeyEvent KeyDown;
    TKeyEvent KeyUp;
    TKeyPressEvent KeyPress;
  };

  TDropDownForm* FPopup = nullptr;
  TDropDownEditButton* FButton = nullptr;
  TLabel* FLabel = nullptr;
  TControl* FControl = nullptr;
  TWinControl* FWiredContent = nullptr;
  TContentKeys FContentKeys;
  int FControlWidth = 0;
  int FControlHeight = 0;
  std::unique_ptr<TFont> FLabelFont;
  std::unique_ptr<THeaderAppearance> FHeader;
  std::unique_ptr<TFooterAppearance> FFooter;
  std::unique_ptr<TKitButtonAppearance> FButtonAppearance;
  TCustomImageList* FImages = nullptr;

  bool FDroppedDown = false;
  bool FOpening = false;
  QString FOldText;
  int FRememberedWidth = -1;
  int FRememberedHeight = -1;
  double FScale = 1.0;
  TRect FEditRect;

  TColor FBorderColor = clNone;
  TColor FFocusBorderColor = clNone;
  bool FDisabledBorder = true;
  QString FEmptyText;
  bool FEmptyTextFocused = false;
  TFontStyles FEmptyTextStyle;
  TColor FDropDownColor = 0xFFFFFF;
  TColor FDropDownColorTo = clNone;
  TColor FDropDownBorderColor = 0;
  int FDropDownBorderWidth = 1;
  TGradientDirection FDropDownGradient = gdHorizontal;
  bool FDropDownShadow = true;
  int FDropDownWidth = 0;
  int FDropDownHeight = 0;
  bool FDropDownEnabled = true;
  TDropPosition FDropPosition = dpAuto;
  int FDropDownButtonWidth = 17;
  QString FDropDownButtonHint;
  bool FDropDownSizeable = true;
  bool FEditorEnabled = true;
  bool FReturnIsTab = false;
  bool FDefaultHandling = true;
  bool FCanUndo = true;
  bool FFocusDraw = true;
  bool FForceShadow = false;
  bool FFlat = false;
  bool FCtl3D = true;
  TStyleElements FStyleElements{seFont, seClient, seBorder};
  TColor FColor = clWindow;
  TVDXStyle FComponentStyle = tsCustom;
  TSelectionColorStyle FSelectionColorStyle = scCustom;
  TColor FSelectionColor = clHighlight;
  TColor FSelectionColorTo = clNone;
  TDropDownEditType FEditType = etString;
  QString FPrefix;
  QString FSuffix;
  bool FSigned = false;
  int FLengthLimit = 0;
  int FPrecision = 0;
  QString FValidChars;
  bool FAutoThousandSeparator = true;
  bool FExcelStyleDecimalSeparator = false;
  bool FAllowNumericNullValue = false;
  bool FChangeBlocked = false;
  bool FCutting = false;
  bool FSwallowEscape = false;
  bool FSwallowEscapeChar = false;
  int FProgramText = 0;
  bool FClickInSelection = false;
  bool FParentFontAtLoad = false;    // ParentFont when the edit was loaded
  bool FCopyingFontToLabel = false;  // the edit's font is being copied into LabelFont  // a press on the selection waits for the release
  TLabelPosition FLabelPosition = lpLeftTop;
  int FLabelMargin = 4;
  bool FLabelTransparent = false;
  bool FLabelAlwaysEnabled = false;
};

// The plain drop-down edit (a pop-up with no content of its own).
class TKitDropDown : public TKitCustomDropDown {
 public:
  TF_DECLARE_PUBLISHED(TKitDropDown)
  using TKitCustomDropDown::TKitCustomDropDown;
};
