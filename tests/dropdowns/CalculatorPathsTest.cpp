// Paths of the calculator that had no test of their own: AutoSelect when
// the edit gets the focus, Tab and F4 closing the open keypad as accepted,
// a keypad on its own making the standard buttons when it is loaded, and
// chains that go on from square roots, reciprocals, percents, the memory
// and a result's sign, and the typed keys Back, Delete, C, a leading minus
// and Escape.

#include "dropdowns/KitCalculatorDropDown.h"
#include "tests/dropdowns/DropDownTestSupport.h"

using namespace vcltest;
using namespace droptest;

namespace {

// A keypad on a form of its own (not in a drop-down): Loaded is what the
// stream reader calls after reading it.
class TLoadedKeypad : public TCustomButtonPanel {
 public:
  using TCustomButtonPanel::Loaded;
  using TCustomButtonPanel::TCustomButtonPanel;
};

class CalculatorPathsTest : public DropDownFormTest {
 public:
  TKitCalculatorDropdown* Make() {
    auto* c = new TKitCalculatorDropdown(Form.get());
    c->SetParent(Form.get());
    c->SetBounds(80, 100, 200, 21);
    c->SetTabStop(true);
    return c;
  }
};

}  // namespace

TEST_F(CalculatorPathsTest, AutoSelectSelectsTheValueWhenTheFocusComes) {
  struct TCase {
    bool AutoSelect;
    bool Selected;
  };
  const TCase cases[] = {{true, true}, {false, false}};
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.AutoSelect ? "AutoSelect" : "no AutoSelect");
    TKitCalculatorDropdown* c = Make();
    c->SetAutoSelect(k.AutoSelect);
    c->SetValue(42);
    Other->SetFocus();
    Pump();
    c->SetFocus();  // the keyboard's way in: no button held
    Pump();
    ASSERT_TRUE(c->Focused());
    EXPECT_EQ(c->SelLength() == int(c->Text().size()) && c->SelLength() > 0, k.Selected);
    delete c;
  }
}

TEST_F(CalculatorPathsTest, TabAndF4CloseTheOpenKeypadKeepingTheResult) {
  struct TCase {
    const char* Name;
    WORD Close;
  };
  const TCase cases[] = {{"Tab", VK_TAB}, {"F4", VK_F4}};
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TKitCalculatorDropdown* c = Make();
    c->SetFocus();
    Pump();
    Key(VK_F4);
    Pump();
    ASSERT_TRUE(c->DroppedDown());
    Type(u"6*7="_qs);
    EXPECT_EQ(c->Text(), u"42.00"_qs);
    Key(k.Close);
    Pump();
    EXPECT_FALSE(c->DroppedDown());
    EXPECT_EQ(c->Text(), u"42.00"_qs);  // accepted: the result stays
    delete c;
  }
}

TEST_F(CalculatorPathsTest, AKeypadOnItsOwnMakesTheStandardButtonsWhenLoaded) {
  auto* keypad = new TLoadedKeypad(Form.get());
  keypad->SetParent(Form.get());
  keypad->SetBounds(10, 10, 230, 150);
  EXPECT_EQ(keypad->Buttons()->Count(), 0);
  keypad->Loaded();
  ASSERT_EQ(keypad->Buttons()->Count(), 28);
  // The first row of the standard layout: the empty ON key, then Back, CE
  // and C; the digits follow.
  EXPECT_EQ(keypad->Buttons()->Items(1)->Caption, u"Back"_qs);
  EXPECT_EQ(keypad->Buttons()->Items(3)->Caption, u"C"_qs);
  EXPECT_EQ(keypad->Buttons()->Items(8)->Caption, u"0"_qs);
  // Loaded again makes the same set, not a second one.
  keypad->Loaded();
  EXPECT_EQ(keypad->Buttons()->Count(), 28);
  delete keypad;
}

