// The search footer at work: typing finds as the text changes (the first
// match current, the counter, the error colours of a failed search), find
// next and previous step through the matches and start over past the ends
// as OnSearchFooterSearchEnd allows, a search column restricts every step,
// the narrow-down footer filters the rows while typing and shows them all
// again when closed, and the settings applied again while the footer shows
// keep the edit telling whether its text was found.

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridSearchControls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/harness/Harness.h"
#include "tests/support/TestSupport.h"

namespace {

// A shown grid with a visible search footer. Column 1 names, column 2
// towns; in column order "ann" is in (1,1), (1,3), (1,5), (1,6) and (2,4).
class SearchFooterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(10, 10, 660, 320);
    Grid = Create<TKitStringGrid>(Form.get());
    Grid->SetBounds(0, 0, 600, 260);
    Grid->SetColCount(3);
    Grid->SetRowCount(8);
    const QStringList names{u"Ann Lee"_qs, u"Bob Ray"_qs, u"Ann Cole"_qs, u"Cid Moe"_qs,
                            u"ann Fox"_qs, u"Dee Ann"_qs, u"Eve Sun"_qs};
    const QStringList towns{u"Leeds"_qs, u"York"_qs, u"Bath"_qs, u"Annecy"_qs, u"Wells"_qs, u"Hull"_qs, u"Ely"_qs};
    for (int r = 1; r < 8; ++r) {
      Grid->SetCells(1, r, names[r - 1]);
      Grid->SetCells(2, r, towns[r - 1]);
    }
    Grid->SearchFooter()->SetShowResults(true);
    Grid->SetParent(Form.get());
    Grid->SearchFooter()->SetVisible(true);
    ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
    vcltest::Pump();
    Panel = Grid->SearchPanel();
    ASSERT_TRUE(Panel->HandleAllocated());
  }
  void TearDown() override { Form.reset(); }

  QString Current() const { return QStringLiteral("%1,%2").arg(Grid->Col()).arg(Grid->Row()); }
  QString Counter() const { return Panel->ResultLabel()->Caption(); }

  std::unique_ptr<TForm> Form;
  TKitStringGrid* Grid = nullptr;
  TSearchPanel* Panel = nullptr;
};

}  // namespace

TEST_F(SearchFooterTest, TypingFindsTheFirstMatchAndCounts) {
  QStringList actions;
  Grid->OnSearchFooterAction = [&](TObject*, const QString& Value, int ACol, int ARow, TSearchAction Action) {
    actions << QStringLiteral("%1 %2,%3 %4").arg(Value).arg(ACol).arg(ARow).arg(int(Action));
  };
  Panel->Edit()->SetFocus();
  // Each keystroke searches again from the top; the current cell follows.
  const struct {
    const char* Typed;
    const char* Current;
    const char* Counter;
  } steps[] = {
      {"a", "1,1", "(1 of 7)"},   // five names, Bath and Annecy
      {"n", "1,1", "(1 of 5)"},   // "an": four names and Annecy
      {"n", "1,1", "(1 of 5)"},   // "ann"
      {" c", "1,3", "(1 of 1)"},  // "ann c"
  };
  QString text;
  for (const auto& s : steps) {
    vcltest::Type(QString::fromLatin1(s.Typed));
    text += QString::fromLatin1(s.Typed);
    EXPECT_EQ(Panel->EditText(), text);
    EXPECT_EQ(Current(), QString::fromLatin1(s.Current)) << text.toStdString();
    EXPECT_EQ(Grid->SearchFooter()->ResultPos(), 1) << text.toStdString();
    EXPECT_EQ(Counter(), QString::fromLatin1(s.Counter)) << text.toStdString();
    EXPECT_EQ(Panel->Edit()->Color(), Grid->SearchFooter()->SearchColor());
  }
  EXPECT_EQ(actions.last(), QStringLiteral("ann c 1,3 %1").arg(int(saFindFirst)));
  EXPECT_TRUE(Panel->Edit()->Focused()) << "the typing goes on in the edit";
}

