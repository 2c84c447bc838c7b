/*
 * Speeds up painting of list items by reusing their pixels. A top-level item in column 0 gets a
 * TSlot when LookOf finds painting conditions under which the result depends only on a recorded
 * TLook. The first painting with a look records it and paints normally. The second also paints the
 * item into a separate image and compares that byte for byte with what landed in the window's back
 * buffer; from then on the kept image is blitted. FPixels caps the total picture area at
 * kMaxPixels, and mismatches outnumbering kept pictures set FOff, which switches everything off;
 * all this state changes inside const paint calls.
 */
#include "platform/vcl/ListItemPictures.h"

#include <QAbstractItemView>
#include <QPaintEngine>
#include <QRegion>
#include <QTransform>
#include <cmath>
#include <cstring>

bool TListItemPictures::TLook::operator==(const TLook& Other) const {
  // Palettes are first tested with isCopyOf, which is cheap for palettes sharing data, before the
  // full comparison.
  return Size == Other.Size && State == Other.State && Features == Other.Features && Alignment == Other.Alignment &&
         Elide == Other.Elide && Direction == Other.Direction && Position == Other.Position &&
         ShowDecorationSelected == Other.ShowDecorationSelected && Background == Other.Background &&
         Hints == Other.Hints && Style == Other.Style && Format == Other.Format && DpiX == Other.DpiX &&
         DpiY == Other.DpiY && At == Other.At && Text == Other.Text && Font == Other.Font &&
         (Palette.isCopyOf(Other.Palette) || Palette == Other.Palette);
}

std::optional<TListItemPictures::TLook> TListItemPictures::LookOf(const QPainter* Painter,
                                                                  const QStyleOptionViewItem& Option) const {
  // Returns a look only when the item can be reproduced exactly off screen; nullopt sends the
  // caller to ordinary painting.
  if (FOff || !Painter->isActive()) return std::nullopt;
  // Decorations, check indicators, custom backgrounds and editing are left out.
  if (Option.features & (QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator))
    return std::nullopt;
  if (Option.backgroundBrush.style() != Qt::NoBrush || (Option.state & QStyle::State_Editing)) return std::nullopt;
  // Empty items and items larger than the whole pixel budget are skipped.
  if (Option.rect.isEmpty() || qsizetype(Option.rect.width()) * Option.rect.height() > kMaxPixels) return std::nullopt;
  // Only the back buffer of a window, drawn on without scaling or blending.
  QPaintEngine* engine = Painter->paintEngine();
  if (!engine || engine->type() != QPaintEngine::Raster) return std::nullopt;
  const QPaintDevice* device = engine->paintDevice();
  if (!device || device->devType() != QInternal::Image) return std::nullopt;
  const auto* target = static_cast<const QImage*>(device);
  if (target->depth() != 32 || target->devicePixelRatio() != 1.0) return std::nullopt;
  if (Painter->opacity() != 1.0 || Painter->compositionMode() != QPainter::CompositionMode_SourceOver ||
      Painter->hasClipping())
    return std::nullopt;
  const QTransform transform = Painter->deviceTransform();
  // Only a whole-pixel translation is allowed, so the item lands on exact pixels and At can be its
  // device position.
  if (transform.type() > QTransform::TxTranslate || transform.dx() != std::floor(transform.dx()) ||
      transform.dy() != std::floor(transform.dy()))
    return std::nullopt;
  // Under the item: the view's viewport filled with one opaque colour.
  const auto* view = qobject_cast<const QAbstractItemView*>(Option.widget);
  if (!view) return std::nullopt;
  const QWidget* viewport = view->viewport();
  if (!viewport->autoFillBackground() || viewport->testAttribute(Qt::WA_OpaquePaintEvent) ||
      viewport->testAttribute(Qt::WA_NoSystemBackground) || viewport->testAttribute(Qt::WA_StyleSheet) ||
      view->testAttribute(Qt::WA_StyleSheet))
    return std::nullopt;
  const QBrush& fill = viewport->palette().brush(viewport->backgroundRole());
  // Keep prefills the picture with this colour, which can stand in for what is under the item only
  // when it is solid and opaque.
  if (fill.style() != Qt::SolidPattern || fill.color().alpha() != 255) return std::nullopt;

  // Every value that can change the painted pixels goes into the look, including the style, target
  // format and DPI, so a change to any of them starts the slot over.
  TLook look;
  look.Text = Option.text;
  look.At = Option.rect.topLeft() + QPoint(int(transform.dx()), int(transform.dy()));
  look.Size = Option.rect.size();
  look.State = Option.state;
  look.Features = Option.features;
  look.Font = Option.font;
  look.Palette = Option.palette;
  look.Alignment = Option.displayAlignment;
  look.Elide = Option.textElideMode;
  look.Direction = Option.direction;
  look.Position = Option.viewItemPosition;
  look.ShowDecorationSelected = Option.showDecorationSelected;
  look.Background = fill.color().rgba();
  look.Hints = Painter->renderHints();
  look.Style = view->style();
  look.Format = target->format();
  look.DpiX = viewport->logicalDpiX();
  look.DpiY = viewport->logicalDpiY();
  return look;
}

