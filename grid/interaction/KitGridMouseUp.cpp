// The left button coming up over the grid (it ends every gesture the press
// started: selection resize, touch scroll with its kinetic flick, pushed
// buttons, fixed-cell sizing, header moving; fires the click events; sorts on
// a header click), the left double click (node toggle, autosize on a header
// border, edit on double click) and the override of the framework's
// mouse-up (disjunct cells, the selection change notification).
//
// Where it keeps to this platform rather than the letter of its rules:
// - A pushed button clicks (OnButtonClick) for a release inside the
//   released cell's button only when the pushed cell holds a button: a cell
//   pushed as an expand button has no button, and the button rectangle of a
//   cell without one is measured from another kind of cell graphic; firing
//   it there would report a button click beside the expand click.
// - A range selection (gsSelecting) ends in the framework's own release,
//   which takes the selection to the release point, stops its scrolling
//   timer and clicks; the state is normal after it. Ending it before the
//   framework's release, as the rules put it, would skip that last step and
//   leave the timer running, for the same single OnClick. A drag the
//   framework started ends in its drag machinery, not here.
// - The second press of a double click reaches the framework's press only
//   (MouseDown with ssDouble): the first press already edited the current
//   cell, popped up the fixed drop-down menu, started the filter or
//   fixed-cell editor and moved a synchronised grid; doing so again would
//   pop the menu and open the editors a second time for one gesture (the
//   double click has its own fixed-cell editor step).
// - The release takes a shown sizing hint away whatever HintShowSizing says
//   by then: a program that turned it off while a border was dragged left
//   the hint on the screen.

#include <algorithm>
#include <cmath>

#include "grid/dataops/KitGridRowOpsSupport.h"
#include "grid/interaction/KitGridFormControls.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridBiDi.h"
#include "grid/model/KitGridHover.h"
#include "grid/model/KitGridInternal.h"
#include "grid/model/KitGridUtils.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"
#include "platform/win32/Scheduler.h"

using kitgridops::TValueRestore;

void TKitStringGrid::WMLButtonUp(TMessage& Message) { LeftButtonUp(Message); }

void TKitStringGrid::WMLButtonDblClk(TMessage& Message) { LeftButtonDblClk(Message); }

// ---------------------------------------------------------------------------
// The touch gesture

void TKitStringGrid::EndTouchGesture(int X, int Y) {
  // The tap's focus, selection, scroll and box or button tell the program,
  // whose handlers may free the grid (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  FScrollStart = false;
  // The press handed to the framework started a range selection whose
  // release never comes: it ends here, with the timer that would go on
  // scrolling towards the mouse.
  if (GridState() == gsSelecting) {
    SetGridState(gsNormal);
    if (HandleAllocated()) KillTimer(Handle(), MoveTimerID);
  }
  // Across the cells' logical coordinates: right to left, a finger going
  // right goes on towards the later columns.
  const int dx = LogicalX(*this, X) - LogicalX(*this, ptdown.X);
  const int dy = Y - ptdown.Y;
  const bool quick = GetTickCount64() - FTimeStart < 500;
  int c = -1, r = -1;
  MouseToCell(X, Y, c, r);
  auto startKinetic = [&]() {
    FScrollSteps = 10;
    FScrollEnd = true;
    TScheduler& s = TScheduler::Instance();
    if (FScrollTimer == 0 || !s.IsActive(FScrollTimer)) FScrollTimer = s.Start(10, [this] { TouchScrollTimer(); });
  };
  if (std::abs(dy) >= std::abs(dx)) {
    FScrollDelta = dy > 0 ? -1 : 1;
    FScrollVert = true;
    if (quick && TopRow() != FTopDown) {
      startKinetic();
    } else if (TopRow() == FTopDown) {
      // (Whether the cell is fixed is the program's answer, whose handler
      // may free the grid.)
      bool focuses = c >= FixedCols() && r >= FixedRows() && c < ColCount() && r < RowCount() &&
                     !Options().Contains(goRowSelect);
      if (focuses) {
        focuses = !IsFixed(c, r);
        if (!alive) return;
      }
      if (focuses) {
        FocusCell(c, r);
        if (!alive) return;
        TCustomGrid::SetSelection(TGridRect{c, r, c, r});
        if (!alive) return;
      }
      if (FTopDown >= FixedRows() && FTopDown < RowCount()) SetTopRow(FTopDown);
      if (!alive) return;
      TouchTapAction(c, r);
      if (!alive) return;
    }
  } else {
    FScrollDelta = dx > 0 ? -1 : 1;
    FScrollVert = false;
    if (quick && LeftCol() != FLeftRight) {
      startKinetic();
    } else if (LeftCol() == FLeftRight) {
      bool focuses = c >= FixedCols() && r >= FixedRows() && c < ColCount() && r < RowCount();
      if (focuses) {
        focuses = !IsFixed(c, r);  // (the program's answer may free the grid)
        if (!alive) return;
      }
      if (focuses) {
        FocusCell(c, r);
        if (!alive) return;
        TCustomGrid::SetSelection(TGridRect{c, r, c, r});
        if (!alive) return;
      }
      SetLeftCol(std::max(FixedCols(), FLeftRight));
      if (!alive) return;
      TouchTapAction(c, r);
      if (!alive) return;
    }
  }
  ptdown = TPoint(-1, -1);
  SetMouseCapture(false);
  if (CanFocus() && Showing()) SetFocus();
  if (!alive) return;
  if (ActiveRowShow()) Invalidate();
}

