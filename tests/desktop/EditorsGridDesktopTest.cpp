// The grid's editors on a real X display (Xvfb with openbox), with real X
// input on a small form of their own (editorsgridform/): a grid with one
// column of each editor kind. Each editor is opened and used as a person
// would (spin, pick from a list, type, pick a day in the calendar, step a
// time, tick a box, press an edit's button, type a number before its unit;
// step the other spins and pickers, press the cell button, type rich text,
// pick from each drop-down, type into the program's own TEditLink editor) and committed; the cells hold the values,
// and the workbook saved after it reads them back in LibreOffice.
// Screenshots of each step under <build>/tests/desktop/screenshots/<test>.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <functional>
#include <iostream>
#include <utility>
#include <vector>

#include "tests/desktop/DesktopSupport.h"
#include "tests/support/OfficeTools.h"
#include "tests/support/PixelProbes.h"

using namespace desktoptest;

namespace {

// The class of the editor control shown over the cell ("" when none).
QString OpenClass(const QJsonObject& State) { return EditorOf(State).value(QStringLiteral("open")).toString(); }
QString EditorClass(const QJsonObject& State) {
  const QJsonObject e = EditorOf(State);
  // The class name without its namespace.
  return e.value(QStringLiteral("visible")).toBool()
             ? e.value(QStringLiteral("class")).toString().section(QStringLiteral("::"), -1)
             : QString();
}

class EditorsGridDesktop : public TFormDesktopTest {
 protected:
  void SetUp() override {
    Workbook = Dir.File(QStringLiteral("editors.xlsx"));
    TFormStart start;
    start.Program = EditorsGridFormProgram();
    start.StateVariable = QStringLiteral("TALLOWFINCH_GRID_STATE");
    start.Title = QStringLiteral("Editors test");
    start.Screen = QSize(2900, 420);
    start.Environment.emplace_back(QStringLiteral("TALLOWFINCH_GRID_XLSX"), Workbook);
    for (const auto& e : ExtraEnvironment) start.Environment.push_back(e);
    start.StartTimeoutMs = kStartMs;
    start.ShotWhenStarted = false;
    start.Ready = [](const QJsonObject& s) { return RectOf(GridOf(s).value(QStringLiteral("rect"))).isValid(); };
    StartForm(start);
  }
  std::string FailureDetails() override {
    return QJsonDocument(GridOf(State()).value(QStringLiteral("editor")).toObject()).toJson().toStdString();
  }

  QRect CellRect(int Col, int Row) const { return RectOf(CellOf(State(), Col, Row).value(QStringLiteral("rect"))); }
  // A click makes the cell current; a second click on it opens its editor.
  void OpenByClicks(int Col, int Row, const char* EditorClassName) {
    const QRect r = CellRect(Col, Row);
    ASSERT_TRUE(r.isValid());
    ASSERT_TRUE(Display->Click(r.center()));
    ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return GridInt(s, "col") == Col && GridInt(s, "row") == Row; }))
        << "cell " << GridInt(State(), "col") << ", " << GridInt(State(), "row");
    if (EditorClass(State()) != QLatin1String(EditorClassName)) {
      // Past the double-click time: a second single click.
      QThread::msleep(700);
      ASSERT_TRUE(Display->Click(r.center()));
    }
    ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return EditorClass(s) == QLatin1String(EditorClassName); }))
        << "editor: " << EditorClass(State()).toStdString();
  }
  // The same for any kind: by the class of the editor control shown.
  void OpenKind(int Col, int Row, const QString& OpenClassName) {
    const QRect r = CellRect(Col, Row);
    ASSERT_TRUE(r.isValid());
    ASSERT_TRUE(Display->Click(r.center()));
    ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return GridInt(s, "col") == Col && GridInt(s, "row") == Row; }))
        << "cell " << GridInt(State(), "col") << ", " << GridInt(State(), "row");
    if (OpenClass(State()) != OpenClassName) {
      QThread::msleep(700);
      ASSERT_TRUE(Display->Click(r.center()));
    }
    // Shown, and holding the focus (keys sent before would reach the grid).
    ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
      return OpenClass(s) == OpenClassName && EditorOf(s).value(QStringLiteral("focused")).toBool();
    })) << "editor: "
        << OpenClass(State()).toStdString() << ", focused " << EditorClass(State()).toStdString();
  }
  void Commit(const char* Keys, int Col, int Row, const QString& Expected) {
    ASSERT_TRUE(Display->Keys(QString::fromLatin1(Keys)));
    ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return TextOf(s, Col, Row) == Expected && EditorClass(s).isEmpty(); }))
        << "cell " << Col << "," << Row << " holds " << TextOf(State(), Col, Row).toStdString() << ", editor "
        << EditorClass(State()).toStdString();
  }

  QString Workbook;
  // More of the form's environment, set by a derived suite's constructor.
  std::vector<std::pair<QString, QString>> ExtraEnvironment;
};

// The same form with the edit buttons always shown and the date editors'
// calendars ending the edit as they close.
class EditorsGridButtonsDesktop : public EditorsGridDesktop {
 protected:
  EditorsGridButtonsDesktop() {
    ExtraEnvironment.emplace_back(QStringLiteral("TALLOWFINCH_GRID_BUTTONS"), QStringLiteral("1"));
  }
  static QStringList DateTells(const QJsonObject& S) {
    QStringList out;
    for (const QJsonValue& v : GridOf(S).value(QStringLiteral("dateTells")).toArray()) out << v.toString();
    return out;
  }
};

