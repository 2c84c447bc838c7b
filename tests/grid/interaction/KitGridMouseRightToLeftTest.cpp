// The grid under the mouse in both reading directions, through the real
// input path. A right-to-left grid shows its cells mirrored, so each zone
// of a cell -- a check box, a button, a node glyph, the rating stars, a
// header's border, the selection resize handle, the part of a merged area,
// the edge that keeps a press from dragging the selection -- is given here
// by its distance from the cell's leading edge (the left one left to right,
// the right one right to left) and must be hit there in both directions;
// right to left, the place the zone would have without the mirror must not
// hit it. The cell scroll bar, the hint of a clipped cell, the picture of a
// dragged block, a dropped text and the fixed column's border stand at the
// mirrored cells; an anchor is clicked where its text shows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QImage>
#include <QPixmap>
#include <functional>
#include <memory>

#include "grid/interaction/KitGridCellEditors.h"
#include "grid/interaction/KitGridFixedEdit.h"
#include "grid/interaction/KitGridFormControls.h"
#include "grid/io/KitGridDragDrop.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridHover.h"
#include "grid/model/KitGridSettingGroups.h"
#include "platform/vcl/Forms.h"
#include "tests/grid/EditorPlacementCheck.h"
#include "tests/grid/GridPictures.h"
#include "tests/harness/GridEditorFixture.h"
#include "tests/harness/GridFormFixture.h"
#include "tests/harness/Harness.h"
#include "tests/support/FakePopupMenus.h"
#include "tests/support/PixelProbes.h"

namespace {

const char* ModeName(TBiDiMode Mode) { return Mode == bdRightToLeft ? "right-to-left" : "left-to-right"; }

// A grid of 64 x 22 pixel cells (one fixed row and column, lines 1 px),
// 400 x 300 without border, on a shown and active form, in the reading
// direction of the test's parameter; the manual clock keeps presses apart.
class GridMouseBiDiTest : public gridformtest::MouseGridFixture, public ::testing::WithParamInterface<TBiDiMode> {
 protected:
  GridMouseBiDiTest() : MouseGridFixture(12, GetParam()) {}
  void SetUp() override {
    MouseGridFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(Grid->UseRightToLeftAlignment(), Rtl());
  }
  bool Rtl() const { return GetParam() == bdRightToLeft; }
  // The client pixel Lead pixels from the cell's leading edge and Down
  // below its top: a plain reference for the mirror, the client width
  // counted from the other side.
  TPoint At(int ACol, int ARow, int Lead, int Down) const {
    const TRect r = Grid->CellRect(ACol, ARow);
    const int x = r.Left + Lead;
    return TPoint(Rtl() ? Grid->ClientWidth() - 1 - x : x, r.Top + Down);
  }
  // The client rectangle the cell shows in.
  TRect Shown(int ACol, int ARow) const {
    const TRect r = Grid->CellRect(ACol, ARow);
    const int w = Grid->ClientWidth();
    return Rtl() ? TRect(w - r.Right, r.Top, w - r.Left, r.Bottom) : r;
  }
  void Click(TPoint P) {
    Apart();
    vcltest::Click(Grid, P.X, P.Y);
    vcltest::Pump();
  }
  // A press at From, two moves to To, the release there.
  void Drag(TPoint From, TPoint To) {
    Apart();
    vcltest::MouseDown(Grid, From.X, From.Y);
    vcltest::MouseMove(Grid, (From.X + To.X) / 2, (From.Y + To.Y) / 2);
    vcltest::MouseMove(Grid, To.X, To.Y);
    vcltest::MouseUp(Grid, To.X, To.Y);
    vcltest::Pump();
  }
  // Where a zone hit at Lead would lie without the mirror (right to left
  // only: the cell's own logical place read as a client point).
  TPoint Unmirrored(int ACol, int ARow, int Lead, int Down) const {
    const TRect r = Grid->CellRect(ACol, ARow);
    return TPoint(r.Left + Lead, r.Top + Down);
  }
};

struct TLeadCase {
  const char* Name;
  int Lead;
  bool Hit;
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(BothDirections, GridMouseBiDiTest, ::testing::Values(bdLeftToRight, bdRightToLeft),
                         [](const ::testing::TestParamInfo<TBiDiMode>& Info) {
                           return std::string(Info.param == bdRightToLeft ? "RightToLeft" : "LeftToRight");
                         });

// A click makes the cell under the mouse current, at either end of it.
TEST_P(GridMouseBiDiTest, CellsAreClickedWhereTheyShow) {
  struct TCase {
    int Col, Row, Lead;
  };
  for (const TCase& c : {TCase{1, 1, 5}, TCase{2, 3, 58}, TCase{4, 6, 30}, TCase{5, 2, 10}}) {
    SCOPED_TRACE(testing::Message() << ModeName(GetParam()) << " cell " << c.Col << "," << c.Row);
    Click(At(c.Col, c.Row, c.Lead, 10));
    EXPECT_EQ(Grid->Col(), c.Col);
    EXPECT_EQ(Grid->Row(), c.Row);
  }
}

// A check box stands at the cell's leading edge: a press on it ticks it
// and tells; one at the cell's other end ticks nothing.
TEST_P(GridMouseBiDiTest, CheckBoxTicksWhereItShows) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  Grid->MouseActions()->SetPreciseCheckBoxCheck(true);
  Grid->AddCheckBox(2, 3, false, false);
  int clicks = 0;
  Grid->OnCheckBoxClick = [&](TObject*, int ACol, int ARow, bool) {
    EXPECT_EQ(ACol, 2);
    EXPECT_EQ(ARow, 3);
    ++clicks;
  };
  const TLeadCase cases[] = {{"on the box", 8, true}, {"the other end of the cell", 56, false}};
  for (const TLeadCase& c : cases) {
    SCOPED_TRACE(testing::Message() << ModeName(GetParam()) << ", " << c.Name);
    bool before = false;
    Grid->GetCheckBoxState(2, 3, before);
    clicks = 0;
    Click(At(2, 3, c.Lead, 8));
    bool after = false;
    Grid->GetCheckBoxState(2, 3, after);
    EXPECT_EQ(after != before, c.Hit);
    EXPECT_EQ(clicks, c.Hit ? 1 : 0);
  }
  if (Rtl()) {
    // Where the box would stand unmirrored: another cell of the row.
    bool before = false;
    Grid->GetCheckBoxState(2, 3, before);
    clicks = 0;
    Click(Unmirrored(2, 3, 8, 8));
    bool after = false;
    Grid->GetCheckBoxState(2, 3, after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(clicks, 0);
  }
}

// A header click sorts; a release within 3 px of either border of the
// header (with goColSizing) never does.
TEST_P(GridMouseBiDiTest, HeaderSortsAwayFromItsBorders) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goColSizing});
  Grid->SortSettings()->SetShow(true);
  Grid->SortSettings()->SetRow(0);
  const char* values[] = {"pear", "apple", "fig", "kiwi"};
  Grid->SetRowCount(5);
  for (int r = 1; r < 5; ++r) Grid->SetCells(2, r, QString::fromLatin1(values[r - 1]));
  int sorts = 0;
  Grid->OnClickSort = [&](TObject*, int ACol) {
    EXPECT_EQ(ACol, 2);
    ++sorts;
  };
  const TLeadCase cases[] = {
      {"2 px from the leading border", 2, false},
      {"the middle", 32, true},
      {"3 px from the trailing border", 61, false},
      {"8 px from the trailing border", 56, true},
  };
  for (const TLeadCase& c : cases) {
    SCOPED_TRACE(testing::Message() << ModeName(GetParam()) << ", " << c.Name);
    const int before = sorts;
    Click(At(2, 0, c.Lead, 11));
    EXPECT_EQ(sorts - before, c.Hit ? 1 : 0);
  }
  EXPECT_EQ(Grid->Cells(2, 1), QStringLiteral("pear")) << "sorted twice: up, then down";
}

