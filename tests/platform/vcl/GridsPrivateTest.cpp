// The grid's parts with rules of their own: the size-and-offset table of an
// axis, the current cell with its anchor, and the sparse cell store.

#include <gtest/gtest.h>

#include <malloc.h>

#include <map>
#include <memory>
#include <optional>
#include <numeric>
#include <random>
#include <tuple>

#include "platform/vcl/GridsPrivate.h"
#include "tests/support/TestSupport.h"

using namespace GridsDetail;
using testsupport::MessageOf;

namespace {

// An axis with the given sizes and line width.
TGridAxis MakeAxis(std::initializer_list<int> Sizes, int Line) {
  TGridAxis axis(10);
  axis.SetCount(int(Sizes.size()));
  axis.SetLineWidth(Line);
  int i = 0;
  for (int s : Sizes) axis.SetSize(i++, s);
  return axis;
}

}  // namespace

// --- the axis ------------------------------------------------------------------

TEST(GridAxis, OffsetsAndHitTestsFollowSizesLinesAndHiddenItems) {
  // Sizes 30, hidden, 0, 20, 40 with a line of 1: extents 31, 0, 1, 21, 41.
  const TGridAxis axis = MakeAxis({30, -1, 0, 20, 40}, 1);
  struct TOffset {
    int Index;
    int64_t Offset;
  };
  for (const TOffset& o : std::initializer_list<TOffset>{{0, 0}, {1, 31}, {2, 31}, {3, 32}, {4, 53}, {5, 94}}) {
    SCOPED_TRACE(o.Index);
    EXPECT_EQ(axis.Offset(o.Index), o.Offset);
  }
  EXPECT_EQ(axis.Total(), 94);
  EXPECT_EQ(axis.Extent(1), 0);
  EXPECT_TRUE(axis.IsHidden(1));
  EXPECT_FALSE(axis.IsHidden(2));
  struct THit {
    int64_t Pos;
    int Item;
  };
  const THit hits[] = {
      {-1, -1}, {0, 0},  {29, 0}, {30, 0},  // the line after a cell belongs to it
      {31, 2},                              // the hidden item is passed over; size 0 keeps its line
      {32, 3},  {52, 3}, {53, 4}, {93, 4}, {94, -1}, {1000, -1},
  };
  for (const THit& h : hits) {
    SCOPED_TRACE(h.Pos);
    EXPECT_EQ(axis.ItemAt(h.Pos), h.Item);
  }
  EXPECT_EQ(axis.Span(1, 4), 22);
  EXPECT_EQ(axis.Span(4, 1), 0);
}

TEST(GridAxis, OffsetsStayRightThroughResizesCountsLinesAndMoves) {
  TGridAxis axis(10);
  axis.SetCount(100);
  EXPECT_EQ(axis.Total(), 1000);
  axis.SetSize(50, 110);
  EXPECT_EQ(axis.Offset(51), 610);
  EXPECT_EQ(axis.ItemAt(609), 50);
  EXPECT_EQ(axis.ItemAt(610), 51);
  axis.SetLineWidth(2);
  EXPECT_EQ(axis.Offset(51), 610 + 51 * 2);
  axis.SetCount(120);  // new items take the default size
  EXPECT_EQ(axis.Size(119), 10);
  EXPECT_EQ(axis.Total(), 1100 + 20 * 10 + 120 * 2);
  axis.Move(50, 0);  // the wide item goes first
  EXPECT_EQ(axis.Size(0), 110);
  EXPECT_EQ(axis.Size(50), 10);
  EXPECT_EQ(axis.Offset(1), 112);
  axis.SetDefaultSize(5);  // every item takes it
  EXPECT_EQ(axis.Size(0), 5);
  EXPECT_EQ(axis.Total(), 120 * 7);
  axis.SetCount(3);
  EXPECT_EQ(axis.Total(), 21);
  // Against a plain sum after many random-ish changes.
  TGridAxis big(3);
  big.SetCount(1000);
  std::vector<int> sizes(1000, 3);
  for (int i = 0; i < 1000; ++i) {
    const int s = (i * 37) % 23 - 3;  // some hidden
    big.SetSize((i * 7) % 1000, s);
    sizes[size_t((i * 7) % 1000)] = s;
  }
  int64_t sum = 0;
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(big.Offset(i), sum) << i;
    if (sizes[size_t(i)] > 0) {
      ASSERT_EQ(big.ItemAt(sum), i) << i;
    }
    sum += std::max(sizes[size_t(i)], 0);
  }
}

