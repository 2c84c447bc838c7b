// The grid driven through the input path (keys to the focus window, clicks
// at a point of the form, on the manual clock) on rules that need the whole
// path to show: the expand button's toggle, the cells of a rectangular
// selection, one changing event per move, the timers a freed grid leaves
// behind, the keys the grid claims from its form, the editors and arrows of
// a right-to-left grid, picks taken off a large disjunct selection, the text
// editor over a merged area, Down on the last row while editing, and the
// pop-up tool bar after the pointer left over it.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <functional>
#include <memory>

#include "grid/KitGridPopup.h"
#include "grid/interaction/KitGridCellEditors.h"
#include "grid/interaction/KitGridEditLink.h"
#include "grid/interaction/KitGridInplaceEdit.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridBiDi.h"
#include "grid/model/KitGridCellGraphic.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win32/Scheduler.h"
#include "tests/harness/GridFormFixture.h"
#include "tests/harness/Harness.h"

namespace {

// 64 x 22 pixel cells (one fixed row and column), 6 columns, 12 rows, left
// to right, on the manual clock.
class GridInputRules : public gridformtest::MouseGridFixture {
 protected:
  // Asks the fixture for 12 rows (0 to 11, row 0 fixed), left to right. Several tests lean on that
  // count: row 11 is the last row for Down and Tab at the end, and one appended or inserted row
  // makes 13.
  GridInputRules() : MouseGridFixture(12, bdLeftToRight) {}
  // The cell's rectangle as ClientOf maps it, halved with integer division: a cell spanning x
  // 64..128 and y 22..44 gives the point (96, 33). Clicking at the middle keeps the press off the
  // cell's edges and grid lines.
  TPoint Centre(int ACol, int ARow) {
    const TRect r = ClientOf(*Grid, Grid->CellRect(ACol, ARow));
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  // Apart runs before every click the tests make through here, and the pump afterwards lets the
  // messages the click caused be handled before the test reads the grid's state.
  void ClickAt(TPoint P) {
    Apart();
    vcltest::Click(Grid, P.X, P.Y);
    vcltest::Pump();
  }
  // Clicks the middle of the cell as Centre computes it, so callers name cells, not pixels.
  void ClickCell(int ACol, int ARow) { ClickAt(Centre(ACol, ARow)); }
  // Sends the key to the focus window and pumps, so the grid has finished handling the key before
  // the next assertion.
  void Press(WORD Vk, TShiftState Shift = TShiftState()) {
    vcltest::Key(Vk, Shift);
    vcltest::Pump();
  }
};

// The same grid right to left.
class GridInputRulesRightToLeft : public GridInputRules {
 protected:
  // The base SetUp builds the grid left to right first; the mode is switched afterwards and
  // pumped, so Centre and CellRect already report the mirrored layout when a test starts.
  void SetUp() override {
    GridInputRules::SetUp();
    Grid->SetBiDiMode(bdRightToLeft);
    vcltest::Pump();
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// The expand button

TEST_F(GridInputRules, EachClickOnTheExpandButtonTogglesTheRowHeightAndTheChevron) {
  // An expand button in cell (1, 2); 80 is the row height the steps below expect while it is
  // expanded.
  Grid->AddExpand(1, 2, 80);
  std::vector<bool> reported;
  // Each report must name cell (1, 2); the state passed is kept in order so every click can be
  // matched to exactly one report.
  Grid->OnExpandClick = [&](TObject*, int ACol, int ARow, bool Expanded) {
    EXPECT_EQ(ACol, 1);
    EXPECT_EQ(ARow, 2);
    reported.push_back(Expanded);
  };
  // The collapsed height is the fixture's 22 px row; the second step expects the row to return to
  // it.
  const int collapsed = Grid->RowHeights(2);
  ASSERT_EQ(collapsed, 22);
  // Read anew before each click instead of once, because the row's height differs from one step to
  // the next.
  const auto buttonCentre = [&] {
    const TRect b = Grid->GetExpandRect(1, 2);
    return TPoint((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
  };
  // Pumps first so the repaint after the click is on screen, then grabs the button's rectangle
  // with a margin: 1 px to the left, 2 px above, and 2 px added to each size.
  const auto chevron = [&] {
    vcltest::Pump();
    const TRect b = Grid->GetExpandRect(1, 2);
    return vcltest::Grab(Grid).copy(b.Left - 1, b.Top - 2, b.Width() + 2, b.Height() + 2);
  };
  std::vector<QImage> looks;
  struct TStep {
    bool Expanded;
    int Height;
  };
  // Open, close, open: pictures 0 and 2 are both of the open state and picture 1 of the closed
  // one, which the two checks after the loop compare.
  const TStep steps[] = {{true, 80}, {false, collapsed}, {true, 80}};
  int n = 0;
  for (const TStep& s : steps) {
    SCOPED_TRACE(n);
    ClickAt(buttonCentre());
    ++n;
    // One report per click; a click that reported twice would push the count past n.
    ASSERT_EQ(int(reported.size()), n);
    EXPECT_EQ(reported.back(), s.Expanded);
    EXPECT_EQ(Grid->GetExpandState(1, 2), s.Expanded);
    EXPECT_EQ(Grid->RowHeights(2), s.Height);
    const TCellGraphic* g = Grid->GetCellGraphic(1, 2);
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->CellBoolean()) << "the button is drawn up again after the release";
    looks.push_back(chevron());
  }
  // (Each picture with the pointer resting on the button.)
  EXPECT_TRUE(looks[0] != looks[1]) << "the chevron does not turn";
  EXPECT_TRUE(looks[0] == looks[2]) << "the open chevron looks different each time";
}

TEST_F(GridInputRules, ACustomEditorWithADropDownShowsTheComboButton) {
  // The link is given to the grid, and column 2 asks for the custom editor, so only that column's
  // cells can use the link's drop-down.
  auto link = std::make_unique<TEditLink>(nullptr);
  Grid->SetEditLink(link.get());
  Grid->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& AEditor) {
    if (ACol == 2) AEditor = edCustom;
  };
  struct TCase {
    bool AlwaysVisible;
    bool DropDown;
    bool Combo;
  };
  // The combo button needs both: DropDownAlwaysVisible on and a link that reports a drop-down.
  // Turning either off gives no button. Column 3 keeps the default editor and never has one.
  for (const TCase c : {TCase{true, true, true}, TCase{true, false, false}, TCase{false, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.AlwaysVisible << c.DropDown);
    Grid->ControlLook()->SetDropDownAlwaysVisible(c.AlwaysVisible);
    link->SetDropDown(c.DropDown);
    EXPECT_EQ(Grid->HasComboBox(2, 3, edNone), c.Combo);
    EXPECT_FALSE(Grid->HasComboBox(3, 3, edNone)) << "a plain column has none";
  }
  // The grid lets go of the link before the unique_ptr frees it at the end of the test.
  Grid->SetEditLink(nullptr);
}

// ---------------------------------------------------------------------------
// The cells of a rectangular selection

TEST_F(GridInputRules, TheCellsOfARectangularSelectionAreListedByTheCount) {
  // goRangeSelect lets Shift with the arrows stretch a rectangle out from the cell clicked.
  Grid->SetOptions(Grid->Options() + TGridOptions{goRangeSelect});
  ClickCell(1, 1);
  Grid->SetFocus();
  Press(VK_RIGHT, TShiftState{ssShift});
  Press(VK_DOWN, TShiftState{ssShift});
  // From (1, 1), Shift+Right reaches column 2 and Shift+Down reaches row 2, which spans a 2 x 2
  // block of four cells.
  ASSERT_EQ(Grid->Selection(), (TGridRect{1, 1, 2, 2}));
  ASSERT_EQ(Grid->SelectedCellsCount(), 4);
  // Column by column, top to bottom.
  const TGridCoord expected[] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}};
  // Indexes run column by column, so index 1 is (1, 2), not (2, 1).
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Grid->GetSelectedCell(i), expected[i]) << i;
  // An index equal to the count is out of range and raises EStringListError.
  EXPECT_THROW(Grid->GetSelectedCell(4), EStringListError);
  // One cell: the current cell.
  ClickCell(3, 5);
  // A plain click collapses the range, so the only cell counted is the current one.
  ASSERT_EQ(Grid->SelectedCellsCount(), 1);
  EXPECT_EQ(Grid->GetSelectedCell(0), (TGridCoord{3, 5}));
}

// ---------------------------------------------------------------------------
// One changing event per move

namespace {

// One counter per changing event: cell, column, row.
struct TChangeCounts {
  int Cell = 0, Col = 0, Row = 0;
};

// The handlers capture Counts by reference, so the struct must still exist whenever the grid calls
// one of them.
void CountChanges(TKitStringGrid* Grid, TChangeCounts& Counts) {
  Grid->OnCellChanging = [&Counts](TObject*, int, int, int, int, bool&) { ++Counts.Cell; };
  Grid->OnColChanging = [&Counts](TObject*, int, int, bool&) { ++Counts.Col; };
  Grid->OnRowChanging = [&Counts](TObject*, int, int, bool&) { ++Counts.Row; };
}

}  // namespace

TEST_F(GridInputRules, TheEnterAdvanceFiresEachChangingEventOnce) {
  struct TCase {
    TAdvanceDirection Direction;
    TPoint Target;
    int Col, Row;  // expected counts of the column and row events
  };
  // From (2, 4), Enter moving left to right lands on (3, 4): the column changes and the row does
  // not. Top to bottom lands on (2, 5): the row changes. In both directions the cell event fires
  // once.
  const TCase cases[] = {{adLeftRight, TPoint(3, 4), 1, 0}, {adTopBottom, TPoint(2, 5), 0, 1}};
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  Grid->Navigation()->SetAdvanceOnEnter(true);
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Direction));
    Grid->Navigation()->SetAdvanceDirection(c.Direction);
    ClickCell(2, 4);
    Press(VK_F2);
    ASSERT_TRUE(Grid->EditorMode());
    // Typing leaves a changed value in the editor, so Enter has to store it and move on the same
    // key press.
    vcltest::Type(QStringLiteral("x"));
    TChangeCounts counts;
    CountChanges(Grid, counts);
    Press(VK_RETURN);
    EXPECT_EQ(TPoint(Grid->Col(), Grid->Row()), c.Target);
    EXPECT_EQ(counts.Cell, 1);
    EXPECT_EQ(counts.Col, c.Col);
    EXPECT_EQ(counts.Row, c.Row);
    // The handlers are cleared before counts goes out of scope at the end of the iteration.
    Grid->OnCellChanging = nullptr;
    Grid->OnColChanging = nullptr;
    Grid->OnRowChanging = nullptr;
    // Escape closes any editor the advance opened, so the next case starts from a plain click.
    Press(VK_ESCAPE);
  }
}

