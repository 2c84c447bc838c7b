// The sort by keys against the sort that compares rows: the same random
// rows (numbers, decimals with separators, dates, times, texts in both
// cases and with accents, mini-HTML, blanks) sorted in every style, both
// directions, by one column with its cascade and by an index list, once
// without any hook (the keys) and once with a format hook that changes
// nothing (the rows). The two orders, and the exchanges that made them, must
// be the same.

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <algorithm>
#include <iterator>
#include <numeric>
#include <vector>

#include "grid/dataops/KitGridSortInternal.h"
#include "grid/model/KitGrid.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace {

// The process-wide format settings for one test's lifetime; the settings
// before it come back after, so the tests that follow see what they expect.
class TFormatScope {
 public:
  explicit TFormatScope(const QString& Locale) : FSaved(FormatSettings) {
    FormatSettings = TFormatSettings::Create(Locale);
  }
  ~TFormatScope() { FormatSettings = FSaved; }
  TFormatScope(const TFormatScope&) = delete;
  TFormatScope& operator=(const TFormatScope&) = delete;

 private:
  TFormatSettings FSaved;
};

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
std::unique_ptr<TKitStringGrid> RandomKeyGrid(int Rows, quint32 Seed) {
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
  const TFormatScope format(QStringLiteral("en-GB"));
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
    auto keys = RandomKeyGrid(rows, seed);
    auto plain = RandomKeyGrid(rows, seed);
    Configure(*keys, style, v);
    Configure(*plain, style, v);
    plain->OnGetFormat = [](TObject*, int, TSortStyle&, QString&, QString&) {};
    Sort(*keys, v);
    Sort(*plain, v);
    ASSERT_EQ(gridtest::ColumnTexts(*keys, 0), gridtest::ColumnTexts(*plain, 0))
        << "style " << int(style) << " variant " << n << " seed " << seed;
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

// Large sorts take their arrays from blocks kept from the sorts before,
// which still hold those sorts' numbers: every array must be written before
// it is read. Grids of 40,000 rows (arrays well past the size from which
// blocks are kept) are sorted one after another by keys and by the rows'
// own comparison; the orders must agree every time. The kept blocks go when
// a grid is destroyed.
TEST(GridSortKeysScratch, ReusedBlocksGiveTheRowsOrder) {
  const TFormatScope format(QStringLiteral("en-GB"));
  const struct {
    TSortStyle Style;
    TVariant Variant;
  } cases[] = {
      {ssAlphabetic, {false, sdAscending, false, blFirst, false}},
      {ssAlphaNoCase, {false, sdDescending, true, blLast, false}},
      {ssAlphabetic, {true, sdAscending, false, blFirst, false}},
      {ssAutomatic, {true, sdDescending, true, blFirst, true}},
      {ssNumeric, {false, sdAscending, true, blFirst, false}},
      {ssAlphabetic, {true, sdDescending, false, blLast, false}},
  };
  constexpr int kRows = 40000;
  int n = 0;
  for (const auto& c : cases) {
    const quint32 seed = 9100 + quint32(n);
    auto keys = RandomKeyGrid(kRows, seed);
    auto plain = RandomKeyGrid(kRows, seed);
    Configure(*keys, c.Style, c.Variant);
    Configure(*plain, c.Style, c.Variant);
    plain->OnGetFormat = [](TObject*, int, TSortStyle&, QString&, QString&) {};
    Sort(*keys, c.Variant);
    EXPECT_GT(kitgridsort::SortScratchCachedBytes(), size_t(0)) << "case " << n;
    Sort(*plain, c.Variant);
    ASSERT_EQ(gridtest::ColumnTexts(*keys, 0), gridtest::ColumnTexts(*plain, 0)) << "case " << n;
    EXPECT_EQ(keys->Swaps(), plain->Swaps()) << "case " << n;
    // The same grid sorted again, now the other way, from kept blocks.
    TVariant back = c.Variant;
    back.Direction = back.Direction == sdAscending ? sdDescending : sdAscending;
    Sort(*keys, back);
    Sort(*plain, back);
    ASSERT_EQ(gridtest::ColumnTexts(*keys, 0), gridtest::ColumnTexts(*plain, 0)) << "case " << n << " reversed";
    ++n;
  }
  {
    auto g = RandomKeyGrid(kRows, 1);
    g->Sort(1, sdAscending);
    EXPECT_GT(kitgridsort::SortScratchCachedBytes(), size_t(0));
  }
  EXPECT_EQ(kitgridsort::SortScratchCachedBytes(), size_t(0)) << "a destroyed grid gives the kept blocks back";
}

// Records, heights and the per-row flags travel with their rows on the key
// path as they do when rows are exchanged one pair at a time.
TEST(GridSortKeysRows, RowStateTravelsWithTheRow) {
  auto keys = RandomKeyGrid(300, 99);
  auto plain = RandomKeyGrid(300, 99);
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
  ASSERT_EQ(gridtest::ColumnTexts(*keys, 0), gridtest::ColumnTexts(*plain, 0));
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
    auto keys = RandomKeyGrid(200, 5);
    auto plain = RandomKeyGrid(200, 5);
    keys->MergeCells(c.Col, 10, 1, 3);
    plain->MergeCells(c.Col, 10, 1, 3);
    plain->OnGetFormat = [](TObject*, int, TSortStyle&, QString&, QString&) {};
    keys->ResetSortCounters();
    plain->ResetSortCounters();
    keys->Sort(1, c.Direction);
    plain->Sort(1, c.Direction);
    EXPECT_EQ(gridtest::ColumnTexts(*keys, 0), gridtest::ColumnTexts(*plain, 0)) << "merged column " << c.Col;
    EXPECT_EQ(keys->Swaps(), plain->Swaps()) << "merged column " << c.Col;
  }
}

