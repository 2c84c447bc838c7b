// The floating footer's last row stays right whatever moves the rows, and
// the footer's state does not depend on the order its settings are made in.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "grid/model/KitGrid.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Forms.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/harness/Harness.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace gridfooterstaystest {

// One fixed row, data rows 1..6 holding 1, 2, 4, 8, 16, 32 in column 1 and
// A..F in column 2, and the footer row 7 summing and counting column 1.
std::unique_ptr<TKitStringGrid> MovedGrid() {
  auto g = NewGrid();
  g->SetColCount(4);
  g->SetFixedRows(1);
  g->SetRowCount(8);
  for (int r = 1; r <= 6; ++r) {
    g->SetCells(1, r, QString::number(1 << (r - 1)));
    g->SetCells(2, r, QString(QChar(u'A' + r - 1)));
  }
  g->SetFloatFormat("%.0f");
  g->FloatingFooter()->SetVisible(true);
  g->FloatingFooter()->SetColumnCalc(1, acSUM);
  g->FloatingFooter()->SetColumnCalc(3, acCOUNT);
  return g;
}

struct TMoveCase {
  const char* Name;
  std::function<void(TKitStringGrid&)> Move;
};

// Every way a program moves rows, each over blocks and targets at the
// ends and in the middle.
std::vector<TMoveCase> MoveCases(int Rows) {
  std::vector<TMoveCase> cases;
  for (int from = 1; from <= Rows; ++from)
    for (int to = 1; to <= Rows + 1; ++to)
      for (int count = 1; from + count <= Rows + 1; ++count) {
        if (from == to) continue;
        cases.push_back({"MoveRows", [=](TKitStringGrid& g) { g.MoveRows(from, to, count); }});
      }
  for (int from = 1; from <= Rows; ++from)
    for (int to = 1; to <= Rows; ++to)
      if (from != to) cases.push_back({"MoveRow", [=](TKitStringGrid& g) { g.MoveRow(from, to); }});
  return cases;
}

// The grid states a move meets: nothing hidden, a row hidden (real row 3,
// 4) with the footer counting hidden rows or not.
struct TState {
  const char* Name;
  bool Hide;
  bool CountHidden;
};

TEST(GridFooterStays, RowMovesKeepTheFooterSumAndCount) {
  const TState states[] = {{"plain", false, false}, {"hidden row", true, false}, {"hidden row counted", true, true}};
  int n = 0;
  for (const TState& s : states)
    for (const TMoveCase& c : MoveCases(s.Hide ? 5 : 6)) {
      auto g = MovedGrid();
      g->FloatingFooter()->SetCalculateHiddenRows(s.CountHidden);
      if (s.Hide) g->HideRow(3);
      const int shownRows = s.Hide ? 5 : 6;
      const QString sum = !s.Hide || s.CountHidden ? u"63"_qs : u"59"_qs;
      const QString count = !s.Hide || s.CountHidden ? u"6"_qs : u"5"_qs;
      const int footer = g->RowCount() - 1;
      ASSERT_EQ(g->Cells(1, footer), sum) << s.Name;
      // A block moves by taking its rows out and putting them back in: the
      // count's handler is told each step, before it is made, and the last
      // step comes back to the count the grid started with.
      int told = 0, lastTo = footer + 1;
      g->OnRowCountChange = [&](TObject*, int From, int To) {
        ++told;
        EXPECT_EQ(From, g->RowCount());
        EXPECT_EQ(From, lastTo);
        lastTo = To;
      };
      c.Move(*g);
      SCOPED_TRACE(testing::Message() << s.Name << " " << c.Name << " case " << n++);
      QString column;
      for (int r = 1; r <= shownRows; ++r) column += g->Cells(2, r);
      std::sort(column.begin(), column.end());
      EXPECT_EQ(column, s.Hide ? u"ABDEF"_qs : u"ABCDEF"_qs) << "every data row is kept";
      EXPECT_EQ(g->RowCount(), footer + 1);
      EXPECT_EQ(g->Cells(1, footer), sum) << "the footer sums the same rows";
      EXPECT_EQ(g->Cells(3, footer), count) << "the footer counts the same rows";
      EXPECT_EQ(lastTo, footer + 1) << told << " changes of the count";
    }
}

}  // namespace gridfooterstaystest

