// The left button going down over the grid: the grid's decision tree over
// what the press hit (selection resize handle, touch gesture, fixed-cell
// sizing border, pushed header, radio group, selection drag, rating stars,
// cell button, expand button, hyperlink or form control, header selection,
// check box, edit button, direct edit), falling back to the framework
// grid's own press for what it does not consume; the right button; and the
// override of the framework's mouse-down (edit on click into the current
// cell, the header drop-down button, synchronised grids).
//
// Rules kept here on purpose:
// - A touch-scroll press toggles (Ctrl) or clears the row selection only
//   with DisjunctRowSelect: without it no row selection is shown or used,
//   and marks set there would come back as a stale selection once
//   DisjunctRowSelect is switched on. The pressed row becomes current
//   through the framework's press handling, which runs right after.
// - A plain press on a row's own check box (column 0's with
//   HotmailRowSelect, or a row check box of any column that the check-box
//   step toggles) does not clear the other picked rows first, as a plain
//   press elsewhere in a disjunct row selection does: it toggles its own
//   row's pick alone, as a Ctrl press would. Clearing first left the
//   clicked row picked and every other pick gone, so a checked box could
//   never be unchecked by a click. A press beside a row check box of
//   another column than Hotmail's column 0 (with PreciseCheckBoxCheck)
//   keeps the general rule.

#include <algorithm>
#include <cmath>

#include <QUrl>

#include "foundation/KitCaseBlind.h"
#include "foundation/KitMiniHTMLEngine.h"
#include "foundation/KitMiniHTMLText.h"
#include "grid/dataops/KitGridRowOpsSupport.h"
#include "grid/interaction/KitGridEditLink.h"
#include "grid/interaction/KitGridFixedEdit.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridBiDi.h"
#include "grid/model/KitGridInternal.h"
#include "grid/model/KitGridUtils.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Shell.h"

using kitgridops::TValueRestore;

// ---------------------------------------------------------------------------
// Small answers

TShiftState TKitStringGrid::PressShiftValue() {
  // One value, the later test replacing the earlier: Ctrl, then Shift, then
  // Alt.
  TShiftState shift;
  if (kitgrid::KeyHeld(VK_CONTROL)) shift = TShiftState{ssCtrl};
  if (kitgrid::KeyHeld(VK_SHIFT)) shift = TShiftState{ssShift};
  if (kitgrid::KeyHeld(VK_MENU)) shift = TShiftState{ssAlt};
  return shift;
}

bool TKitStringGrid::IsLeftButtonDown() {
  const int vk = GetSystemMetrics(SM_SWAPBUTTON) != 0 ? VK_RBUTTON : VK_LBUTTON;
  return GetAsyncKeyState(vk) < 0;
}

bool TKitStringGrid::IsOnSizingBorder(int X, int Y) {
  int c = -1, r = -1;
  MouseToCell(X, Y, c, r);
  if (c < 0 || r < 0) return false;
  const TRect cr = CellRect(c, r);
  const int lx = LogicalX(*this, X);
  if (r < FixedRows() && Options().Contains(goColSizing))
    if (std::abs(lx - cr.Left) <= 3 || std::abs(lx - cr.Right) <= 3) return true;
  if (c < FixedCols() && Options().Contains(goRowSizing))
    if (std::abs(Y - cr.Top) <= 3 || std::abs(Y - cr.Bottom) <= 3) return true;
  return false;
}

bool TKitStringGrid::IsShellAnchor(const QString& Anchor) {
  // Cell texts come from scraped pages and files: only web and mail
  // addresses leave the program for the desktop's default program.
  const QString a = Anchor.trimmed();
  const qsizetype colon = a.indexOf(u':');
  if (colon <= 0) return false;
  const QString scheme = a.left(colon).toLower();
  if (scheme == u"mailto") return a.size() > colon + 1;
  if (scheme != u"http" && scheme != u"https") return false;
  const QUrl url(a, QUrl::StrictMode);
  return url.isValid() && !url.host().isEmpty();
}

TRect TKitStringGrid::SelectionResizerRect() {
  if (!FSelectionResizer || !FSelectionRectangle) return TRect();
  const TGridRect sel = Selection();
  if (sel.Right < 0 || sel.Bottom < 0 || sel.Right >= ColCount() || sel.Bottom >= RowCount()) return TRect();
  TRect r = CellRect(sel.Right, sel.Bottom);
  if (r.IsEmpty()) return TRect();
  if (sel.Right >= FixedCols() && sel.Bottom >= FixedRows() && FControlLook->DropDownAlwaysVisible()) {
    // (The editor kind is asked by real column, as painting asks it.)
    const int realCol = RealColIndex(sel.Right);
    TEditorType editor = FDefaultEditor;
    // (The editor kind is the program's answer, whose handler may free the
    // grid: no handle is anywhere then.)
    const TComponentGuard alive(this);
    GetCellEditorType(realCol, sel.Bottom, editor);
    if (!alive) return TRect();
    const bool combo = HasComboBox(realCol, sel.Bottom, editor);
    if (!alive) return TRect();
    if (combo) r.Right -= int(Round(FControlLook->DropDownButtonWidth() * FDPIScale));
  }
  const int s = int(Round(6 * FDPIScale));
  return TRect(r.Right - s, r.Bottom - s, r.Right, r.Bottom);
}

// ---------------------------------------------------------------------------
// WM_LBUTTONDOWN

void TKitStringGrid::WMLButtonDown(TMessage& Message) { LeftButtonDown(Message); }

void TKitStringGrid::PressSelectionResizer(TMessage& Message, int X, int Y, bool SetSelecting, bool SkipFramework) {
  if (SetSelecting) SetGridState(gsSelecting);
  FDropSelection = Selection();
  // The copy feeds the paste that fills the new selection at the release;
  // without smart clipboard nothing is pasted, and the user's clipboard
  // stays as it was.
  if (FNavigation->AllowSmartClipboard()) CopySelectionToClipboard();
  FMouseResize = true;
  const TGridRect sel = Selection();
  const int col = Col(), row = Row();
  if (!SkipFramework) DispatchWith(TCustomGrid::StaticMessageMap(), Message);
  if (!(Selection() == sel) || Col() != col || Row() != row) TCustomGrid::SetSelection(sel);
  MouseMove(TShiftState(), X, Y);
}

