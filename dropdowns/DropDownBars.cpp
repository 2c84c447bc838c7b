// The header and footer bars of the drop-down pop-up and their buttons.

#include "dropdowns/DropDownBars.h"

#include "platform/vcl/Menus.h"

#include "dropdowns/DropDownHelpers.h"
#include "dropdowns/KitDropDown.h"
#include "foundation/KitMiniHTMLEngine.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/Threads.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Themes.h"

// --- TKitButtonAppearance -------------------------------------------------------

TKitButtonAppearance::TKitButtonAppearance() : FFont(std::make_unique<TFont>()) {
  // The negative height follows the font model where a negative value gives the character height
  // in pixels, without internal leading.
  FFont->SetName(QStringLiteral("MS Sans Serif"));
  FFont->SetHeight(-11);
}
TKitButtonAppearance::~TKitButtonAppearance() = default;

// Equal values return early, so Changed, and whatever listens to it, runs only on a real change.
void TKitButtonAppearance::SetGradient(TGradientDirection Value) {
  if (FGradient == Value) return;
  FGradient = Value;
  Changed();
}

// Lists the streamed properties in order, pairing each getter with its setter and, where given, a
// default value; Font and the checked colours have no default here.
TF_PUBLISHED(TKitButtonAppearance, TPersistent) {
  using A = TKitButtonAppearance;
  return TPublished<A>()
      .Color("BorderColor", &A::BorderColor, &A::SetBorderColor)
      .Default(clNone)
      .Color("BorderColorHot", &A::BorderColorHot, &A::SetBorderColorHot)
      .Default(0x808080)
      .Color("BorderColorDown", &A::BorderColorDown, &A::SetBorderColorDown)
      .Default(0x800000)
      .Color("BorderColorDisabled", &A::BorderColorDisabled, &A::SetBorderColorDisabled)
      .Default(0x808080)
      .Color("Color", &A::Color, &A::SetColor)
      .Default(clNone)
      .Color("ColorTo", &A::ColorTo, &A::SetColorTo)
      .Default(clNone)
      .Color("ColorDisabled", &A::ColorDisabled, &A::SetColorDisabled)
      .Default(0xF2F2F2)
      .Color("ColorDisabledTo", &A::ColorDisabledTo, &A::SetColorDisabledTo)
      .Default(clNone)
      .Color("ColorDown", &A::ColorDown, &A::SetColorDown)
      .Default(0xF5D8CA)
      .Color("ColorDownTo", &A::ColorDownTo, &A::SetColorDownTo)
      .Default(0xF9BDA0)
      .Color("ColorHot", &A::ColorHot, &A::SetColorHot)
      .Default(0xF5F0E1)
      .Color("ColorHotTo", &A::ColorHotTo, &A::SetColorHotTo)
      .Default(0xF9D2B2)
      .Object("Font", &A::Font, &A::SetFont)
      .Enum("Gradient", &A::Gradient, &A::SetGradient)
      .Default(gdVertical);
}

// Copies another appearance through the setters, so each value takes the same path as a direct
// set; for Gradient, that means Changed only when the value differs. A source of any other type
// goes to TPersistent::Assign.
void TKitButtonAppearance::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TKitButtonAppearance*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  SetBorderColor(s->BorderColor());
  SetBorderColorHot(s->BorderColorHot());
  SetBorderColorDown(s->BorderColorDown());
  SetBorderColorDisabled(s->BorderColorDisabled());
  SetBorderColorChecked(s->BorderColorChecked());
  SetColor(s->Color());
  SetColorTo(s->ColorTo());
  SetColorDisabled(s->ColorDisabled());
  SetColorDisabledTo(s->ColorDisabledTo());
  SetColorDown(s->ColorDown());
  SetColorDownTo(s->ColorDownTo());
  SetColorHot(s->ColorHot());
  SetColorHotTo(s->ColorHotTo());
  SetColorChecked(s->ColorChecked());
  SetColorCheckedTo(s->ColorCheckedTo());
  SetGradient(s->Gradient());
}

// --- TKitButton -----------------------------------------------------------------

TKitButton::TKitButton(TComponent* AOwner) : TCustomControl(AOwner) {
  // Starts at 23 by 22 pixels; AdjustSize later sizes the button from its caption and image.
  SetBounds(0, 0, 23, 22);
  // Capturing the mouse keeps MouseMove and MouseUp coming to this button while a press is dragged
  // outside it, which the inside tests in those handlers rely on.
  SetControlStyle(TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks});
  Font()->SetName(QStringLiteral("MS Sans Serif"));
}

