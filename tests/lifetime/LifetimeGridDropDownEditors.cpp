// The grid's drop-down editors, each as the editor of a cell of a string
// grid: opened by a typed character and by F2, typed into, committed by
// Enter, Tab and the arrows, cancelled by Escape, left by a click on
// another cell or another control, the pop-up opened by F4, Alt+Down and
// the button, a pick made in it by key and by mouse, the header's and the
// footer's buttons. The grid's editing events (validation, the edit's
// change, the end of the edit, the editor's set-up, the pickers' choice,
// the bars' buttons) and the drop-down's own events fire from those paths.
// The handlers free the grid (the sender of the grid's events), the editor
// (the sender of the drop-down's), or the form, switch the grid to another
// editor kind and open it, close the editor, or hide the column edited.

#include "dropdowns/KitGridDropDownEditors.h"
#include "grid/model/KitGrid.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/lifetime/LifetimeSweep.h"

using namespace vcltest;

namespace lifetime {

namespace {

// The cell every gesture edits, and the one a click goes away to.
constexpr int kEditCol = 2, kEditRow = 2;
constexpr int kAwayCol = 4, kAwayRow = 6;

struct TEditorKind {
  const char* Class;
  TEditorType Kind;
  // The drop-down the editor wraps: its published events are the
  // editor's own (the wrapper publishes none of its own).
  const TClassInfo* (*Base)();
};

constexpr TEditorKind kEditorKinds[] = {
    {"TGridTrackbarDropDown", edTrackbarDropDown, &ClassInfo<TKitTrackBarDropDown>},
    {"TGridMemoDropDown", edMemoDropDown, &ClassInfo<TKitMemoDropDown>},
    {"TGridCalculatorDropDown", edCalculatorDropDown, &ClassInfo<TKitCalculatorDropdown>},
    {"TGridTimepickerDropDown", edTimePickerDropDown, &ClassInfo<TKitTimePickerDropDown>},
    {"TGridDetailPickerDropDown", edDetailDropDown, &ClassInfo<TKitDetailDropDown>},
    {"TGridGridDropDown", edGridDropDown, &ClassInfo<TKitMultiColumnDropDown>},
    {"TGridKitGridDropDown", edKitGridDropDown, &ClassInfo<TKitGridDropDown>},
    {"TGridColorDropDown", edColorPickerDropDown, &ClassInfo<TKitColorPickerDropDown>},
    {"TGridImageDropDown", edImagePickerDropDown, &ClassInfo<TKitImagePickerDropDown>},
    {"TGridControlDropDown", edControlDropDown, &ClassInfo<TKitControlDropDown>},
};

const TEditorKind* KindOf(const QString& ClassName) {
  for (const TEditorKind& k : kEditorKinds)
    if (ClassName == QLatin1String(k.Class)) return &k;
  return nullptr;
}

// The published event Name of the drop-down Subject wraps, nullptr when
// it has none.
const TPropInfo* OwnEvent(TComponent* Subject, const QString& Name) {
  const TEditorKind* kind = Subject ? KindOf(Subject->ClassName()) : nullptr;
  const TPropInfo* p = kind ? GetPropInfo(kind->Base(), Name) : nullptr;
  return p && p->Kind() == tkMethod && p->HasSetter() ? p : nullptr;
}

// The grid the case's editor lies on (it may outlive its editor).
TKitStringGrid* HostOf(TCase& c) {
  TCustomForm* form = c.Form();
  return form ? dynamic_cast<TKitStringGrid*>(form->FindComponent(QStringLiteral("HostGrid"))) : nullptr;
}

TKitCustomDropDown* EditorOf(TCase& c) { return c.As<TKitCustomDropDown>(); }

TComponent* MakeGridEditor(const TClassInfo* Class, TCustomForm* Form) {
  const TEditorKind* kind = KindOf(Class->ClassName());
  if (!kind) return nullptr;
  auto* grid = Create<TKitStringGrid>(Form);
  grid->SetName(QStringLiteral("HostGrid"));
  grid->SetParent(Form);
  grid->SetBounds(10, 10, 480, 330);
  grid->SetColCount(6);
  grid->SetRowCount(12);
  grid->SetDefaultColWidth(60);
  // The pop-up is as wide as the editor: wide enough for the bars' buttons.
  grid->SetColWidths(kEditCol, 220);
  grid->SetOptions(grid->Options() + TGridOptions{goEditing});
  for (int col = 1; col < 6; ++col)
    for (int row = 1; row < 12; ++row) grid->SetCells(col, row, QString::number(col * 10 + row));
  grid->SetDefaultEditor(kind->Kind);
  // The bars the grid gives its drop-down editors.
  DressBars(grid->ControlLook()->DropDownHeader(), grid->ControlLook()->DropDownFooter());
  return grid->DropDownEditor(kind->Kind);
}

// What each kind needs to have something to pick.
void PrepareGridEditor(TCase& c) {
  TKitCustomDropDown* d = EditorOf(c);
  TKitStringGrid* grid = HostOf(c);
  if (!d || !grid) return;
  // A time the time picker shows and changes.
  if (dynamic_cast<TKitTimePickerDropDown*>(d)) grid->SetCells(kEditCol, kEditRow, QStringLiteral("10:30:00"));
  if (auto* detail = dynamic_cast<TKitDetailDropDown*>(d))
    for (const char* s : {"12", "13", "14"}) detail->Items()->Add()->SetCaption(QString::fromLatin1(s));
  if (auto* list = dynamic_cast<TKitMultiColumnDropDown*>(d)) {
    list->Columns()->Add();
    for (const char* s : {"12", "13", "14"}) list->Items()->Add()->Text()->Add(QString::fromLatin1(s));
    list->EndUpdate();
  }
  if (auto* table = dynamic_cast<TCustomKitGridDropDown*>(d)) {
    table->Columns()->Add();
    table->Columns()->Add();
    for (int i = 0; i < 20; ++i) {
      auto* row = table->Items()->Add();
      row->Text()->Add(QString::number(10 + i));
      row->Text()->Add(QStringLiteral("name %1").arg(i));
    }
    table->EndUpdate();
  }
  // (Pictures by caption: the cell's text is the image index picked.)
  if (auto* pictures = dynamic_cast<TKitImagePickerDropDown*>(d))
    for (int i = 0; i < 3; ++i) {
      TImageItem* item = pictures->Items()->Add();
      item->SetCaption(QStringLiteral("picture %1").arg(i));
      item->SetImageIndex(i);
    }
  if (GetPropInfo(d, QStringLiteral("Control"))) {
    auto* content = c.Add<TEdit>(340, 360, 150, 24);
    content->SetName(QStringLiteral("Content"));
    SetObjectProp(d, QStringLiteral("Control"), content);
  }
}

void ClickGridCell(TCase& c, int ACol, int ARow) {
  TKitStringGrid* g = HostOf(c);
  if (!g) return;
  const TRect r = g->CellRect(ACol, ARow);
  Click(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  c.Settle(20);
}

// The cell made current by a click, then its editor opened by F2 (a
// little later, so that the click is no double click).
void OpenByF2(TCase& c) {
  ClickGridCell(c, kEditCol, kEditRow);
  c.Settle(400);
  if (!HostOf(c)) return;
  Key(VK_F2);
  c.Settle(50);
}

// Keys at a person's pace; the case's editor or grid may go on the way.
void Keys(TCase& c, std::initializer_list<WORD> List, TShiftState Shift = TShiftState()) {
  for (const WORD k : List) {
    if (!HostOf(c)) return;
    Key(k, Shift);
    c.Settle(20);
  }
}

void ClickEditorButton(TCase& c) {
  TKitCustomDropDown* d = EditorOf(c);
  if (!d || !d->Visible() || !d->Button()) return;
  ClickCentre(d->Button()->SpeedButton());
  c.Settle(50);
}

TKitBar* OpenBar(TCase& c, bool Header) {
  TKitCustomDropDown* d = EditorOf(c);
  if (!d || !d->DroppedDown() || !d->Popup()) return nullptr;
  return Header ? static_cast<TKitBar*>(d->Popup()->Header()) : static_cast<TKitBar*>(d->Popup()->Footer());
}

void ClickBarButton(TCase& c, bool Header, int Index) {
  TKitBar* bar = OpenBar(c, Header);
  if (!bar || Index >= bar->ButtonCount()) return;
  ClickCentre(bar->Button(Index));
  c.Settle(50);
}

// A click in the open pop-up's content, a quarter down its middle.
void ClickInPopup(TCase& c) {
  TKitCustomDropDown* d = EditorOf(c);
  if (!d || !d->DroppedDown() || !d->Popup()) return;
  TControl* p = d->Popup();
  const int top = OpenBar(c, true) ? OpenBar(c, true)->Height() : 0;
  const int bottom = OpenBar(c, false) ? OpenBar(c, false)->Height() : 0;
  const int inner = std::max(1, p->Height() - top - bottom);
  ClickAt(p, p->Width() / 2, top + inner / 4);
  c.Settle(50);
}

QList<TGesture> GridEditorGestures() {
  return {
      {QStringLiteral("a typed character opens it, typing, Enter"),
       {},
       [](TCase& c) {
         ClickGridCell(c, kEditCol, kEditRow);
         c.Settle(400);
         Type(QStringLiteral("1"));
         c.Settle(50);
         Type(QStringLiteral("3"));
         c.Settle(20);
         Keys(c, {VK_BACK, VK_RETURN});
         c.Settle(50);
         ClickGridCell(c, kAwayCol, kAwayRow);
       }},
      {QStringLiteral("F2, typing, Escape"),
       {},
       [](TCase& c) {
         OpenByF2(c);
         Type(QStringLiteral("9"));
         c.Settle(20);
         Keys(c, {VK_ESCAPE, VK_ESCAPE});
       }},
      {QStringLiteral("F2, the arrows, Tab and Shift+Tab"),
       [](TCase& c) {
         if (TKitStringGrid* g = HostOf(c)) g->SetOptions(g->Options() + TGridOptions{goTabs});
       },
       [](TCase& c) {
         OpenByF2(c);
         Type(QStringLiteral("4"));
         Keys(c, {VK_DOWN});
         Keys(c, {VK_F2});
         Keys(c, {VK_UP, VK_F2});
         Type(QStringLiteral("6"));
         Keys(c, {VK_TAB});
         Keys(c, {VK_TAB}, TShiftState{ssShift});
         Keys(c, {VK_ESCAPE});
       }},
      {QStringLiteral("F2, F4 opens the pop-up, keys pick, Enter"),
       {},
       [](TCase& c) {
         OpenByF2(c);
         Keys(c, {VK_F4});
         c.Settle(50);
         Keys(c, {VK_DOWN, VK_DOWN, VK_RIGHT});
         Type(QStringLiteral("1"));
         Keys(c, {VK_RETURN});
         c.Settle(50);
         Keys(c, {VK_RETURN});
       }},
      {QStringLiteral("F2, the button opens the pop-up, a click picks, a click on another cell"),
       {},
       [](TCase& c) {
         OpenByF2(c);
         ClickEditorButton(c);
         ClickInPopup(c);
         c.Settle(400);
         ClickInPopup(c);
         c.Settle(400);
         ClickGridCell(c, kAwayCol, kAwayRow);
       }},
      {QStringLiteral("F2, Alt+Down opens the pop-up, the bars' buttons, the footer's OK"),
       {},
       [](TCase& c) {
         OpenByF2(c);
         // A bar button may close the pop-up: it opens again for the next.
         auto open = [&c] {
           if (TKitCustomDropDown* d = EditorOf(c); d && d->Visible() && !d->DroppedDown()) {
             Keys(c, {VK_DOWN}, TShiftState{ssAlt});
             c.Settle(50);
           }
         };
         open();
         ClickBarButton(c, false, 2);
         open();
         ClickBarButton(c, true, 0);
         open();
         ClickBarButton(c, false, 0);
         Keys(c, {VK_ESCAPE});
       }},
      {QStringLiteral("F2, clicks, a double click and a drag in the editor"),
       {},
       [](TCase& c) {
         OpenByF2(c);
         TKitCustomDropDown* d = EditorOf(c);
         if (!d || !d->Visible()) return;
         const int y = d->Height() / 2;
         ClickAt(d, 12, y);
         c.Settle(400);
         if ((d = EditorOf(c)) && d->Visible()) DblClick(d, 20, y);
         c.Settle(400);
         if ((d = EditorOf(c)) && d->Visible()) Drag(d, TPoint(6, y), TPoint(40, y));
         c.Settle(50);
         Keys(c, {VK_ESCAPE, VK_ESCAPE});
       }},
      {QStringLiteral("F2, typing, a click on another control"),
       {},
       [](TCase& c) {
         OpenByF2(c);
         Type(QStringLiteral("7"));
         c.Settle(50);
         ClickCentre(c.Other());
         c.Settle(50);
       }},
  };
}

QList<TAction> GridEditorActions() {
  auto onGrid = [](auto f) {
    return [f](TCase& c, TObject*) {
      if (TKitStringGrid* g = HostOf(c)) f(g);
    };
  };
  return {
      {QStringLiteral("switches the editor kind and opens it"), {}, onGrid([](TKitStringGrid* g) {
         // The next of the drop-down kinds: the grid closes this editor and
         // opens that one over the cell.
         const TEditorType now = g->DefaultEditor();
         TEditorType next = edTrackbarDropDown;
         for (size_t i = 0; i < std::size(kEditorKinds); ++i)
           if (kEditorKinds[i].Kind == now) next = kEditorKinds[(i + 1) % std::size(kEditorKinds)].Kind;
         const bool editing = g->EditMode();
         g->SetDefaultEditor(next);
         if (editing) {
           g->HideInplaceEdit();
           g->ShowInplaceEdit();
         }
       })},
      {QStringLiteral("closes the editor"), {}, onGrid([](TKitStringGrid* g) {
         g->HideInplaceEdit();
         g->SetEditorMode(false);
       })},
      {QStringLiteral("hides the column edited"), {}, onGrid([](TKitStringGrid* g) { g->HideColumn(kEditCol); })},
  };
}

// The grid's events on the editing paths of its drop-down editors, put on
// the grid the editor lies on.
template <class C, class F>
TExtraEvent HostEvent(F C::*Member) {
  return ExtraEventInto(
      Member,
      [](TComponent* Subject) { return dynamic_cast<KitGridEditorFactory::IGridDropDownEditor*>(Subject) != nullptr; },
      [](TComponent* Subject) { return Subject ? dynamic_cast<TKitStringGrid*>(Subject->Owner()) : nullptr; });
}

// An event of the grid that only one kind of editor fires.
template <class E, class C, class F>
TExtraEvent HostEventOf(F C::*Member) {
  TExtraEvent e = HostEvent(Member);
  e.Has = [](TComponent* Subject) { return dynamic_cast<E*>(Subject) != nullptr; };
  return e;
}

QMap<QString, TExtraEvent> GridEditorEvents() {
  using G = TKitStringGrid;
  using namespace KitGridDropDownEditors;
  QMap<QString, TExtraEvent> events;
  // The drop-down's own events, as its class publishes them.
  for (const TEditorKind& k : kEditorKinds)
    for (const TPropInfo* p : GetPropList(k.Base())) {
      if (p->Kind() != tkMethod || !p->HasSetter() || events.contains(p->Name())) continue;
      const QString name = p->Name();
      TExtraEvent own{[name](TComponent* Subject) { return OwnEvent(Subject, name) != nullptr; },
                      [name](TComponent* Subject, std::function<void(TObject*)> Action) {
                        if (const TPropInfo* e = OwnEvent(Subject, name))
                          SetMethodProp(Subject, e,
                                        TMethod{nullptr, nullptr, e->PropType()->HandlerCalling(std::move(Action))});
                      }};
      if (p->PropType()->AsksYesOrNo())
        own.AttachAnswering = [name](TComponent* Subject, std::function<void(TObject*)> Action, THandlerAnswer Answer) {
          if (const TPropInfo* e = OwnEvent(Subject, name))
            SetMethodProp(Subject, e,
                          TMethod{nullptr, nullptr, e->PropType()->HandlerAnswering(std::move(Action), Answer)});
        };
      events.insert(name, own);
    }
  const QMap<QString, TExtraEvent> grids{
      {QStringLiteral("Grid.OnCellValidate"), HostEvent(&G::OnCellValidate)},
      {QStringLiteral("Grid.OnEditCellDone"), HostEvent(&G::OnEditCellDone)},
      {QStringLiteral("Grid.OnEditChange"), HostEvent(&G::OnEditChange)},
      {QStringLiteral("Grid.OnSetEditText"), HostEvent(&G::OnSetEditText)},
      {QStringLiteral("Grid.OnGetEditorProp"), HostEvent(&G::OnGetEditorProp)},
      {QStringLiteral("Grid.OnBeforeEdit"), HostEvent(&G::OnBeforeEdit)},
      {QStringLiteral("Grid.OnEditingDone"), HostEvent(&G::OnEditingDone)},
      {QStringLiteral("Grid.OnKeyPress"), HostEvent(&G::OnKeyPress)},
      {QStringLiteral("Grid.OnDropDownHeaderButtonClick"), HostEvent(&G::OnDropDownHeaderButtonClick)},
      {QStringLiteral("Grid.OnDropDownFooterButtonClick"), HostEvent(&G::OnDropDownFooterButtonClick)},
      {QStringLiteral("Grid.OnColorSelected"), HostEventOf<TGridColorDropDown>(&G::OnColorSelected)},
      {QStringLiteral("Grid.OnImageSelected"), HostEventOf<TGridImageDropDown>(&G::OnImageSelected)},
  };
  events.insert(grids);
  return events;
}

}  // namespace

TFamily GridDropDownEditorFamily() {
  TFamily f;
  f.Name = QStringLiteral("grid drop-down editors");
  f.Includes = [](TComponent* c) { return dynamic_cast<KitGridEditorFactory::IGridDropDownEditor*>(c) != nullptr; };
  f.Make = MakeGridEditor;
  f.Prepare = PrepareGridEditor;
  f.Gestures = GridEditorGestures();
  f.Actions = GridEditorActions();
  f.ExtraEvents = GridEditorEvents();
  // Where a program sets the editor up for the cell: a handler there may
  // as well free or rebuild.
  f.Acting.insert(QStringLiteral("Grid.OnGetEditorProp"));
  // The grid puts its own relays on the bars' buttons as it opens an
  // editor; the grid's events they fire are swept.
  const QString relays =
      QStringLiteral("the grid's relay while the drop-down is its editor (the grid's event is swept)");
  f.Unswept.insert(QStringLiteral("OnDropDownHeaderButtonClick"), relays);
  f.Unswept.insert(QStringLiteral("OnDropDownFooterButtonClick"), relays);
  const QString noLabel = QStringLiteral("a cell's editor shows no label");
  f.Unswept.insert(QStringLiteral("OnLabelClick"), noLabel);
  f.Unswept.insert(QStringLiteral("OnLabelDblClick"), noLabel);
  // The sweep's probe puts a handler on every event at once: a handler
  // that draws a bar, or an item of the list, draws it whole, and the bar
  // or the list then asks for no text of its own.
  f.Unswept.insert(QStringLiteral("OnGetHeaderText"),
                   QStringLiteral("asked only while no OnDrawHeader draws the header"));
  f.Unswept.insert(QStringLiteral("OnGetFooterText"),
                   QStringLiteral("asked only while no OnDrawFooter draws the footer"));
  f.Unswept.insert(QStringLiteral("TGridGridDropDown.OnDropDownGetItemText"),
                   QStringLiteral("asked only while no OnDropDownDrawItem draws the item"));
  f.Unswept.insert(QStringLiteral("TGridGridDropDown.OnDropDownGetItemProp"),
                   QStringLiteral("asked only while no OnDropDownDrawItem draws the item"));
  const QString notTyped = QStringLiteral("the picker's edit takes no typing while it is a cell's editor");
  f.Unswept.insert(QStringLiteral("TGridColorDropDown.OnKeyPress"), notTyped);
  f.Unswept.insert(QStringLiteral("TGridImageDropDown.OnKeyPress"), notTyped);
  // The pickers write no text into their edits: a pick changes none, so
  // the grid hears of no edit change from them.
  const QString noText = QStringLiteral("the picker's edit holds no text that a pick could change");
  f.Unswept.insert(QStringLiteral("TGridColorDropDown.Grid.OnEditChange"), noText);
  f.Unswept.insert(QStringLiteral("TGridImageDropDown.Grid.OnEditChange"), noText);
  // The events of the grid in the grid drop-down's pop-up: the pop-up
  // table of plain rows takes none of these paths (the string grid family
  // sweeps them on the grid itself).
  const QString gridPaths = QStringLiteral("the grid's own path, swept with the string grid family");
  for (const char* e : GridPopupOwnPathEvents())
    f.Unswept.insert(QStringLiteral("TGridKitGridDropDown.") + QLatin1String(e), gridPaths);
  // Not reached yet by the gestures (each needs a gesture of its own).
  const QString notYet = QStringLiteral("no gesture of the sweep reaches it yet");
  for (const char* e :
       {"TGridTrackbarDropDown.OnDblClick", "TGridTimepickerDropDown.OnDblClick", "TGridColorDropDown.OnDblClick",
        "TGridImageDropDown.OnDblClick", "TGridTimepickerDropDown.OnTimeChange",
        "TGridGridDropDown.Grid.OnDropDownHeaderButtonClick", "TGridGridDropDown.Grid.OnDropDownFooterButtonClick"})
    f.Unswept.insert(QString::fromLatin1(e), notYet);
  f.GesturesPerEvent = 1;
  // The last firings of events a gesture fires more than once: a third
  // of them in the plain build, all under the sanitizers.
  f.LastFiringsSampledOneIn = 3;
  return f;
}

}  // namespace lifetime
