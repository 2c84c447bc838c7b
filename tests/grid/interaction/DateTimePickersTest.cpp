// The flat date-time pickers and the combined date-time picker: their first
// look, the border rules, automatic advance through the time and date
// fields, the grid's Tab handling, the embedded time picker, the limits of
// the time of day, the null date, the check box, the caption label, the
// validation tooltip, and what they paint in their states in two styles.

#include <QImage>
#include <QWidget>
#include <string_view>

#include "grid/interaction/KitDateTimePicker.h"
#include "grid/interaction/KsgDateTimePicker.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Theme.h"
#include "tests/grid/interaction/EditorTestSupport.h"
#include "tests/support/PixelProbes.h"

using namespace vcltest;
using namespace editortest;
using KitDateTimePicker::TCustomDateTimePicker;
using namespace KitDateTimePicker;

namespace {

auto IsBlack = [](QRgb c) { return qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) < 40; };

class PickersTest : public EditorFormTest {
 protected:
  void SetUp() override {
    EditorFormTest::SetUp();
    Next = Make<TEdit>(20, 250, 100, 24, "next");
  }
  TEdit* Next = nullptr;
};

// --- the flat pickers ------------------------------------------------------------

TEST_F(PickersTest, FirstLooks) {
  auto* ksg = Make<TKsgDateTimePicker>(20, 20, 150, 24, "ksg");
  auto* flat = Make<TCustomDateTimePicker>(20, 60, 150, 24, "flat");
  auto* kit = Make<TKitDateTimePicker>(20, 100, 200, 24, "kit");
  EXPECT_TRUE(ksg->Ctl3D());
  EXPECT_EQ(ksg->BorderStyle(), bsNone);
  EXPECT_EQ(ksg->BorderColor(), clNone);
  EXPECT_EQ(ksg->Version(), "1.0.0.0");
  EXPECT_FALSE(flat->Ctl3D());
  EXPECT_EQ(flat->BorderColor(), clBlack);
  EXPECT_FALSE(flat->AutoTab());
  EXPECT_TRUE(flat->AutoTabToNext());
  EXPECT_TRUE(flat->IsEmbeddedPicker());
  EXPECT_FALSE(kit->IsEmbeddedPicker());
  EXPECT_EQ(kit->Version(), "1.3.4.5");
  EXPECT_EQ(kit->Kind(), dkDateTime);
  EXPECT_EQ(kit->BorderStyle(), bsSingle);
  EXPECT_EQ(kit->LabelMargin(), 4);
  EXPECT_EQ(kit->LabelPosition(), lpLeftTop);
  for (auto* look : {static_cast<KsgPickerLook::TPickerLook*>(ksg), static_cast<KsgPickerLook::TPickerLook*>(flat)}) {
    EXPECT_EQ(look->ButtonColor(), clNone);
    EXPECT_EQ(look->FocusBorderColor(), clNone);
    EXPECT_FALSE(look->MetroStyle());
    EXPECT_FALSE(look->DisabledBorder());
  }
  // The metro look is the combined picker's own, never an embedded one's.
  flat->SetMetroStyle(true);
  kit->SetMetroStyle(true);
  EXPECT_FALSE(flat->MetroLook());
  EXPECT_TRUE(kit->MetroLook());
  Pump();
  ASSERT_NE(kit->TimePicker(), nullptr);
  kit->TimePicker()->SetMetroStyle(true);
  EXPECT_FALSE(kit->TimePicker()->MetroLook());
}