// Withdraws the free-notification link with the referenced image list and drop-down, so neither
// notifies this button after it is gone.
TKitButton::~TKitButton() {
  if (FImages) FImages->RemoveFreeNotification(this);
  if (FDropDown) FDropDown->RemoveFreeNotification(this);
}

// Routes mouse enter and leave, enabled changes, group presses and accelerator characters to the
// handlers below; other messages go to the TWinControl map.
TF_MESSAGE_MAP(TKitButton, TWinControl) {
  return {
      TF_MESSAGE(CM_MOUSEENTER, CMMouseEnter),
      TF_MESSAGE(CM_MOUSELEAVE, CMMouseLeave),
      TF_MESSAGE(CM_ENABLEDCHANGED, CMEnabledChanged),
      TF_MESSAGE(CM_BUTTONPRESSED, CMButtonPressed),
      TF_MESSAGE(CM_DIALOGCHAR, CMDialogChar),
  };
}

// An accelerator character matching the caption clicks an enabled button, and Result 1 marks the
// character as handled; disabled buttons and other characters go to the inherited handling.
void TKitButton::CMDialogChar(TMessage& Message) {
  if (Enabled() && IsAccel(Word(Message.WParam), Caption())) {
    Click();
    Message.Result = 1;
    return;
  }
  Inherited<TCustomControl>(Message);
}

void TKitButton::SetImages(TCustomImageList* Value) { dropdowns::ReferTo(this, FImages, Value); }

void TKitButton::SetDropDown(TKitCustomDropDown* Value) { dropdowns::ReferTo(this, FDropDown, Value); }

// When the image list or drop-down is being freed, its pointer is cleared, so painting and Click
// no longer reach it.
void TKitButton::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FImages) FImages = nullptr;
  if (AComponent == FDropDown) FDropDown = nullptr;
}

// Measures the caption in the appearance's font on a scratch bitmap and widens the size to the
// image when one is shown. It then adds 8 pixels of width and 4 of height: text 40 by 13 with 16
// by 16 images gives 48 by 20. Without an appearance the size stays as it is.
void TKitButton::AdjustSize() {
  if (!FAppearance) return;
  TBitmap measure;
  measure.Canvas()->Font()->Assign(FAppearance->Font());
  TSize size = dropdowns::GetTextSize(measure.Canvas(), Caption());
  if (FImages && FImageIndex >= 0) {
    size.cx = std::max(size.cx, FImages->Width());
    size.cy = std::max(size.cy, FImages->Height());
  }
  SetBounds(Left(), Top(), size.cx + 8, size.cy + 4);
}

// Picks colours by priority: disabled, then pressed with the pointer still inside, then down
// (checked), then hot (pointer inside or focused), else normal. Only the disabled and normal faces
// keep two colours; the others use one colour for both ends. A down button under the pointer, not
// pressed, shows the checked colours. FAppearance must be set; DrawButton checks it first.
void TKitButton::FaceColors(TColor& Color, TColor& ColorTo, TColor& Border) const {
  const TKitButtonAppearance* a = FAppearance;
  if (!Enabled()) {
    Color = a->ColorDisabled(), ColorTo = a->ColorDisabledTo(), Border = a->BorderColorDisabled();
  } else if (FPressedInside && FInside) {
    Color = ColorTo = a->ColorDown(), Border = a->BorderColorDown();
  } else if (FDown) {
    Color = ColorTo = a->ColorChecked(), Border = a->BorderColorChecked();
  } else if (FInside || Focused()) {
    Color = ColorTo = a->ColorHot(), Border = a->BorderColorHot();
  } else {
    Color = a->Color(), ColorTo = a->ColorTo(), Border = a->BorderColor();
  }
}

// Brings FState in line with Enabled before drawing. Disabling also ends a drag, and re-enabling
// restores exclusive for a down group button, otherwise up. A down check button always draws as
// down.
void TKitButton::Paint() {
  if (!Enabled()) {
    FState = absDisabled;
    FDragging = false;
  } else if (FState == absDisabled) {
    FState = FDown && FGroupIndex != 0 ? absExclusive : absUp;
  }
  if (FStyle == tasCheck && FDown) FState = absDown;
  DrawButton(Canvas());
}

