// The grid's in-place editing: whether and with which editor kind a cell is
// edited, opening and closing the editor, validating the value and storing
// it or sending the user back into the cell, and the registered messages
// that finish that work after the current key or click.
//
// Rules kept here on purpose:
// - The editing-done step (OnEditingDone, then "GridEditDone" and with it
//   OnEditCellDone) runs once per edit, however the edit ends.
// - A rejected value never loses what the user typed, whether or not an
//   InvalidEntryTitle is set: the editor keeps it (with the balloon saying
//   why when InvalidEntryTitle or InvalidEntryText is set); when the focus went to another control, the grid takes it back
//   and the editor reopens on its cell with that text. An editor control
//   reopened that way keeps the focus and shows the rejected text.
// - Moving to a cell that cannot be edited closes an editor control still
//   open over the cell being left (its value goes in, then validates); a
//   move that is refused leaves editing on for the cell the user stays in.
// - The undo list gets an entry for each validated value that differs from
//   the cell's old text (also one the validation handler supplied for an
//   unchanged text), none for a value that changes nothing.
// - No row change is reported while the grid is being loaded.
// - A rejected value's text editor is hidden before it reopens (the
//   framework then forgets the cell it stood on), so it is loaded and placed
//   afresh over the edited cell every time; no further reset is needed when
//   the current column is not the one validated.
// - The control kinds (spin, combo, edit with a button, check box, button,
//   date and time pickers) open a control of their own over the cell
//   (KitGridEditControl.cpp); the framework's text editor stays hidden
//   while one is open. The other kinds open the default text editor with
//   their character rules.
// - A data check box (edDataCheckBox) is toggled in place by its click and
//   opens no editor: an edit mode without a control would have nothing to
//   show and nothing that could end it.
// - A validation handler that raises leaves the edit open with the value
//   it was given, and the old value is not taken again: the value was not
//   validated, so the next attempt compares it with the cell's value from
//   before the edit (taking it as the old value would let it through
//   unvalidated as "unchanged").
// - A move to a cell that cannot be edited does not hide the text editor
//   while it has the focus: switching editing off hides it, and its focus
//   loss validates and closes it; hiding it first would validate the same
//   text twice.
// - A valid value whose move OnCellChanging (or the row and column events)
//   refuses posts no "GridEditInvalid": the value stands, the user stays in
//   the cell, and nothing is reopened or marked as invalid.
// - While the press handler has already asked OnCellChanging,
//   OnRowChanging and OnColChanging for a move (FDisableChange), the
//   selection check asks none of them again: each is asked once a move.

#include <QtGlobal>
#include <exception>

#include "foundation/KitMiniHTMLText.h"
#include "grid/interaction/KitGridInplaceEdit.h"
#include "grid/interaction/KitStringGridCheck.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridHover.h"
#include "grid/model/KitGridInternal.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/ComCtrlsDateTime.h"
#include "platform/vcl/Forms.h"

namespace {

// With the grid's focus helper on, the glow frame rings the current cell
// while its editor is open (nothing for a cell out of view).
void ShowEditFocusFrame(TKitStringGrid* Grid) {
  if (!Grid->FocusHelper()->Enabled() || !Grid->HandleAllocated()) return;
  const TRect cell = Grid->CellRect(Grid->Col(), Grid->Row());
  if (!cell.IsEmpty()) Grid->ShowFocusWindow(cell);
}

}  // namespace

std::vector<TMessageMapEntry> TKitStringGrid::EditMessageTable() {
  TKitGridUnit::Startup();
  return {
      TF_MESSAGE(WM_KEYDOWN, WMKeyDown),
      TF_MESSAGE(WM_CHAR, WMChar),
      TF_MESSAGE(WM_KEYUP, WMKeyUp),
      TF_MESSAGE(CM_DIALOGCHAR, CMDialogChar),
      TF_MESSAGE(WM_GETDLGCODE, WMGetDlgCode),
      TF_MESSAGE(CM_ENABLEDCHANGED, CMEnabledChanged),
      TF_MESSAGE(CM_COLORCHANGED, CMColorChanged),
      TF_MESSAGE(CM_CURSORCHANGED, CMCursorChanged),
      TF_MESSAGE(TKitGridUnit::MessageId(QStringLiteral("GridEditDone")), WMGridEditDone),
      TF_MESSAGE(TKitGridUnit::MessageId(QStringLiteral("GridEditShow")), WMGridEditShow),
      TF_MESSAGE(TKitGridUnit::MessageId(QStringLiteral("GridEditInvalid")), WMGridEditInvalid),
  };
}

TKitInplaceEdit* TKitStringGrid::NormalEdit() const { return dynamic_cast<TKitInplaceEdit*>(InplaceEditor()); }

TInplaceEdit* TKitStringGrid::CreateEditor() { return new TKitInplaceEdit(this); }

// ---------------------------------------------------------------------------
// The editor's text

QString TKitStringGrid::GetEditText(int ACol, int ARow) {
  // ACol is a display column: the text is the base cell's (kept by real
  // column), and OnGetEditText names the cell the editor shows it in.
  FNoEditChange = true;
  int baseCol = 0, baseRow = 0;
  ResolveBaseCell(DisplToRealCol(ACol), ARow, baseCol, baseRow);
  // The alignment and the text are asked of the program (OnGetAlignment,
  // OnGetEditText), whose handlers may free the grid (or its form): the
  // text is then handed back and nothing more read.
  const TComponentGuard alive(this);
  // The default text editor right-aligns with the cell, unless the text is
  // read for another editor.
  if (!FGetEditTextAlign && !IsControlEditor(FEditControl) && FEditControl != edCustom) {
    if (TKitInplaceEdit* edit = NormalEdit()) {
      TAlignment ha = taLeftJustify;
      TVAlignment va = vtaTop;
      GetCellAlignment(baseCol, baseRow, ha, va);
      if (!alive) return QString();
      edit->SetVAlign(ha == taRightJustify);
    }
  }
  // The base cell by its real column: a base in a hidden column has no
  // display column of its own (its area is edited from its first shown
  // column).
  const QString source = GetStoredEditText(baseCol, baseRow, ACol, ARow);
  if (!alive) return source;
  if (FEditWithTags) {
    FEditTextCell = TPoint(-1, -1);
    return source;
  }
  // The editor's text may differ from the cell's own (tags taken out, a
  // program's OnGetEditText): written back unchanged, the cell keeps its own.
  const QString plain = MiniHtmlToText(source);
  const QString stored = StoredCellText(baseCol, baseRow);
  FEditTextCell = plain == stored ? TPoint(-1, -1) : TPoint(baseCol, baseRow);
  FEditTextPlain = plain;
  FEditTextSource = stored;
  return plain;
}

