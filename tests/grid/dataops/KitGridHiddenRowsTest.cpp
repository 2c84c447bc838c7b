// Hidden and suppressed rows: the sorted lookup against a brute-force model,
// rows that hide and come back with texts, records and heights, filter
// levels, the maps under a random sequence of hides, shows, insertions and
// removals, suppression, the parked selection, the current-row setter and
// the used cells.

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <algorithm>
#include <random>
#include <vector>

#include "grid/dataops/KitGridHiddenRowIndex.h"
#include "grid/model/KitGrid.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace {

// One column of row names "r0".."rN", no fixed rows or columns, a record on
// every row (its colour names the row) and a height of its own per row.
std::unique_ptr<TKitStringGrid> Named(int Rows, int Cols = 2) {
  auto g = NewGrid();
  g->SetFixedRows(0);
  g->SetFixedCols(0);
  g->SetColCount(Cols);
  g->SetRowCount(Rows);
  for (int r = 0; r < Rows; ++r) {
    g->SetCells(0, r, QStringLiteral("r%1").arg(r));
    g->SetCells(1, r, QStringLiteral("x%1").arg(r));
    // The colour 0x100 + r ties each row's record to its name, so a record that came back to the
    // wrong row shows at once; CheckAgainst rebuilds the colour from the name, e.g. "r14" gives
    // 0x10E.
    g->SetColors(1, r, 0x100 + r);
    // Heights run 20..26 and start over at row 7, so a row brought back with another row's height
    // fails the checks, e.g. real row 5 expects 25.
    g->SetRowHeights(r, 20 + r % 7);
  }
  return g;
}

// ---------------------------------------------------------------------------
// The lookup on its own

TEST(HiddenRowIndex, MapsAgreeWithCountingOnRandomSets) {
  // A fixed seed makes every round repeat exactly; the round and the row go into each failure
  // message.
  QRandomGenerator rng(20261211);
  for (int round = 0; round < 200; ++round) {
    const int total = 1 + int(rng.bounded(60));
    std::vector<bool> hidden(static_cast<size_t>(total));
    std::vector<std::pair<int, TGridItem*>> entries;
    for (int r = 0; r < total; ++r)
      if (rng.bounded(3) == 0) {
        hidden[size_t(r)] = true;
        entries.emplace_back(r, nullptr);
      }
    // The entries come in random order, so Build must sort them itself; the null items show that
    // the maps depend only on the indexes.
    std::shuffle(entries.begin(), entries.end(), std::mt19937(round));
    THiddenRowIndex index;
    index.Build(entries);
    std::vector<int> shown;
    for (int r = 0; r < total; ++r)
      if (!hidden[size_t(r)]) shown.push_back(r);
    // Display row d must be the d-th shown real row, in real order.
    for (size_t d = 0; d < shown.size(); ++d) ASSERT_EQ(index.DisplToReal(int(d)), shown[d]) << round << " d" << d;
    for (int r = 0; r < total; ++r) {
      ASSERT_EQ(index.IsHidden(r), bool(hidden[size_t(r)])) << round << " r" << r;
      // RealToDispl subtracts the hidden rows before r, e.g. hidden {1,3} and r = 4 give 4 - 2 =
      // 2, and this is checked for hidden rows too.
      const int below = int(std::count(hidden.begin(), hidden.begin() + r, true));
      ASSERT_EQ(index.RealToDispl(r), r - below) << round << " r" << r;
    }
    // Past the last row the map goes on one row per display row.
    ASSERT_EQ(index.DisplToReal(int(shown.size()) + 3), total + 3);
  }
}

TEST(HiddenRowIndex, DuplicateIndexesCountOnce) {
  THiddenRowIndex index;
  // The hidden set is {2,4}, so display 0 and 1 stay put, display 2 skips real 2 to give 3, and
  // display 3 skips real 4 to give 5; -1 passes through unchanged.
  index.Build({{4, nullptr}, {2, nullptr}, {4, nullptr}});
  EXPECT_EQ(index.Count(), 2);
  EXPECT_EQ(index.DisplToReal(2), 3);
  EXPECT_EQ(index.DisplToReal(3), 5);
  EXPECT_EQ(index.DisplToReal(-1), -1);
}

