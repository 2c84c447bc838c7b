// The library's editor controls on a real X display (Xvfb with openbox),
// driven with real X input: the spin edit's up button held down repeats,
// the unit edit's button opens the menu of units and a chosen one becomes
// the unit, the flat date-time picker's calendar opens with F4 and a click
// on a day takes it, and the combined picker moves between its date and
// time parts with Right and Tab. A small form of its own (editorform/)
// reports where everything is. Screenshots of each step under
// <build>/tests/desktop/screenshots/<test>.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <iostream>

#include "tests/desktop/DesktopSupport.h"
#include "tests/support/PixelProbes.h"

using namespace desktoptest;

namespace {

class EditorDesktop : public TFormDesktopTest {
 protected:
  void SetUp() override {
    TFormStart start;
    start.Program = EditorFormProgram();
    start.StateVariable = QStringLiteral("TALLOWFINCH_EDITOR_STATE");
    start.Title = QStringLiteral("Editor test");
    start.StartTimeoutMs = kStartMs;
    start.Ready = [](const QJsonObject& s) { return RectOf(Part(s, "spin", "rect")).isValid(); };
    StartForm(start);
  }

  static QJsonValue Part(const QJsonObject& State, const char* Control, const char* Key) {
    return State.value(QLatin1String(Control)).toObject().value(QLatin1String(Key));
  }
  int SpinValue() { return Part(State(), "spin", "text").toString().toInt(); }
};

TEST_F(EditorDesktop, TheSpinEditsUpButtonRepeatsWhileHeldDown) {
  const QRect up = RectOf(Part(State(), "spin", "up"));
  ASSERT_TRUE(up.isValid());
  const QPoint at = up.center();
  ASSERT_TRUE(Display->XDo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}));
  ASSERT_TRUE(Display->XDo({QStringLiteral("mousedown"), QStringLiteral("1")}));
  // Held down, the button goes on stepping by itself: one press reaches 5.
  const bool repeated = WaitFor([](const QJsonObject& s) { return Part(s, "spin", "text").toString().toInt() >= 5; });
  Shot("held-down", false);
  ASSERT_TRUE(Display->XDo({QStringLiteral("mouseup"), QStringLiteral("1")}));
  ASSERT_TRUE(repeated) << "the held button stopped at " << SpinValue();
  EXPECT_TRUE(Part(State(), "spin", "focused").toBool()) << "the press focuses the edit";
  // Released, it stops: once the release has arrived, reports a good while
  // apart agree.
  int released = -1;
  ASSERT_TRUE(desktoptest::WaitFor(
      [&] {
        const int before = SpinValue();
        QThread::msleep(400);
        released = SpinValue();
        return before == released;
      },
      kStepMs));
  QThread::msleep(800);
  EXPECT_EQ(SpinValue(), released);
  // The arrow keys step it once each.
  ASSERT_TRUE(Display->Keys(QStringLiteral("Down Down")));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return Part(s, "spin", "text").toString().toInt() == released - 2; }))
      << SpinValue();
  Shot("released");
}

TEST_F(EditorDesktop, TheUnitEditsMenuChoosesTheUnit) {
  const QRect button = RectOf(Part(State(), "unit", "button"));
  ASSERT_TRUE(button.isValid());
  ASSERT_TRUE(Display->Click(button.center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return s.value(QStringLiteral("menuOpen")).toBool(); }))
      << "the button opened no menu";
  const QImage open = Shot("menu-open");
  // The menu hangs below the edit's right end, over the form.
  const QRect edit = RectOf(Part(State(), "unit", "rect"));
  EXPECT_GT(probe::DistinctColors(open, QRect(edit.right() - 15, edit.bottom() + 4, 40, 40)), 3);
  EXPECT_EQ(Part(State(), "unit", "events").toArray(), QJsonArray{QStringLiteral("click")});
  // The second entry, chosen with the keyboard.
  ASSERT_TRUE(Display->Keys(QStringLiteral("Down Down Return")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return !s.value(QStringLiteral("menuOpen")).toBool() && Part(s, "unit", "unit").toString() == QLatin1String("mm");
  })) << Part(State(), "unit", "unit").toString().toStdString();
  EXPECT_EQ(Part(State(), "unit", "events").toArray(),
            (QJsonArray{QStringLiteral("click"), QStringLiteral("unit mm")}));
  EXPECT_EQ(Part(State(), "unit", "text").toString(), QStringLiteral("12"));
  Shot("unit-chosen");
  // Escape leaves the unit as it is.
  ASSERT_TRUE(Display->Click(button.center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return s.value(QStringLiteral("menuOpen")).toBool(); }));
  ASSERT_TRUE(Display->Keys(QStringLiteral("Escape")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return !s.value(QStringLiteral("menuOpen")).toBool(); }));
  EXPECT_EQ(Part(State(), "unit", "unit").toString(), QStringLiteral("mm"));
  EXPECT_EQ(Part(State(), "unit", "events").toArray().size(), 3);
}

