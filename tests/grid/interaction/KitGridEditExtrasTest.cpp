// The smaller members around editing, through the real input path: the
// pop-up tool bar shown and hidden as the mouse moves for each mode, the
// combo editor's item list against a plain list, the selection listener,
// the open editor, the editor's text written into the cell as it is typed,
// the combo notifications and the child commands the grid passes on, the
// group selected by a release on its node row, and the right fixed columns
// the Tab advance counts.

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QStringList>
#include <functional>
#include <memory>

#include "grid/KitGridPopup.h"
#include "grid/interaction/KitGridCellEditors.h"
#include "grid/interaction/KitGridInplaceEdit.h"
#include "grid/model/KitGrid.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/harness/Harness.h"

using vcltest::Key;
using vcltest::Type;

namespace {

// A tool bar 200 x 40 at the point it is shown at.
class TToolBarPopup : public TKitGridPopup {
 public:
  using TKitGridPopup::TKitGridPopup;
  void Show(TPoint PT) override {
    TKitGridPopup::Show(PT);
    At = PT;
    ++Shows;
  }
  bool MouseInPopup(TPoint PT) override { return Visible() && TRect(At.X, At.Y, At.X + 200, At.Y + 40).Contains(PT); }
  TPoint At{-1, -1};
  int Shows = 0;
};

// Records what the default editor tells the grid's editing hooks.
class THookGrid : public TKitStringGrid {
 public:
  using TKitStringGrid::TKitStringGrid;
  QStringList Hooks;

 protected:
  void EditCellTextHook(const QString& Text, TPoint CaretPoint, int CaretIndex) override {
    Hooks << QStringLiteral("text %1 %2 %3").arg(Text).arg(CaretPoint.X >= 0 ? "pt" : "none").arg(CaretIndex);
    if (CaretIndex > 0) LastPoints.push_back(CaretPoint);
  }
  void EditorFormulaMode(bool Flag) override { Hooks << QStringLiteral("formula %1").arg(Flag); }