namespace gridfooterstaystest {

// The footer's two settings made in either order give the same grid: the
// last row is hidden (painted by the panel, passed over by the keys) exactly
// while the footer shows it, and counted as a fixed footer then only.
TEST(GridFooterStays, StyleAndVisibilityInEitherOrderGiveOneGrid) {
  const TFooterStyle styles[] = {fsFixedLastRow, fsColumnPreview, fsCustomPreview, fsCustomPaint};
  struct TState {
    bool Hidden;
    int Fixed;
    int Rows;
    int LastRow;  // the row Ctrl+End makes current
  };
  auto build = [](TFooterStyle From, TFooterStyle To, bool Visible, bool StyleFirst) {
    auto g = NewGrid();
    g->SetColCount(3);
    g->SetRowCount(6);
    g->FloatingFooter()->SetFooterStyle(From);
    if (StyleFirst) g->FloatingFooter()->SetFooterStyle(To);
    g->FloatingFooter()->SetVisible(Visible);
    if (!StyleFirst) g->FloatingFooter()->SetFooterStyle(To);
    return g;
  };
  auto state = [](TKitStringGrid& g) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 500, 400);
    g.SetParent(&form);
    g.SetBounds(0, 0, 400, 300);
    EXPECT_TRUE(vcltest::ShowAndActivate(&form));
    g.SetFocus();
    g.SetRow(1);
    vcltest::Pump();
    vcltest::Key(VK_END, TShiftState{ssCtrl});
    vcltest::Pump();
    TState out{g.HideLastRow(), g.FixedFooters(), g.RowCount(), g.Row()};
    g.SetParent(nullptr);
    return out;
  };
  int n = 0;
  for (TFooterStyle from : styles)
    for (TFooterStyle to : styles)
      for (bool visible : {false, true}) {
        SCOPED_TRACE(testing::Message() << "case " << n++ << ": style " << int(from) << " then " << int(to)
                                        << (visible ? ", shown" : ", not shown"));
        auto a = build(from, to, visible, true);
        auto b = build(from, to, visible, false);
        const TState sa = state(*a), sb = state(*b);
        EXPECT_EQ(sa.Hidden, visible && to == fsFixedLastRow);
        EXPECT_EQ(sa.Fixed, visible && to == fsFixedLastRow ? 1 : 0);
        EXPECT_EQ(sb.Hidden, sa.Hidden) << "the style set last hides the last row alike";
        EXPECT_EQ(sb.Fixed, sa.Fixed) << "the style set last fixes the footer row alike";
        EXPECT_EQ(sb.Rows, sa.Rows);
        EXPECT_EQ(sb.LastRow, sa.LastRow) << "Ctrl+End reaches the same row";
      }
}

}  // namespace gridfooterstaystest

namespace gridfooterstaystest {

// A block moved by taking its rows out and putting them back in tells of
// the changed cells at each step; the last change told names the rows the
// block moved over, with their texts in place.
TEST(GridFooterStays, TheLastChangeToldOfABlockMoveShowsTheMovedRows) {
  int n = 0;
  for (const TMoveCase& c : MoveCases(6)) {
    if (std::string(c.Name) != "MoveRows") continue;
    auto g = MovedGrid();
    std::vector<std::pair<int, QString>> told;
    g->OnCellsChanged = [&](TObject*, const TRect& R) {
      told.clear();
      for (int r = std::max(R.Top, 0); r <= R.Bottom && r < g->RowCount(); ++r) told.emplace_back(r, g->Cells(2, r));
    };
    QStringList before;
    for (int r = 0; r < g->RowCount(); ++r) before << g->Cells(2, r);
    c.Move(*g);
    SCOPED_TRACE(testing::Message() << c.Name << " case " << n++);
    QStringList after;
    for (int r = 0; r < g->RowCount(); ++r) after << g->Cells(2, r);
    // A block that cannot go further (the last rows moved past the end)
    // stays, and nothing is told.
    if (after == before) continue;
    ASSERT_FALSE(told.empty());
    for (const auto& [row, text] : told) EXPECT_EQ(text, g->Cells(2, row)) << "row " << row;
  }
}

}  // namespace gridfooterstaystest

