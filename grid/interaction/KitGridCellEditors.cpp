// The editors of the control kinds and their key protocol with the grid
// (see KitGridCellEditors.h for the rules).
//
// Where the key protocol keeps to this platform rather than the letter of
// the rules:
// - Combo, a list-like editor left with Left or Right (list open or a
//   drop-down list): the rules switch the direct close of the list off
//   while the editor is hidden, so that the list closing under it is no
//   pick. Here the list's close-up reaches the grid only after the edit has
//   ended (edit mode off), where the direct close never runs; there is
//   nothing to switch off (ArrowOutOfAnOpenComboListIsNoPickOfItsItem).
// - Every editor that takes Tab (spin and unit editors too, which take it
//   whenever the grid validates), a valid Tab without goTabs: the Tab posted to
//   the grid is its dialog-key form (PostTabToForm), the form the message
//   loop gives a key before the control sees it; a posted plain key-down
//   would reach only the grid's key handling here, which ignores Tab
//   without goTabs, and the focus would stay in the grid.

#include "grid/interaction/KitGridCellEditors.h"

#include <QtGlobal>
#include <algorithm>

#include "grid/interaction/KitGridPaste.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridInternal.h"
#include "grid/model/KitGridUtils.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/vcl/Forms.h"
#include "platform/win32/Shell.h"

namespace {

void PostTabToForm(TKitStringGrid* Grid) {
  if (Grid->HandleAllocated()) kitgrid::PostTabToForm(Grid->Handle());
}

}  // namespace

// Known by name to component streaming (the grid unit registers them);
// the properties are those of the published ancestor.
TF_PUBLISHED(TGridCombo, TCustomComboBox) {
  return TPublished<TGridCombo>().Event("OnReturnKey", &TGridCombo::OnReturnKey);
}
TF_PUBLISHED(TGridSpin, TComponent) { return TPublished<TGridSpin>(); }
TF_PUBLISHED(TGridCheckBox, TCheckBox) { return TPublished<TGridCheckBox>(); }
TF_PUBLISHED(TGridEditBtn, TComponent) {
  return TPublished<TGridEditBtn>()
      .Boolean("StopEditAfterClick", &TGridEditBtn::StopEditAfterClick, &TGridEditBtn::SetStopEditAfterClick)
      .Default(false);
}
TF_PUBLISHED(TGridDateTimePicker, TComponent) {
  return TPublished<TGridDateTimePicker>()
      .Integer("MinimumWidth", &TGridDateTimePicker::MinimumWidth, &TGridDateTimePicker::SetMinimumWidth)
      .Default(-1);
}
TF_PUBLISHED(TGridUnitEditBtn, TComponent) { return TPublished<TGridUnitEditBtn>(); }
TF_PUBLISHED(TGridButton, TButton) {
  return TPublished<TGridButton>().String("Text", &TGridButton::Text, &TGridButton::SetText);
}
TF_PUBLISHED(TGridDatePicker, TDateTimePicker) {
  return TPublished<TGridDatePicker>()
      .Boolean("Weeknumbers", &TGridDatePicker::Weeknumbers, &TGridDatePicker::SetWeeknumbers)
      .Default(false)
      .Boolean("ShowToday", &TGridDatePicker::ShowToday, &TGridDatePicker::SetShowToday)
      .Default(true)
      .Boolean("ShowTodayCircle", &TGridDatePicker::ShowTodayCircle, &TGridDatePicker::SetShowTodayCircle)
      .Default(true)
      .String("Text", &TGridDatePicker::Text, &TGridDatePicker::SetText);
}

namespace KitGridCellEditors {

namespace {

bool KeyIn(Word Key, std::initializer_list<Word> Keys) { return std::find(Keys.begin(), Keys.end(), Key) != Keys.end(); }

// The grid hears of every change of an open editor's text (OnEditChange):
// of a new text only (a character typed over the same character selected,
// or a text loaded again, is none; Last is the text the last change left).
// (Not while an editor puts the cell's text back as it closes.)
void EditChanged(TKitStringGrid* Grid, const TWinControl* Editor, const QString& Text, QString& Last) {
  if (Text == Last) return;
  Last = Text;
  if (Grid && Editor->Visible() && !Grid->EditChangeHeld() && Grid->OnEditChange)
    Grid->OnEditChange(Grid, Grid->Col(), Grid->Row(), Text);
}

// The grid's OnKeyPress (Sender the grid) first; Escape, Enter and Tab then
// go no further. False when the key is gone, also when the handler freed
// the editor (with the grid or its form).
bool GridKeyPress(TKitStringGrid* Grid, TComponent* Editor, QChar& Key) {
  const TComponentGuard alive(Editor);
  if (Grid) Grid->EditorKeyPress(Grid, Key);
  if (!alive) return false;
  const char16_t k = Key.unicode();
  if (k == 27 || k == 13 || k == 9) Key = QChar();
  return !Key.isNull();
}

bool NoModifier(TShiftState Shift) {
  return !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt);
}

// The characters a number kind of the edit with a button takes, by the
// default editor's number rules: a null character for a refused one (with a
// beep where that editor beeps, silently where it drops the key). With Ctrl
// held every character is passed.
QChar NumberChar(TEditorType Kind, QChar Ch, const QString& Text, int SelStart, const QString& Selected, bool Ctrl) {
  const char16_t c = Ch.unicode();
  if (c < 32) return Ch;
  const bool numeric = Kind == edNumericEditBtn || Kind == edNumericUnitEditBtn;
  const bool floating = Kind == edFloatEditBtn || Kind == edFloatUnitEditBtn;
  if (!numeric && !floating) return Ch;
  if (Ctrl || Ch.isDigit()) return Ch;
  if (floating) {
    // Keys that make no number, a thousand separator and a second decimal
    // separator are dropped without a sound.
    if (!IsNumericKey(Ch)) return QChar();
    const QChar decimal = FormatSettings.DecimalSeparator;
    if (Ch == FormatSettings.ThousandSeparator && Ch != decimal) return QChar();
    if (Ch == decimal) return !Text.contains(Ch) || Selected.contains(Ch) ? Ch : QChar();
  }
  if (c == '-') {
    const bool minusFree = !Text.contains(u'-') || Selected.contains(u'-');
    if (minusFree && (SelStart == 0 || Selected.contains(u'-'))) return Ch;
  }
  MessageBeep(0);
  return QChar();
}

}  // namespace

