#pragma once
// The two lists of the grid's filter drop-down, shown in the grid's filter
// pop-up form.
//
// TDropList: a pick closes it. Enter or a release of the left button over
// an item hides the pop-up and runs OnSelect with the selected item.
// TDropCheckList: a click on an item's check box (or Space) toggles it and
// runs OnSelect with that item; the list stays open. Escape, and a click
// outside, close either pop-up cancelled (the pop-up form's own rules).

#include <functional>

#include "platform/vcl/CheckLst.h"
#include "platform/vcl/StdCtrls.h"

using TDropListSelectEvent = std::function<void(TObject* Sender, int ItemIndex)>;

class TDropList : public TListBox {
 public:
  TF_DECLARE_PUBLISHED(TDropList)
  explicit TDropList(TComponent* AOwner) : TListBox(AOwner) {}
  TDropListSelectEvent OnSelect;

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  void Pick();
  bool FPressed = false;
};

class TDropCheckList : public TCheckListBox {
 public:
  explicit TDropCheckList(TComponent* AOwner) : TCheckListBox(AOwner) {}
  TDropListSelectEvent OnSelect;

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void ClickCheck() override;

 private:
  int FPressIndex = -1;
};
