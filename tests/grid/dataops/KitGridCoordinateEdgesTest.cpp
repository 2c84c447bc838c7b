// The grid's cell services at the edge between display and real rows and
// columns, once a row or column is hidden: a picked row's notification and
// repaint name the row the user sees, a control placed in a cell lands over
// that cell, a radio group in a cell picks by the font its cell is painted
// with, and a button's rectangle is answered for buttons only.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QStringList>
#include <memory>
#include <vector>

#include "grid/model/KitGrid.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/harness/GridFormFixture.h"
#include "tests/harness/Harness.h"

namespace {

// --- the picked rows ---------------------------------------------------------

// A shown grid of 4 columns and 8 rows (one fixed row and column), rows of
// 22 pixels, with the disjunct row selection; real row 1 is hidden, so real
// row 3 shows as row 2.
class GridPickedRowEdges : public gridformtest::MouseGridFixture {
 protected:
  GridPickedRowEdges() : MouseGridFixture(8, bdLeftToRight) {}
  void Prepare(bool ByRealRow) {
    Grid->MouseActions()->SetDisjunctRowSelect(true);
    Grid->MouseActions()->SetRowSelectPersistent(ByRealRow);
    Grid->HideRow(1);
    Grid->SetRow(4);
    vcltest::Pump();
  }
};

struct TPickCase {
  const char* Name;
  bool ByRealRow;  // the pick list is kept by real row
};

const TPickCase kPickCases[] = {{"list by display row", false}, {"list by real row", true}};

// Picking the current row reports it, with the shown row; picking another
// row whose real index is the current row's display index reports nothing.
TEST_F(GridPickedRowEdges, PickingTheCurrentRowReportsTheShownRow) {
  for (const TPickCase& c : kPickCases) {
    SCOPED_TRACE(c.Name);
    Grid->MouseActions()->SetDisjunctRowSelect(false);
    Grid->UnHideRowsAll();
    Prepare(c.ByRealRow);
    ASSERT_EQ(Grid->Row(), 4);
    std::vector<int> reported;
    Grid->OnSelectionChanged = [&](TObject*, int, int ATop, int, int ABottom) {
      EXPECT_EQ(ATop, ABottom);
      reported.push_back(ATop);
    };
    Grid->SelectRows(3, 1);  // real row 4 with the list by real row: not the current row
    EXPECT_TRUE(reported.empty()) << "another row's pick reported row " << (reported.empty() ? -1 : reported[0]);
    reported.clear();
    Grid->SelectRows(4, 1);  // the current row
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], 4);
    EXPECT_TRUE(Grid->DisplayRowSelected(3));
    EXPECT_TRUE(Grid->DisplayRowSelected(4));
    Grid->OnSelectionChanged = nullptr;
    Grid->ClearRowSelect();
  }
}

// A pick, and the clearing of all picks, repaint the shown row that was
// picked, not the row its list index names on the other axis.
TEST_F(GridPickedRowEdges, APickRepaintsThePickedRow) {
  for (const TPickCase& c : kPickCases) {
    SCOPED_TRACE(c.Name);
    Grid->MouseActions()->SetDisjunctRowSelect(false);
    Grid->UnHideRowsAll();
    Prepare(c.ByRealRow);
    const TRect picked = Grid->CellRect(1, 5);  // display row 5, real row 6
    auto repainted = [&](const vcltest::TInvalidationLog& Log) {
      for (const auto& e : Log.Entries()) {
        if (e.Window != Grid->Handle()) continue;
        if (e.Whole) return true;
        if (e.Rect.Top <= picked.Top + 1 && e.Rect.Bottom >= picked.Bottom - 1) return true;
      }
      return false;
    };
    {
      vcltest::TInvalidationLog log;
      Grid->SelectRows(5, 1);
      EXPECT_TRUE(repainted(log)) << "the pick did not repaint the picked row";
    }
    ASSERT_TRUE(Grid->DisplayRowSelected(5));
    {
      vcltest::TInvalidationLog log;
      Grid->ClearRowSelectList();
      EXPECT_TRUE(repainted(log)) << "clearing the picks did not repaint the picked row";
    }
    EXPECT_FALSE(Grid->DisplayRowSelected(5));
  }
}

