// A form with a grid drop-down ("grid": towns in three columns, narrowed
// down while typing, opening on the first typed character) and a plain
// edit for the desktop tests, which drive it with real X input. With
// TALLOWFINCH_GRIDDROP_STATE naming a file it keeps there (JSON, written
// when it changes) the drop-down's text, item, focus, whether it is open,
// its rectangle and button, and while open the pop-up and each shown row's
// lookup text and rectangle, in screen coordinates, and the texts of its
// selection (OnSelect) and change (OnChange) events, and the plain edit's
// text and focus. "--text=T" starts it with the text T (a text that may be
// none of the items), "--item=N" on the item N; "--return-is-tab" makes
// Return in its edit act as Tab.

#include <QJsonArray>
#include <QJsonObject>

#include "dropdowns/KitGridDropDown.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "tools/desktop/DesktopForm.h"

namespace {

using desktopform::Rect;
using desktopform::ScreenRect;

const char* kTowns[][3] = {
    {"Madrid", "Spain", "28"},   {"Berlin", "Germany", "10"},        {"Malaga", "Spain", "29"},
    {"Munich", "Germany", "80"}, {"Amsterdam", "Netherlands", "11"}, {"Bern", "Switzerland", "30"},
    {"Lyon", "France", "69"},    {"Marseille", "France", "13"},      {"Basel", "Switzerland", "40"},
};

}  // namespace

int main(int argc, char** argv) {
  desktopform::TFormProgram program(argc, argv, false);

  auto form = CreateUnique<TForm>(nullptr);
  form->SetCaption(QStringLiteral("Grid drop-down test"));
  form->SetBounds(100, 100, 480, 360);
  auto* grid = Create<TKitGridDropDown>(form.get());
  grid->SetName(QStringLiteral("grid"));
  grid->SetParent(form.get());
  grid->SetBounds(20, 16, 220, 24);
  grid->SetTabStop(true);
  const char* headers[] = {"City", "Country", "Code"};
  for (const char* h : headers) {
    auto* c = grid->Columns()->Add();
    c->SetHeader(QString::fromLatin1(h));
    c->SetWidth(90);
  }
  for (const auto& t : kTowns) {
    auto* item = grid->Items()->Add();
    for (const char* s : t) item->Text()->Add(QString::fromLatin1(s));
  }
  grid->EndUpdate();
  grid->SetLookupMethod(kitgriddropdown::lmNarrowDown);
  // "--closed": typing narrows the closed field; the pop-up opens only by
  // its button or key.
  bool closed = false;
  for (int i = 1; i < argc; ++i)
    if (QLatin1String(argv[i]) == QLatin1String("--closed")) closed = true;
  grid->SetAutoShowDropDown(!closed);
  for (int i = 1; i < argc; ++i)
    if (QLatin1String(argv[i]) == QLatin1String("--return-is-tab")) grid->SetReturnIsTab(true);
  grid->SetUIStyle(tsOffice2019White);
  for (int i = 1; i < argc; ++i)
    if (QLatin1String(argv[i]).startsWith(QLatin1String("--text=")))
      grid->SetText(QString::fromLocal8Bit(argv[i]).mid(7));
  for (int i = 1; i < argc; ++i)
    if (QLatin1String(argv[i]).startsWith(QLatin1String("--item=")))
      grid->SetItemIndex(QString::fromLocal8Bit(argv[i]).mid(7).toInt());
  QStringList picks, changes;
  grid->OnSelect = [&](TObject*) { picks << grid->Text(); };
  grid->OnChange = [&](TObject*) { changes << grid->Text(); };
  auto* other = Create<TEdit>(form.get());
  other->SetName(QStringLiteral("other"));
  other->SetParent(form.get());
  other->SetBounds(260, 16, 180, 24);
  other->SetTabStop(true);
  form->Show();

  program.ReportState("TALLOWFINCH_GRIDDROP_STATE", [&] {
    QJsonObject state;
    state["window"] = ScreenRect(form.get());
    state["active"] = form->Widget()->isActiveWindow();
    QJsonObject g;
    g["rect"] = ScreenRect(grid);
    g["button"] = ScreenRect(grid->Button());
    g["text"] = grid->Text();
    g["itemIndex"] = grid->ItemIndex();
    g["focused"] = grid->Focused();
    g["droppedDown"] = grid->DroppedDown();
    g["picks"] = QJsonArray::fromStringList(picks);
    g["changes"] = QJsonArray::fromStringList(changes);
    if (grid->DroppedDown() && grid->GetGrid()) {
      g["popup"] = ScreenRect(grid->Popup());
      TKitStringGrid* k = grid->GetGrid();
      QWidget* w = k->Widget();
      QJsonArray rows;
      for (int r = k->FixedRows(); r < k->RowCount(); ++r) {
        const TRect cell = k->CellRect(0, r);
        QJsonObject row;
        row["text"] = k->Cells(0, r);
        if (cell.Right > cell.Left)
          row["rect"] = Rect(QRect(w->mapToGlobal(QPoint(cell.Left, cell.Top)), QSize(cell.Width(), cell.Height())));
        rows.append(row);
      }
      g["rows"] = rows;
      g["row"] = k->Row();
    }
    state["grid"] = g;
    QJsonObject o;
    o["text"] = other->Text();
    o["focused"] = other->Focused();
    state["other"] = o;
    return state;
  });
  return program.Run(&form);
}
