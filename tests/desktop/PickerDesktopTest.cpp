// The date-time picker on a real X display (Xvfb with openbox), driven
// with real X input: a click gives it the focus, F4 opens its calendar, a
// click on a day takes that day and closes the calendar; Escape closes it
// and keeps the day it had. A small form of its own (pickerform/) reports
// where everything is. Screenshots of each step under
// <build>/tests/desktop/screenshots/<test>.

#include <gtest/gtest.h>

#include <unistd.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <csignal>
#include <iostream>

#include "tests/desktop/DesktopSupport.h"
#include "tests/support/PixelProbes.h"

using namespace desktoptest;

namespace {

class PickerDesktop : public TFormDesktopTest {
 protected:
  void SetUp() override {
    TFormStart start;
    start.Program = PickerFormProgram();
    start.StateVariable = QStringLiteral("TALLOWFINCH_PICKER_STATE");
    start.Title = QStringLiteral("Picker test");
    start.StartTimeoutMs = kStartMs;
    start.Ready = [](const QJsonObject& s) { return RectOf(Picker(s).value(QStringLiteral("rect"))).isValid(); };
    StartForm(start);
  }

  static QJsonObject Picker(const QJsonObject& State) { return State.value(QStringLiteral("picker")).toObject(); }
  // The screen once it stopped changing, kept as NN-Name.png.
  // Gives the picker the focus with a click on its first field.
  void FocusThePicker() {
    const QRect first = RectOf(Picker(State()).value(QStringLiteral("firstField")));
    ASSERT_TRUE(first.isValid());
    ASSERT_TRUE(Display->Click(first.center()));
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
      return Picker(s).value(QStringLiteral("focused")).toBool() &&
             Picker(s).value(QStringLiteral("field")).toInt() == 0;
    }));
  }
  void OpenWithF4() {
    ASSERT_TRUE(Display->Keys(QStringLiteral("F4")));
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
      return Picker(s).value(QStringLiteral("droppedDown")).toBool() &&
             RectOf(s.value(QStringLiteral("calendar")).toObject().value(QStringLiteral("rect"))).isValid();
    })) << "F4 did not open the calendar";
  }
};

TEST_F(PickerDesktop, F4OpensTheCalendarAndAClickOnADaySetsTheDate) {
  ASSERT_NO_FATAL_FAILURE(FocusThePicker());
  ASSERT_NO_FATAL_FAILURE(OpenWithF4());
  QJsonObject s = State();
  const QRect picker = RectOf(Picker(s).value(QStringLiteral("rect")));
  const QRect calendar = RectOf(s.value(QStringLiteral("calendar")).toObject().value(QStringLiteral("rect")));
  // The calendar hangs below the picker, on its left edge.
  EXPECT_EQ(calendar.top(), picker.bottom() + 1);
  EXPECT_EQ(calendar.left(), picker.left());
  const QImage open = Shot("calendar-open");
  // The calendar is on the screen: its area is not the form's plain face.
  EXPECT_GT(probe::DistinctColors(open, calendar), 10);
  EXPECT_EQ(Picker(s).value(QStringLiteral("events")).toArray(), QJsonArray{QStringLiteral("dropdown")});

  const QRect day = RectOf(s.value(QStringLiteral("calendar"))
                               .toObject()
                               .value(QStringLiteral("days"))
                               .toObject()
                               .value(QStringLiteral("2024-03-21")));
  ASSERT_TRUE(day.isValid()) << "the 21st is not shown";
  ASSERT_TRUE(Display->Click(day.center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return Picker(s).value(QStringLiteral("date")).toString() == QLatin1String("3/21/2024") &&
           !Picker(s).value(QStringLiteral("droppedDown")).toBool();
  })) << "date "
      << Picker(State()).value(QStringLiteral("date")).toString().toStdString();
  s = State();
  // Shown in the locale's short date format, as the grid writes dates.
  EXPECT_EQ(Picker(s).value(QStringLiteral("text")).toString(), QStringLiteral("3/21/2024"));
  EXPECT_EQ(Picker(s).value(QStringLiteral("events")).toArray(),
            (QJsonArray{QStringLiteral("dropdown"), QStringLiteral("change 3/21/2024"), QStringLiteral("closeup")}));
  EXPECT_TRUE(Picker(s).value(QStringLiteral("focused")).toBool()) << "the picker keeps the focus";
  EXPECT_FALSE(s.contains(QStringLiteral("calendar")));
  const QImage picked = Shot("day-picked");
  // The calendar's place shows the form's face again (right of the spin
  // edit, which the calendar covered).
  const QRect updown = RectOf(s.value(QStringLiteral("spin")).toObject().value(QStringLiteral("updown")));
  const QRect window = RectOf(s.value(QStringLiteral("window")));
  const QRect freed(QPoint(updown.right() + 5, picker.bottom() + 5),
                    QPoint(calendar.right(), std::min(calendar.bottom(), window.bottom() - 10)));
  ASSERT_GT(freed.width(), 50);
  EXPECT_EQ(probe::DistinctColors(picked, freed), 1);

  // The keyboard goes on working: Right moves to the day, Up steps it.
  ASSERT_TRUE(Display->Keys(QStringLiteral("Right Up")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return Picker(s).value(QStringLiteral("text")).toString() == QLatin1String("3/22/2024");
  })) << Picker(State()).value(QStringLiteral("text")).toString().toStdString();
  Shot("month-stepped");
}

