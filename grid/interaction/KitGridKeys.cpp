// The grid's keys, when the grid window itself has the focus (an open
// editor handles its own and calls back): WM_KEYDOWN decides first, then the
// framework's key handling (KeyDown, which fires OnKeyDown and moves the
// current cell), then the clipboard, delete and selection steps; WM_CHAR
// starts editing with the typed character; KeyPress closes the editor and
// advances on Enter; KeyUp extends the disjunct cell selection.
//
// Where the keys go their own way:
// - A typed character starts editing whatever its code (not only up to
//   255): OnKeyPress hears every one, and an editor control opened by it
//   (a combo, a spin edit, a program's own editor) gets it as its first
//   character; left to the framework, a letter beyond Latin-1 would open
//   such an editor without it and pass by OnKeyPress.
// - The character that opens an editor is heard by OnKeyPress once: the
//   grid tells it (a program may change or drop the character there) and
//   hands the result to the editor, which does not tell it again
//   (EditorKeyPress, TakeStartCharHeard); the characters typed after it
//   the open editor tells of. Were both to tell it, a program counting or
//   changing keys would count the first key twice or change it twice.
//   So also in a grid that selects ranges and edits without goEditing: the
//   character OnKeyPress leaves there is the one the editor gets (dropped,
//   no edit starts), as with goEditing; the editor no longer applies the
//   program's change a second time, so the grid's hearing must be the one
//   that counts. Enter there is heard by the grid's key press alone.
// - Enter from an open editor that advanced to a text cell leaves the
//   editor the advance opened there (AdvanceAutoEdit): the framework's
//   Enter, which would toggle it shut again at once, does not run after it.
//   OnKeyPress hears the Enter once, after the advance.
// - The clipboard keys end with the selection notice of every key: cut,
//   copy and paste take whole merged areas and grow the selection over
//   them; the selection hook hears that (a key that left the selection as
//   it was tells nothing).
// - In a grid that selects ranges and edits without goEditing, a typed
//   character clicks the current cell pressed and released, not pressed
//   only: a press alone would leave the grid selecting, and the next move
//   of the pointer would draw a range from the cell.
// - Enter from an editor clears no edit-property flag of the default
//   editor: the editor takes its look when a cell is loaded (a posted
//   message, KitGridInplaceEdit.h) and keeps no such flag.
// - Home and End on a grid whose only row is its fixed row are the
//   framework's alone: the row list, clipboard and delete steps after the
//   framework do not run for them.

#include "foundation/KitCaseBlind.h"
#include "grid/interaction/KitGridEditLink.h"
#include "grid/interaction/KitGridInplaceEdit.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridInternal.h"
#include "grid/model/KitGridSearchControls.h"
#include "grid/model/KitGridSettingGroups.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

namespace {

TShiftState KeyboardShift() {
  TShiftState shift;
  if (kitgrid::KeyHeld(VK_CONTROL)) shift.Include(ssCtrl);
  if (kitgrid::KeyHeld(VK_SHIFT)) shift.Include(ssShift);
  if (kitgrid::KeyHeld(VK_LMENU)) shift.Include(ssAlt);
  return shift;
}

// A cell text holding a mini-HTML form control.
bool HoldsFormControl(const QString& Text) { return Text.contains(QStringLiteral("<CONTROL"), Qt::CaseInsensitive); }

}  // namespace

bool TKitStringGrid::ClipboardKey(Word Key, TShiftState Shift) {
  if (!FNavigation->AllowClipboardShortCuts()) return false;
  const bool ctrl = Shift.Contains(ssCtrl);
  const bool shift = Shift.Contains(ssShift);
  bool allow = true;
  // A handler may free the grid: the key is then taken, nothing more runs.
  const TComponentGuard alive(this);
  if ((ctrl && Key == 'X') || (shift && !ctrl && Key == VK_DELETE)) {
    if (OnClipboardCut) OnClipboardCut(this, allow);
    if (alive && allow) {
      const TGridRect sel = Selection();
      CutSelectionToClipboard();
      if (alive && OnClipboardCutDone) OnClipboardCutDone(this, sel);
    }
    return true;
  }
  if ((ctrl && Key == 'V') || (shift && !ctrl && Key == VK_INSERT)) {
    if (OnClipboardPaste) OnClipboardPaste(this, allow);
    if (alive && allow) PasteSelectionFromClipboard();
    return true;
  }
  if ((ctrl && Key == 'C') || (ctrl && !shift && Key == VK_INSERT)) {
    if (OnClipboardCopy) OnClipboardCopy(this, allow);
    if (alive && allow) {
      CopySelectionToClipboard();
      if (alive && OnClipboardCopyDone) OnClipboardCopyDone(this, Selection());
    }
    return true;
  }
  return false;
}