// Fills the face with border and gradient, vertical when the appearance says so. It then draws
// image and caption on a clear brush so the text keeps the gradient behind it, and restores the
// solid brush for later painting.
void TKitButton::DrawButton(TCanvas* Canvas) {
  if (!FAppearance) return;
  TColor color, colorTo, border;
  FaceColors(color, colorTo, border);
  const TRect r = ClientRect();
  dropdowns::FillItemRect(Canvas, r, color, FAppearance->Gradient() == gdVertical, 1, border, colorTo);
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->Font()->Assign(FAppearance->Font());
  dropdowns::DrawImageText(Canvas, r, Caption(), FImageIndex, FImages, Enabled());
  Canvas->Brush()->SetStyle(bsSolid);
}

// Focus counts as hot in FaceColors, so entering and leaving must repaint.
void TKitButton::DoEnter() {
  TCustomControl::DoEnter();
  Invalidate();
}

void TKitButton::DoExit() {
  TCustomControl::DoExit();
  Invalidate();
}

void TKitButton::CMMouseEnter(TMessage& Message) {
  // The inherited handling may free this button; the guard tells whether it still exists before
  // any field is touched.
  const TComponentGuard alive(this);
  Inherited<TWinControl>(Message);
  if (!alive) return;
  FInside = true;
  if (Enabled()) Invalidate();
}

void TKitButton::CMMouseLeave(TMessage& Message) {
  const TComponentGuard alive(this);
  Inherited<TWinControl>(Message);
  if (!alive) return;
  FInside = false;
  if (Enabled()) Invalidate();
}

// Enabled state picks the face colours, so every change repaints.
void TKitButton::CMEnabledChanged(TMessage& Message) {
  Inherited<TWinControl>(Message);
  Invalidate();
}

// Only a left press on an enabled, still-living button starts a drag. The drawn state goes down
// unless the button is already down in a group without the check style, where it keeps its state.
void TKitButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TComponentGuard alive(this);
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (!alive || Button != mbLeft || !Enabled()) return;
  FPressedInside = true;
  FInside = true;
  if (!FDown || FStyle == tasCheck) FState = absDown;
  FDragging = true;
  Invalidate();
}

// During a drag, recomputes whether the pointer is inside and the state to draw, and repaints only
// when either changed. Dragging off an up button goes from absDown to absUp; a down group button
// stays absExclusive either way.
void TKitButton::MouseMove(TShiftState Shift, int X, int Y) {
  const TComponentGuard alive(this);
  TCustomControl::MouseMove(Shift, X, Y);
  if (!alive || !FDragging) return;
  const bool inside = ClientRect().Contains(TPoint(X, Y));
  TKitButtonState state = inside ? (FDown ? absExclusive : absDown) : (FDown ? absExclusive : absUp);
  if (FStyle == tasCheck && FDown) state = absDown;
  if (inside != FInside || state != FState) {
    FInside = inside;
    FState = state;
    Invalidate();
  }
}

void TKitButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The drag flags are cleared before anything else, so the inherited click and the repaint see
  // the press as ended.
  const bool wasDragging = FDragging;
  FPressedInside = false;
  FDragging = false;
  const bool inside = X >= 0 && X < ClientWidth() && Y >= 0 && Y <= ClientHeight();
  if (wasDragging) {
    // In a group, a release inside toggles through SetDown, which also lifts the other down
    // member. A release outside leaves FDown and only sets a down button back to exclusive.
    if (FGroupIndex != 0) {
      if (inside) SetDown(!FDown);
      else if (FDown) FState = absExclusive;
    } else {
      // Outside a group the state goes up, and a check button flips FDown directly wherever it was
      // released.
      FState = absUp;
      if (FStyle == tasCheck) FDown = !FDown;
    }
  }
  FInside = inside;
  Invalidate();
  // The inherited handling runs the click when released inside.
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TKitButton::KeyDown(Word& Key, TShiftState Shift) {
  // Return and Space click the button from the keyboard, showing it pressed first unless it is
  // already down.
  if (Key == VK_RETURN || Key == VK_SPACE) {
    if (!FDown) FState = absDown;
    Invalidate();
    // The click may close the pop-up, and a handler of the closing may free
    // it, this button with it.
    const TComponentGuard alive(this);
    // While set, Click sets the modal result and closes the pop-up but skips
    // TCustomControl::Click.
    FKeyboardClick = true;
    Click();
    // If the click freed the button, neither the flag reset nor the inherited key handling may
    // run.
    if (!alive) return;
    FKeyboardClick = false;
  }
  TCustomControl::KeyDown(Key, Shift);
}

// A Down value set while loading was only remembered; once loading ends it is applied through
// SetDown, under the final group and style.
void TKitButton::Loaded() {
  TCustomControl::Loaded();
  if (!FDownRemembered) return;
  FDownRemembered = false;
  SetDown(FDownWhileLoading);
}

