#pragma once
// The grid's drop-down editors: the ten drop-down controls as editors of a
// TKitStringGrid cell (edTrackbarDropDown .. edControlDropDown). Each binds
// its drop-down to the owning grid and hands the editing keys back to it in
// the grid editors' protocol:
// - Enter, Up and Down store the text in the cell and validate it; a
//   rejected value keeps the editor open with the validated text selected,
//   the key is consumed and the grid does not advance. Valid: the edit ends
//   the way the key says (Enter advances as the grid's navigation says).
// - Tab while the grid takes Tab: the same store and validation; with
//   goTabs the editor closes and the next editable cell is entered (Shift:
//   backwards), without it the grid gets the Tab.
// - Escape puts back the cell's text of the start of the edit and closes.
// - Leaving the control (a click elsewhere) closes the editor; the value
//   is written to the cell.
// - With the grid's AdvanceOnEnter and AdvanceAutoEdit on, a key that ended
//   the edit (Enter, Up, Down, the pages) opens the editor of the cell the
//   grid is then on, by a posted "GridEditShow": once the key is through,
//   so that no later part of its handling reaches the new editor.
// Per member: the calculator computes its result before Enter stores it;
// the colour picker stores its selected colour's text; the grid-picker
// closes its pop-up as cancelled on Escape.
//
// Sound behaviour where a plain port would go wrong: Escape in the
// calculator's open keypad closes the keypad and leaves the cell's editor
// open (a second Escape ends the edit), and a calculator showing "Error"
// stores no "Error" in the cell (the cell keeps its text); Escape restores the
// text the cell had when the edit began (the memo editor writes its lines
// into the cell as they change, so the cell's current text would keep the
// edit); an image picked over a cell without an image type is stored as
// its index (not dropped); the memo's lines are joined with the line break
// the cell used, so opening and closing an unchanged cell leaves it so.
//
// RegisterGridDropDownEditors() makes the grid open these editors for the
// ten kinds; the application's start-up and the tests call it.

#include "dropdowns/KitCalculatorDropDown.h"
#include "dropdowns/KitColorPickerDropDown.h"
#include "dropdowns/KitDetailDropDown.h"
#include "dropdowns/KitGridDropDown.h"
#include "dropdowns/KitImagePickerDropDown.h"
#include "dropdowns/KitMemberDropDowns.h"
#include "dropdowns/KitMultiColumnDropDown.h"
#include "dropdowns/KitTimePickerDropDown.h"
#include "grid/interaction/KitGridEditorFactory.h"

// Registers the makers of the ten drop-down kinds with the grid; calling it
// again changes nothing.
void RegisterGridDropDownEditors();

