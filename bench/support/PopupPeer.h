#pragma once
// What the pop-up benchmarks share: a counter of a window's paints (the
// timing ends at the pop-up's first paint) and the check that a list shows
// every item whole and no scroll bar, so that both sides of a comparison
// paint the same.

#include <QAbstractItemView>
#include <QEvent>
#include <QObject>
#include <QScrollBar>
#include <QString>
#include <QWidget>

namespace benchpopup {

// Counts the paints of a widget and of its children.
class TPaintCounter : public QObject {
 public:
  int Paints = 0;
  void Watch(QWidget* Widget) {
    Widget->installEventFilter(this);
    for (QWidget* child : Widget->findChildren<QWidget*>()) child->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::Paint) ++Paints;
    return false;
  }
};

// Empty when the open list shows every item (each row wholly inside the
// list's height) and no scroll bar; otherwise what it shows.
inline QString ShowsAllItems(const QAbstractItemView* View) {
  const QAbstractItemModel* model = View->model();
  const QRect visible = View->viewport()->rect();
  for (int row = 0; row < model->rowCount(); ++row) {
    const QRect item = View->visualRect(model->index(row, 0));
    if (item.top() < visible.top() || item.bottom() > visible.bottom() || !item.intersects(visible))
      return QStringLiteral("item %1 of %2 is not wholly shown").arg(row + 1).arg(model->rowCount());
  }
  if (View->verticalScrollBar()->isVisible()) return QStringLiteral("a scroll bar shows");
  return QString();
}

}  // namespace benchpopup