 public:
  std::vector<TPoint> LastPoints;
  // The framework's editor-text hook, as the editor asks it.
  QString EditTextAt(int ACol, int ARow) { return GetEditText(ACol, ARow); }
};

// A grid of 80 x 24 pixel cells (one fixed row and column), 6 x 12, on a
// shown and active form, editing on, data cells "cXrY".
class GridEditExtras : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock = std::make_unique<vcltest::TManualClock>();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(20, 60, 620, 420);
    Hooked = Create<THookGrid>(Form.get());
    Grid = Hooked;
    Grid->SetBounds(0, 0, 600, 400);
    Grid->SetBorderStyle(bsNone);
    Grid->SetScrollBars(ssNone);
    Grid->SetDefaultColWidth(80);
    Grid->SetDefaultRowHeight(24);
    Grid->SetColCount(6);
    Grid->SetRowCount(12);
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
    for (int c = 1; c < 6; ++c)
      for (int r = 1; r < 12; ++r) Grid->SetCells(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
    Grid->SetParent(Form.get());
    ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
    Grid->SetFocus();
    Grid->SetCol(1);
    Grid->SetRow(1);
    vcltest::Pump();
  }
  void TearDown() override {
    Form.reset();
    Clock.reset();
  }
  TPoint Centre(int ACol, int ARow) {
    const TRect r = Grid->CellRect(ACol, ARow);
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  void MoveTo(int ACol, int ARow) {
    const TPoint p = Centre(ACol, ARow);
    vcltest::MouseMove(Grid, p.X, p.Y);
    vcltest::Pump();
  }
  void ClickCell(int ACol, int ARow, TShiftState Shift = TShiftState()) {
    Clock->Advance(1000);
    const TPoint p = Centre(ACol, ARow);
    vcltest::Click(Grid, p.X, p.Y, mbLeft, Shift);
    vcltest::Pump();
  }
  // Where the grid shows the tool bar for a cell: 44 px above its top-left.
  TPoint ToolBarPoint(int ACol, int ARow) {
    const TRect r = Grid->CellRect(ACol, ARow);
    return Grid->ClientToScreen(TPoint(r.Left, r.Top - 44));
  }
  std::unique_ptr<vcltest::TManualClock> Clock;
  std::unique_ptr<TForm> Form;
  TKitStringGrid* Grid = nullptr;
  THookGrid* Hooked = nullptr;
};

// ---------------------------------------------------------------------------
// The pop-up tool bar

struct TToolBarStep {
  int Col, Row;  // the mouse moves over this cell
  int ShownCol;  // the cell the tool bar shows over afterwards (-1: hidden)
  int ShownRow;
};

struct TToolBarCase {
  const char* Name;
  TPopupToolBarMode Mode;
  std::vector<TToolBarStep> Steps;
};

TEST_F(GridEditExtras, TheToolBarFollowsTheMouseAsItsModeSays) {
  // The current cell is (2, 3) throughout.
  const std::vector<TToolBarCase> cases = {
      {"active cell", tbActiveCell, {{2, 3, 2, 3}, {3, 3, -1, -1}, {0, 3, -1, -1}, {2, 3, 2, 3}, {2, 3, 2, 3}}},
      {"hover cell: fixed cells too",
       tbHoverCell,
       {{0, 3, 0, 3}, {0, 3, 0, 3}, {4, 5, 4, 5}, {2, 0, 2, 0}, {2, 3, 2, 3}}},
      {"hover normal cell: never over a fixed cell",
       tbHoverNormalCell,
       {{0, 3, -1, -1}, {4, 5, 4, 5}, {2, 0, -1, -1}, {1, 1, 1, 1}}},
      {"none", tbNone, {{2, 3, -1, -1}, {4, 5, -1, -1}}},
  };
  for (const TToolBarCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    auto* popup = new TToolBarPopup(Form.get());
    Grid->SetPopupToolBar(popup);
    Grid->SetPopupToolBarMode(tc.Mode);
    Grid->SetCol(2);
    Grid->SetRow(3);
    vcltest::Pump();
    int step = 0;
    for (const TToolBarStep& s : tc.Steps) {
      SCOPED_TRACE(step++);
      MoveTo(s.Col, s.Row);
      EXPECT_EQ(popup->Visible(), s.ShownCol >= 0);
      if (s.ShownCol < 0) continue;
      EXPECT_EQ(popup->Grid(), Grid);
      EXPECT_EQ(QPoint(popup->Col(), popup->Row()), QPoint(s.ShownCol, s.ShownRow));
      EXPECT_EQ(Grid->ToolBarPopupCell(), TPoint(s.ShownCol, s.ShownRow));
      EXPECT_EQ(popup->At, ToolBarPoint(s.ShownCol, s.ShownRow));
    }
    // Staying over one cell shows it once.
    if (tc.Mode == tbHoverCell) EXPECT_EQ(popup->Shows, 4);
    delete popup;
    EXPECT_EQ(Grid->PopupToolBar(), nullptr) << "a freed tool bar is forgotten";
    MoveTo(4, 4);  // and the mouse no longer reaches it
  }
}

TEST_F(GridEditExtras, LeavingTheGridHidesTheToolBarUnlessTheMouseIsOnIt) {
  struct Case {
    const char* Name;
    bool OnToolBar;
  };
  for (const Case c : {Case{"the mouse on the tool bar", true}, Case{"the mouse elsewhere", false}}) {
    SCOPED_TRACE(c.Name);
    auto popup = std::make_unique<TToolBarPopup>(nullptr);
    Grid->SetPopupToolBar(popup.get());
    Grid->SetPopupToolBarMode(tbHoverCell);
    MoveTo(2, 2);
    MoveTo(3, 4);
    ASSERT_TRUE(popup->Visible());
    ASSERT_EQ(Grid->ToolBarPopupCell(), TPoint(3, 4));
    const TPoint at = c.OnToolBar ? TPoint(popup->At.X + 100, popup->At.Y + 20) : TPoint(5, 5);
    // The cursor the grid reads, put back afterwards (the Qt cursor is not
    // moved: later tests see the pointer where they left it).
    POINT before;
    GetCursorPos(&before);
    SetInputCursorPos(POINT{at.X, at.Y});
    Grid->Perform(CM_MOUSELEAVE, 0, 0);
    SetInputCursorPos(before);
    EXPECT_EQ(popup->Visible(), c.OnToolBar);
    Grid->SetPopupToolBar(nullptr);
    EXPECT_FALSE(popup->Visible()) << "a tool bar let go of is hidden";
  }
}

TEST_F(GridEditExtras, AToolBarThatOutlivesItsGridOrIsLetGoOfForgetsTheGrid) {
  // The tool bar belongs to the program (here to no owner), the grid only
  // uses it: once the grid goes, or lets go of it, the tool bar must not
  // stay shown over a cell of it nor keep pointing at it.
  struct Case {
    const char* Name;
    bool FreeGrid;
  };
  for (const Case c : {Case{"the grid lets go of it", false}, Case{"the grid freed", true}}) {
    SCOPED_TRACE(c.Name);
    auto popup = std::make_unique<TToolBarPopup>(nullptr);
    Grid->SetPopupToolBar(popup.get());
    Grid->SetPopupToolBarMode(tbHoverCell);
    MoveTo(2, 2);
    MoveTo(3, 4);
    ASSERT_TRUE(popup->Visible());
    ASSERT_EQ(popup->Grid(), Grid);
    if (c.FreeGrid) {
      delete Grid;
      Grid = Hooked = nullptr;
    } else {
      Grid->SetPopupToolBar(nullptr);
    }
    EXPECT_FALSE(popup->Visible());
    EXPECT_EQ(popup->Grid(), nullptr);
  }
}

// ---------------------------------------------------------------------------
// The combo editor's items against a plain list

TEST_F(GridEditExtras, ComboItemOperationsMatchAPlainList) {
  QStringList reference;
  int referenceSelection = Grid->ComboSelection();
  auto indexOf = [&](const QString& S) {
    for (int i = 0; i < reference.size(); ++i)
      if (reference[i].compare(S, Qt::CaseInsensitive) == 0) return i;
    return -1;
  };
  const QStringList words = {u"Alpha"_qs, u"alpha"_qs, u"Beta"_qs, u"GAMMA"_qs, u"gamma"_qs, u"delta"_qs, u""_qs};
  TObject tag;
  QRandomGenerator random(334);
  for (int step = 0; step < 400; ++step) {
    SCOPED_TRACE(step);
    const QString w = words[random.bounded(int(words.size()))];
    switch (random.bounded(6)) {
      case 0: Grid->AddComboString(w), reference << w; break;
      case 1:
        Grid->AddComboStringObject(w, &tag);
        reference << w;
        EXPECT_EQ(Grid->Combobox()->Items()->Objects(int(reference.size()) - 1), &tag);
        break;
      case 2: {
        const int i = indexOf(w);
        EXPECT_EQ(Grid->RemoveComboString(w), i >= 0);
        if (i >= 0) reference.removeAt(i);
        break;
      }
      case 3: {
        const int i = indexOf(w);
        EXPECT_EQ(Grid->SetComboSelectionString(w), i >= 0);
        if (i >= 0) referenceSelection = i;
        break;
      }
      case 4:
        if (random.bounded(8) == 0) {
          Grid->ClearComboString();
          reference.clear();
        }
        break;
      default: break;
    }
    ASSERT_EQ(Grid->GetComboCount(), reference.size());
    for (int i = 0; i < reference.size(); ++i) ASSERT_EQ(Grid->Combobox()->Items()->Strings(i), reference[i]);
    ASSERT_EQ(Grid->ComboSelection(), referenceSelection);
  }
}

// The index is that of the cell's own text, whatever a display hook shows
// of it: the item spelt exactly so, else one that differs in letter case
// only.
TEST_F(GridEditExtras, ComboIndexLooksUpTheCellsOwnText) {
  Grid->OnGetEditorProp = [&](TObject*, int, int, TObject*) {
    Grid->ClearComboString();
    for (const char* s : {"Beta", "BETA", "gamma"}) Grid->AddComboString(QString::fromLatin1(s));
  };
  const struct {
    const char* Cell;
    bool Decorated;  // shown as "[text]"
    int Index;
  } cases[] = {
      {"Beta", false, 0}, {"BETA", false, 1}, {"beta", false, 0},    {"GAMMA", false, 2},
      {"BETA", true, 1},  {"gamma", true, 2}, {"[gamma]", true, -1}, {"", true, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(
        QStringLiteral("%1%2").arg(QString::fromLatin1(c.Cell), c.Decorated ? " shown decorated" : "").toStdString());
    Grid->OnGetDisplText = nullptr;
    if (c.Decorated) Grid->OnGetDisplText = [](TObject*, int, int, QString& V) { V = u"["_qs + V + u"]"_qs; };
    Grid->SetCells(2, 4, QString::fromLatin1(c.Cell));
    EXPECT_EQ(Grid->GetComboIndex(2, 4), c.Index);
  }
}

TEST_F(GridEditExtras, ComboIndexAsksTheApplicationForTheItemsFirst) {
  QStringList events;
  Grid->OnGetEditorProp = [&](TObject*, int ACol, int ARow, TObject* Link) {
    events << QStringLiteral("prop %1,%2 %3").arg(ACol).arg(ARow).arg(Link == nullptr ? "-" : "link");
    Grid->ClearComboString();
    for (const char* s : {"red", "Green", "blue"}) Grid->AddComboString(QString::fromLatin1(s));
  };
  Grid->OnGetEditorPropInt = [&](TObject*, int First, int Second) {
    events << QStringLiteral("int %1,%2").arg(First).arg(Second);
  };
  struct Case {
    const char* Cell;
    int Index;
  };
  for (const Case c : {Case{"green", 1}, Case{"blue", 2}, Case{"purple", -1}, Case{"", -1}}) {
    SCOPED_TRACE(c.Cell);
    events.clear();
    Grid->SetCells(2, 4, QString::fromLatin1(c.Cell));
    EXPECT_EQ(Grid->GetComboIndex(2, 4), c.Index);
    EXPECT_EQ(events, (QStringList{u"prop 2,4 -"_qs, u"int 2,4"_qs}));
  }
  Grid->SetComboIndex(3, 5, 2);
  EXPECT_EQ(Grid->Cells(3, 5), u"blue"_qs);
  for (int bad : {-1, 3, 100}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(Grid->SetComboIndex(3, 5, bad), EKitGridError);
    EXPECT_EQ(Grid->Cells(3, 5), u"blue"_qs) << "the cell keeps its text";
  }
}

// ---------------------------------------------------------------------------
// The selection listener and the open editor

class TRecordingListener : public ITKitStringGridSelect {
 public:
  explicit TRecordingListener(QStringList& Log, QString Name) : FLog(Log), FName(std::move(Name)) {}
  void SelectionChange(int ACol, int ARow) override {
    FLog << QStringLiteral("%1 %2,%3").arg(FName).arg(ACol).arg(ARow);
  }

 private:
  QStringList& FLog;
  QString FName;
};

TEST_F(GridEditExtras, OneSelectionListenerHearsOfEveryMove) {
  QStringList log;
  auto first = std::make_shared<TRecordingListener>(log, u"first"_qs);
  auto second = std::make_shared<TRecordingListener>(log, u"second"_qs);
  Grid->RegisterSelListener(first);
  ClickCell(3, 2);
  Key(VK_DOWN);
  vcltest::Pump();
  Grid->RegisterSelListener(second);  // replaces the first
  Key(VK_RIGHT);
  vcltest::Pump();
  Grid->UnRegisterSelListener(first);  // clears whatever is held
  EXPECT_EQ(Grid->SelListener(), nullptr);
  Key(VK_DOWN);
  vcltest::Pump();
  // The listener hears the column the move starts from and the new row.
  EXPECT_EQ(log, (QStringList{u"first 1,2"_qs, u"first 3,3"_qs, u"second 3,3"_qs}));
  EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(4, 4));
}

TEST_F(GridEditExtras, CellEditorIsTheOpenEditor) {
  Grid->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& AEditor) {
    if (ACol == 3) AEditor = edComboEdit;
  };
  EXPECT_EQ(Grid->CellEditor(), nullptr);
  ClickCell(2, 2);
  Key(VK_F2);
  vcltest::Pump();
  ASSERT_NE(Grid->NormalEdit(), nullptr);
  EXPECT_EQ(Grid->CellEditor(), Grid->NormalEdit());
  Key(VK_ESCAPE);
  vcltest::Pump();
  EXPECT_EQ(Grid->CellEditor(), nullptr);
  ClickCell(3, 2);
  Key(VK_F2);
  vcltest::Pump();
  EXPECT_EQ(Grid->CellEditor(), Grid->Combobox());
  // HideCellEdit closes the control and keeps its value.
  Grid->Combobox()->SetText(u"typed"_qs);
  Grid->HideCellEdit();
  vcltest::Pump();
  EXPECT_FALSE(Grid->Combobox()->Visible());
  EXPECT_EQ(Grid->CellEditor(), nullptr);
  EXPECT_EQ(Grid->Cells(3, 2), u"typed"_qs);
}

