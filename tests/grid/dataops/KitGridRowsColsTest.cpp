// Emptying, inserting and removing rows and columns, and hidden columns:
// texts and records move together and are freed once, the counts and lists
// stay in step, hidden columns keep their cells and widths.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "grid/model/KitGrid.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace {

// Builds a grid with no fixed rows or columns, sized Cols by Rows, and fills each cell with its
// column letter followed by its row number. For example, column 2 in row 3 gives 'a' + 2 = 'c', so
// the text is "c3".
std::unique_ptr<TKitStringGrid> Filled(int Cols, int Rows) {
  auto g = NewGrid();
  g->SetFixedRows(0);
  g->SetFixedCols(0);
  g->SetColCount(Cols);
  g->SetRowCount(Rows);
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Cols; ++c) g->SetCells(c, r, QStringLiteral("%1%2").arg(QChar(u'a' + c)).arg(r));
  return g;
}

// Reads column c from top to bottom through GridCells, one entry for each of RowCount rows, so the
// lists the tests compare show the row order after each operation.
QStringList Column(TKitStringGrid& g, int c) {
  QStringList out;
  for (int r = 0; r < g.RowCount(); ++r) out << g.GridCells(c, r);
  return out;
}

TEST(GridClear, EmptiesEveryCellAndKeepsTheShape) {
  auto g = Filled(3, 4);
  g->SetFixedRows(1);
  g->SetFixedCols(1);
  g->SetColWidths(2, 77);
  g->SetColors(1, 2, 0x00FF00);
  g->HideColumn(1);
  g->Clear();
  EXPECT_EQ(g->RowCount(), 4);
  // Three columns with one hidden leave a count of two, and Clear does not change it.
  EXPECT_EQ(g->ColCount(), 2);
  EXPECT_EQ(g->FixedRows(), 1);
  EXPECT_TRUE(g->IsHiddenColumn(1));
  // Clear drops the colour record set at (1,2), not just the texts.
  EXPECT_FALSE(g->HasCellProperties(1, 2));
  // The loop reads three columns, one more than ColCount now reports, so the hidden column's cells
  // are checked as well.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(g->GridCells(c, r), QString()) << c << "," << r;
  // With ClearTextOnly, the next Clear empties the text but keeps the colour set just before it,
  // as the last check shows.
  g->SetClearTextOnly(true);
  g->UnHideColumn(1);
  g->SetCells(1, 1, u"x"_qs);
  g->SetColors(1, 1, 0x0000FF);
  g->Clear();
  EXPECT_EQ(g->GridCells(1, 1), QString());
  EXPECT_EQ(g->Colors(1, 1), 0x0000FF);
}

TEST(GridRows, InsertAndRemoveMoveTextsRecordsAndLists) {
  auto g = Filled(2, 5);
  // Row-modified flags are kept only while ShowModified is enabled.
  g->ShowModified()->SetEnabled(true);
  g->SetRowModified(3, true);
  g->SetColors(0, 3, 0x123456);
  // Two empty rows go in at index 1, so old rows 1 to 4 move to 3 to 6. The record and the
  // modified flag of row 3 move with it to row 5.
  g->InsertRows(1, 2);
  EXPECT_EQ(g->RowCount(), 7);
  EXPECT_EQ(Column(*g, 0), (QStringList{u"a0"_qs, QString(), QString(), u"a1"_qs, u"a2"_qs, u"a3"_qs, u"a4"_qs}));
  EXPECT_EQ(g->Colors(0, 5), 0x123456);
  EXPECT_TRUE(g->RowModified(5));
  EXPECT_FALSE(g->RowModified(3));
  // Indexes 1 to 3 hold the two inserted rows and a1. Once they are removed, a3 and its record and
  // flag move from 5 to 2.
  g->RemoveRows(1, 3);
  EXPECT_EQ(Column(*g, 0), (QStringList{u"a0"_qs, u"a2"_qs, u"a3"_qs, u"a4"_qs}));
  EXPECT_EQ(g->Colors(0, 2), 0x123456);
  EXPECT_TRUE(g->RowModified(2));
  g->RemoveRows(g->RowCount(), 1);  // nothing
  // Index 2 holds a3 at this point.
  g->RemoveRows(2, 1);              // the row with the record: freed once
  EXPECT_EQ(Column(*g, 0), (QStringList{u"a0"_qs, u"a2"_qs, u"a4"_qs}));
  g->AddRow();
  // AddRow appends one empty row after a4.
  EXPECT_EQ(Column(*g, 1), (QStringList{u"b0"_qs, u"b2"_qs, u"b4"_qs, QString()}));
  // Every operation above has closed its update bracket.
  EXPECT_EQ(g->UpdateCount(), 0);
}

