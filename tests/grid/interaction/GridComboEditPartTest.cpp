// The edit part of the grid's combo editor limits what a person types to
// the grid's combo length through a check that reads the combo's settings:
// it reads the combo that stands, after the combo's window was built anew
// (its style switched by another cell's kind, or by a program's handler
// while a key is typed), and a handler that frees the grid (and the combo
// with it) while a key is typed into the edit part ends the key there.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "grid/interaction/KitGridCellEditors.h"
#include "grid/model/KitGrid.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"
#include "tests/harness/GridFormFixture.h"
#include "tests/harness/Harness.h"

namespace {

using vcltest::Key;
using vcltest::Pump;
using vcltest::Type;

class GridComboEditPart : public gridformtest::FreeableGridFixture {
 protected:
  void PrepareGrid(TKitStringGrid* grid) override {
    grid->SetColCount(4);
    grid->SetRowCount(5);
    grid->Combobox()->Items()->SetCommaText(QStringLiteral("Alpha,Beta"));
    grid->SetMaxComboLength(3);
    // Column 1 edits with the edit combo, column 2 with the list combo.
    grid->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& AEditor) {
      if (ACol == 1) AEditor = edComboEdit;
      if (ACol == 2) AEditor = edComboList;
    };
  }
  // Opens the editor of (ACol, ARow) with F2.
  void Edit(int ACol, int ARow, const QString& Cell) {
    Grid()->SetCells(ACol, ARow, Cell);
    Grid()->SetCol(ACol);
    Grid()->SetRow(ARow);
    Pump();
    Key(VK_F2);
    Pump();
  }
};

TEST_F(GridComboEditPart, TheLimitReadsTheComboThatStandsAfterItsWindowWasBuiltAnew) {
  Edit(1, 1, QStringLiteral("a"));
  ASSERT_TRUE(Grid()->SpecialEditor());
  Key(VK_END);
  Type(QStringLiteral("bcde"));
  Pump();
  EXPECT_EQ(Grid()->Combobox()->Text(), QStringLiteral("abc")) << "typing stops at the combo length";
  Key(VK_ESCAPE);
  Pump();
  // The list combo of another column builds the combo's window anew, and
  // the edit combo builds it once more.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Edit(2, 1, QStringLiteral("Beta"));
    ASSERT_TRUE(Grid()->SpecialEditor());
    Key(VK_ESCAPE);
    Pump();
    Grid()->SetMaxComboLength(2 + round);
    Edit(1, 2, QString());
    ASSERT_TRUE(Grid()->SpecialEditor());
    Type(QStringLiteral("wxyz"));
    Pump();
    EXPECT_EQ(Grid()->Combobox()->Text(), QStringLiteral("wxyz").left(2 + round));
    Key(VK_ESCAPE);
    Pump();
  }
}

// A program's handler that switches the combo's style while a key is typed
// into its edit part: the edit part of the old window goes with it, the
// combo goes on with its new window.
TEST_F(GridComboEditPart, AHandlerThatRebuildsTheComboWhileAKeyIsTypedLeavesAWorkingCombo) {
  int rebuilt = 0;
  Grid()->OnComboChange = [&](TObject*, int, int, int, const QString&) {
    if (rebuilt++ == 0) Grid()->Combobox()->SetStyle(csDropDownList);
  };
  Edit(1, 1, QString());
  ASSERT_TRUE(Grid()->SpecialEditor());
  Type(QStringLiteral("zq"));
  Pump();
  ASSERT_GT(rebuilt, 0) << "the typed text changed the value";
  EXPECT_EQ(Grid()->Combobox()->Style(), csDropDownList);
  Key(VK_ESCAPE);
  Pump();
  // The next opening of the edit combo limits typing again.
  Grid()->OnComboChange = nullptr;
  Edit(1, 3, QString());
  ASSERT_TRUE(Grid()->SpecialEditor());
  Type(QStringLiteral("wxyz"));
  Pump();
  EXPECT_EQ(Grid()->Combobox()->Text(), QStringLiteral("wxy"));
  Key(VK_ESCAPE);
  Pump();
}

// Handlers that free the grid's form (the grid and its combo with it) while
// a key is typed into the combo's edit part: the key ends there.
TEST_F(GridComboEditPart, AHandlerThatFreesTheGridWhileAKeyIsTypedEndsTheKey) {
  const struct {
    const char* Name;
    std::function<void(TKitStringGrid*, std::function<void()>)> Wire;
  } handlers[] = {
      {"OnComboChange",
       [](TKitStringGrid* G, std::function<void()> Free) {
         G->OnComboChange = [Free](TObject*, int, int, int, const QString&) { Free(); };
       }},
      {"OnEditChange",
       [](TKitStringGrid* G, std::function<void()> Free) {
         G->OnEditChange = [Free](TObject*, int, int, const QString&) { Free(); };
       }},
      {"the combo's OnChange",
       [](TKitStringGrid* G, std::function<void()> Free) { G->Combobox()->OnChange = [Free](TObject*) { Free(); }; }},
  };
  for (const auto& h : handlers) {
    SCOPED_TRACE(h.Name);
    TearDown();
    SetUp();
    Edit(1, 1, QString());
    ASSERT_TRUE(Grid()->SpecialEditor());
    h.Wire(Grid(), [this] { delete Form(); });
    Type(QStringLiteral("zq"));
    Pump();
    EXPECT_EQ(Form(), nullptr) << "a typed key ran the handler";
  }
}

}  // namespace
