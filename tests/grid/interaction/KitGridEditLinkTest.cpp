// A cell editor a program brings (TEditLink), through the whole input path:
// a typed character or F2 opens it over the cell with the cell's text, Enter
// and Tab store its value through the grid's validation, Escape puts back
// the text the cell had, the want-key settings keep keys with the control,
// and the control's window procedure is the grid's only while it is shown.

#include <gtest/gtest.h>

#include <QCursor>
#include <memory>

#include "grid/interaction/KitGridEditLink.h"
#include "grid/interaction/KitGridInplaceEdit.h"
#include "grid/interaction/KitGridRichEdit.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridSettings.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/harness/Harness.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace {

// A program's editor: an edit that shows the cell's text and gives back
// what it holds; it counts what the grid asks of it.
class TUpperLink : public TEditLink {
 public:
  explicit TUpperLink(TComponent* AOwner) : TEditLink(AOwner) {}
  ~TUpperLink() override { delete FEdit; }
  TWinControl* GetEditControl() override { return FEdit; }
  void CreateEditor(TWinControl* AParent) override {
    ++Created;
    if (FEdit) return;
    FEdit = new TEdit(nullptr);
    FEdit->SetParent(AParent);
    FEdit->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) { EditKeyDown(Sender, Key, Shift); };
    FEdit->OnExit = [this](TObject* Sender) { EditExit(Sender); };
  }
  void DestroyEditor() override {
    delete FEdit;
    FEdit = nullptr;
  }
  void SetProperties() override { ++Properties; }
  void SetCellProps(TColor AColor, TFont*) override { CellColor = AColor; }
  QString GetEditorValue() override { return FEdit ? FEdit->Text() : QString(); }
  void SetEditorValue(const QString& S) override {
    if (FEdit) FEdit->SetText(S);
  }
  TEdit* Edit() const { return FEdit; }

  int Created = 0;
  int Properties = 0;
  TColor CellColor = clNone;

 private:
  TEdit* FEdit = nullptr;
};

class GridEditLink : public ::testing::Test {
 protected:
  void SetUp() override {
    FForm = std::make_unique<TForm>(nullptr);
    FForm->SetBounds(0, 0, 520, 300);
    Grid = NewGrid();
    Grid->SetParent(FForm.get());
    Grid->SetBounds(0, 0, 500, 280);
    Grid->SetColCount(4);
    Grid->SetRowCount(5);
    Grid->SetDefaultColWidth(110);
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
    for (int c = 1; c < 4; ++c)
      for (int r = 1; r < 5; ++r) Grid->SetCells(c, r, QStringLiteral("v%1%2").arg(c).arg(r));
    Link = std::make_unique<TUpperLink>(nullptr);
    Grid->SetEditLink(Link.get());
    Grid->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& AEditor) {
      if (ACol == 2) AEditor = edCustom;
    };
    Grid->OnEditCellDone = [this](TObject*, int ACol, int ARow) { Done << QPoint(ACol, ARow); };
    ASSERT_TRUE(vcltest::ShowAndActivate(FForm.get()));
    Grid->SetCol(2);
    Grid->SetRow(1);
    Grid->SetFocus();
    vcltest::Pump();
  }
  void TearDown() override {
    // The link frees its control while the grid it sits on still exists.
    Link.reset();
    Grid.reset();
    FForm.reset();
  }

  std::unique_ptr<TKitStringGrid> Grid;
  std::unique_ptr<TUpperLink> Link;
  QList<QPoint> Done;

 private:
  std::unique_ptr<TForm> FForm;
};

struct TLinkCase {
  const char* Name;
  WORD Open;       // F2, or 0: a typed character opens it
  QString Typed;   // typed after opening (after selecting all)
  WORD Leave;      // the key that ends the edit
  bool Reject;     // OnCellValidate refuses the value
  QString Cell;    // the cell afterwards
  QPoint Current;  // the current cell afterwards
  bool Open_;      // the editor is still open
};

TEST_F(GridEditLink, TheLinksEditorOpensStoresAndCloses) {
  const std::vector<TLinkCase> cases = {
      {"F2, typing, Enter stores", VK_F2, u"new"_qs, VK_RETURN, false, u"new"_qs, QPoint(2, 1), false},
      {"a typed character lands in the editor", 0, u"xy"_qs, VK_RETURN, false, u"xy"_qs, QPoint(2, 1), false},
      {"Escape puts the cell's text back", VK_F2, u"gone"_qs, VK_ESCAPE, false, u"v21"_qs, QPoint(2, 1), false},
      {"a rejected value keeps the editor", VK_F2, u"bad"_qs, VK_RETURN, true, u"v21"_qs, QPoint(2, 1), true},
      {"Down stores and moves down", VK_F2, u"low"_qs, VK_DOWN, false, u"low"_qs, QPoint(2, 2), false},
      {"Page Down closes the editor on its cell", VK_F2, u"pg"_qs, VK_NEXT, false, u"pg"_qs, QPoint(2, 1), false},
  };
  for (const TLinkCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Grid->SetCells(2, 1, u"v21"_qs);
    Grid->SetCol(2);
    Grid->SetRow(1);
    Grid->SetFocus();
    vcltest::Pump();
    Done.clear();
    int validated = 0;
    Grid->OnCellValidate = [&](TObject*, int, int, QString&, bool& Valid) {
      ++validated;
      Valid = !tc.Reject;
    };
    if (tc.Open != 0) {
      vcltest::Key(tc.Open);
      vcltest::Pump();
      ASSERT_TRUE(Grid->CustomEditorOpen());
      ASSERT_NE(Link->Edit(), nullptr);
      EXPECT_EQ(Link->Edit()->Text(), u"v21"_qs);
      Link->Edit()->SelectAll();
      vcltest::Type(tc.Typed);
    } else {
      vcltest::Type(tc.Typed.left(1));
      vcltest::Pump();
      ASSERT_TRUE(Grid->CustomEditorOpen());
      Link->Edit()->SetSelStart(Link->Edit()->Text().size());
      vcltest::Type(tc.Typed.mid(1));
    }
    EXPECT_TRUE(Link->Edit()->Focused());
    EXPECT_FALSE(Grid->InplaceEditor() && Grid->InplaceEditor()->Visible()) << "the text editor stays hidden";
    EXPECT_TRUE(Link->SubClassed());
    vcltest::Key(tc.Leave);
    vcltest::Pump();
    EXPECT_EQ(Grid->Cells(2, 1), tc.Cell);
    EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), tc.Current);
    EXPECT_EQ(Grid->CustomEditorOpen(), tc.Open_);
    EXPECT_EQ(Link->Edit()->Visible(), tc.Open_);
    EXPECT_EQ(Link->SubClassed(), tc.Open_);
    if (tc.Leave == VK_RETURN || tc.Leave == VK_DOWN) EXPECT_EQ(validated, 1);
    if (!tc.Open_) {
      EXPECT_EQ(Done, QList<QPoint>{QPoint(2, 1)});
    } else {
      EXPECT_EQ(Link->Edit()->Text(), u"v21"_qs) << "the cell's text back in the editor";
      Grid->OnCellValidate = nullptr;
      // The first key after the rejection shows the editor on its cell again
      // (with the cell's text); the next Escape closes it.
      vcltest::Key(VK_ESCAPE);
      vcltest::Pump();
      EXPECT_TRUE(Grid->CustomEditorOpen());
      EXPECT_EQ(Link->Edit()->Text(), u"v21"_qs);
      vcltest::Key(VK_ESCAPE);
      vcltest::Pump();
      EXPECT_FALSE(Grid->CustomEditorOpen());
    }
    Grid->OnCellValidate = nullptr;
  }
  // (Once per opening: one case opens its editor a second time.)
  EXPECT_EQ(Link->Properties, int(cases.size()) + 1);
}

