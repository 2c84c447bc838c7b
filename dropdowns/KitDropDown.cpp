// The drop-down edit: its pop-up contract, keyboard, label and placeholder.

#include "dropdowns/KitDropDown.h"

#include "dropdowns/DropDownPublished.h"
#include "platform/rtl/ComponentStreaming.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <cmath>
#include <optional>
#include <utility>

#include "dropdowns/DropDownHelpers.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/PublishedValues.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WidgetLifetime.h"

// Runs the edit's own painting, then the drop-down's frame over it.
class TDropDownFramePainter : public QObject {
 public:
  explicit TDropDownFramePainter(TKitCustomDropDown* Edit) : FEdit(Edit) {}
  // The edit has a new window (and a new painter): this one paints nothing
  // more and goes once the events are over.
  void Retire() {
    FEdit = nullptr;
    deleteLater();
  }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (!FEdit || Event->type() != QEvent::Paint || FPainting) return false;
    auto* widget = static_cast<QWidget*>(Watched);
    // A painting handler may free the edit (this filter with it), or give
    // it a new window (this filter retired): the widget stays until the
    // painting is over.
    const TWidgetPainting painting(widget);
    const TComponentGuard alive(FEdit);
    FPainting = true;
    QCoreApplication::sendEvent(widget, Event);
    if (!alive) return true;
    FPainting = false;
    if (FEdit) FEdit->PaintFrameOver(widget);
    return true;
  }

 private:
  TKitCustomDropDown* FEdit;
  bool FPainting = false;
};

namespace {

// How long after a deactivation of the pop-up the button does not open it.
constexpr UInt64 kReopenDelayMs = 250;

// The height of a font's text as the screen measures it (TEXTMETRIC's
// tmHeight); the screen's default font without one.
int ScreenTextHeight(HFONT Font) {
  QImage scratch(4, 4, QImage::Format_ARGB32_Premultiplied);
  HDC dc = CreateImageDC(&scratch);
  HGDIOBJ old = SelectObject(dc, Font ? HGDIOBJ(Font) : GetStockObject(SYSTEM_FONT));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  return int(tm.tmHeight);
}

}  // namespace

TKitCustomDropDown::TKitCustomDropDown(TComponent* AOwner)
    : TCustomMaskEdit(AOwner),
      FLabelFont(std::make_unique<TFont>()),
      FHeader(std::make_unique<THeaderAppearance>(this)),
      FFooter(std::make_unique<TFooterAppearance>(this)),
      FButtonAppearance(std::make_unique<TKitButtonAppearance>()) {
  TCustomMaskEdit::SetBounds(Left(), Top(), 200, 21);
  TControlStyle style = ControlStyle();
  SetControlStyle(style.Exclude(csSetCaption));
  FLabelFont->Assign(Font());
  FLabelFont->OnChange = [this](TObject*) {
    // Choosing a label font at design time gives up the parent's font.
    if (ComponentState().Contains(csDesigning) && !FCopyingFontToLabel) SetParentFont(false);
    PositionLabel();
  };
  // A change of a bar's settings or buttons refreshes the open pop-up.
  auto refresh = [this](bool Footer) {
    if (!FPopup || !FDroppedDown) return;
    FPopup->InitializeAndUpdate();
    if (TKitBar* bar = Footer ? static_cast<TKitBar*>(FPopup->Footer()) : FPopup->Header()) bar->Invalidate();
  };
  FHeader->OnChange = FHeader->OnButtonsChanged = [refresh](TObject*) { refresh(false); };
  FFooter->OnChange = FFooter->OnButtonsChanged = [refresh](TObject*) { refresh(true); };
  // Dropped on a form in the designer: the current selection look.
  const TComponentState ownerState = AOwner ? AOwner->ComponentState() : TComponentState();
  if (ComponentState().Contains(csDesigning) && !ownerState.Contains(csReading) && !ownerState.Contains(csLoading))
    ApplySelectionColorStyle(scWindows7);
  BuildPopup();
  BuildEditButton();
}

TKitCustomDropDown::~TKitCustomDropDown() {
  // The content control outlives the edit: its keys are its own again.
  UnwireContentKeys();
  if (FControl) FControl->RemoveFreeNotification(this);
  if (FLabel) FLabel->RemoveFreeNotification(this);
  if (FImages) FImages->RemoveFreeNotification(this);
  // The pop-up and the button go with the component tree; the pop-up
  // must no longer call back into this edit while it goes.
  if (FPopup) {
    FPopup->SetKitDropDown(nullptr);
    FPopup->OnDestroy = nullptr;
    FPopup->OnSizing = nullptr;
    FPopup->OnSize = nullptr;
    FPopup->OnHide = nullptr;
  }
}

TF_MESSAGE_MAP(TKitCustomDropDown, TCustomMaskEdit) {
  return {
      TF_MESSAGE(WM_KEYDOWN, WMKeyDown),
      TF_MESSAGE(WM_CHAR, WMChar),
      TF_MESSAGE(WM_SETTEXT, WMSetText),
      TF_MESSAGE(WM_LBUTTONDOWN, WMLButtonDown),
      TF_MESSAGE(WM_SIZE, WMSize),
      TF_MESSAGE(CM_ENABLEDCHANGED, CMEnabledChanged),
      TF_MESSAGE(CM_VISIBLECHANGED, CMVisibleChanged),
      TF_MESSAGE(CM_FONTCHANGED, CMFontChanged),
      TF_MESSAGE(CM_PARENTFONTCHANGED, CMParentFontChanged),
      TF_MESSAGE(CM_MOUSEENTER, CMMouseEnter),
      TF_MESSAGE(CM_MOUSELEAVE, CMMouseLeave),
      TF_MESSAGE(CM_EXIT, CMExit),
      TF_MESSAGE(WM_SETFOCUS, WMSetFocus),
      TF_MESSAGE(CM_WANTSPECIALKEY, CMWantSpecialKey),
      TF_MESSAGE(EM_SETREADONLY, EMSetReadOnly),
      TF_MESSAGE(WM_LBUTTONUP, WMLButtonUp),
      TF_MESSAGE(WM_CUT, WMCut),
      TF_MESSAGE(WM_COPY, WMCopy),
      TF_MESSAGE(WM_PASTE, WMPaste),
      TF_MESSAGE(CN_COMMAND, CNCommand),
  };
}

// --- building ---------------------------------------------------------------

void TKitCustomDropDown::BuildPopup() {
  if (FPopup || ComponentState().Contains(csDesigning)) return;
  FPopup = new TDropDownForm(this);
  FPopup->SetKitDropDown(this);
  FPopup->SetVisible(false);
  FPopup->SetWidth(std::max(FDropDownWidth, 80));
  FPopup->SetHeight(std::max(FDropDownHeight, 50));
  FPopup->OnHide = [this](TObject* Sender) { PopupClosed(Sender); };
  FPopup->OnKeyPress = [this](TObject* Sender, QChar& Key) { PopupKeyPress(Sender, Key); };
  FPopup->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) { PopupKeyDown(Sender, Key, Shift); };
  FPopup->OnKeyUp = [this](TObject* Sender, Word& Key, TShiftState Shift) { PopupKeyUp(Sender, Key, Shift); };
  FPopup->OnMouseWheelDown = [this](TObject* Sender, TShiftState Shift, TPoint Pos, bool& Handled) {
    PopupMouseWheelDown(Sender, Shift, Pos, Handled);
  };
  FPopup->OnMouseWheelUp = [this](TObject* Sender, TShiftState Shift, TPoint Pos, bool& Handled) {
    PopupMouseWheelUp(Sender, Shift, Pos, Handled);
  };
  FPopup->OnDestroy = [this](TObject* Sender) { PopupDestroyed(Sender); };
  FPopup->OnSizing = [this](TObject* Sender) { PopupResized(Sender); };
  FPopup->OnSize = [this](TObject* Sender) { PopupResized(Sender); };
}

