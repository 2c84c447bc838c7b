// Links of mini-HTML cells underlined only under the mouse: with
// URLUnderlineOnHover the pointer moving over a link underlines that link
// alone, moving on to the other link, off the links, to another cell or out
// of the grid takes the underline along or away; without it every link is
// underlined. Read from the grid's picture after the repaints the moves
// cause (no repaint forced).

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <vector>

#include "grid/model/KitGrid.h"
#include "platform/vcl/Forms.h"
#include "tests/harness/Harness.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/TestSupport.h"

namespace {

// A link's ink: the URL colour (blue) and the anti-aliased blues beside it.
bool IsLinkInk(QRgb P) { return qBlue(P) > 150 && qRed(P) < 110 && qGreen(P) < 110; }

struct TLinkSpan {
  int Left;
  int Right;
};

// The links drawn underlined in Area, left to right: runs of columns
// holding link ink, split where more than 6 columns hold none (an
// underline bridges the blanks inside a link).
std::vector<TLinkSpan> Links(const QImage& Image, const QRect& Area) {
  std::vector<TLinkSpan> spans;
  int gap = 1000;
  for (int x = Area.left(); x <= Area.right(); ++x) {
    bool ink = false;
    for (int y = Area.top(); y <= Area.bottom() && !ink; ++y) ink = IsLinkInk(probe::At(Image, x, y));
    if (!ink) {
      ++gap;
      continue;
    }
    if (gap > 6) spans.push_back({x, x});
    spans.back().Right = x;
    gap = 0;
  }
  return spans;
}

// A link is underlined when one pixel row of Area holds the exact URL
// colour along nine tenths of its width.
bool Underlined(const QImage& Image, const QRect& Area, const TLinkSpan& Link) {
  const int width = Link.Right - Link.Left + 1;
  for (int y = Area.top(); y <= Area.bottom(); ++y)
    if (probe::Count(Image, probe::IsBgr(0xFF0000), QRect(Link.Left, y, width, 1)) * 10 >= width * 9) return true;
  return false;
}

class GridLinkHover : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(10, 10, 520, 200);
    Grid = Create<TKitStringGrid>(Form.get());
    Grid->SetBounds(0, 0, 500, 150);
    Grid->SetBorderStyle(bsNone);
    Grid->SetScrollBars(ssNone);
    Grid->SetColCount(2);
    Grid->SetRowCount(3);
    Grid->SetFixedRows(1);
    Grid->SetFixedCols(1);
    Grid->SetColWidths(0, 60);
    Grid->SetColWidths(1, 420);
    Grid->SetDefaultRowHeight(30);
    Grid->Font()->SetSize(14);
    Grid->SetParent(Form.get());
    // The links below the current cell, which shows selected (its links
    // without their colour).
    Grid->SetCells(1, 1, u"plain words"_qs);
    Grid->SetCells(1, 2, u"<a href=\"one\">first link</a> and <a href=\"two\">second link</a>"_qs);
    ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
    vcltest::Pump();
  }
  void TearDown() override { Form.reset(); }
  QRect LinkCell() const {
    const TRect r = Grid->CellRect(1, 2);
    return QRect(r.Left, r.Top, r.Width(), r.Height());
  }
  // The grid as painted after the events so far.
  QImage Shown() {
    vcltest::Pump();
    return Grid->BackBuffer().copy();
  }
  QImage Repainted() {
    Grid->WidgetIfAllocated()->repaint();
    const QImage img = Grid->BackBuffer().copy();
    img.save(QDir(testsupport::TestOutputFolder()).filePath(QStringLiteral("grid-link-hover-all.png")));
    return img;
  }
  std::unique_ptr<TForm> Form;
  TKitStringGrid* Grid = nullptr;
};

// ptFirstAgain: over the first link, two pixels right of ptFirst (a move
// to the very point the pointer left from is no move).
enum TPointer { ptFirst, ptFirstAgain, ptSecond, ptBetween, ptOtherCell, ptOut };

struct THoverStep {
  const char* Name;
  TPointer Pointer;
  bool FirstUnderlined;
  bool SecondUnderlined;
};

}  // namespace

TEST_F(GridLinkHover, EveryLinkIsUnderlinedWithoutTheHoverSetting) {
  EXPECT_FALSE(Grid->URLUnderlineOnHover()) << "off by default";
  const QRect area = LinkCell();
  const QImage all = Repainted();
  const std::vector<TLinkSpan> links = Links(all, area);
  ASSERT_EQ(links.size(), 2u) << "two links, each underlined along its whole width";
  EXPECT_TRUE(Underlined(all, area, links[0]));
  EXPECT_TRUE(Underlined(all, area, links[1]));
  // Over the first link nothing changes.
  vcltest::MouseMove(Grid, (links[0].Left + links[0].Right) / 2, area.center().y());
  const QImage over = Shown();
  EXPECT_TRUE(Underlined(over, area, links[0]));
  EXPECT_TRUE(Underlined(over, area, links[1]));
  // The setter repaints: the mouse moved off the links, neither is
  // underlined any more.
  Grid->SetURLUnderlineOnHover(true);
  vcltest::MouseMove(Grid, 5, 5);  // a fixed cell
  const QImage after = Shown();
  EXPECT_FALSE(Underlined(after, area, links[0]));
  EXPECT_FALSE(Underlined(after, area, links[1]));
  EXPECT_GT(probe::Count(after, [](QRgb P) { return IsLinkInk(P); }, area), 50) << "the links are still drawn";
}

