// Disjunct row and column selection: the index checks with their exact
// messages, the veto, the events fired per change, counts, distinct values,
// and the modified and enabled row states.

#include <gtest/gtest.h>

#include "grid/model/KitGrid.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace {

// Builds a grid with both disjunct row and disjunct column selection on, so the selection lists
// are in use.
std::unique_ptr<TKitStringGrid> DisjunctGrid() {
  auto grid = NewGrid();
  grid->MouseActions()->SetDisjunctRowSelect(true);
  grid->MouseActions()->SetDisjunctColSelect(true);
  return grid;
}

TEST(GridSelection, RowIndexesAreChecked) {
  auto grid = DisjunctGrid();
  const struct {
    const char* Name;
    std::function<void()> Action;
    const char* Message;
  } cases[] = {
      {"write past the end", [&] { grid->SetRowSelect(10, true); }, "EKitGridError: Invalid row accessed"},
      {"write negative", [&] { grid->SetRowSelect(-1, true); }, "EKitGridError: Invalid row accessed"},
      {"read negative", [&] { (void)grid->RowSelect(-1); }, "EKitGridError: Invalid row -1 accessed"},
      {"read past the end", [&] { (void)grid->RowSelect(10); }, "EKitGridError: Invalid row 10 accessed"},
      {"column write past the end", [&] { grid->SetColSelect(5, true); }, "EKitGridError: Invalid column accessed"},
      {"column read negative", [&] { (void)grid->ColSelect(-1); }, "EKitGridError: Invalid column accessed"},
      {"select negative rows", [&] { grid->SelectRows(-2, 3); }, "EKitGridError: Invalid row accessed"},
      {"modified negative", [&] { grid->SetRowModified(-1, true); }, "EKitGridError: Invalid row accessed"},
      {"enabled past the end", [&] { grid->SetRowEnabled(10, false); }, "EKitGridError: Invalid row accessed"},
      {"range outside", [&] { grid->SelectRange(1, 9, 1, 2); }, "EKitGridError: Invalid column accessed"},
      {"distinct of a missing column", [&] { (void)grid->DistinctValues(7, false); },
       "EKitGridError: Invalid column accessed"},
  };
  // MessageOf returns the thrown message, or "no exception". Writes report "Invalid row accessed"
  // without the index, while row reads include it (-1, 10). The column checks never include it.
  for (const auto& c : cases) EXPECT_EQ(testsupport::MessageOf(c.Action), QString::fromUtf8(c.Message)) << c.Name;
  // None of the rejected writes left a row selected.
  EXPECT_EQ(grid->RowSelectCount(), 0);
  // Reading modified or enabled state outside the rows never throws. It answers not modified and
  // enabled.
  EXPECT_FALSE(grid->RowModified(-1)) << "reading a state answers the default";
  EXPECT_TRUE(grid->RowEnabled(99));
}

TEST(GridSelection, OnlyFixedRowsAcceptTheRowPastTheEnd) {
  auto fixedOnly = DisjunctGrid();
  fixedOnly->SetFixedRowAlways(true);
  // The test grid has 10 rows, so row 10 is past the end. With the fixed row kept and one row
  // left, row 1, just past the end, is accepted and row 5 is not.
  fixedOnly->SetRowCount(1);  // the one row counts as fixed
  ASSERT_EQ(fixedOnly->FixedRows(), 1);
  EXPECT_EQ(testsupport::MessageOf([&] { fixedOnly->SetRowSelect(1, true); }), u"no exception"_qs);
  EXPECT_EQ(testsupport::MessageOf([&] { fixedOnly->SetRowSelect(5, true); }),
            u"EKitGridError: Invalid row accessed"_qs);
}

TEST(GridSelection, EventsOfAChangeAndTheVeto) {
  auto grid = DisjunctGrid();
  QStringList log;
  bool allow = true;
  grid->OnRowDisjunctSelect = [&](TObject*, int r, bool s, bool& a) {
    log << QStringLiteral("select %1 %2").arg(r).arg(s);
    a = allow;
  };
  grid->OnRowDisjunctSelected = [&](TObject*, int r) { log << QStringLiteral("selected %1").arg(r); };
  grid->SetRowSelect(9, true);  // one past the list's end
  // The select event fires before the change and the selected event after it. The bool state is
  // logged as 1.
  EXPECT_EQ(log, QStringList({u"select 9 1"_qs, u"selected 9"_qs}));
  log.clear();
  grid->SetRowSelect(9, true);  // no change: no event
  EXPECT_TRUE(log.isEmpty());
  allow = false;
  // The veto lets the select event fire but stops the change. The selected event does not follow,
  // and the list still holds only row 9.
  grid->SetRowSelect(4, true);
  EXPECT_EQ(log, QStringList({u"select 4 1"_qs}));
  EXPECT_FALSE(grid->RowSelect(4));
  EXPECT_EQ(grid->SelectedRows()->Count(), 1);
}

