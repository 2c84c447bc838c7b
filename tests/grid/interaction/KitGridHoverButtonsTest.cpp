// The grid's hover buttons: a row of speed buttons on a form that never
// activates, shown beside the row under the mouse at the cell of
// HoverButtons.Column; placed by Position (mirrored right to left); shown
// for the rows HoverButtons.Rows allows; rebuilt only when the collection
// changed; a click reports the row and the item while the grid keeps the
// focus; hidden when the mouse leaves the grid and when the grid loses the
// focus.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <functional>
#include <stdexcept>
#include <vector>

#include "grid/dataops/KitGridNoActiveForm.h"
#include "grid/interaction/KsgEdit.h"
#include "grid/model/KitGrid.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win32/Messages.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WindowPlacement.h"
#include "tests/grid/GridPictures.h"
#include "tests/harness/Harness.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/TestSupport.h"

namespace {

// Columns 60, 100, 100, 100 px wide and rows 24 px high (the lines drawn
// inside the cells): column 1 spans x 60..160, column 2 x 160..260, column 3
// x 260..360; row 2 spans y 48..72 and row 3 y 72..96. The grid is 500 px wide without border
// or scroll bars, so right to left a client x mirrors to 500 - x. Two hover
// buttons, 40 and 50 px wide: the form is 90 x 22.
class GridHoverButtons : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock = std::make_unique<vcltest::TManualClock>();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(20, 20, 540, 260);
    Grid = Create<TKitStringGrid>(Form.get());
    Grid->SetBounds(0, 0, 500, 200);
    Grid->SetBorderStyle(bsNone);
    Grid->SetScrollBars(ssNone);
    Grid->SetColCount(4);
    Grid->SetRowCount(6);
    Grid->SetDefaultRowHeight(24);
    Grid->SetFixedRowHeight(24);
    Grid->SetColWidths(0, 60);
    for (int c = 1; c < 4; ++c) Grid->SetColWidths(c, 100);
    Grid->SetParent(Form.get());
    Other = Create<TEdit>(Form.get());
    Other->SetBounds(0, 210, 100, 24);
    Other->SetParent(Form.get());
    for (int r = 1; r < 6; ++r)
      for (int c = 1; c < 4; ++c) Grid->SetCells(c, r, QStringLiteral("r%1c%2").arg(r).arg(c));
    THoverButtons* hb = Grid->HoverButtons();
    hb->SetEnabled(true);
    hb->SetColumn(2);
    THoverButtonsCollectionItem* edit = hb->Buttons()->Add();
    edit->SetCaption(QStringLiteral("Edit"));
    edit->SetWidth(40);
    THoverButtonsCollectionItem* drop = hb->Buttons()->Add();
    drop->SetCaption(QStringLiteral("Drop"));
    drop->SetWidth(50);
    drop->SetFlat(true);
    ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
    Grid->SetFocus();
    vcltest::Pump();
    ASSERT_TRUE(Grid->Focused());
    // The mouse starts off the grid (it may still stand where a former
    // test left it, and a move to the same point is no move).
    vcltest::MouseMove(Form.get(), 530, 250);
    vcltest::Pump();
  }
  void TearDown() override {
    Form.reset();
    Clock.reset();
  }
  TForm* ButtonForm() const { return Grid->HoverButtonForm(); }
  bool Shown() const { return ButtonForm()->Visible(); }
  // The form's place in the grid's client coordinates.
  TRect FormInGrid() const {
    const TRect b = ButtonForm()->BoundsRect();
    const TPoint origin = Grid->ClientToScreen(TPoint(0, 0));
    return TRect(b.Left - origin.X, b.Top - origin.Y, b.Right - origin.X, b.Bottom - origin.Y);
  }
  // The mouse over the cell (ACol, ARow), 5 px inside its leading edge.
  void HoverCell(int ACol, int ARow) {
    const TRect r = Grid->CellRect(ACol, ARow);
    const int x = r.Left + 5;
    vcltest::MouseMove(Grid, Grid->UseRightToLeftAlignment() ? Grid->ClientWidth() - 1 - x : x, r.Top + 5);
    vcltest::Pump();
  }
  TKsgSpeedButton* Button(int Index) const { return dynamic_cast<TKsgSpeedButton*>(ButtonForm()->Controls(Index)); }

  std::unique_ptr<vcltest::TManualClock> Clock;
  std::unique_ptr<TForm> Form;
  TKitStringGrid* Grid = nullptr;
  TEdit* Other = nullptr;
};

}  // namespace