// --- controls in cells -------------------------------------------------------

class GridControlEdges : public gridformtest::MouseGridFixture {
 protected:
  GridControlEdges() : MouseGridFixture(8, bdLeftToRight) {}
};

// A control placed in a cell right of a hidden column lies over that cell
// at once, before anything else moves the controls.
TEST_F(GridControlEdges, APlacedControlLiesOverItsShownCell) {
  Grid->HideColumn(1);  // real column 3 shows as column 2
  vcltest::Pump();
  auto* edit = new TEdit(Grid);
  Grid->SetCellControls(3, 2, edit);
  const TRect cell = Grid->CellRect(Grid->DisplColIndex(3), 2);
  EXPECT_EQ(edit->Left(), cell.Left);
  EXPECT_EQ(edit->Top(), cell.Top);
  EXPECT_EQ(Grid->CellControls(3, 2), edit);
  // One placed in the hidden column stays out of sight.
  auto* hidden = new TEdit(Grid);
  ASSERT_TRUE(hidden->Visible());
  Grid->SetCellControls(1, 4, hidden);
  EXPECT_FALSE(hidden->Visible());
}

// --- radio groups ------------------------------------------------------------

// A horizontal radio group in real column 3, its cell painted with a large
// font by the colour hook (which names real columns). A click at the same
// place in the cell picks the same item whether or not a column to its left
// is hidden.
class GridRadioGroupEdges : public gridformtest::MouseGridFixture {
 protected:
  GridRadioGroupEdges() : MouseGridFixture(8, bdLeftToRight) {}
};

TEST_F(GridRadioGroupEdges, AClickPicksByTheFontItsCellIsPaintedWith) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  Grid->SetColWidths(3, 260);
  Grid->SetColWidths(2, 40);
  Grid->SetColWidths(1, 40);
  TStringList items;
  for (const char* t : {"alpha", "beta", "gamma"}) items.Add(QString::fromLatin1(t));
  Grid->AddRadio(3, 2, 1, -1, &items);
  Grid->OnGetCellColor = [](TObject*, int, int ACol, TGridDrawState, TBrush*, TFont* AFont) {
    if (ACol == 3) AFont->SetSize(20);
  };
  vcltest::Pump();
  auto pick = [&](int XOfs) {
    Grid->SetRadioIdx(3, 2, -1);
    const TRect r = Grid->CellRect(Grid->DisplColIndex(3), 2);
    Apart();
    vcltest::Click(Grid, r.Left + XOfs, (r.Top + r.Bottom) / 2);
    int idx = -2;
    Grid->GetRadioIdx(3, 2, idx);
    return idx;
  };
  std::vector<int> shown;
  for (int x : {30, 70, 110, 150}) shown.push_back(pick(x));
  // The large font makes the items wide: a click 70 pixels in is still on
  // the first one.
  ASSERT_EQ(shown[0], 0);
  ASSERT_EQ(shown[1], 0);
  Grid->HideColumn(1);
  vcltest::Pump();
  std::vector<int> hidden;
  for (int x : {30, 70, 110, 150}) hidden.push_back(pick(x));
  EXPECT_EQ(hidden, shown);
}

// --- button rectangles ---------------------------------------------------------

