// Filtering: the row test (operations, literal and expression conditions,
// prefixes and suffixes, the whole row, image columns), applying and
// removing levels under ftHide and ftSuppress, the narrow-down of a search
// box, the filter INI file, and the prepared condition against the matcher
// it stands for.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <functional>
#include <vector>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridFilter.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ImgList.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace {

// A header row and one row per value; column 0 holds the values, column 1
// "n<i>" (the row's name), column 2 the value reversed.
std::unique_ptr<TKitStringGrid> Values(const QStringList& Values) {
  auto g = NewGrid();
  g->SetFixedCols(0);
  g->SetColCount(3);
  // RowCount is one more than the values so row 0 is the header and value i lands on row i + 1.
  // Three values give RowCount 4, data on rows 1 to 3, and FixedRows 1 keeps row 0 out of every
  // filter.
  g->SetRowCount(Values.size() + 1);
  g->SetFixedRows(1);
  g->SetCells(0, 0, u"value"_qs);
  g->SetCells(1, 0, u"name"_qs);
  for (int i = 0; i < Values.size(); ++i) {
    g->SetCells(0, i + 1, Values[i]);
    // The names "n0", "n1" ... are what the whole-row and value-list tests below filter on, so a
    // row can be matched by name independently of its value in column 0.
    g->SetCells(1, i + 1, QStringLiteral("n%1").arg(i));
  }
  return g;
}

