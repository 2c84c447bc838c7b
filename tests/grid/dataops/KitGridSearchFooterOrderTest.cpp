// Generated check of the search footer's order: small grids with matches
// everywhere and every placement of hidden rows (and of a hidden column),
// searched top to bottom and left to right, with hidden rows searched or
// not and with the counter shown or not. A text typed in the edit finds the
// first match in the search order (a hidden row's too when hidden rows are
// searched); find next and find previous (Enter and Ctrl+Enter in the edit)
// step to the next or previous match in a shown row in that order, from the
// last match wherever it stood, a match in a row that stays hidden
// included, and start over at the other end once past the last one.
// KITGRID_SEARCH_ORDER_SEED sets the seed of the cells' texts.

#include <gtest/gtest.h>

#include <QStringList>
#include <random>
#include <vector>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridSearchControls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/harness/Harness.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kOrderDataCols = 3;  // real columns 1..3
constexpr int kOrderDataRows = 5;  // real rows 1..5

struct TOrderCell {
  int Col = -1;  // real column
  int Row = -1;  // real row
  bool operator==(const TOrderCell&) const = default;
};

QString OrderCellText(const TOrderCell& C) {
  return C.Col < 0 ? QStringLiteral("none") : QStringLiteral("(%1,%2)").arg(C.Col).arg(C.Row);
}

// The order the search walks the cells in: the shown data columns (real
// indexes, left to right) by every data row (real indexes, hidden rows
// included), columns outer and rows inner top to bottom, rows outer left to
// right.
struct TSearchOrderModel {
  std::vector<TOrderCell> Cells;  // in the walk's order
  std::vector<bool> Match;        // the cell holds the text
  std::vector<bool> Shown;        // its row is shown

  int IndexOf(const TOrderCell& C) const {
    for (size_t i = 0; i < Cells.size(); ++i)
      if (Cells[i] == C) return int(i);
    return -1;
  }
  TOrderCell Typed(bool HiddenRows) const {
    for (size_t i = 0; i < Cells.size(); ++i)
      if (Match[i] && (HiddenRows || Shown[i])) return Cells[i];
    return {};
  }
  // The next (previous) match in a shown row after (before) Current, or
  // from the start (end) when there is none.
  TOrderCell Step(const TOrderCell& Current, bool Backward) const {
    const int n = int(Cells.size());
    const int at = Current.Col < 0 ? -1 : IndexOf(Current);
    const auto hit = [&](int i) { return Match[size_t(i)] && Shown[size_t(i)]; };
    if (!Backward) {
      for (int i = at + 1; i < n; ++i)
        if (hit(i)) return Cells[size_t(i)];
      for (int i = 0; i < n; ++i)
        if (hit(i)) return Cells[size_t(i)];
    } else {
      for (int i = (at < 0 ? n : at) - 1; i >= 0; --i)
        if (hit(i)) return Cells[size_t(i)];
      for (int i = n - 1; i >= 0; --i)
        if (hit(i)) return Cells[size_t(i)];
    }
    return {};
  }
};

class SearchFooterOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(10, 10, 660, 320);
    Grid = Create<TKitStringGrid>(Form.get());
    Grid->SetBounds(0, 0, 600, 260);
    Grid->SetColCount(kOrderDataCols + 1);
    Grid->SetRowCount(kOrderDataRows + 1);
    Grid->SetParent(Form.get());
    Grid->SearchFooter()->SetVisible(true);
    ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
    vcltest::Pump();
    Panel = Grid->SearchPanel();
    ASSERT_TRUE(Panel->HandleAllocated());
    Grid->OnSearchFooterAction = [this](TObject*, const QString&, int ACol, int ARow, TSearchAction) {
      Told = {ACol, ARow};
    };
  }
  void TearDown() override { Form.reset(); }

  // The last cell found, as a real cell: the find steps search the shown
  // rows and keep a display cell.
  TOrderCell Found() const {
    const TPoint p = Grid->SearchCell;
    if (p.X < 0 || p.Y < 0) return {};
    return {Grid->RealColIndex(p.X), Grid->DisplToRealRow(p.Y)};
  }

  std::unique_ptr<TForm> Form;
  TKitStringGrid* Grid = nullptr;
  TSearchPanel* Panel = nullptr;
  QPoint Told;
};

}  // namespace

