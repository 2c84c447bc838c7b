// What travels with columns and rows when they are removed, inserted,
// hidden or moved: a hidden column keeps its real place and no empty
// column appears in its stead, the column order list holds every real
// column, a suppressed column keeps its remembered width, cell controls
// stay with the rows they sit in, the picks left after a removal follow
// the persistent-selection rule; and what a whole-grid sort tells and keeps
// of the current row.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "grid/model/KitGrid.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace {

// One row of letters A, B, C ... over Cols columns, no fixed cells.
std::unique_ptr<TKitStringGrid> LetterGrid(int Cols, int Rows = 2) {
  auto g = NewGrid();
  g->SetFixedRows(0);
  g->SetFixedCols(0);
  g->SetColCount(Cols);
  g->SetRowCount(Rows);
  for (int c = 0; c < Cols; ++c) g->SetCells(c, 0, QString(QChar(u'A' + c)));
  return g;
}

// The shown row 0, left to right.
QString ShownRow0(TKitStringGrid& g) {
  QString out;
  for (int c = 0; c < g.ColCount(); ++c) {
    const QString text = g.Cells(g.DisplToRealCol(c), 0);  // the cell accessors take real columns
    out += text.isEmpty() ? u"_"_qs : text;
  }
  return out;
}

// ---------------------------------------------------------------------------
// Removing columns beside a hidden column

struct TRemoveColsCase {
  const char* Name;
  std::function<void(TKitStringGrid&)> Act;
  QString ShownAfter;   // row 0 as shown afterwards
  QString AllAfter;     // row 0 once every column is shown again
};

class RemoveColsBesideHidden : public ::testing::TestWithParam<TRemoveColsCase> {};

