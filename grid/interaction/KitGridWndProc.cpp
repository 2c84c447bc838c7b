// The grid's window procedure: what it does before the framework's message
// handling (window destruction, cancel mode, the proportional thumbs, theme
// changes, child scroll messages, wheel-click panning, the wheel), its 500 ms
// grid timer (incremental search lapse, hovering, blinking cells), the
// wheel notifications of the framework grid, and the small services the
// editors and the navigation call (Select, SimulateCellClick).
//
// Where it keeps to this platform rather than the letter of its rules:
// - Window destruction: the drop target is let go unless the grid itself is
//   being destroyed (the rules ask about the owning form). The registration
//   is an object owned by the grid's window, so it goes with the window
//   whichever way the window ends; revoking it on every other destruction
//   (a window made anew) keeps no stale registration either way, and
//   nothing a user sees depends on which of the two is asked.

#include <QCursor>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "foundation/KitThemeNotifier.h"
#include "grid/dataops/KitGridRowOpsSupport.h"
#include "grid/interaction/KitGridCursors.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridBiDi.h"
#include "grid/model/KitGridHover.h"
#include "grid/model/KitGridUtils.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Scheduler.h"

using kitgridops::TUpdateGuard;
using kitgridops::TValueRestore;

namespace {

// An update block that keeps the left column where it was when Keep is set
// (goRowSelect with Navigation.KeepHorizScroll).
class TKeepLeftCol {
 public:
  TKeepLeftCol(TKitStringGrid* Grid, bool Keep) : FGrid(Grid), FAlive(Grid), FKeep(Keep), FLeft(Grid->LeftCol()) {
    FGrid->BeginUpdate();
  }
  ~TKeepLeftCol() {
    // (A handler of the move may have freed the grid.)
    if (!FAlive) return;
    if (FKeep && FGrid->LeftCol() != FLeft && FLeft < FGrid->ColCount()) FGrid->SetLeftCol(FLeft);
    if (FAlive) FGrid->EndUpdate();
  }
  TKeepLeftCol(const TKeepLeftCol&) = delete;
  TKeepLeftCol& operator=(const TKeepLeftCol&) = delete;

 private:
  TKitStringGrid* FGrid;
  const TComponentGuard FAlive;
  bool FKeep;
  int FLeft;
};

bool CursorInClient(TKitStringGrid* Grid, TPoint& Local) {
  POINT p;
  GetCursorPos(&p);
  Local = Grid->ScreenToClient(TPoint(p.x, p.y));
  return Grid->ClientRect().Contains(Local);
}

}  // namespace

// ---------------------------------------------------------------------------
// The message map entries of this part

std::vector<TMessageMapEntry> TKitStringGrid::MouseMessageTable() {
  return {
      TF_MESSAGE(WM_LBUTTONDOWN, WMLButtonDown),
      TF_MESSAGE(WM_LBUTTONUP, WMLButtonUp),
      TF_MESSAGE(WM_LBUTTONDBLCLK, WMLButtonDblClk),
      TF_MESSAGE(WM_RBUTTONDOWN, WMRButtonDown),
      TF_MESSAGE(WM_RBUTTONUP, WMRButtonUp),
      TF_MESSAGE(WM_SETCURSOR, WMSetCursor),
      TF_MESSAGE(WM_TIMER, WMTimer),
      TF_MESSAGE(WM_HSCROLL, WMHScroll),
      TF_MESSAGE(WM_VSCROLL, WMVScroll),
      TF_MESSAGE(WM_KILLFOCUS, WMKillFocus),
      TF_MESSAGE(WM_SETFOCUS, WMSetFocus),
      TF_MESSAGE(CM_MOUSEENTER, CMMouseEnter),
      TF_MESSAGE(CM_MOUSELEAVE, CMMouseLeave),
      TF_MESSAGE(CM_HINTSHOW, CMHintShow),
  };
}

// ---------------------------------------------------------------------------
// Window procedure

