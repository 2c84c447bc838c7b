// The colour cube, the spectrum and the discrete colour selector panels.

#include "dropdowns/KitColorSelectors.h"

#include "dropdowns/DropDownPublished.h"

#include <QPainter>

#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"

#include "platform/win32/Gdi.h"

namespace {

// The cube's colours, row by row, left to right.
constexpr TColor kCubeColors[TKitColorCubePanel::CellCount] = {
    0x663300, 0x996633, 0xCC6633, 0x993300, 0x990000, 0xCC0000, 0x660000,  //
    0x666600, 0x996600, 0xCC9900, 0xCC6600, 0xCC3300, 0xFF0000, 0xFF3333, 0x993333, 0x808000, 0x999900, 0xCCCC33,
    0xFFCC00, 0xFF9900, 0xFF6600, 0xFF6633, 0xCC3333, 0x996666, 0x669933, 0x99CC00, 0xCCFF00, 0xFFFF00, 0xFFCC33,
    0xFF9933, 0xFF9966, 0xFF6666, 0xFF0066, 0xCC0066, 0x339933, 0x66CC00, 0x99FF00, 0xCCFF66, 0xFFFF66, 0xFFCC66,
    0xFFCC99, 0xFF9999, 0xFF6699, 0xFF3399, 0xFF0099, 0x006600, 0x00CC00, 0x00FF00, 0x99FF66, 0xCCFF99, 0xFFFFCC,
    0xFFECCC, 0xFFCCCC, 0xFF99CC, 0xFF66CC, 0xFF00CC,
    0xCC0099,  //
    0x003300, 0x008000, 0x33CC33, 0x66FF66, 0x99FF99, 0xCCFFCC, 0xFFFFFF, 0xFFCCFF, 0xFF99FF, 0xFF66FF, 0xFF00FF,
    0xCC00CC, 0x660066,  //
    0x006633, 0x009900, 0x33FF66, 0x66FF99, 0x99FFCC, 0xCCFFFF, 0xCCCCFF, 0xCC99FF, 0xCC66FF, 0xCC33FF, 0x9900CC,
    0x800080,  //
    0x003333, 0x009966, 0x33FF99, 0x66FFCC, 0x99FFFF, 0x99CCFF, 0x9999FF, 0x9966FF, 0x9933FF, 0x9933CC, 0x990099,
    0x336666, 0x00CC99, 0x33FFCC, 0x66FFFF, 0x66CCFF, 0x6699FF, 0x807CFF, 0x6600FF, 0x9300D6, 0x663399, 0x008080,
    0x00CCCC, 0x00FFFF, 0x00CCFF, 0x3399FF, 0x0066FF, 0x5050FF, 0x6600CC, 0x330066, 0x336699, 0x0099CC, 0x0099FF,
    0x0066CC, 0x0033FF, 0x0000FF, 0x0000CC, 0x330099, 0x003366, 0x006699, 0x0033CC, 0x003399, 0x000099, 0x000080,
    0x2100A5,
};

constexpr TColor kPalette[6][10] = {
    {0xFFFFFF, 0x000000, 0xE1ECEE, 0x7D491F, 0xBD814F, 0x4D50C0, 0x59BB9B, 0xA26480, 0xC6AC4B, 0x4696F7},
    {0xF2F2F2, 0x7F7F7F, 0xC3D9DD, 0xDACEC2, 0xF1E5DB, 0xDBDCF2, 0xDDF1EB, 0xECE0E5, 0xF3EEDB, 0xDAEAFD},
    {0xD8D8D8, 0x595959, 0x97BDC4, 0xE2B38D, 0xE4CCB8, 0xB7B9E5, 0xBCE3D7, 0xD9C1CC, 0xE8DDB7, 0xB5D5FB},
    {0xBFBFBF, 0x3F3F3F, 0x538993, 0xD48D54, 0xD7B395, 0x9496D9, 0x9BD6C3, 0xC7A2B2, 0xDCCD92, 0x8FC0FA},
    {0xA5A5A5, 0x262626, 0x294449, 0x5D3617, 0x926036, 0x343795, 0x3C9276, 0x7A495F, 0x9B8531, 0x096CE3},
    {0x7F7F7F, 0x0C0C0C, 0x101B1D, 0x3E240F, 0x614024, 0x232463, 0x28614F, 0x51313F, 0x675820, 0x064897},
};

// Draws a hexagon with its points straight up and down: the tips lie 2*A above and below C, and
// the side edges run B to either side between the heights ±A. With B = 6 and A = 3, a cell is 12
// wide and 12 high, the same as the cube's 12-pixel horizontal pitch.
void Hexagon(TCanvas* Canvas, TPoint C, int B, int A) {
  Canvas->Polygon({TPoint(C.X - B, C.Y - A), TPoint(C.X, C.Y - 2 * A), TPoint(C.X + B, C.Y - A),
                   TPoint(C.X + B, C.Y + A), TPoint(C.X, C.Y + 2 * A), TPoint(C.X - B, C.Y + A)});
}

// Does nothing for a control that has no window handle yet. TRUE in InvalidateRect also erases the
// background, so the panel's ground is repainted under the area.
void InvalidateArea(TWinControl* Control, const TRect& R) {
  if (!Control->HandleAllocated()) return;
  RECT rc{R.Left, R.Top, R.Right, R.Bottom};
  InvalidateRect(Control->Handle(), &rc, TRUE);
}

}  // namespace

