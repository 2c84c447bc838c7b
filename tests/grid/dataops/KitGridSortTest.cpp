// Sorting: the order of every compare style (and of the automatic choice),
// descending order, the cascade into the columns on the right, the indexed
// sort, blank cells at either end, the original order back after sorting,
// rows carrying their records, heights and flags, fixed and footer rows in
// place, sorting inside nodes, the one-line settings text; and the
// exchanges of rows and columns and auto-numbering.

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <random>
#include <vector>

#include "grid/model/KitGrid.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/win32/OleAuto.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace {

// One header row, then one data row per text of each column.
std::unique_ptr<TKitStringGrid> GridOf(const std::vector<QStringList>& Columns) {
  // Columns[0] is read unconditionally for the row count, so the list must not be empty and no
  // later column may be longer than the first. Each inner list fills one grid column from row 1
  // down.
  auto g = NewGrid();
  g->SetColCount(int(Columns.size()));
  g->SetRowCount(int(Columns[0].size()) + 1);
  g->SetFixedRows(1);
  g->SetFixedCols(0);
  for (int c = 0; c < int(Columns.size()); ++c) {
    // Headers read "H0", "H1", and so on, so a test can check that fixed row 0 never took part in
    // a sort or an exchange.
    g->SetCells(c, 0, QStringLiteral("H%1").arg(c));
    for (int r = 0; r < Columns[size_t(c)].size(); ++r) g->SetCells(c, r + 1, Columns[size_t(c)][r]);
  }
  return g;
}

QStringList DataColumn(TKitStringGrid& g, int c) {
  QStringList out;
  // Reads from the first row after the fixed rows up to the row before the footers, so header and
  // footer rows are left out. The unsort tests rely on hidden rows being left out as well.
  for (int r = g.FixedRows(); r < g.RowCount() - g.FixedFooters(); ++r) out << g.GridCells(c, r);
  return out;
}

// ---------------------------------------------------------------------------
// Compare styles, ascending and descending

struct TSortStyleCase {
  const char* Name;
  TSortStyle Style;  // ssAutomatic: AutoFormat on
  bool IgnoreCase;
  QStringList Texts;
  // The descending check compares against this list reversed, so no case may contain two texts
  // that its style ranks equal; their relative order would then be unspecified.
  QStringList Ascending;
};

class GridSortStyle : public ::testing::TestWithParam<TSortStyleCase> {};

TEST_P(GridSortStyle, OrdersAscendingAndDescending) {
  const TSortStyleCase& k = GetParam();
  // Each direction gets a fresh grid, so the descending run starts from the unsorted texts rather
  // than from the ascending result.
  for (const TSortDirection direction : {sdAscending, sdDescending}) {
    auto g = GridOf({k.Texts});
    // AutoFormat is on only for the automatic cases; the default format is set to the case's style
    // either way.
    g->SortSettings()->SetAutoFormat(k.Style == ssAutomatic);
    g->SortSettings()->SetDefaultFormat(k.Style);
    g->SortSettings()->SetIgnoreCase(k.IgnoreCase);
    g->Sort(0, direction);
    EXPECT_EQ(DataColumn(*g, 0), direction == sdAscending ? k.Ascending : gridtest::Reversed(k.Ascending))
        << k.Name << (direction == sdAscending ? " ascending" : " descending");
    // After either direction the header cell still reads "H0", so row 0 never moves.
    EXPECT_EQ(g->GridCells(0, 0), u"H0"_qs) << k.Name;
  }
}

// en-US settings (the test main pins them): "." decimals, "," thousands,
// "$" currency, M/d/yyyy dates, ":" times.
INSTANTIATE_TEST_SUITE_P(
    Styles, GridSortStyle,
    ::testing::Values(
        TSortStyleCase{"alphabetic: code-unit order", ssAlphabetic, false, {"b", "_", "B", "a", "A"},
                       {"A", "B", "_", "a", "b"}},
        TSortStyleCase{"alpha-case", ssAlphaCase, false, {"b", "a", "B"}, {"B", "a", "b"}},
        TSortStyleCase{"no case: a-z as A-Z", ssAlphaNoCase, false, {"b", "_", "C", "a"}, {"a", "b", "C", "_"}},
        TSortStyleCase{"ignore case forces no case", ssAlphabetic, true, {"b", "C", "a"}, {"a", "b", "C"}},
        TSortStyleCase{"numeric: empty counts 0", ssNumeric, false, {"10", "9", "-1", "2.5", ""},
                       {"-1", "", "2.5", "9", "10"}},
        TSortStyleCase{"numeric with exponent", ssNumeric, false, {"1e3", "999", "-2E1"}, {"-2E1", "999", "1e3"}},
        TSortStyleCase{"financial: currency and thousands", ssFinancial, false, {"$1,200.50", "$ 99", "$12,000"},
                       {"$ 99", "$1,200.50", "$12,000"}},
        TSortStyleCase{"date (locale)", ssDate, false, {"12/31/2020", "1/5/2021", "6/15/2020"},
                       {"6/15/2020", "12/31/2020", "1/5/2021"}},
        TSortStyleCase{"date-time", ssDateTime, false, {"1/1/2021 13:00", "1/1/2021 9:00", "12/31/2020 23:00"},
                       {"12/31/2020 23:00", "1/1/2021 9:00", "1/1/2021 13:00"}},
        TSortStyleCase{"short date EU", ssShortDateEU, false, {"31/12/2020", "01/01/2021", "15/06/2020"},
                       {"15/06/2020", "31/12/2020", "01/01/2021"}},
        TSortStyleCase{"short date US", ssShortDateUS, false, {"12/31/2020", "01/01/2021", "06/15/2020"},
                       {"06/15/2020", "12/31/2020", "01/01/2021"}},
        TSortStyleCase{"time", ssTime, false, {"13:05", "9:30", "23:59", "0:01"}, {"0:01", "9:30", "13:05", "23:59"}},
        TSortStyleCase{"automation date", ssVarDate, false, {"January 5, 2021", "12/31/2020", "2020-06-15"},
                       {"2020-06-15", "12/31/2020", "January 5, 2021"}},
        TSortStyleCase{"natural", ssNatural, false, {"file10", "file9", "File1", "file100"},
                       {"File1", "file9", "file10", "file100"}},
        TSortStyleCase{"locale without case", ssAnsiAlphaNoCase, false, {"zebra", "\u00e9clair", "Eagle"},
                       {"Eagle", "\u00e9clair", "zebra"}},
        TSortStyleCase{"html: tags removed", ssHTML, false, {"<b>c</b>", "a", "<i>b</i>"},
                       {"a", "<i>b</i>", "<b>c</b>"}},
        TSortStyleCase{"alpha-numeric: numbers as numbers", ssAlphaNumeric, false, {"10", "9", "100"},
                       {"9", "10", "100"}},
        TSortStyleCase{"alpha-numeric: text as text", ssAlphaNumeric, false, {"b10", "b9", "B1"}, {"B1", "b10", "b9"}},
        TSortStyleCase{"automatic: numbers", ssAutomatic, false, {"3", "10", "2", "-4.5"}, {"-4.5", "2", "3", "10"}},
        TSortStyleCase{"automatic: text, upper before lower", ssAutomatic, false, {"b", "B", "a"}, {"B", "a", "b"}},
        TSortStyleCase{"automatic: text without case", ssAutomatic, true, {"b", "C", "a"}, {"a", "b", "C"}},
        TSortStyleCase{"automatic: dates", ssAutomatic, false, {"12/05/2020", "01/15/2021", "03/01/2019"},
                       {"03/01/2019", "12/05/2020", "01/15/2021"}},
        TSortStyleCase{"automatic: times", ssAutomatic, false, {"13:05", "9:30", "23:59"}, {"9:30", "13:05", "23:59"}}),
    [](const ::testing::TestParamInfo<TSortStyleCase>& info) { return "case" + std::to_string(info.index); });

