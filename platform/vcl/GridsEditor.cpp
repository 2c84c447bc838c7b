// The framework grid's in-place editor: TInplaceEdit and the grid's side of
// the protocol (show, hide, load, store).

#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>

#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Grids.h"
#include "platform/win32/Shell.h"

// ---------------------------------------------------------------------------
// TInplaceEdit

TInplaceEdit::TInplaceEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {
  FVisible = false;
  FTabStop = false;
  FAutoSelect = false;
}

TInplaceEdit::~TInplaceEdit() {
  if (FGrid && FGrid->FInplaceEdit == this) FGrid->FInplaceEdit = nullptr;
}

QWidget* TInplaceEdit::CreateWidget(const TCreateParams& Params, QWidget* ParentWidget) {
  QWidget* w = TCustomMaskEdit::CreateWidget(Params, ParentWidget);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setFrame(false);
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) plain->setFrameStyle(QFrame::NoFrame);
  return w;
}

void TInplaceEdit::UpdateContents() {
  if (!FGrid) return;
  // The mask and the text come from the program's handlers, which may free
  // the grid and this editor with it: nothing of either is touched then.
  const TComponentGuard alive(this);
  FLoading = true;
  struct TDone {
    const TComponentGuard& Alive;
    bool& Flag;
    ~TDone() {
      if (Alive) Flag = false;
    }
  } done{alive, FLoading};
  const int col = FGrid->RawCol();
  const int row = FGrid->RawRow();
  SetText(QString());
  const QString mask = FGrid->GetEditMask(col, row);
  if (!alive) return;
  SetEditMask(mask);
  const QString text = FGrid->GetEditText(col, row);
  if (!alive) return;
  SetText(text);
  FOriginalText = text;
  FLoadedText = Text();
  const int limit = FGrid->GetEditLimit();
  SetMaxLength(std::max(limit, 0));
  SetReadOnly(limit < 0);
}

void TInplaceEdit::Move(const TRect& Loc) {
  HandleNeeded();
  SetBounds(Loc.Left, Loc.Top, Loc.Width(), Loc.Height());
  BringToFront();
  Show();
  if (FGrid && FGrid->HandleAllocated() && FGrid->Focused() && CanFocus()) {
    SetFocus();
    return;
  }
  // Shown while another window holds the focus (a form the program shows
  // modally from a handler of the edit): the editor takes the grid's place
  // as its form's active control, and has the focus when the form is
  // active again.
  TCustomForm* form = GetParentForm(this);
  if (form && FGrid && !form->Active() && form->ActiveControl() == FGrid && CanFocus()) form->SetActiveControl(this);
}

void TInplaceEdit::UpdateLoc(const TRect& Loc) {
  if (Loc.IsEmpty()) {
    // The cell scrolled out of view: the editor goes with it.
    Hide();
    return;
  }
  if (!Visible()) return;
  SetBounds(Loc.Left, Loc.Top, Loc.Width(), Loc.Height());
}

void TInplaceEdit::Hide() {
  if (!Visible()) return;
  const bool hadFocus = HandleAllocated() && Focused();
  // While another window holds the focus (a message box the program shows
  // from a handler of the edit), the editor may still be its form's active
  // control: the grid takes that place, so the focus comes back to it.
  TCustomForm* form = GetParentForm(this);
  const bool wasActiveControl = form && form->ActiveControl() == this;
  SetVisible(false);
  if (hadFocus && FGrid && FGrid->CanFocus()) FGrid->SetFocus();
  else if (wasActiveControl && FGrid && !form->ActiveControl() && FGrid->CanFocus()) form->SetActiveControl(FGrid);
}

QString TInplaceEdit::EditedText() const {
  const QString shown = Text();
  return shown == FLoadedText ? FOriginalText : shown;
}

bool TInplaceEdit::PosEqual(const TRect& Rect) const { return BoundsRect() == Rect; }

void TInplaceEdit::Deselect() {
  const int length = int(Text().size());
  SetSelStart(length);
  SetSelLength(0);
}

void TInplaceEdit::SendToParent(Word& Key, TShiftState Shift) {
  if (FGrid) FGrid->KeyDown(Key, Shift);
  Key = 0;
}

void TInplaceEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (!FGrid) {
    TCustomMaskEdit::KeyDown(Key, Shift);
    return;
  }
  const bool forwardMovement = FGrid->Options().Contains(goAlwaysShowEditor);
  // The sides of the text as shown (a mask's literals in it, kept in its
  // text or not), where the caret counts.
  const int length = int(EditText().size());
  const bool leftSide = SelStart() == 0 && (SelLength() == 0 || SelLength() == length);
  const bool rightSide = (SelStart() == length && SelLength() == 0) || (SelStart() == 0 && SelLength() == length);
  switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
      SendToParent(Key, Shift);
      return;
    case VK_ESCAPE: {
      // Back to the text the editor opened with, and closed.
      TCustomGrid* grid = FGrid;
      SetText(FOriginalText);
      Key = 0;
      grid->HideEditor();
      return;
    }
    // Always showing, the editor hands these on to the grid at the matching
    // side of the text, and with Ctrl held wherever the caret stands (the
    // grid's first or last cell, a page of columns to the side).
    case VK_LEFT:
    case VK_HOME:
      if (forwardMovement && (Shift.Contains(ssCtrl) || leftSide)) {
        SendToParent(Key, Shift);
        return;
      }
      break;
    case VK_RIGHT:
    case VK_END:
      if (forwardMovement && (Shift.Contains(ssCtrl) || rightSide)) {
        SendToParent(Key, Shift);
        return;
      }
      break;
    case VK_TAB:
      if (!Shift.Contains(ssAlt)) {
        SendToParent(Key, Shift);
        return;
      }
      break;
    case VK_DELETE:
      if (Shift.Contains(ssCtrl)) {
        SendToParent(Key, Shift);
        return;
      }
      if (!FGrid->CanEditModify()) Key = 0;
      break;
    default: break;
  }
  if (Key == 0) return;
  // The grid's own key event sees the editor's keys too; its handler may
  // free the grid, and this editor with it: the key ends there.
  const TComponentGuard alive(this);
  if (FGrid->OnKeyDown) FGrid->OnKeyDown(FGrid, Key, Shift);
  if (!alive) {
    Key = 0;
    return;
  }
  if (Key != 0) TCustomMaskEdit::KeyDown(Key, Shift);
}

void TInplaceEdit::KeyPress(QChar& Key) {
  if (!FGrid) {
    TCustomMaskEdit::KeyPress(Key);
    return;
  }
  TCustomGrid* grid = FGrid;
  // The grid's key handling may end the edit, whose handlers may free the
  // grid (or its form), and this editor with it: the key ends there.
  const TComponentGuard alive(this);
  grid->KeyPress(Key);
  if (!alive) {
    Key = QChar();
    return;
  }
  const char16_t k = Key.unicode();
  if (k >= 32 && !grid->CanEditAcceptKey(Key)) {
    Key = QChar();
    MessageBeep(0);
    return;
  }
  switch (k) {
    case 9:
    case 27:
      Key = QChar();
      break;
    case 13:
      // Enter again selects all or nothing.
      if (SelStart() == 0 && SelLength() == int(Text().size()))
        Deselect();
      else
        SelectAll();
      Key = QChar();
      break;
    default:
      if ((k == 8 || k == 22 || k == 24 || k >= 32) && !grid->CanEditModify()) Key = QChar();
      break;
  }
  if (!Key.isNull()) TCustomMaskEdit::KeyPress(Key);
}

void TInplaceEdit::Change() {
  TCustomMaskEdit::Change();
  if (!FLoading && FGrid) FGrid->UpdateText();
}

TF_MESSAGE_MAP(TInplaceEdit, TCustomMaskEdit) {
  return {
      TF_MESSAGE(WM_GETDLGCODE, WMGetDlgCode),
  };
}

void TInplaceEdit::WMGetDlgCode(TMessage& Message) {
  TCustomEdit::WMGetDlgCode(Message);
  if (FGrid && FGrid->Options().Contains(goTabs)) Message.Result |= DLGC_WANTTAB;
}

// ---------------------------------------------------------------------------
// The grid's side

TInplaceEdit* TCustomGrid::CreateEditor() { return new TInplaceEdit(this); }

bool TCustomGrid::CanEditShow() {
  return FOptions.Contains(goEditing) && !FOptions.Contains(goRowSelect) && FEditorMode &&
         !ComponentState().Contains(csDesigning) && HandleAllocated() &&
         (FOptions.Contains(goAlwaysShowEditor) || IsActiveControl());
}

bool TCustomGrid::CanEditModify() { return FCanEditModify; }

bool TCustomGrid::CanEditAcceptKey(QChar Key) { return true; }