TEST(GridRows, RemoveRowListAndDuplicates) {
  auto g = Filled(2, 6);
  TIntList list(-1, -1);
  list.Add(1);
  list.Add(4);
  g->SetColors(1, 5, 0x55);
  // Listed rows 1 and 4 (a1 and a4) are removed, so the colour record of row 5 ends at row 3.
  g->RemoveRowList(&list);
  EXPECT_EQ(Column(*g, 0), (QStringList{u"a0"_qs, u"a2"_qs, u"a3"_qs, u"a5"_qs}));
  EXPECT_EQ(g->Colors(1, 3), 0x55);

  auto d = Filled(1, 5);
  const QStringList texts{u"Paris"_qs, u"paris"_qs, u"Lyon"_qs, u"PARIS"_qs, u"Lyon"_qs};
  for (int r = 0; r < 5; ++r) d->SetCells(0, r, texts[r]);
  d->RemoveDuplicates(0, true);  // case-sensitive: only the exact repeat goes
  EXPECT_EQ(Column(*d, 0), (QStringList{u"Paris"_qs, u"paris"_qs, u"Lyon"_qs, u"PARIS"_qs}));
  // Without case, paris and PARIS repeat Paris. The first of each text stays, so only Paris and
  // Lyon are left.
  d->RemoveDuplicates(0, false);
  EXPECT_EQ(Column(*d, 0), (QStringList{u"Paris"_qs, u"Lyon"_qs}));
}

TEST(GridColumns, InsertRemoveAndHide) {
  auto g = Filled(4, 2);
  g->SetColWidths(2, 55);
  // Inserting one column at 1 shifts b to d right by one. The width set for column 2 (c) follows
  // it to index 3.
  g->InsertCols(1, 1);
  EXPECT_EQ(gridtest::RowTexts(*g, 0), (QStringList{u"a0"_qs, QString(), u"b0"_qs, u"c0"_qs, u"d0"_qs}));
  EXPECT_EQ(g->ColWidths(3), 55);
  // This removes the inserted empty column and b, leaving a, c and d. The width 55 now sits at
  // index 1.
  g->RemoveCols(1, 2);
  EXPECT_EQ(gridtest::RowTexts(*g, 1), (QStringList{u"a1"_qs, u"c1"_qs, u"d1"_qs}));
  EXPECT_EQ(g->ColWidths(1), 55);

  // Hidden: out of the count and the display, cells and width kept.
  g->SetColWidths(2, 33);
  // Hiding c leaves two shown columns, and display column 1 now shows real column 2 (d), both ways
  // round.
  g->HideColumn(1);
  EXPECT_EQ(g->ColCount(), 2);
  EXPECT_EQ(g->NumHiddenColumns(), 1);
  EXPECT_EQ(g->DisplToRealCol(1), 2);
  EXPECT_EQ(g->RealToDisplCol(2), 1);
  EXPECT_EQ(g->Cells(g->RealColIndex(1), 0), u"d0"_qs);
  // The width of d is read through its display index 1.
  EXPECT_EQ(g->ColWidths(1), 33);
  g->HideColumns(0, 2);  // never the last visible column
  EXPECT_EQ(g->ColCount(), 1);
  g->UnHideColumnsAll();
  EXPECT_EQ(g->ColCount(), 3);
  // Unhiding brings back c's width of 55 and d's width of 33 in their old places.
  EXPECT_EQ(g->ColWidths(1), 55);
  EXPECT_EQ(g->ColWidths(2), 33);
  EXPECT_EQ(gridtest::RowTexts(*g, 1), (QStringList{u"a1"_qs, u"c1"_qs, u"d1"_qs}));
}

