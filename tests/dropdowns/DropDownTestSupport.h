#pragma once
// A form holding a drop-down edit "dd" and a plain edit "other", shown and
// active on the manual clock, and a record of the drop-down's events.

#include <gtest/gtest.h>

#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "dropdowns/KitDropDown.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/SysUtils.h"
#include "tests/harness/Harness.h"

namespace droptest {

class DropDownFormTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // Records every pop-up event of Edit into Events.
  void Record(TKitCustomDropDown* Edit);
  // A click on the drop-down button (press and release on it).
  void ClickButton(TKitCustomDropDown* Edit);
  // The centre of the edit's button on the screen.
  TPoint ButtonCentre(TKitCustomDropDown* Edit) const;
  TRect PopupRect(TKitCustomDropDown* Edit) const;

  std::unique_ptr<vcltest::TManualClock> Clock;
  std::unique_ptr<TForm> Form;
  TKitDropDown* Drop = nullptr;
  TEdit* Other = nullptr;
  QStringList Events;
};

// A handler that frees its control, at every call a gesture makes: Run is
// first played on a fresh control (from Prepare) to count how often the
// event Attach hands a handler to is raised; then once for each of those
// calls, on a fresh control, with that call freeing it. The control must
// be gone and the event raised no more after the free. Between runs the
// clock moves on a second (timers of the freed control would fire then).
// Answers the number of calls counted; Name names the runs in failures.
template <class TControlT>
int FreeAtEachCall(const QString& Name, vcltest::TManualClock* Clock, const std::function<TControlT*()>& Prepare,
                   const std::function<void(TControlT*, TNotifyEvent)>& Attach,
                   const std::function<void(TControlT*)>& Run) {
  auto settle = [Clock] {
    Clock->Advance(1000);
    vcltest::Pump();
  };
  int total = 0;
  {
    TControlT* c = Prepare();
    Attach(c, [&total](TObject*) { ++total; });
    Run(c);
    vcltest::Pump();
    delete c;
    settle();
  }
  for (int n = 1; n <= total; ++n) {
    SCOPED_TRACE(QStringLiteral("%1, freed at call %2 of %3").arg(Name).arg(n).arg(total).toStdString());
    TControlT* c = Prepare();
    const TComponentGuard alive(c);
    int calls = 0;
    Attach(c, [&calls, n, c](TObject*) {
      if (++calls == n) delete c;
    });
    Run(c);
    vcltest::Pump();
    EXPECT_FALSE(alive);
    EXPECT_EQ(calls, n);
    if (alive) delete c;
    settle();
  }
  return total;
}

// A cancelled pop-up gives back its text and its item together. D (shown
// and focused, on item Start) opens by F4, takes Keys, which move its list
// away from Start, and is cancelled by Escape: it is back on Start with its
// text, and the cancel tells that text once, with a change handler that
// reads the item of that text (ItemText(i) the text of item i, "" for
// none), not the row the person moved to.
template <class TDropT>
void ExpectCancelGivesBackTextWithItem(TDropT* D, int Start, const std::vector<WORD>& Keys,
                                       const std::function<QString(int)>& ItemText) {
  D->SetItemIndex(Start);
  const QString text = D->Text();
  QStringList told;
  D->OnChange = [&](TObject*) {
    const int i = D->ItemIndex();
    told << D->Text() + QStringLiteral(" / ") + (i >= 0 ? ItemText(i) : QString());
  };
  vcltest::Key(VK_F4);
  vcltest::Pump();
  ASSERT_TRUE(D->DroppedDown());
  for (const WORD key : Keys) vcltest::Key(key);
  vcltest::Pump();
  told.clear();
  vcltest::Key(VK_ESCAPE);
  vcltest::Pump();
  D->OnChange = nullptr;
  EXPECT_FALSE(D->DroppedDown());
  EXPECT_EQ(D->ItemIndex(), Start);
  EXPECT_EQ(D->Text().toStdString(), text.toStdString());
  EXPECT_EQ(told.join(QStringLiteral("; ")).toStdString(), (text + QStringLiteral(" / ") + text).toStdString());
}

// Pure colours as pixel probes read them (0xBBGGRR).
inline constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00, kYellow = 0x00FFFF;

// Where pictures of the tests go (created on first use).
QString PicturePath(const QString& Name);

// A shape of the locale's time: its separator, and the long and short
// formats of twelve or twenty-four hours (the walks over typed and paced
// times apply each in turn).
struct TTimeShape {
  QChar Separator;
  bool TwelveHours;
  QString Name() const {
    return QStringLiteral("[\"%1\", %2]")
        .arg(Separator)
        .arg(TwelveHours ? QStringLiteral("12 hours") : QStringLiteral("24 hours"));
  }
  void Apply() const {
    FormatSettings.TimeSeparator = Separator;
    FormatSettings.LongTimeFormat = TwelveHours ? QStringLiteral("h:nn:ss AMPM") : QStringLiteral("hh:nn:ss");
    FormatSettings.ShortTimeFormat = TwelveHours ? QStringLiteral("h:nn AMPM") : QStringLiteral("hh:nn");
    FormatSettings.TimeAMString = QStringLiteral("AM");
    FormatSettings.TimePMString = QStringLiteral("PM");
  }
};

}  // namespace droptest