void TKitStringGrid::WMKeyDown(TMessage& Message) {
  // A handler may free the grid (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  // A key the grid itself gets: a character handed to an editor before is
  // no longer on its way.
  FStartCharHeard = QChar();
  Word key = Word(Message.WParam);
  const TShiftState shift = KeyboardShift();
  FMoveSelection = Selection();
  // (A held key's repeats keep the selection its first press found.)
  if (!FKeyRangeNoted || (Message.LParam & KF_REPEAT_BIT) == 0) {
    FKeyRangeBefore = FMoveSelection;
    FKeyRangeNoted = true;
  }
  auto consume = [&] {
    Word k = key;
    if (OnKeyDown) OnKeyDown(this, k, shift);
    if (!alive) return;
    Message.WParam = 0;
    Message.Result = 1;
  };
  const auto notifySelection = [&] {
    const TGridRect now = Selection();
    if (!(now == FMoveSelection)) {
      if (!FMouseActions->DisjunctRowSelect()) SelectionChanged(now.Left, now.Top, now.Right, now.Bottom);
      if (!alive) return;
      FMoveSelection = now;
    }
  };
  // 1. Scrolling only.
  if (FNavigation->MoveScrollOnly() &&
      (key == VK_PRIOR || key == VK_NEXT || key == VK_END || key == VK_HOME || key == VK_UP || key == VK_DOWN)) {
    const int visible = VisibleRowCount();
    switch (key) {
      case VK_PRIOR: SetTopRow(TopRow() > visible + FixedRows() ? TopRow() - visible : FixedRows()); break;
      case VK_NEXT:
        if (TopRow() + visible < RowCount()) SetTopRow(TopRow() + visible);
        if (!alive) return;
        break;
      case VK_END: SetTopRow(std::max(FixedRows(), RowCount() - visible)); break;
      case VK_HOME: SetTopRow(FixedRows()); break;
      case VK_UP:
        if (TopRow() > FixedRows()) SetTopRow(TopRow() - 1);
        if (!alive) return;
        break;
      case VK_DOWN:
        if (TopRow() + visible < RowCount()) SetTopRow(TopRow() + 1);
        if (!alive) return;
        break;
      default: break;
    }
    Message.Result = 1;
    return;
  }
  const int realCol = DisplToRealCol(Col());
  const bool enterOrF2 = key == VK_RETURN || key == VK_F2;
  const bool keepScroll = (key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN) &&
                          Options().Contains(goRowSelect) && LeftCol() != FixedCols() && FNavigation->KeepHorizScroll();
  // 2./3. Editing switched on by the key (the cell asked as if range
  // selection with editing were on: without goEditing no cell would be).
  if (FMouseActions->EditOnDblClickOnly() && enterOrF2 && !Options().Contains(goEditing)) {
    const bool rangeEdit = FMouseActions->RangeSelectAndEdit();
    FMouseActions->SetRangeSelectAndEdit(true);
    const bool editable = IsEditable(realCol, Row());
    if (!alive) return;
    FMouseActions->SetRangeSelectAndEdit(rangeEdit);
    if (editable) SetOptions(Options() + TGridOptions{goEditing});
    if (!alive) return;
  }
  // (Whether the cell is editable is the program's answer, whose handler
  // may free the grid: each answer is read only once the grid is known to
  // be there.)
  if (FMouseActions->RangeSelectAndEdit() && !Options().Contains(goEditing) && enterOrF2) {
    const bool editable = IsEditable(realCol, Row());
    if (!alive) return;
    if (!editable) {
      consume();
      return;
    }
  }
  // 4. Ctrl+F to the search footer.
  if (key == 'F' && shift.Contains(ssCtrl) && FSearchFooter->Visible() && FSearchPanel && FSearchPanel->Edit() &&
      FSearchPanel->Edit()->CanFocus()) {
    FSearchPanel->Edit()->SetFocus();
    if (!alive) return;
  }
  // 5. Enter and F2 on a cell that cannot be edited end here (OnKeyDown
  // hears them first, also on a cell whose text holds form controls); on an
  // editable cell whose form controls take the keys they end unheard.
  if (enterOrF2 && Options().Contains(goEditing)) {
    const bool editable = IsEditable(realCol, Row());
    if (!alive) return;
    if (!editable) {
      consume();
      return;
    }
  }
  if (enterOrF2 && FEnableHTML) {
    // (The cell's text is the program's answer, whose handler may free the
    // grid.)
    const QString text = DisplayCell(Col(), Row());
    if (!alive) return;
    if (HoldsFormControl(text)) {
      Message.Result = 1;
      return;
    }
  }
  // 6. Enter on a cell that cannot be edited is the grid's: a form that
  // previews keys sees it through the framework's handling, else it ends
  // here (OnKeyDown still hears it).
  const bool editableOnEnter = key == VK_RETURN && IsEditable(realCol, Row());
  if (!alive) return;
  if (key == VK_RETURN && !editableOnEnter) {
    TCustomForm* form = GetParentForm(this);
    if (form && form->KeyPreview()) TWinControl::WMKeyDown(Message);
    else consume();
    return;
  }
  // 7. Enter and Space on a cell holding a check box, a radio entry or a
  // button.
  if ((key == VK_RETURN || key == VK_SPACE) && HasClickableControl(realCol, Row())) {
    bool canEdit = Options().Contains(goEditing) || FMouseActions->RangeSelectAndEdit();
    IsCellEditable(realCol, Row(), canEdit);
    if (!alive) return;
    if (key == VK_SPACE && HasCheckBox(realCol, Row()) && (canEdit || FControlLook->CheckAlwaysActive())) {
      ToggleCellCheckBox(realCol, Row(), false);
      if (!alive) return;
      if (FShowModified->Enabled()) {
        SetRowModified(DisplToRealRow(Row()), true);
        RepaintCell(0, Row());
      }
      bool state = false;
      GetCheckBoxState(realCol, DisplToRealRow(Row()), state);
      if (!alive) return;  // (the state asks the program for the box's texts)
      CheckBoxClick(realCol, Row(), state);
      if (!alive) return;
    } else if (key == VK_SPACE && IsRadio(realCol, Row()) && (canEdit || FControlLook->RadioAlwaysActive())) {
      NextRadioIdx(realCol, Row(), false);
      if (!alive) return;
      int idx = -1;
      GetRadioIdx(realCol, Row(), idx);
      if (OnRadioClick) OnRadioClick(this, realCol, Row(), idx);
      if (!alive) return;
    } else if (key == VK_SPACE && HasRadioButton(realCol, Row()) && (canEdit || FControlLook->RadioAlwaysActive())) {
      if (HasRadioButtonGroup(realCol, Row(), rgRow)) SetRadioButtonRowIndex(Row(), realCol);
      else SetRadioButtonColumnIndex(realCol, Row());
      if (OnRadioButtonClick) OnRadioButtonClick(this, realCol, Row());
      if (!alive) return;
    } else if (HasButton(realCol, Row()) && canEdit) {
      ButtonClick(realCol, Row());
      if (!alive) return;
    }
    RepaintCell(Col(), Row());
  }
  // 8. Home and End by Navigation.HomeEndKey.
  bool homeEndToFramework = false;
  if ((key == VK_HOME || key == VK_END) && HomeEndKey(key, shift, keepScroll, homeEndToFramework)) {
    if (!alive) return;
    // On the only, fixed row the key is the framework's alone (no row list,
    // clipboard or delete step after it).
    if (homeEndToFramework) {
      TWinControl::WMKeyDown(Message);
      return;
    }
    Word k = key;
    if (OnKeyDown) OnKeyDown(this, k, shift);
    if (!alive) return;
    Message.Result = 0;
    notifySelection();
    return;
  }
  // 9. Right expands and Left contracts a node row merged over the data
  // columns.
  if (NodeKey(key, shift)) {
    Message.Result = 0;
    return;
  }
  // 10. Row selection scrolls sideways with the horizontal arrows.
  if ((key == VK_LEFT || key == VK_RIGHT) && Options().Contains(goRowSelect) && !IsNode(Row()) &&
      VisibleColCount() < ColCount() - FixedCols()) {
    const bool ctrl = shift.Contains(ssCtrl);
    const bool scrollKey = FNavigation->LeftRightRowSelect() ? ctrl : !ctrl;
    if (scrollKey) {
      // (Right to left the earlier columns stand at the right.)
      const bool back = (key == VK_LEFT) != UseRightToLeftAlignment();
      if (back && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
      if (!alive) return;
      if (!back && LeftCol() + VisibleColCount() < ColCount()) SetLeftCol(LeftCol() + 1);
      if (!alive) return;
      if (!FNavigation->LeftRightRowSelect()) {
        Word k = key;
        if (OnKeyDown) OnKeyDown(this, k, shift);
        if (!alive) return;
        Message.Result = 0;
        return;
      }
    }
  }
  // 11. Tab walks the editable cells; the framework never sees it.
  if (key == VK_TAB && !shift.Contains(ssCtrl) && Options().Contains(goTabs)) {
    AdvanceToNextEdit(shift.Contains(ssShift));
    if (!alive) return;
    // Told also in a disjunct row selection (the key-up's notice comes too
    // late: the selection it compares with has moved on by then).
    const TGridRect now = Selection();
    if (!(now == FMoveSelection)) {
      SelectionChanged(now.Left, now.Top, now.Right, now.Bottom);
      if (!alive) return;
      FMoveSelection = now;
    }
    Message.Result = 0;
    return;
  }
  // 12. The arrows pass over the cells that must be skipped.
  if (key >= VK_LEFT && key <= VK_DOWN && (FNavigation->SkipFixedCells() || FNavigation->SkipReadOnly()) &&
      SkipArrowKey(key, shift)) {
    if (!alive) return;
    Message.WParam = key;
    if (key == 0) {
      notifySelection();
      return;
    }
  }
  // 13. Down on the last data row appends first.
  if (key == VK_DOWN && FNavigation->AppendOnArrowDown() && IsOnLastRow()) {
    AutoAppendRow();
    if (!alive) return;
  }
  // 14. The selection rectangle is drawn again where the selection went.
  if (FSelectionRectangle && !(Selection() == FMoveSelection)) {
    InvalidateGridRect(Selection());
    FMoveSelection = Selection();
  }
  // 15. Beside a visible search footer, with the view at its end, the keys
  // that would run under the footer stop at the last row.
  const bool lastRow = Row() == RowCount() - 1;
  const bool scrollKey = key >= VK_PRIOR && key <= VK_DOWN;
  const bool modifierKey = key == VK_SHIFT || key == VK_MENU;
  const bool footerAtEnd = SearchFooterAtEnd();
  if (footerAtEnd && lastRow &&
      (key == VK_DOWN || (key == VK_RIGHT && Col() == ColCount() - 1) || (key == VK_LEFT && Col() == FixedCols()))) {
    consume();
    return;
  }
  const bool footerBracket =
      footerAtEnd &&
      ((lastRow && (key == VK_NEXT || key == VK_END || key == VK_LEFT || key == VK_RIGHT || key == VK_DOWN)) ||
       (!scrollKey && !modifierKey));
  const bool keepTop = footerAtEnd && !scrollKey && !modifierKey;
  const int topBefore = TopRow();
  // 16. The framework's handling (KeyDown below).
  {
    const int left = LeftCol();
    if (keepScroll) BeginUpdate();
    if (footerBracket) BeginUpdate();
    struct TBracket {
      TKitStringGrid* Grid;
      const TComponentGuard& Alive;
      bool Open;
      ~TBracket() {
        if (Open && Alive) Grid->EndUpdate();
      }
    } bracket{this, alive, footerBracket};
    TWinControl::WMKeyDown(Message);
    if (!alive) return;
    if (keepTop && TopRow() != topBefore && topBefore < RowCount()) SetTopRow(topBefore);
    if (!alive) return;
    bracket.Open = false;
    if (footerBracket) EndUpdate();
    // 17. The current row is not left under the search footer.
    if (FSearchFooter->Visible() && Row() == RowCount() - 1 &&
        (key == VK_NEXT || key == VK_END || key == VK_LEFT || key == VK_RIGHT || key == VK_DOWN))
      ScrollClearOfSearchFooter();
    if (keepScroll) {
      // The view keeps its left column in row selection.
      if (LeftCol() != left && left < ColCount()) SetLeftCol(left);
      if (!alive) return;
      EndUpdate();
    }
  }
  if (ComponentState().Contains(csDestroying)) return;
  // 19. The clipboard keys.
  if (ClipboardKey(key, shift)) {
    if (alive) notifySelection();
    return;
  }
  // 18. The row the row selection keys act on.
  const int selRow = FMouseActions->DisjunctRowSelect() ? RowSelectIndex(Row()) : Row();
  // 20. Insert adds a row.
  if (key == VK_INSERT && FNavigation->AllowInsertRow() && !shift.Contains(ssCtrl) && !shift.Contains(ssShift) &&
      !kitgrid::KeyHeld(VK_MENU) && !FEditMode) {
    InsertRowKey();
    if (!alive) return;
  }
  // 21. The paging and arrow keys keep the disjunct row or column lists.
  if (key >= VK_PRIOR && key <= VK_DOWN) {
    const bool plain = !shift.Contains(ssShift) && !shift.Contains(ssCtrl);
    if (FMouseActions->DisjunctRowSelect()) {
      if (plain) ClearRowSelectList();
      {
        // Picking the current row tells the program (OnSelectionChanged),
        // whose handler may free the grid: nothing of it runs on then.
        const bool saved = FBlockSelChange;
        FBlockSelChange = true;
        if (shift.Contains(ssShift)) {
          const TGridRect sel = Selection();
          for (int r = sel.Top; r <= sel.Bottom && alive; ++r) SetRowSelect(RowSelectIndex(r), true);
        } else {
          SetRowSelect(selRow, true);
        }
        if (!alive) return;
        FBlockSelChange = saved;
      }
      const TGridRect sel = Selection();
      if (OnSelectionChanged) OnSelectionChanged(this, sel.Left, sel.Top, sel.Right, sel.Bottom);
      if (!alive) return;
    }
    // (The picks are told: OnColDisjunctSelect and OnColDisjunctSelected
    // may free the grid.)
    if (FMouseActions->DisjunctColSelect()) {
      if (plain) ClearColSelect();
      if (!alive) return;
      if (shift.Contains(ssShift)) SelectionToColSelect(false);
      else SetColSelect(Col(), true);
      if (!alive) return;
    }
  }
  // 22. Space toggles the row or the column.
  if (key == VK_SPACE) {
    if (FMouseActions->DisjunctRowSelect()) SetRowSelect(selRow, !RowSelect(selRow));
    if (!alive) return;
    if (FMouseActions->DisjunctColSelect()) SetColSelect(Col(), !ColSelect(Col()));
    if (!alive) return;
  }
  // 23. Delete empties the selected cells, or the current row goes.
  // (Shift+Delete is the cut key only with the clipboard keys on; it
  // returned above then.)
  if (key == VK_DELETE && !kitgrid::KeyHeld(VK_MENU) && !FEditMode) {
    if (FNavigation->AllowDeleteCells()) {
      // The selection names display columns: each shown cell of it is
      // emptied, hidden columns between them keep their cells.
      const TGridRect sel = Selection();
      const bool saveHidden = FSaveHiddenCells;
      FSaveHiddenCells = true;
      struct TRestore {
        const TComponentGuard& Alive;
        bool& Flag;
        bool Value;
        ~TRestore() {
          if (Alive) Flag = Value;
        }
      } restore{alive, FSaveHiddenCells, saveHidden};
      ClearRect(sel.Left, sel.Top, sel.Right, sel.Bottom);
      if (!alive) return;
      FGridModified = true;
    }
    if (FNavigation->AllowDeleteRow()) DeleteRowKey();
    if (!alive) return;
  }
  // 24. Ctrl+Tab past the last column before the right fixed ones.
  // (Counted in real columns: hidden columns count.)
  if (key == VK_TAB && shift.Contains(ssCtrl) && Options().Contains(goTabs) && FFixedRightCols > 0 &&
      realCol == ColCount() + NumHiddenColumns() - FFixedRightCols - 1) {
    const int lastData = RowCount() - FFixedFooters - 1;
    SetRow(Row() >= lastData ? FixedRows() : Row() + 1);
    if (!alive) return;
    SetCol(FirstDataCol());
    if (!alive) return;
  }
  // 25. The value before editing; a cell whose text holds form controls
  // edits its first one (no text editor opens over such a cell).
  if (enterOrF2) StoreOldCell(Col(), Row());
  if (!alive) return;
  if (enterOrF2) {
    // (The cell's text is the program's answer, whose handler may free the
    // grid.)
    const QString text = Cells(DisplToRealCol(Col()), Row());
    if (!alive) return;
    if (HoldsFormControl(text)) StartNextFormControl(Col(), Row(), QString());
  }
  if (!alive) return;
  if (key == VK_F2) SpareHook2();
  if (!alive) return;
  // 26.
  notifySelection();
}

bool TKitStringGrid::HomeEndKey(Word Key, TShiftState Shift, bool KeepScroll, bool& ToFramework) {
  // Columns that are all fixed (FixedColAlways) leave no cell to go to.
  if (ColCount() <= FixedCols()) return true;
  const THomeEndAction mode = FNavigation->HomeEndKey();
  const bool ctrl = Shift.Contains(ssCtrl);
  const bool withShift = Shift.Contains(ssShift);
  const bool rowSelect = Options().Contains(goRowSelect);
  const bool singleRowAlways = FFixedRowAlways && RowCount() == 1;
  const int oldRow = Row();
  const int left = LeftCol();
  // Each move runs the program's handlers, which may free the grid (or its
  // form): true then (the key was taken), and nothing of it runs on.
  const TComponentGuard alive(this);
  // The row lists follow a row move; the view keeps its left column in row
  // selection with KeepHorizScroll.
  const auto rowListsAndScroll = [&] {
    if (FMouseActions->DisjunctRowSelect()) {
      if (!withShift) ClearRowSelectList();
      // The row move already took the selection for the row list's anchor:
      // without the reset the copy would see nothing new and leave the
      // emptied list empty.
      FDisSelection = TGridRect{-1, -1, -1, -1};
      SelectionToRowSelect(false);
      if (!alive) return;
    }
    if (KeepScroll || (rowSelect && FNavigation->KeepHorizScroll())) {
      BeginUpdate();
      if (LeftCol() != left && left < ColCount()) SetLeftCol(left);
      EndUpdate();
    }
  };
  if (Key == VK_HOME) {
    if (mode == heFirstLastCell && !ctrl) {
      SetCol(FixedCols());
      if (!alive) return true;
      SetRow(FixedRows());
      if (!alive) return true;
      MoveToBaseCell();
      return true;
    }
    if (mode == heFirstLastRow && !ctrl) {
      if (singleRowAlways) return ToFramework = true;
      SetRow(FixedRows());
      if (!alive) return true;
      MoveToBaseCell();
      if (!alive) return true;
      if (withShift) SetSelection(TGridRect{0, FixedRows(), ColCount() - 1, oldRow});
      if (!alive) return true;
      rowListsAndScroll();
      return true;
    }
    if (mode == heFirstLastColumn && ctrl) {
      SetRow(FixedRows());
      if (!alive) return true;
      const int first = FirstCellInRow(Row());
      if (!alive) return true;
      SetCol(std::max(first, FixedCols()));
      if (!alive) return true;
      MoveToBaseCell();
      if (!alive) return true;
      SetLeftCol(FirstDataCol());
      return true;
    }
    if (mode == heFirstLastColumn && !rowSelect && !ctrl) {
      if (singleRowAlways) return ToFramework = true;
      if (withShift) {
        SetSelection(TGridRect{FixedCols(), Row(), Col(), Row()});
        if (!alive) return true;
        RepaintRow(Row());
      } else {
        const int first = FirstCellInRow(Row());
        if (!alive) return true;
        SetCol(std::max(first, FixedCols()));
        if (!alive) return true;
        MoveToBaseCell();
        if (!alive) return true;
        SetLeftCol(FirstDataCol());
      }
      return true;
    }
    return false;
  }
  // End
  if (mode == heFirstLastCell && !ctrl && !withShift) {
    SetCol(ColCount() - 1);
    if (!alive) return true;
    SetRow(RowCount() - 1);
    if (!alive) return true;
    MoveToBaseCell();
    return true;
  }
  if (!ctrl && (mode == heFirstLastRow || rowSelect || FMouseActions->DisjunctRowSelect())) {
    if (singleRowAlways) return ToFramework = true;
    SetRow(LastVisibleRow());
    if (!alive) return true;
    const int visible = VisibleRowCount();
    if (FFixedFooters > 0 && !FFloatingFooter->Visible()) SetTopRow(std::max(FixedRows(), RowCount() - visible));
    if (!alive) return true;
    if (withShift) SetSelection(TGridRect{0, std::min(oldRow, Row()), ColCount() - 1, std::max(oldRow, Row())});
    if (!alive) return true;
    if (FFloatingFooter->Visible()) SetTopRow(std::max(FixedRows(), RowCount() - visible));
    if (!alive) return true;
    rowListsAndScroll();
    return true;
  }
  if (mode == heFirstLastColumn && !rowSelect && !ctrl) {
    if (singleRowAlways) return ToFramework = true;
    if (withShift) {
      SetSelection(TGridRect{Col(), Row(), ColCount() - FFixedRightCols - 1, Row()});
      if (!alive) return true;
      RepaintRow(Row());
    } else {
      SetCol(LastVisibleCol());
      if (!alive) return true;
      MoveToBaseCell();
      if (!alive) return true;
      SetLeftCol(std::max(FixedCols(), ColCount() - VisibleColCount()));
    }
    return true;
  }
  return false;
}

bool TKitStringGrid::SkipArrowKey(Word& Key, TShiftState Shift) {
  const int firstCol = FixedCols();
  const int lastCol = ColCount() - FFixedRightCols - 1;
  const int lastRow = RowCount() - FFixedFooters - 1;
  // The program's OnKeyDown, and the move (the cell's change told), may
  // free the grid (or its form): the key ends there, taken (the caller
  // asks whether the grid lives).
  const TComponentGuard alive(this);
  const auto fire = [&] {
    const Word before = Key;
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
    if (!alive) Key = 0;
    return alive && Key == before;
  };
  int step = 0;
  bool horizontal = true;
  // Right to left, Left goes to the later columns, as they are painted.
  const int ahead = UseRightToLeftAlignment() ? -1 : 1;
  switch (Key) {
    case VK_LEFT: step = -ahead; break;
    case VK_RIGHT: step = ahead; break;
    case VK_UP:
      step = -1;
      horizontal = false;
      break;
    case VK_DOWN:
      step = 1;
      horizontal = false;
      break;
    default: return false;
  }
  if (horizontal) {
    const int next = Col() + step;
    if (next < firstCol || next > lastCol) return false;
    const bool skipNext = MustSkip(next, Row());
    if (!alive) {
      Key = 0;
      return true;
    }
    if (!skipNext) return false;
    if (!fire()) return true;
    for (int c = next + step; c >= firstCol && c <= lastCol; c += step) {
      const bool skip = MustSkip(c, Row());
      if (!alive) break;
      if (!skip) {
        SetCol(c);
        break;
      }
    }
    Key = 0;
    return true;
  }
  const int next = Row() + step;
  if (next < FixedRows() || next > lastRow) return false;
  const bool skipNext = MustSkip(Col(), next);
  if (!alive) {
    Key = 0;
    return true;
  }
  if (!skipNext) return false;
  if (!fire()) return true;
  if (Options().Contains(goRowSelect)) {
    SetRow(next);
  } else {
    for (int r = next + step; r >= FixedRows() && r <= lastRow; r += step) {
      const bool skip = MustSkip(Col(), r);
      if (!alive) break;
      if (!skip) {
        SetRow(r);
        break;
      }
    }
  }
  Key = 0;
  return true;
}

void TKitStringGrid::InsertRowKey() {
  // A handler may free the grid (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  bool allow = true;
  CanInsertRow(DisplToRealRow(Row()), allow);
  if (!alive || !allow) return;
  const bool after = FNavigation->InsertPosition() == pInsertAfter;
  const bool noDataRow = RowCount() - FixedRows() - FFixedFooters <= 0;
  {
    // The filter is off while the row goes in (its state comes back as it
    // was, before the current row moves; nothing is filtered anew).
    kitgrid::TFlagScope filterOff(this, FFilterActive, false);
    int at;
    if (after && FFixedRowAlways && noDataRow) at = Row();
    else if (after) at = Row() + 1 < RowCount() ? DisplToRealRow(Row() + 1) : DisplToRealRow(Row()) + 1;
    else at = DisplToRealRow(Row());
    // The new row recalculates the footer, whose sums ask the program.
    InsertRowWithNodes(at);
    if (!alive) return;
    if (OnAutoInsertRow) OnAutoInsertRow(this, at);
    if (!alive) return;
    FGridModified = true;
  }
  if (after && FFixedRowAlways && noDataRow) SetRow(std::min(1, RowCount() - 1));
  else if (after && Row() + 1 < RowCount()) SetRow(Row() + 1);
  if (!alive) return;
  CalcFooter(-1);
}

void TKitStringGrid::DeleteRowKey() {
  if (RowCount() - FixedRows() - FFixedFooters <= 0) return;
  // The program is asked and told (OnCanDeleteRow, OnAutoDeleteRow, the
  // footer's sums): a handler may free the grid (or its form), which ends
  // the deletion there.
  const TComponentGuard alive(this);
  kitgrid::TFlagScope filterOff(this, FFilterActive, false);
  bool allow = true;
  if (OnCanDeleteRow) OnCanDeleteRow(this, DisplToRealRow(Row()), allow);
  if (!alive || !allow) return;
  ClearRows(Row(), 1);
  if (!alive) return;
  AutoDeleteRow(Row());
  if (!alive) return;
  if (FFloatingFooter->Visible() && Row() == RowCount() - 1 && Row() > FixedRows()) SetRow(Row() - 1);
  StoreOldCell(Col(), Row());
  FGridModified = true;
  CalcFooter(-1);
}

void TKitStringGrid::CursorAdvanceKey(Word Key) {
  const TCursorAdvance mode = FNavigation->CursorAdvance();
  if (mode == caDefault) return;
  const bool snake = mode == caSnake;
  const int firstCol = FixedCols();
  const int lastCol = ColCount() - FFixedRightCols - 1;
  const int firstRow = FixedRows();
  const int lastRow = RowCount() - FFixedFooters - 1;
  if (lastCol < firstCol || lastRow < firstRow) return;
  const TPoint from = FLastKeyCell;
  // The first move may free the grid (its handlers): no second one then.
  const TComponentGuard alive(this);
  // Right to left the arrows go the other way through the columns.
  if (UseRightToLeftAlignment() && (Key == VK_LEFT || Key == VK_RIGHT)) Key = Key == VK_LEFT ? VK_RIGHT : VK_LEFT;
  if (Key == VK_LEFT && from.X == firstCol) {
    SetCol(lastCol);
    if (!alive) return;
    if (snake && Row() > firstRow) SetRow(Row() - 1);
  } else if (Key == VK_UP && from.Y == firstRow) {
    SetRow(lastRow);
    if (!alive) return;
    if (snake && Col() > firstCol) SetCol(Col() - 1);
  } else if (Key == VK_RIGHT && from.X == lastCol) {
    SetCol(firstCol);
    if (!alive) return;
    if (snake && Row() < lastRow) SetRow(Row() + 1);
  } else if (Key == VK_DOWN && from.Y == lastRow) {
    SetRow(firstRow);
    if (!alive) return;
    if (snake && Col() < lastCol) SetCol(Col() + 1);
  }
}

void TKitStringGrid::KeyDown(Word& Key, TShiftState Shift) {
  // A handler may free the control (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  // The cell a plain key aims at, past zero-size rows and columns.
  int targetCol = -1, targetRow = -1;
  if (!Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt)) {
    const THomeEndAction mode = FNavigation->HomeEndKey();
    switch (Key) {
      case VK_END:
        if (mode == heFirstLastColumn) targetCol = LastVisibleCol();
        if (mode == heFirstLastRow) targetRow = LastVisibleRow();
        break;
      case VK_HOME:
        if (mode == heFirstLastColumn) targetCol = FirstVisibleCol();
        if (mode == heFirstLastRow) targetRow = FirstVisibleRow();
        break;
      // Right to left, Left goes to the later columns, as they are painted.
      case VK_LEFT: targetCol = NearestVisibleCol(UseRightToLeftAlignment() ? Col() + 1 : Col() - 1); break;
      case VK_RIGHT: targetCol = NearestVisibleCol(UseRightToLeftAlignment() ? Col() - 1 : Col() + 1); break;
      case VK_UP:
        targetRow = NearestVisibleRow(Row() - 1);
        if (targetRow < 0) targetRow = Row();
        break;
      case VK_DOWN:
        targetRow = NearestVisibleRow(Row() + 1);
        if (targetRow < 0) targetRow = Row();
        break;
      default: break;
    }
  }
  // 1.
  FLastKeyCell = TPoint(Col(), Row());
  const int rowBefore = Row();
  // 2. Ctrl+A selects everything.
  if (Key == 'A' && Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt)) {
    Key = 0;
    SelectAll();
    return;
  }
  // 3. A modifier by itself on the last row beside the search footer does
  // nothing.
  if ((Key == VK_SHIFT || Key == VK_CONTROL || Key == VK_MENU) && FSearchFooter->Visible() && Row() == RowCount() - 1) {
    Key = 0;
    return;
  }
  // 4. The base grid: OnKeyDown, then the framework moves (over merged
  // areas by their edge cells, ending on the base cell).
  const bool saved = FKeyMoving;
  FKeyMoving = true;
  // OnKeyDown (or the drop-down a grid is the content of) may free the grid.
  struct TRestore {
    const TComponentGuard& Alive;
    bool& Flag;
    bool Value;
    ~TRestore() {
      if (Alive) Flag = Value;
    }
  } restore{alive, FKeyMoving, saved};
  const Word key = Key;
  TBaseGrid::KeyDown(Key, Shift);
  if (!alive) return;
  FKeyMoving = saved;
  if (Key == 0 || ComponentState().Contains(csDestroying)) return;
  // 5. Zero-size rows and columns are not landed on.
  if (targetCol >= 0 && targetCol != Col() && targetCol < ColCount()) SetCol(targetCol);
  if (!alive) return;
  if (targetRow > 0 && targetRow != Row() && targetRow < RowCount()) SetRow(targetRow);
  if (!alive) return;
  // 6. Ctrl+Up and Ctrl+Down move the selected rows.
  if ((key == VK_UP || key == VK_DOWN) && Shift.Contains(ssCtrl) && FNavigation->CursorMoveRows()) {
    const TGridRect sel = Selection();
    const int lastRow = RowCount() - 1;
    if (key == VK_DOWN && sel.Bottom < lastRow) {
      if (sel.Top == sel.Bottom) {
        MoveRow(sel.Top, sel.Top + 1);
        SetRow(sel.Top + 1);
      } else {
        MoveRows(sel.Top, sel.Top + 1, sel.Bottom - sel.Top + 1);
        SetSelection(TGridRect{FixedCols(), sel.Top + 1, ColCount() - 1, sel.Bottom + 1});
        if (!alive) return;
      }
    } else if (key == VK_UP && sel.Top > FixedRows()) {
      if (sel.Top == sel.Bottom) {
        MoveRow(sel.Top, sel.Top - 1);
        SetRow(sel.Top - 1);
      } else {
        MoveRows(sel.Top, sel.Top - 1, sel.Bottom - sel.Top + 1);
        SetSelection(TGridRect{FixedCols(), sel.Top - 1, ColCount() - 1, sel.Bottom - 1});
        if (!alive) return;
      }
    }
  }
  // 7. The cursor wraps at the grid's edges (with Ctrl and Shift held too).
  CursorAdvanceKey(key);
  if (!alive) return;
  // 8. Disabled rows are passed over.
  if (UseEnabledRows() && FNavigation->SkipDisabledRows() && Row() == rowBefore) {
    if (key == VK_UP) {
      for (int r = Row() - 1; r >= FixedRows(); --r)
        if (RowEnabled(DisplToRealRow(r))) {
          SetRow(r);
          if (!alive) return;
          break;
        }
    } else if (key == VK_DOWN) {
      for (int r = Row() + 1; r < RowCount(); ++r)
        if (RowEnabled(DisplToRealRow(r))) {
          SetRow(r);
          if (!alive) return;
          break;
        }
    }
  }
  // 9. A synchronised grid follows.
  if (FSyncGrid && FSyncGrid->Grid() != nullptr) {
    if (auto* other = dynamic_cast<TKitStringGrid*>(FSyncGrid->Grid()); other && other != this) {
      // The other grid's handlers may free it (their sender), this grid or
      // the form of both; its OnClick is its own again however the moves
      // end.
      const kitgrid::THeldClick<TKitStringGrid> otherAlive(other);
      if (FSyncGrid->SelectionColumn() && Col() < other->ColCount() && Col() >= other->FixedCols())
        other->SetCol(Col());
      if (!alive) return;
      if (otherAlive && FSyncGrid->SelectionRow() && Row() < other->RowCount() && Row() >= other->FixedRows())
        other->SetRow(Row());
      if (!alive) return;
    } else if (auto* plain = dynamic_cast<TCustomGrid*>(FSyncGrid->Grid())) {
      if (FSyncGrid->SelectionColumn() && Col() < plain->ColCount() && Col() >= plain->FixedCols())
        plain->SetCol(Col());
      if (!alive) return;
      if (FSyncGrid->SelectionRow() && Row() < plain->RowCount() && Row() >= plain->FixedRows()) plain->SetRow(Row());
      if (!alive) return;
    }
  }
}