void TKitStringGrid::TouchTapAction(int ACol, int ARow) {
  // A handler may free the control (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return;
  const int rc = RealColIndex(ACol);
  bool allow = true;
  IsCellEditable(rc, ARow, allow);
  if (!alive) return;
  if (HasCheckBox(rc, ARow) && allow) {
    // The box's change is told to the program (OnCheckBoxChange).
    const bool toggled = ToggleCheckBox(rc, ARow);
    if (!alive) return;
    if (toggled) {
      bool state = false;
      // (Reading the box's state asks the program for its texts.)
      GetCheckBoxState(rc, DisplToRealRow(ARow), state);  // box states by real row
      if (!alive) return;
      CheckBoxClick(rc, ARow, state);
      if (!alive) return;
    }
  } else if (HasButton(rc, ARow)) {
    ButtonClick(rc, ARow);
    if (!alive) return;
  }
}

// ---------------------------------------------------------------------------
// WM_LBUTTONUP

void TKitStringGrid::LeftButtonUp(TMessage& Message) {
  // A handler may free the grid (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  // A form combo opened by the press drops its list down now.
  TControlCombo::DropAtRelease(this);
  TWMMouse m(Message);
  const int X = m.XPos(), Y = m.YPos();
  // The release in the cells' logical coordinates (mirrored right to left).
  const int LX = LogicalX(*this, X);
  FLastReleaseX = X;
  const bool runTime = !FDesignTime && !ComponentState().Contains(csDesigning);
  int ACol = -1, ARow = -1;
  MouseToCell(X, Y, ACol, ARow);
  const bool validCell = ACol >= 0 && ARow >= 0 && ACol < ColCount() && ARow < RowCount();

  // 1. The press's flags go.
  const bool movedColumn = FColMoveFlg;
  FColMoveFlg = false;
  FColSizeFlg = false;
  FMouseDown = false;
  FMouseKeepDown = false;
  FMouseSelectMode = msNormal;
  if (FAnchorClick) {
    FAnchorClick = false;
    FMouseDownMove = false;
    FMouseSelectStart = -1;
    Message.Result = 1;
    return;
  }

  // 2. A touch gesture ends (a tap, or a flick that goes on by itself).
  if (FScrollStart) {
    EndTouchGesture(X, Y);
    if (!alive) return;
    FMouseDownMove = false;
    FMouseSelectStart = -1;
    return;
  }

  // 3. Hover state of the press.
  if (FCtrlDown) {
    FCtrlDown = false;
    const int dc = DisplColIndex(FCtrlXY.X);
    if (dc >= 0 && FCtrlXY.Y >= 0) RepaintCell(dc, FCtrlXY.Y);
  }
  FMouseDownMove = false;
  if (FLook == glListView) {
    RepaintRow(0);
    if (FixedCols() > 0) RepaintCol(0);
  }
  FMouseSelectStart = -1;
  FMouseSelectScrolledUp = false;
  if (runTime) HideMoveVisuals();

  // 4. Fixed column (row) sizing ends.
  if (FSizingFixed) {
    DrawColSizingLine(FSizeFixedX);
    const int col = FSizingFixedCol;
    if (col >= 0 && col < ColCount()) {
      int before = 0;
      for (int c = 0; c < col; ++c) before += ColWidths(c);
      int width = std::max(LX - before, 1);
      SetColWidths(col, width);
      if (!alive) return;
      if (OnEndColumnSize) OnEndColumnSize(this, col);
      if (!alive) return;
      int w = ColWidths(col);
      UpdateColumnSize(col, w);
      if (OnUpdateColumnSize) OnUpdateColumnSize(this, col, w);
      if (!alive) return;
      if (w != ColWidths(col)) SetColWidths(col, w);
    }
  }
  if (FSizingFixedR) {
    DrawRowSizingLine(FSizeFixedY);
    const int row = FSizingFixedRow;
    if (row >= 0 && row < RowCount()) {
      int before = 0;
      for (int r = 0; r < row; ++r) before += RowHeights(r);
      SetRowHeights(row, std::max(Y - before, 1));
      if (!alive) return;
      if (OnEndRowSize) OnEndRowSize(this, row);
      if (!alive) return;
    }
  }
  const bool fixedSizingRelease = FSizingFixed || FSizingFixedR;
  FSizeFixed = false;
  FSizingFixed = false;
  FSizeFixedR = false;
  FSizingFixedR = false;
  FSizingFixedCol = -1;
  FSizingFixedRow = -1;

  // 5. A pushed fixed cell comes up.
  if (FFixedCellPushed) {
    FFixedCellPushed = false;
    if (FPushedCellButton.X >= 0) RepaintCell(FPushedCellButton.X, FPushedCellButton.Y);
  }

  // 6. A pushed cell button comes up and clicks.
  // (The pushed cell is the base cell shown, by display column: an area
  // whose base column is hidden has its button at that base cell.)
  if (FPushedCellButton.X >= 0 && FPushedCellButton.Y >= 0) {
    const TPoint P = FPushedCellButton;
    bool enabled = Options().Contains(goEditing);
    if (validCell && !FControlLook->NoDisabledButtonLook()) {
      const TPoint b = BaseCell(RealColIndex(ACol), ARow);
      bool e = true;
      IsCellEditable(b.X, b.Y, e);  // (the program's answer may free the grid)
      if (!alive) return;
      enabled = e && !IsFixed(DisplColIndex(b.X), b.Y);
      if (!alive) return;  // (so may its answer whether the cell is fixed)
    }
    const bool pFixed = P.X < FixedCols() || P.Y < FixedRows();
    const bool expandHere = validCell && HasCellType(RealColIndex(ACol), ARow, TCellTypes{ctExpand});
    if (enabled || FFixedAsButtons || FControlLook->NoDisabledButtonLook() || expandHere || pFixed) {
      if (!IsNode(P.Y)) PushButton(P.X, P.Y, false);
      if (validCell) {
        const TPoint base = BaseCell(RealColIndex(ACol), ARow);
        const int bc = DisplColIndex(base.X);
        // A header pushed as a button clicks as one.
        // A cell button names its real column, as the key path does; a
        // header clicked as a button names the header shown.
        if (GetButtonRect(bc, base.Y).Contains(TPoint(LX, Y)) && HasButton(ShownRealCol(P.X, P.Y), P.Y))
          ButtonClick(ShownRealCol(P.X, P.Y), P.Y);
        else if (FFixedAsButtons || pFixed)
          ButtonClick(P.X, P.Y);
        if (!alive) return;
        const bool baseExpand = HasCellType(base.X, base.Y, TCellTypes{ctExpand});
        if ((baseExpand && GetExpandRect(bc, base.Y).Contains(TPoint(LX, Y))) || P.Y < FixedRows() ||
            (FFixedAsButtons && P.X < FixedCols())) {
          // The pushed flag only draws the button down (it came up
          // above); the expanded flag is what the click turns.
          if (HasExpand(ShownRealCol(P.X, P.Y), P.Y)) {
            const bool expanded = ToggleExpand(ShownRealCol(P.X, P.Y), P.Y);
            RepaintCell(P.X, P.Y);
            ExpandClick(ShownRealCol(P.X, P.Y), P.Y, expanded);
            if (!alive) return;
          }
        }
      }
    }
    FPushedCellButton = TPoint(-1, -1);
    SetMouseCapture(false);
  }

  // 7. The sizing hint goes, also when HintShowSizing was turned off while
  // the border was dragged (the hint shown before would stay on screen).
  if (FHintShowSizing || FDesignTime || FScrollHintShow) HideScrollHint();

  // 8. A header move is dropped where the drag cursor shows it.
  const TCursor screenCursor = Screen ? Screen->Cursor() : crDefault;
  const bool moving = GridState() == gsColMoving || GridState() == gsRowMoving;
  const bool moveDrop = (screenCursor == crDrag || screenCursor == crNoDrop) && moving && FEnhRowColMove;

  // 9. A release on a button ends here.
  if (!moveDrop && validCell) {
    const int rc = RealColIndex(ACol);
    if ((HasButton(rc, ARow) && GetButtonRect(ACol, ARow).Contains(TPoint(LX, Y))) ||
        (HasCellType(rc, ARow, TCellTypes{ctExpand}) && GetExpandRect(ACol, ARow).Contains(TPoint(LX, Y))))
      return;
  }

  // 10. OnClick for a fixed cell.
  bool sizeRelease = false;
  if (validCell && ARow < FixedRows() && Options().Contains(goColSizing) && AppliedCursor() == crHSplit)
    sizeRelease = true;
  if (validCell && (ARow < FixedRows() || ACol < FixedCols()) && FDoOnClick && !sizeRelease && !fixedSizingRelease)
    Click();
  if (!alive) return;
  FDoOnClick = false;

  // 11. A press inside the selection that stayed a click.
  if (FSelectionClick) {
    FSelectionClick = false;
    if (validCell && ACol >= FixedCols() && ARow >= FixedRows()) {
      if (FMouseActions->DisjunctRowSelect() && FDragDropSettings->OleDropSource()) {
        if (kitgrid::KeyHeld(VK_CONTROL) || FMouseActions->DisjunctRowSelectNoCtrl()) {
          // (Picking a row tells the program, whose handler may free the
          // grid; so may every pick and clearing below.)
          SetRowSelect(RowSelectIndex(ARow), !GetRowSelect(RowSelectIndex(ARow)));
          if (!alive) return;
          if (OnMouseUp) OnMouseUp(this, mbLeft, TShiftState{ssCtrl}, X, Y);
          if (!alive) return;
          return;
        }
        ClearRowSelect();
        if (!alive) return;
      }
      if (RowIndicator() != nullptr && !RowIndicator()->Empty()) RepaintCol(0);
      if (Options().Contains(goRowSelect))
        TCustomGrid::SetSelection(TGridRect{FixedCols(), ARow, ColCount() - 1, ARow});
      else FocusCell(ACol, ARow);
      if (!alive) return;
      if (RowIndicator() != nullptr && !RowIndicator()->Empty()) RepaintCol(0);
    }
  }

  // 12. Disjunct rows.
  bool unselected = false;
  if (FMouseActions->DisjunctRowSelect() && validCell && (!IsNode(ARow) || ACol != 0)) {
    bool can = true;
    if (OnSelectCell) OnSelectCell(this, ACol, ARow, can);
    if (!alive) return;
    if (kitgrid::KeyHeld(VK_CONTROL) || kitgrid::KeyHeld(VK_SHIFT)) FDisSelection = TGridRect{-1, -1, -1, -1};
    const bool pressFixed = FMouseDownPt.X < FixedCols() || FMouseDownPt.Y < FixedRows();
    const bool releaseFixed = ACol < FixedCols() || ARow < FixedRows();
    if (can && (ACol != 0 || FMouseDownPt.X != 0 || !FMouseActions->HotmailRowSelect()) &&
        !(releaseFixed && pressFixed)) {
      FDisSelection = TGridRect{-1, -1, -1, -1};
      const TValueRestore<bool> block(this, FBlockCellChanging, true);
      SelectionToRowSelect(false);
      if (!alive) return;
      // (The released cell by its real column, as every box event names it.
      // It tells the program, OnCheckBoxChange, whose handler may free the
      // grid.)
      CheckBoxChange(RealColIndex(ACol), ARow, true);
      if (!alive) return;
    }
    if (FMouseActions->RowSelect()) FDisSelection = TGridRect{-1, -1, -1, -1};
    if (ARow >= FixedRows() && ARow <= RowCount() - FFixedFooters - 1 && FDeselectState) {
      SetRowSelect(RowSelectIndex(ARow), false);
      if (!alive) return;
      unselected = true;
      if (FMouseActions->HotmailRowSelect()) RepaintCell(0, 0);
    }
    FDeselectState = false;
  }

  // 13. A release on an expanded node row selects its group.
  if (FGrouping->AutoSelectGroup() && validCell && ACol > 0 && IsNode(ARow) && !NodeState(ARow)) {
    // The span counts real rows: its last display row is the one before the
    // row shown after its last real row.
    const int lastReal = NodeLastRealRow(DisplToRealRow(ARow));
    const int last = std::min(RealToDisplRow(lastReal + 1) - 1, RowCount() - FFixedFooters - 1);
    if (last > ARow) {
      if (FMouseActions->DisjunctRowSelect()) {
        for (int r = ARow + 1; r <= last; ++r) {
          SetRowSelect(RowSelectIndex(r), true);
          if (!alive) return;
        }
      } else {
        TCustomGrid::SetSelection(TGridRect{FixedCols(), ARow, ColCount() - 1, last});
        if (!alive) return;
      }
    }
  }

  // 14. Disjunct columns.
  // (The picks are told: OnColDisjunctSelect and OnColDisjunctSelected
  // may free the grid.)
  if (FMouseActions->DisjunctColSelect() && validCell) {
    SelectionToColSelect(false);
    if (!alive) return;
    if (FDeselectState && ACol < ColCount() - FFixedRightCols) SetColSelect(ACol, false);
    if (!alive) return;
    FDeselectState = false;
  }

  // 15. A header move is dropped.
  if (moveDrop) {
    const bool noDrop = screenCursor == crNoDrop;
    DropHeaderMove(noDrop);
    if (!alive) return;
  }

  // 16. The framework's release; a fixed cell clicks.
  const int widthsBefore = -1;
  (void)widthsBefore;
  DispatchWith(TCustomGrid::StaticMessageMap(), Message);
  if (!alive) return;
  if (validCell && (ACol < FixedCols() || ARow < FixedRows()) && !sizeRelease && !fixedSizingRelease &&
      OnFixedCellClick) {
    OnFixedCellClick(this, ACol, ARow);
    if (!alive) return;
  }
  if (unselected) FSelChange = false;
  if (GridState() == gsSelecting) SetGridState(gsNormal);

  // 17. The selection resize ends (a smart paste fills the new selection).
  if (FMouseResize) {
    const TGridRect now = Selection();
    if (OnSelectionResize) OnSelectionResize(this, FDropSelection, now);
    if (!alive) return;
    if (FNavigation->AllowSmartClipboard()) {
      const TValueRestore<bool> disable(this, FEditDisable, true);
      PasteSelectionFromClipboard();
      if (!alive) return;
    }
    FMouseResize = false;
    if (OnSelectionResized) OnSelectionResized(this, FDropSelection, now);
    if (!alive) return;
    FDropSelection = TGridRect{-1, -1, -1, -1};
  }

  // 18. A moved or sized column ends here; boxes and radio groups tell
  // their release, naming their real column as every control event does.
  if (FColMoveFlg || FColSizeFlg || movedColumn || !validCell) return;
  {
    const int rc = RealColIndex(ACol);
    if (HasCheckBox(rc, ARow) && OnCheckBoxMouseUp) {
      bool state = false;
      GetCheckBoxState(rc, DisplToRealRow(ARow), state);  // box states by real row
      if (!alive) return;  // (the state asks the program for the box's texts)
      OnCheckBoxMouseUp(this, rc, ARow, state);
      if (!alive) return;
    }
    if (IsRadio(rc, ARow) && OnRadioMouseUp) {
      int idx = -1;
      GetRadioIdx(rc, ARow, idx);
      OnRadioMouseUp(this, rc, ARow, idx);
      if (!alive) return;
    }
  }

  // 19. A header click sorts.
  if (moveDrop || fixedSizingRelease || sizeRelease) return;
  HeaderClickSort(ACol, ARow);
  if (!alive) return;
  Message.Result = 0;
}

