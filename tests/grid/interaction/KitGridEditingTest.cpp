// Editing the grid by hand, through the whole input path: keys open the
// default text editor, commit, cancel and validate; a rejected value keeps
// what the user typed; the editing-done events fire once per edit; the
// editor's character rules; Enter and Tab advances over read-only cells
// (a model walk against a plain reference, and a million-row column); the
// disjunct cell selection beyond 65,536 rows; Ctrl+A and the clipboard keys.

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <memory>

#include "grid/interaction/KitGridCellEditors.h"
#include "grid/interaction/KitGridInplaceEdit.h"
#include "grid/model/KitGrid.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/harness/Harness.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace {

class GridEditing : public ::testing::Test {
 protected:
  void SetUp() override {
    EditingDone = 0;
    EditCellDone = 0;
    FForm = std::make_unique<TForm>(nullptr);
    FForm->SetBounds(0, 0, 640, 420);
    Other = new TEdit(FForm.get());
    Other->SetParent(FForm.get());
    Other->SetBounds(500, 10, 100, 24);
    Grid = NewGrid();
    Grid->SetParent(FForm.get());
    Grid->SetBounds(0, 0, 480, 400);
    Grid->SetColCount(5);
    Grid->SetRowCount(6);
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
    for (int c = 1; c < 5; ++c)
      for (int r = 1; r < 6; ++r) Grid->SetCells(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
    Grid->OnEditingDone = [this](TObject*) { ++EditingDone; };
    Grid->OnEditCellDone = [this](TObject*, int, int) { ++EditCellDone; };
    ASSERT_TRUE(vcltest::ShowAndActivate(FForm.get()));
    Grid->SetFocus();
    Grid->SetCol(1);
    Grid->SetRow(1);
    vcltest::Pump();
  }
  void TearDown() override {
    Grid.reset();
    FForm.reset();
  }
  bool EditorShown() const { return Grid->NormalEdit() && Grid->NormalEdit()->Visible(); }
  QString EditorText() const { return Grid->NormalEdit() ? Grid->NormalEdit()->Text() : QString(); }

  std::unique_ptr<TKitStringGrid> Grid;
  TEdit* Other = nullptr;
  int EditingDone = 0;
  int EditCellDone = 0;

 private:
  std::unique_ptr<TForm> FForm;
};

// --- the editor's life cycle -------------------------------------------------

struct TLifeCase {
  const char* Name;
  std::function<void()> Keys;
  QString Cell;    // the text of (1, 1) afterwards
  bool Open;       // the editor still shows
  QPoint Current;  // the current cell afterwards
  int Done;        // OnEditingDone and OnEditCellDone, each
  bool AdvanceOnEnter;
};

TEST_F(GridEditing, KeysOpenCommitAndCancelTheEditor) {
  using vcltest::Key;
  using vcltest::Type;
  const std::vector<TLifeCase> cases = {
      {"typing replaces the text, Return commits in place",
       [] {
         Type(u"xyz"_qs);
         Key(VK_RETURN);
       },
       u"xyz"_qs, false, QPoint(1, 1), 1, false},
      {"F2 edits the text, Return commits",
       [] {
         Key(VK_F2);
         Key(VK_END);
         Type(u"!"_qs);
         Key(VK_RETURN);
       },
       u"c1r1!"_qs, false, QPoint(1, 1), 1, false},
      {"Escape puts the text back",
       [] {
         Key(VK_F2);
         Type(u"zz"_qs);
         Key(VK_ESCAPE);
       },
       u"c1r1"_qs, false, QPoint(1, 1), 1, false},
      {"typing then Escape puts the text back",
       [] {
         Type(u"new"_qs);
         Key(VK_ESCAPE);
       },
       u"c1r1"_qs, false, QPoint(1, 1), 1, false},
      {"Return opens the editor on the cell's text", [] { Key(VK_RETURN); }, u"c1r1"_qs, true, QPoint(1, 1), 0, false},
      {"Return commits, advances with AdvanceOnEnter and edits the next cell (AdvanceAutoEdit)",
       [] {
         Type(u"q"_qs);
         Key(VK_RETURN);
       },
       u"q"_qs, true, QPoint(2, 1), 1, true},
      {"Down commits, ends the edit and moves",
       [] {
         Type(u"d"_qs);
         Key(VK_DOWN);
       },
       u"d"_qs, false, QPoint(1, 2), 1, false},
  };
  for (const TLifeCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    TearDown();
    SetUp();
    Grid->Navigation()->SetAdvanceOnEnter(tc.AdvanceOnEnter);
    tc.Keys();
    vcltest::Pump();
    EXPECT_EQ(Grid->Cells(1, 1), tc.Cell);
    EXPECT_EQ(EditorShown(), tc.Open);
    EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), tc.Current);
    EXPECT_EQ(EditingDone, tc.Done);
    EXPECT_EQ(EditCellDone, tc.Done);
  }
}

