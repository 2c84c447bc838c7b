#pragma once
// The calculator drop-down: a numeric drop-down edit whose pop-up holds a
// keypad (TCustomButtonPanel). The edit text is the calculator's display;
// digits and operators typed into the edit or clicked on the keypad run an
// immediate-execution engine (no precedence: each operator first applies
// the pending one), with percent, sign change, square root, reciprocal,
// backspace, clear and a one-value memory. Enter or a click elsewhere
// keeps the result; Escape brings back the text of the moment of opening.
//
// Sound behaviour where a plain port would go wrong:
// - MS and M+ with a display that is no number ("Error", a lone "-") take
//   it as the error state: the memory stays as it was and nothing is
//   raised out of the click or key;
// - a character that reaches the pop-up window itself is applied once, by
//   the edit it is forwarded to (never a second time by the pop-up);
// - Backspace in the open pop-up takes one character, the display's last,
//   and is not handed on to the edit (which would take one more);
// - a display that is no number (a lone "-") reads as 0 when an operator
//   or percent applies it, instead of raising a conversion error out of
//   the key or click;
// - a digit after a sign change extends the number as shown: 1 2 +/- 3
//   gives -123 (adding the digit to the signed value, as a literal reading
//   of the digit rule would, gives -117), 1 +/- . 5 gives -1.5;
// - "Error" is never a value: Enter, a click outside and leaving the edit
//   keep the value accepted before it, whether the keypad is open or the
//   expression was typed into the closed edit;
// - Back removes the last digit of the value written in plain decimals,
//   whatever its size (100 gives 10, never "1e+0"; 1.2e-19 keeps its
//   digits instead of reading as 0), and the divisor of the next decimal
//   digit is a floating value that never overflows on long decimals;
// - Back acts on what the display shows, never more than Precision
//   decimals: the shortest decimal form of the value as shown, without its
//   last character. The whole value behind a rounded display is not
//   written into it (1 / 3 = Back gives 0.3, not 0.333333333333333;
//   1 . 2 3 4 Back at two decimals, showing 1.23, gives 1.2), and the next
//   digit goes where the taken one was (1.2 Back 5 gives 1.5);
// - a button that stops being hot or pressed has all of its glow
//   repainted: the area invalidated around it reaches one pixel further on
//   the right (9), where the frame stands just outside the rectangle and
//   the halo's 8 pixels lie beyond the frame.
//
// Kept apart from the plain rule on purpose:
// - Back on a one-character value leaves "0", not an empty display: an
//   empty display is no number, and the next operator or Enter would read
//   it as an error;
// - ItemColorStyle is stored and streamed only: the keypad paints its
//   buttons from its own colours and glow settings, and no style table for
//   keypad buttons exists to apply.

#include <functional>
#include <memory>
#include <vector>

#include "dropdowns/KitDropDown.h"
#include "dropdowns/KitItemSelector.h"

class TKitCalculatorDropdown;

class TCustomButtonPanel;

// One keypad button.
class TCalcButtonItem {
 public:
  TCalcButtonItem();
  ~TCalcButtonItem();
  QString Caption;
  TColor CaptionColor = 0xFFFFFF;
  int ImageIndex = -1;
  int Tag = 0;  // the engine's operation code
  bool Enabled = true;
  QString Name;
  bool Special = false;  // painted in SpecialTextColor
  TRect Rect;            // written by the keypad layout
  // A picture drawn instead of the image list's image when not empty
  // (owned; setting copies it).
  TPicture* Image() const { return FImage.get(); }
  void SetImage(TPicture* Value);
  void Assign(const TCalcButtonItem& Source);

 private:
  std::unique_ptr<TPicture> FImage;
};

class TCalcButtonItems {
 public:
  explicit TCalcButtonItems(TCustomButtonPanel* AOwner = nullptr) : FOwner(AOwner) {}
  TCustomButtonPanel* Owner() const { return FOwner; }
  TCalcButtonItem* Add();
  TCalcButtonItem* Insert(int Index);
  int Count() const { return int(FItems.size()); }
  TCalcButtonItem* Items(int Index) const;
  void Clear() { FItems.clear(); }
  void Assign(const TCalcButtonItems& Source);
  TNotifyEvent OnChange;

 private:
  TCustomButtonPanel* FOwner = nullptr;
  std::vector<std::unique_ptr<TCalcButtonItem>> FItems;
};