TEST(GridSelection, ClearFiresOncePerSelectedRow) {
  auto grid = DisjunctGrid();
  grid->SetRowSelect(2, true);
  grid->SetRowSelect(5, true);
  grid->SetRowSelect(6, true);
  grid->SetRowSelect(5, false);
  QList<int> cleared;
  // The handler is set after the selects, so only the events of ClearRowSelect are logged. Row 5
  // was unselected before, so just rows 2 and 6 are reported, in ascending order.
  grid->OnRowDisjunctSelected = [&](TObject*, int r) { cleared << r; };
  grid->ClearRowSelect();
  EXPECT_EQ(cleared, QList<int>({2, 6}));
  EXPECT_EQ(grid->RowSelectCount(), 0);
  EXPECT_EQ(grid->SelectedRows()->Count(), 0);
}

TEST(GridSelection, SelectRowsStopsAtTheLastRow) {
  auto grid = DisjunctGrid();
  // The range 7..10 is clipped to the last row, 9, which selects rows 7, 8 and 9.
  grid->SelectRows(7, 10);
  EXPECT_EQ(grid->RowSelectCount(), 3);
  EXPECT_TRUE(grid->RowSelect(9));
  grid->UnSelectRows(8, 5);
  EXPECT_EQ(grid->RowSelectCount(), 1);

  auto plain = NewGrid();
  // Without disjunct selection, goRowSelect makes SelectRows set the ordinary selection. Rows
  // 3..20 are clipped to 3..9 across columns 1..4, and the count and RowSelect both come from that
  // rectangle: 7 rows.
  plain->SetOptions(plain->Options() + TGridOptions{goRowSelect});
  plain->SelectRows(3, 20);
  EXPECT_EQ(plain->Selection(), MakeGridRect(1, 3, 4, 9));
  EXPECT_EQ(plain->RowSelectCount(), 7);
  EXPECT_TRUE(plain->RowSelect(5));
  EXPECT_FALSE(plain->RowSelect(2));
}

TEST(GridSelection, Columns) {
  auto grid = DisjunctGrid();
  QList<int> selected;
  grid->OnColDisjunctSelected = [&](TObject*, int c) { selected << c; };
  // Columns 2..9 are clipped to the last column, 4. One event fires per column, in order.
  grid->SelectCols(2, 9);
  EXPECT_EQ(selected, QList<int>({2, 3, 4}));
  EXPECT_EQ(grid->ColSelectCount(), 3);
  // A veto on a column works like the row veto: the column stays unselected.
  grid->OnColDisjunctSelect = [](TObject*, int, bool, bool& a) { a = false; };
  grid->SetColSelect(1, true);
  EXPECT_FALSE(grid->ColSelect(1));
  grid->OnColDisjunctSelect = nullptr;
  grid->ClearColSelect();
  EXPECT_EQ(grid->ColSelectCount(), 0);
}

TEST(GridSelection, SelectionToRowSelect) {
  auto grid = DisjunctGrid();
  grid->SetRowSelect(1, true);
  grid->SetSelection(MakeGridRect(1, 4, 3, 6));
  // True means the row selection changed. Rows 4..6 of the rectangle become selected and row 1 is
  // cleared.
  EXPECT_TRUE(grid->SelectionToRowSelect(true));
  EXPECT_FALSE(grid->RowSelect(1)) << "rows outside are cleared";
  EXPECT_TRUE(grid->RowSelect(5));
  EXPECT_EQ(grid->RowSelectCount(), 3);
  EXPECT_FALSE(grid->SelectionToRowSelect(true)) << "the same top again changes nothing";
}

