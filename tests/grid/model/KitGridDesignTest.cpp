// The grid while it is being designed (csDesigning set on the component):
// the quick-configuration box painted in the bottom-right corner, its hit
// test, the designer's hit-test message, its clicks (editing, column
// numbers, the look through a pop-up menu, closing), and the real column
// numbers in the header row.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "grid/model/KitGrid.h"
#include "platform/vcl/Forms.h"
#include "platform/win32/Messages.h"
#include "tests/grid/GridPictures.h"
#include "tests/harness/Harness.h"
#include "tests/support/FakePopupMenus.h"
#include "tests/support/PixelProbes.h"

namespace {

// A grid that records the quick-configuration's editing notice.
class TDesignedGrid : public TKitStringGrid {
 public:
  using TKitStringGrid::TKitStringGrid;
  QList<bool> EditingChanges;
  void QuickConfigEditingChanged(bool Editing) override { EditingChanges << Editing; }
};

// A form with a 400 x 260 grid (no border, no scroll bars), 4 columns of
// 90, a fixed row; designing unless a test says otherwise.
class GridDesignTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(10, 10, 480, 320);
    Grid = Create<TDesignedGrid>(Form.get());
    Grid->SetBounds(0, 0, 400, 260);
    Grid->SetBorderStyle(bsNone);
    Grid->SetScrollBars(ssNone);
    Grid->SetColCount(4);
    Grid->SetRowCount(6);
    Grid->SetFixedRows(1);
    Grid->SetDefaultColWidth(90);
    Grid->SetFlat(true);
    Grid->SetParent(Form.get());
    ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
    Grid->SetDesigning(true);
    vcltest::Pump();
  }
  void TearDown() override {
    Form.reset();
    vcltest::Pump();
  }
  QImage Paint() {
    Grid->WidgetIfAllocated()->repaint();
    return Grid->BackBuffer().copy();
  }
  // The middle of entry line Index of the box (0 the caption).
  TPoint Line(int Index, int X) const {
    const TRect box = Grid->DesignHelperRect();
    const int pitch = (box.Height() - 8 - int(std::lround(10 * Grid->GetDPIScale()))) / 4 + 2;
    return TPoint(X, box.Top + 4 + Index * pitch + pitch / 2);
  }

  std::unique_ptr<TForm> Form;
  TDesignedGrid* Grid = nullptr;
};

}  // namespace