// The same form with a wheel that scrolls the grid.
class EditorsGridWheelScrollDesktop : public EditorsGridDesktop {
 protected:
  EditorsGridWheelScrollDesktop() {
    ExtraEnvironment.emplace_back(QStringLiteral("TALLOWFINCH_GRID_WHEEL"), QStringLiteral("scroll"));
  }
};

TEST_F(EditorsGridDesktop, EachEditorIsUsedCommittedAndSavedToAWorkbook) {
  // Spin: the arrow keys step the value.
  ASSERT_NO_FATAL_FAILURE(OpenByClicks(1, 1, "TGridSpin"));
  ASSERT_TRUE(Display->Keys(QStringLiteral("Up Up")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return EditorOf(s).value(QStringLiteral("text")).toString() == "7"; }))
      << EditorOf(State()).value(QStringLiteral("text")).toString().toStdString();
  Shot("spin-stepped");
  ASSERT_NO_FATAL_FAILURE(Commit("Return", 1, 1, QStringLiteral("7")));

  // List combo: its list dropped with Alt+Down, an item picked.
  ASSERT_NO_FATAL_FAILURE(OpenByClicks(2, 1, "TGridCombo"));
  ASSERT_TRUE(Display->Keys(QStringLiteral("alt+Down")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return EditorOf(s).value(QStringLiteral("comboDropped")).toBool(); }));
  Shot("list-dropped");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Down Down Return")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return !EditorOf(s).value(QStringLiteral("comboDropped")).toBool() &&
           EditorOf(s).value(QStringLiteral("text")).toString() == "Nantes";
  })) << EditorOf(State()).value(QStringLiteral("text")).toString().toStdString();
  ASSERT_NO_FATAL_FAILURE(Commit("Return", 2, 1, QStringLiteral("Nantes")));

  // Combo: typing on the closed cell opens it with the typed text.
  {
    const QRect r = CellRect(3, 1);
    ASSERT_TRUE(Display->Click(r.center()));
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return GridInt(s, "col") == 3 && GridInt(s, "row") == 1; }));
    ASSERT_TRUE(Display->Type(QStringLiteral("Bordeaux")));
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
      return EditorClass(s) == "TGridCombo" && EditorOf(s).value(QStringLiteral("text")).toString() == "Bordeaux";
    })) << EditorOf(State()).value(QStringLiteral("text")).toString().toStdString();
    Shot("combo-typed");
    ASSERT_NO_FATAL_FAILURE(Commit("Return", 3, 1, QStringLiteral("Bordeaux")));
  }

  // Date: F4 drops the calendar, a click takes the 21st.
  ASSERT_NO_FATAL_FAILURE(OpenByClicks(4, 1, "TGridDatePicker"));
  ASSERT_TRUE(Display->Keys(QStringLiteral("F4")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return RectOf(EditorOf(s).value(QStringLiteral("calendar")).toObject().value(QStringLiteral("rect"))).isValid();
  })) << "F4 did not open the calendar";
  Shot("calendar-open");
  const QRect day = RectOf(EditorOf(State())
                               .value(QStringLiteral("calendar"))
                               .toObject()
                               .value(QStringLiteral("days"))
                               .toObject()
                               .value(QStringLiteral("2024-03-21")));
  ASSERT_TRUE(day.isValid());
  ASSERT_TRUE(Display->Click(day.center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return EditorClass(s) == "TGridDatePicker" && !EditorOf(s).contains(QStringLiteral("calendar"));
  })) << EditorClass(State()).toStdString();
  ASSERT_NO_FATAL_FAILURE(Commit("Return", 4, 1, QStringLiteral("3/21/2024")));

  // Time: Up steps the hour.
  const QString timeBefore = TextOf(State(), 5, 1);
  ASSERT_NO_FATAL_FAILURE(OpenByClicks(5, 1, "TGridDatePicker"));
  ASSERT_TRUE(Display->Keys(QStringLiteral("Up")));
  Shot("time-stepped");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return EditorClass(s).isEmpty() && TextOf(s, 5, 1) != timeBefore; }))
      << TextOf(State(), 5, 1).toStdString();
  const QString timeAfter = TextOf(State(), 5, 1);
  EXPECT_TRUE(timeAfter.startsWith(QStringLiteral("3:07"))) << timeAfter.toStdString();

  // Check box: Space ticks it.
  ASSERT_NO_FATAL_FAILURE(OpenByClicks(6, 1, "TGridCheckBox"));
  ASSERT_TRUE(Display->Keys(QStringLiteral("space")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return EditorOf(s).value(QStringLiteral("checked")).toBool(); }));
  Shot("box-ticked");
  ASSERT_NO_FATAL_FAILURE(Commit("Return", 6, 1, QStringLiteral("Y")));

  // Edit with a button: typed at the end, then the button pressed.
  ASSERT_NO_FATAL_FAILURE(OpenByClicks(7, 1, "TGridEditBtn"));
  ASSERT_TRUE(Display->Keys(QStringLiteral("End")));
  ASSERT_TRUE(Display->Type(QStringLiteral("s")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return EditorOf(s).value(QStringLiteral("text")).toString() == "notes"; }));
  const QRect edit = RectOf(EditorOf(State()).value(QStringLiteral("rect")));
  ASSERT_TRUE(Display->Click(QPoint(edit.right() - 6, edit.center().y())));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return EditorOf(s).value(QStringLiteral("text")).toString() == "notes (checked)";
  })) << EditorOf(State()).value(QStringLiteral("text")).toString().toStdString();
  Shot("button-pressed");
  ASSERT_NO_FATAL_FAILURE(Commit("Return", 7, 1, QStringLiteral("notes (checked)")));

  // Unit edit: the number typed over, the unit kept.
  ASSERT_NO_FATAL_FAILURE(OpenByClicks(8, 1, "TGridUnitEditBtn"));
  ASSERT_TRUE(Display->Type(QStringLiteral("30")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return EditorOf(s).value(QStringLiteral("text")).toString() == "30"; }))
      << EditorOf(State()).value(QStringLiteral("text")).toString().toStdString();
  Shot("unit-typed");
  ASSERT_NO_FATAL_FAILURE(Commit("Return", 8, 1, QStringLiteral("30mm")));

  // A spin committed by a click on another cell.
  ASSERT_NO_FATAL_FAILURE(OpenByClicks(1, 2, "TGridSpin"));
  ASSERT_TRUE(Display->Keys(QStringLiteral("Down")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return EditorOf(s).value(QStringLiteral("text")).toString() == "4"; }));
  ASSERT_TRUE(Display->Click(CellRect(3, 3).center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return TextOf(s, 1, 2) == "4" && GridInt(s, "col") == 3 && GridInt(s, "row") == 3 && EditorClass(s).isEmpty();
  })) << TextOf(State(), 1, 2).toStdString();
  const QImage all = Shot("all-committed");
  // The cells show their values in ink.
  for (int c = 1; c <= 8; ++c) {
    const QRect r = CellRect(c, 1);
    EXPECT_GT(Legibility(all, r.adjusted(3, 3, -3, -3), 100).Ink, 8) << "cell " << c << " shows no text";
  }

  // Saved, and read back by LibreOffice.
  ASSERT_TRUE(Display->Click(RectOf(State().value(QStringLiteral("save"))).center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return s.value(QStringLiteral("saved")).toBool(); }, 60000))
      << State().value(QStringLiteral("saveError")).toString().toStdString();
  if (officetest::Soffice().isEmpty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  const officetest::TWorkbookRows office =
      officetest::WorkbookRowsByLibreOffice(Workbook, Dir.File(QStringLiteral("csv")));
  ASSERT_TRUE(office.Error.isEmpty()) << office.Error.toStdString();
  const QList<QStringList>& rows = office.Rows;
  ASSERT_GE(rows.size(), 3);
  const QStringList& first = rows[1];
  EXPECT_EQ(first.value(1), QStringLiteral("7"));
  EXPECT_EQ(first.value(2), QStringLiteral("Nantes"));
  EXPECT_EQ(first.value(3), QStringLiteral("Bordeaux"));
  // A date cell may come back as the spreadsheet's date.
  EXPECT_TRUE(first.value(4) == QStringLiteral("3/21/2024") || first.value(4).contains(QStringLiteral("21")))
      << first.value(4).toStdString();
  EXPECT_TRUE(first.value(5).contains(QStringLiteral("3:07"))) << first.value(5).toStdString();
  EXPECT_EQ(first.value(6), QStringLiteral("Y"));
  EXPECT_EQ(first.value(7), QStringLiteral("notes (checked)"));
  EXPECT_EQ(first.value(8), QStringLiteral("30mm"));
  EXPECT_EQ(rows[2].value(1), QStringLiteral("4"));
  std::cout << "[ workbook ] " << rows[1].join(u" | ").toStdString() << std::endl;
}

