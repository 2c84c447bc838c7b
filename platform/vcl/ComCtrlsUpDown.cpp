// The up-down control.

#include "platform/vcl/ComCtrlsUpDown.h"

#include <algorithm>
#include <limits>

#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Themes.h"
#include "platform/vcl/TypeConversions.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/ScrollBars.h"
#include "platform/win32/Shell.h"

namespace {

using vclconvert::ToRECT;

// The position as the associate shows it.
QString PositionText(int Value, bool Thousands) {
  // Works on the magnitude as a 64-bit value, so even the lowest int has a positive counterpart.
  // For example, -1234567 with Thousands on and ',' as the separator gives "1234567", then
  // "1234,567", then "1,234,567", and finally "-1,234,567".
  QString digits = QString::number(qAbs(qint64(Value)));
  const QChar separator = FormatSettings.ThousandSeparator;
  // Groups are inserted from the right end leftward, so each insertion leaves the indexes still to
  // be visited unchanged. The loop stops before index 0, so a number never starts with a
  // separator.
  if (Thousands && !separator.isNull())
    for (int i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, separator);
  return Value < 0 ? QStringLiteral("-") + digits : digits;
}

// The number in an associate's text: blanks around, an optional sign,
// digits with thousand separators between them.
bool ParsePosition(const QString& Text, int& Value) {
  // Separators are removed wherever they stand, without checking their places, so "1,2,3" reads as
  // 123. On any failure Value is left untouched.
  QString s = Text.trimmed();
  const QChar separator = FormatSettings.ThousandSeparator;
  if (!separator.isNull()) s.remove(separator);
  if (s.isEmpty()) return false;
  bool ok = false;
  // The sign is left to toLongLong. The 64-bit result is range-checked first, so "3000000000" is
  // refused instead of wrapping into an int.
  const qlonglong v = s.toLongLong(&ok, 10);
  if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  Value = int(v);
  return true;
}

}  // namespace

// Sizes the control from the system's vertical scroll-bar metrics: its width, and one and a half
// times the arrow height.
TCustomUpDown::TCustomUpDown(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks};
  FWidth = GetSystemMetrics(SM_CXVSCROLL);
  FHeight = GetSystemMetrics(SM_CYVSCROLL) * 3 / 2;
  FTabStop = false;
  // The listener repaints the control whenever the active style changes. The destructor removes it
  // again.
  FStyleListener = TStyleManager::AddStyleChangeListener([this] { Invalidate(); });
}

// Destroying() comes first so that csDestroying is set before anything else runs. The timer is
// stopped before it is deleted. Unhook must run while FAssociate is still set, because it restores
// the procedure on that control.
TCustomUpDown::~TCustomUpDown() {
  Destroying();
  StopRepeat();
  delete FRepeatTimer;
  FRepeatTimer = nullptr;
  Unhook();
  if (FAssociate) FAssociate->RemoveFreeNotification(this);
  TStyleManager::RemoveStyleChangeListener(FStyleListener);
}

// UDM_SETACCEL and UDM_GETACCEL share one handler, which answers 0 to both.
TF_MESSAGE_MAP(TCustomUpDown, TWinControl) {
  return {
      TF_MESSAGE(UDM_SETRANGE, UDMSetRange),
      TF_MESSAGE(UDM_GETRANGE, UDMGetRange),
      TF_MESSAGE(UDM_SETPOS, UDMSetPos),
      TF_MESSAGE(UDM_GETPOS, UDMGetPos),
      TF_MESSAGE(UDM_SETRANGE32, UDMSetRange32),
      TF_MESSAGE(UDM_GETRANGE32, UDMGetRange32),
      TF_MESSAGE(UDM_SETPOS32, UDMSetPos32),
      TF_MESSAGE(UDM_GETPOS32, UDMGetPos32),
      TF_MESSAGE(UDM_SETBUDDY, UDMSetBuddy),
      TF_MESSAGE(UDM_GETBUDDY, UDMGetBuddy),
      TF_MESSAGE(UDM_SETBASE, UDMSetBase),
      TF_MESSAGE(UDM_GETBASE, UDMGetBase),
      TF_MESSAGE(UDM_SETACCEL, UDMAccel),
      TF_MESSAGE(UDM_GETACCEL, UDMAccel),
      TF_MESSAGE(CN_NOTIFY, CNNotify),
      TF_MESSAGE(CN_HSCROLL, CNScroll),
      TF_MESSAGE(CN_VSCROLL, CNScroll),
      TF_MESSAGE(WM_GETDLGCODE, WMGetDlgCode),
      TF_MESSAGE(WM_KEYDOWN, WMKeyDown),
      TF_MESSAGE(WM_KEYUP, WMKeyUp),
      TF_MESSAGE(CM_MOUSELEAVE, CMMouseLeave),
      TF_MESSAGE(CM_ENABLEDCHANGED, CMEnabledChanged),
  };
}

