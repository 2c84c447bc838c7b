// The grid under the mouse against QTableView over a minimal
// QAbstractTableModel holding the same texts, in the same run:
// - BM_GridWheelNotch / peer BM_TableViewWheelNotch: one wheel notch down
//   (the grid scrolls its rows, waScroll) delivered to the widget, then the
//   widget painted at once (QWidget::repaint); on 1,000,000 x 12 cells;
// - BM_GridThumbStep / peer BM_TableViewThumbStep: one step of a thumb
//   drag (WM_VSCROLL SB_THUMBTRACK for the grid, the scroll bar's slider
//   moved for the view), then the repaint; the grid tracks the thumb
//   (goThumbTracking);
// - BM_GridHeaderClickSort: a left click on a header cell of 100,000 rows
//   with the results grid's look and a header row (the click sorts), to the
//   repaint; peer BM_TableViewHeaderClickSort: a click on the view's
//   header section with sorting enabled over a QSortFilterProxyModel whose
//   order is the grid's: texts compared by their UTF-16 units, equal cells
//   ordered by the columns to their right (the grid's sort cascades so).
//   After the peer's clicks the grid is sorted as the view is (untimed),
//   and a row whose texts differ between the two ends the run with an
//   error;
// - BM_GridMoveColumn: MoveColumn on 1,000,000 rows (and back, untimed).
// Each step alternates its direction so the view never reaches an end.
// Each view shows the cells its grid shows (the grid's column and row
// pitch, headers as large as its fixed columns and rows, none where it has
// none); a view that shows more or fewer ends the run with an error.
//
//   cmake --build build/default -j3 --target bench_grid_mouse
//   build/default/bench/bench_grid_mouse

#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QWheelEvent>
#include <memory>
#include <random>
#include <set>

#include "bench/support/BenchSupport.h"
#include "bench/support/TablePeer.h"
#include "grid/model/KitGrid.h"
#include "platform/vcl/Forms.h"

namespace {

constexpr int kBigRows = 1000000, kCols = 12, kSortRows = 100000;

// A pool of texts shared by both sides (the cells hold copies that share
// their data).
const std::vector<QString>& Pool() {
  static const std::vector<QString> pool = [] {
    std::mt19937 random(34);
    std::vector<QString> p;
    for (int i = 0; i < 4096; ++i)
      p.push_back(QStringLiteral("Lead %1 %2").arg(random() % 100000).arg(QChar(u'A' + int(random() % 26))));
    return p;
  }();
  return pool;
}
const QString& Text(int c, int r) { return Pool()[size_t((r * 7 + c * 131) % 4096)]; }

// Row r of the model holds the texts of the grid's row r + First.
class TTableModel : public QAbstractTableModel {
 public:
  TTableModel(int Rows, int First) : FRows(Rows), FFirst(First) {}
  int rowCount(const QModelIndex& = QModelIndex()) const override { return FRows; }
  int columnCount(const QModelIndex& = QModelIndex()) const override { return kCols; }
  QVariant data(const QModelIndex& Index, int Role) const override {
    if (Role != Qt::DisplayRole) return QVariant();
    return Text(Index.column(), Index.row() + FFirst);
  }

 private:
  int FRows;
  int FFirst;
};

// The grid's order for a header click: the clicked column, then, where
// its texts are equal, each column to its right in turn.
class TCascadeProxy : public QSortFilterProxyModel {
 protected:
  bool lessThan(const QModelIndex& Left, const QModelIndex& Right) const override {
    const QAbstractItemModel* source = sourceModel();
    for (int c = Left.column(); c < source->columnCount(); ++c) {
      const int order =
          source->index(Left.row(), c).data().toString().compare(source->index(Right.row(), c).data().toString());
      if (order != 0) return order < 0;
    }
    return false;
  }
};

struct TRig {
  std::unique_ptr<TForm> Form;
  TKitStringGrid* Grid = nullptr;
  TKitStringGrid* SortGrid = nullptr;
  std::unique_ptr<TTableModel> Model;
  std::unique_ptr<QTableView> View;
  std::unique_ptr<TTableModel> SortModel;
  std::unique_ptr<TCascadeProxy> Proxy;
  std::unique_ptr<QTableView> SortView;
  // Empty when each view shows the cells of its grid.
  QString Unequal;

