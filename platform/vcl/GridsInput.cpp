// The framework grid's input: its messages, key navigation, mouse selection
// and sizing, the wheel and the scroll while selecting.

#include <QWidget>
#include <algorithm>

#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"

namespace {
// The id of the timer that a left press sets when it starts a drag selection. MouseUp and the
// cancel-mode handler kill it, and WMTimer acts on it only while the state is gsSelecting.
constexpr UINT_PTR kSelectTimer = 1;
// Each tick moves the anchor at most one cell per direction, so a drag held past an edge extends
// the selection by about 16 cells a second (1000 / 60).
constexpr UINT kSelectTimerMs = 60;
// The band around a line that starts sizing it.
constexpr int kSizingBand = 7;
}  // namespace

// ---------------------------------------------------------------------------
// Messages

TF_MESSAGE_MAP(TCustomGrid, TWinControl) {
  return {
      TF_MESSAGE(WM_SIZE, WMSize),
      TF_MESSAGE(WM_HSCROLL, WMHScroll),
      TF_MESSAGE(WM_VSCROLL, WMVScroll),
      TF_MESSAGE(WM_SETCURSOR, WMSetCursor),
      TF_MESSAGE(WM_GETDLGCODE, WMGetDlgCode),
      TF_MESSAGE(WM_CHAR, WMChar),
      TF_MESSAGE(WM_TIMER, WMTimer),
      TF_MESSAGE(WM_SETFOCUS, WMSetFocus),
      TF_MESSAGE(WM_KILLFOCUS, WMKillFocus),
      TF_MESSAGE(WM_CANCELMODE, WMCancelMode),
      TF_MESSAGE(CM_CANCELMODE, CMCancelMode),
      TF_MESSAGE(WM_ERASEBKGND, WMEraseBkgnd),
      TF_MESSAGE(WM_NCPAINT, WMNCPaint),
      TF_MESSAGE(CM_FONTCHANGED, CMFontChanged),
  };
}

void TCustomGrid::WMSize(TMessage& Message) {
  // The window's OnResize and the new range's scroll run the program's
  // handlers, which may free the grid (or its form).
  const TComponentGuard alive(this);
  TWinControl::WMSize(Message);
  if (!alive) return;
  // The scroll range is recomputed from the new client size only after the base handling, and only
  // while the grid still exists.
  UpdateScrollRange();
  // Checked again because UpdateScrollRange can run handlers as well. The editor is placed last,
  // after the range is final.
  if (alive) UpdateEdit();
}

void TCustomGrid::WMHScroll(TMessage& Message) {
  // A scroll bar control among the children has its own message.
  if (Message.LParam != 0) {
    TWinControl::WMHScroll(Message);
    return;
  }
  // The low word is the scroll code and the high word is the thumb position. The SHORT cast makes
  // that position signed, so 0xFFFF arrives as -1.
  ModifyScrollBar(true, Message.WParamLo(), SHORT(Message.WParamHi()));
  // Under Win32, zero reports the scroll message as processed.
  Message.Result = 0;
}

void TCustomGrid::WMVScroll(TMessage& Message) {
  if (Message.LParam != 0) {
    TWinControl::WMVScroll(Message);
    return;
  }
  ModifyScrollBar(false, Message.WParamLo(), SHORT(Message.WParamHi()));
  Message.Result = 0;
}

