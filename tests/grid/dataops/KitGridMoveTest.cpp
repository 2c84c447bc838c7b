// Moving columns and rows: a model test of random sequences of hiding and
// showing rows and columns, column and row moves, column-state strings and
// stored column positions, checked after every step against a plain table
// of which column and row stands where; and the cases around it (a column
// order applied twice, a floating footer row, synchronised grids).

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <random>
#include <set>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridLists.h"
#include "grid/model/KitGridSettingGroups.h"
#include "grid/model/KitObjAux.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// The base grid's column and row moves, reached from the test.
class TMovableGrid : public TKitStringGrid {
 public:
  using TKitStringGrid::MoveColumn;
  using TKitStringGrid::MoveRow;
  using TKitStringGrid::TKitStringGrid;
};

QString CellText(int ColId, int RowId) { return QStringLiteral("c%1r%2").arg(ColId).arg(RowId); }
TColor CellColor(int ColId, int RowId) { return TColor(0x010000 * (ColId + 1) + RowId + 1); }

// The plain table: which column (by the index it had at the start) and
// which row stands at each real position, and what refers to them.
struct TMoveModel {
  static constexpr int kCols = 7, kRows = 9, kFixedCols = 1, kFixedRows = 1;
  std::vector<int> ColAt, RowAt;         // real position -> id
  std::set<int> HiddenCols, HiddenRows;  // ids
  std::vector<int> Width, Height;        // by id
  int SortCol = 3, FilterCol = 4, ControlCol = 5, ControlRow = 6, ModifiedRow = 2;

  TMoveModel() {
    for (int i = 0; i < kCols; ++i) ColAt.push_back(i);
    for (int i = 0; i < kRows; ++i) RowAt.push_back(i);
    for (int i = 0; i < kCols; ++i) Width.push_back(30 + 3 * i);
    for (int i = 0; i < kRows; ++i) Height.push_back(18 + i);
  }
  int ColPos(int Id) const { return int(std::find(ColAt.begin(), ColAt.end(), Id) - ColAt.begin()); }
  int RowPos(int Id) const { return int(std::find(RowAt.begin(), RowAt.end(), Id) - RowAt.begin()); }
  std::vector<int> VisibleCols() const {
    std::vector<int> out;
    for (int id : ColAt)
      if (!HiddenCols.count(id)) out.push_back(id);
    return out;
  }
  std::vector<int> VisibleRows() const {
    std::vector<int> out;
    for (int id : RowAt)
      if (!HiddenRows.count(id)) out.push_back(id);
    return out;
  }
  static void Move(std::vector<int>& V, int F, int T) {
    const int v = V[size_t(F)];
    V.erase(V.begin() + F);
    V.insert(V.begin() + T, v);
  }
};

std::unique_ptr<TMovableGrid> ModelGrid(const TMoveModel& m) {
  auto g = CreateUnique<TMovableGrid>(nullptr);
  g->SetColCount(TMoveModel::kCols);
  g->SetRowCount(TMoveModel::kRows);
  g->SetFixedCols(TMoveModel::kFixedCols);
  g->SetFixedRows(TMoveModel::kFixedRows);
  for (int c = 0; c < TMoveModel::kCols; ++c) {
    g->SetColWidths(c, m.Width[size_t(c)]);
    g->ColumnOrder()->Add(c);
    for (int r = 0; r < TMoveModel::kRows; ++r) {
      g->SetCells(c, r, CellText(c, r));
      if ((c + r) % 3 == 0) g->SetColors(c, r, CellColor(c, r));
    }
  }
  for (int r = 0; r < TMoveModel::kRows; ++r) g->SetRowHeights(r, m.Height[size_t(r)]);
  g->SortSettings()->SetColumn(m.SortCol);
  g->Filter()->Add(int16_t(m.FilterCol), "x*", foNONE);
  g->SetCellControls(m.ControlCol, m.ControlRow, new TEdit(g.get()));
  g->ShowModified()->SetEnabled(true);
  g->SetRowModified(m.ModifiedRow, true);
  return g;
}