// ---------------------------------------------------------------------------
// Hiding and showing blocks

TEST(GridHiddenRows, BlockHidesAndComesBackWithTextsRecordsAndHeights) {
  auto g = Named(8);
  const int live = TCellProperties::LiveCount();
  // Real rows 2..4 of 8 go out, leaving r0, r1, r5, r6, r7; display row 2 is then real row 5, and
  // so it has height 25.
  g->HideRows(2, 4);
  EXPECT_EQ(g->RowCount(), 5);
  EXPECT_EQ(g->NumHiddenRows(), 3);
  EXPECT_EQ(g->TotalRowCount(), 8);
  EXPECT_EQ(gridtest::ColumnTexts(*g, 0), (QStringList{u"r0"_qs, u"r1"_qs, u"r5"_qs, u"r6"_qs, u"r7"_qs}));
  EXPECT_EQ(g->RealRowIndex(2), 5);
  EXPECT_EQ(g->DisplRowIndex(5), 2);
  EXPECT_EQ(g->RowHeights(2), 20 + 5);
  EXPECT_EQ(TCellProperties::LiveCount(), live) << "the records wait with their rows";
  // The hidden rows answer by real row.
  EXPECT_TRUE(g->IsHiddenRow(3));
  EXPECT_EQ(g->AllCells(0, 3), u"r3"_qs);
  // Writing by real row goes into the hidden row's stored strings, which GetHiddenRowStrings then
  // returns.
  g->SetAllCells(0, 3, u"r3!"_qs);
  ASSERT_NE(g->GetHiddenRowStrings(3), nullptr);
  EXPECT_EQ(g->GetHiddenRowStrings(3)->Strings(0), u"r3!"_qs);

  // Showing the block again empties the store and puts the edited text, the colours and the
  // heights back at their real rows; an UpdateCount of 0 means every update the calls opened was
  // closed.
  g->UnHideRows(2, 4);
  EXPECT_EQ(g->NumHiddenRows(), 0);
  EXPECT_EQ(g->HiddenRowStore()->Count(), 0);
  EXPECT_EQ(gridtest::ColumnTexts(*g, 0),
            (QStringList{u"r0"_qs, u"r1"_qs, u"r2"_qs, u"r3!"_qs, u"r4"_qs, u"r5"_qs, u"r6"_qs, u"r7"_qs}));
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(g->Colors(1, r), 0x100 + r) << r;
    EXPECT_EQ(g->RowHeights(r), 20 + r % 7) << r;
  }
  EXPECT_EQ(TCellProperties::LiveCount(), live);
  EXPECT_EQ(g->UpdateCount(), 0);
}

// Columns the grid gains while rows are hidden (a paste or a load that
// grows the grid): by real row, a hidden row reads them empty, without
// objects or properties, and holds what is written there; shown again, the
// row has them.
TEST(GridHiddenRows, ColumnsAddedWhileARowIsHiddenReadEmptyInIt) {
  auto g = Named(8);
  const int cols = g->ColCount();
  g->HideRows(2, 3);
  // Columns 2 and 3 are added while real rows 2 and 3 are out of the grid.
  g->SetColCount(cols + 2);
  for (int c = cols; c < cols + 2; ++c)
    for (int r : {2, 3}) {
      SCOPED_TRACE(QStringLiteral("column %1, real row %2").arg(c).arg(r).toStdString());
      EXPECT_EQ(g->AllCells(c, r), QString());
      EXPECT_EQ(g->AllObjects(c, r), nullptr);
      EXPECT_EQ(g->GetCellPropertiesEx(c, r), nullptr);
    }
  // Only the written cell gets a text; its neighbour in the other new column still has no
  // properties record.
  g->SetAllCells(cols + 1, 3, u"added"_qs);
  EXPECT_EQ(g->AllCells(cols + 1, 3), u"added"_qs);
  EXPECT_EQ(g->GetCellPropertiesEx(cols, 3), nullptr);
  // Once shown, real row 3 is display row 3 again, so the text written while it was hidden reads
  // back through Cells.
  g->UnHideRows(2, 3);
  EXPECT_EQ(g->Cells(cols + 1, 3), u"added"_qs);
  EXPECT_EQ(g->Cells(cols, 2), QString());
}

