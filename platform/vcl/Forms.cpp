// Forms, the application, the screen and the mouse.

#include "platform/vcl/Forms.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QWindowStateChangeEvent>
#include <memory>
#include <vector>

#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ControlsConsts.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/DialogsPrivate.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/WidgetLifetime.h"
#include "platform/win32/Scheduler.h"
#include "platform/win32/WindowPlacement.h"

// The top-level window of a form with a menu: the menu bar above the form's
// own widget, which stays the form's client area.
class TFormFrame : public QWidget {
 public:
  // The frame does not count toward quitting the application when it closes; its Close event is
  // turned into WM_CLOSE by FrameEvent, so the form decides whether it closes.
  explicit TFormFrame(TCustomForm* AForm) : Form(AForm) { setAttribute(Qt::WA_QuitOnClose, false); }
  // The form this frame forwards its events to; DisposeFrame sets it to null, after which every
  // event goes straight to QWidget's own handling.
  TCustomForm* Form;
  // Counts the calls to event() now running on this frame; DisposeFrame reads it to choose between
  // deleting the frame at once and deleting it later through deleteLater.
  int EventDepth = 0;

 protected:
  // Each event goes first to the form's FrameEvent, wrapped in CallGuarded; if the form does not
  // handle it, QWidget's default processing still runs.
  bool event(QEvent* e) override {
    if (!Form) return QWidget::event(e);
    bool handled = false;
    ++EventDepth;
    // The depth is raised around the call so that a DisposeFrame reached from inside the form's
    // handler sees a nonzero count and does not delete the object whose method is still running.
    CallGuarded([&] { handled = Form->FrameEvent(e); });
    --EventDepth;
    // FrameEvent returns false for Resize, Move and WindowStateChange, so Qt's own handling of
    // those still runs after the form has updated its state.
    return handled || QWidget::event(e);
  }
};

namespace {
// Takes the frame as a plain QWidget and casts it back, so the argument must be a TFormFrame or
// null.
void DisposeFrame(QWidget* Frame) {
  auto* frame = static_cast<TFormFrame*>(Frame);
  if (!frame) return;
  // The link is cut first so that any event still reaching the frame, including those during its
  // deletion, no longer calls into the form.
  frame->Form = nullptr;
  // The frame is inside one of its own events (for example a close event that ended in freeing the
  // form): it is hidden now and Qt deletes it once control is back in the event loop.
  if (frame->EventDepth > 0) {
    frame->hide();
    frame->deleteLater();
  } else {
    // A control's widget inside may be in one of its own events.
    DisposeWidget(frame);
  }
}
}  // namespace

namespace {
// The single application, screen and mouse objects, made with no owner; the rest of the program
// reaches them only through the three pointers below.
TApplication GApplication(nullptr);
TScreen GScreen(nullptr);
TMouse GMouse;

// Turns Qt's position-and-size rectangle into edges: QRect(10, 20, 100, 50) gives Left 10, Top 20,
// Right 110, Bottom 70, one past the last pixel, where QRect::right() would give 109.
TRect ToRect(const QRect& r) { return TRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()); }
}  // namespace

// Global access points that stay valid for the whole life of the process, because they point at
// the statics above.
TApplication* Application = &GApplication;
TScreen* Screen = &GScreen;
TMouse* Mouse = &GMouse;

namespace {
// Components the application still owns when Qt shuts down (Run deletes its
// forms; a process that never runs it, a test binary, keeps a grid's popup
// editor form) go then, while Qt, the screen and the controls' message maps
// are all still there. At the end of the process the statics they use are
// already gone, and so is the application part of the application object.
const bool GApplicationShutdown = [] {
  // The lambda runs once during static initialization; qAddPostRoutine makes Qt call the
  // registered routine while the QCoreApplication object is being destroyed.
  qAddPostRoutine([] { GApplication.DestroyComponents(); });
  return true;
}();
}  // namespace

// ---------------------------------------------------------------------------
// TCustomFrame

TCustomFrame::TCustomFrame(TComponent* AOwner) : TWinControl(AOwner) {
  // A frame starts at 320 by 240 until something sets its bounds.
  FWidth = 320;
  FHeight = 240;
  // Frames accept child controls, capture the mouse, and receive clicks and double clicks.
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
}

// ---------------------------------------------------------------------------
// TCustomForm

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
  // A form starts hidden; only SetVisible(true), Show or ShowModal reveal it.
  FVisible = false;
  FParentFont = false;  // a form has its own font, also when embedded
  FWidth = 320;
  FHeight = 240;
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  // Every form joins the screen's list while it is being constructed, and the destructor takes it
  // out again; Screen's Forms and ActiveForm walk this list in creation order.
  Screen->FForms.append(this);
}

TCustomForm::~TCustomForm() {
  Destroying();
  // A form freed while ShowModal runs ends its nested loop so that exec returns to ShowModal.
  if (FModalLoop) FModalLoop->exit(0);
  // Sets ShowModal's local flag, so ShowModal returns mrCancel without touching any member of the
  // freed form.
  if (FModalDestroyed) *FModalDestroyed = true;
  // OnDestroy runs while the form is still in Screen's list and still the main form if it was one;
  // an exception from the handler is caught by CallGuarded and does not leave the destructor.
  if (OnDestroy) CallGuarded([this] { OnDestroy(this); });
  Screen->FForms.removeOne(this);
  // Freeing the main form empties the application's main-form slot, so nothing reaches the freed
  // form through MainForm afterwards.
  if (Application->MainForm() == this) Application->SetMainForm(nullptr);
  DestroyHandle();
}

// OnCreate fires at most once: RegisterCreatedForm calls AfterConstruction as well, and FCreated
// stops the second call from firing the event again.
void TCustomForm::AfterConstruction() {
  TWinControl::AfterConstruction();
  if (FCreated) return;
  FCreated = true;
  if (OnCreate) OnCreate(this);
}

// Turns the border style into Win32-style window styles on top of the base class's parameters.
void TCustomForm::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // The child and visible bits that the base class sets are cleared: a form is always a window of
  // its own, has no parent window, and starts hidden.
  Params.Style &= ~(WS_CHILD | WS_VISIBLE);
  Params.WndParent = nullptr;
  switch (FBorderStyle) {
    case bsNone: Params.Style |= WS_POPUP; break;
    case bsSingle: Params.Style |= WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_BORDER; break;
    case bsSizeable: Params.Style |= WS_OVERLAPPEDWINDOW; break;
    case bsDialog:
      Params.Style |= WS_POPUP | WS_CAPTION | WS_SYSMENU;
      Params.ExStyle |= WS_EX_DLGMODALFRAME;
      break;
    case bsToolWindow:
      Params.Style |= WS_CAPTION | WS_SYSMENU;
      Params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
    case bsSizeToolWin:
      Params.Style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
      Params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
  }
  // A stay-on-top form gets the top-most extended style, which ApplyWindowFlags turns into Qt's
  // stay-on-top hint.
  if (FFormStyle == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
}

