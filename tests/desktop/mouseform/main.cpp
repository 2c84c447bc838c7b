// A form with one string grid for the desktop tests, which drive it with
// real X input: a header row that sorts on a click, columns and rows sized
// and columns moved by the mouse, range selection with Shift and row
// selection with Ctrl, wheel-click panning, and one hidden row. With
// TALLOWFINCH_GRID_STATE naming a file it keeps there (JSON, written when
// it changes) what the grid shows and where, in screen coordinates: the
// grid, the rectangle of every header cell and of the first cells, every
// cell's text as shown and in the store (the hidden row's too), the column widths and row heights,
// the selection, the rows picked, the top row and left column, and whether
// the grid is panning, and the hint on show.
//
// With --drag-out the grid is a drag source: a cell block dragged out of it
// carries its text to other programs. With --drag-rows a press on a picked
// row drags the picked rows inside the program, and the grid's drop handler
// (as a program writes it) moves them before the row they are dropped on;
// the state then tells whether the drag is on and its cursor. With
// --drag-move rows are picked with Ctrl and dragged within the grid as its
// own drop source and target: the drop inserts the dragged rows and the
// move takes the picked rows away. With --text-editor the program is a
// plain text editor window instead ("Text editor"), which reports its text
// in the same state file: the target of such a drag. With --right-to-left
// the grid reads right to left (its first column at the right edge) and its
// column 6 holds check boxes that a click ticks; the cell rectangles in the
// state are those the cells show in, and "checks" tells the boxes' states.
// With --link the first cell of column 2 holds a link. With --row-boxes
// column 6 holds a row check box in every data row: a box shows and sets
// its row's pick. The state also tells
// where the program finds the pointer (GetCursorPos, asked by the report's
// timer) and the cursor the grid's window shows. With --scroll-hints a
// dragged thumb shows its position hint on both bars (and a dragged border
// its sizing hint), the last ten rows
// are three times as tall as the others, and the state tells where the
// vertical bar's thumb is and the scroll hint (shown, text, rectangle). With
// --few-columns it has four columns, the room beyond the last one empty.

#include <QJsonArray>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QToolTip>
#include <memory>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridHints.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/win32/ScrollBars.h"
#include "tools/desktop/DesktopForm.h"

namespace {

using desktopform::Rect;

}  // namespace

