// A press on the button of the grid's edit-with-button editors asks the
// program for the value (OnEllipsClick) and shows it: the new text tells
// OnEditChange, whose handler may free the grid, or its form. The press ends
// there. Run under the address sanitizer, a read of the freed editor ends
// the run with its report.

#include <gtest/gtest.h>

#include "grid/interaction/KitGridCellEditors.h"
#include "grid/interaction/KsgEdit.h"
#include "grid/model/KitGrid.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"
#include "tests/harness/Harness.h"
#include "tests/support/FakePopupMenus.h"

namespace {

TEST(LifetimeEditButtonValue, AValueTheButtonShowsEndsThePressWhenOnEditChangeFreesTheGridOrItsForm) {
  // A unit edit whose press goes on shows its menu of units: answered.
  testsupport::FakePopupMenus menus;
  int cases = 0;
  for (const TEditorType editor : {edEditBtn, edNumericEditBtn, edUnitEditBtn}) {
    for (const bool freeForm : {false, true}) {
      SCOPED_TRACE(QStringLiteral("editor %1, the handler frees %2")
                       .arg(int(editor))
                       .arg(freeForm ? QStringLiteral("the form") : QStringLiteral("the grid"))
                       .toStdString());
      menus.Choices = {QStringLiteral("kg")};
      auto* form = new TForm(nullptr);
      const TComponentGuard formAlive(form);
      form->SetBounds(40, 40, 500, 300);
      auto* grid = new TKitStringGrid(form);
      grid->SetParent(form);
      grid->SetBounds(10, 10, 400, 200);
      grid->SetOptions(grid->Options() + TGridOptions{goEditing});
      grid->SetDefaultEditor(editor);
      grid->BtnUnitEdit()->Units()->SetCommaText(QStringLiteral("kg,g"));
      grid->SetCells(1, 1, editor == edUnitEditBtn ? QStringLiteral("5 kg") : QStringLiteral("5"));
      ASSERT_TRUE(vcltest::ShowAndActivate(form));
      grid->SetFocus();
      grid->SetCol(1);
      grid->SetRow(1);
      vcltest::Pump();
      vcltest::Key(VK_F2);
      vcltest::Pump();
      KsgEdit::TKsgEditBtn* edit = editor == edUnitEditBtn ? static_cast<KsgEdit::TKsgEditBtn*>(grid->BtnUnitEdit())
                                                           : static_cast<KsgEdit::TKsgEditBtn*>(grid->BtnEdit());
      ASSERT_TRUE(edit->Visible());
      ASSERT_TRUE(edit->Button() && edit->Button()->Button());
      TControl* button = edit->Button()->Button();
      const TComponentGuard alive(grid);
      int asked = 0, told = 0;
      grid->OnEllipsClick = [&asked](TObject*, int, int, QString& S) {
        ++asked;
        S = QStringLiteral("42");
      };
      grid->OnEditChange = [&told, grid, form, freeForm](TObject*, int, int, const QString&) {
        if (++told > 1) return;
        if (freeForm) delete form;
        else delete grid;
      };
      vcltest::Click(button, button->Width() / 2, button->Height() / 2);
      vcltest::Pump();
      EXPECT_EQ(asked, 1);
      EXPECT_EQ(told, 1) << "the value the button showed told no change";
      EXPECT_FALSE(alive);
      if (formAlive) delete form;
      vcltest::Pump();
      ++cases;
    }
  }
  EXPECT_EQ(cases, 6);
}

}  // namespace
