// The base grid's own cell content: its text in the middle of the cell,
// across and down, on one line.

#include <gtest/gtest.h>

#include <QImage>

#include "grid/model/BaseGrid.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"

namespace {

// The base grid with nothing of the string grid on top.
class TPlainBaseGrid : public TBaseGrid {
 public:
  using TBaseGrid::TBaseGrid;
  bool IsNode(int) override { return false; }
  bool IsSummary(int) override { return false; }
  bool HasCellCheckBox(int, int) override { return false; }
  void SetCheckBoxText(int, int, const QString&) override {}
};

// The box of the pixels that are not white.
QRect Ink(const QImage& AImage) {
  QRect box;
  for (int y = 0; y < AImage.height(); ++y)
    for (int x = 0; x < AImage.width(); ++x)
      if ((AImage.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) box |= QRect(x, y, 1, 1);
  return box;
}

}  // namespace

TEST(BaseGridCell, TheTextSitsInTheMiddleOfTheCell) {
  TForm form(nullptr);
  auto* grid = Create<TPlainBaseGrid>(&form);
  grid->SetParent(&form);
  grid->SetColCount(3);
  grid->SetRowCount(3);
  struct Case {
    const char* Text;
    TRect Cell;
  };
  const Case cases[] = {{"x", TRect(0, 0, 120, 30)},
                        {"middle", TRect(10, 5, 150, 45)},
                        {"a longer text", TRect(0, 10, 200, 30)},
                        {"ii", TRect(20, 0, 61, 25)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    grid->SetCells(1, 1, QString::fromLatin1(c.Text));
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf32bit);
    bitmap.SetSize(220, 60);
    TCanvas* canvas = bitmap.Canvas();
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(TRect(0, 0, 220, 60));
    canvas->Font()->SetName(QStringLiteral("DejaVu Sans"));
    canvas->Font()->SetHeight(-12);
    canvas->Font()->SetColor(clBlack);
    grid->DrawGridCell(canvas, 1, 1, c.Cell, TGridDrawState{});
    const QRect ink = Ink(bitmap.ToImage().convertToFormat(QImage::Format_RGB32));
    ASSERT_FALSE(ink.isEmpty());
    // The text's width in the font, centred: as much room on the left as
    // on the right (a pixel either way for the rounding of an odd gap).
    const int width = canvas->TextWidth(QString::fromLatin1(c.Text));
    const int left = c.Cell.Left + (c.Cell.Width() - width) / 2;
    EXPECT_NEAR(ink.left(), left, 2);
    EXPECT_NEAR(ink.right(), left + width - 1, 2);
    // Down: the middle of the ink near the middle of the cell.
    EXPECT_NEAR(ink.center().y(), (c.Cell.Top + c.Cell.Bottom) / 2, 3);
    EXPECT_GE(ink.top(), c.Cell.Top);
    EXPECT_LT(ink.bottom(), c.Cell.Bottom);
  }
}