void TCustomGrid::WMSetCursor(TMessage& Message) {
  TWMSetCursor c(Message);
  // Acts only over the client area of the grid's own window (not a child such as the editor) and
  // only when no drag, sizing or move is running. In every other case the base handler picks the
  // cursor.
  if (c.HitTest() == HTCLIENT && HandleAllocated() && c.CursorWnd() == Handle() && FGridState == gsNormal) {
    POINT p;
    GetCursorPos(&p);
    // GetCursorPos gives screen coordinates, and CalcSizingState needs client ones.
    const TPoint local = ScreenToClient(TPoint(p.x, p.y));
    TGridState state = gsNormal;
    int index = -1, pos = 0, ofs = 0;
    // The sizing question may go to the program's handler, which may free
    // the grid (or its form).
    const TComponentGuard alive(this);
    CalcSizingState(local.X, local.Y, state, index, pos, ofs);
    if (!alive) {
      // Returning 1 tells Windows the cursor is set and stops further processing, even though the
      // grid is gone.
      Message.Result = 1;
      return;
    }
    if (state == gsColSizing || state == gsRowSizing) {
      ApplyCursor(state == gsColSizing ? crHSplit : crVSplit);
      Message.Result = 1;
      return;
    }
  }
  TWinControl::WMSetCursor(Message);
}

void TCustomGrid::WMGetDlgCode(TMessage& Message) {
  // Arrow keys are always wanted. Row select then stops here, so Tab and typed characters are
  // refused even when goTabs or goEditing is set.
  Message.Result = DLGC_WANTARROWS;
  if (FOptions.Contains(goRowSelect)) return;
  if (FOptions.Contains(goTabs)) Message.Result |= DLGC_WANTTAB;
  if (FOptions.Contains(goEditing)) Message.Result |= DLGC_WANTCHARS;
}

void TCustomGrid::WMChar(TMessage& Message) {
  const WORD ch = WORD(Message.WParam);
  // Backspace (8) and printable characters open the editor with that character. Other control
  // characters, such as Enter (13) or Esc (27), go to the base handler, and so do all characters
  // under row select.
  if (FOptions.Contains(goEditing) && !FOptions.Contains(goRowSelect) && (ch == 8 || ch >= 32)) {
    ShowEditorChar(QChar(char16_t(ch)));
    return;
  }
  TWinControl::WMChar(Message);
}

void TCustomGrid::WMTimer(TMessage& Message) {
  // Other timers, and a selection tick that arrives after the drag has ended, go to the inherited
  // handler.
  if (Message.WParam != kSelectTimer || FGridState != gsSelecting) {
    Inherited<TWinControl>(Message);
    return;
  }
  POINT p;
  GetCursorPos(&p);
  const TPoint pt = ScreenToClient(TPoint(p.x, p.y));
  const TAxisInfo h = CalcAxis(true);
  const TAxisInfo v = CalcAxis(false);
  TGridScrollDirection direction;
  // Left of the fixed boundary (over the fixed columns or outside the window) scrolls left. Past
  // the last fully visible boundary scrolls right. The vertical test is separate, so a cursor
  // above the fixed rows and right of the cells gives {sdRight, sdUp}.
  if (pt.X < h.FixedBoundary)
    direction.Include(sdLeft);
  else if (pt.X > h.FullVisBoundary)
    direction.Include(sdRight);
  if (pt.Y < v.FixedBoundary)
    direction.Include(sdUp);
  else if (pt.Y > v.FullVisBoundary)
    direction.Include(sdDown);
  // Inside the scrolled area nothing scrolls; MouseMove moves the anchor there.
  if (!direction.Empty()) TimedScroll(direction);
}

void TCustomGrid::WMSetFocus(TMessage& Message) {
  // The focus's handlers (OnEnter, the editor's) may free the grid (or its
  // form).
  const TComponentGuard alive(this);
  TWinControl::WMSetFocus(Message);
  if (!alive) return;
  const HWND from = TWMFocus(Message).FocusedWnd();
  // When the focus comes back from the grid's own in-place editor, nothing is redrawn. Otherwise
  // the selection is repainted, because DrawCells marks the focused cell only while the grid is
  // the active control, and the editor is updated.
  if (!FInplaceEdit || !FInplaceEdit->HandleAllocated() || from != FInplaceEdit->Handle()) {
    InvalidateRect(Selection());
    UpdateEdit();
  }
}