void TKitButton::SetDown(bool Value) {
  // While loading, the value is only stored for Loaded, since the rules below need the final
  // property values.
  if (ComponentState().Contains(csLoading)) {
    FDownWhileLoading = Value;
    FDownRemembered = true;
    return;
  }
  // A plain button outside any group can never stay down.
  if (FGroupIndex == 0 && FStyle == tasButton) {
    FDown = false;
    return;
  }
  // A check button toggles freely, whatever its group or AllowAllUp.
  if (FStyle == tasCheck) {
    FDown = Value;
    FState = Value ? absDown : absUp;
    Invalidate();
    return;
  }
  // Nothing happens if the value is unchanged. A down group button also cannot be lifted directly
  // unless AllowAllUp is set.
  if (Value == FDown || (FDown && !FAllowAllUp)) return;
  FDown = Value;
  if (Value) {
    FState = absExclusive;
    Invalidate();
    // Each sibling gets CM_BUTTONPRESSED with the group index and this button, so the group's
    // other down member lifts.
    if (Parent()) {
      for (int i = 0; i < Parent()->ControlCount(); ++i) {
        TControl* c = Parent()->Controls(i);
        if (c != this) c->Perform(CM_BUTTONPRESSED, WPARAM(FGroupIndex), reinterpret_cast<LPARAM>(this));
      }
    }
  } else {
    FState = absUp;
    Invalidate();
  }
}

// Acts only on a press from another button of the same group, lifting this one if it is down. Each
// member also takes the sender's AllowAllUp, so the group shares one setting. The sender arrives
// through LParam as SetDown cast it.
void TKitButton::CMButtonPressed(TMessage& Message) {
  auto* sender = reinterpret_cast<TKitButton*>(Message.LParam);
  if (int(Message.WParam) != FGroupIndex || !sender || sender == this) return;
  if (sender->Down() && FDown) {
    FDown = false;
    FState = absUp;
    Invalidate();
  }
  FAllowAllUp = sender->AllowAllUp();
}

void TKitButton::Click() {
  // While the click runs, its bar rebuilds no button (a handler of the
  // closing may change the bar's caption or its buttons): the rebuild
  // comes after. A handler may also free the drop-down, its pop-up, the
  // bar and this button.
  const TComponentGuard alive(this);
  // BeginButtonClick raises the bar's click depth, so any BuildButtons asked for meanwhile waits
  // for the matching EndButtonClick.
  auto* bar = dynamic_cast<TKitBar*>(Parent());
  const TComponentGuard barAlive(bar);
  if (bar) bar->BeginButtonClick();
  // TEnd ends the click on every exit, returns and exceptions alike, but only while the bar lives.
  // It holds the guard by reference so the guard's state is read at destruction.
  struct TEnd {
    TKitBar* Bar;
    const TComponentGuard& Alive;
    ~TEnd() {
      if (Bar && Alive) Bar->EndButtonClick();
    }
  } end{bar, barAlive};
  // The parent form's modal result is set before the pop-up closes or the click event runs.
  if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
  // With a drop-down (only footer buttons get one), accepting results call ClosePopup(false) and
  // refusing ones ClosePopup(true); mrNone and the rest leave the pop-up open.
  if (FDropDown) {
    switch (FModalResult) {
      case mrOk:
      case mrYes:
      case mrAll:
      case mrYesToAll:
        FDropDown->ClosePopup(false);
        break;
      case mrCancel:
      case mrAbort:
      case mrIgnore:
      case mrNo:
      case mrNoToAll:
        FDropDown->ClosePopup(true);
        break;
      default:
        break;
    }
    // Closing may free this button; then the click event is skipped.
    if (!alive) return;
  }
  if (!FKeyboardClick) TCustomControl::Click();
}

// --- bars -------------------------------------------------------------------------

TKitBar::TKitBar(TComponent* AOwner, std::unique_ptr<TPopupBarAppearance> Appearance, bool Footer)
    : TCustomControl(AOwner), FAppearance(std::move(Appearance)), FFooter(Footer) {
  // Bars accept their buttons as child controls; only the footer captures the mouse.
  TControlStyle style{csAcceptsControls, csClickEvents, csDoubleClicks};
  if (Footer) style.Include(csCaptureMouse);
  SetControlStyle(style);
  // Each appearance change sets the bar's visibility and height from it. The bar owns the
  // appearance, so the lambda's this never outlives it.
  FAppearance->OnChange = [this](TObject*) {
    SetVisible(FAppearance->Visible());
    SetHeight(FAppearance->Height());
  };
}

