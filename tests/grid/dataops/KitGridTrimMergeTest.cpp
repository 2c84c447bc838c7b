// Trimming and colouring rectangles of cells, merging runs of equal texts
// in a column or a row and splitting them again (against a plain reference
// of the runs), joining two columns, and finding a cell by its text.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "grid/model/KitGrid.h"
#include "tests/grid/GridTestSupport.h"

namespace {

// The base row of every cell of a column, or the base column of every cell
// of a row: one number per cell, equal numbers for one merged area.
std::vector<int> ColumnBases(TKitStringGrid& G, int ACol, int From, int To) {
  std::vector<int> out;
  for (int r = From; r <= To; ++r) out.push_back(G.BaseCell(ACol, r).Y);
  return out;
}
std::vector<int> RowBases(TKitStringGrid& G, int ARow, int From, int To) {
  std::vector<int> out;
  for (int c = From; c <= To; ++c) out.push_back(G.BaseCell(c, ARow).X);
  return out;
}

// The reference: runs of equal neighbouring texts, each cell numbered by
// the first index of its run (From is the index of Texts[0]).
std::vector<int> Runs(const std::vector<QString>& Texts, int From) {
  std::vector<int> out;
  for (size_t i = 0; i < Texts.size(); ++i)
    out.push_back(i > 0 && Texts[i] == Texts[i - 1] ? out.back() : From + int(i));
  return out;
}

}  // namespace

TEST(GridTrimRect, StripsBlanksAndControlCharactersAtBothEnds) {
  struct Case {
    QString Text, Trimmed;
  };
  const std::vector<Case> cases = {
      {QStringLiteral("  two words  "), QStringLiteral("two words")},
      {QStringLiteral("\t\r\nline\x01\x1f"), QStringLiteral("line")},
      {QStringLiteral("inner\t tab"), QStringLiteral("inner\t tab")},
      {QStringLiteral("\u00a0no-break\u00a0"), QStringLiteral("\u00a0no-break\u00a0")},
      {QStringLiteral("   "), QString()},
      {QString(), QString()},
  };
  auto g = gridtest::NewGrid();
  g->SetColCount(3);
  g->SetRowCount(int(cases.size()) + 1);
  for (size_t i = 0; i < cases.size(); ++i) {
    g->SetCells(1, int(i), cases[i].Text);
    g->SetCells(2, int(i), cases[i].Text);
  }
  // A rectangle given backwards changes nothing.
  g->TrimRect(1, int(cases.size()) - 1, 1, 0);
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(g->Cells(1, int(i)), cases[i].Text) << i;
  g->TrimColumn(1);
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(g->Cells(1, int(i)), cases[i].Trimmed) << i;
    EXPECT_EQ(g->Cells(2, int(i)), cases[i].Text) << "outside the rectangle, row " << i;
  }
}

TEST(GridTrimRect, AddressesTheShownColumnWhileHiddenCellsAreKept) {
  auto g = gridtest::NewGrid();
  g->SetColCount(4);
  g->SetRowCount(2);
  for (int c = 0; c < 4; ++c) g->SetCells(c, 1, QStringLiteral(" c%1 ").arg(c));
  g->SetSaveHiddenCells(true);
  g->HideColumn(1);
  // Display column 1 now shows real column 2.
  g->TrimRect(1, 1, 1, 1);
  EXPECT_EQ(g->AllCells(2, 1), QStringLiteral("c2"));
  EXPECT_EQ(g->AllCells(1, 1), QStringLiteral(" c1 ")) << "the hidden column is left alone";
  EXPECT_EQ(g->AllCells(3, 1), QStringLiteral(" c3 "));
}

TEST(GridColorRect, ColoursEveryCellOfTheRectangleOnly) {
  auto g = gridtest::NewGrid();
  g->SetColCount(4);
  g->SetRowCount(4);
  g->ColorRect(1, 1, 2, 3, clRed);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      const bool inside = c >= 1 && c <= 2 && r >= 1;
      EXPECT_EQ(g->Colors(c, r) == clRed, inside) << c << "," << r;
    }
}

