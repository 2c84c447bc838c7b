// A form with one grid for the desktop tests of editing by hand, which
// drive it with real X input. The grid advances on Enter (down), walks with
// Tab, takes the clipboard shortcuts, selects ranges and empties cells with
// Delete. Below it a second grid ("tree") holds a node row over the data
// columns and multi-line cells whose row grows for each line typed. With
// TALLOWFINCH_GRID_STATE naming a file it keeps there (JSON, written when it
// changes) each grid's cells with their screen rectangles, row heights, the
// current cell, the selection and the in-place editor. With
// TALLOWFINCH_GRID_FOCUS_HELPER=1 the first grid rings the cell being
// edited with its glow frame, and the report says where the frame's window
// stands and whether it shows. With TALLOWFINCH_GRID_KEYS=1 the first grid
// stands on the first of two pages, walks with Tab but edits nothing, and a
// "&Save" button beside the pages counts its clicks ("saves"); the report
// gives the page shown ("page") and the name of the control with the focus
// ("focus"); TALLOWFINCH_GRID_TAB_END=1 lets Tab in the grid's last cell go
// on to the form's next control. With TALLOWFINCH_GRID_SYNC=1 a plain
// framework grid ("plain", 5 x 7) stands in place of the second grid, kept
// in step with the first grid's current column and row; the report gives
// its current cell and rectangle. With TALLOWFINCH_GRID_HTML=1 the first
// grid shows mini-HTML, and cell (1, 4) holds bold and slanted words. With
// TALLOWFINCH_GRID_ALWAYS_EDIT=1 the first grid always shows its editor and
// refuses any value that starts with "bad".

#include <QJsonArray>
#include <QJsonObject>
#include <memory>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridNode.h"
#include "grid/model/KitGridSettings.h"
#include "grid/model/KitObjAux.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Forms.h"
#include "tools/desktop/DesktopForm.h"
#include "tools/desktop/DesktopState.h"

namespace {

using desktopform::Rect;

QJsonObject GridState(TKitStringGrid* grid) {
  QWidget* view = grid->Widget();
  QJsonObject g;
  g["rect"] = Rect(QRect(view->mapToGlobal(QPoint(0, 0)), view->size()));
  g["col"] = grid->Col();
  g["row"] = grid->Row();
  g["rows"] = grid->RowCount();
  g["focused"] = grid->Focused();
  const TGridRect sel = grid->Selection();
  g["selection"] = QJsonArray{sel.Left, sel.Top, sel.Right, sel.Bottom};
  QJsonArray cells;
  QJsonArray heights;
  for (int r = 0; r < grid->RowCount(); ++r) {
    heights.append(grid->RowHeights(r));
    for (int c = 0; c < grid->ColCount(); ++c) {
      const TRect cr = grid->CellRect(c, r);
      QJsonObject cell;
      cell["c"] = c;
      cell["r"] = r;
      cell["text"] = grid->Cells(c, r);
      cell["rect"] = Rect(QRect(view->mapToGlobal(QPoint(cr.Left, cr.Top)), QSize(cr.Width(), cr.Height())));
      cells.append(cell);
    }
  }
  g["cells"] = cells;
  g["heights"] = heights;
  g["editor"] = desktopstate::GridEditor(grid);
  QJsonObject frame;
  QWidget* glow = grid->FocusWindow() != nullptr ? grid->FocusWindow()->WidgetIfAllocated() : nullptr;
  frame["visible"] = glow != nullptr && glow->isVisible();
  if (glow != nullptr) frame["rect"] = Rect(glow->geometry());
  g["focusFrame"] = frame;
  return g;
}

}  // namespace