TEST_F(EditorDesktop, ThePickersCalendarTakesAClickedDay) {
  const QRect picker = RectOf(Part(State(), "picker", "rect"));
  ASSERT_TRUE(Display->Click(QPoint(picker.left() + 12, picker.center().y())));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Part(s, "picker", "focused").toBool(); }));
  ASSERT_TRUE(Display->Keys(QStringLiteral("F4")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return RectOf(Part(s, "picker", "calendar").toObject().value(QStringLiteral("rect"))).isValid();
  })) << "F4 did not open the calendar";
  const QJsonObject calendar = Part(State(), "picker", "calendar").toObject();
  const QRect area = RectOf(calendar.value(QStringLiteral("rect")));
  // Just below the picker (its reported place is its client area's).
  EXPECT_LE(std::abs(area.top() - (picker.bottom() + 1)), 3);
  EXPECT_LE(std::abs(area.left() - picker.left()), 3);
  const QImage open = Shot("calendar-open");
  EXPECT_GT(probe::DistinctColors(open, area), 10);
  const QRect day = RectOf(calendar.value(QStringLiteral("days")).toObject().value(QStringLiteral("2024-03-21")));
  ASSERT_TRUE(day.isValid());
  ASSERT_TRUE(Display->Click(day.center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return Part(s, "picker", "date").toString() == QLatin1String("3/21/2024") &&
           !Part(s, "picker", "droppedDown").toBool();
  })) << Part(State(), "picker", "date").toString().toStdString();
  // Shown in the locale's short date format, as the grid writes dates.
  EXPECT_EQ(Part(State(), "picker", "text").toString(), QStringLiteral("3/21/2024"));
  Shot("day-taken");
}

// Typed digits (month, day, year: the locale's order): a month or day field
// waits for a second digit it can take ("1" could begin 12 or 15), moves
// on once it is full, and the typed year moves to the time.
TEST_F(EditorDesktop, DigitsTypedIntoTheCombinedPickerFillAFieldBeforeMovingOn) {
  const QRect kit = RectOf(Part(State(), "kit", "rect"));
  ASSERT_TRUE(Display->Click(QPoint(kit.left() + 10, kit.center().y())));
  ASSERT_TRUE(WaitFor(
      [](const QJsonObject& s) { return Part(s, "kit", "focused").toBool() && Part(s, "kit", "field").toInt() == 0; }));
  struct TStep {
    const char* Typed;
    const char* Name;
    int Field;  // -1: the time part has the focus
    const char* DateTime;
  };
  const TStep steps[] = {
      {"1", "month-waits", 0, "2024-01-05 14:07"},   {"2", "month-done", 1, "2024-12-05 14:07"},
      {"1", "day-waits", 1, "2024-12-01 14:07"},     {"5", "day-done", 2, "2024-12-15 14:07"},
      {"2025", "year-done", -1, "2025-12-15 14:07"},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    ASSERT_TRUE(Display->Type(QString::fromLatin1(step.Typed)));
    const auto reached = [&](const QJsonObject& s) {
      const bool where = step.Field < 0
                             ? Part(s, "kit", "timeFocused").toBool()
                             : Part(s, "kit", "focused").toBool() && Part(s, "kit", "field").toInt() == step.Field;
      return where && Part(s, "kit", "dateTime").toString() == QLatin1String(step.DateTime);
    };
    ASSERT_TRUE(WaitFor(reached))
        << QJsonDocument(State().value(QStringLiteral("kit")).toObject()).toJson(QJsonDocument::Compact).toStdString();
    Shot(step.Name);
  }
}