// Dragging a header's trailing border widens the column by the way the
// mouse went away from the cell's leading edge, and the sizing is told.
TEST_P(GridMouseBiDiTest, ColumnBorderSizesTheColumn) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goColSizing});
  int toldCol = -1;
  std::vector<int> told;
  Grid->OnColumnSizing = [&](TObject*, int ACol, int Size) {
    toldCol = ACol;
    told.push_back(Size);
  };
  struct TCase {
    const char* Name;
    int Col;
    int By;
  };
  for (const TCase& c : {TCase{"wider", 2, 20}, TCase{"narrower", 3, -24}}) {
    SCOPED_TRACE(testing::Message() << ModeName(GetParam()) << ", " << c.Name);
    const int width = Grid->ColWidths(c.Col);
    const int neighbour = Grid->ColWidths(c.Col - 1);
    told.clear();
    const TPoint border = At(c.Col, 0, width - 1, 11);
    const TPoint to = At(c.Col, 0, width - 1 + c.By, 11);
    Drag(border, to);
    EXPECT_EQ(Grid->ColWidths(c.Col), width + c.By);
    EXPECT_EQ(Grid->ColWidths(c.Col - 1), neighbour) << "the neighbour keeps its width";
    EXPECT_EQ(toldCol, c.Col);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), c.By) << "the way the border went, in the cells' direction";
  }
}

// A double click on a header's trailing border sizes the column to its
// texts; its neighbour beyond the border keeps its width. Its releases sort
// nothing, and the header click after it sorts.
TEST_P(GridMouseBiDiTest, DoubleClickOnABorderAutosizesItsColumn) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goColSizing});
  Grid->MouseActions()->SetAutoSizeColOnDblClick(true);
  Grid->SortSettings()->SetShow(true);
  Grid->SortSettings()->SetRow(0);
  int sorts = 0;
  Grid->OnClickSort = [&sorts](TObject*, int) { ++sorts; };
  Grid->SetCells(2, 2, QStringLiteral("a text far wider than sixty-four pixels"));
  Grid->SetCells(3, 2, QStringLiteral("x"));
  const TPoint border = At(2, 0, 63, 11);
  Apart();
  vcltest::DblClick(Grid, border.X, border.Y);
  vcltest::Pump();
  EXPECT_GT(Grid->ColWidths(2), 150);
  EXPECT_EQ(Grid->ColWidths(3), 64);
  EXPECT_EQ(sorts, 0) << "the double click sorts nothing";
  Click(At(1, 0, 30, 11));
  EXPECT_EQ(sorts, 1) << "the header click after it sorts";
}