namespace KitGridDropDownEditors {

using KitGridEditorFactory::TDropDownCell;

// The protocol the ten wrappers share; Self is the wrapper's drop-down.
class TGridDropDownProtocol : public KitGridEditorFactory::TGridDropDownLink,
                              public KitGridEditorFactory::IGridDropDownEditor {
 public:
  TGridDropDownProtocol(TComponent* AOwner, TKitCustomDropDown* Self);
  // Type-ahead completion allowed (false after Backspace or Delete).
  bool WorkMode() const { return FWorkMode; }
  bool Forced() const { return FForced; }

  void OpenOverCell(const TDropDownCell& Cell) override;
  QString EditorValue() const override;
  // Escape leaves the cell as it was when the edit began; else StoreValue.
  void WriteBack(int RealCol, int Row) final;
  void CloseEditor() override;
  void ApplyComponentStyle(TVDXStyle AStyle) override;
  void ApplyColorTones(const TColorTones& ATones) override;
  bool FollowsEditorsStyle() const override { return true; }
  bool FollowsEditorsTones() const override { return true; }

 protected:
  // The kind's value in (the text by default) and out (EditorValue by
  // default).
  virtual void LoadValue(const TDropDownCell& Cell);
  virtual void StoreValue(int RealCol, int Row);
  // After a committing key stored the value: the editor shows what the
  // cell now holds (Unchanged: the editor held what it opened with).
  void ShowStored(bool Unchanged);
  // After the control took the focus and the start character.
  virtual void AfterFocus() {}
  // The keys the protocol handles (the rest go to the drop-down).
  virtual bool Handles(Word Key, TShiftState Shift) const;
  // The text Enter and Tab store.
  virtual QString StoredText() const;
  virtual bool ValidatesUpDown() const { return true; }
  // Before the value is stored (Enter: AtEnter; Tab, leaving the control:
  // not): the calculator computes its result.
  virtual void Settle(bool AtEnter) { Q_UNUSED(AtEnter); }
  // Escape: before the text goes back (the grid picker cancels its pop-up).
  virtual void BeforeEscape() {}
  // Escape while the pop-up is open closes only the pop-up (restoring the
  // text of its opening); the editor stays.
  virtual bool EscapeClosesPopupOnly() const { return false; }
  // Arrows and pages consumed while the pop-up is open, nothing else done.
  virtual bool SwallowsOpenNavigation(Word Key) const { return false; }
  // Keys the want-special-key query claims besides Tab.
  virtual bool ClaimsEnterAndEscape() const { return false; }
  // Focus gain puts the caret where the click was.
  virtual bool CaretAtClick() const { return false; }
  // The edit takes typing while the editor is open.
  virtual bool EnablesEditor() const { return true; }
  // The drop-down completes a typed character as its key goes up: what the
  // character made of the text is told with its completion, once.
  virtual bool CompletesAtKeyUp() const { return false; }

  // Called by the wrappers' overrides; Own runs the drop-down's handling.
  void ProtocolKeyDown(Word& Key, TShiftState Shift, const std::function<void(Word&, TShiftState)>& Own);
  void ProtocolKeyPress(QChar& Key, const std::function<void(QChar&)>& Own);
  void ProtocolKeyUp(Word& Key, TShiftState Shift, const std::function<void(Word&, TShiftState)>& Own);
  void ProtocolChange();
  void ProtocolExit();
  void ProtocolEnter();
  // True when the protocol answered alone (Escape is the grid's while the
  // pop-up is closed); else ProtocolClaims after the drop-down's answer.
  bool ProtocolWantSpecialKey(TMessage& Message);
  void ProtocolClaims(TMessage& Message);
  void ForgetSelf();

  TKitCustomDropDown* FSelf;
  bool FForced = false;
  bool FWorkMode = true;
  bool FCancelling = false;
  QString FToldText;  // the text last told to the grid's OnEditChange, or loaded
  // A typed character waits for its key to go up (CompletesAtKeyUp): the
  // change is told then.
  bool FAwaitingKeyUp = false;

 private:
  // Holds the grid's OnEditChange back while it lives.
  class TProgramText;
};

// The members share their overrides; each keeps its drop-down's own
// handling for what the protocol leaves.
#define TF_GRID_DROPDOWN_WRAPPER(Class, Base)          \
 public:                                               \
  TF_DECLARE_MESSAGES(Class)                           \
  TF_DECLARE_PUBLISHED(Class)                          \
  explicit Class(TComponent* AOwner);                  \
  ~Class() override;                                   \
                                                       \
 protected:                                            \
  void KeyDown(Word& Key, TShiftState Shift) override; \
  void KeyPress(QChar& Key) override;                  \
  void KeyUp(Word& Key, TShiftState Shift) override;   \
  void Change() override;                              \
  void ChangeNotTold() override;                       \
  void DoExit() override;                              \
  void DoEnter() override;                             \
  void CMWantSpecialKey(TMessage& Message);

class TGridTrackbarDropDown : public TKitTrackBarDropDown, public TGridDropDownProtocol {
  TF_GRID_DROPDOWN_WRAPPER(TGridTrackbarDropDown, TKitTrackBarDropDown)
  void LoadValue(const TDropDownCell& Cell) override;
  bool ClaimsEnterAndEscape() const override { return true; }
  bool CaretAtClick() const override { return true; }
  bool FollowsEditorsStyle() const override { return false; }
};

class TGridMemoDropDown : public TKitMemoDropDown, public TGridDropDownProtocol {
  TF_GRID_DROPDOWN_WRAPPER(TGridMemoDropDown, TKitMemoDropDown)
 public:
  QString EditorValue() const override;

 protected:
  void LoadValue(const TDropDownCell& Cell) override;
  void AfterFocus() override;
  bool CaretAtClick() const override { return true; }
  bool EnablesEditor() const override { return false; }

 private:
  QString FLineBreak = QStringLiteral("\r\n");
  // The cell's text as loaded, and its lines joined as EditorValue joins
  // them: while the lines are those, the value is the cell's own text (its
  // last line break, its mixed breaks kept).
  QString FLoadedText;
  QString FLoadedLines;
};

class TGridCalculatorDropDown : public TKitCalculatorDropdown, public TGridDropDownProtocol {
  TF_GRID_DROPDOWN_WRAPPER(TGridCalculatorDropDown, TKitCalculatorDropdown)
 public:
  // The display and the operator waiting for its second operand.
  QString EditorState() const override;

