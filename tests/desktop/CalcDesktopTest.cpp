// The calculator and colour picker drop-downs on a real X display (Xvfb
// with openbox), driven with real X input: the calculator computes
// 12.5 x 4 = by clicks on its keypad and by keys typed into its edit and
// shows 50.00; a click on a cell of the colour cube picks its colour and
// closes the pop-up. A small form of its own (calcform/) reports where
// everything is. Screenshots of each step under
// <build>/tests/desktop/screenshots/<test>.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <iostream>

#include "tests/desktop/DesktopSupport.h"
#include "tests/support/PixelProbes.h"

using namespace desktoptest;

namespace {

class CalcDesktop : public TFormDesktopTest {
 protected:
  void SetUp() override {
    TFormStart start;
    start.Program = CalcFormProgram();
    start.StateVariable = QStringLiteral("TALLOWFINCH_CALC_STATE");
    start.Title = QStringLiteral("Calculator test");
    start.StartTimeoutMs = kStartMs;
    start.Ready = [](const QJsonObject& s) { return RectOf(Edit(s, "calc").value("rect")).isValid(); };
    StartForm(start);
  }

  static QJsonObject Edit(const QJsonObject& State, const char* Name) {
    return State.value(QLatin1String(Name)).toObject();
  }
  // A real click on the drop-down button of Name; waits for the pop-up.
  void OpenByButton(const char* Name) {
    const QRect button = RectOf(Edit(State(), Name).value(QStringLiteral("button")));
    ASSERT_TRUE(button.isValid());
    ASSERT_TRUE(Display->Click(button.center()));
    ASSERT_TRUE(WaitFor([Name](const QJsonObject& s) {
      return Edit(s, Name).value(QStringLiteral("droppedDown")).toBool() &&
             RectOf(Edit(s, Name).value(QStringLiteral("popup"))).isValid();
    })) << Name
        << " did not open";
  }
  QString CalcText() const { return Edit(State(), "calc").value(QStringLiteral("text")).toString(); }
};

}  // namespace

TEST_F(CalcDesktop, TheKeypadComputesByClicks) {
  ASSERT_NO_FATAL_FAILURE(OpenByButton("calc"));
  ASSERT_TRUE(WaitFor(
      [](const QJsonObject& s) { return !Edit(s, "calc").value(QStringLiteral("keys")).toObject().isEmpty(); }));
  const QJsonObject keys = Edit(State(), "calc").value(QStringLiteral("keys")).toObject();
  Shot("keypad-open");
  const char* sequence[] = {"1", "2", ".", "5", "*", "4", "="};
  for (const char* k : sequence) {
    const QRect r = RectOf(keys.value(QLatin1String(k)));
    ASSERT_TRUE(r.isValid()) << k;
    ASSERT_TRUE(Display->Click(r.center())) << k;
  }
  ASSERT_TRUE(WaitFor([this](const QJsonObject&) { return CalcText() == QStringLiteral("50.00"); }))
      << "text: " << CalcText().toStdString();
  const QImage shot = Shot("keypad-computed");
  // The keypad is on the screen: the "=" button's face is not the form's grey.
  const QRect eq = RectOf(keys.value(QStringLiteral("=")));
  EXPECT_GT(probe::DistinctColors(shot, eq), 4);
  // Enter closes the keypad and keeps the result.
  ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
  ASSERT_TRUE(
      WaitFor([](const QJsonObject& s) { return !Edit(s, "calc").value(QStringLiteral("droppedDown")).toBool(); }));
  EXPECT_EQ(CalcText(), QStringLiteral("50.00"));
  Shot("keypad-closed");
}

TEST_F(CalcDesktop, TheEditComputesTypedKeys) {
  const QRect calc = RectOf(Edit(State(), "calc").value(QStringLiteral("rect")));
  ASSERT_TRUE(Display->Click(QPoint(calc.left() + 30, calc.center().y())));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Edit(s, "calc").value(QStringLiteral("focused")).toBool(); }));
  ASSERT_TRUE(Display->Keys(QStringLiteral("ctrl+a")));
  ASSERT_TRUE(Display->Type(QStringLiteral("12.5*4=")));
  ASSERT_TRUE(WaitFor([this](const QJsonObject&) { return CalcText() == QStringLiteral("50.00"); }))
      << "text: " << CalcText().toStdString();
  Shot("typed-computed");
}

