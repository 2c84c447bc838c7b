// Check boxes, radio buttons and buttons in cells: adding, states, toggles
// with their events and undo, radio runs, radio groups in a cell, hit tests;
// and the indicators, images, comments, markers and balloons a cell carries.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridLists.h"
#include "grid/model/KitGridUndo.h"
#include "platform/vcl/Forms.h"
#include "tests/grid/GridTestSupport.h"

namespace {

using gridtest::NewGrid;

// ---------------------------------------------------------------------------
// Toggles: each kind from each starting state, its answer, the state after,
// the event, and what undo and redo bring back.

enum class Kind { Plain, Data, TriState };

// One row of the toggle table. start and after share one encoding chosen by kind: a plain or data
// box uses 0 for unchecked and 1 for checked, and a tri-state box uses its TCheckBoxState value as
// an int.
struct ToggleCase {
  const char* name;
  Kind kind;
  int start;  // plain/data: 0 unchecked, 1 checked; tri-state: TCheckBoxState
  const char* startText;  // data boxes: the cell text before
  bool toggleTriState;    // Navigation.ToggleTriStateCheck
  int after;              // the state after, as start
  const char* afterText;  // data boxes: the text after
  // In the table this is true exactly when the box ends up checked. For example, "tri unchecked to
  // grayed" ends grayed and expects false.
  bool event;             // OnCheckBoxChange's state
};

// Each row runs once through ToggleEventUndoRedo. The two "tri unchecked" rows differ only in
// toggleTriState, so together they show that the navigation setting alone picks whether the next
// state is grayed or checked.
const ToggleCase kToggles[] = {
    {"plain unchecked", Kind::Plain, 0, "", false, 1, "", true},
    {"plain checked", Kind::Plain, 1, "", false, 0, "", false},
    {"data N", Kind::Data, 0, "N", false, 1, "Y", true},
    {"data Y", Kind::Data, 1, "Y", false, 0, "N", false},
    // A text that is neither check text makes the box checked.
    {"data other text", Kind::Data, 0, "maybe", false, 1, "Y", true},
    // Exact comparison: "y" is not the check-true text.
    {"data lower y", Kind::Data, 0, "y", false, 1, "Y", true},
    {"tri unchecked to grayed", Kind::TriState, cbUnchecked, "", false, cbGrayed, "", false},
    {"tri unchecked to checked", Kind::TriState, cbUnchecked, "", true, cbChecked, "", true},
    {"tri grayed", Kind::TriState, cbGrayed, "", false, cbChecked, "", true},
    {"tri checked", Kind::TriState, cbChecked, "", false, cbUnchecked, "", false},
};

class ToggleTest : public ::testing::TestWithParam<ToggleCase> {};

// Reads the box at cell (1,1) through the overload that matches the kind, so the answer uses the
// same encoding as ToggleCase.start and after. The EXPECT_TRUE fails if the cell holds no box that
// the overload can read.
int StateOf(TKitStringGrid& g, Kind kind) {
  if (kind == Kind::TriState) {
    TCheckBoxState s = cbUnchecked;
    EXPECT_TRUE(g.GetCheckBoxState(1, 1, s));
    return s;
  }
  bool b = false;
  EXPECT_TRUE(g.GetCheckBoxState(1, 1, b));
  return b ? 1 : 0;
}

TEST_P(ToggleTest, ToggleEventUndoRedo) {
  const ToggleCase& c = GetParam();
  auto g = NewGrid();
  // undo is declared after g, so it is destroyed first. The grid is therefore detached from it at
  // the end of the test, before g goes.
  auto undo = std::make_unique<TKitGridUndoRedo>(nullptr);
  g->SetUndoRedo(undo.get());
  // tsCheckUnCheck is used only for rows that ask for it. Under tsAllStates an unchecked tri-state
  // box steps to grayed, as the table's rows show.
  g->Navigation()->SetToggleTriStateCheck(c.toggleTriState ? tsCheckUnCheck : tsAllStates);
  switch (c.kind) {
    case Kind::Plain: g->AddCheckBox(1, 1, c.start == 1, false); break;
    // A data box keeps its state in the cell text, so the text is written before the box is added
    // and the box picks it up.
    case Kind::Data:
      g->SetCells(1, 1, QString::fromLatin1(c.startText));
      g->AddCheckBox(1, 1, c.start == 1, true);
      break;
    case Kind::TriState: g->AddCheckBox(1, 1, TCheckBoxState(c.start)); break;
  }
  std::vector<std::pair<int, bool>> events;
  // Column and row are packed as ACol * 100 + ARow, so cell (1,1) is recorded as 101.
  g->OnCheckBoxChange = [&](TObject*, int ACol, int ARow, bool State) { events.push_back({ACol * 100 + ARow, State}); };

  // A toggle that succeeds answers true, raises exactly one change event, and marks the grid
  // modified.
  EXPECT_TRUE(g->ToggleCheckBox(1, 1));
  EXPECT_EQ(StateOf(*g, c.kind), c.after);
  if (c.kind == Kind::Data) EXPECT_EQ(g->Cells(1, 1), QString::fromLatin1(c.afterText));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, 101);
  EXPECT_EQ(events[0].second, c.event);
  EXPECT_TRUE(g->Modified());

  // Undo brings the checked-or-not state back; a plain or data box exactly.
  undo->Undo();
  const int before = StateOf(*g, c.kind);
  // Only checked or not is compared for tri-state boxes. For "tri grayed", before must simply not
  // be cbChecked, so either grayed or unchecked passes.
  if (c.kind == Kind::TriState) EXPECT_EQ(before == cbChecked, c.start == cbChecked);
  else EXPECT_EQ(before, c.start == 1 ? 1 : 0);
  // Redo goes through the box again: the toggled state.
  undo->Redo();
  // Redo is compared the same way. For "tri unchecked to grayed", the state after redo must not be
  // cbChecked.
  const int redone = StateOf(*g, c.kind);
  if (c.kind == Kind::TriState) EXPECT_EQ(redone == cbChecked, c.after == cbChecked);
  else EXPECT_EQ(redone, c.after);
  g->SetUndoRedo(nullptr);
}