// ---------------------------------------------------------------------------
// Row operations and the lists that go with rows

// A user object that counts its own destruction.
struct TFreeCounter : TObject {
  // Each instance adds one to the counter it points at when it is destroyed, so that int must
  // outlive every instance. In the tests below it is declared before the grid.
  explicit TFreeCounter(int* Freed) : Freed(Freed) {}
  ~TFreeCounter() override { ++*Freed; }
  int* Freed;
};

TEST(GridRows, RemovalsAndInsertionsRenumberHiddenRowRecords) {
  // Two rows above a hidden row leave: its record's index drops by two,
  // whichever removal; two rows entering above raise it by two.
  struct Case {
    const char* Name;
    std::function<void(TKitStringGrid&)> Op;
    // The index where the hidden row a5 stands afterwards. It drops 5 → 3 for the removals, rises
    // 5 → 7 for the insertion, and stays 5 for the removal below it.
    int Idx;
    bool RecordGoes;  // the record of row a1 goes with its row
  } cases[] = {
      {"RemoveRows", [](TKitStringGrid& g) { g.RemoveRows(1, 2); }, 3, true},
      {"RemoveRowsEx", [](TKitStringGrid& g) { g.RemoveRowsEx(1, 2); }, 3, true},
      {"RemoveRowRange", [](TKitStringGrid& g) { g.RemoveRowRange(1, 2); }, 3, true},
      {"DeleteRowsEx", [](TKitStringGrid& g) { g.DeleteRowsEx(1, 2, true); }, 3, true},
      {"RemoveRowList",
       [](TKitStringGrid& g) {
         TIntList list(-1, -1);
         list.Add(1);
         list.Add(2);
         g.RemoveRowList(&list);
       },
       3, true},
      {"InsertRows", [](TKitStringGrid& g) { g.InsertRows(1, 2); }, 7, false},
      {"RemoveRows below", [](TKitStringGrid& g) { g.RemoveRows(6, 2); }, 5, false},
  };
  for (const Case& c : cases) {
    auto g = Filled(2, 10);
    g->HideRow(5);
    // Taken after HideRow and before the record is set, so one live record more means the record
    // of row 1 survived.
    const int live = TCellProperties::LiveCount();
    g->SetColors(1, 1, 0x33);  // a record in row a1
    c.Op(*g);
    EXPECT_TRUE(g->IsHiddenRow(c.Idx)) << c.Name;
    EXPECT_EQ(g->AllCells(0, c.Idx), u"a5"_qs) << c.Name;
    // The display row at the hidden row's index shows the next real row.
    EXPECT_EQ(g->RealRowIndex(c.Idx), c.Idx + 1) << c.Name;
    g->UnHideRowsAll();
    EXPECT_EQ(g->Cells(0, c.Idx), u"a5"_qs) << c.Name;
    EXPECT_EQ(TCellProperties::LiveCount(), live + (c.RecordGoes ? 0 : 1)) << c.Name;
    EXPECT_EQ(g->UpdateCount(), 0) << c.Name;
  }
}