void TKitCustomDropDown::BuildEditButton() {
  if (FButton) return;
  FButton = new TDropDownEditButton(this);
  FButton->SetParent(this);
  LayoutEditButton();
}

void TKitCustomDropDown::LayoutEditButton() {
  FButton->SetButtonWidth(dropdowns::RoundEven(FDropDownButtonWidth * FScale));
  FButton->SetHeight(17);
  FButton->SetVisible(true);
  FButton->SetFocusControl(this);
  SetButtonBounds();
}

void TKitCustomDropDown::CreateWnd() {
  // A program's window procedure told WM_CREATE may free the drop-down (or
  // its parent or form).
  const TComponentGuard alive(this);
  TCustomMaskEdit::CreateWnd();
  if (!alive) return;
  // In the designer the edit shows the style of the form's styler.
  if (ComponentState().Contains(csDesigning)) SetComponentStyle(GetFormStylerStyle(this, tsCustom));
  SetEditRect();
  SetButtonBounds();
  PositionLabel();
  SetEmptyText(FEmptyText);
  ApplyColors();
  if (QLineEdit* edit = LineEdit()) {
    // A window made again inside the old one's painting (a handler there
    // called RecreateWnd): the old painter is still inside its filter.
    if (FFramePainter) static_cast<TDropDownFramePainter*>(FFramePainter.release())->Retire();
    FFramePainter = std::make_unique<TDropDownFramePainter>(this);
    edit->installEventFilter(FFramePainter.get());
  }
}