TEST(GridAxis, BadIndexesAndCountsRaiseAndChangeNothing) {
  TGridAxis axis = MakeAxis({10, 20}, 0);
  EXPECT_EQ(MessageOf([&] { axis.Size(2); }), "EInvalidGridOperation: Grid index out of range");
  EXPECT_EQ(MessageOf([&] { axis.SetSize(-1, 5); }), "EInvalidGridOperation: Grid index out of range");
  EXPECT_EQ(MessageOf([&] { axis.Offset(3); }), "EInvalidGridOperation: Grid index out of range");
  EXPECT_EQ(MessageOf([&] { axis.Move(0, 2); }), "EInvalidGridOperation: Grid index out of range");
  EXPECT_EQ(MessageOf([&] { axis.SetCount(-1); }), "EInvalidGridOperation: Grid too large for operation");
  EXPECT_EQ(MessageOf([&] { axis.SetCount(TGridAxis::MaxCount + 1); }),
            "EInvalidGridOperation: Grid too large for operation");
  EXPECT_EQ(axis.Count(), 2);
  EXPECT_EQ(axis.Total(), 30);
  // Sizes are cut, not refused.
  axis.SetSize(0, 1000000);
  EXPECT_EQ(axis.Size(0), TGridAxis::MaxSize);
  axis.SetLineWidth(-4);
  EXPECT_EQ(axis.LineWidth(), 0);
}

// --- selection with its anchor ---------------------------------------------------

