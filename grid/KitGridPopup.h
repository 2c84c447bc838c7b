#pragma once
// TKitGridPopup: the base of a small pop-up tool bar the grid can show over
// a cell. The base class only tracks whether it is shown; a descendant draws
// the tool bar and answers whether a screen point lies on it.

#include "platform/rtl/Components.h"
#include "platform/rtl/Types.h"

class TKitStringGrid;

// Where the grid shows its pop-up tool bar: over the current cell, over the
// cell under the mouse, over the normal (not fixed) cell under the mouse, or
// never.
enum TPopupToolBarMode { tbActiveCell, tbHoverCell, tbHoverNormalCell, tbNone };

class TKitGridPopup : public TComponent {
 public:
  explicit TKitGridPopup(TComponent* AOwner) : TComponent(AOwner) {}

  // Sets the visible flag; the base class does not use the point.
  virtual void Show(TPoint PT) { FVisible = true; }
  // Clears the visible flag.
  virtual void Hide() { FVisible = false; }
  // Whether the screen point lies on the pop-up.
  virtual bool MouseInPopup(TPoint PT) = 0;

  bool Visible() const { return FVisible; }
  // The grid it shows over (not owned; the grid sets it when it shows the
  // tool bar), let go when that grid is freed.
  TKitStringGrid* Grid() const { return FGrid; }
  void SetGrid(TKitStringGrid* Value);
  int Col() const { return FCol; }
  int Row() const { return FRow; }
  void SetCell(int ACol, int ARow) {
    FCol = ACol;
    FRow = ARow;
  }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TKitStringGrid* FGrid = nullptr;
  int FCol = -1;
  int FRow = -1;
  bool FVisible = false;
};