namespace {

// The colour the parent paints its background with (forms and panels keep
// one; other parents show the button face).
TColor ParentBrushColor(TWinControl* Parent) {
  if (auto* form = dynamic_cast<TCustomForm*>(Parent)) return form->Color();
  if (auto* panel = dynamic_cast<TCustomPanel*>(Parent)) return panel->Color();
  return clBtnFace;
}

QColor FrameQColor(TColor Color) {
  const TColor c = ColorToRGB(Color);
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

}  // namespace

void TKitCustomDropDown::PaintFrameOver(QWidget* Widget) {
  // The focus text and the placeholder, drawn on a canvas over the edit.
  QImage overlay(Widget->size(), QImage::Format_ARGB32_Premultiplied);
  overlay.fill(Qt::transparent);
  HDC dc = CreateImageDC(&overlay, Screen ? Screen->PixelsPerInch() : 96);
  {
    TCanvas canvas;
    canvas.SetHandle(dc);
    // A painting handler may free the edit (or its form): the painting ends.
    const TComponentGuard alive(this);
    PaintFocusText(&canvas);
    if (!alive) {
      canvas.SetHandle(nullptr);
      DeleteDC(dc);
      return;
    }
    PaintEmptyText(&canvas);
    canvas.SetHandle(nullptr);
  }
  DeleteDC(dc);
  QPainter painter(Widget);
  painter.drawImage(0, 0, overlay);
  painter.setBrush(Qt::NoBrush);
  const bool focused = Focused();
  const bool hot = FMouseInControl || focused;
  // The button is told whether the edit is hot or active.
  if (FButton) FButton->SpeedButton()->SetFocused(ComponentState().Contains(csDesigning) ? Enabled() : hot);
  // Disabled with DisabledBorder: the grey frame. Disabled without it the
  // edit keeps the frame it has when enabled (its BorderColor, the flat look).
  const bool greyFrame = !Enabled() && FDisabledBorder;
  if (!greyFrame && !FFlat && FBorderColor == clNone && FFocusBorderColor == clNone) return;
  const QRect outer(0, 0, Widget->width() - 1, Widget->height() - 1);
  auto frame = [&](const QRect& R, TColor Color) {
    painter.setPen(FrameQColor(Color));
    painter.drawRect(R);
  };
  if (greyFrame) {
    frame(outer, 0xC0C0C0);
    return;
  }
  if (FBorderColor == clNone || (focused && FFocusBorderColor != clNone)) {
    if (FFocusBorderColor == clNone) {
      // The flat look: a sunken edge while the mouse is over the edit or it
      // is active, else the parent's colour; a second frame inside in the
      // button face (hot) or the parent's colour.
      const TColor parent = ParentBrushColor(Parent());
      if (hot) {
        const int r = Widget->width() - 1, b = Widget->height() - 1;
        painter.setPen(FrameQColor(clBtnShadow));
        painter.drawLine(0, 0, r - 1, 0);
        painter.drawLine(0, 0, 0, b - 1);
        painter.setPen(FrameQColor(clBtnHighlight));
        painter.drawLine(r, 0, r, b);
        painter.drawLine(0, b, r, b);
      } else {
        frame(outer, parent);
      }
      frame(outer.adjusted(1, 1, -1, -1), hot ? TColor(clBtnFace) : parent);
    } else if (focused) {
      frame(outer, FFocusBorderColor);
    }
    return;
  }
  frame(outer, FBorderColor);
}

// --- opening and closing -----------------------------------------------------

void TKitCustomDropDown::PreparePopup() {
  if (OnBeforeDropDown) OnBeforeDropDown(this);
}

void TKitCustomDropDown::PopupShown() {
  if (OnAfterDropDown) OnAfterDropDown(this);
}

void TKitCustomDropDown::DockContent() {
  if (!FPopup || !FControl) return;
  FControl->SetParent(FPopup);
  FControl->SetTop(FHeader->Visible() ? FHeader->Height() + 2 : FDropDownBorderWidth);
  FControl->SetAlign(alClient);
  FControl->SetVisible(true);
}

void TKitCustomDropDown::MeasurePopup() {
  int width;
  if (FDropDownWidth > 0) width = dropdowns::RoundEven(FDropDownWidth * FScale);
  else if (FControl && FControl->Visible()) width = dropdowns::RoundEven(FControlWidth * FScale);
  else
    width = Width();
  int height;
  if (FDropDownHeight > 0) {
    height = dropdowns::RoundEven(FDropDownHeight * FScale);
  } else {
    height = 2 * FDropDownBorderWidth;
    if (FHeader->Visible()) height += dropdowns::RoundEven(FHeader->Height() * FScale);
    if (FFooter->Visible()) height += dropdowns::RoundEven(FFooter->Height() * FScale);
    if (FControl && FControl->Visible()) height += dropdowns::RoundEven(FControlHeight * FScale);
  }
  FPopup->SetBounds(FPopup->Left(), FPopup->Top(), width, height);
}

void TKitCustomDropDown::OpenPopup() {
  if (ComponentState().Contains(csDesigning) || !FPopup || FPopup->DroppedDown() || !Enabled() || ReadOnly() ||
      FPopup->IsDeactivating() || FOpening)
    return;
  FOpening = true;
  // Every event of the opening runs a program's handler, which may free the
  // edit (or its form): nothing of it is touched after that.
  const TComponentGuard alive(this);
  struct TClear {
    const TComponentGuard& Alive;
    bool& Flag;
    ~TClear() {
      if (Alive) Flag = false;
    }
  } clear{alive, FOpening};
  FScale = dropdowns::GetDropDownDpiScale(this);
  PreparePopup();
  if (!alive || !FPopup) return;
  FPopup->SetShadow(FDropDownShadow);
  if (FControl) {
    FControl->SetParent(FPopup);
    DockContent();
  }
  FPopup->InitializeAndUpdate();
  FPopup->SetLeft(Left());
  FPopup->SetTop(Top());
  MeasurePopup();
  DockContent();
  WireContentKeys();
  const TPoint origin = Parent() ? Parent()->ClientToScreen(TPoint(Left(), Top())) : ClientToScreen(TPoint(0, 0));
  int w = std::max(FPopup->Width(), 80);
  int h = std::max(FPopup->Height(), 50);
  if (FRememberedHeight >= 0) h = std::max(dropdowns::RoundEven(FRememberedHeight * FScale), 50);
  const TMonitor monitor = Screen->MonitorFromPoint(origin);
  const int off = HasBorder() ? 0 : 2;
  TPoint pos(origin.X - off, origin.Y + Height() + off - 1);
  const bool below = FDropPosition == dpDown || (FDropPosition == dpAuto && h + origin.Y < monitor.BoundsRect().Bottom);
  if (!below) pos.Y = origin.Y + off - h;

  FOldText = Text();
  bool accept = true;
  if (OnDropDown) OnDropDown(this, accept);
  if (!alive || !accept || !FPopup) return;

  const TRect work = monitor.WorkareaRect();
  if (FRememberedWidth >= 0) w = std::max(dropdowns::RoundEven(FRememberedWidth * FScale), 80);
  if (work.Left >= 0 && pos.X + w > work.Right && pos.X < work.Right) pos.X = work.Right - w;
  if (OnGetDropDownPos) OnGetDropDownPos(this, pos);
  if (!alive || !FPopup) return;
  // Whatever the placement and the handler chose, the pop-up stays on the
  // work area's height: its bottom edge inside, then its top.
  if (pos.Y + h > work.Bottom) pos.Y = work.Bottom - h;
  if (pos.Y < work.Top) pos.Y = work.Top;
  AdjustPopupHeight(h);
  // The least size holds while the person sizes the pop-up by its grip too
  // (a member whose rows make it lower opens, and may be sized, that low).
  FPopup->Constraints()->SetMinWidth(80);
  FPopup->Constraints()->SetMinHeight(std::min(h, 50));
  if (!alive || !FPopup) return;
  FDroppedDown = true;
  FPopup->Popup(TRect(pos.X, pos.Y, pos.X + w, pos.Y + h));
  if (!alive) return;
  if (!FPopup || !FPopup->DroppedDown()) {
    FDroppedDown = false;
    return;
  }
  if (auto* content = dynamic_cast<TWinControl*>(FControl))
    if (content->CanFocus()) content->SetFocus();
  if (!alive) return;
  if (FButton) FButton->SpeedButton()->Invalidate();
  PopupShown();
}

void TKitCustomDropDown::ClosePopup(bool Cancel) {
  if (ComponentState().Contains(csDesigning) || !FPopup || !FPopup->DroppedDown()) return;
  // OnBeforeDropUp, the hiding (the value written, the focus back),
  // the text restored and OnDropUp run the program's handlers, which may
  // free the edit (or its form).
  const TComponentGuard alive(this);
  if (OnBeforeDropUp) OnBeforeDropUp(this);
  if (!alive || !FPopup || !FPopup->DroppedDown()) return;
  FRememberedWidth = dropdowns::RoundEven(FPopup->Width() / FScale);
  FRememberedHeight = dropdowns::RoundEven(FPopup->Height() / FScale);
  FPopup->SetVisible(false);
  if (!alive) return;
  // A hint shown over the pop-up goes with it.
  if (Application) Application->CancelHint();
  if (Cancel) {
    RestoreOpeningValue();
    SetText(FOldText);
    if (!alive) return;
    SetModified(false);
  }
  if (OnDropUp) OnDropUp(this, Cancel);
  if (!alive) return;
  if (FButton) FButton->SpeedButton()->Invalidate();
}

void TKitCustomDropDown::PopupClosed(TObject* Sender) {
  FDroppedDown = false;
  if (TabStop() && CanFocus() && !Focused() && !ComponentState().Contains(csDestroying)) SetFocus();
}

void TKitCustomDropDown::WireContentKeys() {
  auto* content = dynamic_cast<TWinControl*>(FControl);
  if (!content) return;
  // The program's own handlers are kept, and given back with the control.
  if (FWiredContent != content) {
    UnwireContentKeys();
    FWiredContent = content;
    FContentKeys = TContentKeys{content->OnKeyDown, content->OnKeyUp, content->OnKeyPress};
  }
  content->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) { ContentKeyDown(Sender, Key, Shift); };
  content->OnKeyUp = [this](TObject* Sender, Word& Key, TShiftState Shift) { ContentKeyUp(Sender, Key, Shift); };
  content->OnKeyPress = [this](TObject* Sender, QChar& Key) { ContentKeyPress(Sender, Key); };
}

void TKitCustomDropDown::UnwireContentKeys() {
  TWinControl* content = FWiredContent;
  FWiredContent = nullptr;
  if (!content) return;
  content->OnKeyDown = std::move(FContentKeys.KeyDown);
  content->OnKeyUp = std::move(FContentKeys.KeyUp);
  content->OnKeyPress = std::move(FContentKeys.KeyPress);
  FContentKeys = TContentKeys{};
}

void TKitCustomDropDown::HideDropDown(bool CancelChanges) {
  // The closing runs the program's handlers, which may free the edit.
  const TComponentGuard alive(this);
  ClosePopup(CancelChanges);
  if (alive && FPopup) FPopup->SetIsDeactivating(false);
}

void TKitCustomDropDown::Toggle() {
  if (FPopup && FPopup->DroppedDown())
    ClosePopup(false);
  else
    OpenPopup();
}

void TKitCustomDropDown::DropDownButtonClick(TObject* Sender) {
  if (ComponentState().Contains(csDesigning) || !FPopup || FPopup->DroppedDown()) return;
  // The monotonic 64-bit clock: the difference is never negative and never
  // wraps, so a deactivation long ago never blocks the button.
  if (FPopup->HasDeactivated() && GetTickCount64() - FPopup->DeActivate() <= kReopenDelayMs) return;
  OpenPopup();
}

void TKitCustomDropDown::SetImages(TCustomImageList* Value) {
  // The list may be referred to through another property too (a grid
  // drop-down's GridImages): the link stays (dropdowns::ReferTo).
  dropdowns::ReferTo(this, FImages, Value);
  Invalidate();
}

