// The smaller members around in-place editing: the pop-up tool bar the mouse
// shows over a cell, the combo editor's item list, the one selection
// listener, the open editor, and the commands the grid's child windows send
// it (the editor's text written into the cell as it is typed, the combo
// editor's notifications).

#include <algorithm>
#include <vector>

#include "grid/interaction/KitGridCellEditors.h"
#include "grid/interaction/KitGridEditLink.h"
#include "grid/interaction/KitGridFixedEdit.h"
#include "grid/interaction/KitGridInplaceEdit.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridBiDi.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"
#include "platform/win32/Scheduler.h"

namespace {

bool IsTextKind(TEditorType Kind) {
  switch (Kind) {
    case edNormal:
    case edNumeric:
    case edPositiveNumeric:
    case edFloat:
    case edCapital:
    case edMixedCase:
    case edPassword:
    case edLowerCase:
    case edUpperCase:
    case edValidChars:
    case edPositiveFloat: return true;
    default: return false;
  }
}

bool IsLiveSpinKind(TEditorType Kind) {
  return Kind == edSpinEdit || Kind == edFloatSpinEdit || Kind == edTimeSpinEdit || Kind == edDateSpinEdit;
}

bool IsLiveEditBtnKind(TEditorType Kind) {
  return Kind == edEditBtn || Kind == edNumericEditBtn || Kind == edFloatEditBtn || Kind == edMaskEditBtn;
}

}  // namespace

// ---------------------------------------------------------------------------
// The pop-up tool bar

void TKitGridPopup::SetGrid(TKitStringGrid* Value) {
  if (FGrid == Value) return;
  // The tool bar may live on another form (or be owned by nothing): it
  // hears when the grid goes. A link to a grid set before stays until
  // either side goes (the grid links itself to its tool bar too).
  FGrid = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TKitGridPopup::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent != nullptr && AComponent == FGrid) FGrid = nullptr;
}

void TKitStringGrid::SetPopupToolBar(TKitGridPopup* Value) {
  if (FPopupToolBar == Value) return;
  TKitGridPopup* old = FPopupToolBar;
  FPopupToolBar = Value;
  FToolBarPopupCell = TPoint(-1, -1);
  if (Value != nullptr) Value->FreeNotification(this);
  if (old == nullptr) return;
  old->RemoveFreeNotification(this);
  if (old->Grid() != this) return;
  // A tool bar let go of (or outliving the grid) keeps no pointer to the
  // grid and is hidden; its Hide may free the grid, so it comes last.
  old->SetGrid(nullptr);
  if (old->Visible()) old->Hide();
}

void TKitStringGrid::SetPopupToolBarMode(TPopupToolBarMode Value) {
  if (FPopupToolBarMode == Value) return;
  FPopupToolBarMode = Value;
  HidePopupToolBar();
}

void TKitStringGrid::ShowPopupToolBarAt(int ACol, int ARow) {
  FToolBarPopupCell = TPoint(ACol, ARow);
  FPopupToolBar->SetGrid(this);
  FPopupToolBar->SetCell(ACol, ARow);
  // Above the cell as it is shown (mirrored right to left).
  const TRect r = ClientOf(*this, CellRect(ACol, ARow));
  FPopupToolBar->Show(ClientToScreen(TPoint(r.Left, r.Top - 44)));
}

void TKitStringGrid::HidePopupToolBar() {
  if (FPopupToolBar != nullptr && FPopupToolBar->Visible()) FPopupToolBar->Hide();
  FToolBarPopupCell = TPoint(-1, -1);
}

