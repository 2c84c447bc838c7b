// A form with a time picker drop-down ("time") for the desktop test, which
// drives it with real X input. With TALLOWFINCH_CLOCK_STATE naming a file it
// keeps there (JSON, written when it changes) the edit's text, whether it
// is open, its button, and while open the pop-up's rectangle and the
// clock's time, centre, dial and AM/PM box, in screen coordinates.

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTimer>
#include <memory>

#include "dropdowns/KitTimePickerDropDown.h"
#include "platform/rtl/ProcessStart.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

namespace {

QJsonArray Rect(const QRect& R) { return QJsonArray{R.x(), R.y(), R.width(), R.height()}; }

QJsonArray ScreenRect(TWinControl* Control) {
  QWidget* w = Control->Widget();
  return Rect(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
}

QJsonArray ScreenRect(TWinControl* Control, const TRect& R) {
  const QPoint origin = Control->Widget()->mapToGlobal(QPoint(R.Left, R.Top));
  return Rect(QRect(origin, QSize(R.Width(), R.Height())));
}

}  // namespace

int main(int argc, char** argv) {
  TProcessOptions options;
  PrepareProcess(options);
  QApplication app(argc, argv);
  FormatSettings = TFormatSettings::Create(QStringLiteral("en-US"));
  FormatSettings.TimeSeparator = u':';

  auto form = CreateUnique<TForm>(nullptr);
  form->SetCaption(QStringLiteral("Clock test"));
  form->SetBounds(100, 100, 360, 300);
  auto* time = Create<TKitTimePickerDropDown>(form.get());
  time->SetName(QStringLiteral("time"));
  time->SetParent(form.get());
  time->SetBounds(20, 16, 140, 24);
  time->SetTabStop(true);
  form->Show();

  const QString stateFile = qEnvironmentVariable("TALLOWFINCH_CLOCK_STATE");
  QByteArray last;
  QTimer report;
  QObject::connect(&report, &QTimer::timeout, [&] {
    QJsonObject state;
    state["title"] = form->Caption();
    state["window"] = ScreenRect(form.get());
    state["active"] = form->Widget()->isActiveWindow();
    state["rect"] = ScreenRect(time);
    state["text"] = time->Text();
    state["droppedDown"] = time->DroppedDown();
    state["button"] = ScreenRect(time->Button());
    if (time->DroppedDown() && time->Watch()) {
      TKitWatch* w = time->Watch();
      state["popup"] = ScreenRect(time->Popup());
      state["clockTime"] = FormatDateTime(QStringLiteral("hh:nn:ss"), w->Time());
      const TPoint c = w->GetCenterPoint();
      const QPoint centre = w->Widget()->mapToGlobal(QPoint(c.X, c.Y));
      state["centre"] = QJsonArray{centre.x(), centre.y()};
      state["radius"] = w->GetRadius();
      state["dial"] = ScreenRect(w, w->GetDialRect());
      state["ampm"] = ScreenRect(w, w->GetAMPMRect());
      state["animating"] = w->Animating();
    }
    const QByteArray json = QJsonDocument(state).toJson(QJsonDocument::Indented);
    if (stateFile.isEmpty() || json == last) return;
    QSaveFile file(stateFile);
    if (file.open(QIODevice::WriteOnly)) {
      file.write(json);
      if (file.commit()) last = json;
    }
  });
  report.start(100);
  const int status = app.exec();
  form.reset();
  return status;
}
