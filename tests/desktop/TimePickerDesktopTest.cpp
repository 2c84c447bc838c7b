// The time picker drop-down on a real X display (Xvfb with openbox), driven
// with real X input: the button opens the clock under the edit; dragging
// to the 2 o'clock mark sets the hour, a click on the AM/PM box turns it
// into the afternoon, dragging below the dial at 6 o'clock sets the
// minutes, and Enter writes 14:30:00 into the edit. A small form of its own
// (clockform/) reports where everything is. Screenshots of each step under
// <build>/tests/desktop/screenshots/<test>.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <cmath>
#include <iostream>

#include "tests/desktop/DesktopSupport.h"
#include "tests/support/PixelProbes.h"

using namespace desktoptest;

namespace {

class TimePickerDesktop : public TFormDesktopTest {
 protected:
  // Whether the form's edit takes typed digits (its editor enabled).
  virtual bool Typed() const { return false; }
  void SetUp() override {
    TFormStart start;
    if (Typed()) start.Environment.push_back({QStringLiteral("TALLOWFINCH_CLOCK_TYPED"), QStringLiteral("1")});
    start.Program = ClockFormProgram();
    start.StateVariable = QStringLiteral("TALLOWFINCH_CLOCK_STATE");
    start.Title = QStringLiteral("Clock test");
    start.StartTimeoutMs = kStartMs;
    start.Ready = [](const QJsonObject& s) { return RectOf(s.value(QStringLiteral("rect"))).isValid(); };
    StartForm(start);
  }
  // Waits until the clock shows Time and no hand is moving.
  bool WaitForClock(const char* Time) {
    return WaitFor([Time](const QJsonObject& s) {
      return s.value(QStringLiteral("clockTime")).toString() == QLatin1String(Time) &&
             !s.value(QStringLiteral("animating")).toBool();
    });
  }
  // The point at Minutes on the clock face (0 at 12 o'clock), Distance from
  // the centre, in screen coordinates.
  static QPoint OnFace(const QJsonObject& S, double Minutes, double Distance) {
    const QJsonArray c = S.value(QStringLiteral("centre")).toArray();
    const double a = Minutes * 6.0 * 3.14159265358979 / 180.0;
    return QPoint(c.at(0).toInt() + int(std::lround(std::sin(a) * Distance)),
                  c.at(1).toInt() - int(std::lround(std::cos(a) * Distance)));
  }
};

// The same form with the edit's editor enabled.
class TimePickerTypedDesktop : public TimePickerDesktop {
 protected:
  bool Typed() const override { return true; }
};

}  // namespace

