/*
 * Starts a private X display for desktop tests and drives programs on it. TDisplay launches Xvfb
 * with openbox, retrying up to three times, and sends clicks, drags, wheel turns, keys, window
 * searches and screenshots through xdotool, xwininfo, xprop and import, with DISPLAY pointing at
 * its server. TDemo and TFormDesktopTest start a program on that display, with an environment
 * naming a JSON state file that the program writes. Tests poll that file with WaitFor until a
 * check on it holds. The free functions pick rectangles, menu items, popups, forms, grid cells and
 * editors out of that state. Xvfb, openbox and the demo each run in a process group of their own,
 * so ending the group also ends their children.
 */
#include "tests/desktop/DesktopSupport.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <map>

#include "platform/rtl/ProcessStart.h"

namespace desktoptest {

namespace {

// Root is judged by the effective user id, the one that decides permissions.
bool IsRoot() { return ::geteuid() == 0; }

// Ends a process started in a group of its own, with its children (the
// browser engine's helpers): politely first, then for good.
void EndGroup(QProcess& Process) {
  if (Process.state() == QProcess::NotRunning) return;
  // OwnGroup made the child the leader of its own group, so its pid is also the group id; a
  // negative pid sends the signal to every process in that group.
  const pid_t group = pid_t(Process.processId());
  if (group > 0) ::kill(-group, SIGTERM);
  // The group gets 10 s to end after SIGTERM, then SIGKILL and up to 5 s more.
  if (!Process.waitForFinished(10000) && group > 0) {
    ::kill(-group, SIGKILL);
    Process.waitForFinished(5000);
  }
}

void OwnGroup(QProcess& Process) {
  // The modifier runs in the child between fork and exec, so the program, and anything it starts,
  // lands in a new group whose id is its pid.
  Process.setChildProcessModifier([] { ::setpgid(0, 0); });
}

}  // namespace

// Done is checked first, so a condition that already holds returns at once. After a failed check,
// the wait gives up once more than TimeoutMs has passed.
bool WaitFor(const std::function<bool()>& Done, int TimeoutMs) {
  QElapsedTimer timer;
  timer.start();
  for (;;) {
    if (Done()) return true;
    if (timer.elapsed() > TimeoutMs) return false;
    // Qt events are handled between checks for up to 10 ms, so QProcess output and state changes
    // are seen; then the loop sleeps 50 ms.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(50);
  }
}

// --- TDisplay

// The test run starts many displays at once beside the heaviest tests, and
// a server or window manager can then take well over 15 s to come up: the
// bound only keeps a broken start from hanging the test.
constexpr int kStartBoundMs = 60000;

// FReady stays false if all three attempts fail; callers must check Ready() before using the
// display.
TDisplay::TDisplay(int Width, int Height) {
  // Displays started side by side can still meet: a server may give up a
  // number another took at the same moment, and the window manager then
  // finds no display. Such a start is ended and made again.
  for (int attempt = 0; attempt < 3 && !FReady; ++attempt) {
    if (attempt > 0) {
      EndGroup(FWm);
      EndGroup(FXvfb);
      // The number is cleared so that Environment does not hand a stale display to the next
      // attempt's window manager.
      FName.clear();
    }
    FReady = Start(Width, Height);
  }
}

bool TDisplay::Start(int Width, int Height) {
  // Xvfb picks a free display number and writes it to the descriptor given.
  OwnGroup(FXvfb);
  // -displayfd 1 makes Xvfb pick a free display number and print it on its standard output. The
  // screen has 24-bit depth, and -nolisten tcp keeps connections local.
  FXvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                       QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(Width).arg(Height),
                                       QStringLiteral("-nolisten"), QStringLiteral("tcp")});
  if (!FXvfb.waitForStarted(10000)) return false;
  QByteArray number;
  if (!WaitFor(
          [&] {
            // Output is read in 20 ms slices until a newline ends the number, or Xvfb stops; a
            // stopped server then fails the check on 653.
            FXvfb.waitForReadyRead(20);
            number += FXvfb.readAllStandardOutput();
            return number.contains('\n') || FXvfb.state() != QProcess::Running;
          },
          kStartBoundMs))
    return false;
  bool ok = false;
  // For example, "7\n" trims to 7, and the display name becomes ":7".
  const int display = number.trimmed().toInt(&ok);
  if (!ok || FXvfb.state() != QProcess::Running) return false;
  FName = QStringLiteral(":%1").arg(display);

  OwnGroup(FWm);
  // openbox takes DISPLAY from Environment, so FName must be set before this line.
  FWm.setProcessEnvironment(Environment());
  // Channels are merged so that Log can collect openbox's errors with a single readAll.
  FWm.setProcessChannelMode(QProcess::MergedChannels);
  FWm.start(QStringLiteral("openbox"), {});
  if (!FWm.waitForStarted(10000)) return false;
  // The window manager is there once it announces its desktops.
  return WaitFor([&] { return FWm.state() == QProcess::Running && XDo({QStringLiteral("get_num_desktops")}); },
                 kStartBoundMs);
}