// Test names are the case names with spaces turned into underscores, since gtest accepts only
// letters, digits and underscores in a parameter name. For example, "data lower y" becomes
// data_lower_y.
INSTANTIATE_TEST_SUITE_P(Kinds, ToggleTest, ::testing::ValuesIn(kToggles),
                         [](const auto& info) {
                           QString n = QString::fromLatin1(info.param.name);
                           n.replace(u' ', u'_');
                           return n.toStdString();
                         });

// Every refused toggle here answers false and leaves the box as it was.
TEST(CheckBoxTest, TogglesThatDoNothing) {
  auto g = NewGrid();
  g->AddCheckBox(1, 1, false, false);
  g->AddRadioButton(2, 1);
  g->SetCells(3, 1, QStringLiteral("text"));
  // No graphic, a graphic that is not a box.
  EXPECT_FALSE(g->ToggleCheckBox(3, 1));
  EXPECT_FALSE(g->ToggleCheckBox(2, 1));
  // Vetoed.
  g->OnCheckBoxCanToggle = [](TObject*, int, int, bool State, bool& Allow) { Allow = State; };
  EXPECT_FALSE(g->ToggleCheckBox(1, 1));
  EXPECT_FALSE(g->IsChecked(1, 1));
  // The veto is removed so that the toggles below are decided only by read-only state and the
  // always-active setting.
  g->OnCheckBoxCanToggle = nullptr;
  // A read-only cell refuses an editable toggle unless the box is always
  // active; the plain toggle does not ask.
  g->SetOptions(g->Options() + TGridOptions{goEditing});
  g->SetReadOnly(1, 1, true);
  // With editing on and the cell read-only, the editable toggle is refused until the
  // check-always-active look setting lets it through.
  EXPECT_FALSE(g->ToggleCellCheckBox(1, 1, true));
  EXPECT_FALSE(g->IsChecked(1, 1));
  g->ControlLook()->SetCheckAlwaysActive(true);
  EXPECT_TRUE(g->ToggleCellCheckBox(1, 1, true));
  EXPECT_TRUE(g->IsChecked(1, 1));
  // The plain toggle ignores read-only and unchecks the box that was just checked.
  EXPECT_TRUE(g->ToggleCheckBox(1, 1));
  EXPECT_FALSE(g->IsChecked(1, 1));
}

// The data flag makes existing text win over the state argument. The cell's "Y" keeps the box
// checked even though false was passed, and an empty cell gets "N" or "Y" from the argument.
TEST(CheckBoxTest, AddingKeepsOrWritesTheDataText) {
  auto g = NewGrid();
  g->SetCells(1, 1, QStringLiteral("Y"));
  g->AddCheckBox(1, 1, false, true);
  EXPECT_EQ(g->Cells(1, 1), QStringLiteral("Y"));
  EXPECT_TRUE(g->IsChecked(1, 1));
  g->AddCheckBox(1, 2, false, true);
  EXPECT_EQ(g->Cells(1, 2), QStringLiteral("N"));
  g->AddCheckBox(1, 3, true, true);
  EXPECT_EQ(g->Cells(1, 3), QStringLiteral("Y"));
  // A plain box leaves an empty cell empty.
  g->AddCheckBox(2, 1, true, false);
  EXPECT_EQ(g->Cells(2, 1), QString());
  EXPECT_TRUE(g->HasCheckBox(2, 1));
  EXPECT_FALSE(g->HasDataCheckBox(2, 1));
  EXPECT_TRUE(g->HasDataCheckBox(1, 1));
}

TEST(CheckBoxTest, OutsideTheGridRaises) {
  auto g = NewGrid();  // 5 x 10
  // The grid is 5 by 10, so column 5 and row 10 are each one past the last index.
  EXPECT_THROW(g->AddCheckBox(5, 1, true, false), Exception);
  EXPECT_THROW(g->AddCheckBox(1, 10, cbChecked), Exception);
  EXPECT_THROW(g->AddRadioButton(9, 9), Exception);
  // This repeats the first bad call only to read the message. The EXPECT_THROW above already
  // requires the throw.
  try {
    g->AddCheckBox(5, 1, true, false);
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Invalid cell"));
  }
  // Negative indexes address no cell: the list-index error.
  EXPECT_THROW(g->AddCheckBox(-1, 1, true, false), EListError);
  EXPECT_THROW(g->AddRadioButton(1, -2), EListError);
  // (4,9) is the last cell, so adding a box there must succeed.
  EXPECT_NO_THROW(g->AddCheckBox(4, 9, true, false));
}

// firstBox is the first row that gets a box. With the check-all option on, the column starts in
// the last fixed row, which holds the check-all box: row 1 with two fixed rows, row 0 with one.
// With the option off, the column starts at the first non-fixed row.
TEST(CheckBoxTest, ColumnsStartAtTheCheckAllRow) {
  struct Case {
    int fixedRows;
    bool checkAll;
    int firstBox;
  } cases[] = {{2, true, 1}, {1, true, 0}, {1, false, 1}, {2, false, 2}};
  for (const Case& c : cases) {
    auto g = NewGrid();
    g->SetFixedRows(c.fixedRows);
    g->MouseActions()->SetCheckAllCheck(c.checkAll);
    g->AddCheckBoxColumn(2, true, false);
    for (int r = 0; r < g->RowCount(); ++r)
      EXPECT_EQ(g->HasCheckBox(2, r), r >= c.firstBox) << c.fixedRows << c.checkAll << " row " << r;
    // Removing the column clears every row, including the check-all row.
    g->RemoveCheckBoxColumn(2);
    for (int r = 0; r < g->RowCount(); ++r) EXPECT_FALSE(g->HasCheckBox(2, r));
  }
}

// The third argument makes this a data column, and the boxes start unchecked. Row 3 is checked
// beforehand, so CheckAll raises one event for each non-fixed row except that one: RowCount -
// FixedRows - 1 events.
TEST(CheckBoxTest, CheckAllFiresOnlyForRealChanges) {
  auto g = NewGrid();
  g->AddCheckBoxColumn(1, false, true);
  g->SetCheckBoxState(1, 3, true);
  int fired = 0;
  g->OnCheckBoxChange = [&](TObject*, int, int, bool State) {
    EXPECT_TRUE(State);
    ++fired;
  };
  g->CheckAll(1);
  EXPECT_EQ(fired, g->RowCount() - g->FixedRows() - 1);
  // Data boxes record the checked state as "Y" in the cell text.
  for (int r = g->FixedRows(); r < g->RowCount(); ++r) EXPECT_EQ(g->Cells(1, r), QStringLiteral("Y"));
  // The handler expects State to be true, so it is removed before UnCheckAll.
  g->OnCheckBoxChange = nullptr;
  g->UnCheckAll(1);
  for (int r = g->FixedRows(); r < g->RowCount(); ++r) EXPECT_FALSE(g->IsChecked(1, r));
  EXPECT_TRUE(g->IsDataCheckBoxColumn(1));
  EXPECT_FALSE(g->IsDataCheckBoxColumn(2));
}

