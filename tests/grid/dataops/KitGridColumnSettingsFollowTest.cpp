// What the grid keeps by column follows its column through InsertCols,
// RemoveCols and MoveColumn: the sort column (its mark and the column a
// header click sorts again), the sort index list, the filter's columns;
// and everything else the grid holds for a column: its width, its
// suppressed state with the width it comes back with, its pick in the
// column selection, the cells' properties (check boxes, buttons, progress
// bars, ratings, comments, pictures, colours, alignments), a merged area,
// a control laid over a cell.
// Generated: every insertion place, every removal place and every move,
// each compared with the same settings given to a grid built in the final
// order; a sort setting of a removed column goes with it (a filter item
// keeps its number: the program takes it away).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridLists.h"
#include "grid/model/KitGridSettingGroups.h"
#include "grid/model/KitGridSettings.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/harness/Harness.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace colsettingsfollowtest {

constexpr int kFollowCols = 5;

// The column ids the settings name: the sort column, the index list
// (ascending 1, descending 3), a filter on column 3.
constexpr int kSortId = 2;

// A grid of the columns Ids (-1 a new one) with the settings on the
// columns of those ids that it holds.
std::unique_ptr<TKitStringGrid> Settled(const std::vector<int>& Ids) {
  auto g = NewGrid();
  g->SetFixedCols(0);
  g->SetColCount(int(Ids.size()));
  g->SetRowCount(4);
  const auto at = [&](int Id) {
    const auto it = std::find(Ids.begin(), Ids.end(), Id);
    return it == Ids.end() ? -1 : int(it - Ids.begin());
  };
  g->SortSettings()->SetColumn(at(kSortId));
  g->SortSettings()->SetIndexShow(true);
  if (at(1) >= 0) g->SortIndexes()->AddIndex(at(1), true);
  if (at(3) >= 0) g->SortIndexes()->AddIndex(at(3), false);
  if (at(3) >= 0) {
    TFilterData* f = g->Filter()->Add();
    f->SetColumn(int16_t(at(3)));
    f->SetCondition(u"x"_qs);
  }
  return g;
}

// The settings by column; the index list's entries in column order (a
// move lists them by column again).
QString SettingsOf(TKitStringGrid& g) {
  QStringList index;
  for (int i = 0; i < g.SortIndexes()->Count(); ++i)
    index << QStringLiteral("%1%2")
                 .arg(g.SortIndexes()->SortColumns(i))
                 .arg(g.SortIndexes()->SortDirections(i) ? u"u"_qs : u"d"_qs);
  index.sort();
  QStringList filters;
  for (int i = 0; i < g.Filter()->Count(); ++i) filters << QString::number(g.Filter()->Items(i)->Column());
  return QStringLiteral("sort column %1, index %2, filters %3")
      .arg(g.SortSettings()->Column())
      .arg(index.join(u';'), filters.join(u','));
}

TEST(GridColumnSettingsFollow, EveryInsertRemoveAndMoveKeepsTheSettingsOnTheirColumns) {
  std::vector<int> ids;
  for (int c = 0; c < kFollowCols; ++c) ids.push_back(c);
  struct TOp {
    int Kind;  // 0 insert, 1 remove, 2 move
    int A, B;
  };
  std::vector<TOp> ops;
  for (int at = 0; at <= kFollowCols; ++at) ops.push_back({0, at, 0});
  for (int at = 0; at < kFollowCols; ++at) ops.push_back({1, at, 0});
  for (int from = 0; from < kFollowCols; ++from)
    for (int to = 0; to < kFollowCols; ++to)
      if (from != to) ops.push_back({2, from, to});
  for (const TOp& op : ops) {
    static const char* names[] = {"insert at ", "remove at ", "move from "};
    SCOPED_TRACE(testing::Message() << names[op.Kind] << op.A << (op.Kind == 2 ? " to " : "")
                                    << (op.Kind == 2 ? std::to_string(op.B) : std::string()));
    std::vector<int> final = ids;
    auto g = Settled(ids);
    switch (op.Kind) {
      case 0:
        final.insert(final.begin() + op.A, -1);
        g->InsertCols(op.A, 1);
        break;
      case 1:
        final.erase(final.begin() + op.A);
        g->RemoveCols(op.A, 1);
        break;
      default: {
        const int moved = final[size_t(op.A)];
        final.erase(final.begin() + op.A);
        final.insert(final.begin() + op.B, moved);
        g->MoveColumn(op.A, op.B);
      }
    }
    auto twin = Settled(final);
    // A filter item of a removed column keeps its number: the program
    // takes it away.
    if (op.Kind == 1 && ids[size_t(op.A)] == 3) {
      TFilterData* f = twin->Filter()->Add();
      f->SetColumn(int16_t(op.A));
      f->SetCondition(u"x"_qs);
    }
    EXPECT_EQ(SettingsOf(*g), SettingsOf(*twin));
  }
}

