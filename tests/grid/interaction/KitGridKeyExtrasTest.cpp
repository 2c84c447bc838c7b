// The last pieces of keyboard editing through the whole input path: the node
// keys, the keys beside a visible search footer, the area a key repaints
// with the selection rectangle, the cell-selector cursor, and the small
// navigation and selection members.

#include <gtest/gtest.h>

#include <QCursor>
#include <QWidget>
#include <memory>

#include "grid/interaction/KitGridCursors.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridSettingGroups.h"
#include "platform/vcl/Forms.h"
#include "platform/win32/ScrollBars.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/harness/GridFormFixture.h"
#include "tests/harness/Harness.h"
#include "tests/support/TestSupport.h"

namespace {

// A grid that can pick cells and be shown at another DPI scale.
class TPickingGrid : public TKitStringGrid {
 public:
  using TKitStringGrid::TKitStringGrid;
  // Writes the inherited FCellSelectorMode field directly. The cursor test uses it to switch the
  // grid into picking cells.
  void SetPicking(bool Value) { FCellSelectorMode = Value; }
  // GetDPIScale returns this value. The search-panel test can then try any scale without changing
  // the display.
  double Scale = 1.0;
  double GetDPIScale() override { return Scale; }
  // SpareHook6 appends each (column, row) it receives, in call order. The cursor test expects
  // exactly one entry after a click while picking, and none otherwise.
  std::vector<TPoint> Picked;
  // Forwards both arguments unchanged to the grid's EllipsClick so the test can call it from
  // outside the class.
  void Ellips(const QString& Text, QString& Result) { EllipsClick(Text, Result); }

