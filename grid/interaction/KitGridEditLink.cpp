// Cell editors a program brings (see KitGridEditLink.h): the link's base
// behaviour, and the grid's side that shows and reads back its editor.
//
// Rules kept here on purpose:
// - A pop-up editor's form is sized to PopupWidth x PopupHeight times the
//   grid's DPI factor and is not rescaled to 96 x factor pixels per inch:
//   the platform scales forms and fonts for high DPI itself (the grid's
//   factor is 1), so a second scaling would enlarge the editor twice.
// - Closing a program's editor always ends the edit (OnEditingDone, then
//   "GridEditDone"), also when the program, asked again for the cell's
//   editor kind with the drop-down buttons always shown, now names a text
//   kind: the value is written and the editor gone, so skipping the end
//   would leave an edit that never reports its end.
// - The focus the grid ignores after a pop-up editor closed by losing the
//   activation (FormExit sets InvokedFocusChange) is the one that closing
//   hands back; the grid clears the flag at that focus, or when it loses
//   the focus (grid/interaction/KitGridMouseMove.cpp).
// - A program's editor left without a change (it gives what it gave right
//   after it took the cell's text) or with Escape writes nothing: a text its
//   control cannot show (none of a list's items, another letter case of
//   one) stays in the cell byte for byte, whether the edit ends by Escape,
//   by the focus leaving, or by a committing key (which then stores and
//   validates the cell's own text).

#include "grid/interaction/KitGridEditLink.h"

#include <cmath>
#include <memory>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridBiDi.h"
#include "grid/model/KitGridSettings.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/win32/WindowPlacement.h"

// The settings a form file keeps.
TF_PUBLISHED(TEditLink, TComponent) {
  using L = TEditLink;
  return TPublished<L>()
      .Boolean("WantKeyLeftRight", &L::WantKeyLeftRight, &L::SetWantKeyLeftRight)
      .Default(false)
      .Boolean("WantKeyUpDown", &L::WantKeyUpDown, &L::SetWantKeyUpDown)
      .Default(false)
      .Boolean("WantKeyHomeEnd", &L::WantKeyHomeEnd, &L::SetWantKeyHomeEnd)
      .Default(false)
      .Boolean("WantKeyPriorNext", &L::WantKeyPriorNext, &L::SetWantKeyPriorNext)
      .Default(false)
      .Boolean("WantKeyReturn", &L::WantKeyReturn, &L::SetWantKeyReturn)
      .Default(false)
      .Boolean("WantKeyEscape", &L::WantKeyEscape, &L::SetWantKeyEscape)
      .Default(false)
      .Enum("EditStyle", &L::EditStyle, &L::SetEditStyle)
      .Default(esInplace)
      .Integer("PopupWidth", &L::PopupWidth, &L::SetPopupWidth)
      .Default(0)
      .Integer("PopupHeight", &L::PopupHeight, &L::SetPopupHeight)
      .Default(0)
      .Boolean("AutoPopupWidth", &L::AutoPopupWidth, &L::SetAutoPopupWidth)
      .Default(false)
      .Integer("PopupLeft", &L::PopupLeft, &L::SetPopupLeft)
      .Default(-1)
      .Integer("PopupTop", &L::PopupTop, &L::SetPopupTop)
      .Default(-1)
      .Boolean("WantReturns", &L::WantReturns, &L::SetWantReturns)
      .Default(false)
      .Boolean("WantTabs", &L::WantTabs, &L::SetWantTabs)
      .Default(false)
      .Boolean("WantHTML", &L::WantHTML, &L::SetWantHTML)
      .Default(false)
      .Boolean("KeepFocus", &L::KeepFocus, &L::SetKeepFocus)
      .Default(false)
      .Boolean("DropDown", &L::DropDown, &L::SetDropDown)
      .Default(false);
}

namespace {

// Sets a flag for the lifetime of the scope.
struct TFlagOn {
  bool& Flag;
  bool Old;
  explicit TFlagOn(bool& AFlag) : Flag(AFlag), Old(AFlag) { Flag = true; }
  ~TFlagOn() { Flag = Old; }
};

}  // namespace

