// The position hint shown while a scroll bar's thumb is dragged: the row or
// column it names is the one the dropped thumb brings to the top or left
// edge (rows and columns of other sizes, suppressed ones and hidden ones
// included), the hint window made as soon as hints are turned on, and a
// long hint text kept within the hint's width, and the hint gone when the
// drag is cut off (the window loses the mouse capture mid-drag); the
// sizing hint in the same window while a column or row border is dragged
// ("cw="/"rh=" with the size the border leaves, the mouse coordinate for
// a fixed column), and gone at the release or when the sizing is cut off.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridHints.h"
#include "platform/vcl/Forms.h"
#include "platform/win32/ScrollBars.h"
#include "tests/harness/Harness.h"

namespace {

// A shown 400 x 300 grid of 12 columns of 60 px and 60 rows of 20 px.
class GridScrollHints : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(10, 10, 460, 360);
    Grid = Create<TKitStringGrid>(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, 400, 300);
    Grid->SetColCount(12);
    Grid->SetRowCount(60);
    Grid->SetDefaultColWidth(60);
    Grid->SetDefaultRowHeight(20);
    for (int r = 1; r < Grid->RowCount(); ++r) Grid->SetCells(0, r, QString::number(r));
    ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
    vcltest::Pump();
  }
  void TearDown() override { Form.reset(); }

  // Drags the thumb to Pos: the hint's number while it is held there, and
  // the top row (left column) once it is dropped.
  void DragThumb(bool Vertical, int Pos, int& Named, int& Shown) {
    const UINT msg = Vertical ? WM_VSCROLL : WM_HSCROLL;
    SendMessage(Grid->Handle(), msg, MAKEWPARAM(SB_THUMBTRACK, Pos), 0);
    vcltest::Pump();
    const QString text = Grid->ScrollHintText();
    const QString prefix = Vertical ? QStringLiteral("Row : ") : QStringLiteral("Col : ");
    EXPECT_TRUE(text.startsWith(prefix)) << text.toStdString();
    Named = text.mid(prefix.size()).toInt();
    SendMessage(Grid->Handle(), msg, MAKEWPARAM(SB_THUMBPOSITION, Pos), 0);
    SendMessage(Grid->Handle(), msg, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    vcltest::Pump();
    Shown = Vertical ? Grid->TopRow() : Grid->LeftCol();
  }

  std::unique_ptr<TForm> Form;
  TKitStringGrid* Grid = nullptr;
};

TEST_F(GridScrollHints, TheHintNamesTheRowOrColumnTheDroppedThumbShows) {
  const struct {
    const char* Name;
    bool Vertical;
    std::function<void(TKitStringGrid&)> Shape;
  } cases[] = {
      {"rows of one height", true, [](TKitStringGrid&) {}},
      {"taller rows at the end", true,
       [](TKitStringGrid& G) {
         for (int r = 50; r < G.RowCount(); ++r) G.SetRowHeights(r, 60);
       }},
      {"suppressed rows at the end", true, [](TKitStringGrid& G) { G.SuppressRows(45, G.RowCount() - 1); }},
      {"hidden rows in the middle", true, [](TKitStringGrid& G) { G.HideRows(10, 29); }},
      {"wider columns at the end", false,
       [](TKitStringGrid& G) {
         G.SetColWidths(10, 180);
         G.SetColWidths(11, 180);
       }},
      {"suppressed columns at the end", false,
       [](TKitStringGrid& G) {
         G.SuppressColumn(9);
         G.SuppressColumn(10);
       }},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Name);
    TearDown();
    SetUp();
    tc.Shape(*Grid);
    Grid->SetScrollHints(shBoth);
    int asked = -1;
    Grid->OnScrollHint = [&asked](TObject*, int ARow, QString&) { asked = ARow; };
    vcltest::Pump();
    for (int pos : {40, 90, 127}) {
      SCOPED_TRACE(pos);
      int named = -1, shown = -1;
      DragThumb(tc.Vertical, pos, named, shown);
      EXPECT_EQ(named, shown) << "the hint names the row or column the dropped thumb brings into view first";
      EXPECT_EQ(asked, named) << "the program is asked about the same one";
      EXPECT_FALSE(Grid->ScrollHintShowing()) << "gone once the scroll ended";
      // Back to the start for the next position.
      SendMessage(Grid->Handle(), tc.Vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
      vcltest::Pump();
    }
  }
}

