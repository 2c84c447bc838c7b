// Window handles, the posted-message queue, registered messages, timers,
// input state, focus, capture, coordinates and the desktop seams.

#include "platform/win32/WinUser.h"

#include <QApplication>
#include <QCursor>
#include <QHash>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Scheduler.h"

namespace {

// Name of the dynamic property that holds a window's handle on its widget, stored as a quint64, so
// WindowFromWidget can find a widget's handle by walking up its parents.
constexpr const char* kHandleProperty = "tfHwnd";

// --- handle table -----------------------------------------------------------

struct TSlot {
  // Null while the slot is free: SlotOf treats a slot with no window object as holding no live
  // handle.
  TWindowObject* Window = nullptr;
  QPointer<QWidget> Widget;
  // Raised on each allocation of the slot, so a handle from an earlier use of the same slot fails
  // SlotOf's generation check after the slot is reused.
  uint32_t Generation = 0;
};

struct TWindowState {
  // Recursive, so code already holding the lock on a thread may take it again; SlotOf reads Slots
  // without locking, and every caller here holds this lock while it does.
  std::recursive_mutex Lock;
  std::vector<TSlot> Slots;
  // Indices of released slots, reused last-in first-out before the slot vector grows.
  std::vector<uint32_t> Free;
  // Number of handles currently allocated; WindowHandleCount reports it.
  int Live = 0;

  // Posted messages in posting order; entries with a null hwnd are thread messages that go to
  // ThreadHook.
  std::deque<MSG> Queue;
  // Set while a queued ProcessPostedMessages call is pending, so that many posts in a row schedule
  // only one wake-up.
  bool WakePending = false;
  // Receives posted messages with a null window; it is copied out under the lock and called
  // outside it.
  std::function<void(const MSG&)> ThreadHook;

  // Registered message names, case-folded, mapped to their ids.
  QHash<QString, UINT> Registered;
  // Next id to hand out; ids are given in sequence until MAXREGISTEREDMESSAGE_LAST is passed.
  UINT NextRegistered = MAXREGISTEREDMESSAGE_FIRST;

  // Called by InvalidateRect with the window and rectangle before the window itself is
  // invalidated.
  std::function<void(HWND, const RECT*)> InvalidateHook;

  // Window timers: (window, id) -> scheduler timer.
  std::map<std::pair<uintptr_t, UINT_PTR>, TScheduler::TTimerId> Timers;
  // Counter for thread timer ids: SetTimer increments before use, so the first thread timer id is
  // 0x7FF1.
  UINT_PTR NextThreadTimer = 0x7FF0;