TEST_F(PickersTest, BorderRules) {
  // What shows on the control's outer pixel column and inside it.
  struct TCase {
    const char* Name;
    int Kind;  // 0 TKsgDateTimePicker, 1 TCustomDateTimePicker
    bool Metro;
    TColor Border;
    bool Black;  // a one-pixel black frame
  };
  const TCase cases[] = {
      {"ksg, no metro, black border set", 0, false, clBlack, false},
      {"ksg, metro, black border", 0, true, clBlack, true},
      {"ksg, metro, no border colour", 0, true, clNone, false},
      {"flat, defaults", 1, false, clBlack, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDateTimePicker* picker = nullptr;
    if (c.Kind == 0) {
      auto* p = Make<TKsgDateTimePicker>(20, 20, 150, 24);
      p->SetMetroStyle(c.Metro);
      p->SetBorderColor(c.Border);
      picker = p;
    } else {
      auto* p = Make<TCustomDateTimePicker>(20, 20, 150, 24);
      p->SetMetroStyle(c.Metro);
      p->SetBorderColor(c.Border);
      picker = p;
    }
    picker->SetDateTime(At(2024, 3, 5));
    Pump();
    const QImage shown = GrabIn(picker, "Windows");
    int black = 0;
    for (int y = 3; y < shown.height() - 3; ++y)
      black += IsBlack(shown.pixel(0, y)) && IsBlack(shown.pixel(shown.width() - 1, y));
    if (c.Black) EXPECT_EQ(black, shown.height() - 6);
    else EXPECT_EQ(black, 0);
    delete picker;
  }
}

// Without Ctl3D and with a border colour both flat pickers draw the same
// outline (the themed frame colour, as the platform's controls are themed)
// and inside it, with visual styles, the top and left lines in the
// parent's colour, without them a second outline. The combined picker's
// own border then covers the outer pixels.
TEST_F(PickersTest, AnOutlineWithoutCtl3DIsTheSameOnBothPickers) {
  const uint32_t parent = uint32_t(ColorToRGB(Form->Color()));
  for (const bool themed : {true, false}) {
    for (int kind = 0; kind < 2; ++kind) {
      SCOPED_TRACE(std::string(kind == 0 ? "ksg" : "flat") + (themed ? ", themed" : ", classic"));
      SetThemeActive(themed ? TRUE : FALSE);
      TDateTimePicker* picker = nullptr;
      if (kind == 0) {
        auto* p = Make<TKsgDateTimePicker>(20, 20, 150, 24);
        p->SetCtl3D(false);
        p->SetBorderStyle(bsSingle);
        p->SetBorderColor(clRed);
        picker = p;
      } else {
        auto* p = Make<TCustomDateTimePicker>(20, 20, 150, 24);
        p->SetBorderStyle(bsSingle);
        p->SetBorderColor(clRed);
        picker = p;
      }
      picker->SetDateTime(At(2024, 3, 5));
      const QImage shown = GrabIn(picker, "Windows");
      const uint32_t outline = 0xB99D7Fu;
      const uint32_t inner = themed ? parent : outline;
      const uint32_t outer = kind == 0 ? outline : 0x0000FFu;
      EXPECT_EQ(probe::BgrAt(shown, 0, 12), outer);
      EXPECT_EQ(probe::BgrAt(shown, 75, 0), outer);
      EXPECT_EQ(probe::BgrAt(shown, 1, 12), inner);
      EXPECT_EQ(probe::BgrAt(shown, 75, 1), inner);
      EXPECT_TRUE(KeepPicture(
          shown, QStringLiteral("outline-%1-%2").arg(kind == 0 ? "ksg" : "flat", themed ? "themed" : "classic")));
      delete picker;
    }
  }
  SetThemeActive(TRUE);
}

// The date editor's picker without Ctl3D draws its outline whether a
// border colour is set or not (the colour only adds the inner lines of the
// frame's painting); without visual styles a second outline inside it.
TEST_F(PickersTest, AKsgPickerWithoutCtl3DDrawsItsOutlineWithOrWithoutABorderColour) {
  const uint32_t outline = 0xB99D7Fu;  // the themed frame colour (bsSingle)
  for (const bool themed : {true, false}) {
    for (const TColor border : {clNone, clRed}) {
      SCOPED_TRACE(std::string(themed ? "themed" : "classic") + (border == clNone ? ", no border colour" : ", red"));
      SetThemeActive(themed ? TRUE : FALSE);
      auto* p = Make<TKsgDateTimePicker>(20, 20, 150, 24);
      p->SetCtl3D(false);
      p->SetBorderStyle(bsSingle);
      p->SetBorderColor(border);
      p->SetDateTime(At(2024, 3, 5));
      const QImage shown = GrabIn(p, "Windows");
      for (const TPoint at : {TPoint(0, 12), TPoint(75, 0), TPoint(149, 12), TPoint(75, 23)})
        EXPECT_EQ(probe::BgrAt(shown, at.X, at.Y), outline) << at.X << "," << at.Y;
      if (!themed) {
        EXPECT_EQ(probe::BgrAt(shown, 1, 12), outline);
        EXPECT_EQ(probe::BgrAt(shown, 75, 1), outline);
      }
      delete p;
    }
  }
  SetThemeActive(TRUE);
}

TEST_F(PickersTest, MetroButtonTakesTheButtonColours) {
  auto* ksg = Make<TKsgDateTimePicker>(20, 20, 150, 24, "ksg");
  ksg->SetMetroStyle(true);
  ksg->SetButtonColor(TColor(0x30A030));
  ksg->SetButtonTextColor(clWhite);
  ksg->SetDateTime(At(2024, 3, 5));
  Pump();
  const QImage shown = GrabIn(ksg, "Windows");
  auto green = [](QRgb c) { return qGreen(c) > 130 && qRed(c) < 90 && qBlue(c) < 90; };
  const int bw = ksg->ButtonWidth();
  EXPECT_GT(probe::Count(shown, green, QRect(shown.width() - bw, 2, bw - 2, shown.height() - 4)), bw * 8);
  // The white arrow on it.
  EXPECT_GT(probe::Count(
                shown, [](QRgb c) { return qGray(c) > 230; }, QRect(shown.width() - bw, 2, bw - 2, shown.height() - 4)),
            5);
  // Nothing green left of the button.
  EXPECT_EQ(probe::Count(shown, green, QRect(2, 2, shown.width() - bw - 20, shown.height() - 4)), 0);
}

TEST_F(PickersTest, HoverAndFocusAreTracked) {
  auto* flat = Make<TCustomDateTimePicker>(20, 20, 150, 24, "flat");
  Pump();
  MouseMove(flat, 10, 10);
  Pump();
  EXPECT_TRUE(flat->MouseInControl());
  EXPECT_FALSE(flat->ButtonHover());
  MouseMove(flat, 150 - 5, 10);
  Pump();
  EXPECT_TRUE(flat->ButtonHover());
  MouseMove(Next, 5, 5);
  Pump();
  EXPECT_FALSE(flat->MouseInControl());
  EXPECT_FALSE(flat->ButtonHover());
  flat->SetFocus();
  Pump();
  EXPECT_TRUE(flat->HasFocus());
  Next->SetFocus();
  Pump();
  EXPECT_FALSE(flat->HasFocus());
}

// --- automatic advance and Tab ------------------------------------------------------------

// A field takes the typing on until it can take no further digit: "1" of an
// hour waits for a second one, so "14" is fourteen hours, not one hour and
// four minutes. Last2Keys holds the digits typed into the selected field.
TEST_F(PickersTest, TimeFieldsAdvanceOnceTheyTakeNoFurtherDigit) {
  struct TCase {
    const char* Format;
    const char* Typed;
    bool ToNext;
    int Field;  // the field selected afterwards (-1: the focus left)
    const char* Time;
    const char* FieldDigits;
  };
  // 14:07:09; the first digit in the hour field.
  const TCase cases[] = {
      {"HH:mm:ss", "1", true, 0, "01:07:09", "1"},  // may still take a digit: waits
      {"HH:mm:ss", "14", true, 1, "14:07:09", ""},
      {"HH:mm:ss", "0", true, 0, "00:07:09", "0"},
      {"HH:mm:ss", "2", false, 0, "02:07:09", "2"},
      {"HH:mm:ss", "3", true, 1, "03:07:09", ""},   // no hour of 30 and more: done
      {"HH:mm:ss", "25", true, 1, "05:07:09", ""},  // 25 is no hour: the 5 starts anew
      {"HH:mm:ss", "140", true, 1, "14:00:09", "0"},
      {"HH:mm:ss", "1403", true, 2, "14:03:09", ""},  // two digits: done
      {"HH:mm:ss", "1459", true, 2, "14:59:09", ""},
      {"HH:mm:ss", "14595", true, 2, "14:59:05", "5"},     // the last field waits too
      {"HH:mm:ss", "145935", false, 0, "14:59:35", ""},    // the Right posted wraps
      {"HH:mm:ss", "145935", true, -1, "14:59:35", "35"},  // on to the next control
      {"hh:mm:ss tt", "1", true, 0, "13:07:09", "1"},
      {"hh:mm:ss tt", "12", true, 1, "12:07:09", ""},
      {"hh:mm:ss tt", "3", true, 1, "15:07:09", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Format << " " << c.Typed << " " << c.ToNext);
    auto* flat = Make<TCustomDateTimePicker>(20, 20, 150, 24);
    flat->SetKind(dtkTime);
    flat->SetFormat(QString::fromLatin1(c.Format));
    flat->SetDateTime(At(2024, 3, 5, 14, 7, 9));
    flat->SetAutoTab(true);
    flat->SetAutoTabToNext(c.ToNext);
    flat->SetFocus();
    Pump();
    ASSERT_EQ(flat->CurrentField(), 0);
    Type(QString::fromLatin1(c.Typed));
    Pump();
    if (c.Field < 0) {
      EXPECT_TRUE(Next->Focused());
    } else {
      EXPECT_TRUE(flat->Focused());
      EXPECT_EQ(flat->CurrentField(), c.Field);
    }
    EXPECT_EQ(FormatDateTime(QStringLiteral("hh:nn:ss"), flat->DateTime()), c.Time);
    EXPECT_EQ(flat->Last2Keys(), c.FieldDigits);
    delete flat;
    Pump();
  }
}

// A separator typed after a digit that leaves the field waiting ("0" of
// an hour) moves on, and the next field takes two digits of its own: the
// waiting digit is not counted as one of them.
TEST_F(PickersTest, AFieldReachedByASeparatorTakesItsOwnTwoDigits) {
  struct TCase {
    const char* Typed;
    const char* Time;
  };
  const TCase cases[] = {{"0:59", "00:59:09"}, {"1:05:3", "01:05:03"}, {"0:0:45", "00:00:45"}, {"2:59", "02:59:09"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Typed);
    auto* flat = Make<TCustomDateTimePicker>(20, 20, 150, 24);
    flat->SetKind(dtkTime);
    flat->SetFormat(QStringLiteral("HH:mm:ss"));
    flat->SetDateTime(At(2024, 3, 5, 14, 7, 9));
    flat->SetAutoTab(true);
    flat->SetAutoTabToNext(false);
    flat->SetFocus();
    Pump();
    for (QChar ch : QString::fromLatin1(c.Typed)) {
      Type(QString(ch));
      Pump();
    }
    EXPECT_EQ(FormatDateTime(QStringLiteral("hh:nn:ss"), flat->DateTime()), c.Time);
    delete flat;
    Pump();
  }
}

TEST_F(PickersTest, SecondsTypedMoveOnToTheNextControlWhenAsked) {
  for (const bool toNext : {true, false}) {
    SCOPED_TRACE(toNext);
    auto* flat = Make<TCustomDateTimePicker>(20, 20, 150, 24);
    flat->SetKind(dtkTime);
    flat->SetFormat(QStringLiteral("HH:mm:ss"));
    flat->SetDateTime(At(2024, 3, 5, 14, 7, 9));
    flat->SetAutoTab(true);
    flat->SetAutoTabToNext(toNext);
    flat->SetFocus();
    Pump();
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    Pump();
    ASSERT_EQ(flat->CurrentField(), 2);
    Type(QStringLiteral("35"));
    Pump();
    EXPECT_EQ(flat->DisplayText(), "14:07:35");
    if (toNext) {
      EXPECT_TRUE(Next->Focused());
    } else {
      EXPECT_TRUE(flat->Focused());
      EXPECT_EQ(flat->CurrentField(), 0);  // the Right posted wraps to the first field
    }
    delete flat;
    Pump();
  }
}

TEST_F(PickersTest, WithoutAutoTabDigitsStay) {
  auto* flat = Make<TCustomDateTimePicker>(20, 20, 150, 24);
  flat->SetKind(dtkTime);
  flat->SetFormat(QStringLiteral("HH:mm:ss"));
  flat->SetDateTime(At(2024, 3, 5, 14, 7, 9));
  flat->SetFocus();
  Pump();
  Type(QStringLiteral("1"));
  Pump();
  EXPECT_EQ(flat->CurrentField(), 0);
  EXPECT_TRUE(flat->Last2Keys().isEmpty());
}

TEST_F(PickersTest, GridTabHandlingAsksForTab) {
  struct TCase {
    bool Grid, TimePicker, Shift, Wants;
  };
  const TCase cases[] = {
      {false, false, false, false}, {false, true, false, false}, {true, true, false, true},
      {true, true, true, false},    {true, false, true, true},   {true, false, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Grid << c.TimePicker << c.Shift);
    auto* flat = Make<TCustomDateTimePicker>(20, 20, 150, 24);
    flat->SetGridTabhandling(c.Grid);
    flat->SetIsTimePicker(c.TimePicker);
    flat->SetFocus();
    Pump();
    if (c.Shift) KeyDown(VK_SHIFT);
    const LRESULT code = flat->Perform(WM_GETDLGCODE, VK_TAB, 0);
    if (c.Shift) KeyUp(VK_SHIFT);
    EXPECT_EQ((code & DLGC_WANTTAB) != 0, c.Wants);
    delete flat;
    Pump();
  }
}

// --- the combined picker ---------------------------------------------------------------

class CombinedTest : public PickersTest {
 protected:
  void SetUp() override {
    PickersTest::SetUp();
    Kit = Make<TKitDateTimePicker>(100, 40, 220, 24, "kit");
    Kit->SetFormat(QStringLiteral("dd/MM/yyyy"));
    Kit->SetTimeFormat(QStringLiteral("HH:mm"));
    Kit->SetDateTime(At(2024, 3, 5, 14, 7));
    Kit->OnChange = [this](TObject*) { Events << QStringLiteral("OnChange"); };
    Kit->OnTimeChange = [this](TObject*) {
      Events << QStringLiteral("OnTimeChange ") + FormatDateTime(QStringLiteral("hh:nn"), Kit->Time());
    };
    Kit->OnCheckClick = [this](TObject*) { Events << QStringLiteral("OnCheckClick"); };
    Pump();
  }
  TKitDateTimePicker* Kit = nullptr;
  QStringList Events;
};

TEST_F(CombinedTest, KindsAndTheEmbeddedTimePicker) {
  ASSERT_NE(Kit->TimePicker(), nullptr);
  TCustomDateTimePicker* tp = Kit->TimePicker();
  EXPECT_EQ(tp->Name(), "TimePicker1");
  EXPECT_EQ(tp->Parent(), Kit);
  EXPECT_TRUE(tp->IsTimePicker());
  EXPECT_TRUE(tp->Visible());
  EXPECT_EQ(tp->Kind(), dtkTime);
  EXPECT_EQ(tp->DisplayText(), "14:07");
  EXPECT_EQ(Kit->DisplayText(), "05/03/2024");
  EXPECT_EQ(Shown(Kit->DateTime()), "2024-03-05 14:07:00");
  // At the right end, inside the control, as high as the control less 2.
  EXPECT_EQ(tp->Top(), 1);
  EXPECT_EQ(tp->Height(), 22);
  EXPECT_LT(tp->Left() + tp->Width(), 220);
  EXPECT_GT(tp->Left(), 100);
  // The date part alone: the time picker goes; the time stays in the value.
  Kit->SetKind(dkDate);
  Pump();
  EXPECT_EQ(Kit->TimePicker(), nullptr);
  EXPECT_EQ(Kit->TDateTimePicker::Kind(), dtkDate);
  EXPECT_EQ(Shown(Kit->DateTime()), "2024-03-05 14:07:00");
  Kit->SetKind(dkTime);
  Pump();
  EXPECT_EQ(Kit->TDateTimePicker::Kind(), dtkTime);
  EXPECT_EQ(Kit->DisplayText(), "14:07");
  Kit->SetKind(dkDateTime);
  Pump();
  ASSERT_NE(Kit->TimePicker(), nullptr);
  EXPECT_EQ(Shown(Kit->DateTime()), "2024-03-05 14:07:00");
}

TEST_F(CombinedTest, ValueSetters) {
  struct TCase {
    const char* Name;
    std::function<void()> Set;
    const char* Expect;
  };
  const TCase cases[] = {
      {"Date keeps the time", [&] { Kit->SetDate(At(2025, 12, 31, 9, 0)); }, "2025-12-31 14:07:00"},
      {"Time keeps the date", [&] { Kit->SetTime(EncodeTime(8, 15, 30, 0)); }, "2024-03-05 08:15:30"},
      {"MinDate pulls up",
       [&] {
         Kit->SetMinDate(At(2024, 6, 1));
         Kit->SetDateTime(At(2024, 1, 1, 10, 0));
       },
       "2024-06-01 10:00:00"},
      {"MaxDate pulls down",
       [&] {
         Kit->SetMaxDate(At(2024, 6, 30));
         Kit->SetDateTime(At(2024, 12, 1, 10, 0));
       },
       "2024-06-30 10:00:00"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Kit->SetMinDate(0);
    Kit->SetMaxDate(0);
    Kit->SetDateTime(At(2024, 3, 5, 14, 7));
    c.Set();
    EXPECT_EQ(Shown(Kit->DateTime()), c.Expect);
  }
  // A time is not applied to the zero date.
  Kit->SetDateTime(0);
  Kit->SetTime(EncodeTime(9, 0, 0, 0));
  EXPECT_EQ(Shown(Kit->DateTime()), Shown(0));
}

TEST_F(CombinedTest, MinTimeAndMaxTimeClampTheTimeOfDay) {
  Kit->SetMinTime(EncodeTime(8, 0, 0, 0));
  Kit->SetMaxTime(EncodeTime(17, 0, 0, 0));
  struct TCase {
    int Hour, Minute;
    WORD Key;
    const char* Shows;
  };
  const TCase cases[] = {
      {16, 30, VK_UP, "17:00"}, {8, 30, VK_DOWN, "08:00"}, {12, 0, VK_UP, "13:00"}, {17, 0, VK_UP, "17:00"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Shows);
    Kit->SetDateTime(At(2024, 3, 5, c.Hour, c.Minute));
    Kit->TimePicker()->SetFocus();
    Pump();
    Events.clear();
    Key(c.Key);  // the hour field
    Pump();
    EXPECT_EQ(Kit->TimePicker()->DisplayText(), c.Shows);
    EXPECT_EQ(FormatDateTime(QStringLiteral("hh:nn"), Kit->Time()), c.Shows);
    EXPECT_EQ(Events, QStringList({"OnChange", QStringLiteral("OnTimeChange ") + c.Shows}));
    Next->SetFocus();
    Pump();
  }
  // The time kind clamps its own value.
  Kit->SetKind(dkTime);
  Kit->SetTimeFormat(QStringLiteral("HH:mm"));
  Kit->SetDateTime(At(2024, 3, 5, 16, 30));
  Kit->SetFocus();
  Pump();
  Key(VK_UP);
  Pump();
  EXPECT_EQ(Kit->DisplayText(), "17:00");
}

// A digit typed into the time part changes the time; a handler of
// OnTimeChange that switches the kind to the date frees the embedded time
// picker inside its own typing. The typing ends there: the control is a
// date picker, and it takes keys as one.
TEST_F(CombinedTest, AnOnTimeChangeHandlerSwitchingToTheDateEndsTheTyping) {
  Kit->OnTimeChange = [this](TObject*) {
    Events << QStringLiteral("OnTimeChange");
    Kit->SetKind(dkDate);
  };
  Kit->TimePicker()->SetFocus();
  Pump();
  Events.clear();
  Type(QStringLiteral("1"));  // the hour: 01
  Pump();
  EXPECT_EQ(Events, QStringList({"OnChange", "OnTimeChange"}));
  EXPECT_EQ(Kit->Kind(), dkDate);
  EXPECT_EQ(Kit->TimePicker(), nullptr);
  Kit->SetFocus();
  Pump();
  const QString before = Kit->DisplayText();
  Key(VK_UP);
  Pump();
  EXPECT_NE(Kit->DisplayText(), before);
}

TEST_F(CombinedTest, RightAndTabMoveFromTheDateToTheTime) {
  Kit->SetFocus();
  Pump();
  ASSERT_TRUE(Kit->Focused());
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  Pump();
  EXPECT_EQ(Kit->CurrentField(), 2);
  Key(VK_TAB);
  Pump();
  EXPECT_TRUE(Kit->TimePicker()->Focused());
  Key(VK_RIGHT);
  Pump();
  EXPECT_EQ(Kit->TimePicker()->CurrentField(), 1);
  Key(VK_TAB);
  Pump();
  EXPECT_TRUE(Next->Focused());
}

TEST_F(CombinedTest, DateDigitsAdvanceThroughTheFieldsToTheTime) {
  Kit->SetAutoTab(true);
  EXPECT_TRUE(Kit->TimePicker()->AutoTab());
  Kit->SetAutoTabToNext(false);
  EXPECT_FALSE(Kit->TimePicker()->AutoTabToNext());
  Kit->SetFocus();
  Pump();
  ASSERT_EQ(Kit->CurrentField(), 0);
  // Custom format ending in the year: a changed day or month moves on, the
  // year typed out moves to the time part.
  Type(QStringLiteral("9"));
  Pump();
  EXPECT_EQ(Kit->CurrentField(), 1);
  Type(QStringLiteral("7"));
  Pump();
  EXPECT_EQ(Kit->CurrentField(), 2);
  Type(QStringLiteral("202"));
  Pump();
  EXPECT_TRUE(Kit->Focused());
  Type(QStringLiteral("5"));
  Pump();
  EXPECT_EQ(Kit->DisplayText(), "09/07/2025");
  EXPECT_TRUE(Kit->TimePicker()->Focused());
}

// A day or a month takes the typing on until it can take no further digit,
// as the time fields do: "15" is the fifteenth, not the first of May.
TEST_F(CombinedTest, DayAndMonthDigitsWaitForASecondDigitTheyCanTake) {
  struct TCase {
    const char* Format;  // empty: the locale's short date (dd.MM.yyyy)
    const char* Typed;   // '>' presses Right
    int Field;           // the date field selected afterwards (-1: the time part has the focus)
    const char* Date;    // the value afterwards
  };
  // 5 March 2024; the typing starts in the first field.
  const TCase cases[] = {
      {"dd/MM/yyyy", "1", 0, "2024-03-01"},
      {"dd/MM/yyyy", "15", 1, "2024-03-15"},
      {"dd/MM/yyyy", "3", 0, "2024-03-03"},
      {"dd/MM/yyyy", "31", 1, "2024-03-31"},
      {"dd/MM/yyyy", "4", 1, "2024-03-04"},  // no day of 40 and more: done
      {"dd/MM/yyyy", "151", 1, "2024-01-15"},
      {"dd/MM/yyyy", "1512", 2, "2024-12-15"},
      {"dd/MM/yyyy", "49", 2, "2024-09-04"},
      {"dd/MM/yyyy", "1>1", 1, "2024-01-01"},  // Right leaves the day: the month counts anew
      {"MM/dd/yyyy", "1", 0, "2024-01-05"},
      {"MM/dd/yyyy", "12", 1, "2024-12-05"},
      {"MM/dd/yyyy", "1225", 2, "2024-12-25"},
      {"yyyy/MM/dd", ">>1", 2, "2024-03-01"},  // the last field waits too
      {"yyyy/MM/dd", ">>15", -1, "2024-03-15"},
      {"", "1", 0, "2024-03-01"},
      {"", "15", 1, "2024-03-15"},
      {"", "1512", 2, "2024-12-15"},
  };
  UseEuropeanFormats();
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.Format << "\" " << c.Typed);
    Next->SetFocus();
    Kit->SetFormat(QString::fromLatin1(c.Format));
    Kit->SetDateTime(At(2024, 3, 5, 14, 7));
    Kit->SetAutoTab(true);
    Kit->SetFocus();
    Pump();
    ASSERT_EQ(Kit->CurrentField(), 0);
    for (const char ch : std::string_view(c.Typed)) {
      if (ch == '>') Key(VK_RIGHT);
      else Type(QString(QChar::fromLatin1(ch)));
      Pump();
    }
    EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy-mm-dd"), Kit->Date()), c.Date);
    if (c.Field < 0) {
      EXPECT_TRUE(Kit->TimePicker()->Focused());
    } else {
      EXPECT_TRUE(Kit->Focused());
      EXPECT_EQ(Kit->CurrentField(), c.Field);
    }
  }
}