TEST(GridHiddenRows, BlockOverAHiddenRowStoresEveryNewRowOnce) {
  auto g = Named(8);
  g->HideRow(3);
  TStrings* earlier = g->GetHiddenRowStrings(3);
  // Only rows 2, 4 and 5 are new to the store, which gives four hidden rows and not five; row 3
  // keeps its first record.
  g->HideRows(2, 5);
  EXPECT_EQ(g->NumHiddenRows(), 4);
  EXPECT_EQ(g->GetHiddenRowStrings(3), earlier) << "the earlier record stays as it was";
  for (int r = 2; r <= 5; ++r) {
    ASSERT_NE(g->GetHiddenRowStrings(r), nullptr) << r;
    EXPECT_EQ(g->GetHiddenRowStrings(r)->Strings(0), QStringLiteral("r%1").arg(r));
  }
  EXPECT_EQ(gridtest::ColumnTexts(*g, 0), (QStringList{u"r0"_qs, u"r1"_qs, u"r6"_qs, u"r7"_qs}));
  // A block that is hidden already changes nothing; showing from a row that
  // is not hidden shows nothing.
  g->HideRows(3, 4);
  EXPECT_EQ(g->NumHiddenRows(), 4);
  // Real row 1 is shown, so this call shows nothing, even though the block holds hidden rows.
  g->UnHideRows(1, 6);
  EXPECT_EQ(g->NumHiddenRows(), 4);
  g->UnHideRowsAll();
  EXPECT_EQ(g->RowCount(), 8);
  EXPECT_EQ(gridtest::ColumnTexts(*g, 0).join(','), u"r0,r1,r2,r3,r4,r5,r6,r7"_qs);
}

TEST(GridHiddenRows, NeverHidesEveryRow) {
  struct Case {
    int FixedRows;
    int From, To;
    int Shown;  // rows left in the store
  } cases[] = {{0, 0, 5, 1}, {1, 0, 5, 2}, {1, 1, 5, 2}, {0, 2, 3, 4}};
  for (const Case& c : cases) {
    auto g = Named(6);
    g->SetFixedRows(c.FixedRows);
    g->HideRows(c.From, c.To);
    EXPECT_EQ(g->RowCount(), c.Shown) << c.FixedRows << " " << c.From << "-" << c.To;
    EXPECT_EQ(g->FixedRows(), c.FixedRows);
    EXPECT_EQ(g->RowCount() + g->NumHiddenRows(), 6);
    g->UnHideRowsAll();
    EXPECT_EQ(gridtest::ColumnTexts(*g, 0).join(','), u"r0,r1,r2,r3,r4,r5"_qs);
  }
}

TEST(GridHiddenRows, HideRowsExRecordsTheHeight) {
  // A record without the height would bring the row back 0 pixels high,
  // shown but invisible.
  auto g = Named(5);
  // Real rows 1 and 2 go out and their heights 21 and 22 are recorded, which the unhide below
  // gives back.
  g->HideRowsEx(1, 2);
  EXPECT_EQ(g->RowCount(), 3);
  g->HideRowsEx(1, 3);  // FromRow hidden already: nothing
  EXPECT_EQ(g->RowCount(), 3);
  g->UnHideRows(1, 2);
  EXPECT_EQ(g->RowHeights(1), 21);
  EXPECT_EQ(g->RowHeights(2), 22);
}

