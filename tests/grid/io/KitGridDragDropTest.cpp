// The grid's drag and drop, driven by synthesized Qt drag events sent to
// the grid's window: text, cells, columns, files and URLs reach their
// handlers; a drag out of a grid with a move takes the source rows away,
// within one grid and between two; scrolling and the header rule while
// dragging; damaged and unreadable drops.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include "foundation/ksgdd.h"
#include "grid/io/KitGridClipboard.h"
#include "grid/io/KitGridDragDrop.h"
#include "grid/model/KitGrid.h"
#include "platform/vcl/Forms.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/harness/Harness.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace {

class GridDragDrop : public ::testing::Test {
 protected:
  void SetUp() override {
    FForm = std::make_unique<TForm>(nullptr);
    FForm->SetBounds(0, 0, 900, 500);
    A = MakeGrid(0);
    B = MakeGrid(450);
    ASSERT_TRUE(vcltest::ShowAndActivate(FForm.get()));
    vcltest::Pump();
  }
  void TearDown() override {
    SetDoDragDropHandler(nullptr);
    A.reset();
    B.reset();
    FForm.reset();
  }
  std::unique_ptr<TKitStringGrid> MakeGrid(int Left) {
    auto g = NewGrid();
    g->SetParent(FForm.get());
    g->SetBounds(Left, 0, 440, 400);
    g->SetColCount(4);
    g->SetRowCount(6);
    g->SetFixedRows(1);
    g->SetFixedCols(0);
    g->SetOptions(g->Options() + TGridOptions{goEditing});
    for (int r = 1; r < 6; ++r)
      for (int c = 0; c < 4; ++c) g->SetCells(c, r, QStringLiteral("%1%2").arg(QChar(u'a' + c)).arg(r));
    g->DragDropSettings()->SetOleDropTarget(true);
    return g;
  }

