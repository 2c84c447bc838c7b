// The editors of the control kinds, through the whole input path: every
// kind is opened by a click, by F2 and by a typed character, used, and
// committed by Enter, Tab and a click on another cell, or cancelled by
// Escape; the cell holds what the editor held, the events come in their
// order. Then the kinds' own rules: spin clamping, Home and End, combo
// wheel and completion, list preselection, the date bounds, the sign of a
// whole number, the time format kept in a copy.

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QStringList>
#include <climits>
#include <functional>
#include <memory>

#include "grid/interaction/KitGridCellEditors.h"
#include "grid/interaction/KitGridInplaceEdit.h"
#include "grid/model/KitGrid.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/harness/Harness.h"

using gridtest::NewGrid;
using vcltest::Key;
using vcltest::Type;

namespace {

class GridCellEditors : public ::testing::Test {
 protected:
  void SetUp() override {
    FSaved = FormatSettings;
    FormatSettings.DecimalSeparator = u'.';
    FormatSettings.ThousandSeparator = u',';
    FormatSettings.DateSeparator = u'.';
    FormatSettings.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    FormatSettings.TimeSeparator = u':';
    FormatSettings.LongTimeFormat = QStringLiteral("hh:nn:ss");
    FormatSettings.ShortTimeFormat = QStringLiteral("hh:nn");
    Events.clear();
    FForm = std::make_unique<TForm>(nullptr);
    FForm->SetBounds(0, 0, 700, 420);
    Grid = NewGrid();
    Grid->SetParent(FForm.get());
    Grid->SetBounds(0, 0, 680, 400);
    Grid->SetColCount(5);
    Grid->SetRowCount(6);
    Grid->SetDefaultColWidth(120);
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing, goTabs});
    for (int c = 1; c < 5; ++c)
      for (int r = 1; r < 6; ++r) Grid->SetCells(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
    Grid->OnGetEditorType = [this](TObject*, int ACol, int, TEditorType& AEditor) {
      if (ACol == 1) AEditor = Kind;
    };
    Grid->OnCellValidate = [this](TObject*, int ACol, int ARow, QString& Value, bool& Valid) {
      Events << QStringLiteral("validate %1,%2 %3").arg(ACol).arg(ARow).arg(Value);
      if (Reject) Valid = false;
    };
    Grid->OnEditingDone = [this](TObject*) { Events << QStringLiteral("done"); };
    Grid->OnEditCellDone = [this](TObject*, int ACol, int ARow) {
      Events << QStringLiteral("cell done %1,%2").arg(ACol).arg(ARow);
    };
    Grid->Combobox()->Items()->SetCommaText(QStringLiteral("alpha,beta,gamma"));
    TStringList units;
    units.SetCommaText(QStringLiteral("m,mm,kg"));
    Grid->BtnUnitEdit()->SetUnits(&units);
    ASSERT_TRUE(vcltest::ShowAndActivate(FForm.get()));
    Grid->SetFocus();
    Grid->SetCol(1);
    Grid->SetRow(1);
    vcltest::Pump();
  }
  void TearDown() override {
    Grid.reset();
    FForm.reset();
    FormatSettings = FSaved;
  }
  void Restart(TEditorType AKind, const QString& Cell) {
    TearDown();
    SetUp();
    Kind = AKind;
    Grid->SetCells(1, 1, Cell);
  }
  TPoint Centre(int ACol, int ARow) const {
    const TRect r = Grid->CellRect(ACol, ARow);
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  void ClickCell(int ACol, int ARow) {
    const TPoint p = Centre(ACol, ARow);
    vcltest::Click(Grid.get(), p.X, p.Y);
    vcltest::Pump();
  }
  // The control shown over the cell, nullptr when none.
  TWinControl* Shown() const {
    for (TWinControl* c : std::initializer_list<TWinControl*>{
             Grid->SpinEdit(), Grid->Combobox(), Grid->BtnEdit(), Grid->BtnUnitEdit(), Grid->EditCheckBox(),
             Grid->Btn(), Grid->DateTimePicker(), Grid->DateAndTimePicker()})
      if (c->Visible()) return c;
    return nullptr;
  }

  std::unique_ptr<TKitStringGrid> Grid;
  TEditorType Kind = edNormal;
  QStringList Events;
  bool Reject = false;

 private:
  std::unique_ptr<TForm> FForm;
  TFormatSettings FSaved;
};

// --- every kind by every way in and out ----------------------------------------

struct TKindCase {
  const char* Name;
  TEditorType Kind;
  QString Cell;                         // the cell before
  std::function<TWinControl*(TKitStringGrid&)> Editor;  // the control expected over the cell
  std::function<void()> Use;            // what the user does once it is open
  QString Used;                         // the cell after Use and a commit
  QChar Typed;                          // a character typed on the closed cell
  QString AfterTyped;                   // the cell after typing it and Enter
};

std::vector<TKindCase> KindCases() {
  return {
      {"spin", edSpinEdit, u"5"_qs, [](TKitStringGrid& G) -> TWinControl* { return G.SpinEdit(); },
       [] { Key(VK_UP); }, u"6"_qs, u'7', u"7"_qs},
      {"spin of dates", edDateSpinEdit, u"05.03.2024"_qs,
       [](TKitStringGrid& G) -> TWinControl* { return G.SpinEdit(); }, [] { Key(VK_UP); }, u"06.03.2024"_qs,
       QChar(), QString()},
      {"combo", edComboEdit, u"beta"_qs, [](TKitStringGrid& G) -> TWinControl* { return G.Combobox(); },
       [] {
         Key(VK_END);
         Type(u"x"_qs);
       },
       u"betax"_qs, u'q', u"q"_qs},
      {"list combo", edComboList, u"beta"_qs, [](TKitStringGrid& G) -> TWinControl* { return G.Combobox(); },
       [] { Key(VK_DOWN); }, u"gamma"_qs, QChar(), QString()},
      {"edit with button", edEditBtn, u"abc"_qs, [](TKitStringGrid& G) -> TWinControl* { return G.BtnEdit(); },
       [] {
         Key(VK_END);
         Type(u"d"_qs);
       },
       u"abcd"_qs, u'z', u"z"_qs},
      {"number edit with button", edNumericEditBtn, u"12"_qs,
       [](TKitStringGrid& G) -> TWinControl* { return G.BtnEdit(); },
       [] {
         Key(VK_END);
         Type(u"a3"_qs);
       },
       u"123"_qs, u'9', u"9"_qs},
      {"unit edit", edUnitEditBtn, u"12mm"_qs, [](TKitStringGrid& G) -> TWinControl* { return G.BtnUnitEdit(); },
       [] {
         Key(VK_END);
         Type(u"5"_qs);
       },
       u"125mm"_qs, u'4', u"4mm"_qs},
      {"check box", edCheckBox, u"N"_qs, [](TKitStringGrid& G) -> TWinControl* { return G.EditCheckBox(); },
       [] { Key(VK_SPACE); }, u"Y"_qs, u'x', u"N"_qs},
      {"date", edDateEdit, u"05.03.2024"_qs, [](TKitStringGrid& G) -> TWinControl* { return G.DateTimePicker(); },
       [] { Key(VK_UP); }, u"06.03.2024"_qs, QChar(), QString()},
      {"date with arrows", edDateEditUpDown, u"05.03.2024"_qs,
       [](TKitStringGrid& G) -> TWinControl* { return G.DateTimePicker(); },
       [] {
         Key(VK_RIGHT);
         Key(VK_DOWN);
       },
       u"05.02.2024"_qs, QChar(), QString()},
      {"time", edTimeEdit, u"14:07:00"_qs, [](TKitStringGrid& G) -> TWinControl* { return G.DateTimePicker(); },
       [] { Key(VK_UP); }, u"15:07:00"_qs, u'3', u"14:07:00"_qs},
  };
}

enum TOpen { opClick, opF2 };
enum TCommit { cmEnter, cmTab, cmClickAway };

TEST_F(GridCellEditors, EveryKindOpensCommitsAndCancelsByEveryWay) {
  const char* const openNames[] = {"click", "F2"};
  const char* const commitNames[] = {"Enter", "Tab", "click on another cell"};
  for (const TKindCase& kc : KindCases()) {
    for (TOpen open : {opClick, opF2}) {
      for (TCommit commit : {cmEnter, cmTab, cmClickAway}) {
        SCOPED_TRACE(QStringLiteral("%1, opened by %2, committed by %3")
                         .arg(QString::fromLatin1(kc.Name), QString::fromLatin1(openNames[open]),
                              QString::fromLatin1(commitNames[commit]))
                         .toStdString());
        Restart(kc.Kind, kc.Cell);
        if (open == opClick) ClickCell(1, 1);
        else Key(VK_F2);
        vcltest::Pump();
        TWinControl* editor = kc.Editor(*Grid);
        ASSERT_EQ(Shown(), editor);
        EXPECT_TRUE(editor->Focused());
        EXPECT_TRUE(Grid->EditMode());
        EXPECT_FALSE(Grid->NormalEdit() && Grid->NormalEdit()->Visible());
        kc.Use();
        vcltest::Pump();
        EXPECT_EQ(Grid->Cells(1, 1), kc.Cell) << "nothing is stored before the commit";
        if (commit == cmEnter) Key(VK_RETURN);
        else if (commit == cmTab) Key(VK_TAB);
        else ClickCell(3, 3);
        vcltest::Pump();
        EXPECT_EQ(Grid->Cells(1, 1), kc.Used);
        EXPECT_EQ(Shown(), nullptr);
        // (Tab goes on into the next cell's editor.)
        if (commit != cmTab) EXPECT_FALSE(Grid->EditMode());
        EXPECT_EQ(Events.count(u"done"_qs), 1) << Events.join(u" | ").toStdString();
        EXPECT_EQ(Events.count(u"cell done 1,1"_qs), 1) << Events.join(u" | ").toStdString();
        // A key validates the value before the edit ends; a click elsewhere
        // ends the edit (the control lost the focus), then the value is
        // validated as the current cell moves.
        const int validated = int(Events.indexOf(u"validate 1,1 "_qs + kc.Used));
        if (kc.Kind != edCheckBox) {
          EXPECT_GE(validated, 0) << Events.join(u" | ").toStdString();
          if (commit == cmClickAway) EXPECT_GT(validated, Events.indexOf(u"done"_qs)) << Events.join(u" | ").toStdString();
          else EXPECT_LT(validated, Events.indexOf(u"done"_qs)) << Events.join(u" | ").toStdString();
        }
        if (commit == cmTab) EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(2, 1));
        if (commit == cmClickAway) EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(3, 3));
      }
    }
    // Escape puts the cell's text back.
    for (TOpen open : {opClick, opF2}) {
      SCOPED_TRACE(QStringLiteral("%1, opened by %2, cancelled by Escape")
                       .arg(QString::fromLatin1(kc.Name), QString::fromLatin1(openNames[open]))
                       .toStdString());
      Restart(kc.Kind, kc.Cell);
      if (open == opClick) ClickCell(1, 1);
      else Key(VK_F2);
      vcltest::Pump();
      ASSERT_EQ(Shown(), kc.Editor(*Grid));
      kc.Use();
      Key(VK_ESCAPE);
      vcltest::Pump();
      EXPECT_EQ(Grid->Cells(1, 1), kc.Cell);
      EXPECT_EQ(Shown(), nullptr);
      EXPECT_FALSE(Grid->EditMode());
    }
    // A typed character opens the editor; it lands in it unless the kind
    // takes no characters.
    if (!kc.Typed.isNull()) {
      SCOPED_TRACE(QStringLiteral("%1, opened by typing").arg(QString::fromLatin1(kc.Name)).toStdString());
      Restart(kc.Kind, kc.Cell);
      Type(QString(kc.Typed));
      vcltest::Pump();
      ASSERT_EQ(Shown(), kc.Editor(*Grid));
      Key(VK_RETURN);
      vcltest::Pump();
      EXPECT_EQ(Grid->Cells(1, 1), kc.AfterTyped);
      EXPECT_EQ(Shown(), nullptr);
    }
  }
}

