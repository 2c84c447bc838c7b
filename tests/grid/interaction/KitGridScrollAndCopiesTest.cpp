// The grid's settings objects given whole (copied, the picture repainted),
// a synchronised grid that is a plain framework grid, the end of a
// horizontal scroll right to left over merged cells, the flat bars' thumb
// position, and the cell editors' character and rejection rules: the
// number edits with a button with Ctrl held, the date editor showing the
// value its validation left, the combo's completion and advance marks and
// the published texts of the button and the date editor.

#include <gtest/gtest.h>

#include <QPoint>
#include <QStringList>
#include <functional>
#include <memory>

#include "grid/interaction/KitGridCellEditors.h"
#include "grid/model/KitGrid.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Grids.h"
#include "platform/win32/ScrollBars.h"
#include "tests/harness/GridEditorFixture.h"
#include "tests/harness/GridFormFixture.h"
#include "tests/harness/Harness.h"
#include "tests/support/TestSupport.h"

using vcltest::Key;
using vcltest::Type;

namespace {

// A shown 400 x 300 grid of 10 columns of 60 px and 40 rows of 20 px.
class GridScrollCopies : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(10, 10, 460, 360);
    Grid = Create<TKitStringGrid>(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, 400, 300);
    Grid->SetColCount(10);
    Grid->SetRowCount(40);
    Grid->SetDefaultColWidth(60);
    Grid->SetDefaultRowHeight(20);
    ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
    Grid->SetFocus();
    vcltest::Pump();
  }
  void TearDown() override { Form.reset(); }
  // A new form and grid as SetUp makes them, for one case of a table.
  void Fresh() {
    TearDown();
    SetUp();
  }
  // The grid without border, scroll bars or fixed columns, Cols columns of
  // 4 rows, Width pixels wide: its client width is Width.
  void Bare(int Cols, int Width) {
    Grid->SetBorderStyle(bsNone);
    Grid->SetScrollBars(ssNone);
    Grid->SetFixedCols(0);
    Grid->SetColCount(Cols);
    Grid->SetRowCount(4);
    Grid->SetBounds(0, 0, Width, 200);
    vcltest::Pump();
  }
  int WholeRepaints(const vcltest::TInvalidationLog& Log) const {
    int n = 0;
    for (const auto& e : Log.Entries())
      if (e.Window == Grid->Handle() && e.Whole) ++n;
    return n;
  }
  bool Repainted(const vcltest::TInvalidationLog& Log, const TRect& R) const {
    for (const auto& e : Log.Entries()) {
      if (e.Window != Grid->Handle()) continue;
      if (e.Whole || (e.Rect.Left < R.Right && R.Left < e.Rect.Right && e.Rect.Top < R.Bottom && R.Top < e.Rect.Bottom))
        return true;
    }
    return false;
  }
  TPoint Centre(int ACol, int ARow) const {
    const TRect r = Grid->CellRect(ACol, ARow);
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  std::unique_ptr<TForm> Form;
  TKitStringGrid* Grid = nullptr;
};

// --- settings objects given whole ------------------------------------------------

struct TCopyCase {
  const char* Name;
  // Sets a value into a fresh source, hands the source to the grid's setter,
  // then changes the source again; answers the grid's value after each step.
  std::function<void(TKitStringGrid&, int& AfterSet, int& AfterSourceChange)> Run;
  bool WholeRepaint;  // the setter repaints the whole grid
};

