// Windows of their own of controls that are not forms (created without
// WS_CHILD): Visible, ShowWindow and SetWindowPos show and hide them, the
// form keeps the activation, their Qt window follows the styles; and a key
// the Qt class of a child control leaves unused stays with that child.

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <functional>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win32/WindowPlacement.h"
#include "tests/platform/vcl/StdCtrlsTestSupport.h"
#include "tests/support/PixelProbes.h"

using namespace vcltest;

namespace {

// A control whose window is a pop-up of the given styles, painted lime.
class TPopupBox : public TCustomControl {
 public:
  TPopupBox(TComponent* AOwner, DWORD Style, DWORD ExStyle)
      : TCustomControl(AOwner), FBoxStyle(Style), FBoxExStyle(ExStyle) {}

 protected:
  void CreateParams(TCreateParams& Params) override {
    TCustomControl::CreateParams(Params);
    Params.Style = FBoxStyle;
    Params.ExStyle = FBoxExStyle;
  }
  void Paint() override {
    Canvas()->Brush()->SetColor(clLime);
    Canvas()->FillRect(ClientRect());
  }

 private:
  DWORD FBoxStyle;
  DWORD FBoxExStyle;
};

class PopupWindowsTest : public StdFormTest {
 protected:
  TPopupBox* MakeBox(DWORD Style, DWORD ExStyle = 0) {
    auto* box = new TPopupBox(Form.get(), Style, ExStyle);
    box->SetBounds(60, 70, 40, 30);
    return box;
  }
};

// Every way of showing and hiding, one after the other on one window: the
// Visible property and what the screen shows, each against a plain model
// (the property follows SetVisible alone; the window follows the last
// call, and setting the property again brings the window in line with it).
TEST_F(PopupWindowsTest, VisibleShowWindowAndSetWindowPosShowAndHideThePopup) {
  TPopupBox* box = MakeBox(WS_POPUP | WS_DISABLED, WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
  box->SetVisible(false);
  box->HandleNeeded();
  Pump();
  QWidget* w = box->WidgetIfAllocated();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->isWindow());
  const HWND h = box->Handle();
  constexpr UINT kKeep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
  struct TStep {
    const char* Name;
    std::function<void()> Do;
    bool Property;
    bool Shown;
  };
  const TStep steps[] = {
      {"created hidden", [] {}, false, false},
      {"Visible on", [&] { box->SetVisible(true); }, true, true},
      {"ShowWindow SW_HIDE", [&] { ShowWindow(h, SW_HIDE); }, true, false},
      {"Visible on again", [&] { box->SetVisible(true); }, true, true},
      {"SetWindowPos hide", [&] { SetWindowPos(h, nullptr, 0, 0, 0, 0, kKeep | SWP_HIDEWINDOW); }, true, false},
      {"SetWindowPos show", [&] { SetWindowPos(h, nullptr, 0, 0, 0, 0, kKeep | SWP_SHOWWINDOW); }, true, true},
      {"Visible off", [&] { box->SetVisible(false); }, false, false},
      {"ShowWindow SW_SHOWNA", [&] { ShowWindow(h, SW_SHOWNA); }, false, true},
      {"Visible off again", [&] { box->SetVisible(false); }, false, false},
      {"Show", [&] { box->Show(); }, true, true},
      {"Hide", [&] { box->Hide(); }, false, false},
      {"sized while hidden, shown",
       [&] {
         box->SetBounds(80, 90, 70, 50);
         box->Show();
       },
       true, true},
      {"hidden, sized, shown again",
       [&] {
         box->Hide();
         box->SetBounds(60, 70, 40, 30);
         box->Show();
       },
       true, true},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    step.Do();
    Pump();
    EXPECT_EQ(box->Visible(), step.Property);
    EXPECT_EQ(w->isVisible(), step.Shown);
    EXPECT_EQ(IsWindowVisible(h) != FALSE, step.Shown);
    EXPECT_EQ(box->Showing(), step.Shown);
    // The window stands where the control says, however it was shown.
    EXPECT_EQ(w->geometry(), QRect(box->Left(), box->Top(), box->Width(), box->Height()));
    // A pop-up never takes the activation from the form.
    EXPECT_EQ(Screen->ActiveForm(), Form.get());
    EXPECT_EQ(QApplication::activeWindow(), Form->Widget());
  }
}

// The Qt window the styles make: no frame without a caption, over other
// windows with WS_EX_TOPMOST, shown at creation with WS_VISIBLE, placed in
// screen coordinates, painted by the control.
TEST_F(PopupWindowsTest, TheStylesMakeTheWindow) {
  struct TCase {
    const char* Name;
    DWORD Style;
    DWORD ExStyle;
    bool OnTop;
    bool ShownAtCreation;
  };
  const TCase cases[] = {
      {"plain pop-up", WS_POPUP, 0, false, false},
      {"top-most tool window", WS_POPUP | WS_DISABLED, WS_EX_TOPMOST | WS_EX_TOOLWINDOW, true, false},
      {"bordered pop-up", WS_POPUP | WS_BORDER, 0, false, false},
      {"visible at creation", WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST, true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPopupBox* box = MakeBox(c.Style, c.ExStyle);
    box->HandleNeeded();
    Pump();
    QWidget* w = box->WidgetIfAllocated();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isWindow());
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint), c.OnTop);
    EXPECT_TRUE(w->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(w->isEnabled(), !(c.Style & WS_DISABLED));
    EXPECT_EQ(w->isVisible(), c.ShownAtCreation);
    box->SetVisible(true);
    Pump();
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->geometry(), QRect(60, 70, 40, 30)) << "screen coordinates, not the form's";
    EXPECT_EQ(Screen->ActiveForm(), Form.get());
    box->Repaint();
    const QImage shown = Grab(box);
    ASSERT_EQ(shown.size(), QSize(40, 30));
    EXPECT_TRUE(probe::IsRgb(qRgb(0, 255, 0))(probe::At(shown, 20, 15))) << std::hex << probe::At(shown, 20, 15);
    delete box;
    Pump();
  }
}

