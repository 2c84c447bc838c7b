// Editing a 100,000 x 12 grid by hand, against QTableView over a
// QStandardItemModel of the same size with its default delegate, in the
// same run:
// - BM_GridKeyInEditor / peer BM_TableViewKeyInEditor: one character typed
//   into the open cell editor, then the editor and the grid painted
//   (QWidget::repaint). Every 32 characters the editor's text is emptied,
//   outside the timing.
// - BM_GridEnterToNextEditor / peer BM_TableViewEnterToNextEditor: Return
//   in the open editor (the text stored, the current cell one row down),
//   then F2 opens the next cell's editor, painted. The grid advances on
//   Return by itself (Navigation.AdvanceOnEnter, top to bottom); the table
//   view closes its editor on Return and takes Down before F2.
// - BM_GridSelectedText / peer BM_TableViewSelectedText: the text of the
//   whole 100,000 x 12 selection, cells joined by tabs and rows by CR LF;
//   the peer builds the same text from the model's display data.
// Each key is its press and release sent to the focused editor's widget.
// The view shows the cells the grid shows (the grid's column and row pitch,
// headers as large as its fixed column and row); a view that shows more or
// fewer ends the run with an error.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <memory>

#include "bench/support/BenchSupport.h"
#include "bench/support/TablePeer.h"
#include "grid/interaction/KitGridInplaceEdit.h"
#include "grid/model/KitGrid.h"
#include "platform/vcl/Forms.h"

namespace {

constexpr int kRows = 100000;
constexpr int kCols = 12;

struct TRig {
  std::unique_ptr<TForm> Form;
  TKitStringGrid* Grid = nullptr;
  QStandardItemModel* Model = nullptr;
  QTableView* Table = nullptr;
  // Empty when the view and the grid show the same cells.
  QString Unequal;

  TRig() {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 1300, 520);
    Grid = new TKitStringGrid(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, 640, 500);
    Grid->SetColCount(kCols);
    Grid->SetRowCount(kRows);
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing, goRangeSelect});
    Grid->Navigation()->SetAdvanceOnEnter(true);
    Grid->Navigation()->SetAdvanceDirection(adTopBottom);
    Grid->BeginUpdate();
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) Grid->SetCells(c, r, QStringLiteral("r%1c%2").arg(r).arg(c));
    Grid->EndUpdate();
    Model = new QStandardItemModel(kRows, kCols, Form->Widget());
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) Model->setItem(r, c, new QStandardItem(QStringLiteral("r%1c%2").arg(r).arg(c)));
    Table = new QTableView(Form->Widget());
    Table->setModel(Model);
    Table->setGeometry(650, 0, 640, 500);
    benchpeer::MatchViewToGrid(Table, Grid);
    Form->Show();
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    benchpeer::FitViewToGrid(Table, Grid);
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    Unequal = benchpeer::ShownCellsDiffer(Table, Grid);
  }
};

std::unique_ptr<TRig> TheRig;  // made after the application, gone before it

TRig& Rig() { return *TheRig; }

// False (the run ends with the reason) when the view would paint other
// cells than the grid.
bool SameCells(benchmark::State& state) {
  if (Rig().Unequal.isEmpty()) return true;
  state.SkipWithError(Rig().Unequal.toUtf8().constData());
  return false;
}

void SendKey(QWidget* Widget, int QtKey, const QString& Text = QString()) {
  QKeyEvent press(QEvent::KeyPress, QtKey, Qt::NoModifier, Text);
  QApplication::sendEvent(Widget, &press);
  QKeyEvent release(QEvent::KeyRelease, QtKey, Qt::NoModifier, Text);
  QApplication::sendEvent(Widget, &release);
}

QWidget* Focused() { return QApplication::focusWidget(); }

// The grid's editor open on (1, 1).
void OpenGridEditor(TRig& rig) {
  if (rig.Grid->EditMode()) SendKey(Focused(), Qt::Key_Escape);
  rig.Grid->SetFocus();
  rig.Grid->SetCol(1);
  rig.Grid->SetRow(1);
  rig.Grid->ShowInplaceEdit();
  QApplication::processEvents();
}

void OpenTableEditor(TRig& rig, int Row) {
  const QModelIndex index = rig.Model->index(Row, 1);
  rig.Table->setFocus();
  rig.Table->setCurrentIndex(index);
  rig.Table->edit(index);
  QApplication::processEvents();
}

