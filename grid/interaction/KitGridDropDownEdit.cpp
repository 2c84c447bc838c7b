// The drop-down editor kinds of the grid: the registry of their makers,
// the controls made on first use, laying one over a cell and reading its
// value back, the component style and colour tones passed on, the relays
// of the editors' header and footer buttons, and the grid's side of their
// key protocol.

#include <map>

#include "grid/interaction/KitGridEditorFactory.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridInternal.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/SysUtils.h"

namespace KitGridEditorFactory {

namespace {

constexpr int kFirstDropDownKind = int(edTrackbarDropDown);
constexpr int kDropDownKinds = int(edControlDropDown) - kFirstDropDownKind + 1;
static_assert(kDropDownKinds == 10, "the ten drop-down kinds lie together in TEditorType");

std::map<int, TDropDownEditorMaker>& Makers() {
  static std::map<int, TDropDownEditorMaker> makers;
  return makers;
}

}  // namespace

void RegisterDropDownEditor(TEditorType Kind, TDropDownEditorMaker Maker) {
  if (int(Kind) < kFirstDropDownKind || int(Kind) >= kFirstDropDownKind + kDropDownKinds)
    throw Exception(QStringLiteral("Editor kind %1 has no drop-down control").arg(int(Kind)));
  if (Maker) Makers()[int(Kind)] = std::move(Maker);
  else Makers().erase(int(Kind));
}

bool HasDropDownEditor(TEditorType Kind) { return Makers().count(int(Kind)) != 0; }

IGridDropDownEditor* AsDropDownEditor(TWinControl* Control) { return dynamic_cast<IGridDropDownEditor*>(Control); }

// What the drop-down wrappers may reach of the grid.
class TGridDropDownAccess {
 public:
  static QString& CellCache(TKitStringGrid* G) { return G->FCellCache; }
  static bool& ClickFlag(TKitStringGrid* G) { return G->LButFlg; }
  static void PostEditShow(TKitStringGrid* G) { G->PostGridMessage("GridEditShow", G->Col(), G->Row()); }
  static void Forget(TKitStringGrid* G, TWinControl* E) { G->ForgetDropDownEditor(E); }
  static bool& NoEditChange(TKitStringGrid* G) { return G->FNoEditChange; }
  static bool Unchanged(TKitStringGrid* G) { return G->EditValueUnchanged(); }
  static QString OpenCellText(TKitStringGrid* G) { return G->FEditOpenCellText; }
  static bool OpeningEditorProp(TKitStringGrid* G, int RealCol, int Row) { return G->OpeningEditorProp(RealCol, Row); }
};

TGridDropDownLink::TGridDropDownLink(TComponent* AOwner) : TGridEditorLink(AOwner) {}

QString TGridDropDownLink::CellCache() const { return FGrid ? TGridDropDownAccess::CellCache(FGrid) : QString(); }
QString TGridDropDownLink::NewCellText() const { return FGrid ? FGrid->NewCellText() : QString(); }
QString TGridDropDownLink::CurrentCellText() const { return FGrid ? FGrid->CurrentStoredText() : QString(); }

void TGridDropDownLink::HideEditor() {
  if (FGrid) FGrid->HideInplaceEdit();
}

void TGridDropDownLink::PostEditShow() {
  if (FGrid) TGridDropDownAccess::PostEditShow(FGrid);
}

void TGridDropDownLink::PostTabToForm() {
  if (FGrid && FGrid->HandleAllocated()) kitgrid::PostTabToForm(FGrid->Handle());
}

bool TGridDropDownLink::GoTabs() const { return FGrid && FGrid->Options().Contains(goTabs); }
bool TGridDropDownLink::DirectComboDrop() const { return FGrid && FGrid->MouseActions()->DirectComboDrop(); }
bool TGridDropDownLink::DirectComboClose() const { return FGrid && FGrid->MouseActions()->DirectComboClose(); }

void TGridDropDownLink::FireKeyPress(TObject* Sender, QChar& Key) {
  if (FGrid) FGrid->EditorKeyPress(Sender, Key);
}

void TGridDropDownLink::FireEditChange(const QString& Text) {
  if (FGrid && FGrid->OnEditChange && FGrid->SpecialEditor() && !TGridDropDownAccess::NoEditChange(FGrid))
    FGrid->OnEditChange(FGrid, FGrid->Col(), FGrid->Row(), Text);
}

bool TGridDropDownLink::HoldEditChange(bool Hold) {
  if (!FGrid) return false;
  bool& flag = TGridDropDownAccess::NoEditChange(FGrid);
  const bool was = flag;
  flag = Hold;
  return was;
}

bool TGridDropDownLink::EditorUnchanged() const { return FGrid && TGridDropDownAccess::Unchanged(FGrid); }

QString TGridDropDownLink::UnchangedOr(const QString& Stored) const {
  return EditorUnchanged() ? TGridDropDownAccess::OpenCellText(FGrid) : Stored;
}

bool TGridDropDownLink::EditorProp(int RealCol, int Row) {
  return !FGrid || TGridDropDownAccess::OpeningEditorProp(FGrid, RealCol, Row);
}

bool TGridDropDownLink::TakeClickFlag() {
  if (!FGrid) return false;
  bool& flag = TGridDropDownAccess::ClickFlag(FGrid);
  const bool was = flag;
  flag = false;
  return was;
}

void TGridDropDownLink::HeaderButtonClick(TObject* Sender, int Index) {
  if (FGrid) FGrid->DropDownHeaderButtonClick(Sender, Index);
}
void TGridDropDownLink::FooterButtonClick(TObject* Sender, int Index) {
  if (FGrid) FGrid->DropDownFooterButtonClick(Sender, Index);
}
void TGridDropDownLink::ColorSelectHook(TObject* Sender) {
  if (FGrid) FGrid->ColorSelect(Sender);
}
void TGridDropDownLink::ImageSelectHook(TObject* Sender) {
  if (FGrid) FGrid->ImageSelect(Sender);
}

void TGridDropDownLink::Forget(TWinControl* Editor) {
  if (FGrid && !FGrid->ComponentState().Contains(csDestroying)) TGridDropDownAccess::Forget(FGrid, Editor);
}

}  // namespace KitGridEditorFactory