void TKitStringGrid::LeftButtonDown(TMessage& Message) {
  // A handler may free the grid (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  TWMMouse m(Message);
  int X = m.XPos();
  int Y = m.YPos();
  // The press in the cells' logical coordinates: the zones below are
  // compared with cell rectangles, which a right-to-left grid shows
  // mirrored. X stays the client point for the events and the framework.
  int LX = LogicalX(*this, X);
  const bool runTime = !FDesignTime && !ComponentState().Contains(csDesigning);

  // 1. The press starts.
  FDoOnClick = true;
  FMouseDownMove = true;
  FMouseKeepDown = true;
  FSpinUpClick = false;
  FSpinDnClick = false;
  FAnchorClick = false;
  FColMoveFlg = false;
  FColSizeFlg = false;
  // A border double click keeps its own release from sorting; a release
  // that ended a column sizing or fell beyond the cells never clears that,
  // so a new press does: the next header click sorts again.
  FDblClk = false;
  int ACol = -1, ARow = -1;
  MouseToCell(X, Y, ACol, ARow);
  const TShiftState shift = PressShiftValue();
  TCustomForm* form = GetParentForm(this);
  const bool normalForm = form == nullptr || form->FormStyle() == fsNormal;

  // 2. The selection at the press.
  FOrigSelection = Selection();
  if (FMouseActions->DisjunctRowSelect()) {
    const int top = FOrigSelection.Top;
    if (top >= 0 && top < RowCount() && !GetRowSelect(RowSelectIndex(top))) FOrigSelection = TGridRect{-1, -1, -1, -1};
  }

  // 3. The selection resize handle.
  if (ACol >= 0 && ARow >= 0) {
    const TRect handle = SelectionResizerRect();
    if (!alive) return;
    if (!handle.IsEmpty() && handle.Contains(TPoint(LX, Y))) {
      const bool skip = Options().Contains(goEditing) || FMouseActions->RangeSelectAndEdit();
      PressSelectionResizer(Message, X, Y, true, skip);
      Message.Result = 1;
      return;
    }
  }

  // 4. Touch scrolling (a fixed footer row, a right fixed column and a
  // cell the program declares fixed are fixed cells too).
  // (Whether the cell is fixed is the program's answer, whose handler may
  // free the grid.)
  bool touchScroll = FMouseActions->TouchScroll() && !EditorMode() && !(ACol == Col() && ARow == Row()) &&
                     ACol >= FixedCols() && ARow >= FixedRows() && shift != TShiftState{ssShift};
  if (touchScroll) {
    touchScroll = !IsFixed(ACol, ARow);
    if (!alive) return;
  }
  if (touchScroll) {
    ClickCell(ARow, ACol);
    if (!alive) return;
    FTimeStart = GetTickCount64();
    ptdown = TPoint(X, Y);
    FTopDown = TopRow();
    FLeftRight = LeftCol();
    FScrollStart = true;
    Message.Result = 1;
    FScrollSteps = 0;
    if (Options().Contains(goRowSelect) && FMouseActions->DisjunctRowSelect()) {
      if (shift.Contains(ssCtrl)) SetRowSelect(RowSelectIndex(ARow), !GetRowSelect(RowSelectIndex(ARow)));
      else ClearRowSelect();
      if (!alive) return;
    }
    DispatchWith(TCustomGrid::StaticMessageMap(), Message);
    if (!alive) return;
    // The finger scrolls the grid; it selects no range, so the framework's
    // range selection (and its timer scrolling towards the mouse) ends at
    // once.
    if (GridState() == gsSelecting) {
      SetGridState(gsNormal);
      if (HandleAllocated()) KillTimer(Handle(), MoveTimerID);
    }
    Message.Result = 1;
    SetMouseCapture(true);
    return;
  }

  // 5. A press outside the selection with RangeSelectAndEdit opens no
  // editor.
  if (Options().Contains(goEditing) && FMouseActions->RangeSelectAndEdit() && !Selection().Contains(ACol, ARow))
    SetOptions(Options() - TGridOptions{goEditing});
  if (!alive) return;

  // 6. Fresh press state.
  SearchInc.clear();
  FMoveColInd = -1;
  FMoveRowInd = -1;
  FSelectionClick = false;
  FPushedCellButton = TPoint(-1, -1);
  FOldLeftColAtPress = LeftCol();
  FOldKeepLeftCol = LeftCol();
  FOldTopRow = TopRow();

  // 7. The application may refuse the click.
  bool allow = true;
  if (OnCanClickCell) OnCanClickCell(this, ARow, ACol, allow);
  if (!alive) return;
  if (!allow) return;

  // 8. In cell-selector mode the press is the selector's alone.
  if (FCellSelectorMode) {
    SpareHook6(ACol, ARow);
    return;
  }

  // 9. A press on the resize handle as the mouse move saw it.
  if (FMouseSelectMode == msSelectionResize) {
    PressSelectionResizer(Message, X, Y, false, Options().Contains(goEditing));
    return;
  }

  // 10. Disjunct cells, the clicked cell for sizing, the press point.
  // (Whether the cell is fixed is the program's answer, whose handler may
  // free the grid.)
  bool clearsDisjunct = FMouseActions->DisjunctCellSelect() && !kitgrid::KeyHeld(VK_CONTROL) && ACol >= 0 &&
                        ARow >= 0 && ACol >= FixedCols() && ARow >= FixedRows();
  if (clearsDisjunct) {
    clearsDisjunct = !IsFixed(ACol, ARow);
    if (!alive) return;
  }
  if (clearsDisjunct) {
    if (!FSelectedCellSet.Empty()) {
      FSelectedCellSet.Clear();
      Invalidate();
    }
  }
  {
    // 5 px towards the cell before: the column whose border the press may
    // be on (to the right of it, right to left).
    int cc = -1, cr = -1;
    const int before = LogicalX(*this, LX - 5);
    if (ARow == 0) MouseToCell(before, Y, cc, cr);
    else if (ACol == 0) MouseToCell(X, Y - 4, cc, cr);
    else MouseToCell(before, Y - 4, cc, cr);
    Colclicked = cc;
    Rowclicked = cr;
    if (cc >= 0 && cr >= 0) {
      Colclickedsize = ColWidths(cc);
      Rowclickedsize = RowHeights(cr);
    }
  }
  if (FLook == glListView && FHotFixedCell.X >= 0 && FHotFixedCell.Y >= 0)
    RepaintCell(FHotFixedCell.X, FHotFixedCell.Y);
  Clickposx = X;
  Clickposy = Y;

  // 11. A fixed cell.
  const bool fixedClick = ACol >= 0 && ARow >= 0 && (ACol < FixedCols() || ARow < FixedRows());

  // 12. Outside all cells.
  if (ACol == -1 || ARow == -1) {
    HideInplaceEdit();
    if (!alive) return;
    if (FFixedRowAlways) {
      if (OnMouseDown) OnMouseDown(this, mbLeft, shift, X, Y);
      if (!alive) return;
      if (Enabled() && RowCount() > FixedRows()) DispatchWith(TCustomGrid::StaticMessageMap(), Message);
    } else {
      DispatchWith(TCustomGrid::StaticMessageMap(), Message);
      if (!alive) return;
    }
    return;
  }

  // 13. The merged base cell and its rectangle. The cell's real column is
  // the base cell's: an area whose base column is hidden shows that cell
  // (its text, its box, its buttons) from its first shown column on.
  int rc = -1;
  {
    const TPoint base = BaseCell(RealColIndex(ACol), ARow);
    ACol = DisplColIndex(base.X);
    ARow = base.Y;
    rc = base.X;
  }
  TRect R = CellRect(ACol, ARow);
  if (FFixedColAlways && ACol == 0 && ColCount() == FixedCols()) return;

  // 14. The editor places its caret at the click.
  if (FMouseActions->CaretPositioning()) LButFlg = true;

  // 15. Fixed column (row) sizing, as the hover found the border.
  if (FSizeFixed) {
    FSizingFixed = true;
    FSizeFixedX = X;
    DrawColSizingLine(X);
    int edge = 0;
    for (int c = 0; c < FixedCols(); ++c) {
      edge += ColWidths(c) + 1;
      if (std::abs(edge - LX) < 3 && runTime) FSizingFixedCol = c;
    }
    return;
  }
  if (FSizeFixedR) {
    FSizingFixedR = true;
    FSizeFixedY = Y;
    DrawRowSizingLine(Y);
    int edge = 0;
    for (int r = 0; r < FixedRows(); ++r) {
      edge += RowHeights(r) + 1;
      if (std::abs(edge - Y) < 3 && runTime) FSizingFixedRow = r;
    }
    return;
  }

  // 16. A fixed cell hides the editor. (The program's answer whether the
  // cell is fixed may free the grid.)
  const bool isFixed = IsFixed(ACol, ARow);
  if (!alive) return;
  if (fixedClick || isFixed) HideInplaceEdit();
  if (!alive) return;
  const bool userFixed = isFixed && ACol >= FixedCols() && ARow >= FixedRows();

  // 17. Fixed cells drawn as buttons (not where a node glyph takes the
  // press: the node opens or closes below).
  bool nodeRow = IsNode(ARow);
  const bool look3D = FLook != glXP && FLook != glListView && !FFlat;
  const bool pressOnGlyph = runTime && nodeRow && rc == FCellNode->NodeColumn() && IsInNodeButton(ARow, LX);
  if (FFixedAsButtons && Options().Contains(goFixedVertLine) && Options().Contains(goFixedHorzLine) && look3D &&
      (fixedClick || userFixed) && !pressOnGlyph) {
    FPushedFixedCell = R;
    FPushedCellButton = TPoint(ACol, ARow);
    FFixedCellPushed = true;
    RepaintCell(ACol, ARow);
    nodeRow = false;
  }

  // 18. A press on a picked row drags the picked rows (the framework's drag,
  // from 8 px on; the program's OnDragOver and OnDragDrop take them). A
  // refused drag ends the press too.
  if (FMouseActions->DisjunctRowSelect() && FMouseActions->DisjunctRowSelectDrag() && !shift.Contains(ssCtrl) &&
      GetRowSelect(RowSelectIndex(ARow)) && !(nodeRow && ACol == 0)) {
    if (OnMouseDown) OnMouseDown(this, mbLeft, shift, X, Y);
    if (!alive) return;
    bool allow = true;
    if (OnCanDisjunctRowSelectDrag) OnCanDisjunctRowSelectDrag(this, ARow, allow);
    if (!alive) return;
    if (allow) BeginDrag(false, 8);
    return;
  }

  // 19. Always-visible spin buttons. (The cell's editor kind is asked by
  // real column, as the painting that draws the buttons asks it.)
  TEditorType editor = FDefaultEditor;
  GetCellEditorType(rc, ARow, editor);
  if (!alive) return;
  // (Whether the cell shows spin buttons is the program's answer, whose
  // handler may free the grid.)
  const bool spinButtons = runTime && FControlLook->SpinButtonsAlwaysVisible() && HasSpinEdit(rc, ARow, editor);
  if (!alive) return;
  if (spinButtons && LX > R.Right - 18) {
    if (Y > (R.Top + R.Bottom) / 2) FSpinDnClick = true;
    else FSpinUpClick = true;
  }

  // 20. The node glyph of a header opens or closes every node.
  const bool onNodeGlyph = runTime && nodeRow && rc == FCellNode->NodeColumn() && IsInNodeButton(ARow, LX);
  if (onNodeGlyph && ARow < FixedRows() && FMouseActions->NodeAllExpandContract()) {
    if (TCellGraphic* header = GetCellGraphic(rc, ARow)) {
      const bool contracted = header->CellBoolean();
      if (contracted) ExpandAll();
      else ContractAll();
      if (!alive) return;
      header->SetCellBoolean(!contracted);
      RepaintCell(ACol, ARow);
    }
  }

  // 21. The node glyph of a data row opens or closes its node.
  if (onNodeGlyph && ARow >= FixedRows()) {
    if (OnMouseDown) OnMouseDown(this, mbLeft, shift, X, Y);
    if (!alive) return;
    ClickCell(ARow, ACol);
    if (!alive) return;
    const int real = DisplToRealRow(ARow);
    const TCellGraphic* node = GetCellGraphic(rc, ARow);
    bool allow = true;
    if (node && node->CellBoolean()) {
      if (OnBeforeExpandNode) OnBeforeExpandNode(this, ARow, real, allow);
      if (!alive) return;
      if (allow) {
        ExpandNode(real);
        if (!alive) return;
        if (OnExpandNode) OnExpandNode(this, ARow, real);
        if (!alive) return;
      }
    } else if (node) {
      if (OnBeforeContractNode) OnBeforeContractNode(this, ARow, real, allow);
      if (!alive) return;
      if (allow) {
        ContractNode(real);
        if (!alive) return;
        if (OnContractNode) OnContractNode(this, ARow, real);
        if (!alive) return;
      }
    }
    if (FMouseActions->MoveRowOnNodeClick()) {
      const int shownAt = RealToDisplRow(real);
      if (shownAt >= FixedRows() && shownAt < RowCount()) SetRow(shownAt);
      if (!alive) return;
    }
    return;
  }

  // 22. A radio group.
  if (runTime && IsRadio(rc, ARow)) {
    bool editable = true;
    IsCellEditable(rc, ARow, editable);
    if (!alive) return;
    if (editable || FControlLook->RadioAlwaysActive()) {
      HideInplaceEdit();
      if (!alive) return;
      RadioGroupClick(ACol, ARow, LX - R.Left, Y - R.Top);
      if (!alive) return;
      if (CanFocus()) SetFocus();
      if (!alive) return;
      return;
    }
  }

  // 23. Column 0 of a grid with nodes is no cell to select.
  if (runTime && ACol == 0 && HasNodes() && ARow >= FixedRows() && !FMouseActions->RowSelect() &&
      !Options().Contains(goRowSizing) && !HasButton(rc, ARow) && !HasRating(rc, ARow)) {
    if (OnMouseDown) OnMouseDown(this, mbLeft, shift, X, Y);
    if (!alive) return;
    ClickCell(ARow, ACol);
    if (!alive) return;
    return;
  }

  // 24. A press inside the selection may become a drag of it.
  const bool hasButton = HasButton(rc, ARow);
  const bool hasCheck = HasCheckBox(rc, ARow);
  const bool onSizingEdge =
      Options().Contains(goColSizing) && ARow < FixedRows() && (LX - R.Left <= 3 || R.Right - LX <= 3);
  if (runTime && FDragDropSettings->OleDropSource()) {
    const bool selected = Selection().Contains(ACol, ARow) || IsSelected(ACol, ARow);
    const bool unselectedHeader = ARow < FixedRows() && !Selection().Contains(ACol, ARow) && !FEnhRowColMove;
    const bool headerSelect = ARow < FixedRows() && (FMouseActions->ColSelect() || FMouseActions->AllSelect());
    const bool edge = Options().Contains(goColSizing) && (LX - R.Left <= 3 || R.Right - LX <= 3);
    if ((selected || unselectedHeader) && !hasButton && !hasCheck && !headerSelect && ACol >= FixedCols() && !edge) {
      if (CanFocus()) SetFocus();
      if (!alive) return;
      if (OnMouseDown) OnMouseDown(this, mbLeft, shift, X, Y);
      if (!alive) return;
      FSelectionClick = true;
      if (!Options().Contains(goEditing)) {
        ClickCell(ARow, ACol);
        if (!alive) return;
        return;
      }
    }
  }

  // 25. Rating stars: 9 pixels per half star.
  // (Steps 25 to 27 work while the grid is designed too.)
  if (HasRating(rc, ARow) && IsEditable(rc, ARow)) {
    HideInplaceEdit();
    if (!alive) return;
    double value = std::trunc(double(LX - R.Left) / 9.0) / 2.0;
    // The program's OnRatingChange may free the grid (or its form).
    const bool allow = RatingChange(rc, ARow, value);
    if (!alive) return;
    if (allow) {
      SetFloats(rc, ARow, value);
      RepaintCell(ACol, ARow);
    }
    return;
  }

  // 26. A cell button.
  if (hasButton) {
    HideInplaceEdit();
    if (!alive) return;
    if (!isFixed && !fixedClick) {
      const TValueRestore<bool> force(this, FForceSel, true);
      FocusCell(ACol, ARow);
      if (!alive) return;
    }
    const TRect b = GetButtonRect(ACol, ARow);
    if (b.Contains(TPoint(LX, Y))) {
      PushButton(ACol, ARow, true);
      FPushedCellButton = TPoint(ACol, ARow);
      SetMouseCapture(true);
      ClickCell(ARow, ACol);
      if (!alive) return;
      return;
    }
    if (!FMouseActions->DisjunctRowSelect()) {
      bool allowed = true;
      CellChanging(Row(), Col(), ARow, ACol, allowed);
      if (!alive) return;
      // A handler may have cut the rows: the cell pressed is then gone.
      if (ACol >= ColCount() || ARow >= RowCount()) return;
      if (allowed) {
        TCustomGrid::SetSelection(TGridRect{ACol, ARow, ACol, ARow});
        if (!alive) return;
        if (CanFocus()) SetFocus();
        if (!alive) return;
      }
      if (Options().Contains(goEditing)) return;
    }
  }

  // 27. An expand button.
  if (HasCellType(rc, ARow, TCellTypes{ctExpand})) {
    HideInplaceEdit();
    if (!alive) return;
    if (!isFixed && !fixedClick) {
      const TValueRestore<bool> force(this, FForceSel, true);
      FocusCell(ACol, ARow);
      if (!alive) return;
    }
    if (GetExpandRect(ACol, ARow).Contains(TPoint(LX, Y))) {
      PushButton(ACol, ARow, true);
      FPushedCellButton = TPoint(ACol, ARow);
      ClickCell(ARow, ACol);
      if (!alive) return;
      SetMouseCapture(true);
      return;
    }
  }

  // 28. An always-visible combo button.
  // (OnHasComboBox's handler may free the grid or its form.)
  const bool comboAlways =
      !fixedClick && !isFixed && FControlLook->DropDownAlwaysVisible() && HasComboBox(rc, ARow, editor);
  if (!alive) return;

  // 29. A press in a merged cell is handed on inside its base cell. What
  // the cell shows (links, form controls, boxes, the edit button) is still
  // found where the press was.
  const int pressX = X, pressY = Y, pressLX = LX;
  if (!fixedClick && IsMergedCell(rc, ARow) && !OnMouseDown && !comboAlways) {
    // (The client point of that logical one: right to left, as many
    // pixels further right as the columns between the base column and
    // the pressed one take.)
    LX = R.Left + 2;
    X = LogicalX(*this, LX);
    Y = R.Top + 2;
    Message.LParam = PointToLParam(X, Y);
  }

  // 30. Beyond the grid: the framework only.
  if (ACol >= ColCount() || ARow >= RowCount()) {
    DispatchWith(TCustomGrid::StaticMessageMap(), Message);
    if (!alive) return;
    return;
  }

  // 31. Offsets of the press, disjunct rows and columns.
  if (Colclicked >= 0 && Rowclicked >= 0) {
    const TRect cc = CellRect(Colclicked, Rowclicked);
    Clickposdx = LogicalX(*this, Clickposx) - cc.Left;
    Clickposdy = Clickposy - cc.Top;
  } else {
    Clickposdx = 0;
    Clickposdy = 0;
  }
  if (FSelHidden) UnHideSelection();
  if (FMouseActions->DisjunctRowSelect() && ARow >= FixedRows() &&
      (ACol >= FixedCols() || (!FMouseActions->HotmailRowSelect() && !FMouseActions->RowSelect()))) {
    if (shift.Contains(ssShift)) {
      const TGridCoord anchor = SelectionAnchor();
      DispatchWith(TCustomGrid::StaticMessageMap(), Message);
      if (!alive) return;
      TCustomGrid::SetSelection(GridRect(TGridCoord{ACol, ARow}, anchor));
      if (!alive) return;
      return;
    }
    // (A Ctrl press, or any press in the no-Ctrl mode, on a row not yet
    // picked keeps the other picks: it adds the row. Clearing them there
    // would lose every earlier pick of a person picking rows one by one.
    // The columns below keep theirs the same way.)
    // (A press on a row's own check box, column 0's with HotmailRowSelect
    // or a row check box that the check-box step below toggles, picks or
    // unpicks that row alone, as a Ctrl press does: the other picks stay,
    // and a checked box can be unchecked.)
    const bool rowBox = [&] {
      if (ACol == 0 && FMouseActions->HotmailRowSelect()) return true;
      if (GetCellType(rc, ARow) != ctRowCheckBox) return false;
      bool canEdit = Options().Contains(goEditing) || FMouseActions->RangeSelectAndEdit() || FEditDisable;
      IsCellEditable(rc, ARow, canEdit);
      if (!alive) return false;
      return (canEdit || FControlLook->CheckAlwaysActive()) && IsInCheckBox(rc, ARow, pressLX, pressY);
    }();
    // (The program's answers about the cell may free the grid.)
    if (!alive) return;
    const bool keepPicks = shift.Contains(ssCtrl) || FMouseActions->DisjunctRowSelectNoCtrl() || rowBox;
    const int selRow = RowSelectIndex(ARow);
    if (keepPicks && GetRowSelect(selRow)) {
      FDeselectState = true;
    } else {
      FMouseDown = true;
      if (!shift.Contains(ssAlt) && !keepPicks) ClearRowSelectList();
    }
  }
  if (FMouseActions->DisjunctColSelect() && ACol >= FixedCols()) {
    if ((shift.Contains(ssCtrl) || FMouseActions->DisjunctColSelectNoCtrl()) && GetColSelect(ACol)) {
      FDeselectState = true;
    } else {
      FMouseDown = true;
      // (OnColDisjunctSelected tells each column cleared: its handler may
      // free the grid.)
      if (!shift.Contains(ssCtrl) && !FMouseActions->DisjunctColSelectNoCtrl()) ClearColSelect();
      if (!alive) return;
    }
  }

  // 32. Hyperlinks and form controls (the text is the program's answer,
  // whose handler may free the grid).
  {
    const QString text = GetCellEx(rc, ARow);
    if (!alive) return;
    const int kind = GetCellTextKind(text, FEnableHTML);
    if (FURLShow || kind == 1) {
      QString anchor, title, ctrlId, ctrlType, ctrlValue;
      if (kind != 1) {
        if (FURLShow && ContainsUrl(text)) anchor = text.trimmed();
      } else {
        AnchorAt(ACol, ARow, pressX, pressY, anchor, title, ctrlId, ctrlType, ctrlValue);
        if (!alive) return;
      }
      if (anchor.isEmpty()) {
        if (kind == 1 && text.contains(QLatin1String("<CONTROL"), Qt::CaseInsensitive)) {
          ClickCell(ARow, ACol);
          if (!alive) return;
          HideInplaceEdit();
          if (!alive) return;
          FocusCell(ACol, ARow);
          if (!alive) return;
          if (!Options().Contains(goRowSelect) && !FMouseActions->RowSelect()) return;
        }
      } else {
        PressAnchor(ACol, ARow, anchor, ctrlId, ctrlType, ctrlValue);
        if (!alive) return;
        return;
      }
    }
  }

  // 33. The select-all corner.
  Movecell = -1;
  const bool inFixedRow = ARow < FixedRows();
  const bool inFixedCol = ACol < FixedCols();
  if (inFixedRow && (ACol == 0 || (inFixedCol && FMouseActions->AllSelectAllFixedColumns())) &&
      FMouseActions->AllSelect() && (Options().Contains(goRangeSelect) || FMouseActions->DisjunctRowSelect()) &&
      FMouseSelectMode == msAllSelect) {
    if (CanFocus()) SetFocus();
    if (!alive) return;
    ExportNotification(esExportStart, -1);
    ExportNotification(esExportNewRow, RowCount() - 1);
    ExportNotification(esExportFail, -1);
    HideSelection();
    FSelHidden = false;
    TGridRect all{FixedCols(), FixedRows(), ColCount() - 1, RowCount() - 1};
    SpareHook7(all);
    TCustomGrid::SetSelection(all);
    if (!alive) return;
    if (FMouseActions->DisjunctRowSelect())
      for (int r = FixedRows(); r <= RowCount() - FFixedFooters - 1; ++r) SetRowSelect(RowSelectIndex(r), true);
    DoExit();
    if (!alive) return;
    if (FActiveCellShow) {
      RepaintRow(0);
      RepaintCol(0);
    }
    return;
  }

  // 34. Row header select.
  if (inFixedCol && !inFixedRow && FMouseActions->RowSelect() && FMouseSelectMode == msRowSelect) {
    if (EditorMode() && CanFocus()) SetFocus();
    if (!alive) return;
    if (FMouseActions->DisjunctRowSelect() && shift.Contains(ssCtrl)) {
      SetRowSelect(RowSelectIndex(ARow), !GetRowSelect(RowSelectIndex(ARow)));
    } else {
      if (FMouseActions->DisjunctRowSelect()) ClearRowSelectList();
      HideSelection();
      FSelHidden = false;
      if (FMouseActions->DisjunctCellSelect()) FSelectedCellSet.Clear();
      const TGridRect old = FOrigSelection;
      if (shift.Contains(ssShift) && old.Top >= FixedRows()) {
        const int from = Row() >= FixedRows() && Row() < RowCount() ? Row() : old.Top;
        TCustomGrid::SetSelection(TGridRect{FixedCols(), std::min(from, ARow), ColCount() - 1, std::max(from, ARow)});
      } else {
        bool rowAllow = true;
        if (OnRowChanging) OnRowChanging(this, Row(), ARow, rowAllow);
        if (!alive) return;
        if (rowAllow) {
          TCustomGrid::SetSelection(TGridRect{FixedCols(), ARow, ColCount() - 1, ARow});
          if (!alive) return;
          if (FMouseActions->DisjunctRowSelect()) SetRowSelect(RowSelectIndex(ARow), true);
        }
      }
      DoExit();
      if (!alive) return;
      FMouseSelectStart = ARow;
    }
    if (FActiveCellShow) {
      RepaintRow(0);
      RepaintCol(0);
    }
    if (RowIndicator() != nullptr && !RowIndicator()->Empty()) RepaintCol(0);
    return;
  }

  // 35. Column header select.
  if (!inFixedCol && inFixedRow && FMouseActions->ColSelect() && Options().Contains(goRangeSelect) &&
      FMouseSelectMode == msColSelect) {
    if (CanFocus()) SetFocus();
    if (!alive) return;
    HideSelection();
    FSelHidden = false;
    if (FMouseActions->DisjunctCellSelect()) FSelectedCellSet.Clear();
    const TGridRect old = FOrigSelection;
    if (shift.Contains(ssShift) && old.Left >= FixedCols()) {
      const int from = old.Left < ACol ? old.Left : old.Right;
      TCustomGrid::SetSelection(TGridRect{std::min(from, ACol), FixedRows(), std::max(from, ACol), RowCount() - 1});
    } else {
      TCustomGrid::SetSelection(TGridRect{ACol, FixedRows(), ACol, RowCount() - 1});
      if (!alive) return;
    }
    DoExit();
    if (!alive) return;
    FMouseSelectStart = ACol;
    if (FActiveCellShow) {
      RepaintRow(0);
      RepaintCol(0);
    }
    return;
  }

  // 36. A header press may become a move of its column (row).
  if (inFixedRow && !inFixedCol) Movecell = ACol;
  else if (inFixedCol && !inFixedRow) Movecell = ARow;
  // (The offset of the client point from the cell as it is shown: the
  // dragged header's button stands where the cell stood.)
  MoveOfsX = X - ClientOf(*this, R).Left;
  MoveOfsY = Y - R.Top;

  // 37. Check boxes and radio buttons.
  bool editable = Options().Contains(goEditing) || FMouseActions->RangeSelectAndEdit() || FEditDisable;
  IsCellEditable(rc, ARow, editable);
  if (!alive) return;
  {
    const bool radioButton = HasRadioButton(rc, ARow);
    const bool alwaysActive = radioButton ? FControlLook->RadioAlwaysActive() : FControlLook->CheckAlwaysActive();
    if ((editable || alwaysActive || (ACol == 0 && FMouseActions->HotmailRowSelect())) && (radioButton || hasCheck)) {
      if (PressCheckBox(ACol, ARow, pressX, pressY, editable)) return;
      if (!alive) return;
    }
  }

  // 38. An always-visible edit button.
  // (Whether the cell shows an edit button is the program's answer, whose
  // handler may free the grid.)
  const bool editButton =
      !fixedClick && !isFixed && FControlLook->DropDownAlwaysVisible() && HasEditBtn(rc, ARow, editor);
  if (!alive) return;
  if (editButton && pressLX >= R.Right - FControlLook->DropDownButtonWidth() - 2 && pressLX <= R.Right - 2) {
    HideInplaceEdit();
    if (!alive) return;
    TCustomGrid::SetSelection(TGridRect{ACol, ARow, ACol, ARow});
    if (!alive) return;
    FocusCell(ACol, ARow);
    if (!alive) return;
    if (CanFocus()) SetFocus();
    if (!alive) return;
    ShowEditor();
    if (!alive) return;
    if (OnEllipsClick) {
      // The editor the press opened: the cell's control editor (an edit with
      // a button), or the grid's text editor while it shows; not the text
      // editor an earlier edit left behind hidden.
      const auto openEditor = [this]() -> TWinControl* {
        if (FEditMode && FSpecialEditor) return FEditCtrl;
        TInplaceEdit* text = InplaceEditor();
        return EditorMode() && text != nullptr && text->Visible() ? text : nullptr;
      };
      QString s = GetCellEx(rc, ARow);
      if (!alive) return;
      const TWinControl* opened = openEditor();
      const QString before = opened != nullptr ? opened->Text() : s;
      OnEllipsClick(this, rc, ARow, s);
      if (!alive) return;
      if (s != before) {
        // (The handler may have closed the editor: the cell takes it then.)
        if (TWinControl* editor = openEditor()) editor->SetText(s);
        else SetCellEx(rc, ARow, s);
        if (!alive) return;
      }
      // The editor keeps the focus (the grid taking it would end a control
      // editor's edit); with none open, the grid shows its editor again.
      if (TWinControl* editor = openEditor(); editor != nullptr && editor->CanFocus()) {
        if (!editor->Focused()) editor->SetFocus();
        return;
      }
      if (CanFocus()) SetFocus();
      if (!alive) return;
      ShowEditor();
      if (!alive) return;
      return;
    }
  }

  // 39. Starting an edit by the click.
  if (!fixedClick && !isFixed && (editable || (FMouseActions->EditOnDblClickOnly() && comboAlways)) &&
      ((FMouseActions->DirectEdit() && normalForm) || (FControlLook->DropDownAlwaysVisible() && comboAlways))) {
    // (A control-kind editor is open while the grid edits, not the
    // framework's text editor: its value is validated too.)
    const bool controlOpen = FEditMode && FSpecialEditor;
    if (EditorMode() || FCustomEditorOpen || controlOpen) {
      // A program's own editor gives its value, and is validated whether
      // or not the value changed.
      const bool custom = FEditControl == edCustom && FEditLink != nullptr && FCustomEditorOpen;
      const QString value = custom                     ? FEditLink->GetEditorValue()
                            : controlOpen              ? EditControlText()
                            : InplaceEditor() != nullptr ? InplaceEditor()->Text()
                                                         : GetCellEx(RealColIndex(Col()), Row());
      // (The program's editor and the cell's text question may free the
      // grid or its form.)
      if (!alive) return;
      // (Closing the program's editor ends its edit: its value is
      // validated while it is still open, and a refused one keeps it.)
      if (custom) {
        const TValueRestore<bool> always(this, FAlwaysValidate, true);
        if (!ValidateCell(value)) return;
        if (FMouseActions->DirectEdit()) HideInplaceEdit();
        if (!alive) return;
      } else if (controlOpen) {
        // Closing the control stores its value: validated before.
        if (!ValidateCell(value)) return;
        if (FMouseActions->DirectEdit()) HideInplaceEdit();
        if (!alive) return;
      } else {
        if (FMouseActions->DirectEdit()) HideInplaceEdit();
        if (!alive) return;
        if (!ValidateCell(value)) return;
      }
    }
    if (FMouseActions->EditOnDblClickOnly() && comboAlways) FEditActive = false;
    bool canSelect = true;
    if (OnSelectCell) OnSelectCell(this, ACol, ARow, canSelect);
    if (!alive) return;
    if (canSelect) {
      bool cellAllow = true;
      // The cell event is asked at every such press, the row and column
      // events when they change.
      if (!FBlockCellChanging && !FDisableChange) {
        if (OnCellChanging) OnCellChanging(this, Row(), Col(), ARow, ACol, cellAllow);
        if (!alive) return;
        if (ARow != Row() && OnRowChanging) OnRowChanging(this, Row(), ARow, cellAllow);
        if (!alive) return;
        if (ACol != Col() && OnColChanging) OnColChanging(this, Col(), ACol, cellAllow);
        if (!alive) return;
      }
      if (cellAllow) {
        TSelectCellEvent quiet = std::move(OnSelectCell);
        OnSelectCell = nullptr;
        struct TRestore {
          TSelectCellEvent& E;
          TSelectCellEvent& Q;
          ~TRestore() { E = std::move(Q); }
        } restore{OnSelectCell, quiet};
        HideInplaceEdit();
        if (!alive) return;
        {
          // The move was asked above: the selection check asks no more.
          const TValueRestore<bool> asked(this, FDisableChange, true);
          FocusCell(ACol, ARow);
          if (!alive) return;
        }
        if (ActiveRowShow()) Invalidate();
      }
    }
    if (CanFocus()) SetFocus();
    if (!alive) return;
  }

  // 40. A press outside the current cell with RangeSelectAndEdit.
  const TGridRect sel = Selection();
  const bool pressOnSelected = sel.Left == ACol && sel.Right == ACol && sel.Top == ARow && sel.Bottom == ARow;
  bool selectingAtEnd = false;
  if (!pressOnSelected && FMouseActions->RangeSelectAndEdit() && !fixedClick && !isFixed && !editable) {
    SetOptions(Options() - TGridOptions{goEditing});
    if (!alive) return;
    selectingAtEnd = true;
  }

  // 41. A data cell declared fixed only clicks.
  if (userFixed) {
    const bool footerRow = FloatingFooter()->Visible() && ARow == RowCount() - 1;
    if (!footerRow) ClickCell(ARow, ACol);
    if (!alive) return;
    // A header row kept fixed while no data row is left under it (a filter
    // nothing passes, FixedRowAlways) still opens its editors: the filter
    // edit row stays usable.
    FixedCellPress(mbLeft, ACol, ARow, X, Y);
    return;
  }

  // 42. The partly shown edges of the view.
  const int lastFullRow = TopRow() + VisibleRowCount() - 1;
  const int lastFullCol = LeftCol() + VisibleColCount() - 1;
  const bool partialEdge =
      ARow == lastFullRow + 1 || ACol == lastFullCol + 1 || (ACol == LeftCol() && LeftCol() > FixedCols());

  // 43. A press on the current cell that may not be edited.
  // (The press gives the grid the focus as every other press in a cell
  // does: the keys then move from this cell.)
  if (ACol == Col() && ARow == Row() && !editable && !fixedClick) {
    if (CanFocus() && !Focused()) SetFocus();
    if (!alive) return;
    if (OnMouseDown) OnMouseDown(this, mbLeft, shift, X, Y);
    if (!alive) return;
    SelectCell(ACol, ARow);
    if (!alive) return;
    ClickCell(ARow, ACol);
    if (!alive) return;
    Click();
    if (!alive) return;
    return;
  }

  // 44. The framework's press.
  {
    const bool alwaysEdit = FNavigation->AlwaysEdit();
    FNavigation->SetAlwaysEdit(false);
    const bool keep = Options().Contains(goRowSelect) && FNavigation->KeepHorizScroll();
    const int left = LeftCol();
    const int top = TopRow();
    BeginUpdate();
    try {
      const TValueRestore<int> press(this, FPressUpdates, FPressUpdates + 1);
      if (!FSelHidden) DispatchWith(TCustomGrid::StaticMessageMap(), Message);
      if (!alive) return;
    } catch (...) {
      FNavigation->SetAlwaysEdit(alwaysEdit);
      EndUpdate();
      throw;
    }
    FNavigation->SetAlwaysEdit(alwaysEdit);
    if (keep && LeftCol() != left) SetLeftCol(left);
    if (!alive) return;
    EndUpdate();
    if (GridState() == gsSelecting && partialEdge && FMouseActions->NoAutoRangeScroll()) SetGridState(gsNormal);
    if (FMouseActions->NoScrollOnPartialRow() && TopRow() != top) {
      SetTopRow(std::clamp(top + FMouseActions->PartialScrollDelta(), FixedRows(), RowCount() - 1));
      if (!alive) return;
      if (HandleAllocated()) SendMessage(Handle(), WM_LBUTTONUP, 0, PointToLParam(X, Y));
      if (!alive) return;
    }
    if (FMouseActions->NoScrollOnPartialCol() && LeftCol() != left) {
      SetLeftCol(std::clamp(left + FMouseActions->PartialScrollDelta(), FixedCols(), ColCount() - 1));
      if (!alive) return;
      if (HandleAllocated()) SendMessage(Handle(), WM_LBUTTONUP, 0, PointToLParam(X, Y));
      if (!alive) return;
    }
    if (!(inFixedRow && onSizingEdge)) ClickCell(ARow, ACol);
    if (!alive) return;
  }

  // 45. The old cell for validation (opening an editor takes it again);
  // a merged cell shows its editor. A header editor that kept a rejected
  // value (it took the focus back and the current cell to its column
  // while the framework pressed) keeps the user there: no cell editor
  // opens, here or by the direct edit below.
  const bool headerHeld =
      (FFixedCellEditor && FFixedCellEditor->Visible()) || (FFixedCellCombo && FFixedCellCombo->Visible());
  if (OnCellValidate) {
    FEntered = false;
    StoreOldCell(Col(), Row());
  }
  if (IsMergedCell(rc, ARow) && !fixedClick && !headerHeld && editable &&
      (pressOnSelected || FMouseActions->DirectEdit()) && Options().Contains(goEditing)) {
    ShowEditor();
    if (!alive) return;
  }

  // 46. Direct edit, not at the cell's edges. The range a press outside the
  // current cell started (40) goes on wherever in the cell the press was: a
  // press in a merged area is handed on at the area's edge (29), where a
  // plain cell's would not be.
  const bool atEdge = LX - R.Left <= 3 || R.Right - LX <= 3;
  if (!atEdge && !fixedClick && !headerHeld && (editable || (comboAlways && FMouseActions->EditOnDblClickOnly())) &&
      (FMouseActions->DirectEdit() || (FControlLook->DropDownAlwaysVisible() && editable && comboAlways)) &&
      !HasClickableControl(rc, ARow)) {
    if (comboAlways && FMouseActions->EditOnDblClickOnly() && !Options().Contains(goEditing)) {
      SetOptions(Options() + TGridOptions{goEditing});
      if (!alive) return;
      if (CanFocus()) SetFocus();
      if (!alive) return;
    }
    bool allowed = true;
    CellChanging(Row(), Col(), ARow, ACol, allowed);
    if (!alive) return;
    // A handler may have cut the rows: the cell pressed is then gone.
    if (ACol >= ColCount() || ARow >= RowCount()) return;
    if (allowed) {
      const TPoint base = BaseCell(rc, ARow);
      const int bc = DisplColIndex(base.X);
      TCustomGrid::SetSelection(TGridRect{bc, base.Y, bc, base.Y});
      if (!alive) return;
      StoreOldCell(bc, base.Y);
      if (Options().Contains(goEditing)) ShowEditor();
      if (!alive) return;
    }
  }
  if (selectingAtEnd) SetGridState(gsSelecting);
}