// With this row-select setting, column 0 holds row check boxes. Toggling one selects its row, and
// clearing it through SetCheckBoxState deselects the row again.
TEST(CheckBoxTest, RowCheckBoxesFollowTheRowSelection) {
  auto g = NewGrid();
  g->MouseActions()->SetHotmailRowSelect(true);
  EXPECT_EQ(g->GetCellType(0, 4), ctRowCheckBox);
  EXPECT_TRUE(g->ToggleCheckBox(0, 4));
  EXPECT_TRUE(g->RowSelect(4));
  EXPECT_TRUE(g->IsChecked(0, 4));
  EXPECT_TRUE(g->SetCheckBoxState(0, 4, false));
  EXPECT_FALSE(g->RowSelect(4));
}

// ---------------------------------------------------------------------------
// Check boxes while rows are hidden: the calls take display rows, the boxes
// of the rows shown change and those of hidden rows do not; undo and redo of
// a toggle find the box that was toggled. Compared with a plain table of
// the states by real row.

enum class BoxKind { Plain, Data, Row };

// Builds a 10 by 4 grid with undo attached. Column 1 holds "rN" in real row N, so each display row
// can be matched to its real row. Expected is the reference state of each real row.
struct HiddenBoxesGrid {
  // Grid is declared before Undo, so Undo is destroyed first. The destructor body runs before
  // either member is destroyed and detaches Undo from the grid.
  std::unique_ptr<TKitStringGrid> Grid = NewGrid();
  std::unique_ptr<TKitGridUndoRedo> Undo = std::make_unique<TKitGridUndoRedo>(nullptr);
  BoxKind Kind;
  // Row boxes are read from column 0; plain and data boxes are added in column 2.
  int Col;
  std::vector<bool> Expected;  // by real row; row 0 is fixed and has no box

  HiddenBoxesGrid(BoxKind AKind, bool Start, const std::vector<int>& Hidden)
      : Kind(AKind), Col(AKind == BoxKind::Row ? 0 : 2), Expected(10, false) {
    TKitStringGrid& g = *Grid;
    g.SetRowCount(10);
    g.SetColCount(4);
    g.SetUndoRedo(Undo.get());
    for (int r = 1; r < 10; ++r) {
      g.SetCells(1, r, QStringLiteral("r%1").arg(r));
      Expected[size_t(r)] = Start;
      switch (Kind) {
        case BoxKind::Plain: g.AddCheckBox(Col, r, Start, false); break;
        case BoxKind::Data: g.AddCheckBox(Col, r, Start, true); break;
        // No box is added for the row kind. Its boxes are the row check boxes in column 0, whose
        // state comes from the row selection set below.
        case BoxKind::Row: break;
      }
    }
    if (Kind == BoxKind::Row) {
      // Both settings are turned on before SetRowSelect, so the start state lands in the row
      // boxes.
      g.MouseActions()->SetDisjunctRowSelect(true);
      g.MouseActions()->SetHotmailRowSelect(true);
      for (int r = 1; r < 10; ++r) g.SetRowSelect(r, Start);
    }
    // Rows are hidden only after every box is set, so hidden rows start with the same state as
    // shown ones.
    for (int r : Hidden) g.HideRow(r);
  }
  ~HiddenBoxesGrid() { Grid->SetUndoRedo(nullptr); }

  // The state of the box of a display row, read from where it is kept.
  bool Shown(int DisplayRow) {
    TKitStringGrid& g = *Grid;
    // Plain boxes keep their state in the graphic and data boxes in the cell text. RowSelect takes
    // a real row, so for row boxes the display row is mapped first.
    switch (Kind) {
      case BoxKind::Plain: return g.GetCellGraphic(Col, DisplayRow)->CellBoolean();
      case BoxKind::Data: return g.Cells(Col, DisplayRow) == "Y";
      case BoxKind::Row: return g.RowSelect(g.DisplToRealRow(DisplayRow));
    }
    return false;
  }
  // Every shown row against the table; "" when they agree.
  QString ShownFault() {
    // Starts at 1 because row 0 is fixed. The label check in column 1 catches any change that
    // moved cell text between rows. The first mismatch found is described; when nothing differs,
    // the result equals a default-constructed QString.
    for (int d = 1; d < Grid->RowCount(); ++d) {
      const int real = Grid->DisplToRealRow(d);
      if (Shown(d) != Expected[size_t(real)])
        return QStringLiteral("display row %1 (real %2) is %3")
            .arg(d)
            .arg(real)
            .arg(Shown(d) ? "checked" : "unchecked");
      if (Grid->Cells(1, d) != QStringLiteral("r%1").arg(real))
        return QStringLiteral("display row %1 holds %2").arg(d).arg(Grid->Cells(1, d));
    }
    return QString();
  }
  // Every row, hidden ones shown again.
  QString AllFault() {
    // Unhides every row and so changes the grid. Each test calls it last.
    Grid->UnHideRowsAll();
    return ShownFault();
  }
};

struct HiddenRowsCase {
  const char* Name;
  // Real rows hidden in the given order. With none hidden, display rows and real rows coincide.
  std::vector<int> Hidden;  // real rows
};

// Covers hidden rows at the top, in the middle, at the bottom, and mixed. For example, "hidden
// above" hides real rows 1 and 2, so display row 1 shows real row 3.
const HiddenRowsCase kHiddenRows[] = {
    {"no hidden rows", {}},   {"hidden above", {1, 2}},     {"hidden inside", {4, 5}},
    {"hidden below", {8, 9}}, {"hidden around", {1, 4, 9}},
};

const BoxKind kBoxKinds[] = {BoxKind::Plain, BoxKind::Data, BoxKind::Row};
const char* KindName(BoxKind K) { return K == BoxKind::Plain ? "plain" : K == BoxKind::Data ? "data" : "row"; }

