// Paths of the clock and the time picker that had no test of their own:
// the time picker's date-time picker under the clock (its place, the time
// it shows, a change made in it reaching the clock and the text, hidden
// again when switched off), and the clock's running mode (it shows the
// current time plus its offset and takes no keys; stopped, it keeps the
// time it ran to).

#include "dropdowns/KitTimePickerDropDown.h"
#include "dropdowns/KitWatch.h"
#include "platform/rtl/SysUtils.h"
#include "tests/dropdowns/DropDownTestSupport.h"

using namespace vcltest;
using namespace droptest;

namespace {

class ClockPathsTest : public DropDownFormTest {
 public:
  TKitTimePickerDropDown* TimePicker() {
    auto* t = new TKitTimePickerDropDown(Form.get());
    t->SetParent(Form.get());
    t->SetBounds(80, 80, 120, 21);
    t->SetTabStop(true);
    t->OnTimeChange = [this](TObject*) { ++TimeChanges; };
    return t;
  }
  int TimeChanges = 0;
};

}  // namespace

TEST_F(ClockPathsTest, TheTimePickersPickerSitsUnderTheClockAndDrivesIt) {
  TKitTimePickerDropDown* t = TimePicker();
  t->SetTime(EncodeTime(9, 15, 0, 0));
  t->SetShowTimePicker(true);
  t->SetFocus();
  Pump();
  t->ShowDropDown();
  Pump();
  ASSERT_TRUE(t->DroppedDown());
  TDateTimePicker* picker = t->TimePicker();
  ASSERT_NE(picker, nullptr);
  EXPECT_TRUE(picker->Visible());
  EXPECT_EQ(picker->Kind(), dtkTime);
  // At the bottom of the pop-up's panel, under the clock, showing its time.
  TControl* panel = picker->Parent();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(picker->Top() + picker->Height(), panel->ClientHeight());
  EXPECT_GE(picker->Top(), t->Watch()->Top() + t->Watch()->Height() - 1);
  // The pop-up is the picker's height taller; the program's setting stays.
  EXPECT_EQ(PopupRect(t).Height(), picker->Height() + 171);
  EXPECT_EQ(t->DropDownHeight(), 0);
  EXPECT_EQ(FormatDateTime(u"hh:nn:ss"_qs, picker->Time()), u"09:15:00"_qs);
  // Up in the picker's hour field: the clock and the edit follow.
  picker->SetFocus();
  Pump();
  const int changes = TimeChanges;
  Key(VK_UP);
  Pump();
  EXPECT_EQ(FormatDateTime(u"hh:nn:ss"_qs, picker->Time()), u"10:15:00"_qs);
  EXPECT_EQ(FormatDateTime(u"hh:nn:ss"_qs, t->Watch()->Time()), u"10:15:00"_qs);
  EXPECT_EQ(t->Text(), u"10:15:00"_qs);
  EXPECT_EQ(TimeChanges, changes);  // a change made in the picker is not a clock move
  t->HideDropDown(false);
  Pump();
  EXPECT_EQ(t->Text(), u"10:15:00"_qs);
  // Switched off, the picker stays but is hidden at the next opening.
  t->SetShowTimePicker(false);
  t->ShowDropDown();
  Pump();
  ASSERT_TRUE(t->DroppedDown());
  EXPECT_EQ(t->TimePicker(), picker);
  EXPECT_FALSE(picker->Visible());
  t->HideDropDown(true);
}

TEST_F(ClockPathsTest, TheRunningClockShowsTheCurrentTimeAndTakesNoKeys) {
  auto* w = new TKitWatch(Form.get());
  w->SetParent(Form.get());
  w->SetBounds(10, 10, 160, 160);
  w->SetTime(EncodeTime(3, 0, 0, 0));
  w->SetAnimation(false);  // a key sets the time at once
  struct TCase {
    const char* Name;
    int Offset;  // minutes
  };
  const TCase cases[] = {{"no offset", 0}, {"ninety minutes ahead", 90}, {"an hour behind", -60}};
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    w->Settings()->SetTimeOffset(k.Offset);
    const TDateTime before = Now();
    w->Settings()->SetAuto(true);
    const TDateTime shown = w->GetDisplayTime();
    const TDateTime after = Now();
    // Between the two readings of the current time, moved by the offset.
    EXPECT_GE(shown, before + k.Offset / 1440.0 - 1e-9);
    EXPECT_LE(shown, after + k.Offset / 1440.0 + 1e-9);
    // Keys do nothing while it runs.
    EXPECT_FALSE(w->HandleKey(VK_RIGHT));
    w->Settings()->SetAuto(false);
  }
  // Stopped, it shows its own time again (the time it ran to) and takes
  // keys: Right moves the minute on.
  EXPECT_EQ(FormatDateTime(u"hh:nn"_qs, w->GetDisplayTime()), FormatDateTime(u"hh:nn"_qs, w->Time()));
  Word h, m, s, ms;
  DecodeTime(w->Time(), h, m, s, ms);
  EXPECT_TRUE(w->HandleKey(VK_RIGHT));
  Word h2, m2, s2, ms2;
  DecodeTime(w->Time(), h2, m2, s2, ms2);
  EXPECT_EQ(m2, (m + 1) % 60);
}
