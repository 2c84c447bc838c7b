// The fraction spin editor keeps what a person typed and stepped however
// the editor is left: a whole value typed over the cell's, one step with
// the arrow, then the focus taken away (Tab to the form's other control, a
// click on another cell, Enter), with and without a validating handler on
// the grid. The cell holds the value the editor showed, written in the
// grid's FloatFormat (as Enter writes it).

#include <gtest/gtest.h>

#include <QStringList>

#include "grid/interaction/KitGridCellEditors.h"
#include "grid/model/KitGrid.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/harness/GridEditorFixture.h"
#include "tests/harness/Harness.h"

using vcltest::Key;
using vcltest::Type;

namespace {

class GridFloatSpinLeaving : public gridedittest::GridEditorFixture {
 protected:
  // No goTabs: Tab leaves the grid for the form's other control.
  GridFloatSpinLeaving() : GridEditorFixture({500, 400, 90, false}) {}
  void SetUp() override {
    FSaved = FormatSettings;
    FormatSettings.DecimalSeparator = u'.';
    FormatSettings.ThousandSeparator = u',';
    GridEditorFixture::SetUp();
  }
  void PrepareGrid() override {
    Grid->SetDefaultEditor(edFloatSpinEdit);
    Other = new TEdit(Form());
    Other->SetParent(Form());
    Other->SetBounds(420, 10, 70, 24);
  }
  void TearDown() override {
    GridEditorFixture::TearDown();
    FormatSettings = FSaved;
  }

  TEdit* Other = nullptr;

 private:
  TFormatSettings FSaved;
};

enum class TLeave { Tab, ClickAway, Enter };

TEST_F(GridFloatSpinLeaving, AValueTypedAndSteppedIsStoredHoweverTheEditorIsLeft) {
  const struct {
    TLeave Leave;
    const char* Name;
  } leaves[] = {{TLeave::Tab, "Tab to another control"},
                {TLeave::ClickAway, "a click on another cell"},
                {TLeave::Enter, "Enter"}};
  const struct {
    const char* Cell;    // the cell before
    const char* Typed;   // typed over the whole text
    int Steps;           // arrow presses: up (> 0) or down (< 0)
    const char* Shown;   // what the editor shows after the steps
    const char* Stored;  // the cell after leaving ("%.2f")
  } values[] = {
      {"1.5", "2.25", 1, "2.35", "2.35"}, {"4", "12.5", -2, "12.3", "12.30"}, {"0.75", "3", 1, "3.1", "3.10"}};
  for (const auto& leave : leaves) {
    for (const bool validating : {false, true}) {
      for (const auto& v : values) {
        SCOPED_TRACE(QStringLiteral("left by %1, %2 OnCellValidate, %3 typed over %4")
                         .arg(QString::fromLatin1(leave.Name), validating ? u"with"_qs : u"without"_qs,
                              QString::fromLatin1(v.Typed), QString::fromLatin1(v.Cell))
                         .toStdString());
        Reset();
        Grid->SetCells(1, 1, QString::fromLatin1(v.Cell));
        QStringList validated;
        if (validating)
          Grid->OnCellValidate = [&validated](TObject*, int, int, QString& Value, bool&) { validated << Value; };
        Key(VK_F2);
        vcltest::Pump();
        TGridSpin* spin = Grid->SpinEdit();
        ASSERT_TRUE(spin->Visible());
        ASSERT_TRUE(spin->Focused());
        // The whole text selected and the new value typed over it.
        Key(VK_HOME);
        Key(VK_END, TShiftState{ssShift});
        Type(QString::fromLatin1(v.Typed));
        for (int i = 0; i < std::abs(v.Steps); ++i) Key(v.Steps > 0 ? VK_UP : VK_DOWN);
        vcltest::Pump();
        ASSERT_EQ(spin->Text(), QString::fromLatin1(v.Shown));
        switch (leave.Leave) {
          case TLeave::Tab: Key(VK_TAB); break;
          case TLeave::ClickAway: ClickCell(3, 3); break;
          case TLeave::Enter: Key(VK_RETURN); break;
        }
        vcltest::Pump();
        EXPECT_FALSE(spin->Visible());
        EXPECT_EQ(Grid->Cells(1, 1), QString::fromLatin1(v.Stored));
        if (leave.Leave == TLeave::Tab) EXPECT_TRUE(Other->Focused());
        // The validation saw the new value (in the editor's or the grid's
        // spelling).
        if (validating)
          EXPECT_TRUE(validated.contains(QString::fromLatin1(v.Shown)) ||
                      validated.contains(QString::fromLatin1(v.Stored)))
              << validated.join(u" | ").toStdString();
        Grid->OnCellValidate = nullptr;
      }
    }
  }
}

}  // namespace