using namespace KitGridEditorFactory;

// ---------------------------------------------------------------------------
// The controls

bool TKitStringGrid::IsDropDownKind(TEditorType Kind) {
  return int(Kind) >= kFirstDropDownKind && int(Kind) < kFirstDropDownKind + kDropDownKinds;
}

TWinControl* TKitStringGrid::CreatedDropDownEditor(TEditorType Kind) const {
  return IsDropDownKind(Kind) ? FDropDownEditors[size_t(int(Kind) - kFirstDropDownKind)] : nullptr;
}

TWinControl* TKitStringGrid::DropDownEditor(TEditorType Kind) {
  if (!IsDropDownKind(Kind)) return nullptr;
  TWinControl*& slot = FDropDownEditors[size_t(int(Kind) - kFirstDropDownKind)];
  if (slot) return slot;
  auto found = Makers().find(int(Kind));
  if (found == Makers().end()) return nullptr;
  TWinControl* editor = found->second(this);
  if (!editor) return nullptr;
  if (!AsDropDownEditor(editor)) {
    delete editor;
    throw Exception(QStringLiteral("The control made for editor kind %1 is no grid drop-down editor").arg(int(Kind)));
  }
  slot = editor;
  return slot;
}

void TKitStringGrid::ForgetDropDownEditor(TWinControl* Editor) {
  for (TWinControl*& slot : FDropDownEditors)
    if (slot == Editor) slot = nullptr;
  if (FEditCtrl == Editor) FEditCtrl = nullptr;
}