TEST(CheckBoxHiddenRows, CheckAllAndUnCheckAllChangeTheShownRowsOnly) {
  for (const HiddenRowsCase& h : kHiddenRows)
    for (BoxKind kind : kBoxKinds)
      for (bool check : {true, false}) {
        SCOPED_TRACE(QStringLiteral("%1, %2 boxes, %3")
                         .arg(h.Name, KindName(kind), check ? "CheckAll" : "UnCheckAll")
                         .toStdString());
        // The grid starts with the opposite state, so every shown row must change and raise
        // exactly one event.
        HiddenBoxesGrid t(kind, !check, h.Hidden);
        std::vector<int> events;
        t.Grid->OnCheckBoxChange = [&](TObject*, int, int ARow, bool State) {
          EXPECT_EQ(State, check);
          events.push_back(ARow);
        };
        if (check) t.Grid->CheckAll(t.Col);
        else t.Grid->UnCheckAll(t.Col);
        std::vector<int> changed;
        for (int d = 1; d < t.Grid->RowCount(); ++d) {
          // Only the real rows behind shown display rows take the new state. Hidden rows keep the
          // old one, and AllFault checks that they were not touched.
          t.Expected[size_t(t.Grid->DisplToRealRow(d))] = check;
          changed.push_back(d);
        }
        EXPECT_EQ(t.ShownFault(), QString());
        // Events carry display rows, one for each shown row, in display order.
        EXPECT_EQ(events, changed);
        EXPECT_EQ(t.AllFault(), QString());
      }
}

TEST(CheckBoxHiddenRows, ChangeCheckBoxStateTakesADisplayRow) {
  for (const HiddenRowsCase& h : kHiddenRows)
    for (BoxKind kind : kBoxKinds) {
      SCOPED_TRACE(QStringLiteral("%1, %2 boxes").arg(h.Name, KindName(kind)).toStdString());
      HiddenBoxesGrid t(kind, false, h.Hidden);
      std::vector<int> events;
      t.Grid->OnCheckBoxChange = [&](TObject*, int, int ARow, bool) { events.push_back(ARow); };
      // Display rows 1, 3 and the last shown row. With "hidden above", display row 1 is real row
      // 3.
      for (int d : {1, 3, t.Grid->RowCount() - 1}) {
        EXPECT_TRUE(t.Grid->ChangeCheckBoxState(t.Col, d, true));
        t.Expected[size_t(t.Grid->DisplToRealRow(d))] = true;
        EXPECT_EQ(t.ShownFault(), QString()) << "after row " << d;
        // Box states are asked by real row.
        bool state = false;
        EXPECT_TRUE(t.Grid->GetCheckBoxState(t.Col, t.Grid->DisplToRealRow(d), state));
        EXPECT_TRUE(state);
      }
      // The event reports the display row that was passed to the call, not the real row.
      EXPECT_EQ(events, (std::vector<int>{1, 3, t.Grid->RowCount() - 1}));
      EXPECT_EQ(t.AllFault(), QString());
    }
}

TEST(CheckBoxHiddenRows, ToggleUndoAndRedoFindTheToggledBox) {
  for (const HiddenRowsCase& h : kHiddenRows)
    for (BoxKind kind : kBoxKinds) {
      SCOPED_TRACE(QStringLiteral("%1, %2 boxes").arg(h.Name, KindName(kind)).toStdString());
      HiddenBoxesGrid t(kind, false, h.Hidden);
      // The real row is taken once, before the toggle. Nothing is hidden or unhidden until
      // AllFault, so the same real row serves the toggle, the undo and the redo.
      const int d = 3, real = t.Grid->DisplToRealRow(d);
      ASSERT_TRUE(t.Grid->ToggleCheckBox(t.Col, d));
      t.Expected[size_t(real)] = true;
      EXPECT_EQ(t.ShownFault(), QString()) << "toggled";
      t.Undo->Undo();
      t.Expected[size_t(real)] = false;
      EXPECT_EQ(t.ShownFault(), QString()) << "undone";
      t.Undo->Redo();
      t.Expected[size_t(real)] = true;
      EXPECT_EQ(t.ShownFault(), QString()) << "redone";
      EXPECT_EQ(t.AllFault(), QString());
    }
}

// A node's box shows whether its rows agree also when rows above the node
// are hidden, and undo brings the agreement back.
TEST(CheckBoxHiddenRows, ANodeBelowHiddenRowsShowsItsRowsAgreement) {
  auto g = NewGrid();
  auto undo = std::make_unique<TKitGridUndoRedo>(nullptr);
  g->SetUndoRedo(undo.get());
  g->SetRowCount(8);
  // The checks below show the node at real row 3 covering three rows: itself and real rows 4 and
  // 5. Display row 4, which is real row 6, stays outside the node.
  g->AddNode(3, 3);
  // With auto check on, the node's box follows its rows: grayed when they differ, checked when all
  // are checked.
  g->Grouping()->SetAutoCheckGroup(true);
  g->AddCheckBoxColumn(2, false, false);
  // Hiding the two rows above the node makes the node display row 1 and its rows display rows 2
  // and 3.
  g->HideRows(1, 2);
  ASSERT_EQ(g->GetCellType(2, 1), ctTriStateCheckBox);  // the node, now display row 1
  // Box states are asked by real row: the node is real row 3.
  auto node = [&] {
    TCheckBoxState s = cbUnchecked;
    EXPECT_TRUE(g->GetCheckBoxState(2, g->DisplToRealRow(1), s));
    return s;
  };
  // Checking one of the node's two rows leaves them disagreeing, so the node shows grayed.
  // Checking the other brings them into agreement.
  ASSERT_TRUE(g->ToggleCheckBox(2, 2));
  EXPECT_EQ(node(), cbGrayed);
  ASSERT_TRUE(g->ToggleCheckBox(2, 3));
  EXPECT_EQ(node(), cbChecked);
  // The first undo takes back only the second toggle, so the node returns to grayed.
  undo->Undo();
  EXPECT_EQ(node(), cbGrayed);
  EXPECT_TRUE(g->IsChecked(2, g->DisplToRealRow(2)));
  EXPECT_FALSE(g->IsChecked(2, g->DisplToRealRow(3)));
  undo->Undo();
  EXPECT_EQ(node(), cbUnchecked);
  // The node's own toggle sets its rows.
  ASSERT_TRUE(g->ToggleCheckBox(2, 1));
  EXPECT_TRUE(g->IsChecked(2, g->DisplToRealRow(2)));
  EXPECT_TRUE(g->IsChecked(2, g->DisplToRealRow(3)));
  EXPECT_FALSE(g->IsChecked(2, g->DisplToRealRow(4)));  // below the node
  g->UnHideRowsAll();
  // Real rows 1 and 2 were hidden throughout and lie above the node, so the node's toggle leaves
  // them unchecked.
  for (int r : {1, 2}) EXPECT_FALSE(g->IsChecked(2, r)) << r;
  g->SetUndoRedo(nullptr);
}

