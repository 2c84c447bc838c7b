// Search and replace: the walk order of the find (column by column, row by
// row, backward, the range and its restrictions, skipped columns), the cell
// test, FindNext ending and starting over, FindAll, Replace (case rule, tags,
// unchanged cells, hidden columns), FindMulti and its argument check, the
// type-ahead lookup, and start cells or preset lines outside the grid.

#include <gtest/gtest.h>

#include <QStringList>
#include <climits>
#include <functional>
#include <vector>

#include "grid/model/KitGrid.h"
#include "platform/rtl/SysUtils.h"
#include "tests/grid/GridTestSupport.h"

using gridtest::NewGrid;

namespace {

// Formats a cell as "X,Y" so that whole walks compare as string lists; a search that finds nothing
// reads "-1,-1".
QString PointText(TPoint P) { return QStringLiteral("%1,%2").arg(P.X).arg(P.Y); }

// A grid of 5 columns and 5 rows, one fixed row and column; every data cell
// (1..4, 1..4) holds "x", fixed cells hold "x" too.
std::unique_ptr<TKitStringGrid> XGrid() {
  // Every data cell holds "x", so a search for "x" matches each data cell in range, and the order
  // of results shows the walk order alone. The fixed cells hold "x" too, so any walk that reaches
  // column 0 or row 0 shows up in the results.
  auto g = NewGrid();
  g->SetColCount(5);
  g->SetRowCount(5);
  g->SetFixedCols(1);
  g->SetFixedRows(1);
  for (int c = 0; c < 5; ++c)
    for (int r = 0; r < 5; ++r) g->SetCells(c, r, QStringLiteral("x"));
  return g;
}

// Every cell FindFirst and then FindNext report, up to the first (-1, -1).
QStringList Walk(TKitStringGrid& g, const QString& S, TFindParameters P) {
  // Collects FindFirst and then FindNext results until X turns -1. The guard of 100 stops the loop
  // after at most 100 results if a search never reports -1, since the largest grid here has only
  // 16 data cells.
  QStringList out;
  TPoint r;
  g.FindFirst(S, P, r);
  for (int guard = 0; r.X != -1 && guard < 100; ++guard) {
    out << PointText(r);
    g.FindNext(r);
  }
  return out;
}

// Turns Latin-1 literals into a QStringList so expected walks can be written inline.
QStringList Cells(std::initializer_list<const char*> L) {
  QStringList out;
  for (const char* s : L) out << QString::fromLatin1(s);
  return out;
}

// ---------------------------------------------------------------------------
// Walk order

struct TFindWalkCase {
  const char* Name;
  TFindParameters Params;
  // May be nullptr; the test runs it only when it is set, so the cases with no setup search the
  // plain XGrid.
  std::function<void(TKitStringGrid&)> Setup;
  QStringList Expected;
};

class GridFindWalk : public ::testing::TestWithParam<TFindWalkCase> {};

TEST_P(GridFindWalk, VisitsCellsInOrder) {
  const TFindWalkCase& c = GetParam();
  auto g = XGrid();
  if (c.Setup) c.Setup(*g);
  EXPECT_EQ(Walk(*g, QStringLiteral("x"), c.Params), c.Expected);
  // Checks that FindBusy is cleared again once the walk has ended.
  EXPECT_FALSE(g->FindBusy);
}

// The default order: down each data column (rows 1..4), then on to the next column.
const QStringList kColumnByColumn = Cells({"1,1", "1,2", "1,3", "1,4", "2,1", "2,2", "2,3", "2,4", "3,1", "3,2",
                                           "3,3", "3,4", "4,1", "4,2", "4,3", "4,4"});
// The order with fnDirectionLeftRight: along each data row (columns 1..4), then on to the next
// row. The Backward cases expect these two lists exactly reversed.
const QStringList kRowByRow = Cells({"1,1", "2,1", "3,1", "4,1", "1,2", "2,2", "3,2", "4,2", "1,3", "2,3", "3,3",
                                     "4,3", "1,4", "2,4", "3,4", "4,4"});

// Each case name becomes the test name through the last lambda. A current-row or current-column
// search walks along that one line whatever the direction flag says, so fnFindInCurrentRow alone
// moves left to right. A preset column of 100 or a preset row of -7 lies outside the grid and
// yields an empty walk rather than a clamped line.
INSTANTIATE_TEST_SUITE_P(Order, GridFindWalk,
                         ::
                             testing::Values(TFindWalkCase{"ColumnByColumn", {}, nullptr, kColumnByColumn},
                                             TFindWalkCase{"LeftRight", {fnDirectionLeftRight}, nullptr, kRowByRow},
                                             TFindWalkCase{"Backward",
                                                           {fnBackward},
                                                           nullptr,
                                                           gridtest::Reversed(kColumnByColumn)},
                                             TFindWalkCase{"BackwardLeftRight",
                                                           {fnBackward, fnDirectionLeftRight},
                                                           nullptr,
                                                           gridtest::Reversed(kRowByRow)},
                                             TFindWalkCase{"IncludeFixedStartsTopLeft",
                                                           {fnIncludeFixed},
                                                           [](TKitStringGrid& g) {
                                                             // Shrinking to 2 by 3 leaves only fixed column 0,
                                                             // data column 1 and rows 0..2. fnIncludeFixed puts
                                                             // the fixed cells in the walk, so it starts at 0,0
                                                             // and still goes column by column.
                                                             g.SetColCount(2);
                                                             g.SetRowCount(3);
                                                           },
                                                           Cells({"0,0", "0,1", "0,2", "1,0", "1,1", "1,2"})},
                                             TFindWalkCase{"RightFixedColumnAndFooterLeftOut",
                                                           {},
                                                           [](TKitStringGrid& g) {
                                                             // Column 4 becomes a right fixed column and row 4 a
                                                             // footer. Both are left out by default, so only
                                                             // columns 1..3 by rows 1..3 remain: nine cells.
                                                             g.SetFixedRightCols(1);
                                                             g.SetFixedFooters(1);
                                                           },
                                                           Cells({"1,1", "1,2", "1,3", "2,1", "2,2", "2,3", "3,1",
                                                                  "3,2", "3,3"})},
                                             TFindWalkCase{"CurrentRowMovesAlongIt",
                                                           {fnFindInCurrentRow},
                                                           [](TKitStringGrid& g) { g.SetRow(2); },
                                                           Cells({"1,2", "2,2", "3,2", "4,2"})},
                                             TFindWalkCase{"CurrentRowBackwardLeftRight",
                                                           {fnFindInCurrentRow, fnBackward, fnDirectionLeftRight},
                                                           [](TKitStringGrid& g) { g.SetRow(3); },
                                                           Cells({"4,3", "3,3", "2,3", "1,3"})},
                                             TFindWalkCase{"CurrentColumnRowByRow",
                                                           {fnFindInCurrentCol, fnDirectionLeftRight},
                                                           [](TKitStringGrid& g) { g.SetCol(2); },
                                                           Cells({"2,1", "2,2", "2,3", "2,4"})},
                                             TFindWalkCase{"PresetColumn",
                                                           {fnFindInPresetCol},
                                                           [](TKitStringGrid& g) { g.FindCol = 3; },
                                                           Cells({"3,1", "3,2", "3,3", "3,4"})},
                                             TFindWalkCase{"PresetRowAndColumnOneCell",
                                                           {fnFindInPresetCol, fnFindInPresetRow},
                                                           [](TKitStringGrid& g) {
                                                             // With both preset flags set, the range is the
                                                             // single cell where FindCol and FindRow cross.
                                                             g.FindCol = 4;
                                                             g.FindRow = 1;
                                                           },
                                                           Cells({"4,1"})},
                                             TFindWalkCase{"SelectedCells",
                                                           {fnSelectedCells},
                                                           [](TKitStringGrid& g) {
                                                             // The rectangle covers columns 2..3 and rows 2..3.
                                                             // Its four cells come column by column, just as in
                                                             // the full-grid walk.
                                                             g.SetSelection(TGridRect{2, 2, 3, 3});
                                                           },
                                                           Cells({"2,2", "2,3", "3,2", "3,3"})},
                                             TFindWalkCase{
                                                 "IgnoredColumn",
                                                 {fnDirectionLeftRight},
                                                 [](TKitStringGrid& g) {
                                                   // Ignored columns are skipped in every row, so with
                                                   // row-by-row order each row yields columns 1 and 3
                                                   // only.
                                                   g.IgnoreColumns()->Add(2);
                                                   g.IgnoreColumns()->Add(4);
                                                 },
                                                 Cells({"1,1", "3,1", "1,2", "3,2", "1,3", "3,3", "1,4", "3,4"})},
                                             TFindWalkCase{"IgnoredColumnBackward",
                                                           {fnBackward},
                                                           [](TKitStringGrid& g) {
                                                             // With columns 1..3 ignored only column 4 is left.
                                                             // The backward walk goes up it from row 4.
                                                             g.IgnoreColumns()->Add(1);
                                                             g.IgnoreColumns()->Add(2);
                                                             g.IgnoreColumns()->Add(3);
                                                           },
                                                           Cells({"4,4", "4,3", "4,2", "4,1"})},
                                             TFindWalkCase{"PresetColumnOutsideGrid",
                                                           {fnFindInPresetCol},
                                                           [](TKitStringGrid& g) { g.FindCol = 100; },
                                                           QStringList()},
                                             TFindWalkCase{"PresetRowNegative",
                                                           {fnFindInPresetRow},
                                                           [](TKitStringGrid& g) { g.FindRow = -7; },
                                                           QStringList()}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Find from an explicit start cell: the step along the inner direction, the
// step onto the next line past the range's end, and start cells outside the
// range (pulled onto it, never visiting cells outside the grid).
struct TStartCase {
  // Start is the cell the search moves on from. Expected is the first match as PointText gives it.
  const char* Name;
  TPoint Start;
  TFindParameters Params;
  const char* Expected;
};

class GridFindStart : public ::testing::TestWithParam<TStartCase> {};

TEST_P(GridFindStart, FindsFrom) {
  const TStartCase& c = GetParam();
  auto g = XGrid();
  TPoint r;
  // The start cell itself is never reported: Find steps first and then tests. From (2,2) the
  // default order gives (2,3), not (2,2).
  g->Find(c.Start, QStringLiteral("x"), r, c.Params);
  EXPECT_EQ(PointText(r), QString::fromLatin1(c.Expected));
}

// When the inner index is past the end, the search steps to the next outer line: (2,40) gives
// (3,1). When there is no next line it starts over: (4,40) gives (1,1). Starts before the range,
// or at INT_MAX, land on the first cell in search order; INT_MIN backward lands on (4,4). Leaving
// the last cell forward, or the first cell backward, ends with -1,-1.
INSTANTIATE_TEST_SUITE_P(
    Start, GridFindStart,
    ::testing::Values(TStartCase{"NextRow", {2, 2}, {}, "2,3"},
                      TStartCase{"LastRowGoesToNextColumn", {2, 4}, {}, "3,1"},
                      TStartCase{"NextColumnLeftRight", {2, 2}, {fnDirectionLeftRight}, "3,2"},
                      TStartCase{"PreviousRowBackward", {2, 2}, {fnBackward}, "2,1"},
                      TStartCase{"FirstRowBackwardGoesToPreviousColumn", {2, 1}, {fnBackward}, "1,4"},
                      TStartCase{"LastCellEnds", {4, 4}, {}, "-1,-1"},
                      TStartCase{"FirstCellBackwardEnds", {1, 1}, {fnBackward}, "-1,-1"},
                      TStartCase{"InnerBeyondStepsOuter", {2, 40}, {}, "3,1"},
                      TStartCase{"BothBeyondRestarts", {4, 40}, {}, "1,1"},
                      TStartCase{"BeforeRangeStartsAtFirst", {-5, -5}, {}, "1,1"},
                      TStartCase{"HugeIndexes", {INT_MAX, INT_MAX}, {}, "1,1"},
                      TStartCase{"HugeNegativeBackward", {INT_MIN, INT_MIN}, {fnBackward}, "4,4"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(GridFind, FindNextEndsThenStartsOver) {
  auto g = XGrid();
  // Only the data cells are cleared. The fixed cells keep "x", which does not contain "apple", so
  // no match can come from them.
  for (int c = 1; c < 5; ++c)
    for (int r = 1; r < 5; ++r) g->SetCells(c, r, QString());
  g->SetCells(2, 3, QStringLiteral("apple"));
  g->SetCells(3, 1, QStringLiteral("pineapple"));
  TPoint r;
  // The search ignores case by default. Column 2 is walked before column 3, so "apple" at (2,3)
  // comes before "pineapple" at (3,1), although (3,1) is on an earlier row.
  g->FindFirst(QStringLiteral("APPLE"), {}, r);
  EXPECT_EQ(PointText(r), "2,3");
  g->FindNext(r);
  EXPECT_EQ(PointText(r), "3,1");
  g->FindNext(r);
  // Past the last match FindNext reports -1,-1 and resets SearchCell to -1,-1. The next FindNext
  // then starts from the top and finds (2,3) again.
  EXPECT_EQ(PointText(r), "-1,-1");
  EXPECT_EQ(PointText(g->SearchCell), "-1,-1");
  g->FindNext(r);
  EXPECT_EQ(PointText(r), "2,3");
  EXPECT_FALSE(g->FindBusy);
}

// ---------------------------------------------------------------------------
// The cell test

struct TMatchCase {
  const char* Name;
  const char* Cell;
  const char* Search;
  TFindParameters Params;
  // Whether Find should report the single data cell (1,1); the grid holds no other data cell.
  bool Matches;
};

class GridFindMatch : public ::testing::TestWithParam<TMatchCase> {};

TEST_P(GridFindMatch, TestsTheCell) {
  const TMatchCase& c = GetParam();
  auto g = NewGrid();
  g->SetColCount(2);
  g->SetRowCount(2);
  g->SetFixedCols(1);
  g->SetFixedRows(1);
  // The cell and search texts are read as UTF-8 so that the accent cases keep their accented
  // letters.
  g->SetCells(1, 1, QString::fromUtf8(c.Cell));
  TPoint r;
  g->Find(TPoint(-1, -1), QString::fromUtf8(c.Search), r, c.Params);
  EXPECT_EQ(PointText(r), c.Matches ? "1,1" : "-1,-1");
}

// An empty search matches only an empty cell, and so does two double quotes. Without
// fnIgnoreHTMLTags the tag text is searched, so "b" matches inside "<b>". With the flag, the text
// between tags joins up, so "ac" matches. fnIgnoreAccents folds accents in both the cell and the
// search text. Under fnMatchRegular, "*" is a wildcard, "!" negates and ">100" compares as a
// number. The last case has many wildcards against a long run of a; the search must return, and it
// reports no match because the cell holds no c.
INSTANTIATE_TEST_SUITE_P(
    Cell, GridFindMatch,
    ::testing::Values(TMatchCase{"SubstringAnyCase", "xABy", "ab", {}, true},
                      TMatchCase{"StartMissed", "xABy", "ab", {fnMatchStart}, false},
                      TMatchCase{"StartHit", "ABy", "ab", {fnMatchStart}, true},
                      TMatchCase{"FullMissed", "xABy", "ab", {fnMatchFull}, false},
                      TMatchCase{"FullHitUpper", "AB", "ab", {fnMatchFull}, true},
                      TMatchCase{"FullHitLower", "ab", "ab", {fnMatchFull}, true},
                      TMatchCase{"CaseMissed", "xABy", "ab", {fnMatchCase}, false},
                      TMatchCase{"CaseHit", "xaby", "ab", {fnMatchCase}, true},
                      TMatchCase{"EmptyFindsEmpty", "", "", {}, true},
                      TMatchCase{"EmptyMissesText", "a", "", {}, false},
                      TMatchCase{"TwoQuotesFindEmpty", "", "\"\"", {}, true},
                      TMatchCase{"TagsSearchedWithoutFlag", "<b>a</b>", "b", {}, true},
                      TMatchCase{"TagsIgnored", "<b>a</b>", "b", {fnIgnoreHTMLTags}, false},
                      TMatchCase{"TextAcrossTags", "<b>a</b>c", "ac", {fnIgnoreHTMLTags}, true},
                      TMatchCase{"AccentKept", "Café", "cafe", {}, false},
                      TMatchCase{"AccentIgnored", "Café", "cafe", {fnIgnoreAccents}, true},
                      TMatchCase{"AccentInSearchIgnored", "cafe", "CAFÉ", {fnIgnoreAccents}, true},
                      TMatchCase{"RegularWildcard", "apple pie", "app*", {fnMatchRegular}, true},
                      TMatchCase{"RegularNegated", "apple pie", "!app*", {fnMatchRegular}, false},
                      TMatchCase{"RegularNumber", "150", ">100", {fnMatchRegular}, true},
                      TMatchCase{"HostileWildcardsBounded", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab",
                                 "*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*c", {fnMatchRegular}, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(GridFind, WideSearchUsesTheWideTexts) {
  auto g = XGrid();
  // FindWide folds case beyond Latin letters: "Ωmega" matches "ωMEGA" until fnMatchCase is set.
  g->SetCells(3, 2, QStringLiteral("Ωmega"));
  TPoint r;
  g->FindWide(TPoint(-1, -1), QStringLiteral("ωMEGA"), r, {});
  EXPECT_EQ(PointText(r), "3,2");
  g->FindWide(TPoint(-1, -1), QStringLiteral("ωMEGA"), r, {fnMatchCase});
  EXPECT_EQ(PointText(r), "-1,-1");
}

// The hooks fired during a find, the current cell going to the match, and
// the found state reset.
class TNotifyingGrid : public TKitStringGrid {
 public:
  using TKitStringGrid::TKitStringGrid;
  // Lists each export state the grid reports, except esExportFindRow, so the log holds only the
  // start and end of a search.
  QStringList Log;
  bool BusySeen = false;
  void ExportNotification(TGridExportState AState, int ARow) override {
    // Records that at least one notification arrived while FindBusy was set.
    if (FindBusy) BusySeen = true;
    if (AState != esExportFindRow) Log << QString::number(int(AState));
  }
};

TEST(GridFind, AutoGotoAndNotifications) {
  auto g = CreateUnique<TNotifyingGrid>(nullptr);
  g->SetColCount(4);
  g->SetRowCount(4);
  g->SetCells(3, 2, QStringLiteral("here"));
  TPoint r;
  // fnAutoGoto moves the current cell to the match, (3,2) here. The match is a substring, since
  // "her" is found in "here".
  g->Find(TPoint(-1, -1), QStringLiteral("her"), r, {fnAutoGoto});
  EXPECT_EQ(PointText(r), "3,2");
  EXPECT_EQ(g->Col(), 3);
  EXPECT_EQ(g->Row(), 2);
  EXPECT_TRUE(g->BusySeen);
  EXPECT_FALSE(g->FindBusy);
  // Start, then esExportFail for a found cell.
  EXPECT_EQ(g->Log, QStringList({QString::number(esExportStart), QString::number(esExportFail)}));
  g->Log.clear();
  // Searching on from the match finds nothing more. The current cell stays where the last match
  // put it, and esExportDone is the only state logged.
  g->Find(r, QStringLiteral("her"), r, {fnAutoGoto});
  EXPECT_EQ(PointText(r), "-1,-1");
  EXPECT_EQ(g->Col(), 3);
  EXPECT_EQ(g->Row(), 2);
  EXPECT_EQ(g->Log, QStringList({QString::number(esExportDone)}));
}

TEST(GridFind, NoDataCellsFindsNothing) {
  // Fixed column and right fixed column, fixed row and footer: no data cell.
  auto g = NewGrid();
  g->SetColCount(2);
  g->SetRowCount(2);
  g->SetFixedCols(1);
  g->SetFixedRows(1);
  g->SetFixedRightCols(1);
  g->SetFixedFooters(1);
  // r starts at (5,5) and count at 7, so the checks prove that Find and FindAll overwrite them. An
  // empty search matches empty cells, so a result of -1,-1 shows that no cell was searched at all.
  TPoint r(5, 5);
  g->Find(TPoint(-1, -1), QString(), r, {fnAutoGoto});
  EXPECT_EQ(PointText(r), "-1,-1");
  TPoint first;
  int count = 7;
  g->FindAll(QString(), {}, first, count);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(g->FindBusy);
}

TEST(GridFind, AutoGotoSelectsTheFoundCellAmongDisjunctCells) {
  auto g = XGrid();
  g->MouseActions()->SetDisjunctCellSelect(true);
  g->SetCells(3, 4, QStringLiteral("one"));
  g->SetCells(2, 2, QStringLiteral("one"));
  // A disjunct selection at (1,1) exists before the search; fnAutoGoto has to replace it.
  g->SetSelectedCells(1, 1, true);
  TPoint r;
  g->Find(TPoint(-1, -1), QStringLiteral("one"), r, {fnAutoGoto});
  ASSERT_EQ(PointText(r), "2,2");
  // Only the found cell stays selected. (2,2) comes before (3,4) because column 2 is walked first.
  EXPECT_EQ(g->SelectedCellsCount(), 1);
  EXPECT_TRUE(g->GetSelectedCells(2, 2));
  EXPECT_EQ(QPoint(g->Col(), g->Row()), QPoint(2, 2));
  // FindAll selects the first found cell, where it puts the cursor.
  g->SetCol(1);
  g->SetRow(1);
  TPoint first;
  int count = 0;
  g->FindAll(QStringLiteral("one"), {fnAutoGoto}, first, count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(g->SelectedCellsCount(), 1);
  EXPECT_TRUE(g->GetSelectedCells(2, 2));
  EXPECT_EQ(QPoint(g->Col(), g->Row()), QPoint(2, 2));
}

// ---------------------------------------------------------------------------
// FindAll

TEST(GridFind, FindAllCountsAndDropsAutoGoto) {
  auto g = XGrid();
  g->SetCells(3, 4, QStringLiteral("one"));
  g->SetCells(2, 2, QStringLiteral("done"));
  g->SetCells(4, 1, QStringLiteral("ONE"));
  // Column 0 is fixed, so this "one" is never counted.
  g->SetCells(0, 3, QStringLiteral("one"));  // fixed: not searched
  TPoint first;
  int count = 0;
  // With fnMatchStart, "done" is left out; "one" at (3,4) and "ONE" at (4,1) match, and column 3
  // comes first.
  g->FindAll(QStringLiteral("one"), {fnAutoGoto, fnMatchStart}, first, count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(PointText(first), "3,4");
  // Without fnMatchStart, "done" matches as well and becomes the first match, since column 2 comes
  // before columns 3 and 4. The current cell goes there.
  g->FindAll(QStringLiteral("one"), {fnAutoGoto}, first, count);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(PointText(first), "2,2");
  EXPECT_EQ(g->Col(), 2);
  EXPECT_EQ(g->Row(), 2);
  // FindAll removes fnAutoGoto from the parameters it stores, so a later FindNext reports matches
  // without moving the current cell.
  EXPECT_FALSE(g->FindParams().Contains(fnAutoGoto));
  EXPECT_FALSE(g->FindBusy);
  // FindNext keeps the stored parameters: the current cell stays.
  TPoint r;
  // FindAll leaves the search at its start, so the first FindNext reports the first match (2,2)
  // again.
  g->FindNext(r);
  EXPECT_EQ(PointText(r), "2,2");
  g->FindNext(r);
  EXPECT_EQ(PointText(r), "3,4");
  EXPECT_EQ(g->Row(), 2);
  EXPECT_EQ(g->Col(), 2);
}

// ---------------------------------------------------------------------------
// Replace

struct TReplaceCase {
  const char* Name;
  QStringList Texts;  // the data cells (1, 1), (1, 2), ...
  const char* From;
  const char* To;
  TFindParameters Params;
  QStringList Expected;
  // The number Replace returns: cells whose text changed, not the number of replaced pieces.
  int Changed;
};

class GridReplace : public ::testing::TestWithParam<TReplaceCase> {};

TEST_P(GridReplace, ReplacesAndCounts) {
  const TReplaceCase& c = GetParam();
  auto g = NewGrid();
  g->SetColCount(2);
  // One extra row for the fixed row 0; the texts go to rows 1..n of column 1.
  g->SetRowCount(int(c.Texts.size()) + 1);
  g->SetFixedCols(1);
  g->SetFixedRows(1);
  for (int i = 0; i < c.Texts.size(); ++i) g->SetCells(1, i + 1, c.Texts[i]);
  EXPECT_EQ(g->Replace(QString::fromUtf8(c.From), QString::fromUtf8(c.To), c.Params), c.Changed);
  QStringList out;
  for (int i = 0; i < c.Texts.size(); ++i) out << g->Cells(1, i + 1);
  EXPECT_EQ(out, c.Expected);
}

// "Aa" becomes "bb" but counts once, since a cell counts once however many pieces change. Under
// fnIgnoreHTMLTags, tag names are left alone. "Café" matches "cafe" when accents are ignored, but
// its text does not change, so it is not counted. Replacing "a" with "aa" runs once per cell and
// does not loop. With fnMatchStart only cells that begin with the text are changed, but every
// occurrence in them is replaced: "ab ab" becomes "X X".
INSTANTIATE_TEST_SUITE_P(
    Cases, GridReplace,
    ::testing::Values(
        TReplaceCase{"AnyCase", {"Aa", "x", "bA"}, "a", "b", {}, {"bb", "x", "bb"}, 2},
        TReplaceCase{"MatchCaseKeepsOtherCase", {"Aa", "AA"}, "a", "b", {fnMatchCase}, {"Ab", "AA"}, 1},
        TReplaceCase{"TagsKept", {"<b>b</b>", "<i>ab</i>"}, "b", "x", {fnIgnoreHTMLTags}, {"<b>x</b>", "<i>ax</i>"}, 2},
        TReplaceCase{"TagsReplacedWithoutFlag", {"<b>b</b>"}, "b", "x", {}, {"<x>x</x>"}, 1},
        TReplaceCase{"UnchangedNotCounted", {"Café", "cafe"}, "cafe", "tea", {fnIgnoreAccents}, {"Café", "tea"}, 1},
        TReplaceCase{"ReplacementHoldingOriginal", {"a", "ba"}, "a", "aa", {}, {"aa", "baa"}, 2},
        TReplaceCase{"EmptyOriginalChangesNothing", {"", "z"}, "", "new", {}, {"", "z"}, 0},
        TReplaceCase{"MatchStartOnlyThoseCells", {"ab ab", "b ab"}, "ab", "X", {fnMatchStart}, {"X X", "b ab"}, 1}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(GridReplace, MarksChangedRowsModified) {
  auto g = XGrid();
  g->SetCells(2, 3, QStringLiteral("y"));
  // With ShowModified enabled, Replace marks only rows where a cell changed.
  g->ShowModified()->SetEnabled(true);
  EXPECT_EQ(g->Replace(QStringLiteral("y"), QStringLiteral("z"), {}), 1);
  EXPECT_TRUE(g->RowModified(3));
  EXPECT_FALSE(g->RowModified(2));
}

TEST(GridReplace, WritesTheColumnItFound) {
  auto g = XGrid();
  g->SetCells(2, 2, QStringLiteral("hidden"));
  g->SetCells(3, 2, QStringLiteral("shown"));
  // Hiding real column 2 makes display column 2 show real column 3.
  g->HideColumn(2);
  // Display column 2 is real column 3 now.
  TPoint r;
  // Find reports display coordinates: the match in real column 3 is (2,2).
  g->Find(TPoint(-1, -1), QStringLiteral("shown"), r, {});
  EXPECT_EQ(PointText(r), "2,2");
  EXPECT_EQ(g->Replace(QStringLiteral("shown"), QStringLiteral("seen"), {}), 1);
  // Hidden columns are not searched without fnIncludeHiddenColumns, so the text in real column 2
  // is neither found nor changed.
  EXPECT_EQ(g->Replace(QStringLiteral("hidden"), QStringLiteral("gone"), {}), 0);
  g->UnHideColumn(2);
  // After unhiding, real column 2 keeps its text and real column 3 holds the replacement. Replace
  // wrote the column it found, not real column 2.
  EXPECT_EQ(g->Cells(2, 2), "hidden");
  EXPECT_EQ(g->Cells(3, 2), "seen");
}

// ---------------------------------------------------------------------------
// FindMulti

std::unique_ptr<TKitStringGrid> PeopleGrid() {
  auto g = NewGrid();
  g->SetColCount(3);
  g->SetRowCount(6);
  g->SetFixedCols(1);
  g->SetFixedRows(1);
  // Data rows 1..5 get a name in column 1 and a town in column 2. Row 3's name is wrapped in tags,
  // and rows 1 and 4 begin with "anna" in different cases.
  const char* names[] = {"Anna Smith", "Bob", "<b>Carl</b>", "anna", "Dora Smith"};
  const char* towns[] = {"Berlin", "Bern", "Paris", "Berlin", "Bern"};
  for (int r = 0; r < 5; ++r) {
    g->SetCells(1, r + 1, QString::fromLatin1(names[r]));
    g->SetCells(2, r + 1, QString::fromLatin1(towns[r]));
  }
  return g;
}

struct TMultiCase {
  const char* Name;
  QStringList Conditions;
  std::vector<int> Columns;
  std::vector<TFindMultiType> Types;
  std::vector<bool> Case;
  bool IgnoreHTML;
  // The rows FindMulti and then FindMultiNext report, in order, up to the first negative result.
  std::vector<int> Rows;  // FindMulti, then FindMultiNext until -1
};

class GridFindMulti : public ::testing::TestWithParam<TMultiCase> {};

TEST_P(GridFindMulti, FindsRows) {
  const TMultiCase& c = GetParam();
  auto g = PeopleGrid();
  std::vector<int> rows;
  // The last argument is false, so the current cell does not follow the matches. The loop stops
  // after 10 rows so a search that never ends cannot hang the test.
  for (int r = g->FindMulti(c.Conditions, c.Columns, c.Types, c.Case, c.IgnoreHTML, false); r >= 0 && rows.size() < 10;
       r = g->FindMultiNext())
    rows.push_back(r);
  EXPECT_EQ(rows, c.Rows);
  EXPECT_EQ(g->Row(), 1);  // never moved without AutoGoto
}

// All conditions must hold in the same row: "Berlin" in column 2 and "anna" at the start of column
// 1 give rows 1 and 4. A leading blank in the condition counts, so " Smith" matches only names
// that end with a blank and then Smith. Without ignoring HTML, "<b>Carl</b>" is not equal to
// "Carl".
INSTANTIATE_TEST_SUITE_P(
    Types, GridFindMulti,
    ::testing::Values(
        TMultiCase{"StartsWithAnyCase", {"anna"}, {1}, {stStartsWith}, {false}, false, {1, 4}},
        TMultiCase{"StartsWithCase", {"anna"}, {1}, {stStartsWith}, {true}, false, {4}},
        TMultiCase{"EndsWithBlankQuoted", {" Smith"}, {1}, {stEndsWith}, {false}, false, {1, 5}},
        TMultiCase{"Contains", {"o"}, {1}, {stContains}, {false}, false, {2, 5}},
        TMultiCase{"Equal", {"bern"}, {2}, {stEqual}, {false}, false, {2, 5}},
        TMultiCase{"NotEqual", {"Bern"}, {2}, {stNotEqual}, {false}, false, {1, 3, 4}},
        TMultiCase{"NotContains", {"er"}, {2}, {stNotContains}, {false}, false, {3}},
        TMultiCase{"TwoColumnsAll", {"Berlin", "anna"}, {2, 1}, {stEqual, stStartsWith}, {false, false}, false, {1, 4}},
        TMultiCase{"TagsInTheWay", {"Carl"}, {1}, {stEqual}, {false}, false, {}},
        TMultiCase{"TagsIgnored", {"Carl"}, {1}, {stEqual}, {false}, true, {3}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(GridFindMulti, ArraySizesMustMatch) {
  auto g = PeopleGrid();
  // The last argument true moves the current row to the match, row 2.
  ASSERT_EQ(g->FindMulti({QStringLiteral("Bern")}, {2}, {stEqual}, {false}, false, true), 2);
  EXPECT_EQ(g->Row(), 2);  // AutoGoto
  struct TBad {
    std::vector<int> Columns;
    std::vector<TFindMultiType> Types;
    std::vector<bool> Case;
  };
  // Each bad set gives one of the three arrays a length other than that of the two conditions.
  // FindMulti must throw every time.
  for (const TBad& bad : {TBad{{1}, {stEqual, stEqual}, {false, false}}, TBad{{1, 2}, {stEqual}, {false, false}},
                          TBad{{1, 2}, {stEqual, stEqual}, {false}}}) {
    try {
      g->FindMulti({QStringLiteral("x"), QStringLiteral("y")}, bad.Columns, bad.Types, bad.Case, false, false);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Array size of parameters not matching");
    }
  }
  // Nothing stored: the last good search continues.
  EXPECT_EQ(PointText(g->SearchCell), "0,2");
  EXPECT_EQ(g->FindMultiNext(), 5);
  EXPECT_EQ(g->FindMultiNext(), -1);
  // After reporting -1, SearchCell keeps the last row found, row 5.
  EXPECT_EQ(PointText(g->SearchCell), "0,5");
}

TEST(GridFindMulti, ColumnOutsideGridHoldsNoText) {
  auto g = PeopleGrid();
  // Column 99 reads as empty, so the two-quote condition for an empty text matches the first data
  // row.
  EXPECT_EQ(g->FindMulti({QStringLiteral("\"\"")}, {99}, {stEqual}, {false}, false, false), 1);
  // Column -3 reads as no text, so no row contains "a".
  EXPECT_EQ(g->FindMulti({QStringLiteral("a")}, {-3}, {stContains}, {false}, false, false), -1);
}

// ---------------------------------------------------------------------------
// Type-ahead lookup

TEST(GridSearch, LooksUpTheLookupColumn) {
  auto g = PeopleGrid();
  EXPECT_EQ(g->Search(QStringLiteral("ANNA")), 1);
  // The lookup is by prefix and ignores case, and it reads the plain text of a tagged cell.
  EXPECT_EQ(g->Search(QStringLiteral("CA")), 3);  // plain text of <b>Carl</b>
  EXPECT_EQ(g->Search(QStringLiteral("ZED")), -1);
  // With sorting shown, the lookup reads the sort column, so "PA" now finds Paris in row 3.
  g->SortSettings()->SetShow(true);
  g->SortSettings()->SetColumn(2);
  EXPECT_EQ(g->Search(QStringLiteral("PA")), 3);
  // With IndexShow set and no sort index, the lookup falls back to column FixedCols (1), where no
  // name begins with "PA".
  g->SortSettings()->SetIndexShow(true);
  EXPECT_EQ(g->Search(QStringLiteral("PA")), -1);  // empty index list: FixedCols
  // The sort index names column 2. "BERN" is a prefix of "Bern" but not of "Berlin", so row 2 is
  // found, not row 1.
  g->SortIndexes()->AddIndex(2, true);
  EXPECT_EQ(g->Search(QStringLiteral("BERN")), 2);  // not Berlin
  // With a single row and no fixed row, the lookup returns -1 even for an empty text.
  g->SetFixedRows(0);
  g->SetRowCount(1);
  EXPECT_EQ(g->Search(QString()), -1);  // fewer than two rows
}

}  // namespace

// A match in a hidden row found with fnIncludeHiddenRows and fnAutoGoto:
// inside a contracted node (nested too) the nodes open and the row becomes
// current; a row HideRow or a filter hid cannot come into view, so the
// current cell stays where it was (never the next shown row).
TEST(GridFind, AutoGotoToAHiddenRow) {
  struct TCase {
    const char* Name;
    std::function<void(TKitStringGrid&)> Setup;
    // The display row and column expected to be current after the search; (1,1) means the cursor
    // did not move.
    int Row;  // display row current afterwards
    int Col;
    bool Shown;  // the found row is in view afterwards
  };
  // The nested case closes the inner node first and then the outer one, so row 4 sits under two
  // closed nodes. Both must open.
  const std::vector<TCase> cases = {
      {"in a contracted node",
       [](TKitStringGrid& g) {
         g.AddNode(2, 4);
         g.ContractNode(2);
       },
       4, 2, true},
      {"in a node contracted inside a contracted node",
       [](TKitStringGrid& g) {
         g.AddNode(3, 3);
         g.AddNode(2, 5);
         g.ContractNode(3);
         g.ContractNode(2);
       },
       4, 2, true},
      {"hidden by HideRow", [](TKitStringGrid& g) { g.HideRow(4); }, 1, 1, false},
      {"hidden by HideRow in a grid with nodes",
       [](TKitStringGrid& g) {
         g.AddNode(6, 2);
         g.HideRow(4);
       },
       1, 1, false},
      {"hidden by a filter",
       [](TKitStringGrid& g) {
         // The negated condition "!r4" on column 1 filters out row 4 alone.
         g.Filter()->Add(1, u"!r4"_qs, foNONE);
         g.ApplyFilter();
       },
       1, 1, false},
  };
  // Each case builds a fresh grid, so nodes, hidden rows and filters never carry over between
  // cases.
  for (const TCase& c : cases) {
    auto g = NewGrid();
    g->SetColCount(3);
    g->SetRowCount(9);
    g->SetFixedCols(1);
    g->SetFixedRows(1);
    for (int r = 1; r < 9; ++r) {
      g->SetCells(1, r, QStringLiteral("r%1").arg(r));
      // Only row 4 holds "needle"; every other data row holds "hay".
      g->SetCells(2, r, r == 4 ? u"needle"_qs : u"hay"_qs);
    }
    c.Setup(*g);
    // Each setup must leave row 4 hidden, or the case would not test a hidden match.
    ASSERT_TRUE(g->IsHiddenRow(4)) << c.Name;
    // The cursor starts at (1,1), so a goto that cannot bring the row into view shows as an
    // unmoved cursor.
    g->SetRow(1);
    g->SetCol(1);
    TPoint found;
    // fnIncludeHiddenRows lets the search reach row 4, and the result is always its real cell
    // (2,4).
    g->Find(TPoint(-1, -1), u"needle"_qs, found, {fnAutoGoto, fnIncludeHiddenRows});
    EXPECT_EQ(PointText(found), "2,4") << c.Name << ": the result is the real cell";
    EXPECT_EQ(!g->IsHiddenRow(4), c.Shown) << c.Name;
    EXPECT_EQ(g->Row(), c.Row) << c.Name;
    EXPECT_EQ(g->Col(), c.Col) << c.Name;
    // Once the row is shown, the current row's column 1 must read "r4". This proves the cursor is
    // on the found row and not on a neighbour.
    if (c.Shown) EXPECT_EQ(g->Cells(1, g->Row()), u"r4"_qs) << c.Name;
  }
}
