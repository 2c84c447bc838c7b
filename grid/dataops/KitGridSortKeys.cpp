// Sorting by keys: when no hook takes part in comparing (no compare,
// format or display-text event, no merged cell in a compared column, rows
// exchanged whole), the texts a sort compares are the rows' stored texts,
// read once. From them each row gets its keys once per sort: the automatic
// style's classification of the text, the numbers and dates the styles
// compare, and ranks of the texts (equal texts equal ranks, in the order the
// style compares them). The grid's partition sort then runs, step for step,
// over key records instead of rows: every comparison gives the answer the
// rows' own comparison would give, so the order is the same to the last
// tie. The rows finally take their places in one pass.
//
// A column whose every pair compares in one style (a fixed style, or an
// automatic one over texts that are all numbers or all plain text) orders
// its rows by a single integer; an indexed sort over such columns orders
// them by one composite rank, and the partition compares two integers. Any
// other column is compared pair by pair from the keys, as the rows' own
// comparison picks the style per pair.

#include <QHash>
#include <QStringView>
#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <numeric>
#include <vector>

#include "grid/dataops/KitGridRowOpsSupport.h"
#include "grid/dataops/KitGridSortInternal.h"
#include "grid/model/KitGrid.h"

using namespace kitgridsort;

// ---------------------------------------------------------------------------
// Scratch blocks kept between the arrays of a sort and from sort to sort

namespace {

// Arrays below this size come from the heap as usual.
constexpr size_t kScratchMinBytes = size_t(256) << 10;
// The block's capacity is written in front of the array.
constexpr size_t kScratchHeader = 64;
constexpr std::align_val_t kScratchAlign{64};
// Blocks kept at most: more than a sort of several columns holds at once.
constexpr size_t kScratchMaxBlocks = 16;

struct TScratchCache {
  struct TBlock {
    char* Base;
    size_t Capacity;
  };
  std::vector<TBlock> Blocks;
  size_t Bytes = 0;
  ~TScratchCache() { Release(); }
  void Release() noexcept {
    for (const TBlock& b : Blocks) ::operator delete(b.Base, kScratchAlign);
    Blocks.clear();
    Bytes = 0;
  }
};

thread_local TScratchCache tScratch;

}  // namespace

void* kitgridsort::SortScratchAllocate(size_t Bytes) {
  if (Bytes < kScratchMinBytes) return ::operator new(Bytes);
  // The smallest kept block that holds the array without wasting more
  // than its size.
  auto& blocks = tScratch.Blocks;
  size_t best = blocks.size();
  for (size_t i = 0; i < blocks.size(); ++i)
    if (blocks[i].Capacity >= Bytes && blocks[i].Capacity / 2 <= Bytes &&
        (best == blocks.size() || blocks[i].Capacity < blocks[best].Capacity))
      best = i;
  if (best < blocks.size()) {
    char* base = blocks[best].Base;
    tScratch.Bytes -= blocks[best].Capacity;
    blocks.erase(blocks.begin() + ptrdiff_t(best));
    return base + kScratchHeader;
  }
  if (Bytes > size_t(-1) - kScratchHeader) throw std::bad_alloc();
  char* base = static_cast<char*>(::operator new(Bytes + kScratchHeader, kScratchAlign));
  std::memcpy(base, &Bytes, sizeof Bytes);
  return base + kScratchHeader;
}

void kitgridsort::SortScratchFree(void* Block, size_t Bytes) noexcept {
  if (Block == nullptr) return;
  if (Bytes < kScratchMinBytes) {
    ::operator delete(Block);
    return;
  }
  char* base = static_cast<char*>(Block) - kScratchHeader;
  size_t capacity = 0;
  std::memcpy(&capacity, base, sizeof capacity);
  auto& blocks = tScratch.Blocks;
  try {
    blocks.push_back(TScratchCache::TBlock{base, capacity});
  } catch (...) {
    ::operator delete(base, kScratchAlign);
    return;
  }
  tScratch.Bytes += capacity;
  if (blocks.size() > kScratchMaxBlocks) {
    // The smallest block goes.
    const auto smallest = std::min_element(blocks.begin(), blocks.end(),
                                           [](const auto& a, const auto& b) { return a.Capacity < b.Capacity; });
    tScratch.Bytes -= smallest->Capacity;
    ::operator delete(smallest->Base, kScratchAlign);
    blocks.erase(smallest);
  }
}

void kitgridsort::ReleaseSortScratch() noexcept { tScratch.Release(); }

size_t kitgridsort::SortScratchCachedBytes() noexcept { return tScratch.Bytes; }

