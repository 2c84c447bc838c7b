// The cell graphic operations of the string grid: finding, creating,
// type-testing and removing a cell's graphic, and the size a graphic claims
// in its cell on screen and on paper.

#include <algorithm>
#include <memory>

#include "gdiplus/PictureContainer.h"
#include "grid/model/KitGrid.h"
#include "platform/rtl/ComponentGuard.h"

// Returns the cell's own graphic everywhere except column 0 in HotmailRowSelect mode, where it
// returns one shared graphic set up for the row asked. A cell object that is not a TCellGraphic
// gives nullptr at once, in column 0 too, so the shared branch is never reached for it.
TCellGraphic* TKitStringGrid::GetCellGraphic(int ACol, int ARow) {
  TObject* object = GetGraphicObjectEx(ACol, ARow);
  TCellGraphic* candidate = nullptr;
  if (object != nullptr) {
    candidate = dynamic_cast<TCellGraphic*>(object);
    if (candidate == nullptr) return nullptr;
  }
  // Every other column lands here. A row check box placed in such a column has its boolean
  // refreshed from the row's displayed selection on each call, but only for rows inside
  // RowCount().
  if (ACol != 0 || !FMouseActions->HotmailRowSelect()) {
    // A row check box elsewhere shows the pick of its row.
    if (candidate != nullptr && candidate->CellType() == ctRowCheckBox && ARow >= 0 && ARow < RowCount())
      candidate->SetCellBoolean(DisplayRowSelected(ARow));
    // This may be nullptr when the cell has no object.
    return candidate;
  }

  // The shared row check box of column 0.
  TCellGraphic* shared = FCellGraphic.get();
  // FCellGraphic serves every row of column 0, so each field it shows is set again on every call.
  // A pointer kept from an earlier call shows the state of the row asked for last.
  shared->SetCellType(ctRowCheckBox);
  // For example, RowCount 12 and FixedRows 1 give 11 normal rows.
  const int normalRows = RowCount() - FixedRows();
  if (ARow == 0) {
    const int selected = GetRowSelectCount();
    // The header row's box reflects the whole selection. With 11 normal rows: 4 selected gives
    // angle 1 and unchecked; 11 selected gives angle 0 and checked; 0 selected gives angle 0 and
    // unchecked. With no normal rows at all, 0 >= 0 holds and the box shows checked.
    shared->SetCellAngle(selected > 0 && selected < normalRows ? 1 : 0);
    shared->SetCellBoolean(selected >= normalRows);
  } else {
    shared->SetCellAngle(0);
    // The display row is mapped to its real row before the pick is read. A real row outside
    // AllRowCount() shows unchecked.
    const int realRow = RealRowIndex(ARow);
    shared->SetCellBoolean(realRow >= 0 && realRow < AllRowCount() && GetRowSelect(realRow));
  }
  // The box is drawn transparent only in the flat control style.
  shared->SetCellTransparent(FControlLook->ControlStyle() == TControlLook::csFlat);
  // What belongs to this cell alone (its marker and comment) comes from the
  // cell's own graphic, not from another row's.
  shared->SetCellErrFrom(candidate ? candidate->CellErrFrom() : 0);
  shared->SetCellErrLen(candidate ? candidate->CellErrLen() : 0);
  shared->SetCellComment(candidate ? candidate->CellComment() : QString());
  // The comment colour is copied only when the cell has a graphic of its own. Otherwise the shared
  // graphic keeps the colour left by an earlier call.
  if (candidate) shared->SetCommentColor(candidate->CommentColor());
  return shared;
}

