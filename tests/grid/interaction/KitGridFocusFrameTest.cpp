// The glow frame around the cell being edited (FocusHelper), through the
// real input path: shown around the cell as any editor opens, out of the
// way while OnEditingDone runs, gone once the edit has ended; the window's
// state and picture on screen; a key of an open editor that moves the
// current cell moves it once; a press on a current cell the grid does not
// edit gives the grid the focus.

#include <gtest/gtest.h>

#include <QPainter>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "grid/model/KitGrid.h"
#include "grid/model/KitObjAux.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/grid/interaction/EditorTestSupport.h"
#include "tests/harness/Harness.h"
#include "tests/support/PixelProbes.h"

namespace {

// A grid of 80 x 24 pixel cells (one fixed row and column), 6 x 12, on a
// shown and active form with an edit beside it, editing on, data cells
// "cXrY".
class GridFocusFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(40, 60, 620, 440);
    Grid = new TKitStringGrid(Form.get());
    Grid->SetBounds(0, 0, 600, 380);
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
    Other = new TEdit(Form.get());
    Other->SetBounds(0, 390, 200, 24);
    Other->SetParent(Form.get());
    ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
    Grid->SetFocus();
    vcltest::Pump();
  }
  void TearDown() override { Form.reset(); }

  // The frame's window on the screen: nullptr while it has none or it is
  // hidden.
  QWidget* ShownFrame() const {
    TGridFocusWindow* frame = Grid->FocusWindow();
    QWidget* w = frame != nullptr ? frame->WidgetIfAllocated() : nullptr;
    return w != nullptr && w->isVisible() ? w : nullptr;
  }
  // Where the frame stands around a cell: 4 pixels up and left, 9 larger.
  QRect FrameAround(int ACol, int ARow) const {
    const TRect r = Grid->CellRect(ACol, ARow);
    const TPoint at = Grid->ClientToScreen(TPoint(r.Left, r.Top));
    return QRect(at.X - 4, at.Y - 4, r.Width() + 9, r.Height() + 9);
  }
  void Select(int ACol, int ARow) {
    Grid->SetCol(ACol);
    Grid->SetRow(ARow);
    if (Grid->CanFocus()) Grid->SetFocus();
    vcltest::Pump();
  }
  QString FrameState() const { return ShownFrame() != nullptr ? QStringLiteral("frame") : QStringLiteral("none"); }

  std::unique_ptr<TForm> Form;
  TKitStringGrid* Grid = nullptr;
  TEdit* Other = nullptr;
};

struct TFrameCase {
  const char* Name;
  bool Helper;
  TEditorType Kind;  // the editor kind of column 2
  WORD Open;         // F2, or 0: a typed "x" opens the editor
  WORD Leave;        // the key that ends the edit
  QStringList Log;   // what the frame showed at each step
};

// The frame's state as the editor opens, while OnEditingDone and
// OnEditCellDone run, and once the edit has ended, for each editor family.
TEST_F(GridFocusFrame, TheFrameRingsTheEditedCellWhileItsEditorIsOpen) {
  const QStringList withFrame = {"open frame", "editing done none", "edit cell done frame", "ended none"};
  const QStringList without = {"open none", "editing done none", "edit cell done none", "ended none"};
  const TFrameCase cases[] = {
      {"text editor by F2, Enter", true, edNormal, VK_F2, VK_RETURN, withFrame},
      {"text editor by a typed character, Escape", true, edNormal, 0, VK_ESCAPE, withFrame},
      {"text editor by F2, Tab to the next control",
       true,
       edNormal,
       VK_F2,
       VK_TAB,
       {"open frame", "editing done none", "edit cell done none", "ended none"}},
      {"numeric text kind", true, edNumeric, VK_F2, VK_RETURN, withFrame},
      {"spin editor", true, edSpinEdit, VK_F2, VK_RETURN, withFrame},
      {"edit combo", true, edComboEdit, VK_F2, VK_RETURN, withFrame},
      {"helper off", false, edNormal, VK_F2, VK_RETURN, without},
      {"helper off, spin editor", false, edSpinEdit, VK_F2, VK_RETURN, without},
  };
  for (const TFrameCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->FocusHelper()->SetEnabled(c.Helper);
    const TEditorType kind = c.Kind;
    Grid->OnGetEditorType = [kind](TObject*, int ACol, int, TEditorType& AEditor) {
      if (ACol == 2) AEditor = kind;
    };
    Grid->SetCells(2, 3, QStringLiteral("12"));
    Select(2, 3);
    QStringList log;
    QRect seenAt;
    Grid->OnEditingDone = [&](TObject*) { log << QStringLiteral("editing done ") + FrameState(); };
    Grid->OnEditCellDone = [&](TObject*, int, int) { log << QStringLiteral("edit cell done ") + FrameState(); };
    if (c.Open != 0) vcltest::Key(c.Open);
    else vcltest::Type(QStringLiteral("4"));
    vcltest::Pump();
    ASSERT_TRUE(Grid->EditorMode());
    log << QStringLiteral("open ") + FrameState();
    if (QWidget* w = ShownFrame()) seenAt = w->geometry();
    vcltest::Key(c.Leave);
    vcltest::Pump();
    log << QStringLiteral("ended ") + FrameState();
    EXPECT_EQ(log, c.Log);
    if (c.Helper) EXPECT_EQ(seenAt, FrameAround(2, 3)) << "around the edited cell";
    // The frame is a window of its own over the form that never took the
    // activation.
    EXPECT_EQ(Screen->ActiveForm(), Form.get());
    Grid->OnEditingDone = nullptr;
    Grid->OnEditCellDone = nullptr;
    Grid->OnGetEditorType = nullptr;
    if (Grid->EditorMode()) Grid->HideInplaceEdit();
    vcltest::Pump();
  }
}