namespace {

enum : uint8_t {
  kfNumber = 1,    // GetNumberTextType: integer, floating or scientific
  kfDateCand = 2,  // a date by its separator's place and the text's length
  kfTimeCand = 4,  // a time by its separator's place
  kfDateSep = 8,   // holds the date separator
  kfTimeSep = 16,  // holds the time separator
  kfCheck = 32,    // the cell holds a check box graphic
  kfEmpty = 64,    // the text is empty
};

// Four UTF-16 units as one number that orders as they do (the first unit
// most significant).
inline uint64_t PackUnits(const char16_t* P) {
  uint64_t x;
  std::memcpy(&x, P, sizeof x);
  if constexpr (std::endian::native == std::endian::little) {
    x = (x >> 32) | (x << 32);
    x = ((x & 0xFFFF0000FFFF0000ull) >> 16) | ((x & 0x0000FFFF0000FFFFull) << 16);
  }
  return x;
}

// Dense ranks of texts in ordinal UTF-16 order (Fold: a-z as A-Z first), as
// CompareStr and CompareText order them: equal texts share a rank.
//
// Each text is read once, in row order, into words of four units (the first
// unit most significant; units past the text's end are 0) covering its
// first kInlineUnits units, and its length (clamped one past them). The
// ranks then come from the least significant word to the most significant
// one: each round replaces every row's rank by the dense rank of the pair
// (this word, rank so far), with one stable counting pass over the order
// of the previous round. No text is visited again, no comparison sort runs
// over a million rows, and every pass reads arrays in sequence or in the
// order of the previous pass. Texts longer than the inline units that tie
// on them are finally ordered by a comparison of the whole texts.
constexpr qsizetype kInlineUnits = 32;

inline char16_t FoldUnit(char16_t c, bool Fold) { return Fold && c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }

int CompareUnits(QStringView A, QStringView B, bool Fold) {
  const qsizetype n = std::min(A.size(), B.size());
  const char16_t* a = A.utf16();
  const char16_t* b = B.utf16();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t x = FoldUnit(a[i], Fold), y = FoldUnit(b[i], Fold);
    if (x != y) return x < y ? -1 : 1;
  }
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

// Dense ids of 64-bit values in their numeric order (an open hash of the
// distinct values, which are then sorted): the ids a counting pass needs.
uint32_t DenseWordRanks(const uint64_t* Words, size_t Count, TScratchVector<uint32_t>& Out) {
  TScratchVector<uint64_t> slotKey(1024);
  TScratchVector<uint32_t> slotId(1024, UINT32_MAX);
  TScratchVector<uint64_t> distinct;
  int shift = 64 - 10;
  const auto slotOf = [&](uint64_t v) { return size_t((v * 0x9E3779B97F4A7C15ull) >> shift); };
  Out.resize(Count);
  for (size_t i = 0; i < Count; ++i) {
    const uint64_t v = Words[i];
    size_t s = slotOf(v);
    const size_t mask = slotKey.size() - 1;
    while (slotId[s] != UINT32_MAX && slotKey[s] != v) s = (s + 1) & mask;
    if (slotId[s] == UINT32_MAX) {
      slotKey[s] = v;
      slotId[s] = uint32_t(distinct.size());
      distinct.push_back(v);
      if (distinct.size() * 2 > slotKey.size()) {  // grow: twice the slots
        TScratchVector<uint64_t> keys(slotKey.size() * 2);
        TScratchVector<uint32_t> ids(slotKey.size() * 2, UINT32_MAX);
        --shift;
        const size_t m = keys.size() - 1;
        for (size_t d = 0; d < distinct.size(); ++d) {
          size_t t = slotOf(distinct[d]);
          while (ids[t] != UINT32_MAX) t = (t + 1) & m;
          keys[t] = distinct[d];
          ids[t] = uint32_t(d);
        }
        slotKey.swap(keys);
        slotId.swap(ids);
      }
      Out[i] = uint32_t(distinct.size() - 1);
    } else {
      Out[i] = slotId[s];
    }
  }
  // Ids in the order of first sight to ids in the values' order.
  TScratchVector<uint32_t> byValue(distinct.size());
  std::iota(byValue.begin(), byValue.end(), 0u);
  std::sort(byValue.begin(), byValue.end(), [&](uint32_t a, uint32_t b) { return distinct[a] < distinct[b]; });
  TScratchVector<uint32_t> rankOf(distinct.size());
  for (size_t r = 0; r < byValue.size(); ++r) rankOf[byValue[r]] = uint32_t(r);
  for (size_t i = 0; i < Count; ++i) Out[i] = rankOf[Out[i]];
  return uint32_t(distinct.size());
}

// Dense ranks of a column of few distinct texts (a town, a state, a
// category): each text is looked up once in an open hash of the distinct
// texts, and only those are sorted. Gives up (false) once more than Cap
// distinct texts are met, having spent little.
bool RankFewTexts(const TScratchVector<QStringView>& Texts, bool Fold, size_t Cap, TScratchVector<uint32_t>& Rank) {
  const size_t n = Texts.size();
  TScratchVector<uint32_t> id(n);
  TScratchVector<QStringView> distinct;
  TScratchVector<size_t> distinctHash;
  std::vector<uint32_t> table(1024, UINT32_MAX);
  for (size_t i = 0; i < n; ++i) {
    const QStringView t = Texts[i];
    const size_t h = qHash(t, 0);
    size_t mask = table.size() - 1;
    size_t s = h & mask;
    while (table[s] != UINT32_MAX && (distinctHash[table[s]] != h || distinct[table[s]] != t)) s = (s + 1) & mask;
    if (table[s] == UINT32_MAX) {
      if (distinct.size() >= Cap) return false;
      table[s] = uint32_t(distinct.size());
      distinct.push_back(t);
      distinctHash.push_back(h);
      if (distinct.size() * 2 > table.size()) {  // grow: twice the table
        std::vector<uint32_t> grown(table.size() * 2, UINT32_MAX);
        mask = grown.size() - 1;
        for (size_t d = 0; d < distinct.size(); ++d) {
          size_t g = distinctHash[d] & mask;
          while (grown[g] != UINT32_MAX) g = (g + 1) & mask;
          grown[g] = uint32_t(d);
        }
        table.swap(grown);
      }
      id[i] = uint32_t(distinct.size() - 1);
    } else {
      id[i] = table[s];
    }
  }
  std::vector<uint32_t> order(distinct.size());
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(),
            [&](uint32_t a, uint32_t b) { return CompareUnits(distinct[a], distinct[b], Fold) < 0; });
  // Texts that differ only in case share a rank when folded.
  std::vector<uint32_t> rankOf(distinct.size(), 0);
  uint32_t r = 0;
  for (size_t k = 0; k < order.size(); ++k) {
    if (k > 0 && CompareUnits(distinct[order[k - 1]], distinct[order[k]], Fold) != 0) ++r;
    rankOf[order[k]] = r;
  }
  Rank.resize(n);
  for (size_t i = 0; i < n; ++i) Rank[i] = rankOf[id[i]];
  return true;
}

TScratchVector<uint32_t> RankTexts(const TScratchVector<QStringView>& Texts, bool Fold) {
  const size_t n = Texts.size();
  TScratchVector<uint32_t> rank(n, 0);
  if (n == 0) return rank;
  // A column of few distinct texts needs no word rounds.
  if (RankFewTexts(Texts, Fold, std::min<size_t>(n / 4 + 1, size_t(1) << 16), rank)) return rank;
  qsizetype longest = 0;
  for (const QStringView& s : Texts) longest = std::max(longest, s.size());
  const qsizetype inlineUnits = std::min(longest, kInlineUnits);
  const size_t words = size_t((inlineUnits + 3) / 4);
  // Word w of text i: four units from unit 4w on, the first most
  // significant, 0 past the text's end.
  const auto wordOf = [&](size_t i, size_t w) {
    const QStringView t = Texts[i];
    const qsizetype at = qsizetype(w) * 4;
    const qsizetype len = std::min(t.size(), inlineUnits);
    if (!Fold && at + 4 <= len) return PackUnits(t.utf16() + at);
    uint64_t k = 0;
    for (qsizetype u = at; u < at + 4; ++u) k = (k << 16) | (u < len ? FoldUnit(t.utf16()[u], Fold) : 0);
    return k;
  };
  // The first round: the (clamped) lengths, least significant of all.
  TScratchVector<uint32_t> order(n), next(n), id;
  {
    TScratchVector<uint32_t> counts(size_t(inlineUnits) + 3, 0);
    for (size_t i = 0; i < n; ++i) {
      const uint32_t len = uint32_t(std::min(Texts[i].size(), inlineUnits + 1));
      rank[i] = len;
      ++counts[len + 1];
    }
    for (size_t v = 1; v < counts.size(); ++v) counts[v] += counts[v - 1];
    for (size_t i = 0; i < n; ++i) order[counts[rank[i]]++] = uint32_t(i);
    // Dense.
    uint32_t r = 0;
    uint32_t prev = rank[order[0]];
    for (size_t p = 0; p < n; ++p) {
      const uint32_t i = order[p];
      if (rank[i] != prev) {
        ++r;
        prev = rank[i];
      }
      rank[i] = r;
    }
  }
  TScratchVector<uint32_t> counts;
  // The words are read in one pass over the texts when they fit in
  // kAllWordsBytes (each text's memory is then visited once, not once a
  // round), else one position at a time.
  constexpr size_t kAllWordsBytes = size_t(256) << 20;
  const bool allAtOnce = words > 1 && words * n <= kAllWordsBytes / sizeof(uint64_t);
  TScratchVector<uint64_t> word(allAtOnce ? words * n : n);
  // With every word read, the words' dense ids are made first; a round
  // then takes several neighbouring words at once, as one id (the first
  // word most significant), as long as their ids' product stays below
  // kRoundRange: fewer counting passes over the rows.
  std::vector<uint32_t> distinctAt(words, 0);
  TScratchVector<uint32_t> ids;
  if (allAtOnce) {
    for (size_t i = 0; i < n; ++i)
      for (size_t w = 0; w < words; ++w) word[w * n + i] = wordOf(i, w);
    ids.resize(words * n);
    for (size_t w = 0; w < words; ++w) {
      distinctAt[w] = DenseWordRanks(word.data() + w * n, n, id);
      std::copy(id.begin(), id.end(), ids.begin() + ptrdiff_t(w * n));
    }
    TScratchVector<uint64_t>().swap(word);
  }
  const uint64_t kRoundRange = std::max<uint64_t>(n, uint64_t(1) << 16);
  TScratchVector<uint64_t> pair(n), sortedPair(n);
  for (size_t w = words; w > 0;) {
    uint32_t distinct = 0;
    if (allAtOnce) {
      size_t lo = w - 1;
      uint64_t range = distinctAt[lo];
      while (lo > 0 && range * distinctAt[lo - 1] <= kRoundRange) range *= distinctAt[--lo];
      id.resize(n);
      if (lo + 1 == w) {
        std::copy(ids.begin() + ptrdiff_t(lo * n), ids.begin() + ptrdiff_t((lo + 1) * n), id.begin());
      } else {
        for (size_t i = 0; i < n; ++i) {
          uint64_t v = 0;
          for (size_t q = lo; q < w; ++q) v = v * distinctAt[q] + ids[q * n + i];
          id[i] = uint32_t(v);
        }
      }
      distinct = uint32_t(range);
      w = lo;
    } else {
      --w;
      for (size_t i = 0; i < n; ++i) word[i] = wordOf(i, w);
      distinct = DenseWordRanks(word.data(), n, id);
    }
    if (distinct == 1) continue;  // the same word everywhere: nothing changes
    counts.assign(size_t(distinct) + 1, 0);
    // Each row's (word, rank so far) as one number, carried along by the
    // counting pass so that the ranks are then read in sequence.
    for (size_t i = 0; i < n; ++i) {
      ++counts[id[i] + 1];
      pair[i] = uint64_t(id[i]) << 32 | rank[i];
    }
    for (size_t v = 1; v < counts.size(); ++v) counts[v] += counts[v - 1];
    for (size_t p = 0; p < n; ++p) {
      const uint32_t i = order[p];
      const uint64_t v = pair[i];
      const uint32_t at = counts[v >> 32]++;
      next[at] = i;
      sortedPair[at] = v;
    }
    order.swap(next);
    // The dense rank of (word, rank so far), read along the new order.
    uint32_t r = 0;
    uint64_t prev = sortedPair[0];
    for (size_t p = 0; p < n; ++p) {
      if (sortedPair[p] != prev) {
        ++r;
        prev = sortedPair[p];
      }
      rank[order[p]] = r;
    }
  }
  if (longest <= kInlineUnits) return rank;
  // Ties among texts longer than the inline units: the whole texts decide.
  bool anyTie = false;
  for (size_t p = 1; p < n && !anyTie; ++p)
    anyTie = rank[order[p]] == rank[order[p - 1]] && Texts[order[p]].size() > kInlineUnits;
  if (!anyTie) return rank;
  uint32_t r = 0;
  TScratchVector<uint32_t> result(n);
  for (size_t p = 0; p < n;) {
    size_t q = p + 1;
    while (q < n && rank[order[q]] == rank[order[p]]) ++q;
    if (q - p > 1 && Texts[order[p]].size() > kInlineUnits)
      std::sort(order.begin() + ptrdiff_t(p), order.begin() + ptrdiff_t(q),
                [&](uint32_t a, uint32_t b) { return CompareUnits(Texts[a], Texts[b], Fold) < 0; });
    for (size_t k = p; k < q; ++k) {
      if (k > p && CompareUnits(Texts[order[k - 1]], Texts[order[k]], Fold) != 0) ++r;
      result[order[k]] = r;
    }
    ++r;
    p = q;
  }
  return result;
}