QWidget* TCustomForm::CreateWidget(const TCreateParams& Params, QWidget* ParentWidget) {
  // An owned window is a top-level widget with the owner's window as its Qt
  // parent (the transient parent on X11).
  ResolveOwner(Params);
  // ResolveOwner must run before this call, since OwnerWidget reads the owner that it resolved.
  QWidget* owner = OwnerWidget();
  QWidget* frame = nullptr;
  // With a menu, a TFormFrame becomes the top-level window and holds the menu bar and the form's
  // widget; without one, the form's widget is the window itself.
  if (FMenu) {
    frame = new TFormFrame(this);
    // Parenting with Qt::Window keeps the frame a separate top-level window that stays tied to its
    // owner, rather than embedding it inside the owner.
    if (owner) frame->setParent(owner, Qt::Window);
    // FFrame is set before the bar is built, so WindowFrame already returns the frame.
    FFrame = frame;
    FMenuBar = FMenu->CreateMenuBar(frame);
  }
  auto* w = frame ? new THostWidget<QWidget>(this, frame)
                  : new THostWidget<QWidget>(this, owner, Qt::Window | Qt::FramelessWindowHint);
  // The form's own widget never takes keyboard focus, which goes to the controls inside it; mouse
  // tracking lets it receive moves with no button held.
  w->setFocusPolicy(Qt::NoFocus);
  w->setMouseTracking(true);
  w->setAttribute(Qt::WA_QuitOnClose, false);
  return w;
}

void TCustomForm::ApplyCreateParams(const TCreateParams& Params) {
  // Window flags are set before the geometry, because setWindowFlags hides and re-creates the
  // native window.
  ApplyWindowFlags();
  QWidget* w = WidgetIfAllocated();
  // With a frame, PlaceFrame puts the frame so that the form's widget, below the bar, lands on the
  // form's bounds; without one, the widget takes those bounds directly.
  if (FFrame) PlaceFrame();
  else w->setGeometry(Params.X, Params.Y, Params.Width, Params.Height);
  // The WS_DISABLED style bit becomes a disabled widget.
  w->setEnabled(!(Params.Style & WS_DISABLED));
  // The caption goes on the top-level window, which is the frame when the form has a menu.
  WindowFrame()->setWindowTitle(Params.Caption);
}

void TCustomForm::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  // Only a repaint is needed, because WMEraseBkgnd reads FColor every time it paints.
  Invalidate();
}


// Returns the form's top-level window: the frame when the form has a menu, otherwise its own
// widget; null while the widget is not allocated.
QWidget* TCustomForm::WindowFrame() const {
  QWidget* w = WidgetIfAllocated();
  if (!w) return nullptr;
  return FFrame ? FFrame.data() : w;
}

// Returns the stored bar cast to QMenuBar; null when no bar is stored.
QMenuBar* TCustomForm::MenuBar() const { return static_cast<QMenuBar*>(FMenuBar.data()); }

void TCustomForm::SetMenu(TMainMenu* Value) {
  if (FMenu == Value) return;
  // The free notification moves from the old menu to the new one, so that freeing the menu reaches
  // Notification and clears FMenu.
  if (FMenu) FMenu->RemoveFreeNotification(this);
  FMenu = Value;
  if (FMenu) FMenu->FreeNotification(this);
  // Adds, rebuilds or removes the frame to match the new menu; this does nothing until the form's
  // widget exists.
  UpdateMenuFrame();
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FMenu) {
    FMenu = nullptr;
    // While the form itself is being destroyed, the frame is not rebuilt; DestroyWnd disposes of
    // it.
    if (!ComponentState().Contains(csDestroying)) UpdateMenuFrame();
  }
}

// OnShortCut gets the key first; if it marks the key as handled or frees the form, the key counts
// as used and the menu does not see it. Otherwise the menu's shortcuts decide.
bool TCustomForm::IsShortCut(TMessage& Message) {
  bool handled = false;
  if (OnShortCut) {
    // OnShortCut may free the form (and the control the key came to): the
    // key is spent then.
    const TComponentGuard alive(this);
    // The message is handed to OnShortCut as a key message.
    TWMKey key(Message);
    OnShortCut(key, handled);
    if (!alive) return true;
  }
  if (handled) return true;
  return FMenu && FMenu->IsShortCut(Message);
}

// Takes the larger of the bar's preferred height and its height for the given width, so a bar that
// wraps onto two rows at a narrow width gets both rows. With no bar the height is 0.
int TCustomForm::MenuBarHeight(int Width) const {
  QWidget* bar = FMenuBar.data();
  if (!bar) return 0;
  // Polishing first applies the style, so the size hints use the final fonts and metrics.
  bar->ensurePolished();
  // The width passed is at least 1, so heightForWidth is never asked for a width of zero or less.
  return std::max(bar->sizeHint().height(), bar->heightForWidth(std::max(Width, 1)));
}

void TCustomForm::PlaceFrame() {
  QWidget* frame = FFrame.data();
  if (!frame) return;
  const int h = MenuBarHeight(FWidth);
  // The frame sits higher than the form's top by the bar's height, so the form's widget stays at
  // FLeft, FTop: a form at (100, 200) sized 400×300 with a 24-pixel bar gives a frame at (100,
  // 176) sized 400×324.
  frame->setGeometry(FLeft, FTop - h, FWidth, FHeight + h);
  LayoutFrame();
}

void TCustomForm::LayoutFrame() {
  QWidget* frame = FFrame.data();
  QWidget* w = WidgetIfAllocated();
  if (!frame || !w) return;
  // The bar height is measured again at the frame's current width, since a resize can change how
  // many rows the bar wraps onto.
  const int h = MenuBarHeight(frame->width());
  if (QWidget* bar = FMenuBar.data()) bar->setGeometry(0, 0, frame->width(), h);
  // The form's widget fills what is left below the bar, and its height never drops below 0 when
  // the frame is shorter than the bar.
  w->setGeometry(0, h, frame->width(), std::max(frame->height() - h, 0));
}

