// The string grid's cells, objects and Rows/Cols views through the grid;
// line moves and deletes; the updating flag; and bad input to every setter
// (a clear error or the documented clamp, nothing changed by a refusal).

#include <QCoreApplication>

#include "platform/rtl/StringList.h"
#include "tests/platform/vcl/GridsTestSupport.h"

using namespace vcltest;
using testsupport::MessageOf;

namespace {

// Joins the first Cols cells of a row with spaces, writing "-" for an empty cell so every position
// stays visible; a row holding a0, nothing and c0 reads "a0 - c0 ...". The default of 5 is the
// grid's default column count.
QString RowText(TStringGrid* Grid, int Row, int Cols = 5) {
  QStringList cells;
  for (int c = 0; c < Cols; ++c) cells << (Grid->Cells(c, Row).isEmpty() ? QStringLiteral("-") : Grid->Cells(c, Row));
  return cells.join(u' ');
}

// Each cell gets its column's letter and its row's number, so column 2 of row 3 holds "c3" and a
// moved line still shows where it came from.
void FillCells(TStringGrid* Grid, int Cols, int Rows) {
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Cols; ++c) Grid->SetCells(c, r, QStringLiteral("%1%2").arg(QChar(u'a' + c)).arg(r));
}

}  // namespace

// Writing at (20, 30) on a 5 x 5 grid, then shrinking and growing RowCount, shows that the store
// is not bounded or cleared by the counts.
TEST(GridsStore, CellsBeyondTheCountsStayThroughShrinkingAndGrowing) {
  TStringGrid grid(nullptr);
  TObject marker;
  grid.SetCells(20, 30, QStringLiteral("far"));  // far beyond 5 x 5
  grid.SetObjects(20, 30, &marker);
  EXPECT_EQ(grid.Cells(20, 30), QStringLiteral("far"));
  grid.SetCells(1, 4, QStringLiteral("last row"));
  grid.SetRowCount(3);
  // Row 4 lies outside RowCount 3 here, yet its text is unchanged: shrinking hides lines rather
  // than erasing them.
  EXPECT_EQ(grid.Cells(1, 4), QStringLiteral("last row"));  // still addressable
  grid.SetRowCount(5);
  EXPECT_EQ(grid.Cells(1, 4), QStringLiteral("last row"));
  // Objects are reachable whatever the counts, for whoever owns them.
  std::vector<TObject*> objects;
  // A separate grid, so that the only stored object is the one at (40, 2000), far past both
  // counts.
  TProbeGrid probe(nullptr);
  probe.SetObjects(40, 2000, &marker);
  probe.SetRowCount(2);
  // The enumeration must visit that object exactly once even with RowCount lowered to 2.
  probe.EnumStoredObjects([&](int, int, TObject* o) { objects.push_back(o); });
  EXPECT_EQ(objects, (std::vector<TObject*>{&marker}));
  // The raw members are the same store.
  grid.SetRawCells(0, 0, QStringLiteral("raw"));
  EXPECT_EQ(grid.Cells(0, 0), QStringLiteral("raw"));
  EXPECT_EQ(grid.RawObjects(20, 30), &marker);
}