void TKitStringGrid::UpdatePopupToolBar(int ACol, int ARow) {
  if (FPopupToolBar == nullptr || FPopupToolBarMode == tbNone) return;
  if (FDesignTime || ComponentState().Contains(csDesigning)) return;
  const bool over = InGrid(ACol, ARow);
  const TPoint cell(ACol, ARow);
  if (FPopupToolBarMode == tbActiveCell) {
    const bool current = over && ACol == Col() && ARow == Row();
    if (current) {
      if (!FPopupToolBar->Visible()) ShowPopupToolBarAt(ACol, ARow);
    } else if (FPopupToolBar->Visible() && FToolBarPopupCell.X >= 0) {
      HidePopupToolBar();
    }
    return;
  }
  // tbHoverCell, tbHoverNormalCell: the recorded cell left hides it; another
  // cell entered while it is hidden shows it there.
  if (FPopupToolBar->Visible() && FToolBarPopupCell.X >= 0 && !(cell == FToolBarPopupCell)) HidePopupToolBar();
  if (!over || FPopupToolBar->Visible()) return;
  if (FPopupToolBarMode == tbHoverNormalCell && (ACol < FixedCols() || ARow < FixedRows())) return;
  if (FPopupToolBarMode == tbHoverNormalCell) {
    // (Whether the cell is fixed is the program's answer, whose handler may
    // free the grid.)
    const TComponentGuard alive(this);
    const bool fixed = IsFixed(ACol, ARow);
    if (!alive || fixed) return;
  }
  ShowPopupToolBarAt(ACol, ARow);
}

void TKitStringGrid::PopupToolBarMouseLeave() {
  if (FPopupToolBar == nullptr || !FPopupToolBar->Visible()) return;
  POINT p;
  GetCursorPos(&p);
  if (FPopupToolBar->MouseInPopup(TPoint(p.x, p.y))) {
    // The pointer left over the bar: no leave of the grid comes when it
    // goes on from there.
    WatchToolBarLeave();
    return;
  }
  HidePopupToolBar();
}

void TKitStringGrid::WatchToolBarLeave() {
  TScheduler& s = TScheduler::Instance();
  if (FToolBarLeaveTimer != 0 && s.IsActive(FToolBarLeaveTimer)) return;
  FToolBarLeaveTimer = s.Start(100, [this] { ToolBarLeaveTick(); });
}

void TKitStringGrid::StopToolBarLeaveWatch() {
  if (FToolBarLeaveTimer != 0) TScheduler::Instance().Stop(FToolBarLeaveTimer);
  FToolBarLeaveTimer = 0;
}

void TKitStringGrid::ToolBarLeaveTick() {
  const bool barShown = FPopupToolBar != nullptr && FPopupToolBar->Visible();
  const bool buttonsShown = FHoverButtonForm != nullptr && FHoverButtonForm->Visible();
  if (!barShown && !buttonsShown) {
    StopToolBarLeaveWatch();
    return;
  }
  POINT p;
  GetCursorPos(&p);
  const TPoint at(p.x, p.y);
  // Still on the bar or the buttons (which may stand over the grid).
  if (barShown && FPopupToolBar->MouseInPopup(at)) return;
  if (buttonsShown && FHoverButtonForm->BoundsRect().Contains(at)) return;
  // Back over the grid: its own mouse moves and leave decide again.
  if (HandleAllocated() && Visible()) {
    const TPoint client = ScreenToClient(at);
    if (client.X >= 0 && client.Y >= 0 && client.X < Width() && client.Y < Height()) {
      StopToolBarLeaveWatch();
      return;
    }
  }
  StopToolBarLeaveWatch();
  if (barShown) HidePopupToolBar();
  if (buttonsShown) HideButtonForm();
}

// ---------------------------------------------------------------------------
// The combo editor's items

void TKitStringGrid::ClearComboString() { Combobox()->Items()->Clear(); }

void TKitStringGrid::AddComboString(const QString& S) { Combobox()->Items()->Add(S); }

void TKitStringGrid::AddComboStringObject(const QString& S, TObject* AObject) {
  Combobox()->Items()->AddObject(S, AObject);
}

bool TKitStringGrid::RemoveComboString(const QString& S) {
  TStrings* items = Combobox()->Items();
  const int i = items->IndexOf(S);
  if (i < 0) return false;
  items->Delete(i);
  return true;
}

bool TKitStringGrid::SetComboSelectionString(const QString& S) {
  const int i = Combobox()->Items()->IndexOf(S);
  if (i < 0) return false;
  FComboIdx = i;
  return true;
}

int TKitStringGrid::GetComboCount() { return Combobox()->Items()->Count(); }