TDisplay::~TDisplay() {
  // The processes are ended in the reverse order of their start.
  EndGroup(FWm);
  EndGroup(FXvfb);
}

QProcessEnvironment TDisplay::Environment() const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), FName);
  // WAYLAND_DISPLAY is dropped and the xcb platform is forced, so Qt programs use this X display
  // rather than a Wayland session of the host.
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  return env;
}

bool TDisplay::XDo(const QStringList& Args, QString* Out, int TimeoutMs) const {
  QProcess p;
  p.setProcessEnvironment(Environment());
  p.start(QStringLiteral("xdotool"), Args);
  // A hung xdotool is killed, and the call reports failure; Out is only filled when the program
  // finished in time.
  if (!p.waitForFinished(TimeoutMs)) {
    std::cerr << "xdotool " << Args.join(u' ').toStdString() << ": no answer in " << TimeoutMs << " ms" << std::endl;
    p.kill();
    p.waitForFinished(2000);
    return false;
  }
  if (Out) *Out = QString::fromLocal8Bit(p.readAllStandardOutput());
  const bool ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  // Failures of get_num_desktops and search are not logged: the start polls get_num_desktops until
  // openbox answers, and WindowId treats a failed search as no window.
  if (!ok && Args.value(0) != QLatin1String("get_num_desktops") && Args.value(0) != QLatin1String("search"))
    std::cerr << "xdotool " << Args.join(u' ').toStdString() << ": exit " << p.exitCode() << ": "
              << p.readAllStandardError().toStdString() << std::endl;
  return ok;
}

void TDisplay::PaceAPress(QPoint Screen, int Button) const {
  // Longer than any double-click time the programs use (500 ms), and a box
  // wider than theirs.
  constexpr qint64 kPairMs = 650;
  constexpr int kPairBox = 8;
  const QPoint d = Screen - FLastPress.Screen;
  // A press waits only when it has the same button as the previous one and falls within 8 pixels
  // of it. For example, a second press 200 ms after the first sleeps 450 ms, so the program sees
  // two single clicks and not a double-click.
  if (FLastPress.Since.isValid() && FLastPress.Button == Button && std::abs(d.x()) <= kPairBox &&
      std::abs(d.y()) <= kPairBox) {
    // Since is invalid before the first press, so the first press never waits.
    const qint64 left = kPairMs - FLastPress.Since.elapsed();
    if (left > 0) QThread::msleep(static_cast<unsigned long>(left));
  }
  FLastPress.Screen = Screen;
  FLastPress.Button = Button;
  FLastPress.Since.start();
}

bool TDisplay::Click(QPoint Screen, int Button) const {
  PaceAPress(Screen, Button);
  return XDo({QStringLiteral("mousemove"), QString::number(Screen.x()),
              QString::number(Screen.y()), QStringLiteral("click"), QString::number(Button)});
}

// A positive count turns the wheel up with button 4; for example, -3 sends three clicks of button
// 5, 30 ms apart.
bool TDisplay::Wheel(QPoint Screen, int Notches) const {
  // X reports the wheel as buttons 4 (up) and 5 (down).
  return XDo({QStringLiteral("mousemove"), QString::number(Screen.x()),
              QString::number(Screen.y()), QStringLiteral("click"), QStringLiteral("--repeat"),
              QString::number(std::abs(Notches)), QStringLiteral("--delay"), QStringLiteral("30"),
              Notches > 0 ? QStringLiteral("4") : QStringLiteral("5")});
}