TEST_F(GridEditExtras, IsCellEditableBaseAsksTheMergedAreasBaseCell) {
  Grid->MergeCells(2, 2, 2, 2);  // (2..3, 2..3)
  Grid->SetReadOnly(2, 6, true);
  Grid->MergeCells(2, 6, 2, 1);  // (2..3, 6), read-only base
  Grid->OnIsFixedCell = [](TObject*, int ARow, int ACol, bool& IsFixed) {
    if (ACol == 5 && ARow == 9) IsFixed = true;
  };
  struct Case {
    int Col, Row;
    bool Editable;
  };
  for (const Case c : {Case{2, 2, true}, Case{3, 3, true}, Case{3, 2, true}, Case{2, 6, false}, Case{3, 6, false},
                       Case{4, 6, true}, Case{5, 9, false}, Case{5, 8, true}}) {
    SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.Col).arg(c.Row).toStdString());
    EXPECT_EQ(Grid->IsCellEditableBase(c.Col, c.Row), c.Editable);
  }
}

// ---------------------------------------------------------------------------
// The editor's text written into the cell as it is typed

TEST_F(GridEditExtras, AnOpenedTextEditorMakesEveryEditorWriteTheCellAsItIsTyped) {
  struct Case {
    const char* Name;
    TEditorType Kind;
    bool TextEditorFirst;  // a text editor opened (and cancelled) before
    QString Live;          // the cell while the editor is open ("" = unchanged)
  };
  const std::vector<Case> cases = {
      {"text editor", edNormal, false, u"c3r2xy"_qs},
      {"spin after a text edit", edSpinEdit, true, u"1234"_qs},
      {"spin without one", edSpinEdit, false, QString()},
      {"edit with button after a text edit", edEditBtn, true, u"c3r2xy"_qs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    Grid->OnGetEditorType = [&c](TObject*, int ACol, int, TEditorType& AEditor) {
      if (ACol == 3) AEditor = c.Kind;
    };
    if (c.Kind == edSpinEdit) Grid->SetCells(3, 2, u"12"_qs);
    const QString before = Grid->Cells(3, 2);
    if (c.TextEditorFirst) {
      ClickCell(2, 2);
      Key(VK_F2);
      Key(VK_ESCAPE);
      vcltest::Pump();
    }
    EXPECT_EQ(Grid->ShowEditProcess(), c.TextEditorFirst);
    ClickCell(3, 2);
    Key(VK_F2);
    vcltest::Pump();
    // (End would take a spin editor to its minimum.)
    Key(c.Kind == edSpinEdit ? VK_RIGHT : VK_END);
    Type(c.Kind == edSpinEdit ? u"34"_qs : u"xy"_qs);
    vcltest::Pump();
    EXPECT_EQ(Grid->Cells(3, 2), c.Live.isEmpty() ? before : c.Live);
    Key(VK_ESCAPE);
    vcltest::Pump();
    EXPECT_EQ(Grid->Cells(3, 2), before) << "Escape restores the cell";
  }
}

// ---------------------------------------------------------------------------
// Combo notifications and the commands passed on to children

TEST_F(GridEditExtras, TheComboListTellsTheGridAsItOpensAndCloses) {
  struct Case {
    const char* Name;
    bool DirectComboClose;
    QString Cell;       // after the list closes on item 2
    bool StillEditing;  // the editor stays open
  };
  for (const Case& c :
       {Case{"direct close", true, u"gamma"_qs, false}, Case{"no direct close", false, u"c3r2"_qs, true}}) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    Grid->MouseActions()->SetDirectComboClose(c.DirectComboClose);
    Grid->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& AEditor) {
      if (ACol == 3) AEditor = edComboEdit;
    };
    Grid->Combobox()->Items()->SetCommaText(u"alpha,beta,gamma"_qs);
    QStringList events;
    Grid->OnComboDropDown = [&](TObject*, int ARow, int ACol) {
      events << QStringLiteral("drop %1,%2").arg(ACol).arg(ARow);
    };
    Grid->OnComboCloseUp = [&](TObject*, int ARow, int ACol) {
      events << QStringLiteral("close %1,%2").arg(ACol).arg(ARow);
    };
    Grid->OnComboChange = [&](TObject*, int ACol, int ARow, int AIndex, const QString& S) {
      events << QStringLiteral("change %1,%2 %3 %4").arg(ACol).arg(ARow).arg(AIndex).arg(S);
    };
    ClickCell(3, 2);
    Key(VK_F2);
    vcltest::Pump();
    TGridCombo* combo = Grid->Combobox();
    ASSERT_TRUE(combo->Visible());
    combo->SetDroppedDown(true);
    vcltest::Pump();
    combo->SetItemIndex(2);
    combo->SetDroppedDown(false);
    vcltest::Pump();
    QStringList expected{u"drop 3,2"_qs};
    if (c.DirectComboClose) expected << u"change 3,2 2 gamma"_qs;
    expected << u"close 3,2"_qs;
    EXPECT_EQ(events, expected);
    EXPECT_EQ(Grid->Cells(3, 2), c.Cell);
    EXPECT_EQ(combo->Visible(), c.StillEditing);
    EXPECT_EQ(Grid->EditMode(), c.StillEditing);
  }
}

// Left or Right with the list open close the editor on the typed value and
// move on: the list closing under it is no pick of an item (no change
// event, no second close of the editor), whether or not a closing list
// ends the edit.
TEST_F(GridEditExtras, ArrowOutOfAnOpenComboListIsNoPickOfItsItem) {
  for (const bool direct : {true, false}) {
    SCOPED_TRACE(direct ? "direct close" : "no direct close");
    TearDown();
    SetUp();
    Grid->MouseActions()->SetDirectComboClose(direct);
    Grid->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& AEditor) {
      if (ACol == 3) AEditor = edComboEdit;
    };
    Grid->Combobox()->Items()->SetCommaText(u"alpha,beta,gamma"_qs);
    QStringList events;
    Grid->OnComboCloseUp = [&](TObject*, int ARow, int ACol) {
      events << QStringLiteral("close %1,%2").arg(ACol).arg(ARow);
    };
    Grid->OnComboChange = [&](TObject*, int ACol, int ARow, int AIndex, const QString& S) {
      events << QStringLiteral("change %1,%2 %3 %4").arg(ACol).arg(ARow).arg(AIndex).arg(S);
    };
    int done = 0;
    Grid->OnEditingDone = [&](TObject*) { ++done; };
    ClickCell(3, 2);
    Key(VK_F2);
    vcltest::Pump();
    TGridCombo* combo = Grid->Combobox();
    ASSERT_TRUE(combo->Visible());
    combo->SetItemIndex(2);
    combo->SetText(u"typed"_qs);
    combo->SetDroppedDown(true);
    vcltest::Pump();
    ASSERT_TRUE(combo->DroppedDown());
    combo->Perform(WM_KEYDOWN, VK_RIGHT, 0);
    vcltest::Pump();
    // The list goes with the editor, after the edit has ended: no pick, no
    // close-up of an editing combo.
    EXPECT_EQ(events, QStringList{});
    EXPECT_EQ(Grid->Cells(3, 2), u"typed"_qs);
    EXPECT_FALSE(combo->Visible());
    EXPECT_FALSE(Grid->EditMode());
    EXPECT_EQ(Grid->Col(), 4);
    EXPECT_EQ(done, 1) << "the edit ends once";
  }
}