  // Indexed by virtual-key code; nonzero while the key is down.
  std::array<uint8_t, 256> KeyDown{};
  // Low bit flips each time a key goes from up to down, as a lock key's state does.
  std::array<uint8_t, 256> KeyToggled{};
  // The position of the last input event, and where the window system's
  // pointer was when that event was translated.
  POINT CursorPos{0, 0};
  QPoint PointerAtInput;
  // False until a position has been recorded; GetCursorPos then takes the window system's pointer
  // as soon as it can ask.
  bool CursorKnown = false;
  // The window holding capture; readers check it against SlotOf, so a stale handle reads as no
  // capture.
  HWND Capture = nullptr;
  // Active window as the forms layer records it; GetActiveWindow prefers it while it is live and
  // visible.
  HWND ActiveRecord = nullptr;
};

TWindowState& State() {
  // Created on first use; C++ makes that initialisation safe when several threads reach it at
  // once.
  static TWindowState state;
  return state;
}

HWND EncodeHandle(uint32_t index, uint32_t generation) {
  // Low 32 bits hold the slot index plus one and high 32 bits the generation, so a handle is never
  // zero. Example: index 0, generation 1 gives 0x0000000100000001.
  const uint64_t value = (uint64_t(generation) << 32) | uint64_t(index + 1);
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
}

// Slot index of a live handle, or -1.
int SlotOf(HWND hWnd) {
  const uint64_t value = reinterpret_cast<uintptr_t>(hWnd);
  if (value == 0) return -1;
  // The low word is the index plus one; zero there never comes from EncodeHandle and is rejected
  // below.
  const uint64_t index = (value & 0xFFFFFFFFu);
  const uint32_t generation = uint32_t(value >> 32);
  TWindowState& s = State();
  if (index == 0 || index > s.Slots.size()) return -1;
  const TSlot& slot = s.Slots[index - 1];
  // A freed slot or a generation that has moved on means the handle belongs to a destroyed window.
  if (slot.Window == nullptr || slot.Generation != generation) return -1;
  return int(index - 1);
}

QWidget* WidgetOf(HWND hWnd) {
  TWindowState& s = State();
  std::lock_guard lock(s.Lock);
  const int i = SlotOf(hWnd);
  return i < 0 ? nullptr : s.Slots[i].Widget.data();
}

void WakeQueue() {
  // Called with the lock held.
  TWindowState& s = State();
  // Nothing to do when a wake-up is already queued or nothing waits.
  if (s.WakePending || s.Queue.empty()) return;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  // Cleared inside the queued call before it processes, so a message posted during delivery
  // schedules a fresh wake-up.
  s.WakePending = true;
  QMetaObject::invokeMethod(
      app,
      [] {
        {
          std::lock_guard lock(State().Lock);
          State().WakePending = false;
        }
        ProcessPostedMessages();
      },
      Qt::QueuedConnection);
}

void Deliver(const MSG& msg) {
  if (msg.hwnd == nullptr) {
    // The hook is copied under the lock and called outside it, so the hook may post messages or
    // replace itself.
    std::function<void(const MSG&)> hook;
    {
      std::lock_guard lock(State().Lock);
      hook = State().ThreadHook;
    }
    if (hook) CallGuarded([&] { hook(msg); });
    return;
  }
  TWindowObject* window = FindWindowObject(msg.hwnd);
  // Looked up at delivery time, not at posting time, so messages for a window destroyed in between
  // are dropped silently.
  if (!window) return;  // destroyed since it was posted
  CallGuarded([&] { window->WindowMessage(msg.message, msg.wParam, msg.lParam); });
}

// --- pointer grab of a capture taken with no button down ----------------------

QPointer<QWidget>& GrabbedWidget() {
  static QPointer<QWidget> grabbed;
  return grabbed;
}

bool AnyMouseButtonDown() {
  // GetKeyState sets the sign bit while a key is down, so a negative value means pressed.
  for (int vk : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1, VK_XBUTTON2})
    if (GetKeyState(vk) < 0) return true;
  return false;
}

// The capture window holds the pointer while no button is down and no Qt
// pop-up holds it already, so that it sees clicks outside every window of
// the program; otherwise nothing holds it (a pressed button holds it for the
// window pressed, as the window system does).
void UpdatePointerGrab(HWND Capture) {
  // Grabbing needs widgets, so with only a core or GUI application nothing is grabbed.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  QWidget* want = nullptr;
  if (Capture && !AnyMouseButtonDown() && !QApplication::activePopupWidget())
    if (QWidget* w = WidgetOf(Capture); w && w->isVisible()) want = w;
  QPointer<QWidget>& grabbed = GrabbedWidget();
  if (grabbed.data() == want) return;
  // Released only while our widget is still the grabber, so a grab taken since by other code is
  // left alone.
  if (grabbed && QWidget::mouseGrabber() == grabbed.data()) grabbed->releaseMouse();
  grabbed = want;
  if (want) want->grabMouse();
}

}  // namespace

// --- windows ----------------------------------------------------------------

HWND AllocateWindowHandle(TWindowObject* Window, QWidget* Widget) {
  TWindowState& s = State();
  std::lock_guard lock(s.Lock);
  uint32_t index;
  // A freed slot is reused before the table grows; its generation keeps counting from its last
  // use.
  if (!s.Free.empty()) {
    index = s.Free.back();
    s.Free.pop_back();
  } else {
    index = uint32_t(s.Slots.size());
    s.Slots.emplace_back();
  }
  TSlot& slot = s.Slots[index];
  slot.Window = Window;
  slot.Widget = Widget;
  slot.Generation += 1;
  ++s.Live;
  HWND h = EncodeHandle(index, slot.Generation);
  // Recorded on the widget so that widget-based lookups (focus, hit testing, parents) can map back
  // to this handle.
  if (Widget) Widget->setProperty(kHandleProperty, QVariant::fromValue(quint64(reinterpret_cast<uintptr_t>(h))));
  return h;
}

