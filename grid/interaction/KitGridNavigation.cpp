// Moving the current cell for the keyboard and the editors: which cells
// navigation may enter, the Enter advance (AdvanceCell) and the Tab advance
// (AdvanceToNextEdit), and appending a row at the grid's end.
//
// Both advances pass over cells they may not stop on (read-only, hidden,
// inside a merged area) by taking another step from there. They do so in a
// loop, never by calling themselves again: a long run of such cells (a
// read-only column of a million rows) costs steps, not stack. The visiting
// order is the one a step-by-step walk gives; the walk stops when it comes
// back to the cell it started from, and after at most one visit per cell.
//
// Where the advances go their own way:
// - With AdvanceAutoEdit the Tab advance opens the editor of the cell it
//   lands on directly, not through a simulated click in it: a click, even
//   pressed and released, runs the grid's mouse handling (the selection's
//   anchor, a drag's start, the click notices) for a key. The editor is the
//   same either way, and where editing waits for a double click neither
//   opens one (TabOpensTheNextEditorAsAClickWould).
// - The Enter advance's forward skip passes over zero-width columns only.
//   Appending or wrapping at a row's end is decided once, at the row-end
//   test before it: the last cell of a row counts navigable cells only
//   (zero-width ones are not), so a zero-width column at the end is never
//   reached and a second append there would add a second row.
// - The Enter advance clicks no cell holding a check box, a radio entry or
//   a button after the move: the move has been made with its changing
//   events already, and a click there would only select the cell again
//   through the mouse handling, or toggle a check box standing at the
//   cell's edge, a value change nobody asked for. The key's own handling
//   opens such a cell's editor.
// - A control placed in the cell the Enter advance reached takes the focus
//   and the current cell stays on that cell: the control's Enter and Tab
//   advance from the current cell, and from the start cell they would only
//   come back to the same control.
// - FirstVisibleRow, FirstVisibleCol, LastVisibleRow and LastVisibleCol
//   answer without moving the current cell: the caller moves to the answer,
//   and a stop on a hidden line on the way would tell the changing events
//   of a row or column nobody sees (a refusal there would leave the current
//   cell in it). SkipToVisibleCol answers the column it clamped the asked
//   one to when the search runs out: the caller makes the answer the
//   current column, and the asked one may lie outside the grid.
// - A scroll with a picture fixed to the window, tiled or a gradient
//   background draws the whole grid anew, not the picture's old and new
//   cell ranges: under a picture that stays put every shown cell moved, so
//   the ranges cover the view whenever the picture does, and the scroll
//   notes no old position for them.
// - MoveRowOnScroll leaves the current row while an editor is open: moving
//   it would close the editor under the typing (a wheel turn would end the
//   edit and store the text).
//
// With MoveRowOnScroll the current row follows a scroll only when the
// scroll left it outside the view (above: it becomes the top row; below:
// the last visible row); a row still in view stays. Sending every row in
// view to the last visible row would make Up at the view's top jump to its
// bottom, and a wheel turn carry a row the user sees down to the last one.

#include <algorithm>
#include <vector>

#include "grid/dataops/KitGridRowOpsSupport.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridHover.h"
#include "grid/model/KitGridInternal.h"
#include "grid/model/KitGridLook.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"

bool TKitStringGrid::MustSkip(int ACol, int ARow) {
  if (FNavigation->SkipFixedCells()) return IsFixed(ACol, ARow);
  if (FNavigation->SkipReadOnly()) {
    bool can = true;
    IsCellEditable(DisplToRealCol(ACol), ARow, can);
    return !can;
  }
  return false;
}

int TKitStringGrid::FirstDataCol() { return FixedCols() == 0 && FNumNodes > 0 ? 1 : FixedCols(); }

// The program's OnSelectCell answers here too, and may free the grid (or
// its form) while it does: the walks below ask whether the grid lives after
// each cell they try, and stop.
bool TKitStringGrid::IsNavigableCell(int ACol, int ARow) {
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return false;
  // (Whether the cell is editable or fixed is the program's answer too.)
  const TComponentGuard alive(this);
  bool result;
  if (Options().Contains(goEditing) || FEditDisable) result = IsEditable(DisplToRealCol(ACol), ARow);
  else result = ACol >= FixedCols() && ARow >= FixedRows() && !IsFixed(ACol, ARow);
  if (!alive) return false;
  if (ColWidths(ACol) <= 0) result = false;
  if (OnSelectCell) OnSelectCell(this, ACol, ARow, result);
  return result;
}

