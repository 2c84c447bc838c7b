// The value an edit leaves, through the whole input path: a value that the
// validation handler corrects stays in the cell whatever control edited it,
// a double-click-only grid edits a cell with a properties record again, a
// wheel turn takes the focus from an open spin editor also after a text
// edit, and an editor control made for an owner that is no grid refuses it.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "grid/interaction/KitGridCellEditors.h"
#include "grid/interaction/KitGridInplaceEdit.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridSettingGroups.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "tests/harness/GridEditorFixture.h"
#include "tests/harness/Harness.h"

using vcltest::Key;
using vcltest::Pump;
using vcltest::Type;

namespace {

class GridEditorValueKept : public gridedittest::GridEditorFixture {
 protected:
  GridEditorValueKept() : GridEditorFixture({700, 680, 120}) {}
  void SetUp() override {
    FSaved = FormatSettings;
    FormatSettings.DateSeparator = u'.';
    FormatSettings.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    GridEditorFixture::SetUp();
  }
  void PrepareGrid() override { Grid->Combobox()->Items()->SetCommaText(QStringLiteral("alpha,beta,gamma")); }
  void TearDown() override {
    GridEditorFixture::TearDown();
    FormatSettings = FSaved;
  }
  void DblClickCell(int ACol, int ARow) {
    const TPoint p = Centre(ACol, ARow);
    vcltest::DblClick(Grid.get(), p.X, p.Y);
    Pump();
  }
  bool TextEditorShown() const { return Grid->NormalEdit() && Grid->NormalEdit()->Visible(); }