void ReleaseWindowHandle(HWND hWnd) {
  TWindowState& s = State();
  std::vector<TScheduler::TTimerId> timers;
  HRGN region = nullptr;
  bool hadCapture = false;
  {
    std::lock_guard lock(s.Lock);
    const int i = SlotOf(hWnd);
    if (i < 0) return;
    TSlot& slot = s.Slots[i];
    // Taken out of the window object so the region is deleted once, after the lock is dropped.
    region = std::exchange(slot.Window->FWindowRegion, nullptr);
    if (slot.Widget) slot.Widget->setProperty(kHandleProperty, QVariant());
    slot.Window = nullptr;
    slot.Widget = nullptr;
    // The slot becomes reusable at once; the generation bump on its next allocation keeps this
    // handle invalid.
    s.Free.push_back(uint32_t(i));
    --s.Live;
    const uintptr_t key = reinterpret_cast<uintptr_t>(hWnd);
    // Every timer keyed to this window is collected for stopping; thread timers keyed to a null
    // window are kept.
    for (auto it = s.Timers.begin(); it != s.Timers.end();) {
      if (it->first.first == key) {
        timers.push_back(it->second);
        it = s.Timers.erase(it);
      } else {
        ++it;
      }
    }
    if (s.Capture == hWnd) {
      s.Capture = nullptr;
      hadCapture = true;
    }
    if (s.ActiveRecord == hWnd) s.ActiveRecord = nullptr;
  }
  // Calls into the scheduler, GDI and the pointer grab happen after the window lock is released,
  // as in SetTimer and KillTimer.
  for (auto id : timers) TScheduler::Instance().Stop(id);
  if (region) DeleteObject(region);
  if (hadCapture) UpdatePointerGrab(nullptr);
}

TWindowObject* FindWindowObject(HWND hWnd) {
  TWindowState& s = State();
  std::lock_guard lock(s.Lock);
  const int i = SlotOf(hWnd);
  return i < 0 ? nullptr : s.Slots[i].Window;
}

HWND WindowFromWidget(const QWidget* Widget) {
  // Walks up from the widget itself; a stored handle that no longer names a live window is skipped
  // and the search goes on upward.
  for (const QWidget* w = Widget; w; w = w->parentWidget()) {
    const QVariant v = w->property(kHandleProperty);
    if (v.isValid()) {
      HWND h = reinterpret_cast<HWND>(static_cast<uintptr_t>(v.value<quint64>()));
      if (IsWindow(h)) return h;
    }
  }
  return nullptr;
}

int WindowHandleCount() {
  std::lock_guard lock(State().Lock);
  return State().Live;
}

BOOL IsWindow(HWND hWnd) { return FindWindowObject(hWnd) != nullptr; }

BOOL IsWindowVisible(HWND hWnd) {
  QWidget* w = WidgetOf(hWnd);
  return w && w->isVisible();
}

BOOL IsWindowEnabled(HWND hWnd) {
  QWidget* w = WidgetOf(hWnd);
  return w && w->isEnabled();
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
  QWidget* w = WidgetOf(hWnd);
  if (!w) return FALSE;
  const bool wasDisabled = !w->isEnabled();
  // No change of state means no WM_ENABLE. Example: an enabled window with bEnable FALSE is
  // disabled, receives WM_ENABLE with wParam 0, and FALSE is returned because it was not disabled
  // before.
  if (wasDisabled == !bEnable) return wasDisabled;
  w->setEnabled(bEnable != FALSE);
  SendMessage(hWnd, WM_ENABLE, bEnable ? 1 : 0, 0);
  return wasDisabled;
}

BOOL DestroyWindow(HWND hWnd) {
  TWindowObject* window = FindWindowObject(hWnd);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  window->DestroyWindowObject();
  return TRUE;
}