TEST(GridHiddenRows, CellControlsOfHiddenRowsGoInvisibleAndBack) {
  auto g = Named(5);
  auto* edit = new TEdit(g.get());  // owned by the grid
  g->SetCellControls(1, 3, edit);
  edit->SetVisible(true);
  // The control at real row 3 is in the hidden block, so it is made invisible and keeps its real
  // row.
  g->HideRows(2, 3);
  EXPECT_FALSE(edit->Visible());
  EXPECT_EQ(g->ControlList()->Control(0)->Y, 3) << "controls keep their real row";
  g->UnHideRows(2, 3);
  EXPECT_TRUE(edit->Visible());
}

// ---------------------------------------------------------------------------
// Filter levels

TEST(GridHiddenRows, FilterLevelsComeBackInReverseOrderAtTheirPlaces) {
  auto g = Named(8);
  TIntList first(-1, -1);
  for (int r : {1, 3, 6}) first.Add(r);
  // Level 1 hides real rows 1, 3 and 6.
  g->HideRowList(&first);
  EXPECT_EQ(g->FilterLevel(), 1);
  EXPECT_EQ(gridtest::ColumnTexts(*g, 0).join(','), u"r0,r2,r4,r5,r7"_qs);
  TIntList second(-1, -1);
  for (int r : {0, 3}) second.Add(r);  // display rows: r0 and r5
  // The second list is read against the rows still shown (r0, r2, r4, r5, r7), so display rows 0
  // and 3 are real rows 0 and 5.
  g->HideRowList(&second);
  EXPECT_EQ(g->FilterLevel(), 2);
  EXPECT_EQ(gridtest::ColumnTexts(*g, 0).join(','), u"r2,r4,r7"_qs);
  EXPECT_EQ(g->RealRowIndex(2), 7);

  // Each UnHideRowList takes back only the newest level, so r0 and r5 come back before r1, r3 and
  // r6.
  g->UnHideRowList();
  EXPECT_EQ(g->FilterLevel(), 1);
  EXPECT_EQ(gridtest::ColumnTexts(*g, 0).join(','), u"r0,r2,r4,r5,r7"_qs);
  g->UnHideRowList();
  EXPECT_EQ(g->FilterLevel(), 0);
  EXPECT_EQ(gridtest::ColumnTexts(*g, 0).join(','), u"r0,r1,r2,r3,r4,r5,r6,r7"_qs);
  for (int r = 0; r < 8; ++r) EXPECT_EQ(g->RowHeights(r), 20 + r % 7) << r;
  g->UnHideRowList();  // no level left: nothing
  EXPECT_EQ(g->RowCount(), 8);
}

TEST(GridHiddenRows, FilterUndoLeavesRowsHiddenByHand) {
  // Hidden by hand, then filtered, then unfiltered: the hand-hidden row
  // stays hidden and every row keeps its order.
  auto g = Named(6);
  g->HideRow(2);
  TIntList list(-1, -1);
  list.Add(0);
  list.Add(3);  // display row 3 is r4
  // After r2 is hidden by hand the shown rows are r0, r1, r3, r4, r5, so display rows 0 and 3
  // filter out r0 and r4.
  g->HideRowList(&list);
  EXPECT_EQ(gridtest::ColumnTexts(*g, 0).join(','), u"r1,r3,r5"_qs);
  // Undoing the filter shows only the rows it hid; r2 waits for its own UnHideRow.
  g->UnHideRowList();
  EXPECT_EQ(gridtest::ColumnTexts(*g, 0).join(','), u"r0,r1,r3,r4,r5"_qs);
  EXPECT_TRUE(g->IsHiddenRow(2));
  g->UnHideRow(2);
  EXPECT_EQ(gridtest::ColumnTexts(*g, 0).join(','), u"r0,r1,r2,r3,r4,r5"_qs);
}

TEST(GridHiddenRows, FilterListOfEveryRowKeepsTheFirst) {
  auto g = Named(4);
  TIntList list(-1, -1);
  for (int r = 0; r < 4; ++r) list.Add(r);
  // The list names every row, but r0 stays shown, so the grid keeps one row.
  g->HideRowList(&list);
  EXPECT_EQ(gridtest::ColumnTexts(*g, 0).join(','), u"r0"_qs);
  g->UnHideRowList();
  EXPECT_EQ(g->RowCount(), 4);
}

