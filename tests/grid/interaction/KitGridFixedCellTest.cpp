// Header cells edited by the user, through the whole input path: a press or
// a double click on a header opens the edit or the combo box the mouse
// settings ask for, Enter or leaving stores the text; the filter edit row
// filters the grid by what is typed into it.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSet>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "grid/interaction/KitGridFixedEdit.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridLook.h"
#include "grid/model/KitGridSettingGroups.h"
#include "grid/model/KitGridSettings.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/harness/Harness.h"
#include "tests/support/FakePopupMenus.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace {

// Names and towns below a header row; the filter edit row, when it is
// used, is row 1.
class GridFixedCells : public ::testing::Test {
 protected:
  void SetUp() override {
    // The manual clock: clicks a second apart are no double click.
    Clock = std::make_unique<vcltest::TManualClock>();
    FForm = std::make_unique<TForm>(nullptr);
    FForm->SetBounds(0, 0, 560, 360);
    Grid = NewGrid();
    Grid->SetParent(FForm.get());
    Grid->SetBounds(0, 0, 540, 340);
    Grid->SetColCount(3);
    Grid->SetRowCount(2 + int(kRows.size()));
    Grid->SetFixedRows(2);
    Grid->SetDefaultColWidth(150);
    Grid->SetDefaultRowHeight(24);
    Grid->SetCells(1, 0, u"Name"_qs);
    Grid->SetCells(2, 0, u"Town"_qs);
    for (int i = 0; i < int(kRows.size()); ++i) {
      Grid->SetCells(0, 2 + i, QString::number(i + 1));
      Grid->SetCells(1, 2 + i, kRows[size_t(i)].first);
      Grid->SetCells(2, 2 + i, kRows[size_t(i)].second);
    }
    ASSERT_TRUE(vcltest::ShowAndActivate(FForm.get()));
    Grid->SetFocus();
    vcltest::Pump();
  }
  void TearDown() override {
    Grid.reset();
    FForm.reset();
    Clock.reset();
  }
  // A press of its own, a second after the last one.
  void Click(int X, int Y, TMouseButton Button = mbLeft) {
    Clock->Advance(1000);
    vcltest::Click(Grid.get(), X, Y, Button);
  }
  void DblClick(int X, int Y, TMouseButton Button = mbLeft) {
    Clock->Advance(1000);
    vcltest::DblClick(Grid.get(), X, Y, Button);
  }
  // The names the grid shows below its two header rows, comma-separated
  // (with every row filtered out, the grid keeps only the header rows).
  QString Names() {
    QStringList names;
    for (int r = 2; r < Grid->RowCount(); ++r) names << Grid->Cells(1, r);
    return names.join(u',');
  }
  TPoint Middle(int ACol, int ARow) {
    const TRect r = Grid->CellRect(ACol, ARow);
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }

  static inline const std::vector<std::pair<QString, QString>> kRows = {
      {u"Anna"_qs, u"Leeds"_qs},  {u"Bruno"_qs, u"York"_qs}, {u"Carla"_qs, u"New York"_qs},
      {u"Dana"_qs, u"Leeds"_qs},  {u"Emil"_qs, u"Bath"_qs},  {u"Hannah"_qs, u"york"_qs},
  };

  std::unique_ptr<vcltest::TManualClock> Clock;
  std::unique_ptr<TKitStringGrid> Grid;

 private:
  std::unique_ptr<TForm> FForm;
};

struct TFilterTyping {
  const char* Name;
  int Col;
  QString Typed;
  WORD Leave;  // the key that ends the typing; 0: a click on a data cell
  QString Names;
};

TEST_F(GridFixedCells, TypingIntoTheFilterEditRowNarrowsTheGrid) {
  Grid->FilterEdit()->SetEnabled(true);
  Grid->FilterEdit()->SetRow(1);
  Grid->SetFixedRowAlways(true);
  int cellsDone = 0;
  Grid->OnEditCellDone = [&](TObject*, int, int) { ++cellsDone; };
  const std::vector<TFilterTyping> cases = {
      // The filter edit row matches case by default: "Anna" has no "an".
      {"contains, Enter", 1, u"an"_qs, VK_RETURN, u"Dana,Hannah"_qs},
      {"typed over, the second column too", 2, u"york"_qs, VK_RETURN, u"Hannah"_qs},
      {"emptied, the second column's filter goes", 2, QString(), VK_RETURN, u"Dana,Hannah"_qs},
      {"a click elsewhere ends the typing too", 1, u"r"_qs, 0, u"Bruno,Carla"_qs},
      {"no row passes", 1, u"zz"_qs, VK_RETURN, QString()},
      {"emptied again, every row is back", 1, QString(), VK_RETURN, u"Anna,Bruno,Carla,Dana,Emil,Hannah"_qs},
  };
  for (const TFilterTyping& tc : cases) {
    SCOPED_TRACE(tc.Name);
    const TRect r = Grid->CellRect(tc.Col, 1);
    Click(r.Left + 40, (r.Top + r.Bottom) / 2);
    vcltest::Pump();
    TGridTransEdit* edit = Grid->FixedCellEditor();
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->Visible());
    ASSERT_TRUE(edit->Focused());
    EXPECT_TRUE(edit->FilterEditing());
    EXPECT_EQ(edit->EditColor(), Grid->FilterEdit()->Color());
    EXPECT_GE(edit->Left(), r.Left + 19) << "room for the filter button";
    edit->SelectAll();
    if (tc.Typed.isEmpty()) vcltest::Key(VK_DELETE);
    else vcltest::Type(tc.Typed);
    EXPECT_EQ(edit->Text(), tc.Typed);
    if (tc.Leave != 0) {
      vcltest::Key(tc.Leave);
    } else {
      const TPoint p = Middle(0, Grid->RowCount() - 1);
      Click(p.X, p.Y);
    }
    vcltest::Pump();
    EXPECT_FALSE(edit->Visible());
    EXPECT_EQ(Grid->Cells(tc.Col, 1), tc.Typed);
    EXPECT_EQ(Names(), tc.Names);
  }
  EXPECT_EQ(cellsDone, 0) << "a filter cell is no edited cell";
}