TEST(GridAnchorSelection, MovesExtendsNormalisesAndSelectsRows) {
  using TMode = TGridAnchorSelection::TMode;
  const TMode range{true, false, false, 6, 1};
  const TMode single{false, false, false, 6, 1};
  const TMode rows{true, true, false, 6, 1};
  const TMode editing{true, false, true, 6, 1};
  struct TCase {
    const char* Name;
    std::function<void(TGridAnchorSelection&)> Steps;
    TGridCoord Current, Anchor;
    TGridRect Selection;
  };
  const TCase cases[] = {
      {"move with anchor", [&](auto& s) { s.MoveCurrent({3, 2}, true, range); }, {3, 2}, {3, 2}, {3, 2, 3, 2}},
      {"extend keeps the anchor",
       [&](auto& s) {
         s.MoveCurrent({3, 2}, true, range);
         s.MoveCurrent({1, 5}, false, range);
       },
       {1, 5}, {3, 2}, {1, 2, 3, 5}},
      {"no range select: the anchor follows",
       [&](auto& s) {
         s.MoveCurrent({3, 2}, true, single);
         s.MoveCurrent({1, 5}, false, single);
       },
       {1, 5}, {1, 5}, {1, 5, 1, 5}},
      {"anchor drag",
       [&](auto& s) {
         s.MoveCurrent({4, 4}, true, range);
         EXPECT_TRUE(s.MoveAnchor({2, 1}, range));
       },
       {4, 4}, {2, 1}, {2, 1, 4, 4}},
      {"anchor drag while editing moves the current cell",
       [&](auto& s) {
         s.MoveCurrent({4, 4}, true, editing);
         EXPECT_FALSE(s.MoveAnchor({2, 1}, editing));
       },
       {2, 1}, {2, 1}, {2, 1, 2, 1}},
      {"row select spans the row",
       [&](auto& s) { s.MoveCurrent({3, 2}, true, rows); }, {1, 2}, {5, 2}, {1, 2, 5, 2}},
      {"row select range",
       [&](auto& s) {
         s.MoveCurrent({3, 2}, true, rows);
         s.MoveCurrent({4, 6}, false, rows);
       },
       {1, 6}, {5, 2}, {1, 2, 5, 6}},
      {"set normalises",
       [&](auto& s) { s.Set(TGridRect{4, 5, 2, 1}); }, {4, 5}, {2, 1}, {2, 1, 4, 5}},
      {"column moved past both ends",
       [&](auto& s) {
         s.Set(TGridRect{2, 1, 4, 3});
         s.AdjustForMove(true, 2, 5);  // the anchor's column goes to 5, 3..5 close up
       },
       {3, 3}, {5, 1}, {3, 1, 5, 3}},
      {"row moved in front",
       [&](auto& s) {
         s.Set(TGridRect{2, 1, 4, 3});
         s.AdjustForMove(false, 4, 1);
       },
       {4, 4}, {2, 2}, {2, 2, 4, 4}},
      {"clamp into a smaller grid",
       [&](auto& s) {
         s.Set(TGridRect{1, 1, 9, 9});
         s.Clamp(4, 3);
       },
       {3, 2}, {1, 1}, {1, 1, 3, 2}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TGridAnchorSelection s;
    s.Reset({1, 1}, range);
    c.Steps(s);
    EXPECT_EQ(s.Current(), c.Current);
    EXPECT_EQ(s.Anchor(), c.Anchor);
    EXPECT_EQ(s.Selection(), c.Selection);
  }
  EXPECT_EQ(MoveAdjust(7, 2, 5), 7);
  EXPECT_EQ(MoveAdjust(0, 2, 5), 0);
}

// --- the sparse store -------------------------------------------------------------

TEST(GridCellStore, CellsFarBeyondAnyCountAreAddressableAndSparse) {
  TGridCellStore store;
  TObject marker;
  EXPECT_EQ(store.Text(5000, 100000), QString());
  EXPECT_EQ(store.Object(5000, 100000), nullptr);
  EXPECT_EQ(store.RowSpan(), 0);  // reading allocates nothing
  store.SetText(3, 2, QStringLiteral("x"));
  store.SetText(0, 500, QString());  // empty text in an empty cell: nothing
  store.SetObject(7, 600, nullptr);
  EXPECT_EQ(store.RowSpan(), 3);
  store.SetCell(TGridCellStore::MaxCols - 1, TGridCellStore::MaxRows - 1, QStringLiteral("far"), &marker);
  EXPECT_EQ(store.Text(TGridCellStore::MaxCols - 1, TGridCellStore::MaxRows - 1), QStringLiteral("far"));
  EXPECT_EQ(store.Object(TGridCellStore::MaxCols - 1, TGridCellStore::MaxRows - 1), &marker);
  // The object slot keeps its object whatever the text does.
  store.SetText(TGridCellStore::MaxCols - 1, TGridCellStore::MaxRows - 1, QString());
  EXPECT_TRUE(store.Assigned(TGridCellStore::MaxCols - 1, TGridCellStore::MaxRows - 1));
  std::vector<std::pair<int, int>> found;
  store.ForEachObject([&](int c, int r, TObject* o) {
    EXPECT_EQ(o, &marker);
    found.push_back({c, r});
  });
  EXPECT_EQ(found, (std::vector<std::pair<int, int>>{{TGridCellStore::MaxCols - 1, TGridCellStore::MaxRows - 1}}));
  store.Clear();
}

TEST(GridCellStore, MovesRotateRowsAndColumnsAndClearsEmpty) {
  TGridCellStore store;
  auto fill = [&] {
    store.Clear();
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 3; ++c) store.SetText(c, r, QStringLiteral("%1%2").arg(QChar(u'a' + c)).arg(r));
  };
  auto row = [&](int r) {
    QString s;
    for (int c = 0; c < 4; ++c) s += store.Text(c, r).isEmpty() ? QStringLiteral("-") : store.Text(c, r);
    return s;
  };
  fill();
  store.MoveRow(0, 2);
  EXPECT_EQ(row(0), "a1b1c1-");
  EXPECT_EQ(row(1), "a2b2c2-");
  EXPECT_EQ(row(2), "a0b0c0-");
  EXPECT_EQ(row(3), "a3b3c3-");
  store.MoveRow(3, 0);
  EXPECT_EQ(row(0), "a3b3c3-");
  EXPECT_EQ(row(1), "a1b1c1-");
  fill();
  store.MoveColumn(0, 3);  // into a column nothing was written to
  EXPECT_EQ(row(0), "b0c0-a0");
  store.MoveColumn(3, 1);
  EXPECT_EQ(row(2), "b2a2c2-");
  // Moving rows no one wrote moves nothing.
  store.MoveRow(100, 200);
  EXPECT_EQ(store.RowSpan(), 4);
  // A row moved far beyond the written ones stays addressable there.
  store.MoveRow(1, 1000);
  EXPECT_EQ(row(1000), "b1a1c1-");
  EXPECT_EQ(row(1), "b2a2c2-");
  store.ClearColumn(1);
  EXPECT_EQ(row(0), "b0-c0-");
  store.ClearRow(0);
  EXPECT_EQ(row(0), "----");
}

