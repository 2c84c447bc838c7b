// Times and dates typed whole into the grid's time editor, time spin and
// date spin on a real X display (Xvfb with openbox), with real X input, on
// the editors' form (editorsgridform/): an hour typed over an afternoon's
// time is the hour typed, a time spin keeps the designator typed, and a
// date spin refuses a day its month does not have and an emptied text,
// keeping the cell's date. Screenshots of each step under
// <build>/tests/desktop/screenshots/<test>.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "tests/desktop/DesktopSupport.h"

using namespace desktoptest;

namespace typedtimesdesktop {

class TypedTimesDesktop : public TFormDesktopTest {
 protected:
  void SetUp() override {
    TFormStart start;
    start.Program = EditorsGridFormProgram();
    start.StateVariable = QStringLiteral("TALLOWFINCH_GRID_STATE");
    start.Title = QStringLiteral("Editors test");
    start.Screen = QSize(2900, 420);
    start.Environment.emplace_back(QStringLiteral("TALLOWFINCH_GRID_XLSX"), Dir.File(QStringLiteral("typed.xlsx")));
    start.StartTimeoutMs = kStartMs;
    start.ShotWhenStarted = false;
    start.Ready = [](const QJsonObject& s) { return RectOf(GridOf(s).value(QStringLiteral("rect"))).isValid(); };
    StartForm(start);
  }
  std::string FailureDetails() override {
    return QJsonDocument(GridOf(State()).value(QStringLiteral("editor")).toObject()).toJson().toStdString();
  }
  static QString Open(const QJsonObject& s) { return EditorOf(s).value(QStringLiteral("open")).toString(); }
  static QString Editor(const QJsonObject& s, const char* Key) {
    return EditorOf(s).value(QLatin1String(Key)).toString();
  }
  // A click makes the cell current, F2 opens its editor, which then has the
  // focus.
  void OpenWithF2(int Col, int Row, const char* EditorClass) {
    const QRect r = RectOf(CellOf(State(), Col, Row).value(QStringLiteral("rect")));
    ASSERT_TRUE(r.isValid());
    ASSERT_TRUE(Display->Click(r.center()));
    ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return GridInt(s, "col") == Col && GridInt(s, "row") == Row; }))
        << "cell " << GridInt(State(), "col") << ", " << GridInt(State(), "row");
    ASSERT_TRUE(Display->Keys(QStringLiteral("F2")));
    ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
      return Open(s) == QLatin1String(EditorClass) && EditorOf(s).value(QStringLiteral("focused")).toBool();
    })) << "editor "
        << Open(State()).toStdString();
  }
  // The spin's text taken away from its end, one Backspace at a time.
  void EmptySpin() {
    ASSERT_TRUE(Display->Keys(QStringLiteral("End")));
    for (int i = 0; i < 16 && !Editor(State(), "text").isEmpty(); ++i) {
      ASSERT_TRUE(Display->Keys(QStringLiteral("BackSpace")));
      WaitFor([i](const QJsonObject& s) { return Editor(s, "text").size() < 16 - i; }, 300);
    }
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Editor(s, "text").isEmpty(); }))
        << Editor(State(), "text").toStdString();
  }
  // Keys (xdotool names), then the cell holds Expected and the editor is
  // closed.
  void Commit(const char* Keys, int Col, int Row, const QString& Expected) {
    ASSERT_TRUE(Display->Keys(QString::fromLatin1(Keys)));
    ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return TextOf(s, Col, Row) == Expected && Open(s).isEmpty(); }))
        << "cell " << Col << "," << Row << " holds " << TextOf(State(), Col, Row).toStdString();
  }
};

// Column 5 holds "2:07:00 PM": F2 selects the hour; an hour of two digits
// typed over the afternoon is that hour (its "1" waits for the second
// digit), the minutes follow, the afternoon stays.
TEST_F(TypedTimesDesktop, AnHourTypedOverAnAfternoonIsTheHourTyped) {
  struct TStep {
    int Row;
    const char* Typed;
    const char* Stored;
    const char* Name;
  };
  const TStep steps[] = {
      {1, "10:15", "10:15:00 PM", "ten-fifteen"},
      {2, "11:45", "11:45:00 PM", "eleven-forty-five"},
      {3, "9:30", "9:30:00 PM", "nine-thirty"},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    ASSERT_EQ(TextOf(State(), 5, step.Row), QStringLiteral("2:07:00 PM"));
    ASSERT_NO_FATAL_FAILURE(OpenWithF2(5, step.Row, "TGridDatePicker"));
    ASSERT_TRUE(Display->Type(QString::fromLatin1(step.Typed)));
    Shot(step.Name);
    ASSERT_NO_FATAL_FAILURE(Commit("Return", 5, step.Row, QString::fromLatin1(step.Stored)));
  }
  Shot("stored");
}

