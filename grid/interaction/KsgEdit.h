#pragma once
// The edit with a button and the unit edit: a mask edit with a push button
// inside its right (or left) edge that fires OnClickBtn (the grid's ellipsis
// editors), and the same edit showing a unit of measure at the right end of
// its text, chosen from a pop-up menu of units. TKsgEditButton is the small
// window that hosts the push button (a TKitSpeedButton); TKsgSpeedButton a
// speed button that also draws an image-list image and a picture (the
// grid's hover buttons).
//
// Rules map
// - The button clicks on the release of the left mouse button after a
//   press on it (wherever the release happens: it holds the capture) and on
//   F4 without Ctrl and Alt. After a click by mouse the focus goes to the
//   button's FocusControl (the edit) when that can take it and has not got
//   it, else to the button window when it is a tab stop.
// - Typing: with EditorEnabled off no character reaches the edit, and cut
//   and paste do nothing (also while read-only); the button still works.
// - ValidateEdit checks a modified masked text against the mask and lets
//   it be: an incomplete mask never raises, so leaving the edit always
//   works.
// - Entering with AutoSelect selects the whole text unless the left mouse
//   button is down on the edit.
// - Layout: the height is never below the font's text height plus a
//   quarter of the smaller of it and the system font's. The button stands
//   inside the border at the right (ButtonAlign btnRight) or the left
//   (btnLeft); the formatting rectangle keeps the text clear of the button
//   and of the unit's room (UnitSpace).
// - Painting of the push button: ButtonColor set: a flat face in
//   ButtonColor, ButtonColorHot under the mouse, ButtonColorDown while
//   pressed (a pressed button is under the mouse too: the down colour wins,
//   or it would never show); else themed with IsWinXP (the "button" push-button part); else
//   a raised or sunken edge (flat) or a push-button frame. The glyph and
//   the caption (black, one line) are centred, one pixel right and down
//   while pressed.
// - The button and the edit's own speed button are built by the controls
//   and stay out of the component stream; TKsgEditButton publishes its
//   FocusControl.
// - Unit edit: the button fires OnClickBtn, then shows a menu of Units (the
//   command identifiers 1..count) under the button; the chosen command
//   arrives as WM_COMMAND and, for 1 <= identifier <= count (any other
//   identifier, notification code EN_CHANGE included, is ignored), makes
//   that entry UnitID, firing OnUnitChanged when the unit changed.
//   TextAndUnit reads the text followed by the unit; written, it is split at
//   the first unit of Units whose first occurrence ends the value (no unit:
//   nothing changes). The unit is painted right of the text, left of the
//   button.
//
// Not covered: BorderStyle (the platform's edit always has its single
// border: the layout uses that row; Ctl3D off gives the other); ES_MULTILINE
// (the platform's single-line edit honours the formatting rectangle, a
// multi-line one would wrap and take Enter). The button's text colours and
// ButtonBorderColor are stored only: the caption is black, no border colour
// is drawn. Color, Font and AutoSize are not published (the platform's
// edits publish none of them). The btnLeft button rectangle starts at the
// button's right edge; Ctl3D is read by the layout only; the unit menu goes
// through the platform's pop-up menu service.

#include <QString>

#include "platform/rtl/StringList.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Mask.h"

namespace KsgEdit {

enum TButtonAlign { btnRight, btnLeft };
TF_ENUM_NAMES(TButtonAlign, btnRight, btnLeft)

using TUnitChangeEvent = std::function<void(TObject* Sender, const QString& NewUnit)>;

class TKsgEditButton;

// The push button of TKsgEditButton: its own click does nothing, the
// release after a press clicks the host window.
class TKitSpeedButton : public TSpeedButton {
 public:
  TF_DECLARE_MESSAGES(TKitSpeedButton)
  TF_DECLARE_PUBLISHED(TKitSpeedButton)
  explicit TKitSpeedButton(TComponent* AOwner) : TSpeedButton(AOwner) {}
  bool IsWinXP() const { return FIsWinXP; }
  void SetIsWinXP(bool Value);
  bool Hot() const { return FHot; }
  // Does nothing: the release of a press clicks the host window.
  void Click() override {}

 protected:
  void Paint() override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CMMouseEnter(TMessage& Message);
  void CMMouseLeave(TMessage& Message);

 private:
  TKsgEditButton* Host() const;
  bool FIsWinXP = false;
  bool FHot = false;
};

class TKsgEditButton : public TWinControl {
 public:
  TF_DECLARE_MESSAGES(TKsgEditButton)
  TF_DECLARE_PUBLISHED(TKsgEditButton)
  explicit TKsgEditButton(TComponent* AOwner);
  ~TKsgEditButton() override;
  // The internal parts it builds itself stay out of the component stream;
  // other owned components are written as children.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

  TKitSpeedButton* Button() const { return FButton; }
  TBitmap* Glyph() const { return FButton->Glyph(); }
  void SetGlyph(TBitmap* Value) { FButton->SetGlyph(Value); }
  TNumGlyphs NumGlyphs() const { return FButton->NumGlyphs(); }
  void SetNumGlyphs(TNumGlyphs Value) { FButton->SetNumGlyphs(Value); }
  QString ButtonCaption() const { return FButton->Caption(); }
  void SetButtonCaption(const QString& Value) { FButton->SetCaption(Value); }
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value) { FCtl3D = Value; }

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

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Loaded() override;

