// Data operations on grids with hidden rows and columns, contracted nodes
// and filtered rows: each operation reads, writes, removes and moves the
// cells it names and no others. A grid shows display rows and columns; the
// store keeps every cell at its real place; the operations convert at their
// edge, and these cases fail wherever one side forgets.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <vector>

#include "grid/model/KitGrid.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace gridcoordtest {

// One column of letters, one letter per row, no fixed cells.
std::unique_ptr<TKitStringGrid> Letters(const QString& Letters, int FixedRows = 0) {
  auto g = NewGrid();
  g->SetColCount(1);
  g->SetRowCount(int(Letters.size()));
  g->SetFixedCols(0);
  g->SetFixedRows(FixedRows);
  for (int r = 0; r < Letters.size(); ++r) g->SetCells(0, r, QString(Letters[r]));
  return g;
}

// The shown rows' texts of column 0, joined.
QString Shown(TKitStringGrid& g, int Col = 0) {
  QString out;
  for (int r = 0; r < g.RowCount(); ++r) out += g.Cells(Col, r);
  return out;
}

// Every row's text of column 0 in real order, hidden rows included.
QString AllRows(TKitStringGrid& g, int Col = 0) {
  QString out;
  for (int r = 0; r < g.RowCount() + g.NumHiddenRows(); ++r) out += g.AllCells(Col, r);
  return out;
}

// Row 0 of a grid of letter columns, in real order (hidden columns too).
QString RealRow0(TKitStringGrid& g) {
  QString out;
  for (int c = 0; c < g.ColCount() + g.NumHiddenColumns(); ++c) out += g.Cells(c, 0);
  return out;
}

// One row of letter columns A.. over two rows, no fixed cells.
std::unique_ptr<TKitStringGrid> LetterColumns(int Cols) {
  auto g = NewGrid();
  g->SetColCount(Cols);
  g->SetRowCount(2);
  g->SetFixedCols(0);
  g->SetFixedRows(0);
  for (int c = 0; c < Cols; ++c) {
    g->SetCells(c, 0, QString(QChar(u'A' + c)));
    g->SetCells(c, 1, QString(QChar(u'a' + c)));
  }
  return g;
}

// --- moving blocks of rows ----------------------------------------------

struct TMoveRowsCase {
  const char* Name;
  QString Rows;  // row 0 is the fixed header "#"
  int Hidden;    // real row hidden first, -1 for none
  int From, To, Count;
  QString ShownAfter;
  QString AllAfter;
};

TEST(GridCoordinatesMoveRows, BlocksLandBeforeTheTargetRowAndKeepEveryRow) {
  const TMoveRowsCase cases[] = {
      {"down by one into the block's own span", u"#ABCDEF"_qs, -1, 2, 3, 2, u"#ADBCEF"_qs, u"#ADBCEF"_qs},
      {"down past the block", u"#ABCDEFG"_qs, -1, 1, 5, 2, u"#CDABEFG"_qs, u"#CDABEFG"_qs},
      {"right after the block", u"#ABCDEF"_qs, -1, 2, 4, 2, u"#ADEBCF"_qs, u"#ADEBCF"_qs},
      {"up", u"#ABCDEF"_qs, -1, 3, 1, 2, u"#CDABEF"_qs, u"#CDABEF"_qs},
      {"up over a hidden row", u"#ABCDE"_qs, 2, 3, 2, 2, u"#ADEC"_qs, u"#ABDEC"_qs},
      {"down over a hidden row", u"#ABCDEF"_qs, 3, 1, 4, 2, u"#DABEF"_qs, u"#CDABEF"_qs},
  };
  for (const TMoveRowsCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto g = Letters(c.Rows, 1);
    if (c.Hidden >= 0) g->HideRow(c.Hidden);
    g->MoveRows(c.From, c.To, c.Count);
    EXPECT_EQ(Shown(*g), c.ShownAfter);
    EXPECT_EQ(AllRows(*g), c.AllAfter);
    g->UnHideRowsAll();
    EXPECT_EQ(Shown(*g), c.AllAfter);
  }
}

// --- removing columns -----------------------------------------------------

struct TColRemovalCase {
  const char* Name;
  std::function<void(TKitStringGrid&)> Act;
  QString RealAfter;  // row 0 of every column, hidden ones included
  QString Row1After;
};

