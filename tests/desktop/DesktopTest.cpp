// The demo on a real X display (Xvfb with the openbox window manager),
// driven as a user drives it, with real X input: a capture from the
// "Capture" button, then the results (a click, typing, the wheel, the scroll
// bar, a resize), every menu (the Appearance menu switching the style, the
// Timer menu's check mark), the CSV file saved through the save dialog, and
// the grid tab (the hand-over, a click, the wheel, a workbook saved).
// Each test has its own display and demo; each step leaves a screenshot in
// <build>/tests/desktop/screenshots/<test>.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <iostream>

#include "tests/desktop/DesktopSupport.h"
#include "tests/support/OfficeTools.h"
#include "tests/support/PixelProbes.h"

using namespace desktoptest;

namespace {

constexpr int kDemoStartMs = 90000;  // the demo and its browser engine start
constexpr int kCaptureMs = 180000;   // three result pages with their delays

QJsonObject Results(const QJsonObject& State) { return State.value(QStringLiteral("results")).toObject(); }
int ResultInt(const QJsonObject& State, const char* Key) { return Results(State).value(QLatin1String(Key)).toInt(-1); }
QString Modal(const QJsonObject& State) { return State.value(QStringLiteral("modal")).toString(); }
bool MenuOpen(const QJsonObject& State) { return State.contains(QStringLiteral("menu")); }
QJsonArray MenuItems(const QJsonObject& State) {
  return State.value(QStringLiteral("menu")).toObject().value(QStringLiteral("items")).toArray();
}
QRgb Rgb(const QString& Name) { return QColor(Name).rgb(); }

class DesktopDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    Shots = ScreenshotFolder(QString::fromLatin1(info->name()));
    Display = std::make_unique<TDisplay>(Screen.width(), Screen.height());
    ASSERT_TRUE(Display->Ready()) << "Xvfb and openbox did not start: " << Display->Log().toStdString();
    Demo = std::make_unique<TDemo>(*Display, Dir.Path());
    const bool shown = Demo->WaitForState(
        [](const QJsonObject& s) {
          return s.value(QStringLiteral("title")).toString().startsWith(QLatin1String("Tallowfinch - FR-PJ")) &&
                 ControlRect(s, QStringLiteral("btnCapture")).isValid() &&
                 s.value(QStringLiteral("activeWindow")).toString().startsWith(QLatin1String("Tallowfinch"));
        },
        kDemoStartMs);
    ASSERT_TRUE(shown) << Demo->Log().toStdString();
    Shot("started");
  }

  void TearDown() override {
    if (HasFailure() && Demo) {
      Shot("at-failure");
      std::cout << Demo->Log().toStdString() << std::endl;
    }
    Demo.reset();
    Display.reset();
  }

  // A screenshot of the screen as it is once it stopped changing (two
  // equal shots in a row), kept as NN-Name.png.
  QImage Shot(const char* Name) {
    const QString file = QStringLiteral("%1/%2-%3.png").arg(Shots).arg(++FShots, 2, 10, QChar(u'0')).arg(QLatin1String(Name));
    const QImage shot = Display->SettledScreenshot(file, kStepMs);
    std::cout << "[ picture  ] " << file.toStdString() << std::endl;
    return shot;
  }

  bool WaitFor(const std::function<bool(const QJsonObject&)>& Check, int TimeoutMs = kStepMs) {
    return Demo->WaitForState(Check, TimeoutMs);
  }
  bool WaitFor(const std::function<bool()>& Done, int TimeoutMs) { return desktoptest::WaitFor(Done, TimeoutMs); }

  // Answers the modal window Title with the keys.
  void Answer(const QString& Title, const QString& Keys) {
    ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return Modal(s) == Title; })) << Title.toStdString();
    ASSERT_TRUE(Display->Activate(Title)) << Title.toStdString();
    ASSERT_TRUE(Display->Keys(Keys));
  }

  // A capture as the user runs it: "Capture", "Yes" to empty the start
  // text, and OK to the message that sums the run up.
  void Capture() {
    ASSERT_TRUE(Display->Click(ControlRect(Demo->State(), QStringLiteral("btnCapture")).center()));
    ASSERT_NO_FATAL_FAILURE(Answer(QStringLiteral("Information"), QStringLiteral("Return")));
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Modal(s) == QLatin1String("Tallowfinch"); }, kCaptureMs))
        << Demo->Log().toStdString();
    Shot("capture-summed-up");
    ASSERT_NO_FATAL_FAILURE(Answer(QStringLiteral("Tallowfinch"), QStringLiteral("Return")));
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
      return Modal(s).isEmpty() && s.value(QStringLiteral("title")).toString().contains(QLatin1String("addresses have been scraped"));
    }));
    Lines = ResultInt(Demo->State(), "lines");
    EXPECT_GE(Lines, 40);
  }

  // Opens the menu of the menu bar entry and answers the state with it open.
  QJsonObject OpenMenuBarEntry(const QString& Text) {
    const QJsonObject entry = MenuItem(Demo->State(), QStringLiteral("menuBar"), Text);
    EXPECT_FALSE(entry.isEmpty()) << Text.toStdString();
    if (entry.isEmpty()) return QJsonObject();
    EXPECT_TRUE(Display->Click(RectOf(entry.value(QStringLiteral("rect"))).center()));
    EXPECT_TRUE(WaitFor([](const QJsonObject& s) { return MenuOpen(s) && !MenuItems(s).isEmpty(); }))
        << "the menu " << Text.toStdString() << " did not open";
    return Demo->State();
  }

  void CloseMenu() {
    ASSERT_TRUE(Display->Keys(QStringLiteral("Escape")));
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return !MenuOpen(s); }));
  }

  // The results in the screenshot: shown in the style's normal text
  // colour (not the disabled one), legible on their ground.
  void ExpectResultsInTheNormalTextColour(const QImage& Shot, const QJsonObject& State) {
    const QJsonObject r = Results(State);
    const QRect viewport = RectOf(r.value(QStringLiteral("viewport")));
    ASSERT_TRUE(viewport.isValid());
    // The memo shows the active style's colours.
    EXPECT_EQ(r.value(QStringLiteral("text")).toString(), r.value(QStringLiteral("styleText")).toString());
    EXPECT_EQ(r.value(QStringLiteral("base")).toString(), r.value(QStringLiteral("styleBase")).toString());
    const QRgb text = Rgb(r.value(QStringLiteral("text")).toString());
    const QRgb disabledText = Rgb(r.value(QStringLiteral("disabledText")).toString());
    const int normal = probe::Count(Shot, probe::IsRgb(text), viewport);
    const int disabled = probe::Count(Shot, probe::IsRgb(disabledText), viewport);
    // Small antialiased text: its stems carry the exact colour.
    EXPECT_GT(normal, 100) << "text colour " << r.value(QStringLiteral("text")).toString().toStdString();
    EXPECT_LT(disabled, normal / 10) << "disabled colour " << r.value(QStringLiteral("disabledText")).toString().toStdString()
                                     << ": " << disabled << " pixels, normal: " << normal;
    const TLegibility l = Legibility(Shot, viewport, 100);
    EXPECT_EQ(l.Ground & 0xFFFFFF, Rgb(r.value(QStringLiteral("base")).toString()) & 0xFFFFFF);
    EXPECT_GT(l.Ink, 500);
  }

  // The screen: a long capture fills more than the results show.
  QSize Screen{1280, 800};
  testsupport::TempDir Dir;
  QString Shots;
  std::unique_ptr<TDisplay> Display;
  std::unique_ptr<TDemo> Demo;
  int Lines = 0;

 private:
  int FShots = 0;
};

