// A window paints in three messages: its frame (WM_NCPAINT, with a border),
// its background (WM_ERASEBKGND), its face (WM_PAINT). A program's window
// procedure (WindowProc) sees each, and may free the control, or its form,
// in any of them: the painting ends there. Run under the address sanitizer,
// a read of the freed control ends the run with its report.
//
// And a control freed by a painting handler while its window is not the
// one painting (another form, or a control on it) is gone from the screen
// at once, not only when the paint is over.

#include <gtest/gtest.h>

#include <QPointer>
#include <QWidget>

#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "tests/harness/Harness.h"

namespace {

QString MessageName(UINT Msg) {
  switch (Msg) {
    case WM_NCPAINT: return QStringLiteral("WM_NCPAINT");
    case WM_ERASEBKGND: return QStringLiteral("WM_ERASEBKGND");
    case WM_PAINT: return QStringLiteral("WM_PAINT");
  }
  return QString::number(Msg);
}

TEST(LifetimeHostPaint, WindowProcThatFreesTheControlOrItsFormInAnyPaintingMessageEndsThePainting) {
  int cases = 0;
  for (const UINT msg : {UINT(WM_NCPAINT), UINT(WM_ERASEBKGND), UINT(WM_PAINT)}) {
    for (const bool freeForm : {false, true}) {
      SCOPED_TRACE(QStringLiteral("%1, the window procedure frees %2")
                       .arg(MessageName(msg), freeForm ? QStringLiteral("the form") : QStringLiteral("the grid"))
                       .toStdString());
      auto* form = new TForm(nullptr);
      const TComponentGuard formAlive(form);
      form->SetBounds(40, 40, 300, 200);
      // A grid: a border and scroll bars, painted apart from the client area.
      auto* grid = new TStringGrid(form);
      grid->SetParent(form);
      grid->SetBounds(10, 10, 160, 80);
      ASSERT_TRUE(vcltest::ShowAndActivate(form));
      vcltest::Pump();
      ASSERT_LT(grid->ClientWidth(), grid->Width());
      const TComponentGuard alive(grid);
      int calls = 0;
      grid->SetWindowProc([&calls, msg, grid, form, freeForm, old = grid->WindowProc()](TMessage& Message) {
        old(Message);
        if (Message.Msg != msg || ++calls > 1) return;
        if (freeForm) delete form;
        else delete grid;
      });
      grid->Repaint();
      vcltest::Pump();
      EXPECT_EQ(calls, 1);
      EXPECT_FALSE(alive);
      if (formAlive) delete form;
      vcltest::Pump();
      ++cases;
    }
  }
  EXPECT_EQ(cases, 6);
}

TEST(LifetimeHostPaint, ControlOfAnotherWindowFreedWhilePaintingLeavesTheScreenAtOnce) {
  int cases = 0;
  for (const bool wholeForm : {true, false}) {
    SCOPED_TRACE((wholeForm ? QStringLiteral("the painting handler frees the second form")
                            : QStringLiteral("the painting handler frees a panel of the second form"))
                     .toStdString());
    auto* painting = new TForm(nullptr);
    painting->SetBounds(40, 40, 300, 200);
    auto* panel = new TPanel(painting);
    panel->SetParent(painting);
    panel->SetBounds(10, 10, 160, 80);
    auto* second = new TForm(nullptr);
    const TComponentGuard secondAlive(second);
    second->SetBounds(400, 40, 300, 200);
    auto* victim = new TPanel(second);
    victim->SetParent(second);
    victim->SetBounds(10, 10, 160, 80);
    second->Show();
    ASSERT_TRUE(vcltest::ShowAndActivate(painting));
    vcltest::Pump();
    TWinControl* freed = wholeForm ? static_cast<TWinControl*>(second) : victim;
    const QPointer<QWidget> gone = freed->WidgetIfAllocated();
    ASSERT_TRUE(gone && gone->isVisible());
    int calls = 0;
    panel->SetWindowProc([&calls, freed, old = panel->WindowProc()](TMessage& Message) {
      old(Message);
      if (Message.Msg != WM_PAINT || ++calls > 1) return;
      delete freed;
    });
    panel->Repaint();
    // Before the event loop turns again: the freed control shows nowhere.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(!gone || !gone->isVisible());
    vcltest::Pump();
    EXPECT_TRUE(!gone || !gone->isVisible());
    delete painting;
    if (secondAlive) delete second;
    vcltest::Pump();
    ++cases;
  }
  EXPECT_EQ(cases, 2);
}

}  // namespace
