// A form with one lead list for the desktop tests of narrowing the grid
// down by hand, which drive it with real X input: every column header holds
// a filter glyph whose drop-down lists the column's values (with --check a
// check list with a check-all entry; with --sort a click on a header beside
// its glyph sorts by the column), and the search footer below the grid
// finds as the user types and steps with its next and previous buttons.
// With TALLOWFINCH_GRID_STATE naming a file it keeps there (JSON, written
// when it changes), in screen coordinates: the grid, each header's filter
// glyph, the rows shown, the filter's levels, the open drop-down with every
// entry's rectangle and check state, the footer's edit, buttons and counter,
// the current cell and the sort column.

#include <QJsonArray>
#include <QJsonObject>
#include <memory>

#include "grid/dataops/KitGridFilterLists.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridSearchControls.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/PopupForms.h"
#include "tools/desktop/DesktopForm.h"

namespace {

using desktopform::Rect;
using desktopform::ScreenRect;

// A control's rectangle on the screen (empty when it is not shown).
QJsonArray ScreenRect(TControl* Control) {
  if (Control == nullptr || !Control->Visible()) return Rect(QRect());
  const TPoint origin = Control->ClientToScreen(TPoint(0, 0));
  return Rect(QRect(origin.X, origin.Y, Control->Width(), Control->Height()));
}

// A rectangle in a control's client coordinates, on the screen.
QJsonArray ScreenRect(TControl* Control, const TRect& R) {
  const TPoint origin = Control->ClientToScreen(TPoint(0, 0));
  return Rect(QRect(origin.X + R.Left, origin.Y + R.Top, R.Right - R.Left, R.Bottom - R.Top));
}

}  // namespace

int main(int argc, char** argv) {
  desktopform::TFormProgram program(argc, argv);
  const bool check = program.App().arguments().contains(QStringLiteral("--check"));
  const bool sort = program.App().arguments().contains(QStringLiteral("--sort"));

  auto form = CreateUnique<TForm>(nullptr);
  form->SetCaption(QStringLiteral("Filter test"));
  form->SetBounds(60, 60, 620, 440);
  auto* grid = Create<TKitStringGrid>(form.get());
  grid->SetName(QStringLiteral("grid"));
  grid->SetBounds(10, 10, 590, 380);
  grid->SetColCount(4);
  grid->SetRowCount(11);
  grid->SetDefaultColWidth(130);
  grid->SetColWidths(0, 40);
  const QStringList names{u"Ann Lee"_qs, u"Bob Ray"_qs, u"Ann Cole"_qs, u"Cid Moe"_qs, u"ann Fox"_qs,
                          u"Dee Ann"_qs, u"Eve Sun"_qs, u"Fay Hill"_qs, u"Gil Ann"_qs, u"Hal Roe"_qs};
  const QStringList towns{u"Leeds"_qs, u"York"_qs, u"Bath"_qs,  u"Leeds"_qs, u"New York"_qs,
                          u"York"_qs,  u"Bath"_qs, u"Leeds"_qs, u"York"_qs,  u"Hull"_qs};
  grid->SetCells(1, 0, u"Name"_qs);
  grid->SetCells(2, 0, u"Town"_qs);
  grid->SetCells(3, 0, u"Amount"_qs);
  for (int r = 1; r < grid->RowCount(); ++r) {
    grid->SetCells(0, r, QString::number(r));
    grid->SetCells(1, r, names[r - 1]);
    grid->SetCells(2, r, towns[r - 1]);
    grid->SetCells(3, r, QString::number(r * 10));
  }
  grid->SetFilterDropDownAuto(true);
  if (sort) {
    grid->SortSettings()->SetShow(true);
    grid->SortSettings()->SetRow(0);
  }
  if (check) {
    grid->SetFilterDropDownCheck(true);
    grid->SetFilterDropDownCheckUnCheckAll(u"(Check all)"_qs);
  }
  grid->SearchFooter()->SetShowResults(true);
  grid->SetParent(form.get());
  grid->SearchFooter()->SetVisible(true);
  form->Show();

  program.ReportState("TALLOWFINCH_GRID_STATE", [&] {
    QJsonObject state;
    state["title"] = form->Caption();
    state["active"] = form->Widget()->isActiveWindow();
    QWidget* w = grid->Widget();
    state["grid"] = Rect(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
    // The glyph zone of each header cell (its right end).
    QJsonArray glyphs;
    for (int c = 0; c < grid->ColCount(); ++c) {
      const TRect r = grid->CellRect(c, 0);
      glyphs.append(ScreenRect(grid, TRect(r.Right - 16, r.Top + 1, r.Right - 2, r.Bottom - 1)));
    }
    state["glyphs"] = glyphs;
    QJsonArray shown;
    for (int r = 1; r < grid->RowCount(); ++r) shown.append(grid->Cells(1, r));
    state["shown"] = shown;
    state["filterLevel"] = grid->FilterLevel();
    state["filterItems"] = grid->Filter()->Count();
    state["current"] = QJsonArray{grid->Col(), grid->Row()};
    state["sortColumn"] = grid->SortSettings()->Column();
    // The drop-down, when open.
    const bool open = grid->FilterPopup()->DroppedDown();
    state["dropDownOpen"] = open;
    QJsonArray entries;
    if (open) {
      if (check) {
        TDropCheckList* list = grid->DropCheckList();
        for (int i = 0; i < list->Items()->Count(); ++i)
          entries.append(QJsonObject{{"text", list->Items()->Strings(i)},
                                     {"rect", ScreenRect(list, list->CheckRect(i))},
                                     {"checked", list->Checked(i)}});
      } else {
        TDropList* list = grid->DropList();
        for (int i = 0; i < list->Items()->Count(); ++i)
          entries.append(
              QJsonObject{{"text", list->Items()->Strings(i)}, {"rect", ScreenRect(list, list->ItemRect(i))}});
      }
    }
    state["entries"] = entries;
    // The search footer.
    TSearchPanel* panel = grid->SearchPanel();
    QJsonObject footer;
    if (panel != nullptr) {
      footer["edit"] = ScreenRect(panel->Edit());
      footer["editFocused"] = panel->Edit()->Focused();
      footer["text"] = panel->EditText();
      footer["forward"] = ScreenRect(panel->ForwardButton());
      footer["backward"] = ScreenRect(panel->BackwardButton());
      footer["counter"] = panel->ResultLabel()->Caption();
    }
    state["footer"] = footer;
    return state;
  });
  return program.Run(&form);
}
