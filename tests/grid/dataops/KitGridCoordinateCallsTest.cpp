// Calls that take or keep a row or column on grids with hidden rows and
// columns: the picked rows follow their rows through insertions, removals,
// moves and sorts (a table, and a model walk over random sequences), the
// type-ahead lookup reads the first shown data column, whole
// columns are cleared by real column in either SaveHiddenCells setting, and a
// row check box placed in any column shows and sets the pick of its own row.
// Each case names the rows by their texts, so a pick or a cleared cell on
// the wrong row shows.

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <functional>
#include <map>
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

// Sorts the rows down by column 1 with the picks travelling with their rows,
// through the sort keys or (Hook) a compare hook that exchanges the rows a
// pair at a time.
void SortDown(TKitStringGrid& g, bool Hook) {
  g.Navigation()->SetMoveRowOnSort(true);
  g.SortSettings()->SetDirection(sdDescending);
  if (Hook)
    g.OnCustomCompare = [](TObject*, const QString& a, const QString& b, int& res) {
      res = a < b ? -1 : (a == b ? 0 : 1);
    };
  g.SortByColumn(1);
  g.OnCustomCompare = nullptr;
}

// --- picked rows through insertions, removals, moves and sorts -------------

struct TPickCase {
  const char* Name;
  std::function<void(TKitStringGrid&)> Op;
  QStringList Picked;  // the picked rows' texts afterwards
};

TEST(GridPickedRowsFollowTheirRows, ThroughInsertionsRemovalsMovesAndSortsWithHiddenRows) {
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
      {"RemoveRowsEx of the hidden row 5", [](TKitStringGrid& g) { g.RemoveRowsEx(5, 1); }, {"r4", "r7"}},
      {"MoveRow of a picked row down", [&](TKitStringGrid& g) { g.MoveRow(at(g, "r4"), at(g, "r9")); }, {"r4", "r7"}},
      {"MoveRow across the picked rows", [&](TKitStringGrid& g) { g.MoveRow(at(g, "r9"), at(g, "r1")); }, {"r4", "r7"}},
      {"MoveRows of a block with a picked row",
       [&](TKitStringGrid& g) { g.MoveRows(at(g, "r6"), at(g, "r1"), 2); },
       {"r4", "r7"}},
      {"sort down", [](TKitStringGrid& g) { SortDown(g, false); }, {"r4", "r7"}},
      {"HideRow above and between the picked rows",
       [](TKitStringGrid& g) {
         g.HideRow(3);
         g.HideRow(6);
       },
       {"r4", "r7"}},
      {"UnHideRowsAll", [](TKitStringGrid& g) { g.UnHideRowsAll(); }, {"r4", "r7"}},
      {"a filter level hides the rows above",
       [&](TKitStringGrid& g) {
         TIntList list(-1, -1);
         list.Add(at(g, "r1"));
         list.Add(at(g, "r3"));
         list.Add(at(g, "r6"));
         g.HideRowList(&list);
       },
       {"r4", "r7"}},
      {"sort down through a compare hook", [](TKitStringGrid& g) { SortDown(g, true); }, {"r4", "r7"}},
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
      QStringList picked = PickedTexts(*g);
      picked.sort();  // in the order the rows are shown now
      EXPECT_EQ(picked, tc.Picked);
      EXPECT_EQ(ListedTexts(*g), tc.Picked) << "the list of picked rows";
    }
}

// GetSelectedRow answers the display row of each picked row, whichever way
// the pick list is kept; a picked row that is hidden (kept by real row)
// answers -1.
TEST(GridPickedRowsFollowTheirRows, GetSelectedRowAnswersDisplayRows) {
  for (bool persistent : {false, true}) {
    SCOPED_TRACE(persistent ? "kept by real row" : "kept by display row");
    auto g = NamedRows(10);
    g->MouseActions()->SetDisjunctRowSelect(true);
    g->MouseActions()->SetRowSelectPersistent(persistent);
    g->HideRow(2);
    g->HideRow(5);
    g->SelectRows(ShownRowOf(*g, "r7"), 1);
    g->SelectRows(ShownRowOf(*g, "r4"), 1);
    ASSERT_EQ(g->SelectedRowCount(), 2);
    EXPECT_EQ(g->Cells(0, g->GetSelectedRow(0)), QStringLiteral("r7"));
    EXPECT_EQ(g->Cells(0, g->GetSelectedRow(1)), QStringLiteral("r4"));
    EXPECT_EQ(g->GetSelectedRow(2), -1);
    if (persistent) {
      g->HideRow(7);
      EXPECT_EQ(g->GetSelectedRow(0), -1) << "a hidden picked row has no display row";
      EXPECT_EQ(g->Cells(0, g->GetSelectedRow(1)), QStringLiteral("r4"));
    }
  }
}

