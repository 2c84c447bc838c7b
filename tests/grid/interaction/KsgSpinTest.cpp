// The spin edit: values read and written by kind with their limits, in a
// comma-decimal, day-month-year locale; steps by the field under the caret;
// the character filter; keys; leaving the edit; the buttons' repeat on the
// manual clock; and its pictures in two styles.

#include "grid/interaction/KsgSpin.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/grid/interaction/EditorTestSupport.h"
#include "tests/support/PixelProbes.h"

using namespace vcltest;
using namespace editortest;
using namespace KsgSpin;

namespace {

// Each test gets a fresh spin edit at 20,20, 120 by 24, and a plain edit "next" below it. "next"
// is where focus goes when a test leaves the spin, and where Tab or Enter-as-Tab land. The
// expected texts below depend on the formats set here: a comma as decimal separator, a dot as
// thousand separator, and day.month.year dates.
class SpinTest : public EditorFormTest {
 protected:
  void SetUp() override {
    EditorFormTest::SetUp();
    UseEuropeanFormats();
    Spin = Make<TKsgSpinEdit>(20, 20, 120, 24, "spin");
    Next = Make<TEdit>(20, 200, 100, 24, "next");
    Pump();
  }
  TKsgSpinEdit* Spin = nullptr;
  TEdit* Next = nullptr;
  // Records calls to the shell; tests read Seams.Shell.MessageBeeps to count the beeps that
  // refused keys and characters produce.
  TSeamRecorder Seams;
};

TEST_F(SpinTest, Defaults) {
  EXPECT_EQ(Spin->Text(), "0");
  EXPECT_EQ(Spin->MinValue(), 0);
  EXPECT_EQ(Spin->MaxValue(), 100);
  EXPECT_EQ(Spin->Increment(), 1);
  // The small float step is 0.1 and the page step is 1.0. In StepsByKind, "1,5" goes to "1,6" on
  // Up, and to "2,5" or "0,5" on Page Up or Page Down.
  EXPECT_DOUBLE_EQ(Spin->IncrementFloat(), 0.1);
  EXPECT_DOUBLE_EQ(Spin->IncrementFloatPage(), 1.0);
  EXPECT_TRUE(Spin->EditorEnabled());
  EXPECT_TRUE(Spin->ShowSeconds());
  EXPECT_EQ(Spin->SpinType(), sptNormal);
  ASSERT_NE(Spin->Button(), nullptr);
  EXPECT_EQ(Spin->Button()->Parent(), Spin);
  EXPECT_EQ(Spin->Button()->FocusControl(), Spin);
  EXPECT_EQ(Spin->Button()->UpButton()->ButtonDirection(), bdUp);
  EXPECT_EQ(Spin->Button()->DownButton()->ButtonDirection(), bdDown);
  // The buttons sit at the right inside the edit.
  EXPECT_GE(Spin->Button()->Left() + Spin->Button()->Width(), Spin->ClientWidth() - 6);
}

// The three kinds get different lower limits, so a fallback shows which limit was used: text that
// is no number reads as MinValue 7 for both Value and FloatValue, not as the float minimum 2.5.
TEST_F(SpinTest, ReadingTheText) {
  Spin->SetMinValue(7);
  Spin->SetMaxValue(90);
  Spin->SetMinFloatValue(2.5);
  Spin->SetMaxFloatValue(9.5);
  Spin->SetMinDateValue(At(2020, 1, 1));
  Spin->SetMaxDateValue(At(2030, 1, 1));
  struct TCase {
    const char* Text;
    int Value;
    double Float;
  };
  // Reading does not clamp: "-3" reads -3 below MinValue 7, and "42" reads 42.0 above
  // MaxFloatValue 9.5. Empty text reads 0 as an integer but 7 as a float, and "1,5" is no integer,
  // so Value falls back to 7.
  const TCase cases[] = {
      {"42", 42, 42.0}, {" 42 ", 42, 42.0}, {"", 0, 7.0}, {"1,5", 7, 1.5}, {"abc", 7, 7.0}, {"-3", -3, -3.0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    Spin->SetText(QString::fromLatin1(c.Text));
    EXPECT_EQ(Spin->Value(), c.Value);
    // Text that is no number reads as MinValue, for a float spin too.
    EXPECT_DOUBLE_EQ(Spin->FloatValue(), c.Float);
  }
  // A day.month.year text is parsed in this locale; text that is no date reads as MinDateValue,
  // here 1 January 2020.
  Spin->SetText(QStringLiteral("24.12.2024"));
  EXPECT_EQ(Spin->DateValue(), At(2024, 12, 24));
  Spin->SetText(QStringLiteral("no date"));
  EXPECT_EQ(Spin->DateValue(), At(2020, 1, 1));
  Spin->SetText(QStringLiteral("13:45:10"));
  EXPECT_EQ(Shown(Spin->TimeValue()), Shown(EncodeTime(13, 45, 10, 0)));
  // Unlike the number and date kinds, a time that cannot be read gives 0 rather than a limit.
  Spin->SetText(QStringLiteral("no time"));
  EXPECT_EQ(Spin->TimeValue(), 0);
}

// Writing clamps the value to its limits and formats it for its kind. Each case starts from the
// same limits, set again in the loop below, so a case that changes limits does not leak into the
// next one.
TEST_F(SpinTest, WritingClampsAndFormats) {
  struct TCase {
    const char* Name;
    std::function<void()> Write;
    const char* Text;
  };
  const TCase cases[] = {
      {"integer above", [&] { Spin->SetValue(150); }, "100"},
      {"integer below", [&] { Spin->SetValue(-4); }, "0"},
      {"no limits when equal",
       [&] {
         // With MinValue and MaxValue both 0, clamping is off, so -4 is written as it stands,
         // while the case before it clamps -4 up to 0.
         Spin->SetMaxValue(0);
         Spin->SetValue(-4);
       },
       "-4"},
      {"float shortest", [&] { Spin->SetFloatValue(2.25); }, "2,25"},
      {"float precision",
       [&] {
         // Precision 0 writes the shortest form ("2,25"); precision 2 pads with zeros, so 2.5 is
         // written as "2,50".
         Spin->SetPrecision(2);
         Spin->SetFloatValue(2.5);
       },
       "2,50"},
      {"float above", [&] { Spin->SetFloatValue(1000); }, "100"},
      {"date", [&] { Spin->SetDateValue(At(2024, 3, 5)); }, "05.03.2024"},
      {"date limits",
       [&] {
         Spin->SetMinDateValue(At(2024, 1, 1));
         Spin->SetMaxDateValue(At(2024, 12, 31));
         // 5 March 2025 lies past the maximum, so the text becomes the last allowed day,
         // "31.12.2024".
         Spin->SetDateValue(At(2025, 3, 5));
       },
       "31.12.2024"},
      {"time", [&] { Spin->SetTimeValue(EncodeTime(9, 5, 7, 0)); }, "09:05:07"},
      {"time without seconds",
       [&] {
         // Without seconds the hour also loses its leading zero: "9:05" here against "09:05:07"
         // with seconds.
         Spin->SetShowSeconds(false);
         Spin->SetTimeValue(EncodeTime(9, 5, 7, 0));
       },
       "9:05"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Spin->SetMinValue(0);
    Spin->SetMaxValue(100);
    Spin->SetPrecision(0);
    Spin->SetShowSeconds(true);
    // Both date limits are set to zero; with them, the plain "date" case writes 5 March 2024
    // unchanged.
    Spin->SetMinDateValue(0);
    Spin->SetMaxDateValue(0);
    c.Write();
    EXPECT_EQ(Spin->Text(), c.Text);
  }
  // The kind rewrites the value in its own form.
  Spin->SetText(QStringLiteral("3"));
  // Switching the kind rewrites the current text in the new form: "3" becomes "3,0" with precision
  // 1.
  Spin->SetPrecision(1);
  Spin->SetSpinType(sptFloat);
  EXPECT_EQ(Spin->Text(), "3,0");
}

// The caret position picks the field to step: in "05.03.2024", caret 1 is in the day, caret 4 in
// the month and caret 8 in the year. Stepping January 31 up a month gives 29 February 2024,
// because the day is cut to the last day of the new month. Times carry and wrap around midnight:
// 10:59:00 plus a minute is 11:00:00, and 00:30 minus an hour is 23:30.
TEST_F(SpinTest, StepsByKind) {
  struct TCase {
    const char* Name;
    TKsgSpinType Type;
    const char* Text;
    int Caret;
    WORD Key;
    const char* After;
  };
  const TCase cases[] = {
      {"integer up", sptNormal, "5", 0, VK_UP, "6"},
      {"integer down at the limit", sptNormal, "0", 0, VK_DOWN, "0"},
      {"float up", sptFloat, "1,5", 0, VK_UP, "1,6"},
      {"float page up", sptFloat, "1,5", 0, VK_PRIOR, "2,5"},
      {"float page down", sptFloat, "1,5", 0, VK_NEXT, "0,5"},
      {"day in the first field", sptDate, "05.03.2024", 1, VK_UP, "06.03.2024"},
      {"month in the second", sptDate, "31.01.2024", 4, VK_UP, "29.02.2024"},
      {"year in the last", sptDate, "05.03.2024", 8, VK_UP, "05.03.2025"},
      // A year without 29 February has no such date: the value stays.
      {"29 February into a year without it", sptDate, "29.02.2024", 8, VK_UP, "29.02.2024"},
      {"29 February down a year", sptDate, "29.02.2024", 8, VK_DOWN, "29.02.2024"},
      {"hour down below midnight", sptTime, "00:30:00", 1, VK_DOWN, "23:30:00"},
      {"minute up", sptTime, "10:59:00", 4, VK_UP, "11:00:00"},
      {"second down", sptTime, "10:00:00", 7, VK_DOWN, "09:59:59"},
      {"hour up past midnight", sptTime, "23:30:00", 0, VK_UP, "00:30:00"},
  };
  Spin->SetFocus();
  Pump();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Spin->SetSpinType(c.Type);
    // A float maximum of 100 keeps the float cases, up to "2,5" after Page Up, inside the float
    // limits.
    Spin->SetMaxFloatValue(100);
    Spin->SetText(QString::fromLatin1(c.Text));
    Spin->SetSelStart(c.Caret);
    Spin->SetSelLength(0);
    Key(c.Key);
    Pump();
    EXPECT_EQ(Spin->Text(), c.After);
  }
  // European order means no US dates. A step that lands on no valid date, such as 29 February plus
  // a year, keeps the value without a beep.
  EXPECT_FALSE(Spin->UsDates());
  EXPECT_TRUE(Seams.Shell.MessageBeeps.isEmpty());
}

// A value typed without its last field (a time without seconds, a date
// without its year): the caret in the last field typed steps that field,
// not the one missing.
TEST_F(SpinTest, ATypedValueWithoutItsLastFieldStepsTheFieldUnderTheCaret) {
  // A date typed without its year takes the current year, so the expected text is built from
  // today's year and is not fixed. The time case gains ":00" because ShowSeconds is on by default:
  // caret 4 steps the minutes from "10:30" to "10:31:00".
  Word year = 0, month = 0, day = 0;
  DecodeDate(::Date(), year, month, day);
  const struct {
    const char* Name;
    TKsgSpinType Type;
    const char* Text;
    int Caret;
    QString After;
  } cases[] = {
      {"minutes of a time without seconds", sptTime, "10:30", 4, QStringLiteral("10:31:00")},
      {"month of a date without its year", sptDate, "05.03", 4, DateToStr(EncodeDate(year, 4, 5))},
  };
  Spin->SetFocus();
  Pump();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Spin->SetSpinType(c.Type);
    Spin->SetText(QString::fromLatin1(c.Text));
    Spin->SetSelStart(c.Caret);
    Spin->SetSelLength(0);
    Key(VK_UP);
    Pump();
    EXPECT_EQ(Spin->Text(), c.After);
  }
}

// In month/day/year order the first field is the month, so caret 0 steps "3/5/2024" to "4/5/2024",
// and UsDates reports the order.
TEST_F(SpinTest, UsDatesStepTheMonthFirst) {
  UseUsFormats();
  Spin->SetSpinType(sptDate);
  Spin->SetText(QStringLiteral("3/5/2024"));
  Spin->SetFocus();
  Pump();
  Spin->SetSelStart(0);
  Spin->SetSelLength(0);
  Key(VK_UP);
  Pump();
  EXPECT_EQ(Spin->Text(), "4/5/2024");
  EXPECT_TRUE(Spin->UsDates());
}

// Up, Down, Page Up and Page Down are used for stepping before OnKeyDown sees them; Left is not a
// step key and reaches the handler.
TEST_F(SpinTest, StepKeysAreNotSeenByTheKeyEvents) {
  QStringList keys;
  Spin->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { keys << QString::number(Key); };
  Spin->SetFocus();
  Pump();
  for (WORD k : {WORD(VK_UP), WORD(VK_DOWN), WORD(VK_PRIOR), WORD(VK_NEXT)}) Key(k);
  EXPECT_TRUE(keys.isEmpty());
  Key(VK_LEFT);
  EXPECT_EQ(keys, QStringList({QString::number(VK_LEFT)}));
}

// A read-only spin refuses the step and beeps once, with beep type 0.
TEST_F(SpinTest, ReadOnlyStepBeeps) {
  Spin->SetText(QStringLiteral("5"));
  Spin->SetReadOnly(true);
  Spin->SetFocus();
  Pump();
  Key(VK_UP);
  EXPECT_EQ(Spin->Text(), "5");
  EXPECT_EQ(Seams.Shell.MessageBeeps, QList<UINT>({0}));
}

// Each refused character counts one beep. Both pairs of limits are set equal; the writing test
// shows that equal integer limits leave values unclamped, so "71,25" can stand as typed.
TEST_F(SpinTest, CharacterFilter) {
  struct TCase {
    const char* Name;
    TKsgSpinType Type;
    int Precision;
    const char* Start;
    int Caret;
    const char* Typed;
    const char* After;
    int Beeps;
  };
  // In these cases, a minus is only taken at caret 0. The float case refuses "." because it is the
  // thousand separator here. Once the precision is reached, a digit behind the separator is
  // refused, but one in front of it is taken. A date takes "." but not ":". A time takes at most
  // two ":".
  const TCase cases[] = {
      {"digits", sptNormal, 0, "", 0, "12", "12", 0},
      {"letters refused", sptNormal, 0, "", 0, "a1", "1", 1},
      {"minus in front", sptNormal, 0, "5", 0, "-", "-5", 0},
      {"minus not behind", sptNormal, 0, "5", 1, "-", "5", 1},
      {"no decimal separator in an integer", sptNormal, 0, "5", 1, ",", "5", 1},
      {"decimal separator in a float", sptFloat, 0, "5", 1, ",2", "5,2", 0},
      {"one decimal separator", sptFloat, 0, "5,2", 3, ",", "5,2", 1},
      {"thousand separator refused in a float", sptFloat, 0, "5", 1, ".", "5", 1},
      {"precision reached behind the separator", sptFloat, 2, "1,25", 4, "7", "1,25", 1},
      {"digits before the separator", sptFloat, 2, "1,25", 0, "7", "71,25", 0},
      {"date separators in a date", sptDate, 0, "", 0, "5.3", "5.3", 0},
      {"time separator refused in a date", sptDate, 0, "5", 1, ":", "5", 1},
      {"two time separators", sptTime, 0, "", 0, "1:2:3", "1:2:3", 0},
      {"a third time separator", sptTime, 0, "1:2:3", 5, ":", "1:2:3", 1},
  };
  Spin->SetFocus();
  Pump();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Spin->SetMinValue(0);
    Spin->SetMaxValue(0);
    Spin->SetMinFloatValue(0);
    Spin->SetMaxFloatValue(0);
    Spin->SetSpinType(c.Type);
    Spin->SetPrecision(c.Precision);
    Spin->SetText(QString::fromLatin1(c.Start));
    Spin->SetSelStart(c.Caret);
    Spin->SetSelLength(0);
    Seams.Shell.MessageBeeps.clear();
    Type(QString::fromLatin1(c.Typed));
    Pump();
    EXPECT_EQ(Spin->Text(), c.After);
    EXPECT_EQ(Seams.Shell.MessageBeeps.size(), c.Beeps);
  }
}