  // OnClick runs on the release of the left button after a press on the
  // push button.

 protected:
  friend class TKitSpeedButton;
  void ButtonReleased();
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void WMSize(TMessage& Message);

 private:
  void FitButton();

  TKitSpeedButton* FButton = nullptr;
  TWinControl* FFocusControl = nullptr;
  bool FFlat = false;
  bool FCtl3D = true;
  TColor FButtonColorDown = clNone;
  TColor FButtonBorderColor = clNone;
  TColor FButtonTextColor = clNone;
  TColor FButtonTextColorHot = clNone;
  TColor FButtonColor = clNone;
  TColor FButtonColorHot = clNone;
  TColor FButtonTextColorDown = clNone;
};

class TKsgEditBtn : public TCustomMaskEdit {
 public:
  TF_DECLARE_MESSAGES(TKsgEditBtn)
  TF_DECLARE_PUBLISHED(TKsgEditBtn)
  explicit TKsgEditBtn(TComponent* AOwner);
  ~TKsgEditBtn() override;
  // The internal parts it builds itself stay out of the component stream;
  // other owned components are written as children.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

  TKsgEditButton* Button() const { return FButton; }
  bool RightAlign() const { return FRightAlign; }
  void SetRightAlign(bool Value);
  bool EditorEnabled() const { return FEditorEnabled; }
  void SetEditorEnabled(bool Value) { FEditorEnabled = Value; }
  int ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int Value);
  bool IsWinXP() const { return FIsWinXP; }
  void SetIsWinXP(bool Value);
  TButtonAlign ButtonAlign() const { return FButtonAlign; }
  void SetButtonAlign(TButtonAlign Value);
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value);
  // The border (laid out again at once).
  void SetBorderStyle(TFormBorderStyle Value);
  // The edit's background colour (clWindow by default).
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TBitmap* Glyph() const { return FButton->Glyph(); }
  void SetGlyph(TBitmap* Value) { FButton->SetGlyph(Value); }
  QString ButtonCaption() const { return FButton->ButtonCaption(); }
  void SetButtonCaption(const QString& Value) { FButton->SetButtonCaption(Value); }

  // Checks a modified masked text against the mask without acting on the
  // outcome: an incomplete mask does not keep the user in the edit.
  void ValidateEdit() override;
  // Fires OnClickBtn.
  virtual void ClickBtn();

  // The formatting rectangle the layout gives the text (client
  // coordinates; tests read it).
  TRect TextRect() const;

  TNotifyEvent OnClickBtn;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void WMChar(TMessage& Message);
  void WMSize(TMessage& Message);
  void WMPaste(TMessage& Message);
  void WMCut(TMessage& Message);
  void CMEnter(TMessage& Message);
  // Places the button and sets the formatting rectangle.
  void SetEditRect();
  void ApplyColor();
  int MinHeight();

  int FUnitSize = 0;

 private:
  bool FRightAlign = false;
  TKsgEditButton* FButton = nullptr;
  bool FEditorEnabled = true;
  int FButtonWidth = 0;
  bool FIsWinXP = false;
  TButtonAlign FButtonAlign = btnRight;
  bool FCtl3D = true;
  bool FSizing = false;
  TColor FColor = clWindow;
};

class TKsgUnitEditBtn : public TKsgEditBtn {
 public:
  TF_DECLARE_MESSAGES(TKsgUnitEditBtn)
  TF_DECLARE_PUBLISHED(TKsgUnitEditBtn)
  explicit TKsgUnitEditBtn(TComponent* AOwner);
  ~TKsgUnitEditBtn() override;

  const QString& UnitID() const { return FUnitID; }
  void SetUnitID(const QString& Value);
  TStrings* Units() const { return FUnits.get(); }
  // Copies the list; nullptr is ignored.
  void SetUnits(TStrings* Value);
  int UnitSpace() const { return FUnitSize; }
  void SetUnitSpace(int Value);
  QString TextAndUnit() const { return Text() + FUnitID; }
  // Splits Value at the first unit of Units that ends it; a value that ends
  // in no unit of the list is ignored.
  void SetTextAndUnit(const QString& Value);
  // Where the first unit of Units that ends Value begins; -1: none does.
  qsizetype KnownUnitAt(const QString& Value) const;

  // OnClickBtn, then the menu of units.
  void ClickBtn() override;

  TUnitChangeEvent OnUnitChanged;

 protected:
  void WMCommand(TMessage& Message);
  void WMPaint(TMessage& Message);

 private:
  QString FUnitID;
  std::unique_ptr<TStringList> FUnits;
};

// A speed button that also draws an image of an image list and a picture,
// centred over its own look.
class TKsgSpeedButton : public TSpeedButton {
 public:
  TF_DECLARE_PUBLISHED(TKsgSpeedButton)
  explicit TKsgSpeedButton(TComponent* AOwner);
  ~TKsgSpeedButton() override;

  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TPicture* Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);

 protected:
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  std::unique_ptr<TPicture> FPicture;
  TCustomImageList* FImages = nullptr;
  int FImageIndex = -1;
};

}  // namespace KsgEdit

using KsgEdit::TKsgEditBtn;
using KsgEdit::TKsgEditButton;
using KsgEdit::TKsgSpeedButton;
using KsgEdit::TKsgUnitEditBtn;