// Without goTabs a grid that validates still takes Tab into its editors;
// a valid Tab stores the value and goes on to the next control of the form,
// from the default text editor (every text kind) as from the control kinds.
TEST_F(GridEditExtras, AValidTabWithoutGoTabsLeavesTheGridFromEveryEditor) {
  struct Case {
    const char* Name;
    TEditorType Kind;
    QString Start, Typed, Stored;
  };
  const Case cases[] = {
      {"text", edNormal, u"c3r2"_qs, u"z"_qs, u"c3r2z"_qs},
      {"numeric", edNumeric, u"12"_qs, u"3"_qs, u"123"_qs},
      {"positive numeric", edPositiveNumeric, u"12"_qs, u"3"_qs, u"123"_qs},
      {"capital", edCapital, u"Ab"_qs, u"c"_qs, u"AbC"_qs},
      {"mixed case", edMixedCase, u"Ab"_qs, u"c"_qs, u"Abc"_qs},
      {"password", edPassword, u"ab"_qs, u"c"_qs, u"abc"_qs},
      {"lower case", edLowerCase, u"ab"_qs, u"c"_qs, u"abc"_qs},
      {"upper case", edUpperCase, u"AB"_qs, u"c"_qs, u"ABC"_qs},
      {"combo", edComboEdit, u"c3r2"_qs, u"z"_qs, u"c3r2z"_qs},
      {"edit with button", edEditBtn, u"c3r2"_qs, u"z"_qs, u"c3r2z"_qs},
      {"numeric edit with button", edNumericEditBtn, u"12"_qs, u"3"_qs, u"123"_qs},
      {"date", edDateEdit, DateToStr(EncodeDate(2024, 3, 5)), QString(), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    auto* next = new TEdit(Form.get());
    next->SetParent(Form.get());
    next->SetBounds(10, 405, 100, 12);
    next->SetTabOrder(1);
    Grid->SetTabOrder(0);
    ASSERT_FALSE(Grid->Options().Contains(goTabs));
    Grid->SetCells(3, 2, c.Start);
    Grid->OnGetEditorType = [kind = c.Kind](TObject*, int ACol, int, TEditorType& AEditor) {
      if (ACol == 3) AEditor = kind;
    };
    int validated = 0;
    Grid->OnCellValidate = [&](TObject*, int, int, QString&, bool& Valid) {
      ++validated;
      Valid = true;
    };
    ClickCell(3, 2);
    Key(VK_F2);
    vcltest::Pump();
    ASSERT_TRUE(Grid->EditMode());
    if (c.Kind == edDateEdit) {
      Key(VK_UP);  // the date steps on
    } else {
      Key(VK_END);
      Type(c.Typed);
    }
    Key(VK_TAB);
    vcltest::Pump();
    if (c.Kind == edDateEdit) EXPECT_NE(Grid->Cells(3, 2), c.Start) << "the stepped date is stored";
    else EXPECT_EQ(Grid->Cells(3, 2), c.Stored);
    EXPECT_FALSE(Grid->EditMode());
    EXPECT_GE(validated, 1);
    EXPECT_TRUE(next->Focused()) << "the focus went on to the next control";
    EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(3, 2));
  }
}

// A spin editor of every kind, or the unit editor, in a grid that validates
// without goTabs: Tab validates the value as Enter does. A refused value
// leaves the old value (or the handler's correction) in the cell and in the
// editor, which keeps the focus; an accepted one is stored and the focus
// goes on to the next control of the form.
TEST_F(GridEditExtras, TabFromASpinOrUnitEditorWithoutGoTabsValidatesTheValue) {
  struct Case {
    const char* Name;
    TEditorType Kind;
    QString Start;
    QString Typed;      // at the end of the number; empty: Up steps the value
    QString Corrected;  // what a refusing handler puts in instead
  };
  const Case cases[] = {
      {"spin", edSpinEdit, u"1"_qs, u"2"_qs, u"7"_qs},
      {"float spin", edFloatSpinEdit, FloatToStr(1.5), u"2"_qs, FloatToStr(7.5)},
      {"date spin", edDateSpinEdit, DateToStr(EncodeDate(2024, 3, 5)), QString(), DateToStr(EncodeDate(2024, 1, 1))},
      {"time spin", edTimeSpinEdit, TimeToStr(EncodeTime(10, 30, 0, 0)), QString(),
       TimeToStr(EncodeTime(8, 0, 0, 0))},
      {"unit edit", edUnitEditBtn, u"12mm"_qs, u"3"_qs, u"7mm"_qs},
  };
  enum TMode { mRefuse, mCorrect, mAccept };
  const char* const modeNames[] = {"refused", "refused and corrected", "accepted"};
  for (const Case& c : cases) {
    for (const TMode mode : {mRefuse, mCorrect, mAccept}) {
      SCOPED_TRACE(QStringLiteral("%1, %2").arg(QString::fromUtf8(c.Name), QString::fromUtf8(modeNames[mode])).toStdString());
      TearDown();
      SetUp();
      auto* next = new TEdit(Form.get());
      next->SetParent(Form.get());
      next->SetBounds(10, 405, 100, 12);
      next->SetTabOrder(1);
      Grid->SetTabOrder(0);
      ASSERT_FALSE(Grid->Options().Contains(goTabs));
      Grid->SetCells(3, 2, c.Start);
      Grid->OnGetEditorType = [kind = c.Kind](TObject*, int ACol, int, TEditorType& AEditor) {
        if (ACol == 3) AEditor = kind;
      };
      if (c.Kind == edUnitEditBtn) Grid->BtnUnitEdit()->Units()->SetCommaText(u"mm,cm"_qs);
      QStringList validated;
      Grid->OnCellValidate = [&](TObject*, int, int, QString& Value, bool& Valid) {
        validated << Value;
        Valid = mode == mAccept;
        if (mode == mCorrect) Value = c.Corrected;
      };
      ClickCell(3, 2);
      Key(VK_F2);
      vcltest::Pump();
      ASSERT_TRUE(Grid->EditMode());
      TWinControl* editor = c.Kind == edUnitEditBtn ? static_cast<TWinControl*>(Grid->BtnUnitEdit())
                                                    : static_cast<TWinControl*>(Grid->SpinEdit());
      ASSERT_TRUE(editor->Visible());
      auto shown = [&] {
        return c.Kind == edUnitEditBtn ? Grid->BtnUnitEdit()->TextAndUnit() : Grid->SpinEdit()->Text();
      };
      if (c.Typed.isEmpty()) {
        Key(VK_UP);
      } else {
        // (End would take a spin editor to its minimum.)
        Key(c.Kind == edUnitEditBtn ? VK_END : VK_RIGHT);
        Type(c.Typed);
      }
      vcltest::Pump();
      const QString typed = shown();
      ASSERT_NE(typed, c.Start) << "the value was changed in the editor";
      Key(VK_TAB);
      vcltest::Pump();
      EXPECT_EQ(validated, QStringList{typed}) << "Tab validates the value once";
      if (mode == mAccept) {
        EXPECT_EQ(Grid->Cells(3, 2), typed);
        EXPECT_FALSE(Grid->EditMode());
        EXPECT_TRUE(next->Focused()) << "the focus went on to the next control";
      } else {
        const QString kept = mode == mCorrect ? c.Corrected : c.Start;
        EXPECT_EQ(Grid->Cells(3, 2), kept);
        EXPECT_TRUE(Grid->EditMode());
        EXPECT_TRUE(editor->Visible());
        EXPECT_TRUE(editor->Focused()) << "the editor keeps the focus";
        EXPECT_FALSE(next->Focused());
        EXPECT_EQ(shown(), kept);
      }
      EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(3, 2));
    }
  }
}

// A merged area whose base column is hidden is edited from its first shown
// cell: the value compared, validated and stored is the area's own (its
// base cell's), so an unchanged value is no change and a corrected one
// lands in the area.
TEST_F(GridEditExtras, AMergedAreaWithItsBaseColumnHiddenEditsItsOwnValue) {
  struct Case {
    const char* Name;
    QString Typed;
    int Validations;
    QString Stored;
  };
  for (const Case& c : {Case{"unchanged", QString(), 0, u"BASE"_qs}, Case{"typed", u"x"_qs, 1, u"BASEx!"_qs}}) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    Grid->SetCells(1, 2, u"BASE"_qs);
    Grid->MergeCells(1, 2, 3, 1);
    Grid->HideColumn(1);
    Grid->SetModified(false);
    QStringList validated;
    Grid->OnCellValidate = [&](TObject*, int ACol, int ARow, QString& Value, bool& Valid) {
      validated << QStringLiteral("%1,%2 %3").arg(ACol).arg(ARow).arg(Value);
      Value += u'!';
      Valid = true;
    };
    ClickCell(2, 3);
    Key(VK_UP);
    vcltest::Pump();
    ASSERT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(1, 2));
    Key(VK_F2);
    vcltest::Pump();
    ASSERT_TRUE(Grid->EditMode());
    ASSERT_NE(Grid->NormalEdit(), nullptr);
    EXPECT_EQ(Grid->NormalEdit()->Text(), u"BASE"_qs);
    if (!c.Typed.isEmpty()) {
      Key(VK_END);
      Type(c.Typed);
    }
    Key(VK_RETURN);
    vcltest::Pump();
    EXPECT_FALSE(Grid->EditMode());
    EXPECT_EQ(validated.size(), c.Validations) << validated.join(u"; "_qs).toStdString();
    if (!validated.isEmpty()) EXPECT_EQ(validated.first(), u"1,2 BASEx"_qs) << "validated as the area's base cell";
    EXPECT_EQ(Grid->Modified(), c.Validations > 0);
    EXPECT_EQ(Grid->RowModified(2), c.Validations > 0);
    EXPECT_EQ(Grid->Cells(1, 2), c.Stored) << "the area's value";
    EXPECT_EQ(Grid->GridCells(2, 2), u"c2r2"_qs) << "the covered cell the editor stood on keeps its own text";
  }
}

// A descendant that fills the block-focus hooks replaces their events; the
// grid's own hooks fire them, once as a header drag starts moving and once
// as it drops.
class TOwnBlockFocusGrid : public TKitStringGrid {
 public:
  using TKitStringGrid::TKitStringGrid;
  QStringList Hooks;
  void StartBlockFocus() override { Hooks << u"start hook"_qs; }
  void EndBlockFocus() override { Hooks << u"end hook"_qs; }
};

