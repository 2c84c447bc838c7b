// The drop-down editors on a real X display (Xvfb with openbox), driven
// with real X input: a click on the button opens the pop-up under the edit
// (above it near the bottom of the screen), a pick in the item selector
// sets the text and closes it, a click outside closes it and keeps the
// text, and a numeric drop-down refuses a typed letter. A small form of its
// own (dropdownform/) reports where everything is. Screenshots of each
// step under <build>/tests/desktop/screenshots/<test>.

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

class DropDownDesktop : public TFormDesktopTest {
 protected:
  void SetUp() override {
    TFormStart start;
    start.Program = DropDownFormProgram();
    start.StateVariable = QStringLiteral("TALLOWFINCH_DROPDOWN_STATE");
    start.Title = QStringLiteral("Drop-down test");
    // The form's bottom drop-down ends some 40 pixels above the screen's bottom.
    start.Environment.emplace_back(QStringLiteral("TALLOWFINCH_DROPDOWN_FORM_POS"), QStringLiteral("100,440"));
    start.StartTimeoutMs = kStartMs;
    start.Ready = [](const QJsonObject& s) { return RectOf(Edit(s, "top").value("rect")).isValid(); };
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
             RectOf(Edit(s, Name).value(QStringLiteral("popup"))).isValid() &&
             !Edit(s, Name).value(QStringLiteral("items")).toObject().isEmpty();
    })) << Name << " did not open";
  }
};

}  // namespace

TEST_F(DropDownDesktop, PopupUnderTheEditAPickSetsTheTextAClickOutsideCloses) {
  ASSERT_NO_FATAL_FAILURE(OpenByButton("top"));
  QJsonObject s = State();
  const QRect edit = RectOf(Edit(s, "top").value(QStringLiteral("rect")));
  const QRect popup = RectOf(Edit(s, "top").value(QStringLiteral("popup")));
  // Under the edit, its left edge at the edit's.
  EXPECT_EQ(popup.top(), edit.bottom());
  EXPECT_EQ(popup.left(), edit.left());
  QImage shot = Shot("top-open");
  // The pop-up shows on the screen: its border (black) and the red box of
  // the first item.
  const QRect red = RectOf(Edit(s, "top").value(QStringLiteral("items")).toObject().value(QStringLiteral("Red")));
  ASSERT_TRUE(red.isValid());
  EXPECT_GT(probe::Count(shot, probe::IsRgb(0xFF0000), red), 50);

  // A click on "Blue" sets the text and closes the pop-up.
  const QRect blue = RectOf(Edit(s, "top").value(QStringLiteral("items")).toObject().value(QStringLiteral("Blue")));
  ASSERT_TRUE(blue.isValid());
  ASSERT_TRUE(Display->Click(blue.center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return !Edit(s, "top").value(QStringLiteral("droppedDown")).toBool() &&
           Edit(s, "top").value(QStringLiteral("text")).toString() == QStringLiteral("Blue");
  })) << "the pick did not reach the edit";
  Shot("top-picked");

  // Open again; a click outside (on the form's empty area) closes it and
  // keeps the text.
  ASSERT_NO_FATAL_FAILURE(OpenByButton("top"));
  const QRect window = RectOf(State().value(QStringLiteral("window")));
  ASSERT_TRUE(Display->Click(QPoint(window.right() - 20, window.center().y())));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return !Edit(s, "top").value(QStringLiteral("droppedDown")).toBool(); }))
      << "a click outside did not close the pop-up";
  EXPECT_EQ(Edit(State(), "top").value(QStringLiteral("text")).toString(), QStringLiteral("Blue"));
  shot = Shot("top-closed-by-click-outside");
  EXPECT_EQ(probe::Count(shot, probe::IsRgb(0xFF0000), red), 0);
}

TEST_F(DropDownDesktop, NearTheBottomOfTheScreenThePopupOpensAbove) {
  ASSERT_NO_FATAL_FAILURE(OpenByButton("bottom"));
  const QJsonObject s = State();
  const QRect edit = RectOf(Edit(s, "bottom").value(QStringLiteral("rect")));
  const QRect popup = RectOf(Edit(s, "bottom").value(QStringLiteral("popup")));
  EXPECT_EQ(popup.bottom() + 1, edit.top());
  EXPECT_GE(popup.top(), 0);
  const QImage shot = Shot("bottom-open-above");
  const QRect yellow =
      RectOf(Edit(s, "bottom").value(QStringLiteral("items")).toObject().value(QStringLiteral("Yellow")));
  EXPECT_GT(probe::Count(shot, probe::IsRgb(0xFFFF00), yellow), 50);
  ASSERT_TRUE(Display->Keys(QStringLiteral("Escape")));
  ASSERT_TRUE(
      WaitFor([](const QJsonObject& s) { return !Edit(s, "bottom").value(QStringLiteral("droppedDown")).toBool(); }));
}

TEST_F(DropDownDesktop, ANumericDropDownRefusesALetter) {
  const QRect number = RectOf(Edit(State(), "number").value(QStringLiteral("rect")));
  ASSERT_TRUE(Display->Click(QPoint(number.left() + 30, number.center().y())));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Edit(s, "number").value(QStringLiteral("focused")).toBool(); }));
  ASSERT_TRUE(Display->Keys(QStringLiteral("ctrl+a")));
  ASSERT_TRUE(Display->Type(QStringLiteral("12a3")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return Edit(s, "number").value(QStringLiteral("text")).toString() == QStringLiteral("123");
  })) << "text: " << Edit(State(), "number").value(QStringLiteral("text")).toString().toStdString();
  Shot("number-typed");
}