int main(int argc, char** argv) {
  desktopform::TFormProgram program(argc, argv);

  auto form = CreateUnique<TForm>(nullptr);
  form->SetCaption(QStringLiteral("Grid test"));
  form->SetBounds(20, 20, 560, 460);
  const bool keys = qEnvironmentVariable("TALLOWFINCH_GRID_KEYS") == QLatin1String("1");
  TPageControl* pages = nullptr;
  int saves = 0;
  auto* grid = Create<TKitStringGrid>(form.get());
  grid->SetName(QStringLiteral("grid"));
  if (keys) {
    form->SetBounds(20, 20, 660, 500);
    pages = new TPageControl(form.get());
    pages->SetParent(form.get());
    pages->SetBounds(10, 10, 550, 280);
    for (const char* caption : {"Grid", "Other"}) {
      auto* sheet = new TTabSheet(form.get());
      sheet->SetCaption(QString::fromLatin1(caption));
      sheet->SetPageControl(pages);
    }
    grid->SetParent(pages->Pages(0));
    grid->SetBounds(4, 4, 530, 240);
    auto* save = new TButton(form.get());
    save->SetName(QStringLiteral("save"));
    save->SetParent(form.get());
    save->SetBounds(570, 20, 80, 28);
    save->SetCaption(QStringLiteral("&Save"));
    save->OnClick = [&saves](TObject*) { ++saves; };
  } else {
    grid->SetParent(form.get());
    grid->SetBounds(10, 10, 530, 240);
  }
  grid->SetColCount(5);
  grid->SetRowCount(7);
  grid->SetDefaultColWidth(100);
  grid->SetOptions(grid->Options() + TGridOptions{goEditing, goRangeSelect, goTabs});
  if (keys) grid->SetOptions(grid->Options() - TGridOptions{goEditing});
  grid->Navigation()->SetAdvanceOnEnter(true);
  grid->Navigation()->SetAdvanceDirection(adTopBottom);
  grid->Navigation()->SetAllowClipboardShortCuts(true);
  grid->Navigation()->SetAllowDeleteCells(true);
  if (qEnvironmentVariable("TALLOWFINCH_GRID_TAB_END") == QLatin1String("1"))
    grid->Navigation()->SetTabToNextAtEnd(true);
  if (qEnvironmentVariable("TALLOWFINCH_GRID_FOCUS_HELPER") == QLatin1String("1"))
    grid->FocusHelper()->SetEnabled(true);
  for (int c = 1; c < 5; ++c) grid->SetCells(c, 0, QStringLiteral("Col %1").arg(c));
  for (int r = 1; r < 7; ++r) {
    grid->SetCells(0, r, QString::number(r));
    for (int c = 1; c < 5; ++c) grid->SetCells(c, r, QStringLiteral("%1%2").arg(QChar(u'A' + c - 1)).arg(r));
  }
  if (qEnvironmentVariable("TALLOWFINCH_GRID_ALWAYS_EDIT") == QLatin1String("1")) {
    grid->SetOptions(grid->Options() + TGridOptions{goAlwaysShowEditor});
    grid->OnCellValidate = [](TObject*, int, int, QString& Value, bool& Valid) {
      Valid = !Value.startsWith(QLatin1String("bad"));
    };
  }
  if (qEnvironmentVariable("TALLOWFINCH_GRID_HTML") == QLatin1String("1")) {
    grid->SetEnableHTML(true);
    grid->SetCells(1, 4, QStringLiteral("<b>Bold</b> <i>A4</i>"));
  }

  // A node row merged over the data columns with two rows under it, and
  // multi-line cells that grow their row for each line Ctrl+Enter adds.
  auto* tree = Create<TKitStringGrid>(form.get());
  tree->SetName(QStringLiteral("tree"));
  tree->SetParent(form.get());
  tree->SetBounds(10, keys ? 300 : 260, 530, keys ? 150 : 180);
  tree->SetColCount(4);
  tree->SetRowCount(6);
  tree->SetDefaultColWidth(120);
  tree->SetOptions(tree->Options() + TGridOptions{goEditing});
  tree->SetWordWrap(false);
  tree->SetMultilinecells(true);
  tree->SizeWhileTyping()->SetHeight(true);
  tree->Navigation()->SetAllowCtrlEnter(true);
  const QStringList headers = {QStringLiteral("Name"), QStringLiteral("Note"), QStringLiteral("Qty")};
  for (int c = 1; c < 4; ++c) tree->SetCells(c, 0, headers[c - 1]);
  tree->SetCells(1, 1, QStringLiteral("Group A"));
  for (int r = 2; r < 6; ++r)
    for (int c = 1; c < 4; ++c) tree->SetCells(c, r, QStringLiteral("%1%2").arg(QChar(u'a' + c - 1)).arg(r));
  tree->AddNode(1, 3);
  tree->MergeCells(1, 1, tree->ColCount() - 1, 1);
  TStringGrid* plain = nullptr;
  if (qEnvironmentVariable("TALLOWFINCH_GRID_SYNC") == QLatin1String("1")) {
    tree->SetVisible(false);
    plain = Create<TStringGrid>(form.get());
    plain->SetName(QStringLiteral("plain"));
    plain->SetParent(form.get());
    plain->SetBounds(10, 260, 530, 180);
    plain->SetColCount(5);
    plain->SetRowCount(7);
    plain->SetDefaultColWidth(100);
    for (int c = 1; c < 5; ++c)
      for (int r = 1; r < 7; ++r) plain->SetCells(c, r, QStringLiteral("%1%2").arg(QChar(u'a' + c - 1)).arg(r));
    grid->SyncGrid()->SetGrid(plain);
    grid->SyncGrid()->SetSelectionColumn(true);
    grid->SyncGrid()->SetSelectionRow(true);
  }
  form->Show();

  program.ReportState("TALLOWFINCH_GRID_STATE", [&] {
    QJsonObject state = desktopform::FormState(form.get());
    state["grid"] = GridState(grid);
    state["tree"] = GridState(tree);
    state["saves"] = saves;
    state["page"] = pages != nullptr ? pages->ActivePageIndex() : -1;
    TWinControl* focused = FindControl(GetFocus());
    state["focus"] = focused != nullptr ? focused->Name() : QString();
    if (plain != nullptr) {
      QWidget* view = plain->Widget();
      state["plain"] = QJsonObject{{"col", plain->Col()},
                                   {"row", plain->Row()},
                                   {"rect", Rect(QRect(view->mapToGlobal(QPoint(0, 0)), view->size()))}};
    }
    return state;
  });
  return program.Run(&form);
}
