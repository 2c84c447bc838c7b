// The framework's drag inside the program (rules in ControlsDrag.h).

#include "platform/vcl/ControlsDrag.h"

#include <QApplication>
#include <cstdlib>
#include <memory>

#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/win32/Messages.h"

// Accepted drags show crDrag and refused ones crNoDrop; the target-relative position that Follow
// passes in is ignored.
TCursor TDragObject::GetDragCursor(bool Accepted, int, int) { return Accepted ? crDrag : crNoDrop; }

// When accepted, the source control's own DragCursor is used, so each control can choose its
// cursor; refusal still gives crNoDrop.
TCursor TDragControlObject::GetDragCursor(bool Accepted, int, int) {
  return Accepted ? Control()->DragCursor() : crNoDrop;
}

// The one drag of the program.
class TDragTracker {
 public:
  // A function-local static gives one tracker for the whole program, created on first use.
  static TDragTracker& Instance() {
    static TDragTracker tracker;
    return tracker;
  }

  // UnderWay holds from Begin on, even while the drag is still pending below the threshold;
  // Started holds only once Start has run.
  bool UnderWay() const { return FSource != nullptr; }
  bool Started() const { return FSource && FStarted; }
  TControl* Source() const { return FSource; }
  TDragObject* Object() const { return FObject; }
  // Reports crDefault whenever no override cursor is up, whatever FCursor holds.
  TCursor CursorShown() const { return FCursorShown ? FCursor : crDefault; }

  // A request is dropped while a drag is already under way or when there is no source.
  void Begin(TControl* Source, bool Immediate, int Threshold) {
    if (FSource || !Source) return;
    TDragObject* object = nullptr;
    {
      // OnStartDrag may free the source (or its form): no drag then, and
      // an object it handed over for the drag to free goes now.
      const TComponentGuard alive(Source);
      Source->DoStartDrag(object);
      if (!alive) {
        if (object && object->FreedByDrag()) delete object;
        return;
      }
    }
    if (FSource) return;  // OnStartDrag began a drag of its own
    FSource = Source;
    // FInternal records that no handler supplied an object, so EventSource reports the source
    // control rather than the object made here.
    FInternal = object == nullptr;
    if (!object) object = new TDragControlObjectEx(Source);
    FObject = object;
    // Only objects that report FreedByDrag are owned here; the tracker deletes them when the drag
    // ends.
    if (object->FreedByDrag()) FOwned.reset(object);
    // Each bump of the generation lets a Follow in progress notice that the drag it served has
    // ended or been replaced.
    ++FGeneration;
    FStarted = false;
    FTarget = nullptr;
    FAccepted = false;
    // A negative threshold means the default: the Mouse object's DragThreshold, or 5 pixels
    // without one. For example, -1 with no Mouse gives 5.
    FThreshold = Threshold < 0 ? (Mouse ? Mouse->DragThreshold() : 5) : Threshold;
    POINT pt{};
    GetCursorPos(&pt);
    FStart = TPoint(pt.x, pt.y);
    object->FDragPos = FStart;
    object->FDragTarget = nullptr;
    object->FCancelling = false;
    object->FDropped = false;
    // Capture keeps the moves and the release coming to the source; the capturing window is kept
    // so CaptureChanged can tell when capture is lost.
    Source->SetMouseCapture(true);
    FCaptureWindow = GetCapture();
    // Immediate skips the threshold, and the first target is looked up at the press point.
    if (Immediate) Start(FStart);
  }

  // The mouse at a screen point: start the drag once past the threshold,
  // then follow the control under it.
  void MoveTo(const TPoint& Pos) {
    if (!FSource) return;
    if (!FStarted) {
      // The drag stays pending only while both axes are under the threshold. With threshold 5 and
      // start (100,100), (104,100) waits, while (105,100) or (100,95) starts it.
      if (std::abs(Pos.X - FStart.X) < FThreshold && std::abs(Pos.Y - FStart.Y) < FThreshold) return;
      Start(Pos);
      return;
    }
    Follow(Pos);
  }

