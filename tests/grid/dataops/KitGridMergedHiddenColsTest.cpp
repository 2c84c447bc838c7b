// Merged areas on a grid with hidden columns. An area keeps its span in
// real columns, hidden ones included; what a person sees of it is its shown
// columns: the rectangle, the paint, the editor, the arrow keys, the node
// keys of a merged node row, the merged rows of a grouped grid and find.

#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridSettingGroups.h"
#include "platform/vcl/Forms.h"
#include "tests/grid/GridPictures.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/harness/Harness.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;
using vcltest::Key;

namespace gridmergedhiddentest {

// A pixel of dark text (black on the light grounds used here).
bool IsTextPixel(QRgb P) { return qRed(P) < 110 && qGreen(P) < 110 && qBlue(P) < 110; }

class GridMergedHiddenCols : public ::testing::Test {
 protected:
  // A shown grid of 6 columns (one fixed) x 5 rows (one fixed), columns 60
  // pixels wide, rows 24 high.
  void SetUp() override {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 520, 260);
    Grid = NewGrid();
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, 500, 240);
    Grid->SetColCount(6);
    Grid->SetRowCount(5);
    Grid->SetDefaultColWidth(60);
    Grid->SetDefaultRowHeight(24);
    ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
    Grid->SetFocus();
    vcltest::Pump();
  }
  void TearDown() override {
    Grid.reset();
    Form.reset();
  }
  // The left and right edges of display columns.
  int LeftOf(int DisplayCol) { return Grid->CellRect(DisplayCol, 0).Left; }
  int RightOf(int DisplayCol) { return Grid->CellRect(DisplayCol, 0).Right; }

  std::unique_ptr<TForm> Form;
  std::unique_ptr<TKitStringGrid> Grid;
};

// An area over real columns 1..3 with one of them hidden covers the two
// shown columns, whichever of its columns is hidden, and no column beyond.
TEST_F(GridMergedHiddenCols, TheRectangleOfAnAreaRunsOverItsShownColumnsOnly) {
  struct TCase {
    int Hidden;  // real column hidden inside the area 1..3
  } cases[] = {{2}, {3}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Hidden);
    Grid->UnHideColumnsAll();
    Grid->SplitCells(1, 1);
    Grid->MergeCells(1, 1, 3, 1);
    Grid->HideColumn(c.Hidden);
    ASSERT_EQ(Grid->ColCount(), 5);
    for (int displayCol : {1, 2}) {
      const TRect r = Grid->CellRect(displayCol, 1);
      EXPECT_EQ(r.Left, LeftOf(1)) << displayCol;
      EXPECT_EQ(r.Right, RightOf(2)) << displayCol;
      EXPECT_EQ(Grid->CellSize(displayCol, 1).X, RightOf(2) - LeftOf(1)) << displayCol;
    }
    // The column after the area is a cell of its own.
    EXPECT_EQ(Grid->CellRect(3, 1).Left, LeftOf(3));
    EXPECT_EQ(Grid->CellRect(3, 1).Right, RightOf(3));
  }
}

// A click on any shown column of an area that holds a hidden column makes
// the area's base cell current, or its first shown column when the base
// column is hidden; a click right of the area the cell clicked.
TEST_F(GridMergedHiddenCols, AClickInsideAnAreaTakesItsBaseCell) {
  vcltest::TManualClock clock;
  struct TCase {
    int Hidden;  // real column of the area 1..3
    int DisplayCol;
    int Col;  // current column after the click
  } cases[] = {{2, 2, 1}, {2, 3, 3}, {2, 1, 1}, {1, 2, 1}, {1, 1, 1}, {1, 3, 3}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "hidden " << c.Hidden << ", click on " << c.DisplayCol);
    Grid->UnHideColumnsAll();
    Grid->SplitCells(1, 1);
    Grid->MergeCells(1, 1, 3, 1);
    Grid->HideColumn(c.Hidden);  // the area shows at display columns 1..2
    Grid->SetCol(4);
    Grid->SetRow(3);
    clock.Advance(1000);
    const int x = (LeftOf(c.DisplayCol) + RightOf(c.DisplayCol)) / 2;
    const TRect row = Grid->CellRect(4, 1);
    vcltest::Click(Grid.get(), x, (row.Top + row.Bottom) / 2, mbLeft);
    vcltest::Pump();
    EXPECT_EQ(Grid->Col(), c.Col);
    EXPECT_EQ(Grid->Row(), 1);
    // The program's move lands where the click does.
    Grid->SetCol(4);
    Grid->SetRow(1);
    Grid->SetCol(c.DisplayCol);
    EXPECT_EQ(Grid->Col(), c.Col);
  }
}