 private:
  TFormatSettings FSaved;
};

// --- a corrected value stays ---------------------------------------------------------

TEST_F(GridEditorValueKept, AValueTheValidationCorrectsStaysWhateverControlEdited) {
  const struct {
    const char* Name;
    TEditorType Kind;
    QString Cell;
    std::function<void()> Use;
    QString Corrected;
  } kinds[] = {
      {"date", edDateEdit, u"05.03.2024"_qs, [] { Key(VK_UP); }, u"01.01.2000"_qs},
      {"list combo, a text not among the items", edComboList, u"beta"_qs, [] { Key(VK_DOWN); }, u"omega"_qs},
      {"spin", edSpinEdit, u"5"_qs, [] { Key(VK_UP); }, u"42"_qs},
      {"edit with button", edEditBtn, u"abc"_qs,
       [] {
         Key(VK_END);
         Type(u"d"_qs);
       },
       u"fixed"_qs},
  };
  const struct {
    const char* Name;
    Word Key;
  } commits[] = {{"Enter", VK_RETURN}, {"Tab", VK_TAB}};
  for (const auto& kind : kinds) {
    for (const auto& commit : commits) {
      SCOPED_TRACE(std::string(kind.Name) + ", " + commit.Name);
      Restart(kind.Kind, kind.Cell);
      QString corrected = kind.Corrected;
      Grid->OnCellValidate = [&](TObject*, int, int, QString& Value, bool& Valid) {
        Value = corrected;
        Valid = true;
      };
      Key(VK_F2);
      Pump();
      ASSERT_TRUE(Grid->SpecialEditor()) << "the editor is open";
      kind.Use();
      Key(commit.Key);
      Pump();
      EXPECT_EQ(Grid->Cells(1, 1), kind.Corrected) << "the handler's value, not the editor's";
    }
  }
}

// --- an editor left without a change ------------------------------------------------

// Left with Escape, also after a change, or left for another cell without
// a change, a control editor leaves its cell's text byte for byte, also a
// text it shows in its own spelling or cannot show at all. (A committing
// key stores the value the editor shows, in its spelling.)
TEST_F(GridEditorValueKept, AnEditorLeftWithEscapeOrUnchangedKeepsTheCellByteForByte) {
  const struct {
    const char* Name;
    TEditorType Kind;
    QString Cell;
  } kinds[] = {
      {"spin, leading zeros", edSpinEdit, u"007"_qs},
      {"spin, leading space", edSpinEdit, u" 7"_qs},
      {"spin, no number", edSpinEdit, u"many"_qs},
      {"float spin", edFloatSpinEdit, u"1.50"_qs},
      {"date spin, short date", edDateSpinEdit, u"5.3.2024"_qs},
      {"list combo, item of another case", edComboList, u"Beta"_qs},
      {"edit combo, item of another case", edComboEdit, u"Beta"_qs},
      {"edit with button", edEditBtn, u"abc"_qs},
      {"unit edit", edUnitEditBtn, u"12 cm"_qs},
      {"check box, neither value", edCheckBox, u"yes"_qs},
      {"date", edDateEdit, u"5.3.2024"_qs},
      // Texts the editor cannot show (it shows an item or a moment of its
      // own).
      {"list combo, no item", edComboList, u"omega"_qs},
      {"date, no date", edDateEdit, u"never"_qs},
      {"time, no time", edTimeEdit, u"never"_qs},
      {"date and time, no moment", edDateTimeEdit, u"never"_qs},
      {"date spin, no date", edDateSpinEdit, u"never"_qs},
  };
  const struct {
    const char* Name;
    std::function<void()> Use;
    bool EditComboToo = true;
  } leaves[] = {{"Escape", [] { Key(VK_ESCAPE); }},
                {"a typed 9, Escape", [] { Type(u"9"_qs), Key(VK_ESCAPE); }},
                // (The edit combo takes its item's spelling when it loses
                // the focus: not covered here.)
                {"a click on another cell", [this] { ClickCell(3, 3); }, false}};
  for (const auto& kind : kinds) {
    for (const auto& leave : leaves) {
      if (kind.Kind == edComboEdit && !leave.EditComboToo) continue;
      SCOPED_TRACE(std::string(kind.Name) + ", " + leave.Name);
      Restart(kind.Kind, kind.Cell);
      Key(VK_F2);
      Pump();
      ASSERT_TRUE(Grid->SpecialEditor()) << "the editor is open";
      leave.Use();
      Pump();
      EXPECT_FALSE(Grid->SpecialEditor()) << "the editor closed";
      EXPECT_EQ(Grid->Cells(1, 1), kind.Cell);
    }
  }
}

// Committed without a change (Enter, Tab, Down), an editor that cannot
// show its cell's value as it stands leaves the cell as it was: a unit edit
// whose units do not name the cell's unit, a check box holding neither check
// value, a spin cell that holds no number, a list combo whose items do not
// hold the text (it shows its first item), a date or time editor on a text
// that is no date or time (it shows the current moment).
TEST_F(GridEditorValueKept, AnEditorCommittedWithoutAChangeKeepsAValueItCannotShow) {
  const struct {
    const char* Name;
    TEditorType Kind;
    QString Units;
    QString Cell;
    bool DownCommits = true;  // else Down changes the value shown
  } kinds[] = {
      {"unit edit without units", edUnitEditBtn, QString(), u"12 cm"_qs},
      {"unit edit, another unit", edUnitEditBtn, u"kg,g"_qs, u"12 cm"_qs},
      {"unit edit, no unit", edUnitEditBtn, u"cm"_qs, u"12"_qs},
      {"float unit edit without units", edFloatUnitEditBtn, QString(), u"1.5 kg"_qs},
      {"check box, neither value", edCheckBox, QString(), u"yes"_qs},
      {"spin, no number", edSpinEdit, QString(), u"many"_qs, false},
      {"float spin, no number", edFloatSpinEdit, QString(), u"n/a"_qs, false},
      {"list combo, no item", edComboList, QString(), u"omega"_qs, false},
      {"date spin, no date", edDateSpinEdit, QString(), u"never"_qs, false},
      {"time spin, no time", edTimeSpinEdit, QString(), u"never"_qs, false},
      {"date, no date", edDateEdit, QString(), u"never"_qs, false},
      {"up-down date, no date", edDateEditUpDown, QString(), u"never"_qs, false},
      {"time, no time", edTimeEdit, QString(), u"never"_qs, false},
      {"date and time, no moment", edDateTimeEdit, QString(), u"never"_qs, false},
  };
  const struct {
    const char* Name;
    Word Key;
  } commits[] = {{"Enter", VK_RETURN}, {"Tab", VK_TAB}, {"Down", VK_DOWN}};
  for (const auto& kind : kinds) {
    for (const auto& commit : commits) {
      if (commit.Key == VK_DOWN && !kind.DownCommits) continue;
      SCOPED_TRACE(std::string(kind.Name) + ", " + commit.Name);
      Restart(kind.Kind, kind.Cell);
      Grid->BtnUnitEdit()->Units()->SetCommaText(kind.Units);
      Key(VK_F2);
      Pump();
      ASSERT_TRUE(Grid->SpecialEditor()) << "the editor is open";
      // (Tab in the date part of the date and time editor goes on to its
      // time part; Tab there commits.)
      if (kind.Kind == edDateTimeEdit && commit.Key == VK_TAB) {
        Key(VK_TAB);
        Pump();
        ASSERT_TRUE(Grid->SpecialEditor()) << "the time part has the focus";
      }
      Key(commit.Key);
      Pump();
      EXPECT_FALSE(Grid->SpecialEditor()) << "the key committed";
      EXPECT_EQ(Grid->Cells(1, 1), kind.Cell);
    }
  }
}

// The spins of dates and times show a moment for a cell text that is no
// date or time (the date spin the current day) and keep the text when
// committed unchanged.
TEST_F(GridEditorValueKept, TheDateAndTimeSpinsKeepATextThatIsNoMomentCommittedUnchanged) {
  const struct {
    const char* Name;
    TEditorType Kind;
    Word Key;
  } cases[] = {{"date spin, Enter", edDateSpinEdit, VK_RETURN},
               {"date spin, Tab", edDateSpinEdit, VK_TAB},
               {"time spin, Enter", edTimeSpinEdit, VK_RETURN}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Restart(c.Kind, u"never"_qs);
    Key(VK_F2);
    Pump();
    ASSERT_TRUE(Grid->SpecialEditor()) << "the editor is open";
    if (c.Kind == edDateSpinEdit) EXPECT_EQ(Grid->SpinEdit()->Text(), DateToStr(Date())) << "the day it opened on";
    Key(c.Key);
    Pump();
    EXPECT_EQ(Grid->Cells(1, 1), u"never"_qs);
  }
}

// A unit edit shows the number of a value whose unit is none of its units
// and keeps that unit: left with Escape or committed unchanged, the cell
// stays as it was; a typed change is stored with the unit.
TEST_F(GridEditorValueKept, AUnitEditShowsTheNumberOfAValueWithAnUnknownUnit) {
  const struct {
    const char* Name;
    QString Units;
    QString Cell;
    QString Number;  // the text the editor shows, trimmed
    QString Unit;
    QString Changed;  // the cell after Home and a typed 1
  } cases[] = {
      {"no units", QString(), u"12 cm"_qs, u"12"_qs, u"cm"_qs, u"112 cm"_qs},
      {"other units", u"kg,g"_qs, u"12 cm"_qs, u"12"_qs, u"cm"_qs, u"112 cm"_qs},
      {"a known unit", u"mm,cm"_qs, u"12 cm"_qs, u"12"_qs, u"cm"_qs, u"112 cm"_qs},
      {"no unit at all", u"cm"_qs, u"12"_qs, u"12"_qs, QString(), u"112"_qs},
      {"a negative number", QString(), u"-3.5kg"_qs, u"-3.5"_qs, u"kg"_qs, u"1-3.5kg"_qs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Restart(edUnitEditBtn, c.Cell);
    TGridUnitEditBtn* edit = Grid->BtnUnitEdit();
    edit->Units()->SetCommaText(c.Units);
    Key(VK_F2);
    Pump();
    ASSERT_TRUE(Grid->SpecialEditor()) << "the editor is open";
    EXPECT_EQ(edit->Text().trimmed(), c.Number);
    EXPECT_EQ(edit->UnitID(), c.Unit);
    Key(VK_ESCAPE);
    Pump();
    EXPECT_EQ(Grid->Cells(1, 1), c.Cell) << "Escape";
    Key(VK_F2);
    Pump();
    EXPECT_EQ(edit->Text().trimmed(), c.Number) << "opened again";
    Key(VK_RETURN);
    Pump();
    EXPECT_EQ(Grid->Cells(1, 1), c.Cell) << "Enter without a change";
    Grid->SetRow(1);
    Pump();
    Key(VK_F2);
    Pump();
    Key(VK_HOME);
    Type(u"1"_qs);
    Key(VK_RETURN);
    Pump();
    EXPECT_EQ(Grid->Cells(1, 1), c.Changed) << "a typed change";
  }
}

// A change made in the editor is still stored in the editor's spelling.
TEST_F(GridEditorValueKept, AChangedValueIsStoredInTheEditorsSpelling) {
  const struct {
    const char* Name;
    TEditorType Kind;
    QString Cell;
    std::function<void()> Use;
    QString Stored;
  } kinds[] = {
      {"spin up", edSpinEdit, u"007"_qs, [] { Key(VK_UP); }, u"8"_qs},
      {"list combo down", edComboList, u"Beta"_qs, [] { Key(VK_DOWN); }, u"gamma"_qs},
      {"check box toggled", edCheckBox, u"yes"_qs, [] { Key(VK_SPACE); }, QString()},
      // Changed from what they show for a text they cannot show: the
      // changed value (an empty Stored: the value the editor shows then).
      {"list combo on no item, down", edComboList, u"omega"_qs, [] { Key(VK_DOWN); }, u"beta"_qs},
      {"date spin on no date, up", edDateSpinEdit, u"never"_qs, [] { Key(VK_UP); }, QString()},
      {"date on no date, up", edDateEdit, u"never"_qs, [] { Key(VK_UP); }, QString()},
      {"time on no time, up", edTimeEdit, u"never"_qs, [] { Key(VK_UP); }, QString()},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.Name);
    Restart(kind.Kind, kind.Cell);
    Key(VK_F2);
    Pump();
    ASSERT_TRUE(Grid->SpecialEditor()) << "the editor is open";
    const QString opened = Grid->RawEditControlText();
    kind.Use();
    Pump();
    const QString shown = Grid->RawEditControlText();
    ASSERT_NE(shown, opened) << "the key changed the value";
    Key(VK_RETURN);
    Pump();
    QString stored = kind.Stored;
    if (kind.Kind == edCheckBox) Grid->GetCheckTrue(1, 1, stored);
    else if (stored.isEmpty()) stored = shown;
    EXPECT_EQ(Grid->Cells(1, 1), stored);
  }
}

// --- a double-click-only grid ------------------------------------------------------

TEST_F(GridEditorValueKept, ADoubleClickEditsACellWithAPropertiesRecordAgain) {
  Grid->MouseActions()->SetEditOnDblClickOnly(true);
  Grid->MouseActions()->SetRangeSelectAndEdit(false);
  Grid->SetReadOnly(1, 1, false);  // a properties record for the cell
  DblClickCell(1, 1);
  ASSERT_TRUE(TextEditorShown()) << "the first double click edits";
  Grid->NormalEdit()->SelectAll();
  Type(u"first"_qs);
  Key(VK_RETURN);
  Pump();
  ASSERT_EQ(Grid->Cells(1, 1), u"first"_qs);
  ASSERT_FALSE(TextEditorShown());
  DblClickCell(1, 1);
  ASSERT_TRUE(TextEditorShown()) << "the second double click edits as well";
  Grid->NormalEdit()->SelectAll();
  Type(u"second"_qs);
  Key(VK_RETURN);
  Pump();
  EXPECT_EQ(Grid->Cells(1, 1), u"second"_qs);
  // A read-only cell stays closed.
  Grid->SetReadOnly(2, 1, true);
  DblClickCell(2, 1);
  EXPECT_FALSE(TextEditorShown()) << "a read-only cell is not edited";
}

// --- the wheel and an open spin editor ------------------------------------------------

TEST_F(GridEditorValueKept, AWheelTurnTakesTheFocusFromASpinEditorAfterATextEdit) {
  Grid->SetRowCount(40);
  Grid->MouseActions()->SetWheelAction(waScroll);
  Grid->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& AEditor) {
    if (ACol == 2) AEditor = edSpinEdit;
  };
  Grid->SetCells(2, 1, u"5"_qs);
  const struct {
    const char* Name;
    bool TextEditFirst;
  } cases[] = {{"no text edit before", false}, {"after a text edit", true}};
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Grid->SetFocus();
    Grid->SetTopRow(1);
    Grid->SetCol(1);
    Grid->SetRow(1);
    Pump();
    if (tc.TextEditFirst) {
      Key(VK_F2);
      Type(u"x"_qs);
      Key(VK_RETURN);
      Pump();
      ASSERT_FALSE(TextEditorShown());
      ASSERT_EQ(Grid->Cells(1, 1), u"c1r1x"_qs);
      ASSERT_TRUE(Grid->NormalEdit() != nullptr) << "the text editor object stays";
    }
    Grid->SetCol(2);
    Grid->SetRow(1);
    Pump();
    if (!Grid->SpinEdit()->Visible()) Key(VK_F2);
    Pump();
    ASSERT_TRUE(Grid->SpinEdit()->Visible()) << Grid->Col() << "," << Grid->Row();
    ASSERT_TRUE(Grid->SpinEdit()->Focused() || Grid->SpinEdit()->ContainsControl(FindControl(GetFocus())));
    const TPoint p = Centre(3, 3);
    vcltest::Wheel(Grid.get(), -1, p.X, p.Y);
    Pump();
    TWinControl* focus = FindControl(GetFocus());
    EXPECT_FALSE(Grid->SpinEdit()->Focused() || Grid->SpinEdit()->ContainsControl(focus))
        << "the spin editor gave the focus up";
    EXPECT_GT(Grid->TopRow(), 1) << "and scrolled";
    Key(VK_ESCAPE);
    Pump();
  }
}