void TKitCustomDropDown::ResetPopupSize() {
  FRememberedWidth = -1;
  FRememberedHeight = -1;
}

TSize TKitCustomDropDown::DropDownSize() const {
  if (FPopup && PopupSizeable()) return TSize{FPopup->Width(), FPopup->Height()};
  if (FDropDownWidth != 0 && FDropDownHeight != 0) return TSize{FDropDownWidth, FDropDownHeight};
  if (FControl) return TSize{FControl->Width(), FControl->Height()};
  return TSize{0, 0};
}

void TKitCustomDropDown::SetControl(TControl* Value) {
  if (Value == FControl || Value == this) return;
  if (FControl) {
    // The link stays until either side goes (dropdowns::ReferTo). The
    // control handed back gets its own key handlers back.
    if (FWiredContent == FControl) UnwireContentKeys();
    FControl->SetAlign(alNone);
    FControl->SetVisible(false);
  }
  FControl = Value;
  if (!Value) return;
  FControl->FreeNotification(this);
  UpdateControlSize();
  if (!ComponentState().Contains(csDesigning)) FControl->SetVisible(false);
}

void TKitCustomDropDown::UpdateControlSize() {
  if (!FControl) return;
  const double scale = FScale > 0 ? FScale : 1.0;
  FControlWidth = dropdowns::RoundEven(FControl->Width() / scale);
  FControlHeight = dropdowns::RoundEven(FControl->Height() / scale);
  if (FDropDownWidth == 0 && FControlWidth < Width())
    FControlWidth = dropdowns::RoundEven((Width() - GetSystemMetrics(SM_CXVSCROLL)) / scale);
}

// --- forwarding of the pop-up's and the content's input -----------------------

void TKitCustomDropDown::PopupMouseWheelDown(TObject*, TShiftState, TPoint, bool&) { MouseWheelDown(); }
void TKitCustomDropDown::PopupMouseWheelUp(TObject*, TShiftState, TPoint, bool&) { MouseWheelUp(); }

void TKitCustomDropDown::PopupKeyPress(TObject*, QChar& Key) {
  if (HandleAllocated()) SendMessage(Handle(), WM_CHAR, WPARAM(Key.unicode()), 0);
}
void TKitCustomDropDown::PopupKeyDown(TObject*, Word& Key, TShiftState) {
  if (HandleAllocated()) SendMessage(Handle(), WM_KEYDOWN, WPARAM(Key), 0);
}
void TKitCustomDropDown::PopupKeyUp(TObject*, Word& Key, TShiftState) {
  if (HandleAllocated()) SendMessage(Handle(), WM_KEYUP, WPARAM(Key), 0);
}
void TKitCustomDropDown::ContentKeyDown(TObject*, Word& Key, TShiftState) {
  if (HandleAllocated()) SendMessage(Handle(), WM_KEYDOWN, WPARAM(Key), 0);
}
void TKitCustomDropDown::ContentKeyUp(TObject*, Word& Key, TShiftState) {
  if (HandleAllocated()) SendMessage(Handle(), WM_KEYUP, WPARAM(Key), 0);
}
void TKitCustomDropDown::ContentKeyPress(TObject*, QChar& Key) {
  if (HandleAllocated()) SendMessage(Handle(), WM_CHAR, WPARAM(Key.unicode()), 0);
}

// --- keyboard ---------------------------------------------------------------

// Enter with ReturnIsTab: a Tab is posted as the key path delivers keys
// (CN_KEYDOWN), so the form moves the focus on as for a typed Tab.
void TKitCustomDropDown::WMKeyDown(TMessage& Message) {
  if (ComponentState().Contains(csDesigning)) return;
  const WORD key = WORD(Message.WParam);
  // Alt+Up and Alt+Down forwarded from the pop-up or its content come as
  // WM_KEYDOWN while Alt is held: toggle once and take the key. (Typed into
  // the edit they come as system keys and toggle in KeyDown.)
  if ((key == VK_UP || key == VK_DOWN) && GetKeyState(VK_MENU) < 0) {
    Toggle();
    return;
  }
  if (!FEditorEnabled && Enabled()) {
    // Closing and opening run the program's handlers, which may free the edit.
    const TComponentGuard alive(this);
    if (!ReadOnly()) {
      if (key == VK_RETURN) {
        if (FReturnIsTab) {
          if (HandleAllocated() && Visible()) PostMessage(Handle(), CN_KEYDOWN, VK_TAB, 0);
        } else {
          ClosePopup(false);
        }
      } else if (key == VK_ESCAPE) {
        ClosePopup(true);
      } else if (key == VK_F4) {
        Toggle();
      }
    }
    if (alive && (key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || (key >= VK_PRIOR && key <= VK_DOWN)))
      Inherited<TCustomMaskEdit>(Message);
    return;
  }
  // A handler hid or disabled the edit while its pop-up is open: the keys
  // typed in the pop-up still come here, but they edit nothing (a hidden
  // edit would take them into its value) and mark nothing modified; Enter
  // and F4 close the pop-up, Escape cancels it.
  if (!Enabled() || !Visible()) {
    if (key == VK_RETURN || key == VK_F4)
      ClosePopup(false);
    else if (key == VK_ESCAPE)
      ClosePopup(true);
    return;
  }
  if (key == 'A' && GetKeyState(VK_CONTROL) < 0) {
    SelectAll();
    return;
  }
  // Ctrl+Tab and Ctrl+Enter are the form's and the host's: the edit
  // neither closes its pop-up nor moves the focus for them.
  if ((key == VK_TAB || key == VK_RETURN) && GetKeyState(VK_CONTROL) < 0) {
    Inherited<TCustomMaskEdit>(Message);
    return;
  }
  FSwallowEscapeChar = false;
  if (key == VK_ESCAPE && FSwallowEscape) {
    // Its character goes no further either.
    FSwallowEscape = false;
    FSwallowEscapeChar = true;
    return;
  }
  // The key's events (OnKeyDown, OnChange of a deleted character) run the
  // program's handlers, which may free the edit.
  const TComponentGuard alive(this);
  if (InputKeyDown(key) || !alive) return;
  Inherited<TCustomMaskEdit>(Message);
  if (!alive) return;
  // A key OnKeyDown took (zeroed) does nothing more.
  if (WORD(Message.WParam) != key) return;
  InputAfterKeyDown(key);
  if (!alive) return;
  if (key == VK_RETURN) {
    if (FReturnIsTab && HandleAllocated() && Visible()) PostMessage(Handle(), CN_KEYDOWN, VK_TAB, 0);
    ClosePopup(false);
  } else if (key == VK_ESCAPE) {
    ClosePopup(true);
  } else if (key == VK_F4) {
    Toggle();
  }
}

void TKitCustomDropDown::KeyDown(Word& Key, TShiftState Shift) {
  const TComponentGuard alive(this);
  TCustomMaskEdit::KeyDown(Key, Shift);
  if (!alive) return;
  if (Shift.Contains(ssAlt) && (Key == VK_UP || Key == VK_DOWN)) {
    Toggle();
    Key = 0;
  }
}

