// Counts, fixed rows and columns with their *Always rules, zoom limits,
// update locking (always counted; only the redraw lock depends on the
// window), per-cell appearance writers, row colours and bad counts.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "grid/model/KitGrid.h"
#include "platform/vcl/Forms.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/harness/Harness.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace {

// NewGrid starts at 10 rows, so setting 10 fires nothing. The change from 10 to 14 fires once with
// the old and the new count. MaxRowCount keeps the highest count seen, 14, after the grid shrinks
// to 3.
TEST(GridDimensions, RowCountChangeEventOnlyOnChange) {
  auto grid = NewGrid();
  QList<QPoint> fired;
  grid->OnRowCountChange = [&](TObject*, int From, int To) { fired << QPoint(From, To); };
  grid->SetRowCount(10);
  EXPECT_TRUE(fired.isEmpty());
  grid->SetRowCount(14);
  ASSERT_EQ(fired.size(), 1);
  EXPECT_EQ(fired[0], QPoint(10, 14));
  EXPECT_EQ(grid->MaxRowCount(), 14);
  EXPECT_EQ(grid->NormalRowCount(), 14);
  grid->SetRowCount(3);
  EXPECT_EQ(grid->MaxRowCount(), 14) << "the largest count is kept";
}

// A fixed row count must stay below the row count, so asking for 3 fixed rows in a 3-row grid
// stores 2. With FixedRowAlways the 3 asked for is kept in FixedRowsMin and restored once 5 rows
// make room.
TEST(GridDimensions, FixedRowAlwaysKeepsTheWantedFixedRows) {
  auto grid = NewGrid();
  grid->SetFixedRowAlways(true);
  grid->SetRowCount(3);
  grid->SetFixedRows(3);
  EXPECT_EQ(grid->RawFixedRows(), 2);
  EXPECT_EQ(grid->FixedRows(), 2);
  EXPECT_EQ(grid->FixedRowsMin(), 3) << "the value asked for is remembered";
  grid->SetRowCount(5);
  EXPECT_EQ(grid->FixedRows(), 3) << "a larger count gives the fixed rows back";
}

// This is the column form of the rule above: 2 fixed columns in a 2-column grid give 1, and 4
// columns give back the 2 asked for.
TEST(GridDimensions, FixedColAlwaysKeepsTheWantedFixedColumns) {
  auto grid = NewGrid();
  grid->SetFixedColAlways(true);
  grid->SetColCount(2);
  grid->SetFixedCols(2);
  EXPECT_EQ(grid->FixedCols(), 1);
  grid->SetColCount(4);
  EXPECT_EQ(grid->FixedCols(), 2);
}

// FixedRowAlways changes only what FixedRows reads, which is at least 1. The stored count stays 0.
TEST(GridDimensions, FixedRowAlwaysReadsOneForNoFixedRows) {
  auto grid = NewGrid();
  grid->SetFixedRows(0);
  EXPECT_EQ(grid->FixedRows(), 0);
  grid->SetFixedRowAlways(true);
  EXPECT_EQ(grid->RawFixedRows(), 0);
  EXPECT_EQ(grid->FixedRows(), 1);
}

// With a single row the grid holds no fixed row (RawFixedRows is 0). IsFixedCell still answers
// from the wanted count of 1, so row 0 is fixed.
TEST(GridDimensions, FixedCellAnswersTheWantedCount) {
  auto grid = NewGrid();
  grid->SetFixedRowAlways(true);
  grid->SetFixedRows(1);
  grid->SetRowCount(1);
  bool fixed = false;
  grid->IsFixedCell(2, 0, fixed);
  EXPECT_TRUE(fixed) << "row 0 is fixed although the string grid holds no fixed row";
  EXPECT_EQ(grid->RawFixedRows(), 0);
}

// A width equal to DefaultColWidth is not applied, so the 30 set on column 0 survives. Any other
// width, such as 40, is written to column 0.
TEST(GridDimensions, FixedColWidthOfTheDefaultWidthChangesNothing) {
  auto grid = NewGrid();
  grid->SetColWidths(0, 30);
  grid->SetFixedColWidth(grid->DefaultColWidth());
  EXPECT_EQ(grid->ColWidths(0), 30);
  grid->SetFixedColWidth(40);
  EXPECT_EQ(grid->ColWidths(0), 40);
}

