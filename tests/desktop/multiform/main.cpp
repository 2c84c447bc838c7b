// A form with a multi-column drop-down of cities ("cities": city, country,
// people; the city is the lookup column) and a plain edit ("other") for the
// desktop tests, which drive it with real X input. With
// TALLOWFINCH_MULTI_STATE naming a file it keeps there (JSON, written when
// it changes) the drop-down's text, item index, selection, whether it is
// open and focused, its rectangle, its button's, its pop-up's and, while
// open, the screen rectangle of each item's row, the picks it
// reported (OnSelect) and the texts of its change events (OnChange).
// "--text=T" starts it with the text T (a text that may be none of the
// items), "--item=N" on the item N.

#include <QJsonArray>
#include <QJsonObject>
#include <memory>

#include "dropdowns/KitMultiColumnDropDown.h"
#include "platform/rtl/SysUtils.h"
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
  form->SetCaption(QStringLiteral("Multi-column test"));
  form->SetBounds(100, 100, 460, 300);
  auto* cities = Create<TKitMultiColumnDropDown>(form.get());
  cities->SetName(QStringLiteral("cities"));
  cities->SetParent(form.get());
  cities->SetBounds(20, 20, 220, 24);
  cities->SetTabStop(true);
  cities->SetDropDownSizeable(false);
  cities->DropDownHeader()->SetVisible(false);
  cities->DropDownFooter()->SetVisible(false);
  const std::pair<const char*, int> columns[] = {{"City", 90}, {"Country", 90}, {"People", 60}};
  for (const auto& [header, width] : columns) {
    KitMultiColumnDropDown::TDropDownColumn* column = cities->Columns()->Add();
    column->SetHeader(QString::fromLatin1(header));
    column->SetWidth(width);
  }
  const char* rows[][3] = {{"Madrid", "Spain", "3.3 M"}, {"Malmo", "Sweden", "0.3 M"},   {"Munich", "Germany", "1.5 M"},
                           {"Oslo", "Norway", "0.7 M"},  {"Porto", "Portugal", "0.2 M"}, {"Rome", "Italy", "2.8 M"}};
  for (const auto& row : rows) {
    KitMultiColumnDropDown::TDropDownItem* item = cities->Items()->Add();
    for (const char* text : row) item->Text()->Add(QString::fromLatin1(text));
  }
  cities->EndUpdate();
  cities->SetComponentStyle(tsWindows7);
  for (int i = 1; i < argc; ++i)
    if (QLatin1String(argv[i]).startsWith(QLatin1String("--text=")))
      cities->SetText(QString::fromLocal8Bit(argv[i]).mid(7));
  for (int i = 1; i < argc; ++i)
    if (QLatin1String(argv[i]).startsWith(QLatin1String("--item=")))
      cities->SetItemIndex(QString::fromLocal8Bit(argv[i]).mid(7).toInt());
  QStringList picks, changes;
  cities->OnSelect = [&](TObject*) { picks << cities->Text(); };
  cities->OnChange = [&](TObject*) { changes << cities->Text(); };
  auto* other = Create<TEdit>(form.get());
  other->SetName(QStringLiteral("other"));
  other->SetParent(form.get());
  other->SetBounds(280, 20, 140, 24);
  form->Show();

  program.ReportState("TALLOWFINCH_MULTI_STATE", [&] {
    QJsonObject state = desktopform::FormState(form.get());
    QJsonObject o;
    o["rect"] = ScreenRect(cities);
    o["button"] = ScreenRect(cities->Button());
    o["text"] = cities->Text();
    o["itemIndex"] = cities->ItemIndex();
    o["selStart"] = cities->SelStart();
    o["selLength"] = cities->SelLength();
    o["droppedDown"] = cities->DroppedDown();
    o["focused"] = cities->Focused();
    o["picks"] = QJsonArray::fromStringList(picks);
    o["changes"] = QJsonArray::fromStringList(changes);
    if (cities->DroppedDown() && cities->ColGrid()) {
      o["popup"] = ScreenRect(cities->Popup());
      KitMultiColumnDropDown::TKitColGrid* grid = cities->ColGrid();
      o["row"] = grid->Row();
      QJsonArray items;
      for (int i = 0; i < cities->Items()->Count(); ++i) {
        const TRect r = grid->CellRect(0, i + 1);
        if (r.IsEmpty()) {
          items.append(QJsonArray());
          continue;
        }
        const QPoint origin = grid->Widget()->mapToGlobal(QPoint(r.Left, r.Top));
        items.append(Rect(QRect(origin, QSize(r.Width(), r.Height()))));
      }
      o["items"] = items;
    }
    state["cities"] = o;
    return state;
  });
  return program.Run(&form);
}
