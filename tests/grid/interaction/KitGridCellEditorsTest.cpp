// The editors of the control kinds, through the whole input path: every
// kind is opened by a click, by F2 and by a typed character, used, and
// committed by Enter, Tab and a click on another cell, or cancelled by
// Escape; the cell holds what the editor held, the events come in their
// order. Then the kinds' own rules: spin clamping, Home and End, combo
// wheel and completion, list preselection, the date bounds, the sign of a
// whole number, the time format kept in a copy.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QRandomGenerator>
#include <QStringList>
#include <climits>
#include <functional>
#include <memory>

#include "grid/interaction/KitGridCellEditors.h"
#include "grid/interaction/KitGridEditLink.h"
#include "grid/interaction/KitGridEditorFactory.h"
#include "grid/interaction/KitGridInplaceEdit.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridSearchControls.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/BalloonTip.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Forms.h"
#include "tests/grid/GridPictures.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/grid/interaction/EditorTestSupport.h"
#include "tests/harness/GridEditorFixture.h"
#include "tests/harness/Harness.h"
#include "tests/support/FakePopupMenus.h"
#include "tests/support/PixelProbes.h"

using vcltest::Key;
using vcltest::Type;

namespace {

class GridCellEditors : public gridedittest::GridEditorFixture {
 protected:
  GridCellEditors() : GridEditorFixture({700, 680, 120}) {}
  void SetUp() override {
    FSaved = FormatSettings;
    FormatSettings.DecimalSeparator = u'.';
    FormatSettings.ThousandSeparator = u',';
    FormatSettings.DateSeparator = u'.';
    FormatSettings.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    FormatSettings.TimeSeparator = u':';
    FormatSettings.LongTimeFormat = QStringLiteral("hh:nn:ss");
    FormatSettings.ShortTimeFormat = QStringLiteral("hh:nn");
    GridEditorFixture::SetUp();
  }
  void PrepareGrid() override {
    Grid->Combobox()->Items()->SetCommaText(QStringLiteral("alpha,beta,gamma"));
    TStringList units;
    units.SetCommaText(QStringLiteral("m,mm,kg"));
    Grid->BtnUnitEdit()->SetUnits(&units);
  }
  void TearDown() override {
    GridEditorFixture::TearDown();
    FormatSettings = FSaved;
  }
  // The control shown over the cell, nullptr when none.
  TWinControl* Shown() const {
    for (TWinControl* c : std::initializer_list<TWinControl*>{
             Grid->SpinEdit(), Grid->Combobox(), Grid->BtnEdit(), Grid->BtnUnitEdit(), Grid->EditCheckBox(),
             Grid->Btn(), Grid->DateTimePicker(), Grid->DateAndTimePicker()})
      if (c->Visible()) return c;
    return nullptr;
  }

 private:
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

// An editor left for another control of the form with a changed value
// ends the edit there: the value is validated as the focus leaves and
// stored, or, rejected, leaves the cell as it was. The next click on
// another cell of the grid selects that cell and opens nothing on the cell
// edited before, and Escape there puts nothing back. Every kind of the
// table, opened by a click and by F2, with and without the drop-down
// buttons always shown, the value accepted and rejected.
TEST_F(GridCellEditors, AnEditorLeftForAnotherControlStaysClosedAtTheNextClickOnTheGrid) {
  const char* const openNames[] = {"click", "F2"};
  int cases = 0;
  for (const TKindCase& kc : KindCases()) {
    for (TOpen open : {opClick, opF2}) {
      for (const bool alwaysVisible : {false, true}) {
        // (With the buttons always shown the combo opens with its list
        // dropped, which takes the keys and the clicks: not this case.)
        const bool combo = kc.Kind == edComboEdit || kc.Kind == edComboList;
        if (alwaysVisible && combo) continue;
        for (const bool rejected : {false, true}) {
          SCOPED_TRACE(QStringLiteral("%1, opened by %2%3, the value %4")
                           .arg(QString::fromLatin1(kc.Name), QString::fromLatin1(openNames[open]),
                                alwaysVisible ? u", drop-down buttons always shown"_qs : QString(),
                                rejected ? u"rejected"_qs : u"accepted"_qs)
                           .toStdString());
          Restart(kc.Kind, kc.Cell);
          Grid->ControlLook()->SetDropDownAlwaysVisible(alwaysVisible);
          Reject = rejected;
          auto* other = new TEdit(Form());
          other->SetParent(Form());
          other->SetBounds(690, 10, 8, 24);
          vcltest::Pump();
          if (open == opClick) ClickCell(1, 1);
          else Key(VK_F2);
          vcltest::Pump();
          ASSERT_EQ(Shown(), kc.Editor(*Grid));
          kc.Use();
          vcltest::Pump();
          vcltest::Click(other, 3, 3);
          vcltest::Pump();
          ASSERT_TRUE(other->Focused());
          const QString kept = rejected ? kc.Cell : kc.Used;
          EXPECT_EQ(Grid->Cells(1, 1), kept) << "left for another control: " << Events.join(u" | ").toStdString();
          EXPECT_EQ(Shown(), nullptr) << "left for another control";
          EXPECT_FALSE(Grid->EditMode()) << "left for another control";
          ClickCell(3, 3);
          ++cases;
          EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(3, 3)) << Events.join(u" | ").toStdString();
          EXPECT_EQ(Shown(), nullptr) << Events.join(u" | ").toStdString();
          EXPECT_FALSE(Grid->EditMode());
          EXPECT_EQ(Grid->Cells(1, 1), kept);
          Key(VK_ESCAPE);
          vcltest::Pump();
          EXPECT_EQ(Grid->Cells(1, 1), kept) << "Escape on the grid";
          EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(3, 3));
          EXPECT_EQ(Shown(), nullptr);
          // The value is validated once, and the edit ends once.
          EXPECT_EQ(Events.count(u"validate 1,1 "_qs + kc.Used), 1) << Events.join(u" | ").toStdString();
          EXPECT_EQ(Events.count(u"done"_qs), 1) << Events.join(u" | ").toStdString();
          Reject = false;
        }
      }
    }
  }
  EXPECT_EQ(cases, (int(KindCases().size()) * 4 - 2 * 2) * 2);
}

// A letter beyond Latin-1 typed on a closed cell opens the cell's editor
// control with it, as a Latin letter does, and OnKeyPress hears it (from
// the grid, once).
// A character typed over the same character selected leaves the editor's
// text as it was: OnEditChange hears of nothing; the next character is a
// change and is told once. Each kind of the table whose editor takes typed
// text (those a typed character opens) but the spin edit, whose mask edit
// replaces a selection in two steps (empty between, each a change).
TEST_F(GridCellEditors, TheSameCharacterTypedOverItselfIsNoChange) {
  int kinds = 0;
  for (const TKindCase& kc : KindCases()) {
    if (kc.Typed.isNull() || kc.Kind == edCheckBox || kc.Kind == edTimeEdit || kc.Kind == edSpinEdit) continue;
    SCOPED_TRACE(kc.Name);
    ++kinds;
    Restart(kc.Kind, kc.Cell);
    QStringList told;
    Grid->OnEditChange = [&told](TObject*, int, int, const QString& Value) { told << Value; };
    Key(VK_F2);
    TWinControl* editor = kc.Editor(*Grid);
    ASSERT_EQ(Shown(), editor);
    const QString before = editor->Text();
    ASSERT_FALSE(before.isEmpty());
    // The last character selected and typed again.
    Key(VK_END);
    Key(VK_LEFT, TShiftState{ssShift});
    Type(before.right(1));
    EXPECT_EQ(editor->Text(), before);
    EXPECT_TRUE(told.isEmpty()) << told.join(u" | ").toStdString();
    Type(QString(kc.Typed));
    EXPECT_EQ(told.size(), 1) << told.join(u" | ").toStdString();
    Key(VK_ESCAPE);
    Grid->OnEditChange = nullptr;
  }
  EXPECT_EQ(kinds, 4);
}

TEST_F(GridCellEditors, ALetterBeyondLatin1OpensTheEditorControlWithIt) {
  struct TCase {
    const char* Name;
    TEditorType Kind;
    QString Cell;
    QString Typed;
  };
  const std::vector<TCase> cases = {
      {"combo, Cyrillic", edComboEdit, u"beta"_qs, u"ж"_qs},
      {"edit with button, Greek", edEditBtn, u"abc"_qs, u"λ"_qs},
      {"combo, the euro sign", edComboEdit, u"beta"_qs, u"€"_qs},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Restart(tc.Kind, tc.Cell);
    QString heard;
    Grid->OnKeyPress = [&](TObject*, QChar& Key) {
      if (Key.unicode() > 255) heard += Key;
    };
    Type(tc.Typed);
    vcltest::Pump();
    ASSERT_NE(Shown(), nullptr);
    Key(VK_RETURN);
    vcltest::Pump();
    EXPECT_EQ(Grid->Cells(1, 1), tc.Typed);
    EXPECT_EQ(heard, tc.Typed);
  }
}

// The editor's window is kept from one cell to the next; each opening
// still loads the new cell's value.
TEST_F(GridCellEditors, AnEditorKeepsItsWindowFromCellToCell) {
  for (const TKindCase& kc : KindCases()) {
    SCOPED_TRACE(kc.Name);
    Restart(kc.Kind, kc.Cell);
    Grid->SetCells(1, 2, kc.Used);
    Key(VK_F2);
    vcltest::Pump();
    TWinControl* editor = kc.Editor(*Grid);
    ASSERT_EQ(Shown(), editor);
    const HWND first = editor->Handle();
    Key(VK_ESCAPE);
    Grid->SetRow(2);
    Key(VK_F2);
    vcltest::Pump();
    ASSERT_EQ(Shown(), editor);
    EXPECT_EQ(editor->Handle(), first);
    EXPECT_TRUE(editor->Focused());
    Key(VK_RETURN);
    vcltest::Pump();
    EXPECT_EQ(Grid->Cells(1, 2), kc.Used);
    EXPECT_EQ(Grid->Cells(1, 1), kc.Cell);
  }
}

