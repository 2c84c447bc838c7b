// Controls a program places in cells stay over their cells while the grid
// scrolls (hidden while their cell is out of view or hidden, fixed-cell
// controls kept on their cells); the cell scroll bar follows the current
// cell and its moves reach the grid's scroll-cell hook, which reports them
// through OnScrollCell; change notifiers are told about changed cells and leave the grid
// when freed; the unit editor's unit change reaches OnUnitChanged.

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "grid/interaction/KitGridCellEditors.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitObjAux.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/harness/GridFormFixture.h"
#include "tests/harness/Harness.h"
#include "tests/support/FakePopupMenus.h"

namespace {

// A grid of 8 columns of 100 pixels and 40 rows of 24 pixels, one fixed row
// and column, in a window that shows 4 columns and about 11 rows beside
// them.
class GridCellControls : public gridformtest::ShownGridFixture<> {
 protected:
  GridCellControls()
      : ShownGridFixture({.FormWidth = 520,
                          .FormHeight = 320,
                          .GridWidth = 500,
                          .GridHeight = 300,
                          .Cols = 8,
                          .Rows = 40,
                          .ColWidth = 100,
                          .RowHeight = 24}) {}
  void FillGrid() override {
    for (int r = 1; r < 40; ++r) Grid->SetCells(1, r, QStringLiteral("row %1").arg(r));
  }
  // A control placed in cell (ACol, ARow), owned by the grid.
  TEdit* Place(const QString& Name, int ACol, int ARow) {
    auto* edit = new TEdit(Grid.get());
    edit->SetName(Name);
    Grid->SetCellControls(ACol, ARow, edit);
    edit->SetVisible(true);
    Controls[Name] = {edit, TPoint(ACol, ARow)};
    return edit;
  }
  // Whether the control shows over the grid at all (a control of no size
  // shows nothing).
  static bool Shows(TControl* C) { return C->Visible() && C->Width() > 0 && C->Height() > 0; }

