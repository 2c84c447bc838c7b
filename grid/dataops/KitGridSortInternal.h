#pragma once
// What the grid's sorts share: the run-time's number conversion, the
// compare style an automatic sort takes for a pair of texts, the values of
// the date, time and number styles, and the partition sort itself, written
// once for the rows of the grid and for the key records of a sort by keys
// (grid/dataops/KitGridSort.cpp, grid/dataops/KitGridSortKeys.cpp).

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win32/OleAuto.h"

namespace kitgridsort {

constexpr int kScratchRows = 3;
constexpr uint32_t kDescendingBit = 0x80000000u;
constexpr uint32_t kColumnBits = 0x7FFFFFFFu;

// Scratch memory of the sort by keys. A sort of a million rows needs
// arrays of tens of megabytes (texts, ranks, orders, records), each used
// for one step; fresh from the system they are zero-filled and faulted in
// page by page, which costs more than the ranking itself. Large blocks are
// therefore kept in a small per-thread cache and handed to the next array
// of the same sort or of the next sort, and the arrays are not
// zero-filled where every element is written before it is read.
// ReleaseSortScratch gives the cached blocks back (a grid does when it is
// destroyed).
void* SortScratchAllocate(size_t Bytes);
void SortScratchFree(void* Block, size_t Bytes) noexcept;
void ReleaseSortScratch() noexcept;
// The bytes the cache holds now (for tests).
size_t SortScratchCachedBytes() noexcept;

// The first of the scratch rows a sort of Grid has added for its run, or
// -1 when none runs. The scratch rows share the references of the rows they
// copy: a grid a handler frees while it sorts drops them before it frees
// its records, so each record is freed once.
int SortScratchRowsOf(const TKitStringGrid* Grid) noexcept;

template <class T>
struct TScratchAllocator {
  using value_type = T;
  TScratchAllocator() noexcept = default;
  template <class U>
  TScratchAllocator(const TScratchAllocator<U>&) noexcept {}
  T* allocate(size_t Count) {
    if (Count > size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(SortScratchAllocate(Count * sizeof(T)));
  }
  void deallocate(T* Block, size_t Count) noexcept { SortScratchFree(Block, Count * sizeof(T)); }
  // Elements made without a value are left uninitialised (default-init);
  // with a value they are made as usual.
  template <class U>
  void construct(U* At) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(At)) U;
  }
  template <class U, class... A>
  void construct(U* At, A&&... Args) {
    ::new (static_cast<void*>(At)) U(std::forward<A>(Args)...);
  }
  template <class U>
  bool operator==(const TScratchAllocator<U>&) const noexcept {
    return true;
  }
};

template <class T>
using TScratchVector = std::vector<T, TScratchAllocator<T>>;

inline int SignOf(double Value) { return Value > 0 ? 1 : (Value < 0 ? -1 : 0); }

inline int SignOf(int Value) { return Value > 0 ? 1 : (Value < 0 ? -1 : 0); }

// A short date's value for sorting: a cell whose day or month is out of
// range sorts as 0 (an undated cell) instead of ending the sort with an
// error.
inline double ShortDateValue(const QString& Text, bool DayFirst) {
  try {
    return double(DayFirst ? ParseShortDateDMY(Text) : ParseShortDateMDY(Text));
  } catch (const EConvertError&) {
    return 0;
  }
}

// The float conversion of the run-time: leading blanks, a sign, digits with
// one decimal point, an exponent; nothing may follow. Answers 0 when the
// whole text converted, else the 1-based position of the first character
// it could not take (Value is then 0).
inline int ValFloat(const QString& Text, double& Value) {
  Value = 0;
  const qsizetype n = Text.size();
  qsizetype i = 0;
  while (i < n && Text[i] == u' ') ++i;
  const qsizetype start = i;
  if (i < n && (Text[i] == u'+' || Text[i] == u'-')) ++i;
  bool digits = false;
  while (i < n && Text[i] >= u'0' && Text[i] <= u'9') {
    ++i;
    digits = true;
  }
  if (i < n && Text[i] == u'.') {
    ++i;
    while (i < n && Text[i] >= u'0' && Text[i] <= u'9') {
      ++i;
      digits = true;
    }
  }
  if (!digits) return int(std::min<qsizetype>(i, n) + 1);
  if (i < n && (Text[i] == u'e' || Text[i] == u'E')) {
    qsizetype k = i + 1;
    if (k < n && (Text[k] == u'+' || Text[k] == u'-')) ++k;
    const qsizetype expStart = k;
    while (k < n && Text[k] >= u'0' && Text[k] <= u'9') ++k;
    if (k == expStart) return int(k + 1);
    i = k;
  }
  if (i < n) return int(i + 1);
  bool ok = false;
  const double v = Text.mid(start, i - start).toDouble(&ok);
  if (!ok || !std::isfinite(v)) return int(start + 1);
  Value = v;
  return 0;
}

inline void RemoveFirst(QString& Text, const QString& Part) {
  if (Part.isEmpty()) return;
  const qsizetype at = Text.indexOf(Part);
  if (at >= 0) Text.remove(at, Part.size());
}

inline bool IsDigitAt(const QString& Text, qsizetype Index) {
  return Index >= 0 && Index < Text.size() && Text[Index].isDigit();
}