// Enter beeps and keeps focus until ReturnIsTab is on; then it moves focus to the next control, as
// Tab would.
TEST_F(SpinTest, EnterIsRefusedOrGoesOnAsTab) {
  Spin->SetFocus();
  Pump();
  Key(VK_RETURN);
  Pump();
  EXPECT_EQ(Seams.Shell.MessageBeeps.size(), 1);
  EXPECT_TRUE(Spin->Focused());
  Spin->SetReturnIsTab(true);
  Key(VK_RETURN);
  Pump();
  EXPECT_TRUE(Next->Focused());
}

// With typing off, typed characters, Backspace, Delete, cut and paste all leave "5". Up still
// steps to "6" and selects the whole new value, which is one character long.
TEST_F(SpinTest, WithoutTypingOnlyTheButtonsChangeTheValue) {
  Spin->SetText(QStringLiteral("5"));
  Spin->SetEditorEnabled(false);
  Spin->SetFocus();
  Pump();
  Spin->SetSelStart(1);
  Spin->SetSelLength(0);
  Type(QStringLiteral("7"));
  Key(VK_BACK);
  Spin->SetSelStart(0);
  Key(VK_DELETE);
  Spin->SelectAll();
  Spin->CutToClipboard();
  Spin->PasteFromClipboard();
  Pump();
  EXPECT_EQ(Spin->Text(), "5");
  Key(VK_UP);
  EXPECT_EQ(Spin->Text(), "6");
  EXPECT_EQ(Spin->SelLength(), 1);  // the value is selected
}