// A rejected value reopens the editor on its cell: the frame is back around
// that cell; the accepted value afterwards takes it away.
TEST_F(GridFocusFrame, ARejectedValueKeepsTheFrameAroundItsCell) {
  Grid->FocusHelper()->SetEnabled(true);
  int calls = 0;
  Grid->OnCellValidate = [&](TObject*, int, int, QString& Value, bool& Valid) {
    ++calls;
    Valid = Value != QStringLiteral("bad");
  };
  Select(3, 4);
  vcltest::Key(VK_F2);
  vcltest::Pump();
  Grid->InplaceEditor()->SelectAll();
  vcltest::Type(QStringLiteral("bad"));
  vcltest::Key(VK_RETURN);
  vcltest::Pump();
  EXPECT_EQ(calls, 1);
  ASSERT_TRUE(Grid->EditorMode());
  QWidget* w = ShownFrame();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->geometry(), FrameAround(3, 4));
  Grid->InplaceEditor()->SelectAll();
  vcltest::Type(QStringLiteral("good"));
  vcltest::Key(VK_RETURN);
  vcltest::Pump();
  EXPECT_EQ(Grid->Cells(3, 4), QStringLiteral("good"));
  EXPECT_EQ(ShownFrame(), nullptr);
}

// The glow on the screen: a light-blue ring that is strongest along the
// cell's edge and fades outwards, the cell itself left to the editor.
TEST_F(GridFocusFrame, TheGlowIsALightBlueRingAlongTheCellsEdge) {
  Grid->FocusHelper()->SetEnabled(true);
  Select(2, 5);
  vcltest::Key(VK_F2);
  vcltest::Pump();
  TGridFocusWindow* frame = Grid->FocusWindow();
  QWidget* w = ShownFrame();
  ASSERT_NE(w, nullptr);
  frame->Repaint();
  const QImage glow = vcltest::Grab(frame);
  const TRect cell = Grid->CellRect(2, 5);
  ASSERT_EQ(glow.size(), QSize(cell.Width() + 9, cell.Height() + 9));
  const int midY = glow.height() / 2;
  const int midX = glow.width() / 2;
  // Along each edge of the cell, at the cell's border line: the colour is
  // light blue (blue over green over red, as 0xFDD397 is).
  struct TProbe {
    const char* Name;
    int X, Y;
  };
  const TProbe edges[] = {
      {"left", 4, midY}, {"right", glow.width() - 5, midY}, {"top", midX, 4}, {"bottom", midX, glow.height() - 5}};
  const QRegion ring = w->mask();
  for (const TProbe& p : edges) {
    SCOPED_TRACE(p.Name);
    const QRgb at = probe::At(glow, p.X, p.Y);
    EXPECT_GT(qBlue(at), qGreen(at)) << std::hex << at;
    EXPECT_GT(qGreen(at), qRed(at)) << std::hex << at;
    EXPECT_GT(qBlue(at) - qRed(at), 40) << std::hex << at;
  }
  // Fading outwards: the outermost pixel of the ring is fainter than the
  // one at the cell's border.
  for (const TProbe& p : {TProbe{"left", 0, midY}, TProbe{"top", midX, 0}}) {
    SCOPED_TRACE(p.Name);
    EXPECT_TRUE(ring.contains(QPoint(p.X, p.Y)));
    const QRgb outer = probe::At(glow, p.X, p.Y);
    const QRgb inner = probe::At(glow, p.Name[0] == 'l' ? 4 : midX, p.Name[0] == 'l' ? midY : 4);
    EXPECT_LT(probe::Luminance(outer), probe::Luminance(inner)) << std::hex << outer << " " << inner;
  }
  EXPECT_FALSE(ring.contains(QPoint(midX, midY))) << "the cell itself is the editor's";
  // The picture of the grid with the frame over it, for people to look at.
  QImage picture = vcltest::Grab(Grid);
  {
    QPainter painter(&picture);
    const QPoint origin = Grid->Widget()->mapToGlobal(QPoint(0, 0));
    painter.setClipRegion(ring.translated(w->geometry().topLeft() - origin));
    painter.drawImage(w->geometry().topLeft() - origin, glow);
  }
  EXPECT_TRUE(editortest::KeepPicture(picture, QStringLiteral("grid-focus-frame")));
  vcltest::Key(VK_ESCAPE);
  vcltest::Pump();
  EXPECT_EQ(ShownFrame(), nullptr);
}