// With ssCustom and no handler, every pair compares equal and the rows stay where they are. With a
// handler, the handler alone decides the order.
TEST(GridSortStyle, CustomAndRawCompareEvents) {
  auto g = GridOf({{"ccc", "a", "bb"}});
  g->SortSettings()->SetAutoFormat(false);
  g->SortSettings()->SetDefaultFormat(ssCustom);
  g->Sort(0, sdAscending);
  EXPECT_EQ(DataColumn(*g, 0), (QStringList{"ccc", "a", "bb"})) << "no handler: every pair is equal";
  g->OnCustomCompare = [](TObject*, const QString& a, const QString& b, int& res) {
    // Ranks by length, giving -1, 0 or 1, so "a" < "bb" < "ccc" whatever the letters.
    res = a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
  };
  g->Sort(0, sdAscending);
  EXPECT_EQ(DataColumn(*g, 0), (QStringList{"a", "bb", "ccc"}));

  auto h = GridOf({{"2", "3", "1"}, {"x", "y", "z"}});
  h->SortSettings()->SetAutoFormat(false);
  h->SortSettings()->SetDefaultFormat(ssRaw);
  // With Full off, only column 0 is compared. The raw handler is therefore always called with ACol
  // 0 and never asked about column 1.
  h->SortSettings()->SetFull(false);
  int calls = 0;
  // The handler gets row indexes, not texts, so it reads the cells itself through this pointer
  // while the sort runs.
  TKitStringGrid* grid = h.get();
  h->OnRawCompare = [&](TObject*, int ACol, int Row1, int Row2, int& res) {
    ++calls;
    EXPECT_EQ(ACol, 0);
    res = grid->GridCells(0, Row1).compare(grid->GridCells(0, Row2));
    // Reduces QString::compare's signed difference to a sign before it is handed back.
    res = res < 0 ? -1 : (res > 0 ? 1 : 0);
  };
  // The handler answers in ascending terms, and the sort applies the descending direction itself.
  // The expected "3", "2", "1" shows that.
  h->Sort(0, sdDescending);
  EXPECT_GT(calls, 0);
  EXPECT_EQ(DataColumn(*h, 0), (QStringList{"3", "2", "1"}));
  // Column 1 is never compared, yet its texts follow their rows: "y" was beside "3", "x" beside
  // "2" and "z" beside "1".
  EXPECT_EQ(DataColumn(*h, 1), (QStringList{"y", "x", "z"})) << "rows move whole";
}

TEST(GridSortStyle, OnGetFormatChoosesStyleAndStripsPrefixAndSuffix) {
  auto g = GridOf({{"$10 kg", "$9 kg", "$100 kg"}});
  // Forcing numeric and stripping "$" and " kg" leaves the numbers 10, 9 and 100, which order as
  // 9, 10, 100. As plain text, "$10 kg" < "$100 kg" < "$9 kg" would be the result.
  g->OnGetFormat = [](TObject*, int, TSortStyle& style, QString& prefix, QString& suffix) {
    style = ssNumeric;
    prefix = u"$"_qs;
    suffix = u" kg"_qs;
  };
  g->Sort(0, sdAscending);
  EXPECT_EQ(DataColumn(*g, 0), (QStringList{"$9 kg", "$10 kg", "$100 kg"}));
}

TEST(GridSortStyle, CheckBoxesAndImagesCompareByState) {
  auto g = GridOf({{"1", "2", "3", "4"}, {"", "", "", ""}});
  g->AddCheckBox(1, 1, true, false);
  g->AddCheckBox(1, 2, false, false);
  g->AddCheckBox(1, 3, true, false);
  g->AddCheckBox(1, 4, false, false);
  g->Sort(1, sdAscending);  // automatic: the first compared cell holds a check box
  // Only the first two rows are taken and then sorted, because rows with equal states may come out
  // in either order.
  QStringList unchecked = DataColumn(*g, 0).mid(0, 2);
  unchecked.sort();  // equal states: either order
  EXPECT_EQ(unchecked, (QStringList{"2", "4"})) << "unchecked before checked";
  // Starts true, so a call that reports success but never writes the state still fails the
  // EXPECT_FALSE.
  bool state = true;
  for (int r = 1; r <= 2; ++r) {
    ASSERT_TRUE(g->GetCheckBoxState(1, r, state));
    EXPECT_FALSE(state) << "the check boxes travel with their rows";
  }

  // A 16 by 16 image list is attached to the second grid before its cells get image indexes.
  TImageList images(nullptr);
  images.SetSize(16, 16);
  auto h = GridOf({{"a", "b", "c"}, {"", "", ""}});
  h->SetGridImages(&images);
  h->AddImageIdx(1, 1, 5, haLeft, vaTop);
  h->AddImageIdx(1, 2, 2, haLeft, vaTop);
  h->AddImageIdx(1, 3, 9, haLeft, vaTop);
  h->SortSettings()->SetAutoFormat(false);
  h->SortSettings()->SetDefaultFormat(ssImages);
  h->Sort(1, sdAscending);
  // Ascending by image index 2, 5, 9 picks the rows of "b", "a" and "c", whatever the texts in the
  // image column.
  EXPECT_EQ(DataColumn(*h, 0), (QStringList{"b", "a", "c"}));
}

// ---------------------------------------------------------------------------
// Blanks, cascade, indexed order

TEST(GridSortBlanks, IgnoreBlanksPutsEmptyCellsAtTheChosenEndBothWays) {
  struct TCase {
    TSortBlankPosition Pos;
    TSortDirection Dir;
    QStringList Expected;
  };
  // With IgnoreBlanks, the two empty cells go to the chosen end whatever the direction, and only
  // "a" and "b" follow the direction.
  const TCase cases[] = {
      {blFirst, sdAscending, {"", "", "a", "b"}},
      {blFirst, sdDescending, {"", "", "b", "a"}},
      {blLast, sdAscending, {"a", "b", "", ""}},
      {blLast, sdDescending, {"b", "a", "", ""}},
  };
  for (const TCase& k : cases) {
    auto g = GridOf({{"b", "", "a", ""}});
    g->SortSettings()->SetIgnoreBlanks(true);
    g->SortSettings()->SetBlankPos(k.Pos);
    g->Sort(0, k.Dir);
    EXPECT_EQ(DataColumn(*g, 0), k.Expected) << int(k.Pos) << "/" << int(k.Dir);
  }
  // Without IgnoreBlanks an empty text is simply the smallest.
  auto g = GridOf({{"b", "", "a"}});
  // Descending puts the empty text last, because without IgnoreBlanks it ranks below "a".
  g->Sort(0, sdDescending);
  EXPECT_EQ(DataColumn(*g, 0), (QStringList{"b", "a", ""}));
}