HWND GetParent(HWND hWnd) {
  QWidget* w = WidgetOf(hWnd);
  // The parent is the nearest ancestor widget that carries a handle, which may be several widgets
  // up.
  return w && w->parentWidget() ? WindowFromWidget(w->parentWidget()) : nullptr;
}

BOOL IsChild(HWND hWndParent, HWND hWnd) {
  if (!IsWindow(hWndParent)) return FALSE;
  // Follows GetParent up the chain; a window is not its own child.
  for (HWND h = GetParent(hWnd); h; h = GetParent(h))
    if (h == hWndParent) return TRUE;
  return FALSE;
}

// --- messages ----------------------------------------------------------------

LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  TWindowObject* window = FindWindowObject(hWnd);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Called directly and unguarded, so an exception from the handler reaches the caller, unlike
  // DispatchMessage and queued delivery.
  return window->WindowMessage(Msg, wParam, lParam);
}

BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  TWindowState& s = State();
  std::lock_guard lock(s.Lock);
  // A null window posts a thread message; any other handle must be live.
  if (hWnd != nullptr && SlotOf(hWnd) < 0) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Each message is stamped with the tick count and the last recorded pointer position.
  MSG msg{hWnd, Msg, wParam, lParam, DWORD(::GetTickCount()), s.CursorPos};
  s.Queue.push_back(msg);
  WakeQueue();
  return TRUE;
}

BOOL PostThreadMessage(UINT Msg, WPARAM wParam, LPARAM lParam) { return PostMessage(nullptr, Msg, wParam, lParam); }

BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  TWindowState& s = State();
  std::lock_guard lock(s.Lock);
  // A filter of 0 and 0 accepts every message id.
  const bool anyId = wMsgFilterMin == 0 && wMsgFilterMax == 0;
  for (auto it = s.Queue.begin(); it != s.Queue.end();) {
    // Messages for destroyed windows are purged while scanning, whatever the filter.
    if (it->hwnd != nullptr && SlotOf(it->hwnd) < 0) {
      it = s.Queue.erase(it);  // for a destroyed window: dropped
      continue;
    }
    const bool windowMatches = hWnd == nullptr || it->hwnd == hWnd;
    const bool idMatches = anyId || (it->message >= wMsgFilterMin && it->message <= wMsgFilterMax);
    if (windowMatches && idMatches) {
      if (lpMsg) *lpMsg = *it;
      // Without PM_REMOVE the first match stays at its place in the queue.
      if (wRemoveMsg & PM_REMOVE) s.Queue.erase(it);
      return TRUE;
    }
    ++it;
  }
  return FALSE;
}

LRESULT DispatchMessage(const MSG* lpMsg) {
  if (!lpMsg) return 0;
  LRESULT result = 0;
  // A thread message goes to the thread hook, and its result is always 0.
  if (lpMsg->hwnd == nullptr) {
    Deliver(*lpMsg);
    return 0;
  }
  TWindowObject* window = FindWindowObject(lpMsg->hwnd);
  if (!window) return 0;
  CallGuarded([&] { result = window->WindowMessage(lpMsg->message, lpMsg->wParam, lpMsg->lParam); });
  return result;
}

int ProcessPostedMessages() {
  // A bound on one round keeps a message that reposts itself from starving
  // the event loop; what is left is delivered on the next wake-up.
  constexpr int kRoundLimit = 10000;
  int delivered = 0;
  for (; delivered < kRoundLimit; ++delivered) {
    MSG msg;
    {
      TWindowState& s = State();
      std::lock_guard lock(s.Lock);
      // The lock is held only to pop one message and is dropped before delivery, so handlers can
      // post, peek or destroy windows.
      if (s.Queue.empty()) break;
      msg = s.Queue.front();
      s.Queue.pop_front();
    }
    Deliver(msg);
  }
  std::lock_guard lock(State().Lock);
  // Re-arms a wake-up when the round limit left messages queued.
  WakeQueue();
  return delivered;
}

int PostedMessageCount() {
  std::lock_guard lock(State().Lock);
  return int(State().Queue.size());
}

void SetThreadMessageHook(std::function<void(const MSG&)> Hook) {
  std::lock_guard lock(State().Lock);
  State().ThreadHook = std::move(Hook);
}