// A style fixed at the window's creation that changed since makes the next
// opening create the window anew, with the style.
TEST_F(GridCellEditors, AnEditorGetsANewWindowWhenACreationStyleChanged) {
  Restart(edEditBtn, u"abc"_qs);
  Key(VK_F2);
  vcltest::Pump();
  ASSERT_EQ(Shown(), Grid->BtnEdit());
  const HWND first = Grid->BtnEdit()->Handle();
  EXPECT_FALSE(Grid->BtnEdit()->WindowStyle() & ES_READONLY);
  Key(VK_ESCAPE);
  vcltest::Pump();
  Grid->BtnEdit()->SetReadOnly(true);
  Key(VK_F2);
  vcltest::Pump();
  ASSERT_EQ(Shown(), Grid->BtnEdit());
  EXPECT_NE(Grid->BtnEdit()->Handle(), first);
  EXPECT_TRUE(Grid->BtnEdit()->WindowStyle() & ES_READONLY);
  Type(u"x"_qs);
  Key(VK_RETURN);
  vcltest::Pump();
  EXPECT_EQ(Grid->Cells(1, 1), u"abc"_qs);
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

// A wheel step tells the program the item it shows: a text typed back to
// the one the editor opened with is a change after it, and told.
TEST_F(GridCellEditors, TheComboTellsATextTypedBackAfterAWheelStep) {
  Restart(edComboEdit, u"alpha"_qs);
  QStringList told;
  Grid->OnEditChange = [&](TObject*, int, int, const QString& Value) { told << Value; };
  Key(VK_F2);
  vcltest::Pump();
  TGridCombo* combo = Grid->Combobox();
  ASSERT_TRUE(combo->Visible());
  ASSERT_EQ(combo->Text(), u"alpha"_qs);
  vcltest::Wheel(combo, -1, combo->Width() / 2, combo->Height() / 2);
  vcltest::Pump();
  ASSERT_EQ(combo->Text(), u"beta"_qs);
  ASSERT_FALSE(told.isEmpty());
  ASSERT_EQ(told.last(), u"beta"_qs);
  combo->SelectAll();
  vcltest::Type(u"alpha"_qs);
  vcltest::Pump();
  ASSERT_EQ(combo->Text(), u"alpha"_qs);
  EXPECT_EQ(told.last(), u"alpha"_qs) << told.join(u'|').toStdString();
}

// Left and Right leave a list combo: a pick made in it is stored, and one
// left unchanged on a text that is none of its items keeps the cell's own.
TEST_F(GridCellEditors, LeftAndRightLeaveTheListComboWithWhatItHolds) {
  const struct {
    const char* Name;
    QString Cell;
    bool Pick;  // one wheel notch down the list
    QString Stored;
  } cases[] = {
      {"an item picked", u"beta"_qs, true, u"gamma"_qs},
      {"unchanged on an item", u"beta"_qs, false, u"beta"_qs},
      {"unchanged on none of the items", u"zzz"_qs, false, u"zzz"_qs},
  };
  for (const auto& tc : cases) {
    for (const Word arrow : {Word(VK_LEFT), Word(VK_RIGHT)}) {
      SCOPED_TRACE(QStringLiteral("%1, %2").arg(tc.Name, arrow == VK_LEFT ? "Left" : "Right").toStdString());
      Restart(edComboList, tc.Cell);
      Key(VK_F2);
      vcltest::Pump();
      TGridCombo* combo = Grid->Combobox();
      ASSERT_TRUE(combo->Visible());
      if (tc.Pick) {
        vcltest::Wheel(combo, -1, combo->Width() / 2, combo->Height() / 2);
        vcltest::Pump();
      }
      Key(arrow);
      vcltest::Pump();
      EXPECT_FALSE(combo->Visible());
      EXPECT_EQ(Grid->Cells(1, 1), tc.Stored);
    }
  }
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

// Item: ItemIdx after typing, the completed entry's index in the list it came
// from (the items first, then the lookup list).
TEST_F(GridCellEditors, TypedComboTextCompletesFromTheItemsThenTheLookupList) {
  const struct {
    const char* Typed;
    QString Text;
    int Item;
  } cases[] = {{"ga", u"gamma"_qs, 2}, {"de", u"delta"_qs, 0}, {"zz", u"zz"_qs, -1}};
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
  } cases[] = {{"", u"15:07:00"_qs}, {"hh:nn", u"15:07"_qs}, {"hh 'h' nn", u"15 h 07"_qs}};
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Format);
    Restart(edTimeEdit, u"14:07:00"_qs);
    Grid->DateTimePicker()->SetFormat(QString::fromLatin1(tc.Format));
    Key(VK_F2);
    // A changed time is written in the editor's format (an unchanged one
    // leaves the cell's text as it was).
    Key(VK_UP);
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
      {"date: the date as the user set it", edDateEdit, u"05.03.2024"_qs, [] { Key(VK_UP); }, u"06.03.2024"_qs},
  };
  for (const TRejectCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Restart(tc.Kind, tc.Cell);
    Grid->SetInvalidEntryTitle(u"Wrong"_qs);
    Reject = true;
    Key(VK_F2);
    tc.Use();
    Key(VK_RETURN);
    vcltest::Pump();
    TWinControl* editor = Shown();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->Focused());
    EXPECT_EQ(editor->Text(), tc.Shows);
    // The balloon says why, on the control (a combo's or a date picker's
    // edit part).
    TBalloonTip* tip = nullptr;
    if (auto* edit = dynamic_cast<TCustomEdit*>(editor)) tip = edit->BalloonTip();
    if (auto* combo = dynamic_cast<TCustomComboBox*>(editor)) tip = combo->BalloonTip();
    if (auto* picker = dynamic_cast<TDateTimePicker*>(editor)) tip = picker->BalloonTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->Title(), u"Wrong"_qs);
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

// A press on an always-visible edit button opens the cell's edit-button
// editor with what OnEllipsClick made of the cell's text, whether or not the
// grid's text editor was used on another cell before: the editor shows it,
// Enter stores it and Escape gives the cell its text back.
TEST_F(GridCellEditors, AnAlwaysVisibleButtonHandsOnEllipsClicksTextToItsEditor) {
  struct TCase {
    TEditorType Kind;
    const char* Cell;
  };
  const TCase kinds[] = {{edEditBtn, "abc"}, {edNumericEditBtn, "12"}, {edFloatEditBtn, "1.5"},
                         {edMaskEditBtn, "abc"}};
  for (const TCase& k : kinds) {
    for (const bool textBefore : {false, true}) {
      for (const WORD leave : {WORD(VK_RETURN), WORD(VK_ESCAPE)}) {
        SCOPED_TRACE(testing::Message() << "kind " << int(k.Kind)
                                        << (textBefore ? ", the text editor used before" : ", no editor before")
                                        << (leave == VK_RETURN ? ", Enter" : ", Escape"));
        Restart(edNormal, u"one"_qs);
        const QString cell = QString::fromLatin1(k.Cell);
        Grid->SetCells(2, 1, cell);
        Grid->ControlLook()->SetDropDownAlwaysVisible(true);
        Grid->OnGetEditorType = [&k](TObject*, int ACol, int, TEditorType& AEditor) {
          if (ACol == 2) AEditor = k.Kind;
        };
        // (The grid draws the button of edEditBtn cells itself; the program
        // asks for the others'.)
        if (k.Kind != edEditBtn) Grid->OnHasEditBtn = [](TObject*, int ACol, int, bool& Has) { Has = ACol == 2; };
        QStringList heard;
        Grid->OnEllipsClick = [&heard](TObject*, int ACol, int ARow, QString& S) {
          heard << QStringLiteral("%1,%2 %3").arg(ACol).arg(ARow).arg(S);
          S += u'1';
        };
        if (textBefore) {
          Key(VK_F2);
          Key(VK_ESCAPE);
          vcltest::Pump();
          ASSERT_FALSE(Grid->EditorMode());
        }
        const TRect r = Grid->CellRect(2, 1);
        vcltest::Click(Grid.get(), r.Right - 6, (r.Top + r.Bottom) / 2);
        vcltest::Pump();
        EXPECT_EQ(heard, QStringList{QStringLiteral("2,1 %1").arg(cell)});
        EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(2, 1));
        ASSERT_TRUE(Grid->EditorMode());
        EXPECT_EQ(Shown(), static_cast<TWinControl*>(Grid->BtnEdit())) << "the edit-button editor shows";
        EXPECT_EQ(Grid->BtnEdit()->Text(), cell + u'1');
        EXPECT_TRUE(Grid->BtnEdit()->Focused());
        Key(leave);
        vcltest::Pump();
        EXPECT_FALSE(Grid->EditorMode());
        EXPECT_EQ(Shown(), nullptr);
        EXPECT_EQ(Grid->Cells(2, 1), leave == VK_RETURN ? cell + u'1' : cell);
      }
    }
  }
}

// An arrow on the push button moves the grid: a handler of the grid's key
// that frees the button leaves the grid's edit ended, and the key goes up
// on the grid as for a button that stays.
TEST_F(GridCellEditors, AnArrowWhoseHandlerFreesTheButtonEndsTheEditOnTheGrid) {
  Restart(edButton, u"Go"_qs);
  Key(VK_F2);
  vcltest::Pump();
  TGridButton* button = Grid->Btn();
  ASSERT_TRUE(button->Visible());
  ASSERT_TRUE(Grid->EditMode());
  QList<Word> ups;
  bool freed = false;
  Grid->OnKeyDown = [&](TObject*, Word& AKey, TShiftState) {
    if (AKey != VK_DOWN || freed) return;
    freed = true;
    delete button;
  };
  Grid->OnKeyUp = [&](TObject*, Word& AKey, TShiftState) { ups << AKey; };
  button->Perform(WM_KEYDOWN, VK_DOWN, 0);
  vcltest::Pump();
  ASSERT_TRUE(freed);
  EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(1, 2));
  EXPECT_FALSE(Grid->EditMode());
  EXPECT_TRUE(ups.contains(Word(VK_DOWN)));
}

// The editor's button names the cell it is over by its real column, as
// OnEllipsClick does, also right of a hidden column.
TEST_F(GridCellEditors, TheButtonNamesItsRealColumnRightOfAHiddenOne) {
  Restart(edButton, u"one"_qs);
  Grid->SetCells(3, 2, u"Go"_qs);
  Grid->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& AEditor) {
    if (ACol == 3) AEditor = edButton;
  };
  Grid->HideColumn(2);  // real column 3 shows as column 2
  Grid->FocusCell(2, 2);
  vcltest::Pump();
  std::vector<QPoint> ellipsis, clicks;
  Grid->OnEllipsClick = [&](TObject*, int ACol, int ARow, QString& S) {
    ellipsis.push_back(QPoint(ACol, ARow));
    S += u'!';
  };
  Grid->OnButtonClick = [&](TObject*, int ACol, int ARow) { clicks.push_back(QPoint(ACol, ARow)); };
  Key(VK_F2);
  Key(VK_SPACE);
  vcltest::Pump();
  EXPECT_EQ(Grid->Cells(3, 2), u"Go!"_qs);
  EXPECT_EQ(ellipsis, std::vector<QPoint>{QPoint(3, 2)});
  EXPECT_EQ(clicks, std::vector<QPoint>{QPoint(3, 2)});
}

TEST_F(GridCellEditors, EnterInTheComboFiresItsReturnKeyEvent) {
  Restart(edComboEdit, u"beta"_qs);
  int returns = 0;
  Grid->Combobox()->OnReturnKey = [&](TObject* Sender) {
    EXPECT_EQ(Sender, static_cast<TObject*>(Grid->Combobox()));
    ++returns;
  };
  Key(VK_F2);
  vcltest::Pump();
  ASSERT_TRUE(Grid->Combobox()->Visible());
  Key(VK_RETURN);
  vcltest::Pump();
  EXPECT_EQ(returns, 1);
  EXPECT_FALSE(Grid->Combobox()->Visible());
  EXPECT_EQ(Grid->Cells(1, 1), u"beta"_qs);
  Grid->Combobox()->OnReturnKey = nullptr;
  // The editors' settings a form stores.
  EXPECT_NE(GetPropInfo(Grid->Combobox(), "OnReturnKey"), nullptr);
  EXPECT_NE(GetPropInfo(Grid->BtnEdit(), "StopEditAfterClick"), nullptr);
  EXPECT_NE(GetPropInfo(Grid->DateAndTimePicker(), "MinimumWidth"), nullptr);
}

TEST_F(GridCellEditors, TabLeavesTheDateAndTimeEditorFromItsTimePart) {
  Restart(edDateTimeEdit, u"05.03.2024 14:07"_qs);
  Key(VK_F2);
  vcltest::Pump();
  KitGridCellEditors::TGridDateTimePicker* picker = Grid->DateAndTimePicker();
  ASSERT_TRUE(picker && picker->Visible());
  EXPECT_TRUE(picker->GridTabhandling());
  ASSERT_NE(picker->TimePicker(), nullptr);
  picker->TimePicker()->SetFocus();  // (a click on the time part)
  vcltest::Pump();
  ASSERT_TRUE(picker->TimePicker()->Focused());
  Key(VK_TAB);
  vcltest::Pump();
  EXPECT_FALSE(picker->Visible()) << "Tab in the time part leaves the editor";
  EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(2, 1));
  EXPECT_EQ(Grid->Cells(1, 1), u"05.03.2024 14:07"_qs);
  // Shift+Tab in the date part goes back to the previous cell.
  Restart(edDateTimeEdit, u"05.03.2024 14:07"_qs);
  Grid->SetCol(1);
  Grid->SetRow(2);
  Grid->SetCells(1, 2, u"06.03.2024 09:30"_qs);
  vcltest::Pump();
  Key(VK_F2);
  vcltest::Pump();
  picker = Grid->DateAndTimePicker();
  ASSERT_TRUE(picker && picker->Visible());
  Key(VK_TAB, TShiftState{ssShift});
  vcltest::Pump();
  EXPECT_FALSE(picker->Visible());
  EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(4, 1));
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

