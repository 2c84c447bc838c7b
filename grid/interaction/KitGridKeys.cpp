// The grid's keys, when the grid window itself has the focus (an open
// editor handles its own and calls back): WM_KEYDOWN decides first, then the
// framework's key handling (KeyDown, which fires OnKeyDown and moves the
// current cell), then the clipboard, delete and selection steps; WM_CHAR
// starts editing with the typed character; KeyPress closes the editor and
// advances on Enter; KeyUp extends the disjunct cell selection.

#include "grid/interaction/KitGridInplaceEdit.h"
#include "grid/model/KitGrid.h"
#include "platform/vcl/Forms.h"

namespace {

bool KeyHeld(int Vk) { return GetKeyState(Vk) < 0; }

TShiftState KeyboardShift() {
  TShiftState shift;
  if (KeyHeld(VK_CONTROL)) shift.Include(ssCtrl);
  if (KeyHeld(VK_SHIFT)) shift.Include(ssShift);
  if (KeyHeld(VK_LMENU)) shift.Include(ssAlt);
  return shift;
}

constexpr LPARAM KeypadScanBit = LPARAM(0x40) << 16;

}  // namespace

bool TKitStringGrid::ClipboardKey(Word Key, TShiftState Shift) {
  if (!FNavigation->AllowClipboardShortCuts()) return false;
  const bool ctrl = Shift.Contains(ssCtrl);
  const bool shift = Shift.Contains(ssShift);
  bool allow = true;
  if ((ctrl && Key == 'X') || (shift && !ctrl && Key == VK_DELETE)) {
    if (OnClipboardCut) OnClipboardCut(this, allow);
    if (allow) {
      const TGridRect sel = Selection();
      CutSelectionToClipboard();
      if (OnClipboardCutDone) OnClipboardCutDone(this, sel);
    }
    return true;
  }
  if ((ctrl && Key == 'V') || (shift && !ctrl && Key == VK_INSERT)) {
    if (OnClipboardPaste) OnClipboardPaste(this, allow);
    if (allow) PasteSelectionFromClipboard();
    return true;
  }
  if ((ctrl && Key == 'C') || (ctrl && !shift && Key == VK_INSERT)) {
    if (OnClipboardCopy) OnClipboardCopy(this, allow);
    if (allow) {
      CopySelectionToClipboard();
      if (OnClipboardCopyDone) OnClipboardCopyDone(this, Selection());
    }
    return true;
  }
  return false;
}

void TKitStringGrid::WMKeyDown(TMessage& Message) {
  Word key = Word(Message.WParam);
  const TShiftState shift = KeyboardShift();
  FMoveSelection = Selection();
  auto consume = [&] {
    Word k = key;
    if (OnKeyDown) OnKeyDown(this, k, shift);
    Message.WParam = 0;
    Message.Result = 1;
  };
  const auto notifySelection = [&] {
    const TGridRect now = Selection();
    if (!(now == FMoveSelection)) {
      if (!FMouseActions->DisjunctRowSelect()) SelectionChanged(now.Left, now.Top, now.Right, now.Bottom);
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
        break;
      case VK_END: SetTopRow(std::max(FixedRows(), RowCount() - visible)); break;
      case VK_HOME: SetTopRow(FixedRows()); break;
      case VK_UP:
        if (TopRow() > FixedRows()) SetTopRow(TopRow() - 1);
        break;
      case VK_DOWN:
        if (TopRow() + visible < RowCount()) SetTopRow(TopRow() + 1);
        break;
      default: break;
    }
    Message.Result = 1;
    return;
  }
  const int realCol = DisplToRealCol(Col());
  const bool enterOrF2 = key == VK_RETURN || key == VK_F2;
  // 2./3. Editing switched on by the key.
  if (FMouseActions->EditOnDblClickOnly() && enterOrF2 && !Options().Contains(goEditing) && IsEditable(realCol, Row()))
    SetOptions(Options() + TGridOptions{goEditing});
  if (FMouseActions->RangeSelectAndEdit() && !Options().Contains(goEditing) && enterOrF2 &&
      !IsEditable(realCol, Row())) {
    consume();
    return;
  }
  // 5. Enter and F2 on a cell that cannot be edited.
  if (enterOrF2 && Options().Contains(goEditing) && !IsEditable(realCol, Row())) {
    if (key == VK_RETURN) {
      // 6. The form sees the key with KeyPreview.
      TCustomForm* form = GetParentForm(this);
      if (form && form->KeyPreview()) {
        TWinControl::WMKeyDown(Message);
        return;
      }
    }
    consume();
    return;
  }
  // 11. Tab walks the editable cells; the framework never sees it.
  if (key == VK_TAB && !shift.Contains(ssCtrl) && Options().Contains(goTabs)) {
    AdvanceToNextEdit(shift.Contains(ssShift));
    notifySelection();
    Message.Result = 0;
    return;
  }
  // 13. Down on the last data row appends first.
  if (key == VK_DOWN && FNavigation->AppendOnArrowDown() && IsOnLastRow()) AutoAppendRow();
  // 16. The framework's handling (KeyDown below).
  TWinControl::WMKeyDown(Message);
  if (ComponentState().Contains(csDestroying)) return;
  // 19. The clipboard keys.
  if (ClipboardKey(key, shift)) {
    notifySelection();
    return;
  }
  // 23. Delete empties the selected cells.
  if (key == VK_DELETE && !KeyHeld(VK_MENU) && !shift.Contains(ssShift) && FNavigation->AllowDeleteCells() &&
      !FEditMode) {
    const TGridRect sel = Selection();
    ClearRect(DisplToRealCol(sel.Left), sel.Top, DisplToRealCol(sel.Right), sel.Bottom);
    FGridModified = true;
  }
  // 25. The value before editing.
  if (enterOrF2) StoreOldCell(Col(), Row());
  // 26.
  notifySelection();
}