// --- properties ----------------------------------------------------------------

int TCustomUpDown::Min() const {
  // Reads through UDM_GETRANGE32 instead of FMin, so a descendant or a hook sees the query.
  // Perform is not const, hence the cast.
  int lo = 0, hi = 0;
  const_cast<TCustomUpDown*>(this)->Perform(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo),
                                            reinterpret_cast<LPARAM>(&hi));
  return lo;
}

int TCustomUpDown::Max() const {
  int lo = 0, hi = 0;
  const_cast<TCustomUpDown*>(this)->Perform(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo),
                                            reinterpret_cast<LPARAM>(&hi));
  return hi;
}

// Sends the stored FMax with the new minimum, so only the minimum changes. A minimum above the
// maximum is accepted and reverses the stepping direction.
void TCustomUpDown::SetMin(int Value) { Perform(UDM_SETRANGE32, WPARAM(Value), LPARAM(FMax)); }

void TCustomUpDown::SetMax(int Value) { Perform(UDM_SETRANGE32, WPARAM(FMin), LPARAM(Value)); }

// LParam 0 means no error flag is asked for. The handler first re-reads the associate's text, so
// this getter can move the stored position.
int TCustomUpDown::Position() const { return int(const_cast<TCustomUpDown*>(this)->Perform(UDM_GETPOS32, 0, 0)); }

void TCustomUpDown::SetPosition(int Value) { Perform(UDM_SETPOS32, 0, LPARAM(Value)); }

// Any value is taken, including 0 (a step then moves nothing) and negative values (the buttons
// then act in reverse).
void TCustomUpDown::SetIncrement(int Value) { FIncrement = Value; }

void TCustomUpDown::SetThousands(bool Value) {
  if (FThousands == Value) return;
  FThousands = Value;
  // Rewrites the associate's text so it switches to the new format at once.
  if (FAssociate) WriteBuddy();
}

void TCustomUpDown::SetOrientation(TUDOrientation Value) {
  if (FOrientation == Value) return;
  FOrientation = Value;
  // Turned on its side; not while a stream is read, which holds the bounds
  // the control had on its side already.
  if (!ComponentState().Contains(csLoading)) SetBounds(FLeft, FTop, FHeight, FWidth);
  Invalidate();
}

void TCustomUpDown::SetAlignButton(TUDAlignButton Value) {
  if (FAlignButton == Value) return;
  FAlignButton = Value;
  // Re-places the up-down against the associate's other edge.
  if (FAssociate) PlaceNextToAssociate();
}

void TCustomUpDown::SetAssociate(TWinControl* Value) {
  // The up-down cannot be its own associate. The control travels as a window handle, and
  // UDMSetBuddy maps it back with FindControl.
  if (Value == this) Value = nullptr;
  Perform(UDM_SETBUDDY, reinterpret_cast<WPARAM>(Value ? Value->Handle() : nullptr), 0);
}

// --- messages --------------------------------------------------------------------

int TCustomUpDown::Clamp(int Value) const { return std::clamp(Value, std::min(FMin, FMax), std::max(FMin, FMax)); }

// There is no order check. Clamp uses the smaller and larger end, so with Min 10 and Max 0 a
// position of 15 becomes 10.
void TCustomUpDown::UDMSetRange32(TMessage& Message) {
  FMin = int(Message.WParam);
  FMax = int(Message.LParam);
  FPosition = Clamp(FPosition);
  Invalidate();
}

void TCustomUpDown::UDMGetRange32(TMessage& Message) {
  // Either pointer may be null, so a caller can ask for only one end.
  if (auto* lo = reinterpret_cast<int*>(Message.WParam)) *lo = FMin;
  if (auto* hi = reinterpret_cast<int*>(Message.LParam)) *hi = FMax;
}