// Dense ranks of numbers (equal values, 0 and -0 too, share a rank).
TScratchVector<uint32_t> RankValues(const TScratchVector<double>& Values) {
  const size_t n = Values.size();
  TScratchVector<uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return Values[a] < Values[b]; });
  TScratchVector<uint32_t> rank(n, 0);
  uint32_t r = 0;
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && Values[order[i]] != Values[order[i - 1]]) ++r;
    rank[order[i]] = r;
  }
  return rank;
}

// Dense ranks of texts in the locale's collation (with or without case):
// the distinct texts are sorted once.
TScratchVector<uint32_t> RankCollated(const TScratchVector<QStringView>& Texts, bool CaseSensitive) {
  QHash<QStringView, uint32_t> ids;
  TScratchVector<QStringView> distinct;
  TScratchVector<uint32_t> id(Texts.size());
  for (size_t i = 0; i < Texts.size(); ++i) {
    auto it = ids.find(Texts[i]);
    if (it == ids.end()) {
      it = ids.insert(Texts[i], uint32_t(distinct.size()));
      distinct.push_back(Texts[i]);
    }
    id[i] = it.value();
  }
  const auto compare = [&](QStringView a, QStringView b) {
    const QString sa = QString::fromRawData(a.data(), a.size());
    const QString sb = QString::fromRawData(b.data(), b.size());
    return CaseSensitive ? AnsiCompareStr(sa, sb) : AnsiCompareText(sa, sb);
  };
  TScratchVector<uint32_t> order(distinct.size());
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return compare(distinct[a], distinct[b]) < 0; });
  TScratchVector<uint32_t> distinctRank(distinct.size(), 0);
  uint32_t r = 0;
  for (size_t i = 0; i < order.size(); ++i) {
    if (i > 0 && compare(distinct[order[i - 1]], distinct[order[i]]) != 0) ++r;
    distinctRank[order[i]] = r;
  }
  TScratchVector<uint32_t> rank(Texts.size());
  for (size_t i = 0; i < Texts.size(); ++i) rank[i] = distinctRank[id[i]];
  return rank;
}

QString Owned(QStringView View) { return View.toString(); }

}  // namespace

// ---------------------------------------------------------------------------
// The keys of one sort

class TSortKeyEngine {
 public:
  TSortKeyEngine(TKitStringGrid* Grid, int First, int Last) : G(Grid), FFirst(First), FCount(Last - First + 1) {}

  // The keys of a column, made on first need; nullptr when a cell of the
  // column is covered by a merged area (its text is another cell's).
  struct TColumn {
    int Col = 0;
    TSortStyle Style = ssAutomatic;
    QString Prefix, Suffix;
    // The texts as read, their units copied one after the other into
    // Units, so that the passes that rank them read memory in sequence
    // (the rows' own blocks lie all over the heap).
    TScratchVector<QStringView> Text;
    TScratchVector<char16_t> Units;
    TScratchVector<size_t> Offset;
    TScratchVector<uint8_t> Flags;
    bool AnyCheck = false, AllNumbers = true, AnyNumber = false, AnyCandidate = false;
    bool RowBoxes = false;
    // Made on first need.
    TScratchVector<uint32_t> Ord, NoCase, Ansi, AnsiNoCase, Html;
    TScratchVector<uint8_t> HtmlEmpty;
    TScratchVector<double> Num, Fin, Date, DateTime, Time, EU, US, VarDate;
    TScratchVector<uint8_t> NumOk, NumEmpty, FinOk, FinEmpty, DateEmpty;
    TScratchVector<int> Image;
    TScratchVector<uint8_t> Checked;
  };

  TColumn* Column(int c) {
    auto it = FColumns.find(c);
    if (it == FColumns.end()) {
      ReadColumns({c});
      it = FColumns.find(c);
    }
    return it->second.get();
  }
  // Reads the columns not read yet, in one pass over the rows.
  void ReadColumns(const std::vector<int>& Cols);
  // A column's texts and keys let go (read again on the next need).
  void Drop(int c) { FColumns.erase(c); }

  // CompareCells of local rows a and b (0 .. Count - 1) from the keys.
  int CompareCell(TColumn& K, int a, int b, TSortDirection Dir);
  // The column's rows ordered by one integer each (the comparison's raw
  // order for Dir, blanks placed by IgnoreBlanks); false when pairs of its
  // texts compare in different styles.
  bool RankKeys(TColumn& K, TSortDirection Dir, TScratchVector<uint64_t>& Keys);
  int Count() const { return FCount; }

 private:
  using TRow = GridsDetail::TGridCellStore::TRow;
  void Start(int c, TColumn& K);
  // Row i's cell of the column; false for a cell covered by a merged area.
  bool ReadCell(TColumn& K, int i, const TRow* Row, char16_t DateSep, char16_t TimeSep);
  QString TextOf(const TColumn& K, int i) const {
    return QString::fromRawData(K.Text[size_t(i)].data(), K.Text[size_t(i)].size());
  }
  void MakeNumbers(TColumn& K, bool Financial);
  void MakeDates(TColumn& K);

  TKitStringGrid* G;
  int FFirst;
  int FCount;
  std::map<int, std::unique_ptr<TColumn>> FColumns;
};