// A wheel turn while a spin editor is open, over another cell or over the
// editor itself, gives the keyboard back to the grid: the next key acts on
// the grid, whether the wheel scrolls or moves the current cell, and the
// editor took no step.
TEST_F(GridEditorValueKept, AWheelTurnGivesTheKeyboardFromTheSpinEditorBackToTheGrid) {
  Grid->SetRowCount(40);
  TEditorType kind = edSpinEdit;
  Grid->OnGetEditorType = [&kind](TObject*, int ACol, int, TEditorType& AEditor) {
    if (ACol == 2) AEditor = kind;
  };
  const struct {
    const char* Name;
    TWheelAction Action;
    int Notches;  // negative: towards the user
  } cases[] = {{"moving the cell, down", waMoveSelection, -1},
               {"moving the cell, up", waMoveSelection, 1},
               {"scrolling, down", waScroll, -1}};
  for (TEditorType k : {edSpinEdit, edFloatSpinEdit, edTimeSpinEdit, edDateSpinEdit})
  for (bool overEditor : {false, true})
  for (const auto& tc : cases) {
    kind = k;
    SCOPED_TRACE(std::string(tc.Name) + " kind " + std::to_string(int(k)));
    Grid->MouseActions()->SetWheelAction(tc.Action);
    Grid->SetFocus();
    Grid->SetTopRow(1);
    Grid->SetCol(2);
    Grid->SetRow(5);
    Grid->SetCells(2, 5, u"5"_qs);
    Pump();
    Key(VK_F2);
    Pump();
    ASSERT_TRUE(Grid->SpecialEditor());
    const TPoint p = Centre(3, 3);
    SCOPED_TRACE(overEditor ? "over the editor" : "over another cell");
    if (overEditor) vcltest::Wheel(Grid->SpinEdit(), tc.Notches, 5, 5);
    else vcltest::Wheel(Grid.get(), tc.Notches, p.X, p.Y);
    Pump();
    TWinControl* focus = FindControl(GetFocus());
    EXPECT_EQ(focus, Grid.get()) << "the grid has the keyboard: " << (focus ? qPrintable(focus->ClassName()) : "none");
    const int row = Grid->Row();
    Key(VK_DOWN);
    Pump();
    EXPECT_EQ(Grid->Row(), row + 1) << "Down moved the current row";
    EXPECT_EQ(Grid->Cells(2, 5), u"5"_qs);
    if (Grid->SpecialEditor()) Key(VK_ESCAPE);
    Pump();
  }
}