// The first two numbers of a date or a time (month and day, hours and
// minutes), however they are written ("03/06/24", "3/6/2024").
QList<int> LeadingNumbers(const QString& Text) {
  QList<int> numbers;
  for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("\\d+")).globalMatch(Text)) {
    numbers << m.captured().toInt();
    if (numbers.size() == 2) break;
  }
  return numbers;
}

// What is done with one editor kind: its column, the editor control that
// opens over the cell, what a person does with it (ending with the key
// that commits), and what the cell then holds.
struct TKindUse {
  int Col;
  const char* Editor;
  std::function<void()> Use;
  QString Expected;
};

// A wheel turn over another cell while the spin editor is open closes it
// and gives the keyboard back to the grid: the next key (Up) moves the
// current cell.
TEST_F(EditorsGridDesktop, AfterAWheelTurnClosesTheSpinEditorTheNextKeyActsOnTheGrid) {
  ASSERT_NO_FATAL_FAILURE(OpenByClicks(1, 1, "TGridSpin"));
  Shot("spin-open");
  const QRect other = CellRect(3, 2);
  ASSERT_TRUE(other.isValid());
  ASSERT_TRUE(Display->Wheel(other.center(), -1));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return EditorClass(s).isEmpty(); }))
      << "editor: " << EditorClass(State()).toStdString();
  Shot("after-wheel");
  const QJsonObject after = State();
  EXPECT_TRUE(GridOf(after).value(QStringLiteral("focused")).toBool())
      << "the keyboard is with " << GridOf(after).value(QStringLiteral("focusClass")).toString().toStdString();
  const int row = GridInt(after, "row");
  const int col = GridInt(after, "col");
  ASSERT_GT(row, 1) << "the wheel moved the current cell down";
  ASSERT_TRUE(Display->Keys(QStringLiteral("Up")));
  EXPECT_TRUE(WaitFor([&](const QJsonObject& s) { return GridInt(s, "row") == row - 1 && GridInt(s, "col") == col; }))
      << "the current cell is " << GridInt(State(), "col") << "," << GridInt(State(), "row") << ", the keyboard with "
      << GridOf(State()).value(QStringLiteral("focusClass")).toString().toStdString();
  Shot("up-after-wheel");
  EXPECT_EQ(TextOf(State(), 1, 1), QStringLiteral("5")) << "the spin's cell as it was";
}

