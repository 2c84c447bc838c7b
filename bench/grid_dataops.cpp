// The grid's data operations at scale next to their peers, in one run, on
// the same lead-like rows (name, post code, town out of 2,000, activity out
// of 500, phone number; a fixed seed):
//  - sorting 1,000,000 rows by (town ascending, name descending): the grid's
//    QSortIndexed, GNU sort on the same rows as a tab-separated file
//    (LC_ALL=C, one thread, output to a file), sqlite3 (an in-memory table
//    without index, ORDER BY, every row stepped), std::stable_sort of the
//    row numbers by the same keys;
//  - a filter of one town over 1,000,000 rows: the grid's ApplyFilter, a
//    QSortFilterProxyModel over a table model of the same texts (the
//    anchored town as its pattern, rows counted), sqlite's WHERE (every
//    matching row stepped);
//  - RemoveAllFilters after that filter on 1,000,000 rows;
//  - one narrow-down keystroke (the first: every row tested) on 100,000 rows;
//  - grouping 100,000 rows by town with a sum per group (the automatic sort
//    for grouping included);
//  - reading the disjunct picks while taking them off, as a program walks
//    them: 20,000 and 80,000 picked cells, each read by its index (the
//    first, or the last) and then unpicked, beside a plain container doing
//    the same (a std::deque of the cells and a hashed set of them); 20,000
//    to 320,000 rows picked one by one and unpicked from the last.
// Before the sort timings the grid's order is checked against sqlite's (the
// (town, name) sequence of both): a difference ends the run.
//
//   cmake --build build/default -j3 --target bench_grid_dataops
//   taskset -c 5 build/default/bench/bench_grid_dataops
//   taskset -c 5 build/default/bench/bench_grid_dataops --benchmark_filter=Picks

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <numeric>
#include <random>
#include <unordered_set>
#include <vector>

#include "grid/model/KitGrid.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int kName = 0, kPostCode = 1, kTown = 2, kActivity = 3, kPhone = 4, kCols = 5;
const QString kTheTown = QStringLiteral("Ville-17");

using TColumns = std::vector<QStringList>;

TColumns MakeRows(int Rows) {
  static const char* const first[] = {"Boulangerie", "Garage",    "Cabinet",   "Plomberie", "Hotel", "Pharmacie",
                                      "Librairie",   "Fleuriste", "Brasserie", "Atelier",   "Salon", "Agence"};
  static const char* const last[] = {"Dupont", "Martin",  "Bernard",  "Petit",  "Durand", "Leroy", "Moreau",
                                     "Simon",  "Laurent", "Lefebvre", "Michel", "Garcia", "David", "Bertrand"};
  std::mt19937 random(20261211);
  TColumns d(kCols);
  for (QStringList& c : d) c.reserve(Rows);
  for (int i = 0; i < Rows; ++i) {
    d[kName] << QStringLiteral("%1 %2 %3")
                    .arg(QString::fromLatin1(first[random() % 12]))
                    .arg(QString::fromLatin1(last[random() % 14]))
                    .arg(random() % 100000);
    d[kPostCode] << QStringLiteral("%1").arg(1000 + random() % 94000, 5, 10, QChar(u'0'));
    d[kTown] << QStringLiteral("Ville-%1").arg(random() % 2000);
    d[kActivity] << QStringLiteral("Activite %1").arg(random() % 500);
    d[kPhone] << QStringLiteral("0%1 %2 %3 %4 %5")
                     .arg(1 + random() % 9)
                     .arg(random() % 100, 2, 10, QChar(u'0'))
                     .arg(random() % 100, 2, 10, QChar(u'0'))
                     .arg(random() % 100, 2, 10, QChar(u'0'))
                     .arg(random() % 100, 2, 10, QChar(u'0'));
  }
  return d;
}

const TColumns& Rows1M() {
  static const TColumns d = MakeRows(1000000);
  return d;
}
const TColumns& Rows100k() {
  static const TColumns d = MakeRows(100000);
  return d;
}

std::unique_ptr<TKitStringGrid> FilledGrid(const TColumns& d) {
  const int rows = int(d[0].size());
  auto g = CreateUnique<TKitStringGrid>(nullptr);
  g->SetColCount(kCols);
  g->SetRowCount(rows + 1);
  g->SetFixedRows(1);
  g->SetFixedCols(0);
  g->SetFixedRowAlways(true);
  g->BeginUpdate();
  for (int c = 0; c < kCols; ++c) {
    g->SetCells(c, 0, QStringLiteral("Col %1").arg(c));
    for (int r = 0; r < rows; ++r) g->SetCells(c, r + 1, d[size_t(c)][r]);
  }
  g->EndUpdate();
  return g;
}