void TKitStringGrid::WMChar(TMessage& Message) {
  // A handler may free the grid (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  FStartCharHeard = QChar();
  // 1. The form controls of a cell's text take its characters. (The text
  // is the program's answer, whose handler may free the grid.)
  if (FEnableHTML) {
    const QString text = DisplayCell(Col(), Row());
    if (!alive) return;
    if (HoldsFormControl(text)) {
      Message.Result = 1;
      return;
    }
  }
  QChar ch(char16_t(Message.WParam));
  const bool ctrl = kitgrid::KeyHeld(VK_CONTROL);
  // 2./3. A cell that cannot be edited only tells OnKeyPress. A grid that
  // does not edit at all (no goEditing, no range editing, editing not
  // switched off for the moment) refuses its cells alike: the cell is asked
  // for its own refusal only (read-only, OnCanEditCell), as a cell without
  // properties is, so that Enter and the other characters go on as on any
  // cell (IsCellEditable refuses every cell with properties there).
  bool canEdit = true;
  {
    const bool editsNothing =
        !Options().Contains(goEditing) && !FEditDisable && !FMouseActions->RangeSelectAndEdit();
    const bool editDisable = FEditDisable;
    FEditDisable = editDisable || editsNothing;
    // The question's handler (OnCanEditCell) may free the grid.
    IsCellEditable(DisplToRealCol(Col()), Row(), canEdit);
    if (!alive) return;
    FEditDisable = editDisable;
  }
  if (FMouseActions->EditOnDblClickOnly() && canEdit && !Options().Contains(goEditing))
    SetOptions(Options() + TGridOptions{goEditing});
  if (!alive) return;
  if (!canEdit) {
    if (OnKeyPress) OnKeyPress(this, ch);
    if (!alive) return;
    Message.WParam = WPARAM(ch.unicode());
    Message.Result = 1;
    return;
  }
  // 4. The clipboard and select-all characters start no editing.
  if (ctrl && FNavigation->AllowClipboardShortCuts() &&
      (ch.unicode() == 3 || ch.unicode() == 22 || ch.unicode() == 24)) {
    Message.WParam = 0;
    return;
  }
  if (ch.unicode() == 1) {
    Message.WParam = 0;
    Message.Result = 1;
    return;
  }
  // 5. Range selection with editing: a typed character edits the current
  // cell, goEditing or not.
  {
    const int realCol = DisplToRealCol(Col());
    const char16_t c = ch.unicode();
    const bool typedEdit = FMouseActions->RangeSelectAndEdit() && !ctrl && c != 9 && c != 27 &&
                           !HasClickableControl(realCol, Row()) && IsEditable(realCol, Row());
    if (!alive) return;
    if (typedEdit) {
      // OnKeyPress hears the character once: here, and the editor it
      // opens gets the character as OnKeyPress left it (dropped: no edit);
      // Enter it hears in the framework's key press below.
      QChar pressed = ch;
      if (c != 13 && OnKeyPress) {
        OnKeyPress(this, pressed);
        if (!alive) return;
        if (pressed.isNull()) {
          Message.WParam = 0;
          Message.Result = 1;
          return;
        }
      }
      // Enter opens the editor and types nothing into it: a control editor
      // gets no start character from it (a calculator would compute its
      // text at once, a text control break a line).
      FStartEditChar = c == 13 ? QChar() : pressed;
      if (!Options().Contains(goEditing)) SetOptions(Options() + TGridOptions{goEditing});
      if (!alive) return;
      if (Col() < LeftCol() || Col() >= LeftCol() + VisibleColCount() || Row() < TopRow() ||
          Row() >= TopRow() + VisibleRowCount())
        ScrollInView(Col(), Row(), spMiddle);
      // A click inside the cell collapses the range to it (pressed and
      // released: no selecting state is left behind).
      if (c != 13) SimulateCellClick(Col(), Row(), true);
      Message.WParam = WPARAM(pressed.unicode());
      TCustomGrid::WMChar(Message);
      if (!alive) return;
      // The editor this opened gets the character, which OnKeyPress heard.
      if (FEditMode && c != 13 && !ComponentState().Contains(csDestroying)) FStartCharHeard = pressed;
      // A character that opened no editor (the cell's editor kind is none)
      // starts no later edit of another cell.
      if (!FEditMode) FStartEditChar = QChar();
      return;
    }
  }
  // 6. The keypad's "." as the locale's decimal separator.
  if (ch == u'.' && FExcelStyleDecimalSeparator && (Message.LParam & kitgrid::KeypadScanBit))
    ch = FormatSettings.DecimalSeparator;
  const char16_t c = ch.unicode();
  const bool clickable = HasClickableControl(DisplToRealCol(Col()), Row());
  // Enter on a check box, radio or button cell that advances: the
  // framework's handling (the grid's key press, which advances) comes first.
  bool frameworkRan = false;
  if (clickable && c == 13 && FNavigation->AdvanceOnEnter()) {
    Message.WParam = WPARAM(c);
    TCustomGrid::WMChar(Message);
    if (!alive) return;
    if (ComponentState().Contains(csDestroying)) return;
    frameworkRan = true;
  }
  // A typed character starts editing with it, in a row-selecting grid as in
  // any other; characters beyond Latin-1 too (OnKeyPress hears each, and
  // an editor control opened by it gets it as its first character).
  if (Options().Contains(goEditing) && c != 9 && (c == 8 || c >= 32)) {
    if (OnKeyPress) OnKeyPress(this, ch);
    if (!alive) return;
    FStartEditChar = ch;
    if (!ch.isNull() && !clickable) {
      ShowEditorChar(ch);
      if (!alive) return;
      // The editor this opened gets the character, which OnKeyPress heard.
      if (FEditMode && !ComponentState().Contains(csDestroying)) FStartCharHeard = ch;
    }
    // A character that opened no editor (a cell that may not be edited, a
    // check box or button cell) starts no later edit of another cell.
    if (!FEditMode) FStartEditChar = QChar();
    return;
  }
  // Otherwise the framework's handling (the grid's key press: incremental
  // search, OnKeyPress), only while the grid has the focus: a character
  // left over from a key that moved the focus elsewhere is dropped.
  if (frameworkRan || !Focused()) return;
  Message.WParam = WPARAM(c);
  TCustomGrid::WMChar(Message);
}