// Enter in the grid's combo editor's list that nobody moved in changes
// nothing: the list combo (on "Paris") and the editable combo (on "Lyon"),
// their lists opened by a click on the arrow and by Alt+Down, closed with
// Return at once, keep the editor's text and item and the grid tells of no
// combo change; Down and Up back, then Return, take the row the list opened
// on (that row told at most); Return then ends the edit with the cell's text
// as it was.
TEST_F(EditorsGridDesktop, EnterInTheComboEditorsListNobodyMovedInChangesNothing) {
  struct TColumn {
    int Col;
    const char* Text;
    int Index;
  };
  const TColumn columns[] = {{2, "Paris", 0}, {3, "Lyon", 1}};
  struct TStep {
    const char* Name;
    bool ByMouse;      // opened by a click on the arrow, else by Alt+Down
    const char* Keys;  // in the open list before Return ("": none)
  };
  const TStep steps[] = {
      {"arrow-click-return", true, ""}, {"alt-down-return", false, ""}, {"down-up-return", false, "Down Up"}};
  for (const TColumn& column : columns) {
    SCOPED_TRACE(column.Text);
    ASSERT_NO_FATAL_FAILURE(OpenKind(column.Col, 1, QStringLiteral("TGridCombo")));
    const QRect combo = RectOf(EditorOf(State()).value(QStringLiteral("openRect")));
    ASSERT_TRUE(combo.isValid());
    for (const TStep& step : steps) {
      SCOPED_TRACE(step.Name);
      const int told = int(GridOf(State()).value(QStringLiteral("comboChanges")).toArray().size());
      if (step.ByMouse) ASSERT_TRUE(Display->Click(QPoint(combo.right() - 6, combo.center().y())));
      else ASSERT_TRUE(Display->Keys(QStringLiteral("alt+Down")));
      ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return EditorOf(s).value(QStringLiteral("comboDropped")).toBool(); }))
          << "the list did not open";
      if (*step.Keys) ASSERT_TRUE(Display->Keys(QString::fromLatin1(step.Keys)));
      Shot((std::string(column.Text) + "-" + step.Name + "-open").c_str());
      ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
      ASSERT_TRUE(
          WaitFor([](const QJsonObject& s) { return !EditorOf(s).value(QStringLiteral("comboDropped")).toBool(); }))
          << "Return did not close the list";
      const QJsonObject editor = EditorOf(State());
      EXPECT_EQ(EditorClass(State()), QStringLiteral("TGridCombo")) << "the editor stays open";
      EXPECT_EQ(editor.value(QStringLiteral("comboText")).toString(), QLatin1String(column.Text));
      EXPECT_EQ(editor.value(QStringLiteral("comboIndex")).toInt(), column.Index);
      const QJsonArray changes = GridOf(State()).value(QStringLiteral("comboChanges")).toArray();
      const std::string all = QJsonDocument(changes).toJson(QJsonDocument::Compact).toStdString();
      if (!*step.Keys) {
        EXPECT_EQ(changes.size(), told) << all;
      } else {
        // Moved and back, Return takes the row the list opened on: at most
        // that row is told.
        EXPECT_LE(changes.size(), told + 1) << all;
        for (int i = told; i < changes.size(); ++i)
          EXPECT_EQ(changes.at(i).toString(), QStringLiteral("%1,1: %2 %3").arg(column.Col).arg(column.Index).arg(column.Text))
              << all;
      }
    }
    const int told = int(GridOf(State()).value(QStringLiteral("comboChanges")).toArray().size());
    ASSERT_NO_FATAL_FAILURE(Commit("Return", column.Col, 1, QLatin1String(column.Text)));
    EXPECT_EQ(GridOf(State()).value(QStringLiteral("comboChanges")).toArray().size(), told);
  }
  Shot("combos-kept");
}

// The keys the combo editor's open list leaves to the editor, with real
// keys: the list combo's list dropped with Alt+Down, a row moved to (Down),
// then Tab stores that row and makes the next cell current, the list gone;
// the editable combo's list dropped there, then Right stores its text as it
// stands and moves the grid one cell on, the list gone as well.
TEST_F(EditorsGridDesktop, TabAndRightFromTheComboEditorsOpenListStoreAndMoveOn) {
  auto dropped = [](const QJsonObject& s) { return EditorOf(s).value(QStringLiteral("comboDropped")).toBool(); };
  ASSERT_NO_FATAL_FAILURE(OpenKind(2, 1, QStringLiteral("TGridCombo")));
  ASSERT_TRUE(Display->Keys(QStringLiteral("alt+Down")));
  ASSERT_TRUE(WaitFor(dropped)) << "Alt+Down did not open the list";
  ASSERT_TRUE(Display->Keys(QStringLiteral("Down")));
  Shot("list-moved");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Tab")));
  EXPECT_TRUE(WaitFor([&](const QJsonObject& s) {
    return TextOf(s, 2, 1) == QStringLiteral("Lyon") && GridInt(s, "col") == 3 && GridInt(s, "row") == 1 &&
           !dropped(s) && !GridOf(s).value(QStringLiteral("popup")).toBool();
  })) << "cell 2,1 holds " << TextOf(State(), 2, 1).toStdString() << ", at " << GridInt(State(), "col") << ","
      << GridInt(State(), "row") << ", the list " << (dropped(State()) ? "open" : "closed");
  Shot("after-tab");
  ASSERT_NO_FATAL_FAILURE(OpenKind(3, 1, QStringLiteral("TGridCombo")));
  ASSERT_TRUE(Display->Keys(QStringLiteral("alt+Down")));
  ASSERT_TRUE(WaitFor(dropped)) << "Alt+Down did not open the list";
  Shot("combo-dropped");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Right")));
  EXPECT_TRUE(WaitFor([&](const QJsonObject& s) {
    return TextOf(s, 3, 1) == QStringLiteral("Lyon") && GridInt(s, "col") == 4 && GridInt(s, "row") == 1 &&
           !dropped(s) && !GridOf(s).value(QStringLiteral("popup")).toBool() &&
           EditorClass(s) != QStringLiteral("TGridCombo");
  })) << "cell 3,1 holds " << TextOf(State(), 3, 1).toStdString() << ", at " << GridInt(State(), "col") << ","
      << GridInt(State(), "row") << ", the list " << (dropped(State()) ? "open" : "closed");
  Shot("after-right");
}