TEST_F(SearchFooterTest, AFailedSearchShowsInTheErrorColoursUntilCleared) {
  Grid->SearchFooter()->SetSearchErrorColor(clRed);
  Grid->SearchFooter()->SetSearchErrorTextColor(clWhite);
  Grid->SetCol(2);
  Grid->SetRow(5);
  Panel->SetEditText(u"zzz"_qs);
  EXPECT_EQ(Grid->SearchFooter()->ResultPos(), -1);
  EXPECT_EQ(Grid->SearchFooter()->ResultTot(), 0);
  EXPECT_EQ(Counter(), QString());
  EXPECT_EQ(Panel->Edit()->Color(), clRed);
  EXPECT_EQ(Panel->Edit()->TextColor(), clWhite);
  EXPECT_EQ(Current(), u"2,5"_qs) << "no match leaves the current cell";
  // A text that matches again restores the colours; so does clearing.
  Panel->SetEditText(u"ely"_qs);
  EXPECT_EQ(Panel->Edit()->Color(), Grid->SearchFooter()->SearchColor());
  EXPECT_EQ(Current(), u"2,7"_qs);
  Panel->SetEditText(u"zzz"_qs);
  Panel->SetEditText(QString());
  EXPECT_EQ(Panel->Edit()->Color(), Grid->SearchFooter()->SearchColor());
  EXPECT_EQ(Panel->Edit()->TextColor(), Grid->SearchFooter()->SearchTextColor());
  EXPECT_FALSE(Panel->ForwardButton()->Enabled());
  EXPECT_FALSE(Panel->BackwardButton()->Enabled());
}

TEST_F(SearchFooterTest, FindNextAndPreviousStepThroughTheMatches) {
  Panel->SetEditText(u"ann"_qs);
  ASSERT_EQ(Counter(), u"(1 of 5)"_qs);
  int asked = 0;
  bool answer = true;
  Grid->OnSearchFooterSearchEnd = [&](TObject*, bool& Continue) {
    ++asked;
    Continue = answer;
  };
  // Forward with the buttons and Enter, backward with Ctrl+Enter.
  const struct {
    bool Backward;
    const char* Current;
    const char* Counter;
    int Asked;
  } steps[] = {
      {false, "1,3", "(2 of 5)", 0}, {false, "1,5", "(3 of 5)", 0}, {false, "1,6", "(4 of 5)", 0},
      {false, "2,4", "(5 of 5)", 0}, {false, "1,1", "(1 of 5)", 1},  // past the last: start over
      {true, "2,4", "(5 of 5)", 2},                                  // before the first: from the end
      {true, "1,6", "(4 of 5)", 2},
  };
  int i = 0;
  for (const auto& s : steps) {
    if (s.Backward) {
      Panel->Edit()->SetFocus();
      vcltest::Key(VK_RETURN, TShiftState{ssCtrl});
    } else if (i % 2 == 0) {
      vcltest::Click(Panel->ForwardButton(), 10, 10);
    } else {
      Panel->Edit()->SetFocus();
      vcltest::Key(VK_RETURN);
    }
    EXPECT_EQ(Current(), QString::fromLatin1(s.Current)) << "step " << i;
    EXPECT_EQ(Counter(), QString::fromLatin1(s.Counter)) << "step " << i;
    EXPECT_EQ(asked, s.Asked) << "step " << i;
    ++i;
  }
  // Answering no past the end: nothing current changes, the counter stays.
  Grid->SearchFooterFindNext();  // (5 of 5)
  ASSERT_EQ(Counter(), u"(5 of 5)"_qs);
  answer = false;
  Grid->SearchFooterFindNext();
  EXPECT_EQ(Grid->SearchCell.X, -1);
  EXPECT_EQ(Grid->SearchCell.Y, -1);
  EXPECT_EQ(Current(), u"2,4"_qs);
  EXPECT_EQ(Counter(), u"(5 of 5)"_qs);
}

TEST_F(SearchFooterTest, ASearchColumnRestrictsEveryStep) {
  Grid->SearchFooter()->SetSearchColumn(2);
  Grid->SearchFooter()->SetSearchDirection(sdLeftRight);
  Panel->SetEditText(u"e"_qs);
  // Leeds, Annecy, Wells and Ely in column 2; the names' e's do not count.
  EXPECT_EQ(Counter(), u"(1 of 4)"_qs);
  EXPECT_EQ(Current(), u"2,1"_qs);
  QStringList visited;
  for (int k = 0; k < 4; ++k) {
    Grid->SearchFooterFindNext();
    visited << Current();
  }
  EXPECT_EQ(visited, (QStringList{u"2,4"_qs, u"2,5"_qs, u"2,7"_qs, u"2,1"_qs}));
}