void TSortKeyEngine::Start(int c, TColumn& K) {
  K.Col = c;
  TSortSettings* settings = G->FSortSettings.get();
  K.Style = settings->AutoFormat() ? ssAutomatic : settings->IgnoreCase() ? ssAlphaNoCase : settings->DefaultFormat();
  // The hook is the grid's own (no event): its answer depends on the column
  // alone.
  G->GetFormat(c, K.Style, K.Prefix, K.Suffix);
  K.Text.resize(size_t(FCount));
  K.Offset.resize(size_t(FCount));
  K.Units.reserve(size_t(FCount) * 16);
  K.Flags.resize(size_t(FCount));
  // Column 0 with HotmailRowSelect shows a row check box in every row
  // (a graphic of the grid's, not of the cell).
  K.RowBoxes = c == 0 && G->FMouseActions->HotmailRowSelect();
}

bool TSortKeyEngine::ReadCell(TColumn& K, int i, const TRow* Row, char16_t DateSep, char16_t TimeSep) {
  const int c = K.Col;
  QStringView text;
  uint8_t f = 0;
  if (Row != nullptr && c < Row->Count()) {
    text = Row->TextAt(c);
    if (TObject* object = Row->ObjectAt(c)) {
      if (auto* rec = dynamic_cast<TCellProperties*>(object)) {
        if (!rec->IsBaseCell()) return false;  // a covered cell reads its base cell
        if (G->HasCellType(c, FFirst + i, TCellTypes{ctCheckBox, ctDataCheckBox, ctVirtCheckBox, ctRowCheckBox}))
          f |= kfCheck;
      }
    }
  }
  if (K.RowBoxes) f |= kfCheck;
  K.Text[size_t(i)] = text;
  K.Offset[size_t(i)] = K.Units.size();
  const qsizetype len = text.size();
  // One block copy (an insert of the range would construct unit by unit
  // through the scratch allocator).
  const size_t at = K.Units.size();
  K.Units.resize(at + size_t(len));
  if (len > 0) std::memcpy(K.Units.data() + at, text.utf16(), size_t(len) * sizeof(char16_t));
  const char16_t* u = text.utf16();
  if (len == 0) f |= kfEmpty;
  // A text that starts with a letter other than e is no number (the
  // classification needs digits, signs, separators or an exponent).
  const QChar lead = len == 0 ? QChar() : QChar(u[0]);
  if (!(lead.isLetter() && lead != u'e' && lead != u'E')) {
    const int kind = GetNumberTextType(QString::fromRawData(text.data(), len));
    if (kind == 0 || kind == 1 || kind == 5) f |= kfNumber;
  }
  // A date or time by the place of the first separator, which only the
  // first three units tell. Whether a text holds a separator anywhere
  // matters only to a pair with such a candidate: those flags are set
  // afterwards, over the copied texts, in a column that has one.
  const auto digitAt = [&](qsizetype At) { return At >= 0 && At < len && QChar(u[At]).isDigit(); };
  const auto firstAt = [&](char16_t Sep) -> qsizetype {
    for (qsizetype k = 0; k < std::min<qsizetype>(len, 3); ++k)
      if (u[k] == Sep) return k;
    return -1;
  };
  const qsizetype d = firstAt(DateSep), t = firstAt(TimeSep);
  if (d == 2 && (len == 8 || len == 10 || len == 19) && digitAt(d - 1) && digitAt(d + 1)) f |= kfDateCand;
  else if ((t == 1 || t == 2) && t < len - 1 && digitAt(t - 1) && digitAt(t + 1)) f |= kfTimeCand;
  K.Flags[size_t(i)] = f;
  if (f & kfCheck) K.AnyCheck = true;
  if (f & kfNumber) K.AnyNumber = true;
  else K.AllNumbers = false;
  if (f & (kfDateCand | kfTimeCand)) K.AnyCandidate = true;
  return true;
}

void TSortKeyEngine::ReadColumns(const std::vector<int>& Cols) {
  // Each row's block is visited once for all the columns.
  std::vector<std::unique_ptr<TColumn>> columns;
  for (int c : Cols) {
    if (FColumns.count(c) != 0 ||
        std::any_of(columns.begin(), columns.end(), [&](const auto& k) { return k->Col == c; }))
      continue;
    columns.push_back(std::make_unique<TColumn>());
    Start(c, *columns.back());
  }
  if (columns.empty()) return;
  const char16_t dateSep = GetDateSeparatorChar().unicode();
  const char16_t timeSep = GetTimeSeparatorChar().unicode();
  const auto& store = G->Store();
  std::vector<uint8_t> covered(columns.size(), 0);
  constexpr int kAhead = 8;  // rows fetched ahead
  // Several columns read the row's texts well past the start of its block:
  // the whole block is fetched, its head some rows before.
  const bool whole = columns.size() > 2;
  for (int i = 0; i < FCount; ++i) {
    if (whole && i + 2 * kAhead < FCount) store.PrefetchRow(FFirst + i + 2 * kAhead);
    if (i + kAhead < FCount) store.PrefetchRow(FFirst + i + kAhead, whole);
    const TRow* row = store.RowCells(FFirst + i);
    for (size_t k = 0; k < columns.size(); ++k)
      if (!covered[k] && !ReadCell(*columns[k], i, row, dateSep, timeSep)) covered[k] = 1;
  }
  for (size_t k = 0; k < columns.size(); ++k) {
    TColumn& K = *columns[k];
    const int c = K.Col;
    if (covered[k]) {
      columns[k].reset();
    } else {
      // The views point at the copies.
      for (int i = 0; i < FCount; ++i)
        K.Text[size_t(i)] = QStringView(K.Units.data() + K.Offset[size_t(i)], K.Text[size_t(i)].size());
      TScratchVector<size_t>().swap(K.Offset);
      if (K.AnyCandidate)
        for (int i = 0; i < FCount; ++i) {
          const QStringView text = K.Text[size_t(i)];
          if (text.contains(QChar(dateSep))) K.Flags[size_t(i)] |= kfDateSep;
          if (text.contains(QChar(timeSep))) K.Flags[size_t(i)] |= kfTimeSep;
        }
    }
    FColumns.emplace(c, std::move(columns[k]));
  }
}

void TSortKeyEngine::MakeNumbers(TColumn& K, bool Financial) {
  auto& values = Financial ? K.Fin : K.Num;
  auto& ok = Financial ? K.FinOk : K.NumOk;
  auto& empty = Financial ? K.FinEmpty : K.NumEmpty;
  if (!values.empty() || FCount == 0) return;
  values.resize(size_t(FCount));
  ok.resize(size_t(FCount));
  empty.resize(size_t(FCount));
  for (int i = 0; i < FCount; ++i) {
    const QString s = TextOf(K, i);
    const QString t = NumberText(s, K.Prefix, K.Suffix, Financial);
    double v = 0;
    ok[size_t(i)] = ValFloat(t, v) == 0 || s.isEmpty();
    values[size_t(i)] = v;
    empty[size_t(i)] = t.isEmpty();
  }
}

void TSortKeyEngine::MakeDates(TColumn& K) {
  if (!K.Date.empty() || FCount == 0) return;
  K.Date.resize(size_t(FCount));
  K.DateEmpty.resize(size_t(FCount));
  for (int i = 0; i < FCount; ++i) {
    QString t = Owned(K.Text[size_t(i)]);
    RemoveFirst(t, K.Prefix);
    RemoveFirst(t, K.Suffix);
    K.Date[size_t(i)] = DateValue(t);
    K.DateEmpty[size_t(i)] = t.isEmpty();
  }
}