// Texts where ranking by packed keys could part from comparing the texts:
// long texts alike far past the first 32 units (told apart at the end or by
// their length only), texts that are the start of others, NUL and units at
// the top of the range, a character outside the basic plane next to
// U+E000..U+FFFF, accents and case, digits, empty cells, numbers mixed with
// text, US and European dates, and every text several times (equal keys).
// The keys and the rows' own comparison must give the same order for every
// style, both directions, and by one column and by an index list.
TEST(GridSortKeysTexts, TrickyTextsSortAsTheRowsDo) {
  const TFormatScope format(QStringLiteral("en-GB"));
  const QString longBase = QStringLiteral("Boulangerie Dupont et Fils, rue de la Gare ");  // 43 units
  const QString texts[] = {
      QString(),
      u"a"_qs,
      u"A"_qs,
      u"ab"_qs,
      u"abcd"_qs,
      u"abcd "_qs,
      u"abcde"_qs,
      u"abcD"_qs,
      QString(u"ab\0c"_qs),
      QString(u"ab\0"_qs),
      QString(QChar(0xFFFF)) + u"x"_qs,
      QString(QChar(0xE000)),
      QString::fromUcs4(U"\U0001F600"),
      u"Éclair"_qs,
      u"eclair"_qs,
      u"Eclair"_qs,
      u"éclair"_qs,
      u"zèbre"_qs,
      u"Zebre"_qs,
      u"10"_qs,
      u"9"_qs,
      u"-3.5"_qs,
      u"1e3"_qs,
      u"a10"_qs,
      u"a9"_qs,
      u"x 2"_qs,
      u"12/03/2024"_qs,
      u"03/12/2024"_qs,
      u"31/12/1999"_qs,
      u"12/31/1999"_qs,
      longBase,
      longBase + u"1"_qs,
      longBase + u"2"_qs,
      longBase + u"10"_qs,
      longBase + u"A"_qs,
      longBase + u"a"_qs,
      longBase.left(32),
      longBase.left(33),
      longBase.left(31) + u"Z"_qs,
      longBase + QString(QChar(0)),
      longBase + longBase,
  };
  const int kinds = int(std::size(texts));
  const TSortStyle styles[] = {ssAutomatic,   ssAlphabetic,  ssAlphaCase,  ssAlphaNoCase,  ssAnsiAlphaCase,
                               ssAnsiAlphaNoCase, ssNumeric, ssShortDateEU, ssShortDateUS, ssNatural,
                               ssAlphaNumeric, ssAlphaNumericNoCase, ssHTML,       ssDate};
  const TVariant variants[] = {
      {false, sdAscending, false, blFirst, false},
      {false, sdDescending, true, blLast, false},
      {true, sdAscending, false, blFirst, true},
      {true, sdDescending, true, blFirst, false},
  };
  for (const TSortStyle style : styles) {
    int n = 0;
    for (const TVariant& v : variants) {
      // Every text three times in a shuffled order; column 2 ties often.
      QRandomGenerator rng(31 + quint32(style) * 7 + quint32(n));
      std::vector<int> pick;
      for (int k = 0; k < 3; ++k)
        for (int t = 0; t < kinds; ++t) pick.push_back(t);
      std::shuffle(pick.begin(), pick.end(), rng);
      const auto fill = [&](TKitStringGrid& g) {
        g.SetFixedCols(0);
        g.SetColCount(3);
        g.SetRowCount(int(pick.size()) + 1);
        g.SetFixedRows(1);
        for (size_t r = 0; r < pick.size(); ++r) {
          g.SetCells(0, int(r) + 1, QStringLiteral("row%1").arg(r + 1));
          g.SetCells(1, int(r) + 1, texts[pick[r]]);
          g.SetCells(2, int(r) + 1, texts[(pick[r] * 7) % kinds]);
        }
        Configure(g, style, v);
      };
      auto keys = NewGrid();
      auto plain = NewGrid();
      fill(*keys);
      fill(*plain);
      plain->OnGetFormat = [](TObject*, int, TSortStyle&, QString&, QString&) {};
      Sort(*keys, v);
      Sort(*plain, v);
      ASSERT_EQ(gridtest::ColumnTexts(*keys, 0), gridtest::ColumnTexts(*plain, 0))
          << "style " << int(style) << " variant " << n;
      EXPECT_EQ(keys->Swaps(), plain->Swaps()) << "style " << int(style) << " variant " << n;
      ++n;
    }
  }
}