TEST(GridsStore, MovesCarryCellsWidthsAndTheCurrentCell) {
  TProbeGrid grid(nullptr);
  FillCells(&grid, 5, 5);
  grid.SetColWidths(1, 11);
  // Makes (1, 2) current before the moves so the test can see the current cell follow its lines.
  grid.MoveCurrent(1, 2, true, false);
  QStringList moved;
  grid.OnColumnMoved = [&](TObject*, int f, int t) { moved << QStringLiteral("col %1>%2").arg(f).arg(t); };
  grid.OnRowMoved = [&](TObject*, int f, int t) { moved << QStringLiteral("row %1>%2").arg(f).arg(t); };
  // Column 1 is taken out and put back at 3, and columns 2 and 3 shift left: a b c d e becomes a c
  // d b e. Its width of 11 and the current column 1 both end up at index 3.
  grid.MoveColumn(1, 3);
  EXPECT_EQ(RowText(&grid, 0), "a0 c0 d0 b0 e0");
  EXPECT_EQ(grid.ColWidths(3), 11);
  EXPECT_EQ(grid.Col(), 3);  // the current cell went with its column
  // Row 4 is inserted at 1 and rows 1..3 shift down one, so the current row 2 becomes 3.
  grid.MoveRow(4, 1);
  EXPECT_EQ(RowText(&grid, 1), "a4 c4 d4 b4 e4");
  EXPECT_EQ(grid.Row(), 3);
  // Each move fires its own event once, with its from and to indices, in call order.
  EXPECT_EQ(moved, (QStringList{"col 1>3", "row 4>1"}));
  // Delete: the line moves to the end and the count drops; its cells stay
  // beyond the count.
  grid.DeleteRow(1);
  EXPECT_EQ(grid.RowCount(), 4);
  EXPECT_EQ(RowText(&grid, 1), "a1 c1 d1 b1 e1");
  EXPECT_EQ(RowText(&grid, 4), "a4 c4 d4 b4 e4");
  // Column 0 goes to the end: c d b e a. RowText still reads five columns, so it shows column 4
  // beyond the new count.
  grid.DeleteColumn(0);
  EXPECT_EQ(grid.ColCount(), 4);
  EXPECT_EQ(RowText(&grid, 0), "c0 d0 b0 e0 a0");
}

TEST(GridsStore, RowsAndColsViewsCarryTextsAndObjectsTogether) {
  TStringGrid grid(nullptr);
  TObject one, two;
  TStringList list;
  list.AddObject(QStringLiteral("x"), &one);
  list.AddObject(QStringLiteral("y"), &two);
  list.Add(QStringLiteral("z"));
  // Assign copies the list's texts and objects in order into cells 0..2 of row 2.
  grid.Rows(2)->Assign(&list);
  EXPECT_EQ(grid.Cells(0, 2), QStringLiteral("x"));
  EXPECT_EQ(grid.Objects(1, 2), &two);
  EXPECT_EQ(grid.Cells(2, 2), QStringLiteral("z"));
  TStrings* col = grid.Cols(1);
  // A column view has one entry per row, so its Count is RowCount, 5.
  EXPECT_EQ(col->Count(), 5);
  EXPECT_EQ(col->Strings(2), QStringLiteral("y"));
  EXPECT_EQ(col->Objects(2), &two);
  // A list longer than the line: the line's count is copied.
  for (int i = 0; i < 10; ++i) list.Add(QString::number(i));
  // The list now has 13 entries; only ColCount of them (x, y, z, 0, 1) land in row 3, so cell 4 is
  // "1" and cell 5 stays empty.
  grid.SetRows(3, &list);
  EXPECT_EQ(grid.Cells(4, 3), QStringLiteral("1"));
  EXPECT_EQ(grid.Cells(5, 3), QString());
  // CommaText reads the line; Add fills the first empty cell.
  EXPECT_EQ(grid.Rows(2)->CommaText(), QStringLiteral("x,y,z,,"));
  // Cells 0..2 are filled, so "w" takes cell 3 and its index is returned. An empty text is stored
  // as " " so cell 4 counts as filled, and with no empty cell left Add returns -1.
  EXPECT_EQ(grid.Rows(2)->Add(QStringLiteral("w")), 3);
  EXPECT_EQ(grid.Rows(2)->Add(QString()), 4);
  EXPECT_EQ(grid.Cells(4, 2), QStringLiteral(" "));
  EXPECT_EQ(grid.Rows(2)->Add(QStringLiteral("full")), -1);
  // Clear empties both the texts and the objects of the line.
  grid.Rows(2)->Clear();
  EXPECT_EQ(grid.Cells(0, 2), QString());
  EXPECT_EQ(grid.Objects(0, 2), nullptr);
  // A view of a row beyond the count reads and writes the store.
  grid.Rows(100)->SetStrings(1, QStringLiteral("beyond"));
  EXPECT_EQ(grid.Cells(1, 100), QStringLiteral("beyond"));
  // The view is the grid's, one per line.
  EXPECT_EQ(grid.Rows(2), grid.Rows(2));
}

