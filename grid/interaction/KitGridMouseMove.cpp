// The mouse moving over the grid: touch dragging, hover effects (hover row,
// hovered fixed cells, the list-view hot header, hovered cell buttons, the
// cell scroll bar, hover buttons), the selection modes a press acts on
// (row and column header select, select all, the selection resize handle),
// fixed-cell sizing borders, the start of a drag of the selection, the drag
// of a header that moves its column or row, hyperlinks under the mouse, the
// sizing hint; the cursor (WM_SETCURSOR), the cell hint, entering and
// leaving, and the focus messages.
//
// Where it keeps to this platform rather than the letter of its rules:
// - The sizing hint of a column or row border names the size the border
//   leaves when it is let go there (the framework's sizing line against the
//   sized column's leading edge): the rules' measure, the way from the
//   press, read "cw=37" over a column of 97 px. OnColumnSizing and
//   OnRowSizing still get the way from the press. A fixed column's or row's
//   border keeps the mouse coordinate.
// - InvokedFocusChange (set as a pop-up editor closes because its form
//   lost the activation) makes the grid ignore the focus that closing
//   hands back to it, and nothing more: the first WM_SETFOCUS it swallows
//   clears it, and so does the grid losing the focus (no such focus is on
//   its way then). Left set, it would swallow every later focus: no
//   OnEnter, no AlwaysEdit editor, and a rich-text editor that no longer
//   closes as the grid takes the focus.

#include <algorithm>
#include <cmath>

#include <QWidget>

#include "foundation/KitMiniHTMLEngine.h"
#include "grid/dataops/KitGridRowOpsSupport.h"
#include "grid/interaction/KitGridCursors.h"
#include "grid/interaction/KitGridEditLink.h"
#include "grid/interaction/KitGridInplaceEdit.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridBiDi.h"
#include "grid/model/KitGridHints.h"
#include "grid/model/KitGridHover.h"
#include "grid/model/KitGridLook.h"
#include "grid/model/KitGridUtils.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"

using kitgridops::TValueRestore;

namespace {}  // namespace

// ---------------------------------------------------------------------------
// MouseMove