TEditLink::TEditLink(TComponent* AOwner) : TComponent(AOwner) {}

TEditLink::~TEditLink() {
  RestoreWinProc();
  if (FGrid && FGrid->FEditLink == this) FGrid->FEditLink = nullptr;
  // The pop-up form calls this link when it loses the activation: it goes
  // with the link. A handler may free the link while the form shows, in an
  // event of the form or of the control on it: the form closes now and is
  // freed once that event is over.
  if (TForm* form = FPopupForm) {
    SetPopupForm(nullptr);
    form->OnDeactivate = nullptr;
    form->SetVisible(false);
    form->Release();
  }
}

void TEditLink::SetGrid(TKitStringGrid* Value) {
  if (FGrid == Value) return;
  // A link may serve several grids: one that still holds it as its editor
  // keeps hearing when it goes (the platform keeps one link per pair).
  if (FGrid && FGrid->FEditLink != this) FGrid->RemoveFreeNotification(this);
  FGrid = Value;
  if (FGrid) FGrid->FreeNotification(this);
}

void TEditLink::SetPopupForm(TForm* Value) {
  if (FPopupForm == Value) return;
  if (FPopupForm) FPopupForm->RemoveFreeNotification(this);
  FPopupForm = Value;
  if (FPopupForm) FPopupForm->FreeNotification(this);
}

void TEditLink::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FSubClassedControl) {
    // The control is gone, and its window procedure with it.
    FSubClassedControl = nullptr;
    FSubClassed = false;
  }
  if (AComponent == FPopupForm) FPopupForm = nullptr;
  if (AComponent == FGrid) {
    FGrid = nullptr;
    // The grid went while its pop-up editor showed: the edit ends with it,
    // the editor goes and its form closes.
    if (FEditStyle == esPopup && FPopupForm && FPopupForm->Visible()) {
      const TComponentGuard alive(this);
      DestroyEditor();
      if (alive && FPopupForm) FPopupForm->SetVisible(false);
    }
  }
}

TWinControl* TEditLink::GetParent() {
  if (FEditStyle == esPopup) return FPopupForm;
  return FGrid;
}

QString TEditLink::GetCellValue() {
  if (!FGrid) return QString();
  // The text the cell stores, as SetCellValue writes it (not the text a
  // display hook shows of it).
  return FGrid->StoredCellText(FGrid->DisplToRealCol(FGrid->Col()), FGrid->Row());
}

void TEditLink::SetCellValue(const QString& S) {
  if (!FGrid) return;
  const int realCol = FGrid->DisplToRealCol(FGrid->Col());
  // An editor left unchanged or with Escape gives the cell nothing.
  if (FGrid->CustomEditorKeepsCell(S, realCol, FGrid->Row())) return;
  FGrid->SetEditorCellText(realCol, FGrid->Row(), S);
}

void TEditLink::SetRect(const TRect& R) {
  TWinControl* control = GetEditControl();
  if (!control) throw EKitGridError(QStringLiteral("The cell editor has no control"));
  const int line = FGrid ? FGrid->GridLineWidth() : 0;
  control->SetBounds(R.Left, R.Top, std::max(0, R.Right - R.Left - line), std::max(0, R.Bottom - R.Top - line));
}

void TEditLink::SetVisible(bool Value) {
  if (TWinControl* control = GetEditControl()) control->SetVisible(Value);
}

void TEditLink::SetFocus(bool Value) {
  TWinControl* control = GetEditControl();
  if (!control) throw EKitGridError(QStringLiteral("The cell editor has no control"));
  if (Value) {
    control->SetVisible(true);
    control->SetEnabled(true);
  }
  if (FEditStyle == esInplace && !FSubClassed && FGrid) {
    FGrid->FGridControlWndProc = control->WindowProc();
    TKitStringGrid* grid = FGrid;
    control->SetWindowProc([grid](TMessage& Message) { grid->CustomEditorWndProc(Message); });
    FSubClassedControl = control;
    control->FreeNotification(this);
    FSubClassed = true;
  }
  if (Value) {
    if (control->CanFocus()) control->SetFocus();
  } else if (FGrid && FGrid->CanFocus()) {
    FGrid->SetFocus();
  }
}