int TKitStringGrid::FirstCellInRow(int ARow) {
  const TComponentGuard alive(this);
  for (int c = 0; c < ColCount(); ++c) {
    const bool navigable = IsNavigableCell(c, ARow);
    if (!alive) return -1;
    if (navigable) return c;
  }
  return -1;
}

int TKitStringGrid::LastCellInRow(int ARow) {
  const TComponentGuard alive(this);
  for (int c = ColCount() - 1; c >= 0; --c) {
    const bool navigable = IsNavigableCell(c, ARow);
    if (!alive) return -1;
    if (navigable) return c;
  }
  return -1;
}

TPoint TKitStringGrid::FindNextEditableCell(int ACol, int ARow) {
  const int firstCol = FirstDataCol();
  const int lastCol = ColCount() - FFixedRightCols - 1;
  const int firstRow = FixedRows();
  const int lastRow = RowCount() - FFixedFooters - 1;
  const TAdvanceDirection dir = FNavigation->AdvanceDirection();
  int c = ACol, r = ARow;
  const TComponentGuard alive(this);
  for (;;) {
    if (dir == adLeftRight || dir == adLeftRightInRow) {
      if (++c > lastCol) {
        if (dir == adLeftRightInRow || r >= lastRow) return TPoint(-1, -1);
        c = firstCol;
        ++r;
      }
    } else {
      if (++r > lastRow) {
        if (dir == adTopBottomInCol || c >= lastCol) return TPoint(-1, -1);
        r = firstRow;
        ++c;
      }
    }
    const bool navigable = IsNavigableCell(c, r);
    if (!alive) return TPoint(-1, -1);
    if (navigable) return TPoint(c, r);
  }
}

bool TKitStringGrid::IsOnLastRow() {
  return Row() == RowCount() - FFixedFooters - 1 || (FFloatingFooter->Visible() && Row() + 2 == RowCount());
}

void TKitStringGrid::AutoAppendRow() {
  // The program's answer, the new row's footer and the row count told may
  // each run a handler (or a question the footer's sums ask) that frees
  // the grid or its form, which ends the appending there.
  const TComponentGuard alive(this);
  bool allow = true;
  CanAddRow(allow);
  if (!alive || !allow) return;
  const int cols = ColCount() + NumHiddenColumns();
  // The footer rows (the floating footer's row, or the fixed footer rows)
  // stay the grid's last rows: they move down with their texts and cell
  // objects, and the row they leave is the new, empty data row.
  const int footers = FFloatingFooter->Visible() ? 1 : std::max(FFixedFooters, 0);
  if (footers > 0) {
    const int first = RowCount() - footers;
    std::vector<QStringList> saved(footers);
    std::vector<std::vector<TObject*>> savedObjects(footers);
    for (int i = 0; i < footers; ++i)
      for (int c = 0; c < cols; ++c) {
        saved[i] << GetGridCell(c, first + i);
        savedObjects[i].push_back(GetGridObject(c, first + i));
      }
    AppendRow();
    if (!alive) return;
    for (int c = 0; c < cols; ++c) {
      SetGridCell(c, first, QString());
      SetGridObject(c, first, nullptr);
    }
    for (int i = 0; i < footers && first + 1 + i < RowCount(); ++i)
      for (int c = 0; c < cols; ++c) {
        SetGridCell(c, first + 1 + i, saved[i][c]);
        SetGridObject(c, first + 1 + i, savedObjects[i][c]);
      }
  } else {
    AppendRow();
    if (!alive) return;
    for (int c = 0; c < cols; ++c) SetGridCell(c, RowCount() - 1, QString());
  }
  if (FFloatingFooter->Visible() || FFixedFooters > 0) SetRow(std::min(Row() + 1, RowCount() - 1));
  if (!alive) return;
  if (FFloatingFooter->Visible()) CalcFooter(-1);
  if (!alive) return;
  if (OnAutoAddRow) OnAutoAddRow(this, RowCount() - FFixedFooters - 1);
}

// ---------------------------------------------------------------------------
// The Enter advance