TEST(GridCellStore, BadIndexesRaiseTheListErrorAndTouchNothing) {
  TGridCellStore store;
  store.SetText(1, 1, QStringLiteral("keep"));
  struct TCase {
    const char* Name;
    std::function<void()> Call;
    const char* Message;
  };
  const TCase cases[] = {
      {"negative column read", [&] { store.Text(-1, 0); }, "EStringListError: List index out of bounds (-1)"},
      {"negative row write", [&] { store.SetText(0, -7, QStringLiteral("x")); },
       "EStringListError: List index out of bounds (-7)"},
      {"column beyond the store", [&] { store.SetObject(TGridCellStore::MaxCols, 0, nullptr); },
       "EStringListError: List index out of bounds (65536)"},
      {"row beyond the store", [&] { store.Object(0, TGridCellStore::MaxRows); },
       "EStringListError: List index out of bounds (16777216)"},
      {"move from a bad row", [&] { store.MoveRow(-1, 1); }, "EStringListError: List index out of bounds (-1)"},
      {"move to a bad column", [&] { store.MoveColumn(1, -3); }, "EStringListError: List index out of bounds (-3)"},
      {"clear a bad row", [&] { store.ClearRow(-2); }, "EStringListError: List index out of bounds (-2)"},
      {"a reordering naming a row outside it", [&] { store.PermuteRows(0, {0, 5}); },
       "EStringListError: List index out of bounds (5)"},
      {"a reordering naming a row twice", [&] { store.PermuteRows(0, {1, 1}); },
       "EStringListError: List index out of bounds (1)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(MessageOf(c.Call), QString::fromLatin1(c.Message));
  }
  EXPECT_EQ(store.Text(1, 1), QStringLiteral("keep"));
  EXPECT_EQ(store.RowSpan(), 2);
}

// The packed rows against a plain reference: every cell a text and an object,
// a tag per row, under random writes, moves, exchanges, clears and rows taken
// out and put back. Texts of every length, empty ones among them, so that a
// write shifts the texts after it both ways. Strings read along the way share
// their row's block; they are kept (some changed by their holder) and checked
// unchanged after every later step and after the store is gone.
TEST(GridCellStore, PackedRowsKeepEveryCellThroughRandomOperations) {
  constexpr int kCols = 9;
  constexpr int kRows = 12;
  struct TRefCell {
    QString Text;
    TObject* Object = nullptr;
  };
  struct TRefRow {
    std::vector<TRefCell> Cells = std::vector<TRefCell>(kCols);
    std::optional<QString> Tag;
  };
  std::vector<TRefRow> ref(kRows);
  TObject objects[3];
  auto owned = std::make_unique<TGridCellStore>();
  TGridCellStore& store = *owned;
  std::mt19937 rng(20261212);
  // A string read from the store and what it read then.
  struct TKept {
    QString Read;
    QString Expected;
  };
  std::vector<TKept> kept;
  auto checkKept = [&](int step) {
    for (size_t k = 0; k < kept.size(); ++k) {
      const QString& read = kept[k].Read;
      ASSERT_EQ(read, kept[k].Expected) << "step " << step << " kept " << k;
      // Terminated where it ends, as a string's units are.
      ASSERT_EQ(read.utf16()[read.size()], u'\0') << "step " << step << " kept " << k;
    }
  };
  auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
  auto text = [&] {
    const int len = pick(4) == 0 ? 0 : pick(3) == 0 ? 40 + pick(200) : 1 + pick(12);
    QString t;
    for (int i = 0; i < len; ++i) t += QChar(u'a' + pick(26));
    return t;
  };
  auto check = [&](int step) {
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        ASSERT_EQ(store.Text(c, r), ref[size_t(r)].Cells[size_t(c)].Text) << "step " << step << " cell " << c << "," << r;
        ASSERT_EQ(store.TextView(c, r), ref[size_t(r)].Cells[size_t(c)].Text) << "step " << step;
        ASSERT_EQ(store.Object(c, r), ref[size_t(r)].Cells[size_t(c)].Object) << "step " << step;
      }
    std::vector<std::tuple<int, int, TObject*>> seen;
    store.ForEachObject([&](int c, int r, TObject* o) { seen.emplace_back(c, r, o); });
    std::vector<std::tuple<int, int, TObject*>> expected;
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c)
        if (TObject* o = ref[size_t(r)].Cells[size_t(c)].Object) expected.emplace_back(c, r, o);
    ASSERT_EQ(seen, expected) << "step " << step;
    checkKept(step);
  };
  std::vector<std::pair<TGridCellStore::TRow, TRefRow>> outside;
  for (int step = 0; step < 6000; ++step) {
    const int r = pick(kRows), c = pick(kCols);
    switch (pick(10)) {
      case 0:
      case 1:
      case 2: {
        const QString t = text();
        store.SetText(c, r, t);
        ref[size_t(r)].Cells[size_t(c)].Text = t;
        break;
      }
      case 3: {
        TObject* o = pick(3) == 0 ? nullptr : &objects[pick(3)];
        store.SetObject(c, r, o);
        ref[size_t(r)].Cells[size_t(c)].Object = o;
        break;
      }
      case 4: {
        const int to = pick(kCols);
        store.MoveColumn(c, to);
        for (TRefRow& row : ref) {
          TRefCell moved = row.Cells[size_t(c)];
          row.Cells.erase(row.Cells.begin() + c);
          row.Cells.insert(row.Cells.begin() + to, moved);
        }
        break;
      }
      case 5: {
        const int to = pick(kRows);
        store.MoveRow(r, to);
        TRefRow moved = ref[size_t(r)];
        ref.erase(ref.begin() + r);
        ref.insert(ref.begin() + to, moved);
        break;
      }
      case 6: {
        if (pick(2) == 0) {
          const int other = pick(kRows);
          store.ExchangeRows(r, other);
          std::swap(ref[size_t(r)], ref[size_t(other)]);
        } else {
          // A sort's reordering of the rows r..last (tags go with the rows).
          const int last = r + pick(kRows - r);
          std::vector<int> perm(size_t(last - r + 1));
          std::iota(perm.begin(), perm.end(), r);
          std::shuffle(perm.begin(), perm.end(), rng);
          store.PermuteRows(r, perm);
          const std::vector<TRefRow> before = ref;
          for (size_t p = 0; p < perm.size(); ++p) ref[size_t(r) + p] = before[size_t(perm[p])];
        }
        break;
      }
      case 7:
        if (pick(2) == 0) {
          store.ClearRow(r);
          ref[size_t(r)] = TRefRow{};
        } else {
          store.ClearColumn(c);
          for (TRefRow& row : ref) row.Cells[size_t(c)] = TRefCell{};
        }
        break;
      case 8:
        if (outside.empty() || pick(2) == 0) {
          outside.emplace_back(store.TakeRow(r), ref[size_t(r)]);
          ref[size_t(r)] = TRefRow{};
        } else {
          store.PutRow(r, std::move(outside.back().first));
          ref[size_t(r)] = outside.back().second;
          outside.pop_back();
        }
        break;
      default:
        if (pick(2) == 0) {
          const QString tag = text();
          store.SetRowTag(r, tag);
          ref[size_t(r)].Tag = tag;
        } else {
          ASSERT_EQ(store.TakeRowTag(r), ref[size_t(r)].Tag) << "step " << step;
          ref[size_t(r)].Tag.reset();
        }
        break;
    }
    // Read a cell or two and keep what was read (shared with the row's
    // block); now and then a holder changes its string, now and then one
    // is let go.
    for (int n = pick(3); n > 0; --n) {
      const int kc = pick(kCols), kr = pick(kRows);
      QString read = store.Text(kc, kr);
      const QString& expected = ref[size_t(kr)].Cells[size_t(kc)].Text;
      ASSERT_EQ(read, expected) << "step " << step;
      if (!read.isEmpty()) {
        // The text is handed out in place, not copied.
        ASSERT_EQ(read.constData(), reinterpret_cast<const QChar*>(store.TextView(kc, kr).utf16())) << "step " << step;
      }
      TKept k{read, expected};
      switch (pick(4)) {
        case 0:
          k.Read += QStringLiteral("++");
          k.Expected += QStringLiteral("++");
          break;
        case 1:
          if (!k.Read.isEmpty()) {
            k.Read[0] = QChar(u'#');
            k.Expected[0] = QChar(u'#');
          }
          break;
        default:
          break;
      }
      kept.push_back(std::move(k));
    }
    if (kept.size() > 40) kept.erase(kept.begin() + pick(int(kept.size())));
    check(step);
    if (HasFatalFailure()) return;
  }
  for (int r = 0; r < kRows; ++r) EXPECT_EQ(store.TakeRowTag(r), ref[size_t(r)].Tag);
  // The strings read outlive the store and the rows taken out of it.
  outside.clear();
  owned.reset();
  checkKept(-1);
}