TEST_F(GridInputRules, ADirectEditPressIntoAnotherRowFiresEachChangingEventOnce) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  // With DirectEdit a press on a cell opens its editor, so the press on (3, 6) both moves and
  // edits.
  Grid->MouseActions()->SetDirectEdit(true);
  ClickCell(2, 2);
  TChangeCounts counts;
  CountChanges(Grid, counts);
  // The move from (2, 2) to (3, 6) changes both the row and the column, and each of the three
  // events must fire once, not again when the editor opens.
  ClickCell(3, 6);
  EXPECT_EQ(TPoint(Grid->Col(), Grid->Row()), TPoint(3, 6));
  EXPECT_TRUE(Grid->EditorMode());
  EXPECT_EQ(counts.Row, 1);
  EXPECT_EQ(counts.Col, 1);
  EXPECT_EQ(counts.Cell, 1);
}

// A direct-edit press on another cell first validates the value of an open
// control-kind editor (a spin editor here): a refused value ends the press,
// the cell stays current and nothing is stored.
TEST_F(GridInputRules, ADirectEditPressValidatesAnOpenControlEditorFirst) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  Grid->MouseActions()->SetDirectEdit(true);
  // Column 2 asks for a spin editor, one of the control-kind editors.
  Grid->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& AEditor) {
    if (ACol == 2) AEditor = edSpinEdit;
  };
  // 5 is the stored value; the typed 77 must never replace it.
  Grid->SetCells(2, 2, u"5"_qs);
  ClickCell(2, 2);
  ASSERT_TRUE(Grid->SpecialEditor()) << "the spin editor is open";
  ASSERT_NE(Grid->SpinEdit(), nullptr);
  // Selecting all first makes the typed text replace the 5 instead of adding to it, so the editor
  // holds 77 and not 577 or 57.
  Grid->SpinEdit()->SelectAll();
  vcltest::Type(u"77"_qs);
  vcltest::Pump();
  QStringList validated;
  // Refuses every value and records the cell and the text, so the first entry shows which editor
  // was checked and what it held.
  Grid->OnCellValidate = [&](TObject*, int ACol, int ARow, QString& Value, bool& Valid) {
    validated << QStringLiteral("%1,%2 %3").arg(ACol).arg(ARow).arg(Value);
    Valid = false;
  };
  // The counters are attached only after the editor opened, so they count nothing but the press on
  // (3, 6).
  TChangeCounts counts;
  CountChanges(Grid, counts);
  ClickCell(3, 6);
  EXPECT_EQ(validated.value(0), u"2,2 77"_qs);
  EXPECT_EQ(TPoint(Grid->Col(), Grid->Row()), TPoint(2, 2)) << "the refused value ended the press";
  EXPECT_EQ(counts.Cell, 0);
  EXPECT_EQ(Grid->Cells(2, 2), u"5"_qs);
}