void TKitStringGrid::MouseMove(TShiftState Shift, int X, int Y) {
  // A handler may free the grid (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  const TValueRestore<bool> inMove(this, FInMouseMove, true);
  const bool runTime = !FDesignTime && !ComponentState().Contains(csDesigning);
  const TGridRect entrySel = Selection();
  int ACol = -1, ARow = -1;
  MouseToCell(X, Y, ACol, ARow);
  const bool valid = InGrid(ACol, ARow);
  // The mouse in the cells' logical coordinates (mirrored right to left),
  // for the zones compared with cell rectangles below.
  const int LX = LogicalX(*this, X);
  Invokedchange = false;

  // 1. Dragging a range never opens an editor.
  if (FMouseActions->RangeSelectAndEdit() && FMouseDownMove && Options().Contains(goEditing) && !EditorMode())
    SetOptions(Options() - TGridOptions{goEditing});
  if (!alive) return;

  // 2. Touch drag: whole rows (columns) for the finger's way, the view kept
  // inside the grid at both ends.
  if (FScrollStart) {
    const int dy = ptdown.Y - Y;
    const int dx = LogicalX(*this, ptdown.X) - LX;
    if (std::abs(dy) >= std::abs(dx)) {
      const int height = DefaultRowHeight();
      if (VisibleRowCount() + FixedRows() < RowCount() && height > 0) {
        const int maxTop = std::max(FixedRows(), RowCount() - VisibleRowCount());
        const int top = std::clamp(dy / height + FTopDown, FixedRows(), maxTop);
        if (top != TopRow()) SetTopRow(top);
        if (!alive) return;
      }
    } else {
      const int width = DefaultColWidth();
      if (VisibleColCount() + FixedCols() < ColCount() && width > 0) {
        const int maxLeft = std::max(FixedCols(), ColCount() - VisibleColCount());
        const int left = std::clamp(dx / width + FLeftRight, FixedCols(), maxLeft);
        if (left != LeftCol()) SetLeftCol(left);
        if (!alive) return;
      }
    }
  }

  // 3. The selection rectangle follows the selection.
  if (GridState() == gsSelecting && FSelectionRectangle) FSizeSelection = Selection();

  // 4. The pop-up tool bar follows the mouse. (Whether the cell is fixed is
  // the program's answer, whose handler may free the grid.)
  if (runTime) UpdatePopupToolBar(valid ? ACol : -1, valid ? ARow : -1);
  if (!alive) return;

  // 5. Run time, over a cell: hover row, cell scroll bar, hover buttons.
  if (runTime) {
    if (FHoverRow && valid && ARow != FHoverRowIdx) {
      const int old = FHoverRowIdx;
      FHoverRowIdx = ARow;
      RepaintRow(ARow);
      if (old >= 0 && old < RowCount()) RepaintRow(old);
    }
    PlaceCellScrollBar(ACol, ARow, valid && HasScrollBar(RealColIndex(ACol), ARow));
    if (FHoverButtons->Enabled() && FHoverButtons->Buttons()->Count() > 0 && FHoverButtonForm != nullptr) {
      // Fixed footer rows are fixed rows, fixed right columns fixed
      // columns: neither shows the buttons for normal rows only nor
      // becomes current.
      const bool normalRow = ARow >= FixedRows() && ARow < RowCount() - FixedFooters();
      bool allow = valid && (FHoverButtons->Rows() == hrAll || (normalRow && Focused()));
      if (allow) HoverButtonsShow(X, Y, allow);
      if (!alive) return;
      // A handler that cut the rows took the cell under the mouse away: the
      // move ends here.
      if (ARow >= RowCount() || ACol >= ColCount()) {
        HideButtonForm();
        return;
      }
      if (allow) {
        FHoverButtonRow = ARow;
        if (FHoverButtons->MoveActiveRow() && normalRow && ARow != Row()) {
          if (Options().Contains(goRowSelect)) SetRowEx(ARow);
          else if (ACol >= FixedCols()) {
            // (Whether the cell is fixed is the program's answer, whose
            // handler may free the grid.)
            const bool fixed = IsFixed(ACol, ARow);
            if (!alive) return;
            if (!fixed) FocusCell(ACol, ARow);
          }
          if (!alive) return;
        }
        ShowHoverButtonForm(ARow);
      } else {
        HideButtonForm();
        if (!alive) return;
      }
    }
  } else if (FHoverButtonForm != nullptr && FHoverButtonForm->Visible()) {
    // At design time the hover buttons are never shown.
    HideButtonForm();
    if (!alive) return;
  }

  // 6. Hovered fixed cells.
  if (FHoverFixedCells != hfNone && !FNoMouseLeave) {
    const TGridCoord old = FHoverFixedCell;
    const TGridCoord now = valid ? TGridCoord{ACol, ARow} : TGridCoord{-1, -1};
    if (!(old == now)) {
      FHoverFixedCell = now;
      if (old.X >= 0 && old.Y >= 0 && InGrid(old.X, old.Y) && (old.X < FixedCols() || old.Y < FixedRows()))
        RepaintCell(old.X, old.Y);
      if (valid && (ACol < FixedCols() || ARow < FixedRows())) RepaintCell(ACol, ARow);
    }
  }

  // 7. The list-view look's hot header.
  if (FLook == glListView) {
    const TPoint now = valid ? TPoint(ACol, ARow) : TPoint(-1, -1);
    if (!(now == FHotFixedCell)) {
      const TPoint old = FHotFixedCell;
      FHotFixedCell = now;
      if (old.X >= 0 && old.Y >= 0 && old.Y < FixedRows() && InGrid(old.X, old.Y)) RepaintCell(old.X, old.Y);
      if (valid && ARow < FixedRows()) RepaintCell(ACol, ARow);
    }
  }

  // 8. A hovered cell button or expand button. A merged area's button is
  // its base cell's, drawn over the area from the base cell as shown: the
  // mouse over any cell of the area hovers that cell, the one a press there
  // pushes and the one painted.
  {
    TGridCoord now{-1, -1};
    if (valid) {
      const TPoint base = BaseCell(RealColIndex(ACol), ARow);
      const int bc = DisplColIndex(base.X);
      const int rc = base.X;
      if ((HasButton(rc, base.Y) && GetButtonRect(bc, base.Y).Contains(TPoint(LX, Y))) ||
          (HasCellType(rc, base.Y, TCellTypes{ctExpand}) && GetExpandRect(bc, base.Y).Contains(TPoint(LX, Y))))
        now = TGridCoord{bc, base.Y};
    }
    if (!(now == FHoverButtonCell)) {
      const TGridCoord old = FHoverButtonCell;
      FHoverButtonCell = now;
      if (old.X >= 0 && InGrid(old.X, old.Y)) RepaintCell(old.X, old.Y);
      if (now.X >= 0) RepaintCell(now.X, now.Y);
    }
  }

  // 9. Dragging over the row headers selects rows.
  if (FMouseSelectStart != -1 && FMouseActions->RowSelect() && FMouseSelectMode == msRowSelect && ARow >= FixedRows() &&
      ARow <= RowCount() - FFixedFooters) {
    // The rows of the data only: the drag stops at the last one before the
    // footer rows (the floating footer's row among them), as the press on a
    // row header does.
    const int lastData =
        std::max(FixedRows(), std::min(RowCount() - FFixedFooters, RowCount() - FloatingFooterRows()) - 1);
    const int r = std::clamp(ARow, FixedRows(), lastData);
    const TGridRect sel{FixedCols(), std::max(FixedRows(), std::min(FMouseSelectStart, r)), ColCount() - 1,
                        std::max(FMouseSelectStart, r)};
    if (!(sel == Selection())) {
      TCustomGrid::SetSelection(sel);
      if (!alive) return;
      if (FSelectionRectangle) {
        Invalidate();
        FSizeSelection = sel;
      }
    }
    if (Y > Height() - 4 && TopRow() + VisibleRowCount() < RowCount()) SetTopRow(TopRow() + 1);
    if (!alive) return;
    if (FixedRows() > 0 && Y < RowHeights(0) && TopRow() > FixedRows()) {
      SetTopRow(TopRow() - 1);
      if (!alive) return;
      FMouseSelectScrolledUp = true;
    }
  }

  // 10. Dragging over the column headers selects columns.
  if (FMouseSelectStart != -1 && FMouseActions->ColSelect() && FMouseSelectMode == msColSelect && ACol >= 0) {
    const int c = std::clamp(ACol, FixedCols(), ColCount() - 1);
    const TGridRect sel{std::max(FixedCols(), std::min(FMouseSelectStart, c)), FixedRows(),
                        std::max(FMouseSelectStart, c), RowCount() - 1};
    if (!(sel == Selection())) {
      TCustomGrid::SetSelection(sel);
      if (!alive) return;
      if (FSelectionRectangle) {
        Invalidate();
        FSizeSelection = sel;
      }
    }
  }

  // 11. The borders of the fixed columns (rows) size them.
  FSizeFixed = false;
  if (valid && runTime && Options().Contains(goColSizing)) {
    int edge = 0;
    for (int c = 0; c < FixedCols(); ++c) {
      edge += ColWidths(c) + 1;
      if (std::abs(edge - LX) < 3) {
        bool allow = FMouseActions->SizeFixedCol();
        if (allow) ColumnSize(c, allow);
        if (!alive) return;
        FSizeFixed = allow;
      }
    }
  }
  if (FSizingFixed) {
    DrawColSizingLine(FSizeFixedX);
    FSizeFixedX = X;
    DrawColSizingLine(FSizeFixedX);
  }
  FSizeFixedR = false;
  if (valid && runTime && Options().Contains(goRowSizing)) {
    int edge = 0;
    for (int r = 0; r < FixedRows(); ++r) {
      edge += RowHeights(r) + 1;
      if (std::abs(edge - Y) < 3) FSizeFixedR = FMouseActions->SizeFixedRow();
    }
  }
  if (FSizingFixedR) {
    DrawRowSizingLine(FSizeFixedY);
    FSizeFixedY = Y;
    DrawRowSizingLine(FSizeFixedY);
  }

  // 12. The selection resize handle.
  const TRect handle = SelectionResizerRect();
  if (!alive) return;
  const bool overHandle = !handle.IsEmpty() && handle.Contains(TPoint(LX, Y));

  // 13. A press inside the selection starts a drag of it once the mouse has
  // moved more than 3 pixels.
  if (FSelectionClick && IsLeftButtonDown() && valid) {
    const bool far = std::abs(X - Clickposx) > 3 || std::abs(Y - Clickposy) > 3;
    if (far && FDragDropSettings->OleDropSource() && GridState() != gsColSizing && !overHandle) {
      FSelectionClick = false;
      StartOleSelectionDrag(ACol, ARow);
      return;
    }
    if (!far && GridState() == gsNormal) SetGridState(gsSelecting);
  }

  // 14. Sizing and moving as the framework started them.
  if (runTime) {
    if (GridState() == gsColSizing) ColSized = true;
    if (GridState() == gsRowSizing) RowSized = true;
    if (GridState() == gsColMoving) {
      // Not onto the filter row.
      bool allow = !(FFilterEdit->Enabled() && FFilterEdit->Row() == 0 && ARow == 0);
      if (allow && OnColumnMove) OnColumnMove(this, Movecell, allow);
      if (!alive) return;
      if (!allow) SetGridState(gsNormal);
    } else if (GridState() == gsRowMoving) {
      bool allow = true;
      if (OnRowMove) OnRowMove(this, Movecell, allow);
      if (!alive) return;
      if (!allow) SetGridState(gsNormal);
    }
  }

  // 15. A header dragged to move its column or row.
  // (The drag tells the program, OnColumnMoving and OnRowMoving, whose
  // handler may free the grid.)
  if ((GridState() == gsColMoving || GridState() == gsRowMoving) && RowCount() > 1 &&
      !(X == Clickposx && Y == Clickposy) && FEnhRowColMove && !FSizingFixed && !FSizingFixedR) {
    MoveHeaderDrag(X, Y);
    if (!alive) return;
  }

  // 16. - 17. The selection modes a press acts on.
  if (runTime) {
    FMouseSelectMode = overHandle ? msSelectionResize : msNormal;
    if (overHandle) Invokedchange = true;
    if (valid && !overHandle && GridState() == gsNormal) {
      const bool fixedRow = ARow < FixedRows();
      const bool fixedCol = ACol < FixedCols();
      const bool sizing = IsOnSizingBorder(X, Y);
      if (fixedRow && (ACol == 0 || (fixedCol && FMouseActions->AllSelectAllFixedColumns())) &&
          FMouseActions->AllSelect()) {
        bool ok = true;
        if (FFilterDropDownAuto && ARow == FFilterDropDownRow) {
          const TRect cr = CellRect(ACol, ARow);
          ok = LX < cr.Right - 18 && ColumnOffersFilterList(RealColIndex(ACol));
          if (!alive) return;
        }
        if (ok) {
          FMouseSelectMode = msAllSelect;
          Invokedchange = true;
        }
      } else if (fixedRow && !fixedCol && FMouseActions->ColSelect() && !sizing) {
        FMouseSelectMode = msColSelect;
        Invokedchange = true;
      } else if (fixedCol && (ARow >= FixedRows() || FMouseSelectScrolledUp) &&
                 ARow <= RowCount() - (FloatingFooter()->Visible() ? 2 : 1) && FMouseActions->RowSelect() && !sizing &&
                 // (a node's glyph in the row header expands and contracts)
                 !(IsNode(ARow) && RealColIndex(ACol) == FCellNode->NodeColumn() && IsInNodeButton(ARow, LX))) {
        FMouseSelectMode = msRowSelect;
        Invokedchange = true;
      }
    }
  }

  // 18. Hyperlinks under the mouse.
  if (valid && runTime) UpdateLinkHover(ACol, ARow, X, Y);
  if (!alive) return;

  // 19. No cursor chosen: the grid's own again.
  if (!Invokedchange && TControl::Cursor() != FOldCursor && !FWheelPan) TControl::SetCursor(FOldCursor);

  // 20. The hint and the balloon of another cell go.
  {
    TPoint base(-1, -1);
    if (valid) {
      const TPoint b = BaseCell(RealColIndex(ACol), ARow);
      base = TPoint(DisplColIndex(b.X), b.Y);
    }
    if (!(base == FLastHintPos)) {
      // The application's OnHint (a program's) may free the grid.
      if (Application) Application->CancelHint();
      if (!alive) return;
      if (FCellHintWnd != nullptr) FCellHintWnd->SetVisible(false);
      FLastHintPos = TPoint(-2, -2);
    }
    if (FBalloon->Enable() && FBalloonTip != nullptr) {
      const TGridCoord cell = valid ? TGridCoord{base.X, base.Y} : TGridCoord{ACol, ARow};
      if (!(cell == FLastBalloonCell)) {
        FBalloonTip->Pop();
        FLastBalloonCell = TGridCoord{-2, -2};
      }
    }
  }

  // 21. The selection rectangle repaints what changed.
  if (GridState() == gsSelecting && FSelectionRectangle && !(Selection() == FMoveSelection)) {
    FMoveSelection = Selection();
    Invalidate();
  }

  // 22. The framework's move.
  TBaseGrid::MouseMove(Shift, X, Y);
  if (!alive) return;

  // 23. The left column stays with KeepHorizScroll while the button is held.
  if (FNavigation->KeepHorizScroll() && FMouseKeepDown && GridState() != gsColMoving && LeftCol() != FOldKeepLeftCol &&
      FOldKeepLeftCol >= FixedCols() && FOldKeepLeftCol < ColCount()) {
    BeginUpdate();
    SetLeftCol(FOldKeepLeftCol);
    if (!alive) return;
    EndUpdate();
  }

  // 24. Sizing feedback.
  const bool colSizing = GridState() == gsColSizing || FSizingFixed;
  const bool rowSizing = GridState() == gsRowSizing || FSizingFixedR;
  if (colSizing && OnColumnSizing) {
    if (FSizingFixed) OnColumnSizing(this, 0, FSizeFixedX);
    else if (Colclicked >= 0 && Rowclicked >= 0)
      OnColumnSizing(this, Colclicked, LX - CellRect(Colclicked, Rowclicked).Left - Clickposdx);
    if (!alive) return;
  }
  if (rowSizing && OnRowSizing) {
    if (FSizingFixedR) OnRowSizing(this, 0, FSizeFixedY);
    else if (Colclicked >= 0 && Rowclicked >= 0)
      OnRowSizing(this, Rowclicked, Y - CellRect(Colclicked, Rowclicked).Top - Clickposdy);
    if (!alive) return;
  }

  // 25. The sizing hint.
  if ((FDesignTime || FHintShowSizing) && (colSizing || rowSizing)) ShowSizingHint(X, Y);

  // 26. The window shows the move at once; a changed selection is told.
  if (FEnhRowColMove && (GridState() == gsColMoving || GridState() == gsRowMoving) && FMoveButton != nullptr)
    FMoveButton->Update();
  const TGridRect now = Selection();
  if (!(now == entrySel)) SelectionChanged(now.Left, now.Top, now.Right, now.Bottom);
}