struct TEditorKeyCase {
  const char* Name;
  WORD Key;
};

// A key that an open text editor hands to the grid moves the current cell
// exactly as the same key does in the grid without an editor (the plain
// reference): once, never a second time as the grid's own key.
TEST_F(GridFocusFrame, AnEditorsKeyMovesTheCurrentCellOnce) {
  const TEditorKeyCase cases[] = {
      {"Up", VK_UP},
      {"Down", VK_DOWN},
      {"Page Down", VK_NEXT},
      {"Page Up", VK_PRIOR},
  };
  Grid->SetRowCount(60);
  for (const TEditorKeyCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The reference: the key in the grid itself.
    Select(2, 20);
    ASSERT_FALSE(Grid->EditorMode());
    vcltest::Key(c.Key);
    vcltest::Pump();
    const QPoint expected(Grid->Col(), Grid->Row());
    ASSERT_NE(expected, QPoint(2, 20));
    // The same key in the open editor.
    Select(2, 20);
    vcltest::Key(VK_F2);
    vcltest::Pump();
    ASSERT_TRUE(Grid->EditorMode());
    ASSERT_TRUE(Grid->InplaceEditor()->Focused());
    vcltest::Key(c.Key);
    vcltest::Pump();
    EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), expected);
    if (Grid->EditorMode()) Grid->HideInplaceEdit();
    vcltest::Pump();
  }
}

struct TPressCase {
  const char* Name;
  bool Editing;  // goEditing
  int Col, Row;  // the pressed cell; the current cell is (2, 3)
};

// A press in a cell gives the grid the focus, also on the current cell
// when the grid does not edit it; the press's events fire once each.
TEST_F(GridFocusFrame, APressOnTheCurrentCellGivesTheGridTheFocus) {
  const TPressCase cases[] = {
      {"current cell, no editing", false, 2, 3},
      {"another cell, no editing", false, 3, 4},
      {"current cell, editing", true, 2, 3},
  };
  for (const TPressCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetOptions(c.Editing ? Grid->Options() + TGridOptions{goEditing} : Grid->Options() - TGridOptions{goEditing});
    Select(2, 3);
    Other->SetFocus();
    vcltest::Pump();
    ASSERT_TRUE(Other->Focused());
    QStringList events;
    Grid->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { events << QStringLiteral("down"); };
    Grid->OnClickCell = [&](TObject*, int ARow, int ACol) {
      events << QStringLiteral("click %1 %2").arg(ACol).arg(ARow);
    };
    Grid->OnClick = [&](TObject*) { events << QStringLiteral("click"); };
    const TRect r = Grid->CellRect(c.Col, c.Row);
    vcltest::Click(Grid, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    vcltest::Pump();
    EXPECT_TRUE(Grid->Focused() || (Grid->InplaceEditor() != nullptr && Grid->InplaceEditor()->Focused()));
    EXPECT_FALSE(Other->Focused());
    EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(c.Col, c.Row));
    EXPECT_EQ(events.count(QStringLiteral("down")), 1) << events.join(u',').toStdString();
    EXPECT_EQ(events.count(QStringLiteral("click %1 %2").arg(c.Col).arg(c.Row)), 1) << events.join(u',').toStdString();
    Grid->OnMouseDown = nullptr;
    Grid->OnClickCell = nullptr;
    Grid->OnClick = nullptr;
    if (Grid->EditorMode()) Grid->HideInplaceEdit();
  }
}

}  // namespace
