// Moving the current cell across 12 columns of 12 control editor kinds with
// each cell's editor shown, against QTableView with a delegate that opens a
// QSpinBox, a QDateEdit or a QComboBox by column, in the same run:
// - BM_GridEditorPerColumn: the open editor closes (its value stored), the
//   next column becomes current, its editor opens over the cell with the
//   cell's value, and the grid and the editor are painted (repaint).
// - BM_TableViewEditorPerColumn: the next column's index becomes current
//   (the open editor commits and closes), edit() opens the delegate's
//   editor, the view and the editor are painted.
// One iteration is one editor shown; the columns wrap from the last to the
// first.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <memory>

#include "bench/support/BenchSupport.h"
#include "grid/interaction/KitGridCellEditors.h"
#include "grid/model/KitGrid.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

namespace {

// Text is written to the grid only from row 1 on, while the model below fills row 0 too; both
// benchmarks edit row 1, so both have a value there.
constexpr int kRows = 50;
constexpr int kCols = 12;

// Indexed by column. OnGetEditorType hands these kinds to the grid, and ValueFor picks a text that
// suits each kind. edEditBtn and edButton fall to ValueFor's default text.
const TEditorType kKinds[kCols] = {edSpinEdit, edFloatSpinEdit, edComboEdit, edComboList,
                                   edEditBtn,  edUnitEditBtn,   edCheckBox,  edDateEdit,
                                   edDateEditUpDown, edTimeEdit, edDateTimeEdit, edButton};

// Builds the text for a cell from its column's kind and its row. For example, column 1 at row 5
// gives "5.5", and column 6 at row 3 gives "Y" because 3 % 2 is 1. Date texts come from DateToStr,
// so their form follows the process's format settings.
QString ValueFor(int Col, int Row) {
  switch (kKinds[Col]) {
    case edSpinEdit: return QString::number(Row);
    case edFloatSpinEdit: return QStringLiteral("%1.5").arg(Row);
    case edComboEdit:
    case edComboList: return QStringLiteral("item %1").arg(Row % 8);
    case edUnitEditBtn: return QStringLiteral("%1mm").arg(Row);
    case edCheckBox: return Row % 2 ? QStringLiteral("Y") : QStringLiteral("N");
    case edDateEdit:
    case edDateEditUpDown: return DateToStr(EncodeDate(2024, 3, 1 + Row % 28));
    case edTimeEdit: return TimeToStr(EncodeTime(Row % 24, 7, 0, 0));
    case edDateTimeEdit: return DateToStr(EncodeDate(2024, 3, 1 + Row % 28)) + QStringLiteral(" 14:07");
    default: return QStringLiteral("text %1").arg(Row);
  }
}

// Picks the editor by column % 3: 0 gives a spin box, 1 a date edit, 2 a combo. For example,
// column 7 gives 7 % 3 = 1, a QDateEdit. The model is filled with the same % 3 pattern, so each
// editor gets text it can parse.
class TPeerDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem&, const QModelIndex& Index) const override {
    switch (Index.column() % 3) {
      case 0: {
        auto* spin = new QSpinBox(Parent);
        spin->setRange(0, 100000);
        return spin;
      }
      case 1: return new QDateEdit(Parent);
      default: {
        auto* combo = new QComboBox(Parent);
        for (int i = 0; i < 8; ++i) combo->addItem(QStringLiteral("item %1").arg(i));
        return combo;
      }
    }
  }
  // Parses the cell's text for the editor it was given. A text that does not parse gives 0 for the
  // spin box or an invalid date for the date edit.
  void setEditorData(QWidget* Editor, const QModelIndex& Index) const override {
    const QString text = Index.data().toString();
    if (auto* spin = qobject_cast<QSpinBox*>(Editor)) spin->setValue(text.toInt());
    else if (auto* date = qobject_cast<QDateEdit*>(Editor)) date->setDate(QDate::fromString(text, Qt::ISODate));
    else if (auto* combo = qobject_cast<QComboBox*>(Editor)) combo->setCurrentText(text);
  }
  // Writes the value back as text in the same forms setEditorData reads: a number, an ISO date or
  // the combo text. This keeps a later edit of the same cell readable.
  void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override {
    if (auto* spin = qobject_cast<QSpinBox*>(Editor)) Model->setData(Index, QString::number(spin->value()));
    else if (auto* date = qobject_cast<QDateEdit*>(Editor)) Model->setData(Index, date->date().toString(Qt::ISODate));
    else if (auto* combo = qobject_cast<QComboBox*>(Editor)) Model->setData(Index, combo->currentText());
  }
};