// Returns the graphic stored in the cell itself, creating an empty one when Create is set. In
// column 0 under row selection it reads the stored object directly, so the shared row check box
// from GetCellGraphic is never handed out to be changed.
TCellGraphic* TKitStringGrid::OwnCellGraphic(int ACol, int ARow, bool Create) {
  TCellGraphic* g = nullptr;
  if (ACol == 0 && FMouseActions->HotmailRowSelect())
    g = dynamic_cast<TCellGraphic*>(GetGraphicObjectEx(ACol, ARow));
  else
    g = GetCellGraphic(ACol, ARow);
  if (g == nullptr && Create) {
    g = CreateCellGraphic(ACol, ARow);
    // CreateCellGraphic gives nullptr when the grid was freed while the graphic was being stored.
    // Nothing of the grid or of g may be touched after that.
    if (g == nullptr) return nullptr;
    g->SetCellType(ctEmpty);
  }
  return g;
}

// Negative coordinates report ctEmpty.
TCellType TKitStringGrid::GetCellType(int ACol, int ARow) {
  if (ACol < 0 || ARow < 0) return ctEmpty;
  // Column 0 under row selection reports a row check box whatever object the cell stores.
  if (ACol == 0 && FMouseActions->HotmailRowSelect()) return ctRowCheckBox;
  auto* graphic = dynamic_cast<TCellGraphic*>(GetGraphicObjectEx(ACol, ARow));
  return graphic ? graphic->CellType() : ctEmpty;
}

// A cell counts as empty when it has no graphic, or when its graphic is of type ctNone and has no
// comment. A graphic set to ctEmpty, as OwnCellGraphic creates it, counts as not empty here.
bool TKitStringGrid::GetCellEmpty(int ACol, int ARow) {
  auto* graphic = dynamic_cast<TCellGraphic*>(GetGraphicObjectEx(ACol, ARow));
  if (graphic == nullptr) return true;
  return graphic->CellType() == ctNone && graphic->CellComment().isEmpty();
}

// Stores a fresh graphic in the cell, which then owns it, and returns it. The result is nullptr if
// the grid is freed during the store.
TCellGraphic* TKitStringGrid::CreateCellGraphic(int ACol, int ARow) {
  auto graphic = std::make_unique<TCellGraphic>();
  TCellGraphic* result = graphic.get();
  // The cell owns the new graphic; the graphic it owned before is freed. A
  // cell without settings of its own takes the look the program answers
  // for it, whose handler may free the grid (and the graphic with it): no
  // graphic then.
  const TComponentGuard alive(this);
  // Ownership passes to the cell before the call, so the unique_ptr no longer frees the graphic.
  SetGraphicObjectEx(ACol, ARow, graphic.release(), true);
  if (!alive) return nullptr;
  // When hidden columns make the displayed column differ from ACol, the cell is repainted at its
  // displayed position.
  if (NumHiddenColumns() > 0 && RealToDisplCol(ACol) != ACol) RepaintCell(RealToDisplCol(ACol), ARow);
  return result;
}

// Returns false when the cell has no properties record or no graphic.
bool TKitStringGrid::RemoveCellGraphic(int ACol, int ARow) {
  TCellProperties* rec = FindCellProperties(ACol, ARow);
  if (rec == nullptr || rec->GraphicObject() == nullptr) return false;
  bool owned = false;
  // ExtractGraphicObject takes the graphic out of the record and reports whether the cell owned
  // it. An owned graphic is freed when this unique_ptr leaves scope.
  std::unique_ptr<TObject> graphic(rec->ExtractGraphicObject(owned));
  // A graphic the cell does not own (a shared or handed-in one) is only
  // detached.
  if (!owned) graphic.release();
  // No repaint happens while the grid is being destroyed.
  if (!ComponentState().Contains(csDestroying)) RepaintCell(DisplColIndex(ACol), ARow);
  return true;
}

// The graphic is removed only when the cell's type equals CellType. This goes through GetCellType,
// so column 0 under row selection compares against ctRowCheckBox.
bool TKitStringGrid::RemoveCellGraphicType(int ACol, int ARow, TCellType CellType) {
  if (GetCellType(ACol, ARow) != CellType) return false;
  return RemoveCellGraphic(ACol, ARow);
}

