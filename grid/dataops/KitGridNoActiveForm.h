#pragma once
// A borderless pop-up form that never activates: the grid shows its hover
// buttons on one. Its window is a plain pop-up (a disabled pop-up with a
// border while the form's Enabled flag is off) whose owner is the window of
// the form's owner control (the grid); it answers WM_ACTIVATE with 1 and
// WM_MOUSEACTIVATE with MA_NOACTIVATE, so a click in it reaches its buttons
// while the focus stays where it was.

#include "platform/vcl/Forms.h"

class TNoActiveForm : public TForm {
 public:
  TF_DECLARE_MESSAGES(TNoActiveForm)
  // Borderless (bsNone).
  explicit TNoActiveForm(TComponent* AOwner);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void WMActivate(TMessage& Message);
  void WMMouseActivate(TMessage& Message);
};
