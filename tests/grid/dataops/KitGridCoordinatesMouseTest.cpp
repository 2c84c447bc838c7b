// A click in column 0 with HotmailRowSelect on a grid with a hidden row:
// the row's box and the row selection are one state, kept at the real row,
// so the click changes the clicked row and no hidden one.

#include <gtest/gtest.h>

#include <memory>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridSearchControls.h"
#include "grid/model/KitGridSettings.h"
#include "platform/vcl/Forms.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/harness/Harness.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace gridcoordmousetest {

class GridCoordinatesHotmail : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock = std::make_unique<vcltest::TManualClock>();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 400, 300);
    Grid = NewGrid();
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, 380, 280);
    Grid->SetColCount(3);
    Grid->SetRowCount(6);  // # A B C D E
    Grid->SetFixedRows(1);
    Grid->SetDefaultColWidth(80);
    for (int r = 1; r < 6; ++r) Grid->SetCells(1, r, QString(QChar(u'A' + r - 1)));
    Grid->MouseActions()->SetHotmailRowSelect(true);
    Grid->HideRow(2);  // B: shows # A C D E
    ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
    vcltest::Pump();
  }
  void TearDown() override {
    Grid.reset();
    Form.reset();
    Clock.reset();
  }
  void ClickAt(int X, int Y) {
    Clock->Advance(1000);
    vcltest::Click(Grid.get(), X, Y, mbLeft);
    vcltest::Pump();
  }
  std::unique_ptr<vcltest::TManualClock> Clock;
  std::unique_ptr<TForm> Form;
  std::unique_ptr<TKitStringGrid> Grid;
};

TEST_F(GridCoordinatesHotmail, AClickBesideTheBoxSelectsTheClickedRowAndChecksItsBox) {
  Grid->MouseActions()->SetPreciseCheckBoxCheck(true);
  ASSERT_EQ(Grid->Cells(1, 2), u"C"_qs);  // display row 2 is real row 3
  const TRect r = Grid->CellRect(0, 2);
  ClickAt(r.Left + 2, r.Top + 2);
  EXPECT_TRUE(Grid->RowSelect(3));
  EXPECT_FALSE(Grid->RowSelect(2));  // hidden B
  EXPECT_TRUE(Grid->IsChecked(0, 3));
  EXPECT_FALSE(Grid->IsChecked(0, 2));
}

TEST_F(GridCoordinatesHotmail, AClickOnTheBoxLeavesTheHiddenRowAlone) {
  const TRect r = Grid->CellRect(0, 2);
  ClickAt((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  EXPECT_FALSE(Grid->RowSelect(2));  // hidden B
  EXPECT_FALSE(Grid->IsChecked(0, 2));
  EXPECT_EQ(Grid->IsChecked(0, 3), Grid->RowSelect(3));
}

}  // namespace gridcoordmousetest

namespace gridcoordmousetest {

// Typing in the search footer with SearchHiddenRows and ShowResults: the
// found row is a real row; the current row and the view go to where it is
// shown.
TEST(GridCoordinatesSearchFooter, TypingWithHiddenRowsSearchedShowsTheFoundRow) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBounds(10, 10, 500, 320);
  TKitStringGrid* g = Create<TKitStringGrid>(form.get());
  g->SetBounds(0, 0, 480, 260);
  g->SetColCount(2);
  g->SetRowCount(100);
  for (int r = 1; r < 100; ++r) g->SetCells(1, r, QStringLiteral("row%1").arg(r));
  g->SetCells(1, 60, u"target"_qs);
  g->SearchFooter()->SetShowResults(true);
  g->SearchFooter()->SetSearchHiddenRows(true);
  g->SetParent(form.get());
  g->SearchFooter()->SetVisible(true);
  g->HideRows(1, 40);  // real rows 1..40: real row 60 shows at 20
  ASSERT_TRUE(vcltest::ShowAndActivate(form.get()));
  vcltest::Pump();
  g->SearchPanel()->SetEditText(u"target"_qs);
  vcltest::Pump();
  EXPECT_EQ(g->Row(), 20);
  EXPECT_EQ(g->Cells(1, g->Row()), u"target"_qs);
  EXPECT_LE(g->TopRow(), 20);
  EXPECT_LT(20, g->TopRow() + g->VisibleRowCount());
}

}  // namespace gridcoordmousetest

