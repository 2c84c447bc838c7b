// The forms' windows as the window manager treats them: activation with
// Win32's messages, owned windows, pop-up windows over their owner, clicks
// outside an active pop-up, and SetWindowPos on a form (see Forms.h and
// PopupForms.h for the rules).

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>

#include "platform/vcl/Forms.h"
#include "platform/win32/WindowPlacement.h"

namespace {

// The framework's active top-level window: the window that got
// WM_ACTIVATE(WA_ACTIVE) last.
HWND GActive = nullptr;

}  // namespace

// What the forms share about their windows; a friend of TCustomForm.
struct TFormWindows {
  static HWND Active() { return IsWindow(GActive) ? GActive : nullptr; }

  static TCustomForm* FormOf(HWND Window) { return dynamic_cast<TCustomForm*>(FindControl(Window)); }

  // The form whose window Qt reports active (its window or its frame).
  static TCustomForm* QtActiveForm() {
    QWidget* active = QApplication::activeWindow();
    if (!active) return nullptr;
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (TCustomForm* f = Screen->Forms(i); f->HandleAllocated() && f->WindowFrame() == active) return f;
    return nullptr;
  }

  static bool IsActivePopup(TCustomForm* Form) {
    return Form && Form->IsPopupWindow() && Form->FPopupState == TCustomForm::TPopupState::Active;
  }

  // Makes NewActive (nullptr: none of the program's windows) the active
  // window: the old one gets WM_NCACTIVATE(FALSE) and
  // WM_ACTIVATE(WA_INACTIVE, NewActive), the new one WM_NCACTIVATE(TRUE)
  // and WM_ACTIVATE(How, old). A window the handlers activate meanwhile
  // wins.
  static void Change(HWND NewActive, WORD How) {
    const HWND old = Active();
    if (old == NewActive) return;
    GActive = NewActive;
    SetActiveWindowRecord(NewActive);
    if (old) {
      SendMessage(old, WM_NCACTIVATE, FALSE, 0);
      if (IsWindow(old)) SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(NewActive));
    }
    if (GActive != NewActive) return;
    // Only the active window holds the keyboard and the pointer as a Qt
    // pop-up (several when pop-ups are open over each other).
    DemoteInactivePopups();
    if (!NewActive || !IsWindow(NewActive)) return;
    if (TCustomForm* f = FormOf(NewActive); f && !f->IsPopupWindow()) {
      // A window activated by the program rather than by the window system
      // becomes Qt's active window too.
      QWidget* top = f->WindowFrame();
      if (top && top->isVisible() && !top->isActiveWindow() && !QApplication::activePopupWidget())
        top->activateWindow();
    }
    SendMessage(NewActive, WM_NCACTIVATE, TRUE, 0);
    if (IsWindow(NewActive)) SendMessage(NewActive, WM_ACTIVATE, MAKEWPARAM(How, 0), reinterpret_cast<LPARAM>(old));
  }

  // A pop-up shown as the active window holds Qt's input; once another
  // window that is no pop-up is active, pop-ups left open become inactive
  // windows.
  static void DemoteInactivePopups() {
    if (IsActivePopup(FormOf(Active()))) return;
    QList<TCustomForm*> forms;
    for (int i = 0; i < Screen->FormCount(); ++i) forms << Screen->Forms(i);
    for (TCustomForm* f : forms) {
      if (!IsActivePopup(f) || !f->HandleAllocated() || f->Handle() == Active()) continue;
      QWidget* w = f->WindowFrame();
      if (w && w->isVisible()) f->SetPopupState(TCustomForm::TPopupState::Inactive);
      else f->FPopupState = TCustomForm::TPopupState::None;
    }
  }

  // The active window Closing goes away: its owner, when shown, becomes the
  // active window, else the window Qt reports active.
  static void ActivateNext(HWND Closing) {
    HWND next = nullptr;
    if (TCustomForm* f = FormOf(Closing); f && f->FOwnerWindow && IsWindowVisible(f->FOwnerWindow))
      next = f->FOwnerWindow;
    else if (TCustomForm* q = QtActiveForm(); q && q->Handle() != Closing) next = q->Handle();
    Change(next, WA_ACTIVE);
  }

  static void QtActivated(TCustomForm* Form) {
    // While a pop-up is the active window, Qt's active window is its owner.
    TCustomForm* active = FormOf(Active());
    if (active && active != Form && IsActivePopup(active) && active->WindowFrame()->isVisible()) return;
    Change(Form->Handle(), WA_ACTIVE);
  }

  static void QtDeactivated(TCustomForm* Form) {
    if (Active() != Form->Handle()) return;  // the new window's activation came first
    TCustomForm* next = QtActiveForm();
    Change(next && next != Form ? next->Handle() : nullptr, WA_ACTIVE);
  }
};