void TKitStringGrid::EditorKeyPress(TObject* Sender, QChar& Key) {
  // A handler may free the control (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  if (TakeStartCharHeard(Key)) return;
  if (OnKeyPress) OnKeyPress(Sender, Key);
}

bool TKitStringGrid::TakeStartCharHeard(QChar Key) {
  if (FStartCharHeard.isNull()) return false;
  // The handed-on character is the first the editor gets: whatever comes
  // first ends the wait.
  const bool heard = Key == FStartCharHeard;
  FStartCharHeard = QChar();
  return heard;
}

void TKitStringGrid::KeyPress(QChar& Key) {
  // A handler may free the grid (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  const char16_t k = Key.unicode();
  // 1. Escape puts back the text the cell had when editing began.
  if (k == 27) {
    if (Options().Contains(goEditing) && FEditing) {
      // (The text put back may be measured for the cell's scroll bar: the
      // program's answers, whose handlers may free the grid.)
      RestoreCellCache();
      if (!alive) return;
      FEditing = false;
    }
    if (OnKeyPress) OnKeyPress(this, Key);
    if (!alive) return;
    return;
  }
  if (k == 13) {
    const bool editorOpen = FEditMode;
    // 2.
    const bool refused = !editorOpen && !FNavigation->AdvanceOnEnter() && !IsEditable(DisplToRealCol(Col()), Row());
    if (!alive) return;
    if (refused) {
      if (OnKeyPress) OnKeyPress(this, Key);
      if (!alive) return;
      Key = QChar();
      return;
    }
    // 3. A grid with no data row.
    if (FNavigation->AdvanceOnEnter() && RowCount() == FFixedRowsMin) {
      if (OnKeyPress) OnKeyPress(this, Key);
      if (!alive) return;
      if (FNavigation->AdvanceInsert()) {
        SetRowCount(RowCount() + 1);
        ClearRows(RowCount() - 1, 1);
      }
      Key = QChar();
      return;
    }
    // 4. Enter from an editor (the grid does not have the focus) or on a
    // cell holding a check box, a radio entry or a button (operated at the
    // key's press): the current cell advances as after editing.
    if (editorOpen || !Focused() || HasClickableControl(DisplToRealCol(Col()), Row())) {
      if (editorOpen) {
        // The value (validated at the key's press) is stored and the editor
        // closes; without an advance that is all, OnKeyPress heard first.
        if (!FNavigation->AdvanceOnEnter()) {
          if (OnKeyPress) OnKeyPress(this, Key);
          if (!alive) return;
          FEditing = false;
          HideInplaceEdit();
          if (!alive) return;
          Key = QChar();
          return;
        }
        FEditing = false;
        HideInplaceEdit();
        if (!alive) return;
      }
      if (!Focused() && CanFocus()) SetFocus();
      if (!alive) return;
      const int colBefore = Col();
      // From an editor the next cell's editor opens (AdvanceAutoEdit) or its
      // cell control takes the focus.
      AdvanceCell(Col(), Row(), editorOpen, false, !kitgrid::KeyHeld(VK_SHIFT), editorOpen, false);
      if (!alive) return;
      if (ComponentState().Contains(csDestroying)) return;
      if (FNavigation->AdvanceOnEnter() && !FNavigation->AdvanceAutoEdit() &&
          (FNavigation->AdvanceOnEnterLoop() || Col() != colBefore)) {
        if (OnKeyPress) OnKeyPress(this, Key);
        if (!alive) return;
        Key = QChar();
        return;
      }
      if (HasClickableControl(DisplToRealCol(Col()), Row())) {
        if (OnKeyPress) OnKeyPress(this, Key);
        if (!alive) return;
        if (FNavigation->AdvanceOnEnter()) ShowInplaceEdit();
        if (!alive) return;
        Key = QChar();
        return;
      }
      // The editor the advance opened stays open: the framework's Enter
      // would close it again.
      if (editorOpen) {
        if (OnKeyPress) OnKeyPress(this, Key);
        if (!alive) return;
        Key = QChar();
        return;
      }
      // A text cell reached from a clickable one: the framework's Enter
      // below opens its editor.
    }
  }
  // 5. Incremental search in a grid that is not edited.
  if (!Options().Contains(goEditing) && FNavigation->AutoGotoWhenSorted() && (k >= 32 || k == 8)) {
    if (FNavigation->AutoGotoIncremental()) {
      if (k == 8) SearchInc.chop(1);
      else SearchInc += Key;
      SearchTics = 0;
    } else {
      SearchInc = k == 8 ? QString() : QString(Key);
    }
    // (The lookup reads the cells' shown texts, the program's answers,
    // whose handlers may free the grid.)
    const int found = SearchInc.isEmpty() ? -1 : Search(CaseBlindText(SearchInc));
    if (!alive) return;
    if (found < 0) SearchInc.clear();
    else SetRow(found);
    if (!alive) return;
  }
  // 6. The framework: OnKeyPress, Enter opens the editor. The character a
  // key typed on the closed cell handed to the text editor was heard when
  // the grid took it.
  if (TakeStartCharHeard(Key)) return;
  TBaseGrid::KeyPress(Key);
}