// ---------------------------------------------------------------------------
// Anchors and form controls

bool TKitStringGrid::AnchorAt(int ACol, int ARow, int X, int Y, QString& Anchor, QString& Title, QString& CtrlID,
                              QString& CtrlType, QString& CtrlValue, int* LinkIndex) {
  if (LinkIndex != nullptr) *LinkIndex = -1;
  Anchor.clear();
  Title.clear();
  CtrlID.clear();
  CtrlType.clear();
  CtrlValue.clear();
  const int rc = ShownRealCol(ACol, ARow);
  // (The cell's text, look and wrapping are the program's answers, whose
  // handlers may free the grid: no link is anywhere then.)
  const TComponentGuard alive(this);
  const QString text = GetCellEx(rc, ARow);
  if (!alive) return false;
  if (GetCellTextKind(text, FEnableHTML) != 1) return false;
  TRect r = CellRect(ACol, ARow);
  if (r.IsEmpty()) return false;
  r.Left += FXYOffset.X + 1;
  if (HasCheckBox(rc, ARow)) r.Left += int(Round(FControlLook->CheckSize() * FDPIScale));
  r.Top += FXYOffset.Y + 1;
  r.Right -= FXYOffset.X;
  int y = Y;
  if (HasScrollBar(rc, ARow)) {
    r.Right -= GetSystemMetrics(SM_CXVSCROLL);
    const int pos = GetScrollPosition(rc, ARow);
    r.Bottom += pos;
    y += pos;
  }
  TCanvas* canvas = Canvas();
  TGridDrawState state;
  std::unique_ptr<TFont> font = std::make_unique<TFont>();
  font->Assign(Font());
  TBrush brush;
  GetFontProperties(ACol, rc, ARow, state, font.get(), &brush);
  if (!alive) return false;
  canvas->Font()->Assign(font.get());
  TMiniHtmlDrawParams params;
  params.HitTestOnly = true;
  params.PointerY = y;
  params.BiDiMode = BiDiMode();
  params.ScaleFactor = GetDPIScale();
  params.PictureContainer = FPictureContainer;
  params.PictureCache = FImageCache.get();
  params.ImageList = GetGridImages();
  bool ww = FWordWrapEx;
  // (Asked by real column, as the painting asks it.)
  GetWordWrap(rc, ARow, ww);
  if (!alive) return false;
  params.WordWrap = ww;
  TMiniHtmlDrawResult result;
  // The text laid out as the cell paints it, so the client point finds the
  // anchor where it shows.
  const bool hit = LayOutAsPainted(*this, canvas, r, [&] {
    params.PointerX = CanvasMirrored(canvas) ? LogicalX(*this, X) : X;
    return DrawMiniHtml(canvas, text, r, params, result);
  });
  if (!hit) return false;
  if (!result.ControlID.isEmpty() && result.Anchor == u"ctrl") {
    Anchor = result.Anchor;
    CtrlID = result.ControlID;
    CtrlType = result.ControlType;
    CtrlValue = result.ControlValue;
    return true;
  }
  Anchor = result.Anchor;
  Title = result.AnchorTitle;
  if (LinkIndex != nullptr && !Anchor.isEmpty()) *LinkIndex = result.HoverLink;
  return !Anchor.isEmpty();
}