// ---------------------------------------------------------------------------
// Mouse activation

bool MouseActivateWindow(TWinControl* Clicked, UINT MouseMsg) {
  if (!Clicked || !Clicked->HandleAllocated()) return true;
  const HWND clicked = Clicked->Handle();
  const HWND top = GetAncestor(clicked, GA_ROOT);
  const LRESULT answer =
      SendMessage(clicked, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), MAKELPARAM(HTCLIENT, WORD(MouseMsg)));
  const bool eat = answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT;
  if (answer == MA_NOACTIVATE || answer == MA_NOACTIVATEANDEAT || !IsWindow(top)) return !eat;
  TCustomForm* form = TFormWindows::FormOf(top);
  if (form && form->IsPopupWindow() && form->FPopupState != TCustomForm::TPopupState::Active) {
    // A pop-up shown without activation becomes the active one once the
    // click is over (its window changes its Qt type, which must not happen
    // inside the window's own input).
    QMetaObject::invokeMethod(
        qApp,
        [top] {
          TCustomForm* f = TFormWindows::FormOf(top);
          if (f && f->WindowFrame() && f->WindowFrame()->isVisible() && !(f->WindowExStyle() & WS_EX_NOACTIVATE))
            f->SetPopupState(TCustomForm::TPopupState::Active);
        },
        Qt::QueuedConnection);
    return !eat;
  }
  TFormWindows::Change(top, WA_CLICKACTIVE);
  return !eat;
}

// ---------------------------------------------------------------------------
// TCustomForm: owned windows and pop-ups