// Columns large enough for every way the keys rank texts: one of few
// distinct texts (ranked through its distinct texts), others of many
// (ranked word by word, several words a round, ties past 32 units decided
// by the whole texts), with equal texts, empty cells, case variants,
// digits, accents, long texts alike at their start. An index list of two,
// three and five columns (keys combined in 32 bits, in 64 bits, and by
// their ranks) in both directions, with and without the blank rule, in the
// text styles and the automatic one. The key columns' texts must come out
// in the order a plain stable sort with the run-time's comparison gives,
// and the rows in the order (and with the exchanges) of the rows' own
// comparison.
namespace {

QString RandomName(QRandomGenerator& Rng) {
  static const QStringList firsts{u"Boulangerie"_qs, u"boulangerie"_qs, u"BOULANGERIE"_qs, u"Épicerie"_qs,
                                  u"epicerie"_qs,    u"Garage"_qs,      u"Café"_qs,        u"cafe"_qs,
                                  u"Zoé"_qs,         u"a"_qs,           u"A"_qs,           u"9"_qs};
  static const QStringList lasts{u"Dupont"_qs, u"dupont"_qs, u"Müller"_qs, u"Martin"_qs, u"MARTIN"_qs, u"Ødegaard"_qs};
  switch (Rng.bounded(12)) {
    case 0: return QString();
    case 1: return firsts[int(Rng.bounded(firsts.size()))];  // many equal texts
    case 2:                                                  // alike for more than 32 units
      return QStringLiteral("Etablissements Dupont et Fils, rue ") + QString::number(Rng.bounded(50));
    case 3: return QString::number(Rng.bounded(100000));
    default:
      return QStringLiteral("%1 %2 %3")
          .arg(firsts[int(Rng.bounded(firsts.size()))], lasts[int(Rng.bounded(lasts.size()))])
          .arg(Rng.bounded(100000));
  }
}

QString RandomTown(QRandomGenerator& Rng) {
  static const QStringList towns{QString(),     u"Ville-1"_qs, u"ville-1"_qs, u"VILLE-1"_qs, u"Ville-10"_qs,
                                 u"Ville-2"_qs, u"Évreux"_qs,  u"evreux"_qs,  u"Evreux"_qs,  u"Zurich"_qs,
                                 u"zürich"_qs,  u"10"_qs,      u"9"_qs,       u"a"_qs,       u"A"_qs};
  return towns[int(Rng.bounded(towns.size()))];
}

// Column 0 names the row; column 1 few distinct towns, columns 2 to 5
// many distinct names.
void FillReferenceGrid(TKitStringGrid& g, int Rows, quint32 Seed) {
  QRandomGenerator rng(Seed);
  g.SetFixedCols(0);
  g.SetColCount(6);
  g.SetRowCount(Rows + 1);
  g.SetFixedRows(1);
  for (int r = 1; r <= Rows; ++r) {
    g.SetCells(0, r, QStringLiteral("row%1").arg(r));
    g.SetCells(1, r, RandomTown(rng));
    for (int c = 2; c < 6; ++c) g.SetCells(c, r, RandomName(rng));
  }
}

}  // namespace