void TKitStringGrid::PressAnchor(int ACol, int ARow, const QString& Anchor, const QString& CtrlID,
                                 const QString& CtrlType, const QString& CtrlValue) {
  // The program's handlers (the control's edit stored, its click, the
  // anchor's click, the cell the anchor goes to) may free the grid (or its
  // form): the press ends there.
  const TComponentGuard alive(this);
  const int rc = ShownRealCol(ACol, ARow);
  bool editable = (Options().Contains(goEditing) || FEditDisable) && !GetReadOnly(rc, ARow);
  FCtrlDownId = CtrlID;
  FAnchorClick = true;
  // (The program is asked about the cell by its real column, as for every
  // other edit of it.)
  if (!CtrlID.isEmpty()) CanEditCell(rc, ARow, editable);
  if (!alive) return;
  if (!CtrlID.isEmpty() && editable) {
    // A form control still being edited is stored first.
    if (FCtrlEditing) DoneFormControlEdit();
    if (!alive) return;
    const QString type = CtrlType.toUpper();
    if (type == u"BUTTON") {
      FCtrlXY = TPoint(rc, ARow);
      FCtrlDown = true;
      RepaintCell(ACol, ARow);
    } else if (type == u"CHECK") {
      // Toggled from the value the cell holds (the one drawn may be a
      // display hook's).
      QString held = CtrlValue;
      GetHtmlControlValue(StoredCellText(rc, ARow), CtrlID, held);
      SetControlValues(rc, ARow, CtrlID, held.toUpper() == u"TRUE" ? QStringLiteral("FALSE") : QStringLiteral("TRUE"));
    } else if (type == u"RADIO") {
      // Every radio control of the cell off, this one on (the controls of
      // the cell's stored text).
      QString cell = StoredCellText(rc, ARow);
      QString id;
      int from = 0;
      while (true) {
        const qsizetype p = cell.indexOf(QLatin1String("<CONTROL"), from, Qt::CaseInsensitive);
        if (p < 0) break;
        const qsizetype e = cell.indexOf(u'>', p);
        if (e < 0) break;
        // Upper-cased character by character: a position found in it is the
        // same position in the cell's text ("ß" would become "SS").
        const QString tag = CaseBlindText(cell.mid(p, e - p));
        from = int(e);
        if (!tag.contains(QLatin1String("TYPE=\"RADIO\"")) && !tag.contains(QLatin1String("TYPE=RADIO"))) continue;
        const qsizetype idp = tag.indexOf(QLatin1String("ID=\""));
        if (idp < 0) continue;
        const qsizetype ide = tag.indexOf(u'"', idp + 4);
        if (ide < 0) continue;
        id = cell.mid(p + idp + 4, ide - idp - 4);
        if (id != CtrlID) SetControlValues(rc, ARow, id, QStringLiteral("FALSE"));
        if (!alive) return;
        cell = StoredCellText(rc, ARow);
      }
      SetControlValues(rc, ARow, CtrlID, QStringLiteral("TRUE"));
    }
    if (!alive) return;
    if (OnControlClick) OnControlClick(this, ARow, ACol, CtrlID, CtrlType, ControlValues(rc, ARow, CtrlID));
    if (!alive) return;
    // The text-like controls and the combo are edited in place.
    StartFormControl(ACol, ARow, CtrlID);
    return;
  }
  bool autoHandle = true;
  if (OnAnchorClick) OnAnchorClick(this, ARow, ACol, Anchor, autoHandle);
  if (!alive || !autoHandle) return;
  if (CaseBlindText(Anchor).contains(QLatin1String("CELL://"))) {
    TPoint p;
    const qsizetype at = CaseBlindText(Anchor).indexOf(QLatin1String("CELL://"));
    if (ParseRCReference(Anchor.mid(at + 7), p)) {
      if (p.X >= 0 && p.Y >= 0 && p.X < ColCount() && p.Y < RowCount()) {
        FocusCell(p.X, p.Y);
        if (alive) ScrollInView(p.X, p.Y, spMiddle);
      }
    }
    return;
  }
  // Only web and mail addresses go to the desktop; a file, a script or a
  // command in a cell never runs from a click.
  if (IsShellAnchor(Anchor))
    ShellExecute(HandleAllocated() ? Handle() : nullptr, QStringLiteral("open"), Anchor.trimmed(), QString(), QString(),
                 SW_SHOWNORMAL);
}