void BM_GridKeyInEditor(benchmark::State& state) {
  if (!SameCells(state)) return;
  TRig& rig = Rig();
  OpenGridEditor(rig);
  TKitInplaceEdit* edit = rig.Grid->NormalEdit();
  if (!edit || !edit->Visible()) {
    state.SkipWithError("the grid's editor did not open");
    return;
  }
  QWidget* target = Focused();
  int typed = 0;
  edit->SetText(QString());
  for (auto _ : state) {
    if (typed == 32) {
      state.PauseTiming();
      edit->SetText(QString());
      typed = 0;
      state.ResumeTiming();
    }
    const int k = typed % 10;
    SendKey(target, Qt::Key_A + k, QString(QChar(u'a' + k)));
    edit->Widget()->repaint();
    rig.Grid->Widget()->repaint();
    ++typed;
  }
  if (rig.Grid->Cells(1, 1).isEmpty()) state.SkipWithError("nothing reached the cell");
  state.SetItemsProcessed(state.iterations());
}

void BM_TableViewKeyInEditor(benchmark::State& state) {
  if (!SameCells(state)) return;
  TRig& rig = Rig();
  OpenTableEditor(rig, 1);
  QWidget* target = Focused();
  auto* line = qobject_cast<QLineEdit*>(target);
  if (!line) {
    state.SkipWithError("the table's editor did not open");
    return;
  }
  int typed = 0;
  line->clear();
  for (auto _ : state) {
    if (typed == 32) {
      state.PauseTiming();
      line->clear();
      typed = 0;
      state.ResumeTiming();
    }
    const int k = typed % 10;
    SendKey(target, Qt::Key_A + k, QString(QChar(u'a' + k)));
    line->repaint();
    rig.Table->viewport()->repaint();
    ++typed;
  }
  if (line->text().isEmpty()) state.SkipWithError("nothing was typed");
  state.SetItemsProcessed(state.iterations());
}

void BM_GridEnterToNextEditor(benchmark::State& state) {
  if (!SameCells(state)) return;
  TRig& rig = Rig();
  OpenGridEditor(rig);
  int steps = 0;
  for (auto _ : state) {
    if (steps == 1000) {
      state.PauseTiming();
      OpenGridEditor(rig);
      steps = 0;
      state.ResumeTiming();
    }
    SendKey(Focused(), Qt::Key_Return, QStringLiteral("\r"));
    SendKey(Focused(), Qt::Key_F2);
    rig.Grid->Widget()->repaint();
    ++steps;
  }
  if (!rig.Grid->EditMode() || rig.Grid->Row() < 2) state.SkipWithError("the next cell's editor did not open");
  state.SetItemsProcessed(state.iterations());
}

void BM_TableViewEnterToNextEditor(benchmark::State& state) {
  if (!SameCells(state)) return;
  TRig& rig = Rig();
  OpenTableEditor(rig, 1);
  int steps = 0;
  for (auto _ : state) {
    if (steps == 1000) {
      state.PauseTiming();
      OpenTableEditor(rig, 1);
      steps = 0;
      state.ResumeTiming();
    }
    SendKey(Focused(), Qt::Key_Return, QStringLiteral("\r"));
    SendKey(Focused(), Qt::Key_Down);
    SendKey(Focused(), Qt::Key_F2);
    rig.Table->viewport()->repaint();
    ++steps;
  }
  if (!qobject_cast<QLineEdit*>(Focused()) || rig.Table->currentIndex().row() < 2)
    state.SkipWithError("the next cell's editor did not open");
  state.SetItemsProcessed(state.iterations());
}

void BM_GridSelectedText(benchmark::State& state) {
  TRig& rig = Rig();
  if (rig.Grid->EditMode()) SendKey(Focused(), Qt::Key_Escape);
  rig.Grid->SetSelection(TGridRect{0, 0, kCols - 1, kRows - 1});
  qsizetype size = 0;
  for (auto _ : state) {
    const QString text = rig.Grid->SelectedText();
    size = text.size();
    benchmark::DoNotOptimize(size);
  }
  if (size == 0) state.SkipWithError("no text");
  // The text's length, read again outside the timing.
  state.counters["chars"] = double(rig.Grid->SelectedText().size());
}

void BM_TableViewSelectedText(benchmark::State& state) {
  TRig& rig = Rig();
  rig.Table->selectAll();
  qsizetype size = 0;
  for (auto _ : state) {
    const QItemSelection selection = rig.Table->selectionModel()->selection();
    QString text;
    for (const QItemSelectionRange& range : selection) {
      for (int r = range.top(); r <= range.bottom(); ++r) {
        for (int c = range.left(); c <= range.right(); ++c) {
          if (c > range.left()) text += u'\t';
          text += rig.Model->data(rig.Model->index(r, c)).toString();
        }
        if (r < range.bottom()) text += QStringLiteral("\r\n");
      }
    }
    size = text.size();
    benchmark::DoNotOptimize(size);
  }
  if (size == 0) state.SkipWithError("no text");
  state.counters["chars"] = double(size);
}

BENCHMARK(BM_GridKeyInEditor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableViewKeyInEditor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridEnterToNextEditor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableViewEnterToNextEditor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridSelectedText)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TableViewSelectedText)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarks(
      argc, argv, [] { TheRig = std::make_unique<TRig>(); }, [] { TheRig.reset(); });
}