TEST_F(GridScrollCopies, SettingsObjectsAreCopiedAndTheGridRepaints) {
  const std::vector<TCopyCase> cases = {
      {"background", [](TKitStringGrid& G, int& Set, int& Later) {
         TBackGround source(nullptr);
         source.SetColor(TColor(0x102030));
         G.SetBackGround(&source);
         Set = int(G.BackGround()->Color());
         source.SetColor(TColor(0x405060));
         Later = int(G.BackGround()->Color());
       }, true},
      {"progress appearance", [](TKitStringGrid& G, int& Set, int& Later) {
         TGridProgressAppearance source;
         source.SetCompleteColor(TColor(0x102030));
         G.SetProgressAppearance(&source);
         Set = int(G.ProgressAppearance()->CompleteColor());
         source.SetCompleteColor(TColor(0x405060));
         Later = int(G.ProgressAppearance()->CompleteColor());
       }, true},
      {"balloon", [](TKitStringGrid& G, int& Set, int& Later) {
         TBalloonSettings source;
         source.SetBackgroundColor(TColor(0x102030));
         G.SetBalloon(&source);
         Set = int(G.Balloon()->BackgroundColor());
         source.SetBackgroundColor(TColor(0x405060));
         Later = int(G.Balloon()->BackgroundColor());
       }, false},
      {"modified rows mark", [](TKitStringGrid& G, int& Set, int& Later) {
         TShowModified source;
         source.SetColor(TColor(0x102030));
         G.SetShowModified(&source);
         Set = int(G.ShowModified()->Color());
         source.SetColor(TColor(0x405060));
         Later = int(G.ShowModified()->Color());
       }, false},
      {"hover buttons", [](TKitStringGrid& G, int& Set, int& Later) {
         THoverButtons source(nullptr);
         source.SetColumn(3);
         G.SetHoverButtons(&source);
         Set = G.HoverButtons()->Column();
         source.SetColumn(5);
         Later = G.HoverButtons()->Column();
       }, false},
  };
  for (const TCopyCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    const bool hover = std::string(tc.Name) == "hover buttons";
    vcltest::TInvalidationLog log;
    int set = -1, later = -1;
    tc.Run(*Grid, set, later);
    EXPECT_EQ(set, hover ? 3 : 0x102030) << "the grid took the value";
    EXPECT_EQ(later, set) << "the grid keeps its own copy";
    if (tc.WholeRepaint) EXPECT_GT(WholeRepaints(log), 0);
    vcltest::Pump();
  }
}

TEST_F(GridScrollCopies, TheRowIndicatorIsCopiedAndItsCellRepainted) {
  Grid->SetRow(4);
  vcltest::Pump();
  TBitmap source;
  source.SetSize(8, 8);
  source.Canvas()->Brush()->SetColor(clRed);
  source.Canvas()->FillRect(TRect(0, 0, 8, 8));
  ASSERT_FALSE(source.Empty());
  vcltest::TInvalidationLog log;
  Grid->SetRowIndicator(&source);
  EXPECT_EQ(Grid->RowIndicator()->Width(), 8);
  EXPECT_TRUE(Repainted(log, Grid->CellRect(0, 4))) << "the indicator's cell of the current row";
  EXPECT_FALSE(Repainted(log, Grid->CellRect(0, 8))) << "no other row";
  source.SetSize(20, 20);
  EXPECT_EQ(Grid->RowIndicator()->Width(), 8);
}

// --- a plain framework grid kept in step -------------------------------------------

TEST_F(GridScrollCopies, APlainSynchronisedGridFollowsClicksKeysAndScrolling) {
  auto* plain = Create<TStringGrid>(Form.get());
  plain->SetParent(Form.get());
  plain->SetBounds(0, 310, 400, 40);
  plain->SetColCount(10);
  plain->SetRowCount(40);
  Grid->SyncGrid()->SetGrid(plain);
  Grid->SyncGrid()->SetSelectionColumn(true);
  Grid->SyncGrid()->SetSelectionRow(true);
  Grid->SyncGrid()->SetScrollVertical(true);
  vcltest::Pump();
  // A click.
  const TPoint p = Centre(3, 5);
  vcltest::Click(Grid, p.X, p.Y);
  vcltest::Pump();
  ASSERT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(3, 5));
  EXPECT_EQ(QPoint(plain->Col(), plain->Row()), QPoint(3, 5));
  // Keys.
  Grid->SetFocus();
  Key(VK_DOWN);
  Key(VK_RIGHT);
  vcltest::Pump();
  ASSERT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(4, 6));
  EXPECT_EQ(QPoint(plain->Col(), plain->Row()), QPoint(4, 6));
  // The scroll bar.
  SendMessage(Grid->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
  vcltest::Pump();
  ASSERT_GT(Grid->TopRow(), 1);
  EXPECT_EQ(plain->TopRow(), Grid->TopRow());
}

// --- the end of a horizontal scroll ------------------------------------------------