TEST_F(SearchFooterTest, NarrowDownFiltersWhileTypingAndClosingShowsEveryRow) {
  Grid->SearchFooter()->SetSearchType(stNarrowDown);
  Grid->UpdateSearchFooter();
  EXPECT_FALSE(Panel->ForwardButton()->Visible());
  EXPECT_FALSE(Panel->HiliteButton()->Visible());
  const auto shown = [&] {
    QStringList out;
    for (int r = 1; r < Grid->RowCount(); ++r) out << Grid->Cells(1, r);
    return out;
  };
  Panel->SetEditText(u"ann"_qs);
  EXPECT_EQ(shown(), (QStringList{u"Ann Lee"_qs, u"Ann Cole"_qs, u"Cid Moe"_qs, u"ann Fox"_qs, u"Dee Ann"_qs}))
      << "Cid Moe's row holds Annecy";
  Panel->SetEditText(u"ann "_qs);
  EXPECT_EQ(shown(), (QStringList{u"Ann Lee"_qs, u"Ann Cole"_qs, u"ann Fox"_qs}));
  // The whole row matches in any case; in a search column match case
  // keeps the rows with the exact case.
  Panel->SetMatchCase(true);
  Panel->SetEditText(u"Ann"_qs);
  EXPECT_EQ(shown(), (QStringList{u"Ann Lee"_qs, u"Ann Cole"_qs, u"Cid Moe"_qs, u"ann Fox"_qs, u"Dee Ann"_qs}));
  Panel->SetEditText(QString());
  EXPECT_EQ(Grid->RowCount(), 8) << "an empty text shows every row";
  Grid->SearchFooter()->SetSearchColumn(1);
  Panel->SetEditText(u"Ann "_qs);
  EXPECT_EQ(shown(), (QStringList{u"Ann Lee"_qs, u"Ann Cole"_qs}));
  Panel->SetEditText(u"Ann"_qs);
  EXPECT_EQ(shown(), (QStringList{u"Ann Lee"_qs, u"Ann Cole"_qs, u"Dee Ann"_qs})) << "one character less";
  vcltest::Click(Panel->ExitButton(), 7, 7);
  EXPECT_FALSE(Grid->SearchFooter()->Visible());
  EXPECT_EQ(Grid->RowCount(), 8) << "every row is back";
  EXPECT_EQ(shown(), (QStringList{u"Ann Lee"_qs, u"Bob Ray"_qs, u"Ann Cole"_qs, u"Cid Moe"_qs, u"ann Fox"_qs,
                                  u"Dee Ann"_qs, u"Eve Sun"_qs}));
}

TEST_F(SearchFooterTest, AMatchFoundAmongHiddenRowsIsCurrentAtItsShownRow) {
  // Sixty rows, the first forty hidden: the match stands at real row 55,
  // shown at display row 15.
  Grid->SetRowCount(61);
  for (int r = 1; r < 61; ++r) Grid->SetCells(1, r, r == 55 ? u"needle"_qs : QStringLiteral("hay%1").arg(r));
  Grid->HideRows(1, 40);
  ASSERT_EQ(Grid->RealToDisplRow(55), 15);
  Grid->SearchFooter()->SetSearchHiddenRows(true);
  Grid->SetTopRow(1);
  Panel->SetEditText(u"needle"_qs);
  EXPECT_EQ(Grid->Row(), 15) << "the match's shown row is current";
  EXPECT_EQ(Grid->Cells(1, Grid->Row()), u"needle"_qs);
  EXPECT_LE(Grid->TopRow(), 15);
  EXPECT_GT(Grid->TopRow() + Grid->VisibleRowCount(), 15) << "and in view";
}