// ---------------------------------------------------------------------------
// Radio buttons: the contiguous run is the group.

struct RadioCase {
  const char* name;
  TRadioButtonGroup group;
  // The buttons along the run ('o' unchecked, 'x' checked, '.' no button)
  // before and after clicking index click.
  const char* before;
  // A zero-based index into before and after.
  int click;
  const char* after;
};

// A '.' ends the run. In "x.oo", clicking index 3 unchecks only index 2 and the x beyond the gap
// stays. Clicking a checked button leaves it checked. With rgNone nothing is unchecked, so "xox"
// becomes "xxx".
const RadioCase kRadios[] = {
    {"column run", rgCol, "xooo", 2, "ooxo"},
    {"column gap keeps the other run", rgCol, "x.oo", 3, "x.ox"},
    {"column clicking the checked one", rgCol, "oxoo", 1, "oxoo"},
    {"column upwards", rgCol, "ooox", 0, "xooo"},
    {"row run", rgRow, "oxo", 0, "xoo"},
    {"row gap", rgRow, "x.o", 2, "x.x"},
    {"no group unchecks nothing", rgNone, "xox", 1, "xxx"},
};

class RadioTest : public ::testing::TestWithParam<RadioCase> {};

TEST_P(RadioTest, CheckingAButtonUnchecksItsRun) {
  const RadioCase& c = GetParam();
  auto g = NewGrid();
  g->SetColCount(6);
  // Both rgCol and rgNone lay their buttons down column 2; only rgRow lays them along row 2.
  const bool col = c.group != rgRow;
  const int n = int(strlen(c.before));
  // Index i maps to cell (2, i+1) down the column or (i+1, 2) along the row, so index 0 is row or
  // column 1 and fixed cells are never used.
  auto at = [&](int i) { return col ? std::pair<int, int>{2, i + 1} : std::pair<int, int>{i + 1, 2}; };
  for (int i = 0; i < n; ++i) {
    if (c.before[i] == '.') continue;
    const auto [x, y] = at(i);
    g->AddRadioButtonGroup(x, y, c.group, c.before[i] == 'x');
  }
  const auto [cx, cy] = at(c.click);
  // The toggle answers true even when the clicked button was already checked, as in "column
  // clicking the checked one".
  EXPECT_TRUE(g->ToggleCellRadio(cx, cy, false));
  QString after;
  for (int i = 0; i < n; ++i) {
    const auto [x, y] = at(i);
    // The run is rebuilt in the same characters the table uses, so it can be compared with after
    // in one step.
    after += !g->HasRadioButton(x, y) ? u'.' : (g->IsRadioButtonChecked(x, y) ? u'x' : u'o');
  }
  EXPECT_EQ(after, QString::fromLatin1(c.after));
  EXPECT_TRUE(g->Modified());
}

INSTANTIATE_TEST_SUITE_P(Runs, RadioTest, ::testing::ValuesIn(kRadios), [](const auto& info) {
  QString n = QString::fromLatin1(info.param.name);
  n.replace(u' ', u'_');
  return n.toStdString();
});

TEST(RadioButtonTest, IndexesAndNonButtons) {
  auto g = NewGrid();
  // A new button column has no checked button, so its index is -1. Setting index 4 checks the
  // button in row 4.
  g->AddRadioButtonColumn(1);
  EXPECT_EQ(g->GetRadioButtonColumnIndex(1), -1);
  g->SetRadioButtonColumnIndex(1, 4);
  EXPECT_EQ(g->GetRadioButtonColumnIndex(1), 4);
  // Column 2 has no radio button, so setting its state or toggling it answers false.
  EXPECT_FALSE(g->SetRadioButtonState(2, 4, true));
  EXPECT_FALSE(g->ToggleCellRadio(2, 4, false));
  EXPECT_TRUE(g->HasRadioButtonGroup(1, 3, rgCol));
  EXPECT_FALSE(g->HasRadioButtonGroup(1, 3, rgRow));
  g->RemoveRadioButtonColumn(1);
  EXPECT_FALSE(g->HasRadioButton(1, 4));
}

TEST(RadioGroupTest, StepsThroughItsChoicesAndFollowsItsText) {
  auto g = NewGrid();
  // The returned list is the one the cell keeps, as GetRadioStrings confirms. The cell text "Mid"
  // is item 1 of that list.
  TStrings* items = g->CreateRadio(1, 1, 0, -1);
  items->Add(QStringLiteral("Low"));
  items->Add(QStringLiteral("Mid"));
  items->Add(QStringLiteral("High"));
  g->SetCells(1, 1, QStringLiteral("Mid"));
  EXPECT_TRUE(g->IsRadio(1, 1));
  EXPECT_EQ(g->GetRadioStrings(1, 1), items);
  // No selected index: the text's position + 1.
  g->NextRadioIdx(1, 1, false);
  int idx = -5;
  EXPECT_TRUE(g->GetRadioIdx(1, 1, idx));
  EXPECT_EQ(idx, 2);
  EXPECT_EQ(g->Cells(1, 1), QStringLiteral("High"));
  // Stepping past the last item wraps: index 2 becomes 0, and the text becomes "Low".
  g->NextRadioIdx(1, 1, false);  // wraps
  EXPECT_TRUE(g->GetRadioIdx(1, 1, idx));
  EXPECT_EQ(idx, 0);
  EXPECT_EQ(g->Cells(1, 1), QStringLiteral("Low"));
  // Index -1 selects no choice and clears the cell text.
  EXPECT_TRUE(g->SetRadioIdx(1, 1, -1));
  EXPECT_EQ(g->Cells(1, 1), QString());
  EXPECT_FALSE(g->SetRadioIdx(2, 1, 1));
  EXPECT_FALSE(g->GetRadioIdx(2, 1, idx));
}