TEST(GridHiddenRows, SuppressingFilterKeepsRowsInTheStore) {
  auto g = Named(4);
  // With ftSuppress the listed rows keep their place in the grid and are suppressed, with no
  // filter level added; unsuppressing gives back heights 21 and 22.
  g->SetFilterType(ftSuppress);
  TIntList list(-1, -1);
  list.Add(1);
  list.Add(2);
  g->HideRowList(&list);
  EXPECT_EQ(g->RowCount(), 4);
  EXPECT_EQ(g->NumSuppressedRows(), 2);
  EXPECT_EQ(g->FilterLevel(), 0);
  g->UnSuppressAllRows();
  EXPECT_EQ(g->RowHeights(1), 21);
  EXPECT_EQ(g->RowHeights(2), 22);
}

// ---------------------------------------------------------------------------
// The maps under a random sequence of operations

// The grid's rows as a plain list in real order.
struct ModelRow {
  QString Name;
  bool Hidden = false;
  // This is the level a filter hid the row at, so the model's UnHideRowList can show exactly that
  // level's rows.
  int Level = -1;  // filter level, -1: hidden by hand or shown
  bool Modified = false;
  int Height = 24;
};

struct Model {
  std::vector<ModelRow> Rows;
  int FilterLevel = 0;
  // This is the next number to name an inserted row with; it starts at 12, so new rows are r12,
  // r13 and so on.
  int Named = 0;

  // The position of a real row in this list is its display row.
  std::vector<int> ShownReal() const {
    std::vector<int> out;
    for (size_t r = 0; r < Rows.size(); ++r)
      if (!Rows[r].Hidden) out.push_back(int(r));
    return out;
  }
  // Rows to hide beyond what keeps one row shown are dropped from the
  // front; answers how many were hidden.
  size_t Hide(std::vector<int> Reals, int Level) {
    // One shown row must stay, so only shown - 1 rows can go, and the last ones are kept, e.g. 3
    // shown rows and {1,4,7} to hide leave {4,7}; the count returned tells op 2 whether a level
    // was made.
    const size_t room = ShownReal().size() - 1;
    if (Reals.size() > room) Reals.erase(Reals.begin(), Reals.end() - ptrdiff_t(room));
    for (int r : Reals) {
      Rows[size_t(r)].Hidden = true;
      Rows[size_t(r)].Level = Level;
    }
    return Reals.size();
  }
};

void CheckAgainst(TKitStringGrid& g, const Model& m, const QString& step) {
  const std::vector<int> shown = m.ShownReal();
  ASSERT_EQ(g.RowCount(), int(shown.size())) << step.toStdString();
  ASSERT_EQ(g.NumHiddenRows(), int(m.Rows.size() - shown.size())) << step.toStdString();
  for (size_t d = 0; d < shown.size(); ++d) {
    const ModelRow& row = m.Rows[size_t(shown[d])];
    ASSERT_EQ(g.Cells(0, int(d)), row.Name) << step.toStdString() << " d" << d;
    ASSERT_EQ(g.RealRowIndex(int(d)), shown[d]) << step.toStdString() << " d" << d;
    ASSERT_EQ(g.RowHeights(int(d)), row.Height) << step.toStdString() << " d" << d;
    // The colour is rebuilt from the name's digits, so a record that moved to another row fails
    // here.
    ASSERT_EQ(g.Colors(1, int(d)), 0x100 + row.Name.mid(1).toInt()) << step.toStdString() << " d" << d;
  }
  for (size_t r = 0; r < m.Rows.size(); ++r) {
    const ModelRow& row = m.Rows[r];
    ASSERT_EQ(g.IsHiddenRow(int(r)), row.Hidden) << step.toStdString() << " r" << r;
    ASSERT_EQ(g.AllCells(0, int(r)), row.Name) << step.toStdString() << " r" << r;
    ASSERT_EQ(g.RowModified(int(r)), row.Modified) << step.toStdString() << " r" << r;
    // A shown real row's display index is its position among the shown rows.
    if (!row.Hidden) ASSERT_EQ(g.DisplRowIndex(int(r)), int(std::find(shown.begin(), shown.end(), int(r)) - shown.begin()));
  }
}