  // Ends the drag: a drop on an accepting target when Drop is set.
  void Finish(bool Drop) {
    // FFinishing blocks re-entry, for instance through CaptureChanged when SetMouseCapture(false)
    // below releases capture.
    if (!FSource || FFinishing) return;
    FFinishing = true;
    TControl* source = FSource;
    TDragObject* object = FObject;
    // Moving ownership into a local frees the object when Finish returns, after Finished and
    // DoEndDrag have used it.
    std::unique_ptr<TDragObject> owned = std::move(FOwned);
    // A drag still pending has no target, so nothing is dropped on or left.
    TControl* target = FStarted ? FTarget : nullptr;
    // A drop needs Drop, a started drag with a target, and acceptance from the last enter or move.
    const bool accepted = Drop && target && FAccepted;
    const TPoint pos = object->FDragPos;
    // Taken now because EventSource reads FSource, which is cleared below.
    const TObject* eventSource = EventSource();
    object->FCancelling = true;
    object->FDropped = accepted;
    HideCursor();
    // The drag is over before anyone is told.
    FSource = nullptr;
    FObject = nullptr;
    FTarget = nullptr;
    FStarted = false;
    FAccepted = false;
    FCaptureWindow = nullptr;
    ++FGeneration;
    if (source->MouseCapture()) source->SetMouseCapture(false);
    TControlState state = source->ControlState();
    // Clears the pressed and clicked states that the press beginning the drag left on the source.
    state.Exclude(csLButtonDown);
    state.Exclude(csClicked);
    source->SetControlState(state);
    // FFinishing ends before any handler runs, so a handler may begin a new drag.
    FFinishing = false;
    // Those told may destroy controls: the target and the source are
    // watched from here on.
    FWatchedTarget = target;
    FWatchedSource = source;
    TPoint local;
    if (target) {
      // The client point is taken before the message, while the target is still known to exist.
      local = target->ScreenToClient(pos);
      Send(target, accepted ? dmDragDrop : dmDragLeave, pos, const_cast<TObject*>(eventSource), object);
    }
    // ControlDestroyed clears FWatchedTarget when the target was destroyed by its own handler.
    if (!FWatchedTarget) target = nullptr;
    // Only a drop reports the target and its client point; a cancel or refusal reports a null
    // target at (0,0).
    const int x = accepted && target ? local.X : 0;
    const int y = accepted && target ? local.Y : 0;
    TObject* endTarget = accepted ? target : nullptr;
    object->Finished(endTarget, x, y, accepted);
    // DoEndDrag is skipped when the source was destroyed by the drop handler or by Finished.
    if (FWatchedSource) FWatchedSource->DoEndDrag(endTarget, x, y);
    FWatchedTarget = nullptr;
    FWatchedSource = nullptr;
  }

  // Clears a dying control from the pointers watched by a Finish in progress, then from the live
  // drag.
  void ControlDestroyed(TControl* Control) {
    if (Control == FWatchedTarget) FWatchedTarget = nullptr;
    if (Control == FWatchedSource) FWatchedSource = nullptr;
    if (!FSource) return;
    // When the target dies the drag goes on, and the next Follow looks up a new target.
    if (Control == FTarget) {
      FTarget = nullptr;
      FAccepted = false;
      if (FObject) FObject->FDragTarget = nullptr;
    }
    if (Control != FSource) return;
    // The source goes: the target hears the drag leave, nobody is told of
    // its end (the source is half destroyed).
    TControl* target = FStarted ? FTarget : nullptr;
    TDragObject* object = FObject;
    std::unique_ptr<TDragObject> owned = std::move(FOwned);
    const TPoint pos = object->FDragPos;
    // The same rule as EventSource; the state is then cleared in place instead of calling Finish,
    // so the source is not touched.
    TObject* eventSource = FInternal ? nullptr : object;
    object->FCancelling = true;
    HideCursor();
    FSource = nullptr;
    FObject = nullptr;
    FTarget = nullptr;
    FStarted = false;
    FAccepted = false;
    FCaptureWindow = nullptr;
    ++FGeneration;
    if (target) Send(target, dmDragLeave, pos, eventSource, object);
  }

  // Cancels the drag when the window that held capture since Begin loses it to another window or
  // to none.
  void CaptureChanged(HWND Window, HWND NewCapture) {
    if (FSource && !FFinishing && Window == FCaptureWindow && NewCapture != FCaptureWindow) Finish(false);
  }

 private:
  TObject* EventSource() const { return FInternal ? static_cast<TObject*>(FSource) : FObject; }