TEST_F(GridScrollCopies, RightToLeftMergedCellsArePaintedAnewWhenAScrollEnds) {
  const struct {
    const char* Name;
    bool RightToLeft, Merged;
    bool Whole;
  } cases[] = {
      {"right to left, merged", true, true, true},
      {"right to left, nothing merged", true, false, false},
      {"left to right, merged", false, true, false},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Fresh();
    if (tc.RightToLeft) Grid->SetBiDiMode(bdRightToLeft);
    if (tc.Merged) Grid->MergeCells(2, 2, 3, 1);
    Grid->SetLeftCol(3);
    vcltest::Pump();
    vcltest::TInvalidationLog log;
    SendMessage(Grid->Handle(), WM_HSCROLL, SB_ENDSCROLL, 0);
    EXPECT_EQ(WholeRepaints(log) > 0, tc.Whole);
  }
}

// The flat bars run their thumb over the same 0..127 as the window's bars:
// a thumb dropped at the middle shows the middle columns.
TEST_F(GridScrollCopies, AFlatThumbDroppedHalfWayShowsTheMiddleColumns) {
  for (TScrollType type : {ssNormal, ssFlat, ssEncarta}) {
    SCOPED_TRACE(int(type));
    Fresh();
    Grid->SetScrollType(type);
    vcltest::Pump();
    const int last = Grid->ColCount() - Grid->VisibleColCount();
    ASSERT_GT(last, 3);
    SendMessage(Grid->Handle(), WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 64), 0);
    SendMessage(Grid->Handle(), WM_HSCROLL, SB_ENDSCROLL, 0);
    vcltest::Pump();
    EXPECT_EQ(Grid->LeftCol(), MulDiv(64, last - Grid->FixedCols(), 127) + Grid->FixedCols());
    EXPECT_LT(Grid->LeftCol(), last);
  }
}

// A stretched last column with proportional thumbs on about a bar's room:
// showing one bar takes room the other needs, and the size handling once
// showed and hid them in turn until the stack ran out. The bars settle: a
// further size message of the same size changes nothing.
TEST_F(GridScrollCopies, AStretchedGridWithProportionalThumbsSettlesItsBars) {
  struct TCase {
    int Cols, Rows, Width, Height;
  };
  const TCase cases[] = {{5, 10, 160, 40}, {5, 10, 100, 30}, {10, 40, 60, 60}, {3, 3, 90, 70}, {10, 40, 400, 300}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(
        QStringLiteral("%1 x %2 cells in %3 x %4").arg(c.Cols).arg(c.Rows).arg(c.Width).arg(c.Height).toStdString());
    Fresh();
    Grid->SetColCount(c.Cols);
    Grid->SetRowCount(c.Rows);
    Grid->SetDefaultColWidth(64);
    Grid->SetBounds(0, 0, c.Width, c.Height);
    Grid->ColumnSize()->SetStretch(true);
    Grid->SetAutoSize(true);
    Grid->SetAutoSize(false);
    Grid->SetScrollProportional(true);
    vcltest::Pump();
    const int width = Grid->ClientWidth(), height = Grid->ClientHeight();
    Grid->Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
    vcltest::Pump();
    EXPECT_EQ(Grid->ClientWidth(), width);
    EXPECT_EQ(Grid->ClientHeight(), height);
  }
}

// --- cell editors ----------------------------------------------------------------------

class GridEditorRules : public gridedittest::GridEditorFixture {
 protected:
  GridEditorRules() : GridEditorFixture({700, 680, 120}) {}
  void SetUp() override {
    FSaved = FormatSettings;
    FormatSettings.DecimalSeparator = u'.';
    FormatSettings.ThousandSeparator = u',';
    FormatSettings.DateSeparator = u'.';
    FormatSettings.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    GridEditorFixture::SetUp();
  }
  void PrepareGrid() override {
    TStringList units;
    units.SetCommaText(QStringLiteral("m,mm,kg"));
    Grid->BtnUnitEdit()->SetUnits(&units);
  }
  void TearDown() override {
    GridEditorFixture::TearDown();
    FormatSettings = FSaved;
  }
  // A character as the keyboard sends it, to the window with the focus.
  static void Char(QChar Ch) {
    SendMessage(GetFocus(), WM_CHAR, WPARAM(Ch.unicode()), 0);
    vcltest::Pump();
  }

 private:
  TFormatSettings FSaved;
};

