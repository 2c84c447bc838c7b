#pragma once
// The editors the grid lays over a cell for the control kinds: a spin edit,
// a combo box, an edit with a button, an edit with a unit button, a check
// box, a push button, a date (or time) picker and a date-and-time picker.
// Each binds its control to the owning grid and hands the editing keys back
// to it in one protocol: store the value in the cell, validate it, end the
// edit, move on.
//
// Rules map
// - Enter (and Up/Down where the control does not step with them) stores
//   the control's value in the cell and validates it; a rejected value keeps
//   the editor open with the validated text, the key is consumed and the
//   grid does not advance. Valid: the edit ends the way the key says
//   (DoneInplaceEdit), and with AdvanceOnEnter and AdvanceAutoEdit the next
//   cell's editor opens.
// - Tab while the grid takes Tab (goTabs, or an OnCellValidate handler):
//   the same store and validation; with goTabs the editor closes and the
//   next editable cell is entered (Shift: backwards).
// - Escape puts the cell's text of the start of the edit back and closes.
// - Leaving the control (a click elsewhere) closes the editor; the value is
//   written to the cell and validated as the current cell moves.
// - The spin edit takes Up, Down, PgUp and PgDn itself (they step the
//   value); Home and End give the maximum and the minimum. Leaving clamps
//   the value into MinValue..MaxValue (unless both are equal and the spin's
//   AlwaysValidate is off).
// - The combo box: the wheel steps the item within the list
//   (KsgCombo::WheelItemIndex), typed text completes from its items, then
//   from the grid's LookupItems (KsgCombo::TypeAhead).
// - The check box: Space toggles; Enter, the arrows, PgUp/PgDn and End
//   close it (Enter advances, Up/Down move).
// - The push button: a click or Space passes its caption through
//   OnEllipsClick into the cell and fires OnButtonClick; the arrows close
//   it and move; Escape restores the cell and the grid gets the Escape.
// - Walking out (Navigation.CursorWalkEditor): Left at the start or Right at
//   the end of the text in the combo (editable style) and the edit with a
//   button leaves the cell: into a neighbour holding a clickable control
//   once the text is valid, else the grid advances left to right and, with
//   CursorWalkAlwaysEdit, edits on. The edit with a button validates before
//   walking right, and walks left only when the caret was at the start
//   already as the key went down.
// - The edit with a button pastes text as the default editor does (events
//   with the editor as Sender, one final line break dropped), with neither
//   length limit nor kind rule; it shows the grid's focus frame while it has
//   the focus and reports double clicks (OnDblClickCell).
// - An edit begun with a click puts the combo's caret at the clicked
//   character; without EditSelectAll the caret starts at the end.
// - The date editor moves on to the next field once the field typed into
//   is complete (no further digit fits: "1" of a day waits, "15" or "4"
//   moves on; an hour of twelve as the field shows it, so the "1" of 10 PM
//   waits; the date's last field, wherever the format puts it, keeps the
//   caret), and draws two pixels of the window colour around itself.
// - The date spin: a committing key (Enter, Tab) on a text that is no date
//   (a day its month does not have, an emptied text) beeps and refuses it
//   as a rejected value: the cell's date is shown again, the edit goes on,
//   nothing is stored; an emptied text is an empty cell with the spin's
//   AllowEmptyValue or when the cell was empty. Closing the editor some
//   other way with such a text leaves the cell as it was.
//
// Where these editors differ from the plain protocol on purpose
// - A typed date field moves on only once it can take no further digit:
//   moving on after every changed field would send the "2" of a day "12"
//   into the month. The field typed into decides, not the part of the date
//   that changed (a day held back while its month is still to come changes
//   with the month).
// - The date spin stores no date it cannot read: reading such a text as
//   the spin's minimum date (30 December 1899) or today's date would store
//   a date nobody typed.
// - Tab from the date-and-time editor stores the date and time only when
//   they changed: an unchanged value keeps the cell's own text (storing it
//   anew would rewrite the cell in another time format and mark the row
//   modified without an edit).
// - The check box closes on Escape with the cell as it was, and Tab moves
//   on as in the other editors, instead of both going to the grid's key
//   handling with the box still open over the cell.
// - Every editor, the date-and-time editor too, refuses an owner that is no
//   grid (EInvalidCast): taken unchecked, another owner would be used as
//   the grid by every key.
// - Closing an editor writes nothing when it still holds the value that was
//   last stored and accepted (TakeValidated): the cell keeps what the
//   validation left, also a corrected value the control cannot show (a date
//   picker's date, a list combo's text that is none of its items).