// A key in a Qt-backed child control that the Qt class leaves unused (an
// edit's Up, Escape or Enter) reaches the parent's window procedure only
// where the child's handling sends it: never a second time as a key of the
// parent's own.
TEST_F(PopupWindowsTest, AKeyTheChildsQtClassLeavesUnusedStaysWithTheChild) {
  auto* panel = Make<TPanel>(10, 10, 300, 200, "panel");
  auto* edit = new TEdit(Form.get());
  edit->SetName(QStringLiteral("edit"));
  edit->SetParent(panel);
  edit->SetBounds(10, 10, 200, 24);
  edit->SetText(QStringLiteral("text"));
  TMessageLog log;
  log.Attach(panel, "panel");
  log.Attach(edit, "edit");
  edit->SetFocus();
  Pump();
  ASSERT_TRUE(edit->Focused());
  const WORD keys[] = {VK_UP, VK_DOWN, VK_ESCAPE, VK_RETURN, VK_F2, VK_PRIOR, VK_NEXT, VK_F5};
  for (WORD vk : keys) {
    SCOPED_TRACE(QStringLiteral("vk 0x%1").arg(vk, 0, 16).toStdString());
    log.Clear();
    Key(vk);
    Pump();
    int toEdit = 0, toPanel = 0;
    for (const TLoggedMessage& m : log.Entries()) {
      if (m.Msg != WM_KEYDOWN || m.WParam != vk) continue;
      if (m.Control == QStringLiteral("edit")) ++toEdit;
      if (m.Control == QStringLiteral("panel")) ++toPanel;
    }
    EXPECT_EQ(toEdit, 1);
    EXPECT_EQ(toPanel, 0) << log.Significant().join(u'\n').toStdString();
    EXPECT_TRUE(edit->Focused());
  }
}

}  // namespace
