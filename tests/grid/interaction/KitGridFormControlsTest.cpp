// Form controls inside cells, through the whole input path: a click on a
// control (or Enter and F2 on a cell whose text is not shown as HTML) opens
// its editor over it, typing goes into it, Tab moves to the next control of
// the cell and Enter back to the grid; the value typed or picked is written
// into the control's tag exactly as typed.

#include <gtest/gtest.h>

#include <memory>

#include "foundation/KitMiniHTMLText.h"
#include "grid/interaction/KitGridFormControls.h"
#include "grid/interaction/KitGridInplaceEdit.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridSettingGroups.h"
#include "grid/model/KitGridSettings.h"
#include "platform/vcl/Forms.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/harness/Harness.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace {

QString Control(const char* Type, const char* Id, const char* Value, const char* Extra = "") {
  return QStringLiteral("<CONTROL TYPE=\"%1\" ID=\"%2\" VALUE=\"%3\" WIDTH=\"90\"%4>")
      .arg(QLatin1String(Type), QLatin1String(Id), QLatin1String(Value), QLatin1String(Extra));
}

class GridFormControls : public ::testing::Test {
 protected:
  void SetUp() override {
    // The manual clock: clicks a second apart are no double click.
    Clock = std::make_unique<vcltest::TManualClock>();
    FForm = std::make_unique<TForm>(nullptr);
    FForm->SetBounds(0, 0, 720, 300);
    Grid = NewGrid();
    Grid->SetParent(FForm.get());
    Grid->SetBounds(0, 0, 700, 280);
    Grid->SetColCount(3);
    Grid->SetRowCount(4);
    Grid->SetDefaultColWidth(60);
    Grid->SetColWidths(1, 420);
    Grid->SetDefaultRowHeight(36);
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
    Grid->OnControlEditDone = [this](TObject*, int ARow, int ACol, const QString& Id, const QString& Type,
                                     const QString& Value) {
      Done << QStringLiteral("%1,%2 %3 %4 %5").arg(ACol).arg(ARow).arg(Id, Type, Value);
    };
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
  void Click(int X, int Y) {
    Clock->Advance(1000);
    vcltest::Click(Grid.get(), X, Y);
  }
  // Clicks the middle of control Id of cell (1, 1).
  void ClickControl(const QString& Id) {
    const TRect r = Grid->FormControlRect(1, 1, Id);
    ASSERT_FALSE(r.IsEmpty()) << qPrintable(Id);
    Click((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    vcltest::Pump();
  }
  QString Value(const QString& Id) {
    QString v;
    EXPECT_TRUE(GetHtmlControlValue(Grid->Cells(1, 1), Id, v)) << qPrintable(Id);
    return v;
  }

  std::unique_ptr<vcltest::TManualClock> Clock;
  std::unique_ptr<TKitStringGrid> Grid;
  QStringList Done;

 private:
  std::unique_ptr<TForm> FForm;
};

// What a person does in one control: what is typed after selecting its
// text, and the key that leaves it.
struct TControlStep {
  QString Typed;
  WORD Leave;
};

struct TControlTabCase {
  const char* Name;
  QString Cell;
  std::vector<TControlStep> Steps;
  // The values the controls hold afterwards, by ID.
  std::vector<std::pair<QString, QString>> Values;
  // The ID whose editor is open at the end; empty: the grid has the focus.
  QString OpenAtEnd;
};

TEST_F(GridFormControls, TypingAndTabWalkTheControlsOfACell) {
  const QString tricky = u"\"><CONTROL ID=\"z\" TYPE=\"EDIT\" VALUE=\"q\"> & <b>"_qs;
  const std::vector<TControlTabCase> cases = {
      {"two edits, Tab, Tab back to the grid",
       Control("EDIT", "a", "one") + u" and "_qs + Control("EDIT", "b", "two"),
       {{u"first"_qs, VK_TAB}, {u"second"_qs, VK_TAB}},
       {{u"a"_qs, u"first"_qs}, {u"b"_qs, u"second"_qs}},
       QString()},
      {"Enter returns to the grid and leaves the next control",
       Control("EDIT", "a", "one") + u" "_qs + Control("EDIT", "b", "two"),
       {{u"v"_qs, VK_RETURN}},
       {{u"a"_qs, u"v"_qs}, {u"b"_qs, u"two"_qs}},
       QString()},
      {"a password is stored as typed",
       Control("EDIT", "u", "") + u" "_qs + Control("PASSWORD", "p", "old"),
       {{u"ann"_qs, VK_TAB}, {u"s3cr&t\"<"_qs, VK_RETURN}},
       {{u"u"_qs, u"ann"_qs}, {u"p"_qs, u"s3cr&t\"<"_qs}},
       QString()},
      {"markup typed into a value stays text",
       Control("EDIT", "a", "x") + u" "_qs + Control("EDIT", "b", "y"),
       {{tricky, VK_TAB}},
       {{u"a"_qs, tricky}, {u"b"_qs, u"y"_qs}},
       u"b"_qs},
      {"MAXLEN stops the typing",
       Control("EDIT", "a", "", " MAXLEN=\"3\""),
       {{u"abcdef"_qs, VK_RETURN}},
       {{u"a"_qs, u"abc"_qs}},
       QString()},
      {"a MASK control takes what its mask allows",
       Control("MASK", "m", "", " PROP=\"000;0;_\""),
       {{u"1x23"_qs, VK_RETURN}},
       {{u"m"_qs, u"123"_qs}},
       QString()},
      {"buttons and check boxes are passed over",
       Control("EDIT", "a", "") + Control("BUTTON", "go", "Go") + Control("CHECK", "c", "TRUE") +
           Control("EDIT", "b", ""),
       {{u"1"_qs, VK_TAB}, {u"2"_qs, VK_TAB}},
       {{u"a"_qs, u"1"_qs}, {u"b"_qs, u"2"_qs}, {u"c"_qs, u"TRUE"_qs}},
       QString()},
  };
  for (const TControlTabCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Done.clear();
    Grid->SetCells(1, 1, tc.Cell);
    vcltest::Pump();
    ClickControl(tc.Values.front().first);
    for (const TControlStep& step : tc.Steps) {
      TControlEdit* edit = Grid->FormControlEdit();
      ASSERT_NE(edit, nullptr);
      ASSERT_TRUE(edit->Visible());
      ASSERT_TRUE(edit->Focused());
      edit->SelectAll();
      vcltest::Type(step.Typed);
      vcltest::Key(step.Leave);
      vcltest::Pump();
    }
    for (const auto& [id, value] : tc.Values) EXPECT_EQ(Value(id), value) << qPrintable(id);
    EXPECT_EQ(Grid->Cells(1, 1).count(u"<CONTROL"_qs, Qt::CaseInsensitive),
              tc.Cell.count(u"<CONTROL"_qs, Qt::CaseInsensitive))
        << "no tag added";
    EXPECT_EQ(Done.size(), qsizetype(tc.Steps.size()));
    if (tc.OpenAtEnd.isEmpty()) {
      EXPECT_FALSE(Grid->FormControlEditing());
      EXPECT_FALSE(Grid->FormControlEdit()->Visible());
      EXPECT_TRUE(Grid->Focused());
    } else {
      EXPECT_TRUE(Grid->FormControlEditing());
      EXPECT_EQ(Grid->FormControlID(), tc.OpenAtEnd);
      EXPECT_TRUE(Grid->FormControlEdit()->Focused());
      vcltest::Key(VK_RETURN);
      vcltest::Pump();
    }
  }
}

TEST_F(GridFormControls, APasswordControlShowsStars) {
  Grid->SetCells(1, 1, Control("PASSWORD", "p", "abc"));
  vcltest::Pump();
  ClickControl(u"p"_qs);
  TControlEdit* edit = Grid->FormControlEdit();
  ASSERT_TRUE(edit && edit->Visible());
  EXPECT_EQ(edit->PasswordChar(), QChar(u'*'));
  EXPECT_EQ(edit->Text(), u"abc"_qs);
  vcltest::Key(VK_RETURN);
  vcltest::Pump();
  // The same edit serves a plain control afterwards, without stars.
  Grid->SetCells(1, 1, Control("EDIT", "e", "abc"));
  vcltest::Pump();
  ClickControl(u"e"_qs);
  EXPECT_EQ(edit->PasswordChar(), QChar());
}

struct TComboCase {
  const char* Name;
  bool Edit;
  std::vector<WORD> Keys;
  QString Typed;  // typed into the field before the keys (editable combo)
  QString Expected;
  int SelectIndex;  // the index OnControlComboSelect reports; -1: not fired
};

TEST_F(GridFormControls, AComboControlPicksFromTheApplicationsList) {
  const std::vector<TComboCase> cases = {
      {"Down and Enter pick the next item", true, {VK_DOWN, VK_RETURN}, QString(), u"Lyon"_qs, 1},
      {"a list-only combo picks too", false, {VK_DOWN, VK_DOWN, VK_RETURN}, QString(), u"Nantes"_qs, 2},
      {"Escape keeps the value", true, {VK_ESCAPE}, QString(), u"Paris"_qs, -1},
  };
  for (const TComboCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Done.clear();
    int lists = 0;
    int selected = -1;
    QString selectedValue;
    Grid->OnControlComboList = [&](TObject*, int ARow, int ACol, const QString& Id, const QString& Type,
                                   const QString& Value, TStringList* Values, bool& Edit, int& DropCount) {
      ++lists;
      EXPECT_EQ(QPoint(ACol, ARow), QPoint(1, 1));
      EXPECT_EQ(Id, u"town"_qs);
      EXPECT_EQ(Type, u"COMBO"_qs);
      EXPECT_EQ(Value, u"Paris"_qs);
      Values->Add(u"Paris"_qs);
      Values->Add(u"Lyon"_qs);
      Values->Add(u"Nantes"_qs);
      Edit = tc.Edit;
      DropCount = 5;
    };
    Grid->OnControlComboSelect = [&](TObject*, int, int, int ItemIndex, const QString& Id, const QString& Value) {
      EXPECT_EQ(Id, u"town"_qs);
      selected = ItemIndex;
      selectedValue = Value;
    };
    Grid->SetCells(1, 1, u"Town: "_qs + Control("COMBO", "town", "Paris"));
    vcltest::Pump();
    ClickControl(u"town"_qs);
    TControlCombo* combo = Grid->FormControlCombo();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(lists, 1);
    EXPECT_TRUE(combo->Visible());
    EXPECT_TRUE(combo->DroppedDown());
    EXPECT_EQ(combo->Style(), tc.Edit ? csDropDown : csDropDownList);
    EXPECT_EQ(combo->DropDownCount(), 5);
    EXPECT_EQ(combo->ItemIndex(), 0);
    for (WORD k : tc.Keys) {
      vcltest::Key(k);
      vcltest::Pump();
    }
    EXPECT_EQ(Value(u"town"_qs), tc.Expected);
    EXPECT_EQ(selected, tc.SelectIndex);
    if (tc.SelectIndex >= 0) EXPECT_EQ(selectedValue, tc.Expected);
    EXPECT_FALSE(Grid->FormControlEditing());
    EXPECT_FALSE(combo->Visible());
    EXPECT_EQ(Done, QStringList{u"1,1 town COMBO "_qs + tc.Expected});
    Grid->OnControlComboList = nullptr;
    Grid->OnControlComboSelect = nullptr;
  }
}

// With a hidden column on the left the combo's pick names the cell by its
// real column (where the cell is kept), and the pick lands in that cell.
TEST_F(GridFormControls, AComboPickNamesTheRealColumn) {
  Grid->SetColCount(4);
  Grid->SetColWidths(2, 420);
  Grid->SetCells(2, 1, u"Town: "_qs + Control("COMBO", "town", "Paris"));
  Grid->HideColumn(1);  // real column 2 shows as column 1
  vcltest::Pump();
  ASSERT_EQ(Grid->RealColIndex(1), 2);
  QStringList lists;
  Grid->OnControlComboList = [&](TObject*, int ARow, int ACol, const QString&, const QString&, const QString&,
                                 TStringList* Values, bool& Edit, int&) {
    // The program fills the list for the cell it reads at the real column.
    lists << QStringLiteral("%1,%2").arg(ACol).arg(ARow);
    Values->Add(u"Paris"_qs);
    Values->Add(u"Lyon"_qs);
    Edit = false;
  };
  QStringList picks;
  Grid->OnControlComboSelect = [&](TObject*, int ARow, int ACol, int ItemIndex, const QString& Id,
                                   const QString& Value) {
    picks << QStringLiteral("%1,%2 %3 %4 %5").arg(ACol).arg(ARow).arg(ItemIndex).arg(Id, Value);
  };
  ClickControl(u"town"_qs);
  ASSERT_TRUE(Grid->FormControlEditing());
  EXPECT_EQ(lists, QStringList{u"2,1"_qs});
  vcltest::Key(VK_DOWN);
  vcltest::Key(VK_RETURN);
  vcltest::Pump();
  EXPECT_EQ(picks, QStringList{u"2,1 1 town Lyon"_qs});
  QString v;
  EXPECT_TRUE(GetHtmlControlValue(Grid->Cells(2, 1), u"town"_qs, v));
  EXPECT_EQ(v, u"Lyon"_qs);
  // The end of the edit names the same (real) column as the pick.
  if (Grid->FormControlEditing()) {
    vcltest::Key(VK_RETURN);
    vcltest::Pump();
  }
  ASSERT_FALSE(Grid->FormControlEditing());
  ASSERT_EQ(Done.size(), 1);
  EXPECT_EQ(Done[0], u"2,1 town COMBO Lyon"_qs);
}

TEST_F(GridFormControls, TabFromAnEditOpensTheComboThatFollows) {
  Grid->OnControlComboList = [](TObject*, int, int, const QString&, const QString&, const QString&,
                                TStringList* Values, bool&, int&) {
    Values->Add(u"red"_qs);
    Values->Add(u"green"_qs);
  };
  Grid->SetCells(1, 1, Control("EDIT", "name", "") + u" "_qs + Control("COMBO", "col", "red"));
  vcltest::Pump();
  ClickControl(u"name"_qs);
  vcltest::Type(u"kit"_qs);
  vcltest::Key(VK_TAB);
  vcltest::Pump();
  EXPECT_EQ(Value(u"name"_qs), u"kit"_qs);
  ASSERT_TRUE(Grid->FormControlCombo() && Grid->FormControlCombo()->Visible());
  EXPECT_TRUE(Grid->FormControlCombo()->DroppedDown());
  EXPECT_EQ(Grid->FormControlID(), u"col"_qs);
  vcltest::Key(VK_DOWN);
  vcltest::Key(VK_RETURN);
  vcltest::Pump();
  EXPECT_EQ(Value(u"col"_qs), u"green"_qs);
  EXPECT_FALSE(Grid->FormControlEditing());
}

TEST_F(GridFormControls, EnterAndF2StartTheFirstControlOfTextNotShownAsHtml) {
  // The keys open no text editor over the tags; the first form control of
  // the text takes them: F2 in any grid, Enter where the cell can be edited
  // (in a grid that is not edited Enter stays the grid's own).
  struct TCase {
    WORD Key;
    bool Editing;
    bool Starts;
  };
  for (const TCase& tc : {TCase{VK_F2, false, true}, TCase{VK_F2, true, true}, TCase{VK_RETURN, true, true},
                          TCase{VK_RETURN, false, false}}) {
    const WORD key = tc.Key;
    SCOPED_TRACE(testing::Message() << key << (tc.Editing ? " editing" : " read-only"));
    if (tc.Editing) Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
    else Grid->SetOptions(Grid->Options() - TGridOptions{goEditing});
    Grid->SetEnableHTML(false);
    Grid->SetCells(1, 1, Control("BUTTON", "b", "Go") + Control("EDIT", "first", "1") + Control("EDIT", "x", "2"));
    Grid->SetCol(1);
    Grid->SetRow(1);
    Grid->SetFocus();
    vcltest::Pump();
    vcltest::Key(key);
    vcltest::Pump();
    EXPECT_FALSE(Grid->NormalEdit() && Grid->NormalEdit()->Visible());
    if (!tc.Starts) {
      EXPECT_FALSE(Grid->FormControlEditing());
      continue;
    }
    ASSERT_TRUE(Grid->FormControlEditing());
    EXPECT_EQ(Grid->FormControlID(), u"first"_qs);
    EXPECT_TRUE(Grid->FormControlEdit()->Focused());
    vcltest::Key(VK_ESCAPE);
    Grid->DoneFormControlEdit();
    vcltest::Pump();
  }
}

// A control left without a change, or with Escape after typing or picking,
// leaves the cell's text byte for byte: its tag keeps the order and the
// spelling of its attributes, and a VALUE the editor cannot show stays.
// Escape closes the editor and gives the focus back to the grid.
TEST_F(GridFormControls, LeavingAControlUnchangedKeepsTheCellByteForByte) {
  const struct {
    const char* Name;
    QString Cell;
    QString Id;
    bool ListOnly;  // a combo whose list holds only "Lyon" and "Nantes"
    std::vector<WORD> Keys;
    QString Typed;  // typed before the keys
  } cases[] = {
      {"edit, typed, Escape", u"Name: "_qs + Control("EDIT", "a", "one", " MAXLEN=\"9\" class=\"k\"") + u" x"_qs,
       u"a"_qs, false, {VK_ESCAPE}, u"zz"_qs},
      {"edit, Enter without typing", u"Name: "_qs + Control("EDIT", "a", "one", " MAXLEN=\"9\"") + u" x"_qs,
       u"a"_qs, false, {VK_RETURN}, QString()},
      {"password, typed, Escape", Control("PASSWORD", "p", "s&amp;cret") + u" "_qs + Control("EDIT", "b", "two"),
       u"p"_qs, false, {VK_ESCAPE}, u"other"_qs},
      {"edit, Tab without typing", Control("EDIT", "a", "one") + u" "_qs + Control("EDIT", "b", "two"), u"a"_qs,
       false, {VK_TAB, VK_ESCAPE}, QString()},
      {"combo, Escape", u"Town: "_qs + Control("COMBO", "town", "Paris", " MAXLEN=\"20\""), u"town"_qs, false,
       {VK_ESCAPE}, QString()},
      {"combo, Down, Escape", u"Town: "_qs + Control("COMBO", "town", "Paris"), u"town"_qs, false,
       {VK_DOWN, VK_ESCAPE}, QString()},
      {"list-only combo whose value is none of its items, Escape", u"Town: "_qs + Control("COMBO", "town", "Paris"),
       u"town"_qs, true, {VK_ESCAPE}, QString()},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Done.clear();
    Grid->OnControlComboList = [&](TObject*, int, int, const QString&, const QString&, const QString&,
                                   TStringList* Values, bool& Edit, int&) {
      if (!tc.ListOnly) Values->Add(u"Paris"_qs);
      Values->Add(u"Lyon"_qs);
      Values->Add(u"Nantes"_qs);
      Edit = !tc.ListOnly;
    };
    Grid->SetCells(1, 1, tc.Cell);
    vcltest::Pump();
    QString held;
    ASSERT_TRUE(GetHtmlControlValue(tc.Cell, tc.Id, held));
    ClickControl(tc.Id);
    ASSERT_TRUE(Grid->FormControlEditing());
    if (Grid->FormControlEdit() && Grid->FormControlEdit()->Visible())
      EXPECT_EQ(Grid->FormControlEdit()->Text(), held) << "the editor shows the value the control holds";
    if (!tc.Typed.isEmpty()) vcltest::Type(tc.Typed);
    for (WORD k : tc.Keys) {
      vcltest::Key(k);
      vcltest::Pump();
    }
    EXPECT_EQ(Grid->Cells(1, 1), tc.Cell);
    EXPECT_FALSE(Grid->FormControlEditing());
    EXPECT_TRUE(Grid->Focused()) << "the grid has the focus";
    ASSERT_FALSE(Done.isEmpty());
    EXPECT_TRUE(Done[0].endsWith(u' ' + held)) << qPrintable(Done[0]) << ": the value the control holds";
  }
  Grid->OnControlComboList = nullptr;
}

// A value typed or picked takes the place of the old one; the tag keeps
// its other attributes, their order and their spelling, and the text
// around it stays.
TEST_F(GridFormControls, AChangedValueKeepsTheOrderOfTheTagsAttributes) {
  const QString before = u"Name: <control type=\"edit\" id=\"a\" value=\"one\" width=\"90\" class=\"k\"> and "_qs;
  const QString after = u" <CONTROL TYPE=\"COMBO\" ID=\"t\" VALUE=\"Paris\" WIDTH=\"90\" HEIGHT=\"25\"> end"_qs;
  Grid->OnControlComboList = [](TObject*, int, int, const QString&, const QString&, const QString&,
                                TStringList* Values, bool& Edit, int&) {
    Values->Add(u"Paris"_qs);
    Values->Add(u"Lyon"_qs);
    Edit = false;
  };
  Grid->SetCells(1, 1, before + after);
  vcltest::Pump();
  ClickControl(u"a"_qs);
  ASSERT_TRUE(Grid->FormControlEditing());
  Grid->FormControlEdit()->SelectAll();
  vcltest::Type(u"a<b & \"c\""_qs);
  vcltest::Key(VK_RETURN);
  vcltest::Pump();
  const QString typed = QString(before).replace(u"value=\"one\""_qs, u"value=\"a&lt;b &amp; &quot;c&quot;\""_qs);
  EXPECT_EQ(Grid->Cells(1, 1), typed + after);
  EXPECT_EQ(Value(u"a"_qs), u"a<b & \"c\""_qs);
  ClickControl(u"t"_qs);
  ASSERT_TRUE(Grid->FormControlEditing());
  vcltest::Key(VK_DOWN);
  vcltest::Key(VK_RETURN);
  vcltest::Pump();
  EXPECT_EQ(Grid->Cells(1, 1), typed + QString(after).replace(u"\"Paris\""_qs, u"\"Lyon\""_qs));
  Grid->OnControlComboList = nullptr;
}

// The program's list is asked with the control's own VALUE, the value the
// end of the edit reports and the tag holds, also where the drawn text
// differs from it (an ampersand, markup characters).
TEST_F(GridFormControls, TheComboListIsAskedWithTheTagsOwnValue) {
  struct TCase {
    const char* Name;
    const char* Written;  // the VALUE as written in the tag
  };
  const TCase cases[] = {{"ampersand", "R&amp;D"}, {"markup", "a&lt;b&gt;"}, {"quote", "&quot;x&quot;"}};
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    Done.clear();
    Grid->SetCells(1, 1, u"Dept: "_qs + Control("COMBO", "dept", k.Written));
    vcltest::Pump();
    const QString own = Value(u"dept"_qs);
    QStringList asked;
    Grid->OnControlComboList = [&](TObject*, int, int, const QString&, const QString&, const QString& Val,
                                   TStringList* Values, bool& Edit, int&) {
      asked << Val;
      Values->Add(own);
      Values->Add(u"Sales"_qs);
      Edit = false;
    };
    ClickControl(u"dept"_qs);
    ASSERT_TRUE(Grid->FormControlEditing());
    EXPECT_EQ(asked, QStringList{own});
    EXPECT_EQ(Grid->FormControlCombo()->ItemIndex(), 0);
    vcltest::Key(VK_ESCAPE);
    vcltest::Pump();
    EXPECT_FALSE(Grid->FormControlEditing());
    EXPECT_EQ(Value(u"dept"_qs), own);
    EXPECT_EQ(Done, QStringList{u"1,1 dept COMBO "_qs + own});
    Grid->OnControlComboList = nullptr;
  }
}

TEST_F(GridFormControls, ARowRemovedWhileEditingIsNotWrittenTo) {
  Grid->SetCells(1, 3, Control("EDIT", "e", "keep"));
  vcltest::Pump();
  const TRect r = Grid->FormControlRect(1, 3, u"e"_qs);
  ASSERT_FALSE(r.IsEmpty());
  Click((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  vcltest::Pump();
  ASSERT_TRUE(Grid->FormControlEditing());
  vcltest::Type(u"lost"_qs);
  Grid->SetRowCount(2);
  Grid->DoneFormControlEdit();
  vcltest::Pump();
  EXPECT_FALSE(Grid->FormControlEditing());
  EXPECT_EQ(Grid->RowCount(), 2);
  ASSERT_EQ(Done.size(), 1);
}

}  // namespace

// A form control on the second line of a cell that the program's
// OnGetWordWrap wraps (by the real column it is asked about) opens its edit
// where it is painted, with a column hidden before the cell as without (B,
// the same grid without the hidden column).
TEST(GridFormControlsWrapped, TheEditOpensOverTheWrappedControl) {
  vcltest::TManualClock clock;
  const QString text =
      u"<CONTROL TYPE=\"EDIT\" ID=\"a\" VALUE=\"x\" WIDTH=\"60\"> "
      u"<CONTROL TYPE=\"EDIT\" ID=\"b\" VALUE=\"y\" WIDTH=\"60\">"_qs;
  struct TOpened {
    TRect Control;
    TRect Edit;
    QString Value;
  };
  auto run = [&](bool HiddenBefore) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    TKitStringGrid* g = Create<TKitStringGrid>(&form);
    g->SetParent(&form);
    g->SetBounds(0, 0, 380, 280);
    g->SetColCount(HiddenBefore ? 4 : 3);
    g->SetRowCount(4);
    g->SetDefaultColWidth(90);
    g->SetDefaultRowHeight(70);
    g->SetOptions(g->Options() + TGridOptions{goEditing});
    const int cellCol = HiddenBefore ? 2 : 1;
    g->SetCells(cellCol, 2, text);
    if (HiddenBefore) g->HideColumn(1);
    g->OnGetWordWrap = [cellCol](TObject*, int ACol, int, bool& WordWrap) { WordWrap = ACol == cellCol; };
    EXPECT_TRUE(vcltest::ShowAndActivate(&form));
    vcltest::Pump();
    TOpened out;
    out.Control = g->FormControlRect(1, 2, u"b"_qs);
    if (out.Control.IsEmpty()) return out;
    clock.Advance(1000);
    vcltest::Click(g, (out.Control.Left + out.Control.Right) / 2, (out.Control.Top + out.Control.Bottom) / 2);
    vcltest::Pump();
    if (g->FormControlEditing() && g->FormControlEdit() != nullptr) {
      TControlEdit* e = g->FormControlEdit();
      out.Edit = TRect(e->Left(), e->Top(), e->Left() + e->Width(), e->Top() + e->Height());
      out.Value = e->Text();
    }
    return out;
  };
  const TOpened b = run(false);
  ASSERT_FALSE(b.Control.IsEmpty());
  ASSERT_GT(b.Control.Top, 20) << "B wraps the second control to the next line";
  ASSERT_EQ(b.Value, u"y"_qs);
  const TOpened a = run(true);
  EXPECT_EQ(a.Control, b.Control);
  EXPECT_EQ(a.Edit, b.Edit);
  EXPECT_EQ(a.Value, b.Value);
}

// OnCanEditCell is asked about a form control's cell by its real column, as
// for every other edit of the cell: a program that keeps real column 2 read
// only keeps its check box control as it was, with a column hidden before
// it as without.
TEST_F(GridFormControls, ARefusedCellKeepsItsCheckControlWithAColumnHiddenBefore) {
  for (bool hiddenBefore : {false, true}) {
    SCOPED_TRACE(hiddenBefore ? "column 1 hidden" : "nothing hidden");
    Grid->UnHideColumnsAll();
    Grid->SetColCount(4);
    Grid->SetColWidths(1, hiddenBefore ? 60 : 420);
    Grid->SetColWidths(2, 420);
    Grid->SetCells(2, 1, u"Agreed: "_qs + Control("CHECK", "ok", "FALSE"));
    if (hiddenBefore) Grid->HideColumn(1);
    const int shownAt = hiddenBefore ? 1 : 2;
    QStringList asked;
    Grid->OnCanEditCell = [&](TObject*, int ARow, int ACol, bool& CanEdit) {
      asked << QStringLiteral("%1,%2").arg(ACol).arg(ARow);
      if (ACol == 2) CanEdit = false;
    };
    vcltest::Pump();
    const TRect r = Grid->FormControlRect(shownAt, 1, u"ok"_qs);
    ASSERT_FALSE(r.IsEmpty());
    Click((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    vcltest::Pump();
    QString v;
    EXPECT_TRUE(GetHtmlControlValue(Grid->Cells(2, 1), u"ok"_qs, v));
    EXPECT_EQ(v, u"FALSE"_qs);
    EXPECT_FALSE(asked.contains(u"1,1"_qs)) << qPrintable(asked.join(u' '));
    Grid->OnCanEditCell = nullptr;
  }
}