// Each step here widens column 1 by one pixel, so 20 steps give width + 20. The factor is bounded
// to -20..20. A step that would leave the range is dropped whole rather than clamped: the 21st
// step does nothing, and Zoom(-41) from 20 would reach -21, so the factor stays at 20.
TEST(GridDimensions, ZoomStaysWithinTwentySteps) {
  auto grid = NewGrid();
  const int width = grid->ColWidths(1);
  for (int i = 0; i < 21; ++i) grid->Zoom(1);
  EXPECT_EQ(grid->ZoomFactor(), 20);
  EXPECT_EQ(grid->ColWidths(1), width + 20) << "the 21st step changed nothing";
  grid->Zoom(-41);
  EXPECT_EQ(grid->ZoomFactor(), 20) << "a step past -20 is ignored";
  // ZoomReset brings the factor back to 0 and column 1 back to its width from before zooming.
  grid->ZoomReset();
  EXPECT_EQ(grid->ZoomFactor(), 0);
  EXPECT_EQ(grid->ColWidths(1), width);
}

// Zooming down by 3 leaves a 2-pixel column at 2, while column 1 ends at 61. The zoom also leaves
// no update lock behind.
TEST(GridDimensions, ZoomLeavesNarrowColumnsAlone) {
  auto grid = NewGrid();
  grid->SetColWidths(2, 2);
  grid->Zoom(-3);
  EXPECT_EQ(grid->ColWidths(2), 2);
  EXPECT_EQ(grid->ColWidths(1), 61);
  EXPECT_FALSE(grid->IsUpdating());
}

// The counter behaves the same with and without visibility. Two BeginUpdate calls count 2,
// LockUpdate still holds after one EndUpdate, and a surplus EndUpdate does not push the count
// below 0.
TEST(GridDimensions, UpdateLockAlwaysCounts) {
  const struct {
    const char* Name;
    bool Visible;
  } cases[] = {{"visible", true}, {"hidden", false}};
  for (const auto& c : cases) {
    auto grid = NewGrid();
    grid->SetVisible(c.Visible);
    grid->BeginUpdate();
    grid->BeginUpdate();
    EXPECT_TRUE(grid->IsUpdating()) << c.Name;
    EXPECT_EQ(grid->UpdateCount(), 2) << c.Name;
    grid->EndUpdate();
    EXPECT_TRUE(grid->LockUpdate()) << c.Name;
    grid->EndUpdate();
    EXPECT_FALSE(grid->IsUpdating()) << c.Name;
    grid->EndUpdate();  // one too many
    EXPECT_EQ(grid->UpdateCount(), 0) << c.Name;
  }
  // StartUpdate counts like BeginUpdate. ResetUpdate drops any count to 0 at once, here from 2.
  auto grid = NewGrid();
  grid->StartUpdate();
  grid->StartUpdate();
  EXPECT_EQ(grid->UpdateCount(), 2);
  grid->ResetUpdate();
  EXPECT_EQ(grid->UpdateCount(), 0);
  grid->SetLockUpdate(true);
  EXPECT_TRUE(grid->LockUpdate());
  grid->SetLockUpdate(false);
  EXPECT_FALSE(grid->LockUpdate());
}