// The list combo picks by the letters typed, and each visit starts a new
// search: a letter typed on the next row's cell right after the last
// visit's pick picks its own item, not the one the two letters together
// would name. The keys come 100 ms apart, as a quick hand types them: the
// list joins letters less than 400 ms apart into one search.
TEST_F(EditorsGridDesktop, EachVisitToTheListComboStartsANewTypedSearch) {
  ASSERT_NO_FATAL_FAILURE(OpenKind(2, 1, QStringLiteral("TGridCombo")));
  // Row 1's editor is open; rows 2 and 3 start on the closed cell, the
  // letter opening the editor.
  ASSERT_TRUE(Display->XDo({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100"), QStringLiteral("n"),
                            QStringLiteral("Return"), QStringLiteral("Down"), QStringLiteral("l"),
                            QStringLiteral("Return"), QStringLiteral("Down"), QStringLiteral("n"),
                            QStringLiteral("Return")}));
  const char* const picked[] = {"Nantes", "Lyon", "Nantes"};
  EXPECT_TRUE(WaitFor([&](const QJsonObject& s) {
    return TextOf(s, 2, 1) == QLatin1String(picked[0]) && TextOf(s, 2, 2) == QLatin1String(picked[1]) &&
           TextOf(s, 2, 3) == QLatin1String(picked[2]) && EditorClass(s).isEmpty();
  })) << "cells hold " << TextOf(State(), 2, 1).toStdString() << ", " << TextOf(State(), 2, 2).toStdString() << ", "
      << TextOf(State(), 2, 3).toStdString() << "; editor " << EditorClass(State()).toStdString();
  Shot("three-visits");
}

// A wheel turn over the open spin editor itself, the wheel scrolling the
// grid: the editor takes no step, the keyboard goes back to the grid, and
// the next key (Down) moves the current cell.
TEST_F(EditorsGridWheelScrollDesktop, AWheelTurnOverTheSpinEditorGivesTheKeyboardBackToTheGrid) {
  ASSERT_NO_FATAL_FAILURE(OpenByClicks(1, 1, "TGridSpin"));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return EditorOf(s).value(QStringLiteral("focused")).toBool(); }));
  Shot("spin-open");
  const QRect editor = RectOf(EditorOf(State()).value(QStringLiteral("openRect")));
  ASSERT_TRUE(editor.isValid());
  // Over its text, left of its buttons.
  ASSERT_TRUE(Display->Wheel(QPoint(editor.left() + editor.width() / 3, editor.center().y()), -1));
  EXPECT_TRUE(WaitFor([](const QJsonObject& s) { return GridOf(s).value(QStringLiteral("focused")).toBool(); }))
      << "the keyboard is with " << GridOf(State()).value(QStringLiteral("focusClass")).toString().toStdString();
  Shot("after-wheel");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Down")));
  EXPECT_TRUE(WaitFor([](const QJsonObject& s) { return GridInt(s, "row") == 2 && GridInt(s, "col") == 1; }))
      << "the current cell is " << GridInt(State(), "col") << "," << GridInt(State(), "row") << ", the keyboard with "
      << GridOf(State()).value(QStringLiteral("focusClass")).toString().toStdString();
  Shot("down-after-wheel");
  EXPECT_EQ(TextOf(State(), 1, 1), QStringLiteral("5")) << "the wheel took no step in the editor";
}

// The clock editor (column 25, "10:30:00") opened by F2 on the current
// cell: a time typed at a person's pace with its separators, or its hours
// and minutes only, is stored by Enter as typed (the seconds not typed
// stay), never as another time.
TEST_F(EditorsGridDesktop, TheClockEditorStoresTheTimeTypedWithItsSeparators) {
  struct TStep {
    const char* Typed;
    const char* Stored;
    const char* Shot;
  };
  const TStep steps[] = {{"11:15:00", "11:15:00", "clock-typed-11-15-00"}, {"21:45", "21:45:00", "clock-typed-21-45"}};
  for (const TStep& st : steps) {
    SCOPED_TRACE(st.Typed);
    const QRect r = CellRect(25, 1);
    ASSERT_TRUE(r.isValid());
    ASSERT_TRUE(Display->Click(r.center()));
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return GridInt(s, "col") == 25 && GridInt(s, "row") == 1; }));
    if (!OpenClass(State()).isEmpty()) {
      ASSERT_TRUE(Display->Keys(QStringLiteral("Escape")));
      ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return OpenClass(s).isEmpty(); }));
    }
    ASSERT_TRUE(Display->Keys(QStringLiteral("F2")));
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
      return OpenClass(s) == QLatin1String("TGridTimepickerDropDown") &&
             EditorOf(s).value(QStringLiteral("focused")).toBool();
    })) << "editor: "
        << OpenClass(State()).toStdString();
    ASSERT_TRUE(Display->XDo(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("180"), QString::fromLatin1(st.Typed)}));
    QThread::msleep(300);
    Shot(st.Shot);
    ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
    EXPECT_TRUE(WaitFor([&](const QJsonObject& s) {
      return TextOf(s, 25, 1) == QLatin1String(st.Stored) && OpenClass(s).isEmpty();
    })) << "the cell holds "
        << TextOf(State(), 25, 1).toStdString();
  }
}