// The date-and-time editor tells the grid's program what its person does
// there, as the date editor does: a change of either part is told as the
// cell's new moment (OnDateTimeChange, once each), its calendar closing
// (OnDatePickerCloseUp), after which DirectDateClose ends the edit, and it
// lies over the cell without a border of its own.
TEST_F(GridCellEditors, TheDateAndTimeEditorTellsItsChangesAndItsCalendarClosing) {
  // Each part stepped once.
  Restart(edDateTimeEdit, u"05.03.2024 14:07"_qs);
  QStringList changes;
  Grid->OnDateTimeChange = [&changes](TObject*, int ACol, int ARow, TDateTime Value) {
    changes << QStringLiteral("%1,%2 %3").arg(ACol).arg(ARow).arg(FormatDateTime(u"dd.mm.yyyy hh:nn"_qs, Value));
  };
  Key(VK_F2);
  vcltest::Pump();
  KitGridCellEditors::TGridDateTimePicker* picker = Grid->DateAndTimePicker();
  ASSERT_TRUE(picker->Visible());
  EXPECT_EQ(picker->BorderStyle(), bsNone) << "no border of its own over the cell";
  const TRect cell = Grid->CellRect(1, 1);
  EXPECT_EQ(picker->Left(), cell.Left);
  EXPECT_EQ(picker->Top(), cell.Top);
  Key(VK_UP);  // the day
  vcltest::Pump();
  EXPECT_EQ(changes, QStringList{u"1,1 06.03.2024 14:07"_qs});
  Key(VK_TAB);  // to the time part
  vcltest::Pump();
  ASSERT_TRUE(picker->TimePicker() && picker->TimePicker()->Focused());
  Key(VK_UP);  // the hour
  vcltest::Pump();
  EXPECT_EQ(changes, (QStringList{u"1,1 06.03.2024 14:07"_qs, u"1,1 06.03.2024 15:07"_qs}));
  Key(VK_RETURN);
  vcltest::Pump();
  EXPECT_EQ(Grid->Cells(1, 1), u"06.03.2024 15:07"_qs);
  EXPECT_EQ(changes.size(), 2) << "storing the value is no change of the person's";

  // The calendar opened and closed again, with and without DirectDateClose.
  for (const bool direct : {false, true}) {
    SCOPED_TRACE(direct ? "DirectDateClose" : "the edit goes on");
    Restart(edDateTimeEdit, u"05.03.2024 14:07"_qs);
    Grid->MouseActions()->SetDirectDateClose(direct);
    Grid->Navigation()->SetAdvanceOnEnter(true);
    QStringList closed;
    Grid->OnDatePickerCloseUp = [&closed](TObject*, int ARow, int ACol) {
      closed << QStringLiteral("%1,%2").arg(ACol).arg(ARow);
    };
    Key(VK_F2);
    vcltest::Pump();
    picker = Grid->DateAndTimePicker();
    ASSERT_TRUE(picker->Focused());
    Key(VK_F4);
    vcltest::Pump();
    ASSERT_TRUE(picker->DroppedDown());
    Key(VK_ESCAPE);
    vcltest::Pump();
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_EQ(closed, QStringList{u"1,1"_qs});
    EXPECT_EQ(picker->Visible(), !direct);
    EXPECT_EQ(Grid->EditMode(), !direct);
    EXPECT_EQ(Grid->Cells(1, 1), u"05.03.2024 14:07"_qs);
    if (direct) {
      EXPECT_TRUE(Grid->Focused());
      EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(2, 1)) << "advanced as after Enter";
    } else {
      EXPECT_TRUE(picker->Focused());
      Key(VK_ESCAPE);
      vcltest::Pump();
      EXPECT_FALSE(picker->Visible());
    }
  }
}

}  // namespace

// --- walking out with the arrows, paste, focus ---------------------------------

struct TWalkCase {
  const char* Name;
  TEditorType Kind;
  bool Walk;            // Navigation.CursorWalkEditor
  QStringList Keys;     // after F2 in column 2: "End", "Home", "Left", "Right", "x" (typed)
  bool Reject;          // validation refuses
  bool CheckBoxRight;   // column 3 holds a check box
  int Col;              // the current column afterwards
  bool EditorOpen;      // the control editor still open
  QString Cell;         // column 2's cell afterwards
  bool ValidatedFirst;  // the text was validated before the editor closed
};

TEST_F(GridCellEditors, LeftAndRightWalkOutOfTheComboAndTheEditWithAButton) {
  const std::vector<TWalkCase> cases = {
      {"combo: Right at the end walks right",
       edComboEdit,
       true,
       {"End", "x", "Right"},
       false,
       false,
       3,
       false,
       u"c2r1x"_qs,
       false},
      {"combo: Left at the start walks left",
       edComboEdit,
       true,
       {"Home", "Left"},
       false,
       false,
       1,
       false,
       u"c2r1"_qs,
       false},
      {"combo: Left onto the start walks at once",
       edComboEdit,
       true,
       {"Home", "Right", "Left"},
       false,
       false,
       1,
       false,
       u"c2r1"_qs,
       false},
      {"combo: Right inside the text moves the caret",
       edComboEdit,
       true,
       {"Home", "Right"},
       false,
       false,
       2,
       true,
       u"c2r1"_qs,
       false},
      {"combo: no walking without CursorWalkEditor",
       edComboEdit,
       false,
       {"End", "Right"},
       false,
       false,
       2,
       true,
       u"c2r1"_qs,
       false},
      {"combo: into a check box cell after validation",
       edComboEdit,
       true,
       {"End", "x", "Right"},
       false,
       true,
       3,
       false,
       u"c2r1x"_qs,
       true},
      {"combo: a rejected text keeps it out of the check box cell",
       edComboEdit,
       true,
       {"End", "x", "Right"},
       true,
       true,
       2,
       true,
       u"c2r1"_qs,
       true},
      {"edit with button: Right validates first",
       edEditBtn,
       true,
       {"End", "x", "Right"},
       false,
       false,
       3,
       false,
       u"c2r1x"_qs,
       true},
      {"edit with button: a rejected text stays",
       edEditBtn,
       true,
       {"End", "x", "Right"},
       true,
       false,
       2,
       true,
       u"c2r1"_qs,
       true},
      {"edit with button: Left from the start walks left",
       edEditBtn,
       true,
       {"Home", "Left"},
       false,
       false,
       1,
       false,
       u"c2r1"_qs,
       false},
      {"edit with button: Left onto the start stays once",
       edEditBtn,
       true,
       {"Home", "Right", "Left"},
       false,
       false,
       2,
       true,
       u"c2r1"_qs,
       false},
      {"edit with button: and walks the second time",
       edEditBtn,
       true,
       {"Home", "Right", "Left", "Left"},
       false,
       false,
       1,
       false,
       u"c2r1"_qs,
       false},
      {"edit with button: no walking without CursorWalkEditor",
       edEditBtn,
       false,
       {"End", "Right"},
       false,
       false,
       2,
       true,
       u"c2r1"_qs,
       false},
  };
  for (const TWalkCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Restart(edNormal, u"c1r1"_qs);
    Grid->OnGetEditorType = [&](TObject*, int ACol, int, TEditorType& AEditor) {
      if (ACol == 2) AEditor = tc.Kind;
    };
    Grid->Navigation()->SetCursorWalkEditor(tc.Walk);
    Grid->Navigation()->SetCursorWalkAlwaysEdit(false);
    if (tc.CheckBoxRight) Grid->AddCheckBox(3, 1, false, false);
    Reject = tc.Reject;
    Grid->SetCol(2);
    Key(VK_F2);
    vcltest::Pump();
    TWinControl* editor = tc.Kind == edComboEdit ? static_cast<TWinControl*>(Grid->Combobox()) : Grid->BtnEdit();
    ASSERT_EQ(Shown(), editor);
    Events.clear();
    for (const QString& k : tc.Keys) {
      if (k == u"End") Key(VK_END);
      else if (k == u"Home") Key(VK_HOME);
      else if (k == u"Left") Key(VK_LEFT);
      else if (k == u"Right") Key(VK_RIGHT);
      else Type(k);
      vcltest::Pump();
    }
    EXPECT_EQ(Grid->Col(), tc.Col);
    EXPECT_EQ(Shown() == editor, tc.EditorOpen);
    if (!tc.EditorOpen) EXPECT_EQ(Grid->Cells(2, 1), tc.Cell);
    const int validated = int(Events.indexOf(QStringLiteral("validate 2,1 c2r1x")));
    if (tc.ValidatedFirst) {
      EXPECT_GE(validated, 0) << Events.join(u" | ").toStdString();
      if (!tc.EditorOpen) EXPECT_LT(validated, Events.indexOf(u"done"_qs)) << Events.join(u" | ").toStdString();
    }
    if (tc.EditorOpen) {
      Key(VK_ESCAPE);
      vcltest::Pump();
      EXPECT_EQ(Grid->Cells(2, 1), tc.Cell);
    }
  }
}

struct TBtnPasteCase {
  const char* Name;
  QString Cell;
  int SelStart, SelLength;
  QString Clipboard;
  bool Refuse;      // OnClipboardPaste refuses
  QString Replace;  // OnClipboardBeforePasteCell's value (empty: keep)
  QString Text;     // the editor's text afterwards
  int CaretOrStart, Selected;
};

TEST_F(GridCellEditors, PastingIntoTheEditWithAButton) {
  const std::vector<TBtnPasteCase> cases = {
      {"inserted at the caret", u"abcd"_qs, 2, 0, u"XY"_qs, false, QString(), u"abXYcd"_qs, 4, 0},
      {"the selection replaced and the paste selected", u"abcd"_qs, 1, 2, u"XY"_qs, false, QString(), u"aXYd"_qs, 1, 2},
      {"one line break at the very end goes", u"ab"_qs, 2, 0, u"cd\r\n"_qs, false, QString(), u"abcd"_qs, 4, 0},
      {"no length limit and any character", u"ab"_qs, 2, 0, u"1\r\n2x"_qs, false, QString(), u"ab1\r\n2x"_qs, 7, 0},
      {"refused by OnClipboardPaste", u"ab"_qs, 2, 0, u"cd"_qs, true, QString(), u"ab"_qs, 2, 0},
      {"changed by OnClipboardBeforePasteCell", u"ab"_qs, 0, 0, u"cd"_qs, false, u"Z"_qs, u"Zab"_qs, 1, 0},
  };
  for (const TBtnPasteCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Restart(edEditBtn, tc.Cell);
    Grid->SetMaxEditLength(3);
    TObject* pasteSender = nullptr;
    TObject* beforeSender = nullptr;
    Grid->OnClipboardPaste = [&](TObject* Sender, bool& Allow) {
      pasteSender = Sender;
      if (tc.Refuse) Allow = false;
    };
    Grid->OnClipboardBeforePasteCell = [&](TObject* Sender, int, int, QString& Value, bool&) {
      beforeSender = Sender;
      if (!tc.Replace.isEmpty()) Value = tc.Replace;
    };
    Key(VK_F2);
    vcltest::Pump();
    ASSERT_EQ(Shown(), Grid->BtnEdit());
    Grid->BtnEdit()->SetSelStart(tc.SelStart);
    Grid->BtnEdit()->SetSelLength(tc.SelLength);
    Clipboard()->SetAsText(tc.Clipboard);
    Key('V', TShiftState{ssCtrl});
    vcltest::Pump();
    EXPECT_EQ(Grid->BtnEdit()->Text(), tc.Text);
    EXPECT_EQ(Grid->BtnEdit()->SelStart(), tc.CaretOrStart);
    EXPECT_EQ(Grid->BtnEdit()->SelLength(), tc.Selected);
    EXPECT_EQ(pasteSender, Grid->BtnEdit());
    if (!tc.Refuse) EXPECT_EQ(beforeSender, Grid->BtnEdit());
    else EXPECT_EQ(beforeSender, nullptr);
    Key(VK_RETURN);
    vcltest::Pump();
    EXPECT_EQ(Grid->Cells(1, 1), tc.Text);
  }
}

struct TFocusCase {
  const char* Name;
  TEditorType Kind;
  bool SelectAll;           // Navigation.EditSelectAll
  bool ByClick;             // opened by a click (with CaretPositioning) at ClickX in the cell, else F2
  int ClickX;               // pixels from the cell's left edge
  int SelStart, SelLength;  // -1: strictly inside the text, no selection
};

TEST_F(GridCellEditors, TheCaretWhereTheEditBegins) {
  const std::vector<TFocusCase> cases = {
      {"edit with button, all selected", edEditBtn, true, false, 0, 0, 10},
      {"edit with button, caret at the end", edEditBtn, false, false, 0, 10, 0},
      {"combo, all selected", edComboEdit, true, false, 0, 0, 10},
      {"combo, caret at the end", edComboEdit, false, false, 0, 10, 0},
      {"combo, clicked at the left edge", edComboEdit, false, true, 3, 0, 0},
      {"combo, clicked inside the text", edComboEdit, false, true, 30, -1, 0},
      {"combo, clicked beyond the text", edComboEdit, false, true, 100, 10, 0},
  };
  for (const TFocusCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Restart(tc.Kind, u"abcdefghij"_qs);
    Grid->Navigation()->SetEditSelectAll(tc.SelectAll);
    Grid->MouseActions()->SetCaretPositioning(true);
    if (tc.ByClick) {
      const TRect r = Grid->CellRect(1, 1);
      vcltest::Click(Grid.get(), r.Left + tc.ClickX, (r.Top + r.Bottom) / 2);
    } else {
      Key(VK_F2);
    }
    vcltest::Pump();
    TCustomEdit* edit = nullptr;
    int selStart = 0, selLength = 0;
    if (tc.Kind == edComboEdit) {
      ASSERT_EQ(Shown(), Grid->Combobox());
      selStart = Grid->Combobox()->SelStart();
      selLength = Grid->Combobox()->SelLength();
    } else {
      ASSERT_EQ(Shown(), Grid->BtnEdit());
      edit = Grid->BtnEdit();
      selStart = edit->SelStart();
      selLength = edit->SelLength();
    }
    if (tc.SelStart < 0) {
      EXPECT_GT(selStart, 0);
      EXPECT_LT(selStart, 10);
    } else {
      EXPECT_EQ(selStart, tc.SelStart);
    }
    EXPECT_EQ(selLength, tc.SelLength);
  }
}

