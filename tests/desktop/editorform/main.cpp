// A form with the library's editor controls for the desktop tests, which
// drive it with real X input: a spin edit, a unit edit, a flat date-time
// picker, the combined date-time picker, a flat combo box and a plain edit
// after them, and a plain editable combo box of towns. With
// TALLOWFINCH_EDITOR_STATE naming a file it keeps there
// (JSON, written when it changes) what the controls show and where, in
// screen coordinates: the spin edit's text and up button, the unit edit's
// text, unit, events and button, whether a pop-up menu is open, the picker's
// date and its open calendar with the rectangle of each day, and which part
// of the combined picker has the focus and on which field, and each combo
// box's text, item index and the selection and change events it fired.

#include <QAbstractItemView>
#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QWidget>
#include <memory>

#include "grid/interaction/KitDateTimePicker.h"
#include "grid/interaction/KsgCombo.h"
#include "grid/interaction/KsgDateTimePicker.h"
#include "grid/interaction/KsgEdit.h"
#include "grid/interaction/KsgSpin.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tools/desktop/DesktopForm.h"

namespace {

using desktopform::Rect;

// A control's rectangle on the screen.
QJsonArray ScreenRect(TControl* Control) {
  const TPoint at = Control->ClientToScreen(TPoint(0, 0));
  return Rect(QRect(at.X, at.Y, Control->Width(), Control->Height()));
}

template <class T>
T* Place(TForm* Form, const char* Name, int Left, int Top, int Width, int Height) {
  auto* c = Create<T>(Form);
  c->SetName(QString::fromLatin1(Name));
  c->SetBounds(Left, Top, Width, Height);
  c->SetParent(Form);
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  desktopform::TFormProgram program(argc, argv);

  auto form = CreateUnique<TForm>(nullptr);
  form->SetCaption(QStringLiteral("Editor test"));
  form->SetBounds(100, 100, 460, 260);
  auto* spin = Place<TKsgSpinEdit>(form.get(), "spin", 20, 20, 120, 24);
  spin->SetMaxValue(1000);
  auto* unit = Place<TKsgUnitEditBtn>(form.get(), "unit", 20, 60, 140, 24);
  unit->Units()->SetCommaText(QStringLiteral("m,mm,kg"));
  unit->SetText(QStringLiteral("12"));
  unit->SetUnitID(QStringLiteral("m"));
  // The pickers show dates in the locale's short date format, as the grid
  // writes them (no format of their own).
  auto* picker = Place<KsgDateTimePicker::TKsgDateTimePicker>(form.get(), "picker", 20, 100, 150, 24);
  picker->SetDateTime(EncodeDate(2024, 3, 5));
  auto* kit = Place<TKitDateTimePicker>(form.get(), "kit", 20, 140, 220, 24);
  kit->SetTimeFormat(QStringLiteral("HH:mm"));
  kit->SetDateTime(EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 0, 0));
  // Typed digits move on through the fields (arrow keys and Tab as ever).
  kit->SetAutoTab(true);
  auto* next = Place<TEdit>(form.get(), "next", 20, 190, 100, 24);
  // Last in the tab order.
  auto* combo = Place<TKsgComboBox>(form.get(), "combo", 280, 20, 150, 24);
  combo->SetStyle(csDropDownList);
  combo->Items()->SetCommaText(QStringLiteral("alpha,beta,gamma"));
  combo->SetItemIndex(1);
  combo->SetFlat(true);
  combo->SetButtonColor(TColor(0x30A030));
  combo->SetButtonTextColor(clWhite);
  combo->SetLabelCaption(QStringLiteral("Kind:"));
  combo->SetLabelPosition(KsgCombo::lpTopLeft);
  // A plain combo box whose text a person may type, after the flat one in
  // the tab order.
  auto* plain = Place<TComboBox>(form.get(), "plain", 280, 80, 150, 24);
  plain->SetStyle(csDropDown);
  plain->Items()->SetCommaText(QStringLiteral("Paris,Lyon,Nice"));
  plain->SetItemIndex(1);
  // The selection and change events each combo fired ("select <text>",
  // "change <text>").
  QStringList comboEvents, plainEvents;
  combo->OnSelect = [&](TObject*) { comboEvents << QStringLiteral("select ") + combo->Text(); };
  combo->OnChange = [&](TObject*) { comboEvents << QStringLiteral("change ") + combo->Text(); };
  plain->OnSelect = [&](TObject*) { plainEvents << QStringLiteral("select ") + plain->Text(); };
  plain->OnChange = [&](TObject*) { plainEvents << QStringLiteral("change ") + plain->Text(); };