int CellTextToInt(const QString& Text) {
  int i = 0;
  const int n = int(Text.size());
  while (i < n && (Text[i] == u' ' || Text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < n && (Text[i] == u'-' || Text[i] == u'+')) {
    negative = Text[i] == u'-';
    ++i;
  }
  int base = 10;
  if (i < n && Text[i] == u'$') {
    base = 16;
    ++i;
  } else if (i + 1 < n && Text[i] == u'0' && (Text[i + 1] == u'x' || Text[i + 1] == u'X')) {
    base = 16;
    i += 2;
  }
  qint64 value = 0;
  for (; i < n; ++i) {
    const int digit = QChar(Text[i]).isDigit() && Text[i].unicode() < 128 ? Text[i].unicode() - '0'
                      : base == 16 && Text[i].toLower() >= u'a' && Text[i].toLower() <= u'f'
                          ? Text[i].toLower().unicode() - 'a' + 10
                          : -1;
    if (digit < 0) break;
    value = value * base + digit;
    // Beyond the integer range the value stays at its bound.
    if (value > qint64(INT_MAX) + 1) value = qint64(INT_MAX) + 1;
  }
  if (negative) value = -value;
  return int(std::clamp<qint64>(value, INT_MIN, INT_MAX));
}

bool CreationStylesChanged(const TWinControl& Control, const TCreateParams& Fresh) {
  if (!Control.HandleAllocated()) return false;
  constexpr DWORD kState = WS_VISIBLE | WS_DISABLED;
  return (Control.WindowStyle() & ~kState) != (Fresh.Style & ~kState) || Control.WindowExStyle() != Fresh.ExStyle;
}

namespace {

// CreateParams is protected in TWinControl; a member pointer named through a
// class that makes it public calls it (virtually) on any control.
struct TCreateParamsAccess : TWinControl {
  using TWinControl::CreateParams;
};

}  // namespace

void RecreateIfStylesChanged(TWinControl& Control) {
  TCreateParams params;
  (Control.*&TCreateParamsAccess::CreateParams)(params);
  if (CreationStylesChanged(Control, params)) Control.RecreateWnd();
}

// ---------------------------------------------------------------------------
// The shared protocol

TGridEditorLink::TGridEditorLink(TComponent* AOwner) : FGrid(dynamic_cast<TKitStringGrid*>(AOwner)) {
  if (AOwner && !FGrid) throw EInvalidCast(QString::fromUtf8(RtlConsts::SInvalidCast));
}

bool TGridEditorLink::GridTakesTab() const { return FGrid && FGrid->EditorWantsTab(); }

bool TGridEditorLink::StoreAndValidate(const QString& Text) {
  if (!FGrid) return false;
  // The validation's handlers (and a check box's texts, the program's
  // answers) may free the grid, and the editor with it: false then, and
  // nothing of either is touched.
  const TComponentGuard alive(FGrid);
  // What the editor holds now: closing with it stores nothing more.
  const QString held = FGrid->EditControlText();
  if (!alive) return false;
  FGrid->SetCurrentCell(Text);
  if (!alive) return false;
  const bool valid = FGrid->ValidateCell(Text);
  if (!alive) return false;
  if (!valid) FGrid->FNoAutoAdvance = true;
  // Only a value the validation changed needs keeping from the closing
  // write (an unchanged one is written as always, which keeps the tags of
  // a mini-HTML cell).
  FValidated = valid && FGrid->CurrentStoredText() != Text;
  FValidatedValue = held;
  return valid;
}

bool TGridEditorLink::TakeValidated(const QString& Value) {
  const bool kept = FValidated && Value == FValidatedValue;
  FValidated = false;
  FValidatedValue.clear();
  return kept;
}

void TGridEditorLink::ExitEdit() {
  if (!FGrid || !FGrid->FSpecialEditor || FGrid->ComponentState().Contains(csDestroying)) return;
  TKitStringGrid* grid = FGrid;
  // The focus leaves while the editor still holds the value the program
  // rejected (the cell kept its old text): that value does not go into the
  // cell, and the edit is over, as after Escape, so that nothing validates
  // it or puts a text back later.
  // (Either way the edit ends here, and editing on a double click only,
  // which a refusal suspended so that the editor could come back, holds
  // again.)
  // (A check box's texts are the program's answers, whose handler may free
  // the grid and this editor with it: nothing of either is touched then.)
  const TComponentGuard gridAlive(grid);
  bool rejectedHeld = false;
  if (grid->FEditing && !grid->FLastValidation) {
    const QString held = grid->EditControlText();
    if (!gridAlive) return;
    rejectedHeld = held == grid->FNewCellText;
  }
  if (rejectedHeld) {
    grid->FEditControlCancelled = true;
    grid->FEditing = false;
    grid->FLastValidation = true;
    grid->RestoreValidateDblClick();
  } else if (grid->FEditing && FocusLeftGrid()) {
    // The focus goes to another control of the form: the edit ends here.
    // A changed value is validated now, as a committing key validates it,
    // and stored, or, rejected, leaves the cell as it was (an unchanged one
    // leaves the cell as it was anyway, and is validated only with
    // AlwaysValidate, as a committing key validates it then). Left to the
    // grid's next gain of the focus, the validation would reopen this
    // editor at the next click on any other cell and hand it the cell's old
    // text.
    const bool unchanged = grid->EditValueUnchanged();
    if (!gridAlive) return;
    if (!unchanged || grid->AlwaysValidate()) {
      const QString value = grid->EditControlText();
      if (!gridAlive) return;
      const bool valid = StoreAndValidate(value);
      if (!gridAlive) return;
      if (!grid->FSpecialEditor) return;
      if (!valid) {
        grid->FEditControlCancelled = true;
        grid->FLastValidation = true;
      }
    }
    grid->FEditing = false;
    grid->RestoreValidateDblClick();
  }
  grid->HideInplaceEdit();
}

bool TGridEditorLink::FocusLeftGrid() const {
  TWinControl* next = FindControl(GetFocus());
  return next && next != FGrid && !FGrid->ContainsControl(next);
}

void TGridEditorLink::FocusGrid() {
  if (FGrid && FGrid->CanFocus()) FGrid->SetFocus();
}

void TGridEditorLink::TabToNextEdit(TShiftState Shift) {
  TKitStringGrid* grid = FGrid;
  // Closing the editor stores its value, whose handlers may free the grid
  // (and the editor with it) or the editor: nothing of this link is read
  // after it.
  const TComponentGuard alive(grid);
  grid->HideInplaceEdit();
  if (!alive) return;
  if (grid->CanFocus()) grid->SetFocus();
  if (!alive) return;
  grid->AdvanceToNextEdit(Shift.Contains(ssShift));
}

bool TGridEditorLink::ClaimsEditKey(Word Key) const {
  if (Key == VK_RETURN || Key == VK_ESCAPE) return true;
  return Key == VK_TAB && GridTakesTab();
}

void TGridEditorLink::WalkOut(bool Forward, bool ValidateFirst, const QString& Text) {
  TKitStringGrid* grid = FGrid;
  TNavigation* nav = grid->Navigation();
  if (ValidateFirst && !StoreAndValidate(Text)) return;
  // A neighbour with a clickable control becomes current itself.
  const int col = grid->Col();
  // A display column: the span in display columns.
  const int target = Forward ? col + grid->DisplCellSpan(col, grid->Row()).X + 1 : col - 1;
  const bool inRange = Forward ? col < grid->ColCount() - grid->FixedRightCols() - 1 : col > grid->FixedCols();
  if (inRange && grid->HasClickableControl(grid->DisplToRealCol(target), grid->Row())) {
    if (!ValidateFirst && !StoreAndValidate(Text)) return;
    grid->HideInplaceEdit();
    grid->SetCol(target);
    return;
  }
  // Else the grid moves on from left to right for the call. The editor
  // closes first (its text goes into its cell, the focus back to the grid):
  // the grid taking the focus from an editor still open would show the
  // editor again on its way and hide it with the focus on neither, the
  // next keys lost, and the next walk out from that state would carry the
  // text to the neighbour instead of its own cell.
  // (Closing runs the program's handlers, which may free this editor:
  // nothing of it is read after.)
  const TComponentGuard alive(grid);
  grid->HideInplaceEdit();
  if (!alive) return;
  if (grid->CanFocus()) grid->SetFocus();
  if (!alive) return;
  const TAdvanceDirection direction = nav->AdvanceDirection();
  if (!Forward || direction == adTopBottom || direction == adTopBottomInCol) nav->SetAdvanceDirection(adLeftRight);
  grid->AdvanceCell(grid->Col(), grid->Row(), false, false, Forward, false, true);
  nav->SetAdvanceDirection(direction);
  if (nav->CursorWalkAlwaysEdit()) grid->ShowInplaceEdit();
}

int TGridEditorLink::ClickedChar(HWND Edit) {
  if (!FGrid || !FGrid->LButFlg || !Edit) return -1;
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(Edit, &p);
  RECT client;
  GetClientRect(Edit, &client);
  if (p.x < 0 || p.y < 0 || p.x > client.right || p.y > client.bottom) return -1;
  const LRESULT at = SendMessage(Edit, EM_CHARFROMPOS, 0, MAKELPARAM(p.x, p.y));
  if (at == -1) return -1;
  FGrid->LButFlg = false;
  return LOWORD(at);
}

void TGridEditorLink::Done(Word Key, TShiftState Shift) {
  TKitStringGrid* grid = FGrid;
  // Leaving the editor moves the focus, whose OnExit may free the grid (or
  // its form).
  const TComponentGuard alive(grid);
  grid->DoneInplaceEdit(Key, Shift);
  if (!alive) return;
  // Every key that stored the value (not Escape) opens the editor of the
  // cell the grid moved to.
  if (grid->Navigation()->AdvanceOnEnter() && grid->Navigation()->AdvanceAutoEdit() && Key != VK_ESCAPE)
    grid->ShowInplaceEdit();
}

// ---------------------------------------------------------------------------
// Spin edit

TF_MESSAGE_MAP(TGridSpin, TKsgSpinEdit) {
  return {
      TF_MESSAGE(CM_WANTSPECIALKEY, CMWantSpecialKey),
  };
}

TGridSpin::TGridSpin(TComponent* AOwner) : TKsgSpinEdit(AOwner), TGridEditorLink(AOwner) {
  SetMaxValue(100);
  SetMinValue(0);
  SetIncrement(1);
}

void TGridSpin::CMWantSpecialKey(TMessage& Message) {
  // Tab also when the grid validates without goTabs: it is validated here
  // first and passed on to the form only when it stands.
  if (ClaimsEditKey(Word(Message.WParam))) {
    Message.Result = 1;
    return;
  }
  Inherited<TKsgSpinEdit>(Message);
}

void TGridSpin::ClampValue() {
  if (SpinType() == KsgSpin::sptNormal) {
    if (MinValue() == MaxValue() && !FAlwaysValidate) return;
    const int v = Value();
    if (v < MinValue()) SetValue(MinValue());
    else if (v > MaxValue()) SetValue(MaxValue());
  } else if (SpinType() == KsgSpin::sptFloat) {
    if (MinFloatValue() == MaxFloatValue() && !FAlwaysValidate) return;
    const double v = FloatValue();
    if (v < MinFloatValue()) SetFloatValue(MinFloatValue());
    else if (v > MaxFloatValue()) SetFloatValue(MaxFloatValue());
  }
}

void TGridSpin::FireSpinClick(bool Up) {
  if (!FGrid) return;
  TKitStringGrid* g = FGrid;
  switch (SpinType()) {
    case KsgSpin::sptNormal:
      if (g->OnSpinClick) g->OnSpinClick(g, g->Col(), g->Row(), Value(), Up);
      break;
    case KsgSpin::sptFloat:
      if (g->OnFloatSpinClick) g->OnFloatSpinClick(g, g->Col(), g->Row(), FloatValue(), Up);
      break;
    case KsgSpin::sptDate:
      if (g->OnDateSpinClick) g->OnDateSpinClick(g, g->Col(), g->Row(), DateValue(), Up);
      break;
    case KsgSpin::sptTime:
      if (g->OnTimeSpinClick) g->OnTimeSpinClick(g, g->Col(), g->Row(), TimeValue(), Up);
      break;
  }
}

// The step's change is told to the grid's OnEditChange, whose handler may
// free the grid and this editor with it: the step ends there.
void TGridSpin::UpClick() {
  const TComponentGuard alive(this);
  TKsgSpinEdit::UpClick();
  if (alive) FireSpinClick(true);
}

void TGridSpin::DownClick() {
  const TComponentGuard alive(this);
  TKsgSpinEdit::DownClick();
  if (alive) FireSpinClick(false);
}

void TGridSpin::KeyDown(Word& Key, TShiftState Shift) {
  // The validation runs the program's handlers, which may free the grid
  // and this editor with it.
  const TComponentGuard alive(this);
  if (!FGrid) {
    TKsgSpinEdit::KeyDown(Key, Shift);
    return;
  }
  TKitStringGrid* grid = FGrid;
  if (Key == VK_HOME || Key == VK_END) {
    const bool home = Key == VK_HOME;
    if (SpinType() == KsgSpin::sptNormal) SetValue(home ? MaxValue() : MinValue());
    else if (SpinType() == KsgSpin::sptFloat) SetFloatValue(home ? MaxFloatValue() : MinFloatValue());
    if (!alive) return;  // (the change's handler freed the grid)
    if (grid->OnSpinClick) grid->OnSpinClick(grid, grid->Col(), grid->Row(), Value(), home);
    if (!alive) return;
  }
  if (!KeyIn(Key, {VK_TAB, VK_RETURN, VK_ESCAPE})) {
    TKsgSpinEdit::KeyDown(Key, Shift);
    return;
  }
  // What the key does to the text from here on (stores, validates and
  // shows the stored text, or puts the cell's back) is no change the
  // program hears of.
  kitgrid::TFlagScope programText(grid, grid->FNoEditChange, true);
  if (Key == VK_ESCAPE) {
    // The cell's text goes back quietly (the edit is over: no change of
    // the editor's text reaches the cell or OnEditChange), and the cell
    // keeps it.
    grid->FEditControlCancelled = true;
    SetText(grid->FCellCache);
    if (SpinType() == KsgSpin::sptNormal) SetValue(CellTextToInt(grid->FCellCache));
    else if (SpinType() == KsgSpin::sptFloat) SetFloatValue(StrToFloatDef(grid->FCellCache, 0.0));
  } else {
    // A date spin holding no date (a day its month does not have, an
    // emptied text) stores nothing: the key is refused as a value the
    // validation rejects, the cell's date shown again, the edit going on.
    // (Emptied, it stores an empty cell with AllowEmptyValue, or when the
    // cell was empty.)
    if (RefusesNoDate(grid)) {
      MessageBeep(0);
      grid->FNoAutoAdvance = true;
      SetText(grid->FCellCache);
      if (!alive) {
        Key = 0;
        return;
      }
      SetSelStart(int(Text().size()));
      Key = 0;
      Invalidate();
      return;
    }
    ClampValue();
    // A value is stored in the spin's spelling. A cell text the spin cannot
    // show (no digit for the whole-number spin, which shows 0; no number
    // for the float spin, which shows 0 too; no date or time for the date
    // and time spins, which show the current one), or one it was given
    // otherwise (a program's OnGetEditText): committed unchanged, the cell
    // keeps it.
    QString value = Text();
    if (grid->EditValueUnchanged()) {
      const QString cell = grid->EditControlText();
      TDateTime moment = 0;
      Extended number = 0;
      bool shown = true;
      switch (SpinType()) {
        case KsgSpin::sptDate: shown = TryStrToDate(cell, moment); break;
        case KsgSpin::sptTime: shown = TryStrToTime(cell, moment); break;
        case KsgSpin::sptFloat: shown = TryStrToFloat(ExtractFloatText(cell), number); break;
        default: shown = std::any_of(cell.cbegin(), cell.cend(), [](QChar c) { return c.isDigit(); }); break;
      }
      const bool given = grid->FEditTextCell.X >= 0 && Text() == grid->FEditTextPlain;
      if (!shown || given) value = cell;
    }
    const bool kept = value != Text();
    if (!StoreAndValidate(value)) {
      if (!alive) {
        Key = 0;
        return;
      }
      SetText(grid->CurrentStoredText());
      SetSelStart(int(Text().size()));
      Key = 0;
      Invalidate();
      return;
    }
    // A kept text stays out of the spin (a date spin would read it as the
    // zero date and store that on closing); a corrected one is shown.
    if (!kept || grid->CurrentStoredText() != value) SetText(grid->CurrentStoredText());
  }
  if (Key == VK_TAB && grid->Options().Contains(goTabs)) {
    Key = 0;
    TabToNextEdit(Shift);
    return;
  }
  if (Key == VK_TAB) PostTabToForm(grid);
  const Word key = Key;
  Key = 0;
  Done(key, Shift);
}

bool TGridSpin::RefusesNoDate(TKitStringGrid* Grid) {
  // (An editor opened and left alone holds a date: the spin shows the
  // cell's, or today's when the cell holds none.)
  if (SpinType() != KsgSpin::sptDate) return false;
  const QString text = Text().trimmed();
  TDateTime day = 0;
  if (TryStrToDate(text, day)) return false;
  return !text.isEmpty() || !(AllowEmptyValue() || Grid->FCellCache.isEmpty());
}

bool TGridSpin::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  TKitStringGrid* grid = FGrid;
  if (!grid || !grid->HandleAllocated() || !Visible()) return TKsgSpinEdit::DoMouseWheel(Shift, WheelDelta, MousePos);
  // The message as the window system would pass it on to the parent: the
  // notches, the held buttons and keys, the point on the screen.
  WORD keys = 0;
  if (Shift.Contains(ssShift)) keys |= MK_SHIFT;
  if (Shift.Contains(ssCtrl)) keys |= MK_CONTROL;
  if (Shift.Contains(ssLeft)) keys |= MK_LBUTTON;
  if (Shift.Contains(ssRight)) keys |= MK_RBUTTON;
  if (Shift.Contains(ssMiddle)) keys |= MK_MBUTTON;
  grid->Perform(WM_MOUSEWHEEL, MAKEWPARAM(keys, WORD(SHORT(std::clamp(WheelDelta, -32768, 32767)))),
                MAKELPARAM(WORD(SHORT(MousePos.X)), WORD(SHORT(MousePos.Y))));
  return true;
}

