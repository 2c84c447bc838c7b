#pragma once
// The header and footer bars of a drop-down's pop-up and their buttons.
//
// A bar paints its appearance (a copy of the drop-down's DropDownHeader or
// DropDownFooter): a solid or gradient background, a border line towards
// the content (all round when the pop-up has no border of its own) with a
// light inner edge, an image, a mini-HTML caption and a row of flat
// buttons from the appearance's collection (baRight: the first button
// rightmost). The caption is cut two pixels before the last button only
// when the buttons stand at the right (baRight): with baLeft the last
// button stands at the left, before the caption's start, and a cut there
// would leave the caption no room at all. The footer adds a size grip in its
// bottom-right corner from which the user sizes the pop-up.
//
// A footer button with a modal result closes the pop-up: mrCancel, mrAbort,
// mrIgnore, mrNo and mrNoToAll cancelled; mrOk, mrYes, mrAll and mrYesToAll
// accepted; the other values do not close. A click with the mouse then
// reports the button's index (OnDropDownHeaderButtonClick,
// OnDropDownFooterButtonClick); a click from the keyboard (Enter, Space)
// closes but reports nothing.

#include <functional>
#include <vector>

#include "foundation/KitStyles.h"
#include "grid/model/KitPopupAppearance.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ImgList.h"

class TKitCustomDropDown;

using TDrawBackGroundEvent = std::function<void(TObject* Sender, TCanvas* ACanvas, const TRect& ARect)>;
using TGetTextEvent = std::function<void(TObject* Sender, QString& Text)>;
using TDropDownButtonItemClick = std::function<void(TObject* Sender, int ButtonIndex)>;

enum TKitButtonStyle { tasButton, tasCheck };
TF_ENUM_NAMES(TKitButtonStyle, tasButton, tasCheck)
enum TKitButtonState { absUp, absDisabled, absDown, absDropDown, absExclusive };
TF_ENUM_NAMES(TKitButtonState, absUp, absDisabled, absDown, absDropDown, absExclusive)

// A list whose reads and writes check the index: one below 0 or at or
// beyond Count raises Exception ("Index out of bounds in list read access",
// "... write access").
template <class T>
class TDbgList {
 public:
  int Count() const { return int(FItems.size()); }
  T Items(int Index) const {
    if (Index < 0 || Index >= Count()) throw Exception(QStringLiteral("Index out of bounds in list read access"));
    return FItems[size_t(Index)];
  }
  void SetItems(int Index, T Value) {
    if (Index < 0 || Index >= Count()) throw Exception(QStringLiteral("Index out of bounds in list write access"));
    FItems[size_t(Index)] = Value;
  }
  void Add(T Value) { FItems.push_back(Value); }
  void Clear() { FItems.clear(); }
  void AssignList(const TDbgList& List) { FItems = List.FItems; }

 private:
  std::vector<T> FItems;
};

// The colours of the bar buttons.
class TKitButtonAppearance : public TPersistent {
 public:
  TF_DECLARE_PUBLISHED(TKitButtonAppearance)
  TKitButtonAppearance();
  ~TKitButtonAppearance() override;
  // Every colour and Gradient (not the font).
  void Assign(TPersistent* Source) override;

#define TF_BUTTON_COLOR(Name, Default)              \
  TColor Name() const { return F##Name; }           \
  void Set##Name(TColor Value) {                    \
    if (F##Name == Value) return;                   \
    F##Name = Value;                                \
    Changed();                                      \
  }                                                 \
                                                    \
 private:                                           \
  TColor F##Name = Default;                         \
                                                    \
 public:
  TF_BUTTON_COLOR(BorderColor, clNone)
  TF_BUTTON_COLOR(BorderColorHot, 0x808080)
  TF_BUTTON_COLOR(BorderColorDown, 0x800000)
  TF_BUTTON_COLOR(BorderColorDisabled, 0x808080)
  TF_BUTTON_COLOR(BorderColorChecked, 0xFF0000)
  TF_BUTTON_COLOR(Color, clNone)
  TF_BUTTON_COLOR(ColorTo, clNone)
  TF_BUTTON_COLOR(ColorDisabled, 0xF2F2F2)
  TF_BUTTON_COLOR(ColorDisabledTo, clNone)
  TF_BUTTON_COLOR(ColorDown, 0xF5D8CA)
  TF_BUTTON_COLOR(ColorDownTo, 0xF9BDA0)
  TF_BUTTON_COLOR(ColorHot, 0xF5F0E1)
  TF_BUTTON_COLOR(ColorHotTo, 0xF9D2B2)
  TF_BUTTON_COLOR(ColorChecked, 0xF5D8CA)
  TF_BUTTON_COLOR(ColorCheckedTo, 0xF9BDA0)
#undef TF_BUTTON_COLOR

  TGradientDirection Gradient() const { return FGradient; }
  void SetGradient(TGradientDirection Value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }

  TNotifyEvent OnChange;

 private:
  void Changed() {
    if (OnChange) OnChange(this);
  }
  TGradientDirection FGradient = gdVertical;
  std::unique_ptr<TFont> FFont;
};

// A flat button of a bar.
class TKitButton : public TCustomControl {
 public:
  TF_DECLARE_MESSAGES(TKitButton)
  explicit TKitButton(TComponent* AOwner);
  ~TKitButton() override;

