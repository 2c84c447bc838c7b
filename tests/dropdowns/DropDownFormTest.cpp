// The pop-up window's activation rules: another window's activation closes
// it (cancelled as CancelOnDeActivate says), a pop-up it owns does not,
// BlockActivate makes activation and deactivation do nothing, and opening
// is refused while its deactivation runs.

#include "platform/vcl/PopupForms.h"
#include "tests/dropdowns/DropDownTestSupport.h"

using namespace vcltest;
using namespace droptest;

namespace {

class PopupWindowTest : public DropDownFormTest {
 public:
  void Open() {
    Drop->ShowDropDown();
    Pump();
    ASSERT_TRUE(Drop->DroppedDown());
  }
};

}  // namespace

TEST_F(PopupWindowTest, AnotherWindowsActivationClosesAsCancelOnDeActivateSays) {
  for (bool cancel : {true, false}) {
    SCOPED_TRACE(cancel);
    Drop->SetText(QStringLiteral("before"));
    Open();
    Drop->Popup()->SetCancelOnDeActivate(cancel);
    Drop->SetText(QStringLiteral("during"));
    QStringList ups;
    Drop->OnDropUp = [&](TObject*, bool Cancelled) { ups << (Cancelled ? "cancelled" : "accepted"); };
    ClickScreen(Other->ClientToScreen(TPoint(3, 3)));
    Pump();
    EXPECT_FALSE(Drop->DroppedDown());
    EXPECT_EQ(ups, QStringList{cancel ? "cancelled" : "accepted"});
    EXPECT_EQ(Drop->Text(), cancel ? QStringLiteral("before") : QStringLiteral("during"));
    EXPECT_FALSE(Drop->Popup()->IsDeactivating());
    Clock->Advance(1000);
  }
}

TEST_F(PopupWindowTest, APopupOpenedFromThePopupDoesNotCloseIt) {
  Open();
  auto* inner = new TPopupForm(Drop->Popup());
  inner->SetPopupParent(Drop->Popup());
  const TRect r = Drop->Popup()->BoundsRect();
  inner->Popup(TRect(r.Left + 10, r.Top + 10, r.Left + 90, r.Top + 60));
  Pump();
  EXPECT_TRUE(inner->DroppedDown());
  EXPECT_TRUE(Drop->DroppedDown());
  inner->ClosePopup(false);
  Pump();
  EXPECT_TRUE(Drop->DroppedDown());
  delete inner;
}

TEST_F(PopupWindowTest, BlockActivateIgnoresActivationAndDeactivation) {
  Open();
  Drop->Popup()->SetBlockActivate(true);
  SendMessage(Drop->Popup()->Handle(), WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(Other->Handle()));
  Pump();
  EXPECT_TRUE(Drop->DroppedDown());
  EXPECT_FALSE(Drop->Popup()->HasDeactivated());
  Drop->Popup()->SetBlockActivate(false);
  SendMessage(Drop->Popup()->Handle(), WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(Other->Handle()));
  Pump();
  EXPECT_FALSE(Drop->DroppedDown());
  EXPECT_TRUE(Drop->Popup()->HasDeactivated());
}

TEST_F(PopupWindowTest, NoOpeningWhileTheDeactivationRuns) {
  Open();
  int opens = 0;
  Drop->OnDropUp = [&](TObject*, bool) {
    // Still inside the deactivation: a new open is refused.
    Drop->ShowDropDown();
    opens += Drop->DroppedDown() ? 1 : 0;
  };
  ClickScreen(Other->ClientToScreen(TPoint(3, 3)));
  Pump();
  EXPECT_EQ(opens, 0);
  EXPECT_FALSE(Drop->DroppedDown());
}