TEST_F(DesktopDemo, TheResultsTakeClicksTypingTheWheelTheScrollBarAndAResize) {
  ASSERT_NO_FATAL_FAILURE(Capture());
  QJsonObject s = Demo->State();
  const QRect viewport = RectOf(Results(s).value(QStringLiteral("viewport")));
  const QRect vbar = RectOf(Results(s).value(QStringLiteral("vbar")));
  ASSERT_TRUE(viewport.isValid() && vbar.isValid());
  ASSERT_GT(ResultInt(s, "maxTopLine"), 10) << "every line fits: nothing to scroll";
  ASSERT_EQ(ResultInt(s, "topLine"), 0);

  // A click in the text: the memo takes the focus (and the program lives).
  ASSERT_TRUE(Display->Click(viewport.topLeft() + QPoint(80, 10)));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Results(s).value(QStringLiteral("focused")).toBool(); }));
  Shot("clicked-in-the-results");
  // Typing changes nothing (read-only); Ctrl+A after it selects everything,
  // which also shows that the typed keys were handled.
  ASSERT_TRUE(Display->Type(QStringLiteral("typed text")));
  ASSERT_TRUE(Display->Keys(QStringLiteral("Return BackSpace ctrl+a")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return ResultInt(s, "selected") > 100; }));
  EXPECT_EQ(ResultInt(Demo->State(), "lines"), Lines);
  Shot("typed-and-selected-all");
  // Selecting all went to the end; Ctrl+Home goes back to the first line.
  ASSERT_TRUE(Display->Keys(QStringLiteral("ctrl+Home")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return ResultInt(s, "topLine") == 0 && ResultInt(s, "selected") == 0; }));

  // The wheel: three lines a notch.
  ASSERT_TRUE(Display->Wheel(viewport.center(), -3));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return ResultInt(s, "topLine") == 9; }))
      << "top line " << ResultInt(Demo->State(), "topLine");
  Shot("wheel-down-3");
  ASSERT_TRUE(Display->Wheel(viewport.center(), 1));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return ResultInt(s, "topLine") == 6; }))
      << "top line " << ResultInt(Demo->State(), "topLine");

  // The scroll bar: its down arrow steps one line; a click below the handle
  // pages down.
  const QPoint downArrow(vbar.center().x(), vbar.bottom() - vbar.width() / 2);
  ASSERT_TRUE(Display->Click(downArrow));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return ResultInt(s, "topLine") == 7; }))
      << "top line " << ResultInt(Demo->State(), "topLine");
  ASSERT_TRUE(Display->Click(QPoint(vbar.center().x(), vbar.bottom() - 3 * vbar.width())));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return ResultInt(s, "topLine") > 7; }));
  Shot("scroll-bar");
  ExpectResultsInTheNormalTextColour(Shot("results-scrolled"), Demo->State());

  // A resize: the window manager restores the maximized window on a double
  // click on its title, then sizes it; the results follow the window.
  const QRect window = RectOf(Demo->State().value(QStringLiteral("window")));
  ASSERT_TRUE(Display->XDo({QStringLiteral("mousemove"), QString::number(window.center().x()),
                            QString::number(std::max(window.top() - 8, 2)), QStringLiteral("click"),
                            QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                            QStringLiteral("80"), QStringLiteral("1")}));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return RectOf(s.value(QStringLiteral("window"))) != window; }));
  QString ids;
  ASSERT_TRUE(Display->XDo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                            QString::number(Demo->Pid()), QStringLiteral("--name"), QStringLiteral("addresses have been scraped")},
                           &ids));
  const QString id = ids.split(u'\n', Qt::SkipEmptyParts).value(0);
  ASSERT_FALSE(id.isEmpty());
  ASSERT_TRUE(Display->XDo({QStringLiteral("windowsize"), id, QStringLiteral("1100"), QStringLiteral("640")}));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return RectOf(s.value(QStringLiteral("window"))).size() == QSize(1100, 640); }))
      << "window " << RectOf(Demo->State().value(QStringLiteral("window"))).width();
  s = Demo->State();
  const QRect resized = RectOf(s.value(QStringLiteral("window")));
  const QRect smaller = RectOf(Results(s).value(QStringLiteral("viewport")));
  EXPECT_LT(smaller.height(), viewport.height());
  EXPECT_TRUE(resized.contains(smaller)) << "the results stay inside the window";
  EXPECT_EQ(ResultInt(s, "lines"), Lines);
  const QImage shot = Shot("resized");
  ExpectResultsInTheNormalTextColour(shot, s);
  EXPECT_TRUE(Demo->Running());
}

// A wide screen, on which the main window shows every control of its tool
// bars (the country label among them).
class WideDesktopDemo : public DesktopDemo {
 protected:
  void SetUp() override {
    Screen = QSize(1600, 1000);
    DesktopDemo::SetUp();
  }
};