TEST_F(EditorDesktop, TheCombinedPickerMovesFromDateToTimeWithRightAndTab) {
  const QRect kit = RectOf(Part(State(), "kit", "rect"));
  ASSERT_TRUE(Display->Click(QPoint(kit.left() + 10, kit.center().y())));
  ASSERT_TRUE(WaitFor(
      [](const QJsonObject& s) { return Part(s, "kit", "focused").toBool() && Part(s, "kit", "field").toInt() == 0; }));
  struct TStep {
    const char* Keys;
    const char* Name;
    std::function<bool(const QJsonObject&)> Reached;
  };
  const TStep steps[] = {
      {"Right Right", "on-the-year",
       [](const QJsonObject& s) { return Part(s, "kit", "focused").toBool() && Part(s, "kit", "field").toInt() == 2; }},
      {"Tab", "in-the-time", [](const QJsonObject& s) { return Part(s, "kit", "timeFocused").toBool(); }},
      {"Right", "on-the-minutes",
       [](const QJsonObject& s) {
         return Part(s, "kit", "timeFocused").toBool() && Part(s, "kit", "timeField").toInt() == 1;
       }},
      {"Up", "minute-stepped",
       [](const QJsonObject& s) { return Part(s, "kit", "dateTime").toString() == QLatin1String("2024-03-05 14:08"); }},
      {"Tab", "on-to-the-next-control", [](const QJsonObject& s) { return Part(s, "next", "focused").toBool(); }},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    ASSERT_TRUE(Display->Keys(QString::fromLatin1(step.Keys)));
    ASSERT_TRUE(WaitFor(step.Reached))
        << QJsonDocument(State().value(QStringLiteral("kit")).toObject()).toJson(QJsonDocument::Compact).toStdString();
    Shot(step.Name);
  }
}

// The flat combo box lets go of the mouse once its list closes, whether by
// a pick or by Escape: a click elsewhere on the form then goes where it is
// aimed (the edit below takes the focus), and the keys typed there do not
// reach the combo or the date picker.
TEST_F(EditorDesktop, TheFlatCombosListLetsGoOfTheMouseOnceItCloses) {
  const QRect combo = RectOf(Part(State(), "combo", "rect"));
  const QRect next = RectOf(State().value(QStringLiteral("next")).toObject().value(QStringLiteral("rect")));
  ASSERT_TRUE(combo.isValid());
  const QPoint arrow(combo.right() - 8, combo.center().y());
  const QString pickerDate = Part(State(), "picker", "date").toString();
  struct TStep {
    const char* Name;
    const char* Close;  // keys that close the list; empty: a click on the last item
    const char* Text;   // the combo's text after
  };
  const TStep steps[] = {{"escape", "Escape", "beta"}, {"pick", "", "gamma"}};
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    ASSERT_TRUE(Display->Click(arrow));
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Part(s, "combo", "droppedDown").toBool(); }))
        << "the arrow did not open the list";
    Shot((std::string(step.Name) + "-open").c_str());
    if (*step.Close) {
      ASSERT_TRUE(Display->Keys(QString::fromLatin1(step.Close)));
    } else {
      // A click on the list's third row.
      const QRect third = RectOf(Part(State(), "combo", "rows").toArray().at(2));
      ASSERT_TRUE(third.isValid()) << "the open list reports no rows";
      ASSERT_TRUE(Display->Click(third.center()));
    }
    ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
      return !Part(s, "combo", "droppedDown").toBool() && Part(s, "combo", "text").toString() == QLatin1String(step.Text);
    })) << Part(State(), "combo", "text").toString().toStdString();
    Shot((std::string(step.Name) + "-closed").c_str());
    EXPECT_FALSE(Part(State(), "combo", "mouseHeld").toBool()) << "a widget still holds the mouse";
    // A click on the edit below gives it the focus; the list stays shut.
    ASSERT_TRUE(Display->Click(QPoint(next.left() + 10, next.center().y())));
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Part(s, "next", "focused").toBool(); }))
        << "the click on the edit did not reach it";
    EXPECT_FALSE(Part(State(), "combo", "droppedDown").toBool());
    ASSERT_TRUE(Display->Keys(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(Display->Type(QString::fromLatin1(step.Name)));
    ASSERT_TRUE(Display->Keys(QStringLiteral("Down Up")));
    ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return Part(s, "next", "text").toString() == QLatin1String(step.Name); }))
        << "typed keys did not reach the edit: " << Part(State(), "next", "text").toString().toStdString();
    EXPECT_EQ(Part(State(), "combo", "text").toString(), QLatin1String(step.Text));
    EXPECT_EQ(Part(State(), "picker", "date").toString(), pickerDate) << "keys reached the date picker";
    Shot((std::string(step.Name) + "-edit-focused").c_str());
  }
}