 protected:
  // Enter computes the result; Tab and leaving compute a pending one (the
  // cell gets 15 for "12+3", not the operand 3).
  // An "Error" result is no value: the cell's text comes back.
  void Settle(bool AtEnter) override;
  bool CaretAtClick() const override { return true; }
  bool EscapeClosesPopupOnly() const override { return true; }
};

class TGridTimepickerDropDown : public TKitTimePickerDropDown, public TGridDropDownProtocol {
  TF_GRID_DROPDOWN_WRAPPER(TGridTimepickerDropDown, TKitTimePickerDropDown)
 public:
  // Leaving the editor never writes the clock's time into the cell: an
  // editor left as it opened keeps the cell's own text (a key that deleted
  // nothing is no change), a time typed blank stores an empty cell, and a
  // typed text that reads as no time is stored as typed.
  bool Validate(const QString& Value, int& Pos) override;
  QString EditorValue() const override;

 protected:
  void LoadValue(const TDropDownCell& Cell) override;
};

class TGridDetailPickerDropDown : public TKitDetailDropDown, public TGridDropDownProtocol {
  TF_GRID_DROPDOWN_WRAPPER(TGridDetailPickerDropDown, TKitDetailDropDown)
  void AfterFocus() override;
};

class TGridGridDropDown : public TKitMultiColumnDropDown, public TGridDropDownProtocol {
  TF_GRID_DROPDOWN_WRAPPER(TGridGridDropDown, TKitMultiColumnDropDown)
  void LoadValue(const TDropDownCell& Cell) override;
  bool CompletesAtKeyUp() const override { return true; }
  void BeforeEscape() override;
};

class TGridKitGridDropDown : public TKitGridDropDown, public TGridDropDownProtocol {
  TF_GRID_DROPDOWN_WRAPPER(TGridKitGridDropDown, TKitGridDropDown)
  bool CompletesAtKeyUp() const override { return true; }

 public:
  // The pop-up's grid.
  TKitStringGrid* GetInnerGrid() const { return GetGrid(); }

 protected:
  void LoadValue(const TDropDownCell& Cell) override;
  bool FollowsEditorsStyle() const override { return false; }
};

class TGridColorDropDown : public TKitColorPickerDropDown, public TGridDropDownProtocol {
  TF_GRID_DROPDOWN_WRAPPER(TGridColorDropDown, TKitColorPickerDropDown)
 public:
  // The colour and the item (the text alone does not tell them apart).
  QString EditorState() const override;

 protected:
  void StoreValue(int RealCol, int Row) override;
  void LoadValue(const TDropDownCell& Cell) override;
  bool Handles(Word Key, TShiftState Shift) const override;
  QString StoredText() const override { return GetSelectedColorText(); }
  bool ValidatesUpDown() const override { return false; }
  bool ClaimsEnterAndEscape() const override { return true; }
  bool EnablesEditor() const override { return false; }
  void PopupClosed(TObject* Sender) override;
};

class TGridImageDropDown : public TKitImagePickerDropDown, public TGridDropDownProtocol {
  TF_GRID_DROPDOWN_WRAPPER(TGridImageDropDown, TKitImagePickerDropDown)
 public:
  QString EditorState() const override;

 protected:
  void StoreValue(int RealCol, int Row) override;
  void LoadValue(const TDropDownCell& Cell) override;
  bool EnablesEditor() const override { return false; }
};

class TGridControlDropDown : public TKitControlDropDown, public TGridDropDownProtocol {
  TF_GRID_DROPDOWN_WRAPPER(TGridControlDropDown, TKitControlDropDown)
 public:
  // With the pop-up open the arrows, pages, Home and End stay in it.
  bool WantArrows() const { return FWantArrows; }
  void SetWantArrows(bool Value) { FWantArrows = Value; }

 protected:
  bool SwallowsOpenNavigation(Word Key) const override;
  bool FollowsEditorsStyle() const override { return false; }
  bool FollowsEditorsTones() const override { return false; }

 private:
  bool FWantArrows = false;
};

// The grid's editor of a kind, made on first use (nullptr before
// RegisterGridDropDownEditors()).
TGridTrackbarDropDown* TrackbarDropDown(TKitStringGrid* Grid);
TGridMemoDropDown* MemoDropDown(TKitStringGrid* Grid);
TGridCalculatorDropDown* CalculatorDropDown(TKitStringGrid* Grid);
TGridTimepickerDropDown* TimePickerDropDown(TKitStringGrid* Grid);
TGridDetailPickerDropDown* DetailPickerDropDown(TKitStringGrid* Grid);
TGridGridDropDown* GridDropDown(TKitStringGrid* Grid);
TGridColorDropDown* ColorPickerDropDown(TKitStringGrid* Grid);
TGridImageDropDown* ImagePickerDropDown(TKitStringGrid* Grid);
TGridKitGridDropDown* KitGridDropDown(TKitStringGrid* Grid);
TGridControlDropDown* ControlDropDown(TKitStringGrid* Grid);

}  // namespace KitGridDropDownEditors