void TEditLink::RestoreWinProc() {
  if (FEditStyle != esInplace || !FSubClassed) return;
  FSubClassed = false;
  TWinControl* control = FSubClassedControl;
  FSubClassedControl = nullptr;
  // Only a control that still exists gets its procedure back. The free
  // notification between the control and this link stays: a descendant may
  // have asked for it too (to hear its own control go), and the pair is one
  // entry; once the procedure is back it tells this link nothing it acts on.
  if (control == nullptr) return;
  if (FGrid) control->SetWindowProc(FGrid->FGridControlWndProc ? FGrid->FGridControlWndProc
                                                                 : control->DefaultWindowProc());
  else control->SetWindowProc(control->DefaultWindowProc());
  if (control->HandleAllocated()) ShowWindow(control->Handle(), SW_HIDE);
}

// The value written to the cell, the end of the edit and the focus moving
// run the grid's handlers (and the control's), which may free the grid, or
// the form with this link: what is left of the step then stops.

void TEditLink::HideEditor() {
  const TComponentGuard alive(this);
  SetCellValue(GetEditorValue());
  if (!alive) return;
  if (FGrid) FGrid->HideInplaceEdit();
  if (!alive) return;
  RestoreWinProc();
  if (FEditStyle == esPopup && FGrid && FGrid->CanFocus()) FGrid->SetFocus();
}

void TEditLink::FocusGrid() {
  TFlagOn forced(FForcedExit);
  if (FGrid && FGrid->CanFocus()) FGrid->SetFocus();
}

void TEditLink::EditExit(TObject*) {
  if (FForcedExit || !FGrid) return;
  if (FEditStyle == esPopup && FPopupForm) {
    const TComponentGuard alive(this);
    FGrid->HideInplaceEdit();
    if (!alive) return;
    HideEditor();
    if (!alive) return;
    if (FGrid && FGrid->CanFocus()) FGrid->SetFocus();
    if (!alive) return;
    DestroyEditor();
    if (alive && FPopupForm) FPopupForm->SetVisible(false);
    return;
  }
  HideEditor();
}

void TEditLink::FormExit(TObject* Sender) {
  const TComponentGuard alive(this);
  const QString v = GetEditorValue();
  if (FGrid && FGrid->InplaceEditor()) FGrid->InplaceEditor()->SetText(v);
  if (!alive) return;
  if (FForcedExit) {
    SetCellValue(v);
    return;
  }
  EditExit(Sender);
  if (alive && FGrid) FGrid->InvokedFocusChange = true;
}