// Column 0 of the rows shown, below the header row (suppressed rows left
// out).
QStringList Shown(TKitStringGrid& g) {
  QStringList out;
  // Starting at FixedRows skips the header, and testing RowHeights instead of the row count leaves
  // out suppressed rows, which keep their place at height 0. The same helper then serves ftHide,
  // where failing rows leave the row count, and ftSuppress.
  for (int r = g.FixedRows(); r < g.RowCount(); ++r)
    if (g.RowHeights(r) > 0) out << g.Cells(0, r);
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// The row test

struct TItemSpec {
  // Column is the grid column the item tests. The fields after Operation have defaults, so a case
  // writes only what it changes: {0, "APPLE", foNONE, true, false} turns off case sensitivity
  // only.
  int Column;
  const char* Condition;
  TFilterOperation Operation;
  bool Enabled = true;
  bool CaseSensitive = true;
  TFilterMethod Method = fmExpression;
};

struct TRowTestCase {
  const char* Name;
  std::vector<TItemSpec> Items;
  QStringList Expected;
};

TEST(GridFilterRowTest, OperationsJoinInOrder) {
  // Column 0: the values; column 2 holds "x" on the rows named in Marked.
  const QStringList values{u"apple"_qs, u"banana"_qs, u"cherry"_qs, u"date"_qs, u"apricot"_qs};
  // Worked example for XOR: "a*" passes apple and apricot, "*e" passes apple and date; apple
  // passes both and drops out, leaving date and apricot. For the failing SHORT, banana fails "a*"
  // and the test stops there, so the OR with "*" never lifts it.
  const std::vector<TRowTestCase> cases = {
      {"no item passes every row", {}, values},
      {"a disabled item is skipped", {{0, "b*", foNONE, false}}, values},
      {"one item", {{0, "a*", foNONE}}, {u"apple"_qs, u"apricot"_qs}},
      {"AND", {{0, "a*", foNONE}, {0, "*t", foAND}}, {u"apricot"_qs}},
      {"OR", {{0, "a*", foNONE}, {0, "b*", foOR}}, {u"apple"_qs, u"banana"_qs, u"apricot"_qs}},
      {"XOR", {{0, "a*", foNONE}, {0, "*e", foXOR}}, {u"date"_qs, u"apricot"_qs}},
      {"NONE discards what came before", {{0, "a*", foNONE}, {0, "b*", foOR}, {0, "c*", foNONE}}, {u"cherry"_qs}},
      {"a failing SHORT ends the test", {{0, "a*", foSHORT}, {0, "*", foOR}}, {u"apple"_qs, u"apricot"_qs}},
      {"a passing SHORT goes on", {{0, "*e*", foSHORT}, {0, "*y", foAND}}, {u"cherry"_qs}},
      {"negation", {{0, "!a*", foNONE}}, {u"banana"_qs, u"cherry"_qs, u"date"_qs}},
      {"wildcard ?", {{0, "?a*", foNONE}}, {u"banana"_qs, u"date"_qs}},
      {"alternatives in one expression", {{0, "apple|date", foNONE}}, {u"apple"_qs, u"date"_qs}},
      {"case-sensitive misses upper case", {{0, "APPLE", foNONE}}, {}},
      {"case-insensitive", {{0, "APPLE", foNONE, true, false}}, {u"apple"_qs}},
      {"literal equal only", {{0, "app*", foNONE, true, true, fmLiteral}}, {}},
      {"literal alternatives", {{0, "banana|date", foNONE, true, true, fmLiteral}}, {u"banana"_qs, u"date"_qs}},
      {"literal ignores CaseSensitive", {{0, "BANANA|date", foNONE, true, false, fmLiteral}}, {u"date"_qs}},
      {"an empty condition passes", {{0, "", foNONE}}, values},
      {"a column outside the grid holds nothing", {{7, "\"\"", foNONE}}, values},
  };
  for (const TRowTestCase& c : cases) {
    auto g = Values(values);
    // Each case builds a fresh grid from the same values, so one case's levels and items cannot
    // leak into the next.
    g->SetFixedRowAlways(true);  // a filter nothing passes may leave the header alone
    for (const TItemSpec& spec : c.Items) {
      TFilterData* item = g->Filter()->Add(int16_t(spec.Column), QString::fromUtf8(spec.Condition), spec.Operation);
      item->SetEnabled(spec.Enabled);
      item->SetCaseSensitive(spec.CaseSensitive);
      item->SetMethod(spec.Method);
    }
    g->SetFilterActive(true);
    EXPECT_EQ(Shown(*g), c.Expected) << c.Name;
    // After switching off, the test expects every value back in its first order, not merely the
    // same set.
    g->SetFilterActive(false);
    EXPECT_EQ(Shown(*g), values) << c.Name << ": switching the filter off shows every row in its place";
  }
}

TEST(GridFilterLevels, WithoutFixedRowAlwaysOneDataRowStays) {
  // Without FixedRowAlways the fixed row cannot stand alone: the first row
  // that failed stays shown.
  auto g = Values({u"a"_qs, u"b"_qs});
  // "zzz" matches neither value, so this apply would take out every data row if the grid let it.
  g->Filter()->Add(0, u"zzz"_qs, foNONE);
  g->SetFilterActive(true);
  EXPECT_EQ(Shown(*g), (QStringList{u"a"_qs}));
  EXPECT_EQ(g->FixedRows(), 1);
  g->SetFilterActive(false);
  g->SetFixedRowAlways(true);
  g->SetFilterActive(true);
  // With FixedRowAlways the grid may shrink to the header alone: RowCount 1 means row 0 is the
  // only row left, and FixedRows stays 1.
  EXPECT_EQ(g->RowCount(), 1);
  EXPECT_EQ(g->FixedRows(), 1);
  EXPECT_EQ(Shown(*g), QStringList());
  g->SetFilterActive(false);
  EXPECT_EQ(Shown(*g), (QStringList{u"a"_qs, u"b"_qs}));
  EXPECT_EQ(g->FixedRows(), 1);
}

TEST(GridFilterRowTest, RangesAndNumbers) {
  const QStringList values{u"5"_qs, u"12"_qs, u"7.5"_qs, u"40"_qs, u"x"_qs, u""_qs};
  // These comparisons run on text: ">7" keeps "x" and drops "5" and the empty cell, while "<10"
  // keeps the empty cell. The parenthesised OR keeps 5, 40, x and the empty cell, the union of its
  // two halves.
  const std::vector<std::pair<const char*, QStringList>> cases = {
      {">7", {u"12"_qs, u"7.5"_qs, u"40"_qs, u"x"_qs}},  // "x" is a text, above "7" by character code
      {">=12&<=40", {u"12"_qs, u"40"_qs}},
      {"<10", {u"5"_qs, u"7.5"_qs, u""_qs}},
      {"(<6)|(>30)", {u"5"_qs, u"40"_qs, u"x"_qs, u""_qs}},
      {"\"\"", {u""_qs}},
  };
  for (const auto& [condition, expected] : cases) {
    auto g = Values(values);
    g->Filter()->Add(0, QString::fromUtf8(condition), foNONE);
    // ApplyFilter is used here instead of SetFilterActive; either way the shown rows are read
    // after one application on a fresh grid.
    g->ApplyFilter();
    EXPECT_EQ(Shown(*g), expected) << condition;
  }
}

TEST(GridFilterRowTest, PrefixAndSuffixComeOffBeforeMatching) {
  struct TCase {
    const char* Cell;
    const char* Prefix;
    const char* Suffix;
    const char* Condition;
    bool Passes;
  };
  const TCase cases[] = {
      {"$12", "$", "", "12", true},
      {"12", "$", "", "12", true},  // no prefix: the text as it is
      {"1kg", "", "kg", "1", true},
      {"kg 1kg", "", "kg", "kg 1", false},  // the first "kg" is not at the end: nothing comes off
      {"kg 1kg", "", "kg", "\"kg 1kg\"", true},
  };
  for (const TCase& c : cases) {
    auto g = Values({QString::fromUtf8(c.Cell), u"other"_qs});
    TFilterData* item = g->Filter()->Add(0, QString::fromUtf8(c.Condition), foNONE);
    item->SetPrefix(QString::fromUtf8(c.Prefix));
    item->SetSuffix(QString::fromUtf8(c.Suffix));
    // MatchFilterRow tests the one row by index and applies no level. Only row 1 is tested; the
    // "other" row is never looked at.
    EXPECT_EQ(g->MatchFilterRow(1), c.Passes) << c.Cell << " / " << c.Condition;
  }
}

TEST(GridFilterRowTest, ImageColumnsFilterByImageNumber) {
  auto g = Values({u""_qs, u""_qs, u"text"_qs});
  // Every cell reports ssImages, so column 0 is tested by image index, not by its text.
  g->OnGetFormat = [](TObject*, int, TSortStyle& Style, QString&, QString&) { Style = ssImages; };
  auto images = std::make_unique<TImageList>(nullptr);
  g->SetGridImages(images.get());
  // Cell (0, 1) gets image 3. Row 2 has no image and an empty text, so the item tests it as -1, as
  // the message below asserts.
  g->AddImageIdx(0, 1, 3, haLeft, vaTop);
  g->Filter()->Add(0, u"3"_qs, foNONE);
  EXPECT_TRUE(g->MatchFilterRow(1));
  g->Filter()->Items(0)->SetCondition(u"-1"_qs);
  EXPECT_TRUE(g->MatchFilterRow(2)) << "an empty cell without image tests -1";
  EXPECT_FALSE(g->MatchFilterRow(1));
  // The image list is destroyed before the grid at the end of scope, since locals go in reverse
  // order of declaration. Detaching it first keeps the grid from holding a pointer to a destroyed
  // list.
  g->SetGridImages(nullptr);
}

TEST(GridFilterRowTest, WholeRowAndItsStartMarker) {
  auto g = Values({u"alpha"_qs, u"beta"_qs, u"gamma"_qs});
  g->SetCells(2, 2, u"Alpine"_qs);
  TFilterData* item = g->Filter()->Add(0, u"ph"_qs, foNONE);
  // fcRow tests the text of the whole row: row 1 holds "alpha" and "n0", row 2 "beta", "n1" and
  // "Alpine".
  item->SetData(fcRow);
  EXPECT_TRUE(g->MatchFilterRow(1)) << "anywhere in the row";
  EXPECT_FALSE(g->MatchFilterRow(2));
  // With the start marker the condition must begin a cell: "ph" sits inside "alpha", so row 1 now
  // fails.
  g->NarrowDownFromStart = true;
  EXPECT_FALSE(g->MatchFilterRow(1)) << "no cell starts with ph";
  item->SetCondition(u"alp"_qs);
  EXPECT_TRUE(g->MatchFilterRow(1)) << "the first cell starts with it";
  EXPECT_TRUE(g->MatchFilterRow(2)) << "column 2 starts with it (case is ignored)";
  EXPECT_FALSE(g->MatchFilterRow(3));
  // Ignoring column 1 removes "n1" from row 2's text, so the condition "n1", which passed through
  // that column, fails.
  g->IgnoreColumns()->Add(1);
  item->SetCondition(u"n1"_qs);
  EXPECT_FALSE(g->MatchFilterRow(2)) << "an ignored column is left out of the row";
}

// IgnoreColumns names real columns: with a column hidden left of them the
// whole-row filter leaves out the column named, not the one shown at its
// index.
TEST(GridFilterRowTest, IgnoredColumnsAreRealColumnsWithAHiddenColumn) {
  struct TCase {
    // The first case ignores real column 2, which holds the only "zz"; the second ignores real
    // column 1, which holds the only "n1". Each condition can pass only through the ignored
    // column.
    int Ignored;  // real column
    QString Condition;
  };
  const TCase cases[] = {{2, u"zz"_qs}, {1, u"n1"_qs}};
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Condition.toStdString());
    auto g = Values({u"alpha"_qs, u"beta"_qs});
    g->SetCells(2, 2, u"zz"_qs);
    // With column 0 hidden, display index 1 is real column 2. Ignoring by display index would hide
    // the wrong column and let the condition pass.
    g->HideColumn(0);  // shown: real 1 and 2 at display 0 and 1
    g->IgnoreColumns()->Add(k.Ignored);
    TFilterData* item = g->Filter()->Add(0, k.Condition, foNONE);
    item->SetData(fcRow);
    EXPECT_FALSE(g->MatchFilterRow(2)) << "the ignored column is left out of the row";
    g->IgnoreColumns()->Clear();
    // Ignoring the hidden column 0 leaves the matching column in the row, so row 2 passes again.
    g->IgnoreColumns()->Add(0);
    EXPECT_TRUE(g->MatchFilterRow(2)) << "the column is in the row when another is ignored";
  }
}

