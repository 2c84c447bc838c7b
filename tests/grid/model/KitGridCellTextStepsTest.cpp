// The text step of a cell painted offscreen: the room a merged header keeps
// for the sort marker, a centred header standing clear of it, the selection
// rectangle over the grid's background gradient and round a merged cell,
// the grid's settings a mini-HTML cell is drawn with (ellipsis instead of
// wrapping, the blink phase); and
// what the grid paints outside its cells: the border with the cells fitted
// inside it, the sizing lines and the focus frame.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QRegion>
#include <QWidget>
#include <memory>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridLook.h"
#include "grid/model/KitGridSettingGroups.h"
#include "platform/vcl/Forms.h"
#include "tests/harness/Harness.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr TColor kRed = 0x0000FF;
constexpr TColor kGreen = 0x00FF00;
// Narrow letters: a cut line ends within a few pixels of its rectangle.
const QString kLong = QString(120, u'l');

// A form with one grid at (0, 0), 600 x 320, no border, no scroll bars: six
// columns 90 wide, ten rows 24 high, one fixed row, on the manual clock.
class CellTextStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock = std::make_unique<vcltest::TManualClock>();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(10, 10, 700, 420);
    Grid = Create<TKitStringGrid>(Form.get());
    Grid->SetBounds(0, 0, 600, 320);
    Grid->SetBorderStyle(bsNone);
    Grid->SetScrollBars(ssNone);
    Grid->SetColCount(6);
    Grid->SetRowCount(10);
    Grid->SetFixedRows(1);
    Grid->SetFixedCols(0);
    Grid->SetDefaultColWidth(90);
    Grid->SetDefaultRowHeight(24);
    Grid->Font()->SetName(QStringLiteral("DejaVu Sans"));
    Grid->Font()->SetHeight(-13);
    Grid->SetParent(Form.get());
    ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
    vcltest::Pump();
  }
  void TearDown() override {
    Form.reset();
    vcltest::Pump();
    Clock.reset();
  }
  QImage Paint() {
    Grid->WidgetIfAllocated()->repaint();
    return Grid->BackBuffer().copy();
  }
  static void Keep(const QImage& Image, const QString& Name) {
    const QString dir = qEnvironmentVariable("TF_TEST_PICTURES");
    if (!dir.isEmpty()) Image.save(QDir(dir).filePath(Name));
  }
  static QRect Q(const TRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }
  // The box of the pixels of one colour within a cell.
  static QRect Ink(const QImage& Image, const TRect& R, TColor C = kRed) {
    return probe::Box(Image, probe::IsBgr(uint32_t(C)), Q(R));
  }
  // The longest run of one colour along a row of pixels within R.
  static int LongestRun(const QImage& Image, const TRect& R, TColor C) {
    int longest = 0;
    for (int y = R.Top; y < R.Bottom; ++y) {
      int run = 0;
      for (int x = R.Left; x < R.Right; ++x) {
        run = probe::BgrAt(Image, x, y) == uint32_t(C) ? run + 1 : 0;
        longest = std::max(longest, run);
      }
    }
    return longest;
  }

  std::unique_ptr<vcltest::TManualClock> Clock;
  std::unique_ptr<TForm> Form;
  TKitStringGrid* Grid = nullptr;
};

}  // namespace