TEST_F(GridDesignTest, TheBoxStandsInTheBottomRightCornerOnlyWhileDesigned) {
  struct TCase {
    const char* Name;
    bool Designing;
    bool Helper;
    bool Shown;
  };
  const TCase cases[] = {
      {"designed", true, true, true}, {"helper-off", true, false, false}, {"run-time", false, true, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetDesigning(c.Designing);
    Grid->SetShowDesignHelper(c.Helper);
    const QImage img = Paint();
    gridtest::KeepPicture(img, QStringLiteral("design-box-%1").arg(QLatin1String(c.Name)));
    const double s = Grid->GetDPIScale();
    // Below the last line, right of its text: the box's ground only.
    const QRect corner(Grid->ClientWidth() - 40, Grid->ClientHeight() - 8, 30, 6);
    const int info = probe::Count(img, probe::IsBgr(uint32_t(ColorToRGB(clInfoBk))), corner);
    const int navy = probe::Count(img, probe::IsBgr(0x800000));
    if (c.Shown) {
      const TRect box = Grid->DesignHelperRect();
      EXPECT_EQ(box.Right, Grid->ClientWidth());
      EXPECT_EQ(box.Bottom, Grid->ClientHeight());
      EXPECT_EQ(box.Width(), int(std::lround(150 * s)));
      EXPECT_EQ(info, 30 * 6);
      EXPECT_GT(navy, 20);  // the caption and the entries
      // The grey frame along the box's top edge.
      EXPECT_EQ(probe::BgrAt(img, box.Left + 20, box.Top), 0x808080u);
    } else {
      EXPECT_TRUE(Grid->DesignHelperRect().IsEmpty());
      EXPECT_EQ(info, 0);
      EXPECT_EQ(navy, 0);
    }
  }
}

TEST_F(GridDesignTest, HitTestFindsTheEntriesOfTheBox) {
  const TRect box = Grid->DesignHelperRect();
  struct TCase {
    TPoint At;
    int Entry;
  };
  const TCase cases[] = {
      {Line(0, box.Left + 10), -1},  // the caption
      {Line(0, box.Right - 5), 4},   // the close glyph
      {Line(1, box.Left + 30), 1},  {Line(2, box.Left + 30), 2},
      {Line(3, box.Left + 30), 3},  {TPoint(box.Left - 5, box.Top + 30), -1},
      {TPoint(10, 10), -1},
  };
  for (const TCase& c : cases) EXPECT_EQ(Grid->DesignHelperHitTest(c.At.X, c.At.Y), c.Entry) << c.At.X << "," << c.At.Y;
  Grid->SetDesigning(false);
  EXPECT_EQ(Grid->DesignHelperHitTest(Line(1, box.Left + 30).X, Line(1, box.Left + 30).Y), -1);
}

TEST_F(GridDesignTest, TheDesignersHitTestAnswersOneOverAnEntryAndUnderlinesIt) {
  const TRect box = Grid->DesignHelperRect();
  auto ask = [&](TPoint P) {
    const LPARAM at = LPARAM(uint16_t(P.X)) | LPARAM(uint16_t(P.Y)) << 16;
    return Grid->Perform(CM_DESIGNHITTEST, 0, at);
  };
  EXPECT_EQ(ask(TPoint(10, 10)), 0);
  const QImage plain = Paint();
  EXPECT_EQ(ask(Line(2, box.Left + 30)), 1);
  const QImage hovered = Paint();
  gridtest::KeepPicture(hovered, QStringLiteral("design-box-hovered"));
  // The hovered entry's line gains its underline: more navy pixels there.
  const TPoint p = Line(2, 0);
  const QRect line(box.Left, p.Y - 8, box.Width(), 16);
  EXPECT_GT(probe::Count(hovered, probe::IsBgr(0x800000), line), probe::Count(plain, probe::IsBgr(0x800000), line));
  Grid->SetDesigning(false);
  EXPECT_EQ(ask(Line(2, box.Left + 30)), 0);
}

TEST_F(GridDesignTest, ClicksOnTheBoxChangeTheGrid) {
  const TRect box = Grid->DesignHelperRect();
  testsupport::FakePopupMenus menus;
  menus.Choices << QStringLiteral("Windows Vista");
  const int formWidth = Form->Width();
  struct TCase {
    const char* Name;
    TPoint At;
    std::function<void()> Check;
  };
  const TCase cases[] = {
      {"allow-edit", Line(1, box.Left + 30),
       [&] {
         EXPECT_TRUE(Grid->Options().Contains(goEditing));
         EXPECT_EQ(Grid->EditingChanges, QList<bool>{true});
       }},
      {"allow-edit-again", Line(1, box.Left + 30),
       [&] {
         EXPECT_FALSE(Grid->Options().Contains(goEditing));
         EXPECT_EQ(Grid->EditingChanges, (QList<bool>{true, false}));
       }},
      {"column-numbers", Line(2, box.Left + 30), [&] { EXPECT_TRUE(Grid->ShowColumnNumbersAtDesign()); }},
      {"look", Line(3, box.Left + 30),
       [&] {
         ASSERT_EQ(menus.Requests.size(), 1);
         EXPECT_EQ(menus.Requests[0].Captions,
                   (QStringList{"Standard", "Soft", "Classic", "VDX", "ListView", "Office 2007", "Windows XP",
                                "Windows Vista", "Windows 7"}));
         EXPECT_EQ(Grid->Look(), glVista);
       }},
      {"nothing", TPoint(10, 10), [&] { EXPECT_TRUE(Grid->ShowDesignHelper()); }},
      {"close", Line(0, box.Right - 5), [&] { EXPECT_FALSE(Grid->ShowDesignHelper()); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->QuickConfigClick(c.At.X, c.At.Y);
    c.Check();
    // The form's width is nudged for the designer and comes back.
    EXPECT_EQ(Form->Width(), formWidth);
  }
}

TEST_F(GridDesignTest, AReleaseWhileDesignedIsAQuickConfigurationClick) {
  const TPoint p = Line(2, Grid->DesignHelperRect().Left + 30);
  vcltest::Click(Grid, p.X, p.Y);
  EXPECT_TRUE(Grid->ShowColumnNumbersAtDesign());
}

TEST_F(GridDesignTest, ColumnNumbersShowInTheHeaderRow) {
  for (int c = 0; c < 4; ++c) Grid->SetCells(c, 0, QString());
  struct TCase {
    bool Designing;
    bool Numbers;
    bool Shown;
  };
  const TCase cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Designing) * 10 + int(c.Numbers));
    Grid->SetDesigning(c.Designing);
    Grid->SetShowColumnNumbersAtDesign(c.Numbers);
    const QImage img = Paint();
    if (c.Shown) gridtest::KeepPicture(img, QStringLiteral("design-column-numbers"));
    for (int col = 1; col < 4; ++col) {
      const TRect r = Grid->CellRect(col, 0);
      const QRect cell(r.Left, r.Top, r.Width(), r.Height());
      const QRect grey = probe::Box(img, probe::IsBgr(0x808080), cell.adjusted(1, 1, -3, -3));
      if (!c.Shown) {
        EXPECT_TRUE(grey.isEmpty()) << col;
        continue;
      }
      // Bottom-right, 2 pixels in from the right edge.
      ASSERT_FALSE(grey.isEmpty()) << col;
      EXPECT_GT(grey.left(), r.Left + r.Width() / 2);
      EXPECT_GE(r.Right - 1 - grey.right(), 2);
      EXPECT_LE(r.Right - 1 - grey.right(), 6);
      EXPECT_GT(grey.bottom(), r.Top + r.Height() / 2);
    }
  }
}

// While designed the press still works the rating stars, the cell button and
// the expand button (only the spin buttons, node glyphs, radio groups and
// the selection drag are for run time).
TEST_F(GridDesignTest, APressWorksTheStarsAndTheButtonsOfACell) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  Grid->AddRating(1, 2, 5, clYellow, clSilver);
  Grid->AddButton(2, 2, 30, 16, QStringLiteral("Go"), haLeft, vaTop);
  Grid->AddExpand(3, 2, 60);
  const auto press = [this](int X, int Y) {
    Grid->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(X, Y));
    vcltest::Pump();
  };
  const TRect rating = Grid->CellRect(1, 2);
  press(rating.Left + 20, rating.Top + 8);
  EXPECT_DOUBLE_EQ(Grid->Floats(1, 2), 1.0) << "20 px in: two half stars";
  ReleaseCapture();
  const TRect button = Grid->GetButtonRect(2, 2);
  press((button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2);
  EXPECT_EQ(Grid->PushedCellButton(), TPoint(2, 2));
  ReleaseCapture();
  const TRect expand = Grid->GetExpandRect(3, 2);
  press((expand.Left + expand.Right) / 2, (expand.Top + expand.Bottom) / 2);
  EXPECT_EQ(Grid->PushedCellButton(), TPoint(3, 2));
  ReleaseCapture();
}
