// Rules of the editor controls checked through their public calls: a spin
// edit read from a stream keeps a value beyond the default limits, a step
// past the integer range stops at its end, today as the null date stays in
// the picker's range, the date format comes back after the time kind, a
// validation tip let go from its own click is freed once the click is over,
// and days before 1900 keep their time in the pickers.

#include <gtest/gtest.h>

#include <climits>

#include "grid/interaction/KitDateTimePicker.h"
#include "grid/interaction/KitToolTip.h"
#include "grid/interaction/KsgCombo.h"
#include "grid/interaction/KsgSpin.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/ComCtrlsDateTime.h"
#include "tests/grid/interaction/EditorTestSupport.h"

using namespace vcltest;
using namespace editortest;

namespace {

class EditorControlRules : public EditorFormTest {};

// Told when the component it watches is freed.
class TFreeWatch : public TComponent {
 public:
  TFreeWatch() : TComponent(nullptr) {}
  bool Freed = false;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove) Freed = true;
  }
};

TEST_F(EditorControlRules, ASpinEditReadFromAStreamKeepsValuesBeyondTheDefaultLimits) {
  UseUsFormats();
  struct TCase {
    const char* Name;
    KsgSpin::TKsgSpinType Type;
    std::function<void(TKsgSpinEdit*)> Set;
    const char* Text;
  };
  const TCase cases[] = {
      {"integer", KsgSpin::sptNormal,
       [](TKsgSpinEdit* S) {
         S->SetMaxValue(1000);
         S->SetValue(500);
       },
       "500"},
      {"negative integer", KsgSpin::sptNormal,
       [](TKsgSpinEdit* S) {
         S->SetMinValue(-50);
         S->SetValue(-20);
       },
       "-20"},
      {"float", KsgSpin::sptFloat,
       [](TKsgSpinEdit* S) {
         S->SetMaxFloatValue(1000);
         S->SetFloatValue(250.5);
       },
       "250.5"},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    auto* spin = Make<TKsgSpinEdit>(20, 20, 120, 24, "spin");
    spin->SetSpinType(tc.Type);
    tc.Set(spin);
    ASSERT_EQ(spin->Text(), QString::fromLatin1(tc.Text));
    TMemoryStream stream;
    stream.WriteComponent(spin);
    delete spin;
    auto* fresh = Make<TKsgSpinEdit>(20, 20, 120, 24);
    stream.SetPosition(0);
    stream.ReadComponent(fresh);
    EXPECT_EQ(fresh->Text(), QString::fromLatin1(tc.Text));
    // The limits hold again once it is loaded.
    fresh->SetValue(fresh->MaxValue() + 5);
    if (tc.Type == KsgSpin::sptNormal) EXPECT_EQ(fresh->Value(), fresh->MaxValue());
    delete fresh;
  }
}

TEST_F(EditorControlRules, AStepBeyondTheIntegerRangeStopsAtItsEnd) {
  struct TCase {
    const char* Name;
    int Min, Max;
    const char* Typed;
    WORD Key;
    const char* After;
  };
  const TCase cases[] = {
      {"no limits, up", 0, 0, "2147483647", VK_UP, "2147483647"},
      {"no limits, down", 0, 0, "-2147483648", VK_DOWN, "-2147483648"},
      {"limits, up", 0, 100, "2147483647", VK_UP, "100"},
      {"no limits, a large step", 5, 5, "2147483000", VK_UP, "2147483647"},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    auto* spin = Make<TKsgSpinEdit>(20, 20, 120, 24);
    spin->SetMinValue(tc.Min);
    spin->SetMaxValue(tc.Max);
    if (tc.Min == 5) spin->SetIncrement(1000);
    spin->SetFocus();
    Pump();
    spin->SelectAll();
    // Typed as a person types it, digit by digit.
    Type(QString::fromLatin1(tc.Typed));
    Pump();
    ASSERT_EQ(spin->Text(), QString::fromLatin1(tc.Typed));
    Key(tc.Key);
    Pump();
    EXPECT_EQ(spin->Text(), QString::fromLatin1(tc.After));
    delete spin;
  }
}