namespace {
// Visible and enabled up to its form (whose own Visible flag is not set yet
// while SetWindowPos shows its window).
bool ShownInForm(const TControl* Control) {
  const TCustomForm* form = GetParentForm(Control);
  for (const TControl* c = Control; c && c != form; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}
}  // namespace

bool TCustomForm::IsPopupWindow() const {
  return FOwnerWindow && (WindowStyle() & WS_POPUP) && (WindowStyle() & WS_CAPTION) != WS_CAPTION;
}

QWidget* TCustomForm::OwnerWidget() const {
  // The owner form's own widget (inside its frame when it has a menu): Qt
  // takes its window as the transient parent, and GetParent answers the
  // owner.
  TCustomForm* owner = TFormWindows::FormOf(FOwnerWindow);
  return owner ? owner->WidgetIfAllocated() : nullptr;
}

void TCustomForm::ResolveOwner(const TCreateParams& Params) {
  FOwnerWindow = nullptr;
  if (!Params.WndParent) return;
  // An owner is a top-level window: a child window stands for its own.
  const HWND top = GetAncestor(Params.WndParent, GA_ROOT);
  if (TFormWindows::FormOf(top)) FOwnerWindow = top;
}

void TCustomForm::SetPopupState(TPopupState State) {
  if (!IsPopupWindow() || !HandleAllocated()) return;
  if (State == TPopupState::Active) {
    if (FPopupState == TPopupState::Active && TFormWindows::Active() == FHandle) return;
    FPopupState = TPopupState::Active;
    const HWND self = FHandle;
    TFormWindows::Change(self, WA_ACTIVE);
    if (!IsWindow(self) || TFormWindows::Active() != self) {
      // Refused: another window is active now.
      if (IsWindow(self) && FPopupState == TPopupState::Active) FPopupState = TPopupState::Inactive;
      if (IsWindow(self)) ApplyWindowFlags();
      return;
    }
    PresetPopupFocus();
    ApplyWindowFlags();
    return;
  }
  FPopupState = State;
  ApplyWindowFlags();
}

void TCustomForm::ShowFormWindow(bool Activate) {
  QWidget* w = WindowFrame();
  if (!w) return;
  if (!IsPopupWindow()) {
    if (!w->isVisible()) ShowWidget();
    if (Activate) BringToFront();
    return;
  }
  const bool activate = Activate && !(WindowExStyle() & WS_EX_NOACTIVATE);
  if (w->isVisible()) {
    if (activate) SetPopupState(TPopupState::Active);
    return;
  }
  if (!activate) {
    FPopupState = TPopupState::Inactive;
    ApplyWindowFlags();
    w->show();
    return;
  }
  // Activated before it shows: the old window's and the pop-up's activation
  // messages come first, then the focus moves into the pop-up as it shows
  // (to its active control, the first tab stop unless one is set).
  if (!FActiveControl) {
    QList<TWinControl*> order;
    GetTabOrderList(order);
    for (TWinControl* c : order)
      if (c->TabStop() && ShownInForm(c)) {
        FActiveControl = c;
        break;
      }
  }
  FPopupState = TPopupState::Active;
  ApplyWindowFlags();
  const HWND self = FHandle;
  TFormWindows::Change(self, WA_ACTIVE);
  if (!IsWindow(self) || !WindowFrame()) return;
  if (TFormWindows::Active() != self) {
    FPopupState = TPopupState::Inactive;
    ApplyWindowFlags();
  } else {
    PresetPopupFocus();
  }
  w->show();
}

void TCustomForm::PresetPopupFocus() {
  // The window takes the focus when it shows as a Qt pop-up: its active
  // control (its own Visible flag is not set yet when SetWindowPos shows
  // it), else the form itself.
  QWidget* w = WindowFrame();
  TWinControl* control = FActiveControl;
  if (control && control->WidgetIfAllocated() && ShownInForm(control))
    control->WidgetIfAllocated()->setFocus(Qt::ActiveWindowFocusReason);
  else if (w && !w->focusWidget()) w->setFocus(Qt::ActiveWindowFocusReason);
}

void TCustomForm::HideFormWindow() {
  QWidget* w = WindowFrame();
  if (!w || !w->isVisible()) return;
  const HWND self = FHandle;
  // A window of this form holding the mouse capture (a pop-up closed by a
  // pick on a mouse press) never gets the release once hidden: the capture
  // goes now, or the next click would go to the hidden window.
  if (const HWND capture = GetCapture(); capture && (capture == self || IsChild(self, capture))) ReleaseCapture();
  const bool wasActive = IsPopupWindow() && TFormWindows::Active() == self;
  ++FReflagging;
  w->hide();
  --FReflagging;
  // As on Win32 the window is hidden before its deactivation.
  if (wasActive && IsWindow(self) && TFormWindows::Active() == self) TFormWindows::ActivateNext(self);
}

bool TCustomForm::PopupOutsideInput(QMouseEvent* Event) {
  if (GetCapture()) return false;  // the capture takes the mouse wherever it is
  QWidget* top = WindowFrame();
  if (!top) return false;
  const QPoint global = Event->globalPosition().toPoint();
  bool inside = top->geometry().contains(global);
  if (inside && WindowRegion()) {
    const QPoint local = global - top->geometry().topLeft();
    inside = PtInRegion(WindowRegion(), local.x(), local.y());
  }
  if (inside) return false;
  if (Event->type() != QEvent::MouseButtonPress && Event->type() != QEvent::MouseButtonDblClick) {
    Event->accept();
    return true;  // moves and releases outside reach nobody
  }
  Event->accept();
  UINT msg = WM_LBUTTONDOWN;
  if (Event->button() == Qt::RightButton) msg = WM_RBUTTONDOWN;
  else if (Event->button() == Qt::MiddleButton) msg = WM_MBUTTONDOWN;
  const HWND self = FHandle;
  // The window under the press (no pop-up of the program covers it any
  // more once this one is gone, but it may lie under this one's region).
  QWidget* under = QApplication::widgetAt(global);
  if (under && under->window() == top) under = nullptr;
  TWinControl* clicked = under ? FindControl(WindowFromWidget(under)) : nullptr;
  bool replay = false;
  if (clicked) {
    replay = MouseActivateWindow(clicked, msg);
    if (IsWindow(self) && TFormWindows::Active() == self && top->isVisible()) {
      // The click went to a window that takes no activation: the pop-up
      // stays active and holds the input, so the click reaches nobody.
      return true;
    }
  } else {
    // Outside every window of the program: nothing of the program is
    // activated; the window system's focus never left the window Qt counts
    // active, which is the active window again once the pop-up is done.
    TFormWindows::Change(nullptr, WA_ACTIVE);
    if (TCustomForm* q = TFormWindows::QtActiveForm()) TFormWindows::Change(q->Handle(), WA_ACTIVE);
  }
  if (!replay) return true;
  // The press reaches the window under it, as the window system gives it.
  // At once: the window system's release of the same click may already wait
  // in the queue, and it has to find the press done.
  QWidget* target = QApplication::widgetAt(global);
  QWindow* window = target ? target->window()->windowHandle() : nullptr;
  if (!window) return true;
  const QPointF local = window->mapFromGlobal(Event->globalPosition());
  QMouseEvent press(QEvent::MouseButtonPress, local, local, Event->globalPosition(), Event->button(), Event->buttons(),
                    Event->modifiers());
  QCoreApplication::sendEvent(window, &press);
  return true;
}

void TCustomForm::ApplyWindowPos(WINDOWPOS& Pos) {
  if (!HandleAllocated()) return;
  const HWND self = FHandle;
  if (!(Pos.flags & SWP_NOMOVE) || !(Pos.flags & SWP_NOSIZE)) {
    SetBounds((Pos.flags & SWP_NOMOVE) ? FLeft : Pos.x, (Pos.flags & SWP_NOMOVE) ? FTop : Pos.y,
              (Pos.flags & SWP_NOSIZE) ? FWidth : Pos.cx, (Pos.flags & SWP_NOSIZE) ? FHeight : Pos.cy);
    if (!IsWindow(self)) return;
  }
  if (Pos.flags & SWP_FRAMECHANGED) WindowFrameChanged();
  if (!(Pos.flags & SWP_NOZORDER)) {
    const bool topMost = (FExStyle & WS_EX_TOPMOST) != 0;
    if (Pos.hwndInsertAfter == HWND_TOPMOST || Pos.hwndInsertAfter == HWND_NOTOPMOST) {
      const bool want = Pos.hwndInsertAfter == HWND_TOPMOST;
      if (want != topMost) {
        FExStyle = want ? (FExStyle | WS_EX_TOPMOST) : (FExStyle & ~WS_EX_TOPMOST);
        // A pop-up is above its owner anyway; other windows change their
        // Qt flags.
        if (!IsPopupWindow()) ApplyWindowFlags();
      }
    }
    if (QWidget* w = WindowFrame();
        w && w->isVisible() && QGuiApplication::platformName() != QLatin1String("offscreen")) {
      if (Pos.hwndInsertAfter == HWND_BOTTOM) w->lower();
      else if (Pos.hwndInsertAfter != HWND_NOTOPMOST) w->raise();
    }
  }
  if (Pos.flags & SWP_HIDEWINDOW) {
    HideFormWindow();
  } else if (Pos.flags & SWP_SHOWWINDOW) {
    ShowFormWindow(!(Pos.flags & SWP_NOACTIVATE));
  } else if (!(Pos.flags & SWP_NOACTIVATE)) {
    if (QWidget* w = WindowFrame(); w && w->isVisible()) {
      if (IsPopupWindow()) ShowFormWindow(true);
      else BringToFront();
    }
  }
}

void TCustomForm::WMNCActivate(TMessage& Message) {
  FCaptionActive = Message.WParam != 0;
  Message.Result = TRUE;
}

// Called from the form's HostEvent for Qt's activation events.
void TCustomForm::QtActivationChanged(bool Activated) {
  if (Activated) TFormWindows::QtActivated(this);
  else TFormWindows::QtDeactivated(this);
}

// Qt hid the window by itself (not through the form): a pop-up that was
// the active window hands the activation on.
void TCustomForm::QtHidWindow() {
  if (FReflagging || !IsPopupWindow() || TFormWindows::Active() != FHandle) return;
  TFormWindows::ActivateNext(FHandle);
}

void TCustomForm::ReleaseOwnedWindows() {
  const HWND self = FHandle;
  for (TCustomForm* f : QList<TCustomForm*>(Screen->FForms))
    if (f != this && f->HandleAllocated() && f->FOwnerWindow == self) f->DestroyHandle();
  if (IsPopupWindow()) HideFormWindow();
  if (GActive == self) {
    GActive = nullptr;
    SetActiveWindowRecord(nullptr);
  }
}