// Handles three changes: a menu added, a menu replaced, or a menu removed. Before the widget
// exists there is nothing to change, because CreateWidget builds the frame when the window is
// made.
void TCustomForm::UpdateMenuFrame() {
  QWidget* w = WidgetIfAllocated();
  if (!w) return;
  QWidget* top = WindowFrame();
  // Visibility is read before any reparenting, because QWidget::setParent hides the widget it
  // moves.
  const bool visible = top->isVisible();
  if (FMenu && !FFrame) {
    auto* frame = new TFormFrame(this);
    FFrame = frame;
    FMenuBar = FMenu->CreateMenuBar(frame);
    // The form's widget becomes a child of the frame and is shown again, since setParent hid it.
    w->setParent(frame);
    w->show();
    // The flags go to the frame, which is now what WindowFrame returns.
    ApplyWindowFlags();
    frame->setWindowTitle(Text());
    PlaceFrame();
    if (visible) ShowWidget();
  } else if (FMenu && FFrame) {
    // The old bar is deleted and a new one built from the menu; a child created after its parent
    // is visible must be shown explicitly.
    delete FMenuBar.data();
    FMenuBar = FMenu->CreateMenuBar(FFrame.data());
    FMenuBar->show();
    PlaceFrame();
  } else if (!FMenu && FFrame) {
    QWidget* frame = FFrame.data();
    // FFrame is cleared first, so WindowFrame and ApplyWindowFlags work on the widget that is
    // becoming the window.
    FFrame = nullptr;
    FMenuBar = nullptr;
    // The widget leaves the frame and becomes a top-level window under its owner before the frame
    // is disposed; otherwise deleting the frame would also delete it as a child.
    w->setParent(OwnerWidget(), Qt::Window);
    ApplyWindowFlags();
    w->setWindowTitle(Text());
    w->setGeometry(FLeft, FTop, FWidth, FHeight);
    DisposeFrame(frame);
    if (visible) ShowWidget();
  }
}

// Keeps the form's state in step with its frame window. Only Close is consumed; every other event
// returns false, so Qt's handling of the frame still runs.
bool TCustomForm::FrameEvent(QEvent* Event) {
  QWidget* frame = FFrame.data();
  QWidget* w = WidgetIfAllocated();
  if (!frame || !w) return false;
  switch (Event->type()) {
    case QEvent::Close:
      Event->ignore();  // the form decides (OnCloseQuery, OnClose)
      Perform(WM_CLOSE, 0, 0);
      return true;
    case QEvent::WindowStateChange:
      // Minimized is checked before maximized, so a window that is both reports wsMinimized.
      FWindowState = frame->isMinimized() ? wsMinimized : frame->isMaximized() ? wsMaximized : wsNormal;
      return false;
    case QEvent::Resize:
      LayoutFrame();
      return false;
    case QEvent::Move: {
      // The form's screen origin is the frame's position plus the widget's offset inside the frame
      // (the bar height), for example frame (100, 176) plus (0, 24) gives (100, 200).
      const QPoint origin = frame->geometry().topLeft() + w->pos();
      // WM_MOVE is sent only when the origin really changed, so a frame move that PlaceFrame
      // caused from the form's own bounds sends no message back.
      if (origin.x() != FLeft || origin.y() != FTop) {
        FLeft = origin.x();
        FTop = origin.y();
        Perform(WM_MOVE, 0, PointToLParam(FLeft, FTop));
      }
      return false;
    }
    default: return false;
  }
}

// With a frame, the base class's handling is replaced: the frame is placed from the new bounds,
// the client area is recomputed, and WM_SIZE carries the client width in the low word and the
// height in the high word.
void TCustomForm::BoundsChanged() {
  if (!FFrame) {
    TWinControl::BoundsChanged();
    return;
  }
  PlaceFrame();
  UpdateClientArea(false);
  const TRect client = ClientRect();
  Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(client.Width()), WORD(client.Height())));
}

// Clears the owner and pop-up state, then lets the base class destroy the widget; the frame is
// disposed only after that.
void TCustomForm::DestroyWnd() {
  ReleaseOwnedWindows();
  FOwnerWindow = nullptr;
  FPopupState = TPopupState::None;
  FCaptionActive = false;
  QWidget* frame = FFrame.data();
  // The frame and bar pointers are cleared before the widget goes, so nothing reached during its
  // destruction finds the frame through the form.
  FFrame = nullptr;
  FMenuBar = nullptr;
  TWinControl::DestroyWnd();
  DisposeFrame(frame);
}

// Works on the top-level window. QWidget::setWindowFlags hides a window, so a window that was
// visible is shown again, and FReflagging is raised for that hide and show.
void TCustomForm::ApplyWindowFlags() {
  QWidget* w = WindowFrame();
  if (!w) return;
  if (IsPopupWindow()) {
    // The active pop-up is a Qt pop-up (it holds the keyboard and the
    // pointer and leaves its owner active in the window manager's eyes);
    // an inactive one is a window that takes no focus. Either way the
    // forms decide where a press outside goes (no replay by Qt).
    const bool active = FPopupState == TPopupState::Active;
    // An active pop-up is a Qt::Popup, which takes the keyboard and the pointer; an inactive one
    // is a frameless tool tip window that is shown without becoming active.
    const Qt::WindowFlags popupFlags = (active ? Qt::Popup : Qt::ToolTip) | Qt::FramelessWindowHint;
    w->setAttribute(Qt::WA_ShowWithoutActivating, !active);
    w->setAttribute(Qt::WA_NoMouseReplay, true);
    // When the flags already match, the hide and show that setWindowFlags would cause are skipped.
    if (w->windowFlags() == popupFlags) return;
    const bool shown = w->isVisible();
    ++FReflagging;
    w->setWindowFlags(popupFlags);
    if (shown) w->show();
    --FReflagging;
    return;
  }
  Qt::WindowFlags flags = Qt::Window;
  switch (FBorderStyle) {
    case bsNone: flags |= Qt::FramelessWindowHint; break;
    // A dialog border replaces the plain window with a dialog that has only a title and a close
    // button.
    case bsDialog: flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint; break;
    case bsToolWindow:
    case bsSizeToolWin: flags = Qt::Tool; break;
    default: break;
  }
  // Stay-on-top follows either the form style or the top-most bit in FExStyle.
  if (FFormStyle == fsStayOnTop || (FExStyle & WS_EX_TOPMOST)) flags |= Qt::WindowStaysOnTopHint;
  const bool wasVisible = w->isVisible();
  ++FReflagging;
  w->setWindowFlags(flags);
  if (wasVisible) w->show();
  --FReflagging;
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // An owned window's style decides whether it is a pop-up: it is made
  // again with the new one.
  if (FOwnerWindow) RecreateWnd();
  else ApplyWindowFlags();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (FFormStyle == Value) return;
  FFormStyle = Value;
  // The window's top-most band follows (as SetWindowPos's HWND_TOPMOST
  // and HWND_NOTOPMOST change it).
  if (Value == fsStayOnTop) FExStyle |= WS_EX_TOPMOST;
  else FExStyle &= ~WS_EX_TOPMOST;
  ApplyWindowFlags();
}

