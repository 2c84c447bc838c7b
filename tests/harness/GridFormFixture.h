#pragma once
// Fixtures of the grid tests that drive a grid on a shown, active form
// through the input path:
// - MouseGridFixture: the grid under the mouse, 64 x 22 pixel cells without
//   border or scroll bars on the manual clock, in a reading direction;
// - ShownGridFixture: a grid (or a suite's own grid class) of the suite's
//   size and layout with the focus, its cells filled by the suite;
// - FreeableGridFixture: an editing grid and its form that a program's
//   handler may free, each held by a guard.
// Header only: it needs the grid, which the harness library does not link.

#include <gtest/gtest.h>

#include <memory>

#include "grid/model/KitGrid.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"
#include "tests/harness/Harness.h"

namespace gridformtest {

// A grid of 64 x 22 pixel cells (one fixed row and column, lines 1 px), 6
// columns and Rows rows, 400 x 300 without border or scroll bars, owned by a
// shown and active form, in the reading direction Mode. Every test runs on
// the manual clock: the window's timers with it, and the input's time stamps
// (clicks a second apart are no double click).
class MouseGridFixture : public ::testing::Test {
 protected:
  MouseGridFixture(int Rows, TBiDiMode Mode) : FRows(Rows), FMode(Mode) {}

  void SetUp() override {
    Clock = std::make_unique<vcltest::TManualClock>();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(10, 10, 520, 400);
    Grid = Create<TKitStringGrid>(Form.get());
    Grid->SetBounds(0, 0, 400, 300);
    Grid->SetBorderStyle(bsNone);
    Grid->SetScrollBars(ssNone);
    Grid->SetDefaultColWidth(64);
    Grid->SetDefaultRowHeight(22);
    Grid->SetFixedRowHeight(22);
    Grid->SetColCount(6);
    Grid->SetRowCount(FRows);
    Grid->SetParent(Form.get());
    Grid->SetBiDiMode(FMode);
    ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
    vcltest::Pump();
  }
  void TearDown() override {
    Form.reset();
    Clock.reset();
  }
  // A second passes: the next press is a press of its own.
  void Apart() { Clock->Advance(1000); }

  std::unique_ptr<vcltest::TManualClock> Clock;
  std::unique_ptr<TForm> Form;
  TKitStringGrid* Grid = nullptr;

 private:
  int FRows;
  TBiDiMode FMode;
};

// The form, the grid in its top left corner and the grid's sizes.
struct TShownGridLayout {
  int FormWidth, FormHeight;
  int GridWidth, GridHeight;
  int Cols, Rows;
  int ColWidth, RowHeight;
};

// A grid without owner (a TGrid: the grid class or a suite's own subclass)
// laid out by Layout on a shown and active form, its cells filled by
// FillGrid before the form shows, the focus in the grid.
template <class TGrid = TKitStringGrid>
class ShownGridFixture : public ::testing::Test {
 protected:
  explicit ShownGridFixture(TShownGridLayout Layout) : FLayout(Layout) {}

  void SetUp() override {
    FForm = std::make_unique<TForm>(nullptr);
    FForm->SetBounds(0, 0, FLayout.FormWidth, FLayout.FormHeight);
    Grid = CreateUnique<TGrid>(nullptr);
    Grid->SetParent(FForm.get());
    Grid->SetBounds(0, 0, FLayout.GridWidth, FLayout.GridHeight);
    Grid->SetColCount(FLayout.Cols);
    Grid->SetRowCount(FLayout.Rows);
    Grid->SetDefaultColWidth(FLayout.ColWidth);
    Grid->SetDefaultRowHeight(FLayout.RowHeight);
    FillGrid();
    ASSERT_TRUE(vcltest::ShowAndActivate(FForm.get()));
    Grid->SetFocus();
    vcltest::Pump();
  }
  void TearDown() override {
    Grid.reset();
    FForm.reset();
  }
  // The suite's cells, before the form shows.
  virtual void FillGrid() {}
  // A fresh form and grid.
  void Reset() {
    TearDown();
    SetUp();
  }

  std::unique_ptr<TGrid> Grid;

 private:
  TShownGridLayout FLayout;
  std::unique_ptr<TForm> FForm;
};

// A shown, active form (520 x 320) with an editing grid (500 x 300, owned by
// the form) that a handler may free, alone or with its form: both are held
// by guards, and Form() and Grid() answer null once gone. The suite sizes,
// fills and hooks the grid in PrepareGrid; the focus is in the grid.
class FreeableGridFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* form = new TForm(nullptr);
    FForm = std::make_unique<TComponentGuard>(form);
    form->SetBounds(0, 0, 520, 320);
    auto* grid = Create<TKitStringGrid>(form);
    FGrid = std::make_unique<TComponentGuard>(grid);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 500, 300);
    grid->SetOptions(grid->Options() + TGridOptions{goEditing});
    PrepareGrid(grid);
    ASSERT_TRUE(vcltest::ShowAndActivate(form));
    grid->SetFocus();
    vcltest::Pump();
  }
  void TearDown() override {
    delete Form();
    vcltest::Pump();
  }
  virtual void PrepareGrid(TKitStringGrid* AGrid) = 0;
  TForm* Form() const { return FForm ? dynamic_cast<TForm*>(FForm->Get()) : nullptr; }
  TKitStringGrid* Grid() const { return FGrid ? dynamic_cast<TKitStringGrid*>(FGrid->Get()) : nullptr; }

 private:
  std::unique_ptr<TComponentGuard> FForm, FGrid;
};

}  // namespace gridformtest