TEST_F(CombinedTest, LocaleDateAdvancesOnTheDigitsOfTheDayThatStands) {
  UseEuropeanFormats();
  Kit->SetFormat(QString());
  Kit->SetKind(dkDate);
  Kit->SetAutoTab(true);
  Kit->SetDateTime(At(2024, 3, 5));
  Kit->SetFocus();
  Pump();
  EXPECT_EQ(Kit->DisplayText(), "05.03.2024");
  // "05" leaves the day as it was: the two digits say the field is done.
  Type(QStringLiteral("05"));
  Pump();
  EXPECT_EQ(Kit->CurrentField(), 1);
  Type(QStringLiteral("03"));
  Pump();
  EXPECT_EQ(Kit->CurrentField(), 2);
  // The year typed out as it stands: done, on to the next control.
  Type(QStringLiteral("2024"));
  Pump();
  EXPECT_TRUE(Next->Focused());
}

// The year that completes a date of the locale's format hands the focus to
// the form's next control: the picker's OnExit, told on the way, may free
// it, and the typing ends there, touching nothing of it.
TEST_F(CombinedTest, AnOnExitThatFreesThePickerEndsTheCompletedDate) {
  UseEuropeanFormats();
  auto* p = Make<TKitDateTimePicker>(100, 80, 220, 24);
  p->SetFormat(QString());
  p->SetKind(dkDate);
  p->SetAutoTab(true);
  p->SetDateTime(At(2024, 3, 5));
  Next->SetFocus();
  Pump();
  p->SetFocus();
  Pump();
  ASSERT_TRUE(p->Focused());
  const TComponentGuard alive(p);
  int exits = 0;
  p->OnExit = [&exits, p](TObject*) {
    ++exits;
    delete p;
  };
  for (const QChar ch : u"05032024"_qs) {
    if (!alive) break;
    Type(QString(ch));
    Pump();
  }
  EXPECT_FALSE(alive) << "the completed date kept the focus";
  EXPECT_EQ(exits, 1);
  EXPECT_TRUE(Next->Focused());
  if (alive) delete p;
  Pump();
}