TEST_F(TimePickerDesktop, TheClockIsDraggedToHalfPastTwoInTheAfternoon) {
  EXPECT_EQ(State().value(QStringLiteral("text")).toString(), QStringLiteral("00:00:00"));
  const QRect button = RectOf(State().value(QStringLiteral("button")));
  ASSERT_TRUE(button.isValid());
  ASSERT_TRUE(Display->Click(button.center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return s.value(QStringLiteral("droppedDown")).toBool() && RectOf(s.value(QStringLiteral("popup"))).isValid() &&
           !s.value(QStringLiteral("centre")).toArray().isEmpty();
  })) << "the pop-up did not open";
  QJsonObject s = State();
  const QRect edit = RectOf(s.value(QStringLiteral("rect")));
  const QRect popup = RectOf(s.value(QStringLiteral("popup")));
  EXPECT_EQ(popup.top(), edit.bottom());
  const double radius = s.value(QStringLiteral("radius")).toDouble();
  ASSERT_GT(radius, 40);
  QImage shot = Shot("open");
  // The dial shows: white ground beside the centre, a dark hand from the
  // centre up to 12 (both hands at 00:00).
  EXPECT_EQ(probe::Count(shot, probe::IsRgb(0xFFFFFF), QRect(OnFace(s, 45, radius / 2), QSize(6, 6))), 36);
  EXPECT_GT(
      probe::Count(shot, probe::NearTo(0xFF000000, 60), QRect(OnFace(s, 0, radius / 2) - QPoint(3, 3), QSize(7, 7))),
      4);

  // The hour: a drag from near the centre to the 2 o'clock mark.
  ASSERT_TRUE(Display->Drag(OnFace(s, 0, radius * 0.3), OnFace(s, 10, radius * 0.6)));
  ASSERT_TRUE(WaitForClock("02:00:00")) << State().value(QStringLiteral("clockTime")).toString().toStdString();
  EXPECT_EQ(State().value(QStringLiteral("text")).toString(), QStringLiteral("02:00:00"));
  Shot("hour-two");

  // The afternoon: a click on the AM/PM box.
  const QRect ampm = RectOf(s.value(QStringLiteral("ampm")));
  ASSERT_TRUE(ampm.isValid());
  ASSERT_TRUE(Display->Click(ampm.center()));
  ASSERT_TRUE(WaitForClock("14:00:00")) << State().value(QStringLiteral("clockTime")).toString().toStdString();
  Shot("afternoon");

  // The minutes: a drag to below the dial at 6 o'clock (outside the dial).
  ASSERT_TRUE(Display->Drag(OnFace(s, 0, radius * 0.5), OnFace(s, 30, radius + 6)));
  ASSERT_TRUE(WaitForClock("14:30:00")) << State().value(QStringLiteral("clockTime")).toString().toStdString();
  shot = Shot("half-past-two");
  // The minute hand now points down: dark pixels below the centre.
  s = State();
  EXPECT_GT(
      probe::Count(shot, probe::NearTo(0xFF000000, 60), QRect(OnFace(s, 30, radius / 2) - QPoint(3, 3), QSize(7, 7))),
      4);

  // Enter accepts: the edit reads 14:30:00 and the pop-up is gone.
  ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return !s.value(QStringLiteral("droppedDown")).toBool() &&
           s.value(QStringLiteral("text")).toString() == QStringLiteral("14:30:00");
  })) << "text: "
      << State().value(QStringLiteral("text")).toString().toStdString();
  Shot("accepted");
}

// In the closed edit with its editor enabled, at a person's pace: Up counts
// the part under the caret up and Down counts it down; digits type the
// time from the hours on.
TEST_F(TimePickerTypedDesktop, UpCountsUpAndDigitsTypeTheTime) {
  ASSERT_TRUE(State().value(QStringLiteral("editorEnabled")).toBool());
  ASSERT_EQ(State().value(QStringLiteral("text")).toString(), QStringLiteral("00:00:00"));
  if (!State().value(QStringLiteral("focused")).toBool()) ASSERT_TRUE(Display->Keys(QStringLiteral("Tab")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return s.value(QStringLiteral("focused")).toBool(); }));
  struct TStep {
    const char* Keys;
    const char* Text;
  };
  const TStep steps[] = {
      {"Home Up", "01:00:00"}, {"Up", "02:00:00"}, {"Down", "01:00:00"},
      {"End Up", "01:00:01"},  {"Down Down", "01:00:59"},
  };
  for (const TStep& st : steps) {
    SCOPED_TRACE(st.Keys);
    for (const QString& key : QString::fromLatin1(st.Keys).split(u' ')) {
      ASSERT_TRUE(Display->Keys(key));
      QThread::msleep(150);
    }
    EXPECT_TRUE(WaitFor([&](const QJsonObject& s) { return s.value(QStringLiteral("text")).toString() == QLatin1String(st.Text); }))
        << State().value(QStringLiteral("text")).toString().toStdString();
  }
  Shot("after-up-and-down");
  // The caret is at the end: the digits start at the hours.
  ASSERT_TRUE(Display->XDo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("180"), QStringLiteral("143005")}));
  EXPECT_TRUE(WaitFor([](const QJsonObject& s) { return s.value(QStringLiteral("text")).toString() == QStringLiteral("14:30:05"); }))
      << State().value(QStringLiteral("text")).toString().toStdString();
  Shot("typed-143005");
  // The clock opens on the typed time.
  const QRect button = RectOf(State().value(QStringLiteral("button")));
  ASSERT_TRUE(Display->Click(button.center()));
  EXPECT_TRUE(WaitForClock("14:30:05")) << State().value(QStringLiteral("clockTime")).toString().toStdString();
  Shot("clock-on-typed-time");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Escape")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return !s.value(QStringLiteral("droppedDown")).toBool(); }));
  EXPECT_EQ(State().value(QStringLiteral("text")).toString(), QStringLiteral("14:30:05"));
}