// Leaving clamps what was typed: "250" and "250,5" both come back as "100", and "50" lies inside
// 0..100 and stays.
TEST_F(SpinTest, LeavingPullsTheValueIntoItsLimits) {
  struct TCase {
    TKsgSpinType Type;
    const char* Typed;
    const char* After;
  };
  const TCase cases[] = {{sptNormal, "250", "100"}, {sptFloat, "250,5", "100"}, {sptNormal, "50", "50"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Typed);
    Spin->SetSpinType(c.Type);
    Spin->SetFocus();
    Pump();
    Spin->SelectAll();
    Type(QString::fromLatin1(c.Typed));
    Next->SetFocus();
    Pump();
    EXPECT_EQ(Spin->Text(), c.After);
  }
}

// A float spin whose text is no number reads MinValue, even outside the
// float limits; leaving pulls that into them.
TEST_F(SpinTest, FloatTextThatIsNoNumberIsPulledIntoTheFloatLimits) {
  // MinValue 3 lies below the float limits 10..20, so "abc" reads as 3.0; on leaving, that value
  // is pulled up to the float minimum and shown as "10".
  Spin->SetSpinType(sptFloat);
  Spin->SetMinValue(3);
  Spin->SetMinFloatValue(10);
  Spin->SetMaxFloatValue(20);
  Spin->SetText(QStringLiteral("abc"));
  EXPECT_DOUBLE_EQ(Spin->FloatValue(), 3.0);
  Spin->SetFocus();
  Pump();
  Next->SetFocus();
  Pump();
  EXPECT_EQ(Spin->Text(), "10");
}