TEST_F(GridFormTest, WritesRepaintTheirCellUnlessUpdating) {
  TInvalidationLog log;
  // With the fixture's 50 x 20 cells and line of 1, cell (2, 2) starts at 51 x 2 = 102 and 21 x 2
  // = 42. Its rectangle takes in the line after it, 102 + 50 + 1 = 153 and 42 + 20 + 1 = 63.
  Grid->SetCells(2, 2, QStringLiteral("x"));
  EXPECT_EQ(log.CountFor(Grid->Handle()), 1);
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].Rect, TRect(102, 42, 153, 63));  // the cell with its lines
  log.Clear();
  // While updating, neither cell writes nor an explicit InvalidateCell invalidate anything, and
  // clearing the flag queues no repaint of its own.
  Grid->SetUpdating(true);
  for (int i = 0; i < 50; ++i) Grid->SetCells(i % 5, i / 5, QStringLiteral("bulk"));
  Grid->InvalidateCell(1, 1);
  EXPECT_EQ(log.CountFor(Grid->Handle()), 0);
  Grid->SetUpdating(false);
  // A cell out of view invalidates nothing either.
  Grid->SetCells(9, 1, QStringLiteral("hidden"));
  EXPECT_EQ(log.CountFor(Grid->Handle()), 0);
  // Views bracket their bulk writes.
  TStringList list;
  list.SetCommaText(QStringLiteral("a,b,c,d,e"));
  // Five cell writes produce one invalidation: Assign sets the updating flag around its writes,
  // repaints once and leaves the flag cleared.
  Grid->Rows(1)->Assign(&list);
  EXPECT_EQ(log.CountFor(Grid->Handle()), 1);  // one repaint at the end
  EXPECT_FALSE(Grid->Updating());
}

// --- bad input --------------------------------------------------------------------

TEST(GridsBadInput, EverySetterRefusesClearlyOrClampsAsDocumented) {
  TProbeGrid grid(nullptr);
  grid.SetCells(1, 1, QStringLiteral("keep"));
  // Most refusals share this message, in the "Class: message" form that MessageOf produces.
  const char* range = "EInvalidGridOperation: Grid index out of range";
  struct TCase {
    const char* Name;
    std::function<void()> Call;
    QString Message;  // empty: no error
  };
  // Every entry must raise exactly its message. FixedCols equal to ColCount is refused here, while
  // the clamp test shows SetColCount lowering FixedCols instead.
  const TCase cases[] = {
      {"FixedCols -1", [&] { grid.SetFixedCols(-1); }, range},
      {"FixedCols = ColCount", [&] { grid.SetFixedCols(5); },
       "EInvalidGridOperation: Fixed column count must be less than column count"},
      {"FixedRows = RowCount", [&] { grid.SetFixedRows(5); },
       "EInvalidGridOperation: Fixed row count must be less than row count"},
      {"FixedRows -3", [&] { grid.SetFixedRows(-3); }, range},
      {"ColCount too large", [&] { grid.SetColCount(70000); }, "EInvalidGridOperation: Grid too large for operation"},
      {"RowCount too large", [&] { grid.SetRowCount(1 << 25); }, "EInvalidGridOperation: Grid too large for operation"},
      {"ColWidths(-1)", [&] { grid.ColWidths(-1); }, range},
      {"ColWidths(ColCount)", [&] { grid.SetColWidths(5, 10); }, range},
      {"RowHeights(99)", [&] { grid.SetRowHeights(99, 10); }, range},
      {"TabStops(-1)", [&] { grid.SetTabStops(-1, false); }, range},
      {"Col -1", [&] { grid.SetCol(-1); }, range},
      {"Col = ColCount", [&] { grid.SetCol(5); }, range},
      {"Row 100", [&] { grid.SetRow(100); }, range},
      {"MoveCurrent into nowhere", [&] { grid.MoveCurrent(2, -2, true, true); }, range},
      {"Selection past the parking cell", [&] { grid.SetSelection(TGridRect{1, 1, 6, 2}); }, range},
      {"Selection negative", [&] { grid.SetSelection(TGridRect{-1, 1, 2, 2}); }, range},
      {"MoveColumn to 5", [&] { grid.MoveColumn(1, 5); }, range},
      {"MoveRow from -1", [&] { grid.MoveRow(-1, 2); }, range},
      {"DeleteRow(7)", [&] { grid.DeleteRow(7); }, range},
      {"ScrollBars out of the enumeration", [&] { grid.SetScrollBars(TScrollStyle(9)); }, range},
      {"BorderStyle of a form", [&] { grid.SetBorderStyle(bsDialog); }, range},
      {"Cells(-1, 0)", [&] { grid.Cells(-1, 0); }, "EStringListError: List index out of bounds (-1)"},
      {"Cells(0, -5) write", [&] { grid.SetCells(0, -5, QStringLiteral("x")); },
       "EStringListError: List index out of bounds (-5)"},
      {"Objects beyond the store", [&] { grid.SetObjects(65536, 0, nullptr); },
       "EStringListError: List index out of bounds (65536)"},
      {"Rows(-1)", [&] { grid.Rows(-1); }, "EStringListError: List index out of bounds (-1)"},
      {"Rows(1)[5]", [&] { grid.Rows(1)->Strings(5); }, "EStringListError: List index out of bounds (5)"},
      {"Cols(1)[-1] write", [&] { grid.Cols(1)->SetStrings(-1, QStringLiteral("x")); },
       "EStringListError: List index out of bounds (-1)"},
      {"Rows(1).Insert", [&] { grid.Rows(1)->Insert(0, QStringLiteral("x")); },
       "EInvalidGridOperation: Cannot insert or delete rows from grid"},
      {"Cols(1).Delete", [&] { grid.Cols(1)->Delete(0); },
       "EInvalidGridOperation: Cannot insert or delete rows from grid"},
  };
  // Every case runs against the same grid, so a refused call that changed anything would also
  // break the checks of the cases after it.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(MessageOf(c.Call), c.Message);
    // Nothing changed.
    EXPECT_EQ(grid.ColCount(), 5);
    EXPECT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(grid.FixedCols(), 1);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(grid.Selection(), (TGridRect{1, 1, 1, 1}));
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("keep"));
  }
}