struct TWantCase {
  const char* Name;
  void (TEditLink::*Set)(bool);
  WORD Key;
};

TEST_F(GridEditLink, WantedKeysStayWithTheControl) {
  const std::vector<TWantCase> cases = {
      {"Up and Down", &TEditLink::SetWantKeyUpDown, VK_DOWN},
      {"Left and Right", &TEditLink::SetWantKeyLeftRight, VK_RIGHT},
      {"Enter", &TEditLink::SetWantKeyReturn, VK_RETURN},
      {"Escape", &TEditLink::SetWantKeyEscape, VK_ESCAPE},
      {"End", &TEditLink::SetWantKeyHomeEnd, VK_END},
  };
  for (const TWantCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    (Link.get()->*tc.Set)(true);
    Grid->SetCol(2);
    Grid->SetRow(1);
    Grid->SetFocus();
    vcltest::Key(VK_F2);
    vcltest::Pump();
    ASSERT_TRUE(Grid->CustomEditorOpen());
    vcltest::Key(tc.Key);
    vcltest::Pump();
    EXPECT_TRUE(Grid->CustomEditorOpen()) << "the key stayed with the control";
    EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(2, 1));
    (Link.get()->*tc.Set)(false);
    // Without the setting the same key ends the edit.
    vcltest::Key(tc.Key == VK_ESCAPE ? VK_ESCAPE : VK_RETURN);
    vcltest::Pump();
    EXPECT_FALSE(Grid->CustomEditorOpen());
  }
}

// The link writes the cell while its edit is open; once the edit has ended
// (stored by a committing key, or cancelled by Escape) a late write of the
// link (a program's exit handler handing its control's value on) gives the
// cell nothing, and opening it again lets it write again.
TEST_F(GridEditLink, ALateWriteAfterTheEditEndedGivesTheCellNothing) {
  const struct {
    const char* Name;
    WORD Leave;
    QString Cell;
  } cases[] = {
      {"stored with Enter", VK_RETURN, u"new"_qs},
      {"cancelled with Escape", VK_ESCAPE, u"v21"_qs},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Grid->SetCells(2, 1, u"v21"_qs);
    Grid->SetCol(2);
    Grid->SetRow(1);
    Grid->SetFocus();
    vcltest::Key(VK_F2);
    vcltest::Pump();
    ASSERT_TRUE(Grid->CustomEditorOpen());
    Link->Edit()->SetText(u"new"_qs);
    vcltest::Key(tc.Leave);
    vcltest::Pump();
    ASSERT_FALSE(Grid->CustomEditorOpen());
    ASSERT_EQ(Grid->Cells(2, 1), tc.Cell);
    int changes = 0;
    Grid->OnCellsChanged = [&](TObject*, const TRect&) { ++changes; };
    Link->SetCellValue(u"late"_qs);
    EXPECT_EQ(Grid->Cells(2, 1), tc.Cell);
    EXPECT_EQ(changes, 0);
    // Open again: the link's write reaches the cell it edits.
    vcltest::Key(VK_F2);
    vcltest::Pump();
    ASSERT_TRUE(Grid->CustomEditorOpen());
    Link->SetCellValue(u"direct"_qs);
    EXPECT_EQ(Grid->Cells(2, 1), u"direct"_qs);
    Link->Edit()->SetText(u"direct"_qs);
    vcltest::Key(VK_RETURN);
    vcltest::Pump();
    EXPECT_FALSE(Grid->CustomEditorOpen());
    EXPECT_EQ(Grid->Cells(2, 1), u"direct"_qs);
    Grid->OnCellsChanged = nullptr;
  }
}

TEST_F(GridEditLink, TheControlsWindowProcedureIsTheGridsOnlyWhileShown) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goTabs});
  vcltest::Key(VK_F2);
  vcltest::Pump();
  ASSERT_TRUE(Grid->CustomEditorOpen());
  TEdit* edit = Link->Edit();
  const LRESULT code = edit->Perform(WM_GETDLGCODE, 0, 0);
  EXPECT_EQ(code & (DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS),
            LRESULT(DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS));
  vcltest::Key(VK_ESCAPE);
  vcltest::Pump();
  EXPECT_FALSE(Link->SubClassed());
  EXPECT_EQ(edit->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTTAB, 0) << "the edit's own procedure is back";

  // A control freed while it is subclassed: putting the procedure back
  // touches nothing.
  vcltest::Key(VK_F2);
  vcltest::Pump();
  ASSERT_TRUE(Link->SubClassed());
  Link->DestroyEditor();
  EXPECT_FALSE(Link->SubClassed());
  Link->RestoreWinProc();
  EXPECT_FALSE(Link->SubClassed());
}