void TKitStringGrid::WMKeyUp(TMessage& Message) {
  // A handler may free the control (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  const Word key = Word(Message.WParam);
  TWinControl::WMKeyUp(Message);
  if (!alive || ComponentState().Contains(csDestroying)) return;
  // Range selection with editing: Enter and F2 open the editor.
  if (FMouseActions->RangeSelectAndEdit() && !Options().Contains(goEditing) && (key == VK_RETURN || key == VK_F2) &&
      IsEditable(DisplToRealCol(Col()), Row())) {
    SetOptions(Options() + TGridOptions{goEditing});
    if (!alive) return;
    ShowInplaceEdit();
    if (!alive) return;
  }
}

void TKitStringGrid::WMGetDlgCode(TMessage& Message) {
  TCustomGrid::WMGetDlgCode(Message);
  // Typed characters are the grid's own (incremental search, a key that
  // starts editing, the sort's go-to) also where the framework's answer
  // leaves them to the form: they are no accelerators of the form's
  // buttons.
  if (FNavigation->AutoGotoWhenSorted() || !Options().Contains(goEditing)) Message.Result |= DLGC_WANTCHARS;
  // Ctrl+Tab leaves a grid that takes Tab (to a page control, say).
  if (Options().Contains(goTabs) && kitgrid::KeyHeld(VK_CONTROL)) Message.Result &= ~LRESULT(DLGC_WANTTAB);
}

