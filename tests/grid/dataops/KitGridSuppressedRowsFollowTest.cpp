// A suppressed row (0 high) remembers the height it comes back with, and a
// row the suppressing filter took out is marked as the filter's, so that
// switching the filter off gives back its rows and no row the user or the
// program suppressed. Both belong to the row: every operation that puts
// rows in other places carries them along, as it carries the heights.
//
// The check generates its cases: grids of rows with heights of their own,
// some suppressed by the program, the others tested by a suppressing
// filter, then a few random relocations of one kind (a sort on keys, a sort
// on the rows' own partition, SwapRows, MoveRow, MoveRows, or all mixed);
// afterwards, row by row (each known by its name): its height where it
// stands, with the filter switched off, and with every suppression undone.
// KITGRID_MODEL_SEEDS adds seeds to the 40 of each kind.

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <map>

#include "grid/model/KitGrid.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// A grid whose sorts take the rows' own partition, never the keys.
class TSuppressRowPathGrid : public TKitStringGrid {
 public:
  using TKitStringGrid::TKitStringGrid;

 protected:
  bool SortKeysAllowed() override { return false; }
};

enum class TRelocation { SortKeys, SortRows, SwapRows, MoveRow, MoveRows, InsertRemove, Mixed };
const char* const kRelocationNames[] = {
    "sort on keys", "sort on rows", "SwapRows", "MoveRow", "MoveRows", "InsertRows and RemoveRows", "mixed"};

struct TSuppressedRow {
  int Height;
  bool ByProgram;  // suppressed with SuppressRow
  bool ByFilter;   // taken out by the suppressing filter
};

class TSuppressedWalk {
 public:
  TSuppressedWalk(TRelocation Kind, quint32 Seed) : FKind(Kind), FRng(Seed) {
    FGrid = Kind == TRelocation::SortRows ? std::unique_ptr<TKitStringGrid>(CreateUnique<TSuppressRowPathGrid>(nullptr))
                                          : gridtest::NewGrid();
    TKitStringGrid& g = *FGrid;
    const int n = 4 + int(FRng.bounded(6));
    g.SetFixedCols(0);
    g.SetColCount(4);
    g.SetRowCount(n + 1);
    g.SetFixedRows(1);
    g.SetFilterType(ftSuppress);
    for (int i = 0; i < n; ++i) {
      const int r = i + 1;
      const QString name(QChar(u'A' + i));
      g.SetCells(1, r, name);
      const bool fails = FRng.bounded(3) == 0;
      g.SetCells(2, r, fails ? u"0"_qs : u"1"_qs);
      g.SetCells(3, r, QString::number(FRng.bounded(100)));
      const int height = 18 + int(FRng.bounded(30));
      g.SetRowHeights(r, height);
      const bool byProgram = FRng.bounded(4) == 0;
      FRows[name] = TSuppressedRow{height, byProgram, fails && !byProgram};
    }
    for (int r = 1; r <= n; ++r)
      if (FRows[g.Cells(1, r)].ByProgram) g.SuppressRow(r);
    g.Filter()->Add(2, u"!0"_qs, foNONE);
    g.SetFilterActive(true);
  }