// The keypad's button colours.
class TButtonAppearance : public TPersistent {
 public:
  TF_DECLARE_PUBLISHED(TButtonAppearance)
  TButtonAppearance();
#define TF_CALC_COLOR(Name, Default, Notify)   \
  TColor Name() const { return F##Name; }      \
  void Set##Name(TColor Value) {               \
    if (F##Name == Value) return;              \
    F##Name = Value;                           \
    if (Notify && OnChange) OnChange(nullptr); \
  }                                            \
                                               \
 private:                                      \
  TColor F##Name = Default;                    \
                                               \
 public:
  TF_CALC_COLOR(BorderColor, 0x000000, true)
  TF_CALC_COLOR(BorderColorHot, 0x000000, true)
  TF_CALC_COLOR(BorderColorDown, 0x000000, true)
  TF_CALC_COLOR(Color, 0x9A915F, true)
  TF_CALC_COLOR(ColorTo, 0xB0A170, true)
  TF_CALC_COLOR(ColorHot, 0x9F6F1C, true)
  TF_CALC_COLOR(ColorHotTo, 0xD5C244, true)
  TF_CALC_COLOR(ColorDown, 0x4B2F08, true)
  TF_CALC_COLOR(ColorDownTo, 0xADB514, true)
  TF_CALC_COLOR(GlowColorHot, 0xD5C244, false)
  TF_CALC_COLOR(GlowColorDown, 0xD5C244, false)
  TF_CALC_COLOR(ShineColor, 0xFFFFFF, false)
  TF_CALC_COLOR(TextColor, 0x000000, true)
  TF_CALC_COLOR(SpecialTextColor, 0x000080, true)
#undef TF_CALC_COLOR
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  void Assign(const TButtonAppearance& Source);
  void Assign(TPersistent* Source) override;
  TNotifyEvent OnChange;

 private:
  std::unique_ptr<TFont> FFont;
};

enum TButtonPanelType { plCalculator, plCustom };
TF_ENUM_NAMES(TButtonPanelType, plCalculator, plCustom)

using TCalculatorButtonClickEvent = std::function<void(TObject* Sender, int Index)>;

// Paints a glossy button: a gradient lower half, a shine over the upper
// half, a white highlight line, an inner line, the border, and with a glow
// colour (not clNone) a fading halo around the button.
void DrawGlowButton(TCanvas* Canvas, const TRect& R, TColor BorderColor, TColor ShineColor, TColor GlowColor,
                    TColor ColorTo, TColor Color, TColor LineColor);

class TCustomButtonPanel : public TCustomControl {
 public:
  TF_DECLARE_MESSAGES(TCustomButtonPanel)
  explicit TCustomButtonPanel(TComponent* AOwner);
  ~TCustomButtonPanel() override;

  TCalcButtonItems* Buttons() const { return FButtons.get(); }
  // Copies the buttons (and repaints as their change does).
  void SetButtons(const TCalcButtonItems* Value);
  // The images of the buttons' ImageIndex; re-places the buttons; cleared
  // when the list is freed.
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TSelectionColorStyle ItemColorStyle() const { return FItemColorStyle; }
  void SetItemColorStyle(TSelectionColorStyle Value) { FItemColorStyle = Value; }
  TButtonAppearance* ButtonAppearance() const { return FAppearance.get(); }
  void SetButtonAppearance(const TButtonAppearance* Value) { FAppearance->Assign(*Value); }
  TItemLayout ButtonLayout() const { return FButtonLayout; }
  void SetButtonLayout(TItemLayout Value) { FButtonLayout = Value; }
  TButtonPanelType ButtonPanelType() const { return FPanelType; }
  void SetButtonPanelType(TButtonPanelType Value);
  // An edit the keypad serves; forgotten when it is freed.
  TCustomEdit* Edit() const { return FEdit; }
  void SetEdit(TCustomEdit* Value);
  // The calculator the keypad belongs to; forgotten when it is freed.
  TKitCalculatorDropdown* DropDown() const { return FDropDown; }
  void SetDropDown(TKitCalculatorDropdown* Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);

  int ButtonHot() const { return FHot; }
  int ButtonDown() const { return FDown; }
  void SetButtonHot(int Index);
  void SetButtonDown(int Index);
  // The enabled button under (X, Y), or -1.
  int ButtonAt(int X, int Y) const;

  virtual void DrawButton(int Index, TCanvas* Canvas);
  virtual void GetButtonsRect(TRect& R) const;
  // The common size of a button: its image and its caption (in the
  // appearance's font) by ButtonLayout, within the button margins. The
  // calculator's own keypad places its buttons by the grid instead.
  virtual void GetButtonSize(TSize& ASize);
  virtual void ClearButtons();
  virtual void ResetButtons();
  virtual void CreateButtons();
  virtual void LayoutButtons();
  virtual void InvalidateButton(int Index);
  virtual void ButtonClick(int Index);

  static constexpr int PanelMargin = 8, ButtonMargin = 4, CaptionGap = 0;

  TCalculatorButtonClickEvent OnButtonClick;

 protected:
  void Paint() override;
  void Loaded() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CMMouseLeave(TMessage& Message);
  void WMSize(TMessage& Message);
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Inside a drop-down the keypad takes Tab too (it closes the pop-up).
  void WMGetDlgCode(TMessage& Message);