// Position x Column x reading direction -> the form's place in the grid.
TEST_F(GridHoverButtons, FormStandsAtTheAnchorCellByPosition) {
  struct TCase {
    THoverButtonPosition Position;
    int Column;
    TBiDiMode BiDi;
    int Left;  // client x of the form's left edge; the form is 90 x 22
  };
  const std::vector<TCase> cases = {
      {hbLeftFromColumnLeft, 2, bdLeftToRight, 70},   {hbRightFromColumnLeft, 2, bdLeftToRight, 160},
      {hbLeftFromColumnRight, 2, bdLeftToRight, 170}, {hbRightFromColumnRight, 2, bdLeftToRight, 260},
      {hbLeftFromColumnLeft, 1, bdLeftToRight, -30},  {hbRightFromColumnLeft, 1, bdLeftToRight, 60},
      {hbLeftFromColumnRight, 1, bdLeftToRight, 70},  {hbRightFromColumnRight, 3, bdLeftToRight, 360},
      {hbLeftFromColumnLeft, 2, bdRightToLeft, 340},  {hbRightFromColumnLeft, 2, bdRightToLeft, 250},
      {hbLeftFromColumnRight, 2, bdRightToLeft, 240}, {hbRightFromColumnRight, 2, bdRightToLeft, 150},
      {hbRightFromColumnLeft, 1, bdRightToLeft, 350}, {hbRightFromColumnRight, 3, bdRightToLeft, 50},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "position " << c.Position << ", column " << c.Column << ", "
                                    << (c.BiDi == bdRightToLeft ? "right to left" : "left to right"));
    Grid->SetBiDiMode(c.BiDi);
    Grid->HoverButtons()->SetPosition(c.Position);
    Grid->HoverButtons()->SetColumn(c.Column);
    HoverCell(3, 2);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(FormInGrid(), TRect(c.Left, 48, c.Left + 90, 70));
    HoverCell(1, 3);
    EXPECT_EQ(FormInGrid(), TRect(c.Left, 72, c.Left + 90, 94)) << "the form follows the row";
  }
}

// HoverButtons.Column names a real column: with a column hidden before it
// the form stands at the column the program named, where it is shown; a
// hidden column stands, 0 px wide, between its shown neighbours.
TEST_F(GridHoverButtons, TheColumnNamedIsARealColumn) {
  struct TCase {
    const char* Name;
    int Hidden;  // the real column hidden
    int Column;
    THoverButtonPosition Position;
    int Left;  // client x of the form's left edge; the form is 90 x 22
  };
  // Columns 1, 2, 3 stand at x 60, 160, 260 when all are shown; with one
  // hidden the others close up.
  const std::vector<TCase> cases = {
      {"column 2 behind hidden 1", 1, 2, hbRightFromColumnLeft, 60},
      {"column 3 behind hidden 1", 1, 3, hbRightFromColumnLeft, 160},
      {"column 3 behind hidden 1, right edge", 1, 3, hbRightFromColumnRight, 260},
      {"column 3 behind hidden 2", 2, 3, hbLeftFromColumnLeft, 160 - 90},
      {"column 1 before hidden 2", 2, 1, hbRightFromColumnRight, 160},
      {"the hidden column 1 itself", 1, 1, hbRightFromColumnLeft, 60},
      {"the hidden column 1 itself, right edge", 1, 1, hbLeftFromColumnRight, 60 - 90},
      {"the hidden last column", 3, 3, hbRightFromColumnLeft, 260},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->UnHideColumnsAll();
    Grid->HideColumn(c.Hidden);
    Grid->HoverButtons()->SetPosition(c.Position);
    Grid->HoverButtons()->SetColumn(c.Column);
    vcltest::MouseMove(Form.get(), 530, 250);
    HoverCell(1, 2);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(FormInGrid(), TRect(c.Left, 48, c.Left + 90, 70));
  }
  // A column beyond the grid's columns, hidden ones counted, shows none.
  Grid->UnHideColumnsAll();
  Grid->HideColumn(1);
  Grid->HoverButtons()->SetColumn(4);
  HoverCell(2, 3);
  EXPECT_FALSE(Shown());
}

