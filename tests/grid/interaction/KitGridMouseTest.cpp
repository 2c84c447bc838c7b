// The grid under the mouse through the real input path: anchors and the
// shell, the selection resize handle and the clipboard, header clicks that
// sort, the drag threshold of a selection, the touch flick and its kinetic
// steps on the manual clock, the wheel with refused rows, wheel-click
// panning on timer 999 with the pictures of its cursors, the grid timer
// 111, the proportional thumbs, the full-text hint of clipped cells, and
// merged areas under the mouse.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "grid/interaction/KitGridCursors.h"
#include "grid/model/KitGrid.h"
#include "platform/vcl/Forms.h"
#include "tests/harness/GridFormFixture.h"
#include "tests/harness/Harness.h"

namespace {

// A grid of 64 x 22 pixel cells (one fixed row and column), 40 rows,
// 400 x 300, without border, on a shown and active form.
class GridMouseTest : public gridformtest::MouseGridFixture {
 protected:
  GridMouseTest() : MouseGridFixture(40, bdLeftToRight) {}
  // The centre of a cell in client pixels.
  TPoint Centre(int ACol, int ARow) {
    const TRect r = Grid->CellRect(ACol, ARow);
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// Anchors

TEST(GridAnchorScheme, OnlyWebAndMailGoToTheShell) {
  struct Case {
    const char* Anchor;
    bool Shell;
  };
  const Case cases[] = {
      {"http://example.org/a?b=1", true},
      {"https://example.org", true},
      {"HTTPS://Example.org/x", true},
      {"  https://example.org  ", true},
      {"mailto:someone@example.org", true},
      {"mailto:", false},
      {"http://", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"/usr/bin/xterm", false},
      {"xterm -e sh", false},
      {"C:\\Windows\\system32\\cmd.exe", false},
      {"ftp://example.org/file", false},
      {"smb://server/share", false},
      {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TKitStringGrid::IsShellAnchor(QString::fromUtf8(c.Anchor)), c.Shell) << c.Anchor;
}

TEST_F(GridMouseTest, AnchorClickOpensOnlyWebAddresses) {
  struct Case {
    const char* Href;
    bool Opened;
  };
  const Case cases[] = {
      {"https://example.org/page", true}, {"mailto:a@example.org", true}, {"file:///bin/sh", false},
      {"javascript:alert(1)", false},     {"/usr/bin/xterm", false},
  };
  Grid->SetColWidths(1, 300);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Href);
    vcltest::TSeamRecorder seams;
    QStringList told;
    Grid->OnAnchorClick = [&](TObject*, int, int, const QString& Anchor, bool&) { told << Anchor; };
    Grid->SetCells(1, 2, QStringLiteral("<a href=\"%1\">linklinklinklink</a>").arg(QString::fromUtf8(c.Href)));
    vcltest::Pump();
    Apart();
    const TRect r = Grid->CellRect(1, 2);
    vcltest::Click(Grid, r.Left + 12, (r.Top + r.Bottom) / 2);
    vcltest::Pump();
    ASSERT_EQ(told.size(), 1) << "the click reached the anchor";
    EXPECT_EQ(told.front(), QString::fromUtf8(c.Href));
    EXPECT_EQ(seams.Shell.Opened.size(), c.Opened ? 1 : 0);
    if (c.Opened && !seams.Shell.Opened.isEmpty())
      EXPECT_EQ(seams.Shell.Opened.front().toString(), QString::fromUtf8(c.Href));
  }
}

// ---------------------------------------------------------------------------
// The selection resize handle

TEST_F(GridMouseTest, SelectionHandleCopiesOnlyForSmartClipboard) {
  for (int c = 1; c < 4; ++c)
    for (int r = 1; r < 4; ++r) Grid->SetCells(c, r, QStringLiteral("%1-%2").arg(c).arg(r));
  Grid->SetSelectionRectangle(true);
  Grid->SetSelectionResizer(true);
  for (bool smart : {false, true}) {
    SCOPED_TRACE(smart ? "smart clipboard" : "plain");
    Grid->Navigation()->SetAllowSmartClipboard(smart);
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's text"));
    Grid->SetSelection(TGridRect{1, 1, 2, 2});
    vcltest::Pump();
    const TRect cell = Grid->CellRect(2, 2);
    const TPoint handle(cell.Right - 2, cell.Bottom - 2);
    Apart();
    vcltest::MouseDown(Grid, handle.X, handle.Y);
    vcltest::MouseUp(Grid, handle.X, handle.Y);
    vcltest::Pump();
    if (smart) EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1-1\t2-1\r\n1-2\t2-2\r\n"));
    else EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the user's text"));
  }
}

// ---------------------------------------------------------------------------
// Header clicks

TEST_F(GridMouseTest, HeaderClickSortsAndAgainReverses) {
  const QStringList values = {"pear", "apple", "fig", "kiwi", "date"};
  Grid->SetRowCount(int(values.size()) + 1);
  for (int i = 0; i < values.size(); ++i) Grid->SetCells(1, i + 1, values[i]);
  Grid->SortSettings()->SetShow(true);
  Grid->SortSettings()->SetRow(0);
  QStringList sortedUp = values;
  std::sort(sortedUp.begin(), sortedUp.end());
  QStringList sortedDown = sortedUp;
  std::reverse(sortedDown.begin(), sortedDown.end());
  auto column = [&] {
    QStringList out;
    for (int r = 1; r < Grid->RowCount(); ++r) out << Grid->Cells(1, r);
    return out;
  };
  const TPoint header = Centre(1, 0);
  vcltest::Click(Grid, header.X, header.Y);
  EXPECT_EQ(column(), sortedUp);
  Apart();
  vcltest::Click(Grid, header.X, header.Y);
  EXPECT_EQ(column(), sortedDown);
  Apart();
  vcltest::Click(Grid, header.X, header.Y);
  EXPECT_EQ(column(), sortedUp);
}

TEST_F(GridMouseTest, ReleaseNearAColumnBorderNeverSorts) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goColSizing});
  Grid->SortSettings()->SetShow(true);
  Grid->SortSettings()->SetRow(0);
  Grid->SetRowCount(4);
  Grid->SetCells(1, 1, "b");
  Grid->SetCells(1, 2, "c");
  Grid->SetCells(1, 3, "a");
  const TRect r = Grid->CellRect(1, 0);
  struct Case {
    const char* Name;
    int X;
    bool Sorts;
  };
  // The framework's own sizing zone reaches a few pixels into the cell;
  // beyond 3 pixels from the right border the click sorts.
  const Case cases[] = {
      {"3 px left of the right border", r.Right - 3, false},
      {"middle", (r.Left + r.Right) / 2, true},
  };
  int sorts = 0;
  Grid->OnClickSort = [&](TObject*, int) { ++sorts; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const int before = sorts;
    Apart();
    vcltest::Click(Grid, c.X, (r.Top + r.Bottom) / 2);
    EXPECT_EQ(sorts - before, c.Sorts ? 1 : 0);
  }
  // A double click on the border sizes the column to its texts; neither of
  // its releases sorts.
  Grid->MouseActions()->SetAutoSizeColOnDblClick(true);
  Grid->SetCells(1, 2, QStringLiteral("a text far wider than sixty-four pixels"));
  const int before = sorts;
  Apart();
  vcltest::DblClick(Grid, r.Right - 1, (r.Top + r.Bottom) / 2);
  EXPECT_EQ(sorts, before);
  EXPECT_GT(Grid->ColWidths(1), 150);
}