// In this locale the keypad's decimal key gives "." by default, which a float refuses; with the
// Excel style on, the same key types the decimal separator ",".
TEST_F(SpinTest, ExcelStyleKeypadDecimal) {
  Spin->SetSpinType(sptFloat);
  Spin->SetMaxFloatValue(0);
  for (const bool excel : {false, true}) {
    SCOPED_TRACE(excel);
    Spin->SetExcelStyleDecimalSeparator(excel);
    Spin->SetText(QStringLiteral("1"));
    Spin->SetFocus();
    Pump();
    Spin->SetSelStart(1);
    Spin->SetSelLength(0);
    KeypadKey(VK_DECIMAL);
    Pump();
    // The keypad's "." is the thousand separator here, refused in a float,
    // unless it types the decimal separator.
    EXPECT_EQ(Spin->Text(), excel ? "1," : "1");
  }
}

// On the manual clock, the press itself does not step. The first repeat comes 400 ms after the
// press (399 ms still "0", 400 ms gives "1"), and then one step follows every 100 ms: at 500 ms
// "2", at 600 ms "3", at 700 ms "4". After the release, 500 ms more change nothing.
TEST_F(SpinTest, ButtonsRepeatWhileHeld) {
  TManualClock clock;
  Spin->SetText(QStringLiteral("0"));
  TKitTimerSpeedButton* up = Spin->Button()->UpButton();
  MouseDown(up, 5, 4);
  Pump();
  EXPECT_TRUE(Spin->Focused());  // the press focuses the edit
  struct TStep {
    int Ms;
    const char* Text;
  };
  const TStep steps[] = {{399, "0"}, {1, "1"}, {99, "1"}, {1, "2"}, {100, "3"}, {100, "4"}};
  for (const TStep& s : steps) {
    clock.Advance(s.Ms);
    EXPECT_EQ(Spin->Text(), s.Text) << "after " << s.Ms << " ms more";
  }
  MouseUp(up, 5, 4);
  Pump();
  const QString released = Spin->Text();
  clock.Advance(500);
  EXPECT_EQ(Spin->Text(), released);  // no repeat after the release
  // A click of the down button steps down once.
  Click(Spin->Button()->DownButton(), 5, 4);
  Pump();
  EXPECT_EQ(Spin->Value(), released.toInt() - 1);
}