// --- cube ------------------------------------------------------------------------

TKitColorCubePanel::TKitColorCubePanel(TComponent* AOwner) : TKitCustomColorSelectorPanel(AOwner) {
  // The cells' centres and colours have to exist before the first Paint, CellAt or cell accessor
  // reads FCells.
  InitCubeCells();
  SetShowHint(true);
  // 182 x 160 fits the 13 rows: the widest row centres its cells on x = 91, half of 182, and the
  // last row sits at y = 140.
  SetBounds(Left(), Top(), 182, 160);
}

void TKitColorCubePanel::InitCubeCells() {
  // Each row starts 6 pixels (half a cell) further left for each extra cell, so every row is
  // centred on x = 91. Row 0 runs 55..127 and row 6 runs 19..163. The counts add up to
  // 7+8+9+10+11+12+13+12+11+10+9+8+7 = 127 = CellCount.
  static constexpr int starts[13] = {55, 49, 43, 37, 31, 25, 19, 25, 31, 37, 43, 49, 55};
  static constexpr int counts[13] = {7, 8, 9, 10, 11, 12, 13, 12, 11, 10, 9, 8, 7};
  int n = 0;
  for (int row = 0; row < 13; ++row)
    for (int i = 0; i < counts[row]; ++i, ++n) {
      // Cells are 12 pixels apart within a row and rows are 10 apart. The colours are taken in the
      // same row-by-row order as kCubeColors, indexed by the running n.
      FCells[size_t(n)].Centre = TPoint(starts[row] + 12 * i, 20 + 10 * row);
      FCells[size_t(n)].Color = kCubeColors[n];
    }
}

// The public cell index is 1-based, so 1..127 is accepted, while FCells is read at Index - 1.
void TKitColorCubePanel::CheckIndex(int Index) {
  if (Index < 1 || Index > CellCount)
    throw ERangeError(QStringLiteral("Colour cube cell %1 is outside 1..%2").arg(Index).arg(CellCount));
}

TColor TKitColorCubePanel::GetCubeCellColor(int Index) const {
  CheckIndex(Index);
  return FCells[size_t(Index - 1)].Color;
}

void TKitColorCubePanel::SetCubeCellColor(int Index, TColor Value) {
  CheckIndex(Index);
  FCells[size_t(Index - 1)].Color = Value;
  // Only this cell's area is repainted; the selection is not moved, even when the cell was the
  // selected one.
  InvalidateCell(Index);
}

TPoint TKitColorCubePanel::CellCentre(int Index) const {
  CheckIndex(Index);
  return FCells[size_t(Index - 1)].Centre;
}

void TKitColorCubePanel::SetShowRGBHint(bool Value) {
  FShowRGBHint = Value;
  SetShowHint(Value);
}

// The colour is stored even when no cell matches; FSelected then becomes -1 and no frame is drawn.
// When several cells share the colour, the lowest index wins. Both the old and new cells are
// invalidated, and InvalidateCell ignores -1.
void TKitColorCubePanel::SetSelectedColor(TColor Value) {
  FSelectedColor = Value;
  const int old = FSelected;
  FSelected = -1;
  for (int i = 1; i <= CellCount; ++i)
    if (FCells[size_t(i - 1)].Color == Value) {
      FSelected = i;
      break;
    }
  InvalidateCell(old);
  InvalidateCell(FSelected);
}

// Clears the hot cell and restores the panel's 182 x 160 size.
void TKitColorCubePanel::ResetHotCell() {
  FHot = -1;
  SetBounds(Left(), Top(), 182, 160);
  Invalidate();
}

// Hit test against a circle of radius 6 (36 = 6²) around each centre, in cell order, so the lower
// index wins where circles overlap. It returns a 1-based index, or -1 when no circle is hit.
int TKitColorCubePanel::CellAt(int X, int Y) const {
  for (int i = 0; i < CellCount; ++i) {
    const int dx = X - FCells[size_t(i)].Centre.X, dy = Y - FCells[size_t(i)].Centre.Y;
    if (dx * dx + dy * dy <= 36) return i + 1;
  }
  return -1;
}

void TKitColorCubePanel::InvalidateCell(int Index) {
  if (Index < 1 || Index > CellCount) return;
  const TPoint c = FCells[size_t(Index - 1)].Centre;
  // A 15 x 15 square around the centre covers the hexagon's ±6 extent plus its pen. The right and
  // bottom edges of the rect are exclusive, hence +8.
  InvalidateArea(this, TRect(c.X - 7, c.Y - 7, c.X + 8, c.Y + 8));
}