UINT RegisterWindowMessage(const QString& Name) {
  if (Name.isEmpty()) return 0;
  TWindowState& s = State();
  std::lock_guard lock(s.Lock);
  // Case folding makes names that differ only in case share one id.
  const QString key = Name.toCaseFolded();
  auto it = s.Registered.constFind(key);
  if (it != s.Registered.constEnd()) return it.value();
  // Once the range is used up, new names get 0, while names already registered still get their
  // ids.
  if (s.NextRegistered > MAXREGISTEREDMESSAGE_LAST) return 0;
  const UINT id = s.NextRegistered++;
  s.Registered.insert(key, id);
  return id;
}

UINT RegisterWindowMessage(LPCWSTR lpString) {
  // A null string gets 0, as an empty name does.
  return lpString ? RegisterWindowMessage(QString::fromUtf16(lpString)) : 0;
}

// --- guarded calls ------------------------------------------------------------

void CallGuarded(const std::function<void()>& Work) {
  try {
    Work();
  } catch (...) {
    // Every exception is handed to the application's handler, so the caller and the event loop
    // continue.
    ApplicationHandleException(std::current_exception());
  }
}

void SetExceptionHandler(std::function<void(std::exception_ptr)> Handler) {
  SetApplicationHandleException(std::move(Handler));
}

// --- timers ---------------------------------------------------------------------

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  // The interval is clamped into the USER_TIMER range before starting.
  const UINT elapse = std::clamp(uElapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  TWindowState& s = State();
  TScheduler& scheduler = TScheduler::Instance();
  std::unique_lock lock(s.Lock);
  if (hWnd != nullptr && SlotOf(hWnd) < 0) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Window timers keep the caller's id; thread timers ignore nIDEvent and get a new id from the
  // counter.
  const UINT_PTR id = hWnd ? nIDEvent : ++s.NextThreadTimer;
  const auto key = std::make_pair(reinterpret_cast<uintptr_t>(hWnd), id);
  auto existing = s.Timers.find(key);
  // A timer with the same window and id is replaced: the old scheduler timer is stopped before the
  // new one starts.
  if (existing != s.Timers.end()) {
    const TScheduler::TTimerId old = existing->second;
    s.Timers.erase(existing);
    lock.unlock();
    scheduler.Stop(old);
    lock.lock();
  }
  lock.unlock();
  const TScheduler::TTimerId timer = scheduler.Start(elapse, [hWnd, id, lpTimerFunc] {
    // Checked at each firing, so a timer that outlives its window does nothing.
    if (hWnd != nullptr && !IsWindow(hWnd)) return;
    // A callback gets the tick count as its fourth argument; without one, WM_TIMER is sent with
    // lParam 0.
    if (lpTimerFunc)
      lpTimerFunc(hWnd, WM_TIMER, id, DWORD(::GetTickCount()));
    else
      SendMessage(hWnd, WM_TIMER, id, 0);
  });
  lock.lock();
  s.Timers[key] = timer;
  return id;
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
  TWindowState& s = State();
  TScheduler::TTimerId timer;
  {
    std::lock_guard lock(s.Lock);
    auto it = s.Timers.find(std::make_pair(reinterpret_cast<uintptr_t>(hWnd), uIDEvent));
    // Timers are keyed by window and id; a thread timer is killed with a null window and the id
    // SetTimer returned.
    if (it == s.Timers.end()) return FALSE;
    timer = it->second;
    s.Timers.erase(it);
  }
  TScheduler::Instance().Stop(timer);
  return TRUE;
}

// A fixed 500 milliseconds.
UINT GetDoubleClickTime() { return 500; }

// --- input state --------------------------------------------------------------------

SHORT GetKeyState(int nVirtKey) {
  // Codes outside 0..255 read as up and untoggled.
  if (nVirtKey < 0 || nVirtKey > 255) return 0;
  TWindowState& s = State();
  std::lock_guard lock(s.Lock);
  // Example: a lock key held down and toggled gives 0x8001, which is negative as a SHORT.
  return SHORT((s.KeyDown[nVirtKey] ? 0x8000 : 0) | (s.KeyToggled[nVirtKey] ? 1 : 0));
}