  struct TPlaced {
    TEdit* Edit;
    TPoint Cell;
  };
  std::map<QString, TPlaced> Controls;
};

struct TScrollStep {
  const char* Name;
  void (*Do)(TKitStringGrid& G);
  QStringList Showing;  // the controls that show afterwards
};

TEST_F(GridCellControls, ControlsFollowTheirCellsAndHideOutOfView) {
  Place(u"near"_qs, 2, 3);
  Place(u"far"_qs, 3, 25);
  Place(u"right"_qs, 7, 4);
  Place(u"rowhead"_qs, 0, 5);  // in the fixed column
  Place(u"colhead"_qs, 3, 0);  // in the fixed row
  Grid->CellControlsUpdate(false);
  const std::vector<TScrollStep> steps = {
      {"at the top", [](TKitStringGrid&) {}, {u"near"_qs, u"rowhead"_qs, u"colhead"_qs}},
      {"scrolled down past row 3", [](TKitStringGrid& G) { G.SetTopRow(20); }, {u"far"_qs, u"colhead"_qs}},
      {"scrolled back up", [](TKitStringGrid& G) { G.SetTopRow(2); }, {u"near"_qs, u"rowhead"_qs, u"colhead"_qs}},
      {"scrolled right: column 7 in view, columns 2 and 3 out",
       [](TKitStringGrid& G) { G.SetLeftCol(5); },
       {u"right"_qs, u"rowhead"_qs}},
      {"row 4 hidden", [](TKitStringGrid& G) { G.HideRow(4); }, {u"rowhead"_qs}},
      {"row 4 shown again, back to the left",
       [](TKitStringGrid& G) {
         G.UnHideRow(4);
         G.SetLeftCol(1);
       },
       {u"near"_qs, u"rowhead"_qs, u"colhead"_qs}},
      {"scrolled down by keys",
       [](TKitStringGrid& G) {
         G.SetCol(3);
         G.SetRow(1);
         G.SetFocus();
         for (int i = 0; i < 26; ++i) vcltest::Key(VK_DOWN);
         vcltest::Pump();
       },
       {u"far"_qs, u"colhead"_qs}},
  };
  for (const TScrollStep& step : steps) {
    SCOPED_TRACE(step.Name);
    step.Do(*Grid);
    vcltest::Pump();
    for (const auto& [name, placed] : Controls) {
      SCOPED_TRACE(qPrintable(name));
      const bool expected = step.Showing.contains(name);
      EXPECT_EQ(Shows(placed.Edit), expected);
      if (!expected) continue;
      // It sits on its cell, one pixel inside the cell's right and bottom.
      const int dr = Grid->RealToDisplRow(placed.Cell.Y);
      const TRect cell = Grid->CellRect(placed.Cell.X, dr);
      EXPECT_EQ(TPoint(placed.Edit->Left(), placed.Edit->Top()), TPoint(cell.Left, cell.Top));
      EXPECT_EQ(placed.Edit->Width(), cell.Right - cell.Left - 1);
      EXPECT_EQ(placed.Edit->Height(), cell.Bottom - cell.Top - 1);
    }
  }
}

TEST_F(GridCellControls, RebuildingTheListCollectsTheControlsOfTheCells) {
  TEdit* a = Place(u"a"_qs, 2, 3);
  TEdit* b = Place(u"b"_qs, 4, 6);
  Grid->ControlList()->ClearControls();
  Grid->SetTopRow(20);
  vcltest::Pump();
  EXPECT_TRUE(Shows(a)) << "a control the list does not hold is not moved";
  Grid->CellControlsUpdate(true);
  ASSERT_EQ(Grid->ControlList()->Count(), 2);
  EXPECT_FALSE(Shows(a));
  EXPECT_FALSE(Shows(b));
  Grid->SetTopRow(1);
  vcltest::Pump();
  EXPECT_TRUE(Shows(a));
  EXPECT_TRUE(Shows(b));
  const TRect cell = Grid->CellRect(4, 6);
  EXPECT_EQ(TPoint(b->Left(), b->Top()), TPoint(cell.Left, cell.Top));
}

// A control in a hidden row stays in the list when the list is built anew
// (a row swap does), and follows its cell once the row shows again.
TEST_F(GridCellControls, AControlInAHiddenRowStaysListedThroughARebuild) {
  TEdit* a = Place(u"a"_qs, 1, 2);
  TEdit* b = Place(u"b"_qs, 1, 5);
  Grid->HideRow(5);
  vcltest::Pump();
  EXPECT_FALSE(Shows(b)) << "a control of a hidden row shows nothing";
  Grid->SwapRows(1, 2);  // moves a and builds the list anew
  vcltest::Pump();
  EXPECT_EQ(Grid->ControlList()->Count(), 2);
  EXPECT_EQ(Grid->NumCellControls(), 2);
  Grid->UnHideRow(5);
  Grid->SetTopRow(3);
  vcltest::Pump();
  Grid->SetTopRow(1);
  vcltest::Pump();
  ASSERT_TRUE(Shows(b));
  const TRect cell = Grid->CellRect(1, 5);
  EXPECT_EQ(TPoint(b->Left(), b->Top()), TPoint(cell.Left, cell.Top));
  Grid->SetTopRow(3);
  vcltest::Pump();
  const TRect moved = Grid->CellRect(1, 5);
  EXPECT_EQ(TPoint(b->Left(), b->Top()), TPoint(moved.Left, moved.Top)) << "b stays behind its cell";
  Grid->SetTopRow(1);
  vcltest::Pump();
  EXPECT_TRUE(Shows(a));
  EXPECT_EQ(TPoint(a->Left(), a->Top()), TPoint(Grid->CellRect(1, 1).Left, Grid->CellRect(1, 1).Top));
}

// A control the program frees leaves the grid: its cell holds no control,
// the list and the count let go of it, and painting, scrolling, moving,
// hiding, sorting and removing rows and freeing the grid touch it no more
// (the sanitizer build reports any touch of the freed control).
TEST_F(GridCellControls, AControlTheProgramFreesLeavesTheGrid) {
  struct TCase {
    const char* Name;
    TPoint Cell;                       // where the freed control sits
    std::function<void(TKitStringGrid&)> Before;  // done before the free
  };
  const TCase cases[] = {
      {"a shown cell", TPoint(2, 3), [](TKitStringGrid&) {}},
      {"a cell of a hidden row", TPoint(2, 3), [](TKitStringGrid& G) { G.HideRow(3); }},
      {"a cell of a moved row", TPoint(2, 3), [](TKitStringGrid& G) { G.MoveRow(3, 8); }},
      {"a cell of a moved column", TPoint(2, 3), [](TKitStringGrid& G) { G.MoveColumn(2, 5); }},
      {"a cell scrolled out of view", TPoint(3, 25), [](TKitStringGrid& G) { G.SetTopRow(1); }},
      {"a fixed cell", TPoint(0, 5), [](TKitStringGrid&) {}},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Reset();
    auto keptOwner = std::make_unique<TComponent>(nullptr);
    auto* kept = new TEdit(keptOwner.get());
    Grid->SetCellControls(4, 6, kept);
    auto* freed = new TEdit(nullptr);
    Grid->SetCellControls(tc.Cell.X, tc.Cell.Y, freed);
    ASSERT_EQ(Grid->NumCellControls(), 2);
    tc.Before(*Grid);
    vcltest::Pump();
    delete freed;
    // No cell, list item or count still names it.
    int keptCells = 0;
    for (int c = 0; c < Grid->TotalColCount(); ++c)
      for (int r = 0; r < Grid->RowCount(); ++r) {
        EXPECT_NE(Grid->CellControls(c, r), freed) << c << "," << r;
        if (Grid->CellControls(c, r) == kept) ++keptCells;
      }
    EXPECT_EQ(keptCells, 1) << "the other control stays in its cell";
    EXPECT_EQ(Grid->NumCellControls(), 1);
    ASSERT_EQ(Grid->ControlList()->Count(), 1);
    EXPECT_EQ(Grid->ControlList()->Control(0)->Control, kept);
    // What the grid does with its controls afterwards.
    Grid->UnHideRow(3);
    Grid->Repaint();
    Grid->SetTopRow(20);
    Grid->SetTopRow(1);
    vcltest::Pump();
    Grid->MoveRow(2, 7);
    Grid->SwapRows(1, 4);
    Grid->MoveColumn(1, 3);
    Grid->SortByColumn(1);
    Grid->HideRow(5);
    Grid->RemoveRows(1, 3);
    Grid->CellControlsUpdate(true);
    Grid->Repaint();
    vcltest::Pump();
    // (The removed rows may have taken the kept control's row along.)
    EXPECT_EQ(Grid->NumCellControls(), Grid->ControlList()->Count());
    for (int i = 0; i < Grid->ControlList()->Count(); ++i) EXPECT_EQ(Grid->ControlList()->Control(i)->Control, kept);
    // The grid freed before the kept control's owner: the kept one goes
    // with the grid it is parented to, and the owner is told.
    Grid.reset();
    vcltest::Pump();
    EXPECT_EQ(keptOwner->ComponentCount(), 0);
  }
}

// Sorting moves a control with its row: the list follows the cell, so
// the control shows over its row's new place and the row's removal takes it.
TEST_F(GridCellControls, ASortMovesTheControlWithItsRow) {
  for (const bool byColumn : {true, false}) {
    SCOPED_TRACE(byColumn ? "SortByColumn" : "Sort");
    Reset();
    TEdit* edit = Place(u"e"_qs, 2, 3);  // beside "row 3"
    if (byColumn) Grid->SortByColumn(1);
    else Grid->Sort(1, sdAscending);
    vcltest::Pump();
    int at = -1;
    for (int r = 1; r < Grid->RowCount(); ++r)
      if (Grid->Cells(1, r) == u"row 3"_qs) at = r;
    ASSERT_GT(at, 3) << "\"row 3\" sorts after \"row 29\"";
    EXPECT_EQ(Grid->CellControls(2, at), edit);
    ASSERT_EQ(Grid->ControlList()->Count(), 1);
    EXPECT_EQ(TPoint(Grid->ControlList()->Control(0)->X, Grid->ControlList()->Control(0)->Y),
              TPoint(2, Grid->RealRowIndex(at)));
    Grid->SetTopRow(at);
    vcltest::Pump();
    const TRect cell = Grid->CellRect(2, at);
    EXPECT_TRUE(Shows(edit));
    EXPECT_EQ(TPoint(edit->Left(), edit->Top()), TPoint(cell.Left, cell.Top));
    Grid->RemoveRows(at, 1);
    EXPECT_EQ(Grid->ControlList()->Count(), 0) << "the control's row took it along";
    EXPECT_EQ(Grid->NumCellControls(), 0);
  }
}

TEST_F(GridCellControls, TheCellScrollBarStaysOnItsCell) {
  Grid->SetCells(2, 3, u"one\ntwo\nthree\nfour\nfive"_qs);
  Grid->AddScrollBar(2, 3, true);
  // The current cell elsewhere: the bar belongs to the cell it shows in.
  Grid->SetCol(4);
  Grid->SetRow(6);
  TScrollBar* bar = Grid->CellScrollBar();
  ASSERT_NE(bar, nullptr);
  const TRect shown = Grid->CellRect(2, 3);
  vcltest::MouseMove(Grid.get(), (shown.Left + shown.Right) / 2, (shown.Top + shown.Bottom) / 2);
  vcltest::Pump();
  ASSERT_TRUE(bar->Visible()) << "the mouse over the cell shows its bar";
  const int gl = Grid->GridLineWidth();
  struct TCase {
    const char* Name;
    int TopRow;
    bool OnCell;
  };
  for (const TCase& tc :
       {TCase{"scrolled out", 20, false}, TCase{"back, one row lower", 2, true}, TCase{"back at the top", 1, true}}) {
    SCOPED_TRACE(tc.Name);
    Grid->SetTopRow(tc.TopRow);
    vcltest::Pump();
    if (!tc.OnCell) {
      EXPECT_EQ(bar->Height(), 0);
      continue;
    }
    const TRect cell = Grid->CellRect(2, 3);
    EXPECT_EQ(bar->Left(), cell.Right - bar->Width() - gl);
    EXPECT_EQ(bar->Top(), cell.Top + gl);
    EXPECT_EQ(bar->Height(), cell.Bottom - cell.Top - 2 * gl);
  }
}

namespace {

// A grid whose scroll-cell hook is watched: each call is recorded, and
// passed on to the grid's own handling only while PassOn is set.
class THookedGrid : public TKitStringGrid {
 public:
  using TKitStringGrid::TKitStringGrid;
  QStringList Calls;
  bool PassOn = true;

