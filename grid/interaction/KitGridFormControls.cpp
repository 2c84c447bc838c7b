// Form controls inside cells (see KitGridFormControls.h): the grid finds a
// control's place by laying out the cell's text as it paints it, lays the
// edit or the combo box over it, and writes the value back into the tag.
//
// Rules kept here on purpose:
// - Every event of a form control names the real column of its cell
//   (OnControlComboList, OnControlComboSelect and OnControlEditDone alike).
// - Rebuilding the list of controls placed in cells takes the hidden rows'
//   cells too: their controls stay hidden and come back with their rows.
// - A control placed in a cell is moved by its bounds only: the window
//   system repaints it in its new place, so no width change back and forth
//   is made to force that repaint.

#include "grid/interaction/KitGridFormControls.h"

#include <QLineEdit>
#include <algorithm>
#include <memory>

#include "foundation/KitMiniHTMLEngine.h"
#include "foundation/KitMiniHTMLText.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridBiDi.h"
#include "grid/model/KitGridSettingGroups.h"
#include "grid/model/KitGridSettings.h"
#include "grid/model/KitObjAux.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/StdCtrls.h"

namespace {

bool IsTextLikeControl(const QString& AType) {
  return AType == u"EDIT" || AType == u"PASSWORD" || AType == u"MASK";
}

// The grid of an editor that is usable: present and not being destroyed.
TKitStringGrid* LiveGrid(TComponent* AOwner) {
  auto* grid = dynamic_cast<TKitStringGrid*>(AOwner);
  if (grid == nullptr || grid->ComponentState().Contains(csDestroying)) return nullptr;
  return grid;
}

Word FormControlDoneMessage() { return TKitGridUnit::MessageId(QStringLiteral("GridFormControlDone")); }

}  // namespace

// ---------------------------------------------------------------------------
// The edit

TF_PUBLISHED(TControlEdit, TComponent) { return TPublished<TControlEdit>(); }

TF_MESSAGE_MAP(TControlEdit, TCustomMaskEdit) {
  return {
      TF_MESSAGE(CM_WANTSPECIALKEY, CMWantSpecialKey),
  };
}

TControlEdit::TControlEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) { SetVisible(false); }

TKitStringGrid* TControlEdit::Grid() const { return LiveGrid(Owner()); }

QWidget* TControlEdit::CreateWidget(const TCreateParams& Params, QWidget* ParentWidget) {
  QWidget* w = TCustomMaskEdit::CreateWidget(Params, ParentWidget);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setFrame(false);
  return w;
}

void TControlEdit::CMWantSpecialKey(TMessage& Message) {
  if (Message.WParam == VK_RETURN) {
    Message.Result = 0;
    return;
  }
  // Tab, and Escape, which cancels the edit, stay with the edit (Escape
  // would otherwise go to the form's cancel button).
  if (Message.WParam == VK_TAB || Message.WParam == VK_ESCAPE) {
    Message.Result = 1;
    return;
  }
  Inherited<TCustomMaskEdit>(Message);
}

void TControlEdit::KeyDown(Word& Key, TShiftState Shift) {
  // Escape leaves the control as it was (before the mask's own reset of
  // what was typed, which it covers).
  if (Key == VK_ESCAPE && Shift.Empty()) {
    if (TKitStringGrid* grid = dynamic_cast<TKitStringGrid*>(Parent()) ? Grid() : nullptr;
        grid && grid->FCtrlEditing && IsTextLikeControl(grid->FCtrlType)) {
      Key = 0;
      grid->FormControlCancel();
      return;
    }
  }
  TCustomMaskEdit::KeyDown(Key, Shift);
}

void TControlEdit::KeyPress(QChar& Key) {
  TKitStringGrid* grid = dynamic_cast<TKitStringGrid*>(Parent()) ? Grid() : nullptr;
  if (grid && (Key.unicode() == VK_RETURN || Key.unicode() == VK_TAB)) {
    const bool tab = Key.unicode() == VK_TAB;
    Key = QChar();
    grid->FormControlKey(tab);
    return;
  }
  TCustomMaskEdit::KeyPress(Key);
}