void TKitCustomDropDown::KeyPress(QChar& Key) {
  TCustomMaskEdit::KeyPress(Key);
  if (Key == QChar(13)) Key = QChar(0);
}

void TKitCustomDropDown::WMSetText(TMessage& Message) {
  ++FProgramText;
  // The new text runs OnChange, whose handler may free the edit.
  const TComponentGuard alive(this);
  struct TDone {
    const TComponentGuard& Alive;
    int& Depth;
    ~TDone() {
      if (Alive) --Depth;
    }
  } done{alive, FProgramText};
  Inherited<TCustomMaskEdit>(Message);
}

void TKitCustomDropDown::WMChar(TMessage& Message) {
  if (!FEditorEnabled) return;
  if (Message.WParam == 13 && GetKeyState(VK_CONTROL) < 0) return;
  // Ctrl+A's character: its key selected the value alone, without the
  // Prefix and Suffix; the edit's own select-all must not widen that.
  if (Message.WParam == 1) return;
  TCustomForm* form = GetParentForm(this);
  const bool preview = form && form->KeyPreview();
  // Without DefaultHandling Enter and Escape go on to the parent (a host
  // such as a grid acts on them), as key presses of its own.
  const bool toParent = !FDefaultHandling && Parent() && Parent()->HandleAllocated();
  if (Message.WParam == 13) {
    QChar key(13);
    const TComponentGuard alive(this);
    if (OnKeyPress) OnKeyPress(this, key);
    if (!alive) return;
    if (toParent) {
      PostMessage(Parent()->Handle(), WM_KEYDOWN, VK_RETURN, 0);
      if (!preview) PostMessage(Parent()->Handle(), WM_KEYUP, VK_RETURN, 0);
    }
    return;
  }
  if (Message.WParam == 27) {
    if (FSwallowEscapeChar) {
      FSwallowEscapeChar = false;
      return;
    }
    // Without DefaultHandling the parent gets Escape as a key of its own
    // (unless the form previews keys); the character goes on here too.
    if (toParent && !preview) {
      PostMessage(Parent()->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
      PostMessage(Parent()->Handle(), WM_KEYUP, VK_ESCAPE, 0);
    }
    Inherited<TCustomMaskEdit>(Message);
    return;
  }
  // A hidden or disabled edit types nothing (see WMKeyDown).
  if (!Enabled() || !Visible()) return;
  InputChar(Message);
}

void TKitCustomDropDown::CMWantSpecialKey(TMessage& Message) {
  TCustomForm* form = GetParentForm(this);
  if (form && Message.WParam == VK_ESCAPE && FCanUndo && !form->KeyPreview() && !FDroppedDown) {
    // Escape selects the value and forgets the modification; the key goes
    // no further than that (with DefaultHandling the parent gets it as a
    // key of its own).
    SelectAll();
    SetModified(false);
    FSwallowEscape = true;
    if (FDefaultHandling && Parent() && Parent()->HandleAllocated()) {
      PostMessage(Parent()->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
      PostMessage(Parent()->Handle(), WM_KEYUP, VK_ESCAPE, 0);
    }
    Message.Result = 1;
    return;
  }
  // Return while the parent window has the focus goes to it as a key of
  // its own (with DefaultHandling, when the form does not preview keys).
  if (form && Message.WParam == VK_RETURN && FDefaultHandling && !form->KeyPreview() && Parent() &&
      Parent()->HandleAllocated() && GetFocus() == Parent()->Handle()) {
    PostMessage(Parent()->Handle(), WM_KEYDOWN, VK_RETURN, 0);
    PostMessage(Parent()->Handle(), WM_KEYUP, VK_RETURN, 0);
  }
  Inherited<TCustomMaskEdit>(Message);
  // While the pop-up is open Escape is the edit's (it cancels the pop-up).
  if (Message.WParam == VK_ESCAPE && FDroppedDown) Message.Result = 1;
}

// --- mouse ------------------------------------------------------------------

int TKitCustomDropDown::CharAt(LPARAM Pos) {
  if (!HandleAllocated()) return -1;
  return int(LOWORD(DWORD(SendMessage(Handle(), EM_CHARFROMPOS, 0, Pos))));
}

void TKitCustomDropDown::WMLButtonDown(TMessage& Message) {
  // A press on the current selection keeps it: the caret is placed where
  // the button is released (WMLButtonUp).
  FClickInSelection = false;
  if (FEditorEnabled && Focused() && SelLength() > 0) {
    const int at = CharAt(Message.LParam);
    if (at >= SelStart() && at < SelStart() + SelLength()) {
      FClickInSelection = true;
      Message.Result = 0;
      return;
    }
  }
  const TComponentGuard alive(this);
  Inherited<TCustomMaskEdit>(Message);
  if (alive && !FEditorEnabled) DropDownButtonClick(this);
}

bool TKitCustomDropDown::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  const TComponentGuard alive(this);
  const bool handled = TCustomMaskEdit::DoMouseWheel(Shift, WheelDelta, MousePos);
  if (!alive) return true;
  const TPoint p = ScreenToClient(MousePos);
  if (FDroppedDown || ClientRect().Contains(p)) {
    if (WheelDelta < 0)
      MouseWheelDown();
    else
      MouseWheelUp();
    // A member's step runs the program's handlers, which may free the
    // edit: the turn ends here (it goes on to no parent of a freed edit).
    if (!alive) return true;
  }
  return handled;
}

void TKitCustomDropDown::CMMouseEnter(TMessage& Message) {
  const TComponentGuard alive(this);
  Inherited<TCustomMaskEdit>(Message);
  if (!alive) return;
  FMouseInControl = true;
  if (FFlat) Invalidate();
}

void TKitCustomDropDown::CMMouseLeave(TMessage& Message) {
  const TComponentGuard alive(this);
  Inherited<TCustomMaskEdit>(Message);
  if (!alive) return;
  FMouseInControl = false;
  if (FFlat) Invalidate();
}

// --- text -------------------------------------------------------------------

QString TKitCustomDropDown::Version() const {
  const int v = GetVersionNr();
  return QStringLiteral("%1.%2.%3.%4").arg((v >> 24) & 0xFF).arg((v >> 16) & 0xFF).arg((v >> 8) & 0xFF).arg(v & 0xFF);
}

// --- settings ---------------------------------------------------------------

void TKitCustomDropDown::SetDropDownWidth(int Value) {
  FDropDownWidth = Value;
  FRememberedWidth = -1;
}

void TKitCustomDropDown::SetDropDownHeight(int Value) {
  if (Value < 0) return;
  FDropDownHeight = Value;
  FRememberedHeight = -1;
}

void TKitCustomDropDown::SetDropDownEnabled(bool Value) {
  FDropDownEnabled = Value;
  // A disabled edit keeps its button disabled (as enabling the edit and
  // loading do: the button follows both).
  if (FButton) FButton->SetEnabled(Value && Enabled());
}

void TKitCustomDropDown::SetDropDownButtonWidth(int Value) {
  if (!FButton || Value == FDropDownButtonWidth) return;
  FDropDownButtonWidth = Value;
  FButton->SetButtonWidth(dropdowns::RoundEven(Value * FScale));
  SetButtonBounds();
}

void TKitCustomDropDown::SetDropDownButtonHint(const QString& Value) {
  if (Value == FDropDownButtonHint) return;
  FDropDownButtonHint = Value;
  if (FButton) {
    FButton->SetHint(Value);
    FButton->SetShowHint(!Value.isEmpty());
  }
}

void TKitCustomDropDown::SetEditorEnabled(bool Value) {
  FEditorEnabled = Value;
  // The caret goes with the editor (a focused edit gains or loses it now).
  SetCaretShown(Value);
  TControlStyle style = ControlStyle();
  SetControlStyle(Value ? style.Include(csDoubleClicks) : style.Exclude(csDoubleClicks));
}

void TKitCustomDropDown::SetBorderColor(TColor Value) {
  FBorderColor = Value;
  Invalidate();
  if (FButton) FButton->SpeedButton()->Invalidate();
}

void TKitCustomDropDown::SetColor(TColor Value) {
  FColor = Value;
  ApplyColors();
}

void TKitCustomDropDown::ApplyColors() {
  QLineEdit* edit = LineEdit();
  if (!edit) return;
  QPalette palette = edit->palette();
  const TColor base = ColorToRGB(FColor);
  const TColor text = ColorToRGB(Font()->Color());
  palette.setColor(QPalette::Base, QColor(base & 0xFF, (base >> 8) & 0xFF, (base >> 16) & 0xFF));
  palette.setColor(QPalette::Text, QColor(text & 0xFF, (text >> 8) & 0xFF, (text >> 16) & 0xFF));
  edit->setPalette(palette);
}

void TKitCustomDropDown::SetDisabledBorder(bool Value) {
  if (FDisabledBorder == Value) return;
  FDisabledBorder = Value;
  Invalidate();
}

void TKitCustomDropDown::SetEmptyText(const QString& Value) {
  FEmptyText = Value;
  Invalidate();
}

void TKitCustomDropDown::SetEmptyTextStyle(TFontStyles Value) {
  FEmptyTextStyle = Value;
  Invalidate();
}

void TKitCustomDropDown::DoEnter() {
  const TComponentGuard alive(this);
  TCustomMaskEdit::DoEnter();
  if (!alive) return;
  Invalidate();
  SetEditRect();
  if (!ComponentState().Contains(csLoading) && FEditorEnabled) {
    if (AutoSelect())
      SelectAll();
    else if (FEditType == etFloat || FEditType == etMoney)
      SelectBeforeDecimal();
  }
}

// With the editor disabled the focused edit shows no caret.
void TKitCustomDropDown::WMSetFocus(TMessage& Message) {
  const TComponentGuard alive(this);
  Inherited<TCustomMaskEdit>(Message);
  if (alive) SetCaretShown(FEditorEnabled);
}

void TKitCustomDropDown::CMExit(TMessage& Message) {
  // Completing the number runs OnChange, leaving runs OnExit: either
  // handler may free the edit.
  const TComponentGuard alive(this);
  if (!ComponentState().Contains(csLoading)) {
    // Numbers are completed when the edit loses the focus.
    const QString value = Text();
    const bool keepEmpty = value.isEmpty() && AllowNumericNullValue();
    if (FPrecision > 0 && (FEditType == etFloat || FEditType == etMoney) && !keepEmpty) {
      const bool modified = Modified();
      SetFloatValue(FloatValue());
      if (!alive) return;
      SetModified(modified);
    } else if (FEditType == etNumeric && value.isEmpty() && !AllowNumericNullValue()) {
      SetText(QString::number(GetEmptyValue()));
    } else if ((FEditType == etFloat || FEditType == etMoney) && value.isEmpty() && !AllowNumericNullValue()) {
      SetFloatValue(0);
    }
  }
  if (!alive) return;
  Inherited<TCustomMaskEdit>(Message);
  if (alive) Invalidate();
}

void TKitCustomDropDown::PaintEmptyText(TCanvas* Canvas) {
  if (!Text().isEmpty() || FEmptyText.isEmpty() || (Focused() && !FEmptyTextFocused)) return;
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->Font()->Assign(Font());
  Canvas->Font()->SetStyle(FEmptyTextStyle);
  Canvas->Font()->SetColor(0x808080);
  // At (3, 2) of the client area, (6, 2) without Ctl3D.
  const TRect client = ClientArea();
  Canvas->TextOut(client.Left + (FCtl3D ? 3 : 6), client.Top + 2, FEmptyText);
}

void TKitCustomDropDown::PaintFocusText(TCanvas* Canvas) {
  if (FEditorEnabled || !Focused() || !FFocusDraw || ComponentState().Contains(csDesigning)) return;
  const TRect r(2, 2, Width() - dropdowns::RoundEven(FDropDownButtonWidth * FScale) - 1, Height() - 2);
  Canvas->Pen()->SetColor(0);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(clHighlight);
  Canvas->Rectangle(r);
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->Font()->Assign(Font());
  Canvas->Font()->SetColor(clHighlightText);
  TRect text(r.Left + 2, r.Top, r.Right - 3, r.Bottom);
  QString value = Text();
  Canvas->TextRect(text, value, TTextFormat{tfSingleLine, tfVerticalCenter, tfNoPrefix});
}

void TKitCustomDropDown::PaintFrame(TCanvas*) {}
void TKitCustomDropDown::PaintWindow(HDC DC) { TCustomMaskEdit::PaintWindow(DC); }
void TKitCustomDropDown::WMPaint(TMessage& Message) { Inherited<TCustomMaskEdit>(Message); }

void TKitCustomDropDown::PaintGradient(TCanvas* Canvas, TColor FromColor, TColor ToColor, bool Vertical,
                                       const TRect& Rect, int Steps) {
  dropdowns::PaintSteppedGradient(Canvas, FromColor, ToColor, !Vertical, Rect, Steps);
}

void TKitCustomDropDown::EMSetReadOnly(TMessage& Message) {
  Inherited<TCustomMaskEdit>(Message);
  if (FButton) FButton->SpeedButton()->Invalidate();
}

// --- geometry ---------------------------------------------------------------

void TKitCustomDropDown::SetEditRect() {
  if (!HandleAllocated()) return;
  FScale = dropdowns::GetDropDownDpiScale(this);
  const int buttonWidth = FButton ? FButton->Width() : dropdowns::RoundEven(FDropDownButtonWidth * FScale);
  RECT r{0, 0, 0, 0};
  const int inset = HasBorder() ? dropdowns::RoundEven(FScale) : dropdowns::RoundEven(FScale * 2);
  r.left = inset;
  r.top = inset;
  r.right = ClientWidth() - buttonWidth - 3;
  r.bottom = ClientHeight() + 1;
  // The members paint the picked item in the rectangle remembered here;
  // without Ctl3D only the text moves one pixel further right.
  FEditRect = TRect(r.left, r.top, r.right, r.bottom);
  if (!FCtl3D) r.left += dropdowns::RoundEven(FScale);
  SendMessage(Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

void TKitCustomDropDown::SetBorderStyle(TFormBorderStyle Value) {
  TCustomMaskEdit::SetBorderStyle(Value);
  SetButtonBounds();
}

void TKitCustomDropDown::SetCtl3D(bool Value) {
  if (FCtl3D == Value) return;
  FCtl3D = Value;
  SetButtonBounds();
}

int TKitCustomDropDown::MinimumHeight() {
  const int text = ScreenTextHeight(Font()->Handle());
  const int system = ScreenTextHeight(nullptr);
  return text + std::min(text, system) / 4;
}

void TKitCustomDropDown::SetButtonBounds() {
  // An edit lower than its font's text is raised (never lowered); the
  // resize lays the button out again. Not while loading: the height is read
  // before the font, which may be smaller than a new edit's, and Loaded
  // raises the edit once both are known.
  const int least = MinimumHeight();
  if (Height() < least && !ComponentState().Contains(csLoading)) {
    SetHeight(least);
    if (Height() >= least) return;
  }
  if (!FButton) return;
  const int m = HasBorder() ? 4 : 2;
  const int bw = FButton->ButtonWidth();
  // The edit's window includes its sunken frame (2 pixels), which the
  // button's client coordinates leave out: it sits inside the frame.
  // Without Ctl3D (or without a border) the button takes the edit's own
  // coordinates, 1 pixel down and 2 pixels short of the height.
  const int frame = HasBorder() && !FFlat ? 2 : 0;
  const int flatInset = FCtl3D ? 0 : 2;
  if (HasBorder() && FCtl3D)
    FButton->SetBounds(frame + Width() - bw - (FFlat ? 3 : m), frame + (FFlat ? 2 : 0), bw, Height() - (FFlat ? 3 : m));
  else
    FButton->SetBounds(Width() - bw - flatInset, 1, bw, Height() - 2);
  SetEditRect();
  Invalidate();
}

void TKitCustomDropDown::ChangeScale(int M, int D, bool isDpiChange) {
  // The new bounds run the program's OnResize, which may free the drop-down
  // (or its parent or form).
  const TComponentGuard alive(this);
  TCustomMaskEdit::ChangeScale(M, D, isDpiChange);
  if (!alive) return;
  FScale = dropdowns::GetDropDownDpiScale(this);
  if (FButton) {
    FButton->SetButtonWidth(dropdowns::RoundEven(FDropDownButtonWidth * FScale));
    SetButtonBounds();
  }
  // No label re-layout for the font: the label was scaled with its parent.
  auto onChange = std::exchange(FLabelFont->OnChange, nullptr);
  FLabelFont->SetHeight(MulDiv(FLabelFont->Height(), M, D));
  FLabelFont->OnChange = std::move(onChange);
}

void TKitCustomDropDown::WMSize(TMessage& Message) {
  // The new size runs the program's OnResize, which may free the drop-down
  // (or its parent or form).
  const TComponentGuard alive(this);
  Inherited<TCustomMaskEdit>(Message);
  if (alive) SetButtonBounds();
}

void TKitCustomDropDown::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The new bounds run the program's OnResize, which may free the drop-down
  // (or its parent or form).
  const TComponentGuard alive(this);
  TCustomMaskEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (!alive) return;
  if (FButton) SetButtonBounds();
  if (FLabel && FLabel->Parent()) PositionLabel();
}

void TKitCustomDropDown::SetParent(TWinControl* AParent) {
  // On a shown parent the window is made, and a program's window procedure
  // told WM_CREATE may free the drop-down (or its parent or form).
  const TComponentGuard alive(this);
  TCustomMaskEdit::SetParent(AParent);
  if (alive && FLabel) {
    FLabel->SetParent(AParent);
    PositionLabel();
  }
}

void TKitCustomDropDown::CMEnabledChanged(TMessage& Message) {
  Inherited<TCustomMaskEdit>(Message);
  if (FButton) FButton->SetEnabled(Enabled() && FDropDownEnabled);
  if (FLabel && !FLabelAlwaysEnabled) FLabel->SetEnabled(Enabled());
}

void TKitCustomDropDown::CMFontChanged(TMessage& Message) {
  Inherited<TCustomMaskEdit>(Message);
  // While designing or loading, the label font follows the edit's font
  // (forms rely on a label that takes the font given to its edit).
  const TComponentState state = ComponentState();
  if (state.Contains(csDesigning) || state.Contains(csLoading)) {
    FCopyingFontToLabel = true;
    FLabelFont->Assign(Font());
    FCopyingFontToLabel = false;
  }
  // A taller font raises the edit at once, as a resize or loading would
  // (so a form read back has the height the edit had when written).
  if (!state.Contains(csLoading)) SetButtonBounds();
}

void TKitCustomDropDown::CMParentFontChanged(TMessage& Message) {
  Inherited<TCustomMaskEdit>(Message);
  if (ParentFont()) PositionLabel();
}

void TKitCustomDropDown::DefineProperties(TFiler* Filer) {
  TCustomMaskEdit::DefineProperties(Filer);
  Filer->DefineProperty(
      QStringLiteral("SelectionColorStyle"),
      [this](TReader* Reader) {
        const int v = Reader->ReadInteger();
        // A style this version does not know leaves the colours as they are.
        if (v >= scCustom && v <= scWindows7) FSelectionColorStyle = TSelectionColorStyle(v);
      },
      [this](TWriter* Writer) { Writer->WriteInteger(int(FSelectionColorStyle)); }, true);
  Filer->DefineProperty(
      QStringLiteral("VDXStyle"),
      [this](TReader* Reader) {
        const int v = Reader->ReadInteger();
        if (v >= tsOffice2003Blue && v <= tsOffice2019Black) FComponentStyle = TVDXStyle(v);
      },
      [this](TWriter* Writer) { Writer->WriteInteger(int(FComponentStyle)); }, true);
}

void TKitCustomDropDown::SetUIStyle(TVDXStyle Value) {
  std::optional<TPublishedValues> streamed;
  if (ComponentState().Contains(csLoading)) streamed.emplace(this, QStringList{QStringLiteral("UIStyle")});
  SetComponentStyle(Value);
  if (streamed) streamed->Restore();
}

TF_PUBLISHED(TKitDropDown, TComponent) { return dropdowns::PublishedDropDown<TKitDropDown>(); }

void TKitCustomDropDown::Loaded() {
  TCustomMaskEdit::Loaded();
  FParentFontAtLoad = ParentFont();
  SetEditRect();
  SetButtonBounds();
  if (FButton) FButton->SetEnabled(Enabled() && FDropDownEnabled);
  if (FLabel && !FLabelAlwaysEnabled) FLabel->SetEnabled(Enabled());
  PositionLabel();
}

void TKitCustomDropDown::CMVisibleChanged(TMessage& Message) {
  Inherited<TCustomMaskEdit>(Message);
  if (FLabel && !FLabel->Caption().isEmpty()) FLabel->SetVisible(Visible());
}

// --- label ------------------------------------------------------------------

QString TKitCustomDropDown::LabelCaption() const { return FLabel ? FLabel->Caption() : QString(); }

void TKitCustomDropDown::SetLabelCaption(const QString& Value) {
  if (!FLabel) {
    FLabel = new TLabel(this);
    FLabel->FreeNotification(this);
    FLabel->SetFocusControl(this);
    FLabel->Font()->Assign(FLabelFont.get());
    FLabel->OnClick = [this](TObject* Sender) { LabelClick(Sender); };
    FLabel->OnDblClick = [this](TObject* Sender) { LabelDblClick(Sender); };
    if (Parent()) FLabel->SetParent(Parent());
  }
  FLabel->SetCaption(Value);
  PositionLabel();
}

void TKitCustomDropDown::SetLabelPosition(TLabelPosition Value) {
  FLabelPosition = Value;
  PositionLabel();
}

void TKitCustomDropDown::SetLabelMargin(int Value) {
  FLabelMargin = Value;
  PositionLabel();
}

void TKitCustomDropDown::SetLabelTransparent(bool Value) {
  FLabelTransparent = Value;
  PositionLabel();
}

void TKitCustomDropDown::LabelClick(TObject*) {
  if (OnLabelClick) OnLabelClick(this);
}

void TKitCustomDropDown::LabelDblClick(TObject*) {
  if (OnLabelDblClick) OnLabelDblClick(this);
}

void TKitCustomDropDown::PositionLabel() {
  if (!FLabel) return;
  FLabel->SetTransparent(FLabelTransparent);
  // An edit that showed its parent's font when it was loaded lends the
  // label that font; otherwise the label shows LabelFont.
  FLabel->Font()->Assign(FParentFontAtLoad && ParentFont() ? Font() : FLabelFont.get());
  const int w = FLabel->Parent() ? FLabel->Width() : 0;
  const TRect e = BoundsRect();
  const int m = FLabelMargin;
  const int lh = FLabel->Height();
  const int lw = FLabel->Width();
  const int centredTop = e.Top + (e.Height() - lh) / 2;
  const int centredLeft = e.Left + (e.Width() - lw) / 2;
  int top = e.Top;
  int left = e.Left;
  switch (FLabelPosition) {
    case lpLeftTop: top = e.Top; left = e.Left - w - m; break;
    case lpLeftCenter: top = centredTop; left = e.Left - w - m; break;
    case lpLeftBottom: top = e.Bottom - lh; left = e.Left - w - m; break;
    case lpTopLeft: top = e.Top - lh - m; left = e.Left; break;
    case lpBottomLeft: top = e.Bottom + m; left = e.Left; break;
    case lpLeftTopLeft: top = e.Top; left = e.Left - m; break;
    case lpLeftCenterLeft: top = centredTop; left = e.Left - m; break;
    case lpLeftBottomLeft: top = e.Bottom - lh; left = e.Left - m; break;
    case lpTopCenter: top = e.Top - lh - m; left = centredLeft; break;
    case lpBottomCenter: top = e.Bottom + m; left = centredLeft; break;
    case lpRightTop: top = e.Top; left = e.Right + m; break;
    case lpRightCenter: top = centredTop; left = e.Right + m; break;
    case lpRighBottom: top = e.Bottom - lh; left = e.Right + m; break;
    case lpTopRight: top = e.Top - lh - m; left = e.Right - lw; break;
    case lpBottomRight: top = e.Bottom + m; left = e.Right - lw; break;
  }
  FLabel->SetBounds(left, top, lw, lh);
  FLabel->SetVisible(Visible());
}

// --- components -------------------------------------------------------------

void TKitCustomDropDown::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomMaskEdit::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FControl) FControl = nullptr;
  if (AComponent == FWiredContent) {
    FWiredContent = nullptr;
    FContentKeys = TContentKeys{};
  }
  if (AComponent == FLabel) FLabel = nullptr;
  // A pop-up freed by the program while it was open leaves the edit closed.
  if (AComponent == FPopup) {
    FPopup = nullptr;
    FDroppedDown = false;
  }
  if (AComponent == FButton) FButton = nullptr;
  if (AComponent == FImages) {
    FImages = nullptr;
    Invalidate();
  }
}