// Which rows show the buttons, by HoverButtons.Rows, the grid's focus and
// OnHoverButtonsShow.
TEST_F(GridHoverButtons, RowsAndFocusDecideWhetherTheButtonsShow) {
  struct TCase {
    const char* Name;
    THoverRows Rows;
    int Row;
    bool GridFocused;
    bool Allow;  // what OnHoverButtonsShow answers
    bool Asked;  // the event is asked only where the settings allow
    bool Shown;
  };
  const std::vector<TCase> cases = {
      {"normal row, focused", hrNormal, 2, true, true, true, true},
      {"fixed row, focused", hrNormal, 0, true, true, false, false},
      {"normal row, grid without focus", hrNormal, 2, false, true, false, false},
      {"refused by the event", hrNormal, 2, true, false, true, false},
      {"all rows: fixed row without focus", hrAll, 0, false, true, true, true},
      {"all rows: normal row without focus", hrAll, 4, false, true, true, true},
      {"all rows: refused by the event", hrAll, 4, false, false, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    HoverCell(0, 5);  // a move away first, so the next one is a move
    Grid->HideHoverButtons();
    ASSERT_FALSE(Shown());
    Grid->HoverButtons()->SetRows(c.Rows);
    Grid->HoverButtons()->SetMoveActiveRow(false);
    int asked = 0;
    Grid->OnHoverButtonsShow = [&](TObject*, int, int, bool& Allow) {
      ++asked;
      Allow = c.Allow;
    };
    if (c.GridFocused) Grid->SetFocus();
    else Other->SetFocus();
    vcltest::Pump();
    ASSERT_EQ(Grid->Focused(), c.GridFocused);
    HoverCell(1, c.Row);
    EXPECT_EQ(Shown(), c.Shown);
    if (c.Shown) {
      EXPECT_EQ(Grid->HoverButtonRow(), c.Row);
      EXPECT_EQ(FormInGrid().Top, Grid->CellRect(2, c.Row).Top);
    }
    EXPECT_EQ(asked > 0, c.Asked);
    EXPECT_EQ(Grid->Focused(), c.GridFocused) << "showing the buttons moves no focus";
    Grid->OnHoverButtonsShow = nullptr;
  }
}

// The event is not asked where the settings already refuse.
TEST_F(GridHoverButtons, EventIsNotAskedForRowsTheSettingsRefuse) {
  int asked = 0;
  Grid->OnHoverButtonsShow = [&](TObject*, int, int, bool&) { ++asked; };
  HoverCell(1, 0);
  EXPECT_EQ(asked, 0);
  EXPECT_FALSE(Shown());
  HoverCell(1, 2);
  EXPECT_GT(asked, 0);
  EXPECT_TRUE(Shown());
}

// The buttons stand for the items, left to right, with their looks.
TEST_F(GridHoverButtons, ButtonsCarryTheItems) {
  THoverButtonsCollectionItem* third = Grid->HoverButtons()->Buttons()->Add();
  third->SetHint(QStringLiteral("no width"));
  third->SetEnabled(false);
  third->SetImageIndex(4);
  HoverCell(1, 2);
  ASSERT_TRUE(Shown());
  ASSERT_EQ(ButtonForm()->ControlCount(), 3);
  const int plainWidth = TKsgSpeedButton(nullptr).Width();
  struct TExpect {
    QString Caption;
    int Left, Width;
    bool Flat, Enabled, ShowHint;
    int ImageIndex;
  };
  const std::vector<TExpect> expected = {
      {QStringLiteral("Edit"), 0, 40, false, true, false, -1},
      {QStringLiteral("Drop"), 40, 50, true, true, false, -1},
      {QString(), 90, plainWidth, false, false, true, 4},
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    TKsgSpeedButton* b = Button(i);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Caption(), expected[size_t(i)].Caption);
    EXPECT_EQ(b->Left(), expected[size_t(i)].Left);
    EXPECT_EQ(b->Top(), 0);
    EXPECT_EQ(b->Width(), expected[size_t(i)].Width);
    EXPECT_EQ(b->Height(), 22);
    EXPECT_EQ(b->Flat(), expected[size_t(i)].Flat);
    EXPECT_EQ(b->Enabled(), expected[size_t(i)].Enabled);
    EXPECT_EQ(b->ShowHint(), expected[size_t(i)].ShowHint);
    EXPECT_EQ(b->ImageIndex(), expected[size_t(i)].ImageIndex);
    EXPECT_EQ(b->Tag(), i);
  }
  EXPECT_EQ(ButtonForm()->Width(), 90 + plainWidth);
  EXPECT_EQ(ButtonForm()->Height(), 22);
}