TEST(GridSelection, DistinctValues) {
  auto grid = NewGrid();
  // Rows 1..5 hold these values, and every other row of column 1 is empty, which adds an empty
  // entry.
  const QStringList values = {u"a"_qs, u"A"_qs, u"b"_qs, u" b "_qs, u"a"_qs};
  for (int i = 0; i < values.size(); ++i) grid->SetCells(1, i + 1, values[i]);
  auto folded = grid->DistinctValues(1, false);
  EXPECT_TRUE(folded->IndexOf(u"a"_qs) >= 0);
  EXPECT_TRUE(folded->IndexOf(u"b"_qs) >= 0);
  // a, b (" b " is b with blanks: the filters compare trimmed texts) and the
  // empty rows.
  EXPECT_EQ(folded->Count(), 3) << folded->CommaText().toStdString();
  EXPECT_LT(folded->IndexOf(u" b "_qs), 0) << "listed trimmed";
  auto exact = grid->DistinctValues(1, true);
  EXPECT_EQ(exact->IndexOf(u"A"_qs) >= 0, true) << "a case-sensitive list keeps a and A apart";
  // Case-sensitive, the list holds a, A, b and the empty value, one more than the folded list.
  EXPECT_EQ(exact->Count(), folded->Count() + 1);
}

// A value with blanks around it is listed once, whether its rows are shown
// or hidden, and each listed value, taken as a filter condition, keeps the
// rows that hold it in view.
TEST(GridSelection, DistinctValuesOfShownAndHiddenRowsAreAlike) {
  const struct {
    const char* Name;
    QString Shown;
    QString Hidden;
  } cases[] = {
      {"trailing blank in both", u"a "_qs, u"a "_qs},
      {"leading blank shown", u" a"_qs, u"a"_qs},
      {"blanks only in the shown row", u" a "_qs, u"a"_qs},
  };
  for (const auto& c : cases) {
    for (const bool caseSensitive : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (caseSensitive ? ", case-sensitive" : ", case-insensitive"));
      auto grid = NewGrid();
      grid->SetCells(1, 1, c.Shown);
      grid->SetCells(1, 2, c.Hidden);
      grid->SetCells(1, 3, u"b"_qs);
      // Row 2 holds the same value as row 1, with different blanks in two of the cases, and is
      // hidden before the values are listed.
      grid->HideRow(2);
      auto values = grid->DistinctValues(1, caseSensitive);
      int entriesOfA = 0;
      for (int i = 0; i < values->Count(); ++i)
        if (values->Strings(i).trimmed() == u"a"_qs) ++entriesOfA;
      EXPECT_EQ(entriesOfA, 1) << values->CommaText().toStdString();
      for (int i = 0; i < values->Count(); ++i) {
        const QString value = values->Strings(i);
        if (value.isEmpty()) continue;  // the empty condition keeps every row
        SCOPED_TRACE(value.toStdString());
        grid->Filter()->Clear();
        // Each listed value becomes a literal condition on column 1, replacing any earlier
        // condition.
        grid->Filter()->Add(1, value, foNONE)->SetMethod(fmLiteral);
        int kept = 0;
        for (int r = grid->FixedRows(); r < grid->RowCount(); ++r)
          if (grid->MatchFilterRow(r)) ++kept;
        EXPECT_EQ(kept, 1) << "the shown row holding the value stays in view";
      }
    }
  }
}

TEST(GridSelection, ModifiedAndEnabledRows) {
  auto grid = NewGrid();
  grid->SetRowModified(3, true);
  grid->SetRowModified(5, true);
  // Row 3 is set and then cleared, so only row 5 counts as modified.
  grid->SetRowModified(3, false);
  EXPECT_EQ(grid->ModifiedRowCount(), 1);
  EXPECT_TRUE(grid->RowModified(5));
  // Row 100 is outside the grid, and reading it answers false without throwing.
  EXPECT_FALSE(grid->RowModified(100));

  grid->SetRow(1);
  // Row 1 is current when row 2 is disabled. After these calls, UseEnabledRows reads true.
  grid->SetRowEnabled(2, false);
  grid->SetRowEnabled(1, true);  // the current row moves away either way
  EXPECT_EQ(grid->Row(), 3) << "the first other enabled row";
  EXPECT_TRUE(grid->UseEnabledRows());
  EXPECT_FALSE(grid->RowEnabled(2));
  EXPECT_TRUE(grid->RowEnabled(1));
}

}  // namespace