TEST(GridRows, PerRowListsFollowTheirRows) {
  struct Case {
    const char* Name;
    std::function<void(TKitStringGrid&)> Op;
    // -1 means that row was removed. For example, RemoveRowList of rows 1 and 4 takes a4 and moves
    // a2 to 1 and a6 to 4.
    std::vector<int> Where;  // where rows 2, 4 and 6 stand afterwards
  } cases[] = {
      {"RemoveRows", [](TKitStringGrid& g) { g.RemoveRows(3, 1); }, {2, 3, 5}},
      {"RemoveRowsEx", [](TKitStringGrid& g) { g.RemoveRowsEx(0, 2); }, {0, 2, 4}},
      {"RemoveRowRange", [](TKitStringGrid& g) { g.RemoveRowRange(5, 1); }, {2, 4, 5}},
      {"RemoveRowList",
       [](TKitStringGrid& g) {
         TIntList list(-1, -1);
         list.Add(1);
         list.Add(4);
         g.RemoveRowList(&list);
       },
       {1, -1, 4}},
      {"InsertRows", [](TKitStringGrid& g) { g.InsertRows(3, 2); }, {2, 6, 8}},
      {"AddRow", [](TKitStringGrid& g) { g.AddRow(); }, {2, 4, 6}},
  };
  for (const Case& c : cases) {
    auto g = Filled(2, 8);
    g->ShowModified()->SetEnabled(true);
    // Turns on the separate row selection, whose flags and SelectedRows list are checked below.
    g->MouseActions()->SetDisjunctRowSelect(true);
    auto* edit = new TEdit(g.get());  // owned by the grid
    // The control sits in a6's row, so its Y must follow Where[2].
    g->SetCellControls(1, 6, edit);
    g->SetRowModified(2, true);
    g->SetRowEnabled(4, false);
    g->SetRowSelect(6, true);
    c.Op(*g);
    // Finds a row by its column-0 text and returns -1 when no row holds it.
    auto where = [&](const QString& Name) {
      for (int r = 0; r < g->RowCount(); ++r)
        if (g->Cells(0, r) == Name) return r;
      return -1;
    };
    EXPECT_EQ(where(u"a2"_qs), c.Where[0]) << c.Name;
    EXPECT_EQ(where(u"a4"_qs), c.Where[1]) << c.Name;
    EXPECT_EQ(where(u"a6"_qs), c.Where[2]) << c.Name;
    for (int r = 0; r < g->RowCount(); ++r) {
      EXPECT_EQ(g->RowModified(r), r == c.Where[0]) << c.Name << " row " << r;
      // With Where[1] at -1, the disabled row is gone and every remaining row must be enabled.
      EXPECT_EQ(g->RowEnabled(r), r != c.Where[1]) << c.Name << " row " << r;
      EXPECT_EQ(g->RowSelect(r), r == c.Where[2]) << c.Name << " row " << r;
    }
    EXPECT_EQ(g->SelectedRows()->StrValue(), QString::number(c.Where[2])) << c.Name;
    ASSERT_EQ(g->ControlList()->Count(), 1) << c.Name;
    EXPECT_EQ(g->ControlList()->Control(0)->Y, c.Where[2]) << c.Name;
  }
}

TEST(GridRows, CellControlsMoveWithInsertedRowsAndGoWithRemovedOnes) {
  auto g = Filled(2, 6);
  auto* edit = new TEdit(g.get());  // owned by the grid
  g->SetCellControls(1, 3, edit);
  edit->SetVisible(true);
  // With the update flag set, inserting two rows at 1 moves the control from row 3 to 5.
  g->InsertRows(1, 2, true);
  EXPECT_EQ(g->ControlList()->Control(0)->Y, 5);
  g->InsertRows(0, 1, false);  // the controls stay where they are
  EXPECT_EQ(g->ControlList()->Control(0)->Y, 5);
  // Row 5 holds the control, so removing it takes the control out of the list and hides it.
  g->RemoveRows(5, 1);
  EXPECT_EQ(g->ControlList()->Count(), 0);
  EXPECT_FALSE(edit->Visible());
}