// --- the owner of an editor control ---------------------------------------------------

TEST_F(GridEditorValueKept, AnEditorControlForAnOwnerThatIsNoGridIsRefused) {
  const struct {
    const char* Name;
    std::function<void(TComponent*)> Make;
  } controls[] = {
      {"spin", [](TComponent* O) { delete new TGridSpin(O); }},
      {"combo", [](TComponent* O) { delete new TGridCombo(O); }},
      {"edit with button", [](TComponent* O) { delete new TGridEditBtn(O); }},
      {"check box", [](TComponent* O) { delete new TGridCheckBox(O); }},
      {"date", [](TComponent* O) { delete new TGridDatePicker(O); }},
  };
  for (const auto& c : controls) {
    SCOPED_TRACE(c.Name);
    EXPECT_THROW(c.Make(Form()), EInvalidCast) << "a form is no grid";
    EXPECT_NO_THROW(c.Make(Grid.get())) << "the grid is its owner";
  }
}

// --- the next editor after a committing key -----------------------------------------

TEST_F(GridEditorValueKept, EveryCommittingKeyOpensTheNextEditorWithAdvanceAutoEdit) {
  const struct {
    const char* Name;
    Word Leave;
    bool AutoEdit;
    QPoint Current;
    bool Open;
  } cases[] = {
      {"Down with AdvanceAutoEdit", VK_DOWN, true, QPoint(1, 3), true},
      {"Up with AdvanceAutoEdit", VK_UP, true, QPoint(1, 1), true},
      {"Down without AdvanceAutoEdit", VK_DOWN, false, QPoint(1, 3), false},
      {"Escape never", VK_ESCAPE, true, QPoint(1, 2), false},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Restart(edEditBtn, u"abc"_qs);
    Grid->Navigation()->SetAdvanceOnEnter(true);
    Grid->Navigation()->SetAdvanceAutoEdit(tc.AutoEdit);
    Grid->SetRow(2);
    Pump();
    Key(VK_F2);
    Pump();
    ASSERT_TRUE(Grid->BtnEdit()->Visible());
    Key(VK_END);
    Type(u"d"_qs);
    Key(tc.Leave);
    Pump();
    EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), tc.Current);
    EXPECT_EQ(Grid->Cells(1, 2), tc.Leave == VK_ESCAPE ? u"c1r2"_qs : u"c1r2d"_qs);
    EXPECT_EQ(Grid->BtnEdit()->Visible(), tc.Open) << "the editor of the cell reached";
    if (tc.Open) EXPECT_EQ(Grid->BtnEdit()->Text(), Grid->Cells(tc.Current.x(), tc.Current.y()));
  }
}