// A double click in the empty area beyond the last column (at the headers'
// height or a data row's) sizes the last column to its texts only within
// 3 px of its trailing border, as one on any other border does; farther out
// it sizes nothing. Every distance from the border to the grid's far edge is
// tried. Neither release sorts, and the next click on a header sorts again.
TEST_P(GridMouseBiDiTest, DoubleClickBeyondTheLastColumnAutosizesItOnlyAtItsBorder) {
  Grid->SetColCount(4);
  Grid->SetOptions(Grid->Options() + TGridOptions{goColSizing});
  Grid->MouseActions()->SetAutoSizeColOnDblClick(true);
  Grid->SortSettings()->SetShow(true);
  Grid->SortSettings()->SetRow(0);
  int sorts = 0;
  Grid->OnClickSort = [&sorts](TObject*, int) { ++sorts; };
  const TRect last = Grid->CellRect(3, 0);
  ASSERT_LT(last.Right + 40, Grid->ClientWidth()) << "the grid leaves room beyond its last column";
  int sized = 0, tried = 0;
  for (int beyond = 0; last.Right + beyond < Grid->ClientWidth(); beyond += beyond < 8 ? 1 : 7) {
    for (int row : {0, 2, 5}) {
      SCOPED_TRACE(testing::Message() << ModeName(GetParam()) << ", " << beyond << " px beyond, row " << row);
      ++tried;
      Grid->SetColWidths(3, 64);
      Grid->SetCells(3, 2, QStringLiteral("a text far wider than sixty-four pixels"));
      const TRect cell = Grid->CellRect(3, row);
      const int x = last.Right + beyond;
      const TPoint p(Rtl() ? Grid->ClientWidth() - 1 - x : x, (cell.Top + cell.Bottom) / 2);
      Apart();
      vcltest::DblClick(Grid, p.X, p.Y);
      vcltest::Pump();
      if (beyond <= 3) {
        EXPECT_GT(Grid->ColWidths(3), 150) << "the last column fits its text";
        ++sized;
      } else {
        EXPECT_EQ(Grid->ColWidths(3), 64) << "away from the border nothing is sized";
      }
      EXPECT_EQ(Grid->ColWidths(2), 64) << "the column before it keeps its width";
      EXPECT_EQ(sorts, 0) << "neither release sorts";
      // A header clicked later sorts.
      Grid->SetCells(3, 2, QString());
      Click(At(1, 0, 30, 11));
      EXPECT_EQ(sorts, 1) << "the next header click sorts";
      sorts = 0;
    }
  }
  EXPECT_EQ(sized, 4 * 3) << "0 to 3 px beyond the border, at each row";
  EXPECT_GT(tried, sized + 3 * 5) << "distances beyond the border were tried";
}

// A node's glyph lies 4 to 16 px from the cell's leading edge: a press
// there closes the node, one 30 px in does not.
TEST_P(GridMouseBiDiTest, NodeGlyphOpensAndClosesWhereItShows) {
  for (int r = 1; r < 8; ++r) Grid->SetCells(1, r, QStringLiteral("r%1").arg(r));
  Grid->AddNode(2, 3);
  const TLeadCase cases[] = {{"beside the glyph", 30, false}, {"on the glyph", 10, true}};
  for (const TLeadCase& c : cases) {
    SCOPED_TRACE(testing::Message() << ModeName(GetParam()) << ", " << c.Name);
    ASSERT_FALSE(Grid->NodeState(2));
    Click(At(0, 2, c.Lead, 11));
    EXPECT_EQ(Grid->NodeState(2), c.Hit);
  }
  if (Rtl()) {
    Click(At(0, 2, 10, 11));  // open again
    ASSERT_FALSE(Grid->NodeState(2));
    Click(Unmirrored(0, 2, 10, 11));
    EXPECT_FALSE(Grid->NodeState(2)) << "the unmirrored place is another cell";
  }
}

// Rating stars count from the cell's leading edge, 9 px per half star.
TEST_P(GridMouseBiDiTest, RatingCountsFromTheLeadingEdge) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  Grid->AddRating(3, 4, 5, clYellow, clSilver);
  struct TCase {
    int Lead;
    double Value;
  };
  for (const TCase& c : {TCase{5, 0.0}, TCase{20, 1.0}, TCase{40, 2.0}, TCase{50, 2.5}}) {
    SCOPED_TRACE(testing::Message() << ModeName(GetParam()) << ", " << c.Lead << " px in");
    Click(At(3, 4, c.Lead, 11));
    EXPECT_DOUBLE_EQ(Grid->Floats(3, 4), c.Value);
  }
}

