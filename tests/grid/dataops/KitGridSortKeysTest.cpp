// The sort by keys against the sort that compares rows: the same random
// rows (numbers, decimals with separators, dates, times, texts in both
// cases and with accents, mini-HTML, blanks) sorted in every style, both
// directions, by one column with its cascade and by an index list, once
// without any hook (the keys) and once with a format hook that changes
// nothing (the rows). The two orders, and the exchanges that made them, must
// be the same.

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "grid/model/KitGrid.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace {

QString RandomValue(QRandomGenerator& Rng) {
  static const QStringList words{u"alpha"_qs, u"Alpha"_qs, u"ALPHA"_qs, u"beta"_qs, u"Éclair"_qs,      u"eclair"_qs,
                                 u"zeta"_qs,  u"a10"_qs,   u"a9"_qs,    u"A9"_qs,   u"<b>bold</b>"_qs, u"x y"_qs};
  switch (Rng.bounded(11)) {
    case 0: return QString();
    case 1: return QString::number(int(Rng.bounded(200)) - 100);
    case 2: return QString::number(Rng.bounded(10000) / 100.0, 'f', 2);
    case 3: return QStringLiteral("%1,%2").arg(Rng.bounded(1, 99)).arg(Rng.bounded(100, 999));
    case 4:
      return QStringLiteral("%1/%2/20%3")
          .arg(Rng.bounded(1, 28), 2, 10, QChar(u'0'))
          .arg(Rng.bounded(1, 12), 2, 10, QChar(u'0'))
          .arg(Rng.bounded(10, 30));
    case 5:
      return QStringLiteral("%1:%2")
          .arg(Rng.bounded(0, 23), 2, 10, QChar(u'0'))
          .arg(Rng.bounded(0, 59), 2, 10, QChar(u'0'));
    case 6:
      return QStringLiteral("%1/%2/2020 %3:15:00")
          .arg(Rng.bounded(1, 28), 2, 10, QChar(u'0'))
          .arg(Rng.bounded(1, 12), 2, 10, QChar(u'0'))
          .arg(Rng.bounded(0, 23), 2, 10, QChar(u'0'));
    case 7: return QStringLiteral("$%1").arg(Rng.bounded(0, 500));
    case 8: return QStringLiteral("%1e%2").arg(Rng.bounded(1, 9)).arg(Rng.bounded(0, 3));
    default: return words[int(Rng.bounded(words.size()))];
  }
}

// Column 0 names the row; columns 1 and 2 hold random values (column 2
// with few distinct ones, so that ties cascade).
std::unique_ptr<TKitStringGrid> RandomGrid(int Rows, quint32 Seed) {
  QRandomGenerator rng(Seed);
  auto g = NewGrid();
  g->SetFixedCols(0);
  g->SetColCount(3);
  g->SetRowCount(Rows + 1);
  g->SetFixedRows(1);
  for (int r = 1; r <= Rows; ++r) {
    g->SetCells(0, r, QStringLiteral("row%1").arg(r));
    g->SetCells(1, r, RandomValue(rng));
    g->SetCells(2, r, rng.bounded(4) == 0 ? QString() : QString::number(rng.bounded(5)));
  }
  return g;
}

QStringList Names(TKitStringGrid& g) {
  QStringList out;
  for (int r = 0; r < g.RowCount(); ++r) out << g.Cells(0, r);
  return out;
}

struct TVariant {
  bool Indexed;
  TSortDirection Direction;
  bool IgnoreBlanks;
  TSortBlankPosition BlankPos;
  bool IgnoreCase;
};

void Configure(TKitStringGrid& g, TSortStyle Style, const TVariant& v) {
  TSortSettings* s = g.SortSettings();
  s->SetAutoFormat(Style == ssAutomatic);
  s->SetDefaultFormat(Style);
  s->SetIgnoreBlanks(v.IgnoreBlanks);
  s->SetBlankPos(v.BlankPos);
  s->SetIgnoreCase(v.IgnoreCase && Style == ssAutomatic);
}

void Sort(TKitStringGrid& g, const TVariant& v) {
  g.ResetSortCounters();
  if (v.Indexed) {
    g.SortIndexes()->Clear();
    g.SortIndexes()->AddIndex(1, v.Direction == sdAscending);
    g.SortIndexes()->AddIndex(2, v.Direction != sdAscending);
    g.QSortIndexed();
  } else {
    g.Sort(1, v.Direction);
  }
}

}  // namespace

class GridSortKeys : public ::testing::TestWithParam<TSortStyle> {};

