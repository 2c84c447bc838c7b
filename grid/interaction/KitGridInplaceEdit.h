#pragma once
// The grid's default text editor: the framework's cell editor (a mask edit
// laid over the current cell) with the grid's rules on top.
//
// Rules map
// - Kinds: the text kinds edNormal, edNumeric, edPositiveNumeric, edFloat,
//   edPositiveFloat, edCapital, edMixedCase, edLowerCase, edUpperCase,
//   edPassword and edValidChars filter typed characters by the grid's
//   EditControl of the cell being edited. The control kinds open controls
//   of their own (the grid's ShowEditControl); a kind without one yet is
//   edited here with the edNormal rules. An
//   edValidChars cell takes the grid's ValidChars, or while that is empty
//   the 8-bit characters of its FValidCharSet; with FForceDecimalSeparator
//   every "." becomes the locale's decimal separator.
// - Mask: the grid's EditMask, which OnGetEditMask may change per cell.
// - Length: LengthLimit (the grid's MaxEditLength, 0 none) drops further
//   characters silently while nothing is selected; Backspace, Escape and
//   Enter always pass.
// - Keys: Escape puts back the text the cell had when editing began and
//   closes; Ctrl+A selects the whole text; Enter, Tab (when the grid takes
//   Tab in its editor) and Up/Down validate the text through the grid's
//   ValidateCell first. A rejected text stays in the editor, as typed or as
//   the validation handler corrected it, and the editor stays open. A
//   valid Tab without goTabs goes on to the form in its dialog-key form,
//   which moves the focus to the next control.
// - Focus loss ends the edit once: OnEditingDone, then "GridEditDone"
//   (OnEditCellDone). When the focus goes to another control the text is
//   validated; a rejected text is kept and brought back into the editor on
//   its cell (see TKitStringGrid::WMGridEditInvalid). An accepted text
//   leaves the focus where the user put it: the grid does not take it
//   back from the control the user went to.
// - Enter with Navigation.LineFeedOnEnter breaks the line in the text
//   kinds and does nothing else: no advance, not even a full text's.
// - Up or Down out of the editor with DisjunctRowSelect marks the row it
//   moved to, by real row where the row marks are kept so.
// - Lookup completion: with the grid's Lookup on, the first LookupItems
//   entry that begins with the text before the caret completes it, the
//   completed part selected; the whole entry is taken however long. It
//   runs after the keys that type (characters and Space), not after the
//   navigation and shift keys, whose release would complete a text the
//   user only moved in. With
//   LookupHistory each text the editor leaves with joins LookupItems.
// - Look: loading a cell posts "GridEditProp" to the editor, which takes
//   the cell's colour, font and alignment, lets OnGetEditorProp adjust it
//   and places the editor again (and its text by the grid's vertical
//   alignment).
// - Caret: an edit started by a click puts the caret at the clicked
//   character.
// - Walking out: with Navigation.CursorWalkEditor, Left at the start and
//   Right at the end of the text validate it and move to the neighbour
//   cell; Shift with them validates and returns to the grid in place.
//   The walk stores the text through the grid's SetEditText, the
//   framework's store, which keeps the write from reloading the editor; no
//   validation guard is held around it, so that a focus change inside the
//   program's OnSetEditText validates the text once, as any focus loss
//   does (with the guard the text would go in unvalidated).
//   With Navigation.CursorWalkAlwaysEdit the key then counts as Enter for
//   the grid's key-up handling (OnKeyUp sees VK_RETURN), and the editor
//   opens on the cell walked into (the key's Enter alone would leave that
//   cell without an editor). The lookup completion does not follow that
//   Enter: it would complete a text the user only walked into. A Left or
//   Right that does not walk comes up as any other key does (the editor's
//   OnKeyUp, the sizing while typing); it completes nothing, and no key-up
//   of this editor but the walk's Enter goes to the grid's key-up handling.
// - Placement: once laid over its cell, the editor takes the focus when the
//   grid has it.
// - Clipboard: copy and cut ask OnClipboardCopy/OnClipboardCut; a paste
//   asks OnClipboardPaste and OnClipboardBeforePasteCell, drops one line
//   break at the very end, and is taken only when the result follows the
//   cell's kind and the length limit.
// - edPassword cells are edited with the grid's PasswordChar shown.
// - Window: a multi-line edit (a password cell's is single-line) that takes
//   Return; right-aligned with VAlign, wrapping with WordWrap (the grid's
//   word wrap, taken when a cell is loaded). Changing either makes a new
//   window, keeping text, selection and focus. Up and Down move the caret
//   between the lines of the text and leave the cell from its first and
//   last line.
// - Growing: each key release sizes the column or row to the typed text
//   (SizeWhileTyping), Ctrl/Shift+Enter grows the row for the line it adds.
// - A filled edit mask advances to the next cell with Navigation.AdvanceAuto.
// - The cell's font is taken whole, colour included, whatever the grid's
//   StyleElements hold: the editor control has no style of its own that
//   could recolour the font afterwards, so the colour needs no second
//   setting when the grid's style elements leave the client out.
// - OnEditChange reports changes of the shown editor only: a hidden
//   editor's text is changed by the grid (loading or clearing it), never by
//   the user.
// - A paste that does not take place (no text on the clipboard, the
//   clipboard cannot be read, or OnClipboardPaste/OnClipboardBeforePasteCell
//   refuse it) changes nothing and reports no OnClipboardAfterPasteCell.
// - The text's vertical offset is never negative: in a cell lower than a
//   line of text a centred or bottom text would start above the editor's
//   top edge and its first line would be cut off.