void TGridSpin::KeyPress(QChar& Key) {
  if (!GridKeyPress(FGrid, this, Key)) return;
  TKsgSpinEdit::KeyPress(Key);
}

void TGridSpin::Change() {
  const TComponentGuard alive(this);
  TKsgSpinEdit::Change();
  if (!alive) return;
  EditChanged(FGrid, this, Text(), FChangedText);
}

void TGridSpin::DoExit() {
  // The value pulled into its limits is told to OnEditChange, and closing
  // the editor stores it: handlers of either may free the grid and this
  // editor with it, and the leaving ends there.
  const TComponentGuard alive(this);
  if (FGrid && FGrid->FSpecialEditor) ClampValue();
  if (!alive) return;
  ExitEdit();
  if (!alive) return;
  TKsgSpinEdit::DoExit();
}

// ---------------------------------------------------------------------------
// Combo box

TF_MESSAGE_MAP(TGridCombo, TKsgCustomCombo) {
  return {
      TF_MESSAGE(CM_WANTSPECIALKEY, CMWantSpecialKey),
  };
}

TGridCombo::TGridCombo(TComponent* AOwner) : TKsgComboBox(AOwner), TGridEditorLink(AOwner) { SetButtonWidth(16); }

void TGridCombo::CMWantSpecialKey(TMessage& Message) {
  if (ClaimsEditKey(Word(Message.WParam))) {
    Message.Result = 1;
    return;
  }
  Inherited<TKsgCustomCombo>(Message);
}

void TGridCombo::SizeDropDownWidth() {
  if (!FGrid || !HandleAllocated()) return;
  int w = Width();
  TCanvas* canvas = FGrid->Canvas();
  canvas->Font()->Assign(Font());
  const bool scrolls = Items()->Count() > DropDownCount();
  for (int i = 0; i < Items()->Count(); ++i) {
    const int t = canvas->TextWidth(Items()->Strings(i));
    if (scrolls) {
      if (t > w - 25) w = t + 25;
    } else if (t > w - 5) {
      w = t + 8;
    }
  }
  Perform(CB_SETDROPPEDWIDTH, WPARAM(w), 0);
}

void TGridCombo::DoComboChange() {
  if (!FGrid) return;
  TKitStringGrid* g = FGrid;
  const int rc = g->RealColIndex(g->Col());
  const int index = ItemIndex();
  const QString text = index >= 0 && index < Items()->Count() ? Items()->Strings(index) : Text();
  // The handler may free the grid (and this combo with it) or its form.
  const TComponentGuard alive(this), gridAlive(g);
  if (g->OnComboChange) g->OnComboChange(g, rc, g->Row(), index, text);
  if (!alive || !gridAlive) return;
  // Typed text that is none of the items changes the value as well: the
  // event comes with no object then.
  if (g->OnComboObjectChange)
    g->OnComboObjectChange(g, rc, g->Row(), index, text,
                           index >= 0 && index < Items()->Count() ? Items()->Objects(index) : nullptr);
}

