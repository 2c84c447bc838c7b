#include "tools/desktop/DesktopForm.h"

#include <QJsonDocument>
#include <QSaveFile>
#include <QWidget>

#include "platform/rtl/ProcessStart.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

namespace desktopform {

namespace {

// The process is prepared before the application exists.
int& Prepared(int& argc) {
  PrepareProcess(TProcessOptions{});
  return argc;
}

}  // namespace

QJsonArray Rect(const QRect& R) { return QJsonArray{R.x(), R.y(), R.width(), R.height()}; }

QJsonArray ScreenRect(QWidget* Widget) { return Rect(QRect(Widget->mapToGlobal(QPoint(0, 0)), Widget->size())); }

QJsonArray ScreenRect(TWinControl* Control) { return ScreenRect(Control->Widget()); }

QJsonObject FormState(TForm* Form) {
  QJsonObject state;
  state["title"] = Form->Caption();
  state["window"] = ScreenRect(Form);
  state["active"] = Form->Widget()->isActiveWindow();
  return state;
}

TFormProgram::TFormProgram(int& argc, char** argv, bool USFormats) : FApp(Prepared(argc), argv) {
  if (USFormats) FormatSettings = TFormatSettings::Create(QStringLiteral("en-US"));
}

TFormProgram::~TFormProgram() = default;

void TFormProgram::ReportState(const char* StateVariable, std::function<QJsonObject()> State, int IntervalMs) {
  FStateFile = qEnvironmentVariable(StateVariable);
  FState = std::move(State);
  if (FStateFile.isEmpty()) return;
  QObject::connect(&FReport, &QTimer::timeout, [this] { Write(); });
  FReport.start(IntervalMs);
}

void TFormProgram::Write() {
  const QByteArray json = QJsonDocument(FState()).toJson(QJsonDocument::Indented);
  if (json == FLast) return;
  // A failed write is tried again at the next tick.
  QSaveFile file(FStateFile);
  if (file.open(QIODevice::WriteOnly) && file.write(json) == json.size() && file.commit()) FLast = json;
}

int TFormProgram::Run(TForm* MainForm) {
  int status = 0;
  if (MainForm != nullptr) {
    // The framework's way: the main form's close ends Application->Run.
    // Qt's own loop would go on, since the form hides itself on a close.
    Application->SetMainForm(MainForm);
    Application->Run();
  } else {
    status = FApp.exec();
  }
  FReport.stop();
  return status;
}

int TFormProgram::Run(std::unique_ptr<TForm>* Form) {
  const int status = Run(Form ? Form->get() : nullptr);
  if (Form) Form->reset();
  return status;
}

}  // namespace desktopform