// Everything the grid shows and keeps against the table; "" when they agree.
QString ModelFault(TMovableGrid& g, const TMoveModel& m) {
  const std::vector<int> cols = m.VisibleCols(), rows = m.VisibleRows();
  if (g.ColCount() != int(cols.size()) || g.NumHiddenColumns() != int(m.HiddenCols.size()))
    return QStringLiteral("%1 columns and %2 hidden").arg(g.ColCount()).arg(g.NumHiddenColumns());
  if (g.RowCount() != int(rows.size()) || g.NumHiddenRows() != int(m.HiddenRows.size()))
    return QStringLiteral("%1 rows and %2 hidden").arg(g.RowCount()).arg(g.NumHiddenRows());
  for (int p = 0; p < TMoveModel::kCols; ++p) {
    const int id = m.ColAt[size_t(p)];
    if (g.IsHiddenColumn(p) != bool(m.HiddenCols.count(id)))
      return QStringLiteral("real column %1 hidden or shown").arg(p);
    if (g.ColumnOrder()->Count() != TMoveModel::kCols || g.ColumnOrder()->Items(p) != id)
      return QStringLiteral("column order %1").arg(g.ColumnOrder()->StrValue());
    if (g.AllColWidths(p) != m.Width[size_t(id)])
      return QStringLiteral("real column %1 width %2, expected %3")
          .arg(p)
          .arg(g.AllColWidths(p))
          .arg(m.Width[size_t(id)]);
    for (int q = 0; q < TMoveModel::kRows; ++q)
      if (g.AllCells(p, q) != CellText(id, m.RowAt[size_t(q)]))
        return QStringLiteral("real cell %1,%2 holds %3").arg(p).arg(q).arg(g.AllCells(p, q));
  }
  for (int d = 0; d < int(cols.size()); ++d)
    if (g.DisplToRealCol(d) != m.ColPos(cols[size_t(d)])) return QStringLiteral("display column %1").arg(d);
  for (int d = 0; d < int(rows.size()); ++d) {
    const int rowId = rows[size_t(d)];
    if (g.DisplToRealRow(d) != m.RowPos(rowId)) return QStringLiteral("display row %1").arg(d);
    if (g.RowHeights(d) != m.Height[size_t(rowId)]) return QStringLiteral("display row %1 height").arg(d);
    for (int c = 0; c < TMoveModel::kCols; ++c) {
      const int colId = m.ColAt[size_t(c)];
      if ((colId + rowId) % 3 == 0 && g.Colors(c, d) != CellColor(colId, rowId))
        return QStringLiteral("cell %1,%2 colour").arg(c).arg(d);
      if (TCellProperties* rec = g.FindCellProperties(c, d); rec != nullptr && rec->OwnerCol() != c)
        return QStringLiteral("record of cell %1,%2 belongs to column %3").arg(c).arg(d).arg(rec->OwnerCol());
    }
  }
  if (g.SortSettings()->Column() != m.ColPos(m.SortCol))
    return QStringLiteral("sort column %1").arg(g.SortSettings()->Column());
  if (g.Filter()->Items(0)->Column() != m.ColPos(m.FilterCol))
    return QStringLiteral("filter column %1").arg(g.Filter()->Items(0)->Column());
  if (g.ControlList()->Count() != 1) return "cell controls";
  const TControlItem* ctl = g.ControlList()->Control(0);
  if (ctl->X != m.ColPos(m.ControlCol) || ctl->Y != m.RowPos(m.ControlRow))
    return QStringLiteral("cell control at %1,%2").arg(ctl->X).arg(ctl->Y);
  for (int q = 0; q < TMoveModel::kRows; ++q)
    if (g.RowModified(q) != (m.RowAt[size_t(q)] == m.ModifiedRow)) return QStringLiteral("row %1 modified flag").arg(q);
  return QString();
}