// --- a model walk of the picked rows ----------------------------------------

// A model walk of the picked rows under disjunct row selection: random rows
// are picked and unpicked, and the rows are moved, block-moved, sorted (by
// keys, and through a compare hook that exchanges rows one pair at a time),
// inserted, removed (by display row and by real row, hidden rows included)
// and, with the pick list kept by real row, hidden and shown again. After
// every step exactly the rows picked (named by their content) read picked:
// every shown row through DisplayRowSelected, every hidden row through
// RealRowSelected, and the list of picked rows (SelectedRows, read by the
// pick list's own index) names the same rows.
//
// The pick list is kept by display row (a row hidden gives up its pick, and
// comes back unpicked; the other rows keep theirs) and by real row
// (RowSelectPersistent: a hidden row keeps its pick). Rows moved with
// SwapRows exchange their contents and leave the picks where they are: the
// model exchanges the two rows' picks.
//
// The seed and the step of a disagreement are printed with the last steps
// and the rows in real order.

class TPickWalk {
 public:
  TPickWalk(quint32 Seed, bool ByRealRow) : FRandom(Seed), FByRealRow(ByRealRow) {
    FGrid = NewGrid();
    const int rows = 8 + Pick(14);
    FGrid->SetColCount(3);
    FGrid->SetRowCount(rows);
    FGrid->SetFixedCols(0);
    FGrid->SetFixedRows(1);
    FGrid->MouseActions()->SetDisjunctRowSelect(true);
    FGrid->MouseActions()->SetRowSelectPersistent(ByRealRow);
    FGrid->Navigation()->SetMoveRowOnSort(true);
    for (int r = 1; r < rows; ++r) NameRow(r);
    // Hidden rows above and between the picks to come.
    for (int i = Pick(4); i > 0; --i) HideSomeRow();
  }

  TKitStringGrid& Grid() { return *FGrid; }

  // One step, and the pick the current row may take when an operation moves
  // it onto another row (the row setter copies the current row into the
  // pick list, as moving it with the keys does).
  void Step() {
    const QString current = Name(FGrid->Row());
    Operation();
    const QString now = Name(FGrid->Row());
    if (now != current && FGrid->DisplayRowSelected(FGrid->Row()) && !FPicked[now]) {
      Log(QStringLiteral("the current row moved onto %1 and picked it").arg(now));
      FPicked[now] = true;
    }
  }

