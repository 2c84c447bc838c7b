#pragma once
// Cell editors a program brings (the editor kind edCustom): TEditLink is the
// base a program derives its editor from. The descendant creates some
// control (CreateEditor, with GetParent as its parent), answers it from
// GetEditControl, moves the value in and out (SetEditorValue,
// GetEditorValue) and wires its control's key-down and exit events to
// EditKeyDown and EditExit; the grid lays the control over the cell (or in
// a small pop-up form) and drives it through the virtual operations below.
//
// Keys: Tab, Enter and the vertical arrows store the editor's value in the
// cell and validate it (a rejected value stays in the editor and the key
// is consumed); Escape puts back the text the cell had when editing began.
// The WantKey... flags keep keys with the control.
//
// While the editor is shown in place, the control's window procedure is
// the grid's (it asks for Tab, arrows and characters while the grid has
// goTabs); RestoreWinProc puts the control's own back, and only while that
// control still exists.
//
// A pop-up editor's form (made by the grid, owned by the application) calls
// its link when it loses the activation: it goes with the link, closed at
// once and freed once the event the link was freed in is over. A grid freed
// while its pop-up editor shows ends the edit: the link's editor goes
// (DestroyEditor) and its form closes.

#include <QString>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

class TKitStringGrid;

enum TEditStyle { esInplace, esPopup };
TF_ENUM_NAMES(TEditStyle, esInplace, esPopup)

class TEditLink : public TComponent {
 public:
  TF_DECLARE_PUBLISHED(TEditLink)
  explicit TEditLink(TComponent* AOwner);
  ~TEditLink() override;

  // --- what a descendant overrides
  virtual void EditKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  virtual TWinControl* GetEditControl() { return nullptr; }
  virtual void CreateEditor(TWinControl* /*AParent*/) {}
  virtual void DestroyEditor() {}
  virtual void HideEditor();
  virtual void SetFocus(bool Value);
  virtual void SetRect(const TRect& R);
  virtual void SetVisible(bool Value);
  virtual void SetProperties() {}
  virtual void SetCellProps(TColor /*AColor*/, TFont* /*AFont*/) {}
  virtual QString GetEditorValue() { return QString(); }
  virtual void SetEditorValue(const QString& /*S*/) {}

  // --- for the control's events and the grid
  void EditExit(TObject* Sender);
  void FormExit(TObject* Sender);
  // The text of the cell being edited, and the edited text handed to it.
  QString GetCellValue();
  void SetCellValue(const QString& S);
  // The pop-up form for esPopup, else the grid.
  TWinControl* GetParent();
  void RestoreWinProc();

  // --- settings
  TKitStringGrid* Grid() const { return FGrid; }
  void SetGrid(TKitStringGrid* Value);
  TPoint EditCell() const { return FEditCell; }
  void SetEditCell(TPoint Value) { FEditCell = Value; }
  TForm* PopupForm() const { return FPopupForm; }
  void SetPopupForm(TForm* Value);
  bool SubClassed() const { return FSubClassed; }
  bool ForcedExit() const { return FForcedExit; }

  bool WantKeyLeftRight() const { return FWantKeyLeftRight; }
  void SetWantKeyLeftRight(bool Value) { FWantKeyLeftRight = Value; }
  bool WantKeyUpDown() const { return FWantKeyUpDown; }
  void SetWantKeyUpDown(bool Value) { FWantKeyUpDown = Value; }
  bool WantKeyHomeEnd() const { return FWantKeyHomeEnd; }
  void SetWantKeyHomeEnd(bool Value) { FWantKeyHomeEnd = Value; }
  bool WantKeyPriorNext() const { return FWantKeyPriorNext; }
  void SetWantKeyPriorNext(bool Value) { FWantKeyPriorNext = Value; }
  bool WantKeyReturn() const { return FWantKeyReturn; }
  void SetWantKeyReturn(bool Value) { FWantKeyReturn = Value; }
  bool WantKeyEscape() const { return FWantKeyEscape; }
  void SetWantKeyEscape(bool Value) { FWantKeyEscape = Value; }
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value) { FWantTabs = Value; }
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value) { FWantReturns = Value; }
  bool WantHTML() const { return FWantHTML; }
  void SetWantHTML(bool Value) { FWantHTML = Value; }
  bool KeepFocus() const { return FKeepFocus; }
  void SetKeepFocus(bool Value) { FKeepFocus = Value; }
  bool DropDown() const { return FDropDown; }
  void SetDropDown(bool Value) { FDropDown = Value; }
  TEditStyle EditStyle() const { return FEditStyle; }
  void SetEditStyle(TEditStyle Value) { FEditStyle = Value; }
  int PopupWidth() const { return FPopupWidth; }
  void SetPopupWidth(int Value) { FPopupWidth = Value; }
  int PopupHeight() const { return FPopupHeight; }
  void SetPopupHeight(int Value) { FPopupHeight = Value; }
  int PopupLeft() const { return FPopupLeft; }
  void SetPopupLeft(int Value) { FPopupLeft = Value; }
  int PopupTop() const { return FPopupTop; }
  void SetPopupTop(int Value) { FPopupTop = Value; }
  bool AutoPopupWidth() const { return FAutoPopupWidth; }
  void SetAutoPopupWidth(bool Value) { FAutoPopupWidth = Value; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The grid takes the focus with FForcedExit set meanwhile.
  void FocusGrid();

 private:
  TKitStringGrid* FGrid = nullptr;
  bool FWantKeyLeftRight = false;
  bool FWantKeyUpDown = false;
  bool FWantKeyHomeEnd = false;
  bool FWantKeyPriorNext = false;
  bool FWantKeyReturn = false;
  bool FWantKeyEscape = false;
  TEditStyle FEditStyle = esInplace;
  TForm* FPopupForm = nullptr;
  int FPopupWidth = 0;
  int FPopupHeight = 0;
  bool FForcedExit = false;
  TPoint FEditCell{-1, -1};
  bool FAutoPopupWidth = false;
  int FPopupLeft = -1;
  int FPopupTop = -1;
  bool FSubClassed = false;
  bool FWantReturns = false;
  bool FWantTabs = false;
  bool FWantHTML = false;
  bool FKeepFocus = false;
  bool FDropDown = false;
  // The control whose window procedure is the grid's while FSubClassed;
  // cleared when that control is freed.
  TWinControl* FSubClassedControl = nullptr;
};