TEST(GridCoordinatesRemoveCols, RemovalsTakeTheColumnsTheyName) {
  // Columns A..E, B hidden: the grid shows A C D E.
  const TColRemovalCase cases[] = {
      {"RemoveSelectedCols removes the selected shown column",
       [](TKitStringGrid& g) {
         g.SetSelection(MakeGridRect(2, 0, 2, 1));  // shows D
         g.RemoveSelectedCols();
       },
       u"ABCE"_qs, u"abce"_qs},
      {"RemoveSelectedCols over a span keeps the hidden column inside it",
       [](TKitStringGrid& g) {
         g.SetSelection(MakeGridRect(0, 0, 1, 1));  // shows A C, B hidden between
         g.RemoveSelectedCols();
       },
       u"BDE"_qs, u"bde"_qs},
      {"RemoveUnSelectedCols keeps the selected shown column and the hidden one",
       [](TKitStringGrid& g) {
         g.SetSelection(MakeGridRect(2, 0, 2, 1));
         g.RemoveUnSelectedCols();
       },
       u"BD"_qs, u"bd"_qs},
      {"RemoveSelectedCols with disjunct column selection",
       [](TKitStringGrid& g) {
         g.MouseActions()->SetDisjunctColSelect(true);
         g.SetColSelect(1, true);  // shows C
         g.SetColSelect(3, true);  // shows E
         g.RemoveSelectedCols();
       },
       u"ABD"_qs, u"abd"_qs},
      {"RemoveCols with SaveHiddenCells removes the real column alone",
       [](TKitStringGrid& g) {
         g.SetSaveHiddenCells(true);
         g.RemoveCols(2, 1);  // real C
       },
       u"ABDE"_qs, u"abde"_qs},
      {"MergeCols with SaveHiddenCells joins and removes the named real columns",
       [](TKitStringGrid& g) {
         g.SetSaveHiddenCells(true);
         g.MergeCols(2, 3, u"+"_qs);  // real C and D
       },
       u"ABC+DE"_qs, u"abc+de"_qs},
  };
  for (const TColRemovalCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto g = LetterColumns(5);
    g->HideColumn(1);
    c.Act(*g);
    EXPECT_EQ(RealRow0(*g), c.RealAfter);
    g->UnHideColumnsAll();
    QString row1;
    for (int col = 0; col < g->ColCount(); ++col) row1 += g->Cells(col, 1);
    EXPECT_EQ(row1, c.Row1After);
  }
}

// --- hiding by selection --------------------------------------------------

TEST(GridCoordinatesHideSelection, HidesTheSelectedRowsOnceARowIsHidden) {
  struct TCase {
    const char* Name;
    bool Persistent;
    bool Selected;  // HideSelectedRows, else HideUnSelectedRows
    QString ShownAfter;
  } cases[] = {
      {"selected, per display row", false, true, u"ACEF"_qs},
      {"selected, per real row", true, true, u"ACEF"_qs},
      {"unselected, per display row", false, false, u"D"_qs},
      {"unselected, per real row", true, false, u"D"_qs},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto g = Letters(u"ABCDEF"_qs);
    g->MouseActions()->SetDisjunctRowSelect(true);
    g->MouseActions()->SetRowSelectPersistent(c.Persistent);
    g->HideRow(1);  // B: shows A C D E F
    // Select D, shown at display row 2 (real row 3).
    g->SetRowSelect(c.Persistent ? 3 : 2, true);
    if (c.Selected) g->HideSelectedRows();
    else g->HideUnSelectedRows();
    EXPECT_EQ(Shown(*g), c.ShownAfter);
  }
}

// --- replace --------------------------------------------------------------