// The form is shown and events are pumped so that the grid gets a window handle. Only then does a
// redraw lock reach a widget.
TEST(GridDimensions, RedrawLockFollowsTheWindowNotTheCounter) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 500, 400);
  auto grid = NewGrid();
  grid->SetParent(&form);
  form.Show();
  vcltest::Pump();
  ASSERT_TRUE(grid->HandleAllocated());

  // Begun while shown, ended while hidden: the counter returns to 0 and the
  // window redraws again, so the grid never stays frozen.
  grid->BeginUpdate();
  // With a window, BeginUpdate also freezes repainting of the underlying widget, not just the
  // counter.
  EXPECT_TRUE(grid->RedrawLocked());
  EXPECT_FALSE(grid->WidgetIfAllocated()->updatesEnabled()) << "the window stopped repainting";
  grid->SetVisible(false);
  grid->EndUpdate();
  EXPECT_FALSE(grid->IsUpdating());
  EXPECT_FALSE(grid->RedrawLocked());
  EXPECT_TRUE(grid->WidgetIfAllocated()->updatesEnabled());
  grid->SetVisible(true);

  // No per-cell repaint while updating: one invalidation at the end.
  vcltest::Pump();
  // The log records invalidations from here on. The 36 SetCells calls (rows 1..9, columns 1..4)
  // add none while updating, and EndUpdate adds exactly one.
  vcltest::TInvalidationLog log;
  grid->BeginUpdate();
  for (int r = 1; r < 10; ++r)
    for (int c = 1; c < 5; ++c) grid->SetCells(c, r, u"x"_qs);
  EXPECT_EQ(log.CountFor(grid->Handle()), 0);
  grid->EndUpdate();
  EXPECT_EQ(log.CountFor(grid->Handle()), 1);
  grid->SetParent(nullptr);
}

// The cell record stores the size as a negative height, -13 for a size of 10. FontSizes answers
// the 10 back.
TEST(GridDimensions, FontSizesWithoutAWindow) {
  auto grid = NewGrid();
  grid->SetFontSizes(1, 1, 10);
  EXPECT_EQ(grid->CellProperties(1, 1)->FontSize(), -13);
  EXPECT_EQ(grid->FontSizes(1, 1), 10);
}

// SetRowColor writes a record for each non-fixed column 1..4 of row 2. Clearing with clNone then
// frees only records whose cell has no text, object or merge. Cells (2,2) with text and (3,2) in a
// merge keep their records, now with clNone.
TEST(GridDimensions, RowColorNoneFreesPlainRecordsOnly) {
  auto grid = NewGrid();
  grid->SetRowColor(2, clRed);
  for (int c = 1; c < 5; ++c) EXPECT_EQ(grid->Colors(c, 2), clRed);
  EXPECT_FALSE(grid->HasCellProperties(0, 2)) << "fixed columns are left out";
  grid->SetCells(2, 2, u"text"_qs);
  grid->MergeCells(3, 2, 2, 1);
  grid->SetRowColor(2, clNone);
  EXPECT_FALSE(grid->HasCellProperties(1, 2)) << "an empty, objectless, unmerged cell loses its record";
  EXPECT_TRUE(grid->HasCellProperties(2, 2));
  EXPECT_EQ(grid->Colors(2, 2), clNone);
  EXPECT_TRUE(grid->IsMergedCell(3, 2));
  EXPECT_EQ(grid->Colors(3, 2), clNone);

  // Cell (2,4) gets its own green background after the row font colour is set. Clearing the row
  // font colour keeps its record and its green.
  grid->SetRowFontColor(4, clBlue);
  grid->SetColors(2, 4, clGreen);
  grid->SetRowFontColor(4, clNone);
  EXPECT_TRUE(grid->HasCellProperties(2, 4)) << "a cell with its own background keeps its record";
  EXPECT_EQ(grid->FontColors(2, 4), clNone);
  EXPECT_EQ(grid->Colors(2, 4), clGreen);
  // A record keeps the background it took from the grid when it was made,
  // so a cleared row font colour keeps it too.
  EXPECT_TRUE(grid->HasCellProperties(1, 4));
  EXPECT_EQ(grid->FontColors(1, 4), clNone);

  // Row 10 lies past rows 0..9 of the 10-row grid, and -1 is below 0. Both writers raise
  // EKitGridError naming the row.
  EXPECT_EQ(testsupport::MessageOf([&] { grid->SetRowColor(10, clRed); }),
            u"EKitGridError: Invalid row 10 accessed"_qs);
  EXPECT_EQ(testsupport::MessageOf([&] { grid->SetRowColorTo(-1, clRed); }),
            u"EKitGridError: Invalid row -1 accessed"_qs);
}

