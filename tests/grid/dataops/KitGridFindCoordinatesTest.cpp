// Find with hidden rows and columns searched: the ranges a search is
// limited to (the current row or column, the selection, FindRow, FindCol)
// keep their display kind, IgnoreColumns names real columns, the wide
// search reads hidden rows at their real rows, and the type-ahead lookup
// reads the first shown data column.

#include <gtest/gtest.h>

#include <memory>

#include "grid/model/KitGrid.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/TestSupport.h"

using gridtest::Letters;

namespace findcoordtest {

// ---------------------------------------------------------------------------
// Find with hidden rows and columns searched

struct TFindCase {
  const char* Name;
  int HiddenRow, HiddenCol;          // -1: none
  int CurrentCol, CurrentRow;        // display; -1: leave
  TGridRect Selection;               // used with fnSelectedCells
  int PresetCol, PresetRow;          // FindCol, FindRow
  QString Text;
  TFindParameters Params;
  TPoint Expected;
};

// Rows A..D in column 1, z1..z4 in column 3, numbers in column 2.
std::unique_ptr<TKitStringGrid> FindGrid() {
  auto g = Letters(4);
  g->SetColCount(4);
  for (int r = 1; r <= 4; ++r) g->SetCells(3, r, QStringLiteral("z%1").arg(r));
  return g;
}

TEST(GridFindCoordinates, NamedRangesKeepTheirKindWithHiddenRowsAndColumns) {
  const TFindCase cases[] = {
      {"current row: the row shown", 1, -1, -1, 1, {}, 0, 0, u"B"_qs,
       TFindParameters{fnFindInCurrentRow, fnIncludeHiddenRows}, TPoint(1, 2)},
      {"current row: a hidden row is not it", 1, -1, -1, 1, {}, 0, 0, u"A"_qs,
       TFindParameters{fnFindInCurrentRow, fnIncludeHiddenRows}, TPoint(-1, -1)},
      {"current column: the column shown", -1, 1, 2, -1, {}, 0, 0, u"z2"_qs,
       TFindParameters{fnFindInCurrentCol, fnIncludeHiddenColumns}, TPoint(3, 2)},
      {"selection: a column left of it is not in it", -1, 1, -1, -1, TGridRect{2, 1, 2, 4}, 0, 0, u"1"_qs,
       TFindParameters{fnSelectedCells, fnIncludeHiddenColumns, fnMatchFull}, TPoint(-1, -1)},
      {"selection: its own column", -1, 1, -1, -1, TGridRect{2, 1, 2, 4}, 0, 0, u"z3"_qs,
       TFindParameters{fnSelectedCells, fnIncludeHiddenColumns}, TPoint(3, 3)},
      {"selection: rows by their real places", 1, -1, -1, -1, TGridRect{1, 2, 1, 3}, 0, 0, u"B"_qs,
       TFindParameters{fnSelectedCells, fnIncludeHiddenRows}, TPoint(-1, -1)},
      {"selection: the selected rows", 1, -1, -1, -1, TGridRect{1, 2, 1, 3}, 0, 0, u"D"_qs,
       TFindParameters{fnSelectedCells, fnIncludeHiddenRows}, TPoint(1, 4)},
      {"preset column is a display column", -1, 1, -1, -1, {}, 2, 0, u"z4"_qs,
       TFindParameters{fnFindInPresetCol, fnIncludeHiddenColumns}, TPoint(3, 4)},
      {"preset row is a display row", 1, -1, -1, -1, {}, 0, 2, u"C"_qs,
       TFindParameters{fnFindInPresetRow, fnIncludeHiddenRows}, TPoint(1, 3)},
  };
  for (const TFindCase& k : cases) {
    SCOPED_TRACE(k.Name);
    auto g = FindGrid();
    if (k.HiddenRow >= 0) g->HideRow(k.HiddenRow);
    if (k.HiddenCol >= 0) g->HideColumn(k.HiddenCol);
    if (k.CurrentCol >= 0) g->SetCol(k.CurrentCol);
    if (k.CurrentRow >= 0) g->SetRow(k.CurrentRow);
    if (k.Params.Contains(fnSelectedCells)) g->SetSelection(k.Selection);
    g->FindCol = k.PresetCol;
    g->FindRow = k.PresetRow;
    TPoint found;
    g->Find(TPoint(-1, -1), k.Text, found, k.Params);
    EXPECT_EQ(found.X, k.Expected.X);
    EXPECT_EQ(found.Y, k.Expected.Y);
  }
}

TEST(GridFindCoordinates, FindWideReadsAHiddenRowsTextAtItsRealRow) {
  auto g = FindGrid();
  g->HideRow(1);
  TPoint wide, narrow;
  g->FindWide(TPoint(-1, -1), u"C"_qs, wide, TFindParameters{fnIncludeHiddenRows});
  g->Find(TPoint(-1, -1), u"C"_qs, narrow, TFindParameters{fnIncludeHiddenRows});
  EXPECT_EQ(wide.Y, 3);
  EXPECT_EQ(wide.X, narrow.X);
  EXPECT_EQ(wide.Y, narrow.Y);
  g->FindWide(TPoint(-1, -1), u"A"_qs, wide, TFindParameters{fnIncludeHiddenRows});
  EXPECT_EQ(wide.Y, 1) << "the hidden row's own text";
}

// IgnoreColumns names real columns, whether hidden columns are searched or
// not.
TEST(GridFindCoordinates, IgnoreColumnsNamesRealColumnsInEitherMode) {
  for (const bool hiddenCols : {false, true}) {
    SCOPED_TRACE(hiddenCols ? "hidden columns searched" : "shown columns only");
    auto g = FindGrid();
    g->SetCells(2, 2, u"z2"_qs);  // real column 2 holds z2 as well
    g->HideColumn(1);
    g->IgnoreColumns()->Add(3);
    TFindParameters p;
    if (hiddenCols) p.Include(fnIncludeHiddenColumns);
    TPoint found;
    g->Find(TPoint(-1, -1), u"z2"_qs, found, p);
    const int realCol = hiddenCols ? found.X : g->RealColIndex(found.X);
    EXPECT_EQ(realCol, 2) << "real column 3 is ignored, real column 2 is not";
    TPoint next;
    g->Find(found, u"z2"_qs, next, p);
    EXPECT_EQ(next.X, -1);
  }
}

TEST(GridFindCoordinates, AnEmptyWideTextFindsNothingTwoQuotesFindTheEmptyCells) {
  auto g = FindGrid();
  g->SetFixedCols(1);  // column 0 holds no text
  g->SetCells(2, 3, QString());
  TPoint found;
  g->FindWide(TPoint(-1, -1), QString(), found, TFindParameters{});
  EXPECT_EQ(found.X, -1);
  g->FindWide(TPoint(-1, -1), u"\"\""_qs, found, TFindParameters{});
  EXPECT_EQ(found.X, 2);
  EXPECT_EQ(found.Y, 3);
  g->Find(TPoint(-1, -1), QString(), found, TFindParameters{});
  EXPECT_EQ(found.X, 2) << "a narrow search finds the empty cell with an empty text";
  EXPECT_EQ(found.Y, 3);
}

TEST(GridFindCoordinates, TypeAheadOnAnEmptySortIndexReadsTheFirstShownDataColumn) {
  auto g = FindGrid();
  g->SetFixedCols(1);
  g->HideColumn(1);  // the first shown data column is real column 2
  g->SortSettings()->SetShow(true);
  g->SortSettings()->SetIndexShow(true);
  ASSERT_EQ(g->SortIndexes()->Count(), 0);
  EXPECT_EQ(g->Search(u"3"_qs), 3) << "column 2 holds the numbers";
  EXPECT_EQ(g->Search(u"C"_qs), -1) << "the hidden column is not read";
}

}  // namespace findcoordtest