int TKitStringGrid::GetComboIndex(int ACol, int ARow) {
  // The program's handler may free the grid (or its form): no index then.
  const TComponentGuard alive(this);
  GetEditorProp(ACol, ARow, nullptr);
  if (!alive) return -1;
  // The cell's own text (not as a display hook shows it), spelt exactly so
  // among the items, else an item that differs in letter case only.
  const QString cell = StoredCellText(ACol, ARow);
  TStrings* items = Combobox()->Items();
  for (int i = 0; i < items->Count(); ++i)
    if (items->Strings(i) == cell) return i;
  return items->IndexOf(cell);
}

void TKitStringGrid::SetComboIndex(int ACol, int ARow, int Value) {
  // The program's handler may free the grid (or its form): nothing is set.
  const TComponentGuard alive(this);
  GetEditorProp(ACol, ARow, nullptr);
  if (!alive) return;
  TStrings* items = Combobox()->Items();
  if (Value < 0 || Value >= items->Count()) throw EKitGridError(QStringLiteral("Combo item index out of range"));
  SetCells(ACol, ARow, items->Strings(Value));
}

// ---------------------------------------------------------------------------
// Editing members

void TKitStringGrid::HideCellEdit() {
  if (!FSpecialEditor) return;
  const TPoint cell = FControlEditCell.X >= 0 ? FControlEditCell : TPoint(Col(), Row());
  FRefocusAfterEdit = false;
  HideEditControl(cell.X, cell.Y);
  // The framework's editor mode ends with it, or the grid's next focus
  // would open the control again.
  FEditMode = false;
  HideEditor();
  FNoEditChange = false;
  if (FRefocusAfterEdit && CanFocus()) SetFocus();
  FRefocusAfterEdit = false;
}

bool TKitStringGrid::IsCellEditableBase(int ACol, int ARow) {
  const TPoint base = BaseCell(ACol, ARow);
  // (The program's answer may free the grid: the cell then takes nothing.)
  const TComponentGuard alive(this);
  bool can = true;
  IsCellEditable(base.X, base.Y, can);
  if (!alive) return false;
  bool fixed = false;
  IsFixedCell(base.X, base.Y, fixed);
  return can && !fixed;
}

void TKitStringGrid::RegisterSelListener(std::shared_ptr<ITKitStringGridSelect> AListener) {
  FSelListener = std::move(AListener);
}

void TKitStringGrid::UnRegisterSelListener(const std::shared_ptr<ITKitStringGridSelect>&) { FSelListener.reset(); }

TWinControl* TKitStringGrid::CellEditor() const {
  if (!FEditMode) return nullptr;
  // A custom editor's control, or none: never the hidden text editor.
  if (FCustomEditorOpen || FEditCtrl != nullptr) return FEditCtrl;
  return NormalEdit();
}

int TKitStringGrid::VisibleRightFixedCols() {
  const int all = AllColCount();
  int visible = 0;
  for (int c = std::max(0, all - FFixedRightCols); c < all; ++c)
    if (!IsHiddenColumn(c)) ++visible;
  return visible;
}

// ---------------------------------------------------------------------------
// Commands from the child windows

bool TKitStringGrid::LiveEditorText(QString& Text) {
  if (IsTextKind(FEditControl)) {
    TKitInplaceEdit* edit = NormalEdit();
    if (edit == nullptr || !edit->Visible()) return false;
    Text = edit->Text();
    return true;
  }
  if (IsLiveSpinKind(FEditControl) && FEditSpin != nullptr && FEditSpin->Visible()) {
    Text = FEditSpin->Text();
    return true;
  }
  if (IsLiveEditBtnKind(FEditControl) && FEditBtn != nullptr && FEditBtn->Visible()) {
    Text = FEditBtn->Text();
    return true;
  }
  return false;
}

