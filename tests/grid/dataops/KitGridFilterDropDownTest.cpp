// The filter drop-down through real input: a click on a header's filter
// glyph opens the column's value list in a pop-up, a pick (click or Enter)
// leaves only that value's rows, Escape closes it untouched, the check list
// filters by every checked value and its check-all entry checks or clears
// them all (every value checked is no filter); the filter edit row's text
// becoming its column's filter, applied at once or left to the application
// after the input is processed.

#include <gtest/gtest.h>

#include <QStringList>
#include <string>

#include "grid/dataops/KitGridFilterLists.h"
#include "grid/model/KitGrid.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/PopupForms.h"
#include "tests/harness/Harness.h"
#include "tests/support/TestSupport.h"

namespace {

// A shown grid: column 1 names a..f, column 2 towns (one empty, one with a
// blank), column 3 amounts; the value lists drop down from row 0.
class FilterDropDownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(10, 10, 560, 360);
    Grid = Create<TKitStringGrid>(Form.get());
    Grid->SetBounds(0, 0, 520, 300);
    Grid->SetColCount(4);
    Grid->SetRowCount(7);
    const QStringList towns{u"Leeds"_qs, u"York"_qs, u"New York"_qs, u"Leeds"_qs, QString(), u"York"_qs};
    Grid->SetCells(1, 0, u"name"_qs);
    Grid->SetCells(2, 0, u"town"_qs);
    Grid->SetCells(3, 0, u"amount"_qs);
    for (int r = 1; r < 7; ++r) {
      Grid->SetCells(1, r, QString(QChar(u'a' + r - 1)));
      Grid->SetCells(2, r, towns[r - 1]);
      Grid->SetCells(3, r, QString::number(r * 10));
    }
    Grid->SetFilterDropDownAuto(true);
    Grid->SetParent(Form.get());
    ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
    Grid->SetFocus();
    vcltest::Pump();
  }
  void TearDown() override { Form.reset(); }

  // A click on the filter glyph of a column's header cell.
  void ClickGlyph(int ACol, int ARow = 0) {
    const TRect r = Grid->CellRect(ACol, ARow);
    vcltest::Click(Grid, r.Right - 10, r.Top + 6);
  }
  bool Open() const { return Grid->FilterPopup()->DroppedDown(); }
  // The names of the rows in view.
  QString Names() const {
    QStringList out;
    for (int r = 1; r < Grid->RowCount(); ++r) out << Grid->Cells(1, r);
    return out.join(u',');
  }
  QStringList Items(TListBox* List) const {
    QStringList out;
    for (int i = 0; i < List->Items()->Count(); ++i) out << List->Items()->Strings(i);
    return out;
  }
  void ClickItem(TListBox* List, const QString& Text) {
    const int i = List->Items()->IndexOf(Text);
    ASSERT_GE(i, 0) << Text.toStdString();
    const TRect r = List->ItemRect(i);
    vcltest::Click(List, r.Left + 30, (r.Top + r.Bottom) / 2);
  }
  void ClickCheck(const QString& Text) {
    TDropCheckList* list = Grid->DropCheckList();
    const int i = list->Items()->IndexOf(Text);
    ASSERT_GE(i, 0) << Text.toStdString();
    const TRect r = list->CheckRect(i);
    vcltest::Click(list, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }

  std::unique_ptr<TForm> Form;
  TKitStringGrid* Grid = nullptr;
};

}  // namespace

TEST_F(FilterDropDownTest, APickLeavesOnlyItsRows) {
  const struct {
    const char* Picked;  // shown text of the entry
    const char* Names;   // rows left
    const char* Condition;
  } cases[] = {
      {"Leeds", "a,d", "Leeds"},
      {"New York", "c", "\"New York\""},  // a blank: the condition is quoted
      {"", "e", "\"\""},                  // the empty entry filters the empty cells
      {"York", "b,f", "York"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Picked);
    QStringList selected;
    Grid->OnFilterSelect = [&](TObject*, int Column, int, const QString& FriendlyName, QString&) {
      selected << QStringLiteral("%1 %2").arg(Column).arg(FriendlyName);
    };
    ClickGlyph(2);
    ASSERT_TRUE(Open());
    EXPECT_EQ(Grid->FilterCol(), 2);
    EXPECT_EQ(Items(Grid->DropList()), (QStringList{u"(All)"_qs, QString(), u"Leeds"_qs, u"New York"_qs, u"York"_qs}))
        << "distinct values, sorted, after the entry that clears the filter";
    ClickItem(Grid->DropList(), QString::fromUtf8(c.Picked));
    vcltest::Pump();
    EXPECT_FALSE(Open());
    EXPECT_EQ(Grid->FilterCol(), -1);
    EXPECT_EQ(Names(), QString::fromUtf8(c.Names));
    ASSERT_EQ(Grid->Filter()->Count(), 1);
    EXPECT_EQ(Grid->Filter()->Items(0)->Condition(), QString::fromUtf8(c.Condition));
    EXPECT_EQ(Grid->Filter()->Items(0)->FriendlyName(), QString::fromUtf8(c.Picked));
    EXPECT_EQ(selected, QStringList{QStringLiteral("2 %1").arg(QString::fromUtf8(c.Picked))});
    EXPECT_TRUE(Grid->FilterActive());
    EXPECT_TRUE(Grid->Focused()) << "the grid has the focus back";
    // "(All)" shows every row again.
    ClickGlyph(2);
    ASSERT_TRUE(Open());
    ClickItem(Grid->DropList(), u"(All)"_qs);
    vcltest::Pump();
    EXPECT_EQ(Names(), u"a,b,c,d,e,f"_qs);
    EXPECT_EQ(Grid->Filter()->Count(), 0);
  }
}