// With the editor disabled (the control as made), the edit acts as a
// button: Up still counts the hour up, but typed digits change nothing.
TEST_F(TimePickerDesktop, WithTheEditorDisabledDigitsTypeNothing) {
  ASSERT_FALSE(State().value(QStringLiteral("editorEnabled")).toBool());
  ASSERT_EQ(State().value(QStringLiteral("text")).toString(), QStringLiteral("00:00:00"));
  if (!State().value(QStringLiteral("focused")).toBool()) ASSERT_TRUE(Display->Keys(QStringLiteral("Tab")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return s.value(QStringLiteral("focused")).toBool(); }));
  ASSERT_TRUE(Display->Keys(QStringLiteral("Home")));
  QThread::msleep(150);
  ASSERT_TRUE(Display->Keys(QStringLiteral("Up")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return s.value(QStringLiteral("text")).toString() == QStringLiteral("01:00:00"); }))
      << State().value(QStringLiteral("text")).toString().toStdString();
  ASSERT_TRUE(Display->XDo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("180"), QStringLiteral("143005")}));
  // Time for the six digits to have arrived, then the text unchanged.
  QThread::msleep(600);
  Shot("digits-typed-while-disabled");
  EXPECT_EQ(State().value(QStringLiteral("text")).toString(), QStringLiteral("01:00:00"));
}

// Typed at a person's pace from the first place, the time typed is the
// time held: "2" over an afternoon hour starts the hour 20 (not 25, which is
// no hour), so "21" gives 21:00:00; a separator after one digit ends that
// part ("9:45" is 09:45:00); the separator after two digits is taken as
// read.
TEST_F(TimePickerTypedDesktop, TheTimeTypedIsTheTimeHeld) {
  ASSERT_TRUE(State().value(QStringLiteral("editorEnabled")).toBool());
  if (!State().value(QStringLiteral("focused")).toBool()) ASSERT_TRUE(Display->Keys(QStringLiteral("Tab")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return s.value(QStringLiteral("focused")).toBool(); }));
  struct TStep {
    const char* Typed;
    const char* Text;
    const char* Shot;
  };
  const TStep steps[] = {
      {"15", "15:00:00", "typed-15"},
      {"21", "21:00:00", "typed-21-over-15"},
      {"9:45", "09:45:00", "typed-9-45"},
      {"23:59:58", "23:59:58", "typed-23-59-58"},
  };
  for (const TStep& st : steps) {
    SCOPED_TRACE(st.Typed);
    ASSERT_TRUE(Display->Keys(QStringLiteral("Home")));
    QThread::msleep(150);
    ASSERT_TRUE(Display->XDo(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("180"), QString::fromLatin1(st.Typed)}));
    EXPECT_TRUE(WaitFor([&](const QJsonObject& s) {
      return s.value(QStringLiteral("text")).toString() == QLatin1String(st.Text);
    })) << State().value(QStringLiteral("text")).toString().toStdString();
    Shot(st.Shot);
  }
  // The clock opens on the typed time.
  const QRect button = RectOf(State().value(QStringLiteral("button")));
  ASSERT_TRUE(Display->Click(button.center()));
  EXPECT_TRUE(WaitForClock("23:59:58")) << State().value(QStringLiteral("clockTime")).toString().toStdString();
  Shot("clock-on-23-59-58");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Escape")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return !s.value(QStringLiteral("droppedDown")).toBool(); }));
}