TEST(GridMoveModel, RandomHidesMovesAndColumnStatesAgreeWithThePlainTable) {
  QTemporaryDir dir;
  const QString ini = dir.filePath("positions.ini");
  int steps = 0;
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937 rng(seed);
    auto pick = [&rng](int lo, int hi) { return lo + int(rng() % unsigned(hi - lo + 1)); };
    TMoveModel m;
    auto g = ModelGrid(m);
    g->ColumnSize()->SetLocation(clIniFile);
    g->ColumnSize()->SetKey(ini);
    g->ColumnSize()->SetSection("Model");
    ASSERT_EQ(ModelFault(*g, m), QString()) << "seed " << seed << " at the start";
    // Steps whose change cannot be made (nothing hidden to show, too few
    // columns to hide) are drawn again and not counted.
    for (int step = 0, draws = 0; step < 120 && draws < 2000; ++draws) {
      QString what;
      const std::vector<int> cols = m.VisibleCols(), rows = m.VisibleRows();
      const int normalCols = int(cols.size()) - TMoveModel::kFixedCols;
      const int normalRows = int(rows.size()) - TMoveModel::kFixedRows;
      switch (rng() % 9) {
        case 0: {  // hide a row (one normal row besides the last always stays)
          if (normalRows < 3) continue;
          const int id = rows[size_t(pick(TMoveModel::kFixedRows, int(rows.size()) - 2))];
          what = QStringLiteral("hide row %1").arg(id);
          g->HideRow(m.RowPos(id));
          m.HiddenRows.insert(id);
          break;
        }
        case 1: {  // show a hidden row
          if (m.HiddenRows.empty()) continue;
          const int id = *std::next(m.HiddenRows.begin(), pick(0, int(m.HiddenRows.size()) - 1));
          what = QStringLiteral("show row %1").arg(id);
          g->UnHideRow(m.RowPos(id));
          m.HiddenRows.erase(id);
          break;
        }
        case 2: {  // hide a normal column
          if (normalCols < 3) continue;
          const int id = cols[size_t(pick(TMoveModel::kFixedCols, int(cols.size()) - 1))];
          what = QStringLiteral("hide column %1").arg(id);
          g->HideColumn(m.ColPos(id));
          m.HiddenCols.insert(id);
          break;
        }
        case 3: {  // show a hidden column
          if (m.HiddenCols.empty()) continue;
          const int id = *std::next(m.HiddenCols.begin(), pick(0, int(m.HiddenCols.size()) - 1));
          what = QStringLiteral("show column %1").arg(id);
          g->UnHideColumn(m.ColPos(id));
          m.HiddenCols.erase(id);
          break;
        }
        case 4:
        case 5: {  // move a column by display positions
          const int from = pick(TMoveModel::kFixedCols, int(cols.size()) - 1);
          const int to = pick(TMoveModel::kFixedCols, int(cols.size()) - 1);
          what = QStringLiteral("move display column %1 to %2").arg(from).arg(to);
          const int rf = m.ColPos(cols[size_t(from)]), rt = m.ColPos(cols[size_t(to)]);
          g->MoveColumn(from, to);
          TMoveModel::Move(m.ColAt, rf, rt);
          break;
        }
        case 6: {  // move a row by display positions
          const int from = pick(TMoveModel::kFixedRows, int(rows.size()) - 1);
          const int to = pick(TMoveModel::kFixedRows, int(rows.size()) - 1);
          what = QStringLiteral("move display row %1 to %2").arg(from).arg(to);
          const int rf = m.RowPos(rows[size_t(from)]), rt = m.RowPos(rows[size_t(to)]);
          g->MoveRow(from, to);
          TMoveModel::Move(m.RowAt, rf, rt);
          break;
        }
        case 7: {  // a column-state string: order, visibility, widths
          std::vector<int> order(TMoveModel::kCols);
          for (int i = 0; i < TMoveModel::kCols; ++i) order[size_t(i)] = i;
          std::shuffle(order.begin() + TMoveModel::kFixedCols, order.end(), rng);
          QStringList o, vis, widths;
          std::set<int> hidden;
          for (int p = 0; p < TMoveModel::kCols; ++p) {
            o << QString::number(order[size_t(p)]);
            const bool hide = p >= TMoveModel::kFixedCols && hidden.size() < 3 && rng() % 4 == 0;
            if (hide) hidden.insert(order[size_t(p)]);
            vis << (hide ? "0" : "1");
          }
          std::vector<int> shown;
          for (int id : order)
            if (!hidden.count(id)) shown.push_back(id);
          for (int d = 0; d < TMoveModel::kCols; ++d) {
            const int w = pick(20, 99);
            widths << QString::number(w);
            if (d < int(shown.size())) m.Width[size_t(shown[size_t(d)])] = w;
          }
          const QString state =
              QStringLiteral("%1#%2#%3#%4").arg(TMoveModel::kCols).arg(widths.join(','), o.join(','), vis.join(','));
          what = "column states " + state;
          g->StringToColumnStates(state);
          m.ColAt = order;
          m.HiddenCols = hidden;
          break;
        }
        case 8: {  // the grid's own state string, or stored positions
          if (rng() % 2) {
            const QString state = g->ColumnStatesToString();
            what = "its own column states " + state;
            // Widths of hidden columns are not in the string; each shown
            // column keeps its own.
            g->StringToColumnStates(state);
          } else {
            std::vector<int> order(TMoveModel::kCols);
            for (int i = 0; i < TMoveModel::kCols; ++i) order[size_t(i)] = i;
            std::shuffle(order.begin() + TMoveModel::kFixedCols, order.end(), rng);
            QByteArray text = "[Model]\n";
            for (int p = 0; p < TMoveModel::kCols; ++p)
              text += QStringLiteral("Pos%1=%2\n").arg(p).arg(order[size_t(p)]).toUtf8();
            testsupport::WriteBytes(ini, text);
            what = "stored positions " + QString::fromUtf8(text).simplified();
            g->LoadColPositions();
            m.ColAt = order;  // the hidden columns stay hidden
          }
          break;
        }
      }
      const QString fault = ModelFault(*g, m);
      ASSERT_EQ(fault, QString()) << "seed " << seed << ", step " << step << ": " << what.toStdString();
      ++step;
      ++steps;
    }
  }
  EXPECT_GE(steps, 2000);
}