// The ties in column 1 are x for original rows 1 and 3 and y for rows 2 and 4. Column 2 then
// decides: within x, "a" (row "2") comes before "b" (row "3"), and within y, "a" (row "1") comes
// before "c" (row "0"). That gives "2", "3", "1", "0".
TEST(GridSortCascade, EqualCellsCascadeRightNeverLeft) {
  // Column 0 is left of the sort column: it must not break the ties.
  auto g = GridOf({{"3", "1", "2", "0"}, {"x", "y", "x", "y"}, {"b", "a", "a", "c"}, {"1", "1", "2", "1"}});
  g->Sort(1, sdAscending);
  EXPECT_EQ(DataColumn(*g, 1), (QStringList{"x", "x", "y", "y"}));
  EXPECT_EQ(DataColumn(*g, 2), (QStringList{"a", "b", "a", "c"}));
  EXPECT_EQ(DataColumn(*g, 0), (QStringList{"2", "3", "1", "0"}));
  g->Sort(1, sdDescending);
  // Descending flips both levels: y comes before x, and within each group column 2 runs c/a and
  // b/a, giving "0", "1", "3", "2".
  EXPECT_EQ(DataColumn(*g, 0), (QStringList{"0", "1", "3", "2"})) << "the cascade follows the direction";

  // Two levels: columns 1 and 2 tie, column 3 decides.
  auto h = GridOf({{"p", "q", "r"}, {"x", "x", "x"}, {"a", "a", "a"}, {"3", "1", "2"}});
  h->Sort(1, sdAscending);
  // Columns 1 and 2 are the same in every row, so column 3's 1, 2, 3 picks "q", "r", "p".
  EXPECT_EQ(DataColumn(*h, 0), (QStringList{"q", "r", "p"}));

  // Ignored columns compare equal; Full off stops at the sort column.
  h->IgnoreColumns()->Add(3);
  // After the sort, rows 1 and 2 hold "q" and "r", which differ only in column 3. Ignoring that
  // column makes them compare equal.
  EXPECT_EQ(h->CompareRows(1, 1, 2), 0);
  h->IgnoreColumns()->Clear();
  EXPECT_NE(h->CompareRows(1, 1, 2), 0);
  h->SortSettings()->SetFull(false);
  // With Full off, the comparison stops at sort column 1, where both rows hold "x".
  EXPECT_EQ(h->CompareRows(1, 1, 2), 0);
}

TEST(GridSortIndexed, EntriesWithTheirOwnDirections) {
  auto g = GridOf({{"r1", "r2", "r3", "r4", "r5"}, {"1", "2", "1", "2", "1"}, {"b", "a", "a", "c", "c"}});
  g->SortIndexes()->AddIndex(1, false);  // column 1 descending
  g->SortIndexes()->AddIndex(2, true);   // then column 2 ascending
  // Rows r2 and r4 hold 2 and come first, ordered a before c. Rows r3, r1 and r5 hold 1 and
  // follow, ordered a, b, c.
  g->QSortIndexed();
  EXPECT_EQ(DataColumn(*g, 1), (QStringList{"2", "2", "1", "1", "1"}));
  EXPECT_EQ(DataColumn(*g, 2), (QStringList{"a", "c", "a", "b", "c"}));
  EXPECT_EQ(DataColumn(*g, 0), (QStringList{"r2", "r4", "r3", "r1", "r5"}));
  EXPECT_EQ(g->SortIndexes()->Count(), 2) << "the index list is kept";

  // With Full off only the first entry counts.
  g->SortSettings()->SetFull(false);
  // Rows 3 and 4 now hold r3 (1, a) and r1 (1, b). They tie on the first entry's column 1 and
  // differ only in column 2.
  EXPECT_EQ(g->CompareRowsIndexed(0, 3, 4), 0);
  g->SortSettings()->SetFull(true);
  // With Full on, the second entry's column 2 ascending decides: "a" before "b" gives -1.
  EXPECT_EQ(g->CompareRowsIndexed(0, 3, 4), -1);
}

TEST(GridSortIndexed, EmptyIndexListRaisesBeforeAnythingChanges) {
  auto g = GridOf({{"b", "a"}});
  const int rows = g->RowCount();
  try {
    // The index list is empty because GridOf never fills it.
    g->QSortIndexed();
    FAIL() << "expected EKitGridError";
  } catch (const EKitGridError& e) {
    EXPECT_EQ(e.Message(), u"No indexes specified for indexed sort"_qs);
  }
  // The unchanged row count shows that no scratch row was left behind. The update count back at 0
  // shows that no update level stays open after the throw.
  EXPECT_EQ(g->RowCount(), rows);
  EXPECT_EQ(DataColumn(*g, 0), (QStringList{"b", "a"}));
  EXPECT_EQ(g->UpdateCount(), 0);
}

// ---------------------------------------------------------------------------
// What travels with a row, what stays

TEST(GridSortRows, RowsCarryRecordsHeightsAndFlags) {
  // The rows start as c/3, a/1, d/4, b/2. Sorting moves "d" from row 3 to row 4 and "a" from row 2
  // to row 1.
  auto g = GridOf({{"c", "a", "d", "b"}, {"3", "1", "4", "2"}});
  g->ShowModified()->SetEnabled(true);
  g->MouseActions()->SetDisjunctRowSelect(true);
  g->Navigation()->SetMoveRowOnSort(true);
  // Row of "d": a colour record, a height, the modified flag, selected;
  // row of "a": disabled.
  g->SetColors(1, 3, 0x00FF00);
  // The record made by SetColors is kept by pointer, so the test can check that the same object
  // sits at the new place.
  TCellProperties* record = g->FindCellProperties(1, 3);
  ASSERT_NE(record, nullptr);
  g->SetRowHeights(3, 41);
  g->SetRowModified(3, true);
  g->SetRowSelect(3, true);
  g->SetRowEnabled(2, false);
  g->Sort(0, sdAscending);
  ASSERT_EQ(DataColumn(*g, 0), (QStringList{"a", "b", "c", "d"}));
  EXPECT_EQ(DataColumn(*g, 1), (QStringList{"1", "2", "3", "4"}));
  EXPECT_EQ(g->FindCellProperties(1, 4), record) << "the record moved, not copied";
  EXPECT_EQ(record->OwnerRow(), 4) << "it repaints its new cell";
  EXPECT_EQ(g->Colors(1, 4), TColor(0x00FF00));
  EXPECT_EQ(g->FindCellProperties(1, 3), nullptr);
  EXPECT_EQ(g->RowHeights(4), 41);
  // Row 3 now holds "c", which never had the height of 41.
  EXPECT_NE(g->RowHeights(3), 41);
  EXPECT_TRUE(g->RowModified(4));
  EXPECT_FALSE(g->RowModified(3));
  EXPECT_TRUE(g->GetRowSelect(4));
  EXPECT_FALSE(g->GetRowSelect(3));
  // The disabled flag went with "a" to row 1, and row 2 ("b") is enabled.
  EXPECT_FALSE(g->RowEnabled(1));
  EXPECT_TRUE(g->RowEnabled(2));
}