TEST_F(GridEditing, FocusLossEndsTheEditOnce) {
  vcltest::Type(u"abc"_qs);
  ASSERT_TRUE(EditorShown());
  Other->SetFocus();
  vcltest::Pump();
  EXPECT_EQ(Grid->Cells(1, 1), u"abc"_qs);
  EXPECT_FALSE(EditorShown());
  EXPECT_EQ(EditingDone, 1);
  EXPECT_EQ(EditCellDone, 1);
  // Coming back and going again is no second end of that edit.
  Grid->SetFocus();
  Other->SetFocus();
  vcltest::Pump();
  EXPECT_EQ(EditingDone, 1);
  EXPECT_EQ(EditCellDone, 1);
}

// --- validation ----------------------------------------------------------------

struct TValidateCase {
  const char* Name;
  std::function<void(QString& Value, bool& Valid)> Handler;
  bool AlwaysValidate;
  const char* Typed;  // nullptr: F2 and Return without a change
  QString Cell;       // the cell afterwards
  bool Open;
  QString Editor;  // the editor's text when open
  int Calls;
};

TEST_F(GridEditing, ValidationKeepsWhatTheUserTyped) {
  const std::vector<TValidateCase> cases = {
      {"accepted", [](QString&, bool&) {}, false, "ok", u"ok"_qs, false, QString(), 1},
      {"rejected: the editor keeps the typed text, the cell its old value",
       [](QString&, bool& Valid) { Valid = false; }, false, "bad", u"bad"_qs, true, u"bad"_qs, 1},
      {"rejected and corrected: the correction in cell and editor",
       [](QString& Value, bool& Valid) {
         Value = Value.toUpper();
         Valid = false;
       },
       false, "low", u"LOW"_qs, true, u"LOW"_qs, 1},
      {"accepted and corrected", [](QString& Value, bool&) { Value = u"<"_qs + Value + u">"_qs; }, false, "v",
       u"<v>"_qs, false, QString(), 1},
      {"unchanged: no validation", [](QString&, bool& Valid) { Valid = false; }, false, nullptr, u"c1r1"_qs, false,
       QString(), 0},
      {"unchanged with AlwaysValidate", [](QString&, bool&) {}, true, nullptr, u"c1r1"_qs, false, QString(), 1},
  };
  for (const TValidateCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    TearDown();
    SetUp();
    int calls = 0;
    QString seen;
    Grid->SetAlwaysValidate(tc.AlwaysValidate);
    Grid->OnCellValidate = [&](TObject*, int ACol, int ARow, QString& Value, bool& Valid) {
      ++calls;
      EXPECT_EQ(QPoint(ACol, ARow), QPoint(1, 1));
      tc.Handler(Value, Valid);
    };
    if (tc.Typed) vcltest::Type(QString::fromLatin1(tc.Typed));
    else vcltest::Key(VK_F2);
    vcltest::Key(VK_RETURN);
    vcltest::Pump();
    EXPECT_EQ(calls, tc.Calls);
    EXPECT_EQ(EditorShown(), tc.Open);
    if (tc.Open) {
      EXPECT_EQ(EditorText(), tc.Editor);
      EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(1, 1));
      EXPECT_FALSE(Grid->LastValidation());
    } else {
      EXPECT_EQ(Grid->Cells(1, 1), tc.Cell);
    }
  }
}