void TEditLink::EditKeyDown(TObject*, Word& Key, TShiftState Shift) {
  TKitStringGrid* grid = FGrid;
  if (!grid) return;
  bool candidate = false;
  switch (Key) {
    case VK_TAB: candidate = !FWantTabs; break;
    case VK_RETURN: candidate = !FWantKeyReturn; break;
    case VK_ESCAPE: candidate = !FWantKeyEscape; break;
    case VK_PRIOR: case VK_NEXT: candidate = !FWantKeyPriorNext; break;
    case VK_END: candidate = !FWantKeyHomeEnd; break;
    case VK_LEFT: case VK_RIGHT: candidate = !FWantKeyLeftRight; break;
    case VK_UP: case VK_DOWN: candidate = !FWantKeyUpDown; break;
    default: break;
  }
  if (!candidate) return;
  // The grid's handlers that the key runs (the validation, the cell
  // changes, the end of the edit, the row change, the selection) may free
  // the grid, or the form with this link: the key ends there.
  const TComponentGuard gridAlive(grid), linkAlive(this);
  const auto gone = [&] {
    if (gridAlive && linkAlive) return false;
    Key = 0;
    return true;
  };
  // The value is stored and validated first for the committing keys (the
  // cell's own text while the editor holds what it opened with).
  if (Key == VK_TAB || Key == VK_RETURN || Key == VK_UP || Key == VK_DOWN) {
    QString value = GetEditorValue();
    if (grid->CustomEditorKeepsCell(value, grid->DisplToRealCol(grid->Col()), grid->Row())) value = GetCellValue();
    grid->SetCurrentCell(value);
    if (gone()) return;
    const bool valid = grid->ValidateCell(value);
    if (gone()) return;
    if (!valid) {
      SetEditorValue(GetCellValue());
      if (gone()) return;
      Key = 0;
      grid->FNoAutoAdvance = true;
      grid->Invalidate();
      return;
    }
    SetEditorValue(GetCellValue());
    if (gone()) return;
  }
  if (Key == VK_TAB) {
    if (grid->Navigation()->TabToNextAtEnd()) {
      FocusGrid();
      if (gone()) return;
      grid->HideCustomEditor(grid->Col(), grid->Row());
      if (gone()) return;
      const TPoint before(grid->Col(), grid->Row());
      grid->AdvanceToNextEdit(Shift.Contains(ssShift));
      if (gone()) return;
      const bool moved = before != TPoint(grid->Col(), grid->Row());
      if (moved && !grid->HasClickableControl(grid->DisplToRealCol(grid->Col()), grid->Row()))
        grid->PostGridMessage("GridEditShow", grid->Col(), grid->Row());
      Key = 0;
      return;
    }
  }
  // Escape restores the text the cell had when editing began; the cell
  // keeps it, whatever the editor makes of it.
  if (Key == VK_ESCAPE) {
    SetEditorValue(grid->OriginalCellValue());
    if (gone()) return;
    grid->FCustomEditCancelled = true;
  }
  // The value is read while the editor still exists: a pop-up editor is
  // destroyed when it exits.
  const QString value = GetEditorValue();
  if (grid->CustomEditorOpen()) {
    FocusGrid();
    if (gone()) return;
    grid->HideCustomEditor(grid->Col(), grid->Row());
    if (gone()) return;
  }
  if (FEditStyle == esPopup) {
    EditExit(this);
    if (gone()) return;
    SetCellValue(value);
    if (gone()) return;
  }
  grid->FEditMode = false;
  grid->SelectCell(grid->Col(), grid->Row());
  if (gone()) return;
  if (Key == VK_RETURN && grid->LastValidation()) {
    grid->AdvanceCell(grid->Col(), grid->Row(), true, false, !Shift.Contains(ssShift), false, false);
    Key = 0;
    return;
  }
  // A value of this edit was rejected before: the editor opens again on
  // its cell instead of the key moving on.
  if (!grid->LastValidation()) {
    grid->FLastValidation = true;
    grid->ShowInplaceEdit();
    return;
  }
  if (Key == VK_ESCAPE) {
    Key = 0;
    return;
  }
  if (Key == VK_TAB || Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR ||
      Key == VK_NEXT || Key == VK_END) {
    // Page Up, Page Down and End close the editor on its cell: only Tab
    // and the arrows go on to move the grid.
    if (Key != VK_PRIOR && Key != VK_NEXT && Key != VK_END) {
      Word k = Key;
      grid->KeyDown(k, Shift);
      if (gone()) return;
    }
    if (TWinControl* control = GetEditControl()) control->SetEnabled(false);
    FocusGrid();
    if (gone()) return;
    if (grid->Options().Contains(goTabs) && Key == VK_TAB &&
        !grid->HasClickableControl(grid->DisplToRealCol(grid->Col()), grid->Row()) && grid->HandleAllocated())
      PostMessage(grid->Handle(), WM_KEYDOWN, VK_F2, 0);
    Key = 0;
  }
}

// ---------------------------------------------------------------------------
// The grid's side

void TKitStringGrid::SetEditLink(TEditLink* Value) {
  if (FEditLink == Value) return;
  if (FCustomEditorOpen) {
    // Closing the open editor runs the program's handlers, which may free
    // the grid or its form: the grid then takes no link.
    const TComponentGuard alive(this);
    HideCustomEditor(Col(), Row());
    if (!alive) return;
  }
  FEditLink = Value;
  if (FEditLink) FEditLink->SetGrid(this);
}

void TKitStringGrid::CustomEditorWndProc(TMessage& Message) {
  if (FGridControlWndProc) FGridControlWndProc(Message);
  if (Message.Msg == WM_GETDLGCODE && Options().Contains(goTabs))
    Message.Result |= DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
}