int TSortKeyEngine::CompareCell(TColumn& K, int a, int b, TSortDirection Dir) {
  TSortSettings* settings = G->FSortSettings.get();
  TSortStyle style = K.Style;
  const uint8_t fa = K.Flags[size_t(a)], fb = K.Flags[size_t(b)];
  if (style == ssAutomatic) {
    if (fa & kfCheck) {
      style = ssCheckBox;
    } else if (fa & kfNumber) {
      style = ssNumeric;
    } else {
      style = settings->IgnoreCase() ? ssAlphaNoCase : ssAlphabetic;
      if (fa & kfDateCand) {
        if (fb & kfDateSep) style = (fa & kfTimeSep) ? ssDateTime : ssDate;
      } else if ((fa & kfTimeCand) && (fb & kfTimeSep)) {
        style = ssTime;
      }
    }
  }
  if (style == ssAlphaNumeric || style == ssAlphaNumericNoCase) {
    if ((fa & kfNumber) && (fb & kfNumber)) style = ssNumeric;
    else style = style == ssAlphaNumeric ? ssAlphabetic : ssAlphaNoCase;
  }
  bool e1 = fa & kfEmpty, e2 = fb & kfEmpty;
  const size_t ia = size_t(a), ib = size_t(b);
  int result = 1;
  const auto values = [&](TScratchVector<double>& V, const std::function<double(const QString&)>& F) {
    if (V.empty()) {
      V.resize(size_t(FCount));
      for (int i = 0; i < FCount; ++i) V[size_t(i)] = F(TextOf(K, i));
    }
    return SignOf(V[ia] - V[ib]);
  };
  switch (style) {
    case ssAlphabetic:
    case ssAlphaCase:
      if (K.Ord.empty()) K.Ord = RankTexts(K.Text, false);
      result = K.Ord[ia] > K.Ord[ib] ? 1 : (K.Ord[ia] < K.Ord[ib] ? -1 : 0);
      break;
    case ssAlphaNoCase:
      if (K.NoCase.empty()) K.NoCase = RankTexts(K.Text, true);
      result = K.NoCase[ia] > K.NoCase[ib] ? 1 : (K.NoCase[ia] < K.NoCase[ib] ? -1 : 0);
      break;
    case ssAnsiAlphaCase:
      if (K.Ansi.empty()) K.Ansi = RankCollated(K.Text, true);
      result = K.Ansi[ia] > K.Ansi[ib] ? 1 : (K.Ansi[ia] < K.Ansi[ib] ? -1 : 0);
      break;
    case ssAnsiAlphaNoCase:
      if (K.AnsiNoCase.empty()) K.AnsiNoCase = RankCollated(K.Text, false);
      result = K.AnsiNoCase[ia] > K.AnsiNoCase[ib] ? 1 : (K.AnsiNoCase[ia] < K.AnsiNoCase[ib] ? -1 : 0);
      break;
    case ssNatural: result = NaturalCompareText(TextOf(K, a), TextOf(K, b)); break;
    case ssHTML:
      if (K.Html.empty()) {
        std::vector<QString> stripped(static_cast<size_t>(FCount));
        TScratchVector<QStringView> views(static_cast<size_t>(FCount));
        K.HtmlEmpty.resize(size_t(FCount));
        for (int i = 0; i < FCount; ++i) {
          stripped[size_t(i)] = G->GetStrippedCell(K.Col, FFirst + i);
          views[size_t(i)] = stripped[size_t(i)];
          K.HtmlEmpty[size_t(i)] = stripped[size_t(i)].isEmpty();
        }
        K.Html = RankTexts(views, false);
      }
      e1 = K.HtmlEmpty[ia];
      e2 = K.HtmlEmpty[ib];
      result = K.Html[ia] > K.Html[ib] ? 1 : (K.Html[ia] < K.Html[ib] ? -1 : 0);
      break;
    case ssNumeric:
    case ssFinancial: {
      const bool fin = style == ssFinancial;
      MakeNumbers(K, fin);
      const auto& v = fin ? K.Fin : K.Num;
      const auto& ok = fin ? K.FinOk : K.NumOk;
      const auto& em = fin ? K.FinEmpty : K.NumEmpty;
      e1 = em[ia];
      e2 = em[ib];
      result = !ok[ia] && !ok[ib] ? 0 : SignOf(v[ia] - v[ib]);
      break;
    }
    case ssDate:
      MakeDates(K);
      e1 = K.DateEmpty[ia];
      e2 = K.DateEmpty[ib];
      result = SignOf(K.Date[ia] - K.Date[ib]);
      break;
    case ssDateTime: result = values(K.DateTime, [](const QString& s) { return DateValue(s); }); break;
    case ssShortDateEU: result = values(K.EU, [](const QString& s) { return ShortDateValue(s, true); }); break;
    case ssShortDateUS: result = values(K.US, [](const QString& s) { return ShortDateValue(s, false); }); break;
    case ssTime: result = values(K.Time, [](const QString& s) { return TimeValue(s); }); break;
    case ssVarDate: result = values(K.VarDate, [](const QString& s) { return VarDateValue(s); }); break;
    case ssImages:
      if (K.Image.empty()) {
        K.Image.resize(size_t(FCount));
        for (int i = 0; i < FCount; ++i) K.Image[size_t(i)] = G->CellImageIdx(K.Col, FFirst + i);
      }
      // Compared, not subtracted: indexes far apart overflow a difference.
      result = K.Image[ia] > K.Image[ib] ? 1 : (K.Image[ia] < K.Image[ib] ? -1 : 0);
      break;
    case ssCheckBox:
      if (K.Checked.empty()) {
        K.Checked.resize(size_t(FCount));
        for (int i = 0; i < FCount; ++i) {
          bool c = false;
          G->GetCheckBoxState(K.Col, G->DisplToRealRow(FFirst + i), c);
          K.Checked[size_t(i)] = c;
        }
      }
      result = K.Checked[ia] == K.Checked[ib] ? 0 : (K.Checked[ia] ? 1 : -1);
      break;
    case ssCustom:
    case ssRaw:
      result = 0;  // no handler: equal
      break;
    default: break;
  }
  if (settings->IgnoreBlanks() && e1 != e2) {
    const bool first = settings->BlankPos() == blFirst;
    result = e1 ? (first ? -1 : 1) : (first ? 1 : -1);
    if (Dir == sdDescending) result = -result;
  }
  return result;
}