TEST_F(GridEditing, RejectedValueNeverLeavesTheCellAndTheBalloonSaysWhy) {
  Grid->SetInvalidEntryTitle(u"Wrong"_qs);
  Grid->SetInvalidEntryText(u"Digits only"_qs);
  Grid->OnCellValidate = [](TObject*, int, int, QString& Value, bool& Valid) {
    Valid = !Value.isEmpty() && Value.toInt() > 0;
  };
  vcltest::Type(u"abc"_qs);
  vcltest::Key(VK_RETURN);
  ASSERT_TRUE(EditorShown());
  EXPECT_EQ(EditorText(), u"abc"_qs);
  TBalloonTip* tip = Grid->NormalEdit()->BalloonTip();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->Title(), u"Wrong"_qs);
  // Leaving for another control: the typed text comes back into the editor
  // on its cell, the stored value stays the old one.
  Other->SetFocus();
  vcltest::Pump();
  ASSERT_TRUE(EditorShown());
  EXPECT_EQ(EditorText(), u"abc"_qs);
  EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(1, 1));
  EXPECT_EQ(Grid->OldCellText(), u"c1r1"_qs);
  // The reopened editor is validated again: leaving once more brings the
  // text back again, and the value to restore is still the old one.
  Other->SetFocus();
  vcltest::Pump();
  ASSERT_TRUE(EditorShown());
  EXPECT_EQ(EditorText(), u"abc"_qs);
  EXPECT_EQ(Grid->OldCellText(), u"c1r1"_qs);
  // A valid value goes through.
  Grid->NormalEdit()->SelectAll();
  vcltest::Type(u"42"_qs);
  vcltest::Key(VK_RETURN);
  vcltest::Pump();
  EXPECT_FALSE(EditorShown());
  EXPECT_EQ(Grid->Cells(1, 1), u"42"_qs);
}

TEST_F(GridEditing, AHandlerThatThrowsLeavesValidationReady) {
  int calls = 0;
  Grid->OnCellValidate = [&](TObject*, int, int, QString&, bool&) {
    ++calls;
    throw EKitGridError(u"handler failed"_qs);
  };
  vcltest::Key(VK_F2);
  Grid->NormalEdit()->SetText(u"x"_qs);
  EXPECT_THROW(Grid->ValidateCell(u"x"_qs), EKitGridError);
  // Not stuck in validation: the next edit validates again.
  Grid->OnCellValidate = [&](TObject*, int, int, QString&, bool&) { ++calls; };
  Grid->NormalEdit()->SetText(u"y"_qs);
  vcltest::Key(VK_RETURN);
  vcltest::Pump();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(Grid->Cells(1, 1), u"y"_qs);
}

// --- the editor's character rules -----------------------------------------------

struct TCharCase {
  const char* Name;
  TEditorType Kind;
  int Limit;
  std::function<void()> Keys;
  QString Text;
  int Beeps;
};

TEST_F(GridEditing, CharactersFollowTheCellsKind) {
  using vcltest::Key;
  using vcltest::Type;
  const std::vector<TCharCase> cases = {
      {"length limit drops the sixth silently", edNormal, 5, [] { Type(u"abcdefg"_qs); }, u"abcde"_qs, 0},
      {"Backspace still works at the limit", edNormal, 5,
       [] {
         Type(u"abcdef"_qs);
         Key(VK_BACK);
         Type(u"Z"_qs);
       },
       u"abcdZ"_qs, 0},
      {"numeric: minus first and once", edNumeric, 0, [] { Type(u"-1-2a"_qs); }, u"-12"_qs, 2},
      {"positive numeric: no minus", edPositiveNumeric, 0, [] { Type(u"-7"_qs); }, u"7"_qs, 1},
      {"upper case", edUpperCase, 0, [] { Type(u"abC"_qs); }, u"ABC"_qs, 0},
      {"lower case", edLowerCase, 0, [] { Type(u"AbC"_qs); }, u"abc"_qs, 0},
      {"a kind without its own control yet falls back to the text rules", edCalculatorDropDown, 0, [] { Type(u"a1"_qs); }, u"a1"_qs, 0},
      // Accented letters open the editor and stay as typed (leads carry
      // names such as these).
      {"accented letters", edNormal, 0, [] { Type(u"Müller & Söhne, Hôtel de l'Étoile, œuvre"_qs); },
       u"Müller & Söhne, Hôtel de l'Étoile, œuvre"_qs, 0},
      {"upper case of accented letters", edUpperCase, 0, [] { Type(u"éçàü"_qs); }, u"ÉÇÀÜ"_qs, 0},
      {"lower case of accented letters", edLowerCase, 0, [] { Type(u"ÉÇÀÜ"_qs); }, u"éçàü"_qs, 0},
  };
  for (const TCharCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    TearDown();
    SetUp();
    vcltest::TSeamRecorder seams;
    Grid->SetMaxEditLength(tc.Limit);
    const TEditorType kind = tc.Kind;
    Grid->OnGetEditorType = [kind](TObject*, int, int, TEditorType& AEditor) { AEditor = kind; };
    Grid->SetCells(1, 1, QString());
    tc.Keys();
    vcltest::Pump();
    EXPECT_EQ(EditorText(), tc.Text);
    EXPECT_EQ(seams.Shell.MessageBeeps.size(), tc.Beeps);
  }
}

