#pragma once
// Pop-up forms: the windows that drop-downs, calendars, filter lists, tool
// tips and hover buttons open over a form.
//
// Two levels. Any form whose window is owned and has no caption is a pop-up
// window (a TForm whose CreateParams set WS_POPUP and a WndParent, as a
// drop-down's window does): the rules below hold for it, carried out by
// the forms layer (Forms.h, FormsWindows.cpp) over Qt. TPopupForm is the
// ready-made pop-up of the platform: borderless, top-most, owned by its
// PopupParent, closed when the activation goes to a window that is not its
// descendant, keeping its owner's caption active, closed by Escape, with a
// non-activating variant, a sizing corner and placement on the work area.
//
// Rules of pop-up windows
// - Owner. CreateParams' WndParent names the owner (a child window stands
//   for its top-level window). The pop-up stays above its owner (the
//   owner's window is its transient parent on X11; with WS_EX_TOPMOST or
//   HWND_TOPMOST it is in the top-most band too), GetParent answers the
//   owner, and destroying the owner's window destroys the pop-up's window
//   first (the form object stays and can show again).
// - Showing with activation (Visible := True, Show, SetWindowPos with
//   SWP_SHOWWINDOW and without SWP_NOACTIVATE, ShowWindow(SW_SHOW)). Before
//   the window appears the activation messages come in Win32's order: the
//   active window (the owner, usually) WM_NCACTIVATE(FALSE) and
//   WM_ACTIVATE(WA_INACTIVE, pop-up), the pop-up WM_NCACTIVATE(TRUE) and
//   WM_ACTIVATE(WA_ACTIVE, the old window). Then the window shows and the
//   focus moves into it: the owner's focused control gets WM_KILLFOCUS (the
//   pop-up's focus window in WParam) and the pop-up's ActiveControl, else
//   the pop-up form itself, WM_SETFOCUS. GetActiveWindow and
//   Screen->ActiveForm answer the pop-up.
// - The owner keeps the window manager's activation: its title bar stays
//   active on the screen and _NET_ACTIVE_WINDOW stays the owner's window
//   (the pop-up is a Qt pop-up, which the window manager never activates).
//   What the owner's CaptionActive reports follows its WM_NCACTIVATE
//   messages: a pop-up keeps it active by sending its owner
//   WM_NCACTIVATE(TRUE) when it is activated, as TPopupForm does.
// - While it is active the pop-up gets the keyboard (its focused control's
//   keys, or the form's) and the whole mouse: Qt's pop-up holds both, inside
//   and outside its window.
// - A press outside the active pop-up (outside its window or outside its
//   region) while no window has the mouse captured: the control under the
//   press gets WM_MOUSEACTIVATE (WParam its top-level window, LParam
//   HTCLIENT and the button message; the parent windows answer first). With
//   MA_ACTIVATE or MA_ACTIVATEANDEAT its top-level window is activated with
//   WA_CLICKACTIVE: the pop-up gets WM_NCACTIVATE(FALSE) and
//   WM_ACTIVATE(WA_INACTIVE, that window), and its handler decides whether
//   it closes; the press then reaches that window as a click there does
//   (not with MA_ACTIVATEANDEAT). A press outside every window of the
//   program deactivates the pop-up with WM_ACTIVATE(WA_INACTIVE, nullptr),
//   after which the window Qt counts active (the owner) is activated again
//   (WA_ACTIVE), since the window system never moved its focus; that press
//   reaches nobody. Moves and releases outside the pop-up reach nobody.
// - Descendants. A window owned by the pop-up (walking GetParent from it
//   reaches the pop-up) is its descendant: a pop-up opened from a pop-up.
//   When the newer one is activated the older one gets WA_INACTIVE carrying
//   it and stays (both hold Qt's input, the newer on top); a click on the
//   older one activates it and deactivates the newer one; hiding the newer
//   one activates its owner again.
// - A pop-up left open after it was deactivated by another window becomes
//   an inactive window: it shows, takes no keyboard and holds no input; a
//   click on it (WM_MOUSEACTIVATE answering MA_ACTIVATE) makes it the active
//   pop-up again once the click is over.
// - Hiding the active pop-up (Visible := False, SWP_HIDEWINDOW,
//   ShowWindow(SW_HIDE), destroying its window): the window hides, the focus
//   goes back to the owner's focused control, then the pop-up gets
//   WM_NCACTIVATE(FALSE) and WM_ACTIVATE(WA_INACTIVE, owner) and the owner
//   WM_NCACTIVATE(TRUE) and WM_ACTIVATE(WA_ACTIVE, pop-up). A handler that
//   checks whether the pop-up is still visible sees it hidden, as on Win32.
// - Showing without activation (SWP_NOACTIVATE, SW_SHOWNA,
//   SW_SHOWNOACTIVATE; any showing when the extended style has
//   WS_EX_NOACTIVATE): the window shows above the owner and takes neither
//   the focus nor the input; nothing is activated. A click in it asks
//   WM_MOUSEACTIVATE, whose default answers MA_NOACTIVATE for a
//   WS_EX_NOACTIVATE window (the click reaches the window, nothing is
//   activated) and MA_ACTIVATE otherwise (the pop-up becomes the active one
//   once the click is over).
// - Capture. While a window has the mouse captured (SetCapture), presses
//   outside the pop-up reach that window as mouse messages in its client
//   coordinates and nothing is activated; a capture taken while no button
//   is down sees presses outside every window of the program as well
//   (WinUser.h).
// - Shape. SetWindowRgn shapes the pop-up (WindowPlacement.h): outside its
//   region it does not show, and a press there counts as outside it.
// - Sizing. WM_NCHITTEST is asked over the whole of a pop-up's surface; a
//   pop-up answering HTBOTTOMRIGHT (or another edge code) makes that area a
//   sizing border with the sizing cursor, and WM_NCLBUTTONDOWN(HTBOTTOMRIGHT)
//   sent by a size grip starts the sizing from the grip (Controls.h).
// - Placement. PopupBounds places a size below an anchor rectangle, above
//   it when it does not fit below, and keeps it on a work area
//   (KeepRectOnWorkArea, WindowPlacement.h); Screen->MonitorFromPoint gives
//   the anchor's monitor and its WorkareaRect.
//
// Not covered
// - While an activating pop-up holds the input, a click on a window that
//   answers MA_NOACTIVATE or MA_NOACTIVATEANDEAT (a non-activating pop-up
//   of the program) reaches nobody, and the mouse over the program's other
//   windows is not reported to them (no hover effects meanwhile).
// - On hiding, the focus messages come before the activation messages
//   (Win32 sends the activation first).
// - A pop-up shown without activation and activated by a click gets its
//   activation messages after that click's messages (Win32: before).
// - The window manager's keyboard (Alt+Tab) cannot move the activation
//   while an activating pop-up holds the keyboard; the drop shadow of a
//   window class (CS_DROPSHADOW) has no equivalent.