// ---------------------------------------------------------------------------
// Everything else the grid holds for a column

// The operations of the walk, each also on the ids' list.
struct TFollowOp {
  int Kind;  // 0 insert, 1 remove, 2 move
  int A, B;
};

std::vector<TFollowOp> FollowOps() {
  std::vector<TFollowOp> ops;
  for (int at = 0; at <= kFollowCols; ++at) ops.push_back({0, at, 0});
  for (int at = 0; at < kFollowCols; ++at) ops.push_back({1, at, 0});
  for (int from = 0; from < kFollowCols; ++from)
    for (int to = 0; to < kFollowCols; ++to)
      if (from != to) ops.push_back({2, from, to});
  return ops;
}

std::string FollowOpName(const TFollowOp& Op) {
  static const char* names[] = {"insert at ", "remove at ", "move from "};
  return names[Op.Kind] + std::to_string(Op.A) + (Op.Kind == 2 ? " to " + std::to_string(Op.B) : std::string());
}

std::vector<int> Applied(std::vector<int> Ids, const TFollowOp& Op) {
  switch (Op.Kind) {
    case 0: Ids.insert(Ids.begin() + Op.A, -1); break;
    case 1: Ids.erase(Ids.begin() + Op.A); break;
    default: {
      const int moved = Ids[size_t(Op.A)];
      Ids.erase(Ids.begin() + Op.A);
      Ids.insert(Ids.begin() + Op.B, moved);
    }
  }
  return Ids;
}

void Apply(TKitStringGrid& G, const TFollowOp& Op) {
  switch (Op.Kind) {
    case 0: G.InsertCols(Op.A, 1); break;
    case 1: G.RemoveCols(Op.A, 1); break;
    default: G.MoveColumn(Op.A, Op.B);
  }
}

constexpr int kHeldRows = 6;

// A grid of the columns Ids (-1 a new one), each holding what its id
// gives it: a width of its own (the suppressed column 4 remembers it), a
// header, a kind of cell control in row 1, a colour and an alignment in
// row 2, a merged area over rows 3 and 4 (column 3), an image in row 4, a
// picked column (1), a control laid over row 5 (column 2). (A merged area
// across columns is left out: a column inserted or moved into it has no
// one right place. The column order list has a walk of its own.)
std::unique_ptr<TKitStringGrid> Held(const std::vector<int>& Ids) {
  auto g = NewGrid();
  g->SetFixedCols(0);
  g->SetColCount(int(Ids.size()));
  g->SetRowCount(kHeldRows);
  g->SetDefaultColWidth(64);
  g->MouseActions()->SetDisjunctColSelect(true);
  for (int p = 0; p < int(Ids.size()); ++p) {
    const int id = Ids[size_t(p)];
    if (id < 0) continue;
    g->SetColWidths(p, 41 + 6 * id);
    g->SetCells(p, 0, QStringLiteral("H%1").arg(id));
    switch (id) {
      case 0: g->AddCheckBox(p, 1, true, false); break;
      case 1: g->AddButton(p, 1, 40, 18, QStringLiteral("Go"), haLeft, vaTop); break;
      case 2: g->AddProgress(p, 1, TColor(0x00FF00), TColor(0xFFFFFF)); break;
      case 3: g->AddRating(p, 1, 5, TColor(0x0000FF), TColor(0xC0C0C0)); break;
      default: g->AddComment(p, 1, QStringLiteral("note %1").arg(id));
    }
    g->AddImageIdx(p, 4, id, haLeft, vaTop);
    g->SetColors(p, 2, TColor(0x010101 * (id + 1)));
    g->SetAlignments(p, 2, id % 2 ? taRightJustify : taCenter);
    if (id == 3) g->MergeCells(p, 3, 1, 2);
    if (id == 1) g->SetColSelect(p, true);
    if (id == 2) {
      auto* edit = new TEdit(g.get());  // owned by the grid
      edit->SetTag(100 + id);
      g->SetCellControls(p, 5, edit);
    }
  }
  for (int p = 0; p < int(Ids.size()); ++p)
    if (Ids[size_t(p)] == 4) g->SuppressColumn(p);
  return g;
}

