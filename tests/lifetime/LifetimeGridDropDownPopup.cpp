// The grid drop-down's grid in its open pop-up, used as a person uses a
// grid: a header clicked to sort, a column's border and header dragged, a
// row's border and the row dragged, a cell right-clicked, a key released,
// a hint, a link and a balloon hovered, a check box, a cell button and an
// edit button pressed, the thumb dragged with scroll hints, the search
// footer typed in, rows added, inserted and deleted by keys, a column
// inserted by Enter from the last cell's editor. The drop-down
// hands each of those grid events on as its own OnGrid... event, whose
// handler frees the grid in the pop-up (the event's sender), the drop-down
// or the form, while the grid is still in the middle of the gesture.
//
// The drop-down family sweeps the events its own gestures on the pop-up
// fire (clicks, keys, the wheel); this family sweeps only the grid's own
// paths that the drop-down family leaves to it (MustFire).

#include "dropdowns/KitDropDown.h"
#include "dropdowns/KitGridDropDown.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridLook.h"
#include "grid/model/KitGridSearchControls.h"
#include "grid/model/KitGridSettingGroups.h"
#include "grid/model/KitGridSettings.h"
#include "tests/lifetime/LifetimeSweep.h"

using namespace vcltest;

namespace lifetime {

namespace {

TCustomKitGridDropDown* PopupGridDrop(TCase& c) { return c.As<TCustomKitGridDropDown>(); }

// The grid of the open pop-up (nullptr once the pop-up, the grid or the
// drop-down is gone).
TKitStringGrid* OpenDropGrid(TCase& c) {
  TCustomKitGridDropDown* d = PopupGridDrop(c);
  return d && d->DroppedDown() ? d->GetGrid() : nullptr;
}

// The focus on the edit, the pop-up opened by F4; the grid it shows.
TKitStringGrid* OpenDropGridByKey(TCase& c) {
  FocusSubject(c);
  if (!c.Subject()) return nullptr;
  Key(VK_F4);
  c.Settle(50);
  return OpenDropGrid(c);
}

void CloseDropGrid(TCase& c) {
  if (TCustomKitGridDropDown* d = PopupGridDrop(c); d && d->DroppedDown()) {
    Key(VK_ESCAPE);
    c.Settle(50);
  }
}

TPoint PopupCellCentre(TKitStringGrid* G, int ACol, int ARow) {
  const TRect r = G->CellRect(ACol, ARow);
  return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

// A setting of the drop-down before the form shows.
std::function<void(TCase&)> OnPopupGridDrop(std::function<void(TCustomKitGridDropDown*)> F) {
  return [F](TCase& c) {
    if (TCustomKitGridDropDown* d = PopupGridDrop(c)) F(d);
  };
}

// The pop-up opened, Run with its grid, then the pop-up closed if it is
// still open.
std::function<void(TCase&)> InPopupGrid(std::function<void(TCase&, TKitStringGrid*)> Run) {
  return [Run](TCase& c) {
    TKitStringGrid* g = OpenDropGridByKey(c);
    if (!g) return;
    c.Settle(400);
    if (!(g = OpenDropGrid(c))) return;
    Run(c, g);
    c.Settle(50);
    CloseDropGrid(c);
  };
}

// A drag from a cell's point to another, by the left button, at a
// person's pace.
void PopupDrag(TCase& c, TPoint From, TPoint To) {
  TKitStringGrid* g = OpenDropGrid(c);
  if (!g) return;
  Drag(g, From, To, 6);
  c.Settle(50);
}

QList<TGesture> PopupGridGestures() {
  return {
      {QStringLiteral("the open grid's header clicked twice, sorting it"),
       OnPopupGridDrop([](TCustomKitGridDropDown* d) { d->SetSorting(kitgriddropdown::gsSingleColumn); }),
       InPopupGrid([](TCase& c, TKitStringGrid* g) {
         const TPoint p = PopupCellCentre(g, 1, 0);
         Click(g, p.X, p.Y);
         c.Settle(400);
         if ((g = OpenDropGrid(c))) Click(g, p.X, p.Y);
       })},
      {QStringLiteral("the open grid's column border dragged"),
       OnPopupGridDrop([](TCustomKitGridDropDown* d) { d->SetColumnSizing(true); }),
       InPopupGrid([](TCase& c, TKitStringGrid* g) {
         const TRect r = g->CellRect(0, 0);
         const int y = (r.Top + r.Bottom) / 2;
         PopupDrag(c, TPoint(r.Right - 1, y), TPoint(r.Right + 24, y));
       })},
      {QStringLiteral("the open grid's column header dragged onto the other column"),
       OnPopupGridDrop([](TCustomKitGridDropDown* d) { d->SetColumnMoving(true); }),
       InPopupGrid([](TCase& c, TKitStringGrid* g) {
         PopupDrag(c, PopupCellCentre(g, 1, 0), PopupCellCentre(g, 0, 0));
       })},
      {QStringLiteral("the open grid's row border dragged"),
       OnPopupGridDrop([](TCustomKitGridDropDown* d) { d->SetRowSizing(true); }),
       InPopupGrid([](TCase& c, TKitStringGrid* g) {
         // Rows are sized and moved by their fixed column: the program
         // gives the grid one.
         g->SetFixedCols(1);
         c.Settle(20);
         const TRect r = g->CellRect(0, 2);
         PopupDrag(c, TPoint(r.Left + 6, r.Bottom - 1), TPoint(r.Left + 6, r.Bottom + 12));
       })},
      {QStringLiteral("the open grid's row dragged onto another row"),
       OnPopupGridDrop([](TCustomKitGridDropDown* d) { d->SetRowMoving(true); }),
       InPopupGrid([](TCase& c, TKitStringGrid* g) {
         g->SetFixedCols(1);
         c.Settle(20);
         PopupDrag(c, PopupCellCentre(g, 0, 3), PopupCellCentre(g, 0, 1));
       })},
      {QStringLiteral("a cell of the open grid right-clicked"), {},
       InPopupGrid([](TCase&, TKitStringGrid* g) {
         const TPoint p = PopupCellCentre(g, 1, 2);
         Click(g, p.X, p.Y, mbRight);
       })},
      {QStringLiteral("the open grid focused, a key pressed and released"), {},
       InPopupGrid([](TCase& c, TKitStringGrid* g) {
         if (!g->CanFocus()) return;
         g->SetFocus();
         c.Settle(20);
         Key(VK_DOWN);
       })},
      {QStringLiteral("a cell of the open grid hovered for its hint"), {},
       InPopupGrid([](TCase& c, TKitStringGrid* g) {
         g->SetShowHint(true);
         g->SetHintShowCells(true);
         const TPoint p = PopupCellCentre(g, 1, 2);
         Hover(g, p.X, p.Y);
         c.Settle(600);
       })},
      {QStringLiteral("a link in the open grid hovered, left and clicked"),
       OnPopupGridDrop([](TCustomKitGridDropDown* d) {
         if (d->Items()->Count() > 1) d->Items()->Items(1)->Text()->SetStrings(0, QStringLiteral("<a href=\"x\">link</a>"));
       }),
       InPopupGrid([](TCase& c, TKitStringGrid* g) {
         g->SetEnableHTML(true);
         g->SetShowHint(true);
         g->Invalidate();
         c.Settle(20);
         // The paint asks the cells' questions, whose handlers may free the
         // grid.
         if (!(g = OpenDropGrid(c))) return;
         const TRect r = g->CellRect(0, 2);
         const TPoint link(r.Left + 8, (r.Top + r.Bottom) / 2);
         MouseMove(g, link.X, link.Y);
         c.Settle(50);
         if (!(g = OpenDropGrid(c))) return;
         Hover(g, link.X, link.Y);
         c.Settle(600);
         if (!(g = OpenDropGrid(c))) return;
         MouseMove(g, r.Right - 4, (r.Top + r.Bottom) / 2);
         c.Settle(50);
         if (!(g = OpenDropGrid(c))) return;
         MouseMove(g, link.X, link.Y);
         c.Settle(50);
         if ((g = OpenDropGrid(c))) Click(g, link.X, link.Y);
       })},
      {QStringLiteral("a check box in the open grid pressed"), {},
       InPopupGrid([](TCase& c, TKitStringGrid* g) {
         g->AddCheckBox(1, 2, false, false);
         c.Settle(20);
         const TRect r = g->CellRect(1, 2);
         Click(g, r.Left + 8, (r.Top + r.Bottom) / 2);
       })},
      {QStringLiteral("a button in a cell of the open grid pressed"), {},
       InPopupGrid([](TCase& c, TKitStringGrid* g) {
         g->AddButton(1, 2, 40, 16, QStringLiteral("Go"), haCenter, vaCenter);
         c.Settle(20);
         const TPoint p = PopupCellCentre(g, 1, 2);
         Click(g, p.X, p.Y);
       })},
      {QStringLiteral("the edit button of an editing cell of the open grid pressed"),
       OnPopupGridDrop([](TCustomKitGridDropDown* d) { d->SetGridEditable(true); }),
       InPopupGrid([](TCase& c, TKitStringGrid* g) {
         g->SetDefaultEditor(edEditBtn);
         // Showing the buttons asks each cell's editor kind (the widths): a
         // handler may free the grid there.
         g->ControlLook()->SetDropDownAlwaysVisible(true);
         if (!(g = OpenDropGrid(c))) return;
         g->Invalidate();
         c.Settle(20);
         if (!(g = OpenDropGrid(c))) return;
         const TRect r = g->CellRect(1, 3);
         Click(g, r.Right - 6, (r.Top + r.Bottom) / 2);
         c.Settle(50);
         if (!(g = OpenDropGrid(c))) return;
         // The editor open on the cell: its button pressed.
         const TPoint p = PopupCellCentre(g, 1, 3);
         DblClick(g, p.X, p.Y);
         c.Settle(50);
         if ((g = OpenDropGrid(c))) Click(g, r.Right - 6, (r.Top + r.Bottom) / 2);
       })},
      {QStringLiteral("the open grid's thumb dragged with scroll hints"), {},
       InPopupGrid([](TCase& c, TKitStringGrid* g) {
         g->SetScrollHints(shBoth);
         // As the scroll bar tells its thumb's drag to the grid.
         SendMessage(g->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 5), 0);
         c.Settle(20);
         if ((g = OpenDropGrid(c))) SendMessage(g->Handle(), WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
       })},
      {QStringLiteral("the open grid's search footer typed in"),
       OnPopupGridDrop([](TCustomKitGridDropDown* d) { d->SearchFooter()->SetVisible(true); }),
       InPopupGrid([](TCase& c, TKitStringGrid* g) {
         TSearchPanel* panel = g->SearchPanel();
         TControl* edit = panel ? panel->Edit() : nullptr;
         if (!edit || !edit->Visible()) return;
         ClickCentre(edit);
         c.Settle(20);
         Type(QStringLiteral("1"));
       })},
      {QStringLiteral("rows of the open grid inserted, deleted and added by keys"),
       OnPopupGridDrop([](TCustomKitGridDropDown* d) {
         d->SetGridEditable(true);
         d->Navigation()->SetAllowInsertRow(true);
         d->Navigation()->SetAllowDeleteRow(true);
         d->Navigation()->SetAppendOnArrowDown(true);
       }),
       InPopupGrid([](TCase& c, TKitStringGrid* g) {
         if (!g->CanFocus()) return;
         g->SetFocus();
         c.Settle(20);
         for (const WORD k : {WORD(VK_INSERT), WORD(VK_DELETE)}) {
           if (!OpenDropGrid(c)) return;
           Key(k);
           c.Settle(20);
         }
         if (!(g = OpenDropGrid(c))) return;
         g->SetDefaultEditor(edCheckBox);
         g->SetRow(g->RowCount() - 1);
         c.Settle(20);
         if (OpenDropGrid(c)) Key(VK_DOWN);
       })},
      {QStringLiteral("a cell of the open grid edited by keys"),
       OnPopupGridDrop([](TCustomKitGridDropDown* d) { d->SetGridEditable(true); }),
       InPopupGrid([](TCase& c, TKitStringGrid* g) {
         if (!g->CanFocus()) return;
         g->SetFocus();
         g->SetCol(1);
         g->SetRow(2);
         c.Settle(20);
         for (const WORD k : {WORD(VK_F2), WORD('5'), WORD(VK_RETURN)}) {
           if (!OpenDropGrid(c)) return;
           Key(k);
           c.Settle(20);
         }
       })},
      {QStringLiteral("a cell of the open grid without row selection opened by a double click, typed into, Enter"),
       OnPopupGridDrop([](TCustomKitGridDropDown* d) {
         d->SetGridEditable(true);
         // (Row selection keeps the grid's editor shut.)
         d->SetRowSelect(false);
       }),
       InPopupGrid([](TCase& c, TKitStringGrid* g) {
         const TPoint p = PopupCellCentre(g, 1, 3);
         DblClick(g, p.X, p.Y);
         c.Settle(50);
         for (const WORD k : {WORD('5'), WORD(VK_RETURN)}) {
           if (!OpenDropGrid(c)) return;
           Key(k);
           c.Settle(20);
         }
       })},
      {QStringLiteral("the last cell's check box editor of the open grid opened by Space, Enter inserting a column"),
       OnPopupGridDrop([](TCustomKitGridDropDown* d) {
         d->SetGridEditable(true);
         d->SetRowSelect(false);
         // Enter advances down the column, and from the last cell inserts
         // a column.
         d->Navigation()->SetAdvanceOnEnter(true);
         d->Navigation()->SetAdvanceInsert(true);
         d->Navigation()->SetAdvanceDirection(adTopBottom);
       }),
       InPopupGrid([](TCase& c, TKitStringGrid* g) {
         // The pop-up grid takes Enter in its own cell editor as the choice
         // of the row (the drop-down closes): the advance is the check box
         // editor's, which the program gives the grid's cells.
         g->SetDefaultEditor(edCheckBox);
         g->SetRow(g->RowCount() - 1);
         c.Settle(20);
         if (!(g = OpenDropGrid(c))) return;
         const TPoint p = PopupCellCentre(g, g->ColCount() - 1, g->RowCount() - 1);
         Click(g, p.X, p.Y);
         c.Settle(50);
         for (const WORD k : {WORD(VK_SPACE), WORD(VK_RETURN)}) {
           if (!OpenDropGrid(c)) return;
           Key(k);
           c.Settle(20);
         }
       })},
      {QStringLiteral("a cell of the open grid hovered for its balloon"), {},
       InPopupGrid([](TCase& c, TKitStringGrid* g) {
         g->Balloon()->SetEnable(true);
         const TPoint p = PopupCellCentre(g, 1, 3);
         // (Beside the cell's middle: a move to where the pointer already is,
         // after another gesture, would reach no window.)
         MouseMove(g, p.X - 3, p.Y);
         c.Settle(20);
         // The first move in the opened grid starts its balloons again: the
         // balloon counts from the next move, to another point of the cell.
         if ((g = OpenDropGrid(c))) MouseMove(g, p.X + 3, p.Y);
         for (int i = 0; i < 15 && OpenDropGrid(c); ++i) c.Settle(100);
       })},
  };
}

}  // namespace

TFamily GridDropDownPopupFamily() {
  TFamily f = DropDownFamily();
  f.Name = QStringLiteral("the grid drop-down's pop-up grid");
  // The grid drop-down a program places (the grid's own editor drop-down
  // opens in its cells).
  f.Includes = [](TComponent* c) {
    return dynamic_cast<TCustomKitGridDropDown*>(c) != nullptr && c->ClassName().startsWith(QLatin1String("TKit"));
  };
  f.Gestures = PopupGridGestures();
  // The events of the grid's own paths (the drop-down family names them
  // as this family's) and the key released in the grid.
  f.Sweeps = [](const QString& Event) {
    if (Event == QLatin1String("OnGridKeyUp")) return true;
    for (const char* e : GridPopupOwnPathEvents())
      if (Event == QLatin1String(e)) return true;
    return false;
  };
  f.ChecksCompleteness = false;
  // What the gestures reach, checked so that none falls silent.
  for (const char* e :
       {"OnGridAnchorClick", "OnGridAnchorEnter", "OnGridAnchorExit", "OnGridAnchorHint", "OnGridAutoAddRow",
        "OnGridButtonClick", "OnGridCellBalloon", "OnGridCheckBoxClick", "OnGridClickSort", "OnGridColumnMove",
        "OnGridColumnMoved", "OnGridColumnMoving", "OnGridColumnSize", "OnGridColumnSizing", "OnGridDeleteRow",
        "OnGridEllipsClick", "OnGridEndColumnSize", "OnGridEndRowSize", "OnGridGetEditorProp", "OnGridHint",
        "OnGridInsertCol", "OnGridInsertRow", "OnGridOfficeHint", "OnGridRightClickCell", "OnGridRowMove", "OnGridRowMoved",
        "OnGridRowMoving", "OnGridRowSize", "OnGridRowSizing", "OnGridScrollHint", "OnGridSearchEditChange",
        "OnGridTopLeftChanged"})
    f.MustFire << QLatin1String(e);
  f.GesturesPerEvent = TFamily::kEveryGesture;
  return f;
}

}  // namespace lifetime