namespace gridfooterstaystest {

// A footer that is not shown takes nothing of the grid: the program's own
// fixed footer rows stay whatever style the footer is given.
TEST(GridFooterStays, AHiddenFooterLeavesTheProgramsFixedFooters) {
  const TFooterStyle styles[] = {fsFixedLastRow, fsColumnPreview, fsCustomPreview, fsCustomPaint};
  for (int fixed : {1, 2})
    for (TFooterStyle style : styles) {
      SCOPED_TRACE(testing::Message() << fixed << " fixed footers, style " << int(style));
      auto g = NewGrid();
      g->SetColCount(3);
      g->SetRowCount(6);
      g->SetFixedFooters(fixed);
      ASSERT_FALSE(g->FloatingFooter()->Visible());
      g->FloatingFooter()->SetFooterStyle(style);
      EXPECT_EQ(g->FixedFooters(), fixed);
      EXPECT_FALSE(g->HideLastRow());
      EXPECT_EQ(g->RowCount(), 6);
    }
}

// A shown footer takes and gives back the last row only as its style goes
// to or from the last-row style: from one preview style to another the
// program's own fixed footer rows stay.
TEST(GridFooterStays, APreviewFooterRestyledLeavesTheProgramsFixedFooters) {
  const TFooterStyle previews[] = {fsColumnPreview, fsCustomPreview, fsCustomPaint};
  for (TFooterStyle from : previews)
    for (TFooterStyle to : previews) {
      SCOPED_TRACE(testing::Message() << "style " << int(from) << " then " << int(to));
      auto g = NewGrid();
      g->SetColCount(3);
      g->SetRowCount(6);
      g->FloatingFooter()->SetFooterStyle(from);
      g->FloatingFooter()->SetVisible(true);
      g->SetFixedFooters(2);
      const int rows = g->RowCount();
      g->FloatingFooter()->SetFooterStyle(to);
      EXPECT_EQ(g->FixedFooters(), 2);
      EXPECT_FALSE(g->HideLastRow());
      EXPECT_EQ(g->RowCount(), rows);
    }
}

}  // namespace gridfooterstaystest