TKitBar::~TKitBar() {
  if (FDropDown) FDropDown->RemoveFreeNotification(this);
}

void TKitBar::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDropDown) FDropDown = nullptr;
}

TF_MESSAGE_MAP(TKitBar, TWinControl) {
  return {
      TF_MESSAGE(WM_SIZE, WMSize),
  };
}

// Each resize re-places the buttons in the new button area.
void TKitBar::WMSize(TMessage& Message) {
  Inherited<TWinControl>(Message);
  ArrangeButtons();
}

void TKitBar::SetStyleElements(TStyleElements Value) {
  if (FStyleElements == Value) return;
  FStyleElements = Value;
  Invalidate();
}

// Without a drop-down the scale is 1.0, so captions draw unscaled.
double TKitBar::Scale() const { return FDropDown ? FDropDown->DpiScale() : 1.0; }

// The pop-up counts as bordered only with a border width of at least 1 and a colour other than
// clNone; Paint then leaves the outer edges to it.
bool TKitBar::PopupHasBorder() const {
  return FDropDown && FDropDown->DropDownBorderWidth() >= 1 && FDropDown->DropDownBorderColor() != clNone;
}

// The bar owns its buttons: each is deleted, then the list is emptied. BuildButtons defers this
// while a click runs, since a button would otherwise be freed inside its own click.
void TKitBar::ClearButtons() {
  for (int i = 0; i < FButtons.Count(); ++i) delete FButtons.Items(i);
  FButtons.Clear();
}

TCustomImageList* TKitBar::Images() const { return FDropDown ? FDropDown->Images() : nullptr; }

void TKitBar::BuildButtons() {
  if (!FDropDown) return;
  // Under a click, the rebuild is only marked; EndButtonClick queues it once the outermost click
  // ends.
  if (FClickDepth > 0) {
    FRebuildPending = true;
    return;
  }
  ClearButtons();
  // Buttons are later capped at this height, whatever size the item asks for.
  const int h = ButtonArea().Height();
  for (int i = 0; i < ButtonCollectionCount(); ++i) {
    THeaderButton* item = ButtonItem(i);
    auto* button = new TKitButton(this);
    button->SetParent(this);
    button->SetAppearance(FDropDown->ButtonAppearance());
    // Only footer buttons get the drop-down and a modal result, so only they set a result and
    // close the pop-up in Click.
    if (FFooter) {
      button->SetDropDown(FDropDown);
      if (auto* footerItem = dynamic_cast<TFooterButton*>(item)) button->SetModalResult(footerItem->ModalResult());
    }
    button->SetCaption(item->Caption());
    button->SetImages(FDropDown->Images());
    button->SetImageIndex(item->ImageIndex());
    button->SetEnabled(item->Enabled());
    button->AdjustSize();
    if (item->Width() > 0) button->SetWidth(item->Width());
    if (item->Height() > 0) button->SetHeight(item->Height());
    if (button->Height() > h) button->SetHeight(h);
    // The tag holds the item index, the same index the click event reports.
    button->SetTag(i);
    TKitCustomDropDown* dropDown = FDropDown;
    const bool footer = FFooter;
    TKitBar* bar = this;
    // The weak copy of FAlive lets the lambdas tell whether the bar's shared flag still exists
    // before touching the bar.
    const std::weak_ptr<bool> alive = FAlive;
    button->OnClick = [bar, alive, dropDown, footer, i](TObject*) {
      // The handler may free the drop-down, the bar and this button with
      // its handler (this lambda): what is needed after it is copied first.
      const TDropDownButtonItemClick event =
          footer ? dropDown->OnDropDownFooterButtonClick : dropDown->OnDropDownHeaderButtonClick;
      // Without a handler for this bar's kind, the click does nothing more.
      if (!event) return;
      TKitBar* const theBar = bar;
      const std::weak_ptr<bool> barAlive = alive;
      TObject* const sender = dropDown;
      const int index = i;
      // The click depth is raised so that a rebuild the handler asks for waits. It is lowered on
      // both normal and exceptional exit, but only while the bar lives, and the exception is then
      // passed on.
      theBar->BeginButtonClick();
      try {
        event(sender, index);
      } catch (...) {
        if (!barAlive.expired()) theBar->EndButtonClick();
        throw;
      }
      if (!barAlive.expired()) theBar->EndButtonClick();
    };
    FButtons.Add(button);
  }
  ArrangeButtons();
}