// A program's editor that hears when its control goes: the control is
// another's (made without an owner, as a program may hand it to a form of
// its own), so the link asks for the control's free notification itself.
class TWatchingLink : public TEditLink {
 public:
  explicit TWatchingLink(TComponent* AOwner) : TEditLink(AOwner) {}
  ~TWatchingLink() override { delete FEdit; }
  TWinControl* GetEditControl() override { return FEdit; }
  void CreateEditor(TWinControl* AParent) override {
    if (FEdit) return;
    FEdit = new TEdit(nullptr);
    FEdit->FreeNotification(this);
    FEdit->SetParent(AParent);
    FEdit->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) { EditKeyDown(Sender, Key, Shift); };
    FEdit->OnExit = [this](TObject* Sender) { EditExit(Sender); };
  }
  void DestroyEditor() override {
    delete FEdit;
    FEdit = nullptr;
  }
  QString GetEditorValue() override { return FEdit ? FEdit->Text() : QString(); }
  void SetEditorValue(const QString& S) override {
    if (FEdit) FEdit->SetText(S);
  }
  TEdit* Edit() const { return FEdit; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TEditLink::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FEdit) FEdit = nullptr;
  }

 private:
  TEdit* FEdit = nullptr;
};

TEST_F(GridEditLink, PuttingTheProcedureBackKeepsTheNotificationTheLinkAskedFor) {
  auto watching = std::make_unique<TWatchingLink>(nullptr);
  Grid->SetEditLink(watching.get());
  // Closed both ways the procedure goes back: Escape and Enter.
  for (const WORD leave : {WORD(VK_ESCAPE), WORD(VK_RETURN)}) {
    SCOPED_TRACE(leave);
    vcltest::Key(VK_F2);
    vcltest::Pump();
    ASSERT_TRUE(Grid->CustomEditorOpen());
    ASSERT_TRUE(watching->SubClassed());
    vcltest::Key(leave);
    vcltest::Pump();
    ASSERT_FALSE(watching->SubClassed());
    // The program frees the control it made: its link hears it.
    ASSERT_NE(watching->Edit(), nullptr);
    delete watching->Edit();
    EXPECT_EQ(watching->Edit(), nullptr) << "the link still holds its freed control";
    if (watching->Edit() != nullptr) return;
    // And makes a new one for the next edit, which stores as before.
    const int row = Grid->Row();
    vcltest::Key(VK_F2);
    vcltest::Pump();
    ASSERT_TRUE(Grid->CustomEditorOpen());
    ASSERT_NE(watching->Edit(), nullptr);
    watching->Edit()->SetText(u"again"_qs);
    vcltest::Key(VK_RETURN);
    vcltest::Pump();
    EXPECT_EQ(Grid->Cells(2, row), u"again"_qs);
  }
  Grid->SetEditLink(Link.get());
}

TEST_F(GridEditLink, APopupLinkOpensAtTheCellsCorner) {
  Link->SetEditStyle(esPopup);
  Link->SetName(u"upper"_qs);
  Link->SetPopupWidth(180);
  Link->SetPopupHeight(60);
  vcltest::Key(VK_F2);
  vcltest::Pump();
  TForm* form = Link->PopupForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Name(), u"gridformupper"_qs);
  const TRect cell = Grid->CellRect(2, 1);
  const TPoint corner = Grid->ClientToScreen(TPoint(cell.Left, cell.Top));
  EXPECT_EQ(TPoint(form->Left(), form->Top()), corner);
  EXPECT_EQ(form->Width(), 180);
  EXPECT_EQ(form->Height(), 60);
  ASSERT_TRUE(Link->Edit() && Link->Edit()->Visible());
  EXPECT_EQ(Link->Edit()->Parent(), form);
  Link->Edit()->SelectAll();
  vcltest::Type(u"pop"_qs);
  vcltest::Key(VK_RETURN);
  vcltest::Pump();
  EXPECT_EQ(Grid->Cells(2, 1), u"pop"_qs);
  EXPECT_FALSE(Grid->CustomEditorOpen());
}

// The pop-up form is named after the link; a link with the longest name a
// component takes (255 bytes) still opens it and edits the cell.
TEST_F(GridEditLink, APopupLinkWithTheLongestNameOpensAndEdits) {
  Link->SetEditStyle(esPopup);
  Link->SetPopupWidth(180);
  Link->SetPopupHeight(60);
  for (const int length : {255, 248, 247}) {
    SCOPED_TRACE(length);
    Link->SetName(QString(length, u'w'));
    Grid->SetCol(2);
    Grid->SetRow(1);
    Grid->SetFocus();
    vcltest::Pump();
    vcltest::Key(VK_F2);
    vcltest::Pump();
    ASSERT_NE(Link->PopupForm(), nullptr);
    ASSERT_TRUE(Link->Edit() && Link->Edit()->Visible());
    Link->Edit()->SelectAll();
    vcltest::Type(u"pop"_qs);
    vcltest::Key(VK_RETURN);
    vcltest::Pump();
    EXPECT_EQ(Grid->Cells(2, 1), u"pop"_qs);
    EXPECT_FALSE(Grid->CustomEditorOpen());
    Grid->SetCells(2, 1, QString());
  }
}

TEST_F(GridEditLink, ALinkFreedBeforeTheGridIsForgotten) {
  Link.reset();
  EXPECT_EQ(Grid->EditLink(), nullptr);
  vcltest::Key(VK_F2);
  vcltest::Pump();
  EXPECT_FALSE(Grid->CustomEditorOpen()) << "edCustom without a link shows nothing";
  EXPECT_EQ(Grid->Cells(2, 1), u"v21"_qs);
}