 protected:
  void ScrollCell(int ACol, int ARow) override {
    Calls << QStringLiteral("%1,%2").arg(ACol).arg(ARow);
    if (PassOn) TKitStringGrid::ScrollCell(ACol, ARow);
  }
};

}  // namespace

TEST(GridCellScrollBar, ItsMovesGoThroughTheScrollCellHook) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 520, 320);
  auto grid = CreateUnique<THookedGrid>(nullptr);
  grid->SetParent(&form);
  grid->SetBounds(0, 0, 500, 300);
  grid->SetColCount(6);
  grid->SetRowCount(10);
  grid->SetDefaultColWidth(100);
  grid->SetDefaultRowHeight(24);
  grid->SetMultilinecells(true);
  grid->SetRowHeights(3, 60);
  QString text;
  for (int i = 1; i <= 40; ++i) text += QStringLiteral("line %1\n").arg(i);
  grid->SetCells(2, 3, text);
  grid->AddScrollBar(2, 3, true);
  ASSERT_TRUE(vcltest::ShowAndActivate(&form));
  const TRect shown = grid->CellRect(2, 3);
  vcltest::MouseMove(grid.get(), (shown.Left + shown.Right) / 2, (shown.Top + shown.Bottom) / 2);
  vcltest::Pump();
  TScrollBar* bar = grid->CellScrollBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->Visible());
  const int lo = bar->Min(), max = bar->Max();
  const int hi = std::max(lo, max - std::max(0, bar->PageSize() - 1));
  ASSERT_GT(hi - lo, 250) << "room for the steps below";

  QStringList events;
  grid->OnScrollCell = [&](TObject* Sender, int ACol, int ARow, int Position, int ScrollMin, int ScrollMax) {
    EXPECT_EQ(Sender, grid.get());
    events << QStringLiteral("%1,%2 %3 [%4..%5]").arg(ACol).arg(ARow).arg(Position).arg(ScrollMin).arg(ScrollMax);
  };
  struct TStep {
    const char* Name;
    WORD Code;
    bool PassOn;
  };
  const TStep steps[] = {
      {"line down", SB_LINEDOWN, true},
      {"page down", SB_PAGEDOWN, true},
      {"page down, hook kept", SB_PAGEDOWN, false},
      {"line up", SB_LINEUP, true},
      {"to the end", SB_BOTTOM, true},
      {"past the end", SB_LINEDOWN, true},
      {"to the top", SB_TOP, true},
      {"above the top", SB_LINEUP, true},
  };
  // The reference: where each code puts the bar, kept within its range.
  int model = grid->GetScrollPosition(2, 3);
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    grid->PassOn = step.PassOn;
    int next = model;
    switch (step.Code) {
      case SB_LINEDOWN: next = model + 10; break;
      case SB_LINEUP: next = model - 10; break;
      case SB_PAGEDOWN: next = model + 100; break;
      case SB_TOP: next = lo; break;
      case SB_BOTTOM: next = hi; break;
      default: break;
    }
    next = std::clamp(next, lo, hi);
    grid->Calls.clear();
    events.clear();
    grid->Perform(WM_VSCROLL, MAKEWPARAM(step.Code, 0), reinterpret_cast<LPARAM>(bar->Handle()));
    EXPECT_EQ(grid->GetScrollPosition(2, 3), next);
    EXPECT_EQ(bar->Position(), next);
    const bool moved = next != model;
    EXPECT_EQ(grid->Calls, moved ? QStringList{u"2,3"_qs} : QStringList{});
    const QStringList expected{QStringLiteral("2,3 %1 [%2..%3]").arg(next).arg(lo).arg(max)};
    EXPECT_EQ(events, moved && step.PassOn ? expected : QStringList{});
    model = next;
  }
}

