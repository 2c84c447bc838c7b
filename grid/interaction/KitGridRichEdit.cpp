// The rich-text cell editor and the grid's edRichEdit branch of showing and
// hiding control editors (see KitGridRichEdit.h for the rules).

#include "grid/interaction/KitGridRichEdit.h"

#include <QPalette>
#include <QTextEdit>

#include "grid/model/KitGrid.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/RichText.h"

// ---------------------------------------------------------------------------
// TKitRichEdit

TF_PUBLISHED(TKitRichEdit, TComponent) { return TPublished<TKitRichEdit>(); }

TF_MESSAGE_MAP(TKitRichEdit, TCustomRichEdit) {
  return {
      TF_MESSAGE(CN_NOTIFY, CNNotify),
      TF_MESSAGE(WM_KILLFOCUS, WMKillFocus),
      TF_MESSAGE(CM_WANTSPECIALKEY, CMWantSpecialKey),
  };
}

TKitRichEdit::TKitRichEdit(TComponent* AOwner) : TCustomRichEdit(AOwner), TGridEditorLink(AOwner) {
  if (!FGrid) throw EInvalidCast(QString::fromUtf8(RtlConsts::SInvalidCast));
}

bool TKitRichEdit::SelOffsetIs(LONG Twips) {
  CHARFORMAT2W cf{};
  cf.cbSize = sizeof(cf);
  cf.dwMask = CFM_OFFSET;
  Perform(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  return (cf.dwMask & CFM_OFFSET) && cf.yOffset == Twips;
}

namespace {
// The grid opening its rich-text editor now (making the editor's window,
// loading the cell, putting the caret): the selection moving meanwhile is
// none the program hears of.
TKitStringGrid* RichEditOpeningGrid = nullptr;
}  // namespace

void TKitRichEdit::SetSelOffset(LONG Twips) {
  CHARFORMAT2W cf{};
  cf.cbSize = sizeof(cf);
  cf.dwMask = CFM_OFFSET;
  cf.yOffset = Twips;
  Perform(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
}

void TKitRichEdit::SelNormal() { SetSelOffset(0); }
void TKitRichEdit::SelSubscript() { SetSelOffset(-40); }
void TKitRichEdit::SelSuperscript() { SetSelOffset(40); }
bool TKitRichEdit::IsSelNormal() { return SelOffsetIs(0); }
bool TKitRichEdit::IsSelSubscript() { return SelOffsetIs(-40); }
bool TKitRichEdit::IsSelSuperscript() { return SelOffsetIs(40); }

bool TKitRichEdit::SingleLine() const { return !FGrid->WordWrap() && !FGrid->Multilinecells(); }

bool TKitRichEdit::IsGridEditor() const { return FGrid->FInplaceRichEdit == this; }

LRESULT TKitRichEdit::DialogCode() const { return TCustomRichEdit::DialogCode() | DLGC_WANTTAB; }

void TKitRichEdit::SelectionChange() {
  TCustomRichEdit::SelectionChange();
  if (RichEditOpeningGrid == FGrid) return;
  // Nor while the grid goes (its editor's window taken down moves the
  // caret): the handler would run on a grid half freed.
  if (FGrid->ComponentState().Contains(csDestroying) || ComponentState().Contains(csDestroying)) return;
  if (FGrid->OnRichEditSelectionChange) FGrid->OnRichEditSelectionChange(FGrid);
}

void TKitRichEdit::CNNotify(TMessage& Message) {
  const auto* header = reinterpret_cast<const NMHDR*>(Message.LParam);
  if (header && header->code == EN_REQUESTRESIZE && !ComponentState().Contains(csDesigning)) {
    const RECT rc = reinterpret_cast<const REQRESIZE*>(Message.LParam)->rc;
    FReqWidth = rc.right - rc.left;
    FReqHeight = rc.bottom - rc.top;
    TKitStringGrid* grid = FGrid;
    if (IsGridEditor() && HandleAllocated() && grid->SizeWhileTyping()->Height() && !FLocked && grid->FSpecialEditor) {
      const int a = FReqHeight;
      const int row = grid->FControlEditCell.Y >= 0 ? grid->FControlEditCell.Y : grid->Row();
      const int col = grid->FControlEditCell.X >= 0 ? grid->FControlEditCell.X : grid->Col();
      const TRect cell = grid->CellRect(col, row);
      if (grid->RowHeights(row) < a + 5 && cell.Top + a + 5 < grid->Height()) {
        SetHeight(a + 9);
        grid->SetRowHeights(row, a + 10);
        // The handler may free the grid (this editor with it) or its form:
        // the request ends there.
        const TComponentGuard alive(this);
        if (grid->OnEndRowSize) grid->OnEndRowSize(grid, row);
        if (!alive) return;
      }
    }
  }
  Inherited<TCustomRichEdit>(Message);
}

void TKitRichEdit::KeyDown(Word& Key, TShiftState Shift) {
  TCustomRichEdit::KeyDown(Key, Shift);
  if (Key == 0 || !IsGridEditor() || !FGrid->FSpecialEditor) return;
  TKitStringGrid* grid = FGrid;
  const bool plain = !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt);
  if (Key == VK_TAB && grid->Options().Contains(goTabs)) {
    // The grid takes the focus (the edit ends), moves on and opens the
    // editor there.
    Word k = Key;
    Key = 0;
    FocusGrid();
    grid->KeyDown(k, Shift);
    grid->ShowInplaceEdit();
    return;
  }
  if ((Key == VK_UP || Key == VK_DOWN) && SingleLine() && plain && !Shift.Contains(ssShift)) {
    Word k = Key;
    Key = 0;
    FocusGrid();
    grid->KeyDown(k, Shift);
    return;
  }
  if (Key == VK_RETURN && !Shift.Contains(ssAlt)) {
    // As in the grid's text editor: in a multi-line cell Shift+Enter (and
    // Ctrl+Enter where the grid allows it, and Enter with LineFeedOnEnter)
    // starts a new line; a plain Enter ends the edit.
    const bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift);
    TNavigation* nav = grid->Navigation();
    const bool lineBreak = !SingleLine() && ((ctrl && nav->AllowCtrlEnter()) || (shift && !ctrl) ||
                                             (!ctrl && !shift && nav->LineFeedOnEnter()));
    if (lineBreak) return;  // its character types it
    Key = 0;
    FSwallowReturn = true;
    if (ctrl || shift) return;
    const QString value = grid->RichEditControlText();
    // The validation's handlers may free the grid, and this editor with it.
    const TComponentGuard alive(this);
    if (!StoreAndValidate(value)) {
      if (!alive) return;
      // The editor stays open with the validated text: the text offered
      // (still to be stored), or the one the validation gave instead.
      if (grid->FNewCellText != value) {
        LockSizing();
        LoadCellText(grid->FNewCellText);
        SetModified(true);
        UnlockSizing();
      }
      SelectAll();
      return;
    }
    Done(VK_RETURN, Shift);
    return;
  }
  if (Key == VK_ESCAPE) {
    // Nothing the user did here reaches the cell.
    Key = 0;
    SetModified(false);
    Done(VK_ESCAPE, Shift);
  }
}