namespace gridcoordmousetest {

// Picking rows with DisjunctRowSelect and RowSelectPersistent on a grid
// with a hidden row: the row selection is kept by real row, so a row picked
// by the mouse or the keys is the shown row, whatever is hidden above it.
class GridCoordinatesPickedRows : public GridCoordinatesHotmail {
 protected:
  void SetUp() override {
    GridCoordinatesHotmail::SetUp();
    Grid->MouseActions()->SetHotmailRowSelect(false);
    Grid->SetOptions(Grid->Options() + TGridOptions{goRowSelect});
    Grid->MouseActions()->SetDisjunctRowSelect(true);
    Grid->MouseActions()->SetRowSelectPersistent(true);
    Grid->SetFocus();
    vcltest::Pump();
  }
  QString Picked() {
    QString out;
    for (int r = 1; r < Grid->RowCount() + Grid->NumHiddenRows(); ++r)
      if (Grid->RowSelect(r)) out += Grid->AllCells(1, r);
    return out;
  }
  TPoint Middle(int ACol, int ARow) {
    const TRect r = Grid->CellRect(ACol, ARow);
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
};

TEST_F(GridCoordinatesPickedRows, AClickPicksTheShownRow) {
  const TPoint p = Middle(1, 2);  // C, real row 3
  ClickAt(p.X, p.Y);
  EXPECT_EQ(Picked(), u"C"_qs);
  EXPECT_TRUE(Grid->DisplayRowSelected(2));
}

TEST_F(GridCoordinatesPickedRows, ACtrlClickAddsTheShownRow) {
  const TPoint a = Middle(1, 1), c = Middle(1, 3);  // A (real 1), D (real 4)
  ClickAt(a.X, a.Y);
  Clock->Advance(1000);
  vcltest::Click(Grid.get(), c.X, c.Y, mbLeft, TShiftState{ssCtrl});
  vcltest::Pump();
  EXPECT_EQ(Picked(), u"AD"_qs);
  EXPECT_TRUE(Grid->DisplayRowSelected(1));
  EXPECT_TRUE(Grid->DisplayRowSelected(3));
}

TEST_F(GridCoordinatesPickedRows, MovingDownPicksTheShownRow) {
  const TPoint a = Middle(1, 1);
  ClickAt(a.X, a.Y);
  vcltest::Key(VK_DOWN);
  vcltest::Pump();
  EXPECT_EQ(Grid->Row(), 2);
  EXPECT_EQ(Picked(), u"C"_qs);
  EXPECT_TRUE(Grid->DisplayRowSelected(2));
}

}  // namespace gridcoordmousetest

namespace gridcoordmousetest {

TEST_F(GridCoordinatesPickedRows, TheSelectAllCornerPicksEveryShownRow) {
  Grid->MouseActions()->SetAllSelect(true);
  const TPoint p = Middle(0, 0);
  ClickAt(p.X, p.Y);
  EXPECT_EQ(Picked(), u"ACDE"_qs);
  for (int r = 1; r < Grid->RowCount(); ++r) EXPECT_TRUE(Grid->DisplayRowSelected(r)) << r;
}

TEST_F(GridCoordinatesPickedRows, ACtrlClickOnARowHeaderPicksTheShownRow) {
  Grid->MouseActions()->SetRowSelect(true);
  const TPoint p = Middle(0, 2);  // C, real row 3
  Clock->Advance(1000);
  vcltest::Click(Grid.get(), p.X, p.Y, mbLeft, TShiftState{ssCtrl});
  vcltest::Pump();
  EXPECT_EQ(Picked(), u"C"_qs);
  EXPECT_TRUE(Grid->DisplayRowSelected(2));
}

}  // namespace gridcoordmousetest

namespace gridcoordmousetest {

// A grid of lettered cells ("c3" is real column 2, row 3) with real column
// 1 hidden, which logs OnCheckBoxChange with the cell it names.
class GridCoordinatesPickedRowsEvent : public testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 500, 300);
    g = Create<TKitStringGrid>(form.get());
    g->SetParent(form.get());
    g->SetBounds(0, 0, 480, 280);
    g->SetColCount(5);
    g->SetRowCount(6);
    g->SetDefaultColWidth(80);
    for (int c = 1; c < 5; ++c)
      for (int r = 1; r < 6; ++r) g->SetCells(c, r, QStringLiteral("%1%2").arg(QChar(u'a' + c)).arg(r));
    g->HideColumn(1);  // real columns 2, 3, 4 show as 1, 2, 3
    g->OnCheckBoxChange = [this](TObject*, int ACol, int ARow, bool State) {
      told << QStringLiteral("%1,%2 %3 %4").arg(ACol).arg(ARow).arg(State).arg(g->Cells(ACol, ARow));
    };
  }
  // Shows the form and clicks the centre of the shown cell (ACol, ARow).
  void ClickShown(int ACol, int ARow, TMouseButton Button, TShiftState Shift = {}) {
    ASSERT_TRUE(vcltest::ShowAndActivate(form.get()));
    vcltest::Pump();
    const TRect r = g->CellRect(ACol, ARow);
    clock.Advance(1000);
    vcltest::Click(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, Button, Shift);
    vcltest::Pump();
  }
  vcltest::TManualClock clock;
  std::unique_ptr<TForm> form;
  TKitStringGrid* g = nullptr;
  QStringList told;
};

