// Calls that take or keep a row or column on grids with hidden rows and
// columns: the picked rows follow their rows through insertions and
// removals, the type-ahead lookup reads the first shown data column, whole
// columns are cleared by real column in either SaveHiddenCells setting, and a
// row check box placed in any column shows and sets the pick of its own row.
// Each case names the rows by their texts, so a pick or a cleared cell on
// the wrong row shows.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "grid/model/KitGrid.h"
#include "platform/vcl/Forms.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/harness/Harness.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace gridcoordcallstest {

// Column 0 of a grid of Rows rows holds "r0", "r1", ...; column 1 "s0", ...
// One fixed row, no fixed column.
std::unique_ptr<TKitStringGrid> NamedRows(int Rows) {
  auto g = NewGrid();
  g->SetColCount(3);
  g->SetRowCount(Rows);
  g->SetFixedCols(0);
  g->SetFixedRows(1);
  for (int r = 0; r < Rows; ++r) {
    g->SetCells(0, r, QStringLiteral("r%1").arg(r));
    g->SetCells(1, r, QStringLiteral("s%1").arg(r));
  }
  return g;
}

// The display row showing a text in column 0, -1 when none does.
int ShownRowOf(TKitStringGrid& g, const QString& Text) {
  for (int r = 0; r < g.RowCount(); ++r)
    if (g.Cells(0, r) == Text) return r;
  return -1;
}

// The texts of the shown rows that are picked, as the grid shows the picks.
QStringList PickedTexts(TKitStringGrid& g) {
  QStringList out;
  for (int r = g.FixedRows(); r < g.RowCount(); ++r)
    if (g.DisplayRowSelected(r)) out << g.Cells(0, r);
  return out;
}

// The texts of the rows the list of picked rows (SelectedRows) names, each
// entry read as the pick list's index.
QStringList ListedTexts(TKitStringGrid& g) {
  QStringList out;
  for (int i = 0; i < g.SelectedRows()->Count(); ++i) {
    const int v = g.SelectedRows()->Items(i);
    const int display = g.RowSelectByRealRow() ? g.RealToDisplRow(v) : v;
    out << (display >= 0 && display < g.RowCount() ? g.Cells(0, display) : QStringLiteral("?%1").arg(v));
  }
  out.sort();
  return out;
}

// --- picked rows through insertions and removals --------------------------

struct TPickCase {
  const char* Name;
  std::function<void(TKitStringGrid&)> Op;
  QStringList Picked;  // the picked rows' texts afterwards
};

TEST(GridPickedRowsFollowTheirRows, ThroughInsertionsAndRemovalsWithHiddenRows) {
  // Rows r0 (fixed) .. r9; r2 and r5 hidden; r4 and r7 picked.
  const auto at = [](TKitStringGrid& g, const char* Text) { return ShownRowOf(g, QString::fromLatin1(Text)); };
  const std::vector<TPickCase> cases = {
      {"InsertRows above a picked row", [&](TKitStringGrid& g) { g.InsertRows(at(g, "r3"), 1, true); }, {"r4", "r7"}},
      {"InsertRows just above a picked row",
       [&](TKitStringGrid& g) { g.InsertRows(at(g, "r4"), 2, true); },
       {"r4", "r7"}},
      {"AddRow", [](TKitStringGrid& g) { g.AddRow(); }, {"r4", "r7"}},
      {"RemoveRows above", [&](TKitStringGrid& g) { g.RemoveRows(at(g, "r3"), 1); }, {"r4", "r7"}},
      {"RemoveRows of a picked row", [&](TKitStringGrid& g) { g.RemoveRows(at(g, "r4"), 1); }, {"r7"}},
      {"RemoveRowRange between", [&](TKitStringGrid& g) { g.RemoveRowRange(at(g, "r6"), 1); }, {"r4", "r7"}},
      {"DeleteRowsEx above", [&](TKitStringGrid& g) { g.DeleteRowsEx(at(g, "r1"), 2, true); }, {"r4", "r7"}},
      {"RemoveRowList",
       [&](TKitStringGrid& g) {
         TIntList list(-1, -1);
         list.Add(at(g, "r1"));
         list.Add(at(g, "r6"));
         g.RemoveRowList(&list);
       },
       {"r4", "r7"}},
      {"RemoveRowsEx of real rows 3 and 4", [](TKitStringGrid& g) { g.RemoveRowsEx(3, 2); }, {"r7"}},
  };
  for (bool persistent : {false, true})
    for (const TPickCase& tc : cases) {
      SCOPED_TRACE(
          QStringLiteral("%1, %2").arg(tc.Name, persistent ? "kept by real row" : "kept by display row").toStdString());
      auto g = NamedRows(10);
      g->MouseActions()->SetDisjunctRowSelect(true);
      g->MouseActions()->SetRowSelectPersistent(persistent);
      g->HideRow(2);
      g->HideRow(5);
      g->SelectRows(ShownRowOf(*g, "r4"), 1);
      g->SelectRows(ShownRowOf(*g, "r7"), 1);
      ASSERT_EQ(PickedTexts(*g), (QStringList{"r4", "r7"}));
      tc.Op(*g);
      EXPECT_EQ(PickedTexts(*g), tc.Picked);
      EXPECT_EQ(ListedTexts(*g), tc.Picked) << "the list of picked rows";
    }
}