// Filters that leave no row in view (a pick in one column, then a value of
// another that no row of the first pick holds): the drop-down of every
// column lists the values of the rows out of view and never the header's
// own text, in the plain list and the check list.
TEST_F(FilterDropDownTest, AColumnWithNoRowsLeftListsItsValuesNotItsHeader) {
  const QStringList headers{QString(), u"name"_qs, u"town"_qs, u"amount"_qs};
  const QList<QStringList> values{{},
                                  {u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs, u"f"_qs},
                                  {QString(), u"Leeds"_qs, u"New York"_qs, u"York"_qs},
                                  {u"10"_qs, u"20"_qs, u"30"_qs, u"40"_qs, u"50"_qs, u"60"_qs}};
  for (const bool check : {false, true}) {
    SCOPED_TRACE(check ? "check list" : "plain list");
    Grid->SetFilterDropDownCheck(check);
    if (check) Grid->SetFilterDropDownCheckUnCheckAll(u"(Check all)"_qs);
    // Leeds (a, d), then the amount 20 (b's): nothing left in view.
    Grid->SetFilterActive(false);
    Grid->Filter()->Add(2, u"Leeds"_qs, foNONE);
    Grid->Filter()->Add(3, u"20"_qs, foAND);
    Grid->SetFilterActive(true);
    vcltest::Pump();
    ASSERT_EQ(Names(), QString()) << "rows in view";
    ASSERT_EQ(Grid->RowCount(), 1);
    for (int col = 1; col <= 3; ++col) {
      SCOPED_TRACE(col);
      ClickGlyph(col);
      ASSERT_TRUE(Open());
      TListBox* list = check ? static_cast<TListBox*>(Grid->DropCheckList()) : Grid->DropList();
      QStringList items = Items(list);
      EXPECT_FALSE(items.contains(headers[col])) << items.join(u'|').toStdString();
      ASSERT_FALSE(items.isEmpty());
      EXPECT_EQ(items.takeFirst(), check ? u"(Check all)"_qs : u"(All)"_qs);
      EXPECT_EQ(items, values[col]);
      vcltest::Key(VK_ESCAPE);
      vcltest::Pump();
      EXPECT_FALSE(Open());
    }
    Grid->RemoveAllFilters();
    vcltest::Pump();
    ASSERT_EQ(Names(), u"a,b,c,d,e,f"_qs);
  }
}

TEST_F(FilterDropDownTest, EnterPicksTheSelectedEntryAndEscapeClosesWithoutOne) {
  QStringList closed;
  Grid->OnFilterClose = [&](TObject*, int ACol) { closed << QString::number(ACol); };
  ClickGlyph(2);
  ASSERT_TRUE(Open());
  EXPECT_TRUE(Grid->DropList()->Focused());
  vcltest::Key(VK_ESCAPE);
  vcltest::Pump();
  EXPECT_FALSE(Open());
  EXPECT_EQ(closed, QStringList{u"2"_qs});
  EXPECT_EQ(Grid->FilterCol(), -1);
  EXPECT_EQ(Grid->Filter()->Count(), 0);
  EXPECT_EQ(Names(), u"a,b,c,d,e,f"_qs);
  // Down twice from "(All)": "Leeds".
  ClickGlyph(2);
  ASSERT_TRUE(Open());
  vcltest::Key(VK_DOWN);
  vcltest::Key(VK_DOWN);
  vcltest::Key(VK_RETURN);
  vcltest::Pump();
  EXPECT_FALSE(Open());
  EXPECT_EQ(Names(), u"a,d"_qs);
  EXPECT_EQ(closed, QStringList{u"2"_qs}) << "a pick is no close";
  // A click on the grid outside the list closes it.
  ClickGlyph(3);
  ASSERT_TRUE(Open());
  EXPECT_EQ(Grid->FilterCol(), 3);
  const TRect cell = Grid->CellRect(1, 1);
  vcltest::Click(Grid, cell.Left + 5, cell.Top + 5);
  vcltest::Pump();
  EXPECT_FALSE(Open());
  EXPECT_EQ(closed, (QStringList{u"2"_qs, u"3"_qs}));
  EXPECT_EQ(Names(), u"a,d"_qs);
}

TEST_F(FilterDropDownTest, TheCheckListFiltersByEveryCheckedValue) {
  Grid->SetFilterDropDownCheck(true);
  Grid->SetFilterDropDownCheckUnCheckAll(u"(Check all)"_qs);
  ClickGlyph(2);
  ASSERT_TRUE(Open());
  TDropCheckList* list = Grid->DropCheckList();
  EXPECT_EQ(Items(list), (QStringList{u"(Check all)"_qs, QString(), u"Leeds"_qs, u"New York"_qs, u"York"_qs}));
  // Each click filters at once and the list stays open.
  const struct {
    const char* Clicked;
    const char* Names;
    const char* Condition;  // of the column's item; empty: none
  } steps[] = {
      {"Leeds", "a,d", "Leeds"},
      {"New York", "a,c,d", "Leeds|\"New York\""},
      {"Leeds", "c", "\"New York\""},
      {"(Check all)", "a,b,c,d,e,f", ""},  // every value checked: no filter
      {"York", "a,c,d,e", "\"\"|Leeds|\"New York\""},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.Clicked);
    ClickCheck(QString::fromUtf8(s.Clicked));
    vcltest::Pump();
    EXPECT_TRUE(Open());
    EXPECT_EQ(Names(), QString::fromUtf8(s.Names));
    const QString condition = Grid->Filter()->Count() > 0 ? Grid->Filter()->Items(0)->Condition() : QString();
    EXPECT_EQ(condition, QString::fromUtf8(s.Condition));
  }
  EXPECT_FALSE(list->Checked(0)) << "unchecking a value unchecks the check-all entry";
  vcltest::Key(VK_ESCAPE);
  vcltest::Pump();
  EXPECT_FALSE(Open());
  EXPECT_EQ(Names(), u"a,c,d,e"_qs) << "closing keeps the filter";
  // Opened again, the list shows what the filter holds.
  ClickGlyph(2);
  ASSERT_TRUE(Open());
  QStringList checked;
  for (int i = 0; i < list->Items()->Count(); ++i)
    if (list->Checked(i)) checked << list->Items()->Strings(i);
  EXPECT_EQ(checked, (QStringList{QString(), u"Leeds"_qs, u"New York"_qs}));
  vcltest::Key(VK_ESCAPE);
}