// The style an automatic comparison takes for a pair of texts: numbers by
// the first text, otherwise text, dates or times by the separators.
inline TSortStyle DetectStyle(const QString& S1, const QString& S2, bool IgnoreCase) {
  const int kind = GetNumberTextType(S1);
  if (kind == 0 || kind == 1 || kind == 5) return ssNumeric;
  TSortStyle style = IgnoreCase ? ssAlphaNoCase : ssAlphabetic;
  const QChar dateSep = GetDateSeparatorChar();
  const QChar timeSep = GetTimeSeparatorChar();
  const qsizetype d = S1.indexOf(dateSep);
  const qsizetype len = S1.size();
  if (d == 2 && (len == 8 || len == 10 || len == 19) && IsDigitAt(S1, d - 1) && IsDigitAt(S1, d + 1)) {
    if (S2.contains(dateSep)) style = S1.contains(timeSep) ? ssDateTime : ssDate;
    return style;
  }
  const qsizetype t = S1.indexOf(timeSep);
  if ((t == 1 || t == 2) && t < len - 1 && IsDigitAt(S1, t - 1) && IsDigitAt(S1, t + 1) && S2.contains(timeSep))
    style = ssTime;
  return style;
}

inline double DateValue(const QString& Text) {
  if (Text.isEmpty()) return 0;
  TDateTime v = 0;
  return TryStrToDateTime(Text, v, FormatSettings) ? v : 0;
}

inline double TimeValue(const QString& Text) {
  TDateTime v = 0;
  return !Text.isEmpty() && TryStrToTime(Text, v, FormatSettings) ? v : 0;
}

inline double VarDateValue(const QString& Text) {
  double v = 0;
  return VarDateFromStr(Text, 1033, 0, &v) == S_OK ? v : 0;
}

// The number of a text in the numeric styles: prefix and suffix (first
// occurrence) removed; for ssFinancial the currency text, blanks at the
// ends and every thousand separator too; the decimal separator as ".".
inline QString NumberText(QString Text, const QString& Prefix, const QString& Suffix, bool Financial) {
  RemoveFirst(Text, Prefix);
  RemoveFirst(Text, Suffix);
  if (Financial) {
    const QString currency = GetCurrencyText();
    if (!currency.isEmpty()) Text.remove(currency);
    Text = Trim(Text);
    const QChar thousand = GetThousandSeparatorChar();
    if (!thousand.isNull()) Text.remove(thousand);
  }
  const QChar decimal = GetDecimalSeparatorChar();
  if (decimal != u'.') {
    const qsizetype at = Text.indexOf(decimal);
    if (at >= 0) Text[at] = u'.';
  }
  return Text;
}

// Partition rounds allowed on the way to any range of Count rows before the
// heap sort takes over: four times the depth a balanced partition needs
// (ordinary data stays well below: its deepest ranges lie about three times
// that depth down), so only data that keeps the partition lopsided, made
// for it or not, ends in the heap sort, and the time stays n log n.
inline int PartitionBudget(int Count) {
  int depth = 0;
  for (int n = std::max(Count, 1); n > 1; n >>= 1) ++depth;
  return 4 * depth + 8;
}

// The partition sort over positions Left..Right of whatever TOps orders:
//   SetPivot(m)      the pivot is position m's item as it is now;
//   PivotAfter(i)    the pivot sorts after position i;
//   AfterPivot(j)    position j sorts after the pivot;
//   After(a, b)      position a sorts after position b;
//   MaySwap(i, j)    two items met from both ends may change places;
//   Swap(i, j)       they do.
// The middle item is the pivot; the smaller part is sorted recursively and
// the larger one by the loop, so the stack stays logarithmic; a range still
// lopsided when the budget is spent is heap-sorted.
template <class TOps>
void HeapSortT(TOps& Ops, int Left, int Right) {
  const int count = Right - Left + 1;
  const auto sift = [&](int Root, int Count) {
    for (;;) {
      int child = 2 * Root + 1;
      if (child >= Count) return;
      if (child + 1 < Count && Ops.After(Left + child + 1, Left + child)) ++child;
      if (!Ops.After(Left + child, Left + Root)) return;
      Ops.Swap(Left + Root, Left + child);
      Root = child;
    }
  };
  for (int start = count / 2 - 1; start >= 0; --start) sift(start, count);
  for (int end = count - 1; end > 0; --end) {
    Ops.Swap(Left, Left + end);
    sift(0, end);
  }
}

template <class TOps>
void PartitionSortT(TOps& Ops, int Left, int Right, int Budget) {
  while (Left < Right) {
    if (Budget-- <= 0) {
      HeapSortT(Ops, Left, Right);
      return;
    }
    const int m = Left + (Right - Left) / 2;
    Ops.SetPivot(m);
    int i = Left, j = Right;
    do {
      while (Ops.PivotAfter(i) && i < Right) ++i;
      while (Ops.AfterPivot(j) && j > Left) --j;
      if (i <= j) {
        if (i != j && Ops.MaySwap(i, j)) Ops.Swap(i, j);
        ++i;
        --j;
      }
    } while (j >= i);
    if (j - Left < Right - i) {
      if (Left < j) PartitionSortT(Ops, Left, j, Budget);
      Left = i;
    } else {
      if (i < Right) PartitionSortT(Ops, i, Right, Budget);
      Right = j;
    }
  }
}

}  // namespace kitgridsort
