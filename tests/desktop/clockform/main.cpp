// A form with a time picker drop-down ("time") for the desktop test, which
// drives it with real X input. With TALLOWFINCH_CLOCK_STATE naming a file it
// keeps there (JSON, written when it changes) the edit's text, whether it
// is open, its button, and while open the pop-up's rectangle and the
// clock's time, centre, dial and AM/PM box, in screen coordinates. With
// TALLOWFINCH_CLOCK_HEIGHT the pop-up has that DropDownHeight.

#include <QJsonArray>
#include <QJsonObject>
#include <memory>

#include "dropdowns/KitTimePickerDropDown.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "tools/desktop/DesktopForm.h"

namespace {

using desktopform::Rect;
using desktopform::ScreenRect;

QJsonArray ScreenRect(TWinControl* Control, const TRect& R) {
  const QPoint origin = Control->Widget()->mapToGlobal(QPoint(R.Left, R.Top));
  return Rect(QRect(origin, QSize(R.Width(), R.Height())));
}

}  // namespace

int main(int argc, char** argv) {
  desktopform::TFormProgram program(argc, argv);
  FormatSettings.TimeSeparator = u':';

  auto form = CreateUnique<TForm>(nullptr);
  form->SetCaption(QStringLiteral("Clock test"));
  form->SetBounds(100, 100, 360, 300);
  auto* time = Create<TKitTimePickerDropDown>(form.get());
  time->SetName(QStringLiteral("time"));
  time->SetParent(form.get());
  time->SetBounds(20, 16, 140, 24);
  time->SetTabStop(true);
  // With TALLOWFINCH_CLOCK_TYPED=1 the edit takes typed digits.
  if (qgetenv("TALLOWFINCH_CLOCK_TYPED") == "1") time->SetEditorEnabled(true);
  // With TALLOWFINCH_CLOCK_HEIGHT the pop-up has that DropDownHeight.
  if (const int height = qEnvironmentVariableIntValue("TALLOWFINCH_CLOCK_HEIGHT"); height > 0)
    time->SetDropDownHeight(height);
  form->Show();

  program.ReportState("TALLOWFINCH_CLOCK_STATE", [&] {
    QJsonObject state = desktopform::FormState(form.get());
    state["rect"] = ScreenRect(time);
    state["text"] = time->Text();
    state["droppedDown"] = time->DroppedDown();
    state["focused"] = time->Focused();
    state["caret"] = time->SelStart();
    state["editorEnabled"] = time->EditorEnabled();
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
    return state;
  });
  return program.Run(&form);
}