// A read hands out a string that shares the row's block; writing into the
// row afterwards copies the block, and whatever the holder does to its
// string stays its own.
TEST(GridCellStore, ATextReadSharesItsRowAndNeverChangesAfterward) {
  auto store = std::make_unique<TGridCellStore>();
  store->SetText(0, 1, u"alpha");
  store->SetText(1, 1, u"beta");
  store->SetText(2, 1, u"gamma");
  const QString alpha = store->Text(0, 1);
  const QString beta = store->Text(1, 1);
  // In place, not a copy: both point into the row's units.
  EXPECT_EQ(alpha.constData(), reinterpret_cast<const QChar*>(store->TextView(0, 1).utf16()));
  EXPECT_EQ(beta.constData(), reinterpret_cast<const QChar*>(store->TextView(1, 1).utf16()));
  EXPECT_EQ(alpha.utf16()[alpha.size()], u'\0');

  // A longer text before them, a column moved, a row cleared: the strings
  // read keep what they read; the row reads its new texts.
  store->SetText(0, 1, u"a much longer first text");
  EXPECT_EQ(alpha, QStringLiteral("alpha"));
  EXPECT_EQ(beta, QStringLiteral("beta"));
  EXPECT_EQ(store->Text(1, 1), QStringLiteral("beta"));
  const QString gamma = store->Text(2, 1);
  store->MoveColumn(2, 0);
  EXPECT_EQ(gamma, QStringLiteral("gamma"));
  EXPECT_EQ(store->Text(0, 1), QStringLiteral("gamma"));
  const QString first = store->Text(1, 1);
  store->ClearRow(1);
  EXPECT_EQ(first, QStringLiteral("a much longer first text"));
  EXPECT_EQ(store->Text(1, 1), QString());

  // The holder appends to its string, prepends, changes a character: the
  // row it came from is untouched.
  store->SetText(0, 2, u"one");
  store->SetText(1, 2, u"two");
  QString one = store->Text(0, 2);
  one += QStringLiteral(" more");
  EXPECT_EQ(store->Text(0, 2), QStringLiteral("one"));
  EXPECT_EQ(store->Text(1, 2), QStringLiteral("two"));
  QString two = store->Text(1, 2);
  two.prepend(u'>');
  two[1] = QChar(u'T');
  EXPECT_EQ(two, QStringLiteral(">Two"));
  EXPECT_EQ(store->Text(1, 2), QStringLiteral("two"));
  EXPECT_EQ(store->Text(0, 2), QStringLiteral("one"));

  // Strings outlive the store; one that is then its block's only holder
  // may grow in place without harm.
  QString last = store->Text(1, 2);
  store.reset();
  EXPECT_EQ(last, QStringLiteral("two"));
  EXPECT_EQ(one, QStringLiteral("one more"));
  last += QStringLiteral(" and three");
  EXPECT_EQ(last, QStringLiteral("two and three"));
  EXPECT_EQ(alpha, QStringLiteral("alpha"));
}

