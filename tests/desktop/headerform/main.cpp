// A form with one grid for the desktop tests of typing into the filter edit
// row and into the form controls of a cell, driven with real X input. Row 1
// is the filter edit row; the last row's second cell holds two EDIT
// controls. With TALLOWFINCH_HEADER_STATE naming a file it keeps there
// (JSON, written when it changes) the grid's cells with their screen
// rectangles, the screen rectangles of the cell's controls, what the filter
// editor and the form-control editor show (and where the latter stands), the
// header list (its text, whether it is dropped down, its first row) and the
// last value validated. With --right-to-left the grid reads right to left
// (the cells' rectangles are where they show); with --header-list a click on
// a header of row 0 edits it in a list of "Town" and "City", the town header
// holding "town"; with --header-sort a click on a header of row 0 both sorts
// the rows by its column and edits the header in an edit (--header-sort-combo:
// an edit with a list of "Town" and "City").

#include <QAbstractItemView>
#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <memory>

#include "grid/interaction/KitGridFixedEdit.h"
#include "grid/interaction/KitGridFormControls.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridSettingGroups.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "tools/desktop/DesktopForm.h"

namespace {

using desktopform::Rect;

QJsonObject EditState(TCustomEdit* Edit) {
  QJsonObject e;
  e["visible"] = Edit != nullptr && Edit->Visible();
  e["focused"] = Edit != nullptr && Edit->Focused();
  e["text"] = Edit != nullptr ? Edit->Text() : QString();
  return e;
}

}  // namespace