void TListItemPictures::paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const {
  const int row = Index.row();
  // Only top-level rows of column 0 below kMaxRows get slots; all other items paint as usual.
  if (FOff || row < 0 || row >= kMaxRows || Index.column() != 0 || Index.parent().isValid()) {
    QStyledItemDelegate::paint(Painter, Option, Index);
    return;
  }
  QStyleOptionViewItem option = Option;
  // initStyleOption fills in text, font and features from the model, so the look reflects the
  // item's data; ordinary painting still gets the original Option.
  initStyleOption(&option, Index);
  std::optional<TLook> look = LookOf(Painter, option);
  if (!look) {
    QStyledItemDelegate::paint(Painter, Option, Index);
    return;
  }
  // Slots grow on demand: row 500 makes 501 slots.
  if (size_t(row) >= FSlots.size()) FSlots.resize(size_t(row) + 1);
  TSlot& slot = FSlots[size_t(row)];
  if (slot.Look && *slot.Look == *look) {
    if (!slot.Picture.isNull()) {
      // Option.rect is in the painter's logical coordinates, the same ones ordinary painting uses.
      Painter->drawImage(Option.rect.topLeft(), slot.Picture);
      ++FPicturePaints;
      return;
    }
    // The second painting with this look: painted as usual, then kept.
    QStyledItemDelegate::paint(Painter, Option, Index);
    if (!slot.Refused) Keep(slot, Painter, Option, Index);
    return;
  }
  // A new or changed look releases any old picture from the budget and is recorded; keeping waits
  // for a second painting with it.
  Drop(slot);
  slot.Look = std::move(look);
  QStyledItemDelegate::paint(Painter, Option, Index);
}

void TListItemPictures::Keep(TSlot& Slot, QPainter* Painter, const QStyleOptionViewItem& Option,
                             const QModelIndex& Index) const {
  const TLook& look = *Slot.Look;
  QPaintEngine* engine = Painter->paintEngine();
  const auto* target = static_cast<const QImage*>(engine->paintDevice());
  // The item as it lies in the back buffer after the painting just done.
  const QRect onTarget(look.At, look.Size);
  // Only an item painted whole can be compared whole; a part hidden now is
  // tried again when it has been painted twice more.
  const QRegion painted = engine->systemClip();
  if (!target->rect().contains(onTarget) || (!painted.isEmpty() && !(QRegion(onTarget) - painted).isEmpty())) {
    Slot.Look.reset();
    return;
  }
  const qsizetype pixels = qsizetype(onTarget.width()) * onTarget.height();
  // Past the budget the slot is refused rather than evicting other pictures.
  if (FPixels + pixels > kMaxPixels) {
    Slot.Refused = true;
    return;
  }
  // The picture gets the window's format, DPI (96 dpi gives 3780 dots per meter) and background,
  // and the real painter's state, with the item moved to the origin.
  QImage picture(Option.rect.size(), look.Format);
  picture.setDotsPerMeterX(qRound(look.DpiX / 0.0254));
  picture.setDotsPerMeterY(qRound(look.DpiY / 0.0254));
  picture.fill(QColor::fromRgba(look.Background));
  {
    QPainter p(&picture);
    p.setRenderHints(p.renderHints(), false);
    p.setRenderHints(look.Hints, true);
    p.setFont(Painter->font());
    p.setPen(Painter->pen());
    p.setBrush(Painter->brush());
    p.setBackground(Painter->background());
    p.setBackgroundMode(Painter->backgroundMode());
    p.setLayoutDirection(Painter->layoutDirection());
    QStyleOptionViewItem at = Option;
    at.rect.moveTopLeft(QPoint(0, 0));
    QStyledItemDelegate::paint(&p, at, Index);
  }
  // 4 bytes per pixel, since LookOf accepts only 32-bit targets.
  const size_t bytes = size_t(onTarget.width()) * 4;
  for (int y = 0; y < onTarget.height(); ++y) {
    if (std::memcmp(target->constScanLine(onTarget.top() + y) + size_t(onTarget.left()) * 4, picture.constScanLine(y),
                    bytes) != 0) {
      // Painted differently into a picture (a gradient's rounding, text
      // smoothed otherwise than in the window): this look is painted as
      // usual, and once such looks outnumber the pictures kept, every item.
      Slot.Refused = true;
      if (++FMismatches >= kMaxMismatches && FMismatches > FPicturesKept) {
        FOff = true;
        Forget();
      }
      return;
    }
  }
  Slot.Picture = std::move(picture);
  FPixels += pixels;
  ++FPicturesKept;
}

void TListItemPictures::Drop(TSlot& Slot) const {
  // Returns the picture's pixels to the budget and clears the refused mark, so a new look gets a
  // fresh try.
  if (!Slot.Picture.isNull()) FPixels -= qsizetype(Slot.Picture.width()) * Slot.Picture.height();
  Slot.Picture = QImage();
  Slot.Look.reset();
  Slot.Refused = false;
}

void TListItemPictures::Forget() const {
  // Drops every slot along with the pixel total they accounted for.
  FSlots.clear();
  FPixels = 0;
}