namespace gridfooterstaystest {

// What a program does to a grid with a floating footer: give the footer a
// style, show or hide it, set its own fixed footer rows, set the row count,
// write the grid to a stream and go on with the grid read back from it.
struct TFooterStep {
  enum TKind { Style, Show, Fixed, Rows, Stream } Kind;
  int Value;
};

QString StepName(const TFooterStep& s) {
  switch (s.Kind) {
    case TFooterStep::Style: return u"style "_qs + QString::number(s.Value);
    case TFooterStep::Show: return s.Value ? u"show"_qs : u"hide"_qs;
    case TFooterStep::Fixed: return u"fixed footers "_qs + QString::number(s.Value);
    case TFooterStep::Rows: return u"rows "_qs + QString::number(s.Value);
    case TFooterStep::Stream: return u"written and read back"_qs;
  }
  return {};
}

void DoStep(std::unique_ptr<TKitStringGrid>& g, const TFooterStep& s) {
  switch (s.Kind) {
    case TFooterStep::Style: g->FloatingFooter()->SetFooterStyle(TFooterStyle(s.Value)); break;
    case TFooterStep::Show: g->FloatingFooter()->SetVisible(s.Value != 0); break;
    case TFooterStep::Fixed: g->SetFixedFooters(s.Value); break;
    case TFooterStep::Rows: g->SetRowCount(s.Value); break;
    case TFooterStep::Stream: {
      TMemoryStream stream;
      stream.WriteComponent(g.get());
      stream.SetPosition(0);
      auto loaded = NewGrid();
      // A grid laid out at design time is read back into the designer.
      if (g->ComponentState().Contains(csDesigning)) loaded->SetDesigning(true);
      stream.ReadComponent(loaded.get());
      g = std::move(loaded);
      break;
    }
  }
}

// The grid a program expects after its steps: the footer's style and
// visibility as set last; the rows the program set, and one more while a
// preview style is shown; the last row hidden exactly while the last-row
// style is shown; the fixed footer rows the program set last, unless the
// footer was shown or hidden since, or took or gave back the last row
// (then 1 while it shows the last row, 0 otherwise).
struct TFooterModel {
  bool Designing = false;  // at design time the footer adds no row
  bool Visible = false;
  int Style = fsFixedLastRow;
  int Fixed = 0;
  int Rows = 6;  // the program's rows, without the footer's added row
  bool LastRow() const { return Visible && Style == fsFixedLastRow; }
  bool Added() const { return Visible && Style != fsFixedLastRow; }
  void Apply(const TFooterStep& s) {
    const bool took = LastRow();
    switch (s.Kind) {
      case TFooterStep::Style:
        Style = s.Value;
        if (took != LastRow()) Fixed = LastRow() ? 1 : 0;
        break;
      case TFooterStep::Show:
        if (Visible == (s.Value != 0)) break;
        Visible = s.Value != 0;
        Fixed = LastRow() ? 1 : 0;
        break;
      case TFooterStep::Fixed: Fixed = s.Value; break;
      case TFooterStep::Rows: Rows = s.Value - (!Designing && Added() ? 1 : 0); break;
      case TFooterStep::Stream: break;
    }
  }
};

struct TFooterGrid {
  bool Hidden;
  int Fixed;
  int Rows;
  bool Shown;
  int Style;
  int LastRow;  // the row Ctrl+End makes current
  bool operator==(const TFooterGrid&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TFooterGrid& s) {
  return os << "hidden " << s.Hidden << ", fixed footers " << s.Fixed << ", rows " << s.Rows << ", shown "
            << s.Shown << ", style " << s.Style << ", Ctrl+End to " << s.LastRow;
}

// The grid the steps lead to; Designed: the steps lay the grid out at
// design time, and the grid is then written and read back to run.
TFooterGrid GridAfter(const std::vector<TFooterStep>& Steps, TForm* Form, bool Designed = false) {
  auto g = NewGrid();
  if (Designed) g->SetDesigning(true);
  g->SetColCount(3);
  g->SetRowCount(6);
  for (const TFooterStep& s : Steps) DoStep(g, s);
  if (Designed) {
    TMemoryStream stream;
    stream.WriteComponent(g.get());
    stream.SetPosition(0);
    auto run = NewGrid();
    stream.ReadComponent(run.get());
    g = std::move(run);
  }
  TFooterGrid out{g->HideLastRow(), g->FixedFooters(), g->RowCount(), g->FloatingFooter()->Visible(),
                  int(g->FloatingFooter()->FooterStyle()), -1};
  if (Form != nullptr) {
    g->SetParent(Form);
    g->SetBounds(0, 0, 400, 300);
    g->SetFocus();
    g->SetRow(1);
    vcltest::Pump();
    vcltest::Key(VK_END, TShiftState{ssCtrl});
    vcltest::Pump();
    out.LastRow = g->Row();
    g->SetParent(nullptr);
  }
  return out;
}

// Every four steps of a program, the program's own fixed footer rows and
// row count set between the footer's switches (every three steps with a
// write to a stream and a read back among them): the grid is the one the
// steps lead to, and a style and a visibility set one after the other give
// the same grid in either order. After every three steps, Ctrl+End reaches
// the same row in both orders, and not the hidden last row while there is
// another row to go to. Every three steps taken at design time give, once
// the grid runs, the grid the steps lead to.
TEST(GridFooterStays, EveryStepOrderGivesTheGridItsStepsLeadTo) {
  std::vector<TFooterStep> steps;
  for (int s : {fsFixedLastRow, fsColumnPreview, fsCustomPreview, fsCustomPaint})
    steps.push_back({TFooterStep::Style, s});
  steps.push_back({TFooterStep::Show, 1});
  steps.push_back({TFooterStep::Show, 0});
  steps.push_back({TFooterStep::Fixed, 2});
  steps.push_back({TFooterStep::Rows, 9});
  steps.push_back({TFooterStep::Rows, 3});
  steps.push_back({TFooterStep::Stream, 0});  // in three steps only: four would take long
  auto switches = [](const TFooterStep& a, const TFooterStep& b) {
    return (a.Kind == TFooterStep::Style && b.Kind == TFooterStep::Show) ||
           (a.Kind == TFooterStep::Show && b.Kind == TFooterStep::Style);
  };
  TForm form(nullptr);
  form.SetBounds(0, 0, 500, 400);
  ASSERT_TRUE(vcltest::ShowAndActivate(&form));
  int cases = 0, swapped = 0, keyed = 0, designed = 0;
  const size_t n = steps.size();
  for (size_t length : {3, 4}) {
    const size_t kinds = length == 3 ? n : n - 1;
    size_t all = 1;
    for (size_t k = 0; k < length; ++k) all *= kinds;
    for (size_t i = 0; i < all; ++i) {
      std::vector<TFooterStep> seq;
      for (size_t k = 0, rest = i; k < length; ++k, rest /= kinds) seq.push_back(steps[rest % kinds]);
      QString name;
      for (const TFooterStep& s : seq) name += StepName(s) + u", "_qs;
      SCOPED_TRACE(testing::Message() << "case " << cases++ << ": " << name.toStdString());
      TFooterModel m;
      for (const TFooterStep& s : seq) m.Apply(s);
      const TFooterGrid got = GridAfter(seq, nullptr);
      const TFooterGrid want{m.LastRow(), m.Fixed, m.Rows + (m.Added() ? 1 : 0), m.Visible, m.Style, -1};
      EXPECT_EQ(got, want);
      // The same steps taken at design time lead, once the grid runs, to
      // the same grid: the program's rows and the footer's row at run time.
      if (length == 3) {
        TFooterModel d;
        d.Designing = true;
        for (const TFooterStep& s : seq) d.Apply(s);
        ++designed;
        EXPECT_EQ(GridAfter(seq, nullptr, true),
                  (TFooterGrid{d.LastRow(), d.Fixed, d.Rows + (d.Added() ? 1 : 0), d.Visible, d.Style, -1}))
            << "laid out at design time, then run";
      }
      // Every sequence meets the grid it leads to (above), the swapped one
      // too: the two grids are alike when the two expectations are. Ctrl+End
      // is pressed in both after three steps.
      for (size_t k = 0; k + 1 < seq.size(); ++k) {
        if (!switches(seq[k], seq[k + 1])) continue;
        std::vector<TFooterStep> other = seq;
        std::swap(other[k], other[k + 1]);
        ++swapped;
        TFooterModel o;
        for (const TFooterStep& s : other) o.Apply(s);
        EXPECT_EQ((TFooterGrid{o.LastRow(), o.Fixed, o.Rows + (o.Added() ? 1 : 0), o.Visible, o.Style, -1}), want)
            << "steps " << k << " and " << k + 1 << " swapped";
        if (length != 3) continue;
        ++keyed;
        const TFooterGrid a = GridAfter(seq, &form), b = GridAfter(other, &form);
        EXPECT_EQ(a.LastRow, b.LastRow) << "steps " << k << " and " << k + 1 << " swapped: Ctrl+End";
        // One fixed row: data rows remain while the rows above the hidden
        // one are more than that.
        if (a.Hidden && a.Rows - 1 > 1) EXPECT_LT(a.LastRow, a.Rows - 1) << "Ctrl+End to the hidden last row";
      }
    }
  }
  EXPECT_EQ(cases, 10 * 10 * 10 + 9 * 9 * 9 * 9);
  EXPECT_GT(swapped, 2000);
  EXPECT_GT(keyed, 200);
  EXPECT_EQ(designed, 10 * 10 * 10);
}

}  // namespace gridfooterstaystest

namespace gridfooterstaystest {

// A grid written with its footer shown holds the footer's added row in its
// row count: read back, it has the rows it was written with, and hiding
// the footer gives back that row only. Twice round, no row is added.
TEST(GridFooterStays, AStreamedGridKeepsItsRowsAndTheFootersRow) {
  const TFooterStyle styles[] = {fsFixedLastRow, fsColumnPreview, fsCustomPreview, fsCustomPaint};
  for (TFooterStyle style : styles)
    for (bool visible : {false, true}) {
      SCOPED_TRACE(testing::Message() << "style " << int(style) << (visible ? ", shown" : ", not shown"));
      auto source = NewGrid();
      source->SetColCount(3);
      source->SetRowCount(6);
      source->FloatingFooter()->SetFooterStyle(style);
      source->FloatingFooter()->SetVisible(visible);
      const TFooterGrid written{source->HideLastRow(), source->FixedFooters(), source->RowCount(), visible,
                                int(style), -1};
      std::unique_ptr<TKitStringGrid> loaded;
      TKitStringGrid* from = source.get();
      for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        TMemoryStream stream;
        stream.WriteComponent(from);
        stream.SetPosition(0);
        auto next = NewGrid();
        stream.ReadComponent(next.get());
        loaded = std::move(next);
        from = loaded.get();
        EXPECT_EQ((TFooterGrid{loaded->HideLastRow(), loaded->FixedFooters(), loaded->RowCount(),
                               loaded->FloatingFooter()->Visible(), int(loaded->FloatingFooter()->FooterStyle()), -1}),
                  written);
      }
      loaded->FloatingFooter()->SetVisible(false);
      EXPECT_EQ(loaded->RowCount(), 6) << "hidden, the footer gives back its row only";
    }
}

}  // namespace gridfooterstaystest

