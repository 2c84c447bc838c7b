#pragma once
// TKitRichEdit: the rich edit the grid lays over an edRichEdit cell. It
// holds the cell's rich text while the user edits it, formats the
// selection (bold, italic, colour through SelAttributes; raised and lowered
// text through SelSuperscript and SelSubscript), grows the row while the
// user types new lines, and hands the keys that leave the cell back to the
// grid.
//
// Rules map
// - The owner must be a TKitStringGrid (EInvalidCast otherwise).
// - SelSuperscript, SelSubscript and SelNormal move the selection 40 twips
//   up, 40 twips down or back onto the base line (EM_SETCHARFORMAT,
//   CFM_OFFSET); IsSelSuperscript, IsSelSubscript and IsSelNormal answer
//   whether the whole selection sits at +40, -40 or 0.
// - A request to resize (EN_REQUESTRESIZE) records the requested size
//   (ReqWidth, ReqHeight). For the grid's open editor, with
//   SizeWhileTyping.Height on and the editor not locked (the grid locks it
//   while it loads a cell): with a the requested height, when the row is
//   lower than a + 5 and the cell's top + a + 5 stays above the grid's
//   bottom, the editor becomes a + 9 high, the row a + 10, and OnEndRowSize
//   fires for the row.
// - Keys, after the control's own key-down processing: Tab with goTabs
//   gives the grid the focus (which ends the edit), passes Tab to the grid
//   (the next cell) and opens that cell's editor. In a single-line cell
//   (neither WordWrap nor Multilinecells) Up and Down go to the grid the
//   same way (the neighbouring row). Enter stores the text in the cell and
//   validates it: accepted, the edit ends as Enter says (the Enter advance);
//   rejected, the editor stays open with the validated text. In a
//   multi-line cell (WordWrap or Multilinecells) Shift+Enter, Ctrl+Enter
//   (with Navigation.AllowCtrlEnter) and Enter with LineFeedOnEnter start a
//   new line instead, as in the grid's text editor, and the arrows move in
//   the text.
//   Escape ends the edit and leaves the cell as it was.
// - Focus loss: nothing while the grid's InvokedFocusChange is set (only
//   until the focus a closed pop-up editor handed back has come); focus
//   going to the grid ends the edit (the rich text goes into the cell);
//   focus going anywhere else leaves the editor open (a formatting button
//   of the form may take it).
// - The dialog code adds DLGC_WANTTAB: Tab reaches the editor.
// - The selection moving fires the grid's OnRichEditSelectionChange (Sender:
//   the grid).

#include "grid/interaction/KitGridCellEditors.h"
#include "platform/vcl/ComCtrlsRichEdit.h"

class TKitRichEdit : public TCustomRichEdit, public KitGridCellEditors::TGridEditorLink {
 public:
  TF_DECLARE_MESSAGES(TKitRichEdit)
  TF_DECLARE_PUBLISHED(TKitRichEdit)
  explicit TKitRichEdit(TComponent* AOwner);

  void SelNormal();
  void SelSubscript();
  void SelSuperscript();
  bool IsSelNormal();
  bool IsSelSubscript();
  bool IsSelSuperscript();
  void ReCreate() { RecreateWnd(); }
  // The grid brackets the loading of a cell with these: no row growth
  // meanwhile.
  void LockSizing() { FLocked = true; }
  void UnlockSizing() { FLocked = false; }
  bool Locked() const { return FLocked; }
  // Loads a cell's text: RTF as rich text; plain text, or RTF that does not
  // read as whole, as plain text. The editor counts as unchanged after.
  void LoadCellText(const QString& Text);
  // The size the last request to resize asked for.
  int ReqHeight() const { return FReqHeight; }
  int ReqWidth() const { return FReqWidth; }

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void SelectionChange() override;
  LRESULT DialogCode() const override;
  void CNNotify(TMessage& Message);
  void WMKillFocus(TMessage& Message);
  // Enter, Escape and Tab reach the key-down.
  void CMWantSpecialKey(TMessage& Message);

 private:
  // The whole selection sits Twips off the base line.
  bool SelOffsetIs(LONG Twips);
  void SetSelOffset(LONG Twips);
  // Single-line cell: neither the grid's word wrap nor multi-line cells.
  bool SingleLine() const;
  // The grid's open editor is this one.
  bool IsGridEditor() const;
  int FReqHeight = 0;
  int FReqWidth = 0;
  bool FLocked = false;
  bool FSwallowReturn = false;  // the Enter that ended the edit types nothing
};