 protected:
  // Receives the picked cell. Recording it here is the only way the cursor test can observe what a
  // press did while picking.
  void SpareHook6(int ACol, int ARow) override { Picked.emplace_back(ACol, ARow); }
};

// A grid of 8 columns and 10 rows, one fixed column and row; cell (c, r)
// holds "c<c>r<r>".
class GridKeyExtras : public gridformtest::ShownGridFixture<TPickingGrid> {
 protected:
  // Eight 60 px columns take 480 px of the 740 px grid, and ten 22 px rows take 220 px of 300 px.
  // With the default counts every cell is in view, so the view only scrolls in cases that enlarge
  // the grid.
  GridKeyExtras()
      : ShownGridFixture({.FormWidth = 760,
                          .FormHeight = 320,
                          .GridWidth = 740,
                          .GridHeight = 300,
                          .Cols = 8,
                          .Rows = 10,
                          .ColWidth = 60,
                          .RowHeight = 22}) {}
  // Fixed cells are filled too. Cell (3, 4) reads "c3r4", which is the text LaunchEdit's editor
  // must show.
  void FillGrid() override {
    for (int c = 0; c < Grid->ColCount(); ++c)
      for (int r = 0; r < Grid->RowCount(); ++r) Grid->SetCells(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
  }
  // The pump lets the move's repaints and posted messages finish first, so a later invalidation
  // log or key sees only its own effects.
  void GoTo(int ACol, int ARow) {
    Grid->SetCol(ACol);
    Grid->SetRow(ARow);
    vcltest::Pump();
  }
  // Column is x and row is y, matching the QPoint(col, row) literals used in the case tables.
  QPoint Current() const { return QPoint(Grid->Col(), Grid->Row()); }
};

// --- node keys ---------------------------------------------------------------------

struct TNodeKeyCase {
  const char* Name;
  bool Merged;      // the node row merged over every data column
  bool Contracted;  // the node's state before the key
  WORD Key;
  // Must also equal whether RowCount fell below its count with the node open, since contracting
  // hides the node's rows.
  bool ContractedAfter;
  int KeyDowns;  // OnKeyDown calls with the key
  bool Moved;    // the current cell left the node row's cell
};

TEST_F(GridKeyExtras, RightExpandsAndLeftContractsANodeRowSpanningTheDataColumns) {
  const std::vector<TNodeKeyCase> cases = {
      {"Right expands, OnKeyDown told", true, true, VK_RIGHT, false, 1, false},
      {"Left contracts, OnKeyDown not told", true, false, VK_LEFT, true, 0, false},
      {"Right on an expanded node keeps it open", true, false, VK_RIGHT, false, 1, false},
      {"Left on a contracted node keeps it closed", true, true, VK_LEFT, true, 0, false},
      {"an unmerged node row: Left moves the cell", false, false, VK_LEFT, false, 1, true},
      {"an unmerged node row: Right moves the cell", false, true, VK_RIGHT, true, 1, true},
  };
  // Each case rebuilds the node, the merge and the contracted state from a reset grid, so nothing
  // carries over from the previous key.
  for (const TNodeKeyCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Reset();
    // Node on row 2 heading rows 3 and 4.
    Grid->AddNode(2, 3);
    // Merges columns 1 through 7 (ColCount() - 1 is 7) on row 2, so the node row covers every data
    // column.
    if (tc.Merged) Grid->MergeCells(1, 2, Grid->ColCount() - 1, 1);
    // Taken before ContractNode, so it is the row count with the node open. A smaller count
    // afterwards means the node's rows are hidden.
    const int rowsOpen = Grid->RowCount();
    if (tc.Contracted) Grid->ContractNode(2);
    // On a merged row the cell sits on column 1, the area's base. Otherwise it sits on column 3,
    // leaving room for both Left and Right to move.
    GoTo(tc.Merged ? 1 : 3, 2);
    int keyDowns = 0;
    // Counts only calls whose key equals the case's key. The table expects Left on a merged node
    // to be swallowed before OnKeyDown, while Right still reaches it.
    Grid->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { keyDowns += Key == tc.Key; };
    vcltest::Key(tc.Key);
    vcltest::Pump();
    EXPECT_EQ(Grid->NodeState(2), tc.ContractedAfter);
    EXPECT_EQ(Grid->RowCount() < rowsOpen, tc.ContractedAfter) << "the node's rows hidden exactly when contracted";
    EXPECT_EQ(keyDowns, tc.KeyDowns);
    // The row stays 2 in every case; only an unmerged row lets the column change.
    EXPECT_EQ(Grid->Row(), 2);
    EXPECT_EQ(Current() != QPoint(tc.Merged ? 1 : 3, 2), tc.Moved);
  }
}

// --- beside the search footer --------------------------------------------------------

struct TFooterKeyCase {
  const char* Name;
  bool Footer;
  QPoint Start;
  WORD Key;
  QPoint Cell;  // where the current cell is afterwards
};

TEST_F(GridKeyExtras, KeysStopAtTheLastRowBesideTheSearchFooter) {
  // With caLoop the keys would wrap around the grid's edges.
  const int lastRow = 9, lastCol = 7;
  // Without a footer, Down from (3, 9) wraps to (3, 1), the first non-fixed row. Right from (7, 9)
  // wraps to (1, 9) and Left from (1, 9) to (7, 9), staying on the same row.
  const std::vector<TFooterKeyCase> cases = {
      {"Down on the last row wraps without a footer", false, {3, lastRow}, VK_DOWN, {3, 1}},
      {"Down on the last row stays beside the footer", true, {3, lastRow}, VK_DOWN, {3, lastRow}},
      {"Right in the last column wraps without a footer", false, {lastCol, lastRow}, VK_RIGHT, {1, lastRow}},
      {"Right in the last column stays beside the footer", true, {lastCol, lastRow}, VK_RIGHT, {lastCol, lastRow}},
      {"Left in the first column wraps without a footer", false, {1, lastRow}, VK_LEFT, {lastCol, lastRow}},
      {"Left in the first column stays beside the footer", true, {1, lastRow}, VK_LEFT, {1, lastRow}},
      {"Left inside the last row still moves", true, {4, lastRow}, VK_LEFT, {3, lastRow}},
      {"Up from the last row still moves", true, {4, lastRow}, VK_UP, {4, lastRow - 1}},
  };
  for (const TFooterKeyCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Reset();
    // Set after Reset in every case, so wrapping is the baseline that the visible footer has to
    // suppress.
    Grid->Navigation()->SetCursorAdvance(caLoop);
    Grid->SearchFooter()->SetVisible(tc.Footer);
    GoTo(tc.Start.x(), tc.Start.y());
    const int top = Grid->TopRow();
    // Only with the footer: the view must already be at its end so that the last row sits right
    // above the footer.
    if (tc.Footer) ASSERT_GE(Grid->TopRow(), Grid->RowCount() - Grid->VisibleRowCount()) << "the view is at its end";
    int keyDowns = 0;
    Grid->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { keyDowns += Key == tc.Key; };
    vcltest::Key(tc.Key);
    vcltest::Pump();
    EXPECT_EQ(Current(), tc.Cell);
    // Even when the key leaves the cell where it is, OnKeyDown still hears it exactly once.
    EXPECT_EQ(keyDowns, 1) << "OnKeyDown hears the key once";
    // A key that does not move the cell must not scroll the view either.
    if (tc.Footer && tc.Cell == tc.Start) EXPECT_EQ(Grid->TopRow(), top);
    // The current cell is never left under the footer.
    if (tc.Footer) EXPECT_LE(Grid->CellRect(Grid->Col(), Grid->Row()).Bottom, Grid->ClientRect().Bottom);
  }
}

struct TModifierCase {
  const char* Name;
  bool Footer;
  int Row;
  int KeyDowns;
};

// A bare Ctrl press and release on row 9 next to a visible footer must reach OnKeyDown zero times.
// On row 5, or without a footer, it arrives once.
TEST_F(GridKeyExtras, AModifierAloneOnTheLastRowBesideTheFooterIsNoKey) {
  const std::vector<TModifierCase> cases = {
      {"beside the footer on the last row", true, 9, 0},
      {"beside the footer on another row", true, 5, 1},
      {"without a footer on the last row", false, 9, 1},
  };
  for (const TModifierCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Reset();
    Grid->SearchFooter()->SetVisible(tc.Footer);
    GoTo(2, tc.Row);
    int keyDowns = 0;
    // Counts only VK_CONTROL, so any other message the press produces is ignored.
    Grid->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { keyDowns += Key == VK_CONTROL; };
    vcltest::KeyDown(VK_CONTROL);
    vcltest::KeyUp(VK_CONTROL);
    vcltest::Pump();
    EXPECT_EQ(keyDowns, tc.KeyDowns);
  }
}

// --- the current row while the view scrolls ------------------------------------------

TEST_F(GridKeyExtras, MoveRowOnScrollKeepsTheCurrentRowInTheView) {
  // Top -1 selects the Up-key path. In Row, -1 and -2 are placeholders resolved after the pump
  // into the view's top row and its last visible row.
  struct TCase {
    const char* Name;
    bool Move;
    int Start;
    int Top;  // TopRow set (-1: the key Up from the view's top)
    int Row;  // -1: the top row afterwards; -2: the last visible row
  };
  const std::vector<TCase> cases = {
      {"off: the row stays above the view", false, 3, 20, 3},
      {"scrolled down past the row: the top row", true, 3, 20, -1},
      {"scrolled up past the row: the last visible row", true, 35, 5, -2},
      {"a row still in the view stays", true, 22, 20, 22},
      {"Up at the view's top still moves up", true, 0, -1, -1},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Reset();
    // Forty rows let the view scroll far past the current row in both directions.
    Grid->SetRowCount(40);
    Grid->Navigation()->SetMoveRowOnScroll(tc.Move);
    // The current cell is placed first, then the view is scrolled with SetTopRow. With
    // MoveRowOnScroll off the row stays behind (row 3 under a top of 20).
    if (tc.Top >= 0) {
      GoTo(2, tc.Start);
      Grid->SetTopRow(tc.Top);
    } else {
      // The view's top and the current cell are both put on row 20, so Up must scroll the view as
      // well as move the cell.
      Grid->SetTopRow(20);
      GoTo(2, 20);
      vcltest::Key(VK_UP);
    }
    vcltest::Pump();
    const int top = Grid->TopRow();
    const int last = top + Grid->VisibleRowCount() - 1;
    // For Start 35 with Top 5, expected is top + VisibleRowCount() - 1, read after the scroll. For
    // Start 3 with Top 20, it is the top row itself.
    const int expected = tc.Row == -1 ? top : tc.Row == -2 ? last : tc.Row;
    EXPECT_EQ(Grid->Row(), expected);
    // Row 19 shows Up moved exactly one row. It was not pushed to the bottom of the view, which
    // MoveRowOnScroll does when the view scrolls up past the row.
    if (tc.Top < 0) EXPECT_EQ(Grid->Row(), 19) << "one row up, not to the bottom";
  }
}

// --- the footer and the flat bars while keys scroll -----------------------------------

// Keys that scroll the grid bring the floating footer and the flat scroll
// bars along: the footer is painted again for the new view (a program that
// paints it itself is asked again, with the grid already scrolled) and the
// bars stand at the new position.
TEST_F(GridKeyExtras, KeysThatScrollBringTheFooterAndTheFlatBarsAlong) {
  struct TCase {
    const char* Name;
    WORD Key;
    int Bar;  // SB_HORZ or SB_VERT
  };
  const std::vector<TCase> cases = {
      {"Right past the view's last column", VK_RIGHT, SB_HORZ},
      {"Down past the view's last row", VK_DOWN, SB_VERT},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Reset();
    // Thirty columns and sixty rows overflow the 740 x 300 grid, so both horizontal and vertical
    // keys can scroll.
    Grid->SetColCount(30);
    Grid->SetRowCount(60);
    Grid->SetScrollType(ssFlat);
    // The flat-bar positions read below only mean something when the flat bars are the ones in
    // use.
    ASSERT_TRUE(Grid->FlatScrollBarsActive());
    Grid->FloatingFooter()->SetFooterStyle(fsCustomPaint);
    Grid->FloatingFooter()->SetVisible(true);
    std::vector<TPoint> painted;  // the view's top-left at each footer paint
    Grid->OnPaintFooter = [&](TObject*, int, TRect, TCanvas*) {
      painted.emplace_back(Grid->LeftCol(), Grid->TopRow());
    };
    GoTo(1, 1);
    vcltest::Pump();
    // Paints from setting up and the first GoTo are dropped, so only paints caused by the keys
    // remain.
    painted.clear();
    const TPoint before(Grid->LeftCol(), Grid->TopRow());
    // Presses the key until LeftCol or TopRow changes. The cap of 40 presses stops the loop if the
    // view never scrolls.
    for (int i = 0; i < 40 && TPoint(Grid->LeftCol(), Grid->TopRow()) == before; ++i) vcltest::Key(tc.Key);
    vcltest::Pump();
    const TPoint after(Grid->LeftCol(), Grid->TopRow());
    ASSERT_FALSE(after == before) << "the keys scrolled the view";
    ASSERT_FALSE(painted.empty()) << "the footer was painted again";
    // The last paint saw the view's final top-left corner, so the custom painter was asked after
    // the scroll, not before it.
    EXPECT_EQ(painted.back(), after);
    // The bar: the far end after End or Ctrl+End, the start after Home.
    const auto barPos = [&] {
      // cbSize comes first and SIF_POS asks for the position only.
      SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
      EXPECT_TRUE(FlatSB_GetScrollInfo(Grid->Handle(), tc.Bar, &info));
      return info.nPos;
    };
    EXPECT_GT(barPos(), 0);
    // Horizontal uses one End. Vertical uses one Page Down plus the loop's ten more, because that
    // loop runs only for SB_VERT.
    vcltest::Key(tc.Bar == SB_HORZ ? VK_END : VK_NEXT);
    for (int i = 0; i < 10 && tc.Bar == SB_VERT; ++i) vcltest::Key(VK_NEXT);
    EXPECT_EQ(barPos(), 127);
    // Plain Home resets the horizontal bar; the vertical case needs Ctrl+Home.
    vcltest::Key(VK_HOME, tc.Bar == SB_VERT ? TShiftState{ssCtrl} : TShiftState());
    EXPECT_EQ(barPos(), 0);
  }
}

// --- the filter while a key inserts or deletes a row ----------------------------------

TEST_F(GridKeyExtras, TheFilterIsOffWhileAKeyInsertsOrDeletesARow) {
  struct TCase {
    const char* Name;
    WORD Key;
    bool Refuse;
    int RowsChange;
  };
  const std::vector<TCase> cases = {
      {"Insert", VK_INSERT, false, 1},
      {"Delete", VK_DELETE, false, -1},
      {"Delete refused", VK_DELETE, true, 0},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Reset();
    // Both are allowed, so Insert and Delete act on the row instead of being ignored.
    Grid->Navigation()->SetAllowInsertRow(true);
    Grid->Navigation()->SetAllowDeleteRow(true);
    Grid->SetFilterActive(true);
    ASSERT_TRUE(Grid->FilterActive());
    const int rows = Grid->RowCount();
    GoTo(2, 4);
    std::vector<bool> seen;
    // Each handler records whether the filter is active at the moment it runs. Only one of the two
    // handlers fires per key, so each case expects a single entry.
    Grid->OnAutoInsertRow = [&](TObject*, int) { seen.push_back(Grid->FilterActive()); };
    Grid->OnCanDeleteRow = [&](TObject*, int, bool& CanDelete) {
      seen.push_back(Grid->FilterActive());
      // When refusing, the delete is cancelled and the row count must stay the same.
      CanDelete = !tc.Refuse;
    };
    vcltest::Key(tc.Key);
    vcltest::Pump();
    EXPECT_EQ(seen, std::vector<bool>{false}) << "the handler runs with the filter off";
    EXPECT_TRUE(Grid->FilterActive()) << "the filter's state comes back";
    // Insert adds one row and Delete removes one. The count is compared with the filter back on.
    EXPECT_EQ(Grid->RowCount(), rows + tc.RowsChange);
  }
}

// --- what a key repaints with the selection rectangle ------------------------------

struct TRepaintCase {
  const char* Name;
  QPoint Start;
  WORD Key;
  TShiftState Shift;
  bool SkipReadOnly;  // column 3 read-only and skipped
  // Given as Left, Top, Right, Bottom. Shift+Down from (2, 2) gives {2, 2, 2, 3}.
  TGridRect Selection;
};

TEST_F(GridKeyExtras, AKeyRepaintsOnlyTheSelectionsItChanges) {
  const std::vector<TRepaintCase> cases = {
      {"Shift+Down grows the block", {2, 2}, VK_DOWN, {ssShift}, false, {2, 2, 2, 3}},
      {"Shift+Right grows the block", {2, 2}, VK_RIGHT, {ssShift}, false, {2, 2, 3, 2}},
      {"Down moves the cell", {2, 2}, VK_DOWN, {}, false, {2, 3, 2, 3}},
      {"Right passes over a read-only cell", {2, 2}, VK_RIGHT, {}, true, {4, 2, 4, 2}},
  };
  for (const TRepaintCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Reset();
    // goRangeSelect lets Shift+arrow grow a block instead of only moving the cell.
    Grid->SetOptions(Grid->Options() + TGridOptions{goRangeSelect});
    Grid->SetSelectionRectangle(true);
    if (tc.SkipReadOnly) {
      // Column 3 refuses editing, so with SkipReadOnly on, Right from (2, 2) passes over it and
      // lands on (4, 2).
      Grid->Navigation()->SetSkipFixedCells(false);
      Grid->Navigation()->SetSkipReadOnly(true);
      Grid->OnCanEditCell = [](TObject*, int, int ACol, bool& CanEdit) { CanEdit = ACol != 3; };
    }
    GoTo(tc.Start.x(), tc.Start.y());
    const TGridRect before = Grid->Selection();
    // Created after GoTo, so the log holds only the key's own invalidations.
    vcltest::TInvalidationLog log;
    vcltest::Key(tc.Key, tc.Shift);
    vcltest::Pump();
    ASSERT_EQ(Grid->Selection(), tc.Selection);
    // The area of both selections with the grid lines around them.
    const auto area = [&](const TGridRect& R) {
      const TRect a = Grid->CellRect(R.Left, R.Top);
      const TRect b = Grid->CellRect(R.Right, R.Bottom);
      return TRect(a.Left - 2, a.Top - 2, b.Right + 2, b.Bottom + 2);
    };
    const TRect oldArea = area(before);
    const TRect newArea = area(tc.Selection);
    // The union of the old and new areas. For Down from (2, 2) it covers cells (2, 2) and (2, 3)
    // plus the margin.
    const TRect bound(std::min(oldArea.Left, newArea.Left), std::min(oldArea.Top, newArea.Top),
                      std::max(oldArea.Right, newArea.Right), std::max(oldArea.Bottom, newArea.Bottom));
    int forGrid = 0;
    QRegion repainted;
    // Invalidations of other windows are skipped. Each grid invalidation must be partial and
    // inside the bound, and their union is kept for the coverage check.
    for (const auto& e : log.Entries()) {
      if (e.Window != Grid->Handle()) continue;
      ++forGrid;
      EXPECT_FALSE(e.Whole) << "the whole grid repainted";
      EXPECT_TRUE(e.Rect.Left >= bound.Left && e.Rect.Top >= bound.Top && e.Rect.Right <= bound.Right &&
                  e.Rect.Bottom <= bound.Bottom)
          << "repainted outside the selections: " << e.Rect.Left << "," << e.Rect.Top << "," << e.Rect.Right << ","
          << e.Rect.Bottom;
      repainted += QRect(e.Rect.Left, e.Rect.Top, e.Rect.Width(), e.Rect.Height());
    }
    EXPECT_GT(forGrid, 0);
    // The new selection's cells are all repainted.
    const TRect a = Grid->CellRect(tc.Selection.Left, tc.Selection.Top);
    const TRect b = Grid->CellRect(tc.Selection.Right, tc.Selection.Bottom);
    // The union must cover the whole new selection, from its top-left cell to its bottom-right
    // cell.
    EXPECT_TRUE(repainted.contains(QRect(a.Left, a.Top, b.Right - a.Left, b.Bottom - a.Top)));
  }
}

TEST_F(GridKeyExtras, MovingTheCellRepaintsTheHeadersThatMarkIt) {
  struct TCase {
    const char* Name;
    bool ActiveCellShow;
    bool Headers;  // the old cell's row and column headers repainted
  };
  // Fixed row 0 and fixed column 0 hold the headers that may mark the current cell.
  for (const TCase& tc : {TCase{"with ActiveCellShow", true, true}, TCase{"without", false, false}}) {
    SCOPED_TRACE(tc.Name);
    Reset();
    Grid->SetActiveCellShow(tc.ActiveCellShow);
    GoTo(3, 4);
    vcltest::TInvalidationLog log;
    vcltest::Key(VK_DOWN);
    vcltest::Pump();
    ASSERT_EQ(Current(), QPoint(3, 5));
    // A cell counts as repainted if any grid invalidation is whole or intersects it.
    const auto repainted = [&](int ACol, int ARow) {
      const TRect c = Grid->CellRect(ACol, ARow);
      const QRect cell(c.Left, c.Top, c.Width(), c.Height());
      for (const auto& e : log.Entries())
        if (e.Window == Grid->Handle() &&
            (e.Whole || QRect(e.Rect.Left, e.Rect.Top, e.Rect.Width(), e.Rect.Height()).intersects(cell)))
          return true;
      return false;
    };
    EXPECT_EQ(repainted(0, 4), tc.Headers) << "the old row's header";
    EXPECT_EQ(repainted(0, 5), tc.Headers) << "the new row's header";
    EXPECT_EQ(repainted(3, 0), tc.Headers) << "the column's header";
    // Cells (3, 4) and (3, 5) are repainted whatever the setting.
    EXPECT_TRUE(repainted(3, 4) && repainted(3, 5)) << "the cells themselves";
  }
}

TEST_F(GridKeyExtras, InvalidateGridRectCoversTheCellsAndTheirLines) {
  struct TCase {
    const char* Name;
    TGridRect R;
  };
  const std::vector<TCase> cases = {
      {"one cell", {2, 2, 2, 2}},
      {"a block", {1, 3, 4, 5}},
      {"corners given the other way round", {4, 5, 1, 3}},
  };
  // No Reset is needed: the call only invalidates, and each case has its own log.
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    vcltest::TInvalidationLog log;
    Grid->InvalidateGridRect(tc.R);
    // Corners are normalised with min and max, so {4, 5, 1, 3} must give the same rectangle as {1,
    // 3, 4, 5}.
    const TRect a = Grid->CellRect(std::min(tc.R.Left, tc.R.Right), std::min(tc.R.Top, tc.R.Bottom));
    const TRect b = Grid->CellRect(std::max(tc.R.Left, tc.R.Right), std::max(tc.R.Top, tc.R.Bottom));
    // A margin of at least one pixel, even when GridLineWidth is 0.
    const int line = std::max(1, Grid->GridLineWidth());
    // The whole range must come as a single invalidation, not one per cell.
    ASSERT_EQ(log.CountFor(Grid->Handle()), 1);
    const TRect got = log.Entries().back().Rect;
    EXPECT_EQ(got, TRect(a.Left - line, a.Top - line, b.Right + line, b.Bottom + line));
  }
}

// --- the cell-selector cursor --------------------------------------------------------

TEST_F(GridKeyExtras, PickingCellsShowsTheCellSelectorAndThePressGoesToTheSelector) {
  struct TCase {
    const char* Name;
    bool Picking;
  };
  for (const TCase& tc : {TCase{"picking cells", true}, TCase{"not picking", false}}) {
    SCOPED_TRACE(tc.Name);
    Reset();
    Grid->SetPicking(tc.Picking);
    GoTo(1, 1);
    const TRect cell = Grid->CellRect(3, 4);
    // Point (10, 8) inside cell (3, 4). The following click uses the same point.
    vcltest::MouseMove(Grid.get(), cell.Left + 10, cell.Top + 8);
    vcltest::Pump();
    const QCursor shown = Grid->Widget()->cursor();
    if (tc.Picking) {
      // The bitmap is compared by image with the screen cursor that kitgridcursors::Shown picks
      // for crGridCellSelector.
      ASSERT_EQ(shown.shape(), Qt::BitmapCursor);
      EXPECT_EQ(shown.pixmap().toImage(),
                Screen->Cursors(kitgridcursors::Shown(TKitStringGrid::crGridCellSelector)).pixmap().toImage());
    } else {
      EXPECT_NE(shown.shape(), Qt::BitmapCursor);
    }
    vcltest::Click(Grid.get(), cell.Left + 10, cell.Top + 8);
    vcltest::Pump();
    if (tc.Picking) {
      ASSERT_EQ(Grid->Picked.size(), 1u);
      EXPECT_EQ(Grid->Picked.front(), TPoint(3, 4));
      // While picking, the press only reaches SpareHook6 with (3, 4); the current cell stays at
      // (1, 1).
      EXPECT_EQ(Current(), QPoint(1, 1)) << "the press selects nothing itself";
    } else {
      EXPECT_TRUE(Grid->Picked.empty());
      EXPECT_EQ(Current(), QPoint(3, 4));
    }
  }
}

// --- small members -------------------------------------------------------------------

TEST_F(GridKeyExtras, GetDateTimesReadsTheCellByTheLocale) {
  const TDateTime day = EncodeDate(2024, 3, 5);
  const TDateTime moment = day + EncodeTime(14, 30, 0, 0);
  struct TCase {
    const char* Name;
    QString Text;
    TDateTime Value;
  };
  // Texts come from DateToStr and DateTimeToStr, so they follow the current locale. Text that is
  // not a date reads as 0.
  const std::vector<TCase> cases = {
      {"a date", DateToStr(day), day},
      {"a date and time", DateTimeToStr(moment), moment},
      {"surrounded by blanks", u"  "_qs + DateToStr(day) + u" "_qs, day},
      {"empty", QString(), 0},
      {"no date", u"tomorrow"_qs, 0},
      {"a number is no date", u"12,5x"_qs, 0},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Grid->SetCells(2, 3, tc.Text);
    // TDateTime counts days, so 1e-6 is well under a second.
    EXPECT_NEAR(Grid->GetDateTimes(2, 3), tc.Value, 1e-6);
  }
}

TEST_F(GridKeyExtras, GetSelectedRowWalksTheSelectedRows) {
  struct TCase {
    const char* Name;
    bool Disjunct;
    int Index;
    int Row;
  };
  const std::vector<TCase> cases = {
      {"first row of the block", false, 0, 3}, {"last row of the block", false, 2, 5},
      {"beyond the block", false, 3, -1},      {"a negative index", false, -1, -1},
      {"first picked row", true, 0, 2},        {"second picked row", true, 1, 6},
      {"beyond the picked rows", true, 2, -1},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Reset();
    if (tc.Disjunct) {
      Grid->MouseActions()->SetDisjunctRowSelect(true);
      // Rows 2 and 6 picked one by one: index 0 gives 2, index 1 gives 6, and index 2 gives -1.
      Grid->SetRowSelect(2, true);
      Grid->SetRowSelect(6, true);
    } else {
      Grid->SetOptions(Grid->Options() + TGridOptions{goRangeSelect});
      // A block over rows 3 to 5: index 0 gives 3, index 2 gives 5, and index 3 or -1 gives -1.
      Grid->SetSelection(TGridRect{2, 3, 4, 5});
    }
    EXPECT_EQ(Grid->GetSelectedRow(tc.Index), tc.Row);
  }
}

TEST_F(GridKeyExtras, ClearModifiedRowsForgetsEveryMarkAndRepaints) {
  // Runs on the fixture's grid without Reset; rows 2, 4 and 7 get marks.
  for (int r : {2, 4, 7}) Grid->SetRowModified(r, true);
  ASSERT_TRUE(Grid->RowModified(4));
  vcltest::TInvalidationLog log;
  Grid->ClearModifiedRows();
  for (int r = 0; r < Grid->RowCount(); ++r) EXPECT_FALSE(Grid->RowModified(r)) << r;
  bool whole = false;
  // At least one invalidation must cover the whole grid window.
  for (const auto& e : log.Entries()) whole = whole || (e.Window == Grid->Handle() && e.Whole);
  EXPECT_TRUE(whole);
}

TEST_F(GridKeyExtras, LaunchEditOpensTheEditorAfterTheCurrentMessage) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  GoTo(1, 1);
  // The current cell moves at once, but the editor only opens when the posted message is handled.
  Grid->LaunchEdit(3, 4);
  EXPECT_EQ(Current(), QPoint(3, 4));
  EXPECT_FALSE(Grid->EditorMode()) << "not before the posted message";
  vcltest::Pump();
  EXPECT_TRUE(Grid->EditorMode());
  ASSERT_NE(Grid->InplaceEditor(), nullptr);
  // The editor starts with FillGrid's text for (3, 4).
  EXPECT_EQ(Grid->InplaceEditor()->Text(), u"c3r4"_qs);
}