// ---------------------------------------------------------------------------
// Check boxes and radio buttons

bool TKitStringGrid::PressCheckBox(int ACol, int ARow, int X, int Y, bool Editable) {
  const int rc = ShownRealCol(ACol, ARow);
  const bool rowSelectKeep = Options().Contains(goRowSelect) && FNavigation->KeepHorizScroll();
  const int left = LeftCol();
  if (rowSelectKeep) BeginUpdate();
  // The handlers may free the grid (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  struct TEnd {
    TKitStringGrid* G;
    const TComponentGuard& Alive;
    bool Keep;
    int Left;
    ~TEnd() {
      if (!Keep || !Alive) return;
      if (G->LeftCol() != Left) G->SetLeftCol(Left);
      G->EndUpdate();
    }
  } end{this, alive, rowSelectKeep, left};
  if (FEditDisable) {
    FEditDisable = false;
    SetOptions(Options() + TGridOptions{goEditing});
    if (!alive) return true;
  }
  HideInplaceEdit();
  if (!alive) return true;
  if (CanFocus()) SetFocus();
  if (!alive) return true;
  bool toggled = true;
  // (The box's place asks the program for the cell's alignment, and its
  // handler may free the grid.)
  const bool hit = IsInCheckBox(rc, ARow, LogicalX(*this, X), Y);
  if (!alive) return true;
  const bool radioButton = HasRadioButton(rc, ARow);
  if (hit && radioButton) {
    ToggleCellRadio(rc, ARow, true);
    // The control events name the real column, as the key path does.
    if (!alive) return true;
    if (OnRadioButtonClick) OnRadioButtonClick(this, rc, ARow);
  } else if (hit) {
    if (ARow < FixedRows() && FMouseActions->CheckAllCheck()) toggled = true;
    else toggled = ToggleCellCheckBox(rc, ARow, true);
  }
  if (!alive) return true;
  if (toggled) {
    if (FShowModified->Enabled()) {
      SetRowModified(DisplToRealRow(ARow), true);
      RepaintCol(0);
    }
    if (ACol == 0 && FMouseActions->HotmailRowSelect() && ARow >= FixedRows()) {
      // The row's box reads the selection at the real row: it is kept there.
      const int realRow = DisplToRealRow(ARow);
      TCustomGrid::SetSelection(TGridRect{FixedCols(), ARow, ColCount() - 1, ARow});
      if (!alive) return true;
      SetRowSelect(realRow, !GetRowSelect(realRow));
      if (ARow == Row() && !GetRowSelect(realRow) && !kitgrid::KeyHeld(VK_CONTROL)) HideSelection();
    }
    // Box states by real row.
    bool state = false;
    GetCheckBoxState(rc, DisplToRealRow(ARow), state);
    if (!alive) return true;  // (the state asks the program for the box's texts)
    if (!FNavigation->AlwaysEdit() && ACol >= FixedCols() && ARow >= FixedRows()) FocusCell(ACol, ARow);
    if (!alive) return true;
    if (hit && !radioButton) CheckBoxClick(rc, ARow, state);
    if (!alive) return true;
    // A handler may have cut the rows.
    if (ARow < RowCount() && ACol < ColCount()) RepaintCell(ACol, ARow);
    if (ARow < FixedRows() && FMouseActions->CheckAllCheck() && hit) {
      // The header box sets every row.
      bool header = false;
      GetCheckBoxState(rc, DisplToRealRow(ARow), header);
      if (!alive) return true;
      header = !header;
      SetCheckBoxState(rc, DisplToRealRow(ARow), header);
      if (!alive) return true;
      if (FMouseActions->HotmailRowSelect()) {
        for (int r = FixedRows(); r < RowCount() - FFixedFooters; ++r) SetRowSelect(DisplToRealRow(r), header);
      } else {
        for (int r = FixedRows(); r < RowCount() - FFixedFooters; ++r)
          if (const int boxCol = ShownRealCol(ACol, r); !IsSuppressedRow(r) && HasCheckBox(boxCol, r)) {
            SetCheckBoxState(boxCol, DisplToRealRow(r), header);
            if (!alive) return true;  // (a box's text is the program's answer)
          }
        if (OnCheckBoxChange) OnCheckBoxChange(this, rc, ARow, header);
        if (!alive) return true;
      }
      Invalidate();
    }
  }
  if (OnMouseDown) OnMouseDown(this, mbLeft, KeyboardStateToShiftState(), X, Y);
  if (!alive) return true;
  Click();
  return true;
}