// Typing with SearchFromFocusCell goes on from the current cell as the same
// grid without its hidden row would: a row hidden above or below the
// current cell, with hidden rows searched or not, changes neither the match
// (the next one after the current cell, in the search direction) nor the
// cell the action names (a real row with hidden rows searched).
TEST_F(SearchFooterTest, TypingFromTheCurrentCellGoesOnFromItWhateverRowIsHidden) {
  struct TPlace {
    int Col, RealRow;
    const char* Text;
  };
  // The current cell (1, real 4) holds a match itself; the next match is
  // below it in its column, or right of it in its row.
  const TPlace places[] = {{1, 4, "zz self"}, {2, 3, "zz above right"}, {1, 6, "zz below"}, {2, 4, "zz right"}};
  const struct {
    const char* Name;
    int HiddenRow;  // real row hidden, 0: none
  } hides[] = {{"no row hidden", 0}, {"a row hidden above", 2}, {"a row hidden below", 5}};
  const struct {
    TSearchDirection Direction;
    const char* Next;
  } directions[] = {{sdTopBottom, "zz below"}, {sdLeftRight, "zz right"}};
  // (With ShowResults the first match is counted from the top.)
  Grid->SearchFooter()->SetShowResults(false);
  for (const auto& hide : hides)
    for (bool hiddenRows : {false, true})
      for (const auto& direction : directions) {
        const QString name = QStringLiteral("%1, hidden rows %2searched, direction %3")
                                 .arg(QString::fromLatin1(hide.Name))
                                 .arg(hiddenRows ? "" : "not ")
                                 .arg(int(direction.Direction));
        SCOPED_TRACE(name.toStdString());
        Panel->SetEditText(QString());
        Grid->UnHideRowsAll();
        Grid->SetRowCount(8);
        for (int c = 1; c < 3; ++c)
          for (int r = 1; r < 8; ++r) Grid->SetCells(c, r, QString());
        for (const TPlace& p : places) Grid->SetCells(p.Col, p.RealRow, QString::fromLatin1(p.Text));
        if (hide.HiddenRow > 0) Grid->HideRow(hide.HiddenRow);
        Grid->SearchFooter()->SetSearchFromFocusCell(true);
        Grid->SearchFooter()->SetSearchHiddenRows(hiddenRows);
        Grid->SearchFooter()->SetSearchDirection(direction.Direction);
        Grid->SetCol(1);
        Grid->SetRow(Grid->RealToDisplRow(4));
        ASSERT_EQ(Grid->Cells(1, Grid->Row()), u"zz self"_qs);
        QList<QPoint> told;
        Grid->OnSearchFooterAction = [&](TObject*, const QString&, int ACol, int ARow, TSearchAction) {
          told << QPoint(ACol, ARow);
        };
        Panel->SetEditText(u"zz"_qs);
        const QString next = QString::fromLatin1(direction.Next);
        EXPECT_EQ(Grid->Cells(Grid->RealColIndex(Grid->Col()), Grid->Row()), next) << "the current cell";
        ASSERT_EQ(told.size(), 1);
        const QPoint at = told.first();
        // The action's cell is read as its kind says: a real row with hidden
        // rows searched, else a display row.
        EXPECT_EQ(hiddenRows ? Grid->AllCells(Grid->RealColIndex(at.x()), at.y())
                             : Grid->Cells(Grid->RealColIndex(at.x()), at.y()),
                  next)
            << "the cell the action names";
        Grid->OnSearchFooterAction = nullptr;
      }
}

// Find next with a visible floating footer moves the view on a row only
// when the grid has a row to spare beyond the view and the fixed rows
// (VisibleRowCount + FixedRows + 1 < RowCount); a match on the last shown
// row of a grid just one row taller than that keeps the view.
TEST_F(SearchFooterTest, FindNextWithAFloatingFooterMovesTheViewOnlyWithARowToSpare) {
  Grid->SearchFooter()->SetAutoSearch(false);
  Grid->FloatingFooter()->SetVisible(true);
  for (int round = 0; round < 4; ++round) {
    Grid->SetRowCount(Grid->VisibleRowCount() + Grid->FixedRows() + 1);
    vcltest::Pump();
  }
  for (int extra : {0, 2}) {
    SCOPED_TRACE(extra == 0 ? "no row to spare" : "rows to spare");
    Grid->SetRowCount(Grid->VisibleRowCount() + Grid->FixedRows() + 1 + extra);
    vcltest::Pump();
    const int visible = Grid->VisibleRowCount();
    for (int r = 1; r < Grid->RowCount(); ++r) Grid->SetCells(1, r, QString());
    // The match on the last row the view shows.
    const int last = Grid->FixedRows() + visible - 1;
    Grid->SetCells(1, last, u"zz"_qs);
    Grid->SetTopRow(Grid->FixedRows());
    Grid->SetRow(Grid->FixedRows());
    Panel->SetEditText(extra == 0 ? u"zz"_qs : u"z"_qs);
    Grid->SearchFooterFindNext();
    ASSERT_EQ(Grid->Row(), last);
    if (extra == 0) EXPECT_EQ(Grid->TopRow(), Grid->FixedRows());
    else EXPECT_GT(Grid->TopRow(), Grid->FixedRows());
  }
}