TEST_F(GridKeyExtras, NextEditGoesToTheNeighbouringCellOrFilterEdit) {
  struct TCase {
    const char* Name;
    bool FilterRow;
    QPoint From;
    bool Forward;
    QPoint Cell;       // current cell afterwards (no filter row)
    QPoint FixedEdit;  // header cell edited afterwards (filter row)
  };
  const std::vector<TCase> cases = {
      {"forward to the next cell", false, {2, 3}, true, {3, 3}, {-1, -1}},
      {"backward to the previous cell", false, {2, 3}, false, {1, 3}, {-1, -1}},
      {"forward past the row's end", false, {7, 3}, true, {1, 4}, {-1, -1}},
      {"the next filter edit", true, {2, 0}, true, {-1, -1}, {3, 0}},
      {"the previous filter edit", true, {2, 0}, false, {-1, -1}, {1, 0}},
      {"back from column 0 to the last column", true, {0, 0}, false, {-1, -1}, {7, 0}},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Reset();
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
    // Enter does not advance, so any move comes from NextEdit itself.
    ASSERT_FALSE(Grid->Navigation()->AdvanceOnEnter()) << "NextEdit advances whatever the Enter setting";
    if (tc.FilterRow) {
      // With the filter edit on row 0, From lies in the header row. Backward from column 0 wraps
      // to column 7, the last column.
      Grid->FilterEdit()->SetEnabled(true);
      Grid->FilterEdit()->SetRow(0);
      // The current cell is put in the data area at (2, 3); the test expects only the fixed-cell
      // edit to change.
      GoTo(2, 3);
    } else {
      GoTo(tc.From.x(), tc.From.y());
    }
    Grid->NextEdit(tc.From.x(), tc.From.y(), tc.Forward);
    vcltest::Pump();
    if (tc.FilterRow) {
      EXPECT_EQ(Grid->FixedCellEditing(), TPoint(tc.FixedEdit.x(), tc.FixedEdit.y()));
      // Closes the header edit that NextEdit opened.
      Grid->StopFixedCellEdit();
    } else {
      EXPECT_EQ(Current(), tc.Cell);
    }
  }
}