// Opening the editor of the current cell by a double click, and laying it
// over the cell again when a column is sized, changes no text: the program
// hears of no change until a character is typed, over a single cell as over
// an area (whose editor is laid over the area after the cell), with or
// without a hidden column in it.
TEST_F(GridMergedHiddenCols, AnEditorOpenedOrPlacedAgainReportsNoChangeUntilTyping) {
  vcltest::TManualClock clock;
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  struct TCase {
    const char* Name;
    int Span;    // real columns of the area from column 1 (0: a single cell)
    int Hidden;  // real column hidden (-1 none)
  } cases[] = {{"single cell", 0, -1},
               {"area of two", 2, -1},
               {"area over a hidden column", 2, 2},
               {"area whose base column is hidden", 3, 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetEditorMode(false);
    Grid->UnHideColumnsAll();
    Grid->SplitCells(1, 2);
    Grid->SetCells(1, 2, u"cat1"_qs);
    if (c.Span > 0) Grid->MergeCells(1, 2, c.Span, 1);
    if (c.Hidden >= 0) Grid->HideColumn(c.Hidden);
    Grid->SetCol(4);
    Grid->SetRow(4);
    vcltest::Pump();
    QStringList changes;
    Grid->OnEditChange = [&](TObject*, int ACol, int ARow, const QString& Value) {
      changes << QStringLiteral("%1,%2 %3").arg(ACol).arg(ARow).arg(Value);
    };
    const TRect area = Grid->CellRect(1, 2);
    const int x = (area.Left + area.Right) / 2, y = (area.Top + area.Bottom) / 2;
    clock.Advance(1000);
    vcltest::Click(Grid.get(), x, y);
    clock.Advance(1000);
    vcltest::DblClick(Grid.get(), x, y);
    vcltest::Pump();
    ASSERT_TRUE(Grid->EditorMode());
    ASSERT_NE(Grid->InplaceEditor(), nullptr);
    EXPECT_EQ(Grid->InplaceEditor()->Text(), u"cat1"_qs);
    EXPECT_EQ(changes, QStringList()) << "opened by a double click";
    changes.clear();
    Grid->SetColWidths(Grid->ColCount() - 1, 70);
    Grid->SetColWidths(1, 66);
    vcltest::Pump();
    EXPECT_EQ(changes, QStringList()) << "laid over the cell again";
    changes.clear();
    Key(VK_END);
    vcltest::Type(u"x"_qs);
    EXPECT_EQ(changes, QStringList{QStringLiteral("%1,2 cat1x").arg(Grid->Col())});
    Key(VK_ESCAPE);
    vcltest::Pump();
    Grid->OnEditChange = nullptr;
    Grid->SetColWidths(1, 60);
    Grid->SetColWidths(Grid->ColCount() - 1, 60);
  }
}

// A right-aligned text in an area whose last column is hidden is painted at
// the right of the area's last shown column, not under the next column.
TEST_F(GridMergedHiddenCols, TheTextOfAnAreaIsPaintedInsideItsShownColumns) {
  Grid->SetCells(1, 1, u"WWW"_qs);
  Grid->SetAlignments(1, 1, taRightJustify);
  Grid->SetColors(4, 1, clRed);  // the cell right of the area
  Grid->MergeCells(1, 1, 3, 1);
  Grid->HideColumn(3);  // real 4 shows at display 3
  Grid->SetCol(4);
  Grid->SetRow(3);
  vcltest::Pump();
  const QImage shot = vcltest::Grab(Grid.get());
  gridtest::KeepPicture(shot, u"merged-area-hidden-last-column"_qs);
  // The area's shown columns are display columns 1 and 2.
  const TRect row = Grid->CellRect(4, 1);
  const QRect inside(LeftOf(1) + 3, row.Top + 3, RightOf(2) - LeftOf(1) - 6, row.Height() - 6);
  EXPECT_GT(probe::Count(shot, IsTextPixel, inside), 20) << "no text in the area";
  // The next column keeps its own red ground.
  const TRect next = Grid->CellRect(3, 1);
  EXPECT_EQ(vcltest::PixelColor(shot, (next.Left + next.Right) / 2, next.Top + 3), clRed);
}

// The editor opened on the area covers the area's shown columns.
TEST_F(GridMergedHiddenCols, TheEditorOfAnAreaCoversItsShownColumns) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  Grid->SetCells(1, 1, u"one"_qs);
  Grid->MergeCells(1, 1, 3, 1);
  Grid->HideColumn(2);
  Grid->SetCol(1);
  Grid->SetRow(1);
  vcltest::Pump();
  Key(VK_F2);
  vcltest::Pump();
  ASSERT_TRUE(Grid->EditorMode());
  ASSERT_NE(Grid->InplaceEditor(), nullptr);
  const TRect bounds = Grid->InplaceEditor()->BoundsRect();
  EXPECT_LE(bounds.Right, RightOf(2) + 1);
  EXPECT_GE(bounds.Right, RightOf(2) - 4);
  Key(VK_ESCAPE);
  vcltest::Pump();
}

