// Typing into the filter edit row and into the form controls of a cell on a
// real X display (Xvfb with openbox), driven with real X input on a small
// form of its own (headerform/). Screenshots of each step under
// <build>/tests/desktop/screenshots/<test>.

#include <gtest/gtest.h>

#include <algorithm>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <iostream>

#include "tests/desktop/DesktopSupport.h"
#include "tests/support/PixelProbes.h"

using namespace desktoptest;

namespace {

constexpr int kHeaderFormStartMs = 60000;

// The header form reports its grid's cells at the top of its report.
QString HeaderFormText(const QJsonObject& State, int Col, int Row) {
  return CellIn(State, Col, Row).value(QStringLiteral("text")).toString();
}
// The names the grid shows below its two header rows (the row of form
// controls aside).
QString Names(const QJsonObject& State) {
  QStringList names;
  const int rows = State.value(QStringLiteral("rows")).toInt();
  for (int r = 2; r < rows; ++r) {
    const QString text = HeaderFormText(State, 1, r);
    if (!text.contains(QLatin1String("<CONTROL"))) names << text;
  }
  return names.join(u',');
}
QJsonObject Part(const QJsonObject& State, const char* Key) { return State.value(QLatin1String(Key)).toObject(); }

class HeaderFormDesktop : public ::testing::Test {
 protected:
  // The form program's arguments.
  virtual QStringList Arguments() const { return {}; }
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    Shots = ScreenshotFolder(QString::fromLatin1(info->name()));
    Display = std::make_unique<TDisplay>(800, 500);
    ASSERT_TRUE(Display->Ready()) << "Xvfb and openbox did not start: " << Display->Log().toStdString();
    StateFile = Dir.File(QStringLiteral("state.json"));
    QProcessEnvironment env = Display->Environment();
    env.insert(QStringLiteral("TALLOWFINCH_HEADER_STATE"), StateFile);
    env.insert(QStringLiteral("HOME"), Dir.Path());
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    Form.setProcessEnvironment(env);
    Form.setProcessChannelMode(QProcess::MergedChannels);
    Form.start(HeaderFormProgram(), Arguments());
    ASSERT_TRUE(Form.waitForStarted(10000));
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return RectOf(s.value(QStringLiteral("rect"))).isValid(); },
                        kHeaderFormStartMs))
        << Output().toStdString();
    ASSERT_TRUE(Display->Activate(QStringLiteral("Header test")));
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return s.value(QStringLiteral("active")).toBool(); }));
  }
  void TearDown() override {
    if (HasFailure()) {
      Shot("at-failure");
      std::cout << Output().toStdString() << std::endl;
    }
    if (Form.state() != QProcess::NotRunning) {
      Form.terminate();
      if (!Form.waitForFinished(5000)) {
        Form.kill();
        Form.waitForFinished(5000);
      }
    }
    Display.reset();
  }
  QJsonObject State() const {
    QFile f(StateFile);
    if (!f.open(QIODevice::ReadOnly)) return QJsonObject();
    return QJsonDocument::fromJson(f.readAll()).object();
  }
  bool WaitFor(const std::function<bool(const QJsonObject&)>& Check, int TimeoutMs = kStepMs) {
    return desktoptest::WaitFor([&] { return Form.state() == QProcess::Running && Check(State()); }, TimeoutMs);
  }
  QString Output() {
    FOutput += QString::fromLocal8Bit(Form.readAll());
    return FOutput;
  }
  QImage Shot(const char* Name) {
    const QString file =
        QStringLiteral("%1/%2-%3.png").arg(Shots).arg(++FShots, 2, 10, QChar(u'0')).arg(QLatin1String(Name));
    const QImage shot = Display->SettledScreenshot(file, kStepMs);
    std::cout << "[ picture  ] " << file.toStdString() << std::endl;
    return shot;
  }
  QRect CellRect(int Col, int Row) const { return RectOf(CellIn(State(), Col, Row).value(QStringLiteral("rect"))); }
  QRect ControlRect(const char* Id) const {
    return RectOf(Part(State(), "controls").value(QLatin1String(Id)));
  }

  testsupport::TempDir Dir;
  QString Shots;
  QString StateFile;
  std::unique_ptr<TDisplay> Display;
  QProcess Form;

 private:
  int FShots = 0;
  QString FOutput;
};