// The spin edit takes digits and refuses letters typed as a person types
// them; Up steps what was typed.
TEST_F(EditorDesktop, TheSpinEditTakesDigitsAndRefusesLetters) {
  const QRect spin = RectOf(Part(State(), "spin", "rect"));
  ASSERT_TRUE(Display->Click(QPoint(spin.left() + 10, spin.center().y())));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Part(s, "spin", "focused").toBool(); }));
  ASSERT_TRUE(Display->Keys(QStringLiteral("ctrl+a BackSpace")));
  ASSERT_TRUE(Display->Type(QStringLiteral("4a2bx;")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Part(s, "spin", "text").toString() == QLatin1String("42"); }))
      << Part(State(), "spin", "text").toString().toStdString();
  Shot("digits-only");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Up")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Part(s, "spin", "text").toString() == QLatin1String("43"); }))
      << Part(State(), "spin", "text").toString().toStdString();
  Shot("stepped");
}

}  // namespace

// Enter in a combo's list that nobody moved in changes nothing: the flat
// list combo and the plain editable combo, their lists opened by a click on
// the arrow and by Alt+Down, closed with Return at once, keep their text
// and item and fire no selection or change event; Down and Up back, then
// Return, keep the row the list opened on; Down, then Return, takes the
// next row.
TEST_F(EditorDesktop, EnterInAComboListNobodyMovedInChangesNothing) {
  struct TCombo {
    const char* Name;
    QStringList Items;
    int Index;  // the item at the start
  };
  const TCombo combos[] = {{"combo", {"alpha", "beta", "gamma"}, 1}, {"plain", {"Paris", "Lyon", "Nice"}, 1}};
  struct TStep {
    const char* Name;
    bool ByMouse;      // opened by a click on the arrow, else by Alt+Down
    const char* Keys;  // in the open list before Return ("": none)
    int Moves;         // the row taken, from the one at the start
  };
  const TStep steps[] = {{"arrow-click-return", true, "", 0},
                         {"alt-down-return", false, "", 0},
                         {"down-up-return", false, "Down Up", 0},
                         {"down-return", false, "Down", 1}};
  for (const TCombo& combo : combos) {
    const QRect rect = RectOf(Part(State(), combo.Name, "rect"));
    ASSERT_TRUE(rect.isValid()) << combo.Name;
    for (const TStep& step : steps) {
      SCOPED_TRACE(std::string(combo.Name) + ", " + step.Name);
      const QJsonObject before = State().value(QLatin1String(combo.Name)).toObject();
      const QString text = before.value(QStringLiteral("text")).toString();
      const int index = before.value(QStringLiteral("itemIndex")).toInt();
      const int events = before.value(QStringLiteral("events")).toArray().size();
      if (step.ByMouse) ASSERT_TRUE(Display->Click(QPoint(rect.right() - 8, rect.center().y())));
      else ASSERT_TRUE(Display->Keys(QStringLiteral("alt+Down")));
      ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return Part(s, combo.Name, "droppedDown").toBool(); }))
          << "the list did not open";
      if (*step.Keys) ASSERT_TRUE(Display->Keys(QString::fromLatin1(step.Keys)));
      Shot((std::string(combo.Name) + "-" + step.Name + "-open").c_str());
      ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
      ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return !Part(s, combo.Name, "droppedDown").toBool(); }))
          << "Return did not close the list";
      Shot((std::string(combo.Name) + "-" + step.Name + "-closed").c_str());
      const QJsonObject after = State().value(QLatin1String(combo.Name)).toObject();
      const QJsonArray fired = after.value(QStringLiteral("events")).toArray();
      const std::string told = QJsonDocument(fired).toJson(QJsonDocument::Compact).toStdString();
      if (step.Moves == 0) {
        EXPECT_EQ(after.value(QStringLiteral("text")).toString(), text);
        EXPECT_EQ(after.value(QStringLiteral("itemIndex")).toInt(), index);
        if (!*step.Keys) {
          EXPECT_EQ(fired.size(), events) << told;
        } else {
          // Moved and back, Return takes the row the list opened on: at
          // most its selection is told, nothing else.
          EXPECT_LE(fired.size(), events + 1) << told;
          for (int i = events; i < fired.size(); ++i)
            EXPECT_EQ(fired.at(i).toString(), QStringLiteral("select ") + text) << told;
        }
      } else {
        const QString taken = combo.Items.at(index + step.Moves);
        EXPECT_EQ(after.value(QStringLiteral("text")).toString(), taken);
        EXPECT_EQ(after.value(QStringLiteral("itemIndex")).toInt(), index + step.Moves);
        EXPECT_TRUE(fired.contains(QStringLiteral("select ") + taken)) << told;
      }
    }
  }
}