void TKitStringGrid::ChildCommand(TMessage& Message) {
  const WORD code = Message.WParamHi();
  TWinControl* sender = FindControl(reinterpret_cast<HWND>(Message.LParam));
  // The command goes to the control that sent it first: its handlers (the
  // editor's change runs OnEditChange) may free the grid or its form.
  const TComponentGuard alive(this);
  TBaseGrid::WndProc(Message);
  if (!alive || ComponentState().Contains(csDestroying)) return;
  if (code == EN_CHANGE) {
    // Each change of the editor's text goes into the cell at once (not the
    // text an editor left with Escape puts back: the cell keeps its own).
    QString text;
    if (FShowEditProcess && FEditMode && !FEditStart && !FEditControlCancelled && LiveEditorText(text)) {
      TKitInplaceEdit* edit = IsTextKind(FEditControl) ? NormalEdit() : nullptr;
      const bool redraw = edit != nullptr && edit->HandleAllocated();
      if (redraw) edit->Perform(WM_SETREDRAW, 0, 0);
      // OnSetEditText may free the grid, and the editor with it.
      struct TResume {
        TKitInplaceEdit* Edit;
        bool On;
        TComponentGuard Alive{Edit};
        ~TResume() {
          if (On && Alive) Edit->Perform(WM_SETREDRAW, 1, 0);
        }
      } resume{edit, redraw};
      SetEditText(Col(), Row(), text);
    }
    return;
  }
  if (sender == nullptr) return;
  const bool gridCombo = FEditCombo != nullptr && sender == static_cast<TWinControl*>(FEditCombo) && FEditMode;
  const int rc = RealColIndex(Col());
  if (gridCombo) {
    TGridCombo* combo = FEditCombo;
    switch (code) {
      case CBN_SELCHANGE:
      case CBN_EDITCHANGE: combo->DoComboChange(); return;
      case CBN_CLOSEUP: {
        if (FMouseActions->DirectComboClose()) {
          const int index = combo->ItemIndex();
          if (index >= 0 && index < combo->Items()->Count()) combo->SetText(combo->Items()->Strings(index));
          // The change's handlers may free the grid: the closing ends there.
          if (combo->Text() != FCellCache) {
            combo->DoComboChange();
            if (!alive) return;
          }
          // The list's choice ends the edit: the combo's text is the value.
          FEditControl = edComboEdit;
          const bool directEdit = FMouseActions->DirectEdit();
          FMouseActions->SetDirectEdit(false);
          struct TRestore {
            const TComponentGuard& Alive;
            TMouseActions* Actions;
            bool Value;
            ~TRestore() {
              if (Alive) Actions->SetDirectEdit(Value);
            }
          } restore{alive, FMouseActions.get(), directEdit};
          HideInplaceEdit();
          if (!alive) return;
          if (CanFocus()) SetFocus();
          if (!alive) return;
        }
        ComboCloseUp(Row(), rc);
        return;
      }
      case CBN_DROPDOWN: ComboDropDown(Row(), rc); return;
      default: return;
    }
  }
  // A program's own cell editor that is a combo box (through the edit
  // link): its choice is read from its list, its typed text when no item is
  // chosen.
  if (FCustomEditorOpen && FEditLink != nullptr && sender == FEditLink->GetEditControl() &&
      (code == CBN_SELCHANGE || code == CBN_EDITCHANGE)) {
    if (!OnComboChange) return;
    const int index = int(sender->Perform(CB_GETCURSEL, 0, 0));
    QString text;
    const LRESULT length = index >= 0 ? sender->Perform(CB_GETLBTEXTLEN, WPARAM(index), 0) : LRESULT(CB_ERR);
    if (length >= 0) {
      std::vector<WCHAR> buffer(size_t(length) + 1, 0);
      const LRESULT copied = sender->Perform(CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(buffer.data()));
      text = QString::fromUtf16(buffer.data(), qsizetype(std::clamp<LRESULT>(copied, 0, length)));
    } else {
      text = sender->Text();
    }
    OnComboChange(this, rc, Row(), index, text);
    return;
  }
  // The typed text of any other combo box among the grid's children (the
  // header combo tells its own change, naming its header cell).
  if (code == CBN_EDITCHANGE && sender != static_cast<TWinControl*>(FFixedCellCombo)) {
    if (auto* other = dynamic_cast<TCustomComboBox*>(sender); other != nullptr && OnComboChange)
      OnComboChange(this, rc, Row(), -1, other->Text());
  }
}