TEST(GridSortKeysReference, LargeColumnsSortAsAPlainComparison) {
  const TFormatScope format(QStringLiteral("en-GB"));
  constexpr int kRows = 12000;
  struct TCase {
    TSortStyle Style;
    bool IgnoreCase;
    std::vector<std::pair<int, bool>> Index;  // column, ascending
    bool IgnoreBlanks;
    TSortBlankPosition BlankPos;
  };
  const TCase cases[] = {
      {ssAlphabetic, false, {{1, true}, {2, false}}, false, blFirst},
      {ssAlphaNoCase, false, {{1, true}, {2, false}}, false, blFirst},
      {ssAutomatic, true, {{2, true}, {1, false}}, true, blLast},
      {ssAlphaCase, false, {{2, false}, {1, true}, {3, true}}, true, blFirst},
      {ssAlphaNoCase, false, {{1, false}, {2, true}, {3, false}, {4, true}, {5, false}}, false, blFirst},
      {ssAlphabetic, false, {{3, true}, {2, true}, {1, true}, {4, false}, {5, true}}, true, blLast},
  };
  int n = 0;
  for (const TCase& c : cases) {
    const quint32 seed = 5400 + quint32(n);
    auto keys = NewGrid();
    auto plain = NewGrid();
    for (TKitStringGrid* g : {keys.get(), plain.get()}) {
      FillReferenceGrid(*g, kRows, seed);
      TSortSettings* s = g->SortSettings();
      s->SetAutoFormat(c.Style == ssAutomatic);
      s->SetDefaultFormat(c.Style);
      s->SetIgnoreCase(c.IgnoreCase);
      s->SetIgnoreBlanks(c.IgnoreBlanks);
      s->SetBlankPos(c.BlankPos);
      g->SortIndexes()->Clear();
      for (const auto& [col, up] : c.Index) g->SortIndexes()->AddIndex(col, up);
      g->ResetSortCounters();
    }
    // The reference: the rows' key texts stably sorted by the run-time's
    // comparison of the style, each position's texts equal by it (the automatic style is compared with the
    // rows' own sort only: its columns mix numbers and texts, compared
    // pair by pair in the style of the first).
    const bool noCase = c.Style == ssAlphaNoCase;
    const auto compareTexts = [&](const QString& A, const QString& B) {
      if (c.IgnoreBlanks && A.isEmpty() != B.isEmpty()) return A.isEmpty() == (c.BlankPos == blFirst) ? -1 : 1;
      const int r = noCase ? CompareText(A, B) : CompareStr(A, B);
      return r < 0 ? -1 : (r > 0 ? 1 : 0);
    };
    std::vector<int> rows(kRows);
    std::iota(rows.begin(), rows.end(), 1);
    std::vector<QStringList> cells(6);
    for (int col = 0; col < 6; ++col) cells[size_t(col)] = gridtest::ColumnTexts(*keys, col);
    if (c.Style != ssAutomatic)
      std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        for (const auto& [col, up] : c.Index) {
          int r = compareTexts(cells[size_t(col)][a], cells[size_t(col)][b]);
          if (!up && !(c.IgnoreBlanks && cells[size_t(col)][a].isEmpty() != cells[size_t(col)][b].isEmpty())) r = -r;
          if (r != 0) return r < 0;
        }
        return false;
      });
    keys->QSortIndexed();
    plain->OnGetFormat = [](TObject*, int, TSortStyle&, QString&, QString&) {};
    plain->QSortIndexed();
    ASSERT_EQ(gridtest::ColumnTexts(*keys, 0), gridtest::ColumnTexts(*plain, 0)) << "case " << n;
    EXPECT_EQ(keys->Swaps(), plain->Swaps()) << "case " << n;
    if (c.Style != ssAutomatic) {
      int differ = 0;
      for (int p = 0; p < kRows; ++p)
        for (const auto& [col, up] : c.Index)
          if (compareTexts(keys->Cells(col, p + 1), cells[size_t(col)][rows[size_t(p)]]) != 0) ++differ;
      EXPECT_EQ(differ, 0) << "case " << n;
    }
    ++n;
  }
}