void TKitStringGrid::SetEditText(int ACol, int ARow, const QString& Value) {
  // ACol is a display column (see GetEditText): OnSetEditText names it.
  int baseCol = 0, baseRow = 0;
  ResolveBaseCell(DisplToRealCol(ACol), ARow, baseCol, baseRow);
  // The cell's own text (its tags, what a program's OnGetEditText changed)
  // stays while the editor's text is unchanged, and comes back when typing
  // returns to it.
  // The base cell by its real column (see GetEditText).
  if (FEditTextCell == TPoint(baseCol, baseRow) && Value == FEditTextPlain) {
    const QString now = StoredCellText(baseCol, baseRow);
    if (now == FEditTextPlain) SetStoredEditText(baseCol, baseRow, ACol, ARow, FEditTextSource);
    if (now == FEditTextPlain || now == FEditTextSource) return;
  }
  // The text the edit told last is no new text: the framework's editor
  // hands its text on once more as it closes, after each change went into
  // the cell as it was typed, and OnSetEditText hears each text once.
  if (!FHandingEditText && EditTextTold(baseCol, baseRow, Value)) return;
  // OnSetEditText may free the grid: what it heard is kept only by a grid
  // still there.
  const TComponentGuard alive(this);
  SetStoredEditText(baseCol, baseRow, ACol, ARow, Value);
  if (!alive) return;
  FToldEditCell = TPoint(baseCol, baseRow);
  FToldEditText = Value;
}

void TKitStringGrid::HandEditText(const QString& Value) {
  const kitgrid::TFlagScope handing(this, FHandingEditText, true);
  SetEditText(Col(), Row(), Value);
}

bool TKitStringGrid::EditorWantsTab() const {
  return Options().Contains(goTabs) || static_cast<bool>(OnCellValidate) || static_cast<bool>(OnCellValidateWide);
}

void TKitStringGrid::PostGridMessage(const char* Name, int WParam, int LParam) {
  if (!HandleAllocated()) return;
  PostMessage(Handle(), TKitGridUnit::MessageId(QString::fromLatin1(Name)), WPARAM(WParam), LPARAM(LParam));
}

// ---------------------------------------------------------------------------
// Opening

bool TKitStringGrid::CanEditShow() {
  // 1.
  if (FValidating) return false;
  // A program's own editor is open: the text editor stays hidden.
  if (FCustomEditorOpen) return false;
  // A control editor is open: the framework's text editor stays hidden.
  if (FSpecialEditor) return false;
  // 2. The framework's answer (editing on, a window, the grid active).
  bool answer = TBaseGrid::CanEditShow();
  if (FDesignTime || ComponentState().Contains(csDesigning)) return answer;
  // 3. The base cell of the current cell (merged areas are kept by real
  // column).
  const TPoint base = BaseCell(DisplToRealCol(Col()), Row());
  const int realCol = base.X;
  const int baseCol = RealToDisplCol(base.X);
  if (answer && !FEditMode) {
    // The cell's text (for its form controls), its editor kind and the
    // application's say are asked of the program, whose handlers may free
    // the grid (or its form): no editor then.
    const TComponentGuard alive(this);
    // 4. Controls operated in place, and form controls in the text (edited
    // one by one over the control), open no editor.
    const bool inPlace = HasClickableControl(realCol, base.Y) || HasHTMLForm(realCol, base.Y);
    if (!alive) return false;
    if (inPlace) {
      HideEditor();
      return false;
    }
    // 5. The editor kind, and the application's say.
    FNoEditChange = true;
    const QString shown = StoredDisplayCell(Col(), Row());
    if (!alive) return false;
    FCellCache = shown;
    FEditControl = FDefaultEditor;
    GetCellEditorType(realCol, base.Y, FEditControl);
    if (!alive) return false;
    // A data check box is toggled in place; no editor opens for it.
    bool allow = FEditControl != edNone && FEditControl != edDataCheckBox;
    if (allow && OnBeforeEdit) OnBeforeEdit(this, base.Y, realCol, allow);
    if (!alive) return false;
    if (!allow) {
      FNoEditChange = false;
      HideEditor();
      return false;
    }
    FEditMode = true;
    FEditDone = false;
    FCurrentEditor = FEditControl;
    // The new edit has told no text yet.
    FToldEditCell = TPoint(-1, -1);
    // A text kind: each change of the editor's text goes into the cell.
    if (!IsControlEditor(FEditControl)) FShowEditProcess = true;
    // The value to compare and to restore is the cell's as editing starts.
    StoreOldCell(Col(), Row());
    // A program's own editor opens instead of the text editor.
    if (FEditControl == edCustom) {
      ShowCustomEditor(baseCol, base.Y);
      if (!alive) return false;
      FEntered = true;
      ShowEditFocusFrame(this);
      return false;
    }
    // The control kinds open their own control instead.
    if (answer && IsControlEditor(FEditControl)) {
      FEntered = true;
      FControlEditCell = TPoint(Col(), Row());
      // The value the control loads is no typing.
      kitgrid::TFlagScope start(this, FEditStart, true);
      ShowEditControl(Col(), Row());
      if (!alive) return false;
      // The control holds the cell's value now: what the person does in it
      // from here on is a change the program hears of (OnEditChange).
      if (FSpecialEditor) FNoEditChange = false;
      ShowEditFocusFrame(this);
      return false;
    }
  }
  // 6.
  if (answer) {
    FEntered = true;
    FEditing = true;
    ShowEditFocusFrame(this);
  }
  return answer;
}

void TKitStringGrid::ShowInplaceEdit() {
  if (HasClickableControl(DisplToRealCol(Col()), Row())) return;
  if (Row() < TopRow()) SetTopRow(Row());
  if (Col() < LeftCol()) SetLeftCol(Col());
  if (FMouseActions->RangeSelectAndEdit() && !Options().Contains(goEditing))
    SetOptions(Options() + TGridOptions{goEditing});
  FEditText = StoredDisplayCell(Col(), Row());
  ShowEditor();
}

void TKitStringGrid::ShowCellEdit() {
  if (FMouseActions->RangeSelectAndEdit() && !Options().Contains(goEditing))
    SetOptions(Options() + TGridOptions{goEditing});
  if (HandleAllocated()) Perform(WM_KEYDOWN, VK_F2, 0);
}