void TCustomGrid::WMKillFocus(TMessage& Message) {
  const TComponentGuard alive(this);
  Inherited<TWinControl>(Message);
  if (!alive) return;
  // Repaints the selection so the focused cell loses its focus marking.
  InvalidateRect(Selection());
}

// Both cancel-mode messages end a drag the same way.
void TCustomGrid::WMCancelMode(TMessage& Message) { CMCancelMode(Message); }

void TCustomGrid::CMCancelMode(TMessage& Message) {
  TControl::WMCancelMode(Message);
  // In the normal state the base handling is all that is needed.
  if (FGridState == gsNormal) return;
  if (HandleAllocated()) KillTimer(Handle(), kSelectTimer);
  // Sizing draws a dotted line in Paint. The full repaint happens after the state below is normal,
  // so the line is gone.
  if (FGridState == gsColSizing || FGridState == gsRowSizing) InvalidateGrid();
  FGridState = gsNormal;
  // -1 is the "no move" value that MouseUp checks before moving anything.
  FMoveIndex = FMovePos = -1;
}

// Paint fills the whole client area (the cells and the area beyond them), so erasing is reported
// as done without drawing.
void TCustomGrid::WMEraseBkgnd(TMessage& Message) { Message.Result = 1; }

void TCustomGrid::WMNCPaint(TMessage& Message) { Inherited<TWinControl>(Message); }

void TCustomGrid::CMFontChanged(TMessage& Message) {
  // The editor gets the new font first, then the grid repaints in it.
  if (FInplaceEdit) FInplaceEdit->SetFont(Font());
  Inherited<TWinControl>(Message);
  InvalidateGrid();
}

void TCustomGrid::DoExit() {
  const TComponentGuard alive(this);
  TCustomControl::DoExit();
  if (!alive) return;
  // The editor closes when focus leaves, unless goAlwaysShowEditor keeps it open.
  if (!FOptions.Contains(goAlwaysShowEditor)) HideEditor();
}

// ---------------------------------------------------------------------------
// Keys

bool TCustomGrid::CanGridAcceptKey(Word Key, TShiftState Shift) { return true; }

