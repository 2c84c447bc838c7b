#pragma once
// The start-up and the state report every small desktop form program
// shares (the forms the desktop tests drive with real X input): the process
// prepared and the application made, and a JSON state file kept up to date
// for the tests to read. Rectangles are [x, y, width, height].

#include <QApplication>
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QRect>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class TForm;
class TWinControl;

namespace desktopform {

QJsonArray Rect(const QRect& R);
// A widget's, a windowed control's, whole window on the screen.
QJsonArray ScreenRect(QWidget* Widget);
QJsonArray ScreenRect(TWinControl* Control);
// The form's caption ("title"), its window on the screen ("window") and
// whether it is the active window ("active").
QJsonObject FormState(TForm* Form);

class TFormProgram {
 public:
  // Prepares the process (a program, not a test) and makes the
  // application; with USFormats the format settings are en-US.
  TFormProgram(int& argc, char** argv, bool USFormats = true);
  ~TFormProgram();
  QApplication& App() { return FApp; }

  // With the environment variable StateVariable naming a file: every
  // IntervalMs the state State makes is written there (indented JSON,
  // through a save file) when it differs from the last one written.
  // Without it State is never called and nothing is written.
  void ReportState(const char* StateVariable, std::function<QJsonObject()> State, int IntervalMs = 100);

  // Runs the program: with a form, as the application's main form, until
  // it closes (its close button, Alt+F4), as any program on the library
  // ends; without one, Qt's event loop until its last window closes. Then
  // the report stops and Form (when given) is freed while the application
  // still lives. Returns the loop's status.
  int Run(std::unique_ptr<TForm>* Form = nullptr);
  // The same for a main form the caller frees itself afterwards.
  int Run(TForm* MainForm);

 private:
  void Write();

  QApplication FApp;
  QTimer FReport;
  QString FStateFile;
  std::function<QJsonObject()> FState;
  QByteArray FLast;
};

}  // namespace desktopform