// The editor of an area whose base column is hidden loads and stores the
// base cell's text (the text the area shows).
TEST_F(GridMergedHiddenCols, TheEditorOfAnAreaWithAHiddenBaseEditsTheBaseCell) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  Grid->SetCells(1, 1, u"old"_qs);
  Grid->MergeCells(1, 1, 3, 1);
  Grid->HideColumn(1);  // the area shows at display columns 1..2
  Grid->SetCol(1);
  Grid->SetRow(1);
  vcltest::Pump();
  Key(VK_F2);
  vcltest::Pump();
  ASSERT_TRUE(Grid->EditorMode());
  ASSERT_NE(Grid->InplaceEditor(), nullptr);
  EXPECT_EQ(Grid->InplaceEditor()->Text(), u"old"_qs);
  Key('A', TShiftState{ssCtrl});
  vcltest::Type(u"new"_qs);
  Key(VK_RETURN);
  vcltest::Pump();
  EXPECT_EQ(Grid->AllGridCells(1, 1), u"new"_qs);
  EXPECT_EQ(Grid->AllGridCells(2, 1), QString());
}

// An edit of an area recalculates, first, the footer of the column it was
// made in: the column shown under the editor, also when the area's base
// column (which stores the value) is hidden; with AlwaysValidate an edit
// left unchanged does so too.
TEST_F(GridMergedHiddenCols, AnEditOfAnAreaRecalculatesTheFooterOfItsShownColumn) {
  struct TCase {
    const char* Name;
    int Hidden;         // real column hidden inside the area 1..3
    bool Unchanged;     // F2 and Enter with AlwaysValidate
    int ShownRealCol;   // the real column shown under the editor
  } const cases[] = {{"hidden base, a new value", 1, false, 2},
                     {"hidden base, left unchanged", 1, true, 2},
                     {"shown base, a new value", 3, false, 1},
                     {"shown base, left unchanged", 3, true, 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
    Grid->SetAlwaysValidate(c.Unchanged);
    Grid->SetCells(1, 1, u"old"_qs);
    Grid->MergeCells(1, 1, 3, 1);
    Grid->FloatingFooter()->SetVisible(true);
    for (int col = 1; col <= 3; ++col) Grid->FloatingFooter()->SetColumnCalc(col, acCUSTOM);
    Grid->HideColumn(c.Hidden);
    bool validated = false;
    QList<int> asked;
    Grid->OnCellValidate = [&](TObject*, int, int, QString&, bool&) { validated = true; };
    Grid->OnCalcFooter = [&](TObject*, int ACol, int, QString& Value) {
      if (validated) asked << ACol;
      Value = u"sum"_qs;
    };
    Grid->SetCol(1);
    Grid->SetRow(1);
    vcltest::Pump();
    Key(VK_F2);
    vcltest::Pump();
    ASSERT_TRUE(Grid->EditorMode());
    if (!c.Unchanged) {
      Key('A', TShiftState{ssCtrl});
      vcltest::Type(u"new"_qs);
    }
    Key(VK_RETURN);
    vcltest::Pump();
    ASSERT_TRUE(validated);
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.front(), c.ShownRealCol);
    EXPECT_EQ(Grid->AllGridCells(1, 1), c.Unchanged ? u"old"_qs : u"new"_qs);
  }
}

