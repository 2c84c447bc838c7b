// The filter drop-down's values against what a person means by them: a
// column holding an empty cell, a plain word, a text with a blank, one with
// an ampersand and one in brackets. Through real clicks, every set of
// checked values in the check list (each set reached by one click from the
// one before), and every single pick in the plain list, for both filter
// methods (fmExpression and fmLiteral), leaves in view exactly the rows
// whose value is checked or picked (every row when none or all are
// checked).

#include <gtest/gtest.h>

#include <QStringList>
#include <bit>

#include "grid/dataops/KitGridFilterLists.h"
#include "grid/model/KitGrid.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/PopupForms.h"
#include "tests/harness/Harness.h"
#include "tests/support/TestSupport.h"

namespace {

// The rows' values (column 2); column 1 names the rows a, b, c ...
const QStringList kFilterValues{QString(), u"a"_qs, u"b c"_qs, u"x&y"_qs, u"(p)"_qs, u"q"_qs, u"a"_qs, QString()};
// The distinct values, as the list shows them.
const QStringList kFilterEntries{QString(), u"a"_qs, u"b c"_qs, u"x&y"_qs, u"(p)"_qs, u"q"_qs};

class FilterValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(10, 10, 560, 360);
    Grid = Create<TKitStringGrid>(Form.get());
    Grid->SetBounds(0, 0, 520, 300);
    Grid->SetColCount(3);
    Grid->SetRowCount(int(kFilterValues.size()) + 1);
    Grid->SetCells(1, 0, u"name"_qs);
    Grid->SetCells(2, 0, u"value"_qs);
    for (int r = 1; r <= int(kFilterValues.size()); ++r) {
      Grid->SetCells(1, r, QString(QChar(u'a' + r - 1)));
      Grid->SetCells(2, r, kFilterValues[r - 1]);
    }
    Grid->SetFilterDropDownAuto(true);
    Grid->SetParent(Form.get());
    ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
    Grid->SetFocus();
    vcltest::Pump();
  }
  void TearDown() override { Form.reset(); }

  void ClickGlyph() {
    const TRect r = Grid->CellRect(2, 0);
    vcltest::Click(Grid, r.Right - 10, r.Top + 6);
    vcltest::Pump();
  }
  // The names of the rows in view.
  QString Names() const {
    QString out;
    for (int r = 1; r < Grid->RowCount(); ++r)
      if (Grid->RowHeights(r) > 0) out += Grid->Cells(1, r);
    return out;
  }
  // The names of the rows whose value is among Values; every row for none.
  static QString Want(const QStringList& Values) {
    QString out;
    for (int i = 0; i < kFilterValues.size(); ++i)
      if (Values.isEmpty() || Values.contains(kFilterValues[i])) out += QChar(u'a' + i);
    return out;
  }

  std::unique_ptr<TForm> Form;
  TKitStringGrid* Grid = nullptr;
};

}  // namespace

TEST_F(FilterValuesTest, EveryCheckedSetLeavesItsRowsForBothMethods) {
  Grid->SetFilterDropDownCheck(true);
  for (const TFilterMethod method : {fmExpression, fmLiteral}) {
    SCOPED_TRACE(method == fmLiteral ? "fmLiteral" : "fmExpression");
    Grid->FilterDropDown()->SetMethod(method);
    ClickGlyph();
    ASSERT_TRUE(Grid->FilterPopup()->DroppedDown());
    TDropCheckList* list = Grid->DropCheckList();
    ASSERT_EQ(list->Items()->Count(), kFilterEntries.size());
    QStringList faults;
    // Gray code: each set differs from the one before in one value, which
    // one click checks or unchecks.
    const int n = int(kFilterEntries.size());
    unsigned set = 0;
    for (unsigned k = 1; k < (1u << n); ++k) {
      const int bit = std::countr_zero(k);
      set ^= 1u << bit;
      const QString& value = kFilterEntries[bit];
      const int i = list->Items()->IndexOf(value);
      ASSERT_GE(i, 0) << value.toStdString();
      const TRect r = list->CheckRect(i);
      vcltest::Click(list, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
      vcltest::Pump();
      QStringList checked;
      for (int b = 0; b < n; ++b)
        if (set & (1u << b)) checked << kFilterEntries[b];
      const QString want = set == (1u << n) - 1 ? Want({}) : Want(checked);
      if (Names() != want)
        faults << QStringLiteral("checked {%1}: rows %2, want %3 (condition %4)")
                      .arg(checked.join(u"; "_qs), Names(), want,
                           Grid->Filter()->Count() > 0 ? Grid->Filter()->Items(0)->Condition() : u"none"_qs);
    }
    EXPECT_EQ(faults.size(), 0) << faults.join(u"\n"_qs).toStdString();
    vcltest::Key(VK_ESCAPE);
    vcltest::Pump();
    Grid->RemoveAllFilters();
    Grid->SetFilterActive(false);
    ASSERT_EQ(Names(), Want({}));
  }
}

TEST_F(FilterValuesTest, EveryPickLeavesItsRowsForBothMethods) {
  for (const TFilterMethod method : {fmExpression, fmLiteral}) {
    SCOPED_TRACE(method == fmLiteral ? "fmLiteral" : "fmExpression");
    Grid->FilterDropDown()->SetMethod(method);
    for (const QString& value : kFilterEntries) {
      SCOPED_TRACE(value.toStdString());
      ClickGlyph();
      ASSERT_TRUE(Grid->FilterPopup()->DroppedDown());
      TListBox* list = Grid->DropList();
      const int i = list->Items()->IndexOf(value);
      ASSERT_GE(i, 0);
      const TRect r = list->ItemRect(i);
      vcltest::Click(list, r.Left + 30, (r.Top + r.Bottom) / 2);
      vcltest::Pump();
      EXPECT_EQ(Names(), Want({value}));
      Grid->RemoveAllFilters();
      Grid->SetFilterActive(false);
      ASSERT_EQ(Names(), Want({}));
    }
  }
}