TEST_F(EditorControlRules, TodayAsTheNullDateStaysWithinTheRange) {
  UseUsFormats();
  auto* kit = Make<TKitDateTimePicker>(20, 20, 200, 24);
  kit->SetMaxDate(EncodeDate(2020, 12, 31));
  kit->SetNullDateIsToday(true);
  EXPECT_NO_THROW(kit->SetDateTime(0));
  EXPECT_EQ(DateToStr(kit->Date()), QStringLiteral("12/31/2020"));
  // Ctrl+Delete (the null date, with a null date text to show) the same
  // way: from another day of the range back to its last day.
  kit->SetNullDateFormat(QStringLiteral("'no date'"));
  kit->SetDateTime(EncodeDate(2020, 6, 1));
  ASSERT_EQ(DateToStr(kit->Date()), QStringLiteral("6/1/2020"));
  kit->SetFocus();
  Pump();
  EXPECT_NO_THROW(Key(VK_DELETE, TShiftState{ssCtrl}));
  Pump();
  EXPECT_EQ(DateToStr(kit->Date()), QStringLiteral("12/31/2020"));
  // A range that starts after today gives its first day.
  auto* later = Make<TKitDateTimePicker>(20, 60, 200, 24);
  later->SetMinDate(Date() + 400);
  later->SetNullDateIsToday(true);
  EXPECT_NO_THROW(later->SetDateTime(0));
  EXPECT_EQ(later->Date(), std::trunc(Date() + 400));
}

TEST_F(EditorControlRules, TheDateFormatComesBackAfterTheTimeKind) {
  auto* kit = Make<TKitDateTimePicker>(20, 20, 220, 24);
  kit->SetDateTime(EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 0, 0));
  kit->SetFormat(QStringLiteral("dd.MM.yyyy"));
  kit->SetTimeFormat(QStringLiteral("HH:mm"));
  kit->SetKind(KitDateTimePicker::dkTime);
  EXPECT_EQ(kit->Format(), QStringLiteral("HH:mm"));
  EXPECT_EQ(kit->DisplayText(), QStringLiteral("14:07"));
  kit->SetKind(KitDateTimePicker::dkDate);
  EXPECT_EQ(kit->Format(), QStringLiteral("dd.MM.yyyy"));
  EXPECT_EQ(kit->DisplayText(), QStringLiteral("05.03.2024"));
  // A format set while the time kind shows is the one the date kind takes.
  kit->SetKind(KitDateTimePicker::dkTime);
  kit->SetFormat(QStringLiteral("yyyy-MM-dd"));
  kit->SetKind(KitDateTimePicker::dkDateTime);
  EXPECT_EQ(kit->Format(), QStringLiteral("yyyy-MM-dd"));
  EXPECT_EQ(kit->DisplayText(), QStringLiteral("2024-03-05"));
}

TEST_F(EditorControlRules, AValidationTipLetGoFromItsOwnClickIsFreedAfterTheClick) {
  auto* kit = Make<TKitDateTimePicker>(20, 20, 220, 24);
  kit->ShowValidation(QStringLiteral("Not a working day"));
  Pump();
  TKitToolTipWindow* tip = kit->ToolTipWindow();
  ASSERT_NE(tip, nullptr);
  ASSERT_TRUE(tip->Visible());
  TFreeWatch watch;
  tip->FreeNotification(&watch);
  bool freedInItsClick = true;
  int clicks = 0;
  tip->OnClick = [&](TObject*) {
    ++clicks;
    kit->HideValidation();
    freedInItsClick = watch.Freed;
  };
  const TRect area = tip->TextArea();
  Click(tip, (area.Left + area.Right) / 2, (area.Top + area.Bottom) / 2);
  Pump();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(freedInItsClick) << "the tip was freed while its click was under way";
  EXPECT_TRUE(watch.Freed) << "the tip was not freed once the click was over";
  EXPECT_EQ(kit->ToolTipWindow(), nullptr);
  // Let go outside an event of its own, it is gone once the messages are
  // handled, and a new one can be shown.
  kit->ShowValidation(QStringLiteral("Too late"));
  TKitToolTipWindow* second = kit->ToolTipWindow();
  ASSERT_NE(second, nullptr);
  TFreeWatch watch2;
  second->FreeNotification(&watch2);
  kit->HideValidation();
  EXPECT_FALSE(second->Visible());
  Pump();
  EXPECT_TRUE(watch2.Freed);
}