TEST(GridHiddenRows, MapsAgreeWithAModelOverRandomOperations) {
  QRandomGenerator rng(8103);
  auto g = Named(12);
  g->ShowModified()->SetEnabled(true);
  Model m;
  for (int r = 0; r < 12; ++r) m.Rows.push_back(ModelRow{QStringLiteral("r%1").arg(r), false, -1, false, 20 + r % 7});
  m.Named = 12;
  // Three rows start out modified, so hides and shows must carry the flag with the row.
  for (int r : {2, 5, 9}) {
    g->SetRowModified(r, true);
    m.Rows[size_t(r)].Modified = true;
  }
  // The loop expects one live record per model row (Named gives each row one), so the baseline is
  // what lives apart from these twelve.
  const int baseline = TCellProperties::LiveCount() - 12;
  CheckAgainst(*g, m, u"start"_qs);
  for (int step = 0; step < 400; ++step) {
    const int total = int(m.Rows.size());
    const int shown = int(m.ShownReal().size());
    const int op = int(rng.bounded(7));
    QString what;
    // The model hides only those rows of the block that are still shown, and its cap copies the
    // grid's rule of never hiding every row, while the grid is given the whole block.
    if (op == 0) {  // HideRows over a real block
      const int from = int(rng.bounded(total));
      const int to = std::min(total - 1, from + int(rng.bounded(4)));
      what = QStringLiteral("%1 HideRows(%2,%3)").arg(step).arg(from).arg(to);
      std::vector<int> reals;
      for (int r = from; r <= to; ++r)
        if (!m.Rows[size_t(r)].Hidden) reals.push_back(r);
      m.Hide(reals, -1);
      g->HideRows(from, to);
    } else if (op == 1) {  // UnHideRows over a real block
      const int from = int(rng.bounded(total));
      const int to = std::min(total - 1, from + int(rng.bounded(5)));
      what = QStringLiteral("%1 UnHideRows(%2,%3)").arg(step).arg(from).arg(to);
      // As BlockOverAHiddenRowStoresEveryNewRowOnce shows, a block whose first row is shown shows
      // nothing; otherwise every row up to `to` is shown and its level cleared.
      if (m.Rows[size_t(from)].Hidden)
        for (int r = from; r <= to; ++r) {
          m.Rows[size_t(r)].Hidden = false;
          m.Rows[size_t(r)].Level = -1;
        }
      g->UnHideRows(from, to);
    } else if (op == 2) {  // one filter level of random display rows
      TIntList list(-1, -1);
      std::vector<int> reals;
      const std::vector<int> shownReal = m.ShownReal();
      for (int d = 0; d < shown; ++d)
        if (rng.bounded(3) == 0) {
          list.Add(d);
          reals.push_back(shownReal[size_t(d)]);
        }
      what = QStringLiteral("%1 HideRowList(%2)").arg(step).arg(list.StrValue());
      // Rows are tagged with the current level, and the level goes up only if a row was hidden, so
      // the first filter is level 0.
      if (m.Hide(reals, m.FilterLevel) > 0) ++m.FilterLevel;
      g->HideRowList(&list);
    } else if (op == 3) {
      what = QStringLiteral("%1 UnHideRowList").arg(step);
      // After the decrement FilterLevel is the newest level's tag, so exactly that level's rows
      // come back.
      if (m.FilterLevel > 0) {
        --m.FilterLevel;
        for (ModelRow& row : m.Rows)
          if (row.Hidden && row.Level == m.FilterLevel) {
            row.Hidden = false;
            row.Level = -1;
          }
      }
      g->UnHideRowList();
    } else if (op == 4 && shown > 2) {  // remove display rows
      const int d = int(rng.bounded(shown));
      const int n = std::min(1 + int(rng.bounded(2)), shown - d);
      if (shown - n < 1) continue;
      what = QStringLiteral("%1 RemoveRows(%2,%3)").arg(step).arg(d).arg(n);
      const std::vector<int> shownReal = m.ShownReal();
      // Erasing from the last index down keeps the earlier real indexes valid.
      for (int i = n - 1; i >= 0; --i) m.Rows.erase(m.Rows.begin() + shownReal[size_t(d + i)]);
      g->RemoveRows(d, n);
    } else if (op == 5) {  // insert display rows, named at once
      const int d = int(rng.bounded(shown + 1));
      const int n = 1 + int(rng.bounded(2));
      what = QStringLiteral("%1 InsertRows(%2,%3)").arg(step).arg(d).arg(n);
      const std::vector<int> shownReal = m.ShownReal();
      // The new rows go in before the real row at display d, or at the end when d is past the last
      // shown row; they take the default height.
      const int at = d < shown ? shownReal[size_t(d)] : total;
      g->InsertRows(d, n);
      for (int i = 0; i < n; ++i) {
        const QString name = QStringLiteral("r%1").arg(m.Named++);
        m.Rows.insert(m.Rows.begin() + at + i, ModelRow{name, false, -1, false, g->DefaultRowHeight()});
        g->SetCells(0, d + i, name);
        g->SetColors(1, d + i, 0x100 + name.mid(1).toInt());
      }
    } else {  // mark a shown row modified
      if (shown == 0) continue;
      const int d = int(rng.bounded(shown));
      const int real = m.ShownReal()[size_t(d)];
      what = QStringLiteral("%1 SetRowModified(%2)").arg(step).arg(real);
      m.Rows[size_t(real)].Modified = true;
      // SetRowModified takes a real row here.
      g->SetRowModified(real, true);
    }
    ASSERT_NO_FATAL_FAILURE(CheckAgainst(*g, m, what));
    // The live records must match the model's rows: a hidden row's record waits in the store, and
    // a removed row's record goes.
    ASSERT_EQ(TCellProperties::LiveCount() - baseline, int(m.Rows.size())) << what.toStdString();
    ASSERT_EQ(g->UpdateCount(), 0) << what.toStdString();
  }
  // Destroying the grid must free every record, the stored rows' too.
  g.reset();
  EXPECT_EQ(TCellProperties::LiveCount(), baseline) << "hidden rows' records go with the grid";
}