TEST_F(CombinedTest, NullDateShowsItsOwnFormat) {
  Kit->SetNullDateFormat(QStringLiteral("'no date'"));
  Kit->SetDateTime(0);
  Pump();
  EXPECT_EQ(Kit->DisplayText(), "no date");
  EXPECT_EQ(Kit->Format(), "'no date'");
  // Entering shows today in the remembered format; leaving unchanged goes
  // back to the null date.
  Kit->SetFocus();
  Pump();
  EXPECT_EQ(Kit->Format(), "dd/MM/yyyy");
  EXPECT_EQ(Kit->Date(), std::floor(::Date()));
  Next->SetFocus();
  Pump();
  EXPECT_EQ(Kit->DisplayText(), "no date");
  EXPECT_EQ(Kit->Date(), 0);
  // A change made while inside stays.
  Kit->SetFocus();
  Pump();
  Key(VK_UP);
  Pump();
  Next->SetFocus();
  Pump();
  EXPECT_EQ(Kit->Date(), std::floor(::Date()) + 1);
  EXPECT_EQ(Kit->Format(), "dd/MM/yyyy");
  // Ctrl+Delete gives the null date back.
  Kit->SetFocus();
  Pump();
  Key(VK_DELETE, TShiftState() << ssCtrl);
  Pump();
  EXPECT_EQ(Kit->Date(), 0);
}