// The keys the reckoning walk does not press (square root, reciprocal,
// percent, the memory, the sign of a result): a chain goes on from the
// whole value they give, not from its rounded display.
TEST_F(CalculatorPathsTest, AChainGoesOnFromTheWholeValueOfEveryKey) {
  struct TCase {
    const char* Keys;  // keypad captions, blank-separated
    const char* Shown;
  };
  const TCase cases[] = {
      {"2 sqrt * 2 sqrt =", "2.00"},              // 1.41 x 1.41 would show 1.99
      {"3 1/x * 3 =", "1.00"},                    // 0.33 x 3 would show 0.99
      {"2 sqrt 1/x * 2 sqrt =", "1.00"},
      {"1 / 3 = MS C MR * 3 =", "1.00"},
      {"1 / 3 = MS M+ M+ C MR =", "1.00"},
      {"1 / 3 = +/- * 3 =", "-1.00"},
      {"2 0 0 + 1 0 % =", "220.00"},
      {"2 sqrt + 5 0 % =", "2.12"},              // half of the whole root added
      {"7 / 3 = - 1 / 3 * 3 =", "1.33"},         // rounded at each step: 1.32
      {"8 / 0 = 5", "5"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Keys);
    TKitCalculatorDropdown* c = Make();
    c->SetFocus();
    Pump();
    c->ShowDropDown();
    Pump();
    ASSERT_TRUE(c->DroppedDown());
    TCustomButtonPanel* pad = c->Keypad();
    for (const QString& caption : QString::fromLatin1(k.Keys).split(u' ')) {
      int index = -1;
      for (int i = 0; i < pad->Buttons()->Count(); ++i)
        if (pad->Buttons()->Items(i)->Caption == caption) index = i;
      ASSERT_GE(index, 0) << caption.toStdString();
      const TRect r = pad->Buttons()->Items(index)->Rect;
      Click(pad, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
      Pump();
    }
    EXPECT_EQ(c->Text().toStdString(), std::string(k.Shown));
    c->HideDropDown(false);
    Pump();
    delete c;
  }
}

// Keys typed with the keypad open or closed, and Escape: what they leave in
// the display.
TEST_F(CalculatorPathsTest, TypedKeysAndEscapeLeaveTheDisplay) {
  struct TCase {
    const char* Name;
    bool Open;
    const char* Start;  // the text set before the focus comes
    QString Keys;       // \b Backspace, \x7f Delete, \x1b Escape, \x01 Home
    const char* Shown;
  };
  const TCase cases[] = {
      {"Back on the open keypad", true, "0", u"123\b"_qs, "12"},
      {"Back after a decimal", true, "0", u"12.5\b"_qs, "12."},
      {"Back on one digit", true, "0", u"7\b"_qs, "0"},
      {"Back in the closed edit", false, "0", u"123\b"_qs, "12"},
      {"C clears", true, "0", u"12+3C"_qs, "0"},
      {"c clears, the chain too", false, "0", u"12+3c5="_qs, "5.00"},
      {"a minus first is a sign", false, "", u"-4*2="_qs, "-8.00"},
      {"Delete of the last digit", false, "5", u"\x01\x7f"_qs, "0"},
      {"Delete of the error", false, "0", u"8/0=\x01\x7f\x7f\x7f\x7f\x7f"_qs, "0"},
      {"Escape brings the opening text back", true, "12.345", u"5+6=\x1b"_qs, "12.345"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TKitCalculatorDropdown* c = Make();
    c->SetText(QString::fromLatin1(k.Start));
    c->SetFocus();
    Pump();
    c->SetSelStart(int(c->Text().size()));
    c->SetSelLength(0);
    if (k.Open) {
      Key(VK_F4);
      Pump();
      ASSERT_TRUE(c->DroppedDown());
    }
    for (QChar ch : k.Keys) {
      if (ch == u'\b') Key(VK_BACK);
      else if (ch == QChar(0x7f)) Key(VK_DELETE);
      else if (ch == QChar(0x1b)) Key(VK_ESCAPE);
      else if (ch == QChar(0x01)) Key(VK_HOME);
      else Type(QString(ch));
      Pump();
    }
    EXPECT_EQ(c->Text().toStdString(), std::string(k.Shown));
    if (c->DroppedDown()) c->HideDropDown(false);
    Pump();
    delete c;
  }
}
