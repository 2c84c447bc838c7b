// The grid and the framework's drag inside the program, through the real
// input path: a press on a picked row drags the picked rows (from 8 px on),
// and what keeps it a press; picked rows moved inside one grid against a
// plain reference over many drags, and onto a second grid; drag scrolling
// while a drag hovers in a margin, ended by the drop, by leaving and by
// Escape.

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <algorithm>
#include <vector>

#include "grid/model/KitGrid.h"
#include "platform/vcl/Forms.h"
#include "tests/harness/Harness.h"

namespace {

// The drop handler a program writes to move the picked rows of Source
// before the row under (X, Y) of Target, in their order, keeping them
// picked; onto another grid the rows are copied there and removed from
// the source when the drag ends. A drop on a picked row of its own grid
// changes nothing. Rows are told apart by their text in column 1.
class TRowMover {
 public:
  static void Wire(TKitStringGrid* Target) {
    Target->OnDragOver = [Target](TObject*, TObject* Source, int, int, TDragState, bool& Accept) {
      Accept = dynamic_cast<TKitStringGrid*>(Source) != nullptr;
    };
    Target->OnDragDrop = [Target](TObject*, TObject* Source, int X, int Y) {
      Drop(dynamic_cast<TKitStringGrid*>(Source), Target, X, Y);
    };
  }
  static void WireSource(TKitStringGrid* Source) {
    Source->OnEndDrag = [Source](TObject*, TObject* Target, int, int) {
      if (Target && Target != Source) Source->RemoveSelectedRows();
    };
  }

 private:
  static std::vector<int> Picked(TKitStringGrid* G) {
    std::vector<int> rows;
    for (int r = G->FixedRows(); r < G->RowCount(); ++r)
      if (G->RowSelect(r)) rows.push_back(r);
    return rows;
  }
  static int RowOf(TKitStringGrid* G, const QString& Text) {
    for (int r = G->FixedRows(); r < G->RowCount(); ++r)
      if (G->Cells(1, r) == Text) return r;
    return -1;
  }
  static void Drop(TKitStringGrid* Source, TKitStringGrid* Target, int X, int Y) {
    if (!Source) return;
    int col = -1, row = -1;
    Target->MouseToCell(X, Y, col, row);
    if (row >= 0 && row < Target->FixedRows()) row = Target->FixedRows();
    const std::vector<int> picked = Picked(Source);
    if (Source != Target) {
      const int at = row < 0 ? Target->RowCount() : row;
      Target->InsertRows(at, int(picked.size()));
      for (size_t i = 0; i < picked.size(); ++i)
        for (int c = 0; c < Source->ColCount(); ++c) Target->SetCells(c, at + int(i), Source->Cells(c, picked[i]));
      return;
    }
    if (row >= 0 && Source->RowSelect(row)) return;
    const QString before = row < 0 ? QString() : Source->Cells(1, row);
    QStringList texts;
    for (int r : picked) texts << Source->Cells(1, r);
    for (const QString& t : texts) {
      const int from = RowOf(Source, t);
      const int at = before.isNull() ? Source->RowCount() : RowOf(Source, before);
      Source->MoveRow(from, from < at ? at - 1 : at);
    }
  }
};

// A grid of 64 x 22 pixel cells (one fixed row and column), picking rows
// with the mouse and dragging them, on a shown and active form; texts
// "r1".."r19" in column 1.
class GridDragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock = std::make_unique<vcltest::TManualClock>();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(10, 10, 860, 400);
    Grid = MakeGrid(0, QStringLiteral("one"), 20);
    ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
    vcltest::Pump();
  }
  void TearDown() override {
    CancelDrag();
    Form.reset();
    Clock.reset();
  }
  TKitStringGrid* MakeGrid(int Left, const QString& Name, int Rows) {
    auto* g = Create<TKitStringGrid>(Form.get());
    g->SetName(Name);
    g->SetBounds(Left, 0, 400, 300);
    g->SetBorderStyle(bsNone);
    g->SetScrollBars(ssNone);
    g->SetDefaultColWidth(64);
    g->SetDefaultRowHeight(22);
    g->SetFixedRowHeight(22);
    g->SetColCount(4);
    g->SetRowCount(Rows);
    g->MouseActions()->SetDisjunctRowSelect(true);
    g->MouseActions()->SetDisjunctRowSelectDrag(true);
    for (int r = 1; r < Rows; ++r) g->SetCells(1, r, Name.left(1) + QString::number(r));
    g->SetParent(Form.get());
    return g;
  }
  void Apart() { Clock->Advance(1000); }
  TPoint Centre(TKitStringGrid* G, int ACol, int ARow) {
    const TRect r = G->CellRect(ACol, ARow);
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  void Pick(TKitStringGrid* G, std::initializer_list<int> Rows) {
    G->ClearRowSelect();
    for (int r : Rows) G->SetRowSelect(r, true);
  }
  QStringList Column1(TKitStringGrid* G) {
    QStringList out;
    for (int r = G->FixedRows(); r < G->RowCount(); ++r) out << G->Cells(1, r);
    return out;
  }
  std::vector<int> PickedRows(TKitStringGrid* G) {
    std::vector<int> rows;
    for (int r = G->FixedRows(); r < G->RowCount(); ++r)
      if (G->RowSelect(r)) rows.push_back(r);
    return rows;
  }
  // Press on a cell, move in steps to a cell of Over, release there.
  void DragRows(TKitStringGrid* From, TPoint Press, TKitStringGrid* Over, TPoint Release) {
    vcltest::MouseDown(From, Press.X, Press.Y);
    vcltest::MouseMove(From, Press.X, Press.Y + 10);
    vcltest::MouseMove(Over, Release.X, Release.Y - 3);
    vcltest::MouseMove(Over, Release.X, Release.Y);
    vcltest::MouseUp(Over, Release.X, Release.Y);
    Apart();
  }

  std::unique_ptr<vcltest::TManualClock> Clock;
  std::unique_ptr<TForm> Form;
  TKitStringGrid* Grid = nullptr;
};

}  // namespace