TEST_F(HeaderFormDesktop, TypingIntoTheFilterEditRowNarrowsTheGrid) {
  Shot("grid");
  // A click in the name column's filter cell, right of the filter button,
  // opens the filter editor there.
  const QRect filterCell = CellRect(1, 1);
  ASSERT_TRUE(filterCell.isValid());
  ASSERT_TRUE(Display->Click(QPoint(filterCell.left() + 60, filterCell.center().y())));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    const QJsonObject e = Part(s, "filterEdit");
    return e.value(QStringLiteral("visible")).toBool() && e.value(QStringLiteral("focused")).toBool() &&
           e.value(QStringLiteral("filter")).toBool();
  })) << QJsonDocument(Part(State(), "filterEdit")).toJson().toStdString();
  ASSERT_TRUE(Display->Type(QStringLiteral("an")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return Part(s, "filterEdit").value(QStringLiteral("text")).toString() == QLatin1String("an");
  })) << QJsonDocument(Part(State(), "filterEdit")).toJson().toStdString();
  const QImage typed = Shot("filter-typed");
  EXPECT_GT(Legibility(typed, filterCell.adjusted(22, 3, -3, -3), 100).Ink, 8) << "the typed filter is not shown";
  EXPECT_EQ(Names(State()), QStringLiteral("Anna,Bruno,Carla,Dana,Emil,Hannah")) << "nothing filtered before Return";
  ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
  // The filter edit row matches case by default: "Anna" has no "an".
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Names(s) == QLatin1String("Dana,Hannah"); }))
      << Names(State()).toStdString();
  EXPECT_EQ(HeaderFormText(State(), 1, 1), QStringLiteral("an"));
  EXPECT_FALSE(Part(State(), "filterEdit").value(QStringLiteral("visible")).toBool());
  Shot("filtered");
  // Emptied, the filter lets every row back. The click lands 20 pixels
  // from the first: this test runs faster than a person types, and a second
  // press on the same spot within the double-click time is a double click.
  ASSERT_TRUE(Display->Click(QPoint(filterCell.left() + 80, filterCell.center().y())));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return Part(s, "filterEdit").value(QStringLiteral("focused")).toBool();
  }));
  ASSERT_TRUE(Display->Keys(QStringLiteral("ctrl+a BackSpace Return")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Names(s).startsWith(QLatin1String("Anna,Bruno,Carla")); }))
      << Names(State()).toStdString();
  Shot("unfiltered");
}

TEST_F(HeaderFormDesktop, AControlInACellIsTypedIntoAndTabMovesToTheNext) {
  const QRect first = ControlRect("first");
  ASSERT_TRUE(first.isValid() && !first.isEmpty()) << "the control is not laid out";
  ASSERT_TRUE(Display->Click(first.center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    const QJsonObject e = Part(s, "controlEdit");
    return e.value(QStringLiteral("id")).toString() == QLatin1String("first") &&
           e.value(QStringLiteral("focused")).toBool() && e.value(QStringLiteral("text")).toString() == u"one";
  })) << QJsonDocument(Part(State(), "controlEdit")).toJson().toStdString();
  Shot("first-control-open");
  ASSERT_TRUE(Display->Keys(QStringLiteral("ctrl+a")));
  ASSERT_TRUE(Display->Type(QStringLiteral("Hello")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return Part(s, "controlEdit").value(QStringLiteral("text")).toString() == QLatin1String("Hello");
  })) << QJsonDocument(Part(State(), "controlEdit")).toJson().toStdString();
  const QImage typed = Shot("first-typed");
  EXPECT_GT(Legibility(typed, first.adjusted(2, 2, -2, -2), 100).Ink, 8) << "the typed text is not shown";
  ASSERT_TRUE(Display->Keys(QStringLiteral("Tab")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    const QJsonObject e = Part(s, "controlEdit");
    return e.value(QStringLiteral("id")).toString() == QLatin1String("second") &&
           e.value(QStringLiteral("focused")).toBool();
  })) << QJsonDocument(Part(State(), "controlEdit")).toJson().toStdString();
  const int row = State().value(QStringLiteral("controlRow")).toInt();
  EXPECT_TRUE(HeaderFormText(State(), 1, row).contains(QLatin1String("VALUE=\"Hello\"")))
      << HeaderFormText(State(), 1, row).toStdString();
  Shot("tab-to-second");
  ASSERT_TRUE(Display->Keys(QStringLiteral("ctrl+a")));
  ASSERT_TRUE(Display->Type(QStringLiteral("World")));
  ASSERT_TRUE(Display->Keys(QStringLiteral("Tab")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return s.value(QStringLiteral("gridFocused")).toBool() &&
           !Part(s, "controlEdit").value(QStringLiteral("visible")).toBool();
  })) << QJsonDocument(State()).toJson().toStdString();
  const QString cell = HeaderFormText(State(), 1, row);
  EXPECT_TRUE(cell.contains(QLatin1String("VALUE=\"Hello\""))) << cell.toStdString();
  EXPECT_TRUE(cell.contains(QLatin1String("VALUE=\"World\""))) << cell.toStdString();
  Shot("back-to-grid");
}