void TControlEdit::DoExit() {
  // The exit handler may free this edit (or its grid with it): the edit's
  // end is the grid's business then.
  const TComponentGuard alive(this);
  TCustomMaskEdit::DoExit();
  if (!alive) return;
  if (TKitStringGrid* grid = Grid(); grid && grid->FCtrlEditing && IsTextLikeControl(grid->FCtrlType))
    grid->DoneFormControlEdit();
}

// ---------------------------------------------------------------------------
// The combo box

TF_PUBLISHED(TControlCombo, TCustomComboBox) { return TPublished<TControlCombo>(); }

TF_MESSAGE_MAP(TControlCombo, TCustomComboBox) {
  return {
      TF_MESSAGE(CM_WANTSPECIALKEY, CMWantSpecialKey),
      TF_MESSAGE(FormControlDoneMessage(), WMFormControlDone),
  };
}

TControlCombo::TControlCombo(TComponent* AOwner) : TCustomComboBox(AOwner) { SetVisible(false); }

TKitStringGrid* TControlCombo::Grid() const { return LiveGrid(Owner()); }

void TControlCombo::CMWantSpecialKey(TMessage& Message) {
  if (Message.WParam == VK_TAB || Message.WParam == VK_ESCAPE) {
    Message.Result = 1;
    return;
  }
  Inherited<TCustomComboBox>(Message);
}

void TControlCombo::KeyDown(Word& Key, TShiftState Shift) {
  // Escape with the list closed leaves the control as it was (the open
  // list takes Escape itself, closing as cancelled).
  if (Key == VK_ESCAPE && Shift.Empty() && !DroppedDown()) {
    if (TKitStringGrid* grid = Grid(); grid && grid->FCtrlEditing && grid->FCtrlType == u"COMBO") {
      Key = 0;
      grid->FormControlCancel();
      return;
    }
  }
  TCustomComboBox::KeyDown(Key, Shift);
}

void TControlCombo::KeyPress(QChar& Key) {
  TKitStringGrid* grid = Grid();
  if (grid && (Key.unicode() == VK_RETURN || Key.unicode() == VK_TAB)) {
    const bool tab = Key.unicode() == VK_TAB;
    Key = QChar();
    grid->FormControlKey(tab);
    return;
  }
  TCustomComboBox::KeyPress(Key);
}

void TControlCombo::DoExit() {
  // The exit handler may free this combo box (or its grid with it).
  const TComponentGuard alive(this);
  TCustomComboBox::DoExit();
  if (!alive) return;
  // The open list takes the keyboard without ending the edit; leaving the
  // combo otherwise keeps what was typed or picked.
  if (DroppedDown()) return;
  if (TKitStringGrid* grid = Grid(); grid && grid->FCtrlEditing && grid->FCtrlType == u"COMBO")
    grid->DoneFormControlEdit();
}

void TControlCombo::Select() {
  // The program's OnSelect may free this combo box (or its grid with it).
  const TComponentGuard alive(this);
  TCustomComboBox::Select();
  if (!alive) return;
  TKitStringGrid* grid = Grid();
  if (grid == nullptr || !grid->FCtrlEditing || grid->FCtrlType != u"COMBO") return;
  const int index = ItemIndex();
  const QString value = index >= 0 && index < Items()->Count() ? Items()->Strings(index) : Text();
  // The cell by its real column: where the cell is kept whatever is hidden.
  if (grid->OnControlComboSelect)
    grid->OnControlComboSelect(grid, grid->FCtrlXY.Y, grid->FCtrlXY.X, index, grid->FCtrlID, value);
}

void TControlCombo::CloseUp() {
  // OnCloseUp may free the combo box.
  const TComponentGuard alive(this);
  TCustomComboBox::CloseUp();
  if (alive && HandleAllocated()) PostMessage(Handle(), FormControlDoneMessage(), 0, 0);
}

void TControlCombo::WMFormControlDone(TMessage&) {
  if (TKitStringGrid* grid = Grid(); grid && grid->FCtrlEditing && grid->FCtrlType == u"COMBO" && !DroppedDown())
    grid->DoneFormControlEdit();
}