// ---------------------------------------------------------------------------
// The press

TEST_F(GridDragTest, APressOnAPickedRowBeginsTheDragOfThePickedRows) {
  struct TCase {
    const char* Name;
    std::function<void()> Setup;
    TShiftState Shift;
    int PressRow;
    bool Drags;
    int MouseDowns;       // OnMouseDown events of the press
    int CurrentRowAfter;  // -1: unchanged (2); -2: not looked at
  };
  bool refuse = false;
  int asked = -1;
  const TCase cases[] = {
      {"a picked row", [] {}, {}, 5, true, 1, -1},
      {"a row not picked", [] {}, {}, 6, false, 1, 6},
      {"Ctrl held", [] {}, {ssCtrl}, 5, false, 1, -2},
      {"the drag option off", [&] { Grid->MouseActions()->SetDisjunctRowSelectDrag(false); }, {}, 5, false, 1, 5},
      {"refused by OnCanDisjunctRowSelectDrag", [&] { refuse = true; }, {}, 5, false, 1, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->MouseActions()->SetDisjunctRowSelectDrag(true);
    refuse = false;
    asked = -1;
    c.Setup();
    Grid->FocusCell(1, 2);
    Pick(Grid, {4, 5});
    int downs = 0;
    Grid->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
    Grid->OnCanDisjunctRowSelectDrag = [&](TObject*, int FromRow, bool& Allow) {
      asked = FromRow;
      if (refuse) Allow = false;
    };
    const TPoint p = Centre(Grid, 2, c.PressRow);
    vcltest::MouseDown(Grid, p.X, p.Y, mbLeft, c.Shift);
    EXPECT_EQ(Grid->Dragging(), c.Drags);
    EXPECT_EQ(downs, c.MouseDowns);
    const bool askedFor = std::string_view(c.Name) == "a picked row" ||
                          std::string_view(c.Name) == "refused by OnCanDisjunctRowSelectDrag";
    EXPECT_EQ(asked, askedFor ? c.PressRow : -1);
    vcltest::MouseUp(Grid, p.X, p.Y, mbLeft, c.Shift);
    EXPECT_FALSE(Grid->Dragging());
    if (c.CurrentRowAfter != -2) EXPECT_EQ(Grid->Row(), c.CurrentRowAfter < 0 ? 2 : c.CurrentRowAfter);
    Grid->OnMouseDown = nullptr;
    Apart();
  }
}

TEST_F(GridDragTest, TheDragOfPickedRowsStartsAtEightPixels) {
  struct TCase {
    TPoint Move;
    bool Started;
  };
  const TCase cases[] = {{{7, 0}, false}, {{8, 0}, true}, {{0, 7}, false}, {{0, -8}, true}, {{7, -7}, false}};
  TRowMover::Wire(Grid);
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Move.X << "," << c.Move.Y);
    Pick(Grid, {5});
    const TPoint p = Centre(Grid, 2, 5);
    vcltest::MouseDown(Grid, p.X, p.Y);
    vcltest::MouseMove(Grid, p.X + c.Move.X, p.Y + c.Move.Y);
    EXPECT_EQ(DragStarted(), c.Started);
    EXPECT_EQ(DragCursorShown(), c.Started ? crDrag : crDefault);
    vcltest::Key(VK_ESCAPE);
    vcltest::MouseUp(Grid, p.X + c.Move.X, p.Y + c.Move.Y);
    EXPECT_FALSE(Grid->Dragging());
    Apart();
  }
}

