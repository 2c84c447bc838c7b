// The combined date-time picker showing its null date: entering shows
// today; leaving goes back to the null date only when the person changed
// nothing, in the date part or in the embedded time picker.
#include <cmath>

#include "grid/interaction/KitDateTimePicker.h"
#include "platform/rtl/SysUtils.h"
#include "tests/dropdowns/DropDownTestSupport.h"

using namespace vcltest;
using namespace droptest;
using namespace KitDateTimePicker;

namespace {
class CombinedPickerNullDate : public DropDownFormTest {};
}  // namespace

TEST_F(CombinedPickerNullDate, LeavingKeepsWhatThePersonChangedAndOnlyThat) {
  struct TWay {
    const char* Name;
    bool InTimePicker;  // the key goes to the embedded time picker
    WORD Key;           // 0: the focus only passes through
    bool Changed;
  };
  const TWay ways[] = {
      {"focus through the date part only", false, 0, false}, {"focus through the time picker only", true, 0, false},
      {"Up in the time picker", true, VK_UP, true},          {"Down in the time picker", true, VK_DOWN, true},
      {"Up in the date part", false, VK_UP, true},
  };
  for (const TWay& w : ways) {
    SCOPED_TRACE(w.Name);
    auto* kit = new TKitDateTimePicker(Form.get());
    kit->SetName(QStringLiteral("combined"));
    kit->SetParent(Form.get());
    kit->SetBounds(80, 40, 220, 24);
    kit->SetFormat(QStringLiteral("dd/MM/yyyy"));
    kit->SetTimeFormat(QStringLiteral("HH:mm"));
    kit->SetNullDateFormat(QStringLiteral("'no date'"));
    kit->SetDateTime(0);
    Pump();
    ASSERT_NE(kit->TimePicker(), nullptr);
    kit->SetFocus();
    Pump();
    if (w.InTimePicker) {
      kit->TimePicker()->SetFocus();
      Pump();
    }
    if (w.Key) {
      Key(w.Key);
      Pump();
    }
    const double shown = kit->DateTime();
    Other->SetFocus();
    Pump();
    if (w.Changed) {
      // What the person left is what the control holds.
      EXPECT_NE(shown, std::floor(::Date()));
      EXPECT_EQ(kit->DateTime(), shown);
    } else {
      EXPECT_EQ(kit->DateTime(), 0.0);
    }
    delete kit;
    Pump();
  }
}

// Switching the kind is no change of the value: a picker showing its null
// date goes on showing the null text (the date kinds take their own format
// back only for a date that is no null date), and one holding a date and a
// time keeps both, with no change event either way. Every pair of kinds,
// there and back.
TEST_F(CombinedPickerNullDate, SwitchingTheKindKeepsTheValueAndTheNullText) {
  const struct {
    TKitDateTimeKind Kind;
    const char* Name;
  } kinds[] = {{dkDate, "dkDate"}, {dkTime, "dkTime"}, {dkDateTime, "dkDateTime"}};
  const double atHalfPastTwo = EncodeDate(2024, 3, 5) + EncodeTime(14, 30, 45, 0);
  for (const auto& from : kinds)
    for (const auto& to : kinds) {
      if (from.Kind == to.Kind) continue;
      for (const double value : {atHalfPastTwo, 0.0}) {
        const bool null = value == 0;
        SCOPED_TRACE(QStringLiteral("%1 to %2 and back, %3")
                         .arg(QLatin1String(from.Name), QLatin1String(to.Name),
                              null ? QStringLiteral("the null date") : QStringLiteral("5.3.2024 14:30:45"))
                         .toStdString());
        auto* kit = new TKitDateTimePicker(Form.get());
        kit->SetParent(Form.get());
        kit->SetBounds(80, 40, 220, 24);
        kit->SetKind(from.Kind);
        kit->SetFormat(QStringLiteral("dd/MM/yyyy"));
        kit->SetTimeFormat(QStringLiteral("HH:mm:ss"));
        kit->SetNullDateFormat(QStringLiteral("'-'"));
        kit->SetDateTime(value);
        Pump();
        QStringList events;
        kit->OnChange = [&](TObject*) { events << "OnChange"; };
        kit->OnTimeChange = [&](TObject*) { events << "OnTimeChange"; };
        const double before = kit->DateTime();
        const QString shown = kit->DisplayText();
        if (null) EXPECT_EQ(shown, QStringLiteral("-"));
        kit->SetKind(to.Kind);
        Pump();
        if (null) EXPECT_EQ(kit->DisplayText(), QStringLiteral("-")) << "switched";
        kit->SetKind(from.Kind);
        Pump();
        EXPECT_EQ(kit->DateTime(), before);
        EXPECT_EQ(kit->DisplayText(), shown) << "back";
        EXPECT_TRUE(events.isEmpty()) << events.join(',').toStdString();
        delete kit;
        Pump();
      }
    }
}