  TRig() {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 900, 700);
    Grid = Create<TKitStringGrid>(Form.get());
    Grid->SetBounds(0, 0, 440, 600);
    Grid->SetColCount(kCols);
    Grid->SetRowCount(kBigRows + 1);
    Grid->BeginUpdate();
    for (int r = 0; r <= kBigRows; ++r)
      for (int c = 0; c < kCols; ++c) Grid->SetCells(c, r, Text(c, r));
    Grid->EndUpdate();
    Grid->MouseActions()->SetWheelAction(waScroll);
    // The rows follow the thumb while it is dragged (as the view's do).
    Grid->SetOptions(Grid->Options() + TGridOptions{goThumbTracking});
    Grid->SetParent(Form.get());

    // The results grid's look with a header row that sorts.
    SortGrid = Create<TKitStringGrid>(Form.get());
    SortGrid->SetBounds(450, 0, 440, 600);
    SortGrid->SetColCount(kCols);
    SortGrid->SetRowCount(kSortRows + 1);
    SortGrid->SetFixedCols(0);
    SortGrid->SetFixedRows(1);
    SortGrid->SetDefaultRowHeight(22);
    SortGrid->SetOptions(SortGrid->Options() + TGridOptions{goEditing, goRangeSelect});
    SortGrid->SetFlat(true);
    SortGrid->SetLook(glClassic);
    SortGrid->Font()->SetName(QStringLiteral("Tahoma"));
    SortGrid->Font()->SetHeight(11);
    SortGrid->SetActiveRowShow(true);
    SortGrid->SetActiveCellShow(true);
    SortGrid->SetFormatType(ftExcel);
    SortGrid->SetURLShow(true);
    SortGrid->SortSettings()->SetShow(true);
    SortGrid->SortSettings()->SetRow(0);
    SortGrid->BeginUpdate();
    for (int c = 0; c < kCols; ++c) SortGrid->SetCells(c, 0, QStringLiteral("Col %1").arg(c));
    for (int r = 1; r <= kSortRows; ++r)
      for (int c = 0; c < kCols; ++c) SortGrid->SetCells(c, r, Text(c, r));
    SortGrid->EndUpdate();
    SortGrid->SetParent(Form.get());
    Form->Show();

    Model = std::make_unique<TTableModel>(kBigRows, 1);
    View = std::make_unique<QTableView>();
    View->setModel(Model.get());
    View->setGeometry(0, 0, 440, 600);
    benchpeer::MatchViewToGrid(View.get(), Grid);
    View->show();

    SortModel = std::make_unique<TTableModel>(kSortRows, 1);
    Proxy = std::make_unique<TCascadeProxy>();
    Proxy->setSourceModel(SortModel.get());
    SortView = std::make_unique<QTableView>();
    SortView->setModel(Proxy.get());
    SortView->setSortingEnabled(true);
    SortView->setGeometry(450, 0, 440, 600);
    benchpeer::MatchViewToGrid(SortView.get(), SortGrid);
    SortView->show();
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    benchpeer::FitViewToGrid(View.get(), Grid);
    benchpeer::FitViewToGrid(SortView.get(), SortGrid);
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    Unequal = benchpeer::ShownCellsDiffer(View.get(), Grid);
    if (Unequal.isEmpty()) Unequal = benchpeer::ShownCellsDiffer(SortView.get(), SortGrid);
  }
};

std::unique_ptr<TRig> TheRig;

// False (the run ends with the reason) when a view would paint other cells
// than its grid.
bool SameCells(benchmark::State& state) {
  if (TheRig->Unequal.isEmpty()) return true;
  state.SkipWithError(TheRig->Unequal.toUtf8().constData());
  return false;
}