// Putting nullptr into an empty cell counts nothing. A control set into a cell is parented to the
// grid. Setting the same control into the same cell again does not count twice. Clearing the cell
// removes the control from ControlList too.
TEST(GridDimensions, CellControlCount) {
  auto grid = NewGrid();
  grid->SetCellControls(1, 1, nullptr);
  EXPECT_EQ(grid->NumCellControls(), 0);
  auto* edit = new TEdit(grid.get());  // owned by the grid
  grid->SetCellControls(1, 1, edit);
  EXPECT_EQ(grid->NumCellControls(), 1);
  EXPECT_EQ(grid->CellControls(1, 1), edit);
  EXPECT_EQ(edit->Parent(), grid.get());
  grid->SetCellControls(1, 1, edit);
  EXPECT_EQ(grid->NumCellControls(), 1) << "the same cell counts once";
  grid->SetCellControls(1, 1, nullptr);
  EXPECT_EQ(grid->NumCellControls(), 0);
  EXPECT_EQ(grid->ControlList()->Count(), 0);
}

// TopRow accepts only non-fixed rows inside 0..19, so 0 and 20 leave it at 5. The mixer factor is
// clamped to 0..100, turning 150 into 100 and -5 into 0.
TEST(GridDimensions, SimpleSettersAndTheirLimits) {
  auto grid = NewGrid();
  grid->SetRowCount(20);
  grid->SetTopRow(5);
  EXPECT_EQ(grid->TopRow(), 5);
  grid->SetTopRow(0);
  EXPECT_EQ(grid->TopRow(), 5) << "a fixed row as top row is ignored";
  grid->SetTopRow(20);
  EXPECT_EQ(grid->TopRow(), 5) << "a row past the end is ignored";
  grid->SetSelectionColorMixerFactor(150);
  EXPECT_EQ(grid->SelectionColorMixerFactor(), 100);
  grid->SetSelectionColorMixerFactor(-5);
  EXPECT_EQ(grid->SelectionColorMixerFactor(), 0);
  // Leaving spreadsheet mode keeps selection rectangle, resizer, range selection and editing
  // switched on.
  grid->SetSpreadSheet(false);
  EXPECT_TRUE(grid->SelectionRectangle());
  EXPECT_TRUE(grid->SelectionResizer());
  EXPECT_TRUE(grid->Options().Contains(goRangeSelect));
  EXPECT_TRUE(grid->Options().Contains(goEditing));
  const struct {
    TVAlignment Value;
    int Flag;
  } valign[] = {{vtaTop, 0}, {vtaCenter, 4}, {vtaBottom, 8}};
  for (const auto& v : valign) {
    grid->SetVAlignment(v.Value);
    EXPECT_EQ(grid->VAlignFlag(), v.Flag);
  }
  grid->SetVDXGradientFrom(clBtnFace);
  EXPECT_EQ(grid->VDXGradientFrom(), ColorToRGB(clBtnFace)) << "a system colour is resolved when set";
  grid->SetShowSelection(false);
  EXPECT_FALSE(grid->ShowSelection());
}

// Each bad value raises the message listed. The trailing checks show that the failed calls left
// the grid at 10 rows and 1 fixed row. A fixed count equal to the row count (10) is refused.
// Column 5 and index 9 lie outside the grid's columns.
TEST(GridDimensions, BadCountsGiveClearErrors) {
  auto grid = NewGrid();
  const struct {
    const char* Name;
    std::function<void()> Action;
    const char* Message;
  } cases[] = {
      {"negative rows", [&] { grid->SetRowCount(-1); }, "EKitGridError: Invalid row count -1"},
      {"negative columns", [&] { grid->SetColCount(-4); }, "EKitGridError: Invalid column count -4"},
      {"negative fixed rows", [&] { grid->SetFixedRows(-1); }, "EKitGridError: Invalid fixed row count -1"},
      {"negative fixed columns", [&] { grid->SetFixedCols(-2); }, "EKitGridError: Invalid fixed column count -2"},
      {"fixed rows at the count", [&] { grid->SetFixedRows(10); },
       "EInvalidGridOperation: Fixed row count must be less than row count"},
      {"column width outside", [&] { grid->SetColWidths(5, 10); }, "EInvalidGridOperation: Grid index out of range"},
      {"all column widths outside", [&] { grid->SetAllColWidths(9, 10); },
       "EListError: List index out of bounds (9)"},
  };
  for (const auto& c : cases) EXPECT_EQ(testsupport::MessageOf(c.Action), QString::fromUtf8(c.Message)) << c.Name;
  EXPECT_EQ(grid->RowCount(), 10);
  EXPECT_EQ(grid->FixedRows(), 1);
}