namespace gridfooterstaystest {

// A grid laid out at design time holds only the program's rows: its
// preview footer adds its row when the grid is read back to run, and
// hiding the footer then gives back that row only, no row of the program.
TEST(GridFooterStays, AGridWrittenAtDesignTimeGetsTheFootersRowWhenReadToRun) {
  const TFooterStyle styles[] = {fsColumnPreview, fsCustomPreview, fsCustomPaint};
  for (TFooterStyle style : styles) {
    SCOPED_TRACE(testing::Message() << "style " << int(style));
    auto source = NewGrid();
    source->SetDesigning(true);
    source->SetColCount(3);
    source->SetRowCount(6);
    source->FloatingFooter()->SetFooterStyle(style);
    source->FloatingFooter()->SetVisible(true);
    ASSERT_EQ(source->RowCount(), 6) << "at design time the footer adds no row";
    TMemoryStream stream;
    stream.WriteComponent(source.get());
    stream.SetPosition(0);
    auto loaded = NewGrid();
    stream.ReadComponent(loaded.get());
    EXPECT_EQ(loaded->RowCount(), 7) << "the program's six rows and the footer's";
    loaded->FloatingFooter()->SetVisible(false);
    EXPECT_EQ(loaded->RowCount(), 6) << "hidden, the footer gives back its row only";
  }
}

}  // namespace gridfooterstaystest