#include <functional>

#include "platform/vcl/Forms.h"

// The bounds of a pop-up of Width x Height for Anchor (screen coordinates):
// its left edge at the anchor's, its top at the anchor's bottom, or its
// bottom at the anchor's top when it does not fit below and there is more
// room above; then kept on WorkArea (KeepRectOnWorkArea).
TRect PopupBounds(const TRect& Anchor, int Width, int Height, const TRect& WorkArea);

using TCloseUpEvent = std::function<void(TObject* Sender, bool Cancelled)>;

class TPopupForm : public TCustomForm {
 public:
  TF_DECLARE_MESSAGES(TPopupForm)
  // Borderless (bsNone), hidden, 160 x 120.
  explicit TPopupForm(TComponent* AOwner);
  ~TPopupForm() override;

  // The form owning the pop-up's window. By default the form holding the
  // pop-up's owner component (a control's form, or the owner when it is a
  // form). Without one the pop-up is a plain borderless window. Setting it
  // makes the window anew.
  TCustomForm* PopupParent() const;
  void SetPopupParent(TCustomForm* Value);

  // Shows the pop-up at Bounds (screen coordinates): SetWindowPos(HWND_TOPMOST,
  // SWP_SHOWWINDOW, and SWP_NOACTIVATE for a NoActivate pop-up), then
  // Visible := True.
  void Popup(const TRect& Bounds);
  // Shows Width x Height at PopupBounds of Anchor on the work area of the
  // anchor's monitor.
  void PopupAt(const TRect& Anchor, int Width, int Height);
  // Hides the pop-up, then OnCloseUp(Cancelled); nothing when it is hidden.
  void ClosePopup(bool Cancelled);
  bool DroppedDown() const;

  // Closed (cancelled) when the activation goes to a window that is not its
  // descendant. True by default.
  bool CloseOnDeactivate() const { return FCloseOnDeactivate; }
  void SetCloseOnDeactivate(bool Value) { FCloseOnDeactivate = Value; }
  // The non-activating variant: WS_EX_NOACTIVATE (and WS_EX_TOOLWINDOW);
  // shown without activation, clicks in it do not activate it
  // (WM_MOUSEACTIVATE answers MA_NOACTIVATE). False by default; setting it
  // makes the window anew.
  bool NoActivate() const { return FNoActivate; }
  void SetNoActivate(bool Value);
  // The bottom-right corner (SizeGripSize x SizeGripSize pixels) answers
  // HTBOTTOMRIGHT: the user sizes the pop-up from there. False by default.
  bool Sizeable() const { return FSizeable; }
  void SetSizeable(bool Value) { FSizeable = Value; }
  static constexpr int SizeGripSize = 10;

  // After the pop-up is hidden by ClosePopup (Escape and deactivation close
  // it cancelled).
  TCloseUpEvent OnCloseUp;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Activated: the owner's root window gets WM_NCACTIVATE(TRUE) (its caption
  // stays active). Deactivated while shown, for a window that is not its
  // descendant, with CloseOnDeactivate: ClosePopup(True).
  void WMActivate(TMessage& Message);
  void WMNCHitTest(TMessage& Message);
  // Escape closes the pop-up cancelled.
  void CMDialogKey(TMessage& Message);

 private:
  bool IsDescendant(HWND Window) const;

  TCustomForm* FPopupParent = nullptr;
  bool FPopupParentSet = false;
  bool FCloseOnDeactivate = true;
  bool FNoActivate = false;
  bool FSizeable = false;
};