// One grid of a million rows for every benchmark that leaves it as it found
// it.
TKitStringGrid& Grid1M() {
  static std::unique_ptr<TKitStringGrid> g = FilledGrid(Rows1M());
  return *g;
}

void SortTownNameDesc(TKitStringGrid& g) {
  g.SortIndexes()->Clear();
  g.SortIndexes()->AddIndex(kTown, true);
  g.SortIndexes()->AddIndex(kName, false);
  g.QSortIndexed();
}

// ---------------------------------------------------------------------------
// sqlite

struct TSqlite {
  sqlite3* Db = nullptr;
  explicit TSqlite(const TColumns& d) {
    if (sqlite3_open(":memory:", &Db) != SQLITE_OK) std::abort();
    sqlite3_exec(Db, "CREATE TABLE t(name TEXT, postcode TEXT, town TEXT, activity TEXT, phone TEXT)", nullptr, nullptr,
                 nullptr);
    sqlite3_exec(Db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(Db, "INSERT INTO t VALUES(?,?,?,?,?)", -1, &ins, nullptr);
    std::vector<QByteArray> utf8(kCols);
    for (qsizetype r = 0; r < d[0].size(); ++r) {
      for (int c = 0; c < kCols; ++c) {
        utf8[size_t(c)] = d[size_t(c)][r].toUtf8();
        sqlite3_bind_text(ins, c + 1, utf8[size_t(c)].constData(), int(utf8[size_t(c)].size()), SQLITE_STATIC);
      }
      sqlite3_step(ins);
      sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(Db, "COMMIT", nullptr, nullptr, nullptr);
  }
  ~TSqlite() { sqlite3_close(Db); }
  // Steps every row of the query; the first column of each row to Out.
  int64_t Run(const char* Sql, std::vector<int64_t>* Out = nullptr) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(Db, Sql, -1, &st, nullptr) != SQLITE_OK) std::abort();
    int64_t n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      if (Out != nullptr) Out->push_back(sqlite3_column_int64(st, 0));
      ++n;
    }
    sqlite3_finalize(st);
    return n;
  }
};

TSqlite& Sqlite1M() {
  static TSqlite s(Rows1M());
  return s;
}

// The grid's sorted order against sqlite's: the (town, name) texts row by
// row (rows equal in both may stand in either order).
void CrossCheckOrder() {
  static bool checked = false;
  if (checked) return;
  checked = true;
  TKitStringGrid& g = Grid1M();
  SortTownNameDesc(g);
  std::vector<int64_t> ids;
  Sqlite1M().Run("SELECT rowid FROM t ORDER BY town ASC, name DESC", &ids);
  const TColumns& d = Rows1M();
  int64_t differ = 0;
  for (size_t i = 0; i < ids.size(); ++i) {
    const int r = int(ids[i]) - 1;
    if (g.Cells(kTown, int(i) + 1) != d[kTown][r] || g.Cells(kName, int(i) + 1) != d[kName][r]) ++differ;
  }
  g.QUnSort();
  std::fprintf(stderr, "cross-check: %zu rows, %lld differ from sqlite's order\n", ids.size(),
               static_cast<long long>(differ));
  if (differ != 0 || ids.size() != size_t(d[0].size())) std::exit(1);
}

// ---------------------------------------------------------------------------
// Sorting a million rows