std::unique_ptr<TMovableGrid> Lettered(int Cols) {
  auto g = CreateUnique<TMovableGrid>(nullptr);
  g->SetColCount(Cols);
  g->SetRowCount(4);
  g->SetFixedCols(0);
  for (int c = 0; c < Cols; ++c)
    for (int r = 0; r < 4; ++r) g->SetCells(c, r, QStringLiteral("%1%2").arg(QChar(u'a' + c)).arg(r));
  return g;
}

// An order (a state string or stored positions) says where each column of
// the unmoved arrangement stands: applying it again changes nothing.
TEST(GridColumnOrder, AnOrderAppliedTwiceGivesTheSameArrangement) {
  QTemporaryDir dir;
  const QString ini = dir.filePath("pos.ini");
  testsupport::WriteBytes(ini, "[P]\nPos0=3\nPos1=0\nPos2=2\nPos3=1\n");
  struct TCase {
    const char* Name;
    std::function<void(TKitStringGrid&)> Apply;
  };
  const TCase cases[] = {
      {"state string", [](TKitStringGrid& g) { g.StringToColumnStates("4#50,50,50,50#3,0,2,1#1,1,1,1"); }},
      {"stored positions",
       [&](TKitStringGrid& g) {
         g.ColumnSize()->SetLocation(clIniFile);
         g.ColumnSize()->SetKey(ini);
         g.ColumnSize()->SetSection("P");
         g.LoadColPositions();
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto g = Lettered(4);
    for (int round = 0; round < 3; ++round) {
      c.Apply(*g);
      EXPECT_EQ(gridtest::DisplayedRow1(*g), "d1,a1,c1,b1") << "round " << round;
      EXPECT_EQ(g->ColumnOrder()->StrValue(), "3,0,2,1");
    }
    // After a move by hand the order still places every column.
    g->MoveColumn(0, 3);
    EXPECT_EQ(gridtest::DisplayedRow1(*g), "a1,c1,b1,d1");
    c.Apply(*g);
    EXPECT_EQ(gridtest::DisplayedRow1(*g), "d1,a1,c1,b1");
  }
}

// Stored positions keep the hidden columns hidden: the same columns, at
// their new places.
TEST(GridColumnOrder, StoredPositionsKeepTheHiddenColumnsHidden) {
  QTemporaryDir dir;
  const QString ini = dir.filePath("pos.ini");
  testsupport::WriteBytes(ini, "[P]\nPos0=3\nPos1=0\nPos2=1\nPos3=2\n");
  auto g = Lettered(4);
  g->HideColumn(1);  // b
  g->HideRow(2);
  g->ColumnSize()->SetLocation(clIniFile);
  g->ColumnSize()->SetKey(ini);
  g->ColumnSize()->SetSection("P");
  g->LoadColPositions();
  EXPECT_EQ(gridtest::DisplayedRow1(*g), "d1,a1,c1");
  EXPECT_TRUE(g->IsHiddenColumn(2));  // b, now third
  g->UnHideColumnsAll();
  g->UnHideRowsAll();
  EXPECT_EQ(gridtest::DisplayedRow1(*g), "d1,a1,b1,c1");
  QStringList row2;
  for (int c = 0; c < 4; ++c) row2 << g->Cells(c, 2);
  EXPECT_EQ(row2.join(','), "d2,a2,b2,c2");
}

// Sort indexes follow their columns and are listed by column again.
TEST(GridColumnOrder, SortIndexesFollowTheirColumns) {
  auto g = Lettered(6);
  g->SortSettings()->SetIndexShow(true);
  g->SortIndexes()->AddIndex(1, true);
  g->SortIndexes()->AddIndex(4, false);
  g->SortSettings()->SetColumn(4);
  g->MoveColumn(4, 0);
  EXPECT_EQ(g->SortIndexes()->SaveToString(), "d0;u2");
  EXPECT_EQ(g->SortSettings()->Column(), 0);
  g->MoveColumn(1, 3);
  EXPECT_EQ(g->SortIndexes()->SaveToString(), "d0;u1");
}

// A floating footer row stays the last row: a move to or from it changes
// nothing, heights and current row included.
TEST(GridRowMove, TheFloatingFooterRowStaysLast) {
  auto g = Lettered(3);
  g->SetRowCount(5);
  g->SetCells(0, 4, "footer");
  g->FloatingFooter()->SetVisible(true);
  g->SetRowHeights(1, 31);
  g->SetRowHeights(4, 17);
  g->SetRow(1);
  int events = 0;
  g->OnRowMoved = [&](TObject*, int, int) { ++events; };
  for (auto [from, to] : {std::pair{1, 4}, std::pair{4, 1}}) {
    g->MoveRow(from, to);
    EXPECT_EQ(g->Cells(0, 4), "footer") << from << " to " << to;
    EXPECT_EQ(g->Cells(0, 1), "a1");
    EXPECT_EQ(g->RowHeights(1), 31);
    EXPECT_EQ(g->RowHeights(4), 17);
    EXPECT_EQ(g->Row(), 1);
  }
  EXPECT_EQ(events, 0);
  g->MoveRow(1, 3);
  EXPECT_EQ(g->Cells(0, 3), "a1");
  EXPECT_EQ(g->RowHeights(3), 31);
  EXPECT_EQ(events, 1);
}

// Synchronised grids move their columns and rows together, once.
TEST(GridRowMove, SynchronisedGridsMoveOnce) {
  auto a = Lettered(4), b = Lettered(4);
  for (auto [g, other] : {std::pair{a.get(), b.get()}, std::pair{b.get(), a.get()}}) {
    g->SyncGrid()->SetGrid(other);
    g->SyncGrid()->SetMoveColumn(true);
    g->SyncGrid()->SetMoveRow(true);
  }
  a->MoveColumn(0, 2);
  EXPECT_EQ(gridtest::DisplayedRow1(*a), "b1,c1,a1,d1");
  EXPECT_EQ(gridtest::DisplayedRow1(*b), "b1,c1,a1,d1");
  b->MoveRow(1, 3);
  EXPECT_EQ(a->Cells(0, 3), "b1");
  EXPECT_EQ(b->Cells(0, 3), "b1");
  EXPECT_EQ(a->Cells(0, 1), "b2");
}

}  // namespace

namespace {

// A grouped grid with merged header and summary rows: columns 1..4 hold
// name, group value, amount and note, column 0 a row label (fixed or not).
std::unique_ptr<TKitStringGrid> GroupedMergedGrid(int FixedCols) {
  auto g = gridtest::NewGrid();
  g->SetColCount(5);
  g->SetRowCount(6);
  g->SetFixedRows(1);
  g->SetFixedCols(FixedCols);
  const QStringList rows[] = {{u"x1"_qs, u"A"_qs, u"1"_qs, u"p"_qs},
                              {u"x2"_qs, u"B"_qs, u"2"_qs, u"q"_qs},
                              {u"x3"_qs, u"A"_qs, u"3"_qs, u"r"_qs},
                              {u"x4"_qs, u"C"_qs, u"4"_qs, u"s"_qs},
                              {u"x5"_qs, u"B"_qs, u"5"_qs, u"t"_qs}};
  for (int c = 0; c < 5; ++c) g->SetCells(c, 0, QStringLiteral("h%1").arg(c));
  for (int r = 1; r <= 5; ++r) {
    g->SetCells(0, r, QStringLiteral("L%1").arg(r));
    for (int c = 0; c < 4; ++c) g->SetCells(c + 1, r, rows[r - 1][c]);
  }
  g->Grouping()->SetSummary(true);
  g->Grouping()->SetMergeHeader(true);
  g->Grouping()->SetMergeSummary(true);
  g->Group(2);
  return g;
}

// What a grouped grid shows, row by row: "+" for a header, "=" for a
// summary row, then the texts of every column.
QStringList GroupedLayout(TKitStringGrid& g) {
  QStringList out;
  for (int r = 0; r < g.RowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < g.ColCount(); ++c) cells << g.GridCells(c, r);
    out << (g.IsNode(r) ? u"+"_qs : g.IsSummary(r) ? u"="_qs : QString()) + cells.join(u'|');
  }
  return out;
}

// Every header and summary row merged whole from column 1 (where grouping
// merges them) to the last column, every other row without merged cells.
QString MergedRowsFault(TKitStringGrid& g) {
  const QString areas = gridtest::MergeFault(g);
  if (!areas.isEmpty()) return areas;
  for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
    const bool group = g.IsNode(r) || g.IsSummary(r);
    for (int c = 0; c < g.ColCount(); ++c) {
      const TPoint base = g.BaseCell(c, r);
      const TPoint want = group && c >= 1 ? TPoint(1, r) : TPoint(c, r);
      if (base != want)
        return QStringLiteral("row %1 (%2), column %3: base %4,%5")
            .arg(r)
            .arg(g.IsNode(r) ? u"header"_qs : g.IsSummary(r) ? u"summary"_qs : u"data"_qs)
            .arg(c)
            .arg(base.X)
            .arg(base.Y);
    }
  }
  return QString();
}

}  // namespace

