// A form with one grid whose columns each open another control editor:
// spin, list combo, combo, date, time, check box, edit with a button and
// unit edit. A "Save" button writes the grid as a workbook to
// TALLOWFINCH_GRID_XLSX. With TALLOWFINCH_GRID_STATE naming a file it keeps
// there (JSON, written when it changes) the cells with their screen
// rectangles, the current cell, the editor over it, the date editor's open
// calendar with the rectangle of each day, and whether the workbook was
// saved.

#include <QJsonArray>
#include <QJsonObject>
#include <memory>

#include "grid/interaction/KitGridCellEditors.h"
#include "grid/model/KitGrid.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tools/desktop/DesktopForm.h"
#include "tools/desktop/DesktopState.h"

namespace {

using desktopform::Rect;

const TEditorType kKinds[] = {edSpinEdit, edComboList,  edComboEdit, edDateEdit,
                              edTimeEdit, edCheckBox, edEditBtn,   edUnitEditBtn};
const char* const kHeaders[] = {"Spin", "List", "Combo", "Date", "Time", "Check", "Button", "Unit"};
const char* const kValues[] = {"5", "Paris", "Lyon", "3/5/2024", "2:07:00 PM", "N", "note", "12mm"};

}  // namespace

int main(int argc, char** argv) {
  desktopform::TFormProgram program(argc, argv);

  auto form = CreateUnique<TForm>(nullptr);
  form->SetCaption(QStringLiteral("Editors test"));
  form->SetBounds(40, 60, 900, 300);
  auto* grid = Create<TKitStringGrid>(form.get());
  grid->SetName(QStringLiteral("grid"));
  grid->SetParent(form.get());
  grid->SetBounds(10, 10, 870, 200);
  grid->SetColCount(9);
  grid->SetRowCount(4);
  grid->SetDefaultColWidth(104);
  grid->SetColWidths(0, 24);
  grid->SetDefaultRowHeight(26);
  grid->SetOptions(grid->Options() + TGridOptions{goEditing, goTabs});
  grid->Navigation()->SetAdvanceOnEnter(false);
  for (int c = 1; c < 9; ++c) {
    grid->SetCells(c, 0, QString::fromLatin1(kHeaders[c - 1]));
    for (int r = 1; r < 4; ++r) grid->SetCells(c, r, QString::fromLatin1(kValues[c - 1]));
  }
  for (int r = 1; r < 4; ++r) grid->SetCells(0, r, QString::number(r));
  grid->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& AEditor) {
    if (ACol >= 1 && ACol <= 8) AEditor = kKinds[ACol - 1];
  };
  grid->Combobox()->Items()->SetCommaText(QStringLiteral("Paris,Lyon,Nantes,Lille"));
  TStringList units;
  units.SetCommaText(QStringLiteral("m,mm,kg"));
  grid->BtnUnitEdit()->SetUnits(&units);
  grid->OnEllipsClick = [](TObject*, int, int, QString& S) { S = S + QStringLiteral(" (checked)"); };

  const QString workbook = qEnvironmentVariable("TALLOWFINCH_GRID_XLSX");
  bool saved = false;
  QString saveError;
  auto* save = Create<TButton>(form.get());
  save->SetName(QStringLiteral("save"));
  save->SetParent(form.get());
  save->SetBounds(10, 220, 90, 28);
  save->SetCaption(QStringLiteral("Save"));
  save->OnClick = [&](TObject*) {
    try {
      grid->SaveToXLS(workbook);
      saved = true;
    } catch (const std::exception& e) {
      saveError = QString::fromUtf8(e.what());
    }
  };
  form->Show();

  program.ReportState("TALLOWFINCH_GRID_STATE", [&] {
    QJsonObject state = desktopform::FormState(form.get());
    state["saved"] = saved;
    state["saveError"] = saveError;
    QWidget* button = save->Widget();
    state["save"] = Rect(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()));
    QWidget* view = grid->Widget();
    QJsonObject g;
    g["rect"] = Rect(QRect(view->mapToGlobal(QPoint(0, 0)), view->size()));
    g["col"] = grid->Col();
    g["row"] = grid->Row();
    g["editMode"] = grid->EditMode();
    QJsonArray cells;
    for (int r = 0; r < grid->RowCount(); ++r)
      for (int c = 0; c < grid->ColCount(); ++c) {
        const TRect cr = grid->CellRect(c, r);
        QJsonObject cell;
        cell["c"] = c;
        cell["r"] = r;
        cell["text"] = grid->Cells(c, r);
        cell["rect"] = Rect(QRect(view->mapToGlobal(QPoint(cr.Left, cr.Top)), QSize(cr.Width(), cr.Height())));
        cells.append(cell);
      }
    g["cells"] = cells;
    QJsonObject editor = desktopstate::GridEditor(grid);
    if (grid->EditCheckBox()->Visible()) editor["checked"] = grid->EditCheckBox()->Checked();
    editor["comboDropped"] = grid->Combobox()->Visible() && grid->Combobox()->DroppedDown();
    TGridDatePicker* picker = grid->DateTimePicker();
    if (TPickerCalendar* calendar = picker->Calendar(); calendar && calendar->IsOpen() && calendar->Window()) {
      QWidget* w = calendar->Window();
      QJsonObject days;
      const QDate first(2024, 3, 1);
      for (QDate d = first.addDays(-7); d < first.addDays(45); d = d.addDays(1)) {
        const QRect r = calendar->DayRect(d);
        if (!r.isEmpty()) days[d.toString(Qt::ISODate)] = Rect(r);
      }
      editor["calendar"] = QJsonObject{{"rect", Rect(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()))}, {"days", days}};
    }
    g["editor"] = editor;
    state["grid"] = g;
    return state;
  });
  return program.Run(&form);
}