TEST(GridCoordinatesReplace, WritesTheFoundCellAndMarksItsRow) {
  auto g = NewGrid();
  g->SetColCount(1);
  g->SetRowCount(3);
  g->SetFixedCols(0);
  g->SetFixedRows(0);
  g->SetCells(0, 0, u"x"_qs);
  g->SetCells(0, 1, u"apple"_qs);
  g->SetCells(0, 2, u"apple pie"_qs);
  g->ShowModified()->SetEnabled(true);
  g->HideRow(1);
  EXPECT_EQ(g->Replace(u"apple"_qs, u"pear"_qs, TFindParameters{fnIncludeHiddenRows, fnMatchFull}), 1);
  EXPECT_EQ(g->AllCells(0, 1), u"pear"_qs);
  EXPECT_EQ(g->AllCells(0, 2), u"apple pie"_qs);
  EXPECT_TRUE(g->RowModified(1));
  EXPECT_FALSE(g->RowModified(2));
  g->SetRowModified(1, false);
  // Without hidden rows searched the shown "apple pie" changes, and its own
  // (real) row is marked.
  EXPECT_EQ(g->Replace(u"pie"_qs, u"tart"_qs, TFindParameters{}), 1);
  EXPECT_EQ(g->AllCells(0, 2), u"apple tart"_qs);
  EXPECT_FALSE(g->RowModified(1));
  EXPECT_TRUE(g->RowModified(2));
}

// --- sorting --------------------------------------------------------------

TEST(GridCoordinatesSort, RowFlagsFollowTheirRowsPastHiddenRows) {
  auto g = Letters(u"#edcba"_qs, 1);
  g->ShowModified()->SetEnabled(true);
  g->HideRow(2);               // d
  g->SetRowModified(3, true);  // c
  g->SetRowEnabled(4, false);  // b
  g->SetRowModified(1, true);  // e
  g->Sort(0, sdAscending);
  EXPECT_EQ(Shown(*g), u"#abce"_qs);
  QString modified, disabled;
  for (int r = 0; r < g->RowCount() + g->NumHiddenRows(); ++r) {
    if (g->RowModified(r)) modified += g->AllCells(0, r);
    if (!g->RowEnabled(r)) disabled += g->AllCells(0, r);
  }
  EXPECT_EQ(modified, u"ce"_qs);
  EXPECT_EQ(disabled, u"b"_qs);
}

TEST(GridCoordinatesSort, CheckBoxColumnDuringNarrowDownSortsByEachRowsOwnBox) {
  auto g = NewGrid();
  g->SetColCount(2);
  g->SetRowCount(5);
  g->SetFixedCols(0);
  g->SetFixedRows(1);
  const QStringList texts = {u"ab1"_qs, u"zz"_qs, u"ab2"_qs, u"ab3"_qs};
  const bool checked[] = {true, false, false, true};
  for (int i = 0; i < 4; ++i) {
    g->SetCells(0, i + 1, texts[i]);
    g->AddCheckBox(1, i + 1, checked[i], false);
  }
  g->NarrowDown(u"ab"_qs, 0);
  ASSERT_EQ(Shown(*g), u"ab1ab2ab3"_qs);
  for (int r = 1; r < g->RowCount(); ++r)
    EXPECT_EQ(g->IsChecked(1, g->RealRowIndex(r)), g->Cells(0, r) != u"ab2"_qs) << g->Cells(0, r).toStdString();
  g->SortSettings()->SetAutoFormat(false);
  g->SortSettings()->SetDefaultFormat(ssCheckBox);
  g->Sort(1, sdAscending);
  EXPECT_EQ(Shown(*g), u"ab2ab1ab3"_qs);
}

// --- check boxes ----------------------------------------------------------

TEST(GridCoordinatesCheckBoxes, RemoveCheckedRowsReadsEachRowsState) {
  struct TCase {
    const char* Name;
    bool RemoveChecked;
    QString ShownAfter;
  } cases[] = {
      {"checked ones go", true, u"#BDF"_qs},
      {"unchecked ones and rows without a box go", false, u"#ACE"_qs},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A: plain box checked, B: data box unchecked, C: data box checked,
    // D: three-state unchecked (grayed reads unchecked), E: three-state
    // checked, F: no box. G is hidden and checked: it stays as it is.
    auto g = Letters(u"#ABCDEFG"_qs, 1);
    g->SetColCount(2);
    g->AddCheckBox(1, 1, true, false);
    g->AddCheckBox(1, 2, false, true);
    g->AddCheckBox(1, 3, false, true);
    g->SetCells(1, 3, g->CheckTrue());
    g->AddCheckBox(1, 4, cbGrayed);
    g->AddCheckBox(1, 5, cbChecked);
    g->AddCheckBox(1, 7, true, false);
    g->HideRow(7);
    g->RemoveCheckedRows(1, c.RemoveChecked);
    EXPECT_EQ(Shown(*g), c.ShownAfter);
    EXPECT_EQ(g->NumHiddenRows(), 1);
    g->UnHideRowsAll();
    EXPECT_EQ(Shown(*g), c.ShownAfter + u"G"_qs);
  }
}