void TKitStringGrid::SetEditorsComponentStyle(TVDXStyle AStyle) {
  // A style shows the editor's value anew: no change of it.
  kitgrid::TFlagScope quiet(this, FNoEditChange, true);
  for (TWinControl* control : FDropDownEditors)
    if (IGridDropDownEditor* editor = control ? AsDropDownEditor(control) : nullptr)
      if (editor->FollowsEditorsStyle()) editor->ApplyComponentStyle(AStyle);
}

// ---------------------------------------------------------------------------
// The relays

void TKitStringGrid::DropDownHeaderButtonClick(TObject* Sender, int ButtonIndex) {
  Q_UNUSED(Sender);
  if (OnDropDownHeaderButtonClick) OnDropDownHeaderButtonClick(this, Col(), Row(), ButtonIndex);
}

void TKitStringGrid::DropDownFooterButtonClick(TObject* Sender, int ButtonIndex) {
  Q_UNUSED(Sender);
  if (OnDropDownFooterButtonClick) OnDropDownFooterButtonClick(this, Col(), Row(), ButtonIndex);
}

void TKitStringGrid::MemoDropDownChange(TObject* Sender) {
  // Only while the memo edits its cell: the text it is given back as its
  // edit ends (Escape) is no edit of the cell.
  if (!FSpecialEditor || !FEditMode) return;
  if (auto* editor = dynamic_cast<TWinControl*>(Sender))
    if (IGridDropDownEditor* e = AsDropDownEditor(editor)) SetEditText(Col(), Row(), e->EditorValue());
}

// ---------------------------------------------------------------------------
// Opening and closing

void TKitStringGrid::ShowDropDownEditor(int ACol, int ARow, const TRect& R, TColor CellColor, TColor FontColor) {
  TWinControl* control = DropDownEditor(FEditControl);
  IGridDropDownEditor* editor = control ? AsDropDownEditor(control) : nullptr;
  if (!editor) return;
  TDropDownCell cell;
  cell.Col = ACol;
  cell.RealCol = DisplToRealCol(ACol);
  cell.Row = ARow;
  cell.Bounds = R;
  // The text is asked for once the editor has its settings: a program's
  // OnGetEditText may read what its OnGetEditorProp gave the editor.
  cell.ReadText = [this, ACol, ARow](QString& Text) { return ReadEditControlText(ACol, ARow, Text); };
  cell.CellColor = CellColor;
  cell.FontColor = FontColor;
  cell.StartChar = FStartEditChar;
  // Opening runs the program's handlers (OnGetEditorProp, the drop-down's
  // OnChange and OnEnter), which may free the grid or the editor.
  const TComponentGuard alive(this), editorAlive(control);
  editor->OpenOverCell(cell);
  if (!alive || !editorAlive) return;
  // A handler that closed the editor as it opened ended the opening.
  if (!FEditMode || !FSpecialEditor) return;
  // The text loaded is no change of the person's, whatever an earlier
  // opening of the same editor left.
  if (auto* edit = dynamic_cast<TCustomEdit*>(control)) edit->SetModified(false);
  // The value as loaded, before a typed start character changes it (it
  // arrives as a posted message).
  RememberEditOpenValue(true);
  if (!alive) return;
  FEditCtrl = control;
}

void TKitStringGrid::HideDropDownEditor(int RealCol, int ARow, bool Keep) {
  TWinControl* control = CreatedDropDownEditor(FEditControl);
  IGridDropDownEditor* editor = control ? AsDropDownEditor(control) : nullptr;
  if (!editor) return;
  if (FEditMode) {
    FEditMode = false;
    // An editor left unchanged or cancelled writes nothing (and raises no
    // OnColorSelected or OnImageSelected): the cell keeps its text. The
    // value's handlers may free the grid or the editor.
    const TComponentGuard alive(this), editorAlive(control);
    if (!Keep) editor->WriteBack(RealCol, ARow);
    if (!alive || !editorAlive) return;
  }
  if (control->HandleAllocated() &&
      (control->Focused() || control->ContainsControl(FindControl(GetFocus()))))
    FRefocusAfterEdit = true;
  editor->CloseEditor();
}