// ---------------------------------------------------------------------------
// Pieces of the move

void TKitStringGrid::PlaceCellScrollBar(int ACol, int ARow, bool Over) {
  if (FCellScrollBar == nullptr) return;
  if (!Over) {
    if (FCellScrollBar->Visible()) FCellScrollBar->SetVisible(false);
    FScrollCol = -1;
    FScrollRow = -1;
    return;
  }
  const int rc = RealColIndex(ACol);
  const TScrollProp prop = GetScrollProp(rc, ARow);
  const int pos = GetScrollPosition(rc, ARow);
  const bool sameCell = FScrollCol == ACol && FScrollRow == ARow && FCellScrollBar->Visible();
  FScrollCol = ACol;
  FScrollRow = ARow;
  if (prop.PageSize < prop.Range && !sameCell) {
    const int gl = GridLineWidth();
    const TRect r = CellRect(ACol, ARow);
    FCellScrollBar->SetSmallChange(10);
    FCellScrollBar->SetLargeChange(100);
    FCellScrollBar->SetPageSize(0);
    FCellScrollBar->SetParams(std::clamp(pos, 0, std::max(0, prop.Range)), 0, std::max(0, prop.Range));
    FCellScrollBar->SetPageSize(std::max(0, prop.PageSize));
    // Over the bar the cell paints at its right (left, right to left).
    const TRect bar = ClientOf(*this, TRect(r.Right - 17 - gl, r.Top + gl, r.Right - gl, r.Bottom - gl));
    FCellScrollBar->SetBounds(bar.Left, bar.Top, bar.Width(), bar.Height());
    FCellScrollBar->SetVisible(true);
  } else if (sameCell && FCellScrollBar->Position() != pos) {
    FCellScrollBar->SetPosition(pos);
  }
}