void TKitColorCubePanel::DrawCell(TCanvas* Canvas, int Index) {
  const TCell& cell = FCells[size_t(Index - 1)];
  Canvas->Pen()->SetColor(cell.Color);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(cell.Color);
  Hexagon(Canvas, cell.Centre, 6, 3);
}

// The ground is filled, every cell is drawn, and the frames come last so that nothing overdraws
// them.
void TKitColorCubePanel::Paint() {
  Canvas()->Brush()->SetStyle(bsSolid);
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
  for (int i = 1; i <= CellCount; ++i) DrawCell(Canvas(), i);
  auto frame = [&](int Index, TColor Outer) {
    if (Index < 1 || Index > CellCount) return;
    const TPoint c = FCells[size_t(Index - 1)].Centre;
    Canvas()->Brush()->SetStyle(bsClear);
    Canvas()->Pen()->SetColor(Outer);
    Hexagon(Canvas(), c, 5, 3);
    Canvas()->Pen()->SetColor(0xFFFFFF);
    Hexagon(Canvas(), c, 4, 2);
    Canvas()->Brush()->SetStyle(bsSolid);
  };
  frame(FHot, 0x0000FF);
  // The selected frame is drawn after the hot one, so when one cell is both, the selected frame
  // shows.
  frame(FSelected, 0x000000);
}

void TKitColorCubePanel::MouseMove(TShiftState Shift, int X, int Y) {
  // The guard tells whether the base's OnMouseMove handler freed the panel; after that no member
  // may be touched.
  const TComponentGuard alive(this);
  TKitCustomColorSelectorPanel::MouseMove(Shift, X, Y);
  if (!alive) return;
  const int cell = CellAt(X, Y);
  // Moving within the same cell does nothing. Leaving all cells keeps the last hot cell framed,
  // because FHot is only replaced by another cell.
  if (cell > 0 && cell != FHot) {
    InvalidateCell(FHot);
    FHot = cell;
    InvalidateCell(FHot);
    if (FShowRGBHint) {
      const TColor c = FCells[size_t(cell - 1)].Color;
      // The low byte of TColor is read as red. For 0x336699 this gives red 153, green 102 and blue
      // 51.
      SetHint(
          QStringLiteral("Red: %1,  Green: %2,  Blue: %3").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF));
      // The hint of the cell left behind goes, so that the new one shows.
      if (Application) Application->CancelHint();
    }
  } else if (cell < 0 && FShowRGBHint) {
    // Outside every cell the hint is emptied only when RGB hints are on; otherwise a hint set by
    // other code stays.
    SetHint(QString());
  }
}

// The base runs OnMouseDown (and OnMouseUp), whose handler may free the
// panel: nothing of it is read then.
void TKitColorCubePanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TComponentGuard alive(this);
  TKitCustomColorSelectorPanel::MouseDown(Button, Shift, X, Y);
  if (!alive) return;
  const int cell = CellAt(X, Y);
  if (cell < 0) return;
  InvalidateCell(FSelected);
  // Clicking a cell sets the selection straight from the cell, without SetSelectedColor's search.
  // A click on a second cell of the same colour therefore selects that cell itself.
  FSelectedColor = FCells[size_t(cell - 1)].Color;
  FSelected = cell;
  InvalidateCell(FSelected);
  if (OnSelect) OnSelect(this);
}

void TKitColorCubePanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TComponentGuard alive(this);
  TKitCustomColorSelectorPanel::MouseUp(Button, Shift, X, Y);
  // The panel asks to be hidden on any release, even one outside the cells.
  if (alive && OnShouldHide) OnShouldHide(this);
}

// --- spectrum --------------------------------------------------------------------

const QImage& TKitColorSpectrumPanel::SpectrumImage() {
  // The image is built once, on the first call, by the static's initialiser; every panel then
  // shares it.
  static const QImage image = [] {
    QImage img(128, 128, QImage::Format_RGB32);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) {
        // Lightness 1 (white) in row 0, 0.5 (the full hue) in row 64, 0
        // (black) in row 127.
        const double l = y <= 64 ? 1.0 - 0.5 * y / 64.0 : 0.5 - 0.5 * (y - 64) / 63.0;
        // The hue is x / 128, so column 0 has hue 0 and column 127 has hue 127/128, never wrapping
        // back to the hue of column 0. The lightness of row 32 is 1 - 0.5*32/64 = 0.75.
        img.setPixelColor(x, y, QColor::fromHslF(float(x / 128.0), 1.0f, float(l)));
      }
    return img;
  }();
  return image;
}

TKitColorSpectrumPanel::TKitColorSpectrumPanel(TComponent* AOwner) : TKitCustomColorSelectorPanel(AOwner) {
  SetCursor(crCross);
  LayoutSpectrum();
}