// Asking for 0 rows leaves 1 row and drops the fixed rows to 0. One column likewise leaves no
// fixed column. So cell (0,0) is an ordinary cell that takes text and a row colour, and a 3×3
// merge from it is clipped to the single cell, which leaves nothing merged.
TEST(GridDimensions, CountsOfZeroAndOne) {
  auto grid = NewGrid();
  grid->SetRowCount(0);
  EXPECT_EQ(grid->RowCount(), 1) << "the framework keeps one row";
  EXPECT_EQ(grid->FixedRows(), 0);
  grid->SetColCount(1);
  EXPECT_EQ(grid->ColCount(), 1);
  EXPECT_EQ(grid->FixedCols(), 0);
  grid->SetCells(0, 0, u"only"_qs);
  EXPECT_EQ(grid->Cells(0, 0), u"only"_qs);
  grid->SetRowColor(0, clRed);
  EXPECT_EQ(grid->Colors(0, 0), clRed);
  grid->MergeCells(0, 0, 3, 3);
  EXPECT_FALSE(grid->IsMergedCell(0, 0)) << "clipped to one cell";
}

// In column-preview style, showing the footer adds one row (10 to 11). Showing it again adds none,
// and hiding removes it.
TEST(GridDimensions, FloatingFooterAddsItsRowOnce) {
  auto grid = NewGrid();
  grid->FloatingFooter()->SetFooterStyle(fsColumnPreview);
  grid->FloatingFooter()->SetVisible(true);
  EXPECT_EQ(grid->RowCount(), 11);
  grid->FloatingFooter()->SetVisible(true);
  EXPECT_EQ(grid->RowCount(), 11);
  grid->FloatingFooter()->SetVisible(false);
  EXPECT_EQ(grid->RowCount(), 10);

  // In the default style the footer takes the grid's last row instead of adding one. The count
  // stays 10, and the text written into row 9 becomes footer text.
  auto fixed = NewGrid();
  fixed->SetCells(2, 9, u"sum"_qs);
  fixed->FloatingFooter()->SetVisible(true);
  EXPECT_EQ(fixed->FixedFooters(), 1);
  EXPECT_TRUE(fixed->HideLastRow());
  EXPECT_EQ(fixed->RowCount(), 10);
  // The footer row moves with the row count.
  fixed->SetRowCount(12);
  EXPECT_EQ(fixed->GridCells(2, 11), u"sum"_qs);
  EXPECT_EQ(fixed->GridCells(2, 9), QString());
  // A column has no footer calculation until one is set.
  EXPECT_EQ(fixed->FloatingFooter()->GetColumnCalc(2), acNONE);
  fixed->FloatingFooter()->SetColumnCalc(2, acSUM);
  EXPECT_EQ(fixed->FloatingFooter()->GetColumnCalc(2), acSUM);
}