// The buttons are made anew only after the collection changed.
// A grid being designed shows no hover buttons: buttons shown before the
// grid went into design hide on the next move over it.
TEST_F(GridHoverButtons, ButtonsHideOverAGridBeingDesigned) {
  HoverCell(1, 2);
  ASSERT_TRUE(Shown());
  Grid->SetDesigning(true);
  HoverCell(1, 3);
  EXPECT_FALSE(Shown());
  Grid->SetDesigning(false);
  HoverCell(1, 4);
  EXPECT_TRUE(Shown());
}

// Entering the grid remembers the current cell as the old cell, also when
// the program's OnEnter raises.
TEST_F(GridHoverButtons, EnteringRemembersTheOldCellEvenWhenOnEnterRaises) {
  struct TEnterGrid : TKitStringGrid {
    using TKitStringGrid::DoEnter;
    using TKitStringGrid::TKitStringGrid;
  };
  TEnterGrid* g = Create<TEnterGrid>(Form.get());
  g->SetColCount(4);
  g->SetRowCount(6);
  g->SetCells(3, 4, QStringLiteral("r4c3"));
  g->FocusCell(3, 4);
  g->StoreOldCell(1, 1);
  ASSERT_EQ(g->OldCol(), 1);
  g->OnEnter = [](TObject*) { throw std::runtime_error("refused"); };
  EXPECT_THROW(g->DoEnter(), std::runtime_error);
  g->OnEnter = nullptr;
  EXPECT_EQ(g->OldCol(), 3);
  EXPECT_EQ(g->OldRow(), 4);
  EXPECT_EQ(g->OldCellText(), QStringLiteral("r4c3"));
}

TEST_F(GridHoverButtons, ButtonsAreRebuiltOnlyWhenTheCollectionChanged) {
  HoverCell(1, 2);
  ASSERT_EQ(ButtonForm()->ControlCount(), 2);
  // Marks on the buttons made: a rebuild loses them.
  for (int i = 0; i < 2; ++i) Button(i)->SetHint(QStringLiteral("made first"));
  struct TStep {
    const char* Name;
    std::function<void()> Change;
    bool Rebuilt;
    QString FirstCaption;
  };
  THoverButtonsCollection* items = Grid->HoverButtons()->Buttons();
  const std::vector<TStep> steps = {
      {"another row, nothing changed", [] {}, false, QStringLiteral("Edit")},
      {"a caption changed", [&] { items->GetItems(0)->SetCaption(QStringLiteral("Open")); }, true,
       QStringLiteral("Open")},
      {"the same row again", [] {}, false, QStringLiteral("Open")},
      {"a value set to what it was", [&] { items->GetItems(1)->SetWidth(50); }, false, QStringLiteral("Open")},
      {"a width changed", [&] { items->GetItems(1)->SetWidth(60); }, true, QStringLiteral("Open")},
  };
  int row = 2;
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Name);
    s.Change();
    row = row == 2 ? 3 : 2;
    HoverCell(1, row);
    ASSERT_TRUE(Shown());
    ASSERT_EQ(ButtonForm()->ControlCount(), 2);
    EXPECT_EQ(Button(0)->Hint() != QStringLiteral("made first"), s.Rebuilt);
    EXPECT_EQ(Button(0)->Caption(), s.FirstCaption);
    EXPECT_EQ(ButtonForm()->Width(), 40 + items->GetItems(1)->Width());
    for (int i = 0; i < 2; ++i) Button(i)->SetHint(QStringLiteral("made first"));
  }
}