TEST(ButtonTest, CaptionPushAndRemove) {
  auto g = NewGrid();
  g->AddButton(1, 1, 40, 18, QStringLiteral("Go"), haCenter, vaCenter);
  EXPECT_TRUE(g->HasButton(1, 1));
  EXPECT_TRUE(g->HasClickableControl(1, 1));
  g->Navigation()->SetAllowEditButtonCells(true);
  // Once button cells can be edited, the button no longer counts as a clickable control.
  EXPECT_FALSE(g->HasClickableControl(1, 1));
  g->SetButtonText(1, 1, QStringLiteral("Stop"));
  EXPECT_EQ(g->GetButtonText(1, 1), QStringLiteral("Stop"));
  // The pushed state is kept as the graphic's boolean.
  g->PushButton(1, 1, true);
  EXPECT_TRUE(g->CellGraphics(1, 1)->CellBoolean());
  TBitmap* glyph = g->CreateBitButton(2, 1, 30, 20, QString(), haLeft, vaTop);
  ASSERT_NE(glyph, nullptr);
  g->RemoveButton(2, 1);
  EXPECT_FALSE(g->HasButton(2, 1));
  g->RemoveAllButtons();
  EXPECT_FALSE(g->HasButton(1, 1));
  // With every button removed, cell (1,1) answers an empty expand rect.
  EXPECT_EQ(g->GetExpandRect(1, 1), TRect(0, 0, 0, 0));
}

// ---------------------------------------------------------------------------
// Indicators, comments, markers, balloons

TEST(IndicatorTest, DataImagesAndImageCells) {
  auto g = NewGrid();
  // Nothing without an image list.
  g->AddDataImage(1, 1, 2, haLeft, vaTop);
  EXPECT_FALSE(g->HasDataImage(1, 1));
  TImageList images(nullptr);
  images.SetSize(16, 16);
  g->SetGridImages(&images);
  // A cell that already has text keeps it. An empty cell gets the image index written as its text,
  // "3" here, and RemoveDataImage clears that text again.
  g->SetCells(1, 1, QStringLiteral("7"));
  g->AddDataImage(1, 1, 2, haLeft, vaTop);
  EXPECT_EQ(g->Cells(1, 1), QStringLiteral("7"));
  g->AddDataImage(1, 2, 3, haLeft, vaTop);
  EXPECT_EQ(g->Cells(1, 2), QStringLiteral("3"));
  EXPECT_TRUE(g->IsDataCell(1, 2));
  g->RemoveDataImage(1, 2);
  EXPECT_EQ(g->Cells(1, 2), QString());
  g->AddImageIdx(2, 2, 4, haLeft, vaTop);
  int idx = -1;
  EXPECT_TRUE(g->GetImageIdx(2, 2, idx));
  EXPECT_EQ(idx, 4);
  g->SetImageIdx(2, 2, 1);
  EXPECT_EQ(g->CellImageIdx(2, 2), 1);
  g->AddMultiImage(3, 3, 0, haLeft, vaTop);
  ASSERT_NE(g->CellImages(3, 3), nullptr);
  g->CellImages(3, 3)->Add(1);
  EXPECT_EQ(g->CellImages(3, 3)->Count(), 1);
  // images lives on the stack and was declared after g, so it is destroyed first. The grid is
  // detached from it before the test ends.
  g->SetGridImages(nullptr);
}

// SetRotated turns any graphic into rotated text: the objects the old kind
// owned (pictures the grid made, lists, balloon texts) are freed at once and
// exactly once; objects of the caller stay the caller's.
int gFreed = 0;
// The destructor counts every free of the wrapped type in gFreed. using T::T brings in the base
// constructors, such as TIntList(1, 1).
template <class T>
class TCounted : public T {
 public:
  using T::T;
  ~TCounted() override { ++gFreed; }
};