TEST_F(WideDesktopDemo, EveryMenuOpensAndTheAppearanceMenuSwitchesTheStyle) {
  ASSERT_NO_FATAL_FAILURE(Capture());

  // Every entry of the menu bar opens its menu; a line is drawn as a line
  // (no "-" text on it).
  const QJsonArray bar = Demo->State().value(QStringLiteral("menuBar")).toArray();
  ASSERT_GE(bar.size(), 4);
  for (const QJsonValue& v : bar) {
    const QString text = v.toObject().value(QStringLiteral("text")).toString();
    SCOPED_TRACE(text.toStdString());
    const QJsonObject s = OpenMenuBarEntry(text);
    for (const QJsonValue& item : MenuItems(s)) {
      if (item.toObject().value(QStringLiteral("separator")).toBool()) {
        EXPECT_TRUE(item.toObject().value(QStringLiteral("textShown")).toString().isEmpty());
      }
    }
    Shot(qPrintable(QStringLiteral("menu-") + text));
    ASSERT_NO_FATAL_FAILURE(CloseMenu());
  }

  // The Timer menu checks the chosen delay.
  const QRect timer = ControlRect(Demo->State(), QStringLiteral("btnTimer"));
  ASSERT_TRUE(timer.isValid());
  const QPoint arrow(timer.right() - 5, timer.center().y());
  ASSERT_TRUE(Display->Click(arrow));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return MenuItems(s).size() == 8; }));
  const QJsonObject three = MenuItem(Demo->State(), QStringLiteral("menu"), QStringLiteral("3 seconds"));
  ASSERT_FALSE(three.isEmpty());
  ASSERT_TRUE(Display->Click(RectOf(three.value(QStringLiteral("rect"))).center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return !MenuOpen(s) && s.value(QStringLiteral("controls")).toObject().value(QStringLiteral("btnTimer")).toObject()
                                   .value(QStringLiteral("caption")).toString() == QLatin1String("Timer (3\")");
  }));
  ASSERT_TRUE(Display->Click(arrow));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return MenuItems(s).size() == 8; }));
  QJsonObject s = Demo->State();
  const QImage timerShot = Shot("timer-menu-checked");
  const QRect checkedRow = RectOf(MenuItem(s, QStringLiteral("menu"), QStringLiteral("3 seconds")).value(QStringLiteral("rect")));
  const QRect plainRow = RectOf(MenuItem(s, QStringLiteral("menu"), QStringLiteral("5 seconds")).value(QStringLiteral("rect")));
  EXPECT_TRUE(MenuItem(s, QStringLiteral("menu"), QStringLiteral("3 seconds")).value(QStringLiteral("checked")).toBool());
  // The mark: in the square at the start of the checked row, none in the other.
  auto markSquare = [](const QRect& Row) { return QRect(Row.left() + 2, Row.top() + 2, Row.height() - 4, Row.height() - 4); };
  EXPECT_GE(Legibility(timerShot, markSquare(checkedRow), 60).Ink, 6);
  EXPECT_EQ(Legibility(timerShot, markSquare(plainRow), 60).Ink, 0);
  ASSERT_NO_FATAL_FAILURE(CloseMenu());

  // The Appearance menu lists the styles, the active one checked, and a
  // choice switches: the main window after the capture in Luna and in Cyan
  // Night, every text legible and the results in the normal text colour.
  for (const QString& style : {QStringLiteral("Luna"), QStringLiteral("Cyan Night")}) {
    SCOPED_TRACE(style.toStdString());
    const QString active = Demo->State().value(QStringLiteral("style")).toString();
    s = OpenMenuBarEntry(QStringLiteral("Appearance"));
    EXPECT_GE(MenuItems(s).size(), 11);  // every style but the last by name ("Windows")
    for (const QJsonValue& item : MenuItems(s)) {
      const QJsonObject o = item.toObject();
      EXPECT_EQ(o.value(QStringLiteral("checked")).toBool(), o.value(QStringLiteral("text")).toString() == active)
          << o.value(QStringLiteral("text")).toString().toStdString();
    }
    Shot(qPrintable(QStringLiteral("appearance-menu-before-") + style.simplified().remove(u' ')));
    const QJsonObject choice = MenuItem(s, QStringLiteral("menu"), style);
    ASSERT_FALSE(choice.isEmpty());
    ASSERT_TRUE(Display->Click(RectOf(choice.value(QStringLiteral("rect"))).center()));
    ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
      return !MenuOpen(s) && s.value(QStringLiteral("style")).toString() == style;
    }));
    // Away from the results: the screenshot shows them as they are.
    ASSERT_TRUE(Display->XDo({QStringLiteral("mousemove"), QStringLiteral("5"), QString::number(Screen.height() - 5)}));
    s = Demo->State();
    const QImage shot = Shot(qPrintable(QStringLiteral("main-window-after-capture-") + style.simplified().remove(u' ')));
    ExpectResultsInTheNormalTextColour(shot, s);
    const QRect country = ControlRect(s, QStringLiteral("lbCountry"));
    ASSERT_TRUE(country.isValid());
    EXPECT_GE(Legibility(shot, country, 100).Ink, 40) << "the country label is not legible";
  }
  EXPECT_TRUE(Demo->Running());
}

TEST_F(DesktopDemo, TheResultsAreSavedThroughTheSaveDialog) {
  ASSERT_NO_FATAL_FAILURE(Capture());
  const QString target = Dir.File(QStringLiteral("saved-results.csv"));
  ASSERT_TRUE(Display->Click(ControlRect(Demo->State(), QStringLiteral("ToolButton2")).center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Modal(s) == QLatin1String("Save data as..."); }));
  ASSERT_TRUE(Display->Activate(QStringLiteral("Save data as...")));
  Shot("save-dialog");
  // The file name field has the focus: a whole path replaces its text.
  ASSERT_TRUE(Display->Keys(QStringLiteral("ctrl+a")));
  ASSERT_TRUE(Display->Type(target));
  Shot("save-dialog-with-the-name");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return Modal(s).isEmpty() && QFileInfo(target).size() > 0; }));
  QFile file(target);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_EQ(bytes.count("\r\n"), Lines);
  EXPECT_TRUE(bytes.endsWith("\r\n"));
  EXPECT_TRUE(bytes.startsWith("\""));  // result lines, not the start text
  Shot("saved");
}

// The grid tab as a user reaches it: a click on the "MS Excel View" tab hands
// the results over to the grid; a click selects a cell, the wheel moves down;
// "Save to XLS" saves through its dialog with the status window up, and the
// workbook holds what the grid shows.
QRect TabRect(const QJsonObject& State, const QString& Text) {
  for (const QJsonValue& v : State.value(QStringLiteral("tabs")).toArray())
    if (v.toObject().value(QStringLiteral("text")).toString() == Text) return RectOf(v.toObject().value(QStringLiteral("rect")));
  return QRect();
}