// --- the kinds' own rules ------------------------------------------------------

struct TSpinCase {
  const char* Name;
  QString Cell;
  int Min, Max;
  bool AlwaysValidate;
  std::function<void()> Keys;  // on the closed cell
  QString Expected;
  QStringList Clicks;  // OnSpinClick: value and direction
};

TEST_F(GridCellEditors, SpinEditsStepClampAndKeepTheSign) {
  const std::vector<TSpinCase> cases = {
      {"Home gives the maximum", u"5"_qs, 0, 100, false, [] { Key(VK_F2), Key(VK_HOME), Key(VK_RETURN); },
       u"100"_qs, {u"100 up"_qs}},
      {"End gives the minimum", u"5"_qs, 0, 100, false, [] { Key(VK_F2), Key(VK_END), Key(VK_RETURN); }, u"0"_qs,
       {u"0 down"_qs}},
      {"250 typed leaves as 100", u"5"_qs, 0, 100, false, [] { Type(u"250"_qs), Key(VK_RETURN); }, u"100"_qs, {}},
      {"Up steps and stays in the cell", u"5"_qs, 0, 100, false,
       [] { Key(VK_F2), Key(VK_UP), Key(VK_UP), Key(VK_RETURN); }, u"7"_qs, {u"6 up"_qs, u"7 up"_qs}},
      {"equal bounds without AlwaysValidate: no clamping", u"5"_qs, 0, 0, false,
       [] { Type(u"250"_qs), Key(VK_RETURN); }, u"250"_qs, {}},
      {"equal bounds with AlwaysValidate: clamped", u"5"_qs, 0, 0, true, [] { Type(u"250"_qs), Key(VK_RETURN); },
       u"0"_qs, {}},
      {"a negative text keeps its sign", u"-12x"_qs, -100, 100, false, [] { Key(VK_F2), Key(VK_RETURN); },
       u"-12"_qs, {}},
  };
  for (const TSpinCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Restart(edSpinEdit, tc.Cell);
    QStringList clicks;
    Grid->OnSpinClick = [&](TObject*, int ACol, int ARow, int AValue, bool Up) {
      EXPECT_EQ(QPoint(ACol, ARow), QPoint(1, 1));
      clicks << QStringLiteral("%1 %2").arg(AValue).arg(Up ? u"up"_qs : u"down"_qs);
    };
    Grid->SpinEdit()->SetMinValue(tc.Min);
    Grid->SpinEdit()->SetMaxValue(tc.Max);
    Grid->SpinEdit()->SetAlwaysValidate(tc.AlwaysValidate);
    tc.Keys();
    vcltest::Pump();
    EXPECT_EQ(Grid->Cells(1, 1), tc.Expected);
    EXPECT_EQ(clicks, tc.Clicks);
    EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(1, 1));
  }
}