// With a column hidden before it, a scroll-bar cell still names its own
// cell: the hook and OnScrollCell take the real column, which reads the
// cell that scrolled.
TEST(GridCellScrollBar, ItsMovesNameTheRealColumnWithAColumnHiddenBefore) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 620, 320);
  auto grid = CreateUnique<THookedGrid>(nullptr);
  grid->SetParent(&form);
  grid->SetBounds(0, 0, 600, 300);
  grid->SetColCount(6);
  grid->SetRowCount(10);
  grid->SetDefaultColWidth(100);
  grid->SetDefaultRowHeight(24);
  grid->SetMultilinecells(true);
  grid->SetRowHeights(3, 60);
  QString text;
  for (int i = 1; i <= 40; ++i) text += QStringLiteral("line %1\n").arg(i);
  grid->SetCells(3, 3, text);
  grid->AddScrollBar(3, 3, true);
  grid->HideColumn(1);  // real column 3 shows as column 2
  ASSERT_TRUE(vcltest::ShowAndActivate(&form));
  const TRect shown = grid->CellRect(2, 3);
  // (From another cell: a move to where the mouse already is moves nothing.)
  vcltest::MouseMove(grid.get(), 5, 5);
  vcltest::MouseMove(grid.get(), (shown.Left + shown.Right) / 2 + 3, (shown.Top + shown.Bottom) / 2);
  vcltest::Pump();
  TScrollBar* bar = grid->CellScrollBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->Visible());
  QStringList events;
  grid->OnScrollCell = [&](TObject*, int ACol, int ARow, int, int, int) {
    events << QStringLiteral("%1,%2").arg(ACol).arg(ARow);
    EXPECT_EQ(grid->Cells(ACol, ARow), text);
  };
  const int before = grid->GetScrollPosition(3, 3);
  grid->Perform(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), reinterpret_cast<LPARAM>(bar->Handle()));
  EXPECT_GT(grid->GetScrollPosition(3, 3), before);
  EXPECT_EQ(grid->Calls, QStringList{u"3,3"_qs});
  EXPECT_EQ(events, QStringList{u"3,3"_qs});
}

