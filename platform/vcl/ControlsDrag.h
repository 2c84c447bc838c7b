#pragma once
// The framework's drag inside the program: a control is dragged with the
// mouse and dropped on another control of the same program (or on itself).
// Nothing leaves the process; dragging to other programs is the OLE drag of
// the foundation.
//
// Rules map
// - Start: TControl::BeginDrag(Immediate, Threshold). The source's
//   DoStartDrag (OnStartDrag) runs at once and may hand over a drag object;
//   without one the drag makes a TDragControlObjectEx for the source and
//   frees it at the end. Immediate: the drag is on at once; otherwise it
//   waits until the mouse has moved Threshold pixels from where it began,
//   in X or in Y (a negative threshold: Mouse->DragThreshold()). A
//   BeginDrag while a drag is under way is ignored. DragMode dmAutomatic
//   starts a drag on every left press of the control instead of the press
//   (Mouse->DragImmediate(), Mouse->DragThreshold()).
// - While a drag is under way (waiting or on), Dragging() is true for the
//   source, the source holds the mouse capture and the mouse belongs to the
//   drag: no mouse message reaches a window procedure (as though a capture
//   window of the drag's own took them).
// - Moving (once on): the control under the point (FindDragTarget,
//   disabled controls skipped) gets CM_DRAG (WParam a TDragMessage, LParam
//   a TDragRec): dmDragEnter when the mouse comes onto it, after
//   dmDragLeave to the control it left; dmDragMove while it stays. The
//   answer (non-zero: accepted) comes from DragOver, which refuses unless
//   OnDragOver is assigned (Accept then starts true). The cursor is the
//   drag object's GetDragCursor: the source's DragCursor (crDrag) when
//   accepted, crNoDrop when refused.
// - Left button released (or EndDrag(true)): over a target whose last
//   answer was an acceptance, CM_DRAG dmDragDrop (DragDrop, OnDragDrop);
//   over any other target dmDragLeave. Then the source's DoEndDrag
//   (OnEndDrag) with the target that took the drop, or nullptr.
// - Cancelled by Escape, a right or middle press, EndDrag(false),
//   CancelDrag(), WM_CANCELMODE to the source or the capture going to
//   another window: dmDragLeave to the target, OnEndDrag with nullptr.
//   A drag that never passed its threshold ends at the release as a
//   cancelled one: no target hears of it, OnEndDrag has nullptr.
// - The drag is over before the target's drop and the source's end are
//   told: Dragging() is false in OnDragDrop and OnEndDrag, and a new drag
//   may start there.
// - Source in OnDragOver and OnDragDrop: the drag object OnStartDrag handed
//   over, else the source control itself. X, Y in the events are client
//   coordinates of the control that receives them; TDragRec::Pos is the
//   screen point.
// - A source destroyed while dragging cancels the drag (the target gets
//   dmDragLeave); a target destroyed is forgotten.
//
// Not covered: docking (DragKind dkDock) and drag images (image lists shown
// under the pointer); the cursor is the only feedback.

#include <cstdint>
#include <functional>

#include "platform/rtl/Classes.h"
#include "platform/rtl/TypInfo.h"
#include "platform/rtl/Types.h"
#include "platform/win32/WinUser.h"

class TControl;
// Cursor ids, as Controls.h declares them.
using TCursor = int16_t;

enum TDragMode { dmManual, dmAutomatic };
TF_ENUM_NAMES(TDragMode, dmManual, dmAutomatic)

// The state a target is told in DragOver.
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };

// CM_DRAG's WParam.
enum TDragMessage { dmDragEnter, dmDragLeave, dmDragMove, dmDragDrop, dmDragCancel, dmFindTarget };

class TDragObject;

// CM_DRAG's LParam.
struct TDragRec {
  TPoint Pos;                         // screen coordinates
  TObject* Source = nullptr;          // what the events get as Source
  TDragObject* DragObject = nullptr;  // the drag's object
  TControl* Target = nullptr;         // the control the message goes to
};

// What is dragged. The framework makes a TDragControlObjectEx when the
// source hands over nothing; a program may hand over its own.
class TDragObject : public TObject {
 public:
  ~TDragObject() override = default;
  // The control under the mouse (nullptr outside every control).
  TControl* DragTarget() const { return FDragTarget; }
  // The mouse in screen coordinates, and in the target's client coordinates.
  TPoint DragPos() const { return FDragPos; }
  TPoint DragTargetPos() const { return FDragTargetPos; }
  // True once the drag is ending; Dropped when it ended with a drop.
  bool Cancelling() const { return FCancelling; }
  bool Dropped() const { return FDropped; }
  // The cursor shown: crDrag accepted, crNoDrop refused.
  virtual TCursor GetDragCursor(bool Accepted, int X, int Y);
  // Told at the end, before the source's OnEndDrag: the target that took
  // the drop (nullptr when none did) and the point in its coordinates.
  virtual void Finished(TObject* Target, int X, int Y, bool Accepted) {}
  // True for an object the drag frees when it ends.
  virtual bool FreedByDrag() const { return false; }

 private:
  friend class TDragTracker;
  TControl* FDragTarget = nullptr;
  TPoint FDragPos;
  TPoint FDragTargetPos;
  bool FCancelling = false;
  bool FDropped = false;
};

// A drag object freed by the drag when it ends.
class TDragObjectEx : public TDragObject {
 public:
  bool FreedByDrag() const override { return true; }
};

// A drag object that stands for a control.
class TBaseDragControlObject : public TDragObject {
 public:
  explicit TBaseDragControlObject(TControl* AControl) : FControl(AControl) {}
  TControl* Control() const { return FControl; }

 private:
  TControl* FControl;
};

// The control's own DragCursor when accepted.
class TDragControlObject : public TBaseDragControlObject {
 public:
  using TBaseDragControlObject::TBaseDragControlObject;
  TCursor GetDragCursor(bool Accepted, int X, int Y) override;
};

// The object the framework makes for a source that hands over none.
class TDragControlObjectEx : public TDragControlObject {
 public:
  using TDragControlObject::TDragControlObject;
  bool FreedByDrag() const override { return true; }
};

// Events (Source: see the rules map).
using TStartDragEvent = std::function<void(TObject* Sender, TDragObject*& DragObject)>;
using TDragOverEvent =
    std::function<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;

// The control a drop at the screen point would go to: the innermost control
// of the program there, nullptr outside them. Disabled controls count only
// with AllowDisabled.
TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled);

// The drag under way (nullptr when none), its source, and whether it has
// passed its threshold.
TDragObject* ActiveDragObject();
TControl* DragSourceControl();
bool DragStarted();
// The cursor the drag shows (crDefault while none is shown).
TCursor DragCursorShown();
// Ends the drag under way without a drop.
void CancelDrag();

// --- for the controls layer (Controls.cpp) --------------------------------
namespace dragdetail {
void Begin(TControl* Source, bool Immediate, int Threshold);
void End(TControl* Source, bool Drop);
// A mouse message the window system produced, at the screen point: true
// when the drag took it.
bool TakeMouse(UINT Msg, const TPoint& Screen);
// A key press: true when the drag took it (Escape cancels).
bool TakeKey(WORD Vk);
// The window lost the capture to NewCapture.
void CaptureChanged(HWND Window, HWND NewCapture);
void ControlDestroyed(TControl* Control);
}  // namespace dragdetail