// ---------------------------------------------------------------------------
// The grid's side

TRect TKitStringGrid::FormControlRect(int ACol, int ARow, const QString& AID, QString* AType, QString* AValue) {
  if (ACol < 0 || ACol >= ColCount() || ARow < 0 || ARow >= RowCount() || AID.isEmpty()) return TRect();
  const int rc = RealColIndex(ACol);
  // (The cell's text and look are the program's answers, whose handlers may
  // free the grid: no control is anywhere then.)
  const TComponentGuard alive(this);
  const QString text = GetCellEx(rc, ARow);
  if (!alive) return TRect();
  TRect r = CellRect(ACol, ARow);
  if (r.IsEmpty()) return TRect();
  // The cell's text sits where the painter and the click test put it.
  r.Left += FXYOffset.X + 1;
  if (HasCheckBox(rc, ARow)) r.Left += int(Round(FControlLook->CheckSize() * FDPIScale));
  r.Top += FXYOffset.Y + 1;
  r.Right -= FXYOffset.X;
  TCanvas* canvas = Canvas();
  TGridDrawState state;
  auto font = std::make_unique<TFont>();
  font->Assign(Font());
  TBrush brush;
  GetFontProperties(ACol, rc, ARow, state, font.get(), &brush);
  if (!alive) return TRect();
  canvas->Font()->Assign(font.get());
  TMiniHtmlDrawParams params;
  params.HitTestOnly = true;
  params.ControlID = AID;
  params.ScaleFactor = GetDPIScale();
  params.PictureContainer = FPictureContainer;
  params.PictureCache = FImageCache.get();
  params.ImageList = GetGridImages();
  params.URLColor = FURLColor;
  bool ww = FWordWrapEx;
  // (Asked by real column, as the painting asks it.)
  GetWordWrap(rc, ARow, ww);
  if (!alive) return TRect();
  params.WordWrap = ww;
  params.BiDiMode = BiDiMode();
  TMiniHtmlDrawResult result;
  // Laid out as the cell paints it: the control's rectangle where it shows
  // (in the mirrored cell, right to left).
  if (!LayOutAsPainted(*this, canvas, r, [&] { return DrawMiniHtml(canvas, text, r, params, result); }) ||
      result.ControlRect.IsEmpty())
    return TRect();
  if (AType) *AType = result.ControlType.toUpper();
  if (AValue) *AValue = result.ControlValue;
  return result.ControlRect;
}

void TKitStringGrid::StartNextFormControl(int ACol, int ARow, const QString& AfterID) {
  if (ACol < 0 || ACol >= ColCount() || ARow < 0 || ARow >= RowCount()) return;
  // (The cell's text and each control's place are the program's answers,
  // whose handlers may free the grid: the walk ends there.)
  const TComponentGuard alive(this);
  const QString text = GetCellEx(RealColIndex(ACol), ARow);
  if (!alive) return;
  // A control the layout does not place (no width) is passed over; the walk
  // is bounded by the number of tags, so that repeated IDs cannot loop.
  const qsizetype tags = text.count(QStringLiteral("<CONTROL"), Qt::CaseInsensitive);
  QString after = AfterID;
  for (qsizetype i = 0; i <= tags; ++i) {
    const QString id = NextHtmlControlID(text, after);
    if (id.isEmpty() || id == after) break;
    if (StartFormControl(ACol, ARow, id) || !alive) return;
    after = id;
  }
  if (CanFocus()) SetFocus();
}

bool TKitStringGrid::StartFormControl(int ACol, int ARow, const QString& AID) {
  QString type, value;
  const TRect cr = FormControlRect(ACol, ARow, AID, &type, &value);
  if (cr.IsEmpty() || !(IsTextLikeControl(type) || type == u"COMBO")) return false;
  StartFormControlEdit(type, ARow, ACol, cr, value, AID);
  return true;
}

