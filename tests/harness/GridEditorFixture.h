#pragma once
// Fixture of the tests that drive the grid's editors through the whole input
// path: a shown, active form with a 5 x 6 grid that edits and takes Tab,
// cells "c<col>r<row>", column 1 edited with the editor kind Kind, the
// validations and ends of edits recorded in Events, a validation that
// rejects while Reject is set, and the current cell at (1, 1). The layout
// (form, grid and column widths) is the suite's; a suite adds what its
// editors need in PrepareGrid and puts back what it changed in TearDown.
// Header only: it needs the grid, which the harness library does not link.

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

#include "grid/model/KitGrid.h"
#include "platform/vcl/Forms.h"
#include "tests/harness/Harness.h"

namespace gridedittest {

struct TGridEditorLayout {
  int FormWidth, GridWidth, ColWidth;
};

class GridEditorFixture : public ::testing::Test {
 protected:
  explicit GridEditorFixture(TGridEditorLayout Layout) : FLayout(Layout) {}

  void SetUp() override {
    Events.clear();
    FForm = std::make_unique<TForm>(nullptr);
    FForm->SetBounds(0, 0, FLayout.FormWidth, 420);
    Grid = CreateUnique<TKitStringGrid>(nullptr);
    Grid->SetParent(FForm.get());
    Grid->SetBounds(0, 0, FLayout.GridWidth, 400);
    Grid->SetColCount(5);
    Grid->SetRowCount(6);
    Grid->SetDefaultColWidth(FLayout.ColWidth);
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing, goTabs});
    for (int c = 1; c < 5; ++c)
      for (int r = 1; r < 6; ++r) Grid->SetCells(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
    Grid->OnGetEditorType = [this](TObject*, int ACol, int, TEditorType& AEditor) {
      if (ACol == 1) AEditor = Kind;
    };
    Grid->OnCellValidate = [this](TObject*, int ACol, int ARow, QString& Value, bool& Valid) {
      Events << QStringLiteral("validate %1,%2 %3").arg(ACol).arg(ARow).arg(Value);
      if (Reject) Valid = false;
    };
    Grid->OnEditingDone = [this](TObject*) { Events << QStringLiteral("done"); };
    Grid->OnEditCellDone = [this](TObject*, int ACol, int ARow) {
      Events << QStringLiteral("cell done %1,%2").arg(ACol).arg(ARow);
    };
    PrepareGrid();
    ASSERT_TRUE(vcltest::ShowAndActivate(FForm.get()));
    Grid->SetFocus();
    Grid->SetCol(1);
    Grid->SetRow(1);
    vcltest::Pump();
  }
  void TearDown() override {
    Grid.reset();
    FForm.reset();
  }
  // What the suite's editors need of the grid before it shows.
  virtual void PrepareGrid() {}

  // A fresh form and grid with the kind in column 1 and Cell at (1, 1).
  void Restart(TEditorType AKind, const QString& Cell) {
    TearDown();
    SetUp();
    Kind = AKind;
    Grid->SetCells(1, 1, Cell);
  }
  TPoint Centre(int ACol, int ARow) const {
    const TRect r = Grid->CellRect(ACol, ARow);
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  void ClickCell(int ACol, int ARow) {
    const TPoint p = Centre(ACol, ARow);
    vcltest::Click(Grid.get(), p.X, p.Y);
    vcltest::Pump();
  }

  std::unique_ptr<TKitStringGrid> Grid;
  TEditorType Kind = edNormal;
  QStringList Events;
  bool Reject = false;

 private:
  TGridEditorLayout FLayout;
  std::unique_ptr<TForm> FForm;
};

}  // namespace gridedittest