// A click that picks a row with DisjunctRowSelect tells OnCheckBoxChange
// about the released cell by its real column, as every box event names its
// cell: a column hidden before it moves nothing.
TEST_F(GridCoordinatesPickedRowsEvent, TheReleaseNamesTheRealColumn) {
  g->MouseActions()->SetDisjunctRowSelect(true);
  ClickShown(2, 3, mbLeft);
  EXPECT_EQ(g->Col(), 2);
  EXPECT_EQ(g->Row(), 3);
  EXPECT_EQ(told, QStringList{u"3,3 1 d3"_qs});
}

}  // namespace gridcoordmousetest

namespace gridcoordmousetest {

// A link on the second line of a cell that the program's OnGetWordWrap wraps
// (by the real column it is asked about) is clicked where it is painted,
// with a column hidden before the cell as without: the press lays the cell
// out as the painting does. B is the same grid without the hidden column.
TEST(GridCoordinatesWrappedLinks, AClickOnAWrappedLinkReachesIt) {
  vcltest::TManualClock clock;
  const QString text = u"<a href=\"https://a.example\">aaaaaa</a> <a href=\"https://b.example\">bbbbbb</a>"_qs;
  auto makeGrid = [&](TForm* Form, bool HiddenBefore, QStringList* Told) {
    TKitStringGrid* g = Create<TKitStringGrid>(Form);
    g->SetParent(Form);
    g->SetBounds(0, 0, 380, 280);
    g->SetColCount(HiddenBefore ? 4 : 3);
    g->SetRowCount(4);
    g->SetDefaultColWidth(70);
    g->SetDefaultRowHeight(60);
    const int cellCol = HiddenBefore ? 2 : 1;
    g->SetCells(cellCol, 2, text);
    if (HiddenBefore) {
      g->SetCells(1, 2, u"hidden"_qs);
      g->HideColumn(1);
    }
    g->OnGetWordWrap = [cellCol](TObject*, int ACol, int, bool& WordWrap) { WordWrap = ACol == cellCol; };
    g->OnAnchorClick = [Told](TObject*, int, int, const QString& Anchor, bool& AutoHandle) {
      *Told << Anchor;
      AutoHandle = false;
    };
    return g;
  };
  TForm formB(nullptr);
  formB.SetBounds(0, 0, 400, 300);
  QStringList toldB;
  TKitStringGrid* b = makeGrid(&formB, false, &toldB);
  ASSERT_TRUE(vcltest::ShowAndActivate(&formB));
  vcltest::Pump();
  // Where B shows the second link: the mouse passed over the cell finds
  // it (OnAnchorEnter), below the first line.
  const TRect cell = b->CellRect(1, 2);
  QString entered;
  b->OnAnchorEnter = [&](TObject*, int, int, const QString& Anchor) { entered = Anchor; };
  TPoint at(-1, -1);
  for (int y = cell.Top + 2; y < cell.Bottom - 2 && at.X < 0; y += 2)
    for (int x = cell.Left + 2; x < cell.Right - 2 && at.X < 0; x += 3) {
      vcltest::MouseMove(b, x, y);
      if (entered == u"https://b.example"_qs) at = TPoint(x, y);
    }
  ASSERT_GE(at.X, 0) << "B shows the second link";
  clock.Advance(1000);
  vcltest::Click(b, at.X, at.Y, mbLeft);
  vcltest::Pump();
  ASSERT_EQ(toldB, QStringList{u"https://b.example"_qs});
  formB.SetVisible(false);

  TForm formA(nullptr);
  formA.SetBounds(0, 0, 400, 300);
  QStringList toldA;
  TKitStringGrid* a = makeGrid(&formA, true, &toldA);
  ASSERT_TRUE(vcltest::ShowAndActivate(&formA));
  vcltest::Pump();
  ASSERT_EQ(a->CellRect(1, 2), cell);
  clock.Advance(1000);
  vcltest::Click(a, at.X, at.Y, mbLeft);
  vcltest::Pump();
  EXPECT_EQ(toldA, toldB);
}

}  // namespace gridcoordmousetest

namespace gridcoordmousetest {

// Shift with a right click picks the rows from the current one with
// HotmailRowSelect, and tells OnCheckBoxChange about the first data column
// by its real column, as every box event names its cell.
TEST_F(GridCoordinatesPickedRowsEvent, AShiftRightClickNamesTheRealColumn) {
  g->MouseActions()->SetHotmailRowSelect(true);
  g->MouseActions()->SetSelectOnRightClick(true);
  g->SetCol(2);
  g->SetRow(1);
  ClickShown(2, 3, mbRight, TShiftState{ssShift});
  EXPECT_TRUE(g->RowSelect(1));
  EXPECT_TRUE(g->RowSelect(3));
  EXPECT_EQ(told, QStringList{u"2,3 1 c3"_qs});
}

}  // namespace gridcoordmousetest