void TKitStringGrid::UpdateLinkHover(int ACol, int ARow, int X, int Y) {
  // A handler may free the grid (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  // The hand over a link. The grid's own change: CM_CURSORCHANGED keeps the
  // mouse select mode for it and clears the flag, which is set again after
  // it to tell the end of the move that this move chose its cursor (else
  // the move would put the grid's own cursor straight back).
  const auto showLinkCursor = [this] {
    Invokedchange = true;
    const TCursor hand = TKitGridUnit::HyperlinkCursor();
    if (TControl::Cursor() != hand) TControl::SetCursor(hand);
    Invokedchange = true;
  };
  const int rc = RealColIndex(ACol);
  // (The text is the program's answer, whose handler may free the grid.)
  const QString text = GetCellEx(rc, ARow);
  if (!alive) return;
  const int kind = GetCellTextKind(text, FEnableHTML);
  if (kind != 1) {
    if (FURLShow && ContainsUrl(text)) showLinkCursor();
    if (!FAnchor.isEmpty()) {
      if (OnAnchorExit) OnAnchorExit(this, ARow, ACol, FAnchor);
      if (!alive) return;
      FAnchor.clear();
    }
    if (FHoverCell.X >= 0) {
      const TPoint old = FHoverCell;
      FHoverCell = TPoint(-1, -1);
      FHoverlink = -1;
      if (InGrid(old.X, old.Y)) RepaintCell(old.X, old.Y);
    }
    return;
  }
  QString anchor, title, id, type, value;
  int link = -1;
  AnchorAt(ACol, ARow, X, Y, anchor, title, id, type, value, &link);
  if (!alive) return;
  if (FURLUnderlineOnHover) {
    // The cells whose underlined link changes are painted again.
    const bool onLink = !anchor.isEmpty() && link > 0;
    const TPoint now = onLink ? TPoint(ACol, ARow) : TPoint(-1, -1);
    if (!onLink) link = -1;
    if (!(now == FHoverCell) || link != FHoverlink) {
      const TPoint old = FHoverCell;
      FHoverCell = now;
      FHoverlink = link;
      if (InGrid(old.X, old.Y)) RepaintCell(old.X, old.Y);
      if (now.X >= 0 && !(now == old)) RepaintCell(now.X, now.Y);
    }
  }
  if (!anchor.isEmpty()) {
    QString hint = title.isEmpty() ? anchor : title;
    if (OnAnchorHint) OnAnchorHint(this, ARow, ACol, hint);
    if (!alive) return;
    if (!FLastAnchorHint.isEmpty() && hint != FLastAnchorHint && anchor != FAnchor) {
      FLastAnchorHint = hint;
      if (Application) Application->CancelHint();
      if (!alive) return;
    }
    showLinkCursor();
    if (anchor != FAnchor) {
      if (OnAnchorEnter) OnAnchorEnter(this, ARow, ACol, anchor);
      if (!alive) return;
      FAnchor = anchor;
    }
  } else if (!FAnchor.isEmpty()) {
    if (OnAnchorExit) OnAnchorExit(this, ARow, ACol, FAnchor);
    if (!alive) return;
    FAnchor.clear();
  }
}