bool TSortKeyEngine::RankKeys(TColumn& K, TSortDirection Dir, TScratchVector<uint64_t>& Keys) {
  TSortStyle style = K.Style;
  const bool ignoreCase = G->FSortSettings->IgnoreCase();
  if (style == ssAutomatic) {
    if (K.AnyCheck || K.AnyCandidate) return false;
    if (K.AllNumbers) style = ssNumeric;
    else if (!K.AnyNumber) style = ignoreCase ? ssAlphaNoCase : ssAlphabetic;
    else return false;
  }
  if (style == ssAlphaNumeric || style == ssAlphaNumericNoCase) {
    if (K.AllNumbers) style = ssNumeric;
    else if (!K.AnyNumber) style = style == ssAlphaNumeric ? ssAlphabetic : ssAlphaNoCase;
    else return false;
  }
  if (style == ssNatural) return false;
  // One comparison of every style fills what its ranks need; a pair of the
  // first two rows does (or nothing for one row).
  const int n = FCount;
  TScratchVector<uint32_t> rank(size_t(n), 0);
  TScratchVector<uint8_t> empty(size_t(n), 0);
  for (int i = 0; i < n; ++i) empty[size_t(i)] = (K.Flags[size_t(i)] & kfEmpty) != 0;
  switch (style) {
    case ssAlphabetic:
    case ssAlphaCase:
      if (K.Ord.empty()) K.Ord = RankTexts(K.Text, false);
      rank = K.Ord;
      break;
    case ssAlphaNoCase:
      if (K.NoCase.empty()) K.NoCase = RankTexts(K.Text, true);
      rank = K.NoCase;
      break;
    case ssAnsiAlphaCase:
      if (K.Ansi.empty()) K.Ansi = RankCollated(K.Text, true);
      rank = K.Ansi;
      break;
    case ssAnsiAlphaNoCase:
      if (K.AnsiNoCase.empty()) K.AnsiNoCase = RankCollated(K.Text, false);
      rank = K.AnsiNoCase;
      break;
    case ssNumeric:
    case ssFinancial: {
      const bool fin = style == ssFinancial;
      MakeNumbers(K, fin);
      // A text that does not convert counts as 0 (two of them are equal).
      TScratchVector<double> v = fin ? K.Fin : K.Num;
      const auto& ok = fin ? K.FinOk : K.NumOk;
      for (int i = 0; i < n; ++i)
        if (!ok[size_t(i)]) v[size_t(i)] = 0;
      rank = RankValues(v);
      empty.assign((fin ? K.FinEmpty : K.NumEmpty).begin(), (fin ? K.FinEmpty : K.NumEmpty).end());
      break;
    }
    case ssDate:
      MakeDates(K);
      rank = RankValues(K.Date);
      empty.assign(K.DateEmpty.begin(), K.DateEmpty.end());
      break;
    case ssDateTime:
    case ssShortDateEU:
    case ssShortDateUS:
    case ssTime:
    case ssVarDate:
    case ssImages:
    case ssCheckBox:
    case ssHTML: {
      if (n >= 2) CompareCell(K, 0, 1, Dir);  // makes the style's values
      if (n < 2) {
        rank.assign(size_t(n), 0);
        break;
      }
      if (style == ssHTML) {
        rank = K.Html;
        empty.assign(K.HtmlEmpty.begin(), K.HtmlEmpty.end());
      } else if (style == ssImages) {
        TScratchVector<double> v(K.Image.begin(), K.Image.end());
        rank = RankValues(v);
      } else if (style == ssCheckBox) {
        for (int i = 0; i < n; ++i) rank[size_t(i)] = K.Checked[size_t(i)];
      } else {
        const TScratchVector<double>& v = style == ssDateTime      ? K.DateTime
                                          : style == ssShortDateEU ? K.EU
                                          : style == ssShortDateUS ? K.US
                                          : style == ssTime        ? K.Time
                                                                   : K.VarDate;
        rank = RankValues(v);
      }
      break;
    }
    default:  // ssCustom, ssRaw without their events: all equal
      break;
  }
  // Blanks go to one end of the raw order: below for an ascending sort
  // with blFirst (or descending with blLast), else above; each class keeps
  // the ranks' order inside it. The keys stay below three times the number
  // of ranks (below the number of ranks without the blank rule).
  const uint64_t span = n == 0 ? 1 : uint64_t(*std::max_element(rank.begin(), rank.end())) + 1;
  const bool ignoreBlanks = G->FSortSettings->IgnoreBlanks();
  const bool below = (Dir == sdAscending) == (G->FSortSettings->BlankPos() == blFirst);
  Keys.resize(size_t(n));
  for (int i = 0; i < n; ++i) {
    uint64_t cls = 1;
    if (ignoreBlanks && empty[size_t(i)]) cls = below ? 0 : 2;
    Keys[size_t(i)] = (ignoreBlanks ? cls * span : 0) + rank[size_t(i)];
  }
  return true;
}

// ---------------------------------------------------------------------------
// The sort

namespace {

struct TKeyRec {
  uint64_t Key;
  int32_t Idx;
};

// The partition's steps over records that the key alone orders (the
// comparisons and exchanges counted as the grid counts them). A record is
// a TKeyRec, or, where every key fits in 32 bits, one 64-bit number: the
// key above the row's index (half the memory to move).
template <class TRec>
struct TPlainKeyOps {
  TRec* Recs;
  int Base;
  int Want;
  bool Indexed;
  int64_t Compares = 0;
  int64_t Swaps = 0;
  uint64_t Pivot = 0;
  static uint64_t KeyOf(const TKeyRec& R) { return R.Key; }
  static uint64_t KeyOf(uint64_t R) { return R >> 32; }
  int Order(uint64_t A, uint64_t B) {
    ++Compares;
    return A > B ? 1 : (A < B ? -1 : 0);
  }
  uint64_t KeyAt(int i) const { return KeyOf(Recs[i - Base]); }
  void SetPivot(int m) { Pivot = KeyAt(m); }
  bool PivotAfter(int i) { return Order(Pivot, KeyAt(i)) == Want; }
  bool AfterPivot(int j) { return Order(KeyAt(j), Pivot) == Want; }
  bool After(int a, int b) { return Order(KeyAt(a), KeyAt(b)) == Want; }
  bool MaySwap(int i, int j) { return Indexed || Order(KeyAt(i), KeyAt(j)) != 0; }
  void Swap(int i, int j) {
    ++Swaps;
    std::swap(Recs[i - Base], Recs[j - Base]);
  }
};

// How the rows stand after a column joined their tuples of keys.
struct TTupleTies {
  uint32_t Distinct = 0;  // distinct tuples
  size_t Tied = 0;        // rows whose tuple another row shares
};

// Rank[i] becomes the dense rank of the pair (Rank[i], Key[i]), Rank most
// significant; Rank holds values below Ranks, Key values below a few times
// the row count (RankKeys' keys). Two stable counting passes, Key first.
TTupleTies JoinKey(TScratchVector<uint32_t>& Rank, uint32_t Ranks, const TScratchVector<uint64_t>& Key) {
  TTupleTies ties;
  const size_t n = Rank.size();
  if (n == 0) return ties;
  const uint64_t top = *std::max_element(Key.begin(), Key.end());
  TScratchVector<uint32_t> counts(size_t(std::max<uint64_t>(top + 1, Ranks)) + 1, 0);
  TScratchVector<uint32_t> byKey(n), order(n);
  for (size_t i = 0; i < n; ++i) ++counts[size_t(Key[i]) + 1];
  for (size_t v = 1; v < counts.size(); ++v) counts[v] += counts[v - 1];
  for (size_t i = 0; i < n; ++i) byKey[counts[size_t(Key[i])]++] = uint32_t(i);
  std::fill(counts.begin(), counts.begin() + ptrdiff_t(Ranks) + 1, 0u);
  for (size_t i = 0; i < n; ++i) ++counts[Rank[i] + 1];
  for (size_t v = 1; v <= Ranks; ++v) counts[v] += counts[v - 1];
  for (size_t p = 0; p < n; ++p) {
    const uint32_t i = byKey[p];
    order[counts[Rank[i]]++] = i;
  }
  TScratchVector<uint32_t> joined(n);
  uint32_t r = 0;
  size_t groupStart = 0;
  for (size_t p = 0; p < n; ++p) {
    const uint32_t i = order[p];
    if (p > 0) {
      const uint32_t prev = order[p - 1];
      if (Rank[i] != Rank[prev] || Key[i] != Key[prev]) {
        if (p - groupStart > 1) ties.Tied += p - groupStart;
        groupStart = p;
        ++r;
      }
    }
    joined[i] = r;
  }
  if (n - groupStart > 1) ties.Tied += n - groupStart;
  Rank.swap(joined);
  ties.Distinct = r + 1;
  return ties;
}

// Dense ranks of the rows by their tuples of keys (the first key most
// significant), by stable counting passes from the last key to the first.
TScratchVector<uint64_t> CompositeRanks(const std::vector<TScratchVector<uint64_t>>& Keys, int Count) {
  TScratchVector<uint32_t> order(static_cast<size_t>(Count));
  std::iota(order.begin(), order.end(), 0u);
  TScratchVector<uint32_t> next(static_cast<size_t>(Count));
  for (auto it = Keys.rbegin(); it != Keys.rend(); ++it) {
    const TScratchVector<uint64_t>& k = *it;
    const uint64_t top = Count == 0 ? 0 : *std::max_element(k.begin(), k.end());
    TScratchVector<uint32_t> counts(size_t(top) + 2, 0);
    for (uint32_t i : order) ++counts[size_t(k[i]) + 1];
    for (size_t v = 1; v < counts.size(); ++v) counts[v] += counts[v - 1];
    for (uint32_t i : order) next[counts[size_t(k[i])]++] = i;
    order.swap(next);
  }
  TScratchVector<uint64_t> rank(size_t(Count), 0);
  uint64_t r = 0;
  for (size_t p = 0; p < order.size(); ++p) {
    if (p > 0) {
      bool same = true;
      for (const auto& k : Keys)
        if (k[order[p]] != k[order[p - 1]]) {
          same = false;
          break;
        }
      if (!same) ++r;
    }
    rank[order[p]] = r;
  }
  return rank;
}

}  // namespace