TEST(GridRows, RecordsAndOwnedObjectsAreFreedOnce) {
  int freed = 0;
  const int live = TCellProperties::LiveCount();
  {
    auto g = Filled(3, 8);
    g->SetOwnsObjects(true);
    // Each SetObjects also creates a cell record, which the first check counts as eight more.
    for (int r = 0; r < 8; ++r) g->SetObjects(2, r, new TFreeCounter(&freed));
    EXPECT_EQ(TCellProperties::LiveCount(), live + 8);
    g->RemoveRows(0, 2);
    EXPECT_EQ(freed, 2);
    TIntList list(-1, -1);
    list.Add(0);
    list.Add(3);
    // After the first removal the rows are a2 to a7. Indexes 0 and 3 are a2 and a5, so two more
    // objects are freed.
    g->RemoveRowList(&list);
    EXPECT_EQ(freed, 4);
    EXPECT_EQ(TCellProperties::LiveCount(), live + 4);
    g->HideRow(1);
    // The rows are now a3, a4, a6 and a7, with a4 hidden. Clearing display row 0 (a3) frees one
    // object.
    g->ClearRows(0, 1);
    EXPECT_EQ(freed, 5);
    g->RemoveCols(2, 1);  // hidden rows lose the column too
    // The three objects left, in a4 (hidden), a6 and a7, are freed with column 2, which brings
    // freed to 8.
    EXPECT_EQ(freed, 8);
    EXPECT_EQ(TCellProperties::LiveCount(), live);
    // kept is declared after g, so it is destroyed first at the end of the block. That is the
    // ninth free counted after it.
    auto kept = std::make_unique<TFreeCounter>(&freed);
    g->SetObjects(0, 0, kept.get());
    g->SetOwnsObjects(false);
    g->Clear();
    EXPECT_EQ(freed, 8) << "without OwnsObjects the user keeps the object";
  }
  EXPECT_EQ(TCellProperties::LiveCount(), live);
  EXPECT_EQ(freed, 9);
}

// DeleteRowsEx called from outside, with or without updating the cell
// controls: the rows' records and owned objects are freed, the hidden rows
// below and the per-row lists keep their rows; only the cell controls stay
// as they are when the call says so.
TEST(GridRows, DeleteRowsExFreesAndRenumbersWithOrWithoutControls) {
  for (bool controls : {true, false}) {
    SCOPED_TRACE(controls ? "with controls" : "without controls");
    int freed = 0;
    const int live = TCellProperties::LiveCount();
    {
      auto g = Filled(3, 9);
      g->SetOwnsObjects(true);
      g->ShowModified()->SetEnabled(true);
      g->MouseActions()->SetDisjunctRowSelect(true);
      // Nine owned objects. After the two freed by the deletion, the final Clear must free the
      // other seven, for a total of nine.
      for (int r = 0; r < 9; ++r) g->SetObjects(2, r, new TFreeCounter(&freed));
      g->SetColors(1, 2, 0x33);
      auto* edit = new TEdit(g.get());  // owned by the grid
      g->SetCellControls(1, 6, edit);
      g->SetRowModified(5, true);
      g->SetRowSelect(6, true);
      g->HideRow(7);
      const int before = TCellProperties::LiveCount();
      // After the deletion the shown rows are a0, a3, a4, a5, a6 and a8, with a7 still hidden. So
      // the flags of rows 5 and 6 move to 3 and 4.
      g->DeleteRowsEx(1, 2, controls);  // rows a1 and a2
      EXPECT_EQ(freed, 2);
      EXPECT_EQ(TCellProperties::LiveCount(), before - 3);  // column 2 of both rows, column 1 of a2
      EXPECT_EQ(Column(*g, 0), (QStringList{"a0", "a3", "a4", "a5", "a6", "a8"}));
      EXPECT_TRUE(g->RowModified(3));  // a5
      EXPECT_TRUE(g->RowSelect(4));    // a6
      EXPECT_FALSE(g->RowModified(5));
      ASSERT_EQ(g->ControlList()->Count(), 1);
      // Without the control update, the control keeps its Y of 6 even though its row moved to 4.
      EXPECT_EQ(g->ControlList()->Control(0)->Y, controls ? 4 : 6);
      g->UnHideRowsAll();
      // The hidden a7 comes back between a6 and a8, so it kept its place through the renumbering.
      EXPECT_EQ(Column(*g, 0), (QStringList{"a0", "a3", "a4", "a5", "a6", "a7", "a8"}));
      g->Clear();
      EXPECT_EQ(freed, 9);
    }
    EXPECT_EQ(TCellProperties::LiveCount(), live);
  }
}

struct TShrunkCase {
  const char* Name;
  // The rows shrink before the columns. "fewer columns" cuts off (4,40) but keeps (1,1), while
  // "fewer of both" cuts off both.
  int Cols;  // the counts the grid shrinks to before Clear
  int Rows;
  bool ClearTextOnly;
};

