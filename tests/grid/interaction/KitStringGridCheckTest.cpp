// The cell checker: the base passes every text through; a descendant's
// corrections and marks are written back by CheckCell and CheckCells, a
// LastResult other than 1 stops a bulk check (StopCheck still runs), the
// current cell goes back with GotoCell, a freed checker is forgotten; and an
// edited value passes through it around the validation event.

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

#include "grid/interaction/KitStringGridCheck.h"
#include "grid/model/KitGrid.h"
#include "platform/vcl/Forms.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/harness/Harness.h"

using gridtest::NewGrid;

namespace {

// Upper-cases (Correct), marks the word "bad" (MarkError) and stops after
// the cell StopAt.
class TUpperChecker : public TKitStringGridCheck {
 public:
  using TKitStringGridCheck::TKitStringGridCheck;
  void Correct(int ACol, int ARow, QString& Result, const QString& Text) override {
    Log << QStringLiteral("correct %1,%2").arg(ACol).arg(ARow);
    Result = Text.toUpper();
    SetLastResult(QPoint(ACol, ARow) == StopAt ? 0 : 1);
  }
  void MarkError(int ACol, int ARow, QString& Result, const QString& Text) override {
    Log << QStringLiteral("mark %1,%2").arg(ACol).arg(ARow);
    Result = Text;
    Result.replace(QStringLiteral("bad"), QStringLiteral("<e>bad</e>"));
  }
  void StartCheck() override { Log << QStringLiteral("start"); }
  void StopCheck() override { Log << QStringLiteral("stop"); }
  QStringList Log;
  QPoint StopAt{-1, -1};
};

std::unique_ptr<TKitStringGrid> SmallGrid() {
  auto grid = NewGrid();
  grid->SetColCount(3);
  grid->SetRowCount(3);
  return grid;
}

TEST(GridCellCheck, TheBaseCheckerLeavesEveryCellAsItWas) {
  auto grid = SmallGrid();
  TKitStringGridCheck checker(nullptr);
  checker.SetUseCorrect(true);
  checker.SetUseMarkError(true);
  grid->SetCellChecker(&checker);
  const QStringList texts = {u"abc"_qs, QString(), u"x <b>y</b>"_qs, u"12,5"_qs};
  for (int i = 0; i < texts.size(); ++i) grid->SetCells(1 + i % 2, 1 + i / 2, texts[i]);
  EXPECT_TRUE(grid->CheckGrid(false));
  for (int i = 0; i < texts.size(); ++i) EXPECT_EQ(grid->Cells(1 + i % 2, 1 + i / 2), texts[i]);
  EXPECT_TRUE(grid->CheckCell(1, 1));
  grid->SetCellChecker(nullptr);
}

struct TCheckCase {
  const char* Name;
  bool UseCorrect, UseMarkError;
  QPoint StopAt;
  bool Passed;
  QStringList Cells;  // (1,1) (2,1) (1,2) (2,2) afterwards
  QStringList Log;
};

TEST(GridCellCheck, CheckCellsWritesTheCheckersResultsBack) {
  const std::vector<TCheckCase> cases = {
      {"nothing used: the marks go, the texts stay", false, false, {-1, -1}, true,
       {u"ok"_qs, u"bad"_qs, u"fine"_qs, u"x"_qs}, {u"start"_qs, u"stop"_qs}},
      {"corrected", true, false, {-1, -1}, false, {u"OK"_qs, u"BAD"_qs, u"FINE"_qs, u"X"_qs},
       {u"start"_qs, u"correct 1,1"_qs, u"correct 2,1"_qs, u"correct 1,2"_qs, u"correct 2,2"_qs, u"stop"_qs}},
      {"marked", false, true, {-1, -1}, false, {u"ok"_qs, u"<e>bad</e>"_qs, u"fine"_qs, u"x"_qs},
       {u"start"_qs, u"mark 1,1"_qs, u"mark 2,1"_qs, u"mark 1,2"_qs, u"mark 2,2"_qs, u"stop"_qs}},
      {"LastResult 0 at (2,1) stops the run there", true, false, {2, 1}, false,
       {u"OK"_qs, u"BAD"_qs, u"fine"_qs, u"x"_qs},
       {u"start"_qs, u"correct 1,1"_qs, u"correct 2,1"_qs, u"stop"_qs}},
  };
  for (const TCheckCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    auto grid = SmallGrid();
    TUpperChecker checker(nullptr);
    checker.SetUseCorrect(tc.UseCorrect);
    checker.SetUseMarkError(tc.UseMarkError);
    checker.StopAt = tc.StopAt;
    grid->SetCellChecker(&checker);
    grid->SetCells(1, 1, u"ok"_qs);
    grid->SetCells(2, 1, u"<e>bad</e>"_qs);
    grid->SetCells(1, 2, u"fine"_qs);
    grid->SetCells(2, 2, u"x"_qs);
    EXPECT_EQ(grid->CheckCells(1, 1, 2, 2), tc.Passed);
    EXPECT_EQ(QStringList({grid->Cells(1, 1), grid->Cells(2, 1), grid->Cells(1, 2), grid->Cells(2, 2)}), tc.Cells);
    EXPECT_EQ(checker.Log, tc.Log);
    grid->SetCellChecker(nullptr);
  }
}

TEST(GridCellCheck, GotoCellVisitsEachCellAndComesBack) {
  auto grid = SmallGrid();
  TUpperChecker checker(nullptr);
  checker.SetUseCorrect(true);
  checker.SetGotoCell(true);
  grid->SetCellChecker(&checker);
  grid->SetCol(2);
  grid->SetRow(2);
  grid->SetCells(1, 1, u"a"_qs);
  EXPECT_FALSE(grid->CheckCell(1, 1));
  EXPECT_EQ(QPoint(grid->Col(), grid->Row()), QPoint(1, 1)) << "CheckCell moves to the cell";
  grid->SetCol(2);
  grid->SetRow(2);
  grid->CheckCells(1, 1, 2, 1);
  EXPECT_EQ(QPoint(grid->Col(), grid->Row()), QPoint(2, 2)) << "CheckCells comes back";
  grid->SetCellChecker(nullptr);
}

TEST(GridCellCheck, AFreedCheckerIsForgotten) {
  auto grid = SmallGrid();
  auto checker = std::make_unique<TUpperChecker>(nullptr);
  checker->SetUseCorrect(true);
  grid->SetCellChecker(checker.get());
  checker.reset();
  EXPECT_EQ(grid->CellChecker(), nullptr);
  grid->SetCells(1, 1, u"abc"_qs);
  EXPECT_TRUE(grid->CheckCell(1, 1));
  EXPECT_EQ(grid->Cells(1, 1), u"abc"_qs);
}

// The grid given a checker makes itself the checker's grid; a checker moved
// to another grid follows it, and a freed grid is forgotten by the checker.
TEST(GridCellCheck, TheCheckerKnowsItsGrid) {
  auto first = SmallGrid();
  auto second = SmallGrid();
  TKitStringGridCheck checker(nullptr);
  EXPECT_EQ(checker.Grid(), nullptr);
  first->SetCellChecker(&checker);
  EXPECT_EQ(checker.Grid(), first.get());
  second->SetCellChecker(&checker);
  EXPECT_EQ(checker.Grid(), second.get());
  first->SetCellChecker(nullptr);
  second.reset();
  EXPECT_EQ(checker.Grid(), nullptr);
}

TEST(GridCellCheck, AnEditedValuePassesThroughTheCheckerAroundValidation) {
  const struct {
    const char* Name;
    bool AutoCorrect, AutoMarkError;
    QString Stored;
    QStringList Log;  // the checker's calls and the validation event
  } cases[] = {
      {"neither", false, false, u"a bad day"_qs, {u"validate a bad day"_qs}},
      {"corrected before the event", true, false, u"A BAD DAY"_qs, {u"correct 1,1"_qs, u"validate A BAD DAY"_qs}},
      {"marked after the event, then again after the footer", false, true, u"a <e>bad</e> day"_qs,
       {u"validate a bad day"_qs, u"mark 1,1"_qs, u"mark 1,1"_qs}},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Name);
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    auto grid = SmallGrid();
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 380, 280);
    grid->SetOptions(grid->Options() + TGridOptions{goEditing});
    TUpperChecker checker(nullptr);
    checker.SetAutoCorrect(tc.AutoCorrect);
    checker.SetAutoMarkError(tc.AutoMarkError);
    grid->SetCellChecker(&checker);
    grid->OnCellValidate = [&](TObject*, int, int, QString& Value, bool&) { checker.Log << u"validate "_qs + Value; };
    grid->SetCol(1);
    grid->SetRow(1);
    grid->SetCells(1, 1, u"old"_qs);
    ASSERT_TRUE(vcltest::ShowAndActivate(&form));
    grid->SetFocus();
    vcltest::Type(u"a bad day"_qs);
    vcltest::Key(VK_RETURN);
    vcltest::Pump();
    EXPECT_EQ(grid->Cells(1, 1), tc.Stored);
    EXPECT_EQ(checker.Log, tc.Log);
    grid->SetCellChecker(nullptr);
    grid.reset();
  }
}