TEST_F(DesktopDemo, TheGridTabShowsTheResultsTakesClicksAndTheWheelAndSavesAWorkbook) {
  ASSERT_NO_FATAL_FAILURE(Capture());
  const QRect tab = TabRect(Demo->State(), QStringLiteral("MS Excel View"));
  ASSERT_TRUE(tab.isValid()) << "no grid tab in the state report";
  ASSERT_TRUE(Display->Click(tab.center()));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
    return s.value(QStringLiteral("activePage")).toString() == QLatin1String("tbSaveToExcel") && GridInt(s, "rows") >= Lines;
  })) << "the grid did not take the results: " << GridInt(Demo->State(), "rows") << " rows for " << Lines << " lines";
  QJsonObject s = Demo->State();
  // Each result line a row, its quoted fields in cells without the quotes.
  const QString first = CellOf(s, 0, 0).value(QStringLiteral("text")).toString();
  EXPECT_FALSE(first.isEmpty());
  EXPECT_FALSE(first.contains(u'"')) << first.toStdString();
  const QRect view = RectOf(GridOf(s).value(QStringLiteral("rect")));
  ASSERT_TRUE(view.isValid());
  const QImage shown = Shot("grid-tab");
  // Dark text on a light ground in the cells.
  const QRect cell00 = RectOf(CellOf(s, 0, 0).value(QStringLiteral("rect")));
  ASSERT_TRUE(view.contains(cell00.center())) << "cell rectangles are not on the grid";
  EXPECT_GT(Legibility(shown, QRect(view.topLeft(), QSize(view.width(), std::min(view.height(), 200))), 100).Ink, 500)
      << "no legible text in the grid";

  // A click on the third row's second cell selects it and gives the grid
  // the focus.
  const QRect target = RectOf(CellOf(s, 1, 2).value(QStringLiteral("rect")));
  ASSERT_TRUE(target.isValid());
  ASSERT_TRUE(Display->Click(target.center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return GridInt(s, "row") == 2 && GridInt(s, "col") == 1; }))
      << "row " << GridInt(Demo->State(), "row") << ", column " << GridInt(Demo->State(), "col");
  EXPECT_TRUE(GridOf(Demo->State()).value(QStringLiteral("focused")).toBool());
  Shot("grid-cell-clicked");
  // F2 opens the in-place editor on that cell; the report shows it with
  // its text and caret; Escape closes it and leaves the cell as it was.
  // No pop-up window is open meanwhile.
  const QString cellText = CellOf(Demo->State(), 1, 2).value(QStringLiteral("text")).toString();
  EXPECT_FALSE(GridEditor(Demo->State()).value(QStringLiteral("visible")).toBool());
  ASSERT_TRUE(Display->Keys(QStringLiteral("F2")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    const QJsonObject e = GridEditor(s);
    return e.value(QStringLiteral("visible")).toBool() && e.value(QStringLiteral("focused")).toBool();
  })) << QJsonDocument(GridEditor(Demo->State())).toJson().toStdString();
  s = Demo->State();
  EXPECT_EQ(GridEditor(s).value(QStringLiteral("text")).toString(), cellText);
  EXPECT_TRUE(target.adjusted(-2, -2, 2, 2).contains(RectOf(GridEditor(s).value(QStringLiteral("rect")))))
      << QJsonDocument(GridEditor(s)).toJson().toStdString();
  EXPECT_TRUE(Popups(s).isEmpty()) << QJsonDocument(Popups(s)).toJson().toStdString();
  ASSERT_TRUE(Display->Keys(QStringLiteral("Home")));
  EXPECT_TRUE(WaitFor([](const QJsonObject& s) {
    const QJsonObject e = GridEditor(s);
    return e.value(QStringLiteral("selStart")).toInt(-1) == 0 && e.value(QStringLiteral("selLength")).toInt(-1) == 0;
  })) << QJsonDocument(GridEditor(Demo->State())).toJson().toStdString();
  Shot("grid-editor-open");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Escape")));
  EXPECT_TRUE(WaitFor([](const QJsonObject& s) {
    return !GridEditor(s).value(QStringLiteral("visible")).toBool() &&
           GridOf(s).value(QStringLiteral("focused")).toBool();
  })) << QJsonDocument(GridEditor(Demo->State())).toJson().toStdString();
  EXPECT_EQ(CellOf(Demo->State(), 1, 2).value(QStringLiteral("text")).toString(), cellText);
  // The wheel goes down the rows: the grid moves its current row by the
  // desktop's wheel lines a notch (Qt's default of 3 here, the grid's wheel
  // increment being unset), so three notches from row 2 reach row 11.
  ASSERT_TRUE(Display->Wheel(view.center(), -3));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return GridInt(s, "row") == 2 + 3 * 3; }))
      << "row " << GridInt(Demo->State(), "row") << ", top row " << GridInt(Demo->State(), "topRow");
  Shot("grid-wheel-down");

  // "Save to XLS": the save dialog, the status window while the data is
  // saved, and a workbook whose first cell is the grid's.
  const QString workbook = Dir.File(QStringLiteral("grid-results.xlsx"));
  const QString dialog = QStringLiteral("Save to EXCEL, Salvare, guardar, sauvegarder... (Please add extension XLS or XLSX)");
  ASSERT_TRUE(Display->Click(ControlRect(Demo->State(), QStringLiteral("ToolButton5")).center()));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return Modal(s) == dialog; }));
  ASSERT_TRUE(Display->Activate(dialog));
  ASSERT_TRUE(Display->Keys(QStringLiteral("ctrl+a")));
  ASSERT_TRUE(Display->Type(workbook));
  ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
  // The status window tells where the data went, then goes away.
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
    return s.value(QStringLiteral("statusWindow")).toString().startsWith(QLatin1String("The data has been saved to file"));
  })) << "the status window did not show the saved file: " << Demo->Log().toStdString();
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return Modal(s).isEmpty() && !s.contains(QStringLiteral("statusWindow")); }));
  ASSERT_GT(QFileInfo(workbook).size(), 0);
  Shot("grid-saved");
  const officetest::TRun python = officetest::RunProcess(
      officetest::kPython,
      {QStringLiteral("-c"),
       QStringLiteral("import sys, openpyxl; ws = openpyxl.load_workbook(sys.argv[1]).active; "
                      "sys.stdout.write(str(ws.cell(1, 1).value) + '\\n' + str(ws.max_row))"),
       workbook},
      60000);
  ASSERT_EQ(python.ExitCode, 0) << python.Err.toStdString();
  const QStringList out = QString::fromUtf8(python.Out).split(u'\n');
  EXPECT_EQ(out.value(0), first);
  EXPECT_GE(out.value(1).toInt(), Lines);
  EXPECT_TRUE(Demo->Running());
}