// Column 10 holds "10:00:00 AM": a time typed whole with "PM" is stored with
// it, and Up afterwards steps within the afternoon.
TEST_F(TypedTimesDesktop, TheTimeSpinKeepsTheDesignatorTyped) {
  ASSERT_NO_FATAL_FAILURE(OpenWithF2(10, 1, "TGridSpin"));
  ASSERT_NO_FATAL_FAILURE(EmptySpin());
  ASSERT_TRUE(Display->Type(QStringLiteral("2:30:00 PM")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Editor(s, "text") == QLatin1String("2:30:00 PM"); }))
      << Editor(State(), "text").toStdString();
  Shot("typed");
  ASSERT_NO_FATAL_FAILURE(Commit("Return", 10, 1, QStringLiteral("2:30:00 PM")));
  Shot("stored");
  // The hour under the caret, stepped.
  ASSERT_NO_FATAL_FAILURE(OpenWithF2(10, 1, "TGridSpin"));
  ASSERT_TRUE(Display->Keys(QStringLiteral("Home Up")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Editor(s, "text") != QLatin1String("2:30:00 PM"); }))
      << Editor(State(), "text").toStdString();
  Shot("stepped");
  EXPECT_EQ(Editor(State(), "text"), QStringLiteral("3:30:00 PM"));
  ASSERT_NO_FATAL_FAILURE(Commit("Return", 10, 1, QStringLiteral("3:30:00 PM")));
}

// Column 11 holds "3/5/2024": a day February does not have, typed whole,
// and an emptied text are refused on Enter: the editor stays open on the
// cell's date, and Escape leaves the cell as it was; a real date is stored.
TEST_F(TypedTimesDesktop, TheDateSpinRefusesNoDateAndKeepsTheCell) {
  struct TStep {
    const char* Typed;
    const char* Name;
  };
  for (const TStep& step : {TStep{"2/31/2024", "february-31"}, TStep{"", "emptied"}}) {
    SCOPED_TRACE(step.Name);
    ASSERT_NO_FATAL_FAILURE(OpenWithF2(11, 1, "TGridSpin"));
    ASSERT_NO_FATAL_FAILURE(EmptySpin());
    if (*step.Typed) ASSERT_TRUE(Display->Type(QString::fromLatin1(step.Typed)));
    ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return Editor(s, "text") == QLatin1String(step.Typed); }))
        << Editor(State(), "text").toStdString();
    Shot(QStringLiteral("%1-typed").arg(QLatin1String(step.Name)).toUtf8().constData());
    ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
    EXPECT_TRUE(WaitFor([](const QJsonObject& s) { return Editor(s, "text") == QLatin1String("3/5/2024"); }))
        << Editor(State(), "text").toStdString();
    EXPECT_EQ(Open(State()), QStringLiteral("TGridSpin")) << "the editor stays open";
    EXPECT_EQ(TextOf(State(), 11, 1), QStringLiteral("3/5/2024"));
    Shot(QStringLiteral("%1-refused").arg(QLatin1String(step.Name)).toUtf8().constData());
    ASSERT_NO_FATAL_FAILURE(Commit("Escape", 11, 1, QStringLiteral("3/5/2024")));
  }
  ASSERT_NO_FATAL_FAILURE(OpenWithF2(11, 2, "TGridSpin"));
  ASSERT_NO_FATAL_FAILURE(EmptySpin());
  ASSERT_TRUE(Display->Type(QStringLiteral("2/29/2024")));
  ASSERT_NO_FATAL_FAILURE(Commit("Return", 11, 2, QStringLiteral("2/29/2024")));
  Shot("stored");
}

}  // namespace typedtimesdesktop