TEST_F(GridCellEditors, TheEditWithAButtonShowsTheFocusFrameAndReportsDoubleClicks) {
  Restart(edEditBtn, u"abc"_qs);
  Grid->FocusHelper()->SetEnabled(true);
  int doubleClicks = 0;
  Grid->OnDblClickCell = [&](TObject* Sender, int ARow, int ACol) {
    EXPECT_EQ(Sender, Grid.get());
    EXPECT_EQ(QPoint(ACol, ARow), QPoint(1, 1));
    ++doubleClicks;
  };
  Key(VK_F2);
  vcltest::Pump();
  ASSERT_EQ(Shown(), Grid->BtnEdit());
  ASSERT_NE(Grid->FocusWindow(), nullptr);
  EXPECT_TRUE(Grid->FocusWindow()->Visible());
  vcltest::DblClick(Grid->BtnEdit(), 5, 5);
  vcltest::Pump();
  EXPECT_EQ(doubleClicks, 1);
  Key(VK_RETURN);
  vcltest::Pump();
  EXPECT_EQ(Shown(), nullptr);
  EXPECT_FALSE(Grid->FocusWindow()->Visible());
}

TEST_F(GridCellEditors, TheDatePickerHasATwoPixelFrameOfTheWindowColour) {
  Restart(edDateEdit, u"05.03.2024"_qs);
  Grid->SetColors(1, 1, clYellow);  // the editor takes the cell's colour
  Key(VK_F2);
  vcltest::Pump();
  TGridDatePicker* picker = Grid->DateTimePicker();
  ASSERT_EQ(Shown(), picker);
  picker->Repaint();
  const QImage shot = vcltest::Grab(picker);
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(editortest::KeepPicture(shot, QStringLiteral("grid-date-editor-frame")));
  const uint32_t window = uint32_t(ColorToRGB(clWindow));
  const int w = shot.width(), h = shot.height();
  for (const QPoint p : {QPoint(0, 0), QPoint(1, 1), QPoint(w - 1, h - 1), QPoint(w - 2, h - 2), QPoint(w / 2, 0),
                         QPoint(w / 2, 1), QPoint(0, h / 2), QPoint(1, h / 2)})
    EXPECT_EQ(probe::BgrAt(shot, p.x(), p.y()), window) << p.x() << "," << p.y();
  // Inside the frame the picker's own painting in the cell's colour shows.
  EXPECT_EQ(probe::BgrAt(shot, w * 2 / 3, h / 2), uint32_t(clYellow));
}

struct TAdvanceCase {
  const char* Name;
  TEditorType Kind;
  QString Format;  // the picker's Format (empty: the locale's)
  QString Cell;
  QString Typed;  // digits typed into the first field
  int Field;      // the field with the caret afterwards
  QString Shows;  // what the picker shows (the digits of a field being typed)
};

// Typing into the date editor moves on to the next field once the field
// typed into is complete; a first digit that a second may follow stays.
TEST_F(GridCellEditors, TheDateEditorMovesOnFromACompleteField) {
  const std::vector<TAdvanceCase> cases = {
      {"a day's first digit stays", edDateEdit, u"dd.MM.yyyy"_qs, u"05.03.2024"_qs, u"1"_qs, 0, u"1.03.2024"_qs},
      {"two digits of a day move on", edDateEdit, u"dd.MM.yyyy"_qs, u"05.03.2024"_qs, u"15"_qs, 1, u"15.03.2024"_qs},
      {"a day no digit can follow moves on", edDateEdit, u"dd.MM.yyyy"_qs, u"05.03.2024"_qs, u"4"_qs, 1,
       u"04.03.2024"_qs},
      {"a leading zero stays, the next digit moves on", edDateEdit, u"dd.MM.yyyy"_qs, u"05.03.2024"_qs, u"07"_qs, 1,
       u"07.03.2024"_qs},
      {"day and month", edDateEdit, u"dd.MM.yyyy"_qs, u"05.03.2024"_qs, u"1512"_qs, 2, u"15.12.2024"_qs},
      {"a month no digit can follow", edDateEdit, u"dd.MM.yyyy"_qs, u"05.03.2024"_qs, u"152"_qs, 2, u"15.02.2024"_qs},
      {"the last field keeps the caret", edDateEdit, u"dd.MM.yyyy"_qs, u"05.03.2024"_qs, u"15122023"_qs, 2,
       u"15.12.2023"_qs},
      {"a day last in the format keeps it", edDateEdit, u"yyyy-MM-dd"_qs, u"05.03.2024"_qs, u"20230415"_qs, 2,
       u"2023-04-15"_qs},
      {"the locale's format", edDateEdit, QString(), u"05.03.2024"_qs, u"1512"_qs, 2, u"15.12.2024"_qs},
      {"an hour's first digit stays", edTimeEdit, u"HH:mm:ss"_qs, u"14:07:00"_qs, u"1"_qs, 0, u"1:07:00"_qs},
      {"two digits of an hour move on", edTimeEdit, u"HH:mm:ss"_qs, u"14:07:00"_qs, u"15"_qs, 1, u"15:07:00"_qs},
      {"hours and minutes", edTimeEdit, u"HH:mm:ss"_qs, u"14:07:00"_qs, u"0945"_qs, 2, u"09:45:00"_qs},
  };
  for (const TAdvanceCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Restart(tc.Kind, tc.Cell);
    Grid->DateTimePicker()->SetFormat(tc.Format);
    Key(VK_F2);
    vcltest::Pump();
    TGridDatePicker* picker = Grid->DateTimePicker();
    ASSERT_EQ(Shown(), picker);
    ASSERT_EQ(picker->CurrentField(), 0);
    for (QChar c : tc.Typed) {
      Type(QString(c));
      vcltest::Pump();
    }
    EXPECT_EQ(picker->CurrentField(), tc.Field);
    EXPECT_EQ(picker->DisplayText(), tc.Shows);
    Key(VK_ESCAPE);
    vcltest::Pump();
    EXPECT_EQ(Grid->Cells(1, 1), tc.Cell);
  }
}

// The keys each editor keeps for itself (CM_WANTSPECIALKEY): Enter and
// Escape always; Tab while the grid takes Tab (goTabs or an OnCellValidate
// handler), so that a validating grid sees the value before Tab leaves it.
TEST_F(GridCellEditors, TheKeysEachEditorKeeps) {
  struct TCase {
    const char* Name;
    std::function<TWinControl*(TKitStringGrid&)> Editor;
  };
  const std::vector<TCase> editors = {
      {"spin", [](TKitStringGrid& G) -> TWinControl* { return G.SpinEdit(); }},
      {"combo", [](TKitStringGrid& G) -> TWinControl* { return G.Combobox(); }},
      {"edit with button", [](TKitStringGrid& G) -> TWinControl* { return G.BtnEdit(); }},
      {"unit edit", [](TKitStringGrid& G) -> TWinControl* { return G.BtnUnitEdit(); }},
      {"date", [](TKitStringGrid& G) -> TWinControl* { return G.DateTimePicker(); }},
      {"date and time", [](TKitStringGrid& G) -> TWinControl* { return G.DateAndTimePicker(); }},
  };
  for (const TCase& e : editors) {
    for (const bool tabs : {true, false}) {
      for (const bool validator : {true, false}) {
        SCOPED_TRACE(QStringLiteral("%1, goTabs %2, OnCellValidate %3")
                         .arg(QString::fromLatin1(e.Name))
                         .arg(tabs)
                         .arg(validator)
                         .toStdString());
        Grid->SetOptions(tabs ? Grid->Options() + TGridOptions{goTabs} : Grid->Options() - TGridOptions{goTabs});
        if (!validator) Grid->OnCellValidate = nullptr;
        else Grid->OnCellValidate = [](TObject*, int, int, QString&, bool&) {};
        TWinControl* editor = e.Editor(*Grid);
        auto wants = [&](Word Key) { return editor->Perform(CM_WANTSPECIALKEY, Key, 0) != 0; };
        EXPECT_TRUE(wants(VK_RETURN));
        EXPECT_TRUE(wants(VK_ESCAPE));
        EXPECT_EQ(wants(VK_TAB), tabs || validator);
      }
    }
  }
}

// --- each typed key heard once ---------------------------------------------------

namespace {

// A drop-down editor for the character test, on the grid's side of the
// drop-down key protocol as the drop-down library's editors are: an edit
// over the cell that gets the start character posted and tells the grid of
// each key press (FireKeyPress); Enter stores, validates and ends the edit.
class TStartKeyDropDown : public TEdit,
                          public KitGridEditorFactory::IGridDropDownEditor,
                          public KitGridEditorFactory::TGridDropDownLink {
 public:
  explicit TStartKeyDropDown(TKitStringGrid* Grid) : TEdit(Grid), TGridDropDownLink(Grid) {}
  void OpenOverCell(const KitGridEditorFactory::TDropDownCell& Cell) override {
    SetParent(FGrid);
    SetBounds(Cell.Bounds.Left, Cell.Bounds.Top, Cell.Bounds.Right - Cell.Bounds.Left,
              Cell.Bounds.Bottom - Cell.Bounds.Top);
    SetText(Cell.Text);
    SetEnabled(true);
    SetVisible(true);
    if (CanFocus()) SetFocus();
    SelectAll();
    if (!Cell.StartChar.isNull() && HandleAllocated())
      PostMessage(Handle(), WM_CHAR, WPARAM(Cell.StartChar.unicode()), 0);
  }
  QString EditorValue() const override { return Text(); }
  void WriteBack(int RealCol, int Row) override { FGrid->SetEditorCellText(RealCol, Row, Text()); }
  void CloseEditor() override {
    SetVisible(false);
    SetEnabled(false);
  }
  void ApplyComponentStyle(TVDXStyle) override {}
  void ApplyColorTones(const TColorTones&) override {}
  bool FollowsEditorsStyle() const override { return false; }
  bool FollowsEditorsTones() const override { return false; }

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override {
    if (Key == VK_RETURN && FGrid) {
      if (!StoreAndValidate(Text())) return;
      Key = 0;
      FGrid->DoneInplaceEdit(VK_RETURN, Shift);
      return;
    }
    TEdit::KeyDown(Key, Shift);
  }
  void KeyPress(QChar& Key) override {
    FireKeyPress(this, Key);
    if (Key == QChar(VK_RETURN)) Key = QChar();
    if (!Key.isNull()) TEdit::KeyPress(Key);
  }
};

}  // namespace

// A program that counts or changes the keys in OnKeyPress hears every key
// typed into a cell once, the one that opens the cell's editor too: typed
// on a closed cell, the grid tells OnKeyPress and hands the (changed)
// character to the editor it opens, which does not tell it again. The keys
// typed after it go to the open editor, which tells OnKeyPress of each
// (the rich-text editor and a program's own editor keep theirs). Here
// OnKeyPress turns each letter or digit into the next one.
TEST_F(GridCellEditors, EachTypedKeyIsHeardOnceAlsoTheOneThatOpensTheEditor) {
  struct TCase {
    const char* Name;
    TEditorType Kind;
    QString Cell;
    QString Typed;  // at a person's pace, on the closed cell
    QString Heard;  // what OnKeyPress hears
    QString After;  // the cell after Enter
    bool RangeSelect = false;  // RangeSelectAndEdit without goEditing
  };
  const std::vector<TCase> cases = {
      {"text", edNormal, u"c"_qs, u"ab"_qs, u"ab"_qs, u"bc"_qs},
      {"text, range selection with editing", edNormal, u"c"_qs, u"ab"_qs, u"ab"_qs, u"bc"_qs, true},
      {"combo, range selection with editing", edComboEdit, u"beta"_qs, u"ab"_qs, u"ab"_qs, u"bc"_qs, true},
      {"capitals", edUpperCase, u"c"_qs, u"AB"_qs, u"AB"_qs, u"BC"_qs},
      {"spin", edSpinEdit, u"5"_qs, u"12"_qs, u"12"_qs, u"23"_qs},
      {"combo", edComboEdit, u"beta"_qs, u"ab"_qs, u"ab"_qs, u"bc"_qs},
      {"list combo", edComboList, u"gamma"_qs, u"a"_qs, u"a"_qs, u"beta"_qs},
      {"edit with button", edEditBtn, u"abc"_qs, u"ab"_qs, u"ab"_qs, u"bc"_qs},
      {"number edit with button", edNumericEditBtn, u"7"_qs, u"12"_qs, u"12"_qs, u"23"_qs},
      {"unit edit", edUnitEditBtn, u"12mm"_qs, u"12"_qs, u"12"_qs, u"23mm"_qs},
      {"date", edDateEdit, u"05.03.2024"_qs, u"1"_qs, u"1"_qs, u"02.03.2024"_qs},
      {"rich text", edRichEdit, u"c"_qs, u"ab"_qs, u"a"_qs, u"bb"_qs},
      {"program's own editor", edCustom, u"c"_qs, u"ab"_qs, u"a"_qs, u"bb"_qs},
      {"drop-down editor", edDetailDropDown, u"c"_qs, u"ab"_qs, u"ab"_qs, u"bc"_qs},
  };
  // (A kind no other test of this program edits.)
  KitGridEditorFactory::RegisterDropDownEditor(
      edDetailDropDown, [](TKitStringGrid* G) -> TWinControl* { return new TStartKeyDropDown(G); });
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Restart(tc.Kind, tc.Cell);
    if (tc.RangeSelect) {
      Grid->SetOptions(Grid->Options() - TGridOptions{goEditing});
      Grid->MouseActions()->SetRangeSelectAndEdit(true);
    }
    gridedittest::TPlainEditLink link(nullptr);
    Grid->SetEditLink(&link);
    QString heard;
    Grid->OnKeyPress = [&](TObject*, QChar& Key) {
      if (!Key.isLetterOrNumber()) return;
      heard += Key;
      Key = QChar(char16_t(Key.unicode() + 1));
    };
    for (const QChar ch : tc.Typed) {
      Type(QString(ch));
      vcltest::Pump();
    }
    EXPECT_TRUE(Grid->EditMode());
    EXPECT_EQ(heard, tc.Heard);
    Key(VK_RETURN);
    vcltest::Pump();
    // (The rich-text cell holds its text as rich text.)
    if (tc.Kind == edRichEdit) EXPECT_TRUE(Grid->Cells(1, 1).contains(tc.After)) << qPrintable(Grid->Cells(1, 1));
    else EXPECT_EQ(Grid->Cells(1, 1), tc.After);
    Grid->SetEditLink(nullptr);
  }
}