// A program that applies the filter edit row itself may rebuild the grid's
// filter when it is told of the typing (its own conditions in place of the
// grid's): OnFilterEditDone still tells the column, the text and the type
// that were typed, once the input is over, and the grid filters nothing.
TEST_F(GridFixedCells, AProgramThatRebuildsTheFilterWhenToldOfTheFilterEditRowIsToldWhatWasTyped) {
  Grid->FilterEdit()->SetEnabled(true);
  Grid->FilterEdit()->SetRow(1);
  Grid->SetFixedRowAlways(true);
  QStringList updates, done;
  Grid->OnFilterEditUpdate = [&](TObject*, int ACol, const QString& Condition, TFilterType Type) {
    updates << QStringLiteral("%1 %2 %3").arg(ACol).arg(Condition).arg(int(Type));
    Grid->DoAutoEditFilter = false;
    Grid->Filter()->Clear();
  };
  Grid->OnFilterEditDone = [&](TObject*, int ACol, const QString& Condition, TFilterType Type) {
    done << QStringLiteral("%1 %2 %3").arg(ACol).arg(Condition).arg(int(Type));
  };
  const TRect r = Grid->CellRect(2, 1);
  Click(r.Left + 40, (r.Top + r.Bottom) / 2);
  vcltest::Pump();
  TGridTransEdit* edit = Grid->FixedCellEditor();
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(edit->Focused());
  vcltest::Type(u"york"_qs);
  vcltest::Key(VK_RETURN);
  vcltest::Pump();
  const QString told = QStringLiteral("2 york %1").arg(int(ftContains));
  EXPECT_EQ(updates, QStringList{told});
  EXPECT_EQ(done, QStringList{told});
  EXPECT_EQ(Names(), u"Anna,Bruno,Carla,Dana,Emil,Hannah"_qs) << "the program filters, not the grid";
}

struct TFilterTypeCase {
  const char* Name;
  int Col;
  QString Text;         // the filter edit cell's text
  QString Choice;       // the menu entry taken; empty: the menu is dismissed
  QList<int> Hidden;    // filter types OnShowFilterEdit hides
  bool Release = true;  // released on the glyph (else beside it)
  QString Names;        // the names shown afterwards
  QString CellAfter;    // the filter edit cell's text afterwards
  bool RightToLeft = false;
};