// ---------------------------------------------------------------------------
// Closing

void TKitStringGrid::HideInplaceEdit() {
  FStartCharHeard = QChar();
  if (!FEditMode) return;
  // The cell's text goes back through the program's handlers, which may
  // free the grid (or its form): nothing of it runs on then.
  const TComponentGuard alive(this);
  kitgrid::TFlagScope hiding(this, FIsEditHiding, true);
  if (FCustomEditorOpen) HideCustomEditor(Col(), Row());
  if (!alive) return;
  if (FSpecialEditor) {
    // The control's value goes into its cell, and the edit ends.
    FRefocusAfterEdit = false;
    HideEditControl(FControlEditCell.X, FControlEditCell.Y);
    if (!alive) return;
    FEditMode = false;
    HideEditor();
    if (!alive) return;
    FNoEditChange = false;
    if (FRefocusAfterEdit && CanFocus()) SetFocus();
    if (!alive) return;
    FRefocusAfterEdit = false;
    ReselectAfterEdit();
    return;
  }
  FEditMode = false;
  // The framework stores the editor's text in the cell and hides it.
  HideEditor();
  if (!alive) return;
  FNoEditChange = false;
  // A password cell's masking ends with its edit.
  if (FEditControl == edPassword) {
    FEditControl = edNormal;
    if (TKitInplaceEdit* edit = NormalEdit()) edit->SetPasswordChar(QChar());
  }
  ReselectAfterEdit();
}

void TKitStringGrid::ReselectAfterEdit() {
  // The editing flags follow the current cell again, and its text is the
  // one Escape and OriginalCellValue give from now on; not while the
  // end-of-editing notification runs, nor inside the selection check that
  // closed the editor (it sets them for the cell becoming current), nor
  // while the edit is still open to validation or to Escape putting the
  // old text back.
  if (FDoneEditing || FSelecting || FEditing || ComponentState().Contains(csDestroying)) return;
  if (Col() < 0 || Row() < 0 || Col() >= ColCount() || Row() >= RowCount()) return;
  SelectCell(Col(), Row());
}

bool TKitStringGrid::EndEditBeforeChange() {
  // Inside the editor's own steps (a validation, a closing) the edit ends
  // by those steps; a grid being freed edits nothing; a save that opens the
  // contracted nodes for its write and closes them again leaves an open
  // editor as it is.
  if (FValidating || FIsEditHiding || FSaveOpensNodes || ComponentState().Contains(csDestroying)) return true;
  const bool open = FEditMode || FCustomEditorOpen || FSpecialEditor;
  if (!open && !EditorMode() && !FEditing) return true;
  // The value goes back through the program's handlers, which may free the
  // grid (or its form).
  const TComponentGuard alive(this);
  if (open) HideInplaceEdit();
  else if (EditorMode()) HideEditor();
  if (!alive) return false;
  if (!FEditing) return true;
  // The edit waits for its validation: its cell is validated now, where
  // the edit was made (the cell is read from there, as a move of the current
  // cell reads it).
  const int col = FOldCol >= 0 ? FOldCol : Col();
  const int row = FOldRow >= 0 ? FOldRow : Row();
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) {
    FEditing = false;
    return true;
  }
  const QString value = StoredDisplayCell(col, row);
  const bool wide = IsWideCell(DisplToRealCol(col), row);
  if (!alive) return false;
  const bool valid = wide ? ValidateCellWide(value) : ValidateCell(value);
  if (!alive) return false;
  if (valid) return true;
  // Rejected: the validation put the cell's text back (or the program's
  // correction in) and opened the editor on it again; the edit ends there,
  // as after Escape, before the cell moves.
  FEditControlCancelled = true;
  HideInplaceEdit();
  if (!alive) return false;
  FEditControlCancelled = false;
  FEditing = false;
  return true;
}

void TKitStringGrid::EndEditing(int ACol, int ARow) {
  // A handler may free the grid (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  if (FEditDone) return;
  FEditDone = true;
  // The frame goes while the handler runs and comes back round the current
  // cell; "GridEditDone" takes it away once no editor is open.
  if (FFocusHelper->Enabled()) HideFocusWindow();
  if (OnEditingDone) OnEditingDone(this);
  if (!alive) return;
  ShowEditFocusFrame(this);
  {
    kitgrid::TFlagScope done(this, FDoneEditing, true);
    HideInplaceEdit();
  }
  if (!alive) return;
  PostGridMessage("GridEditDone", ACol, ARow);
}

void TKitStringGrid::DoneInplaceEdit(Word Key, TShiftState Shift) {
  // A handler may free the grid (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  kitgrid::TFlagScope block(this, FBlockFocus, true);
  // Escape closes a control editor with the cell as it was, whatever the
  // editor shows for it (its own spelling, or nothing it could read).
  if (Key == VK_ESCAPE && FSpecialEditor) FEditControlCancelled = true;
  FEditing = false;
  HideInplaceEdit();
  if (!alive) return;
  if (FNavigation->AppendOnArrowDown() && Key == VK_DOWN && IsOnLastRow()) AutoAppendRow();
  if (!alive) return;
  if (Key == VK_TAB || (Key >= VK_LEFT && Key <= VK_DOWN)) {
    Word k = Key;
    KeyDown(k, Shift);
    if (!alive) return;
  }
  // 4. The grid takes the focus back without reopening an editor.
  {
    const bool alwaysEdit = FNavigation->AlwaysEdit();
    FNavigation->SetAlwaysEdit(false);
    struct TRestore {
      TNavigation* Nav;
      const TComponentGuard& Alive;
      bool Value;
      ~TRestore() {
        if (Alive) Nav->SetAlwaysEdit(Value);
      }
    } restore{FNavigation.get(), alive, alwaysEdit};
    if (CanFocus() && !Focused()) SetFocus();
  }
  if (!alive) return;
  if (OnEnter) OnEnter(this);
  if (!alive) return;
  if (Key == VK_RETURN) AdvanceCell(Col(), Row(), true, false, !Shift.Contains(ssShift), false, false);
}