// ---------------------------------------------------------------------------
// Sorting by a header click

void TKitStringGrid::HeaderClickSort(int ACol, int ARow) {
  // A handler may free the control (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  if (ACol < FixedCols() && !FSortSettings->FixedCols()) return;
  if (FDblClk) {
    FDblClk = false;
    return;
  }
  const TRect R = CellRect(ACol, ARow);
  // The release in the cells' logical coordinates (mirrored right to left).
  const int X = LogicalX(*this, FLastReleaseX);
  if (ARow < FixedRows() && Options().Contains(goColSizing) && (X - R.Left <= 3 || R.Right - X <= 3)) return;
  const int rc = RealColIndex(ACol);
  if (FControlLook->FixedDropDownButton()) {
    const bool dropDown = CanShowFixedDropDown(ACol);
    if (!alive) return;
    if (dropDown && X > R.Right - 16) return;
  }
  // The filter glyph of a column that offers a list (whether a filter is set
  // on it yet or not) opens the list: the release there sorts nothing, also
  // where the list opens beyond the glyph's 16 pixels. (The program's value
  // list may free the grid.)
  if (ARow == FFilterDropDownRow && X >= R.Right - kFilterGlyphZone && (ColumnOffersFilterList(rc) || !alive))
    return;
  int pressCol = -1, pressRow = -1;
  MouseToCell(Clickposx, Clickposy, pressCol, pressRow);
  const int sortRow = FSortSettings->Row();
  bool onSortRow = ARow == sortRow && ARow == pressRow;
  if (!onSortRow && ARow == pressRow && IsYMergedCell(rc, ARow)) {
    const TPoint base = BaseCell(rc, ARow);
    const TPoint span = CellSpan(base.X, base.Y);
    onSortRow = sortRow >= base.Y && sortRow <= base.Y + span.Y;
  }
  if (!onSortRow) return;
  if (FixedRows() <= 0 || HasCheckBox(rc, ARow) || !FSortSettings->Show() || RowCount() <= 2) return;
  bool allow = !IsIgnoredColumn(rc);
  CanSort(rc, allow);
  if (!alive) return;
  if (!allow) {
    RepaintCell(ACol, ARow);
    return;
  }
  HideInplaceEdit();
  if (!alive) return;
  if (FSortRowXRef->Count() != RowCount()) InitSortXRef();
  const bool merge = FSortSettings->AutoColumnMerge();
  if (merge) SplitAllColumnCells();
  const bool keep = FNavigation->KeepHorizScroll() && Options().Contains(goRowSelect);
  const int left = LeftCol();
  if (keep) BeginUpdate();
  const uint64_t start = GetTickCount64();
  try {
    if (FSortSettings->IndexShow()) {
      const bool key =
          FSortSettings->IndexSortKey() == ikCtrl ? kitgrid::KeyHeld(VK_CONTROL) : kitgrid::KeyHeld(VK_SHIFT);
      const bool initUp = FSortSettings->InitSortDirection() == sdAscending;
      // Each change of the sort indexes tells their OnChange, where the
      // program may free the grid.
      if (key) {
        if (FSortIndexes->FindIndex(rc) < 0) FSortIndexes->AddIndex(rc, initUp);
        else FSortIndexes->ToggleIndex(rc);
      } else if (FSortIndexes->Count() == 1 && FSortIndexes->SortColumns(0) == rc) {
        FSortIndexes->ToggleIndex(rc);
      } else {
        FSortIndexes->Clear();
        if (!alive) return;
        FSortIndexes->AddIndex(rc, initUp);
      }
      if (!alive) return;
      // The sort tells the program of the rows it moved: its handlers may
      // free the grid.
      if (HasNodes()) QSortGroupIndexed();
      else QSortIndexed();
      if (!alive) return;
      FSortSettings->SetColumn(FSortIndexes->Count() > 0 ? FSortIndexes->SortColumns(0) : -1);
    } else {
      if (FSortSettings->Column() == rc) {
        const TSortDirection old = FSortSettings->Direction();
        FSortSettings->SetDirection(old == sdAscending ? sdDescending : sdAscending);
        if (FSortSettings->UndoSort() && old != FSortSettings->InitSortDirection()) {
          QUnSort();
          if (!alive) return;
          FSortSettings->SetColumn(-1);
        } else if (HasNodes()) {
          QSortGroup();
        } else {
          QSort();
        }
        if (!alive) return;
      } else {
        FSortSettings->SetColumn(rc);
        FSortSettings->SetDirection(FSortSettings->InitSortDirection());
        if (HasNodes()) QSortGroup();
        else QSort();
        if (!alive) return;
      }
    }
  } catch (...) {
    if (keep) EndUpdate();
    throw;
  }
  FLastSortTime = GetTickCount64() - start;
  if (keep) {
    if (LeftCol() != left) SetLeftCol(left);
    if (!alive) return;
    EndUpdate();
  }
  if (merge) ApplyMergedColumns();
  CellControlsUpdate(false);
  Invalidate();
  ClickSort(FSortSettings->Column());
}