bool TKitStringGrid::SortByKeys(bool Indexed, int ACol, int Index, int Left, int Right, int Budget) {
  // Only where the rows' comparison reads nothing but stored texts and
  // cell graphics, and rows are exchanged whole. (A box's text the program
  // answers is no stored text: its handler may free the grid, which the
  // row sort watches for.)
  if (FSortSettings->SingleColumn() || OnGetFormat || OnCustomCompare || OnRawCompare || OnGetCheckTrue ||
      OnGetCheckFalse || SortReadsDisplayText() || !SortKeysAllowed())
    return false;
  if (Left < 0 || Right >= RowCount() || Right - Left < 1) return false;
  TSortKeyEngine engine(this, Left, Right);
  const int n = Right - Left + 1;
  const int last = TotalColCount() - 1;
  const bool full = FSortSettings->Full();

  // The columns the comparison may read, read first: a covered cell in any
  // of them leaves the sort to the rows.
  struct TSortEntry {
    TSortKeyEngine::TColumn* Column;
    bool Descending;
    bool Ignored;
    int Col = -1;
  };
  std::vector<TSortEntry> entries;
  if (Indexed) {
    // The key columns in one pass over the rows.
    std::vector<int> cols;
    for (int i = Index; i < FSortIndexes->Count(); ++i) {
      const int col = static_cast<int>(static_cast<uint32_t>(FSortIndexes->Items(i)) & kColumnBits);
      if (col >= 0 && col <= last && !FIgnoreColumns->HasValue(col)) cols.push_back(col);
      if (!full) break;
    }
    engine.ReadColumns(cols);
    for (int i = Index; i < FSortIndexes->Count(); ++i) {
      const uint32_t entry = static_cast<uint32_t>(FSortIndexes->Items(i));
      const int col = static_cast<int>(entry & kColumnBits);
      const bool ignored = FIgnoreColumns->HasValue(col);
      TSortKeyEngine::TColumn* k = nullptr;
      if (!ignored) {
        if (col < 0 || col > last) return false;
        k = engine.Column(col);
        if (k == nullptr) return false;
      }
      entries.push_back(TSortEntry{k, (entry & kDescendingBit) != 0, ignored, col});
      if (!full) break;
    }
  } else {
    // The columns after the first are read when a tie first needs them.
    for (int c = ACol; c <= last && (c == ACol || full); ++c) {
      const bool ignored = FIgnoreColumns->HasValue(c);
      TSortKeyEngine::TColumn* k = nullptr;
      if (!ignored && c == ACol) {
        k = engine.Column(c);
        if (k == nullptr) return false;
      }
      entries.push_back(TSortEntry{k, false, ignored, c});
    }
  }
  // A column read late that holds a covered cell ends the sort by keys
  // before any row moved; the counters go back.
  struct TCoveredCell {};
  const int64_t compares = FCompares, swaps = FSwaps;

  const TSortDirection direction = FSortSettings->Direction();
  // The raw comparison of two local rows (CompareRows or CompareRowsIndexed)
  // from entry From on.
  const auto compareFrom = [&](size_t From, int a, int b) {
    for (size_t i = From; i < entries.size(); ++i) {
      TSortEntry& e = entries[i];
      int r = 0;
      if (!e.Ignored) {
        if (e.Column == nullptr && (e.Column = engine.Column(e.Col)) == nullptr) throw TCoveredCell();
        ++FCompares;
        r = engine.CompareCell(*e.Column, a, b, Indexed ? (e.Descending ? sdDescending : sdAscending) : direction);
      }
      if (r != 0 || !full) return Indexed && e.Descending ? -r : r;
    }
    return 0;
  };

  // The cascade of a single-column sort: where the first column's keys tie
  // for many rows, the columns to its right join them one after the other
  // (each row's key becomes its rank among the tuples so far) while their
  // texts rank in one style; they are read a few columns a pass over the
  // rows and let go once joined. The partition then compares one integer,
  // and a column left over only where the tuples tie. Answers the first
  // entry left to the pairs.
  const auto joinCascade = [&](TScratchVector<uint64_t>& Key) {
    constexpr size_t kPassBytes = size_t(128) << 20;  // texts read in one pass
    const size_t perPass = std::max<size_t>(1, kPassBytes / (size_t(n) * 64));
    TScratchVector<uint32_t> tuple(size_t(n), 0);
    TTupleTies ties = JoinKey(tuple, 1, Key);
    size_t t = 1;
    // Few rows tied: comparing their pairs costs less than reading columns.
    while (t < entries.size() && ties.Distinct < uint32_t(n) && ties.Tied * 8 >= size_t(n)) {
      TSortEntry& e = entries[t];
      if (e.Ignored) {
        ++t;
        continue;
      }
      if (e.Column == nullptr) {
        std::vector<int> batch;
        for (size_t u = t; u < entries.size() && batch.size() < perPass; ++u)
          if (!entries[u].Ignored) batch.push_back(entries[u].Col);
        engine.ReadColumns(batch);
        e.Column = engine.Column(e.Col);
        if (e.Column == nullptr) break;  // a covered cell: the pairs meet it
      }
      TScratchVector<uint64_t> next;
      if (!engine.RankKeys(*e.Column, direction, next)) break;
      ties = JoinKey(tuple, ties.Distinct, next);
      e.Column = nullptr;
      engine.Drop(e.Col);
      ++t;
    }
    // Every tuple distinct: the columns left never decide.
    if (ties.Distinct == uint32_t(n)) t = entries.size();
    while (t < entries.size() && entries[t].Ignored) ++t;
    Key.assign(tuple.begin(), tuple.end());
    return t;
  };

  // The first entry's keys (and for an indexed sort of rankable columns the
  // composite of all of them) in the records, with the rest compared pair
  // by pair only where they tie.
  TScratchVector<TKeyRec> recs(static_cast<size_t>(n));
  size_t tail = 0;  // entries compared pair by pair after the key
  bool keyed = false;
  if (Indexed) {
    std::vector<TScratchVector<uint64_t>> keys;
    bool all = true;
    for (const TSortEntry& e : entries) {
      TScratchVector<uint64_t> k;
      if (e.Ignored) {
        k.assign(size_t(n), 0);
      } else if (!engine.RankKeys(*e.Column, e.Descending ? sdDescending : sdAscending, k)) {
        all = false;
        break;
      }
      if (e.Descending) {
        const uint64_t top = k.empty() ? 0 : *std::max_element(k.begin(), k.end());
        for (uint64_t& v : k) v = top - v;
      }
      keys.push_back(std::move(k));
    }
    if (all) {
      // The keys' tuples as one number (the first key most significant)
      // where their product fits, else their dense ranks.
      std::vector<uint64_t> weight(keys.size(), 1);
      bool fits = true;
      uint64_t product = 1;
      for (size_t k = keys.size(); k-- > 0 && fits;) {
        weight[k] = product;
        const uint64_t top = keys[k].empty() ? 0 : *std::max_element(keys[k].begin(), keys[k].end());
        fits = !__builtin_mul_overflow(product, top + 1, &product);
      }
      if (fits) {
        for (int i = 0; i < n; ++i) {
          uint64_t v = 0;
          for (size_t k = 0; k < keys.size(); ++k) v += keys[k][size_t(i)] * weight[k];
          recs[size_t(i)] = TKeyRec{v, i};
        }
      } else {
        const TScratchVector<uint64_t> rank = CompositeRanks(keys, n);
        for (int i = 0; i < n; ++i) recs[size_t(i)] = TKeyRec{rank[size_t(i)], i};
      }
      keyed = true;
      tail = entries.size();
    }
  } else if (!entries.empty()) {
    TScratchVector<uint64_t> k;
    if (entries[0].Ignored) k.assign(size_t(n), 0);
    if (entries[0].Ignored || engine.RankKeys(*entries[0].Column, direction, k)) {
      tail = 1;
      if (full && entries.size() > 1) tail = joinCascade(k);
      for (int i = 0; i < n; ++i) recs[size_t(i)] = TKeyRec{k[size_t(i)], i};
      keyed = true;
    }
  }
  if (!keyed)
    for (int i = 0; i < n; ++i) recs[size_t(i)] = TKeyRec{0, i};

  // The raw order of two records: their keys, then the rest.
  const auto order = [&](const TKeyRec& A, const TKeyRec& B) {
    if (!keyed) return compareFrom(0, A.Idx, B.Idx);
    ++FCompares;
    if (A.Key != B.Key) return A.Key > B.Key ? 1 : -1;
    return tail < entries.size() ? compareFrom(tail, A.Idx, B.Idx) : 0;
  };
  if (!Indexed) FSortDir = direction == sdDescending ? -1 : 1;
  const int want = Indexed ? 1 : FSortDir;

  struct TKeyOps {
    TScratchVector<TKeyRec>& Recs;
    int Base;
    int Want;
    bool Indexed;
    const decltype(order)& Order;
    int64_t& Swaps;
    TKeyRec Pivot{};
    void SetPivot(int m) { Pivot = Recs[size_t(m - Base)]; }
    bool PivotAfter(int i) { return Order(Pivot, Recs[size_t(i - Base)]) == Want; }
    bool AfterPivot(int j) { return Order(Recs[size_t(j - Base)], Pivot) == Want; }
    bool After(int a, int b) { return Order(Recs[size_t(a - Base)], Recs[size_t(b - Base)]) == Want; }
    bool MaySwap(int i, int j) { return Indexed || Order(Recs[size_t(i - Base)], Recs[size_t(j - Base)]) != 0; }
    void Swap(int i, int j) {
      ++Swaps;
      std::swap(Recs[size_t(i - Base)], Recs[size_t(j - Base)]);
    }
  } ops{recs, Left, want, Indexed, order, FSwaps};
  if (keyed && tail == entries.size()) {
    // The keys decide alone: the same partition over the records, each
    // comparison two integers.
    uint64_t top = 0;
    for (const TKeyRec& r : recs) top = std::max(top, r.Key);
    if (top <= UINT32_MAX) {
      TScratchVector<uint64_t> packed(recs.size());
      for (size_t i = 0; i < recs.size(); ++i) packed[i] = recs[i].Key << 32 | uint32_t(recs[i].Idx);
      TPlainKeyOps<uint64_t> plain{packed.data(), Left, want, Indexed};
      PartitionSortT(plain, Left, Right, Budget);
      FCompares += plain.Compares;
      FSwaps += plain.Swaps;
      for (size_t i = 0; i < recs.size(); ++i) recs[i] = TKeyRec{packed[i] >> 32, int32_t(uint32_t(packed[i]))};
    } else {
      TPlainKeyOps<TKeyRec> plain{recs.data(), Left, want, Indexed};
      PartitionSortT(plain, Left, Right, Budget);
      FCompares += plain.Compares;
      FSwaps += plain.Swaps;
    }
  } else {
    try {
      PartitionSortT(ops, Left, Right, Budget);
    } catch (const TCoveredCell&) {
      FCompares = compares;
      FSwaps = swaps;
      return false;
    }
  }

  std::vector<int> perm(static_cast<size_t>(n));
  for (int p = 0; p < n; ++p) perm[size_t(p)] = Left + recs[size_t(p)].Idx;
  ApplyRowPermutation(Left, perm);
  return true;
}

