// The grid's default text editor (see KitGridInplaceEdit.h).

#include "grid/interaction/KitGridInplaceEdit.h"

#include <QPalette>
#include <QWidget>
#include "grid/interaction/KitGridPaste.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridBiDi.h"
#include "grid/model/KitGridInternal.h"
#include "grid/model/KitGridUtils.h"

#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Graphics.h"
#include "platform/win32/Shell.h"

TF_MESSAGE_MAP(TKitInplaceEdit, TInplaceEdit) {
  TKitGridUnit::Startup();
  return {
      TF_MESSAGE(WM_CHAR, WMChar),
      TF_MESSAGE(WM_SETFOCUS, WMSetFocus),
      TF_MESSAGE(WM_KILLFOCUS, WMKillFocus),
      TF_MESSAGE(WM_GETDLGCODE, WMGetDlgCode),
      TF_MESSAGE(TKitGridUnit::MessageId(QStringLiteral("GridEditProp")), WMGridEditProp),
      TF_MESSAGE(WM_COPY, WMCopy),
      TF_MESSAGE(WM_CUT, WMCut),
      TF_MESSAGE(WM_PASTE, WMPaste),
      TF_MESSAGE(WM_LBUTTONDBLCLK, WMLButtonDblClk),
      TF_MESSAGE(WM_SYSKEYDOWN, WMSysKeyDown),
      TF_MESSAGE(WM_SYSKEYUP, WMSysKeyUp),
      TF_MESSAGE(WM_KEYUP, WMKeyUp),
  };
}

TKitInplaceEdit::TKitInplaceEdit(TComponent* AOwner)
    : TInplaceEdit(AOwner), FKitGrid(dynamic_cast<TKitStringGrid*>(AOwner)) {}

void TKitInplaceEdit::CreateParams(TCreateParams& Params) {
  TInplaceEdit::CreateParams(Params);
  Params.Style |= ES_MULTILINE;
  if (FValign) Params.Style |= ES_RIGHT;
  if (FKitGrid && FKitGrid->FEditControl == edPassword) {
    Params.Style |= ES_PASSWORD;
    Params.Style &= ~DWORD(ES_MULTILINE);
  } else if (FWordWrap) {
    Params.Style &= ~DWORD(ES_AUTOHSCROLL);
  }
  Params.Style |= ES_WANTRETURN;
}