// --- completion past a space ----------------------------------------------------------

TEST_F(GridEditorValueKept, TypedTextCompletesAlsoAfterASpace) {
  const struct {
    const char* Name;
    TEditorType Kind;
    QString Typed;
    QString Completed;
  } cases[] = {
      {"combo", edComboEdit, u"big "_qs, u"big apple"_qs},
      {"combo, a letter after the space", edComboEdit, u"big b"_qs, u"big ben"_qs},
      {"edit with button", edEditBtn, u"big "_qs, u"big apple"_qs},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Restart(tc.Kind, QString());
    Grid->Combobox()->Items()->SetCommaText(u"\"big apple\",\"big ben\""_qs);
    Grid->SetLookup(true);
    Grid->LookupItems()->SetCommaText(u"\"big apple\",\"big ben\""_qs);
    Type(tc.Typed);
    Pump();
    Key(VK_RETURN);
    Pump();
    EXPECT_EQ(Grid->Cells(1, 1), tc.Completed);
  }
}

// A completion names the entry it took: ItemIdx is its index in the list it
// came from (the combo's items first, else the grid's lookup list), read
// in the change event that tells of the completed text and at the commit.
TEST_F(GridEditorValueKept, ACompletionNamesTheEntryItTook) {
  const struct {
    const char* Name;
    QString Typed;
    QString Completed;
    int ItemIdx;
    int ItemIndex;
  } cases[] = {
      {"an item of the combo", u"ga"_qs, u"gamma"_qs, 2, 2},
      {"an entry of the lookup list only", u"ep"_qs, u"epsilon"_qs, 3, -1},
      {"an entry of the lookup list, typed in capitals", u"EP"_qs, u"EPsilon"_qs, 3, -1},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Restart(edComboEdit, QString());
    Grid->Combobox()->Items()->SetCommaText(u"alpha,beta,gamma"_qs);
    Grid->SetLookup(true);
    Grid->LookupItems()->SetCommaText(u"alpha,beta,gamma,epsilon"_qs);
    QStringList changes;
    Grid->OnComboChange = [&](TObject*, int, int, int AItemIndex, const QString& ASelection) {
      changes << QStringLiteral("%1 %2 %3").arg(AItemIndex).arg(ASelection).arg(Grid->Combobox()->ItemIdx());
    };
    int committedIdx = -2;
    Grid->OnCellValidate = [&](TObject*, int, int, QString&, bool&) { committedIdx = Grid->Combobox()->ItemIdx(); };
    Type(tc.Typed);
    Pump();
    ASSERT_TRUE(Grid->Combobox()->Visible());
    EXPECT_EQ(Grid->Combobox()->Text(), tc.Completed);
    EXPECT_EQ(Grid->Combobox()->ItemIdx(), tc.ItemIdx);
    EXPECT_EQ(Grid->Combobox()->ItemIndex(), tc.ItemIndex);
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_EQ(changes.last(), QStringLiteral("%1 %2 %3").arg(tc.ItemIndex).arg(tc.Completed).arg(tc.ItemIdx))
        << "the change event tells of the completed value";
    Key(VK_RETURN);
    Pump();
    EXPECT_EQ(Grid->Cells(1, 1), tc.Completed);
    EXPECT_EQ(committedIdx, tc.ItemIdx) << "at the commit";
  }
}