// A press and release on the type glyph at the top-left of a filter edit
// cell lists the filter types below the cell; the entry taken filters the
// column by the cell's text with that type. Each case starts unfiltered.
TEST_F(GridFixedCells, TheFilterTypeMenuFiltersByTheTypeTaken) {
  Grid->FilterEdit()->SetEnabled(true);
  Grid->FilterEdit()->SetRow(1);
  Grid->SetFixedRowAlways(true);
  const QString all = u"Anna,Bruno,Carla,Dana,Emil,Hannah"_qs;
  const std::vector<TFilterTypeCase> cases = {
      {"equal, case as typed", 2, u"York"_qs, u"Equal"_qs, {}, true, u"Bruno"_qs, u"York"_qs},
      {"ends with", 2, u"York"_qs, u"Ends with"_qs, {}, true, u"Bruno,Carla"_qs, u"York"_qs},
      {"starts with", 1, u"Ca"_qs, u"Starts with"_qs, {}, true, u"Carla"_qs, u"Ca"_qs},
      {"not contains", 1, u"a"_qs, u"Not contains"_qs, {}, true, u"Bruno,Emil"_qs, u"a"_qs},
      {"clear empties the cell", 1, u"a"_qs, u"Clear"_qs, {}, true, all, QString()},
      {"entries the application hides", 2, u"York"_qs, u"Contains"_qs, {6, 7}, true, u"Bruno,Carla"_qs, u"York"_qs},
      {"dismissed", 1, u"a"_qs, QString(), {}, true, all, u"a"_qs},
      {"released beside the glyph", 1, u"a"_qs, u"Equal"_qs, {}, false, all, u"a"_qs},
      {"right to left", 2, u"York"_qs, u"Equal"_qs, {}, true, u"Bruno"_qs, u"York"_qs, true},
  };
  for (const TFilterTypeCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Grid->SetCells(tc.Col, 1, tc.Text);
    QList<int> asked;
    Grid->OnShowFilterEdit = [&](TObject* Sender, int ACol, int AIndex, bool& DoShow) {
      EXPECT_EQ(Sender, Grid.get());
      EXPECT_EQ(ACol, tc.Col);
      asked << AIndex;
      DoShow = !tc.Hidden.contains(AIndex);
    };
    testsupport::FakePopupMenus menus;
    menus.Choices = {tc.Choice};
    Grid->SetBiDiMode(tc.RightToLeft ? bdRightToLeft : bdLeftToRight);
    vcltest::Pump();
    // The glyph stands at the cell's leading edge: its client x mirrors
    // right to left.
    const TRect r = Grid->CellRect(tc.Col, 1);
    const auto client = [&](int X) { return tc.RightToLeft ? Grid->MirrorX(X) : X; };
    Clock->Advance(1000);
    vcltest::MouseDown(Grid.get(), client(r.Left + 5), r.Top + 5);
    const int releaseX = tc.Release ? r.Left + 6 : r.Left + 60;
    vcltest::MouseUp(Grid.get(), client(releaseX), r.Top + 6);
    vcltest::Pump();
    if (tc.Release) {
      ASSERT_EQ(menus.Requests.size(), 1);
      TPopupMenu* menu = Grid->FilterTypeMenu();
      ASSERT_NE(menu, nullptr);
      EXPECT_EQ(menus.Requests[0].Menu, menu);
      const TPoint corner =
          Grid->ClientToScreen(TPoint(tc.RightToLeft ? Grid->ClientWidth() - r.Left : r.Left, r.Bottom));
      EXPECT_EQ(menus.Requests[0].X, corner.X);
      EXPECT_EQ(menus.Requests[0].Y, corner.Y);
      EXPECT_EQ(menu->Tag(), tc.Col);
      EXPECT_EQ(menu->Images(), Grid->FilterImageList());
      EXPECT_EQ(asked, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
      QStringList shown;
      const TStringList* names = Grid->FilterEdit()->TypeNames();
      for (int i = 0; i < names->Count(); ++i)
        if (!tc.Hidden.contains(i)) shown << names->Strings(i);
      EXPECT_EQ(menus.Requests[0].Captions, shown);
      for (int i = 0; i < menu->Items()->Count(); ++i) {
        EXPECT_EQ(menu->Items()->Items(i)->Tag(), i);
        EXPECT_EQ(menu->Items()->Items(i)->ImageIndex(), i);
      }
    } else {
      EXPECT_TRUE(menus.Requests.isEmpty());
    }
    EXPECT_EQ(Names(), tc.Names);
    EXPECT_EQ(Grid->Cells(tc.Col, 1), tc.CellAfter);
    // Back to no filter for the next case.
    Grid->OnShowFilterEdit = nullptr;
    Grid->SetFilterActive(false);
    Grid->Filter()->Clear();
    Grid->SetCells(1, 1, QString());
    Grid->SetCells(2, 1, QString());
  }
  Grid->SetBiDiMode(bdLeftToRight);
}

// With AutoHotKey every entry gets an accelerator of its own; without it
// the captions stand as the type names give them.
TEST_F(GridFixedCells, TheFilterTypeMenusAcceleratorsFollowAutoHotKey) {
  Grid->FilterEdit()->SetEnabled(true);
  Grid->FilterEdit()->SetRow(1);
  const TStringList* names = Grid->FilterEdit()->TypeNames();
  for (bool autoHotKey : {false, true}) {
    SCOPED_TRACE(autoHotKey);
    Grid->FilterEdit()->SetAutoHotKey(autoHotKey);
    testsupport::FakePopupMenus menus;
    const TRect r = Grid->CellRect(1, 1);
    Click(r.Left + 5, r.Top + 5);
    vcltest::Pump();
    ASSERT_EQ(menus.Requests.size(), 1);
    const QStringList captions = menus.Requests[0].Captions;
    ASSERT_EQ(captions.size(), names->Count());
    QSet<QChar> keys;
    for (int i = 0; i < captions.size(); ++i) {
      SCOPED_TRACE(captions[i].toStdString());
      QString plain = captions[i];
      plain.remove(u'&');
      EXPECT_EQ(plain, names->Strings(i));
      const qsizetype amp = captions[i].indexOf(u'&');
      if (!autoHotKey) {
        EXPECT_EQ(amp, -1);
        continue;
      }
      ASSERT_GE(amp, 0);
      EXPECT_EQ(captions[i].count(u'&'), 1);
      const QChar key = captions[i][amp + 1].toUpper();
      EXPECT_FALSE(keys.contains(key)) << "each key once";
      keys.insert(key);
    }
  }
}

struct THeaderCase {
  const char* Name;
  TGridFixedCellEdit Mode;
  bool DoubleClick;
  TMouseButton Button;
  bool Opens;
};

TEST_F(GridFixedCells, TheMouseSettingsSayWhichPressOpensTheHeaderEdit) {
  const std::vector<THeaderCase> cases = {
      {"left click", fceLeftClick, false, mbLeft, true},
      {"right click", fceRightClick, false, mbRight, true},
      {"double click", fceDblClick, true, mbLeft, true},
      {"a left click where a double click is asked", fceDblClick, false, mbLeft, false},
      {"a right click where a left click is asked", fceLeftClick, false, mbRight, false},
      {"none", fceNone, true, mbLeft, false},
  };
  for (const THeaderCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Grid->MouseActions()->SetFixedRowsEdit(tc.Mode);
    Grid->SetFocus();
    vcltest::Pump();
    const TPoint p = Middle(2, 0);
    if (tc.DoubleClick) DblClick(p.X, p.Y, tc.Button);
    else Click(p.X, p.Y, tc.Button);
    vcltest::Pump();
    TGridTransEdit* edit = Grid->FixedCellEditor();
    const bool open = edit != nullptr && edit->Visible();
    EXPECT_EQ(open, tc.Opens);
    if (!open) continue;
    EXPECT_TRUE(edit->Focused());
    EXPECT_FALSE(edit->FilterEditing());
    edit->SelectAll();
    vcltest::Type(u"Place"_qs);
    vcltest::Key(VK_RETURN);
    vcltest::Pump();
    EXPECT_EQ(Grid->Cells(2, 0), u"Place"_qs);
    Grid->SetCells(2, 0, u"Town"_qs);
  }
}

TEST_F(GridFixedCells, HotmailRowSelectNeverEditsColumnZero) {
  Grid->MouseActions()->SetFixedRowsEdit(fceLeftClick);
  Grid->MouseActions()->SetHotmailRowSelect(true);
  const TPoint p = Middle(0, 0);
  Click(p.X, p.Y);
  vcltest::Pump();
  EXPECT_TRUE(Grid->FixedCellEditor() == nullptr || !Grid->FixedCellEditor()->Visible());
  EXPECT_EQ(Grid->FixedCellEditing(), TPoint(-1, -1));
}

struct TComboHeaderCase {
  const char* Name;
  TGridFixedCellEditor Kind;
  QString Header;  // the header's text before
  std::vector<WORD> Keys;
  QString Typed;
  QString Stored;  // what the cell holds after, and what OnCellValidate hears
};

TEST_F(GridFixedCells, AHeaderComboStoresWhatIsPickedOrTyped) {
  TStringList values;
  values.Add(u"Town"_qs);
  values.Add(u"City"_qs);
  values.Add(u"Village"_qs);
  Grid->MouseActions()->SetFixedComboValues(&values);
  Grid->MouseActions()->SetFixedRowsEdit(fceLeftClick);
  const std::vector<TComboHeaderCase> cases = {
      {"a list combo picks the next item", fceComboList, u"town"_qs, {VK_DOWN}, QString(), u"City"_qs},
      {"a list combo keeps an unknown header until a pick", fceComboList, u"Hamlet"_qs, {}, QString(),
       u"Hamlet"_qs},
      // The list opens on the item the header is, but a visit is no pick:
      // the header keeps its own letters.
      {"a list combo left without a pick keeps the header as it was", fceComboList, u"town"_qs, {}, QString(),
       u"town"_qs},
      {"a list combo stores the item it shows once it is picked", fceComboList, u"town"_qs, {VK_DOWN, VK_UP},
       QString(), u"Town"_qs},
      {"an edit combo takes typed text", fceComboEdit, u"Town"_qs, {}, u"Borough"_qs, u"Borough"_qs},
  };
  for (const TComboHeaderCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Grid->MouseActions()->SetFixedRowsEditor(tc.Kind);
    Grid->SetCells(2, 0, tc.Header);
    int validated = 0;
    QString heard;
    Grid->OnCellValidate = [&](TObject*, int ACol, int ARow, QString& Value, bool&) {
      ++validated;
      heard = Value;
      EXPECT_EQ(QPoint(ACol, ARow), QPoint(2, 0));
    };
    const TPoint p = Middle(2, 0);
    Click(p.X, p.Y);
    vcltest::Pump();
    TGridTransCombo* combo = Grid->FixedComboBox();
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(combo->Visible());
    EXPECT_TRUE(combo->Focused());
    EXPECT_EQ(combo->Style(), tc.Kind == fceComboList ? csDropDownList : csDropDown);
    EXPECT_EQ(combo->Items()->Count(), 3);
    if (tc.Kind == fceComboList) {
      const bool known = tc.Header.compare(u"Town"_qs, Qt::CaseInsensitive) == 0;
      EXPECT_EQ(combo->ItemIndex(), known ? 0 : -1);
      // The list shows the item the header is (in the item's own letters).
      EXPECT_EQ(combo->Text(), known ? u"Town"_qs : QString());
    }
    for (WORD k : tc.Keys) vcltest::Key(k);
    if (!tc.Typed.isEmpty()) {
      combo->SelectAll();
      vcltest::Type(tc.Typed);
    }
    // Enter keeps the combo open; leaving it stores.
    vcltest::Key(VK_RETURN);
    vcltest::Pump();
    EXPECT_TRUE(combo->Visible());
    // A data cell other than the current one (a press on the current cell
    // of a grid that does not edit it is no press the framework sees).
    const TPoint away = Middle(1, Grid->Row() == 3 ? 4 : 3);
    Click(away.X, away.Y);
    vcltest::Pump();
    EXPECT_FALSE(combo->Visible());
    EXPECT_EQ(validated, 1);
    EXPECT_EQ(heard, tc.Stored);
    EXPECT_EQ(Grid->Cells(2, 0), tc.Stored);
    Grid->OnCellValidate = nullptr;
  }
}

// Typing into a header's edit combo tells the program as the grid's combo
// change, as a pick does; a pick is told once.
TEST_F(GridFixedCells, AHeaderEditComboTellsTypedTextAndPicks) {
  TStringList values;
  values.Add(u"Town"_qs);
  values.Add(u"City"_qs);
  Grid->MouseActions()->SetFixedComboValues(&values);
  Grid->MouseActions()->SetFixedRowsEdit(fceLeftClick);
  Grid->MouseActions()->SetFixedRowsEditor(fceComboEdit);
  Grid->SetCells(2, 0, u"Town"_qs);
  std::vector<std::tuple<int, int, int, QString>> told;
  Grid->OnComboChange = [&](TObject*, int ACol, int ARow, int AItemIndex, const QString& ASelection) {
    told.emplace_back(ACol, ARow, AItemIndex, ASelection);
  };
  const TPoint p = Middle(2, 0);
  Click(p.X, p.Y);
  vcltest::Pump();
  TGridTransCombo* combo = Grid->FixedComboBox();
  ASSERT_NE(combo, nullptr);
  ASSERT_TRUE(combo->Visible());
  told.clear();
  combo->SelectAll();
  vcltest::Type(u"Bo"_qs);
  vcltest::Pump();
  // One per typed letter, each naming the header cell.
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told.front(), std::make_tuple(2, 0, -1, QString()));
  EXPECT_EQ(told.back(), std::make_tuple(2, 0, -1, QString()));
  told.clear();
  vcltest::Key(VK_DOWN);
  vcltest::Pump();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(std::get<3>(told.back()), combo->Items()->Strings(combo->ItemIndex()));
  Grid->OnComboChange = nullptr;
}