TEST_F(GridScrollHints, AHintGoesWithTheScrollWhenItsTypeChangedMeanwhile) {
  const struct {
    const char* Name;
    UINT Message;
    TScrollHintType Later;
  } cases[] = {
      {"vertical, hints off", WM_VSCROLL, shNone},
      {"vertical, horizontal hints only", WM_VSCROLL, shHorizontal},
      {"horizontal, hints off", WM_HSCROLL, shNone},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Grid->SetScrollHints(shBoth);
    SendMessage(Grid->Handle(), tc.Message, MAKEWPARAM(SB_THUMBTRACK, 60), 0);
    vcltest::Pump();
    ASSERT_TRUE(Grid->ScrollHintShowing());
    Grid->SetScrollHints(tc.Later);  // while the thumb is held
    SendMessage(Grid->Handle(), tc.Message, MAKEWPARAM(SB_THUMBPOSITION, 60), 0);
    SendMessage(Grid->Handle(), tc.Message, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    vcltest::Pump();
    EXPECT_FALSE(Grid->ScrollHintShowing());
    EXPECT_FALSE(Grid->ScrollHintWindow()->Visible()) << "no hint is left on the screen";
  }
}

TEST_F(GridScrollHints, TurningHintsOnMakesTheHintWindowOfAGridWithAWindow) {
  EXPECT_EQ(Grid->ScrollHintWindow(), nullptr) << "no hints, no window";
  Grid->SetScrollHints(shVertical);
  ASSERT_NE(Grid->ScrollHintWindow(), nullptr);
  EXPECT_FALSE(Grid->ScrollHintWindow()->Visible()) << "made, not shown";
  // A grid without a window gets its hint window with the window.
  auto* later = Create<TKitStringGrid>(Form.get());
  later->SetScrollHints(shHorizontal);
  EXPECT_EQ(later->ScrollHintWindow(), nullptr);
  later->SetParent(Form.get());
  later->HandleNeeded();
  EXPECT_NE(later->ScrollHintWindow(), nullptr);
}

TEST_F(GridScrollHints, ALongHintIsWrappedWithinTheHintWidth) {
  Grid->SetScrollHints(shVertical);
  const QString longHint = QStringLiteral("Row : 20 holds the lead from the spring fair in the north hall");
  QString shortHint;
  Grid->OnScrollHint = [&](TObject*, int, QString& Hint) { Hint = shortHint.isEmpty() ? longHint : shortHint; };
  SendMessage(Grid->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 50), 0);
  vcltest::Pump();
  THTMLHintWindow* wnd = Grid->ScrollHintWindow();
  ASSERT_NE(wnd, nullptr);
  ASSERT_TRUE(wnd->Visible());
  EXPECT_LE(wnd->TextWidth(), 100) << "the text is measured within 100 pixels";
  const int longHeight = wnd->Height();
  // One line for comparison.
  shortHint = QStringLiteral("Row : 20");
  SendMessage(Grid->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 51), 0);
  vcltest::Pump();
  EXPECT_GE(longHeight, 2 * (wnd->Height() - 4)) << "the long text takes several lines";
  SendMessage(Grid->Handle(), WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
  vcltest::Pump();
  EXPECT_FALSE(wnd->Visible());
}

TEST_F(GridScrollHints, AThumbDragCutOffTakesItsHintAway) {
  Grid->SetScrollHints(shBoth);
  TWindowScrollBars* bars = Grid->WindowScrollBars();
  ASSERT_NE(bars, nullptr);
  const struct {
    const char* Name;
    UINT Message;  // what cuts the drag off
  } cases[] = {{"mode cancelled", WM_CANCELMODE}, {"capture taken", WM_CAPTURECHANGED}};
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Name);
    const TWindowScrollBars::TLayout l = bars->Layout(SB_VERT);
    const int x = (l.Thumb.left + l.Thumb.right) / 2 - Grid->ClientArea().Left;
    const int y = (l.Thumb.top + l.Thumb.bottom) / 2 - Grid->ClientArea().Top;
    vcltest::MouseDown(Grid, x, y);
    vcltest::MouseMove(Grid, x, y + 40);
    vcltest::MouseMove(Grid, x, y + 80);
    ASSERT_TRUE(Grid->ScrollHintShowing()) << "the thumb is dragged";
    SendMessage(Grid->Handle(), tc.Message, 0, 0);
    vcltest::Pump();
    EXPECT_FALSE(bars->Tracking());
    EXPECT_FALSE(Grid->ScrollHintShowing()) << "no hint is left behind";
    EXPECT_FALSE(Grid->ScrollHintWindow()->Visible());
    vcltest::MouseUp(Grid, x, y + 80);
    vcltest::Pump();
  }
}

