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
#include <functional>
#include <iostream>

#include "tests/desktop/DesktopSupport.h"
#include "tests/support/PixelProbes.h"

using namespace desktoptest;

namespace {

class TimePickerDesktop : public TFormDesktopTest {
 protected:
  // Whether the form's edit takes typed digits (its editor enabled).
  virtual bool Typed() const { return false; }
  // The pop-up's DropDownHeight (0: none set).
  virtual int DropDownHeight() const { return 0; }
  void SetUp() override {
    TFormStart start;
    if (Typed()) start.Environment.push_back({QStringLiteral("TALLOWFINCH_CLOCK_TYPED"), QStringLiteral("1")});
    if (DropDownHeight() > 0)
      start.Environment.push_back({QStringLiteral("TALLOWFINCH_CLOCK_HEIGHT"), QString::number(DropDownHeight())});
    start.Program = ClockFormProgram();
    start.StateVariable = QStringLiteral("TALLOWFINCH_CLOCK_STATE");
    start.Title = QStringLiteral("Clock test");
    start.StartTimeoutMs = kStartMs;
    start.Ready = [](const QJsonObject& s) { return RectOf(s.value(QStringLiteral("rect"))).isValid(); };
    StartForm(start);
  }
  // The pop-up opened by a click on the button and by Alt+Down has the
  // height DropDownHeight asks for, under the edit, and the clock in it
  // shows (its dial inside the pop-up); Escape closes it each time.
  void OpensAtItsHeight(int Height) {
    struct TOpening {
      const char* Name;
      std::function<bool()> Press;
    };
    const QRect button = RectOf(State().value(QStringLiteral("button")));
    ASSERT_TRUE(button.isValid());
    const TOpening openings[] = {
        {"click", [&] { return Display->Click(button.center()); }},
        {"alt-down", [&] { return Display->Keys(QStringLiteral("alt+Down")); }},
        {"click-again", [&] { return Display->Click(button.center() + QPoint(0, 2)); }},
    };
    for (const TOpening& o : openings) {
      SCOPED_TRACE(o.Name);
      ASSERT_TRUE(o.Press());
      // The final state: open, its clock laid out, no hand moving, the
      // pop-up at the height asked for.
      ASSERT_TRUE(WaitFor([Height](const QJsonObject& s) {
        return s.value(QStringLiteral("droppedDown")).toBool() && RectOf(s.value(QStringLiteral("popup"))).isValid() &&
               RectOf(s.value(QStringLiteral("dial"))).isValid() && !s.value(QStringLiteral("animating")).toBool() &&
               RectOf(s.value(QStringLiteral("popup"))).height() == Height;
      })) << "the pop-up: " << QJsonDocument(State()).toJson().toStdString();
      const QJsonObject s = State();
      const QRect edit = RectOf(s.value(QStringLiteral("rect")));
      const QRect popup = RectOf(s.value(QStringLiteral("popup")));
      const QRect dial = RectOf(s.value(QStringLiteral("dial")));
      EXPECT_EQ(popup.height(), Height);
      EXPECT_EQ(popup.top(), edit.bottom());
      EXPECT_TRUE(popup.contains(dial)) << "the dial lies outside the pop-up";
      const QImage shot = Shot((QStringLiteral("open-by-") + QLatin1String(o.Name)).toUtf8().constData());
      // The pop-up's last rows and the rows below it: the ground of the
      // pop-up inside, the form's outside.
      const QRgb inside = shot.pixel(popup.left() + 4, popup.bottom() - 2);
      const QRgb below = shot.pixel(popup.left() + 4, popup.bottom() + 3);
      EXPECT_NE(inside, below) << "the pop-up's edge is not where it reports";
      ASSERT_TRUE(Display->Keys(QStringLiteral("Escape")));
      ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return !s.value(QStringLiteral("droppedDown")).toBool(); }));
    }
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

// The same form with the pop-up's DropDownHeight set, taller and shorter
// than the clock's own.
class TimePickerTallDesktop : public TimePickerDesktop {
 protected:
  int DropDownHeight() const override { return 220; }
};
class TimePickerShortDesktop : public TimePickerDesktop {
 protected:
  int DropDownHeight() const override { return 130; }
};

}  // namespace

TEST_F(TimePickerTallDesktop, TheTallPopupHasItsDropDownHeightByClickAndByAltDown) { OpensAtItsHeight(220); }

TEST_F(TimePickerShortDesktop, TheShortPopupHasItsDropDownHeightByClickAndByAltDown) { OpensAtItsHeight(130); }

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

// In the closed edit with its editor enabled, at a person's pace: Down adds
// one to the part under the caret and Up takes one off (00 -> 23 for the
// hours, 00 -> 59 for the seconds); digits type the
// time from the hours on.
TEST_F(TimePickerTypedDesktop, UpAndDownStepThePartAndDigitsTypeTheTime) {
  ASSERT_TRUE(State().value(QStringLiteral("editorEnabled")).toBool());
  ASSERT_EQ(State().value(QStringLiteral("text")).toString(), QStringLiteral("00:00:00"));
  if (!State().value(QStringLiteral("focused")).toBool()) ASSERT_TRUE(Display->Keys(QStringLiteral("Tab")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return s.value(QStringLiteral("focused")).toBool(); }));
  struct TStep {
    const char* Keys;
    const char* Text;
  };
  const TStep steps[] = {
      {"Home Up", "23:00:00"}, {"Down", "00:00:00"},     {"Down Down", "02:00:00"},
      {"Up", "01:00:00"},      {"End Down", "01:00:01"}, {"Up Up", "01:00:59"},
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
// button: Down still adds an hour, but typed digits change nothing.
TEST_F(TimePickerDesktop, WithTheEditorDisabledDigitsTypeNothing) {
  ASSERT_FALSE(State().value(QStringLiteral("editorEnabled")).toBool());
  ASSERT_EQ(State().value(QStringLiteral("text")).toString(), QStringLiteral("00:00:00"));
  if (!State().value(QStringLiteral("focused")).toBool()) ASSERT_TRUE(Display->Keys(QStringLiteral("Tab")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return s.value(QStringLiteral("focused")).toBool(); }));
  ASSERT_TRUE(Display->Keys(QStringLiteral("Home")));
  QThread::msleep(150);
  ASSERT_TRUE(Display->Keys(QStringLiteral("Down")));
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