TEST_F(GridEditing, KeypadPointIsTheDecimalSeparatorOfACommaLocale) {
  const TFormatSettings saved = FormatSettings;
  FormatSettings.DecimalSeparator = u',';
  FormatSettings.ThousandSeparator = u'.';
  Grid->SetExcelStyleDecimalSeparator(true);
  Grid->SetCells(1, 1, QString());
  vcltest::Key(VK_F2);
  vcltest::Type(u"1"_qs);
  vcltest::KeypadKey(VK_DECIMAL);
  vcltest::Type(u"5."_qs);
  vcltest::Pump();
  FormatSettings = saved;
  EXPECT_EQ(EditorText(), u"1,5."_qs) << "the keypad key becomes a comma, the main key stays a point";
}

TEST_F(GridEditing, LookupCompletesWithTheWholeItem) {
  const QString longItem = u"Pa"_qs + QString(300, u'x');
  Grid->SetLookup(true);
  Grid->LookupItems()->Add(u"Paris"_qs);
  Grid->LookupItems()->Add(u"Parma"_qs);
  Grid->LookupItems()->Add(longItem);
  Grid->SetCells(1, 1, QString());
  vcltest::Key(VK_F2);
  vcltest::Type(u"par"_qs);
  vcltest::Pump();
  EXPECT_EQ(EditorText(), u"paris"_qs);
  EXPECT_EQ(Grid->NormalEdit()->SelLength(), 2);
  vcltest::Key(VK_BACK);
  vcltest::Pump();
  EXPECT_EQ(EditorText(), u"par"_qs) << "Backspace does not complete again";
  Grid->NormalEdit()->SetText(QString());
  vcltest::Type(u"pax"_qs);
  vcltest::Pump();
  EXPECT_EQ(EditorText().size(), longItem.size()) << "no cap on the completed part";
}

TEST_F(GridEditing, LookupCompletesAfterATypedSpace) {
  Grid->SetLookup(true);
  Grid->LookupItems()->Add(u"New York"_qs);
  Grid->SetCells(1, 1, QString());
  vcltest::Key(VK_F2);
  vcltest::Type(u"new "_qs);
  vcltest::Pump();
  EXPECT_EQ(EditorText(), u"new York"_qs);
  EXPECT_EQ(Grid->NormalEdit()->SelLength(), 4);
}

// --- navigation --------------------------------------------------------------------