TEST_F(PickerDesktop, EscapeClosesTheCalendarAndKeepsTheDateItHad) {
  ASSERT_NO_FATAL_FAILURE(FocusThePicker());
  ASSERT_NO_FATAL_FAILURE(OpenWithF4());
  // Arrows move the selection in the calendar and the picker follows.
  ASSERT_TRUE(Display->Keys(QStringLiteral("Right Right Down")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return Picker(s).value(QStringLiteral("date")).toString() == QLatin1String("3/14/2024");
  })) << Picker(State()).value(QStringLiteral("date")).toString().toStdString();
  Shot("moved-in-the-calendar");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Escape")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return !Picker(s).value(QStringLiteral("droppedDown")).toBool() &&
           Picker(s).value(QStringLiteral("date")).toString() == QLatin1String("3/5/2024");
  }));
  EXPECT_TRUE(Picker(State()).value(QStringLiteral("focused")).toBool());
  Shot("escaped");
  // A click outside the open calendar closes it too, keeping the day.
  ASSERT_NO_FATAL_FAILURE(OpenWithF4());
  ASSERT_TRUE(Display->Keys(QStringLiteral("Right")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return Picker(s).value(QStringLiteral("date")).toString() == QLatin1String("3/6/2024");
  }));
  const QRect window = RectOf(State().value(QStringLiteral("window")));
  ASSERT_TRUE(Display->Click(QPoint(window.right() - 20, window.top() + 20)));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return !Picker(s).value(QStringLiteral("droppedDown")).toBool() &&
           Picker(s).value(QStringLiteral("date")).toString() == QLatin1String("3/6/2024");
  }));
  Shot("closed-by-a-click-outside");
}

TEST_F(PickerDesktop, TheSpinEditStepsWithItsButtonsAndKeys) {
  const QJsonObject spin = State().value(QStringLiteral("spin")).toObject();
  const QRect up = RectOf(spin.value(QStringLiteral("updown")));
  ASSERT_TRUE(up.isValid());
  ASSERT_TRUE(Display->Click(QPoint(up.center().x(), up.top() + 4)));
  ASSERT_TRUE(Display->Click(QPoint(up.center().x(), up.top() + 4)));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return s.value(QStringLiteral("spin")).toObject().value(QStringLiteral("text")).toString() == QLatin1String("2");
  })) << State().value(QStringLiteral("spin")).toObject().value(QStringLiteral("text")).toString().toStdString();
  // The arrow keys in the edit step it too.
  ASSERT_TRUE(Display->Click(RectOf(spin.value(QStringLiteral("rect"))).center()));
  ASSERT_TRUE(Display->Keys(QStringLiteral("Up Up Up Down")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return s.value(QStringLiteral("spin")).toObject().value(QStringLiteral("text")).toString() == QLatin1String("4");
  })) << State().value(QStringLiteral("spin")).toObject().value(QStringLiteral("text")).toString().toStdString();
  Shot("spin-edit-stepped");
}

// The spin edit (an edit with an up-down) takes digits and refuses the
// letters typed between them; Up steps the number typed.
TEST_F(PickerDesktop, TheSpinEditTakesOnlyWhatANumberHolds) {
  const QJsonObject spin = State().value(QStringLiteral("spin")).toObject();
  ASSERT_TRUE(Display->Click(RectOf(spin.value(QStringLiteral("rect"))).center()));
  ASSERT_TRUE(Display->Keys(QStringLiteral("ctrl+a")));
  ASSERT_TRUE(Display->Type(QStringLiteral("4a2b")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return s.value(QStringLiteral("spin")).toObject().value(QStringLiteral("text")).toString() == QLatin1String("42");
  })) << State().value(QStringLiteral("spin")).toObject().value(QStringLiteral("text")).toString().toStdString();
  Shot("digits-only");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Up")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return s.value(QStringLiteral("spin")).toObject().value(QStringLiteral("text")).toString() == QLatin1String("43");
  })) << State().value(QStringLiteral("spin")).toObject().value(QStringLiteral("text")).toString().toStdString();
  Shot("stepped");
}

// A whole date typed with its separators (the locale's order: month, day,
// year), at a person's pace: the separator, or a full field, moves on to
// the next field; a day the month does not have is refused and the date
// stays as it was.
TEST_F(PickerDesktop, AWholeDateTypedWithItsSeparatorsIsTheDate) {
  ASSERT_NO_FATAL_FAILURE(FocusThePicker());
  struct TStep {
    const char* Typed;
    const char* Name;
    const char* Text;
  };
  const TStep steps[] = {
      {"4/15/2025", "whole-date", "4/15/2025"},
      {"03/01/2025", "the-first-of-march", "3/1/2025"},
      {"2/15/2025", "the-fifteenth-of-february", "2/15/2025"},
      // February has no 31st: the day is refused, the fifteenth stays.
      {"2/31", "a-day-february-does-not-have", "2/15/2025"},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    // Each whole date from the first field.
    if (QByteArray(step.Typed).size() > 2) ASSERT_TRUE(Display->Keys(QStringLiteral("Home")));
    ASSERT_TRUE(Display->Type(QString::fromLatin1(step.Typed)));
    ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
      return Picker(s).value(QStringLiteral("text")).toString() == QLatin1String(step.Text);
    })) << Picker(State()).value(QStringLiteral("text")).toString().toStdString();
    Shot(step.Name);
  }
}

}  // namespace
