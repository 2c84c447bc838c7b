// The pop-up window of the drop-down edits.

#include <cmath>

#include "dropdowns/DropDownHelpers.h"
#include "dropdowns/KitDropDown.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Themes.h"

TDropDownForm::TDropDownForm(TComponent* AOwner) : TPopupForm(AOwner) {
  // The drop-down decides what a deactivation does (WMActivate below).
  SetCloseOnDeactivate(false);
}

TDropDownForm::~TDropDownForm() {
  if (FKitDropDown) FKitDropDown->RemoveFreeNotification(this);
}

void TDropDownForm::SetKitDropDown(TKitCustomDropDown* Value) { dropdowns::ReferTo(this, FKitDropDown, Value); }

void TDropDownForm::Notification(TComponent* AComponent, TOperation Operation) {
  TPopupForm::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FKitDropDown) FKitDropDown = nullptr;
  // A bar freed by a program's handler (its painting's sender is the bar)
  // is made again at the next opening.
  if (AComponent == FHeader) FHeader = nullptr;
  if (AComponent == FFooter) FFooter = nullptr;
}

TF_MESSAGE_MAP(TDropDownForm, TPopupForm) {
  return {
      TF_MESSAGE(WM_ACTIVATE, WMActivate),
      TF_MESSAGE(WM_SIZE, WMSize),
      TF_MESSAGE(WM_SIZING, WMSizing),
      TF_MESSAGE(WM_GETDLGCODE, WMGetDlgCode),
      TF_MESSAGE(CM_DIALOGKEY, CMDialogKey),
  };
}

void TDropDownForm::WMActivate(TMessage& Message) {
  if (FBlockActivate) {
    Inherited<TCustomForm>(Message);
    return;
  }
  // The platform's pop-up keeps the owner's caption active when activated
  // (CloseOnDeactivate is off: it closes nothing itself).
  TPopupForm::WMActivate(Message);
  if (LOWORD(DWORD(Message.WParam)) != WA_INACTIVE || !DroppedDown()) return;
  // A window the pop-up owns (a pop-up opened from it) took over: stay,
  // and nothing is left marked as closing.
  const HWND other = reinterpret_cast<HWND>(Message.LParam);
  if (other && HandleAllocated()) {
    const HWND self = Handle();
    for (HWND h = GetParent(other); h; h = GetParent(h))
      if (h == self) return;
  }
  FDeActivate = GetTickCount64();
  FHasDeactivated = true;
  // The closing mark goes however the closing ends (a handler of the
  // closing may throw): a drop-down marked for ever would never open again.
  // A handler may also free the drop-down, and this pop-up with it.
  FIsDeactivating = true;
  const TComponentGuard alive(this);
  struct TUnmark {
    const TComponentGuard& Alive;
    bool& Flag;
    ~TUnmark() {
      if (Alive) Flag = false;
    }
  } unmark{alive, FIsDeactivating};
  if (FKitDropDown)
    FKitDropDown->ClosePopup(FCancelOnDeActivate);
  else
    SetVisible(false);
}

void TDropDownForm::WMSize(TMessage& Message) {
  const TComponentGuard alive(this);
  Inherited<TPopupForm>(Message);
  if (!alive) return;
  Invalidate();
  if (OnSize) OnSize(this);
}

// The user drags the pop-up's size (the footer's grip): the default
// handling, then OnSizing, before the new size is applied.
void TDropDownForm::WMSizing(TMessage& Message) {
  const TComponentGuard alive(this);
  Inherited<TPopupForm>(Message);
  if (alive && OnSizing) OnSizing(this);
}

void TDropDownForm::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS | DLGC_WANTALLKEYS; }