TEST_F(FilterDropDownTest, UncheckingTheLastValueShowsEveryRowAgain) {
  for (const bool autoUpdate : {true, false}) {
    SCOPED_TRACE(autoUpdate);
    Grid->SetAutoFilterUpdate(autoUpdate);
    Grid->SetFilterDropDownCheck(true);
    ClickGlyph(2);
    ASSERT_TRUE(Open());
    ClickCheck(u"Leeds"_qs);
    vcltest::Pump();
    EXPECT_EQ(Names(), u"a,d"_qs);
    ClickCheck(u"Leeds"_qs);
    vcltest::Pump();
    EXPECT_EQ(Grid->Filter()->Count(), 0);
    EXPECT_FALSE(Grid->FilterActive());
    EXPECT_EQ(Names(), u"a,b,c,d,e,f"_qs);
    vcltest::Key(VK_ESCAPE);
    vcltest::Pump();
  }
}

TEST_F(FilterDropDownTest, PickingInOneColumnKeepsOrDropsTheOthersFilter) {
  for (const bool multiCol : {true, false}) {
    SCOPED_TRACE(multiCol);
    Grid->Filter()->Clear();
    Grid->SetFilterActive(false);
    Grid->SetFilterDropDownMultiCol(multiCol);
    ClickGlyph(2);
    ClickItem(Grid->DropList(), u"York"_qs);
    vcltest::Pump();
    ASSERT_EQ(Names(), u"b,f"_qs);
    ClickGlyph(3);
    ASSERT_TRUE(Open());
    EXPECT_EQ(Items(Grid->DropList()),
              (QStringList{u"(All)"_qs, u"10"_qs, u"20"_qs, u"30"_qs, u"40"_qs, u"50"_qs, u"60"_qs}))
        << "with a filter on the grid the hidden rows' values are listed too";
    ClickItem(Grid->DropList(), u"40"_qs);
    vcltest::Pump();
    EXPECT_EQ(Names(), multiCol ? QString() : u"d"_qs);
    EXPECT_EQ(Grid->Filter()->Count(), multiCol ? 2 : 1);
    Grid->RemoveAllFilters();
    EXPECT_EQ(Names(), u"a,b,c,d,e,f"_qs);
  }
}

// The filter edit row (row 0 here): its text of a column becomes the
// column's filter with the type chosen for it.
TEST_F(FilterDropDownTest, TheFilterEditRowsTextBecomesItsColumnsFilter) {
  Grid->FilterEdit()->SetEnabled(true);
  Grid->SetFixedRowAlways(true);  // a filter no row passes shows none
  const struct {
    const char* Text;
    TFilterType Type;
    bool CaseSensitive;
    const char* Names;
  } cases[] = {
      {"ee", ftContains, true, "a,d"},         {"York", ftEndsWith, true, "b,c,f"},
      {"york", ftEqual, false, "b,f"},         {"york", ftEqual, true, ""},
      {"Le", ftStartsWith, true, "a,d"},       {"York", ftNotEqual, true, "a,c,d,e"},
      {"Leeds", ftClear, true, "a,b,c,d,e,f"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromUtf8(c.Text)).arg(int(c.Type)).toStdString());
    QStringList updates;
    Grid->OnFilterEditUpdate = [&](TObject*, int ACol, const QString& Condition, TFilterType Type) {
      updates << QStringLiteral("%1 %2 %3").arg(ACol).arg(Condition).arg(int(Type));
    };
    Grid->FilterEdit()->SetCaseSensitive(c.CaseSensitive);
    Grid->SetCells(2, 0, QString::fromUtf8(c.Text));
    Grid->ApplyFilterEdit(2, c.Type);
    EXPECT_EQ(Names(), QString::fromUtf8(c.Names));
    const TFilterType type = c.Type == ftClear ? ftContains : c.Type;
    EXPECT_EQ(
        updates,
        QStringList{
            QStringLiteral("2 %1 %2").arg(c.Type == ftClear ? QString() : QString::fromUtf8(c.Text)).arg(int(type))});
    EXPECT_EQ(Grid->Cells(2, 0), c.Type == ftClear ? QString() : QString::fromUtf8(c.Text));
    ASSERT_EQ(Grid->Filter()->Count(), 1) << "one item per column, used again";
    EXPECT_EQ(Grid->Filter()->Items(0)->FilterType(), type);
    // ftNone keeps the column's type.
    Grid->ApplyFilterEdit(2, ftNone);
    EXPECT_EQ(Grid->Filter()->Items(0)->FilterType(), type);
    EXPECT_EQ(Names(), QString::fromUtf8(c.Names));
  }
}

// A handler that clears DoAutoEditFilter applies the filter itself: the
// grid leaves the rows as they are and tells OnFilterEditDone once the
// input being handled is over.
TEST_F(FilterDropDownTest, AFilterEditLeftToTheApplicationIsToldAfterTheInput) {
  Grid->FilterEdit()->SetEnabled(true);
  QStringList done;
  Grid->OnFilterEditUpdate = [&](TObject* Sender, int, const QString&, TFilterType) {
    static_cast<TKitStringGrid*>(Sender)->DoAutoEditFilter = false;
  };
  Grid->OnFilterEditDone = [&](TObject*, int ACol, const QString& Condition, TFilterType Type) {
    done << QStringLiteral("%1 %2 %3").arg(ACol).arg(Condition).arg(int(Type));
  };
  Grid->SetCells(2, 0, u"ee"_qs);
  Grid->ApplyFilterEdit(2, ftContains);
  EXPECT_TRUE(done.isEmpty()) << "not while the input is handled";
  EXPECT_EQ(Names(), u"a,b,c,d,e,f"_qs);
  EXPECT_FALSE(Grid->FilterActive());
  vcltest::Pump();
  EXPECT_EQ(done, QStringList{QStringLiteral("2 ee %1").arg(int(ftContains))});
  // The application applies it.
  Grid->SetFilterActive(true);
  EXPECT_EQ(Names(), u"a,d"_qs);
}