void TCustomGrid::KeyDown(Word& Key, TShiftState Shift) {
  const TComponentGuard alive(this);
  TCustomControl::KeyDown(Key, Shift);
  if (!alive) return;
  // A key that an OnKeyDown handler set to 0 is consumed.
  if (Key == 0) return;
  // Right to left the columns run from the right: Left goes on to the
  // later columns, as they are painted.
  if (UseRightToLeftAlignment() && (Key == VK_LEFT || Key == VK_RIGHT)) Key = Key == VK_LEFT ? VK_RIGHT : VK_LEFT;
  // The base version accepts every key. An override can refuse one, and a refused key is zeroed so
  // it counts as consumed.
  if (!CanGridAcceptKey(Key, Shift)) {
    Key = 0;
    return;
  }
  const bool rowSelect = FOptions.Contains(goRowSelect);
  TGridCoord current = FSel.Current();
  TGridCoord topLeft = FTopLeft;
  const int pageWidth = PageCount(true);
  const int pageHeight = PageCount(false);
  // Passed to FocusCell. It is false while Shift is held and is set true again for Tab.
  bool moveAnchor = !Shift.Contains(ssShift);
  if (Shift.Contains(ssCtrl)) {
    switch (Key) {
      // With Ctrl, Up and Down scroll the view one row and leave the current cell where it is.
      // Left and Right page both the cell and the view, except under row select.
      case VK_UP: --topLeft.Y; break;
      case VK_DOWN: ++topLeft.Y; break;
      case VK_LEFT:
        if (!rowSelect) {
          current.X -= pageWidth;
          topLeft.X -= pageWidth;
        }
        break;
      case VK_RIGHT:
        if (!rowSelect) {
          current.X += pageWidth;
          topLeft.X += pageWidth;
        }
        break;
      case VK_PRIOR: current.Y = FTopLeft.Y; break;
      // Ctrl+PgDn goes to the last row that is fully in view; Ctrl+PgUp goes to the top scrolled
      // row.
      case VK_NEXT: current.Y = CalcAxis(false).LastFullVisibleCell; break;
      case VK_HOME:
        current = TGridCoord{FFixedCols, FFixedRows};
        break;
      case VK_END:
        current = TGridCoord{ColCount() - 1, RowCount() - 1};
        break;
      default: break;
    }
  } else {
    switch (Key) {
      case VK_UP: --current.Y; break;
      case VK_DOWN: ++current.Y; break;
      case VK_LEFT:
        // Under row select the current column plays no part, so Left and Right scroll the view one
        // column.
        if (rowSelect)
          --topLeft.X;
        else
          --current.X;
        break;
      case VK_RIGHT:
        if (rowSelect)
          ++topLeft.X;
        else
          ++current.X;
        break;
      case VK_NEXT:
        // The cell and the view move together, so the current row keeps its place on screen unless
        // a clamp stops the view. With a page of 10, current row 25 and top row 20, they become 35
        // and 30.
        current.Y += pageHeight;
        topLeft.Y += pageHeight;
        break;
      case VK_PRIOR:
        current.Y -= pageHeight;
        topLeft.Y -= pageHeight;
        break;
      case VK_HOME:
        if (rowSelect)
          current.Y = FFixedRows;
        else
          current.X = FFixedCols;
        break;
      case VK_END:
        if (rowSelect)
          current.Y = RowCount() - 1;
        else
          current.X = ColCount() - 1;
        break;
      case VK_TAB:
        if (FOptions.Contains(goTabs) && !rowSelect && !Shift.Contains(ssAlt)) {
          // Cell by cell along the rows, wrapping at both ends, to the next
          // column that is a tab stop (all of them off: one step).
          const int start = current.X;
          // FTabStops is indexed by column, so it needs an entry for each column. Besides the stop
          // on returning to the start column, the guard caps the loop at ColCount() + 1 steps.
          // With 5 columns, 1 fixed and current (4,2), Tab gives X 5, which wraps to (1,3).
          int guard = ColCount() + 1;
          do {
            if (Shift.Contains(ssShift)) {
              if (--current.X < FFixedCols) {
                current.X = ColCount() - 1;
                if (--current.Y < FFixedRows) current.Y = RowCount() - 1;
              }
            } else {
              if (++current.X >= ColCount()) {
                current.X = FFixedCols;
                if (++current.Y >= RowCount()) current.Y = FFixedRows;
              }
            }
          } while (!FTabStops[size_t(current.X)] && current.X != start && --guard > 0);
          // Tab always moves the anchor, so Shift+Tab steps backwards rather than extending the
          // selection.
          moveAnchor = true;
        }
        break;
      case VK_F2:
        // The editor's opening runs the program's handlers, which may free
        // the grid (or its form).
        if (FOptions.Contains(goEditing)) {
          SetEditorMode(true);
          // The current cell is unchanged, so after the editor opens the clamps below change
          // nothing.
          if (!alive) return;
        }
        break;
      default: break;
    }
  }
  // std::clamp needs its low bound not above its high bound. The std::max keeps the high bound at
  // least the fixed count even when MaxTopLeft is below it.
  const TGridCoord max = MaxTopLeft();
  topLeft.X = std::clamp(topLeft.X, FFixedCols, std::max(max.X, FFixedCols));
  topLeft.Y = std::clamp(topLeft.Y, FFixedRows, std::max(max.Y, FFixedRows));
  if (topLeft.X != FTopLeft.X || topLeft.Y != FTopLeft.Y) {
    // The scroll runs the program's handler, which may free the grid.
    const TComponentGuard alive(this);
    // The view moves before the current cell does.
    MoveTopLeft(topLeft.X, topLeft.Y);
    if (!alive) return;
  }
  // Keeps the current cell among the scrolled cells. Ctrl+End or a Ctrl+Right page past the end
  // lands on ColCount() - 1.
  current.X = std::clamp(current.X, FFixedCols, ColCount() - 1);
  current.Y = std::clamp(current.Y, FFixedRows, RowCount() - 1);
  // No call is made when nothing changed, for example Up on the first scrolled row.
  if (current.X != RawCol() || current.Y != RawRow()) FocusCell(current.X, current.Y, moveAnchor);
}

