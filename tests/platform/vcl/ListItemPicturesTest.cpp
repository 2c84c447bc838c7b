// A standard list box draws an item whose look has not changed from the
// picture it kept of it: what reaches the window must be what Qt's item
// delegate paints, after every change of text, choice, focus, colour, font,
// state, direction or style. Each step changes the list, paints it until
// the pictures are drawn, reads the window's back buffer, then paints it
// once more with Qt's own delegate and compares the two pixel for pixel.

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QWindow>
#include <algorithm>
#include <functional>

#include "platform/vcl/ListItemPictures.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/platform/vcl/StdCtrlsTestSupport.h"
#include "tests/platform/vcl/VclTestSupport.h"

using namespace vcltest;

namespace {

class ListPicturesTest : public StdFormTest {
 protected:
  void SetUp() override {
    StdFormTest::SetUp();
    List = Make<TListBox>(10, 10, 160, 200, "list");
    for (int i = 0; i < 10; ++i) List->Items()->Add(QStringLiteral("Item %1").arg(i));
    Pump();
    View = qobject_cast<QAbstractItemView*>(List->Widget());
    ASSERT_NE(View, nullptr);
    Pictures = dynamic_cast<TListItemPictures*>(View->itemDelegate());
    ASSERT_NE(Pictures, nullptr) << "a standard list box paints through its item pictures";
    Usual = new QStyledItemDelegate(View);
  }
  // The viewport as the window shows it (its back buffer, not a fresh
  // painting into a picture).
  QImage Shown() const {
    QWidget* viewport = View->viewport();
    const QPoint at = viewport->mapTo(viewport->window(), QPoint(0, 0));
    return viewport->screen()
        ->grabWindow(viewport->window()->winId(), at.x(), at.y(), viewport->width(), viewport->height())
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
  }
  QImage PaintedBy(QAbstractItemDelegate* Delegate, int Paints) {
    View->setItemDelegate(Delegate);
    for (int i = 0; i < Paints; ++i) View->viewport()->repaint();
    return Shown();
  }
  // Where two pictures of the viewport first differ, or empty when equal.
  static QString FirstDifference(const QImage& A, const QImage& B) {
    if (A.size() != B.size()) return QStringLiteral("sizes differ");
    for (int y = 0; y < A.height(); ++y)
      for (int x = 0; x < A.width(); ++x)
        if (A.pixel(x, y) != B.pixel(x, y))
          return QStringLiteral("(%1, %2): %3 against %4")
              .arg(x)
              .arg(y)
              .arg(A.pixel(x, y), 8, 16, QLatin1Char('0'))
              .arg(B.pixel(x, y), 8, 16, QLatin1Char('0'));
    return QString();
  }

  TListBox* List = nullptr;
  QAbstractItemView* View = nullptr;
  TListItemPictures* Pictures = nullptr;
  QStyledItemDelegate* Usual = nullptr;
};

TEST_F(ListPicturesTest, KeptPicturesShowWhatTheUsualPaintingShowsAfterEveryChange) {
  struct TStep {
    const char* Name;
    std::function<void()> Change;
  };
  const QList<TStep> steps = {
      {"ten items", [] {}},
      {"an item chosen", [&] { List->SetItemIndex(3); }},
      {"the list focused", [&] { List->SetFocus(); }},
      {"another item chosen", [&] { List->SetItemIndex(5); }},
      {"the chosen item's text changed", [&] { List->Items()->SetStrings(5, QStringLiteral("Item five")); }},
      {"an item's text changed", [&] { List->Items()->SetStrings(1, QStringLiteral("Item 1 once more")); }},
      {"items moved down", [&] { List->Items()->Insert(0, QStringLiteral("First")); }},
      {"scrolled by three rows",
       [&] {
         for (int i = 0; i < 20; ++i) List->Items()->Add(QStringLiteral("More %1").arg(i));
         List->SetTopIndex(3);
       }},
      {"a text wider than the list",
       [&] { List->Items()->SetStrings(2, QStringLiteral("A text far wider than the list box shows")); }},
      {"another window colour",
       [&] {
         QPalette palette = View->palette();
         palette.setColor(QPalette::Base, QColor(255, 255, 192));
         View->setPalette(palette);
       }},
      {"a bold font", [&] { List->Font()->SetStyle(TFontStyles{fsBold}); }},
      {"a larger font", [&] { List->Font()->SetSize(12); }},
      {"several chosen",
       [&] {
         List->SetMultiSelect(true);
         List->SetSelected(7, true);
         List->SetSelected(8, true);
       }},
      {"the focus elsewhere", [&] { Make<TEdit>(200, 10, 100, 24)->SetFocus(); }},
      {"disabled", [&] { List->SetEnabled(false); }},
      {"enabled again", [&] { List->SetEnabled(true); }},
      {"right to left", [&] { List->SetBiDiMode(bdRightToLeft); }},
      {"another style", [&] { TStyleManager::SetStyle("Luna"); }},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    step.Change();
    Pump();
    const int drawn = Pictures->PicturePaints();
    // Three paintings: the first notes each item's look, the second keeps
    // its picture, the third draws it.
    const QImage kept = PaintedBy(Pictures, 3);
    EXPECT_GT(Pictures->PicturePaints(), drawn) << "the kept pictures were drawn";
    ASSERT_TRUE(Pictures->PicturesOn()) << "every picture matched the painting it stands for";
    const QImage usual = PaintedBy(Usual, 1);
    ASSERT_FALSE(kept.isNull());
    EXPECT_EQ(FirstDifference(kept, usual), QString());
    View->setItemDelegate(Pictures);
  }
  EXPECT_GT(Pictures->PicturesKept(), 0);
}

// A list of many rows scrolled through keeps pictures of at most its limit
// of pixels, and still shows what the usual painting shows.
TEST_F(ListPicturesTest, PicturesStayWithinTheirRoom) {
  List->Items()->Clear();
  for (int i = 0; i < 2000; ++i) List->Items()->Add(QStringLiteral("Row %1").arg(i));
  List->SetHeight(190);
  Pump();
  qsizetype most = 0;
  for (int top = 0; top < 2000; top += 7) {
    List->SetTopIndex(top);
    for (int i = 0; i < 3; ++i) View->viewport()->repaint();
    most = std::max(most, Pictures->PicturePixels());
  }
  EXPECT_GT(Pictures->PicturesKept(), 0);
  EXPECT_GT(most, 0);
  EXPECT_LE(most, TListItemPictures::kMaxPixels);
  // Whatever is kept, the list shows what the usual painting shows.
  const QImage withPictures = PaintedBy(Pictures, 3);
  EXPECT_EQ(FirstDifference(withPictures, PaintedBy(Usual, 1)), QString());
}

}  // namespace