// Rows a smaller count cut off keep their cells, which a larger count shows
// again: every sort leaves them as they were (its scratch rows take their
// place only for the run), and their records (a check box each) are freed
// once, with the grid.
TEST(GridSortRows, RowsPastTheCountKeepTheirCellsThroughEverySort) {
  struct TSortEntry {
    const char* Name;
    std::function<void(TKitStringGrid&)> Sort;
    QStringList Sorted;  // the rows left in the count
  };
  // Rows 1 to 3 start as 9, 8, 7. Every entry sorts only those three, ascending or descending, as
  // given with the entry.
  const QStringList up{"7", "8", "9"}, down{"9", "8", "7"};
  const std::vector<TSortEntry> entries = {
      {"QSort",
       [](TKitStringGrid& g) {
         // QSort with column 1 set and no direction given is expected to give ascending order,
         // like SortByColumn.
         g.SortSettings()->SetColumn(1);
         g.QSort();
       },
       up},
      {"Sort", [](TKitStringGrid& g) { g.Sort(1, sdDescending); }, down},
      {"SortByColumn", [](TKitStringGrid& g) { g.SortByColumn(1); }, up},
      {"QSortIndexed",
       [](TKitStringGrid& g) {
         g.SortIndexes()->AddIndex(1, false);
         g.QSortIndexed();
       },
       down},
      {"QuickSort", [](TKitStringGrid& g) { g.QuickSort(1, g.FixedRows(), g.RowCount() - 1); }, up},
  };
  for (const TSortEntry& entry : entries) {
    SCOPED_TRACE(entry.Name);
    // The live count of cell-property records is taken before the grid exists. After the grid's
    // scope ends it must be back at this value: every check-box record freed, and none twice.
    const int records = TCellProperties::LiveCount();
    {
      auto g = NewGrid();
      g->SetColCount(3);
      g->SetRowCount(9);
      g->SetFixedRows(1);
      for (int r = 1; r < 9; ++r) {
        // Column 1 holds 10-r, so rows 1 to 8 read 9 down to 2. The check later in the test can
        // recompute each hidden row's text from its index.
        g->SetCells(1, r, QString::number(10 - r));
        g->AddCheckBox(2, r, r % 2 == 0, false);
      }
      // Rows 4 to 8 drop out of the count but keep their cells and check boxes.
      g->SetRowCount(4);
      entry.Sort(*g);
      EXPECT_EQ(DataColumn(*g, 1), entry.Sorted);
      g->SetRowCount(9);
      // With the count restored, rows 4 to 8 must still hold 10-r and a check box. This holds only
      // if the sort's scratch rows gave their place back.
      for (int r = 4; r < 9; ++r) {
        EXPECT_EQ(g->Cells(1, r), QString::number(10 - r)) << "row " << r;
        EXPECT_TRUE(g->HasCheckBox(2, r)) << "row " << r;
      }
    }
    EXPECT_EQ(TCellProperties::LiveCount(), records) << "the records are freed once, with the grid";
  }
}

TEST(GridSortRows, FixedRowsFootersAndColumnZeroStay) {
  // Five data rows plus the header make RowCount 6. The footer then takes row 5 ("sum"/"total"),
  // so only rows 1 to 4 sort.
  auto g = GridOf({{"1", "2", "3", "4", "sum"}, {"d", "b", "a", "c", "total"}});
  g->SetFixedFooters(1);
  g->SetFixedCols(1);
  // NormalCellsOnly together with the fixed column 0 keeps column 0's texts in their rows while
  // column 1 is reordered.
  g->SortSettings()->SetNormalCellsOnly(true);
  g->Sort(1, sdAscending);
  EXPECT_EQ(DataColumn(*g, 1), (QStringList{"a", "b", "c", "d"}));
  EXPECT_EQ(DataColumn(*g, 0), (QStringList{"1", "2", "3", "4"})) << "column 0 keeps its order";
  EXPECT_EQ(g->GridCells(1, 5), u"total"_qs);
  EXPECT_EQ(g->GridCells(0, 5), u"sum"_qs);
  EXPECT_EQ(g->GridCells(1, 0), u"H1"_qs);
  // Six rows, as before the sort, so the scratch rows used during the run are gone.
  EXPECT_EQ(g->RowCount(), 6) << "the scratch rows are gone";
  EXPECT_EQ(g->UpdateCount(), 0);
}

TEST(GridSortRows, EqualRowsAreNeverExchangedAndCountersCount) {
  // Not a stable sort in general, but the single-column partition leaves
  // rows that compare equal where they are.
  auto g = GridOf({{"k", "k", "k", "k", "k"}, {"5", "4", "3", "2", "1"}});
  // Full off keeps column 1 from breaking the ties. Every comparison returns equal, which is what
  // the swap count of zero tests.
  g->SortSettings()->SetFull(false);
  g->ResetSortCounters();
  g->Sort(0, sdAscending);
  EXPECT_EQ(g->Swaps(), 0);
  EXPECT_GT(g->Compares(), 0);
  EXPECT_EQ(DataColumn(*g, 1), (QStringList{"5", "4", "3", "2", "1"}));
}

TEST(GridSortRows, MoveRowOnSortTakesTheCurrentRowAlong) {
  auto g = GridOf({{"c", "a", "b"}});
  g->Navigation()->SetMoveRowOnSort(true);
  // Row 1 holds "c". The ascending order a, b, c moves it to row 3.
  g->SetRow(1);  // "c"
  int oldRow = -1, newRow = -1;
  // Records the last change reported. The sort is expected to report a move from 1 to 3.
  g->OnRowChanging = [&](TObject*, int o, int n, bool&) {
    oldRow = o;
    newRow = n;
  };
  g->Sort(0, sdAscending);
  EXPECT_EQ(g->Row(), 3);
  EXPECT_EQ(g->GridCells(0, g->Row()), u"c"_qs);
  EXPECT_EQ(oldRow, 1);
  EXPECT_EQ(newRow, 3);

  g->Navigation()->SetMoveRowOnSort(false);
  g->SetRow(1);
  g->Sort(0, sdDescending);
  // Without MoveRowOnSort the index stays 1, whatever text the sort put there.
  EXPECT_EQ(g->Row(), 1) << "without MoveRowOnSort the row index stays";
}

TEST(GridSortRows, RowChangedAfterASortNamesTheRowsBeforeAndAfter) {
  // With MoveRowOnSort the next cell selected reports its row as a change
  // (from no row); without it the sort reports the row current before and
  // the one current after.
  auto g = GridOf({{"c", "a", "b"}, {"1", "2", "3"}});
  std::vector<std::pair<int, int>> changes;
  g->OnRowChanged = [&](TObject*, int o, int n) { changes.emplace_back(o, n); };
  g->Navigation()->SetMoveRowOnSort(true);
  g->SetRow(2);
  // Two moves make sure a change is reported at all and that the current row is 1 ("c") before the
  // sort.
  g->SetRow(1);
  ASSERT_FALSE(changes.empty()) << "a row change tells";
  changes.clear();
  g->Sort(0, sdAscending);
  ASSERT_EQ(g->Row(), 3);
  g->SetRow(3);
  // After the sort the current row is already 3. Selecting it again reports one change, from -1 to
  // 3, and nothing else.
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{-1, 3}}));

  g->Navigation()->SetMoveRowOnSort(false);
  g->SetRow(2);
  changes.clear();
  g->Sort(0, sdDescending);
  // SetRow(2) makes row 2 current. The descending sort reports the change from 2 to 2 once, and
  // the SetRow's own report was cleared just before.
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{2, 2}}));
}

