#pragma once
// Fixture of the tests that drive the grid's editors through the whole input
// path: a shown, active form with a 5 x 6 grid that edits and takes Tab,
// cells "c<col>r<row>", column 1 edited with the editor kind Kind, the
// validations and ends of edits recorded in Events, a validation that
// rejects while Reject is set, and the current cell at (1, 1). The layout
// (form, grid and column widths) is the suite's; a suite adds what its
// editors need in PrepareGrid and puts back what it changed in TearDown.
// A suite that sets its own hooks asks for a grid that only edits: no Tab,
// no hooks, Kind and Events unused.
// Header only: it needs the grid, which the harness library does not link.
// TPlainEditLink is the plain edit link several suites give the grid.

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

#include "grid/interaction/KitGridEditLink.h"
#include "grid/model/KitGrid.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/harness/Harness.h"

namespace gridedittest {

// A program's own editor link: a plain edit over the cell that shows every
// text as it is, its keys and its leaving told to the link (EditKeyDown,
// EditExit).
class TPlainEditLink : public TEditLink {
 public:
  explicit TPlainEditLink(TComponent* AOwner) : TEditLink(AOwner) {}
  ~TPlainEditLink() override { delete Edit(); }
  TWinControl* GetEditControl() override { return Edit(); }
  void CreateEditor(TWinControl* AParent) override {
    if (Edit()) return;
    FEdit = new TEdit(nullptr);
    FEditAlive = std::make_unique<TComponentGuard>(FEdit);
    FEdit->SetParent(AParent);
    FEdit->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) { EditKeyDown(Sender, Key, Shift); };
    FEdit->OnExit = [this](TObject* Sender) { EditExit(Sender); };
  }
  void DestroyEditor() override {
    delete Edit();
    FEdit = nullptr;
  }
  QString GetEditorValue() override { return Edit() ? FEdit->Text() : QString(); }
  void SetEditorValue(const QString& S) override {
    if (Edit()) FEdit->SetText(S);
  }

 private:
  // The edit, while it lives: parented to the grid, it goes with the grid.
  TEdit* Edit() const { return FEditAlive && *FEditAlive ? FEdit : nullptr; }
  TEdit* FEdit = nullptr;
  std::unique_ptr<TComponentGuard> FEditAlive;
};

struct TGridEditorLayout {
  int FormWidth, GridWidth;
  int ColWidth;          // 0: the grid's own default width
  bool Recorded = true;  // goTabs and the hooks that record into Events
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
    if (FLayout.ColWidth > 0) Grid->SetDefaultColWidth(FLayout.ColWidth);
    Grid->SetOptions(Grid->Options() + (FLayout.Recorded ? TGridOptions{goEditing, goTabs} : TGridOptions{goEditing}));
    for (int c = 1; c < 5; ++c)
      for (int r = 1; r < 6; ++r) Grid->SetCells(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
    if (FLayout.Recorded) RecordEdits();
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

  // A fresh form and grid.
  void Reset() {
    TearDown();
    SetUp();
  }
  // A fresh form and grid with the kind in column 1 and Cell at (1, 1).
  void Restart(TEditorType AKind, const QString& Cell) {
    Reset();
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
  TForm* Form() const { return FForm.get(); }

  std::unique_ptr<TKitStringGrid> Grid;
  TEditorType Kind = edNormal;
  QStringList Events;
  bool Reject = false;

 private:
  // Column 1 edited with Kind; validations and ends of edits into Events.
  void RecordEdits() {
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
  }

  TGridEditorLayout FLayout;
  std::unique_ptr<TForm> FForm;
};

}  // namespace gridedittest