// Typing into the results grid with the application's own settings: the
// typed text replaces the cell's, Return stores it and the current cell
// stays (the application keeps advancing on Enter off); Ctrl+A selects the
// whole grid; "Save to XLS" then writes the edited text, which openpyxl and
// LibreOffice read in the same cell.
TEST_F(DesktopDemo, TypingIntoTheResultsGridIsWhatTheSavedWorkbookHolds) {
  ASSERT_NO_FATAL_FAILURE(Capture());
  ASSERT_TRUE(Display->Click(TabRect(Demo->State(), QStringLiteral("MS Excel View")).center()));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
    return s.value(QStringLiteral("activePage")).toString() == QLatin1String("tbSaveToExcel") &&
           GridInt(s, "rows") >= Lines;
  })) << "the grid did not take the results";
  const QString typed = QStringLiteral("Typed by hand 42");
  const QRect cell = RectOf(CellOf(Demo->State(), 1, 2).value(QStringLiteral("rect")));
  ASSERT_TRUE(cell.isValid());
  ASSERT_TRUE(Display->Click(cell.center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return GridInt(s, "row") == 2 && GridInt(s, "col") == 1; }));
  ASSERT_TRUE(Display->Type(typed));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
    const QJsonObject e = GridEditor(s);
    return e.value(QStringLiteral("visible")).toBool() && e.value(QStringLiteral("text")).toString() == typed;
  })) << "the typed text does not replace the cell's: "
      << QJsonDocument(GridEditor(Demo->State())).toJson().toStdString();
  Shot("results-cell-typed");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
    return CellOf(s, 1, 2).value(QStringLiteral("text")).toString() == typed &&
           !GridEditor(s).value(QStringLiteral("visible")).toBool();
  })) << CellOf(Demo->State(), 1, 2).value(QStringLiteral("text")).toString().toStdString();
  EXPECT_EQ(GridInt(Demo->State(), "row"), 2) << "Return moved the current cell";
  EXPECT_EQ(GridInt(Demo->State(), "col"), 1);
  Shot("results-cell-stored");
  // Ctrl+A selects every cell.
  ASSERT_TRUE(Display->Keys(QStringLiteral("ctrl+a")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    const QJsonArray sel = GridOf(s).value(QStringLiteral("selection")).toArray();
    return sel.size() == 4 && sel[0].toInt() <= 1 && sel[1].toInt() <= 1 && sel[2].toInt() == GridInt(s, "cols") - 1 &&
           sel[3].toInt() == GridInt(s, "rows") - 1;
  })) << QJsonDocument(GridOf(Demo->State()).value(QStringLiteral("selection")).toArray()).toJson().toStdString();
  EXPECT_FALSE(GridEditor(Demo->State()).value(QStringLiteral("visible")).toBool()) << "Ctrl+A started editing";
  Shot("results-all-selected");

  const QString workbook = Dir.File(QStringLiteral("edited-results.xlsx"));
  const QString dialog =
      QStringLiteral("Save to EXCEL, Salvare, guardar, sauvegarder... (Please add extension XLS or XLSX)");
  ASSERT_TRUE(Display->Click(ControlRect(Demo->State(), QStringLiteral("ToolButton5")).center()));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return Modal(s) == dialog; }));
  ASSERT_TRUE(Display->Activate(dialog));
  ASSERT_TRUE(Display->Keys(QStringLiteral("ctrl+a")));
  ASSERT_TRUE(Display->Type(workbook));
  ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
    return Modal(s).isEmpty() && !s.contains(QStringLiteral("statusWindow")) && QFileInfo(workbook).size() > 0;
  })) << Demo->Log().toStdString();
  // Grid cell (1, 2) is the workbook's row 3, column 2.
  const officetest::TRun python =
      officetest::RunProcess(officetest::kPython,
                             {QStringLiteral("-c"),
                              QStringLiteral("import sys, openpyxl; ws = openpyxl.load_workbook(sys.argv[1]).active; "
                                             "sys.stdout.write(str(ws.cell(3, 2).value))"),
                              workbook},
                             60000);
  ASSERT_EQ(python.ExitCode, 0) << python.Err.toStdString();
  EXPECT_EQ(QString::fromUtf8(python.Out), typed);
  if (!officetest::Soffice().isEmpty()) {
    const officetest::TWorkbookRows office =
        officetest::WorkbookRowsByLibreOffice(workbook, Dir.File(QStringLiteral("csv")));
    ASSERT_TRUE(office.Error.isEmpty()) << office.Error.toStdString();
    const QList<QStringList>& rows = office.Rows;
    ASSERT_GE(rows.size(), 3);
    EXPECT_EQ(rows[2].value(1), typed);
  }
  EXPECT_TRUE(Demo->Running());
}

// A cell corrected by hand in the grid tab is still there after a look at
// the results memo: the grid is filled again only when the results changed.
TEST_F(DesktopDemo, AnEditInTheGridSurvivesALookAtTheResults) {
  ASSERT_NO_FATAL_FAILURE(Capture());
  const QString gridTab = QStringLiteral("MS Excel View");
  const QString memoTab = QStringLiteral("CSV Results (text)");
  ASSERT_TRUE(Display->Click(TabRect(Demo->State(), gridTab).center()));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
    return s.value(QStringLiteral("activePage")).toString() == QLatin1String("tbSaveToExcel") &&
           GridInt(s, "rows") >= Lines;
  })) << "the grid did not take the results";
  const QString before = CellOf(Demo->State(), 1, 2).value(QStringLiteral("text")).toString();
  const QString typed = QStringLiteral("Corrected 0607080910");
  ASSERT_NE(before, typed);

  // A click on the cell, the new text typed over it, Enter.
  const QRect cell = RectOf(CellOf(Demo->State(), 1, 2).value(QStringLiteral("rect")));
  ASSERT_TRUE(cell.isValid());
  ASSERT_TRUE(Display->Click(cell.center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return GridInt(s, "row") == 2 && GridInt(s, "col") == 1; }));
  ASSERT_TRUE(Display->Type(typed));
  Shot("grid-cell-typed");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
    return CellOf(s, 1, 2).value(QStringLiteral("text")).toString() == typed;
  })) << "the cell holds "
      << CellOf(Demo->State(), 1, 2).value(QStringLiteral("text")).toString().toStdString();
  Shot("grid-cell-edited");

  // To the memo and back, twice, by the tabs.
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(Display->Click(TabRect(Demo->State(), memoTab).center()));
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
      return s.value(QStringLiteral("activePage")).toString() == QLatin1String("tbResults");
    }));
    Shot("memo-tab");
    ASSERT_TRUE(Display->Click(TabRect(Demo->State(), gridTab).center()));
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
      return s.value(QStringLiteral("activePage")).toString() == QLatin1String("tbSaveToExcel") &&
             s.contains(QStringLiteral("grid"));
    }));
    const QImage shown = Shot("grid-tab-again");
    const QJsonObject s = Demo->State();
    EXPECT_EQ(CellOf(s, 1, 2).value(QStringLiteral("text")).toString(), typed) << "the edit is gone";
    // The other cells still hold the results.
    EXPECT_EQ(GridInt(s, "rows"), Lines);
    EXPECT_FALSE(CellOf(s, 0, 2).value(QStringLiteral("text")).toString().isEmpty());
    const QRect view = RectOf(GridOf(s).value(QStringLiteral("rect")));
    EXPECT_GT(Legibility(shown, QRect(view.topLeft(), QSize(view.width(), std::min(view.height(), 200))), 100).Ink,
              500);
  }
  EXPECT_TRUE(Demo->Running());
}