// In a grid that selects ranges and edits without goEditing, Enter on a
// closed cell opens its editor and OnKeyPress hears it once.
TEST_F(GridCellEditors, EnterThatOpensTheEditorOfARangeSelectingGridIsHeardOnce) {
  Restart(edNormal, u"c"_qs);
  Grid->SetOptions(Grid->Options() - TGridOptions{goEditing});
  Grid->MouseActions()->SetRangeSelectAndEdit(true);
  int enters = 0;
  Grid->OnKeyPress = [&](TObject*, QChar& Key) {
    if (Key.unicode() == 13) ++enters;
  };
  Key(VK_RETURN);
  vcltest::Pump();
  EXPECT_TRUE(Grid->EditMode());
  EXPECT_EQ(enters, 1);
}

// An edit left by a press on a cell that may not be edited and that takes
// the press itself (its expand button or cell button makes it current at
// once) ends into the cell edited: the edited cell keeps its own text, and
// the pressed one too.
TEST_F(GridCellEditors, AnEditLeftByAPressOnAButtonCellThatMayNotBeEditedKeepsItsOwnText) {
  for (const bool expand : {true, false}) {
    SCOPED_TRACE(expand ? "expand button" : "cell button");
    Restart(edNormal, u"c1r1"_qs);
    Grid->OnCanEditCell = [](TObject*, int, int ACol, bool& CanEdit) { CanEdit = ACol != 3; };
    if (expand) Grid->AddExpand(3, 4, 40);
    else Grid->AddButton(3, 4, 30, 18, u"Go"_qs, haRight, vaCenter);
    ClickCell(2, 2);
    Key(VK_F2);
    vcltest::Pump();
    ASSERT_TRUE(Grid->EditorMode());
    // Pressed away from the button: the cell is made current, nothing else.
    const TRect r = Grid->CellRect(3, 4);
    vcltest::Click(Grid.get(), r.Left + 10, (r.Top + r.Bottom) / 2);
    vcltest::Pump();
    EXPECT_EQ(Grid->Cells(2, 2), u"c2r2"_qs);
    EXPECT_EQ(Grid->Cells(3, 4), u"c3r4"_qs);
    EXPECT_FALSE(Grid->EditorMode());
  }
}

// A character typed on a cell whose editor it does not open (a data check
// box) starts no edit of the next cell that opens its editor control.
TEST_F(GridCellEditors, ACharacterThatOpensNoEditorStartsNoLaterEdit) {
  Restart(edDataCheckBox, u"true"_qs);
  Grid->SetCheckTrue(u"true"_qs);
  Grid->SetCheckFalse(u"false"_qs);
  Grid->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& AEditor) {
    if (ACol == 1) AEditor = edDataCheckBox;
    if (ACol == 2) AEditor = edEditBtn;
  };
  // Reached by the keys from the next cell, as a person tabs along a row.
  ClickCell(2, 1);
  Key(VK_LEFT);
  Type(u"a"_qs);
  vcltest::Pump();
  EXPECT_FALSE(Grid->EditorMode());
  Key(VK_RIGHT);
  Key(VK_RETURN);
  vcltest::Pump();
  ASSERT_TRUE(Grid->EditorMode());
  EXPECT_EQ(Grid->BtnEdit()->Text(), u"c2r1"_qs);
  Key(VK_RETURN);
  vcltest::Pump();
  EXPECT_EQ(Grid->Cells(2, 1), u"c2r1"_qs);
  EXPECT_EQ(Grid->Cells(1, 1), u"true"_qs);
}

namespace {

// The spin editor lies over its cell without a border of its own (the
// cell's lines frame it): its buttons reach the cell's right edge, the
// text keeps its margin, for every spin kind.
TEST_F(GridCellEditors, TheSpinEditorLiesOverItsCellWithoutABorder) {
  const struct {
    TEditorType Kind;
    const char* Cell;
  } kinds[] = {{edSpinEdit, "42"}, {edFloatSpinEdit, "4.25"}, {edDateSpinEdit, "05.03.2024"}, {edTimeSpinEdit, "09:30:00"}};
  for (const auto& tc : kinds) {
    SCOPED_TRACE(tc.Cell);
    Restart(tc.Kind, QString::fromLatin1(tc.Cell));
    Key(VK_F2);
    vcltest::Pump();
    TGridSpin* spin = Grid->SpinEdit();
    ASSERT_TRUE(spin->Visible());
    EXPECT_EQ(spin->BorderStyle(), bsNone);
    // The buttons take the grid's themed look.
    EXPECT_EQ(spin->IsWinXP(), Grid->IsWinXP());
    EXPECT_EQ(spin->Button()->UpButton()->IsWinXP(), Grid->IsWinXP());
    EXPECT_EQ(spin->Button()->DownButton()->IsWinXP(), Grid->IsWinXP());
    EXPECT_EQ(spin->ClientWidth(), spin->Width());
    // Within the cell, and its buttons within it.
    const TRect cell = Grid->CellRect(1, 1);
    EXPECT_LE(spin->Top() + spin->Height(), cell.Bottom) << "the editor reaches into the row below";
    EXPECT_LE(spin->Button()->Top() + spin->Button()->Height(), spin->Height());
    const TRect b = spin->Button()->BoundsRect();
    EXPECT_EQ(b.Right, spin->Width() - 1) << "the buttons stand " << spin->Width() - b.Right << " pixels from the right";
    const QImage shown = vcltest::Grab(Form());
    EXPECT_TRUE(gridtest::KeepPicture(shown, QStringLiteral("grid-spin-editor-%1").arg(int(tc.Kind))));
    Key(VK_ESCAPE);
    vcltest::Pump();
  }
}

}  // namespace

namespace {

// A wheel step of the combo editor tells OnEditChange, OnComboChange and
// OnComboObjectChange in turn; a handler of any of them may free the grid
// (and the combo with it): the step ends there, and no later event of the
// step fires. Every event as the freeing one, for a turn either way, from
// the first, a middle and the last item.
TEST_F(GridCellEditors, AComboWheelStepWhoseHandlerFreesTheGridEndsThere) {
  const QStringList order = {u"edit change"_qs, u"combo change"_qs, u"object change"_qs};
  for (const QString& freeing : order) {
    for (const char* cell : {"alpha", "beta", "gamma"}) {
      for (const int notches : {1, -1}) {
        SCOPED_TRACE(QStringLiteral("%1 frees, %2, %3").arg(freeing, cell).arg(notches).toStdString());
        Restart(edComboList, QString::fromLatin1(cell));
        Key(VK_F2);
        vcltest::Pump();
        TGridCombo* combo = Grid->Combobox();
        ASSERT_TRUE(combo->Visible());
        QStringList fired;
        auto told = [&](const QString& Event) {
          fired << Event;
          if (Event == freeing) Grid.reset();
        };
        Grid->OnEditChange = [&](TObject*, int, int, const QString&) { told(order[0]); };
        Grid->OnComboChange = [&](TObject*, int, int, int, const QString&) { told(order[1]); };
        Grid->OnComboObjectChange = [&](TObject*, int, int, int, const QString&, TObject*) { told(order[2]); };
        const TComponentGuard alive(combo);
        vcltest::Wheel(combo, notches, combo->Width() / 2, combo->Height() / 2);
        vcltest::Pump();
        EXPECT_FALSE(alive);
        EXPECT_EQ(fired, order.mid(0, order.indexOf(freeing) + 1));
      }
    }
  }
}

}  // namespace

namespace {

// The combo editor tells OnComboChange as it opens on an item chosen for
// want of the cell's (AutoComboSelect) and as its list closes with
// DirectComboClose; a handler that frees the grid ends the opening or the
// closing there.
TEST_F(GridCellEditors, AComboChangeWhoseHandlerFreesTheGridEndsTheOpeningOrTheClosing) {
  const struct {
    const char* Name;
    TEditorType Kind;
    QString Cell;
    std::function<void(TKitStringGrid*)> Set;
    bool PickInList;  // the list dropped, item 2 chosen, the list closed
  } cases[] = {
      {"opened on the first item for want of the cell's", edComboList, u"zzz"_qs,
       [](TKitStringGrid* G) { G->Navigation()->SetAutoComboSelect(true); }, false},
      {"the list closed on another item", edComboEdit, u"alpha"_qs,
       [](TKitStringGrid* G) { G->MouseActions()->SetDirectComboClose(true); }, true},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Restart(tc.Kind, tc.Cell);
    tc.Set(Grid.get());
    int changes = 0;
    Grid->OnComboChange = [&](TObject*, int, int, int, const QString&) {
      ++changes;
      Grid.reset();
    };
    TGridCombo* combo = Grid->Combobox();
    const TComponentGuard alive(combo);
    Key(VK_F2);
    vcltest::Pump();
    if (tc.PickInList && alive) {
      combo->SetDroppedDown(true);
      vcltest::Pump();
      combo->SetItemIndex(2);
      combo->SetDroppedDown(false);
      vcltest::Pump();
    }
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(alive);
  }
}

}  // namespace

namespace {

// A spin button of the grid's spin editor held down repeats its step after
// 400 ms; the step tells OnEditChange and then the spin-click event of its
// kind, and a handler of either may free the grid (the editor, its buttons
// and their repeat timer with it): the repeat ends there. Every spin kind,
// either button, either event.
TEST_F(GridCellEditors, AHeldSpinButtonWhoseStepFreesTheGridEndsTheRepeat) {
  const struct {
    TEditorType Kind;
    const char* Cell;
  } kinds[] = {{edSpinEdit, "42"}, {edFloatSpinEdit, "4.25"}, {edDateSpinEdit, "05.03.2024"}, {edTimeSpinEdit, "09:30:00"}};
  for (const auto& kind : kinds) {
    for (const bool up : {true, false}) {
      for (const bool inClick : {false, true}) {
        SCOPED_TRACE(QStringLiteral("%1, %2 button, freed in %3")
                         .arg(kind.Cell, up ? "up" : "down", inClick ? "the spin click" : "OnEditChange")
                         .toStdString());
        vcltest::TManualClock clock;
        Restart(kind.Kind, QString::fromLatin1(kind.Cell));
        Key(VK_F2);
        vcltest::Pump();
        TGridSpin* spin = Grid->SpinEdit();
        ASSERT_TRUE(spin->Visible());
        int told = 0;
        auto freeGrid = [&] {
          ++told;
          Grid.reset();
        };
        if (inClick) {
          Grid->OnSpinClick = [&](TObject*, int, int, int, bool) { freeGrid(); };
          Grid->OnFloatSpinClick = [&](TObject*, int, int, double, bool) { freeGrid(); };
          Grid->OnDateSpinClick = [&](TObject*, int, int, TDateTime, bool) { freeGrid(); };
          Grid->OnTimeSpinClick = [&](TObject*, int, int, TDateTime, bool) { freeGrid(); };
        } else {
          Grid->OnEditChange = [&](TObject*, int, int, const QString&) { freeGrid(); };
        }
        const TComponentGuard alive(spin);
        KsgSpin::TKitTimerSpeedButton* button = up ? spin->Button()->UpButton() : spin->Button()->DownButton();
        const TPoint at(button->Width() / 2, button->Height() / 2);
        vcltest::MouseDown(button, at.X, at.Y);
        vcltest::Pump();
        for (int i = 0; i < 6 && alive; ++i) {
          clock.Advance(100);
          vcltest::Pump();
        }
        if (alive) {
          vcltest::MouseUp(button, at.X, at.Y);
          vcltest::Pump();
        }
        EXPECT_EQ(told, 1);
        EXPECT_FALSE(alive);
      }
    }
  }
}

}  // namespace