// --- the combo's object event -----------------------------------------------------------

TEST_F(GridEditorValueKept, TheComboObjectEventComesAlsoForTextThatIsNoItem) {
  Restart(edComboEdit, QString());
  TObject marker;
  Grid->Combobox()->Items()->Clear();
  Grid->Combobox()->Items()->AddObject(u"alpha"_qs, &marker);
  QStringList combo, object;
  Grid->OnComboChange = [&](TObject*, int, int, int AItemIndex, const QString& ASelection) {
    combo << QStringLiteral("%1 %2").arg(AItemIndex).arg(ASelection);
  };
  Grid->OnComboObjectChange = [&](TObject*, int, int, int AItemIndex, const QString& ASelection, TObject* AObject) {
    object << QStringLiteral("%1 %2 %3").arg(AItemIndex).arg(ASelection).arg(AObject == &marker ? "marker"
                                                                                : AObject ? "other" : "none");
  };
  Type(u"zq"_qs);
  Pump();
  ASSERT_TRUE(Grid->Combobox()->Visible());
  ASSERT_FALSE(combo.isEmpty()) << "the typed text changed the value";
  ASSERT_EQ(object.size(), combo.size()) << "the object event with every change";
  EXPECT_EQ(object.last(), u"-1 zq none"_qs);
  Key(VK_ESCAPE);
  Pump();
}

}  // namespace

// A letter typed over the whole text of the cell's editor that is that
// same letter leaves the text as it was: the program is not told of a
// change.
TEST_F(GridEditorValueKept, TheTextEditorTellsNoChangeWhenATypedLetterLeavesItsText) {
  Restart(edNormal, u"c1r1"_qs);
  QStringList told;
  Grid->OnEditChange = [&](TObject*, int ACol, int ARow, const QString& Value) {
    told << QStringLiteral("%1,%2 %3").arg(ACol).arg(ARow).arg(Value);
  };
  Type(u"q"_qs);
  Pump();
  ASSERT_TRUE(Grid->EditorMode());
  Key(VK_HOME, TShiftState{ssShift});
  Type(u"q"_qs);
  Pump();
  EXPECT_EQ(told, QStringList{u"1,1 q"_qs});
  // A letter that changes the text is told.
  Type(u"x"_qs);
  Pump();
  EXPECT_EQ(told.back(), u"1,1 qx"_qs);
  Key(VK_ESCAPE);
  Pump();
  Grid->OnEditChange = nullptr;
}