void TKitStringGrid::RestoreCellCache() {
  const int rc = DisplToRealCol(Col());
  // (A scroll bar fitted to the text measures it: the program's answers,
  // whose handlers may free the grid; the caller looks whether it lives.)
  const TComponentGuard alive(this);
  SetCellEx(rc, Row(), FCellCache);
  if (!alive) return;
  // Read back and written once more through the display cell (the
  // framework's copy of the current cell follows): the stored text, which
  // a display hook would only decorate again.
  SetRealCells(Col(), Row(), StoredCellText(rc, Row()));
}

bool TKitStringGrid::PressMovesCell() {
  if (GetKeyState(VK_LBUTTON) >= 0) return false;
  POINT screen{};
  GetCursorPos(&screen);
  const TPoint at = ScreenToClient(TPoint(screen.x, screen.y));
  int c = -1, r = -1;
  MouseToCell(at.X, at.Y, c, r);
  return c >= FixedCols() && r >= FixedRows() && !IsFixed(c, r);
}

void TKitStringGrid::EditorLostFocus(HWND NewFocus) {
  FStartEditChar = QChar();
  TKitInplaceEdit* edit = NormalEdit();
  if (!edit) return;
  const int col = edit->EditCol();
  const int row = edit->EditRow();
  const QString typed = edit->EditedText();
  // The edit ends once, whichever way the focus went (the handler may free
  // the grid, or its form).
  const TComponentGuard alive(this);
  EndEditing(DisplToRealCol(col), row);
  if (!alive) return;
  const bool toGrid = HandleAllocated() && NewFocus == Handle();
  if (!FEditing || ComponentState().Contains(csDestroying)) return;
  // The grid itself takes the focus with no press on it (the program gave
  // it the focus) while the editor held the value the program rejected:
  // no move of the current cell follows to validate it, and the closed
  // editor would leave it in the cell until the next click on any other
  // cell reopened the editor here. The cell is as it was, and the edit is
  // over, as after Escape. (A press on another cell of the grid validates
  // the value as the current cell moves, and refuses the move; a press on
  // a fixed cell, or beside the cells, moves nothing, as no press.)
  // (Whether the pressed cell is fixed is the program's answer, whose
  // handler may free the grid.)
  const bool pressMoves = toGrid && PressMovesCell();
  if (!alive) return;
  if (toGrid && !pressMoves && !FLastValidation && typed == FNewCellText) {
    const int rc = DisplToRealCol(col);
    if (rc >= 0 && rc < TotalColCount() && row >= 0 && row < RowCount() && StoredCellText(rc, row) != FOldCellText)
      SetCellEx(rc, row, FOldCellText);
    if (!alive) return;
    FEditing = false;
    FLastValidation = true;
    RestoreValidateDblClick();
    return;
  }
  if (toGrid) return;
  // The focus went to another control: the value is validated before it
  // stays in the cell.
  if (ValidateCell(typed)) {
    if (alive) FEditing = false;
    return;
  }
  if (!alive) return;
  // Rejected: the cell keeps its old value, and the typed text goes back
  // into the editor on its cell once this focus change is over.
  FInvalidCache = typed;
  FInvalidSel = true;
  FEditing = false;
  PostGridMessage("GridEditInvalid", col, row);
}

// ---------------------------------------------------------------------------
// Moving between cells

void TKitStringGrid::CellChanging(int OldRow, int OldCol, int NewRow, int NewCol, bool& Allow) {
  if (FBlockCellChanging || FDisableChange) return;
  // Each handler may free the grid (or its form): the next is not asked.
  const TComponentGuard alive(this);
  if (NewCol != OldCol && OnColChanging) OnColChanging(this, OldCol, NewCol, Allow);
  if (!alive) return;
  if (NewRow != OldRow && OnRowChanging) OnRowChanging(this, OldRow, NewRow, Allow);
  if (!alive) return;
  if ((NewCol != OldCol || NewRow != OldRow) && OnCellChanging)
    OnCellChanging(this, OldRow, OldCol, NewRow, NewCol, Allow);
}