void TKitStringGrid::StartFormControlEdit(const QString& AType, int ARow, int ACol, const TRect& CR,
                                          const QString& AValue, const QString& AID) {
  const QString type = AType.toUpper();
  if (!(IsTextLikeControl(type) || type == u"COMBO")) return;
  // The program's handlers (the edit before stored, the combo's list, the
  // focus moving) may free the grid (or its form).
  const TComponentGuard alive(this);
  if (FCtrlEditing) DoneFormControlEdit();
  if (!alive) return;
  const int rc = RealColIndex(ACol);
  // The control edits its tag in the cell's stored text (the shown text
  // may be a display hook's; the control is placed where that is drawn).
  // A tag only the shown text holds gives what the editor starts from.
  QString text = StoredCellText(rc, ARow);
  if (QString found; !GetHtmlControlValue(text, AID, found)) text = GetCellEx(rc, ARow);
  if (!alive) return;
  FCtrlXY = TPoint(rc, ARow);
  FCtrlID = AID;
  FCtrlType = type;
  FCtrlEditing = true;
  // The tag's own VALUE: the layout gives its text as it is drawn (an
  // "&amp;" as "&&"), which is not what the control holds.
  FCtrlValue = AValue;
  GetHtmlControlValue(text, AID, FCtrlValue);
  if (IsTextLikeControl(type)) {
    if (FFormEdit == nullptr) {
      FFormEdit = new TControlEdit(this);
      FFormEdit->SetParent(this);
    }
    TControlEdit* edit = FFormEdit;
    // The value set runs the edit's OnChange, a program's handler that may
    // free the edit, the grid or the form: the opening ends there (the grid
    // forgot a freed edit and its control's edit).
    const TComponentGuard editAlive(edit);
    edit->SetWidth(0);
    edit->SetPasswordChar(type == u"PASSWORD" ? QChar(u'*') : QChar());
    edit->SetEditMask(type == u"MASK" ? GetHtmlControlProp(text, AID) : QString());
    if (!alive || !editAlive) return;
    edit->SetText(FCtrlValue);
    if (!alive || !editAlive) return;
    edit->SetMaxLength(GetHtmlControlMaxLen(text, AID));
    FCtrlOpenText = edit->Text();
    edit->SetBounds(CR.Left + 1, CR.Top + 8, std::max(0, CR.Right - CR.Left - 4), 14);
    edit->SetVisible(true);
    edit->BringToFront();
    if (edit->CanFocus()) edit->SetFocus();
    return;
  }
  if (FFormCombo == nullptr) {
    FFormCombo = new TControlCombo(this);
    FFormCombo->SetParent(this);
  }
  TControlCombo* combo = FFormCombo;
  // The combo's own handlers (a program's OnChange as its items and text
  // are set) may free it, the grid or the form: the opening ends there.
  const TComponentGuard comboAlive(combo);
  const auto gone = [&] { return !alive || !comboAlive; };
  combo->SetWidth(0);
  bool edit = true;
  int dropCount = 8;
  TStringList values;
  // The program is told the tag's own VALUE, as the end of the edit tells it.
  if (OnControlComboList) OnControlComboList(this, ARow, rc, AID, type, FCtrlValue, &values, edit, dropCount);
  if (gone()) return;
  combo->SetStyle(edit ? csDropDown : csDropDownList);
  if (gone()) return;
  combo->Items()->Assign(&values);
  if (gone()) return;
  // The item spelt exactly as the value is the selected one, else one that
  // differs in letter case alone: an editable combo whose selected item is
  // spelt otherwise than its text would select the exact one in its place
  // once the edit loses the focus (a selection nobody made).
  int index = -1;
  for (int i = 0; i < values.Count() && index < 0; ++i)
    if (values.Strings(i) == FCtrlValue) index = i;
  combo->SetItemIndex(index >= 0 ? index : values.IndexOf(FCtrlValue));
  if (gone()) return;
  if (edit) combo->SetText(FCtrlValue);
  if (gone()) return;
  combo->SetDropDownCount(std::max(1, dropCount));
  combo->SetMaxLength(GetHtmlControlMaxLen(text, AID));
  FCtrlOpenText = combo->Text();
  // The combo keeps its own field height; its list opens as a pop-up.
  combo->SetBounds(CR.Left - 1, CR.Top + 4, std::max(0, CR.Right - CR.Left), combo->Height());
  combo->SetVisible(true);
  combo->BringToFront();
  if (combo->CanFocus()) combo->SetFocus();
  if (gone()) return;
  // Started by a press: the list drops down at the release.
  const bool pressed = GetKeyState(VK_LBUTTON) < 0;
  combo->SetDropOnRelease(pressed);
  if (!pressed) combo->SetDroppedDown(true);
}