SHORT GetAsyncKeyState(int vKey) {
  const SHORT state = GetKeyState(vKey);
  // Only the down bit; the toggle bit is never reported here.
  return SHORT(state & 0x8000);
}

void SetInputKeyState(int nVirtKey, bool Down) {
  // Code 0 is ignored here, unlike in GetKeyState.
  if (nVirtKey <= 0 || nVirtKey > 255) return;
  TWindowState& s = State();
  std::lock_guard lock(s.Lock);
  auto set = [&](int vk, bool down) {
    // A repeat while already down does not flip the toggle; only an up-to-down change does.
    if (down && !s.KeyDown[vk]) s.KeyToggled[vk] ^= 1;
    s.KeyDown[vk] = down;
  };
  switch (nVirtKey) {
    case VK_SHIFT:
      // The generic key presses the left key unless the right one is already down; its release
      // lifts both sides.
      if (Down) { if (!s.KeyDown[VK_RSHIFT]) set(VK_LSHIFT, true); }
      else { set(VK_LSHIFT, false); set(VK_RSHIFT, false); }
      break;
    case VK_CONTROL:
      if (Down) { if (!s.KeyDown[VK_RCONTROL]) set(VK_LCONTROL, true); }
      else { set(VK_LCONTROL, false); set(VK_RCONTROL, false); }
      break;
    case VK_MENU:
      if (Down) { if (!s.KeyDown[VK_RMENU]) set(VK_LMENU, true); }
      else { set(VK_LMENU, false); set(VK_RMENU, false); }
      break;
    default:
      set(nVirtKey, Down);
      break;
  }
  // Each generic key is then rebuilt from its sides, relying on each right key code being its left
  // code plus one; going down this way also flips the generic key's toggle bit.
  for (int generic : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
    const int left = generic == VK_SHIFT ? VK_LSHIFT : generic == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
    set(generic, s.KeyDown[left] || s.KeyDown[left + 1]);
  }
}

void ResetInputKeyState() {
  TWindowState& s = State();
  std::lock_guard lock(s.Lock);
  // Only the down flags are cleared; toggle states stay as they were.
  s.KeyDown.fill(0);
}

namespace {

// The window system's pointer, where it can be asked: on the thread of the
// running application.
std::optional<QPoint> WindowSystemPointer() {
  // QCursor may only be asked on the GUI thread; elsewhere the recorded position is used.
  if (!qGuiApp || QThread::currentThread() != qGuiApp->thread()) return std::nullopt;
  return QCursor::pos();
}

}  // namespace

// The pointer's position now. Once the pointer has moved since the last
// input event (outside the program's windows, over a window that tracks no
// moves, between events), that is where the window system says it is; until
// then it is the last event's position, which events made up in-process
// (under the offscreen platform, whose pointer they do not move) need.
BOOL GetCursorPos(LPPOINT lpPoint) {
  if (!lpPoint) return FALSE;
  const std::optional<QPoint> pointer = WindowSystemPointer();
  TWindowState& s = State();
  std::lock_guard lock(s.Lock);
  // Example: the last event recorded (10,10) while the pointer was at (500,300); if the pointer
  // still reads (500,300), (10,10) is returned, and once it reads (520,310) that becomes the
  // answer.
  if (pointer && (!s.CursorKnown || *pointer != s.PointerAtInput)) {
    s.CursorPos = POINT{pointer->x(), pointer->y()};
    s.PointerAtInput = *pointer;
    s.CursorKnown = true;
  }
  *lpPoint = s.CursorPos;
  return TRUE;
}

BOOL SetCursorPos(int X, int Y) {
  // Moves the real pointer first, then records the position through SetInputCursorPos.
  QCursor::setPos(X, Y);
  SetInputCursorPos(POINT{X, Y});
  return TRUE;
}

void SetInputCursorPos(POINT pt) {
  const std::optional<QPoint> pointer = WindowSystemPointer();
  TWindowState& s = State();
  std::lock_guard lock(s.Lock);
  s.CursorPos = pt;
  // Remembering where the real pointer stood lets GetCursorPos notice a later move.
  if (pointer) s.PointerAtInput = *pointer;
  s.CursorKnown = true;
}

