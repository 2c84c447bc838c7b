// One key may tell the grid's OnEditChange more than once (the typed text,
// then the same value grouped in thousands): a program's handler that frees
// the grid or the grid's form on any of them ends the key there. Each kind
// runs the key once with a counting handler, then once for every change it
// told and each of the two frees with a handler that frees on that one. Run
// under the address sanitizer, a read of the freed editor ends the run with
// its report.

#include <gtest/gtest.h>

#include <QScopeGuard>
#include <functional>

#include "dropdowns/KitGridDropDownEditors.h"
#include "grid/model/KitGrid.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "tests/harness/Harness.h"

namespace {

struct TEditChangeFiringKind {
  const char* Name;
  TEditorType Kind;
  QString Cell;
  QString Typed;
  WORD Key;  // a key pressed instead of typing (0: none)
  std::function<void(TKitStringGrid*)> Setup;
};

// The grid's form with the kind's editor open over cell (1, 1), the caret
// at the start of the value.
TForm* OpenEditChangeFiringGrid(const TEditChangeFiringKind& K, TKitStringGrid*& Grid) {
  auto* form = new TForm(nullptr);
  form->SetBounds(0, 0, 520, 320);
  auto* grid = new TKitStringGrid(form);
  grid->SetParent(form);
  grid->SetBounds(0, 0, 500, 300);
  grid->SetColCount(4);
  grid->SetRowCount(4);
  grid->SetOptions(grid->Options() + TGridOptions{goEditing});
  const TEditorType kind = K.Kind;
  grid->OnGetEditorType = [kind](TObject*, int ACol, int, TEditorType& AEditor) {
    if (ACol == 1) AEditor = kind;
  };
  if (K.Setup) K.Setup(grid);
  Grid = grid;
  if (!vcltest::ShowAndActivate(form)) return form;
  grid->SetFocus();
  grid->SetCells(1, 1, K.Cell);
  grid->SetCol(1);
  grid->SetRow(1);
  vcltest::Pump();
  vcltest::Key(VK_F2);
  vcltest::Pump();
  vcltest::Key(VK_HOME);
  return form;
}

void PressEditChangeFiringKey(const TEditChangeFiringKind& K) {
  if (K.Key) vcltest::Key(K.Key);
  else vcltest::Type(K.Typed);
  vcltest::Pump();
}

TEST(LifetimeGridEditChangeFirings, EveryChangeAKeyTellsEndsTheKeyWhenTheHandlerFreesTheGridOrItsForm) {
  RegisterGridDropDownEditors();
  const TFormatSettings saved = FormatSettings;
  FormatSettings.DecimalSeparator = u'.';
  FormatSettings.ThousandSeparator = u',';
  const auto restore = qScopeGuard([saved] { FormatSettings = saved; });
  auto thousands = [](TKitStringGrid* G) {
    KitGridDropDownEditors::CalculatorDropDown(G)->SetShowThousandSeparator(true);
  };
  const TEditChangeFiringKind kinds[] = {
      {"calculator drop-down grouping thousands, a digit typed", edCalculatorDropDown, QStringLiteral("123"),
       QStringLiteral("4"), 0, thousands},
      {"calculator drop-down grouping thousands, Delete", edCalculatorDropDown, QStringLiteral("1,234"), QString(),
       VK_DELETE, thousands},
      {"calculator drop-down, a digit typed", edCalculatorDropDown, QStringLiteral("123"), QStringLiteral("4"), 0, {}},
  };
  int cases = 0;
  for (const TEditChangeFiringKind& k : kinds) {
    SCOPED_TRACE(k.Name);
    int told = 0;
    {
      TKitStringGrid* grid = nullptr;
      TForm* form = OpenEditChangeFiringGrid(k, grid);
      ASSERT_TRUE(grid->SpecialEditor());
      grid->OnEditChange = [&told](TObject*, int, int, const QString&) { ++told; };
      PressEditChangeFiringKey(k);
      delete form;
      vcltest::Pump();
    }
    ASSERT_GE(told, 1) << "the key told no change";
    for (int on = 1; on <= told; ++on)
      for (const bool freesForm : {true, false}) {
        SCOPED_TRACE(QStringLiteral("the %1 freed on change %2 of %3")
                         .arg(freesForm ? QStringLiteral("form") : QStringLiteral("grid"))
                         .arg(on)
                         .arg(told)
                         .toStdString());
        TKitStringGrid* grid = nullptr;
        TForm* form = OpenEditChangeFiringGrid(k, grid);
        const TComponentGuard formAlive(form);
        const TComponentGuard gridAlive(grid);
        ASSERT_TRUE(grid->SpecialEditor());
        int fired = 0;
        grid->OnEditChange = [&fired, on, form, grid, freesForm](TObject*, int, int, const QString&) {
          if (++fired != on) return;
          if (freesForm) delete form;
          else delete grid;
        };
        PressEditChangeFiringKey(k);
        EXPECT_EQ(fired, on);
        EXPECT_FALSE(gridAlive);
        EXPECT_EQ(bool(formAlive), !freesForm);
        // What is left takes a key, then goes.
        if (formAlive) {
          vcltest::Key(VK_DOWN);
          vcltest::Pump();
        }
        if (formAlive) delete form;
        vcltest::Pump();
        ++cases;
      }
  }
  EXPECT_GE(cases, 6);
}

}  // namespace