namespace {

// A program's own editor (an editor link) hands the grid its keys; the
// grid's handlers that a key runs (the validation, the cell changes, the
// end of the edit, the row change, the selection) may free the grid: the
// key ends there, and the link, which outlives the grid, is left with no
// grid. Every key the link hands on, every one of those handlers.
// The grid freed while a program's editor is open over it: the editor's
// control, parented to the grid, goes with it, its window going without a
// word to the grid that is going; the link is left with no grid.
TEST_F(GridCellEditors, TheGridFreedWhileAProgramsEditorIsOpenLeavesTheEditorItsOwn) {
  Restart(edCustom, u"12"_qs);
  auto link = std::make_unique<gridedittest::TPlainEditLink>(nullptr);
  Grid->SetEditLink(link.get());
  Key(VK_F2);
  vcltest::Pump();
  TWinControl* control = link->GetEditControl();
  ASSERT_NE(control, nullptr);
  ASSERT_TRUE(control->Visible());
  const TComponentGuard controlAlive(control);
  Grid.reset();
  vcltest::Pump();
  EXPECT_FALSE(controlAlive);
  EXPECT_EQ(link->GetEditControl(), nullptr);
}

TEST_F(GridCellEditors, AKeyOfAProgramsEditorWhoseHandlerFreesTheGridEndsThere) {
  const Word keys[] = {VK_RETURN, VK_TAB, VK_UP, VK_DOWN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_END};
  const QStringList events = {u"OnCellValidate"_qs, u"OnCellsChanged"_qs, u"OnEditingDone"_qs,
                              u"OnEditCellDone"_qs, u"OnRowChanging"_qs,  u"OnRowChanged"_qs,
                              u"OnSelectCell"_qs};
  int freed = 0, cases = 0;
  for (const Word key : keys) {
    for (const QString& event : events) {
      SCOPED_TRACE(QStringLiteral("key %1, %2 frees the grid").arg(key).arg(event).toStdString());
      Restart(edCustom, u"12"_qs);
      Grid->SetCells(1, 2, u"34"_qs);
      auto link = std::make_unique<gridedittest::TPlainEditLink>(nullptr);
      Grid->SetEditLink(link.get());
      bool once = false;
      auto freeGrid = [&](const QString& Event) {
        if (Event != event || once) return;
        once = true;
        Grid.reset();
      };
      Grid->OnCellValidate = [&](TObject*, int, int, QString&, bool&) { freeGrid(events[0]); };
      Grid->OnCellsChanged = [&](TObject*, TRect) { freeGrid(events[1]); };
      Grid->OnEditingDone = [&](TObject*) { freeGrid(events[2]); };
      Grid->OnEditCellDone = [&](TObject*, int, int) { freeGrid(events[3]); };
      Grid->OnRowChanging = [&](TObject*, int, int, bool&) { freeGrid(events[4]); };
      Grid->OnRowChanged = [&](TObject*, int, int) { freeGrid(events[5]); };
      Grid->OnSelectCell = [&](TObject*, int, int, bool&) { freeGrid(events[6]); };
      Key(VK_F2);
      vcltest::Pump();
      TWinControl* control = link->GetEditControl();
      ASSERT_NE(control, nullptr);
      ASSERT_TRUE(control->Focused());
      Type(u"5"_qs);
      Key(key);
      vcltest::Pump();
      ++cases;
      if (once) {
        ++freed;
        EXPECT_EQ(Grid, nullptr);
      }
    }
  }
  // Most pairs reach their handler (not every key runs every one).
  EXPECT_GT(freed, cases / 3) << freed << " of " << cases;
}

}  // namespace

namespace {

// As above with the link owned by the form and the handler freeing the
// form: the grid and the link go together, and the key ends there.
TEST(GridProgramsEditor, AKeyWhoseHandlerFreesTheFormWithTheGridAndTheLinkEndsThere) {
  const Word keys[] = {VK_RETURN, VK_TAB, VK_UP, VK_DOWN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_END};
  const QStringList events = {u"OnCellValidate"_qs, u"OnCellsChanged"_qs, u"OnEditingDone"_qs,
                              u"OnEditCellDone"_qs, u"OnRowChanging"_qs,  u"OnRowChanged"_qs,
                              u"OnSelectCell"_qs};
  int freed = 0, cases = 0;
  for (const Word key : keys) {
    for (const QString& event : events) {
      SCOPED_TRACE(QStringLiteral("key %1, %2 frees the form").arg(key).arg(event).toStdString());
      auto* form = new TForm(nullptr);
      const TComponentGuard formAlive(form);
      form->SetBounds(0, 0, 520, 320);
      auto* grid = new TKitStringGrid(form);
      grid->SetParent(form);
      grid->SetBounds(0, 0, 500, 300);
      grid->SetColCount(4);
      grid->SetRowCount(5);
      grid->SetOptions(grid->Options() + TGridOptions{goEditing, goTabs});
      grid->SetCells(1, 1, u"12"_qs);
      grid->SetCells(1, 2, u"34"_qs);
      grid->OnGetEditorType = [](TObject*, int, int, TEditorType& AEditor) { AEditor = edCustom; };
      auto* link = new gridedittest::TPlainEditLink(form);
      grid->SetEditLink(link);
      ASSERT_TRUE(vcltest::ShowAndActivate(form));
      grid->SetFocus();
      grid->SetCol(1);
      grid->SetRow(1);
      vcltest::Pump();
      // The handlers from here on: the key's.
      bool once = false;
      auto freeForm = [&](const QString& Event) {
        if (Event != event || once) return;
        once = true;
        delete form;
      };
      grid->OnCellValidate = [&](TObject*, int, int, QString&, bool&) { freeForm(events[0]); };
      grid->OnCellsChanged = [&](TObject*, TRect) { freeForm(events[1]); };
      grid->OnEditingDone = [&](TObject*) { freeForm(events[2]); };
      grid->OnEditCellDone = [&](TObject*, int, int) { freeForm(events[3]); };
      grid->OnRowChanging = [&](TObject*, int, int, bool&) { freeForm(events[4]); };
      grid->OnRowChanged = [&](TObject*, int, int) { freeForm(events[5]); };
      grid->OnSelectCell = [&](TObject*, int, int, bool&) { freeForm(events[6]); };
      Key(VK_F2);
      vcltest::Pump();
      ASSERT_NE(link->GetEditControl(), nullptr);
      Type(u"5"_qs);
      Key(key);
      vcltest::Pump();
      ++cases;
      if (once) ++freed;
      EXPECT_EQ(bool(formAlive), !once);
      if (formAlive) delete form;
      vcltest::Pump();
    }
  }
  EXPECT_GT(freed, cases / 3) << freed << " of " << cases;
}

}  // namespace

namespace {

// A value typed beyond the spin editor's limits is pulled into them as the
// focus leaves the editor; that change is told to OnEditChange, whose
// handler may free the grid: the leaving ends there. The focus leaves for
// another cell (a click) or for another control of the form; whole and
// float spins, above and below their limits.
TEST_F(GridCellEditors, AValuePulledIntoItsLimitsOnLeavingWhoseChangeFreesTheGridEndsTheLeaving) {
  const struct {
    TEditorType Kind;
    const char* Typed;
  } cases[] = {{edSpinEdit, "500"}, {edSpinEdit, "-7"}, {edFloatSpinEdit, "250.5"}, {edFloatSpinEdit, "-3.5"}};
  int reached = 0;
  for (const auto& tc : cases) {
    for (const bool toOtherControl : {false, true}) {
      SCOPED_TRACE(QStringLiteral("%1 typed, then %2").arg(tc.Typed, toOtherControl ? "another control" : "a click on another cell").toStdString());
      Restart(tc.Kind, u"5"_qs);
      auto* other = new TEdit(Form());
      other->SetParent(Form());
      other->SetBounds(600, 10, 80, 24);
      Key(VK_F2);
      vcltest::Pump();
      TGridSpin* spin = Grid->SpinEdit();
      ASSERT_TRUE(spin->Visible());
      spin->SelectAll();
      Type(QString::fromLatin1(tc.Typed));
      vcltest::Pump();
      ASSERT_EQ(spin->Text(), QString::fromLatin1(tc.Typed));
      QStringList told;
      Grid->OnEditChange = [&](TObject*, int, int, const QString& Value) {
        told << Value;
        Grid.reset();
      };
      const TComponentGuard alive(spin);
      if (toOtherControl) {
        other->SetFocus();
      } else {
        const TPoint p = Centre(3, 3);
        vcltest::Click(Grid.get(), p.X, p.Y);
      }
      vcltest::Pump();
      if (!told.isEmpty()) {
        EXPECT_FALSE(alive);
        EXPECT_EQ(told.size(), 1);
      }
      if (!told.isEmpty()) ++reached;
    }
  }
  // The pulled value is told (the leaving reaches the handler).
  EXPECT_GT(reached, 0);
}

}  // namespace

namespace {

// The focus leaving a control editor for another control closes it and
// stores its value; the handlers that run (the validation, the cell
// changes, the end of the edit) may free the grid and the editor with it:
// the leaving ends there. Every control editor kind, each of the handlers.
TEST_F(GridCellEditors, LeavingAControlEditorWhoseStoringFreesTheGridEndsTheLeaving) {
  const struct {
    TEditorType Kind;
    const char* Cell;
    const char* Typed;  // replaces the editor's text; empty: left as opened
  } kinds[] = {{edSpinEdit, "5", "7"},      {edFloatSpinEdit, "1.5", "2.5"}, {edComboEdit, "alpha", "be"},
               {edEditBtn, "ab", "cd"},     {edUnitEditBtn, "3", "4"},       {edDateEdit, "05.03.2024", ""},
               {edCheckBox, "", ""},        {edButton, "", ""},              {edDateTimeEdit, "05.03.2024 10:30:00", ""}};
  const QStringList events = {u"OnCellValidate"_qs, u"OnCellsChanged"_qs, u"OnEditCellDone"_qs,
                              u"OnEditingDone"_qs};
  int reached = 0;
  for (const auto& kind : kinds) {
    for (const QString& event : events) {
      SCOPED_TRACE(QStringLiteral("kind %1, %2 frees the grid").arg(int(kind.Kind)).arg(event).toStdString());
      Restart(kind.Kind, QString::fromLatin1(kind.Cell));
      auto* other = new TEdit(Form());
      other->SetParent(Form());
      other->SetBounds(600, 10, 80, 24);
      Key(VK_F2);
      vcltest::Pump();
      TWinControl* editor = Shown();
      if (!editor) continue;  // (a kind that opens no control on F2)
      if (*kind.Typed) {
        Type(QString::fromLatin1(kind.Typed));
        vcltest::Pump();
      }
      bool once = false;
      auto freeGrid = [&](const QString& Event) {
        if (Event != event || once) return;
        once = true;
        Grid.reset();
      };
      Grid->OnCellValidate = [&](TObject*, int, int, QString&, bool&) { freeGrid(events[0]); };
      Grid->OnCellsChanged = [&](TObject*, TRect) { freeGrid(events[1]); };
      Grid->OnEditCellDone = [&](TObject*, int, int) { freeGrid(events[2]); };
      Grid->OnEditingDone = [&](TObject*) { freeGrid(events[3]); };
      const TComponentGuard alive(editor);
      int exits = 0;
      editor->OnExit = [&](TObject*) { ++exits; };
      other->SetFocus();
      // Freed within the leaving (not by a message the grid posted for
      // later): the editor's own leaving goes no further.
      const bool freedInLeaving = once;
      vcltest::Pump();
      if (freedInLeaving) {
        ++reached;
        EXPECT_FALSE(alive);
        EXPECT_EQ(exits, 0) << "the freed editor told of its leaving";
      }
    }
  }
  EXPECT_GT(reached, 4);
}

}  // namespace