// A cell button at the leading edge clicks when pressed and released on it.
TEST_P(GridMouseBiDiTest, CellButtonClicksWhereItShows) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  Grid->AddButton(3, 4, 30, 16, QStringLiteral("Go"), haLeft, vaTop);
  int clicks = 0;
  Grid->OnButtonClick = [&](TObject*, int ACol, int ARow) {
    EXPECT_EQ(ACol, 3);
    EXPECT_EQ(ARow, 4);
    ++clicks;
  };
  const TRect b = Grid->GetButtonRect(3, 4);
  const TRect cell = Grid->CellRect(3, 4);
  const int inButton = (b.Left + b.Right) / 2 - cell.Left;
  const TLeadCase cases[] = {{"on the button", inButton, true}, {"beyond it", b.Right - cell.Left + 12, false}};
  for (const TLeadCase& c : cases) {
    SCOPED_TRACE(testing::Message() << ModeName(GetParam()) << ", " << c.Name);
    clicks = 0;
    Click(At(3, 4, c.Lead, (b.Top + b.Bottom) / 2 - cell.Top));
    EXPECT_EQ(clicks, c.Hit ? 1 : 0);
  }
}

// The selection resize handle is the 6 px square at the selection's last
// cell's trailing bottom corner: a press on it copies the selection for
// smart clipboard; a press elsewhere in the cell copies nothing.
TEST_P(GridMouseBiDiTest, SelectionHandleIsPressedWhereItShows) {
  for (int c = 1; c < 4; ++c)
    for (int r = 1; r < 4; ++r) Grid->SetCells(c, r, QStringLiteral("%1-%2").arg(c).arg(r));
  Grid->SetSelectionRectangle(true);
  Grid->SetSelectionResizer(true);
  Grid->Navigation()->SetAllowSmartClipboard(true);
  const TLeadCase cases[] = {{"the middle of the cell", 30, false}, {"the handle", 61, true}};
  for (const TLeadCase& c : cases) {
    SCOPED_TRACE(testing::Message() << ModeName(GetParam()) << ", " << c.Name);
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's text"));
    Grid->SetSelection(TGridRect{1, 1, 2, 2});
    vcltest::Pump();
    const TPoint p = At(2, 2, c.Lead, 19);
    Apart();
    vcltest::MouseMove(Grid, p.X, p.Y);
    vcltest::MouseDown(Grid, p.X, p.Y);
    vcltest::MouseUp(Grid, p.X, p.Y);
    vcltest::Pump();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              c.Hit ? QStringLiteral("1-1\t2-1\r\n1-2\t2-2\r\n") : QStringLiteral("the user's text"));
  }
}

// A press inside the selection starts a drag of it once the mouse has gone
// 4 px, unless the press was within 3 px of a column border.
TEST_P(GridMouseBiDiTest, SelectionDragNeverStartsAtABorder) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goColSizing});
  Grid->DragDropSettings()->SetOleDropSource(true);
  Grid->SetCells(2, 2, "x");
  const TLeadCase cases[] = {{"2 px from the leading border", 2, false},
                             {"the middle", 30, true},
                             {"2 px from the trailing border", 61, false}};
  for (const TLeadCase& c : cases) {
    SCOPED_TRACE(testing::Message() << ModeName(GetParam()) << ", " << c.Name);
    Grid->SetSelection(TGridRect{2, 2, 3, 3});
    vcltest::Pump();
    int asked = 0;
    Grid->OnOleDrag = [&](TObject*, int, int, const QString&, bool& Allow) {
      ++asked;
      Allow = false;  // the drag itself is not run here
    };
    const TPoint p = At(2, 2, c.Lead, 11);
    Apart();
    vcltest::MouseDown(Grid, p.X, p.Y);
    vcltest::MouseMove(Grid, p.X, p.Y + 6);
    vcltest::MouseUp(Grid, p.X, p.Y + 6);
    vcltest::Pump();
    EXPECT_EQ(asked, c.Hit ? 1 : 0);
    Grid->OnOleDrag = nullptr;
  }
}

// A press in any part of a merged area makes its base cell current.
TEST_P(GridMouseBiDiTest, MergedAreaAnswersForItsBaseCell) {
  Grid->MergeCells(1, 2, 3, 1);
  vcltest::Pump();
  // 10 px into each column's own part of the area.
  for (int part = 0; part < 3; ++part) {
    SCOPED_TRACE(testing::Message() << ModeName(GetParam()) << ", part " << part);
    Grid->FocusCell(4, 6);
    Click(At(1, 2, part * 65 + 10, 11));
    EXPECT_EQ(Grid->Col(), 1);
    EXPECT_EQ(Grid->Row(), 2);
  }
}

// The fixed column's border sizes it when MouseActions.SizeFixedCol allows.
TEST_P(GridMouseBiDiTest, FixedColumnBorderSizesTheFixedColumn) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goColSizing});
  Grid->MouseActions()->SetSizeFixedCol(true);
  // The running edge of the fixed column: its width and one line.
  const TPoint border = At(0, 3, 65, 11);
  const TPoint to = At(0, 3, 90, 11);
  Apart();
  vcltest::MouseMove(Grid, border.X, border.Y);
  vcltest::MouseDown(Grid, border.X, border.Y);
  vcltest::MouseMove(Grid, to.X, to.Y);
  vcltest::MouseUp(Grid, to.X, to.Y);
  vcltest::Pump();
  EXPECT_EQ(Grid->ColWidths(0), 90);
}