void WheelAndPaint(QWidget* Target, QWidget* Painted, int Delta) {
  const QPointF at(100, 100);
  QWheelEvent e(at, Target->mapToGlobal(at), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(Target, &e);
  Painted->repaint();
}

void BM_GridWheelNotch(benchmark::State& state) {
  if (!SameCells(state)) return;
  TRig& rig = *TheRig;
  rig.Grid->SetTopRow(kBigRows / 2);
  int i = 0;
  for (auto _ : state) WheelAndPaint(rig.Grid->Widget(), rig.Grid->Widget(), (i++ % 2) ? 120 : -120);
  if (rig.Grid->TopRow() == kBigRows / 2 && state.iterations() % 2 == 1) state.SkipWithError("the grid did not scroll");
}

void BM_TableViewWheelNotch(benchmark::State& state) {
  if (!SameCells(state)) return;
  TRig& rig = *TheRig;
  rig.View->verticalScrollBar()->setValue(kBigRows / 2);
  int i = 0;
  for (auto _ : state) WheelAndPaint(rig.View->viewport(), rig.View->viewport(), (i++ % 2) ? 120 : -120);
}

void BM_GridThumbStep(benchmark::State& state) {
  if (!SameCells(state)) return;
  TRig& rig = *TheRig;
  int i = 0;
  std::set<int> tops;
  for (auto _ : state) {
    const int pos = 40 + (i++ % 2) * 20;  // of the 0..127 thumb range
    rig.Grid->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, pos), 0);
    rig.Grid->Widget()->repaint();
    if (tops.size() < 3) tops.insert(rig.Grid->TopRow());
  }
  rig.Grid->Perform(WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
  if (state.iterations() > 1 && tops.size() < 2) state.SkipWithError("the thumb did not move the rows");
}

void BM_TableViewThumbStep(benchmark::State& state) {
  if (!SameCells(state)) return;
  TRig& rig = *TheRig;
  QScrollBar* bar = rig.View->verticalScrollBar();
  int i = 0;
  std::set<int> values;
  for (auto _ : state) {
    const int pos = bar->maximum() / 127 * (40 + (i++ % 2) * 20);
    bar->setSliderPosition(pos);
    rig.View->viewport()->repaint();
    if (values.size() < 3) values.insert(bar->value());
  }
  if (state.iterations() > 1 && values.size() < 2) state.SkipWithError("the view did not scroll");
}

void ClickAndPaint(QWidget* Target, QPoint At, QWidget* Painted) {
  QMouseEvent press(QEvent::MouseButtonPress, At, Target->mapToGlobal(At), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(Target, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, At, Target->mapToGlobal(At), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(Target, &release);
  Painted->repaint();
}

void BM_GridHeaderClickSort(benchmark::State& state) {
  if (!SameCells(state)) return;
  TRig& rig = *TheRig;
  const TRect header = rig.SortGrid->CellRect(1, 0);
  const QPoint at((header.Left + header.Right) / 2, (header.Top + header.Bottom) / 2);
  for (auto _ : state) ClickAndPaint(rig.SortGrid->Widget(), at, rig.SortGrid->Widget());
  if (rig.SortGrid->SortSettings()->Column() != 1) state.SkipWithError("the click did not sort");
}

void BM_TableViewHeaderClickSort(benchmark::State& state) {
  if (!SameCells(state)) return;
  TRig& rig = *TheRig;
  QHeaderView* header = rig.SortView->horizontalHeader();
  const QPoint at(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2);
  for (auto _ : state) {
    ClickAndPaint(header->viewport(), at, rig.SortView->viewport());
  }
  // The grid sorted as the view is now, row for row the same texts from
  // the sorted column on (rows equal there may stand in any order).
  const TSortDirection direction = header->sortIndicatorOrder() == Qt::AscendingOrder ? sdAscending : sdDescending;
  if (rig.SortGrid->SortSettings()->Column() != 1 || rig.SortGrid->SortSettings()->Direction() != direction)
    rig.SortGrid->Sort(1, direction);
  for (int r = 0; r < kSortRows; ++r)
    for (int c = 1; c < kCols; ++c)
      if (rig.Proxy->index(r, c).data().toString() != rig.SortGrid->Cells(c, r + 1)) {
        state.SkipWithError(
            QStringLiteral("the view's row %1 is not the grid's (column %2)").arg(r).arg(c).toUtf8().constData());
        return;
      }
}

void BM_GridMoveColumn(benchmark::State& state) {
  TRig& rig = *TheRig;
  for (auto _ : state) {
    rig.Grid->MoveColumn(2, 9);
    state.PauseTiming();
    rig.Grid->MoveColumn(9, 2);
    state.ResumeTiming();
  }
}

BENCHMARK(BM_GridWheelNotch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TableViewWheelNotch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GridThumbStep)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TableViewThumbStep)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GridHeaderClickSort)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);
BENCHMARK(BM_TableViewHeaderClickSort)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);
BENCHMARK(BM_GridMoveColumn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarks(
      argc, argv, [] { TheRig = std::make_unique<TRig>(); }, [] { TheRig.reset(); });
}