// A notifier that records what it is told.
class TRecordingNotifier : public TGridChangeNotifier {
 public:
  explicit TRecordingNotifier(TComponent* AOwner, QStringList* ALog, QString AName)
      : TGridChangeNotifier(AOwner), Log(ALog), Name(std::move(AName)) {}
  void CellsChanged(TObject*, const TRect& R) override { *Log << QStringLiteral("%1 %2").arg(Name).arg(R.Top); }
  QStringList* Log;
  QString Name;
};

TEST_F(GridCellControls, NotifiersAreToldInOrderAndLeaveWhenFreed) {
  QStringList log;
  Grid->OnCellsChanged = [&](TObject*, TRect R) { log << QStringLiteral("event %1").arg(R.Top); };
  auto owner = std::make_unique<TComponent>(nullptr);
  auto* owned = new TRecordingNotifier(owner.get(), &log, u"owned"_qs);
  auto free = std::make_unique<TRecordingNotifier>(nullptr, &log, u"free"_qs);
  Grid->RegisterNotifier(owned);
  Grid->RegisterNotifier(free.get());
  Grid->RegisterNotifier(owned);  // once only
  // An edit through the editor changes a cell.
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  Grid->SetCol(1);
  Grid->SetRow(2);
  Grid->SetFocus();
  vcltest::Pump();
  vcltest::Key(VK_F2);
  vcltest::Type(u"x"_qs);
  vcltest::Key(VK_RETURN);
  vcltest::Pump();
  EXPECT_EQ(Grid->Cells(1, 2), u"row 2x"_qs);
  EXPECT_EQ(log, (QStringList{u"owned 2"_qs, u"free 2"_qs, u"event 2"_qs}));

  struct TStep {
    const char* Name;
    std::function<void()> Do;
    QStringList Log;
  };
  const std::vector<TStep> steps = {
      {"the owner frees one", [&] { owner.reset(); }, {u"free 7"_qs, u"event 7"_qs}},
      {"the other unregisters", [&] { Grid->UnRegisterNotifier(free.get()); }, {u"event 7"_qs}},
      {"unregistering again changes nothing", [&] { Grid->UnRegisterNotifier(free.get()); }, {u"event 7"_qs}},
      {"registered again, then freed",
       [&] {
         Grid->RegisterNotifier(free.get());
         free.reset();
       },
       {u"event 7"_qs}},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    step.Do();
    log.clear();
    Grid->CellsChanged(TRect(0, 7, 3, 7));
    EXPECT_EQ(log, step.Log);
  }
  EXPECT_EQ(Grid->NotifierList()->Count(), 0);
}