TEST(GridBlockFocusHooks, TheHooksFireTheEventsAndADescendantReplacesThem) {
  for (const bool own : {false, true}) {
    SCOPED_TRACE(own ? "descendant" : "grid");
    vcltest::TManualClock clock;
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(20, 60, 620, 420);
    TOwnBlockFocusGrid* descendant = own ? Create<TOwnBlockFocusGrid>(form.get()) : nullptr;
    TKitStringGrid* grid = own ? descendant : Create<TKitStringGrid>(form.get());
    grid->SetBounds(0, 0, 600, 400);
    grid->SetScrollBars(ssNone);
    grid->SetDefaultColWidth(80);
    grid->SetDefaultRowHeight(24);
    grid->SetColCount(6);
    grid->SetOptions(grid->Options() + TGridOptions{goColMoving});
    grid->SetEnhRowColMove(true);
    for (int c = 1; c < 6; ++c) grid->SetCells(c, 1, QStringLiteral("c%1").arg(c));
    grid->SetParent(form.get());
    ASSERT_TRUE(vcltest::ShowAndActivate(form.get()));
    QStringList events;
    grid->OnStartBlockFocus = [&](TObject*) { events << u"start"_qs; };
    grid->OnEndBlockFocus = [&](TObject*) { events << u"end"_qs; };
    const TRect from = grid->CellRect(2, 0), to = grid->CellRect(4, 0);
    const int y = (from.Top + from.Bottom) / 2;
    clock.Advance(1000);
    vcltest::MouseDown(grid, from.Left + 20, y);
    vcltest::MouseMove(grid, from.Left + 20, y + 2);
    vcltest::Pump();
    vcltest::MouseMove(grid, to.Left + 30, y);
    vcltest::Pump();
    vcltest::MouseUp(grid, to.Left + 30, y);
    vcltest::Pump();
    EXPECT_EQ(grid->Cells(4, 1), u"c2"_qs) << "the column moved";
    if (own) {
      EXPECT_EQ(events, QStringList{}) << "the descendant's hooks stand in for the events";
      ASSERT_FALSE(descendant->Hooks.isEmpty());
      EXPECT_EQ(descendant->Hooks.first(), u"start hook"_qs);
      EXPECT_EQ(descendant->Hooks.last(), u"end hook"_qs);
    } else {
      ASSERT_FALSE(events.isEmpty());
      EXPECT_EQ(events.first(), u"start"_qs);
      EXPECT_EQ(events.last(), u"end"_qs);
    }
  }
}

// The value a control-kind editor writes back is reported through
// OnSetEditText as the text editor's typing is, for the cell it goes to.
TEST_F(GridEditExtras, AControlEditorsValueIsReportedAsEditText) {
  for (const TEditorType kind : {edNormal, edComboEdit, edEditBtn}) {
    SCOPED_TRACE(int(kind));
    TearDown();
    SetUp();
    Grid->OnGetEditorType = [kind](TObject*, int ACol, int, TEditorType& AEditor) {
      if (ACol == 3) AEditor = kind;
    };
    QStringList heard;
    Grid->OnSetEditText = [&](TObject*, int ACol, int ARow, const QString& Value) {
      heard << QStringLiteral("%1,%2 %3").arg(ACol).arg(ARow).arg(Value);
    };
    ClickCell(3, 2);
    Key(VK_F2);
    vcltest::Pump();
    ASSERT_TRUE(Grid->EditMode());
    Key(VK_END);
    Type(u"z"_qs);
    Key(VK_RETURN);
    vcltest::Pump();
    EXPECT_EQ(Grid->Cells(3, 2), u"c3r2z"_qs);
    ASSERT_FALSE(heard.isEmpty());
    EXPECT_EQ(heard.last(), u"3,2 c3r2z"_qs);
  }
}

// Logs the reflected commands a child gets.
class TCommandChild : public TWinControl {
 public:
  using TWinControl::TWinControl;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == CN_COMMAND || Message.Msg == CN_HSCROLL || Message.Msg == CN_VSCROLL) Got << Message.Msg;
    TWinControl::WndProc(Message);
  }
  QList<UINT> Got;
};

TEST_F(GridEditExtras, CommandsAndScrollsOfAChildGoBackToIt) {
  auto* child = new TCommandChild(Grid);
  child->SetParent(Grid);
  child->SetBounds(300, 200, 40, 20);
  child->HandleNeeded();
  Grid->SetTopRow(3);
  Grid->SetLeftCol(2);
  struct Case {
    UINT Msg;
    UINT Reflected;
  };
  for (const Case c : {Case{WM_COMMAND, CN_COMMAND}, Case{WM_HSCROLL, CN_HSCROLL}, Case{WM_VSCROLL, CN_VSCROLL}}) {
    SCOPED_TRACE(c.Msg);
    child->Got.clear();
    Grid->Perform(c.Msg, c.Msg == WM_COMMAND ? MAKEWPARAM(0, BN_CLICKED) : WPARAM(SB_LINEDOWN),
                  reinterpret_cast<LPARAM>(child->Handle()));
    EXPECT_EQ(child->Got, QList<UINT>{c.Reflected});
    EXPECT_EQ(Grid->TopRow(), 3) << "the grid itself does not scroll";
    EXPECT_EQ(Grid->LeftCol(), 2);
  }
}

TEST_F(GridEditExtras, TypingInAnotherComboOfTheGridReportsNoItem) {
  auto* other = new TComboBox(Grid);
  other->SetParent(Grid);
  other->SetBounds(250, 200, 120, 24);
  QStringList events;
  int ownChanges = 0;
  other->OnChange = [&](TObject*) { ++ownChanges; };
  Grid->OnComboChange = [&](TObject*, int ACol, int ARow, int AIndex, const QString& S) {
    events << QStringLiteral("%1,%2 %3 %4").arg(ACol).arg(ARow).arg(AIndex).arg(S);
  };
  Grid->SetCol(2);
  Grid->SetRow(5);
  other->SetFocus();
  vcltest::Pump();
  Type(u"ab"_qs);
  vcltest::Pump();
  EXPECT_EQ(events, (QStringList{u"2,5 -1 a"_qs, u"2,5 -1 ab"_qs}));
  EXPECT_EQ(ownChanges, 2) << "the combo still hears of its own change";
}

// ---------------------------------------------------------------------------
// A release on a node row selects its group