// One link serving two grids (the same editor for a column of each): each
// grid forgets it when it is freed, whichever grid used it last, and the
// grid that did not use it last still opens no editor through it.
TEST_F(GridEditLink, ALinkTwoGridsHoldIsForgottenByBothWhenFreed) {
  auto second = NewGrid();
  second->SetParent(Grid->Parent());
  second->SetBounds(0, 150, 500, 120);
  second->SetColCount(4);
  second->SetRowCount(5);
  second->SetEditLink(Link.get());
  ASSERT_EQ(Grid->EditLink(), Link.get());
  ASSERT_EQ(second->EditLink(), Link.get());
  Link.reset();
  EXPECT_EQ(second->EditLink(), nullptr) << "the grid that took the link last";
  EXPECT_EQ(Grid->EditLink(), nullptr) << "the grid that took the link first";
  Grid->SetFocus();
  vcltest::Key(VK_F2);
  vcltest::Pump();
  EXPECT_FALSE(Grid->CustomEditorOpen());
  EXPECT_EQ(Grid->Cells(2, 1), u"v21"_qs);
}

// A program's editor that is a combo box: its list's choice and its typed
// text reach OnComboChange with the real column and the row.
class TComboLink : public TEditLink {
 public:
  explicit TComboLink(TComponent* AOwner, TComboBoxStyle AStyle = csDropDown) : TEditLink(AOwner), FStyle(AStyle) {}
  ~TComboLink() override { delete FCombo; }
  TWinControl* GetEditControl() override { return FCombo; }
  void CreateEditor(TWinControl* AParent) override {
    if (FCombo) return;
    FCombo = new TComboBox(nullptr);
    FCombo->SetStyle(FStyle);
    FCombo->SetParent(AParent);
    for (const char* item : {"Alpha", "Beta", "Gamma"}) FCombo->Items()->Add(QString::fromLatin1(item));
    FCombo->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) { EditKeyDown(Sender, Key, Shift); };
  }
  void DestroyEditor() override {
    delete FCombo;
    FCombo = nullptr;
  }
  QString GetEditorValue() override { return FCombo ? FCombo->Text() : QString(); }
  void SetEditorValue(const QString& S) override {
    if (FCombo) FCombo->SetText(S);
  }
  TComboBox* Combo() const { return FCombo; }

 private:
  TComboBox* FCombo = nullptr;
  TComboBoxStyle FStyle;
};

struct TComboLinkStep {
  const char* Name;
  WORD Key;  // a key in the combo, or 0: Typed is typed
  QString Typed;
  QString Event;  // the last OnComboChange: "col row index text"
};

TEST_F(GridEditLink, ACustomComboReportsItsChoiceThroughTheLink) {
  TComboLink combo(nullptr);
  combo.SetWantKeyUpDown(true);
  Grid->SetEditLink(&combo);
  QStringList events;
  Grid->OnComboChange = [&](TObject* Sender, int ACol, int ARow, int AItemIndex, const QString& ASelection) {
    EXPECT_EQ(Sender, Grid.get());
    events << QStringLiteral("%1 %2 %3 %4").arg(ACol).arg(ARow).arg(AItemIndex).arg(ASelection);
  };
  Grid->SetCells(2, 3, u"none"_qs);
  Grid->SetCol(2);
  Grid->SetRow(3);
  Grid->SetFocus();
  vcltest::Key(VK_F2);
  vcltest::Pump();
  ASSERT_TRUE(Grid->CustomEditorOpen());
  ASSERT_NE(combo.Combo(), nullptr);
  ASSERT_TRUE(combo.Combo()->Focused());
  combo.Combo()->SelectAll();
  const TComboLinkStep steps[] = {
      {"typed text that is no item", 0, u"Zed"_qs, u"2 3 -1 Zed"_qs},
      {"Down chooses the first item", VK_DOWN, {}, u"2 3 0 Alpha"_qs},
      {"Down again the next", VK_DOWN, {}, u"2 3 1 Beta"_qs},
      {"Up goes back", VK_UP, {}, u"2 3 0 Alpha"_qs},
  };
  for (const TComboLinkStep& step : steps) {
    SCOPED_TRACE(step.Name);
    events.clear();
    if (step.Key != 0) vcltest::Key(step.Key);
    else vcltest::Type(step.Typed);
    vcltest::Pump();
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.last(), step.Event) << events.join(u'|').toStdString();
    EXPECT_TRUE(Grid->CustomEditorOpen());
  }
  vcltest::Key(VK_RETURN);
  vcltest::Pump();
  EXPECT_FALSE(Grid->CustomEditorOpen());
  EXPECT_EQ(Grid->Cells(2, 3), u"Alpha"_qs);
  Grid->OnComboChange = nullptr;
  Grid->SetEditLink(Link.get());
}