// Typing into a header's edit tells the program once per letter, naming
// the header cell, whichever cell is current.
TEST_F(GridFixedCells, AHeaderEditTellsEachTypedLetterOnce) {
  Grid->MouseActions()->SetFixedRowsEdit(fceLeftClick);
  Grid->MouseActions()->SetFixedRowsEditor(fceEdit);
  Grid->SetCells(2, 0, u"Town"_qs);
  std::vector<std::tuple<int, int, QString>> told;
  Grid->OnEditChange = [&](TObject*, int ACol, int ARow, const QString& Value) {
    told.emplace_back(ACol, ARow, Value);
  };
  const TPoint p = Middle(2, 0);
  Click(p.X, p.Y);
  vcltest::Pump();
  ASSERT_NE(Grid->FixedCellEditor(), nullptr);
  ASSERT_TRUE(Grid->FixedCellEditor()->Visible());
  told.clear();
  Grid->FixedCellEditor()->SelectAll();
  vcltest::Type(u"Bo"_qs);
  vcltest::Pump();
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told.front(), std::make_tuple(2, 0, u"B"_qs));
  EXPECT_EQ(told.back(), std::make_tuple(2, 0, u"Bo"_qs));
  Grid->OnEditChange = nullptr;
}

// A letter typed over the whole text of a header's edit that is that same
// letter leaves the text as it was: the program is not told of a change.
// The whole text is selected again as the edit takes the focus back after
// a rejected value, or by the person with Shift+Home.
TEST_F(GridFixedCells, AHeaderEditTellsNoChangeWhenATypedLetterLeavesItsText) {
  struct TCase {
    const char* Name;
    std::function<void(TGridTransEdit*)> SelectWholeText;
  };
  const TCase cases[] = {
      {"the rejected text selected again as a press on another header leaves the edit",
       [this](TGridTransEdit*) {
         const TPoint other = Middle(1, 0);
         Click(other.X, other.Y, mbRight);
         vcltest::Pump();
       }},
      {"the text selected with Shift+Home",
       [](TGridTransEdit*) {
         vcltest::Key(VK_HOME, TShiftState{ssShift});
         vcltest::Pump();
       }},
  };
  Grid->MouseActions()->SetFixedRowsEdit(fceRightClick);
  Grid->MouseActions()->SetFixedRowsEditor(fceEdit);
  Grid->OnCellValidate = [](TObject*, int, int, QString& Value, bool& Valid) {
    if (Value.contains(u'q')) Valid = false;
  };
  std::vector<std::tuple<int, int, QString>> told;
  Grid->OnEditChange = [&](TObject*, int ACol, int ARow, const QString& Value) {
    told.emplace_back(ACol, ARow, Value);
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Grid->SetCells(2, 0, u"Town"_qs);
    const TPoint p = Middle(2, 0);
    Click(p.X, p.Y, mbRight);
    vcltest::Pump();
    TGridTransEdit* edit = Grid->FixedCellEditor();
    ASSERT_TRUE(edit != nullptr && edit->Visible());
    told.clear();
    // The edit takes the focus with its text selected: "q" replaces it.
    vcltest::Type(u"q"_qs);
    vcltest::Pump();
    ASSERT_EQ(edit->Text(), u"q"_qs);
    tc.SelectWholeText(edit);
    ASSERT_TRUE(edit->Visible());
    ASSERT_EQ(edit->SelLength(), 1) << "the case did not select the edit's text";
    vcltest::Type(u"q"_qs);
    vcltest::Pump();
    EXPECT_EQ(edit->Text(), u"q"_qs);
    EXPECT_EQ(told.size(), 1u) << "\"q\" told " << told.size() << " times";
    EXPECT_EQ(told.front(), std::make_tuple(2, 0, u"q"_qs));
    // A letter that changes the text is told.
    vcltest::Type(u"x"_qs);
    vcltest::Pump();
    EXPECT_EQ(told.back(), std::make_tuple(2, 0, u"qx"_qs));
    // Leaves with a value the program takes.
    vcltest::Key(VK_BACK);
    vcltest::Key(VK_BACK);
    vcltest::Type(u"Town"_qs);
    vcltest::Key(VK_RETURN);
    vcltest::Pump();
    ASSERT_FALSE(edit->Visible());
  }
  Grid->OnEditChange = nullptr;
  Grid->OnCellValidate = nullptr;
}