  // Where the cell's centre is, in the grid window's coordinates (beyond
  // the last row or column for indexes past them).
  static QPoint At(TKitStringGrid& G, int ACol, int ARow) {
    const TRect r = G.CellRect(std::min(ACol, G.ColCount() - 1), std::min(ARow, G.RowCount() - 1));
    QPoint p((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    if (ACol >= G.ColCount()) p.setX(r.Right + 20);
    if (ARow >= G.RowCount()) p.setY(r.Bottom + 20);
    return p;
  }

  struct Result {
    bool EnterAccepted = false, MoveAccepted = false, DropAccepted = false;
    Qt::DropAction Action = Qt::IgnoreAction;
  };
  static Result Drag(TKitStringGrid& G, const QMimeData* Data, QPoint P, Qt::KeyboardModifiers Mods = Qt::NoModifier,
                     bool DoDrop = true) {
    Result res;
    QWidget* w = G.Widget();
    const Qt::DropActions acts = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(P, acts, Data, Qt::LeftButton, Mods);
    QApplication::sendEvent(w, &enter);
    res.EnterAccepted = enter.isAccepted();
    QDragMoveEvent move(P, acts, Data, Qt::LeftButton, Mods);
    QApplication::sendEvent(w, &move);
    res.MoveAccepted = move.isAccepted();
    if (!DoDrop) {
      QDragLeaveEvent leave;
      QApplication::sendEvent(w, &leave);
      return res;
    }
    QDropEvent drop(QPointF(P), acts, Data, Qt::NoButton, Mods);
    QApplication::sendEvent(w, &drop);
    res.DropAccepted = drop.isAccepted();
    res.Action = drop.dropAction();
    return res;
  }

  // A drag executor that carries the drag's data to a grid's window as Qt
  // drag events at a cell, as the platform's drag loop would.
  void DragTo(TKitStringGrid& Target, int ACol, int ARow) {
    SetDoDragDropHandler([&Target, ACol, ARow](std::shared_ptr<IDataObject> obj, std::shared_ptr<TKSGDropSource> src,
                                               DWORD, DWORD& effect) {
      std::unique_ptr<QMimeData> mime(SourceMimeData(obj));
      const Result r = Drag(Target, mime.get(), At(Target, ACol, ARow));
      effect = !r.DropAccepted              ? DROPEFFECT_NONE
               : r.Action == Qt::MoveAction ? DROPEFFECT_MOVE
               : r.Action == Qt::LinkAction ? DROPEFFECT_LINK
                                            : DROPEFFECT_COPY;
      src->GiveFeedback(effect);
      return effect == DROPEFFECT_NONE ? src->QueryContinueDrag(true, 0) : src->QueryContinueDrag(false, 0);
    });
  }

  std::unique_ptr<TKitStringGrid> A, B;
  TForm* Form() const { return FForm.get(); }

 private:
  std::unique_ptr<TForm> FForm;
};

TEST_F(GridDragDrop, TargetIsRegisteredAndRevoked) {
  EXPECT_TRUE(A->DragDropSettings()->Registered());
  EXPECT_TRUE(A->Widget()->acceptDrops());
  A->DragDropSettings()->SetOleDropTarget(false);
  EXPECT_FALSE(A->DragDropSettings()->Registered());
  EXPECT_FALSE(A->Widget()->acceptDrops());
}

TEST_F(GridDragDrop, TextDropWithInsertRowsInsertsAndSelectsTheBlock) {
  A->DragDropSettings()->SetOleInsertRows(true);
  std::vector<QString> dropped;
  A->OnOleDrop = [&](TObject*, int, int, const QString& s, bool&) { dropped.push_back(s); };
  TGridRect selected{};
  A->OnOleDropped = [&](TObject*, const TGridRect& R) { selected = R; };
  QMimeData d;
  d.setText("x1\ty1\r\nx2\ty2\r\n");
  const Result r = Drag(*A, &d, At(*A, 1, 2));
  EXPECT_TRUE(r.DropAccepted);
  EXPECT_EQ(A->RowCount(), 8);
  EXPECT_EQ(A->Cells(1, 2), "x1");
  EXPECT_EQ(A->Cells(2, 3), "y2");
  EXPECT_EQ(A->Cells(1, 4), "b2");  // the old row 2, pushed down
  EXPECT_EQ(selected, (TGridRect{1, 2, 2, 3}));
  EXPECT_EQ(dropped.size(), 1u);
}

TEST_F(GridDragDrop, RefusedTextDropChangesNothingAndReportsNoEffect) {
  A->OnOleDrop = [](TObject*, int, int, const QString&, bool& Allow) { Allow = false; };
  QMimeData d;
  d.setText("zz");
  const Result r = Drag(*A, &d, At(*A, 0, 1));
  EXPECT_FALSE(r.DropAccepted);
  EXPECT_EQ(A->Cells(0, 1), "a1");
}

TEST_F(GridDragDrop, HeaderRowRefusedUnlessSingleRowWithFixedRowAlways) {
  QMimeData d;
  d.setText("h");
  bool overAllowed = true;
  A->OnOleDragOver = [&](TObject*, int, int, bool& Allow) { overAllowed = Allow; };
  Result r = Drag(*A, &d, At(*A, 1, 0), Qt::NoModifier, false);
  EXPECT_FALSE(r.MoveAccepted);
  EXPECT_FALSE(overAllowed);
  EXPECT_EQ(A->DropMarkerLeft(), TPoint(-1, -1));
  // Over a data cell the left marker is shown 10 pixels left of the cell.
  r = Drag(*A, &d, At(*A, 1, 2), Qt::NoModifier, false);
  EXPECT_TRUE(overAllowed);
  // (the leave event hid it again)
  EXPECT_EQ(A->DropMarkerLeft(), TPoint(-1, -1));

  auto single = MakeGrid(0);
  single->SetRowCount(1);
  single->SetFixedRowAlways(true);
  r = Drag(*single, &d, At(*single, 1, 0), Qt::NoModifier, false);
  EXPECT_TRUE(overAllowed);
}

TEST_F(GridDragDrop, InsertMarkersAreDrawnWhereTheyArePlacedAndGoWithTheLeave) {
  // The grids stand a little lower, so that a column's down arrow (8 pixels
  // above the header) has room in the form.
  A->SetBounds(0, 30, 440, 370);
  B->SetBounds(450, 30, 440, 370);
  vcltest::Pump();
  const Qt::DropActions acts = Qt::CopyAction | Qt::MoveAction;
  auto hover = [&](TKitStringGrid& G, const QMimeData* D, QPoint P) {
    QDragEnterEvent enter(P, acts, D, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(G.Widget(), &enter);
    QDragMoveEvent move(P, acts, D, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(G.Widget(), &move);
    vcltest::Pump();
  };
  auto leave = [&](TKitStringGrid& G) {
    QDragLeaveEvent ev;
    QApplication::sendEvent(G.Widget(), &ev);
    vcltest::Pump();
  };
  const auto lime = probe::NearTo(qRgb(0, 255, 0), 30);
  QWidget* formWidget = Form()->Widget();
  // Where an arrow window stands over the form's picture: a pop-up window
  // of its own at its marker's place on the screen.
  auto arrowBox = [&](TKitStringGrid& G, TArrowDirection Dir, TPoint Marker) {
    QWidget* w = G.ArrowWindow(Dir)->Widget();
    EXPECT_TRUE(w->isWindow()) << "a pop-up, not a child of the form";
    EXPECT_EQ(w->mapToGlobal(QPoint(0, 0)), QPoint(Marker.X, Marker.Y));
    return QRect(w->mapToGlobal(QPoint(0, 0)) - formWidget->mapToGlobal(QPoint(0, 0)), w->size());
  };
  // What the screen shows over the form: its picture with every shown arrow
  // window drawn in its window shape.
  auto screen = [&](TKitStringGrid& G) {
    QImage shown = vcltest::Grab(Form());
    QPainter p(&shown);
    for (TArrowDirection d : {arrUp, arrDown, arrLeft, arrRight}) {
      QWidget* w = G.ArrowWindow(d)->Widget();
      if (w == nullptr || !w->isVisible()) continue;
      const QPoint at = w->mapToGlobal(QPoint(0, 0)) - formWidget->mapToGlobal(QPoint(0, 0));
      p.setClipRegion(w->mask().translated(at));
      p.drawImage(at, w->grab().toImage());
    }
    return shown;
  };

  struct MarkerCase {
    const char* Name;
    TKitStringGrid* Grid;
    bool Column;
    int Col, Row;
    std::vector<TArrowDirection> Shown;
  };
  QMimeData text;
  text.setText("t");
  QMimeData column;
  column.setData(ksgdd::GridColumnMimeType(), QByteArray("\x01\0\0\0", 4));
  column.setText("");  // a column drag lists the text formats too
  const std::vector<MarkerCase> cases = {
      // The row marker of the first column stands left of the grid, in the
      // gap between the two grids.
      {"row marker left of grid B", B.get(), false, 0, 2, {arrLeft}},
      {"row marker in grid A", A.get(), false, 2, 3, {arrLeft}},
      {"column markers over A's header", A.get(), true, 1, 0, {arrDown, arrUp}},
  };
  for (const MarkerCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TKitStringGrid& g = *c.Grid;
    hover(g, c.Column ? &column : &text, At(g, c.Col, c.Row));
    // The form itself holds no marker.
    EXPECT_EQ(probe::Count(vcltest::Grab(Form()), lime), 0);
    const QImage shown = screen(g);
    int inBoxes = 0;
    for (TArrowDirection d : c.Shown) {
      const TPoint marker = d == arrLeft ? g.DropMarkerLeft() : d == arrDown ? g.DropMarkerDown() : g.DropMarkerUp();
      ASSERT_NE(marker, TPoint(-1, -1));
      const QRect box = arrowBox(g, d, marker);
      const int n = probe::Count(shown, lime, box);
      // The arrow's polygon, not its whole box, is drawn.
      EXPECT_GT(n, box.width() * box.height() / 4);
      EXPECT_LT(n, box.width() * box.height());
      inBoxes += n;
    }
    // No lime anywhere else.
    EXPECT_EQ(probe::Count(shown, lime), inBoxes);
    if (c.Grid == B.get() && !c.Column) {
      // Outside the grid that shows it.
      const QRect gridArea(B->Widget()->mapTo(formWidget, QPoint(0, 0)), B->Widget()->size());
      EXPECT_EQ(probe::Count(shown, lime, gridArea), 0);
      EXPECT_GT(inBoxes, 0);
      shown.save(testsupport::TestOutputFolder() + "/grid-drop-marker.png");
    }
    leave(g);
    EXPECT_EQ(probe::Count(screen(g), lime), 0);
  }
}

TEST_F(GridDragDrop, MovingOverTheTopRowScrollsUp) {
  A->SetRowCount(60);
  A->SetTopRow(10);
  QMimeData d;
  d.setText("s");
  Drag(*A, &d, At(*A, 1, 0), Qt::NoModifier, false);
  EXPECT_EQ(A->TopRow(), 9);
  Drag(*A, &d, At(*A, 1, 0), Qt::NoModifier, false);
  EXPECT_EQ(A->TopRow(), 8);
}

TEST_F(GridDragDrop, ColumnDropsTargetAndReorder) {
  std::vector<std::tuple<int, int, int>> drops;
  A->OnOleDropCol = [&](TObject*, int ARow, int ACol, int DropCol) { drops.emplace_back(ARow, ACol, DropCol); };
  QMimeData d;
  d.setData(ksgdd::GridColumnMimeType(), QByteArray("\x01\0\0\0", 4));
  // A column drag lists the text formats (empty): that is how the grid's
  // target, which takes no columns as such, lets it in.
  d.setText("");
  Drag(*A, &d, At(*A, 9, 0));
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(std::get<1>(drops[0]), 4);  // beyond the last column: ColCount
  EXPECT_EQ(std::get<2>(drops[0]), 1);
  EXPECT_EQ(A->Cells(1, 1), "b1");  // no reorder without OleColumnReorder

  A->DragDropSettings()->SetOleColumnReorder(true);
  Drag(*A, &d, At(*A, 9, 0));
  EXPECT_EQ(A->Cells(3, 1), "b1");  // limited to the last column
  EXPECT_EQ(A->Cells(1, 1), "c1");
}

// A column reorder moves the real column with everything it keeps: hidden
// columns stay hidden, hidden rows keep their texts under their columns.
TEST_F(GridDragDrop, ColumnReorderMovesRealColumnsPastHiddenOnes) {
  A->DragDropSettings()->SetOleColumnReorder(true);
  A->HideColumn(1);  // b
  A->HideRow(2);
  auto row = [&](int r) {
    QStringList out;
    for (int d = 0; d < A->ColCount(); ++d) out << A->Cells(A->RealColIndex(d), r);
    return out.join(',');
  };
  ASSERT_EQ(row(1), "a1,c1,d1");
  QMimeData d;
  d.setData(ksgdd::GridColumnMimeType(), QByteArray("\x02\0\0\0", 4));  // display column 2: d
  d.setText("");
  Drag(*A, &d, At(*A, 0, 0));
  EXPECT_EQ(row(1), "d1,a1,c1");
  EXPECT_EQ(A->NumHiddenColumns(), 1);
  A->UnHideColumnsAll();
  A->UnHideRowsAll();
  EXPECT_EQ(row(1), "d1,a1,b1,c1");
  EXPECT_EQ(row(2), "d2,a2,b2,c2");
}

// A column dragged back from a column list: the hidden column it names is
// shown and moved to the drop, also when no column was moved before.
TEST_F(GridDragDrop, ColumnFromAListIsShownAndPlaced) {
  A->HideColumn(2);  // c
  A->OleColumnDragStart(2, -1, nullptr);
  QMimeData d;
  d.setData(ksgdd::GridColumnMimeType(), QByteArray("\x02\0\0\0", 4));
  d.setText("");
  Drag(*A, &d, At(*A, 0, 0));
  QStringList row;
  for (int c = 0; c < A->ColCount(); ++c) row << A->Cells(A->RealColIndex(c), 1);
  EXPECT_EQ(row.join(','), "c1,a1,b1,d1");
  EXPECT_EQ(A->NumHiddenColumns(), 0);
}

TEST_F(GridDragDrop, FileDropsByExtension) {
  QTemporaryDir dir;
  const QString csv = dir.filePath("list.csv");
  const QString bak = dir.filePath("list.csv.bak");
  for (const QString& f : {csv, bak}) {
    QFile file(f);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("n1,n2\nn3,n4\n");
  }
  std::vector<QString> files, multi;
  A->OnOleDropFile = [&](TObject*, int, int, const QString& name, bool&) { files.push_back(name); };
  A->OnOleDropFiles = [&](TObject*, int, int, TStrings* list) { multi.push_back(list->Strings(1)); };

  QMimeData one;
  one.setUrls({QUrl::fromLocalFile(csv)});
  Drag(*A, &one, At(*A, 1, 2));
  EXPECT_EQ(files, (std::vector<QString>{csv}));
  EXPECT_EQ(A->Cells(0, 0), "n1");
  EXPECT_EQ(A->Cells(1, 1), "n4");

  // A name that only contains ".csv" is not loaded.
  A->SetCells(0, 0, "kept");
  QMimeData other;
  other.setUrls({QUrl::fromLocalFile(bak)});
  Drag(*A, &other, At(*A, 1, 1));
  EXPECT_EQ(A->Cells(0, 0), "kept");

  // Two files: only the list event.
  QMimeData two;
  two.setUrls({QUrl::fromLocalFile(csv), QUrl::fromLocalFile(bak)});
  Drag(*A, &two, At(*A, 1, 1));
  EXPECT_EQ(multi, (std::vector<QString>{bak}));
  EXPECT_EQ(A->Cells(0, 0), "kept");
}

TEST_F(GridDragDrop, UnreadableFileIsReportedAndChangesNothing) {
  std::vector<QString> reported;
  auto old = Application->OnException;
  Application->OnException = [&](TObject*, const Exception& E) { reported.push_back(E.Message()); };
  QMimeData d;
  d.setUrls({QUrl::fromLocalFile("/nonexistent/folder/gone.csv")});
  Drag(*A, &d, At(*A, 1, 1));
  Application->OnException = old;
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_TRUE(reported[0].contains("gone.csv")) << reported[0].toStdString();
  EXPECT_EQ(A->Cells(1, 1), "b1");
  EXPECT_EQ(A->RowCount(), 6);
}

TEST_F(GridDragDrop, UrlDropsIntoTheCellUnlessRefused) {
  QMimeData d;
  d.setUrls({QUrl("https://example.org/page")});
  Result r = Drag(*A, &d, At(*A, 2, 3));
  EXPECT_EQ(r.Action, Qt::LinkAction);
  EXPECT_EQ(A->Cells(2, 3), "https://example.org/page");
  A->OnOleDropURL = [](TObject*, int, int, const QString&, bool& Allow) { Allow = false; };
  QMimeData e;
  e.setUrls({QUrl("https://example.org/other")});
  Drag(*A, &e, At(*A, 2, 4));
  EXPECT_EQ(A->Cells(2, 4), "c4");
}

TEST_F(GridDragDrop, MoveBetweenGridsCarriesPropertiesAndRemovesTheSourceRows) {
  for (TKitStringGrid* g : {A.get(), B.get()}) {
    g->Navigation()->SetAllowFmtClipboard(true);
    g->SetOptions(g->Options() + TGridOptions{goRowSelect});
    g->DragDropSettings()->SetOleDropSource(true);
    g->DragDropSettings()->SetOleRemoveRows(true);
    g->DragDropSettings()->SetOleInsertRows(true);
    g->DragDropSettings()->SetOleEntireRows(true);
  }
  A->CellProperties(0, 2)->SetFontColor(0x0000FF);
  A->SetSelection(TGridRect{0, 2, 3, 3});
  int stopped = -1;
  A->OnOleDragStop = [&](TObject*, int e) { stopped = e; };
  DragTo(*B, 1, 1);
  EXPECT_EQ(A->StartOleDrag(0, 2), DRAGDROP_S_DROP);
  EXPECT_EQ(stopped, int(DROPEFFECT_MOVE));
  // B got two rows inserted at row 1, with their properties.
  EXPECT_EQ(B->RowCount(), 8);
  EXPECT_EQ(B->Cells(0, 1), "a2");
  EXPECT_EQ(B->Cells(3, 2), "d3");
  EXPECT_EQ(B->Cells(0, 3), "a1");
  ASSERT_NE(B->FindCellProperties(0, 1), nullptr);
  EXPECT_EQ(B->FindCellProperties(0, 1)->FontColor(), 0x0000FF);
  // A lost them.
  EXPECT_EQ(A->RowCount(), 4);
  EXPECT_EQ(A->Cells(0, 2), "a4");
}

TEST_F(GridDragDrop, MoveWithinOneGridAboveTheSourceRemovesTheShiftedRows) {
  for (bool cells : {false, true}) {
    SCOPED_TRACE(cells ? "grid cells" : "text");
    auto g = MakeGrid(0);
    g->Navigation()->SetAllowFmtClipboard(cells);
    g->SetOptions(g->Options() + TGridOptions{goRowSelect});
    g->DragDropSettings()->SetOleDropSource(true);
    g->DragDropSettings()->SetOleRemoveRows(true);
    g->DragDropSettings()->SetOleInsertRows(true);
    g->DragDropSettings()->SetOleEntireRows(true);
    g->SetSelection(TGridRect{0, 4, 3, 5});
    DragTo(*g, 0, 1);
    EXPECT_EQ(g->StartOleDrag(0, 4), DRAGDROP_S_DROP);
    ASSERT_EQ(g->RowCount(), 6);
    const std::vector<QString> expected = {"a4", "a5", "a1", "a2", "a3"};
    for (int r = 1; r < 6; ++r) EXPECT_EQ(g->Cells(0, r), expected[r - 1]) << r;
  }
}

// Whole rows moved within their grid (the dragged rows taken away) dropped
// on every row, the dragged rows' own among them, with rows inserted at the
// drop or overwriting the rows there: the rows land where they were
// dropped and every other row not overwritten stays, in its order; no
// dragged row is lost or doubled, and the block stays selected.
TEST_F(GridDragDrop, RowsMovedWithinTheirGridLandOnEveryRowWithoutLoss) {
  const int top = 2, bottom = 3, n = bottom - top + 1;
  int cases = 0;
  for (const bool cells : {false, true})
    for (const bool insert : {true, false})
      for (int tr = 1; tr < 6; ++tr) {
      SCOPED_TRACE(QStringLiteral("%1, %2, dropped on row %3")
                       .arg(cells ? "cells" : "text", insert ? "rows inserted" : "overwriting")
                       .arg(tr)
                       .toStdString());
      ++cases;
      auto g = MakeGrid(0);
      g->Navigation()->SetAllowFmtClipboard(cells);
      g->SetOptions(g->Options() + TGridOptions{goRowSelect});
      g->DragDropSettings()->SetOleDropSource(true);
      g->DragDropSettings()->SetOleRemoveRows(true);
      g->DragDropSettings()->SetOleInsertRows(insert);
      g->DragDropSettings()->SetOleEntireRows(true);
      // The model: the rows' first cells. The dragged rows are copied in
      // before the drop row (or over the rows from it on, the grid growing
      // for rows beyond its last), then the originals go where they are not
      // the rows the copy landed on.
      std::vector<QString> model;
      for (int r = 0; r < g->RowCount(); ++r) model.push_back(g->Cells(0, r));
      const std::vector<QString> dragged(model.begin() + top, model.begin() + bottom + 1);
      std::vector<QString> after = model;
      if (insert) {
        after.insert(after.begin() + tr, dragged.begin(), dragged.end());
      } else {
        for (int i = 0; i < n; ++i) {
          if (tr + i >= int(after.size())) after.emplace_back();
          after[size_t(tr + i)] = dragged[size_t(i)];
        }
      }
      for (int s = bottom; s >= top; --s) {
        const int at = insert && s >= tr ? s + n : s;
        if (!insert && at >= tr && at < tr + n) continue;
        after.erase(after.begin() + at);
      }
      g->SetSelection(TGridRect{0, top, 3, bottom});
      DragTo(*g, 0, tr);
      EXPECT_EQ(g->StartOleDrag(0, top), DRAGDROP_S_DROP);
      EXPECT_EQ(g->RowCount(), int(after.size()));
      for (int r = 0; r < std::min(g->RowCount(), int(after.size())); ++r)
        EXPECT_EQ(g->Cells(0, r), after[size_t(r)]) << r;
      // The selection is the block the drop put there, wherever the move
      // left it.
      const TGridRect sel = g->Selection();
      EXPECT_EQ(sel.Bottom - sel.Top + 1, n);
      for (int r = sel.Top; r <= sel.Bottom && r - sel.Top < n; ++r)
        EXPECT_EQ(g->Cells(0, r), dragged[size_t(r - sel.Top)]) << "selected row " << r;
    }
  EXPECT_EQ(cases, 20);
}

// A block of cells moved by the mouse onto other cells of its own grid: the
// block picked with a click and shifted arrow keys, pressed and dragged past
// the threshold, dropped on every cell of the grid in turn, as cells and as
// text, overwriting and with inserted rows. Against a plain model of the
// move: the dragged cells are emptied, the block lands where it was
// dropped (also where it overlaps the cells it left), and every other cell
// keeps its text; nothing is lost.
TEST_F(GridDragDrop, ABlockMovedWithinItsGridLosesNoCell) {
  vcltest::TManualClock clock;
  const TGridRect block{1, 2, 2, 3};  // b2:c3
  A->SetVisible(false);  // each case's grid takes its place
  int cases = 0;
  for (const bool cells : {true, false})
    for (const bool insert : {false, true})
      for (int tr = 1; tr < 5; ++tr)
        for (int tc = 0; tc < 3; ++tc) {
          SCOPED_TRACE(QStringLiteral("%1, %2, dropped on %3,%4")
                           .arg(cells ? "cells" : "text", insert ? "rows inserted" : "overwriting")
                           .arg(tc)
                           .arg(tr)
                           .toStdString());
          ++cases;
          auto g = MakeGrid(0);
          g->Navigation()->SetAllowFmtClipboard(cells);
          // A press inside the selection of an editing grid picks the cell
          // for its editor: the grid takes dropped text without editing.
          g->SetOptions(g->Options() - TGridOptions{goEditing});
          g->Navigation()->SetAllowClipboardAlways(true);
          g->DragDropSettings()->SetOleDropSource(true);
          g->DragDropSettings()->SetOleInsertRows(insert);
          // The model: a list of rows of texts.
          std::vector<std::vector<QString>> model(size_t(g->RowCount()), std::vector<QString>(4));
          for (int r = 0; r < g->RowCount(); ++r)
            for (int c = 0; c < 4; ++c) model[size_t(r)][size_t(c)] = g->Cells(c, r);
          std::vector<std::vector<QString>> moved;
          for (int r = block.Top; r <= block.Bottom; ++r) {
            moved.emplace_back();
            for (int c = block.Left; c <= block.Right; ++c) {
              moved.back().push_back(model[size_t(r)][size_t(c)]);
              model[size_t(r)][size_t(c)].clear();
            }
          }
          const int n = block.Bottom - block.Top + 1;
          if (insert) model.insert(model.begin() + tr, size_t(n), std::vector<QString>(4));
          for (int i = 0; i < n; ++i)
            for (int j = 0; j <= block.Right - block.Left; ++j)
              model[size_t(tr + i)][size_t(tc + j)] = moved[size_t(i)][size_t(j)];

          // The person's gesture.
          auto at = [&](int ACol, int ARow) { return At(*g, ACol, ARow); };
          QPoint p = at(block.Left, block.Top);
          vcltest::Click(g.get(), p.x(), p.y());
          vcltest::Key(VK_RIGHT, TShiftState{ssShift});
          vcltest::Key(VK_DOWN, TShiftState{ssShift});
          clock.Advance(1000);
          ASSERT_EQ(g->Selection().Top, block.Top);
          ASSERT_EQ(g->Selection().Bottom, block.Bottom);
          DragTo(*g, tc, tr);
          p = at(block.Left, block.Top);
          vcltest::MouseDown(g.get(), p.x(), p.y());
          vcltest::MouseMove(g.get(), p.x() + 12, p.y() + 9);
          vcltest::MouseUp(g.get(), p.x() + 12, p.y() + 9);
          SetDoDragDropHandler(nullptr);
          clock.Advance(1000);

          ASSERT_EQ(g->RowCount(), int(model.size()));
          for (int r = 0; r < g->RowCount(); ++r)
            for (int c = 0; c < 4; ++c) EXPECT_EQ(g->Cells(c, r), model[size_t(r)][size_t(c)]) << c << "," << r;
        }
  EXPECT_EQ(cases, 48);
}

// A move of rows picked one by one (DisjunctRowSelect) carries the picked
// rows and takes them away, wherever the drop put its copy and whichever
// rows are hidden, whether the selection spans the picked rows or is the
// pressed row alone (a row picked apart from it is carried too, not lost);
// without OleRemoveRows it empties them. The rows are picked as the mouse
// picks them, by the row shown, with the pick list kept by display row and
// (RowSelectPersistent) by real row.
TEST_F(GridDragDrop, MoveOfPickedRowsTakesAwayThePickedRows) {
  struct TCase {
    const char* Name;
    bool Remove;              // OleRemoveRows
    std::vector<int> Hidden;  // real rows hidden before the drag
    std::vector<int> Picked;  // real rows selected
    int DropRow;              // display row of the drop
    const char* After;        // column 0 of every row after, hidden rows shown again
    bool PressedRowOnly = false;  // the selection is the last picked row (else it spans them all)
  };
  const std::vector<TCase> cases = {
      {"removed, drop above", true, {}, {4, 5}, 1, "a4 a5 a1 a2 a3"},
      // The drag carries the two picked rows, not the rows between them
      // that the selection spans.
      {"removed, drop below the first picked row", true, {}, {1, 5}, 3, "a2 a1 a5 a3 a4"},
      {"removed, rows apart, the last one pressed", true, {}, {2, 4}, 1, "a2 a4 a1 a3 a5", true},
      {"removed, rows apart, a hidden row between", true, {3}, {2, 4}, 1, "a2 a4 a1 a3 a5", true},
      {"emptied, rows apart, the last one pressed", false, {}, {2, 4}, 1, "a2 a4 a1 - a3 - a5", true},
      {"removed, a hidden row above", true, {2}, {4, 5}, 1, "a4 a5 a1 a2 a3"},
      {"removed, a hidden row between", true, {3}, {4, 5}, 1, "a4 a5 a1 a2 a3"},
      {"removed, hidden rows above the drop", true, {1, 2}, {4, 5}, 1, "a1 a2 a4 a5 a3"},
      {"emptied, drop above", false, {}, {4, 5}, 1, "a4 a5 a1 a2 a3 - -"},
      {"emptied, a hidden row above", false, {2}, {4, 5}, 1, "a4 a5 a1 a2 a3 - -"},
  };
  for (bool persistent : {false, true})
    for (bool cells : {false, true})
      for (const TCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1, %2, %3")
                         .arg(c.Name, cells ? "grid cells" : "text", persistent ? "persistent" : "by display row")
                         .toStdString());
        auto g = MakeGrid(0);
        g->Navigation()->SetAllowFmtClipboard(cells);
        g->SetOptions(g->Options() + TGridOptions{goRowSelect});
        g->MouseActions()->SetDisjunctRowSelect(true);
        g->MouseActions()->SetRowSelectPersistent(persistent);
        g->DragDropSettings()->SetOleDropSource(true);
        g->DragDropSettings()->SetOleRemoveRows(c.Remove);
        g->DragDropSettings()->SetOleInsertRows(true);
        g->DragDropSettings()->SetOleEntireRows(true);
        for (int r : c.Hidden) g->HideRow(r);
        for (int r : c.Picked) g->SelectRows(g->RealToDisplRow(r), 1);
        const int top = g->RealToDisplRow(c.Picked.front()), bottom = g->RealToDisplRow(c.Picked.back());
        g->SetSelection(TGridRect{0, c.PressedRowOnly ? bottom : top, 3, bottom});
        DragTo(*g, 0, c.DropRow);
        EXPECT_EQ(g->StartOleDrag(0, c.PressedRowOnly ? bottom : top), DRAGDROP_S_DROP);
        g->UnHideRowsAll();
        QStringList after;
        for (int r = 1; r < g->RowCount(); ++r) after << (g->Cells(0, r).isEmpty() ? "-" : g->Cells(0, r));
        EXPECT_EQ(after.join(' '), QString::fromLatin1(c.After));
      }
}

// A move that empties the dragged cells empties the cells that were shown
// and dragged, not a hidden column's.
TEST_F(GridDragDrop, MovedCellsAreEmptiedWhereTheyWereShown) {
  A->DragDropSettings()->SetOleDropSource(true);
  A->HideColumn(1);                            // b
  A->SetSelection(TGridRect{1, 2, 2, 3});      // display columns 1 and 2: c and d
  DragTo(*B, 0, 1);
  EXPECT_EQ(A->StartOleDrag(1, 2), DRAGDROP_S_DROP);
  EXPECT_EQ(B->Cells(0, 1), "c2");
  EXPECT_EQ(B->Cells(1, 2), "d3");
  A->UnHideColumnsAll();
  QStringList row2, row3;
  for (int c = 0; c < 4; ++c) {
    row2 << A->Cells(c, 2);
    row3 << A->Cells(c, 3);
  }
  EXPECT_EQ(row2.join(','), QString("a2,b2,,"));
  EXPECT_EQ(row3.join(','), QString("a3,b3,,"));
}

// A move of picked rows empties their shown cells; a hidden column keeps
// its cells in either SaveHiddenCells setting.
TEST_F(GridDragDrop, MovedPickedRowsKeepTheirHiddenCells) {
  for (bool saveHidden : {false, true}) {
    SCOPED_TRACE(saveHidden ? "SaveHiddenCells" : "without SaveHiddenCells");
    TearDown();
    SetUp();
    A->SetSaveHiddenCells(saveHidden);
    A->DragDropSettings()->SetOleDropSource(true);
    A->MouseActions()->SetDisjunctRowSelect(true);
    A->HideColumn(1);  // b
    A->SetRowSelect(2, true);
    A->SetSelection(TGridRect{0, 2, 2, 2});
    DragTo(*B, 0, 1);
    EXPECT_EQ(A->StartOleDrag(0, 2), DRAGDROP_S_DROP);
    A->UnHideColumnsAll();
    QStringList row2, row3;
    for (int c = 0; c < 4; ++c) {
      row2 << A->Cells(c, 2);
      row3 << A->Cells(c, 3);
    }
    EXPECT_EQ(row2.join(','), QString(",b2,,"));
    EXPECT_EQ(row3.join(','), QString("a3,b3,c3,d3"));
  }
}

// Cells dragged from one grid to another land where a paste of the same
// cells at the drop cell lands: in the shown cells from the drop cell on,
// hidden columns of the target keeping their cells, whichever columns the
// source or the target hide and in either SaveHiddenCells setting.
TEST_F(GridDragDrop, DroppedCellsLandWhereAPasteOfThemLands) {
  struct TCase {
    const char* Name;
    std::vector<int> SourceHidden, TargetHidden;  // real columns
  };
  const std::vector<TCase> cases = {
      {"target hides a column inside the block", {}, {2}},
      {"target hides the column of the drop", {}, {1}},
      {"source hides a column of the block", {2}, {}},
      {"both hide columns", {1}, {3}},
  };
  const auto allCells = [](TKitStringGrid& g) {
    QStringList out;
    for (int r = 0; r < g.TotalRowCount(); ++r)
      for (int c = 0; c < g.TotalColCount(); ++c) out << g.AllCells(c, r);
    return out;
  };
  for (const TCase& tc : cases)
    for (bool saveHidden : {false, true})
      for (bool cells : {false, true}) {
        SCOPED_TRACE(QStringLiteral("%1, SaveHiddenCells %2, %3")
                         .arg(QString::fromLatin1(tc.Name))
                         .arg(saveHidden)
                         .arg(cells ? "grid cells" : "text")
                         .toStdString());
        auto source = MakeGrid(0);
        auto target = MakeGrid(450);
        auto pasted = MakeGrid(450);
        for (TKitStringGrid* g : {source.get(), target.get(), pasted.get()}) {
          g->Navigation()->SetAllowFmtClipboard(cells);
          g->SetSaveHiddenCells(saveHidden);
        }
        source->DragDropSettings()->SetOleDropSource(true);
        source->DragDropSettings()->SetOleCopyAlways(true);
        for (int c : tc.SourceHidden) source->HideColumn(c);
        for (int c : tc.TargetHidden) {
          target->HideColumn(c);
          pasted->HideColumn(c);
        }
        source->SetSelection(TGridRect{0, 1, 1, 2});
        DragTo(*target, 1, 2);
        EXPECT_EQ(source->StartOleDrag(0, 1), DRAGDROP_S_DROP);
        source->CopySelectionToClipboard();
        int cols = 0, rows = 0;
        pasted->PasteFromClipboardAt(1, 2, cols, rows);
        EXPECT_EQ(allCells(*target), allCells(*pasted));
        // The hidden cells of the target kept their texts.
        for (int c : tc.TargetHidden)
          for (int r = 1; r < 6; ++r)
            EXPECT_EQ(target->AllCells(c, r), QStringLiteral("%1%2").arg(QChar(u'a' + c)).arg(r));
      }
}

// A grid that takes no pasted text (no editing, no AllowClipboardAlways)
// refuses dropped text: no empty rows are inserted and a move keeps the
// dragged rows where they were.
TEST_F(GridDragDrop, ATextDropOnAGridThatTakesNoTextMovesNothing) {
  for (bool sameGrid : {true, false}) {
    SCOPED_TRACE(sameGrid ? "within the grid" : "onto another grid");
    auto g = MakeGrid(0);
    auto other = MakeGrid(450);
    TKitStringGrid& target = sameGrid ? *g : *other;
    for (TKitStringGrid* each : {g.get(), other.get()}) {
      each->SetOptions(each->Options() - TGridOptions{goEditing} + TGridOptions{goRowSelect});
      each->DragDropSettings()->SetOleDropSource(true);
      each->DragDropSettings()->SetOleRemoveRows(true);
      each->DragDropSettings()->SetOleInsertRows(true);
      each->DragDropSettings()->SetOleEntireRows(true);
    }
    g->SetSelection(TGridRect{0, 4, 3, 4});
    DragTo(target, 0, 1);
    g->StartOleDrag(0, 4);
    EXPECT_EQ(gridtest::ColumnTexts(*g, 0), (QStringList{"", "a1", "a2", "a3", "a4", "a5"}));
    EXPECT_EQ(gridtest::ColumnTexts(*other, 0), (QStringList{"", "a1", "a2", "a3", "a4", "a5"}));
  }
}

// Entire rows dragged as text in a grid with a fixed column land in their
// own columns: the text carries the whole rows, as the drop of entire rows
// starts at column 0.
TEST_F(GridDragDrop, EntireRowsDraggedAsTextKeepTheirColumns) {
  auto g = MakeGrid(0);
  g->SetFixedCols(1);
  g->SetOptions(g->Options() + TGridOptions{goRowSelect});
  g->DragDropSettings()->SetOleDropSource(true);
  g->DragDropSettings()->SetOleRemoveRows(true);
  g->DragDropSettings()->SetOleInsertRows(true);
  g->DragDropSettings()->SetOleEntireRows(true);
  g->SetSelection(TGridRect{1, 4, 3, 4});
  DragTo(*g, 1, 1);
  EXPECT_EQ(g->StartOleDrag(1, 4), DRAGDROP_S_DROP);
  ASSERT_EQ(g->RowCount(), 6);
  EXPECT_EQ(gridtest::RowTexts(*g, 1), (QStringList{"", "b4", "c4", "d4"}));
  EXPECT_EQ(gridtest::ColumnTexts(*g, 1), (QStringList{"", "b4", "b1", "b2", "b3", "b5"}));
}

TEST_F(GridDragDrop, CancelledDragFiresNoStopAndKeepsTheSource) {
  A->DragDropSettings()->SetOleDropSource(true);
  A->SetSelection(TGridRect{0, 1, 1, 1});
  int stops = 0;
  A->OnOleDragStop = [&](TObject*, int) { ++stops; };
  SetDoDragDropHandler([](auto, std::shared_ptr<TKSGDropSource> src, DWORD, DWORD& effect) {
    effect = DROPEFFECT_NONE;
    src->GiveFeedback(DROPEFFECT_NONE);
    return src->QueryContinueDrag(true, MK_LBUTTON);
  });
  EXPECT_EQ(A->StartOleDrag(0, 1), DRAGDROP_S_CANCEL);
  EXPECT_EQ(stops, 0);
  EXPECT_EQ(A->Cells(0, 1), "a1");
  // OnOleDrag may refuse the drag before it starts.
  bool ran = false;
  SetDoDragDropHandler([&](auto, auto, DWORD, DWORD&) {
    ran = true;
    return DRAGDROP_S_DROP;
  });
  A->OnOleDrag = [](TObject*, int, int, const QString&, bool& Allow) { Allow = false; };
  EXPECT_EQ(A->StartOleDrag(0, 1), 0);
  EXPECT_FALSE(ran);
}

TEST_F(GridDragDrop, DamagedCellsDropChangesNothing) {
  QMimeData d;
  d.setData(ksgdd::GridCellsMimeType(), QByteArray("TPF0\x0BTGridPropIO\0garbage", 22));
  d.setText("fallback");
  const Result r = Drag(*A, &d, At(*A, 1, 1));
  EXPECT_FALSE(r.DropAccepted);
  EXPECT_EQ(A->Cells(1, 1), "b1");
  EXPECT_EQ(A->RowCount(), 6);
}

TEST(GridDragDropNames, FileKindsByExtension) {
  struct N {
    const char* Name;
    bool Csv, Book;
  };
  for (const N& n : std::vector<N>{{"a.csv", true, false},
                                   {"A.CSV", true, false},
                                   {"report.csv.bak", false, false},
                                   {"x.csv.xls", false, true},
                                   {"b.xlsx", false, true},
                                   {"b.XLSM", false, true},
                                   {"noext", false, false}}) {
    EXPECT_EQ(kitgridio::IsCsvFileName(n.Name), n.Csv) << n.Name;
    EXPECT_EQ(kitgridio::IsWorkbookFileName(n.Name), n.Book) << n.Name;
  }
}

}  // namespace