TEST(GridCellTextToInt, DigitsBeforeTheFirstOtherCharacterWithTheirSign) {
  const struct {
    const char* Text;
    int Value;
  } cases[] = {{"", 0},           {"  42", 42},     {"-12x", -12},        {"+7", 7},
               {"$1F", 31},       {"0x10", 16},     {"-$10", -16},        {"abc", 0},
               {"12 34", 12},     {"-", 0},         {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
               {"2147483648", INT_MAX}, {"-2147483648", INT_MIN}};
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Text);
    EXPECT_EQ(KitGridCellEditors::CellTextToInt(QString::fromLatin1(tc.Text)), tc.Value);
  }
}

TEST_F(GridCellEditors, TheComboWheelStaysWithinTheItems) {
  // Many turns against a plain clamping reference.
  Restart(edComboList, u"alpha"_qs);
  QStringList changes;
  Grid->OnComboChange = [&](TObject*, int, int, int AIndex, const QString& AText) {
    changes << QStringLiteral("%1 %2").arg(AIndex).arg(AText);
  };
  Key(VK_F2);
  vcltest::Pump();
  TGridCombo* combo = Grid->Combobox();
  ASSERT_TRUE(combo->Visible());
  int reference = combo->ItemIndex();
  ASSERT_EQ(reference, 0);
  QRandomGenerator random(39);
  int steps = 0;
  for (int turn = 0; turn < 60; ++turn) {
    const int notches = random.bounded(2) == 0 ? 1 : -1;
    vcltest::Wheel(combo, notches, combo->Width() / 2, combo->Height() / 2);
    vcltest::Pump();
    // A turn away from the user (positive) goes up the list.
    reference = std::clamp(reference + (notches > 0 ? -1 : 1), 0, 2);
    ++steps;
    ASSERT_EQ(combo->ItemIndex(), reference) << "turn " << turn;
  }
  EXPECT_EQ(changes.size(), steps);
  Key(VK_RETURN);
  vcltest::Pump();
  EXPECT_EQ(Grid->Cells(1, 1), combo->Items()->Strings(reference));
}