// A control-kind editor that opens while a column is being sized ends the
// sizing: the grid is back in its normal state, and the release sizes
// nothing under the open editor.
TEST_F(GridInputRules, AControlEditorOpeningEndsAColumnSizing) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing, goColSizing});
  Grid->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& AEditor) {
    if (ACol == 2) AEditor = edSpinEdit;
  };
  // The current cell is in the spin column, so ShowInplaceEdit below opens a control-kind editor.
  Grid->FocusCell(2, 2);
  vcltest::Pump();
  // The right edge of column 1's header cell is the border between columns 1 and 2; with
  // goColSizing, a press there starts sizing column 1.
  const TRect head = ClientOf(*Grid, Grid->CellRect(1, 0));
  const int border = head.Right;
  const int width = Grid->ColWidths(1);
  Apart();
  vcltest::MouseDown(Grid, border, (head.Top + head.Bottom) / 2);
  ASSERT_EQ(Grid->GridState(), gsColSizing);
  // The editor opens while the grid is still in gsColSizing.
  Grid->ShowInplaceEdit();
  ASSERT_TRUE(Grid->SpecialEditor());
  EXPECT_EQ(Grid->GridState(), gsNormal);
  // The release lands 30 px to the right of where the press was; column 1's width must stay what
  // it was before the press.
  vcltest::MouseUp(Grid, border + 30, (head.Top + head.Bottom) / 2);
  vcltest::Pump();
  EXPECT_EQ(Grid->ColWidths(1), width);
}

// ---------------------------------------------------------------------------
// Timers a freed grid started

TEST_F(GridInputRules, AFreedGridLeavesNoTimerRunning) {
  // Counts the timers the scheduler is running; each case compares that count before and after.
  TScheduler& s = TScheduler::Instance();
  struct TCase {
    const char* Name;
    std::function<void(TKitStringGrid*)> Start;
  };
  const TCase cases[] = {
      {"the flick's kinetic steps",
       [&](TKitStringGrid* g) {
         // A flick: press in row 8, drag 65 px up, let 100 ms pass on the manual clock, release.
         // The leftover speed should leave kinetic steps to run.
         g->MouseActions()->SetTouchScroll(true);
         g->SetTopRow(1);
         const TRect r = g->CellRect(2, 8);
         vcltest::MouseDown(g, r.Left + 10, r.Top + 10);
         vcltest::MouseMove(g, r.Left + 10, r.Top + 10 - 65);
         Clock->Advance(100);
         vcltest::MouseUp(g, r.Left + 10, r.Top + 10 - 65);
         ASSERT_GT(g->TouchScrollSteps(), 0);
       }},
      {"drag scrolling in a margin",
       [&](TKitStringGrid* g) {
         g->DragScrollOptions()->SetActive(true);
         // Asks for drag scrolling at x 100 and y 5, close to the top edge; the assertion then
         // checks that the grid is scrolling.
         g->DragScrollOver(100, 5, false);
         ASSERT_TRUE(g->DragScrolling());
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Taken before the form exists, so any timer the grid's life started must be gone again by the
    // end.
    const int idle = s.ActiveCount();
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(10, 10, 520, 400);
    auto* g = Create<TKitStringGrid>(form.get());
    g->SetBounds(0, 0, 400, 300);
    g->SetBorderStyle(bsNone);
    g->SetScrollBars(ssNone);
    g->SetDefaultColWidth(64);
    g->SetDefaultRowHeight(22);
    g->SetRowCount(60);
    g->SetParent(form.get());
    ASSERT_TRUE(vcltest::ShowAndActivate(form.get()));
    vcltest::Pump();
    Apart();
    // Taken after the form is shown and settled, so the start must itself add at least one timer.
    const int before = s.ActiveCount();
    ASSERT_NO_FATAL_FAILURE(c.Start(g));
    ASSERT_GT(s.ActiveCount(), before);
    // Freeing the form frees the grid it owns, and the timers that grid started must go with it.
    form.reset();
    vcltest::Pump();
    // (Checked before the clock moves: a timer left running would call
    // into the freed grid.)
    ASSERT_EQ(s.ActiveCount(), idle);
    // The clock is moved only once the count is back to idle; any timer that survived would fire
    // here.
    Clock->Advance(2000);
  }
}

// ---------------------------------------------------------------------------
// Keys the grid claims from its form

namespace {

// A grid on the first of two pages, a "&Save" button beside it.
class GridDialogKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(10, 10, 560, 360);
    // Two pages, with the grid on the first. The Save button stands on the form outside the pages,
    // and the & in its caption gives the form an Alt+S accelerator.
    Pages = new TPageControl(Form.get());
    Pages->SetParent(Form.get());
    Pages->SetBounds(0, 0, 420, 340);
    for (const char* caption : {"Grid", "Other"}) {
      auto* sheet = new TTabSheet(Form.get());
      sheet->SetCaption(QString::fromLatin1(caption));
      sheet->SetPageControl(Pages);
    }
    Grid = Create<TKitStringGrid>(Form.get());
    Grid->SetParent(Pages->Pages(0));
    Grid->SetBounds(0, 0, 380, 280);
    Grid->SetRowCount(8);
    Save = new TButton(Form.get());
    Save->SetParent(Form.get());
    Save->SetBounds(440, 20, 90, 28);
    Save->SetCaption(QStringLiteral("&Save"));
    // Each click on Save counts, so a letter that reaches the accelerator shows up as a Save.
    Save->OnClick = [this](TObject*) { ++Saves; };
    ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
    Grid->SetFocus();
    vcltest::Pump();
  }
  // Freeing the form also frees the pages, the grid and the button it owns.
  void TearDown() override { Form.reset(); }

  std::unique_ptr<TForm> Form;
  TPageControl* Pages = nullptr;
  TKitStringGrid* Grid = nullptr;
  TButton* Save = nullptr;
  int Saves = 0;
};

}  // namespace