void TKitStringGrid::RadioGroupClick(int ACol, int ARow, int XOfs, int YOfs) {
  // A handler may free the grid (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  const TPoint base = BaseCell(RealColIndex(ACol), ARow);
  TCellGraphic* g = GetCellGraphic(base.X, base.Y);
  const int dc = DisplColIndex(base.X);
  if (dc >= FixedCols() && base.Y >= FixedRows() && (dc != Col() || base.Y != Row())) FocusCell(dc, base.Y);
  if (!alive) return;
  if (g == nullptr || g->CellType() != ctRadio) {
    RepaintCell(dc, base.Y);
    return;
  }
  TStrings* items = GetRadioStrings(base.X, base.Y);
  TCanvas* canvas = Canvas();
  TGridDrawState state;
  TBrush brush;
  TFont font;
  font.Assign(Font());
  // The items are measured in the font the cell is painted with: the colour
  // hook names the real column.
  GetCellColor(base.X, base.Y, state, &brush, &font);
  if (!alive) return;
  canvas->Font()->Assign(&font);
  const int glyph = FControlLook->ControlStyle() >= TControlLook::csWinXP ? 16 : FControlLook->RadioSize();
  int chosen = -1;
  if (items != nullptr) {
    const bool horizontal = g->CellBoolean();
    int end = 0;
    for (int i = 0; i < items->Count(); ++i) {
      const int prev = end;
      if (horizontal) end += glyph + canvas->TextWidth(items->Strings(i));
      else end += std::max(glyph, canvas->TextHeight(QStringLiteral("gh")));
      const int ofs = horizontal ? XOfs : YOfs;
      if (prev < ofs && ofs < end) {
        chosen = i;
        break;
      }
    }
  }
  if (chosen >= 0) {
    int current = -1;
    GetRadioIdx(base.X, base.Y, current);
    SetCellEx(base.X, base.Y, items->Strings(chosen));
    SetRadioIdx(base.X, base.Y, chosen);
    if (OnRadioClick) OnRadioClick(this, base.X, base.Y, chosen);
    if (!alive) return;
  }
  RepaintCell(dc, base.Y);
}