TEST_F(GridEditExtras, AReleaseOnAnExpandedNodeRowSelectsItsGroup) {
  struct Case {
    const char* Name;
    bool AutoSelectGroup;
    bool Disjunct;
    bool Contracted;
    int Col;
    TGridRect Selection;  // expected (rectangle case)
    QList<int> Rows;      // expected selected rows (disjunct case)
    int HiddenRow = -1;   // a real row hidden before the click
  };
  const std::vector<Case> cases = {
      {"rectangle over the span", true, false, false, 2, TGridRect{1, 3, 5, 6}, {}},
      {"the row and each child row", true, true, false, 2, TGridRect{}, {3, 4, 5, 6}},
      {"contracted: only the row", true, false, true, 2, TGridRect{2, 3, 2, 3}, {}},
      {"off: only the cell", false, false, false, 2, TGridRect{2, 3, 2, 3}, {}},
      // The span counts real rows: with one of them hidden the group ends a
      // display row earlier.
      {"a row hidden in the span", true, false, false, 2, TGridRect{1, 3, 5, 5}, {}, 4},
      {"a row hidden in the span, row by row", true, true, false, 2, TGridRect{}, {3, 4, 5}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    Grid->AddNode(3, 4);  // rows 3..6
    if (c.HiddenRow >= 0) Grid->HideRow(c.HiddenRow);
    Grid->Grouping()->SetAutoSelectGroup(c.AutoSelectGroup);
    Grid->MouseActions()->SetDisjunctRowSelect(c.Disjunct);
    if (c.Contracted) Grid->SetNodeState(3, true);
    ClickCell(c.Col, 3);
    if (c.Disjunct) {
      QList<int> rows;
      for (int r = 0; r < Grid->RowCount(); ++r)
        if (Grid->GetRowSelect(r)) rows << r;
      EXPECT_EQ(rows, c.Rows);
    } else {
      const TGridRect s = Grid->Selection();
      EXPECT_EQ(QRect(QPoint(s.Left, s.Top), QPoint(s.Right, s.Bottom)),
                QRect(QPoint(c.Selection.Left, c.Selection.Top), QPoint(c.Selection.Right, c.Selection.Bottom)));
    }
  }
}

// ---------------------------------------------------------------------------
// Right fixed columns with hidden columns

TEST_F(GridEditExtras, TheTabAdvanceCountsOnlyTheRightFixedColumnsShown) {
  struct Case {
    const char* Name;
    QList<int> Hidden;  // real columns hidden
    int Visible;        // VisibleRightFixedCols
    int WrapCol;        // Shift+Tab from the first data cell of row 1 (top to bottom)
  };
  // Seven columns, the last two fixed at the right.
  const std::vector<Case> cases = {
      {"none hidden", {}, 2, 4},
      {"one right fixed column hidden", {6}, 1, 4},
      {"both hidden", {5, 6}, 0, 4},
      {"a data column hidden", {2}, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    Grid->SetColCount(7);
    Grid->SetFixedRightCols(2);
    Grid->SetOptions(Grid->Options() + TGridOptions{goTabs});
    Grid->Navigation()->SetTabAdvanceDirection(adTopBottom);
    for (int i = int(c.Hidden.size()) - 1; i >= 0; --i) Grid->HideColumn(c.Hidden[i]);
    EXPECT_EQ(Grid->VisibleRightFixedCols(), c.Visible);
    Grid->SetCol(1);
    Grid->SetRow(1);
    vcltest::Pump();
    Key(VK_TAB, TShiftState{ssShift});
    vcltest::Pump();
    EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(c.WrapCol, Grid->RowCount() - 1));
  }
}

// ---------------------------------------------------------------------------
// The default editor's hooks

TEST_F(GridEditExtras, TheEditorTellsItsTextCaretAndFormulaModeAfterEachKey) {
  ClickCell(2, 2);
  Key(VK_F2);
  vcltest::Pump();
  Key(VK_HOME);
  Hooked->Hooks.clear();
  Hooked->LastPoints.clear();
  Key(VK_DELETE);  // caret at 0: no text hook
  Type(u"="_qs);
  Key(VK_END);
  Key(VK_BACK);
  vcltest::Pump();
  const QStringList whileTyping = Hooked->Hooks;
  EXPECT_EQ(whileTyping, (QStringList{u"formula 0"_qs,                          // Delete: "2r2"
                                      u"text =2r2 pt 1"_qs, u"formula 1"_qs,    // "="
                                      u"text =2r2 pt 4"_qs, u"formula 1"_qs,    // End
                                      u"text =2r pt 3"_qs, u"formula 1"_qs}));  // Backspace
  // The point is that of the character before the caret: further right for
  // a later character.
  ASSERT_EQ(Hooked->LastPoints.size(), 3u);
  EXPECT_LT(Hooked->LastPoints[0].X, Hooked->LastPoints[1].X);
  // Focus loss: the formula mode ends, then the text without a caret.
  Hooked->Hooks.clear();
  auto* other = new TEdit(Form.get());
  other->SetParent(Form.get());
  other->SetBounds(0, 402, 100, 16);
  other->SetFocus();
  vcltest::Pump();
  EXPECT_EQ(Hooked->Hooks, (QStringList{u"formula 0"_qs, u"text =2r none -1"_qs}));
}

TEST_F(GridEditExtras, CtrlEnterGoesTheKeyPressWayWithLineFeedOnEnter) {
  struct Case {
    const char* Name;
    bool LineFeedOnEnter;
    int EnterPresses;  // #13 key presses the grid sees for Ctrl+Enter
    bool Editing;      // the editor still open afterwards
  };
  // With LineFeedOnEnter, Enter breaks the line and Ctrl+Enter is the key
  // that reaches the grid's key press (which ends the edit).
  for (const Case c : {Case{"line feed on Enter", true, 1, false}, Case{"without", false, 0, true}}) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    Grid->SetMultilinecells(true);
    Grid->Navigation()->SetAllowCtrlEnter(true);
    Grid->Navigation()->SetLineFeedOnEnter(c.LineFeedOnEnter);
    int enters = 0;
    Grid->OnKeyPress = [&](TObject*, QChar& K) {
      if (K.unicode() == 13) ++enters;
    };
    ClickCell(2, 2);
    Key(VK_F2);
    vcltest::Pump();
    Key(VK_END);
    Type(u"x"_qs);
    Key(VK_RETURN, TShiftState{ssCtrl});
    vcltest::Pump();
    EXPECT_EQ(enters, c.EnterPresses);
    EXPECT_EQ(Grid->EditMode(), c.Editing);
    if (!c.Editing) EXPECT_EQ(Grid->Cells(2, 2), u"c2r2x"_qs);
  }
}

// ---------------------------------------------------------------------------
// The selection check: editing follows the cell

TEST_F(GridEditExtras, EditingIsSwitchedPerCellAsTheCellBecomesCurrent) {
  struct Case {
    const char* Name;
    int Col;
    bool DirectEdit;
    bool DblClickOnly;
    bool Editing;  // goEditing while the cell is current
    QString Cell;  // after typing "z" and Enter
  };
  // (3, 2) is read-only; column 4 has no editor (edNone).
  const std::vector<Case> cases = {
      {"editable", 2, false, false, true, u"z"_qs},
      {"read-only", 3, false, false, false, u"c3r2"_qs},
      {"no editor, with DirectEdit", 4, true, false, false, u"c4r2"_qs},
      {"no editor asked only with DirectEdit", 4, false, false, true, u"c4r2"_qs},
      {"double click only", 2, false, true, false, u"c2r2"_qs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    Grid->SetReadOnly(3, 2, true);
    Grid->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& AEditor) {
      if (ACol == 4) AEditor = edNone;
    };
    Grid->MouseActions()->SetDirectEdit(c.DirectEdit);
    Grid->MouseActions()->SetEditOnDblClickOnly(c.DblClickOnly);
    Grid->SetCol(5);
    Grid->SetRow(2);
    Key(VK_ESCAPE);
    vcltest::Pump();
    Grid->SetCol(c.Col);
    vcltest::Pump();
    EXPECT_EQ(Grid->Options().Contains(goEditing), c.Editing);
    // (Typing on a cell that only opens on a double click is the key
    // handling's.)
    if (c.DblClickOnly) continue;
    Type(u"z"_qs);
    Key(VK_RETURN);
    vcltest::Pump();
    EXPECT_EQ(Grid->Cells(c.Col, 2), c.Cell);
    // Back on an editable cell, editing is on again.
    Grid->SetCol(1);
    vcltest::Pump();
    EXPECT_TRUE(Grid->Options().Contains(goEditing));
    Type(u"y"_qs);
    Key(VK_RETURN);
    vcltest::Pump();
    EXPECT_EQ(Grid->Cells(1, 2), u"y"_qs);
  }
}

TEST_F(GridEditExtras, AMergedCellIsEnteredAtItsBaseWithItsEditorWhenDirect) {
  struct Case {
    const char* Name;
    bool DirectEdit;
    bool AlwaysVisibleCombo;
    bool Editor;
  };
  for (const Case c : {Case{"plain", false, false, false}, Case{"DirectEdit", true, false, true},
                       Case{"an always visible combo", false, true, true}}) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    Grid->MergeCells(2, 4, 2, 2);  // (2..3, 4..5)
    Grid->MouseActions()->SetDirectEdit(c.DirectEdit);
    Grid->ControlLook()->SetDropDownAlwaysVisible(c.AlwaysVisibleCombo);
    Grid->OnHasComboBox = [](TObject*, int, int, bool& Has) { Has = true; };
    Grid->SetCol(3);
    Grid->SetRow(5);
    vcltest::Pump();
    EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(2, 4));
    EXPECT_EQ(Grid->EditorMode() && Grid->NormalEdit() != nullptr && Grid->NormalEdit()->Visible(), c.Editor);
  }
}

TEST_F(GridEditExtras, TheFixedFooterRowNeverBecomesCurrent) {
  Grid->FloatingFooter()->SetFooterStyle(fsFixedLastRow);
  Grid->FloatingFooter()->SetVisible(true);
  vcltest::Pump();
  const int last = Grid->RowCount() - 1;
  for (int i = 0; i < Grid->RowCount() + 3; ++i) Key(VK_DOWN);
  vcltest::Pump();
  EXPECT_EQ(Grid->Row(), last - 1);
  Grid->SetRow(last);
  EXPECT_EQ(Grid->Row(), last - 1);
}

