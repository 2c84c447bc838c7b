#pragma once
// Support of the desktop tests: a virtual X display of the test's own (Xvfb
// on a display number it picks itself, with the openbox window manager),
// real X input through xdotool, screenshots of the whole screen with
// ImageMagick's import, and the demo on that display with the state report
// it keeps for tests (TALLOWFINCH_DEMO_STATE). Every wait has a time-out and
// polls its condition; nothing waits a fixed time.

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "tests/desktop/DesktopPrograms.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/TestSupport.h"

namespace desktoptest {

// Time-outs of the desktop tests: a small test form's start (its program on
// the display until it reports being laid out), and one user action with its
// effect.
inline constexpr int kStartMs = 30000;
inline constexpr int kStepMs = 15000;

// Checks Done every 50 ms until it answers true (true) or the time is up
// (false).
bool WaitFor(const std::function<bool()>& Done, int TimeoutMs);

// Xvfb and openbox, ended (and waited for) with the object.
class TDisplay {
 public:
  TDisplay(int Width = 1280, int Height = 800);
  ~TDisplay();
  // The display is up and its window manager answers.
  bool Ready() const { return FReady; }
  QString Name() const { return FName; }
  // The environment of a program on this display (DISPLAY set, the offscreen
  // platform of the test process left out).
  QProcessEnvironment Environment() const;
  // Runs xdotool; true when it exited with 0 within the time. Its standard
  // output goes to Out.
  bool XDo(const QStringList& Args, QString* Out = nullptr, int TimeoutMs = 15000) const;
  // Real input: the pointer moves to the screen point first. A click on the
  // spot of this display's previous press with the same button waits until
  // the double-click time is over, as a person's second click does: within
  // it the press would be the second half of a double click. A double click
  // is asked for as one (xdotool's click --repeat 2).
  bool Click(QPoint Screen, int Button = 1) const;
  bool Wheel(QPoint Screen, int Notches) const;  // positive: away from the user (up)
  bool Keys(const QString& Keys) const;         // xdotool key names, "ctrl+a Return"
  bool Type(const QString& Text) const;
  // Raises and focuses the top-level window titled Title (the window
  // system may add " — program" to it).
  bool Activate(const QString& Title) const;
  // The X window the window manager has active (_NET_ACTIVE_WINDOW), 0 when
  // none or when it cannot be read.
  qulonglong ActiveXWindow() const;
  // The middle of the close button in the window manager's title bar of the
  // shown top-level window titled Title (openbox draws it at the title
  // bar's right end, above the window's last pixels); a null point when
  // there is no such window.
  QPoint CloseButton(const QString& Title) const;
  // The X window of the shown top-level window titled Title ("" if none).
  QString WindowId(const QString& Title) const;
  // Presses the left button at From, moves in Steps to To, releases there
  // (real input: a drag).
  bool Drag(QPoint From, QPoint To, int Steps = 6) const;
  // The whole screen as PNG; also answered as an image (null on failure).
  QImage Screenshot(const QString& File) const;
  // The screen once it stopped changing (two equal shots in a row, or the
  // last one after TimeoutMs), kept in File.
  QImage SettledScreenshot(const QString& File, int TimeoutMs) const;
  QString Log() const;

 private:
  // One start of the server and the window manager; true when both answer.
  bool Start(int Width, int Height);
  // Runs an X program on the display; its standard output goes to Out.
  bool RunX(const QString& Program, const QStringList& Args, QString* Out) const;
  // Waits out the double-click time when a press at Screen with Button
  // would pair with the previous one, then records this press.
  void PaceAPress(QPoint Screen, int Button) const;

  struct TLastPress {
    QPoint Screen;
    int Button = 0;
    QElapsedTimer Since;
  };
  mutable TLastPress FLastPress;
  QProcess FXvfb;
  QProcess FWm;
  QString FName;
  bool FReady = false;
};

// The demo (or another program keeping the same state report, such as the
// pop-up probe) on a display: its own home (settings), runtime folder,
// output folder and state report.
class TDemo {
 public:
  TDemo(const TDisplay& Display, const QString& Folder, const QString& Program = DemoProgram());
  ~TDemo();
  bool Running() const { return FProcess.state() == QProcess::Running; }
  // The last state the demo reported (empty before its first report).
  QJsonObject State() const;
  // Waits until the reported state passes Check.
  bool WaitForState(const std::function<bool(const QJsonObject&)>& Check, int TimeoutMs);
  QString Log();
  qint64 Pid() const { return FProcess.processId(); }