TEST_F(CombinedTest, CheckBoxSwitchesTheTimePart) {
  Kit->SetShowCheckbox(true);
  Pump();
  ASSERT_TRUE(Kit->Checked());
  EXPECT_TRUE(Kit->TimePicker()->Enabled());
  Kit->SetFocus();
  Pump();
  Events.clear();
  Key(VK_SPACE);
  Pump();
  EXPECT_FALSE(Kit->Checked());
  EXPECT_FALSE(Kit->TimePicker()->Enabled());
  EXPECT_TRUE(Events.contains("OnCheckClick"));
  EXPECT_EQ(Events.count("OnCheckClick"), 1);
  Events.clear();
  Key(VK_SPACE);
  Pump();
  EXPECT_TRUE(Kit->Checked());
  EXPECT_TRUE(Kit->TimePicker()->Enabled());
  EXPECT_EQ(Events.count("OnCheckClick"), 1);
  // A disabled picker keeps its time part disabled, checked or not.
  Kit->SetEnabled(false);
  EXPECT_FALSE(Kit->TimePicker()->Enabled());
}

TEST_F(CombinedTest, CaptionLabelPlaces) {
  Kit->SetLabelCaption(QStringLiteral("Due:"));
  TLabel* label = Kit->PickerLabel();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Parent(), Form.get());
  EXPECT_EQ(label->FocusControl(), Kit);
  const int w = KsgFlatLook::CaptionWidth(label->Font(), label->Caption());
  const int h = label->Height();
  // Picker: 100, 40, 220 x 24, single border (2 off before centring).
  struct TCase {
    TLabelPosition Position;
    int Left, Top;
  };
  const TCase cases[] = {
      {lpLeftTop, 100 - w - 4, 40},
      {lpLeftCenter, 100 - w - 4, 40 + (24 - 2 - h) / 2},
      {lpTopLeft, 100, 40 - h - 4},
      {lpBottomLeft, 100, 40 + 24 + 4},
      {lpRightTop, 100 + 220 + 4, 40},
      {lpTopRight, 100 + 220 - label->Width(), 40 - h - 4},
      {lpBottomRight, 100 + 220 - label->Width(), 40 + 24 + 4},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Position));
    Kit->SetLabelPosition(c.Position);
    EXPECT_EQ(label->Left(), c.Left);
    EXPECT_EQ(label->Top(), c.Top);
  }
  // The label follows the picker's visibility and enabled state.
  Kit->SetVisible(false);
  EXPECT_FALSE(label->Visible());
  Kit->SetVisible(true);
  Kit->SetEnabled(false);
  EXPECT_FALSE(label->Enabled());
  Kit->SetLabelAlwaysEnabled(true);
  EXPECT_TRUE(label->Enabled());
  // Bold while the picker has the focus.
  Kit->SetEnabled(true);
  Kit->SetFocusLabel(true);
  Kit->SetFocus();
  Pump();
  EXPECT_TRUE(label->Font()->Style().Contains(fsBold));
  Next->SetFocus();
  Pump();
  EXPECT_FALSE(label->Font()->Style().Contains(fsBold));
}