// ---------------------------------------------------------------------------
// Suppression

TEST(GridSuppressedRows, RememberedSizes) {
  auto g = Named(5);
  g->SuppressRow(2);
  // The second call finds height 0, so the remembered 22 is not overwritten.
  g->SuppressRow(2);  // already 0: the first size stays remembered
  EXPECT_TRUE(g->IsSuppressedRow(2));
  EXPECT_EQ(g->NumSuppressedRows(), 1);
  g->UnSuppressRow(2);
  EXPECT_EQ(g->RowHeights(2), 22);
  g->SuppressRows(1, 3);
  EXPECT_EQ(g->NumSuppressedRows(), 3);
  // After 1..3 are suppressed, unsuppressing 1..2 leaves only row 3; unsuppressing all gives it
  // back 23.
  g->UnSuppressRows(1, 2);
  EXPECT_EQ(g->NumSuppressedRows(), 1);
  g->UnSuppressAllRows();
  EXPECT_EQ(g->NumSuppressedRows(), 0);
  EXPECT_EQ(g->RowHeights(3), 23);
  // A row taken out and put back by a hide keeps its remembered size.
  g->SuppressRow(4);
  // Hiding real row 1 moves real row 4 to display row 3, and the suppression and its remembered 24
  // (20 + 4) go with it.
  g->HideRow(1);
  EXPECT_TRUE(g->IsSuppressedRow(3));
  g->UnSuppressRow(3);
  EXPECT_EQ(g->RowHeights(3), 24);

  g->SetColWidths(1, 70);
  g->SuppressColumn(1);
  EXPECT_TRUE(g->IsSuppressedColumn(1));
  EXPECT_FALSE(g->IsSuppressedColumn(0));
  g->UnSuppressColumn(1);
  EXPECT_EQ(g->ColWidths(1), 70);
  g->SuppressColumn(0);
  g->UnSuppressAllColumns();
  EXPECT_FALSE(g->IsSuppressedColumn(0));
  // Row 9 is past the five rows, so the call raises this message.
  EXPECT_EQ(testsupport::MessageOf([&] { g->SuppressRow(9); }),
            u"EInvalidGridOperation: Grid index out of range"_qs);
}