// --- CSV with contracted nodes -------------------------------------------

TEST(GridCoordinatesCsv, SaveHiddenCellsWritesTheRowsOfContractedNodes) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  auto g = Letters(u"#ABCDE"_qs, 1);
  g->AddNode(1, 3);  // A holds B and C
  g->ContractNode(1);
  ASSERT_EQ(g->RowCount(), 4);
  const QString file = dir.filePath(u"nodes.csv"_qs);
  g->SetSaveHiddenCells(true);
  g->SaveToCSV(file, true);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  QString firstFields;
  for (const QString& line : text.split(u"\r\n"_qs, Qt::SkipEmptyParts)) firstFields += line.section(u',', -1);
  EXPECT_EQ(firstFields, u"#ABCDE"_qs) << text.toStdString();
  // The node is contracted again.
  EXPECT_EQ(g->RowCount(), 4);
  EXPECT_TRUE(g->IsHiddenRow(2));
  EXPECT_TRUE(g->IsHiddenRow(3));
  // Also when the file cannot be written.
  EXPECT_ANY_THROW(g->SaveToCSV(dir.filePath(u"no/such/dir/x.csv"_qs), true));
  EXPECT_EQ(g->RowCount(), 4);
  EXPECT_TRUE(g->IsHiddenRow(2));
  EXPECT_EQ(g->UpdateCount(), 0);
}

// --- grouping, nodes and filters -------------------------------------------

// "#" then two nodes: G1 over c a b, G2 over z y.
std::unique_ptr<TKitStringGrid> TwoGroups() {
  QStringList rows = {u"#"_qs, u"G1"_qs, u"c"_qs, u"a"_qs, u"b"_qs, u"G2"_qs, u"z"_qs, u"y"_qs};
  auto g = NewGrid();
  g->SetColCount(1);
  g->SetRowCount(int(rows.size()));
  g->SetFixedCols(0);
  g->SetFixedRows(1);
  for (int r = 0; r < rows.size(); ++r) g->SetCells(0, r, rows[r]);
  g->AddNode(1, 4);
  g->AddNode(5, 3);
  return g;
}

TEST(GridCoordinatesGroups, GroupSortKeepsEachGroupsRowsWithAHiddenRowInside) {
  auto g = TwoGroups();
  g->HideRow(3);  // a
  g->SortSettings()->SetColumn(0);
  g->QSortGroup();
  EXPECT_EQ(Shown(*g), u"#G1bcG2yz"_qs);
  g->UnHideRowsAll();
  EXPECT_EQ(Shown(*g), u"#G1bacG2yz"_qs);
}

TEST(GridCoordinatesGroups, RemovingAFilterLeavesAContractedGroupContracted) {
  auto g = TwoGroups();
  g->Filter()->Add(0, u"!a"_qs, foNONE);
  g->ApplyFilter();
  ASSERT_EQ(Shown(*g), u"#G1cbG2zy"_qs);
  g->ContractNode(1);
  ASSERT_EQ(Shown(*g), u"#G1G2zy"_qs);
  g->RemoveLastFilter();
  EXPECT_EQ(Shown(*g), u"#G1G2zy"_qs);
  g->ExpandNode(1);
  EXPECT_EQ(Shown(*g), u"#G1cabG2zy"_qs);
  g->ContractNode(1);
  EXPECT_EQ(Shown(*g), u"#G1G2zy"_qs);
}

// --- row flags and widths elsewhere ----------------------------------------