// Enter in the editor: with AdvanceOnEnter the program's OnKeyPress hears the
// Enter once the current cell advanced (the next cell's editor open), as it
// does after Enter on a check box cell; without it, while the editor still
// shows on the edited cell. A grid without editing has no editor to advance
// from: Enter there leaves the current cell where it is.
TEST_F(GridEditing, OnKeyPressHearsEnterAfterTheAdvance) {
  struct TCase {
    const char* Name;
    bool Editing;
    bool Advance;
    QPoint Heard;     // the current cell while OnKeyPress hears Enter
    bool ShownHeard;  // an editor shows then
    QPoint After;
    QString Cell;  // (1, 1) afterwards
  };
  const std::vector<TCase> cases = {
      {"AdvanceOnEnter: heard on the next cell", true, true, QPoint(2, 1), true, QPoint(2, 1), u"q"_qs},
      {"no advance: heard with the editor open", true, false, QPoint(1, 1), true, QPoint(1, 1), u"q"_qs},
      {"a grid without editing stays", false, true, QPoint(1, 1), false, QPoint(1, 1), u"c1r1"_qs},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    TearDown();
    SetUp();
    if (!tc.Editing) Grid->SetOptions(Grid->Options() - TGridOptions{goEditing});
    Grid->Navigation()->SetAdvanceOnEnter(tc.Advance);
    std::vector<std::pair<QPoint, bool>> heard;
    Grid->OnKeyPress = [&](TObject*, QChar& Key) {
      if (Key.unicode() == 13) heard.emplace_back(QPoint(Grid->Col(), Grid->Row()), EditorShown());
    };
    if (tc.Editing) vcltest::Type(u"q"_qs);
    vcltest::Key(VK_RETURN);
    vcltest::Pump();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, tc.Heard);
    EXPECT_EQ(heard[0].second, tc.ShownHeard);
    EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), tc.After);
    EXPECT_EQ(Grid->Cells(1, 1), tc.Cell);
  }
}

// The Enter advance (left to right, looping, read-only cells passed over)
// against a plain walk in reading order.
TEST_F(GridEditing, EnterAdvanceMatchesAReadingOrderWalk) {
  QRandomGenerator random(20261211);
  Grid->Navigation()->SetAdvanceOnEnter(true);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::vector<bool>> readOnly(5, std::vector<bool>(6, false));
    for (int c = 1; c < 5; ++c)
      for (int r = 1; r < 6; ++r) readOnly[c][r] = random.bounded(100) < (round % 4) * 30;
    Grid->OnCanEditCell = [&](TObject*, int ARow, int ACol, bool& CanEdit) {
      if (ACol > 0 && ARow > 0) CanEdit = !readOnly[ACol][ARow];
    };
    const int sc = 1 + int(random.bounded(4)), sr = 1 + int(random.bounded(5));
    {
      Grid->SetCol(sc);
      Grid->SetRow(sr);
    }
    // Reference: the next editable cell in reading order, wrapping; none:
    // the walk stays.
    QPoint expected(sc, sr);
    int idx = (sr - 1) * 4 + (sc - 1);
    for (int n = 1; n <= 20; ++n) {
      const int k = (idx + n) % 20;
      const int c = 1 + k % 4, r = 1 + k / 4;
      if (!readOnly[c][r]) {
        expected = QPoint(c, r);
        break;
      }
    }
    Grid->AdvanceCell(sc, sr, false, false, true, false, false);
    EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), expected);
  }
}

TEST_F(GridEditing, EnterAdvancePassesAMillionReadOnlyRowsWithoutRecursion) {
  Grid->SetColCount(3);
  Grid->SetRowCount(1000001);
  Grid->Navigation()->SetAdvanceOnEnter(true);
  Grid->Navigation()->SetAdvanceDirection(adTopBottom);
  Grid->OnCanEditCell = [](TObject*, int ARow, int ACol, bool& CanEdit) { CanEdit = !(ACol == 1 && ARow > 1); };
  Grid->SetCol(1);
  Grid->SetRow(1);
  Grid->AdvanceCell(1, 1, false, false, true, false, false);
  EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(2, 1)) << "down the read-only column into the next one";
}

struct TTabCase {
  const char* Name;
  bool Backward;
  QPoint Start;
  QPoint Expected;
};