struct TListCase {
  const char* Name;
  QString Cell;
  int ComboSelection;     // -1: none set
  bool SetWhileOpening;   // SetComboSelection from OnGetEditorProp
  bool AutoComboSelect;
  int Selected;           // the item selected as the editor opens
  int Changes;            // OnComboChange and OnComboObjectChange as it opens
};

TEST_F(GridCellEditors, TheListComboPreselectsAsItsSettingsSay) {
  const std::vector<TListCase> cases = {
      {"the cell's item", u"beta"_qs, -1, false, true, 1, 0},
      {"no item: the first, with its events once", u"zzz"_qs, -1, false, true, 0, 1},
      {"no item, no AutoComboSelect: none", u"zzz"_qs, -1, false, false, -1, 0},
      {"no item after SetComboSelection(2)", u"zzz"_qs, 2, false, true, 2, 0},
      {"an item after SetComboSelection(2) keeps it", u"beta"_qs, 2, false, true, 1, 0},
      {"SetComboSelection(2) while opening forces it", u"beta"_qs, 2, true, true, 2, 0},
  };
  for (const TListCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Restart(edComboList, tc.Cell);
    Grid->Navigation()->SetAutoComboSelect(tc.AutoComboSelect);
    if (tc.ComboSelection >= 0 && !tc.SetWhileOpening) {
      Grid->SetComboSelection(tc.ComboSelection);
      // A first edit of another list cell, closed again.
      Grid->SetCells(1, 2, u"alpha"_qs);
      Grid->SetRow(2);
      Key(VK_F2);
      Key(VK_ESCAPE);
      Grid->SetRow(1);
      vcltest::Pump();
    }
    if (tc.SetWhileOpening)
      Grid->OnGetEditorProp = [&](TObject*, int, int, TObject*) { Grid->SetComboSelection(tc.ComboSelection); };
    int changes = 0, objectChanges = 0;
    Grid->OnComboChange = [&](TObject*, int ACol, int ARow, int, const QString&) {
      EXPECT_EQ(QPoint(ACol, ARow), QPoint(1, 1));
      ++changes;
    };
    Grid->OnComboObjectChange = [&](TObject*, int, int, int, const QString&, TObject*) { ++objectChanges; };
    Key(VK_F2);
    vcltest::Pump();
    ASSERT_TRUE(Grid->Combobox()->Visible());
    EXPECT_EQ(Grid->Combobox()->ItemIndex(), tc.Selected);
    EXPECT_EQ(changes, tc.Changes);
    EXPECT_EQ(objectChanges, tc.Changes);
  }
}