bool TDisplay::Keys(const QString& Keys) const {
  QStringList args{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")};
  // Each space-separated word becomes one key argument: "Right Return" presses Right and then
  // Return, while "ctrl+a" stays a single chord.
  args += Keys.split(u' ', Qt::SkipEmptyParts);
  return XDo(args);
}

bool TDisplay::Type(const QString& Text) const {
  // The text goes as typed characters, 20 ms apart, not as key names.
  return XDo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), Text});
}

QString TDisplay::WindowId(const QString& Title) const {
  QString ids;
  // The title is escaped and anchored: it must start the window name and be followed by a space or
  // by the end, so "Calc" matches "Calc - x" but not "Calculator".
  if (!XDo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
            QStringLiteral("^") + QRegularExpression::escape(Title) + QStringLiteral("( |$)")},
           &ids))
    return QString();
  const QStringList list = ids.split(u'\n', Qt::SkipEmptyParts);
  // When several visible windows match, the last id that xdotool lists is taken.
  return list.isEmpty() ? QString() : list.last();
}

bool TDisplay::Activate(const QString& Title) const {
  const QString id = WindowId(Title);
  if (id.isEmpty()) return false;
  // --sync makes xdotool return only once the window is active.
  return XDo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), id});
}

bool TDisplay::RunX(const QString& Program, const QStringList& Args, QString* Out) const {
  QProcess p;
  p.setProcessEnvironment(Environment());
  p.start(Program, Args);
  // Any program gets a 15 s limit and is killed past it; unlike XDo, nothing is logged.
  if (!p.waitForFinished(15000)) {
    p.kill();
    p.waitForFinished(2000);
    return false;
  }
  if (Out) *Out = QString::fromLocal8Bit(p.readAllStandardOutput());
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QPoint TDisplay::CloseButton(const QString& Title) const {
  const QString id = WindowId(Title);
  if (id.isEmpty()) return QPoint();
  // The window's own place and width, and the frame around it: left,
  // right, top (the title bar) and bottom.
  QString info, extents;
  if (!RunX(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id}, &info) ||
      !RunX(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")}, &extents))
    return QPoint();
  const auto number = [&info](const char* Label) {
    const QRegularExpressionMatch m =
        QRegularExpression(QLatin1String(Label) + QStringLiteral(":\\s*(-?\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
  };
  // A label missing from the xwininfo output reads as -1, which the check on 783 rejects.
  const int x = number("Absolute upper-left X"), y = number("Absolute upper-left Y"), width = number("Width");
  const QRegularExpressionMatch frame =
      QRegularExpression(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)")).match(extents);
  if (x < 0 || y < 0 || width <= 0 || !frame.hasMatch()) return QPoint();
  // _NET_FRAME_EXTENTS lists left, right, top and bottom, so the third number is the title bar's
  // height.
  const int top = frame.captured(3).toInt();
  if (top < 10) return QPoint();  // no title bar
  // The point lies 10 px inside the window's right edge, halfway up the title bar: x 100, width
  // 400, y 50 and top 24 give (490, 38).
  return QPoint(x + width - 10, y - top / 2);
}

qulonglong TDisplay::ActiveXWindow() const {
  QString out;
  if (!XDo({QStringLiteral("getactivewindow")}, &out)) return 0;
  // Both a failed query and output that is not a number give 0.
  return out.trimmed().toULongLong();
}

bool TDisplay::Drag(QPoint From, QPoint To, int Steps) const {
  PaceAPress(From, 1);
  if (!XDo({QStringLiteral("mousemove"), QString::number(From.x()), QString::number(From.y()),
            QStringLiteral("mousedown"), QStringLiteral("1")}))
    return false;
  // Steps is raised to at least 1. For example, from (0,0) to (100,0) in 4 steps, the pointer
  // moves to 25, 50, 75 and 100.
  Steps = std::max(Steps, 1);
  for (int i = 1; i <= Steps; ++i) {
    const QPoint p = From + (To - From) * i / Steps;
    // A failed move ends the moves, but the button is still released below, so it is not left held
    // down.
    if (!XDo({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())})) break;
  }
  return XDo({QStringLiteral("mouseup"), QStringLiteral("1")});
}

QImage TDisplay::Screenshot(const QString& File) const {
  QProcess p;
  p.setProcessEnvironment(Environment());
  p.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), File});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return QImage();
  // Every picture is converted to RGB32, so pixel probes compare values in one format; a failed
  // capture gives a null image.
  return QImage(File).convertToFormat(QImage::Format_RGB32);
}