TEST(GridFilterRowTest, CustomFilterHasTheLastWord) {
  auto g = Values({u"a"_qs, u"b"_qs});
  g->Filter()->Add(0, u"a"_qs, foNONE);
  // The handler gets the item's verdict in Allow and replaces it. For data rows it inverts it: row
  // 1 "a" passes the item and ends false, row 2 "b" fails and ends true.
  g->OnCustomFilter = [](TObject*, int ARow, bool& Allow) { Allow = !Allow || ARow == 0; };
  EXPECT_FALSE(g->MatchFilterRow(1));
  EXPECT_TRUE(g->MatchFilterRow(2));
}

TEST(GridFilterData, BuildConditionByType) {
  // A value with a blank comes back quoted, and the type adds stars, "!" or a comparison around
  // the quotes. ftClear and ftNone leave the earlier condition "before" untouched.
  const std::pair<TFilterType, const char*> cases[] = {{ftStartsWith, "\"new york\"*"},
                                                       {ftEndsWith, "*\"new york\""},
                                                       {ftContains, "*\"new york\"*"},
                                                       {ftNotContains, "!*\"new york\"*"},
                                                       {ftEqual, "\"new york\""},
                                                       {ftNotEqual, "!\"new york\""},
                                                       {ftLargerThan, ">\"new york\""},
                                                       {ftSmallerThan, "<\"new york\""},
                                                       {ftClear, "before"},
                                                       {ftNone, "before"}};
  for (const auto& [type, expected] : cases) {
    auto g = NewGrid();
    TFilterData* item = g->Filter()->Add();
    item->SetCondition(u"before"_qs);
    item->SetFilterType(type);
    item->BuildCondition(u"new york"_qs);
    EXPECT_EQ(item->Condition(), QString::fromUtf8(expected)) << int(type);
  }
}

// ---------------------------------------------------------------------------
// Levels

TEST(GridFilterLevels, EachApplicationStacksALevel) {
  auto g = Values({u"a1"_qs, u"b1"_qs, u"a2"_qs, u"b2"_qs, u"a3"_qs});
  // The live count of cell-property records is taken before SetColors makes one. The last check
  // expects exactly one more, so hiding and giving back row 3 neither copied nor lost its record.
  const int live = TCellProperties::LiveCount();
  g->SetColors(1, 3, 0xFF);  // a record travels with its row
  g->Filter()->Add(0, u"a*"_qs, foNONE);
  g->ApplyFilter();
  EXPECT_EQ(g->FilterLevel(), 1);
  EXPECT_EQ(Shown(*g), (QStringList{u"a1"_qs, u"a2"_qs, u"a3"_qs}));
  // The second application tests only a1, a2 and a3, the rows still in view, and keeps a2 as a
  // second level.
  g->Filter()->Items(0)->SetCondition(u"*2"_qs);
  g->ApplyFilter();
  EXPECT_EQ(g->FilterLevel(), 2);
  EXPECT_EQ(Shown(*g), (QStringList{u"a2"_qs}));
  // RemoveLastFilter returns false here and again on the next call, yet each call gives back a
  // level. The shown rows, not the return value, tell which level went.
  EXPECT_TRUE(g->RemoveLastFilter() == false) << "one level remains";
  EXPECT_EQ(Shown(*g), (QStringList{u"a1"_qs, u"a2"_qs, u"a3"_qs}));
  // Removing the second level also removed the filter's only item, which had been changed to "*2".
  EXPECT_EQ(g->Filter()->Count(), 0) << "the last item went with its level";
  EXPECT_FALSE(g->RemoveLastFilter());
  EXPECT_EQ(Shown(*g), (QStringList{u"a1"_qs, u"b1"_qs, u"a2"_qs, u"b2"_qs, u"a3"_qs}));
  EXPECT_EQ(g->Colors(1, 3), 0xFF);
  EXPECT_FALSE(g->RemoveLastFilter()) << "no level: nothing to remove";
  EXPECT_EQ(TCellProperties::LiveCount(), live + 1);
  // UpdateCount 0 means every begin-update inside the applications and removals was ended.
  EXPECT_EQ(g->UpdateCount(), 0);
}