// A merged header cell of the sort column over the sort row ends its text
// 12 pixels short of its right edge, where the sort marker stands; other
// header cells write up to their edge.
TEST_F(CellTextStepsTest, AMergedHeaderOfTheSortColumnKeepsTheMarkersRoom) {
  Grid->MergeCells(1, 0, 2, 1);
  for (int c = 0; c < 6; ++c) {
    Grid->SetCells(c, 0, kLong);
    Grid->SetFontColors(c, 0, kRed);
  }
  struct Case {
    const char* Name;
    bool Show;
    int SortColumn;
    int Col;  // the header cell looked at
    bool KeepsRoom;
  };
  const Case cases[] = {
      {"merged, the sort column", true, 1, 1, true},
      {"merged, another sort column", true, 4, 1, false},
      {"merged, sort marker off", false, 1, 1, false},
      {"not merged, the sort column", true, 4, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SortSettings()->SetShow(c.Show);
    Grid->SortSettings()->SetColumn(c.SortColumn);
    const QImage img = Paint();
    if (c.KeepsRoom) Keep(img, QStringLiteral("grid-merged-sort-header.png"));
    const TRect cell = Grid->CellRect(c.Col, 0);
    const QRect ink = Ink(img, cell);
    ASSERT_FALSE(ink.isEmpty());
    if (c.KeepsRoom) EXPECT_LE(ink.right(), cell.Right - 13);
    else EXPECT_GE(ink.right(), cell.Right - 10);
  }
}

// A centred header of the sort row moves 10 pixels of its left edge in (its
// middle 5 pixels right) when its column is sorted, by the sort column or
// an index column; other centred headers stay in the middle.
TEST_F(CellTextStepsTest, ACentredHeaderOfASortedColumnStandsClearOfTheMarker) {
  for (int c = 0; c < 6; ++c) {
    Grid->SetCells(c, 0, QStringLiteral("Ab"));
    Grid->SetFontColors(c, 0, kRed);
    Grid->SetAlignments(c, 0, taCenter);
  }
  // Where the text stands unsorted.
  Grid->SortSettings()->SetShow(false);
  QImage img = Paint();
  const int plain = Ink(img, Grid->CellRect(2, 0)).center().x() - Grid->CellRect(2, 0).Left;
  struct Case {
    const char* Name;
    bool Show;
    int SortColumn;
    int Shift;
  };
  const Case cases[] = {
      {"the sort column", true, 2, 5},
      {"another column sorted", true, 4, 0},
      {"sort marker off", false, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SortSettings()->SetShow(c.Show);
    Grid->SortSettings()->SetColumn(c.SortColumn);
    img = Paint();
    const TRect cell = Grid->CellRect(2, 0);
    const QRect ink = Ink(img, cell);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.center().x() - cell.Left - plain, c.Shift, 1);
  }
}

// The selection rectangle is drawn after the cell's slice of the grid's
// background gradient, so the gradient does not cover it.
TEST_F(CellTextStepsTest, TheSelectionRectangleLiesOverTheBackgroundGradient) {
  Grid->SetSelectionRectangle(true);
  Grid->SetSelectionRectangleColor(kRed);
  // A hidden selection keeps the gradient in the selected cells.
  Grid->SetShowSelection(false);
  Grid->SetSelection(MakeGridRect(1, 2, 2, 4));
  struct Case {
    const char* Name;
    TBackGroundDisplay Display;
    TColor ColorTo;
  };
  const Case cases[] = {
      {"gradient down", bdGradientVert, 0xC0C0C0},
      {"gradient across", bdGradientHorz, 0x808080},
      {"no gradient", bdGradientVert, clNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->BackGround()->SetDisplay(c.Display);
    Grid->BackGround()->SetColor(clWhite);
    Grid->BackGround()->SetColorTo(c.ColorTo);
    const QImage img = Paint();
    if (c.Display == bdGradientVert && c.ColorTo != clNone)
      Keep(img, QStringLiteral("grid-selection-over-gradient.png"));
    const TRect tl = Grid->CellRect(1, 2);
    const TRect br = Grid->CellRect(2, 4);
    // The frame's four sides: long runs of its colour across the top and
    // bottom, and its colour down the left and right edges.
    EXPECT_GE(LongestRun(img, TRect(tl.Left - 2, tl.Top - 2, br.Right + 2, tl.Top + 3), kRed),
              tl.Width() + br.Width() - 6);
    EXPECT_GE(LongestRun(img, TRect(tl.Left - 2, br.Bottom - 3, br.Right + 2, br.Bottom + 2), kRed),
              tl.Width() + br.Width() - 6);
    const int height = br.Bottom - tl.Top;
    EXPECT_GE(probe::Count(img, probe::IsBgr(kRed), QRect(tl.Left - 1, tl.Top, 3, height)), height - 4);
    EXPECT_GE(probe::Count(img, probe::IsBgr(kRed), QRect(br.Right - 2, tl.Top, 3, height)), height - 4);
    // Inside the frame the gradient (or the grid colour) shows.
    EXPECT_NE(probe::BgrAt(img, tl.Left + 20, tl.Top + 12), uint32_t(kRed));
  }
}

// A merged cell in the selection paints its whole area, and the selection
// rectangle goes all round the area.
TEST_F(CellTextStepsTest, ASelectedMergedCellIsFramedAllRound) {
  Grid->SetSelectionRectangle(true);
  Grid->SetSelectionRectangleColor(kRed);
  Grid->SetShowSelection(false);
  struct Case {
    const char* Name;
    int SpanX, SpanY;
  };
  const Case cases[] = {{"two by two", 2, 2}, {"three across", 3, 1}, {"three down", 1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SplitAllCells();
    Grid->MergeCells(1, 3, c.SpanX, c.SpanY);
    Grid->SetSelection(MakeGridRect(1, 3, c.SpanX, 3 + c.SpanY - 1));
    const QImage img = Paint();
    if (c.SpanX == 2) Keep(img, QStringLiteral("grid-selected-merged-cell.png"));
    const TRect area = Grid->CellRect(1, 3);
    ASSERT_GE(area.Width(), c.SpanX * 90);
    ASSERT_GE(area.Height(), c.SpanY * 24);
    // The right and the bottom side, which belong to the area's last
    // column and row.
    EXPECT_GE(probe::Count(img, probe::IsBgr(kRed), QRect(area.Right - 2, area.Top, 2, area.Height())),
              area.Height() - 4);
    EXPECT_GE(LongestRun(img, TRect(area.Left, area.Bottom - 2, area.Right, area.Bottom + 1), kRed), area.Width() - 4);
    // The left and top sides too.
    EXPECT_GE(probe::Count(img, probe::IsBgr(kRed), QRect(area.Left - 1, area.Top, 3, area.Height())),
              area.Height() - 4);
    EXPECT_GE(LongestRun(img, TRect(area.Left, area.Top - 1, area.Right, area.Top + 2), kRed), area.Width() - 4);
  }
}

// A mini-HTML cell wraps its words, unless enhanced text sizing is on: then
// its line is cut with an ellipsis.
TEST_F(CellTextStepsTest, AMiniHtmlCellWrapsUnlessEnhancedTextSizingIsOn) {
  Grid->SetRowHeights(3, 120);
  Grid->SetCells(1, 3, QStringLiteral("<B>alpha beta gamma delta epsilon zeta</B>"));
  Grid->SetFontColors(1, 3, kRed);
  struct Case {
    const char* Name;
    bool Enhanced;
    int MinLines, MaxLines;
  };
  const Case cases[] = {{"wrapped", false, 3, 8}, {"cut with an ellipsis", true, 1, 1}};
  // One line of the font.
  const int line = Grid->Canvas()->TextHeight(QStringLiteral("Ag"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetEnhTextSize(c.Enhanced);
    const QImage img = Paint();
    const QRect ink = Ink(img, Grid->CellRect(1, 3));
    ASSERT_FALSE(ink.isEmpty());
    const int lines = (ink.height() + line - 1) / line;
    EXPECT_GE(lines, c.MinLines) << ink.height();
    EXPECT_LE(lines, c.MaxLines) << ink.height();
    // Measured as it is painted.
    const TSize size = Grid->GetCellTextSize(1, 3, true, false);
    EXPECT_GE(size.cy, c.MinLines * line) << size.cy;
    EXPECT_LE(size.cy, c.MaxLines * line + 4) << size.cy;
  }
}

// The sort marker of a left-aligned header stands after its text and after
// the room of a picture left of the text (a picture before the text, or at
// the cell's left); a picture at the cell's right moves it not.
TEST_F(CellTextStepsTest, TheSortMarkerStandsAfterAPictureLeftOfTheText) {
  Grid->SetCells(2, 0, QStringLiteral("Ab"));
  Grid->SetFontColors(2, 0, kRed);
  Grid->SortSettings()->SetShow(true);
  Grid->SortSettings()->SetColumn(2);
  const TRect cell = Grid->CellRect(2, 0);
  const QRect inside(cell.Left + 2, cell.Top + 2, cell.Width() - 4, cell.Height() - 4);
  // Where the marker stands without a picture.
  QImage img = Paint();
  const QRect plain = probe::Box(img, probe::IsBgr(0x000000), inside);
  ASSERT_FALSE(plain.isEmpty());
  TBitmap picture;
  picture.SetPixelFormat(pf24bit);
  picture.SetSize(20, 12);
  picture.Canvas()->Brush()->SetColor(kGreen);
  picture.Canvas()->FillRect(TRect(0, 0, 20, 12));
  struct Case {
    const char* Name;
    TCellHAlign Align;
    int Shift;
  };
  const Case cases[] = {
      {"at the left", haLeft, 20}, {"before the text", haBeforeText, 20}, {"at the right", haRight, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->AddBitmap(2, 0, &picture, false, c.Align, vaCenter);
    img = Paint();
    if (c.Align == haLeft) Keep(img, QStringLiteral("grid-sort-marker-after-picture.png"));
    ASSERT_GT(probe::Count(img, probe::IsBgr(kGreen), Q(cell)), 100) << "the picture shows";
    const QRect marker = probe::Box(img, probe::IsBgr(0x000000), inside);
    ASSERT_FALSE(marker.isEmpty());
    EXPECT_NEAR(marker.center().x() - plain.center().x(), c.Shift, 1);
    Grid->RemoveBitmap(2, 0);
  }
}

// "<BLINK>" text of a cell follows the grid's blink phase, which the grid
// timer turns every tick, when blinking is on; without it the text stays.
TEST_F(CellTextStepsTest, BlinkingTextFollowsTheGridTimersPhase) {
  Grid->SetCells(1, 3, QStringLiteral("<BLINK>blink</BLINK>"));
  Grid->SetFontColors(1, 3, kRed);
  struct Case {
    const char* Name;
    bool Enabled;
    bool Shown[4];  // painted now, then after each of three ticks
  };
  const Case cases[] = {{"blinking", true, {false, true, false, true}},
                        {"blinking off", false, {true, true, true, true}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetEnableBlink(c.Enabled);
    for (int step = 0; step < 4; ++step) {
      SCOPED_TRACE(step);
      if (step > 0) Clock->Advance(Grid->GridTimerInterval);
      const QImage img = Paint();
      EXPECT_EQ(!Ink(img, Grid->CellRect(1, 3)).isEmpty(), c.Shown[step]);
    }
    // Back to the phase a new grid starts with.
    if (c.Enabled) Clock->Advance(Grid->GridTimerInterval);
  }
}

// The border of the soft looks: with FitCellsInGrid a frame one pixel in,
// and the outermost ring in the parent's colour; without it the frame at
// the window's edge.
TEST_F(CellTextStepsTest, TheGridBorderFitsItsCellsInsideTheFrame) {
  Form->SetColor(kGreen);
  Grid->SetLook(glSoft);
  Grid->SetBorderStyle(bsSingle);
  Grid->SetFlat(false);
  vcltest::Pump();
  Grid->SetBorderColor(kRed);
  struct Case {
    const char* Name;
    bool Fit;
    TGridLook Look;
    TColor Outer;  // the window's outermost ring; clNone: not the border's
    TColor Inner;  // the ring one pixel in
  };
  const Case cases[] = {
      {"fitted", true, glSoft, kGreen, kRed},
      {"not fitted", false, glSoft, kRed, clNone},
      {"fitted, VDX look", true, glVDX, kGreen, kRed},
      {"standard look, no border of the grid's own", true, glStandard, clNone, clNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetLook(c.Look);
    Grid->SetFlat(false);
    Grid->SetBorderColor(kRed);
    Grid->SetFitCellsInGrid(c.Fit);
    vcltest::Pump();
    const QImage img = Paint();
    if (c.Fit && c.Look == glSoft) Keep(img, QStringLiteral("grid-border-fitted.png"));
    const int w = Grid->Width();
    const int h = Grid->Height();
    ASSERT_EQ(img.width(), w);
    // Points on each side of either ring, away from the corners.
    const struct {
      int X, Y;
    } outer[] = {{0, h / 2}, {w / 2, 0}, {w - 1, h / 2}, {w / 2, h - 1}},
      inner[] = {{1, h / 2}, {w / 2, 1}, {w - 2, h / 2}, {w / 2, h - 2}};
    for (const auto& p : outer) {
      if (c.Outer == clNone) EXPECT_NE(probe::BgrAt(img, p.X, p.Y), uint32_t(kRed)) << p.X << "," << p.Y;
      else EXPECT_EQ(probe::BgrAt(img, p.X, p.Y), uint32_t(c.Outer)) << p.X << "," << p.Y;
    }
    for (const auto& p : inner) {
      if (c.Inner == clNone) EXPECT_NE(probe::BgrAt(img, p.X, p.Y), uint32_t(kRed)) << p.X << "," << p.Y;
      else EXPECT_EQ(probe::BgrAt(img, p.X, p.Y), uint32_t(c.Inner)) << p.X << "," << p.Y;
    }
  }
}

// A sizing line inverts dotted pixels along one column or row of the grid;
// the same line drawn again leaves the grid as it was.
TEST_F(CellTextStepsTest, SizingLinesComeAndGoLikeXorLines) {
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 6; ++c) Grid->SetCells(c, r, QStringLiteral("%1 %2").arg(c).arg(r));
  struct Case {
    const char* Name;
    bool Column;
    int At;
  };
  const Case cases[] = {{"column line in a cell", true, 50},
                        {"column line on a grid line", true, 90},
                        {"row line in the header", false, 10},
                        {"row line in the cells", false, 101}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const QImage before = Paint();
    auto draw = [&] {
      if (c.Column) Grid->DrawColSizingLine(c.At);
      else Grid->DrawRowSizingLine(c.At);
    };
    draw();
    const QImage once = Grid->BackBuffer().copy();
    if (c.Column && c.At == 50) Keep(once, QStringLiteral("grid-sizing-line.png"));
    // The pen's dots and, under the opaque background mode, its gaps are
    // mixed by XOR: each pixel of the line is inverted.
    int changed = 0, offLine = 0, notInverted = 0;
    for (int y = 0; y < before.height(); ++y)
      for (int x = 0; x < before.width(); ++x)
        if (before.pixel(x, y) != once.pixel(x, y)) {
          ++changed;
          if ((c.Column ? x : y) != c.At) ++offLine;
          if ((before.pixel(x, y) ^ 0xFFFFFFu) != once.pixel(x, y)) ++notInverted;
        }
    EXPECT_EQ(offLine, 0);
    EXPECT_EQ(notInverted, 0);
    const int length = c.Column ? before.height() : before.width();
    EXPECT_EQ(changed, length) << "along the whole grid";
    draw();
    const QImage twice = Grid->BackBuffer().copy();
    EXPECT_TRUE(twice == before) << "the second line takes the first away";
  }
}

// The focus frame: a window 9 pixels larger than the cell, 4 up and left of
// it, showing a ring round the cell; it hides when the current cell leaves
// the view.
TEST_F(CellTextStepsTest, TheFocusFrameRingsTheCellAndHidesOutOfView) {
  TGridFocusWindow* frame = Grid->FocusWindow();
  ASSERT_NE(frame, nullptr);
  struct Case {
    const char* Name;
    int Col, Row;
    int Width;
  };
  const Case cases[] = {{"a normal cell", 2, 3, 90}, {"a wide cell", 1, 5, 160}, {"a header cell", 4, 0, 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetColWidths(c.Col, c.Width);
    const TRect cell = Grid->CellRect(c.Col, c.Row);
    Grid->ShowFocusWindow(cell);
    vcltest::Pump();
    const TPoint at = Grid->ClientToScreen(TPoint(cell.Left, cell.Top));
    EXPECT_TRUE(frame->Visible());
    EXPECT_EQ(frame->Width(), cell.Width() + 9);
    EXPECT_EQ(frame->Height(), cell.Height() + 9);
    EXPECT_EQ(frame->Left(), at.X - 4);
    EXPECT_EQ(frame->Top(), at.Y - 4);
    QWidget* widget = frame->WidgetIfAllocated();
    ASSERT_NE(widget, nullptr);
    const QRegion ring = widget->mask();
    EXPECT_TRUE(ring.contains(QPoint(1, 1)));
    EXPECT_TRUE(ring.contains(QPoint(cell.Width() + 7, cell.Height() + 7)));
    EXPECT_FALSE(ring.contains(QPoint(4 + cell.Width() / 2, 4 + cell.Height() / 2))) << "the cell itself shows";
    Grid->SetColWidths(c.Col, 90);
  }
  // The current cell scrolled out of view: the frame goes.
  Grid->SetRowCount(60);
  Grid->FocusCell(2, 3);
  Grid->ShowFocusWindow(Grid->CellRect(2, 3));
  Grid->MoveFocusWindow();
  EXPECT_TRUE(frame->Visible());
  Grid->SetTopRow(20);
  Grid->MoveFocusWindow();
  EXPECT_FALSE(frame->Visible());
  Grid->HideFocusWindow();
}