TEST_F(GridCellEditors, TypedComboTextCompletesFromTheItemsThenTheLookupList) {
  const struct {
    const char* Typed;
    QString Text;
    int Item;
  } cases[] = {{"ga", u"gamma"_qs, 2}, {"de", u"delta"_qs, -1}, {"zz", u"zz"_qs, -1}};
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Typed);
    Restart(edComboEdit, u"beta"_qs);
    Grid->SetLookup(true);
    Grid->LookupItems()->SetCommaText(u"delta,epsilon"_qs);
    Type(QString::fromLatin1(tc.Typed));
    vcltest::Pump();
    TGridCombo* combo = Grid->Combobox();
    ASSERT_TRUE(combo->Visible());
    EXPECT_EQ(combo->Text(), tc.Text);
    EXPECT_EQ(combo->ItemIdx(), tc.Item);
    Key(VK_RETURN);
    vcltest::Pump();
    EXPECT_EQ(Grid->Cells(1, 1), tc.Text);
  }
}

struct TDateCase {
  const char* Name;
  QString Cell;
  QString Min, Max;  // empty: not set
  QString Opened;    // the picker's date as it opens ("today": the current date)
};

TEST_F(GridCellEditors, TheDateEditorClampsToItsBoundsInclusively) {
  const QString today = DateToStr(Date());
  const QString inAMonth = DateToStr(Date() + 30);
  const std::vector<TDateCase> cases = {
      {"within the bounds", u"05.03.2024"_qs, u"01.03.2024"_qs, u"10.03.2024"_qs, u"05.03.2024"_qs},
      {"on the upper bound stays", u"10.03.2024"_qs, QString(), u"10.03.2024"_qs, u"10.03.2024"_qs},
      {"on the lower bound stays", u"01.03.2024"_qs, u"01.03.2024"_qs, QString(), u"01.03.2024"_qs},
      {"after the upper bound", u"20.03.2024"_qs, QString(), u"10.03.2024"_qs, u"10.03.2024"_qs},
      {"before the lower bound", u"15.02.2024"_qs, u"01.03.2024"_qs, QString(), u"01.03.2024"_qs},
      {"not a date: today", u"soon"_qs, QString(), QString(), u"today"_qs},
      {"empty, a lower bound in a month", QString(), u"in a month"_qs, QString(), u"in a month"_qs},
  };
  for (const TDateCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Restart(edDateEdit, tc.Cell);
    auto date = [&](const QString& Text) {
      return Text == u"in a month"_qs ? Date() + 30 : Text == u"today"_qs ? Date() : StrToDate(Text);
    };
    if (!tc.Min.isEmpty()) Grid->DateTimePicker()->SetMinDate(date(tc.Min));
    if (!tc.Max.isEmpty()) Grid->DateTimePicker()->SetMaxDate(date(tc.Max));
    Key(VK_F2);
    vcltest::Pump();
    ASSERT_TRUE(Grid->DateTimePicker()->Visible());
    EXPECT_EQ(DateToStr(Grid->DateTimePicker()->Date()),
              tc.Opened == u"today"_qs ? today : tc.Opened == u"in a month"_qs ? inAMonth : tc.Opened);
    Key(VK_RETURN);
    vcltest::Pump();
    // A date that was in range comes back unchanged.
    if (tc.Opened == tc.Cell) EXPECT_EQ(Grid->Cells(1, 1), tc.Cell);
  }
}