TEST_F(GridEditorRules, NumberEditsWithAButtonPassEveryCharacterWhileCtrlIsHeld) {
  const struct {
    const char* Name;
    TEditorType Kind;
    bool Ctrl;
    QString Typed;
    QString Text;
    int Beeps;
  } cases[] = {
      {"whole number: a sign refused", edNumericEditBtn, false, u"#"_qs, u"12"_qs, 1},
      {"whole number: with Ctrl", edNumericEditBtn, true, u"#"_qs, u"12#"_qs, 0},
      {"float: a letter dropped silently", edFloatEditBtn, false, u"x"_qs, u"12"_qs, 0},
      {"float: a thousand separator dropped silently", edFloatEditBtn, false, u","_qs, u"12"_qs, 0},
      {"float: a second point dropped silently", edFloatEditBtn, false, u".5."_qs, u"12.5"_qs, 0},
      {"float: a minus after the start beeps", edFloatEditBtn, false, u"-"_qs, u"12"_qs, 1},
      {"float: with Ctrl", edFloatEditBtn, true, u"x"_qs, u"12x"_qs, 0},
      {"unit float: with Ctrl", edFloatUnitEditBtn, true, u"x"_qs, u"12x"_qs, 0},
      {"unit float: a letter dropped", edFloatUnitEditBtn, false, u"x"_qs, u"12"_qs, 0},
      {"unit whole number: with Ctrl", edNumericUnitEditBtn, true, u"#"_qs, u"12#"_qs, 0},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Name);
    const bool unit = tc.Kind == edFloatUnitEditBtn || tc.Kind == edNumericUnitEditBtn;
    Restart(tc.Kind, unit ? u"12mm"_qs : u"12"_qs);
    Key(VK_F2);
    Key(VK_END);
    vcltest::Pump();
    TWinControl* editor =
        unit ? static_cast<TWinControl*>(Grid->BtnUnitEdit()) : static_cast<TWinControl*>(Grid->BtnEdit());
    ASSERT_TRUE(editor->Visible());
    vcltest::TSeamRecorder seams;
    if (tc.Ctrl) vcltest::KeyDown(VK_CONTROL);
    for (QChar ch : tc.Typed) Char(ch);
    if (tc.Ctrl) vcltest::KeyUp(VK_CONTROL);
    const QString text = editor == Grid->BtnEdit() ? Grid->BtnEdit()->Text() : Grid->BtnUnitEdit()->Text();
    EXPECT_EQ(text, tc.Text);
    EXPECT_EQ(int(seams.Shell.MessageBeeps.size()), tc.Beeps);
    Key(VK_ESCAPE);
  }
}

TEST_F(GridEditorRules, ARejectedDateShowsTheValueItsValidationLeft) {
  for (WORD leave : {WORD(VK_RETURN), WORD(VK_TAB)}) {
    SCOPED_TRACE(leave == VK_RETURN ? "Enter" : "Tab");
    Restart(edDateEdit, u"05.03.2024"_qs);
    Grid->OnCellValidate = [](TObject*, int, int, QString& Value, bool& Valid) {
      Value = QStringLiteral("01.01.2024");
      Valid = false;
    };
    Key(VK_F2);
    vcltest::Pump();
    TGridDatePicker* picker = Grid->DateTimePicker();
    ASSERT_TRUE(picker->Visible());
    Key(VK_UP);
    vcltest::Pump();
    ASSERT_EQ(DateToStr(picker->Date()), u"06.03.2024"_qs);
    Key(leave);
    vcltest::Pump();
    EXPECT_TRUE(picker->Visible()) << "the editor stays open";
    EXPECT_EQ(DateToStr(picker->Date()), u"01.01.2024"_qs);
    EXPECT_EQ(picker->Text(), u"01.01.2024"_qs);
    EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(1, 1));
    Grid->OnCellValidate = nullptr;
    Key(VK_ESCAPE);
    vcltest::Pump();
  }
}

TEST_F(GridEditorRules, TheComboMarksACompletionAndAnAdvance) {
  Restart(edComboEdit, QString());
  Grid->Combobox()->Items()->SetCommaText(QStringLiteral("alpha,beta,gamma"));
  Grid->SetLookup(true);
  Key(VK_F2);
  vcltest::Pump();
  TGridCombo* combo = Grid->Combobox();
  ASSERT_TRUE(combo->Visible());
  EXPECT_FALSE(combo->ItemChange());
  EXPECT_FALSE(combo->Advance());
  Type(u"g"_qs);
  vcltest::Pump();
  EXPECT_EQ(combo->Text(), u"gamma"_qs);
  EXPECT_TRUE(combo->ItemChange());
  EXPECT_FALSE(combo->Advance());
  Key(VK_RETURN);
  vcltest::Pump();
  EXPECT_TRUE(combo->Advance());
  EXPECT_EQ(Grid->Cells(1, 1), u"gamma"_qs);
}