TEST(GridSortRows, AComparisonThatFreesTheGridFreesEachRecordOnce) {
  // A program's comparison, or its answer to the column's format asked for
  // each comparison, frees the grid part-way through a sort, at each call
  // in turn. The sort's scratch rows hold the pivot row's records too (a
  // copy of the row, sharing them): the grid, freed in the middle, frees
  // each record once, and nothing of it is read after the call (the
  // sanitizers see that). Both runs of the partition: the whole grid's
  // sort and a range's.
  const QStringList texts{"e", "b", "g", "a", "f", "c", "h", "d"};
  const auto make = [&] {
    // Both columns hold the same texts, so column 1 follows column 0's order.
    auto g = GridOf({texts, texts});
    g->SortSettings()->SetAutoFormat(false);
    g->SortSettings()->SetDefaultFormat(ssCustom);
    for (int r = 1; r < g->RowCount(); ++r)
      for (int c = 0; c < 2; ++c) g->SetColors(c, r, TColor(0x000100 * r + c));
    return g;
  };
  // Gives -1, 0 or 1 by QString's operator<, so the comparison always orders.
  const auto order = [](const QString& a, const QString& b) { return a < b ? -1 : (b < a ? 1 : 0); };
  // The comparison always orders; Call runs at the call that frees.
  const auto hook = [order](TKitStringGrid* g, bool ByFormat, std::function<void()> Call) {
    g->OnCustomCompare = [order, ByFormat, Call](TObject*, const QString& a, const QString& b, int& res) {
      res = order(a, b);
      if (!ByFormat) Call();
    };
    // In the format variant the comparison never calls Call. Only OnGetFormat does, and it is
    // asked once per comparison.
    if (ByFormat) g->OnGetFormat = [Call](TObject*, int, TSortStyle&, QString&, QString&) { Call(); };
  };
  // There are four runs: comparison or format hook, crossed with the whole-grid sort or an
  // explicit range from row 1.
  for (const bool byFormat : {false, true})
    for (const bool range : {false, true}) {
      const char* const what = byFormat ? "format question " : "comparison ";
      const auto sort = [range](TKitStringGrid& g) {
        if (range) g.QuickSort(0, 1, g.RowCount() - 1);
        else g.Sort(0, sdAscending);
      };
      // A first pass on a grid that survives counts how many calls one sort makes. The second pass
      // then frees the grid at each of those calls in turn.
      int calls = 0;
      {
        auto g = make();
        hook(g.get(), byFormat, [&calls] { ++calls; });
        sort(*g);
        ASSERT_EQ(DataColumn(*g, 0), (QStringList{"a", "b", "c", "d", "e", "f", "g", "h"})) << what << range;
      }
      // With eight rows, more than eight calls are expected, so every stage of the partition gets
      // a call at which it loses its grid.
      ASSERT_GT(calls, 8) << what << range;
      for (int at = 1; at <= calls; ++at) {
        // Released from the unique_ptr, because the hook deletes the grid and a second owner would
        // free it again.
        TKitStringGrid* g = make().release();
        // The guard is watched after the sort. It reads false once the grid has been destroyed,
        // with no need to touch the freed object.
        const TComponentGuard alive(g);
        int seen = 0;
        bool freed = false;
        hook(g, byFormat, [&seen, &freed, at, g] {
          if (++seen != at) return;
          freed = true;
          delete g;
        });
        // The sort runs on a grid that its own hook deletes part-way through. It must return
        // without using the grid after that call.
        sort(*g);
        EXPECT_TRUE(freed) << what << at << (range ? " of a range's sort" : " of the grid's sort");
        EXPECT_FALSE(alive);
        // The grid is deleted here only if the hook never fired, so no grid is leaked when the
        // check fails.
        if (alive) delete g;
      }
    }
}

TEST(GridSortRows, LargeOrderedAndReversedInputsSortWithBoundedStack) {
  for (const bool reversed : {false, true}) {
    QStringList texts;
    // Zero-padding to six digits makes code-unit order the same as numeric order, so
    // std::is_sorted on QStrings checks the sort. The reversed list runs from 30000 down to 1.
    for (int i = 0; i < 30000; ++i) texts << QStringLiteral("%1").arg(reversed ? 30000 - i : i, 6, 10, QChar(u'0'));
    auto g = GridOf({texts});
    g->SortSettings()->SetAutoFormat(false);
    g->SortSettings()->SetDefaultFormat(ssAlphabetic);
    g->Sort(0, sdAscending);
    const QStringList out = DataColumn(*g, 0);
    EXPECT_TRUE(std::is_sorted(out.begin(), out.end())) << reversed;
  }
}

TEST(GridSortRows, AnAdversaryCannotMakeTheSortQuadratic) {
  // An adversarial comparison (values decided only when the sort asks,
  // always against the pivot) keeps every partition lopsided; the sort
  // must still finish in about n log n comparisons, in a valid order.
  const int n = 4000;
  QStringList ids;
  for (int i = 0; i < n; ++i) ids << QString::number(i);
  auto g = GridOf({ids});
  g->SortSettings()->SetAutoFormat(false);
  g->SortSettings()->SetDefaultFormat(ssCustom);
  // Value n marks a row not decided yet. Every decided value is below n, so an undecided row ranks
  // above every decided one.
  std::vector<int> value(size_t(n), n);  // n: not decided yet ("gas")
  int decided = 0;
  int candidate = -1;
  g->OnCustomCompare = [&](TObject*, const QString& a, const QString& b, int& res) {
    const int x = a.toInt(), y = b.toInt();
    // When both rows are undecided, one of them gets the next value: the candidate if it is one of
    // the pair, otherwise y.
    if (value[size_t(x)] == n && value[size_t(y)] == n) value[size_t(x == candidate ? x : y)] = decided++;
    // The row still undecided after that becomes the candidate. It stays high in later
    // comparisons, which keeps the partitions lopsided.
    if (value[size_t(x)] == n)
      candidate = x;
    else if (value[size_t(y)] == n)
      candidate = y;
    res = value[size_t(x)] < value[size_t(y)] ? -1 : (value[size_t(x)] > value[size_t(y)] ? 1 : 0);
  };
  g->ResetSortCounters();
  g->Sort(0, sdAscending);
  EXPECT_LT(g->Compares(), 1500000) << "n^2/4 would be 4,000,000";
  const QStringList out = DataColumn(*g, 0);
  ASSERT_EQ(out.size(), n);
  // Every row's value must not fall along the output. Undecided rows all hold n and compare equal,
  // so this is still a valid order.
  for (int r = 1; r < n; ++r)
    ASSERT_LE(value[size_t(out[r - 1].toInt())], value[size_t(out[r].toInt())]) << r;
}

TEST(GridSortRows, RandomDataMatchesAReferenceSortAndUnSortRestores) {
  std::mt19937 rng(20261211);
  QStringList texts;
  // The "-i" suffix makes every text unique. The descending order is then fully fixed, and one
  // reference sort can be compared element by element.
  for (int i = 0; i < 2000; ++i) texts << QString::number(rng() % 500) + u'-' + QString::number(i);
  auto g = GridOf({texts});
  g->SortSettings()->SetAutoFormat(false);
  g->SortSettings()->SetDefaultFormat(ssAlphabetic);
  g->Sort(0, sdDescending);
  QStringList expected = texts;
  // QString's operator< compares UTF-16 code units, the same order the alphabetic style case
  // expects, and b < a makes it descending.
  std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) { return b < a; });
  EXPECT_EQ(DataColumn(*g, 0), expected);
  g->QUnSort();
  // After QUnSort the column must match the list as generated, not merely be some permutation of
  // it.
  EXPECT_EQ(DataColumn(*g, 0), texts);
}

// ---------------------------------------------------------------------------
// The original order

TEST(GridUnSort, TwoSortsThenUnSortGivesTheFirstOrderBack) {
  auto g = GridOf({{"c", "a", "b", "d"}, {"2", "4", "1", "3"}});
  g->SetColors(1, 1, 0x0000FF);  // the row of "c"
  g->SetRowHeights(2, 33);      // the row of "a"
  g->Sort(0, sdAscending);
  // The second sort starts from the first one's order. QUnSort must still go back past both sorts
  // to the order before them.
  g->Sort(1, sdDescending);
  EXPECT_EQ(DataColumn(*g, 1), (QStringList{"4", "3", "2", "1"}));
  g->QUnSort();
  EXPECT_EQ(DataColumn(*g, 0), (QStringList{"c", "a", "b", "d"}));
  EXPECT_EQ(g->Colors(1, 1), TColor(0x0000FF));
  EXPECT_EQ(g->RowHeights(2), 33);
  // The sort column reads -1 again, the value that SaveToString writes as "d-1".
  EXPECT_EQ(g->SortSettings()->Column(), -1);
  // The cross-reference is the identity again.
  for (int r = 0; r < g->RowCount(); ++r) EXPECT_EQ(g->SortRowXRef()->Items(r), r);
}