// The layout is fixed. The picture's left edge is (150 - 128) / 2 = 11, so it spans 11..139 by
// 10..138. The selected swatch spans 10..73 and the hot swatch 77..140, both on rows 146..166,
// below the picture. The hot colour is cleared to clNone, so its swatch shows empty.
void TKitColorSpectrumPanel::LayoutSpectrum() {
  SetBounds(Left(), Top(), 150, 174);
  const int left = (150 - 128) / 2;
  FPicture = TRect(left, 10, left + 128, 10 + 128);
  FSelectedRect = TRect(FPicture.Left - 1, FPicture.Bottom + 8, FPicture.Left + 64 - 2, FPicture.Bottom + 28);
  FHotRect = TRect(FSelectedRect.Right + 4, FSelectedRect.Top, FPicture.Right + 1, FSelectedRect.Bottom);
  FHotColor = clNone;
  Invalidate();
}

void TKitColorSpectrumPanel::Paint() {
  Canvas()->Brush()->SetStyle(bsSolid);
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
  // The Qt image is drawn on the GDI device context; the frames after it are drawn on the same
  // canvas.
  PaintWithQt(Canvas()->Handle(), [&](QPainter& p) { p.drawImage(FPicture.Left, FPicture.Top, SpectrumImage()); });
  Canvas()->Brush()->SetStyle(bsClear);
  Canvas()->Pen()->SetColor(0xFFFFFF);
  Canvas()->Rectangle(FPicture.Left - 1, FPicture.Top - 1, FPicture.Right + 1, FPicture.Bottom + 1);
  Canvas()->Pen()->SetColor(0x808080);
  Canvas()->Rectangle(FPicture.Left - 2, FPicture.Top - 2, FPicture.Right + 2, FPicture.Bottom + 2);
  auto swatch = [&](const TRect& R, TColor Fill) {
    Canvas()->Brush()->SetStyle(bsClear);
    Canvas()->Pen()->SetColor(0x808080);
    Canvas()->Rectangle(R.Left - 1, R.Top - 1, R.Right + 1, R.Bottom + 1);
    Canvas()->Pen()->SetColor(0xFFFFFF);
    // A clNone swatch is only outlined with a clear brush, so the panel's ground shows through it.
    if (Fill == clNone) {
      Canvas()->Rectangle(R.Left, R.Top, R.Right, R.Bottom);
    } else {
      Canvas()->Brush()->SetStyle(bsSolid);
      Canvas()->Brush()->SetColor(Fill);
      Canvas()->Rectangle(R.Left, R.Top, R.Right, R.Bottom);
    }
  };
  swatch(FSelectedRect, FSelectedColor);
  swatch(FHotRect, FHotColor);
  Canvas()->Brush()->SetStyle(bsSolid);
}

// The colour under the mouse is read from the picture itself.
void TKitColorSpectrumPanel::MouseMove(TShiftState Shift, int X, int Y) {
  const TComponentGuard alive(this);
  TKitCustomColorSelectorPanel::MouseMove(Shift, X, Y);
  if (!alive || !FPicture.Contains(TPoint(X, Y))) return;
  // The colour is sampled from the shared image at the mouse's offset within the picture. The
  // shift from QRgb order into TColor's layout puts red in the low byte.
  const QRgb c = SpectrumImage().pixel(X - FPicture.Left, Y - FPicture.Top);
  FHotColor = TColor(qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16));
  InvalidateArea(this, TRect(FHotRect.Left - 1, FHotRect.Top - 1, FHotRect.Right + 1, FHotRect.Bottom + 1));
}

// Clicks outside the picture only run the base handler.
void TKitColorSpectrumPanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TComponentGuard alive(this);
  TKitCustomColorSelectorPanel::MouseDown(Button, Shift, X, Y);
  if (!alive || !FPicture.Contains(TPoint(X, Y))) return;
  // The move runs OnMouseMove, whose handler may free the panel too.
  MouseMove(Shift, X, Y);
  if (!alive) return;
  // This reads FHotColor after MouseMove has resampled it at the click point, so the selected
  // colour is exactly the pixel that was clicked.
  FSelectedColor = FHotColor;
  InvalidateArea(
      this, TRect(FSelectedRect.Left - 1, FSelectedRect.Top - 1, FSelectedRect.Right + 1, FSelectedRect.Bottom + 1));
  if (OnSelect) OnSelect(this);
}

void TKitColorSpectrumPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TComponentGuard alive(this);
  TKitCustomColorSelectorPanel::MouseUp(Button, Shift, X, Y);
  // Unlike the cube, the panel asks to be hidden only when the button is released inside the
  // picture.
  if (alive && FPicture.Contains(TPoint(X, Y)) && OnShouldHide) OnShouldHide(this);
}

// --- discrete boxes ----------------------------------------------------------------