int main(int argc, char** argv) {
  desktopform::TFormProgram program(argc, argv);
  const QStringList args = program.App().arguments();

  auto form = CreateUnique<TForm>(nullptr);
  form->SetCaption(QStringLiteral("Header test"));
  form->SetBounds(60, 60, 620, 380);
  auto* grid = Create<TKitStringGrid>(form.get());
  grid->SetName(QStringLiteral("grid"));
  grid->SetParent(form.get());
  grid->SetBounds(10, 10, 590, 320);
  grid->SetColCount(3);
  grid->SetRowCount(9);
  grid->SetFixedRows(2);
  grid->SetColWidths(0, 40);
  grid->SetColWidths(1, 340);
  grid->SetColWidths(2, 160);
  grid->SetDefaultRowHeight(26);
  grid->SetRowHeights(8, 40);
  grid->SetOptions(grid->Options() + TGridOptions{goEditing});
  grid->SetFixedRowAlways(true);
  grid->FilterEdit()->SetEnabled(true);
  grid->FilterEdit()->SetRow(1);
  grid->SetCells(1, 0, QStringLiteral("Name"));
  grid->SetCells(2, 0, QStringLiteral("Town"));
  const char* rows[][2] = {{"Anna", "Leeds"}, {"Bruno", "York"}, {"Carla", "Bath"},
                           {"Dana", "Leeds"}, {"Emil", "Hull"},  {"Hannah", "York"}};
  for (int i = 0; i < 6; ++i) {
    grid->SetCells(0, 2 + i, QString::number(i + 1));
    grid->SetCells(1, 2 + i, QString::fromLatin1(rows[i][0]));
    grid->SetCells(2, 2 + i, QString::fromLatin1(rows[i][1]));
  }
  grid->SetCells(1, 8,
                 QStringLiteral("<CONTROL TYPE=\"EDIT\" ID=\"first\" VALUE=\"one\" WIDTH=\"120\"> "
                                "<CONTROL TYPE=\"EDIT\" ID=\"second\" VALUE=\"two\" WIDTH=\"120\">"));
  grid->SetCells(2, 8, QStringLiteral("Form"));
  // With --right-to-left the grid reads right to left.
  if (args.contains(QStringLiteral("--right-to-left"))) grid->SetBiDiMode(bdRightToLeft);
  // With --header-list a click on a header of row 0 edits it in a list of
  // two items ("Town", "City"); the town column's header holds "town". The
  // last value the grid's validation heard is reported.
  QString validated;
  if (args.contains(QStringLiteral("--header-list"))) {
    grid->MouseActions()->SetFixedRowsEdit(fceLeftClick);
    grid->MouseActions()->SetFixedRowsEditor(fceComboList);
    TStringList values;
    values.Add(QStringLiteral("Town"));
    values.Add(QStringLiteral("City"));
    grid->MouseActions()->SetFixedComboValues(&values);
    grid->SetCells(2, 0, QStringLiteral("town"));
    grid->OnCellValidate = [&validated](TObject*, int ACol, int ARow, QString& Value, bool&) {
      validated = QStringLiteral("%1,%2 %3").arg(ACol).arg(ARow).arg(Value);
    };
  }
  // With --header-sort (--header-sort-combo) a click on a header of row 0
  // sorts the rows by its column and opens the header's edit (combo) over it.
  const bool sortCombo = args.contains(QStringLiteral("--header-sort-combo"));
  if (sortCombo || args.contains(QStringLiteral("--header-sort"))) {
    grid->MouseActions()->SetFixedRowsEdit(fceLeftClick);
    grid->MouseActions()->SetFixedRowsEditor(sortCombo ? fceComboEdit : fceEdit);
    TStringList values;
    values.Add(QStringLiteral("Town"));
    values.Add(QStringLiteral("City"));
    grid->MouseActions()->SetFixedComboValues(&values);
    grid->SortSettings()->SetShow(true);
    grid->SortSettings()->SetRow(0);
  }
  form->Show();

  program.ReportState("TALLOWFINCH_HEADER_STATE", [&] {
    QJsonObject state;
    state["title"] = form->Caption();
    QWidget* window = form->Widget();
    state["active"] = window->isActiveWindow();
    QWidget* view = grid->Widget();
    state["rect"] = Rect(QRect(view->mapToGlobal(QPoint(0, 0)), view->size()));
    state["rows"] = grid->RowCount();
    QJsonArray cells;
    int controlRow = -1;
    for (int r = 0; r < grid->RowCount(); ++r)
      for (int c = 0; c < grid->ColCount(); ++c) {
        // Where the cell shows (mirrored right to left).
        TRect cr = grid->CellRect(c, r);
        if (grid->UseRightToLeftAlignment()) cr = grid->MirrorRect(cr);
        QJsonObject cell;
        cell["c"] = c;
        cell["r"] = r;
        cell["text"] = grid->Cells(c, r);
        cell["rect"] = Rect(QRect(view->mapToGlobal(QPoint(cr.Left, cr.Top)), QSize(cr.Width(), cr.Height())));
        cells.append(cell);
        if (c == 2 && grid->Cells(c, r) == u"Form") controlRow = r;
      }
    state["cells"] = cells;
    QJsonObject controls;
    if (controlRow >= 0)
      for (const QString& id : {QStringLiteral("first"), QStringLiteral("second")}) {
        const TRect r = grid->FormControlRect(1, controlRow, id);
        controls[id] = Rect(QRect(view->mapToGlobal(QPoint(r.Left, r.Top)), QSize(r.Width(), r.Height())));
      }
    state["controls"] = controls;
    state["controlRow"] = controlRow;
    QJsonObject filter = EditState(grid->FixedCellEditor());
    filter["filter"] = grid->FixedCellEditor() != nullptr && grid->FixedCellEditor()->FilterEditing();
    state["filterEdit"] = filter;
    QJsonObject control = EditState(grid->FormControlEdit());
    control["id"] = grid->FormControlEditing() ? grid->FormControlID() : QString();
    if (TControlEdit* e = grid->FormControlEdit(); e != nullptr && e->Visible())
      control["rect"] = Rect(QRect(view->mapToGlobal(QPoint(e->Left(), e->Top())), QSize(e->Width(), e->Height())));
    state["controlEdit"] = control;
    QJsonObject combo;
    TGridTransCombo* headerCombo = grid->FixedComboBox();
    combo["visible"] = headerCombo != nullptr && headerCombo->Visible();
    combo["text"] = headerCombo != nullptr ? headerCombo->Text() : QString();
    combo["dropped"] = headerCombo != nullptr && headerCombo->Visible() && headerCombo->DroppedDown();
    // The open list's first row on the screen.
    if (QWidget* popup = QApplication::activePopupWidget())
      if (auto* list = popup->findChild<QAbstractItemView*>(); list && list->model() && list->model()->rowCount() > 0) {
        const QRect r = list->visualRect(list->model()->index(0, 0));
        combo["firstItem"] = Rect(QRect(list->viewport()->mapToGlobal(r.topLeft()), r.size()));
      }
    state["headerCombo"] = combo;
    state["validated"] = validated;
    state["gridFocused"] = grid->Focused();
    return state;
  });
  return program.Run(&form);
}