namespace {

// A value the program rejected stays in the text editor on its cell (left
// by Enter, or for another control: the editor comes back with it); then
// the program gives the grid itself the focus, no press on it: the
// rejected text does not stay in the cell, the next click on another cell
// selects that cell with no editor reopened on the cell edited before, and
// Escape there puts nothing back. The text kinds; the value rejected at
// Enter, or as the focus went to another control; the grid focused at
// once, or after a search in the search footer (its edit focused, Enter).
TEST_F(GridCellEditors, ARejectedTextLeftAsTheGridTakesTheFocusStaysOutOfItsCell) {
  int cases = 0;
  for (const TEditorType kind : {edNormal, edPassword, edNumeric, edUpperCase}) {
    for (const bool rejectedByEnter : {true, false}) {
      for (const bool search : {false, true}) {
        SCOPED_TRACE(QStringLiteral("kind %1, rejected %2, the grid focused %3")
                         .arg(int(kind))
                         .arg(rejectedByEnter ? u"at Enter"_qs : u"as the focus left"_qs,
                              search ? u"after a search"_qs : u"at once"_qs)
                         .toStdString());
        Restart(kind, u"12"_qs);
        Grid->SearchFooter()->SetVisible(true);
        auto* other = new TEdit(Form());
        other->SetParent(Form());
        other->SetBounds(690, 10, 8, 24);
        vcltest::Pump();
        Reject = true;
        const TPoint p = Centre(1, 1);
        vcltest::DblClick(Grid.get(), p.X, p.Y);
        vcltest::Pump();
        ASSERT_TRUE(Grid->NormalEdit() && Grid->NormalEdit()->Visible());
        Key(VK_END);
        Type(u"3"_qs);
        if (rejectedByEnter) Key(VK_RETURN);
        else vcltest::Click(other, 3, 3);
        vcltest::Pump();
        ASSERT_TRUE(Grid->NormalEdit()->Visible());
        ASSERT_EQ(Grid->NormalEdit()->Text(), u"123"_qs);
        if (search) {
          TSearchPanel* panel = Grid->SearchPanel();
          ASSERT_NE(panel, nullptr);
          panel->Edit()->SetFocus();
          vcltest::Pump();
          Key(VK_RETURN);
          vcltest::Pump();
        }
        Grid->SetFocus();
        vcltest::Pump();
        ++cases;
        EXPECT_EQ(Grid->Cells(1, 1), u"12"_qs) << Events.join(u" | ").toStdString();
        ClickCell(3, 3);
        EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(3, 3)) << Events.join(u" | ").toStdString();
        EXPECT_FALSE(Grid->EditMode());
        EXPECT_EQ(Grid->Cells(1, 1), u"12"_qs) << Events.join(u" | ").toStdString();
        Key(VK_ESCAPE);
        vcltest::Pump();
        EXPECT_EQ(Grid->Cells(1, 1), u"12"_qs);
        EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(3, 3));
        Reject = false;
      }
    }
  }
  EXPECT_EQ(cases, 16);
}

}  // namespace

namespace {

// With AlwaysValidate the program hears of every edit of a cell, changed
// or not: an editor of every kind of the table, opened and left as it
// was, is validated once, whether Enter ends the edit or the focus goes to
// another control of the form, and the next click on another cell selects
// it. Refused as the focus leaves, the cell stays as it was.
TEST_F(GridCellEditors, AlwaysValidateHearsOfAnEditorLeftUnchangedByEveryWayOut) {
  const char* const wayNames[] = {"Enter", "another control", "another control, refused"};
  int cases = 0;
  for (const TKindCase& kc : KindCases()) {
    for (const int way : {0, 1, 2}) {
      SCOPED_TRACE(QStringLiteral("%1, left by %2").arg(QString::fromLatin1(kc.Name), QString::fromLatin1(wayNames[way]))
                       .toStdString());
      Restart(kc.Kind, kc.Cell);
      Grid->SetAlwaysValidate(true);
      Reject = way == 2;
      auto* other = new TEdit(Form());
      other->SetParent(Form());
      other->SetBounds(690, 10, 8, 24);
      vcltest::Pump();
      ClickCell(1, 1);
      ASSERT_EQ(Shown(), kc.Editor(*Grid));
      if (way == 0) Key(VK_RETURN);
      else vcltest::Click(other, 3, 3);
      vcltest::Pump();
      ClickCell(3, 3);
      ++cases;
      EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(3, 3)) << Events.join(u" | ").toStdString();
      EXPECT_EQ(Grid->Cells(1, 1), kc.Cell);
      EXPECT_EQ(Events.filter(u"validate 1,1"_qs).size(), 1) << Events.join(u" | ").toStdString();
      EXPECT_EQ(Events.count(u"done"_qs), 1) << Events.join(u" | ").toStdString();
      Reject = false;
    }
  }
  EXPECT_EQ(cases, int(KindCases().size()) * 3);
}

}  // namespace

namespace {

// With editing on a double click only, an editor of every kind of the
// table opened by a double click and changed ends its edit as the focus
// goes to another control of the form, with the value accepted, refused
// as it is left, or refused at Enter and then left: a single click on
// another cell of the column then opens no editor, a double click does.
TEST_F(GridCellEditors, AnEditorLeftForAnotherControlKeepsEditingOnADoubleClickOnly) {
  enum TWay { wAccepted, wRefusedAsLeft, wRefusedAtEnter };
  const char* const wayNames[] = {"accepted", "refused as it is left", "refused at Enter, then left"};
  int cases = 0;
  for (const TKindCase& kc : KindCases()) {
    for (const TWay way : {wAccepted, wRefusedAsLeft, wRefusedAtEnter}) {
      // (Enter closes the check box whatever the validation says.)
      if (way == wRefusedAtEnter && kc.Kind == edCheckBox) continue;
      SCOPED_TRACE(QStringLiteral("%1, %2").arg(QString::fromLatin1(kc.Name), QString::fromLatin1(wayNames[way]))
                       .toStdString());
      Restart(kc.Kind, kc.Cell);
      Grid->MouseActions()->SetEditOnDblClickOnly(true);
      auto* other = new TEdit(Form());
      other->SetParent(Form());
      other->SetBounds(690, 10, 8, 24);
      vcltest::Pump();
      const TPoint p = Centre(1, 1);
      vcltest::DblClick(Grid.get(), p.X, p.Y);
      vcltest::Pump();
      ASSERT_EQ(Shown(), kc.Editor(*Grid));
      kc.Use();
      vcltest::Pump();
      Reject = way != wAccepted;
      if (way == wRefusedAtEnter) {
        Key(VK_RETURN);
        vcltest::Pump();
        ASSERT_EQ(Shown(), kc.Editor(*Grid)) << "refused at Enter";
      }
      vcltest::Click(other, 3, 3);
      vcltest::Pump();
      Reject = false;
      ASSERT_TRUE(other->Focused());
      ASSERT_EQ(Shown(), nullptr);
      EXPECT_EQ(Grid->Cells(1, 1), way == wAccepted ? kc.Used : kc.Cell);
      EXPECT_TRUE(Grid->MouseActions()->EditOnDblClickOnly());
      ClickCell(1, 3);
      ++cases;
      EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(1, 3));
      EXPECT_EQ(Shown(), nullptr) << "a single click: " << Events.join(u" | ").toStdString();
      EXPECT_FALSE(Grid->EditMode()) << "a single click";
      const TPoint q = Centre(1, 4);
      vcltest::DblClick(Grid.get(), q.X, q.Y);
      vcltest::Pump();
      EXPECT_EQ(Shown(), kc.Editor(*Grid)) << "a double click: " << Events.join(u" | ").toStdString();
    }
  }
  EXPECT_EQ(cases, int(KindCases().size()) * 3 - 1);
}

}  // namespace

namespace {

// The editor's own windows keep the edit going: an item clicked in the
// open list of the combo, and a window of the program's opened by the
// button of the edit with a button, which takes the focus and closes
// again with a value for the editor. Nothing is validated until Enter,
// which stores the value once. With the editor's text typed in first, or
// not.
TEST_F(GridCellEditors, TheEditorsOwnListAndAWindowOpenedByItsButtonKeepTheEditGoing) {
  int cases = 0;
  for (const bool typedFirst : {false, true}) {
    SCOPED_TRACE(typedFirst ? "typed in first" : "nothing typed first");
    {
      SCOPED_TRACE("the combo's list");
      Restart(edComboEdit, u"beta"_qs);
      ClickCell(1, 1);
      ASSERT_EQ(Shown(), Grid->Combobox());
      if (typedFirst) {
        Key(VK_END);
        Type(u"x"_qs);
      }
      Key(VK_DOWN, TShiftState{ssAlt});
      vcltest::Pump();
      QWidget* popup = QApplication::activePopupWidget();
      ASSERT_NE(popup, nullptr);
      auto* view = popup->findChild<QAbstractItemView*>();
      ASSERT_NE(view, nullptr);
      const QRect item = view->visualRect(view->model()->index(2, 0));
      vcltest::ClickWidget(view->viewport(), item.center().x(), item.center().y());
      vcltest::Pump();
      ++cases;
      EXPECT_EQ(Shown(), Grid->Combobox());
      EXPECT_TRUE(Grid->EditMode());
      EXPECT_EQ(Grid->Combobox()->Text(), u"gamma"_qs);
      EXPECT_TRUE(Events.isEmpty()) << Events.join(u" | ").toStdString();
      Key(VK_RETURN);
      vcltest::Pump();
      EXPECT_EQ(Grid->Cells(1, 1), u"gamma"_qs);
      EXPECT_EQ(Events, QStringList({u"validate 1,1 gamma"_qs, u"done"_qs, u"cell done 1,1"_qs}));
    }
    {
      SCOPED_TRACE("the edit's button");
      Restart(edEditBtn, u"abc"_qs);
      auto* window = new TForm(Form());
      window->SetBounds(100, 100, 200, 100);
      auto* field = new TEdit(window);
      field->SetParent(window);
      bool focused = false;
      Grid->OnEllipsClick = [&](TObject*, int, int, QString& S) {
        ASSERT_TRUE(vcltest::ShowAndActivate(window));
        field->SetFocus();
        vcltest::Pump();
        Type(u"q"_qs);
        focused = field->Focused();
        window->Hide();
        ASSERT_TRUE(vcltest::ShowAndActivate(Form()));
        vcltest::Pump();
        S = u"picked"_qs;
      };
      ClickCell(1, 1);
      ASSERT_EQ(Shown(), Grid->BtnEdit());
      if (typedFirst) {
        Key(VK_END);
        Type(u"d"_qs);
      }
      TKsgEditButton* button = Grid->BtnEdit()->Button();
      vcltest::Click(button, button->Width() / 2, button->Height() / 2);
      vcltest::Pump();
      ++cases;
      EXPECT_TRUE(focused) << "the window took the focus";
      EXPECT_EQ(Shown(), Grid->BtnEdit());
      EXPECT_TRUE(Grid->EditMode());
      EXPECT_EQ(Grid->BtnEdit()->Text(), u"picked"_qs);
      EXPECT_TRUE(Events.isEmpty()) << Events.join(u" | ").toStdString();
      Key(VK_RETURN);
      vcltest::Pump();
      EXPECT_EQ(Grid->Cells(1, 1), u"picked"_qs);
      EXPECT_EQ(Events, QStringList({u"validate 1,1 picked"_qs, u"done"_qs, u"cell done 1,1"_qs}));
    }
  }
  EXPECT_EQ(cases, 4);
}

}  // namespace

namespace {

// A value the program rejected stays in the text editor on its cell (left
// by Enter); then a press on the grid that moves no current cell (a column
// header, a row header, the corner, the grid below its last row) takes the
// focus: the rejected text does not stay in the cell, the edit is over,
// the next click on another cell selects that cell and Escape there puts
// nothing back. A press on another cell is the move that validates the
// value again and is refused. The text kinds, each press.
TEST_F(GridCellEditors, ARejectedTextLeftByAPressThatMovesNoCellStaysOutOfItsCell) {
  const struct {
    const char* Name;
    int Col, Row;  // the cell pressed; a row of -1: below the last row
    bool Moves;
  } presses[] = {
      {"a column header", 3, 0, false},
      {"a row header", 0, 3, false},
      {"the corner", 0, 0, false},
      {"below the last row", 3, -1, false},
      {"another cell", 3, 3, true},
  };
  int cases = 0;
  for (const TEditorType kind : {edNormal, edPassword, edNumeric, edUpperCase}) {
    for (const auto& press : presses) {
      SCOPED_TRACE(QStringLiteral("kind %1, a press on %2").arg(int(kind)).arg(QString::fromLatin1(press.Name)).toStdString());
      Restart(kind, u"12"_qs);
      Reject = true;
      const TPoint p = Centre(1, 1);
      vcltest::DblClick(Grid.get(), p.X, p.Y);
      vcltest::Pump();
      ASSERT_TRUE(Grid->NormalEdit() && Grid->NormalEdit()->Visible());
      Key(VK_END);
      Type(u"3"_qs);
      Key(VK_RETURN);
      vcltest::Pump();
      ASSERT_TRUE(Grid->NormalEdit()->Visible());
      ASSERT_EQ(Grid->NormalEdit()->Text(), u"123"_qs);
      TPoint at = press.Row >= 0 ? Centre(press.Col, press.Row) : Centre(press.Col, Grid->RowCount() - 1);
      if (press.Row < 0) at.Y = Grid->ClientHeight() - 4;
      ASSERT_LT(Grid->CellRect(press.Col, Grid->RowCount() - 1).Bottom, Grid->ClientHeight() - 4);
      vcltest::Click(Grid.get(), at.X, at.Y);
      vcltest::Pump();
      ++cases;
      if (press.Moves) {
        // Refused: the editor stays on its cell with the text.
        EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(1, 1));
        EXPECT_TRUE(Grid->EditMode());
        Reject = false;
        continue;
      }
      EXPECT_EQ(Grid->Cells(1, 1), u"12"_qs) << Events.join(u" | ").toStdString();
      EXPECT_FALSE(Grid->EditMode());
      Reject = false;
      Events.clear();
      ClickCell(3, 4);
      EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(3, 4)) << Events.join(u" | ").toStdString();
      EXPECT_FALSE(Grid->EditMode());
      EXPECT_EQ(Grid->Cells(1, 1), u"12"_qs) << Events.join(u" | ").toStdString();
      Key(VK_ESCAPE);
      vcltest::Pump();
      EXPECT_EQ(Grid->Cells(1, 1), u"12"_qs) << "Escape on the grid";
      EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(3, 4));
    }
  }
  EXPECT_EQ(cases, 4 * 5);
}

}  // namespace