// Right to left the glyph stands at the header's left: it is painted there,
// and a click there opens the list while one at the header's right does not.
TEST_F(FilterDropDownTest, RightToLeftTheGlyphStandsAtTheHeadersLeft) {
  Grid->SetBiDiMode(bdRightToLeft);
  Grid->SetCells(2, 0, QString());  // (its caption would stand at the right)
  vcltest::Pump();
  Grid->WidgetIfAllocated()->repaint();
  const QImage img = Grid->BackBuffer().copy();
  const TRect shown = Grid->MirrorRect(Grid->CellRect(2, 0));
  // The funnel's grey within 15 columns (the cell's edge lines left out);
  // the picture holds the border around the client area.
  const TPoint origin(Grid->ClientArea().Left, Grid->ClientArea().Top);
  auto funnel = [&](int Left) {
    int n = 0;
    for (int y = shown.Top + 2; y < shown.Bottom - 4; ++y)
      for (int x = Left; x < Left + 15; ++x)
        if ((img.pixel(x + origin.X, y + origin.Y) & 0xFFFFFF) == 0x404040) ++n;
    return n;
  };
  EXPECT_GT(funnel(shown.Left + 2), 20) << "the funnel at the left";
  EXPECT_LT(funnel(shown.Right - 17), 2) << "none at the right";
  struct TCase {
    const char* Where;
    int X;
    bool Opens;
  };
  const TCase cases[] = {{"right", shown.Right - 10, false}, {"left", shown.Left + 10, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Where);
    vcltest::Click(Grid, c.X, shown.Top + 6);
    vcltest::Pump();
    EXPECT_EQ(Open(), c.Opens);
  }
  vcltest::Key(VK_ESCAPE);
  vcltest::Pump();
}

// --- the drop-down's and the filter edit row's settings --------------------------

TEST(GridFilterSettings, DropDownRowIsAFixedRow) {
  auto g = CreateUnique<TKitStringGrid>(nullptr);
  g->SetRowCount(6);
  g->SetFixedRows(2);
  for (const auto& [value, want] : std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {5, 1}, {-1, 1}, {0, 0}}) {
    g->SetFilterDropDownRow(value);
    EXPECT_EQ(g->FilterDropDownRow(), want) << value;
  }
}

TEST(GridFilterSettings, AutoDropDownKeepsTheFixedRowAndForgetsItsListWhenOff) {
  auto g = CreateUnique<TKitStringGrid>(nullptr);
  g->SetFixedRowAlways(false);
  g->SetFilterDropDownAuto(true);
  EXPECT_TRUE(g->FixedRowAlways());
  g->FilterList()->Add(u"Bath"_qs);
  g->SetFilterDropDownAuto(true);
  EXPECT_EQ(g->FilterList()->Count(), 1) << "no change, nothing happens";
  g->SetFilterDropDownAuto(false);
  EXPECT_EQ(g->FilterList()->Count(), 0);
}

TEST(GridFilterSettings, SwitchingTheFilterEditRowEndsTheFilterAndEmptiesTheRow) {
  auto g = CreateUnique<TKitStringGrid>(nullptr);
  g->SetColCount(3);
  g->SetRowCount(6);
  g->SetFixedRows(2);
  g->FilterEdit()->SetRow(1);
  const QStringList heads{u""_qs, u"Town"_qs, u"Trade"_qs};
  g->ColumnHeaders()->Clear();
  for (const QString& h : heads) g->ColumnHeaders()->Add(h);
  g->ShowColumnHeaders();
  const char* towns[] = {"Bath", "York", "Bath", "Leeds"};
  for (int r = 2; r < 6; ++r) g->SetCells(1, r, QString::fromLatin1(towns[r - 2]));
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    g->Filter()->Add(1, u"Bath"_qs, foNONE);
    g->SetFilterActive(true);
    ASSERT_EQ(g->RowCount(), 4);
    for (int c = 0; c < 3; ++c) g->SetCells(c, 1, u"B*"_qs);
    g->SetCells(2, 0, u"changed"_qs);
    g->FilterEdit()->SetEnabled(on);
    EXPECT_FALSE(g->FilterActive());
    EXPECT_EQ(g->Filter()->Count(), 0);
    EXPECT_EQ(g->RowCount(), 6);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(g->Cells(c, 1), QString()) << c;
    // Switched off, the headers come back.
    EXPECT_EQ(g->Cells(2, 0), on ? u"changed"_qs : u"Trade"_qs);
  }
}

TEST_F(FilterDropDownTest, TheWheelIsNotTheGridsWhileAListIsOpen) {
  Grid->SetEnableWheel(false);  // the framework's wheel handling asks the grid
  int downs = 0, ups = 0;
  Grid->OnMouseWheelDown = [&downs](TObject*, TShiftState, TPoint, bool& Handled) {
    ++downs;
    Handled = true;
  };
  Grid->OnMouseWheelUp = [&ups](TObject*, TShiftState, TPoint, bool& Handled) {
    ++ups;
    Handled = true;
  };
  const TRect cell = Grid->CellRect(1, 3);
  ClickGlyph(2);
  ASSERT_TRUE(Open());
  vcltest::Wheel(Grid, -1, cell.Left + 5, cell.Top + 5);
  vcltest::Wheel(Grid, 1, cell.Left + 5, cell.Top + 5);
  vcltest::Pump();
  EXPECT_EQ(downs, 0);
  EXPECT_EQ(ups, 0);
  vcltest::Key(VK_ESCAPE);
  vcltest::Pump();
  ASSERT_FALSE(Open());
  vcltest::Wheel(Grid, -1, cell.Left + 5, cell.Top + 5);
  vcltest::Wheel(Grid, 1, cell.Left + 5, cell.Top + 5);
  vcltest::Pump();
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
}