// A row's unsorted cell: searched in the sort cross-reference when that
// reaches the row, else the row itself (rows below the sorted ones never
// moved).
TEST(GridDimensions, UnSortedCellsFollowTheCrossReference) {
  struct TCase {
    std::vector<int> XRef;
    int Row;
    int Expected;  // the row whose text UnSortedCells answers
  };
  // UnSortedCells answers the row i whose entry XRef[i] holds the asked row. With {0, 3, 1, 2},
  // row 3 is held by entry 1, so "r1" is answered, and row 2 is held by entry 3. Rows 4 and 7 lie
  // past the four entries and answer themselves, as does every row of an empty list.
  const TCase cases[] = {
      {{}, 0, 0},           {{}, 5, 5},           {{0, 3, 1, 2}, 3, 1}, {{0, 3, 1, 2}, 2, 3},
      {{0, 3, 1, 2}, 4, 4}, {{0, 3, 1, 2}, 7, 7}, {{0, 2, 1}, 5, 5},    {{0, 2, 1}, 3, 3},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(testing::Message() << "row " << tc.Row << " of " << tc.XRef.size() << " entries");
    auto g = NewGrid();
    // Column 1 of each row holds "r" plus its row number, so the answer names the row it was read
    // from.
    for (int r = 0; r < g->RowCount(); ++r) g->SetCells(1, r, QStringLiteral("r%1").arg(r));
    // The list is cleared first so that each case starts from exactly its own entries.
    g->SortRowXRef()->Clear();
    for (int v : tc.XRef) g->SortRowXRef()->Add(v);
    EXPECT_EQ(g->UnSortedCells(1, tc.Row), QStringLiteral("r%1").arg(tc.Expected));
    // SetUnSortedCells writes through the same lookup, landing in the Expected row.
    g->SetUnSortedCells(2, tc.Row, QStringLiteral("set"));
    EXPECT_EQ(g->Cells(2, tc.Expected), QStringLiteral("set"));
  }
}

// An object given to a cell of a hidden row lands in a record kept with the
// row copy; that record carries the cell's look as a record made on demand
// for a shown cell does, and the object comes back when the row shows again.
TEST(GridDimensions, ObjectsOfHiddenRowsKeepTheCellsLook) {
  struct TCase {
    const char* Name;
    std::function<void(TKitStringGrid&)> Setup;
  };
  const TCase cases[] = {
      {"right aligned, red text",
       [](TKitStringGrid& g) {
         g.SetDefaultAlignment(taRightJustify);
         g.Font()->SetColor(clRed);
       }},
      {"centred, blue cells, bold font",
       [](TKitStringGrid& g) {
         g.SetDefaultAlignment(taCenter);
         g.SetColor(clBlue);
         g.Font()->SetStyle(TFontStyles{fsBold});
       }},
      {"no word wrap, another font",
       [](TKitStringGrid& g) {
         g.SetWordWrap(false);
         g.Font()->SetName(QStringLiteral("Courier New"));
         g.Font()->SetHeight(-17);
       }},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    auto g = NewGrid();
    tc.Setup(*g);
    // The reference: a record made on demand for a shown cell of the same
    // column.
    TCellProperties* reference = g->GetCellProperties(1, 6);
    g->HideRow(3);
    ASSERT_TRUE(g->IsHiddenRow(3));
    TObject payload;
    g->SetAllObjects(1, 3, &payload);
    EXPECT_EQ(g->AllObjects(1, 3), &payload);
    // GetCellPropertiesEx reaches the record kept for a cell of a hidden row. The cast checks that
    // it really is a TCellProperties.
    auto* rec = dynamic_cast<TCellProperties*>(g->GetCellPropertiesEx(1, 3));
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->CellObject(), &payload);
    EXPECT_EQ(rec->Alignment(), reference->Alignment());
    EXPECT_EQ(rec->FontColor(), reference->FontColor());
    EXPECT_EQ(rec->FontName(), reference->FontName());
    EXPECT_EQ(rec->FontSize(), reference->FontSize());
    EXPECT_EQ(rec->FontStyle(), reference->FontStyle());
    EXPECT_EQ(rec->BrushColor(), reference->BrushColor());
    EXPECT_EQ(rec->WordWrap(), reference->WordWrap());
    // A second object replaces the first in the same record.
    TObject other;
    // A second object reuses the existing record rather than making a new one.
    g->SetAllObjects(1, 3, &other);
    EXPECT_EQ(g->GetCellPropertiesEx(1, 3), rec);
    // Showing the row again brings back the last object set and the record's alignment.
    g->UnHideRow(3);
    EXPECT_EQ(g->AllObjects(1, 3), &other);
    EXPECT_EQ(g->GetCellProperties(1, 3)->Alignment(), reference->Alignment());
  }
}

}  // namespace
