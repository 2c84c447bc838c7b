// Header cells edited in place: StartFixedCellEdit lays a borderless edit
// over the fixed cell with the cell's text; Enter, leaving the edit or
// StopFixedCellEdit validate the text and store it.

#include "grid/interaction/KitGridFixedEdit.h"

#include <QPalette>
#include <QWidget>
#include <memory>
#include <utility>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridBiDi.h"
#include "grid/model/KitGridLook.h"
#include "grid/model/KitGridSettingGroups.h"
#include "grid/model/KitGridSettings.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"

// Known by name to component streaming (the grid unit registers them);
// the properties are those of the published ancestor.
TF_PUBLISHED(TGridTransEdit, TComponent) { return TPublished<TGridTransEdit>(); }

TGridTransEdit::TGridTransEdit(TComponent* AOwner) : TCustomEdit(AOwner), FGrid(dynamic_cast<TKitStringGrid*>(AOwner)) {
  SetVisible(false);
  // The cell's own lines frame it.
  SetBorderStyle(bsNone);
}

namespace {
// A rejected header value keeps the user at the edited cell: the current
// column becomes the one the cell is shown in (RealCol is the cell's real
// column; a hidden one moves nothing).
// (The moves tell the program, whose handlers may free the grid.)
void FollowRejectedHeader(TKitStringGrid& Grid, int RealCol, int Row) {
  const TComponentGuard alive(&Grid);
  const int displayCol = RealCol >= 0 && !Grid.IsHiddenColumn(RealCol) ? Grid.RealToDisplCol(RealCol) : -1;
  if (displayCol >= Grid.FixedCols() && displayCol < Grid.ColCount()) Grid.SetCol(displayCol);
  if (alive && Row >= Grid.FixedRows() && Row < Grid.RowCount()) Grid.SetRow(Row);
}
}  // namespace

bool TGridTransEdit::StopEdit() {
  if (FGrid == nullptr || !Visible() || FGrid->ComponentState().Contains(csDestroying)) {
    SetVisible(false);
    return true;
  }
  if (FStopping) return true;
  // The program's handlers (the validation, the end of the edit, the cell's
  // change, the filter's events) may free the grid, and this edit with it,
  // or this edit alone (it is the sender of OnEditCellDone): the stop ends
  // there, as ended.
  const TComponentGuard alive(this);
  TKitStringGrid* grid = FGrid;
  FStopping = true;
  struct TReset {
    const TComponentGuard& Alive;
    bool& Flag;
    ~TReset() {
      if (Alive) Flag = false;
    }
  } reset{alive, FStopping};
  QString value = Text();
  bool valid = true;
  if (grid->OnCellValidate) grid->OnCellValidate(grid, FCol, FRow, value, valid);
  if (!alive) return true;
  if (!valid) {
    // The typed text stays in the edit; the current cell follows it.
    if (!grid->InvalidEntryText().isEmpty() || !grid->InvalidEntryTitle().isEmpty()) {
      const QString title = grid->InvalidEntryTitle();
      const QString text = grid->InvalidEntryText();
      EDITBALLOONTIP tip{sizeof(EDITBALLOONTIP), reinterpret_cast<LPCWSTR>(title.utf16()),
                         reinterpret_cast<LPCWSTR>(text.utf16()), int(grid->InvalidEntryIcon())};
      Perform(EM_SHOWBALLOONTIP, 0, LPARAM(&tip));
    }
    FollowRejectedHeader(*grid, FCol, FRow);
    if (!alive) return true;
    if (CanFocus()) SetFocus();
    return !alive;
  }
  if (grid->OnEditingDone) grid->OnEditingDone(grid);
  if (!alive) return true;
  grid->SetCells(FCol, FRow, value);
  if (!alive) return true;
  const bool filter = FFilterEdit;
  SetVisible(false);
  if (!alive) return true;
  grid->FFixedColEdit = -1;
  grid->FFixedRowEdit = -1;
  // A filter cell filters its column by what was typed, keeping the
  // column's filter type; it is no edited cell.
  if (filter) grid->ApplyFilterEdit(FCol, ftNone);
  else if (grid->OnEditCellDone) grid->OnEditCellDone(this, FCol, FRow);
  return true;
}