void TColorBoxAppearance::Assign(const TColorBoxAppearance& Source) {
  // Only the five colours are copied; OnChange is neither copied nor raised.
  BorderColor = Source.BorderColor;
  OuterBorderColorHot = Source.OuterBorderColorHot;
  InnerBorderColorHot = Source.InnerBorderColorHot;
  OuterBorderColorSelected = Source.OuterBorderColorSelected;
  InnerBorderColorSelected = Source.InnerBorderColorSelected;
}

// --- the boxes ------------------------------------------------------------------------

void TColorBoxItem::SetColor(TColor Value) {
  // Setting the same colour does nothing, so no repaint and no OnChange follow. The selector
  // repaints the box before the collection's OnChange runs. An item that has no collection just
  // stores the colour.
  if (Value == FColor) return;
  FColor = Value;
  if (FCollection) {
    if (TCustomColorSelector* owner = FCollection->Owner()) owner->BoxChanged(this);
    FCollection->Changed();
  }
}

// ColorBoxPos and Rect are not copied. Through SetColor, the notifications fire only when the
// colour actually changes.
void TColorBoxItem::Assign(const TColorBoxItem& Source) {
  Enabled = Source.Enabled;
  SetColor(Source.FColor);
}

TColorBoxItem* TColorBoxItems::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FItems[size_t(Index)].get();
}

TColorBoxItem* TColorBoxItems::Add() { return Insert(Count()); }

TColorBoxItem* TColorBoxItems::Insert(int Index) {
  // Out-of-range indexes are clamped rather than rejected: -5 inserts at the front and any index
  // past Count() appends.
  Index = std::clamp(Index, 0, Count());
  auto item = std::make_unique<TColorBoxItem>(this);
  TColorBoxItem* added = item.get();
  FItems.insert(FItems.begin() + Index, std::move(item));
  return added;
}

// Destroys every item, so TColorBoxItem pointers obtained earlier are no longer valid.
void TColorBoxItems::Clear() { FItems.clear(); }

void TColorBoxItems::Assign(const TColorBoxItems& Source) {
  // The self-check matters because clearing FItems would destroy Source's items before they were
  // copied.
  if (&Source == this) return;
  FItems.clear();
  // Each copy runs SetColor on a fresh clNone item, so OnChange fires once for each copied item
  // whose colour is not clNone.
  for (const auto& item : Source.FItems) Add()->Assign(*item);
}

void TColorBoxItems::Changed() {
  // The sender is always null.
  if (OnChange) OnChange(nullptr);
}

// --- the discrete selector ---------------------------------------------------------------

TCustomColorSelector::TCustomColorSelector(TComponent* AOwner)
    : TKitCustomColorSelectorPanel(AOwner), FItems(std::make_unique<TColorBoxItems>(this)) {
  // FItems is already built by the initialiser list. With no boxes yet, UpdateBoxRects sizes the
  // control to 100 x 50.
  UpdateBoxRects();
}

// The box is found by address. When it is the selected one, SelectedColor follows its new colour,
// but OnItemSelect is not raised.
void TCustomColorSelector::BoxChanged(const TColorBoxItem* Item) {
  for (int i = 0; i < Count(); ++i)
    if (FItems->Items(i) == Item) {
      if (i == FItemIndex) FSelectedColor = Item->Color();
      InvalidateBox(i);
      return;
    }
}

// The mouse-leave and dialog-code messages go to the handlers below; other messages take
// TWinControl's path.
TF_MESSAGE_MAP(TCustomColorSelector, TWinControl) {
  return {
      TF_MESSAGE(CM_MOUSELEAVE, CMMouseLeave),
      TF_MESSAGE(WM_GETDLGCODE, WMGetDlgCode),
  };
}

// The arrows and the page keys are the palette's (its owner moves the
// selection with them), not the form's dialog keys.
void TCustomColorSelector::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS | DLGC_WANTALLKEYS; }

TColorBoxItem& TCustomColorSelector::Items(int Index) { return *FItems->Items(Index); }

TColorBoxItem* TCustomColorSelector::Add() { return FItems->Add(); }

TColorBoxItem* TCustomColorSelector::Insert(int Index) {
  // Because Index is clamped to at least 0, a -1 selection or hot box is never shifted. For
  // example, with box 3 selected, inserting at 2 moves the selection to 4 so it stays on the same
  // box. No layout is done here.
  Index = std::clamp(Index, 0, Count());
  TColorBoxItem* item = FItems->Insert(Index);
  if (FItemIndex >= Index) ++FItemIndex;
  if (FHot >= Index) ++FHot;
  return item;
}

// Null or self sources are ignored.
void TCustomColorSelector::SetItems(const TCustomColorSelector* Source) {
  if (!Source || Source == this) return;
  SetItems(Source->Items());
  // A selector's copy keeps the boxes' places too.
  for (int i = 0; i < Count(); ++i) Items(i).ColorBoxPos = Source->FItems->Items(i)->ColorBoxPos;
  UpdateBoxRects();
}