// Down in the editor on the last data row above the floating footer's row
// (which never becomes current) stores the text and ends the edit, as on a
// cell of its own: for an area over real columns 1..3 whichever of them is
// hidden (the base column too), and for the area with none hidden.
TEST_F(GridMergedHiddenCols, DownAboveTheFooterRowEndsTheEditOfAnAreaAsOfAnyCell) {
  for (int hidden = 0; hidden <= 3; ++hidden) {
    SCOPED_TRACE(hidden == 0 ? std::string("no column hidden") : "real column " + std::to_string(hidden) + " hidden");
    TearDown();
    SetUp();
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
    Grid->SetCells(1, 3, u"old"_qs);
    Grid->MergeCells(1, 3, 3, 1);
    Grid->FloatingFooter()->SetVisible(true);  // row 4 is the footer's
    if (hidden > 0) Grid->HideColumn(hidden);
    QStringList done;
    Grid->OnEditCellDone = [&](TObject*, int ACol, int ARow) {
      done << QStringLiteral("%1,%2").arg(ACol).arg(ARow);
    };
    Grid->SetCol(1);
    Grid->SetRow(3);
    vcltest::Pump();
    Key(VK_F2);
    vcltest::Pump();
    ASSERT_TRUE(Grid->EditorMode());
    Key('A', TShiftState{ssCtrl});
    vcltest::Type(u"new"_qs);
    Key(VK_DOWN);
    vcltest::Pump();
    EXPECT_EQ(Grid->AllGridCells(1, 3), u"new"_qs);
    EXPECT_EQ(Grid->Row(), 3);
    EXPECT_FALSE(Grid->EditorMode());
    EXPECT_EQ(done.size(), 1) << qPrintable(done.join(u' '));
  }
}

// With CursorWalkEditor, Right at the end of the editor's text walks from
// an area that holds a hidden column to the column right after it, not to
// a check box one column further.
TEST_F(GridMergedHiddenCols, TheEditorWalksOutOfAnAreaToTheNextShownColumn) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  Grid->Navigation()->SetCursorWalkEditor(true);
  Grid->SetCells(1, 1, u"ab"_qs);
  Grid->MergeCells(1, 1, 3, 1);
  Grid->AddCheckBox(5, 1, false, false);
  Grid->HideColumn(2);  // the area shows at display columns 1..2, the box at 4
  Grid->SetCol(1);
  Grid->SetRow(1);
  vcltest::Pump();
  Key(VK_F2);
  vcltest::Pump();
  ASSERT_TRUE(Grid->EditorMode());
  Key(VK_END);
  vcltest::Pump();
  Key(VK_RIGHT);
  vcltest::Pump();
  EXPECT_EQ(Grid->Col(), 3);
  EXPECT_EQ(Grid->Cells(1, 1), u"ab"_qs);
}