void TKitStringGrid::StartOleSelectionDrag(int ACol, int ARow) {
  if (FDragDropSettings->OleColumnsOnly() && ARow >= FixedRows()) return;
  // The drop's handlers may free the grid (or its form).
  const TComponentGuard alive(this);
  StartBlockFocus();
  if (!alive) return;
  // The drag shows the dragged cells (or the header) at the mouse itself
  // (the drop source's picture), so no picture form is made here.
  const int res = StartOleDrag(ACol, ARow);
  (void)res;
  if (!alive) return;
  EndBlockFocus();
  HideDropMarkers(true, true, true);
  SetGridState(gsNormal);
}

void TKitStringGrid::PlaceMoveArrow(TArrowDirection Dir, TPoint Screen) {
  TArrowWindow* arrow = FArrows[Dir];
  if (arrow == nullptr) return;
  if (Screen.X == -1 && Screen.Y == -1) {
    arrow->SetVisible(false);
    return;
  }
  if (!HandleAllocated() || ComponentState().Contains(csDestroying)) return;
  // A pop-up window: its bounds are screen coordinates, and it shows over
  // every other window without taking the activation.
  const TRect box = TArrowWindow::ArrowBounds(Dir);
  arrow->SetBounds(Screen.X, Screen.Y, box.Right, box.Bottom);
  arrow->HandleNeeded();
  arrow->SetVisible(true);  // a window of its own: shown over the others, not activated
}

void TKitStringGrid::HideMoveVisuals() {
  for (TArrowDirection d : {arrUp, arrDown, arrLeft, arrRight}) PlaceMoveArrow(d, TPoint(-1, -1));
  if (FMoveButton != nullptr) {
    FMoveButton->SetEnabled(false);
    FMoveButton->SetVisible(false);
  }
}

void TKitStringGrid::MoveHeaderDrag(int X, int Y) {
  // A handler may free the grid (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  bool allow = true;
  // (OnStartBlockFocus, as every handler of the drag, may free the grid.)
  StartBlockFocus();
  if (!alive) return;
  const bool columns = GridState() == gsColMoving;
  int ACol = -1, ARow = -1;
  MouseToCell(X, Y, ACol, ARow);
  const int LX = LogicalX(*this, X);
  if (Movecell < 0) return;
  // The button that stands for the header at the mouse.
  if (FMoveButton == nullptr) {
    FMoveButton = new THeaderDragButton(this);
    FMoveButton->SetGrid(this);
  }
  // (The caption is the header's shown text: the program's answer, whose
  // handler may free the grid.)
  if (columns && Movecell >= FixedCols() && Movecell < ColCount()) {
    const QString caption = GetCellEx(RealColIndex(Movecell), 0);
    if (!alive) return;
    FMoveButton->SetCaption(caption);
    FMoveButton->SetWidth(ColWidths(Movecell));
    FMoveButton->SetHeight(RowHeights(0));
    FMovedColumn = Movecell;
  } else if (!columns && Movecell >= FixedRows() && Movecell < RowCount()) {
    const QString caption = GetCellEx(RealColIndex(0), Movecell);
    if (!alive) return;
    FMoveButton->SetCaption(caption);
    FMoveButton->SetWidth(ColWidths(0));
    FMoveButton->SetHeight(RowHeights(Movecell));
  }
  const TPoint at = ClientToScreen(TPoint(X - MoveOfsX, Y - MoveOfsY));
  FMoveButton->SetBounds(at.X, at.Y, FMoveButton->Width(), FMoveButton->Height());
  if (columns) {
    // The target column: the arrows stand at its left edge when it lies
    // before the moved column, else at its right edge.
    const int target = ACol >= 0 ? ACol : (LX < 0 ? LeftCol() : LeftCol() + VisibleColCount() - 1);
    const bool shown =
        target >= FixedCols() && target < ColCount() && target >= LeftCol() && target <= LeftCol() + VisibleColCount();
    FMoveColInd = std::clamp(target, FixedCols(), ColCount() - 1);
    if (shown) {
      const TRect r = CellRect(target, 0);
      const int edge = ClientEdge(*this, target < Movecell ? r.Left : r.Right);
      const int headerBottom = CellRect(target, FixedRows() - 1).Bottom;
      PlaceMoveArrow(arrUp, ClientToScreen(TPoint(edge - 5, headerBottom)));
      PlaceMoveArrow(arrDown, ClientToScreen(TPoint(edge - 5, r.Top - 8)));
    } else {
      PlaceMoveArrow(arrUp, TPoint(-1, -1));
      PlaceMoveArrow(arrDown, TPoint(-1, -1));
    }
    if (OnColumnMoving) OnColumnMoving(this, FMoveColInd, allow);
    if (!alive) return;
    // Auto-scroll at the ends.
    int fixedWidth = 0;
    for (int c = 0; c < FixedCols(); ++c) fixedWidth += ColWidths(c);
    if (VisibleColCount() + FixedCols() < ColCount()) {
      if (LX < fixedWidth && LeftCol() > FixedCols()) {
        SetLeftCol(LeftCol() - 1);
        Repaint();
      } else if (LX > Width() && LeftCol() + VisibleColCount() < ColCount()) {
        SetLeftCol(LeftCol() + 1);
        Repaint();
      }
    }
  } else {
    const bool footer = FloatingFooter()->Visible() && ARow == RowCount() - 1;
    const int target = ARow >= 0 ? ARow : (Y < 0 ? TopRow() : TopRow() + VisibleRowCount() - 1);
    const bool shown = !footer && target >= FixedRows() && target < RowCount() && target >= TopRow() &&
                       target <= TopRow() + VisibleRowCount();
    if (!footer) FMoveRowInd = std::clamp(target, FixedRows(), RowCount() - 1);
    if (shown) {
      const TRect r = CellRect(0, target);
      const int edge = target < Movecell ? r.Top : r.Bottom;
      PlaceMoveArrow(arrLeft, ClientToScreen(TPoint(-10, edge - 5)));
      PlaceMoveArrow(arrRight, ClientToScreen(TPoint(ClientWidth(), edge - 5)));
    } else {
      PlaceMoveArrow(arrLeft, TPoint(-1, -1));
      PlaceMoveArrow(arrRight, TPoint(-1, -1));
    }
    if (OnRowMoving) OnRowMoving(this, FMoveRowInd, allow);
    if (!alive) return;
    int fixedHeight = 0;
    for (int r = 0; r < FixedRows(); ++r) fixedHeight += RowHeights(r);
    if (VisibleRowCount() + FixedRows() < RowCount()) {
      if (Y < fixedHeight && TopRow() > FixedRows()) {
        SetTopRow(TopRow() - 1);
        Repaint();
      } else if (Y > Height() && TopRow() + VisibleRowCount() < RowCount()) {
        SetTopRow(TopRow() + 1);
        Repaint();
      }
    }
  }
  if (!FMoveButton->Visible()) {
    FMoveButton->SetEnabled(true);
    FMoveButton->SetVisible(true);
  }
  if (Screen) Screen->SetCursor(allow ? crDrag : crNoDrop);
  if (!allow && GridState() == gsNormal) TControl::SetCursor(FOldCursor);
  Invokedchange = true;
}