bool TKitStringGrid::ColumnOffersFilterList(int ACol) {
  // The glyph stands where a value list drops down (the grid's own or the
  // program's), filtered yet or not.
  return BuildFilterList(ACol, true, false);
}

// ---------------------------------------------------------------------------
// The header move's drop

void TKitStringGrid::DropHeaderMove(bool NoDrop) {
  // The move tells OnColumnMoved or OnRowMoved, which may free the grid.
  const TComponentGuard alive(this);
  HideMoveVisuals();
  if (FMoveForm != nullptr) {
    std::unique_ptr<TForm> form(FMoveForm);
    FMoveForm = nullptr;
  }
  EndBlockFocus();
  if (!alive) return;
  if (Screen) Screen->SetCursor(crDefault);
  const bool columns = GridState() == gsColMoving;
  // The framework's release must not move again.
  SetGridState(gsNormal);
  if (HandleAllocated()) KillTimer(Handle(), MoveTimerID);
  if (!NoDrop) {
    if (columns && Movecell >= 0 && FMoveColInd >= FixedCols() && FMoveColInd < ColCount() && FMoveColInd != Movecell) {
      MoveColumn(Movecell, FMoveColInd);
      if (!alive) return;
      FColMoveFlg = true;
    } else if (!columns && Movecell >= 0 && FMoveRowInd >= FixedRows() && FMoveRowInd < RowCount() &&
               FMoveRowInd != Movecell) {
      MoveRow(Movecell, FMoveRowInd);
      if (!alive) return;
      FColMoveFlg = true;
    }
  } else if (columns) {
    RepaintRow(0);
  } else {
    RepaintCol(0);
  }
  FMovedColumn = -1;
  Movecell = -1;
  FMoveColInd = -1;
  FMoveRowInd = -1;
}