// The right arrow leaves an area that holds or follows a hidden column for
// the next column; the left arrow comes back to the area.
TEST_F(GridMergedHiddenCols, ArrowsLeaveAnAreaOverOrRightOfAHiddenColumn) {
  struct TCase {
    const char* Name;
    int Hidden;       // real column
    int Base, SpanX;  // the area (real columns)
  } cases[] = {
      {"hidden column inside the area", 2, 1, 3},
      {"hidden column left of the area", 1, 2, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->UnHideColumnsAll();
    Grid->SplitCells(1, 1);
    Grid->SplitCells(2, 1);
    Grid->MergeCells(c.Base, 1, c.SpanX, 1);
    Grid->HideColumn(c.Hidden);
    // Either way the area shows at display columns 1..2.
    Grid->SetCol(1);
    Grid->SetRow(1);
    vcltest::Pump();
    Key(VK_RIGHT);
    vcltest::Pump();
    EXPECT_EQ(Grid->Col(), 3);
    Key(VK_LEFT);
    vcltest::Pump();
    EXPECT_EQ(Grid->Col(), 1);
  }
}

// Enter with AdvanceOnEnter across the grid (the first opens the area's
// editor, the second stores and advances) steps from an area that holds a
// hidden column to the column right after it; a selection on an area's
// shown column is widened to the area's shown columns.
TEST_F(GridMergedHiddenCols, StepsAndSelectionsTakeAnAreaByItsShownColumns) {
  struct TCase {
    const char* Name;
    int Hidden;        // real column
    int Base, SpanX;   // the area (real columns)
  } cases[] = {
      {"hidden column inside the area", 2, 1, 3},
      {"hidden column left of the area", 1, 2, 2},
  };
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  Grid->Navigation()->SetAdvanceOnEnter(true);
  Grid->Navigation()->SetAdvanceDirection(adLeftRight);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->UnHideColumnsAll();
    Grid->SplitCells(1, 1);
    Grid->SplitCells(2, 1);
    Grid->MergeCells(c.Base, 1, c.SpanX, 1);
    Grid->HideColumn(c.Hidden);
    // Either way the area shows at display columns 1..2.
    Grid->SetCol(1);
    Grid->SetRow(1);
    vcltest::Pump();
    Key(VK_RETURN);
    vcltest::Pump();
    ASSERT_TRUE(Grid->EditorMode());
    Key(VK_RETURN);
    vcltest::Pump();
    EXPECT_EQ(Grid->Col(), 3);
    EXPECT_EQ(Grid->Row(), 1);
    for (int displayCol : {1, 2}) {
      Grid->SetSelection(TGridRect{displayCol, 1, displayCol, 1});
      Grid->ExpandSelectionToMerged();
      EXPECT_EQ(Grid->Selection(), (TGridRect{1, 1, 2, 1})) << displayCol;
    }
  }
}

// Right expands and Left contracts a node row merged over every shown data
// column, also when a hidden column lies left of the area.
TEST_F(GridMergedHiddenCols, NodeKeysActOnANodeRowMergedRightOfAHiddenColumn) {
  Grid->SetFixedRows(1);
  Grid->AddNode(1, 3);
  Grid->HideColumn(1);
  Grid->MergeCells(2, 1, 4, 1);  // real 2..5: every shown data column
  Grid->ContractNode(1);
  Grid->SetCol(1);
  Grid->SetRow(1);
  vcltest::Pump();
  ASSERT_TRUE(Grid->NodeState(1));
  Key(VK_RIGHT);
  vcltest::Pump();
  EXPECT_FALSE(Grid->NodeState(1));
  EXPECT_EQ(Grid->Col(), 1);
  Key(VK_LEFT);
  vcltest::Pump();
  EXPECT_TRUE(Grid->NodeState(1));
}