// A program's editor that puts its control on the grid as it is made (at
// the grid's corner, as every new control sits) opens at its cell looking
// as an editor the pointer is not over when the pointer rests elsewhere:
// near the grid's corner, where the new control first showed, and outside
// the form look the same (a face drawn as under the pointer is lighter).
// The combo boxes' faces show it; the cell sits behind a hidden column and
// without one.
TEST_F(GridEditLink, AnEditorOpenedAwayFromThePointerIsNotDrawnUnderIt) {
  struct TCase {
    const char* Name;
    TComboBoxStyle Style;
    bool HideFirst;  // column 1 hidden, the edited column shown first
  };
  const TCase cases[] = {
      {"list combo", csDropDownList, false},
      {"list combo behind a hidden column", csDropDownList, true},
      {"editable combo", csDropDown, false},
      {"editable combo behind a hidden column", csDropDown, true},
  };
  // The window system's pointer goes back where it was for the tests after.
  const QPoint pointerBefore = QCursor::pos();
  const TPoint corner = Grid->ClientToScreen(TPoint(10, 10));
  const TPoint outside = Grid->ClientToScreen(TPoint(Grid->Width() + 200, Grid->Height() + 150));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.HideFirst) Grid->HideColumn(1);
    QImage faces[2];
    for (int at = 0; at < 2; ++at) {
      const TPoint pointer = at == 0 ? outside : corner;
      QCursor::setPos(pointer.X, pointer.Y);
      vcltest::Pump();
      // A new link: its control is made as the editor opens.
      TComboLink combo(nullptr, c.Style);
      Grid->SetEditLink(&combo);
      Grid->FocusCell(Grid->DisplColIndex(2), 3);
      Grid->SetFocus();
      vcltest::Key(VK_F2);
      ASSERT_TRUE(Grid->CustomEditorOpen());
      ASSERT_NE(combo.Combo(), nullptr);
      const TRect cell = Grid->CellRect(Grid->DisplColIndex(2), 3);
      ASSERT_EQ(combo.Combo()->Left(), cell.Left) << "the editor sits over its cell";
      faces[at] = vcltest::Grab(combo.Combo());
      vcltest::Key(VK_ESCAPE);
      ASSERT_FALSE(Grid->CustomEditorOpen());
      Grid->SetEditLink(Link.get());
    }
    ASSERT_FALSE(faces[0].isNull());
    ASSERT_EQ(faces[0].size(), faces[1].size());
    int differ = 0;
    QString first;
    for (int y = 0; y < faces[0].height(); ++y)
      for (int x = 0; x < faces[0].width(); ++x)
        if (probe::At(faces[0], x, y) != probe::At(faces[1], x, y) && differ++ == 0)
          first = QStringLiteral("at %1,%2 #%3 outside, #%4 at the corner")
                      .arg(x)
                      .arg(y)
                      .arg(probe::At(faces[0], x, y) & 0xFFFFFF, 6, 16, QChar(u'0'))
                      .arg(probe::At(faces[1], x, y) & 0xFFFFFF, 6, 16, QChar(u'0'));
    EXPECT_EQ(differ, 0) << "the pointer near the grid's corner changed the face, first " << first.toStdString();
    if (c.HideFirst) Grid->UnHideColumn(1);
  }
  QCursor::setPos(pointerBefore);
  vcltest::Pump();
}

}  // namespace

TEST_F(GridEditLink, APopupWithOneFixedCoordinateTakesTheOtherFromTheCellOnTheScreen) {
  Link->SetEditStyle(esPopup);
  Link->SetName(u"upper"_qs);
  Link->SetPopupWidth(120);
  Link->SetPopupHeight(40);
  const TRect cell = Grid->CellRect(2, 1);
  const TPoint corner = Grid->ClientToScreen(TPoint(cell.Left, cell.Top));
  ASSERT_NE(corner, TPoint(cell.Left, cell.Top)) << "the form must not stand at the screen's origin";
  struct TCase {
    int Left, Top;
    TPoint At;
  };
  const TCase cases[] = {
      {300, -1, TPoint(300, corner.Y)},
      {-1, 250, TPoint(corner.X, 250)},
      {300, 250, TPoint(300, 250)},
      {-1, -1, corner},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Left << "," << c.Top);
    Link->SetPopupLeft(c.Left);
    Link->SetPopupTop(c.Top);
    vcltest::Key(VK_F2);
    vcltest::Pump();
    TForm* form = Link->PopupForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(TPoint(form->Left(), form->Top()), c.At);
    vcltest::Key(VK_ESCAPE);
    vcltest::Pump();
    ASSERT_FALSE(Grid->CustomEditorOpen());
  }
}

TEST_F(GridEditLink, TheOpenCustomEditorIsTheLinksControl) {
  EXPECT_EQ(Grid->CellEditor(), nullptr);
  vcltest::Key(VK_F2);
  vcltest::Pump();
  ASSERT_TRUE(Grid->CustomEditorOpen());
  EXPECT_EQ(Grid->CellEditor(), Link->Edit());
  EXPECT_TRUE(Grid->EditActive());
  vcltest::Key(VK_ESCAPE);
  vcltest::Pump();
  EXPECT_FALSE(Grid->CustomEditorOpen());
  EXPECT_EQ(Grid->CellEditor(), nullptr);
  EXPECT_FALSE(Grid->EditActive());
}

TEST_F(GridEditLink, TheLinksSettingsGoThroughAStream) {
  TEditLink written(nullptr);
  written.SetName(u"Link1"_qs);
  written.SetWantKeyLeftRight(true);
  written.SetWantKeyReturn(true);
  written.SetWantHTML(true);
  written.SetEditStyle(esPopup);
  written.SetPopupWidth(140);
  written.SetPopupHeight(90);
  written.SetPopupLeft(12);
  written.SetAutoPopupWidth(true);
  TMemoryStream stream;
  stream.WriteComponent(&written);
  stream.SetPosition(0);
  TEditLink read(nullptr);
  stream.ReadComponent(&read);
  EXPECT_TRUE(read.WantKeyLeftRight());
  EXPECT_FALSE(read.WantKeyUpDown());
  EXPECT_TRUE(read.WantKeyReturn());
  EXPECT_TRUE(read.WantHTML());
  EXPECT_EQ(read.EditStyle(), esPopup);
  EXPECT_EQ(read.PopupWidth(), 140);
  EXPECT_EQ(read.PopupHeight(), 90);
  EXPECT_EQ(read.PopupLeft(), 12);
  EXPECT_EQ(read.PopupTop(), -1);
  EXPECT_TRUE(read.AutoPopupWidth());
}