// "DD" after a correction in the grid: the results changed, and the grid
// tab asks before it fills the grid again over the corrected cell (in both
// of the program's languages); Enter keeps the grid as the user left it,
// and a later look at the memo asks no more.
TEST_F(DesktopDemo, AHandOverOverAnEditAsksFirstAndEnterKeepsTheEdit) {
  ASSERT_NO_FATAL_FAILURE(Capture());
  const QString gridTab = QStringLiteral("MS Excel View");
  const QString memoTab = QStringLiteral("CSV Results (text)");
  const QString question = QStringLiteral("Confirm");
  ASSERT_TRUE(Display->Click(TabRect(Demo->State(), gridTab).center()));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
    return s.value(QStringLiteral("activePage")).toString() == QLatin1String("tbSaveToExcel") &&
           GridInt(s, "rows") >= Lines;
  })) << "the grid did not take the results";
  const QString firstBefore = CellOf(Demo->State(), 0, 0).value(QStringLiteral("text")).toString();
  const QString typed = QStringLiteral("Corrected 0607080910");
  const QRect cell = RectOf(CellOf(Demo->State(), 1, 2).value(QStringLiteral("rect")));
  ASSERT_TRUE(cell.isValid());
  ASSERT_TRUE(Display->Click(cell.center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return GridInt(s, "row") == 2 && GridInt(s, "col") == 1; }));
  ASSERT_TRUE(Display->Type(typed));
  ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return CellOf(s, 1, 2).value(QStringLiteral("text")).toString() == typed; }));
  Shot("grid-cell-corrected");

  // To the memo, "DD" (the results get sorted), back to the grid.
  ASSERT_TRUE(Display->Click(TabRect(Demo->State(), memoTab).center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return s.value(QStringLiteral("activePage")).toString() == QLatin1String("tbResults");
  }));
  const QString dd = QStringLiteral("ToolButton6");
  ASSERT_TRUE(ControlRect(Demo->State(), dd).isValid());
  ASSERT_TRUE(Display->Click(ControlRect(Demo->State(), dd).center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return s.value(QStringLiteral("controls")).toObject().value(QStringLiteral("tbResults")).toObject()
               .value(QStringLiteral("caption")).toString().startsWith(QLatin1String("Results ("));
  })) << "DD did not run";
  Shot("memo-after-dd");
  ASSERT_TRUE(Display->Click(TabRect(Demo->State(), gridTab).center()));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return Modal(s) == question; }))
      << "no question before the grid is filled again; the cell holds "
      << CellOf(Demo->State(), 1, 2).value(QStringLiteral("text")).toString().toStdString();
  Shot("question-before-the-hand-over");
  // Enter: the default answer keeps the grid.
  ASSERT_NO_FATAL_FAILURE(Answer(question, QStringLiteral("Return")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return Modal(s).isEmpty() && s.value(QStringLiteral("activePage")).toString() == QLatin1String("tbSaveToExcel") &&
           s.contains(QStringLiteral("grid"));
  }));
  QJsonObject s = Demo->State();
  EXPECT_EQ(CellOf(s, 1, 2).value(QStringLiteral("text")).toString(), typed) << "the edit is gone";
  EXPECT_EQ(CellOf(s, 0, 0).value(QStringLiteral("text")).toString(), firstBefore) << "the grid was filled again";
  Shot("grid-kept");

  // Another look at the memo (its tab now named after its line count): no
  // question, the edit still there.
  const QString memoTabAfterDD = QStringLiteral("Results (%1 lines)").arg(ResultInt(Demo->State(), "lines"));
  ASSERT_TRUE(TabRect(Demo->State(), memoTabAfterDD).isValid()) << memoTabAfterDD.toStdString();
  ASSERT_TRUE(Display->Click(TabRect(Demo->State(), memoTabAfterDD).center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return s.value(QStringLiteral("activePage")).toString() == QLatin1String("tbResults");
  }));
  ASSERT_TRUE(Display->Click(TabRect(Demo->State(), gridTab).center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return s.value(QStringLiteral("activePage")).toString() == QLatin1String("tbSaveToExcel") &&
           s.contains(QStringLiteral("grid"));
  }));
  desktoptest::WaitFor([] { return false; }, 800);  // a question would be up by now
  s = Demo->State();
  EXPECT_TRUE(Modal(s).isEmpty()) << Modal(s).toStdString();
  EXPECT_EQ(CellOf(s, 1, 2).value(QStringLiteral("text")).toString(), typed);
  Shot("grid-again-no-question");
  EXPECT_TRUE(Demo->Running());
}

// The two saves one after the other, each through its own dialog: after
// "Save to XLS" the CSV save shows its own title, its CSV and text filters,
// and a name typed without an extension gets ".csv"; the workbook save
// after it shows the workbook's again.
TEST_F(DesktopDemo, EachSaveOpensItsOwnDialogWhateverRanBefore) {
  const QString xlsTitle =
      QStringLiteral("Save to EXCEL, Salvare, guardar, sauvegarder... (Please add extension XLS or XLSX)");
  const QString csvTitle = QStringLiteral("Save data as...");
  auto fileDialog = [](const QJsonObject& s) { return s.value(QStringLiteral("fileDialog")).toObject(); };
  // Saves through Button's dialog and waits until Written holds the file
  // and the status window has come and gone (the dialog closes before the
  // file is written).
  auto save = [&](const QString& Button, const QString& Title, const QString& Typed, const QString& Written,
                  const char* Picture) {
    ASSERT_TRUE(Display->Click(ControlRect(Demo->State(), Button).center()));
    ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return !Modal(s).isEmpty(); }));
    const QJsonObject shown = Demo->State();
    Shot(Picture);
    EXPECT_EQ(Modal(shown), Title);
    const QJsonObject d = fileDialog(shown);
    EXPECT_EQ(d.value(QStringLiteral("title")).toString(), Title);
    const QStringList filters = [&] {
      QStringList list;
      for (const QJsonValue& v : d.value(QStringLiteral("filters")).toArray()) list << v.toString();
      return list;
    }();
    if (Title == csvTitle) {
      EXPECT_EQ(filters.size(), 2) << filters.join(u';').toStdString();
      EXPECT_TRUE(filters.value(0).contains(QLatin1String("*.csv"))) << filters.join(u';').toStdString();
      EXPECT_TRUE(filters.value(1).contains(QLatin1String("*.txt"))) << filters.join(u';').toStdString();
      EXPECT_EQ(d.value(QStringLiteral("defaultSuffix")).toString(), QStringLiteral("csv"));
    } else {
      EXPECT_EQ(filters.size(), 1) << filters.join(u';').toStdString();
      EXPECT_TRUE(filters.value(0).contains(QLatin1String("*.xls*"))) << filters.join(u';').toStdString();
    }
    ASSERT_TRUE(Display->Activate(Modal(shown)));
    ASSERT_TRUE(Display->Keys(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(Display->Type(Typed));
    ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
    ASSERT_TRUE(WaitFor(
        [&](const QJsonObject& s) {
          return QFileInfo(Written).size() > 0 && Modal(s).isEmpty() && !s.contains(QStringLiteral("statusWindow"));
        },
        30000))
        << Demo->Log().toStdString();
  };
  // The grid tab with the start line handed over.
  ASSERT_TRUE(Display->Click(TabRect(Demo->State(), QStringLiteral("MS Excel View")).center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return s.value(QStringLiteral("activePage")).toString() == QLatin1String("tbSaveToExcel");
  }));
  ASSERT_NO_FATAL_FAILURE(save(QStringLiteral("ToolButton5"), xlsTitle, Dir.File(QStringLiteral("book.xlsx")),
                                Dir.File(QStringLiteral("book.xlsx")), "xls-dialog"));
  ASSERT_GT(QFileInfo(Dir.File(QStringLiteral("book.xlsx"))).size(), 0);
  ASSERT_TRUE(Display->Click(TabRect(Demo->State(), QStringLiteral("CSV Results (text)")).center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return s.value(QStringLiteral("activePage")).toString() == QLatin1String("tbResults");
  }));
  // A name without an extension: the CSV save gives it ".csv".
  ASSERT_NO_FATAL_FAILURE(save(QStringLiteral("ToolButton2"), csvTitle, Dir.File(QStringLiteral("results")),
                                Dir.File(QStringLiteral("results.csv")), "csv-dialog-after-xls"));
  EXPECT_GT(QFileInfo(Dir.File(QStringLiteral("results.csv"))).size(), 0);
  EXPECT_FALSE(QFileInfo::exists(Dir.File(QStringLiteral("results"))));
  ASSERT_TRUE(Display->Click(TabRect(Demo->State(), QStringLiteral("MS Excel View")).center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return s.value(QStringLiteral("activePage")).toString() == QLatin1String("tbSaveToExcel");
  }));
  ASSERT_NO_FATAL_FAILURE(save(QStringLiteral("ToolButton5"), xlsTitle, Dir.File(QStringLiteral("again.xlsx")),
                                Dir.File(QStringLiteral("again.xlsx")), "xls-dialog-after-csv"));
  EXPECT_TRUE(Demo->Running());
}