// Captures are repeated into the same file until two in a row are equal and not null. When
// TimeoutMs runs out first, the last capture is returned, settled or not.
QImage TDisplay::SettledScreenshot(const QString& File, int TimeoutMs) const {
  QImage last = Screenshot(File);
  WaitFor(
      [&] {
        const QImage now = Screenshot(File);
        const bool same = !now.isNull() && now == last;
        last = now;
        return same;
      },
      TimeoutMs);
  return last;
}

QString TDisplay::Log() const {
  // Reading drains the processes' buffers, so each call returns only what arrived since the
  // previous one.
  return QString::fromLocal8Bit(const_cast<QProcess&>(FWm).readAll() + const_cast<QProcess&>(FXvfb).readAllStandardError());
}

// --- TDemo

TDemo::TDemo(const TDisplay& Display, const QString& Folder, const QString& Program) {
  // Home, runtime and temporary folders under Folder keep the demo's files apart from the user's
  // and from other tests.
  QDir().mkpath(Folder + QStringLiteral("/home"));
  QDir().mkpath(Folder + QStringLiteral("/runtime"));
  QDir().mkpath(Folder + QStringLiteral("/tmp"));
  // The runtime folder is made owner-only, 0700, as XDG_RUNTIME_DIR requires.
  QFile::setPermissions(Folder + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  FStateFile = Folder + QStringLiteral("/state.json");
  QProcessEnvironment env = Display.Environment();
  env.insert(QStringLiteral("HOME"), Folder + QStringLiteral("/home"));
  // With the XDG overrides removed, the configuration, cache and data folders fall back to places
  // under the new HOME.
  env.remove(QStringLiteral("XDG_CONFIG_HOME"));
  env.remove(QStringLiteral("XDG_CACHE_HOME"));
  env.remove(QStringLiteral("XDG_DATA_HOME"));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Folder + QStringLiteral("/runtime"));
  // Its temporary files, the browser's private folder among them, stay in
  // the test's folder.
  env.insert(QStringLiteral("TMPDIR"), Folder + QStringLiteral("/tmp"));
  env.insert(QStringLiteral("TALLOWFINCH_DEMO_STATE"), FStateFile);
  env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
  if (IsRoot()) {
    // The browser engine refuses its sandbox as root and needs no GPU here;
    // the demo stays on the virtual display.
    TProcessOptions options;
    options.Engine = true;
    options.EngineSandboxOff = true;
    options.EngineHeadless = true;
    // As root, the engine options from ProcessEnvironment are added on top of the display's
    // environment.
    for (const auto& [name, value] : ProcessEnvironment(options))
      env.insert(QString::fromLatin1(name), QString::fromLatin1(value));
  }
  FProcess.setProcessEnvironment(env);
  FProcess.setProcessChannelMode(QProcess::MergedChannels);
  OwnGroup(FProcess);
  // The demo's only argument is the output folder inside Folder.
  FProcess.start(Program, {Folder + QStringLiteral("/output")});
  FProcess.waitForStarted(10000);
}

TDemo::~TDemo() { EndGroup(FProcess); }

QJsonObject TDemo::State() const {
  QFile f(FStateFile);
  if (!f.open(QIODevice::ReadOnly)) return QJsonObject();
  // A missing file, an unreadable file or text that is not valid JSON all give an empty object, so
  // a half-written file simply fails the check and the poll tries again.
  return QJsonDocument::fromJson(f.readAll()).object();
}