TEST(IndicatorTest, RotatingFreesWhatTheOldKindOwned) {
  struct TCase {
    const char* Name;
    // Makes the graphic; answers the objects the cell owns (counted) and
    // may hand back an object of the caller's (counted too, never freed).
    std::function<void(TKitStringGrid&, std::unique_ptr<TObject>&)> Make;
    // How many counted objects SetRotated must free, both when rotating and in total once the grid
    // is gone.
    int Owned;
  };
  // Takes the list the grid made for the balloon out of the cell and hands it to made, which frees
  // it when the lambda returns, before the count is reset. A counted list holding title and text
  // goes in its place, so the count sees exactly the balloon text the cell owns.
  const auto balloonOnto = [](TKitStringGrid& g) {
    TCellGraphic* c = g.GetCellGraphic(1, 1);
    std::unique_ptr<TObject> made(c->CellBitmap());  // the grid's own list, swapped for a counted one
    auto list = std::make_unique<TCounted<TStringList>>();
    list->Add("title");
    list->Add("text");
    c->SetCellBitmap(list.release());
  };
  const std::vector<TCase> cases = {
      {"bitmap made by the grid",
       [](TKitStringGrid& g, std::unique_ptr<TObject>&) {
         TCellGraphic* c = g.CreateCellGraphic(1, 1);
         c->SetBitmap(new TCounted<TBitmap>(), false, haLeft, vaTop);
         // Marks the bitmap as made by the grid. The caller's bitmap case leaves this unset and
         // expects nothing to be freed.
         c->SetCellCreated(true);
       },
       1},
      {"icon made by the grid",
       [](TKitStringGrid& g, std::unique_ptr<TObject>&) {
         TCellGraphic* c = g.CreateCellGraphic(1, 1);
         c->SetIcon(new TCounted<TIcon>(), haLeft, vaTop);
         c->SetCellCreated(true);
       },
       1},
      {"picture made by the grid",
       [](TKitStringGrid& g, std::unique_ptr<TObject>&) {
         TCellGraphic* c = g.CreateCellGraphic(1, 1);
         c->SetPicture(new TCounted<TPicture>(), false, noStretch, 0, haLeft, vaTop);
         c->SetCellCreated(true);
       },
       1},
      {"radio choices made by the grid",
       [](TKitStringGrid& g, std::unique_ptr<TObject>&) {
         TCellGraphic* c = g.CreateCellGraphic(1, 1);
         c->SetCellType(ctRadio);
         c->SetCellBitmap(new TCounted<TStringList>());
         c->SetCellCreated(true);
       },
       1},
      {"image indexes",
       [](TKitStringGrid& g, std::unique_ptr<TObject>&) {
         TCellGraphic* c = g.CreateCellGraphic(1, 1);
         c->SetCellType(ctImages);
         // Image indexes are freed with the graphic even without the created mark.
         c->SetCellBitmap(new TCounted<TIntList>(1, 1));
       },
       1},
      {"a balloon of its own",
       [&](TKitStringGrid& g, std::unique_ptr<TObject>&) {
         g.AddBalloon(1, 1, "t", "x", biInfo);
         balloonOnto(g);
       },
       1},
      {"check box with a balloon",
       [&](TKitStringGrid& g, std::unique_ptr<TObject>&) {
         g.AddCheckBox(1, 1, true, false);
         g.AddBalloon(1, 1, "t", "x", biInfo);
         balloonOnto(g);
       },
       1},
      {"radio button with a balloon",
       [&](TKitStringGrid& g, std::unique_ptr<TObject>&) {
         g.AddRadioButton(1, 1, true);
         g.AddBalloon(1, 1, "t", "x", biInfo);
         balloonOnto(g);
       },
       1},
      {"the caller's icon with a balloon",
       [&](TKitStringGrid& g, std::unique_ptr<TObject>& Callers) {
         // Only the balloon text is counted as owned. The caller's icon must survive the grid, and
         // it is freed only by callers.reset after the checks.
         Callers = std::make_unique<TCounted<TIcon>>();
         g.CreateCellGraphic(1, 1)->SetIcon(static_cast<TIcon*>(Callers.get()), haLeft, vaTop);
         g.AddBalloon(1, 1, "t", "x", biInfo);
         balloonOnto(g);
       },
       1},
      {"the caller's bitmap",
       [](TKitStringGrid& g, std::unique_ptr<TObject>& Callers) {
         Callers = std::make_unique<TCounted<TBitmap>>();
         g.CreateCellGraphic(1, 1)->SetBitmap(static_cast<TBitmap*>(Callers.get()), false, haLeft, vaTop);
       },
       0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The grid lives in the inner scope, so the second count is taken after it is destroyed. An
    // unchanged count means no second free, and the caller's object was not freed by the grid.
    std::unique_ptr<TObject> callers;
    {
      auto g = NewGrid();
      c.Make(*g, callers);
      g->SetCells(1, 1, "text");
      // The reset comes after Make, so objects freed while building the cell, such as the grid's
      // own balloon list, are not counted.
      gFreed = 0;
      g->SetRotated(1, 1, 45);
      EXPECT_EQ(gFreed, c.Owned) << "when rotated";
      int angle = 0;
      EXPECT_TRUE(g->IsRotated(1, 1, angle));
      EXPECT_EQ(angle, 45);
      EXPECT_EQ(g->GetCellGraphic(1, 1)->CellBitmap(), nullptr);
      EXPECT_EQ(g->GetCellGraphic(1, 1)->CellIcon(), nullptr);
      EXPECT_EQ(g->Cells(1, 1), "text");
      // The rotated graphic owns nothing, so the second rotation must not change the count.
      g->SetRotated(1, 1, 90);  // rotating again frees nothing more
    }
    EXPECT_EQ(gFreed, c.Owned) << "after the grid";
    // The caller's object is freed only here, after the last count check.
    callers.reset();
  }
}

TEST(IndicatorTest, RotatedProgressShapesAndScrollBars) {
  auto g = NewGrid();
  g->AddCheckBox(1, 1, true, false);
  g->SetRotated(1, 1, -30);
  int angle = 0;
  EXPECT_TRUE(g->IsRotated(1, 1, angle));
  // A negative angle comes back in 0..359: -30 is answered as 330.
  EXPECT_EQ(angle, 330);
  // Rotating replaces the check box, so the cell no longer has one.
  EXPECT_FALSE(g->HasCheckBox(1, 1));

  g->AddProgress(2, 1, clRed, clWhite);
  g->AddComment(2, 1, QStringLiteral("note"));
  EXPECT_TRUE(g->HasProgress(2, 1));
  EXPECT_EQ(g->GetComment(2, 1), QStringLiteral("note"));
  // Removing the comment leaves the progress graphic in place.
  g->RemoveComment(2, 1);
  EXPECT_TRUE(g->HasProgress(2, 1));
  EXPECT_EQ(g->GetComment(2, 1), QString());

  g->AddShape(3, 1, csDiamond, clBlue, clBlack, haCenter, vaCenter);
  EXPECT_EQ(g->GetShapeColor(3, 1), clBlue);
  g->SetShapeColor(3, 1, clLime);
  EXPECT_EQ(g->GetShapeColor(3, 1), clLime);
  // A cell without a shape answers the fixed value checked here, not a shape color.
  EXPECT_EQ(g->GetShapeColor(4, 1), TColor(0x1FFFFFFF));

  const TScrollProp none = g->GetScrollProp(4, 4);
  // A cell without a scroll bar answers -1 for page size, range and position. A newly added bar
  // has a range of 100.
  EXPECT_EQ(none.PageSize, -1);
  EXPECT_EQ(none.Range, -1);
  EXPECT_EQ(g->GetScrollPosition(4, 4), -1);
  g->AddScrollBar(4, 4, false);
  EXPECT_EQ(g->GetScrollProp(4, 4).Range, 100);
  g->SetScrollPosition(4, 4, 12);
  EXPECT_EQ(g->GetScrollPosition(4, 4), 12);
}

TEST(CommentTest, PictureHintsCommentsAndRemoval) {
  auto g = NewGrid();
  TPicture* pic = g->CreatePicture(1, 1, false, noStretch, 0, haLeft, vaTop);
  ASSERT_NE(pic, nullptr);
  // On a picture cell, IsComment answers the graphic's own text rather than the comment set after
  // it.
  g->CellGraphics(1, 1)->SetCellText(QStringLiteral("hint"));
  g->SetComment(1, 1, QStringLiteral("comment"));
  QString text;
  EXPECT_TRUE(g->IsComment(1, 1, text));
  EXPECT_EQ(text, QStringLiteral("hint"));
  // A comment on an empty cell carries a ctNone graphic; the cell stays not
  // empty until the comment goes.
  g->SetCellComment(2, 2, QStringLiteral("c"));
  EXPECT_EQ(g->GetCellType(2, 2), ctNone);
  EXPECT_FALSE(g->IsEmpty(2, 2));
  g->RemoveAllComments();
  EXPECT_TRUE(g->IsEmpty(2, 2));
  EXPECT_EQ(g->CellComment(2, 2), QString());
}

TEST(MarkerTest, AMarkerOnlyGraphicGoesWithTheMarker) {
  auto g = NewGrid();
  // A marker alone gives the cell an empty-type graphic. Removing the marker drops that graphic
  // altogether.
  g->AddMarker(1, 1, 3, 4);
  int from = 0, len = 0;
  g->GetMarker(1, 1, from, len);
  EXPECT_EQ(from, 3);
  EXPECT_EQ(len, 4);
  EXPECT_EQ(g->GetCellType(1, 1), ctEmpty);
  g->RemoveMarker(1, 1);
  EXPECT_EQ(g->CellGraphics(1, 1), nullptr);
  g->AddCheckBox(2, 1, true, false);
  g->AddMarker(2, 1, 1, 1);
  // On a check box cell, removing every marker keeps the box and leaves a marker length of 0.
  g->RemoveAllMarkers();
  EXPECT_TRUE(g->HasCheckBox(2, 1));
  g->GetMarker(2, 1, from, len);
  EXPECT_EQ(len, 0);
}

TEST(BalloonTest, HostsOwnBalloonsAndRadioGroups) {
  auto g = NewGrid();
  TBitmap bmp(4, 4);
  g->AddBitmap(1, 1, &bmp, false, haLeft, vaTop);
  g->AddBalloon(1, 1, QStringLiteral("t"), QStringLiteral("x"), biInfo);
  QString title, text;
  TBalloonIcon icon = biNone;
  // A cell holding a bitmap takes no balloon, and the bitmap stays the caller's object.
  EXPECT_FALSE(g->IsBalloon(1, 1, title, text, icon));  // a bitmap takes none
  EXPECT_EQ(g->GetBitmap(1, 1), &bmp);

  // A cell with nothing else becomes a balloon cell, and HasBalloon counts it.
  g->AddBalloon(2, 1, QStringLiteral("Title"), QStringLiteral("Text"), biWarning);
  EXPECT_TRUE(g->HasBalloon(2, 1));
  EXPECT_TRUE(g->IsBalloon(2, 1, title, text, icon));
  EXPECT_EQ(title, QStringLiteral("Title"));
  EXPECT_EQ(text, QStringLiteral("Text"));
  EXPECT_EQ(icon, biWarning);

  TIcon* ic = g->CreateIcon(3, 1, haLeft, vaTop);
  ASSERT_NE(ic, nullptr);
  // A balloon added to an icon cell is attached to it. IsBalloon finds it, but the cell stays an
  // icon, and removing the balloon leaves ctIcon.
  g->AddBalloon(3, 1, QStringLiteral("a"), QStringLiteral("b"), biError);
  EXPECT_TRUE(g->IsBalloon(3, 1, title, text, icon));
  EXPECT_FALSE(g->HasBalloon(3, 1));  // attached balloons do not count
  g->RemoveBalloon(3, 1);
  EXPECT_EQ(g->GetCellType(3, 1), ctIcon);
  EXPECT_FALSE(g->IsBalloon(3, 1, title, text, icon));

  // A radio button's group is its own: a balloon neither joins nor leaves a
  // group.
  g->AddRadioButtonGroup(4, 1, rgRow, false);
  g->AddBalloon(4, 1, QStringLiteral("r"), QStringLiteral("s"), biInfo);
  EXPECT_TRUE(g->HasRadioButtonGroup(4, 1, rgRow));
  g->RemoveBalloon(4, 1);
  EXPECT_TRUE(g->HasRadioButtonGroup(4, 1, rgRow));
  // A radio button added without a balloon answers no balloon.
  g->AddRadioButtonGroup(4, 2, rgCol, false);
  EXPECT_FALSE(g->IsBalloon(4, 2, title, text, icon));
  // A check box with a balloon is not grayed by it.
  g->AddCheckBox(1, 3, false, false);
  g->AddBalloon(1, 3, QStringLiteral("c"), QStringLiteral("d"), biInfo);
  EXPECT_EQ(g->CellGraphics(1, 3)->CellAngle(), 0);
}

}  // namespace