bool TKitStringGrid::SelectCell(int ACol, int ARow) {
  // 1.
  if (ACol < 0 || ARow < 0) return false;
  // The events of the move (OnCellChanging, the validation, the editor's)
  // run the program's handlers, which may free the grid (or its form).
  const TComponentGuard alive(this);
  kitgrid::TFlagScope selecting(this, FSelecting, true);
  const bool rowIndicator = FRowIndicator && !FRowIndicator->Empty() && FixedCols() > 0;
  // 2.
  if (FForceSel) {
    const int oldRow = Row();
    TBaseGrid::SelectCell(ACol, ARow);
    if (!alive) return false;
    if (ACol >= ColCount() || ARow >= RowCount()) return false;
    FCellCache = StoredDisplayCell(ACol, ARow);
    if (rowIndicator && HandleAllocated()) {
      if (oldRow >= 0 && oldRow < RowCount()) RepaintCell(0, oldRow);
      if (ARow < RowCount()) RepaintCell(0, ARow);
    }
    return true;
  }
  // 3. A rejected value waits to go back into the editor.
  if (FInvalidSel) return false;
  // 4.
  if (!Parent()) return TBaseGrid::SelectCell(ACol, ARow);
  // 5.
  FEditText = StoredDisplayCell(ACol, ARow);
  if (FFloatingFooter->Visible()) {
    if (FFloatingFooter->FooterStyle() != fsFixedLastRow) {
      // The footer panel covers the bottom of the client area: a cell under
      // it brings the view one row down.
      const int footerHeight = FFooterPanel != nullptr ? FFooterPanel->Height() : 0;
      if (FFooterPanel != nullptr) FFooterPanel->Invalidate();
      const TRect r = CellRect(ACol, ARow);
      if (!r.IsEmpty() && r.Bottom > ClientHeight() - footerHeight + 2 && ARow < RowCount() &&
          TopRow() < RowCount() - 1)
        SetTopRow(TopRow() + 1);
      if (!alive) return false;
    } else if (!SkipScrollIntoView()) {
      // The footer row itself never becomes current; a row at or below the
      // last visible row scrolls the view down to it.
      if (ARow >= RowCount() - 1) return false;
      const int visible = std::max(VisibleRowCount(), 1);
      if (ARow >= TopRow() + visible - 1) {
        const int top = std::max(FixedRows(), ARow + FixedRows() - visible);
        if (top > TopRow()) SetTopRow(top);
        if (!alive) return false;
      }
    }
  }
  // 6. A merged area is entered at its base cell.
  // (The base grid's key step walks over an area by its edge cells and
  // ends on the base cell itself.)
  // An area whose base cell stands in a hidden column is entered at its
  // first shown column in the base cell's row, where it is painted from:
  // that cell itself is entered as it is (a redirect to it would come back
  // here).
  if (!FKeyMoving && IsMergedNonBaseCell(DisplToRealCol(ACol), ARow) &&
      DisplBaseCell(ACol, ARow) != TPoint(ACol, ARow)) {
    const TPoint realBase = BaseCell(DisplToRealCol(ACol), ARow);
    const TPoint base = DisplBaseCell(ACol, ARow);
    if (base.X != Col() || base.Y != Row()) TCustomGrid::FocusCell(base.X, base.Y, true);
    if (!alive) return false;
    RepaintCell(base.X, base.Y);
    // With DirectEdit, or an always visible drop-down button, the base
    // cell's editor opens at once.
    bool show = FMouseActions->DirectEdit();
    if (!show && FControlLook->DropDownAlwaysVisible() && OnHasComboBox) {
      bool hasCombo = false;
      OnHasComboBox(this, realBase.X, base.Y, hasCombo);
      if (!alive) return false;
      show = hasCombo;
    }
    if (show) ShowEditor();
    return false;
  }
  // 7. Except for column 0 of a grid with nodes without goRowSelect.
  if (ACol == 0 && FNumNodes > 0 && !Options().Contains(goRowSelect)) return false;
  // 7.1 Disabled rows are not entered.
  if (FUseEnabledRows && FNavigation->SkipDisabledRows() && !RowEnabled(DisplToRealRow(ARow))) return false;
  // 7.2 Where the move starts.
  const TGridRect oldSel = Selection();
  const int oldCol = Col();
  const int oldRow = Row();
  const int realCol = DisplToRealCol(ACol);
  QString cacheText = StoredDisplayCell(ACol, ARow);
  TKitInplaceEdit* edit = NormalEdit();
  const bool editorFocused = edit && edit->HandleAllocated() && edit->Focused();
  // 7.3 - 7.4 Editing follows the cell: on for a cell that takes values,
  // off (and remembered in FEditDisable) for one that does not.
  // (FEditChange spares the grid the repaint its options change makes; it
  // is cleared right after, so that no later repaint is swallowed when the
  // options change made none, inside an update block.)
  const bool rangeEdit = FMouseActions->RangeSelectAndEdit();
  // Editing switched off for the new cell comes back when the move is
  // refused: the cell the user stays in is edited as before.
  bool editingDropped = false;
  if (HasClickableControl(realCol, ARow)) {
    bool canEdit = true;
    IsCellEditable(realCol, ARow, canEdit);
    if (!alive) return false;
    if (!FEditDisable) FEditDisable = !canEdit && (Options().Contains(goEditing) || rangeEdit);
    if (canEdit && !Options().Contains(goEditing) && !Options().Contains(goRowSelect)) {
      FEditChange = true;
      SetOptions(Options() + TGridOptions{goEditing});
      FEditChange = false;
    }
  } else {
    bool canEdit = Options().Contains(goEditing) || FEditDisable;
    IsCellEditable(realCol, ARow, canEdit);
    if (!alive) return false;
    if (canEdit && FMouseActions->DirectEdit()) {
      // (Asked into a local: the kind of an editor still open stays what
      // it is until that editor is read back.)
      TEditorType kind = FDefaultEditor;
      GetCellEditorType(realCol, ARow, kind);
      if (!alive) return false;
      if (kind == edNone) canEdit = false;
    }
    if (FMouseActions->EditOnDblClickOnly()) canEdit = false;
    if (canEdit) {
      FEditDisable = false;
      if (!Options().Contains(goEditing)) {
        FEditChange = true;
        if (!FEditing) StoreOldCell(ACol, ARow);
        TGridOptions options = Options();
        if (options.Contains(goRowSelect) && rangeEdit) options = options - TGridOptions{goRowSelect};
        SetOptions(options + TGridOptions{goEditing});
        if (!alive) return false;
        FEditChange = false;
        if (FEditing) {
          HideInplaceEdit();
          if (!alive || ARow >= RowCount() || ACol >= ColCount()) return false;
          cacheText = StoredDisplayCell(ACol, ARow);
        }
      }
    } else {
      // An editor control still open over the cell being left is read back
      // and closed here: once editing is off it could no longer be.
      if (FEditing && !editorFocused) {
        HideInplaceEdit();
        if (!alive || ARow >= RowCount() || ACol >= ColCount()) return false;
        cacheText = StoredDisplayCell(ACol, ARow);
      }
      // Editing goes off for the cell, also while the edit of the cell
      // being left is still to be validated (below).
      if (Options().Contains(goEditing)) {
        editingDropped = !FEditDisable;
        FEditMode = false;
        FEditDisable = true;
        FEditChange = true;
        SetOptions(Options() - TGridOptions{goEditing});
        if (!alive) return false;
        FEditChange = false;
        HideEditor();
        if (!alive) return false;
      }
    }
  }
  bool result;
  if (!FEditing || editorFocused) {
    // 7.5
    bool allow = true;
    CellChanging(Row(), Col(), ARow, ACol, allow);
    if (!alive) return false;
    // A handler may have cut the rows: the cell is then gone.
    if (ACol >= ColCount() || ARow >= RowCount()) return false;
    // ("GridEditDone" names the cell's real column, as every end of an
    // edit does.)
    if (FEditMode && (FNavigation->AlwaysEdit() || OnCellChanging) && !FValidating && allow)
      PostGridMessage("GridEditDone", realCol, ARow);
    if (FEditMode && !allow) PostGridMessage("GridEditShow", ACol, ARow);
    const bool fixed = IsFixed(ACol, ARow);
    if (!alive) return false;
    if (fixed || !allow)
      result = (allow && Options().Contains(goRowSelect)) || (FFixedRowAlways && RowCount() == FixedRows());
    else result = TBaseGrid::SelectCell(ACol, ARow);
    if (!alive) return false;
  } else {
    // 7.6 The cell was edited and the editor no longer has the focus: its
    // value is validated before the current cell moves. The value is read
    // from the cell the validation stores into, the one edited: a press on
    // a cell button or an expand button has made that cell current already.
    const QString value = StoredDisplayCell(FOldCol >= 0 ? FOldCol : Col(), FOldRow >= 0 ? FOldRow : Row());
    // A wide cell is validated by its own handler. (Whether it is one is
    // read from its shown text, the program's answer: its handler may free
    // the grid.)
    const bool wide = IsWideCell(DisplToRealCol(Col()), Row());
    if (!alive) return false;
    bool allow = wide ? ValidateCellWide(value) : ValidateCell(value);
    if (!alive) return false;
    const bool valid = allow;
    if (allow) CellChanging(Row(), Col(), ARow, ACol, allow);
    if (!alive) return false;
    if (ACol >= ColCount() || ARow >= RowCount()) allow = false;
    result = allow && TBaseGrid::SelectCell(ACol, ARow);
    if (!alive) return false;
    if (!valid) {
      FInvalidCache = value;
      FInvalidSel = true;
      PostGridMessage("GridEditInvalid", FOldCol, FOldRow);
    }
  }
  if (!result) {
    if (editingDropped && !Options().Contains(goEditing)) {
      FEditDisable = false;
      FEditChange = true;
      SetOptions(Options() + TGridOptions{goEditing});
      FEditChange = false;
    }
    return false;
  }
  // A handler may have cut the rows: the cell is then gone.
  if (ACol >= ColCount() || ARow >= RowCount()) return false;
  // 7.7 What the move changes on screen: the row indicator, the headers
  // that mark the current cell, the selection rectangle, rows of vertically
  // merged cells, cell borders drawn by the application, the thin scroll
  // controls.
  if (HandleAllocated()) {
    if (FRowIndicator && !FRowIndicator->Empty() && FixedCols() > 0) {
      RepaintCell(0, oldRow);
      RepaintCell(0, ARow);
    }
    if (FActiveCellShow) {
      RepaintActiveCellHeaders(oldCol, oldRow, ACol, ARow);
      if (oldSel.Left != oldCol && oldSel.Top != oldRow && oldSel.Left >= 0 && oldSel.Top >= 0 &&
          oldSel.Left < ColCount() && oldSel.Top < RowCount())
        RepaintActiveCellHeaders(oldSel.Left, oldSel.Top, ACol, ARow);
    }
    if (ActiveRowShow()) {
      RepaintRow(ARow);
      if (oldSel.Top >= 0 && oldSel.Top < RowCount() && oldSel.Top != ARow) RepaintRow(oldSel.Top);
    }
    if (FSelectionRectangle && oldSel.Right < ColCount() && oldSel.Bottom < RowCount()) InvalidateGridRect(oldSel);
    bool yMerged = false;
    for (int c = 0; c < ColCount() && !yMerged; ++c)
      yMerged = (oldSel.Top >= 0 && oldSel.Top < RowCount() && IsYMergedCell(c, oldSel.Top)) || IsYMergedCell(c, ARow);
    if (yMerged) {
      Invalidate();
    } else if (OnGetCellBorder && oldSel.Top >= 0 && oldSel.Bottom < RowCount()) {
      for (int r = oldSel.Top; r <= oldSel.Bottom; ++r) RepaintRow(r);
    }
    if (vscrlctrl != nullptr) vscrlctrl->Invalidate();
    if (hscrlctrl != nullptr) hscrlctrl->Invalidate();
  }
  if (FSelListener) FSelListener->SelectionChange(Col(), ARow);
  // 8.
  if (!ComponentState().Contains(csLoading)) {
    if (ARow != FOldRowSel && OnRowChanged) {
      const int old = FOldRowSel;
      FOldRowSel = ARow;
      OnRowChanged(this, old, ARow);
      if (!alive) return false;
    }
  }
  // 9.
  FCellCache = cacheText;
  return true;
}