// The footer's settings are applied again while it shows (a setting
// changed, nodes expanded or contracted, the grid grouped, a right-to-left
// grid resized): the edit keeps telling whether its text was found. A
// failed search stays in the error colours (a changed error colour shows),
// a found one in the normal colours (a changed normal colour shows).
TEST_F(SearchFooterTest, TheSettingsAppliedAgainKeepTellingWhetherTheTextWasFound) {
  TSearchFooter* settings = Grid->SearchFooter();
  settings->SetSearchErrorColor(clRed);
  settings->SetSearchErrorTextColor(clWhite);
  Grid->AddNode(2, 3);
  vcltest::Pump();
  const std::pair<const char*, std::function<void()>> passes[] = {
      {"a hint changed", [&] { settings->SetHintClose(u"Close the bar"_qs); }},
      {"the counter switched", [&] { settings->SetShowResults(!settings->ShowResults()); }},
      {"the colours changed",
       [&] {
         settings->SetSearchErrorColor(clMaroon);
         settings->SetSearchColor(clInfoBk);
       }},
      {"nodes contracted", [&] { Grid->ContractAll(); }},
      {"nodes expanded", [&] { Grid->ExpandAll(); }},
      {"the grid grouped", [&] { Grid->Group(2); }},
      {"a right-to-left grid resized",
       [&] {
         Grid->SetBiDiMode(bdRightToLeft);
         Grid->SetWidth(Grid->Width() - 20);
       }},
  };
  for (const auto& [name, pass] : passes) {
    SCOPED_TRACE(name);
    for (const bool found : {false, true}) {
      SCOPED_TRACE(found ? "found" : "not found");
      Panel->SetEditText(QString());
      Panel->SetEditText(found ? u"e"_qs : u"zzz"_qs);
      ASSERT_EQ(Grid->SearchFooter()->ResultPos(), found ? 1 : -1);
      pass();
      vcltest::Pump();
      EXPECT_EQ(Panel->Edit()->Color(), found ? settings->SearchColor() : settings->SearchErrorColor());
      EXPECT_EQ(Panel->Edit()->TextColor(), found ? settings->SearchTextColor() : settings->SearchErrorTextColor());
    }
  }
  // Emptied, the edit is in its normal colours again, and a pass keeps them.
  Panel->SetEditText(u"zzz"_qs);
  Panel->SetEditText(QString());
  settings->SetHintClose(u"Close"_qs);
  EXPECT_EQ(Panel->Edit()->Color(), settings->SearchColor());
  // A footer that narrows the rows down never searched: normal colours.
  Panel->SetEditText(u"zzz"_qs);
  settings->SetSearchType(stNarrowDown);
  EXPECT_EQ(Panel->Edit()->Color(), settings->SearchColor());
}

// Find next and previous read the cells as typing read them: with the
// footer's IgnoreHTML the letters of a cell's tags are no match (a cell
// showing "York" is not found for a "b" of its bold tag), with IgnoreAccents
// an accented letter is one (the counter typing gave counts it), so the
// steps visit exactly the matches typing counted, in search order.
TEST_F(SearchFooterTest, FindNextAndPreviousReadTheCellsAsTypingDid) {
  const struct {
    const char* Name;
    bool IgnoreAccents;
    const char* Cell;  // put in (2,2) over "York"
    const char* Typed;
    QStringList Matches;  // in column order, as typing counted them
  } cases[] = {
      {"tags ignored", false, "<b>York</b>", "b", {u"1,2"_qs, u"2,3"_qs}},
      {"accents ignored", true, "Y\u00f6rk", "o", {u"1,2"_qs, u"1,3"_qs, u"1,4"_qs, u"1,5"_qs, u"2,2"_qs}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(Grid->SearchFooter()->IgnoreHTML());
    Grid->SearchFooter()->SetIgnoreAccents(c.IgnoreAccents);
    Grid->SetCells(2, 2, QString::fromUtf8(c.Cell));
    Panel->SetEditText(QString());
    Panel->SetEditText(QString::fromLatin1(c.Typed));
    const int n = int(c.Matches.size());
    ASSERT_EQ(Counter(), QStringLiteral("(1 of %1)").arg(n));
    ASSERT_EQ(Current(), c.Matches[0]);
    // Forward once round and on to the first again, then back once round.
    for (int k = 1; k <= n; ++k) {
      Grid->SearchFooterFindNext();
      EXPECT_EQ(Current(), c.Matches[k % n]) << "next " << k;
      EXPECT_EQ(Counter(), QStringLiteral("(%1 of %2)").arg(k % n + 1).arg(n)) << "next " << k;
    }
    for (int k = 1; k <= n; ++k) {
      Grid->SearchFooterFindPrevious();
      EXPECT_EQ(Current(), c.Matches[(n - k) % n]) << "previous " << k;
      EXPECT_EQ(Counter(), QStringLiteral("(%1 of %2)").arg((n - k) % n + 1).arg(n)) << "previous " << k;
    }
  }
}
