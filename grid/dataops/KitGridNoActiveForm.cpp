// The pop-up form that never activates.

#include "grid/dataops/KitGridNoActiveForm.h"

#include "platform/win32/WinUser.h"
#include "platform/win32/WindowPlacement.h"

// Sets up a borderless pop-up window that takes no activation, neither when shown nor when
// clicked, and is owned by its owner control's window when that has a handle.
TNoActiveForm::TNoActiveForm(TComponent* AOwner) : TForm(AOwner) { SetBorderStyle(bsNone); }

void TNoActiveForm::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  // Assigns rather than adds, so every window style the base form set is replaced.
  Params.Style = Enabled() ? WS_POPUP : (WS_POPUP | WS_DISABLED | WS_BORDER);
  // Showing the window activates nothing, however it is shown.
  Params.ExStyle |= WS_EX_NOACTIVATE;
  Params.WindowClassStyle |= CS_SAVEBITS;
  // An owner without a handle leaves the base form's parent as set.
  if (auto* owner = dynamic_cast<TWinControl*>(Owner()); owner != nullptr && owner->HandleAllocated())
    Params.WndParent = owner->Handle();
}

void TNoActiveForm::WMActivate(TMessage& Message) { Message.Result = 1; }

void TNoActiveForm::WMMouseActivate(TMessage& Message) { Message.Result = MA_NOACTIVATE; }

TF_MESSAGE_MAP(TNoActiveForm, TCustomForm) {
  return {
      TF_MESSAGE(WM_ACTIVATE, WMActivate),
      TF_MESSAGE(WM_MOUSEACTIVATE, WMMouseActivate),
  };
}