TEST(GridFilterLevels, RemoveAllFiltersLeavesNoItemAndKeepsOtherHiddenRows) {
  auto g = Values({u"a1"_qs, u"b1"_qs, u"a2"_qs, u"b2"_qs, u"a3"_qs});
  // Row 5 is a3, so the filter below could keep it. It stays out because HideRow hid it, not
  // because of a filter.
  g->HideRow(5);  // a3, hidden by hand
  g->Filter()->Add(0, u"a*"_qs, foNONE);
  // Every name matches "*", so the AND item leaves the result of "a*" as it is.
  g->Filter()->Add(1, u"*"_qs, foAND);
  g->SetFilterActive(true);
  EXPECT_EQ(Shown(*g), (QStringList{u"a1"_qs, u"a2"_qs}));
  g->RemoveAllFilters();
  EXPECT_EQ(g->Filter()->Count(), 0);
  EXPECT_EQ(g->FilterLevel(), 0);
  EXPECT_EQ(Shown(*g), (QStringList{u"a1"_qs, u"b1"_qs, u"a2"_qs, u"b2"_qs}));
  EXPECT_TRUE(g->IsHiddenRow(5)) << "a row hidden by hand stays hidden";
  // AllCells reads the hidden row by its real row: a3 is still stored there after all filters
  // went.
  EXPECT_EQ(g->AllCells(0, 5), u"a3"_qs);
}

TEST(GridFilterLevels, SuppressingFilterKeepsRowsInPlace) {
  auto g = Values({u"a1"_qs, u"b1"_qs, u"a2"_qs});
  g->SetFilterType(ftSuppress);
  g->Filter()->Add(0, u"a*"_qs, foNONE);
  g->SetFilterActive(true);
  // Suppressing leaves RowCount at header plus three rows and records no hidden row. b1 on row 2
  // is only made 0 high.
  EXPECT_EQ(g->RowCount(), 4);
  EXPECT_EQ(g->NumHiddenRows(), 0);
  EXPECT_EQ(g->RowHeights(2), 0);
  EXPECT_EQ(Shown(*g), (QStringList{u"a1"_qs, u"a2"_qs}));
  g->SetFilterActive(false);
  EXPECT_EQ(Shown(*g), (QStringList{u"a1"_qs, u"b1"_qs, u"a2"_qs}));
  // Removing every filter shows the suppressed rows again, too.
  g->SetFilterActive(true);
  g->RemoveAllFilters();
  EXPECT_EQ(Shown(*g), (QStringList{u"a1"_qs, u"b1"_qs, u"a2"_qs}));
}

TEST(GridFilterLevels, NodeAndSummaryRowsStayWithNormalCellsOnly) {
  auto g = Values({u"head"_qs, u"a1"_qs, u"b1"_qs, u"sum"_qs});
  g->AddNode(1, 3);
  g->MarkSummaryRow(4);
  g->Filter()->Add(0, u"a*"_qs, foNONE);
  g->ApplyFilter();
  // Before SetFilterNormalCellsOnly(false), the node row "head" and the summary row "sum" stay
  // although they fail "a*". Afterwards only a1 passes.
  EXPECT_EQ(Shown(*g), (QStringList{u"head"_qs, u"a1"_qs, u"sum"_qs}));
  g->RemoveAllFilters();
  g->SetFilterNormalCellsOnly(false);
  g->Filter()->Add(0, u"a*"_qs, foNONE);
  g->ApplyFilter();
  EXPECT_EQ(Shown(*g), (QStringList{u"a1"_qs}));
}

TEST(GridFilterLevels, ProgressReachesOneHundred) {
  auto g = Values({u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs});
  std::vector<int> seen;
  g->OnFilterProgress = [&](TObject*, int p) { seen.push_back(p); };
  g->Filter()->Add(0, u"a"_qs, foNONE);
  g->ApplyFilter();
  // Four data rows give one report per row, 25, 50, 75 and 100, and then one more 100 when the
  // application ends.
  EXPECT_EQ(seen, (std::vector<int>{25, 50, 75, 100, 100}));
}

// ---------------------------------------------------------------------------
// Narrowing down