struct TDropWidthCase {
  const char* Name;
  QStringList Items;
  int DropCount;
  bool Wider;  // the list is wider than the combo box
  int Margin;  // the room beside the widest item when wider
};

TEST_F(GridFixedCells, AHeaderCombosListIsAsWideAsItsItems) {
  const QString wide = u"A very long header caption indeed, longer than the column"_qs;
  const std::vector<TDropWidthCase> cases = {
      {"short items keep the combo's width", {u"a"_qs, u"b"_qs}, 8, false, 0},
      {"a scrolling list leaves room for its scroll bar", {u"a"_qs, wide, u"c"_qs}, 2, true, 25},
      {"a list without scroll bar gets a small margin", {u"a"_qs, wide}, 8, true, 8},
  };
  Grid->MouseActions()->SetFixedRowsEdit(fceLeftClick);
  Grid->MouseActions()->SetFixedRowsEditor(fceComboList);
  Grid->Navigation()->SetAutoComboDropSize(true);
  for (const TDropWidthCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    TStringList values;
    for (const QString& s : tc.Items) values.Add(s);
    Grid->MouseActions()->SetFixedComboValues(&values);
    Grid->ControlLook()->SetDropDownCount(tc.DropCount);
    const TPoint p = Middle(1, 0);
    Click(p.X, p.Y);
    vcltest::Pump();
    TGridTransCombo* combo = Grid->FixedComboBox();
    ASSERT_TRUE(combo && combo->Visible());
    // Measured in the combo's font, as its list shows them.
    Grid->Canvas()->Font()->Assign(combo->Font());
    int widest = 0;
    for (const QString& s : tc.Items) widest = std::max(widest, Grid->Canvas()->TextWidth(s));
    if (tc.Wider) EXPECT_EQ(combo->DropWidth(), widest + tc.Margin);
    else EXPECT_EQ(combo->DropWidth(), combo->Width());
    Grid->StopFixedCellEdit();
    vcltest::Pump();
    EXPECT_FALSE(combo->Visible());
  }
}

}  // namespace