 private:
  void Operation() {
    switch (Pick(12)) {
      case 0:
      case 1:
      case 2: {  // pick or unpick a shown row
        const int d = ShownDataRow();
        if (d < 0) return;
        const bool value = Pick(3) != 0;
        Log(QStringLiteral("%1 %2").arg(value ? "pick" : "unpick", Name(d)));
        if (value) FGrid->SelectRows(d, 1);
        else FGrid->UnSelectRows(d, 1);
        FPicked[Name(d)] = value;
        return;
      }
      case 3: {  // move one row
        const int from = ShownDataRow(), to = ShownDataRow();
        if (from < 0 || from == to) return;
        Log(QStringLiteral("MoveRow(%1, %2)").arg(from).arg(to));
        FGrid->MoveRow(from, to);
        return;
      }
      case 4: {  // move a block of rows
        const int from = ShownDataRow();
        if (from < 0) return;
        const int count = 1 + Pick(std::min(3, FGrid->RowCount() - from));
        const int to = FGrid->FixedRows() + Pick(FGrid->RowCount() - FGrid->FixedRows() + 1);
        Log(QStringLiteral("MoveRows(%1, %2, %3)").arg(from).arg(to).arg(count));
        FGrid->MoveRows(from, to, count);
        return;
      }
      case 5: {  // sort by keys
        const bool up = Pick(2) != 0;
        Log(QStringLiteral("sort %1").arg(up ? "up" : "down"));
        FGrid->SortSettings()->SetDirection(up ? sdAscending : sdDescending);
        FGrid->SortByColumn(1);
        return;
      }
      case 6: {  // sort through a compare hook: rows exchanged a pair at a time
        Log(QStringLiteral("sort with a hook"));
        FGrid->OnCustomCompare = [](TObject*, const QString& a, const QString& b, int& res) {
          res = a < b ? -1 : (a == b ? 0 : 1);
        };
        FGrid->SortSettings()->SetDirection(Pick(2) != 0 ? sdAscending : sdDescending);
        FGrid->SortByColumn(1);
        FGrid->OnCustomCompare = nullptr;
        return;
      }
      case 7: {  // swap two rows: the picks stay where they are
        const int a = ShownDataRow(), b = ShownDataRow();
        if (a < 0 || a == b) return;
        Log(QStringLiteral("SwapRows(%1, %2)").arg(a).arg(b));
        std::swap(FPicked[Name(a)], FPicked[Name(b)]);
        FGrid->SwapRows(a, b);
        return;
      }
      case 8: {  // insert a row
        const int at = FGrid->FixedRows() + Pick(FGrid->RowCount() - FGrid->FixedRows());
        Log(QStringLiteral("InsertRows(%1, 1)").arg(at));
        FGrid->InsertRows(at, 1);
        NameRow(at);
        return;
      }
      case 9: {  // remove a shown row, or any real row
        if (FGrid->RowCount() - FGrid->FixedRows() <= 3) return;
        if (Pick(2) != 0) {
          const int d = ShownDataRow();
          Log(QStringLiteral("RemoveRows(%1, 1) %2").arg(d).arg(Name(d)));
          FPicked.erase(Name(d));
          FGrid->RemoveRows(d, 1);
        } else {
          // A hidden row of the real block stays (hidden).
          const int r = 1 + Pick(FGrid->TotalRowCount() - 1);
          const QString name = FGrid->AllCells(0, r);
          Log(QStringLiteral("RemoveRowsEx(%1, 1) %2").arg(r).arg(name));
          if (!FGrid->IsHiddenRow(r)) FPicked.erase(name);
          FGrid->RemoveRowsEx(r, 1);
        }
        return;
      }
      case 10:
        HideSomeRow();
        return;
      case 11: {
        if (FGrid->NumHiddenRows() == 0) return;
        if (Pick(3) == 0) {
          Log(QStringLiteral("UnHideRowsAll"));
          FGrid->UnHideRowsAll();
          return;
        }
        for (int r = 1; r < FGrid->TotalRowCount(); ++r)
          if (FGrid->IsHiddenRow(r)) {
            Log(QStringLiteral("UnHideRow(%1)").arg(r));
            FGrid->UnHideRow(r);
            return;
          }
        return;
      }
    }
  }