void TKitStringGrid::WndProc(TMessage& Message) {
  const UINT msg = Message.Msg;
  // 1. The window goes away: the drop target is let go and the grid timer
  // stops with it.
  if (msg == WM_DESTROY) {
    if (FOleDropTargetAssigned && !ComponentState().Contains(csDestroying)) SetOleDropTargetActive(false);
    if (HandleAllocated() && FGridTimerID != 0) KillTimer(Handle(), FGridTimerID);
    FGridTimerID = 0;
    if (FWheelPan) StopPanning();
    HideFocusWindow();
  }
  // 2. While the grid is being destroyed only the framework runs.
  if (ComponentState().Contains(csDestroying)) {
    TBaseGrid::WndProc(Message);
    return;
  }
  // 3. The selection before the message.
  const TGridRect before = RawSelection();
  // 5. Cancel mode ends a row or column move.
  if (msg == WM_CANCELMODE && FEnhRowColMove && (GridState() == gsColMoving || GridState() == gsRowMoving)) {
    if (Screen) Screen->SetCursor(crDefault);
    HideMoveVisuals();
    if (HandleAllocated()) KillTimer(Handle(), MoveTimerID);
    SetGridState(gsNormal);
  }
  // A column or row sizing cut off takes its sizing hint along (the
  // release that would hide it does not come).
  if (msg == WM_CANCELMODE && FScrollHintShow && Sizing()) HideScrollHint();
  // 6. The proportional thumbs follow paints, sizes and releases.
  const bool runTime = !FDesignTime && !ComponentState().Contains(csDesigning);
  if (runTime && FScrollProportional && FScrollType != ssMetro) {
    if ((msg == WM_PAINT && FPaintCount == 0) || msg == WM_SIZE || msg == WM_LBUTTONUP || msg == CM_UIACTIVATE) {
      UpdateVertScrollProportional();
      UpdateHorzScrollProportional();
    }
  }
  // 7. A theme change with AutoThemeAdapt.
  if ((msg == WM_THEMECHANGED || msg == WM_OFFICETHEMECHANGED) && FAutoThemeAdapt) AdaptToOfficeTheme();
  // 9. - 10. A command from a child goes back to it; then the editor's text
  // into the cell as it is typed, and the combo editor's notifications.
  if (msg == WM_COMMAND && Message.LParam != 0 &&
      (!HandleAllocated() || reinterpret_cast<HWND>(Message.LParam) != Handle())) {
    ChildCommand(Message);
    return;
  }
  // 11. Wheel-click panning.
  if (FWheelMessage != 0) {
    if (FWheelPan) {
      if (msg == WM_TIMER && Message.WParam == PanTimerID) {
        PanTick();
        Message.Result = 0;
        return;
      }
      // Any press ends panning, the second press of a double click too.
      if (msg == WM_MBUTTONDOWN || msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDBLCLK ||
          msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_KEYDOWN) {
        StopPanning();
        // The middle press that ends panning starts nothing else.
        if (msg == WM_MBUTTONDOWN || msg == WM_MBUTTONDBLCLK) {
          Message.Result = 0;
          return;
        }
      }
    } else if (msg == WM_MBUTTONDOWN && FIntelliPan != ipNone && RowCount() > FixedRows()) {
      TWMMouse m(Message);
      StartPanning(m.XPos(), m.YPos());
      Message.Result = 0;
      return;
    }
  }
  // A handler of the message (the wheel's and the zoom's among them) may
  // free the grid.
  const TComponentGuard alive(this);
  // 12. The wheel, when not panning.
  bool handled = false;
  if (FWheelMessage != 0 && msg == FWheelMessage && !FWheelPan && runTime) {
    handled = WheelMessage(Message);
    if (!alive) return;
    const TGridRect after = RawSelection();
    if (!(after == before)) SelectionChanged(after.Left, after.Top, after.Right, after.Bottom);
    if (!alive) return;
  }
  if (handled) return;
  // 13. The framework, then a synchronised grid follows the current row.
  const int oldRow = Row();
  TBaseGrid::WndProc(Message);
  if (!alive || ComponentState().Contains(csDestroying)) return;
  if (Row() != oldRow && FSyncGrid && FSyncGrid->SelectionRow()) {
    if (auto* other = dynamic_cast<TKitStringGrid*>(FSyncGrid->Grid())) {
      if (other != this && Row() < other->RowCount() && other->Row() != Row()) other->SetRowEx(Row());
    } else if (auto* plain = dynamic_cast<TCustomGrid*>(FSyncGrid->Grid())) {
      if (Row() < plain->RowCount() && Row() >= plain->FixedRows() && plain->Row() != Row()) plain->SetRow(Row());
    }
  }
}