void TCustomGrid::KeyPress(QChar& Key) {
  const TComponentGuard alive(this);
  TCustomControl::KeyPress(Key);
  if (!alive) return;
  // Enter toggles the editor when editing is allowed and the editor is not always shown. The key
  // is then cleared so nothing else handles it.
  if (Key.unicode() == 13 && !FOptions.Contains(goAlwaysShowEditor) && FOptions.Contains(goEditing)) {
    if (FEditorMode)
      HideEditor();
    else
      ShowEditor();
    Key = QChar();
  }
}

// ---------------------------------------------------------------------------
// Mouse

void TCustomGrid::CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos, int& SizingOfs) {
  // These defaults mean that no line is under the point.
  State = gsNormal;
  Index = -1;
  if (!FOptions.Contains(goColSizing) && !FOptions.Contains(goRowSizing)) return;
  const TAxisInfo h = CalcAxis(true);
  const TAxisInfo v = CalcAxis(false);
  // The line after each scrolled cell in view, with a band of 7 pixels
  // around it (the line's own width when wider).
  auto axisState = [&](const TAxisInfo& Info, const GridsDetail::TGridAxis& Axis, int Pos, TGridState NewState) {
    // Example: a 1-pixel line gives range 7 and back (7 - 1) / 2 = 3, so a line at x 100 is
    // grabbed from 97 to 104.
    int range = Info.Line;
    int back = 0;
    if (range < kSizingBand) {
      range = kSizingBand;
      back = (range - Info.Line) / 2;
    }
    // Starts after the fixed area and walks only the scrolled cells in view, so the fixed cells'
    // own lines cannot be sized here.
    int line = Info.FixedBoundary;
    for (int i = Info.FirstGridCell; i < Info.GridCellCount; ++i) {
      const int size = Axis.Size(i);
      // A cell with a negative size takes no space and has no line to grab.
      if (size < 0) continue;
      line += size;
      // Lines past the end of the painted cells are not offered.
      if (line > Info.GridBoundary) break;
      if (Pos >= line - back && Pos <= line - back + range) {
        State = NewState;
        // SizingPos is the line itself. SizingOfs keeps the distance from the grab point so the
        // line does not jump: grabbed at 98 on a line at 100, the offset is 2, and the mouse at
        // 120 puts the line at 122.
        SizingPos = line;
        SizingOfs = line - Pos;
        Index = i;
        return;
      }
      line += Info.Line;
    }
  };
  // Columns are sized only from the fixed rows and rows only from the fixed columns. The column
  // test comes first.
  if (X > h.FixedBoundary && FOptions.Contains(goColSizing)) {
    if (Y >= v.FixedBoundary) return;  // only in the fixed rows
    axisState(h, FCols, X, gsColSizing);
  } else if (Y > v.FixedBoundary && FOptions.Contains(goRowSizing)) {
    if (X >= h.FixedBoundary) return;  // only in the fixed columns
    axisState(v, FRows, Y, gsRowSizing);
  }
}