// The editor gets the cell's text without its tags unless the link wants
// them, and a hidden column before it changes neither the text nor where
// the value goes.
TEST_F(GridEditLink, TheEditorGetsTagsOnlyWhenTheLinkWantsThemAlsoBehindAHiddenColumn) {
  const struct {
    const char* Name;
    bool WantHTML;
    bool HideFirst;
    QString Shown;
  } cases[] = {
      {"plain text", false, false, u"bold and plain"_qs},
      {"with its tags", true, false, u"<b>bold</b> and plain"_qs},
      {"plain text behind a hidden column", false, true, u"bold and plain"_qs},
      {"tags behind a hidden column", true, true, u"<b>bold</b> and plain"_qs},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Name);
    TearDown();
    SetUp();
    Grid->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& AEditor) {
      if (ACol == 2) AEditor = edCustom;
    };
    Grid->SetCells(2, 1, u"<b>bold</b> and plain"_qs);
    Link->SetWantHTML(tc.WantHTML);
    if (tc.HideFirst) Grid->HideColumn(1);
    const int shownCol = tc.HideFirst ? 1 : 2;
    Grid->SetCol(shownCol);
    Grid->SetRow(1);
    Grid->SetFocus();
    vcltest::Pump();
    vcltest::Key(VK_F2);
    vcltest::Pump();
    ASSERT_NE(Link->Edit(), nullptr);
    ASSERT_TRUE(Link->Edit()->Visible());
    EXPECT_EQ(Link->Edit()->Text(), tc.Shown);
    // What the editor holds goes to the real column it came from.
    Link->Edit()->SetText(u"typed"_qs);
    vcltest::Key(VK_RETURN);
    vcltest::Pump();
    EXPECT_EQ(Grid->Cells(2, 1), u"typed"_qs);
    if (tc.HideFirst) EXPECT_EQ(Grid->AllCells(1, 1), u"v11"_qs);
  }
}

// With direct editing a press on another cell that reaches the grid while
// the program's editor is open validates that editor's value first, changed
// or not; a refusal keeps the current cell.
TEST_F(GridEditLink, APressElsewhereValidatesTheLinksValueFirst) {
  Grid->MouseActions()->SetDirectEdit(true);
  struct TCase {
    const char* Name;
    QString Typed;  // empty: the value stays the cell's
    bool Reject;
    QPoint Current;  // the current cell after the press
  };
  const TCase cases[] = {
      {"unchanged value", QString(), false, QPoint(3, 2)},
      {"changed value", u"new"_qs, false, QPoint(3, 2)},
      {"refused value", u"bad"_qs, true, QPoint(2, 1)},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Grid->SetCells(2, 1, u"v21"_qs);
    Grid->SetCol(2);
    Grid->SetRow(1);
    Grid->SetFocus();
    vcltest::Pump();
    QStringList validated;
    Grid->OnCellValidate = [&](TObject*, int ACol, int ARow, QString& Value, bool& Valid) {
      validated << QStringLiteral("%1,%2 %3").arg(ACol).arg(ARow).arg(Value);
      if (tc.Reject) Valid = false;
    };
    vcltest::Key(VK_F2);
    vcltest::Pump();
    ASSERT_TRUE(Link->Edit() && Link->Edit()->Visible());
    if (!tc.Typed.isEmpty()) {
      Link->Edit()->SelectAll();
      vcltest::Type(tc.Typed);
    }
    // The press message itself, while the editor still has the focus (a
    // click of the desktop first moves the focus, and the editor's exit
    // stores the value).
    const TRect r = Grid->CellRect(3, 2);
    const LPARAM at = PointToLParam((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    Grid->Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
    Grid->Perform(WM_LBUTTONUP, 0, at);
    vcltest::Pump();
    ASSERT_FALSE(validated.isEmpty()) << "the press validates the value";
    EXPECT_EQ(validated.first(), u"2,1 "_qs + (tc.Typed.isEmpty() ? u"v21"_qs : tc.Typed));
    EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), tc.Current);
    Grid->OnCellValidate = nullptr;
    if (Grid->CustomEditorOpen()) {
      vcltest::Key(VK_ESCAPE);
      vcltest::Pump();
    }
  }
}

// With direct editing every press that starts an edit asks the cell event,
// also a press on the current cell; the row and column events only when
// they change. Each is asked once per press.
TEST_F(GridEditLink, ADirectEditPressAsksTheCellEventEveryTime) {
  Grid->MouseActions()->SetDirectEdit(true);
  Grid->SetCol(1);
  Grid->SetRow(1);
  vcltest::Pump();
  QStringList asked;
  Grid->OnCellChanging = [&](TObject*, int OldRow, int OldCol, int NewRow, int NewCol, bool&) {
    asked << QStringLiteral("cell %1,%2>%3,%4").arg(OldCol).arg(OldRow).arg(NewCol).arg(NewRow);
  };
  Grid->OnRowChanging = [&](TObject*, int OldRow, int NewRow, bool&) {
    asked << QStringLiteral("row %1>%2").arg(OldRow).arg(NewRow);
  };
  Grid->OnColChanging = [&](TObject*, int OldCol, int NewCol, bool&) {
    asked << QStringLiteral("col %1>%2").arg(OldCol).arg(NewCol);
  };
  struct TCase {
    const char* Name;
    QPoint Cell;
    QStringList Asked;
  };
  const TCase cases[] = {
      {"the current cell", QPoint(1, 1), {u"cell 1,1>1,1"_qs}},
      {"down a row", QPoint(1, 3), {u"cell 1,1>1,3"_qs, u"row 1>3"_qs}},
      {"across a column", QPoint(3, 3), {u"cell 1,3>3,3"_qs, u"col 1>3"_qs}},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    asked.clear();
    vcltest::Pump();
    if (Grid->EditorMode()) {
      vcltest::Key(VK_ESCAPE);
      vcltest::Pump();
    }
    const TRect r = Grid->CellRect(tc.Cell.x(), tc.Cell.y());
    vcltest::Click(Grid.get(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    vcltest::Pump();
    EXPECT_EQ(asked, tc.Asked);
    EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), tc.Cell);
  }
}

// With the drop-down buttons always shown, closing the program's editor asks
// the cell's editor kind again (once, for that cell, before the editor is
// gone); otherwise the close asks nothing.
TEST_F(GridEditLink, ClosingAsksTheEditorKindAgainWithButtonsAlwaysShown) {
  for (const bool always : {true, false}) {
    SCOPED_TRACE(always ? "buttons always shown" : "buttons shown on edit");
    Grid->ControlLook()->SetDropDownAlwaysVisible(always);
    Grid->SetCol(2);
    Grid->SetRow(1);
    Grid->SetFocus();
    vcltest::Pump();
    bool closing = false;
    QStringList asked;
    Grid->OnGetEditorType = [&](TObject*, int ACol, int ARow, TEditorType& AEditor) {
      if (ACol == 2) AEditor = edCustom;
      if (closing && Grid->CustomEditorOpen()) asked << QStringLiteral("%1,%2").arg(ACol).arg(ARow);
    };
    vcltest::Key(VK_F2);
    vcltest::Pump();
    ASSERT_TRUE(Grid->CustomEditorOpen());
    closing = true;
    vcltest::Key(VK_RETURN);
    vcltest::Pump();
    EXPECT_FALSE(Grid->CustomEditorOpen());
    EXPECT_EQ(asked, always ? QStringList{u"2,1"_qs} : QStringList());
  }
}