void TGridCombo::WheelStep(int WheelParam) {
  const int index = KsgCombo::WheelItemIndex(ItemIndex(), Items()->Count(), WheelParam);
  if (index < 0) return;
  SetItemIndex(index);
  if (!FGrid) return;
  TKitStringGrid* g = FGrid;
  // OnEditChange's handler may free the grid and this combo with it: the
  // step ends there.
  const TComponentGuard alive(this);
  if (g->OnEditChange) g->OnEditChange(g, g->Col(), g->Row(), Text());
  if (!alive) return;
  DoComboChange();
}

bool TGridCombo::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (!FGrid) return TKsgComboBox::DoMouseWheel(Shift, WheelDelta, MousePos);
  // One step per notch, never past either end of the list.
  WheelStep(WheelDelta);
  return true;
}

void TGridCombo::KeyDown(Word& Key, TShiftState Shift) {
  // The validation runs the program's handlers, which may free the grid
  // and this editor with it.
  const TComponentGuard alive(this);
  if (!FGrid) {
    TKsgComboBox::KeyDown(Key, Shift);
    return;
  }
  TKitStringGrid* grid = FGrid;
  const TComponentGuard gridAlive(grid);
  // 1.
  if (!KeyIn(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN}) &&
      grid->OnKeyDown)
    grid->OnKeyDown(grid, Key, Shift);
  if (!alive) {
    Key = 0;
    return;
  }
  FForced = false;
  // 2.
  const bool listLike = Style() == csDropDownList || DroppedDown();
  const bool handled = listLike ? KeyIn(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_LEFT, VK_RIGHT})
                                : KeyIn(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_END, VK_UP, VK_DOWN});
  FWorkMode = Key != VK_BACK && Key != VK_DELETE;
  // 3. Up and Down leave the cell at once (the key stops here).
  if ((Key == VK_UP || Key == VK_DOWN) && !grid->Navigation()->ComboGetUpDown() && !DroppedDown()) {
    Word key = Key;
    Key = 0;
    grid->HideInplaceEdit();
    if (!alive || !gridAlive) return;
    const bool alwaysEdit = grid->Navigation()->AlwaysEdit();
    grid->Navigation()->SetAlwaysEdit(false);
    FocusGrid();
    if (!gridAlive) return;
    grid->KeyDown(key, Shift);
    if (!gridAlive) return;
    grid->Navigation()->SetAlwaysEdit(alwaysEdit);
    return;
  }
  // 4.
  if (!handled || (Key == VK_DOWN && Shift.Contains(ssAlt))) {
    TKsgComboBox::KeyDown(Key, Shift);
    return;
  }
  // What the key does to the text from here on (stores, validates and
  // shows the stored text, or puts the cell's back) is no change the
  // program hears of.
  kitgrid::TFlagScope programText(grid, grid->FNoEditChange, true);
  // 5.
  grid->FNewCellText = Text();
  // 6.
  if (Key == VK_ESCAPE) {
    SetText(grid->FCellCache);
    SelectItem(grid->FCellCache);
    // The item picked for the cell's text may be spelt otherwise: the cell
    // keeps its own.
    grid->FEditControlCancelled = true;
    Key = 0;
    grid->HideInplaceEdit();
    if (!alive) return;
    FocusGrid();
    return;
  }
  // The value a committing key stores: the combo's, or, left unchanged,
  // the cell's own text (the list shows an item or none for it, a program's
  // edit text may spell it otherwise).
  const QString value = grid->EditValueUnchanged() ? grid->EditControlText() : Text();
  // 7.
  if (Key == VK_RETURN || Key == VK_UP || Key == VK_DOWN) {
    if (!StoreAndValidate(value)) {
      if (!alive) {
        Key = 0;
        return;
      }
      SetText(grid->FNewCellText);
      if (Style() != csDropDownList) SelectAll();
      Invalidate();
      Key = 0;
      return;
    }
    if (Style() == csDropDownList) SelectItem(grid->CurrentStoredText());
    else SetText(grid->CurrentStoredText());
  }
  // 8.
  if (Key == VK_TAB && GridTakesTab()) {
    if (DroppedDown()) SetDroppedDown(false);
    if (!StoreAndValidate(value)) {
      if (!alive) {
        Key = 0;
        return;
      }
      SetText(grid->FNewCellText);
      SetSelStart(int(Text().size()));
      Invalidate();
      Key = 0;
      return;
    }
    if (grid->CurrentStoredText() != Text()) {
      if (Style() == csDropDownList) SelectItem(grid->CurrentStoredText());
      else SetText(grid->CurrentStoredText());
    }
    if (grid->Options().Contains(goTabs)) {
      Key = 0;
      if (!(Style() == csDropDownList && ItemIndex() < 0)) {
        grid->HideInplaceEdit();
        if (!alive || !gridAlive) return;
        FocusGrid();
        if (!gridAlive) return;
      }
      grid->AdvanceToNextEdit(Shift.Contains(ssShift));
      return;
    }
    PostTabToForm(grid);
  }
  // 9.
  if (listLike) {
    if (Key == VK_LEFT || Key == VK_RIGHT) {
      const bool back = Shift.Contains(ssShift);
      Word key = Key;
      Key = 0;
      // The same value a committing key stores: left unchanged on a text
      // that is none of the items, the cell keeps its own.
      grid->HideInplaceEdit();
      if (!alive || !gridAlive) return;
      grid->SetEditorCellText(grid->RealColIndex(grid->Col()), grid->Row(), value);
      if (!alive || !gridAlive) return;
      FocusGrid();
      if (!gridAlive) return;
      if (grid->Navigation()->SkipReadOnly())
        grid->AdvanceCell(grid->Col(), grid->Row(), true, false, !back, false, true);
      else
        grid->KeyDown(key, Shift);
      return;
    }
  } else if (Key == VK_END) {
    TKsgComboBox::KeyDown(Key, Shift);
    return;
  }
  // 10.
  FAdvance = true;
  const Word key = Key;
  Key = 0;
  grid->DoneInplaceEdit(key, Shift);
  if (!gridAlive) return;
  if (key != VK_ESCAPE && grid->Navigation()->AdvanceOnEnter() && grid->Navigation()->AdvanceAutoEdit())
    grid->PostGridMessage("GridEditShow", grid->Col(), grid->Row());
}

void TGridCombo::KeyUp(Word& Key, TShiftState Shift) {
  // The grid's OnKeyUp, the walk out of the cell and the combo's own key-up
  // run the program's handlers, which may free the grid (and this editor
  // with it): the key ends there.
  const TComponentGuard alive(this);
  if (FGrid && !KeyIn(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_UP, VK_DOWN}) && FGrid->OnKeyUp)
    FGrid->OnKeyUp(FGrid, Key, Shift);
  if (!alive) {
    Key = 0;
    return;
  }
  // Left at the start or Right at the end of the text walks out of the cell.
  if (FGrid && Style() == csDropDown && FGrid->Navigation()->CursorWalkEditor() && NoModifier(Shift) &&
      SelLength() == 0 &&
      ((Key == VK_LEFT && SelStart() == 0) || (Key == VK_RIGHT && SelStart() == int(Text().size())))) {
    const bool forward = Key == VK_RIGHT;
    Key = 0;
    TKitStringGrid* grid = FGrid;
    const TComponentGuard gridAlive(grid);
    WalkOut(forward, false, Text());
    if (gridAlive) grid->FNoAutoAdvance = false;
    return;
  }
  if (FGrid) FGrid->FNoAutoAdvance = false;
  const bool enter = Key == VK_RETURN;
  if (!enter) TKsgComboBox::KeyUp(Key, Shift);
  if (!alive) return;
  // Typed characters complete, a space among them (not the editing and
  // moving keys below 0x30: completing after Backspace would put back what
  // was just taken away).
  if (FGrid && Style() == csDropDown && FWorkMode && !enter && (Key >= 0x30 || Key == VK_SPACE)) TypeAhead();
}

void TGridCombo::KeyPress(QChar& Key) {
  const int before = ItemIndex();
  // The program's handlers may free the combo (with the grid or its form).
  const TComponentGuard alive(this);
  if (FGrid) FGrid->EditorKeyPress(this, Key);
  if (!alive) return;
  const char16_t k = Key.unicode();
  if (k == 13 && OnReturnKey) OnReturnKey(this);
  if (!alive) return;
  if (k == 27 || k == 13 || k == 9) {
    Key = QChar();
    return;
  }
  TKsgComboBox::KeyPress(Key);
  if (alive && ItemIndex() != before) DoComboChange();
}

void TGridCombo::TypeAhead() {
  TKitStringGrid* grid = FGrid;
  if (!grid->Lookup()) return;
  const int caret = SelStart();
  const QString typed = Text().left(caret);
  if (typed.isEmpty()) return;
  const TStrings* lookup = grid->Lookup() ? grid->LookupItems() : nullptr;
  const KsgCombo::TTypeAheadMatch match = KsgCombo::TypeAhead(Items(), lookup, typed, grid->LookupCaseSensitive());
  if (match.Index < 0) return;
  FItemChange = true;
  // ItemIdx names the completed entry in the list it came from: the
  // combo's items, else the grid's lookup list.
  FItemIdx = match.Index;
  const QString shown = Text();
  if (match.InItems) SetItemIndex(match.Index);
  SetText(match.Text);
  SetSelStart(match.SelStart);
  SetSelLength(match.SelLength);
  // The program hears of a value completed from the lookup list (a pick
  // among the items tells of itself as a change of the selection).
  if (!match.InItems && Text() != shown) DoComboChange();
}