void TCustomUpDown::UDMSetRange(TMessage& Message) {
  // LParam: MAKELPARAM(max, min), each 16 bits with its sign.
  FMax = SHORT(Message.LParamLo());
  // SHORT sign-extends each 16-bit half. For example, an LParam of 0xFFFF0064 gives Max 100 and
  // Min -1.
  FMin = SHORT(Message.LParamHi());
  FPosition = Clamp(FPosition);
  Invalidate();
}

void TCustomUpDown::UDMGetRange(TMessage& Message) {
  // Each end is cut to 16 bits, so 70000 is reported as 4464.
  Message.Result = LRESULT(MAKELPARAM(WORD(SHORT(FMax)), WORD(SHORT(FMin))));
}

void TCustomUpDown::UDMSetPos32(TMessage& Message) {
  const int old = FPosition;
  // The result is the position before the change, and the new value is clamped into the range
  // before it is shown in the associate.
  FPosition = Clamp(int(Message.LParam));
  WriteBuddy();
  Message.Result = old;
}

void TCustomUpDown::UDMGetPos32(TMessage& Message) {
  // The error flag is TRUE only when an associate's text is not a number. The position then stays
  // as it was.
  const bool ok = !FAssociate || ReadBuddy();
  if (auto* error = reinterpret_cast<BOOL*>(Message.LParam)) *error = ok ? FALSE : TRUE;
  Message.Result = FPosition;
}

void TCustomUpDown::UDMSetPos(TMessage& Message) {
  const int old = FPosition;
  // Only the low 16 bits are used, read as signed. The old position comes back cut to 16 bits.
  FPosition = Clamp(SHORT(Message.LParamLo()));
  WriteBuddy();
  Message.Result = WORD(SHORT(old));
}

void TCustomUpDown::UDMGetPos(TMessage& Message) {
  const bool ok = !FAssociate || ReadBuddy();
  // The high word is 1 when the associate's text could not be read.
  Message.Result = LRESULT(MAKELPARAM(WORD(SHORT(FPosition)), ok ? 0 : 1));
}

void TCustomUpDown::UDMSetBuddy(TMessage& Message) {
  TWinControl* previous = FAssociate;
  // Answers with the previous associate's handle, or null when there is none or it has no handle
  // yet.
  Message.Result = reinterpret_cast<LRESULT>(previous && previous->HandleAllocated() ? previous->Handle() : nullptr);
  TWinControl* next = FindControl(reinterpret_cast<HWND>(Message.WParam));
  if (next == this) next = nullptr;
  // Setting the same associate again does nothing: no re-placement and no rewrite of its text.
  if (next == previous) return;
  // Must run before FAssociate is reassigned, because Unhook restores the window procedure on the
  // control FAssociate still names.
  Unhook();
  if (previous) previous->RemoveFreeNotification(this);
  FAssociate = next;
  // When the handle maps to no control, the old associate is only released.
  if (!next) return;
  next->FreeNotification(this);
  // Moves to the associate's parent, so the coordinates PlaceNextToAssociate copies from the
  // associate mean the same in both controls.
  if (next->Parent() && next->Parent() != FParent) SetParent(next->Parent());
  PlaceNextToAssociate();
  Hook(next);
  WriteBuddy();
}

void TCustomUpDown::UDMGetBuddy(TMessage& Message) {
  Message.Result =
      reinterpret_cast<LRESULT>(FAssociate && FAssociate->HandleAllocated() ? FAssociate->Handle() : nullptr);
}

void TCustomUpDown::UDMSetBase(TMessage& Message) {
  // Decimal only: the previous base for 10, 0 (refused) otherwise.
  Message.Result = Message.WParam == 10 ? 10 : 0;
}

void TCustomUpDown::UDMGetBase(TMessage& Message) { Message.Result = 10; }

void TCustomUpDown::UDMAccel(TMessage& Message) { Message.Result = 0; }

void TCustomUpDown::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FAssociate) {
    // The associate is going: its window procedure goes with it.
    FSavedProc = nullptr;
    // Both fields are cleared, so a later Unhook, whether from the destructor or a new
    // UDM_SETBUDDY, never touches the freed control.
    FAssociate = nullptr;
  }
}

// --- the associate ----------------------------------------------------------------

bool TCustomUpDown::ReadBuddy() {
  if (!FAssociate) return false;
  int value = 0;
  if (!ParsePosition(FAssociate->Text(), value)) return false;
  // The value read is clamped. With a range of 0..100, a text of "500" sets the position to 100,
  // but the text itself is left as typed.
  FPosition = Clamp(value);
  return true;
}