// Tests the graphic of the cell that BaseCell maps to. Because it reads through GetCellGraphic,
// column 0 under row selection reports ctRowCheckBox.
bool TKitStringGrid::HasCellType(int ACol, int ARow, TCellTypes Types) {
  if (ACol < 0 || ARow < 0) return false;
  const TPoint base = BaseCell(ACol, ARow);
  TCellGraphic* graphic = GetCellGraphic(base.X, base.Y);
  return graphic != nullptr && Types.Contains(graphic->CellType());
}

bool TKitStringGrid::IsDataCell(int ACol, int ARow) {
  return HasCellType(ACol, ARow, TCellTypes{ctDataCheckBox, ctDataImage, ctVirtCheckBox, ctRowCheckBox});
}

// Check boxes and radios always count as clickable controls. Buttons count only when button cells
// may not be edited.
bool TKitStringGrid::HasClickableControl(int ACol, int ARow) {
  if (ACol < 0 || ARow < 0) return false;
  if (HasCellType(ACol, ARow, TCellTypes{ctCheckBox, ctDataCheckBox, ctRadio, ctVirtCheckBox, ctRowCheckBox,
                                         ctRadioButton, ctTriStateCheckBox}))
    return true;
  if (HasCellType(ACol, ARow, TCellTypes{ctButton, ctBitButton, ctVirtButton}))
    return !FNavigation->AllowEditButtonCells();
  return false;
}

TIntList* TKitStringGrid::CellImages(int ACol, int ARow) {
  TCellGraphic* graphic = GetCellGraphic(ACol, ARow);
  return graphic ? graphic->CellImageList() : nullptr;
}

// Only the ctImageList type carries an index; every other type answers -1.
int TKitStringGrid::CellImageIdx(int ACol, int ARow) {
  TCellGraphic* graphic = GetCellGraphic(ACol, ARow);
  // Bitmaps and icons are objects, not indexes: they answer -1 like every
  // other kind without an index.
  if (graphic != nullptr && graphic->CellType() == ctImageList) return graphic->CellIndex();
  return -1;
}

// Measures at scale 1.0. When the grid has a window it uses the grid's own canvas.
TPoint TKitStringGrid::GetCellTextExtent(int ACol, int ARow, int AOffset) {
  if (HandleAllocated()) return CalcCellTextExtent(Canvas(), ACol, ARow, AOffset, 1.0);
  // Without a window the grid measures on a bitmap of its own.
  TBitmap scratch(1, 1);
  // The scratch canvas takes the grid font so that text-based sizes match the window's.
  scratch.Canvas()->Font()->Assign(Font());
  return CalcCellTextExtent(scratch.Canvas(), ACol, ARow, AOffset, 1.0);
}

namespace {
// These are true when the graphic sits beside the text rather than over it, so that it needs its
// own room along that axis.
bool BesideH(TCellHAlign a) { return a == haBeforeText || a == haAfterText; }
bool BesideV(TCellVAlign a) { return a == vaUnderText || a == vaAboveText; }
int RoundInt(double v) { return int(Round(v)); }
}  // namespace