TEST_F(GridDialogKeys, TypedLettersStayWithTheGrid) {
  struct TCase {
    const char* Name;
    TGridOptions Add;
  };
  const TCase cases[] = {
      {"plain", TGridOptions{}},
      {"row select", TGridOptions{goRowSelect}},
      {"editing", TGridOptions{goEditing}},
  };
  // The grid's own options, put back before each case adds its extra option.
  const TGridOptions base = Grid->Options();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetOptions(base + c.Add);
    Grid->SetFocus();
    vcltest::Pump();
    ASSERT_TRUE(Grid->Focused());
    // A plain s must stay with the grid in every mode; the grid's answer to WM_GETDLGCODE asks for
    // characters.
    vcltest::Type(QStringLiteral("s"));
    vcltest::Pump();
    EXPECT_EQ(Saves, 0) << "the letter reached the form's accelerator";
    EXPECT_NE(Grid->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS, 0);
    // Escape closes the editor that the typed letter may have opened under goEditing, before the
    // next case.
    vcltest::Key(VK_ESCAPE);
    vcltest::Pump();
  }
  // Alt+S still reaches the button.
  Grid->SetOptions(base);
  Grid->SetFocus();
  // Alt+S is not a typed character for the grid, so the form's accelerator still clicks Save
  // exactly once.
  vcltest::Key('S', TShiftState{ssAlt});
  vcltest::Pump();
  EXPECT_EQ(Saves, 1);
}

TEST_F(GridDialogKeys, CtrlTabLeavesAGridThatTakesTab) {
  // With goTabs the grid keeps Tab for moving between cells; Ctrl+Tab must still reach the page
  // control.
  Grid->SetOptions(Grid->Options() + TGridOptions{goTabs});
  Grid->SetCol(1);
  Grid->SetRow(1);
  Grid->SetFocus();
  vcltest::Pump();
  ASSERT_EQ(Pages->ActivePageIndex(), 0);
  vcltest::Key(VK_TAB);
  vcltest::Pump();
  EXPECT_EQ(Grid->Col(), 2) << "Tab moves inside the grid";
  EXPECT_EQ(Pages->ActivePageIndex(), 0);
  // Ctrl+Tab switches to the second page and leaves the grid's column where Tab put it.
  vcltest::Key(VK_TAB, TShiftState{ssCtrl});
  vcltest::Pump();
  EXPECT_EQ(Pages->ActivePageIndex(), 1) << "Ctrl+Tab goes to the page control";
  EXPECT_EQ(Grid->Col(), 2);
}

// ---------------------------------------------------------------------------
// Right to left: editors at the painted cell, arrows as painted

TEST_F(GridInputRulesRightToLeft, EveryEditorOpensOverThePaintedCell) {
  // Every editor kind in turn, chosen through kind, which the handler reads when the editor opens.
  // The combo's items give the combo kinds a list.
  const TEditorType kinds[] = {edNormal, edSpinEdit, edComboList, edComboEdit, edDateEdit, edRichEdit};
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  TEditorType kind = edNormal;
  Grid->OnGetEditorType = [&kind](TObject*, int, int, TEditorType& AEditor) { AEditor = kind; };
  Grid->Combobox()->Items()->SetCommaText(QStringLiteral("a,b"));
  for (const TEditorType k : kinds) {
    SCOPED_TRACE(int(k));
    kind = k;
    ClickCell(2, 3);
    Press(VK_F2);
    ASSERT_TRUE(Grid->EditorMode());
    // The focused window may belong to a control inside the editor, so the loop climbs parents
    // until it reaches the grid's direct child.
    TWinControl* editor = FindControl(GetFocus());
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor, Grid);
    while (editor != nullptr && editor->Parent() != Grid) editor = editor->Parent();
    ASSERT_NE(editor, nullptr) << "the editor is a child of the grid";
    const TRect painted = ClientOf(*Grid, Grid->CellRect(2, 3));
    const TRect at = editor->BoundsRect();
    // Right to left, the editor's left edge may be up to 2 px from the painted cell's, and its
    // right edge at most 1 px past it.
    EXPECT_NEAR(at.Left, painted.Left, 2) << "editor " << at.Left << ".." << at.Right << ", cell " << painted.Left
                                          << ".." << painted.Right;
    EXPECT_LE(at.Right, painted.Right + 1);
    // Escape, and HideInplaceEdit if the editor is still open, so the next kind opens fresh.
    Press(VK_ESCAPE);
    if (Grid->EditorMode()) Grid->HideInplaceEdit();
    vcltest::Pump();
  }
}

TEST_F(GridInputRulesRightToLeft, TheEditorsFocusFrameRingsThePaintedCell) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  // The focus helper draws a frame window around the cell being edited.
  Grid->FocusHelper()->SetEnabled(true);
  ClickCell(2, 3);
  Press(VK_F2);
  ASSERT_TRUE(Grid->EditorMode());
  ASSERT_NE(Grid->FocusWindow(), nullptr);
  ASSERT_TRUE(Grid->FocusWindow()->Visible());
  const TRect painted = ClientOf(*Grid, Grid->CellRect(2, 3));
  const TPoint corner = Grid->ClientToScreen(TPoint(painted.Left, painted.Top));
  // The frame's top-left corner stands 4 px up and 4 px left of the painted cell's screen corner.
  EXPECT_EQ(TPoint(Grid->FocusWindow()->Left(), Grid->FocusWindow()->Top()), TPoint(corner.X - 4, corner.Y - 4));
  Press(VK_ESCAPE);
}

