#pragma once
// The registry of the grid's drop-down editor kinds. The grid cannot name
// the drop-down controls (they sit above it), so the drop-down library
// registers one maker per kind (RegisterGridDropDownEditors() in
// dropdowns/KitGridDropDownEditors.h, called by the application and the
// tests). The control a maker returns implements IGridDropDownEditor: the
// grid lays it over a cell with the cell's value, reads the value back and
// passes the component style and colour tones on.
//
// TGridDropDownLink is the grid's side of the drop-down editors' key
// protocol (the drop-down wrappers derive from it).

#include <functional>

#include "foundation/KitStyles.h"
#include "grid/interaction/KitGridCellEditors.h"
#include "grid/model/KitGridTypes.h"

class TKitStringGrid;

namespace KitGridEditorFactory {

// The cell a drop-down editor opens over.
struct TDropDownCell {
  int Col = 0;       // display column
  int RealCol = 0;   // its real column
  int Row = 0;
  TRect Bounds;      // Left, Top, Right - Left = width, Bottom - Top = height
  QString Text;      // the editor text of the cell
  // When set, Text is read through it once the editor has taken its
  // settings (the program's OnGetEditorProp), just before the value goes
  // in; its handler may free the grid or close the editor: false then, and
  // the opening ends.
  std::function<bool(QString& Text)> ReadText;
  TColor CellColor = clNone;
  TColor FontColor = clNone;
  QChar StartChar;   // the character that opened the editor (null: none)
};

class IGridDropDownEditor {
 public:
  virtual ~IGridDropDownEditor() = default;
  // Loads the cell into the control, lays it over the cell, shows and
  // focuses it, posts the start character and opens the pop-up when the
  // grid's DirectComboDrop says so.
  virtual void OpenOverCell(const TDropDownCell& Cell) = 0;
  // The value as the cell would take it.
  virtual QString EditorValue() const = 0;
  // What the editor holds, to tell whether it changed since it opened (the
  // value, and what else the cell would take from it: a picker's colour).
  virtual QString EditorState() const { return EditorValue(); }
  // Writes the value into the cell (real column) and fires the kind's
  // events (the pickers' OnColorSelected and OnImageSelected).
  virtual void WriteBack(int RealCol, int Row) = 0;
  // Hidden, then disabled.
  virtual void CloseEditor() = 0;
  virtual void ApplyComponentStyle(TVDXStyle AStyle) = 0;
  virtual void ApplyColorTones(const TColorTones& ATones) = 0;
  // The grid's SetEditorsComponentStyle reaches this editor.
  virtual bool FollowsEditorsStyle() const = 0;
  // The grid's SetColorTones reaches this editor.
  virtual bool FollowsEditorsTones() const = 0;
};

// Makes the control of a kind for a grid, owned by the grid.
using TDropDownEditorMaker = std::function<TWinControl*(TKitStringGrid* Grid)>;

// Registers (or replaces) the maker of a drop-down kind; other kinds are
// refused with EArgumentException.
void RegisterDropDownEditor(TEditorType Kind, TDropDownEditorMaker Maker);
bool HasDropDownEditor(TEditorType Kind);
// The control's editor interface, nullptr when it has none.
IGridDropDownEditor* AsDropDownEditor(TWinControl* Control);

// The grid's side of the drop-down editors' key protocol.
class TGridDropDownLink : public KitGridCellEditors::TGridEditorLink {
 public:
  explicit TGridDropDownLink(TComponent* AOwner);

 protected:
  // The cell's text when the edit began.
  QString CellCache() const;
  // The validated value of the last StoreAndValidate.
  QString NewCellText() const;
  // The current cell's stored text (CurrentStoredText).
  QString CurrentCellText() const;
  // Ends the edit (the value goes into the cell).
  void HideEditor();
  // After a committing key: "GridEditShow" is posted to the grid.
  void PostEditShow();
  // A valid Tab the grid does not take itself (no goTabs) goes on to the
  // form, which moves the focus to its next control once the edit is over.
  void PostTabToForm();
  bool GoTabs() const;
  bool DirectComboDrop() const;
  bool DirectComboClose() const;
  // The grid's OnKeyPress (Sender: the editor; not for the start character
  // the grid posted, which OnKeyPress heard as the grid took it),
  // OnEditChange (not while the edit is over or a text is put back).
  void FireKeyPress(TObject* Sender, QChar& Key);
  void FireEditChange(const QString& Text);
  // Sets whether OnEditChange is held back; answers the setting before.
  bool HoldEditChange(bool Hold);
  // The editor holds what it opened with (the cell's text goes back
  // unchanged then, byte for byte).
  bool EditorUnchanged() const;
  // The cell's own text while the editor is unchanged, else Stored.
  QString UnchangedOr(const QString& Stored) const;
  // The grid's OnGetEditorProp for the cell; false when its handler freed
  // the grid or closed the editor (the opening ends then).
  bool EditorProp(int RealCol, int Row);
  // Editing began with a click: true once, the flag is cleared.
  bool TakeClickFlag();
  // The grid's relays and hooks.
  void HeaderButtonClick(TObject* Sender, int Index);
  void FooterButtonClick(TObject* Sender, int Index);
  void ColorSelectHook(TObject* Sender);
  void ImageSelectHook(TObject* Sender);
  // The control is going away: the grid forgets it.
  void Forget(TWinControl* Editor);
};

}  // namespace KitGridEditorFactory
