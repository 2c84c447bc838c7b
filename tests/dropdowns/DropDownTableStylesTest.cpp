// The component styles of the table drop-downs: one table for the
// multi-column and the grid drop-down, the grid drop-down's own 2019 rows,
// the line colours of the selection colour styles, and a row written into
// either drop-down with the row's lines holding over the selection style's.

#include "dropdowns/DropDownTableStyles.h"
#include "dropdowns/KitGridDropDown.h"
#include "dropdowns/KitMultiColumnDropDown.h"
#include "tests/dropdowns/DropDownTestSupport.h"

using namespace droptest;
using namespace dropdowncolumns;

namespace {

bool Is2019(TVDXStyle Style) {
  return Style == tsOffice2019White || Style == tsOffice2019Gray || Style == tsOffice2019Black;
}

bool SameColours(const TTableStyle& A, const TTableStyle& B) {
  return A.Header == B.Header && A.HeaderTo == B.HeaderTo && A.HeaderFont == B.HeaderFont && A.Line == B.Line &&
         A.FixedLine == B.FixedLine && A.Selection == B.Selection && A.SelectionColor == B.SelectionColor &&
         A.SelectionText == B.SelectionText;
}

}  // namespace

// Every style but tsCustom has a row in both sets; the sets agree on all of
// them except the three 2019 styles, where the grid drop-down differs.
TEST(DropDownTableStyles, BothSetsShareEveryRowButThe2019Ones) {
  for (int i = tsOffice2003Blue; i <= tsOffice2019Black; ++i) {
    const auto style = TVDXStyle(i);
    SCOPED_TRACE(i);
    const TTableStyle* multi = FindTableStyle(style, TTableStyleSet::MultiColumn);
    const TTableStyle* grid = FindTableStyle(style, TTableStyleSet::Grid);
    if (style == tsCustom) {
      EXPECT_EQ(multi, nullptr);
      EXPECT_EQ(grid, nullptr);
      continue;
    }
    ASSERT_NE(multi, nullptr);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(multi->Style, style);
    EXPECT_EQ(grid->Style, style);
    EXPECT_EQ(SameColours(*multi, *grid), !Is2019(style));
  }
}

TEST(DropDownTableStyles, SelectionColourStylesBringTheirLineColours) {
  struct TCase {
    TSelectionColorStyle Style;
    TColor Line, FixedLine;
  };
  const TColor before = 0x010203;
  const TCase cases[] = {
      {scOffice2007, 0xF1EDEB, 0xD1BBA4},
      {scWindowsVista, 0xECECF0, 0xD4D2D1},
      {scWindows7, 0xECECF0, 0xD4D2D1},
      {scCustom, before, before},  // left as they were
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(int(k.Style));
    TColor line = before, fixed = before;
    SelectionStyleLines(k.Style, line, fixed);
    EXPECT_EQ(line, k.Line);
    EXPECT_EQ(fixed, k.FixedLine);
  }
}

// Each style written into each drop-down: the row's header, lines and
// selected text; its selection colour style with that style's colours, or
// the custom style with the row's colour in both selection colours. The
// header font keeps its colour where the row says so.
class TableStyleApplyTest : public DropDownFormTest {
 public:
  template <class TDrop>
  void CheckEveryStyle(TTableStyleSet Set) {
    const TColor keep = 0x010203;
    for (int i = tsOffice2003Blue; i <= tsOffice2019Black; ++i) {
      const auto style = TVDXStyle(i);
      const TTableStyle* row = FindTableStyle(style, Set);
      if (!row) continue;
      SCOPED_TRACE(i);
      auto* d = new TDrop(Form.get());
      d->SetParent(Form.get());
      d->HeaderFont()->SetColor(keep);
      d->SetComponentStyle(style);
      EXPECT_EQ(d->HeaderColor(), row->Header);
      EXPECT_EQ(d->HeaderColorTo(), row->HeaderTo);
      EXPECT_EQ(d->HeaderFont()->Color(), row->HeaderFont == kKeepHeaderFont ? keep : row->HeaderFont);
      EXPECT_EQ(d->LineColor(), row->Line);
      EXPECT_EQ(d->FixedLineColor(), row->FixedLine);
      EXPECT_EQ(d->SelectionColorStyle(), row->Selection);
      if (row->Selection == scCustom) {
        EXPECT_EQ(d->SelectionColor(), row->SelectionColor);
        EXPECT_EQ(d->SelectionColorTo(), row->SelectionColor);
      } else {
        // The selection colours of the selection colour style itself.
        TKitDropDown plain(Form.get());
        plain.ApplySelectionColorStyle(row->Selection);
        EXPECT_EQ(d->SelectionColor(), plain.SelectionColor());
        EXPECT_EQ(d->SelectionColorTo(), plain.SelectionColorTo());
      }
      EXPECT_EQ(d->SelectionTextColor(), row->SelectionText);
      delete d;
    }
  }
};

TEST_F(TableStyleApplyTest, MultiColumnDropDownTakesEveryRow) {
  CheckEveryStyle<TKitMultiColumnDropDown>(TTableStyleSet::MultiColumn);
}

TEST_F(TableStyleApplyTest, GridDropDownTakesEveryRow) { CheckEveryStyle<TKitGridDropDown>(TTableStyleSet::Grid); }