// The grid sits at x 0 to 1000 and the table at 1010 to 1690, both on one form 1700 wide. Only
// Form is owned here. The other pointers are children of the form and its widget, and they go with
// it.
struct TRig {
  std::unique_ptr<TForm> Form;
  TKitStringGrid* Grid = nullptr;
  QStandardItemModel* Model = nullptr;
  QTableView* Table = nullptr;

  TRig() {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 1700, 520);
    Grid = new TKitStringGrid(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, 1000, 500);
    Grid->SetColCount(kCols);
    Grid->SetRowCount(kRows);
    Grid->SetFixedCols(0);
    Grid->SetDefaultColWidth(80);
    // Without goEditing, ShowInplaceEdit would have no editing to open.
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
    for (int r = 1; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) Grid->SetCells(c, r, ValueFor(c, r));
    Grid->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& AEditor) { AEditor = kKinds[ACol]; };
    // These are the same eight texts as ValueFor's "item N" (Row % 8) and the delegate's combo, so
    // a combo's value is always one of its items.
    for (int i = 0; i < 8; ++i) Grid->Combobox()->Items()->Add(QStringLiteral("item %1").arg(i));
    Model = new QStandardItemModel(kRows, kCols, Form->Widget());
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c)
        Model->setItem(r, c,
                       new QStandardItem(c % 3 == 0   ? QString::number(r)
                                         : c % 3 == 1 ? QDate(2024, 3, 1 + r % 28).toString(Qt::ISODate)
                                                      : QStringLiteral("item %1").arg(r % 8)));
    Table = new QTableView(Form->Widget());
    Table->setModel(Model);
    Table->setItemDelegate(new TPeerDelegate(Table));
    Table->setGeometry(1010, 0, 680, 500);
    Form->Show();
    // Several event passes let the form show and lay out before any timing starts.
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
  }
};

std::unique_ptr<TRig> TheRig;  // made after the application, gone before it

TRig& Rig() { return *TheRig; }

// The editor at row 1, column 0 is opened before the loop. Each iteration therefore closes one
// editor and opens the next.
void BM_GridEditorPerColumn(benchmark::State& state) {
  TRig& rig = Rig();
  TKitStringGrid* grid = rig.Grid;
  grid->SetFocus();
  grid->SetRow(1);
  grid->SetCol(0);
  grid->ShowInplaceEdit();
  QApplication::processEvents();
  int col = 0;
  int shown = 0;
  for (auto _ : state) {
    // Wraps from column 11 back to 0.
    col = (col + 1) % kCols;
    grid->HideInplaceEdit();
    grid->SetCol(col);
    grid->ShowInplaceEdit();
    QApplication::processEvents();
    // Counts the iterations in which SpecialEditor() returns non-null. A shortfall ends the run
    // with an error below.
    if (grid->SpecialEditor()) ++shown;
    grid->Widget()->repaint();
    // Repaints the control that holds focus after the show, unless that is the grid itself.
    if (TWinControl* focused = FindControl(GetFocus()); focused && focused != grid) focused->Widget()->repaint();
  }
  // Closing the last editor leaves the grid without an open editor after the benchmark.
  grid->HideInplaceEdit();
  if (shown < int(state.iterations())) state.SkipWithError("an editor did not open");
  state.SetItemsProcessed(state.iterations());
}

void BM_TableViewEditorPerColumn(benchmark::State& state) {
  TRig& rig = Rig();
  QTableView* table = rig.Table;
  table->setFocus();
  int col = 0;
  table->setCurrentIndex(rig.Model->index(1, col));
  table->edit(rig.Model->index(1, col));
  QApplication::processEvents();
  int shown = 0;
  for (auto _ : state) {
    col = (col + 1) % kCols;
    const QModelIndex index = rig.Model->index(1, col);
    table->setCurrentIndex(index);
    table->edit(index);
    QApplication::processEvents();
    // An editor opened by edit() shows as the index's widget or takes focus away from the table.
    // Either one counts as shown.
    if (table->indexWidget(index) || QApplication::focusWidget() != table) ++shown;
    table->viewport()->repaint();
    if (QWidget* editor = QApplication::focusWidget(); editor && editor != table) editor->repaint();
  }
  if (shown < int(state.iterations())) state.SkipWithError("an editor did not open");
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_GridEditorPerColumn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableViewEditorPerColumn)->Unit(benchmark::kMicrosecond);

}  // namespace

// The rig is built in the first lambda and destroyed in the second. Rig() dereferences TheRig
// without a check, so the benchmarks can use it only between the two.
int main(int argc, char** argv) {
  return RunBenchmarks(
      argc, argv, [] { TheRig = std::make_unique<TRig>(); }, [] { TheRig.reset(); });
}