void TCustomColorSelector::SetItems(const TColorBoxItems* Value) {
  // The selection and hot box are reset because the old indexes refer to the replaced boxes.
  // FSelectedColor is kept.
  if (!Value || Value == FItems.get()) return;
  FItems->Assign(*Value);
  FItemIndex = -1;
  FHot = -1;
  UpdateBoxRects();
}

void TCustomColorSelector::SetColorBoxAppearance(const TColorBoxAppearance* Value) {
  if (!Value) return;
  FAppearance.Assign(*Value);
  Invalidate();
}

// This neither lays out nor repaints, and it keeps FSelectedColor; callers such as
// LoadDefaultPalette lay out afterwards.
void TCustomColorSelector::ClearItems() {
  FItems->Clear();
  FItemIndex = -1;
  FHot = -1;
}

bool TCustomColorSelector::Usable(int Index) const {
  return Index >= 0 && Index < Count() && FItems->Items(Index)->Enabled;
}

// Row 0 becomes stand-alone boxes. Rows 1 to 5 become top, middle, middle, middle and bottom, so
// with ten columns each column of shades is drawn as one joined strip.
void TCustomColorSelector::LoadDefaultPalette() {
  ClearItems();
  for (int row = 0; row < 6; ++row)
    for (int col = 0; col < 10; ++col) {
      TColorBoxItem* item = Add();
      item->SetColor(kPalette[row][col]);
      item->ColorBoxPos = row == 0 ? ipStandAlone : row == 1 ? ipTop : row == 5 ? ipBottom : ipMiddle;
    }
  UpdateBoxRects();
}

// The boxes' area is the client rect inset by MarginX and MarginY on every side.
void TCustomColorSelector::GetBoxesRect(TRect& R) const {
  R = ClientRect();
  R.Left += MarginX;
  R.Top += MarginY;
  R.Right -= MarginX;
  R.Bottom -= MarginY;
}

// With no boxes, the size falls back to 100 x 50 and FHot is left as it was.
void TCustomColorSelector::UpdateBoxRects() {
  if (FItems->Count() == 0) {
    SetBounds(Left(), Top(), 100, 50);
    return;
  }
  FHot = -1;
  TSize box{FBoxWidth, FBoxHeight};
  // GetBoxSize may replace the width and height; subclasses can change them here.
  GetBoxSize(box);
  const int bw = int(box.cx), bh = int(box.cy);
  const int columns = std::max(FColumns, 1);
  int top = MarginY;
  int widest = 0;
  for (int start = 0; start < Count(); start += columns) {
    int left = MarginX;
    bool standAlone = false;
    for (int i = start; i < std::min(start + columns, Count()); ++i) {
      FItems->Items(i)->Rect = TRect(left, top, left + bw, top + bh);
      standAlone = standAlone || FItems->Items(i)->ColorBoxPos == ipStandAlone;
      widest = std::max(widest, left);
      left += bw + FColumnGap;
    }
    // Rows are stacked with a gap of FColumnGap only below a row that holds a stand-alone box, and
    // the last row adds nothing. With the default palette (12 x 12 boxes, gap 4), the tops run 4,
    // 20, 32, 44, 56, 68.
    if (start + columns < Count()) top += bh + (standAlone ? FColumnGap : 0);
  }
  // Default palette: the widest left edge is 4 + 9*16 = 148, giving a width of 148 + 12 + 4 + 1 =
  // 165 and a height of 68 + 12 + 4 = 84.
  SetBounds(Left(), Top(), widest + bw + MarginX + 1, top + bh + MarginY);
  Invalidate();
}

// The base ignores the incoming size and returns the configured width and height.
void TCustomColorSelector::GetBoxSize(TSize& ASize) { ASize = TSize{FBoxWidth, FBoxHeight}; }

void TCustomColorSelector::SetColumns(int Value) {
  // Each setter clamps its value (at least 1 column, a gap of at least 0, boxes at least 1 x 1)
  // and lays the boxes out again.
  FColumns = std::max(Value, 1);
  UpdateBoxRects();
}
void TCustomColorSelector::SetColumnGap(int Value) {
  FColumnGap = std::max(Value, 0);
  UpdateBoxRects();
}
void TCustomColorSelector::SetColorBoxWidth(int Value) {
  FBoxWidth = std::max(Value, 1);
  UpdateBoxRects();
}
void TCustomColorSelector::SetColorBoxHeight(int Value) {
  FBoxHeight = std::max(Value, 1);
  UpdateBoxRects();
}

void TCustomColorSelector::SetItemColorStyle(TSelectionColorStyle Value) {
  FItemColorStyle = Value;
  // Any style but scCustom resets the five colours to TColorBoxAppearance's defaults; scCustom
  // keeps whatever colours are set.
  if (Value != scCustom) FAppearance.Assign(TColorBoxAppearance{});
  Invalidate();
}