// ---------------------------------------------------------------------------
// Validation

class TKitStringGrid::TValidation {
 public:
  // 1. Nothing to validate when no edit runs or a validation is running.
  // 2. Otherwise the edit ends and the validation runs for the cell being
  // edited.
  TValidation(TKitStringGrid* AGrid, const QString& NewValue)
      : Grid(AGrid), Runs(AGrid->FEditing && !AGrid->FValidating), Alive(AGrid) {
    if (!Runs) return;
    Grid->FEditing = false;
    Grid->FValidating = true;
    Col = Grid->FOldCol >= 0 ? Grid->FOldCol : Grid->Col();
    Row = Grid->FOldRow >= 0 ? Grid->FOldRow : Grid->Row();
    // A merged area is validated and stored by its base cell, also when
    // the editor stands on another of its cells (the base column hidden).
    const TPoint base = Grid->BaseCell(Grid->DisplToRealCol(Col), Row);
    RealCol = base.X;
    CellRow = base.Y;
    Value = Grid->EditorValue(NewValue, RealCol, CellRow);
    Grid->FNewCellText = Value;
  }
  // 5. The current cell's value is the one the next edit compares with. A
  // handler that raises leaves the edit open (its value is validated
  // again) and the validation ready for it.
  // A handler that freed the grid (or its form) leaves nothing to do.
  ~TValidation() {
    if (!Runs || !Alive) return;
    if (std::uncaught_exceptions() > Exceptions) {
      Grid->FEditing = true;
      Grid->FValidating = false;
      return;
    }
    Grid->StoreOldCell(Grid->Col(), Grid->Row());
    Grid->FValidating = false;
  }
  TValidation(const TValidation&) = delete;
  TValidation& operator=(const TValidation&) = delete;

  TKitStringGrid* Grid;
  const bool Runs;
  const TComponentGuard Alive;
  int Col = -1;
  int Row = -1;
  int RealCol = -1;
  int CellRow = -1;
  // The value offered, with the tags of an unchanged mini-HTML text.
  QString Value;

 private:
  const int Exceptions = std::uncaught_exceptions();
};

QString TKitStringGrid::EditorValue(const QString& Typed, int ARealCol, int ARow) {
  if (FEditTextCell.X < 0 || Typed != FEditTextPlain) return Typed;
  int baseCol = 0, baseRow = 0;
  ResolveBaseCell(ARealCol, ARow, baseCol, baseRow);
  if (FEditTextCell != TPoint(baseCol, baseRow)) return Typed;
  // The cell still holds the text the editor was given (or its plain text,
  // written while the user typed and took the typing back).
  const QString now = StoredCellText(baseCol, baseRow);
  if (now != FEditTextSource && now != FEditTextPlain) return Typed;
  return FEditTextSource;
}