// The edits with a button, their button clicked where it is drawn: the
// editor's own OnClickBtn, and OnEditChange told of the text OnEllipsClick
// gives, may free the grid or its form; the click ends there.
TEST(GridEditButtonClick, AHandlerThatFreesTheGridOrItsFormEndsTheClick) {
  enum class THandler { OwnClick, EditChange };
  const struct {
    TEditorType Kind;
    const char* Name;
  } kinds[] = {{edEditBtn, "the edit with a button"}, {edUnitEditBtn, "the unit edit"}};
  int cases = 0;
  for (const auto& kind : kinds) {
    for (const THandler handler : {THandler::OwnClick, THandler::EditChange}) {
      for (const bool freeForm : {false, true}) {
        SCOPED_TRACE(
            QStringLiteral("%1, %2 frees %3")
                .arg(QString::fromLatin1(kind.Name),
                     handler == THandler::OwnClick ? QStringLiteral("its OnClickBtn") : QStringLiteral("OnEditChange"),
                     freeForm ? QStringLiteral("the form") : QStringLiteral("the grid"))
                .toStdString());
        auto* form = new TForm(nullptr);
        const TComponentGuard formAlive(form);
        form->SetBounds(40, 40, 420, 240);
        auto* grid = new TKitStringGrid(form);
        grid->SetParent(form);
        grid->SetBounds(10, 10, 380, 180);
        grid->SetColCount(3);
        grid->SetRowCount(4);
        grid->SetOptions(grid->Options() + TGridOptions{goEditing});
        grid->SetDefaultEditor(kind.Kind);
        grid->SetCells(1, 1, QStringLiteral("7 m"));
        TStringList units;
        units.SetCommaText(QStringLiteral("m,km"));
        grid->BtnUnitEdit()->SetUnits(&units);
        ASSERT_TRUE(vcltest::ShowAndActivate(form));
        grid->SetFocus();
        grid->FocusCell(1, 1);
        vcltest::Pump();
        Key(VK_F2);
        vcltest::Pump();
        KsgEdit::TKsgEditBtn* editor =
            kind.Kind == edEditBtn ? static_cast<KsgEdit::TKsgEditBtn*>(grid->BtnEdit()) : grid->BtnUnitEdit();
        ASSERT_TRUE(editor->Visible());
        ASSERT_TRUE(editor->Button() && editor->Button()->Button());
        TControl* button = editor->Button()->Button();
        const TComponentGuard alive(grid);
        auto doFree = [form, grid, freeForm, done = std::make_shared<bool>(false)] {
          if (*done) return;
          *done = true;
          if (freeForm) delete form;
          else delete grid;
        };
        if (handler == THandler::OwnClick) {
          editor->OnClickBtn = [doFree](TObject*) { doFree(); };
        } else {
          grid->OnEllipsClick = [](TObject*, int, int, QString& S) { S = QStringLiteral("9 km"); };
          grid->OnEditChange = [doFree](TObject*, int, int, const QString&) { doFree(); };
        }
        testsupport::FakePopupMenus menus;
        menus.Choices = {QStringLiteral("km")};
        vcltest::Click(button, button->Width() / 2, button->Height() / 2);
        vcltest::Pump();
        EXPECT_FALSE(alive) << "the handler ran and freed the grid";
        if (formAlive) delete form;
        vcltest::Pump();
        ++cases;
      }
    }
  }
  EXPECT_EQ(cases, 8);
}

// The push button editor released where it is drawn: the button's own
// release and click events (a program's) may free the grid or its form;
// the release ends there, and OnButtonClick is told nothing.
TEST(GridEditButtonClick, TheButtonEditorsOwnEventsThatFreeTheGridOrItsFormEndTheRelease) {
  const char* const events[] = {"OnMouseUp", "OnClick"};
  int cases = 0;
  for (const char* event : events) {
    for (const bool freeForm : {false, true}) {
      SCOPED_TRACE(
          QStringLiteral("the button's %1 frees %2")
              .arg(QString::fromLatin1(event), freeForm ? QStringLiteral("the form") : QStringLiteral("the grid"))
              .toStdString());
      auto* form = new TForm(nullptr);
      const TComponentGuard formAlive(form);
      form->SetBounds(40, 40, 420, 240);
      auto* grid = new TKitStringGrid(form);
      grid->SetParent(form);
      grid->SetBounds(10, 10, 380, 180);
      grid->SetColCount(3);
      grid->SetRowCount(4);
      grid->SetOptions(grid->Options() + TGridOptions{goEditing});
      grid->SetDefaultEditor(edButton);
      grid->SetCells(1, 1, QStringLiteral("Go"));
      ASSERT_TRUE(vcltest::ShowAndActivate(form));
      grid->SetFocus();
      grid->FocusCell(1, 1);
      vcltest::Pump();
      Key(VK_F2);
      vcltest::Pump();
      TGridButton* button = grid->Btn();
      ASSERT_TRUE(button->Visible());
      const TComponentGuard alive(grid);
      auto doFree = [form, grid, freeForm, done = std::make_shared<bool>(false)] {
        if (*done) return;
        *done = true;
        if (freeForm) delete form;
        else delete grid;
      };
      int told = 0;
      grid->OnButtonClick = [&told](TObject*, int, int) { ++told; };
      if (QLatin1String(event) == QLatin1String("OnMouseUp")) {
        button->OnMouseUp = [doFree](TObject*, TMouseButton, TShiftState, int, int) { doFree(); };
      } else {
        button->OnClick = [doFree](TObject*) { doFree(); };
      }
      vcltest::Click(button, button->Width() / 2, button->Height() / 2);
      vcltest::Pump();
      EXPECT_FALSE(alive) << "the handler ran and freed the grid";
      EXPECT_EQ(told, 0) << "OnButtonClick of a freed grid";
      if (formAlive) delete form;
      vcltest::Pump();
      ++cases;
    }
  }
  EXPECT_EQ(cases, 4);
}

// The editor's text steps (the framework grid's OnGetEditText and
// OnSetEditText) name the cell as it is shown, right of a hidden column as
// anywhere, and each text the editor takes is told once: one typed
// character is one change, and the text an editor leaves with (by Enter, a
// click on another cell, or Escape putting the cell's text back) is no
// second change when it was told already.
TEST_F(GridCellEditors, TheEditorsTextStepsNameTheShownCellAndTellEachTextOnce) {
  struct TCase {
    TEditorType Kind;
    std::function<void()> Use;
    QString Stored;  // after Enter (empty: whatever the editor made of it)
  };
  const TCase cases[] = {
      {edNormal, [] { Type(u"3"_qs); }, u"73"_qs},
      {edNormal, [] { Key(VK_END), Type(u"34"_qs); }, u"734"_qs},
      {edNumeric, [] { Key(VK_END), Type(u"3"_qs); }, u"73"_qs},
      {edUpperCase, [] { Key(VK_END), Type(u"a"_qs); }, u"7A"_qs},
      {edEditBtn, [] { Key(VK_END), Type(u"3"_qs); }, u"73"_qs},
      {edComboEdit, [] { Key(VK_END), Type(u"3"_qs); }, u"73"_qs},
      {edTimeSpinEdit, [] { Key(VK_UP); }, QString()},
  };
  enum TLeave { lvEnter, lvClick, lvEscape };
  for (const TCase& c : cases) {
    for (const TLeave leave : {lvEnter, lvClick, lvEscape}) {
      SCOPED_TRACE(testing::Message() << "kind " << int(c.Kind) << ", "
                                      << (leave == lvEnter ? "Enter" : leave == lvClick ? "a click" : "Escape"));
      Restart(edNormal, u"one"_qs);
      Grid->HideColumn(2);  // real column 3 shows as column 2
      const QString start = c.Kind == edTimeSpinEdit ? u"10:00"_qs : u"7"_qs;
      Grid->SetCells(3, 1, start);
      Grid->OnGetEditorType = [&c](TObject*, int ACol, int, TEditorType& AEditor) {
        if (ACol == 3) AEditor = c.Kind;
      };
      Grid->FocusCell(2, 1);
      vcltest::Pump();
      QStringList gets, sets;
      Grid->OnGetEditText = [&gets](TObject*, int ACol, int ARow, QString& Value) {
        gets << QStringLiteral("%1,%2 %3").arg(ACol).arg(ARow).arg(Value);
      };
      Grid->OnSetEditText = [&sets](TObject*, int ACol, int ARow, const QString& Value) {
        sets << QStringLiteral("%1,%2 %3").arg(ACol).arg(ARow).arg(Value);
      };
      Key(VK_F2);
      vcltest::Pump();
      ASSERT_TRUE(Grid->EditMode());
      EXPECT_EQ(gets, QStringList{QStringLiteral("2,1 %1").arg(start)}) << "the editor asked once for its text";
      c.Use();
      vcltest::Pump();
      if (leave == lvClick) ClickCell(3, 3);
      else Key(leave == lvEnter ? VK_RETURN : VK_ESCAPE);
      vcltest::Pump();
      ASSERT_FALSE(Grid->EditMode());
      const QString stored = leave == lvEscape ? start : c.Stored.isEmpty() ? Grid->Cells(3, 1) : c.Stored;
      EXPECT_EQ(Grid->Cells(3, 1), stored);
      if (leave != lvEscape) {
        EXPECT_NE(stored, start);
        ASSERT_FALSE(sets.isEmpty()) << "the new text is told";
        EXPECT_EQ(sets.last(), QStringLiteral("2,1 %1").arg(stored));
      }
      for (const QString& s : sets) EXPECT_TRUE(s.startsWith(u"2,1 "_qs)) << s.toStdString();
      for (qsizetype i = 1; i < sets.size(); ++i)
        EXPECT_NE(sets[i], sets[i - 1]) << "told twice: " << sets.join(u" | "_qs).toStdString();
      EXPECT_EQ(Grid->Cells(2, 1), u"c2r1"_qs) << "the hidden column keeps its cell";
    }
  }
}

// Walking out of an editor with the caret closes it, and the program's
// OnEditingDone may free the editor there: the walk goes on with the grid
// alone (the text in its cell, the next column current), touching nothing
// of the freed editor (a memory checker's run sees no read of it).
TEST_F(GridCellEditors, WalkingOutGoesOnWhenOnEditingDoneFreesTheEditor) {
  const struct {
    const char* Name;
    TEditorType Kind;
    std::function<TWinControl*(TKitStringGrid&)> Editor;
  } cases[] = {
      {"combo", edComboEdit, [](TKitStringGrid& G) -> TWinControl* { return G.Combobox(); }},
      {"edit with button", edEditBtn, [](TKitStringGrid& G) -> TWinControl* { return G.BtnEdit(); }},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Restart(tc.Kind, u"beta"_qs);
    Grid->Navigation()->SetCursorWalkEditor(true);
    int freed = 0;
    Grid->OnEditingDone = [this, &tc, &freed](TObject*) {
      if (freed++ == 0) delete tc.Editor(*Grid);
    };
    Key(VK_F2);
    Key(VK_END);
    Type(u"x"_qs);
    vcltest::Pump();
    Key(VK_RIGHT);
    vcltest::Pump();
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(Grid->Cells(1, 1), u"betax"_qs);
    EXPECT_EQ(Grid->Col(), 2);
    EXPECT_EQ(Grid->Row(), 1);
  }
}
