// The grid's drop-down editors on a real X display (Xvfb with openbox),
// with real X input on a small form of their own (dropdowneditorsform/): a
// grid with one column of each of six drop-down kinds. Each editor is
// opened and used as a person would (a sum typed into the calculator, the
// hour typed into the time picker, a colour picked from the open list, a
// town picked from the grid picker's and the grid drop-down's pop-ups, the
// track bar's value typed) and committed; the cells hold the values.
// Screenshots of each step under <build>/tests/desktop/screenshots/<test>.

#include <gtest/gtest.h>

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

// The editor kinds as the form reports them.
const char* const kCalculator = "calculator";
const char* const kTimePicker = "timepicker";
const char* const kColour = "colour";
const char* const kGridPicker = "gridpicker";
const char* const kGridDrop = "griddropdown";
const char* const kTrackBar = "trackbar";

QString EditorKind(const QJsonObject& State) { return EditorOf(State).value(QStringLiteral("kind")).toString(); }
QString EditorText(const QJsonObject& State) { return EditorOf(State).value(QStringLiteral("text")).toString(); }

class DropDownEditorsDesktop : public TFormDesktopTest {
 protected:
  void SetUp() override {
    TFormStart start;
    start.Program = DropDownEditorsFormProgram();
    start.StateVariable = QStringLiteral("TALLOWFINCH_GRID_STATE");
    start.Title = QStringLiteral("Drop-down editors test");
    start.Screen = QSize(1000, 420);
    start.StartTimeoutMs = kStartMs;
    start.ShotWhenStarted = false;
    start.Ready = [](const QJsonObject& s) { return RectOf(GridOf(s).value(QStringLiteral("rect"))).isValid(); };
    StartForm(start);
  }
  std::string FailureDetails() override { return QJsonDocument(EditorOf(State())).toJson().toStdString(); }

  QRect CellRect(int Col, int Row) const { return RectOf(CellOf(State(), Col, Row).value(QStringLiteral("rect"))); }
  // A click makes the cell current; a second click on it opens its editor.
  void OpenByClicks(int Col, int Row, const char* Kind) {
    const QRect r = CellRect(Col, Row);
    ASSERT_TRUE(r.isValid());
    ASSERT_TRUE(Display->Click(r.center()));
    ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return GridInt(s, "col") == Col && GridInt(s, "row") == Row; }))
        << "cell " << GridInt(State(), "col") << ", " << GridInt(State(), "row");
    if (EditorKind(State()) != Kind) {
      // Past the double-click time: a second single click.
      QThread::msleep(700);
      ASSERT_TRUE(Display->Click(r.center()));
    }
    ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return EditorKind(s) == Kind; }))
        << "editor kind: " << EditorKind(State()).toStdString();
  }
  void Commit(const char* Keys, int Col, int Row, const QString& Expected) {
    ASSERT_TRUE(Display->Keys(QString::fromLatin1(Keys)));
    ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return TextOf(s, Col, Row) == Expected && EditorKind(s).isEmpty(); }))
        << "cell " << Col << "," << Row << " holds " << TextOf(State(), Col, Row).toStdString() << ", editor "
        << EditorKind(State()).toStdString();
  }

};