TEST_F(EditorsGridDesktop, EveryOtherKindIsUsedCommittedAndSavedToAWorkbook) {
  auto keys = [this](const char* K) { return [this, K] { ASSERT_TRUE(Display->Keys(QString::fromLatin1(K))); }; };
  auto typed = [this](const char* Before, const char* Text, const char* After) {
    return [=, this] {
      if (*Before) ASSERT_TRUE(Display->Keys(QString::fromLatin1(Before)));
      ASSERT_TRUE(Display->Type(QString::fromLatin1(Text)));
      ASSERT_TRUE(Display->Keys(QString::fromLatin1(After)));
    };
  };
  // Opens the pop-up with F4, moves in it, closes it with the choice.
  auto picked = [this](const char* Moves, const char* Close) {
    return [=, this] {
      ASSERT_TRUE(Display->Keys(QStringLiteral("F4")));
      ASSERT_TRUE(WaitFor(Dropped)) << "F4 did not open the pop-up";
      ASSERT_TRUE(Display->Keys(QString::fromLatin1(Moves)));
      Shot("pop-up");
      ASSERT_TRUE(Display->Keys(QString::fromLatin1(Close)));
      ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return !Dropped(s); })) << "the pop-up stays open";
      ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
    };
  };
  // The float spin steps by a tenth and the cell shows the grid's float
  // format; the time and date spins step the field the caret is in (the
  // hours, the month; the year with the caret at the end); the date and time
  // picker writes the short date and time.
  const std::vector<TKindUse> kinds = {
      {9, "TGridSpin", keys("Up Up Return"), u"1.70"_qs},
      {10, "TGridSpin", keys("Up Return"), u"11:00:00 AM"_qs},
      {11, "TGridSpin", keys("End Up Return"), u"3/5/2025"_qs},
      {12, "TGridDatePicker", keys("Up Return"), u"4/5/2024"_qs},
      {13, "TGridDateTimePicker", keys("Up Return"), u"4/5/2024 2:07 PM"_qs},
      {14, "TGridEditBtn", typed("End", "x7", "Return"), u"427"_qs},
      {15, "TGridEditBtn", typed("End", "5", "Return"), u"1.55"_qs},
      {16, "TGridEditBtn", typed("Home", "56", "Return"), u"56-34"_qs},
      {17, "TGridUnitEditBtn", typed("", "30", "Return"), u"30kg"_qs},
      {18, "TGridUnitEditBtn", typed("", "2.5", "Return"), u"2.5m"_qs},
      {22, "TGridTrackbarDropDown", typed("End BackSpace", "8", "Return"), u"8"_qs},
      // The memo's pop-up takes Tab as "close with the lines"; Enter commits.
      {23, "TGridMemoDropDown", typed("alt+Down ctrl+Home", "X", "Tab Return"), u"Xone\r\ntwo"_qs},
      {24, "TGridCalculatorDropDown", typed("", "*2", "Return"), u"24.00"_qs},
      {25, "TGridTimepickerDropDown", typed("Home", "11", "Return"), u"11:30:00"_qs},
      {26, "TGridDetailPickerDropDown", picked("Down", "F4"), u"Beta"_qs},
      {27, "TGridGridDropDown", picked("Down", "F4"), u"Beta"_qs},
      // Enter in the open colour list picks and commits at once.
      {28, "TGridColorDropDown",
       [this] {
         ASSERT_TRUE(Display->Keys(QStringLiteral("F4")));
         ASSERT_TRUE(WaitFor(Dropped)) << "F4 did not open the colours";
         ASSERT_TRUE(Display->Keys(QStringLiteral("Up Up")));
         Shot("colour-chosen");
         ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
       },
       u"Fuchsia"_qs},
      {29, "TGridImageDropDown", picked("Right", "F4"), u"2"_qs},
      {30, "TGridKitGridDropDown", picked("Down Down", "Return"), u"Gamma"_qs},
      {31, "TGridControlDropDown", typed("End", "d", "Return"), u"abcd"_qs},
      // The program's own editor (a TEditLink): its text cleared with
      // BackSpace (whether the edit opened with it selected or not), a word
      // typed; the cell gets it back in capitals. (End would be the grid's:
      // the link does not claim it.)
      {32, "TUpperLink", typed("BackSpace BackSpace BackSpace", "xyz", "Return"), u"XYZ"_qs},
  };
  for (const TKindUse& k : kinds) {
    SCOPED_TRACE(QStringLiteral("column %1, %2").arg(k.Col).arg(QString::fromLatin1(k.Editor)).toStdString());
    ASSERT_NO_FATAL_FAILURE(OpenKind(k.Col, 1, QString::fromLatin1(k.Editor)));
    Shot(k.Editor);
    ASSERT_NO_FATAL_FAILURE(k.Use());
    // Committed: the editor closed, or (Tab) the grid moved on.
    EXPECT_TRUE(WaitFor([&](const QJsonObject& s) {
      return (OpenClass(s).isEmpty() || GridInt(s, "col") != k.Col) && TextOf(s, k.Col, 1) == k.Expected;
    })) << "the cell holds \""
        << TextOf(State(), k.Col, 1).toStdString() << "\", editor " << OpenClass(State()).toStdString();
    if (!OpenClass(State()).isEmpty()) ASSERT_TRUE(Display->Keys(QStringLiteral("Escape")));
  }

  // A data check box opens no editor, by a click or F2, and keeps its value.
  {
    const QRect r = CellRect(19, 1);
    ASSERT_TRUE(Display->Click(r.center()));
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return GridInt(s, "col") == 19 && GridInt(s, "row") == 1; }));
    QThread::msleep(700);
    ASSERT_TRUE(Display->Click(r.center()));
    // With no editor open, Right after F2 moves to the next cell (an open
    // editor would take it).
    ASSERT_TRUE(Display->Keys(QStringLiteral("F2 Right")));
    EXPECT_TRUE(WaitFor([](const QJsonObject& s) {
      return GridInt(s, "col") == 20 && !GridOf(s).value(QStringLiteral("editMode")).toBool();
    })) << "column "
        << GridInt(State(), "col");
    EXPECT_EQ(TextOf(State(), 19, 1), QStringLiteral("N"));
    ASSERT_NO_FATAL_FAILURE(OpenKind(20, 1, u"TGridButton"_qs));
  }

  // The cell button: a press reaches the program, which counts it in the
  // cell.
  ASSERT_TRUE(Display->Keys(QStringLiteral("space")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return TextOf(s, 20, 1) == "Pressed 1"; }))
      << TextOf(State(), 20, 1).toStdString();
  Shot("cell-button-pressed");

  // Rich text: a word typed, committed by a click on another cell; the cell
  // holds it as rich text. (The rich edit has no keyboard formatting yet:
  // Ctrl+B changes nothing, so no bold is asked for here.)
  ASSERT_NO_FATAL_FAILURE(OpenKind(21, 1, u"TKitRichEdit"_qs));
  ASSERT_TRUE(Display->Type(QStringLiteral("Bold")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return EditorOf(s).value(QStringLiteral("text")).toString().contains("Bold");
  })) << EditorOf(State()).value(QStringLiteral("text")).toString().toStdString();
  Shot("rich-typed");
  ASSERT_TRUE(Display->Click(CellRect(21, 3).center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return OpenClass(s).isEmpty() && TextOf(s, 21, 1).contains("Bold"); }))
      << TextOf(State(), 21, 1).toStdString();
  const QString rich = TextOf(State(), 21, 1);
  EXPECT_TRUE(rich.startsWith(QStringLiteral("{\\rtf"))) << rich.toStdString();

  const QImage all = Shot("every-kind-committed");
  for (const TKindUse& k : kinds) {
    if (k.Col == 28) continue;  // the colour cell shows its colour behind the text
    const QRect r = CellRect(k.Col, 1);
    EXPECT_GT(Legibility(all, r.adjusted(3, 3, -3, -3), 100).Ink, 8) << "cell " << k.Col << " shows no text";
  }

  // Saved, and read back by LibreOffice.
  ASSERT_TRUE(Display->Click(RectOf(State().value(QStringLiteral("save"))).center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return s.value(QStringLiteral("saved")).toBool(); }, 60000))
      << State().value(QStringLiteral("saveError")).toString().toStdString();
  if (officetest::Soffice().isEmpty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  const officetest::TWorkbookRows office =
      officetest::WorkbookRowsByLibreOffice(Workbook, Dir.File(QStringLiteral("csv")));
  ASSERT_TRUE(office.Error.isEmpty()) << office.Error.toStdString();
  const QList<QStringList>& rows = office.Rows;
  ASSERT_GE(rows.size(), 2);
  const QStringList& first = rows[1];
  std::cout << "[ workbook ] " << first.join(u" | ").toStdString() << std::endl;
  for (const TKindUse& k : kinds) {
    SCOPED_TRACE(k.Editor);
    // The workbook's line breaks are single ones; dates and times may come
    // back in the spreadsheet's own form, so they are compared by the
    // digits that changed.
    const QString expected = QString(k.Expected).remove(u'\r');
    const QString got = first.value(k.Col);
    if (k.Col >= 10 && k.Col <= 13) EXPECT_EQ(LeadingNumbers(got), LeadingNumbers(expected)) << got.toStdString();
    else EXPECT_EQ(got, expected);
  }
  EXPECT_EQ(first.value(19), QStringLiteral("N"));
  EXPECT_EQ(first.value(20), QStringLiteral("Pressed 1"));
  EXPECT_TRUE(first.value(21).contains(QStringLiteral("Bold"))) << first.value(21).toStdString();
}