void TKitStringGrid::SetEditorCellText(int ACol, int ARow, const QString& Value) {
  // ACol is a real column. The framework's set-editor-text step first (a
  // control kind's value is reported through OnSetEditText as a typed one
  // is, naming the cell as it is shown: the first shown column of an area
  // whose base column is hidden), then the store.
  // OnSetEditText may free the grid (or its form).
  const TComponentGuard alive(this);
  int baseCol = 0, baseRow = 0;
  ResolveBaseCell(ACol, ARow, baseCol, baseRow);
  // A value the edit told as it was typed (with ShowEditProcess) is no new
  // text: OnSetEditText heard it then.
  if (!EditTextTold(baseCol, baseRow, Value)) {
    int shown = IsHiddenColumn(ACol) ? -1 : RealToDisplCol(ACol);
    if (int last = -1; shown < 0 && !ShownAreaCols(ACol, ARow, shown, last)) shown = Col();
    TCustomDrawGrid::SetEditText(shown, ARow, Value);
    if (!alive) return;
    FToldEditCell = TPoint(baseCol, baseRow);
    FToldEditText = Value;
  }
  SetCellEx(ACol, ARow, EditorValue(Value, ACol, ARow));
}

namespace {

// The footer of the column the edit was made in: the column shown under
// the editor (ACol), and the area's base column that stores the value
// (ARealCol) when that is another (a hidden one).
void RecalcEditedFooters(TKitStringGrid* Grid, int ACol, int ARealCol) {
  const TComponentGuard alive(Grid);
  const int shown = ACol >= 0 && ACol < Grid->ColCount() ? Grid->DisplToRealCol(ACol) : ARealCol;
  Grid->RecalcFooterColumn(shown);
  if (alive && shown != ARealCol) Grid->RecalcFooterColumn(ARealCol);
}

}  // namespace

bool TKitStringGrid::ValidateCell(const QString& Typed) {
  TValidation frame(this, Typed);
  if (!frame.Runs) return true;
  bool valid = true;
  const int col = frame.Col;
  const int row = frame.CellRow;
  const int rc = frame.RealCol;
  const QString& NewValue = frame.Value;
  // 3.
  if (NewValue != FOldCellText || FAlwaysValidate) {
    const bool changed = NewValue != FOldCellText;
    const bool advance = FNavigation->AdvanceOnEnter();
    FNavigation->SetAdvanceOnEnter(false);
    struct TAdvance {
      const TComponentGuard& Alive;
      TNavigation* Nav;
      bool Value;
      ~TAdvance() {
        if (Alive) Nav->SetAdvanceOnEnter(Value);
      }
    } restoreAdvance{frame.Alive, FNavigation.get(), advance};
    QString value = NewValue;
    // The cell checker corrects and marks the value around the validation.
    TKitStringGridCheck* checker = FCellChecker;
    auto mark = [&] {
      if (!checker || !checker->AutoMarkError()) return;
      const QString plain = UnMarkText(value);
      checker->MarkError(rc, row, value, plain);
    };
    if (checker && checker->AutoCorrect()) {
      const QString typed = value;
      checker->Correct(rc, row, value, typed);
    }
    if (OnCellValidate) OnCellValidate(this, rc, row, value, valid);
    if (!frame.Alive) return false;
    if (FICellValidate) FICellValidate->ValidateCell(rc, row, valid, value);
    if (!frame.Alive) return false;
    // A handler that cut the rows (or columns) took the cell away: the
    // value has no cell to go to, and the edit ends.
    if (row >= RowCount() || rc >= TotalColCount()) return true;
    mark();
    if (value != FOldCellText) {
      FGridModified = true;
      if (FixedCols() > 0) {
        SetRowModified(DisplToRealRow(row), true);
        if (FShowModified->Enabled() && HandleAllocated()) RepaintCell(0, Row());
      }
    }
    if (valid) RecalcEditedFooters(this, col, rc);
    if (!frame.Alive) return false;
    mark();
    // Whatever valid value replaces the old one can be undone, also one the
    // handler supplied for an unchanged text.
    if (valid && value != FOldCellText && UndoRedo()) UndoRedo()->RegisterChange(rc, row, FOldCellText, value);
    FNewCellText = value;
    if (valid) {
      SetCellEx(rc, row, value);
      // (A scroll bar fitted to the cell's text measures it: the program's
      // answer, whose handler may free the grid.)
      if (!frame.Alive) return false;
      if (changed) CellsChanged(TRect(rc, row, rc, row));
      if (!frame.Alive) return false;
    } else {
      FLastValidation = false;
      // The editor reopens on the cell without a double click.
      if (!FValidateDblClickOwed) FValidateDblClick = FMouseActions->EditOnDblClickOnly();
      FValidateDblClickOwed = true;
      FMouseActions->SetEditOnDblClickOnlyDirect(false);
      // The row's modified mark is what it was before the edit.
      if (FixedCols() > 0) SetRowModified(DisplToRealRow(row), FOldModified);
      const bool corrected = value != NewValue;
      if (FSpecialEditor) {
        // A control editor stays open over its cell and shows the value
        // its own rules give.
        SetCellEx(rc, row, corrected ? value : FOldCellText);
        if (!frame.Alive) return false;
        FEditing = true;
        FOldCellText = GetGridCellText(rc, row);
        ShowInvalidEntryBalloon();
        return false;
      }
      // Hiding the editor, the cell's value, the move back to the cell and
      // the editor shown again (which asks the program for its kind) run
      // the program's handlers, which may free the grid (or its form).
      HideEditor();
      if (!frame.Alive) return false;
      FEditMode = false;
      SetCellEx(rc, row, corrected ? value : FOldCellText);
      if (!frame.Alive) return false;
      if (col != Col() || frame.Row != Row()) {
        kitgrid::TFlagScope force(this, FForceSel, true);
        TCustomGrid::FocusCell(col, frame.Row, true);
      }
      if (!frame.Alive) return false;
      FEditing = true;
      FValidating = false;
      ShowInplaceEdit();
      if (!frame.Alive) return false;
      FValidating = true;
      ShowInvalidEntryBalloon();
    }
    // 14.
    FOldCellText = GetGridCellText(rc, row);
  }
  // 4. A value that stands gives back the double-click setting a rejection
  // switched off.
  if (valid) RestoreValidateDblClick();
  if (valid) FLastValidation = true;
  if (valid && FFocusHelper->Enabled()) HideFocusWindow();
  return valid;
}

void TKitStringGrid::RestoreValidateDblClick() {
  if (!FValidateDblClickOwed) return;
  FValidateDblClickOwed = false;
  FMouseActions->SetEditOnDblClickOnlyDirect(FValidateDblClick);
}