int main(int argc, char** argv) {
  desktopform::TFormProgram program(argc, argv);
  const char* const stateVariable = "TALLOWFINCH_GRID_STATE";

  const QStringList args = program.App().arguments();
  if (args.contains(QStringLiteral("--text-editor"))) {
    QPlainTextEdit editor;
    editor.setWindowTitle(QStringLiteral("Text editor"));
    editor.setGeometry(620, 420, 360, 220);
    editor.show();
    program.ReportState(stateVariable, [&] {
      const QPoint origin = editor.mapToGlobal(QPoint(0, 0));
      return QJsonObject{{"title", editor.windowTitle()},
                         {"editor", Rect(QRect(origin, editor.size()))},
                         {"active", editor.isActiveWindow()},
                         {"text", editor.toPlainText()}};
    });
    return program.Run();
  }

  auto form = CreateUnique<TForm>(nullptr);
  form->SetCaption(QStringLiteral("Grid test"));
  form->SetBounds(60, 60, 700, 460);
  auto* grid = Create<TKitStringGrid>(form.get());
  grid->SetName(QStringLiteral("grid"));
  grid->SetBounds(10, 10, 660, 400);
  grid->SetParent(form.get());
  grid->SetDefaultColWidth(90);
  grid->SetDefaultRowHeight(22);
  grid->SetColCount(8);
  grid->SetRowCount(60);
  grid->SetOptions(grid->Options() + TGridOptions{goColSizing, goRowSizing, goColMoving, goRangeSelect});
  grid->SortSettings()->SetShow(true);
  grid->SortSettings()->SetRow(0);
  grid->MouseActions()->SetDisjunctRowSelect(true);
  grid->SetIntelliPan(ipBoth);
  grid->MouseActions()->SetWheelAction(waScroll);
  const QStringList names = {"pear", "apple", "fig", "kiwi", "date", "lime", "plum", "quince"};
  grid->SetCells(0, 0, QString());
  for (int c = 1; c < grid->ColCount(); ++c) grid->SetCells(c, 0, QStringLiteral("Col %1").arg(c));
  for (int r = 1; r < grid->RowCount(); ++r) {
    grid->SetCells(0, r, QString::number(r));
    grid->SetCells(1, r, names[(r * 5) % names.size()] + QString::number(r));
    for (int c = 2; c < grid->ColCount(); ++c) grid->SetCells(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
  }
  // A long text for the autosize of its column.
  grid->SetCells(3, 2, QStringLiteral("a much longer text than the column shows"));
  grid->SetColWidths(2, 70);
  grid->HideRow(4);
  // A cell too narrow for its text hints the whole text.
  grid->SetCells(5, 1, QStringLiteral("a text that the narrow column clips"));
  grid->SetShowHint(true);
  grid->SetHintShowLargeText(true);
  if (args.contains(QStringLiteral("--drag-out"))) {
    // Shift extends the selection rectangle here (not the picked rows).
    grid->DragDropSettings()->SetOleDropSource(true);
    grid->MouseActions()->SetDisjunctRowSelect(false);
  }
  // With --few-columns the grid has four columns (the long text in the last
  // one), so that room is left right of its last column (left of it right to
  // left).
  if (args.contains(QStringLiteral("--few-columns"))) grid->SetColCount(4);
  const bool rightToLeft = args.contains(QStringLiteral("--right-to-left"));
  if (rightToLeft) {
    grid->SetBiDiMode(bdRightToLeft);
    // (A grid of four columns has no column 6 to hold them.)
    if (grid->ColCount() > 6) grid->AddCheckBoxColumn(6);
    grid->ControlLook()->SetCheckAlwaysActive(true);
    grid->MouseActions()->SetPreciseCheckBoxCheck(true);
  }
  if (args.contains(QStringLiteral("--row-boxes"))) {
    for (int r = 1; r < grid->RowCount(); ++r) {
      grid->SetCells(6, r, QString());
      grid->CreateCellGraphic(6, r)->SetCellType(ctRowCheckBox);
    }
    grid->ControlLook()->SetCheckAlwaysActive(true);
  }
  if (args.contains(QStringLiteral("--link"))) grid->SetCells(2, 1, QStringLiteral("<a href=\"here\">link</a>"));
  if (args.contains(QStringLiteral("--drag-rows"))) {
    grid->MouseActions()->SetDisjunctRowSelectDrag(true);
    grid->OnDragOver = [grid](TObject*, TObject* Source, int, int, TDragState, bool& Accept) {
      Accept = Source == grid;
    };
    grid->OnDragDrop = [grid](TObject*, TObject*, int X, int Y) {
      int col = -1, row = -1;
      grid->MouseToCell(X, Y, col, row);
      if (row < grid->FixedRows() || grid->GetRowSelect(row)) return;
      // Rows are told apart by their text in column 1.
      auto rowOf = [grid](const QString& Text) {
        for (int r = grid->FixedRows(); r < grid->RowCount(); ++r)
          if (grid->Cells(1, r) == Text) return r;
        return -1;
      };
      const QString before = grid->Cells(1, row);
      QStringList moved;
      for (int r = grid->FixedRows(); r < grid->RowCount(); ++r)
        if (grid->GetRowSelect(r)) moved << grid->Cells(1, r);
      for (const QString& t : moved) {
        const int from = rowOf(t);
        const int at = rowOf(before);
        grid->MoveRow(from, from < at ? at - 1 : at);
      }
    };
  }
  if (args.contains(QStringLiteral("--drag-move"))) {
    grid->SetOptions(grid->Options() + TGridOptions{goRowSelect});
    // Dropped text is pasted: the grid takes it without being edited.
    grid->Navigation()->SetAllowClipboardAlways(true);
    TDragDropSettings* dd = grid->DragDropSettings();
    dd->SetOleDropSource(true);
    dd->SetOleDropTarget(true);
    dd->SetOleInsertRows(true);
    dd->SetOleRemoveRows(true);
    dd->SetOleEntireRows(true);
  }
  const bool scrollHints = args.contains(QStringLiteral("--scroll-hints"));
  if (scrollHints) {
    grid->SetScrollHints(shBoth);
    grid->SetHintShowSizing(true);
    for (int r = grid->RowCount() - 10; r < grid->RowCount(); ++r) grid->SetRowHeights(r, 66);
  }
  form->Show();

  program.ReportState(stateVariable, [&] {
    QJsonObject state;
    state["title"] = form->Caption();
    QWidget* w = grid->Widget();
    const QPoint origin = w->mapToGlobal(QPoint(0, 0));
    state["grid"] = Rect(QRect(origin, w->size()));
    state["active"] = form->Widget()->isActiveWindow();
    auto cellRect = [&](int c, int r) {
      // Where the cell shows (mirrored right to left).
      TRect cr = grid->CellRect(c, r);
      if (grid->UseRightToLeftAlignment() && !cr.IsEmpty()) cr = grid->MirrorRect(cr);
      return Rect(QRect(origin.x() + cr.Left, origin.y() + cr.Top, cr.Right - cr.Left, cr.Bottom - cr.Top));
    };
    QJsonArray headers, widths, first;
    for (int c = 0; c < grid->ColCount(); ++c) {
      headers.append(cellRect(c, 0));
      widths.append(grid->ColWidths(c));
      first.append(cellRect(c, grid->TopRow()));
    }
    state["headers"] = headers;
    state["widths"] = widths;
    state["firstRow"] = first;
    QJsonArray heights;
    for (int r = 0; r < 8; ++r) heights.append(grid->RowHeights(r));
    state["heights"] = heights;
    // Every cell, the hidden row's included (by its real row).
    QJsonArray cells;
    const int all = grid->RowCount() + grid->NumHiddenRows();
    for (int r = 0; r < all; ++r) {
      QJsonArray row;
      for (int c = 0; c < grid->ColCount(); ++c) row.append(grid->AllCells(c, r));
      cells.append(row);
    }
    state["cells"] = cells;
    // The texts as shown (display rows).
    QJsonArray shown;
    for (int r = 0; r < grid->RowCount(); ++r) {
      QJsonArray row;
      for (int c = 0; c < grid->ColCount(); ++c) row.append(grid->Cells(c, r));
      shown.append(row);
    }
    state["shown"] = shown;
    const TGridRect sel = grid->Selection();
    state["selection"] = QJsonArray{sel.Left, sel.Top, sel.Right, sel.Bottom};
    QJsonArray picked;
    for (int r = 0; r < grid->RowCount(); ++r)
      if (grid->GetRowSelect(r)) picked.append(r);
    state["picked"] = picked;
    state["topRow"] = grid->TopRow();
    state["leftCol"] = grid->LeftCol();
    state["panning"] = grid->Panning();
    state["dragging"] = DragStarted();
    state["dragCursor"] = int(DragCursorShown());
    state["sortColumn"] = grid->SortSettings()->Column();
    state["hint"] = QToolTip::isVisible() ? QToolTip::text() : QString();
    state["current"] = QJsonArray{grid->Col(), grid->Row()};
    const TPoint pointer = Mouse->CursorPos();
    state["pointer"] = QJsonArray{pointer.X, pointer.Y};
    state["cursor"] = int(grid->AppliedCursor());
    state["cursorShape"] = int(w->cursor().shape());
    if (scrollHints) {
      RECT wr{};
      GetWindowRect(grid->Handle(), &wr);
      const RECT t = grid->WindowScrollBars()->Layout(SB_VERT).Thumb;
      state["vthumb"] = Rect(QRect(wr.left + t.left, wr.top + t.top, t.right - t.left, t.bottom - t.top));
      const RECT track = grid->WindowScrollBars()->Layout(SB_VERT).Track;
      state["vtrack"] =
          Rect(QRect(wr.left + track.left, wr.top + track.top, track.right - track.left, track.bottom - track.top));
      THTMLHintWindow* hint = grid->ScrollHintWindow();
      const bool shown = hint != nullptr && hint->Visible();
      QJsonObject h{{"shown", shown}, {"text", shown ? hint->Hint() : QString()}};
      if (shown) h["rect"] = Rect(QRect(hint->Widget()->mapToGlobal(QPoint(0, 0)), hint->Widget()->size()));
      state["scrollHint"] = h;
    }
    if (rightToLeft) {
      QJsonArray checks;
      for (int r = 0; r < grid->RowCount(); ++r) {
        bool on = false;
        grid->GetCheckBoxState(6, r, on);
        checks.append(on);
      }
      state["checks"] = checks;
    }
    return state;
  });
  return program.Run(&form);
}