  TKitButtonAppearance* Appearance() const { return FAppearance; }
  void SetAppearance(TKitButtonAppearance* Value) { FAppearance = Value; }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value) { FImageIndex = Value; }
  TKitButtonStyle Style() const { return FStyle; }
  void SetStyle(TKitButtonStyle Value) { FStyle = Value; }
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value) { FGroupIndex = Value; }
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
  bool Down() const { return FDown; }
  // While the button is loading the value is only remembered; Loaded applies it.
  void SetDown(bool Value);
  void Loaded() override;
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  // The drop-down a footer button closes; forgotten when it is freed.
  TKitCustomDropDown* DropDown() const { return FDropDown; }
  void SetDropDown(TKitCustomDropDown* Value);
  TKitButtonState State() const { return FState; }
  bool Hot() const { return FInside; }
  int Tag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }

  // Fits the size to the caption (and image): text + 8 wide, + 4 high.
  void AdjustSize();
  void Click() override;
  // The face's colour, colour-to and border colour in the present state.
  void FaceColors(TColor& Color, TColor& ColorTo, TColor& Border) const;

 protected:
  void Paint() override;
  virtual void DrawButton(TCanvas* Canvas);
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  // The focused look is the hot one: drawn when the focus comes and goes.
  void DoEnter() override;
  void DoExit() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CMMouseEnter(TMessage& Message);
  void CMMouseLeave(TMessage& Message);
  void CMEnabledChanged(TMessage& Message);
  void CMButtonPressed(TMessage& Message);
  // An enabled button clicks on its caption's accelerator ("&Apply": Alt+A).
  void CMDialogChar(TMessage& Message);

 private:
  TKitButtonAppearance* FAppearance = nullptr;
  TCustomImageList* FImages = nullptr;
  int FImageIndex = -1;
  TKitButtonStyle FStyle = tasButton;
  int FGroupIndex = 0;
  bool FAllowAllUp = false;
  bool FDown = false;
  bool FDownWhileLoading = false;  // the Down set while loading, for Loaded
  bool FDownRemembered = false;
  TModalResult FModalResult = mrNone;
  TKitCustomDropDown* FDropDown = nullptr;
  TKitButtonState FState = absUp;
  bool FInside = false;
  bool FPressedInside = false;
  bool FDragging = false;
  bool FKeyboardClick = false;
  int FTag = 0;
};

// What the header and the footer share.
class TKitBar : public TCustomControl {
 public:
  TF_DECLARE_MESSAGES(TKitBar)
  ~TKitBar() override;

  TKitCustomDropDown* DropDown() const { return FDropDown; }
  // Binds the bar: the drop-down's images and a copy of its appearance.
  // The drop-down is forgotten when it is freed.
  virtual void SetDropDown(TKitCustomDropDown* Value) = 0;
  TPopupBarAppearance* Appearance() const { return FAppearance.get(); }
  // The drop-down's image list as it is now (never a copy that could
  // outlive the list).
  TCustomImageList* Images() const;
  const TDbgList<TKitButton*>& ButtonList() const { return FButtons; }
  int ButtonCount() const { return FButtons.Count(); }
  TKitButton* Button(int Index) const { return FButtons.Items(Index); }

  // Called while one of the bar's buttons runs its click, the rebuild waits
  // until the click has returned (the button is not freed under it).
  virtual void BuildButtons();
  // A button's click begins and ends (the clicks nest); a rebuild asked
  // for in between is queued after the last end.
  void BeginButtonClick() { ++FClickDepth; }
  void EndButtonClick();
  virtual void ClearButtons();
  virtual void ArrangeButtons();
  // Refreshes the existing buttons in place: appearance and images, and
  // caption, image index and enabled state from their collection items;
  // each sized to its content again, then arranged.
  virtual void UpdateButtons();
  // Where the buttons go.
  virtual TRect ButtonArea() const = 0;
  // The caption's rectangle of the last painting (for tests and members).
  TRect CaptionRect() const { return FCaptionRect; }
  // With seClient and a custom application style active, the style paints
  // the background (the pop-up hands over its drop-down's set).
  TStyleElements StyleElements() const { return FStyleElements; }
  void SetStyleElements(TStyleElements Value);

  TDrawBackGroundEvent OnDrawBackGround;
  TGetTextEvent OnGetText;

 protected:
  TKitBar(TComponent* AOwner, std::unique_ptr<TPopupBarAppearance> Appearance, bool Footer);
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void WMSize(TMessage& Message);
  virtual int ButtonCollectionCount() const = 0;
  virtual THeaderButton* ButtonItem(int Index) const = 0;
  // Whether the drop-down paints its own border around the pop-up.
  bool PopupHasBorder() const;
  double Scale() const;

  TKitCustomDropDown* FDropDown = nullptr;
  std::unique_ptr<TPopupBarAppearance> FAppearance;
  TDbgList<TKitButton*> FButtons;
  TRect FCaptionRect;
  TStyleElements FStyleElements{seFont, seClient, seBorder};
  bool FFooter;

 private:
  int FClickDepth = 0;
  bool FRebuildPending = false;
  // Expires with the bar: a rebuild queued for later finds out.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

class TKitHeader : public TKitBar {
 public:
  explicit TKitHeader(TComponent* AOwner);
  void SetDropDown(TKitCustomDropDown* Value) override;
  TRect ButtonArea() const override;

 protected:
  int ButtonCollectionCount() const override;
  THeaderButton* ButtonItem(int Index) const override;
};

class TKitFooter : public TKitBar {
 public:
  TF_DECLARE_MESSAGES(TKitFooter)
  explicit TKitFooter(TComponent* AOwner);
  void SetDropDown(TKitCustomDropDown* Value) override;
  TRect ButtonArea() const override;
  // The footer's appearance and the drop-down both allow sizing.
  bool GripActive() const;

 protected:
  void Paint() override;
  int ButtonCollectionCount() const override;
  THeaderButton* ButtonItem(int Index) const override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CMMouseEnter(TMessage& Message);
  void CMMouseLeave(TMessage& Message);

 private:
  bool InGrip(int X, int Y) const;
  TCursor FSavedCursor = crDefault;
};
