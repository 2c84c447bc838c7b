// The grid's date, time and date-time editors on a real X display (Xvfb with
// openbox), driven with real X input on the editors' form
// (editorsgridform/): whole dates typed with their separators are stored
// at every opening and a day the month does not have is refused; the time
// editor opens on the cell's time after the date editor held a year before
// 1900; the date-time editor of a narrow column shows its date and its time
// side by side, and Escape leaves its cell exactly as it was. Screenshots
// of each step under <build>/tests/desktop/screenshots/<test>.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "tests/desktop/DesktopSupport.h"
#include "tests/support/PixelProbes.h"

using namespace desktoptest;

namespace {

class DateEditorsDesktop : public TFormDesktopTest {
 protected:
  void SetUp() override {
    TFormStart start;
    start.Program = EditorsGridFormProgram();
    start.StateVariable = QStringLiteral("TALLOWFINCH_GRID_STATE");
    start.Title = QStringLiteral("Editors test");
    start.Screen = QSize(2900, 420);
    start.Environment.emplace_back(QStringLiteral("TALLOWFINCH_GRID_XLSX"), Dir.File(QStringLiteral("dates.xlsx")));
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
    })) << "editor " << Open(State()).toStdString();
  }
  // Keys (xdotool names), then the cell holds Expected and the editor is
  // closed.
  void Commit(const char* Keys, int Col, int Row, const QString& Expected) {
    ASSERT_TRUE(Display->Keys(QString::fromLatin1(Keys)));
    ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return TextOf(s, Col, Row) == Expected && Open(s).isEmpty(); }))
        << "cell " << Col << "," << Row << " holds " << TextOf(State(), Col, Row).toStdString();
  }
};

// Column 4 holds dates ("3/5/2024"): a whole date typed after F2, with its
// separators, is the date stored, at the second and third opening too; a
// day February does not have is refused (the cell's day stays).
TEST_F(DateEditorsDesktop, WholeDatesTypedWithTheirSeparatorsAreStoredAtEveryOpening) {
  struct TStep {
    int Row;
    const char* Typed;
    const char* Stored;
    const char* Name;
  };
  const TStep steps[] = {
      {1, "4/15/2025", "4/15/2025", "first-opening"},
      {2, "4/16/2025", "4/16/2025", "second-opening"},
      {3, "12/1/1999", "12/1/1999", "third-opening"},
      {1, "2/31/2024", "2/15/2024", "a-day-february-does-not-have"},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    ASSERT_NO_FATAL_FAILURE(OpenWithF2(4, step.Row, "TGridDatePicker"));
    EXPECT_EQ(EditorOf(State()).value(QStringLiteral("pickerField")).toInt(), 0) << "the editor opens on its first field";
    ASSERT_TRUE(Display->Type(QString::fromLatin1(step.Typed)));
    Shot(step.Name);
    ASSERT_NO_FATAL_FAILURE(Commit("Return", 4, step.Row, QString::fromLatin1(step.Stored)));
  }
  Shot("stored");
}

// The date editor holds a year before 1900; the time editor of the next
// column then opens on its cell's time, and Up (its first field, the hour)
// and Enter store that time an hour on.
TEST_F(DateEditorsDesktop, TheTimeEditorOpensOnTheCellsTimeAfterAYearBefore1900) {
  ASSERT_NO_FATAL_FAILURE(OpenWithF2(4, 2, "TGridDatePicker"));
  ASSERT_TRUE(Display->Keys(QStringLiteral("Right Right")));
  ASSERT_TRUE(Display->Type(QStringLiteral("1888")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Editor(s, "pickerText") == QLatin1String("3/5/1888"); }))
      << Editor(State(), "pickerText").toStdString();
  Shot("year-1888");
  ASSERT_NO_FATAL_FAILURE(Commit("Return", 4, 2, QStringLiteral("3/5/1888")));
  ASSERT_NO_FATAL_FAILURE(OpenWithF2(5, 2, "TGridDatePicker"));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return !Editor(s, "pickerText").isEmpty(); }));
  Shot("time-opened");
  EXPECT_EQ(Editor(State(), "pickerText"), QStringLiteral("2:07:00 PM"));
  ASSERT_TRUE(Display->Keys(QStringLiteral("Up")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Editor(s, "pickerText") == QLatin1String("3:07:00 PM"); }))
      << Editor(State(), "pickerText").toStdString();
  ASSERT_NO_FATAL_FAILURE(Commit("Return", 5, 2, QStringLiteral("3:07:00 PM")));
  Shot("time-stored");
}

// Column 13 (80 pixels) holds dates with times: the editor shows the date
// and the time part side by side, whole; Escape after a step leaves the
// cell's text as it was, seconds and all.
TEST_F(DateEditorsDesktop, ANarrowDateTimeEditorShowsBothPartsAndEscapeKeepsTheCell) {
  const QString before = TextOf(State(), 13, 1);
  ASSERT_EQ(before, QStringLiteral("3/5/2024 2:07:00 PM"));
  ASSERT_NO_FATAL_FAILURE(OpenWithF2(13, 1, "TGridDateTimePicker"));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return RectOf(EditorOf(s).value(QStringLiteral("timeRect"))).isValid(); }));
  const QJsonObject editor = EditorOf(State());
  const QRect whole = RectOf(editor.value(QStringLiteral("dateTimeRect")));
  const QRect time = RectOf(editor.value(QStringLiteral("timeRect")));
  const int dateRight = editor.value(QStringLiteral("dateTextRight")).toInt();
  const QImage open = Shot("open");
  // The time part starts where the date's text has ended, and lies inside
  // the editor.
  EXPECT_GE(time.left(), dateRight) << "the time part covers the date";
  EXPECT_LE(time.right(), whole.right());
  EXPECT_GT(whole.width(), RectOf(CellOf(State(), 13, 1).value(QStringLiteral("rect"))).width());
  // Both parts show text: more than the background and the text colour in
  // each.
  EXPECT_GT(probe::DistinctColors(open, QRect(whole.left() + 2, whole.top() + 3, dateRight - whole.left() - 2,
                                              whole.height() - 6)),
            2);
  EXPECT_GT(probe::DistinctColors(open, time.adjusted(2, 3, -2, -3)), 2);
  ASSERT_TRUE(Display->Keys(QStringLiteral("Up")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Editor(s, "dateText") == QLatin1String("4/5/2024"); }))
      << Editor(State(), "dateText").toStdString();
  Shot("stepped");
  ASSERT_NO_FATAL_FAILURE(Commit("Escape", 13, 1, before));
  Shot("escaped");
}

}  // namespace