// The cell's scroll bar stands over the bar the cell paints at its trailing
// edge.
TEST_P(GridMouseBiDiTest, CellScrollBarStandsAtTheTrailingEdge) {
  Grid->SetCells(2, 3, QStringLiteral("one\ntwo\nthree\nfour\nfive"));
  Grid->AddScrollBar(2, 3, true);
  TScrollBar* bar = Grid->CellScrollBar();
  ASSERT_NE(bar, nullptr);
  const TPoint p = At(2, 3, 20, 11);
  vcltest::MouseMove(Grid, p.X, p.Y);
  vcltest::Pump();
  ASSERT_TRUE(bar->Visible());
  const TRect shown = Shown(2, 3);
  const int gl = Grid->GridLineWidth();
  const int left = Rtl() ? shown.Left + gl : shown.Right - 17 - gl;
  EXPECT_EQ(bar->Left(), left);
  EXPECT_EQ(bar->Width(), 17);
  EXPECT_EQ(bar->Top(), shown.Top + gl);
  // Scrolled away and back, it comes back to the same place.
  Grid->SetTopRow(2);
  vcltest::Pump();
  Grid->SetTopRow(1);
  vcltest::Pump();
  EXPECT_EQ(bar->Left(), left);
}

// The full text of a clipped cell is hinted at the cell's top left corner
// as it is shown.
TEST_P(GridMouseBiDiTest, ClippedCellHintStandsAtTheShownCell) {
  std::vector<THintInfo> hints;
  struct TRestore {
    THintShower Previous;
    ~TRestore() { SetHintShower(std::move(Previous)); }
  } restore{SetHintShower([&](const THintInfo& Info) { hints.push_back(Info); })};
  Grid->SetShowHint(true);
  Grid->SetHintShowLargeText(true);
  Grid->SetHintShowLargeTextPos(hpCell);
  const QString text = QStringLiteral("a much longer text than the cell shows");
  Grid->SetCells(2, 3, text);
  vcltest::Pump();
  const TPoint mouse = At(2, 3, 5, 7);
  QWidget* w = Grid->Widget();
  QHelpEvent help(QEvent::ToolTip, QPoint(mouse.X, mouse.Y), w->mapToGlobal(QPoint(mouse.X, mouse.Y)));
  QApplication::sendEvent(w, &help);
  ASSERT_EQ(hints.size(), 1u);
  EXPECT_EQ(hints.front().HintStr, text);
  const TPoint at = Grid->ClientToScreen(Shown(2, 3).TopLeft());
  EXPECT_EQ(hints.front().HintPos.X, at.X);
  EXPECT_EQ(hints.front().HintPos.Y, at.Y);
}

// The hint over a commented cell stands at the corner its comment mark is
// painted in: the cell's trailing top corner as it is shown (its left one
// right to left).
TEST_P(GridMouseBiDiTest, CommentHintStandsAtTheShownMark) {
  std::vector<THintInfo> hints;
  struct TRestore {
    THintShower Previous;
    ~TRestore() { SetHintShower(std::move(Previous)); }
  } restore{SetHintShower([&](const THintInfo& Info) { hints.push_back(Info); })};
  Grid->SetShowHint(true);
  Grid->AddComment(2, 3, QStringLiteral("checked by hand"));
  vcltest::Pump();
  const TPoint mouse = At(2, 3, 5, 7);
  QWidget* w = Grid->Widget();
  QHelpEvent help(QEvent::ToolTip, QPoint(mouse.X, mouse.Y), w->mapToGlobal(QPoint(mouse.X, mouse.Y)));
  QApplication::sendEvent(w, &help);
  ASSERT_EQ(hints.size(), 1u);
  const TRect shown = Shown(2, 3);
  const TPoint at = Grid->ClientToScreen(TPoint(Rtl() ? shown.Left : shown.Right, shown.Top));
  EXPECT_EQ(hints.front().HintPos.X, at.X);
  EXPECT_EQ(hints.front().HintPos.Y, at.Y);
}