// Cells the grid cut off when it shrank are not kept through Clear: a grid
// grown again after Clear shows none of them, nor their look (unless
// ClearTextOnly keeps the look).
TEST(GridClear, CellsCutOffByAShrinkDoNotComeBack) {
  const std::vector<TShrunkCase> cases = {
      {"fewer rows", 6, 3, false},
      {"fewer columns", 3, 50, false},
      {"fewer of both", 2, 2, false},
      {"no rows at all", 6, 0, false},
      {"ClearTextOnly keeps the look", 2, 3, true},
  };
  for (const TShrunkCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    auto g = Filled(6, 50);
    g->SetColors(4, 40, 0x00FF00);
    g->SetColors(1, 1, 0x0000FF);
    g->SetRowCount(tc.Rows);
    g->SetColCount(tc.Cols);
    g->SetClearTextOnly(tc.ClearTextOnly);
    g->Clear();
    // ClearTextOnly is reset before regrowing, so only the Clear above depends on it.
    g->SetClearTextOnly(false);
    g->SetColCount(6);
    g->SetRowCount(50);
    for (int r = 0; r < g->RowCount(); ++r)
      for (int c = 0; c < g->ColCount(); ++c) ASSERT_EQ(g->Cells(c, r), QString()) << c << "," << r;
    // In the ClearTextOnly case, shrinking to 2 by 3 cut off (4,40), yet its record is back after
    // regrowing.
    EXPECT_EQ(g->HasCellProperties(4, 40), tc.ClearTextOnly);
    EXPECT_EQ(g->Colors(4, 40), tc.ClearTextOnly ? TColor(0x00FF00) : TColor(clNone));
    EXPECT_EQ(g->Colors(1, 1), tc.ClearTextOnly ? TColor(0x0000FF) : TColor(clNone));
  }
}

TEST(GridClear, KeepsCountsWidthsAndHiddenRows) {
  auto g = Filled(3, 6);
  g->SetColWidths(1, 41);
  // This height is set before row 2 is hidden, so it is read back at display row 3.
  g->SetRowHeights(4, 33);
  g->HideRow(2);
  g->ShowModified()->SetEnabled(true);
  // Set after the hide, so 5 is a display index (real row 6).
  g->SetRowModified(5, true);
  g->Clear();
  // Six rows with one hidden.
  EXPECT_EQ(g->RowCount(), 5);
  EXPECT_EQ(g->ColWidths(1), 41);
  EXPECT_EQ(g->RowHeights(3), 33);
  EXPECT_TRUE(g->IsHiddenRow(2));
  EXPECT_EQ(g->AllCells(1, 2), u"b2"_qs) << "a hidden row keeps its texts";
  EXPECT_TRUE(g->RowModified(5));
  for (int r = 0; r < g->RowCount(); ++r)
    EXPECT_EQ(gridtest::RowTexts(*g, r), (QStringList{QString(), QString(), QString()}));
  // ClearAll also unhides the rows and empties the texts that the hidden row kept.
  g->ClearAll();
  EXPECT_EQ(g->NumHiddenRows(), 0);
  EXPECT_EQ(g->RowCount(), 6);
  EXPECT_EQ(g->Cells(1, 2), QString());
}