bool TKitStringGrid::ReadCustomEditorText(TEditLink* Link, int ACol, int ARow, QString& Text) {
  // The text goes through the program's OnGetEditText, whose handler may
  // free the grid or its form, or close the editor: the opening ends there.
  const TComponentGuard alive(this);
  const bool tags = FEditWithTags;
  if (Link->WantHTML()) FEditWithTags = true;
  Text = GetEditText(ACol, ARow);
  if (!alive) return false;
  FEditWithTags = tags;
  return FEditMode;
}

void TKitStringGrid::ShowCustomEditor(int ACol, int ARow) {
  TEditLink* link = FEditLink;
  if (link == nullptr) {
    FEditMode = false;
    return;
  }
  const TPoint base = BaseCell(DisplToRealCol(ACol), ARow);
  const int realCol = base.X;
  const int col = DisplColIndex(realCol);
  const int row = base.Y;
  QString text;
  // The program's handlers (the editor's settings and text, the control's
  // change and focus) may free the grid, its form with the link, or the
  // link alone: the opening ends there, and without its link the edit.
  const TComponentGuard alive(this), linkAlive(link);
  const auto gone = [&] {
    if (alive && !linkAlive) FEditMode = false;
    return !alive || !linkAlive;
  };
  if (FCustomEditorOpen) {
    // Opened again on the same cell (a rejected value): the editor keeps
    // its control and takes the cell's text.
    if (!ReadCustomEditorText(link, col, row, text) || gone()) return;
    link->SetEditorValue(text);
    if (gone()) return;
    link->SetFocus(true);
    return;
  }
  link->SetGrid(this);
  link->SetEditCell(TPoint(realCol, row));
  // The cell where it is painted (mirrored right to left).
  TRect r = ClientOf(*this, CellRect(col, row));
  if (UseRightToLeftAlignment()) r.Left += 1;
  TWinControl* parent = this;
  if (link->EditStyle() == esPopup) {
    if (link->AutoPopupWidth()) link->SetPopupWidth(r.Right - r.Left);
    TForm* form = link->PopupForm();
    if (form == nullptr) {
      // Named after the link when that fits a component name (255 UTF-8
      // bytes); a link whose own name leaves no room gets an unnamed form.
      const QString name = QStringLiteral("gridform") + link->Name();
      const bool named = name.toUtf8().size() <= 255;
      if (Application && named) {
        if (TComponent* old = Application->FindComponent(name)) delete old;
      }
      form = new TForm(Application);
      if (named) form->SetName(name);
      form->SetBorderStyle(bsNone);
      form->SetFormStyle(fsStayOnTop);
      form->OnDeactivate = [link](TObject* Sender) { link->FormExit(Sender); };
      link->SetPopupForm(form);
    }
    // A coordinate left at -1 follows the cell, on the screen as the set
    // one is.
    const TPoint cellAt = ClientToScreen(TPoint(r.Left, r.Top));
    const TPoint at(link->PopupLeft() != -1 ? link->PopupLeft() : cellAt.X,
                    link->PopupTop() != -1 ? link->PopupTop() : cellAt.Y);
    const int w = int(std::lround(link->PopupWidth() * FDPIScale));
    const int h = int(std::lround(link->PopupHeight() * FDPIScale));
    form->SetBounds(at.X, at.Y, w, h);
    form->Show();
    parent = form;
    r = TRect(0, 0, w, h);
  }
  link->CreateEditor(parent);
  // A control put on its parent as the link makes it shows at once at the
  // parent's corner: it is hidden before it moves to the cell and shown
  // there, so that a pointer resting where it first showed does not count
  // as over it at the cell (its face would be drawn as under the pointer).
  TWinControl* hidden = nullptr;
  if (TWinControl* made = link->GetEditControl(); made && made->Visible() && !made->Focused()) {
    made->SetVisible(false);
    hidden = made;
  }
  const TComponentGuard hiddenAlive(hidden);
  link->SetRect(r);
  link->SetVisible(true);
  // A link that shows a container of its control (a panel holding it)
  // leaves the control as the grid left it: shown again, now at the cell.
  if (hidden && hiddenAlive && !hidden->Visible()) hidden->SetVisible(true);
  {
    TGridDrawState state;
    auto font = std::make_unique<TFont>();
    font->Assign(Font());
    TBrush brush;
    brush.SetColor(Color());
    GetFontProperties(col, realCol, row, state, font.get(), &brush);
    if (gone()) return;
    link->SetCellProps(brush.Color(), font.get());
  }
  link->SetProperties();
  GetEditorProp(realCol, row, link);
  if (gone()) return;
  // The value's text, asked for after the settings: a program's
  // OnGetEditText may read what its OnGetEditorProp gave the link.
  if (!ReadCustomEditorText(link, col, row, text) || gone()) return;
  link->SetEditorValue(text);
  if (gone()) return;
  FCustomOpenValue = link->GetEditorValue();
  FCustomOpenCellText = StoredCellText(realCol, row);
  FCustomEditCancelled = false;
  FCustomEditEnded = false;
  FCustomEditorOpen = true;
  FEditing = true;
  link->SetFocus(true);
  if (!alive) return;
  if (!linkAlive) {
    // The link went with its editor: the edit ends as a closing would.
    FCustomEditorOpen = false;
    FEditing = false;
    FEditMode = false;
    return;
  }
  FEditActive = true;
  TWinControl* control = link->GetEditControl();
  if (!FStartEditChar.isNull() && control && control->HandleAllocated())
    PostMessage(control->Handle(), WM_CHAR, WPARAM(FStartEditChar.unicode()), 0);
  // The open editor is the link's control (none when it has none).
  FEditCtrl = control;
}