// The picture a dragged block shows is the block as it is painted: the
// selected cells in the selection colour, with their texts.
TEST_P(GridMouseBiDiTest, DragPictureShowsTheSelectedCells) {
  Grid->DragDropSettings()->SetShowCells(true);
  Grid->SetSelectionColor(clLime);
  Grid->SetShowSelection(true);
  for (int c = 1; c < 6; ++c)
    for (int r = 1; r < 12; ++r) Grid->SetCells(c, r, QStringLiteral("%1%2").arg(c).arg(r));
  Grid->SetSelection(TGridRect{1, 1, 2, 2});
  Grid->SetFocus();
  vcltest::Pump();
  Grid->WidgetIfAllocated()->repaint();
  TGridDropSource source(Grid);
  QPoint hot;
  const QPixmap pixmap = source.DragPixmap(hot);
  ASSERT_FALSE(pixmap.isNull());
  const QImage image = pixmap.toImage();
  gridtest::KeepPicture(image,
                        QStringLiteral("drag-picture-%1").arg(Rtl() ? QStringLiteral("rtl") : QStringLiteral("ltr")));
  // From the first cell's leading edge to the last one's trailing edge.
  EXPECT_EQ(image.width(), Grid->CellRect(2, 2).Right - Grid->CellRect(1, 1).Left);
  EXPECT_EQ(image.height(), Grid->CellRect(2, 2).Bottom - Grid->CellRect(1, 1).Top);
  const int lime = probe::Count(
      image, [](QRgb c) { return (c & 0xFFFFFF) == 0x00FF00; }, QRect(0, 0, image.width(), image.height()));
  EXPECT_GT(lime, image.width() * image.height() / 2) << "the picture shows the selected cells";
  const int ink = probe::Count(
      image, [](QRgb c) { return probe::Luminance(c) < 110; }, QRect(0, 0, image.width(), image.height()));
  EXPECT_GT(ink, 20) << "with their texts";
}

// A row is sized by its bottom border in the fixed column, which stands at
// the right edge right to left.
TEST_P(GridMouseBiDiTest, RowBorderSizesTheRow) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goRowSizing});
  const int height = Grid->RowHeights(2);
  const TPoint border = At(0, 2, 30, height - 1);
  const TPoint to = At(0, 2, 30, height - 1 + 12);
  Drag(border, to);
  EXPECT_EQ(Grid->RowHeights(2), height + 12);
  EXPECT_EQ(Grid->RowHeights(3), 22);
}

// An anchor is clicked where its text shows (found in the painted cell by
// the link colour's pixels); the cell's other end holds no anchor.
TEST_P(GridMouseBiDiTest, AnchorIsClickedWhereItsTextShows) {
  Grid->SetColWidths(2, 200);
  Grid->SetCells(2, 3, QStringLiteral("<a href=\"cell://R1C1\">linklink</a>"));
  vcltest::Pump();
  Grid->WidgetIfAllocated()->repaint();
  const QImage painted = Grid->BackBuffer().copy();
  gridtest::KeepPicture(painted,
                        QStringLiteral("anchor-%1").arg(Rtl() ? QStringLiteral("rtl") : QStringLiteral("ltr")));
  // The picture holds the client area from (0, 0) (no border).
  const TRect cell = Shown(2, 3);
  const QRect link = probe::Box(
      painted, [](QRgb c) { return qBlue(c) > 150 && qRed(c) < 100 && qGreen(c) < 100; },
      QRect(cell.Left, cell.Top, cell.Width(), cell.Height()));
  ASSERT_TRUE(link.isValid()) << "the link is painted in the cell";
  const int mid = cell.Left + cell.Width() / 2;
  const TPoint far(link.center().x() < mid ? cell.Right - 10 : cell.Left + 10, link.center().y());
  QStringList told;
  Grid->OnAnchorClick = [&](TObject*, int, int, const QString& Anchor, bool& AutoHandle) {
    told << Anchor;
    AutoHandle = false;
  };
  struct TCase {
    const char* Name;
    TPoint At;
    bool Hit;
  };
  const TCase cases[] = {{"on the link", TPoint(link.center().x(), link.center().y()), true},
                         {"the cell's other end", far, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << ModeName(GetParam()) << ", " << c.Name);
    told.clear();
    Click(c.At);
    EXPECT_EQ(told, c.Hit ? QStringList{QStringLiteral("cell://R1C1")} : QStringList());
  }
}

// A text dropped on the grid is told for, and selected at, the cell under
// the drop point.
TEST_P(GridMouseBiDiTest, DroppedTextLandsAtTheCellUnderThePoint) {
  // Dropped text is pasted: the grid takes it (a grid that takes no pasted
  // text refuses the drop).
  Grid->Navigation()->SetAllowClipboardAlways(true);
  auto target = std::make_shared<TGridDropTarget>(Grid);
  TGridCoord told{-1, -1};
  Grid->OnOleDrop = [&](TObject*, int ARow, int ACol, const QString&, bool&) { told = TGridCoord{ACol, ARow}; };
  struct TCase {
    int Col, Row, Lead;
  };
  for (const TCase& c : {TCase{1, 2, 8}, TCase{4, 5, 50}}) {
    SCOPED_TRACE(testing::Message() << ModeName(GetParam()) << " cell " << c.Col << "," << c.Row);
    told = TGridCoord{-1, -1};
    const TPoint p = Grid->ClientToScreen(At(c.Col, c.Row, c.Lead, 11));
    EXPECT_TRUE(target->DropText(p, QStringLiteral("dropped")));
    EXPECT_EQ(told.X, c.Col);
    EXPECT_EQ(told.Y, c.Row);
    EXPECT_EQ(Grid->Selection().Left, c.Col);
    EXPECT_EQ(Grid->Selection().Top, c.Row);
  }
}