TEST_F(GridKeyExtras, EllipsClickStartsFromTheTextAndAsksTheApplication) {
  struct TCase {
    const char* Name;
    bool Handler;
    bool HideColumn1;
    QString Result;
    int RealCol;
  };
  // Without a handler, Result becomes the text itself. When column 1 is hidden, display column 3
  // is real column 4, and that is what the handler hears.
  const std::vector<TCase> cases = {
      {"no handler: the text itself", false, false, u"abc"_qs, -1},
      {"the handler changes it", true, false, u"abc!"_qs, 3},
      {"the handler hears the real column", true, true, u"abc!"_qs, 4},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Reset();
    if (tc.HideColumn1) Grid->HideColumn(1);
    GoTo(3, 2);
    int heardCol = -1, heardRow = -1;
    if (tc.Handler)
      Grid->OnEllipsClick = [&](TObject*, int ACol, int ARow, QString& S) {
        heardCol = ACol;
        heardRow = ARow;
        S += u'!';
      };
    // Starts as "old", so the checks show Result is rebuilt from Text rather than appended to.
    QString result = u"old"_qs;
    Grid->Ellips(u"abc"_qs, result);
    EXPECT_EQ(result, tc.Result);
    EXPECT_EQ(heardCol, tc.RealCol);
    if (tc.Handler) EXPECT_EQ(heardRow, 2);
  }
}