  void Start(const TPoint& Pos) {
    FStarted = true;
    Follow(Pos);
  }

  void Follow(const TPoint& Pos) {
    // Handlers run through Send may end this drag, for example with CancelDrag, or begin another.
    // Comparing against this snapshot stops any further use of the old drag's state.
    const unsigned generation = FGeneration;
    TDragObject* object = FObject;
    object->FDragPos = Pos;
    TControl* target = FindDragTarget(Pos, false);
    if (target != FTarget) {
      if (TControl* old = FTarget) {
        // The old target stops being current before its leave handler runs.
        FTarget = nullptr;
        FAccepted = false;
        Send(old, dmDragLeave, Pos, EventSource(), object);
        if (generation != FGeneration) return;
        // The leave's handler may have freed the control now under the
        // mouse (or put another there): it is looked up again.
        target = FindDragTarget(Pos, false);
      }
      FTarget = target;
      // Acceptance comes from the enter's reply; with no target under the mouse nothing is
      // accepted.
      FAccepted = target && Send(target, dmDragEnter, Pos, EventSource(), object) != 0;
    } else if (target) {
      // On the same target a move is sent, and its reply replaces the acceptance.
      FAccepted = Send(target, dmDragMove, Pos, EventSource(), object) != 0;
    }
    if (generation != FGeneration) return;
    object->FDragTarget = FTarget;
    // Without a target the screen point is passed on unchanged.
    object->FDragTargetPos = FTarget ? FTarget->ScreenToClient(Pos) : Pos;
    ShowCursor(object->GetDragCursor(FAccepted, object->FDragTargetPos.X, object->FDragTargetPos.Y));
  }

  // Delivers the message synchronously through Perform, with a record that lives only for the
  // call. The result is the handler's Message.Result, which CMDrag sets to 1 on accept.
  static LRESULT Send(TControl* Target, TDragMessage Msg, const TPoint& Pos, TObject* Source, TDragObject* Object) {
    TDragRec rec;
    rec.Pos = Pos;
    rec.Source = Source;
    rec.DragObject = Object;
    rec.Target = Target;
    return Target->Perform(CM_DRAG, WPARAM(Msg), reinterpret_cast<LPARAM>(&rec));
  }

  void ShowCursor(TCursor Id) {
    if (FCursorShown && Id == FCursor) return;
    FCursor = Id;
    // Without a QApplication instance or a Screen, only the state is recorded and no cursor is
    // shown.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || !Screen) {
      FCursorShown = true;
      return;
    }
    // Qt stacks override cursors: the first show pushes one and later changes replace the top, so
    // HideCursor's single restore pops exactly what was pushed.
    if (FCursorShown) QApplication::changeOverrideCursor(Screen->Cursors(Id));
    else QApplication::setOverrideCursor(Screen->Cursors(Id));
    FCursorShown = true;
  }

  void HideCursor() {
    if (!FCursorShown) return;
    FCursorShown = false;
    FCursor = crDefault;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) && Screen) QApplication::restoreOverrideCursor();
  }

  TControl* FSource = nullptr;
  TDragObject* FObject = nullptr;
  std::unique_ptr<TDragObject> FOwned;
  bool FInternal = true;
  bool FStarted = false;
  bool FFinishing = false;
  TPoint FStart;
  int FThreshold = 5;
  TControl* FTarget = nullptr;
  bool FAccepted = false;
  HWND FCaptureWindow = nullptr;
  TCursor FCursor = crDefault;
  bool FCursorShown = false;
  unsigned FGeneration = 0;
  // These are set only while Finish notifies handlers, so ControlDestroyed can report deaths
  // during those calls.
  TControl* FWatchedTarget = nullptr;
  TControl* FWatchedSource = nullptr;
};

// Walks up from the window under the point to the first window the framework knows that is
// enabled, or any such window with AllowDisabled, then prefers a child control at that point.
// Returns null over windows the framework does not know.
TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled) {
  TWinControl* window = nullptr;
  for (HWND h = WindowFromPoint(POINT{Pos.X, Pos.Y}); h && !window; h = GetParent(h)) {
    TWinControl* c = FindControl(h);
    if (c && (AllowDisabled || c->Enabled())) window = c;
  }
  if (!window) return nullptr;
  if (TControl* child = window->ControlAtPos(window->ScreenToClient(Pos), AllowDisabled)) return child;
  return window;
}