// Behind a hidden column the header shown at display column 1 is real
// column 2's: a press on its glyph and ShowFilterDropDown(1) (a display
// column) both list that column's values, and a pick filters by it, the
// hidden column keeping its cells.
TEST_F(FilterDropDownTest, BehindAHiddenColumnTheListIsTheShownColumns) {
  for (bool byCall : {false, true}) {
    SCOPED_TRACE(byCall ? "ShowFilterDropDown" : "a press on the glyph");
    Grid->HideColumn(1);
    QList<int> shown;
    Grid->OnFilterShow = [&](TObject*, int ACol, bool&) { shown << ACol; };
    if (byCall) Grid->ShowFilterDropDown(1);
    else ClickGlyph(1);
    vcltest::Pump();
    ASSERT_TRUE(Open());
    EXPECT_EQ(Grid->FilterCol(), 2);
    EXPECT_EQ(shown, QList<int>{2});
    EXPECT_EQ(Items(Grid->DropList()), (QStringList{u"(All)"_qs, QString(), u"Leeds"_qs, u"New York"_qs, u"York"_qs}));
    ClickItem(Grid->DropList(), u"Leeds"_qs);
    vcltest::Pump();
    ASSERT_EQ(Grid->Filter()->Count(), 1);
    EXPECT_EQ(Grid->Filter()->Items(0)->Column(), 2);
    Grid->UnHideColumn(1);
    EXPECT_EQ(Names(), u"a,d"_qs) << "the hidden column's cells came through";
    Grid->SetFilterActive(false);
    Grid->Filter()->Clear();
    Grid->OnFilterShow = nullptr;
  }
}

// A list the program refuses to show (OnFilterShow) leaves no list open:
// the wheel is the grid's, nothing tells of a list closing that never
// showed, and once the program allows it one press on the same glyph opens
// the list; a refusal in one column does not keep another's from opening.
TEST_F(FilterDropDownTest, AListTheProgramRefusesLeavesNoListOpen) {
  Grid->SetEnableWheel(false);  // the framework's wheel handling asks the grid
  int wheels = 0;
  Grid->OnMouseWheelDown = [&wheels](TObject*, TShiftState, TPoint, bool& Handled) {
    ++wheels;
    Handled = true;
  };
  for (int refusedCol : {2, 3}) {
    SCOPED_TRACE(refusedCol);
    QStringList told;
    bool allow = false;
    Grid->OnFilterShow = [&](TObject*, int ACol, bool& Allow) {
      told << QStringLiteral("show %1").arg(ACol);
      if (ACol == refusedCol) Allow = allow;
    };
    Grid->OnFilterClose = [&](TObject*, int ACol) { told << QStringLiteral("close %1").arg(ACol); };
    ClickGlyph(refusedCol);
    vcltest::Pump();
    EXPECT_FALSE(Open());
    EXPECT_EQ(Grid->FilterCol(), -1) << "no list is open";
    wheels = 0;
    const TRect cell = Grid->CellRect(1, 3);
    vcltest::Wheel(Grid, -1, cell.Left + 5, cell.Top + 5);
    vcltest::Pump();
    EXPECT_EQ(wheels, 1) << "the wheel is the grid's";
    // Allowed now: one press on the refused column's glyph opens its list.
    allow = true;
    ClickGlyph(refusedCol);
    vcltest::Pump();
    EXPECT_TRUE(Open());
    EXPECT_EQ(Grid->FilterCol(), refusedCol);
    vcltest::Key(VK_ESCAPE);
    vcltest::Pump();
    ASSERT_FALSE(Open());
    // Refused again: the other column's list opens and closes as ever.
    allow = false;
    ClickGlyph(refusedCol);
    vcltest::Pump();
    EXPECT_FALSE(Open());
    const int otherCol = refusedCol == 2 ? 3 : 2;
    ClickGlyph(otherCol);
    vcltest::Pump();
    EXPECT_TRUE(Open());
    vcltest::Key(VK_ESCAPE);
    vcltest::Pump();
    const QString r = QString::number(refusedCol);
    const QString o = QString::number(otherCol);
    EXPECT_EQ(told, (QStringList{u"show "_qs + r, u"show "_qs + r, u"close "_qs + r, u"show "_qs + r, u"show "_qs + o,
                                 u"close "_qs + o}));
    Grid->OnFilterShow = nullptr;
    Grid->OnFilterClose = nullptr;
  }
}

// An auto-sized list that must scroll fills the grid below the header row
// and ends above the horizontal scroll bar when the columns are wider than
// the grid (the client area the list measures leaves the bar out).
TEST_F(FilterDropDownTest, AnAutoSizedListEndsAboveTheHorizontalScrollBar) {
  Grid->FilterDropDown()->SetAutoSize(true);
  Grid->SetRowCount(61);
  for (int r = 1; r < 61; ++r) Grid->SetCells(3, r, QString::number(r * 10));
  const auto openHeight = [&]() {
    ClickGlyph(3);
    EXPECT_TRUE(Open());
    const int height = Grid->FilterPopup()->Height();
    vcltest::Key(VK_ESCAPE);
    vcltest::Pump();
    EXPECT_FALSE(Open());
    return height;
  };
  const int narrow = openHeight();  // four columns of 64 pixels: no bar
  const int client = Grid->ClientHeight();
  EXPECT_EQ(narrow, client - Grid->RowHeights(0)) << "the list fills the grid below the header row";
  // A wide fifth column right of the filtered one: the bar shows.
  Grid->SetColCount(5);
  Grid->SetColWidths(4, 600);
  vcltest::Pump();
  const int wide = openHeight();
  EXPECT_EQ(wide, client - GetSystemMetrics(SM_CYHSCROLL) - Grid->RowHeights(0))
      << "the list ends above the horizontal scroll bar";
}

// Header rows above the data and a check-box column, with filters that leave
// no row in view: every column's list holds the values of its data rows
// only (never a header row's text, never the raw check texts of a data
// check-box column), the glyph of either header row still opens it, and a
// pick maps the check-box entries to the check texts.
struct FilterLayout {
  int HeaderRows;
  int GlyphRow;
};

class FilterDropDownLayoutTest : public FilterDropDownTest, public ::testing::WithParamInterface<FilterLayout> {};