#include <QObject>
#include <memory>

#include "grid/interaction/KitDateTimePicker.h"
#include "grid/interaction/KsgCombo.h"
#include "grid/interaction/KsgDateTimePicker.h"
#include "grid/interaction/KsgEdit.h"
#include "grid/interaction/KsgSpin.h"
#include "platform/vcl/StdCtrls.h"

class TKitStringGrid;

namespace KitGridCellEditors {

// The shared key protocol. Returns true when the key was dealt with by the
// grid (Key is then 0 when consumed).
class TGridEditorLink {
 public:
  // A grid's editor: an owner that is no grid raises EInvalidCast (no
  // owner leaves the link without a grid).
  explicit TGridEditorLink(TComponent* AOwner);
  TKitStringGrid* Grid() const { return FGrid; }
  // Closing the editor with Value: true when Value is what the editor held
  // when it was last validated and accepted with a corrected value, so that
  // the cell already holds the corrected value and the editor's own value
  // must not be written over it. Forgets that value.
  bool TakeValidated(const QString& Value);
  // The editor was loaded with Text: a change that leaves it so is none.
  void TakeLoadedText(const QString& Text) { FChangedText = Text; }

 protected:
  // The editor's text as its last change left it (told or loaded): a
  // change that leaves it as it was is none.
  QString FChangedText;
  // Stores Text in the current cell and validates it; false: rejected.
  bool StoreAndValidate(const QString& Text);
  // goTabs: closes the editor, focuses the grid and moves to the next
  // editable cell.
  void TabToNextEdit(TShiftState Shift);
  // Ends the edit as Key says, then opens the next editor when the grid's
  // Enter advance edits on its own.
  void Done(Word Key, TShiftState Shift);
  bool GridTakesTab() const;
  void FocusGrid();
  // The control lost the focus: the edit ends (not while the grid goes).
  void ExitEdit();
  // The focus went to a control outside the grid (not the grid, nor a
  // control of its own).
  bool FocusLeftGrid() const;
  // Enter, Escape and Tab while the grid takes Tab (goTabs or a validation
  // handler) are the editor's own keys.
  bool ClaimsEditKey(Word Key) const;
  // Walking out of the cell with Left (Forward false) or Right
  // (Navigation.CursorWalkEditor): into a neighbour with a clickable control
  // after Text is validated; else the grid moves (AdvanceCell, left to right
  // for the call) and, with CursorWalkAlwaysEdit, edits on. ValidateFirst:
  // Text is validated before any walk, and a rejected one stays.
  void WalkOut(bool Forward, bool ValidateFirst, const QString& Text);
  // An edit begun with a click (the grid's LButFlg): the character of the
  // edit window Edit under the mouse, and LButFlg cleared; -1 when the mouse
  // is outside it or over no character.
  int ClickedChar(HWND Edit);

  TKitStringGrid* FGrid = nullptr;

 private:
  bool FValidated = false;
  QString FValidatedValue;
};

// True when a window made now with Fresh would differ from the control's
// window in a style fixed at its creation (the shown and enabled states do
// not count). The editors keep their window from one cell to the next and
// make a new one (ReCreate) only then.
bool CreationStylesChanged(const TWinControl& Control, const TCreateParams& Fresh);
// Makes the control's window anew when the create parameters it would be
// made with now differ in such a style (CreationStylesChanged); a control
// without a window keeps none. The editors' ReCreate.
void RecreateIfStylesChanged(TWinControl& Control);

class TGridSpin : public TKsgSpinEdit, public TGridEditorLink {
 public:
  TF_DECLARE_PUBLISHED(TGridSpin)
  TF_DECLARE_MESSAGES(TGridSpin)
  explicit TGridSpin(TComponent* AOwner);
  // The value is clamped also when MinValue equals MaxValue.
  bool AlwaysValidate() const { return FAlwaysValidate; }
  void SetAlwaysValidate(bool Value) { FAlwaysValidate = Value; }
  // Fires the spin-click event of the spin type.
  void FireSpinClick(bool Up);
  void UpClick() override;
  void DownClick() override;
  void ReCreate() { RecreateIfStylesChanged(*this); }
  // Puts the value into MinValue..MaxValue (number and float types).
  void ClampValue();

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void Change() override;
  void DoExit() override;
  // The wheel is the grid's: turned over the editor it reaches the grid as
  // the grid's own wheel message (the editor takes no step of its own),
  // which gives the keyboard back to the grid and scrolls it or moves its
  // current cell.
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void CMWantSpecialKey(TMessage& Message);

