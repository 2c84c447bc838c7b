// A form with a date-time picker and a spin edit (an edit with an up-down)
// for the desktop tests, which drive it with real X input. With
// TALLOWFINCH_PICKER_STATE naming a file it keeps there (JSON, written when
// it changes) what the controls show and where, in screen coordinates: the
// form, the picker (text, date, the calendar open or not, its events so
// far), the open calendar's window and the rectangle of each day it shows.

#include <QJsonArray>
#include <QJsonObject>
#include <memory>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ComCtrlsDateTime.h"
#include "platform/vcl/ComCtrlsUpDown.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tools/desktop/DesktopForm.h"

namespace {

using desktopform::Rect;
using desktopform::ScreenRect;

}  // namespace

int main(int argc, char** argv) {
  desktopform::TFormProgram program(argc, argv);

  auto form = CreateUnique<TForm>(nullptr);
  form->SetCaption(QStringLiteral("Picker test"));
  form->SetBounds(100, 100, 420, 200);
  auto* picker = Create<TDateTimePicker>(form.get());
  picker->SetName(QStringLiteral("picker"));
  picker->SetBounds(20, 20, 186, 24);
  picker->SetParent(form.get());
  // The locale's short date format, as the grid writes dates.
  picker->SetDateTime(EncodeDate(2024, 3, 5));
  auto* edit = Create<TEdit>(form.get());
  edit->SetName(QStringLiteral("spin"));
  edit->SetBounds(20, 70, 100, 24);
  edit->SetParent(form.get());
  auto* up = Create<TUpDown>(form.get());
  up->SetParent(form.get());
  up->SetAssociate(edit);

  QStringList events;
  picker->OnChange = [&](TObject*) { events << QStringLiteral("change ") + DateToStr(picker->Date()); };
  picker->OnDropDown = [&](TObject*) { events << QStringLiteral("dropdown"); };
  picker->OnCloseUp = [&](TObject*) { events << QStringLiteral("closeup"); };
  form->Show();

  program.ReportState("TALLOWFINCH_PICKER_STATE", [&] {
    QJsonObject state = desktopform::FormState(form.get());
    QJsonObject p;
    p["rect"] = ScreenRect(picker);
    p["text"] = picker->Text();
    p["date"] = DateToStr(picker->Date());
    p["droppedDown"] = picker->DroppedDown();
    p["focused"] = picker->Focused();
    p["field"] = picker->CurrentField();
    // The first field's place on the screen (its width follows the format).
    const TRect first = picker->FieldRect(0);
    p["firstField"] = Rect(QRect(picker->Widget()->mapToGlobal(QPoint(first.Left, first.Top)),
                                 QSize(first.Right - first.Left, first.Bottom - first.Top)));
    p["events"] = QJsonArray::fromStringList(events);
    state["picker"] = p;
    state["spin"] = QJsonObject{{"rect", ScreenRect(edit)}, {"text", edit->Text()}, {"updown", ScreenRect(up)}};
    if (TPickerCalendar* calendar = picker->Calendar(); calendar && calendar->IsOpen() && calendar->Window()) {
      QJsonObject c;
      QWidget* w = calendar->Window();
      c["rect"] = Rect(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
      QJsonObject days;
      const QDate first(2024, 3, 1);
      for (QDate d = first.addDays(-7); d < first.addDays(45); d = d.addDays(1)) {
        const QRect r = calendar->DayRect(d);
        if (!r.isEmpty()) days[d.toString(Qt::ISODate)] = Rect(r);
      }
      c["days"] = days;
      state["calendar"] = c;
    }
    return state;
  });
  return program.Run(&form);
}