TEST_F(GridEditing, TabWalksTheEditableCells) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goTabs});
  Grid->MergeCells(2, 2, 2, 1);  // (2,2)..(3,2)
  Grid->OnCanEditCell = [](TObject*, int ARow, int ACol, bool& CanEdit) {
    if (ACol == 2 && ARow == 1) CanEdit = false;
  };
  const std::vector<TTabCase> cases = {
      {"over a read-only cell", false, QPoint(1, 1), QPoint(3, 1)},
      {"to the next row's first cell", false, QPoint(4, 1), QPoint(1, 2)},
      {"into a merged area at its base", false, QPoint(1, 2), QPoint(2, 2)},
      {"past the merged area", false, QPoint(2, 2), QPoint(4, 2)},
      {"wraps at the end", false, QPoint(4, 5), QPoint(1, 1)},
      {"backwards over the read-only cell", true, QPoint(3, 1), QPoint(1, 1)},
      {"backwards to the previous row", true, QPoint(1, 3), QPoint(4, 2)},
  };
  for (const TTabCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Grid->SetCol(tc.Start.x());
    Grid->SetRow(tc.Start.y());
    vcltest::Pump();
    int keyDowns = 0;
    Grid->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { keyDowns += Key == VK_TAB; };
    vcltest::Key(VK_TAB, tc.Backward ? TShiftState{ssShift} : TShiftState());
    vcltest::Pump();
    EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), tc.Expected);
    EXPECT_EQ(keyDowns, 1) << "OnKeyDown once for the Tab";
    if (EditorShown()) vcltest::Key(VK_ESCAPE);
    Grid->OnKeyDown = nullptr;
  }
}

// --- selection and keys ---------------------------------------------------------------

TEST_F(GridEditing, DisjunctCellsAreColumnRowPairsBeyondSixteenBits) {
  Grid->SetRowCount(70001);
  Grid->MouseActions()->SetDisjunctCellSelect(true);
  Grid->SetSelectedCells(1, 70000, true);
  Grid->SetSelectedCells(2, 3, true);
  Grid->SetSelectedCells(1, 70000, true);  // present already
  EXPECT_EQ(Grid->SelectedCellsCount(), 2);
  EXPECT_TRUE(Grid->IsSelected(1, 70000));
  EXPECT_FALSE(Grid->IsSelected(1, 70000 - 65536)) << "no alias of a packed row";
  EXPECT_EQ(Grid->GetSelectedCell(0), (TGridCoord{1, 70000}));
  EXPECT_EQ(Grid->GetSelectedCell(1), (TGridCoord{2, 3}));
  Grid->SetSelectedCells(1, 70000, false);
  EXPECT_EQ(Grid->GetSelectedCell(0), (TGridCoord{2, 3}));
  EXPECT_THROW(Grid->GetSelectedCell(1), EStringListError);
}

TEST_F(GridEditing, SelectedTextAndCounts) {
  Grid->SetSelection(MakeGridRect(3, 2, 2, 1));  // dragged up and left
  EXPECT_EQ(Grid->SelectedText(), u"c2r1\tc3r1\r\nc2r2\tc3r2"_qs);
  EXPECT_EQ(Grid->SelectedColCount(), 2);
  EXPECT_EQ(Grid->SelectedRowCount(), 2);
  EXPECT_EQ(Grid->SelectedCellsCount(), 4);
  Grid->SelectCells(2, 3, 2, 3);
  EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(2, 3));
}

TEST_F(GridEditing, CtrlAAndTheClipboardKeys) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goRangeSelect});
  Grid->Navigation()->SetAllowClipboardShortCuts(true);
  vcltest::Key('A', TShiftState{ssCtrl});
  vcltest::Pump();
  EXPECT_EQ(Grid->Selection(), MakeGridRect(1, 1, 4, 5));
  Grid->SetSelection(MakeGridRect(1, 1, 3, 2));
  int copies = 0;
  Grid->OnClipboardCopyDone = [&](TObject*, const TGridRect&) { ++copies; };
  vcltest::Key('C', TShiftState{ssCtrl});
  vcltest::Pump();
  EXPECT_EQ(copies, 1);
  EXPECT_TRUE(Clipboard()->AsText().startsWith(u"c1r1\tc2r1\tc3r1"_qs)) << Clipboard()->AsText().toStdString();
  Clipboard()->SetAsText(u"p\tq"_qs);
  Grid->SetSelection(MakeGridRect(2, 4, 2, 4));
  vcltest::Key('V', TShiftState{ssCtrl});
  vcltest::Pump();
  EXPECT_EQ(Grid->Cells(2, 4), u"p"_qs);
  EXPECT_EQ(Grid->Cells(3, 4), u"q"_qs);
  EXPECT_FALSE(EditorShown()) << "the shortcut characters start no editing";
}