void TGridCombo::Change() {
  const TComponentGuard alive(this);
  TKsgComboBox::Change();
  if (!alive) return;
  EditChanged(FGrid, this, Text(), FChangedText);
}

void TGridCombo::Select() {
  // The grid fires its combo events when the selection change reaches it
  // (TKitStringGrid::ChildCommand).
  TKsgComboBox::Select();
}

void TGridCombo::DoEnter() {
  TKsgComboBox::DoEnter();
  if (!FGrid || Style() != csDropDown) return;
  if (!FGrid->Navigation()->EditSelectAll()) SetSelStart(int(Text().size()));
  // An edit begun with a click: the caret goes to the clicked character.
  const int at = ClickedChar(EditHandle());
  if (at >= 0) {
    SetSelStart(at);
    SetSelLength(0);
  }
}

void TGridCombo::DoExit() {
  if (FGrid && FGrid->LookupHistory() && !Text().isEmpty() && Items()->IndexOf(Text()) < 0 &&
      Style() != csDropDownList)
    Items()->Add(Text());
  // Closing the editor stores its value, whose handlers may free the grid
  // and this editor with it: the leaving ends there.
  const TComponentGuard alive(this);
  ExitEdit();
  if (!alive) return;
  TKsgComboBox::DoExit();
}

// ---------------------------------------------------------------------------
// Edit with a button

TF_MESSAGE_MAP(TGridEditBtn, TKsgEditBtn) {
  return {
      TF_MESSAGE(CM_WANTSPECIALKEY, CMWantSpecialKey),
      TF_MESSAGE(WM_PASTE, WMPaste),
      TF_MESSAGE(WM_LBUTTONDBLCLK, WMLButtonDblClk),
  };
}

TGridEditBtn::TGridEditBtn(TComponent* AOwner) : TKsgEditBtn(AOwner), TGridEditorLink(AOwner) {}

void TGridEditBtn::CMWantSpecialKey(TMessage& Message) {
  if (ClaimsEditKey(Word(Message.WParam))) {
    Message.Result = 1;
    return;
  }
  Inherited<TKsgEditBtn>(Message);
}

void TGridEditBtn::ClickBtn() {
  // The editor's own OnClickBtn, OnEllipsClick (which may change the text)
  // and OnEditChange told of the new text may free the grid (and this
  // editor with it) or its form: the click ends there.
  const TComponentGuard alive(this);
  TKsgEditBtn::ClickBtn();
  if (!alive || !FGrid) return;
  TKitStringGrid* grid = FGrid;
  QString s;
  grid->EllipsClick(Text(), s);
  if (!alive) return;
  // The value shown tells OnEditChange, whose handler may free the grid
  // (and this editor with it) or its form.
  SetText(s);
  if (!alive) return;
  SelectAll();
  Invalidate();
  if (FStopEditAfterClick) {
    // Ending the edit stores the value, whose handlers may free the grid
    // (and this editor with it) too.
    grid->HideInplaceEdit();
    if (!alive) return;
    FocusGrid();
  }
}

void TGridEditBtn::KeyDown(Word& Key, TShiftState Shift) {
  // A handler may free the grid (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  if (!FGrid) {
    TKsgEditBtn::KeyDown(Key, Shift);
    return;
  }
  TKitStringGrid* grid = FGrid;
  const bool set = KeyIn(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_UP, VK_DOWN});
  if (!set && grid->OnKeyDown) grid->OnKeyDown(grid, Key, Shift);
  if (!alive) {
    Key = 0;
    return;
  }
  if (Key == 0) return;
  FWorkMode = Key != VK_BACK && Key != VK_DELETE;
  FSelKeyDown = SelStart();
  if (Shift.Contains(ssCtrl) || !set) {
    TKsgEditBtn::KeyDown(Key, Shift);
    return;
  }
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
  if (!alive) return;
  if (Key == 0) return;
  // What the key does to the text from here on (stores, validates and
  // shows the stored text, or puts the cell's back) is no change the
  // program hears of.
  kitgrid::TFlagScope programText(grid, grid->FNoEditChange, true);
  // 1.
  if (KeyIn(Key, {VK_TAB, VK_RETURN, VK_UP, VK_DOWN}) && (Key != VK_TAB || GridTakesTab())) {
    const TEditorType kind = grid->FEditControl;
    // Left unchanged, the cell's own text (a program's edit text may spell
    // it otherwise); it goes back into the edit only when the validation
    // changed it.
    const bool unchanged = grid->EditValueUnchanged();
    const QString value = unchanged ? grid->EditControlText() : Text();
    const bool valid = StoreAndValidate(value);
    if (!alive) {
      Key = 0;
      return;
    }
    if (!unchanged || grid->FNewCellText != value) SetText(grid->FNewCellText);
    if (!valid) {
      SelectAll();
      Invalidate();
      Key = 0;
      grid->FEditControl = kind;
      return;
    }
  }
  // 2.
  if (Key == VK_TAB && GridTakesTab()) {
    if (grid->Options().Contains(goTabs)) {
      Key = 0;
      TabToNextEdit(Shift);
      return;
    }
    PostTabToForm(grid);
  }
  // 3.
  if (Key == VK_ESCAPE) SetText(grid->FCellCache);
  // 4.
  const Word key = Key;
  Key = 0;
  Done(key, Shift);
}

void TGridEditBtn::KeyUp(Word& Key, TShiftState Shift) {
  if (!FGrid) {
    TKsgEditBtn::KeyUp(Key, Shift);
    return;
  }
  // The grid's OnKeyUp and the edit's own key-up run the program's
  // handlers, which may free the grid (and this editor with it).
  const TComponentGuard alive(this);
  TKitStringGrid* grid = FGrid;
  if (grid->OnKeyUp) grid->OnKeyUp(grid, Key, Shift);
  if (!alive) {
    Key = 0;
    return;
  }
  // Right at the end of the text walks out once the text is valid; Left
  // walks out when the caret was at the start already as the key went down.
  if (grid->Navigation()->CursorWalkEditor() && NoModifier(Shift) && SelLength() == 0 &&
      ((Key == VK_RIGHT && SelStart() == int(Text().size())) ||
       (Key == VK_LEFT && SelStart() == 0 && FSelKeyDown == 0))) {
    const bool forward = Key == VK_RIGHT;
    Key = 0;
    WalkOut(forward, forward, Text());
    return;
  }
  const bool enter = Key == VK_RETURN;
  if (!enter) TKsgEditBtn::KeyUp(Key, Shift);
  if (!alive) return;
  if (FWorkMode && !enter && (Key >= 0x30 || Key == VK_SPACE)) DoLookup();
}

void TGridEditBtn::DoLookup() {
  TKitStringGrid* grid = FGrid;
  if (!grid->Lookup() || SelLength() != 0) return;
  const TStringList* items = grid->LookupItems();
  if (!items || items->Count() == 0) return;
  const QString text = Text();
  const QString typed = text.left(SelStart());
  if (typed.isEmpty()) return;
  const Qt::CaseSensitivity cs = grid->LookupCaseSensitive() ? Qt::CaseSensitive : Qt::CaseInsensitive;
  for (int i = 0; i < items->Count(); ++i) {
    const QString item = items->Strings(i);
    if (!item.startsWith(typed, cs)) continue;
    const QString completed = typed + item.mid(typed.size());
    if (completed == text) return;
    SetText(completed);
    SetSelStart(int(typed.size()));
    SetSelLength(int(completed.size() - typed.size()));
    return;
  }
}

void TGridEditBtn::WMPaste(TMessage& Message) {
  TKitStringGrid* grid = FGrid;
  Message.Result = 0;
  if (!grid) {
    Inherited<TKsgEditBtn>(Message);
    return;
  }
  QString value;
  if (!KitGridPaste::GridPasteText(*grid, this, value)) return;
  // One line break at the very end goes.
  if (value.endsWith(QStringLiteral("\r\n"))) value.chop(2);
  const QString text = Text();
  const int start = SelStart();
  const int length = SelLength();
  SetText(text.left(start) + value + text.mid(start + length));
  grid->GetCurrentEditText(Text());  // the grid's edit text follows
  if (length > 0) {
    SetSelStart(start);
    SetSelLength(int(value.size()));
  } else {
    SetSelStart(start + int(value.size()));
    SetSelLength(0);
  }
}

void TGridEditBtn::WMLButtonDblClk(TMessage& Message) {
  Inherited<TKsgEditBtn>(Message);
  if (FGrid && FGrid->OnDblClickCell) FGrid->OnDblClickCell(FGrid, FGrid->Row(), FGrid->Col());
}

void TGridEditBtn::DoEnter() {
  const TComponentGuard alive(this);
  TKsgEditBtn::DoEnter();
  if (!alive) return;
  if (!FGrid) return;
  if (!FGrid->Navigation()->EditSelectAll()) {
    SetSelStart(int(Text().size()));
    SetSelLength(0);
  }
  if (FGrid->FocusHelper()->Enabled()) FGrid->ShowFocusWindow(FGrid->CellRect(FGrid->Col(), FGrid->Row()));
}