// ---------------------------------------------------------------------------
// Moving picked rows

TEST_F(GridDragTest, PickedRowsLandWhereTheyAreDroppedAgainstAReference) {
  TRowMover::Wire(Grid);
  QStringList reference = Column1(Grid);
  QRandomGenerator random(34);
  const int visible = 12;  // rows 1..12 are on show
  for (int step = 0; step < 40; ++step) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    // Pick one to three rows among the shown ones.
    std::vector<int> picked;
    const int count = 1 + int(random.bounded(3));
    while (int(picked.size()) < count) {
      const int r = 1 + int(random.bounded(visible));
      if (std::find(picked.begin(), picked.end(), r) == picked.end()) picked.push_back(r);
    }
    std::sort(picked.begin(), picked.end());
    Grid->ClearRowSelect();
    for (int r : picked) Grid->SetRowSelect(r, true);
    const int dropRow = 1 + int(random.bounded(visible));
    // The reference: a drop on a picked row changes nothing; otherwise the
    // picked rows, in order, go before the row dropped on.
    const bool onPicked = std::find(picked.begin(), picked.end(), dropRow) != picked.end();
    QStringList moved;
    for (int r : picked) moved << reference[r - 1];
    if (!onPicked) {
      const QString before = reference[dropRow - 1];
      for (const QString& t : moved) reference.removeOne(t);
      const qsizetype at = reference.indexOf(before);
      for (qsizetype i = 0; i < moved.size(); ++i) reference.insert(at + i, moved[i]);
    }
    DragRows(Grid, Centre(Grid, 2, picked.front()), Grid, Centre(Grid, 2, dropRow));
    ASSERT_EQ(Column1(Grid), reference);
    // The picks travel with their rows.
    QStringList pickedTexts;
    for (int r : PickedRows(Grid)) pickedTexts << Grid->Cells(1, r);
    EXPECT_EQ(pickedTexts, moved);
  }
}