// Rows hidden or shown between the sort and the unsort (a filter, a
// narrow-down, hidden rows) keep their real places: the shown rows come
// back in their first order, and every row is there once.
TEST(GridUnSort, RowsHiddenOrShownSinceTheSortComeBackInTheirFirstOrder) {
  struct TCase {
    const char* Name;
    std::vector<int> HiddenBefore;  // real rows hidden before the sort
    std::vector<int> HiddenAfter;   // real rows hidden after it
    bool ShowAllAfter;
  };
  const TCase cases[] = {
      {"hidden after the sort", {}, {2, 5}, false},
      {"hidden before, shown after", {3}, {}, true},
      {"hidden before, others after", {1}, {4, 6}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The seven texts are distinct, so the contains test below finds exactly the shown ones.
    const QStringList first{"f", "c", "a", "e", "b", "d", "g"};
    auto g = GridOf({first, {"6", "3", "1", "5", "2", "4", "7"}});
    // HideRow gets real row numbers, before or after the sort as the case says.
    for (int r : c.HiddenBefore) g->HideRow(r);
    g->Sort(1, sdDescending);
    if (c.ShowAllAfter) g->UnHideRowsAll();
    for (int r : c.HiddenAfter) g->HideRow(r);
    g->QUnSort();
    // The shown rows in their first relative order.
    QStringList shown = DataColumn(*g, 0);
    // The wanted list is the first order filtered to the rows still shown, so it keeps their first
    // relative order.
    QStringList want;
    for (const QString& t : first)
      if (shown.contains(t)) want << t;
    EXPECT_EQ(shown, want);
    g->UnHideRowsAll();
    QStringList all = DataColumn(*g, 0);
    all.sort();
    // After unhiding, all seven texts are there once, whatever was hidden at which time.
    EXPECT_EQ(all, (QStringList{"a", "b", "c", "d", "e", "f", "g"}));
  }
}

TEST(GridUnSort, NothingWithNodesOrWithoutASort) {
  auto g = GridOf({{"b", "a"}});
  // With no sort before it, QUnSort leaves "b", "a" as they are.
  g->QUnSort();
  EXPECT_EQ(DataColumn(*g, 0), (QStringList{"b", "a"}));
  g->Sort(0, sdAscending);
  g->AddNode(1, 2);
  // Once a node exists, QUnSort leaves the sorted "a", "b" unchanged.
  g->QUnSort();
  EXPECT_EQ(DataColumn(*g, 0), (QStringList{"a", "b"}));
}

TEST(GridUnSort, RowsAddedAfterTheSortStayAtTheEnd) {
  auto g = GridOf({{"c", "a", "b"}});
  g->Sort(0, sdAscending);
  // The grid grows to row 4, which did not exist at the sort.
  g->SetRowCount(g->RowCount() + 1);
  g->SetCells(0, 4, u"new"_qs);
  g->QUnSort();
  // The added row keeps its place after the three unsorted rows.
  EXPECT_EQ(DataColumn(*g, 0), (QStringList{"c", "a", "b", "new"}));
}

// ---------------------------------------------------------------------------
// Node children

TEST(GridSortGroup, SortsTheChildrenOfTheDeepestExpandedNodes) {
  auto g = GridOf({{"N1", "c", "a", "b", "N2", "z", "x", "y"}, {"", "3", "1", "2", "", "9", "7", "8"}});
  g->CellNode()->SetNodeColumn(0);
  // Rows 1 and 5 become nodes, each over a span of 4. Their three children are sorted by column 1
  // without crossing into the other node.
  g->AddNode(1, 4);
  g->AddNode(5, 4);
  g->SortSettings()->SetColumn(1);
  g->QSortGroup();
  EXPECT_EQ(DataColumn(*g, 0), (QStringList{"N1", "a", "b", "c", "N2", "x", "y", "z"}));
  EXPECT_TRUE(g->IsNode(1));
  // The node rows kept their places and their node state through the sort.
  EXPECT_TRUE(g->IsNode(5));

  // An index entry for column 1 descending reverses each node's children.
  g->SortIndexes()->AddIndex(1, false);
  g->QSortGroupIndexed();
  EXPECT_EQ(DataColumn(*g, 0), (QStringList{"N1", "c", "b", "a", "N2", "z", "y", "x"}));
}

// A sort through the calls (Sort, QSort, SortByColumn, QSortIndexed, the
// settings text) on a grouped grid, one group contracted: the rows are
// sorted inside their groups; header and summary rows stay; the contracted
// group's rows come back under their own header; ungrouping gives every row
// its own group value back.
TEST(GridSortGroup, SortingAGroupedGridThroughTheCallsKeepsEveryRowInItsGroup) {
  const std::vector<std::function<void(TKitStringGrid&)>> sorts = {
      [](TKitStringGrid& g) { g.Sort(1, sdDescending); },
      [](TKitStringGrid& g) {
        g.SortSettings()->SetColumn(1);
        g.SortSettings()->SetDirection(sdDescending);
        g.QSort();
      },
      [](TKitStringGrid& g) {
        g.SortSettings()->SetDirection(sdDescending);
        g.SortByColumn(1);
      },
      [](TKitStringGrid& g) {
        g.SortIndexes()->Clear();
        g.SortIndexes()->AddIndex(1, false);
        g.QSortIndexed();
      },
      [](TKitStringGrid& g) { g.SortSettings()->LoadFromString(u"d1"_qs); },
  };
  int n = 0;
  for (const auto& sort : sorts) {
    SCOPED_TRACE(n++);
    // Names, group values, amounts.
    auto g = GridOf({{"a1", "b1", "a2", "c1", "b2", "a3", "c2", "b3"},
                     {"A", "B", "A", "C", "B", "A", "C", "B"},
                     {"10", "20", "30", "40", "50", "60", "70", "80"}});
    g->Grouping()->SetSummary(true);
    // Grouping on column 1 takes the group values out as captions. Column 1 then holds the
    // amounts, which are what the descending sort orders.
    g->Group(1);
    // Rows now: header A, a1 a2 a3, summary, header B, b1 b2 b3, summary,
    // header C, c1 c2, summary; column 1 holds the captions and amounts.
    ASSERT_TRUE(g->IsNode(6));
    // Row 6 is group B's header.
    g->ContractNode(6);  // group B
    sort(*g);
    EXPECT_EQ(DataColumn(*g, 0), (QStringList{"", "a3", "a2", "a1", "", "", "", "", "c2", "c1", ""}));
    // Group A's amounts run 60, 30, 10. Contracted group B shows only its header (row 6) and its
    // summary (row 7). Group C runs 70, 40.
    EXPECT_EQ(DataColumn(*g, 1), (QStringList{"A", "60", "30", "10", "", "B", "", "C", "70", "40", ""}));
    EXPECT_TRUE(g->IsNode(1));
    EXPECT_TRUE(g->IsSummary(5));
    EXPECT_TRUE(g->IsNode(6));
    EXPECT_TRUE(g->IsSummary(7));
    EXPECT_TRUE(g->IsNode(8));
    g->ExpandNode(6);
    // Expanded again, B's rows come back in their first order b1, b2, b3, because the sort passed
    // over the contracted group.
    EXPECT_EQ(DataColumn(*g, 0).mid(5, 4), (QStringList{"", "b1", "b2", "b3"})) << "contracted: not sorted";
    g->UnGroup();
    for (int r = 1; r < g->RowCount(); ++r)
      EXPECT_EQ(g->Cells(1, r).toUpper(), g->Cells(0, r).left(1).toUpper()) << "row " << r << " " << g->Cells(0, r).toStdString();
  }
}

// ---------------------------------------------------------------------------
// The settings text

TEST(GridSortSettingsText, SaveGivesTheFormsAndLoadSortsAgain) {
  auto g = GridOf({{"b", "c", "a"}, {"2", "1", "3"}, {"x", "y", "z"}});
  g->Sort(1, sdAscending);
  // Ascending on column 1 saves as "u1": a direction letter, then the column number.
  EXPECT_EQ(g->SortSettings()->SaveToString(), u"u1"_qs);
  g->SortSettings()->SetDirection(sdDescending);
  EXPECT_EQ(g->SortSettings()->SaveToString(), u"d1"_qs);
  g->SortSettings()->SetColumn(-1);
  EXPECT_EQ(g->SortSettings()->SaveToString(), u"d-1"_qs);

  g->SortSettings()->LoadFromString(u"u0"_qs);
  // Loading turns Show on and sorts at once, so column 0 reads a, b, c without a further call.
  EXPECT_TRUE(g->SortSettings()->Show());
  EXPECT_EQ(g->SortSettings()->Column(), 0);
  EXPECT_EQ(g->SortSettings()->Direction(), sdAscending);
  EXPECT_EQ(DataColumn(*g, 0), (QStringList{"a", "b", "c"}));
  g->SortSettings()->LoadFromString(u"d2"_qs);
  EXPECT_EQ(DataColumn(*g, 2), (QStringList{"z", "y", "x"}));
  const QString saved = g->SortSettings()->SaveToString();
  EXPECT_EQ(saved, u"d2"_qs);

  g->SortSettings()->SetIndexShow(true);
  g->SortIndexes()->Clear();
  g->SortIndexes()->AddIndex(2, true);
  g->SortIndexes()->AddIndex(0, false);
  // With IndexShow on, the text starts with "i;" and lists each index entry as direction and
  // column, separated by ";".
  EXPECT_EQ(g->SortSettings()->SaveToString(), u"i;u2;d0"_qs);
  auto h = GridOf({{"b", "c", "a"}, {"2", "1", "3"}, {"x", "y", "z"}});
  h->SortSettings()->LoadFromString(u"i;d1;u0"_qs);
  EXPECT_TRUE(h->SortSettings()->IndexShow());
  EXPECT_EQ(h->SortSettings()->SaveToString(), u"i;d1;u0"_qs);
  // Loading the indexed text sorts by column 1 descending. Its values are all distinct, so the
  // second entry never decides.
  EXPECT_EQ(DataColumn(*h, 1), (QStringList{"3", "2", "1"}));
}

TEST(GridSortSettingsText, MalformedTexts) {
  struct TCase {
    const char* Text;
    bool Raises;
    QStringList Order;  // of column 0 afterwards
  };
  const TCase cases[] = {
      {"", false, {"b", "c", "a"}},      // nothing at all
      {"x", true, {"b", "c", "a"}},      // too short
      {"u", true, {"b", "c", "a"}},      // too short
      {"uabc", false, {"b", "c", "a"}},  // no number: unchanged
      {"u99999", false, {"b", "c", "a"}},  // no such column: unchanged
      {"d7", false, {"b", "c", "a"}},    // just past the columns
      {"u-1", false, {"b", "c", "a"}},   // not sorted
      {"i;", false, {"b", "c", "a"}},    // an empty index list
      {"i;;x", true, {"b", "c", "a"}},   // no usable entry: the indexed sort says so
      {"i;u70000", true, {"b", "c", "a"}},  // no such column
      {"i;u70000;d0", false, {"c", "b", "a"}},  // the bad entry left out
  };
  for (const TCase& k : cases) {
    auto g = GridOf({{"b", "c", "a"}, {"1", "2", "3"}});
    bool raised = false;
    try {
      // Every text goes through LoadFromString. Some cases throw, and the rest either sort or
      // leave the order alone.
      g->SortSettings()->LoadFromString(QString::fromUtf8(k.Text));
    } catch (const Exception&) {
      raised = true;
    }
    EXPECT_EQ(raised, k.Raises) << k.Text;
    EXPECT_EQ(DataColumn(*g, 0), k.Order) << k.Text;
    // Four rows, the header plus three, whether the call threw or not. No scratch row outlives a
    // failed load, and the update count is back at 0.
    EXPECT_EQ(g->RowCount(), 4) << k.Text;
    EXPECT_EQ(g->UpdateCount(), 0) << k.Text;
  }
}

TEST(GridSortSettingsText, RemoveAndColumnMinusOne) {
  auto g = GridOf({{"b", "a"}});
  g->SortIndexes()->AddIndex(0, true);
  g->SortSettings()->SetColumn(0);
  // Remove clears both the sort column and the index list.
  g->SortSettings()->Remove();
  EXPECT_EQ(g->SortSettings()->Column(), -1);
  EXPECT_EQ(g->SortIndexes()->Count(), 0);
  // With column -1, QSort does nothing and "b", "a" stay.
  g->QSort();
  EXPECT_EQ(DataColumn(*g, 0), (QStringList{"b", "a"}));
}

// ---------------------------------------------------------------------------
// Helpers of the styles

TEST(GridSortHelpers, ColumnTypeFromTheFirstTwoRows) {
  auto g = GridOf({{"1", "2"}, {"1.5", "2.5"}, {"1", "x"}, {"10:30", "11:00"}, {"a", "b"}, {"", ""}});
  g->AddCheckBox(5, 1, true, false);
  g->AddCheckBox(5, 2, false, false);
  EXPECT_EQ(g->ColumnType(0), TKitStringGrid::ctNumeric);
  EXPECT_EQ(g->ColumnType(1), TKitStringGrid::ctFloat);
  EXPECT_EQ(g->ColumnType(2), TKitStringGrid::ctAlpha);
  EXPECT_EQ(g->ColumnType(3), TKitStringGrid::ctTime);
  // Column 2 ("1", "x") and column 4 ("a", "b") both come out alpha, because one non-number among
  // the rows read is enough.
  EXPECT_EQ(g->ColumnType(4), TKitStringGrid::ctAlpha);
  // The empty texts of column 5 carry check boxes, and that makes the column boolean.
  EXPECT_EQ(g->ColumnType(5), TKitStringGrid::ctBoolean);
}

TEST(GridSortHelpers, SortLineExchangesByTheLastDirection) {
  auto g = GridOf({{"b", "a"}, {"1", "2"}});
  g->Sort(0, sdAscending);  // SortDir = 1
  g->SetCells(0, 1, u"z"_qs);
  // Row 1 now reads "z" above "b". Under the last direction (ascending), the pair is out of order,
  // so SortLine exchanges them and returns true.
  EXPECT_TRUE(g->SortLine(0, 1, 2));
  EXPECT_EQ(DataColumn(*g, 0), (QStringList{"b", "z"}));
  // The pair is now in order, so nothing is exchanged and the call returns false.
  EXPECT_FALSE(g->SortLine(0, 1, 2));
}

TEST(GridSortHelpers, AutomationDateReading) {
  struct TCase {
    const char* Text;
    bool Ok;
    double Value;
  };
  // Values count days from 12/30/1899, with the fraction as the time of day. So 45322.5 is noon,
  // 0.25 is 6:00, and "1/1/49" gives 17899, which is 1 January 1949.
  const TCase cases[] = {
      {"1/31/2024", true, 45322},          {"2024-01-31", true, 45322},
      {"January 31, 2024", true, 45322},   {"31 Jan 2024", true, 45322},
      {"1/31/24", true, 45322},            {"12/30/1899", true, 0},
      {"1/31/2024 12:00 PM", true, 45322.5}, {"6:00", true, 0.25},
      {"6 PM", true, 0.75},                {"13/1/2024", false, 0},
      {"hello", false, 0},                 {"", false, 0},
      {"1/1/49", true, 17899},            {"25:00", false, 0},
  };
  for (const TCase& k : cases) {
    double v = -1;
    // The locale is 1033 (en-US) and the flags are 0.
    const HRESULT hr = VarDateFromStr(QString::fromUtf8(k.Text), 1033, 0, &v);
    // Only S_OK counts as success. The value is checked just for those cases, so the starting -1
    // never matters.
    EXPECT_EQ(hr == S_OK, k.Ok) << k.Text;
    if (k.Ok) {
      EXPECT_DOUBLE_EQ(v, k.Value) << k.Text;
    }
  }
}

// ---------------------------------------------------------------------------
// Exchanges and numbering

TEST(GridSwap, SwapRowsExchangesTextsRecordsAndHeights) {
  auto g = GridOf({{"a", "b", "c"}, {"1", "2", "3"}});
  g->SetColors(0, 1, 0x0000FF);
  g->SetColors(0, 3, 0x00FF00);
  TCellProperties* first = g->FindCellProperties(0, 1);
  TCellProperties* third = g->FindCellProperties(0, 3);
  g->SetRowHeights(1, 40);
  // The cells, the colour records and row 1's height of 40 all go to row 3, and row 3's go to row
  // 1.
  g->SwapRows(1, 3);
  EXPECT_EQ(DataColumn(*g, 0), (QStringList{"c", "b", "a"}));
  EXPECT_EQ(DataColumn(*g, 1), (QStringList{"3", "2", "1"}));
  EXPECT_EQ(g->FindCellProperties(0, 1), third);
  EXPECT_EQ(g->FindCellProperties(0, 3), first);
  EXPECT_EQ(g->Colors(0, 3), TColor(0x0000FF));
  EXPECT_EQ(g->RowHeights(3), 40);
  EXPECT_NE(g->RowHeights(1), 40);
  // Row 9 and row -1 lie outside rows 0 to 3, and both throw EListError.
  EXPECT_THROW(g->SwapRows(1, 9), EListError);
  EXPECT_THROW(g->SwapRows(-1, 1), EListError);
}

TEST(GridSwap, SwapColumnsExchangesCellsWidthsAndTheSortColumn) {
  auto g = GridOf({{"a", "b"}, {"1", "2"}, {"x", "y"}});
  g->SetColors(0, 1, 0x0000FF);
  TCellProperties* record = g->FindCellProperties(0, 1);
  g->SetColWidths(0, 30);
  g->SetColWidths(2, 90);
  g->SortSettings()->SetColumn(2);
  // The header row is swapped along with the data, and so are the records and the widths. The sort
  // column follows its column from 2 to 0.
  g->SwapColumns(0, 2);
  EXPECT_EQ(DataColumn(*g, 0), (QStringList{"x", "y"}));
  EXPECT_EQ(DataColumn(*g, 2), (QStringList{"a", "b"}));
  EXPECT_EQ(g->GridCells(0, 0), u"H2"_qs);
  EXPECT_EQ(g->FindCellProperties(2, 1), record);
  EXPECT_EQ(g->FindCellProperties(0, 1), nullptr);
  EXPECT_EQ(g->ColWidths(0), 90);
  EXPECT_EQ(g->ColWidths(2), 30);
  EXPECT_EQ(g->SortSettings()->Column(), 0);
  // Column 3 lies past the three columns 0 to 2.
  EXPECT_THROW(g->SwapColumns(0, 3), EListError);
}

TEST(GridSwap, SortSwapRowsSingleColumnMovesOnlyTheSortColumn) {
  auto g = GridOf({{"a", "b"}, {"1", "2"}});
  g->SortSettings()->SetSingleColumn(true);
  g->SortSettings()->SetColumn(1);
  // The cross-reference is set up first, so the swap has entries to exchange. The counters are
  // reset, so the single swap counts as 1.
  g->InitSortXRef();
  g->ResetSortCounters();
  g->SortSwapRows(1, 2);
  EXPECT_EQ(DataColumn(*g, 0), (QStringList{"a", "b"}));
  EXPECT_EQ(DataColumn(*g, 1), (QStringList{"2", "1"}));
  EXPECT_EQ(g->Swaps(), 1);
  // The cross-reference records that rows 1 and 2 now hold each other's original contents.
  EXPECT_EQ(g->SortRowXRef()->Items(1), 2);
  EXPECT_EQ(g->SortRowXRef()->Items(2), 1);

  // The single-column sort leaves the other columns alone.
  auto h = GridOf({{"a", "b", "c"}, {"3", "1", "2"}});
  h->SortSettings()->SetSingleColumn(true);
  // With SingleColumn set, only column 1 becomes 1, 2, 3, and column 0 stays a, b, c.
  h->Sort(1, sdAscending);
  EXPECT_EQ(DataColumn(*h, 0), (QStringList{"a", "b", "c"}));
  EXPECT_EQ(DataColumn(*h, 1), (QStringList{"1", "2", "3"}));
}

TEST(GridAutoNumber, ColumnsAndRowsBothDirections) {
  struct TCase {
    TSortDirection Dir;
    int Start;
    int Offset;
    QStringList Column;
  };
  const TCase cases[] = {
      {sdAscending, 0, 0, {"1", "2", "3", "4", "f"}},
      {sdDescending, 0, 0, {"4", "3", "2", "1", "f"}},
      {sdAscending, 1, 10, {"", "12", "13", "14", "f"}},
      {sdDescending, 1, 0, {"4", "3", "2", "", "f"}},
  };
  for (const TCase& k : cases) {
    auto g = GridOf({{"", "", "", "", "f"}});
    g->SetFixedFooters(1);
    g->SetAutoNumberDirection(k.Dir);
    g->SetAutoNumberStart(k.Start);
    g->SetAutoNumberOffset(k.Offset);
    g->AutoNumberCol(0);
    // The footer cell is added after the data column to check that numbering left "f" alone.
    EXPECT_EQ(DataColumn(*g, 0) << g->GridCells(0, 5), k.Column) << int(k.Dir) << k.Start << k.Offset;
  }
  auto g = GridOf({{"x"}, {""}, {""}, {""}});
  g->SetFixedCols(1);
  g->SetAutoNumberDirection(sdDescending);
  // Row 1 is numbered across the non-fixed columns 1 to 3 in descending order. Fixed column 0
  // keeps "x".
  g->AutoNumberRow(1);
  EXPECT_EQ(g->GridCells(0, 1), u"x"_qs);
  EXPECT_EQ(g->GridCells(1, 1), u"3"_qs);
  EXPECT_EQ(g->GridCells(3, 1), u"1"_qs);
}

}  // namespace