void TGridEditBtn::KeyPress(QChar& Key) {
  if (!GridKeyPress(FGrid, this, Key)) return;
  if (FGrid) {
    const TEditorType kind = FGrid->FEditControl;
    if (kind == edNumericEditBtn || kind == edFloatEditBtn) {
      const QString text = Text();
      Key = NumberChar(kind, Key, text, SelStart(), text.mid(SelStart(), SelLength()), kitgrid::KeyHeld(VK_CONTROL));
      if (Key.isNull()) return;
    } else if (kind != edEditBtn && kind != edMaskEditBtn) {
      Key = QChar();
      return;
    }
  }
  TKsgEditBtn::KeyPress(Key);
}

void TGridEditBtn::Change() {
  const TComponentGuard alive(this);
  TKsgEditBtn::Change();
  if (!alive) return;
  EditChanged(FGrid, this, Text(), FChangedText);
}

void TGridEditBtn::DoExit() {
  if (FGrid && FGrid->FocusHelper()->Enabled()) FGrid->HideFocusWindow();
  // (As the spin editor's leaving.)
  const TComponentGuard alive(this);
  ExitEdit();
  if (!alive) return;
  TKsgEditBtn::DoExit();
}

// ---------------------------------------------------------------------------
// Edit with a unit button

TF_MESSAGE_MAP(TGridUnitEditBtn, TKsgUnitEditBtn) {
  return {
      TF_MESSAGE(CM_WANTSPECIALKEY, CMWantSpecialKey),
  };
}

TGridUnitEditBtn::TGridUnitEditBtn(TComponent* AOwner) : TKsgUnitEditBtn(AOwner), TGridEditorLink(AOwner) {}

void TGridUnitEditBtn::CMWantSpecialKey(TMessage& Message) {
  // Tab as the spin editor claims it.
  if (ClaimsEditKey(Word(Message.WParam))) {
    Message.Result = 1;
    return;
  }
  Inherited<TKsgUnitEditBtn>(Message);
}

void TGridUnitEditBtn::ClickBtn() {
  if (FGrid) {
    TKitStringGrid* grid = FGrid;
    QString s;
    // OnEllipsClick may change the text, and OnEditChange is told of the
    // new text: either may free the grid (and this editor with it) or its
    // form: no menu of units then.
    const TComponentGuard alive(this);
    grid->EllipsClick(Text(), s);
    if (!alive) return;
    // The value shown tells OnEditChange, whose handler may free the grid
    // (and this editor) too.
    SetText(s);
    if (!alive) return;
    SelectAll();
  }
  TKsgUnitEditBtn::ClickBtn();
}

namespace {

// Where the unit of a value begins when no unit of the list names it: after
// the leading number (sign, digits and separators) and the blanks after it.
// A value without a digit there has no number: all of it is the text.
qsizetype UnitAfterNumber(const QString& Value) {
  const qsizetype n = Value.size();
  qsizetype i = 0;
  while (i < n && Value[i].isSpace()) ++i;
  if (i < n && (Value[i] == u'-' || Value[i] == u'+')) ++i;
  bool digits = false;
  for (; i < n; ++i) {
    const QChar c = Value[i];
    if (c.isDigit()) digits = true;
    else if (c != u'.' && c != u',' && c != FormatSettings.DecimalSeparator && c != FormatSettings.ThousandSeparator)
      break;
  }
  if (!digits) return n;
  while (i < n && Value[i].isSpace()) ++i;
  return i;
}

}  // namespace

void TGridUnitEditBtn::ShowCellValue(const QString& Value) {
  qsizetype at = KnownUnitAt(Value);
  if (at < 0) at = UnitAfterNumber(Value);
  // The unit first: a change event of the text sees the whole value.
  SetUnitID(Value.mid(at));
  SetText(Value.left(at));
}

void TGridUnitEditBtn::KeyDown(Word& Key, TShiftState Shift) {
  // The validation runs the program's handlers, which may free the grid
  // and this editor with it.
  const TComponentGuard alive(this);
  if (!FGrid || !KeyIn(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_UP, VK_DOWN})) {
    TKsgUnitEditBtn::KeyDown(Key, Shift);
    return;
  }
  TKitStringGrid* grid = FGrid;
  // What the key does to the text from here on (stores, validates and
  // shows the stored text, or puts the cell's back) is no change the
  // program hears of.
  kitgrid::TFlagScope programText(grid, grid->FNoEditChange, true);
  if (KeyIn(Key, {VK_TAB, VK_RETURN, VK_UP, VK_DOWN})) {
    // Unchanged, the editor stores its cell's own text.
    if (!StoreAndValidate(grid->EditControlText())) {
      if (!alive) {
        Key = 0;
        return;
      }
      ShowCellValue(grid->CurrentStoredText());
      Key = 0;
      return;
    }
    ShowCellValue(grid->CurrentStoredText());
  }
  if (Key == VK_RETURN && grid->Navigation()->AdvanceOnEnter()) {
    Key = 0;
    grid->HideInplaceEdit();
    FocusGrid();
    grid->AdvanceCell(grid->Col(), grid->Row(), true, false, !Shift.Contains(ssShift), false, false);
    return;
  }
  if (Key == VK_TAB && grid->Options().Contains(goTabs)) {
    Key = 0;
    TabToNextEdit(Shift);
    return;
  }
  if (Key == VK_TAB) PostTabToForm(grid);
  if (Key == VK_ESCAPE) ShowCellValue(grid->FCellCache);
  const Word key = Key;
  Key = 0;
  grid->DoneInplaceEdit(key, Shift);
}

void TGridUnitEditBtn::KeyPress(QChar& Key) {
  if (!GridKeyPress(FGrid, this, Key)) return;
  if (FGrid) {
    const TEditorType kind = FGrid->FEditControl;
    if (kind == edNumericUnitEditBtn || kind == edFloatUnitEditBtn) {
      const QString text = Text();
      Key = NumberChar(kind, Key, text, SelStart(), text.mid(SelStart(), SelLength()), kitgrid::KeyHeld(VK_CONTROL));
      if (Key.isNull()) return;
    } else if (kind != edUnitEditBtn) {
      Key = QChar();
      return;
    }
  }
  TKsgUnitEditBtn::KeyPress(Key);
}

void TGridUnitEditBtn::Change() {
  const TComponentGuard alive(this);
  TKsgUnitEditBtn::Change();
  if (!alive) return;
  EditChanged(FGrid, this, TextAndUnit(), FChangedText);
}

void TGridUnitEditBtn::DoExit() {
  const TComponentGuard alive(this);
  ExitEdit();
  if (!alive) return;
  TKsgUnitEditBtn::DoExit();
}

// ---------------------------------------------------------------------------
// Check box

TF_MESSAGE_MAP(TGridCheckBox, TButtonControl) {
  return {
      TF_MESSAGE(CM_WANTSPECIALKEY, CMWantSpecialKey),
  };
}

TGridCheckBox::TGridCheckBox(TComponent* AOwner) : TCheckBox(AOwner), TGridEditorLink(AOwner) {}

void TGridCheckBox::CMWantSpecialKey(TMessage& Message) {
  const Word key = Word(Message.WParam);
  if (FGrid && (KeyIn(key, {VK_RETURN, VK_ESCAPE, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN}) ||
                (key == VK_TAB && FGrid->Options().Contains(goTabs)))) {
    Message.Result = 1;
    return;
  }
  Inherited<TButtonControl>(Message);
}

void TGridCheckBox::KeyDown(Word& Key, TShiftState Shift) {
  if (!FGrid || !KeyIn(Key, {VK_RETURN, VK_ESCAPE, VK_TAB, VK_PRIOR, VK_NEXT, VK_END, VK_LEFT, VK_RIGHT, VK_UP,
                             VK_DOWN})) {
    TCheckBox::KeyDown(Key, Shift);
    return;
  }
  TKitStringGrid* grid = FGrid;
  // Closing the editor runs the program's handlers of the edit's end, which
  // may free the grid (and this editor with it) or build its editors anew:
  // after it, only the grid is used, and only while it is there.
  const TComponentGuard gridAlive(grid);
  const auto focusGrid = [&] {
    if (gridAlive && grid->CanFocus()) grid->SetFocus();
    return static_cast<bool>(gridAlive);
  };
  // Escape leaves the cell as it was, and Tab moves on as in the other
  // editors.
  if (Key == VK_ESCAPE) {
    Key = 0;
    QString checkTrue;
    grid->GetCheckTrue(grid->RealColIndex(grid->Col()), grid->Row(), checkTrue);
    // (The program's answer may free the grid, and this editor with it.)
    if (!gridAlive) return;
    SetChecked(grid->FCellCache == checkTrue);
    grid->FEditControlCancelled = true;
    grid->HideInplaceEdit();
    focusGrid();
    return;
  }
  if (Key == VK_TAB) {
    if (!grid->Options().Contains(goTabs)) {
      TCheckBox::KeyDown(Key, Shift);
      return;
    }
    Key = 0;
    TabToNextEdit(Shift);
    return;
  }
  Word key = Key;
  Key = 0;
  grid->HideInplaceEdit();
  if (!focusGrid()) return;
  if (key == VK_RETURN) grid->AdvanceCell(grid->Col(), grid->Row(), true, false, !Shift.Contains(ssShift), false, false);
  else if (key == VK_UP || key == VK_DOWN) grid->KeyDown(key, Shift);
}

void TGridCheckBox::DoExit() {
  // The edit's end runs the program's handlers, which may free the grid and
  // this editor with it.
  const TComponentGuard alive(this);
  ExitEdit();
  if (!alive) return;
  TCheckBox::DoExit();
}