bool TKitStringGrid::ValidateCellWide(const QString& Typed) {
  TValidation frame(this, Typed);
  if (!frame.Runs) return true;
  bool valid = true;
  const int col = frame.Col;
  const int row = frame.CellRow;
  const int rc = frame.RealCol;
  const QString& NewValue = frame.Value;
  // 3.
  const bool changed = NewValue != FOldWideText;
  if (changed || FAlwaysValidate) {
    RecalcEditedFooters(this, col, rc);
    if (!frame.Alive) return false;
    QString value = NewValue;
    if (OnCellValidateWide) OnCellValidateWide(this, rc, row, value, valid);
    if (!frame.Alive) return false;
    if (row >= RowCount() || rc >= TotalColCount()) return true;
    FNewCellText = value;
    if (valid) {
      SetWideCells(rc, row, value);
    } else {
      FLastValidation = false;
      if (FSpecialEditor) {
        SetWideCells(rc, row, value != NewValue ? value : FOldWideText);
        FEditing = true;
        FOldWideText = StoredCellText(rc, row);
        return false;
      }
      HideEditor();
      if (!frame.Alive) return false;
      FEditMode = false;
      SetWideCells(rc, row, value != NewValue ? value : FOldWideText);
      if (!frame.Alive) return false;
      if (col != Col() || frame.Row != Row()) {
        kitgrid::TFlagScope force(this, FForceSel, true);
        TCustomGrid::FocusCell(col, frame.Row, true);
      }
      if (!frame.Alive) return false;
      FValidating = false;
      FEditing = true;
      ShowInplaceEdit();
      if (!frame.Alive) return false;
      FValidating = true;
      if (FixedCols() > 0) SetRowModified(DisplToRealRow(row), FOldModified);
    }
    if (changed) {
      FGridModified = true;
      if (FShowModified->Enabled() && FixedCols() > 0) {
        SetRowModified(DisplToRealRow(row), true);
        if (HandleAllocated()) RepaintCell(0, Row());
      }
      if (valid) CellsChanged(TRect(rc, row, rc, row));
    }
    FOldWideText = StoredCellText(rc, row);
  }
  if (valid) FLastValidation = true;
  return valid;
}

void TKitStringGrid::ShowInvalidEntryBalloon() {
  if (FInvalidEntryTitle.isEmpty() && FInvalidEntryText.isEmpty()) return;
  const QString title = FInvalidEntryTitle;
  const QString text = FInvalidEntryText;
  EDITBALLOONTIP tip{sizeof(EDITBALLOONTIP), reinterpret_cast<LPCWSTR>(title.utf16()),
                     reinterpret_cast<LPCWSTR>(text.utf16()), int(FInvalidEntryIcon)};
  // The text editor: only while the grid's form (or the form that form sits
  // on) is the active one; a balloon never shows over another window.
  if (!FSpecialEditor && FEditMode && GridFormActive()) {
    TKitInplaceEdit* edit = NormalEdit();
    if (edit && edit->HandleAllocated() && edit->Visible()) edit->Perform(EM_SHOWBALLOONTIP, 0, LPARAM(&tip));
    return;
  }
  // A control editor: an editable combo's edit part, a date picker's edit
  // part (the window its picker information names), else the control.
  TWinControl* control = FEditCtrl;
  if (!control || !control->HandleAllocated() || !control->Visible()) return;
  HWND target = control->Handle();
  if (auto* combo = dynamic_cast<TCustomComboBox*>(control)) {
    if (combo->Style() != csDropDownList && combo->EditHandle() != nullptr) target = combo->EditHandle();
  } else if (dynamic_cast<TDateTimePicker*>(control) != nullptr) {
    DATETIMEPICKERINFO info{};
    info.cbSize = sizeof(info);
    SendMessage(target, DTM_GETDATETIMEPICKERINFO, 0, LPARAM(&info));
    if (info.hwndEdit != nullptr) target = info.hwndEdit;
  }
  SendMessage(target, EM_SHOWBALLOONTIP, 0, LPARAM(&tip));
}

bool TKitStringGrid::GridFormActive() {
  TCustomForm* form = GetParentForm(this);
  if (!form) return false;
  if (form->Parent() != nullptr) {
    if (TCustomForm* outer = GetParentForm(form->Parent())) form = outer;
  }
  return form->Active();
}

// ---------------------------------------------------------------------------
// The registered messages

void TKitStringGrid::WMGridEditDone(TMessage& Message) {
  // A handler may free the grid (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  if (OnEditCellDone) OnEditCellDone(this, int(Message.WParam), int(Message.LParam));
  if (!alive) return;
  if (FMouseActions->EditOnDblClickOnly()) {
    HideEditor();
    SetOptions(Options() - TGridOptions{goEditing});
  }
  if (FFocusHelper->Enabled() && !FEditMode) HideFocusWindow();
  Message.Result = 0;
}

void TKitStringGrid::WMGridEditShow(TMessage& Message) {
  Message.Result = 0;
  if (!FEditMode && Options().Contains(goEditing)) ShowInplaceEdit();
}

void TKitStringGrid::WMGridEditInvalid(TMessage& Message) {
  Message.Result = 0;
  if (!FInvalidSel) return;
  const int col = int(Message.WParam);
  const int row = int(Message.LParam);
  FInvalidSel = false;
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return;
  {
    kitgrid::TFlagScope force(this, FForceSel, true);
    if (col != Col() || row != Row()) TCustomGrid::FocusCell(col, row, true);
  }
  if (FEditMode && FSpecialEditor && FEditCtrl != nullptr) {
    // The validation reopened the cell's editor control: it keeps the
    // focus (the grid taking it would close the control) and shows the
    // rejected text again.
    TWinControl* ctrl = FEditCtrl;
    if (ctrl->CanFocus() && !ctrl->Focused()) ctrl->SetFocus();
    ctrl->SetText(FInvalidCache);
    FEditing = true;
    FOldCol = col;
    FOldRow = row;
    ShowInvalidEntryBalloon();
    return;
  }
  if (CanFocus()) SetFocus();
  ShowInplaceEdit();
  TKitInplaceEdit* edit = NormalEdit();
  if (!edit || !edit->Visible()) return;
  // The rejected text back in the editor, as the user typed it; the value
  // compared and restored stays the cell's old one until a value validates.
  edit->SetText(FInvalidCache);
  edit->SelectAll();
  FEditing = true;
  FOldCol = col;
  FOldRow = row;
  ShowInvalidEntryBalloon();
}
