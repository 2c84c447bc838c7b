// The platform's pop-up form and the placement of pop-ups.

#include "platform/vcl/PopupForms.h"

#include <QWidget>

#include "platform/win32/WindowPlacement.h"

TRect PopupBounds(const TRect& Anchor, int Width, int Height, const TRect& WorkArea) {
  // Negative sizes become 0, so the rectangle never inverts.
  Width = std::max(Width, 0);
  Height = std::max(Height, 0);
  int top = Anchor.Bottom;
  const int roomBelow = WorkArea.Bottom - Anchor.Bottom;
  const int roomAbove = Anchor.Top - WorkArea.Top;
  // Anchor 700..720 in a work area 0..768 with Height 200: room below is 48 and above 700, so top
  // becomes 500.
  if (Height > roomBelow && roomAbove > roomBelow) top = Anchor.Top - Height;
  const RECT r = KeepRectOnWorkArea(RECT{Anchor.Left, top, Anchor.Left + Width, top + Height},
                                    RECT{WorkArea.Left, WorkArea.Top, WorkArea.Right, WorkArea.Bottom});
  return TRect(r.left, r.top, r.right, r.bottom);
}

TPopupForm::TPopupForm(TComponent* AOwner) : TCustomForm(AOwner) {
  SetBorderStyle(bsNone);
  FWidth = 160;
  FHeight = 120;
  SetPosition(poDesigned);
}

TPopupForm::~TPopupForm() {
  if (FPopupParent) FPopupParent->RemoveFreeNotification(this);
}

TCustomForm* TPopupForm::PopupParent() const {
  // An explicitly set parent, even null, wins over the owner-derived default.
  if (FPopupParentSet) return FPopupParent;
  TComponent* owner = Owner();
  if (auto* form = dynamic_cast<TCustomForm*>(owner)) return form;
  if (auto* control = dynamic_cast<TControl*>(owner)) return GetParentForm(control);
  return nullptr;
}

void TPopupForm::SetPopupParent(TCustomForm* Value) {
  // A form cannot own itself, so itself counts as no parent.
  if (Value == this) Value = nullptr;
  if (FPopupParentSet && FPopupParent == Value) return;
  // The free notification moves to the new parent, so Notification can clear the pointer if that
  // form is destroyed first.
  if (FPopupParent) FPopupParent->RemoveFreeNotification(this);
  FPopupParent = Value;
  FPopupParentSet = true;
  if (FPopupParent) FPopupParent->FreeNotification(this);
  // Owner and styles are fixed when CreateParams builds the window, so an existing window is
  // recreated.
  if (HandleAllocated()) RecreateWnd();
}

void TPopupForm::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomForm::Notification(AComponent, Operation);
  // FPopupParentSet stays true, so PopupParent then answers null instead of falling back to the
  // owner.
  if (Operation == opRemove && AComponent == FPopupParent) FPopupParent = nullptr;
}

void TPopupForm::SetNoActivate(bool Value) {
  if (FNoActivate == Value) return;
  FNoActivate = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TPopupForm::CreateParams(TCreateParams& Params) {
  TCustomForm::CreateParams(Params);
  // Drops every style the base set except WS_DISABLED.
  Params.Style = WS_POPUP | (Params.Style & WS_DISABLED);
  Params.ExStyle |= WS_EX_TOPMOST;
  if (FNoActivate) Params.ExStyle |= WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW;
  TCustomForm* parent = PopupParent();
  if (parent && parent != this) Params.WndParent = parent->Handle();
}

void TPopupForm::Popup(const TRect& Bounds) {
  const HWND self = Handle();
  UINT flags = SWP_SHOWWINDOW;
  if (FNoActivate) flags |= SWP_NOACTIVATE;
  SetWindowPos(self, HWND_TOPMOST, Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height(), flags);
  // Visible is updated only when SetWindowPos left a live, visible window.
  if (IsWindow(self) && IsWindowVisible(self)) SetVisible(true);
}

void TPopupForm::PopupAt(const TRect& Anchor, int Width, int Height) {
  // The monitor comes from the anchor's bottom-left corner, where the pop-up opens by default.
  const TRect work = Screen->MonitorFromPoint(TPoint(Anchor.Left, Anchor.Bottom)).WorkareaRect();
  Popup(PopupBounds(Anchor, Width, Height, work));
}

bool TPopupForm::DroppedDown() const {
  QWidget* w = WindowFrame();
  return w && w->isVisible();
}

void TPopupForm::ClosePopup(bool Cancelled) {
  // The early return keeps OnCloseUp to one call when Escape and deactivation both close.
  if (!DroppedDown()) return;
  SetVisible(false);
  if (OnCloseUp) OnCloseUp(this, Cancelled);
}

bool TPopupForm::IsDescendant(HWND Window) const {
  if (!HandleAllocated()) return false;
  const HWND self = const_cast<TPopupForm*>(this)->Handle();
  // The walk starts at Window's parent, so the pop-up is not its own descendant.
  for (HWND h = GetParent(Window); h; h = GetParent(h))
    if (h == self) return true;
  return false;
}

TF_MESSAGE_MAP(TPopupForm, TCustomForm) {
  return {
      TF_MESSAGE(WM_ACTIVATE, WMActivate),
      TF_MESSAGE(WM_NCHITTEST, WMNCHitTest),
      TF_MESSAGE(CM_DIALOGKEY, CMDialogKey),
  };
}

void TPopupForm::WMActivate(TMessage& Message) {
  TCustomForm::WMActivate(Message);
  if (!HandleAllocated()) return;
  const HWND self = Handle();
  // The low word of WParam holds the activation state.
  if (LOWORD(DWORD(Message.WParam)) != WA_INACTIVE) {
    // The program's window stays the one whose caption is active.
    const HWND root = GetAncestor(self, GA_ROOTOWNER);
    if (root && root != self) SendMessage(root, WM_NCACTIVATE, TRUE, 0);
    return;
  }
  // LParam is the window being activated; it is null when activation leaves the program, which
  // also closes the pop-up.
  const HWND other = reinterpret_cast<HWND>(Message.LParam);
  if (FCloseOnDeactivate && DroppedDown() && !IsDescendant(other)) ClosePopup(true);
}

void TPopupForm::WMNCHitTest(TMessage& Message) {
  Inherited<TCustomForm>(Message);
  // Only client-area hits are refined; the base's other codes stand.
  if (!FSizeable || Message.Result != HTCLIENT) return;
  const TPoint p = ScreenToClient(TPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)));
  // With a 160 x 120 client, points with X >= 150 and Y >= 110 answer HTBOTTOMRIGHT.
  if (p.X >= ClientWidth() - SizeGripSize && p.Y >= ClientHeight() - SizeGripSize) Message.Result = HTBOTTOMRIGHT;
}

void TPopupForm::CMDialogKey(TMessage& Message) {
  // A negative GetKeyState means Alt is down, so Alt+Escape goes to the base; Result 1 marks the
  // key handled.
  if (Message.WParam == VK_ESCAPE && GetKeyState(VK_MENU) >= 0 && DroppedDown()) {
    ClosePopup(true);
    Message.Result = 1;
    return;
  }
  TCustomForm::CMDialogKey(Message);
}