// The sort a header click makes: one column whose equal cells are ordered
// by each column to its right in turn. Columns of few distinct values (some
// rows alike in all of them) so that ties run deep into the cascade, blank
// cells, a column the sort ignores in the middle, and a column that mixes
// numbers and words (compared pair by pair in the automatic style). Both
// directions, with and without the blank rule. The rows must come out in
// the order (and with the exchanges) of the rows' own comparison, and for
// the text styles each position's texts must equal, by the style's
// comparison, those a plain stable sort by the same cascade puts there.
namespace {

// Column 0 names the row; columns 1 to 6 hold few distinct values; column
// 5 mixes numbers and words where Mixed is set.
void FillCascadeGrid(TKitStringGrid& g, int Rows, quint32 Seed, bool Mixed) {
  static const QStringList towns{QString(),    u"Ville-1"_qs, u"ville-1"_qs, u"Ville-2"_qs,
                                 u"Évreux"_qs, u"evreux"_qs,  u"Zurich"_qs,  u"zürich"_qs};
  static const QStringList words{
      QString(), u"a"_qs, u"A"_qs, u"b"_qs, u"Boulangerie Dupont"_qs, u"boulangerie dupont"_qs};
  QRandomGenerator rng(Seed);
  g.SetFixedCols(0);
  g.SetColCount(7);
  g.SetRowCount(Rows + 1);
  g.SetFixedRows(1);
  for (int r = 1; r <= Rows; ++r) {
    g.SetCells(0, r, QStringLiteral("row%1").arg(r));
    // One row in eight copies the row above in every column but the first.
    if (r > 1 && rng.bounded(8) == 0) {
      for (int c = 1; c < 7; ++c) g.SetCells(c, r, g.Cells(c, r - 1));
      continue;
    }
    g.SetCells(1, r, towns[int(rng.bounded(towns.size()))]);
    g.SetCells(2, r, words[int(rng.bounded(words.size()))]);
    g.SetCells(3, r, words[int(rng.bounded(words.size()))]);
    g.SetCells(4, r, towns[int(rng.bounded(towns.size()))]);
    g.SetCells(5, r,
               Mixed && rng.bounded(3) == 0 ? QString::number(rng.bounded(20)) : words[int(rng.bounded(words.size()))]);
    g.SetCells(6, r, QString::number(rng.bounded(4000)));
  }
}

}  // namespace