// ---------------------------------------------------------------------------
// Push button

TF_MESSAGE_MAP(TGridButton, TButton) {
  return {
      TF_MESSAGE(CM_WANTSPECIALKEY, CMWantSpecialKey),
  };
}

TGridButton::TGridButton(TComponent* AOwner) : TButton(AOwner), TGridEditorLink(AOwner) {}

void TGridButton::CMWantSpecialKey(TMessage& Message) {
  const Word key = Word(Message.WParam);
  if (KeyIn(key, {VK_ESCAPE, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN})) {
    Message.Result = 1;
    return;
  }
  Inherited<TButton>(Message);
}

bool TGridButton::ExchangeCaption() {
  TKitStringGrid* grid = FGrid;
  QString s;
  // OnEllipsClick may change the text, or free the grid (and this button
  // with it) or its form: false then.
  const TComponentGuard alive(this);
  grid->EllipsClick(Caption(), s);
  if (!alive) return false;
  SetCaption(s);
  grid->SetCurrentCell(s);
  return true;
}

bool TGridButton::HideButton() {
  TKitStringGrid* grid = FGrid;
  const TComponentGuard alive(this), gridAlive(grid);
  grid->HideInplaceEdit();
  if (!gridAlive) return false;
  if (alive) {
    SetVisible(false);
    SetEnabled(false);
  }
  if (gridAlive && grid->CanFocus()) grid->SetFocus();
  return static_cast<bool>(gridAlive);
}

void TGridButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!FGrid || Button != mbLeft || Parent() != FGrid) {
    TButton::MouseUp(Button, Shift, X, Y);
    return;
  }
  // The button's own release and click events (a program's) may free the
  // grid (and this button with it) or its form: the release ends there.
  const TComponentGuard alive(this);
  if (!ExchangeCaption()) return;
  TButton::MouseUp(Button, Shift, X, Y);
  if (alive) FGrid->DoButtonClick();
}

void TGridButton::KeyUp(Word& Key, TShiftState Shift) {
  if (FGrid && Key == VK_SPACE) {
    // OnEllipsClick and OnButtonClick may free the grid (and this button
    // with it) or its form: the key ends there.
    const TComponentGuard alive(this);
    if (!ExchangeCaption()) return;
    if (CanFocus()) SetFocus();
    Invalidate();
    FGrid->DoButtonClick();
    if (!alive) return;
  }
  TButton::KeyUp(Key, Shift);
}

void TGridButton::KeyDown(Word& Key, TShiftState Shift) {
  if (!FGrid || !KeyIn(Key, {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_ESCAPE})) {
    TButton::KeyDown(Key, Shift);
    return;
  }
  TKitStringGrid* grid = FGrid;
  const TComponentGuard alive(this), gridAlive(grid);
  const Word key = Key;
  Key = 0;
  if (key == VK_ESCAPE) {
    if (!HideButton()) return;
    // (The cell's text put back may be measured again, asking the program,
    // whose handler may free the grid.)
    grid->RestoreCellCache();
    if (!gridAlive) return;
    grid->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
    return;
  }
  grid->Perform(WM_KEYDOWN, key, 0);
  // The grid's move runs the program's handlers too: a freed grid ends the
  // key; a freed button still leaves the edit ended, the grid focused and
  // the key going up on the grid.
  if (!gridAlive) return;
  if (alive) {
    if (!HideButton()) return;
  } else {
    grid->HideInplaceEdit();
    if (!gridAlive) return;
    if (grid->CanFocus()) grid->SetFocus();
    if (!gridAlive) return;
  }
  grid->Perform(WM_KEYUP, key, 0);
}

void TGridButton::DoExit() {
  const TComponentGuard alive(this);
  ExitEdit();
  if (!alive) return;
  TButton::DoExit();
}

// ---------------------------------------------------------------------------
// Date picker

TF_MESSAGE_MAP(TGridDatePicker, TKsgDateTimePicker) {
  return {
      TF_MESSAGE(CM_WANTSPECIALKEY, CMWantSpecialKey),
      TF_MESSAGE(WM_NCPAINT, WMNCPaint),
  };
}

TGridDatePicker::TGridDatePicker(TComponent* AOwner) : TKsgDateTimePicker(AOwner), TGridEditorLink(AOwner) {}

DWORD TGridDatePicker::CalendarStyles() const {
  // Each setting and the calendar style it gives: set when the setting is
  // on (Set), or when it is off (!Set).
  struct TStyleOf {
    bool TGridDatePicker::*Field;
    bool Set;
    DWORD Style;
  };
  static constexpr TStyleOf kStyles[] = {
      {&TGridDatePicker::FWeekNumbers, true, MCS_WEEKNUMBERS},
      {&TGridDatePicker::FShowToday, false, MCS_NOTODAY},
      {&TGridDatePicker::FShowTodayCircle, false, MCS_NOTODAYCIRCLE},
  };
  DWORD styles = 0;
  for (const TStyleOf& s : kStyles)
    if (this->*s.Field == s.Set) styles |= s.Style;
  return styles;
}

void TGridDatePicker::CMWantSpecialKey(TMessage& Message) {
  if (ClaimsEditKey(Word(Message.WParam))) {
    Message.Result = 1;
    return;
  }
  Inherited<TKsgDateTimePicker>(Message);
}

namespace {

// The parts of a picker's value, saved as a digit is typed.
struct TDateParts {
  Word Y = 0, M = 0, D = 0, H = 0, N = 0, S = 0, Ms = 0;
};

TDateParts PartsOf(TDateTime Value) {
  TDateParts p;
  DecodeDate(Value, p.Y, p.M, p.D);
  DecodeTime(Value, p.H, p.N, p.S, p.Ms);
  return p;
}

// The field a digit changed can take no further digit: its value times ten
// lies beyond the field's largest. A first digit that may still be followed
// by another ("1" of a day) leaves the field where it is.
bool CellFieldComplete(int Value, int Largest) { return Value * 10 > Largest; }

// A time format in the picker's letters as the run-time's formatting reads
// it: the designator "tt" ("t") is AMPM (A/P) there, minutes are "n".
// Quoted text and the other letters stay.
QString PickerTimeFormatAsRunTime(const QString& Format) {
  QString out;
  const qsizetype n = Format.size();
  for (qsizetype i = 0; i < n;) {
    const QChar c = Format[i];
    if (c == u'\'') {
      qsizetype k = i + 1;
      while (k < n && Format[k] != u'\'') ++k;
      out += Format.mid(i, std::min(k + 1, n) - i);
      i = k + 1;
      continue;
    }
    qsizetype k = i;
    while (k < n && Format[k] == c) ++k;
    const qsizetype count = k - i;
    if (c == u't') out += count > 1 ? QStringLiteral("AMPM") : QStringLiteral("A/P");
    else if (c == u'm') out += QString(count, u'n');
    else out += Format.mid(i, count);
    i = k;
  }
  return out;
}

}  // namespace

void TGridDatePicker::KeyPress(QChar& Key) {
  const bool digit = FGrid && Key >= u'0' && Key <= u'9';
  const TDateParts saved = PartsOf(DateTime());
  const int field = CurrentField();
  // The program's OnKeyPress (and the grid's) may free the picker.
  const TComponentGuard alive(this);
  TKsgDateTimePicker::KeyPress(Key);
  if (!alive) return;
  if (FGrid) FGrid->EditorKeyPress(FGrid, Key);
  if (!alive || !digit || Key.isNull() || !HandleAllocated()) return;
  // Once the digit is in, the next field takes the typing when the one
  // typed into is complete (the last field of a date keeps it).
  QMetaObject::invokeMethod(
      DeferredCalls(),
      [this, saved, field] {
        // A full field has moved on by itself already. A digit the field
        // refused (a day the month has not: a beep, the field's value put
        // back, no digit kept) leaves the field waiting for its digits.
        if (!Focused() || CurrentField() != field || TypedDigits().isEmpty()) return;
        const TDateParts now = PartsOf(DateTime());
        // The field the digit went to, by its letter in the format in
        // force, is complete once it can take no further digit: a day
        // waits for a second digit whatever the month ("3" of a day in
        // February may begin 31, which the picker then refuses, rather
        // than send the "1" on into the year); an hour of twelve as the
        // field shows it (the "1" of 10 PM waits as that of 10 AM does); a
        // year with its four digits. (A day held while its month is still
        // to come changes with the month: the field typed into decides,
        // not the part that changed.)
        const QString letters = KitDateTimePicker::PickerFieldLetters(EffectiveFormat());
        const QChar typed = field >= 0 && field < letters.size() ? letters[field] : QChar();
        bool complete = false;
        switch (typed.unicode()) {
          case u'd': complete = now.D != saved.D && CellFieldComplete(now.D, 31); break;
          case u'M': complete = now.M != saved.M && CellFieldComplete(now.M, 12); break;
          case u'y': complete = now.Y != saved.Y; break;
          case u'h': complete = now.H != saved.H && CellFieldComplete(now.H % 12 == 0 ? 12 : now.H % 12, 12); break;
          case u'H': complete = now.H != saved.H && CellFieldComplete(now.H, 23); break;
          case u'm': complete = now.N != saved.N && CellFieldComplete(now.N, 59); break;
          case u's': complete = now.S != saved.S && CellFieldComplete(now.S, 59); break;
          default: break;
        }
        // The date's last field keeps the typing (a Right would go round
        // to its first field), wherever the format puts it.
        const qsizetype lastDate =
            std::max({letters.lastIndexOf(u'd'), letters.lastIndexOf(u'M'), letters.lastIndexOf(u'y')});
        const bool next = complete && (Kind() == dtkTime || field < lastDate);
        if (next) PostMessage(Handle(), WM_KEYDOWN, VK_RIGHT, 0);
      },
      Qt::QueuedConnection);
}