TEST_P(GridSortKeys, KeysAndRowsGiveTheSameOrder) {
  FormatSettings = TFormatSettings::Create(QStringLiteral("en-GB"));
  const TSortStyle style = GetParam();
  const TVariant variants[] = {
      {false, sdAscending, false, blFirst, false}, {false, sdDescending, false, blFirst, false},
      {true, sdAscending, false, blFirst, false},  {false, sdAscending, true, blLast, true},
      {false, sdDescending, true, blFirst, false}, {true, sdDescending, true, blLast, false},
  };
  int n = 0;
  for (const TVariant& v : variants) {
    // The two directions of the single-column sort over 10,000 rows, the
    // other settings over 2,000.
    const int rows = n < 2 ? 10000 : 2000;
    const quint32 seed = 7001 + quint32(style) * 10 + quint32(n);
    auto keys = RandomGrid(rows, seed);
    auto plain = RandomGrid(rows, seed);
    Configure(*keys, style, v);
    Configure(*plain, style, v);
    plain->OnGetFormat = [](TObject*, int, TSortStyle&, QString&, QString&) {};
    Sort(*keys, v);
    Sort(*plain, v);
    ASSERT_EQ(Names(*keys), Names(*plain)) << "style " << int(style) << " variant " << n << " seed " << seed;
    EXPECT_EQ(keys->Swaps(), plain->Swaps()) << "style " << int(style) << " variant " << n;
    EXPECT_EQ(keys->UpdateCount(), 0);
    ++n;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryStyle, GridSortKeys,
                         ::testing::Values(ssAutomatic, ssAlphabetic, ssNumeric, ssDate, ssAlphaNoCase, ssAlphaCase,
                                           ssShortDateEU, ssShortDateUS, ssCustom, ssFinancial, ssAnsiAlphaCase,
                                           ssAnsiAlphaNoCase, ssRaw, ssHTML, ssImages, ssCheckBox, ssDateTime, ssTime,
                                           ssAlphaNumeric, ssAlphaNumericNoCase, ssNatural, ssVarDate));

// Records, heights and the per-row flags travel with their rows on the key
// path as they do when rows are exchanged one pair at a time.
TEST(GridSortKeysRows, RowStateTravelsWithTheRow) {
  auto keys = RandomGrid(300, 99);
  auto plain = RandomGrid(300, 99);
  for (TKitStringGrid* g : {keys.get(), plain.get()}) {
    g->ShowModified()->SetEnabled(true);
    for (int r = 1; r <= 300; r += 7) {
      g->SetColors(0, r, 0x10000 + r);
      g->SetRowHeights(r, 18 + r % 9);
      g->SetRowModified(r, true);
      g->SetRowEnabled(r, r % 2 == 0);
    }
    g->SetRow(150);
    g->Navigation()->SetMoveRowOnSort(true);
  }
  plain->OnGetFormat = [](TObject*, int, TSortStyle&, QString&, QString&) {};
  keys->Sort(1, sdAscending);
  plain->Sort(1, sdAscending);
  ASSERT_EQ(Names(*keys), Names(*plain));
  for (int r = 0; r <= 300; ++r) {
    EXPECT_EQ(keys->Colors(0, r), plain->Colors(0, r)) << r;
    EXPECT_EQ(keys->RowHeights(r), plain->RowHeights(r)) << r;
    EXPECT_EQ(keys->RowModified(r), plain->RowModified(r)) << r;
    EXPECT_EQ(keys->RowEnabled(r), plain->RowEnabled(r)) << r;
    EXPECT_EQ(keys->SortedRowMap()->Items(r), plain->SortedRowMap()->Items(r)) << r;
  }
  EXPECT_EQ(keys->Row(), plain->Row());
  EXPECT_EQ(keys->Cells(0, keys->Row()), u"row150"_qs) << "the current row travelled with its content";
  keys->QUnSort();
  for (int r = 1; r <= 300; ++r) EXPECT_EQ(keys->Cells(0, r), QStringLiteral("row%1").arg(r));
}

// A merged area in a compared column sends the sort to the rows (the
// covered cells read their base cell's text); the order is the rows'. In
// the cascade column the area is met only when a tie first reads it, after
// the keys began: the rows' sort then starts from the untouched grid.
TEST(GridSortKeysRows, MergedCellsSortAsRows) {
  const struct {
    int Col;
    TSortDirection Direction;
  } cases[] = {{1, sdDescending}, {1, sdAscending}, {2, sdAscending}, {2, sdDescending}};
  for (const auto& c : cases) {
    auto keys = RandomGrid(200, 5);
    auto plain = RandomGrid(200, 5);
    keys->MergeCells(c.Col, 10, 1, 3);
    plain->MergeCells(c.Col, 10, 1, 3);
    plain->OnGetFormat = [](TObject*, int, TSortStyle&, QString&, QString&) {};
    keys->ResetSortCounters();
    plain->ResetSortCounters();
    keys->Sort(1, c.Direction);
    plain->Sort(1, c.Direction);
    EXPECT_EQ(Names(*keys), Names(*plain)) << "merged column " << c.Col;
    EXPECT_EQ(keys->Swaps(), plain->Swaps()) << "merged column " << c.Col;
  }
}