// The header edit lies over its cell without a border of its own (the
// cell's lines frame it), for a header and for the filter edit row alike.
TEST_F(GridFixedCells, TheHeaderEditHasNoBorder) {
  Grid->MouseActions()->SetFixedRowsEdit(fceLeftClick);
  Grid->SetFocus();
  vcltest::Pump();
  const TPoint p = Middle(2, 0);
  Click(p.X, p.Y, mbLeft);
  vcltest::Pump();
  TGridTransEdit* edit = Grid->FixedCellEditor();
  ASSERT_TRUE(edit != nullptr && edit->Visible());
  EXPECT_EQ(edit->BorderStyle(), bsNone);
  auto* line = qobject_cast<QLineEdit*>(edit->WidgetIfAllocated());
  ASSERT_NE(line, nullptr);
  EXPECT_FALSE(line->hasFrame());
  vcltest::Key(VK_ESCAPE);
  vcltest::Pump();
}

// The header editor asks OnCanEditCell about the real column of the header
// pressed, wherever hidden columns show it.
TEST_F(GridFixedCells, TheHeaderEditAsksAboutTheRealColumn) {
  Grid->MouseActions()->SetFixedRowsEdit(fceLeftClick);
  Grid->HideColumn(1);  // real column 2 shows as column 1
  vcltest::Pump();
  std::vector<int> asked;
  Grid->OnCanEditCell = [&](TObject*, int, int ACol, bool& CanEdit) {
    asked.push_back(ACol);
    if (ACol == 2) CanEdit = false;
  };
  Grid->SetFocus();
  vcltest::Pump();
  const TPoint p = Middle(1, 0);
  Click(p.X, p.Y, mbLeft);
  vcltest::Pump();
  ASSERT_FALSE(asked.empty());
  for (int col : asked) EXPECT_EQ(col, 2) << "a shown column was asked";
  TGridTransEdit* edit = Grid->FixedCellEditor();
  EXPECT_FALSE(edit != nullptr && edit->Visible()) << "the refused header opened its editor";
  Grid->OnCanEditCell = nullptr;
  if (edit != nullptr && edit->Visible()) {
    vcltest::Key(VK_ESCAPE);
    vcltest::Pump();
  }
}

// A header value the program rejects keeps the user at the header also when
// the header is left by a press on a cell with direct editing on: the press
// opens no editor on the cell pressed and leaves the current column at the
// header's.
TEST_F(GridFixedCells, APressOnACellLeavesARejectedHeaderWithoutEditingTheCell) {
  Grid->MouseActions()->SetFixedRowsEdit(fceLeftClick);
  Grid->MouseActions()->SetDirectEdit(true);
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  Grid->OnCellValidate = [](TObject*, int, int, QString& Value, bool& Valid) {
    if (Value.contains(u'q')) Valid = false;
  };
  Grid->FocusCell(2, 2);
  vcltest::Pump();
  const TPoint header = Middle(2, 0);
  Click(header.X, header.Y);
  vcltest::Pump();
  TGridTransEdit* edit = Grid->FixedCellEditor();
  ASSERT_TRUE(edit != nullptr && edit->Visible());
  edit->SelectAll();
  vcltest::Type(u"q"_qs);
  // Left for a plain cell of another column, pressed off its middle.
  const TRect cell = Grid->CellRect(1, 4);
  Click(cell.Right - 8, (cell.Top + cell.Bottom) / 2);
  vcltest::Pump();
  EXPECT_TRUE(edit->Visible()) << "the rejected value left its editor";
  EXPECT_EQ(Grid->Col(), 2) << "the press went on to the cell pressed";
  EXPECT_EQ(Grid->Selection().Left, 2);
  EXPECT_FALSE(Grid->EditorMode()) << "the cell pressed opened its editor";
  EXPECT_EQ(Grid->Cells(1, 4), kRows[2].first);
  Grid->OnCellValidate = nullptr;
  if (edit->Visible()) {
    vcltest::Key(VK_ESCAPE);
    vcltest::Pump();
  }
}

// A press on a merged area while a row header keeps a value the program
// rejected goes on as a press on a plain cell does: with RangeSelectAndEdit
// a press on a cell that may not be edited runs the range to the cell
// pressed, also when the press is handed on at the area's edge (an area over
// two shown columns, or over a hidden one, whose twin is a plain cell).
TEST_F(GridFixedCells, APressOnAMergedAreaUnderARejectedRowHeaderSelectsAsOnAPlainCell) {
  enum TCell { Plain, Area, AreaOverHidden };
  const struct {
    const char* Name;
    TCell Cell;
  } cases[] = {{"a plain cell", Plain}, {"an area of two shown columns", Area}, {"an area over a hidden column", AreaOverHidden}};
  QString plain;
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Name);
    TearDown();
    SetUp();
    Grid->SetColCount(5);
    Grid->SetDefaultColWidth(100);
    if (tc.Cell != Plain) Grid->MergeCells(2, 2, 2, 1);
    if (tc.Cell == AreaOverHidden) Grid->HideColumn(3);
    Grid->MouseActions()->SetFixedColsEdit(fceLeftClick);
    Grid->MouseActions()->SetRangeSelectAndEdit(true);
    Grid->OnCanEditCell = [](TObject*, int, int ACol, bool& CanEdit) {
      if (ACol == 2) CanEdit = false;
    };
    Grid->OnCellValidate = [](TObject*, int, int, QString& Value, bool& Valid) {
      if (Value.contains(u'q')) Valid = false;
    };
    vcltest::Pump();
    const TPoint header = Middle(0, 4);
    Click(header.X, header.Y);
    vcltest::Pump();
    TGridTransEdit* edit = Grid->FixedCellEditor();
    ASSERT_TRUE(edit != nullptr && edit->Visible());
    edit->SelectAll();
    vcltest::Type(u"q"_qs);
    const TPoint below = Middle(2, 3);
    Click(below.X, below.Y);
    vcltest::Pump();
    const TRect area = Grid->CellRect(2, 2);
    Click(area.Left + 7, (area.Top + area.Bottom) / 2);
    vcltest::Pump();
    const TGridRect sel = Grid->Selection();
    const QString got = QStringLiteral("current %1,%2, selection %3,%4 to %5,%6")
                            .arg(Grid->Col())
                            .arg(Grid->Row())
                            .arg(sel.Left)
                            .arg(sel.Top)
                            .arg(sel.Right)
                            .arg(sel.Bottom);
    if (tc.Cell == Plain) plain = got;
    else EXPECT_EQ(got.toStdString(), plain.toStdString());
    Grid->OnCellValidate = nullptr;
    Grid->OnCanEditCell = nullptr;
    if (edit->Visible()) {
      vcltest::Key(VK_ESCAPE);
      vcltest::Pump();
    }
  }
}