TEST(GridNarrowDown, GrowingAndShrinkingByOneCharacter) {
  auto g = Values({u"abc"_qs, u"abd"_qs, u"axe"_qs, u"bob"_qs, u"abcd"_qs});
  int tests = 0;
  // The handler runs once for each row the filter tests, so tests counts the rows each step
  // tested.
  g->OnCustomFilter = [&](TObject*, int, bool&) { ++tests; };
  struct TStep {
    const char* Text;
    int Level;
    QStringList Shown;
    int Tests;  // rows tested by the step
  };
  // Adding one character tests only the rows still in view: 5 for "a", 4 for "ab", 3 for "abc".
  // Going back to "ab" gives back the last level and tests nothing. "bo" typed at once after the
  // empty text starts again from all 5 rows.
  const TStep steps[] = {
      {"a", 1, {u"abc"_qs, u"abd"_qs, u"axe"_qs, u"abcd"_qs}, 5},
      {"ab", 2, {u"abc"_qs, u"abd"_qs, u"abcd"_qs}, 4},
      {"abc", 3, {u"abc"_qs, u"abcd"_qs}, 3},
      {"ab", 2, {u"abc"_qs, u"abd"_qs, u"abcd"_qs}, 0},
      {"", 0, {u"abc"_qs, u"abd"_qs, u"axe"_qs, u"bob"_qs, u"abcd"_qs}, 0},
      {"bo", 1, {u"bob"_qs}, 5},  // two characters at once: from all rows
  };
  for (const TStep& s : steps) {
    tests = 0;
    g->NarrowDown(QString::fromUtf8(s.Text), -1);
    EXPECT_EQ(g->FilterLevel(), s.Level) << s.Text;
    EXPECT_EQ(Shown(*g), s.Shown) << s.Text;
    EXPECT_EQ(tests, s.Tests) << s.Text;
    EXPECT_EQ(g->IsNarrowDown(), *s.Text != 0) << s.Text;
    EXPECT_EQ(g->LastFilter(), QString::fromUtf8(s.Text));
  }
  // Values never sets FixedRowAlways; it is on after narrowing down.
  EXPECT_TRUE(g->FixedRowAlways());
}

TEST(GridNarrowDown, EmptyTextKeepsRowsHiddenByOtherMeans) {
  auto g = Values({u"abc"_qs, u"abd"_qs, u"axe"_qs, u"bob"_qs});
  g->HideRow(4);  // bob, hidden by hand
  g->NarrowDown(u"ab"_qs, 0);
  EXPECT_EQ(Shown(*g), (QStringList{u"abc"_qs, u"abd"_qs}));
  // Clearing the text gives back the rows the narrow-down took, but bob stays out: HideRow hid it,
  // and its record is still there.
  g->NarrowDown(QString(), 0);
  EXPECT_EQ(Shown(*g), (QStringList{u"abc"_qs, u"abd"_qs, u"axe"_qs}));
  ASSERT_EQ(g->NumHiddenRows(), 1) << "the row hidden by hand keeps its record";
  EXPECT_EQ(g->AllCells(0, 4), u"bob"_qs);
}

// On a suppressing grid the narrow-down gives back only the rows it
// suppressed itself: a row the program suppressed stays out of view while
// the text grows, shrinks, changes and is cleared, as on the same grid
// without that row.
TEST(GridNarrowDown, ASuppressingGridKeepsTheRowItsProgramSuppressed) {
  const QStringList values{u"abc"_qs, u"abd"_qs, u"axe"_qs, u"bob"_qs, u"abcd"_qs};
  auto g = Values(values);
  g->SetFilterType(ftSuppress);
  // Row 3 is axe, suppressed by the program before any narrowing.
  g->SuppressRow(3);  // axe
  for (const char* text : {"a", "ab", "abc", "ab", "a", "", "bo", "b", "x", "", "ax", ""}) {
    SCOPED_TRACE(text);
    g->NarrowDown(QString::fromLatin1(text), -1);
    QStringList expected;
    for (const QString& v : values)
      if (v != u"axe"_qs && v.contains(QString::fromLatin1(text), Qt::CaseInsensitive)) expected << v;
    EXPECT_EQ(Shown(*g), expected);
  }
  EXPECT_EQ(g->RowHeights(3), 0) << "the program's row is still suppressed";
}

TEST(GridNarrowDown, ConditionOfAColumn) {
  struct TCase {
    const char* Text;
    bool FromStart;
    const char* Condition;
  };
  // Without the start marker the text is wrapped in stars, "ab" giving "*ab*". With a blank the
  // whole pattern, stars included, is quoted. From the start, a leading "=" comes first and only
  // the trailing star stays.
  const TCase cases[] = {
      {"ab", false, "*ab*"},
      {"ab c", false, "\"*ab c*\""},
      {"ab", true, "=ab*"},
      {"ab c", true, "=\"ab c*\""},
  };
  for (const TCase& c : cases) {
    auto g = Values({u"xab cy"_qs, u"ab cz"_qs, u"ab"_qs});
    g->NarrowDownFromStart = c.FromStart;
    g->NarrowDown(QString::fromUtf8(c.Text), 0);
    ASSERT_EQ(g->Filter()->Count(), 1);
    EXPECT_EQ(g->Filter()->Items(0)->Condition(), QString::fromUtf8(c.Condition)) << c.Text;
    EXPECT_EQ(g->Filter()->Items(0)->Data(), fcNormal);
    QStringList expected;
    for (const QString& v : {u"xab cy"_qs, u"ab cz"_qs, u"ab"_qs})
      if (c.FromStart ? v.startsWith(QString::fromUtf8(c.Text)) : v.contains(QString::fromUtf8(c.Text))) expected << v;
    EXPECT_EQ(Shown(*g), expected) << c.Text << (c.FromStart ? " from the start" : "");
  }
}

TEST(GridNarrowDown, CaseAndAccentsByOption) {
  auto g = Values({u"Éte"_qs, u"ete"_qs, u"ETE"_qs});
  // With ndRemoveAccented and no ndCaseSensitive, "ete" matches all three spellings. With
  // ndCaseSensitive only the lower-case one passes.
  g->NarrowDown(u"ete"_qs, TNarrowDownOptions{ndRemoveAccented}, 0);
  EXPECT_EQ(Shown(*g), (QStringList{u"Éte"_qs, u"ete"_qs, u"ETE"_qs}));
  // The empty text gives back the first narrowing before the second is tried.
  g->NarrowDown(QString(), 0);
  g->NarrowDown(u"ete"_qs, TNarrowDownOptions{ndCaseSensitive}, 0);
  EXPECT_EQ(Shown(*g), (QStringList{u"ete"_qs}));
}