// A double click on a node row's normal cell contracts the node and a second
// one expands it again, when the grid is asked to; otherwise nothing changes.
TEST_F(GridMouseTest, DoubleClickOnANodeRowTogglesItsNode) {
  Grid->SetRowCount(8);
  for (int r = 1; r < 8; ++r) Grid->SetCells(1, r, QStringLiteral("r%1").arg(r));
  Grid->AddNode(2, 3);  // rows 2 (the node), 3 and 4
  const TRect r = Grid->CellRect(1, 2);
  const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
  Apart();
  vcltest::DblClick(Grid, x, y);
  EXPECT_FALSE(Grid->NodeState(2)) << "the setting is off: the node stays open";
  EXPECT_EQ(Grid->RowCount(), 8);

  Grid->MouseActions()->SetToggleNodeOnDblClick(true);
  Apart();
  vcltest::DblClick(Grid, x, y);
  EXPECT_TRUE(Grid->NodeState(2));
  EXPECT_EQ(Grid->Cells(1, 3), QStringLiteral("r5")) << "rows 3 and 4 went out of view";
  Apart();
  vcltest::DblClick(Grid, x, y);
  EXPECT_FALSE(Grid->NodeState(2));
  EXPECT_EQ(Grid->Cells(1, 3), QStringLiteral("r3"));
}