HWND SetCapture(HWND hWnd) {
  HWND previous;
  {
    TWindowState& s = State();
    std::lock_guard lock(s.Lock);
    // A stale capture handle counts as no previous capture.
    previous = s.Capture && SlotOf(s.Capture) >= 0 ? s.Capture : nullptr;
    // A handle that is not live clears capture instead of setting it.
    s.Capture = SlotOf(hWnd) >= 0 ? hWnd : nullptr;
  }
  UpdatePointerGrab(GetCapture());
  // The window losing capture is told after the grab is updated, with the new holder in lParam;
  // taking capture again for the same window sends nothing.
  if (previous && previous != hWnd) SendMessage(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
  return previous;
}

BOOL ReleaseCapture() {
  HWND previous;
  {
    TWindowState& s = State();
    std::lock_guard lock(s.Lock);
    previous = s.Capture && SlotOf(s.Capture) >= 0 ? s.Capture : nullptr;
    s.Capture = nullptr;
  }
  UpdatePointerGrab(nullptr);
  // Always succeeds; WM_CAPTURECHANGED carries a null new holder.
  if (previous) SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  TWindowState& s = State();
  std::lock_guard lock(s.Lock);
  return s.Capture && SlotOf(s.Capture) >= 0 ? s.Capture : nullptr;
}

// The focused widget maps to the nearest ancestor with a handle; no focus widget gives null.
HWND GetFocus() { return WindowFromWidget(QApplication::focusWidget()); }

HWND SetFocus(HWND hWnd) {
  const HWND previous = GetFocus();
  QWidget* w = WidgetOf(hWnd);
  // An invalid handle returns null and leaves the focus where it was.
  if (!w) return nullptr;
  // A hidden window takes the focus when it is shown; activating it now
  // would only disturb the window that is active. Pop-up windows (Qt pop-ups
  // and windows that take no focus) are never activated by the window
  // system: the forms layer activates them.
  QWidget* top = w->window();
  const bool popup = top->windowType() == Qt::Popup || top->windowType() == Qt::ToolTip;
  // Pop-up windows are only activated by the forms layer.
  if (top->isVisible() && !top->isActiveWindow() && !popup) top->activateWindow();
  w->setFocus(Qt::OtherFocusReason);
  return previous;
}

HWND GetActiveWindow() {
  HWND record;
  {
    std::lock_guard lock(State().Lock);
    // The recorded window is used only while live.
    record = State().ActiveRecord && SlotOf(State().ActiveRecord) >= 0 ? State().ActiveRecord : nullptr;
  }
  // A hidden recorded window falls back to Qt's active window.
  if (record && IsWindowVisible(record)) return record;
  return WindowFromWidget(QApplication::activeWindow());
}

void SetActiveWindowRecord(HWND hWnd) {
  std::lock_guard lock(State().Lock);
  State().ActiveRecord = hWnd;
}

// --- geometry and painting -------------------------------------------------------------

RECT TWindowObject::WindowClientArea() const {
  QWidget* w = WindowWidget();
  // The client area covers the whole widget, starting at its corner; a window without a widget has
  // an empty area.
  return w ? RECT{0, 0, w->width(), w->height()} : RECT{0, 0, 0, 0};
}

namespace {
// The corner of the window's client area in its widget.
QPoint ClientOffset(HWND hWnd) {
  TWindowObject* window = FindWindowObject(hWnd);
  if (!window) return QPoint(0, 0);
  const RECT r = window->WindowClientArea();
  return QPoint(r.left, r.top);
}
}  // namespace

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
  QWidget* w = WidgetOf(hWnd);
  if (!w || !lpPoint) return FALSE;
  // Example: a widget whose origin is at screen (100,50), with offset (0,0), maps client (10,5) to
  // (110,55).
  const QPoint p = w->mapToGlobal(QPoint(lpPoint->x, lpPoint->y) + ClientOffset(hWnd));
  *lpPoint = POINT{p.x(), p.y()};
  return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
  QWidget* w = WidgetOf(hWnd);
  if (!w || !lpPoint) return FALSE;
  const QPoint p = w->mapFromGlobal(QPoint(lpPoint->x, lpPoint->y)) - ClientOffset(hWnd);
  *lpPoint = POINT{p.x(), p.y()};
  return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect) {
  QWidget* w = WidgetOf(hWnd);
  if (!w || !lpRect) return FALSE;
  const TWindowObject* window = FindWindowObject(hWnd);
  // The result is always moved to the origin: only the client area's width and height are kept.
  const RECT r = window ? window->WindowClientArea() : RECT{0, 0, w->width(), w->height()};
  *lpRect = RECT{0, 0, r.right - r.left, r.bottom - r.top};
  return TRUE;
}

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect) {
  QWidget* w = WidgetOf(hWnd);
  if (!w || !lpRect) return FALSE;
  // A top-level widget gives its frame geometry; a child widget gives its screen position and its
  // size.
  QRect r;
  // A window's client widget inside a frame of its own (a form with a menu
  // bar): the window is the frame.
  if (QWidget* parent = w->parentWidget(); !w->isWindow() && parent && parent->isWindow() && !WindowFromWidget(parent))
    r = parent->frameGeometry();
  else if (w->isWindow())
    r = w->frameGeometry();
  else
    r = QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
  *lpRect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  return TRUE;
}