void TKitCustomDropDown::SetStyleElements(TStyleElements Value) {
  if (FStyleElements == Value) return;
  FStyleElements = Value;
  if (FButton) FButton->SpeedButton()->Invalidate();
  if (FPopup) FPopup->InitializeAndUpdate();
}

TBitmap* TKitCustomDropDown::DropDownButtonGlyph() const { return FButton ? FButton->Glyph() : nullptr; }

void TKitCustomDropDown::SetDropDownButtonGlyph(TBitmap* Value) {
  if (FButton) FButton->SetGlyph(Value);
}

void TKitCustomDropDown::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TKitCustomDropDown*>(Source);
  if (!other) return;
  // The text is not copied: the value stays what it is, shown between the
  // Prefix and Suffix copied (the window text still carries the old ones).
  const QString value = Text();
  const QString oldPrefix = FPrefix;
  const QString oldSuffix = FSuffix;
  FFocusDraw = other->FFocusDraw;
  FForceShadow = other->FForceShadow;
  SetDropDownEnabled(other->FDropDownEnabled);
  FDropDownColor = other->FDropDownColor;
  FDropDownColorTo = other->FDropDownColorTo;
  FDropDownGradient = other->FDropDownGradient;
  FDropDownBorderColor = other->FDropDownBorderColor;
  FDropDownBorderWidth = other->FDropDownBorderWidth;
  FDropDownShadow = other->FDropDownShadow;
  SetDropDownWidth(other->FDropDownWidth);
  SetDropDownHeight(other->FDropDownHeight);
  FDropDownSizeable = other->FDropDownSizeable;
  FReturnIsTab = other->FReturnIsTab;
  FDefaultHandling = other->FDefaultHandling;
  FCanUndo = other->FCanUndo;
  FHeader->Assign(other->FHeader.get());
  FButtonAppearance->Assign(other->FButtonAppearance.get());
  SetImages(other->FImages);
  FFooter->Assign(other->FFooter.get());
  FDropPosition = other->FDropPosition;
  FFlat = other->FFlat;
  SetDropDownButtonWidth(other->FDropDownButtonWidth);
  SetDropDownButtonHint(other->FDropDownButtonHint);
  SetEditorEnabled(other->FEditorEnabled);
  FEditType = other->FEditType;
  FLengthLimit = other->FLengthLimit;
  FPrecision = other->FPrecision;
  FPrefix = other->FPrefix;
  FSuffix = other->FSuffix;
  FExcelStyleDecimalSeparator = other->FExcelStyleDecimalSeparator;
  FValidChars = other->FValidChars;
  FSigned = other->FSigned;
  FAutoThousandSeparator = other->FAutoThousandSeparator;
  if (FButton && other->FButton) {
    FButton->SetGlyph(other->FButton->Glyph());
    FButton->SetButtonCaption(other->FButton->ButtonCaption());
    FButton->SpeedButton()->SetEtched(other->FButton->SpeedButton()->Etched());
  }
  FSelectionColorStyle = other->FSelectionColorStyle;
  FSelectionColor = other->FSelectionColor;
  FSelectionColorTo = other->FSelectionColorTo;
  if (FPrefix != oldPrefix || FSuffix != oldSuffix) TControl::SetText(FPrefix + value + FSuffix);
}