// The height of "0" in a 9-point font at Ppi pixels per inch: the measure
// of the label's scale factor.
int NinePoint0Height(int Ppi) {
  TFont font;
  font.SetPixelsPerInch(Ppi);
  font.SetSize(9);
  QImage scratch(4, 4, QImage::Format_ARGB32_Premultiplied);
  HDC dc = CreateImageDC(&scratch, Ppi);
  HGDIOBJ old = SelectObject(dc, font.Handle());
  SIZE size{};
  GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(u"0"), 1, &size);
  SelectObject(dc, old);
  DeleteDC(dc);
  return size.cy;
}

// Num / Den rounded to the nearest whole number, a half to the even one.
int HalfToEven(int Num, int Den) {
  const int q = Num / Den, r = Num % Den;
  if (2 * r > Den) return q + 1;
  if (2 * r == Den) return q + (q & 1);
  return q;
}

// Generated: every resolution from 96 to 240 pixels per inch in steps of 4,
// and margins 0 to 15. The scaled margin is the factor (the height of a
// 9-point "0" at the form's resolution over its height at 96) times
// LabelMargin, rounded a half to the even number as every other scaled
// length of the picker; the label below the picker and the picker aligned
// to the top beside a label on its left both show it.
TEST_F(CombinedTest, TheScaledLabelMarginRoundsAHalfToTheEvenNumber) {
  Kit->SetLabelCaption(QStringLiteral("Due:"));
  TLabel* label = Kit->PickerLabel();
  ASSERT_NE(label, nullptr);
  const int at96 = NinePoint0Height(96);
  ASSERT_GT(at96, 0);
  int halves = 0, ppi = 96;
  for (int next = 96; next <= 240; next += 4) {
    if (next != ppi) Form->ScaleForPPI(next);
    ppi = next;
    Pump();
    const int atPpi = NinePoint0Height(next);
    for (int margin = 0; margin <= 15; ++margin) {
      SCOPED_TRACE(QStringLiteral("%1 ppi, margin %2").arg(next).arg(margin).toStdString());
      const int scaled = next == 96 ? margin : HalfToEven(atPpi * margin, at96);
      if (next != 96 && 2 * (atPpi * margin % at96) == at96) ++halves;
      Kit->SetAlign(alNone);
      Kit->SetLabelPosition(lpBottomLeft);
      Kit->SetLabelMargin(margin);
      EXPECT_EQ(label->Top() - (Kit->Top() + Kit->Height()), scaled);
      Kit->SetLabelPosition(lpLeftTop);
      Kit->SetAlign(alTop);
      EXPECT_EQ(Kit->Left(), label->Width() + scaled);
    }
  }
  Kit->SetAlign(alNone);
  // The family reaches the halves it is about.
  EXPECT_GT(halves, 0);
}