void TKitRichEdit::LoadCellText(const QString& Text) {
  const QByteArray bytes = RtfTextToBytes(Text);
  // RTF that does not read as whole is shown as the text it is: the editor
  // never hides part of a cell.
  if (Text.isEmpty() || !LooksLikeRtf(bytes) || !LoadFromRtf(bytes)) {
    Clear();
    RichText()->SetText(Text);
  }
  SetModified(false);
}

void TKitRichEdit::CMWantSpecialKey(TMessage& Message) {
  const Word key = Word(Message.WParam);
  if (key == VK_ESCAPE || key == VK_TAB || key == VK_RETURN) {
    Message.Result = 1;
    return;
  }
  Inherited<TCustomRichEdit>(Message);
}

void TKitRichEdit::KeyPress(QChar& Key) {
  if ((Key == QChar(u'\r') || Key == QChar(u'\n')) && FSwallowReturn) {
    FSwallowReturn = false;
    Key = QChar();
    return;
  }
  if (Key == QChar(27)) {
    Key = QChar();
    return;
  }
  TCustomRichEdit::KeyPress(Key);
}

void TKitRichEdit::WMKillFocus(TMessage& Message) {
  TKitStringGrid* grid = FGrid;
  if (!grid->InvokedFocusChange && IsGridEditor() && grid->FSpecialEditor && grid->FEditControl == edRichEdit &&
      grid->HandleAllocated() && reinterpret_cast<HWND>(Message.WParam) == grid->Handle() &&
      !grid->ComponentState().Contains(csDestroying)) {
    // The edit's end runs the program's handlers, which may free the grid
    // and this editor with it.
    const TComponentGuard alive(this);
    grid->HideInplaceEdit();
    if (!alive) return;
  }
  Inherited<TCustomRichEdit>(Message);
}