// ---------------------------------------------------------------------------
// The wheel

bool TKitStringGrid::WheelMessage(TMessage& Message) {
  TWMMouseWheel w(Message);
  const int delta = w.WheelDelta();
  if (delta == 0) return false;
  // The handlers the turn runs (the parent's, the wheel's, the zoom's, the
  // scroll's and the moved row's) may free the grid: the turn ends there.
  const TComponentGuard alive(this);
  // The cell scroll bar goes with any turn of the wheel.
  PlaceCellScrollBar(-1, -1, false);
  // With WheelActive waMouseOver a turn outside the client area is
  // swallowed.
  TPoint local = ScreenToClient(TPoint(w.XPos(), w.YPos()));
  if (FMouseActions->WheelActive() == waMouseOver && !ClientRect().Contains(local)) {
    Message.Result = 1;
    return true;
  }
  // Without the focus the parent has the first say.
  if (Parent() != nullptr && !Focused()) {
    const LRESULT r = Parent()->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
    if (!alive) return true;
    if (r != 0) {
      Message.Result = r;
      return true;
    }
  }
  const TShiftState shift = MouseKeysToShiftState(w.Keys());
  if (shift.Contains(ssCtrl) && FIntelliZoom) {
    Zoom(delta < 0 ? -FWheelScrollLines : FWheelScrollLines);
    if (alive) IntelliZoom();
    Message.Result = 1;
    return true;
  }
  if (!FEnableWheel || (FFixedRowAlways && RowCount() - FixedRows() <= 1)) return false;
  bool wheelHandled = false;
  if (delta < 0 && OnMouseWheelDown) OnMouseWheelDown(this, KeyboardStateToShiftState(), local, wheelHandled);
  else if (delta > 0 && OnMouseWheelUp) OnMouseWheelUp(this, KeyboardStateToShiftState(), local, wheelHandled);
  if (!alive) return true;
  if (wheelHandled) {
    Message.Result = 1;
    return true;
  }
  const bool moveRowOnScroll = FNavigation->MoveRowOnScroll();
  FNavigation->SetMoveRowOnScroll(false);
  struct TRestore {
    const TComponentGuard& Alive;
    TNavigation* Nav;
    bool Value;
    ~TRestore() {
      if (Alive) Nav->SetMoveRowOnScroll(Value);
    }
  } restore{alive, FNavigation.get(), moveRowOnScroll};
  int step = FMouseActions->WheelIncrement();
  if (step < 1) step = std::max(FWheelScrollLines, 1);
  // An open custom or spin editor gives the focus back to the grid.
  // (The text editor object outlives its edits: whether a control editor
  // is open is asked of the grid, not read from a missing text editor.)
  const bool spinOpen = FSpecialEditor && (FEditControl == edSpinEdit || FEditControl == edFloatSpinEdit ||
                                           FEditControl == edTimeSpinEdit || FEditControl == edDateSpinEdit);
  if ((FCustomEditorOpen || spinOpen) && CanFocus()) SetFocus();
  if (!alive) return true;
  const int dir = delta < 0 ? 1 : -1;  // towards the user: down
  int movedRows = 0;
  if (FMouseActions->WheelAction() == waScroll) {
    const int oldTop = TopRow();
    if (dir > 0) {
      const int maxTop = std::max(FixedRows(), RowCount() - VisibleRowCount());
      const int top = std::min(TopRow() + step, maxTop);
      if (TopRow() < RowCount() - VisibleRowCount() && top != TopRow()) SetTopRow(top);
    } else {
      const int top = std::max(TopRow() - step, FixedRows());
      if (top != TopRow()) SetTopRow(top);
    }
    if (!alive) return true;
    movedRows = TopRow() - oldTop;
  } else {
    const int first = FixedRows();
    const int last = RowCount() - FFixedFooters - 1;
    if (last < first) return false;
    int target = Row() + dir * step;
    // Suppressed rows are stepped over in the same direction.
    while (target >= first && target <= last && IsSuppressedRow(target)) target += dir;
    target = std::clamp(target, first, last);
    if (Col() >= ColCount()) SetCol(ColCount() - 1);
    if (!alive) return true;
    if (Col() < FixedCols() && FixedCols() < ColCount()) SetCol(FixedCols());
    if (!alive) return true;
    const int oldRow = Row();
    {
      TKeepLeftCol keep(this, Options().Contains(goRowSelect) && FNavigation->KeepHorizScroll());
      if (FMouseActions->DisjunctRowSelect() && target != oldRow) ClearRowSelectList();
      if (target != Row()) SetRow(target);
      // Hidden and refused rows: step on in the same direction while each
      // step makes progress; a step that changes nothing ends the walk (a
      // refused SelectCell must not hold the program).
      while (alive && Row() != target) {
        const int was = Row();
        const int next = was + (target > was ? 1 : -1);
        if (next < first || next > last) break;
        SetRow(next);
        if (!alive || Row() == was) break;
      }
      // Still short of the target (the current row may not have moved at
      // all): halfway, and the view moves one row the wheel's way.
      if (alive && Row() != target) {
        const int half = int(std::lround((Row() + target) / 2.0));
        if (half != Row() && half >= first && half <= last) SetRow(half);
        if (alive) {
          const int top = std::clamp(TopRow() + dir, FixedRows(), std::max(FixedRows(), RowCount() - 1));
          if (top != TopRow()) SetTopRow(top);
        }
      }
    }
    if (!alive) return true;
    movedRows = Row() - oldRow;
  }
  bool hookHandled = false;
  SpareHook5(movedRows, hookHandled);
  if (hookHandled) Message.Result = 1;
  if (FUseScrollStyles) {
    const int chosen = Row();
    TBaseGrid::WndProc(Message);
    if (!alive) return true;
    if (FMouseActions->WheelIncrement() > 0 && Row() != chosen) {
      if (FMouseActions->DisjunctRowSelect()) ClearRowSelectList();
      SetRow(chosen);
    }
  }
  return hookHandled || FUseScrollStyles;
}