TEST_P(FilterDropDownLayoutTest, AListWithNoRowLeftHoldsOnlyItsDataRowsValues) {
  const int headers = GetParam().HeaderRows;
  const int glyphRow = GetParam().GlyphRow;
  // Column 4: data check boxes, checked in the rows of b, d and f.
  Grid->SetColCount(5);
  Grid->SetCells(4, 0, u"ok"_qs);
  for (int r = 1; r < 7; ++r) Grid->AddCheckBox(4, r, r % 2 == 0, true);
  Grid->FilterDropDown()->SetTextChecked(u"Checked"_qs);
  Grid->FilterDropDown()->SetTextUnChecked(u"Unchecked"_qs);
  QStringList headerTexts{u"name"_qs, u"town"_qs, u"amount"_qs, u"ok"_qs};
  if (headers == 2) {
    // Row 1 becomes a second header row (its check box goes).
    Grid->RemoveCheckBox(4, 1);
    const QStringList sub{u"sub-name"_qs, u"sub-town"_qs, u"sub-amount"_qs, u"sub-ok"_qs};
    for (int c = 1; c <= 4; ++c) Grid->SetCells(c, 1, sub[c - 1]);
    headerTexts << sub;
    Grid->SetFixedRows(2);
  }
  Grid->SetFilterDropDownRow(glyphRow);
  vcltest::Pump();
  ASSERT_EQ(Grid->FilterDropDownRow(), glyphRow);
  const auto dataNames = [&] {
    QStringList out;
    for (int r = headers; r < Grid->RowCount(); ++r) out << Grid->Cells(1, r);
    return out.join(u',');
  };
  const QString allNames = headers == 1 ? u"a,b,c,d,e,f"_qs : u"b,c,d,e,f"_qs;
  ASSERT_EQ(dataNames(), allNames);
  const QList<QStringList> values{{},
                                  allNames.split(u','),
                                  {QString(), u"Leeds"_qs, u"New York"_qs, u"York"_qs},
                                  headers == 1 ? QStringList{u"10"_qs, u"20"_qs, u"30"_qs, u"40"_qs, u"50"_qs, u"60"_qs}
                                               : QStringList{u"20"_qs, u"30"_qs, u"40"_qs, u"50"_qs, u"60"_qs},
                                  {u"Checked"_qs, u"Unchecked"_qs}};
  for (const bool check : {false, true}) {
    SCOPED_TRACE(check ? "check list" : "plain list");
    Grid->SetFilterDropDownCheck(check);
    Grid->SetFilterDropDownCheckUnCheckAll(check ? u"(Check all)"_qs : QString());
    TListBox* list = check ? static_cast<TListBox*>(Grid->DropCheckList()) : Grid->DropList();
    // Leeds (a, d), then the amount 20 (b's): no data row left in view.
    Grid->SetFilterActive(false);
    Grid->Filter()->Add(2, u"Leeds"_qs, foNONE);
    Grid->Filter()->Add(3, u"20"_qs, foAND);
    Grid->SetFilterActive(true);
    vcltest::Pump();
    ASSERT_EQ(dataNames(), QString()) << "rows in view";
    for (int r = 0; r < headers; ++r) EXPECT_TRUE(Grid->IsFixed(1, r)) << "header row " << r;
    for (int col = 1; col <= 4; ++col) {
      SCOPED_TRACE(col);
      ClickGlyph(col, glyphRow);
      ASSERT_TRUE(Open()) << "the glyph of row " << glyphRow << " opens the list";
      QStringList items = Items(list);
      for (const QString& h : headerTexts) EXPECT_FALSE(items.contains(h)) << items.join(u'|').toStdString();
      ASSERT_FALSE(items.isEmpty());
      EXPECT_EQ(items.takeFirst(), check ? u"(Check all)"_qs : u"(All)"_qs);
      EXPECT_EQ(items, values[col]) << items.join(u'|').toStdString();
      if (col < 4) {
        vcltest::Key(VK_ESCAPE);
        vcltest::Pump();
        EXPECT_FALSE(Open());
      }
    }
    // The check-box column's entry filters by the check text.
    if (check) {
      ClickCheck(u"Checked"_qs);
      vcltest::Pump();
      vcltest::Key(VK_ESCAPE);
    } else {
      ClickItem(Grid->DropList(), u"Checked"_qs);
    }
    vcltest::Pump();
    EXPECT_FALSE(Open());
    const TFilterData* item = nullptr;
    for (int i = 0; i < Grid->Filter()->Count(); ++i)
      if (Grid->Filter()->Items(i)->Column() == 4) item = Grid->Filter()->Items(i);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Condition(), u"Y"_qs) << "the check-true text";
    EXPECT_EQ(dataNames(), QString());
    for (int r = 0; r < headers; ++r) EXPECT_TRUE(Grid->IsFixed(1, r)) << "header row " << r;
    Grid->RemoveAllFilters();
    vcltest::Pump();
    ASSERT_EQ(dataNames(), allNames);
    EXPECT_EQ(Grid->FixedRows(), headers);
  }
}

INSTANTIATE_TEST_SUITE_P(Headers, FilterDropDownLayoutTest,
                         ::testing::Values(FilterLayout{1, 0}, FilterLayout{2, 0}, FilterLayout{2, 1}),
                         [](const ::testing::TestParamInfo<FilterLayout>& Info) {
                           return "Headers" + std::to_string(Info.param.HeaderRows) + "GlyphRow" +
                                  std::to_string(Info.param.GlyphRow);
                         });