TEST(GridCoordinatesSort, RowFlagsFollowTheirRowsOnTheCompareHookPath) {
  auto g = Letters(u"#edcba"_qs, 1);
  g->ShowModified()->SetEnabled(true);
  g->HideRow(2);               // d
  g->SetRowModified(3, true);  // c
  g->SetRowEnabled(4, false);  // b
  g->SortSettings()->SetAutoFormat(false);
  g->SortSettings()->SetDefaultFormat(ssCustom);
  g->OnCustomCompare = [](TObject*, const QString& a, const QString& b, int& res) {
    res = a < b ? -1 : (b < a ? 1 : 0);
  };
  g->Sort(0, sdAscending);
  EXPECT_EQ(Shown(*g), u"#abce"_qs);
  QString modified, disabled;
  for (int r = 0; r < g->RowCount() + g->NumHiddenRows(); ++r) {
    if (g->RowModified(r)) modified += g->AllCells(0, r);
    if (!g->RowEnabled(r)) disabled += g->AllCells(0, r);
  }
  EXPECT_EQ(modified, u"c"_qs);
  EXPECT_EQ(disabled, u"b"_qs);
}

TEST(GridCoordinatesRowFlags, DisablingTheCurrentRowByItsRealRowMovesTheCursor) {
  auto g = Letters(u"#ABCDE"_qs, 1);
  g->HideRow(1);  // A: shows # B C D E
  g->SetRow(2);   // C, real row 3
  g->SetRowEnabled(3, false);
  EXPECT_NE(g->Row(), 2);
  EXPECT_TRUE(g->RowEnabled(g->RealRowIndex(g->Row())));
}

TEST(GridCoordinatesSwap, SwappedRealColumnsTakeTheirWidthsAlong) {
  auto g = LetterColumns(4);
  for (int c = 0; c < 4; ++c) g->SetColWidths(c, 40 + 10 * c);  // A 40, B 50, C 60, D 70
  g->HideColumn(0);                                             // shows B C D
  g->SwapColumns(1, 3);                                         // real B and D
  EXPECT_EQ(RealRow0(*g), u"ADCB"_qs);
  EXPECT_EQ(g->ColWidths(0), 70);  // D's cells, D's width
  EXPECT_EQ(g->ColWidths(1), 60);
  EXPECT_EQ(g->ColWidths(2), 50);
}

// --- inserting and merging --------------------------------------------------

TEST(GridRowsColsRules, InsertingOutsideTheGridChangesNothingAndRaisesNothing) {
  auto g = LetterColumns(3);
  EXPECT_NO_THROW(g->InsertRows(5, 1));
  EXPECT_NO_THROW(g->InsertRows(-1, 1));
  EXPECT_NO_THROW(g->InsertCols(4, 1));
  EXPECT_NO_THROW(g->InsertCols(-2, 1));
  EXPECT_EQ(g->RowCount(), 2);
  EXPECT_EQ(g->ColCount(), 3);
  EXPECT_EQ(RealRow0(*g), u"ABC"_qs);
}

TEST(GridRowsColsRules, AnInsertedColumnKeepsTheWidthRememberedForItsIndex) {
  auto g = LetterColumns(3);
  g->SetColWidths(1, 90);
  g->SetColumnOrder();  // remembers the widths 64, 90, 64
  g->InsertCols(1, 1);
  EXPECT_EQ(g->ColWidths(1), 90);  // the width that stood at index 1
  EXPECT_EQ(g->ColWidths(2), 90);  // B's, moved along
  auto h = LetterColumns(3);
  h->SetColWidths(1, 90);
  h->SuppressColSizes()->SetItems(1, 0);  // no size remembered for index 1: the default width
  h->InsertCols(1, 1);
  EXPECT_EQ(h->ColWidths(1), h->DefaultColWidth());
}