// Column by column, what the grid holds for it; then the widths once every
// suppressed column came back.
QString HeldOf(TKitStringGrid& g) {
  QStringList out;
  for (int c = 0; c < g.ColCount(); ++c) {
    QStringList col;
    col << g.Cells(c, 0) << QStringLiteral("w%1").arg(g.ColWidths(c));
    if (g.IsSuppressedColumn(c)) col << u"suppressed"_qs;
    for (int r = 1; r < kHeldRows; ++r)
      if (g.GetCellType(c, r) != ctEmpty) col << QStringLiteral("r%1 type %2").arg(r).arg(int(g.GetCellType(c, r)));
    bool state = false;
    if (g.GetCheckBoxState(c, 1, state)) col << QStringLiteral("box %1").arg(state);
    if (TCellGraphic* picture = g.GetCellGraphic(c, 4)) col << QStringLiteral("image %1").arg(picture->CellIndex());
    if (!g.GetComment(c, 1).isEmpty()) col << g.GetComment(c, 1);
    col << QStringLiteral("colour %1 align %2").arg(uint32_t(g.Colors(c, 2)), 0, 16).arg(int(g.Alignments(c, 2)));
    const TPoint span = g.CellSpan(c, 3);
    if (span.X != 0 || span.Y != 0) col << QStringLiteral("span %1,%2").arg(span.X).arg(span.Y);
    if (g.ColSelect(c)) col << u"picked"_qs;
    if (TControl* ctl = g.CellControls(c, 5)) col << QStringLiteral("control %1").arg(ctl->Tag());
    out << col.join(u' ');
  }
  g.UnSuppressAllColumns();
  QStringList widths;
  for (int c = 0; c < g.ColCount(); ++c) widths << QString::number(g.ColWidths(c));
  return out.join(u" | "_qs) + u"\n  all shown: "_qs + widths.join(u' ');
}

TEST(GridColumnSettingsFollow, WhatTheGridHoldsForAColumnFollowsIt) {
  std::vector<int> ids;
  for (int c = 0; c < kFollowCols; ++c) ids.push_back(c);
  for (const TFollowOp& op : FollowOps()) {
    SCOPED_TRACE(FollowOpName(op));
    auto g = Held(ids);
    Apply(*g, op);
    auto twin = Held(Applied(ids, op));
    // Accepted: an inserted column takes the width of the column that stood
    // at its place (DefaultColWidth where that one was suppressed), as a
    // column inserted beside others of one width fits in with them.
    if (op.Kind == 0 && op.A < kFollowCols && ids[size_t(op.A)] != 4)
      twin->SetColWidths(op.A, 41 + 6 * ids[size_t(op.A)]);
    EXPECT_EQ(HeldOf(*g).toStdString(), HeldOf(*twin).toStdString());
  }
}