// Without the automatic value lists the program lists a column's values
// itself (OnGetColumnFilter): that column's header shows the glyph, a click
// on it opens the program's entries (an entry with a TAB shows its text and
// filters by its condition), and a pick or a check filters by them; a
// column the program lists nothing for shows no glyph and opens nothing.
TEST_F(FilterDropDownTest, AProgramsOwnValueListDropsDownWithoutTheAutomaticLists) {
  Grid->SetFilterDropDownAuto(false);
  Grid->SetCells(2, 0, QString());  // (its caption would cover the glyph's grey)
  Grid->SetCells(1, 0, QString());
  QList<int> asked;
  Grid->OnGetColumnFilter = [&](TObject*, int Column, TStrings* List) {
    asked << Column;
    if (Column != 2) return;
    List->Add(u"Leeds"_qs);
    List->Add(u"Starts with Y\tY*"_qs);
  };
  const auto funnel = [&](int ACol) {
    Grid->Invalidate();
    vcltest::Pump();
    Grid->WidgetIfAllocated()->repaint();
    const QImage img = Grid->BackBuffer().copy();
    const TRect cell = Grid->CellRect(ACol, 0);
    const TPoint origin(Grid->ClientArea().Left, Grid->ClientArea().Top);
    int n = 0;
    for (int y = cell.Top + 2; y < cell.Bottom - 4; ++y)
      for (int x = cell.Right - 17; x < cell.Right - 2; ++x)
        if ((img.pixel(x + origin.X, y + origin.Y) & 0xFFFFFF) == 0x404040) ++n;
    return n;
  };
  EXPECT_GT(funnel(2), 20) << "the listed column's glyph";
  EXPECT_LT(funnel(1), 2) << "no glyph where the program lists nothing";
  EXPECT_TRUE(asked.contains(2)) << "the painter asks the program";
  EXPECT_TRUE(Grid->BuildFilterList(2, false, false));
  EXPECT_FALSE(Grid->BuildFilterList(1, false, false));
  ClickGlyph(1);
  vcltest::Pump();
  EXPECT_FALSE(Open()) << "nothing listed, nothing opens";

  const struct {
    bool Check;
    const char* Picked;
    const char* Names;
    const char* Condition;
  } cases[] = {
      {false, "Leeds", "a,d", "Leeds"},
      {false, "Starts with Y", "b,f", "Y*"},
      {true, "Leeds", "a,d", "Leeds"},
      {true, "Starts with Y", "b,f", "Y*"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.Check ? "check list" : "plain list", c.Picked).toStdString());
    Grid->RemoveAllFilters();
    Grid->SetFilterDropDownCheck(c.Check);
    ClickGlyph(2);
    vcltest::Pump();
    ASSERT_TRUE(Open());
    TListBox* list = c.Check ? static_cast<TListBox*>(Grid->DropCheckList()) : Grid->DropList();
    EXPECT_EQ(Items(list), (QStringList{u"Leeds"_qs, u"Starts with Y"_qs})) << "the program's entries, as listed";
    if (c.Check) ClickCheck(QString::fromUtf8(c.Picked));
    else ClickItem(list, QString::fromUtf8(c.Picked));
    vcltest::Pump();
    EXPECT_EQ(Names(), QString::fromUtf8(c.Names));
    ASSERT_EQ(Grid->Filter()->Count(), 1);
    EXPECT_EQ(Grid->Filter()->Items(0)->Condition(), QString::fromUtf8(c.Condition));
    if (Open()) vcltest::Key(VK_ESCAPE);
    vcltest::Pump();
  }
  // ShowFilterDropDown opens the same list.
  Grid->RemoveAllFilters();
  Grid->SetFilterDropDownCheck(false);
  Grid->ShowFilterDropDown(2);
  vcltest::Pump();
  ASSERT_TRUE(Open());
  EXPECT_EQ(Items(Grid->DropList()), (QStringList{u"Leeds"_qs, u"Starts with Y"_qs}));
  vcltest::Key(VK_ESCAPE);
}