TEST(GridSuppressedRows, OpenRowsLeaveContractedNodesAlone) {
  auto g = Named(6);
  g->AddNode(1, 3);  // node row 1, children 2 and 3
  g->SuppressRows(2, 3);
  g->SuppressRow(5);
  // Setting the node cell's boolean contracts node row 1, so its children 2 and 3 count as closed
  // rows.
  g->GetCellGraphic(g->CellNode()->NodeColumn(), 1)->SetCellBoolean(true);  // contracted
  // Only suppressed rows outside a contracted node are freed: row 5 comes back, and the node's
  // children stay suppressed.
  g->UnSuppressAllOpenRows();
  EXPECT_TRUE(g->IsSuppressedRow(2));
  EXPECT_TRUE(g->IsSuppressedRow(3));
  EXPECT_FALSE(g->IsSuppressedRow(5));
}

// ---------------------------------------------------------------------------
// Selection, current row, used cells

TEST(GridRowState, ParkedSelectionAndItsReturn) {
  auto g = Named(6);
  g->SetFixedRows(1);
  g->SetFixedCols(1);
  g->SetSelection(MakeGridRect(1, 4, 1, 5));
  // The selection is parked and comes back unchanged while the grid keeps its size.
  g->HideSelection();
  EXPECT_TRUE(g->IsSelectionHidden());
  g->UnHideSelection();
  EXPECT_FALSE(g->IsSelectionHidden());
  EXPECT_EQ(g->Selection(), MakeGridRect(1, 4, 1, 5));
  g->HideSelection();
  // After the shrink to three rows, the parked rows 4..5 no longer exist, and the selection comes
  // back as (1,1)-(1,1).
  g->SetRowCount(3);
  g->UnHideSelection();
  EXPECT_EQ(g->Selection(), MakeGridRect(1, 1, 1, 1));
}

TEST(GridRowState, RowSetterReportsOldAndNewRow) {
  auto g = Named(6);
  g->SetFixedRows(1);
  std::vector<std::pair<int, int>> changes;
  g->OnRowChanged = [&](TObject*, int OldRow, int NewRow) { changes.emplace_back(OldRow, NewRow); };
  g->SetRow(3);
  // Setting the same row again reports nothing, so only two changes are recorded.
  g->SetRow(3);
  // Row 0 is fixed, so the row becomes 1 and the change reported is (3, 1).
  g->SetRow(0);  // below the fixed rows: the first scrollable row
  EXPECT_EQ(g->Row(), 1);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[1], (std::pair<int, int>{3, 1}));
  // With real row 0 hidden, each display row is one real row further on.
  g->HideRow(0);
  EXPECT_EQ(g->RealRow(), g->Row() + 1);
}

TEST(GridRowState, UsedCells) {
  auto g = NewGrid();
  g->SetColCount(6);
  g->SetRowCount(6);
  // With no text in any cell the answer is an all-zero rectangle.
  EXPECT_EQ(g->UsedCells(), TRect(0, 0, 0, 0));
  g->SetCells(4, 1, u"a"_qs);
  g->SetCells(2, 3, u"b"_qs);
  // The texts at (4,1) and (2,3) give left 2, top 1, right 4 and bottom 3.
  EXPECT_EQ(g->UsedCells(), TRect(2, 1, 4, 3));
}

}  // namespace