TWindowState TCustomForm::WindowState() const { return FWindowState; }

// On a visible window the new state is applied at once; otherwise it is stored and used by
// ShowWidget the next time the form is shown.
void TCustomForm::SetWindowState(TWindowState Value) {
  if (FWindowState == Value) return;
  FWindowState = Value;
  QWidget* w = WidgetIfAllocated();
  if (w && w->isVisible()) ShowWidget();
}

// Shows the top-level window in the stored state: maximized, minimized, or normal for any other
// value.
void TCustomForm::ShowWidget() {
  QWidget* w = WindowFrame();
  if (!w) return;
  switch (FWindowState) {
    case wsMaximized: w->showMaximized(); break;
    case wsMinimized: w->showMinimized(); break;
    default: w->showNormal(); break;
  }
}

// Runs once per form, because FPlaced is set on the first call. It centres the form in the chosen
// area, for example a 1920×1040 work area and a 400×300 form give Left 760 and Top 370; any other
// position keeps the form's bounds.
void TCustomForm::PlaceForFirstShow() {
  if (FPlaced) return;
  FPlaced = true;
  TRect area;
  switch (FPosition) {
    case poScreenCenter:
    // Both screen and desktop centring use the primary screen's work area.
    case poDesktopCenter: area = Screen->WorkAreaRect(); break;
    case poMainFormCenter:
      // Centres over the main form; when there is no main form, or this form is it, the work area
      // is used instead.
      if (TCustomForm* main = Application->MainForm(); main && main != this) area = main->BoundsRect();
      else area = Screen->WorkAreaRect();
      break;
    case poOwnerFormCenter:
      // Centres over the owning form; an owner that is not a form falls back to the work area.
      if (auto* owner = dynamic_cast<TCustomForm*>(Owner()); owner && owner != this) area = owner->BoundsRect();
      else area = Screen->WorkAreaRect();
      break;
    default: return;
  }
  SetBounds(area.Left + (area.Width() - FWidth) / 2, area.Top + (area.Height() - FHeight) / 2, FWidth, FHeight);
}

void TCustomForm::SetVisible(bool Value) {
  // Setting the value the property already has makes the window match it again, for example after
  // it was shown or hidden directly or made anew.
  if (FVisible == Value) {
    // SetWindowPos or ShowWindow may have shown or hidden the window alone,
    // or the window was made anew: it follows the property once the
    // property is set again.
    if (Value) HandleNeeded();
    if (QWidget* w = WindowFrame(); w && w->isVisible() != Value) {
      if (Value) ShowFormWindow(true);
      else HideFormWindow();
    }
    return;
  }
  if (Value) {
    // A window procedure told WM_CREATE as the form's windows are made may
    // free the form.
    const TComponentGuard alive(this);
    HandleNeeded();
    if (!alive) return;
    PlaceForFirstShow();
    // Placement comes before the window is shown, so the form first appears where it will stay.
    TControl::SetVisible(true);
    FFormState.Include(fsVisible);
    DoShow();
    // OnShow may have freed the form, or hidden it again.
    if (!alive || !FVisible) return;
    if (!FActiveControl) {
      // With no active control, the first control that FindNextControl returns becomes active,
      // before the window appears.
      if (TWinControl* first = FindNextControl(nullptr, true, true, false)) FActiveControl = first;
    }
    ShowFormWindow(true);
  } else {
    // Hiding a modal form that has no result yet gives it mrCancel.
    if (FFormState.Contains(fsModal) && FModalResult == mrNone) FModalResult = mrCancel;
    TControl::SetVisible(false);
    FFormState.Exclude(fsVisible);
    HideFormWindow();
    // OnHide runs after the window is already hidden.
    DoHide();
  }
}

void TCustomForm::Show() {
  const TComponentGuard alive(this);
  SetVisible(true);
  // The form is raised only if Show or its handlers did not free it.
  if (alive) BringToFront();
}

void TCustomForm::BringToFront() {
  if (IsPopupWindow()) {
    // A pop-up comes to the front as the active window.
    if (QWidget* w = WindowFrame(); w && w->isVisible()) ShowFormWindow(true);
    return;
  }
  // Hidden forms are left alone; a visible one is raised and activated.
  if (QWidget* w = WindowFrame(); w && w->isVisible()) {
    // The offscreen platform has no stacking order to change.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) w->raise();
    w->activateWindow();
  }
}

// GetActiveWindow is asked first and compared with the form's handle; Qt's isActiveWindow is used
// only when no active window is reported.
bool TCustomForm::Active() const {
  QWidget* w = WidgetIfAllocated();
  if (!w) return false;
  // The window activated last (a pop-up over its owner counts, its owner
  // then does not); a form in a frame of its own is known by its frame.
  if (const HWND active = GetActiveWindow()) return active == FHandle;
  return w->isActiveWindow();
}

// A form can take focus when it is visible and enabled.
bool TCustomForm::CanFocus() const { return FVisible && FEnabled; }

TMonitor TCustomForm::Monitor() const {
  // The monitor is the one nearest to the centre of the client area, converted to screen
  // coordinates.
  return Screen->MonitorFromPoint(ClientToScreen(TPoint(ClientWidth() / 2, ClientHeight() / 2)));
}

void TCustomForm::ScaleForCurrentDpi() {
  // Only top-level forms that have scaling on are scaled; an embedded form follows its parent.
  if (!FScaled || FParent) return;
  ScaleForPPI(Monitor().PixelsPerInch());
}

void TCustomForm::SetFocus() {
  // A hidden or disabled form raises EInvalidOperation.
  if (!CanFocus()) throw EInvalidOperation(QString::fromLatin1(ControlsConsts::SCannotFocus));
  HandleNeeded();
  BringToFront();
}