TEST_F(GridCellControls, TheUnitEditorsUnitChangeReachesTheGrid) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  Grid->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& AEditor) {
    if (ACol == 2) AEditor = edUnitEditBtn;
  };
  TStringList units;
  units.SetCommaText(u"cm,in,pt"_qs);
  Grid->BtnUnitEdit()->SetUnits(&units);
  for (int r = 1; r < 10; ++r) Grid->SetCells(2, r, u"12cm"_qs);
  // A hidden row above: the event names the real row.
  Grid->HideRow(2);
  QStringList events;
  Grid->OnUnitChanged = [&](TObject* Sender, int ACol, int ARow, const QString& NewUnit) {
    EXPECT_EQ(Sender, Grid.get());
    events << QStringLiteral("%1,%2 %3").arg(ACol).arg(ARow).arg(NewUnit);
  };
  testsupport::FakePopupMenus menus;
  struct TCase {
    const char* Name;
    QString Choice;
    QStringList Events;
    QString Cell;  // the cell after Enter
  };
  const std::vector<TCase> cases = {
      {"another unit", u"in"_qs, {u"2,4 in"_qs}, u"12in"_qs},
      {"the unit already shown", u"cm"_qs, {}, u"12cm"_qs},
      {"the menu dismissed", QString(), {}, u"12cm"_qs},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    events.clear();
    // Real row 4 shows as row 3.
    const int row = Grid->RealToDisplRow(4);
    ASSERT_EQ(row, 3);
    Grid->SetCells(2, row, u"12cm"_qs);
    Grid->SetCol(2);
    Grid->SetRow(row);
    Grid->SetFocus();
    vcltest::Pump();
    vcltest::Key(VK_F2);
    vcltest::Pump();
    TGridUnitEditBtn* edit = Grid->BtnUnitEdit();
    ASSERT_TRUE(edit->Visible());
    menus.Choices = QStringList{tc.Choice};
    vcltest::Click(edit->Button()->Button(), 5, 5);
    vcltest::Pump();
    EXPECT_EQ(events, tc.Events);
    if (edit->CanFocus()) edit->SetFocus();
    vcltest::Key(VK_RETURN);
    vcltest::Pump();
    EXPECT_EQ(Grid->Cells(2, row), tc.Cell);
  }
}

}  // namespace