// A click on a button reports the row and the item; the grid keeps the
// focus and its form stays the active one.
TEST_F(GridHoverButtons, ClickReportsRowAndItemAndTheGridKeepsTheFocus) {
  struct TCase {
    int Row;
    int ButtonIndex;
  };
  const std::vector<TCase> cases = {{2, 0}, {2, 1}, {4, 1}, {3, 0}};
  struct TFired {
    TObject* Sender;
    int Row;
    THoverButtonsCollectionItem* Item;
  };
  std::vector<TFired> fired;
  Grid->OnHoverButtonClick = [&](TObject* Sender, int ARow, THoverButtonsCollectionItem* Item) {
    fired.push_back({Sender, ARow, Item});
  };
  vcltest::TMessageLog log;
  log.Attach(ButtonForm(), QStringLiteral("hover"));
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.Row << ", button " << c.ButtonIndex);
    fired.clear();
    HoverCell(1, c.Row);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Grid->Row(), c.Row) << "MoveActiveRow makes the hovered row current";
    Clock->Advance(1000);
    vcltest::Click(Button(c.ButtonIndex), 10, 10);
    vcltest::Pump();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].Sender, Grid);
    EXPECT_EQ(fired[0].Row, c.Row);
    EXPECT_EQ(fired[0].Item, Grid->HoverButtons()->Buttons()->GetItems(c.ButtonIndex));
    EXPECT_TRUE(Grid->Focused());
    EXPECT_EQ(Screen->ActiveForm(), Form.get());
  }
  EXPECT_TRUE(log.Lines({WM_ACTIVATE, WM_SETFOCUS}).isEmpty())
      << log.Lines({WM_ACTIVATE, WM_SETFOCUS}).join(u'\n').toStdString();
  EXPECT_FALSE(log.Lines({WM_MOUSEACTIVATE}).isEmpty()) << "the clicks asked the form";
}