// A press on a node's glyph asks, opens or closes the node and tells;
// column 0 of another row of a grid with nodes selects nothing.
TEST_F(GridMouseTest, APressOnANodeGlyphOpensOrClosesTheNode) {
  Grid->SetRowCount(8);
  for (int r = 1; r < 8; ++r) Grid->SetCells(1, r, QStringLiteral("r%1").arg(r));
  Grid->AddNode(2, 3);  // rows 2 (the node), 3 and 4
  QStringList events;
  bool refuse = false;
  Grid->OnBeforeContractNode = [&](TObject*, int ARow, int ARowReal, bool& Allow) {
    events << QStringLiteral("before contract %1 %2").arg(ARow).arg(ARowReal);
    if (refuse) Allow = false;
  };
  Grid->OnBeforeExpandNode = [&](TObject*, int ARow, int ARowReal, bool& Allow) {
    events << QStringLiteral("before expand %1 %2").arg(ARow).arg(ARowReal);
    if (refuse) Allow = false;
  };
  Grid->OnContractNode = [&](TObject*, int ARow, int ARowReal) {
    events << QStringLiteral("contracted %1 %2").arg(ARow).arg(ARowReal);
  };
  Grid->OnExpandNode = [&](TObject*, int ARow, int ARowReal) {
    events << QStringLiteral("expanded %1 %2").arg(ARow).arg(ARowReal);
  };
  int downs = 0;
  Grid->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
  struct TCase {
    const char* Name;
    bool Refuse;
    bool MoveRow;
    QStringList Events;
    bool ContractedAfter;
    int RowAfter;
  };
  const TCase cases[] = {
      {"contract refused", true, false, {"before contract 2 2"}, false, 1},
      {"contract", false, false, {"before contract 2 2", "contracted 2 2"}, true, 1},
      {"expand refused", true, false, {"before expand 2 2"}, true, 1},
      {"expand, the row made current", false, true, {"before expand 2 2", "expanded 2 2"}, false, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    refuse = c.Refuse;
    Grid->MouseActions()->SetMoveRowOnNodeClick(c.MoveRow);
    events.clear();
    downs = 0;
    Apart();
    // The glyph of a first-level node lies 4 to 16 px into the cell.
    const TPoint glyph(Grid->CellRect(0, 2).Left + 10, Centre(0, 2).Y);
    vcltest::Click(Grid, glyph.X, glyph.Y);
    EXPECT_EQ(events, c.Events);
    EXPECT_EQ(Grid->NodeState(2), c.ContractedAfter);
    EXPECT_EQ(Grid->Cells(1, 3), c.ContractedAfter ? QStringLiteral("r5") : QStringLiteral("r3"));
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(Grid->Row(), c.RowAfter);
  }
  // Column 0 beside the glyph (the node's row, 20 px in) and of a row
  // without a node: OnMouseDown and OnClickCell, nothing opens or closes,
  // the current row stays.
  const TPoint beside[] = {TPoint(Grid->CellRect(0, 2).Left + 20, Centre(0, 2).Y), Centre(0, 6)};
  for (const TPoint& p : beside) {
    SCOPED_TRACE(testing::Message() << "at " << p.X << "," << p.Y);
    int clicks = 0;
    Grid->OnClickCell = [&](TObject*, int ARow, int ACol) {
      EXPECT_EQ(ACol, 0);
      ++clicks;
    };
    downs = 0;
    events.clear();
    Apart();
    vcltest::Click(Grid, p.X, p.Y);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(events, QStringList());
    EXPECT_FALSE(Grid->NodeState(2));
    EXPECT_EQ(Grid->Row(), 2);
  }
}

// ---------------------------------------------------------------------------
// Dragging a selection out: more than 3 pixels

TEST_F(GridMouseTest, SelectionDragStartsBeyondThreePixels) {
  Grid->DragDropSettings()->SetOleDropSource(true);
  Grid->SetCells(2, 2, "x");
  struct Case {
    int Dx;
    bool Starts;
  };
  const Case cases[] = {{0, false}, {2, false}, {3, false}, {4, true}, {-4, true}, {12, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Dx);
    Grid->SetSelection(TGridRect{2, 2, 3, 3});
    vcltest::Pump();
    int asked = 0;
    Grid->OnOleDrag = [&](TObject*, int, int, const QString&, bool& Allow) {
      ++asked;
      Allow = false;  // the drag itself is not run here
    };
    const TPoint p = Centre(2, 2);
    Apart();
    vcltest::MouseDown(Grid, p.X, p.Y);
    vcltest::MouseMove(Grid, p.X + c.Dx, p.Y);
    vcltest::MouseUp(Grid, p.X + c.Dx, p.Y);
    vcltest::Pump();
    EXPECT_EQ(asked, c.Starts ? 1 : 0);
    Grid->OnOleDrag = nullptr;
  }
}

// ---------------------------------------------------------------------------
// Touch scrolling and the flick

TEST_F(GridMouseTest, TouchDragScrollsWholeRowsAndTheFlickGoesOn) {
  Grid->MouseActions()->SetTouchScroll(true);
  struct Case {
    uint64_t HeldMs;
    int KineticSteps;
  };
  // A flick released within half a second goes on for ten more rows.
  const Case cases[] = {{100, 10}, {499, 10}, {500, 0}, {900, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.HeldMs);
    vcltest::TManualClock& clock = *Clock;
    Grid->SetTopRow(1);
    Grid->FocusCell(1, 1);
    vcltest::Pump();
    const TPoint from = Centre(2, 8);
    Apart();
    vcltest::MouseDown(Grid, from.X, from.Y);
    // The finger goes up 65 pixels: two whole rows of 22.
    vcltest::MouseMove(Grid, from.X, from.Y - 65);
    EXPECT_EQ(Grid->TopRow(), 3);
    clock.Advance(c.HeldMs);
    vcltest::MouseUp(Grid, from.X, from.Y - 65);
    EXPECT_EQ(Grid->TouchScrollSteps(), c.KineticSteps);
    for (int i = 0; i < 20; ++i) clock.Advance(10);
    EXPECT_EQ(Grid->TopRow(), 3 + c.KineticSteps);
    EXPECT_EQ(Grid->TouchScrollSteps(), 0);
  }
}

TEST_F(GridMouseTest, TouchDragStaysInsideTheGrid) {
  Grid->MouseActions()->SetTouchScroll(true);
  vcltest::TManualClock& clock = *Clock;
  const int maxTop = Grid->RowCount() - Grid->VisibleRowCount();
  struct Case {
    int StartTop;
    int Dy;  // finger movement, up negative
    int Top;
  };
  const Case cases[] = {
      {1, 60, 1},                     // pulled down at the top: stays
      {maxTop - 1, -22 * 6, maxTop},  // far past the end: the last page
      {5, -44, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.StartTop);
    Grid->SetTopRow(c.StartTop);
    Grid->FocusCell(1, c.StartTop);
    vcltest::Pump();
    const TPoint from = Centre(3, c.StartTop + 4);
    Apart();
    vcltest::MouseDown(Grid, from.X, from.Y);
    vcltest::MouseMove(Grid, from.X, from.Y + c.Dy / 2);
    vcltest::MouseMove(Grid, from.X, from.Y + c.Dy);
    EXPECT_EQ(Grid->TopRow(), c.Top);
    clock.Advance(1000);
    vcltest::MouseUp(Grid, from.X, from.Y + c.Dy);
    // A slow release: no flick, and nothing scrolls on afterwards.
    clock.Advance(1000);
    EXPECT_EQ(Grid->TopRow(), c.Top);
    EXPECT_EQ(Grid->GridState(), gsNormal);
  }
}

// ---------------------------------------------------------------------------
// The wheel

TEST_F(GridMouseTest, WheelMovesTheSelectionAndStopsAtRefusedRows) {
  Grid->MouseActions()->SetWheelAction(waMoveSelection);
  Grid->MouseActions()->SetWheelIncrement(1);
  struct Case {
    const char* Name;
    std::set<int> Refused;
    int Start;
    int Notches;  // negative: towards the user (down)
    int Row;
  };
  const Case cases[] = {
      {"one row down", {}, 3, -1, 4},
      {"one row up", {}, 3, 1, 2},
      {"every other row refused: stays", {2, 4}, 3, -1, 3},
      {"all rows refused but the current", {1, 2, 4, 5, 6, 7, 8, 9, 10}, 3, -2, 3},
      {"last row stays", {}, 39, -1, 39},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->OnSelectCell = nullptr;
    Grid->FocusCell(1, c.Start);
    Grid->OnSelectCell = [&](TObject*, int, int ARow, bool& Can) { Can = c.Refused.count(ARow) == 0; };
    vcltest::Pump();
    const TPoint p = Centre(2, Grid->TopRow() + 1);
    vcltest::Wheel(Grid, c.Notches, p.X, p.Y);
    vcltest::Pump();
    EXPECT_EQ(Grid->Row(), c.Row);
  }
  Grid->OnSelectCell = nullptr;
}

// When the current row cannot reach the row the wheel aims at (every row
// on the way refused), the view still moves one row in the wheel's
// direction; a row that reached its target leaves the view alone.
TEST_F(GridMouseTest, WheelMovesTheViewARowWhenTheCurrentRowCannotMove) {
  Grid->MouseActions()->SetWheelAction(waMoveSelection);
  Grid->MouseActions()->SetWheelIncrement(1);
  struct Case {
    const char* Name;
    std::set<int> Refused;
    int Top;
    int Start;
    int Notches;  // negative: towards the user (down)
    int Row;
    int TopAfter;
  };
  const Case cases[] = {
      {"next row refused, down: the view moves down", {6}, 3, 5, -1, 5, 4},
      {"next row refused, up: the view moves up", {4}, 3, 5, 1, 5, 2},
      {"next row free: the view stays", {}, 3, 5, -1, 6, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->OnSelectCell = nullptr;
    Grid->SetTopRow(c.Top);
    Grid->FocusCell(1, c.Start);
    Grid->SetTopRow(c.Top);
    Grid->OnSelectCell = [&](TObject*, int, int ARow, bool& Can) { Can = c.Refused.count(ARow) == 0; };
    vcltest::Pump();
    ASSERT_EQ(Grid->TopRow(), c.Top);
    const TPoint p = Centre(2, Grid->TopRow() + 1);
    vcltest::Wheel(Grid, c.Notches, p.X, p.Y);
    vcltest::Pump();
    EXPECT_EQ(Grid->Row(), c.Row);
    EXPECT_EQ(Grid->TopRow(), c.TopAfter);
  }
  Grid->OnSelectCell = nullptr;
}

// A handler that a wheel turn runs may free the grid's form: the turn ends
// there, with nothing of the grid read or written afterwards (the address
// sanitizer or valgrind tells).
TEST_F(GridMouseTest, AWheelTurnEndsWhereItsHandlerFreesTheForm) {
  enum TWhich { kWheelDown, kTopLeft, kRowChanged };
  struct Case {
    const char* Name;
    TWheelAction Action;
    TWhich Handler;
  };
  const Case cases[] = {
      {"OnMouseWheelDown, the view to scroll", waScroll, kWheelDown},
      {"OnTopLeftChanged, the view scrolled", waScroll, kTopLeft},
      {"OnMouseWheelDown, the current row to move", waMoveSelection, kWheelDown},
      {"OnRowChanged, the current row moved", waMoveSelection, kRowChanged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (!Form) SetUp();
    Grid->MouseActions()->SetWheelAction(c.Action);
    Grid->MouseActions()->SetWheelIncrement(1);
    Grid->FocusCell(1, 3);
    vcltest::Pump();
    int heard = 0;
    auto freeTheForm = [&] {
      ++heard;
      Form.reset();
    };
    switch (c.Handler) {
      case kWheelDown: Grid->OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool&) { freeTheForm(); }; break;
      case kTopLeft: Grid->OnTopLeftChanged = [&](TObject*) { freeTheForm(); }; break;
      case kRowChanged: Grid->OnRowChanged = [&](TObject*, int, int) { freeTheForm(); }; break;
    }
    const TPoint p = Centre(2, Grid->TopRow() + 1);
    vcltest::Wheel(Grid, -1, p.X, p.Y);
    vcltest::Pump();
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(Form);
  }
}

// ---------------------------------------------------------------------------
// Wheel-click panning (timer 999)

TEST_F(GridMouseTest, MiddleButtonPansWithTheDirectionCursor) {
  vcltest::TManualClock& clock = *Clock;
  Grid->SetIntelliPan(ipBoth);
  Grid->SetColCount(30);
  Grid->MouseActions()->SetWheelAction(waScroll);
  Grid->SetTopRow(5);
  Grid->SetLeftCol(3);
  vcltest::Pump();
  const TPoint origin(150, 150);
  vcltest::MouseDown(Grid, origin.X, origin.Y, mbMiddle);
  vcltest::MouseUp(Grid, origin.X, origin.Y, mbMiddle);
  ASSERT_TRUE(Grid->Panning());
  EXPECT_EQ(Grid->PanCursor(), TKitStringGrid::crPanNeutral);
  struct Case {
    int Dx, Dy;
    TCursor Cursor;
    int DLeft, DTop;  // per tick
  };
  const Case cases[] = {
      {0, 40, TKitStringGrid::crPanDown, 0, 1},    {0, -40, TKitStringGrid::crPanUp, 0, -1},
      {40, 0, TKitStringGrid::crPanRight, 1, 0},   {-40, 0, TKitStringGrid::crPanLeft, -1, 0},
      {3, -3, TKitStringGrid::crPanNeutral, 0, 0}, {40, 40, TKitStringGrid::crPanDownRight, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.Dx).arg(c.Dy).toStdString());
    vcltest::MouseMove(Grid, origin.X + c.Dx, origin.Y + c.Dy);
    const int top = Grid->TopRow(), left = Grid->LeftCol();
    clock.Advance(TKitStringGrid::PanTimerInterval);
    EXPECT_EQ(Grid->PanCursor(), c.Cursor);
    // The grid shows the picture of that cursor.
    const QCursor shown = Grid->Widget()->cursor();
    EXPECT_EQ(shown.shape(), Qt::BitmapCursor);
    EXPECT_EQ(shown.pixmap().toImage(), Screen->Cursors(c.Cursor).pixmap().toImage());
    EXPECT_EQ(Grid->TopRow() - top, c.DTop);
    EXPECT_EQ(Grid->LeftCol() - left, c.DLeft);
  }
  // Any press ends it, here the second press of a double click (the
  // press that started panning was a few ticks ago).
  vcltest::MouseDown(Grid, origin.X, origin.Y, mbMiddle);
  vcltest::MouseUp(Grid, origin.X, origin.Y, mbMiddle);
  EXPECT_FALSE(Grid->Panning());
  const int top = Grid->TopRow();
  clock.Advance(100);
  EXPECT_EQ(Grid->TopRow(), top);
}

TEST_F(GridMouseTest, PanningFollowsItsDirectionsAndNeedsRows) {
  vcltest::TManualClock& clock = *Clock;
  Grid->MouseActions()->SetWheelAction(waScroll);
  Grid->SetColCount(30);
  struct Case {
    const char* Name;
    TIntelliPan Pan;
    int Rows;
    bool Pans;
    int DTop, DLeft;
  };
  const Case cases[] = {
      {"both", ipBoth, 40, true, 1, 1},
      {"horizontal never scrolls rows", ipHorizontal, 40, true, 0, 1},
      {"vertical never scrolls columns", ipVertical, 40, true, 1, 0},
      {"none", ipNone, 40, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetRowCount(c.Rows);
    Grid->SetIntelliPan(c.Pan);
    Grid->SetTopRow(Grid->FixedRows() < c.Rows ? std::min(2, c.Rows - 1) : 0);
    Grid->SetLeftCol(2);
    vcltest::Pump();
    Apart();
    vcltest::MouseDown(Grid, 100, 100, mbMiddle);
    vcltest::MouseUp(Grid, 100, 100, mbMiddle);
    EXPECT_EQ(Grid->Panning(), c.Pans);
    vcltest::MouseMove(Grid, 160, 160);
    const int top = Grid->TopRow(), left = Grid->LeftCol();
    clock.Advance(TKitStringGrid::PanTimerInterval);
    EXPECT_EQ(Grid->TopRow() - top, c.DTop);
    EXPECT_EQ(Grid->LeftCol() - left, c.DLeft);
    if (c.Pan == ipHorizontal) EXPECT_NE(Grid->PanCursor(), TKitStringGrid::crPanDownRight);
    if (Grid->Panning()) {
      Apart();
      vcltest::MouseDown(Grid, 160, 160, mbMiddle);
      vcltest::MouseUp(Grid, 160, 160, mbMiddle);
    }
    EXPECT_FALSE(Grid->Panning());
  }
}

// ---------------------------------------------------------------------------
// The grid timer (111)

TEST_F(GridMouseTest, GridTimerLetsTheSearchTextLapseAtTheFourthTick) {
  vcltest::TManualClock& clock = *Clock;
  // The timer runs from the window's making on the manual clock.
  Grid->RecreateWnd();
  vcltest::Pump();
  Grid->Navigation()->SetAutoGotoIncremental(true);
  Grid->SearchInc = QStringLiteral("ab");
  Grid->SearchTics = 0;
  const int ticks = Grid->TimerTicks();
  for (int i = 1; i <= 3; ++i) {
    clock.Advance(TKitStringGrid::GridTimerInterval);
    EXPECT_EQ(Grid->TimerTicks(), ticks + i);
    EXPECT_EQ(Grid->SearchInc, QStringLiteral("ab")) << "tick " << i;
  }
  clock.Advance(TKitStringGrid::GridTimerInterval - 1);
  EXPECT_EQ(Grid->SearchInc, QStringLiteral("ab")) << "just before the fourth tick";
  clock.Advance(1);
  EXPECT_TRUE(Grid->SearchInc.isEmpty());
}

// ---------------------------------------------------------------------------
// Proportional thumbs

TEST_F(GridMouseTest, HorizontalThumbGuardsItsTotal) {
  Grid->SetScrollBars(ssBoth);
  Grid->SetScrollProportional(true);
  Grid->SetOptions(Grid->Options() - TGridOptions{goVertLine});
  vcltest::Pump();
  const int W = Grid->ClientWidth();
  struct Case {
    const char* Name;
    int Cols, Fixed, FixedWidth, Width;  // Width: each scrolled column
    bool Set;
    int Max, Page;  // when set
  };
  // Ten scrolled columns of 40 with room for four of them: a share of 0.4.
  const Case cases[] = {
      {"ten columns, four in view", 11, 1, W - 4 * 40, 40, true, 212, 86},
      {"scrolled columns of no width", 3, 1, 64, 0, false, 0, 0},
      {"fixed columns wider than the view", 11, 1, W + 50, 40, true, 127, 1},
      {"fixed columns as wide as the view", 11, 1, W, 40, true, 127, 1},
      {"everything fits", 3, 1, 40, 40, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetFixedCols(0);
    Grid->SetColCount(c.Cols);
    Grid->SetFixedCols(c.Fixed);
    for (int i = 0; i < c.Cols; ++i) Grid->SetColWidths(i, i < c.Fixed ? c.FixedWidth : c.Width);
    const int maxBefore = Grid->LastThumbMax(false), pageBefore = Grid->LastThumbPage(false);
    Grid->UpdateHorzScrollProportional();
    if (c.Set) {
      EXPECT_EQ(Grid->LastThumbMax(false), c.Max);
      EXPECT_EQ(Grid->LastThumbPage(false), c.Page);
      EXPECT_GE(Grid->LastThumbPos(false), 0);
      EXPECT_LE(Grid->LastThumbPos(false), 127);
    } else {
      EXPECT_EQ(Grid->LastThumbMax(false), maxBefore) << "no thumb set";
      EXPECT_EQ(Grid->LastThumbPage(false), pageBefore) << "no thumb set";
    }
  }
}

// ---------------------------------------------------------------------------
// Hints

TEST_F(GridMouseTest, ClippedCellsHintTheirFullText) {
  // The hints the framework would show, recorded instead.
  std::vector<THintInfo> shown;
  struct TRestore {
    THintShower Previous;
    ~TRestore() { SetHintShower(std::move(Previous)); }
  } restore{SetHintShower([&](const THintInfo& Info) { shown.push_back(Info); })};
  Grid->SetShowHint(true);
  const QString longText = QStringLiteral("a much longer text than the cell shows");
  const QString shortText = QStringLiteral("short");
  struct Case {
    const char* Name;
    const QString& Text;
    int Width;
    bool LargeText;
    THintShowLargeTextPos Pos;
    bool Hinted;
  };
  const Case cases[] = {
      {"clipped, at the cell", longText, 64, true, hpCell, true},
      {"clipped, at the mouse", longText, 64, true, hpMouse, true},
      {"fits", shortText, 64, true, hpCell, false},
      {"clipped text once the column is narrowed", shortText, 12, true, hpCell, true},
      {"wide enough for the long text", longText, 380, true, hpCell, false},
      {"clipped without large-text hints", longText, 64, false, hpCell, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetCells(2, 3, c.Text);
    Grid->SetColWidths(2, c.Width);
    Grid->SetHintShowLargeText(c.LargeText);
    Grid->SetHintShowLargeTextPos(c.Pos);
    vcltest::Pump();
    const TRect cell = Grid->CellRect(2, 3);
    const TPoint mouse(cell.Left + 5, cell.Top + 7);
    shown.clear();
    QWidget* w = Grid->Widget();
    QHelpEvent help(QEvent::ToolTip, QPoint(mouse.X, mouse.Y), w->mapToGlobal(QPoint(mouse.X, mouse.Y)));
    QApplication::sendEvent(w, &help);
    ASSERT_EQ(shown.size(), 1u);
    const THintInfo& info = shown.front();
    if (!c.Hinted) {
      EXPECT_TRUE(info.HintStr.isEmpty()) << info.HintStr.toStdString();
      continue;
    }
    EXPECT_EQ(info.HintStr, c.Text);
    const TPoint at = Grid->ClientToScreen(c.Pos == hpCell ? cell.TopLeft() : mouse);
    EXPECT_EQ(info.HintPos.X, at.X);
    EXPECT_EQ(info.HintPos.Y, at.Y);
  }
}

// ---------------------------------------------------------------------------
// Merged cells

TEST_F(GridMouseTest, MergedAreasAnswerForTheirBaseCell) {
  std::vector<THintInfo> shown;
  struct TRestore {
    THintShower Previous;
    ~TRestore() { SetHintShower(std::move(Previous)); }
  } restore{SetHintShower([&](const THintInfo& Info) { shown.push_back(Info); })};
  Grid->SetShowHint(true);
  Grid->SetHintShowLargeText(true);
  Grid->SetHintShowLargeTextPos(hpCell);
  // Two columns by two rows from (1, 2); the text needs more than the two
  // columns together.
  const QString text = QStringLiteral("a text far wider than the two merged columns together");
  Grid->SetCells(1, 2, text);
  Grid->SetCells(3, 3, QStringLiteral("apart"));
  Grid->MergeCells(1, 2, 2, 2);
  vcltest::Pump();
  struct Case {
    int Col, Row;          // the cell under the mouse
    int BaseCol, BaseRow;  // what becomes current and is hinted
  };
  const Case cases[] = {{1, 2, 1, 2}, {2, 2, 1, 2}, {1, 3, 1, 2}, {2, 3, 1, 2}, {3, 3, 3, 3}, {3, 2, 3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cell " << c.Col << "," << c.Row);
    // A point inside the cell's own square of the area (the area's rectangle
    // is the base cell's, so the square is worked out from the widths).
    const TRect base = Grid->CellRect(c.BaseCol, c.BaseRow);
    int x = base.Left + 10, y = base.Top + 8;
    for (int i = c.BaseCol; i < c.Col; ++i) x += Grid->ColWidths(i) + 1;
    for (int i = c.BaseRow; i < c.Row; ++i) y += Grid->RowHeights(i) + 1;
    Apart();
    vcltest::Click(Grid, x, y);
    vcltest::Pump();
    EXPECT_EQ(Grid->Col(), c.BaseCol);
    EXPECT_EQ(Grid->Row(), c.BaseRow);
    shown.clear();
    QWidget* w = Grid->Widget();
    QHelpEvent help(QEvent::ToolTip, QPoint(x, y), w->mapToGlobal(QPoint(x, y)));
    QApplication::sendEvent(w, &help);
    ASSERT_EQ(shown.size(), 1u);
    if (c.BaseCol == 1) {
      EXPECT_EQ(shown.front().HintStr, text);
      const TPoint at = Grid->ClientToScreen(base.TopLeft());
      EXPECT_EQ(shown.front().HintPos.X, at.X);
      EXPECT_EQ(shown.front().HintPos.Y, at.Y);
    } else {
      EXPECT_TRUE(shown.front().HintStr.isEmpty()) << "a cell that shows its whole text has no hint";
    }
  }
}

// ---------------------------------------------------------------------------
// Cursor pictures

TEST(GridCursors, EachOfTheGridsCursorsShowsAPictureOfItsOwn) {
  const int ids[] = {TKitStringGrid::crPanNeutral,    TKitStringGrid::crPanDown,       TKitStringGrid::crPanLeft,
                     TKitStringGrid::crPanRight,      TKitStringGrid::crPanUp,         TKitStringGrid::crPanUpRight,
                     TKitStringGrid::crPanUpLeft,     TKitStringGrid::crPanDownRight,  TKitStringGrid::crPanDownLeft,
                     TKitStringGrid::crGridRowSelect, TKitStringGrid::crGridColSelect, TKitStringGrid::crGridAllSelect};
  std::vector<QImage> pictures;
  for (int id : ids) {
    SCOPED_TRACE(id);
    EXPECT_EQ(kitgridcursors::Shown(id), TCursor(id));
    const QCursor cursor = Screen->Cursors(TCursor(id));
    ASSERT_EQ(cursor.shape(), Qt::BitmapCursor);
    const QImage picture = cursor.pixmap().toImage();
    ASSERT_FALSE(picture.isNull());
    for (const QImage& other : pictures) EXPECT_NE(picture, other) << "a picture of its own";
    pictures.push_back(picture);
  }
}

// ---------------------------------------------------------------------------
// Controls under hidden columns and node glyphs under header buttons

// A node glyph in the fixed node column opens and closes its node also when
// the fixed cells are drawn as buttons; the header beside it is no button
// pressed by the glyph.
TEST_F(GridMouseTest, ANodeGlyphUnderHeaderButtonsOpensAndClosesItsNode) {
  Grid->SetLook(glClassic);
  Grid->SetFixedAsButtons(true);
  Grid->SetOptions(Grid->Options() + TGridOptions{goFixedVertLine, goFixedHorzLine});
  Grid->SetRowCount(8);
  for (int r = 1; r < 8; ++r) Grid->SetCells(1, r, QStringLiteral("r%1").arg(r));
  Grid->AddNode(2, 3);  // rows 2 (the node), 3 and 4
  int contracted = 0, expanded = 0;
  Grid->OnContractNode = [&](TObject*, int, int) { ++contracted; };
  Grid->OnExpandNode = [&](TObject*, int, int) { ++expanded; };
  const TPoint glyph(Grid->CellRect(0, 2).Left + 10, Centre(0, 2).Y);
  Apart();
  vcltest::Click(Grid, glyph.X, glyph.Y);
  EXPECT_TRUE(Grid->NodeState(2)) << "the node closed";
  EXPECT_EQ(contracted, 1);
  EXPECT_EQ(Grid->Cells(1, 3), QStringLiteral("r5"));
  Apart();
  vcltest::Click(Grid, glyph.X, glyph.Y);
  EXPECT_FALSE(Grid->NodeState(2)) << "the node opened again";
  EXPECT_EQ(expanded, 1);
  EXPECT_EQ(Grid->Cells(1, 3), QStringLiteral("r3"));
  // Beside the glyph the header is still a button.
  Apart();
  const TPoint beside(Grid->CellRect(0, 6).Left + 40, Centre(0, 6).Y);
  vcltest::Click(Grid, beside.X, beside.Y);
  EXPECT_EQ(contracted, 1);
  EXPECT_EQ(expanded, 1);
}

// Check boxes, radio buttons and radio groups ask OnCanEditCell about the
// column the program gave them (the real column), wherever it is shown.
TEST_F(GridMouseTest, ControlsAskAboutTheirRealColumnUnderHiddenColumns) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  Grid->SetColCount(5);
  TStringList items;
  items.Add(QStringLiteral("one"));
  items.Add(QStringLiteral("two"));
  enum TKind { kCheck, kRadioButton, kRadioGroup };
  struct TCase {
    const char* Name;
    TKind Kind;
    int Row;
  };
  const TCase cases[] = {{"check box", kCheck, 1}, {"radio button", kRadioButton, 2}, {"radio group", kRadioGroup, 3}};
  Grid->AddCheckBox(3, 1, false, false);
  Grid->AddRadioButton(3, 2, false);
  Grid->AddRadio(3, 3, 0, -1, &items);
  Grid->HideColumn(1);  // real column 3 shows as column 2
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const int row = c.Row;
    std::vector<int> asked;
    Grid->OnCanEditCell = [&](TObject*, int, int ACol, bool& CanEdit) {
      asked.push_back(ACol);
      if (ACol == 3) CanEdit = false;
    };
    const TRect r = Grid->CellRect(2, row);
    Apart();
    if (c.Kind == kRadioGroup) vcltest::Click(Grid, r.Left + 8, r.Top + 8);
    else vcltest::Click(Grid, r.Left + 10, (r.Top + r.Bottom) / 2);
    EXPECT_NE(std::find(asked.begin(), asked.end(), 3), asked.end()) << "column 3 was not asked";
    EXPECT_EQ(std::find(asked.begin(), asked.end(), 2), asked.end()) << "the shown column was asked";
    if (c.Kind == kRadioGroup) {
      int idx = 7;
      Grid->GetRadioIdx(3, row, idx);
      EXPECT_EQ(idx, -1) << "the refused group changed";
    } else {
      bool state = true;
      if (c.Kind == kCheck) ASSERT_TRUE(Grid->GetCheckBoxState(3, row, state));
      else state = Grid->IsRadioButtonChecked(3, row);
      EXPECT_FALSE(state) << "the refused control changed";
    }
    Grid->OnCanEditCell = nullptr;
    // Allowed, the control changes.
    Apart();
    if (c.Kind == kRadioGroup) {
      vcltest::Click(Grid, r.Left + 8, r.Top + 8);
      int idx = -1;
      Grid->GetRadioIdx(3, row, idx);
      EXPECT_EQ(idx, 0);
    } else {
      vcltest::Click(Grid, r.Left + 10, (r.Top + r.Bottom) / 2);
      bool state = false;
      if (c.Kind == kCheck) ASSERT_TRUE(Grid->GetCheckBoxState(3, row, state));
      else state = Grid->IsRadioButtonChecked(3, row);
      EXPECT_TRUE(state);
    }
  }
}

// A double click that opens the editor (edit on double click only) asks
// OnCanEditCell about the real column of the cell it lands on.
TEST_F(GridMouseTest, ADoubleClickEditAsksAboutTheRealColumn) {
  Grid->SetColCount(5);
  Grid->MouseActions()->SetEditOnDblClickOnly(true);
  Grid->HideColumn(1);  // real column 3 shows as column 2
  std::vector<int> asked;
  Grid->OnCanEditCell = [&](TObject*, int, int ACol, bool& CanEdit) {
    asked.push_back(ACol);
    if (ACol == 3) CanEdit = false;
  };
  struct TCase {
    int DisplayCol;
    int RealCol;
    bool Opens;
  };
  for (const TCase& c : {TCase{2, 3, false}, TCase{3, 4, true}}) {
    SCOPED_TRACE(testing::Message() << "column " << c.DisplayCol);
    Grid->SetEditorMode(false);
    asked.clear();
    const TPoint p = Centre(c.DisplayCol, 2);
    Apart();
    vcltest::DblClick(Grid, p.X, p.Y);
    vcltest::Pump();
    EXPECT_NE(std::find(asked.begin(), asked.end(), c.RealCol), asked.end());
    EXPECT_EQ(std::find(asked.begin(), asked.end(), c.DisplayCol), asked.end()) << "the shown column was asked";
    EXPECT_EQ(Grid->EditorMode(), c.Opens);
  }
}

// ---------------------------------------------------------------------------
// Handlers that cut the rows

// A handler of the move that cuts the rows down to the fixed row and one
// more ends the click without an index error: the cell pressed is gone,
// and the current cell stays inside the grid.
TEST_F(GridMouseTest, AMoveHandlerThatCutsTheRowsEndsTheClickQuietly) {
  using TArm = std::function<void(TKitStringGrid*, std::function<void()>)>;
  const std::pair<const char*, TArm> events[] = {
      {"OnCellChanging",
       [](TKitStringGrid* G, std::function<void()> Cut) {
         G->OnCellChanging = [Cut](TObject*, int, int, int, int, bool&) { Cut(); };
       }},
      {"OnColChanging",
       [](TKitStringGrid* G, std::function<void()> Cut) {
         G->OnColChanging = [Cut](TObject*, int, int, bool&) { Cut(); };
       }},
      {"OnRowChanging",
       [](TKitStringGrid* G, std::function<void()> Cut) {
         G->OnRowChanging = [Cut](TObject*, int, int, bool&) { Cut(); };
       }},
      {"OnSelectCell",
       [](TKitStringGrid* G, std::function<void()> Cut) {
         G->OnSelectCell = [Cut](TObject*, int, int, bool&) { Cut(); };
       }},
  };
  QStringList errors;
  const TExceptionEvent previous = Application->OnException;
  Application->OnException = [&errors](TObject*, const Exception& E) { errors << E.Message(); };
  for (const bool editing : {false, true}) {
    for (const auto& [name, arm] : events) {
      SCOPED_TRACE(std::string(name) + (editing ? " editing" : ""));
      Apart();
      Grid->SetRowCount(40);
      Grid->OnCellChanging = nullptr;
      Grid->OnColChanging = nullptr;
      Grid->OnRowChanging = nullptr;
      Grid->OnSelectCell = nullptr;
      Grid->SetOptions(editing ? Grid->Options() + TGridOptions{goEditing} : Grid->Options() - TGridOptions{goEditing});
      Grid->FocusCell(1, 1);
      bool cut = false;
      TKitStringGrid* grid = Grid;
      arm(Grid, [&cut, grid] {
        if (cut) return;
        cut = true;
        grid->SetRowCount(grid->FixedRows() + 1);
      });
      errors.clear();
      const TPoint p = Centre(3, 8);
      vcltest::Click(Grid, p.X, p.Y);
      EXPECT_TRUE(cut);
      EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral("; ")).toStdString();
      EXPECT_EQ(Grid->RowCount(), Grid->FixedRows() + 1);
      EXPECT_LT(Grid->Row(), Grid->RowCount());
      EXPECT_LT(Grid->Col(), Grid->ColCount());
    }
  }
  Application->OnException = previous;
}