// A grouped grid with MergeHeader and MergeSummary and a hidden column: the
// merged header and summary rows reach the last column, and are painted in
// their colours up to the last shown one. Taken apart and merged again
// (SplitGroupRows, MergeGroupRows) they reach as far.
TEST_F(GridMergedHiddenCols, MergedGroupRowsReachTheLastColumnOverAHiddenOne) {
  auto grid = gridtest::GroupTable({{u"x"_qs, u"a1"_qs, u"b1"_qs, u"c1"_qs},
                                    {u"x"_qs, u"a2"_qs, u"b2"_qs, u"c2"_qs},
                                    {u"y"_qs, u"a3"_qs, u"b3"_qs, u"c3"_qs}});
  Grid = std::move(grid);
  Grid->SetParent(Form.get());
  Grid->SetBounds(0, 0, 500, 240);
  Grid->SetDefaultColWidth(60);
  Grid->SetDefaultRowHeight(24);
  Grid->Grouping()->SetMergeHeader(true);
  Grid->Grouping()->SetMergeSummary(true);
  Grid->Grouping()->SetSummary(true);
  Grid->Grouping()->SetHeaderColor(clYellow);
  Grid->Grouping()->SetSummaryColor(clLime);
  Grid->HideColumn(3);  // B
  Grid->Group(1);
  // Real columns now: 0, 1 (A), 2 (B, hidden), 3 (C); shown: 0, A, C.
  ASSERT_EQ(Grid->TotalColCount(), 4);
  ASSERT_EQ(Grid->ColCount(), 3);
  ASSERT_TRUE(Grid->IsNode(1));
  ASSERT_TRUE(Grid->IsSummary(4));
  // The current cell off the group rows, so that they paint in their own
  // colours.
  Grid->SetRow(2);
  Grid->SetCol(2);
  struct TRowCase {
    int Row;
    TColor Color;
  } rows[] = {{1, clYellow}, {4, clLime}};
  vcltest::Pump();
  const QImage shot = vcltest::Grab(Grid.get());
  gridtest::KeepPicture(shot, u"grouped-merged-rows-hidden-column"_qs);
  for (const TRowCase& c : rows) {
    SCOPED_TRACE(c.Row);
    EXPECT_TRUE(Grid->IsMergedCell(3, c.Row));
    EXPECT_EQ(Grid->BaseCell(3, c.Row), TPoint(1, c.Row));
    EXPECT_EQ(Grid->CellRect(1, c.Row).Right, RightOf(2));
    const TRect last = Grid->CellRect(2, c.Row);
    EXPECT_EQ(vcltest::PixelColor(shot, last.Right - 6, last.Top + 3), c.Color);
  }
  // Merged again from the first column on (FixedCols, here 0).
  Grid->SplitGroupRows();
  Grid->MergeGroupRows();
  for (const TRowCase& c : rows) {
    SCOPED_TRACE(c.Row);
    EXPECT_EQ(Grid->BaseCell(3, c.Row), TPoint(0, c.Row));
    EXPECT_EQ(Grid->CellRect(1, c.Row).Right, RightOf(2));
  }
}

// Grouped with MergeHeader while the column that takes the group's value
// (column 1 once the grouped column is gone) is hidden: the value stays in
// column 1, the merged header starts there, and it is painted from its
// first shown column with the value and the header colour.
TEST_F(GridMergedHiddenCols, AHeaderMergedFromAHiddenColumnShowsItsValue) {
  Grid = gridtest::GroupTable({{u"x"_qs, u"a1"_qs, u"b1"_qs},
                               {u"x"_qs, u"a2"_qs, u"b2"_qs},
                               {u"y"_qs, u"a3"_qs, u"b3"_qs}});
  Grid->SetParent(Form.get());
  Grid->SetBounds(0, 0, 500, 240);
  Grid->SetDefaultColWidth(60);
  Grid->SetDefaultRowHeight(24);
  Grid->Grouping()->SetMergeHeader(true);
  Grid->Grouping()->SetHeaderColor(clYellow);
  Grid->Grouping()->SetHeaderTextColor(clBlack);
  Grid->HideColumn(2);  // A
  Grid->Group(1);
  // Real columns now: 0, 1 (A, hidden), 2 (B); shown: 0, B.
  ASSERT_EQ(Grid->ColCount(), 2);
  ASSERT_TRUE(Grid->IsNode(1));
  EXPECT_EQ(Grid->Cells(1, 1), u"x"_qs);
  EXPECT_EQ(Grid->BaseCell(2, 1), TPoint(1, 1));
  Grid->SetRow(2);
  vcltest::Pump();
  const QImage shot = vcltest::Grab(Grid.get());
  gridtest::KeepPicture(shot, u"grouped-header-from-hidden-column"_qs);
  for (int header : {1, 4}) {
    SCOPED_TRACE(header);
    const TRect area = Grid->CellRect(1, header);
    EXPECT_EQ(area.Left, LeftOf(1));
    EXPECT_EQ(area.Right, RightOf(1));
    EXPECT_EQ(vcltest::PixelColor(shot, area.Right - 4, area.Top + 3), clYellow);
    const QRect inside(area.Left + 2, area.Top + 2, area.Width() - 4, area.Height() - 4);
    EXPECT_GT(probe::Count(shot, IsTextPixel, inside), 3)
        << "the group's value is not painted";
  }
  // Shown again, the column takes the header's start back.
  Grid->UnHideColumn(1);
  vcltest::Pump();
  EXPECT_EQ(Grid->CellRect(1, 1).Left, LeftOf(1));
  EXPECT_EQ(Grid->CellRect(2, 1).Right, RightOf(2));
  EXPECT_EQ(Grid->Cells(1, 1), u"x"_qs);
}