void TCustomUpDown::WriteBuddy() {
  if (!FAssociate) return;
  const QString text = PositionText(FPosition, FThousands);
  // The text is set only when it differs from what the associate shows.
  if (FAssociate->Text() != text) FAssociate->SetText(text);
}

void TCustomUpDown::PlaceNextToAssociate() {
  if (!FAssociate) return;
  TWinControl* a = FAssociate;
  // The up-down's width is taken as FWidth when vertical and FHeight when horizontal. For example,
  // an associate at left 10 and 121 wide with a 17-wide vertical up-down becomes 104 wide, and the
  // up-down sits at 114.
  const int w = FOrientation == udVertical ? FWidth : FHeight;
  // An associate narrower than the up-down is shrunk to zero width, never to a negative width.
  const int width = std::max(0, a->Width() - w);
  if (FAlignButton == udRight) {
    a->SetBounds(a->Left(), a->Top(), width, a->Height());
    SetBounds(a->Left() + width, a->Top(), w, a->Height());
  } else {
    // Saves the left edge before the associate moves, because a->Left() changes once its bounds
    // are set.
    const int left = a->Left();
    a->SetBounds(left + w, a->Top(), width, a->Height());
    SetBounds(left, a->Top(), w, a->Height());
  }
}

void TCustomUpDown::Hook(TWinControl* Value) {
  FSavedProc = Value->WindowProc();
  // The previous procedure is captured by value, so the wrapper always chains to the one it
  // replaced, even after FSavedProc is cleared.
  Value->SetWindowProc([this, previous = FSavedProc](TMessage& Message) {
    TUDBtnType button;
    // Unlike the up-down's own keys, the associate always uses Up and Down, whatever the
    // orientation. Up gives "next". A key-up ends the run only if a key-down here started it.
    if ((Message.Msg == WM_KEYDOWN || Message.Msg == WM_KEYUP) && FArrowKeys && Enabled() &&
        (Message.WParam == VK_UP || Message.WParam == VK_DOWN)) {
      button = Message.WParam == VK_UP ? btNext : btPrev;
      if (Message.Msg == WM_KEYDOWN) {
        FKeyStepping = true;
        Step(button);
      } else if (FKeyStepping) {
        FKeyStepping = false;
        EndSteps();
      }
      // These keys are consumed, so the associate never receives them.
      Message.Result = 0;
      return;
    }
    // The associate holds a number: a typed character that can be no part
    // of one (a letter, a sign other than "-" and "+", a separator other
    // than the thousand separator, a sign anywhere but at the start or in
    // front of another) is refused with a beep. Control characters
    // (Backspace, Ctrl+C...) pass.
    if (Message.Msg == WM_CHAR && Message.WParam >= 32) {
      const QChar c(char16_t(Message.WParam));
      bool numeric = (c >= u'0' && c <= u'9') || (FThousands && c == FormatSettings.ThousandSeparator);
      // A sign is allowed only if the selection starts at 0 and the text after it holds no sign.
      // In "-5" with the caret at 0, "+" is refused; with all of "-5" selected, it is allowed
      // because it replaces the old sign.
      if (c == u'-' || c == u'+') {
        DWORD start = 0, end = 0;
        FAssociate->Perform(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        const QString after = FAssociate->Text().mid(int(end));
        numeric = start == 0 && !after.startsWith(u'-') && !after.startsWith(u'+');
      }
      if (!numeric) {
        MessageBeep(0);
        Message.Result = 0;
        return;
      }
    }
    // Everything not refused above reaches the associate's own procedure.
    previous(Message);
  });
}

void TCustomUpDown::Unhook() {
  if (FAssociate && FSavedProc) FAssociate->SetWindowProc(FSavedProc);
  FSavedProc = nullptr;
}

// --- steps ------------------------------------------------------------------------

bool TCustomUpDown::CanChange() {
  // AllowChange starts true, so the step goes ahead when no handler is set.
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  return allow;
}

bool TCustomUpDown::DoCanChange(int NewVal, int Delta) {
  // OnChanging may free the up-down (or its form): then nothing changes.
  const TComponentGuard alive(this);
  // OnChangingEx receives the answer of OnChanging and can overturn it.
  bool allow = CanChange();
  if (!alive) return false;
  if (OnChangingEx) {
    // The direction follows the delta's sign, not the button. On a reversed range "next" has a
    // negative delta and reports updDown, and an increment of 0 reports updNone.
    const TUpDownDirection direction = Delta == 0 ? updNone : Delta > 0 ? updUp : updDown;
    OnChangingEx(this, allow, NewVal, direction);
  }
  return allow;
}

void TCustomUpDown::Click(TUDBtnType Button) {
  if (OnClick) OnClick(this, Button);
}

void TCustomUpDown::Step(TUDBtnType Button) {
  if (FAssociate) ReadBuddy();
  // The sign combines the button with the range's direction. For example, btPrev on 0..100 with
  // Increment 5 proposes -5, while btNext on 100..0 proposes -5 as well.
  const int sign = (Button == btNext ? 1 : -1) * (FMax >= FMin ? 1 : -1);
  NMUPDOWN nm{};
  nm.hdr.hwndFrom = Handle();
  nm.hdr.code = UDN_DELTAPOS;
  nm.iPos = FPosition;
  nm.iDelta = sign * FIncrement;
  const LPARAM lp = reinterpret_cast<LPARAM>(&nm);
  // The questions and OnClick may free the up-down or its form.
  const TComponentGuard alive(this);
  // Without a parent, CN_NOTIFY goes straight to the up-down, so the change handlers still run.
  // Receivers may rewrite iDelta, which is read only after this call.
  const LRESULT refused = FParent ? FParent->Perform(WM_NOTIFY, 0, lp) : Perform(CN_NOTIFY, 0, lp);
  if (!alive || refused != 0 || ComponentState().Contains(csDestroying)) return;
  const int lo = std::min(FMin, FMax), hi = std::max(FMin, FMax);
  // A 64-bit sum keeps INT_MAX plus a delta from overflowing.
  const qint64 wanted = qint64(FPosition) + nm.iDelta;
  int next = FPosition;
  // Wrap jumps to the opposite end rather than carrying the remainder. On 0..100, position 98 plus
  // 5 gives 100, or 0 with Wrap.
  if (wanted > hi) next = FWrap ? lo : hi;
  else if (wanted < lo) next = FWrap ? hi : lo;
  else next = int(wanted);
  FPosition = next;
  WriteBuddy();
  // Stored before the scroll message, because CNScroll passes this button to OnClick.
  FLastButton = Button;
  const UINT msg = FOrientation == udVertical ? WM_VSCROLL : WM_HSCROLL;
  // Only the low 16 bits of the position fit into the high word.
  const WPARAM wp = MAKEWPARAM(SB_THUMBPOSITION, WORD(SHORT(FPosition)));
  if (FParent) FParent->Perform(msg, wp, reinterpret_cast<LPARAM>(Handle()));
  else Perform(msg == WM_VSCROLL ? CN_VSCROLL : CN_HSCROLL, wp, reinterpret_cast<LPARAM>(Handle()));
  // Checked again because the scroll message may run OnClick, which can free the control.
  if (alive) Invalidate();
}

// Uses the same route as Step's scroll message, with SB_ENDSCROLL in place of SB_THUMBPOSITION.
void TCustomUpDown::EndSteps() {
  const UINT msg = FOrientation == udVertical ? WM_VSCROLL : WM_HSCROLL;
  const WPARAM wp = MAKEWPARAM(SB_ENDSCROLL, WORD(SHORT(FPosition)));
  if (FParent) FParent->Perform(msg, wp, reinterpret_cast<LPARAM>(Handle()));
  else Perform(msg == WM_VSCROLL ? CN_VSCROLL : CN_HSCROLL, wp, reinterpret_cast<LPARAM>(Handle()));
}

void TCustomUpDown::CNNotify(TMessage& Message) {
  auto* nm = reinterpret_cast<NMUPDOWN*>(Message.LParam);
  if (!nm || nm->hdr.code != UDN_DELTAPOS) return;
  // A non-zero result refuses the step. Notifications other than UDN_DELTAPOS leave the result
  // untouched.
  Message.Result = DoCanChange(nm->iPos + nm->iDelta, nm->iDelta) ? 0 : 1;
}

void TCustomUpDown::CNScroll(TMessage& Message) {
  // Only SB_THUMBPOSITION runs OnClick; SB_ENDSCROLL runs nothing.
  if (Message.WParamLo() == SB_THUMBPOSITION) Click(FLastButton);
}

// --- keyboard and mouse ---------------------------------------------------------------

void TCustomUpDown::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS; }

