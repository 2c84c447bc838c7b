// The string grid's drags, through the mouse as a person drags: cells
// pressed and dragged past the threshold and released over the same grid,
// over a grid beside it on the same form and over a grid on another form
// (the grid as the source, and as the target of the other grids' drags); a
// column header dragged onto another column; picked rows dragged with the
// framework's drag onto the grid itself and between the grids; a column and
// a row moved by their headers. Handlers free the grid (the source or the
// target, whichever the grid is), the grid beside it, the other form (the
// other grid's form), the grid's own form, or rebuild the grid (fewer
// columns, the cells cleared).
//
// The cells' drag hands its data to the platform's drag loop, which runs
// the target's drop handlers before it returns: here a loop of the sweep's
// own carries the drag to the window under the release point as Qt drag
// events (enter, move, drop), as the window system would, and answers with
// the effect the target chose.

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>
#include <QWidget>

#include "foundation/ksgdd.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridSettingGroups.h"
#include "grid/model/KitGridSettings.h"
#include "platform/vcl/ControlsDrag.h"
#include "tests/lifetime/LifetimeSweep.h"

using namespace vcltest;

namespace lifetime {

namespace {

TKitStringGrid* DragGrid(TCase& c) { return c.As<TKitStringGrid>(); }

TForm* FarForm(TCase& c) {
  TCustomForm* form = c.Form();
  return form ? dynamic_cast<TForm*>(form->FindComponent(QStringLiteral("FarForm"))) : nullptr;
}

// The grid beside the subject on its form, and the grid on the other form.
TKitStringGrid* PeerGrid(TCase& c) {
  TCustomForm* form = c.Form();
  return form ? dynamic_cast<TKitStringGrid*>(form->FindComponent(QStringLiteral("Peer"))) : nullptr;
}
TKitStringGrid* FarGrid(TCase& c) {
  TForm* far = FarForm(c);
  return far ? dynamic_cast<TKitStringGrid*>(far->FindComponent(QStringLiteral("Far"))) : nullptr;
}

// Rows of 20 pixels, columns of 44: a fixed row and a fixed column, texts
// "<col>.<row>" in the others; a drop source and target of cells and
// columns.
void DressGrid(TKitStringGrid* G, const QString& Name) {
  G->SetName(Name);
  G->SetScrollBars(ssNone);
  G->SetDefaultColWidth(44);
  G->SetDefaultRowHeight(20);
  G->SetColCount(5);
  G->SetRowCount(8);
  for (int col = 1; col < 5; ++col)
    for (int row = 1; row < 8; ++row) G->SetCells(col, row, QStringLiteral("%1.%2").arg(col).arg(row));
  G->Navigation()->SetAllowFmtClipboard(true);
  G->Navigation()->SetAllowClipboardAlways(true);
  TDragDropSettings* dd = G->DragDropSettings();
  dd->SetOleDropSource(true);
  dd->SetOleDropTarget(true);
  dd->SetOleColumnDragDrop(true);
  dd->SetOleColumnReorder(true);
}

TComponent* MakeDragGrids(const TClassInfo* Class, TCustomForm* Form) {
  auto* subject = dynamic_cast<TKitStringGrid*>(Class->CreateOwned(Form));
  if (!subject) return nullptr;
  subject->SetParent(Form);
  subject->SetBounds(10, 10, 240, 180);
  auto* peer = Create<TKitStringGrid>(Form);
  DressGrid(peer, QStringLiteral("Peer"));
  peer->SetParent(Form);
  peer->SetBounds(260, 10, 240, 180);
  // The other form is the case form's: it goes with it.
  auto* far = Create<TForm>(Form);
  far->SetName(QStringLiteral("FarForm"));
  far->SetBounds(600, 300, 300, 240);
  auto* farGrid = Create<TKitStringGrid>(far);
  DressGrid(farGrid, QStringLiteral("Far"));
  farGrid->SetParent(far);
  farGrid->SetBounds(10, 10, 240, 180);
  return subject;
}

TPoint CellMiddle(TKitStringGrid* G, int ACol, int ARow) {
  const TRect r = G->CellRect(ACol, ARow);
  return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

// A point of To (its client coordinates) in From's client coordinates.
TPoint Across(TControl* From, TControl* To, TPoint At) { return From->ScreenToClient(To->ClientToScreen(At)); }

// The platform's drag loop while it lives: the drag goes to the window of
// Target at the cell's centre, entering, moving and dropped there. A
// handler that frees the target, or gives it another window, ends the drag
// there: the window it entered is gone.
class TDragLoop {
 public:
  TDragLoop(TKitStringGrid* Target, int ACol, int ARow) {
    if (Target && Target->HandleAllocated()) {
      FWindow = Target->Widget();
      const TPoint p = CellMiddle(Target, ACol, ARow);
      FAt = QPoint(p.X, p.Y);
    }
    FPrevious = SetDoDragDropHandler([this](std::shared_ptr<IDataObject> Data, std::shared_ptr<TKSGDropSource> Source,
                                            DWORD, DWORD& Effect) { return Carry(Data, Source, Effect); });
  }
  ~TDragLoop() { SetDoDragDropHandler(std::move(FPrevious)); }
  TDragLoop(const TDragLoop&) = delete;
  TDragLoop& operator=(const TDragLoop&) = delete;

 private:
  HRESULT Carry(const std::shared_ptr<IDataObject>& Data, const std::shared_ptr<TKSGDropSource>& Source,
                DWORD& Effect) {
    std::unique_ptr<QMimeData> mime(SourceMimeData(Data));
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    Effect = DROPEFFECT_NONE;
    if (FWindow) {
      QDragEnterEvent enter(FAt, actions, mime.get(), Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(FWindow, &enter);
    }
    if (FWindow) {
      QDragMoveEvent move(FAt, actions, mime.get(), Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(FWindow, &move);
    }
    if (FWindow) {
      QDropEvent drop(QPointF(FAt), actions, mime.get(), Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(FWindow, &drop);
      if (drop.isAccepted())
        Effect = drop.dropAction() == Qt::MoveAction ? DROPEFFECT_MOVE
                 : drop.dropAction() == Qt::CopyAction ? DROPEFFECT_COPY
                                                        : DROPEFFECT_NONE;
    }
    Source->GiveFeedback(Effect);
    return Source->QueryContinueDrag(Effect == DROPEFFECT_NONE, 0);
  }

  QPointer<QWidget> FWindow;
  QPoint FAt;
  TDoDragDropHandler FPrevious;
};

// Cells of From dragged onto To's cell: a cell clicked (selected), pressed
// again, moved past the drag threshold (the drag runs there) and released.
void DragCells(TCase& c, TKitStringGrid* From, TKitStringGrid* To, int ToCol, int ToRow) {
  if (!From || !To) return;
  const TDragLoop loop(To, ToCol, ToRow);
  const TComponentGuard alive(From);
  const TPoint p = CellMiddle(From, 2, 2);
  Click(From, p.X, p.Y);
  c.Settle(600);  // apart from the press that follows: no double click
  if (!alive) return;
  MouseDown(From, p.X, p.Y);
  if (!alive) return;
  MouseMove(From, p.X + 10, p.Y + 8);
  if (!alive) return;
  MouseUp(From, p.X + 10, p.Y + 8);
  c.Settle(50);
}

// A column header of From pressed and dragged onto another column of To.
void DragColumn(TCase& c, TKitStringGrid* From, TKitStringGrid* To) {
  if (!From || !To) return;
  const TDragLoop loop(To, 3, 0);
  const TComponentGuard alive(From);
  const TPoint p = CellMiddle(From, 1, 0);
  MouseDown(From, p.X, p.Y);
  if (!alive) return;
  MouseMove(From, p.X + 10, p.Y + 4);
  if (!alive) return;
  MouseUp(From, p.X + 10, p.Y + 4);
  c.Settle(50);
}

// The cells travel as text only (a grid that offers no cells of its own).
void AsText(TKitStringGrid* G) {
  if (G) G->Navigation()->SetAllowFmtClipboard(false);
}

// Whole rows picked by a click move: the drop inserts them, the move
// takes the dragged rows away afterwards.
void MoveWholeRows(TKitStringGrid* G) {
  if (!G) return;
  G->SetOptions(G->Options() + TGridOptions{goRowSelect});
  TDragDropSettings* dd = G->DragDropSettings();
  dd->SetOleEntireRows(true);
  dd->SetOleInsertRows(true);
  dd->SetOleRemoveRows(true);
}

// A press on a header drags its column out (rather than moving it inside
// the grid).
void HeadersDrag(TKitStringGrid* G) {
  if (G) G->SetEnhRowColMove(false);
}

// Rows 2 and 4 of the grid picked, for the framework's drag of picked rows.
void PickRows(TKitStringGrid* G) {
  if (!G) return;
  G->DragDropSettings()->SetOleDropSource(false);
  G->MouseActions()->SetDisjunctRowSelect(true);
  G->MouseActions()->SetDisjunctRowSelectDrag(true);
  G->SetRowSelect(2, true);
  G->SetRowSelect(4, true);
}

// A target that takes the framework's drags of grids (the handlers a
// program writes; the sweep's own handler replaces one of them).
void TakeGridDrags(TKitStringGrid* G) {
  if (!G) return;
  G->OnDragOver = [](TObject*, TObject* Source, int, int, TDragState, bool& Accept) {
    Accept = dynamic_cast<TKitStringGrid*>(Source) != nullptr;
  };
  G->OnDragDrop = [](TObject*, TObject*, int, int) {};
}

// The picked rows of From dragged with the mouse onto To's row 5.
void DragPickedRows(TCase& c, TKitStringGrid* From, TKitStringGrid* To) {
  if (!From || !To) return;
  const TPoint p = CellMiddle(From, 2, 2);
  const TPoint q = Across(From, To, CellMiddle(To, 2, 5));
  Drag(From, p, q, 6);
  c.Settle(50);
  CancelDrag();  // a drag a handler left under way ends here
}

// The picked rows of From dragged onto To's first row, held there while
// the drag scrolling's timer runs (To's top margin), and dropped.
void HoldPickedRows(TCase& c, TKitStringGrid* From, TKitStringGrid* To) {
  if (!From || !To) return;
  const TComponentGuard alive(From);
  const TPoint p = CellMiddle(From, 2, 2);
  const TPoint q = Across(From, To, CellMiddle(To, 2, 1));
  MouseDown(From, p.X, p.Y);
  if (alive) MouseMove(From, p.X + 12, p.Y);
  if (alive) MouseMove(From, q.X, q.Y);
  c.Settle(1500);
  if (alive) MouseUp(From, q.X, q.Y);
  c.Settle(50);
  CancelDrag();
}

// A header of the grid dragged along to move its column or row.
void MoveHeader(TCase& c, bool Column) {
  TKitStringGrid* g = DragGrid(c);
  if (!g) return;
  const TPoint from = Column ? CellMiddle(g, 1, 0) : CellMiddle(g, 0, 1);
  const TPoint to = Column ? CellMiddle(g, 3, 0) : CellMiddle(g, 0, 4);
  Drag(g, from, to, 6);
  c.Settle(50);
}

// A header dragged along to move its column or row: with the header's
// picture following the mouse (EnhRowColMove) or the plain move.
TGesture HeaderMove(const QString& Name, bool Column, bool Enhanced) {
  return {Name,
          [Column, Enhanced](TCase& c) {
            if (TKitStringGrid* g = DragGrid(c)) {
              g->DragDropSettings()->SetOleDropSource(false);
              g->SetEnhRowColMove(Enhanced);
              g->SetOptions(g->Options() + TGridOptions{Column ? goColMoving : goRowMoving});
            }
          },
          [Column](TCase& c) { MoveHeader(c, Column); }};
}

QList<TGesture> DragGestures() {
  return {
      {QStringLiteral("cells dragged onto other cells of the grid"), {},
       [](TCase& c) { DragCells(c, DragGrid(c), DragGrid(c), 3, 5); }},
      {QStringLiteral("cells dragged onto the grid beside"), {},
       [](TCase& c) { DragCells(c, DragGrid(c), PeerGrid(c), 3, 5); }},
      {QStringLiteral("cells dragged onto a grid on another form"), {},
       [](TCase& c) { DragCells(c, DragGrid(c), FarGrid(c), 3, 5); }},
      {QStringLiteral("whole rows moved within the grid, the dragged rows taken away"),
       [](TCase& c) { MoveWholeRows(DragGrid(c)); },
       [](TCase& c) { DragCells(c, DragGrid(c), DragGrid(c), 3, 5); }},
      {QStringLiteral("cells of the grid beside dragged onto the grid"), {},
       [](TCase& c) { DragCells(c, PeerGrid(c), DragGrid(c), 3, 5); }},
      {QStringLiteral("cells of a grid on another form dragged onto the grid"), {},
       [](TCase& c) { DragCells(c, FarGrid(c), DragGrid(c), 3, 5); }},
      {QStringLiteral("cells dragged as text onto other cells of the grid"),
       [](TCase& c) { AsText(DragGrid(c)); },
       [](TCase& c) { DragCells(c, DragGrid(c), DragGrid(c), 3, 5); }},
      {QStringLiteral("cells of the grid beside dragged as text onto the grid"),
       [](TCase& c) { AsText(PeerGrid(c)); },
       [](TCase& c) { DragCells(c, PeerGrid(c), DragGrid(c), 3, 5); }},
      {QStringLiteral("cells of a grid on another form dragged as text onto the grid"),
       [](TCase& c) { AsText(FarGrid(c)); },
       [](TCase& c) { DragCells(c, FarGrid(c), DragGrid(c), 3, 5); }},
      {QStringLiteral("a column header dragged onto another column"),
       [](TCase& c) { HeadersDrag(DragGrid(c)); },
       [](TCase& c) { DragColumn(c, DragGrid(c), DragGrid(c)); }},
      {QStringLiteral("a column header of the grid beside dragged onto the grid"),
       [](TCase& c) { HeadersDrag(PeerGrid(c)); },
       [](TCase& c) { DragColumn(c, PeerGrid(c), DragGrid(c)); }},
      {QStringLiteral("picked rows dragged within the grid"),
       [](TCase& c) {
         PickRows(DragGrid(c));
         TakeGridDrags(DragGrid(c));
       },
       [](TCase& c) { DragPickedRows(c, DragGrid(c), DragGrid(c)); }},
      {QStringLiteral("picked rows dragged onto the grid beside"),
       [](TCase& c) {
         PickRows(DragGrid(c));
         TakeGridDrags(PeerGrid(c));
       },
       [](TCase& c) { DragPickedRows(c, DragGrid(c), PeerGrid(c)); }},
      {QStringLiteral("picked rows of the grid beside dragged onto the grid"),
       [](TCase& c) {
         PickRows(PeerGrid(c));
         TakeGridDrags(DragGrid(c));
       },
       [](TCase& c) { DragPickedRows(c, PeerGrid(c), DragGrid(c)); }},
      {QStringLiteral("picked rows of the grid beside held at the grid's top edge"),
       [](TCase& c) {
         PickRows(PeerGrid(c));
         TakeGridDrags(DragGrid(c));
         if (TKitStringGrid* g = DragGrid(c)) g->DragScrollOptions()->SetActive(true);
       },
       [](TCase& c) { HoldPickedRows(c, PeerGrid(c), DragGrid(c)); }},
      {QStringLiteral("picked rows dragged onto a grid on another form"),
       [](TCase& c) {
         PickRows(DragGrid(c));
         TakeGridDrags(FarGrid(c));
       },
       [](TCase& c) { DragPickedRows(c, DragGrid(c), FarGrid(c)); }},
      {QStringLiteral("picked rows of a grid on another form dragged onto the grid"),
       [](TCase& c) {
         PickRows(FarGrid(c));
         TakeGridDrags(DragGrid(c));
       },
       [](TCase& c) { DragPickedRows(c, FarGrid(c), DragGrid(c)); }},
      HeaderMove(QStringLiteral("a column moved by its header"), true, true),
      HeaderMove(QStringLiteral("a row moved by its header"), false, true),
      HeaderMove(QStringLiteral("a column moved by its header, without the header's picture"), true, false),
      HeaderMove(QStringLiteral("a row moved by its header, without the header's picture"), false, false),
  };
}

QList<TAction> DragActions() {
  auto onGrid = [](std::function<void(TKitStringGrid*)> F) {
    return [F](TCase& c, TObject*) {
      if (TKitStringGrid* g = DragGrid(c)) F(g);
    };
  };
  return {
      {QStringLiteral("frees the grid beside"), {}, [](TCase& c, TObject*) { delete PeerGrid(c); }},
      {QStringLiteral("frees the other form"), {}, [](TCase& c, TObject*) { delete FarForm(c); }},
      {QStringLiteral("sets fewer columns on the grid beside"), {}, [](TCase& c, TObject*) {
         if (TKitStringGrid* g = PeerGrid(c)) g->SetColCount(2);
       }},
      {QStringLiteral("clears the grid beside"), {}, [](TCase& c, TObject*) {
         if (TKitStringGrid* g = PeerGrid(c)) {
           g->Clear();
           g->SetRowCount(g->FixedRows() + 1);
         }
       }},
      {QStringLiteral("sets fewer columns"), {}, onGrid([](TKitStringGrid* g) { g->SetColCount(2); })},
      {QStringLiteral("clears the grid"), {}, onGrid([](TKitStringGrid* g) {
         g->Clear();
         g->SetRowCount(g->FixedRows() + 1);
       })},
  };
}

}  // namespace

TFamily GridDragFamily() {
  TFamily f;
  f.Name = QStringLiteral("string grid drags");
  f.Includes = [](TComponent* c) { return dynamic_cast<TKitStringGrid*>(c) != nullptr; };
  f.Make = MakeDragGrids;
  f.Prepare = [](TCase& c) {
    if (TKitStringGrid* g = DragGrid(c)) DressGrid(g, QStringLiteral("Subject"));
    if (TForm* far = FarForm(c)) {
      far->Show();
      Pump();
    }
  };
  f.Gestures = DragGestures();
  f.Actions = DragActions();
  f.ExtraEvents = EveryGridEvent();
  using C = TControl;
  using G = TKitStringGrid;
  f.ExtraEvents.insert(QStringLiteral("OnStartDrag"), ExtraEvent(&C::OnStartDrag));
  f.ExtraEvents.insert(QStringLiteral("OnDragOver"), ExtraEvent(&C::OnDragOver));
  f.ExtraEvents.insert(QStringLiteral("OnDragDrop"), ExtraEvent(&C::OnDragDrop));
  f.ExtraEvents.insert(QStringLiteral("OnEndDrag"), ExtraEvent(&C::OnEndDrag));
  f.ExtraEvents.insert(QStringLiteral("OnColumnMove"), ExtraEvent(&G::OnColumnMove));
  f.ExtraEvents.insert(QStringLiteral("OnRowMove"), ExtraEvent(&G::OnRowMove));
  f.ExtraEvents.insert(QStringLiteral("OnDragScroll"), ExtraEvent(&G::OnDragScroll));
  // The drag and drop events only (not the drop-down editors' events).
  f.Sweeps = [](const QString& Event) {
    static const QRegularExpression drag(QStringLiteral("Drag|Drop(?!Down)|^On(Column|Row)Move"));
    return drag.match(Event).hasMatch();
  };
  for (const char* e : {"OnOleDropURL", "OnOleDropFile", "OnOleDropFiles"})
    f.Unswept.insert(QString::fromLatin1(e),
                     QStringLiteral("drops from other programs (links, files): the string grid family drops them"));
  // Few gestures fire each event: every one of them, acting on the first
  // and on the last firing (a drag tells OnDragOver and OnOleDragOver as
  // it enters and as it moves).
  f.GesturesPerEvent = TFamily::kEveryGesture;
  f.ActOnLastFiring = true;
  return f;
}

}  // namespace lifetime
