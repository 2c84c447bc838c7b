// The multi-column drop-down on a real X display (Xvfb with openbox), driven
// with real X input: typing completes from the city column, F4 opens the
// table on the completed item, Down and Return pick the next one, a click on
// a row picks it, and typing into the open table looks up a city. A small
// form of its own (multiform/) reports where everything is. Screenshots of
// each step under <build>/tests/desktop/screenshots/<test>.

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

// An array as compact JSON, for comparisons that print what they compare.
std::string ArrayText(const QJsonArray& A) { return QJsonDocument(A).toJson(QJsonDocument::Compact).toStdString(); }

}  // namespace

namespace {

class MultiColumnDesktop : public TFormDesktopTest {
 protected:
  void SetUp() override { Start({}); }
  void Start(const QStringList& Arguments) {
    TFormStart start;
    start.Arguments = Arguments;
    start.Program = MultiFormProgram();
    start.StateVariable = QStringLiteral("TALLOWFINCH_MULTI_STATE");
    start.Title = QStringLiteral("Multi-column test");
    start.StartTimeoutMs = kStartMs;
    start.Ready = [](const QJsonObject& s) { return RectOf(Cities(s).value(QStringLiteral("rect"))).isValid(); };
    StartForm(start);
  }

  static QJsonObject Cities(const QJsonObject& State) { return State.value(QStringLiteral("cities")).toObject(); }
  static QString Text(const QJsonObject& State) { return Cities(State).value(QStringLiteral("text")).toString(); }
  static bool Open(const QJsonObject& State) { return Cities(State).value(QStringLiteral("droppedDown")).toBool(); }
  static int Index(const QJsonObject& State) { return Cities(State).value(QStringLiteral("itemIndex")).toInt(); }
  static QRect ItemRect(const QJsonObject& State, int Index) {
    return RectOf(Cities(State).value(QStringLiteral("items")).toArray().at(Index));
  }
  std::string Now() const { return QJsonDocument(Cities(State())).toJson(QJsonDocument::Compact).toStdString(); }
};

// The same form, the drop-down starting with a text that is none of its
// items.
class MultiColumnNoItemDesktop : public MultiColumnDesktop {
 protected:
  void SetUp() override { Start({QStringLiteral("--text=Zurich")}); }
};

}  // namespace

TEST_F(MultiColumnDesktop, TypingLooksUpAndTheKeysAndAClickPick) {
  // A click in the edit gives it the focus; typing m u completes Munich.
  const QRect edit = RectOf(Cities(State()).value(QStringLiteral("rect")));
  ASSERT_TRUE(Display->Click(QPoint(edit.left() + 30, edit.center().y())));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Cities(s).value(QStringLiteral("focused")).toBool(); }));
  ASSERT_TRUE(Display->Type(QStringLiteral("mu")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return Text(s) == QStringLiteral("munich") && Index(s) == 2 &&
           Cities(s).value(QStringLiteral("selLength")).toInt() == 4;
  })) << Now();
  Shot("typed-mu");

  // F4 opens the table with Munich's row current.
  ASSERT_TRUE(Display->Keys(QStringLiteral("F4")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return Open(s) && Cities(s).value(QStringLiteral("row")).toInt() == 3 && ItemRect(s, 5).isValid();
  })) << Now();
  QJsonObject s = State();
  const QRect popup = RectOf(Cities(s).value(QStringLiteral("popup")));
  EXPECT_EQ(popup.top(), edit.bottom());  // directly under the edit, on its last line
  QImage shot = Shot("open-on-munich");
  // The current row stands out from a plain one (the selection's blue).
  const QRect munich = ItemRect(s, 2).adjusted(3, 3, -3, -3);
  const QRect madrid = ItemRect(s, 0).adjusted(3, 3, -3, -3);
  EXPECT_FALSE(probe::Near(probe::Legibility(shot, munich, 60).Ground, probe::Legibility(shot, madrid, 60).Ground, 6));
  EXPECT_GT(probe::Legibility(shot, munich, 60).Ink, 10);

  // Down moves to Oslo at once; Return picks it and closes.
  ASSERT_TRUE(Display->Keys(QStringLiteral("Down")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Open(s) && Text(s) == QStringLiteral("Oslo"); })) << Now();
  ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return !Open(s) && Text(s) == QStringLiteral("Oslo") && Index(s) == 3 &&
           Cities(s).value(QStringLiteral("picks")).toArray().contains(QStringLiteral("Oslo"));
  })) << Now();
  Shot("picked-oslo-by-keys");

  // The button opens it again; a click on Porto's row picks Porto.
  const QRect button = RectOf(Cities(State()).value(QStringLiteral("button")));
  ASSERT_TRUE(Display->Click(button.center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Open(s) && ItemRect(s, 4).isValid(); })) << Now();
  s = State();
  Shot("open-by-button");
  ASSERT_TRUE(Display->Click(ItemRect(s, 4).center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return !Open(s) && Text(s) == QStringLiteral("Porto") && Index(s) == 4 &&
           Cities(s).value(QStringLiteral("picks")).toArray().contains(QStringLiteral("Porto"));
  })) << Now();
  shot = Shot("picked-porto-by-click");

  // Typing into the open table looks a city up: r finds Rome.
  ASSERT_TRUE(Display->Keys(QStringLiteral("F4")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Open(s); })) << Now();
  ASSERT_TRUE(Display->Type(QStringLiteral("r")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return Open(s) && Text(s) == QStringLiteral("Rome") && Cities(s).value(QStringLiteral("row")).toInt() == 6;
  })) << Now();
  Shot("looked-up-rome");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return !Open(s) && Text(s) == QStringLiteral("Rome") && Index(s) == 5;
  })) << Now();
  Shot("picked-rome");
}