void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (FActiveControl == Control) return;
  // The form itself, a control outside the form, or, on a showing form, a control that cannot take
  // focus all raise EInvalidOperation.
  if (Control && (Control == this || !ContainsControl(Control) || (Showing() && !Control->CanFocus())))
    throw EInvalidOperation(QString::fromLatin1(ControlsConsts::SCannotFocus));
  FActiveControl = Control;
  // Focus moves at once only on an active form; otherwise the control is stored and SetWindowFocus
  // moves the focus to it when the form is activated.
  if (Control && Active()) ::SetFocus(Control->Handle());
}

void TCustomForm::FocusControl(TWinControl* Control) {
  if (!Control) return;
  FActiveControl = Control;
  const HWND h = Control->Handle();
  // SetFocus is called only when the control does not already have focus, so no redundant focus
  // messages are sent.
  if (GetFocus() != h) ::SetFocus(h);
}

// Runs CM_EXIT from the old control upward, then CM_ENTER downward to the new one. With Edit1 in
// Panel1 and Edit2 in Panel2, exits are Edit1 then Panel1 and entries are Panel2 then Edit2.
// Returns false when the change was abandoned.
bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  if (FFocusedControl == Control) {
    FActiveControl = Control;
    return true;
  }
  TWinControl* old = FFocusedControl;
  FFocusedControl = Control;
  // Focusing the form itself leaves its active control as it was.
  if (Control != this) FActiveControl = Control;
  // The exits and entries run the program's OnExit and OnEnter, whose
  // handlers may free a control of the chain, the control to be focused or
  // this form: the chains are taken first, each control watched, and a
  // freed form ends the change.
  const TComponentGuard alive(this);
  // Builds one guard per control, so a control freed by an earlier handler can be skipped or can
  // end the change.
  auto watched = [](const QList<TWinControl*>& Controls) {
    std::vector<std::unique_ptr<TComponentGuard>> guards;
    for (TWinControl* c : Controls) guards.push_back(std::make_unique<TComponentGuard>(c));
    return guards;
  };
  // Exit from the old control up to the first ancestor shared with the new.
  QList<TWinControl*> exits;
  for (TWinControl* c = old; c && c != this && !c->ContainsControl(Control); c = c->Parent()) exits.append(c);
  const auto exitsAlive = watched(exits);
  const TComponentGuard oldAlive(old);
  for (qsizetype i = 0; i < exits.size(); ++i) {
    // A control freed by an earlier exit is skipped, so no message goes to a freed object.
    if (!*exitsAlive[size_t(i)]) continue;
    try {
      exits[i]->Perform(CM_EXIT, 0, 0);
    } catch (...) {
      // A control whose exit raised (a mask edit holding an invalid text)
      // refuses to be left: the focus goes back to the control that had it,
      // which sees no new exit or entry.
      if (alive && oldAlive && FFocusedControl == Control) {
        FFocusedControl = old;
        FActiveControl = old;
        if (old->HandleAllocated() && old->CanFocus()) ::SetFocus(old->Handle());
      }
      throw;
    }
    // The change stops when the form was freed or a handler sent focus elsewhere.
    if (!alive || FFocusedControl != Control) return false;  // freed, or moved elsewhere meanwhile
  }
  // Enter from that ancestor down to the new control.
  QList<TWinControl*> chain;
  // Stops at the first ancestor that holds the old control; if the old control was freed, the
  // check is skipped and the chain runs up to the form.
  for (TWinControl* c = Control; c && c != this && !(oldAlive && c->ContainsControl(old)); c = c->Parent())
    chain.prepend(c);
  const auto chainAlive = watched(chain);
  for (qsizetype i = 0; i < chain.size(); ++i) {
    // A control in the entry chain that was freed ends the change.
    if (!*chainAlive[size_t(i)]) return false;
    chain[i]->Perform(CM_ENTER, 0, 0);
    if (!alive || FFocusedControl != Control) return false;
  }
  // The form is told of the change only after every entry has run.
  Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
  return true;
}

// Called for a control that is going away or being hidden. The active control is cleared if it
// lies inside that control; the focused control is cleared only when Removing is true.
void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
  if (FActiveControl && Control->ContainsControl(FActiveControl)) FActiveControl = nullptr;
  if (FFocusedControl && Control->ContainsControl(FFocusedControl))
    FFocusedControl = Removing ? nullptr : FFocusedControl;
}

void TCustomForm::SetWindowFocus() {
  // Gives focus back to the stored active control when the form is activated, if that control can
  // take it.
  if (FActiveControl && FActiveControl->CanFocus()) {
    const HWND h = FActiveControl->Handle();
    if (GetFocus() != h) ::SetFocus(h);
  }
}

void TCustomForm::SetModalResult(TModalResult Value) {
  FModalResult = Value;
  // Any result other than mrNone ends the running modal loop; ShowModal then asks CloseQuery and
  // OnClose.
  if (Value != mrNone && FModalLoop) FModalLoop->exit(0);
}

int TCustomForm::ShowModal() {
  // A visible, disabled or already modal form raises EInvalidOperation.
  if (FVisible || !FEnabled || FFormState.Contains(fsModal))
    throw EInvalidOperation(QString::fromLatin1(ControlsConsts::SCannotShowModal));
  HandleNeeded();
  FFormState.Include(fsModal);
  FModalResult = mrNone;
  // The window that was active before is active again when the form goes.
  const dialogs_detail::TOwnerReactivation reactivate(QApplication::activeWindow());
  // A local flag that the destructor sets through FModalDestroyed, so ShowModal can tell whether
  // the form was freed while a nested call ran.
  bool destroyed = false;
  FModalDestroyed = &destroyed;
  WindowFrame()->setWindowModality(Qt::ApplicationModal);
  // Undoes the modal setup; it must not run once the form is freed, because it writes to the
  // form's members.
  auto cleanup = [&] {
    FModalDestroyed = nullptr;
    FModalLoop = nullptr;
    FFormState.Exclude(fsModal);
    if (QWidget* w = WindowFrame()) w->setWindowModality(Qt::NonModal);
  };
  TCloseAction action = caNone;
  // OnShow, OnCloseQuery and OnClose may free the form as well as what the
  // loop runs: the form is then gone and closed (mrCancel).
  try {
    Show();
    if (destroyed) return mrCancel;
    for (;;) {
      // The nested loop runs only while there is no result and the application is still running;
      // SetModalResult and the destructor end it.
      if (FModalResult == mrNone && !Application->Terminated()) {
        QEventLoop loop;
        FModalLoop = &loop;
        loop.exec();
        if (destroyed) return mrCancel;
        FModalLoop = nullptr;
      }
      // A terminated application turns a missing result into mrCancel, so the form closes.
      if (Application->Terminated() && FModalResult == mrNone) FModalResult = mrCancel;
      if (FModalResult == mrNone) continue;
      action = caNone;
      const bool canClose = CloseQuery();
      if (destroyed) return mrCancel;
      if (canClose) {
        // OnClose starts from caHide; if the handler sets caNone, the result is cleared and the
        // loop runs again, leaving the form open.
        action = caHide;
        DoClose(action);
        if (destroyed) return mrCancel;
      }
      if (action != caNone) break;
      FModalResult = mrNone;
    }
    const TModalResult result = FModalResult;
    SetVisible(false);  // OnHide may free the form
    if (destroyed) return result;
    // Writing the result back means that an OnHide handler changing it does not change what
    // ShowModal returns.
    FModalResult = result;
  } catch (...) {
    // A form that still exists is taken out of modal state before the exception continues.
    if (!destroyed) cleanup();
    throw;
  }
  cleanup();
  const TModalResult result = FModalResult;
  // caFree frees the form later through Release's posted message, after the result has been read.
  if (action == caFree) Release();
  return result;
}

