// Editing rules through the whole input path, beyond opening and
// committing: Enter in the editor opens the next cell's editor, Enter on a
// check-box cell advances, Enter on a cell that cannot be edited, typing in
// a range-selecting grid, the selection hook after an editor's arrow key,
// the order of a cell checker's marks and the validation service, a
// rejected value's modified mark and double-click setting, wide cells, the
// valid-character set and the forced decimal separator, the grid's edit
// mask, merged and persistent-row answers, the always-edit focus, and the
// footer row's cell objects when a row is appended before it.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "grid/interaction/KitGridInplaceEdit.h"
#include "grid/interaction/KitStringGridCheck.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridSettingGroups.h"
#include "grid/model/KitGridUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/harness/GridFormFixture.h"
#include "tests/harness/Harness.h"
#include "tests/support/TestSupport.h"

using vcltest::Key;
using vcltest::Pump;
using vcltest::Type;

namespace {

// The grid with the text editor's two switches a descendant sets.
class TRulesGrid : public TKitStringGrid {
 public:
  using TKitStringGrid::TKitStringGrid;
  void SetValidCharSet(const QString& Chars) {
    FValidCharSet.fill(false);
    for (QChar c : Chars) FValidCharSet[c.unicode()] = true;
  }
  void SetForceDecimalSeparator(bool Value) { FForceDecimalSeparator = Value; }
  // The hooks a descendant fills: the rows a wheel step moved, and the
  // select-all corner's rectangle (narrowed to the first data column).
  int WheelRowsMoved = 0;
  int WheelSteps = 0;
  void SpareHook5(int RowsMoved, bool& Flag) override {
    TKitStringGrid::SpareHook5(RowsMoved, Flag);
    WheelRowsMoved = RowsMoved;
    ++WheelSteps;
  }
  void SpareHook7(TGridRect& Rect) override { Rect.Right = Rect.Left; }
};

// 6 columns x 6 rows, one fixed column and row, goEditing on; cell (c, r)
// holds "c<c>r<r>"; the current cell (1, 1); a second control on the form.
class GridEditingRules : public gridformtest::ShownGridFixture<TRulesGrid> {
 protected:
  GridEditingRules()
      : ShownGridFixture({.FormWidth = 640,
                          .FormHeight = 400,
                          .GridWidth = 480,
                          .GridHeight = 380,
                          .Cols = 6,
                          .Rows = 6,
                          .ColWidth = 64,
                          .RowHeight = 22}) {}
  void SetUp() override {
    ShownGridFixture::SetUp();
    Other = new TEdit(Form());
    Other->SetParent(Form());
    Other->SetBounds(500, 10, 100, 24);
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
    Grid->SetCol(1);
    Grid->SetRow(1);
    Grid->SetFocus();
    Pump();
  }
  void FillGrid() override {
    for (int c = 0; c < Grid->ColCount(); ++c)
      for (int r = 0; r < Grid->RowCount(); ++r) Grid->SetCells(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
  }
  TForm* Form() const { return dynamic_cast<TForm*>(GetParentForm(Grid.get())); }
  bool EditorShown() const { return Grid->NormalEdit() && Grid->NormalEdit()->Visible(); }
  QString EditorText() const { return Grid->NormalEdit() ? Grid->NormalEdit()->Text() : QString(); }
  QPoint Current() const { return QPoint(Grid->Col(), Grid->Row()); }

  TEdit* Other = nullptr;
};

// --- Enter ------------------------------------------------------------------------

TEST_F(GridEditingRules, EnterInTheEditorOpensTheNextCellsEditorWithAdvanceAutoEdit) {
  const struct {
    const char* Name;
    bool AutoEdit;
    bool Open;
  } cases[] = {{"AdvanceAutoEdit on: the next cell is edited", true, true},
               {"AdvanceAutoEdit off: the grid has the next cell", false, false}};
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Reset();
    Grid->Navigation()->SetAdvanceOnEnter(true);
    Grid->Navigation()->SetAdvanceAutoEdit(tc.AutoEdit);
    Type(u"q"_qs);
    Key(VK_RETURN);
    Pump();
    EXPECT_EQ(Grid->Cells(1, 1), u"q"_qs);
    EXPECT_EQ(Current(), QPoint(2, 1));
    EXPECT_EQ(EditorShown(), tc.Open);
    if (tc.Open) EXPECT_EQ(EditorText(), u"c2r1"_qs);
  }
}

TEST_F(GridEditingRules, EnterOnACheckBoxCellAdvances) {
  Grid->AddCheckBox(1, 1, false, false);
  Grid->Navigation()->SetAdvanceOnEnter(true);
  Key(VK_RETURN);
  Pump();
  EXPECT_EQ(Current(), QPoint(2, 1)) << "the check box cell is passed like an edited one";
  EXPECT_TRUE(EditorShown()) << "the text cell reached opens its editor";
  bool state = true;
  Grid->GetCheckBoxState(1, 1, state);
  EXPECT_FALSE(state) << "Enter does not toggle the box";
  // Without AdvanceOnEnter Enter stays on the box and opens nothing.
  Reset();
  Grid->AddCheckBox(1, 1, false, false);
  Key(VK_RETURN);
  Pump();
  EXPECT_EQ(Current(), QPoint(1, 1));
  EXPECT_FALSE(EditorShown());
}

TEST_F(GridEditingRules, EnterOnACellThatCannotBeEdited) {
  const struct {
    const char* Name;
    bool Editing;  // goEditing
    bool Preview;  // the form's KeyPreview
    int FormSees;
    int GridSees;
  } cases[] = {
      {"goEditing, read-only cell: consumed, the form never sees it", true, true, 0, 1},
      {"not edited, KeyPreview: the form sees it first", false, true, 1, 1},
      {"not edited, no KeyPreview: consumed", false, false, 0, 1},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Reset();
    if (!tc.Editing) Grid->SetOptions(Grid->Options() - TGridOptions{goEditing});
    Grid->OnCanEditCell = [](TObject*, int ARow, int ACol, bool& CanEdit) {
      if (ACol == 1 && ARow == 1) CanEdit = false;
    };
    int formSees = 0, gridSees = 0;
    Form()->SetKeyPreview(tc.Preview);
    Form()->OnKeyDown = [&](TObject*, Word& K, TShiftState) {
      if (K == VK_RETURN) ++formSees;
    };
    Grid->OnKeyDown = [&](TObject*, Word& K, TShiftState) {
      if (K == VK_RETURN) ++gridSees;
    };
    Key(VK_RETURN);
    Pump();
    EXPECT_EQ(formSees, tc.FormSees);
    EXPECT_EQ(gridSees, tc.GridSees);
    EXPECT_FALSE(EditorShown());
    Form()->OnKeyDown = nullptr;
  }
}

// --- typing and the selection hook ------------------------------------------------------

TEST_F(GridEditingRules, TypingEditsTheCellOfARangeSelectingGrid) {
  Grid->SetOptions(Grid->Options() - TGridOptions{goEditing});
  Grid->MouseActions()->SetRangeSelectAndEdit(true);
  Grid->SetSelection(TGridRect{1, 1, 3, 2});
  Pump();
  const QPoint at = Current();
  Type(u"xy"_qs);
  Pump();
  ASSERT_TRUE(EditorShown()) << "the first character opens the editor";
  EXPECT_EQ(EditorText(), u"xy"_qs);
  EXPECT_TRUE(Grid->Options().Contains(goEditing));
  EXPECT_EQ(Current(), at) << "the current cell of the range is edited";
  Key(VK_RETURN);
  Pump();
  EXPECT_EQ(Grid->Cells(at.x(), at.y()), u"xy"_qs);
}

// A character typed on a cell whose editor kind is none opens nothing and
// is gone: the editor opened later on another cell, by a double click or
// F2, shows that cell's text, and leaving it unchanged keeps the text.
TEST_F(GridEditingRules, ACharacterThatOpenedNoEditorIsNotTypedIntoALaterOne) {
  const struct {
    const char* Name;
    bool RangeSelectAndEdit;  // goEditing off, typing edits through the range selection
  } ways[] = {{"goEditing", false}, {"range selection with editing", true}};
  const TEditorType targets[] = {edComboEdit, edComboList, edSpinEdit, edEditBtn, edNumeric, edNormal};
  const struct {
    const char* Name;
    std::function<void(TRulesGrid&)> Open;  // opens the editor of cell (2, 1)
  } openers[] = {
      {"a click and a double click",
       [](TRulesGrid& g) {
         const TRect r = g.CellRect(2, 1);
         vcltest::Click(&g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
         vcltest::DblClick(&g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
       }},
      {"F2 after Right",
       [](TRulesGrid&) {
         Key(VK_RIGHT);
         Key(VK_F2);
       }},
  };
  int cases = 0;
  for (const auto& way : ways)
    for (const TEditorType target : targets)
      for (const auto& opener : openers) {
        SCOPED_TRACE(testing::Message() << way.Name << ", "
                                        << qPrintable(GetEnumName(TypeInfoOf<TEditorType>(), int(target))) << ", "
                                        << opener.Name);
        Reset();
        if (way.RangeSelectAndEdit) {
          Grid->SetOptions(Grid->Options() - TGridOptions{goEditing});
          Grid->MouseActions()->SetRangeSelectAndEdit(true);
        }
        Grid->SetCells(2, 1, u"12"_qs);
        Grid->OnGetEditorType = [target](TObject*, int ACol, int, TEditorType& AEditor) {
          AEditor = ACol == 1 ? edNone : target;
        };
        Grid->ClearComboString();
        for (const QString& item : {u"12"_qs, u"34"_qs}) Grid->AddComboString(item);
        Type(u"7"_qs);
        Pump();
        ASSERT_FALSE(Grid->EditorMode()) << "a cell whose editor kind is none opens no editor";
        ASSERT_EQ(Grid->Cells(1, 1), u"c1r1"_qs);
        Key(VK_ESCAPE);
        Pump();
        opener.Open(*Grid);
        Pump();
        ASSERT_TRUE(Grid->EditorMode()) << "the editor of (2, 1) is open";
        EXPECT_EQ(Current(), QPoint(2, 1));
        const QString shown = Grid->SpecialEditor() ? Grid->RawEditControlText() : EditorText();
        EXPECT_EQ(shown.trimmed(), u"12"_qs) << "the editor shows its own cell's text";
        Other->SetFocus();
        Pump();
        EXPECT_EQ(Grid->Cells(2, 1), u"12"_qs) << "an editor left unchanged keeps its cell's text";
        ++cases;
      }
  EXPECT_EQ(cases, 24);
}

TEST_F(GridEditingRules, AnArrowInTheEditorTellsTheSelectionHook) {
  std::vector<int> tops;
  Grid->OnSelectionChanged = [&](TObject*, int, int ATop, int, int) { tops.push_back(ATop); };
  Key(VK_F2);
  Pump();
  ASSERT_TRUE(EditorShown());
  Key(VK_DOWN);
  Pump();
  EXPECT_EQ(Current(), QPoint(1, 2));
  ASSERT_FALSE(tops.empty()) << "the move the editor handed to the grid reaches OnSelectionChanged";
  EXPECT_EQ(tops.back(), 2);
}

// --- validation ---------------------------------------------------------------------

// Marks a value by appending "*".
class TStarChecker : public TKitStringGridCheck {
 public:
  using TKitStringGridCheck::TKitStringGridCheck;
  void MarkError(int, int, QString& Result, const QString&) override { Result += u'*'; }
};

// Rejects "bad"; corrects "lower" to upper case.
class TNoBadValues : public IVDXCellValidate {
 public:
  void ValidateCell(int ACol, int ARow, bool& Valid, QString& Value) override {
    Seen = QPoint(ACol, ARow);
    if (Value.startsWith(u"bad"_qs)) Valid = false;
    if (Value == u"lower"_qs) Value = Value.toUpper();
  }
  QPoint Seen{-1, -1};
};

TEST_F(GridEditingRules, TheCheckerMarksAfterTheHandlerAndTheValidationService) {
  TStarChecker checker(nullptr);
  checker.SetAutoMarkError(true);
  Grid->SetCellChecker(&checker);
  TNoBadValues service;
  Grid->SetCellValidate(&service);
  QString handlerSaw;
  Grid->OnCellValidate = [&](TObject*, int, int, QString& Value, bool&) { handlerSaw = Value; };
  Type(u"lower"_qs);
  Key(VK_RETURN);
  Pump();
  EXPECT_EQ(handlerSaw, u"lower"_qs) << "the handler sees the value unmarked";
  EXPECT_EQ(service.Seen, QPoint(1, 1));
  EXPECT_EQ(Grid->Cells(1, 1), u"LOWER**"_qs) << "corrected by the service, marked before and after the footer";
  // The service rejects: the editor stays open on the cell.
  Grid->SetCol(2);
  Pump();
  Type(u"bad"_qs);
  Key(VK_RETURN);
  Pump();
  EXPECT_TRUE(EditorShown());
  EXPECT_EQ(Current(), QPoint(2, 1));
  EXPECT_EQ(Grid->Cells(2, 1), u"bad**"_qs) << "the marked value differs from the typed one: it is kept, marked";
  Grid->SetCellChecker(nullptr);
  Grid->SetCellValidate(nullptr);
}

TEST_F(GridEditingRules, ARejectedValueRestoresTheModifiedMarkAndLiftsDoubleClickEditing) {
  Grid->MouseActions()->SetEditOnDblClickOnly(true);
  Grid->OnCellValidate = [](TObject*, int, int, QString& Value, bool& Valid) { Valid = Value.toInt() > 0; };
  ASSERT_FALSE(Grid->RowModified(1));
  Key(VK_F2);
  Pump();
  ASSERT_TRUE(EditorShown()) << "F2 opens the editor of a double-click-only grid";
  Grid->NormalEdit()->SelectAll();
  Type(u"abc"_qs);
  Key(VK_RETURN);
  Pump();
  ASSERT_TRUE(EditorShown()) << "rejected";
  EXPECT_FALSE(Grid->RowModified(1)) << "the row is marked as it was before the edit";
  EXPECT_FALSE(Grid->MouseActions()->EditOnDblClickOnly()) << "the editor reopens without a double click";
  Grid->NormalEdit()->SelectAll();
  Type(u"42"_qs);
  Key(VK_RETURN);
  Pump();
  EXPECT_EQ(Grid->Cells(1, 1), u"42"_qs);
  EXPECT_TRUE(Grid->RowModified(1));
  EXPECT_TRUE(Grid->MouseActions()->EditOnDblClickOnly()) << "given back once a value stands";
}

// A value the program rejected stays in its editor on its cell whatever
// press comes next: a click, a double click or a second one on another
// cell leaves the editor open there with the typed text (the cell is not
// left holding it with the editor closed), and Escape then gives the cell
// back the text it had when the edit began.
TEST_F(GridEditingRules, ARejectedValueStaysInItsEditorWhateverPressComesNext) {
  enum TPress { Click, DblClick };
  const struct {
    const char* Name;
    std::vector<TPress> Presses;
  } cases[] = {{"a click", {Click}},
               {"a double click", {DblClick}},
               {"a click, then a double click", {Click, DblClick}},
               {"two double clicks", {DblClick, DblClick}}};
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Reset();
    Grid->OnCellValidate = [](TObject*, int, int, QString& Value, bool& Valid) { Valid = !Value.contains(u'q'); };
    Type(u"qx1"_qs);
    Pump();
    ASSERT_TRUE(EditorShown());
    for (const TPress press : tc.Presses) {
      const TRect r = Grid->CellRect(3, 3);
      const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
      if (press == Click) vcltest::Click(Grid.get(), x, y);
      else vcltest::DblClick(Grid.get(), x, y);
      Pump();
      EXPECT_EQ(Current(), QPoint(1, 1)) << "the rejected cell stays current";
      EXPECT_TRUE(EditorShown()) << "the rejected value stays in its editor";
      EXPECT_EQ(EditorText(), u"qx1"_qs);
    }
    Key(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(EditorShown());
    EXPECT_EQ(Grid->Cells(1, 1), u"c1r1"_qs) << "Escape gives back the text the edit began with";
    EXPECT_EQ(Grid->Cells(3, 3), u"c3r3"_qs);
    Grid->OnCellValidate = nullptr;
  }
}

TEST_F(GridEditingRules, AWideCellIsValidatedByItsOwnHandler) {
  const QString wide = WideTextPrefix + u"w"_qs;
  const struct {
    const char* Name;
    bool Valid;
    QString Cell;
  } cases[] = {{"accepted", true, WideTextPrefix + u"new"_qs}, {"rejected: the old text back", false, wide}};
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Reset();
    Grid->SetCells(1, 1, wide);
    int calls = 0;
    Grid->OnCellValidateWide = [&](TObject*, int ACol, int ARow, QString&, bool& Valid) {
      ++calls;
      EXPECT_EQ(QPoint(ACol, ARow), QPoint(1, 1));
      Valid = tc.Valid;
    };
    EXPECT_TRUE(Grid->EditorWantsTab()) << "a wide handler takes Tab in the editor";
    Key(VK_F2);
    Pump();
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(Grid->ValidateCellWide(WideTextPrefix + u"new"_qs), tc.Valid);
    Pump();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Grid->Cells(1, 1), tc.Cell);
    EXPECT_EQ(Current(), QPoint(1, 1));
    if (!tc.Valid) EXPECT_TRUE(EditorShown()) << "the editor reopens on the cell";
  }
}

// A display hook decorates what the wide cell shows, not what it holds: an
// editor left unchanged is no change for the wide cell's own handler either.
TEST_F(GridEditingRules, AWideCellLeftUnchangedUnderADisplayHookIsNoChange) {
  const QString wide = WideTextPrefix + u"w"_qs;
  enum TLeave { ByDown, ByClick, ByProgram };
  for (const TLeave leave : {ByDown, ByClick, ByProgram}) {
    SCOPED_TRACE(leave == ByDown ? "left by Down" : leave == ByClick ? "left by a click" : "validated by the program");
    Reset();
    Grid->SetCells(1, 1, wide);
    Grid->OnGetDisplText = [](TObject*, int, int, QString& Value) { Value = u"["_qs + Value + u"]"_qs; };
    int calls = 0;
    Grid->OnCellValidateWide = [&](TObject*, int, int, QString&, bool&) { ++calls; };
    Key(VK_F2);
    Pump();
    ASSERT_TRUE(EditorShown());
    if (leave == ByDown) Key(VK_DOWN);
    if (leave == ByClick) {
      const TRect r = Grid->CellRect(2, 2);
      vcltest::Click(Grid.get(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    if (leave == ByProgram) Grid->ValidateCellWide(wide);
    Pump();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Grid->GridCells(1, 1), wide);
    EXPECT_FALSE(Grid->RowModified(1));
    Grid->OnGetDisplText = nullptr;
  }
}

// --- the text editor's characters and mask ---------------------------------------------

TEST_F(GridEditingRules, TheValidCharacterSetServesAnEmptyValidChars) {
  Grid->OnGetEditorType = [](TObject*, int, int, TEditorType& E) { E = edValidChars; };
  Grid->SetCells(1, 1, QString());
  Grid->SetValidCharSet(u"ab"_qs);
  vcltest::TSeamRecorder seams;
  Key(VK_F2);
  Type(u"abcba"_qs);
  Pump();
  EXPECT_EQ(EditorText(), u"abba"_qs);
  EXPECT_EQ(seams.Shell.MessageBeeps.size(), 1u) << "the rejected character beeps";
  // ValidChars, when set, is the rule.
  Key(VK_ESCAPE);
  Grid->SetValidChars(u"c"_qs);
  Key(VK_F2);
  Type(u"abc"_qs);
  Pump();
  EXPECT_EQ(EditorText(), u"c"_qs);
}

TEST_F(GridEditingRules, AForcedDecimalSeparatorTurnsEveryPoint) {
  const TFormatSettings saved = FormatSettings;
  FormatSettings.DecimalSeparator = u',';
  FormatSettings.ThousandSeparator = u'.';
  Grid->SetCells(1, 1, QString());
  Grid->SetForceDecimalSeparator(true);
  Key(VK_F2);
  Type(u"1.5"_qs);
  Pump();
  FormatSettings = saved;
  EXPECT_EQ(EditorText(), u"1,5"_qs) << "the main keyboard's point too";
}

TEST_F(GridEditingRules, TheGridsEditMaskReachesTheEditor) {
  // (Texts that fill their masks: the editor closes without a complaint.)
  Grid->SetCells(1, 1, u"12"_qs);
  Grid->SetCells(2, 1, u"345"_qs);
  Grid->SetEditMask(u"00;1;_"_qs);
  Key(VK_F2);
  Pump();
  ASSERT_TRUE(EditorShown());
  EXPECT_EQ(Grid->NormalEdit()->EditMask(), u"00;1;_"_qs);
  Key(VK_RETURN);
  Pump();
  Grid->OnGetEditMask = [](TObject*, int ACol, int, QString& Value) {
    if (ACol == 2) Value = u"000;1;_"_qs;
  };
  Grid->SetCol(2);
  Pump();
  Key(VK_F2);
  Pump();
  ASSERT_TRUE(EditorShown());
  EXPECT_EQ(Grid->NormalEdit()->EditMask(), u"000;1;_"_qs);
  Key(VK_RETURN);
  Pump();
}

// --- answers ---------------------------------------------------------------------

TEST_F(GridEditingRules, AMergedCellIsEditableAsItsBaseCell) {
  Grid->MergeCells(1, 2, 2, 1);
  Grid->OnCanEditCell = [](TObject*, int ARow, int ACol, bool& CanEdit) {
    if (ACol == 1 && ARow == 2) CanEdit = false;
  };
  EXPECT_FALSE(Grid->IsEditable(1, 2));
  EXPECT_FALSE(Grid->IsEditable(2, 2)) << "asked through the base cell";
  EXPECT_TRUE(Grid->IsEditable(3, 2));
}

TEST_F(GridEditingRules, APersistentRowSelectionIsAskedByRealRow) {
  Grid->MouseActions()->SetDisjunctRowSelect(true);
  Grid->MouseActions()->SetRowSelectPersistent(true);
  Grid->HideRow(2);
  Grid->SetRowSelect(3, true);  // real row 3 shows as row 2
  ASSERT_EQ(Grid->DisplToRealRow(2), 3);
  ASSERT_TRUE(Grid->GetRowSelect(3));
  EXPECT_TRUE(Grid->IsSelected(1, 2));
  EXPECT_FALSE(Grid->IsSelected(1, 3));
}

TEST_F(GridEditingRules, MembersAndPublishedSettings) {
  EXPECT_FALSE(Grid->EditActive());
  EXPECT_EQ(Grid->FooterCanvas(), Grid->FooterPanel() ? Grid->FooterPanel()->Canvas() : nullptr);
  TKitStringGrid plain(nullptr);
  for (const char* name : {"DefaultEditor", "MaxComboLength", "EditMask"})
    EXPECT_NE(GetPropInfo(&plain, name), nullptr) << name;
}

// --- focus and rows ---------------------------------------------------------------------

TEST_F(GridEditingRules, AlwaysEditOpensTheEditorWhenTheGridTakesTheFocus) {
  Key(VK_F2);  // the text editor exists from here on
  Key(VK_ESCAPE);
  Pump();
  Grid->Navigation()->SetAlwaysEdit(true);
  Other->SetFocus();
  Pump();
  ASSERT_FALSE(EditorShown());
  Grid->SetFocus();
  Pump();
  EXPECT_TRUE(EditorShown());
  EXPECT_EQ(EditorText(), u"c1r1"_qs);
}

TEST_F(GridEditingRules, AppendingBeforeTheFloatingFooterMovesTheFootersObjects) {
  TObject footerMark;
  Grid->FloatingFooter()->SetVisible(true);
  Pump();
  const int footer = Grid->RowCount() - 1;
  Grid->SetObjects(2, footer, &footerMark);
  Grid->AutoAppendRow();
  ASSERT_EQ(Grid->RowCount(), footer + 2);
  EXPECT_EQ(Grid->Objects(2, footer), nullptr) << "the new data row carries nothing of the footer";
  EXPECT_EQ(Grid->Objects(2, footer + 1), &footerMark);
  Grid->SetObjects(2, footer + 1, nullptr);
}

}  // namespace

namespace {

TEST_F(GridEditingRules, APasswordCellsMaskingEndsWithItsEdit) {
  Grid->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& E) {
    if (ACol == 1) E = edPassword;
  };
  Key(VK_F2);
  Pump();
  ASSERT_TRUE(EditorShown());
  EXPECT_FALSE(Grid->NormalEdit()->PasswordChar().isNull()) << "masked while edited";
  Grid->NormalEdit()->SelectAll();
  Type(u"pw"_qs);
  Key(VK_RETURN);
  Pump();
  EXPECT_FALSE(EditorShown());
  EXPECT_EQ(Grid->Cells(1, 1), u"pw"_qs);
  EXPECT_TRUE(Grid->NormalEdit()->PasswordChar().isNull()) << "the editor shows text again";
}

}  // namespace

namespace {

TEST_F(GridEditingRules, TheHooksHearTheWheelStepAndTheSelectAllRectangle) {
  Grid->MouseActions()->SetWheelIncrement(2);
  const TRect cell = Grid->CellRect(2, 2);
  vcltest::Wheel(Grid.get(), -1, cell.Left + 5, cell.Top + 5);
  Pump();
  ASSERT_GE(Grid->WheelSteps, 1);
  EXPECT_EQ(Grid->WheelRowsMoved, 2) << "one notch down moves the current row by the increment";
  EXPECT_EQ(Grid->Row(), 3);
  // The select-all corner selects what the hook leaves of the rectangle.
  Grid->MouseActions()->SetAllSelect(true);
  Grid->SetOptions(Grid->Options() + TGridOptions{goRangeSelect});
  vcltest::MouseMove(Grid.get(), 5, 5);
  Pump();
  vcltest::Click(Grid.get(), 5, 5);
  Pump();
  const TGridRect sel = Grid->Selection();
  EXPECT_EQ(QRect(QPoint(sel.Left, sel.Top), QPoint(sel.Right, sel.Bottom)),
            QRect(QPoint(1, 1), QPoint(1, Grid->RowCount() - 1)));
}

}  // namespace
