// The string grid's headers and panels under the mouse and the keys: the
// paste and cut keys in cells and in the editor, header and fixed cells
// edited in place (opened by a click, a double click or a right click, left
// by Return, Escape, Tab or a click, a value refused), form controls in
// cells (an edit typed into, a button clicked), the search footer (typing,
// its buttons and options, find next and previous by key, narrowing down),
// the filter drop-down (opened by its glyph, a value picked, the check list,
// Escape), the filter edit row and its filter-type menu, the header's
// drop-down menu, and sorting by header clicks in a plain grid, by an index
// and in a grouped grid (the string grid headers and panels family,
// GridPanelFamily).

#include "grid/dataops/KitGridFilterLists.h"
#include "grid/interaction/KitGridFixedEdit.h"
#include "grid/interaction/KitGridFormControls.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridLook.h"
#include "grid/model/KitGridSearchControls.h"
#include "grid/model/KitGridSettingGroups.h"
#include "grid/model/KitGridSettings.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/PopupForms.h"
#include "tests/lifetime/LifetimeSweep.h"
#include "tests/support/FakePopupMenus.h"

using namespace vcltest;

namespace lifetime {

namespace {

TKitStringGrid* PanelGrid(TCase& c) { return c.As<TKitStringGrid>(); }

// A press of its own a second after the last one (no double click), then
// what the press set off.
void PressCell(TCase& c, int ACol, int ARow, TMouseButton Button = mbLeft, int Dx = 0, int Dy = 0) {
  TKitStringGrid* g = PanelGrid(c);
  if (!g) return;
  c.Settle(1000);
  g = PanelGrid(c);
  if (!g) return;
  const TRect r = g->CellRect(ACol, ARow);
  Click(g, (r.Left + r.Right) / 2 + Dx, (r.Top + r.Bottom) / 2 + Dy, Button);
  c.Settle(20);
}

// A point of a header cell: X from its left (or, negative, from its right),
// Y from its top.
void PressHeader(TCase& c, int ACol, int X, int Y, TMouseButton Button = mbLeft, TShiftState Shift = {}) {
  c.Settle(1000);
  TKitStringGrid* g = PanelGrid(c);
  if (!g) return;
  const TRect r = g->CellRect(ACol, 0);
  Click(g, X >= 0 ? r.Left + X : r.Right + X, r.Top + Y, Button, Shift);
  c.Settle(20);
}

// Keys at a person's pace.
void PressKeys(TCase& c, std::initializer_list<WORD> Vks, TShiftState Shift = {}) {
  for (const WORD k : Vks) {
    if (!PanelGrid(c)) return;
    Key(k, Shift);
    c.Settle(20);
  }
}

void TypeText(TCase& c, const QString& Text) {
  if (!PanelGrid(c)) return;
  Type(Text);
  c.Settle(20);
}

// The middle of a control of the grid's search footer, clicked.
void ClickFooterControl(TCase& c, TControl* (*Which)(TSearchPanel*)) {
  TKitStringGrid* g = PanelGrid(c);
  TSearchPanel* panel = g ? g->SearchPanel() : nullptr;
  TControl* control = panel ? Which(panel) : nullptr;
  if (!control || !control->Visible()) return;
  c.Settle(1000);
  ClickCentre(control);
  c.Settle(20);
}

TControl* FooterEdit(TSearchPanel* P) { return P->Edit(); }
TControl* FooterForward(TSearchPanel* P) { return P->ForwardButton(); }
TControl* FooterBackward(TSearchPanel* P) { return P->BackwardButton(); }
TControl* FooterClose(TSearchPanel* P) { return P->ExitButton(); }
TControl* FooterHighlight(TSearchPanel* P) { return P->HiliteButton(); }
TControl* FooterMatchCase(TSearchPanel* P) { return P->MatchCaseBox(); }

// The filter glyph at the right of a header cell, pressed.
void ClickFilterGlyph(TCase& c, int ACol) { PressHeader(c, ACol, -10, 6); }

// An item of the open filter list, clicked where its text is (the check
// list's item on its box).
void ClickFilterItem(TCase& c, const QString& Text) {
  TKitStringGrid* g = PanelGrid(c);
  if (!g || !g->FilterPopup()->DroppedDown()) return;
  if (g->FilterDropDownCheck()) {
    TDropCheckList* list = g->DropCheckList();
    const int item = list->Items()->IndexOf(Text);
    if (item < 0) return;
    const TRect r = list->CheckRect(item);
    Click(list, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  } else {
    TDropList* list = g->DropList();
    const int item = list->Items()->IndexOf(Text);
    if (item < 0) return;
    const TRect r = list->ItemRect(item);
    Click(list, r.Left + 20, (r.Top + r.Bottom) / 2);
  }
  c.Settle(50);
}

// Column 7 holds three values over and over: short filter lists, groups.
void ThreeValues(TKitStringGrid* G) {
  for (int row = 1; row < G->RowCount(); ++row) G->SetCells(7, row, QString(QChar(u'a' + row % 3)));
}

// A form control's place in a cell, clicked.
void ClickFormControl(TCase& c, int ACol, int ARow, const QString& Id) {
  c.Settle(1000);
  TKitStringGrid* g = PanelGrid(c);
  if (!g) return;
  const TRect r = g->FormControlRect(ACol, ARow, Id);
  if (r.IsEmpty()) return;
  Click(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  c.Settle(20);
}

// The header editors: each way of opening one, and of leaving it.
struct THeaderEdit {
  QString Name;
  TGridFixedCellEdit Opening;
  TGridFixedCellEditor Editor;
  bool FixedColumn;  // a fixed column's cell, else a header row's
  // How the editor is left: a key, or (0) a click on a cell.
  WORD Leave;
};

TGesture HeaderEditGesture(const THeaderEdit& E) {
  return {QStringLiteral("a %1 edited in place, %2").arg(E.FixedColumn ? "fixed column's cell" : "header", E.Name),
          [E](TCase& c) {
            TKitStringGrid* g = PanelGrid(c);
            if (!g) return;
            if (E.FixedColumn) {
              g->MouseActions()->SetFixedColsEdit(E.Opening);
              g->MouseActions()->SetFixedColsEditor(E.Editor);
            } else {
              g->MouseActions()->SetFixedRowsEdit(E.Opening);
              g->MouseActions()->SetFixedRowsEditor(E.Editor);
            }
            g->MouseActions()->FixedComboValues()->Add(QStringLiteral("one"));
            g->MouseActions()->FixedComboValues()->Add(QStringLiteral("two"));
          },
          [E](TCase& c) {
            const int col = E.FixedColumn ? 0 : 3;
            const int row = E.FixedColumn ? 4 : 0;
            for (int round = 0; round < 2; ++round) {
              TKitStringGrid* g = PanelGrid(c);
              if (!g) return;
              c.Settle(1000);
              g = PanelGrid(c);
              if (!g) return;
              const TRect r = g->CellRect(col, row);
              const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
              if (E.Opening == fceDblClick) DblClick(g, x, y);
              else Click(g, x, y, E.Opening == fceRightClick ? mbRight : mbLeft);
              c.Settle(50);
              if (E.Editor == fceComboList) PressKeys(c, {VK_DOWN});
              else TypeText(c, QStringLiteral("h%1").arg(round));
              if (E.Leave) PressKeys(c, {E.Leave});
              else PressCell(c, 5, 6);
              c.Settle(50);
            }
            // Away from the header: the editor (when it stayed) loses the focus.
            PressCell(c, 4, 7);
          }};
}

QList<THeaderEdit> HeaderEdits() {
  return {
      {QStringLiteral("opened by a click and left by Return"), fceLeftClick, fceEdit, false, VK_RETURN},
      {QStringLiteral("opened by a click and left by Escape"), fceLeftClick, fceEdit, false, VK_ESCAPE},
      {QStringLiteral("opened by a double click and left by Tab"), fceDblClick, fceEdit, false, VK_TAB},
      {QStringLiteral("opened by a right click and left by a click"), fceRightClick, fceEdit, false, 0},
      {QStringLiteral("opened by a click and left by Return"), fceLeftClick, fceEdit, true, VK_RETURN},
      {QStringLiteral("its combo box opened by a click and left by Return"), fceLeftClick, fceComboEdit, false,
       VK_RETURN},
      {QStringLiteral("its list opened by a double click and left by a click"), fceDblClick, fceComboList, false, 0},
  };
}

}  // namespace

// A grid whose program refuses what is typed: the family's validation
// handler answers "invalid" (see GridFamily).
bool RefusesValues(TComponent* Grid) { return Grid && Grid->Tag() == kRefusesValuesTag; }

QList<TGesture> GridHeaderAndPanelGestures() {
  QList<TGesture> gestures = {
      {QStringLiteral("the paste and cut keys in cells and in the editor"),
       [](TCase& c) {
         if (TKitStringGrid* g = PanelGrid(c)) g->Navigation()->SetAllowClipboardShortCuts(true);
       },
       [](TCase& c) {
         // A block of four cells on the clipboard, pasted and cut where the
         // keys move to.
         PressCell(c, 3, 3);
         PressKeys(c, {VK_RIGHT, VK_DOWN}, TShiftState{ssShift});
         PressKeys(c, {'C'}, TShiftState{ssCtrl});
         PressKeys(c, {VK_DOWN, VK_DOWN, VK_DOWN});
         PressKeys(c, {VK_INSERT}, TShiftState{ssShift});
         PressKeys(c, {VK_RIGHT});
         PressKeys(c, {'V'}, TShiftState{ssCtrl});
         PressKeys(c, {VK_DELETE}, TShiftState{ssShift});
         PressKeys(c, {VK_DOWN});
         PressKeys(c, {'X'}, TShiftState{ssCtrl});
         // One line in the editor.
         if (!PanelGrid(c)) return;
         Clipboard()->SetAsText(QStringLiteral("77"));
         PressCell(c, 6, 9);
         PressKeys(c, {VK_F2, VK_END});
         PressKeys(c, {'V'}, TShiftState{ssCtrl});
         PressKeys(c, {VK_INSERT}, TShiftState{ssShift});
         PressKeys(c, {VK_HOME}, TShiftState{ssShift});
         PressKeys(c, {'X'}, TShiftState{ssCtrl});
         PressKeys(c, {'V'}, TShiftState{ssCtrl});
         PressKeys(c, {VK_HOME}, TShiftState{ssShift});
         PressKeys(c, {VK_DELETE}, TShiftState{ssShift});
         PressKeys(c, {VK_RETURN});
       }},
      {QStringLiteral("a header value refused, left by Return and by a click"),
       [](TCase& c) {
         TKitStringGrid* g = PanelGrid(c);
         if (!g) return;
         // The program refuses every value (the family's own handler on the
         // event, put there by the sweep, refuses on a grid with this tag).
         g->SetTag(kRefusesValuesTag);
         g->OnCellValidate = [](TObject*, int, int, QString&, bool& Valid) { Valid = false; };
         g->MouseActions()->SetFixedRowsEdit(fceLeftClick);
         g->SetInvalidEntryTitle(QStringLiteral("Refused"));
         g->SetInvalidEntryText(QStringLiteral("Not this"));
       },
       [](TCase& c) {
         PressHeader(c, 3, 20, 10);
         TypeText(c, QStringLiteral("no"));
         PressKeys(c, {VK_RETURN});
         PressCell(c, 5, 6);
         TypeText(c, QStringLiteral("x"));
         PressKeys(c, {VK_ESCAPE});
       }},
      {QStringLiteral("form controls in a cell: an edit typed into and left by Return and Tab, a button clicked, "
                      "a combo box typed into"),
       [](TCase& c) {
         TKitStringGrid* g = PanelGrid(c);
         if (!g) return;
         g->SetColWidths(3, 260);
         g->SetRowHeights(4, 36);
         g->SetCells(3, 4,
                     QStringLiteral("<CONTROL TYPE=\"EDIT\" ID=\"e\" VALUE=\"one\" WIDTH=\"70\"> "
                                    "<CONTROL TYPE=\"EDIT\" ID=\"f\" VALUE=\"two\" WIDTH=\"70\"> "
                                    "<CONTROL TYPE=\"BUTTON\" ID=\"b\" VALUE=\"Go\" WIDTH=\"50\">"));
         g->SetCells(3, 6, QStringLiteral("<CONTROL TYPE=\"COMBO\" ID=\"c\" VALUE=\"x\" WIDTH=\"80\">"));
         g->SetRowHeights(6, 36);
       },
       [](TCase& c) {
         ClickFormControl(c, 3, 4, QStringLiteral("e"));
         TypeText(c, QStringLiteral("ab"));
         PressKeys(c, {VK_RETURN});
         ClickFormControl(c, 3, 4, QStringLiteral("b"));
         ClickFormControl(c, 3, 4, QStringLiteral("e"));
         TypeText(c, QStringLiteral("c"));
         PressKeys(c, {VK_TAB});
         TypeText(c, QStringLiteral("d"));
         PressKeys(c, {VK_ESCAPE});
         ClickFormControl(c, 3, 4, QStringLiteral("f"));
         TypeText(c, QStringLiteral("e"));
         PressCell(c, 5, 8);
         ClickFormControl(c, 3, 6, QStringLiteral("c"));
         PressKeys(c, {VK_ESCAPE});
         TypeText(c, QStringLiteral("z"));
         PressKeys(c, {VK_RETURN});
         c.Settle(50);
       }},
      {QStringLiteral("the search footer: typing, find next and previous by key and by its buttons, its options, "
                      "a text not found, closed"),
       [](TCase& c) {
         TKitStringGrid* g = PanelGrid(c);
         if (!g) return;
         g->SearchFooter()->SetShowResults(true);
         g->SearchFooter()->SetVisible(true);
       },
       [](TCase& c) {
         PressCell(c, 2, 2);
         PressKeys(c, {'F'}, TShiftState{ssCtrl});
         ClickFooterControl(c, FooterEdit);
         TypeText(c, QStringLiteral("10"));
         PressKeys(c, {VK_RETURN});
         PressKeys(c, {VK_RETURN}, TShiftState{ssCtrl});
         ClickFooterControl(c, FooterForward);
         ClickFooterControl(c, FooterBackward);
         ClickFooterControl(c, FooterHighlight);
         ClickFooterControl(c, FooterMatchCase);
         ClickFooterControl(c, FooterEdit);
         TypeText(c, QStringLiteral("9"));
         PressKeys(c, {VK_RETURN});
         PressKeys(c, {VK_RETURN});
         ClickFooterControl(c, FooterClose);
       }},
      {QStringLiteral("the search footer narrowing the rows down, closed"),
       [](TCase& c) {
         TKitStringGrid* g = PanelGrid(c);
         if (!g) return;
         g->SearchFooter()->SetSearchType(stNarrowDown);
         g->SearchFooter()->SetVisible(true);
       },
       [](TCase& c) {
         ClickFooterControl(c, FooterEdit);
         TypeText(c, QStringLiteral("1"));
         TypeText(c, QStringLiteral("2"));
         PressKeys(c, {VK_BACK});
         ClickFooterControl(c, FooterMatchCase);
         ClickFooterControl(c, FooterClose);
       }},
      {QStringLiteral("the filter list opened by its glyph, a value picked, opened again and left by Escape"),
       [](TCase& c) {
         TKitStringGrid* g = PanelGrid(c);
         if (!g) return;
         ThreeValues(g);
         g->SetFilterDropDownAuto(true);
       },
       [](TCase& c) {
         ClickFilterGlyph(c, 7);
         ClickFilterItem(c, QStringLiteral("b"));
         ClickFilterGlyph(c, 7);
         PressKeys(c, {VK_DOWN});
         PressKeys(c, {VK_ESCAPE});
         ClickFilterGlyph(c, 7);
         ClickFilterItem(c, QStringLiteral("(All)"));
       }},
      {QStringLiteral("the filter check list: values checked, all checked, closed by a click outside"),
       [](TCase& c) {
         TKitStringGrid* g = PanelGrid(c);
         if (!g) return;
         ThreeValues(g);
         g->SetFilterDropDownAuto(true);
         g->SetFilterDropDownCheck(true);
         g->SetFilterDropDownCheckUnCheckAll(QStringLiteral("(Check all)"));
       },
       [](TCase& c) {
         ClickFilterGlyph(c, 7);
         ClickFilterItem(c, QStringLiteral("a"));
         ClickFilterItem(c, QStringLiteral("c"));
         ClickFilterItem(c, QStringLiteral("(Check all)"));
         PressCell(c, 3, 5);
         ClickFilterGlyph(c, 7);
         ClickFilterItem(c, QStringLiteral("b"));
         PressKeys(c, {VK_ESCAPE});
       }},
      {QStringLiteral("the filter edit row typed into, a filter type chosen from its menu"),
       [](TCase& c) {
         if (TKitStringGrid* g = PanelGrid(c)) g->FilterEdit()->SetEnabled(true);
       },
       [](TCase& c) {
         PressHeader(c, 3, 30, 12);
         TypeText(c, QStringLiteral("31"));
         PressKeys(c, {VK_RETURN});
         testsupport::FakePopupMenus menus;
         menus.Choices << QStringLiteral("Starts with") << QStringLiteral("Clear");
         PressHeader(c, 3, 6, 6);
         PressHeader(c, 4, 30, 12);
         TypeText(c, QStringLiteral("4"));
         PressCell(c, 5, 5);
         PressHeader(c, 3, 6, 6);
       }},
      {QStringLiteral("the header's drop-down menu, an item chosen"),
       [](TCase& c) {
         TKitStringGrid* g = PanelGrid(c);
         if (!g) return;
         g->ControlLook()->SetFixedDropDownButton(true);
         g->SetHoverFixedCells(hfAll);
         g->SetFixedDropDownMenu(HeaderMenu(c));
       },
       [](TCase& c) {
         testsupport::FakePopupMenus menus;
         menus.Choices << kHeaderMenuItem << QString() << kHeaderMenuItem;
         TKitStringGrid* g = PanelGrid(c);
         if (!g) return;
         const TRect r = g->CellRect(3, 0);
         MouseMove(g, r.Right - 30, r.Top + 6);
         c.Settle(50);
         PressHeader(c, 3, -8, 6);
         PressHeader(c, 4, -8, 6);
         PressHeader(c, 0, -8, 6);
       }},
      {QStringLiteral("header clicks sort a plain grid, the second one back"),
       [](TCase& c) {
         if (TKitStringGrid* g = PanelGrid(c)) g->RemoveNode(6);
       },
       [](TCase& c) {
         PressHeader(c, 3, 20, 10);
         PressHeader(c, 3, 20, 10);
         PressHeader(c, 4, 20, 10);
       }},
      {QStringLiteral("header clicks sort by an index, Shift adds a column"),
       [](TCase& c) {
         TKitStringGrid* g = PanelGrid(c);
         if (!g) return;
         g->RemoveNode(6);
         ThreeValues(g);
         g->SortSettings()->SetIndexShow(true);
       },
       [](TCase& c) {
         PressHeader(c, 7, 20, 10);
         PressHeader(c, 3, 20, 10, mbLeft, TShiftState{ssShift});
         PressHeader(c, 7, 20, 10);
       }},
      {QStringLiteral("header clicks sort a grouped grid, first and second click"),
       [](TCase& c) {
         TKitStringGrid* g = PanelGrid(c);
         if (!g) return;
         g->RemoveNode(6);
         ThreeValues(g);
         g->Group(7);
       },
       [](TCase& c) {
         PressHeader(c, 3, 20, 10);
         PressHeader(c, 3, 20, 10);
       }},
      {QStringLiteral("header clicks sort a grouped grid by an index"),
       [](TCase& c) {
         TKitStringGrid* g = PanelGrid(c);
         if (!g) return;
         g->RemoveNode(6);
         ThreeValues(g);
         g->Group(7);
         g->SortSettings()->SetIndexShow(true);
       },
       [](TCase& c) {
         PressHeader(c, 3, 20, 10);
         PressHeader(c, 3, 20, 10);
       }},
  };
  for (const THeaderEdit& e : HeaderEdits()) gestures << HeaderEditGesture(e);
  return gestures;
}

// The program's menu under the header's drop-down button: made once for
// the case's form, with the item the gestures choose.
TPopupMenu* HeaderMenu(TCase& c) {
  TCustomForm* form = c.Form();
  if (!form) return nullptr;
  if (auto* menu = dynamic_cast<TPopupMenu*>(form->FindComponent(QStringLiteral("HeaderMenu")))) return menu;
  auto* menu = Create<TPopupMenu>(form);
  menu->SetName(QStringLiteral("HeaderMenu"));
  auto* item = new TMenuItem(menu);
  item->SetCaption(kHeaderMenuItem);
  menu->Items()->Add(item);
  return menu;
}

}  // namespace lifetime