bool TKitStringGrid::CustomEditorKeepsCell(const QString& Value, int RealCol, int ARow) {
  // Closed: the edit's value is in the cell already (or the cell kept its
  // text). A pop-up link writes again after that, on its exit, with its
  // value and when its form deactivates (its control gone by then): those
  // writes give the cell nothing.
  if (!FCustomEditorOpen) return FCustomEditEnded;
  if (FCustomEditCancelled) return true;
  return Value == FCustomOpenValue && StoredCellText(RealCol, ARow) == FCustomOpenCellText;
}

void TKitStringGrid::HideCustomEditor(int ACol, int ARow) {
  if (!FCustomEditorOpen || ComponentState().Contains(csDestroying)) return;
  FStartEditChar = QChar();
  const int realCol = DisplToRealCol(ACol);
  // The program's editor kind, storing the value and hiding the control run
  // the program's handlers (the cell's change, the control's), which may
  // free this grid, its form with the link, or the link: the rest of the
  // closing stops with the grid, and goes on without the link.
  const TComponentGuard alive(this);
  // With the drop-down buttons always shown the cell's editor kind is asked
  // again: the program may give the cell another kind once it is edited.
  if (FControlLook->DropDownAlwaysVisible()) GetCellEditorType(realCol, ARow, FEditControl);
  if (!alive) return;
  TEditLink* link = FEditLink;
  const TComponentGuard linkAlive(link);
  // The value is stored while the editor still counts as open: storing
  // updates the framework's editor, which must not open this one again.
  if (link) {
    // (The program's editor gives its value: its code may free the grid.)
    const QString value = link->GetEditorValue();
    if (!alive) return;
    if (!CustomEditorKeepsCell(value, realCol, ARow)) SetEditorCellText(realCol, ARow, value);
    if (!alive) return;
  }
  // The edit has ended: what its link writes from now on is not the cell's.
  FCustomEditEnded = link != nullptr;
  FCustomEditorOpen = false;
  if (link && linkAlive) {
    if (link->EditStyle() == esInplace) link->SetVisible(false);
    if (!alive) return;
    if (linkAlive) link->RestoreWinProc();
  }
  FEditMode = false;
  FEditing = false;
  FEditActive = false;
  FEditCtrl = nullptr;
  // The framework's editor mode ends with the edit, so that a later change
  // of the cell does not open the editor again.
  HideEditor();
  if (!alive) return;
  // The end of the edit names the cell's real column, as every editor's
  // end does.
  EndEditing(realCol, ARow);
}