TEST_F(GridInputRulesRightToLeft, LeftAndRightMoveAsThePictureRuns) {
  // Column 3 is current, so a move of one column either way can be told apart.
  ClickCell(3, 4);
  ASSERT_EQ(Grid->Col(), 3);
  // The later columns stand further left.
  ASSERT_LT(Centre(4, 4).X, Centre(3, 4).X);
  // Left goes the way the picture runs, to column 4. The two Rights then pass column 3 and end on
  // column 2.
  Press(VK_LEFT);
  EXPECT_EQ(Grid->Col(), 4);
  Press(VK_RIGHT);
  Press(VK_RIGHT);
  EXPECT_EQ(Grid->Col(), 2);
}

// ---------------------------------------------------------------------------
// Picks taken off a large disjunct selection

TEST_F(GridInputRules, ShiftKeysTakeOffAHundredThousandPicksInLinearTime) {
  // 50,002 rows: one fixed row and data rows 1 to 50,001.
  Grid->SetRowCount(50002);
  Grid->SetColCount(3);
  Grid->MouseActions()->SetDisjunctCellSelect(true);
  Grid->SetOptions(Grid->Options() + TGridOptions{goRangeSelect});
  // Starts at (1, 1). Shift+Right makes columns 1 and 2, and Shift+Ctrl+End stretches that to the
  // last row: 2 x 50,001 = 100,002 picks.
  ClickCell(1, 1);
  Grid->SetFocus();
  // Shift+Right then Shift+Ctrl+End picks two columns of 50,001 rows; Shift+Up
  // takes the range off again and puts the new one back.
  Press(VK_RIGHT, TShiftState{ssShift});
  QElapsedTimer timer;
  timer.start();
  Press(VK_END, TShiftState{ssShift, ssCtrl});
  ASSERT_GE(Grid->SelectedCellsCount(), 100000);
  // Shift+Up ends the range on row 50,000: 2 x 50,000 = 100,000 cells, less the current cell (2,
  // 50,000), gives 99,999.
  Press(VK_UP, TShiftState{ssShift});
  const qint64 ms = timer.elapsed();
  // Exactly the rectangle to (2, 50000) is picked, less the current cell;
  // the last row the longer range held is no pick any more.
  EXPECT_EQ(Grid->SelectedCellsCount(), 100000 - 1);
  EXPECT_FALSE(Grid->GetSelectedCells(1, 50001));
  EXPECT_FALSE(Grid->GetSelectedCells(2, 50001));
  // The time covers both key presses, including taking off the row that dropped out of the range.
  EXPECT_LT(ms, 5000) << "taking the picks off took " << ms << " ms";
  EXPECT_TRUE(Grid->GetSelectedCells(1, 1));
  EXPECT_TRUE(Grid->GetSelectedCells(1, 50000));
  EXPECT_TRUE(Grid->GetSelectedCells(2, 49999));
  EXPECT_FALSE(Grid->GetSelectedCells(2, 50000)) << "the current cell is no pick";
}

// ---------------------------------------------------------------------------
// The text editor over a merged area

TEST_F(GridInputRules, TheTextEditorCoversTheWholeMergedArea) {
  struct TCase {
    int LineWidth;
    int Shrink;
  };
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  // Merges a block of 2 columns by 2 rows at (2, 3): 128 x 44 px with the fixture's cells, which
  // the size checks below stay under.
  Grid->MergeCells(2, 3, 2, 2);
  // A 1 px line takes 1 px off the editor's width and height; a 3 px line takes 2.
  for (const TCase c : {TCase{1, 1}, TCase{3, 2}}) {
    SCOPED_TRACE(c.LineWidth);
    Grid->SetGridLineWidth(c.LineWidth);
    vcltest::Pump();
    ClickCell(2, 3);
    Press(VK_F2);
    ASSERT_TRUE(Grid->EditorMode());
    TInplaceEdit* edit = Grid->InplaceEditor();
    ASSERT_NE(edit, nullptr);
    vcltest::Pump();
    const TRect area = Grid->CellRect(2, 3);
    ASSERT_GT(area.Width(), 100);
    ASSERT_GT(area.Height(), 40);
    const TRect at = edit->BoundsRect();
    // The editor starts at the merged area's corner, not at cell (2, 3)'s own smaller rectangle.
    EXPECT_EQ(TPoint(at.Left, at.Top), TPoint(area.Left, area.Top));
    EXPECT_EQ(at.Width(), area.Width() - c.Shrink);
    EXPECT_EQ(at.Height(), area.Height() - c.Shrink);
    Press(VK_ESCAPE);
  }
}

// ---------------------------------------------------------------------------
// Down on the last row while editing

TEST_F(GridInputRules, DownInTheEditorOnTheLastRowAppendsARow) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  // Down on the last row adds a row; row 11 is the last.
  Grid->Navigation()->SetAppendOnArrowDown(true);
  int added = 0;
  Grid->OnAutoAddRow = [&added](TObject*, int) { ++added; };
  ClickCell(2, 11);
  Press(VK_F2);
  ASSERT_TRUE(Grid->EditorMode());
  // The typed text must be stored in row 11 before the new row 12 becomes current, and the editor
  // closes.
  vcltest::Type(QStringLiteral("last"));
  Press(VK_DOWN);
  EXPECT_EQ(Grid->RowCount(), 13);
  EXPECT_EQ(added, 1);
  EXPECT_EQ(Grid->Row(), 12);
  EXPECT_EQ(Grid->Cells(2, 11), QStringLiteral("last"));
  EXPECT_FALSE(Grid->EditorMode());
  // On another row Down only moves.
  ClickCell(2, 5);
  Press(VK_F2);
  Press(VK_DOWN);
  EXPECT_EQ(Grid->RowCount(), 13);
  EXPECT_EQ(Grid->Row(), 6);
}

// ---------------------------------------------------------------------------
// The pop-up tool bar after the pointer left over it