// Returns the room the cell's graphic takes on screen, in pixels. Image types count a dimension
// only when they sit beside the text along that axis, or when the cell shows no text.
TPoint TKitStringGrid::CalcCellTextExtent(TCanvas* Canvas, int ACol, int ARow, int AOffset, double Scale) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (g == nullptr || Canvas == nullptr) return TPoint(0, 0);
  // A Scale of 0 is treated as 1, because the radio and button sizes divide by Scale.
  if (Scale == 0) Scale = 1.0;
  // (The shown text is the program's answer, whose handler may free the
  // grid with the graphic: nothing is measured then, the caller looks.)
  const TComponentGuard alive(this);
  const QString text = GetCellEx(ACol, ARow);
  if (!alive) return TPoint(0, 0);
  // For example, a 32x16 bitmap with haBeforeText and vaTop in a cell showing "abc" takes (32, 0).
  // The same bitmap in a cell with no text takes (32, 16).
  const bool noText = text.isEmpty();
  const TRect cell = CellRect(DisplColIndex(ACol), ARow);
  const double dpi = GetDPIScale();
  int w = 0, h = 0;
  bool fills = false;
  switch (g->CellType()) {
    case ctBitmap: {
      auto* bitmap = dynamic_cast<TGraphic*>(g->CellBitmap());
      if (bitmap != nullptr) {
        w = BesideH(g->CellHAlign()) || noText ? bitmap->Width() : 0;
        h = BesideV(g->CellVAlign()) || noText ? bitmap->Height() : 0;
      }
      break;
    }
    case ctIcon: {
      auto* icon = dynamic_cast<TGraphic*>(g->CellIcon());
      if (icon != nullptr) {
        w = BesideH(g->CellHAlign()) || noText ? icon->Width() : 0;
        // An icon's height always counts, whatever the vertical placement.
        h = icon->Height();
      }
      break;
    }
    case ctImageList:
    case ctDataImage:
      if (TCustomImageList* images = GetGridImages()) {
        w = BesideH(g->CellHAlign()) || noText ? images->Width() : 0;
        h = BesideV(g->CellVAlign()) || noText ? images->Height() : 0;
      }
      break;
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox:
    case ctTriStateCheckBox:
      // Check boxes scale with DPI. For example, CheckSize 16 at dpi 1.25 gives 20x20.
      w = h = RoundInt(FControlLook->CheckSize() * dpi);
      break;
    case ctRadioButton:
      // The radio button size is used as is, without DPI scaling.
      w = h = FControlLook->RadioSize();
      break;
    case ctRadio: {
      auto* choices = dynamic_cast<TStrings*>(g->CellBitmap());
      const int n = choices ? choices->Count() : 0;
      // Choices stacked vertically take the widest choice plus 12 pixels (at least 12) and
      // (TextHeight + 3) × n / Scale in height, at least 16. For example, 3 choices with
      // TextHeight 13 at Scale 1 give a height of 48. With CellBoolean set, the choices sit side
      // by side instead.
      if (!g->CellBoolean()) {
        int widest = 0;
        for (int i = 0; i < n; ++i) widest = std::max(widest, Canvas->TextWidth(choices->Strings(i)) + 12);
        w = std::max(widest, 12);
        h = std::max(16, RoundInt((Canvas->TextHeight(QStringLiteral("gh")) + 3) * double(n) / Scale));
      } else {
        for (int i = 0; i < n; ++i) w += Canvas->TextWidth(choices->Strings(i)) + 12;
        h = Canvas->TextHeight(QStringLiteral("gh"));
      }
      break;
    }
    case ctImages:
      if (TCustomImageList* images = GetGridImages()) {
        const int k = g->CellImageList() ? g->CellImageList()->Count() : 0;
        // CellBoolean lays the images in a row, otherwise in a column. For example, 4 images of
        // 16x16 take 64x16 in a row and 16x64 in a column.
        if (g->CellBoolean()) {
          w = k * images->Width();
          h = images->Height();
        } else {
          w = images->Width();
          h = k * images->Height();
        }
      }
      break;
    case ctPicture:
    case ctFilePicture:
    case ctDataPicture: {
      // The offset counts once when only the top-left offset applies, otherwise on both sides. For
      // example, a 100x40 cell with FXYOffset (2,2), both sides and AOffset 0 gives 95x35.
      const int roomX = FXYOffsetTopLeftOnly ? FXYOffset.X : 2 * FXYOffset.X;
      const int roomY = FXYOffsetTopLeftOnly ? FXYOffset.Y : 2 * FXYOffset.Y;
      const int cw = cell.Width() - 1 - roomX;
      const int rh = cell.Height() - 1 - roomY - AOffset;
      if (g->CellType() == ctDataPicture) {
        // The cell text names the picture in the container. When no picture is found, the size
        // stays 0x0.
        TGraphic* picture = FPictureContainer ? FPictureContainer->FindPicture(text) : nullptr;
        if (picture != nullptr) {
          const TPoint size = g->GetPictureSize(cw, rh, picture, false);
          w = size.X;
          h = size.Y;
        }
      } else {
        const TPoint size = g->GetPictureSize(cw, rh, nullptr, !noText);
        w = size.X;
        h = size.Y;
      }
      break;
    }
    case ctButton:
    case ctBitButton:
    case ctVirtButton: {
      // CellIndex packs the button width into its low 16 bits and the height into its high 16. For
      // example, 0x00180050 gives 80 by 24, before DPI scaling.
      const int bw = g->CellIndex() & 0xFFFF;
      const int bh = int((uint32_t(g->CellIndex()) >> 16) & 0xFFFF);
      w = RoundInt(bw * dpi);
      h = RoundInt(bh * dpi);
      const QString caption = g->CellText();
      if (!noText) {
        // With text, a centred button takes no width, and a full-width button takes its caption
        // width plus 4, divided by Scale.
        if (g->CellHAlign() == haCenter) w = 0;
        else if (g->CellHAlign() == haFull) w = RoundInt((Canvas->TextWidth(caption) + 4) / Scale);
        // The height counts only when the button sits beside the text on either axis. A button
        // under or above the text takes no width.
        if (!(BesideV(g->CellVAlign()) || BesideH(g->CellHAlign()))) h = 0;
        if (BesideV(g->CellVAlign())) w = 0;
      } else if (g->CellHAlign() == haFull) {
        Canvas->Font()->Assign(Fonts(ACol, ARow));
        w = RoundInt((Canvas->TextWidth(caption) + 8) / Scale);
        if (!caption.isEmpty()) fills = true;
      }
      break;
    }
    case ctProgressPie:
      w = h = 20;
      break;
    case ctInterface: {
      auto* cellObject = dynamic_cast<IGridCell*>(g->CellBitmap());
      w = cellObject ? cellObject->GetWidth() : 0;
      h = cellObject ? cellObject->GetHeight() : 0;
      // An interface object reporting zero for either dimension takes the whole cell in both
      // dimensions.
      if (w == 0 || h == 0 || cellObject == nullptr) {
        w = cell.Width();
        h = cell.Height();
      }
      break;
    }
    case ctShape:
      w = h = DefaultRowHeight() - 4;
      break;
    case ctRating:
      // The width is 18 pixels per unit of CellAngle. Setting fills keeps the rating from
      // stretching under full alignment.
      w = 18 * g->CellAngle();
      h = 16;
      fills = true;
      break;
    default:
      break;
  }
  // Full alignment stretches the graphic to the whole cell along that axis, unless the case above
  // set fills.
  if (!fills) {
    if (g->CellVAlign() == vaFull) h = cell.Height();
    if (g->CellHAlign() == haFull) w = cell.Width();
  }
  return TPoint(w, h);
}