// Lowers the depth. Only the outermost end with a rebuild pending queues one: depth 2 to 1 just
// returns, while 1 to 0 with a pending rebuild queues BuildButtons.
void TKitBar::EndButtonClick() {
  if (--FClickDepth > 0 || !FRebuildPending) return;
  FRebuildPending = false;
  // After the button's own handling has unwound, not under it.
  const std::weak_ptr<bool> alive = FAlive;
  // ForceQueue runs the lambda later, even from the main thread; the weak flag skips it if the bar
  // is gone by then.
  TThread::ForceQueue(nullptr, [this, alive] {
    if (!alive.expired()) BuildButtons();
  });
}

// Refreshes the existing buttons in place without recreating them. Buttons beyond the collection's
// count keep their caption, image and enabled state but are still re-sized.
void TKitBar::UpdateButtons() {
  for (int i = 0; i < FButtons.Count(); ++i) {
    TKitButton* button = FButtons.Items(i);
    if (FDropDown) {
      button->SetAppearance(FDropDown->ButtonAppearance());
      button->SetImages(FDropDown->Images());
    }
    if (FDropDown && i < ButtonCollectionCount()) {
      THeaderButton* item = ButtonItem(i);
      button->SetCaption(item->Caption());
      button->SetImageIndex(item->ImageIndex());
      button->SetEnabled(item->Enabled());
    }
    button->AdjustSize();
  }
  ArrangeButtons();
}

// Lays the buttons in a row from the left or right edge of the button area, in list order; with
// right alignment the first button is rightmost. Each is centred on (Bottom minus height) / 2,
// never above the area's top: Bottom 27 and height 21 give top 3.
void TKitBar::ArrangeButtons() {
  if (FButtons.Count() == 0) return;
  const TRect a = ButtonArea();
  int x = FAppearance->ButtonAlignment() == baRight ? a.Right : a.Left;
  for (int i = 0; i < FButtons.Count(); ++i) {
    TKitButton* b = FButtons.Items(i);
    const int top = std::max(a.Top, (a.Bottom - b->Height()) / 2);
    if (FAppearance->ButtonAlignment() == baRight) {
      b->SetBounds(x - b->Width(), top, b->Width(), b->Height());
      x = b->Left();
    } else {
      b->SetBounds(x, top, b->Width(), b->Height());
      x += b->Width();
    }
  }
}