bool TKitStringGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  // An open filter list takes the wheel itself.
  if (FilterListOpen()) return false;
  bool handled = false;
  if (FMouseActions->WheelAction() == waScroll || !FEnableWheel) {
    if (OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, handled);
    return handled;
  }
  // The move runs the program's handlers, which may free the grid.
  const TComponentGuard alive(this);
  const bool direct = FMouseActions->DirectEdit();
  FMouseActions->SetDirectEdit(false);
  struct TRestore {
    const TComponentGuard& Alive;
    TMouseActions* MA;
    bool Value;
    ~TRestore() {
      if (Alive) MA->SetDirectEdit(Value);
    }
  } restore{alive, FMouseActions.get(), direct};
  if (Options().Contains(goRowSelect) && FNavigation->KeepHorizScroll()) {
    TKeepLeftCol keep(this, true);
    return TBaseGrid::DoMouseWheelDown(Shift, MousePos);
  }
  const bool spin = CloseSpinEditorForWheel();
  const bool result = TBaseGrid::DoMouseWheelDown(Shift, MousePos);
  if (alive && spin && CanFocus()) SetFocus();
  return result;
}

bool TKitStringGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (FilterListOpen()) return false;
  bool handled = false;
  if (FMouseActions->WheelAction() == waScroll || !FEnableWheel) {
    if (OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, handled);
    return handled;
  }
  // The move runs the program's handlers, which may free the grid.
  const TComponentGuard alive(this);
  const bool direct = FMouseActions->DirectEdit();
  FMouseActions->SetDirectEdit(false);
  struct TRestore {
    const TComponentGuard& Alive;
    TMouseActions* MA;
    bool Value;
    ~TRestore() {
      if (Alive) MA->SetDirectEdit(Value);
    }
  } restore{alive, FMouseActions.get(), direct};
  // Only while the current cell lies inside the grid.
  if (Col() >= ColCount() || Row() >= RowCount()) return true;
  if (Options().Contains(goRowSelect) && FNavigation->KeepHorizScroll()) {
    TKeepLeftCol keep(this, true);
    return TBaseGrid::DoMouseWheelUp(Shift, MousePos);
  }
  const bool spin = CloseSpinEditorForWheel();
  const bool result = TBaseGrid::DoMouseWheelUp(Shift, MousePos);
  if (alive && spin && CanFocus()) SetFocus();
  return result;
}