// Ctrl+X and Ctrl+V in the open text editor reach its cut and paste through
// the editor's own handling of the typed character; a clipboard handler that
// frees the grid (and the editor with it) ends the key there: nothing is cut
// or pasted, and nothing of the freed editor or grid is read afterwards (the
// address sanitizer or valgrind tells).
TEST_F(GridEditing, AClipboardHandlerOfTheEditorMayFreeTheGrid) {
  for (const bool cut : {true, false}) {
    SCOPED_TRACE(cut ? "Ctrl+X" : "Ctrl+V");
    if (!Grid) SetUp();
    vcltest::Key(VK_F2);
    vcltest::Pump();
    ASSERT_TRUE(EditorShown());
    const TComponentGuard editorAlive(Grid->NormalEdit());
    Clipboard()->SetAsText(u"pasted"_qs);
    int heard = 0;
    TObject* sender = nullptr;
    const TKitStringGrid::TClipboardEvent freeTheGrid = [&](TObject* Sender, bool&) {
      ++heard;
      sender = Sender;
      Grid.reset();
    };
    (cut ? Grid->OnClipboardCut : Grid->OnClipboardPaste) = freeTheGrid;
    TObject* const editor = Grid->NormalEdit();
    vcltest::Key(cut ? 'X' : 'V', TShiftState{ssCtrl});
    vcltest::Pump();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(sender, editor);
    EXPECT_FALSE(Grid);
    EXPECT_FALSE(editorAlive);
    EXPECT_EQ(Clipboard()->AsText(), u"pasted"_qs) << "nothing was cut";
    // The keys go on to what is left of the form.
    ASSERT_TRUE(Other->CanFocus());
    Other->SetFocus();
    vcltest::Type(u"ok"_qs);
    vcltest::Pump();
    EXPECT_EQ(Other->Text(), u"ok"_qs);
    Other->SetText(QString());
  }
}

// The combo list editor and the edit with a button hand a key's press and
// release on to the grid's OnKeyDown and OnKeyUp; a handler that frees the
// grid there (the editor with it) ends the key: the editor neither walks out
// of the cell nor completes what was typed.
TEST_F(GridEditing, AKeyHandlerOfAnEditorControlMayFreeTheGrid) {
  struct TCase {
    const char* Name;
    TEditorType Kind;
    bool Release;  // OnKeyUp on F2's release, else OnKeyDown on A's press
  };
  const TCase cases[] = {
      {"combo list, key up", edComboList, true},
      {"combo list, key down", edComboList, false},
      {"edit with a button, key up", edEditBtn, true},
      {"edit with a button, key down", edEditBtn, false},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    if (!Grid) SetUp();
    Grid->SetDefaultEditor(tc.Kind);
    Grid->Combobox()->Items()->SetText(u"one\ntwo"_qs);
    vcltest::KeyDown(VK_F2);
    vcltest::Pump();
    TWinControl* const editor = tc.Kind == edComboList ? static_cast<TWinControl*>(Grid->Combobox())
                                                       : static_cast<TWinControl*>(Grid->BtnEdit());
    ASSERT_TRUE(editor->Visible());
    ASSERT_TRUE(editor->Focused());
    const TComponentGuard editorAlive(editor);
    int heard = 0;
    const WORD key = tc.Release ? WORD(VK_F2) : WORD('A');
    const TKeyEvent freeTheGrid = [&](TObject*, Word& Key, TShiftState) {
      if (Key != key) return;
      ++heard;
      Grid.reset();
    };
    (tc.Release ? Grid->OnKeyUp : Grid->OnKeyDown) = freeTheGrid;
    if (tc.Release) {
      vcltest::KeyUp(VK_F2);
    } else {
      vcltest::KeyUp(VK_F2);
      vcltest::Key('A');
    }
    vcltest::Pump();
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(Grid);
    EXPECT_FALSE(editorAlive);
  }
}

TEST_F(GridEditing, DeleteEmptiesTheSelectedCells) {
  Grid->Navigation()->SetAllowDeleteCells(true);
  Grid->SetSelection(MakeGridRect(1, 1, 2, 1));
  vcltest::Key(VK_DELETE);
  vcltest::Pump();
  EXPECT_EQ(Grid->Cells(1, 1), QString());
  EXPECT_EQ(Grid->Cells(2, 1), QString());
  EXPECT_EQ(Grid->Cells(3, 1), u"c3r1"_qs);
}

}  // namespace