TEST(GridMergeByContent, ColumnRunsAgainstAReference) {
  struct Case {
    const char* Name;
    std::vector<QString> Texts;  // rows 1 on (row 0 is fixed)
  };
  const QString a = QStringLiteral("a"), b = QStringLiteral("b"), A = QStringLiteral("A"), e;
  const std::vector<Case> cases = {
      {"two equal, then three equal", {a, a, b, b, b}},
      {"alternating", {a, b, a, b}},
      {"one run", {a, a, a, a}},
      {"case differs", {A, a, a, A}},
      {"empty cells are equal texts too", {e, e, a, e}},
      {"one row", {a}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto g = gridtest::NewGrid();
    const int rows = int(c.Texts.size());
    g->SetColCount(3);
    g->SetRowCount(rows + 1);
    for (int r = 0; r < rows; ++r) g->SetCells(1, r + 1, c.Texts[size_t(r)]);
    g->MergeColumnCells(1, true);
    EXPECT_EQ(ColumnBases(*g, 1, 1, rows), Runs(c.Texts, 1));
    EXPECT_EQ(gridtest::MergeFault(*g), QString());
    for (int r = 1; r <= rows; ++r) EXPECT_FALSE(g->IsMergedCell(2, r)) << "the other column stays apart";
    // The fixed row never joins a run.
    EXPECT_EQ(g->BaseCell(1, 0).Y, 0);
    g->SplitColumnCells(1);
    for (int r = 0; r <= rows; ++r) EXPECT_FALSE(g->IsMergedCell(1, r)) << "split again, row " << r;
  }
}

TEST(GridMergeByContent, WithoutMainMergeRunsFollowTheRowsMergedAlike) {
  // Column 1 holds one text throughout; column 2 is merged over rows 1-2
  // and 3-5, row 6 stands alone.
  const QString a = QStringLiteral("a");
  struct Case {
    bool MainMerge;
    std::vector<int> Bases;  // rows 1..6 of column 1
  };
  const std::vector<Case> cases = {{true, {1, 1, 1, 1, 1, 1}}, {false, {1, 1, 3, 3, 3, 6}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.MainMerge ? "main merge" : "merged alike only");
    auto g = gridtest::NewGrid();
    g->SetColCount(3);
    g->SetRowCount(7);
    for (int r = 1; r < 7; ++r) g->SetCells(1, r, a);
    g->MergeCells(2, 1, 1, 2);
    g->MergeCells(2, 3, 1, 3);
    g->MergeColumnCells(1, c.MainMerge);
    EXPECT_EQ(ColumnBases(*g, 1, 1, 6), c.Bases);
    EXPECT_EQ(gridtest::MergeFault(*g), QString());
    EXPECT_EQ(ColumnBases(*g, 2, 1, 6), (std::vector<int>{1, 1, 3, 3, 3, 6})) << "column 2 as it was";
  }
}

TEST(GridMergeByContent, RowRunsAgainstAReferenceAndSplitAgain) {
  const QString a = QStringLiteral("a"), b = QStringLiteral("b");
  const std::vector<std::vector<QString>> cases = {{a, a, b, b, b}, {a, b, a, b, a}, {b, b, b, b, b}};
  for (const auto& texts : cases) {
    auto g = gridtest::NewGrid();
    const int cols = int(texts.size());
    g->SetColCount(cols + 1);  // column 0 is fixed
    g->SetRowCount(3);
    for (int c = 0; c < cols; ++c) g->SetCells(c + 1, 1, texts[size_t(c)]);
    g->MergeRowCells(1, true);
    EXPECT_EQ(RowBases(*g, 1, 1, cols), Runs(texts, 1));
    EXPECT_EQ(gridtest::MergeFault(*g), QString());
    EXPECT_EQ(g->BaseCell(0, 1).X, 0) << "the fixed column never joins a run";
    EXPECT_FALSE(g->IsMergedCell(1, 2)) << "the next row stays apart";
    g->SplitAllCells();
    for (int c = 0; c <= cols; ++c) EXPECT_FALSE(g->IsMergedCell(c, 1)) << "split again, column " << c;
  }
}

// With a hidden column the merges by content take the shown cells: a row's
// runs go over the shown columns up to the last one, a run ends at a hidden
// column (an area never takes in a hidden cell), and a column is named by
// its display column. Cells are named by real column; each case hides real
// column 2.
TEST(GridMergeByContent, WithAHiddenColumnMergesTheShownCells) {
  const QString a = QStringLiteral("a"), b = QStringLiteral("b"), x = QStringLiteral("x");
  {
    SCOPED_TRACE("MergeRowCells");
    // Real columns 1..5 of row 1: a a(hidden) a b b.
    auto g = gridtest::NewGrid();
    g->SetColCount(6);
    g->SetRowCount(3);
    const std::vector<QString> texts = {a, a, a, b, b};
    for (int c = 1; c <= 5; ++c) g->SetCells(c, 1, texts[size_t(c - 1)]);
    g->HideColumn(2);
    g->MergeRowCells(1, true);
    EXPECT_EQ(RowBases(*g, 1, 1, 5), (std::vector<int>{1, 2, 3, 4, 4})) << "bases of real columns 1..5";
    EXPECT_FALSE(g->IsMergedCell(2, 1)) << "the hidden cell stays apart";
    EXPECT_EQ(gridtest::MergeFault(*g), QString());
    g->SplitRowCells(1);
    for (int c = 0; c <= 5; ++c) EXPECT_FALSE(g->IsMergedCell(c, 1)) << "split again, real column " << c;
  }
  {
    SCOPED_TRACE("MergeColumnCells and SplitColumnCells of a display column");
    // Real column 1 (x x x) hidden; display column 1 is real column 2
    // (a a b), display column 2 real column 3 (b b b).
    auto g = gridtest::NewGrid();
    g->SetColCount(4);
    g->SetRowCount(4);
    for (int r = 1; r <= 3; ++r) {
      g->SetCells(1, r, x);
      g->SetCells(2, r, r < 3 ? a : b);
      g->SetCells(3, r, b);
    }
    g->HideColumn(1);
    g->MergeColumnCells(1, true);
    g->MergeColumnCells(2, true);
    EXPECT_EQ(ColumnBases(*g, 2, 1, 3), (std::vector<int>{1, 1, 3})) << "real column 2";
    EXPECT_EQ(ColumnBases(*g, 3, 1, 3), (std::vector<int>{1, 1, 1})) << "real column 3, the last one";
    for (int r = 1; r <= 3; ++r) EXPECT_FALSE(g->IsMergedCell(1, r)) << "the hidden column, row " << r;
    g->SplitColumnCells(2);
    for (int r = 1; r <= 3; ++r) EXPECT_FALSE(g->IsMergedCell(3, r)) << "split again, row " << r;
    EXPECT_TRUE(g->IsMergedCell(2, 1)) << "the other column stays merged";
    g->SplitAllCells();
    for (int r = 1; r <= 3; ++r) EXPECT_FALSE(g->IsMergedCell(2, r)) << "all split, row " << r;
  }
  {
    SCOPED_TRACE("MergeColumnCells without MainMerge: rows merged alike in the last real column");
    // Real column 1 hidden; real column 2 holds a a, real column 3 (the
    // last, beyond ColCount) is merged over rows 1-2.
    auto g = gridtest::NewGrid();
    g->SetColCount(4);
    g->SetRowCount(3);
    g->SetCells(2, 1, a);
    g->SetCells(2, 2, a);
    g->MergeCells(3, 1, 1, 2);
    g->HideColumn(1);
    g->MergeColumnCells(1, false);
    EXPECT_EQ(ColumnBases(*g, 2, 1, 2), (std::vector<int>{1, 1}));
  }
}

TEST(GridMergeCols, JoinsTheSecondColumnIntoTheFirstAndRemovesIt) {
  struct Case {
    QString First, Second, Separator, Joined;
  };
  const std::vector<Case> cases = {
      {QStringLiteral("Smith"), QStringLiteral("John"), QStringLiteral(" "), QStringLiteral("Smith John")},
      {QStringLiteral("Smith"), QString(), QStringLiteral(" "), QStringLiteral("Smith")},
      {QString(), QStringLiteral("John"), QStringLiteral(" "), QStringLiteral("John")},
      {QStringLiteral("Smith"), QStringLiteral("John"), QStringLiteral(", "), QStringLiteral("Smith, John")},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    auto one = gridtest::NewGrid();
    one->SetColCount(4);
    one->SetRowCount(2);
    one->SetCells(1, 1, cases[i].First);
    one->SetCells(2, 1, cases[i].Second);
    one->SetCells(3, 1, QStringLiteral("after"));
    one->MergeCols(1, 2, cases[i].Separator);
    EXPECT_EQ(one->ColCount(), 3);
    EXPECT_EQ(one->Cells(1, 1), cases[i].Joined) << i;
    EXPECT_EQ(one->Cells(2, 1), QStringLiteral("after")) << i;
  }
  // The fixed row is not joined.
  auto g = gridtest::NewGrid();
  g->SetColCount(3);
  g->SetRowCount(2);
  g->SetCells(1, 0, QStringLiteral("head 1"));
  g->SetCells(2, 0, QStringLiteral("head 2"));
  g->MergeCols(1, 2, QStringLiteral(" "));
  EXPECT_EQ(g->Cells(1, 0), QStringLiteral("head 1"));
}

TEST(GridIsCell, FindsTheFirstWholeTextAndLeavesMissesAlone) {
  auto g = gridtest::NewGrid();
  g->SetColCount(4);
  g->SetRowCount(4);
  g->SetCells(2, 1, QStringLiteral("lead"));
  g->SetCells(1, 3, QStringLiteral("lead"));
  g->SetCells(3, 2, QStringLiteral("leads"));
  struct Case {
    const char* Text;
    bool Found;
    int Col, Row;
  };
  const Case cases[] = {{"lead", true, 2, 1}, {"leads", true, 3, 2}, {"Lead", false, -7, -9}, {"lea", false, -7, -9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    int col = -7, row = -9;
    EXPECT_EQ(g->IsCell(QString::fromUtf8(c.Text), col, row), c.Found);
    EXPECT_EQ(col, c.Col);
    EXPECT_EQ(row, c.Row);
  }
}

// The list of columns merged on equal texts drives the merging: every change
// of the list splits the columns and merges the listed ones again, the first
// listed leading. Checked step by step against a grid merged by hand.
TEST(GridMergeByContent, TheMergedColumnsListKeepsTheGridMerged) {
  const QString a = QStringLiteral("a"), b = QStringLiteral("b");
  const std::vector<std::vector<QString>> columns = {
      {a, a, b, b, b, a}, {a, a, a, b, b, b}, {b, a, a, a, a, b}};  // columns 1, 2, 3; rows 1..6
  auto fill = [&](TKitStringGrid& G) {
    G.SetColCount(4);
    G.SetRowCount(7);
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 6; ++r) G.SetCells(c + 1, r + 1, columns[size_t(c)][size_t(r)]);
  };
  struct Step {
    const char* Name;
    std::function<void(TIntList&)> Change;
  };
  const std::vector<Step> steps = {
      {"column 2 listed", [](TIntList& L) { L.Add(2); }},  {"column 1 follows", [](TIntList& L) { L.Add(1); }},
      {"column 3 follows", [](TIntList& L) { L.Add(3); }}, {"the leader removed", [](TIntList& L) { L.Delete(0); }},
      {"emptied", [](TIntList& L) { L.Clear(); }},         {"column 3 alone", [](TIntList& L) { L.Add(3); }},
  };
  auto g = gridtest::NewGrid();
  fill(*g);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Name);
    s.Change(*g->MergedColumns());
    // The reference: a fresh grid merged by hand in the list's order.
    auto ref = gridtest::NewGrid();
    fill(*ref);
    for (int i = 0; i < g->MergedColumns()->Count(); ++i) ref->MergeColumnCells(g->MergedColumns()->Items(i), i == 0);
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(ColumnBases(*g, c, 1, 6), ColumnBases(*ref, c, 1, 6)) << "column " << c;
    EXPECT_EQ(gridtest::MergeFault(*g), QString());
  }
}