void TCustomColorSelector::InvalidateBox(int Index) {
  if (Index < 0 || Index >= Count()) return;
  const TRect r = FItems->Items(Index)->Rect;
  // One extra pixel on the right and bottom covers the border lines drawn along r.Right and
  // r.Bottom.
  InvalidateArea(this, TRect(r.Left, r.Top, r.Right + 1, r.Bottom + 1));
}

void TCustomColorSelector::SetItemIndex(int Index) {
  // A disabled box is refused outright, and the old selection stays.
  if (Index >= 0 && Index < Count() && !FItems->Items(Index)->Enabled) return;
  if (Index != FItemIndex) InvalidateBox(FItemIndex);
  // An index beyond the boxes selects nothing.
  FItemIndex = Index >= 0 && Index < Count() ? Index : -1;
  // Clearing the selection keeps FSelectedColor and raises no OnItemSelect. Selecting the box that
  // is already selected raises OnItemSelect again.
  if (FItemIndex < 0) return;
  FSelectedColor = FItems->Items(FItemIndex)->Color();
  InvalidateBox(FItemIndex);
  if (OnItemSelect) OnItemSelect(this);
}

void TCustomColorSelector::SetHotBox(int Index) {
  // As with the selection, a disabled box is refused and the hot box stays where it was.
  if (Index >= 0 && Index < Count() && !FItems->Items(Index)->Enabled) return;
  if (Index != FHot) InvalidateBox(FHot);
  FHot = Index >= 0 && Index < Count() ? Index : -1;
  InvalidateBox(FHot);
}

void TCustomColorSelector::SetSelectedColor(TColor Value) {
  // Repeating the current colour changes nothing. Otherwise the old selection is dropped first, so
  // a colour that no box has leaves nothing selected while SelectedColor still holds it.
  if (Value == FSelectedColor) return;
  FSelectedColor = Value;
  InvalidateBox(FItemIndex);
  FItemIndex = -1;
  if (Value == clNone) return;
  // The first box of that colour is selected, and the selection reported
  // (OnItemSelect) as for any other selection.
  for (int i = 0; i < Count(); ++i)
    if (FItems->Items(i)->Color() == Value) {
      FItemIndex = i;
      InvalidateBox(i);
      if (OnItemSelect) OnItemSelect(this);
      return;
    }
}

// On an empty selector, both SelectFirst and SelectLast end with nothing selected.
void TCustomColorSelector::SelectFirst() { SetItemIndex(0); }
void TCustomColorSelector::SelectLast() { SetItemIndex(Count() - 1); }
void TCustomColorSelector::SelectNext() {
  // From -1 (no selection), SelectNext selects box 0. A disabled neighbour stops the move, because
  // SetItemIndex refuses it.
  if (FItemIndex + 1 < Count()) SetItemIndex(FItemIndex + 1);
}
void TCustomColorSelector::SelectPrevious() {
  // From -1, the target -2 is out of range, so nothing happens.
  if (FItemIndex - 1 >= 0) SetItemIndex(FItemIndex - 1);
}
void TCustomColorSelector::HotNext() {
  if (FHot + 1 < Count()) SetHotBox(FHot + 1);
}
void TCustomColorSelector::HotPrevious() {
  if (FHot - 1 >= 0) SetHotBox(FHot - 1);
}

void TCustomColorSelector::HandleKey(WORD Key, bool EditorEnabled, bool DroppedDown) {
  // The check admits only the range VK_PRIOR..VK_DOWN, that is the page, end, home and four arrow
  // keys; every other key, and every key while disabled, is ignored.
  if (!Enabled() || Key < VK_PRIOR || Key > VK_DOWN) return;
  switch (Key) {
    case VK_PRIOR:
    case VK_HOME: SelectFirst(); break;
    case VK_NEXT:
    case VK_END: SelectLast(); break;
    case VK_LEFT:
      // Left and Right move the selection only when the list is dropped down or the editor is
      // disabled.
      if (DroppedDown || !EditorEnabled) SelectPrevious();
      break;
    case VK_RIGHT:
      if (DroppedDown || !EditorEnabled) SelectNext();
      break;
    case VK_UP:
    case VK_DOWN: {
      // While closed, Up and Down step one box like Left and Right.
      if (!DroppedDown) {
        Key == VK_UP ? SelectPrevious() : SelectNext();
        break;
      }
      // While dropped down, Up and Down move a whole row. With 10 columns, Down from box 13
      // targets 23. Up from box 5 targets -5, which is out of range, so nothing happens. With
      // nothing selected, either key selects box 0.
      const int target = FItemIndex < 0 ? 0 : FItemIndex + (Key == VK_UP ? -FColumns : FColumns);
      if (target >= 0 && target < Count()) SetItemIndex(target);
      break;
    }
    default: break;
  }
}