 public:
  // The disagreements between the grid's picks and the model's.
  QString Check() {
    QStringList out;
    QStringList want, listed;
    for (const auto& [name, picked] : FPicked)
      if (picked) want << name;
    want.sort();
    QStringList seen;
    for (int r = 1; r < FGrid->TotalRowCount(); ++r) {
      const QString name = FGrid->AllCells(0, r);
      const bool hidden = FGrid->IsHiddenRow(r);
      const bool got = hidden ? FGrid->RealRowSelected(r) : FGrid->DisplayRowSelected(FGrid->RealToDisplRow(r));
      // A hidden row keeps its pick only while the list is kept by real row.
      const bool expected = FPicked[name] && (FByRealRow || !hidden);
      if (got != expected)
        out << QStringLiteral("%1 (real %2%3) reads %4").arg(name).arg(r).arg(hidden ? ", hidden" : "").arg(got);
      if (got) seen << name;
    }
    for (int i = 0; i < FGrid->SelectedRows()->Count(); ++i) {
      const int v = FGrid->SelectedRows()->Items(i);
      const int display = FByRealRow ? -1 : v;
      if (FByRealRow) listed << (v > 0 && v < FGrid->TotalRowCount() ? FGrid->AllCells(0, v) : QStringLiteral("?%1").arg(v));
      else listed << (display > 0 && display < FGrid->RowCount() ? FGrid->Cells(0, display) : QStringLiteral("?%1").arg(v));
    }
    listed.sort();
    seen.sort();
    if (listed != seen) out << QStringLiteral("SelectedRows names %1, picked %2").arg(listed.join(','), seen.join(','));
    if (!out.isEmpty()) {
      // The rows in real order: name, h for hidden, * for picked in the model.
      QStringList rows;
      for (int r = 1; r < FGrid->TotalRowCount(); ++r) {
        const QString name = FGrid->AllCells(0, r);
        rows << name + (FGrid->IsHiddenRow(r) ? "h" : "") + (FPicked[name] ? "*" : "");
      }
      out << QStringLiteral("rows %1").arg(rows.join(' '));
    }
    return out.join(QStringLiteral("; "));
  }

  QString LastSteps() const { return FLog.mid(std::max<qsizetype>(0, FLog.size() - 12)).join(QStringLiteral("\n")); }

 private:
  int Pick(int n) { return n <= 0 ? 0 : int(FRandom.bounded(quint32(n))); }
  QString Name(int DisplayRow) const { return FGrid->Cells(0, DisplayRow); }
  void NameRow(int DisplayRow) {
    const QString name = QStringLiteral("n%1").arg(FNext++);
    FGrid->SetCells(0, DisplayRow, name);
    FGrid->SetCells(1, DisplayRow, QStringLiteral("k%1").arg(Pick(1000), 3, 10, QLatin1Char('0')));
    FPicked[name] = false;
  }
  int ShownDataRow() {
    const int n = FGrid->RowCount() - FGrid->FixedRows();
    return n <= 0 ? -1 : FGrid->FixedRows() + Pick(n);
  }
  void HideSomeRow() {
    if (FGrid->RowCount() - FGrid->FixedRows() <= 3) return;
    const int d = ShownDataRow();
    const int r = FGrid->DisplToRealRow(d);
    Log(QStringLiteral("HideRow(%1) %2").arg(r).arg(Name(d)));
    if (!FByRealRow) FPicked[Name(d)] = false;
    FGrid->HideRow(r);
  }
  void Log(const QString& Line) { FLog << Line; }

  QRandomGenerator FRandom;
  bool FByRealRow;
  std::unique_ptr<TKitStringGrid> FGrid;
  std::map<QString, bool> FPicked;
  int FNext = 1;
  QStringList FLog;
};