void TKitStringGrid::ApplyRowPermutation(int First, const std::vector<int>& Perm) {
  const int n = int(Perm.size());
  if (n == 0) return;
  Store().PermuteRows(First, Perm);
  // A suppressed row's height to come back with and the filter's mark go
  // with the row (read before the heights change places).
  kitgridops::PermuteSuppressionState(FSuppressRowSizes.get(), FFilterSuppressed, First, Perm,
                                      [this](int r) { return RowHeights(r); });
  TScratchVector<int> heights(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) heights[size_t(i)] = RowHeights(First + i);
  for (int p = 0; p < n; ++p) {
    const int from = Perm[size_t(p)] - First;
    if (RowHeights(First + p) != heights[size_t(from)]) SetRowHeights(First + p, heights[size_t(from)]);
  }
  // Records repaint the cell they belong to: they learn their new row.
  if (HasCellProps())
    for (int p = 0; p < n; ++p)
      if (Perm[size_t(p)] != First + p)
        for (int c = 0; c < TotalColCount(); ++c)
          if (TCellProperties* rec = FindCellProperties(c, First + p)) rec->SetOwnerRow(First + p);
  // The per-row lists travel with their rows.
  const auto permute = [&](auto get, auto set, int Count, auto grow) {
    if (First + n > Count) grow(First + n);
    TScratchVector<decltype(get(0))> old(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) old[size_t(i)] = get(First + i);
    for (int p = 0; p < n; ++p) set(First + p, old[size_t(Perm[size_t(p)] - First)]);
  };
  if (First + n <= FSortRowXRef->Count())
    permute([&](int i) { return FSortRowXRef->Items(i); }, [&](int i, int v) { FSortRowXRef->SetItems(i, v); },
            FSortRowXRef->Count(), [](int) {});
  // The row flags are kept by real row: the permutation of the store's
  // (display) rows moves them among the real rows of those rows; hidden
  // rows keep theirs.
  TScratchVector<int> reals(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) reals[size_t(i)] = RealRowIndex(First + i);
  const int topReal = *std::max_element(reals.begin(), reals.end());
  const auto realRowList = [&](TIntList* L) {
    if (L->Count() == 0) return;
    while (L->Count() <= topReal) L->Add(0);
    TScratchVector<int> old(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) old[size_t(i)] = L->Items(reals[size_t(i)]);
    for (int p = 0; p < n; ++p) {
      const int v = old[size_t(Perm[size_t(p)] - First)];
      if (L->Items(reals[size_t(p)]) != v) L->SetItems(reals[size_t(p)], v);
    }
  };
  if (FUseEnabledRows) realRowList(FEnabledRows.get());
  if (FShowModified->Enabled()) realRowList(FModifiedRows.get());
  if (FMouseActions->DisjunctRowSelect() && FNavigation->MoveRowOnSort()) {
    // The picks by the pick list's own index: the real rows when it is kept
    // by real row, else the display rows themselves; the list of picked
    // rows names the new places.
    TScratchVector<int> picks(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) picks[size_t(i)] = RowSelectByRealRow() ? reals[size_t(i)] : First + i;
    const int top = *std::max_element(picks.begin(), picks.end());
    if (FRowSelect->Count() <= top) FRowSelect->SetCount(top + 1);
    TScratchVector<void*> old(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) old[size_t(i)] = FRowSelect->Items(picks[size_t(i)]);
    for (int p = 0; p < n; ++p) FRowSelect->SetItems(picks[size_t(p)], old[size_t(Perm[size_t(p)] - First)]);
    if (FSelectedRows->Count() > 0) {
      std::map<int, int> moved;  // old pick index -> new one
      for (int p = 0; p < n; ++p)
        if (Perm[size_t(p)] != First + p) moved[picks[size_t(Perm[size_t(p)] - First)]] = picks[size_t(p)];
      for (int i = 0; i < FSelectedRows->Count(); ++i) {
        const auto it = moved.find(FSelectedRows->Items(i));
        if (it != moved.end()) FSelectedRows->SetItems(i, it->second);
      }
    }
  }
  // The row the current row's content went to.
  if (FSortRow >= First && FSortRow < First + n)
    for (int p = 0; p < n; ++p)
      if (Perm[size_t(p)] == FSortRow) {
        FSortRow = First + p;
        break;
      }
}