bool TCustomForm::CloseQuery() {
  // With no OnCloseQuery handler, the form can always close.
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Close() {
  // A modal form only gets mrCancel; ShowModal's loop then runs CloseQuery and OnClose.
  if (FFormState.Contains(fsModal)) {
    SetModalResult(mrCancel);
    return;
  }
  // OnCloseQuery and OnClose may free the form.
  const TComponentGuard alive(this);
  if (!CloseQuery() || !alive) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (!alive || action == caNone) return;
  // Closing the main form with any action other than caNone terminates the application.
  if (Application->MainForm() == this) Application->Terminate();
  switch (action) {
    case caHide: SetVisible(false); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    case caFree:
      SetVisible(false);
      Release();
      break;
    default: break;
  }
}

// Posts CM_RELEASE to the form's window; CMRelease deletes the form when the message is handled,
// after the running handler has returned.
void TCustomForm::Release() { PostMessage(Handle(), CM_RELEASE, 0, 0); }

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}

void TCustomForm::Activate() {
  // fsActivated is set before OnActivate runs.
  FFormState.Include(fsActivated);
  if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

// Maps each handled message to its handler; any message not listed goes to TWinControl's map.
TF_MESSAGE_MAP(TCustomForm, TWinControl) {
  return {
      TF_MESSAGE(WM_CLOSE, WMClose),           TF_MESSAGE(CM_RELEASE, CMRelease),
      TF_MESSAGE(CM_DIALOGKEY, CMDialogKey),   TF_MESSAGE(WM_NEXTDLGCTL, WMNextDlgCtl),
      TF_MESSAGE(WM_ACTIVATE, WMActivate),     TF_MESSAGE(WM_NCACTIVATE, WMNCActivate),
      TF_MESSAGE(CM_TEXTCHANGED, CMTextChanged),
      TF_MESSAGE(WM_ERASEBKGND, WMEraseBkgnd),
  };
}

void TCustomForm::WMEraseBkgnd(TMessage& Message) {
  // The default button-face colour, or a message without a device context, is left to the base
  // class.
  if (FColor == clBtnFace || !Message.WParam) {
    TWinControl::WMEraseBkgnd(Message);
    return;
  }
  // Fills the whole form with a solid brush of FColor, deletes the brush, and returns 1 to report
  // the background as erased.
  RECT r{0, 0, Width(), Height()};
  HBRUSH brush = CreateSolidBrush(COLORREF(ColorToRGB(FColor)));
  FillRect(reinterpret_cast<HDC>(Message.WParam), &r, brush);
  DeleteObject(brush);
  Message.Result = 1;
}

void TCustomForm::WMClose(TMessage&) { Close(); }

// Reached through the message that Release posts.
void TCustomForm::CMRelease(TMessage&) {
  // The form goes away with the message: nothing may touch it after.
  delete this;
}

void TCustomForm::CMDialogKey(TMessage& Message) {
  // Only keys pressed without Alt are handled here; GetKeyState is negative while a key is down.
  if (GetKeyState(VK_MENU) >= 0) {
    switch (Message.WParam) {
      case VK_TAB:
        if (GetKeyState(VK_CONTROL) >= 0) {
          // Tab without Ctrl moves through the tab order, backwards while Shift is held.
          SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
          Message.Result = 1;
          return;
        }
        break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        // Arrow keys move among the controls of the active control's parent, forward for Right and
        // Down; arrow keys never reach the base class, even when nothing is active.
        if (FActiveControl && FActiveControl->Parent()) {
          FActiveControl->Parent()->SelectNext(FActiveControl,
                                               Message.WParam == VK_RIGHT || Message.WParam == VK_DOWN, false);
          Message.Result = 1;
        }
        return;
      default: break;
    }
  }
  TWinControl::CMDialogKey(Message);
}

void TCustomForm::WMNextDlgCtl(TMessage& Message) {
  Message.Result = 0;
  // A nonzero low word of LParam means WParam is the handle of a control to focus; otherwise
  // WParam 0 moves to the next control and any other value to the previous one.
  if (LOWORD(DWORD(Message.LParam)) != 0) {
    TWinControl* control = FindControl(reinterpret_cast<HWND>(Message.WParam));
    // The handle is used only if it belongs to a focusable control inside this form.
    if (control && control != this && ContainsControl(control) && control->CanFocus()) control->SetFocus();
    return;
  }
  SelectNext(FActiveControl, Message.WParam == 0, true);
}

void TCustomForm::WMActivate(TMessage& Message) {
  if (LOWORD(DWORD(Message.WParam)) != WA_INACTIVE) {
    // OnActivate may free the form.
    const TComponentGuard alive(this);
    Activate();
    // Focus goes back to the active control only if OnActivate did not free the form.
    if (alive) SetWindowFocus();
  } else {
    Deactivate();
  }
}

void TCustomForm::CMTextChanged(TMessage&) {
  // The caption goes on the top-level window, so it shows on the frame when the form has a menu.
  if (QWidget* w = WindowFrame()) w->setWindowTitle(Text());
}

bool TCustomForm::HostEvent(QEvent* Event) {
  switch (Event->type()) {
    case QEvent::Close:
      Event->ignore();  // the form decides (OnCloseQuery, OnClose)
      Perform(WM_CLOSE, 0, 0);
      return true;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate: {
      // The activation handlers run inside Qt's change of the active
      // window: a window they free goes once it is over.
      const TWindowActivationChange change;
      // The handle is taken before Qt's base handling runs, so IsWindow can tell afterwards
      // whether the form's window survived.
      const HWND self = Handle();
      FHost->BaseEvent(Event);
      if (IsWindow(self)) QtActivationChanged(Event->type() == QEvent::WindowActivate);
      return true;
    }
    case QEvent::Hide: {
      const bool handled = FHost->BaseEvent(Event);
      QWidget* w = WidgetIfAllocated();
      // Only a form whose widget is its own window reacts here; inside a frame, the widget's hide
      // is not the window's.
      if (w && w->isWindow()) QtHidWindow();
      return handled;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
      // An active pop-up gets the input outside it too: Qt's pop-ups hold
      // the pointer.
      if (FPopupState == TPopupState::Active && PopupOutsideInput(static_cast<QMouseEvent*>(Event))) return true;
      return TWinControl::HostEvent(Event);
    case QEvent::WindowStateChange: {
      QWidget* w = WidgetIfAllocated();
      // Without a frame, the state is read from the widget; with one, FrameEvent reads it from the
      // frame.
      if (w && !FFrame) FWindowState = w->isMinimized() ? wsMinimized : w->isMaximized() ? wsMaximized : wsNormal;
      return FHost->BaseEvent(Event);
    }
    case QEvent::Resize: {
      // In a frame the form's widget is no window: its size is still the
      // form's.
      QWidget* w = WidgetIfAllocated();
      if (!FFrame || !w) return TWinControl::HostEvent(Event);
      // The form's size is taken from its widget and WM_SIZE is sent only when the size differs,
      // with the kind read from the frame's state.
      if (w->width() != FWidth || w->height() != FHeight) {
        FWidth = w->width();
        FHeight = w->height();
        UpdateClientArea(false);
        QWidget* frame = FFrame.data();
        const WPARAM kind = frame->isMaximized() ? SIZE_MAXIMIZED : frame->isMinimized() ? SIZE_MINIMIZED : SIZE_RESTORED;
        const TRect client = ClientRect();
        Perform(WM_SIZE, kind, MAKELPARAM(WORD(client.Width()), WORD(client.Height())));
      }
      return FHost->BaseEvent(Event);
    }
    default: return TWinControl::HostEvent(Event);
  }
}

// ---------------------------------------------------------------------------
// TApplication

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) { Initialize(); }

TApplication::~TApplication() {
  // The handler is cleared so that no later exception calls into a destroyed application.
  SetApplicationHandleException(nullptr);
  // Forms left at exit go while Qt is still there; none should be left by
  // then (Run deletes them).
  if (QCoreApplication::instance()) DestroyComponents();
}

void TApplication::Initialize() {
  // Runs once; later calls do nothing.
  if (FInitialized) return;
  FInitialized = true;
  // The one route of exceptions nothing else takes: guarded input, timers,
  // queued calls, the browser engine's callbacks.
  SetApplicationHandleException([this](std::exception_ptr e) { HandleException(this, e); });
}

void TApplication::RegisterCreatedForm(TCustomForm* Form) {
  // The first registered form becomes the main form.
  if (!FMainForm) FMainForm = Form;
  Form->AfterConstruction();
}

// Shows the main form and runs a loop until Terminate; the loop is skipped when there is no main
// form or showing it already terminated the application. The application's components are
// destroyed afterwards.
void TApplication::Run() {
  FTerminated = false;
  if (FMainForm) FMainForm->Show();
  if (!FTerminated && FMainForm) {
    QEventLoop loop;
    FRunLoop = &loop;
    loop.exec();
    FRunLoop = nullptr;
  }
  DestroyComponents();
}

void TApplication::ProcessMessages() {
  // Messages posted by the events just processed are sent on by the second pass.
  ProcessPostedMessages();
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  ProcessPostedMessages();
}

void TApplication::Terminate() {
  FTerminated = true;
  // Ends Run's loop; a running modal loop sees the flag once its own loop returns.
  if (FRunLoop) FRunLoop->exit(0);
}

void TApplication::HandleException(TObject* Sender) { HandleException(Sender, std::current_exception()); }

// EAbort is dropped silently; any other exception goes to OnException, or else to a message box. A
// std::exception is wrapped with its what() text, and anything else gets a generic message.
void TApplication::HandleException(TObject* Sender, std::exception_ptr Error) {
  if (!Error) return;
  try {
    std::rethrow_exception(Error);
  } catch (const EAbort&) {
    // Silent by design.
  } catch (const Exception& e) {
    if (OnException) OnException(Sender, e);
    else ShowException(e);
  } catch (const std::exception& e) {
    const Exception wrapped(QString::fromUtf8(e.what()));
    if (OnException) OnException(Sender, wrapped);
    else ShowException(wrapped);
  } catch (...) {
    const Exception wrapped(QStringLiteral("Unknown exception"));
    if (OnException) OnException(Sender, wrapped);
    else ShowException(wrapped);
  }
}

void TApplication::ShowException(const Exception& E) {
  QString text = E.Message();
  // A message without a final period gets one: "File not found" becomes "File not found."; an
  // empty message stays empty.
  if (!text.isEmpty() && !text.endsWith(u'.')) text += u'.';
  MessageBox(text, FTitle, MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const QString& Text, const QString& Caption, UINT Flags) {
  TCustomForm* active = Screen->ActiveForm();
  // The box is owned by the active form when it has a window, otherwise by no window.
  return ::MessageBox(active && active->HandleAllocated() ? active->Handle() : nullptr, Text, Caption, Flags);
}

void TApplication::SetTitle(const QString& Value) {
  FTitle = Value;
  // The display name is set only while a Qt application object exists.
  if (QCoreApplication::instance()) QGuiApplication::setApplicationDisplayName(Value);
}

QString TApplication::ExeName() const { return QCoreApplication::applicationFilePath(); }

void TApplication::SetHint(const QString& Value) {
  if (FHint == Value) return;
  FHint = Value;
  // OnHint fires only when the hint changes; CancelHint sets an empty hint.
  if (OnHint) OnHint(this);
}

void TApplication::CancelHint() { SetHint(QString()); }

// ---------------------------------------------------------------------------
// TScreen

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {}

TScreen::~TScreen() = default;

// Holds exactly one entry on Qt's override-cursor stack while the cursor is not crDefault:
// crDefault to crHourGlass pushes, then crIBeam replaces it, then crDefault pops.
void TScreen::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  const bool hadOverride = FCursor != crDefault;
  FCursor = Value;
  // Without a QApplication, only the field changes.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  if (Value == crDefault) {
    if (hadOverride) QApplication::restoreOverrideCursor();
  } else if (hadOverride) {
    QApplication::changeOverrideCursor(Cursors(Value));
  } else {
    QApplication::setOverrideCursor(Cursors(Value));
  }
}

