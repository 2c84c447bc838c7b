/*
 * Implements the three lists. TIntList keeps its items in a vector whose live part starts at
 * FFirst, so reading from the front only moves an offset. Checked reads and writes go through
 * CheckIndex, and notifying writes end in Changed, which passes the owning cell to OnChange.
 * TSortIndexList packs a column and a direction into each integer with the masks below.
 * TFileStringList adds a read cursor and a pending output line on top of TStringList.
 */
#include "grid/model/KitGridLists.h"

#include <QStringList>
#include <memory>

#include "platform/rtl/Lists.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/SysUtils.h"

namespace {
// A set bit 31 marks a descending column, so column comparisons always mask it off with
// kColumnBits.
constexpr uint32_t kDescendingBit = 0x80000000u;
constexpr uint32_t kColumnBits = 0x7FFFFFFFu;
}  // namespace

// ---------------------------------------------------------------------------
// TIntList

TIntList::~TIntList() {
  FItems.clear();
  FFirst = 0;
  Changed();
}

void TIntList::Changed() {
  if (OnChange) OnChange(this, FCol, FRow);
}

void TIntList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) TList::Error(RtlConsts::SListIndexError, Index);
}

void TIntList::Clear() {
  FItems.clear();
  FFirst = 0;
  Changed();
}

int TIntList::Items(int Index) const {
  CheckIndex(Index);
  return At(Index);
}

void TIntList::SetItems(int Index, int Value) {
  CheckIndex(Index);
  At(Index) = Value;
  Changed();
}

void TIntList::Add(int Value) {
  FItems.push_back(Value);
  Changed();
}

void TIntList::Insert(int Index, int Value) {
  if (Index < 0 || Index > Count()) TList::Error(RtlConsts::SListIndexError, Index);
  // Reuses a slot freed by an earlier Delete(0) instead of shifting the vector: with FFirst 3,
  // Value goes into FItems[2].
  if (Index == 0 && FFirst > 0) {
    FItems[--FFirst] = Value;
    return;
  }
  FItems.insert(FItems.begin() + std::ptrdiff_t(FFirst) + Index, Value);
}

void TIntList::Insert(int Value) {
  if (Count() == 0) {
    Add(Value);
    return;
  }
  Insert(SortedPosOf(Value), Value);
}

void TIntList::Delete(int Index) {
  CheckIndex(Index);
  if (Index == 0) {
    ++FFirst;
    // Once the last live item goes, the vector empties and FFirst resets. The dead prefix is
    // otherwise erased only when it exceeds 32 slots and half the vector, e.g. FFirst 40 of size
    // 70.
    if (FFirst == FItems.size()) {
      FItems.clear();
      FFirst = 0;
    } else if (FFirst > 32 && FFirst * 2 > FItems.size()) {
      FItems.erase(FItems.begin(), FItems.begin() + std::ptrdiff_t(FFirst));
      FFirst = 0;
    }
  } else {
    FItems.erase(FItems.begin() + std::ptrdiff_t(FFirst) + Index);
  }
  Changed();
}

void TIntList::DeleteValue(int Value) {
  for (int i = 0; i < Count(); ++i) {
    if (At(i) == Value) {
      Delete(i);
      return;
    }
  }
}

bool TIntList::HasValue(int Value) const {
  for (int i = 0; i < Count(); ++i)
    if (At(i) == Value) return true;
  return false;
}

int TIntList::SortedIndexOf(int Value) const {
  int low = 0;
  int high = Count() - 1;
  while (low <= high) {
    // Computing mid this way keeps low + high from overflowing.
    const int mid = low + (high - low) / 2;
    if (Value < At(mid)) high = mid - 1;
    else if (At(mid) < Value) low = mid + 1;
    else return mid;
  }
  return -1;
}