TEST_F(EditorControlRules, DaysBefore1900KeepTheirTimeInThePickers) {
  UseUsFormats();
  struct TCase {
    const char* Name;
    TDateTime Value;
  };
  const TCase cases[] = {
      {"1888", EncodeDate(1888, 7, 4) + 0},
      {"1752", EncodeDate(1752, 9, 14) + 0},
      {"the day before the zero day", EncodeDate(1899, 12, 29) + 0},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    // The time of day joins the day away from zero (as the date functions
    // keep it).
    const TDateTime value = tc.Value - EncodeTime(14, 7, 0, 0);
    ASSERT_EQ(FormatDateTime(QStringLiteral("hh:nn:ss"), value), QStringLiteral("14:07:00"));
    auto* picker = Make<TDateTimePicker>(20, 20, 186, 24);
    picker->SetDateTime(value);
    EXPECT_EQ(Shown(picker->Date()), Shown(tc.Value));
    EXPECT_EQ(FormatDateTime(QStringLiteral("hh:nn:ss"), picker->Time()), QStringLiteral("14:07:00"));
    // The time set alone keeps the day; the day set alone keeps the time.
    picker->SetTime(EncodeTime(9, 30, 0, 0));
    EXPECT_EQ(Shown(picker->DateTime()), Shown(tc.Value - EncodeTime(9, 30, 0, 0)));
    picker->SetDate(tc.Value + 1);
    EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), picker->DateTime()),
              FormatDateTime(QStringLiteral("yyyy-mm-dd"), tc.Value + 1) + QStringLiteral(" 09:30:00"));
    // Shown and stepped in the time kind.
    picker->SetKind(dtkTime);
    picker->SetFormat(QStringLiteral("HH:mm:ss"));
    picker->SetDateTime(value);
    EXPECT_EQ(picker->DisplayText(), QStringLiteral("14:07:00"));
    picker->SetFocus();
    Pump();
    Key(VK_UP);
    Pump();
    EXPECT_EQ(picker->DisplayText(), QStringLiteral("15:07:00"));
    EXPECT_EQ(Shown(picker->Date()), Shown(tc.Value));
    delete picker;
    // The combined picker the same way.
    auto* kit = Make<TKitDateTimePicker>(20, 60, 240, 24);
    kit->SetKind(KitDateTimePicker::dkDateTime);
    kit->SetDateTime(value);
    EXPECT_EQ(Shown(kit->DateTime()), Shown(value));
    EXPECT_EQ(FormatDateTime(QStringLiteral("hh:nn:ss"), kit->Time()), QStringLiteral("14:07:00"));
    delete kit;
  }
}

}  // namespace

namespace {

// Internal parts that appear with use or with a property: a combo's
// caption label, the platform picker's spin repeat timer. Written and read
// back, each instance keeps one of each.
TEST_F(EditorControlRules, PartsMadeByUseOrByAPropertyStayOutOfTheStream) {
  auto* combo = Make<TKsgComboBox>(20, 60, 150, 24, "combo");
  combo->SetLabelCaption(QStringLiteral("Kind:"));
  auto* picker = Make<TDateTimePicker>(20, 120, 186, 24, "picker");
  picker->SetKind(dtkTime);
  Pump();
  {
    // A press on the spin buttons with the clock running makes the timer.
    TManualClock clock;
    const TRect spin = picker->ButtonRect();
    ASSERT_FALSE(spin.IsEmpty());
    MouseDown(picker, (spin.Left + spin.Right) / 2, spin.Top + 3);
    clock.Advance(600);
    MouseUp(picker, (spin.Left + spin.Right) / 2, spin.Top + 3);
  }
  for (TComponent* c : std::initializer_list<TComponent*>{combo, picker}) {
    SCOPED_TRACE(c->ClassName().toStdString());
    const int owned = c->ComponentCount();
    TMemoryStream stream;
    ASSERT_NO_THROW(stream.WriteComponent(c));
    for (int read = 1; read <= 2; ++read) {
      stream.SetPosition(0);
      ASSERT_NO_THROW(stream.ReadComponent(c));
      EXPECT_EQ(c->ComponentCount(), owned) << "read " << read;
    }
  }
  EXPECT_EQ(combo->LabelCaption(), QStringLiteral("Kind:"));
}

}  // namespace