void TKitStringGrid::ShowSizingHint(int X, int Y) {
  QString value;
  const bool fixed = FSizingFixed || FSizingFixedR;
  const bool cols = GridState() == gsColSizing || FSizingFixed;
  if (FSizingFixed) {
    value = QString::number(FSizeFixedX);
  } else if (FSizingFixedR) {
    value = QString::number(FSizeFixedY);
  } else if (SizingIndex() >= 0 && SizingIndex() < (cols ? ColCount() : RowCount())) {
    // The size the border leaves when it is let go here (the framework's
    // sizing line against the sized column's or row's leading edge).
    const TRect sized = cols ? CellRect(SizingIndex(), 0) : CellRect(0, SizingIndex());
    value = QString::number(std::max(SizingPos() - (cols ? sized.Left : sized.Top), 1));
  } else if (cols) {
    const int col = Colclicked >= 0 ? Colclicked : ColCount() - 1;
    const int row = Rowclicked >= 0 ? Rowclicked : 0;
    value = QString::number(LogicalX(*this, X) - CellRect(col, row).Left - Clickposdx);
  } else {
    const int col = Colclicked >= 0 ? Colclicked : 0;
    const int row = Rowclicked >= 0 ? Rowclicked : 0;
    value = QString::number(Y - CellRect(col, row).Top - Clickposdy);
  }
  const QString text = (cols ? QStringLiteral("cw=<b>") : QStringLiteral("rh=<b>")) + value + QStringLiteral("</b>");
  FScrollHintText = text;
  const TPoint at =
      ClientOf(*this, fixed ? CellRect(0, 0) : CellRect(std::max(Colclicked, 0), std::max(Rowclicked, 0))).TopLeft();
  if (!HandleAllocated()) {
    FScrollHintShow = true;
    return;
  }
  if (FScrollHintWnd == nullptr) FScrollHintWnd = new THTMLHintWindow(this);
  FScrollHintWnd->SetColor(FHintColor);
  const TPoint s = ClientToScreen(at);
  FScrollHintWnd->ActivateHint(TRect(s.X, s.Y, s.X + 200, s.Y + 20), text, 200);
  FScrollHintShow = true;
}

void TKitStringGrid::HideScrollHint() {
  if (FScrollHintWnd != nullptr) FScrollHintWnd->SetVisible(false);
  FScrollHintShow = false;
  FScrollHintText.clear();
}

void TKitStringGrid::ShowScrollHint(const QString& Text, int MaxWidth) {
  FScrollHintText = Text;
  FScrollHintShow = true;
  if (!HandleAllocated()) return;
  if (FScrollHintWnd == nullptr) FScrollHintWnd = new THTMLHintWindow(this);
  FScrollHintWnd->SetColor(FHintColor);
  POINT p;
  GetCursorPos(&p);
  FScrollHintWnd->ActivateHint(TRect(p.x + 10, p.y, p.x + 10 + MaxWidth, p.y + 20), Text, MaxWidth);
}

// ---------------------------------------------------------------------------
// Cursor

void TKitStringGrid::WMSetCursor(TMessage& Message) {
  TWMSetCursor s(Message);
  const bool client = s.HitTest() == HTCLIENT && HandleAllocated() && s.CursorWnd() == Handle();
  if (client && FWheelPan) {
    ApplyCursor(kitgridcursors::Shown(FPanCursor));
    Message.Result = 1;
    return;
  }
  const bool sizing = GridState() == gsColSizing || GridState() == gsRowSizing || FSizingFixed || FSizingFixedR;
  if (client && FMouseSelectMode != msNormal && !sizing) {
    TCursor c = crDefault;
    switch (FMouseSelectMode) {
      case msColSelect: c = kitgridcursors::Shown(crGridColSelect); break;
      case msRowSelect: c = kitgridcursors::Shown(crGridRowSelect); break;
      case msAllSelect:
      case msSelectionResize: c = kitgridcursors::Shown(crGridAllSelect); break;
      default: break;
    }
    if (c != crDefault) {
      ApplyCursor(c);
      Message.Result = 1;
      return;
    }
  }
  // A grid picking cells shows the cell selector.
  if (client && FCellSelectorMode) {
    ApplyCursor(kitgridcursors::Shown(crGridCellSelector));
    Message.Result = 1;
    return;
  }
  // The sizing question and the cell's cursor go to the program's
  // handlers, which may free the grid (or its form).
  const TComponentGuard alive(this);
  TCustomGrid::WMSetCursor(Message);
  if (!alive) return;
  if (client) {
    POINT p;
    GetCursorPos(&p);
    const TPoint pt = ScreenToClient(TPoint(p.x, p.y));
    int c = -1, r = -1;
    MouseToCell(pt.X, pt.Y, c, r);
    if (InGrid(c, r)) GetCellCursor(c, r, pt.X, pt.Y);
    if (!alive) return;
    if (FSizeFixed || FSizingFixed) {
      ApplyCursor(crHSplit);
      Message.Result = 1;
    } else if (FSizeFixedR || FSizingFixedR) {
      ApplyCursor(crVSplit);
      Message.Result = 1;
    }
  }
}