TEST_F(GridEditExtras, MovingOnFromAnOpenEditorEndsItWhenCellChangingIsHeard) {
  struct Case {
    const char* Name;
    bool Handler;
    bool AlwaysEdit;
    QStringList Done;
  };
  // The edit of (2, 2) ends by itself as its editor closes; the move
  // reports the cell moved to before that.
  for (const Case& c :
       {Case{"OnCellChanging", true, false, {u"2,3"_qs, u"2,2"_qs}},
        Case{"AlwaysEdit", false, true, {u"2,3"_qs, u"2,2"_qs}}, Case{"neither", false, false, {u"2,2"_qs}}}) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    Grid->Navigation()->SetAlwaysEdit(c.AlwaysEdit);
    if (c.Handler) Grid->OnCellChanging = [](TObject*, int, int, int, int, bool&) {};
    QStringList done;
    Grid->OnEditCellDone = [&](TObject*, int ACol, int ARow) { done << QStringLiteral("%1,%2").arg(ACol).arg(ARow); };
    ClickCell(2, 2);
    Key(VK_F2);
    Type(u"q"_qs);
    vcltest::Pump();
    done.clear();
    Key(VK_DOWN);
    vcltest::Pump();
    EXPECT_EQ(Grid->Cells(2, 2), u"c2r2q"_qs);
    EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(2, 3));
    EXPECT_EQ(done, c.Done);
  }
}

TEST_F(GridEditExtras, TheFocusFrameFollowsTheEditedCellAsTheGridScrolls) {
  struct Case {
    const char* Name;
    bool Helper;
    bool Editing;
    bool Frame;
  };
  for (const Case c : {Case{"helper and editor", true, true, true}, Case{"no helper", false, true, false},
                       Case{"no editor", true, false, false}}) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    Grid->FocusHelper()->SetEnabled(c.Helper);
    Grid->SetRowCount(40);
    ClickCell(2, 6);
    if (c.Editing) Key(VK_F2);
    vcltest::Pump();
    Grid->SetTopRow(3);
    vcltest::Pump();
    TWinControl* frame = Grid->FocusWindow();
    // (A window of its own: shown once its handle exists and it is visible.)
    const bool shown = frame != nullptr && frame->HandleAllocated() && frame->Visible();
    EXPECT_EQ(shown, c.Frame);
    if (!shown) continue;
    const TRect r = Grid->CellRect(2, 6);
    const TPoint at = Grid->ClientToScreen(TPoint(r.Left, r.Top));
    EXPECT_EQ(QPoint(frame->Left(), frame->Top()), QPoint(at.X - 4, at.Y - 4));
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The editor's text: hidden columns, merged areas, mini-HTML

TEST_F(GridEditExtras, TheEditorShowsTheCellsPlainTextAndKeepsItsTagsUntilItChanges) {
  struct Case {
    const char* Name;
    QString Cell;      // the text of real cell (3, 2)
    bool HideColumn2;  // the cell is shown in display column 2
    bool WithTags;     // EditWithTags
    QString Typed;     // typed at the end of the editor's text
    QString Shown;     // the editor's text as it opens
    QString After;     // the cell after Enter
  };
  const std::vector<Case> cases = {
      {"plain", u"plain"_qs, false, false, QString(), u"plain"_qs, u"plain"_qs},
      {"tags, typed", u"<b>Bold</b>"_qs, false, false, u"x"_qs, u"Bold"_qs, u"Boldx"_qs},
      {"tags kept for editing", u"<b>Bold</b>"_qs, false, true, u"x"_qs, u"<b>Bold</b>"_qs, u"<b>Bold</b>x"_qs},
      {"hidden column before it", u"<i>it</i>"_qs, true, false, u"y"_qs, u"it"_qs, u"ity"_qs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    Grid->SetCells(3, 2, c.Cell);
    Grid->SetEditWithTags(c.WithTags);
    if (c.HideColumn2) Grid->HideColumn(2);
    const int shownCol = c.HideColumn2 ? 2 : 3;
    ClickCell(shownCol, 2);
    Key(VK_F2);
    vcltest::Pump();
    ASSERT_NE(Grid->NormalEdit(), nullptr);
    ASSERT_TRUE(Grid->NormalEdit()->Visible());
    EXPECT_EQ(Grid->NormalEdit()->Text(), c.Shown);
    if (!c.Typed.isEmpty()) {
      Key(VK_END);
      Type(c.Typed);
    }
    Key(VK_RETURN);
    vcltest::Pump();
    EXPECT_EQ(Grid->Cells(3, 2), c.After);
    if (c.HideColumn2) EXPECT_EQ(Grid->Cells(2, 2), u"c2r2"_qs) << "the hidden cell keeps its text";
  }
}

TEST_F(GridEditExtras, TheEditorTextOfAMergedAreaIsItsBaseCells) {
  Grid->SetCells(2, 4, u"<u>base</u>"_qs);
  Grid->MergeCells(2, 4, 2, 2);  // (2..3, 4..5)
  Grid->HideColumn(1);           // display column 1 is real column 2
  for (const QPoint p : {QPoint(1, 4), QPoint(2, 5), QPoint(1, 5)}) {
    SCOPED_TRACE(QStringLiteral("%1,%2").arg(p.x()).arg(p.y()).toStdString());
    EXPECT_EQ(Hooked->EditTextAt(p.x(), p.y()), u"base"_qs);
  }
  EXPECT_EQ(Hooked->EditTextAt(3, 4), u"c4r4"_qs);
  // Opened through the keyboard inside the area, the editor writes the base.
  ClickCell(2, 5);
  Key(VK_F2);
  vcltest::Pump();
  ASSERT_TRUE(Grid->NormalEdit() && Grid->NormalEdit()->Visible());
  EXPECT_EQ(Grid->NormalEdit()->Text(), u"base"_qs);
  Key(VK_END);
  Type(u"!"_qs);
  Key(VK_RETURN);
  vcltest::Pump();
  EXPECT_EQ(Grid->Cells(2, 4), u"base!"_qs);
}

// ---------------------------------------------------------------------------
// Header buttons, the right button, synchronised grids

TEST_F(GridEditExtras, AHeaderShownAsAButtonClicksAsOne) {
  Grid->SetLook(glClassic);  // a 3-D look: headers pushed as buttons
  Grid->SetFixedAsButtons(true);
  Grid->SetOptions(Grid->Options() + TGridOptions{goFixedVertLine, goFixedHorzLine});
  std::vector<QPoint> clicks;
  Grid->OnButtonClick = [&clicks](TObject*, int ACol, int ARow) { clicks.push_back(QPoint(ACol, ARow)); };
  ClickCell(3, 0);
  ClickCell(0, 4);
  EXPECT_EQ(clicks, (std::vector<QPoint>{QPoint(3, 0), QPoint(0, 4)}));
  // Without FixedAsButtons a header is no button.
  clicks.clear();
  Grid->SetFixedAsButtons(false);
  ClickCell(3, 0);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(GridEditExtras, CtrlWithARightClickTogglesTheRowInThePickedRows) {
  Grid->SetOptions(Grid->Options() - TGridOptions{goEditing});
  Grid->MouseActions()->SetDisjunctRowSelect(true);
  Grid->MouseActions()->SetSelectOnRightClick(true);
  int clicked = 0;
  Grid->OnClickCell = [&clicked](TObject*, int, int) { ++clicked; };
  ClickCell(2, 3);
  ASSERT_TRUE(Grid->GetRowSelect(3));
  auto ctrlRightClick = [this](int ACol, int ARow) {
    Clock->Advance(1000);
    vcltest::KeyDown(VK_CONTROL);
    const TPoint p = Centre(ACol, ARow);
    vcltest::Click(Grid, p.X, p.Y, mbRight, TShiftState{ssCtrl});
    vcltest::KeyUp(VK_CONTROL);
    vcltest::Pump();
  };
  clicked = 0;
  ctrlRightClick(2, 6);
  EXPECT_TRUE(Grid->GetRowSelect(3));
  EXPECT_TRUE(Grid->GetRowSelect(6));
  EXPECT_EQ(Grid->GetRowSelectCount(), 2);
  EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(2, 6));
  ctrlRightClick(2, 3);
  EXPECT_FALSE(Grid->GetRowSelect(3));
  EXPECT_TRUE(Grid->GetRowSelect(6));
  EXPECT_EQ(clicked, 0) << "a right click is no left click of the cell";
  // A plain right click picks its row alone.
  Clock->Advance(1000);
  const TPoint p = Centre(2, 8);
  vcltest::Click(Grid, p.X, p.Y, mbRight);
  vcltest::Pump();
  EXPECT_EQ(Grid->GetRowSelectCount(), 1);
  EXPECT_TRUE(Grid->GetRowSelect(8));
}

// A right click in the editor opens its menu, which takes the button's
// release; once the menu is closed (by a click beside it, which goes no
// further, or by Escape), the clicks that follow go to their cells: the
// next one, and one after a date and time picker opened with a key (the
// picker's focus clicks its first field itself, and that click's release
// must free the mouse as any other does).
TEST_F(GridEditExtras, ClicksAfterTheEditorsMenuClosedGoToTheirCells) {
  // The editor of column 2, whose own menu the right click opens: the text
  // editor, and the line edits of the editors with a button, a spin or a
  // list.
  TEditorType kind = edNormal;
  Grid->OnGetEditorType = [&kind](TObject*, int ACol, int, TEditorType& AEditor) {
    if (ACol == 5) AEditor = edDateTimeEdit;
    if (ACol == 2) AEditor = kind;
  };
  for (int r = 1; r < 12; ++r)
    Grid->SetCells(5, r, DateTimeToStr(EncodeDate(2024, 3, r + 10) + EncodeTime(r + 8, 30, 0, 0)));
  const std::pair<const char*, std::function<void()>> closings[] = {
      // (Left of the cell the menu opened in: the line edits' menus are
      // taller and wider than the text editor's.)
      {"a click beside the menu", [this] { ClickCell(1, 8); }},
      {"Escape", [] { vcltest::Key(VK_ESCAPE); }},
      {"a double click beside the menu, keys and a click",
       [this] {
         Clock->Advance(1000);
         const TPoint at = Centre(3, 6);
         vcltest::DblClick(Grid, at.X, at.Y);
         for (const WORD key : {WORD(VK_TAB), WORD(VK_SPACE), WORD(VK_F2)}) vcltest::Key(key);
         ClickCell(1, 2);
       }},
  };
  for (const TEditorType k : {edNormal, edEditBtn, edSpinEdit, edComboEdit})
    for (const auto& [name, close] : closings) {
      SCOPED_TRACE(testing::Message() << name << ", " << qPrintable(GetEnumName(TypeInfoOf<TEditorType>(), int(k))));
      kind = k;
      ClickCell(2, 2);
      vcltest::Key(VK_F2);
      vcltest::Pump();
      ASSERT_TRUE(Grid->EditorMode());
      Clock->Advance(1000);
      const TPoint p = Centre(2, 2);
      vcltest::Click(Grid, p.X, p.Y, mbRight);
      vcltest::Pump();
      ASSERT_NE(vcltest::OpenMenu(), nullptr) << "the editor's menu did not open";
      close();
      vcltest::Pump();
      ASSERT_EQ(vcltest::OpenMenu(), nullptr);
      ClickCell(3, 5);
      EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(3, 5));
      ClickCell(5, 5);
      vcltest::Key(VK_F2);
      vcltest::Pump();
      Clock->Advance(1000);
      vcltest::Pump();
      ASSERT_TRUE(Grid->EditorMode());
      ClickCell(1, 7);
      EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(1, 7));
    }
}

