// The grid's hover buttons: a row of speed buttons on a form that never
// activates, shown beside the row under the mouse at the cell of
// HoverButtons.Column (a real column), rebuilt when the button collection
// changed; a click on one reports the row and the collection item.

#include <cmath>

#include "grid/interaction/KsgEdit.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridBiDi.h"
#include "platform/vcl/Forms.h"
#include "platform/win32/WindowPlacement.h"

namespace {

// The hover buttons' height at 96 DPI.
constexpr int ButtonHeight = 22;

int Scaled(int Value, double Scale) { return int(std::lround(Value * Scale)); }

}  // namespace

TRect TKitStringGrid::HoverButtonFormRect(int ARow, int Width) {
  // HoverButtons.Column names a real column (the program's column, whatever
  // is hidden before it); a hidden one stands 0 px wide where it would be
  // shown: at the leading edge of the next shown column, or at the trailing
  // edge of the last one.
  const int realCol = FHoverButtons->Column();
  if (realCol < 0 || realCol >= TotalColCount() || ARow < 0 || ARow >= RowCount()) return TRect();
  const int displayCol = RealToDisplCol(realCol);
  TRect cell;
  if (!IsHiddenColumn(realCol)) {
    cell = CellRect(displayCol, ARow);
  } else if (displayCol < ColCount()) {
    cell = CellRect(displayCol, ARow);
    cell.Right = cell.Left;
  } else {
    cell = CellRect(ColCount() - 1, ARow);
    cell.Left = cell.Right;
  }
  if (cell.Bottom <= cell.Top) return TRect();
  int left = cell.Left;
  switch (FHoverButtons->Position()) {
    case hbLeftFromColumnLeft: left = cell.Left - Width; break;
    case hbRightFromColumnLeft: left = cell.Left; break;
    case hbLeftFromColumnRight: left = cell.Right - Width; break;
    case hbRightFromColumnRight: left = cell.Right; break;
  }
  const int height = Scaled(ButtonHeight, GetDPIScale());
  return ClientOf(*this, TRect(left, cell.Top, left + Width, cell.Top + height));
}

void TKitStringGrid::ShowHoverButtonForm(int ARow) {
  TForm* form = FHoverButtonForm;
  if (form == nullptr) return;
  THoverButtonsCollection* items = FHoverButtons->Buttons();
  const double scale = GetDPIScale();
  const int height = Scaled(ButtonHeight, scale);
  // A form whose buttons no longer match the collection is rebuilt as well
  // (the collection replaced without a change notice).
  if (items->Updated || form->ControlCount() != items->Count()) {
    while (form->ControlCount() > 0) {
      TControl* old = form->Controls(form->ControlCount() - 1);
      delete old;
    }
    int x = 0;
    for (int i = 0; i < items->Count(); ++i) {
      THoverButtonsCollectionItem* item = items->GetItems(i);
      auto* button = new TKsgSpeedButton(form);
      button->SetImages(GetGridImages());
      button->SetImageIndex(item->ImageIndex());
      button->SetPicture(item->Picture());
      button->SetHint(item->Hint());
      button->SetShowHint(!item->Hint().isEmpty());
      button->SetFlat(item->Flat());
      button->SetEnabled(item->Enabled());
      button->SetCaption(item->Caption());
      button->SetTag(i);
      button->OnClick = [this](TObject* Sender) { HoverButtonClick(Sender); };
      const int width = item->Width() > 0 ? Scaled(item->Width(), scale) : button->Width();
      button->SetBounds(x, 0, width, height);
      button->SetParent(form);
      x += width;
    }
    items->Updated = false;
  }
  int width = 0;
  for (int i = 0; i < form->ControlCount(); ++i) width += form->Controls(i)->Width();

  const TRect r = HoverButtonFormRect(ARow, width);
  if (r.IsEmpty() || !HandleAllocated()) {
    HideButtonForm();
    return;
  }
  const TPoint at = ClientToScreen(TPoint(r.Left, r.Top));
  const HWND window = form->Handle();
  SetWindowPos(window, HWND_TOPMOST, at.X, at.Y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  if (IsWindow(window) && IsWindowVisible(window)) form->SetVisible(true);
}

void TKitStringGrid::HoverButtonClick(TObject* Sender) {
  auto* button = dynamic_cast<TComponent*>(Sender);
  if (button == nullptr) return;
  THoverButtonsCollection* items = FHoverButtons->Buttons();
  const NativeInt index = button->Tag();
  if (index < 0 || index >= items->Count()) return;
  if (OnHoverButtonClick) OnHoverButtonClick(this, FHoverButtonRow, items->GetItems(int(index)));
}

void TKitStringGrid::HideHoverButtons() {
  if (FHoverButtons->Enabled()) HideButtonForm();
}