bool TKitStringGrid::CloseSpinEditorForWheel() {
  if (!FSpecialEditor || !FEditMode) return false;
  switch (FEditControl) {
    case edSpinEdit:
    case edFloatSpinEdit:
    case edTimeSpinEdit:
    case edDateSpinEdit: break;
    default: return false;
  }
  // The wheel moves the current cell: the spin editor closes on its cell
  // (its value stored) rather than spinning or staying behind.
  HideInplaceEdit();
  return true;
}

// ---------------------------------------------------------------------------
// Wheel-click panning

void TKitStringGrid::StartPanning(int X, int Y) {
  if (!HandleAllocated()) return;
  prevcurs = Cursor();
  FPanCursor = crPanNeutral;
  FWheelPan = true;
  wheeltimer = SetTimer(Handle(), PanTimerID, PanTimerInterval, nullptr);
  wheelpanpos = TPoint(X, Y);
  SetMouseCapture(true);
  if (Application) Application->SetShowHint(false);
  TControl::SetCursor(kitgridcursors::Shown(FPanCursor));
  ApplyCursor(kitgridcursors::Shown(FPanCursor));
  DrawPanOrigin();
}

void TKitStringGrid::StopPanning() {
  if (!FWheelPan) return;
  FWheelPan = false;
  if (MouseCapture()) SetMouseCapture(false);
  if (HandleAllocated()) KillTimer(Handle(), PanTimerID);
  wheeltimer = 0;
  TControl::SetCursor(prevcurs);
  if (HandleAllocated()) ApplyCursor(prevcurs == crDefault ? crArrow : prevcurs);
  if (Application) Application->SetShowHint(true);
  ErasePanOrigin();
}

void TKitStringGrid::PanTick() {
  POINT p;
  GetCursorPos(&p);
  const TPoint pt = ScreenToClient(TPoint(p.x, p.y));
  int dy = 0, dx = 0;
  if (FIntelliPan != ipHorizontal) {
    if (pt.Y < wheelpanpos.Y - 5) dy = -1;
    if (pt.Y > wheelpanpos.Y + 5) dy = 1;
  }
  if (FIntelliPan != ipVertical) {
    if (pt.X < wheelpanpos.X - 5) dx = -1;
    if (pt.X > wheelpanpos.X + 5) dx = 1;
  }
  static const TCursor table[3][3] = {
      // dx -1, 0, +1
      {crPanUpLeft, crPanUp, crPanUpRight},        // dy -1
      {crPanLeft, crPanNeutral, crPanRight},       // dy 0
      {crPanDownLeft, crPanDown, crPanDownRight},  // dy +1
  };
  const TCursor cursor = table[dy + 1][dx + 1];
  if (cursor != FPanCursor) {
    FPanCursor = cursor;
    TControl::SetCursor(kitgridcursors::Shown(cursor));
    ApplyCursor(kitgridcursors::Shown(cursor));
  }
  const TGridRect before = RawSelection();
  // The current cell inside the scrollable area.
  const int firstRow = FixedRows();
  const int lastRow = RowCount() - FFixedFooters - 1;
  const int firstCol = FixedCols();
  const int lastCol = ColCount() - FFixedRightCols - 1;
  if (lastRow < firstRow || lastCol < firstCol) return;
  const int row = std::clamp(Row(), firstRow, lastRow);
  const int col = std::clamp(Col(), firstCol, lastCol);
  if (row != Row() || col != Col()) FocusCell(col, row);
  if (FMouseActions->WheelAction() == waScroll) {
    const int maxLeft = std::max(FixedCols(), ColCount() - VisibleColCount());
    const int maxTop = std::max(FixedRows(), RowCount() - VisibleRowCount());
    // Right to left the columns run the other way across the screen: the
    // mouse left of the origin brings the later columns in.
    const int cdx = UseRightToLeftAlignment() ? -dx : dx;
    const int left = std::clamp(LeftCol() + cdx, FixedCols(), maxLeft);
    const int top = std::clamp(TopRow() + dy, FixedRows(), maxTop);
    if (left != LeftCol() || top != TopRow()) {
      ErasePanOrigin();
      if (left != LeftCol()) SetLeftCol(left);
      if (top != TopRow()) SetTopRow(top);
    }
  } else {
    const int newCol = std::clamp(Col() + (UseRightToLeftAlignment() ? -dx : dx), firstCol, lastCol);
    const int newRow = std::clamp(Row() + dy, firstRow, lastRow);
    if (newCol != Col() || newRow != Row()) {
      const int oldLeft = LeftCol(), oldTop = TopRow();
      FocusCell(newCol, newRow);
      if (LeftCol() != oldLeft || TopRow() != oldTop) ErasePanOrigin();
    }
  }
  DrawPanOrigin();
  const TGridRect after = RawSelection();
  if (!(after == before)) SelectionChanged(after.Left, after.Top, after.Right, after.Bottom);
}