namespace {

// A tool bar 200 x 40 at the point it is shown at.
class TBar : public TKitGridPopup {
 public:
  using TKitGridPopup::TKitGridPopup;
  // Remembers where the bar was shown, so MouseInPopup can test the 200 x 40 area at that point.
  void Show(TPoint PT) override {
    TKitGridPopup::Show(PT);
    At = PT;
  }
  // Counts as inside only while the bar is visible and the point lies within 200 x 40 px of At.
  bool MouseInPopup(TPoint PT) override { return Visible() && TRect(At.X, At.Y, At.X + 200, At.Y + 40).Contains(PT); }
  // (-1, -1) until the bar is first shown.
  TPoint At{-1, -1};
};

}  // namespace

TEST_F(GridInputRules, TheToolBarHidesOnceThePointerLeftTheGridAndTheBar) {
  auto bar = std::make_unique<TBar>(nullptr);
  Grid->SetPopupToolBar(bar.get());
  Grid->SetPopupToolBarMode(tbHoverNormalCell);
  const TPoint over = Centre(2, 4);
  // Two moves: the first puts the pointer over the grid, and the second is a real move onto the
  // cell that brings up the bar.
  vcltest::MouseMove(Grid, over.X - 10, over.Y);
  vcltest::MouseMove(Grid, over.X, over.Y);
  ASSERT_TRUE(bar->Visible());
  // The pointer's place before the test, put back at the end.
  POINT before;
  GetCursorPos(&before);
  // The pointer leaves the grid across the bar...
  SetInputCursorPos(POINT{bar->At.X + 20, bar->At.Y + 20});
  Grid->Perform(CM_MOUSELEAVE, 0, 0);
  // Half a second on the manual clock gives the grid's timed checks time to run while the pointer
  // rests on the bar.
  Clock->Advance(500);
  EXPECT_TRUE(bar->Visible()) << "the pointer on the bar keeps it";
  // ... and goes on beyond the window.
  SetInputCursorPos(POINT{bar->At.X + 20, bar->At.Y - 200});
  Clock->Advance(500);
  // The pointer goes back before the assertion, so a failed check does not leave it moved for the
  // next test.
  SetInputCursorPos(before);
  EXPECT_FALSE(bar->Visible()) << "the bar stays after the pointer left it";
  // The bar is detached before its unique_ptr frees it.
  Grid->SetPopupToolBar(nullptr);
}

// ---------------------------------------------------------------------------
// Home and End in a grid that picks rows apart

TEST_F(GridInputRules, HomeAndEndPickTheRowsTheyReachInADisjunctRowSelection) {
  struct TCase {
    const char* Name;
    THomeEndAction Mode;
    int From;
    WORD Key;
    TShiftState Shift;
    int Row;
    std::vector<int> Picked;
  };
  // With heFirstLastRow, Home and End move to the first or last row. Shift+Home from row 4 picks
  // rows 1 to 4 and stays on row 4; Shift+End from row 9 picks rows 9 to 11 and moves to 11.
  const TCase cases[] = {
      {"End", heFirstLastColumn, 2, VK_END, TShiftState(), 11, {11}},
      {"End, first/last row", heFirstLastRow, 4, VK_END, TShiftState(), 11, {11}},
      {"Home, first/last row", heFirstLastRow, 5, VK_HOME, TShiftState(), 1, {1}},
      // (A selection set whole keeps its current cell at its bottom end.)
      {"Shift+Home, first/last row", heFirstLastRow, 4, VK_HOME, TShiftState{ssShift}, 4, {1, 2, 3, 4}},
      {"Shift+End, first/last row", heFirstLastRow, 9, VK_END, TShiftState{ssShift}, 11, {9, 10, 11}},
  };
  // Disjunct row selection: the picked rows are read through RowSelect, not through the selection
  // rectangle.
  Grid->MouseActions()->SetDisjunctRowSelect(true);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->Navigation()->SetHomeEndKey(c.Mode);
    ClickCell(2, c.From);
    ASSERT_EQ(Grid->Row(), c.From);
    ASSERT_TRUE(Grid->RowSelect(c.From));
    Press(c.Key, c.Shift);
    EXPECT_EQ(Grid->Row(), c.Row);
    std::vector<int> picked;
    // Scans from the first row below the fixed rows, so the fixed header row is never listed.
    for (int r = Grid->FixedRows(); r < Grid->RowCount(); ++r)
      if (Grid->RowSelect(r)) picked.push_back(r);
    EXPECT_EQ(picked, c.Picked);
  }
}

// ---------------------------------------------------------------------------
// Tab at the grid's end goes on to the form's next control

namespace {

// Adds a Next button to the form, the control that Tab leaves the grid for.
class GridTabAtEnd : public GridInputRules {
 protected:
  void SetUp() override {
    GridInputRules::SetUp();
    Next = new TButton(Form.get());
    Next->SetParent(Form.get());
    Next->SetBounds(410, 20, 90, 28);
    Next->SetCaption(QStringLiteral("Next"));
    vcltest::Pump();
  }
  TButton* Next = nullptr;
};

}  // namespace

TEST_F(GridTabAtEnd, TabInTheLastCellMovesTheFocusToTheNextControl) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goTabs, goEditing});
  // TabToNextAtEnd: Tab in the last cell, (5, 11), passes the focus on. Columns run 0 to 5 and
  // rows 0 to 11.
  Grid->Navigation()->SetTabToNextAtEnd(true);
  ClickCell(5, 11);
  Grid->SetFocus();
  vcltest::Pump();
  ASSERT_TRUE(Grid->Focused());
  Press(VK_TAB);
  // The grid's current cell wraps to its first data cell (1, 1) even though the focus leaves.
  EXPECT_EQ(TPoint(Grid->Col(), Grid->Row()), TPoint(1, 1)) << "the grid wraps to its first cell";
  EXPECT_TRUE(Next->Focused()) << "the focus stayed in the grid";
  EXPECT_FALSE(Grid->Focused());
}