TEST(GridPickListModel, PickedRowsFollowTheirContentThroughEveryRowOperation) {
  // 40 seeds of 250 steps each way; KITGRID_MODEL_SEEDS more seeds when set.
  const quint32 seeds = 40 + quint32(qEnvironmentVariableIntValue("KITGRID_MODEL_SEEDS"));
  for (bool byRealRow : {false, true})
    for (quint32 seed = 1; seed <= seeds; ++seed) {
      TPickWalk walk(seed, byRealRow);
      for (int step = 1; step <= 250; ++step) {
        walk.Step();
        const QString fault = walk.Check();
        if (!fault.isEmpty()) {
          ADD_FAILURE() << (byRealRow ? "kept by real row" : "kept by display row") << ", seed " << seed << ", step "
                        << step << ": " << fault.toStdString() << "\nlast steps:\n"
                        << walk.LastSteps().toStdString();
          break;
        }
      }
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
    // A Ctrl+click on the box of r7 (a plain click on a box adds its row too).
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

namespace gridcoordcallstest {

// A plain click on a row's check box toggles that row's pick alone: the
// other picks stay (a checked box is unchecked by clicking it). A plain
// click elsewhere in the row still starts a new pick. Both kinds of box: a
// row check box in column 2, and column 0's boxes with HotmailRowSelect. Row
// r2 is hidden, so the display row of each clicked row is one less than its
// real row.
struct TBoxKind {
  const char* Name;
  bool Hotmail;
  bool Persistent;
};

class GridRowBoxClicks : public ::testing::TestWithParam<TBoxKind> {
 protected:
  void SetUp() override {
    Clock = std::make_unique<vcltest::TManualClock>();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 500, 320);
    Grid = NamedRows(8);
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, 480, 300);
    Grid->MouseActions()->SetDisjunctRowSelect(true);
    Grid->MouseActions()->SetRowSelectPersistent(GetParam().Persistent);
    if (GetParam().Hotmail) {
      Grid->MouseActions()->SetHotmailRowSelect(true);
      BoxCol = 0;
    } else {
      Grid->ControlLook()->SetCheckAlwaysActive(true);
      for (int r = 1; r < 8; ++r) Grid->CreateCellGraphic(2, r)->SetCellType(ctRowCheckBox);
      BoxCol = 2;
    }
    Grid->HideRow(2);
    ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
    vcltest::Pump();
  }
  void TearDown() override {
    Grid.reset();
    Form.reset();
    Clock.reset();
  }
  // A click at a person's pace in the middle of the cell of the row shown
  // with Text.
  void ClickIn(int ACol, const char* Text, TShiftState Shift = TShiftState()) {
    const int row = ShownRowOf(*Grid, QString::fromLatin1(Text));
    ASSERT_GE(row, Grid->FixedRows()) << Text;
    const TRect r = Grid->CellRect(ACol, row);
    Clock->Advance(1000);
    vcltest::Click(Grid.get(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, mbLeft, Shift);
    vcltest::Pump();
  }
  // The texts of the rows whose box reads checked, by real row.
  QStringList Checked() {
    QStringList out;
    for (int real = 1; real < Grid->TotalRowCount(); ++real)
      if (Grid->IsChecked(BoxCol, real)) out << Grid->AllCells(0, real);
    return out;
  }
  std::unique_ptr<vcltest::TManualClock> Clock;
  std::unique_ptr<TForm> Form;
  std::unique_ptr<TKitStringGrid> Grid;
  int BoxCol = 0;
};

TEST_P(GridRowBoxClicks, APlainClickOnABoxTogglesItsRowAndKeepsTheOtherPicks) {
  ClickIn(BoxCol, "r4", TShiftState{ssCtrl});
  ClickIn(BoxCol, "r6", TShiftState{ssCtrl});
  ASSERT_EQ(PickedTexts(*Grid), (QStringList{"r4", "r6"}));
  // The checked box of r4 clicked: unchecked, r6 stays.
  ClickIn(BoxCol, "r4");
  EXPECT_EQ(PickedTexts(*Grid), (QStringList{"r6"}));
  EXPECT_EQ(Checked(), (QStringList{"r6"}));
  // Clicked again: checked, r6 still there.
  ClickIn(BoxCol, "r4");
  EXPECT_EQ(PickedTexts(*Grid), (QStringList{"r4", "r6"}));
  // A third row's box adds its row.
  ClickIn(BoxCol, "r3");
  EXPECT_EQ(PickedTexts(*Grid), (QStringList{"r3", "r4", "r6"}));
  EXPECT_EQ(Checked(), (QStringList{"r3", "r4", "r6"}));
  // The hidden row took no pick.
  EXPECT_FALSE(Grid->IsChecked(BoxCol, 2));
  // A plain click elsewhere in a row starts a new pick: the earlier picks go.
  ClickIn(1, "r5");
  EXPECT_EQ(PickedTexts(*Grid), (QStringList{"r5"}));
  EXPECT_EQ(Checked(), (QStringList{"r5"}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, GridRowBoxClicks,
                         ::testing::Values(TBoxKind{"RowCheckBoxByDisplayRow", false, false},
                                           TBoxKind{"RowCheckBoxByRealRow", false, true},
                                           TBoxKind{"HotmailColumnZero", true, false}),
                         [](const ::testing::TestParamInfo<TBoxKind>& Info) { return std::string(Info.param.Name); });

}  // namespace gridcoordcallstest