void TGridDatePicker::KeyDown(Word& Key, TShiftState Shift) {
  // The validation runs the program's handlers, which may free the grid
  // and this editor with it.
  const TComponentGuard alive(this);
  if (!FGrid || !KeyIn(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_END})) {
    TKsgDateTimePicker::KeyDown(Key, Shift);
    return;
  }
  TKitStringGrid* grid = FGrid;
  // A field typed into ends as the picker's Right key ends it (a year of
  // two digits still waits for more until then): the typed value is the
  // person's change.
  if (Key == VK_RETURN && HandleAllocated()) {
    SendMessage(Handle(), WM_KEYDOWN, VK_RIGHT, 0);
    SendMessage(Handle(), WM_KEYUP, VK_RIGHT, 0);
    if (!alive) {
      Key = 0;
      return;
    }
  }
  // What the key does to the value from here on (stores, validates and
  // shows the stored value, or puts the cell's back) is no change the
  // program hears of.
  kitgrid::TFlagScope programText(grid, grid->FNoEditChange, true);
  // 1.
  if (Key == VK_ESCAPE) {
    // (The cell as the grid shows it may be the program's answer, whose
    // handler may free the grid and this editor with it.)
    const QString text = grid->GetCurrentCell();
    if (!alive) return;
    TDateTime value = 0;
    const bool ok = Kind() == dtkTime ? TryStrToTime(text, value) : TryStrToDate(text, value);
    if (Kind() == dtkTime) SetTime(ok ? value : Now());
    else SetDate(ok ? value : Now());
    // The cell keeps its own text: the edit is over, not stored.
    Key = 0;
    FCancelled = true;
    // The edit's end runs the program's handlers, which may free the grid
    // and this editor with it.
    if (!DroppedDown()) Done(VK_ESCAPE, Shift);
    if (!alive) return;
    FCancelled = false;
    return;
  }
  // 2.
  if (Key == VK_RETURN) {
    if (!StoreAndValidate(grid->EditControlText())) {
      if (!alive) {
        Key = 0;
        return;
      }
      // The value the validation left (a handler may correct it).
      SetText(grid->FNewCellText);
      Key = 0;
      Invalidate();
      return;
    }
  }
  // 3.
  if (Key == VK_TAB && GridTakesTab()) {
    if (!StoreAndValidate(grid->EditControlText())) {
      if (!alive) {
        Key = 0;
        return;
      }
      SetText(grid->FNewCellText);
      Key = 0;
      Invalidate();
      return;
    }
    if (grid->Options().Contains(goTabs)) {
      Key = 0;
      TabToNextEdit(Shift);
      return;
    }
    PostTabToForm(grid);
  }
  // 4.
  const Word key = Key;
  Key = 0;
  if (!DroppedDown()) Done(key, Shift);
}

QString TGridDatePicker::Text() const {
  if (Kind() != dtkTime) return DateToStr(Date());
  // The time as the picker shows it: the program's Format is in the
  // picker's letters.
  TFormatSettings settings = FormatSettings;
  if (!Format().isEmpty()) settings.LongTimeFormat = PickerTimeFormatAsRunTime(Format());
  return TimeToStr(Time(), settings);
}

void TGridDatePicker::SetText(const QString& Value) {
  TDateTime value = 0;
  if (Kind() == dtkTime) {
    if (TryStrToTime(Value, value)) SetTime(value);
  } else if (TryStrToDate(Value, value)) {
    SetDate(value);
  }
}

void TGridDatePicker::WMNCPaint(TMessage& Message) {
  Inherited<TKsgDateTimePicker>(Message);
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  if (!dc) return;
  RECT r{0, 0, Width(), Height()};
  HBRUSH brush = CreateSolidBrush(COLORREF(ColorToRGB(clWindow)));
  FrameRect(dc, &r, brush);
  InflateRect(&r, -1, -1);
  FrameRect(dc, &r, brush);
  DeleteObject(brush);
}

void TGridDatePicker::CloseUp() {
  // OnCloseUp may free the editor (or the grid's form).
  const TComponentGuard alive(this);
  TKsgDateTimePicker::CloseUp();
  if (alive && FGrid) FGrid->DatePickerCloseUp();
}

void TGridDatePicker::Change() {
  const TComponentGuard alive(this);
  TKsgDateTimePicker::Change();
  if (!alive) return;
  EditChanged(FGrid, this, Text(), FChangedText);
}

void TGridDatePicker::DoExit() {
  // The calendar pop-up takes the focus while it is open; the edit goes on.
  // The edit's end runs the program's handlers, which may free the grid and
  // this editor with it.
  const TComponentGuard alive(this);
  if (!DroppedDown()) ExitEdit();
  if (!alive) return;
  TKsgDateTimePicker::DoExit();
}

// ---------------------------------------------------------------------------
// Date-and-time picker

TF_MESSAGE_MAP(TGridDateTimePicker, TKitDateTimePicker) {
  return {
      TF_MESSAGE(CM_WANTSPECIALKEY, CMWantSpecialKey),
  };
}

TGridDateTimePicker::TGridDateTimePicker(TComponent* AOwner)
    : TKitDateTimePicker(AOwner), TGridEditorLink(AOwner) {
  // Tab goes from the date part to the time part, and from the time part
  // (Shift+Tab from the date part) out of the cell.
  SetGridTabhandling(true);
  if (TimePicker()) TimePicker()->SetGridTabhandling(true);
}

void TGridDateTimePicker::CMWantSpecialKey(TMessage& Message) {
  if (ClaimsEditKey(Word(Message.WParam))) {
    Message.Result = 1;
    return;
  }
  Inherited<TKitDateTimePicker>(Message);
}

void TGridDateTimePicker::KeyDown(Word& Key, TShiftState Shift) {
  if (!FGrid || !KeyIn(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_END})) {
    TKitDateTimePicker::KeyDown(Key, Shift);
    return;
  }
  TKitStringGrid* grid = FGrid;
  // Ending the edit runs the program's handlers (OnEditingDone, the focus
  // moving), which may free the grid, and this editor with it.
  const TComponentGuard alive(this), gridAlive(grid);
  if (Key == VK_ESCAPE) {
    Key = 0;
    SetDateTime(grid->FOriginalDateTime);
    if (!alive) return;
    // The cell keeps its own text (a rewrite in the editor's format would
    // drop what the format leaves out, such as the seconds).
    FCancelled = true;
    grid->HideInplaceEdit();
    if (!alive) return;
    FCancelled = false;
    FocusGrid();
    return;
  }
  if (Key == VK_RETURN) {
    Key = 0;
    grid->HideInplaceEdit();
    if (!alive) return;
    FocusGrid();
    if (!gridAlive) return;
    if (grid->Navigation()->AdvanceOnEnter())
      grid->AdvanceCell(grid->Col(), grid->Row(), true, false, !Shift.Contains(ssShift), false, false);
    return;
  }
  // Tab from the time part, or Shift with Tab, Page Up, Page Down or End
  // from the date part: the date and time are stored and the next cell
  // edits. Else Tab moves from the date part to the time part (and
  // Shift+Tab back, which the time part leaves to the form).
  const bool inTime = TimePicker() && TimePicker()->Focused();
  const bool forward = Key == VK_TAB && GridTakesTab() && inTime && Shift.Empty();
  const bool backward = Shift == TShiftState{ssShift} && !inTime;
  if (forward || backward) {
    Key = 0;
    const TDateTime value = DateTime();
    // An unchanged value leaves the cell's text as it was.
    const bool unchanged = grid->EditControlText() == grid->CurrentStoredText();
    grid->HideInplaceEdit();
    if (!alive) return;
    FocusGrid();
    if (!gridAlive) return;
    if (!unchanged) grid->SetCurrentCell(DateToStr(value) + u' ' + TimeToStr(value));
    if (!gridAlive) return;
    grid->AdvanceToNextEdit(Shift.Contains(ssShift));
    return;
  }
  if (Key == VK_TAB && Shift.Empty() && !inTime && TimePicker() && TimePicker()->CanFocus()) {
    Key = 0;
    TimePicker()->SetFocus();
    return;
  }
  TKitDateTimePicker::KeyDown(Key, Shift);
}

void TGridDateTimePicker::CloseUp() {
  // OnCloseUp, and the grid's OnDatePickerCloseUp, may free the editor (or
  // the grid's form).
  const TComponentGuard alive(this);
  TKitDateTimePicker::CloseUp();
  if (alive && FGrid) FGrid->DatePickerCloseUp();
}

void TGridDateTimePicker::DoExit() {
  // Moving between the date and the time part stays in the editor.
  // The edit's end runs the program's handlers, which may free the grid and
  // this editor with it.
  const TComponentGuard alive(this);
  TWinControl* next = FindControl(GetFocus());
  if (!next || !ContainsControl(next)) ExitEdit();
  if (!alive) return;
  TKitDateTimePicker::DoExit();
}

}  // namespace KitGridCellEditors