// The same form right to left: each editor opens over its cell where the
// cell is painted, and the arrows go the way the columns are painted.
class EditorsGridRightToLeftDesktop : public TFormDesktopTest {
 protected:
  void SetUp() override {
    TFormStart start;
    start.Program = EditorsGridFormProgram();
    start.StateVariable = QStringLiteral("TALLOWFINCH_GRID_STATE");
    start.Title = QStringLiteral("Editors test");
    start.Screen = QSize(2900, 420);
    start.Environment.emplace_back(QStringLiteral("TALLOWFINCH_GRID_RTL"), QStringLiteral("1"));
    start.StartTimeoutMs = kStartMs;
    start.ShotWhenStarted = false;
    start.Ready = [](const QJsonObject& s) { return RectOf(GridOf(s).value(QStringLiteral("rect"))).isValid(); };
    StartForm(start);
  }
  QRect CellRect(int Col, int Row) const { return RectOf(CellOf(State(), Col, Row).value(QStringLiteral("rect"))); }
};

TEST_F(EditorsGridRightToLeftDesktop, EveryEditorOpensOverThePaintedCellAndTheArrowsRunAsPainted) {
  // The columns run from the right.
  ASSERT_GT(CellRect(1, 1).left(), CellRect(2, 1).left());
  struct TKind {
    int Col;
    const char* Editor;
  };
  const TKind kinds[] = {{1, "TGridSpin"},        {2, "TGridCombo"},  {4, "TGridDatePicker"},
                         {21, "TKitRichEdit"},    {24, "TGridCalculatorDropDown"},
                         {32, "TUpperLink"}};
  for (const TKind& k : kinds) {
    SCOPED_TRACE(k.Editor);
    const QRect cell = CellRect(k.Col, 2);
    ASSERT_TRUE(cell.isValid());
    ASSERT_TRUE(Display->Click(cell.center()));
    ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return GridInt(s, "col") == k.Col && GridInt(s, "row") == 2; }))
        << "cell " << GridInt(State(), "col") << ", " << GridInt(State(), "row");
    if (OpenClass(State()) != QLatin1String(k.Editor)) {
      QThread::msleep(700);
      ASSERT_TRUE(Display->Click(cell.center()));
    }
    ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return OpenClass(s) == QLatin1String(k.Editor); }))
        << "editor: " << OpenClass(State()).toStdString();
    const QRect editor = RectOf(EditorOf(State()).value(QStringLiteral("openRect")));
    Shot(QStringLiteral("open-%1").arg(k.Col).toLatin1().constData());
    ASSERT_TRUE(editor.isValid());
    EXPECT_NEAR(editor.left(), cell.left(), 3) << "editor at " << editor.left() << ", cell at " << cell.left();
    EXPECT_LE(editor.right(), cell.right() + 2);
    ASSERT_TRUE(Display->Keys(QStringLiteral("Escape")));
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return OpenClass(s).isEmpty(); }))
        << "editor: " << OpenClass(State()).toStdString();
  }
  // Left goes to the column painted on the left: the next one.
  ASSERT_TRUE(Display->Click(CellRect(10, 3).center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return GridInt(s, "col") == 10 && GridInt(s, "row") == 3; }));
  ASSERT_TRUE(Display->Keys(QStringLiteral("Escape")));
  ASSERT_TRUE(Display->Keys(QStringLiteral("Left")));
  EXPECT_TRUE(WaitFor([](const QJsonObject& s) { return GridInt(s, "col") == 11; })) << GridInt(State(), "col");
  Shot("left-went-left");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Right Right")));
  EXPECT_TRUE(WaitFor([](const QJsonObject& s) { return GridInt(s, "col") == 9; })) << GridInt(State(), "col");
  Shot("right-went-right");
}