// Opened by its button on a text that is none of the items, the table
// closed with Return at once keeps the text and no item and tells of no
// selection or change; typing into the table then Return takes the city
// found; a city typed in another letter case stays as typed.
TEST_F(MultiColumnNoItemDesktop, ReturnOnTheTableAsItOpenedKeepsATextThatIsNoItem) {
  ASSERT_EQ(Text(State()), QStringLiteral("Zurich"));
  ASSERT_EQ(Index(State()), -1);
  const QRect button = RectOf(Cities(State()).value(QStringLiteral("button")));
  ASSERT_TRUE(Display->Click(button.center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Open(s) && ItemRect(s, 0).isValid(); })) << Now();
  Shot("open-by-button");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return !Open(s); })) << Now();
  Shot("return-at-once");
  QJsonObject s = Cities(State());
  EXPECT_EQ(s.value(QStringLiteral("text")).toString(), QStringLiteral("Zurich")) << Now();
  EXPECT_EQ(s.value(QStringLiteral("itemIndex")).toInt(), -1) << Now();
  EXPECT_EQ(ArrayText(s.value(QStringLiteral("picks")).toArray()), ArrayText(QJsonArray())) << Now();
  EXPECT_EQ(ArrayText(s.value(QStringLiteral("changes")).toArray()), ArrayText(QJsonArray())) << Now();

  // Opened again, typing r looks up Rome; Return takes it.
  ASSERT_TRUE(Display->Click(button.center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Open(s); })) << Now();
  ASSERT_TRUE(Display->Type(QStringLiteral("r")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return Open(s) && Text(s) == QStringLiteral("Rome") && Cities(s).value(QStringLiteral("row")).toInt() == 6;
  })) << Now();
  Shot("typed-r");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return !Open(s) && Text(s) == QStringLiteral("Rome") && Index(s) == 5 &&
           Cities(s).value(QStringLiteral("picks")).toArray().contains(QStringLiteral("Rome"));
  })) << Now();
  Shot("picked-rome");

  // Typed in its own letter case, "mu" completes to "munich" (item 2);
  // opened by the button and closed with Return at once, the text keeps
  // the typed letter case and nothing is told.
  const QRect edit = RectOf(Cities(State()).value(QStringLiteral("rect")));
  ASSERT_TRUE(Display->Click(QPoint(edit.left() + 30, edit.center().y())));
  ASSERT_TRUE(Display->Keys(QStringLiteral("ctrl+a BackSpace")));
  ASSERT_TRUE(Display->Type(QStringLiteral("mu")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Text(s) == QStringLiteral("munich") && Index(s) == 2; }))
      << Now();
  s = Cities(State());
  const QJsonArray picks = s.value(QStringLiteral("picks")).toArray();
  const QJsonArray changes = s.value(QStringLiteral("changes")).toArray();
  ASSERT_TRUE(Display->Click(button.center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Open(s); })) << Now();
  Shot("open-on-typed-munich");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return !Open(s); })) << Now();
  Shot("return-on-typed-munich");
  s = Cities(State());
  EXPECT_EQ(s.value(QStringLiteral("text")).toString(), QStringLiteral("munich")) << Now();
  EXPECT_EQ(s.value(QStringLiteral("itemIndex")).toInt(), 2) << Now();
  EXPECT_EQ(ArrayText(s.value(QStringLiteral("picks")).toArray()), ArrayText(picks)) << Now();
  EXPECT_EQ(ArrayText(s.value(QStringLiteral("changes")).toArray()), ArrayText(changes)) << Now();
}