TEST(GridRows, ThrowingCellsChangedHandlerLeavesNoBracketOpen) {
  struct Case {
    const char* Name;
    std::function<void(TKitStringGrid&)> Op;
  } cases[] = {
      {"InsertRows", [](TKitStringGrid& g) { g.InsertRows(1, 2); }},
      {"AddRow", [](TKitStringGrid& g) { g.AddRow(); }},
      {"RemoveRows", [](TKitStringGrid& g) { g.RemoveRows(1, 2); }},
      {"RemoveRowsEx", [](TKitStringGrid& g) { g.RemoveRowsEx(1, 2); }},
      {"RemoveRowRange", [](TKitStringGrid& g) { g.RemoveRowRange(1, 2); }},
      {"DeleteRowsEx", [](TKitStringGrid& g) { g.DeleteRowsEx(1, 1, false); }},
      {"RemoveCheckedRows", [](TKitStringGrid& g) { g.RemoveCheckedRows(1, true); }},
      {"RemoveCols", [](TKitStringGrid& g) { g.RemoveCols(1, 1); }},
      {"HideRows", [](TKitStringGrid& g) { g.HideRows(1, 2); }},
      {"Clear", [](TKitStringGrid& g) { g.Clear(); }},
  };
  for (const Case& c : cases) {
    auto g = Filled(3, 6);
    // The checkbox, hidden row, footer and row-select setting give the operations state to change.
    // The checks after each throw expect that state to be as it was set here.
    g->AddCheckBox(1, 3, true, false);
    g->HideRow(5);
    g->SetFixedFooters(1);
    g->MouseActions()->SetDisjunctRowSelect(true);
    // Every cells-changed notice throws, so each operation is interrupted partway through.
    g->OnCellsChanged = [](TObject*, TRect) { throw Exception(u"handler"_qs); };
    EXPECT_THROW(c.Op(*g), Exception) << c.Name;
    EXPECT_EQ(g->UpdateCount(), 0) << c.Name;
    EXPECT_EQ(g->FixedFooters(), 1) << c.Name;
    EXPECT_TRUE(g->MouseActions()->DisjunctRowSelect()) << c.Name;
    // The handler is removed first so that UnHideRowsAll itself does not throw.
    g->OnCellsChanged = nullptr;
    g->UnHideRowsAll();
    EXPECT_EQ(g->UpdateCount(), 0) << c.Name;
  }
}

TEST(GridRows, RowChangingHandlerCanKeepTheLastRow) {
  auto g = Filled(2, 5);
  g->SetFixedRows(1);
  g->SetRow(4);
  int asked = 0;
  // Removing the current last row asks to move the current row from 4 to 3. Refusing keeps the
  // row, so RowCount stays 5.
  g->OnRowChanging = [&](TObject*, int OldRow, int NewRow, bool& Allow) {
    ++asked;
    EXPECT_EQ(OldRow, 4);
    EXPECT_EQ(NewRow, 3);
    Allow = false;
  };
  g->RemoveRowRange(4, 1);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(g->RowCount(), 5);
  g->OnRowChanging = nullptr;
  g->RemoveRowRange(4, 1);
  EXPECT_EQ(g->RowCount(), 4);
  // With no handler, the row goes and row 3 becomes current.
  EXPECT_EQ(g->Row(), 3);
}

TEST(GridRows, FloatingFooterStaysTheLastRow) {
  auto g = Filled(2, 4);
  g->SetFixedRows(1);
  g->FloatingFooter()->SetVisible(true);
  const int rows = g->RowCount();
  g->SetGridCells(0, rows - 1, u"sum"_qs);
  // AddRow inserts the new row before the footer row. "sum" moves from 3 to 4, and the new row 3
  // is empty.
  g->AddRow();
  EXPECT_EQ(g->RowCount(), rows + 1);
  EXPECT_EQ(g->GridCells(0, rows), u"sum"_qs);
  EXPECT_EQ(g->GridCells(0, rows - 1), QString());
  g->HideRows(1, 2);
  EXPECT_EQ(g->GridCells(0, g->RowCount() - 1), u"sum"_qs);
  g->RemoveRows(g->RowCount() - 1, 1);  // the footer row is not removed
  EXPECT_EQ(g->GridCells(0, g->RowCount() - 1), u"sum"_qs);
  // Bringing back the two hidden rows returns the count to five, with a1 and a2 in their places.
  g->UnHideRowsAll();
  EXPECT_EQ(g->RowCount(), rows + 1);
  EXPECT_EQ(g->GridCells(0, g->RowCount() - 1), u"sum"_qs);
  EXPECT_EQ(Column(*g, 0).mid(0, 3), (QStringList{u"a0"_qs, u"a1"_qs, u"a2"_qs}));
}

}  // namespace