 private:
  // A committing key finds a date spin's text no date (and not the empty
  // cell it may store): it refuses it.
  bool RefusesNoDate(TKitStringGrid* Grid);
  bool FAlwaysValidate = false;
};

class TGridCombo : public TKsgComboBox, public TGridEditorLink {
 public:
  TF_DECLARE_PUBLISHED(TGridCombo)
  TF_DECLARE_MESSAGES(TGridCombo)
  explicit TGridCombo(TComponent* AOwner);
  // Widens the list to its widest item.
  void SizeDropDownWidth();
  // The index of the entry the last completion took, in the list it came
  // from: the combo's items, else the grid's LookupItems (-1: none yet).
  int ItemIdx() const { return FItemIdx; }
  bool WorkMode() const { return FWorkMode; }
  // Set once typing was completed from the items or the lookup list.
  bool ItemChange() const { return FItemChange; }
  // Set once a key ended an edit in this combo and moved the grid on.
  bool Advance() const { return FAdvance; }
  // Fires the grid's combo events for the selected item.
  void DoComboChange();
  // One notch of the wheel: the item steps, within the list.
  void WheelStep(int WheelParam);
  // Enter typed in the combo (before the grid takes the key).
  TNotifyEvent OnReturnKey;

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void Change() override;
  void Select() override;
  void DoEnter() override;
  void DoExit() override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void CMWantSpecialKey(TMessage& Message);

 private:
  // Completion of the typed text from the items and the grid's lookup list.
  void TypeAhead();
  bool FWorkMode = true;
  bool FForced = false;
  int FItemIdx = -1;
  bool FItemChange = false;
  bool FAdvance = false;
};

class TGridEditBtn : public TKsgEditBtn, public TGridEditorLink {
 public:
  TF_DECLARE_PUBLISHED(TGridEditBtn)
  TF_DECLARE_MESSAGES(TGridEditBtn)
  explicit TGridEditBtn(TComponent* AOwner);
  void ReCreate() { RecreateIfStylesChanged(*this); }
  // After the button's click the edit ends.
  bool StopEditAfterClick() const { return FStopEditAfterClick; }
  void SetStopEditAfterClick(bool Value) { FStopEditAfterClick = Value; }
  void ClickBtn() override;

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void Change() override;
  void DoEnter() override;
  void DoExit() override;
  void CMWantSpecialKey(TMessage& Message);
  void WMPaste(TMessage& Message);
  void WMLButtonDblClk(TMessage& Message);

 private:
  // Completion of the typed text from the grid's LookupItems.
  void DoLookup();
  bool FStopEditAfterClick = false;
  bool FWorkMode = true;
  int FSelKeyDown = 0;  // the caret at the last key-down
};

class TGridUnitEditBtn : public TKsgUnitEditBtn, public TGridEditorLink {
 public:
  TF_DECLARE_PUBLISHED(TGridUnitEditBtn)
  TF_DECLARE_MESSAGES(TGridUnitEditBtn)
  explicit TGridUnitEditBtn(TComponent* AOwner);
  void ReCreate() { RecreateIfStylesChanged(*this); }
  void ClickBtn() override;
  // Shows a cell's value: split at the first unit of Units that ends it
  // (as SetTextAndUnit), else after its leading number and the blanks that
  // follow, the rest kept as the unit (a value without a number is all
  // text). Number and unit joined always give Value back, so that a cell
  // whose unit is none of the list keeps its value when nothing is changed.
  void ShowCellValue(const QString& Value);

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void Change() override;
  void DoExit() override;
  void CMWantSpecialKey(TMessage& Message);
};

class TGridCheckBox : public TCheckBox, public TGridEditorLink {
 public:
  TF_DECLARE_PUBLISHED(TGridCheckBox)
  TF_DECLARE_MESSAGES(TGridCheckBox)
  explicit TGridCheckBox(TComponent* AOwner);
  void ReCreate() { RecreateIfStylesChanged(*this); }

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void DoExit() override;
  void CMWantSpecialKey(TMessage& Message);
};

class TGridButton : public TButton, public TGridEditorLink {
 public:
  TF_DECLARE_PUBLISHED(TGridButton)
  TF_DECLARE_MESSAGES(TGridButton)
  explicit TGridButton(TComponent* AOwner);
  void ReCreate() { RecreateIfStylesChanged(*this); }

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DoExit() override;
  void CMWantSpecialKey(TMessage& Message);

