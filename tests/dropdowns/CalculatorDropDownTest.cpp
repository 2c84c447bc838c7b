// The calculator drop-down: key sequences on the keypad (clicked through
// the real mouse path) and typed into the edit, the engine's lack of
// precedence, division by zero and the other "Error" cases, the memory
// (MS and M+ on an "Error" display raise nothing and keep the memory),
// characters reaching the pop-up applied once, MaxLength, Escape and a
// click outside, the keypad's layout, its mouse rules, the style colours,
// and pictures of the open keypad in two styles.

#include <QRegion>

#include "dropdowns/KitCalculatorDropDown.h"
#include "tests/dropdowns/DropDownTestSupport.h"
#include "tests/support/PixelProbes.h"

using namespace vcltest;
using namespace droptest;
using namespace probe;

namespace {

class CalculatorTest : public DropDownFormTest {
 public:
  TKitCalculatorDropdown* Make(int Top = 100) {
    auto* c = new TKitCalculatorDropdown(Form.get());
    c->SetName(QStringLiteral("calc%1").arg(++FCount));
    c->SetParent(Form.get());
    c->SetBounds(80, Top, 200, 21);
    c->SetTabStop(true);
    return c;
  }
  // Clicks the keypad button with Caption (press and release on it).
  static void ClickKey(TKitCalculatorDropdown* C, const QString& Caption) {
    TCustomButtonPanel* k = C->Keypad();
    for (int i = 0; i < k->Buttons()->Count(); ++i) {
      const TCalcButtonItem* b = k->Buttons()->Items(i);
      if (b->Caption != Caption) continue;
      Click(k, (b->Rect.Left + b->Rect.Right) / 2, (b->Rect.Top + b->Rect.Bottom) / 2);
      Pump();
      return;
    }
    ADD_FAILURE() << "no key " << Caption.toStdString();
  }

 private:
  int FCount = 0;
};

struct TStep {
  const char* Key;
  const char* Display;  // after the key
};

}  // namespace