QCursor TScreen::Cursors(TCursor Index) const {
  // A cursor set through SetCursors takes precedence over the built-in mapping; unknown values
  // give the arrow.
  if (auto it = FCursors.constFind(Index); it != FCursors.constEnd()) return it.value();
  switch (Index) {
    case crNone: return QCursor(Qt::BlankCursor);
    case crCross: return QCursor(Qt::CrossCursor);
    case crIBeam: return QCursor(Qt::IBeamCursor);
    case crSizeNESW: return QCursor(Qt::SizeBDiagCursor);
    case crSizeNS: return QCursor(Qt::SizeVerCursor);
    case crSizeNWSE: return QCursor(Qt::SizeFDiagCursor);
    case crSizeWE: return QCursor(Qt::SizeHorCursor);
    case crUpArrow: return QCursor(Qt::UpArrowCursor);
    case crHourGlass: case crSQLWait: return QCursor(Qt::WaitCursor);
    case crDrag: case crMultiDrag: return QCursor(Qt::DragCopyCursor);
    case crNoDrop: case crNo: return QCursor(Qt::ForbiddenCursor);
    case crHSplit: return QCursor(Qt::SplitHCursor);
    case crVSplit: return QCursor(Qt::SplitVCursor);
    case crAppStart: return QCursor(Qt::BusyCursor);
    case crHelp: return QCursor(Qt::WhatsThisCursor);
    case crHandPoint: return QCursor(Qt::PointingHandCursor);
    case crSizeAll: return QCursor(Qt::SizeAllCursor);
    default: return QCursor(Qt::ArrowCursor);
  }
}