TEST_F(GridTabAtEnd, ShiftTabWrappingToThePreviousRowAsksTheChangingEvents) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goTabs});
  ClickCell(1, 3);
  Grid->SetFocus();
  QStringList heard;
  bool allow = false;
  // Logs each row change the grid asks about. allow decides the answer: the first Shift+Tab is
  // refused, the second allowed.
  Grid->OnRowChanging = [&](TObject*, int OldRow, int NewRow, bool& Allow) {
    heard << QStringLiteral("row %1>%2").arg(OldRow).arg(NewRow);
    Allow = allow;
  };
  // Shift+Tab from (1, 3), the first data column, wraps to the end of row 2. The refused move
  // keeps (1, 3); the allowed one reaches (5, 2).
  Press(VK_TAB, TShiftState{ssShift});
  EXPECT_EQ(heard, QStringList{QStringLiteral("row 3>2")});
  EXPECT_EQ(TPoint(Grid->Col(), Grid->Row()), TPoint(1, 3)) << "the refused move was made";
  heard.clear();
  allow = true;
  Press(VK_TAB, TShiftState{ssShift});
  EXPECT_EQ(heard, QStringList{QStringLiteral("row 3>2")});
  EXPECT_EQ(TPoint(Grid->Col(), Grid->Row()), TPoint(5, 2));
}

// ---------------------------------------------------------------------------
// Shift+arrows in a disjunct cell selection

TEST_F(GridInputRules, ShiftArrowsKeepThePicksToTheRangeTheyLeave) {
  // Right, Down and Left from (1, 1) leave a range of column 1, rows 1 to 2.
  Grid->MouseActions()->SetDisjunctCellSelect(true);
  Grid->SetOptions(Grid->Options() + TGridOptions{goRangeSelect});
  ClickCell(1, 1);
  Grid->SetFocus();
  Press(VK_RIGHT, TShiftState{ssShift});
  Press(VK_DOWN, TShiftState{ssShift});
  Press(VK_LEFT, TShiftState{ssShift});
  const TGridRect sel = Grid->Selection();
  ASSERT_EQ(TRect(sel.Left, sel.Top, sel.Right, sel.Bottom), TRect(1, 1, 1, 2));
  std::vector<TPoint> picked;
  // A row by row scan, so the expected list is built in that same order.
  for (int r = 1; r < Grid->RowCount(); ++r)
    for (int c = 1; c < Grid->ColCount(); ++c)
      if (Grid->GetSelectedCells(c, r)) picked.push_back(TPoint(c, r));
  // The range less the current cell.
  const TPoint current(Grid->Col(), Grid->Row());
  std::vector<TPoint> expected;
  for (const TPoint p : {TPoint(1, 1), TPoint(1, 2)})
    if (p != current) expected.push_back(p);
  EXPECT_EQ(picked, expected);
}

// ---------------------------------------------------------------------------
// Rows appended by the keys go above fixed footer rows

