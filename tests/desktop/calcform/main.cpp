// A form with a calculator drop-down ("calc") and a colour picker showing
// the colour cube ("colour") for the desktop tests, which drive it with real
// X input. With TALLOWFINCH_CALC_STATE naming a file it keeps there (JSON,
// written when it changes) each drop-down's text or colour, whether it is
// open, its rectangle, its button, and while open the keypad's buttons or
// the cube's top-left corner, in screen coordinates.

#include <QJsonArray>
#include <QJsonObject>

#include "dropdowns/KitCalculatorDropDown.h"
#include "dropdowns/KitColorPickerDropDown.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "tools/desktop/DesktopForm.h"

namespace {

using desktopform::Rect;
using desktopform::ScreenRect;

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
  desktopform::TFormProgram program(argc, argv);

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

  program.ReportState("TALLOWFINCH_CALC_STATE", [&] {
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
    return state;
  });
  return program.Run(&form);
}