// The precise hit test of a check box in a right-aligned cell with text:
// the box stands left of the text.
TEST(CheckBoxHitTest, PreciseHitsOnlyTheBox) {
  // A shown form gives the grid real cell geometry: columns 120 pixels wide and rows 24 high.
  TForm form(nullptr);
  form.SetBounds(10, 10, 400, 300);
  TKitStringGrid* g = Create<TKitStringGrid>(&form);
  g->SetBounds(0, 0, 380, 280);
  g->SetDefaultColWidth(120);
  g->SetDefaultRowHeight(24);
  g->SetParent(&form);
  form.Show();
  g->SetCells(1, 1, QStringLiteral("some text"));
  g->SetAlignments(1, 1, taRightJustify);
  g->AddCheckBox(1, 1, false, false);
  const TRect r = g->CellRect(1, 1);
  // The text width in pixels, used to find where the box ends left of the right-aligned text.
  const int textWidth = g->GetCellTextSize(1, 1, false, false).cx;
  // Without the precise check every point of the cell counts.
  EXPECT_TRUE(g->IsInCheckBox(1, 1, r.Right - 3, r.Top + 3));
  g->MouseActions()->SetPreciseCheckBoxCheck(true);
  // On the text: no; just left of the text, inside the box: yes.
  EXPECT_FALSE(g->IsInCheckBox(1, 1, r.Right - 4, r.Top + 6));
  // The box ends 2 pixels plus the text width left of the cell's right edge. Three pixels left of
  // that is inside the box; the edge itself and the cell's left side are not.
  const int boxRight = r.Right - 2 - textWidth;
  EXPECT_TRUE(g->IsInCheckBox(1, 1, boxRight - 3, r.Top + 6));
  EXPECT_FALSE(g->IsInCheckBox(1, 1, boxRight, r.Top + 6));
  EXPECT_FALSE(g->IsInCheckBox(1, 1, r.Left + 3, r.Top + 6));
  // A cell without a box never.
  EXPECT_FALSE(g->IsInCheckBox(2, 1, r.Right + 5, r.Top + 6));
}