TEST_F(GridEditorRules, TheButtonAndTheDateEditorPublishTheirText) {
  TGridButton* button = Grid->Btn();
  TGridDatePicker* picker = Grid->DateTimePicker();
  ASSERT_NE(GetPropInfo(static_cast<TObject*>(button), QStringLiteral("Text")), nullptr);
  ASSERT_NE(GetPropInfo(static_cast<TObject*>(picker), QStringLiteral("Text")), nullptr);
  SetStrProp(button, QStringLiteral("Text"), u"Go"_qs);
  EXPECT_EQ(button->Caption(), u"Go"_qs);
  EXPECT_EQ(GetStrProp(button, QStringLiteral("Text")), u"Go"_qs);
  picker->SetKind(dtkDate);
  SetStrProp(picker, QStringLiteral("Text"), u"24.12.2025"_qs);
  EXPECT_EQ(DateToStr(picker->Date()), u"24.12.2025"_qs);
  EXPECT_EQ(GetStrProp(picker, QStringLiteral("Text")), u"24.12.2025"_qs);
  SetStrProp(picker, QStringLiteral("Text"), u"no date"_qs);
  EXPECT_EQ(DateToStr(picker->Date()), u"24.12.2025"_qs) << "a text that is no date changes nothing";
}

// --- stretching and scroll hints ----------------------------------------------------

TEST_F(GridScrollCopies, StretchAllSharesTheClientWidthWithTheRemainderFirst) {
  Bare(5, 503);
  ASSERT_EQ(Grid->ClientWidth(), 503);
  Grid->ColumnSize()->SetStretch(true);
  Grid->ColumnSize()->SetStretchAll(true);
  vcltest::Pump();
  std::vector<int> widths;
  for (int c = 0; c < 5; ++c) widths.push_back(Grid->ColWidths(c));
  EXPECT_EQ(widths, (std::vector<int>{101, 101, 101, 100, 100}));
}

// A column count changed under a stretched grid: the last column takes the
// room again (fewer columns), or, when the others already fill the width, a
// new last column comes at the default width.
TEST_F(GridScrollCopies, AChangedColumnCountStretchesTheLastColumnAgain) {
  Grid->SetDefaultColWidth(64);
  Bare(5, 400);
  ASSERT_EQ(Grid->ClientWidth(), 400);
  Grid->ColumnSize()->SetStretch(true);
  vcltest::Pump();
  ASSERT_EQ(Grid->ColWidths(4), 400 - 4 * 64);
  Grid->SetColCount(4);
  vcltest::Pump();
  EXPECT_EQ(Grid->ColWidths(3), 400 - 3 * 64) << "the new last column fills the width";
  Grid->SetColCount(6);
  vcltest::Pump();
  EXPECT_EQ(Grid->ColWidths(5), 64) << "the others fill the width already";
  Grid->SetColCount(3);
  vcltest::Pump();
  EXPECT_EQ(Grid->ColWidths(2), 400 - 2 * 64);
}

TEST_F(GridScrollCopies, AThumbDraggedShowsItsHintOnlyOnTheBarsItsTypeNames) {
  const struct {
    const char* Name;
    TScrollHintType Hints;
    UINT Message;
    bool Shown;
    const char* Prefix;
  } cases[] = {
      {"vertical hints, vertical thumb", shVertical, WM_VSCROLL, true, "Row : "},
      {"vertical hints, horizontal thumb", shVertical, WM_HSCROLL, false, ""},
      {"horizontal hints, horizontal thumb", shHorizontal, WM_HSCROLL, true, "Col : "},
      {"both, vertical thumb", shBoth, WM_VSCROLL, true, "Row : "},
      {"none", shNone, WM_VSCROLL, false, ""},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Fresh();
    Grid->SetScrollHints(tc.Hints);
    int asked = -1;
    Grid->OnScrollHint = [&asked](TObject*, int ARow, QString& Hint) {
      asked = ARow;
      Hint += QStringLiteral(" of many");
    };
    vcltest::Pump();
    SendMessage(Grid->Handle(), tc.Message, MAKEWPARAM(SB_THUMBTRACK, 127), 0);
    vcltest::Pump();
    EXPECT_EQ(Grid->ScrollHintShowing(), tc.Shown);
    if (tc.Shown) {
      const int last = tc.Message == WM_VSCROLL ? Grid->RowCount() - Grid->VisibleRowCount()
                                                : Grid->ColCount() - Grid->VisibleColCount();
      EXPECT_EQ(asked, last) << "the hint names the row or column the thumb stands for";
      EXPECT_EQ(Grid->ScrollHintText(), QString::fromLatin1(tc.Prefix) + QString::number(last) + u" of many"_qs);
    }
    SendMessage(Grid->Handle(), tc.Message, SB_ENDSCROLL, 0);
    vcltest::Pump();
    EXPECT_FALSE(Grid->ScrollHintShowing()) << "gone when the scroll ends";
  }
}