// A press on a cell's edit button opens the cell's editor with the text the
// program's OnEllipsClick made of the cell's, and Enter stores it.
TEST_F(EditorsGridButtonsDesktop, APressOnAnEditButtonOpensTheEditorWithTheProgramsText) {
  const QRect cell = CellRect(7, 1);
  ASSERT_TRUE(cell.isValid());
  Shot("buttons-shown");
  ASSERT_TRUE(Display->Click(QPoint(cell.right() - 6, cell.center().y())));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    const QJsonObject e = EditorOf(s);
    return OpenClass(s) == QLatin1String("TGridEditBtn") && e.value(QStringLiteral("focused")).toBool() &&
           e.value(QStringLiteral("text")).toString() == QLatin1String("note (checked)");
  })) << FailureDetails();
  Shot("button-pressed");
  Commit("Return", 7, 1, QStringLiteral("note (checked)"));
  Shot("stored");
}

// The date-and-time editor tells a change of its time part as the cell's
// new moment, and its calendar's closing, after which the edit ends.
TEST_F(EditorsGridButtonsDesktop, TheDateAndTimeEditorTellsItsTimeAndItsCalendar) {
  OpenKind(13, 1, QStringLiteral("TGridDateTimePicker"));
  Shot("date-time-open");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Tab")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return EditorOf(s).value(QStringLiteral("class")).toString().contains(QLatin1String("CustomDateTimePicker"));
  })) << FailureDetails();
  ASSERT_TRUE(Display->Keys(QStringLiteral("Up")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return DateTells(s).contains(QLatin1String("change 13,1 15:07")); }))
      << DateTells(State()).join(u", "_qs).toStdString();
  Shot("time-stepped");
  ASSERT_TRUE(Display->Keys(QStringLiteral("shift+Tab")));
  ASSERT_TRUE(Display->Keys(QStringLiteral("F4")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return EditorOf(s).value(QStringLiteral("dateTimeDropped")).toBool(); }))
      << FailureDetails();
  Shot("calendar-open");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Escape")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return DateTells(s).contains(QLatin1String("closed 13,1")) && OpenClass(s).isEmpty() &&
           GridOf(s).value(QStringLiteral("focused")).toBool();
  })) << DateTells(State()).join(u", "_qs).toStdString() << " " << FailureDetails();
  EXPECT_EQ(TextOf(State(), 13, 1), QStringLiteral("3/5/2024 3:07 PM")) << "the stepped time is stored";
  Shot("calendar-closed");
}

}  // namespace