int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints) {
  QWidget* from = hWndFrom ? WidgetOf(hWndFrom) : nullptr;
  QWidget* to = hWndTo ? WidgetOf(hWndTo) : nullptr;
  if ((hWndFrom && !from) || (hWndTo && !to) || (!lpPoints && cPoints)) return 0;
  const QPoint origin = from ? from->mapToGlobal(ClientOffset(hWndFrom)) : QPoint(0, 0);
  const QPoint target = to ? to->mapToGlobal(ClientOffset(hWndTo)) : QPoint(0, 0);
  // A null window stands for the screen, with origin (0,0).
  const int dx = origin.x() - target.x();
  const int dy = origin.y() - target.y();
  for (UINT i = 0; i < cPoints; ++i) {
    lpPoints[i].x += dx;
    lpPoints[i].y += dy;
  }
  // The shift is packed with dx in the low word and dy in the high word. Example: from at
  // (100,200), to at (40,50) gives dx 60 and dy 150; a negative dx such as -60 lands as 0xFFC4.
  return int(MAKELPARAM(WORD(dx), WORD(dy)));
}

// Hit testing maps the widget under the point to the nearest ancestor with a handle.
HWND WindowFromPoint(POINT Point) { return WindowFromWidget(QApplication::widgetAt(Point.x, Point.y)); }

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
  TWindowObject* window = FindWindowObject(hWnd);
  if (!window) return FALSE;
  std::function<void(HWND, const RECT*)> hook;
  {
    std::lock_guard lock(State().Lock);
    hook = State().InvalidateHook;
  }
  // The hook sees each invalidation before the window handles it.
  if (hook) hook(hWnd, lpRect);
  window->InvalidateWindowRect(lpRect);
  return TRUE;
}

BOOL UpdateWindow(HWND hWnd) {
  QWidget* w = WidgetOf(hWnd);
  if (!w) return FALSE;
  // Paints at once; a hidden window is not painted, but the call still succeeds.
  if (w->isVisible()) w->repaint();
  return TRUE;
}

void SetInvalidateHook(std::function<void(HWND, const RECT*)> Hook) {
  std::lock_guard lock(State().Lock);
  State().InvalidateHook = std::move(Hook);
}

int GetSystemMetrics(int nIndex) {
  // The screen sizes come from the primary screen; the other metrics are fixed values, and unknown
  // indices give 0.
  QScreen* screen = QGuiApplication::primaryScreen();
  switch (nIndex) {
    case SM_CXSCREEN: return screen ? screen->geometry().width() : 0;
    case SM_CYSCREEN: return screen ? screen->geometry().height() : 0;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 20;
    case SM_SWAPBUTTON: return 0;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_MOUSEWHEELPRESENT: return 1;
    // Counts every screen Qt reports.
    case SM_CMONITORS: return int(QGuiApplication::screens().size());
    default: return 0;
  }
}