void TKitInplaceEdit::SetVAlign(bool Value) {
  if (FValign == Value) return;
  FValign = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TKitInplaceEdit::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TKitInplaceEdit::UpdateContents() {
  if (!FKitGrid) {
    TInplaceEdit::UpdateContents();
    return;
  }
  SetWordWrap(FKitGrid->WordWrap());
  // Loading a cell is no change the application hears of.
  const bool saved = FKitGrid->FNoEditChange;
  FKitGrid->FNoEditChange = true;
  // The text comes through the program's handlers, which may free the grid
  // and this editor with it.
  TKitStringGrid* grid = FKitGrid;
  const TComponentGuard alive(this), gridAlive(grid);
  TInplaceEdit::UpdateContents();
  if (gridAlive) grid->FNoEditChange = saved;
  if (!alive) return;
  FColE = FKitGrid->Col();
  FRowE = FKitGrid->Row();
  FLengthLimit = FKitGrid->MaxEditLength();
  FWorkmode = true;
  // A password cell shows the grid's password character.
  SetPasswordChar(FKitGrid->FEditControl == edPassword ? FKitGrid->PasswordChar() : QChar());
  // The cell's look follows once the editor is placed.
  if (HandleAllocated()) PostMessage(Handle(), TKitGridUnit::MessageId(QStringLiteral("GridEditProp")), 0, 0);
}

void TKitInplaceEdit::WMGridEditProp(TMessage& Message) {
  Message.Result = 0;
  if (FKitGrid && Visible()) ApplyCellLook();
}

void TKitInplaceEdit::ApplyCellLook() {
  TKitStringGrid* grid = FKitGrid;
  const int col = grid->Col();
  const int row = grid->Row();
  TCanvas* canvas = grid->Canvas();
  canvas->SetFont(grid->Font());
  canvas->Brush()->SetColor(grid->Color());
  TGridDrawState state;
  TColor colorTo = clNone, mirror = clNone, mirrorTo = clNone;
  TAlignment ha = taLeftJustify;
  TVAlignment va = vtaTop;
  bool ww = false;
  TCellGradientDirection gd = GradientVertical;
  // The program's answers (the cell's look, whether it is fixed, the
  // editor's settings) may free the grid, and this editor with it.
  const TComponentGuard alive(this);
  grid->GetVisualProperties(col, row, state, false, false, true, canvas->Brush(), colorTo, mirror, mirrorTo,
                            canvas->Font(), ha, va, ww, gd);
  if (!alive) return;
  SetCellColor(canvas->Brush()->Color());
  Font()->Assign(canvas->Font());
  SetVAlign(ha == taRightJustify);
  SetAlignment(ha);
  FColE = col;
  FRowE = row;
  grid->GetEditorProp(grid->DisplToRealCol(col), row, nullptr);
  if (!alive) return;
  // Placed again, as OnGetEditorProp may have changed what the placing uses.
  Place();
}

void TKitInplaceEdit::SetCellColor(TColor Value) {
  FCellColor = Value;
  QWidget* w = WidgetIfAllocated();
  if (!w || Value == clNone) return;
  const TColor rgb = ColorToRGB(Value);
  QPalette palette = w->palette();
  palette.setColor(QPalette::Base, QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
  w->setPalette(palette);
}

void TKitInplaceEdit::BoundsChanged() {
  TInplaceEdit::BoundsChanged();
  if (!FPlacing) Place();
}

void TKitInplaceEdit::Place() {
  TKitStringGrid* grid = FKitGrid;
  if (!grid || !HandleAllocated()) return;
  const int col = grid->Col();
  const int row = grid->Row();
  if (col < grid->LeftCol() || col > grid->LeftCol() + grid->VisibleColCount() || row < grid->TopRow() ||
      row > grid->TopRow() + grid->VisibleRowCount())
    return;
  // The whole merged area (the framework gives the base cell alone), where
  // it is painted.
  TRect cell = ClientOf(*grid, grid->CellRect(col, row));
  if (grid->UseRightToLeftAlignment()) cell.Left += 1;
  const int line = grid->GridLineWidth();
  const int shrink = line >= 2 ? line / 2 + 1 : 1;
  const TRect want(cell.Left, cell.Top, cell.Right - shrink, cell.Bottom - shrink);
  if (want.Width() <= 0 || want.Height() <= 0) return;
  if (!(BoundsRect() == want)) {
    FPlacing = true;
    try {
      SetBounds(want.Left, want.Top, want.Width(), want.Height());
    } catch (...) {
      FPlacing = false;
      throw;
    }
    FPlacing = false;
  }
  PlaceText();
  // Wide lines are drawn again round the moved editor.
  if (line > 1) grid->Invalidate();
  // Placed over its cell, the editor takes the keys the grid was given.
  if (grid->Focused() && Visible() && CanFocus() && !Focused()) SetFocus();
}

void TKitInplaceEdit::PlaceText() {
  TKitStringGrid* grid = FKitGrid;
  if (!HandleAllocated()) return;
  const int col = grid->Col();
  const int row = grid->Row();
  if (col < grid->LeftCol() || col > grid->LeftCol() + grid->VisibleColCount() || row < grid->TopRow() ||
      row > grid->TopRow() + grid->VisibleRowCount())
    return;
  const TRect cell = grid->CellRect(col, row);
  const int cellHeight = cell.Bottom - cell.Top;
  grid->Canvas()->SetFont(Font());
  const int textHeight = grid->Canvas()->TextHeight(QStringLiteral("gh"));
  int d = 1;
  if (!grid->WordWrap()) {
    if (grid->VAlignment() == vtaCenter) d = (cellHeight - (textHeight + 2)) / 2;
    else if (grid->VAlignment() == vtaBottom) d = cellHeight - textHeight - 4;
  }
  d = std::max(0, d);
  RECT r{3, d + 2, Width() - 4, Height()};
  Perform(EM_SETRECTNP, 0, LPARAM(&r));
  Perform(EM_SCROLLCARET, 0, 0);
}

bool TKitInplaceEdit::ValidateText() {
  TKitStringGrid* grid = FKitGrid;
  const QString oldCellText = grid->FOldCellText;
  // The validation's handlers may free the grid, and this editor with it.
  const TComponentGuard alive(this);
  // Unchanged, the editor stands for the cell's own text (its tags, what a
  // program's OnGetEditText made of it): that is validated, and the editor
  // goes on showing what it was given.
  // (A mask shows a text that does not fit it in its own form: the text as
  // given stands while that form is unchanged.)
  const QString edited = EditedText();
  const bool given = grid->FEditTextCell.X >= 0 && edited == grid->FEditTextPlain &&
                     grid->CurrentStoredText() == grid->FEditTextSource;
  const bool valid = grid->ValidateCell(given ? grid->FEditTextSource : edited);
  if (!alive) return false;
  // The value the validation left goes back into the editor as the
  // program's: no change the person made (the text as typed was told as it
  // was typed). Its OnChange may free the grid.
  auto showValidated = [this, grid] {
    if (EditedText() == grid->FNewCellText) return;
    const TComponentGuard gridAlive(grid);
    const bool saved = grid->FNoEditChange;
    grid->FNoEditChange = true;
    SetText(grid->FNewCellText);
    if (gridAlive) grid->FNoEditChange = saved;
  };
  if (valid) {
    if (given && grid->FNewCellText == grid->FEditTextSource) return true;
    showValidated();
    return true;
  }
  // Rejected: the editor keeps the value the validation produced (the text
  // as typed, or as the handler corrected it) and stays open.
  showValidated();
  if (!alive) return false;
  if (grid->Navigation()->EditSelectAll()) SelectAll();
  else Deselect();
  grid->FOldCellText = oldCellText;
  return false;
}

void TKitInplaceEdit::KeyDown(Word& Key, TShiftState Shift) {
  TKitStringGrid* grid = FKitGrid;
  if (!grid) {
    TInplaceEdit::KeyDown(Key, Shift);
    return;
  }
  // The validation and the grid's key handling run the program's handlers,
  // which may free the grid, and this editor with it: the key ends there.
  const TComponentGuard alive(this);
  grid->EditorWMKeyDown(Key, Shift);
  if (!alive) {
    Key = 0;
    return;
  }
  FArrDown = false;
  if (Key == 0) return;
  // Down on the grid's last row appends a row when the key comes up.
  FArrDown = Key == VK_DOWN && grid->Navigation()->AppendOnArrowDown() && grid->Row() == grid->RowCount() - 1;
  FKeyDownKey = Key;
  FSelKeyDown = SelStart();
  FOldSelStart = SelStart();
  FOldSelLength = SelLength();
  TNavigation* nav = grid->Navigation();
  const bool ctrl = Shift.Contains(ssCtrl);
  bool leftByArrow = false;
  // Shift+Left at the start or Shift+Right at the end: the text is
  // validated and the grid takes over on the same cell. (The caret counts
  // in the text as shown: a mask's literals are there whether or not its
  // text keeps them.)
  if (nav->CursorWalkEditor() && Shift.Contains(ssShift) && !ctrl &&
      ((Key == VK_LEFT && SelStart() == 0 && SelLength() == 0) ||
       (Key == VK_RIGHT && SelStart() == int(EditText().size()) && SelLength() == 0))) {
    if (ValidateForWalk() && alive) {
      grid->HideInplaceEdit();
      if (alive && grid->CanFocus()) grid->SetFocus();
    }
    if (!alive) return;
    Key = 0;
    return;
  }
  switch (Key) {
    case VK_ESCAPE: {
      // Back to the text the cell had when editing began, and closed. The
      // editor was given that text otherwise (tags taken out, a program's
      // OnGetEditText): it goes back to what it was given, which stands for
      // the cell's own text.
      const bool given = grid->FEditTextSource == grid->FCellCache && OriginalText() == grid->FEditTextPlain;
      SetText(given ? grid->FEditTextPlain : grid->FCellCache);
      if (!alive) {
        Key = 0;
        return;
      }
      // The grid's own Escape closes the editor: the focus goes back to the
      // grid, and the end of the edit runs the program's handlers, which
      // may free the grid (or its form), and this editor with it.
      TInplaceEdit::KeyDown(Key, Shift);
      if (!alive) {
        Key = 0;
        return;
      }
      grid->HideInplaceEdit();
      Key = 0;
      return;
    }
    case 'A':
      if (ctrl && !kitgrid::KeyHeld(VK_RMENU)) {
        SelectAll();
        Key = 0;
        return;
      }
      break;
    case VK_TAB:
      if (grid->EditorWantsTab() && !Shift.Contains(ssAlt)) {
        const bool backward = Shift.Contains(ssShift);
        const bool valid = ValidateText();
        if (!alive) {
          Key = 0;
          return;
        }
        if (valid) {
          grid->HideInplaceEdit();
          if (!alive) {
            Key = 0;
            return;
          }
          if (grid->Options().Contains(goTabs)) grid->AdvanceToNextEdit(backward);
          // Without goTabs the Tab goes on to the form in its dialog-key
          // form (a plain key-down would reach only the grid's own key
          // handling, which lets Tab pass, and the focus would stay).
          else if (grid->HandleAllocated()) kitgrid::PostTabToForm(grid->Handle());
        } else {
          Word tab = VK_TAB;
          if (grid->OnKeyDown) grid->OnKeyDown(grid, tab, backward ? TShiftState{ssShift} : TShiftState());
        }
        Key = 0;
        return;
      }
      break;
    case VK_UP:
    case VK_DOWN:
      // Inside a text of several lines the caret moves between its lines;
      // from the first (last) line the key leaves the cell once the text
      // validates.
      if ((Key == VK_UP && !CaretOnFirstLine()) || (Key == VK_DOWN && !CaretOnLastLine())) {
        FArrDown = false;
        TCustomMaskEdit::KeyDown(Key, Shift);
        return;
      }
      if (!ValidateText()) {
        if (!alive) {
          Key = 0;
          return;
        }
        // A rejected value stays in the editor: no row is added under it.
        FArrDown = false;
        Key = 0;
        return;
      }
      // Always editing past the fixed cells: the grid's own key handling
      // (which passes over them) moves, and the editor opens again there.
      if (nav->AlwaysEdit() && nav->SkipFixedCells() && grid->HandleAllocated()) {
        // (That handling appends the row Down asks for: none on the way up.)
        FArrDown = false;
        grid->Perform(WM_KEYDOWN, WPARAM(Key), 0);
        if (alive) grid->ShowInplaceEdit();
        Key = 0;
        return;
      }
      leftByArrow = true;
      break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT: {
      // Page Up and Page Down anywhere, and, always showing the editor,
      // Left and Home at the text's start and Right and End at its end take
      // the grid to another cell: a value the cell rejects keeps its
      // editor, as Up, Down and Tab do. (The whole text selected is at both
      // ends; plain Home and End put the caret at their end first. The ends
      // are those of the text as shown, a mask's literals with it.)
      const int length = int(EditText().size());
      const int start = SelStart();
      const int selected = SelLength();
      const bool plain = !ctrl && !Shift.Contains(ssShift);
      bool atSide = true;
      if (Key == VK_LEFT || (Key == VK_HOME && !plain)) atSide = start + selected == 0 || selected == length;
      else if (Key == VK_RIGHT || (Key == VK_END && !plain)) atSide = start == length || selected == length;
      const bool paging = Key == VK_PRIOR || Key == VK_NEXT;
      if ((paging || grid->Options().Contains(goAlwaysShowEditor)) && atSide && !ValidateText()) {
        Key = 0;
        return;
      }
      if (!alive) {
        Key = 0;
        return;
      }
      FWorkmode = true;
      break;
    }
    case VK_RETURN:
      if (ctrl && !(nav->AllowCtrlEnter() && (grid->WordWrap() || grid->Multilinecells()))) {
        Word enter = VK_RETURN;
        if (grid->OnKeyDown) grid->OnKeyDown(grid, enter, TShiftState{ssCtrl});
        Key = 0;
        return;
      }
      if (!ctrl && !nav->LineFeedOnEnter()) {
        const bool rejected = !ValidateText();
        if (!alive) {
          Key = 0;
          return;
        }
        FEnterRejected = rejected;
        FEnterValidated = true;
        if (FEnterRejected) {
          Key = 0;
          return;
        }
      }
      // In a wrapping or multi-line grid where Ctrl+Enter adds no line, the
      // edit counts as validated from here on.
      if (!nav->AllowCtrlEnter() && (grid->WordWrap() || grid->Multilinecells())) grid->FEditing = false;
      // The row grows for the line Ctrl/Shift+Enter adds to a multi-line
      // cell (SizeWhileTyping.Height).
      if (ctrl || Shift.Contains(ssShift)) grid->SizeRowForNewLine(Text());
      if (!alive) {
        Key = 0;
        return;
      }
      if (ctrl && nav->LineFeedOnEnter()) {
        // Ctrl+Enter goes the key-press way (the grid's key press sees it);
        // the line break comes with its character.
        QChar enter(char16_t(13));
        TInplaceEdit::KeyPress(enter);
        Key = 0;
        return;
      }
      break;
    case VK_BACK:
    case VK_DELETE: FWorkmode = false; break;
    default: FWorkmode = true; break;
  }
  if (Key == VK_HOME && !ctrl && !Shift.Contains(ssShift)) {
    SetSelStart(0);
    SetSelLength(0);
  } else if (Key == VK_END && !ctrl && !Shift.Contains(ssShift)) {
    Deselect();
  }
  grid->EditorKeyDown(Key, Shift);
  if (!alive) {
    Key = 0;
    return;
  }
  if (Key != 0) TInplaceEdit::KeyDown(Key, Shift);
  if (!alive) return;
  // Up or Down left the cell: the row selection follows the current row.
  if (leftByArrow && grid->MouseActions()->DisjunctRowSelect()) {
    // Each row let go is told to the program, whose handler may free the
    // grid (this editor with it): no row is picked then.
    grid->ClearRowSelectList();
    if (!alive) return;
    grid->SetRowSelect(grid->RowSelectIndex(grid->Row()), true);
  }
}

void TKitInplaceEdit::KeyPress(QChar& Key) {
  TKitStringGrid* grid = FKitGrid;
  if (grid && Key.unicode() == 13 && !grid->Navigation()->LineFeedOnEnter()) {
    // Validated when the key went down (once per press); a rejected value
    // keeps the editor open.
    const bool validated = FEnterValidated;
    FEnterValidated = false;
    if (validated ? FEnterRejected : (grid->FEditing && !ValidateText())) {
      Key = QChar();
      return;
    }
  }
  const QChar pressed = Key;
  // The grid's key handling may end the edit, whose handlers may free the
  // grid, and this editor with it.
  const TComponentGuard alive(this);
  TInplaceEdit::KeyPress(Key);
  if (!alive) {
    Key = QChar();
    return;
  }
  // A filled edit mask goes on to the next cell as Enter would, once its
  // text validates. (The mask takes the character in itself: Key is null
  // afterwards.)
  if (grid && !pressed.isNull() && pressed.unicode() != 13 && pressed.unicode() != 27 &&
      grid->Navigation()->AdvanceAuto() && Visible() && MaskFilled() && ValidateText()) {
    QChar enter(char16_t(13));
    grid->KeyPress(enter);
  }
}

bool TKitInplaceEdit::MaskFilled() {
  if (!IsMasked()) return false;
  const QString shown = EditText();
  return !shown.contains(MaskGetMaskBlank(EditMask())) && SelStart() >= int(shown.size());
}

bool TKitInplaceEdit::CaretOnFirstLine() {
  if (!HandleAllocated()) return true;
  return Perform(EM_LINEFROMCHAR, WPARAM(SelStart()), 0) == 0;
}

bool TKitInplaceEdit::CaretOnLastLine() {
  if (!HandleAllocated()) return true;
  return Perform(EM_LINEFROMCHAR, WPARAM(SelStart()), 0) == Perform(EM_LINEFROMCHAR, WPARAM(Text().size()), 0);
}

bool TKitInplaceEdit::ValidateForWalk() {
  TKitStringGrid* grid = FKitGrid;
  const QString kept = Text();
  // The text's handlers (OnSetEditText, the validation's) may free the
  // grid, and this editor with it: then nothing is valid.
  const TComponentGuard alive(this);
  grid->HandEditText(kept);
  if (!alive) return false;
  if (ValidateText()) return bool(alive);
  if (alive) Invalidate();
  return false;
}

void TKitInplaceEdit::KeyUp(Word& Key, TShiftState Shift) {
  TKitStringGrid* grid = FKitGrid;
  // The walk's validation, the closing and the move run the program's
  // handlers, which may free the grid, and this editor with it: the key
  // ends there.
  const TComponentGuard alive(this);
  // Walking out of the text with Left and Right.
  if (grid && !Shift.Contains(ssShift) && grid->Navigation()->CursorWalkEditor() && Key == FKeyDownKey &&
      (Key == VK_LEFT || Key == VK_RIGHT)) {
    TNavigation* nav = grid->Navigation();
    // The caret's end is that of the text as shown (a mask's literals in it).
    const int length = int(EditText().size());
    bool walk = false;
    int target = -1;
    if (Key == VK_LEFT) {
      walk = SelLength() == 0 && SelStart() == 0 && FSelKeyDown == 0;
      target = grid->Col() - 1;
    } else {
      walk =
          (FOldSelStart == length && FOldSelLength == 0 && SelLength() == 0) || (length > 0 && FOldSelLength == length);
      // The editor's column is a display column: the span in display
      // columns.
      const TPoint span = grid->DisplCellSpan(grid->Col(), grid->Row());
      target = grid->Col() + span.X + 1;
      if (grid->Col() >= grid->ColCount() - grid->FixedRightCols() - 1) walk = false;
    }
    if (walk) {
      const QString kept = Text();
      const bool forward = Key == VK_RIGHT;
      Key = 0;
      FKeyDownKey = 0;
      if (target >= grid->FixedCols() && target < grid->ColCount() &&
          grid->HasClickableControl(grid->DisplToRealCol(target), grid->Row())) {
        if (ValidateForWalk()) {
          grid->HideInplaceEdit();
          if (alive) grid->SetCol(target);
        }
        return;
      }
      if (!ValidateForWalk()) {
        if (!alive) return;
        SetText(kept);
        if (alive) SelectAll();
        return;
      }
      grid->HideInplaceEdit();
      if (!alive) return;
      const TAdvanceDirection direction = nav->AdvanceDirection();
      if (direction == adTopBottom || direction == adTopBottomInCol) nav->SetAdvanceDirection(adLeftRight);
      grid->AdvanceCell(grid->Col(), grid->Row(), false, false, forward, false, true);
      if (!alive) return;
      nav->SetAdvanceDirection(direction);
      if (!nav->CursorWalkAlwaysEdit()) {
        if (grid->CanFocus()) grid->SetFocus();
        return;
      }
      // With CursorWalkAlwaysEdit the walk goes on editing in the new cell,
      // and the key counts as Enter there: the grid's key-up handling (and
      // its OnKeyUp) sees Enter.
      grid->ShowInplaceEdit();
      if (!alive) return;
      Key = VK_RETURN;
      TInplaceEdit::KeyUp(Key, Shift);
      if (!alive) return;
      if (Key != 0) grid->KeyUp(Key, Shift);
      if (!alive) return;
      Key = 0;
      if (Visible()) grid->SizeToTypedText();
      return;
    }
  }
  TInplaceEdit::KeyUp(Key, Shift);
  if (!alive) return;
  FKeyDownKey = 0;
  if (!grid) return;
  // Completion follows the keys that type: characters and Space.
  if (FWorkmode && Key != VK_BACK && Key != VK_DELETE && (Key >= 0x30 || Key == VK_SPACE)) DoLookup();
  if (!alive) return;
  // The column (SizeWhileTyping.Width) and the wrapped row
  // (SizeWhileTyping.Height) follow the text while it is typed.
  if (Visible()) grid->SizeToTypedText();
}

void TKitInplaceEdit::Change() {
  // OnChange may free the editor (or the grid's form).
  const TComponentGuard alive(this);
  // The edit's own change, not the framework editor's: the grid writes each
  // change of the text into the cell itself, once (its edit-change command,
  // which the framework's step would repeat through OnSetEditText).
  TCustomMaskEdit::Change();
  if (!alive) return;
  // The grid hears of a new text only: a letter typed over the same
  // letter selected, or a rejected text loaded again, is none.
  QString text = Text();
  if (text == FChangedText) return;
  FChangedText = text;
  TKitStringGrid* grid = FKitGrid;
  if (grid && !grid->FNoEditChange && Visible() && grid->OnEditChange)
    grid->OnEditChange(grid, grid->Col(), grid->Row(), text);
}

QChar TKitInplaceEdit::FilterChar(QChar Ch, bool Ctrl, bool& Beep) const {
  Beep = false;
  const char16_t c = Ch.unicode();
  const bool control = c == 8 || c == 9 || c == 13 || c == 27;
  const QString text = Text();
  switch (FKitGrid->FEditControl) {
    case edNumeric:
    case edPositiveNumeric: {
      if (Ctrl || control || Ch.isDigit()) return Ch;
      if (c == '-' && FKitGrid->FEditControl == edNumeric) {
        if (!text.contains(u'-') && SelStart() == 0) return Ch;
      }
      Beep = true;
      return QChar();
    }
    case edFloat:
    case edPositiveFloat: {
      if (Ctrl || control) return Ch;
      if (!IsNumericKey(Ch) || (c == '-' && FKitGrid->FEditControl == edPositiveFloat)) return QChar();
      const QString selected = text.mid(SelStart(), SelLength());
      const QChar decimal = FormatSettings.DecimalSeparator;
      const QChar thousand = FormatSettings.ThousandSeparator;
      if (Ch == thousand && Ch != decimal) return QChar();
      if (Ch == decimal && text.contains(decimal) && !selected.contains(decimal)) return QChar();
      if (c == '-') {
        if (SelStart() != 0 && !selected.contains(u'-')) {
          Beep = true;
          return QChar();
        }
        if (text.contains(u'-') && !selected.contains(u'-')) {
          Beep = true;
          return QChar();
        }
      }
      return Ch;
    }
    case edCapital:
    case edUpperCase: return Ch.toUpper();
    case edLowerCase: return Ch.toLower();
    case edValidChars: {
      if (Ctrl && (c == 3 || c == 22 || c == 24)) return Ch;
      if (FKitGrid->IsValidEditChar(Ch) || c == 8 || c == 10 || c == 13) return Ch;
      Beep = true;
      return QChar();
    }
    default:
      // edNormal, edPassword, edMixedCase (cased after typing), and every
      // kind the grid opens this editor for in place of its own control.
      return Ch;
  }
}

void TKitInplaceEdit::WMChar(TMessage& Message) {
  TKitStringGrid* grid = FKitGrid;
  if (!grid) {
    Inherited<TInplaceEdit>(Message);
    return;
  }
  QChar ch(char16_t(Message.WParam));
  const bool ctrl = kitgrid::KeyHeld(VK_CONTROL);
  // 1. The keypad's "." is the locale's decimal separator.
  if (ch == u'.' && ((grid->ExcelStyleDecimalSeparator() && (Message.LParam & kitgrid::KeypadScanBit)) ||
                     grid->FForceDecimalSeparator))
    ch = FormatSettings.DecimalSeparator;
  // 2. Ctrl+A, and Ctrl+Enter where it adds no line.
  const bool ctrlEnterAdds = grid->Navigation()->AllowCtrlEnter() && (grid->WordWrap() || grid->Multilinecells());
  if (ch.unicode() == 1 || (ch.unicode() == 10 && !ctrlEnterAdds)) {
    Message.Result = 1;
    return;
  }
  const char16_t c = ch.unicode();
  // 3. The length limit.
  if (FLengthLimit > 0 && int(Text().size()) >= FLengthLimit && SelLength() == 0 && c != 8 && c != 27 && c != 13)
    return;
  // 4. Enter that breaks the line is the edit's alone: the grid neither
  // advances nor sees the key press.
  if (c == 13 && grid->Navigation()->LineFeedOnEnter()) {
    switch (grid->FEditControl) {
      case edNormal:
      case edCapital:
      case edMixedCase:
      case edLowerCase:
      case edUpperCase:
      case edValidChars:
        if (IsMultiLine()) TypeBreakOrTab(13);
        else DefaultHandler(Message);
        return;
      default: break;
    }
  }
  // 5. The rule of the cell's kind.
  bool beep = false;
  const QChar passed = FilterChar(ch, ctrl, beep);
  if (passed.isNull()) {
    if (beep) MessageBeep(0);
    return;
  }
  Message.WParam = WPARAM(passed.unicode());
  const int caret = SelStart();
  // The key press and the change it makes run the program's handlers (Ctrl+X
  // and Ctrl+V cut and paste here), which may free the grid, and this editor
  // with it.
  const TComponentGuard alive(this);
  Inherited<TInplaceEdit>(Message);
  if (!alive) return;
  if (grid->FEditControl == edMixedCase && c >= 32) {
    SetText(ToProperCase(Text()));
    if (!alive) return;
    SetSelStart(caret + 1);
    SetSelLength(0);
  }
  // 6. A full text advances by itself.
  TNavigation* nav = grid->Navigation();
  const int limit = grid->MaxEditLength();
  if (nav->AdvanceAuto() && nav->AdvanceOnEnter() && limit > 0 && int(Text().size()) == limit && SelLength() == 0 &&
      SelStart() == limit) {
    QChar enter(char16_t(13));
    KeyPress(enter);
  }
}

void TKitInplaceEdit::DoLookup() {
  TKitStringGrid* grid = FKitGrid;
  if (!grid->Lookup() || SelLength() != 0) return;
  TStringList* items = grid->LookupItems();
  if (!items || items->Count() == 0) return;
  const bool sensitive = grid->LookupCaseSensitive();
  const QString text = Text();
  const int caret = SelStart();
  const QString typed = text.left(caret);
  if (typed.isEmpty()) return;
  for (int i = 0; i < items->Count(); ++i) {
    const QString item = items->Strings(i);
    // The item's characters the typed text covers, whatever the case does
    // to their length; the whole rest of the item, however long, follows
    // in its own characters.
    const int covered = FoldedPrefixLength(item, typed, sensitive);
    if (covered < 0) continue;
    const QString completed = typed + item.mid(covered);
    if (completed == text) return;
    SetText(completed);
    SetSelStart(int(typed.size()));
    SetSelLength(int(completed.size()) - int(typed.size()));
    return;
  }
}

void TKitInplaceEdit::WMSetFocus(TMessage& Message) {
  Inherited<TInplaceEdit>(Message);
  TKitStringGrid* grid = FKitGrid;
  if (!grid) return;
  grid->FNoEditChange = false;
  FLengthLimit = grid->MaxEditLength();
  if (!EditMask().isEmpty() && !grid->LButFlg && grid->Navigation()->ImproveMaskSel()) {
    SetSelStart(0);
    SetSelLength(1);
    return;
  }
  if (!grid->Navigation()->EditSelectAll()) Deselect();
  // An edit started by a click: the caret goes to the clicked character.
  if (grid->LButFlg) {
    POINT p;
    GetCursorPos(&p);
    const TPoint local = ScreenToClient(TPoint(p.x, p.y));
    if (local.X >= 0 && local.X <= Width() && local.Y >= 0 && local.Y <= Height()) {
      const LRESULT at = Perform(EM_CHARFROMPOS, 0, MAKELPARAM(local.X, local.Y));
      if (at != -1) {
        SetSelStart(LOWORD(at));
        SetSelLength(0);
        grid->LButFlg = false;
      }
    }
  }
}

void TKitInplaceEdit::WMKillFocus(TMessage& Message) {
  TKitStringGrid* grid = FKitGrid;
  // LookupHistory: the text left with joins the lookup items.
  if (grid && grid->LookupHistory() && grid->LookupItems() && grid->LookupItems()->IndexOf(Text()) == -1)
    grid->LookupItems()->Add(Text());
  if (grid) grid->EditorFormulaMode(false);
  // The end of the edit runs the program's handlers, which may free the
  // grid (and this editor with it).
  const TComponentGuard alive(this);
  Inherited<TInplaceEdit>(Message);
  if (!alive) return;
  if (grid && !FAltBack) {
    grid->EditorLostFocus(HWND(Message.WParam));
    if (!alive) return;
    grid->EditCellTextHook(Text(), TPoint(-1, -1), -1);
  }
}

void TKitInplaceEdit::WMKeyUp(TMessage& Message) {
  const TComponentGuard alive(this);
  Inherited<TInplaceEdit>(Message);
  if (!alive) return;
  TKitStringGrid* grid = FKitGrid;
  if (!grid || !HandleAllocated()) return;
  // The text with the point of the character before the caret and the
  // caret's index, then whether the text is a formula.
  const QString text = Text();
  const int caret = SelStart();
  if (caret > 0) {
    const LRESULT pos = Perform(EM_POSFROMCHAR, WPARAM(caret - 1), 0);
    const TPoint at = pos == LRESULT(-1) ? TPoint(-1, -1) : TPoint(SHORT(LOWORD(pos)), SHORT(HIWORD(pos)));
    grid->EditCellTextHook(text, at, caret);
  }
  grid->EditorFormulaMode(text.startsWith(u'='));
  if (FArrDown) {
    FArrDown = false;
    // (This editor may go with the edit; the grid's handlers may free the
    // grid too.)
    const TComponentGuard gridAlive(grid);
    grid->HideInplaceEdit();
    if (!gridAlive) return;
    grid->AutoAppendRow();
    if (!gridAlive) return;
    grid->SetRowEx(grid->RowCount() - 1);
  }
}

void TKitInplaceEdit::WMSysKeyDown(TMessage& Message) {
  if (Message.WParam == VK_BACK) FAltBack = true;
  Inherited<TInplaceEdit>(Message);
}

void TKitInplaceEdit::WMSysKeyUp(TMessage& Message) {
  if (Message.WParam == VK_BACK) FAltBack = false;
  Inherited<TInplaceEdit>(Message);
}

void TKitInplaceEdit::WMLButtonDblClk(TMessage& Message) {
  // The handlers may free the grid (and this editor with it).
  const TComponentGuard alive(this);
  Inherited<TInplaceEdit>(Message);
  if (!alive) return;
  if (FKitGrid && FKitGrid->OnDblClickCell) FKitGrid->OnDblClickCell(FKitGrid, FKitGrid->Row(), FKitGrid->Col());
}

void TKitInplaceEdit::WMCopy(TMessage& Message) {
  bool allow = true;
  // The handler may free the grid (and this editor with it).
  const TComponentGuard alive(this);
  if (FKitGrid && FKitGrid->OnClipboardCopy) FKitGrid->OnClipboardCopy(this, allow);
  if (alive && allow) Inherited<TInplaceEdit>(Message);
}

void TKitInplaceEdit::WMCut(TMessage& Message) {
  bool allow = true;
  // The handler may free the grid (and this editor with it).
  const TComponentGuard alive(this);
  if (FKitGrid && FKitGrid->OnClipboardCut) FKitGrid->OnClipboardCut(this, allow);
  if (alive && allow) Inherited<TInplaceEdit>(Message);
}

void TKitInplaceEdit::WMPaste(TMessage& Message) {
  TKitStringGrid* grid = FKitGrid;
  Message.Result = 0;
  if (!grid) {
    Inherited<TInplaceEdit>(Message);
    return;
  }
  // 1. Text only, 2. as the grid's handlers allow (they may free the
  // grid, and this editor with it).
  const TComponentGuard alive(this);
  QString value;
  if (!KitGridPaste::GridPasteText(*grid, this, value) || !alive) return;
  // 3. One line break at the very end goes.
  if (FLengthLimit < 1 || value.size() <= FLengthLimit) {
    const qsizetype crlf = value.indexOf(QStringLiteral("\r\n"));
    if (crlf >= 0 && crlf == value.size() - 2) value.chop(2);
  }
  // 4. The text the paste makes.
  const QString text = Text();
  const int start = SelStart();
  const int length = SelLength();
  QString result = text.left(start) + value + text.mid(start + length);
  // 5. Taken when it fits and follows the cell's kind.
  bool take = FLengthLimit < 1 || result.size() <= FLengthLimit;
  if (take) {
    switch (grid->FEditControl) {
      case edNumeric:
      case edPositiveNumeric:
        take = GetNumberTextType(result) == 0 && (!result.contains(u'-') || grid->FEditControl == edNumeric);
        break;
      case edFloat:
      case edPositiveFloat: {
        const int type = GetNumberTextType(result);
        take = (type == 0 || type == 1) && (!result.contains(u'-') || grid->FEditControl == edFloat);
        break;
      }
      case edMixedCase: result = ToProperCase(result); break;
      case edLowerCase: result = result.toLower(); break;
      case edUpperCase: result = result.toUpper(); break;
      case edValidChars:
        for (QChar ch : result)
          if (!grid->IsValidEditChar(ch)) take = false;
        break;
      default: break;
    }
  }
  if (take) {
    SetText(result);
    if (!alive) return;
    if (length > 0) {
      SetSelStart(start);
      SetSelLength(int(value.size()));
    } else {
      SetSelStart(start + int(value.size()));
      SetSelLength(0);
    }
  }
  // 6. The grid hears of the text either way.
  grid->HandEditText(Text());
  if (!alive) return;
  if (grid->OnClipboardAfterPasteCell) grid->OnClipboardAfterPasteCell(this, grid->Col(), grid->Row(), Text());
}

void TKitInplaceEdit::WMGetDlgCode(TMessage& Message) {
  Inherited<TInplaceEdit>(Message);
  // Tab reaches the key rules while the grid takes Tab in its editor.
  if (FKitGrid && FKitGrid->EditorWantsTab()) Message.Result |= DLGC_WANTTAB;
}

namespace KitGridPaste {

bool GridPasteText(TKitStringGrid& Grid, TObject* Sender, QString& Value) {
  bool allow = false;
  try {
    if (Clipboard()->HasFormat(CF_TEXT) || Clipboard()->HasFormat(CF_UNICODETEXT)) {
      Value = Clipboard()->AsText();
      allow = true;
    }
  } catch (const std::exception&) {
    return false;  // an unreadable clipboard pastes nothing
  }
  // The handlers may free the grid (or its form): nothing is pasted then.
  const TComponentGuard alive(&Grid);
  if (Grid.OnClipboardPaste) Grid.OnClipboardPaste(Sender, allow);
  if (!alive) return false;
  if (allow && Grid.OnClipboardBeforePasteCell)
    Grid.OnClipboardBeforePasteCell(Sender, Grid.Col(), Grid.Row(), Value, allow);
  return alive && allow;
}

}  // namespace KitGridPaste

QString TKitStringGrid::GetEditMask(int ACol, int ARow) {
  QString result = FEditMask;
  if (OnGetEditMask) OnGetEditMask(this, ACol, ARow, result);
  return result;
}