// Only a cell button has a button rectangle; any other graphic answers an
// empty one, whatever its own numbers hold.
TEST(GridButtonRect, IsEmptyForGraphicsThatAreNoButtons) {
  auto g = gridtest::NewGrid();
  g->SetColCount(5);
  g->SetRowCount(5);
  struct TCase {
    const char* Name;
    void (*Add)(TKitStringGrid& G);
  };
  const TCase cases[] = {
      {"check box", [](TKitStringGrid& G) { G.AddCheckBox(2, 2, true, false); }},
      {"progress bar", [](TKitStringGrid& G) { G.AddProgress(2, 2, clBlue, clWhite); }},
      {"data image", [](TKitStringGrid& G) { G.AddDataImage(2, 2, 3, haLeft, vaTop); }},
      {"radio button", [](TKitStringGrid& G) { G.AddRadioButton(2, 2, true); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    g->RemoveCellGraphic(2, 2);
    g->SetCells(2, 2, u"75"_qs);
    c.Add(*g);
    // The graphic's value and index mean other things for these kinds.
    if (TCellGraphic* gr = g->CellGraphics(2, 2)) {
      gr->SetCellValue(0x00050006);
      gr->SetCellIndex(0x00140030);
    }
    EXPECT_TRUE(g->GetButtonRect(2, 2).IsEmpty());
  }
  g->RemoveCellGraphic(2, 2);
  g->AddButton(2, 2, 40, 16, u"Go"_qs, haLeft, vaTop);
  const TRect b = g->GetButtonRect(2, 2);
  EXPECT_EQ(b.Width(), 40);
  EXPECT_EQ(b.Height(), 16);
}

}  // namespace

namespace {

// --- the events of controls in cells ---------------------------------------------

// Check boxes, radio buttons, a radio group and a cell button in real column
// 3, which shows as column 2 while column 1 is hidden. The events that tell
// the program about a control name the column the program placed it in (the
// real one, as the cell calls take), whether a click or a key worked it.
class GridControlEventEdges : public gridformtest::MouseGridFixture {
 protected:
  GridControlEventEdges() : MouseGridFixture(8, bdLeftToRight) {}
  void SetUp() override {
    MouseGridFixture::SetUp();
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
    Items.Add(u"one"_qs);
    Items.Add(u"two"_qs);
    Grid->MouseActions()->SetCheckAllCheck(true);
    Grid->AddCheckBox(3, 0, false, false);  // the header box
    Grid->AddCheckBox(3, 1, false, false);
    Grid->AddRadioButton(3, 2, false);
    Grid->AddRadio(3, 3, 0, -1, &Items);
    Grid->AddButton(3, 4, 40, 16, u"Go"_qs, haLeft, vaTop);
    Grid->HideColumn(1);
    Grid->OnCheckBoxClick = [this](TObject*, int ACol, int, bool) { Log << QStringLiteral("check click %1").arg(ACol); };
    Grid->OnCheckBoxChange = [this](TObject*, int ACol, int, bool) {
      Log << QStringLiteral("check change %1").arg(ACol);
    };
    Grid->OnRadioButtonClick = [this](TObject*, int ACol, int) { Log << QStringLiteral("radio button %1").arg(ACol); };
    Grid->OnRadioClick = [this](TObject*, int ACol, int, int) { Log << QStringLiteral("radio group %1").arg(ACol); };
    Grid->OnButtonClick = [this](TObject*, int ACol, int) { Log << QStringLiteral("button %1").arg(ACol); };
    Grid->OnCheckBoxMouseUp = [this](TObject*, int ACol, int, bool) { Log << QStringLiteral("check up %1").arg(ACol); };
    Grid->OnRadioMouseUp = [this](TObject*, int ACol, int, int) { Log << QStringLiteral("radio up %1").arg(ACol); };
    vcltest::Pump();
  }
  TStringList Items;
  QStringList Log;
};

TEST_F(GridControlEventEdges, NameTheRealColumnOnEveryPath) {
  struct TCase {
    const char* Name;
    void (*Work)(TKitStringGrid& G);
    QStringList Want;
  };
  const TCase cases[] = {
      {"a click on a check box",
       [](TKitStringGrid& G) {
         const TRect r = G.CellRect(2, 1);
         vcltest::Click(&G, r.Left + 10, (r.Top + r.Bottom) / 2);
       },
       {u"check change 3"_qs, u"check click 3"_qs, u"check up 3"_qs}},
      {"a click on the header box",
       [](TKitStringGrid& G) {
         const TRect r = G.CellRect(2, 0);
         vcltest::Click(&G, r.Left + 10, (r.Top + r.Bottom) / 2);
       },
       {u"check click 3"_qs, u"check change 3"_qs, u"check up 3"_qs}},
      {"a click on a radio button",
       [](TKitStringGrid& G) {
         const TRect r = G.CellRect(2, 2);
         vcltest::Click(&G, r.Left + 10, (r.Top + r.Bottom) / 2);
       },
       {u"radio button 3"_qs}},
      {"a click on a radio group",
       [](TKitStringGrid& G) {
         const TRect r = G.CellRect(2, 3);
         vcltest::Click(&G, r.Left + 8, r.Top + 8);
       },
       {u"radio group 3"_qs, u"radio up 3"_qs}},
      {"a click on a cell button",
       [](TKitStringGrid& G) {
         const TRect b = G.GetButtonRect(2, 4);
         vcltest::Click(&G, (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
       },
       {u"button 3"_qs}},
      {"Space on a check box",
       [](TKitStringGrid& G) {
         G.FocusCell(2, 1);
         vcltest::Key(VK_SPACE);
       },
       {u"check change 3"_qs, u"check click 3"_qs}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Apart();
    Log.clear();
    c.Work(*Grid);
    vcltest::Pump();
    EXPECT_EQ(Log.join(u", "_qs).toStdString(), c.Want.join(u", "_qs).toStdString());
  }
}

}  // namespace

namespace {

// --- the picked columns ------------------------------------------------------------

// Columns A..F without fixed cells, each headed by its letter in row 0, with
// the disjunct column selection and D and E picked. The per-column pick list
// is kept by display column: hiding, showing, inserting, removing and moving
// columns take each pick along with its column (a hidden column gives its
// pick up and comes back unpicked, as a hidden row does).
std::unique_ptr<TKitStringGrid> PickedColumns() {
  auto g = gridtest::NewGrid();
  g->SetColCount(6);
  g->SetRowCount(3);
  g->SetFixedCols(0);
  g->SetFixedRows(0);
  for (int c = 0; c < 6; ++c)
    for (int r = 0; r < 3; ++r) g->SetCells(c, r, QString(QChar(u'A' + c)) + (r == 0 ? QString() : QString::number(r)));
  g->MouseActions()->SetDisjunctColSelect(true);
  g->SetColSelect(3, true);
  g->SetColSelect(4, true);
  return g;
}

// The letters of the picked shown columns, left to right.
QString PickedLetters(TKitStringGrid& G) {
  QString out;
  for (int c = 0; c < G.ColCount(); ++c)
    if (G.GetColSelect(c)) out += G.Cells(G.RealColIndex(c), 0);
  return out;
}

TEST(GridPickedColumns, FollowTheirColumns) {
  struct TCase {
    const char* Name;
    void (*Do)(TKitStringGrid& G);
    const char* Picked;
  };
  const TCase cases[] = {
      {"nothing", [](TKitStringGrid&) {}, "DE"},
      {"a column hidden on the left", [](TKitStringGrid& G) { G.HideColumn(1); }, "DE"},
      {"a column hidden and shown again", [](TKitStringGrid& G) {
         G.HideColumn(1);
         G.UnHideColumn(1);
       }, "DE"},
      {"a picked column hidden", [](TKitStringGrid& G) { G.HideColumn(3); }, "E"},
      {"a picked column hidden and shown again", [](TKitStringGrid& G) {
         G.HideColumn(3);
         G.UnHideColumn(3);
       }, "E"},
      {"every column shown again", [](TKitStringGrid& G) {
         G.HideColumn(1);
         G.HideColumn(5);
         G.UnHideColumnsAll();
       }, "DE"},
      {"a column inserted on the left", [](TKitStringGrid& G) { G.InsertCols(1, 2); }, "DE"},
      {"a column removed on the left", [](TKitStringGrid& G) { G.RemoveCols(1, 1); }, "DE"},
      {"a hidden column removed", [](TKitStringGrid& G) {
         G.HideColumn(1);
         G.RemoveCols(1, 1);
       }, "DE"},
      {"a picked column moved left", [](TKitStringGrid& G) { G.MoveColumn(4, 1); }, "ED"},
      {"a column moved across the picks", [](TKitStringGrid& G) { G.MoveColumn(1, 5); }, "DE"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto g = PickedColumns();
    c.Do(*g);
    EXPECT_EQ(PickedLetters(*g), QString::fromLatin1(c.Picked));
  }
}

// What the picks drive acts on the picked columns.
TEST(GridPickedColumns, RemovalAndCopyTakeThePickedColumnsPastAHiddenOne) {
  {
    auto g = PickedColumns();
    g->HideColumn(1);
    g->RemoveSelectedCols();
    g->UnHideColumnsAll();
    QString left;
    for (int c = 0; c < g->ColCount(); ++c) left += g->Cells(c, 0);
    EXPECT_EQ(left, u"ABCF"_qs);
  }
  {
    auto g = PickedColumns();
    g->HideColumn(1);
    g->CopySelectionToClipboard();
    const QString text = QGuiApplication::clipboard()->text();
    for (const char* cell : {"D1", "E2"}) EXPECT_TRUE(text.contains(QString::fromLatin1(cell))) << cell;
    for (const char* cell : {"A1", "B1", "C1", "F1"}) EXPECT_FALSE(text.contains(QString::fromLatin1(cell))) << cell;
  }
}

}  // namespace

namespace {

// --- radio button groups ---------------------------------------------------------

// A group keeps one button checked, whatever of it is hidden: checking
// another button unchecks the one in a hidden row or column too, and every
// column of a row group takes part however many columns are hidden.
TEST(GridRadioButtonGroups, CheckingOneUnchecksTheHiddenRest) {
  struct TCase {
    const char* Name;
    bool RowGroup;
    void (*Hide)(TKitStringGrid& G);
    void (*Check)(TKitStringGrid& G);
    std::vector<int> Checked;  // real columns (row group) or real rows (column group) checked after
  };
  const TCase cases[] = {
      {"row group by index, a column hidden", true, [](TKitStringGrid& G) { G.HideColumn(1); },
       [](TKitStringGrid& G) { G.SetRadioButtonRowIndex(2, 2); }, {2}},
      {"row group by toggle, a column hidden", true, [](TKitStringGrid& G) { G.HideColumn(1); },
       [](TKitStringGrid& G) { G.ToggleCellRadio(2, 2, false); }, {2}},
      {"column group by index, the checked row hidden", false, [](TKitStringGrid& G) { G.HideRow(4); },
       [](TKitStringGrid& G) { G.SetRadioButtonColumnIndex(2, 2); }, {2}},
      {"column group by toggle, the checked row hidden", false, [](TKitStringGrid& G) { G.HideRow(4); },
       [](TKitStringGrid& G) { G.ToggleCellRadio(2, 2, false); }, {2}},
      {"column group by toggle, a row hidden between", false, [](TKitStringGrid& G) { G.HideRow(3); },
       [](TKitStringGrid& G) { G.ToggleCellRadio(2, 2, false); }, {2}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto g = gridtest::NewGrid();
    g->SetColCount(6);
    g->SetRowCount(6);
    // A row group over columns 1..5 of row 2 with column 5 checked, or a
    // column group over rows 1..5 of column 2 with row 4 checked.
    if (c.RowGroup) {
      for (int k = 1; k < 6; ++k) g->AddRadioButtonGroup(k, 2, rgRow, k == 5);
    } else {
      g->AddRadioButtonColumn(2);
      g->SetRadioButtonState(2, 4, true);
    }
    c.Hide(*g);
    c.Check(*g);
    g->UnHideColumnsAll();
    g->UnHideRowsAll();
    std::vector<int> checked;
    for (int k = 1; k < 6; ++k)
      if (c.RowGroup ? g->IsRadioButtonChecked(k, 2) : g->IsRadioButtonChecked(2, k)) checked.push_back(k);
    EXPECT_EQ(checked, c.Checked);
  }
}

}  // namespace

namespace {

// --- the picked cells ----------------------------------------------------------------

// Columns A..F over rows 0..5 without fixed cells, each cell named by its
// column letter and row ("D3"), with the disjunct cell selection and D3 and
// E4 picked. The picks are kept by display column and row: hiding, showing,
// inserting, removing and moving rows and columns take each pick along with
// its cell (a hidden cell gives its pick up and comes back unpicked).
std::unique_ptr<TKitStringGrid> PickedCells() {
  auto g = gridtest::NewGrid();
  g->SetColCount(6);
  g->SetRowCount(6);
  g->SetFixedCols(0);
  g->SetFixedRows(0);
  for (int c = 0; c < 6; ++c)
    for (int r = 0; r < 6; ++r) g->SetCells(c, r, QString(QChar(u'A' + c)) + QString::number(r));
  g->MouseActions()->SetDisjunctCellSelect(true);
  g->SetSelectedCells(3, 3, true);
  g->SetSelectedCells(4, 4, true);
  return g;
}

// The names of the picked cells, in the order they were picked, and
// whether the grid answers each picked cell as selected.
QString PickedNames(TKitStringGrid& G) {
  QStringList out;
  for (int i = 0; i < G.SelectedCellsCount(); ++i) {
    const TGridCoord c = G.GetSelectedCell(i);
    QString name = G.Cells(G.RealColIndex(c.X), c.Y);
    if (!G.GetSelectedCells(c.X, c.Y)) name += u'?';
    out << name;
  }
  return out.join(u' ');
}

TEST(GridPickedCells, FollowTheirCells) {
  struct TCase {
    const char* Name;
    void (*Do)(TKitStringGrid& G);
    const char* Picked;
  };
  const TCase cases[] = {
      {"nothing", [](TKitStringGrid&) {}, "D3 E4"},
      {"a column hidden on the left", [](TKitStringGrid& G) { G.HideColumn(1); }, "D3 E4"},
      {"a picked column hidden and shown again", [](TKitStringGrid& G) {
         G.HideColumn(3);
         G.UnHideColumn(3);
       }, "E4"},
      {"columns inserted on the left", [](TKitStringGrid& G) { G.InsertCols(1, 2); }, "D3 E4"},
      {"a column removed on the left", [](TKitStringGrid& G) { G.RemoveCols(1, 1); }, "D3 E4"},
      {"a picked column removed", [](TKitStringGrid& G) { G.RemoveCols(3, 1); }, "E4"},
      {"a column moved across the picks", [](TKitStringGrid& G) { G.MoveColumn(1, 5); }, "D3 E4"},
      {"a row hidden above", [](TKitStringGrid& G) { G.HideRow(1); }, "D3 E4"},
      {"rows hidden and shown again", [](TKitStringGrid& G) {
         G.HideRows(1, 2);
         G.UnHideRowsAll();
       }, "D3 E4"},
      {"a picked row hidden and shown again", [](TKitStringGrid& G) {
         G.HideRow(3);
         G.UnHideRow(3);
       }, "E4"},
      {"rows inserted above", [](TKitStringGrid& G) { G.InsertRows(1, 2); }, "D3 E4"},
      {"a row removed above", [](TKitStringGrid& G) { G.RemoveRows(1, 1); }, "D3 E4"},
      {"a row removed above past a hidden one", [](TKitStringGrid& G) {
         G.HideRow(2);
         G.RemoveRows(1, 1);
       }, "D3 E4"},
      {"a row inserted above past a hidden one", [](TKitStringGrid& G) {
         G.HideRow(1);
         G.InsertRows(2, 1);
       }, "D3 E4"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto g = PickedCells();
    c.Do(*g);
    EXPECT_EQ(PickedNames(*g).toStdString(), c.Picked);
  }
}

}  // namespace
