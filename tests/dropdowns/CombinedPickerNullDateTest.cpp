// The combined date-time picker showing its null date: entering shows
// today; leaving goes back to the null date only when the person changed
// nothing, in the date part or in the embedded time picker.
#include <cmath>

#include "grid/interaction/KitDateTimePicker.h"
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