TEST_F(DropDownEditorsDesktop, EachDropDownEditorIsUsedAndCommitted) {
  // Calculator: a sum typed; Enter computes it into the cell.
  ASSERT_NO_FATAL_FAILURE(OpenByClicks(1, 1, kCalculator));
  ASSERT_TRUE(Display->Type(QStringLiteral("+3")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return EditorText(s) == "3"; })) << EditorText(State()).toStdString();
  Shot("calculator-typed");
  ASSERT_NO_FATAL_FAILURE(Commit("Return", 1, 1, QStringLiteral("15.00")));

  // Time picker: the hour typed over.
  ASSERT_NO_FATAL_FAILURE(OpenByClicks(2, 1, kTimePicker));
  ASSERT_TRUE(Display->Keys(QStringLiteral("Home")));
  ASSERT_TRUE(Display->Type(QStringLiteral("11")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return EditorText(s).startsWith(QStringLiteral("11:30")); }))
      << EditorText(State()).toStdString();
  Shot("time-typed");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return EditorKind(s).isEmpty() && TextOf(s, 2, 1).startsWith("11:30"); }))
      << TextOf(State(), 2, 1).toStdString();

  // Colour: the list opened with F4 (it opens on the grid's white), two
  // colours up picked; Enter in the open list picks and commits at once.
  ASSERT_NO_FATAL_FAILURE(OpenByClicks(3, 1, kColour));
  ASSERT_TRUE(Display->Keys(QStringLiteral("F4")));
  ASSERT_TRUE(WaitFor(Dropped)) << "F4 did not open the colours";
  Shot("colours-open");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Up Up")));
  Shot("colour-chosen");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return EditorKind(s).isEmpty() && TextOf(s, 3, 1) == "Fuchsia"; }))
      << TextOf(State(), 3, 1).toStdString() << ", editor " << EditorKind(State()).toStdString();
  EXPECT_EQ(CellOf(State(), 3, 1).value(QStringLiteral("color")).toInt(), 0xFF00FF);

  // Grid picker: F4 opens the table, Down moves to the next town, F4 closes
  // it with the choice, Enter commits.
  ASSERT_NO_FATAL_FAILURE(OpenByClicks(4, 1, kGridPicker));
  ASSERT_TRUE(Display->Keys(QStringLiteral("F4")));
  ASSERT_TRUE(WaitFor(Dropped)) << "F4 did not open the table";
  ASSERT_TRUE(Display->Keys(QStringLiteral("Down")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return EditorText(s) == "Beta"; })) << EditorText(State()).toStdString();
  Shot("grid-picker-open");
  ASSERT_TRUE(Display->Keys(QStringLiteral("F4")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return !Dropped(s); }));
  ASSERT_NO_FATAL_FAILURE(Commit("Return", 4, 1, QStringLiteral("Beta")));

  // Grid drop-down: its grid opened, a row picked with Enter in it, then
  // Tab commits and moves on.
  ASSERT_NO_FATAL_FAILURE(OpenByClicks(5, 1, kGridDrop));
  ASSERT_TRUE(Display->Keys(QStringLiteral("F4")));
  ASSERT_TRUE(WaitFor(Dropped)) << "F4 did not open the grid";
  ASSERT_TRUE(Display->Keys(QStringLiteral("Down Down")));
  Shot("grid-drop-open");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return !Dropped(s) && EditorText(s) == "Gamma"; }))
      << EditorText(State()).toStdString();
  ASSERT_TRUE(Display->Keys(QStringLiteral("Tab")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return TextOf(s, 5, 1) == "Gamma" && GridInt(s, "col") == 6; }))
      << TextOf(State(), 5, 1).toStdString();

  // Track bar: the value typed, committed by a click on another cell.
  ASSERT_NO_FATAL_FAILURE(OpenByClicks(6, 2, kTrackBar));
  ASSERT_TRUE(Display->Keys(QStringLiteral("End BackSpace")));
  ASSERT_TRUE(Display->Type(QStringLiteral("8")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return EditorText(s) == "8"; })) << EditorText(State()).toStdString();
  ASSERT_TRUE(Display->Click(CellRect(2, 3).center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return TextOf(s, 6, 2) == "8" && GridInt(s, "col") == 2 && GridInt(s, "row") == 3 && EditorKind(s).isEmpty();
  })) << TextOf(State(), 6, 2).toStdString();

  // Escape leaves a cell as it was.
  ASSERT_NO_FATAL_FAILURE(OpenByClicks(1, 2, kCalculator));
  ASSERT_TRUE(Display->Type(QStringLiteral("*4")));
  ASSERT_TRUE(Display->Keys(QStringLiteral("Escape")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return EditorKind(s).isEmpty(); }));
  EXPECT_EQ(TextOf(State(), 1, 2), QStringLiteral("12"));

  const QImage all = Shot("all-committed");
  for (int c = 1; c <= 6; ++c) {
    const QRect r = CellRect(c, 1);
    if (c == 3) continue;  // the colour cell shows its colour behind the text
    EXPECT_GT(Legibility(all, r.adjusted(3, 3, -3, -3), 100).Ink, 8) << "cell " << c << " shows no text";
  }
}

}  // namespace

// A colour picked from the open list with the mouse, then at once a click
// on another cell: the click goes where it was aimed (that cell becomes the
// current one), as it does after a pick with the keys.
TEST_F(DropDownEditorsDesktop, AClickRightAfterAMousePickGoesWhereItWasAimed) {
  for (bool byMouse : {true, false}) {
    SCOPED_TRACE(byMouse ? "picked with the mouse" : "picked with the keys");
    ASSERT_NO_FATAL_FAILURE(OpenByClicks(3, 1, kColour));
    ASSERT_TRUE(Display->Keys(QStringLiteral("F4")));
    ASSERT_TRUE(WaitFor(Dropped)) << "F4 did not open the colours";
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return RectOf(EditorOf(s).value(QStringLiteral("popup"))).isValid(); }));
    const QRect popup = RectOf(EditorOf(State()).value(QStringLiteral("popup")));
    const int before = EditorOf(State()).value(QStringLiteral("selectedColor")).toInt();
    if (byMouse) ASSERT_TRUE(Display->Click(QPoint(popup.left() + 40, popup.top() + 30)));
    else ASSERT_TRUE(Display->Keys(QStringLiteral("Down Return")));
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return !Dropped(s); }));
    if (byMouse) EXPECT_NE(EditorOf(State()).value(QStringLiteral("selectedColor")).toInt(), before);
    Shot(byMouse ? "picked-by-mouse" : "picked-by-keys");
    // At once: a click on the calculator's cell.
    const QRect target = CellRect(1, 2);
    ASSERT_TRUE(target.isValid());
    ASSERT_TRUE(Display->Click(target.center()));
    EXPECT_TRUE(WaitFor([](const QJsonObject& s) { return GridInt(s, "col") == 1 && GridInt(s, "row") == 2; }))
        << "the first click after the pick went nowhere: cell " << GridInt(State(), "col") << ","
        << GridInt(State(), "row");
    Shot(byMouse ? "clicked-after-mouse-pick" : "clicked-after-key-pick");
    // Back to a plain state: no editor open.
    if (EditorOpen(State())) ASSERT_TRUE(Display->Keys(QStringLiteral("Escape")));
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return !EditorOpen(s); }));
  }
}