// Moving a column on a grouped grid with merged header and summary rows,
// every pair of positions (moves to and from column 0, where the node and
// summary graphics are, included), with column 0 fixed and not: the header
// and summary rows stay headers and summaries, merged whole from column 1;
// every header keeps its caption in column 1; every data row's texts move
// as the move rule says; ungrouping gives back every row.
TEST(GridColumnMove, GroupedGridKeepsItsMergedRowsForEveryMove) {
  for (const auto& [fixedCols, contracted] : std::vector<std::pair<int, bool>>{{0, false}, {1, false}, {0, true}, {1, true}}) {
    auto probe = GroupedMergedGrid(fixedCols);
    const int cols = probe->ColCount();
    const QStringList before = GroupedLayout(*probe);
    for (int from = 0; from < cols; ++from)
      for (int to = 0; to < cols; ++to) {
        if (from == to) continue;
        SCOPED_TRACE(QStringLiteral("fixed columns %1, move %2 -> %3%4")
                         .arg(fixedCols)
                         .arg(from)
                         .arg(to)
                         .arg(contracted ? u", first group contracted"_qs : QString())
                         .toStdString());
        auto g = GroupedMergedGrid(fixedCols);
        // A contracted group's rows wait hidden and move with the rest.
        if (contracted) g->ContractNode(1);
        g->MoveColumn(from, to);
        if (contracted) {
          EXPECT_TRUE(g->NodeState(1)) << "still contracted";
          g->ExpandNode(1);
        }
        EXPECT_EQ(MergedRowsFault(*g), QString());
        const QStringList after = GroupedLayout(*g);
        ASSERT_EQ(after.size(), before.size());
        for (int r = 0; r < before.size(); ++r) {
          const bool header = before[r].startsWith(u'+'), summary = before[r].startsWith(u'=');
          EXPECT_EQ(g->IsNode(r), header) << "row " << r;
          EXPECT_EQ(g->IsSummary(r), summary) << "row " << r;
          QStringList was = before[r].mid(header || summary ? 1 : 0).split(u'|');
          const QStringList now = after[r].mid(header || summary ? 1 : 0).split(u'|');
          if (header) {
            EXPECT_EQ(now.value(1), was.value(1)) << "the caption of header row " << r;
            continue;
          }
          const QString moved = was.takeAt(from);
          was.insert(to, moved);
          EXPECT_EQ(now, was) << "row " << r;
        }
        g->UnGroup();
        QStringList rows;
        for (int r = 1; r < g->RowCount(); ++r) {
          QStringList cells;
          for (int c = 0; c < g->ColCount(); ++c) cells << g->Cells(c, r);
          cells.sort();
          rows << cells.join(u',');
        }
        rows.sort();
        EXPECT_EQ(rows, (QStringList{u"1,A,L1,p,x1"_qs, u"2,B,L2,q,x2"_qs, u"3,A,L3,r,x3"_qs, u"4,C,L4,s,x4"_qs,
                                     u"5,B,L5,t,x5"_qs}))
            << "every row back after ungrouping";
      }
  }
}

