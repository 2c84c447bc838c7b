// The editors of the control kinds, through the whole input path: every
// kind is opened by a click, by F2 and by a typed character, used, and
// committed by Enter, Tab and a click on another cell, or cancelled by
// Escape; the cell holds what the editor held, the events come in their
// order. Then the kinds' own rules: spin clamping, Home and End, combo
// wheel and completion, list preselection, the date bounds, the sign of a
// whole number, the time format kept in a copy.

#include <gtest/gtest.h>

#include <QStringList>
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

}  // namespace