// A pop-up editor closes when its form loses the activation (the user
// clicked the grid's window): the grid ignores the focus that the closing
// hands back to it, and only that. Each later time the user comes back to
// the grid it takes the focus as before: OnEnter fires, and with
// AlwaysEdit the text editor opens on the current cell.
TEST_F(GridEditLink, AfterAPopupEditorClosedTheGridTakesTheFocusAsBefore) {
  auto* form = static_cast<TCustomForm*>(Grid->Parent());
  auto other = std::make_unique<TEdit>(nullptr);
  other->SetParent(form);
  other->SetBounds(0, 282, 100, 16);
  Link->SetEditStyle(esPopup);
  Link->SetName(u"upper"_qs);
  Link->SetPopupWidth(180);
  Link->SetPopupHeight(60);
  for (const bool alwaysEdit : {false, true}) {
    SCOPED_TRACE(alwaysEdit ? "AlwaysEdit" : "OnEnter");
    Grid->SetCol(1);
    Grid->SetRow(1);
    Grid->SetFocus();
    vcltest::Pump();
    // (With AlwaysEdit the focus opens the text editor once it exists.)
    vcltest::Key(VK_F2);
    vcltest::Key(VK_ESCAPE);
    Grid->Navigation()->SetAlwaysEdit(alwaysEdit);
    Grid->SetCol(2);
    vcltest::Pump();
    for (int round = 1; round <= 2; ++round) {
      SCOPED_TRACE(round);
      Grid->SetCells(2, 1, u"v21"_qs);
      Grid->SetCol(2);
      vcltest::Key(VK_F2);
      vcltest::Pump();
      ASSERT_TRUE(Link->PopupForm() && Link->PopupForm()->Visible());
      ASSERT_TRUE(Link->Edit() && Link->Edit()->Focused());
      Link->Edit()->SelectAll();
      vcltest::Type(u"pop"_qs);
      // The window system gives the grid's window the activation back.
      ASSERT_TRUE(vcltest::ShowAndActivate(form));
      vcltest::Pump();
      EXPECT_FALSE(Grid->CustomEditorOpen());
      EXPECT_FALSE(Link->PopupForm()->Visible());
      EXPECT_EQ(Grid->Cells(2, 1), u"pop"_qs);
      // The user goes to the other control and comes back.
      Grid->SetCol(1);
      vcltest::Pump();
      int entered = 0;
      Grid->OnEnter = [&](TObject*) { ++entered; };
      vcltest::Key(VK_TAB);
      ASSERT_TRUE(other->Focused());
      vcltest::Key(VK_TAB, TShiftState{ssShift});
      vcltest::Pump();
      EXPECT_EQ(entered, 1);
      const bool editorShown = Grid->NormalEdit() && Grid->NormalEdit()->Visible();
      EXPECT_EQ(editorShown, alwaysEdit);
      TWinControl* focus = editorShown ? static_cast<TWinControl*>(Grid->NormalEdit()) : Grid.get();
      EXPECT_TRUE(focus->Focused());
      EXPECT_EQ(form->ActiveControl(), focus);
      Grid->OnEnter = nullptr;
      if (editorShown) vcltest::Key(VK_ESCAPE);
      vcltest::Pump();
    }
    Grid->Navigation()->SetAlwaysEdit(false);
  }
}

// After a pop-up editor closed by losing the activation, a rich-text
// editor opened later still ends its edit when the focus goes to the grid.
TEST_F(GridEditLink, AfterAPopupEditorClosedTheRichTextEditorStillEndsOnTheGridsFocus) {
  auto* form = static_cast<TCustomForm*>(Grid->Parent());
  Link->SetEditStyle(esPopup);
  Link->SetName(u"upper"_qs);
  Link->SetPopupWidth(180);
  Link->SetPopupHeight(60);
  Grid->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& AEditor) {
    if (ACol == 2) AEditor = edCustom;
    if (ACol == 3) AEditor = edRichEdit;
  };
  vcltest::Key(VK_F2);
  vcltest::Pump();
  ASSERT_TRUE(Link->Edit() && Link->Edit()->Focused());
  ASSERT_TRUE(vcltest::ShowAndActivate(form));
  ASSERT_FALSE(Grid->CustomEditorOpen());
  Grid->SetCol(3);
  vcltest::Key(VK_F2);
  vcltest::Key(VK_END);
  vcltest::Type(u"x"_qs);
  vcltest::Pump();
  ASSERT_TRUE(Grid->InplaceRichEdit()->Visible());
  Grid->SetFocus();
  vcltest::Pump();
  EXPECT_FALSE(Grid->InplaceRichEdit()->Visible());
  EXPECT_FALSE(Grid->EditMode());
  EXPECT_EQ(Grid->GetStrippedCell(3, 1), u"v31x"_qs);
}