// The buttons go away when the mouse leaves the grid elsewhere than onto
// them, when the grid loses the focus, and on request.
TEST_F(GridHoverButtons, ButtonsHideOnLeaveKillFocusAndRequest) {
  struct TCase {
    const char* Name;
    std::function<void()> Act;
    bool Shown;
  };
  const std::vector<TCase> cases = {
      {"mouse onto the form's free area", [&] { vcltest::MouseMove(Form.get(), 520, 240); }, false},
      {"focus to another control", [&] { Other->SetFocus(); }, false},
      {"HideHoverButtons", [&] { Grid->HideHoverButtons(); }, false},
      {"HideButtonForm", [&] { Grid->HideButtonForm(); }, false},
      {"HideHoverButtons while hover buttons are off",
       [&] {
         Grid->HoverButtons()->SetEnabled(false);
         Grid->HideHoverButtons();
       },
       true},
      {"mouse to another cell of the grid", [&] { HoverCell(3, 4); }, true},
      // An anchor cell that is not there leaves nowhere to stand: hidden
      // rather than shown at the grid's corner.
      {"anchor column beyond the grid",
       [&] {
         Grid->HoverButtons()->SetColumn(9);
         HoverCell(1, 3);
       },
       false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->HoverButtons()->SetEnabled(true);
    Grid->HoverButtons()->SetColumn(2);
    Grid->SetFocus();
    vcltest::MouseMove(Form.get(), 530, 250);
    vcltest::Pump();
    HoverCell(1, 2);
    ASSERT_TRUE(Shown());
    c.Act();
    vcltest::Pump();
    EXPECT_EQ(Shown(), c.Shown);
  }
}

TEST_F(GridHoverButtons, ButtonsLeftOverHideOnceThePointerLeavesThemToo) {
  HoverCell(1, 2);
  ASSERT_TRUE(Shown());
  const TRect b = ButtonForm()->BoundsRect();
  POINT before;
  GetCursorPos(&before);
  // The pointer leaves the grid onto the buttons: they stay.
  SetInputCursorPos(POINT{b.Left + 5, b.Top + 5});
  Grid->Perform(CM_MOUSELEAVE, 0, 0);
  Clock->Advance(500);
  EXPECT_TRUE(Shown()) << "the pointer on the buttons keeps them";
  // From there beyond the grid: they go.
  SetInputCursorPos(POINT{b.Left + 5, b.Top - 300});
  Clock->Advance(500);
  SetInputCursorPos(before);
  EXPECT_FALSE(Shown()) << "the buttons stay after the pointer left them";
}

// Exposes the window parameters the form asks for.
class TNoActiveFormProbe : public TNoActiveForm {
 public:
  using TNoActiveForm::CreateParams;
  using TNoActiveForm::TNoActiveForm;
};

// The form's window: a plain pop-up (disabled with a border while the form
// is disabled) owned by the grid's window, that answers the activation
// messages so it never activates.
TEST_F(GridHoverButtons, NoActiveFormWindowNeverActivates) {
  struct TCase {
    bool Enabled;
    DWORD Style;
  };
  const std::vector<TCase> cases = {{true, WS_POPUP}, {false, WS_POPUP | WS_DISABLED | WS_BORDER}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Enabled ? "enabled" : "disabled");
    TNoActiveFormProbe form(Grid);
    form.SetEnabled(c.Enabled);
    TCreateParams params;
    form.CreateParams(params);
    EXPECT_EQ(params.Style, c.Style);
    EXPECT_NE(params.WindowClassStyle & CS_SAVEBITS, 0u);
    EXPECT_EQ(params.WndParent, Grid->Handle());
    const HWND h = form.Handle();
    EXPECT_EQ(SendMessage(h, WM_ACTIVATE, WA_ACTIVE, 0), 1);
    EXPECT_EQ(SendMessage(h, WM_MOUSEACTIVATE, 0, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)), MA_NOACTIVATE);
  }
  EXPECT_NE(dynamic_cast<TNoActiveForm*>(ButtonForm()), nullptr) << "the grid's hover-button form is one";
}

// A picture of the buttons over the grid: the grid as shown with the form
// drawn at its place (the form is a window of its own).
TEST_F(GridHoverButtons, PictureOfTheButtonsOverTheGrid) {
  Grid->HoverButtons()->SetPosition(hbRightFromColumnLeft);
  HoverCell(3, 2);
  ASSERT_TRUE(Shown());
  QImage picture = vcltest::Grab(Grid).convertToFormat(QImage::Format_RGB32);
  const QImage buttons = vcltest::Grab(ButtonForm()).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(buttons.size(), QSize(90, 22));
  const TRect at = FormInGrid();
  {
    QPainter p(&picture);
    p.drawImage(at.Left, at.Top, buttons);
  }
  gridtest::KeepPicture(picture, QStringLiteral("hover-buttons"));
  // Button faces, not the grid's white: most of each button is face colour,
  // and each caption leaves dark ink in its button.
  struct TButtonArea {
    const char* Name;
    QRect Area;
  };
  const std::vector<TButtonArea> areas = {{"Edit", QRect(0, 0, 40, 22)}, {"Drop", QRect(40, 0, 50, 22)}};
  for (const TButtonArea& a : areas) {
    SCOPED_TRACE(a.Name);
    const int all = a.Area.width() * a.Area.height();
    EXPECT_LT(probe::Count(buttons, probe::IsRgb(0xFFFFFF), a.Area) * 4, all) << "mostly not white";
    EXPECT_GT(probe::Count(
                  buttons, [](QRgb p) { return qGray(p) < 90; }, a.Area.adjusted(3, 3, -3, -3)),
              5)
        << "a caption";
  }
  // The grid's own cells beside the form are still there (text ink in
  // cell (1, 2), left of the form).
  EXPECT_GT(probe::Count(
                picture, [](QRgb p) { return qGray(p) < 90; }, QRect(61, 49, 98, 22)),
            5);
}