// The control's own keys follow its orientation: Up and Down when vertical, Right and Left when
// horizontal.
bool TCustomUpDown::ArrowKey(WORD Key, TUDBtnType& Button) const {
  if (!FArrowKeys) return false;
  if (FOrientation == udVertical && (Key == VK_UP || Key == VK_DOWN)) {
    Button = Key == VK_UP ? btNext : btPrev;
    return true;
  }
  if (FOrientation == udHorizontal && (Key == VK_RIGHT || Key == VK_LEFT)) {
    Button = Key == VK_RIGHT ? btNext : btPrev;
    return true;
  }
  return false;
}

void TCustomUpDown::WMKeyDown(TMessage& Message) {
  // A true result from DoKeyDown ends handling before any step.
  if (DoKeyDown(Message)) return;
  TUDBtnType button;
  if (Enabled() && ArrowKey(WORD(Message.WParam), button)) {
    FKeyStepping = true;
    Step(button);
    return;
  }
  DefaultHandler(Message);
}

void TCustomUpDown::WMKeyUp(TMessage& Message) {
  if (DoKeyUp(Message)) return;
  TUDBtnType button;
  // SB_ENDSCROLL goes out only when a key-down of this control started the steps.
  if (FKeyStepping && ArrowKey(WORD(Message.WParam), button)) {
    FKeyStepping = false;
    EndSteps();
    return;
  }
  DefaultHandler(Message);
}