int TCustomColorSelector::BoxAt(int X, int Y) const {
  for (int i = 0; i < Count(); ++i) {
    const TRect& r = FItems->Items(i)->Rect;
    // The first box containing the point decides, with its right and bottom edges exclusive. When
    // it is disabled the result is -1, and later boxes are not tried.
    if (X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom) return FItems->Items(i)->Enabled ? i : -1;
  }
  return -1;
}

void TCustomColorSelector::MouseMove(TShiftState Shift, int X, int Y) {
  TKitCustomColorSelectorPanel::MouseMove(Shift, X, Y);
  // Moving off every box sets -1 and so clears the hot box.
  SetHotBox(BoxAt(X, Y));
}

void TCustomColorSelector::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TKitCustomColorSelectorPanel::MouseUp(Button, Shift, X, Y);
  const int box = BoxAt(X, Y);
  // Selection happens on release, and only over an enabled box.
  if (box >= 0) SetItemIndex(box);
}

void TCustomColorSelector::CMMouseLeave(TMessage& Message) {
  Inherited<TWinControl>(Message);
  // The hot frame goes once the mouse leaves the control.
  SetHotBox(-1);
}

void TCustomColorSelector::Paint() {
  Canvas()->Brush()->SetStyle(bsSolid);
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
  for (int i = 0; i < Count(); ++i) DrawBox(i, Canvas());
}

void TCustomColorSelector::DrawBox(int Index, TCanvas* Canvas) {
  // A null canvas or an index outside the boxes draws nothing.
  if (!Canvas || Index < 0 || Index >= Count()) return;
  const TColorBoxItem& item = *FItems->Items(Index);
  const TRect r = item.Rect;
  if (r.Width() < 0 || r.Height() < 0) return;
  // A clNone box is not filled, so the ground painted by Paint shows through.
  if (item.Color() != clNone) {
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(item.Color());
    Canvas->FillRect(r);
  }
  const bool selected = Index == FItemIndex, hot = Index == FHot;
  if (selected || hot) {
    // When a box is both selected and hot, the selected colours win. Either frame colour can be
    // clNone, which skips that frame.
    const TColor outer = selected ? FAppearance.OuterBorderColorSelected : FAppearance.OuterBorderColorHot;
    const TColor inner = selected ? FAppearance.InnerBorderColorSelected : FAppearance.InnerBorderColorHot;
    Canvas->Brush()->SetStyle(bsClear);
    if (outer != clNone) {
      Canvas->Pen()->SetColor(outer);
      Canvas->Rectangle(r.Left, r.Top, r.Right, r.Bottom);
    }
    if (inner != clNone) {
      Canvas->Pen()->SetColor(inner);
      Canvas->Rectangle(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    }
    Canvas->Brush()->SetStyle(bsSolid);
    // A framed box skips the plain border lines below.
    return;
  }
  Canvas->Pen()->SetColor(FAppearance.BorderColor);
  auto line = [&](int X1, int Y1, int X2, int Y2) {
    Canvas->MoveTo(X1, Y1);
    Canvas->LineTo(X2, Y2);
  };
  const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
  // The lines drawn depend on the box's place. A top box has no bottom line, a middle box has only
  // its sides, and a bottom box has no top line, so stacked boxes with no gap read as one strip.
  // The bottom box's right side runs to B + 1 because LineTo stops one pixel short, and without it
  // the corner pixel would be left out.
  switch (item.ColorBoxPos) {
    case ipStandAlone:
      line(L, T, R, T);
      line(R, T, R, B);
      line(R, B, L, B);
      line(L, B, L, T);
      break;
    case ipTop:
      line(L, B, L, T);
      line(L, T, R, T);
      line(R, T, R, B);
      break;
    case ipMiddle:
      line(L, T, L, B);
      line(R, T, R, B);
      break;
    case ipBottom:
      line(L, T, L, B);
      line(L, B, R, B);
      line(R, T, R, B + 1);
      break;
  }
}

// --- published properties ------------------------------------------------------------

TF_PUBLISHED(TKitColorCubePanel, TComponent) {
  using P = TKitColorCubePanel;
  // SelectedColor's clNone default and ShowRGBHint's true default match the field initialisers.
  return PublishedControl<P>()
      .Default("ShowHint", true)  // the cells' hints name their colours
      .Color("SelectedColor", &P::SelectedColor, &P::SetSelectedColor)
      .Default(clNone)
      .Boolean("ShowRGBHint", &P::ShowRGBHint, &P::SetShowRGBHint)
      .Default(true)
      .Event("OnSelect", &P::OnSelect);
}

TF_PUBLISHED(TKitColorSpectrumPanel, TComponent) {
  using P = TKitColorSpectrumPanel;
  // The 0xFFFFFF default matches FSelectedColor's initial value.
  return PublishedControl<P>()
      .Color("SelectedColor", &P::SelectedColor, &P::SetSelectedColor)
      .Default(0xFFFFFF)
      .Event("OnSelect", &P::OnSelect);
}
