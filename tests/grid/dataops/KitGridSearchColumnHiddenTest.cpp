// The search footer's search column, given as a real column, searched where
// the grid shows it: a column hidden before it does not move the search to
// another column, and a hidden search column shows no match anywhere else.

#include <gtest/gtest.h>

#include <QStringList>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridSearchControls.h"
#include "platform/vcl/Forms.h"
#include "tests/harness/Harness.h"
#include "tests/support/TestSupport.h"

namespace gridsearchcolumnhiddentest {

// Columns 1..3 hold, in rows 1..4, "a1".."a4", "b1".."b4", "c1".."c4"; the
// text "x" stands in (1,2), (2,3) and (3,4).
class SearchColumnHidden : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(10, 10, 660, 320);
    Grid = Create<TKitStringGrid>(Form.get());
    Grid->SetBounds(0, 0, 600, 260);
    Grid->SetColCount(4);
    Grid->SetRowCount(5);
    for (int c = 1; c <= 3; ++c)
      for (int r = 1; r <= 4; ++r) Grid->SetCells(c, r, QString(QChar(u'a' + c - 1)) + QString::number(r));
    Grid->SetCells(1, 2, u"x"_qs);
    Grid->SetCells(2, 3, u"x"_qs);
    Grid->SetCells(3, 4, u"x"_qs);
    Grid->SearchFooter()->SetShowResults(true);
    Grid->SetParent(Form.get());
    Grid->SearchFooter()->SetVisible(true);
    ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
    vcltest::Pump();
    Panel = Grid->SearchPanel();
  }
  void TearDown() override { Form.reset(); }

  // The real cell current after the search when it holds the text, or
  // "none" when the current cell does not (the search found nothing and
  // left it at (1,1)).
  QString Found() const {
    const int realCol = Grid->DisplToRealCol(Grid->Col());
    if (Grid->Cells(realCol, Grid->Row()) != u"x"_qs) return u"none"_qs;
    return QStringLiteral("%1,%2").arg(realCol).arg(Grid->Row());
  }

  std::unique_ptr<TForm> Form;
  TKitStringGrid* Grid = nullptr;
  TSearchPanel* Panel = nullptr;
};

// Each hidden column and each search column: typing, then find next and
// previous, visit the matches of the search column alone, by real column.
TEST_F(SearchColumnHidden, TheSearchColumnIsSearchedWhereverColumnsAreHidden) {
  const QString expected[] = {QString(), u"1,2"_qs, u"2,3"_qs, u"3,4"_qs};
  int n = 0;
  for (int hidden : {0, 1, 2, 3})
    for (int column : {1, 2, 3}) {
      SCOPED_TRACE(testing::Message() << "case " << n++ << ": column " << hidden << " hidden, search column " << column);
      Grid->UnHideColumnsAll();
      if (hidden > 0) Grid->HideColumn(hidden);
      Grid->SetCol(Grid->FixedCols());
      Grid->SetRow(1);
      Panel->SetEditText(QString());
      Grid->SearchFooter()->SetSearchColumn(column);
      Panel->SetEditText(u"x"_qs);
      // A hidden search column has no shown cell to find.
      const QString want = column == hidden ? u"none"_qs : expected[column];
      EXPECT_EQ(Found(), want) << "typing";
      if (want == u"none"_qs) EXPECT_EQ(Grid->SearchFooter()->ResultPos(), -1) << "the edit tells of no match";
      Grid->SearchFooterFindNext();
      EXPECT_EQ(Found(), want) << "find next";
      Grid->SearchFooterFindPrevious();
      EXPECT_EQ(Found(), want) << "find previous";
    }
}

}  // namespace gridsearchcolumnhiddentest