TEST(GridCellStore, ATakenRowMovesOutWholeAndBackWithoutACopy) {
  TGridCellStore store;
  TObject marker;
  store.SetCell(0, 3, u"alpha", &marker);
  store.SetText(2, 3, u"gamma");
  store.SetRowTag(3, QStringLiteral("kept"));
  const char16_t* units = store.TextView(0, 3).utf16();

  TGridCellStore::TRow row = store.TakeRow(3);
  // The slot is left empty and the row carries its own block along.
  EXPECT_EQ(store.RowCells(3), nullptr);
  EXPECT_FALSE(store.Assigned(0, 3));
  EXPECT_FALSE(row.Empty());
  EXPECT_EQ(row.Text(0), QStringLiteral("alpha"));
  EXPECT_EQ(row.ObjectAt(0), &marker);
  EXPECT_EQ(row.Text(2), QStringLiteral("gamma"));
  EXPECT_EQ(row.TextAt(0).utf16(), units);

  // Rows that hold nothing, written or not, come out empty and the store
  // does not grow for them.
  const int span = store.RowSpan();
  EXPECT_TRUE(store.TakeRow(1).Empty());
  EXPECT_TRUE(store.TakeRow(span + 100).Empty());
  EXPECT_EQ(store.RowSpan(), span);

  store.SetText(1, 5, u"dropped");
  store.PutRow(5, std::move(row));
  EXPECT_TRUE(row.Empty());  // NOLINT(bugprone-use-after-move): a moved row is empty
  EXPECT_EQ(store.Text(0, 5), QStringLiteral("alpha"));
  EXPECT_EQ(store.Text(1, 5), QString());
  EXPECT_EQ(store.Object(0, 5), &marker);
  EXPECT_EQ(store.TextView(0, 5).utf16(), units);
  EXPECT_EQ(store.TakeRowTag(5), QStringLiteral("kept"));

  // An empty row put back empties the row it goes to.
  store.PutRow(5, TGridCellStore::TRow());
  EXPECT_EQ(store.RowCells(5), nullptr);
  EXPECT_EQ(store.Text(0, 5), QString());
}

TEST(GridCellStore, ARowTakesAboutItsTextsAndAFewBytesACell) {
  // A hundred rows of twelve 14-unit texts: 336 bytes of units a row. The
  // store holds them in about that plus six bytes a cell (an end offset and
  // the text's '\0') and a block head, where a string object per cell took
  // 88 bytes a cell.
  TGridCellStore store;
  store.SetRowHint(12);
  const size_t before = mallinfo2().uordblks;
  for (int r = 0; r < 100; ++r)
    for (int c = 0; c < 12; ++c) store.SetText(c, r, QStringLiteral("%1").arg(r * 12 + c, 14, 10, QChar(u'0')));
  const size_t held = mallinfo2().uordblks - before;
  EXPECT_LT(held, size_t(100) * (336 + 12 * 4 + 16 + 64 + 40)) << held;
  EXPECT_EQ(store.Text(11, 99), QStringLiteral("00000000001199"));
}