TEST_F(CalcDesktop, AColourIsPickedFromTheCube) {
  ASSERT_NO_FATAL_FAILURE(OpenByButton("colour"));
  ASSERT_TRUE(
      WaitFor([](const QJsonObject& s) { return RectOf(Edit(s, "colour").value(QStringLiteral("cube"))).isValid(); }));
  const QRect cube = RectOf(Edit(State(), "colour").value(QStringLiteral("cube")));
  QImage shot = Shot("cube-open");
  // Cell 1 (top-left of the honeycomb) is 0x663300 (blue 0x66, green 0x33).
  const QPoint cell1 = cube.topLeft() + QPoint(55, 20);
  EXPECT_EQ(probe::At(shot, cell1.x(), cell1.y()) & 0xFFFFFF, qRgb(0x00, 0x33, 0x66) & 0xFFFFFF);
  ASSERT_TRUE(Display->Click(cell1));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return !Edit(s, "colour").value(QStringLiteral("droppedDown")).toBool() &&
           Edit(s, "colour").value(QStringLiteral("color")).toInteger() == 0x663300;
  })) << "the pick did not reach the picker";
  EXPECT_EQ(Edit(State(), "colour").value(QStringLiteral("text")).toString(), QStringLiteral("#003366"));
  shot = Shot("cube-picked");
  // The picker's edit shows the colour box.
  const QRect edit = RectOf(Edit(State(), "colour").value(QStringLiteral("rect")));
  EXPECT_GT(probe::Count(shot, probe::IsBgr(0x663300), edit), 50);
}

// Right after a colour is picked from the cube with the mouse, a click on
// the calculator's edit goes there: the edit takes the focus, and a second
// click on its button opens its keypad. After a pick with the keys the
// same.
TEST_F(CalcDesktop, AClickRightAfterAPickFromTheCubeGoesWhereItWasAimed) {
  for (bool byMouse : {true, false}) {
    SCOPED_TRACE(byMouse ? "picked with the mouse" : "picked with the keys");
    ASSERT_NO_FATAL_FAILURE(OpenByButton("colour"));
    ASSERT_TRUE(WaitFor(
        [](const QJsonObject& s) { return RectOf(Edit(s, "colour").value(QStringLiteral("cube"))).isValid(); }));
    const QRect cube = RectOf(Edit(State(), "colour").value(QStringLiteral("cube")));
    const qint64 before = Edit(State(), "colour").value(QStringLiteral("color")).toInteger();
    if (byMouse) {
      ASSERT_TRUE(Display->Click(cube.topLeft() + QPoint(55, 20)));
    } else {
      ASSERT_TRUE(Display->Keys(QStringLiteral("Right Return")));
    }
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return !Edit(s, "colour").value(QStringLiteral("droppedDown")).toBool(); }));
    if (byMouse) EXPECT_NE(Edit(State(), "colour").value(QStringLiteral("color")).toInteger(), before);
    Shot(byMouse ? "picked-by-mouse" : "picked-by-keys");
    // At once, a click into the calculator's edit.
    const QRect calc = RectOf(Edit(State(), "calc").value(QStringLiteral("rect")));
    ASSERT_TRUE(Display->Click(QPoint(calc.left() + 20, calc.center().y())));
    EXPECT_TRUE(WaitFor([](const QJsonObject& s) { return Edit(s, "calc").value(QStringLiteral("focused")).toBool(); }))
        << "the first click after the pick did not reach the calculator";
    Shot(byMouse ? "clicked-after-mouse-pick" : "clicked-after-key-pick");
    ASSERT_NO_FATAL_FAILURE(OpenByButton("calc"));
    ASSERT_TRUE(Display->Keys(QStringLiteral("Escape")));
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return !Edit(s, "calc").value(QStringLiteral("droppedDown")).toBool(); }));
  }
}