TEST_F(CombinedTest, ValidationTooltipIsOneWindow) {
  auto* settings = new TKitToolTip(Form.get());
  settings->SetPosition(KitToolTip::ttBottomLeft);
  Kit->SetToolTip(settings);
  Kit->ShowValidation(QStringLiteral("Not a working day"));
  Pump();
  TKitToolTipWindow* tip = Kit->ToolTipWindow();
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(tip->Visible());
  EXPECT_EQ(tip->Text(), "Not a working day");
  EXPECT_EQ(tip->Top(), 64);
  EXPECT_EQ(tip->Left(), 100);
  Kit->ShowValidation(QStringLiteral("Too late"));
  EXPECT_EQ(Kit->ToolTipWindow(), tip);
  EXPECT_EQ(tip->Text(), "Too late");
  Kit->HideValidation();
  EXPECT_EQ(Kit->ToolTipWindow(), nullptr);
  // The settings going first leave the picker none.
  delete settings;
  EXPECT_EQ(Kit->ToolTip(), nullptr);
  Kit->ShowValidation(QStringLiteral("Own look"));
  ASSERT_NE(Kit->ToolTipWindow(), nullptr);
  EXPECT_EQ(Kit->ToolTipWindow()->Settings()->Position(), KitToolTip::ttRight);
}