// ---------------------------------------------------------------------------
// The filter INI file

TEST(GridFilterFile, SaveAndLoadRoundTrip) {
  QTemporaryDir dir;
  const QString file = dir.filePath(u"filter.ini"_qs);
  auto g = Values({u"a"_qs});
  TFilterData* a = g->Filter()->Add(2, u"*x y*"_qs, foOR);
  a->SetCaseSensitive(false);
  a->SetPrefix(u"$"_qs);
  a->SetSuffix(u"kg"_qs);
  a->SetFriendlyName(u"x y"_qs);
  a->SetMethod(fmLiteral);
  a->SetRemoveAccented(true);
  a->SetFilterType(ftNotEqual);
  a->SetData(fcStripHTML);
  TFilterData* b = g->Filter()->Add(0, u"b"_qs, foSHORT);
  b->SetEnabled(false);
  g->SaveFilter(file);

  auto h = Values({u"a"_qs});
  // h starts with an item "old". The load replaces it, since exactly the two saved items come
  // back.
  h->Filter()->Add(1, u"old"_qs, foNONE);
  h->LoadFilter(file);
  ASSERT_EQ(h->Filter()->Count(), 2);
  TFilterData* la = h->Filter()->Items(0);
  EXPECT_EQ(la->Column(), 2);
  EXPECT_EQ(la->Condition(), u"*x y*"_qs);
  EXPECT_EQ(la->Operation(), foOR);
  EXPECT_FALSE(la->CaseSensitive()) << "CASE reads back as written";
  EXPECT_EQ(la->Prefix(), u"$"_qs);
  EXPECT_EQ(la->Suffix(), u"kg"_qs);
  EXPECT_EQ(la->FriendlyName(), u"x y"_qs);
  EXPECT_EQ(la->Method(), fmLiteral);
  EXPECT_TRUE(la->RemoveAccented());
  EXPECT_EQ(la->FilterType(), ftNotEqual);
  // Data was set to fcStripHTML but reads back as fcVirtual, so the file carries no Data.
  EXPECT_EQ(la->Data(), fcVirtual) << "Data is not stored";
  EXPECT_FALSE(h->Filter()->Items(1)->Enabled());
  EXPECT_EQ(h->Filter()->Items(1)->Operation(), foSHORT);
  EXPECT_FALSE(h->FilterActive()) << "loading applies nothing";
}

TEST(GridFilterFile, HandWrittenFiles) {
  struct TCase {
    const char* Name;
    const char* Text;
    int Items;  // -1: the existing item stays
    const char* FirstCondition;
  };
  // Section and key names match in any case, with blanks around "=" and CRLF allowed. When COUNT
  // is 0, negative or missing, nothing is read and the "old" item stays. With COUNT 2 and only
  // [ITEM1], item 0 reads with an empty condition.
  const TCase cases[] = {
      {"CRLF, mixed case, blanks around =", "[filter]\r\ncount = 1\r\n[Item0]\r\nCondition = a*\r\ncolumn=1\r\n", 1,
       "a*"},
      {"missing keys give defaults", "[FILTER]\nCOUNT=2\n[ITEM1]\nCONDITION=z\n", 2, ""},
      {"COUNT 0 keeps the filter", "[FILTER]\nCOUNT=0\n[ITEM0]\nCONDITION=q\n", -1, "old"},
      {"COUNT -1 keeps the filter", "[FILTER]\nCOUNT=-1\n", -1, "old"},
      {"no COUNT keeps the filter", "[ITEM0]\nCONDITION=q\n", -1, "old"},
      {"a huge COUNT reads the sections there are", "[FILTER]\nCOUNT=2000000000\n[ITEM0]\nCONDITION=q\n", 1, "q"},
      // Missing sections below the last one read as default items, at most
      // 256 of them: a far section number allocates no thousand million
      // items.
      {"a far section reads a bounded number of missing ones",
       "[FILTER]\nCOUNT=2000000000\n[ITEM0]\nCONDITION=q\n[ITEM1999999999]\nCONDITION=z\n", 2 + 256, "q"},
      {"a bad ordinal reads as its default", "[FILTER]\nCOUNT=1\n[ITEM0]\nOPERATION=9\nTYPE=-3\nCOLUMN=99999\n", 1, ""},
  };
  for (const TCase& c : cases) {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"f.ini"_qs);
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(c.Text);
    out.close();
    auto g = Values({u"a"_qs});
    g->Filter()->Add(1, u"old"_qs, foNONE);
    g->LoadFilter(file);
    // Items -1 stands for the single pre-existing "old" item.
    const int expected = c.Items < 0 ? 1 : c.Items;
    ASSERT_EQ(g->Filter()->Count(), expected) << c.Name;
    EXPECT_EQ(g->Filter()->Items(0)->Condition(), QString::fromUtf8(c.FirstCondition)) << c.Name;
    // OPERATION 9, TYPE -3 and COLUMN 99999 are out of range; the item comes back with foSHORT,
    // ftStartsWith and column 0.
    if (QString::fromUtf8(c.Name).startsWith(u"a bad ordinal"_qs)) {
      EXPECT_EQ(g->Filter()->Items(0)->Operation(), foSHORT);
      EXPECT_EQ(g->Filter()->Items(0)->FilterType(), ftStartsWith);
      EXPECT_EQ(g->Filter()->Items(0)->Column(), 0);
    }
  }
}

TEST(GridFilterFile, FailuresRaise) {
  QTemporaryDir dir;
  auto g = Values({u"a"_qs});
  g->Filter()->Add(0, u"a"_qs, foNONE);
  EXPECT_THROW(g->LoadFilter(dir.filePath(u"missing.ini"_qs)), EFOpenError);
  // A failed load leaves the existing item in place.
  EXPECT_EQ(g->Filter()->Count(), 1);
  // A plain file named "blocker" means "blocker/f.ini" has a file where its folder would be, so
  // the save cannot create it.
  QFile blocker(dir.filePath(u"blocker"_qs));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_THROW(g->SaveFilter(dir.filePath(u"blocker/f.ini"_qs)), Exception) << "a file stands where the folder would";
}