// A header edited in a list of two items ("Town", "City") while it holds
// "town": the list opens on the item the header is, in the item's own
// letters; a click elsewhere without a pick leaves the header as it was (the
// grid's validation hears it so), and a pick of the item stores the item.
class HeaderListDesktop : public HeaderFormDesktop {
 protected:
  QStringList Arguments() const override { return {QStringLiteral("--header-list")}; }
  bool OpenHeaderList(const QRect& Header) {
    if (!Display->Click(Header.center())) return false;
    return WaitFor([](const QJsonObject& s) {
      return Part(s, "headerCombo").value(QStringLiteral("visible")).toBool();
    });
  }
  bool LeaveFor(const QRect& Cell) {
    if (!Display->Click(Cell.center())) return false;
    return WaitFor([](const QJsonObject& s) {
      return !Part(s, "headerCombo").value(QStringLiteral("visible")).toBool();
    });
  }
};

TEST_F(HeaderListDesktop, AHeaderListOpensOnTheHeadersItemAndStoresOnlyAPick) {
  ASSERT_EQ(HeaderFormText(State(), 2, 0), QStringLiteral("town"));
  const QRect header = CellRect(2, 0);
  ASSERT_TRUE(OpenHeaderList(header)) << QJsonDocument(Part(State(), "headerCombo")).toJson().toStdString();
  EXPECT_EQ(Part(State(), "headerCombo").value(QStringLiteral("text")).toString(), QStringLiteral("Town"));
  const QImage open = Shot("header-list-open");
  EXPECT_GT(Legibility(open, header.adjusted(2, 2, -20, -2), 100).Ink, 8) << "the list shows no item";
  // Left for a cell without a pick: the header as it was.
  ASSERT_TRUE(LeaveFor(CellRect(1, 4)));
  EXPECT_EQ(HeaderFormText(State(), 2, 0), QStringLiteral("town"));
  EXPECT_EQ(State().value(QStringLiteral("validated")).toString(), QStringLiteral("2,0 town"));
  Shot("header-kept");
  // Opened again, the list dropped and its item clicked: a pick.
  ASSERT_TRUE(OpenHeaderList(header));
  ASSERT_TRUE(Display->Keys(QStringLiteral("alt+Down")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return Part(s, "headerCombo").value(QStringLiteral("dropped")).toBool();
  })) << QJsonDocument(Part(State(), "headerCombo")).toJson().toStdString();
  const QRect item = RectOf(Part(State(), "headerCombo").value(QStringLiteral("firstItem")));
  ASSERT_TRUE(item.isValid()) << QJsonDocument(Part(State(), "headerCombo")).toJson().toStdString();
  Shot("header-list-dropped");
  ASSERT_TRUE(Display->Click(item.center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return !Part(s, "headerCombo").value(QStringLiteral("dropped")).toBool();
  }));
  ASSERT_TRUE(LeaveFor(CellRect(1, 5)));
  EXPECT_EQ(HeaderFormText(State(), 2, 0), QStringLiteral("Town"));
  EXPECT_EQ(State().value(QStringLiteral("validated")).toString(), QStringLiteral("2,0 Town"));
  Shot("header-picked");
}