 private:
  void Repaint(TObject*);
  std::unique_ptr<TCalcButtonItems> FButtons;
  std::unique_ptr<TButtonAppearance> FAppearance;
  TItemLayout FButtonLayout = ilCaptionRight;
  TButtonPanelType FPanelType = plCalculator;
  TCustomEdit* FEdit = nullptr;
  TCustomImageList* FImages = nullptr;
  TSelectionColorStyle FItemColorStyle = scCustom;
  TKitCalculatorDropdown* FDropDown = nullptr;
  TColor FColor = clBtnFace;
  int FHot = -1;
  int FDown = -1;
};

class TKitCalculatorDropdown : public TKitCustomDropDown {
 public:
  TF_DECLARE_MESSAGES(TKitCalculatorDropdown)
  TF_DECLARE_PUBLISHED(TKitCalculatorDropdown)
  explicit TKitCalculatorDropdown(TComponent* AOwner);
  ~TKitCalculatorDropdown() override;

  enum TCalcOperator { coNone, coAdd, coMultiply, coSubtract, coDivide };

  // Completes the calculation ("=").
  void CalcResult();
  // The text as a number (an empty text first becomes "0"; 0 when the text
  // is no number); setting writes the value in the "%g" form.
  double Value();
  void SetValue(double Value);
  TButtonAppearance* CalcButtonAppearance() const { return FCalcAppearance.get(); }
  void SetCalcButtonAppearance(TButtonAppearance* Value) { FCalcAppearance->Assign(*Value); }
  bool ShowThousandSeparator() const { return FShowThousandSeparator; }
  void SetShowThousandSeparator(bool Value);
  void SetComponentStyle(TVDXStyle AStyle) override;
  void ClosePopup(bool Cancel) override;

  TCustomButtonPanel* Keypad() const { return FKeypad; }
  // The engine's state, for callers that show it.
  double Accumulator() const { return FAccumulator; }
  double Memory() const { return FMemory; }
  TCalcOperator PendingOperator() const { return FPending; }

  // A keypad click by the button's operation code (as the keypad's click).
  void ButtonTagClick(int Tag);
  // Any text set from outside the engine is a number of its own: the value
  // the engine showed behind its rounded display is forgotten.
  void SetText(const QString& Value) override;

 protected:
  virtual void CalculatorHook() {}
  void BuildPopup() override;
  // Its content goes with the pop-up window (the content's parent): the
  // drop-down forgets it, unless it goes itself.
  void PopupDestroyed(TObject* Sender) override;
  void PreparePopup() override;
  void PopupKeyPress(TObject* Sender, QChar& Key) override;
  void PopupKeyDown(TObject* Sender, Word& Key, TShiftState Shift) override;
  void DoEnter() override;
  void WMCharCalc(TMessage& Message);
  void CMExitCalc(TMessage& Message);
  void WMKeyDownCalc(TMessage& Message);
  // Tab in the open keypad closes it keeping the value, as in the pop-up.
  void ContentKeyDown(TObject* Sender, Word& Key, TShiftState Shift) override;
  void ContentKeyPress(TObject* Sender, QChar& Key) override;
  void Change() override;

 private:
  void KeypadClick(TObject* Sender, int Index);
  // The open pop-up's Backspace: the display's last character goes.
  void Backspace();
  void ApplyPendingOperation();
  void StartOperator(TCalcOperator Op);
  void Percent();
  void Clear();
  // Shows Value rounded to Precision; the engine goes on from Value itself.
  void ShowNumber(double Value);
  // The display as a number; false when it is none.
  bool ReadDisplay(double& Value) const;
  // The number the display stands for: the whole value the engine showed
  // while the display still shows it, else the display read.
  bool DisplayValue(double& Value) const;
  void ForgetShown() { FHasShown = false; }
  // The divisor of the next decimal digit for the display as it stands
  // (after Back): 10 after the separator, 100 after one decimal, ...; 0
  // without a separator.
  void DecimalPlaceFromText();

  std::unique_ptr<TButtonAppearance> FCalcAppearance;
  TCustomButtonPanel* FKeypad = nullptr;
  bool FShowThousandSeparator = false;
  double FAccumulator = 0;
  double FMemory = 0;
  TCalcOperator FPending = coNone;
  bool FLastOperator = false;
  // On after a result or an operator (and at each opening): the next digit
  // starts a new number. A value the program gave is typed into at the
  // caret, as any other.
  bool FNewNumber = false;
  // The value last accepted while closed (on entry, and by Enter): an
  // "Error" is refused back to it.
  QString FAcceptedText;
  // The divisor of the next decimal digit (10, 100, ...): a float, so a
  // long run of decimal digits never overflows it.
  double FDecimalPlace = 0;
  // The whole value behind the display the engine last showed (rounding is
  // for the display only).
  double FShownValue = 0;
  QString FShownText;
  bool FHasShown = false;
};