// Unlike the refusals, these inputs must be taken without an exception and adjusted: counts below
// 1 become 1, widths are held to 0..32767 except that a negative width hides the column, and
// LeftCol and TopRow stay within the fixed lines and the last full view.
TEST(GridsBadInput, ClampsForCountsSizesAndTheView) {
  struct TCase {
    const char* Name;
    std::function<void(TProbeGrid&)> Set;
    std::function<QString(TProbeGrid&)> Read;
    QString Expected;
  };
  const TCase cases[] = {
      {"ColCount 0 becomes 1, FixedCols 0", [](auto& g) { g.SetColCount(0); },
       [](auto& g) { return QStringLiteral("%1 %2").arg(g.ColCount()).arg(g.FixedCols()); }, "1 0"},
      {"RowCount -5 becomes 1, FixedRows 0", [](auto& g) { g.SetRowCount(-5); },
       [](auto& g) { return QStringLiteral("%1 %2").arg(g.RowCount()).arg(g.FixedRows()); }, "1 0"},
      {"count at FixedX lowers it",
       [](auto& g) {
         // Fixed 3 and then a count of 3 lowers FixedCols to 2, one below the count, where
         // SetFixedCols(5) on a count of 5 is refused.
         g.SetFixedCols(3);
         g.SetColCount(3);
       },
       [](auto& g) { return QStringLiteral("%1 %2").arg(g.ColCount()).arg(g.FixedCols()); }, "3 2"},
      {"count 1 with a fixed row", [](auto& g) { g.SetRowCount(1); },
       [](auto& g) { return QStringLiteral("%1 %2 %3").arg(g.RowCount()).arg(g.FixedRows()).arg(g.Row()); }, "1 0 0"},
      {"shrinking pulls the current cell in",
       [](auto& g) {
         // With the current cell at (4, 4), dropping to 3 columns pulls it to the last column, 2,
         // and the selection collapses onto (2, 4).
         g.MoveCurrent(4, 4, true, false);
         g.SetColCount(3);
       },
       [](auto& g) { return QStringLiteral("%1,%2 %3").arg(g.Col()).arg(g.Row()).arg(SelText(g.Selection())); },
       "2,4 2,4-2,4"},
      {"negative default width", [](auto& g) { g.SetDefaultColWidth(-3); },
       [](auto& g) { return QString::number(g.ColWidths(2)); }, "0"},
      {"huge width", [](auto& g) { g.SetColWidths(2, 1 << 30); },
       [](auto& g) { return QString::number(g.ColWidths(2)); }, "32767"},
      {"negative width hides", [](auto& g) { g.SetColWidths(2, -7); },
       [](auto& g) { return QString::number(g.ColWidths(2)); }, "-7"},
      {"negative line width", [](auto& g) { g.SetGridLineWidth(-2); },
       [](auto& g) { return QString::number(g.GridLineWidth()); }, "0"},
      {"LeftCol below the fixed", [](auto& g) { g.SetLeftCol(-5); },
       [](auto& g) { return QString::number(g.LeftCol()); }, "1"},
      {"LeftCol beyond the grid", [](auto& g) { g.SetLeftCol(1000); },
       [](auto& g) { return QString::number(g.LeftCol()); }, "4"},
      {"TopRow beyond the grid", [](auto& g) { g.SetTopRow(99); },
       [](auto& g) { return QString::number(g.TopRow()); }, "4"},
      {"selection parked beyond the last cell", [](auto& g) { g.SetSelection(TGridRect{5, 5, 5, 5}); },
       [](auto& g) { return SelText(g.Selection()); }, "5,5-5,5"},
      {"FixedCols resets the current cell",
       [](auto& g) {
         // Changing FixedCols puts the current cell back on the first scrolled cell, (2, 1), and
         // LeftCol follows to 2.
         g.MoveCurrent(3, 3, true, false);
         g.SetFixedCols(2);
       },
       [](auto& g) { return QStringLiteral("%1,%2 %3").arg(g.Col()).arg(g.Row()).arg(g.LeftCol()); }, "2,1 2"},
      {"deleting the last scrolled row", [](auto& g) {
         // With FixedRows 1 and RowCount 2, row 1 is the only scrolled row; deleting it is
         // refused, leaving the count at 2 and the cell untouched.
         g.SetRowCount(2);
         g.SetCells(0, 1, QStringLiteral("stays"));
       },
       [](auto& g) {
         return MessageOf([&] { g.DeleteRow(1); }) + u' ' + QString::number(g.RowCount()) + u' ' + g.Cells(0, 1);
       },
       "EInvalidGridOperation: Too many rows or columns deleted 2 stays"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh grid per case keeps one clamp from affecting the next.
    TProbeGrid grid(nullptr);
    // MessageOf returns "no exception" when the call throws nothing.
    EXPECT_EQ(MessageOf([&] { c.Set(grid); }), QStringLiteral("no exception"));
    EXPECT_EQ(c.Read(grid), c.Expected);
  }
}

TEST_F(GridFormTest, BadMessagesAndStrayInputChangeNothing) {
  const TGridRect sel = Grid->Selection();
  // Unknown scroll codes, out-of-range thumb positions, a timer that is not
  // the grid's.
  Grid->Perform(WM_HSCROLL, MAKEWPARAM(99, 0), 0);
  Grid->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0xFFFF), 0);
  EXPECT_EQ(Grid->TopRow(), 1);  // negative 16-bit position: the first row
  Grid->Perform(WM_TIMER, 1, 0);
  Grid->Perform(WM_TIMER, 12345, 0);
  EXPECT_EQ(Grid->Selection(), sel);
  // A release without a press, a move with the button up.
  MouseUp(Grid, 60, 30);
  MouseMove(Grid, 300, 300);
  EXPECT_EQ(Grid->GridState(), gsNormal);
  // Cancel mode ends a sizing drag half way.
  Grid->SetOptions(Grid->Options() + TGridOptions{goColSizing});
  // x = 152 is the line after column 2, which spans 102..151, so the press starts sizing column 2.
  MouseDown(Grid, 152, 10);
  EXPECT_EQ(Grid->GridState(), gsColSizing);
  Grid->Perform(WM_CANCELMODE, 0, 0);
  EXPECT_EQ(Grid->GridState(), gsNormal);
  // Once cancel mode has ended the drag, this release resizes nothing and column 2 keeps its 50.
  MouseUp(Grid, 190, 10);
  EXPECT_EQ(Grid->ColWidths(2), 50);
}