void TKitBar::Paint() {
  TCanvas* canvas = Canvas();
  const TRect client = ClientRect();
  // A background handler replaces all drawing of this bar, the caption included.
  if (OnDrawBackGround) {
    OnDrawBackGround(this, canvas, client);
    return;
  }
  const TPopupBarAppearance* a = FAppearance.get();
  if (TStyleManager::IsCustomStyleActive() && FStyleElements.Contains(seClient)) {
    // The application's style paints the background: its panel colour.
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(StyleServices().GetStyleColor(scPanel));
    canvas->FillRect(client);
  } else if (a->ColorTo() == clNone) {
    if (a->Color() != clNone) {
      canvas->Brush()->SetStyle(bsSolid);
      canvas->Brush()->SetColor(a->Color());
      canvas->FillRect(client);
    }
  } else {
    // Otherwise the two colours make a stepped gradient, horizontal when the appearance says so,
    // else vertical.
    dropdowns::PaintSteppedGradient(canvas, a->Color(), a->ColorTo(), a->GradientDirection() == gdHorizontal, client,
                                    80);
  }
  const int bw = a->BorderWidth();
  if (a->BorderColor() != clNone && bw > 0) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(a->BorderColor());
    // The line towards the content; all round without a pop-up border.
    if (FFooter)
      canvas->FillRect(TRect(client.Left, client.Top, client.Right, client.Top + bw));
    else
      canvas->FillRect(TRect(client.Left, client.Bottom - bw, client.Right, client.Bottom));
    // Without a pop-up border the bar also draws its side edges and its outer edge, framing itself
    // all round.
    if (!PopupHasBorder()) {
      canvas->FillRect(TRect(client.Left, client.Top, client.Left + bw, client.Bottom));
      canvas->FillRect(TRect(client.Right - bw, client.Top, client.Right, client.Bottom));
      if (FFooter)
        canvas->FillRect(TRect(client.Left, client.Bottom - bw, client.Right, client.Bottom));
      else
        canvas->FillRect(TRect(client.Left, client.Top, client.Right, client.Top + bw));
    }
    // A light inner edge: the bar's rectangle short of the line towards
    // the content, in the border colour mixed with white.
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetColor(dropdowns::MixColors(a->BorderColor(), 0xFFFFFF, 20));
    canvas->Brush()->SetStyle(bsClear);
    if (FFooter)
      canvas->Rectangle(TRect(client.Left, client.Top + bw, client.Right, client.Bottom));
    else
      canvas->Rectangle(TRect(client.Left, client.Top, client.Right, client.Bottom - bw));
    canvas->Brush()->SetStyle(bsSolid);
  }
  // The content area sits inside the border width on every side, even when no border line was
  // drawn.
  TRect r(client.Left + bw, client.Top + bw, client.Right - bw, client.Bottom - bw);
  // An image sits 4 pixels from the left, centred vertically, and moves the caption right by its
  // width plus 8.
  if (TCustomImageList* images = Images(); a->ImageIndex() >= 0 && images) {
    images->Draw(canvas, r.Left + 4, r.Top + (r.Height() - images->Height()) / 2, a->ImageIndex(), true);
    r.Left += images->Width() + 8;
  }
  QString text = a->Caption();
  if (OnGetText) {
    // The program's handler may free the bar (its drop-down, or the form).
    const TComponentGuard alive(this);
    OnGetText(this, text);
    if (!alive) return;
  }
  // The caption rectangle is reset before the early returns, so an empty caption leaves it empty.
  FCaptionRect = TRect();
  if (text.isEmpty()) return;
  if (FButtons.Count() > 0) {
    // Cut two pixels before the last button of the row.
    TKitButton* last = FButtons.Items(FButtons.Count() - 1);
    // Only with right alignment, where the last button is the leftmost, so the text stops before
    // all of them.
    if (FAppearance->ButtonAlignment() == baRight)
      r.Right = last->Left() - 2;
  }
  canvas->Font()->Assign(a->Font());
  // Only the footer scales its font height by the drop-down's factor: -11 at 1.5 gives -16.5,
  // which nearbyint rounds to -16 under the default rounding.
  if (FFooter) canvas->Font()->SetHeight(int(std::nearbyint(a->Font()->Height() * Scale())));
  const HWND window = HandleAllocated() ? Handle() : nullptr;
  // The first pass only measures. A text shorter than the rectangle is then centred vertically:
  // height 30 and text 14 move the top down by 8. The second pass draws.
  const TSize size = dropdowns::DrawHtmlCaption(canvas, text, r, Scale(), window, false, Images());
  if (size.cy < r.Height()) r.Top += (r.Height() - size.cy) / 2;
  FCaptionRect = r;
  canvas->Brush()->SetStyle(bsClear);
  dropdowns::DrawHtmlCaption(canvas, text, r, Scale(), window, true, Images());
  canvas->Brush()->SetStyle(bsSolid);
}

// --- header ---------------------------------------------------------------------

TKitHeader::TKitHeader(TComponent* AOwner) : TKitBar(AOwner, std::make_unique<THeaderAppearance>(nullptr), false) {}

// Copies the drop-down's header settings into the bar's own appearance; clearing the reference
// leaves the appearance as it was.
void TKitHeader::SetDropDown(TKitCustomDropDown* Value) {
  dropdowns::ReferTo(this, FDropDown, Value);
  if (!Value) return;
  FAppearance->Assign(Value->DropDownHeader());
}

TRect TKitHeader::ButtonArea() const {
  const TRect c = ClientRect();
  return TRect(c.Left + 2, c.Top + 2, c.Right - 2, c.Bottom - 3);
}

// Without a drop-down there are no buttons. ButtonItem has no such check and is called only for
// indexes below this count, with a drop-down set.
int TKitHeader::ButtonCollectionCount() const { return FDropDown ? FDropDown->DropDownHeader()->Buttons()->Count() : 0; }
THeaderButton* TKitHeader::ButtonItem(int Index) const { return FDropDown->DropDownHeader()->Buttons()->Items(Index); }

// --- footer ---------------------------------------------------------------------

TKitFooter::TKitFooter(TComponent* AOwner) : TKitBar(AOwner, std::make_unique<TFooterAppearance>(nullptr), true) {}

TF_MESSAGE_MAP(TKitFooter, TKitBar) {
  return {
      TF_MESSAGE(CM_MOUSEENTER, CMMouseEnter),
      TF_MESSAGE(CM_MOUSELEAVE, CMMouseLeave),
  };
}

void TKitFooter::SetDropDown(TKitCustomDropDown* Value) {
  dropdowns::ReferTo(this, FDropDown, Value);
  if (!Value) return;
  FAppearance->Assign(Value->DropDownFooter());
}