// Returns the room a graphic takes when printed. Images keep their full size whether or not there
// is text. Pictures are fitted into AWidth x AHeight. Button sizes are not DPI-scaled, but check
// boxes are. The last parameter is unused.
TPoint TKitStringGrid::CalcPrintCellTextExtent(int ACol, int ARow, int AWidth, int AHeight, double) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (g == nullptr) return TPoint(0, 0);
  // The shown text is the program's answer, whose handler may free the grid
  // (or its form): no extent then.
  const TComponentGuard alive(this);
  const QString text = GetCellEx(ACol, ARow);
  if (!alive) return TPoint(0, 0);
  const TRect cell = CellRect(DisplColIndex(ACol), ARow);
  int w = 0, h = 0;
  switch (g->CellType()) {
    case ctBitmap:
      if (auto* bitmap = dynamic_cast<TGraphic*>(g->CellBitmap())) {
        w = bitmap->Width();
        h = bitmap->Height();
      }
      break;
    case ctIcon:
      if (auto* icon = dynamic_cast<TGraphic*>(g->CellIcon())) {
        w = icon->Width();
        h = icon->Height();
      }
      break;
    case ctImageList:
    case ctDataImage:
      if (TCustomImageList* images = GetGridImages()) {
        w = images->Width();
        h = images->Height();
      }
      break;
    // Nodes and progress bars get a size only in print. On screen they fall to the default case
    // and measure 0 unless fully aligned.
    case ctNode:
      w = h = 20;
      break;
    case ctProgress:
    case ctXPProgress:
      w = cell.Width();
      h = cell.Height();
      break;
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox:
    case ctTriStateCheckBox:
      w = h = int(Round(FControlLook->CheckSize() * GetDPIScale()));
      break;
    case ctRadioButton:
      w = h = FControlLook->RadioSize();
      break;
    case ctRadio: {
      auto* choices = dynamic_cast<TStrings*>(g->CellBitmap());
      const int n = choices ? choices->Count() : 0;
      // Radio choices are measured on a scratch bitmap in the grid font. The height is TextHeight
      // × n, with no +3 per choice and no 16-pixel minimum.
      TBitmap scratch(1, 1);
      TCanvas* canvas = scratch.Canvas();
      canvas->Font()->Assign(Font());
      if (!g->CellBoolean()) {
        int widest = 0;
        for (int i = 0; i < n; ++i) widest = std::max(widest, canvas->TextWidth(choices->Strings(i)) + 12);
        w = std::max(widest, 12);
        h = canvas->TextHeight(QStringLiteral("gh")) * n;
      } else {
        for (int i = 0; i < n; ++i) w += canvas->TextWidth(choices->Strings(i)) + 12;
        h = canvas->TextHeight(QStringLiteral("gh"));
      }
      break;
    }
    case ctImages:
      if (TCustomImageList* images = GetGridImages()) {
        const int k = g->CellImageList() ? g->CellImageList()->Count() : 0;
        w = g->CellBoolean() ? k * images->Width() : images->Width();
        h = g->CellBoolean() ? images->Height() : k * images->Height();
      }
      break;
    case ctPicture:
    case ctFilePicture: {
      const TPoint size = g->GetPictureSize(AWidth, AHeight, nullptr, !text.isEmpty());
      w = size.X;
      h = size.Y;
      break;
    }
    case ctDataPicture:
      if (TGraphic* picture = FPictureContainer ? FPictureContainer->FindPicture(text) : nullptr) {
        const TPoint size = g->GetPictureSize(AWidth, AHeight, picture, false);
        w = size.X;
        h = size.Y;
      }
      break;
    case ctButton:
    case ctBitButton:
    case ctVirtButton:
      w = g->CellIndex() & 0xFFFF;
      h = int((uint32_t(g->CellIndex()) >> 16) & 0xFFFF);
      break;
    case ctProgressPie:
      w = h = 20;
      break;
    case ctInterface: {
      auto* cellObject = dynamic_cast<IGridCell*>(g->CellBitmap());
      w = cellObject ? cellObject->GetWidth() : 0;
      h = cellObject ? cellObject->GetHeight() : 0;
      // Each zero dimension is replaced by the cell's on its own, unlike on screen, where one zero
      // replaces both.
      if (w == 0) w = cell.Width();
      if (h == 0) h = cell.Height();
      break;
    }
    case ctShape:
      // A shape is square, the row's height less the vertical offset on both sides.
      w = h = RowHeights(ARow) - 2 * FXYOffset.Y;
      break;
    default:
      break;
  }
  return TPoint(w, h);
}