// A vertical pair 15 by 30 splits into an up half 0..15 and a down half from 14 to 30, so the
// halves share one pixel row. A width of 10 is raised to 15. Horizontal, the pair is 20 wide, with
// down on the left and up, pointing right, from 11 to 21.
TEST_F(SpinTest, ButtonPairLayoutAndKeys) {
  TKsgSpinButton* pair = Make<TKsgSpinButton>(200, 20, 15, 30, "pair");
  int ups = 0, downs = 0;
  pair->OnUpClick = [&](TObject*) { ++ups; };
  pair->OnDownClick = [&](TObject*) { ++downs; };
  EXPECT_EQ(pair->UpButton()->BoundsRect(), TRect(0, 0, 15, 15));
  EXPECT_EQ(pair->DownButton()->BoundsRect(), TRect(0, 14, 15, 30));
  pair->SetBounds(200, 20, 10, 30);
  EXPECT_EQ(pair->Width(), 15);
  pair->SetDirection(spHorizontal);
  EXPECT_EQ(pair->Width(), 20);
  EXPECT_EQ(pair->UpButton()->ButtonDirection(), bdRight);
  EXPECT_EQ(pair->DownButton()->BoundsRect(), TRect(0, 0, 10, 30));
  EXPECT_EQ(pair->UpButton()->BoundsRect(), TRect(11, 0, 21, 30));
  // DLGC_WANTARROWS lets arrow keys reach the focused pair instead of moving dialog focus.
  EXPECT_EQ(pair->Perform(WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
  pair->SetTabStop(true);
  pair->SetFocus();
  Pump();
  EXPECT_TRUE(pair->FocusedButton()->TimeBtnState().Contains(tbFocusRect));
  // The four keys give two up and two down clicks and leave focus on the up button, which draws a
  // focus rectangle only while the pair has focus.
  Key(VK_SPACE);
  Key(VK_DOWN);
  Key(VK_SPACE);
  Key(VK_UP);
  EXPECT_EQ(ups, 2);
  EXPECT_EQ(downs, 2);
  EXPECT_EQ(pair->FocusedButton(), pair->UpButton());
  Next->SetFocus();
  Pump();
  EXPECT_FALSE(pair->UpButton()->TimeBtnState().Contains(tbFocusRect));
}

// Each style's picture is kept. The probes then check the flat spin: green fills more than a third
// of its button rectangle (the button's bounds moved by the spin's place plus two pixels), with
// more than four near-black triangle pixels, and the first spin's "42" leaves ink between x 22 and
// 62.
TEST_F(SpinTest, PicturesInTheirStates) {
  Spin->SetText(QStringLiteral("42"));
  auto* focused = Make<TKsgSpinEdit>(20, 60, 120, 24, "focused");
  focused->SetSpinType(sptDate);
  focused->SetDateValue(At(2024, 3, 5));
  auto* disabled = Make<TKsgSpinEdit>(20, 100, 120, 24, "disabled");
  disabled->SetText(QStringLiteral("7"));
  disabled->SetEnabled(false);
  auto* flat = Make<TKsgSpinEdit>(20, 140, 120, 24, "flat");
  flat->SetSpinFlat(true);
  flat->Button()->SetButtonColor(TColor(0x30A030));
  flat->SetSpinType(sptTime);
  flat->SetTimeValue(EncodeTime(9, 30, 0, 0));
  auto* horizontal = Make<TKsgSpinEdit>(200, 20, 120, 24, "horizontal");
  horizontal->SetDirection(spHorizontal);
  horizontal->SetText(QStringLiteral("1"));
  focused->SetFocus();
  Pump();
  for (const char* style : kStyles) {
    SCOPED_TRACE(style);
    const QImage shown = GrabIn(Form.get(), style);
    EXPECT_TRUE(KeepPicture(shown, QStringLiteral("spin-%1").arg(StyleTag(style))));
    // The coloured buttons of the flat spin, with black triangles.
    const TRect b = flat->Button()->BoundsRect();
    const QRect at(20 + 2 + b.Left, 140 + 2 + b.Top, b.Width(), b.Height());
    auto green = [](QRgb c) { return qGreen(c) > 130 && qRed(c) < 90 && qBlue(c) < 90; };
    EXPECT_GT(probe::Count(shown, green, at), at.width() * at.height() / 3);
    EXPECT_GT(probe::Count(
                  shown, [](QRgb c) { return qGray(c) < 40; }, at),
              4);
    // The text ink stays left of the buttons.
    EXPECT_GT(probe::Count(
                  shown, [](QRgb c) { return qGray(c) < 90; }, QRect(22, 24, 40, 16)),
              10);
  }
}

}  // namespace

namespace {

// Rectangles are compared as "(l, t)-(r, b)" strings so that a failed expectation prints readable
// coordinates.
std::string Show(const TRect& R) {
  return QStringLiteral("(%1, %2)-(%3, %4)").arg(R.Left).arg(R.Top).arg(R.Right).arg(R.Bottom).toStdString();
}

// Where the spin buttons stand and where the text is laid out, for every
// border style with and without the three-dimensional look, over several
// sizes: the buttons at the right edge of the client area (inside a border,
// or reaching the edge without one), the text between a margin and the
// buttons.
TEST_F(SpinTest, ButtonsAndTextRectangleByBorderAndLook) {
  struct TLook {
    TFormBorderStyle Border;
    bool Ctl3D;
  };
  const TLook looks[] = {{bsSingle, true}, {bsNone, true}, {bsSingle, false}, {bsNone, false}};
  const QSize sizes[] = {{120, 24}, {90, 30}, {200, 40}};
  for (const TLook& look : looks) {
    for (const QSize& size : sizes) {
      SCOPED_TRACE(QStringLiteral("border %1, Ctl3D %2, %3 x %4")
                       .arg(look.Border == bsNone ? "none" : "single")
                       .arg(look.Ctl3D)
                       .arg(size.width())
                       .arg(size.height())
                       .toStdString());
      // The size first: a switch of the border or the look alone lays the
      // edit out again.
      Spin->SetBounds(20, 20, size.width(), size.height());
      Spin->SetBorderStyle(look.Border);
      Spin->SetCtl3D(look.Ctl3D);
      Pump();
      // For 120 by 24 with a single border and 3D, k is 0 and the button spans x 120-bw-5 to 115
      // and y 0 to 19. Without a border, k is 4, so the same size reaches x 119 and y 23. Without
      // 3D, the button spans x w-bw to w and y 1 to h-2.
      const int w = Spin->Width(), h = Spin->Height();
      const int bw = Spin->Button()->Width();
      const bool none = look.Border == bsNone;
      const int k = none ? 4 : 0;
      const TRect expectedButton =
          look.Ctl3D ? TRect(w + k - bw - 5, 0, w + k - 5, h + k - 5) : TRect(w - bw, 1, w, 1 + h - 3);
      EXPECT_EQ(Show(Spin->Button()->BoundsRect()), Show(expectedButton));
      // The text starts 3 pixels in without a border and at 0 with one. It ends bw+a+2 pixels
      // short of the client width, and one pixel below the client height.
      const int a = none ? 3 : 0;
      RECT r{};
      SendMessage(Spin->Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
      EXPECT_EQ(Show(TRect(r.left, r.top, r.right, r.bottom)),
                Show(TRect(a, a, Spin->ClientWidth() - bw - a - 2, Spin->ClientHeight() + 1)));
    }
  }
}

}  // namespace

namespace {

// The least height the edit takes: the text's height and a quarter more,
// two pixels, and the border's four lines only when it has a border.
TEST_F(SpinTest, LeastHeightCountsTheBorderOnlyWhenThereIsOne) {
  // The height is first set to 30, so the call with 2 always changes it. The height that stands
  // afterwards is the least the edit allows with that border.
  auto least = [this](TFormBorderStyle Border) {
    Spin->SetBorderStyle(Border);
    Spin->SetBounds(20, 20, 120, 30);
    Spin->SetBounds(20, 20, 120, 2);
    Pump();
    return Spin->Height();
  };
  const int single = least(bsSingle), none = least(bsNone);
  EXPECT_GT(none, 2);
  // The two least heights differ by exactly the four border lines: for example 4 pixels when a
  // border line is one pixel high.
  EXPECT_EQ(single - none, 4 * GetSystemMetrics(SM_CYBORDER)) << "single " << single << ", none " << none;
}

}  // namespace