TEST_F(GridKeyExtras, TheSearchPanelIs34PixelsTimesAScaleOfAtLeastOne) {
  for (double scale : {0.5, 1.0, 1.25, 1.5, 2.0}) {
    SCOPED_TRACE(scale);
    Grid->Scale = scale;
    // For example, scale 2.0 gives 68 and 1.5 gives 51, while 0.5 is raised to 1 and gives 34.
    EXPECT_EQ(Grid->GetSearchPanelHeight(), int(Round(34 * std::max(1.0, scale))));
  }
  Grid->Scale = 0.5;
  EXPECT_EQ(Grid->GetSearchPanelHeight(), 34) << "a scale below 1 counts as 1";
}

TEST_F(GridKeyExtras, IsFixedHoverCellFollowsTheHoverSetting) {
  struct TCase {
    const char* Name;
    THoverFixedCells Mode;
    QPoint Cell;
    bool Hover;
  };
  const std::vector<TCase> cases = {
      {"none: a header cell", hfNone, {2, 0}, false},
      {"fixed rows: a header cell", hfFixedRows, {2, 0}, true},
      {"fixed rows: a row header", hfFixedRows, {0, 3}, false},
      {"fixed columns: a row header", hfFixedColumns, {0, 3}, true},
      {"fixed columns: a header cell", hfFixedColumns, {2, 0}, false},
      {"all: the corner", hfAll, {0, 0}, true},
      {"all: a normal cell", hfAll, {2, 3}, false},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    // Runs without Reset; the mode and handler are set anew in each case.
    Grid->SetHoverFixedCells(tc.Mode);
    // The handler is cleared so the first check sees the grid's own answer.
    Grid->OnIsFixedHoverCell = nullptr;
    EXPECT_EQ(Grid->IsFixedHoverCell(tc.Cell.x(), tc.Cell.y()), tc.Hover);
    // The application may turn the answer round, except with hfNone.
    int asked = 0;
    Grid->OnIsFixedHoverCell = [&](TObject*, int, int, bool& Result) {
      ++asked;
      Result = !Result;
    };
    // With hfNone the handler is never asked and the result stays false. Every other mode hands
    // the handler the grid's answer to invert.
    EXPECT_EQ(Grid->IsFixedHoverCell(tc.Cell.x(), tc.Cell.y()), tc.Mode == hfNone ? false : !tc.Hover);
    EXPECT_EQ(asked, tc.Mode == hfNone ? 0 : 1);
  }
}

}  // namespace