int TIntList::SortedPosOf(int Value) const {
  if (Count() == 0) return 0;
  int low = 0;
  int high = Count() - 1;
  int mid = 0;
  while (low <= high) {
    mid = low + (high - low) / 2;
    if (Value < At(mid)) high = mid - 1;
    else if (At(mid) < Value) low = mid + 1;
    else break;
  }
  // After the loop, mid is the last probe, and the slot after it is taken when that item is
  // smaller. With items 1,3,5 and Value 4, mid goes 1 (3<4, low 2) and then 2 (5>4, high 1); At(2)
  // is not below 4, so the result is 2.
  return At(mid) < Value ? mid + 1 : mid;
}

QString TIntList::StrValue() const {
  QString result;
  for (int i = 0; i < Count(); ++i) {
    if (i > 0) result += u',';
    result += QString::number(At(i));
  }
  return result;
}

void TIntList::SetStrValue(const QString& Value) {
  Clear();
  TStringList parts;
  parts.SetCommaText(Value);
  for (int i = 0; i < parts.Count(); ++i) Add(StrToInt(parts.Strings(i)));
}

// ---------------------------------------------------------------------------
// TSortIndexList

int TSortIndexList::SortColumns(int Index) const {
  // Drops the direction bit, leaving only the column.
  return static_cast<int>(static_cast<uint32_t>(Items(Index)) & kColumnBits);
}

void TSortIndexList::SetSortColumns(int Index, int Value) {
  const uint32_t item = static_cast<uint32_t>(Items(Index));
  SetItems(Index, static_cast<int>((item & kDescendingBit) | (static_cast<uint32_t>(Value) & kColumnBits)));
}

bool TSortIndexList::SortDirections(int Index) const {
  // Ascending exactly when bit 31 is clear.
  return (static_cast<uint32_t>(Items(Index)) & kDescendingBit) == 0;
}

void TSortIndexList::SetSortDirections(int Index, bool Value) {
  const uint32_t item = static_cast<uint32_t>(Items(Index));
  // Clearing bit 31 makes the item ascending and setting it makes it descending; the column bits
  // stay as they were.
  SetItems(Index, static_cast<int>(Value ? item & kColumnBits : item | kDescendingBit));
}

void TSortIndexList::AddIndex(int ColumnIndex, bool Ascending) {
  const uint32_t column = static_cast<uint32_t>(ColumnIndex);
  Add(static_cast<int>(Ascending ? column : column | kDescendingBit));
}

int TSortIndexList::FindIndex(int ColumnIndex) const {
  for (int i = 0; i < Count(); ++i)
    if (SortColumns(i) == static_cast<int>(static_cast<uint32_t>(ColumnIndex) & kColumnBits)) return i;
  return -1;
}

void TSortIndexList::ToggleIndex(int ColumnIndex) {
  const int index = FindIndex(ColumnIndex);
  if (index < 0) return;
  // XOR flips only the direction bit, which swaps ascending and descending.
  SetItems(index, static_cast<int>(static_cast<uint32_t>(Items(index)) ^ kDescendingBit));
}

QString TSortIndexList::SaveToString() const {
  QString result;
  for (int i = 0; i < Count(); ++i) {
    if (i > 0) result += u';';
    result += SortDirections(i) ? u'u' : u'd';
    result += QString::number(static_cast<uint32_t>(Items(i)) & 0xFFFFu);
  }
  return result;
}

void TSortIndexList::LoadFromString(const QString& s) {
  Clear();
  for (const QString& entry : s.split(u';')) {
    if (entry.size() < 2) continue;
    // "d12" adds column 12 with bit 31 set; the first character decides the direction and the rest
    // is the column.
    AddIndex(StrToIntDef(entry.mid(1), 0), entry[0] == u'u');
  }
}

// ---------------------------------------------------------------------------
// TFileStringList

void TFileStringList::Reset() {
  Fp = 0;
  FCache.clear();
}

void TFileStringList::ReadLn(QString& s) {
  // Strings raises before the increment, so a read past the end leaves Fp unchanged.
  s = Strings(Fp);
  ++Fp;
}

void TFileStringList::Write(const QString& s) { FCache += s; }

void TFileStringList::WriteLn(const QString& s) {
  // The line stored is the fields gathered by Write plus s, e.g. Write("a"), WriteLn("b") adds
  // "ab".
  Add(FCache + s);
  FCache.clear();
}