void TKitStringGrid::AdvanceCell(int ACol, int ARow, bool FocusAfter, bool Repeat, bool Forward, bool AutoEdit,
                                 bool Force) {
  // 1.
  if (!FNavigation->AdvanceOnEnter() && !Force) return;
  // The walk asks the program's handlers (the advance, the cell's veto,
  // the added row), which may free the grid (or its form) or cut its rows.
  const TComponentGuard alive(this);
  // 2.
  if (FMouseActions->RangeSelectAndEdit() && !Options().Contains(goEditing))
    SetOptions(Options() + TGridOptions{goEditing});
  if (!alive) return;
  const TAdvanceDirection dir = FNavigation->AdvanceDirection();
  const bool loop = FNavigation->AdvanceOnEnterLoop();
  const int firstCol = FirstDataCol();
  const int lastDataCol = ColCount() - FFixedRightCols - 1;
  const int firstRow = FixedRows();
  const int lastDataRow = RowCount() - FFixedFooters - 1;
  // 3.
  if (!Repeat) {
    FAECol = ACol;
    FAERow = ARow;
  }
  const TPoint start(ACol, ARow);
  // At most one step per cell: the walk cannot circle for ever even when
  // it never lands on its start cell again.
  long long steps = (long long)ColCount() * RowCount() + 2;
  TPoint target(ACol, ARow);
  TPoint askedTarget(-1, -1);
  for (;; Repeat = true) {
    if (--steps < 0 || !alive) return;
    if (Repeat && ACol == FAECol && ARow == FAERow) return;
    // 4.
    const TPoint s(ACol, ARow);
    FStartEditChar = QChar();
    const TPoint span = DisplCellSpan(ACol, ARow);
    bool skipForward = true;
    // 5. / 6.
    if (Forward) {
      if (dir == adLeftRight || dir == adLeftRightInRow) {
        const int last = LastCellInRow(ARow);
        if (!alive) return;
        if (ACol + span.X < last) {
          ACol += span.X + 1;
        } else if (dir == adLeftRightInRow) {
          if (!loop) return;
          ACol = firstCol;
        } else if (ARow < lastDataRow) {
          ++ARow;
          ACol = firstCol;
        } else if (FNavigation->AdvanceInsert()) {
          ACol = firstCol;
          bool allow = true;
          CanAddRow(allow);
          if (!alive) return;
          if (allow) {
            AddRow();
            if (!alive) return;
            ARow = RowCount() - FFixedFooters - 1;
            if (OnAutoAddRow) OnAutoAddRow(this, ARow);
            if (!alive) return;
            bool any = false;
            for (int c = firstCol; c <= lastDataCol && !any && alive; ++c) any = IsEditable(DisplToRealCol(c), ARow);
            if (!alive || !any) return;
            skipForward = false;
          }
        } else if (loop) {
          ACol = firstCol;
          ARow = firstRow;
        } else {
          return;
        }
      } else {
        if (ARow < lastDataRow) {
          ++ARow;
        } else if (dir == adTopBottomInCol) {
          if (FNavigation->AdvanceInsert()) {
            bool allow = true;
            CanAddRow(allow);
            if (!alive || !allow) return;
            AddRow();
            if (!alive) return;
            ARow = RowCount() - FFixedFooters - 1;
            if (OnAutoAddRow) OnAutoAddRow(this, ARow);
            if (!alive) return;
          } else if (loop) {
            ARow = firstRow;
          } else {
            return;
          }
        } else if (ACol + span.X >= lastDataCol) {
          if (FNavigation->AdvanceInsert()) {
            bool allow = true;
            CanAddCol(allow);
            if (!alive || !allow) return;
            SetColCount(ColCount() + 1);
            ACol += span.X + 1;
            ARow = firstRow;
            if (OnAutoInsertCol) OnAutoInsertCol(this, ColCount() - FFixedRightCols - 1);
            if (!alive) return;
          } else if (loop) {
            ACol = firstCol;
            ARow = firstRow;
          } else {
            return;
          }
        } else {
          ARow = firstRow;
          ACol = ACol + 1 > lastDataCol ? firstCol : ACol + 1;
          Invalidate();
        }
      }
    } else {
      if (dir == adLeftRight) {
        if (ACol > firstCol) {
          --ACol;
        } else {
          ARow = ARow > firstRow ? ARow - 1 : lastDataRow;
          ACol = lastDataCol;
        }
      } else if (dir == adTopBottom) {
        if (ARow > firstRow) {
          --ARow;
        } else {
          ACol = ACol > firstCol ? ACol - 1 : lastDataCol;
          ARow = lastDataRow;
        }
      } else {
        return;
      }
    }
    // 7. Past zero-width columns.
    if (Forward && skipForward) {
      const int before = ACol;
      while (ACol <= lastDataCol && ColWidths(ACol) <= 0) ++ACol;
      if (ACol > lastDataCol) ACol = before;
      if (ACol == before) {
        const int last = LastCellInRow(FAERow);
        if (!alive) return;
        if (last == FAECol && ColWidths(ACol) <= 0 && loop) {
          const int first = FirstCellInRow(ARow);
          if (!alive) return;
          ACol = std::max(first, firstCol);
        }
      }
    }
    // 8.
    bool canGo = !IsFixed(ACol, ARow);
    if (!alive) return;
    if (canGo) IsCellEditable(DisplToRealCol(ACol), ARow, canGo);
    if (!alive) return;
    target = TPoint(ACol, ARow);
    // 9.
    if (canGo) {
      bool allow = true;
      int newRow = target.Y, newCol = target.X;
      if (OnAutoAdvance) OnAutoAdvance(this, FAERow, FAECol, newRow, newCol, allow);
      if (!alive) return;
      if (allow) CellChanging(Row(), Col(), newRow, newCol, allow);
      if (!alive) return;
      if (!allow) {
        // (A handler may have cut the rows: the cell left may be gone.)
        if (s.X < ColCount() && s.Y < RowCount()) SelectCell(s.X, s.Y);
        return;
      }
      target = TPoint(std::clamp(newCol, 0, ColCount() - 1), std::clamp(newRow, 0, RowCount() - 1));
      askedTarget = target;
    }
    // 10.
    if (!canGo && !loop) {
      const TPoint next = FindNextEditableCell(ACol, ARow);
      if (!alive || next.X < 0) return;
      bool editable = !IsFixed(next.X, next.Y);
      if (!alive) return;
      if (editable) IsCellEditable(DisplToRealCol(next.X), next.Y, editable);
      if (!alive) return;
      if (editable) {
        target = next;
        canGo = true;
      }
    }
    if (!FNavigation->AdvanceSkipReadOnlyCells() || canGo) {
      // A target that went through step 9 had its changing events.
      const kitgridops::TValueRestore<bool> asked(this, FDisableChange, FDisableChange || askedTarget == target);
      if (target.X >= ColCount() || target.Y >= RowCount()) return;
      TCustomGrid::FocusCell(target.X, target.Y, true);
      if (!alive) return;
      break;
    }
    // The cell is passed over: the next step starts from it.
    ACol = target.X;
    ARow = target.Y;
  }
  (void)start;
  // 11.
  if (!FocusAfter) return;
  // 12. A control placed in the cell reached takes the focus (no editor
  // opens over it). The current cell stays on that cell, with the focus.
  {
    const int rc = DisplToRealCol(Col());
    if (auto* control = dynamic_cast<TWinControl*>(CellControls(rc, Row()))) {
      bool canEdit = true;
      IsCellEditable(rc, Row(), canEdit);
      if (!alive) return;
      if (canEdit && control->CanFocus()) {
        control->SetFocus();
        return;
      }
    }
  }
  // 13.
  if (AutoEdit && FNavigation->AdvanceAutoEdit() && IsEditable(DisplToRealCol(Col()), Row())) ShowInplaceEdit();
  if (!alive) return;
  // 14.
  if (FMouseActions->DisjunctRowSelect()) {
    ClearRowSelectList();
    SetRowSelect(RowSelectIndex(Row()), true);
  }
}