// ---------------------------------------------------------------------------
// Double click

void TKitStringGrid::LeftButtonDblClk(TMessage& Message) {
  // A handler may free the grid (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  TWMMouse m(Message);
  const int X = m.XPos(), Y = m.YPos();
  // The double click in the cells' logical coordinates (mirrored right to
  // left): the border between two columns is where it is painted.
  const int LX = LogicalX(*this, X);
  int ACol = -1, ARow = -1;
  MouseToCell(X, Y, ACol, ARow);
  // 0. The first press could not take the edit away from its cell (the
  // program rejected the value, and the editor came back on its cell with
  // the typed text): the second press is that press again, not a double
  // click of the other cell, which would close the editor and leave the
  // rejected text in its cell.
  if (ACol >= FixedCols() && ARow >= FixedRows() && ACol < ColCount() && ARow < RowCount() && FEditing &&
      FEditMode && !Options().Contains(goRowSelect) &&
      BaseCell(RealColIndex(ACol), ARow) != BaseCell(DisplToRealCol(Col()), Row())) {
    TMessage press = Message;
    press.Msg = WM_LBUTTONDOWN;
    LeftButtonDown(press);
    if (!alive) return;
    Message.Result = press.Result;
    return;
  }
  // 1.
  if (FMouseActions->RangeSelectAndEdit() && !(ACol >= 0 && ARow >= 0 && HasClickableControl(RealColIndex(ACol), ARow)))
    FForceSel = true;
  // 2. Outside the columns.
  if (ACol < 0) {
    if (FFixedRowAlways) {
      DispatchWith(TCustomGrid::StaticMessageMap(), Message);
      if (!alive) return;
      return;
    }
    ACol = ColCount() - 1;
    ARow = 0;
  }
  if (ARow < 0) {
    DispatchWith(TCustomGrid::StaticMessageMap(), Message);
    if (!alive) return;
    FForceSel = false;
    return;
  }
  const int rc = RealColIndex(ACol);
  // 3. A node row's normal cell opens or closes the node.
  if (FMouseActions->ToggleNodeOnDblClick() && ACol >= FixedCols() && IsNode(ARow)) {
    ToggleNode(DisplToRealRow(ARow));
    FForceSel = false;
    return;
  }
  // 4. A header border autosizes its column.
  if (ARow < FixedRows() && Options().Contains(goColSizing) && FMouseActions->AutoSizeColOnDblClick()) {
    const TRect R = CellRect(ACol, ARow);
    int col = -1;
    if (LX - R.Left <= 3) {
      col = ACol - 1;
      // Past a column whose size is suppressed to nothing (a column that is
      // merely 0 wide is the one meant: the double click sizes it again).
      if (col >= 0 && ColWidths(col) == 0 && col < FSuppressColSizes->Count() && FSuppressColSizes->Items(col) > 0)
        --col;
    } else if (std::abs(R.Right - LX) <= 3) {
      // Within 3 px of the trailing border on either side (a double click
      // beyond the last column is taken at its header: only one close to
      // its border sizes it).
      col = ACol;
    }
    if (col >= FixedCols() && col < ColCount()) {
      FDblClk = true;
      bool allow = true;
      ColumnSize(col, allow);
      if (!alive) return;
      if (allow) {
        AutoSizeCol(col, 0);
        if (!alive) return;
        if (OnEndColumnSize) OnEndColumnSize(this, col);
        if (!alive) return;
      }
      FForceSel = false;
      DispatchWith(TCustomGrid::StaticMessageMap(), Message);
      if (!alive) return;
      return;
    }
  }
  // 5. Inside a cell button or expand button nothing happens.
  if ((HasButton(rc, ARow) && GetButtonRect(ACol, ARow).Contains(TPoint(LX, Y))) ||
      (HasCellType(rc, ARow, TCellTypes{ctExpand}) && GetExpandRect(ACol, ARow).Contains(TPoint(LX, Y)))) {
    FForceSel = false;
    return;
  }
  // 6. The framework, then the event.
  DispatchWith(TCustomGrid::StaticMessageMap(), Message);
  if (!alive) return;
  if (OnDblClickCell) OnDblClickCell(this, ARow, ACol);
  if (!alive) return;
  // 7. A clickable control without a button.
  if (HasClickableControl(rc, ARow) && !HasButton(rc, ARow)) {
    FForceSel = false;
    return;
  }
  // (The program is asked whether the cell may be edited: its handler may
  // free the grid.)
  bool editable = true;
  IsCellEditable(rc, ARow, editable);
  if (!alive) return;
  const bool normalCell = ACol >= FixedCols() && ARow >= FixedRows() && !IsFixed(ACol, ARow);
  if (!alive) return;
  // 8. Edit on a double click only.
  if (FMouseActions->EditOnDblClickOnly() && normalCell) {
    // The double click itself asks for the edit: a cell with a properties
    // record is not refused for the goEditing the last edit took away.
    {
      const bool rangeEdit = FMouseActions->RangeSelectAndEdit();
      FMouseActions->SetRangeSelectAndEdit(true);
      // (The program's answer may free the grid, and its mouse settings
      // with it: nothing is put back then.)
      struct TRestore {
        const TComponentGuard& Alive;
        TMouseActions* Actions;
        bool Value;
        ~TRestore() {
          if (Alive) Actions->SetRangeSelectAndEdit(Value);
        }
      } restore{alive, FMouseActions.get(), rangeEdit};
      editable = true;
      IsCellEditable(rc, ARow, editable);
    }
    if (!alive) return;
    if (editable) {
      SetOptions(Options() + TGridOptions{goEditing});
      if (!alive) return;
      FocusCell(ACol, ARow);
      if (!alive) return;
      FOldCol = ACol;
      FOldRow = ARow;
      ShowEditor();
      if (!alive) return;
    }
  } else if (FMouseActions->RangeSelectAndEdit() && normalCell && editable) {
    // 9. A press at the base cell's corner opens the editor.
    SetOptions(Options() + TGridOptions{goEditing});
    if (!alive) return;
    const TPoint base = BaseCell(rc, ARow);
    const TRect br = CellRect(DisplColIndex(base.X), base.Y);
    TBaseGrid::MouseDown(mbLeft, TShiftState(), LogicalX(*this, br.Left + 4), br.Top + 4);
    if (!alive) return;
  }
  // 10.
  FForceSel = false;
  FixedCellDblClick(ACol, ARow);
}