// --- the type-ahead lookup ------------------------------------------------

struct TSearchCase {
  const char* Name;
  std::vector<int> HiddenCols;  // real columns hidden
  const char* Typed;            // upper case, as the key handler passes it
  int Row;                      // the row found
};

// Column 0 is the fixed column; columns 1, 2 and 3 hold fruit, animals and
// colours. The lookup column (no sort shown) is the first shown data column.
std::unique_ptr<TKitStringGrid> LookupGrid() {
  auto g = NewGrid();
  g->SetColCount(4);
  g->SetRowCount(4);
  g->SetFixedCols(1);
  g->SetFixedRows(1);
  const QStringList fruit = {"", "apple", "banana", "cherry"};
  const QStringList animals = {"", "yak", "zebra", "bear"};
  const QStringList colours = {"", "red", "green", "blue"};
  for (int r = 1; r < 4; ++r) {
    g->SetCells(0, r, QString::number(r));
    g->SetCells(1, r, fruit[r]);
    g->SetCells(2, r, animals[r]);
    g->SetCells(3, r, colours[r]);
  }
  return g;
}

const TSearchCase kSearchCases[] = {
    {"nothing hidden: the fruit", {}, "CH", 3},
    {"the fruit hidden: the animals", {1}, "ZE", 2},
    {"the fruit hidden: no fruit found", {1}, "BA", -1},
    {"the fixed column hidden: the animals are the first data column", {0}, "BE", 3},
    {"the fixed column hidden: the fruit is fixed now", {0}, "AP", -1},
};

TEST(GridTypeAheadLookup, ReadsTheFirstShownDataColumn) {
  for (const TSearchCase& tc : kSearchCases) {
    SCOPED_TRACE(tc.Name);
    auto g = LookupGrid();
    for (int c : tc.HiddenCols) g->HideColumn(c);
    EXPECT_EQ(g->Search(QString::fromLatin1(tc.Typed)), tc.Row);
  }
}

// The same through typed keys on a grid in a window: the current row goes
// to the row found.
TEST(GridTypeAheadLookup, TypedKeysGoToTheRowOfTheShownColumn) {
  for (const TSearchCase& tc : kSearchCases) {
    if (tc.Row < 0) continue;
    SCOPED_TRACE(tc.Name);
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 500, 300);
    auto g = LookupGrid();
    g->SetParent(form.get());
    g->SetBounds(0, 0, 480, 280);
    g->Navigation()->SetAutoGotoWhenSorted(true);
    g->Navigation()->SetAutoGotoIncremental(true);
    for (int c : tc.HiddenCols) g->HideColumn(c);
    ASSERT_TRUE(vcltest::ShowAndActivate(form.get()));
    g->SetFocus();
    g->SetRow(1);
    vcltest::Pump();
    vcltest::Type(QString::fromLatin1(tc.Typed).toLower());
    vcltest::Pump();
    EXPECT_EQ(g->Row(), tc.Row);
    g.reset();
  }
}