 private:
  // The caption through OnEllipsClick into the cell; false when the
  // handler freed this button (with the grid or its form).
  bool ExchangeCaption();
  // Invisible, disabled, the grid's edit off, the grid focused. The edit's
  // end runs the program's handlers, which may free the grid (and this
  // button with it): false then.
  bool HideButton();
};

class TGridDatePicker : public TKsgDateTimePicker, public TGridEditorLink {
 public:
  TF_DECLARE_PUBLISHED(TGridDatePicker)
  TF_DECLARE_MESSAGES(TGridDatePicker)
  explicit TGridDatePicker(TComponent* AOwner);
  void ReCreate() { RecreateIfStylesChanged(*this); }

  // The calendar's look, given to the calendar each time it drops down
  // (these stand in for the picker's own calendar styles while it edits a
  // cell): week numbers, the "Today:" line, the circle around today.
  bool Weeknumbers() const { return FWeekNumbers; }
  void SetWeeknumbers(bool Value) { FWeekNumbers = Value; }
  bool ShowToday() const { return FShowToday; }
  void SetShowToday(bool Value) { FShowToday = Value; }
  bool ShowTodayCircle() const { return FShowTodayCircle; }
  void SetShowTodayCircle(bool Value) { FShowTodayCircle = Value; }
  // The calendar window styles (MCS_*) these select.
  DWORD CalendarStyles() const;
  // The context of the picker's calls deferred to the event loop: freed
  // with the picker, it takes the calls not yet made along.
  QObject* DeferredCalls() const { return FDeferredCalls.get(); }
  // Escape ended the edit: the cell keeps its text as it was.
  bool Cancelled() const { return FCancelled; }
  // The value as the cell's text (a date, or a time in the picker's
  // format); a text that reads as a date (time) sets the date (time part).
  QString Text() const;
  void SetText(const QString& Value);

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  // A change the person makes tells the grid's OnEditChange the value as
  // the cell's text.
  void Change() override;
  void DoExit() override;
  void CloseUp() override;
  void CMWantSpecialKey(TMessage& Message);
  // Two pixels of the window colour around the window, over the border.
  void WMNCPaint(TMessage& Message);

 private:
  bool FWeekNumbers = false;
  bool FShowToday = true;
  bool FShowTodayCircle = true;
  std::unique_ptr<QObject> FDeferredCalls = std::make_unique<QObject>();
  bool FCancelled = false;
};

class TGridDateTimePicker : public TKitDateTimePicker, public TGridEditorLink {
 public:
  TF_DECLARE_PUBLISHED(TGridDateTimePicker)
  TF_DECLARE_MESSAGES(TGridDateTimePicker)
  explicit TGridDateTimePicker(TComponent* AOwner);
  // The narrowest the picker is laid over a cell (-1: the cell's width, or
  // the width its date and time parts need when the cell is narrower).
  int MinimumWidth() const { return FMinimumWidth; }
  void SetMinimumWidth(int Value) { FMinimumWidth = Value; }
  // Escape ended the edit: the cell keeps its text as it was.
  bool Cancelled() const { return FCancelled; }

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void DoExit() override;
  // The calendar closed: the grid's close-up relay (OnDatePickerCloseUp,
  // DirectDateClose).
  void CloseUp() override;
  void CMWantSpecialKey(TMessage& Message);

 private:
  int FMinimumWidth = -1;
  bool FCancelled = false;
};

// A whole number from a cell's text: leading blanks, an optional sign,
// decimal digits or hexadecimal ones after "$" or "0x"; the digits before
// the first other character count, with their sign; empty gives 0.
int CellTextToInt(const QString& Text);

}  // namespace KitGridCellEditors

using KitGridCellEditors::TGridButton;
using KitGridCellEditors::TGridCheckBox;
using KitGridCellEditors::TGridCombo;
using KitGridCellEditors::TGridDatePicker;
using KitGridCellEditors::TGridDateTimePicker;
using KitGridCellEditors::TGridEditBtn;
using KitGridCellEditors::TGridSpin;
using KitGridCellEditors::TGridUnitEditBtn;