TEST_F(CombinedTest, TypedTextIsReadAndRefusedWhenItIsNoDate) {
  UseEuropeanFormats();
  Kit->SetParseInput(true);
  Kit->SetFocus();
  Pump();
  struct TCase {
    const char* Text;
    bool Accepted;
    const char* Expect;
  };
  const TCase cases[] = {{"24.12.2024", true, "2024-12-24"},
                         {"not a date", false, "2024-03-05"},
                         {"31.02.2024", false, "2024-03-05"},
                         {"", false, "2024-03-05"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    Kit->SetDateTime(At(2024, 3, 5, 14, 7));
    Key(VK_F2);
    Pump();
    ASSERT_TRUE(Kit->EditingText());
    for (int i = 0; i < 12; ++i) Key(VK_BACK);
    Type(QString::fromLatin1(c.Text));
    Key(VK_RETURN);
    Pump();
    EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy-mm-dd"), Kit->Date()), c.Expect);
  }
}

// --- pictures -----------------------------------------------------------------------------

TEST_F(CombinedTest, PicturesOfThePickersInTheirStates) {
  Kit->SetLabelCaption(QStringLiteral("Due:"));
  auto* focused = Make<TKitDateTimePicker>(100, 80, 220, 24, "focused");
  focused->SetFormat(QStringLiteral("dd/MM/yyyy"));
  focused->SetTimeFormat(QStringLiteral("HH:mm"));
  focused->SetDateTime(At(2024, 3, 5, 14, 7));
  focused->SetFocusBorderColor(clBlue);
  auto* disabled = Make<TKitDateTimePicker>(100, 120, 220, 24, "disabled");
  disabled->SetFormat(QStringLiteral("dd/MM/yyyy"));
  disabled->SetDateTime(At(2024, 3, 5, 14, 7));
  disabled->SetEnabled(false);
  auto* metro = Make<TKitDateTimePicker>(100, 160, 220, 24, "metro");
  metro->SetKind(dkDate);
  metro->SetFormat(QStringLiteral("dd/MM/yyyy"));
  metro->SetDateTime(At(2024, 3, 5));
  metro->SetMetroStyle(true);
  metro->SetButtonColor(TColor(0xA06020));
  metro->SetButtonColorHot(TColor(0xC08040));
  metro->SetButtonTextColor(clWhite);
  auto* ksg = Make<TKsgDateTimePicker>(100, 200, 150, 24, "ksg");
  ksg->SetDateTime(At(2024, 3, 5));
  focused->SetFocus();
  Pump();
  for (const char* style : kStyles) {
    SCOPED_TRACE(style);
    const QImage shown = GrabIn(Form.get(), style);
    EXPECT_TRUE(KeepPicture(shown, QStringLiteral("pickers-%1").arg(StyleTag(style))));
    // The focused picker's blue frame, the others' black.
    auto blue = [](QRgb c) { return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60; };
    EXPECT_TRUE(blue(shown.pixel(100, 92)));
    EXPECT_TRUE(IsBlack(shown.pixel(100, 52)));
    // The metro picker's own blue-brown button at its right end.
    auto face = [](QRgb c) { return probe::Near(c, qRgb(0x20, 0x60, 0xA0), 30); };
    EXPECT_GT(probe::Count(shown, face, QRect(290, 162, 28, 20)), 60);
    // The disabled picker's text is greyed: no black ink inside it.
    EXPECT_EQ(probe::Count(shown, IsBlack, QRect(104, 124, 100, 16)), 0);
    // Ink of the dates.
    EXPECT_GT(probe::Count(
                  shown, [](QRgb c) { return qGray(c) < 90; }, QRect(104, 44, 100, 16)),
              20);
  }
  // Dropped: the calendar of the date part open, in each style.
  for (const char* style : kStyles) {
    SCOPED_TRACE(style);
    TStyleManager::SetStyle(style);
    Kit->SetFocus();
    Pump();
    Key(VK_F4);
    Pump();
    ASSERT_TRUE(Kit->DroppedDown());
    ASSERT_NE(Kit->Calendar(), nullptr);
    QWidget* popup = Kit->Calendar()->Window();
    ASSERT_NE(popup, nullptr);
    const QImage calendar = popup->grab().toImage();
    EXPECT_TRUE(KeepPicture(calendar, QStringLiteral("pickers-dropped-calendar-%1").arg(StyleTag(style))));
    EXPECT_GT(calendar.width(), 100);
    EXPECT_GT(probe::Count(
                  calendar, [](QRgb c) { return qGray(c) < 90; }, calendar.rect()),
              100);
    Key(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(Kit->DroppedDown());
  }
}

}  // namespace

namespace {

// A time the embedded time picker holds (as the person left it there) is
// not put back to the combined control's earlier time when the picker is
// laid out again: on a new size, a new colour or a new border.
TEST_F(PickersTest, TheEmbeddedTimeStaysAsTheLayoutIsRedone) {
  const struct {
    const char* Name;
    std::function<void(TKitDateTimePicker*)> Relayout;
  } cases[] = {
      {"a new size", [](TKitDateTimePicker* K) { K->SetBounds(20, 20, 260, 26); }},
      {"a new colour", [](TKitDateTimePicker* K) { K->SetColor(clYellow); }},
      {"a new border", [](TKitDateTimePicker* K) { K->SetBorderStyle(bsNone); }},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.Name);
    auto* kit = Make<TKitDateTimePicker>(20, 20, 220, 24);
    kit->SetKind(dkDateTime);
    kit->SetDateTime(At(2024, 3, 5) + EncodeTime(10, 30, 0, 0));
    Pump();
    ASSERT_NE(kit->TimePicker(), nullptr);
    kit->TimePicker()->SetTime(EncodeTime(14, 45, 0, 0));
    Pump();
    tc.Relayout(kit);
    Pump();
    EXPECT_EQ(FormatDateTime(u"hh:nn:ss"_qs, kit->TimePicker()->Time()), u"14:45:00"_qs);
    EXPECT_EQ(FormatDateTime(u"dd.mm.yyyy hh:nn:ss"_qs, kit->DateTime()), u"05.03.2024 14:45:00"_qs);
    delete kit;
  }
}

}  // namespace

// The flat pickers on a value they do not show whole (seconds and
// milliseconds under a format of hours and minutes, a time on a date
// picker): the focus coming (with AutoTab its click on the first field),
// Escape and the focus going leave it byte for byte, nothing told.
TEST_F(PickersTest, FlatPickersLeftUnchangedKeepTheirValue) {
  const TDateTime value = EncodeDate(2024, 3, 5) + EncodeTime(14, 30, 45, 500);
  struct TCase {
    const char* Name;
    std::function<TDateTimePicker*()> Make;
  };
  const TCase cases[] = {
      {"ksg time HH:mm",
       [this] {
         auto* p = Make<TKsgDateTimePicker>(20, 20, 150, 24);
         p->SetKind(dtkTime);
         p->SetFormat(u"HH:mm"_qs);
         return static_cast<TDateTimePicker*>(p);
       }},
      {"ksg date", [this] { return static_cast<TDateTimePicker*>(Make<TKsgDateTimePicker>(20, 20, 150, 24)); }},
      {"flat time HH:mm, AutoTab",
       [this] {
         auto* p = Make<TCustomDateTimePicker>(20, 20, 150, 24);
         p->SetKind(dtkTime);
         p->SetFormat(u"HH:mm"_qs);
         p->SetAutoTab(true);
         return static_cast<TDateTimePicker*>(p);
       }},
      {"flat date, AutoTab",
       [this] {
         auto* p = Make<TCustomDateTimePicker>(20, 20, 150, 24);
         p->SetAutoTab(true);
         return static_cast<TDateTimePicker*>(p);
       }},
  };
  for (const TCase& c : cases) {
    for (bool escape : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.Name << (escape ? ", Escape" : ""));
      TDateTimePicker* p = c.Make();
      p->SetDateTime(value);
      int changes = 0;
      p->OnChange = [&changes](TObject*) { ++changes; };
      p->SetFocus();
      Pump();
      if (escape) {
        Key(VK_ESCAPE);
        Pump();
      }
      Next->SetFocus();
      Pump();
      EXPECT_EQ(FormatDateTime(u"yyyy-mm-dd hh:nn:ss.zzz"_qs, p->DateTime()).toStdString(), "2024-03-05 14:30:45.500");
      EXPECT_EQ(changes, 0);
      delete p;
      Pump();
    }
  }
}