// The widths the columns are scaled from when the grid is resized with
// ColumnSize.SynchWithGrid follow their columns too: after the operation a
// resized grid gives each column its own share.
TEST(GridColumnSettingsFollow, TheWidthsAResizeScalesFromFollowTheirColumns) {
  std::vector<int> ids;
  for (int c = 0; c < kFollowCols; ++c) ids.push_back(c);
  TForm form(nullptr);
  form.SetBounds(0, 0, 700, 300);
  ASSERT_TRUE(vcltest::ShowAndActivate(&form));
  const auto grid = [&](const std::vector<int>& Ids) {
    auto* g = new TKitStringGrid(&form);  // owned by the form
    g->SetParent(&form);
    g->SetBounds(0, 0, 500, 200);
    g->SetFixedCols(0);
    g->SetColCount(int(Ids.size()));
    g->SetRowCount(3);
    for (int p = 0; p < int(Ids.size()); ++p) {
      g->SetCells(p, 0, Ids[size_t(p)] < 0 ? QString() : QStringLiteral("H%1").arg(Ids[size_t(p)]));
      g->SetColWidths(p, Ids[size_t(p)] < 0 ? 64 : 41 + 6 * Ids[size_t(p)]);
    }
    return g;
  };
  const auto widths = [](TKitStringGrid& g) {
    QStringList out;
    for (int c = 0; c < g.ColCount(); ++c) out << g.Cells(c, 0) + u':' + QString::number(g.ColWidths(c));
    return out.join(u' ').toStdString();
  };
  for (const TFollowOp& op : FollowOps()) {
    SCOPED_TRACE(FollowOpName(op));
    TKitStringGrid* g = grid(ids);
    g->InitOrigColSizes();
    g->ColumnSize()->SetSynchWithGrid(true);
    Apply(*g, op);
    std::vector<int> final = Applied(ids, op);
    TKitStringGrid* twin = grid(final);
    // As above: an inserted column takes the width of the column that stood
    // at its place.
    if (op.Kind == 0 && op.A < kFollowCols) twin->SetColWidths(op.A, 41 + 6 * ids[size_t(op.A)]);
    twin->InitOrigColSizes();
    twin->ColumnSize()->SetSynchWithGrid(true);
    for (TKitStringGrid* each : {g, twin}) each->SetBounds(0, 0, 620, 200);
    vcltest::Pump();
    EXPECT_EQ(widths(*g), widths(*twin));
    delete g;
    delete twin;
  }
}

// The same with column 2 hidden (before the operation, and in the grid
// built in the final order): the operations name shown columns (a removal
// the real column shown there), the hidden column keeps what it holds
// and its place among the real columns (a column inserted at a shown place
// goes right before the column shown there).
TEST(GridColumnSettingsFollow, WhatTheGridHoldsForAColumnFollowsItPastAHiddenColumn) {
  static constexpr int kHiddenId = 2;
  std::vector<int> ids;
  for (int c = 0; c < kFollowCols; ++c) ids.push_back(c);
  const auto hideId = [](TKitStringGrid& G, const std::vector<int>& Real) {
    const auto it = std::find(Real.begin(), Real.end(), kHiddenId);
    if (it != Real.end()) G.HideColumn(int(it - Real.begin()));
  };
  std::vector<int> shown;
  for (int id : ids)
    if (id != kHiddenId) shown.push_back(id);
  const int nShown = int(shown.size());
  std::vector<TFollowOp> ops;
  for (int at = 0; at <= nShown; ++at) ops.push_back({0, at, 0});
  for (int at = 0; at < nShown; ++at) ops.push_back({1, at, 0});
  for (int from = 0; from < nShown; ++from)
    for (int to = 0; to < nShown; ++to)
      if (from != to) ops.push_back({2, from, to});
  const auto realOf = [&](int Id) { return int(std::find(ids.begin(), ids.end(), Id) - ids.begin()); };
  for (const TFollowOp& op : ops) {
    SCOPED_TRACE(FollowOpName(op) + " (shown columns)");
    auto g = Held(ids);
    hideId(*g, ids);
    std::vector<int> final = ids;
    switch (op.Kind) {
      case 0: {
        const int before = op.A < nShown ? realOf(shown[size_t(op.A)]) : int(ids.size());
        final.insert(final.begin() + before, -1);
        g->InsertCols(op.A, 1);
        break;
      }
      case 1: {
        const int real = realOf(shown[size_t(op.A)]);
        final.erase(final.begin() + real);
        g->RemoveCols(g->DisplToRealCol(op.A), 1);
        break;
      }
      default: {
        const int rf = realOf(shown[size_t(op.A)]), rt = realOf(shown[size_t(op.B)]);
        const int moved = final[size_t(rf)];
        final.erase(final.begin() + rf);
        final.insert(final.begin() + rt, moved);
        g->MoveColumn(op.A, op.B);
      }
    }
    auto twin = Held(final);
    // As above: an inserted column takes the width of the column shown at
    // its place.
    if (op.Kind == 0 && op.A < nShown && shown[size_t(op.A)] != 4) {
      const int at = int(std::find(final.begin(), final.end(), -1) - final.begin());
      twin->SetColWidths(at, 41 + 6 * shown[size_t(op.A)]);
    }
    hideId(*twin, final);
    EXPECT_EQ(HeldOf(*g).toStdString(), HeldOf(*twin).toStdString()) << "hidden";
    g->UnHideColumnsAll();
    twin->UnHideColumnsAll();
    EXPECT_EQ(HeldOf(*g).toStdString(), HeldOf(*twin).toStdString()) << "shown again";
  }
}