void TDropDownForm::CMDialogKey(TMessage& Message) {
  // Enter and Escape go to the drop-down's keyboard, as every key of the
  // pop-up does (it accepts and cancels there).
  if ((Message.WParam == VK_ESCAPE || Message.WParam == VK_RETURN) && FKitDropDown && DroppedDown()) {
    Word key = Word(Message.WParam);
    Message.Result = 1;
    if (OnKeyDown) OnKeyDown(this, key, TShiftState());
    return;
  }
  TPopupForm::CMDialogKey(Message);
}

void TDropDownForm::AlignControls(TControl* AControl, TRect& Rect) {
  const int w = FKitDropDown ? FKitDropDown->DropDownBorderWidth() : 0;
  Rect = TRect(Rect.Left + w, Rect.Top + w, Rect.Right - w, Rect.Bottom - w);
  TPopupForm::AlignControls(AControl, Rect);
}

void TDropDownForm::PaintWindow(HDC DC) {
  TPopupForm::PaintWindow(DC);
  if (!FKitDropDown) return;
  TCanvas canvas;
  canvas.SetHandle(DC);
  const TRect client = ClientRect();
  const int w = FKitDropDown->DropDownBorderWidth();
  const TRect inner(client.Left + w, client.Top + w, client.Right - w, client.Bottom - w);
  const TColor color = FKitDropDown->DropDownColor();
  const TColor colorTo = FKitDropDown->DropDownColorTo();
  if (TStyleManager::IsCustomStyleActive() && FKitDropDown->StyleElements().Contains(seClient)) {
    // The application's style paints the background: its window colour.
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(StyleServices().GetStyleColor(scWindow));
    canvas.FillRect(inner);
  } else if (color != clNone && colorTo != clNone) {
    dropdowns::PaintSteppedGradient(&canvas, color, colorTo, FKitDropDown->DropDownGradient() == gdHorizontal, inner,
                                    80);
  } else if (color != clNone) {
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(color);
    canvas.FillRect(inner);
  }
  if (w > 0) {
    // A frame of w pixels just inside the window's edges.
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(FKitDropDown->DropDownBorderColor());
    canvas.FillRect(TRect(client.Left, client.Top, client.Right, client.Top + w));
    canvas.FillRect(TRect(client.Left, client.Bottom - w, client.Right, client.Bottom));
    canvas.FillRect(TRect(client.Left, client.Top, client.Left + w, client.Bottom));
    canvas.FillRect(TRect(client.Right - w, client.Top, client.Right, client.Bottom));
  }
  canvas.SetHandle(nullptr);
}

void TDropDownForm::InitializeAndUpdate() {
  TKitCustomDropDown* d = FKitDropDown;
  if (!d) return;
  const double scale = d->DpiScale();
  if (FHeader || d->DropDownHeader()->Visible()) {
    if (!FHeader) {
      FHeader = new TKitHeader(this);
      FHeader->SetParent(this);
      FHeader->SetAlign(alTop);
    }
    FHeader->SetDropDown(d);
    FHeader->SetHeight(int(std::nearbyint(d->DropDownHeader()->Height() * scale)));
    FHeader->BuildButtons();
    FHeader->SetVisible(d->DropDownHeader()->Visible());
    FHeader->OnDrawBackGround = d->OnDrawHeader;
    FHeader->OnGetText = d->OnGetHeaderText;
    FHeader->SetStyleElements(d->StyleElements());
  }
  if (FFooter || d->DropDownFooter()->Visible()) {
    if (!FFooter) {
      FFooter = new TKitFooter(this);
      FFooter->SetParent(this);
      FFooter->SetAlign(alBottom);
    }
    FFooter->SetDropDown(d);
    FFooter->SetHeight(int(std::nearbyint(d->DropDownFooter()->Height() * scale)));
    FFooter->BuildButtons();
    FFooter->SetVisible(d->DropDownFooter()->Visible());
    FFooter->OnDrawBackGround = d->OnDrawFooter;
    FFooter->OnGetText = d->OnGetFooterText;
    FFooter->SetStyleElements(d->StyleElements());
  }
}