void TKitStringGrid::DrawPanOrigin() {
  // The picture is painted with the cells (Paint draws it while panning).
  if (!HandleAllocated()) return;
  RECT r{wheelpanpos.X, wheelpanpos.Y, wheelpanpos.X + 32, wheelpanpos.Y + 32};
  ::InvalidateRect(Handle(), &r, FALSE);
}

void TKitStringGrid::ErasePanOrigin() {
  if (!HandleAllocated()) return;
  RECT r{wheelpanpos.X, wheelpanpos.Y, wheelpanpos.X + 32, wheelpanpos.Y + 32};
  ::InvalidateRect(Handle(), &r, FALSE);
}

void TKitStringGrid::PaintPanOrigin(TCanvas* ACanvas) {
  if (!FWheelPan || ACanvas == nullptr) return;
  const QString name = FIntelliPan == ipVertical     ? QStringLiteral("INTLI3")
                       : FIntelliPan == ipHorizontal ? QStringLiteral("INTLI2")
                                                     : QStringLiteral("INTLI1");
  TBitmap bmp;
  if (!LoadGridBitmap(name, &bmp)) return;
  bmp.SetTransparent(true);
  bmp.SetTransparentColor(bmp.Canvas()->Pixels(0, 0));
  ACanvas->Draw(wheelpanpos.X, wheelpanpos.Y, &bmp);
}

// ---------------------------------------------------------------------------
// The grid's own cursors

TCursor kitgridcursors::Shown(int Id) {
  static QSet<int> registered;
  if (!registered.contains(Id) && Screen != nullptr) {
    if (HCURSOR h = LoadCursor(GetModuleHandle(nullptr), MAKEINTRESOURCE(WORD(Id))))
      Screen->SetCursors(TCursor(Id), CursorFromHandle(h));
    registered.insert(Id);
  }
  return TCursor(Id);
}

// ---------------------------------------------------------------------------
// Timers

void TKitStringGrid::StopGridTimers() {
  TScheduler& s = TScheduler::Instance();
  for (uint64_t* id : {&FScrollTimer, &FDragTimer, &FToolBarLeaveTimer}) {
    if (*id != 0) s.Stop(*id);
    *id = 0;
  }
  FScrollSteps = 0;
  FDragScrollDirection = 0;
  if (HandleAllocated()) {
    for (const UINT_PTR id : {GridTimerID, PanTimerID, MoveTimerID}) KillTimer(Handle(), id);
    FGridTimerID = 0;
  }
  // Calls the grid deferred to the event loop are not made any more.
  FDeferredCalls.reset();
}

void TKitStringGrid::StartGridTimer() {
  if (!HandleAllocated()) return;
  FGridTimerID = SetTimer(Handle(), GridTimerID, GridTimerInterval, nullptr);
}

void TKitStringGrid::WMTimer(TMessage& Message) {
  const UINT_PTR id = TWMTimer(Message).TimerID();
  if (FGridTimerID != 0 && id == FGridTimerID) {
    GridTimerTick();
    Message.Result = 0;
    return;
  }
  if (id == MoveTimerID && (GridState() == gsColMoving || GridState() == gsRowMoving)) {
    Message.Result = 0;
    return;
  }
  RangeSelectTimerTick(Message);
}