void TScreen::SetCursors(TCursor Index, const QCursor& Value) { FCursors.insert(Index, Value); }

int TScreen::PixelsPerInch() const {
  QScreen* s = QCoreApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
  // Gives 96 when there is no application or no primary screen.
  return s ? int(std::lround(s->logicalDotsPerInch())) : 96;
}

int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }

int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

int TScreen::MonitorCount() const { return int(QGuiApplication::screens().size()); }

TMonitor TScreen::Monitors(int Index) const {
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (Index < 0 || Index >= screens.size()) throw EListError(Format(RtlConsts::SListIndexError, {Index}));
  QScreen* s = screens[Index];
  TMonitor m;
  m.FNum = Index;
  m.FPrimary = s == QGuiApplication::primaryScreen();
  m.FBounds = ToRect(s->geometry());
  m.FWorkarea = ToRect(s->availableGeometry());
  // A value set through SetMonitorPixelsPerInch takes precedence over the screen's rounded logical
  // DPI.
  m.FPixelsPerInch = FMonitorPixelsPerInch.value(Index, int(std::lround(s->logicalDotsPerInch())));
  return m;
}

void TScreen::SetMonitorPixelsPerInch(int Index, int Value) {
  if (Index < 0 || Index >= MonitorCount()) throw EListError(Format(RtlConsts::SListIndexError, {Index}));
  // A value of 0 or less removes the override, so the screen's own DPI applies again.
  if (Value > 0) FMonitorPixelsPerInch.insert(Index, Value);
  else FMonitorPixelsPerInch.remove(Index);
}

TMonitor TScreen::MonitorFromPoint(const TPoint& Point) const {
  if (std::optional<TMonitor> m = MonitorFromPoint(Point, mdNearest)) return *m;
  // When no monitor is found, a default TMonitor is returned.
  return TMonitor();
}

// Asks for the Win32 monitor and maps it back to Qt's list by matching bounds; gives nullopt when
// the call fails or no screen has those bounds.
std::optional<TMonitor> TScreen::MonitorFromPoint(const TPoint& Point, TMonitorDefaultTo MonitorDefault) const {
  const DWORD flags = MonitorDefault == mdNearest   ? MONITOR_DEFAULTTONEAREST
                      : MonitorDefault == mdPrimary ? MONITOR_DEFAULTTOPRIMARY
                                                    : MONITOR_DEFAULTTONULL;
  MONITORINFO info{sizeof(MONITORINFO), {}, {}, 0};
  if (!GetMonitorInfo(::MonitorFromPoint(POINT{Point.X, Point.Y}, flags), &info)) return std::nullopt;
  const TRect bounds(info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right, info.rcMonitor.bottom);
  for (int i = 0; i < MonitorCount(); ++i)
    if (Monitors(i).BoundsRect() == bounds) return Monitors(i);
  return std::nullopt;
}

TRect TScreen::WorkAreaRect() const {
  QScreen* s = QGuiApplication::primaryScreen();
  // The primary screen's available area; an empty rectangle without a screen.
  return s ? ToRect(s->availableGeometry()) : TRect();
}

TRect TScreen::DesktopRect() const {
  QRect all;
  // The union of all screens: two 1920×1080 screens side by side give 0, 0, 3840, 1080.
  for (QScreen* s : QGuiApplication::screens()) all |= s->geometry();
  return ToRect(all);
}

TCustomForm* TScreen::Forms(int Index) const {
  // An index out of range raises EListError.
  if (Index < 0 || Index >= FForms.size()) throw EListError(Format(RtlConsts::SListIndexError, {Index}));
  return FForms[Index];
}

TCustomForm* TScreen::ActiveForm() const {
  // Returns the first form, in creation order, that reports itself as active.
  for (TCustomForm* f : FForms)
    if (f->Active()) return f;
  return nullptr;
}

TWinControl* TScreen::ActiveControl() const {
  TCustomForm* f = ActiveForm();
  // Returns null when no form is active.
  return f ? f->ActiveControl() : nullptr;
}

// ---------------------------------------------------------------------------
// TMouse

TPoint TMouse::CursorPos() const {
  // The point starts at the origin, so a call that fills in nothing gives (0, 0).
  POINT p{0, 0};
  GetCursorPos(&p);
  return TPoint(p.x, p.y);
}

void TMouse::SetCursorPos(const TPoint& Value) { ::SetCursorPos(Value.X, Value.Y); }

// The number of lines to scroll per wheel step, taken from Qt's application setting.
int TMouse::WheelScrollLines() const { return QApplication::wheelScrollLines(); }
