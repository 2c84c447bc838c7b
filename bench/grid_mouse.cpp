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
//   header section with sorting enabled over a QSortFilterProxyModel;
// - BM_GridMoveColumn: MoveColumn on 1,000,000 rows (and back, untimed).
// Each step alternates its direction so the view never reaches an end.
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

class TTableModel : public QAbstractTableModel {
 public:
  explicit TTableModel(int Rows) : FRows(Rows) {}
  int rowCount(const QModelIndex& = QModelIndex()) const override { return FRows; }
  int columnCount(const QModelIndex& = QModelIndex()) const override { return kCols; }
  QVariant data(const QModelIndex& Index, int Role) const override {
    if (Role != Qt::DisplayRole) return QVariant();
    return Text(Index.column(), Index.row());
  }

 private:
  int FRows;
};

struct TRig {
  std::unique_ptr<TForm> Form;
  TKitStringGrid* Grid = nullptr;
  TKitStringGrid* SortGrid = nullptr;
  std::unique_ptr<TTableModel> Model;
  std::unique_ptr<QTableView> View;
  std::unique_ptr<TTableModel> SortModel;
  std::unique_ptr<QSortFilterProxyModel> Proxy;
  std::unique_ptr<QTableView> SortView;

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

    Model = std::make_unique<TTableModel>(kBigRows);
    View = std::make_unique<QTableView>();
    View->setModel(Model.get());
    View->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    View->verticalHeader()->setDefaultSectionSize(24);
    View->setGeometry(0, 0, 440, 600);
    View->show();

    SortModel = std::make_unique<TTableModel>(kSortRows);
    Proxy = std::make_unique<QSortFilterProxyModel>();
    Proxy->setSourceModel(SortModel.get());
    SortView = std::make_unique<QTableView>();
    SortView->setModel(Proxy.get());
    SortView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    SortView->setSortingEnabled(true);
    SortView->setGeometry(450, 0, 440, 600);
    SortView->show();
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
  }
};

std::unique_ptr<TRig> TheRig;

void WheelAndPaint(QWidget* Target, QWidget* Painted, int Delta) {
  const QPointF at(100, 100);
  QWheelEvent e(at, Target->mapToGlobal(at), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(Target, &e);
  Painted->repaint();
}

void BM_GridWheelNotch(benchmark::State& state) {
  TRig& rig = *TheRig;
  rig.Grid->SetTopRow(kBigRows / 2);
  int i = 0;
  for (auto _ : state) WheelAndPaint(rig.Grid->Widget(), rig.Grid->Widget(), (i++ % 2) ? 120 : -120);
  if (rig.Grid->TopRow() == kBigRows / 2 && state.iterations() % 2 == 1) state.SkipWithError("the grid did not scroll");
}

void BM_TableViewWheelNotch(benchmark::State& state) {
  TRig& rig = *TheRig;
  rig.View->verticalScrollBar()->setValue(kBigRows / 2);
  int i = 0;
  for (auto _ : state) WheelAndPaint(rig.View->viewport(), rig.View->viewport(), (i++ % 2) ? 120 : -120);
}

void BM_GridThumbStep(benchmark::State& state) {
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
  TRig& rig = *TheRig;
  const TRect header = rig.SortGrid->CellRect(1, 0);
  const QPoint at((header.Left + header.Right) / 2, (header.Top + header.Bottom) / 2);
  for (auto _ : state) ClickAndPaint(rig.SortGrid->Widget(), at, rig.SortGrid->Widget());
  if (rig.SortGrid->SortSettings()->Column() != 1) state.SkipWithError("the click did not sort");
}

void BM_TableViewHeaderClickSort(benchmark::State& state) {
  TRig& rig = *TheRig;
  QHeaderView* header = rig.SortView->horizontalHeader();
  const QPoint at(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2);
  for (auto _ : state) {
    ClickAndPaint(header->viewport(), at, rig.SortView->viewport());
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