// --- arrows on a merged area at the grid's edge ------------------------------------

// An arrow toward the grid's edge from a merged area that reaches the last
// column or row leaves the current cell where it is; the arrow the other
// way goes to the shown cell before the area. Generated: an area over the
// last two columns, one over two columns of the last row and one over the
// last two rows, each with its base column shown and hidden, each key both
// ways.
TEST_F(GridKeyExtras, AnArrowPastAMergedAreaAtTheEdgeKeepsTheCurrentCell) {
  // lastCol is 7 and lastRow is 9, so the areas cover columns 6 to 7 on row 4, columns 3 to 4 on
  // row 9, and columns 3 to 4 on rows 8 to 9.
  const int lastCol = Grid->ColCount() - 1, lastRow = Grid->RowCount() - 1;
  struct TArea {
    const char* Name;
    int Col, Row, SpanX, SpanY;  // real
    WORD Toward, Away;
  };
  const TArea areas[] = {
      {"area over the last two columns", lastCol - 1, 4, 2, 1, VK_RIGHT, VK_LEFT},
      {"area over two columns of the last row", 3, lastRow, 2, 1, VK_DOWN, VK_UP},
      {"area over the last two rows", 3, lastRow - 1, 2, 2, VK_DOWN, VK_UP},
  };
  int cases = 0;
  for (const TArea& a : areas)
    for (bool baseHidden : {false, true})
      for (bool toward : {true, false}) {
        const QString name = QStringLiteral("%1, base column %2, %3")
                                 .arg(QString::fromLatin1(a.Name), baseHidden ? u"hidden"_qs : u"shown"_qs,
                                      toward ? u"toward the edge"_qs : u"away from it"_qs);
        SCOPED_TRACE(name.toStdString());
        ++cases;
        // Undoes the previous case's hide and merge. GoTo(1, 1) then moves the current cell away
        // before the new merge.
        Grid->UnHideColumnsAll();
        Grid->SplitAllCells();
        GoTo(1, 1);
        Grid->MergeCells(a.Col, a.Row, a.SpanX, a.SpanY);
        if (baseHidden) Grid->HideColumn(a.Col);
        // The area's first shown column, on its base row.
        const int areaCol = Grid->RealToDisplCol(baseHidden ? a.Col + 1 : a.Col);
        GoTo(areaCol, a.Row);
        ASSERT_EQ(Current(), QPoint(areaCol, a.Row));
        // Away from a right-edge area goes one column left. Otherwise it goes one row above the
        // base row, so row 7 for the two-row area.
        const QPoint want = toward                 ? Current()
                            : a.Toward == VK_RIGHT ? QPoint(areaCol - 1, a.Row)
                                                   : QPoint(areaCol, a.Row - 1);
        vcltest::Key(toward ? a.Toward : a.Away);
        vcltest::Pump();
        EXPECT_EQ(Current(), want);
      }
  // Three areas, base shown or hidden, each key both ways: 3 × 2 × 2 = 12.
  EXPECT_EQ(cases, 12);
  // Restores an unmerged grid with every column shown.
  Grid->UnHideColumnsAll();
  Grid->SplitAllCells();
}