// The sort marker of a header merged down over the sort row is painted in
// the area also when a hidden column lies left of it: the area's right strip
// looks as it does with every column shown.
TEST_F(GridMergedHiddenCols, TheSortMarkerOfAMergedHeaderRightOfAHiddenColumn) {
  Grid->SetFixedRows(2);
  Grid->SetCells(3, 0, u"Head"_qs);
  Grid->MergeCells(3, 0, 1, 2);  // real column 3, rows 0..1
  Grid->SortSettings()->SetRow(1);
  Grid->SortSettings()->SetColumn(3);
  Grid->SortSettings()->SetShow(true);
  Grid->SetCol(5);
  Grid->SetRow(4);
  const auto strip = [&] {
    Grid->Invalidate();
    vcltest::Pump();
    const QImage shot = vcltest::Grab(Grid.get());
    const TRect area = Grid->CellRect(Grid->RealToDisplCol(3), 0);
    return shot.copy(QRect(area.Right - 16, area.Top, 14, area.Height()));
  };
  const QImage shown = strip();
  Grid->HideColumn(1);
  const QImage hidden = strip();
  gridtest::KeepPicture(vcltest::Grab(Grid.get()), u"sort-marker-merged-header-hidden-column"_qs);
  ASSERT_EQ(shown.size(), hidden.size());
  EXPECT_GT(probe::DistinctColors(shown), 2) << "no marker with every column shown";
  EXPECT_TRUE(shown == hidden) << "the marker is not painted right of the hidden column";
}

// The floating footer (the last row kept in view) draws a merged footer
// cell over its shown columns in its own colour, right of a hidden column.
TEST_F(GridMergedHiddenCols, TheFloatingFooterDrawsAMergedCellOverItsShownColumns) {
  Grid->SetCells(2, 4, u"Z"_qs);
  Grid->SetColors(2, 4, clRed);
  Grid->MergeCells(2, 4, 2, 1);  // real columns 2..3 of the last row
  Grid->FloatingFooter()->SetFooterStyle(fsFixedLastRow);
  Grid->FloatingFooter()->SetVisible(true);
  Grid->HideColumn(1);  // the area shows at display columns 1..2
  vcltest::Pump();
  TFooterPanel* panel = Grid->FooterPanel();
  ASSERT_NE(panel, nullptr);
  panel->Invalidate();
  vcltest::Pump();
  const QImage shot = vcltest::Grab(panel);
  gridtest::KeepPicture(shot, u"floating-footer-merged-hidden-column"_qs);
  const int y = shot.height() / 2;
  const int x1 = (LeftOf(1) + RightOf(1)) / 2, x2 = (LeftOf(2) + RightOf(2)) / 2, x3 = (LeftOf(3) + RightOf(3)) / 2;
  EXPECT_EQ(vcltest::PixelColor(shot, x1 + 10, y), clRed);
  EXPECT_EQ(vcltest::PixelColor(shot, x2 + 10, y), clRed);
  EXPECT_NE(vcltest::PixelColor(shot, x3 + 10, y), clRed);
}