// A check that goes to each cell, run while the editor is open on a merged
// area with DirectEdit: the area's cells after the first lead to the area,
// whose editor opens once (OnBeforeEdit once) however many of its cells
// are checked, whether its base column is shown or hidden, and whether the
// check leaves its text as it is or changes it.
TEST(GridCellCheck, ACheckGoingThroughAMergedAreaOpensItsEditorOnce) {
  const struct {
    const char* Name;
    bool BaseHidden;
    QString Text;
  } cases[] = {{"base shown, text kept", false, u"KEPT"_qs},
               {"base hidden, text kept", true, u"KEPT"_qs},
               {"base shown, text changed", false, u"low"_qs},
               {"base hidden, text changed", true, u"low"_qs}};
  int reference = -1;
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Name);
    TForm form(nullptr);
    form.SetBounds(0, 0, 600, 300);
    auto grid = NewGrid();
    grid->SetColCount(6);
    grid->SetRowCount(4);
    grid->SetDefaultColWidth(80);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 580, 280);
    grid->SetOptions(grid->Options() + TGridOptions{goEditing});
    grid->MouseActions()->SetDirectEdit(true);
    grid->MergeCells(1, 1, 4, 1);
    grid->SetCells(1, 1, tc.Text);
    if (tc.BaseHidden) grid->HideColumn(1);
    TUpperChecker checker(nullptr);
    checker.SetUseCorrect(true);
    checker.SetGotoCell(true);
    grid->SetCellChecker(&checker);
    int opened = 0;
    grid->OnBeforeEdit = [&](TObject*, int, int, bool&) { ++opened; };
    ASSERT_TRUE(vcltest::ShowAndActivate(&form));
    grid->SetFocus();
    grid->SetCol(1);
    grid->SetRow(1);
    vcltest::Key(VK_F2);
    vcltest::Pump();
    ASSERT_TRUE(grid->EditorMode());
    opened = 0;
    grid->CheckRow(false, 1);
    vcltest::Pump();
    EXPECT_LE(opened, 1) << "the area's editor opened again for another of its cells";
    if (reference < 0) reference = opened;
    EXPECT_EQ(opened, reference) << "the area's editor opened otherwise than with its base column shown";
    grid->SetCellChecker(nullptr);
    grid->OnBeforeEdit = nullptr;
    grid.reset();
  }
}

}  // namespace