TEST(GridFilterFile, LoadingFillsTheFilterEditRow) {
  QTemporaryDir dir;
  const QString file = dir.filePath(u"f.ini"_qs);
  {
    auto g = Values({u"a"_qs});
    g->Filter()->Add(1, u"n*"_qs, foNONE);
    g->SaveFilter(file);
  }
  auto g = Values({u"a"_qs});
  g->FilterEdit()->SetEnabled(true);
  g->LoadFilter(file);
  // With the filter edit row on, loading writes column 1's condition "n*" into row 0 of that
  // column.
  EXPECT_EQ(g->GridCells(1, 0), u"n*"_qs);
}

// ---------------------------------------------------------------------------
// The prepared condition answers as the matcher does

TEST(CompiledCondition, AgreesWithTheMatcherOnRandomConditions) {
  const TFormatSettings saved = FormatSettings;
  // The matcher's reading of numbers and dates depends on FormatSettings. Fixing it for the test
  // makes both sides compare independently of the machine. TRestore puts the old settings back
  // even when an ASSERT returns early.
  FormatSettings = TFormatSettings::Create(QStringLiteral("en-US"));
  struct TRestore {
    const TFormatSettings& Saved;
    ~TRestore() { FormatSettings = Saved; }
  } restore{saved};
  const QString alphabet = QStringLiteral("ab*?!\"<>=&|^;() 1.-A/");
  const QStringList values{u""_qs,   u"a"_qs,   u"ab"_qs,    u"AB"_qs,         u"b a"_qs, u"12"_qs,  u"1.5"_qs,
                           u"-3"_qs, u"a*b"_qs, u"\"a\""_qs, u"01/02/2020"_qs, u"aab"_qs, u"ba!"_qs, u"(a)"_qs};
  // A fixed seed generates the same 4000 conditions each run, so a failing round reported by
  // number can be run again.
  QRandomGenerator rng(20261212);
  for (int round = 0; round < 4000; ++round) {
    QString condition;
    // Conditions are 0 to 8 characters from an alphabet of operators, quotes, digits and letters,
    // so most are malformed.
    const int n = int(rng.bounded(9));
    for (int i = 0; i < n; ++i) condition += alphabet[int(rng.bounded(alphabet.size()))];
    for (bool caseSensitive : {true, false}) {
      // The condition is prepared once per case setting and then asked about every value. ASSERT
      // stops at the first value where it and MatchConditionExpr disagree.
      const TCompiledCondition compiled(condition, caseSensitive);
      for (const QString& v : values)
        ASSERT_EQ(compiled.Match(v), MatchConditionExpr(condition, v, caseSensitive))
            << "seed round " << round << " condition [" << condition.toStdString() << "] value [" << v.toStdString()
            << "] case " << caseSensitive;
    }
  }
}

// ---------------------------------------------------------------------------
// The drop-down's value list and rows out of view

// Rows out of view hold values of the column too: a row HideRow hid and the
// rows another column's filter hid join the list (their stored texts, by
// real row through OnGetDisplText), unless the list is incremental and
// hidden rows were not asked for.
TEST(GridFilterList, HiddenRowsJoinTheValueList) {
  struct TCase {
    const char* Name;
    std::function<void(TKitStringGrid&)> Setup;
    bool IncludeHidden;
    QStringList Expected;
  };
  const std::vector<TCase> cases = {
      {"nothing hidden", [](TKitStringGrid&) {}, false, {u"(All)"_qs, u"Bath"_qs, u"Leeds"_qs, u"York"_qs}},
      {"a row HideRow hid",
       [](TKitStringGrid& g) { g.HideRow(3); },
       false,
       {u"(All)"_qs, u"Bath"_qs, u"Leeds"_qs, u"York"_qs}},
      {"rows another column's filter hid",
       [](TKitStringGrid& g) {
         // The filter on the names keeps only row 1, taking Leeds, York and the second Bath out of
         // view.
         g.Filter()->Add(1, u"n0"_qs, foNONE);
         g.ApplyFilter();
       },
       false,
       {u"(All)"_qs, u"Bath"_qs, u"Leeds"_qs, u"York"_qs}},
      {"incremental list: only the rows in view",
       [](TKitStringGrid& g) {
         g.SetFilterIncremental(true);
         g.HideRow(3);
       },
       false,
       {u"(All)"_qs, u"Bath"_qs, u"Leeds"_qs}},
      {"incremental list asked for hidden rows",
       [](TKitStringGrid& g) {
         g.SetFilterIncremental(true);
         g.HideRow(3);
       },
       true,
       {u"(All)"_qs, u"Bath"_qs, u"Leeds"_qs, u"York"_qs}},
      {"hidden texts pass through OnGetDisplText by real row",
       [](TKitStringGrid& g) {
         g.HideRow(3);
         g.OnGetDisplText = [](TObject*, int, int ARow, QString& Value) {
           // The handler gets the real row: York is row 3 before and after HideRow.
           if (ARow == 3) Value = u"York-hidden"_qs;
         };
       },
       false,
       {u"(All)"_qs, u"Bath"_qs, u"Leeds"_qs, u"York-hidden"_qs}},
  };
  for (const TCase& c : cases) {
    // Bath appears twice but once in the sorted list, after "(All)".
    auto g = Values({u"Bath"_qs, u"Leeds"_qs, u"York"_qs, u"Bath"_qs});
    g->SetFilterDropDownAuto(true);
    g->FilterDropDown()->SetSorted(true);
    c.Setup(*g);
    ASSERT_TRUE(g->BuildFilterList(0, false, c.IncludeHidden)) << c.Name;
    QStringList got;
    for (int i = 0; i < g->FilterList()->Count(); ++i) got << g->FilterList()->Strings(i);
    EXPECT_EQ(got, c.Expected) << c.Name;
  }
}