// Find reports a merged area once, at its base cell: FindAll counts it
// once, FindNext passes it once, across and down.
TEST_F(GridMergedHiddenCols, FindReportsAMergedAreaOnceAtItsBaseCell) {
  struct TCase {
    const char* Name;
    int SpanX, SpanY;
    TFindParameters Params;
  } cases[] = {
      {"across, by columns", 3, 1, {}},
      {"across, by rows", 3, 1, {fnDirectionLeftRight}},
      {"down, by columns", 1, 3, {}},
      {"down and across, by rows", 2, 2, {fnDirectionLeftRight}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SplitCells(2, 1);
    Grid->SetCells(2, 1, u"apple"_qs);
    Grid->MergeCells(2, 1, c.SpanX, c.SpanY);
    TPoint first(-1, -1);
    int count = -1;
    Grid->FindAll(u"apple"_qs, c.Params, first, count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(first, TPoint(2, 1));
    TPoint found(-1, -1);
    Grid->FindFirst(u"apple"_qs, c.Params, found);
    EXPECT_EQ(found, TPoint(2, 1));
    Grid->FindNext(found);
    EXPECT_EQ(found, TPoint(-1, -1));
  }
}

// An area whose base column is hidden is found once, at its first shown
// column, where its text is shown; Replace writes the base cell.
TEST_F(GridMergedHiddenCols, FindReportsAnAreaWithAHiddenBaseAtItsFirstShownColumn) {
  Grid->SetCells(1, 1, u"apple"_qs);
  Grid->MergeCells(1, 1, 3, 1);
  Grid->HideColumn(1);  // the area shows at display columns 1..2
  struct TCase {
    const char* Name;
    TFindParameters Params;
  } cases[] = {{"by columns", {}}, {"by rows", {fnDirectionLeftRight}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPoint first(-1, -1);
    int count = -1;
    Grid->FindAll(u"apple"_qs, c.Params, first, count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(first, TPoint(1, 1));
  }
  // With the hidden columns searched, at the base cell (real column).
  TPoint first(-1, -1);
  int count = -1;
  Grid->FindAll(u"apple"_qs, {fnIncludeHiddenColumns}, first, count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(first, TPoint(1, 1));
  EXPECT_EQ(Grid->Replace(u"apple"_qs, u"pear"_qs, {}), 1);
  EXPECT_EQ(Grid->AllGridCells(1, 1), u"pear"_qs);
  EXPECT_EQ(Grid->AllGridCells(2, 1), QString());
  EXPECT_EQ(Grid->AllGridCells(3, 1), QString());
}

// On a grid that does not edit, keys on a merged cell go where they go on
// any other cell: Enter is heard once by OnKeyPress and the current cell
// stays (a grid that edits nothing advances only after an edit), and a
// typed letter searches the rows (it used to end at the merged cell, whose
// properties made it count as a cell that refuses keys).
TEST_F(GridMergedHiddenCols, KeysOnAMergedCellOfAReadOnlyGridGoAsOnAnyCell) {
  Grid->Navigation()->SetAdvanceOnEnter(true);
  Grid->Navigation()->SetAdvanceDirection(adTopBottom);
  Grid->Navigation()->SetAutoGotoWhenSorted(true);
  const QString names[] = {u"apple"_qs, u"banana"_qs, u"cherry"_qs, u"damson"_qs};
  for (int r = 1; r <= 4; ++r) Grid->SetCells(1, r, names[r - 1]);
  Grid->MergeCells(1, 1, 2, 1);
  int enters = 0;
  Grid->OnKeyPress = [&](TObject*, QChar& K) {
    if (K == QChar(13)) ++enters;
  };
  struct TCase {
    const char* Name;
    int Col;
  } cases[] = {{"plain cell", 4}, {"merged cell", 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    enters = 0;
    Grid->SetCol(c.Col);
    Grid->SetRow(1);
    vcltest::Pump();
    Key(VK_RETURN);
    vcltest::Pump();
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(Grid->Row(), 1);
    EXPECT_EQ(Grid->Col(), c.Col);
    vcltest::Type(u"c"_qs);
    vcltest::Pump();
    EXPECT_EQ(Grid->Row(), 3);
  }
}

}  // namespace gridmergedhiddentest