// ---------------------------------------------------------------------------
// The framework's mouse-up

void TKitStringGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A handler may free the grid (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  // While designed: the framework's handling and the quick-configuration box.
  if (ComponentState().Contains(csDesigning)) {
    TBaseGrid::MouseUp(Button, Shift, X, Y);
    if (!alive) return;
    QuickConfigClick(X, Y);
    return;
  }
  FLastReleaseX = X;
  int ACol = -1, ARow = -1;
  MouseToCell(X, Y, ACol, ARow);
  const bool valid = ACol >= 0 && ARow >= 0 && ACol < ColCount() && ARow < RowCount();
  const TGridRect entry = Selection();
  const bool nonFixed = valid && ACol >= FixedCols() && ARow >= FixedRows();
  bool selChanged = !(Selection() == FOrigSelection) &&
                    (Button == mbLeft || (Button == mbRight && FMouseActions->SelectOnRightClick() && nonFixed));
  const bool colSizing = GridState() == gsColSizing;
  FFixedDropDownPressed = false;
  // Sizing ended beyond the window.
  if ((GridState() == gsColSizing && LogicalX(*this, X) > ClientWidth()) ||
      (GridState() == gsRowSizing && Y > ClientHeight())) {
    SetGridState(gsNormal);
    return;
  }
  // The type glyph of a filter edit cell, pressed and released, opens the
  // menu of filter types. (Whether the cell is one is the program's answer,
  // whose handler may free the grid.)
  const bool typeGlyph = !colSizing && valid && FFltrPopPressCol >= 0 && FFltrPopPressCol == ACol &&
                         HasFilterEdit(RealColIndex(ACol), ARow);
  if (!alive) return;
  if (typeGlyph) {
    const TRect r = CellRect(ACol, ARow);
    const int glyph = int(Round(16 * FDPIScale));
    FFltrPopPressCol = -1;
    const int x = LogicalX(*this, X);  // mirrored right to left, as the press
    if (x >= r.Left && x < r.Left + glyph && Y >= r.Top && Y < r.Top + glyph) {
      ShowFilterTypeMenu(ACol, ARow);
      return;
    }
  }
  // The glyph of the filter row opens the column's filter drop-down; any
  // other release closes an open one.
  // (The list's handlers, the program's, may free the grid.)
  if (Button == mbLeft && !colSizing) FilterDropDownRelease(ACol, ARow, X, Y);
  else if (FFilterCol >= 0) CloseFilterDropDown();
  if (!alive) return;
  // Disjunct cells.
  if (FMouseActions->DisjunctCellSelect() && Button == mbLeft && valid) {
    const TPoint base = BaseCell(RealColIndex(ACol), ARow);
    const int bc = DisplColIndex(base.X);
    // (Whether the cell is fixed is the program's answer, whose handler may
    // free the grid.)
    const bool fixedCell = bc < FixedCols() || base.Y < FixedRows() || IsFixed(bc, base.Y);
    if (!alive) return;
    if (fixedCell && !Shift.Contains(ssCtrl)) {
      FSelectedCellSet.Clear();
      Invalidate();
      selChanged = true;
    } else {
      bool can = true;
      if (OnSelectCell) OnSelectCell(this, bc, base.Y, can);
      if (!alive) return;
      if (!can) return;
      if (Shift.Contains(ssShift)) {
        FSelectedCellSet.Add(ACol, ARow);
      } else if (Shift.Contains(ssCtrl)) {
        FSelectedCellSet.Toggle(bc, base.Y);
      } else {
        for (const TGridCoord& c : FSelectedCellSet.Cells()) RepaintCell(c.X, c.Y);
        FSelectedCellSet.Clear();
        FSelectedCellSet.Add(bc, base.Y);
      }
      const TGridRect sel = Selection();
      if (sel.Left == sel.Right && sel.Top == sel.Bottom) {
        RepaintCell(ACol, ARow);
      } else {
        for (int r = sel.Top; r <= sel.Bottom; ++r)
          for (int c = sel.Left; c <= sel.Right; ++c) FSelectedCellSet.Add(c, r);
        for (const TGridCoord& c : FSelectedCellSet.Cells()) RepaintCell(c.X, c.Y);
        RepaintCell(ACol, ARow);
      }
    }
  }
  if (selChanged && !FBlockSelChange) SelectionChanged(entry.Left, entry.Top, entry.Right, entry.Bottom);
  if (!alive) return;
  // The framework's release (not a right release while moving columns).
  if (!(Button == mbRight && GridState() == gsColMoving)) {
    const TGridRect before = Selection();
    TBaseGrid::MouseUp(Button, Shift, X, Y);
    if (!alive) return;
    if (FControlLook->FixedGradientDownTo() != clNone && valid && ARow == FixedRows() - 1) RepaintCell(ACol, ARow);
    const TGridRect after = Selection();
    if (!(after == before)) SelectionChanged(after.Left, after.Top, after.Right, after.Bottom);
    if (!alive) return;
  }
}