// ---------------------------------------------------------------------------
// The combo editor's list

TEST_F(GridEditExtras, TheComboListTakesItsDropWidthUnlessSizedToItsItems) {
  Grid->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& AEditor) {
    if (ACol == 3) AEditor = edComboList;
  };
  TGridCombo* combo = Grid->Combobox();
  combo->Items()->SetCommaText(u"short,\"an item a good deal wider than its cell and the drop width\""_qs);
  combo->SetDropWidth(150);
  auto openedWidth = [&] {
    ClickCell(3, 2);
    Key(VK_F2);
    vcltest::Pump();
    EXPECT_TRUE(combo->Visible());
    const int width = int(combo->Perform(CB_GETDROPPEDWIDTH, 0, 0));
    Key(VK_ESCAPE);
    vcltest::Pump();
    ClickCell(2, 2);
    return width;
  };
  Grid->Navigation()->SetAutoComboDropSize(true);
  EXPECT_GT(openedWidth(), 200) << "sized to the widest item";
  Grid->Navigation()->SetAutoComboDropSize(false);
  EXPECT_EQ(openedWidth(), 150);
}

TEST_F(GridEditExtras, AComboDroppedByADirectEditTellsItsSelection) {
  Grid->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& AEditor) {
    if (ACol == 3) AEditor = edComboEdit;
  };
  Grid->Combobox()->Items()->SetCommaText(u"alpha,beta"_qs);
  struct Case {
    const char* Name;
    bool DirectEdit, DirectComboDrop;
    int Told;  // selection changes told as the editor opens with F2
  };
  for (const Case c : {Case{"direct edit and drop", true, true, 1}, Case{"drop only", false, true, 0},
                       Case{"direct edit only", true, false, 0}}) {
    SCOPED_TRACE(c.Name);
    Grid->MouseActions()->SetDirectEdit(false);
    Grid->MouseActions()->SetDirectComboDrop(false);
    ClickCell(3, 4);
    Grid->MouseActions()->SetDirectEdit(c.DirectEdit);
    Grid->MouseActions()->SetDirectComboDrop(c.DirectComboDrop);
    std::vector<QRect> told;
    Grid->OnSelectionChanged = [&told](TObject*, int L, int T, int R, int B) { told.push_back(QRect(QPoint(L, T), QPoint(R, B))); };
    Key(VK_F2);
    vcltest::Pump();
    EXPECT_TRUE(Grid->Combobox()->Visible());
    ASSERT_EQ(int(told.size()), c.Told);
    if (c.Told) EXPECT_EQ(told[0], QRect(QPoint(3, 4), QPoint(3, 4)));
    Grid->OnSelectionChanged = nullptr;
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
    vcltest::Pump();
    ClickCell(2, 2);
  }
}

// ---------------------------------------------------------------------------
// The row header's cursor

TEST_F(GridEditExtras, TheRowHeaderOffersRowSelectionExceptOnANodesGlyph) {
  Grid->MouseActions()->SetRowSelect(true);
  Grid->AddNode(3, 3);  // rows 3..5, its glyph in column 0
  const TRect header = Grid->CellRect(0, 3);
  int onGlyph = -1, besideGlyph = -1;
  for (int x = header.Left + 1; x < header.Right - 4; ++x) {
    if (Grid->IsInNodeButton(3, x)) {
      if (onGlyph < 0) onGlyph = x + 1;
    } else if (onGlyph >= 0 && besideGlyph < 0) {
      besideGlyph = x + 3;
    }
  }
  ASSERT_GE(onGlyph, 0);
  ASSERT_GE(besideGlyph, 0);
  struct Case {
    const char* Name;
    int X, Row;
    bool RowSelectCursor;
  };
  for (const Case c : {Case{"on the glyph", onGlyph, 3, false}, Case{"beside the glyph", besideGlyph, 3, true},
                       Case{"a plain row's header", onGlyph, 7, true}}) {
    SCOPED_TRACE(c.Name);
    MoveTo(3, 8);
    const TRect r = Grid->CellRect(0, c.Row);
    vcltest::MouseMove(Grid, c.X, (r.Top + r.Bottom) / 2);
    vcltest::Pump();
    EXPECT_EQ(Grid->MouseSelectMode() == TKitStringGrid::msRowSelect, c.RowSelectCursor);
  }
}

// ---------------------------------------------------------------------------
// Column widths under an open editor control, and small settings

TEST_F(GridEditExtras, AnOpenEditorControlFollowsItsCellAsColumnsAreSized) {
  Grid->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& AEditor) {
    if (ACol == 3) AEditor = edSpinEdit;
  };
  Grid->SetCells(3, 2, u"12"_qs);
  ClickCell(3, 2);
  Key(VK_F2);
  vcltest::Pump();
  TGridSpin* spin = Grid->SpinEdit();
  ASSERT_TRUE(spin->Visible());
  const int left = spin->Left();
  Grid->SetColWidths(2, 120);  // the column before it widens by 40
  vcltest::Pump();
  EXPECT_EQ(spin->Left(), left + 40);
  Grid->SetColWidths(3, 150);
  vcltest::Pump();
  EXPECT_EQ(spin->Width(), Grid->CellRect(3, 2).Width() - 1);
  EXPECT_TRUE(spin->Visible());
}

TEST_F(GridEditExtras, TheMoveArrowsTakeOneColourAndTheZoomAndTextOffsetsAreKept) {
  EXPECT_EQ(Grid->ArrowColor(), clLime);
  Grid->SetArrowColor(clRed);
  EXPECT_EQ(Grid->ArrowColor(), clRed);
  for (TArrowDirection d : {arrUp, arrDown, arrLeft, arrRight}) {
    ASSERT_NE(Grid->ArrowWindow(d), nullptr);
    EXPECT_EQ(Grid->ArrowWindow(d)->Color(), clRed) << int(d);
  }
  Grid->SetZoomFactor(3);
  EXPECT_EQ(Grid->ZoomFactor(), 3);
  Grid->ZoomReset();
  EXPECT_EQ(Grid->ZoomFactor(), 0);
  Grid->UpdateXYOffset(5, 7);
  EXPECT_EQ(Grid->XYOffset(), TPoint(5, 7));
}