// --- header releases and the right button -----------------------------------------

class GridReleases : public gridformtest::MouseGridFixture {
 protected:
  GridReleases() : MouseGridFixture(6, bdLeftToRight) {}
  TPoint Centre(int ACol, int ARow) {
    const TRect r = Grid->CellRect(ACol, ARow);
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  // A new form and grid as SetUp makes them, for one case of a table.
  void Fresh() {
    TearDown();
    SetUp();
  }
  // A left click on the cell, apart from the last one, with the keys of
  // Shift held down.
  void ClickCell(int ACol, int ARow, TShiftState Shift = TShiftState()) {
    Apart();
    const TPoint p = Centre(ACol, ARow);
    if (Shift.Contains(ssCtrl)) vcltest::KeyDown(VK_CONTROL);
    if (Shift.Contains(ssShift)) vcltest::KeyDown(VK_SHIFT);
    vcltest::Click(Grid, p.X, p.Y, mbLeft, Shift);
    if (Shift.Contains(ssShift)) vcltest::KeyUp(VK_SHIFT);
    if (Shift.Contains(ssCtrl)) vcltest::KeyUp(VK_CONTROL);
    vcltest::Pump();
  }
  void ClickHeader(int ACol, TShiftState Shift = TShiftState()) { ClickCell(ACol, 0, Shift); }
  QString Index() const { return Grid->SortIndexes()->SaveToString(); }
};

// The index key adds a column to the sort list and turns a listed one; a
// plain click makes the clicked column the list, or turns it when it is the
// list already.
TEST_F(GridReleases, TheIndexKeyBuildsTheSortListAndAPlainClickTurnsTheOnlyColumn) {
  for (TIndexSortKey key : {ikCtrl, ikShift}) {
    SCOPED_TRACE(key == ikCtrl ? "Ctrl" : "Shift");
    Fresh();
    const TShiftState held = key == ikCtrl ? TShiftState{ssCtrl} : TShiftState{ssShift};
    Grid->SortSettings()->SetShow(true);
    Grid->SortSettings()->SetRow(0);
    Grid->SortSettings()->SetIndexShow(true);
    Grid->SortSettings()->SetIndexSortKey(key);
    for (int r = 1; r < 6; ++r) {
      Grid->SetCells(1, r, QString::number(r % 2));
      Grid->SetCells(2, r, QString::number(10 - r));
    }
    ClickHeader(1);
    EXPECT_EQ(Index(), u"u1"_qs);
    ClickHeader(2, held);
    EXPECT_EQ(Index(), u"u1;u2"_qs) << "the key adds the column";
    ClickHeader(2, held);
    EXPECT_EQ(Index(), u"u1;d2"_qs) << "the key turns a listed column";
    // Column 1 (0 before 1), then column 2 descending within it.
    QStringList order;
    for (int r = 1; r < 6; ++r) order << Grid->Cells(1, r) + Grid->Cells(2, r);
    EXPECT_EQ(order, (QStringList{u"08"_qs, u"06"_qs, u"19"_qs, u"17"_qs, u"15"_qs}));
    ClickHeader(2);
    EXPECT_EQ(Index(), u"u2"_qs) << "a plain click makes the column the list";
    ClickHeader(2);
    EXPECT_EQ(Index(), u"d2"_qs) << "and turns it when it is the only one";
  }
}

TEST_F(GridReleases, AGridOfTwoRowsNeverSortsOnAHeaderClick) {
  for (int rows : {2, 3}) {
    SCOPED_TRACE(rows);
    Fresh();
    Grid->SetRowCount(rows);
    Grid->SortSettings()->SetShow(true);
    Grid->SortSettings()->SetRow(0);
    int sorts = 0;
    Grid->OnClickSort = [&sorts](TObject*, int) { ++sorts; };
    for (int r = 1; r < rows; ++r) Grid->SetCells(1, r, QString::number(9 - r));
    ClickHeader(1);
    EXPECT_EQ(sorts, rows > 2 ? 1 : 0);
    if (rows > 2) EXPECT_EQ(Grid->Cells(1, 1), u"7"_qs);
  }
}

// The right button: selected with SelectOnRightClick, OnRightClickCell
// told; on a selected cell with SelectOnRightClickNewSelectionOnly nothing.
TEST_F(GridReleases, TheRightButtonSelectsAndTellsTheCell) {
  const struct {
    const char* Name;
    bool Select, NewOnly;
    int ClickCol, ClickRow;
    QPoint Current;
    int Told;
  } cases[] = {
      {"without select on right click", false, false, 3, 4, QPoint(1, 1), 1},
      {"select on right click", true, false, 3, 4, QPoint(3, 4), 1},
      {"new selection only, on the current cell", true, true, 1, 1, QPoint(1, 1), 0},
      {"new selection only, elsewhere", true, true, 2, 3, QPoint(2, 3), 1},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Fresh();
    Grid->MouseActions()->SetSelectOnRightClick(tc.Select);
    Grid->MouseActions()->SetSelectOnRightClickNewSelectionOnly(tc.NewOnly);
    Grid->SetCol(1);
    Grid->SetRow(1);
    int told = 0;
    QPoint at;
    Grid->OnRightClickCell = [&](TObject*, int ARow, int ACol) {
      ++told;
      at = QPoint(ACol, ARow);
    };
    Apart();
    const TPoint p = Centre(tc.ClickCol, tc.ClickRow);
    vcltest::Click(Grid, p.X, p.Y, mbRight);
    vcltest::Pump();
    EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), tc.Current);
    EXPECT_EQ(told, tc.Told);
    if (tc.Told > 0) EXPECT_EQ(at, QPoint(tc.ClickCol, tc.ClickRow));
  }
}