TEST(GridSortKeysReference, HeaderSortCascadesAsThePlainComparison) {
  const TFormatScope format(QStringLiteral("en-GB"));
  constexpr int kRows = 12000;
  struct TCase {
    TSortStyle Style;
    TSortDirection Direction;
    bool IgnoreBlanks;
    TSortBlankPosition BlankPos;
    int Ignored;  // a column the sort skips, -1 none
    bool Mixed;
  };
  const TCase cases[] = {
      {ssAlphabetic, sdAscending, false, blFirst, -1, false}, {ssAlphabetic, sdDescending, false, blFirst, -1, false},
      {ssAlphaNoCase, sdAscending, true, blLast, 3, false},   {ssAlphaNoCase, sdDescending, true, blFirst, -1, false},
      {ssAutomatic, sdAscending, false, blFirst, -1, true},   {ssAutomatic, sdDescending, true, blLast, 2, true},
      {ssAutomatic, sdAscending, true, blFirst, -1, false},
  };
  int n = 0;
  for (const TCase& c : cases) {
    const quint32 seed = 6100 + quint32(n);
    auto keys = NewGrid();
    auto plain = NewGrid();
    for (TKitStringGrid* g : {keys.get(), plain.get()}) {
      FillCascadeGrid(*g, kRows, seed, c.Mixed);
      TSortSettings* s = g->SortSettings();
      s->SetAutoFormat(c.Style == ssAutomatic);
      s->SetDefaultFormat(c.Style);
      s->SetIgnoreBlanks(c.IgnoreBlanks);
      s->SetBlankPos(c.BlankPos);
      if (c.Ignored >= 0) g->IgnoreColumns()->Add(c.Ignored);
      g->ResetSortCounters();
    }
    std::vector<QStringList> cells(7);
    for (int col = 0; col < 7; ++col) cells[size_t(col)] = gridtest::ColumnTexts(*keys, col);
    keys->Sort(1, c.Direction);
    plain->OnGetFormat = [](TObject*, int, TSortStyle&, QString&, QString&) {};
    plain->Sort(1, c.Direction);
    ASSERT_EQ(gridtest::ColumnTexts(*keys, 0), gridtest::ColumnTexts(*plain, 0)) << "case " << n;
    EXPECT_EQ(keys->Swaps(), plain->Swaps()) << "case " << n;
    if (c.Style != ssAutomatic) {
      // The cascade by the run-time's comparison, blanks to their end.
      const bool noCase = c.Style == ssAlphaNoCase;
      const auto compareCells = [&](int Col, int A, int B) {
        const QString& a = cells[size_t(Col)][A];
        const QString& b = cells[size_t(Col)][B];
        if (c.IgnoreBlanks && a.isEmpty() != b.isEmpty()) return a.isEmpty() == (c.BlankPos == blFirst) ? -1 : 1;
        const int r = noCase ? CompareText(a, b) : CompareStr(a, b);
        const int sign = r < 0 ? -1 : (r > 0 ? 1 : 0);
        return c.Direction == sdAscending ? sign : -sign;
      };
      std::vector<int> rows(kRows);
      std::iota(rows.begin(), rows.end(), 1);
      std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        for (int col = 1; col < 7; ++col) {
          if (col == c.Ignored) continue;
          const int r = compareCells(col, a, b);
          if (r != 0) return r < 0;
        }
        return false;
      });
      // Each position's texts equal, by the style's comparison, to those
      // the reference puts there.
      int differ = 0;
      for (int p = 0; p < kRows; ++p)
        for (int col = 1; col < 7; ++col) {
          if (col == c.Ignored) continue;
          const QString& got = keys->Cells(col, p + 1);
          const QString& want = cells[size_t(col)][rows[size_t(p)]];
          if (got.isEmpty() != want.isEmpty() || (noCase ? CompareText(got, want) : CompareStr(got, want)) != 0)
            ++differ;
        }
      EXPECT_EQ(differ, 0) << "case " << n;
    }
    ++n;
  }
}