// A grid whose rows or columns are all fixed (a drop-down's grid before the
// program fills it: FixedRowAlways keeps its header row) has no cell to go
// to: every arrow and page key raises nothing and leaves the current cell
// inside the grid. Generated: rows, columns or both all fixed, with and
// without a fixed column beside them, each key.
TEST_F(GridKeyExtras, ArrowsInAGridWithOnlyFixedRowsOrColumnsRaiseNothing) {
  QStringList raised;
  // Every exception that reaches the application is collected, so a raising key shows up as a
  // message.
  Application->OnException = [&](TObject*, const Exception& E) { raised << E.Message(); };
  struct TShape {
    const char* Name;
    int Cols, Rows, FixedCols;
  };
  const TShape shapes[] = {
      {"only the fixed row", 5, 1, 0},
      {"only the fixed row, beside a fixed column", 5, 1, 1},
      {"only the fixed column", 1, 5, 1},
      {"one fixed cell", 1, 1, 1},
  };
  const WORD keys[] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_HOME, VK_END, VK_PRIOR, VK_NEXT};
  Grid->SetFixedRowAlways(true);
  Grid->SetFixedColAlways(true);
  int cases = 0;
  for (const TShape& shape : shapes) {
    // The grid gets at least two columns and rows while the fixed counts are set. It is then
    // shrunk to the shape, leaving only fixed cells.
    Grid->SetColCount(std::max(shape.Cols, 2));
    Grid->SetRowCount(std::max(shape.Rows, 2));
    Grid->SetFixedCols(shape.FixedCols);
    Grid->SetFixedRows(1);
    Grid->SetColCount(shape.Cols);
    Grid->SetRowCount(shape.Rows);
    ASSERT_TRUE(Grid->RowCount() == Grid->FixedRows() || Grid->ColCount() == Grid->FixedCols())
        << shape.Name << ": " << Grid->ColCount() << " x " << Grid->RowCount() << ", fixed " << Grid->FixedCols()
        << " x " << Grid->FixedRows();
    // Focus makes the keys reach the grid.
    Grid->SetFocus();
    vcltest::Pump();
    for (WORD key : keys) {
      SCOPED_TRACE(testing::Message() << shape.Name << ", key " << key);
      ++cases;
      vcltest::Key(key);
      vcltest::Pump();
      EXPECT_TRUE(Grid->Col() >= 0 && Grid->Col() < Grid->ColCount() && Grid->Row() >= 0 &&
                  Grid->Row() < Grid->RowCount())
          << Grid->Col() << "," << Grid->Row();
      // Cleared after each key so a failure names only the key that raised.
      EXPECT_TRUE(raised.isEmpty()) << raised.join(u"; ").toStdString();
      raised.clear();
    }
  }
  Application->OnException = nullptr;
  // Four shapes times eight keys gives 32 cases.
  EXPECT_EQ(cases, 32);
}