  QStringList unitEvents;
  unit->OnClickBtn = [&](TObject*) { unitEvents << QStringLiteral("click"); };
  unit->OnUnitChanged = [&](TObject*, const QString& NewUnit) { unitEvents << QStringLiteral("unit ") + NewUnit; };
  form->Show();

  program.ReportState(
      "TALLOWFINCH_EDITOR_STATE",
      [&] {
        QJsonObject state;
        state["title"] = form->Caption();
        state["window"] = ScreenRect(form.get());
        state["active"] = form->Widget()->isActiveWindow();
        state["menuOpen"] = qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr;
        state["spin"] = QJsonObject{{"rect", ScreenRect(spin)},
                                    {"text", spin->Text()},
                                    {"up", ScreenRect(spin->Button()->UpButton())},
                                    {"focused", spin->Focused()}};
        state["unit"] = QJsonObject{{"rect", ScreenRect(unit)},
                                    {"button", ScreenRect(unit->Button())},
                                    {"text", unit->Text()},
                                    {"unit", unit->UnitID()},
                                    {"events", QJsonArray::fromStringList(unitEvents)}};
        QJsonObject p{{"rect", ScreenRect(picker)},
                      {"text", picker->Text()},
                      {"date", DateToStr(picker->Date())},
                      {"droppedDown", picker->DroppedDown()},
                      {"focused", picker->Focused()}};
        if (TPickerCalendar* calendar = picker->Calendar(); calendar && calendar->IsOpen() && calendar->Window()) {
          QWidget* w = calendar->Window();
          QJsonObject days;
          const QDate first(2024, 3, 1);
          for (QDate d = first.addDays(-7); d < first.addDays(45); d = d.addDays(1)) {
            const QRect r = calendar->DayRect(d);
            if (!r.isEmpty()) days[d.toString(Qt::ISODate)] = Rect(r);
          }
          p["calendar"] = QJsonObject{{"rect", Rect(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()))}, {"days", days}};
        }
        state["picker"] = p;
        state["kit"] = QJsonObject{{"rect", ScreenRect(kit)},
                                   {"focused", kit->Focused()},
                                   {"field", kit->CurrentField()},
                                   {"timeFocused", kit->TimePicker()->Focused()},
                                   {"timeField", kit->TimePicker()->CurrentField()},
                                   {"dateTime", FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn"), kit->DateTime())}};
        // The open list's rows on the screen (any open list of a combo).
        QJsonArray rows;
        if (QWidget* popup = QApplication::activePopupWidget())
          if (auto* view = popup->findChild<QAbstractItemView*>(); view && view->model())
            for (int i = 0; i < view->model()->rowCount(); ++i) {
              const QRect r = view->visualRect(view->model()->index(i, 0));
              rows.append(Rect(QRect(view->viewport()->mapToGlobal(r.topLeft()), r.size())));
            }
        state["combo"] = QJsonObject{{"rect", ScreenRect(combo)},
                                     {"rows", rows},
                                     {"text", combo->Text()},
                                     {"itemIndex", combo->ItemIndex()},
                                     {"events", QJsonArray::fromStringList(comboEvents)},
                                     {"droppedDown", combo->DroppedDown()},
                                     {"focused", combo->Focused()},
                                     {"mouseHeld", QWidget::mouseGrabber() != nullptr}};
        state["plain"] = QJsonObject{{"rect", ScreenRect(plain)},
                                     {"text", plain->Text()},
                                     {"itemIndex", plain->ItemIndex()},
                                     {"events", QJsonArray::fromStringList(plainEvents)},
                                     {"droppedDown", plain->DroppedDown()},
                                     {"focused", plain->Focused()}};
        state["next"] = QJsonObject{{"focused", next->Focused()}, {"rect", ScreenRect(next)}, {"text", next->Text()}};
        return state;
      },
      50);
  return program.Run(&form);
}