// --- whole columns ---------------------------------------------------------

// A grid whose cells hold their real column and row: "c<col>r<row>", one
// fixed row and column, a fixed footer row; real column 1 hidden.
std::unique_ptr<TKitStringGrid> ColumnsGrid(bool SaveHidden) {
  auto g = NewGrid();
  g->SetColCount(5);
  g->SetRowCount(4);
  g->SetFixedCols(1);
  g->SetFixedRows(1);
  g->SetFixedFooters(1);
  for (int c = 0; c < 5; ++c)
    for (int r = 0; r < 4; ++r) g->SetCells(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
  g->SetSaveHiddenCells(SaveHidden);
  g->HideColumn(1);
  return g;
}

// The real columns whose every data cell (rows 1, 2) is empty, and those
// whose fixed cells (rows 0 and 3) are empty.
QString EmptyColumns(TKitStringGrid& g, std::vector<int> Rows) {
  QStringList out;
  for (int c = 0; c < 5; ++c) {
    bool empty = true;
    for (int r : Rows) empty = empty && g.Cells(c, r).isEmpty();
    if (empty) out << QString::number(c);
  }
  return out.join(u',');
}

struct TClearColsCase {
  const char* Name;
  std::function<void(TKitStringGrid&)> Op;
  const char* EmptyData;   // real columns emptied in rows 1 and 2
  const char* EmptyFixed;  // real columns emptied in rows 0 and 3
};

TEST(GridWholeColumns, AreClearedByRealColumnInEitherSaveHiddenCellsSetting) {
  const std::vector<TClearColsCase> cases = {
      {"ClearCols of a shown column", [](TKitStringGrid& g) { g.ClearCols(2, 1); }, "2", "2"},
      {"ClearCols of the hidden column", [](TKitStringGrid& g) { g.ClearCols(1, 1); }, "1", "1"},
      {"ClearCols of two columns", [](TKitStringGrid& g) { g.ClearCols(1, 2); }, "1,2", "1,2"},
      {"ClearNormalCols keeps the fixed rows", [](TKitStringGrid& g) { g.ClearNormalCols(3, 1); }, "3", ""},
      {"ClearSelection of a picked column (display column 1 is real column 2)",
       [](TKitStringGrid& g) {
         g.MouseActions()->SetDisjunctColSelect(true);
         g.SetColSelect(1, true);
         g.ClearSelection();
       },
       "2", "2"},
  };
  for (bool saveHidden : {false, true})
    for (const TClearColsCase& tc : cases) {
      SCOPED_TRACE(QStringLiteral("%1, SaveHiddenCells %2").arg(tc.Name).arg(saveHidden).toStdString());
      auto g = ColumnsGrid(saveHidden);
      tc.Op(*g);
      EXPECT_EQ(EmptyColumns(*g, {1, 2}), QString::fromLatin1(tc.EmptyData));
      EXPECT_EQ(EmptyColumns(*g, {0, 3}), QString::fromLatin1(tc.EmptyFixed));
      EXPECT_TRUE(g->IsHiddenColumn(1));
    }
}

// --- row check boxes in any column ------------------------------------------

class GridRowCheckBoxes : public ::testing::Test {
 protected:
  // Rows r0 (fixed) .. r7; column 2 holds a row check box in every data
  // row; r2 hidden.
  void Start(bool Persistent) {
    FForm = std::make_unique<TForm>(nullptr);
    FForm->SetBounds(0, 0, 500, 320);
    Grid = NamedRows(8);
    Grid->SetParent(FForm.get());
    Grid->SetBounds(0, 0, 480, 300);
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
    Grid->ControlLook()->SetCheckAlwaysActive(true);
    Grid->MouseActions()->SetDisjunctRowSelect(true);
    Grid->MouseActions()->SetRowSelectPersistent(Persistent);
    for (int r = 1; r < 8; ++r) Grid->CreateCellGraphic(2, r)->SetCellType(ctRowCheckBox);
    Grid->HideRow(2);
    ASSERT_TRUE(vcltest::ShowAndActivate(FForm.get()));
    vcltest::Pump();
  }
  void TearDown() override {
    Grid.reset();
    FForm.reset();
  }
  // The texts of the rows whose box reads checked (IsChecked by real row),
  // hidden rows included.
  QStringList Checked() {
    QStringList out;
    for (int real = 1; real < Grid->TotalRowCount(); ++real)
      if (Grid->IsChecked(2, real)) out << Grid->AllCells(0, real);
    return out;
  }
  // The texts of the shown rows whose box shows a tick.
  QStringList Ticked() {
    QStringList out;
    for (int r = 1; r < Grid->RowCount(); ++r)
      if (TCellGraphic* g = Grid->GetCellGraphic(2, r); g != nullptr && g->CellBoolean()) out << Grid->Cells(0, r);
    return out;
  }
  std::unique_ptr<TForm> FForm;
  std::unique_ptr<TKitStringGrid> Grid;
};

TEST_F(GridRowCheckBoxes, ShowAndSetThePickOfTheirOwnRowWithHiddenRows) {
  for (bool persistent : {false, true}) {
    SCOPED_TRACE(persistent ? "kept by real row" : "kept by display row");
    Start(persistent);
    // A pick made on the shown row r4 (real row 4, display row 3).
    Grid->SelectRows(ShownRowOf(*Grid, "r4"), 1);
    EXPECT_EQ(Checked(), (QStringList{"r4"}));
    EXPECT_EQ(Ticked(), (QStringList{"r4"}));
    // The box of r6 set by its real row.
    EXPECT_TRUE(Grid->SetCheckBoxState(2, 6, true));
    EXPECT_EQ(PickedTexts(*Grid), (QStringList{"r4", "r6"}));
    EXPECT_EQ(Checked(), (QStringList{"r4", "r6"}));
    // The box of r5 toggled where it is shown.
    EXPECT_TRUE(Grid->ToggleCheckBox(2, ShownRowOf(*Grid, "r5")));
    EXPECT_EQ(PickedTexts(*Grid), (QStringList{"r4", "r5", "r6"}));
    // A Ctrl+click on the box of r7 (a plain click picks its row alone).
    const TRect box = Grid->CellRect(2, ShownRowOf(*Grid, "r7"));
    vcltest::Click(Grid.get(), (box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2, mbLeft, TShiftState{ssCtrl});
    vcltest::Pump();
    EXPECT_EQ(PickedTexts(*Grid), (QStringList{"r4", "r5", "r6", "r7"}));
    EXPECT_EQ(Ticked(), (QStringList{"r4", "r5", "r6", "r7"}));
    // ChangeCheckBoxState takes the shown row.
    EXPECT_TRUE(Grid->ChangeCheckBoxState(2, ShownRowOf(*Grid, "r5"), false));
    EXPECT_EQ(Checked(), (QStringList{"r4", "r6", "r7"}));
    // The hidden row r2 keeps a pick only in a list kept by real row.
    EXPECT_EQ(Grid->SetCheckBoxState(2, 2, true), persistent);
    EXPECT_EQ(Grid->IsChecked(2, 2), persistent);
    EXPECT_EQ(PickedTexts(*Grid), (QStringList{"r4", "r6", "r7"}));
    // The rows whose boxes are checked are the rows removed.
    Grid->SetCheckBoxState(2, 2, false);
    Grid->RemoveCheckedRows(2, true);
    Grid->UnHideRowsAll();
    QStringList left;
    for (int r = 0; r < Grid->RowCount(); ++r) left << Grid->Cells(0, r);
    EXPECT_EQ(left, (QStringList{"r0", "r1", "r2", "r3", "r5"}));
    TearDown();
  }
}

}  // namespace gridcoordcallstest