bool TDemo::WaitForState(const std::function<bool(const QJsonObject&)>& Check, int TimeoutMs) {
  // A demo that has exited never satisfies the check, so the wait runs out its time.
  return WaitFor([&] { return Running() && Check(State()); }, TimeoutMs);
}

QString TDemo::Log() {
  // readAll drains the process, so the output is accumulated in FLog to keep the whole log.
  FLog += QString::fromLocal8Bit(FProcess.readAll());
  return FLog;
}

// --- state and pictures

QRect RectOf(const QJsonValue& Value) {
  const QJsonArray a = Value.toArray();
  // The value must be [x, y, width, height]; anything else gives a null rectangle, whose isValid()
  // is false, which the tests read as "not there yet".
  if (a.size() != 4) return QRect();
  return QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
}

QRect ControlRect(const QJsonObject& State, const QString& Name) {
  return RectOf(State.value(QStringLiteral("controls")).toObject().value(Name).toObject().value(QStringLiteral("rect")));
}

QJsonObject MenuItem(const QJsonObject& State, const QString& List, const QString& Text) {
  // "menuBar" is an array of items itself; any other list is an object with an "items" array.
  const QJsonArray items = List == QLatin1String("menuBar")
                               ? State.value(List).toArray()
                               : State.value(List).toObject().value(QStringLiteral("items")).toArray();
  // The first item with the exact text wins.
  for (const QJsonValue& v : items)
    if (v.toObject().value(QStringLiteral("text")).toString() == Text) return v.toObject();
  return QJsonObject();
}

QJsonArray Popups(const QJsonObject& State) { return State.value(QStringLiteral("popups")).toArray(); }

QJsonObject PopupNamed(const QJsonObject& State, const QString& Name) {
  for (const QJsonValue& v : Popups(State))
    if (v.toObject().value(QStringLiteral("name")).toString() == Name) return v.toObject();
  return QJsonObject();
}

QString ActiveForm(const QJsonObject& State) {
  return State.value(QStringLiteral("activation")).toObject().value(QStringLiteral("active")).toString();
}

QJsonObject FormEntry(const QJsonObject& State, const QString& Name) {
  const QJsonArray forms =
      State.value(QStringLiteral("activation")).toObject().value(QStringLiteral("forms")).toArray();
  for (const QJsonValue& v : forms)
    if (v.toObject().value(QStringLiteral("name")).toString() == Name) return v.toObject();
  return QJsonObject();
}

QJsonObject GridEditor(const QJsonObject& State) {
  // A top-level "editor" takes precedence over the grid's own.
  if (State.contains(QStringLiteral("editor"))) return State.value(QStringLiteral("editor")).toObject();
  return State.value(QStringLiteral("grid")).toObject().value(QStringLiteral("editor")).toObject();
}

QJsonObject GridOf(const QJsonObject& State) { return State.value(QStringLiteral("grid")).toObject(); }

// A missing key gives -1, which never equals a real column or row.
int GridInt(const QJsonObject& State, const char* Key) { return GridOf(State).value(QLatin1String(Key)).toInt(-1); }

QJsonObject CellIn(const QJsonObject& Report, int Col, int Row) {
  for (const QJsonValue& v : Report.value(QStringLiteral("cells")).toArray()) {
    const QJsonObject cell = v.toObject();
    // Cells are matched by their "c" and "r" fields; the first match is returned.
    if (cell.value(QStringLiteral("c")).toInt() == Col && cell.value(QStringLiteral("r")).toInt() == Row) return cell;
  }
  return QJsonObject();
}

QJsonObject CellOf(const QJsonObject& State, int Col, int Row) { return CellIn(GridOf(State), Col, Row); }

QString TextOf(const QJsonObject& State, int Col, int Row) {
  return CellOf(State, Col, Row).value(QStringLiteral("text")).toString();
}

QJsonObject EditorOf(const QJsonObject& State) { return GridOf(State).value(QStringLiteral("editor")).toObject(); }

bool EditorOpen(const QJsonObject& State) { return EditorOf(State).value(QStringLiteral("visible")).toBool(); }