TEST(GridRowsColsRules, MergeColsTrimsBlanksAndControlCharactersOnly) {
  const struct {
    const char* Name;
    QString A, B, Separator, Joined;
  } cases[] = {
      {"a blank separator before an empty cell", u"ab"_qs, QString(), u" "_qs, u"ab"_qs},
      {"control characters at the ends go", QChar(1) + u"ab"_qs, u"cd\t"_qs, u"-"_qs, u"ab-cd"_qs},
      {"other white space stays", u"\u00A0ab"_qs, u"cd\u2003"_qs, u"-"_qs, u"\u00A0ab-cd\u2003"_qs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto g = LetterColumns(3);
    g->SetCells(0, 1, c.A);
    g->SetCells(1, 1, c.B);
    g->MergeCols(0, 1, c.Separator);
    EXPECT_EQ(g->Cells(0, 1), c.Joined);
    EXPECT_EQ(g->ColCount(), 2);
    EXPECT_EQ(g->Cells(1, 0), u"C"_qs);
  }
}

TEST(GridRowsColsRules, ClearingWholeRowsEmptiesHiddenColumnsWithSaveHiddenCells) {
  const struct {
    const char* Name;
    std::function<void(TKitStringGrid&)> Act;
    QString Row0After, Row1After;  // real order, hidden columns included
  } cases[] = {
      {"Clear", [](TKitStringGrid& g) { g.Clear(); }, QString(), QString()},
      {"ClearRows", [](TKitStringGrid& g) { g.ClearRows(1, 1); }, u"ABCD"_qs, QString()},
      {"ClearNormalRows", [](TKitStringGrid& g) { g.ClearNormalRows(1, 1); }, u"ABCD"_qs, QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto g = LetterColumns(4);
    g->HideColumn(1);
    g->SetSaveHiddenCells(true);
    c.Act(*g);
    EXPECT_EQ(RealRow0(*g), c.Row0After);
    QString row1;
    for (int col = 0; col < g->ColCount() + g->NumHiddenColumns(); ++col) row1 += g->Cells(col, 1);
    EXPECT_EQ(row1, c.Row1After);
    EXPECT_TRUE(g->SaveHiddenCells());
  }
}

TEST(GridRowsColsRules, MergeColsJoinsTheCellsOfHiddenRowsToo) {
  auto g = LetterColumns(3);
  g->SetRowCount(3);
  g->SetCells(0, 2, u"x"_qs);
  g->SetCells(1, 2, u"y"_qs);
  g->HideRow(1);
  g->MergeCols(0, 1, u"+"_qs);
  g->UnHideRowsAll();
  EXPECT_EQ(g->Cells(0, 0), u"A+B"_qs);
  EXPECT_EQ(g->Cells(0, 1), u"a+b"_qs);
  EXPECT_EQ(g->Cells(0, 2), u"x+y"_qs);
  EXPECT_EQ(g->Cells(1, 1), u"c"_qs);
}

// --- find with hidden rows and columns -----------------------------------------

struct TFindGotoCase {
  const char* Name;
  bool All;  // FindAll, else Find
  TFindParameters Params;
  bool DisjunctRows;  // with DisjunctRowSelect and RowSelectPersistent
};

TEST(GridCoordinatesFind, AutoGotoLandsOnTheFoundCell) {
  const TFindGotoCase cases[] = {
      {"Find, hidden columns searched", false, {fnAutoGoto, fnIncludeHiddenColumns}, false},
      {"FindAll, hidden columns searched", true, {fnAutoGoto, fnIncludeHiddenColumns}, false},
      {"FindAll, hidden rows searched", true, {fnAutoGoto, fnIncludeHiddenRows}, false},
      {"FindAll, hidden rows and columns searched", true, {fnAutoGoto, fnIncludeHiddenRows, fnIncludeHiddenColumns},
       false},
      {"Find, picked rows kept by real row", false, {fnAutoGoto}, true},
      {"FindAll, picked rows kept by real row", true, {fnAutoGoto, fnIncludeHiddenRows}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Six letter columns over six rows; "x" sits in real column D, real row
    // 4; column B and row 1 are hidden.
    auto g = NewGrid();
    g->SetColCount(6);
    g->SetRowCount(6);
    g->SetFixedCols(0);
    g->SetFixedRows(1);
    for (int r = 0; r < 6; ++r)
      for (int col = 0; col < 6; ++col) g->SetCells(col, r, QString(QChar(u'a' + col)) + QString::number(r));
    g->SetCells(3, 4, u"x"_qs);
    if (c.DisjunctRows) {
      g->MouseActions()->SetDisjunctRowSelect(true);
      g->MouseActions()->SetRowSelectPersistent(true);
    }
    g->HideColumn(1);
    g->HideRow(1);
    TPoint found(-1, -1);
    int count = 0;
    if (c.All) g->FindAll(u"x"_qs, c.Params, found, count);
    else g->Find(TPoint(-1, -1), u"x"_qs, found, c.Params);
    ASSERT_NE(found.X, -1);
    EXPECT_EQ(g->Cells(2, g->Row()), u"c4"_qs);  // the current row shows real row 4 (display 3)
    EXPECT_EQ(g->Row(), 3);
    if (c.DisjunctRows) {
      EXPECT_TRUE(g->DisplayRowSelected(3));
      EXPECT_EQ(g->GetRowSelectCount(), 1);
    } else {
      EXPECT_EQ(g->Cells(g->RealColIndex(g->Col()), g->Row()), u"x"_qs);
    }
  }
}

// --- removing a list of rows ----------------------------------------------------

TEST(GridCoordinatesRemoveRowList, TheListNamesShownRows) {
  const struct {
    const char* Name;
    int HiddenRealRow;  // -1 for none
    std::vector<int> List;
    QString ShownAfter, AllAfter;
  } cases[] = {
      {"nothing hidden", -1, {2, 4}, u"#ACE"_qs, u"#ACE"_qs},
      {"a hidden row before the list", 2, {2, 4}, u"#AD"_qs, u"#ABD"_qs},
      {"a hidden row inside the list", 3, {2, 3}, u"#AE"_qs, u"#ACE"_qs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto g = Letters(u"#ABCDE"_qs, 1);
    if (c.HiddenRealRow >= 0) g->HideRow(c.HiddenRealRow);
    TIntList list(-1, -1);
    for (int r : c.List) list.Add(r);
    g->RemoveRowList(&list);
    EXPECT_EQ(Shown(*g), c.ShownAfter);
    EXPECT_EQ(AllRows(*g), c.AllAfter);
  }
}

// --- row boxes of column 0 and the picked rows -----------------------------------

TEST(GridCoordinatesRowBoxes, ACheckedRowBoxIsThePickedRowEveryReaderSees) {
  const struct {
    const char* Name;
    std::function<void(TKitStringGrid&)> Act;
    QString ShownAfter, AllAfter;
  } cases[] = {
      {"RemoveSelectedRows", [](TKitStringGrid& g) { g.RemoveSelectedRows(); }, u"#ADE"_qs, u"#ABDE"_qs},
      {"RemoveUnSelectedRows", [](TKitStringGrid& g) { g.RemoveUnSelectedRows(); }, u"#C"_qs, u"#C"_qs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto g = Letters(u"#ABCDE"_qs, 1);
    g->SetColCount(2);
    for (int r = 0; r < 6; ++r) g->SetCells(1, r, g->Cells(0, r));
    g->MouseActions()->SetHotmailRowSelect(true);
    g->HideRow(2);                         // B: shows # A C D E
    ASSERT_TRUE(g->SetCheckBoxState(0, 3, true));  // C's box, by its real row
    EXPECT_TRUE(g->DisplayRowSelected(2));
    EXPECT_FALSE(g->DisplayRowSelected(3));
    c.Act(*g);
    EXPECT_EQ(Shown(*g), c.ShownAfter);
    if (c.ShownAfter != c.AllAfter) {
      g->UnHideRowsAll();
      EXPECT_EQ(Shown(*g), c.AllAfter);
    }
  }
}

// --- narrowing down by whole rows --------------------------------------------------

TEST(GridCoordinatesNarrowDown, AWholeRowConditionTestsTheShownCells) {
  const struct {
    const char* Name;
    QString Condition;
    QString ShownAfter;  // column 1 of the rows left, header first
  } cases[] = {
      {"a text in the last shown column", u"qq"_qs, u"#zzz"_qs},
      {"a text only in the hidden column", u"hid"_qs, u"#"_qs},
      {"a text in the first shown column", u"fo"_qs, u"#foo"_qs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto g = NewGrid();
    g->SetColCount(3);
    g->SetRowCount(3);
    g->SetFixedCols(0);
    g->SetFixedRows(1);
    const QStringList rows[] = {{u"h0"_qs, u"#"_qs, u"h2"_qs},
                                {u"hid1"_qs, u"foo"_qs, u"bar"_qs},
                                {u"hid2"_qs, u"zzz"_qs, u"qqq"_qs}};
    for (int r = 0; r < 3; ++r)
      for (int col = 0; col < 3; ++col) g->SetCells(col, r, rows[r][col]);
    g->HideColumn(0);
    g->NarrowDown(c.Condition, -1);
    EXPECT_EQ(Shown(*g, 1), c.ShownAfter);
  }
}

}  // namespace gridcoordtest