TEST_F(GridLinkHover, OnlyTheLinkUnderTheMouseIsUnderlined) {
  // Where the links are: measured with both underlined.
  const QRect area = LinkCell();
  const std::vector<TLinkSpan> spans = Links(Repainted(), area);
  ASSERT_EQ(spans.size(), 2u);
  Grid->SetURLUnderlineOnHover(true);
  const QImage plain = Shown();
  EXPECT_FALSE(Underlined(plain, area, spans[0]));
  EXPECT_FALSE(Underlined(plain, area, spans[1]));
  const int y = area.center().y();
  const auto at = [&](TPointer P) {
    switch (P) {
      case ptFirst: return TPoint((spans[0].Left + spans[0].Right) / 2, y);
      case ptFirstAgain: return TPoint((spans[0].Left + spans[0].Right) / 2 + 2, y);
      case ptSecond: return TPoint((spans[1].Left + spans[1].Right) / 2, y);
      case ptBetween: return TPoint((spans[0].Right + spans[1].Left) / 2, y);
      case ptOtherCell: {
        const TRect r = Grid->CellRect(1, 1);
        return TPoint(r.Left + 20, (r.Top + r.Bottom) / 2);
      }
      case ptOut: break;
    }
    return TPoint(-1, -1);
  };
  const std::vector<THoverStep> steps = {
      {"over the first link", ptFirst, true, false},  {"on to the second", ptSecond, false, true},
      {"between the links", ptBetween, false, false}, {"back to the second", ptSecond, false, true},
      {"to another cell", ptOtherCell, false, false}, {"the first again", ptFirst, true, false},
      {"out of the grid", ptOut, false, false},       {"the first once more", ptFirstAgain, true, false},
  };
  int n = 0;
  for (const THoverStep& step : steps) {
    SCOPED_TRACE(step.Name);
    if (step.Pointer == ptOut) {
      Grid->Perform(CM_MOUSELEAVE, 0, 0);
    } else {
      const TPoint p = at(step.Pointer);
      vcltest::MouseMove(Grid, p.X, p.Y);
    }
    const QImage img = Shown();
    img.save(QDir(testsupport::TestOutputFolder()).filePath(QStringLiteral("grid-link-hover-%1.png").arg(++n)));
    EXPECT_EQ(Underlined(img, area, spans[0]), step.FirstUnderlined);
    EXPECT_EQ(Underlined(img, area, spans[1]), step.SecondUnderlined);
  }
}

// The hand over a link, from the move that reaches it on (each step is one
// move): the grid's Cursor and the cursor on its window; off the links the
// grid's own cursor again, the one the program gave it included. A cell
// holding a web address shows the hand with URLShow.
TEST_F(GridLinkHover, TheHandShowsOverALinkFromTheMoveThatReachesIt) {
  const QRect area = LinkCell();
  const std::vector<TLinkSpan> spans = Links(Repainted(), area);
  ASSERT_EQ(spans.size(), 2u);
  QWidget* window = Grid->WidgetIfAllocated();
  ASSERT_NE(window, nullptr);
  const int y = area.center().y();
  const TRect plain = Grid->CellRect(1, 1);
  struct TStep {
    const char* Name;
    TPoint At;
    bool Hand;
  };
  auto run = [&](const std::vector<TStep>& Steps, TCursor Own, Qt::CursorShape OwnShape) {
    for (const TStep& s : Steps) {
      SCOPED_TRACE(s.Name);
      vcltest::MouseMove(Grid, s.At.X, s.At.Y);
      EXPECT_EQ(Grid->Cursor(), s.Hand ? crHandPoint : Own);
      EXPECT_EQ(Grid->AppliedCursor(), s.Hand ? crHandPoint : (Own == crDefault ? crArrow : Own));
      EXPECT_EQ(window->cursor().shape(), s.Hand ? Qt::PointingHandCursor : OwnShape);
    }
  };
  const std::vector<TStep> steps = {
      {"a fixed cell", TPoint(5, 5), false},
      {"onto the first link", TPoint((spans[0].Left + spans[0].Right) / 2, y), true},
      {"along it", TPoint((spans[0].Left + spans[0].Right) / 2 + 3, y), true},
      {"between the links", TPoint((spans[0].Right + spans[1].Left) / 2, y), false},
      {"onto the second link", TPoint((spans[1].Left + spans[1].Right) / 2, y), true},
      {"to a cell without links", TPoint(plain.Left + 20, (plain.Top + plain.Bottom) / 2), false},
  };
  run(steps, crDefault, Qt::ArrowCursor);
  // The program's own cursor comes back off the links.
  Grid->SetCursor(crCross);
  run(steps, crCross, Qt::CrossCursor);
  Grid->SetCursor(crDefault);
  // A web address in a cell shows the hand over the cell with URLShow.
  Grid->SetURLShow(true);
  Grid->SetCells(1, 1, u"see http://example.com/ here"_qs);
  run({{"a fixed cell", TPoint(5, 5), false},
       {"onto the address's cell", TPoint(plain.Left + 20, (plain.Top + plain.Bottom) / 2), true},
       {"back to the fixed cell", TPoint(5, 5), false}},
      crDefault, Qt::ArrowCursor);
}