// Tab in the results grid: the grid takes it, as a spreadsheet does: the
// current cell moves right (Shift+Tab back), the focus stays in the grid
// (or its editor on the cell reached), and digits typed right after it go
// into that cell.
TEST_F(DesktopDemo, TabInTheGridMovesToTheNextCellAndTheTypedDigitsLandThere) {
  ASSERT_TRUE(Display->Click(TabRect(Demo->State(), QStringLiteral("MS Excel View")).center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return s.value(QStringLiteral("activePage")).toString() == QLatin1String("tbSaveToExcel") &&
           s.contains(QStringLiteral("grid"));
  }));
  // The grid holds the start line in its first cell; a click on the empty
  // cell beside it makes that the current cell.
  const QRect cell = RectOf(CellOf(Demo->State(), 1, 0).value(QStringLiteral("rect")));
  ASSERT_TRUE(cell.isValid());
  ASSERT_TRUE(Display->Click(cell.center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return GridInt(s, "col") == 1 && GridInt(s, "row") == 0 && GridOf(s).value(QStringLiteral("focused")).toBool();
  }));
  Shot("grid-focused");
  auto focus = [](const QJsonObject& s) { return s.value(QStringLiteral("focus")).toObject(); };
  auto report = [&](const char* When) {
    const QJsonObject f = focus(Demo->State());
    std::cout << "[ focus    ] " << When << ": " << f.value(QStringLiteral("name")).toString().toStdString() << " ("
              << f.value(QStringLiteral("class")).toString().toStdString() << "), column "
              << GridInt(Demo->State(), "col") << std::endl;
  };
  for (int press = 1; press <= 3; ++press) {
    SCOPED_TRACE(press);
    ASSERT_TRUE(Display->Keys(QStringLiteral("Tab")));
    // The grid, or its in-place editor on the cell reached, has the focus.
    EXPECT_TRUE(WaitFor([&](const QJsonObject& s) {
      return GridInt(s, "col") == 1 + press && (GridOf(s).value(QStringLiteral("focused")).toBool() ||
                                                GridEditor(s).value(QStringLiteral("focused")).toBool());
    })) << "the focus went to " << focus(Demo->State()).value(QStringLiteral("name")).toString().toStdString();
    report("after Tab");
  }
  ASSERT_TRUE(Display->Keys(QStringLiteral("shift+Tab shift+Tab")));
  EXPECT_TRUE(WaitFor([](const QJsonObject& s) {
    return GridInt(s, "col") == 2 && (GridOf(s).value(QStringLiteral("focused")).toBool() ||
                                      GridEditor(s).value(QStringLiteral("focused")).toBool());
  }));
  report("after Shift+Tab");
  Shot("after-tabs");
  // Digits typed now edit the cell Tab reached; Return stores them.
  ASSERT_TRUE(Display->Type(QStringLiteral("4711")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    const QJsonObject e = GridEditor(s);
    return e.value(QStringLiteral("visible")).toBool() && e.value(QStringLiteral("text")).toString() == QLatin1String("4711");
  })) << "the typed digits are not in the cell: " << QJsonDocument(GridEditor(Demo->State())).toJson().toStdString()
      << " focus on " << focus(Demo->State()).value(QStringLiteral("name")).toString().toStdString();
  Shot("digits-typed");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
  EXPECT_TRUE(WaitFor([](const QJsonObject& s) {
    return CellOf(s, 2, 0).value(QStringLiteral("text")).toString() == QLatin1String("4711");
  })) << CellOf(Demo->State(), 2, 0).value(QStringLiteral("text")).toString().toStdString();
  Shot("digits-stored");
  EXPECT_TRUE(Demo->Running());
}

}  // namespace

// The File menu's "Go to" entry shows the directory's search address whole,
// every "&" of it as a character (none taken for an accelerator key, no
// letter underlined).
TEST_F(DesktopDemo, TheGoToEntryShowsTheSearchAddressWhole) {
  const QJsonObject s = OpenMenuBarEntry(QStringLiteral("File"));
  QJsonObject entry;
  for (const QJsonValue& item : MenuItems(s))
    if (item.toObject().value(QStringLiteral("text")).toString().startsWith(QLatin1String("Go to http")))
      entry = item.toObject();
  ASSERT_FALSE(entry.isEmpty()) << QJsonDocument(MenuItems(s)).toJson().toStdString();
  const QString shown = entry.value(QStringLiteral("text")).toString();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^Go to http://[^/]+/annuaire/chercherlespros\\?"
                                                "quoiqui=hotel&ou=lyon&univers=pagesjaunes&idOu=/$"))
                  .match(shown)
                  .hasMatch())
      << shown.toStdString();
  const QImage menu = Shot("file-menu-open");
  // The entry's row carries its text (the whole address is wide).
  const QRect row = RectOf(entry.value(QStringLiteral("rect")));
  ASSERT_TRUE(row.isValid());
  EXPECT_GT(Legibility(menu, row, 100).Ink, 200);
  ASSERT_NO_FATAL_FAILURE(CloseMenu());
  EXPECT_TRUE(Demo->Running());
}