// Hiding a column takes its width out of those a resize scales from (the
// grid shows the same as one built without it), showing it again puts it
// back.
TEST(GridColumnSettingsFollow, TheWidthsAResizeScalesFromFollowHiddenColumns) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 700, 300);
  ASSERT_TRUE(vcltest::ShowAndActivate(&form));
  const auto grid = [&](const std::vector<int>& Ids) {
    auto* g = new TKitStringGrid(&form);  // owned by the form
    g->SetParent(&form);
    g->SetBounds(0, 0, 500, 200);
    g->SetFixedCols(0);
    g->SetColCount(int(Ids.size()));
    g->SetRowCount(3);
    for (int p = 0; p < int(Ids.size()); ++p) {
      g->SetCells(p, 0, QStringLiteral("H%1").arg(Ids[size_t(p)]));
      g->SetColWidths(p, 41 + 6 * Ids[size_t(p)]);
    }
    g->InitOrigColSizes();
    g->ColumnSize()->SetSynchWithGrid(true);
    return g;
  };
  const auto widths = [](TKitStringGrid& g) {
    QStringList out;
    for (int c = 0; c < g.ColCount(); ++c)
      out << g.Cells(g.RealColIndex(c), 0) + u':' + QString::number(g.ColWidths(c));
    return out.join(u' ').toStdString();
  };
  std::vector<int> ids;
  for (int c = 0; c < kFollowCols; ++c) ids.push_back(c);
  for (int hidden = 0; hidden < kFollowCols; ++hidden) {
    SCOPED_TRACE(testing::Message() << "column " << hidden << " hidden");
    TKitStringGrid* g = grid(ids);
    g->HideColumn(hidden);
    std::vector<int> rest = ids;
    rest.erase(rest.begin() + hidden);
    TKitStringGrid* twin = grid(rest);
    for (TKitStringGrid* each : {g, twin}) each->SetBounds(0, 0, 620, 200);
    vcltest::Pump();
    EXPECT_EQ(widths(*g), widths(*twin));
    // Shown again: as a grid that never hid it, resized once more.
    g->UnHideColumn(hidden);
    TKitStringGrid* whole = grid(ids);
    for (TKitStringGrid* each : {g, whole}) each->SetBounds(0, 0, 560, 200);
    vcltest::Pump();
    EXPECT_EQ(widths(*g), widths(*whole)) << "shown again";
    delete g;
    delete twin;
    delete whole;
  }
}

}  // namespace colsettingsfollowtest