 private:
  QProcess FProcess;
  QString FStateFile;
  QString FLog;
};

// A rectangle of the state report ([x, y, width, height] in screen
// coordinates); null when missing.
QRect RectOf(const QJsonValue& Value);
// The rectangle of a named control of the main window.
QRect ControlRect(const QJsonObject& State, const QString& Name);
// The reported item of the open menu or of the menu bar with that text
// (empty object when none).
QJsonObject MenuItem(const QJsonObject& State, const QString& List, const QString& Text);

// The pop-up windows the state reports open (tools/desktop/DesktopState.h:
// class, name, rect, owner, active, holdsInput), and the one named Name
// (empty object when it is not open).
QJsonArray Popups(const QJsonObject& State);
QJsonObject PopupNamed(const QJsonObject& State, const QString& Name);
// The activation the state reports: the active form's name, and a form's
// entry (name, caption, captionActive, windowId, visible) by name.
QString ActiveForm(const QJsonObject& State);
QJsonObject FormEntry(const QJsonObject& State, const QString& Name);
// The grid's in-place editor as reported (present, class, visible, focused,
// rect, text, selStart, selLength): the report's "editor", else the one in
// its "grid" object (the demo's).
QJsonObject GridEditor(const QJsonObject& State);
// The grid as its form reports it ("grid"), and an integer of that report
// (-1 when missing).
QJsonObject GridOf(const QJsonObject& State);
int GridInt(const QJsonObject& State, const char* Key);
// A cell of a report's "cells" (c, r, text, rect...): the one at Col, Row;
// an empty object when it is not reported.
QJsonObject CellIn(const QJsonObject& Report, int Col, int Row);
// The grid's cell at Col, Row and its text.
QJsonObject CellOf(const QJsonObject& State, int Col, int Row);
QString TextOf(const QJsonObject& State, int Col, int Row);
// The in-place editor in the grid's report, whether it is shown, and whether
// its list is dropped down.
QJsonObject EditorOf(const QJsonObject& State);
bool EditorOpen(const QJsonObject& State);
bool Dropped(const QJsonObject& State);

// The folder keeping the screenshots of one test: <build>/tests/desktop/
// screenshots/<test>.
QString ScreenshotFolder(const QString& Test);

// How a small test form (one of the programs under tests/desktop/*form)
// is started: its program, the variable naming the file its state report
// goes to, the title of its window, the screen it gets and the state that
// says it is laid out.
struct TFormStart {
  QString Program;
  QString StateVariable;
  QString Title;
  QSize Screen = QSize(1024, 700);
  std::function<bool(const QJsonObject&)> Ready;
  std::vector<std::pair<QString, QString>> Environment;  // more variables
  QStringList Arguments;
  int StartTimeoutMs = 30000;
  bool ShotWhenStarted = true;  // a screenshot "started" once it is active
};

// A test of one such form: SetUp calls StartForm; TearDown takes a picture
// and prints the form's output when the test failed, then ends the form and
// the display. The form's state report is read afresh at every State().
class TFormDesktopTest : public ::testing::Test {
 protected:
  // Starts the display and the form, waits until Start.Ready holds and the
  // form's window is active. Fails the test fatally when any step does not.
  void StartForm(const TFormStart& Start);
  void TearDown() override;
  // Printed after the form's output when the test failed.
  virtual std::string FailureDetails() { return std::string(); }

  QJsonObject State() const;
  // Waits until the form runs and its state passes Check.
  bool WaitFor(const std::function<bool(const QJsonObject&)>& Check, int TimeoutMs = kStepMs);
  // What the form printed so far.
  QString Output();
  // A screenshot numbered in order in the test's screenshot folder: of the
  // screen once it stopped changing, or at once (for a screen that is still
  // changing).
  QImage Shot(const char* Name, bool Settled = true);

  testsupport::TempDir Dir;
  QString Shots;
  QString StateFile;
  std::unique_ptr<TDisplay> Display;
  QProcess Form;

 private:
  int FShots = 0;
  QString FOutput;
};

// Legibility of an area: tests/support/PixelProbes.h.
using probe::Legibility;
using probe::TLegibility;

}  // namespace desktoptest