// Fixed footer rows and fixed right columns are fixed cells too: with
// hrNormal the buttons stay away from a footer row, and MoveActiveRow
// never makes a fixed row or column current (with hrAll the buttons show
// over a footer row, which stays a footer).
TEST_F(GridHoverButtons, FixedFootersAndRightColumnsAreNotMadeCurrentByHovering) {
  Grid->SetFixedFooters(1);    // row 5
  Grid->SetFixedRightCols(1);  // column 3
  vcltest::Pump();
  struct TCase {
    const char* Name;
    THoverRows Rows;
    bool RowSelect;
    int Col, Row;  // hovered
    bool Shown;
    int CurCol, CurRow;  // current cell after, from (1, 2)
  };
  const std::vector<TCase> cases = {
      {"normal cell", hrNormal, false, 2, 3, true, 2, 3},
      {"footer row", hrNormal, false, 1, 5, false, 1, 2},
      {"footer row, all rows", hrAll, false, 1, 5, true, 1, 2},
      {"footer row, row select", hrAll, true, 1, 5, true, 1, 2},
      {"right fixed column", hrNormal, false, 3, 3, true, 1, 2},
      {"right fixed column, row select", hrNormal, true, 3, 3, true, 1, 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    HoverCell(0, 0);  // a move away first, so the next one is a move
    Grid->HideHoverButtons();
    Grid->HoverButtons()->SetRows(c.Rows);
    TGridOptions options = Grid->Options();
    if (c.RowSelect) options.Include(goRowSelect);
    else options.Exclude(goRowSelect);
    Grid->SetOptions(options);
    Grid->SetCol(1);
    Grid->SetRow(2);
    HoverCell(c.Col, c.Row);
    EXPECT_EQ(Shown(), c.Shown);
    EXPECT_EQ(Grid->Col(), c.CurCol);
    EXPECT_EQ(Grid->Row(), c.CurRow);
  }
}

// The buttons stand beside the row they report: when the grid scrolls
// under a resting mouse (the program, a key) they go, and the next move
// shows them beside the row now under the mouse, reporting that row.
TEST_F(GridHoverButtons, ScrollingTakesTheButtonsAwayFromARowTheyNoLongerStandBeside) {
  Grid->SetRowCount(30);
  Grid->HoverButtons()->SetMoveActiveRow(false);
  std::vector<int> reported;
  Grid->OnHoverButtonClick = [&](TObject*, int ARow, THoverButtonsCollectionItem*) { reported.push_back(ARow); };
  const std::pair<const char*, std::function<void()>> scrolls[] = {
      {"the program", [&] { Grid->SetTopRow(Grid->TopRow() + 9); }},
      {"Page Down", [&] { vcltest::Key(VK_NEXT); }},
  };
  for (const auto& [name, scroll] : scrolls) {
    SCOPED_TRACE(name);
    Grid->SetTopRow(1);
    Grid->SetRow(1);
    vcltest::Pump();
    HoverCell(1, 2);
    ASSERT_TRUE(Shown());
    const int top = FormInGrid().Top;
    scroll();
    vcltest::Pump();
    ASSERT_GT(Grid->TopRow(), 1);
    EXPECT_FALSE(Shown()) << "row 2 is out of view; the buttons stood beside row " << Grid->TopRow() + 1;
    // The mouse moves on: the buttons come back beside the row under it.
    const int under = Grid->TopRow() + 2;
    HoverCell(1, under);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(FormInGrid().Top, Grid->CellRect(2, under).Top);
    EXPECT_NE(FormInGrid().Top, top);
    reported.clear();
    Clock->Advance(1000);
    vcltest::Click(Button(0), 10, 10);
    vcltest::Pump();
    EXPECT_EQ(reported, std::vector<int>{under});
  }
}