// A header dragged to move its column: the button that stands for it starts
// where the header shows and follows the mouse; the drop arrows stand at
// the target column's border on the moved column's side as it shows; the
// release moves the column there.
TEST_P(GridMouseBiDiTest, HeaderDragShowsItsButtonAndArrowsAtTheShownCells) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goColMoving});
  Grid->SetEnhRowColMove(true);
  for (int c = 1; c < 6; ++c) Grid->SetCells(c, 1, QStringLiteral("c%1").arg(c));
  const TPoint press = At(2, 0, 20, 11);
  Apart();
  vcltest::MouseDown(Grid, press.X, press.Y);
  vcltest::MouseMove(Grid, press.X, press.Y + 2);
  vcltest::Pump();
  THeaderDragButton* button = Grid->MoveButton();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Left(), Grid->ClientToScreen(TPoint(Shown(2, 0).Left, 0)).X) << "over the header it stands for";
  EXPECT_EQ(button->Top(), Grid->ClientToScreen(TPoint(0, Shown(2, 0).Top + 2)).Y);
  const TPoint over = At(4, 0, 30, 11);
  vcltest::MouseMove(Grid, (press.X + over.X) / 2, over.Y);
  vcltest::MouseMove(Grid, over.X, over.Y);
  vcltest::Pump();
  EXPECT_EQ(Grid->MoveTargetCol(), 4);
  EXPECT_EQ(button->Left(), Grid->ClientToScreen(TPoint(over.X - (press.X - Shown(2, 0).Left), 0)).X)
      << "it follows the mouse";
  // The target lies after the moved column: the arrows at its trailing
  // border, the right one left to right, the left one right to left.
  const int edge = Rtl() ? Shown(4, 0).Left : Shown(4, 0).Right;
  TArrowWindow* up = Grid->ArrowWindow(arrUp);
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(up->Left(), Grid->ClientToScreen(TPoint(edge - 5, 0)).X);
  vcltest::MouseUp(Grid, over.X, over.Y);
  vcltest::Pump();
  EXPECT_EQ(Grid->Cells(4, 1), QStringLiteral("c2"));
  EXPECT_EQ(Grid->Cells(2, 1), QStringLiteral("c3"));
}

// Wheel-click panning: the cursor shows the way the mouse went from the
// origin, and the view follows it across the screen -- the later columns
// come in from the left right to left.
TEST_P(GridMouseBiDiTest, PanningFollowsTheMouseAcrossTheScreen) {
  Grid->SetIntelliPan(ipBoth);
  Grid->SetColCount(30);
  Grid->MouseActions()->SetWheelAction(waScroll);
  Grid->SetLeftCol(5);
  vcltest::Pump();
  const TPoint origin(150, 150);
  vcltest::MouseDown(Grid, origin.X, origin.Y, mbMiddle);
  vcltest::MouseUp(Grid, origin.X, origin.Y, mbMiddle);
  ASSERT_TRUE(Grid->Panning());
  struct TCase {
    const char* Name;
    int Dx;
    TCursor Cursor;
  };
  const TCase cases[] = {{"right", 40, TKitStringGrid::crPanRight}, {"left", -40, TKitStringGrid::crPanLeft}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << ModeName(GetParam()) << ", " << c.Name);
    vcltest::MouseMove(Grid, origin.X + c.Dx, origin.Y);
    const int left = Grid->LeftCol();
    Clock->Advance(TKitStringGrid::PanTimerInterval);
    EXPECT_EQ(Grid->PanCursor(), c.Cursor);
    // One column a tick: a later one from the side the later columns lie
    // on (the right left to right, the left right to left).
    const bool laterSide = Rtl() ? c.Dx < 0 : c.Dx > 0;
    EXPECT_EQ(Grid->LeftCol() - left, laterSide ? 1 : -1);
  }
  vcltest::MouseDown(Grid, origin.X, origin.Y, mbMiddle);
  vcltest::MouseUp(Grid, origin.X, origin.Y, mbMiddle);
  EXPECT_FALSE(Grid->Panning());
}

// The filter edit row: the filter type's glyph takes the first 16 px from
// the cell's leading edge (a click there opens no editor but the menu of
// filter types); a press further in opens the cell's filter editor.
TEST_P(GridMouseBiDiTest, FilterEditOpensBesideItsTypeGlyph) {
  Grid->SetFixedRows(2);
  Grid->FilterEdit()->SetEnabled(true);
  Grid->FilterEdit()->SetRow(1);
  vcltest::Pump();
  testsupport::FakePopupMenus menus;  // every menu shown is dismissed
  const TLeadCase cases[] = {{"on the type glyph", 8, false}, {"beside it", 40, true}};
  for (const TLeadCase& c : cases) {
    SCOPED_TRACE(testing::Message() << ModeName(GetParam()) << ", " << c.Name);
    Grid->FocusCell(3, 5);
    vcltest::Pump();
    const qsizetype menusBefore = menus.Requests.size();
    Click(At(2, 1, c.Lead, 11));
    EXPECT_EQ(menus.Requests.size() - menusBefore, c.Hit ? 0 : 1) << "the glyph's menu of filter types";
    TGridTransEdit* edit = Grid->FixedCellEditor();
    const bool open = edit != nullptr && edit->Visible();
    EXPECT_EQ(open, c.Hit);
    if (open) {
      // Over the cell as it shows.
      const TRect shown = Shown(2, 1);
      EXPECT_GE(edit->Left(), shown.Left);
      EXPECT_LE(edit->Left() + edit->Width(), shown.Right);
      vcltest::Key(VK_ESCAPE);
      vcltest::Pump();
    }
  }
}