namespace {

// A program's editor whose edit sits in a panel of its own: the link
// places and shows the panel (its SetRect and SetVisible), the edit is the
// control that takes the keys. With OwnFocus it focuses the edit itself
// (its own SetFocus, the base one not called).
class TPanelLink : public TEditLink {
 public:
  TPanelLink(TComponent* AOwner, bool OwnFocus) : TEditLink(AOwner), FOwnFocus(OwnFocus) {}
  void SetFocus(bool Value) override {
    if (!FOwnFocus) {
      TEditLink::SetFocus(Value);
      return;
    }
    if (Value && FEdit && FEdit->CanFocus()) FEdit->SetFocus();
  }
  ~TPanelLink() override { delete FPanel; }
  TWinControl* GetEditControl() override { return FEdit; }
  void CreateEditor(TWinControl* AParent) override {
    if (FPanel) return;
    FPanel = new TPanel(nullptr);
    FPanel->SetParent(AParent);
    FPanel->SetVisible(false);
    FEdit = new TEdit(FPanel);
    FEdit->SetParent(FPanel);
    FEdit->SetBounds(2, 2, 80, 18);
    FEdit->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) { EditKeyDown(Sender, Key, Shift); };
    FEdit->OnExit = [this](TObject* Sender) { EditExit(Sender); };
  }
  void DestroyEditor() override {
    delete FPanel;
    FPanel = nullptr;
    FEdit = nullptr;
  }
  void SetRect(const TRect& R) override {
    if (FPanel) FPanel->SetBounds(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
  }
  void SetVisible(bool Value) override {
    if (FPanel) FPanel->SetVisible(Value);
  }
  QString GetEditorValue() override { return FEdit ? FEdit->Text() : QString(); }
  void SetEditorValue(const QString& S) override {
    if (FEdit) FEdit->SetText(S);
  }
  TPanel* Panel() const { return FPanel; }
  TEdit* Edit() const { return FEdit; }

 private:
  bool FOwnFocus = false;
  TPanel* FPanel = nullptr;
  TEdit* FEdit = nullptr;
};

}  // namespace

// A link whose control lives in a panel it shows itself, focused by the
// base link or by its own SetFocus: opened by F2 and by a typed
// character, the edit shows in the panel over the cell with the cell's
// text, takes the typing and Enter stores it.
TEST_F(GridEditLink, ALinksControlInsideAPanelItShowsIsShownAndTyped) {
  for (const bool ownFocus : {false, true})
  for (const WORD open : {WORD(VK_F2), WORD(0)}) {
    SCOPED_TRACE(open ? "F2" : "a typed character");
    SCOPED_TRACE(ownFocus ? "the link's own focus" : "the base link's focus");
    TPanelLink panelLink(nullptr, ownFocus);
    Grid->SetEditLink(&panelLink);
    Grid->SetCells(2, 2, u"v22"_qs);
    Grid->SetRow(2);
    Grid->SetFocus();
    vcltest::Pump();
    if (open) vcltest::Key(open);
    else vcltest::Type(u"q"_qs);
    vcltest::Pump();
    ASSERT_NE(panelLink.Edit(), nullptr);
    EXPECT_TRUE(panelLink.Panel()->Visible());
    EXPECT_TRUE(panelLink.Edit()->Visible()) << "the edit in the shown panel";
    EXPECT_TRUE(panelLink.Edit()->Focused());
    if (open) {
      EXPECT_EQ(panelLink.Edit()->Text(), u"v22"_qs);
      vcltest::Type(u"new"_qs);
    }
    vcltest::Key(VK_RETURN);
    vcltest::Pump();
    EXPECT_EQ(Grid->Cells(2, 2), open ? u"new"_qs : u"q"_qs);
    Grid->SetEditLink(Link.get());
  }
}

namespace {

// A program's editor whose control the grid owns (made with the grid as its
// owner): the link asks to hear when its control goes, and forgets it then.
class TGridOwnedWatchingLink : public TEditLink {
 public:
  explicit TGridOwnedWatchingLink(TComponent* AOwner) : TEditLink(AOwner) {}
  TWinControl* GetEditControl() override { return FEdit; }
  void CreateEditor(TWinControl* AParent) override {
    if (FEdit) return;
    FEdit = new TEdit(AParent);
    FEdit->SetParent(AParent);
    FEdit->FreeNotification(this);
    FEdit->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) { EditKeyDown(Sender, Key, Shift); };
    FEdit->OnExit = [this](TObject* Sender) { EditExit(Sender); };
  }
  QString GetEditorValue() override { return FEdit ? FEdit->Text() : QString(); }
  void SetEditorValue(const QString& S) override {
    if (FEdit) FEdit->SetText(S);
  }
  TEdit* Edit() const { return FEdit; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TEditLink::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FEdit) FEdit = nullptr;
  }

 private:
  TEdit* FEdit = nullptr;
};

}  // namespace

// The grid hears when the link's control goes only while it is shown
// (its window procedure is the grid's then); a link that asked to hear it
// itself goes on hearing it after the edit, however it ended.
TEST_F(GridEditLink, ALinkThatWatchesItsControlHearsItGoAfterTheEdit) {
  const struct {
    const char* Name;
    WORD Leave;
  } cases[] = {{"left by Enter", VK_RETURN}, {"left by Escape", VK_ESCAPE}, {"left by Tab", VK_TAB}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* grid = NewGrid().release();
    const TComponentGuard gridAlive(grid);
    grid->SetParent(Grid->Parent());
    grid->SetBounds(0, 0, 500, 280);
    grid->SetColCount(4);
    grid->SetRowCount(5);
    grid->SetOptions(grid->Options() + TGridOptions{goEditing});
    grid->SetCells(2, 1, u"v21"_qs);
    TGridOwnedWatchingLink link(nullptr);
    grid->SetEditLink(&link);
    grid->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& AEditor) {
      if (ACol == 2) AEditor = edCustom;
    };
    grid->SetCol(2);
    grid->SetRow(1);
    grid->SetFocus();
    vcltest::Pump();
    vcltest::Key(VK_F2);
    vcltest::Pump();
    ASSERT_TRUE(grid->CustomEditorOpen());
    ASSERT_NE(link.Edit(), nullptr);
    vcltest::Key(c.Leave);
    vcltest::Pump();
    EXPECT_FALSE(grid->CustomEditorOpen());
    ASSERT_NE(link.Edit(), nullptr) << "the control is kept for the next edit";
    // The grid goes, and the control it owns with it: the link forgets it.
    delete grid;
    EXPECT_FALSE(gridAlive);
    EXPECT_EQ(link.Edit(), nullptr) << "the link still holds its freed control";
  }
}