// A header value the program rejects keeps the user at the header edited:
// the current column becomes the column it is shown in, also when a hidden
// column before it makes its real index larger.
TEST_F(GridFixedCells, ARejectedHeaderValueKeepsTheColumnShown) {
  Grid->MouseActions()->SetFixedRowsEdit(fceLeftClick);
  Grid->MouseActions()->SetFixedRowsEditor(fceEdit);
  Grid->SetColCount(5);
  Grid->SetDefaultColWidth(100);
  Grid->HideColumn(1);  // real column 3 shows as column 2
  vcltest::Pump();
  std::vector<int> validated;
  Grid->OnCellValidate = [&](TObject*, int ACol, int, QString& Value, bool& Valid) {
    validated.push_back(ACol);
    if (Value.contains(u'q')) Valid = false;
  };
  Grid->SetFocus();
  vcltest::Pump();
  const TPoint p = Middle(2, 0);
  Click(p.X, p.Y, mbLeft);
  vcltest::Pump();
  TGridTransEdit* edit = Grid->FixedCellEditor();
  ASSERT_TRUE(edit != nullptr && edit->Visible());
  edit->SelectAll();
  vcltest::Type(u"q"_qs);
  vcltest::Key(VK_RETURN);
  vcltest::Pump();
  ASSERT_FALSE(validated.empty());
  EXPECT_EQ(validated.front(), 3) << "the header was validated by the wrong column";
  EXPECT_EQ(Grid->Col(), 2) << "the current column left the header that was edited";
  Grid->OnCellValidate = nullptr;
  if (edit->Visible()) {
    vcltest::Key(VK_ESCAPE);
    vcltest::Pump();
  }
}

// A program that inserts, removes or moves columns while a header is being
// edited (from a button that takes no focus) ends the header's edit first,
// where it is: the typed text goes into the header edited and moves with
// its column, never into the header that comes to stand where it was; a
// text the program rejects is dropped, and the header keeps its own.
TEST_F(GridFixedCells, ADataOperationEndsAHeaderEditWhereItStands) {
  TStringList values;
  values.Add(u"Town"_qs);
  values.Add(u"City"_qs);
  Grid->MouseActions()->SetFixedComboValues(&values);
  Grid->MouseActions()->SetFixedRowsEdit(fceLeftClick);
  struct TOperation {
    const char* Name;
    std::function<void(TKitStringGrid&)> Run;
    const char* Headers;  // after the edit of column 2's "Town" into "Borough"
    const char* Rejected;  // ... when the program rejects "Borough"
  };
  const TOperation operations[] = {
      {"a column inserted before", [](TKitStringGrid& G) { G.InsertCols(1, 1); }, ",,Name,Borough", ",,Name,Town"},
      {"the column before removed", [](TKitStringGrid& G) { G.RemoveCols(1, 1); }, ",Borough", ",Town"},
      {"the column moved left", [](TKitStringGrid& G) { G.MoveColumn(2, 1); }, ",Borough,Name", ",Town,Name"},
      {"the columns swapped", [](TKitStringGrid& G) { G.SwapColumns(1, 2); }, ",Borough,Name", ",Town,Name"},
  };
  for (TGridFixedCellEditor kind : {fceEdit, fceComboEdit}) {
    for (const TOperation& op : operations) {
      for (bool reject : {false, true}) {
        SCOPED_TRACE(testing::Message() << (kind == fceEdit ? "edit, " : "combo, ") << op.Name
                                        << (reject ? ", rejected" : ""));
        Grid->SetColCount(3);
        Grid->SetCells(1, 0, u"Name"_qs);
        Grid->SetCells(2, 0, u"Town"_qs);
        Grid->MouseActions()->SetFixedRowsEditor(kind);
        const TPoint p = Middle(2, 0);
        Click(p.X, p.Y);
        vcltest::Pump();
        TWinControl* editor = kind == fceEdit ? static_cast<TWinControl*>(Grid->FixedCellEditor())
                                              : static_cast<TWinControl*>(Grid->FixedComboBox());
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->Visible());
        if (kind == fceEdit)
          Grid->FixedCellEditor()->SelectAll();
        else
          Grid->FixedComboBox()->SelectAll();
        vcltest::Type(u"Borough"_qs);
        vcltest::Pump();
        Grid->OnCellValidate = [reject](TObject*, int, int, QString&, bool& Valid) { Valid = !reject; };
        op.Run(*Grid);
        vcltest::Pump();
        EXPECT_FALSE(editor->Visible());
        // Leaving afterwards changes nothing more.
        const TPoint away = Middle(0, 4);
        Click(away.X, away.Y);
        vcltest::Pump();
        Grid->OnCellValidate = nullptr;
        QStringList headers;
        for (int i = 0; i < Grid->ColCount(); ++i) headers << Grid->Cells(i, 0);
        EXPECT_EQ(headers.join(u','), QString::fromLatin1(reject ? op.Rejected : op.Headers));
        EXPECT_EQ(Grid->FixedCellEditing(), TPoint(-1, -1));
      }
    }
  }
}