void TKitStringGrid::CMDialogChar(TMessage& Message) {
  // Only the search footer's buttons answer accelerators.
  Message.Result = 0;
  if (FSearchPanel == nullptr || !FSearchFooter->Visible()) return;
  for (TKitGridButton* button :
       {FSearchPanel->ForwardButton(), FSearchPanel->BackwardButton(), FSearchPanel->HiliteButton()}) {
    if (button && button->Visible() && button->Enabled() && IsAccel(Word(Message.WParam), button->Caption())) {
      button->Click();
      Message.Result = 1;
      return;
    }
  }
}

void TKitStringGrid::CMEnabledChanged(TMessage& Message) {
  Inherited<TCustomGrid>(Message);
  Invalidate();
}

void TKitStringGrid::CMColorChanged(TMessage& Message) {
  Inherited<TCustomGrid>(Message);
  if (FFloatingFooter->Visible() && FFooterPanel != nullptr) FFooterPanel->Invalidate();
}

void TKitStringGrid::CMCursorChanged(TMessage& Message) {
  Inherited<TCustomGrid>(Message);
  if (!Invokedchange) FMouseSelectMode = msNormal;
  Invokedchange = false;
}

void TKitStringGrid::KeyUp(Word& Key, TShiftState Shift) {
  // A handler may free the grid (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  // 1. Moving on ends the incremental search.
  if ((Key >= VK_PRIOR && Key <= VK_DOWN && Key != VK_HOME) || Key == VK_INSERT || Key == VK_DELETE) SearchInc.clear();
  // The selection before the key went down (the key-down has moved
  // FMoveSelection on to the new selection already).
  const TGridRect before = FKeyRangeNoted ? FKeyRangeBefore : FMoveSelection;
  FKeyRangeNoted = false;
  TBaseGrid::KeyUp(Key, Shift);
  if (!alive) return;
  // 3. Always editing: the editor follows the current cell.
  if (FNavigation->AlwaysEdit() && !FEditMode &&
      ((Key >= VK_LEFT && Key <= VK_DOWN) || (Key == VK_TAB && Options().Contains(goTabs)))) {
    bool canEdit = true;
    IsCellEditable(DisplToRealCol(Col()), Row(), canEdit);
    if (!alive) return;
    if (canEdit && !HasClickableControl(DisplToRealCol(Col()), Row())) ShowInplaceEdit();
    if (!alive) return;
  }
  // 4. Tab or an arrow that moved the selection (an editor hands these keys
  // to the grid's key-down, not to its window) tells the selection hook.
  if ((Key == VK_TAB || (Key >= VK_LEFT && Key <= VK_DOWN)) && !(Selection() == FMoveSelection)) {
    const TGridRect now = Selection();
    SelectionChanged(now.Left, now.Top, now.Right, now.Bottom);
    if (!alive) return;
    FMoveSelection = now;
  }
  if (!FMouseActions->DisjunctCellSelect() || Options().Contains(goEditing)) return;
  // 5. Shift+arrow replaces the range the previous key extended.
  if (Shift.Contains(ssShift) && Key >= VK_PRIOR && Key <= VK_DOWN) {
    if (before.Left >= 0)
      for (int c = before.Left; c <= before.Right; ++c)
        for (int r = before.Top; r <= before.Bottom; ++r) SetSelectedCells(c, r, false);
    const TGridRect now = Selection();
    for (int c = now.Left; c <= now.Right; ++c)
      for (int r = now.Top; r <= now.Bottom; ++r)
        if (c != Col() || r != Row()) SetSelectedCells(c, r, true);
    FMoveSelection = now;
  }
  // 6. Space picks the current cell.
  if (Key == VK_SPACE) {
    const TPoint base = DisplBaseCell(Col(), Row());
    // (Whether the cell is fixed is the program's answer, whose handler may
    // free the grid.)
    const bool fixed = IsFixed(base.X, base.Y);
    if (!alive || fixed) return;
    bool canSelect = true;
    if (OnSelectCell) OnSelectCell(this, base.X, base.Y, canSelect);
    if (!alive) return;
    if (!canSelect) return;
    if (Shift.Contains(ssCtrl)) {
      SetSelectedCells(base.X, base.Y, !GetSelectedCells(base.X, base.Y));
    } else {
      for (const TGridCoord& cell : FSelectedCellSet.Cells()) RepaintCell(cell.X, cell.Y);
      FSelectedCellSet.Clear();
      SetSelectedCells(base.X, base.Y, true);
    }
    const TGridRect sel = Selection();
    if (sel.Left != sel.Right || sel.Top != sel.Bottom) {
      for (int c = sel.Left; c <= sel.Right; ++c)
        for (int r = sel.Top; r <= sel.Bottom; ++r)
          if (c != base.X || r != base.Y) SetSelectedCells(c, r, true);
    }
    RepaintCell(Col(), Row());
  }
}