// Picked cells by releases: a plain release picks the cell alone, Ctrl adds
// or takes off, Shift adds, a release on a header without Ctrl clears the
// picks, and a cell OnSelectCell refuses is not picked.
TEST_F(GridReleases, ReleasesPickCellsOneByOne) {
  Grid->MouseActions()->SetDisjunctCellSelect(true);
  auto click = [this](int ACol, int ARow, TShiftState Shift = TShiftState()) { ClickCell(ACol, ARow, Shift); };
  auto picks = [this] {
    QStringList out;
    for (int r = 0; r < Grid->RowCount(); ++r)
      for (int c = 0; c < Grid->ColCount(); ++c)
        if (Grid->GetSelectedCells(c, r)) out << QStringLiteral("%1,%2").arg(c).arg(r);
    return out.join(u' ');
  };
  click(1, 1);
  EXPECT_EQ(picks(), u"1,1"_qs);
  click(3, 2, TShiftState{ssCtrl});
  EXPECT_EQ(picks(), u"1,1 3,2"_qs) << "Ctrl adds";
  click(4, 4, TShiftState{ssCtrl});
  click(1, 1, TShiftState{ssCtrl});
  EXPECT_EQ(picks(), u"3,2 4,4"_qs) << "Ctrl takes a picked cell off";
  click(2, 5);
  EXPECT_EQ(picks(), u"2,5"_qs) << "a plain release picks the cell alone";
  bool refuse = true;
  Grid->OnSelectCell = [&refuse](TObject*, int ACol, int ARow, bool& CanSelect) {
    if (refuse && ACol == 5 && ARow == 3) CanSelect = false;
  };
  click(5, 3, TShiftState{ssCtrl});
  EXPECT_EQ(picks(), u"2,5"_qs) << "a refused cell is not picked";
  refuse = false;
  click(2, 0);
  EXPECT_EQ(picks(), QString()) << "a header release clears the picks";
}

}  // namespace