TEST_F(SearchFooterOrderTest, FindNextAndPreviousFollowTheSearchOrderWhateverIsHidden) {
  unsigned seed = 7301;
  if (const QByteArray s = qgetenv("KITGRID_SEARCH_ORDER_SEED"); !s.isEmpty()) seed = s.toUInt();
  std::mt19937 random(seed);
  int cases = 0, failures = 0;
  for (int hiddenRows = 0; hiddenRows < (1 << kOrderDataRows); ++hiddenRows)
    for (int hiddenCol = 0; hiddenCol <= kOrderDataCols; ++hiddenCol)  // 0: none
      for (const TSearchDirection direction : {sdTopBottom, sdLeftRight})
        for (const bool searchHidden : {false, true}) {
          const bool showResults = (random() & 1) != 0;
          // Texts: about half the cells match.
          std::vector<std::vector<bool>> match(kOrderDataCols + 1, std::vector<bool>(kOrderDataRows + 1));
          for (int c = 1; c <= kOrderDataCols; ++c)
            for (int r = 1; r <= kOrderDataRows; ++r) match[size_t(c)][size_t(r)] = (random() % 2) == 0;
          // The steps: 0 next, 1 previous.
          std::vector<int> steps;
          for (int k = 0; k < 7; ++k) steps.push_back(int(random() % 3 == 0));

          Panel->SetEditText(QString());
          Grid->UnHideRowsAll();
          Grid->UnHideColumnsAll();
          Grid->SetRowCount(kOrderDataRows + 1);
          for (int c = 1; c <= kOrderDataCols; ++c)
            for (int r = 1; r <= kOrderDataRows; ++r)
              Grid->SetCells(
                  c, r,
                  (match[size_t(c)][size_t(r)] ? QStringLiteral("m%1%2") : QStringLiteral("x%1%2")).arg(c).arg(r));
          // Rows hidden from the last, so that each real index still names
          // its row when it is hidden. (The grid keeps one row after its
          // fixed rows: hiding them all leaves the first shown.)
          for (int r = kOrderDataRows; r >= 1; --r)
            if (hiddenRows & (1 << (r - 1))) Grid->HideRow(r);
          int hidden = 0;
          for (int r = 1; r <= kOrderDataRows; ++r)
            if (Grid->IsHiddenRow(r)) hidden |= 1 << (r - 1);
          if (hiddenCol > 0) Grid->HideColumn(hiddenCol);
          Grid->SearchFooter()->SetSearchDirection(direction);
          Grid->SearchFooter()->SetSearchHiddenRows(searchHidden);
          Grid->SearchFooter()->SetShowResults(showResults);
          Grid->SetCol(1);
          Grid->SetRow(Grid->RowCount() > 1 ? 1 : 0);

          TSearchOrderModel model;
          const auto add = [&](int C, int R) {
            model.Cells.push_back({C, R});
            model.Match.push_back(match[size_t(C)][size_t(R)]);
            model.Shown.push_back((hidden & (1 << (R - 1))) == 0);
          };
          std::vector<int> cols;
          for (int c = 1; c <= kOrderDataCols; ++c)
            if (c != hiddenCol) cols.push_back(c);
          if (direction == sdTopBottom) {
            for (int c : cols)
              for (int r = 1; r <= kOrderDataRows; ++r) add(c, r);
          } else {
            for (int r = 1; r <= kOrderDataRows; ++r)
              for (int c : cols) add(c, r);
          }

          QStringList grid;
          for (int r = 1; r <= kOrderDataRows; ++r) {
            QString line;
            for (int c = 1; c <= kOrderDataCols; ++c) line += match[size_t(c)][size_t(r)] ? u'm' : u'x';
            grid << line + ((hidden & (1 << (r - 1))) ? QStringLiteral(" hidden") : QString());
          }
          const QString name = QStringLiteral("rows %1; hidden column %2; %3; hidden rows %4searched; counter %5")
                                   .arg(grid.join(u", "))
                                   .arg(hiddenCol)
                                   .arg(direction == sdTopBottom ? "top to bottom" : "left to right")
                                   .arg(searchHidden ? "" : "not ")
                                   .arg(showResults ? "shown" : "hidden");
          ++cases;
          QStringList walk;
          bool failed = false;

          Panel->Edit()->SetFocus();
          Told = QPoint(-2, -2);
          vcltest::Type(u"m"_qs);
          TOrderCell current = model.Typed(searchHidden);
          // The cell typing found, told by its real row with hidden rows
          // searched (a display row else).
          TOrderCell told;
          if (Told.x() >= 0 && Told.y() >= 0)
            told = {Grid->RealColIndex(Told.x()), searchHidden ? Told.y() : Grid->DisplToRealRow(Told.y())};
          walk << QStringLiteral("typed: %1").arg(OrderCellText(told));
          if (!(told == current)) {
            failed = true;
            walk.last() += QStringLiteral(" expected %1").arg(OrderCellText(current));
          }
          current = told;
          for (const int backward : steps) {
            if (backward) vcltest::Key(VK_RETURN, TShiftState{ssCtrl});
            else vcltest::Key(VK_RETURN);
            const TOrderCell expected = model.Step(current, backward != 0);
            const TOrderCell found = Found();
            walk << QStringLiteral("%1: %2").arg(backward ? "previous" : "next", OrderCellText(found));
            if (!(found == expected)) {
              failed = true;
              walk.last() += QStringLiteral(" expected %1").arg(OrderCellText(expected));
            } else if (found.Col >= 0 && (Grid->RealColIndex(Grid->Col()) != found.Col ||
                                          Grid->DisplToRealRow(Grid->Row()) != found.Row)) {
              failed = true;
              walk.last() += QStringLiteral(" but the current cell is (%1,%2)")
                                 .arg(Grid->RealColIndex(Grid->Col()))
                                 .arg(Grid->DisplToRealRow(Grid->Row()));
            }
            current = found;
          }
          if (failed && ++failures <= 8)
            ADD_FAILURE() << name.toStdString() << "\n  " << walk.join(u"\n  ").toStdString();
        }
  EXPECT_EQ(failures, 0) << "of " << cases << " grids (seed " << seed << ")";
}