TEST_P(RemoveColsBesideHidden, LeavesNoEmptyColumnAndKeepsTheHiddenOne) {
  const TRemoveColsCase& tc = GetParam();
  auto g = LetterGrid(3);
  g->HideColumn(2);
  tc.Act(*g);
  EXPECT_EQ(ShownRow0(*g), tc.ShownAfter);
  // Every column the grid counts is a real column with its cells.
  EXPECT_EQ(g->TotalColCount(), tc.AllAfter.size());
  EXPECT_TRUE(g->IsHiddenColumn(g->TotalColCount() - 1));
  g->UnHideColumnsAll();
  EXPECT_EQ(ShownRow0(*g), tc.AllAfter);
  EXPECT_EQ(g->UpdateCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    GridColumns, RemoveColsBesideHidden,
    ::testing::Values(
        // Every shown column asked for: one shown column stays (the last of
        // the block), as a grid without hidden columns keeps its last one.
        TRemoveColsCase{"RemoveColsEveryShownColumn", [](TKitStringGrid& g) { g.RemoveCols(0, 2); }, u"B"_qs,
                        u"BC"_qs},
        TRemoveColsCase{"RemoveUnSelectedColsNothingPicked",
                        [](TKitStringGrid& g) {
                          g.MouseActions()->SetDisjunctColSelect(true);
                          g.RemoveUnSelectedCols();
                        },
                        u"A"_qs, u"AC"_qs}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------
// The column order list with a hidden column

TEST(GridColumnOrder, HoldsEveryRealColumnAndResetsPastAHiddenOne) {
  auto g = LetterGrid(4);
  g->HideColumn(1);
  g->MoveColumn(2, 0);  // shown: A C D -> D A C
  EXPECT_EQ(ShownRow0(*g), u"DAC"_qs);
  ASSERT_EQ(g->ColumnOrder()->Count(), 4);
  EXPECT_EQ(g->ColumnAtPosition(0), 3);
  EXPECT_EQ(g->ColumnPosition(3), 0);
  g->ResetColumnOrder();
  EXPECT_EQ(ShownRow0(*g), u"ABCD"_qs);
}

// ---------------------------------------------------------------------------
// A suppressed column keeps its remembered width

struct TSuppressedCase {
  const char* Name;
  std::function<void(TKitStringGrid&)> Act;
  int ColumnAfter;  // where the suppressed column C stands afterwards
};

class SuppressedColumnWidth : public ::testing::TestWithParam<TSuppressedCase> {};

TEST_P(SuppressedColumnWidth, SurvivesTheOperation) {
  const TSuppressedCase& tc = GetParam();
  auto g = LetterGrid(5);
  g->SetColWidths(2, 77);
  g->SuppressColumn(2);
  tc.Act(*g);
  ASSERT_EQ(g->Cells(g->DisplToRealCol(tc.ColumnAfter), 0), u"C"_qs);
  EXPECT_TRUE(g->IsSuppressedColumn(tc.ColumnAfter));
  EXPECT_EQ(g->ColWidths(tc.ColumnAfter), 0);
  g->UnSuppressAllColumns();
  EXPECT_EQ(g->ColWidths(tc.ColumnAfter), 77);
}

INSTANTIATE_TEST_SUITE_P(
    GridColumns, SuppressedColumnWidth,
    ::testing::Values(TSuppressedCase{"MoveColumnElsewhere", [](TKitStringGrid& g) { g.MoveColumn(0, 1); }, 2},
                      TSuppressedCase{"MoveColumnItself", [](TKitStringGrid& g) { g.MoveColumn(2, 0); }, 0},
                      TSuppressedCase{"ColumnAtPosition", [](TKitStringGrid& g) { g.ColumnAtPosition(0); }, 2},
                      TSuppressedCase{"SetColumnOrder", [](TKitStringGrid& g) { g.SetColumnOrder(); }, 2},
                      TSuppressedCase{"InsertColsBefore", [](TKitStringGrid& g) { g.InsertCols(0, 1); }, 3},
                      TSuppressedCase{"AddColumn", [](TKitStringGrid& g) { g.AddColumn(); }, 2},
                      TSuppressedCase{"RemoveColsBefore", [](TKitStringGrid& g) { g.RemoveCols(0, 1); }, 1},
                      TSuppressedCase{"SwapColumns", [](TKitStringGrid& g) { g.SwapColumns(2, 4); }, 4},
                      TSuppressedCase{"HideColumnBefore", [](TKitStringGrid& g) { g.HideColumn(0); }, 1},
                      TSuppressedCase{"HideAndShowColumnBefore",
                                      [](TKitStringGrid& g) {
                                        g.HideColumn(0);
                                        g.HideColumn(3);
                                        g.UnHideColumnsAll();
                                      },
                                      2}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------
// Cell controls travel with the rows MoveRows moves

TEST(GridRows, MoveRowsCarriesTheCellControlsOfTheMovedRows) {
  auto g = LetterGrid(2, 6);
  for (int r = 0; r < 6; ++r) g->SetCells(0, r, QString(QChar(u'a' + r)));
  auto* inBlock = new TEdit(g.get());  // owned by the grid
  auto* outside = new TEdit(g.get());
  g->SetCellControls(1, 2, inBlock);
  g->SetCellControls(1, 3, outside);
  inBlock->SetVisible(true);
  outside->SetVisible(true);
  g->MoveRows(1, 4, 2);  // a b c d e f -> a d b c e f
  ASSERT_EQ(g->Cells(0, 3), u"c"_qs);
  ASSERT_EQ(g->ControlList()->Count(), 2);
  auto rowOf = [&](TControl* Control) {
    for (int i = 0; i < g->ControlList()->Count(); ++i)
      if (g->ControlList()->Control(i)->Control == Control) return g->ControlList()->Control(i)->Y;
    return -1;
  };
  EXPECT_EQ(rowOf(inBlock), 3);
  EXPECT_EQ(rowOf(outside), 1);
  EXPECT_TRUE(inBlock->Visible());
  EXPECT_EQ(g->UpdateCount(), 0);
}

// ---------------------------------------------------------------------------
// The picks left after RemoveUnSelectedRows

struct TPicksCase {
  const char* Name;
  bool Hotmail;
  bool Persistent;
  bool RemainingPicked;
};

class RemoveUnSelectedRowsPicks : public ::testing::TestWithParam<TPicksCase> {};

TEST_P(RemoveUnSelectedRowsPicks, FollowThePersistentSelection) {
  const TPicksCase& tc = GetParam();
  auto g = LetterGrid(2, 6);
  g->SetFixedRows(1);
  for (int r = 1; r < 6; ++r) g->SetCells(1, r, QString::number(r));
  g->MouseActions()->SetDisjunctRowSelect(true);
  if (tc.Hotmail) g->MouseActions()->SetHotmailRowSelect(true);
  g->MouseActions()->SetRowSelectPersistent(tc.Persistent);
  g->SetRowSelect(2, true);
  g->SetRowSelect(4, true);
  g->RemoveUnSelectedRows();
  ASSERT_EQ(g->RowCount(), 3);
  EXPECT_EQ(g->Cells(1, 1), u"2"_qs);
  EXPECT_EQ(g->Cells(1, 2), u"4"_qs);
  for (int r = 1; r < g->RowCount(); ++r) EXPECT_EQ(g->DisplayRowSelected(r), tc.RemainingPicked) << r;
}

INSTANTIATE_TEST_SUITE_P(GridRows, RemoveUnSelectedRowsPicks,
                         ::testing::Values(TPicksCase{"Plain", false, false, false},
                                           TPicksCase{"Persistent", false, true, true},
                                           TPicksCase{"HotmailOnly", true, false, false},
                                           TPicksCase{"HotmailPersistent", true, true, true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------
// The current row around a whole-grid sort

// One header row, then one data row per text.
std::unique_ptr<TKitStringGrid> SortColumnGrid(const QStringList& Texts) {
  auto g = NewGrid();
  g->SetColCount(2);
  g->SetRowCount(int(Texts.size()) + 1);
  g->SetFixedRows(1);
  g->SetFixedCols(0);
  g->SetCells(0, 0, u"H"_qs);
  for (int r = 0; r < Texts.size(); ++r) g->SetCells(0, r + 1, Texts[r]);
  return g;
}

TEST(GridSortRows, RowChangedIsToldInsideTheUpdateBracket) {
  auto g = SortColumnGrid({u"c"_qs, u"a"_qs, u"b"_qs});
  g->Navigation()->SetMoveRowOnSort(false);
  g->SetRow(2);
  int told = 0, updating = -1, rows = -1;
  g->OnRowChanged = [&](TObject*, int, int) {
    ++told;
    updating = g->UpdateCount();
    rows = g->RowCount();
  };
  g->Sort(0, sdAscending);
  EXPECT_EQ(told, 1);
  EXPECT_GT(updating, 0) << "the handler runs before the bracket closes";
  EXPECT_EQ(rows, 4) << "and sees the grid's own rows";
  EXPECT_EQ(g->UpdateCount(), 0);

  // A handler that raises: the grid is restored and the bracket closed.
  g->OnRowChanged = [&](TObject*, int, int) { throw EKitGridError(u"refused"_qs); };
  EXPECT_THROW(g->Sort(0, sdDescending), EKitGridError);
  EXPECT_EQ(g->UpdateCount(), 0);
  EXPECT_EQ(g->RowCount(), 4);
  EXPECT_EQ(g->GridCells(0, 1), u"c"_qs);
}

TEST(GridSortIndexed, TheCurrentRowKeepsItsPickWhenItMoves) {
  for (const bool picked : {true, false}) {
    auto g = SortColumnGrid({u"c"_qs, u"a"_qs, u"b"_qs, u"d"_qs});
    g->Navigation()->SetMoveRowOnSort(true);
    g->MouseActions()->SetDisjunctRowSelect(true);
    g->SetRow(1);  // "c"
    g->SetRowSelect(1, picked);
    g->SetRowSelect(3, !picked);  // "b": the row that lands where "c" was
    g->SortIndexes()->AddIndex(0, true);
    g->QSortIndexed();
    ASSERT_EQ(g->GridCells(0, g->Row()), u"c"_qs);
    EXPECT_EQ(g->DisplayRowSelected(g->Row()), picked) << picked;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Cell controls travel with their columns when columns are inserted or
// removed, hidden columns among them

struct TControlColumnCase {
  const char* Name;
  std::function<void(TKitStringGrid&)> Step;
  const char* Shown;  // the shown row 0 after the step
  bool Kept;          // the control's column is still there
};

class ControlColumns : public ::testing::TestWithParam<TControlColumnCase> {};

TEST_P(ControlColumns, TheControlStaysOverItsOwnCell) {
  const TControlColumnCase& tc = GetParam();
  auto g = LetterGrid(6, 3);  // A B C D E F
  g->HideColumn(1);           // B hidden
  auto* edit = new TEdit(g.get());
  g->SetCellControls(4, 1, edit);  // over E (real column 4)
  edit->SetVisible(true);
  tc.Step(*g);
  ASSERT_EQ(ShownRow0(*g), QString::fromLatin1(tc.Shown));
  if (!tc.Kept) {
    EXPECT_EQ(g->ControlList()->Count(), 0) << "a control whose column went leaves with it";
    EXPECT_FALSE(edit->Visible());
    return;
  }
  ASSERT_EQ(g->ControlList()->Count(), 1);
  const int x = g->ControlList()->Control(0)->X;
  EXPECT_EQ(g->Cells(x, 0), u"E"_qs) << "the control sits at real column " << x;
  EXPECT_EQ(g->CellControls(x, 1), edit);
}

INSTANTIATE_TEST_SUITE_P(
    GridColumns, ControlColumns,
    ::testing::Values(
        TControlColumnCase{"InsertBefore", [](TKitStringGrid& g) { g.InsertCols(1, 2); }, "A__CDEF", true},
        TControlColumnCase{"InsertAfter", [](TKitStringGrid& g) { g.InsertCols(4, 1); }, "ACDE_F", true},
        TControlColumnCase{"AddColumn", [](TKitStringGrid& g) { g.AddColumn(); }, "ACDEF_", true},
        TControlColumnCase{"RemoveBefore", [](TKitStringGrid& g) { g.RemoveCols(2, 1); }, "ADEF", true},
        TControlColumnCase{"RemoveTheHiddenBefore", [](TKitStringGrid& g) { g.RemoveCols(1, 1); }, "ACDEF", true},
        TControlColumnCase{"RemoveAfter", [](TKitStringGrid& g) { g.RemoveCols(5, 1); }, "ACDE", true},
        TControlColumnCase{"RemoveItsColumn", [](TKitStringGrid& g) { g.RemoveCols(3, 2); }, "ACF", false}),
    [](const auto& Info) { return std::string(Info.param.Name); });