// Every application of a filter is one level, also one that hides no row:
// removing the last filter then undoes that application and its item, not
// the level of the filter before it.
TEST(GridFilterLevels, AFilterThatHidesNothingIsALevelOfItsOwn) {
  const struct {
    QStringList Conditions;  // applied one after the other on column 0
    QStringList AfterRemovingTheLast;
    int ItemsLeft;
  } cases[] = {
      {{u"a*"_qs, u"*"_qs}, {u"a1"_qs, u"a2"_qs, u"a3"_qs}, 1},
      {{u"*"_qs, u"a*"_qs}, {u"a1"_qs, u"b1"_qs, u"a2"_qs, u"b2"_qs, u"a3"_qs}, 1},
      {{u"a*"_qs, u"*"_qs, u"*2"_qs}, {u"a1"_qs, u"a2"_qs, u"a3"_qs}, 2},
      {{u"a*"_qs, u"*"_qs, u"*"_qs}, {u"a1"_qs, u"a2"_qs, u"a3"_qs}, 2},
  };
  for (const auto& c : cases) {
    auto g = Values({u"a1"_qs, u"b1"_qs, u"a2"_qs, u"b2"_qs, u"a3"_qs});
    for (const QString& condition : c.Conditions) {
      // The first condition gets foNONE and each later one foAND, so every application narrows the
      // rows the one before left.
      g->Filter()->Add(0, condition, g->Filter()->Count() == 0 ? foNONE : foAND);
      g->ApplyFilter();
    }
    // Each application counts as a level, even "*", which hides nothing.
    EXPECT_EQ(g->FilterLevel(), c.Conditions.size()) << c.Conditions.join(u',').toStdString();
    g->RemoveLastFilter();
    EXPECT_EQ(Shown(*g), c.AfterRemovingTheLast) << c.Conditions.join(u',').toStdString();
    EXPECT_EQ(g->Filter()->Count(), c.ItemsLeft);
    g->RemoveAllFilters();
    EXPECT_EQ(Shown(*g), (QStringList{u"a1"_qs, u"b1"_qs, u"a2"_qs, u"b2"_qs, u"a3"_qs}));
    EXPECT_EQ(g->FilterLevel(), 0);
  }
}

namespace {

// While the narrow-down text hides rows, a check or data box is read and
// written through its flag, addressed by real row whether the row shows or
// not; the cell texts stay as they were. Model: one flag per real row.
TEST(GridNarrowDown, CheckBoxesKeepTheirStateInTheFlag) {
  const QStringList values = {u"ab"_qs, u"cd"_qs, u"abx"_qs, u"zz"_qs, u"ab"_qs};
  auto g = Values(values);
  g->SetColCount(4);
  for (int r = 1; r <= values.size(); ++r) {
    g->AddCheckBox(2, r, false, false);
    g->AddCheckBox(3, r, false, true);  // a data box: its text says N
  }
  // "ab" keeps rows 1, 3 and 5 (ab, abx, ab) and hides rows 2 and 4 (cd and zz).
  g->NarrowDown(u"ab"_qs, 0);
  ASSERT_TRUE(g->IsNarrowDown());
  ASSERT_EQ(g->NumHiddenRows(), 2);
  ASSERT_TRUE(g->IsHiddenRow(2));
  // The flags are indexed by real row, so they hold one more entry than there are values and index
  // 0 is unused.
  std::vector<bool> flags2(values.size() + 1, false), flags3(values.size() + 1, false);
  struct TStep {
    int Col, RealRow;
    bool State;
  };
  // Shown rows (1, 3, 5) and hidden ones (2, 4), both kinds of box.
  const TStep steps[] = {{2, 1, true}, {2, 2, true}, {3, 4, true}, {3, 5, true}, {2, 1, false}, {3, 3, true}};
  for (const TStep& s : steps) {
    SCOPED_TRACE(testing::Message() << "column " << s.Col << ", real row " << s.RealRow);
    EXPECT_TRUE(g->SetCheckBoxState(s.Col, s.RealRow, s.State));
    (s.Col == 2 ? flags2 : flags3)[size_t(s.RealRow)] = s.State;
    for (int r = 1; r <= values.size(); ++r) {
      // state starts as the opposite of the flag, so the following check proves GetCheckBoxState
      // wrote it and did not just leave it.
      bool state = !flags2[size_t(r)];
      EXPECT_FALSE(g->GetCheckBoxState(2, r, state)) << "row " << r;
      EXPECT_EQ(state, flags2[size_t(r)]) << "row " << r;
      state = !flags3[size_t(r)];
      EXPECT_FALSE(g->GetCheckBoxState(3, r, state)) << "row " << r;
      EXPECT_EQ(state, flags3[size_t(r)]) << "row " << r;
    }
  }
  // A cell without a box is not set.
  EXPECT_FALSE(g->SetCheckBoxState(1, 1, true));
  // The data boxes' texts were not touched; the plain boxes come back with
  // their flags once the narrow-down ends.
  g->NarrowDown(QString(), 0);
  ASSERT_FALSE(g->IsNarrowDown());
  ASSERT_EQ(g->NumHiddenRows(), 0);
  for (int r = 1; r <= values.size(); ++r) {
    // Every data box still shows CheckFalse after the steps, so setting it during the narrow-down
    // changed only its flag.
    EXPECT_EQ(g->Cells(3, r), g->CheckFalse()) << "row " << r;
    EXPECT_EQ(g->IsChecked(2, r), flags2[size_t(r)]) << "row " << r;
  }
}

}  // namespace
