#pragma once
// The item painter of a standard list box: Qt's item delegate, which lays
// out and shapes an item's text several times each time it paints it. An
// item painted a second time with the same look (text, size, state, font,
// palette, background, painter) is painted once more the usual way and
// copied into a picture of its own; from then on, while its look and its
// place in the window stay the same, the picture is drawn in its place. A
// picture is kept only when it matches, pixel for pixel, what the usual
// painting has just put into the window's back buffer; a look whose picture
// does not is painted as usual, and once such looks outnumber the pictures
// kept the list paints every item as usual. Items with an icon, a check box or a
// background of their own, painters that scale, blend or draw on anything
// but the back buffer, and backgrounds that are not one opaque colour are
// always painted the usual way.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <optional>
#include <vector>

class TListItemPictures : public QStyledItemDelegate {
 public:
  explicit TListItemPictures(QObject* Parent) : QStyledItemDelegate(Parent) {}
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;

  // Items drawn from a kept picture; pictures kept; the pixels of the
  // pictures held; whether the pictures are still in use (off once more
  // did not match the usual painting than did).
  int PicturePaints() const { return FPicturePaints; }
  int PicturesKept() const { return FPicturesKept; }
  qsizetype PicturePixels() const { return FPixels; }
  bool PicturesOn() const { return !FOff; }
  // Forgets every picture.
  void Forget() const;

  // The most rows and pixels that keep pictures.
  static constexpr int kMaxRows = 1024;
  static constexpr qsizetype kMaxPixels = 256 * 1024;
  // Pictures that may differ from the usual painting, while they are no
  // more than those kept, before none is kept.
  static constexpr int kMaxMismatches = 8;

 private:
  struct TLook {
    QString Text;
    QPoint At;  // where it lies in the back buffer
    QSize Size;
    QStyle::State State;
    QStyleOptionViewItem::ViewItemFeatures Features;
    QFont Font;
    QPalette Palette;
    Qt::Alignment Alignment;
    Qt::TextElideMode Elide = Qt::ElideNone;
    Qt::LayoutDirection Direction = Qt::LeftToRight;
    QStyleOptionViewItem::ViewItemPosition Position = QStyleOptionViewItem::Invalid;
    bool ShowDecorationSelected = false;
    QRgb Background = 0;
    QPainter::RenderHints Hints;
    const QStyle* Style = nullptr;
    QImage::Format Format = QImage::Format_Invalid;
    int DpiX = 0;
    int DpiY = 0;
    bool operator==(const TLook& Other) const;
  };
  struct TSlot {
    std::optional<TLook> Look;
    QImage Picture;
    bool Refused = false;  // no room was left for its picture, or it differed
  };
  // The look of an item about to be painted, or nothing when a picture
  // cannot stand in for its painting.
  std::optional<TLook> LookOf(const QPainter* Painter, const QStyleOptionViewItem& Option) const;
  // Paints the item into a picture and keeps it when it matches the back
  // buffer where the usual painting has just put it.
  void Keep(TSlot& Slot, QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const;
  void Drop(TSlot& Slot) const;

  mutable std::vector<TSlot> FSlots;
  mutable qsizetype FPixels = 0;
  mutable bool FOff = false;
  mutable int FMismatches = 0;
  mutable int FPicturePaints = 0;
  mutable int FPicturesKept = 0;
};