TRect TCustomUpDown::NextRect() const {
  const TRect r = ClientRect();
  // On an odd height, the lower "prev" half gets the extra pixel: with a height of 25, "next"
  // spans 0..12 and "prev" spans 12..25.
  if (FOrientation == udVertical) return TRect(r.Left, r.Top, r.Right, r.Top + r.Height() / 2);
  return TRect(r.Left + r.Width() / 2, r.Top, r.Right, r.Bottom);
}

TRect TCustomUpDown::PrevRect() const {
  const TRect r = ClientRect();
  if (FOrientation == udVertical) return TRect(r.Left, r.Top + r.Height() / 2, r.Right, r.Bottom);
  return TRect(r.Left, r.Top, r.Left + r.Width() / 2, r.Bottom);
}

// Returns an int so that -1 can mean no button.
int TCustomUpDown::ButtonAt(int X, int Y) const {
  if (NextRect().Contains(TPoint(X, Y))) return btNext;
  if (PrevRect().Contains(TPoint(X, Y))) return btPrev;
  return -1;
}

void TCustomUpDown::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TComponentGuard alive(this);
  // The inherited handler may run user code that frees the control, so aliveness is checked after
  // it.
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (!alive) return;
  // A second press is ignored while a button is already held.
  if (Button != mbLeft || !Enabled() || FPressed >= 0) return;
  const int part = ButtonAt(X, Y);
  if (part < 0) return;
  if (TabStop() && CanFocus() && !Focused()) SetFocus();
  FPressed = part;
  FMouseOnPressed = true;
  // Repaint draws the pressed look at once, before the step's handlers run. The timer starts
  // before the first step.
  Repaint();
  StartRepeat();
  Step(TUDBtnType(part));
}

void TCustomUpDown::MouseMove(TShiftState Shift, int X, int Y) {
  const TComponentGuard alive(this);
  TCustomControl::MouseMove(Shift, X, Y);
  if (!alive) return;
  const int part = ButtonAt(X, Y);
  // FMouseOnPressed gates the repeat steps, so moving off the held button pauses them without
  // stopping the timer.
  const bool onPressed = FPressed >= 0 && part == FPressed;
  if (part != FHot || onPressed != FMouseOnPressed) {
    FHot = part;
    FMouseOnPressed = onPressed;
    Invalidate();
  }
}

void TCustomUpDown::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TComponentGuard alive(this);
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (!alive) return;
  if (Button != mbLeft || FPressed < 0) return;
  StopRepeat();
  FPressed = -1;
  FMouseOnPressed = false;
  Invalidate();
  // The timer stops and the pressed look clears before SB_ENDSCROLL tells the parent that the run
  // is over.
  EndSteps();
}

void TCustomUpDown::CMMouseLeave(TMessage& Message) {
  const TComponentGuard alive(this);
  Inherited<TWinControl>(Message);
  if (!alive) return;
  if (FHot >= 0) {
    FHot = -1;
    Invalidate();
  }
}