// A hidden row between the picked row and the drop: the pick goes with the
// row it was on.
TEST_F(GridDragTest, ThePickStaysWithItsRowWhenRowsAreHidden) {
  TRowMover::Wire(Grid);
  struct TCase {
    const char* Name;
    int Hidden;  // real row hidden first, -1 none
  };
  const TCase cases[] = {{"no hidden row", -1}, {"a hidden row between", 4}, {"a hidden row above both", 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->UnHideRowsAll();
    if (c.Hidden >= 0) Grid->HideRow(c.Hidden);
    // Display row 2 is picked and dropped on display row 7: it lands at 6.
    const QString text = Grid->Cells(1, 2);
    QStringList expected = Column1(Grid);
    expected.insert(5, expected.takeAt(1));
    Pick(Grid, {2});
    DragRows(Grid, Centre(Grid, 2, 2), Grid, Centre(Grid, 2, 7));
    EXPECT_EQ(Column1(Grid), expected);
    EXPECT_EQ(Grid->Cells(1, 6), text);
    EXPECT_EQ(PickedRows(Grid), std::vector<int>{6});
  }
}

TEST_F(GridDragTest, PickedRowsDroppedOnASecondGridMoveThere) {
  auto* second = MakeGrid(420, QStringLiteral("two"), 6);
  vcltest::Pump();
  TRowMover::Wire(second);
  TRowMover::WireSource(Grid);
  QStringList dropEnds;
  Grid->OnEndDrag = [&, prev = Grid->OnEndDrag](TObject* Sender, TObject* Target, int X, int Y) {
    dropEnds << (Target ? dynamic_cast<TComponent*>(Target)->Name() : QStringLiteral("-"));
    prev(Sender, Target, X, Y);
  };
  Pick(Grid, {2, 3, 7});
  DragRows(Grid, Centre(Grid, 2, 3), second, Centre(second, 2, 2));
  EXPECT_EQ(dropEnds, QStringList{"two"});
  EXPECT_EQ(Column1(second), (QStringList{"t1", "o2", "o3", "o7", "t2", "t3", "t4", "t5"}));
  QStringList rest = Column1(Grid);
  EXPECT_EQ(rest.size(), 16);
  EXPECT_FALSE(rest.contains(QStringLiteral("o2")) || rest.contains(QStringLiteral("o3")) ||
               rest.contains(QStringLiteral("o7")));
  EXPECT_TRUE(PickedRows(Grid).empty());
  // The second grid refuses drags that are not grids: a drop of a plain
  // control there changes nothing.
  Form->BeginDrag(true);
  const TPoint p = Centre(second, 2, 3);
  vcltest::MouseMove(second, p.X, p.Y);
  EXPECT_EQ(DragCursorShown(), crNoDrop);
  Form->EndDrag(true);
  EXPECT_EQ(second->RowCount(), 9);
}

// ---------------------------------------------------------------------------
// Drag scrolling

TEST_F(GridDragTest, DragScrollingRunsWhileTheDragHoversInAMarginOnly) {
  auto* second = MakeGrid(420, QStringLiteral("two"), 40);
  vcltest::Pump();
  TRowMover::Wire(second);
  second->DragScrollOptions()->SetActive(true);
  struct TCase {
    const char* Name;
    std::function<void()> End;
    bool Released;  // the button is up after End
  };
  const TCase cases[] = {
      {"dropped", [&] { vcltest::MouseUp(second, 100, 30); }, true},
      {"left for the first grid", [&] { vcltest::MouseMove(Grid, 100, 100); }, false},
      {"cancelled with Escape", [&] { vcltest::Key(VK_ESCAPE); }, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    second->SetTopRow(10);
    Pick(Grid, {5});
    const TPoint p = Centre(Grid, 2, 5);
    vcltest::MouseDown(Grid, p.X, p.Y);
    vcltest::MouseMove(Grid, p.X, p.Y + 20);
    vcltest::MouseMove(second, 100, 50);  // 50 px from the top: outside the margin
    EXPECT_FALSE(second->DragScrolling());
    vcltest::MouseMove(second, 100, 49);
    EXPECT_TRUE(second->DragScrolling());
    vcltest::MouseMove(second, 100, 30);
    Clock->Advance(999);
    EXPECT_EQ(second->TopRow(), 10);
    Clock->Advance(1);
    EXPECT_EQ(second->TopRow(), 9);
    Clock->Advance(250);
    EXPECT_EQ(second->TopRow(), 8);
    c.End();
    EXPECT_FALSE(second->DragScrolling());
    Clock->Advance(2000);
    EXPECT_EQ(second->TopRow(), 8);
    if (!c.Released) vcltest::MouseUp(Grid, p.X, p.Y);
    EXPECT_FALSE(Grid->Dragging());
    Apart();
  }
}
