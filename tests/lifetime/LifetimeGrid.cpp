// The string grid under the mouse and the keys: cells clicked and
// double-clicked, the header clicked (sorting), check boxes and cell
// buttons, nodes, keys moving and typing into the editors (text, date,
// combo, spin, a drop-down editor), the clipboard keys, a column sized, the
// wheel, hints shown with an image, the hover buttons, the thin metro
// scroll controls paged, and text, a link and files dropped on cells. Handlers switch the scroll type, the component
// style or the colour tones (the grid frees and builds its scroll controls,
// editors and hover buttons again), cut the rows, or close the editor.

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "grid/interaction/KitGridCellEditors.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridHover.h"
#include "grid/model/KitGridSettingGroups.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "tests/lifetime/LifetimeReach.h"
#include "tests/lifetime/LifetimeSweep.h"

using namespace vcltest;

namespace lifetime {

namespace {

TKitStringGrid* Grid(TCase& c) { return c.As<TKitStringGrid>(); }

TPoint CellCentre(TKitStringGrid* G, int ACol, int ARow) {
  const TRect r = G->CellRect(ACol, ARow);
  return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

// A drag from elsewhere entering the grid, moving over the cell and dropped
// there, as the platform's drag loop delivers it to the grid's window. A
// handler that frees the grid, or builds its window anew (a new scroll
// type), ends this drag: the window it entered is gone.
void DropOnCell(TKitStringGrid* G, const QMimeData* Data, int ACol, int ARow) {
  const TComponentGuard alive(G);
  QWidget* const window = G->Widget();
  const auto same = [&] { return alive && G->WidgetIfAllocated() == window; };
  const TPoint p = CellCentre(G, ACol, ARow);
  const QPoint at(p.X, p.Y);
  const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
  QDragEnterEvent enter(at, actions, Data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &enter);
  if (!same()) return;
  QDragMoveEvent move(at, actions, Data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &move);
  if (!same()) return;
  QDropEvent drop(QPointF(at), actions, Data, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(window, &drop);
}

void ClickCell(TCase& c, int ACol, int ARow, TMouseButton Button = mbLeft, int Dx = 0) {
  TKitStringGrid* g = Grid(c);
  if (!g) return;
  const TPoint p = CellCentre(g, ACol, ARow);
  Click(g, p.X + Dx, p.Y, Button);
  c.Settle(20);
}

// Opens the cell's editor by click and F2, then Keys go to it, then Enter.
void EditCell(TCase& c, int ACol, int ARow, std::initializer_list<WORD> Keys, const QString& Text = QString()) {
  ClickCell(c, ACol, ARow);
  c.Settle(400);
  if (!Grid(c)) return;
  Key(VK_F2);
  c.Settle(50);
  if (!Text.isEmpty()) Type(Text);
  for (const WORD k : Keys) {
    Key(k);
    c.Settle(20);
  }
  Key(VK_RETURN);
  c.Settle(50);
}

TGesture EditorGesture(const QString& Name, TEditorType Kind, std::initializer_list<WORD> Keys,
                       const QString& Text = QString()) {
  const QList<WORD> keys(Keys);
  return {Name,
          [Kind](TCase& c) {
            if (TKitStringGrid* g = Grid(c)) g->SetDefaultEditor(Kind);
          },
          [keys, Text](TCase& c) {
            ClickCell(c, 6, 2);
            c.Settle(400);
            if (!Grid(c)) return;
            Key(VK_F2);
            c.Settle(50);
            if (!Text.isEmpty()) Type(Text);
            for (const WORD k : keys) {
              Key(k);
              c.Settle(20);
            }
            Key(VK_RETURN);
            c.Settle(50);
            ClickCell(c, 5, 5);
          }};
}

QList<TGesture> GridGestures() {
  return {
      {QStringLiteral("cells clicked, the header clicked, a right click"),
       {},
       [](TCase& c) {
         ClickCell(c, 3, 3);
         c.Settle(400);
         ClickCell(c, 4, 5);
         c.Settle(400);
         ClickCell(c, 2, 0);
         c.Settle(400);
         ClickCell(c, 3, 4, mbRight);
       }},
      {QStringLiteral("the floating footer shown as the last row, cells clicked"),
       [](TCase& c) {
         if (TKitStringGrid* g = Grid(c)) g->FloatingFooter()->SetVisible(true);
       },
       [](TCase& c) {
         ClickCell(c, 3, 3);
         c.Settle(400);
         ClickCell(c, 4, 5);
       }},
      {QStringLiteral("the floating footer shown as a column's preview, cells clicked"),
       [](TCase& c) {
         if (TKitStringGrid* g = Grid(c)) {
           g->FloatingFooter()->SetColumn(3);
           g->FloatingFooter()->SetFooterStyle(fsColumnPreview);
           g->FloatingFooter()->SetVisible(true);
         }
       },
       [](TCase& c) {
         ClickCell(c, 3, 3);
         c.Settle(400);
         ClickCell(c, 4, 5);
       }},
      {QStringLiteral("a cell double-clicked"),
       {},
       [](TCase& c) {
         TKitStringGrid* g = Grid(c);
         if (!g) return;
         const TPoint p = CellCentre(g, 3, 3);
         DblClick(g, p.X, p.Y);
         c.Settle(50);
         Key(VK_ESCAPE);
       }},
      {QStringLiteral("keys move around"),
       {},
       [](TCase& c) {
         ClickCell(c, 3, 3);
         for (const WORD k : {WORD(VK_DOWN), WORD(VK_RIGHT), WORD(VK_NEXT), WORD(VK_PRIOR), WORD(VK_END), WORD(VK_HOME),
                              WORD(VK_UP), WORD(VK_LEFT), WORD(VK_TAB)}) {
           if (!Grid(c)) return;
           Key(k);
           c.Settle(20);
         }
         Key(VK_END, TShiftState{ssCtrl});
         c.Settle(20);
         Key(VK_HOME, TShiftState{ssCtrl});
       }},
      {QStringLiteral("typing into a cell"),
       {},
       [](TCase& c) {
         ClickCell(c, 6, 3);
         Type(QStringLiteral("ab"));
         Key(VK_RETURN);
         c.Settle(50);
         EditCell(c, 6, 4, {VK_BACK}, QStringLiteral("c"));
         ClickCell(c, 6, 5);
         Key(VK_F2);
         Key(VK_ESCAPE);
       }},
      // The text editor left by its own keys: Tab (the grid moves on to
      // the next cell's editor), Shift+Right at the end of its text (the
      // grid takes over on the same cell), Right at its end (the walk into
      // the next cell) and Down while always editing (the editor opens
      // again on the cell below).
      {QStringLiteral("a cell's editor left by Tab, by Shift+Right and Right at its end and by Down"),
       [](TCase& c) {
         if (TKitStringGrid* g = Grid(c)) {
           g->SetOptions(g->Options() + TGridOptions{goTabs});
           g->Navigation()->SetCursorWalkEditor(true);
           g->Navigation()->SetAlwaysEdit(true);
         }
       },
       [](TCase& c) {
         ClickCell(c, 3, 3);
         Type(QStringLiteral("ab"));
         Key(VK_TAB);
         c.Settle(50);
         if (!Grid(c)) return;
         Type(QStringLiteral("cd"));
         Key(VK_RIGHT, TShiftState{ssShift});
         c.Settle(50);
         if (!Grid(c)) return;
         Key(VK_F2);
         Key(VK_END);
         Key(VK_RIGHT);
         c.Settle(50);
         if (!Grid(c)) return;
         Key(VK_F2);
         Type(QStringLiteral("e"));
         Key(VK_DOWN);
         c.Settle(50);
       }},
      {QStringLiteral("check boxes, a cell button and a node"),
       {},
       [](TCase& c) {
         for (const int dx : {-20, -8, 0}) ClickCell(c, 1, 2, mbLeft, dx);
         c.Settle(400);
         ClickCell(c, 2, 1);
         c.Settle(400);
         ClickCell(c, 0, 6, mbLeft, -20);
         c.Settle(400);
         ClickCell(c, 0, 6, mbLeft, -10);
         ClickCell(c, 1, 3);
         Key(VK_SPACE);
       }},
      {QStringLiteral("the clipboard keys"),
       {},
       [](TCase& c) {
         ClickCell(c, 3, 3);
         Key('C', TShiftState{ssCtrl});
         ClickCell(c, 4, 4);
         Key('V', TShiftState{ssCtrl});
         Key('X', TShiftState{ssCtrl});
         c.Settle(50);
       }},
      {QStringLiteral("a column sized by dragging"),
       {},
       [](TCase& c) {
         TKitStringGrid* g = Grid(c);
         if (!g) return;
         const TRect r = g->CellRect(2, 0);
         Drag(g, TPoint(r.Right - 1, (r.Top + r.Bottom) / 2), TPoint(r.Right + 30, (r.Top + r.Bottom) / 2));
         c.Settle(50);
         // The first drag's handlers may have freed the grid.
         g = Grid(c);
         if (!g) return;
         const TRect rr = g->CellRect(0, 3);
         Drag(g, TPoint((rr.Left + rr.Right) / 2, rr.Bottom - 1), TPoint((rr.Left + rr.Right) / 2, rr.Bottom + 10));
         c.Settle(50);
       }},
      {QStringLiteral("the wheel, and with Ctrl"),
       {},
       [](TCase& c) {
         TKitStringGrid* g = Grid(c);
         if (!g) return;
         Wheel(g, -2, 100, 100);
         c.Settle(50);
         if (Grid(c)) Wheel(g, 1, 100, 100, TShiftState{ssCtrl});
         c.Settle(50);
       }},
      {QStringLiteral("hovering cells with hints and anchors"),
       {},
       [](TCase& c) {
         for (const TPoint cell : {TPoint(4, 2), TPoint(3, 1), TPoint(4, 2)}) {
           TKitStringGrid* g = Grid(c);
           if (!g) return;
           const TPoint p = CellCentre(g, cell.X, cell.Y);
           Hover(g, p.X - 10, p.Y);
           c.Settle(600);
         }
         ClickCell(c, 3, 1, mbLeft, -10);
       }},
      {QStringLiteral("the hover buttons"),
       {},
       [](TCase& c) {
         TKitStringGrid* g = Grid(c);
         if (!g) return;
         const TPoint p = CellCentre(g, 3, 4);
         MouseMove(g, p.X, p.Y);
         c.Settle(600);
         if (!Grid(c)) return;
         MouseMove(g, p.X + 4, p.Y);
         c.Settle(600);
         TForm* hover = Grid(c) ? Grid(c)->HoverButtonForm() : nullptr;
         if (hover && hover->Visible() && hover->ControlCount() > 0) ClickCentre(hover->Controls(0));
         c.Settle(50);
       }},
      {QStringLiteral("the metro scroll controls paged and dragged"),
       [](TCase& c) {
         if (TKitStringGrid* g = Grid(c)) g->SetScrollType(ssMetro);
       },
       [](TCase& c) {
         TKitStringGrid* g = Grid(c);
         if (!g || !g->VertScrollControl()) return;
         TScrollControl* v = g->VertScrollControl();
         ClickAt(v, v->Width() / 2, v->Height() - 10);
         c.Settle(50);
         if (!Grid(c) || !Grid(c)->VertScrollControl()) return;
         v = Grid(c)->VertScrollControl();
         ClickAt(v, v->Width() / 2, v->Height() - 10);
         c.Settle(50);
         if (!Grid(c) || !Grid(c)->VertScrollControl()) return;
         v = Grid(c)->VertScrollControl();
         ClickAt(v, v->Width() / 2, 5);
         c.Settle(50);
         if (!Grid(c) || !Grid(c)->HorzScrollControl()) return;
         TScrollControl* h = Grid(c)->HorzScrollControl();
         ClickAt(h, h->Width() - 10, h->Height() / 2);
         c.Settle(50);
       }},
      EditorGesture(QStringLiteral("the date editor"), edDateEdit, {VK_UP, VK_RIGHT, VK_UP}),
      {QStringLiteral("the date editor's check box cleared and set"),
       [](TCase& c) {
         if (TKitStringGrid* g = Grid(c)) {
           g->SetDefaultEditor(edDateEdit);
           g->DateTimePicker()->SetShowCheckbox(true);
         }
       },
       [](TCase& c) {
         ClickCell(c, 6, 2);
         c.Settle(400);
         if (!Grid(c)) return;
         Key(VK_F2);
         c.Settle(50);
         Key(VK_SPACE);
         c.Settle(50);
         Key(VK_SPACE);
         c.Settle(50);
         Key(VK_RETURN);
         c.Settle(50);
       }},
      EditorGesture(QStringLiteral("the date and time editor"), edDateTimeEdit, {VK_UP, VK_TAB, VK_UP}),
      EditorGesture(QStringLiteral("the combo list editor"), edComboList, {VK_F4, VK_DOWN, VK_RETURN}),
      EditorGesture(QStringLiteral("the spin editor"), edSpinEdit, {VK_UP, VK_UP}, QStringLiteral("4")),
      EditorGesture(QStringLiteral("the editor with a button"), edEditBtn, {VK_RETURN}, QStringLiteral("4")),
      EditorGesture(QStringLiteral("the track bar drop-down editor"), edTrackbarDropDown, {VK_F4, VK_UP, VK_RETURN}),
      {QStringLiteral("text, a link and files dropped on cells"),
       [](TCase& c) {
         if (TKitStringGrid* g = Grid(c)) g->DragDropSettings()->SetOleDropTarget(true);
       },
       [](TCase& c) {
         QMimeData text, link, one, two;
         text.setText(QStringLiteral("x1\ty1\r\nx2\ty2"));
         link.setUrls({QUrl(QStringLiteral("https://example.org/a"))});
         one.setUrls({QUrl::fromLocalFile(QStringLiteral("/nonexistent/one.txt"))});
         two.setUrls({QUrl::fromLocalFile(QStringLiteral("/nonexistent/a.txt")),
                      QUrl::fromLocalFile(QStringLiteral("/nonexistent/b.txt"))});
         int row = 2;
         for (const QMimeData* data : {&text, &link, &one, &two}) {
           if (TKitStringGrid* g = Grid(c)) DropOnCell(g, data, 2, row++);
           c.Settle(50);
         }
       }},
  };
}

QList<TAction> GridActions() {
  auto onGrid = [](auto f) {
    return [f](TCase& c, TObject*) {
      if (TKitStringGrid* g = c.As<TKitStringGrid>()) f(g);
    };
  };
  return {
      {QStringLiteral("switches the scroll type"), {}, onGrid([](TKitStringGrid* g) {
         g->SetScrollType(g->ScrollType() == ssMetro ? ssNormal : ssMetro);
       })},
      {QStringLiteral("switches the component style"), {}, onGrid([](TKitStringGrid* g) {
         g->SetComponentStyle(g->UIStyle() == tsOffice2019Black ? tsWindows10 : tsOffice2019Black);
       })},
      {QStringLiteral("takes colour tones"), {}, onGrid([](TKitStringGrid* g) {
         g->SetColorTones(BuildMetroTones(true, 0xD77800));
       })},
      {QStringLiteral("cuts the rows"), {}, onGrid([](TKitStringGrid* g) { g->SetRowCount(g->FixedRows() + 1); })},
      {QStringLiteral("closes the editor"), {}, onGrid([](TKitStringGrid* g) {
         g->HideInplaceEdit();
         g->SetEditorMode(false);
       })},
  };
}

// Every event the grid declares: it publishes only a few; the others are
// public members, swept the same way. Besides them, the click on the item of
// the program's header drop-down menu ("HeaderMenu.OnClick", its sender the
// grid), and a validation that refuses the value on a grid whose program
// refuses (RefusesValues) before it acts.
QMap<QString, TExtraEvent> GridEvents() {
  QMap<QString, TExtraEvent> events = EveryGridEvent();
  // A handler on it makes the grid hand each cell's shown text in its wide
  // encoding, which shows no HTML (no anchors, no controls): the gestures
  // would not reach what they reach on a grid without it. The grid's texts
  // are asked through OnGetDisplText.
  events.remove(QStringLiteral("OnGetDisplWideText"));
  const auto isGrid = [](TComponent* Subject) { return dynamic_cast<TKitStringGrid*>(Subject) != nullptr; };
  events.insert(QStringLiteral("OnCellValidate"),
                {isGrid, [](TComponent* Subject, std::function<void(TObject*)> Action) {
                   auto* g = dynamic_cast<TKitStringGrid*>(Subject);
                   if (!g) return;
                   // (Called while the grid that holds it is there; nothing of
                   // it is read after the action.)
                   g->OnCellValidate = [g, Action](TObject* Sender, int, int, QString&, bool& Valid) {
                     if (RefusesValues(g)) Valid = false;
                     Action(Sender);
                   };
                 }});
  events.insert(QStringLiteral("HeaderMenu.OnClick"),
                {isGrid, [](TComponent* Subject, std::function<void(TObject*)> Action) {
                   auto* g = dynamic_cast<TKitStringGrid*>(Subject);
                   auto* menu =
                       g ? dynamic_cast<TPopupMenu*>(g->Owner()->FindComponent(QStringLiteral("HeaderMenu"))) : nullptr;
                   if (!menu || menu->Items()->Count() == 0) return;
                   menu->Items()->Items(0)->OnClick = [g, Action](TObject*) { Action(g); };
                 }});
  return events;
}

// What the string grid families share: the grid on its form, the handlers'
// actions and every event of the grid.
TFamily GridFamilyBase() {
  TFamily f;
  f.Includes = [](TComponent* c) { return dynamic_cast<TKitStringGrid*>(c) != nullptr; };
  f.Prepare = [](TCase& c) {
    TKitStringGrid* g = Grid(c);
    if (!g) return;
    g->SetBounds(10, 10, 480, 340);
    g->SetColCount(8);
    g->SetRowCount(40);
    g->SetDefaultColWidth(56);
    g->SetOptions(g->Options() + TGridOptions{goEditing, goColSizing, goRowSizing});
    for (int col = 1; col < 8; ++col)
      for (int row = 1; row < 40; ++row) g->SetCells(col, row, QStringLiteral("%1").arg(col * 100 + row));
    for (int row = 1; row < 6; ++row) g->AddCheckBox(1, row, false, false);
    g->AddButton(2, 1, 40, 18, QStringLiteral("Go"), haCenter, vaCenter);
    // An image list and cells whose hints and text show one of its images.
    auto* images = Create<TImageList>(c.Form());
    images->SetName(QStringLiteral("Images"));
    TBitmap bitmap;
    bitmap.SetSize(16, 16);
    bitmap.Canvas()->Brush()->SetColor(0x0000FF);
    bitmap.Canvas()->FillRect(TRect(0, 0, 16, 16));
    images->Add(&bitmap, nullptr);
    g->SetGridImages(images);
    g->SetEnableHTML(true);
    g->SetCells(4, 2, QStringLiteral("<IMG src=\"idx:0\"> picture"));
    g->SetCells(3, 1, QStringLiteral("<a href=\"x\">link</a>"));
    g->SetHintShowCells(true);
    g->SetShowHint(true);
    g->SetUseHTMLHints(true);
    g->AddNode(6, 3);
    g->HoverButtons()->SetEnabled(true);
    g->HoverButtons()->SetColumn(5);
    g->HoverButtons()->Buttons()->Add()->SetCaption(QStringLiteral("HB"));
    g->SortSettings()->SetShow(true);
    HeaderMenu(c);
    // A program that draws cell borders: the grid repaints the rows a
    // selection leaves. (The probe's counting handler on the event does the
    // same; without one here the cases would paint less than the probe
    // counted, and a handler meant for the last painting would never act.)
    g->OnGetCellBorder = [](TObject*, int, int, TPen*, TCellBorders&) {};
  };
  f.Actions = GridActions();
  f.ExtraEvents = GridEvents();
  // Questions whose handlers a program may well use to act: the sort a
  // header click is about to make, the header's drop-down button.
  f.Acting = {QStringLiteral("OnCanSort"), QStringLiteral("OnCanShowFixedDropDown")};
  return f;
}

}  // namespace

TFamily GridFamily() {
  TFamily f = GridFamilyBase();
  f.Name = QStringLiteral("string grids");
  f.Gestures = GridGestures();
  // Its questions are asked per painted cell.
  f.CountsQuestionsAlone = true;
  // Events no gesture of the family reaches, with the reason.
  const auto unswept = [&f](std::initializer_list<const char*> Events, const QString& Reason) {
    for (const char* e : Events) f.Unswept.insert(QString::fromLatin1(e), Reason);
  };
  // Each needs a gesture of its own (the combo and date editors opened in
  // the grid, a cell's expand buttons, the hover buttons clicked).
  unswept({"OnComboCloseUp", "OnDatePickerCloseUp", "OnDatePickerDropDown", "OnExpandClick", "OnHoverButtonClick",
           "OnBeforeExpandNode", "OnExpandNode"},
          QStringLiteral("no gesture of the sweep reaches it yet"));
  unswept({"OnAutoAddRow", "OnAutoDeleteRow", "OnAutoInsertCol", "OnAutoInsertRow", "OnCanAddCol", "OnCanAddRow",
           "OnCanDeleteRow", "OnCanInsertRow"},
          QStringLiteral("rows and columns added, inserted and deleted by keys: no gesture of the sweep yet"));
  unswept({"OnCanDisjunctRowSelectDrag", "OnColDisjunctSelect", "OnColDisjunctSelected", "OnRowDisjunctSelect",
           "OnRowDisjunctSelected", "OnSelectionResize", "OnSelectionResized"},
          QStringLiteral("the disjunct selections and the selection's resize handle: no gesture of the sweep yet"));
  unswept({"OnRatingChange", "OnRadioClick", "OnRadioButtonClick", "OnRadioMouseUp", "OnProgressColor", "OnScrollCell",
           "OnCellBalloon", "OnScrollHint"},
          QStringLiteral("cells and parts the family's grid does not have (ratings, radio groups, progress bars, a "
                         "cell's scroll bar, balloons, scroll hints)"));
  unswept(
      {"OnColumnMoved", "OnRowMoved", "OnColumnMove", "OnColumnMoving", "OnRowMove", "OnRowMoving", "OnStartBlockFocus",
       "OnEndBlockFocus", "OnOleDrag", "OnOleDragStart", "OnOleDragStop", "OnOleDropCol", "OnDragScroll"},
      QStringLiteral("the grid's own drags and a header dragged: the string grid drags sweep them"));
  unswept({"OnEllipsClick", "OnColorSelect", "OnColorSelected", "OnImageSelect", "OnImageSelected",
           "OnDropDownHeaderButtonClick", "OnDropDownFooterButtonClick", "OnRichEditSelectionChange",
           "OnComboObjectChange", "OnUnitChanged", "OnDateSpinClick", "OnFloatSpinClick", "OnTimeSpinClick",
           "OnHasComboBox", "OnHasEditBtn", "OnHasSpinEdit"},
          QStringLiteral("the other editor kinds and the open editors' own buttons: the string grid editing steps and "
                         "the grid drop-down editors sweep them"));
  unswept({"OnFitToPage", "OnGetCellPrintBorder", "OnGetCellPrintColor", "OnPrintCancel", "OnPrintDone",
           "OnPrintGetPageNum", "OnPrintNewPage", "OnPrintPage", "OnPrintPageDone", "OnPrintPageTopBottomSize",
           "OnPrintSetColumnWidth", "OnPrintSetRowHeight", "OnPrintStart", "OnCustomCellSize"},
          QStringLiteral("printing and its preview, which no gesture starts (the string grid printing family "
                         "frees the grid in each such handler)"));
  unswept({"OnFileProgress", "OnLoadCell"},
          QStringLiteral("files loaded and saved, which no gesture does (the grid's file tests free the grid in "
                         "each such handler)"));
  unswept({"OnCalcFooter", "OnColumnCalc", "OnGroupCalc", "OnCustomCompare", "OnRawCompare", "OnGetCellBorderProp"},
          QStringLiteral("questions asked only with settings the family's grid does not have (calculations, a "
                         "program's sort comparison, cell borders)"));
  unswept({"OnCreatedFloatingFooter", "OnCreatedSearchFooter"},
          QStringLiteral("told when the part is made, as the form shows, before a gesture's handlers are on (the "
                         "string grid data steps sweep them: the grid moved onto a panel makes them again)"));
  unswept({"OnCellValidateWide", "OnClipboardAfterPasteWideCell", "OnClipboardBeforePasteWideCell"},
          QStringLiteral("told for cells in the wide encoding only, which a program's OnGetDisplWideText makes"));
  unswept({"OnControlComboSelect"},
          QStringLiteral("a combo control's item picked: its items come from the program's OnControlComboList, "
                         "which the sweep's handlers take"));
  unswept({"OnFilterEditDone"},
          QStringLiteral("told when the program applies the filter edit row's filter itself (its OnFilterEditUpdate "
                         "handler turns the grid's own off), which the sweep's handlers do not"));
  unswept({"OnChangeScale"}, QStringLiteral("the form scaled: the scale sweep frees the grid in it"));
  for (const QString& e : GridPanelOwnEvents())
    f.Unswept.insert(e, QStringLiteral("the headers and panels (the search footer, the filter drop-down and edit "
                                       "row, header editing and menus, form controls, paste): their family sweeps it"));
  // Every gesture of every event is too many cases for each run (see
  // LifetimeSweepTest.cpp): the first two and one more of a fixed sample.
  f.SampledGesturesPerEvent = 1;
  // The last firings of events a gesture fires more than once: a third
  // of them in the plain build, all under the sanitizers.
  f.LastFiringsSampledOneIn = 3;
  return f;
}

// The events only the header and panel gestures reach.
const QStringList& GridPanelOwnEvents() {
  static const QStringList events{
      QStringLiteral("HeaderMenu.OnClick"),     QStringLiteral("OnBeforeFilter"),
      QStringLiteral("OnCanShowFixedDropDown"), QStringLiteral("OnClipboardCopy"),
      QStringLiteral("OnClipboardCopyDone"),    QStringLiteral("OnClipboardCutDone"),
      QStringLiteral("OnClipboardPasteDone"),   QStringLiteral("OnComboChange"),
      QStringLiteral("OnControlClick"),         QStringLiteral("OnSaveCell"),
      QStringLiteral("OnControlComboList"),     QStringLiteral("OnControlEditDone"),
      QStringLiteral("OnCustomFilter"),         QStringLiteral("OnFilterCheck"),
      QStringLiteral("OnFilterCheckClick"),     QStringLiteral("OnFilterCheckMouseDown"),
      QStringLiteral("OnFilterClose"),          QStringLiteral("OnFilterDone"),
      QStringLiteral("OnFilterEditUpdate"),     QStringLiteral("OnFilterProgress"),
      QStringLiteral("OnFilterSelect"),         QStringLiteral("OnFilterShow"),
      QStringLiteral("OnFixedDropDownClick"),   QStringLiteral("OnFixedEdit"),
      QStringLiteral("OnGetColumnFilter"),      QStringLiteral("OnHasFilterEdit"),
      QStringLiteral("OnIsFixedHoverCell"),     QStringLiteral("OnSearchEditChange"),
      QStringLiteral("OnSearchFooterAction"),   QStringLiteral("OnSearchFooterClose"),
      QStringLiteral("OnSearchFooterSearch"),   QStringLiteral("OnSearchFooterSearchEnd"),
      QStringLiteral("OnShowFilterEdit"),
  };
  return events;
}

TFamily GridPanelFamily() {
  TFamily f = GridFamilyBase();
  f.Name = QStringLiteral("string grid headers and panels");
  f.Gestures = GridHeaderAndPanelGestures();
  // The other events of the grid are the string grid family's to account
  // for; this one sweeps whatever its gestures fire.
  f.ChecksCompleteness = false;
  f.MustFire = GridPanelOwnEvents();
  // The painting of the editors, lists and balloons these gestures open
  // varies under the sanitizers: the paintings' last firings are the string
  // grid family's.
  f.FirstFiringOnly = {QStringLiteral("OnCustomCellDraw"), QStringLiteral("OnCustomCellBkgDraw"),
                       QStringLiteral("OnDrawCell"), QStringLiteral("OnPainted"), QStringLiteral("OnPaintFooter")};
  // Under the sanitizers every gesture acts on every event it fires, on its
  // first and its last firing, and so does the reach run (each case one
  // action there: the place a handler acts at is what it measures); the
  // plain build runs the first gesture of each event and one more of a
  // fixed sample, and a third of the last firings.
  f.GesturesPerEvent = SanitizedBuild() || reach::Measuring() ? TFamily::kEveryGesture : 1;
  f.SampledGesturesPerEvent = 1;
  f.LastFiringsSampledOneIn = reach::Measuring() ? 1 : 3;
  // Its questions are asked per painted cell.
  f.CountsQuestionsAlone = true;
  return f;
}

}  // namespace lifetime