#include "platform/vcl/Grids.h"

class TKitStringGrid;

class TKitInplaceEdit : public TInplaceEdit {
 public:
  TF_DECLARE_MESSAGES(TKitInplaceEdit)
  explicit TKitInplaceEdit(TComponent* AOwner);

  TKitStringGrid* KitGrid() const { return FKitGrid; }
  int LengthLimit() const { return FLengthLimit; }
  void SetLengthLimit(int Value) { FLengthLimit = Value; }
  // The cell being edited (display column, row).
  int EditCol() const { return FColE; }
  int EditRow() const { return FRowE; }
  // The cell's colour the editor shows as its ground.
  TColor CellColor() const { return FCellColor; }
  void SetCellColor(TColor Value);

  void UpdateContents() override;
  // Right-aligned window (ES_RIGHT); set when a right-aligned cell loads.
  bool VAlign() const { return FValign; }
  void SetVAlign(bool Value);
  // The text wraps at the editor's width (no horizontal scrolling).
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void Change() override;
  // After the framework placed the window: over the whole merged area of
  // the current cell, as it is painted, less the grid line.
  void BoundsChanged() override;
  void WMChar(TMessage& Message);
  void WMSetFocus(TMessage& Message);
  void WMKillFocus(TMessage& Message);
  void WMGetDlgCode(TMessage& Message);
  void WMGridEditProp(TMessage& Message);
  void WMCopy(TMessage& Message);
  void WMCut(TMessage& Message);
  void WMPaste(TMessage& Message);
  void WMLButtonDblClk(TMessage& Message);
  void WMSysKeyDown(TMessage& Message);
  void WMSysKeyUp(TMessage& Message);
  // After the framework: the text and caret to EditCellTextHook, the
  // formula mode to EditorFormulaMode.
  void WMKeyUp(TMessage& Message);

 private:
  // The cell's colour, font and alignment, then OnGetEditorProp, then the
  // text placed by the vertical alignment.
  void ApplyCellLook();
  // The placement: over the cell's whole merged area less the grid line,
  // the text by the vertical alignment, and the focus when the grid has it.
  void Place();
  void PlaceText();
  // Validates the text for a walk out of the editor; true when valid (the
  // editor then holds the value the validation produced).
  bool ValidateForWalk();
  // The rule of the cell's kind for a typed character: the character to
  // pass (changed for the case kinds), or a null character to drop; Beep
  // set when the drop sounds.
  QChar FilterChar(QChar Ch, bool Ctrl, bool& Beep) const;
  // Completes the text before the caret from the grid's lookup items.
  void DoLookup();
  // Validates the text (Enter, Tab, Up/Down); false when rejected, the
  // editor then holds the value the validation produced.
  bool ValidateText();
  // The caret's line is the text's first (last) line.
  bool CaretOnFirstLine();
  bool CaretOnLastLine();
  // An edit mask with every input position filled and the caret at its end.
  bool MaskFilled();

  TKitStringGrid* FKitGrid = nullptr;
  int FLengthLimit = 0;
  int FColE = -1;
  int FRowE = -1;
  bool FWorkmode = true;
  Word FKeyDownKey = 0;
  bool FEnterValidated = false;  // Enter's press validated already
  bool FEnterRejected = false;
  TColor FCellColor = clNone;
  bool FAltBack = false;  // Alt+Backspace held: focus loss ends nothing
  bool FPlacing = false;  // the placement step is moving the window
  bool FArrDown = false;  // Down on the last row: its release appends a row
  int FSelKeyDown = 0;    // caret when the key went down
  int FOldSelStart = 0;   // selection when the key went down
  QString FChangedText;   // the text the last change left (told or loaded)
  int FOldSelLength = 0;
  bool FValign = false;
  bool FWordWrap = false;
};
