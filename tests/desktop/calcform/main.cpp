// A form with a calculator drop-down ("calc") and a colour picker showing
// the colour cube ("colour") for the desktop tests, which drive it with real
// X input. With TALLOWFINCH_CALC_STATE naming a file it keeps there (JSON,
// written when it changes) each drop-down's text or colour, whether it is
// open, its rectangle, its button, and while open the keypad's buttons or
// the cube's top-left corner, in screen coordinates.

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTimer>

#include "dropdowns/KitCalculatorDropDown.h"
#include "dropdowns/KitColorPickerDropDown.h"
#include "platform/rtl/ProcessStart.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

namespace {

QJsonArray Rect(const QRect& R) { return QJsonArray{R.x(), R.y(), R.width(), R.height()}; }

QJsonArray ScreenRect(TWinControl* Control) {
  QWidget* w = Control->Widget();
  return Rect(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
}

QJsonObject Common(TKitCustomDropDown* Edit) {
  QJsonObject o;
  o["rect"] = ScreenRect(Edit);
  o["droppedDown"] = Edit->DroppedDown();
  o["focused"] = Edit->Focused();
  o["button"] = ScreenRect(Edit->Button());
  if (Edit->DroppedDown()) o["popup"] = ScreenRect(Edit->Popup());
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  TProcessOptions options;
  PrepareProcess(options);
  QApplication app(argc, argv);
  FormatSettings = TFormatSettings::Create(QStringLiteral("en-US"));

  auto form = CreateUnique<TForm>(nullptr);
  form->SetCaption(QStringLiteral("Calculator test"));
  form->SetBounds(100, 100, 480, 300);
  auto* calc = Create<TKitCalculatorDropdown>(form.get());
  calc->SetName(QStringLiteral("calc"));
  calc->SetParent(form.get());
  calc->SetBounds(20, 16, 200, 24);
  calc->SetTabStop(true);
  auto* colour = Create<TKitColorPickerDropDown>(form.get());
  colour->SetName(QStringLiteral("colour"));
  colour->SetParent(form.get());
  colour->SetBounds(250, 16, 200, 24);
  colour->SetTabStop(true);
  colour->AddDefaultColors();
  colour->SetColorValueText(cvtHTML);
  colour->SetColorSelectionStyle(csColorCube);
  form->Show();

  const QString stateFile = qEnvironmentVariable("TALLOWFINCH_CALC_STATE");
  QByteArray last;
  QTimer report;
  QObject::connect(&report, &QTimer::timeout, [&] {
    QJsonObject state;
    state["window"] = ScreenRect(form.get());
    state["active"] = form->Widget()->isActiveWindow();
    QJsonObject c = Common(calc);
    c["text"] = calc->Text();
    if (calc->DroppedDown() && calc->Keypad()) {
      QJsonObject keys;
      QWidget* k = calc->Keypad()->Widget();
      for (int i = 0; i < calc->Keypad()->Buttons()->Count(); ++i) {
        const TCalcButtonItem* b = calc->Keypad()->Buttons()->Items(i);
        if (b->Caption.isEmpty()) continue;
        keys[b->Caption] =
            Rect(QRect(k->mapToGlobal(QPoint(b->Rect.Left, b->Rect.Top)), QSize(b->Rect.Width(), b->Rect.Height())));
      }
      c["keys"] = keys;
    }
    state["calc"] = c;
    QJsonObject p = Common(colour);
    p["color"] = qint64(colour->SelectedColor());
    p["text"] = colour->SelectedColorText();
    if (colour->DroppedDown() && colour->CubePanel()) p["cube"] = ScreenRect(colour->CubePanel());
    state["colour"] = p;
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
