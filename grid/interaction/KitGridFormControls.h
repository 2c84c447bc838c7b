#pragma once
// The editors the grid lays over the form controls inside a cell's text
// (CONTROL tags of TYPE "EDIT", "PASSWORD", "MASK" and "COMBO"): a
// borderless edit for the text-like kinds and a combo box for "COMBO". The
// value typed or picked is written back into the tag's VALUE when editing
// ends (an editor left as it opened writes nothing, and the cell keeps its
// text byte for byte); Tab moves to the next form control of the cell,
// Enter returns to the grid, Escape returns to it with the value the
// control held.

#include "platform/vcl/Mask.h"
#include "platform/vcl/StdCtrls.h"

class TKitStringGrid;

class TControlEdit : public TCustomMaskEdit {
 public:
  TF_DECLARE_MESSAGES(TControlEdit)
  TF_DECLARE_PUBLISHED(TControlEdit)
  explicit TControlEdit(TComponent* AOwner);

 protected:
  QWidget* CreateWidget(const TCreateParams& Params, QWidget* ParentWidget) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void DoExit() override;
  // Enter goes to KeyPress (result 0 keeps it from the form); Tab and
  // Escape stay with the edit.
  void CMWantSpecialKey(TMessage& Message);

 private:
  TKitStringGrid* Grid() const;
};

class TControlCombo : public TCustomComboBox {
 public:
  TF_DECLARE_MESSAGES(TControlCombo)
  TF_DECLARE_PUBLISHED(TControlCombo)
  explicit TControlCombo(TComponent* AOwner);
  // Opened by a press of the mouse: the list drops down when the button
  // is released (a list dropped down under the pressed button would take
  // the release as a pick or a click outside it).
  bool DropOnRelease() const { return FDropOnRelease; }
  void SetDropOnRelease(bool Value) { FDropOnRelease = Value; }
  // The grid's release of the left button: drops down the grid's combo
  // when it waits for it.
  static void DropAtRelease(TKitStringGrid* AGrid);

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void DoExit() override;
  void Select() override;
  // The list closes before the picked item becomes the combo's text: the
  // value is taken once the current input is processed.
  void CloseUp() override;
  void CMWantSpecialKey(TMessage& Message);
  void WMFormControlDone(TMessage& Message);

 private:
  TKitStringGrid* Grid() const;
  bool FDropOnRelease = false;
};
