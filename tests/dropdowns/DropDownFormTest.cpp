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

// A pop-up opened from the pop-up takes the activation without closing it;
// once the drop-down closes (by Enter, not by a deactivation) it opens
// again. Likewise after a handler of the closing threw.
TEST_F(PopupWindowTest, ItOpensAgainAfterAnInnerPopupOrAThrowingHandler) {
  Open();
  auto* inner = new TPopupForm(Drop->Popup());
  inner->SetPopupParent(Drop->Popup());
  const TRect r = Drop->Popup()->BoundsRect();
  inner->Popup(TRect(r.Left + 10, r.Top + 10, r.Left + 90, r.Top + 60));
  Pump();
  // The inner pop-up took the activation (as a real window manager says).
  SendMessage(Drop->Popup()->Handle(), WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(inner->Handle()));
  Pump();
  ASSERT_TRUE(Drop->DroppedDown());
  EXPECT_FALSE(Drop->Popup()->IsDeactivating());
  inner->ClosePopup(false);
  Pump();
  delete inner;
  Drop->SetFocus();
  Pump();
  Key(VK_RETURN);
  Pump();
  ASSERT_FALSE(Drop->DroppedDown());
  Clock->Advance(1000);
  Drop->ShowDropDown();
  Pump();
  EXPECT_TRUE(Drop->DroppedDown()) << "the drop-down opens again";

  // A handler of the closing throws while another window takes over.
  for (const char* which : {"OnBeforeDropUp", "OnDropUp"}) {
    SCOPED_TRACE(which);
    if (!Drop->DroppedDown()) Open();
    bool thrown = false;
    const bool before = std::string(which) == "OnBeforeDropUp";
    auto fail = [&] {
      thrown = true;
      throw Exception(QStringLiteral("refused"));
    };
    if (before) Drop->OnBeforeDropUp = [&](TObject*) { fail(); };
    else Drop->OnDropUp = [&](TObject*, bool) { fail(); };
    try {
      SendMessage(Drop->Popup()->Handle(), WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(Other->Handle()));
    } catch (const Exception&) {
    }
    Pump();
    ASSERT_TRUE(thrown);
    EXPECT_FALSE(Drop->Popup()->IsDeactivating());
    Drop->OnBeforeDropUp = nullptr;
    Drop->OnDropUp = nullptr;
    if (Drop->DroppedDown()) {
      Drop->SetFocus();
      Pump();
      Key(VK_RETURN);
      Pump();
    }
    ASSERT_FALSE(Drop->DroppedDown());
    Clock->Advance(1000);
    Drop->ShowDropDown();
    Pump();
    EXPECT_TRUE(Drop->DroppedDown()) << "the drop-down opens again";
    Drop->HideDropDown(true);
    Pump();
  }
}