TEST_F(GridCellEditors, TheTimeEditorFormatsWithACopyOfTheSettings) {
  const struct {
    const char* Format;
    QString Expected;
  } cases[] = {{"", u"14:07:00"_qs}, {"hh:nn", u"14:07"_qs}, {"hh 'h' nn", u"14 h 07"_qs}};
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Format);
    Restart(edTimeEdit, u"14:07:00"_qs);
    Grid->DateTimePicker()->SetFormat(QString::fromLatin1(tc.Format));
    Key(VK_F2);
    Key(VK_RETURN);
    vcltest::Pump();
    EXPECT_EQ(Grid->Cells(1, 1), tc.Expected);
    EXPECT_EQ(FormatSettings.LongTimeFormat, u"hh:nn:ss"_qs);
  }
}

struct TRejectCase {
  const char* Name;
  TEditorType Kind;
  QString Cell;
  std::function<void()> Use;
  QString Shows;  // the editor's text after the rejected Enter
};

TEST_F(GridCellEditors, ARejectedValueKeepsTheEditorOpen) {
  const std::vector<TRejectCase> cases = {
      {"spin: the cell's value back", edSpinEdit, u"5"_qs, [] { Key(VK_UP); }, u"5"_qs},
      {"combo: the validated text", edComboEdit, u"beta"_qs, [] { Key(VK_END), Type(u"x"_qs); }, u"betax"_qs},
      {"edit with button: the validated text", edEditBtn, u"abc"_qs, [] { Key(VK_END), Type(u"d"_qs); },
       u"abcd"_qs},
  };
  for (const TRejectCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Restart(tc.Kind, tc.Cell);
    Reject = true;
    Key(VK_F2);
    tc.Use();
    Key(VK_RETURN);
    vcltest::Pump();
    TWinControl* editor = Shown();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->Focused());
    EXPECT_EQ(editor->Text(), tc.Shows);
    EXPECT_EQ(Grid->Cells(1, 1), tc.Cell);
    EXPECT_EQ(Events.count(u"done"_qs), 0);
    // Accepted the second time.
    Reject = false;
    Key(VK_RETURN);
    vcltest::Pump();
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_EQ(Events.count(u"done"_qs), 1);
  }
}