// ---------------------------------------------------------------------------
// The framework's mouse-down

void TKitStringGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A handler may free the grid (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  FFltrPopPressCol = -1;
  int ACol = -1, ARow = -1;
  MouseToCell(X, Y, ACol, ARow);
  FMouseDownPt = TGridCoord{ACol, ARow};
  if (Shift.Contains(ssDouble)) {
    TBaseGrid::MouseDown(Button, Shift, X, Y);
    if (!alive) return;
    return;
  }
  // Edit on a click into the current cell.
  if (FMouseActions->RangeSelectAndEdit() && Button == mbLeft && !FMouseActions->EditOnDblClickOnly()) {
    if (ACol == Col() && ARow == Row() && !Options().Contains(goEditing)) {
      // (The cell is asked about by its real column; the program's answer
      // may free the grid.)
      bool editable = true;
      IsCellEditable(RealColIndex(ACol), ARow, editable);
      if (!alive) return;
      if (editable) {
        SetOptions(Options() + TGridOptions{goEditing});
        if (!alive) return;
        TBaseGrid::MouseDown(Button, Shift, X, Y);
        if (!alive) return;
        ShowEditor();
        if (!alive) return;
        return;
      }
    } else if (Options().Contains(goEditing) && Shift.Contains(ssShift)) {
      SetOptions(Options() - TGridOptions{goEditing});
      if (!alive) return;
      TBaseGrid::MouseDown(Button, Shift, X, Y);
      if (!alive) return;
      return;
    }
  }
  TRect R = ACol >= 0 && ARow >= 0 ? CellRect(ACol, ARow) : TRect();
  // The header drop-down button (whether the cell shows hovering is the
  // program's answer, whose handler may free the grid).
  const bool dropDownHeader =
      ACol >= 0 && ARow >= 0 && FControlLook->FixedDropDownButton() && IsFixedHoverCell(ACol, ARow);
  if (!alive) return;
  if (dropDownHeader) {
    const int right = Options().Contains(goColSizing) ? R.Right - 2 : R.Right;
    const int lx = LogicalX(*this, X);
    if (lx >= R.Right - 16 && lx < right) {
      FFixedDropDownPressed = true;
      const bool dropDown = CanShowFixedDropDown(ACol);
      if (!alive) return;
      if (dropDown && (FFixedDropDownMenu != nullptr || OnFixedDropDownClick)) {
        TPopupMenu* menu = FFixedDropDownMenu;
        bool keep = false;
        if (menu != nullptr) menu->SetTag(ACol);
        if (OnFixedDropDownClick) OnFixedDropDownClick(this, ACol, ARow, menu, keep);
        if (!alive) return;
        if (menu != nullptr) {
          FHoverFixedCell = TGridCoord{ACol, ARow};
          RepaintCell(ACol, ARow);
          // Under the button as it is shown.
          const TRect button = ClientOf(*this, TRect(R.Right - 16, R.Top, R.Right, R.Bottom));
          const TPoint at = ClientToScreen(TPoint(button.Left, R.Bottom));
          // The chosen item's click is the program's: it may free the grid.
          menu->Popup(at.X, at.Y);
          if (!alive) return;
          FFixedDropDownPressed = false;
          if (!keep) FHoverFixedCell = TGridCoord{-1, -1};
          RepaintCell(ACol, ARow);
        }
        FNoMouseLeave = keep;
      }
      return;
    }
  }
  if (FControlLook->FixedGradientDownTo() != clNone && ARow == FixedRows() - 1 && ACol >= 0) RepaintCell(ACol, ARow);
  // A current cell outside the grid.
  if ((Col() >= ColCount() || (Row() >= RowCount() && ACol >= 0 && ARow >= 0)) &&
      (Button == mbLeft || (Button == mbRight && FMouseActions->SelectOnRightClick())) && ACol >= 0 && ARow >= 0) {
    bool allow = true;
    CellChanging(Row(), Col(), ARow, ACol, allow);
    if (!alive) return;
    // A handler may have cut the rows: the cell pressed is then gone.
    if (ACol >= ColCount() || ARow >= RowCount()) return;
    if (allow) FocusCell(ACol, ARow);
    if (!alive) return;
  }
  {
    const TValueRestore<bool> start(this, FEditStart, true);
    TBaseGrid::MouseDown(Button, Shift, X, Y);
    if (!alive) return;
  }
  if (Shift.Contains(ssShift) && FSelectionRectangle) Invalidate();
  // Header cells: the filter edit row and the fixed-cell editors.
  if (FixedCellPress(Button, ACol, ARow, X, Y)) return;
  // Synchronised grids follow the column and row.
  // Not while the program holds the grid in an update (the level the press
  // itself opened does not count).
  if (FSyncGrid && FSyncGrid->Grid() != nullptr && UpdateCount() <= FPressUpdates && ACol >= 0 && ARow >= 0) {
    if (auto* other = dynamic_cast<TKitStringGrid*>(FSyncGrid->Grid())) {
      if (other != this) {
        // The other grid's handlers may free it (their sender), this grid
        // or the form of both; its OnClick is its own again however the
        // moves end.
        const kitgrid::THeldClick<TKitStringGrid> otherAlive(other);
        if (FSyncGrid->SelectionColumn() && ACol < other->ColCount() && ACol >= other->FixedCols()) other->SetCol(ACol);
        if (!alive) return;
        if (otherAlive && FSyncGrid->SelectionRow() && ARow < other->RowCount() && ARow >= other->FixedRows())
          other->SetRowEx(ARow);
        if (!alive) return;
      }
    } else if (auto* plain = dynamic_cast<TCustomGrid*>(FSyncGrid->Grid())) {
      // Any other grid just gets its current column or row.
      if (FSyncGrid->SelectionColumn() && ACol < plain->ColCount() && ACol >= plain->FixedCols()) plain->SetCol(ACol);
      if (!alive) return;
      if (FSyncGrid->SelectionRow() && ARow < plain->RowCount() && ARow >= plain->FixedRows()) plain->SetRow(ARow);
      if (!alive) return;
    }
  }
}

