// The string grid's own paths one step at a time: a single press or key,
// on a grid set up so that the step takes one branch of the grid's mouse
// and key handling (a press below the rows, on a picked row, on a node's
// glyph, on column 0 of a grid with nodes, on the selection of a grid that
// drags it out, on the current cell of a grid that does not edit, on an
// always-visible edit button, on a check box, a header's box, a radio
// button and a radio group, right clicks that select, borders and headers
// dragged, a link hovered; Enter, Home and End, the arrows, Space, Tab,
// Insert and Delete, characters typed, each where the grid treats it its
// own way; rows and columns added by keys; the cell editors' own keys and
// double clicks). Each step fires its events from the one place in the
// grid that branch calls them from, so the handler that acts on the first
// (or last) firing acts there: it frees the grid or its form. Run under the
// address sanitizer, a read of freed memory ends the run with its report.

#include <gtest/gtest.h>

#include "grid/interaction/KitGridCellEditors.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridLook.h"
#include "grid/model/KitGridSettingGroups.h"
#include "grid/model/KitGridSettings.h"
#include "platform/win32/ScrollBars.h"
#include "tests/lifetime/LifetimeSweep.h"

using namespace vcltest;

namespace lifetime {
namespace {

// Every step fetches the grid again through this after each settle, and stops on null, rather than
// keeping the pointer. A handler run during the settle may have freed the grid or its form, so a
// pointer fetched before the settle must not be used after it.
TKitStringGrid* SingleStepGrid(TCase& c) { return c.As<TKitStringGrid>(); }

// A press of its own (no double click), then what it set off.
void SingleStepPress(TCase& c, int ACol, int ARow, int Dx = 0, int Dy = 0, TMouseButton Button = mbLeft,
               TShiftState Shift = {}) {
  // The long settle comes before CellRect is read, so the rectangle is taken from the grid as it
  // is shown and laid out, not as the setup left it before the form appeared.
  c.Settle(1000);
  TKitStringGrid* g = SingleStepGrid(c);
  if (!g) return;
  // The press lands on the cell's centre moved by Dx and Dy. For a cell from 320 to 384 across,
  // the centre is 352, and Dx = -20 moves it to 332, toward the cell's left part. Steps that aim
  // at a check box, a radio button or a node's glyph pass that offset.
  const TRect r = g->CellRect(ACol, ARow);
  Click(g, (r.Left + r.Right) / 2 + Dx, (r.Top + r.Bottom) / 2 + Dy, Button, Shift);
  // This short settle is where the events the press set off run, and with them any handler that
  // frees the grid or its form.
  c.Settle(20);
}

// The grid takes the focus (its current cell as the setup left it), then
// the keys at a person's pace.
void SingleStepKeys(TCase& c, std::initializer_list<WORD> Vks, TShiftState Shift = {}) {
  TKitStringGrid* g = SingleStepGrid(c);
  if (!g) return;
  // Focus is requested only when the grid lacks it and can take it. The keys below go out either
  // way. A call with no keys only focuses the grid, which the hover button and wheel steps rely
  // on.
  if (!g->Focused() && g->CanFocus()) g->SetFocus();
  c.Settle(20);
  for (const WORD k : Vks) {
    // The grid is looked up again before each key: a handler fired by an earlier key may have
    // freed it, and the remaining keys are then dropped.
    if (!SingleStepGrid(c)) return;
    // The same Shift goes with every key in the list. A step that needs Ctrl or Shift on one key
    // only calls this more than once, as Ctrl+Return in the editor does.
    Key(k, Shift);
    c.Settle(20);
  }
}

// Like SingleStepKeys, but the text goes through Type to whatever holds the focus once the grid
// has asked for it. That is the grid itself, or an editor it opened.
void SingleStepType(TCase& c, const QString& Text) {
  TKitStringGrid* g = SingleStepGrid(c);
  if (!g) return;
  if (!g->Focused() && g->CanFocus()) g->SetFocus();
  c.Settle(20);
  Type(Text);
  c.Settle(20);
}

// A setup on the grid (before the form shows).
std::function<void(TCase&)> OnSingleStepGrid(std::function<void(TKitStringGrid*)> F) {
  // The setup is skipped when the case holds no grid. F is captured by value, so the returned
  // function keeps working after this call returns.
  return [F](TCase& c) {
    if (TKitStringGrid* g = SingleStepGrid(c)) F(g);
  };
}

// Sets the current cell. The column is set first and then the row, so the grid passes through
// (ACol, old row) before it reaches (ACol, ARow).
void SingleStepAt(TKitStringGrid* G, int ACol, int ARow) {
  G->SetCol(ACol);
  G->SetRow(ARow);
}

// Takes goEditing out of the option set and leaves every other option as it was. If goEditing was
// not set, the options are unchanged.
void SingleStepNoEditing(TKitStringGrid* G) { G->SetOptions(G->Options() - TGridOptions{goEditing}); }

// Each entry is a name, a setup run on the grid before the form shows (empty braces mean none, so
// the grid is as the family prepares it), and the step itself.
QList<TGesture> SingleMouseSteps() {
  return {
      {QStringLiteral("a press below the rows of a grid keeping its header"), OnSingleStepGrid([](TKitStringGrid* g) {
         // With four rows, the lower part of the grid holds no cell. Height() - 40 lands there,
         // below the last row; x = 100 is a fixed offset from the grid's left edge.
         g->SetRowCount(4);
         g->SetFixedRowAlways(true);
       }),
       [](TCase& c) {
         c.Settle(1000);
         if (TKitStringGrid* g = SingleStepGrid(c)) Click(g, 100, g->Height() - 40);
         c.Settle(20);
       }},
      {QStringLiteral("a press on a picked row, the start of its drag"), OnSingleStepGrid([](TKitStringGrid* g) {
         // Row selection, disjunct row picking and dragging of picked rows are all set, and row 4
         // is picked beforehand. The press on cell (4, 4) therefore lands on a row that is already
         // picked.
         g->SetOptions(g->Options() + TGridOptions{goRowSelect});
         g->MouseActions()->SetDisjunctRowSelect(true);
         g->MouseActions()->SetDisjunctRowSelectDrag(true);
         g->SetRowSelect(4, true);
       }),
       [](TCase& c) { SingleStepPress(c, 4, 4); }},
      {QStringLiteral("a closed node's glyph pressed"), OnSingleStepGrid([](TKitStringGrid* g) { g->ContractNode(6); }),
       [](TCase& c) { SingleStepPress(c, 0, 6, -20); }},
      {QStringLiteral("column 0 of a grid with nodes pressed"),
       OnSingleStepGrid([](TKitStringGrid* g) { g->SetOptions(g->Options() - TGridOptions{goRowSizing}); }),
       [](TCase& c) { SingleStepPress(c, 0, 3); }},
      {QStringLiteral("a press on the selection of a grid that drags it out"), OnSingleStepGrid([](TKitStringGrid* g) {
         // Being an OLE drop source, together with a current cell at (3, 3), makes the press below
         // land on the grid's own selection.
         g->DragDropSettings()->SetOleDropSource(true);
         SingleStepAt(g, 3, 3);
       }),
       [](TCase& c) { SingleStepPress(c, 3, 3); }},
      {QStringLiteral("a press on the current cell of a grid that does not edit"), OnSingleStepGrid([](TKitStringGrid* g) {
         // Editing is off, and the current cell is the one the press lands on.
         SingleStepNoEditing(g);
         SingleStepAt(g, 3, 3);
       }),
       [](TCase& c) { SingleStepPress(c, 3, 3); }},
      {QStringLiteral("a press that edits the cell at once"),
       OnSingleStepGrid([](TKitStringGrid* g) { g->MouseActions()->SetDirectEdit(true); }),
       [](TCase& c) { SingleStepPress(c, 4, 5); }},
      {QStringLiteral("a row header pressed in a grid selecting rows by it"),
       OnSingleStepGrid([](TKitStringGrid* g) { g->MouseActions()->SetRowSelect(true); }),
       [](TCase& c) {
         c.Settle(1000);
         TKitStringGrid* g = SingleStepGrid(c);
         if (!g) return;
         const TRect r = g->CellRect(0, 4);
         // The cursor first moves over row 4's header and settles there. The grid has then seen
         // the mouse over the header before the press arrives.
         MouseMove(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
         c.Settle(20);
         SingleStepPress(c, 0, 4);
       }},
      {QStringLiteral("the always-visible edit button pressed"), OnSingleStepGrid([](TKitStringGrid* g) {
         // The edit-with-button editor is made the default, and its button is kept visible without
         // the editor being open.
         g->SetDefaultEditor(edEditBtn);
         g->ControlLook()->SetDropDownAlwaysVisible(true);
       }),
       [](TCase& c) {
         TKitStringGrid* g = SingleStepGrid(c);
         if (!g) return;
         const TRect r = g->CellRect(6, 3);
         // The offset takes the press from the cell's centre to six pixels inside its right edge.
         // With Left = 320 and Right = 384, the centre is 352, Dx is 26, and the press lands at
         // 378.
         SingleStepPress(c, 6, 3, (r.Right - r.Left) / 2 - 6);
       }},
      {QStringLiteral("a check box pressed"), {}, [](TCase& c) { SingleStepPress(c, 1, 3, -20); }},
      {QStringLiteral("the header's check box pressed, which sets every row"), OnSingleStepGrid([](TKitStringGrid* g) {
         // Puts an unchecked box in column 1's header; with CheckAllCheck on, the press on it goes
         // through the path the step name describes.
         g->AddCheckBox(1, 0, false, false);
         g->MouseActions()->SetCheckAllCheck(true);
       }),
       [](TCase& c) { SingleStepPress(c, 1, 0, -20); }},
      {QStringLiteral("a radio button pressed"), OnSingleStepGrid([](TKitStringGrid* g) {
         // Two radio buttons in column 3, on rows 2 and 3; the press goes to row 3's.
         g->AddRadioButton(3, 2);
         g->AddRadioButton(3, 3);
       }),
       [](TCase& c) { SingleStepPress(c, 3, 3, -20); }},
      {QStringLiteral("a radio group's entry pressed"), OnSingleStepGrid([](TKitStringGrid* g) {
         // The column is widened to 120 so the group's entries have room. CreateRadio hands back
         // the list the entries are added to.
         g->SetColWidths(3, 120);
         TStrings* values = g->CreateRadio(3, 3, 1, -1);
         values->Add(QStringLiteral("one"));
         values->Add(QStringLiteral("two"));
       }),
       [](TCase& c) {
         TKitStringGrid* g = SingleStepGrid(c);
         if (!g) return;
         const TRect r = g->CellRect(3, 3);
         // The negated half-width is taken before the division, and the division truncates toward
         // zero. With Left = 200 and width 120, the centre is 260, Dx is -60 + 8 = -52, and the
         // press lands at 208, eight pixels inside the left edge, on the group's first entry.
         SingleStepPress(c, 3, 3, -(r.Right - r.Left) / 2 + 8);
       }},
      {QStringLiteral("a row header right-clicked in a grid selecting on right clicks"),
       OnSingleStepGrid([](TKitStringGrid* g) {
         // Right clicks select, and row selection by header is on. The right click below lands on
         // row 4's header, column 0.
         g->MouseActions()->SetSelectOnRightClick(true);
         g->MouseActions()->SetRowSelect(true);
       }),
       [](TCase& c) { SingleStepPress(c, 0, 4, 0, 0, mbRight); }},
      {QStringLiteral("a cell right-clicked with Shift in a grid picking rows by their boxes"),
       OnSingleStepGrid([](TKitStringGrid* g) {
         // Right clicks select and rows are picked by their boxes; the right click below is sent
         // with Shift held.
         g->MouseActions()->SetSelectOnRightClick(true);
         g->MouseActions()->SetHotmailRowSelect(true);
       }),
       [](TCase& c) { SingleStepPress(c, 4, 6, 0, 0, mbRight, TShiftState{ssShift}); }},
      {QStringLiteral("the selected cell right-clicked in a grid selecting on right clicks"),
       OnSingleStepGrid([](TKitStringGrid* g) {
         // The right click lands on (3, 3), which is already the current cell.
         g->MouseActions()->SetSelectOnRightClick(true);
         SingleStepAt(g, 3, 3);
       }),
       [](TCase& c) { SingleStepPress(c, 3, 3, 0, 0, mbRight); }},
      {QStringLiteral("a cell clicked in a grid picking rows one by one"), OnSingleStepGrid([](TKitStringGrid* g) {
         // Rows are picked one by one with row selection on. The plain press lands on row 9, which
         // no setup has picked.
         g->SetOptions(g->Options() + TGridOptions{goRowSelect});
         g->MouseActions()->SetDisjunctRowSelect(true);
       }),
       [](TCase& c) { SingleStepPress(c, 4, 9); }},
      {QStringLiteral("a header's border double-clicked, which sizes its column to its texts"), {},
       [](TCase& c) {
         c.Settle(1000);
         TKitStringGrid* g = SingleStepGrid(c);
         if (!g) return;
         const TRect r = g->CellRect(3, 0);
         // Right - 1 is the last pixel inside header cell 3, on its right border. A double click
         // there is taken by the border, not by the cell.
         DblClick(g, r.Right - 1, (r.Top + r.Bottom) / 2);
         c.Settle(20);
       }},
      {QStringLiteral("the fixed column sized by its border"),
       OnSingleStepGrid([](TKitStringGrid* g) { g->MouseActions()->SetSizeFixedCol(true); }),
       [](TCase& c) {
         c.Settle(1000);
         TKitStringGrid* g = SingleStepGrid(c);
         if (!g) return;
         const TRect r = g->CellRect(0, 3);
         // Column 0 starts at the grid's left edge, so ColWidths(0) + 1 is one pixel past the
         // fixed column's border. With a width of 64, x is 65. The move comes first and settles,
         // so the grid has seen the cursor on the border before the drag.
         const TPoint from(g->ColWidths(0) + 1, (r.Top + r.Bottom) / 2);
         MouseMove(g, from.X, from.Y);
         c.Settle(20);
         if (!(g = SingleStepGrid(c))) return;
         // The drag widens the fixed column by 30 pixels. Because of the re-fetch, it only starts
         // if the grid outlived the move.
         Drag(g, from, TPoint(from.X + 30, from.Y));
         c.Settle(20);
       }},
      {QStringLiteral("the header row sized by its border"),
       OnSingleStepGrid([](TKitStringGrid* g) { g->MouseActions()->SetSizeFixedRow(true); }),
       [](TCase& c) {
         c.Settle(1000);
         TKitStringGrid* g = SingleStepGrid(c);
         if (!g) return;
         const TRect r = g->CellRect(3, 0);
         // Row 0 starts at the grid's top, so RowHeights(0) + 1 is one pixel below the header
         // row's border. The drag then makes the header row 12 pixels taller.
         const TPoint from((r.Left + r.Right) / 2, g->RowHeights(0) + 1);
         MouseMove(g, from.X, from.Y);
         c.Settle(20);
         if (!(g = SingleStepGrid(c))) return;
         Drag(g, from, TPoint(from.X, from.Y + 12));
         c.Settle(20);
       }},
      {QStringLiteral("a column's border dragged"), {},
       [](TCase& c) {
         c.Settle(1000);
         TKitStringGrid* g = SingleStepGrid(c);
         if (!g) return;
         const TRect r = g->CellRect(3, 0);
         // The drag starts on the last pixel of header 3, its border, and ends 31 pixels to the
         // right, widening column 3.
         Drag(g, TPoint(r.Right - 1, (r.Top + r.Bottom) / 2), TPoint(r.Right + 30, (r.Top + r.Bottom) / 2));
         c.Settle(20);
       }},
      {QStringLiteral("a row's border dragged"), {},
       [](TCase& c) {
         c.Settle(1000);
         TKitStringGrid* g = SingleStepGrid(c);
         if (!g) return;
         const TRect r = g->CellRect(0, 3);
         // Starts on the bottom pixel of row 3's header cell and pulls the border 13 pixels down.
         Drag(g, TPoint((r.Left + r.Right) / 2, r.Bottom - 1), TPoint((r.Left + r.Right) / 2, r.Bottom + 12));
         c.Settle(20);
       }},
      {QStringLiteral("a column's header dragged two columns on"),
       OnSingleStepGrid([](TKitStringGrid* g) { g->SetOptions(g->Options() + TGridOptions{goColMoving}); }),
       [](TCase& c) {
         c.Settle(1000);
         TKitStringGrid* g = SingleStepGrid(c);
         if (!g) return;
         // Both ends are header centres, so the drop point is inside column 5's header. That is
         // two columns to the right of the column taken.
         const TRect from = g->CellRect(3, 0), to = g->CellRect(5, 0);
         Drag(g, TPoint((from.Left + from.Right) / 2, (from.Top + from.Bottom) / 2),
              TPoint((to.Left + to.Right) / 2, (to.Top + to.Bottom) / 2));
         c.Settle(20);
       }},
      {QStringLiteral("a row's header dragged three rows down"),
       OnSingleStepGrid([](TKitStringGrid* g) { g->SetOptions(g->Options() + TGridOptions{goRowMoving}); }),
       [](TCase& c) {
         c.Settle(1000);
         TKitStringGrid* g = SingleStepGrid(c);
         if (!g) return;
         // Both ends are centres of row headers, so the drop point is inside row 5's header. That
         // is three rows below the row taken.
         const TRect from = g->CellRect(0, 2), to = g->CellRect(0, 5);
         Drag(g, TPoint((from.Left + from.Right) / 2, (from.Top + from.Bottom) / 2),
              TPoint((to.Left + to.Right) / 2, (to.Top + to.Bottom) / 2));
         c.Settle(20);
       }},
      {QStringLiteral("a link hovered, its hint shown, and left"), {},
       [](TCase& c) {
         c.Settle(1000);
         TKitStringGrid* g = SingleStepGrid(c);
         if (!g) return;
         const TRect r = g->CellRect(3, 1);
         // The cursor rests ten pixels into cell (3, 1), where the prepared grid's link is. The
         // 600 ms settle gives the hint time to show before the cursor leaves.
         Hover(g, r.Left + 10, (r.Top + r.Bottom) / 2);
         c.Settle(600);
         if (!(g = SingleStepGrid(c))) return;
         // Moving to cell (5, 6), away from the link, is the leave the step name ends with. The
         // grid is fetched again first, in case the hint's handler freed it.
         const TRect away = g->CellRect(5, 6);
         MouseMove(g, (away.Left + away.Right) / 2, (away.Top + away.Bottom) / 2);
         c.Settle(50);
       }},
      {QStringLiteral("a link hovered until its hint shows"),
       OnSingleStepGrid([](TKitStringGrid* g) { g->SetAnchorHint(true); }),
       [](TCase& c) {
         c.Settle(1000);
         TKitStringGrid* g = SingleStepGrid(c);
         if (!g) return;
         const TRect r = g->CellRect(3, 1);
         Hover(g, r.Left + 10, (r.Top + r.Bottom) / 2);
         c.Settle(1200);
       }},
      {QStringLiteral("a header's expand button pressed"),
       OnSingleStepGrid([](TKitStringGrid* g) { g->AddExpand(4, 0, 60); }),
       [](TCase& c) {
         // AddExpand puts the button in column 4's header. The offset moves the press from the
         // centre to eight pixels inside the right edge. For a header from 320 to 384, Dx is 24
         // and x is 376.
         TKitStringGrid* g = SingleStepGrid(c);
         if (!g) return;
         const TRect r = g->CellRect(4, 0);
         SingleStepPress(c, 4, 0, (r.Right - r.Left) / 2 - 8);
       }},
      {QStringLiteral("a rating's third star pressed"),
       OnSingleStepGrid([](TKitStringGrid* g) { g->AddRating(4, 3, 5, clYellow, clGray); }),
       [](TCase& c) {
         // A five-star rating goes in cell (4, 3). The offset moves the press from the centre to
         // 22 pixels inside the cell's left edge, the spot the step treats as its third star.
         TKitStringGrid* g = SingleStepGrid(c);
         if (!g) return;
         const TRect r = g->CellRect(4, 3);
         SingleStepPress(c, 4, 3, -(r.Right - r.Left) / 2 + 22);
       }},
      {QStringLiteral("the hover button clicked"), {},
       [](TCase& c) {
         c.Settle(1000);
         // (The buttons show over the focused grid's rows.)
         SingleStepKeys(c, {});
         TKitStringGrid* g = SingleStepGrid(c);
         if (!g) return;
         const TRect r = g->CellRect(3, 4);
         // Two moves, four pixels apart and each followed by 600 ms, keep the cursor over row 4
         // long enough for the hover buttons to show.
         MouseMove(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
         c.Settle(600);
         if (!(g = SingleStepGrid(c))) return;
         MouseMove(g, (r.Left + r.Right) / 2 + 4, (r.Top + r.Bottom) / 2);
         c.Settle(600);
         if (!(g = SingleStepGrid(c))) return;
         TForm* hover = g->HoverButtonForm();
         // The step ends quietly when no hover form exists, when it is hidden, or when it holds no
         // control. Only its first control is clicked, at its centre.
         if (!hover || !hover->Visible() || hover->ControlCount() == 0) return;
         TControl* button = hover->Controls(0);
         Click(button, button->Width() / 2, button->Height() / 2);
         c.Settle(50);
       }},
      {QStringLiteral("a picked row clicked in a grid dragging its picked rows, picking without Ctrl"),
       OnSingleStepGrid([](TKitStringGrid* g) {
         // Same as the earlier press on a picked row, but picking needs no Ctrl, and the grid is
         // an OLE drop source instead of dragging picked rows itself.
         g->SetOptions(g->Options() + TGridOptions{goRowSelect});
         g->MouseActions()->SetDisjunctRowSelect(true);
         g->MouseActions()->SetDisjunctRowSelectNoCtrl(true);
         g->DragDropSettings()->SetOleDropSource(true);
         g->SetRowSelect(4, true);
       }),
       [](TCase& c) { SingleStepPress(c, 4, 4); }},
      {QStringLiteral("a cell pressed in a grid picking columns one by one, one column picked"),
       OnSingleStepGrid([](TKitStringGrid* g) {
         // Column 3 is picked with editing off. The press lands in column 5, outside the picked
         // column.
         SingleStepNoEditing(g);
         g->MouseActions()->SetDisjunctColSelect(true);
         g->SetColSelect(3, true);
       }),
       [](TCase& c) { SingleStepPress(c, 5, 4); }},
      {QStringLiteral("the selection's resize handle dragged a row down"), OnSingleStepGrid([](TKitStringGrid* g) {
         // The selection covers cells (3, 3) to (4, 4) and is drawn as a rectangle with a resizer.
         g->SetSelectionRectangle(true);
         g->SetSelectionResizer(true);
         g->SetSelection(TGridRect{3, 3, 4, 4});
       }),
       [](TCase& c) {
         c.Settle(1000);
         TKitStringGrid* g = SingleStepGrid(c);
         if (!g) return;
         const TRect r = g->CellRect(4, 4);
         // The handle is taken as two pixels inside the bottom-right corner of the selection's
         // last cell. The cursor rests there before the drag, then the drag pulls it down by
         // exactly one row height.
         const TPoint handle(r.Right - 2, r.Bottom - 2);
         MouseMove(g, handle.X, handle.Y);
         c.Settle(20);
         if (!(g = SingleStepGrid(c))) return;
         Drag(g, handle, TPoint(handle.X, handle.Y + (r.Bottom - r.Top)));
         c.Settle(20);
       }},
  };
}

// Each setup leaves a current cell for the keys to act on, because SingleStepKeys focuses the grid
// without moving it.
QList<TGesture> SingleKeySteps() {
  return {
      {QStringLiteral("Return on a cell of a grid that does not edit"), OnSingleStepGrid([](TKitStringGrid* g) {
         SingleStepNoEditing(g);
         SingleStepAt(g, 3, 3);
       }),
       [](TCase& c) { SingleStepKeys(c, {VK_RETURN}); }},
      {QStringLiteral("End going to the last row"), OnSingleStepGrid([](TKitStringGrid* g) {
         // With heFirstLastRow, End moves from (3, 3) to the last row.
         g->Navigation()->SetHomeEndKey(heFirstLastRow);
         SingleStepAt(g, 3, 3);
       }),
       [](TCase& c) { SingleStepKeys(c, {VK_END}); }},
      {QStringLiteral("Right scrolling a row-selecting grid sideways"), OnSingleStepGrid([](TKitStringGrid* g) {
         // Sixteen columns give the row-selecting grid something to scroll to, and
         // LeftRightRowSelect off lets Right scroll instead of staying on the row.
         g->SetColCount(16);
         g->SetOptions(g->Options() + TGridOptions{goRowSelect});
         g->Navigation()->SetLeftRightRowSelect(false);
         SingleStepAt(g, 3, 3);
       }),
       [](TCase& c) { SingleStepKeys(c, {VK_RIGHT}); }},
      {QStringLiteral("Space on a radio group"), OnSingleStepGrid([](TKitStringGrid* g) {
         // The radio group sits on the current cell (3, 3), so Space reaches it.
         TStrings* values = g->CreateRadio(3, 3, 1, 0);
         values->Add(QStringLiteral("one"));
         values->Add(QStringLiteral("two"));
         SingleStepAt(g, 3, 3);
       }),
       [](TCase& c) { SingleStepKeys(c, {VK_SPACE}); }},
      {QStringLiteral("Space on a radio button"), OnSingleStepGrid([](TKitStringGrid* g) {
         // As in the press step, there are two radio buttons in column 3, and the current cell is
         // row 3's.
         g->AddRadioButton(3, 2);
         g->AddRadioButton(3, 3);
         SingleStepAt(g, 3, 3);
       }),
       [](TCase& c) { SingleStepKeys(c, {VK_SPACE}); }},
      {QStringLiteral("Down in a grid picking rows one by one"), OnSingleStepGrid([](TKitStringGrid* g) {
         // Rows are picked one by one, and Down moves from row 3 to row 4.
         g->SetOptions(g->Options() + TGridOptions{goRowSelect});
         g->MouseActions()->SetDisjunctRowSelect(true);
         SingleStepAt(g, 3, 3);
       }),
       [](TCase& c) { SingleStepKeys(c, {VK_DOWN}); }},
      {QStringLiteral("a character typed on a cell of a grid that does not edit"), OnSingleStepGrid([](TKitStringGrid* g) {
         // Editing is off, so the character reaches the grid's own key handling, not an editor.
         SingleStepNoEditing(g);
         SingleStepAt(g, 3, 3);
       }),
       [](TCase& c) { SingleStepType(c, QStringLiteral("a")); }},
      {QStringLiteral("a character typed on a cell"), OnSingleStepGrid([](TKitStringGrid* g) { SingleStepAt(g, 3, 3); }),
       [](TCase& c) {
         // Escape is sent only if the grid outlived the typing, since SingleStepKeys checks for it
         // first.
         SingleStepType(c, QStringLiteral("a"));
         SingleStepKeys(c, {VK_ESCAPE});
       }},
      {QStringLiteral("Return in the editor"), OnSingleStepGrid([](TKitStringGrid* g) { SingleStepAt(g, 3, 3); }),
       [](TCase& c) { SingleStepKeys(c, {VK_F2, VK_RETURN}); }},
      {QStringLiteral("Return in the editor moving on without editing the next cell"),
       OnSingleStepGrid([](TKitStringGrid* g) {
         // Return moves on, but the next cell's editor is not opened.
         g->Navigation()->SetAdvanceOnEnter(true);
         g->Navigation()->SetAdvanceAutoEdit(false);
         SingleStepAt(g, 3, 3);
       }),
       [](TCase& c) { SingleStepKeys(c, {VK_F2, VK_RETURN}); }},
      {QStringLiteral("Return in the editor moving on to the next cell's editor"), OnSingleStepGrid([](TKitStringGrid* g) {
         // Return moves on with the other advance settings as the family left them. The step name
         // expects the next cell's editor to open.
         g->Navigation()->SetAdvanceOnEnter(true);
         SingleStepAt(g, 3, 3);
       }),
       [](TCase& c) { SingleStepKeys(c, {VK_F2, VK_RETURN}); }},
      {QStringLiteral("Ctrl+Return in the editor"), OnSingleStepGrid([](TKitStringGrid* g) { SingleStepAt(g, 3, 3); }),
       [](TCase& c) {
         SingleStepKeys(c, {VK_F2});
         // Only Return carries Ctrl; F2 before it and Escape after it go without shift.
         SingleStepKeys(c, {VK_RETURN}, TShiftState{ssCtrl});
         SingleStepKeys(c, {VK_ESCAPE});
       }},
      {QStringLiteral("Tab in the editor holding a value the program refuses"), OnSingleStepGrid([](TKitStringGrid* g) {
         // Every value is refused, whatever was typed, so Tab has to leave a cell whose value
         // failed validation.
         g->OnCellValidate = [](TObject*, int, int, QString&, bool& Valid) { Valid = false; };
         SingleStepAt(g, 3, 3);
       }),
       [](TCase& c) {
         SingleStepKeys(c, {VK_F2});
         SingleStepType(c, QStringLiteral("x"));
         // Tab is sent only after the 'x' is typed into the open editor. Escape then ends the step
         // without a further key.
         SingleStepKeys(c, {VK_TAB});
         SingleStepKeys(c, {VK_ESCAPE});
       }},
      {QStringLiteral("Return on a check box"), OnSingleStepGrid([](TKitStringGrid* g) { SingleStepAt(g, 1, 2); }),
       [](TCase& c) { SingleStepKeys(c, {VK_RETURN}); }},
      {QStringLiteral("Return in a grid with no data row"), OnSingleStepGrid([](TKitStringGrid* g) {
         // With one row and the fixed row kept, no data row remains, and Return with
         // AdvanceOnEnter has nowhere to go.
         g->Navigation()->SetAdvanceOnEnter(true);
         g->SetFixedRowAlways(true);
         g->SetRowCount(1);
       }),
       [](TCase& c) { SingleStepKeys(c, {VK_RETURN}); }},
      {QStringLiteral("Tab from a row's last cell into the next row"), OnSingleStepGrid([](TKitStringGrid* g) {
         // Tabs move between cells. From column 7, the step name has Tab cross into row 4.
         g->SetOptions(g->Options() + TGridOptions{goTabs});
         SingleStepAt(g, 7, 3);
       }),
       [](TCase& c) { SingleStepKeys(c, {VK_TAB}); }},
      {QStringLiteral("Right on a node row merged over the data columns"), OnSingleStepGrid([](TKitStringGrid* g) {
         // MergeCells gets ColCount() - 1 as the span from column 1, so with eight columns it
         // covers columns 1 to 7 of the closed node's row. Right then starts inside that merged
         // cell.
         g->ContractNode(6);
         g->MergeCells(1, 6, g->ColCount() - 1, 1);
         SingleStepAt(g, 1, 6);
       }),
       [](TCase& c) { SingleStepKeys(c, {VK_RIGHT}); }},
      {QStringLiteral("Right onto a read-only cell the arrows skip"), OnSingleStepGrid([](TKitStringGrid* g) {
         // Fixed cells are not skipped and read-only cells are. The read-only cell is (4, 3),
         // directly right of the current cell, so Right must step over it.
         g->Navigation()->SetSkipFixedCells(false);
         g->Navigation()->SetSkipReadOnly(true);
         g->SetReadOnly(4, 3, true);
         SingleStepAt(g, 3, 3);
       }),
       [](TCase& c) { SingleStepKeys(c, {VK_RIGHT}); }},
      {QStringLiteral("Down onto a read-only cell the arrows skip"), OnSingleStepGrid([](TKitStringGrid* g) {
         // The same as the Right step, with the read-only cell at (3, 4), directly below the
         // current cell.
         g->Navigation()->SetSkipFixedCells(false);
         g->Navigation()->SetSkipReadOnly(true);
         g->SetReadOnly(3, 4, true);
         SingleStepAt(g, 3, 3);
       }),
       [](TCase& c) { SingleStepKeys(c, {VK_DOWN}); }},
      {QStringLiteral("Space picking a cell of a grid picking cells one by one"), OnSingleStepGrid([](TKitStringGrid* g) {
         // Cells are picked one by one with editing off, and Space picks the current cell (3, 3).
         SingleStepNoEditing(g);
         g->MouseActions()->SetDisjunctCellSelect(true);
         SingleStepAt(g, 3, 3);
       }),
       [](TCase& c) { SingleStepKeys(c, {VK_SPACE}); }},
      {QStringLiteral("a character typed on a read-only cell"), OnSingleStepGrid([](TKitStringGrid* g) {
         // The current cell itself is read-only, so the typed character meets a cell that refuses
         // it.
         g->SetReadOnly(3, 3, true);
         SingleStepAt(g, 3, 3);
       }),
       [](TCase& c) { SingleStepType(c, QStringLiteral("a")); }},
      {QStringLiteral("a character typed on a grid selecting ranges and editing them"),
       OnSingleStepGrid([](TKitStringGrid* g) {
         // Editing is off, but ranges are selected and edited, so the typed character goes through
         // that path.
         SingleStepNoEditing(g);
         g->MouseActions()->SetRangeSelectAndEdit(true);
         SingleStepAt(g, 3, 3);
       }),
       [](TCase& c) {
         // Escape is sent only if the grid outlived the typing.
         SingleStepType(c, QStringLiteral("a"));
         SingleStepKeys(c, {VK_ESCAPE});
       }},
      {QStringLiteral("Right, then Space, in a grid picking columns one by one"),
       OnSingleStepGrid([](TKitStringGrid* g) {
         // Column 3 is picked. Right moves to column 4, and Space then acts there.
         SingleStepNoEditing(g);
         g->MouseActions()->SetDisjunctColSelect(true);
         g->SetColSelect(3, true);
         SingleStepAt(g, 3, 3);
       }),
       [](TCase& c) { SingleStepKeys(c, {VK_RIGHT, VK_SPACE}); }},
      {QStringLiteral("Shift+Tab from a row's first cell into the row above"), OnSingleStepGrid([](TKitStringGrid* g) {
         // Shift goes with Tab. From column 1, the first data column, the step name has Shift+Tab
         // go back into row 3.
         g->SetOptions(g->Options() + TGridOptions{goTabs});
         SingleStepAt(g, 1, 4);
       }),
       [](TCase& c) { SingleStepKeys(c, {VK_TAB}, TShiftState{ssShift}); }},
  };
}

// The grid's scroll bars as a person drags and clicks them (the window's
// own bars, below and beside the cells, and a cell's own bar), and the
// wheel.
void SingleStepBarDrag(TCase& c, int Bar, int Along) {
  c.Settle(1000);
  TKitStringGrid* g = SingleStepGrid(c);
  // A grid without its own window scroll bars has nothing to drag, and the step ends.
  if (!g || !g->WindowScrollBars()) return;
  // The layout gives the bar's parts as rectangles. The client area's origin is subtracted below
  // to turn them into the grid's own coordinates.
  const TWindowScrollBars::TLayout l = g->WindowScrollBars()->Layout(Bar);
  // An empty thumb rectangle means there is no thumb to take, and the step ends without a drag.
  if (l.Thumb.right <= l.Thumb.left || l.Thumb.bottom <= l.Thumb.top) return;
  // The drag starts at the thumb's centre. With a thumb from 100 to 140 and a client left of 2, x
  // is 118.
  const TPoint from((l.Thumb.left + l.Thumb.right) / 2 - g->ClientArea().Left,
                    (l.Thumb.top + l.Thumb.bottom) / 2 - g->ClientArea().Top);
  // Along is a distance in pixels along the bar's own axis: across for the horizontal bar, down
  // for the vertical one.
  const TPoint to = Bar == SB_HORZ ? TPoint(from.X + Along, from.Y) : TPoint(from.X, from.Y + Along);
  Drag(g, from, to, 4);
  c.Settle(50);
}

void SingleStepBarArrow(TCase& c, int Bar) {
  c.Settle(1000);
  TKitStringGrid* g = SingleStepGrid(c);
  if (!g || !g->WindowScrollBars()) return;
  const TWindowScrollBars::TLayout l = g->WindowScrollBars()->Layout(Bar);
  // ArrowHigh is the bar's right or bottom arrow, clicked at its centre in the grid's coordinates.
  // Unlike the thumb drag, nothing checks that the rectangle is empty.
  Click(g, (l.ArrowHigh.left + l.ArrowHigh.right) / 2 - g->ClientArea().Left,
        (l.ArrowHigh.top + l.ArrowHigh.bottom) / 2 - g->ClientArea().Top);
  c.Settle(50);
}

// Sixteen columns and both bars give the grid room to scroll across and down.
void SingleStepWide(TKitStringGrid* G) {
  G->SetColCount(16);
  G->SetScrollBars(ssBoth);
}

QList<TGesture> SingleScrollSteps() {
  return {
      {QStringLiteral("the horizontal thumb dragged with scroll hints"), OnSingleStepGrid([](TKitStringGrid* g) {
         SingleStepWide(g);
         // Scroll hints are shown on both bars, and the thumb is dragged 80 pixels right.
         g->SetScrollHints(shBoth);
       }),
       [](TCase& c) { SingleStepBarDrag(c, SB_HORZ, 80); }},
      {QStringLiteral("the horizontal thumb dragged in a grid scrolling as it is dragged"),
       OnSingleStepGrid([](TKitStringGrid* g) {
         SingleStepWide(g);
         // Scrolling follows the thumb while it moves, not only when it is let go.
         g->SetScrollSynch(true);
       }),
       [](TCase& c) { SingleStepBarDrag(c, SB_HORZ, 80); }},
      {QStringLiteral("the vertical thumb dragged with scroll hints"), OnSingleStepGrid([](TKitStringGrid* g) {
         SingleStepWide(g);
         g->SetScrollHints(shBoth);
       }),
       [](TCase& c) { SingleStepBarDrag(c, SB_VERT, 60); }},
      {QStringLiteral("the vertical thumb dragged in a grid scrolling as it is dragged"),
       OnSingleStepGrid([](TKitStringGrid* g) {
         SingleStepWide(g);
         g->SetScrollSynch(true);
       }),
       [](TCase& c) { SingleStepBarDrag(c, SB_VERT, 60); }},
      {QStringLiteral("the form sized narrower over a grid stretching its last column"),
       OnSingleStepGrid([](TKitStringGrid* g) {
         // Five columns, the last stretched, and anchors on all four sides. The grid shrinks with
         // the form, so the stretched column must be sized again.
         g->SetColCount(5);
         g->ColumnSize()->SetStretch(true);
         g->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
       }),
       [](TCase& c) {
         c.Settle(1000);
         if (!SingleStepGrid(c) || !c.Form()) return;
         // The form is narrowed by 60 pixels only if both the grid and the form are still there.
         c.Form()->SetWidth(c.Form()->Width() - 60);
         c.Settle(50);
       }},
      {QStringLiteral("a cell's own scroll bar clicked at its down arrow"), OnSingleStepGrid([](TKitStringGrid* g) {
         // Five lines of text in cell (4, 3) give its own scroll bar something to scroll.
         g->SetCells(4, 3, QStringLiteral("one\ntwo\nthree\nfour\nfive"));
         g->AddScrollBar(4, 3, true);
       }),
       [](TCase& c) {
         c.Settle(1000);
         TKitStringGrid* g = SingleStepGrid(c);
         if (!g) return;
         const TRect r = g->CellRect(4, 3);
         // The cursor moves over the cell first; the bar is looked up only after that move has
         // settled.
         MouseMove(g, r.Left + 10, (r.Top + r.Bottom) / 2);
         c.Settle(50);
         if (!(g = SingleStepGrid(c))) return;
         TScrollBar* bar = g->CellScrollBar();
         // Without a visible bar there is nothing to click, and the step ends.
         if (!bar || !bar->Visible()) return;
         // The click lands four pixels above the bar's bottom, centred across it, on its down
         // arrow.
         Click(bar, bar->Width() / 2, bar->Height() - 4);
         c.Settle(50);
       }},
      {QStringLiteral("the horizontal bar's right arrow clicked"), OnSingleStepGrid(SingleStepWide),
       [](TCase& c) { SingleStepBarArrow(c, SB_HORZ); }},
      {QStringLiteral("the vertical bar's down arrow clicked"), OnSingleStepGrid(SingleStepWide),
       [](TCase& c) { SingleStepBarArrow(c, SB_VERT); }},
      {QStringLiteral("the wheel turned down and up over the focused grid"), OnSingleStepGrid([](TKitStringGrid* g) {
         // The current cell starts at row 10, so the wheel can move it both ways.
         SingleStepAt(g, 3, 10);
       }),
       [](TCase& c) {
         SingleStepKeys(c, {});
         // -1 turns the wheel down and 1 turns it back up, at (100, 100) over the grid. The grid
         // is fetched again before each turn in case the first one freed it.
         for (const int notches : {-1, 1}) {
           TKitStringGrid* g = SingleStepGrid(c);
           if (!g) return;
           Wheel(g, notches, 100, 100);
           c.Settle(50);
         }
       }},
      {QStringLiteral("the wheel turned down and up over a grid that scrolls by it"),
       OnSingleStepGrid([](TKitStringGrid* g) {
         // waScroll makes the wheel scroll the grid. The turns are the same as in the step above.
         g->MouseActions()->SetWheelAction(waScroll);
         SingleStepAt(g, 3, 10);
       }),
       [](TCase& c) {
         SingleStepKeys(c, {});
         for (const int notches : {-1, 1}) {
           TKitStringGrid* g = SingleStepGrid(c);
           if (!g) return;
           Wheel(g, notches, 100, 100);
           c.Settle(50);
         }
       }},
      {QStringLiteral("the wheel turned down and up over a grid that lets the framework move"),
       OnSingleStepGrid([](TKitStringGrid* g) {
         // The grid's own wheel handling is off, so the turns go through the path the step name
         // describes.
         g->SetEnableWheel(false);
         SingleStepAt(g, 3, 10);
       }),
       [](TCase& c) {
         SingleStepKeys(c, {});
         for (const int notches : {-1, 1}) {
           TKitStringGrid* g = SingleStepGrid(c);
           if (!g) return;
           Wheel(g, notches, 100, 100);
           c.Settle(50);
         }
       }},
  };
}

QList<TGesture> SingleRowKeySteps() {
  return {
      {QStringLiteral("Tab past the last cell adding a row"), OnSingleStepGrid([](TKitStringGrid* g) {
         g->SetOptions(g->Options() + TGridOptions{goTabs});
         g->Navigation()->SetAdvanceInsert(true);
         // Tabs move between cells and AdvanceInsert is on. The step treats (7, 39) as the grid's
         // last cell, so Tab from it adds a row.
         SingleStepAt(g, 7, 39);
       }),
       [](TCase& c) { SingleStepKeys(c, {VK_TAB}); }},
      {QStringLiteral("Insert adding a row"), OnSingleStepGrid([](TKitStringGrid* g) {
         // Insert adds a row only because the grid allows it here; the current cell is (3, 3).
         g->Navigation()->SetAllowInsertRow(true);
         SingleStepAt(g, 3, 3);
       }),
       [](TCase& c) { SingleStepKeys(c, {VK_INSERT}); }},
      {QStringLiteral("Delete deleting the row"), OnSingleStepGrid([](TKitStringGrid* g) {
         // Delete removes a row only because the grid allows it here; row 3 is the one that goes.
         g->Navigation()->SetAllowDeleteRow(true);
         SingleStepAt(g, 3, 3);
       }),
       [](TCase& c) { SingleStepKeys(c, {VK_DELETE}); }},
      {QStringLiteral("Delete deleting the row of a grid without nodes"), OnSingleStepGrid([](TKitStringGrid* g) {
         // With the node at row 6 removed, Delete goes through the path for a grid without nodes.
         g->RemoveNode(6);
         g->Navigation()->SetAllowDeleteRow(true);
         SingleStepAt(g, 3, 3);
       }),
       [](TCase& c) { SingleStepKeys(c, {VK_DELETE}); }},
      {QStringLiteral("Down on the last row appending one"), OnSingleStepGrid([](TKitStringGrid* g) {
         // Row 39 is taken as the last row, and Down there appends one because AppendOnArrowDown
         // is on.
         g->Navigation()->SetAppendOnArrowDown(true);
         SingleStepAt(g, 3, 39);
       }),
       [](TCase& c) { SingleStepKeys(c, {VK_DOWN}); }},
      {QStringLiteral("Return in the last cell adding a row"), OnSingleStepGrid([](TKitStringGrid* g) {
         // Ten rows make row 9 the last, and (7, 9) is its last cell. The step name has Return
         // from the editor there add a row.
         g->Navigation()->SetAdvanceOnEnter(true);
         g->Navigation()->SetAdvanceInsert(true);
         g->SetRowCount(10);
         SingleStepAt(g, 7, 9);
       }),
       [](TCase& c) { SingleStepKeys(c, {VK_F2, VK_RETURN}); }},
      {QStringLiteral("Return at the foot of a column adding a row"), OnSingleStepGrid([](TKitStringGrid* g) {
         // The advance runs down a column, so Return at (4, 9), the column's foot, adds a row.
         g->Navigation()->SetAdvanceOnEnter(true);
         g->Navigation()->SetAdvanceInsert(true);
         g->Navigation()->SetAdvanceDirection(adTopBottomInCol);
         g->SetRowCount(10);
         SingleStepAt(g, 4, 9);
       }),
       [](TCase& c) { SingleStepKeys(c, {VK_F2, VK_RETURN}); }},
      {QStringLiteral("Return at the foot of the last column adding a column"), OnSingleStepGrid([](TKitStringGrid* g) {
         // The advance runs with adTopBottom, so Return at (7, 9), the last column's foot, adds a
         // column.
         g->Navigation()->SetAdvanceOnEnter(true);
         g->Navigation()->SetAdvanceInsert(true);
         g->Navigation()->SetAdvanceDirection(adTopBottom);
         g->SetRowCount(10);
         SingleStepAt(g, 7, 9);
       }),
       [](TCase& c) { SingleStepKeys(c, {VK_F2, VK_RETURN}); }},
  };
}

// The cell's editor of a kind opened by F2 on cell (6, 2), then the keys.
TGesture SingleEditorStep(const QString& Name, TEditorType Kind, std::initializer_list<WORD> Keys) {
  // The keys are copied into a QList because the array behind a std::initializer_list lives only
  // as long as the call that built it. Capturing it directly would leave the stored step with
  // dangling keys.
  const QList<WORD> keys(Keys);
  // Kind is captured by value, so each step keeps the editor type it was made with.
  return {Name, OnSingleStepGrid([Kind](TKitStringGrid* g) {
            g->SetDefaultEditor(Kind);
            SingleStepAt(g, 6, 2);
          }),
          [keys](TCase& c) {
            SingleStepKeys(c, {VK_F2});
            for (const WORD k : keys) {
              if (!SingleStepGrid(c)) return;
              // The keys after F2 go with no shift, each after the grid is checked again, so a key
              // that freed it stops the rest.
              Key(k);
              c.Settle(20);
            }
          }};
}

// The open editor (its control), double-clicked near its left end.
void SingleStepDblClickEditor(TCase& c, TControl* (*Editor)(TKitStringGrid*)) {
  TKitStringGrid* g = SingleStepGrid(c);
  // The editor getter is only called when the grid is still there. A missing or hidden editor ends
  // the step before any click.
  TControl* editor = g ? Editor(g) : nullptr;
  if (!editor || !editor->Visible()) return;
  c.Settle(1000);
  // The double click lands eight pixels in from the editor's left edge, halfway down it.
  DblClick(editor, 8, editor->Height() / 2);
  c.Settle(20);
}

// The getters passed to SingleStepDblClickEditor capture nothing, so each converts to the plain
// function pointer that parameter takes.
QList<TGesture> SingleEditorSteps() {
  return {
      SingleEditorStep(QStringLiteral("a letter pressed in the combo editor"), edComboEdit, {'A'}),
      SingleEditorStep(QStringLiteral("a letter pressed in the editor with a button"), edEditBtn, {'A'}),
      SingleEditorStep(QStringLiteral("Home in the spin editor"), edSpinEdit, {VK_HOME}),
      SingleEditorStep(QStringLiteral("Up in the float spin editor"), edFloatSpinEdit, {VK_UP}),
      SingleEditorStep(QStringLiteral("Up in the time spin editor"), edTimeSpinEdit, {VK_UP}),
      SingleEditorStep(QStringLiteral("Up in the date spin editor"), edDateSpinEdit, {VK_UP}),
      {QStringLiteral("the editor with a button double-clicked"), OnSingleStepGrid([](TKitStringGrid* g) {
         g->SetDefaultEditor(edEditBtn);
         SingleStepAt(g, 6, 2);
       }),
       [](TCase& c) {
         // F2 opens the button editor on (6, 2) before it is looked up and double-clicked.
         SingleStepKeys(c, {VK_F2});
         SingleStepDblClickEditor(c, [](TKitStringGrid* g) -> TControl* { return g->BtnEdit(); });
       }},
      {QStringLiteral("the text editor double-clicked"), OnSingleStepGrid([](TKitStringGrid* g) { SingleStepAt(g, 6, 2); }),
       [](TCase& c) {
         // With no editor type set, F2 opens the grid's inplace editor on (6, 2).
         SingleStepKeys(c, {VK_F2});
         SingleStepDblClickEditor(c, [](TKitStringGrid* g) -> TControl* { return g->InplaceEditor(); });
       }},
  };
}

// The grid's other paths: a step that makes the grid ask or tell the
// program from a place no press or key above reaches (the row sized while
// a wrapping cell is typed into, the check box's own place asked of its
// alignment, a progress bar's colours and a group header's borders
// painted, the header moved by a drag, which holds the grid's focus
// painting while it goes).
QList<TGesture> SingleOtherSteps() {
  return {
      {QStringLiteral("a letter typed in a wrapping cell of a grid sizing its rows while typing"),
       OnSingleStepGrid([](TKitStringGrid* g) {
         // Word wrap is on and row heights follow the text while it is typed, so the typed 'a'
         // goes through that sizing.
         g->SetWordWrap(true);
         g->SizeWhileTyping()->SetHeight(true);
         SingleStepAt(g, 3, 3);
       }),
       [](TCase& c) { SingleStepType(c, QStringLiteral("a")); }},
      {QStringLiteral("a check box pressed in a grid that checks the box's own place"),
       OnSingleStepGrid([](TKitStringGrid* g) { g->MouseActions()->SetPreciseCheckBoxCheck(true); }),
       [](TCase& c) { SingleStepPress(c, 1, 3, -20); }},
      {QStringLiteral("a progress bar's cell pressed, which paints it again"),
       OnSingleStepGrid([](TKitStringGrid* g) {
         // The cell's text "40" is the value the progress bar in (4, 3) shows. The press makes the
         // grid paint it again with the colours given.
         g->SetCells(4, 3, QStringLiteral("40"));
         g->AddProgressEx(4, 3, clBlue, clWhite, clSilver, clBlack);
       }),
       [](TCase& c) { SingleStepPress(c, 4, 3); }},
      {QStringLiteral("a group header's underlined cell pressed, which paints it again"),
       OnSingleStepGrid([](TKitStringGrid* g) { g->Grouping()->SetHeaderUnderline(true); }),
       [](TCase& c) { SingleStepPress(c, 3, 6); }},
      {QStringLiteral("a column's header dragged one column on"),
       OnSingleStepGrid([](TKitStringGrid* g) { g->SetOptions(g->Options() + TGridOptions{goColMoving}); }),
       [](TCase& c) {
         c.Settle(1000);
         TKitStringGrid* g = SingleStepGrid(c);
         if (!g) return;
         // Unlike the step that moves a column two columns on, the drop lands in the next header,
         // one column on.
         const TRect from = g->CellRect(3, 0), to = g->CellRect(4, 0);
         Drag(g, TPoint((from.Left + from.Right) / 2, (from.Top + from.Bottom) / 2),
              TPoint((to.Left + to.Right) / 2, (to.Top + to.Bottom) / 2));
         c.Settle(20);
       }},
  };
}

// The events the steps are made for: each is swept on every step that
// fires it (the others are the string grid family's).
const QStringList& SingleStepEvents() {
  // Built once, on first use. The returned reference stays valid for the whole run, and every
  // set's Events() adds to it.
  static const QStringList events{
      QStringLiteral("OnAutoAddRow"),      QStringLiteral("OnAutoDeleteRow"),
      QStringLiteral("OnAutoInsertCol"),   QStringLiteral("OnAutoInsertRow"),
      QStringLiteral("OnBeforeExpandNode"), QStringLiteral("OnCanAddCol"),
      QStringLiteral("OnCanAddRow"),       QStringLiteral("OnCanDeleteRow"),
      QStringLiteral("OnCanDisjunctRowSelectDrag"), QStringLiteral("OnCanInsertRow"),
      QStringLiteral("OnCellChanging"),    QStringLiteral("OnCheckBoxChange"),
      QStringLiteral("OnColChanging"),     QStringLiteral("OnEllipsClick"),
      QStringLiteral("OnExpandNode"),      QStringLiteral("OnKeyDown"),
      QStringLiteral("OnKeyPress"),        QStringLiteral("OnMouseDown"),
      QStringLiteral("OnRadioButtonClick"), QStringLiteral("OnRadioClick"),
      QStringLiteral("OnRowChanging"),     QStringLiteral("OnSelectCell"),
      QStringLiteral("OnSelectionChanged"), QStringLiteral("OnEndColumnSize"),
      QStringLiteral("OnUpdateColumnSize"), QStringLiteral("OnEndRowSize"),
      QStringLiteral("OnRadioMouseUp"), QStringLiteral("OnColumnSizing"),
      QStringLiteral("OnRowSizing"), QStringLiteral("OnColumnMoving"),
      QStringLiteral("OnRowMoving"), QStringLiteral("OnAnchorExit"),
      QStringLiteral("OnAnchorHint"), QStringLiteral("OnKeyUp"),
      QStringLiteral("OnDblClickCell"), QStringLiteral("OnSpinClick"),
      QStringLiteral("OnFloatSpinClick"), QStringLiteral("OnTimeSpinClick"),
      QStringLiteral("OnDateSpinClick"),
  };
  return events;
}

TFamily GridSingleStepFamily(QList<TGesture> Steps, QStringList Events) {
  // Only Prepare is taken from the grid family, so the cases start from the grid it sets up.
  // Everything else is set here.
  const TFamily grid = GridFamily();
  TFamily f;
  f.Name = QStringLiteral("string grid single steps");
  // The family includes only components whose class name is TKitStringGrid.
  f.Includes = [](TComponent* c) { return c->ClassName() == QLatin1String("TKitStringGrid"); };
  f.Prepare = grid.Prepare;
  f.Gestures = std::move(Steps);
  // Freeing the grid and its form (the sweep's own actions): the
  // rebuilding ones are the string grid family's.
  f.ExtraEvents = EveryGridEvent();
  // Events is captured by copy, so the predicate keeps its own list after this returns. It answers
  // true only for names in that list.
  f.Sweeps = [Events](const QString& Event) { return Events.contains(Event); };
  f.ChecksCompleteness = false;
  f.GesturesPerEvent = TFamily::kEveryGesture;
  f.ActOnLastFiring = true;
  return f;
}

struct TSingleStepSet {
  const char* Name;
  QList<TGesture> (*Steps)();
  // The events the set's steps must fire (each one is there for them).
  QStringList MustFire;
  // The events the set sweeps beyond those every set sweeps.
  QStringList OwnEvents = {};
  // Whether the set sweeps only its own events.
  bool OnlyOwnEvents = false;

  // With OnlyOwnEvents set, the shared list is dropped altogether. The scroll set therefore lists
  // OnSelectCell again among its own events, because the shared list would otherwise have supplied
  // it.
  QStringList Events() const { return OnlyOwnEvents ? OwnEvents : SingleStepEvents() + OwnEvents; }
};

const TSingleStepSet& SingleStepSet(int Index) {
  // The order here is the parameter order of the suites below, from 0 for presses to 5 for the
  // other paths. Index is not range-checked.
  static const TSingleStepSet sets[] = {
      {"presses", SingleMouseSteps,
       {QStringLiteral("OnMouseDown"), QStringLiteral("OnSelectCell"), QStringLiteral("OnCellChanging"),
        QStringLiteral("OnColChanging"), QStringLiteral("OnRowChanging"), QStringLiteral("OnEllipsClick"),
        QStringLiteral("OnCheckBoxChange"), QStringLiteral("OnRadioButtonClick"), QStringLiteral("OnRadioClick"),
        QStringLiteral("OnBeforeExpandNode"), QStringLiteral("OnExpandNode"), QStringLiteral("OnRadioMouseUp"),
        QStringLiteral("OnEndColumnSize"), QStringLiteral("OnUpdateColumnSize"), QStringLiteral("OnEndRowSize"),
        QStringLiteral("OnColumnSizing"), QStringLiteral("OnRowSizing"), QStringLiteral("OnColumnMoving"),
        QStringLiteral("OnRowMoving"), QStringLiteral("OnAnchorExit"), QStringLiteral("OnAnchorHint"),
        QStringLiteral("OnExpandClick"), QStringLiteral("OnRatingChange"), QStringLiteral("OnHoverButtonClick"),
        QStringLiteral("OnSelectionResize"), QStringLiteral("OnSelectionResized")},
       {QStringLiteral("OnMouseUp"), QStringLiteral("OnExpandClick"), QStringLiteral("OnRatingChange"),
        QStringLiteral("OnHoverButtonClick"), QStringLiteral("OnSelectionResize"),
        QStringLiteral("OnSelectionResized"), QStringLiteral("OnGetAlignment"), QStringLiteral("OnColDisjunctSelect"),
        QStringLiteral("OnColDisjunctSelected")}},
      {"keys", SingleKeySteps,
       {QStringLiteral("OnKeyDown"), QStringLiteral("OnKeyPress"), QStringLiteral("OnRadioClick"),
        QStringLiteral("OnRadioButtonClick"), QStringLiteral("OnSelectionChanged"), QStringLiteral("OnCellChanging"),
        QStringLiteral("OnColChanging"), QStringLiteral("OnRowChanging"), QStringLiteral("OnColDisjunctSelect"),
        QStringLiteral("OnColDisjunctSelected")},
       {QStringLiteral("OnColDisjunctSelect"), QStringLiteral("OnColDisjunctSelected")}},
      {"rows and columns added and deleted by keys", SingleRowKeySteps,
       {QStringLiteral("OnAutoAddRow"), QStringLiteral("OnAutoInsertRow"), QStringLiteral("OnAutoDeleteRow"),
        QStringLiteral("OnAutoInsertCol"), QStringLiteral("OnCanAddRow"), QStringLiteral("OnCanInsertRow"),
        QStringLiteral("OnCanDeleteRow"), QStringLiteral("OnCanAddCol")}},
      {"the cell editors' own keys and clicks", SingleEditorSteps,
       {QStringLiteral("OnKeyDown"), QStringLiteral("OnKeyUp"), QStringLiteral("OnDblClickCell"),
        QStringLiteral("OnSpinClick"), QStringLiteral("OnFloatSpinClick"), QStringLiteral("OnTimeSpinClick"),
        QStringLiteral("OnDateSpinClick")}},
      {"the scroll bars and the wheel", SingleScrollSteps,
       {QStringLiteral("OnScrollHint"), QStringLiteral("OnTopLeftChanged"), QStringLiteral("OnResize"),
        QStringLiteral("OnScrollCell")},
       {QStringLiteral("OnScrollHint"), QStringLiteral("OnTopLeftChanged"), QStringLiteral("OnSelectCell"),
        QStringLiteral("OnResize"), QStringLiteral("OnScrollCell")},
       true},
      {"the grid's other paths", SingleOtherSteps,
       {QStringLiteral("OnEndRowSize"), QStringLiteral("OnGetAlignment"), QStringLiteral("OnProgressColor"),
        QStringLiteral("OnGetCellBorderProp"), QStringLiteral("OnStartBlockFocus"), QStringLiteral("OnEndBlockFocus")},
       {QStringLiteral("OnEndRowSize"), QStringLiteral("OnGetAlignment"), QStringLiteral("OnProgressColor"),
        QStringLiteral("OnGetCellBorderProp"), QStringLiteral("OnStartBlockFocus"), QStringLiteral("OnEndBlockFocus")},
       true},
  };
  return sets[Index];
}

constexpr int kSingleStepSets = 6;

class LifetimeGridSingleSteps : public ::testing::TestWithParam<int> {};

TEST_P(LifetimeGridSingleSteps, EveryBranchOfAPressOrKeySurvivesHandlersThatFreeTheGridOrItsForm) {
  const TSingleStepSet& set = SingleStepSet(GetParam());
  SCOPED_TRACE(set.Name);
  // The family gets this set's steps and events, and then the set's MustFire list.
  TFamily f = GridSingleStepFamily(set.Steps(), set.Events());
  f.MustFire = set.MustFire;
  QStringList failures, swept, classes;
  // SweepFamily fills the three lists: failures found, events swept (as "Class.Event"), and
  // classes met.
  SweepFamily(f, failures, swept, classes);
  // Each failure is reported on its own, and the test goes on so every failure is listed.
  for (const QString& failure : failures) ADD_FAILURE() << failure.toStdString();
  // If any of these variables is set and not empty, the run is narrowed. The class and coverage
  // checks below then do not apply, and the test ends here.
  if (!qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_CLASSES") || !qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_EVENTS") ||
      !qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_GESTURES"))
    return;
  // Exactly one class may be met: the string grid.
  EXPECT_EQ(classes, QStringList{QStringLiteral("TKitStringGrid")});
  // (The questions are asked, not acted on: the sweep checks that a step
  // fires them, MustFire.)
  for (const QString& e : set.MustFire)
    if (!IsQuestion(e))
      EXPECT_TRUE(swept.contains(QStringLiteral("TKitStringGrid.") + e)) << e.toStdString() << " is swept by no step";
}

// Each set gets its own suite with a single parameter, so each runs and reports on its own.
INSTANTIATE_TEST_SUITE_P(Presses, LifetimeGridSingleSteps, ::testing::Values(0));
INSTANTIATE_TEST_SUITE_P(Keys, LifetimeGridSingleSteps, ::testing::Values(1));
INSTANTIATE_TEST_SUITE_P(RowKeys, LifetimeGridSingleSteps, ::testing::Values(2));
INSTANTIATE_TEST_SUITE_P(Editors, LifetimeGridSingleSteps, ::testing::Values(3));
INSTANTIATE_TEST_SUITE_P(Scrolls, LifetimeGridSingleSteps, ::testing::Values(4));
INSTANTIATE_TEST_SUITE_P(Others, LifetimeGridSingleSteps, ::testing::Values(5));

// Ties the set count to the six suites above. A seventh set needs a suite of its own and a new
// count.
static_assert(kSingleStepSets == 6, "one suite above for each set of steps");

}  // namespace
}  // namespace lifetime