void TKitStringGrid::DoneFormControlEdit() {
  if (!FCtrlEditing) return;
  // The cell's change, the focus coming back and OnControlEditDone run the
  // program's handlers, which may free the grid (or its form).
  const TComponentGuard alive(this);
  FCtrlEditing = false;
  if (FFormCombo) FFormCombo->SetDropOnRelease(false);
  const bool textLike = IsTextLikeControl(FCtrlType);
  QString value;
  if (textLike && FFormEdit) value = FFormEdit->Text();
  else if (!textLike && FFormCombo) value = FFormCombo->Text();
  // An editor that shows what it showed when it opened changed nothing:
  // the control keeps its value (also one its editor cannot show, such as
  // a VALUE that is none of a list's items), and the cell is not written.
  const bool changed = value != FCtrlOpenText;
  if (!changed) value = FCtrlValue;
  const int rc = FCtrlXY.X;
  const int row = FCtrlXY.Y;
  // The cell may have gone while the control was edited; then nothing is
  // written.
  if (changed && rc >= 0 && rc < AllColCount() && row >= 0 && row < RowCount()) {
    // Into the stored text: what a display hook adds to the shown text is
    // not the cell's.
    const QString old = StoredCellText(rc, row);
    QString text = old;
    if (SetHtmlControlValue(text, FCtrlID, value) && text != old) SetCells(rc, row, text);
    if (!alive) return;
  }
  // An editor that goes with the focus gives it back to the grid (one left
  // for another control keeps nothing).
  TWinControl* editor = textLike ? static_cast<TWinControl*>(FFormEdit) : static_cast<TWinControl*>(FFormCombo);
  const bool hadFocus = editor != nullptr && editor->HandleAllocated() &&
                        (editor->Focused() || editor->ContainsControl(FindControl(GetFocus())));
  if (textLike && FFormEdit) FFormEdit->SetVisible(false);
  if (!alive) return;
  if (!textLike && FFormCombo) {
    if (FFormCombo->DroppedDown()) FFormCombo->SetDroppedDown(false);
    if (!alive) return;
    if (FFormCombo) FFormCombo->SetVisible(false);
    if (!alive) return;
  }
  if (hadFocus && CanFocus()) SetFocus();
  if (!alive) return;
  const QString type = FCtrlType;
  FCtrlType.clear();
  if (OnControlEditDone) OnControlEditDone(this, row, rc, FCtrlID, type, value);
}

void TKitStringGrid::FormControlCancel() {
  if (!FCtrlEditing) return;
  const TComponentGuard alive(this);
  if (IsTextLikeControl(FCtrlType) && FFormEdit) FFormEdit->SetText(FCtrlOpenText);
  else if (FCtrlType == u"COMBO" && FFormCombo) FFormCombo->SetText(FCtrlOpenText);
  if (alive) FormControlKey(false);
}

void TKitStringGrid::FormControlKey(bool IsTab) {
  // The edit's end (OnControlEditDone among its handlers) and the focus
  // moving may free the grid (or its form): the key ends there.
  const TComponentGuard alive(this);
  const int col = DisplColIndex(FCtrlXY.X);
  const int row = FCtrlXY.Y;
  const QString id = FCtrlID;
  DoneFormControlEdit();
  if (!alive) return;
  if (!IsTab) {
    if (CanFocus()) SetFocus();
    return;
  }
  if (FNavigation->AdvanceAuto()) {
    if (CanFocus()) SetFocus();
    if (alive) AdvanceCell(Col(), Row(), true, false, true, false, true);
    return;
  }
  // The next control of the cell that was edited (the current cell may be
  // another one when the control was clicked).
  StartNextFormControl(col, row, id);
}