bool Dropped(const QJsonObject& State) { return EditorOf(State).value(QStringLiteral("dropped")).toBool(); }

QString ScreenshotFolder(const QString& Test) {
  const QString dir = DesktopScreenshotsFolder() + u'/' + Test;
  // The folder is emptied first, so pictures from an earlier run of the same test do not mix with
  // the new ones.
  QDir(dir).removeRecursively();
  QDir().mkpath(dir);
  return dir;
}

// --- TFormDesktopTest

void TFormDesktopTest::StartForm(const TFormStart& Start) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  Shots = ScreenshotFolder(QString::fromLatin1(info->name()));
  Display = std::make_unique<TDisplay>(Start.Screen.width(), Start.Screen.height());
  // A fatal assertion returns from StartForm only, but failing in SetUp keeps the test body from
  // running.
  ASSERT_TRUE(Display->Ready()) << "Xvfb and openbox did not start: " << Display->Log().toStdString();
  StateFile = Dir.File(QStringLiteral("state.json"));
  QProcessEnvironment env = Display->Environment();
  env.insert(Start.StateVariable, StateFile);
  env.insert(QStringLiteral("HOME"), Dir.Path());
  env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
  // Extra variables go last, so they can override any value set above.
  for (const auto& [name, value] : Start.Environment) env.insert(name, value);
  Form.setProcessEnvironment(env);
  Form.setProcessChannelMode(QProcess::MergedChannels);
  Form.start(Start.Program, Start.Arguments);
  ASSERT_TRUE(Form.waitForStarted(10000)) << Start.Program.toStdString() << " did not start";
  // Ready is polled against the state file; it only passes while the form runs.
  ASSERT_TRUE(WaitFor(Start.Ready, Start.StartTimeoutMs)) << Output().toStdString();
  ASSERT_TRUE(Display->Activate(Start.Title)) << Start.Title.toStdString() << " could not be activated";
  // The form's state must report it active before the test starts sending input.
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return s.value(QStringLiteral("active")).toBool(); }));
  if (Start.ShotWhenStarted) Shot("started");
}

void TFormDesktopTest::TearDown() {
  // On failure, a picture is taken and the form's output and the fixture's details are printed
  // before anything is ended.
  if (HasFailure() && Display) {
    Shot("at-failure");
    std::cout << Output().toStdString() << std::endl << FailureDetails() << std::endl;
  }
  if (Form.state() != QProcess::NotRunning) {
    Form.terminate();
    // The form gets 5 s after terminate, then a kill and 5 s more.
    if (!Form.waitForFinished(5000)) {
      Form.kill();
      Form.waitForFinished(5000);
    }
  }
  // The display is ended only after the form.
  Display.reset();
}

QJsonObject TFormDesktopTest::State() const {
  QFile f(StateFile);
  if (!f.open(QIODevice::ReadOnly)) return QJsonObject();
  return QJsonDocument::fromJson(f.readAll()).object();
}

bool TFormDesktopTest::WaitFor(const std::function<bool(const QJsonObject&)>& Check, int TimeoutMs) {
  // Checks run only while the form is running, so a form that has exited makes the wait time out.
  return desktoptest::WaitFor([&] { return Form.state() == QProcess::Running && Check(State()); }, TimeoutMs);
}

QString TFormDesktopTest::Output() {
  FOutput += QString::fromLocal8Bit(Form.readAll());
  return FOutput;
}

QImage TFormDesktopTest::Shot(const char* Name, bool Settled) {
  // The counter is padded to two digits so the files sort in the order taken: the third shot named
  // "cube-open" becomes "03-cube-open.png".
  const QString file =
      QStringLiteral("%1/%2-%3.png").arg(Shots).arg(++FShots, 2, 10, QChar(u'0')).arg(QLatin1String(Name));
  // A settled shot waits up to kStepMs for the screen to stop changing.
  const QImage shot = Settled ? Display->SettledScreenshot(file, kStepMs) : Display->Screenshot(file);
  std::cout << "[ picture  ] " << file.toStdString() << std::endl;
  return shot;
}

}  // namespace desktoptest