void TKitStringGrid::KeyDown(Word& Key, TShiftState Shift) {
  // 2. Ctrl+A selects everything.
  if (Key == 'A' && Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt)) {
    Key = 0;
    SelectAll();
    return;
  }
  // 4. The base grid: OnKeyDown, then the framework moves (over merged
  // areas by their edge cells, ending on the base cell).
  const bool saved = FKeyMoving;
  FKeyMoving = true;
  struct TRestore {
    bool& Flag;
    bool Value;
    ~TRestore() { Flag = Value; }
  } restore{FKeyMoving, saved};
  TBaseGrid::KeyDown(Key, Shift);
}

void TKitStringGrid::WMChar(TMessage& Message) {
  QChar ch(char16_t(Message.WParam));
  const bool ctrl = KeyHeld(VK_CONTROL);
  // 2./3. A cell that cannot be edited only tells OnKeyPress.
  bool canEdit = true;
  IsCellEditable(DisplToRealCol(Col()), Row(), canEdit);
  if (FMouseActions->EditOnDblClickOnly() && canEdit && !Options().Contains(goEditing))
    SetOptions(Options() + TGridOptions{goEditing});
  if (!canEdit) {
    if (OnKeyPress) OnKeyPress(this, ch);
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
  // 6. The keypad's "." as the locale's decimal separator.
  if (ch == u'.' && FExcelStyleDecimalSeparator && (Message.LParam & KeypadScanBit))
    ch = FormatSettings.DecimalSeparator;
  const char16_t c = ch.unicode();
  if (Options().Contains(goEditing) && !Options().Contains(goRowSelect) && c != 9 && (c == 8 || c >= 32)) {
    if (OnKeyPress) OnKeyPress(this, ch);
    FStartEditChar = ch;
    if (!ch.isNull() && !HasClickableControl(DisplToRealCol(Col()), Row())) ShowEditorChar(ch);
    return;
  }
  Message.WParam = WPARAM(c);
  TCustomGrid::WMChar(Message);
}

void TKitStringGrid::KeyPress(QChar& Key) {
  const char16_t k = Key.unicode();
  // 1. Escape puts back the text the cell had when editing began.
  if (k == 27) {
    if (Options().Contains(goEditing) && FEditing) {
      RestoreCellCache();
      FEditing = false;
    }
    if (OnKeyPress) OnKeyPress(this, Key);
    return;
  }
  if (k == 13) {
    const bool editorOpen = FEditMode;
    // 2.
    if (!editorOpen && !FNavigation->AdvanceOnEnter() && !IsEditable(DisplToRealCol(Col()), Row())) {
      if (OnKeyPress) OnKeyPress(this, Key);
      Key = QChar();
      return;
    }
    if (editorOpen) {
      // Enter in the editor: the value (validated at the key's press) is
      // stored and the editor closes; then the current cell advances where
      // the navigation settings say.
      if (OnKeyPress) OnKeyPress(this, Key);
      FEditing = false;
      HideInplaceEdit();
      if (FNavigation->AdvanceOnEnter()) AdvanceCell(Col(), Row(), false, false, !KeyHeld(VK_SHIFT), false, false);
      Key = QChar();
      return;
    }
    if (FNavigation->AdvanceOnEnter() && !Options().Contains(goEditing)) {
      if (OnKeyPress) OnKeyPress(this, Key);
      AdvanceCell(Col(), Row(), false, false, !KeyHeld(VK_SHIFT), false, false);
      Key = QChar();
      return;
    }
  }
  // 6. The framework: OnKeyPress, Enter opens the editor.
  TBaseGrid::KeyPress(Key);
}

void TKitStringGrid::KeyUp(Word& Key, TShiftState Shift) {
  const TGridRect before = FMoveSelection;
  TBaseGrid::KeyUp(Key, Shift);
  // 3. Always editing: the editor follows the current cell.
  if (FNavigation->AlwaysEdit() && !FEditMode &&
      ((Key >= VK_LEFT && Key <= VK_DOWN) || (Key == VK_TAB && Options().Contains(goTabs)))) {
    bool canEdit = true;
    IsCellEditable(DisplToRealCol(Col()), Row(), canEdit);
    if (canEdit && !HasClickableControl(DisplToRealCol(Col()), Row())) ShowInplaceEdit();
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
    const TPoint base = BaseCell(Col(), Row());
    if (IsFixed(base.X, base.Y)) return;
    bool canSelect = true;
    if (OnSelectCell) OnSelectCell(this, base.X, base.Y, canSelect);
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