// A header click on a grid that both sorts and edits its headers by a click
// opens the header's editor and sorts the rows under it: the rows move, the
// header stays, so the editor stays open and the typed text goes into the
// header clicked (as a program's sort of the rows leaves it, too).
TEST_F(GridFixedCells, ARowSortLeavesAHeaderEditOpen) {
  TStringList values;
  values.Add(u"Town"_qs);
  values.Add(u"City"_qs);
  Grid->MouseActions()->SetFixedComboValues(&values);
  Grid->MouseActions()->SetFixedRowsEdit(fceLeftClick);
  Grid->SortSettings()->SetShow(true);
  Grid->SortSettings()->SetRow(0);
  for (TGridFixedCellEditor kind : {fceEdit, fceComboEdit}) {
    for (bool byProgram : {false, true}) {
      SCOPED_TRACE(testing::Message() << (kind == fceEdit ? "edit, " : "combo, ")
                                      << (byProgram ? "sorted by the program" : "sorted by the click"));
      Grid->SetCells(2, 0, u"Town"_qs);
      for (int i = 0; i < int(kRows.size()); ++i) {
        Grid->SetCells(1, 2 + i, kRows[size_t(i)].first);
        Grid->SetCells(2, 2 + i, kRows[size_t(i)].second);
      }
      Grid->MouseActions()->SetFixedRowsEditor(kind);
      const QString before = Names();
      const TPoint p = Middle(2, 0);
      Click(p.X, p.Y);
      vcltest::Pump();
      if (byProgram) Grid->SortByColumn(2);
      vcltest::Pump();
      EXPECT_NE(Names(), before) << "the rows were sorted";
      TWinControl* editor = kind == fceEdit ? static_cast<TWinControl*>(Grid->FixedCellEditor())
                                            : static_cast<TWinControl*>(Grid->FixedComboBox());
      ASSERT_NE(editor, nullptr);
      ASSERT_TRUE(editor->Visible()) << "the sort closed the header's editor";
      if (kind == fceEdit)
        Grid->FixedCellEditor()->SelectAll();
      else
        Grid->FixedComboBox()->SelectAll();
      vcltest::Type(u"Borough"_qs);
      vcltest::Pump();
      // Left by a click on a cell: the header takes what was typed.
      const TPoint away = Middle(0, 4);
      Click(away.X, away.Y);
      vcltest::Pump();
      EXPECT_EQ(Grid->Cells(2, 0), u"Borough"_qs);
      EXPECT_EQ(Grid->FixedCellEditing(), TPoint(-1, -1));
    }
  }
}

// The header's editors are the grid's parts a program reaches: a handler it
// puts on one of them frees the editor as the editor is used. The grid goes
// on without it (it reports no header being edited) and opens a new editor
// at the next click.
TEST_F(GridFixedCells, AHeaderEditorFreedByTheProgramsOwnHandlerIsForgotten) {
  TStringList values;
  values.Add(u"Town"_qs);
  values.Add(u"City"_qs);
  Grid->MouseActions()->SetFixedComboValues(&values);
  Grid->MouseActions()->SetFixedRowsEdit(fceLeftClick);
  struct TCase {
    const char* Name;
    TGridFixedCellEditor Kind;
    bool OnChange;  // the editor's change handler, as the editor opens on another header; else its exit handler
  };
  const TCase cases[] = {
      {"the edit's change handler, the edit opened on another header", fceEdit, true},
      {"the edit's exit handler, a click on a cell leaving it", fceEdit, false},
      {"the combo's exit handler, a click on a cell leaving it", fceComboEdit, false},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Grid->MouseActions()->SetFixedRowsEditor(tc.Kind);
    const auto editor = [&]() -> TWinControl* {
      return tc.Kind == fceEdit ? static_cast<TWinControl*>(Grid->FixedCellEditor())
                                : static_cast<TWinControl*>(Grid->FixedComboBox());
    };
    const TPoint town = Middle(2, 0), name = Middle(1, 0), away = Middle(0, 4);
    Click(town.X, town.Y);
    vcltest::Pump();
    TWinControl* open = editor();
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(open->Visible());
    const TComponentGuard openAlive(open);
    int firings = 0;
    const auto frees = [&firings](TObject* Sender) {
      if (firings++ == 0) delete Sender;
    };
    if (tc.OnChange) {
      // Left as it was; the program's handler goes on the edit.
      Click(away.X, away.Y);
      vcltest::Pump();
      ASSERT_FALSE(open->Visible());
      Grid->FixedCellEditor()->OnChange = frees;
      Click(name.X, name.Y);
    } else {
      open->OnExit = frees;
      Click(away.X, away.Y);
    }
    vcltest::Pump();
    EXPECT_EQ(firings, 1);
    EXPECT_FALSE(openAlive);
    EXPECT_EQ(editor(), nullptr) << "the grid kept the editor freed";
    EXPECT_EQ(Grid->FixedCellEditing(), TPoint(-1, -1)) << "a freed editor still edits a header";
    EXPECT_EQ(Grid->Cells(1, 0), u"Name"_qs);
    EXPECT_EQ(Grid->Cells(2, 0), u"Town"_qs);
    // The next click opens a new editor on the header.
    Click(away.X, away.Y);
    Click(town.X, town.Y);
    vcltest::Pump();
    ASSERT_NE(editor(), nullptr);
    EXPECT_TRUE(editor()->Visible());
    EXPECT_EQ(Grid->FixedCellEditing(), TPoint(2, 0));
    Click(away.X, away.Y);
    vcltest::Pump();
    EXPECT_EQ(Grid->FixedCellEditing(), TPoint(-1, -1));
  }
}
