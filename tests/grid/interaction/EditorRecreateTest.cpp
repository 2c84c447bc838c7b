// The editors keep their window from one cell to the next and make a new
// one only when a style fixed at the window's creation changed: the shown
// and enabled states do not count, and a control without a window gets
// none.

#include <gtest/gtest.h>

#include "grid/interaction/KitGridCellEditors.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/platform/vcl/StdCtrlsTestSupport.h"

namespace {

// An edit whose create parameters take extra styles the test sets without
// touching the window, and that counts the windows it makes.
class TStyledEdit : public TEdit {
 public:
  using TEdit::TEdit;
  DWORD ExtraStyle = 0;
  DWORD ExtraExStyle = 0;
  int WindowsMade = 0;

 protected:
  void CreateParams(TCreateParams& Params) override {
    TEdit::CreateParams(Params);
    Params.Style |= ExtraStyle;
    Params.ExStyle |= ExtraExStyle;
  }
  void CreateWnd() override {
    TEdit::CreateWnd();
    ++WindowsMade;
  }
};

class EditorRecreate : public StdFormTest {};

TEST_F(EditorRecreate, ANewWindowOnlyForAChangedCreationStyle) {
  struct TCase {
    const char* Name;
    bool Window;  // the edit is on the shown form, and so has its window
    DWORD Style, ExStyle;
    int NewWindows;
  };
  const TCase cases[] = {
      {"nothing changed", true, 0, 0, 0},
      {"shown and enabled states only", true, WS_VISIBLE | WS_DISABLED, 0, 0},
      {"a style", true, ES_NUMBER, 0, 1},
      {"an extended style", true, 0, WS_EX_TOOLWINDOW, 1},
      {"no window yet", false, ES_NUMBER, 0, 0},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    auto* edit = k.Window ? Make<TStyledEdit>(10, 10, 120, 24) : new TStyledEdit(Form.get());
    ASSERT_EQ(edit->HandleAllocated(), k.Window);
    const int before = edit->WindowsMade;
    edit->ExtraStyle = k.Style;
    edit->ExtraExStyle = k.ExStyle;
    KitGridCellEditors::RecreateIfStylesChanged(*edit);
    EXPECT_EQ(edit->WindowsMade - before, k.NewWindows);
    EXPECT_EQ(edit->HandleAllocated(), k.Window);
    if (k.NewWindows > 0) {
      EXPECT_EQ(edit->WindowStyle() & k.Style, k.Style);
      EXPECT_EQ(edit->WindowExStyle() & k.ExStyle, k.ExStyle);
      // Made once for the changed style: asked again, it stays.
      KitGridCellEditors::RecreateIfStylesChanged(*edit);
      EXPECT_EQ(edit->WindowsMade - before, k.NewWindows);
    }
    delete edit;
  }
}

}  // namespace