void TControlCombo::DropAtRelease(TKitStringGrid* AGrid) {
  TControlCombo* combo = AGrid ? AGrid->FFormCombo : nullptr;
  if (combo == nullptr || !combo->FDropOnRelease) return;
  combo->FDropOnRelease = false;
  if (AGrid->FCtrlEditing && AGrid->FCtrlType == u"COMBO" && combo->Visible()) combo->SetDroppedDown(true);
}

// ---------------------------------------------------------------------------
// Controls placed in cells

void TKitStringGrid::CellControlsUpdate(bool RebuildList) {
  // 1.
  if (!HandleAllocated() || !ccuCall || ComponentState().Contains(csDestroying)) return;
  // 2. The list anew from the cells, hidden rows included (step 5 hides
  // their controls and places them again once their rows show).
  if (RebuildList) {
    FControlList->ClearControls();
    for (int c = 0; c < AllColCount(); ++c)
      for (int r = 0; r < AllRowCount(); ++r)
        if (auto* rec = dynamic_cast<TCellProperties*>(GetCellPropertiesEx(c, r));
            rec != nullptr && rec->Control() != nullptr)
          FControlList->AddControl(c, r, rec->Control());
    FNumCellControls = FControlList->Count();
  }
  const int lastCol = LeftCol() + VisibleColCount();
  const int lastRow = TopRow() + VisibleRowCount();
  auto colInView = [&](int DCol) { return DCol < FixedCols() || (DCol >= LeftCol() && DCol <= lastCol); };
  auto rowInView = [&](int DRow) { return DRow < FixedRows() || (DRow >= TopRow() && DRow <= lastRow); };
  // 3. The cell scroll bar stays on the cell it was shown for (the cell the
  // mouse found it in), and shows nothing while that cell is out of view.
  // (Not moved to the current cell: over another cell it would scroll text
  // that is not there.)
  if (FCellScrollBar != nullptr && FCellScrollBar->Visible() && FScrollCol >= 0 && FScrollRow >= 0) {
    const TRect r = CellRect(FScrollCol, FScrollRow);
    const int gl = GridLineWidth();
    const int w = FCellScrollBar->Width();
    // Where the cell paints its bar: at its right, at its left right to left.
    const TRect bar = ClientOf(*this, TRect(r.Right - w - gl, r.Top + gl, r.Right - gl, r.Top + gl));
    if (colInView(FScrollCol) && rowInView(FScrollRow) && !r.IsEmpty())
      FCellScrollBar->SetBounds(bar.Left, r.Top + gl, w, std::max(0, r.Height() - 2 * gl));
    else FCellScrollBar->SetHeight(0);
  }
  // 4.
  if (FNumCellControls == 0) return;
  // 5.
  for (int i = 0; i < FControlList->Count(); ++i) {
    TControlItem* item = FControlList->Control(i);
    TControl* control = item->Control;
    if (control == nullptr) continue;
    if (IsHiddenRow(item->Y) || IsHiddenColumn(item->X)) {
      control->SetVisible(false);
      continue;
    }
    const int dc = DisplColIndex(item->X);
    const int dr = RealToDisplRow(item->Y);
    // A fixed cell is in view along its fixed side; the other side scrolls
    // like any cell, and a cell out of view shows no control, fixed or not
    // (placed on its cell it would lie over the headers or other cells).
    if (!colInView(dc) || !rowInView(dr)) {
      control->SetVisible(false);
      continue;
    }
    // Over the cell where it shows (mirrored right to left).
    const TRect r = ClientOf(*this, CellRect(dc, dr));
    control->SetBounds(r.Left, r.Top, std::max(0, r.Right - r.Left - 1), std::max(0, r.Bottom - r.Top - 1));
    control->SetVisible(true);
    // 6. Painted anew in its new place.
    control->Invalidate();
  }
}