void TGridTransEdit::SetEditColor(TColor Value) {
  FColor = Value;
  QWidget* w = Widget();
  if (w == nullptr || Value == clNone) return;
  const TColor rgb = ColorToRGB(Value);
  QPalette palette = w->palette();
  palette.setColor(QPalette::Base, QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
  w->setPalette(palette);
}

void TGridTransEdit::DoExit() {
  // The exit handler may free this edit (or its grid with it): nothing is
  // stored then.
  const TComponentGuard alive(this);
  TCustomEdit::DoExit();
  if (alive) StopEdit();
}

void TGridTransEdit::Change() {
  QString text = Text();
  if (text == FChangedText) return;
  FChangedText = std::move(text);
  TCustomEdit::Change();
}

void TGridTransEdit::KeyPress(QChar& Key) {
  if (Key.unicode() == 13) {
    Key = QChar();
    // The stop's handlers may free the grid (and this edit with it) or this
    // edit alone: the focus goes back to a grid that is left.
    TKitStringGrid* grid = FGrid;
    const TComponentGuard gridAlive(grid);
    if (StopEdit() && gridAlive && grid && grid->CanFocus()) grid->SetFocus();
    return;
  }
  TCustomEdit::KeyPress(Key);
}

// ---------------------------------------------------------------------------
// The combo box

TF_PUBLISHED(TGridTransCombo, TCustomComboBox) { return TPublished<TGridTransCombo>(); }

TGridTransCombo::TGridTransCombo(TComponent* AOwner)
    : TCustomComboBox(AOwner), FGrid(dynamic_cast<TKitStringGrid*>(AOwner)) {
  SetVisible(false);
}

int TGridTransCombo::DropWidth() { return HandleAllocated() ? int(Perform(CB_GETDROPPEDWIDTH, 0, 0)) : Width(); }

void TGridTransCombo::SetDropWidth(int Value) {
  if (HandleAllocated()) Perform(CB_SETDROPPEDWIDTH, WPARAM(Value), 0);
}

void TGridTransCombo::SizeDropDownWidth() {
  if (FGrid == nullptr) return;
  int w = Width();
  // The items are measured in the font the list shows them in.
  TCanvas* canvas = FGrid->Canvas();
  auto saved = std::make_unique<TFont>();
  saved->Assign(canvas->Font());
  canvas->Font()->Assign(Font());
  const bool scrolls = Items()->Count() > DropDownCount();
  for (int i = 0; i < Items()->Count(); ++i) {
    const int tw = canvas->TextWidth(Items()->Strings(i));
    if (scrolls) {
      if (tw > w - 25) w = tw + 25;
    } else if (tw > w - 5) {
      w = tw + 8;
    }
  }
  canvas->Font()->Assign(saved.get());
  SetDropWidth(w);
}

bool TGridTransCombo::StopEdit() {
  if (FGrid == nullptr || FGrid->ComponentState().Contains(csDestroying)) {
    SetVisible(false);
    return true;
  }
  if (FStopping) return true;
  // The program's handlers (the validation, the end of the edit, the cell's
  // change) may free the grid, and this combo box with it: the stop ends
  // there, as ended.
  const TComponentGuard alive(this);
  TKitStringGrid* grid = FGrid;
  FStopping = true;
  struct TReset {
    const TComponentGuard& Alive;
    bool& Flag;
    ~TReset() {
      if (Alive) Flag = false;
    }
  } reset{alive, FStopping};
  // A list combo left without a pick keeps the cell's text: its own text is
  // empty then, or the item it opened on, which may differ in its letters.
  QString value = Style() == csDropDownList && (ItemIndex() < 0 || !FPicked) ? grid->Cells(FCol, FRow) : Text();
  // (The cell's text is the program's answer, whose handler may free the
  // grid and this combo box with it.)
  if (!alive) return true;
  bool valid = true;
  if (grid->OnCellValidate) grid->OnCellValidate(grid, FCol, FRow, value, valid);
  if (!alive) return true;
  if (!valid) {
    const QString title = grid->InvalidEntryTitle();
    const QString text = grid->InvalidEntryText();
    if (!text.isEmpty() || (!title.isEmpty() && Style() != csDropDownList)) {
      EDITBALLOONTIP tip{sizeof(EDITBALLOONTIP), reinterpret_cast<LPCWSTR>(title.utf16()),
                         reinterpret_cast<LPCWSTR>(text.utf16()), int(grid->InvalidEntryIcon())};
      ShowEditBalloon(LPARAM(&tip));
    }
    FollowRejectedHeader(*grid, FCol, FRow);
    if (!alive) return true;
    if (CanFocus()) SetFocus();
    return !alive;
  }
  if (grid->OnEditingDone) grid->OnEditingDone(grid);
  if (!alive) return true;
  grid->SetCells(FCol, FRow, value);
  if (!alive) return true;
  SetVisible(false);
  if (!alive) return true;
  grid->FFixedColEdit = -1;
  grid->FFixedRowEdit = -1;
  return true;
}

void TGridTransCombo::DoExit() {
  // The exit handler may free this combo box (or its grid with it): nothing
  // is stored then.
  const TComponentGuard alive(this);
  TCustomComboBox::DoExit();
  if (!alive) return;
  // The open list holds the keyboard without ending the edit.
  if (DroppedDown()) return;
  if (Visible()) StopEdit();
}

void TGridTransCombo::Select() {
  FPicked = true;
  TCustomComboBox::Select();
}

void TGridTransCombo::KeyPress(QChar& Key) {
  if (Key.unicode() == 13) Key = QChar();  // no beep
  TCustomComboBox::KeyPress(Key);
}

// ---------------------------------------------------------------------------
// The grid's side

void TKitStringGrid::StartFixedCellEdit(int ACol, int ARow, bool AsFilter) {
  // The end of the edit before, the program's say on this one and the focus
  // moving into the editor run its handlers, which may free the grid (or
  // its form): nothing of it runs on then.
  const TComponentGuard alive(this);
  StopFixedCellEdit();
  if (!alive) return;
  // A rejected value keeps its editor.
  if ((FFixedCellEditor && FFixedCellEditor->Visible()) || (FFixedCellCombo && FFixedCellCombo->Visible())) return;
  if (FMouseActions->HotmailRowSelect() && ACol == 0) return;
  // The program is asked about the header's real column.
  bool canEdit = true;
  if (OnCanEditCell) OnCanEditCell(this, ARow, DisplToRealCol(ACol), canEdit);
  if (!alive || !canEdit) return;
  FFixedColEdit = ACol;
  FFixedRowEdit = ARow;
  TGridFixedCellEditor kind = ACol == 0 ? FMouseActions->FixedColsEditor() : FMouseActions->FixedRowsEditor();
  TStringList values;
  values.Assign(FMouseActions->FixedComboValues());
  FixedEdit(ACol, ARow, kind, &values);
  if (!alive) return;
  TRect r = CellRect(ACol, ARow);
  r.Left += 1;
  r.Right -= 1;
  r.Top += 3;
  r.Bottom -= 1;
  const int realCol = DisplToRealCol(ACol);
  if (AsFilter) {
    r.Left += 19;  // room for the filter button
    kind = fceEdit;
  }
  if (kind == fceComboEdit || kind == fceComboList) {
    if (FFixedCellCombo == nullptr) {
      FFixedCellCombo = new TGridTransCombo(this);
      FFixedCellCombo->SetParent(this);
      // A pick in the header combo, and text typed into its edit, is told
      // as the grid's combo change: the item index and the item's text
      // (empty when no item is selected). A pick runs OnSelect only, so
      // it is told once.
      auto relay = [this](TObject*) {
        TGridTransCombo* c = FFixedCellCombo;
        if (!OnComboChange || !c->Visible()) return;
        const int index = c->ItemIndex();
        OnComboChange(this, c->EditCol(), c->EditRow(), index,
                      index >= 0 && index < c->Items()->Count() ? c->Items()->Strings(index) : QString());
      };
      FFixedCellCombo->OnSelect = relay;
      FFixedCellCombo->OnChange = relay;
    }
    TGridTransCombo* combo = FFixedCellCombo;
    combo->SetStyle(kind == fceComboEdit ? csDropDown : csDropDownList);
    // Over the cell as it shows (mirrored right to left).
    const TRect b = ClientOf(*this, TRect(r.Left - 1, r.Top - 1, std::max(r.Left - 1, r.Right), r.Bottom - 1));
    combo->SetBounds(b.Left, b.Top, b.Width(), std::max(0, r.Bottom - r.Top));
    combo->SetDropDownCount(FControlLook->DropDownCount());
    combo->Items()->Assign(&values);
    // (The header's text is the program's answer, whose handler may free
    // the grid and the combo box with it.)
    const QString text = Cells(realCol, ARow);
    if (!alive) return;
    if (kind == fceComboList) {
      int index = -1;
      for (int i = 0; i < values.Count() && index < 0; ++i)
        if (values.Strings(i).compare(text, Qt::CaseInsensitive) == 0) index = i;
      combo->SetItemIndex(index);
    } else {
      combo->SetText(text);
    }
    if (FNavigation->AutoComboDropSize()) combo->SizeDropDownWidth();
    combo->SetCell(realCol, ARow);
    combo->SetVisible(true);
    if (combo->CanFocus()) combo->SetFocus();
    return;
  }
  if (FFixedCellEditor == nullptr) {
    FFixedCellEditor = new TGridTransEdit(this);
    FFixedCellEditor->SetParent(this);
    // Typing in the header editor is told as the grid's edit change.
    FFixedCellEditor->OnChange = [this](TObject*) {
      TGridTransEdit* e = FFixedCellEditor;
      // (The edit holds the cell's real column; the edit change names the
      // column shown, as every editor's does.)
      if (OnEditChange && e->Visible()) OnEditChange(this, RealToDisplCol(e->EditCol()), e->EditRow(), e->Text());
    };
  }
  TGridTransEdit* edit = FFixedCellEditor;
  // The header's text set runs the edit's OnChange, where a program's
  // handler may free the edit (the grid hands it out), the grid or the
  // form: the opening ends there (the grid forgot a freed edit).
  const TComponentGuard editAlive(edit);
  const TRect b = ClientOf(*this, TRect(r.Left, r.Top, std::max(r.Left, r.Right), r.Bottom));
  edit->SetBounds(b.Left, b.Top, b.Width(), std::max(0, r.Bottom - r.Top));
  edit->SetEditColor(AsFilter ? FFilterEdit->Color() : TColor(clWindow));
  // (The header's text is the program's answer too, whose handler may free
  // the grid with the edit.)
  const QString text = Cells(realCol, ARow);
  if (!alive || !editAlive) return;
  edit->SetText(text);
  if (!alive || !editAlive) return;
  edit->SetCell(realCol, ARow, AsFilter);
  edit->SetVisible(true);
  if (edit->CanFocus()) edit->SetFocus();
}

void TKitStringGrid::StopFixedCellEdit() {
  // The edit's handlers may free the grid.
  const TComponentGuard alive(this);
  bool stopped = true;
  if (FFixedCellEditor && FFixedCellEditor->Visible()) stopped = FFixedCellEditor->StopEdit();
  if (alive && stopped && FFixedCellCombo && FFixedCellCombo->Visible()) FFixedCellCombo->StopEdit();
}

bool TKitStringGrid::EndFixedCellEditBeforeChange() {
  TGridTransEdit* edit = FFixedCellEditor;
  TGridTransCombo* combo = FFixedCellCombo;
  const bool editOpen = edit && edit->Visible(), comboOpen = combo && combo->Visible();
  if ((!editOpen && !comboOpen) || (edit && edit->Stopping()) || (combo && combo->Stopping())) return true;
  // The header's text is stored where it was typed before columns move
  // under it; a text the program rejects is dropped (the header keeps its
  // own), as nothing would end the edit where it stands afterwards.
  const TComponentGuard alive(this);
  StopFixedCellEdit();
  if (!alive) return false;
  bool dropped = false;
  if (FFixedCellEditor && FFixedCellEditor->Visible()) {
    FFixedCellEditor->SetVisible(false);
    dropped = true;
  }
  if (alive && FFixedCellCombo && FFixedCellCombo->Visible()) {
    FFixedCellCombo->SetVisible(false);
    dropped = true;
  }
  if (!alive) return false;
  if (dropped) {
    FFixedColEdit = -1;
    FFixedRowEdit = -1;
  }
  return true;
}

bool TKitStringGrid::FixedCellPress(TMouseButton Button, int ACol, int ARow, int X, int Y) {
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return false;
  if (!(ACol < FixedCols() || ARow < FFixedRowsMin)) return false;
  const TRect r = CellRect(ACol, ARow);
  const int glyph = int(Round(16 * FDPIScale));
  // The press in the cells' logical coordinates (mirrored right to left).
  X = LogicalX(*this, X);
  // (The filter edit is asked about by real column, as painting asks it.
  // The program's answer may free the grid, or its form: the press is
  // taken then.)
  const TComponentGuard alive(this);
  const bool filterEdit = HasFilterEdit(DisplToRealCol(ACol), ARow);
  if (!alive) return true;
  if (filterEdit) {
    if (r.Left < X && X < r.Left + glyph && Y < r.Top + glyph) {
      FFltrPopPressCol = ACol;
    } else {
      TRect inner(r.Left + 4, r.Top + 4, r.Right - 4, r.Bottom - 4);
      inner.Left += int(Round(18 * FDPIScale));
      if (Button == mbLeft && inner.Contains(TPoint(X, Y))) StartFixedCellEdit(ACol, ARow, true);
    }
    return true;
  }
  const TRect inner(r.Left + 4, r.Top + 4, r.Right - 4, r.Bottom - 4);
  const auto wanted = [Button](TGridFixedCellEdit AMode) {
    return (AMode == fceLeftClick && Button == mbLeft) || (AMode == fceRightClick && Button == mbRight);
  };
  if (ARow < FFixedRowsMin && wanted(FMouseActions->FixedRowsEdit())) {
    if (Options().Contains(goColSizing) && !inner.Contains(TPoint(X, Y))) return false;
    StartFixedCellEdit(ACol, ARow, false);
    return true;
  }
  if (ACol < FixedCols() && wanted(FMouseActions->FixedColsEdit())) {
    if (Options().Contains(goRowSizing) && !inner.Contains(TPoint(X, Y))) return false;
    StartFixedCellEdit(ACol, ARow, false);
    return true;
  }
  return false;
}

void TKitStringGrid::FixedCellDblClick(int ACol, int ARow) {
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return;
  if ((ARow < FixedRows() && FMouseActions->FixedRowsEdit() == fceDblClick) ||
      (ACol < FixedCols() && FMouseActions->FixedColsEdit() == fceDblClick)) {
    // (The program's answer may free the grid, or its form.)
    const TComponentGuard alive(this);
    const bool filterEdit = HasFilterEdit(DisplToRealCol(ACol), ARow);
    if (alive) StartFixedCellEdit(ACol, ARow, filterEdit);
  }
}

void TKitStringGrid::HideFixedInplaceEdit() {
  if (CanFocus()) SetFocus();
}

void TKitStringGrid::GetEditorProp(int ACol, int ARow, TObject* AEditLink) {
  // The program's handler may free the grid (or its form).
  const TComponentGuard alive(this);
  if (OnGetEditorProp) OnGetEditorProp(this, ACol, ARow, AEditLink);
  if (alive && OnGetEditorPropInt) OnGetEditorPropInt(this, ACol, ARow);
}