QString TCustomGrid::GetEditText(int ACol, int ARow) { return QString(); }

void TCustomGrid::SetEditText(int ACol, int ARow, const QString& Value) {}

QString TCustomGrid::GetEditMask(int ACol, int ARow) { return QString(); }

int TCustomGrid::GetEditLimit() { return 0; }

void TCustomGrid::SetEditorMode(bool Value) {
  if (!Value) {
    HideEditor();
    return;
  }
  const TComponentGuard alive(this);
  ShowEditor();
  if (!alive) return;
  if (FInplaceEdit && FInplaceEdit->Visible()) FInplaceEdit->Deselect();
}

void TCustomGrid::ShowEditor() {
  // The editor opens on a cell in view. A current cell out of view (moved
  // there by a selection the program set, or scrolled away) comes into view
  // first: an editor on a cell that is not shown stays hidden, and the keys
  // typed into it would be lost.
  if (FOptions.Contains(goEditing) && !FOptions.Contains(goRowSelect) && HandleAllocated() &&
      RawCellRect(RawCol(), RawRow()).IsEmpty()) {
    // The scroll runs the program's handler, which may free the grid.
    const TComponentGuard alive(this);
    ClampInView(FSel.Current());
    if (!alive) return;
  }
  FEditorMode = true;
  UpdateEdit();
}

void TCustomGrid::HideEditor() {
  FEditorMode = false;
  HideEdit();
}

void TCustomGrid::ShowEditorChar(QChar Ch) {
  // Opening the editor asks the program's handlers, which may free the
  // grid (or its form): the character then goes nowhere.
  const TComponentGuard alive(this);
  ShowEditor();
  if (!alive) return;
  if (FInplaceEdit && FInplaceEdit->Visible() && FInplaceEdit->HandleAllocated())
    PostMessage(FInplaceEdit->Handle(), WM_CHAR, WPARAM(Ch.unicode()), 0);
}

void TCustomGrid::InvalidateEditor() {
  FInplaceCol = -1;
  FInplaceRow = -1;
  UpdateEdit();
}

void TCustomGrid::UpdateEdit() {
  // The editor's text goes to and comes from the program's handlers (and
  // the grid's own questions may ask them too): they may free the grid (or
  // its form), or make it build its editor again.
  const TComponentGuard alive(this);
  if (!CanEditShow() || !alive) return;
  auto load = [this, &alive] {
    FInplaceCol = RawCol();
    FInplaceRow = RawRow();
    FInplaceEdit->UpdateContents();
    if (!alive || !FInplaceEdit) return;
    FCanEditModify = GetEditLimit() >= 0;
    if (!alive || !FInplaceEdit) return;
    FInplaceEdit->SelectAll();
  };
  if (!FInplaceEdit) {
    FInplaceEdit = CreateEditor();
    if (!FInplaceEdit) return;
    FInplaceEdit->SetGrid(this);
    FInplaceEdit->SetFont(Font());
    FInplaceEdit->SetParent(this);
    load();
  } else if (RawCol() != FInplaceCol || RawRow() != FInplaceRow) {
    HideEdit();
    if (!alive || !FInplaceEdit) return;
    load();
  }
  if (!alive || !FInplaceEdit) return;
  if (!CanEditShow() || !alive || !FInplaceEdit) return;
  const TRect cell = RawCellRect(RawCol(), RawRow());
  if (cell.IsEmpty()) {
    FInplaceEdit->Hide();
    return;
  }
  // The editor is a child window: it stands where the cell shows.
  FInplaceEdit->Move(UseRightToLeftAlignment() ? MirrorRect(cell) : cell);
}

void TCustomGrid::HideEdit() {
  if (!FInplaceEdit) return;
  // The text goes back through the program's handlers, which may free the
  // grid (or its form): then nothing of it is touched.
  struct TDone {
    TCustomGrid* Grid;
    TComponentGuard Alive{Grid};
    ~TDone() {
      if (!Alive) return;
      Grid->FInplaceCol = -1;
      Grid->FInplaceRow = -1;
      if (Grid->FInplaceEdit) Grid->FInplaceEdit->Hide();
    }
  } done{this};
  UpdateText();
}

void TCustomGrid::UpdateText() {
  if (FInplaceEdit && FInplaceCol != -1 && FInplaceRow != -1)
    SetEditText(FInplaceCol, FInplaceRow, FInplaceEdit->EditedText());
}