void TKitStringGrid::RangeSelectTimerTick(TMessage& Message) {
  // No automatic scrolling of a range into a cut-off row.
  if (FMouseActions->NoAutoRangeScroll() && GridState() == gsSelecting) {
    TPoint pt;
    CursorInClient(this, pt);
    int c = -1, r = -1;
    MouseToCell(pt.X, pt.Y, c, r);
    const int lastVisible = TopRow() + VisibleRowCount();
    if (r < 0 || r >= lastVisible) {
      if (lastVisible < RowCount()) {
        const TRect cr = CellRect(std::max(FixedCols(), LeftCol()), lastVisible);
        if (cr.Bottom > ClientHeight() || cr.IsEmpty()) {
          SetGridState(gsNormal);
          if (HandleAllocated()) KillTimer(Handle(), MoveTimerID);
          return;
        }
      }
    }
  }
  const bool keep = GridState() == gsSelecting && Options().Contains(goRowSelect) && FNavigation->KeepHorizScroll();
  const int oldTop = TopRow();
  const int oldRow = Row();
  if (keep) {
    TKeepLeftCol block(this, true);
    const int left = FOldKeepLeftCol;
    TCustomGrid::WMTimer(Message);
    if (LeftCol() != left && left >= FixedCols() && left < ColCount()) SetLeftCol(left);
  } else {
    TCustomGrid::WMTimer(Message);
  }
  if (FMouseActions->NoScrollOnPartialRow() && TopRow() != oldTop) {
    SetTopRow(oldTop);
    if (Row() != oldRow) FocusCell(Col(), oldRow);
  }
}

void TKitStringGrid::GridTimerTick() {
  // 1. The tick counter.
  ++FTimerTicks;
  // 2. The typed prefix of the incremental search lapses after four ticks.
  if (FNavigation->AutoGotoIncremental()) {
    if (++SearchTics >= 4) {
      SearchInc.clear();
      SearchTics = 0;
    }
  }
  const bool runTime = !FDesignTime && !ComponentState().Contains(csDesigning);
  // 3. Hovering: the cell under the mouse becomes current.
  if (FHovering && runTime && HandleAllocated()) {
    POINT p;
    GetCursorPos(&p);
    if (WindowFromPoint(p) == Handle()) {
      TPoint pt;
      if (CursorInClient(this, pt)) {
        int c = -1, r = -1;
        MouseToCell(pt.X, pt.Y, c, r);
        if (c >= FixedCols() && r >= FixedRows() && c < ColCount() && r < RowCount()) {
          if (!Focused() && CanFocus()) SetFocus();
          if (c != Col() || r != Row()) FocusCell(c, r);
        }
      }
    }
  }
  // 4. Blinking cells: every visible cell whose text holds "<BLI" repaints.
  if (FEnableBlink) {
    FGridBlink = !FGridBlink;
    auto repaintBlinking = [&](int c, int r) {
      if (c < 0 || r < 0 || c >= ColCount() || r >= RowCount()) return;
      if (GetGridCell(RealColIndex(c), r).contains(QLatin1String("<BLI"), Qt::CaseInsensitive)) RepaintCell(c, r);
    };
    const int lastCol = std::min(ColCount() - 1, LeftCol() + VisibleColCount() + NumHiddenColumns());
    const int lastRow = std::min(RowCount() - 1, TopRow() + VisibleRowCount());
    for (int r = TopRow(); r <= lastRow; ++r)
      for (int c = LeftCol(); c <= lastCol; ++c) repaintBlinking(c, r);
    for (int r = 0; r < FixedRows(); ++r)
      for (int c = LeftCol(); c <= lastCol; ++c) repaintBlinking(c, r);
    for (int c = 0; c < FixedCols(); ++c)
      for (int r = TopRow(); r <= lastRow; ++r) repaintBlinking(c, r);
  }
}

// ---------------------------------------------------------------------------
// Small services

void TKitStringGrid::Select() { SelectCell(Col(), Row()); }

void TKitStringGrid::SimulateCellClick(int ACol, int ARow, bool WithRelease) {
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return;
  // The cell's top left + (2, 2), as a client point (the cell is shown
  // mirrored right to left).
  const TRect r = CellRect(ACol, ARow);
  const int x = LogicalX(*this, r.Left + 2);
  const int y = r.Top + 2;
  TMouseEvent down = std::move(OnMouseDown);
  TMouseEvent up = std::move(OnMouseUp);
  OnMouseDown = nullptr;
  OnMouseUp = nullptr;
  struct TRestore {
    TKitStringGrid* G;
    TMouseEvent& Down;
    TMouseEvent& Up;
    ~TRestore() {
      G->OnMouseDown = std::move(Down);
      G->OnMouseUp = std::move(Up);
    }
  } restore{this, down, up};
  const TValueRestore<bool> force(this, FForceSel, true);
  TBaseGrid::MouseDown(mbLeft, TShiftState(), x, y);
  if (WithRelease) TBaseGrid::MouseUp(mbLeft, TShiftState(), x, y);
}