// ---------------------------------------------------------------------------
// Entering and leaving

void TKitStringGrid::CMMouseEnter(TMessage& Message) {
  // A handler may free the control (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  Inherited<TCustomGrid>(Message);
  if (!alive) return;
  if (FMouseActions->AutoFocus() && !Focused() && CanFocus()) SetFocus();
}

void TKitStringGrid::CMMouseLeave(TMessage& Message) {
  // A handler may free the control (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  Inherited<TCustomGrid>(Message);
  if (!alive) return;
  PopupToolBarMouseLeave();
  FMouseSelectMode = msNormal;
  FSizeFixed = false;
  FSizeFixedR = false;
  if (!FNoMouseLeave && FHoverFixedCell.X >= 0) {
    const TGridCoord old = FHoverFixedCell;
    FHoverFixedCell = TGridCoord{-1, -1};
    if (InGrid(old.X, old.Y)) RepaintCell(old.X, old.Y);
  }
  if (FLook == glListView && FHotFixedCell.X >= 0) {
    const TPoint old = FHotFixedCell;
    FHotFixedCell = TPoint(-1, -1);
    if (InGrid(old.X, old.Y)) RepaintCell(old.X, old.Y);
  }
  if (FHoverRow && FHoverRowIdx >= 0) {
    const int old = FHoverRowIdx;
    FHoverRowIdx = -1;
    if (old < RowCount()) RepaintRow(old);
  }
  if (FHoverButtonForm != nullptr && FHoverButtonForm->Visible()) {
    POINT p;
    GetCursorPos(&p);
    if (!FHoverButtonForm->BoundsRect().Contains(TPoint(p.x, p.y))) HideButtonForm();
    else WatchToolBarLeave();
  }
  if (FCellHintWnd != nullptr) FCellHintWnd->SetVisible(false);
  // A link underlined under the mouse is plain again.
  if (FHoverCell.X >= 0) {
    const TPoint old = FHoverCell;
    FHoverCell = TPoint(-1, -1);
    FHoverlink = -1;
    if (InGrid(old.X, old.Y)) RepaintCell(old.X, old.Y);
  }
}

// ---------------------------------------------------------------------------
// Focus

void TKitStringGrid::WMKillFocus(TMessage& Message) {
  // A handler may free the control (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  // The grid losing the focus: no focus the closing of a pop-up editor
  // handed back is still on its way.
  InvokedFocusChange = false;
  if (FBlockKill) {
    Message.Result = 1;
    return;
  }
  TCustomGrid::WMKillFocus(Message);
  if (!alive) return;
  if (IsMergedCell(RealColIndex(Col()), Row())) RepaintCell(Col(), Row());
  if (FCtrlDown) {
    FCtrlDown = false;
    const int dc = DisplColIndex(FCtrlXY.X);
    if (dc >= 0 && FCtrlXY.Y >= 0 && InGrid(dc, FCtrlXY.Y)) RepaintCell(dc, FCtrlXY.Y);
  }
  HideHoverButtons();
}

void TKitStringGrid::WMSetFocus(TMessage& Message) {
  // A handler may free the control (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  // The focus the closing of a pop-up editor hands back is ignored, once.
  if (InvokedFocusChange) {
    InvokedFocusChange = false;
    return;
  }
  TCustomGrid::WMSetFocus(Message);
  if (!alive) return;
  if (InGrid(Col(), Row()) && HasCheckBox(RealColIndex(Col()), Row())) return;
  // A rich-text editor left open is closed when the grid takes the focus.
  if (FEditMode && FCurrentEditor == edRichEdit) HideInplaceEdit();
  if (!alive) return;
  // Always editing: the focus coming to the grid goes on into the editor of
  // the current cell.
  if (FNavigation->AlwaysEdit() && InGrid(Col(), Row()) && !FEditMode) {
    const int realCol = RealColIndex(Col());
    bool canEdit = true;
    IsCellEditable(realCol, Row(), canEdit);
    if (!alive) return;
    const bool visible = Col() >= LeftCol() && Col() < LeftCol() + VisibleColCount() && Row() >= TopRow() &&
                         Row() < TopRow() + VisibleRowCount();
    const bool moving = GridState() == gsRowMoving || GridState() == gsColMoving;
    if (TKitInplaceEdit* edit = NormalEdit()) {
      TEditorType kind = FDefaultEditor;
      GetCellEditorType(realCol, Row(), kind);
      if (!alive) return;
      const bool textKind = kind == edNormal || kind == edCapital || kind == edMixedCase || kind == edLowerCase ||
                            kind == edUpperCase || kind == edValidChars;
      const bool fromEditor = edit->HandleAllocated() && HWND(Message.WParam) == edit->Handle();
      if (!fromEditor && !moving && textKind && canEdit && visible) {
        ShowInplaceEdit();
        if (!alive) return;
        Message.Result = 0;
      }
    } else if (canEdit && visible && !FMouseActions->DirectEdit() && !FControlLook->DropDownAlwaysVisible()) {
      bool hasCombo = false;
      if (OnHasComboBox) OnHasComboBox(this, realCol, Row(), hasCombo);
      if (!alive) return;
      if (hasCombo) ShowInplaceEdit();
      if (!alive) return;
    }
  }
  if (InGrid(Col(), Row()) && IsMergedCell(RealColIndex(Col()), Row())) {
    const TGridRect full = FullCell(RealColIndex(Col()), Row());
    for (int r = full.Top; r <= full.Bottom; ++r)
      for (int c = full.Left; c <= full.Right; ++c)
        if (InGrid(DisplColIndex(c), r)) RepaintCell(DisplColIndex(c), r);
  }
}

