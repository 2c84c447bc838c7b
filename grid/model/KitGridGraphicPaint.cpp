// The graphic step of the cell painter: where a cell's graphic goes
// (GetCellGraphicLayout) and how each kind is painted (DrawCellGraphic),
// with the check boxes, radio buttons and node glyphs the grid draws, and
// the comment mark in a cell's top-right corner.
//
// The grid's glyphs (check boxes and radio buttons in the VDX and XP looks,
// the leaf and XP node glyphs) are drawn here at first use into 32-bit
// bitmaps and kept for the process under the names the cells' looks refer
// to ("KSGCHK01" ... "KSGRAD08", "KSGLEAFOPEN", "KSGLEAFCLOSE", "XPNODEO",
// "XPNODEC").

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <memory>

#include "foundation/KitMiniHTMLEngine.h"
#include "gdiplus/PictureContainer.h"
#include "grid/model/KitGrid.h"
#include "platform/rtl/ComponentGuard.h"
#include "grid/model/KitGridAngledText.h"
#include "grid/model/KitGridBiDi.h"
#include "grid/model/KitGridDraw.h"
#include "grid/model/KitGridLists.h"
#include "grid/model/KitGridUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Themes.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Theme.h"

namespace {

using TStyle = TControlLook::TControlStyle;

// ---------------------------------------------------------------------------
// The grid's own glyphs

// A check box: rounded box with a light gradient face, checked with a tick.
QImage CheckGlyph(int Size, bool Checked, bool Enabled, bool Vdx) {
  // The premultiplied ARGB image starts fully transparent, so the corners outside the rounded box
  // stay see-through when DrawGlyph blends it with its alpha over the cell.
  QImage img(Size, Size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset with a side one pixel shorter puts the one-pixel antialiased border on
  // pixel centres, so the whole outline lands inside the Size by Size image.
  const QRectF box(0.5, 0.5, Size - 1.0, Size - 1.0);
  QLinearGradient face(0, 0, Size, Size);
  QColor border;
  QColor tick;
  // Each look has its own face gradient, border and tick colours, with a second set for the
  // disabled state.
  if (Vdx) {
    face.setColorAt(0, Enabled ? QColor(0xF4, 0xF8, 0xFD) : QColor(0xF0, 0xF0, 0xF0));
    face.setColorAt(1, Enabled ? QColor(0xB9, 0xD1, 0xEA) : QColor(0xD8, 0xD8, 0xD8));
    border = Enabled ? QColor(0x4A, 0x6F, 0x9B) : QColor(0xA8, 0xA8, 0xA8);
    tick = Enabled ? QColor(0x1E, 0x39, 0x5B) : QColor(0x9A, 0x9A, 0x9A);
  } else {
    face.setColorAt(0, Enabled ? QColor(0xDC, 0xDC, 0xD7) : QColor(0xF4, 0xF4, 0xF4));
    face.setColorAt(1, Enabled ? QColor(0xFF, 0xFF, 0xFF) : QColor(0xF4, 0xF4, 0xF4));
    border = Enabled ? QColor(0x1C, 0x51, 0x80) : QColor(0xCA, 0xC8, 0xBB);
    tick = Enabled ? QColor(0x21, 0xA1, 0x21) : QColor(0xCA, 0xC8, 0xBB);
  }
  p.setPen(QPen(border, 1));
  p.setBrush(face);
  p.drawRoundedRect(box, Vdx ? 2.5 : 1.0, Vdx ? 2.5 : 1.0);
  // The tick runs through three points given as fractions of Size, so it scales with the 16 and 13
  // pixel glyphs; the pen is Size / 7 wide but never under 1.6, about 2.29 at 16 and 1.86 at 13.
  if (Checked) {
    const double s = Size;
    QPainterPath path;
    path.moveTo(s * 0.24, s * 0.52);
    path.lineTo(s * 0.42, s * 0.72);
    path.lineTo(s * 0.78, s * 0.28);
    p.setPen(QPen(tick, std::max(1.6, s / 7.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
  }
  return img;
}

// A radio button: a ring with a light face, checked with a dot.
QImage RadioGlyph(int Size, bool Checked, bool Enabled, bool Vdx) {
  QImage img(Size, Size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // The radial gradient is centred up and to the left (0.35 of Size) with a radius of 0.7 of Size,
  // so the lightest part of the face sits off centre.
  QRadialGradient face(Size * 0.35, Size * 0.35, Size * 0.7);
  QColor border = Enabled ? (Vdx ? QColor(0x4A, 0x6F, 0x9B) : QColor(0x1C, 0x51, 0x80)) : QColor(0xB0, 0xB0, 0xA8);
  face.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
  face.setColorAt(1, Enabled ? (Vdx ? QColor(0xB9, 0xD1, 0xEA) : QColor(0xDC, 0xDC, 0xD7)) : QColor(0xEC, 0xEC, 0xEC));
  p.setPen(QPen(border, 1));
  p.setBrush(face);
  p.drawEllipse(QRectF(0.5, 0.5, Size - 1.0, Size - 1.0));
  if (Checked) {
    const QColor dot = Enabled ? (Vdx ? QColor(0x1E, 0x39, 0x5B) : QColor(0x21, 0xA1, 0x21)) : QColor(0xA0, 0xA0, 0xA0);
    p.setPen(Qt::NoPen);
    p.setBrush(dot);
    // The dot's diameter is 0.44 of Size, centred: at 16 pixels it is 7.04 wide and starts at
    // 4.48.
    const double d = Size * 0.44;
    p.drawEllipse(QRectF((Size - d) / 2, (Size - d) / 2, d, d));
  }
  return img;
}

// A leaf node: a filled triangle pointing right (closed) or down (open).
QImage LeafGlyph(bool Open) {
  // The image is a fixed 12 by 12 pixels; DrawNodeGlyph centres it by a DPI-scaled 12.
  QImage img(12, 12, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
  // The open triangle is filled in the outline colour, the closed one is hollow with a white fill.
  p.setBrush(Open ? QColor(0x40, 0x40, 0x40) : QColor(0xFF, 0xFF, 0xFF));
  QPolygonF tri;
  if (Open) tri << QPointF(2.5, 3.5) << QPointF(9.5, 3.5) << QPointF(6, 8.5);
  else tri << QPointF(3.5, 2.5) << QPointF(8.5, 6) << QPointF(3.5, 9.5);
  p.drawPolygon(tri);
  return img;
}

// An XP node: a small square with a soft gradient and a plus or minus.
QImage XPNodeGlyph(bool Open) {
  // The outline of drawRect(0, 0, 8, 8) with a one-pixel pen covers pixels 0 to 8, the whole 9 by
  // 9 image.
  QImage img(9, 9, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  QLinearGradient face(0, 0, 9, 9);
  face.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
  face.setColorAt(1, QColor(0xC6, 0xC0, 0xB2));
  p.setPen(QColor(0x7A, 0x8A, 0x99));
  p.setBrush(face);
  p.drawRect(0, 0, 8, 8);
  p.setPen(QColor(0, 0, 0));
  // The horizontal bar is always drawn; only the closed glyph adds the vertical bar, turning the
  // minus into a plus.
  p.drawLine(2, 4, 6, 4);
  if (!Open) p.drawLine(4, 2, 4, 6);
  return img;
}

// The glyph of a name, made once.
TBitmap* GridGlyph(const QString& Name) {
  // Entries are only ever inserted, never removed, so every pointer this returns stays valid for
  // the process and each name is built once.
  static QHash<QString, std::shared_ptr<TBitmap>> cache;
  if (auto it = cache.find(Name); it != cache.end()) return it->get();
  QImage img;
  if (Name.startsWith(QLatin1String("KSGCHK")) || Name.startsWith(QLatin1String("KSGRAD"))) {
    // 01..04 VDX (16 pixels), 05..08 XP (13 pixels); odd checked, 1/2
    // enabled and 3/4 disabled within each four.
    const int n = Name.right(2).toInt() - 1;
    // n is the two-digit suffix less one: "KSGCHK06" gives 5, which reads as XP (not below 4),
    // unchecked (odd) and enabled (5 % 4 is 1); a non-numeric suffix gives -1, read as VDX,
    // unchecked and enabled.
    const bool vdx = n < 4;
    const bool checked = n % 2 == 0;
    const bool enabled = n % 4 < 2;
    const bool check = Name.startsWith(QLatin1String("KSGCHK"));
    img = check ? CheckGlyph(vdx ? 16 : 13, checked, enabled, vdx) : RadioGlyph(vdx ? 16 : 13, checked, enabled, vdx);
  } else if (Name == QLatin1String("KSGLEAFOPEN") || Name == QLatin1String("KSGLEAFCLOSE")) {
    img = LeafGlyph(Name == QLatin1String("KSGLEAFOPEN"));
  } else if (Name == QLatin1String("XPNODEO") || Name == QLatin1String("XPNODEC")) {
    img = XPNodeGlyph(Name == QLatin1String("XPNODEO"));
  }
  // A name that matches no glyph still gets an empty bitmap, cached like the others, so callers
  // never receive null and the lookup is not repeated.
  auto bitmap = std::make_shared<TBitmap>();
  if (!img.isNull()) bitmap->AssignImage(img);
  cache.insert(Name, bitmap);
  return bitmap.get();
}

// The bitmap is drawn with its alpha channel, so the transparent surround shows the cell beneath.
void DrawGlyph(TCanvas* Canvas, int X, int Y, const QString& Name) { DrawAlphaBitmap(Canvas, X, Y, GridGlyph(Name)); }

// Draws a bitmap that is not the painter's own with or without its
// automatic transparent colour, leaving the bitmap's own flag as it was.
void DrawKeyed(TCanvas* Canvas, int X, int Y, TBitmap* Bitmap, bool Transparent) {
  // The flag is switched only when it differs and is switched back after drawing, so a bitmap
  // owned elsewhere keeps its own setting.
  const bool was = Bitmap->Transparent();
  if (was != Transparent) Bitmap->SetTransparent(Transparent);
  Canvas->Draw(X, Y, Bitmap);
  if (was != Transparent) Bitmap->SetTransparent(was);
}

// These kinds are the boxes whose vertical place in DrawCellGraphic follows the cell's own
// alignment when it differs from the grid's.
bool IsCheckKind(TCellType T) {
  return T == ctCheckBox || T == ctDataCheckBox || T == ctVirtCheckBox || T == ctRowCheckBox ||
         T == ctRadioButton || T == ctTriStateCheckBox;
}

}  // namespace

// ---------------------------------------------------------------------------
// Layout

TCellGraphicLayout TKitStringGrid::GetCellGraphicLayout(int ACol, int ARow) {
  // A picture's size asks the cell's text of the program, whose handler may
  // free the grid or its form: the layout then ends there (the caller asks
  // a guard of its own).
  const TComponentGuard alive(this);
  // The default layout is returned as it is when the cell has no graphic.
  TCellGraphicLayout layout;
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  layout.Graphic = g;
  if (g == nullptr) return layout;
  const double dpi = GetDPIScale();
  // The references let each case write the layout's fields directly; any kind not listed keeps the
  // defaults.
  int& w = layout.Width;
  int& h = layout.Height;
  bool& text = layout.DrawText;
  switch (g->CellType()) {
    case ctBitmap:
      if (auto* b = dynamic_cast<TGraphic*>(g->CellBitmap())) {
        w = b->Width();
        h = b->Height();
      }
      break;
    case ctIcon:
      if (auto* i = dynamic_cast<TGraphic*>(g->CellIcon())) {
        w = i->Width();
        h = i->Height();
      }
      break;
    case ctImageList:
    case ctDataImage:
      if (TCustomImageList* images = GetGridImages()) {
        w = images->Width();
        h = images->Height();
      }
      // Only an image list shows text beside its image; a data image's text is the image index
      // DrawCellGraphic reads, so it is not drawn as text.
      text = g->CellType() == ctImageList;
      break;
    case ctCheckBox:
    case ctTriStateCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox:
      // The box is the look's check size scaled by the DPI factor and rounded, e.g. 13 at 1.25
      // gives 16.
      w = h = int(Round(FControlLook->CheckSize() * dpi));
      // Data and virtual check boxes compare the cell's text with their true text in
      // DrawCellGraphic, so only the plain and tri-state boxes show text beside them.
      text = g->CellType() == ctCheckBox || g->CellType() == ctTriStateCheckBox;
      break;
    case ctRotated:
    case ctRadio:
    case ctProgress:
    case ctRangeIndicator:
    case ctXPProgress:
      // These kinds fill the rectangle they are given, so their size stays at the defaults and
      // only the text is switched off.
      text = false;
      break;
    case ctImages:
      if (TCustomImageList* images = GetGridImages()) {
        const int k = g->CellImageList() ? g->CellImageList()->Count() : 0;
        // CellBoolean puts the list's images side by side (width times the count), otherwise they
        // are stacked: three 16 by 16 images make 48 by 16 or 16 by 48, as DrawCellGraphic steps x
        // or y.
        w = g->CellBoolean() ? k * images->Width() : images->Width();
        h = g->CellBoolean() ? images->Height() : k * images->Height();
      }
      break;
    case ctPicture:
    case ctFilePicture: {
      const TRect cell = CellRect(DisplColIndex(ACol), ARow);
      // The room left for the picture is the cell less its offsets on both sides, or on the
      // top-left side only when FXYOffsetTopLeftOnly is set.
      const int roomX = FXYOffsetTopLeftOnly ? FXYOffset.X : 2 * FXYOffset.X;
      const int roomY = FXYOffsetTopLeftOnly ? FXYOffset.Y : 2 * FXYOffset.Y;
      const bool withText = !GetCellEx(ACol, ARow).isEmpty();
      // The cell text came from a handler that may have freed the grid, so the partly filled
      // layout is returned before anything else of the grid is read.
      if (!alive) return layout;
      const TPoint size = g->GetPictureSize(cell.Width() - roomX, cell.Height() - roomY, nullptr, withText);
      w = size.X;
      h = size.Y;
      break;
    }
    case ctButton:
    case ctBitButton:
    case ctVirtButton:
      // A button's size is packed into CellIndex, width in the low 16 bits and height in the high
      // 16, each DPI-scaled: 0x00140050 gives 80 by 20 at a scale of 1.
      w = int(Round((g->CellIndex() & 0xFFFF) * dpi));
      h = int(Round(((uint32_t(g->CellIndex()) >> 16) & 0xFFFF) * dpi));
      break;
    case ctProgressPie:
      // The pie's fixed 20 pixels match the 20 by 20 box DrawCellGraphic draws it in.
      w = h = 20;
      break;
    case ctInterface:
      if (auto* cellObject = dynamic_cast<IGridCell*>(g->CellBitmap())) {
        w = cellObject->GetWidth();
        h = cellObject->GetHeight();
      }
      break;
    case ctRadioButton:
      // The radio button's room is the look's radio size plus 4 pixels, without DPI scaling.
      w = h = FControlLook->RadioSize() + 4;
      break;
    case ctShape:
      // The shape is a square on the smaller of the column width and row height, less the Y offset
      // on both sides and never negative: 60 by 20 with an offset of 2 gives 16.
      w = h = std::max(0, std::min(ColWidths(DisplColIndex(ACol)), RowHeights(ARow)) - 2 * FXYOffset.Y);
      break;
    case ctRating:
      // CellAngle holds the star count here; each star takes 18 pixels and 16 in height, so five
      // stars are 90 wide.
      w = g->CellAngle() * 18;
      h = 16;
      text = false;
      break;
    case ctDataPicture:
      // The picture is looked up by the cell's text; the text is hidden only when a picture of
      // that name exists.
      if (FPictureContainer != nullptr) {
        const QString name = GetCellEx(ACol, ARow);
        if (!alive) return layout;
        if (TGraphic* picture = FPictureContainer->FindPicture(name)) {
          w = picture->Width();
          h = picture->Height();
          text = false;
        }
      }
      break;
    default:
      break;
  }
  // The alignments are copied for every kind, including those whose case set no size.
  layout.HAlign = g->CellHAlign();
  layout.VAlign = g->CellVAlign();
  return layout;
}

// ---------------------------------------------------------------------------
// Check boxes and radio buttons

void TKitStringGrid::DrawCheckBox(TCanvas* Canvas, const TRect& ARect, bool Checked, TCheckBoxState State,
                                  bool TriState, TStyle Style, bool Grayed, bool Enabled) {
  // When the look turns the disabled appearance off or keeps check boxes active, the box is drawn
  // as enabled whatever the caller passed.
  if (FControlLook->NoDisabledCheckRadioLook() || FControlLook->CheckAlwaysActive()) Enabled = true;
  // For a tri-state box the state alone decides, replacing the Checked and Grayed arguments.
  if (TriState) {
    Checked = State == cbChecked;
    Grayed = State == cbGrayed;
  }
  // The grid's styles with an active visual style: the style's box.
  if (GetUseKWFStyles() && TStyleManager::IsCustomStyleActive()) {
    // The element is chosen from checked and enabled only; the grayed state has no element of its
    // own on this path.
    const TThemedButton element = Checked ? (Enabled ? tbCheckBoxCheckedNormal : tbCheckBoxCheckedDisabled)
                                          : (Enabled ? tbCheckBoxUncheckedNormal : tbCheckBoxUncheckedDisabled);
    const TCustomStyleServices& style = TStyleManager::ActiveStyle();
    const auto details = TCustomStyleServices::GetElementDetails(element);
    const RECT rc{ARect.Left, ARect.Top, ARect.Right, ARect.Bottom};
    style.DrawElement(Canvas->Handle(), details, rc);
    TColor text = clNone;
    // The element's text colour is put into the canvas font, so text drawn after the box uses it.
    if (style.GetElementColor(details, ecTextColor, text) && text != clNone) Canvas->Font()->SetColor(text);
    return;
  }
  // Without visual themes the platform theme look is the classic one.
  if (Style == TControlLook::csTheme && !IsThemeActive()) Style = TControlLook::csClassic;
  // A working copy of the rectangle, used by the cases below.
  TRect r = ARect;
  switch (Style) {
    case TControlLook::csWinXP:
    case TControlLook::csVDX: {
      const bool vdx = Style == TControlLook::csVDX;
      // The glyph number follows GridGlyph's numbering: XP, unchecked and disabled gives 5 + 1 + 2
      // = 8, drawn as "KSGCHK08".
      const int n = (vdx ? 1 : 5) + (Checked ? 0 : 1) + (Enabled ? 0 : 2);
      const int s = vdx ? 16 : 13;
      // Right to left the box stands mirrored, drawn the right way round.
      DrawUpright(*this, Canvas, r.Left, s,
                  [&](int x) { DrawGlyph(Canvas, x, r.Top, QStringLiteral("KSGCHK%1").arg(n, 2, 10, QChar(u'0'))); });
      // The partial mark is a square inset by a quarter of the side plus one pixel: at 16 pixels
      // it spans 5 to 11, at 13 pixels 4 to 9.
      if (Grayed && !Checked) {
        // A partial state: a filled square inside the box.
        Canvas->Brush()->SetStyle(bsSolid);
        Canvas->Brush()->SetColor(vdx ? 0x5B391E : 0x21A121);
        Canvas->FillRect(TRect(r.Left + s / 4 + 1, r.Top + s / 4 + 1, r.Left + s - s / 4 - 1, r.Top + s - s / 4 - 1));
      }
      break;
    }
    case TControlLook::csQuarvel: {
      const int s = FControlLook->CheckSize();
      TRect b(r.Left, r.Top, r.Left + s, r.Top + s);
      // A checked box is moved up one pixel.
      if (Checked) b = TRect(b.Left, b.Top - 1, b.Right, b.Bottom - 1);
      Canvas->Brush()->SetStyle(bsSolid);
      Canvas->Brush()->SetColor(Enabled ? clBtnFace : clBtnShadow);
      Canvas->FillRect(b);
      // Light edges on the left and top and shadow edges on the right and bottom give the box its
      // raised look.
      Canvas->Pen()->SetColor(clBtnHighlight);
      Canvas->MoveTo(b.Left, b.Bottom - 1);
      Canvas->LineTo(b.Left, b.Top);
      Canvas->LineTo(b.Right - 1, b.Top);
      Canvas->Pen()->SetColor(clBtnShadow);
      Canvas->LineTo(b.Right - 1, b.Bottom - 1);
      Canvas->LineTo(b.Left, b.Bottom - 1);
      // The tick is doubled one pixel apart, from the middle of the left side down to the bottom
      // and up towards the top right.
      if (Checked) {
        Canvas->Pen()->SetColor(Enabled ? FControlLook->Color() : clGray);
        const int mid = b.Top + s / 2;
        Canvas->MoveTo(b.Left + 2, mid);
        Canvas->LineTo(b.Left + 2, b.Bottom - 1);
        Canvas->MoveTo(b.Left + 3, mid);
        Canvas->LineTo(b.Left + 3, b.Bottom - 1);
        Canvas->MoveTo(b.Left + 2, b.Bottom - 1);
        Canvas->LineTo(b.Right - 2, b.Top + 3);
        Canvas->MoveTo(b.Left + 3, b.Bottom - 1);
        Canvas->LineTo(b.Right - 1, b.Top + 3);
      }
      break;
    }
    case TControlLook::csGlyph: {
      TBitmap* glyph = Checked ? FControlLook->CheckedGlyph() : FControlLook->UnCheckedGlyph();
      // The look's own glyph is drawn with its transparent colour; a missing or empty glyph draws
      // nothing.
      if (glyph != nullptr && !glyph->Empty()) DrawKeyed(Canvas, r.Left, r.Top, glyph, true);
      break;
    }
    default: {
      // Classic, flat and (without visual themes) the platform theme: the
      // frame control in a box of CheckSize centred in the rectangle.
      const int s = int(Round(FControlLook->CheckSize() * GetDPIScale()));
      // The frame control gets a DPI-scaled square centred in the rectangle.
      const int x = r.Left + (r.Width() - s) / 2;
      const int y = r.Top + (r.Height() - s) / 2;
      RECT box{x, y, x + s, y + s};
      UINT state = DFCS_BUTTONCHECK;
      // A grayed box is drawn checked with the three-state flag, which is how the frame control
      // shows the partial state.
      if (Checked || Grayed) state |= DFCS_CHECKED;
      if (Grayed) state |= DFCS_BUTTON3STATE;
      if (Style == TControlLook::csFlat) state |= DFCS_FLAT;
      if (!Enabled) state |= DFCS_INACTIVE;
      ::DrawFrameControl(Canvas->Handle(), &box, DFC_BUTTON, state);
      break;
    }
  }
}

void TKitStringGrid::DrawRadioButton(TCanvas* Canvas, const TRect& ARect, bool Reverse, double Scale, TStyle Style,
                                     int ARow, int ACol, bool Selected, TStrings* Items, bool Disabled,
                                     bool SideBySide, int CheckedIndex, int Count) {
  // As for check boxes, the look may force radio buttons to be drawn as enabled.
  if (FControlLook->NoDisabledCheckRadioLook() || FControlLook->RadioAlwaysActive()) Disabled = false;
  if (Style == TControlLook::csTheme && !IsThemeActive()) Style = TControlLook::csClassic;
  // Styles ordered after csFlat lay out with 16 pixels, the others with the look's radio size.
  const int size = Style > TControlLook::csFlat ? 16 : FControlLook->RadioSize();
  // The vertical step between stacked items is at least one line of text.
  const int pitch = std::max(size, Canvas->TextHeight(QStringLiteral("gh")));
  // (The cell's shown text is the program's answer, whose handler may free
  // the grid: nothing is drawn then.)
  const TComponentGuard alive(this);
  // The cell's text is read only for a real cell; the single button DrawCellGraphic draws passes
  // -1, -1 and asks nothing.
  const QString cellText = ACol >= 0 && ARow >= 0 ? GetCellEx(ACol, ARow) : QString();
  if (!alive) return;
  // Item texts of a selected cell take the selection text colour when the selection is shown.
  if (Selected && IsSelectionVisible() && FSelectionTextColor != clNone) Canvas->Font()->SetColor(FSelectionTextColor);
  ::SetBkMode(Canvas->Handle(), TRANSPARENT);

  // Draws one button at X, Y in the chosen style; the loop below places the buttons and their
  // texts.
  auto drawButton = [&](int X, int Y, bool Checked) {
    switch (Style) {
      case TControlLook::csWinXP:
      case TControlLook::csVDX: {
        const bool vdx = Style == TControlLook::csVDX;
        // The radio glyphs use the same numbering as the check boxes, a disabled button adding 2.
        const int n = (vdx ? 1 : 5) + (Checked ? 0 : 1) + (Disabled ? 2 : 0);
        DrawUpright(*this, Canvas, X, vdx ? 16 : 13,
                    [&](int x) { DrawGlyph(Canvas, x, Y, QStringLiteral("KSGRAD%1").arg(n, 2, 10, QChar(u'0'))); });
        break;
      }
      case TControlLook::csQuarvel: {
        // The Quarvel button is a diamond around (X + 8, Y + 8) reaching 6 pixels out; checked
        // swaps its light and dark edges and adds an inner diamond reaching 3 pixels in the look's
        // colour.
        const TPoint outer[] = {TPoint(X + 8, Y + 2), TPoint(X + 14, Y + 8), TPoint(X + 8, Y + 14), TPoint(X + 2, Y + 8)};
        Canvas->Brush()->SetStyle(bsSolid);
        Canvas->Brush()->SetColor(clBtnFace);
        Canvas->Pen()->SetColor(Checked ? clWhite : clGray);
        Canvas->Polygon(outer);
        Canvas->Pen()->SetColor(Checked ? clGray : clWhite);
        Canvas->MoveTo(X + 8, Y + 14);
        Canvas->LineTo(X + 14, Y + 8);
        if (Checked) {
          Canvas->Brush()->SetColor(FControlLook->Color());
          Canvas->Pen()->SetColor(FControlLook->Color());
          Canvas->Polygon({TPoint(X + 8, Y + 5), TPoint(X + 11, Y + 8), TPoint(X + 8, Y + 11), TPoint(X + 5, Y + 8)});
        }
        break;
      }
      case TControlLook::csGlyph: {
        TBitmap* glyph = Checked ? FControlLook->RadioOnGlyph() : FControlLook->RadioOffGlyph();
        if (glyph != nullptr && !glyph->Empty()) DrawKeyed(Canvas, X, Y, glyph, true);
        break;
      }
      default: {
        // A flat classic button is the radio size plus 2, any other the layout size, both scaled
        // by Scale.
        const int s = int(Round((Style == TControlLook::csFlat ? FControlLook->RadioSize() + 2 : size) * Scale));
        RECT box{X, Y, X + s, Y + s};
        UINT state = DFCS_BUTTONRADIO;
        if (Style == TControlLook::csFlat) state |= DFCS_FLAT;
        if (Disabled) state |= DFCS_INACTIVE;
        if (Checked) state |= DFCS_CHECKED;
        ::DrawFrameControl(Canvas->Handle(), &box, DFC_BUTTON, state);
        break;
      }
    }
  };

  // x advances item by item in the side-by-side layout; the stacked layout uses it only when not
  // reversed.
  int x = ARect.Left + 2;
  for (int i = 1; i <= Count; ++i) {
    const QString item = Items != nullptr && i - 1 < Items->Count() ? Items->Strings(i - 1) : QString();
    // CheckedIndex -1 checks the item whose non-empty text equals the cell's text; any other value
    // is a 0-based index, so the -2 DrawCellGraphic passes for an unchecked single button matches
    // no item.
    const bool checked = CheckedIndex == -1 ? (!item.isEmpty() && item == cellText) : i == CheckedIndex + 1;
    const int tw = item.isEmpty() ? 0 : Canvas->TextWidth(item);
    if (SideBySide) {
      const int y = ARect.Top + (ARect.Height() - size) / 2;
      const int ty = ARect.Top + (ARect.Height() - Canvas->TextHeight(QStringLiteral("gh"))) / 2;
      // With RadioRange the first item's text comes before its button rather than after it.
      if (FControlLook->RadioRange() && i == 1 && !item.isEmpty()) {
        Canvas->TextOut(x, ty, item);
        drawButton(x + tw + 2, y, checked);
        // x moves past the text, button and gaps: a 30-pixel text with a 16-pixel button advances
        // 30 + 2 + 16 + 4 = 52.
        x += tw + 2 + size + 4;
      } else {
        drawButton(x, y, checked);
        if (!item.isEmpty()) Canvas->TextOut(x + size + 2, ty, item);
        x += size + 2 + tw + 4;
      }
    } else {
      // Stacked items start 2 pixels below the top, one pitch apart.
      const int y = ARect.Top + 2 + (i - 1) * pitch;
      // A single item without text is centred horizontally in the rectangle.
      if (item.isEmpty() && Count == 1) {
        drawButton(ARect.Left + (ARect.Width() - size) / 2, y, checked);
      } else if (Reverse) {
        // Reversed, the button stands at the right edge with its text ending 2 pixels to its left.
        drawButton(ARect.Right - size - 2, y, checked);
        Canvas->TextOut(ARect.Right - size - 4 - tw, y, item);
      } else {
        drawButton(x, y, checked);
        Canvas->TextOut(x + size + 2, y, item);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// The graphic step

void TKitStringGrid::DrawCellGraphic(TCellPaintContext& Ctx, TRect& ARect) {
  // The layout's graphic is the one GetCellGraphicLayout found; nothing is drawn without one.
  TCellGraphic* g = Ctx.Layout.Graphic;
  if (g == nullptr) return;
  TCanvas* canvas = Ctx.Canvas;
  const TCellType type = g->CellType();
  const int rc = Ctx.RealCol;
  const int row = Ctx.Row;
  const int w = Ctx.Layout.Width;
  const int h = Ctx.Layout.Height;
  const double dpi = GetDPIScale();
  // The brush colour is restored at the end for every kind but the buttons, which restore it
  // themselves.
  const TColor savedBrush = canvas->Brush()->Color();

  // 1. The margins (not for nodes and progress kinds).
  TRect r = ARect;
  // Each side is moved in by the offset less one pixel (one pixel with an offset of 2); nodes and
  // progress kinds keep the full rectangle.
  if (type != ctNode && type != ctProgress && type != ctRangeIndicator && type != ctXPProgress) {
    r.Left += FXYOffset.X - 1;
    r.Right -= FXYOffset.X - 1;
    r.Top += FXYOffset.Y - 1;
    r.Bottom -= FXYOffset.Y - 1;
  }
  const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
  // A negative text width counts as no text.
  const int tw = Ctx.TextWidth > 0 ? Ctx.TextWidth : 0;

  // 2. Horizontal place.
  int left = L + 1;
  switch (Ctx.Layout.HAlign) {
    case haLeft: left = L + 1; break;
    case haRight: left = R - 1 - w; break;
    // Centring applies only when the graphic fits; otherwise it starts one pixel in from the left.
    case haCenter: left = w < R - L ? L + (R - L - w) / 2 : L + 1; break;
    case haBeforeText:
      // Before the text, the graphic ends where the text begins: centred text of 40 pixels with a
      // 16-pixel graphic in 0 to 100 puts the pair at (100 - 56) / 2 = 22.
      if (Ctx.HAlign == taRightJustify) left = R - tw - w;
      else if (Ctx.HAlign == taCenter) left = L + (R - L - tw - w) / 2;
      else left = L + 1;
      // A graphic that would start left of the rectangle is pulled back to one pixel inside.
      if (left < L) left = L + 1;
      break;
    case haAfterText:
      if (Ctx.HAlign == taRightJustify) left = R - 1 - w;
      else if (Ctx.HAlign == taCenter) left = L + tw + (R - L - tw - w) / 2;
      else left = L + tw;
      if (left < L) left = L + 1;
      break;
    case haFull: left = L; break;
  }
  // haFull spans the whole width; every other alignment takes the graphic's width from its left
  // edge.
  int right = Ctx.Layout.HAlign == haFull ? R : left + w;

  // 3. Vertical place; boxes follow the cell's own alignment where it
  // differs from the grid's.
  TCellVAlign va = Ctx.Layout.VAlign;
  // The cell's text alignment values are mapped onto the graphic's: top, centre, and anything else
  // as bottom.
  if (IsCheckKind(type) && Ctx.VAlign != FVAlignment)
    va = Ctx.VAlign == vtaTop ? vaTop : (Ctx.VAlign == vtaCenter ? vaCenter : vaBottom);
  int top = T + 1;
  switch (va) {
    case vaTop: top = T + 1; break;
    case vaBottom: top = B - 1 - h; break;
    // As horizontally, centring applies only when the graphic fits.
    case vaCenter: top = h < B - T ? T + (B - T - h) / 2 : T + 1; break;
    // Under the text the graphic touches the bottom edge, without the one-pixel gap of vaBottom.
    case vaUnderText: top = B - h; break;
    case vaAboveText: top = T + 1; break;
    case vaFull: top = T; break;
  }
  int bottom = va == vaFull ? B : top + h;

  // The program's answers (editable, the check box's true text, the
  // progress colours) may free the grid or its form: the painting stops.
  const TComponentGuard alive(this);
  bool editable = true;
  // editable is reset to true before each question, so true is the default the handler sees and
  // its answer stays in editable.
  auto askEditable = [&] {
    editable = true;
    IsCellEditable(rc, row, editable);
    return editable;
  };
  const TStyle style = FControlLook->ControlStyle();

  switch (type) {
    // Right to left, bitmaps, icons and pictures stand at their mirrored
    // places the right way round (KitGridBiDi.h).
    case ctBitmap:
      // Only a TBitmap is drawn, with or without its transparent colour as the cell's flag says.
      if (auto* bmp = dynamic_cast<TBitmap*>(g->CellBitmap()))
        DrawUpright(*this, canvas, left, bmp->Width(),
                    [&](int x) { DrawKeyed(canvas, x, top, bmp, g->CellTransparent()); });
      break;
    case ctIcon:
      if (auto* icon = dynamic_cast<TGraphic*>(g->CellIcon()))
        DrawUpright(*this, canvas, left, icon->Width(), [&](int x) { canvas->Draw(x, top, icon); });
      break;
    case ctImageList:
      // An index outside the image list draws nothing.
      if (TCustomImageList* images = GetGridImages())
        if (g->CellIndex() >= 0 && g->CellIndex() < images->Count())
          DrawUpright(*this, canvas, left, images->Width(),
                      [&](int x) { images->Draw(canvas, x, top, g->CellIndex()); });
      break;
    case ctDataImage:
      if (TCustomImageList* images = GetGridImages()) {
        bool ok = false;
        // The cell's trimmed text is the image index; a non-number or an index outside the list
        // draws nothing.
        const int idx = GetCellEx(rc, row).trimmed().toInt(&ok);
        if (!alive) return;
        if (ok && idx >= 0 && idx < images->Count())
          DrawUpright(*this, canvas, left, images->Width(), [&](int x) { images->Draw(canvas, x, top, idx); });
      }
      break;
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox:
    case ctTriStateCheckBox:
    case ctRadioButton: {
      // With OnGetAlignment set, the box is placed again by the cell's text alignment; boxes
      // beside text stay clear of its width: right-justified with R 100, text 30 and box 13 gives
      // 100 - 30 - 13 - 1 = 56.
      if (OnGetAlignment) {
        TAlignment ha = Ctx.HAlign;
        const bool besideText = type == ctCheckBox || type == ctTriStateCheckBox || type == ctRadioButton;
        const int textRight = besideText ? R - tw : R;
        if (ha == taRightJustify) left = std::max(L + 1, textRight - w - 1);
        else if (ha == taCenter)
          left = std::max(L + 1, besideText && tw > 0 ? L + std::max(0, R - tw - L) / 2 - w
                                                      : L + std::max(0, R - w - L) / 2);
        else left = L + 1;
        right = left + w;
      }
      askEditable();
      if (!alive) return;
      if (type == ctRadioButton) {
        // The single radio button is a radio-size square moved right by the X offset; CellBoolean
        // checks it by passing index 0, otherwise -2.
        const int s = FControlLook->RadioSize();
        const TRect box(left + FXYOffset.X, top, left + FXYOffset.X + s, top + s);
        DrawRadioButton(canvas, box, false, dpi, style, -1, -1, false, nullptr, !editable, false,
                        g->CellBoolean() ? 0 : -2, 1);
        break;
      }
      const TRect box(left, top, right, bottom);
      // A tri-state box takes its state from the cell, ignoring Checked.
      if (type == ctTriStateCheckBox) {
        DrawCheckBox(canvas, box, false, g->CellCheckBoxState(), true, style, false, editable);
      } else if (type == ctDataCheckBox || type == ctVirtCheckBox) {
        // A data or virtual box is checked when the cell's text equals the true text GetCheckTrue
        // answers.
        QString checkTrue;
        GetCheckTrue(rc, row, checkTrue);
        if (!alive) return;
        const bool checked = GetCellEx(rc, row) == checkTrue;
        if (!alive) return;
        DrawCheckBox(canvas, box, checked, cbUnchecked, false, style, false, editable);
      } else {
        // For the other boxes a positive CellAngle draws the grayed mark.
        DrawCheckBox(canvas, box, g->CellBoolean(), cbUnchecked, false, style, g->CellAngle() > 0, editable);
      }
      break;
    }
    case ctRadio: {
      // The items are kept in the bitmap slot as a string list; CellBoolean lays them side by side
      // and CellIndex is the checked index (-1: by the cell's text).
      auto* items = dynamic_cast<TStrings*>(g->CellBitmap());
      const int count = items ? items->Count() : 0;
      const bool selected = Ctx.State.Contains(gdSelected);
      askEditable();
      if (!alive) return;
      DrawRadioButton(canvas, r, false, dpi, style, row, rc, selected, items, !editable, g->CellBoolean(),
                      g->CellIndex(), count);
      if (!alive) return;
      break;
    }
    case ctRotated:
      DrawRotatedText(Ctx, r, g->CellAngle());
      if (!alive) return;
      break;
    case ctNode:
      // The node glyph gets the cell's full rectangle, without the margins.
      DrawNodeGlyph(Ctx, ARect);
      break;
    case ctImages:
      if (TCustomImageList* images = GetGridImages())
        if (TIntList* list = g->CellImageList()) {
          // The images run from the layout's place, stepping right or down as in the layout's
          // size.
          int x = left, y = top;
          for (int i = 0; i < list->Count(); ++i) {
            const int idx = list->Items(i);
            if (idx >= 0 && idx < images->Count())
              DrawUpright(*this, canvas, x, images->Width(), [&](int ux) { images->Draw(canvas, ux, y, idx); });
            if (g->CellBoolean()) x += images->Width();
            else y += images->Height();
          }
        }
      break;
    case ctPicture:
      // Nothing is drawn for a picture without a graphic.
      if (auto* pic = dynamic_cast<TPicture*>(g->CellBitmap()); pic != nullptr && pic->Graphic() != nullptr) {
        TRect pr(left, top, right, bottom);
        // Without grid lines the picture moves into the space the lines would take: one pixel
        // left, two up.
        if (!Options().Contains(goVertLine)) pr.Left -= 1;
        if (!Options().Contains(goHorzLine)) pr.Top -= 2;
        TUnmirroredPaint upright(*this, canvas);
        // A non-zero CellAngle stretches the picture over its rectangle; otherwise it is drawn at
        // its own size from its left edge, mirrored right to left.
        if (g->CellAngle() != 0) {
          canvas->StretchDraw(upright.Rect(pr), pic->Graphic());
        } else {
          const int x = upright.Left(pr.Left, pic->Graphic()->Width());
          canvas->Draw(x, pr.Top, pic->Graphic());
        }
      }
      break;
    case ctFilePicture:
      if (auto* fp = dynamic_cast<TFilePicture*>(g->CellBitmap())) fp->DrawPicture(canvas, TRect(left, top, right, bottom));
      break;
    case ctProgress: {
      // The value is the cell as a number; the range's minimum and maximum come from CellErrFrom
      // and CellErrLen.
      const double value = Floats(rc, row);
      if (!alive) return;
      const int minimum = g->CellErrFrom();
      const int maximum = g->CellErrLen();
      TRect pr = r;
      const int ph = int(Round(FControlLook->ProgressHeight() * dpi));
      // In the XP progress look the bar frame stands inside the look's margins and the fill is the
      // value's share of the range: minimum 0, maximum 200, value 50 fills 25 percent of the inner
      // width.
      if ((style == TControlLook::csWinXP || style == TControlLook::csTheme) && FControlLook->ProgressXP()) {
        TRect bar(r.Left + FControlLook->ProgressMarginX(), r.Top + FControlLook->ProgressMarginY(),
                  r.Right - FControlLook->ProgressMarginX(), r.Bottom - FControlLook->ProgressMarginY());
        TRect inner(bar.Left + 2, bar.Top + 2, bar.Right - 2, bar.Bottom - 2);
        if (FControlLook->ProgressHeight() > 0) inner = TRect(r.Left + 2, r.Top + 2, r.Right - 2, r.Top + 2 + ph);
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(0xF4F4F4);
        canvas->Pen()->SetColor(0xB2B2B2);
        canvas->Rectangle(bar);
        const int range = maximum - minimum;
        // An empty range shows 0 percent instead of dividing by zero.
        const int percent = range == 0 ? 0 : ClampPercent(int(Round((value - minimum) * 100.0 / range)));
        canvas->Brush()->SetColor(0x06B025);
        canvas->FillRect(TRect(inner.Left, inner.Top, inner.Left + inner.Width() * percent / 100, inner.Bottom));
        break;
      }
      if (FControlLook->ProgressHeight() > 0) pr = TRect(r.Left + 2, r.Top + 2, r.Right - 2, r.Top + 2 + ph);
      else pr = TRect(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2);
      // With CellBoolean the text colours are given by CellIndex and CellAngle; otherwise each is
      // the RGB inverse of its bar colour, black giving white.
      TColor fg = g->CellBitmapColor();
      TColor bk = g->CellIconColor();
      TColor fgText = g->CellBoolean() ? TColor(g->CellIndex()) : TColor(ColorToRGB(fg) ^ 0xFFFFFF);
      TColor bkText = g->CellBoolean() ? TColor(g->CellAngle()) : TColor(ColorToRGB(bk) ^ 0xFFFFFF);
      // The handler may change all four colours before the bar is drawn.
      GetProgressColor(rc, row, fg, bk, fgText, bkText);
      if (!alive) return;
      // The divider comes from CellValue, 0 meaning 1, and is never below 1.
      const int divider = std::max(1, int(Round(g->CellValue() == 0 ? 1 : g->CellValue())));
      // DrawProgressBar moves the bar in by the look's margins.
      DrawProgressBar(canvas, pr, fg, false, FControlLook->ProgressBorderColor(), g->CellText(), divider,
                      maximum == minimum ? minimum + 1 : maximum, minimum, FControlLook->ProgressMarginY(),
                      FControlLook->ProgressMarginX(), value, bkText, bk, fgText);
      break;
    }
    case ctButton:
    case ctBitButton:
    case ctVirtButton:
    case ctExpand:
      // The buttons get the placed box; DrawGraphicButton makes its own box for ctExpand.
      DrawGraphicButton(Ctx, g, ARect, TRect(left, top, right, bottom));
      if (!alive) return;
      break;
    case ctProgressPie:
      // The pie's colour is CellErrFrom and its percentage CellAngle, clamped, in a 20 by 20 box.
      DrawProgressPie(canvas, TRect(left, top, left + 20, top + 20), TColor(g->CellErrFrom()), false,
                      ClampPercent(g->CellAngle()));
      break;
    case ctRangeIndicator: {
      // The indicator's value is the cell as an integer, drawn inside the look's margins.
      const int value = Ints(rc, row);
      if (!alive) return;
      const TRect ir(r.Left + FControlLook->ProgressMarginX(), r.Top + FControlLook->ProgressMarginY(),
                     r.Right - FControlLook->ProgressMarginX(), r.Bottom - FControlLook->ProgressMarginY());
      DrawRangeIndicator(canvas, ir, value, g->CellIconColor(), g->CellBitmapColor(), g->CellBoolean(),
                         g->CellIndex());
      break;
    }
    case ctXPProgress: {
      TGridProgressAppearance* pa = FProgressAppearance.get();
      const int minimum = g->CellErrFrom();
      const int range = g->CellErrLen() - minimum;
      const int value = Ints(rc, row);
      if (!alive) return;
      // The percentage uses the distance from the minimum, clamped when drawn: minimum 10, maximum
      // 110, value 60 gives 50.
      const int percent = range == 0 ? 0 : int(Round(std::abs(value - minimum) * 100.0 / range));
      const TRect pr(r.Left + FControlLook->ProgressMarginX(), r.Top + FControlLook->ProgressMarginY(),
                     r.Right - FControlLook->ProgressMarginX() - 1, r.Bottom - FControlLook->ProgressMarginY() - 1);
      // An incomplete colour of clNone leaves the current brush colour under the unfilled part.
      const TColor back = pa->UnCompleteColor() == clNone ? canvas->Brush()->Color() : pa->UnCompleteColor();
      DrawCellProgress(canvas, pr, ClampPercent(percent), pa, back, false, canvas->Font(), canvas->Font()->Color());
      break;
    }
    case ctInterface:
      // The cell object paints over the whole cell, one pixel further up and left, not the margin
      // rectangle.
      if (auto* cellObject = dynamic_cast<IGridCell*>(g->CellBitmap()))
        cellObject->Draw(canvas, TRect(ARect.Left - 1, ARect.Top - 1, ARect.Right, ARect.Bottom), this,
                         Ctx.State.Contains(gdSelected), row, rc);
      break;
    case ctShape:
      // CellAngle's low byte names the shape; the two colours are CellBitmapColor and CellIndex,
      // and the size is one less than the layout's.
      DrawCellShape(canvas, left, top, g->CellBitmapColor(), TColor(g->CellIndex()), TCellShape(g->CellAngle() & 0xFF),
                    h - 1, w - 1);
      break;
    case ctRating: {
      // The value is cut down to a half: 3.7 gives 3.5, so with five stars the first three take
      // the CellIndex colour, the fourth gets a half star over the base colour and the fifth stays
      // in the base colour.
      const double v = std::trunc(Floats(rc, row) * 2) / 2;
      if (!alive) return;
      int x = left;
      for (int i = 1; i <= g->CellAngle(); ++i, x += 18) {
        const TColor colour = v >= i ? TColor(g->CellIndex()) : g->CellBitmapColor();
        DrawCellShape(canvas, x, top, colour, colour, csStar, 16, 16);
        if (v > i - 1 && v < i) DrawCellShape(canvas, x, top, TColor(g->CellIndex()), TColor(g->CellIndex()),
                                              csHalfStar, 16, 16);
      }
      break;
    }
    case ctDataPicture:
      if (FPictureContainer != nullptr) {
        const QString name = GetCellEx(rc, row);
        if (!alive) return;
        if (TGraphic* picture = FPictureContainer->FindPicture(name))
          DrawUpright(*this, canvas, left, picture->Width(), [&](int x) { canvas->Draw(x, top, picture); });
      }
      break;
    default:
      break;
  }

  // The comment mark in the top-right corner.
  const bool pictureHint = type == ctPicture && !g->CellText().isEmpty();
  // A picture with text gets the mark as well as any cell with a comment.
  if (!g->CellComment().isEmpty() || pictureHint) {
    TColor color = FControlLook->CommentColor();
    // The cell's own comment colour is used only for a comment, and only when neither it nor
    // CellIndex is clNone.
    if (!g->CellComment().isEmpty() && g->CommentColor() != clNone && g->CellIndex() != clNone) color = g->CommentColor();
    if (color != clNone) {
      const int X = FXYOffset.X, Y = FXYOffset.Y;
      canvas->Brush()->SetStyle(bsSolid);
      canvas->Brush()->SetColor(color);
      canvas->Pen()->SetColor(color);
      // The triangle sits in the top-right corner, moved back out by the offsets the margins took
      // in; it is 5 pixels wide and tall.
      canvas->Polygon({TPoint(R + X - 8, T + 1 - Y), TPoint(R + X - 3, T + 1 - Y), TPoint(R + X - 3, T - Y + 6)});
      // The brush is left in the grid's colour after the mark.
      canvas->Brush()->SetColor(Color());
    }
  }
  // Buttons are left out because DrawGraphicButton saves and restores the brush itself.
  if (type != ctButton && type != ctBitButton && type != ctVirtButton && type != ctExpand)
    canvas->Brush()->SetColor(savedBrush);
  // The caller gets the margin rectangle back for the steps after the graphic.
  ARect = r;
}

void TKitStringGrid::DrawGraphicButton(TCellPaintContext& Ctx, TCellGraphic* G, const TRect& Cell, const TRect& Box) {
  TCanvas* canvas = Ctx.Canvas;
  const TColor savedBrush = canvas->Brush()->Color();
  const TColor savedFont = canvas->Font()->Color();
  const TCellType type = G->CellType();
  canvas->Brush()->SetColor(clBtnFace);
  // State 0 is normal, 1 hot when the hovered button cell is this display cell, 2 pressed while
  // CellBoolean is set, and 3 disabled, which overrides the others.
  int state = 0;
  if (G->CellBoolean()) state = 2;
  else if (FHoverButtonCell.X == Ctx.DisplCol && FHoverButtonCell.Y == Ctx.Row) state = 1;
  // The expand button is never drawn disabled, nor any button when the look turns the disabled
  // appearance off.
  if (type != ctExpand && !FControlLook->NoDisabledButtonLook()) {
    // OnCanEditCell's handler may free the grid (or its form): the button
    // is not painted then.
    const TComponentGuard alive(this);
    bool editable = true;
    IsCellEditable(Ctx.RealCol, Ctx.Row, editable);
    if (!alive) return;
    if (!editable) state = 3;
  }
  // Kind 2 is the flat button, 0 the themed and 1 the classic one; a flat grid with a background
  // tone uses kind 3 and its colour tones.
  int kind = FControlLook->FlatButton() ? 2 : (IsThemeActive() ? 0 : 1);
  if (FFlat && FColorTones.Background.BrushColor != clNone) kind = 3;
  TRect b = Box;
  // The expand button is a 13-pixel square at the cell's top-right corner.
  if (type == ctExpand) b = TRect(Cell.Right - 13, Cell.Top, Cell.Right, Cell.Top + 13);
  const bool styled = GetUseKWFStyles() && TStyleManager::IsCustomStyleActive();
  if (styled) {
    const TThemedButton element = state == 1   ? tbPushButtonHot
                                  : state == 2 ? tbPushButtonPressed
                                  : state == 3 ? tbPushButtonDisabled
                                               : tbPushButtonNormal;
    const TCustomStyleServices& style = TStyleManager::ActiveStyle();
    const auto details = TCustomStyleServices::GetElementDetails(element);
    const RECT rc{b.Left, b.Top, b.Right, b.Bottom};
    style.DrawElement(canvas->Handle(), details, rc);
    TColor text = clNone;
    canvas->Font()->SetColor(style.GetElementColor(details, ecTextColor, text) && text != clNone ? text
                                                                                                 : Font()->Color());
  } else {
    DrawCellButton(canvas, this, b, QString(), FControlLook->ButtonPrefix(), FColorTones, state, kind);
  }
  // Where the button was painted, for its hit rectangle.
  const int dx = std::clamp(b.Left - Cell.Left, 0, 0xFFFF);
  const int dy = std::clamp(b.Top - Cell.Top, 0, 0xFFFF);
  G->SetCellValue(double(uint32_t(dy) << 16 | uint32_t(dx)));

  TRect content = b;
  // A pressed button's content moves one pixel right and down.
  if (state == 2) content = TRect(b.Left + 1, b.Top + 1, b.Right + 1, b.Bottom + 1);
  if (styled) {
    // the element's text colour, set above
  } else if (kind == 3)
    canvas->Font()->SetColor(state == 1   ? FColorTones.Hover.TextColor
                             : state == 2 ? FColorTones.Selected.TextColor
                             : state == 3 ? FColorTones.Disabled.TextColor
                                          : FColorTones.Background.TextColor);
  else if (state == 3)
    canvas->Font()->SetColor(clGrayText);
  if (type == ctExpand) {
    canvas->Pen()->SetColor(clBlack);
    const int R = Cell.Right, T = Cell.Top;
    // When CellVar is false the chevron's middle point is highest, pointing up; when true it is
    // lowest, pointing down.
    if (!G->CellVar().toBool()) canvas->Polyline({TPoint(R - 10, T + 8), TPoint(R - 7, T + 5), TPoint(R - 3, T + 9)});
    else canvas->Polyline({TPoint(R - 10, T + 5), TPoint(R - 7, T + 8), TPoint(R - 3, T + 4)});
  } else {
    QString caption = G->CellText();
    if (type == ctBitButton)
      if (auto* glyph = dynamic_cast<TBitmap*>(G->CellBitmap()); glyph != nullptr && !glyph->Empty()) {
        // A glyph as tall as the content or taller starts 3 pixels down; a shorter one is centred
        // vertically.
        const int gy = glyph->Height() >= content.Height() ? content.Top + 3
                                                           : content.Top + (content.Height() - glyph->Height()) / 2;
        // Without a caption the glyph is centred; with one it sits 3 pixels in and the caption
        // starts 4 pixels after it.
        if (caption.isEmpty()) {
          DrawKeyed(canvas, content.Left + (content.Width() - glyph->Width()) / 2, gy, glyph, true);
        } else {
          DrawKeyed(canvas, content.Left + 3, gy, glyph, true);
          content.Left += 3 + glyph->Width() + 4;
        }
      }
    if (!caption.isEmpty()) {
      content.Left += 1;
      ::SetBkMode(canvas->Handle(), TRANSPARENT);
      const QString upper = caption.toUpper();
      // The test runs on the upper-cased caption, so "</" or "<i" in any case sends it to the mini
      // HTML painter.
      if (upper.contains(QLatin1String("</")) || upper.contains(QLatin1String("<I"))) {
        TMiniHtmlDrawParams params;
        params.ScaleFactor = GetDPIScale();
        TMiniHtmlDrawResult result;
        DrawMiniHtml(canvas, caption, content, params, result);
      } else {
        TTextFormat format{tfCenter, tfVerticalCenter, tfEndEllipsis};
        // A caption with a line break wraps; any other stays on one line, and "&" prefixes are
        // shown as they are unless the look asks for them.
        format.Include(caption.contains(u'\n') ? tfWordBreak : tfSingleLine);
        if (!FControlLook->ButtonPrefix()) format.Include(tfNoPrefix);
        canvas->Brush()->SetStyle(bsClear);
        canvas->TextRect(content, caption, format);
        canvas->Brush()->SetStyle(bsSolid);
      }
    }
  }
  // Both colours go back to what they were on entry, whatever the state changed.
  canvas->Font()->SetColor(savedFont);
  canvas->Brush()->SetColor(savedBrush);
}

void TKitStringGrid::DrawRotatedText(TCellPaintContext& Ctx, TRect R, int Angle) {
  TCanvas* canvas = Ctx.Canvas;
  // (The shown text is the program's answer, whose handler may free the
  // grid: the caller asks a guard of its own.)
  const TComponentGuard alive(this);
  // The formatted text is drawn, not the raw cell.
  const QString text = GetFormattedCell(Ctx.RealCol, Ctx.Row);
  if (!alive) return;
  if (!text.isEmpty()) DrawRotatedLines(Ctx, R, Angle, text);
  // A rotated header of the sort column shows the sort marker at the
  // top-right corner of its text area, whatever way its text runs.
  const TRect area(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
  // The marker stands 8 pixels below the top and 10 left of the right edge of the text area.
  if (ShowsSortIndicator(Ctx)) DrawSortIndicator(canvas, Ctx.RealCol, area.Top + 8, area.Right - 10);
}

void GetAngledTextRect(TCanvas* Canvas, TRect& ARect, TSize& Size, int Angle, const QString& Text, TAlignment HAlign,
                       TVAlignment VAlign) {
  // The text rectangle is the given one moved in by 2 pixels on each side.
  Size = Canvas->TextExtent(Text);
  ARect = TRect(ARect.Left + 2, ARect.Top + 2, ARect.Right - 2, ARect.Bottom - 2);
  const double a = Angle * M_PI / 180.0;
  auto T = [](double x) { return std::abs(int(std::trunc(x))); };
  // A to D are the truncated absolute projections of the text's height and width: at 90 degrees a
  // 60 by 14 text gives A 0, B 60, C 14 and D 0.
  const int A = T(std::cos(a) * Size.cy), B = T(std::sin(a) * Size.cx);
  const int C = T(std::sin(a) * Size.cy), D = T(std::cos(a) * Size.cx);
  TKitStringGrid::AlignAngledTextRect(ARect, HAlign, VAlign, A, B, C, D, Angle);
}

void TKitStringGrid::DrawRotatedLines(TCellPaintContext& Ctx, TRect R, int Angle, const QString& Text) {
  TCanvas* canvas = Ctx.Canvas;
  // Lines are split at line feeds, with carriage returns removed.
  QStringList lines = Text.split(u'\n');
  for (QString& l : lines) l.remove(u'\r');
  // Upright text of several lines: the lines stand side by side, placed by
  // the widest of them.
  const bool multi = (FMultilinecells || Ctx.WordWrap) && lines.size() > 1 && (Angle == 90 || Angle == 270);
  // Otherwise only the first line is drawn.
  if (!multi) lines = QStringList{lines.first()};
  // Side-by-side lines are placed by the longest one, so they share one start.
  const QString measure = multi ? LongestLine(canvas, Text) : lines.first();
  TRect start = R;
  TSize size;
  GetAngledTextRect(canvas, start, size, Angle, measure, Ctx.HAlign, Ctx.VAlign);
  const int lineHeight = size.cy;
  // The lines stand one line height apart: three 14-pixel lines take 42, so centred text starts 14
  // further left and right-justified text ends at the right edge.
  if (lines.size() > 1) {
    const int total = lineHeight * int(lines.size());
    if (Ctx.HAlign == taCenter) start.Left -= (total - lineHeight) / 2;
    else if (Ctx.HAlign == taRightJustify) start.Left = R.Right - total;
  }
  const TRect clip(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
  TFont saved;
  saved.Assign(canvas->Font());
  // The font's orientation is given in tenths of a degree.
  canvas->Font()->SetOrientation(Angle * 10);
  canvas->Brush()->SetStyle(bsClear);
  for (int i = 0; i < lines.size(); ++i) canvas->TextRect(clip, start.Left + i * lineHeight, start.Top, lines[i]);
  // The font is restored, so later text of the cell is not rotated.
  canvas->Font()->Assign(&saved);
  canvas->Brush()->SetStyle(bsSolid);
}

void TKitStringGrid::DrawNodeGlyph(TCellPaintContext& Ctx, TRect R) {
  TCanvas* canvas = Ctx.Canvas;
  const int ni = FCellNode->NodeIndent();
  const int row = Ctx.Row;
  const int indent = GetNodeIndent(row);
  const bool contracted = Ctx.Layout.Graphic != nullptr && Ctx.Layout.Graphic->CellBoolean();
  const TRect cell = R;
  // Tree lines through the node's level: down to the next row when it
  // belongs to a tree (not when this node is contracted over a shallower
  // next row), up to the previous row unless that one is shallower.
  if (FCellNode->ShowTree() && row >= FixedRows()) {
    // The tree line runs through the middle of the node's own indent step: a 16-pixel step at an
    // indent of 32 puts it at 32 - 16 + 8 + 2 = 26.
    const int x = cell.Left + indent - ni + ni / 2 + 2;
    const int mid = cell.Top + cell.Height() / 2;
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetColor(FCellNode->TreeColor());
    if (row + 1 < RowCount()) {
      const int next = GetNodeIndent(row + 1);
      // A next row with no indent gets no line down.
      if (next > 0 && !(contracted && next < indent)) {
        canvas->MoveTo(x, mid);
        canvas->LineTo(x, cell.Bottom);
      }
    }
    if (row > 0 && GetNodeIndent(row - 1) >= indent) {
      canvas->MoveTo(x, cell.Top);
      canvas->LineTo(x, mid);
    }
  }
  // The glyph's place; a node the node operations have not indented counts
  // as the first level, so its glyph stays inside the cell.
  R.Left = cell.Left + std::max(indent, ni) - ni / 2 - 4;
  // The glyphs are centred on the cell's vertical middle.
  const int cy = R.Top + R.Height() / 2;
  // The ground the glyphs lie on.
  TColor ground = canvas->Brush()->Color();
  // A brush of clNone falls back to the grid's colour, or the fixed colour when the grid has fixed
  // columns.
  if (ground == clNone) ground = FixedCols() == 0 ? Color() : FixedColor();
  // Selected cells outside the fixed area lie on the selection colour when the selection is shown.
  if (ShowSelection() && !Ctx.Fixed && Ctx.State.Contains(gdSelected)) ground = SelectionColor();
  auto box = [&](bool Flat) {
    // The box is 9 pixels square around the middle, from 4 above it to 5 below.
    const TRect b(R.Left + 4, cy - 4, R.Left + 13, cy + 5);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(FCellNode->Color() == clNone ? ground : FCellNode->Color());
    // The flat box is an outline in the node colour with a minus, plus a vertical bar while
    // contracted.
    if (Flat) {
      canvas->Pen()->SetColor(FCellNode->NodeColor());
      canvas->Rectangle(b);
      canvas->MoveTo(b.Left + 2, b.Top + 4);
      canvas->LineTo(b.Left + 7, b.Top + 4);
      if (contracted) {
        canvas->MoveTo(b.Left + 4, b.Top + 2);
        canvas->LineTo(b.Left + 4, b.Top + 7);
      }
      return;
    }
    // Raised while contracted, sunken while expanded.
    canvas->FillRect(b);
    RECT rc{b.Left, b.Top, b.Right, b.Bottom};
    DrawEdge(canvas->Handle(), &rc, contracted ? EDGE_RAISED : EDGE_SUNKEN, BF_RECT | BF_SOFT);
  };
  switch (FCellNode->NodeType()) {
    case cnLeaf: {
      // The leaf glyph is centred on a DPI-scaled 12 pixels.
      const int s = int(Round(12 * GetDPIScale()));
      DrawGlyph(canvas, R.Left, cy - s / 2, contracted ? QStringLiteral("KSGLEAFCLOSE") : QStringLiteral("KSGLEAFOPEN"));
      break;
    }
    case cnXP:
      // The XP glyph moves left by 4 pixels for each unit of scale above 1, e.g. 2 pixels at 1.5.
      DrawGlyph(canvas, R.Left + 4 - int(Round((GetDPIScale() - 1) * 4)), cy - 5,
                contracted ? QStringLiteral("XPNODEC") : QStringLiteral("XPNODEO"));
      break;
    case cn3D: {
      // The glyph's place as a raised panel in the node colour, the box on
      // it.
      TRect panel(R.Left, cell.Top, std::min(cell.Right, R.Left + ni), cell.Bottom);
      canvas->Brush()->SetStyle(bsSolid);
      canvas->Brush()->SetColor(FCellNode->Color() == clNone ? ground : FCellNode->Color());
      canvas->FillRect(panel);
      Frame3D(canvas, panel, clWhite, clGray, 1);
      box(false);
      break;
    }
    case cnGlyph: {
      TBitmap* glyph = contracted ? FCellNode->ContractGlyph() : FCellNode->ExpandGlyph();
      // The glyphs are used only when both are set; otherwise the raised box is drawn.
      if (!FCellNode->ContractGlyph()->Empty() && !FCellNode->ExpandGlyph()->Empty()) {
        DrawKeyed(canvas, R.Left, cy - glyph->Height() / 2, glyph, true);
      } else {
        box(false);
      }
      break;
    }
    default:
      box(true);
      break;
  }
  // The brush goes back to the colour the painting context saved.
  canvas->Brush()->SetColor(Ctx.SavedBrush);
}