// A click on a header's filter glyph opens the list and does not sort the
// column, whether the column is filtered yet or not and whoever lists its
// values; a click on the header beside the glyph sorts it.
TEST_F(FilterDropDownTest, AClickOnTheGlyphOpensTheListAndDoesNotSort) {
  Grid->SortSettings()->SetShow(true);
  Grid->OnGetColumnFilter = [](TObject*, int Column, TStrings* List) {
    if (Column == 2 && List->Count() == 0) List->Add(u"Leeds"_qs);
  };
  const struct {
    const char* Name;
    bool Auto;
    bool Filtered;
  } cases[] = {{"automatic list", true, false},
               {"automatic list, column filtered", true, true},
               {"the program's list", false, false},
               {"the program's list, column filtered", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->RemoveAllFilters();
    Grid->SetFilterDropDownAuto(c.Auto);
    if (c.Filtered) {
      Grid->Filter()->Add(2, u"*e*"_qs, foNONE);
      Grid->SetFilterActive(true);
    }
    const QString before = Names();
    ClickGlyph(2);
    vcltest::Pump();
    EXPECT_TRUE(Open());
    EXPECT_EQ(Names(), before) << "the rows keep their order";
    if (Open()) vcltest::Key(VK_ESCAPE);
    vcltest::Pump();
  }
  // Beside the glyph the header sorts.
  Grid->RemoveAllFilters();
  const TRect r = Grid->CellRect(2, 0);
  vcltest::Click(Grid, r.Left + 8, r.Top + 6);
  vcltest::Pump();
  EXPECT_FALSE(Open());
  EXPECT_NE(Names(), u"a,b,c,d,e,f"_qs) << "a click beside the glyph sorts";
}

// The top-left corner of the filter row with the select-all action: a press
// left of its glyph selects every cell, one on the glyph opens its list and
// selects nothing; the corner lists its values (fdAll) whether or not it is
// filtered yet.
TEST_F(FilterDropDownTest, TheSelectAllCornerOfTheFilterRowLeavesItsGlyphToTheList) {
  Grid->SetFilterDropDownColumns(fdAll);
  Grid->MouseActions()->SetAllSelect(true);
  for (int r = 1; r < 7; ++r) Grid->SetCells(0, r, QString::number(r % 2));
  for (const bool filtered : {false, true}) {
    SCOPED_TRACE(filtered ? "corner column filtered" : "corner column not filtered");
    Grid->RemoveAllFilters();
    if (filtered) {
      Grid->Filter()->Add(0, u"*"_qs, foNONE);
      Grid->SetFilterActive(true);
    }
    Grid->SetCol(2);
    Grid->SetRow(3);
    vcltest::Pump();
    const TRect r = Grid->CellRect(0, 0);
    vcltest::Click(Grid, r.Left + 3, r.Top + 6);
    vcltest::Pump();
    EXPECT_FALSE(Open());
    const TGridRect all = Grid->Selection();
    EXPECT_EQ(QStringLiteral("%1,%2-%3,%4").arg(all.Left).arg(all.Top).arg(all.Right).arg(all.Bottom),
              QStringLiteral("1,1-3,%1").arg(Grid->RowCount() - 1))
        << "left of the glyph the corner selects every cell";
    Grid->SetCol(2);
    Grid->SetRow(3);
    ClickGlyph(0);
    vcltest::Pump();
    EXPECT_TRUE(Open());
    const TGridRect one = Grid->Selection();
    EXPECT_EQ(QStringLiteral("%1,%2-%3,%4").arg(one.Left).arg(one.Top).arg(one.Right).arg(one.Bottom), u"2,3-2,3"_qs)
        << "the glyph selects nothing";
    if (Open()) vcltest::Key(VK_ESCAPE);
    vcltest::Pump();
  }
}

// The glyph of a header that offers a filter list is the list's, whether a
// filter is set on the column yet or not: a click on it opens (or closes) the
// list and never sorts, in either reading direction (right to left the glyph
// stands at the header's left); a click beside it sorts, each further one
// the other way round. The select-all corner of the filter row is taken the
// same way: left of the glyph of a column that offers a list it selects
// every cell.
TEST_F(FilterDropDownTest, TheGlyphOfAColumnOfferingAListNeverSorts) {
  vcltest::TManualClock clock;
  Grid->SortSettings()->SetShow(true);
  Grid->SortSettings()->SetRow(0);
  int sorts = 0;
  Grid->OnClickSort = [&sorts](TObject*, int) { ++sorts; };
  struct TCase {
    TBiDiMode Mode;
    const char* Filtered;  // the column holding a filter before the clicks ("" none)
  };
  const TCase cases[] = {{bdLeftToRight, ""},  {bdLeftToRight, "2"}, {bdLeftToRight, "3"},
                         {bdRightToLeft, ""},  {bdRightToLeft, "2"}, {bdRightToLeft, "3"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1, filter on column %2")
                     .arg(c.Mode == bdLeftToRight ? u"left to right"_qs : u"right to left"_qs,
                          QString::fromLatin1(c.Filtered))
                     .toStdString());
    Grid->SetBiDiMode(c.Mode);
    Grid->Filter()->Clear();
    if (*c.Filtered) {
      Grid->Filter()->Add(QString::fromLatin1(c.Filtered).toInt(), u"*"_qs, foNONE);
      Grid->SetFilterActive(true);
    }
    vcltest::Pump();
    for (int col : {2, 3}) {
      SCOPED_TRACE(col);
      // Where the cell and its glyph are shown.
      const TRect logical = Grid->CellRect(col, 0);
      const TRect shown = c.Mode == bdRightToLeft ? Grid->MirrorRect(logical) : logical;
      const int besideX = c.Mode == bdRightToLeft ? shown.Right - 30 : shown.Left + 20;
      const QString before = Names();
      const int sortsBefore = sorts;
      // On the glyph, and just beside it where the list opens too.
      for (const int fromEdge : {10, 18}) {
        SCOPED_TRACE(fromEdge);
        const int glyphX = c.Mode == bdRightToLeft ? shown.Left + fromEdge - 1 : shown.Right - fromEdge;
        clock.Advance(1000);
        vcltest::Click(Grid, glyphX, shown.Top + 6);
        vcltest::Pump();
        EXPECT_TRUE(Open()) << "the glyph opens the list";
        // The list drops down below the glyph where the glyph shows.
        const TPoint glyphLeft = Grid->ClientToScreen(
            TPoint(c.Mode == bdRightToLeft ? shown.Left + 2 : shown.Right - 16, shown.Top));
        const TPopupForm* popup = Grid->FilterPopup();
        EXPECT_LE(popup->Left(), glyphLeft.X + 14) << "the list starts right of the glyph";
        EXPECT_GE(popup->Left() + popup->Width(), glyphLeft.X) << "the list ends left of the glyph";
        EXPECT_GE(popup->Top(), glyphLeft.Y + 10) << "the list drops down below the glyph";
        EXPECT_EQ(sorts, sortsBefore) << "the glyph sorts nothing";
        EXPECT_EQ(Names(), before);
        vcltest::Key(VK_ESCAPE);
        vcltest::Pump();
        ASSERT_FALSE(Open());
      }
      // Beside the glyph the header sorts, the second click the other way.
      QStringList orders;
      for (int i = 0; i < 2; ++i) {
        clock.Advance(1000);
        vcltest::Click(Grid, besideX, shown.Top + 6);
        vcltest::Pump();
        orders << Grid->Cells(col, 1);
      }
      EXPECT_EQ(sorts, sortsBefore + 2) << "beside the glyph each click sorts";
      EXPECT_FALSE(Open());
    }
    Grid->SortSettings()->SetColumn(-1);
  }
}

// The select-all corner of the filter row selects every cell where its
// column offers a filter list (left of the glyph): column 0 offers one only
// when every column does.
TEST_F(FilterDropDownTest, TheSelectAllCornerOfTheFilterRowIsTakenWhereItsColumnOffersAList) {
  vcltest::TManualClock clock;
  Grid->SetOptions(Grid->Options() + TGridOptions{goRangeSelect});
  Grid->MouseActions()->SetAllSelect(true);
  for (const bool all : {false, true}) {
    SCOPED_TRACE(all ? "every column offers a list" : "the fixed column offers none");
    Grid->SetFilterDropDownColumns(all ? fdAll : fdNormal);
    Grid->FocusCell(1, 1);
    vcltest::Pump();
    const TRect corner = Grid->CellRect(0, 0);
    const TRect cell = Grid->CellRect(2, 3);
    clock.Advance(1000);
    // The pointer comes to the corner from a cell.
    vcltest::MouseMove(Grid, cell.Left + 5, cell.Top + 5);
    vcltest::MouseMove(Grid, corner.Left + 20, corner.Top + 6);
    vcltest::Pump();
    vcltest::Click(Grid, corner.Left + 20, corner.Top + 6);
    vcltest::Pump();
    const TGridRect sel = Grid->Selection();
    const bool everything = sel.Left == 1 && sel.Top == 1 && sel.Right == Grid->ColCount() - 1 &&
                            sel.Bottom == Grid->RowCount() - 1;
    EXPECT_EQ(everything, all) << "the selection " << sel.Left << "," << sel.Top << " to " << sel.Right << ","
                               << sel.Bottom;
  }
}
