// A form with one grid whose columns each open another drop-down editor:
// calculator, time picker, colour picker, grid picker, grid drop-down and
// track bar. With TALLOWFINCH_GRID_STATE naming a file it keeps there
// (JSON, written when it changes) the cells with their screen rectangles
// and colours, the current cell, and the drop-down editor shown over it
// (its kind, text, rectangle and whether its pop-up is open).

#include <QJsonArray>
#include <QJsonObject>
#include <memory>

#include "dropdowns/KitGridDropDownEditors.h"
#include "grid/model/KitGrid.h"
#include "platform/vcl/Forms.h"
#include "tools/desktop/DesktopForm.h"
#include "tools/desktop/DesktopState.h"

using namespace KitGridDropDownEditors;

namespace {

using desktopform::Rect;

// Indexed by column minus one, so column 1 opens the calculator and column 6 the track bar;
// kHeaders and kValues follow the same order.
const TEditorType kKinds[] = {edCalculatorDropDown, edTimePickerDropDown, edColorPickerDropDown,
                              edGridDropDown,       edKitGridDropDown,    edTrackbarDropDown};
const char* const kHeaders[] = {"Calculator", "Time", "Colour", "Grid picker", "Grid drop-down", "Track bar"};
const char* const kValues[] = {"12", "10:30:00", "", "Alpha", "Alpha", "5"};
// Read at k - edTrackbarDropDown in the loop over edTrackbarDropDown..edControlDropDown, so the
// ten names must keep the order of those editor kinds.
const char* const kKindNames[] = {"trackbar", "memo",     "calculator", "timepicker", "detail",
                                  "gridpicker", "colour", "image",      "griddropdown", "control"};
const char* const kTowns[] = {"Alpha", "Beta", "Gamma", "Delta"};

}  // namespace

int main(int argc, char** argv) {
  desktopform::TFormProgram program(argc, argv, false);
  RegisterGridDropDownEditors();

  auto form = CreateUnique<TForm>(nullptr);
  form->SetCaption(QStringLiteral("Drop-down editors test"));
  form->SetBounds(40, 60, 900, 300);
  auto* grid = Create<TKitStringGrid>(form.get());
  grid->SetName(QStringLiteral("grid"));
  grid->SetParent(form.get());
  grid->SetBounds(10, 10, 870, 220);
  // Column 0 holds the row numbers and columns 1 to 6 the six editors; row 0 holds the headers and
  // rows 1 to 3 the values.
  grid->SetColCount(7);
  grid->SetRowCount(4);
  grid->SetDefaultColWidth(140);
  grid->SetColWidths(0, 24);
  grid->SetDefaultRowHeight(26);
  // goEditing lets a cell open its editor and goTabs lets Tab move between cells.
  grid->SetOptions(grid->Options() + TGridOptions{goEditing, goTabs});
  grid->Navigation()->SetAdvanceOnEnter(false);
  for (int c = 1; c < 7; ++c) {
    grid->SetCells(c, 0, QString::fromLatin1(kHeaders[c - 1]));
    // Every data row of a column starts with the same value, e.g. column 2 gets "10:30:00" in rows
    // 1 to 3, and the colour column stays empty.
    for (int r = 1; r < 4; ++r) grid->SetCells(c, r, QString::fromLatin1(kValues[c - 1]));
  }
  for (int r = 1; r < 4; ++r) grid->SetCells(0, r, QString::number(r));
  // Columns outside 1..6 leave AEditor as the grid passed it.
  grid->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& AEditor) {
    if (ACol >= 1 && ACol <= 6) AEditor = kKinds[ACol - 1];
  };
  // Both pickers get one "Town" column and one row per entry of kTowns.
  TKitMultiColumnDropDown* picker = GridDropDown(grid);
  picker->Columns()->Add()->SetHeader(QStringLiteral("Town"));
  TKitGridDropDown* gridDrop = KitGridDropDown(grid);
  gridDrop->Columns()->Add()->SetHeader(QStringLiteral("Town"));
  for (const char* t : kTowns) {
    picker->Items()->Add()->Text()->Add(QString::fromLatin1(t));
    gridDrop->Items()->Add()->Text()->Add(QString::fromLatin1(t));
  }
  picker->EndUpdate();
  gridDrop->EndUpdate();
  form->Show();

  program.ReportState("TALLOWFINCH_GRID_STATE", [&] {
    QJsonObject state;
    QWidget* window = form->Widget();
    state["window"] = Rect(QRect(window->mapToGlobal(QPoint(0, 0)), window->size()));
    state["active"] = window->isActiveWindow();
    QWidget* view = grid->Widget();
    QJsonObject g;
    g["rect"] = Rect(QRect(view->mapToGlobal(QPoint(0, 0)), view->size()));
    g["col"] = grid->Col();
    g["row"] = grid->Row();
    g["editMode"] = grid->EditMode();
    QJsonArray cells;
    // Row by row over every cell, fixed row and column included, so 4 × 7 = 28 entries.
    for (int r = 0; r < grid->RowCount(); ++r)
      for (int c = 0; c < grid->ColCount(); ++c) {
        const TRect cr = grid->CellRect(c, r);
        QJsonObject cell;
        cell["c"] = c;
        cell["r"] = r;
        cell["text"] = grid->Cells(c, r);
        cell["color"] = int(grid->Colors(c, r));
        // CellRect is relative to the grid's widget, so it is mapped through that widget to the
        // screen.
        cell["rect"] = Rect(QRect(view->mapToGlobal(QPoint(cr.Left, cr.Top)), QSize(cr.Width(), cr.Height())));
        cells.append(cell);
      }
    g["cells"] = cells;
    QJsonObject editor;
    // Each visible drop-down editor writes into the same object, so when several are shown the
    // last kind in this range wins; with none shown "editor" stays empty.
    for (int k = int(edTrackbarDropDown); k <= int(edControlDropDown); ++k) {
      auto* d = dynamic_cast<TKitCustomDropDown*>(grid->CreatedDropDownEditor(TEditorType(k)));
      // Editors not yet created, hidden, or without a widget are skipped.
      if (!d || !d->Visible() || !d->WidgetIfAllocated()) continue;
      QWidget* w = d->WidgetIfAllocated();
      editor["kind"] = QString::fromLatin1(kKindNames[k - int(edTrackbarDropDown)]);
      editor["text"] = d->Text();
      editor["focused"] = d->Focused();
      editor["dropped"] = d->DroppedDown();
      editor["rect"] = Rect(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
      // The pop-up is reported only while it is open and has a widget.
      if (d->DroppedDown() && d->Popup() && d->Popup()->WidgetIfAllocated()) {
        QWidget* p = d->Popup()->WidgetIfAllocated();
        editor["popup"] = Rect(QRect(p->mapToGlobal(QPoint(0, 0)), p->size()));
      }
      // Only the colour picker adds its selected colour.
      if (auto* colour = dynamic_cast<TKitColorPickerDropDown*>(d))
        editor["selectedColor"] = int(colour->SelectedColor());
    }
    g["editor"] = editor;
    state["grid"] = g;
    return state;
  });
  return program.Run(&form);
}
