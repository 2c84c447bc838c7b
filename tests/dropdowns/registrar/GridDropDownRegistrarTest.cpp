// A program that links the drop-down library and never calls
// RegisterGridDropDownEditors() still gets the drop-down editors: each of
// the ten drop-down kinds opens its drop-down control over the cell, not
// the grid's text editor. (This binary must never call the registration
// itself, or the test would show nothing.)

#include <gtest/gtest.h>

#include <memory>

#include "dropdowns/KitGridDropDownEditors.h"
#include "grid/interaction/KitGridInplaceEdit.h"
#include "grid/model/KitGrid.h"
#include "platform/vcl/Forms.h"
#include "tests/harness/Harness.h"

using vcltest::Key;
using vcltest::Pump;

TEST(GridDropDownRegistrar, EveryDropDownKindOpensItsDropDownWithoutARegistrationCall) {
  struct TCase {
    TEditorType Kind;
    const char* Control;  // the class the kind opens
  };
  const TCase cases[] = {
      {edTrackbarDropDown, "TGridTrackbarDropDown"},     {edMemoDropDown, "TGridMemoDropDown"},
      {edCalculatorDropDown, "TGridCalculatorDropDown"}, {edTimePickerDropDown, "TGridTimepickerDropDown"},
      {edDetailDropDown, "TGridDetailPickerDropDown"},   {edGridDropDown, "TGridGridDropDown"},
      {edColorPickerDropDown, "TGridColorDropDown"},     {edImagePickerDropDown, "TGridImageDropDown"},
      {edKitGridDropDown, "TGridKitGridDropDown"},       {edControlDropDown, "TGridControlDropDown"},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Control);
    EXPECT_TRUE(KitGridEditorFactory::HasDropDownEditor(tc.Kind));
    TForm form(nullptr);
    form.SetBounds(0, 0, 420, 240);
    auto grid = CreateUnique<TKitStringGrid>(nullptr);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 400, 220);
    grid->SetOptions(grid->Options() + TGridOptions{goEditing});
    grid->SetCells(1, 1, QStringLiteral("5"));
    const TEditorType kind = tc.Kind;
    grid->OnGetEditorType = [kind](TObject*, int, int, TEditorType& AEditor) { AEditor = kind; };
    ASSERT_TRUE(vcltest::ShowAndActivate(&form));
    grid->SetFocus();
    grid->SetCol(1);
    grid->SetRow(1);
    Key(VK_F2);
    Pump();
    ASSERT_TRUE(grid->EditMode());
    TWinControl* editor = grid->CreatedDropDownEditor(tc.Kind);
    ASSERT_NE(editor, nullptr) << "no drop-down editor was made";
    EXPECT_TRUE(editor->Visible());
    EXPECT_EQ(editor->ClassName().section(QStringLiteral("::"), -1), QString::fromLatin1(tc.Control));
    EXPECT_FALSE(grid->NormalEdit() && grid->NormalEdit()->Visible()) << "the text editor opened instead";
    Key(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(editor->Visible());
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("5"));
    grid.reset();
  }
}