// A header clicked on a grid that both sorts its rows and edits its headers
// by a click: the rows are sorted by the header's column under the header's
// editor, which stays open with the focus; the text typed into it (the whole
// header selected first) is the header's once the person clicks a cell,
// and the rows stay as the sort left them. The editor is an edit, or an edit
// with a list.
class HeaderSortDesktop : public HeaderFormDesktop {
 protected:
  virtual bool Combo() const { return false; }
  QStringList Arguments() const override {
    return {Combo() ? QStringLiteral("--header-sort-combo") : QStringLiteral("--header-sort")};
  }
  // The header's editor as reported: shown, focused (the combo: shown) and
  // its text.
  bool EditorShown(const QJsonObject& S) const {
    if (Combo()) return Part(S, "headerCombo").value(QStringLiteral("visible")).toBool();
    const QJsonObject e = Part(S, "filterEdit");
    return e.value(QStringLiteral("visible")).toBool() && e.value(QStringLiteral("focused")).toBool() &&
           !e.value(QStringLiteral("filter")).toBool();
  }
  QString EditorText(const QJsonObject& S) const {
    return Part(S, Combo() ? "headerCombo" : "filterEdit").value(QStringLiteral("text")).toString();
  }
  // The towns of the rows below the headers, top to bottom (the row of form
  // controls aside).
  static QStringList Towns(const QJsonObject& S) {
    QStringList towns;
    const int rows = S.value(QStringLiteral("rows")).toInt();
    for (int r = 2; r < rows; ++r)
      if (!HeaderFormText(S, 1, r).contains(QLatin1String("<CONTROL"))) towns << HeaderFormText(S, 2, r);
    return towns;
  }
  static bool Ascending(const QStringList& L) { return std::is_sorted(L.begin(), L.end()); }
  void Walk() {
    const QString before = Names(State());
    ASSERT_FALSE(Ascending(Towns(State()))) << "the rows start unsorted";
    const QRect header = CellRect(2, 0);
    ASSERT_TRUE(header.isValid());
    Shot("grid");
    ASSERT_TRUE(Display->Click(header.center()));
    // The final state: the rows sorted and the editor open over the header.
    ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
      return Names(s) != before && Ascending(Towns(s)) && EditorShown(s);
    })) << Names(State()).toStdString() << "\n"
        << QJsonDocument(State()).toJson().toStdString();
    const QString sorted = Names(State());
    EXPECT_EQ(HeaderFormText(State(), 2, 0), QStringLiteral("Town"));
    EXPECT_EQ(EditorText(State()), QStringLiteral("Town"));
    Shot("sorted-and-editing");
    ASSERT_TRUE(Display->Keys(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(Display->Type(QStringLiteral("Borough")));
    ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return EditorText(s) == QLatin1String("Borough"); }))
        << EditorText(State()).toStdString();
    const QImage typed = Shot("typed");
    EXPECT_GT(Legibility(typed, header.adjusted(3, 3, Combo() ? -20 : -3, -3), 100).Ink, 8)
        << "the typed header is not shown";
    // Left by a click on a name: the header takes what was typed.
    ASSERT_TRUE(Display->Click(CellRect(1, 4).center()));
    ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
      return !EditorShown(s) && !Part(s, Combo() ? "headerCombo" : "filterEdit").value(QStringLiteral("visible")).toBool() &&
             HeaderFormText(s, 2, 0) == QLatin1String("Borough");
    })) << HeaderFormText(State(), 2, 0).toStdString() << "\n"
        << QJsonDocument(State()).toJson().toStdString();
    EXPECT_EQ(Names(State()), sorted) << "the rows stay as the sort left them";
    EXPECT_EQ(HeaderFormText(State(), 1, 0), QStringLiteral("Name"));
    const QImage stored = Shot("stored");
    EXPECT_GT(Legibility(stored, header.adjusted(3, 3, -3, -3), 100).Ink, 8) << "the stored header is not shown";
  }
};

class HeaderSortComboDesktop : public HeaderSortDesktop {
 protected:
  bool Combo() const override { return true; }
};

TEST_F(HeaderSortDesktop, AHeaderClickSortsTheRowsAndTheTypingGoesIntoTheHeadersEdit) { Walk(); }

TEST_F(HeaderSortComboDesktop, AHeaderClickSortsTheRowsAndTheTypingGoesIntoTheHeadersCombo) { Walk(); }

// The form controls of a cell in a grid that reads right to left: each is
// edited in an editor laid over the control where the control shows, opened
// by a click on it and by Tab from the one before.
class HeaderFormRightToLeftDesktop : public HeaderFormDesktop {
 protected:
  QStringList Arguments() const override { return {QStringLiteral("--right-to-left")}; }
  QRect EditorRect() const { return RectOf(Part(State(), "controlEdit").value(QStringLiteral("rect"))); }
};

TEST_F(HeaderFormRightToLeftDesktop, AControlsEditorOpensOverTheControlWhereItShows) {
  const int row = State().value(QStringLiteral("controlRow")).toInt();
  const QRect cell = CellRect(1, row);
  const QRect first = ControlRect("first"), second = ControlRect("second");
  ASSERT_TRUE(first.isValid() && second.isValid());
  EXPECT_TRUE(cell.contains(first) && cell.contains(second)) << "the controls lie in their cell as it shows";
  Shot("controls");
  ASSERT_TRUE(Display->Click(first.center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return Part(s, "controlEdit").value(QStringLiteral("id")).toString() == QLatin1String("first") &&
           Part(s, "controlEdit").value(QStringLiteral("focused")).toBool();
  })) << QJsonDocument(Part(State(), "controlEdit")).toJson().toStdString();
  EXPECT_TRUE(first.intersects(EditorRect())) << "the editor stands away from its control";
  ASSERT_TRUE(Display->Keys(QStringLiteral("ctrl+a")));
  ASSERT_TRUE(Display->Type(QStringLiteral("Hello")));
  const QImage typed = Shot("first-typed");
  EXPECT_GT(Legibility(typed, first.adjusted(2, 2, -2, -2), 100).Ink, 8) << "the typed text is not over the control";
  ASSERT_TRUE(Display->Keys(QStringLiteral("Tab")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return Part(s, "controlEdit").value(QStringLiteral("id")).toString() == QLatin1String("second");
  })) << QJsonDocument(Part(State(), "controlEdit")).toJson().toStdString();
  EXPECT_TRUE(second.intersects(EditorRect())) << "the editor stands away from its control";
  Shot("tab-to-second");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Escape")));
}

}  // namespace