// ---------------------------------------------------------------------------
// The grid's side

TKitRichEdit* TKitStringGrid::InplaceRichEdit() {
  if (!FInplaceRichEdit) {
    auto* editor = new TKitRichEdit(this);
    editor->SetVisible(false);
    editor->SetParent(this);
    editor->SetEnabled(false);
    FInplaceRichEdit = editor;
  }
  return FInplaceRichEdit;
}

QString TKitStringGrid::RichEditControlText() {
  const int row = FControlEditCell.Y >= 0 ? FControlEditCell.Y : Row();
  const int rc = DisplToRealCol(FControlEditCell.X >= 0 ? FControlEditCell.X : Col());
  // An editor the user left as it was gives the cell's own text back, so
  // that a plain or a damaged cell is never rewritten by opening it.
  if (!FInplaceRichEdit || !FInplaceRichEdit->Modified()) return StoredCellText(rc, row);
  return RichToString(FInplaceRichEdit->RichText());
}

void TKitStringGrid::ShowRichEditControl(int ACol, int ARow, const TRect& R, TColor Color) {
  const int rc = DisplToRealCol(ACol);
  const int w = R.Right - R.Left - 1;
  const int h = R.Bottom - R.Top - 1;
  TKitRichEdit* editor = InplaceRichEdit();
  // The caret the grid puts is no selection the program hears of: its
  // handler could free the grid while the editor's window is being made.
  TKitStringGrid* const openingBefore = RichEditOpeningGrid;
  RichEditOpeningGrid = this;
  struct TRichEditOpeningEnd {
    TKitStringGrid* Before;
    ~TRichEditOpeningEnd() { RichEditOpeningGrid = Before; }
  } openingEnd{openingBefore};
  editor->ReCreate();
  editor->SetParent(this);
  editor->SetBorderStyle(bsNone);
  editor->SetHideSelection(false);
  editor->SetWordWrap(FWordWrapEx);
  editor->SetBounds(R.Left, R.Top, w, h);
  if (QWidget* widget = editor->WidgetIfAllocated(); widget && Color != clNone) {
    const TColor rgb = ColorToRGB(Color);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
    widget->setPalette(palette);
  }
  // The program's handler may free the grid (or its form) or close the
  // editor: nothing more opens then.
  if (!OpeningEditorProp(rc, ARow)) return;
  editor->LockSizing();
  // Text that names no font takes the cell's, as the painter draws it.
  editor->Font()->Assign(Canvas()->Font());
  editor->RichText()->SetDefaultFont(Canvas()->Font());
  editor->LoadCellText(StoredCellText(rc, ARow));
  if (FNavigation->EditSelectAll()) editor->SelectAll();
  else editor->SetSelStart(int(editor->RichText()->Document()->characterCount()) - 1);
  editor->SetVisible(true);
  editor->SetEnabled(true);
  RECT format{2, 2, R.Right - R.Left - 2, R.Bottom - R.Top - 2};
  editor->Perform(EM_SETRECT, 0, reinterpret_cast<LPARAM>(&format));
  if (editor->CanFocus()) editor->SetFocus();
  if (!FStartEditChar.isNull() && editor->HandleAllocated())
    PostMessage(editor->Handle(), WM_CHAR, WPARAM(FStartEditChar.unicode()), 0);
  FEditCtrl = editor;
  editor->UnlockSizing();
}

void TKitStringGrid::HideRichEditControl(int RCol, int ARow) {
  TKitRichEdit* editor = FInplaceRichEdit;
  if (!editor) {
    FEditMode = false;
    return;
  }
  // Storing the text runs OnSetEditText, whose handler may free the grid
  // (and the editor with it).
  const TComponentGuard alive(this);
  if (editor->Modified()) SetEditorCellText(RCol, ARow, RichToString(editor->RichText()));
  if (!alive) return;
  if (editor->HandleAllocated() && (editor->Focused() || editor->ContainsControl(FindControl(GetFocus()))))
    FRefocusAfterEdit = true;
  editor->SetVisible(false);
  editor->SetEnabled(false);
  FEditMode = false;
}