TEST_F(GridScrollHints, TheSizingHintNamesTheSizeTheBorderLeaves) {
  const struct {
    const char* Name;
    bool Column;   // a column border in the header row, else a row border in the fixed column
    bool Fixed;    // the fixed column's own border (sized by the grid)
    bool Release;  // the drag ends with the release, else it is cut off
  } cases[] = {
      {"column border", true, false, true},
      {"row border", false, false, true},
      {"fixed column border", true, true, true},
      {"column border, cut off", true, false, false},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Name);
    TearDown();
    SetUp();
    Grid->SetOptions(Grid->Options() + TGridOptions{goColSizing, goRowSizing});
    Grid->SetHintShowSizing(true);
    Grid->MouseActions()->SetSizeFixedCol(true);
    vcltest::Pump();
    TPoint from;
    if (tc.Fixed) {
      from = TPoint(Grid->ColWidths(0) + 1, Grid->CellRect(0, 3).Top + 10);
    } else if (tc.Column) {
      const TRect r = Grid->CellRect(2, 0);
      from = TPoint(r.Right, (r.Top + r.Bottom) / 2);
    } else {
      const TRect r = Grid->CellRect(0, 3);
      from = TPoint((r.Left + r.Right) / 2, r.Bottom);
    }
    const TPoint to = tc.Column ? TPoint(from.X + 37, from.Y) : TPoint(from.X, from.Y + 23);
    vcltest::MouseMove(Grid, from.X, from.Y);
    vcltest::MouseDown(Grid, from.X, from.Y);
    vcltest::MouseMove(Grid, (from.X + to.X) / 2, (from.Y + to.Y) / 2);
    vcltest::MouseMove(Grid, to.X, to.Y);
    vcltest::Pump();
    ASSERT_TRUE(Grid->ScrollHintShowing());
    const QString text = Grid->ScrollHintText();
    const QString prefix = tc.Column ? QStringLiteral("cw=<b>") : QStringLiteral("rh=<b>");
    ASSERT_TRUE(text.startsWith(prefix) && text.endsWith(QStringLiteral("</b>"))) << text.toStdString();
    const int named = text.mid(prefix.size(), text.size() - prefix.size() - 4).toInt();
    // Where it shows: at the sized cell's top-left (cell 0, 0 for the fixed
    // column), on the screen.
    THTMLHintWindow* wnd = Grid->ScrollHintWindow();
    ASSERT_NE(wnd, nullptr);
    EXPECT_TRUE(wnd->Visible());
    const TRect cell = tc.Fixed ? Grid->CellRect(0, 0) : tc.Column ? Grid->CellRect(2, 0) : Grid->CellRect(0, 3);
    const TPoint at = Grid->ClientToScreen(cell.TopLeft());
    EXPECT_EQ(wnd->Left(), at.X);
    EXPECT_EQ(wnd->Top(), at.Y);
    if (!tc.Release) {
      SendMessage(Grid->Handle(), WM_CANCELMODE, 0, 0);
      vcltest::Pump();
      EXPECT_FALSE(Grid->ScrollHintShowing()) << "no hint is left behind";
      EXPECT_FALSE(wnd->Visible());
      vcltest::MouseUp(Grid, to.X, to.Y);
      continue;
    }
    vcltest::MouseUp(Grid, to.X, to.Y);
    vcltest::Pump();
    EXPECT_FALSE(Grid->ScrollHintShowing()) << "gone at the release";
    EXPECT_FALSE(wnd->Visible());
    if (tc.Fixed)
      EXPECT_EQ(named, to.X) << "the mouse coordinate";
    else if (tc.Column)
      EXPECT_EQ(named, Grid->ColWidths(2)) << "the width the column got";
    else
      EXPECT_EQ(named, Grid->RowHeights(3)) << "the height the row got";
  }
}

TEST_F(GridScrollHints, ASizingHintGoesAtTheReleaseWhenTurnedOffMeanwhile) {
  // The program turns the sizing hint off while a border is dragged (from
  // its sizing event, say): the hint already shown goes at the release
  // all the same.
  const struct {
    const char* Name;
    bool Column;
  } cases[] = {{"column border", true}, {"row border", false}};
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Name);
    TearDown();
    SetUp();
    Grid->SetOptions(Grid->Options() + TGridOptions{goColSizing, goRowSizing});
    Grid->SetHintShowSizing(true);
    vcltest::Pump();
    const TRect r = tc.Column ? Grid->CellRect(2, 0) : Grid->CellRect(0, 3);
    const TPoint from = tc.Column ? TPoint(r.Right, (r.Top + r.Bottom) / 2) : TPoint((r.Left + r.Right) / 2, r.Bottom);
    const TPoint step = tc.Column ? TPoint(10, 0) : TPoint(0, 10);
    vcltest::MouseMove(Grid, from.X, from.Y);
    vcltest::MouseDown(Grid, from.X, from.Y);
    vcltest::MouseMove(Grid, from.X + step.X, from.Y + step.Y);
    vcltest::MouseMove(Grid, from.X + 2 * step.X, from.Y + 2 * step.Y);
    vcltest::Pump();
    ASSERT_TRUE(Grid->ScrollHintShowing());
    Grid->SetHintShowSizing(false);
    vcltest::MouseMove(Grid, from.X + 3 * step.X, from.Y + 3 * step.Y);
    vcltest::MouseUp(Grid, from.X + 3 * step.X, from.Y + 3 * step.Y);
    vcltest::Pump();
    EXPECT_FALSE(Grid->ScrollHintShowing());
    EXPECT_FALSE(Grid->ScrollHintWindow()->Visible()) << "no hint is left on the screen";
  }
}

}  // namespace