TEST_F(CalculatorTest, KeypadSequencesRunWithoutPrecedence) {
  struct TCase {
    const char* Name;
    std::vector<TStep> Steps;
  };
  const TCase cases[] = {
      {"digits build a number", {{"1", "1"}, {"2", "12.00"}, {"3", "123.00"}}},
      {"chained additions", {{"2", "2"}, {"+", "2.00"}, {"3", "3"}, {"+", "5.00"}, {"4", "4"}, {"=", "9.00"}}},
      {"a second operator only replaces", {{"2", "2"}, {"+", "2.00"}, {"+", "2.00"}, {"3", "3"}, {"=", "5.00"}}},
      {"no precedence", {{"2", "2"}, {"+", "2.00"}, {"3", "3"}, {"*", "5.00"}, {"4", "4"}, {"=", "20.00"}}},
      {"division by zero, then a digit", {{"8", "8"}, {"/", "8.00"}, {"0", "0"}, {"=", "Error"}, {"5", "5"}}},
      {"percent of the accumulator",
       {{"2", "2"},
        {"0", "20.00"},
        {"0", "200.00"},
        {"+", "200.00"},
        {"1", "1"},
        {"0", "10.00"},
        {"%", "20"},
        {"=", "220.00"}}},
      {"decimal point on a new number", {{".", "0"}, {"5", "0.50"}}},
      {"decimal digits", {{"3", "3"}, {".", "3."}, {"2", "3.20"}, {"5", "3.25"}}},
      {"square root", {{"9", "9"}, {"sqrt", "3.00"}}},
      {"square root of a negative value", {{"4", "4"}, {"+/-", "-4"}, {"sqrt", "Error"}}},
      {"reciprocal", {{"4", "4"}, {"1/x", "0.25"}}},
      {"reciprocal of zero", {{"0", "0"}, {"1/x", "Error"}}},
      {"sign twice", {{"7", "7"}, {"+/-", "-7"}, {"+/-", "7"}}},
      {"back", {{"1", "1"}, {"2", "12.00"}, {"3", "123.00"}, {"Back", "12"}, {"Back", "1"}, {"Back", "0"}}},
      {"C clears the pending operator", {{"5", "5"}, {"+", "5.00"}, {"C", "0"}, {"3", "3"}, {"=", "3.00"}}},
      {"subtract and divide", {{"9", "9"}, {"-", "9.00"}, {"3", "3"}, {"/", "6.00"}, {"4", "4"}, {"=", "1.50"}}},
      // MS and M+ leave the number open: the next digit extends it.
      {"memory",
       {{"6", "6"},
        {"MS", "6"},
        {"C", "0"},
        {"2", "2"},
        {"M+", "2"},
        {"C", "0"},
        {"MR", "8.00"},
        {"MC", "8.00"},
        {"MR", "0.00"}}},
      {"a digit after MS", {{"6", "6"}, {"MS", "6"}, {"2", "62.00"}}},
      // An "Error" display is the error state: MS and M+ keep the memory
      // and nothing escapes the click.
      {"MS on Error keeps the memory",
       {{"5", "5"},
        {"MS", "5"},
        {"C", "0"},
        {"8", "8"},
        {"/", "8.00"},
        {"0", "0"},
        {"=", "Error"},
        {"MS", "Error"},
        {"MR", "5.00"}}},
      {"M+ on Error keeps the memory",
       {{"5", "5"},
        {"MS", "5"},
        {"C", "0"},
        {"8", "8"},
        {"/", "8.00"},
        {"0", "0"},
        {"=", "Error"},
        {"M+", "Error"},
        {"MR", "5.00"}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TKitCalculatorDropdown* calc = Make();
    calc->ShowDropDown();
    Pump();
    ASSERT_TRUE(calc->DroppedDown());
    for (const TStep& s : c.Steps) {
      SCOPED_TRACE(s.Key);
      ClickKey(calc, QString::fromLatin1(s.Key));
      EXPECT_EQ(calc->Text(), QString::fromLatin1(s.Display));
    }
    EXPECT_TRUE(calc->DroppedDown());
    calc->HideDropDown(false);
    Pump();
    delete calc;
  }
}

TEST_F(CalculatorTest, KeysTypedIntoTheEdit) {
  struct TCase {
    const char* Name;
    const char* Typed;
    const char* Expected;
  };
  const TCase cases[] = {
      {"no precedence", "2+3*4=", "20.00"},
      {"minus at the start is a sign", "-5", "-5"},
      {"minus after a number subtracts", "12-2=", "10.00"},
      {"division by zero", "8/0=", "Error"},
      {"a digit after Error replaces it", "8/0=7", "7"},
      {"a separator after Error starts a number", "8/0=.5", "0.5"},
      {"C", "12C", "0"},
      {"percent", "200+10%", "20"},
      {"percent then equals", "200+10%=", "220.00"},
      {"letters are swallowed", "1x2", "12"},
      {"a second decimal point is swallowed", "1.2.5", "1.25"},
      {"the thousand separator is swallowed", "1,5", "15"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TKitCalculatorDropdown* calc = Make();
    calc->SetFocus();
    Pump();
    Type(QString::fromLatin1(c.Typed));
    Pump();
    EXPECT_EQ(calc->Text(), QString::fromLatin1(c.Expected));
    delete calc;
    Pump();
  }
}

// A digit typed into a value the program gave goes where the caret is, the
// first time as every later time; only a display of 0 or a result (after
// "=" or an operator) starts a new number.
TEST_F(CalculatorTest, ADigitTypedIntoTheProgramsValueGoesAtTheCaret) {
  struct TCase {
    const char* Name;
    const char* Start;  // the program's text
    const char* Before; // typed first ("" for nothing)
    int Caret;          // -1: at the end
    const char* Expected;
  };
  const TCase cases[] = {
      {"before the value", "12", "", 0, "512"},
      {"inside the value", "12", "", 1, "152"},
      {"after the value", "12", "", -1, "125"},
      {"zero is replaced", "0", "", -1, "5"},
      {"an empty text", "", "", -1, "5"},
      {"a separator on an empty text", "", ".", -1, "0.5"},
      {"a separator after the value", "12", ".", -1, "12.5"},
      {"a result starts a new number", "", "2+3=", -1, "5"},
      {"an operator starts a new number", "12", "+", -1, "5"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TKitCalculatorDropdown* calc = Make();
    calc->SetText(QString::fromLatin1(c.Start));
    calc->SetFocus();
    Pump();
    Key(VK_END);
    Type(QString::fromLatin1(c.Before));
    Pump();
    if (c.Caret >= 0) {
      calc->SetSelStart(c.Caret);
      calc->SetSelLength(0);
    }
    Type(QStringLiteral("5"));
    Pump();
    EXPECT_EQ(calc->Text().toStdString(), c.Expected);
    delete calc;
    Pump();
  }
}

TEST_F(CalculatorTest, EnterCompletesAndDeleteOfEverythingShowsZero) {
  TKitCalculatorDropdown* calc = Make();
  calc->SetFocus();
  Pump();
  Type(QStringLiteral("6*7"));
  Key(VK_RETURN);
  Pump();
  EXPECT_EQ(calc->Text(), QStringLiteral("42.00"));
  calc->SelectAll();
  Key(VK_DELETE);
  Pump();
  EXPECT_EQ(calc->Text(), QStringLiteral("0"));
}

// The keypad holds the focus in the pop-up; a character that reaches the
// pop-up window itself is forwarded to the edit and applied there once.
TEST_F(CalculatorTest, ACharacterReachingThePopupIsAppliedOnce) {
  struct TCase {
    const char* Name;
    const char* Chars;
    const char* Expected;
  };
  const TCase cases[] = {
      {"an operator and a digit", "12+3=", "15.00"},
      {"multiply", "4*5=", "20.00"},
      {"a decimal", "1.5+1=", "2.50"},
      {"clear", "9c", "0"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TKitCalculatorDropdown* calc = Make();
    calc->ShowDropDown();
    Pump();
    ASSERT_TRUE(calc->DroppedDown());
    for (QChar ch : QString::fromLatin1(c.Chars)) {
      QChar key = ch;
      ASSERT_TRUE(bool(calc->Popup()->OnKeyPress));
      calc->Popup()->OnKeyPress(calc->Popup(), key);
      Pump();
    }
    EXPECT_EQ(calc->Text(), QString::fromLatin1(c.Expected));
    calc->HideDropDown(false);
    Pump();
    delete calc;
  }
}

// A person clicks some keys and types others. A number the keypad starts
// after a typed operator, "=" or C takes no decimals from the number before
// it ("1 . 5", typed "+", "2 3" is 23.00, not 2.03); a number typed after
// a clicked operator is an operand of the next clicked operator, which does
// not merely replace the one before (2 + typed 3, + 4 = is 9.00).
TEST_F(CalculatorTest, TypedAndClickedKeysMakeOneCalculation) {
  struct TCase {
    const char* Name;
    std::vector<const char*> Keys;  // "t:" typed, else clicked
    const char* Display;
  };
  const TCase cases[] = {
      {"1 . 5, typed +, 2 3 =", {"1", ".", "5", "t:+", "2", "3", "="}, "24.50"},
      {"1 . 5, typed *, 2 3", {"1", ".", "5", "t:*", "2", "3"}, "23.00"},
      {"1 . 5, typed =, 2 3", {"1", ".", "5", "t:=", "2", "3"}, "23.00"},
      {"1 . 5, typed c, 7 8", {"1", ".", "5", "t:c", "7", "8"}, "78.00"},
      {"clicked +: 1 . 5 + 2 3", {"1", ".", "5", "+", "2", "3"}, "23.00"},
      {"2 +, typed 3, + 4 =", {"2", "+", "t:3", "+", "4", "="}, "9.00"},
      {"2 *, typed .5, - 1 =", {"2", "*", "t:.5", "-", "1", "="}, "0.00"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TKitCalculatorDropdown* calc = Make();
    calc->SetFocus();
    Pump();
    calc->ShowDropDown();
    Pump();
    ASSERT_TRUE(calc->DroppedDown());
    for (const char* k : c.Keys) {
      const QString key = QString::fromLatin1(k);
      if (key.startsWith(u"t:"_qs)) {
        Type(key.mid(2));
        Pump();
      } else {
        ClickKey(calc, key);
      }
    }
    EXPECT_EQ(calc->Text(), QString::fromLatin1(c.Display));
    EXPECT_TRUE(calc->DroppedDown());
    calc->HideDropDown(false);
    Pump();
    delete calc;
  }
}

TEST_F(CalculatorTest, AtMaxLengthDigitsSignAndPointDoNothingButOperatorsWork) {
  struct TCase {
    const char* Key;
    const char* Expected;
  };
  const TCase cases[] = {{"5", "1234"}, {"+/-", "1234"}, {".", "1234"}, {"+", "1234.00"}};
  TKitCalculatorDropdown* calc = Make();
  calc->SetMaxLength(4);
  calc->ShowDropDown();
  Pump();
  for (const char* k : {"1", "2", "3", "4"}) ClickKey(calc, QString::fromLatin1(k));
  // "1234.00" is longer than 4: start from a plain "1234".
  calc->SetText(QStringLiteral("1234"));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Key);
    ClickKey(calc, QString::fromLatin1(c.Key));
    EXPECT_EQ(calc->Text(), QString::fromLatin1(c.Expected));
  }
}

TEST_F(CalculatorTest, EscapeBringsBackTheOpeningTextAndAClickOutsideKeepsTheResult) {
  struct TCase {
    const char* Name;
    bool Escape;
    const char* Expected;
  };
  const TCase cases[] = {{"a click outside", false, "7"}, {"Escape", true, "3"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TKitCalculatorDropdown* calc = Make();
    calc->SetText(QStringLiteral("3"));
    calc->SetFocus();
    Pump();
    calc->ShowDropDown();
    Pump();
    ClickKey(calc, QStringLiteral("7"));
    ASSERT_EQ(calc->Text(), QStringLiteral("7"));
    if (c.Escape) {
      Key(VK_ESCAPE);
    } else {
      // The keypad covers the other edit: click the drop-down above it.
      ASSERT_TRUE(ClickScreen(Drop->ClientToScreen(TPoint(5, 5))));
    }
    Pump();
    EXPECT_FALSE(calc->DroppedDown());
    EXPECT_EQ(calc->Text(), QString::fromLatin1(c.Expected));
    delete calc;
    Clock->Advance(1000);
    Pump();
  }
}

TEST_F(CalculatorTest, KeypadLayoutInSixColumnsAndFiveRows) {
  // A 230 x 150 keypad: buttons area (8, 8)-(222, 142), cells 34 x 26.
  auto* k = new TCustomButtonPanel(Form.get());
  k->SetParent(Form.get());
  k->SetBounds(0, 0, 230, 150);
  k->CreateButtons();
  ASSERT_EQ(k->Buttons()->Count(), 28);
  struct TCase {
    const char* Name;
    TRect Rect;
  };
  const TCase cases[] = {
      {"BTN_ON", TRect(8, 8, 42, 34)},      {"BTN_BACK", TRect(46, 8, 100, 34)},  {"BTN_CE", TRect(104, 8, 158, 34)},
      {"BTN_C", TRect(162, 8, 217, 34)},    {"BTN_MC", TRect(8, 38, 42, 64)},     {"BTN_M+", TRect(8, 113, 42, 139)},
      {"BTN_7", TRect(46, 38, 80, 64)},     {"BTN_8", TRect(79, 38, 113, 64)},    {"BTN_9", TRect(112, 38, 146, 64)},
      {"BTN_0", TRect(46, 113, 80, 139)},   {"BTN_/", TRect(150, 38, 184, 64)},   {"BTN_sqrt", TRect(183, 38, 217, 64)},
      {"BTN_=", TRect(183, 113, 217, 139)}, {"BTN_+", TRect(150, 113, 184, 139)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TCalcButtonItem* found = nullptr;
    for (int i = 0; i < k->Buttons()->Count(); ++i)
      if (k->Buttons()->Items(i)->Name == QLatin1String(c.Name)) found = k->Buttons()->Items(i);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Rect, c.Rect);
  }
  // A size change places them again.
  k->SetBounds(0, 0, 290, 150);
  Pump();
  EXPECT_EQ(k->Buttons()->Items(0)->Rect, TRect(8, 8, 52, 34));
}

TEST_F(CalculatorTest, KeypadClicksOnlyWhenReleasedOverThePressedEnabledButton) {
  auto* k = new TCustomButtonPanel(Form.get());
  k->SetParent(Form.get());
  k->SetBounds(0, 0, 230, 150);
  k->CreateButtons();
  Pump();
  QList<int> clicks;
  k->OnButtonClick = [&](TObject*, int Index) { clicks << Index; };
  k->Buttons()->Items(12)->Enabled = false;  // "8"
  auto centre = [&](int i) {
    const TRect r = k->Buttons()->Items(i)->Rect;
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  };
  struct TCase {
    const char* Name;
    int Press, Release;
    QList<int> Expected;
  };
  const TCase cases[] = {
      {"press and release on 7", 11, 11, {11}},
      {"pressed on 7, released on 9", 11, 19, {}},
      {"a disabled button", 12, 12, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    clicks.clear();
    const TPoint p = centre(c.Press), r = centre(c.Release);
    MouseDown(k, p.X, p.Y);
    MouseMove(k, r.X, r.Y, TShiftState{ssLeft});
    MouseUp(k, r.X, r.Y);
    Pump();
    EXPECT_EQ(clicks, c.Expected);
    EXPECT_EQ(k->ButtonDown(), -1);
  }
  MouseMove(k, centre(19).X, centre(19).Y);
  EXPECT_EQ(k->ButtonHot(), 19);
  MouseMove(k, centre(12).X, centre(12).Y);
  EXPECT_EQ(k->ButtonHot(), -1);  // a disabled button does not become hot
}

TEST_F(CalculatorTest, StyleColoursOfTheKeypad) {
  struct TCase {
    TVDXStyle Style;
    TColor Color, Border, GlowHot, Text;
  };
  TKitCalculatorDropdown* probe = Make();
  probe->SetComponentStyle(tsWindows7);
  const TKitButtonAppearance& w7 = *probe->ButtonAppearance();
  const TCase w7Case{tsWindows7, w7.Color(), w7.BorderColor(), w7.ColorDownTo(), 0x000000};
  probe->SetComponentStyle(tsOffice2010Blue);
  const TCase o10Case{tsOffice2010Blue, probe->ButtonAppearance()->Color(), probe->ButtonAppearance()->BorderColor(),
                      probe->ButtonAppearance()->ColorHot(), 0x000000};
  const TCase cases[] = {
      {tsOffice2019White, 0xFFFFFF, 0xABABAB, 0xFFFFFF, 0x444648},
      {tsOffice2019Gray, 0xD4D4D4, 0x808080, 0xB8BBBE, 0x232425},
      {tsOffice2019Black, 0x444444, 0x686868, 0x3B3B3B, 0xF1F1F1},
      w7Case,
      o10Case,
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Style));
    TKitCalculatorDropdown* calc = Make();
    calc->SetComponentStyle(c.Style);
    const TButtonAppearance& a = *calc->CalcButtonAppearance();
    EXPECT_EQ(a.Color(), c.Color);
    EXPECT_EQ(a.BorderColor(), c.Border);
    EXPECT_EQ(a.GlowColorHot(), c.GlowHot);
    EXPECT_EQ(a.TextColor(), c.Text);
    delete calc;
  }
  // tsCustom changes nothing.
  TKitCalculatorDropdown* calc = Make();
  calc->SetComponentStyle(tsOffice2019Black);
  calc->SetComponentStyle(tsCustom);
  EXPECT_EQ(calc->CalcButtonAppearance()->Color(), TColor(0x444444));
}

TEST_F(CalculatorTest, ValueReadsTheTextAndNeverFails) {
  struct TCase {
    const char* Text;
    double Value;
  };
  const TCase cases[] = {{"", 0}, {"12.50", 12.5}, {"Error", 0}, {"-", 0}, {"1,234.50", 1234.5}};
  TKitCalculatorDropdown* calc = Make();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    calc->SetTextDirect(QString::fromLatin1(c.Text));
    EXPECT_DOUBLE_EQ(calc->Value(), c.Value);
  }
  calc->SetValue(2.5);
  EXPECT_EQ(calc->Text(), QStringLiteral("2.5"));
  calc->SetShowThousandSeparator(true);
  calc->SetValue(1234567);
  EXPECT_EQ(calc->EditType(), etMoney);
  EXPECT_EQ(calc->Text(), QStringLiteral("1,234,567.00"));
}

TEST_F(CalculatorTest, PicturesOfTheOpenKeypadInTwoStyles) {
  struct TCase {
    const char* Name;
    TVDXStyle Style;
    uint32_t LowerFace;  // the lower half of a digit button, near its bottom
  };
  const TCase cases[] = {{"windows7", tsWindows7, 0}, {"office2019black", tsOffice2019Black, 0x444444}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TKitCalculatorDropdown* calc = Make();
    calc->SetComponentStyle(c.Style);
    calc->SetText(QStringLiteral("12.50"));
    calc->ShowDropDown();
    Pump();
    ASSERT_TRUE(calc->DroppedDown());
    TCustomButtonPanel* k = calc->Keypad();
    // Hover "=" so the picture shows its glow.
    const TRect eq = k->Buttons()->Items(24)->Rect;
    MouseMove(k, 2, 2);
    MouseMove(k, (eq.Left + eq.Right) / 2, (eq.Top + eq.Bottom) / 2);
    Pump();
    ASSERT_EQ(k->ButtonHot(), 24);
    const QImage img = Grab(calc->Popup());
    ASSERT_FALSE(img.isNull());
    img.save(PicturePath(QStringLiteral("calculator-%1-open.png").arg(QLatin1String(c.Name))));
    const TPoint origin = k->ClientToScreen(TPoint(0, 0));
    const TPoint pop = calc->Popup()->ClientToScreen(TPoint(0, 0));
    const int dx = origin.X - pop.X, dy = origin.Y - pop.Y;
    const TRect seven = k->Buttons()->Items(11)->Rect;
    // Lower half of "7" (gradient from Color to ColorTo): flat colour for
    // the 2019 style.
    const uint32_t expected = c.LowerFace ? c.LowerFace : ColorToRGB(calc->CalcButtonAppearance()->ColorTo());
    EXPECT_TRUE(Near(At(img, dx + seven.Left + 4, dy + seven.Bottom - 4),
                     qRgb(expected & 0xFF, (expected >> 8) & 0xFF, (expected >> 16) & 0xFF), 24));
    // The caption "7" is drawn: some pixels in its middle carry the text colour.
    const TColor text = ColorToRGB(calc->CalcButtonAppearance()->TextColor());
    const QRect inner(dx + seven.Left + 6, dy + seven.Top + 4, seven.Width() - 12, seven.Height() - 8);
    EXPECT_GT(Count(img, NearTo(qRgb(text & 0xFF, (text >> 8) & 0xFF, (text >> 16) & 0xFF), 60), inner), 4);
    // The hot "=" is drawn in the hot colours, not the normal ones.
    const uint32_t hot = ColorToRGB(calc->CalcButtonAppearance()->ColorHotTo());
    EXPECT_TRUE(Near(At(img, dx + eq.Left + 4, dy + eq.Bottom - 4),
                     qRgb(hot & 0xFF, (hot >> 8) & 0xFF, (hot >> 16) & 0xFF), 24));
    calc->HideDropDown(false);
    Pump();
    delete calc;
  }
}

// Sequences a person keys in: Back after a round number, digits after the
// sign (the number stays negative and grows in magnitude), and a long run
// of decimal zeros (the divisor of the next decimal digit never overflows).
TEST_F(CalculatorTest, BackSignAndLongDecimalsGiveThePlainReference) {
  struct TCase {
    const char* Name;
    std::vector<const char*> Keys;
    const char* Display;
  };
  const std::vector<const char*> twelveZeros(12, "0");
  std::vector<const char*> longDecimals = {"1", "."};
  longDecimals.insert(longDecimals.end(), twelveZeros.begin(), twelveZeros.end());
  std::vector<const char*> longDecimalsThenFive = longDecimals;
  longDecimalsThenFive.push_back("5");
  const TCase cases[] = {
      {"1 0 0 Back", {"1", "0", "0", "Back"}, "10"},
      {"5 0 Back", {"5", "0", "Back"}, "5"},
      {"1 2 0 Back", {"1", "2", "0", "Back"}, "12"},
      {"1 0 0 0 0 0 0 Back", {"1", "0", "0", "0", "0", "0", "0", "Back"}, "100000"},
      {"1 2 +/- 3", {"1", "2", "+/-", "3"}, "-123.00"},
      {"1 +/- . 5", {"1", "+/-", ".", "5"}, "-1.50"},
      {"9 +/- 9 + 1 =", {"9", "+/-", "9", "+", "1", "="}, "-98.00"},
      {"1 . and twelve 0s", longDecimals, "1.00"},
      {"1 . twelve 0s and 5", longDecimalsThenFive, "1.00"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TKitCalculatorDropdown* calc = Make();
    calc->ShowDropDown();
    Pump();
    ASSERT_TRUE(calc->DroppedDown());
    for (const char* k : c.Keys) ClickKey(calc, QString::fromLatin1(k));
    EXPECT_EQ(calc->Text(), QString::fromLatin1(c.Display));
    calc->HideDropDown(false);
    Pump();
    delete calc;
  }
}

// Back on a display of a tiny value (far below a hundredth, as an entered
// or computed figure can be) takes its last digit, as on any other value:
// the value is never lost to zero.
TEST_F(CalculatorTest, BackOnTinyValuesTakesTheLastDigit) {
  struct TCase {
    const char* Shown;
    const char* AfterBack;
    double Value;
  };
  const QString zeros300(298, u'0');
  const std::string tiny300 = "0." + zeros300.toStdString() + "25";
  const std::string tiny300Back = "0." + zeros300.toStdString() + "2";
  const TCase cases[] = {
      {"0.000000000000000012", "0.00000000000000001", 1e-17},
      {"0.0000000000000000015", "0.000000000000000001", 1e-18},
      {"0.000000000000000000123", "0.00000000000000000012", 1.2e-19},
      {"-0.00000000000000000000034", "-0.0000000000000000000003", -3e-22},
      {tiny300.c_str(), tiny300Back.c_str(), 2e-299},
      {"12.25", "12.2", 12.2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Shown);
    TKitCalculatorDropdown* calc = Make();
    calc->SetText(QString::fromLatin1(c.Shown));
    calc->ShowDropDown();
    Pump();
    ASSERT_TRUE(calc->DroppedDown());
    ClickKey(calc, QStringLiteral("Back"));
    EXPECT_EQ(calc->Text(), QString::fromLatin1(c.AfterBack));
    EXPECT_EQ(calc->FloatValue(), c.Value);
    calc->HideDropDown(true);
    Pump();
    delete calc;
  }
}

// "Error" is no value: Enter (or a click outside) on it keeps the value the
// edit had when the keypad opened.
TEST_F(CalculatorTest, AnErrorIsNotAcceptedAsTheValue) {
  struct TCase {
    const char* Name;
    bool ClickOutside;
  };
  for (const TCase& c : {TCase{"Enter", false}, TCase{"a click outside", true}}) {
    SCOPED_TRACE(c.Name);
    TKitCalculatorDropdown* calc = Make();
    calc->SetText(QStringLiteral("42"));
    calc->SetFocus();
    Pump();
    calc->ShowDropDown();
    Pump();
    for (const char* k : {"1", "/", "0", "="}) ClickKey(calc, QString::fromLatin1(k));
    ASSERT_EQ(calc->Text(), QStringLiteral("Error"));
    if (c.ClickOutside) ASSERT_TRUE(ClickScreen(Drop->ClientToScreen(TPoint(5, 5))));
    else Key(VK_RETURN);
    Pump();
    EXPECT_FALSE(calc->DroppedDown());
    EXPECT_EQ(calc->Text(), QStringLiteral("42"));
    delete calc;
    Clock->Advance(1000);
    Pump();
  }
}

// Closed, the same: 1/0= typed into the edit shows "Error", and Enter or
// leaving the edit keeps the value accepted before it.
TEST_F(CalculatorTest, AnErrorTypedIntoTheClosedEditIsNotAccepted) {
  struct TCase {
    const char* Name;
    bool Leave;
  };
  for (const TCase& c : {TCase{"Enter", false}, TCase{"leaving the edit", true}}) {
    SCOPED_TRACE(c.Name);
    TKitCalculatorDropdown* calc = Make();
    calc->SetText(QStringLiteral("42"));
    calc->SetFocus();
    Pump();
    Type(QStringLiteral("6*7"));
    Key(VK_RETURN);
    Pump();
    ASSERT_EQ(calc->Text(), QStringLiteral("42.00"));
    Type(QStringLiteral("1/0="));
    Pump();
    ASSERT_EQ(calc->Text(), QStringLiteral("Error"));
    if (c.Leave) Other->SetFocus();
    else Key(VK_RETURN);
    Pump();
    EXPECT_FALSE(calc->DroppedDown());
    EXPECT_EQ(calc->Text(), QStringLiteral("42.00"));
    delete calc;
    Pump();
  }
}

// Backspace in the open pop-up takes one character, the display's last,
// wherever the edit's caret is; an empty display and "Error" show 0. Typed
// on the keypad (the focus in the pop-up) and on the pop-up window itself.
TEST_F(CalculatorTest, BackspaceInThePopupTakesTheLastCharacter) {
  TKitCalculatorDropdown* calc = Make();
  calc->SetFocus();
  Pump();
  struct TWay {
    const char* Name;
    std::function<void()> Press;
  };
  const TWay ways[] = {
      {"keypad", [] { Key(VK_BACK); }},
      {"pop-up window",
       [calc] {
         Word key = VK_BACK;
         calc->Popup()->OnKeyDown(calc->Popup(), key, TShiftState());
         QChar ch(8);
         calc->Popup()->OnKeyPress(calc->Popup(), ch);
       }},
  };
  for (const TWay& way : ways) {
    SCOPED_TRACE(way.Name);
    calc->ShowDropDown();
    Pump();
    ASSERT_TRUE(calc->DroppedDown());
    ClickKey(calc, QStringLiteral("1"));
    ClickKey(calc, QStringLiteral("2"));
    ClickKey(calc, QStringLiteral("3"));
    ASSERT_EQ(calc->Text(), QStringLiteral("123.00"));
    calc->SetSelStart(1);  // the caret elsewhere changes nothing
    for (const char* expected : {"123.0", "123.", "123", "12", "1", "0", "0"}) {
      way.Press();
      Pump();
      EXPECT_EQ(calc->Text(), QString::fromLatin1(expected));
    }
    EXPECT_TRUE(calc->DroppedDown());
    calc->SetText(QStringLiteral("Error"));
    way.Press();
    Pump();
    EXPECT_EQ(calc->Text(), QStringLiteral("0"));
    calc->HideDropDown(false);
    Pump();
    Clock->Advance(1000);
  }
}

namespace {
std::unique_ptr<TBitmap> SolidBitmap(int Size, uint32_t Bgr) {
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetSize(Size, Size);
  bmp->Canvas()->Brush()->SetStyle(bsSolid);
  bmp->Canvas()->Brush()->SetColor(TColor(Bgr));
  bmp->Canvas()->FillRect(TRect(0, 0, Size, Size));
  return bmp;
}
}  // namespace

// A button's own picture, or the keypad's image list, is drawn beside or
// above the caption as ButtonLayout says; the caption is centred only
// without an image.
TEST_F(CalculatorTest, ButtonImagesFollowTheLayout) {
  TKitCalculatorDropdown* calc = Make();
  TCustomButtonPanel* k = calc->Keypad();
  auto* list = new TImageList(Form.get());
  list->SetSize(12, 12);
  list->Add(SolidBitmap(12, kBlue).get(), nullptr);
  k->SetImages(list);
  TCalcButtonItem* seven = k->Buttons()->Items(11);   // "7": the list's image
  TCalcButtonItem* eight = k->Buttons()->Items(12);   // "8": its own picture
  seven->ImageIndex = 0;
  TPicture picture;
  picture.SetBitmap(SolidBitmap(12, kRed).get());
  eight->SetImage(&picture);
  ASSERT_EQ(eight->Image()->Width(), 12);
  // Where the image stands in its button (M: the button margin).
  enum TPlace { AtLeftEdge, AfterCaption, AtTopEdge, BelowCaption };
  struct TCase {
    TItemLayout Layout;
    TPlace Place;
  };
  const TCase cases[] = {
      {ilCaptionRight, AtLeftEdge},
      {ilCaptionLeft, AfterCaption},
      {ilCaptionBottom, AtTopEdge},
      {ilCaptionTop, BelowCaption},
  };
  const int m = TCustomButtonPanel::ButtonMargin;
  // A keypad large enough for an image and a caption one above the other.
  calc->SetDropDownWidth(330);
  calc->SetDropDownHeight(300);
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Layout));
    k->SetButtonLayout(c.Layout);
    calc->ShowDropDown();
    Pump();
    ASSERT_TRUE(calc->DroppedDown());
    const QImage img = Grab(k);
    ASSERT_FALSE(img.isNull());
    for (const auto& [item, colour] : {std::pair{seven, kBlue}, std::pair{eight, kRed}}) {
      const TRect r = item->Rect;
      // The image's bounding box in the button.
      QRect box;
      for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
          if (probe::BgrAt(img, x, y) == colour) box |= QRect(x, y, 1, 1);
      if (box.size() != QSize(12, 12)) img.save(PicturePath(QStringLiteral("calculator-button-images-failed.png")));
      ASSERT_EQ(box.size(), QSize(12, 12));
      const int contentMidX = (r.Left + m + r.Right - m) / 2, contentMidY = (r.Top + m + r.Bottom - m) / 2;
      switch (c.Place) {
        case AtLeftEdge:
          EXPECT_EQ(box.left(), r.Left + m);
          EXPECT_NEAR(box.center().y(), contentMidY, 1);
          break;
        case AfterCaption:
          EXPECT_GT(box.left(), r.Left + m + 3);
          EXPECT_LT(box.left(), contentMidX);
          EXPECT_NEAR(box.center().y(), contentMidY, 1);
          break;
        case AtTopEdge:
          EXPECT_EQ(box.top(), r.Top + m);
          EXPECT_NEAR(box.center().x(), contentMidX, 1);
          break;
        case BelowCaption:
          EXPECT_GT(box.top(), r.Top + m + 8);
          EXPECT_NEAR(box.center().x(), contentMidX, 1);
          break;
      }
    }
    if (c.Layout == ilCaptionRight)
      EXPECT_TRUE(img.save(PicturePath(QStringLiteral("calculator-button-images.png"))));
    calc->HideDropDown(false);
    Pump();
    Clock->Advance(1000);
  }
  // Assign copies the picture; the list is forgotten when it is freed.
  TCalcButtonItem copy;
  copy.Assign(*eight);
  EXPECT_EQ(copy.Image()->Width(), 12);
  EXPECT_NE(copy.Image(), eight->Image());
  delete list;
  EXPECT_EQ(k->Images(), nullptr);
  k->Invalidate();
  Pump();
}

TEST_F(CalculatorTest, TheKeypadForgetsItsEditAndCopiesButtons) {
  auto* panel = new TCustomButtonPanel(Form.get());
  panel->SetParent(Form.get());
  auto* edit = new TEdit(Form.get());
  panel->SetEdit(edit);
  EXPECT_EQ(panel->Edit(), edit);
  delete edit;
  EXPECT_EQ(panel->Edit(), nullptr);
  EXPECT_EQ(panel->Buttons()->Owner(), panel);
  TCalcButtonItems items;
  items.Add()->Caption = QStringLiteral("A");
  items.Add()->Caption = QStringLiteral("B");
  panel->SetButtons(&items);
  ASSERT_EQ(panel->Buttons()->Count(), 2);
  EXPECT_EQ(panel->Buttons()->Items(1)->Caption, QStringLiteral("B"));
  TSize size{0, 0};
  panel->SetButtonLayout(ilCaptionRight);
  panel->GetButtonSize(size);
  EXPECT_GT(size.cx, 2 * TCustomButtonPanel::ButtonMargin);
  EXPECT_GT(size.cy, 2 * TCustomButtonPanel::ButtonMargin);
  delete panel;
}

// The glossy button's outer frame stands on the rectangle's left and top
// edges and one pixel right of its width and above its full height: left
// edge, top edge, the column at R.Right and the row at R.Bottom - 1.
TEST(CalculatorGlowButton, TheOuterFrameIsTheRectangleOneLongerThanItsWidth) {
  TBitmap bmp;
  bmp.SetSize(60, 50);
  bmp.Canvas()->Brush()->SetStyle(bsSolid);
  bmp.Canvas()->Brush()->SetColor(TColor(0xFFFFFF));
  bmp.Canvas()->FillRect(TRect(0, 0, 60, 50));
  const TRect r(10, 10, 40, 30);
  DrawGlowButton(bmp.Canvas(), r, TColor(kRed), clNone, clNone, TColor(0xC0C0C0), TColor(0xC0C0C0), TColor(kGreen));
  struct TProbe {
    const char* Name;
    int X, Y;
    TColor Expected;
  };
  const TProbe probes[] = {
      {"left edge", 10, 20, TColor(kRed)},       {"top edge", 25, 10, TColor(kRed)},
      {"right edge", 40, 20, TColor(kRed)},      {"bottom edge", 25, 29, TColor(kRed)},
      {"inner right line", 39, 20, TColor(kGreen)}, {"inner bottom line", 25, 28, TColor(kGreen)},
      {"outside right", 41, 20, TColor(0xFFFFFF)}, {"outside bottom", 25, 30, TColor(0xFFFFFF)},
  };
  for (const TProbe& p : probes) EXPECT_EQ(bmp.Canvas()->Pixels(p.X, p.Y), p.Expected) << p.Name;
}

// A hot or pressed button's glow: the frame in the glow colour, then a halo
// fading outwards from every edge of the frame. The four sides are alike:
// the frame's own line carries the glow once (the halo lies outside it),
// and the halo reaches as far from the bottom line as from the top one.
TEST(CalculatorGlowButton, TheHaloFadesAlikeFromEverySideOfTheFrame) {
  TBitmap bmp;
  bmp.SetSize(60, 50);
  bmp.Canvas()->Brush()->SetStyle(bsSolid);
  bmp.Canvas()->Brush()->SetColor(TColor(0xFFFFFF));
  bmp.Canvas()->FillRect(TRect(0, 0, 60, 50));
  // The frame stands on columns 15 and 40 and rows 15 and 29.
  const TRect r(15, 15, 40, 30);
  DrawGlowButton(bmp.Canvas(), r, TColor(kRed), clNone, TColor(kBlue), TColor(0xC0C0C0), TColor(0xC0C0C0),
                 TColor(kGreen));
  struct TSide {
    const char* Name;
    int X, Y, StepX, StepY;  // a pixel of the frame's line and the way out
  };
  const TSide sides[] = {
      {"left", 15, 22, -1, 0}, {"right", 40, 22, 1, 0}, {"top", 27, 15, 0, -1}, {"bottom", 27, 29, 0, 1}};
  auto profile = [&](const TSide& s) {
    QStringList colours;
    for (int d = 0; d <= 9; ++d)
      colours << QString::number(uint32_t(bmp.Canvas()->Pixels(s.X + d * s.StepX, s.Y + d * s.StepY)), 16);
    return colours.join(u' ').toStdString();
  };
  const std::string left = profile(sides[0]);
  for (const TSide& s : sides) EXPECT_EQ(profile(s), left) << s.Name << " against left";
  // Nine pixels out the halo has ended.
  EXPECT_EQ(bmp.Canvas()->Pixels(15 - 9, 22), TColor(0xFFFFFF));
}

// A button that stops being hot (or pressed) has its whole glow repainted:
// the areas the keypad invalidates cover every pixel the glow painted
// beside the plain button, on every side.
TEST_F(CalculatorTest, LeavingAHotButtonRepaintsAllOfItsGlow) {
  TKitCalculatorDropdown* calc = Make();
  calc->ShowDropDown();
  Pump();
  ASSERT_TRUE(calc->DroppedDown());
  TCustomButtonPanel* k = calc->Keypad();
  const TButtonAppearance* a = k->ButtonAppearance();
  ASSERT_NE(a->GlowColorHot(), clNone);
  struct TCase {
    const char* Name;
    int Index;
  };
  const TCase cases[] = {{"9, inside the keypad", 19}, {"=, at its bottom right", 24}, {"MC, at its left", 4}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TRect r = k->Buttons()->Items(c.Index)->Rect;
    // The pixels the glow adds: the button painted with and without it.
    auto paint = [&](TColor Glow) {
      auto bmp = std::make_unique<TBitmap>();
      bmp->SetSize(k->Width(), k->Height());
      bmp->Canvas()->Brush()->SetColor(TColor(0xFFFFFF));
      bmp->Canvas()->FillRect(TRect(0, 0, k->Width(), k->Height()));
      DrawGlowButton(bmp->Canvas(), r, a->BorderColorHot(), a->ShineColor(), Glow, a->ColorHotTo(), a->ColorHot(),
                     TColor(0xE7E0C7));
      return bmp;
    };
    const auto glow = paint(a->GlowColorHot());
    const auto plain = paint(clNone);
    QRect halo;
    for (int y = 0; y < k->Height(); ++y)
      for (int x = 0; x < k->Width(); ++x)
        if (glow->Canvas()->Pixels(x, y) != plain->Canvas()->Pixels(x, y)) halo |= QRect(x, y, 1, 1);
    ASSERT_FALSE(halo.isEmpty());
    MouseMove(k, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    Pump();
    ASSERT_EQ(k->ButtonHot(), c.Index);
    TInvalidationLog log;
    MouseMove(k, 1, 1);  // the panel's margin: no button
    EXPECT_EQ(k->ButtonHot(), -1);
    QRegion repainted;
    for (const TInvalidationLog::TEntry& e : log.Entries()) {
      if (e.Window != k->Handle()) continue;
      repainted += e.Whole ? QRect(0, 0, k->Width(), k->Height())
                           : QRect(e.Rect.Left, e.Rect.Top, e.Rect.Width(), e.Rect.Height());
    }
    const QRegion left = QRegion(halo) - repainted;
    EXPECT_TRUE(left.isEmpty()) << "glow left unrepainted at " << left.boundingRect().x() << ","
                                << left.boundingRect().y() << " " << left.boundingRect().width() << "x"
                                << left.boundingRect().height() << " (button " << r.Left << "," << r.Top << "-"
                                << r.Right << "," << r.Bottom << ")";
    Pump();
  }
  calc->HideDropDown(false);
  Pump();
  delete calc;
}

// Back puts the next decimal digit where the taken one was (1 . 2 Back 5
// is 1.5, not 1.05) and takes the last character of what the display
// shows (1 / 3 = Back is 0.3); the display rounds to the precision but the number
// and a chain going on from a result keep every digit (10 / 3 = * 3 = is
// 10, not 9.99); a point typed on a new number starts it at 0.
TEST_F(CalculatorTest, BackAndRoundingKeepTheDecimalReckoning) {
  struct TCase {
    const char* Name;
    std::vector<const char*> Keys;
    const char* Display;
  };
  const TCase keypad[] = {
      {"1 . 2 Back 5", {"1", ".", "2", "Back", "5"}, "1.50"},
      {"1 . 2 3 Back 4", {"1", ".", "2", "3", "Back", "4"}, "1.24"},
      {"1 . Back", {"1", ".", "Back"}, "1"},
      {"1 . 0 Back 5", {"1", ".", "0", "Back", "5"}, "1.50"},
      {"1 . 2 3 4 * 1 0 0 0 =", {"1", ".", "2", "3", "4", "*", "1", "0", "0", "0", "="}, "1234.00"},
      {"1 0 / 3 = * 3 =", {"1", "0", "/", "3", "=", "*", "3", "="}, "10.00"},
      // Back takes the last character of what the display shows.
      {"1 / 3 = Back", {"1", "/", "3", "=", "Back"}, "0.3"},
      {"2 sqrt Back", {"2", "sqrt", "Back"}, "1.4"},
      {"1 . 2 3 4 Back", {"1", ".", "2", "3", "4", "Back"}, "1.2"},
      {"1 . 2 3 4 Back 5", {"1", ".", "2", "3", "4", "Back", "5"}, "1.25"},
      {"2 / 3 = Back Back", {"2", "/", "3", "=", "Back", "Back"}, "0."},
  };
  for (const TCase& c : keypad) {
    SCOPED_TRACE(c.Name);
    TKitCalculatorDropdown* calc = Make();
    calc->ShowDropDown();
    Pump();
    ASSERT_TRUE(calc->DroppedDown());
    for (const char* k : c.Keys) ClickKey(calc, QString::fromLatin1(k));
    EXPECT_EQ(calc->Text(), QString::fromLatin1(c.Display));
    calc->HideDropDown(false);
    Pump();
    delete calc;
  }
  struct TTyped {
    const char* Typed;
    const char* Display;
  };
  const TTyped typed[] = {{"10/3=*3=", "10.00"}, {"12+.5=", "12.50"}, {"2*.25=", "0.50"}};
  for (const TTyped& c : typed) {
    SCOPED_TRACE(c.Typed);
    TKitCalculatorDropdown* calc = Make();
    calc->SetFocus();
    Pump();
    Type(QString::fromLatin1(c.Typed));
    Pump();
    EXPECT_EQ(calc->Text(), QString::fromLatin1(c.Display));
    delete calc;
    Pump();
  }
}