// ---------------------------------------------------------------------------
// Right button

void TKitStringGrid::WMRButtonDown(TMessage& Message) { RightButtonDown(Message); }

void TKitStringGrid::WMRButtonUp(TMessage& Message) {
  // A handler may free the control (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  if (FEnhRowColMove && (GridState() == gsColMoving || GridState() == gsRowMoving)) {
    Message.Result = 0;
    return;
  }
  DispatchWith(TCustomGrid::StaticMessageMap(), Message);
}

void TKitStringGrid::RightButtonDown(TMessage& Message) {
  // A handler may free the grid (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  // 1. The framework first.
  DispatchWith(TCustomGrid::StaticMessageMap(), Message);
  if (!alive) return;
  TWMMouse m(Message);
  const int X = m.XPos(), Y = m.YPos();
  int ACol = -1, ARow = -1;
  MouseToCell(X, Y, ACol, ARow);
  const TShiftState shift = KeyboardStateToShiftState();
  const bool valid = ACol >= 0 && ARow >= 0 && ACol < ColCount() && ARow < RowCount();
  // 2. A row header.
  if (FMouseActions->SelectOnRightClick() && FMouseActions->RowSelect() && ACol >= 0 && ACol < FixedCols() &&
      ARow >= 0) {
    if (OnMouseDown) OnMouseDown(this, mbLeft, shift, X, Y);
    if (!alive) return;
    if (ARow >= FixedRows()) SetRowEx(ARow);
    if (!alive) return;
    ClickCell(ARow, FixedCols());
    if (!alive) return;
    return;
  }
  // 3.-7. Select on a right click.
  // (Whether the cell is fixed is the program's answer, whose handler may
  // free the grid.)
  bool selects = FMouseActions->SelectOnRightClick() && valid && ACol >= FixedCols() && ARow >= FixedRows();
  if (selects) {
    selects = !IsFixed(ACol, ARow);
    if (!alive) return;
  }
  if (selects) {
    const bool selected = IsSelected(ACol, ARow) || Selection().Contains(ACol, ARow);
    if (selected && FMouseActions->SelectOnRightClickNewSelectionOnly()) return;
    if (shift.Contains(ssShift) && FMouseActions->HotmailRowSelect()) {
      // Each row picked tells the program (OnSelectionChanged), whose handler
      // may free the grid: the rows between are counted before.
      const int from = std::min(Row(), ARow), to = std::max(Row(), ARow);
      for (int r = from; r <= to && r < RowCount(); ++r) {
        SetRowSelect(DisplToRealRow(r), true);
        if (!alive) return;
      }
      ClickCell(ARow, FixedCols());
      if (!alive) return;
      // (The first data column by its real column, as every box event names
      // its cell.)
      if (OnCheckBoxChange) OnCheckBoxChange(this, RealColIndex(FixedCols()), ARow, true);
      if (!alive) return;
      return;
    }
    const bool cellPicked = FMouseActions->DisjunctCellSelect() && FSelectedCellSet.Contains(ACol, ARow);
    if (!cellPicked) {
      const bool keep = FNavigation->KeepHorizScroll();
      const int left = LeftCol();
      if (!HasClickableControl(RealColIndex(ACol), ARow)) {
        if (OnRightClickCell) {
          FocusCell(ACol, ARow);
          if (!alive) return;
        } else {
          // A plain left press and release through the grid's own mouse
          // handlers (not the whole left-button handling: the row
          // selection is the right button's own, below).
          BeginUpdate();
          try {
            MouseDown(mbLeft, TShiftState(), X, Y);
            if (!alive) return;
            MouseUp(mbLeft, TShiftState(), X, Y);
            if (!alive) return;
          } catch (...) {
            EndUpdate();
            throw;
          }
          if (keep && LeftCol() != left) SetLeftCol(left);
          if (!alive) return;
          EndUpdate();
        }
      }
      if (!selected || Options().Contains(goRowSelect)) {
        BeginUpdate();
        const TPoint base = BaseCell(RealColIndex(ACol), ARow);
        FocusCell(DisplColIndex(base.X), base.Y);
        if (!alive) return;
        if (keep && LeftCol() != left) SetLeftCol(left);
        if (!alive) return;
        EndUpdate();
      } else if (OnSelectCell) {
        bool can = true;
        OnSelectCell(this, ACol, ARow, can);
        if (!alive) return;
      }
      // A picked row tells the program (OnRowDisjunctSelect and
      // ...Selected), whose handler may free the grid: the click ends there.
      if (FMouseActions->DisjunctRowSelect()) {
        if (shift.Contains(ssCtrl) || FMouseActions->DisjunctRowSelectNoCtrl()) {
          SetRowSelect(RowSelectIndex(ARow), !GetRowSelect(RowSelectIndex(ARow)));
          if (!alive) return;
        } else if (!(GetRowSelectCount() >= 2 && PopupMenu() != nullptr && GetRowSelect(RowSelectIndex(ARow)))) {
          ClearRowSelectList();
          if (!alive) return;
          SetRowSelect(RowSelectIndex(ARow), true);
          if (!alive) return;
        }
      }
    }
  }
  // 8. The event, and URL editing.
  if (OnRightClickCell) OnRightClickCell(this, ARow, ACol);
  if (!alive) return;
  const bool urlCell = FURLShow && FURLEdit && valid && ContainsUrl(GetCellEx(RealColIndex(ACol), ARow));
  if (!alive) return;
  if (urlCell) {
    FocusCell(ACol, ARow);
    if (!alive) return;
    ShowEditor();
    if (!alive) return;
  }
}