// Edits in the grid, then a second capture whose question to empty the
// earlier results is answered No: the run leaves the edited grid as it was,
// and the grid tab asks before the new results replace the edits; Enter
// keeps them, and a look at the memo and back asks again, since the grid
// still lacks the new results. After "DD" the question comes again, and Yes
// fills the grid with the results.
TEST_F(DesktopDemo, EditsInTheGridOutliveACaptureUntilTheHandOverAsks) {
  ASSERT_NO_FATAL_FAILURE(Capture());
  const int firstLines = Lines;
  const QString gridTab = QStringLiteral("MS Excel View");
  const QString question = QStringLiteral("Confirm");
  auto onTab = [&](const char* Page) {
    return [Page](const QJsonObject& s) {
      return Modal(s).isEmpty() && s.value(QStringLiteral("activePage")).toString() == QLatin1String(Page) &&
             (QLatin1String(Page) != QLatin1String("tbSaveToExcel") || s.contains(QStringLiteral("grid")));
    };
  };
  ASSERT_TRUE(Display->Click(TabRect(Demo->State(), gridTab).center()));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return onTab("tbSaveToExcel")(s) && GridInt(s, "rows") >= Lines; }));
  const QString typed = QStringLiteral("Corrected 0607080910");
  const QRect cell = RectOf(CellOf(Demo->State(), 1, 2).value(QStringLiteral("rect")));
  ASSERT_TRUE(cell.isValid());
  ASSERT_TRUE(Display->Click(cell.center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return GridInt(s, "row") == 2 && GridInt(s, "col") == 1; }));
  ASSERT_TRUE(Display->Type(typed));
  ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
  ASSERT_TRUE(
      WaitFor([&](const QJsonObject& s) { return CellOf(s, 1, 2).value(QStringLiteral("text")).toString() == typed; }));
  const QString untouched = CellOf(Demo->State(), 0, 2).value(QStringLiteral("text")).toString();
  Shot("grid-edited");

  // Another search, typed into the address bar, and its capture: No to
  // emptying the earlier results.
  const QString site = Demo->State().value(QStringLiteral("directory")).toString();
  ASSERT_TRUE(site.startsWith(QLatin1String("http://"))) << site.toStdString();
  const QString other = site + QStringLiteral("/annuaire/chercherlespros?quoiqui=plombier&ou=paris");
  ASSERT_TRUE(Display->Click(ControlRect(Demo->State(), QStringLiteral("edURL")).center()));
  ASSERT_TRUE(Display->Keys(QStringLiteral("ctrl+a")));
  ASSERT_TRUE(Display->Type(other));
  ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
  ASSERT_TRUE(Display->Click(ControlRect(Demo->State(), QStringLiteral("btnCapture")).center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Modal(s) == QLatin1String("Information"); }));
  Shot("empty-the-earlier-results");
  ASSERT_NO_FATAL_FAILURE(Answer(QStringLiteral("Information"), QStringLiteral("alt+n")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Modal(s) == QLatin1String("Tallowfinch"); }, kCaptureMs))
      << Demo->Log().toStdString();
  ASSERT_NO_FATAL_FAILURE(Answer(QStringLiteral("Tallowfinch"), QStringLiteral("Return")));
  ASSERT_TRUE(WaitFor(onTab("tbResults")));
  EXPECT_GT(ResultInt(Demo->State(), "lines"), firstLines) << "the earlier results were kept";

  // The grid tab asks before the new results replace the edit; Enter keeps it.
  ASSERT_TRUE(Display->Click(TabRect(Demo->State(), gridTab).center()));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return Modal(s) == question; }))
      << "no question before the results replace the edit; the cell holds "
      << CellOf(Demo->State(), 1, 2).value(QStringLiteral("text")).toString().toStdString();
  Shot("question-before-the-new-results");
  ASSERT_NO_FATAL_FAILURE(Answer(question, QStringLiteral("Return")));
  ASSERT_TRUE(WaitFor(onTab("tbSaveToExcel")));
  QJsonObject s = Demo->State();
  EXPECT_EQ(CellOf(s, 1, 2).value(QStringLiteral("text")).toString(), typed) << "the edit is gone";
  EXPECT_EQ(CellOf(s, 0, 2).value(QStringLiteral("text")).toString(), untouched);
  EXPECT_EQ(GridInt(s, "rows"), firstLines) << "the grid was filled again";
  Shot("grid-kept-after-the-capture");

  // To the memo and back: the grid still lacks the new results the memo
  // holds, so the question comes again (a grid kept without them would be
  // saved without them); Enter keeps the edit once more.
  ASSERT_TRUE(Display->Click(TabRect(Demo->State(), QStringLiteral("CSV Results (text)")).center()));
  ASSERT_TRUE(WaitFor(onTab("tbResults")));
  ASSERT_TRUE(Display->Click(TabRect(Demo->State(), gridTab).center()));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return Modal(s) == question; }))
      << "no question while the grid lacks " << ResultInt(Demo->State(), "lines") - firstLines << " results";
  Shot("question-again-while-results-are-missing");
  ASSERT_NO_FATAL_FAILURE(Answer(question, QStringLiteral("Return")));
  ASSERT_TRUE(WaitFor(onTab("tbSaveToExcel")));
  s = Demo->State();
  EXPECT_EQ(CellOf(s, 1, 2).value(QStringLiteral("text")).toString(), typed);
  EXPECT_EQ(GridInt(s, "rows"), firstLines);

  // "DD" changes the results: asked again, and Yes fills the grid with them.
  ASSERT_TRUE(Display->Click(TabRect(Demo->State(), QStringLiteral("CSV Results (text)")).center()));
  ASSERT_TRUE(WaitFor(onTab("tbResults")));
  ASSERT_TRUE(Display->Click(ControlRect(Demo->State(), QStringLiteral("ToolButton6")).center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return s.value(QStringLiteral("controls"))
        .toObject()
        .value(QStringLiteral("tbResults"))
        .toObject()
        .value(QStringLiteral("caption"))
        .toString()
        .startsWith(QLatin1String("Results ("));
  })) << "DD did not run";
  const int afterDD = ResultInt(Demo->State(), "lines");
  ASSERT_TRUE(Display->Click(TabRect(Demo->State(), gridTab).center()));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return Modal(s) == question; }));
  ASSERT_NO_FATAL_FAILURE(Answer(question, QStringLiteral("alt+y")));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return onTab("tbSaveToExcel")(s) && GridInt(s, "rows") == afterDD; }))
      << "rows " << GridInt(Demo->State(), "rows") << ", lines " << afterDD;
  s = Demo->State();
  EXPECT_NE(CellOf(s, 1, 2).value(QStringLiteral("text")).toString(), typed) << "the results did not replace the edit";
  Shot("grid-filled-after-yes");
  EXPECT_TRUE(Demo->Running());
}