// ---------------------------------------------------------------------------
// The Tab advance

bool TKitStringGrid::EntersArea(int ACol, int ARow) const {
  // A merged area is entered at its base cell; one whose base column is
  // hidden at its first shown column (DisplBaseCell answers it).
  return DisplBaseCell(ACol, ARow) == TPoint(ACol, ARow);
}

bool TKitStringGrid::AdvanceToNextEdit(bool Backward) {
  // Every step runs the program's handlers (OnKeyDown, the changing
  // events, the cell's veto, the editor's), which may free the grid or its
  // form: the Tab is taken then, and nothing of the grid runs on.
  const TComponentGuard alive(this);
  // 1.
  if (FNavigation->AlwaysEdit()) HideInplaceEdit();
  if (!alive) return true;
  // 2.
  Word key = VK_TAB;
  if (OnKeyDown) OnKeyDown(this, key, Backward ? TShiftState{ssShift} : TShiftState());
  if (!alive) return true;
  if (key != VK_TAB) return true;
  // 3. The re-entry guard.
  if (Col() == FLastTabCol && Row() == FLastTabRow) return true;
  struct TGuard {
    TKitStringGrid* Grid;
    const TComponentGuard& Alive;
    ~TGuard() {
      if (!Alive) return;
      Grid->FLastTabCol = -1;
      Grid->FLastTabRow = -1;
    }
  } guard{this, alive};
  if (Col() < 0 || Row() < 0 || Col() >= ColCount() || Row() >= RowCount()) return true;
  const int firstCol = FirstDataCol();
  const int firstRow = FixedRows();
  const int lastDataRow = RowCount() - FFixedFooters - 1;
  // The last column before the right fixed columns still shown.
  const int lastCol = ColCount() - VisibleRightFixedCols() - 1;
  const TPoint origin(Col(), Row());
  long long steps = (long long)ColCount() * RowCount() + 2;
  const auto formControls = [this] {
    TCustomForm* form = GetParentForm(this);
    int count = 0;
    std::function<void(TWinControl*)> walk = [&](TWinControl* w) {
      for (int i = 0; i < w->ControlCount(); ++i)
        if (auto* child = dynamic_cast<TWinControl*>(w->Controls(i))) {
          ++count;
          walk(child);
        }
    };
    if (form) walk(form);
    return count;
  };
  // The Tab leaves the grid: the form gets it as a dialog key, as a Tab no
  // control takes, once this key is done, and moves the focus to its next
  // control. (A plain key-down posted to the parent would reach only the
  // parent's own key handling, which lets Tab pass, and the focus would
  // stay in the grid.)
  const auto tabToParent = [&]() -> bool {
    if (!Parent() || !FNavigation->TabToNextAtEnd() || formControls() <= 1) return false;
    TCustomForm* form = GetParentForm(this);
    if (form == nullptr || !form->HandleAllocated()) return false;
    PostMessage(form->Handle(), CM_DIALOGKEY, VK_TAB, 0);
    return true;
  };
  for (;;) {
    if (--steps < 0) return true;
    FLastTabCol = Col();
    FLastTabRow = Row();
    bool again = false;
    const int col = Col();
    const int row = Row();
    if (Backward && FNavigation->TabAdvanceDirection() != adLeftRight) {
      // 4.
      if (row > firstRow) {
        SetRow(row - 1);
        if (!alive) return true;
      } else {
        SetRow(lastDataRow);
        if (!alive) return true;
        SetCol(col > firstCol ? col - 1 : lastCol);
        if (!alive) return true;
      }
    } else if (Backward) {
      // 5.
      int c = col - 1;
      for (; c >= firstCol; --c) {
        const bool navigable = IsNavigableCell(c, row);
        if (!alive) return true;
        if (navigable && EntersArea(c, row)) break;
      }
      if (c >= firstCol) {
        SetCol(c);
        if (!alive) return true;
      } else {
        int r = row;
        int found = -1;
        for (int n = 0; n <= lastDataRow - firstRow && found < 0; ++n) {
          r = r > firstRow ? r - 1 : lastDataRow;
          found = LastCellInRow(r);
          if (!alive) return true;
        }
        if (found < 0) return true;
        // One move, asked like any other: the changing events may refuse
        // it and a disabled row is not entered.
        TCustomGrid::FocusCell(found, r, true);
        if (!alive) return true;
        // Wrapped from the first data row to the last: shown mid-view.
        if (r > row) ScrollInView(found, r, spMiddle);
        if (!alive) return true;
        const TPoint base = DisplBaseCell(Col(), Row());
        if (base.X != Col() || base.Y != Row()) TCustomGrid::FocusCell(base.X, base.Y, true);
        if (!alive) return true;
      }
    } else if (FNavigation->TabAdvanceDirection() != adLeftRight) {
      // 6.
      const int below = row + DisplCellSpan(col, row).Y + 1;
      if (below <= lastDataRow) {
        SetRow(below);
        if (!alive) return true;
      } else {
        GotoFirstRow();
        if (!alive) return true;
        if (col >= lastCol) {
          SetCol(firstCol);
          if (!alive) return true;
          if (tabToParent()) return false;
        } else {
          SetCol(col + 1);
          if (!alive) return true;
        }
      }
    } else {
      const int spanEnd = col + DisplCellSpan(col, row).X;
      const int last = LastCellInRow(row);
      if (!alive) return true;
      if (last > spanEnd) {
        // 8.
        int c = spanEnd + 1;
        for (; c < ColCount(); ++c) {
          const bool navigable = IsNavigableCell(c, row);
          if (!alive) return true;
          if (navigable) break;
        }
        SetCol(std::min(c, ColCount() - 1));
        if (!alive) return true;
        if (!EntersArea(Col(), Row())) again = true;
      } else if (row < lastDataRow) {
        // 7., before the last data row.
        int d = firstCol;
        for (; d < ColCount(); ++d) {
          const bool navigable = IsNavigableCell(d, row + 1);
          if (!alive) return true;
          if (navigable && EntersArea(d, row + 1)) break;
        }
        if (d >= ColCount()) {
          int r = row + 2;
          int first = -1;
          for (; r <= lastDataRow && first < 0; ++r) {
            first = FirstCellInRow(r);
            if (!alive) return true;
          }
          if (first >= 0) {
            TCustomGrid::FocusCell(std::max(first, FixedCols()), r - 1, true);
            if (!alive) return true;
          } else {
            TCustomGrid::FocusCell(ColCount() - 1, RowCount() - 1, true);
            if (!alive) return true;
            again = true;
          }
        } else {
          bool allow = true;
          if (OnRowChanging) OnRowChanging(this, row, row + 1, allow);
          if (!alive) return true;
          if (OnCellChanging) OnCellChanging(this, row, col, row + 1, FixedCols(), allow);
          if (!alive) return true;
          if (OnColChanging) OnColChanging(this, col, FixedCols(), allow);
          if (!alive) return true;
          if (allow && CanForceSelect(d, row + 1)) {
            kitgrid::TFlagScope force(this, FForceSel, true);
            SetCol(d);
            if (!alive) return true;
            SetRow(row + 1);
            if (!alive) return true;
          }
        }
      } else {
        // 7., on the last data row.
        bool added = false;
        if (!FNavigation->TabToNextAtEnd() && FNavigation->AdvanceInsert()) {
          bool allow = true;
          CanAddRow(allow);
          if (!alive) return true;
          if (allow) {
            if (FFloatingFooter->Visible()) {
              InsertRows(RowCount() - 1, 1);
              if (!alive) return true;
              SetRow(RowCount() - 2);
              if (!alive) return true;
            } else if (FFixedFooters > 0) {
              // Above the fixed footer rows, which stay the footer.
              InsertRows(RowCount() - FFixedFooters, 1);
              if (!alive) return true;
              SetRow(RowCount() - FFixedFooters - 1);
              if (!alive) return true;
            } else {
              SetRowCount(RowCount() + 1);
              if (!alive) return true;
              SetRow(RowCount() - 1);
              if (!alive) return true;
            }
            if (OnAutoAddRow) OnAutoAddRow(this, RowCount() - FFixedFooters - 1);
            if (!alive) return true;
            added = true;
          }
        }
        if (!added) GotoFirstRow();
        if (!alive) return true;
        const int first = FirstCellInRow(Row());
        if (!alive) return true;
        SetCol(std::max(first, FixedCols()));
        if (!alive) return true;
        if (tabToParent()) return false;
      }
    }
    // 9. Read-only cells are passed over while editing is on.
    if (!again && Options().Contains(goEditing) && !IsEditable(DisplToRealCol(Col()), Row())) again = true;
    if (!alive) return true;
    if (!again) break;
    // The next step would start where this one did (no progress), or the
    // walk came round to its start: stop.
    if ((Col() == FLastTabCol && Row() == FLastTabRow) || (Col() == origin.X && Row() == origin.Y)) return true;
  }
  if (FNavigation->AdvanceAutoEdit() && Options().Contains(goEditing) &&
      !HasClickableControl(DisplToRealCol(Col()), Row()))
    ShowInplaceEdit();
  if (!alive) return true;
  // 10. The merged cell left behind and the row marks are drawn anew.
  if (HandleAllocated()) {
    if (origin.X < ColCount() && origin.Y < RowCount() && IsMergedCell(DisplToRealCol(origin.X), origin.Y))
      RepaintCell(origin.X, origin.Y);
    if (ActiveRowShow() && Row() != origin.Y) Invalidate();
  }
  if (FMouseActions->DisjunctRowSelect()) {
    ClearRowSelectList();
    if (!alive) return true;
    SetRowSelect(RowSelectIndex(Row()), true);
    if (!alive) return true;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Rows and columns the keys may land on (zero-size ones are skipped)

TPoint TKitStringGrid::DisplBaseCell(int ACol, int ARow) const {
  const TPoint base = BaseCell(DisplToRealCol(ACol), ARow);
  return TPoint(RealToDisplCol(base.X), base.Y);
}

TPoint TKitStringGrid::DisplCellSpan(int ACol, int ARow) const {
  // The area's span counts real columns, hidden ones included: across, the
  // display span counts its shown columns.
  const int realCol = DisplToRealCol(ACol);
  TPoint span = CellSpan(realCol, ARow);
  if (span.X <= 0 || NumHiddenColumns() == 0) return span;
  const int baseCol = BaseCell(realCol, ARow).X;
  int shown = 0;
  for (int c = std::max(baseCol, 0); c <= baseCol + span.X && c < TotalColCount(); ++c)
    if (!IsHiddenColumn(c)) ++shown;
  span.X = std::max(shown - 1, 0);
  return span;
}

int TKitStringGrid::SkipToVisibleCol(int ACol, bool Forward) {
  // Zero-width columns at the right end are not counted going forward.
  int last = ColCount() - 1;
  if (Forward)
    while (last > FixedCols() && ColWidths(last) <= 0) --last;
  const int asked = std::clamp(ACol, FixedCols(), std::max(FixedCols(), last));
  int c = asked;
  // From a merged cell of the current row the search starts past its span.
  if (Row() >= 0 && Row() < RowCount() && Col() >= 0 && Col() < ColCount() && IsDisplMergedCell(Col(), Row())) {
    const TPoint base = DisplBaseCell(Col(), Row());
    const TPoint span = DisplCellSpan(base.X, base.Y);
    if (Forward && c <= base.X + span.X) c = base.X + span.X + 1;
    if (!Forward && c >= base.X) c = base.X - 1;
  }
  const int rightFixed = ColCount() - FFixedRightCols;
  if (Forward) {
    while (c < rightFixed && ColWidths(c) <= 0) ++c;
    if (c >= rightFixed) return asked;
  } else {
    // A grid whose columns are all fixed has none to look at.
    c = std::min(c, ColCount() - 1);
    while (c >= FixedCols() && ColWidths(c) <= 0) --c;
    if (c < FixedCols()) return asked;
  }
  return c;
}

int TKitStringGrid::NearestVisibleCol(int ACol) {
  // The way is the key's, taken before the column is held inside the grid:
  // past the last column the search still goes forward (from a merged area
  // there it would otherwise go back before the area).
  const bool forward = Col() < ACol;
  const int c = std::clamp(ACol, FixedCols(), std::max(FixedCols(), ColCount() - 1));
  return SkipToVisibleCol(c, forward);
}

int TKitStringGrid::NearestVisibleRow(int ARow) {
  // Down past the last row is still down (see NearestVisibleCol).
  const bool down = Row() < ARow;
  int r = std::clamp(ARow, FixedRows(), std::max(FixedRows(), RowCount() - 1));
  int start = r;
  if (Col() >= 0 && Col() < ColCount() && Row() >= 0 && Row() < RowCount() && IsDisplMergedCell(Col(), Row())) {
    const TPoint base = DisplBaseCell(Col(), Row());
    const TPoint span = DisplCellSpan(base.X, base.Y);
    if (down && start <= base.Y + span.Y) start = base.Y + span.Y + 1;
    if (!down && start >= base.Y) start = base.Y - 1;
  }
  if (down) {
    const int footer = RowCount() - FFixedFooters;
    int s = start;
    while (s < footer && RowHeights(s) <= 0) ++s;
    return s >= footer ? r : s;
  }
  // A grid whose rows are all fixed (FixedRowAlways) has none to look at.
  int s = std::min(start, RowCount() - 1);
  while (s >= FixedRows() && RowHeights(s) <= 0) --s;
  if (s < FixedRows()) return r < RowCount() && RowHeights(r) <= 0 ? -1 : r;
  return s;
}

int TKitStringGrid::FirstVisibleRow() {
  for (int r = FixedRows(); r < RowCount() - FFixedFooters; ++r)
    if (RowHeights(r) > 0) return r;
  return FixedRows();
}

int TKitStringGrid::FirstVisibleCol() {
  for (int c = FixedCols(); c < ColCount() - FFixedRightCols; ++c)
    if (ColWidths(c) > 0) return c;
  return FixedCols();
}

int TKitStringGrid::LastVisibleRow() {
  const int last = RowCount() - FFixedFooters - 1;
  for (int r = last; r >= FixedRows(); --r)
    if (RowHeights(r) > 0) return r;
  return std::max(FixedRows(), last);
}

int TKitStringGrid::LastVisibleCol() {
  const int last = ColCount() - FFixedRightCols - 1;
  for (int c = last; c >= FixedCols(); --c)
    if (ColWidths(c) > 0) return c;
  return std::max(FixedCols(), last);
}

// ---------------------------------------------------------------------------
// Scrolling

void TKitStringGrid::TopLeftChanged() {
  // The program's handler may free the grid (or its form).
  const TComponentGuard alive(this);
  TBaseGrid::TopLeftChanged();
  if (!alive || ComponentState().Contains(csDestroying)) return;
  // A selection rectangle over several rows is drawn anew.
  const TGridRect sel = Selection();
  if (FSelectionRectangle && sel.Bottom > sel.Top) Invalidate();
  // A background picture fixed to the window, tiled over the cells or a
  // gradient across the grid does not move with the scrolled cells: the
  // grid is drawn anew.
  {
    const TBackGroundDisplay display = FBackGround->Display();
    TBitmap* picture = FBackGround->Bitmap();
    const bool hasPicture = picture != nullptr && !picture->Empty();
    if (((display == bdFixed || display == bdTile) && hasPicture) ||
        ((display == bdGradientHorz || display == bdGradientVert) && FBackGround->ColorTo() != clNone) || FDesignTime)
      Invalidate();
  }
  // The hover buttons stand beside the row they report: once the rows move
  // under them they go, until the mouse moves again.
  if (FHoverButtonForm != nullptr && FHoverButtonForm->Visible()) HideButtonForm();
  // The text kinds keep their editor while the grid scrolls; the number
  // kinds (and the kinds edited in their place) close it.
  if (FEditMode && FEditControl != edNormal && FEditControl != edCapital && FEditControl != edLowerCase &&
      FEditControl != edUpperCase && FEditControl != edValidChars) {
    HideInplaceEdit();
    if (!alive) return;
  }
  // The flat scroll bars and the floating footer follow the new position
  // (keys and the program scroll too, not only the bars), and cell controls
  // are placed again.
  SyncFlatVertScroll();
  SyncFlatHorzScroll();
  if (FFloatingFooter->Visible()) UpdateFooter();
  CellControlsUpdate(false);
  // The focus frame follows the text editor's cell.
  if (FFocusHelper->Enabled() && FFocusWindow != nullptr && EditorMode() && InplaceEditor() != nullptr &&
      InplaceEditor()->Visible()) {
    const TRect r = CellRect(Col(), Row());
    if (!r.IsEmpty()) ShowFocusWindow(r);
  }
  // The thin scroll controls show the new position.
  if (vscrlctrl != nullptr) vscrlctrl->Invalidate();
  if (hscrlctrl != nullptr) hscrlctrl->Invalidate();
  // With MoveRowOnScroll the current row stays in the view: a row the
  // scroll left above the view becomes the top row, one left below it the
  // last visible row. (A row inside the view stays where it is, so that the
  // arrows keep moving the cell the way they go.)
  if (FNavigation->MoveRowOnScroll() && !FEditMode) {
    const int top = TopRow();
    const int last = std::min(RowCount() - 1, top + std::max(VisibleRowCount(), 1) - 1);
    const int target = Row() < top ? top : (Row() > last ? last : -1);
    if (target >= FixedRows() && target != Row()) SetRow(target);
    if (!alive) return;
  }
  // A synchronised grid scrolls along.
  if (FSyncGrid && FSyncGrid->Grid() != nullptr) {
    // The other grid's handlers may free it (their sender), this grid or
    // the form of both.
    if (auto* other = dynamic_cast<TKitStringGrid*>(FSyncGrid->Grid()); other && other != this) {
      const TComponentGuard otherAlive(other);
      if (FSyncGrid->ScrollVertical() && TopRow() < other->RowCount() && TopRow() >= other->FixedRows() &&
          other->TopRow() != TopRow())
        other->SetTopRow(TopRow());
      if (!alive || !otherAlive) return;
      if (FSyncGrid->ScrollHorizontal() && LeftCol() < other->ColCount() && LeftCol() >= other->FixedCols() &&
          other->LeftCol() != LeftCol())
        other->SetLeftCol(LeftCol());
    } else if (auto* plain = dynamic_cast<TCustomGrid*>(FSyncGrid->Grid())) {
      const TComponentGuard plainAlive(plain);
      if (FSyncGrid->ScrollVertical() && TopRow() < plain->RowCount() && TopRow() >= plain->FixedRows() &&
          plain->TopRow() != TopRow())
        plain->SetTopRow(TopRow());
      if (!alive || !plainAlive) return;
      if (FSyncGrid->ScrollHorizontal() && LeftCol() < plain->ColCount() && LeftCol() >= plain->FixedCols() &&
          plain->LeftCol() != LeftCol())
        plain->SetLeftCol(LeftCol());
    }
  }
}