void BM_Sort1M_Grid_TownAscNameDesc(benchmark::State& state) {
  CrossCheckOrder();
  TKitStringGrid& g = Grid1M();
  for (auto _ : state) {
    SortTownNameDesc(g);
    state.PauseTiming();
    g.QUnSort();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_Sort1M_Grid_TownAscNameDesc)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Sort1M_GnuSort_TownAscNameDesc(benchmark::State& state) {
  QTemporaryDir dir;
  const QString in = dir.filePath(QStringLiteral("rows.tsv"));
  {
    const TColumns& d = Rows1M();
    QFile f(in);
    if (!f.open(QIODevice::WriteOnly)) std::abort();
    QByteArray buf;
    for (qsizetype r = 0; r < d[0].size(); ++r) {
      for (int c = 0; c < kCols; ++c) {
        if (c > 0) buf += '\t';
        buf += d[size_t(c)][r].toUtf8();
      }
      buf += '\n';
      if (buf.size() > (1 << 20)) {
        f.write(buf);
        buf.clear();
      }
    }
    f.write(buf);
  }
  const QString out = dir.filePath(QStringLiteral("sorted.tsv"));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  for (auto _ : state) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("sort"), {u"--parallel=1"_qs, u"-t\t"_qs, u"-k3,3"_qs, u"-k1,1r"_qs, u"-o"_qs, out, in});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) state.SkipWithError("sort failed");
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_Sort1M_GnuSort_TownAscNameDesc)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Sort1M_Sqlite_TownAscNameDesc(benchmark::State& state) {
  TSqlite& s = Sqlite1M();
  for (auto _ : state) benchmark::DoNotOptimize(s.Run("SELECT rowid FROM t ORDER BY town ASC, name DESC"));
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_Sort1M_Sqlite_TownAscNameDesc)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Sort1M_StdStableSort_TownAscNameDesc(benchmark::State& state) {
  const TColumns& d = Rows1M();
  std::vector<int> order(size_t(d[0].size()));
  for (auto _ : state) {
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      const int t = QString::compare(d[kTown][a], d[kTown][b]);
      if (t != 0) return t < 0;
      return QString::compare(d[kName][a], d[kName][b]) > 0;
    });
    benchmark::DoNotOptimize(order.data());
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_Sort1M_StdStableSort_TownAscNameDesc)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// ---------------------------------------------------------------------------
// A filter of one town over a million rows, and removing it

