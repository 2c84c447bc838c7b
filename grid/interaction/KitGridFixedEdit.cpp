// Header cells edited in place: StartFixedCellEdit lays a borderless edit
// over the fixed cell with the cell's text; Enter, leaving the edit or
// StopFixedCellEdit validate the text and store it.

#include "grid/interaction/KitGridFixedEdit.h"

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridSettingGroups.h"
#include "platform/vcl/Forms.h"

// Known by name to component streaming (the grid unit registers them);
// the properties are those of the published ancestor.
TF_PUBLISHED(TGridTransEdit, TComponent) { return TPublished<TGridTransEdit>(); }

TGridTransEdit::TGridTransEdit(TComponent* AOwner) : TCustomEdit(AOwner), FGrid(dynamic_cast<TKitStringGrid*>(AOwner)) {
  SetVisible(false);
}

bool TGridTransEdit::StopEdit() {
  if (FGrid == nullptr || !Visible() || FGrid->ComponentState().Contains(csDestroying)) {
    SetVisible(false);
    return true;
  }
  if (FStopping) return true;
  FStopping = true;
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } reset{FStopping};
  QString value = Text();
  bool valid = true;
  if (FGrid->OnCellValidate) FGrid->OnCellValidate(FGrid, FCol, FRow, value, valid);
  if (!valid) {
    // The typed text stays in the edit; the current cell follows it.
    if (!FGrid->InvalidEntryText().isEmpty() || !FGrid->InvalidEntryTitle().isEmpty()) {
      const QString title = FGrid->InvalidEntryTitle();
      const QString text = FGrid->InvalidEntryText();
      EDITBALLOONTIP tip{sizeof(EDITBALLOONTIP), reinterpret_cast<LPCWSTR>(title.utf16()),
                         reinterpret_cast<LPCWSTR>(text.utf16()), int(FGrid->InvalidEntryIcon())};
      Perform(EM_SHOWBALLOONTIP, 0, LPARAM(&tip));
    }
    if (FCol >= FGrid->FixedCols() && FCol < FGrid->ColCount()) FGrid->SetCol(FCol);
    if (FRow >= FGrid->FixedRows() && FRow < FGrid->RowCount()) FGrid->SetRow(FRow);
    if (CanFocus()) SetFocus();
    return false;
  }
  if (FGrid->OnEditingDone) FGrid->OnEditingDone(FGrid);
  FGrid->SetCells(FCol, FRow, value);
  const bool filter = FFilterEdit;
  SetVisible(false);
  if (!filter && FGrid->OnEditCellDone) FGrid->OnEditCellDone(this, FCol, FRow);
  FGrid->FFixedColEdit = -1;
  FGrid->FFixedRowEdit = -1;
  return true;
}

void TGridTransEdit::DoExit() {
  TCustomEdit::DoExit();
  StopEdit();
}

void TGridTransEdit::KeyPress(QChar& Key) {
  if (Key.unicode() == 13) {
    Key = QChar();
    if (StopEdit() && FGrid && FGrid->CanFocus()) FGrid->SetFocus();
    return;
  }
  TCustomEdit::KeyPress(Key);
}

// ---------------------------------------------------------------------------
// The grid's side

void TKitStringGrid::StartFixedCellEdit(int ACol, int ARow, bool AsFilter) {
  StopFixedCellEdit();
  if (FFixedCellEditor && FFixedCellEditor->Visible()) return;  // a rejected value keeps its edit
  if (FMouseActions->HotmailRowSelect() && ACol == 0) return;
  bool canEdit = true;
  if (OnCanEditCell) OnCanEditCell(this, ARow, ACol, canEdit);
  if (!canEdit) return;
  FFixedColEdit = ACol;
  FFixedRowEdit = ARow;
  TGridFixedCellEditor kind = ACol == 0 ? FMouseActions->FixedColsEditor() : FMouseActions->FixedRowsEditor();
  FixedEdit(ACol, ARow, kind, FMouseActions->FixedComboValues());
  if (FFixedCellEditor == nullptr) {
    FFixedCellEditor = new TGridTransEdit(this);
    FFixedCellEditor->SetParent(this);
  }
  // The combo kinds are edited with the edit as well until the grid has its
  // header combo.
  TRect r = CellRect(ACol, ARow);
  r.Left += 1;
  r.Right -= 1;
  r.Top += 3;
  r.Bottom -= 1;
  const int realCol = DisplToRealCol(ACol);
  if (AsFilter) r.Left += 19;  // room for the filter button
  FFixedCellEditor->SetBounds(r.Left, r.Top, std::max(0, r.Right - r.Left), std::max(0, r.Bottom - r.Top));
  FFixedCellEditor->SetText(Cells(realCol, ARow));
  FFixedCellEditor->SetCell(realCol, ARow, AsFilter);
  FFixedCellEditor->SetVisible(true);
  if (FFixedCellEditor->CanFocus()) FFixedCellEditor->SetFocus();
}

void TKitStringGrid::StopFixedCellEdit() {
  if (FFixedCellEditor && FFixedCellEditor->Visible()) FFixedCellEditor->StopEdit();
}

void TKitStringGrid::HideFixedInplaceEdit() {
  if (CanFocus()) SetFocus();
}

void TKitStringGrid::GetEditorProp(int ACol, int ARow, TObject* AEditLink) {
  if (OnGetEditorProp) OnGetEditorProp(this, ACol, ARow, AEditLink);
}