void TKitStringGrid::DoEnter() {
  // A handler may free the control (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  if (FBlockFocus) return;
  // An open custom editor that keeps the focus is left alone.
  if (FCustomEditorOpen && FEditLink != nullptr && FEditLink->KeepFocus()) return;
  // The current cell is remembered as the old cell even when the
  // framework's handling (the program's OnEnter) raises.
  try {
    TBaseGrid::DoEnter();
    if (!alive) return;
  } catch (...) {
    StoreOldCell(Col(), Row());
    throw;
  }
  if ((Options().Contains(goEditing) || FMouseActions->RangeSelectAndEdit()) && InGrid(Col(), Row()))
    SelectCell(Col(), Row());
  if (!alive) return;
  StoreOldCell(Col(), Row());
  if (FMouseActions->HotmailRowSelect() && Col() == ColCount() && LeftCol() < ColCount() && TopRow() < RowCount())
    FocusCell(LeftCol(), TopRow());
}

void TKitStringGrid::DoExit() {
  // A handler may free the control (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  if (FBlockKill) return;
  if (FSelChange && FMouseActions->DisjunctRowSelect()) SelectionToRowSelect(false);
  if (!alive) return;
  FSelChange = false;
  TBaseGrid::DoExit();
}

// ---------------------------------------------------------------------------
// Cell hints

void TKitStringGrid::CMHintShow(TMessage& Message) {
  // A handler may free the control (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
  if (info == nullptr) return;
  QString hint = info->HintStr;
  GetCellHintText(hint, *info);
  if (!alive) {
    // No hint for a grid that is gone.
    info->HintControl = nullptr;
    info->HintStr.clear();
    Message.Result = 1;
    return;
  }
  info->HintStr = hint;
  // Markup and wide text go to the grid's own hint window.
  const int kind = GetCellTextKind(hint, true);
  if (FUseInternalHintClass && !hint.isEmpty() && (kind == 1 || kind == 5) && HandleAllocated()) {
    if (FCellHintWnd == nullptr) FCellHintWnd = new THTMLHintWindow(this);
    FCellHintWnd->SetColor(info->HintColor);
    FCellHintWnd->SetWideFontName(Font()->Name());
    FCellHintWnd->ActivateHintData(TRect(info->HintPos.X, info->HintPos.Y, info->HintPos.X + 1, info->HintPos.Y + 1),
                                   hint, this);
    FLastCellHint = hint;
    Message.Result = 1;  // the framework's plain hint stays away
    return;
  }
  FLastCellHint = hint;
  Message.Result = 0;
}

void TKitStringGrid::GetCellHintText(QString& HintStr, THintInfo& HintInfo) {
  // A handler may free the grid (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  if (FControlLook->HintMaxWidth() > 0) HintInfo.HintMaxWidth = FControlLook->HintMaxWidth();
  const TPoint mouse = HintInfo.CursorPos;
  int ACol = -1, ARow = -1;
  MouseToCell(mouse.X, mouse.Y, ACol, ARow);
  QString wide;
  if (!InGrid(ACol, ARow)) {
    GridHint(-1, -1, wide, HintStr);
    return;
  }
  const TPoint b = BaseCell(RealColIndex(ACol), ARow);
  ACol = DisplColIndex(b.X);
  ARow = b.Y;
  const int rc = b.X;
  FLastHintPos = TPoint(ACol, ARow);
  const TRect cell = CellRect(ACol, ARow);
  // The cell as it is shown (mirrored right to left): the hint stands at its
  // corners there, and the comment's corner is the one its mark is painted
  // in.
  const TRect shown = ClientOf(*this, cell);
  TPoint pos(mouse.X, cell.Bottom + 6);
  QString comment;
  if (IsComment(rc, ARow, comment)) pos = TPoint(ClientEdge(*this, cell.Right), cell.Top);
  const QString text = GetCellEx(rc, ARow);
  if (!alive) return;
  const int kind = GetCellTextKind(text, FEnableHTML);
  bool anchorHint = false;
  if (kind == 1 && FAnchorHint) {
    QString anchor, title, id, type, value;
    const bool onAnchor = AnchorAt(ACol, ARow, mouse.X, mouse.Y, anchor, title, id, type, value);
    if (!alive) return;
    if (onAnchor && !anchor.isEmpty()) {
      QString h = title.isEmpty() ? anchor : title;
      if (OnAnchorHint) OnAnchorHint(this, ARow, ACol, h);
      if (!alive) return;
      FLastAnchorHint = h;
      HintStr = h;
      pos = TPoint(mouse.X + 8, mouse.Y - 16);
      anchorHint = true;
    }
  }
  const bool footerRow = FFixedFooters > 0 && ARow >= RowCount() - FFixedFooters;
  const bool rightFixed = FFixedRightCols > 0 && ACol >= ColCount() - FFixedRightCols;
  auto cellText = [&]() {
    if (kind == 5 || FHTMLHint || kind != 1) return text;
    return GetStrippedCell(rc, ARow);
  };
  if (!anchorHint && FHintShowCells && ACol >= FixedCols() && ARow >= FixedRows() && !rightFixed && !footerRow) {
    HintStr = cellText();
    if (!alive) return;
    pos = TPoint(mouse.X, cell.Top);
  }
  if (!anchorHint && FHintShowLargeText) {
    const TSize need = GetCellTextSize(ACol, ARow, false, false);
    if (!alive) return;
    if (need.cx > cell.Width() || need.cy > cell.Height()) {
      HintStr = cellText();
      if (!alive) return;
      pos = FHintShowLargeTextPos == hpMouse ? mouse : shown.TopLeft();
    }
  }
  const bool floatingFooterRow = FloatingFooter()->Visible() && ARow == RowCount() - 1;
  if (!floatingFooterRow) GridHint(ACol, ARow, wide, HintStr);
  if (!alive) return;
  const int finalKind = GetCellTextKind(HintStr, true);
  if (FUseInternalHintClass && (finalKind == 1 || finalKind == 5)) HintInfo.HintData = this;
  HintInfo.HintPos = ClientToScreen(pos);
  HintInfo.HintColor = FHintColor;
}