void BM_Filter1M_Grid_OneTown(benchmark::State& state) {
  TKitStringGrid& g = Grid1M();
  for (auto _ : state) {
    g.Filter()->Add(kTown, kTheTown, foNONE);
    g.ApplyFilter();
    state.PauseTiming();
    state.counters["rows"] = double(g.RowCount() - 1);
    g.RemoveAllFilters();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Filter1M_Grid_OneTown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_RemoveAllFilters1M_Grid(benchmark::State& state) {
  TKitStringGrid& g = Grid1M();
  for (auto _ : state) {
    state.PauseTiming();
    g.Filter()->Add(kTown, kTheTown, foNONE);
    g.ApplyFilter();
    state.ResumeTiming();
    g.RemoveAllFilters();
  }
  state.counters["rows"] = double(g.RowCount() - 1);
}
BENCHMARK(BM_RemoveAllFilters1M_Grid)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

class TTableModel : public QAbstractTableModel {
 public:
  explicit TTableModel(const TColumns& D) : FData(D) {}
  int rowCount(const QModelIndex& = QModelIndex()) const override { return int(FData[0].size()); }
  int columnCount(const QModelIndex& = QModelIndex()) const override { return kCols; }
  QVariant data(const QModelIndex& Index, int Role) const override {
    if (Role != Qt::DisplayRole) return QVariant();
    return FData[size_t(Index.column())][Index.row()];
  }

 private:
  const TColumns& FData;
};

void BM_Filter1M_QSortFilterProxyModel_OneTown(benchmark::State& state) {
  TTableModel model(Rows1M());
  QSortFilterProxyModel proxy;
  proxy.setSourceModel(&model);
  proxy.setFilterKeyColumn(kTown);
  int rows = 0;
  for (auto _ : state) {
    proxy.setFilterRegularExpression(QRegularExpression(u"^"_qs + QRegularExpression::escape(kTheTown) + u"$"_qs));
    rows = proxy.rowCount();
    state.PauseTiming();
    proxy.setFilterRegularExpression(QRegularExpression());
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_Filter1M_QSortFilterProxyModel_OneTown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Filter1M_Sqlite_OneTown(benchmark::State& state) {
  TSqlite& s = Sqlite1M();
  const QByteArray sql = "SELECT rowid FROM t WHERE town = '" + kTheTown.toUtf8() + "'";
  int64_t rows = 0;
  for (auto _ : state) rows = s.Run(sql.constData());
  state.counters["rows"] = double(rows);
}
BENCHMARK(BM_Filter1M_Sqlite_OneTown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// ---------------------------------------------------------------------------
// 100,000 rows: a narrow-down keystroke, grouping with sums

void BM_NarrowDown100k_FirstKeystroke(benchmark::State& state) {
  auto g = FilledGrid(Rows100k());
  for (auto _ : state) {
    g->NarrowDown(u"b"_qs, kName);
    state.PauseTiming();
    state.counters["rows"] = double(g->RowCount() - 1);
    g->NarrowDown(QString(), kName);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_NarrowDown100k_FirstKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_NarrowDown100k_NextKeystroke(benchmark::State& state) {
  auto g = FilledGrid(Rows100k());
  for (auto _ : state) {
    state.PauseTiming();
    g->NarrowDown(u"b"_qs, kName);
    state.ResumeTiming();
    g->NarrowDown(u"bo"_qs, kName);
    state.PauseTiming();
    state.counters["rows"] = double(g->RowCount() - 1);
    g->NarrowDown(QString(), kName);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_NarrowDown100k_NextKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_Group100k_Grid_TownWithSum(benchmark::State& state) {
  auto g = FilledGrid(Rows100k());
  for (auto _ : state) {
    g->Group(kTown);
    g->GroupSum(kPostCode > kTown ? kPostCode - 1 : kPostCode);
    state.PauseTiming();
    state.counters["groups"] = double(g->NumNodes());
    g->UnGroup();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Group100k_Grid_TownWithSum)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Group100k_Sqlite_TownWithSum(benchmark::State& state) {
  static TSqlite s(Rows100k());
  int64_t groups = 0;
  for (auto _ : state) groups = s.Run("SELECT town, sum(CAST(postcode AS INTEGER)) FROM t GROUP BY town ORDER BY town");
  state.counters["groups"] = double(groups);
}
BENCHMARK(BM_Group100k_Sqlite_TownWithSum)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// ---------------------------------------------------------------------------
// Reading the disjunct picks while taking them off

// A grid of 100 columns with N cells picked, row by row.
std::unique_ptr<TKitStringGrid> PickedCells(int N) {
  auto g = CreateUnique<TKitStringGrid>(nullptr);
  g->SetFixedCols(0);
  g->SetFixedRows(0);
  g->SetColCount(100);
  g->SetRowCount(N / 100 + 1);
  g->MouseActions()->SetDisjunctCellSelect(true);
  for (int i = 0; i < N; ++i) g->SetSelectedCells(i % 100, i / 100, true);
  return g;
}

void BM_Picks_Grid_CellsReadFirstAndUnpicked(benchmark::State& state) {
  const int n = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto g = PickedCells(n);
    state.ResumeTiming();
    while (g->SelectedCellsCount() > 0) {
      const TGridCoord c = g->GetSelectedCell(0);
      g->SetSelectedCells(c.X, c.Y, false);
    }
    state.PauseTiming();
    g.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Picks_Grid_CellsReadFirstAndUnpicked)
    ->Arg(20000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_Picks_Grid_CellsReadLastAndUnpicked(benchmark::State& state) {
  const int n = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto g = PickedCells(n);
    state.ResumeTiming();
    for (int i = g->SelectedCellsCount() - 1; i >= 0; --i) {
      const TGridCoord c = g->GetSelectedCell(i);
      g->SetSelectedCells(c.X, c.Y, false);
    }
    state.PauseTiming();
    g.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Picks_Grid_CellsReadLastAndUnpicked)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Picks_Grid_RowsReadLastAndUnpicked(benchmark::State& state) {
  const int n = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto g = CreateUnique<TKitStringGrid>(nullptr);
    g->SetRowCount(n + 1);
    g->MouseActions()->SetDisjunctRowSelect(true);
    state.ResumeTiming();
    for (int r = 1; r <= n; ++r) g->SetRowSelect(r, true);
    for (int i = g->SelectedRows()->Count() - 1; i >= 0; --i) g->SetRowSelect(g->GetSelectedRow(i), false);
    state.PauseTiming();
    g.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Picks_Grid_RowsReadLastAndUnpicked)
    ->Arg(20000)
    ->Arg(80000)
    ->Arg(320000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same walk over a plain container: the cells in a std::deque in the
// order they were picked and a hashed set of them, the first read and
// taken off both.
void BM_Picks_PlainDeque_CellsReadFirstAndRemoved(benchmark::State& state) {
  const int n = int(state.range(0));
  const auto key = [](const TGridCoord& c) { return (uint64_t(uint32_t(c.Y)) << 32) | uint32_t(c.X); };
  for (auto _ : state) {
    state.PauseTiming();
    std::deque<TGridCoord> order;
    std::unordered_set<uint64_t> set;
    for (int i = 0; i < n; ++i) {
      const TGridCoord c{i % 100, i / 100};
      order.push_back(c);
      set.insert(key(c));
    }
    state.ResumeTiming();
    while (!order.empty()) {
      const TGridCoord c = order.front();
      set.erase(key(c));
      order.pop_front();
    }
    benchmark::DoNotOptimize(set.size());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Picks_PlainDeque_CellsReadFirstAndRemoved)
    ->Arg(20000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  FormatSettings = TFormatSettings::Create(QStringLiteral("en-US"));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