// The pop-up's size grip dragged with the mouse up and left to its corner: the
// pop-up stops at its least size (80 x 50) and stays open; dragged out
// again it grows with the mouse.
TEST_F(DropDownDesktop, TheSizeGripStopsThePopupAtItsLeastSize) {
  ASSERT_NO_FATAL_FAILURE(OpenByButton("top"));
  QJsonObject s = State();
  const QRect popup = RectOf(Edit(s, "top").value(QStringLiteral("popup")));
  const QRect footer = RectOf(Edit(s, "top").value(QStringLiteral("footer")));
  ASSERT_TRUE(footer.isValid()) << "no footer with a size grip";
  Shot("grip-before");
  const QPoint grip(footer.right() - 4, footer.bottom() - 4);
  // To a few pixels inside the pop-up's top-left corner (on the screen).
  ASSERT_TRUE(Display->Drag(grip, popup.topLeft() + QPoint(10, 10), 8));
  // The drag's motions reach the pop-up one by one: wait for the last of
  // them rather than for the first size that differs.
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
    const QRect r = RectOf(Edit(s, "top").value(QStringLiteral("popup")));
    return r.isValid() && r.size() == QSize(80, 50);
  })) << "size after the drag: " << RectOf(Edit(State(), "top").value(QStringLiteral("popup"))).width() << "x"
      << RectOf(Edit(State(), "top").value(QStringLiteral("popup"))).height();
  s = State();
  QRect small = RectOf(Edit(s, "top").value(QStringLiteral("popup")));
  Shot("grip-dragged-past-the-least-size");
  EXPECT_EQ(small.size(), QSize(80, 50));
  EXPECT_EQ(small.topLeft(), popup.topLeft());
  EXPECT_TRUE(Edit(s, "top").value(QStringLiteral("droppedDown")).toBool());
  // Out again from where the grip now is.
  const QRect smallFooter = RectOf(Edit(s, "top").value(QStringLiteral("footer")));
  ASSERT_TRUE(smallFooter.isValid());
  const QPoint from(smallFooter.right() - 4, smallFooter.bottom() - 4);
  ASSERT_TRUE(Display->Drag(from, from + QPoint(60, 40), 6));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
    return RectOf(Edit(s, "top").value(QStringLiteral("popup"))).size() == QSize(140, 90);
  })) << "size: " << RectOf(Edit(State(), "top").value(QStringLiteral("popup"))).width() << "x"
      << RectOf(Edit(State(), "top").value(QStringLiteral("popup"))).height();
  Shot("grip-dragged-out-again");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Escape")));
}

// The colour picker drop-down opened by Alt+Down and by F4 with real keys:
// Down twice moves the list's selection two colours on (drawn: the row's
// look changes), and Return takes the colour and closes the list.
TEST_F(DropDownDesktop, TheColourListTakesItsKeysWhenOpenedByKeys) {
  const QRect edit = RectOf(Edit(State(), "colour").value(QStringLiteral("rect")));
  ASSERT_TRUE(edit.isValid());
  ASSERT_TRUE(Display->Click(QPoint(edit.left() + 30, edit.center().y())));
  // A click on the edit of a picker without editor opens the list: Escape
  // closes it again, the focus on the edit.
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return Edit(s, "colour").value(QStringLiteral("focused")).toBool() ||
           Edit(s, "colour").value(QStringLiteral("droppedDown")).toBool();
  }));
  if (Edit(State(), "colour").value(QStringLiteral("droppedDown")).toBool()) {
    ASSERT_TRUE(Display->Keys(QStringLiteral("Escape")));
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return !Edit(s, "colour").value(QStringLiteral("droppedDown")).toBool(); }));
  }
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Edit(s, "colour").value(QStringLiteral("focused")).toBool(); }));
  int shot = 0;
  for (const char* opening : {"alt+Down", "F4"}) {
    SCOPED_TRACE(opening);
    const int start = Edit(State(), "colour").value(QStringLiteral("itemIndex")).toInt();
    ASSERT_TRUE(Display->Keys(QString::fromLatin1(opening)));
    ASSERT_TRUE(WaitFor([start](const QJsonObject& s) {
      return Edit(s, "colour").value(QStringLiteral("droppedDown")).toBool() &&
             Edit(s, "colour").value(QStringLiteral("listIndex")).toInt(-9) == start;
    })) << QJsonDocument(Edit(State(), "colour")).toJson(QJsonDocument::Compact).toStdString();
    const QImage opened = Shot(QStringLiteral("colour-opened-%1").arg(++shot).toLatin1().constData());
    const QRect target = [&] {
      // The row two colours on: the row of the start moved down by its height.
      const QRect r = RectOf(Edit(State(), "colour").value(QStringLiteral("listItem")));
      return r.translated(0, 2 * r.height());
    }();
    ASSERT_TRUE(Display->Keys(QStringLiteral("Down")));
    ASSERT_TRUE(Display->Keys(QStringLiteral("Down")));
    const bool moved = WaitFor([start](const QJsonObject& s) {
      return Edit(s, "colour").value(QStringLiteral("listIndex")).toInt(-9) == start + 2;
    });
    const QImage after = Shot(QStringLiteral("colour-down-down-%1").arg(shot).toLatin1().constData());
    EXPECT_TRUE(moved) << QJsonDocument(Edit(State(), "colour")).toJson(QJsonDocument::Compact).toStdString();
    // The row moved to is drawn otherwise than before (the highlight).
    EXPECT_NE(opened.copy(target), after.copy(target)) << "the row moved to looks as before";
    ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return !Edit(s, "colour").value(QStringLiteral("droppedDown")).toBool(); }));
    Shot(QStringLiteral("colour-return-%1").arg(shot).toLatin1().constData());
    EXPECT_EQ(Edit(State(), "colour").value(QStringLiteral("itemIndex")).toInt(), start + 2);
  }
}