// Every editor kind of the grid opens over the cell where the cell shows
// (the drop-down kinds are checked by the drop-down tests).
TEST_P(GridMouseBiDiTest, EveryEditorKindOpensOverTheCellWhereItShows) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  Grid->SetCells(2, 2, QStringLiteral("5"));
  TEditorType kind = edNormal;
  Grid->OnGetEditorType = [&kind](TObject*, int ACol, int, TEditorType& AEditor) {
    if (ACol == 2) AEditor = kind;
  };
  auto* link = Create<gridedittest::TPlainEditLink>(Form.get());
  Grid->SetEditLink(link);
  Grid->Combobox()->Items()->SetCommaText(QStringLiteral("5,6,7"));
  std::vector<TEditorType> kinds;
  for (int k = int(edNormal); k <= int(edMaskEditBtn); ++k) {
    const auto e = TEditorType(k);
    const bool dropDown = e >= edTrackbarDropDown && e <= edControlDropDown;
    if (e != edNone && e != edDataCheckBox && !dropDown) kinds.push_back(e);
  }
  ASSERT_GT(kinds.size(), 30u);
  for (const QString& f : editorplacement::EditorsOffTheirCell(*Grid, 2, 2, kinds, kind))
    ADD_FAILURE() << ModeName(GetParam()) << ": " << f.toStdString();
}

// A form control of a cell is edited in an editor laid over the control
// where it shows, whether a press on it or Tab from the control before
// opens the editor.
TEST_P(GridMouseBiDiTest, AFormControlsEditorOpensOverTheControlWhereItShows) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  Grid->SetColWidths(1, 150);
  Grid->SetRowHeights(2, 36);
  Grid->SetCells(1, 2,
                 QStringLiteral("<CONTROL TYPE=\"EDIT\" ID=\"a\" VALUE=\"one\" WIDTH=\"50\"> "
                                "<CONTROL TYPE=\"EDIT\" ID=\"b\" VALUE=\"two\" WIDTH=\"50\">"));
  vcltest::Pump();
  const TRect shown = Shown(1, 2);
  for (const char* id : {"a", "b"}) {
    SCOPED_TRACE(testing::Message() << ModeName(GetParam()) << ", control " << id);
    const TRect control = Grid->FormControlRect(1, 2, QString::fromLatin1(id));
    ASSERT_FALSE(control.IsEmpty());
    EXPECT_TRUE(editorplacement::LiesOver(control, shown))
        << "the control at x " << control.Left << "-" << control.Right << ", the cell shows at x " << shown.Left
        << "-" << shown.Right;
    if (*id == 'a') {
      // A press on the first control.
      Apart();
      vcltest::Click(Grid, (control.Left + control.Right) / 2, (control.Top + control.Bottom) / 2);
    } else {
      // Tab from the first control to the second.
      vcltest::Key(VK_TAB);
    }
    vcltest::Pump();
    TControlEdit* edit = Grid->FormControlEdit();
    ASSERT_TRUE(edit != nullptr && edit->Visible());
    EXPECT_EQ(Grid->FormControlID(), QString::fromLatin1(id));
    const TRect placed(edit->Left(), edit->Top(), edit->Left() + edit->Width(), edit->Top() + edit->Height());
    EXPECT_TRUE(editorplacement::LiesOver(placed, control))
        << "the editor at x " << placed.Left << "-" << placed.Right << ", the control at x " << control.Left << "-"
        << control.Right;
  }
  vcltest::Key(VK_RETURN);
  vcltest::Pump();
}

// A program's control in a cell lies over the cell where it shows, as it
// is put there and after the grid scrolls.
TEST_P(GridMouseBiDiTest, ACellsControlLiesOverTheCellWhereItShows) {
  auto* edit = Create<TEdit>(Form.get());
  Grid->SetCellControls(2, 3, edit);
  vcltest::Pump();
  auto placed = [edit] {
    return TRect(edit->Left(), edit->Top(), edit->Left() + edit->Width(), edit->Top() + edit->Height());
  };
  EXPECT_TRUE(edit->Visible());
  EXPECT_TRUE(editorplacement::LiesOver(placed(), Shown(2, 3)))
      << ModeName(GetParam()) << ": placed at x " << placed().Left << ", the cell shows at x " << Shown(2, 3).Left;
  Grid->SetTopRow(2);
  Grid->CellControlsUpdate(false);
  vcltest::Pump();
  EXPECT_TRUE(edit->Visible());
  EXPECT_TRUE(editorplacement::LiesOver(placed(), Shown(2, 3)))
      << ModeName(GetParam()) << " after a scroll: placed at x " << placed().Left << ", y " << placed().Top
      << ", the cell shows at x " << Shown(2, 3).Left << ", y " << Shown(2, 3).Top;
}