void TCustomUpDown::CMEnabledChanged(TMessage& Message) {
  Inherited<TWinControl>(Message);
  // Disabling the control during a press stops the repeat and drops the pressed button.
  if (!Enabled() && FPressed >= 0) {
    StopRepeat();
    FPressed = -1;
  }
  Invalidate();
}

void TCustomUpDown::StartRepeat() {
  if (!FRepeatTimer) {
    // Created on the first press and then reused for later presses.
    FRepeatTimer = Create<TTimer>(nullptr);  // an internal part: freed by the destructor
    FRepeatTimer->SetEnabled(false);
    FRepeatTimer->SetOnTimer([this](TObject*) { RepeatTick(); });
  }
  // 400 ms is the delay before the first repeat. RepeatTick shortens it to 100 ms.
  FRepeatTimer->SetInterval(400);
  FRepeatTimer->SetEnabled(true);
}

void TCustomUpDown::StopRepeat() {
  if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
}

void TCustomUpDown::RepeatTick() {
  FRepeatTimer->SetInterval(100);
  // Stops once the button is released or the mouse capture is lost.
  if (FPressed < 0 || !MouseCapture()) {
    StopRepeat();
    return;
  }
  if (FMouseOnPressed) Step(TUDBtnType(FPressed));
}

// --- painting -------------------------------------------------------------------------

void TCustomUpDown::Paint() {
  TCanvas* c = Canvas();
  TCustomStyleServices& style = StyleServices();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(style.GetSystemColor(clBtnFace));
  c->FillRect(ClientRect());
  const bool enabled = Enabled();
  auto draw = [&](const TRect& r, int part) {
    const bool pressed = FPressed == part && FMouseOnPressed;
    const bool hot = FHot == part && enabled;
    // Up, down, left, right: each with normal, hot, pressed, disabled.
    TThemedScrollBar first = tsArrowBtnUpNormal;
    UINT classic = DFCS_SCROLLUP;
    if (FOrientation == udVertical) {
      first = part == btNext ? tsArrowBtnUpNormal : tsArrowBtnDownNormal;
      classic = part == btNext ? DFCS_SCROLLUP : DFCS_SCROLLDOWN;
    } else {
      first = part == btNext ? tsArrowBtnRightNormal : tsArrowBtnLeftNormal;
      classic = part == btNext ? DFCS_SCROLLRIGHT : DFCS_SCROLLLEFT;
    }
    // The themed elements run normal, hot, pressed, disabled. Disabled wins over pressed, and
    // pressed wins over hot.
    const int offset = !enabled ? 3 : pressed ? 2 : hot ? 1 : 0;
    RECT rc = ToRECT(r);
    // When the style cannot draw the element, the classic frame control is drawn instead.
    if (!style.DrawElement(c->Handle(), style.GetElementDetails(TThemedScrollBar(first + offset)), rc)) {
      UINT flags = classic;
      if (pressed) flags |= DFCS_PUSHED;
      if (!enabled) flags |= DFCS_INACTIVE;
      DrawFrameControl(c->Handle(), &rc, DFC_SCROLL, flags);
    }
  };
  draw(NextRect(), btNext);
  draw(PrevRect(), btPrev);
}

TF_PUBLISHED(TUpDown, TComponent) {
  // The defaults given here match the field initialisers in the header.
  return PublishedWinControl<TUpDown>()
      .Enum("AlignButton", &TUpDown::AlignButton, &TUpDown::SetAlignButton)
      .Default(udRight)
      .Boolean("ArrowKeys", &TUpDown::ArrowKeys, &TUpDown::SetArrowKeys)
      .Default(true)
      .Integer("Increment", &TUpDown::Increment, &TUpDown::SetIncrement)
      .Default(1)
      .Integer("Min", &TUpDown::Min, &TUpDown::SetMin)
      .Default(0)
      .Integer("Max", &TUpDown::Max, &TUpDown::SetMax)
      .Default(100)
      .Enum("Orientation", &TUpDown::Orientation, &TUpDown::SetOrientation)
      .Default(udVertical)
      .Integer("Position", &TUpDown::Position, &TUpDown::SetPosition)
      .Default(0)
      .Boolean("Thousands", &TUpDown::Thousands, &TUpDown::SetThousands)
      .Default(true)
      .Boolean("Wrap", &TUpDown::Wrap, &TUpDown::SetWrap)
      .Default(false)
      .Event("OnChanging", &TUpDown::OnChanging)
      .Event("OnChangingEx", &TUpDown::OnChangingEx);
}