  QString Step() {
    TKitStringGrid& g = *FGrid;
    const int first = g.FixedRows(), last = g.RowCount() - 1;
    const auto pick = [&] { return first + int(FRng.bounded(last - first + 1)); };
    TRelocation kind = FKind;
    if (kind == TRelocation::Mixed) kind = TRelocation(FRng.bounded(int(TRelocation::Mixed)));
    switch (kind) {
      case TRelocation::SortKeys:
      case TRelocation::SortRows: {
        const int col = 1 + int(FRng.bounded(3));
        const bool down = FRng.bounded(2) == 0;
        g.SortSettings()->SetDirection(down ? sdDescending : sdAscending);
        g.SortByColumn(col);
        return QStringLiteral("sort by %1 %2").arg(col).arg(down ? u"down"_qs : u"up"_qs);
      }
      case TRelocation::SwapRows: {
        const int a = pick(), b = pick();
        g.SwapRows(a, b);
        return QStringLiteral("SwapRows(%1, %2)").arg(a).arg(b);
      }
      case TRelocation::MoveRow:
      case TRelocation::Mixed: {
        const int a = pick(), b = pick();
        g.MoveRow(a, b);
        return QStringLiteral("MoveRow(%1, %2)").arg(a).arg(b);
      }
      case TRelocation::MoveRows: {
        // A block of rows moved at once, as Ctrl+Up/Down moves the rows of
        // the selection.
        const int a = pick(), count = 1 + int(FRng.bounded(uint32_t(last - a + 1)));
        const int b = first + int(FRng.bounded(uint32_t(last - first + 2)));
        g.MoveRows(a, b, count);
        return QStringLiteral("MoveRows(%1, %2, %3)").arg(a).arg(b).arg(count);
      }
      case TRelocation::InsertRemove: {
        // A row inserted (named, at its own height, never suppressed) or
        // one removed: the rows after it keep what they remember.
        if (FRng.bounded(2) == 0 || last <= first) {
          const int at = first + int(FRng.bounded(uint32_t(last - first + 2)));
          g.InsertRows(at, 1);
          const QString name = QStringLiteral("n%1").arg(++FInserted);
          g.SetCells(1, at, name);
          g.SetCells(2, at, u"1"_qs);
          FRows[name] = TSuppressedRow{g.RowHeights(at), false, false};
          return QStringLiteral("InsertRows(%1, 1)").arg(at);
        }
        const int at = pick();
        g.RemoveRows(at, 1);
        return QStringLiteral("RemoveRows(%1, 1)").arg(at);
      }
    }
    return QString();
  }

  // Each row's height where it stands, by name: "A:0 B:22 ...".
  QString Heights() const {
    QStringList out;
    for (int r = FGrid->FixedRows(); r < FGrid->RowCount(); ++r)
      out << FGrid->Cells(1, r) + u':' + QString::number(FGrid->RowHeights(r));
    return out.join(u' ');
  }

  // The heights the rows must have: suppressed ones 0 (the filter's only
  // while FilterOn), the others their own.
  QString Want(bool FilterOn, bool AnySuppressed) const {
    QStringList out;
    for (int r = FGrid->FixedRows(); r < FGrid->RowCount(); ++r) {
      const TSuppressedRow& row = FRows.at(FGrid->Cells(1, r));
      const bool zero = AnySuppressed && (row.ByProgram || (FilterOn && row.ByFilter));
      out << FGrid->Cells(1, r) + u':' + QString::number(zero ? 0 : row.Height);
    }
    return out.join(u' ');
  }

  // Empty when the grid agrees after the walk, else what differs.
  QString Check() {
    TKitStringGrid& g = *FGrid;
    if (Heights() != Want(true, true)) return u"where they stand: "_qs + Heights() + u"; want "_qs + Want(true, true);
    g.SetFilterActive(false);
    if (Heights() != Want(false, true)) return u"filter off: "_qs + Heights() + u"; want "_qs + Want(false, true);
    g.UnSuppressAllRows();
    if (Heights() != Want(false, false)) return u"all shown: "_qs + Heights() + u"; want "_qs + Want(false, false);
    return QString();
  }

 private:
  TRelocation FKind;
  QRandomGenerator FRng;
  std::unique_ptr<TKitStringGrid> FGrid;
  std::map<QString, TSuppressedRow> FRows;
  int FInserted = 0;
};

}  // namespace

TEST(GridSuppressedRowsFollow, RelocationsCarryTheRememberedHeightsAndTheFilterMarks) {
  bool ok = false;
  const int extra = qEnvironmentVariableIntValue("KITGRID_MODEL_SEEDS", &ok);
  const int seeds = 40 + (ok && extra > 0 ? extra : 0);
  for (int k = 0; k <= int(TRelocation::Mixed); ++k) {
    const auto kind = TRelocation(k);
    int failures = 0;
    for (int s = 0; s < seeds && failures < 2; ++s) {
      TSuppressedWalk walk(kind, quint32(5810 + 97 * k + s));
      QStringList steps;
      for (int i = 0; i < 4; ++i) steps << walk.Step();
      const QString fault = walk.Check();
      if (fault.isEmpty()) continue;
      ++failures;
      ADD_FAILURE() << kRelocationNames[k] << ", seed " << s << ": " << steps.join(u"; "_qs).toStdString() << "\n  "
                    << fault.toStdString();
    }
  }
}
