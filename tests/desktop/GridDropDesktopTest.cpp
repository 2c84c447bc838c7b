// The grid drop-down on a real X display (Xvfb with openbox), driven with
// real X input: typing into its edit opens the pop-up and narrows the grid
// down to the matching towns, and a click on a row or Down and Return put
// the town into the edit. A small form of its own (griddropform/) reports
// where everything is. Screenshots of each step under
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

constexpr int kStartMs = 30000;
constexpr int kStepMs = 15000;

class GridDropDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    Shots = ScreenshotFolder(QString::fromLatin1(info->name()));
    Display = std::make_unique<TDisplay>(1024, 700);
    ASSERT_TRUE(Display->Ready()) << "Xvfb and openbox did not start: " << Display->Log().toStdString();
    StateFile = Dir.File(QStringLiteral("state.json"));
    QProcessEnvironment env = Display->Environment();
    env.insert(QStringLiteral("TALLOWFINCH_GRIDDROP_STATE"), StateFile);
    env.insert(QStringLiteral("HOME"), Dir.Path());
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    Form.setProcessEnvironment(env);
    Form.setProcessChannelMode(QProcess::MergedChannels);
    Form.start(QStringLiteral(TALLOWFINCH_GRIDDROP_FORM), {});
    ASSERT_TRUE(Form.waitForStarted(10000));
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return RectOf(Edit(s, "grid").value("rect")).isValid(); }, kStartMs))
        << Output().toStdString();
    ASSERT_TRUE(Display->Activate(QStringLiteral("Grid drop-down test")));
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return s.value(QStringLiteral("active")).toBool(); }));
    Shot("started");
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

  static QJsonObject Edit(const QJsonObject& State, const char* Name) {
    return State.value(QLatin1String(Name)).toObject();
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
  QJsonObject Grid() const { return Edit(State(), "grid"); }
  QString GridText() const { return Grid().value(QStringLiteral("text")).toString(); }
  // The lookup texts of the rows the open pop-up shows.
  static QStringList Rows(const QJsonObject& Grid) {
    QStringList out;
    for (const QJsonValue& r : Grid.value(QStringLiteral("rows")).toArray())
      out << r.toObject().value(QStringLiteral("text")).toString();
    return out;
  }
  static QRect RowRect(const QJsonObject& Grid, const QString& Text) {
    for (const QJsonValue& r : Grid.value(QStringLiteral("rows")).toArray())
      if (r.toObject().value(QStringLiteral("text")).toString() == Text)
        return RectOf(r.toObject().value(QStringLiteral("rect")));
    return QRect();
  }
  // A click into the edit, its text selected, then Text typed.
  void TypeIntoTheEdit(const QString& Text) {
    const QRect edit = RectOf(Grid().value(QStringLiteral("rect")));
    ASSERT_TRUE(Display->Click(QPoint(edit.left() + 30, edit.center().y())));
    ASSERT_TRUE(
        WaitFor([](const QJsonObject& s) { return Edit(s, "grid").value(QStringLiteral("focused")).toBool(); }));
    ASSERT_TRUE(Display->Keys(QStringLiteral("ctrl+a BackSpace")));
    ASSERT_TRUE(Display->Type(Text));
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

}  // namespace

// Typing narrows the open grid down to the rows that match what was typed;
// a click on a row puts its town into the edit and closes the pop-up.
TEST_F(GridDropDesktop, TypingNarrowsTheGridAndAClickPicks) {
  ASSERT_NO_FATAL_FAILURE(TypeIntoTheEdit(QStringLiteral("m")));
  const QStringList m = {"Madrid", "Malaga", "Munich", "Amsterdam", "Marseille"};
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
    return Edit(s, "grid").value(QStringLiteral("droppedDown")).toBool() && Rows(Edit(s, "grid")) == m;
  })) << "rows: "
      << Rows(Grid()).join(u',').toStdString();
  Shot("typed-m");
  ASSERT_TRUE(Display->Type(QStringLiteral("a")));
  const QStringList ma = {"Madrid", "Malaga", "Marseille"};
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return Rows(Edit(s, "grid")) == ma; }))
      << "rows: " << Rows(Grid()).join(u',').toStdString();
  const QImage shot = Shot("typed-ma");
  // The pop-up shows three rows on the white ground under the edit.
  const QRect popup = RectOf(Grid().value(QStringLiteral("popup")));
  ASSERT_TRUE(popup.isValid());
  const QRect edit = RectOf(Grid().value(QStringLiteral("rect")));
  EXPECT_GE(popup.top(), edit.bottom() - 2);
  const QRect malaga = RowRect(Grid(), QStringLiteral("Malaga"));
  ASSERT_TRUE(malaga.isValid());
  EXPECT_GT(probe::Count(shot, probe::IsBgr(0xFFFFFF), popup), 1000);
  ASSERT_TRUE(Display->Click(malaga.center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return !Edit(s, "grid").value(QStringLiteral("droppedDown")).toBool() &&
           Edit(s, "grid").value(QStringLiteral("text")).toString() == QStringLiteral("Malaga");
  })) << "text: "
      << GridText().toStdString();
  EXPECT_EQ(Grid().value(QStringLiteral("itemIndex")).toInt(), 2);
  Shot("picked-by-click");
}

// The same by keys: typing narrows, Down moves to the second row, Return
// picks it.
TEST_F(GridDropDesktop, TypingNarrowsTheGridAndTheKeysPick) {
  ASSERT_NO_FATAL_FAILURE(TypeIntoTheEdit(QStringLiteral("be")));
  const QStringList be = {"Berlin", "Bern"};
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
    return Edit(s, "grid").value(QStringLiteral("droppedDown")).toBool() && Rows(Edit(s, "grid")) == be;
  })) << "rows: "
      << Rows(Grid()).join(u',').toStdString();
  Shot("typed-be");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Down")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Edit(s, "grid").value(QStringLiteral("row")).toInt() == 2; }));
  Shot("second-row");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return !Edit(s, "grid").value(QStringLiteral("droppedDown")).toBool() &&
           Edit(s, "grid").value(QStringLiteral("text")).toString() == QStringLiteral("Bern");
  })) << "text: "
      << GridText().toStdString();
  EXPECT_EQ(Grid().value(QStringLiteral("itemIndex")).toInt(), 5);
  Shot("picked-by-keys");
}