namespace {

// A client x in the cells' logical coordinates (mirrored right to left).
int LogicalX(const TCustomGrid& Grid, int X) { return Grid.UseRightToLeftAlignment() ? Grid.MirrorX(X) : X; }

}  // namespace

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FLastMouse = TPoint(X, Y);
  // (-1,-1) is the "no fixed cell pressed" value that MouseUp tests.
  FFixedPress = TGridCoord{-1, -1};
  // The focus, the editor, the move and the click run the program's
  // handlers, which may free the grid (or its form).
  const TComponentGuard alive(this);
  if (!ComponentState().Contains(csDesigning) && CanFocus()) {
    SetFocus();
    if (!alive) return;
    // If the focus went elsewhere, the capture is released and the press is dropped before any
    // selection starts.
    if (!IsActiveControl()) {
      SetMouseCapture(false);
      return;
    }
  }
  if (Button == mbLeft && Shift.Contains(ssDouble)) {
    DblClick();
    if (!alive) return;
  } else if (Button == mbLeft) {
    const int lx = LogicalX(*this, X);
    // On a hit the state becomes column or row sizing, and the repaint draws the dotted line
    // through DrawSizingLine.
    CalcSizingState(lx, Y, FGridState, FSizingIndex, FSizingPos, FSizingOfs);
    if (!alive) return;
    if (FGridState != gsNormal) {
      InvalidateGrid();
      return;
    }
    // A negative coordinate means the point lies outside the cells, which the test further down
    // relies on.
    const TGridCoord cell{CoordFromPoint(CalcAxis(true), FCols, lx), CoordFromPoint(CalcAxis(false), FRows, Y)};
    if (cell.X >= FFixedCols && cell.Y >= FFixedRows) {
      if (FOptions.Contains(goEditing)) {
        // A press on the current cell opens the editor; a press on another cell moves there and
        // then refreshes the editor.
        if (cell.X == RawCol() && cell.Y == RawRow()) {
          ShowEditor();
        } else {
          MoveCurrent(cell.X, cell.Y, true, true);
          if (!alive) return;
          UpdateEdit();
        }
        if (!alive) return;
        Click();
        if (!alive) return;
      } else {
        // Without editing, the press starts a drag selection, and the timer scrolls while the
        // mouse is outside the cells. Shift keeps the anchor and extends the selection to the
        // pressed cell.
        FGridState = gsSelecting;
        if (HandleAllocated()) SetTimer(Handle(), kSelectTimer, kSelectTimerMs, nullptr);
        if (Shift.Contains(ssShift))
          MoveAnchor(cell);
        else
          MoveCurrent(cell.X, cell.Y, true, true);
        if (!alive) return;
      }
    } else if (cell.X >= 0 && cell.Y >= 0) {
      // The fixed cell is remembered for FixedCellClick on release. A header of a scrolled column
      // or row also starts a move when that option is on.
      FFixedPress = cell;
      if (cell.Y < FFixedRows && cell.X >= FFixedCols && FOptions.Contains(goColMoving)) {
        FGridState = gsColMoving;
        FMoveIndex = FMovePos = cell.X;
      } else if (cell.X < FFixedCols && cell.Y >= FFixedRows && FOptions.Contains(goRowMoving)) {
        FGridState = gsRowMoving;
        FMoveIndex = FMovePos = cell.Y;
      }
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomGrid::MouseMove(TShiftState Shift, int X, int Y) {
  FLastMouse = TPoint(X, Y);
  // The cell the drag selects runs the program's handlers (OnSelectCell
  // and what a selection tells), which may free the grid.
  const TComponentGuard alive(this);
  switch (FGridState) {
    case gsSelecting: {
      const TAxisInfo h = CalcAxis(true);
      const TAxisInfo v = CalcAxis(false);
      const TGridCoord cell{CoordFromPoint(h, FCols, LogicalX(*this, X)), CoordFromPoint(v, FRows, Y)};
      // Only cells up to one past the last fully visible cell count, so a partly shown cell can be
      // reached. Beyond it, the timer moves the anchor.
      if (cell.X >= FFixedCols && cell.Y >= FFixedRows && cell.X <= h.LastFullVisibleCell + 1 &&
          cell.Y <= v.LastFullVisibleCell + 1 && !(cell == SelectionAnchor()))
        MoveAnchor(cell);
      if (!alive) return;
      break;
    }
    case gsColSizing:
    case gsRowSizing: {
      // Adds the offset saved at the press. With offset 2, a mouse at 150 puts the line at 152.
      const int pos = (FGridState == gsColSizing ? LogicalX(*this, X) : Y) + FSizingOfs;
      // Repaints only when the line actually moves.
      if (pos != FSizingPos) {
        FSizingPos = pos;
        InvalidateGrid();
      }
      break;
    }
    case gsColMoving:
    case gsRowMoving: {
      // The scrolled column (row) under the mouse; beyond the cells the
      // nearest end of those in view.
      const bool horz = FGridState == gsColMoving;
      const TAxisInfo info = CalcAxis(horz);
      const int p = horz ? LogicalX(*this, X) : Y;
      int target = CoordFromPoint(info, Axis(horz), p);
      // Left of or above the fixed area gives the first scrolled cell; past the cells gives the
      // last visible one.
      if (target < 0) target = p < info.FixedBoundary ? info.FirstGridCell : info.LastVisibleCell;
      const int count = horz ? ColCount() : RowCount();
      // Clamped to the scrolled range, so a fixed column or row is never a target.
      FMovePos = std::clamp(target, horz ? FFixedCols : FFixedRows, count - 1);
      break;
    }
    default: break;
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomGrid::ResizeLine(bool Horz, int Index, int Pos) {
  const TAxisInfo info = CalcAxis(Horz);
  const GridsDetail::TGridAxis& axis = Axis(Horz);
  // An index outside the axis, or a line for which LinePos finds no start, leaves the size
  // unchanged.
  if (Index < 0 || Index >= axis.Count()) return;
  int start = 0;
  if (!LinePos(info, axis, Index, start)) return;
  // The size is the distance from the line's start to the drop point, at least 1. A start of 80
  // and a drop at 130 give 50; a drop left of the start gives 1.
  const int size = std::max(Pos - start, 1);
  if (Horz)
    SetColWidths(Index, size);
  else
    SetRowHeights(Index, size);
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The sizing, the move, the editor and the click run the program's
  // handlers, which may free the grid (or its form).
  const TComponentGuard alive(this);
  // Resets the state to gsNormal on every return path while the grid exists, and leaves the freed
  // object alone otherwise.
  struct TEnd {
    TGridState& State;
    const TComponentGuard& Alive;
    ~TEnd() {
      if (Alive) State = gsNormal;
    }
  } end{FGridState, alive};
  switch (FGridState) {
    case gsSelecting:
      // A last move takes the anchor to the release cell.
      MouseMove(Shift, X, Y);
      if (!alive) return;
      if (HandleAllocated()) KillTimer(Handle(), kSelectTimer);
      UpdateEdit();
      if (!alive) return;
      Click();
      if (!alive) return;
      break;
    case gsColSizing:
    case gsRowSizing: {
      const bool horz = FGridState == gsColSizing;
      const int pos = (horz ? LogicalX(*this, X) : Y) + FSizingOfs;
      // Set to normal before the resize, so the repaint after it draws no sizing line.
      FGridState = gsNormal;
      ResizeLine(horz, FSizingIndex, pos);
      if (!alive) return;
      InvalidateGrid();
      break;
    }
    case gsColMoving:
    case gsRowMoving: {
      const bool horz = FGridState == gsColMoving;
      const int from = FMoveIndex, to = FMovePos;
      FGridState = gsNormal;
      FMoveIndex = FMovePos = -1;
      const int count = horz ? ColCount() : RowCount();
      // A press on a header that was never dragged has from equal to to, so it falls through to
      // the plain release below, where FixedCellClick can still fire.
      if (from >= 0 && to >= 0 && from != to && from < count && to < count) {
        if (horz) MoveColumn(from, to);
        else MoveRow(from, to);
        if (!alive) return;
        break;
      }
      [[fallthrough]];
    }
    default: {
      UpdateEdit();
      if (!alive) return;
      // Fires only when the press and the release are on the same fixed cell and the matching
      // click option is set.
      if (Button == mbLeft && FFixedPress.X >= 0) {
        const TGridCoord cell = MouseCoord(X, Y);
        const bool colClick = FOptions.Contains(goFixedColClick) && cell.Y < FFixedRows && cell.X >= FFixedCols;
        const bool rowClick = FOptions.Contains(goFixedRowClick) && cell.X < FFixedCols && cell.Y >= FFixedRows;
        if (cell == FFixedPress && (colClick || rowClick)) FixedCellClick(cell.X, cell.Y);
        if (!alive) return;
      }
      break;
    }
  }
  // Cleared so that the next release starts with no fixed cell pressed.
  FFixedPress = TGridCoord{-1, -1};
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

// Does nothing here; it exists to be overridden.
void TCustomGrid::FixedCellClick(int ACol, int ARow) {}

bool TCustomGrid::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  // OnMouseWheel, and the cell each step selects, run handlers that may
  // free the grid: the wheel ends there, taken.
  const TComponentGuard alive(this);
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  if (!alive) return true;
  if (handled) return true;
  // Partial deltas are kept between calls. Three deltas of 40 make one step of 120; -250 makes two
  // down steps and leaves -10.
  FWheelAccumulator += WheelDelta;
  while (alive && (FWheelAccumulator <= -WHEEL_DELTA || FWheelAccumulator >= WHEEL_DELTA)) {
    // A negative delta is a turn down.
    const bool down = FWheelAccumulator < 0;
    FWheelAccumulator += down ? WHEEL_DELTA : -WHEEL_DELTA;
    handled = down ? DoMouseWheelDown(Shift, MousePos) : DoMouseWheelUp(Shift, MousePos);
  }
  // DoMouseWheelDown and DoMouseWheelUp always return true, so any full step reports the wheel as
  // taken. A delta that stays partial returns false.
  return handled || !alive;
}

bool TCustomGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  // A handler that frees the grid takes the wheel with it.
  const TComponentGuard alive(this);
  bool handled = false;
  if (OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, handled);
  if (!alive) return true;
  // Moves the current row down one, stopping at the last row.
  if (!handled && RawRow() < RowCount() - 1) SetRawRow(RawRow() + 1);
  return true;
}

bool TCustomGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  const TComponentGuard alive(this);
  bool handled = false;
  if (OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, handled);
  if (!alive) return true;
  // Moves the current row up one, stopping at the first scrolled row.
  if (!handled && RawRow() > FFixedRows) SetRawRow(RawRow() - 1);
  return true;
}

void TCustomGrid::TimedScroll(TGridScrollDirection Direction) {
  // Moves the anchor one cell per direction, bounded by the scrolled range. MoveAnchor is called
  // only when the anchor changed, so at an edge the timer ticks do nothing.
  TGridCoord anchor = SelectionAnchor();
  if (Direction.Contains(sdLeft) && anchor.X > FFixedCols) --anchor.X;
  if (Direction.Contains(sdRight) && anchor.X < ColCount() - 1) ++anchor.X;
  if (Direction.Contains(sdUp) && anchor.Y > FFixedRows) --anchor.Y;
  if (Direction.Contains(sdDown) && anchor.Y < RowCount() - 1) ++anchor.Y;
  if (!(anchor == SelectionAnchor())) MoveAnchor(anchor);
}

void TCustomGrid::TopLeftChanged() {
  // After a scroll, the open editor moves to the current cell's new rectangle.
  if (FEditorMode && FInplaceEdit) FInplaceEdit->UpdateLoc(RawCellRect(RawCol(), RawRow()));
}