TEST_F(GridCellEditors, TheButtonPassesItsCaptionThroughOnEllipsClick) {
  struct TButtonCase {
    const char* Name;
    std::function<void()> Keys;
    QString Cell;
    int Clicks;
    QPoint Current;
  };
  const std::vector<TButtonCase> cases = {
      {"Space", [] { Key(VK_F2), Key(VK_SPACE); }, u"Go!"_qs, 1, QPoint(1, 1)},
      {"Space twice", [] { Key(VK_F2), Key(VK_SPACE), Key(VK_SPACE); }, u"Go!!"_qs, 2, QPoint(1, 1)},
      {"Down leaves to the next row", [] { Key(VK_F2), Key(VK_DOWN); }, u"Go"_qs, 0, QPoint(1, 2)},
      {"Escape after Space restores the cell", [] { Key(VK_F2), Key(VK_SPACE), Key(VK_ESCAPE); }, u"Go"_qs, 1,
       QPoint(1, 1)},
  };
  for (const TButtonCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Restart(edButton, u"Go"_qs);
    int clicks = 0;
    Grid->OnEllipsClick = [](TObject*, int, int, QString& S) { S += u'!'; };
    Grid->OnButtonClick = [&](TObject*, int ACol, int ARow) {
      EXPECT_EQ(QPoint(ACol, ARow), QPoint(1, 1));
      ++clicks;
    };
    tc.Keys();
    vcltest::Pump();
    EXPECT_EQ(Grid->Cells(1, 1), tc.Cell);
    EXPECT_EQ(clicks, tc.Clicks);
    EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), tc.Current);
  }
}

TEST_F(GridCellEditors, TheDateAndTimeEditorKeepsOrRestoresTheValue) {
  const struct {
    const char* Name;
    std::function<void()> Keys;
    QString Cell;
  } cases[] = {
      {"Enter keeps it", [] { Key(VK_F2), Key(VK_RETURN); }, u"05.03.2024 14:07"_qs},
      {"Escape after a step restores it", [] { Key(VK_F2), Key(VK_UP), Key(VK_ESCAPE); }, u"05.03.2024 14:07"_qs},
      {"a step of the day, Enter", [] { Key(VK_F2), Key(VK_UP), Key(VK_RETURN); }, u"06.03.2024 14:07"_qs},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Restart(edDateTimeEdit, u"05.03.2024 14:07"_qs);
    tc.Keys();
    vcltest::Pump();
    EXPECT_EQ(Grid->Cells(1, 1), tc.Cell);
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_FALSE(Grid->EditMode());
  }
}

}  // namespace