// The grip is active only when the appearance asks for it and the drop-down's pop-up is sizeable.
bool TKitFooter::GripActive() const {
  auto* a = static_cast<TFooterAppearance*>(FAppearance.get());
  return a->SizeGrip() && FDropDown && FDropDown->PopupSizeable();
}

// With the grip active, 14 pixels on the right stay free of buttons.
TRect TKitFooter::ButtonArea() const {
  const TRect c = ClientRect();
  return TRect(c.Left + 2, c.Top + 2, c.Right - (GripActive() ? 14 : 2), c.Bottom - 2);
}

int TKitFooter::ButtonCollectionCount() const { return FDropDown ? FDropDown->DropDownFooter()->Buttons()->Count() : 0; }
THeaderButton* TKitFooter::ButtonItem(int Index) const { return FDropDown->DropDownFooter()->Buttons()->Items(Index); }

void TKitFooter::Paint() {
  // The program's painting handler draws the bar whole, and may free it (or
  // the form): nothing more is painted then.
  if (OnDrawBackGround) {
    TKitBar::Paint();
    return;
  }
  // The caption's handler (OnGetText) may free the bar too: no grip then.
  const TComponentGuard alive(this);
  TKitBar::Paint();
  // The grip is painted only when the bar survived painting and the grip is active.
  if (!alive || !GripActive()) return;
  TCanvas* canvas = Canvas();
  const TRect c = ClientRect();
  const int bw = FAppearance->BorderWidth();
  // The dots sit in a 16-pixel square at the bottom right, inside the border width.
  const int l = c.Right - bw - 16;
  const int b = c.Bottom;
  const TColor dark = dropdowns::MixColors(FAppearance->BorderColor(), 0xFFFFFF, 100);
  // Six dots form a triangle towards the corner: three along the bottom row, two more up the right
  // column and one on the diagonal.
  const TPoint dots[] = {{l + 4, b - 5}, {l + 8, b - 5}, {l + 12, b - 5}, {l + 12, b - 9}, {l + 12, b - 13}, {l + 8, b - 9}};
  canvas->Brush()->SetStyle(bsSolid);
  // Each dot is a dark 2 by 2 square over a white one shifted a pixel down and right.
  for (const TPoint& d : dots) {
    canvas->Brush()->SetColor(0xFFFFFF);
    canvas->FillRect(TRect(d.X + 1, d.Y + 1, d.X + 3, d.Y + 3));
    canvas->Brush()->SetColor(dark);
    canvas->FillRect(TRect(d.X, d.Y, d.X + 2, d.Y + 2));
  }
}

// The grip's hit area is the last 12 pixels of width and the last 15 of height: in a 200 by 30
// footer, X from 188 and Y from 15.
bool TKitFooter::InGrip(int X, int Y) const { return X >= ClientWidth() - 12 && Y >= ClientHeight() - 15; }

// Pressing the grip releases the capture and sends the parent a non-client press on its
// bottom-right sizing edge at the screen point, so the window's own sizing loop resizes it.
void TKitFooter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TKitBar::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft && GripActive() && InGrip(X, Y) && Parent()) {
    ReleaseCapture();
    const TPoint p = ClientToScreen(TPoint(X, Y));
    SendMessage(Parent()->Handle(), WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, MAKELPARAM(p.X, p.Y));
  }
}

void TKitFooter::MouseMove(TShiftState Shift, int X, int Y) {
  TKitBar::MouseMove(Shift, X, Y);
  // Over the grip the diagonal size cursor shows; elsewhere the cursor saved on entry returns.
  if (GripActive() && InGrip(X, Y))
    Screen->SetCursor(crSizeNWSE);
  else if (Screen->Cursor() != FSavedCursor)
    Screen->SetCursor(FSavedCursor);
}

void TKitFooter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TKitBar::MouseUp(Button, Shift, X, Y);
  // A release always restores the saved cursor, ending any grip cursor.
  Screen->SetCursor(FSavedCursor);
}

void TKitFooter::CMMouseEnter(TMessage& Message) {
  Inherited<TKitBar>(Message);
  // The cursor in effect on entry is saved, unless it is the size cursor this footer set itself.
  if (Screen->Cursor() != crSizeNWSE) FSavedCursor = Screen->Cursor();
}

void TKitFooter::CMMouseLeave(TMessage& Message) {
  Inherited<TKitBar>(Message);
  // Leaving the footer restores the saved cursor, so the grip cursor never stays outside it.
  Screen->SetCursor(FSavedCursor);
}