namespace {

// A footer panel that counts the requests to repaint it.
class TCountingFooterPanel : public TFooterPanel {
 public:
  using TFooterPanel::TFooterPanel;
  void Invalidate() override {
    ++Repaints;
    TFooterPanel::Invalidate();
  }
  int Repaints = 0;
};

class TCountingFooterGrid : public TKitStringGrid {
 public:
  using TKitStringGrid::TKitStringGrid;
  TFooterPanel* CreateFooterPanel() override { return new TCountingFooterPanel(this); }  // owned by the grid
  TCountingFooterPanel* Panel() { return static_cast<TCountingFooterPanel*>(FooterPanel()); }
};

}  // namespace

// The floating footer shows one cell per column: a column move repaints it
// when it is shown, and not when it is hidden.
TEST(GridColumnMove, AShownFloatingFooterIsRepaintedAfterAColumnMove) {
  for (const bool shown : {true, false}) {
    auto g = CreateUnique<TCountingFooterGrid>(nullptr);
    g->SetColCount(5);
    g->SetRowCount(6);
    g->FloatingFooter()->SetVisible(shown);
    const int before = g->Panel()->Repaints;
    g->MoveColumn(1, 3);
    if (shown)
      EXPECT_GT(g->Panel()->Repaints, before) << "shown footer";
    else
      EXPECT_EQ(g->Panel()->Repaints, before) << "hidden footer";
  }
}