TEST_F(GridInputRules, AppendedRowsGoAboveTheFixedFooter) {
  struct TCase {
    const char* Name;
    std::function<void()> Setup;
    std::vector<std::pair<WORD, TShiftState>> Keys;
    int StartCol;
    int Col;
  };
  // Each case resets the options and navigation flags, then builds 5 rows: data rows 1 to 3, and
  // row 4 as the footer holding "Total".
  const TGridOptions base = Grid->Options();
  const TCase cases[] = {
      {"Down", [&] { Grid->Navigation()->SetAppendOnArrowDown(true); }, {{VK_DOWN, {}}}, 3, 3},
      {"Enter",
       [&] {
         // Enter advancing left to right from the last column (5) with AdvanceInsert adds a row
         // and lands in column 1 of it; the Tab case does the same.
         Grid->SetOptions(base + TGridOptions{goEditing});
         Grid->Navigation()->SetAdvanceOnEnter(true);
         Grid->Navigation()->SetAdvanceInsert(true);
         Grid->Navigation()->SetAdvanceDirection(adLeftRight);
       },
       {{VK_F2, {}}, {VK_RETURN, {}}},
       5,
       1},
      {"Tab",
       [&] {
         Grid->SetOptions(base + TGridOptions{goTabs});
         Grid->Navigation()->SetAdvanceInsert(true);
       },
       {{VK_TAB, {}}},
       5,
       1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetOptions(base);
    Grid->Navigation()->SetAppendOnArrowDown(false);
    Grid->Navigation()->SetAdvanceOnEnter(false);
    Grid->Navigation()->SetAdvanceInsert(false);
    Grid->SetRowCount(5);
    Grid->SetFixedFooters(1);
    for (int r = 1; r < 5; ++r)
      for (int col = 1; col < 6; ++col) Grid->SetCells(col, r, QString());
    Grid->SetCells(1, 4, QStringLiteral("Total"));
    Grid->SetCells(1, 3, QStringLiteral("last"));
    c.Setup();
    ClickCell(c.StartCol, 3);
    Grid->SetFocus();
    ASSERT_EQ(Grid->Row(), 3);
    for (const auto& k : c.Keys) Press(k.first, k.second);
    // Closes the editor the Enter case may have left open before the counts are checked.
    if (Grid->EditorMode()) Grid->HideInplaceEdit();
    EXPECT_EQ(Grid->RowCount(), 6);
    EXPECT_EQ(Grid->FixedFooters(), 1);
    EXPECT_EQ(Grid->Row(), 4) << "the new row is the current one";
    EXPECT_EQ(Grid->Col(), c.Col);
    EXPECT_EQ(Grid->Cells(1, 3), QStringLiteral("last"));
    // The new row is row 4, above the footer, which now stands at row 5 with "Total".
    EXPECT_EQ(Grid->Cells(1, 4), QString()) << "the footer became a data row";
    EXPECT_EQ(Grid->Cells(1, 5), QStringLiteral("Total")) << "the footer lost its text";
  }
}

// ---------------------------------------------------------------------------
// Keys the row list and the selection hook hear

TEST_F(GridInputRules, TabTellsTheSelectionItMovedInADisjunctRowSelection) {
  // Tab from (1, 3) to (2, 3) must report the new cell to the selection hook, and row 3 must stay
  // picked.
  Grid->SetOptions(Grid->Options() + TGridOptions{goTabs});
  Grid->MouseActions()->SetDisjunctRowSelect(true);
  ClickCell(1, 3);
  Grid->SetFocus();
  QStringList heard;
  Grid->OnSelectionChanged = [&](TObject*, int ALeft, int ATop, int ARight, int ABottom) {
    heard << QStringLiteral("%1,%2-%3,%4").arg(ALeft).arg(ATop).arg(ARight).arg(ABottom);
  };
  Press(VK_TAB);
  ASSERT_EQ(TPoint(Grid->Col(), Grid->Row()), TPoint(2, 3));
  EXPECT_TRUE(heard.contains(QStringLiteral("2,3-2,3"))) << heard.join(QLatin1Char(' ')).toStdString();
  EXPECT_TRUE(Grid->RowSelect(3));
}

TEST_F(GridInputRules, HomeAndEndOnTheOnlyFixedRowAreTheFrameworksAlone) {
  Grid->MouseActions()->SetDisjunctRowSelect(true);
  Grid->Navigation()->SetHomeEndKey(heFirstLastRow);
  // Keeps the fixed row even with RowCount 1, so the grid has only its header row.
  Grid->SetFixedRowAlways(true);
  Grid->SetRowCount(1);
  Grid->SetFocus();
  vcltest::Pump();
  int told = 0;
  Grid->OnSelectionChanged = [&](TObject*, int, int, int, int) { ++told; };
  std::vector<int> keysHeard;
  Grid->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { keysHeard.push_back(Key); };
  for (const WORD key : {VK_END, VK_HOME}) {
    SCOPED_TRACE(key);
    told = 0;
    keysHeard.clear();
    Press(key);
    // End and Home must reach no selection step, and OnKeyDown must hear each key exactly once.
    EXPECT_EQ(told, 0) << "the row list's step ran for a key the framework took";
    EXPECT_EQ(keysHeard, std::vector<int>{key}) << "OnKeyDown hears the key once, in the framework";
    EXPECT_EQ(Grid->RowCount(), 1);
  }
}

TEST_F(GridInputRules, OnlyTheKeyOfTheChosenModeScrollsARowSelection) {
  // 20 columns, so LeftCol 3 has room to scroll either way.
  Grid->SetColCount(20);
  Grid->SetOptions(Grid->Options() + TGridOptions{goRowSelect});
  ClickCell(2, 3);
  Grid->SetFocus();
  struct TCase {
    bool LeftRightRowSelect;
    TShiftState Shift;
    int Step;
  };
  // With LeftRightRowSelect on, Ctrl+arrows scroll a row selection by one column. With it off,
  // plain arrows scroll and Ctrl+arrows do nothing.
  const TCase cases[] = {
      {true, TShiftState{ssCtrl}, 1},
      {false, TShiftState(), 1},
      {false, TShiftState{ssCtrl}, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.LeftRightRowSelect << " ctrl " << c.Shift.Contains(ssCtrl));
    Grid->Navigation()->SetLeftRightRowSelect(c.LeftRightRowSelect);
    Grid->SetLeftCol(3);
    vcltest::Pump();
    Press(VK_RIGHT, c.Shift);
    // Each Right is followed by a Left, which must bring LeftCol back to 3 before the next case.
    EXPECT_EQ(Grid->LeftCol(), 3 + c.Step);
    Press(VK_LEFT, c.Shift);
    EXPECT_EQ(Grid->LeftCol(), 3);
  }
}

TEST_F(GridInputRules, InsertMovesToTheNewRowWithTheFilterBackOn) {
  Grid->Navigation()->SetAllowInsertRow(true);
  // Insert adds the new row after the current row 3, so it becomes row 4 and the count goes from
  // 12 to 13.
  Grid->Navigation()->SetInsertPosition(pInsertAfter);
  Grid->SetFilterActive(true);
  ASSERT_TRUE(Grid->FilterActive());
  ClickCell(2, 3);
  Grid->SetFocus();
  std::vector<bool> filterOnAtRowChange;
  // Records whether the filter is on at each row change; exactly one change, seen with the filter
  // on.
  Grid->OnRowChanged = [&](TObject*, int, int) { filterOnAtRowChange.push_back(Grid->FilterActive()); };
  int inserted = -1;
  Grid->OnAutoInsertRow = [&](TObject*, int ARow) { inserted = ARow; };
  Press(VK_INSERT);
  EXPECT_EQ(inserted, 4);
  EXPECT_EQ(Grid->RowCount(), 13);
  EXPECT_EQ(Grid->Row(), 4);
  EXPECT_EQ(filterOnAtRowChange, std::vector<bool>{true}) << "the row moved while the filter was off";
  EXPECT_TRUE(Grid->FilterActive());
}

TEST_F(GridInputRules, TabOpensTheNextEditorAsAClickWould) {
  struct TCase {
    const char* Name;
    bool DoubleClickOnly;
    bool Opens;
  };
  const TCase cases[] = {{"a click edits", false, true}, {"a double click edits", true, false}};
  Grid->SetOptions(Grid->Options() + TGridOptions{goTabs, goEditing});
  // AdvanceAutoEdit opens the editor in the cell Tab moves to, but only as a single click would.
  Grid->Navigation()->SetAdvanceAutoEdit(true);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->MouseActions()->SetEditOnDblClickOnly(c.DoubleClickOnly);
    ClickCell(1, 3);
    // Closes the editor the click itself may have opened, so the check after Tab sees only what
    // Tab did.
    if (Grid->EditorMode()) Grid->HideInplaceEdit();
    Grid->SetFocus();
    Press(VK_TAB);
    EXPECT_EQ(TPoint(Grid->Col(), Grid->Row()), TPoint(2, 3));
    EXPECT_EQ(Grid->EditorMode(), c.Opens);
    if (Grid->EditorMode()) Press(VK_ESCAPE);
    if (Grid->EditorMode()) Grid->HideInplaceEdit();
  }
}

TEST_F(GridTabAtEnd, TabFromAValidatedEditorInAGridWithoutTabsGoesToTheNextControl) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  int validated = 0;
  // Accepts and counts every value, so Tab can leave the editor and the grid.
  Grid->OnCellValidate = [&](TObject*, int, int, QString&, bool& Valid) {
    ++validated;
    Valid = true;
  };
  ClickCell(2, 3);
  Grid->SetFocus();
  Press(VK_F2);
  ASSERT_TRUE(Grid->EditorMode());
  vcltest::Type(QStringLiteral("x"));
  vcltest::Pump();
  // Without goTabs, Tab validates the typed text, closes the editor and gives the focus to Next;
  // the current cell stays (2, 3).
  Press(VK_TAB);
  EXPECT_GE(validated, 1);
  EXPECT_FALSE(Grid->EditorMode());
  EXPECT_TRUE(Next->Focused()) << "the focus stayed in the grid";
  EXPECT_EQ(TPoint(Grid->Col(), Grid->Row()), TPoint(2, 3));
}