TDragObject* ActiveDragObject() { return TDragTracker::Instance().Object(); }
TControl* DragSourceControl() { return TDragTracker::Instance().Source(); }
bool DragStarted() { return TDragTracker::Instance().Started(); }
TCursor DragCursorShown() { return TDragTracker::Instance().CursorShown(); }
// Ends any drag, pending or started, without a drop.
void CancelDrag() { TDragTracker::Instance().Finish(false); }

namespace dragdetail {

void Begin(TControl* Source, bool Immediate, int Threshold) {
  TDragTracker::Instance().Begin(Source, Immediate, Threshold);
}

void End(TControl* Source, bool Drop) {
  TDragTracker& t = TDragTracker::Instance();
  // Only the control being dragged can end the drag; calls from other controls are ignored.
  if (t.Source() == Source) t.Finish(Drop);
}

// While a drag is under way, every mouse message returns true, including the ones that are
// ignored.
bool TakeMouse(UINT Msg, const TPoint& Screen) {
  TDragTracker& t = TDragTracker::Instance();
  if (!t.UnderWay()) return false;
  switch (Msg) {
    case WM_MOUSEMOVE: t.MoveTo(Screen); break;
    case WM_LBUTTONUP:
      // The last move first updates the target and acceptance at the release point, starting a
      // pending drag if it is past the threshold, and then the drop is tried.
      t.MoveTo(Screen);
      t.Finish(true);
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    // Pressing another button cancels the drag.
    case WM_MBUTTONDBLCLK: t.Finish(false); break;
    default: break;
  }
  return true;
}

bool TakeKey(WORD Vk) {
  TDragTracker& t = TDragTracker::Instance();
  // Only Escape during a drag is taken, and it cancels the drag.
  if (!t.UnderWay() || Vk != VK_ESCAPE) return false;
  t.Finish(false);
  return true;
}

void CaptureChanged(HWND Window, HWND NewCapture) { TDragTracker::Instance().CaptureChanged(Window, NewCapture); }

void ControlDestroyed(TControl* Control) { TDragTracker::Instance().ControlDestroyed(Control); }

}  // namespace dragdetail

// ---------------------------------------------------------------------------
// TControl's side

void TControl::BeginDrag(bool Immediate, int Threshold) {
  // No drag begins at design time.
  if (ComponentState().Contains(csDesigning)) return;
  dragdetail::Begin(this, Immediate, Threshold);
}

void TControl::EndDrag(bool Drop) { dragdetail::End(this, Drop); }

// True from Begin on, even before the threshold is passed.
bool TControl::Dragging() const { return DragSourceControl() == this; }

void TControl::DoStartDrag(TDragObject*& DragObject) {
  if (OnStartDrag) OnStartDrag(this, DragObject);
}

void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  Accept = false;
  // A control without OnDragOver refuses every drag; with a handler, Accept starts true and the
  // handler may clear it.
  if (!OnDragOver) return;
  Accept = true;
  OnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::DragDrop(TObject* Source, int X, int Y) {
  if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}

void TControl::DoEndDrag(TObject* Target, int X, int Y) {
  if (OnEndDrag) OnEndDrag(this, Target, X, Y);
}

void TControl::CMDrag(TMessage& Message) {
  const auto* rec = reinterpret_cast<const TDragRec*>(Message.LParam);
  if (!rec) return;
  // Handlers get points in this control's client coordinates, converted from the record's screen
  // point.
  const TPoint p = ScreenToClient(rec->Pos);
  switch (TDragMessage(Message.WParam)) {
    case dmDragEnter:
    case dmDragLeave:
    case dmDragMove: {
      const TDragState state = Message.WParam == dmDragEnter   ? dsDragEnter
                               : Message.WParam == dmDragLeave ? dsDragLeave
                                                               : dsDragMove;
      bool accept = false;
      DragOver(rec->Source, p.X, p.Y, state, accept);
      Message.Result = accept ? 1 : 0;
      break;
    }
    case dmDragDrop: DragDrop(rec->Source, p.X, p.Y); break;
    // dmFindTarget answers with the control itself in Result.
    case dmFindTarget: Message.Result = reinterpret_cast<LRESULT>(this); break;
    default: break;
  }
}
