// The grid's sparse cell store.
//
// A row keeps its cells' texts packed in one block: first the end offset of
// every cell's text (in UTF-16 units, 32 bits each), then the units of all
// the texts one after the other, each followed by a '\0'. The block is Qt's
// array data for UTF-16 units, so a read hands out a string that shares it.
// A lead-like row of a dozen short texts so costs its units, six bytes a
// cell and one allocation, where a string object per cell cost a header, a
// reference and an allocation each.
// Writing a cell moves the units of the cells after it; rows are written
// left to right in the common case, where nothing follows.

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/rtl/MessageText.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/vcl/GridsPrivate.h"

namespace GridsDetail {

namespace {
// Copies N units of a cell's text: short texts (most cells) in a few fixed
// moves the compiler keeps inline, longer ones (above Inline units) through
// memcpy. (A memcpy of a length the compiler knows to be small becomes a
// string instruction whose start-up costs more than the copy.)
inline void CopyUnits(char16_t* To, const char16_t* From, size_t N, size_t Inline = 32) {
  if (N > Inline) {
    std::memcpy(To, From, N * 2);
    return;
  }
  while (N >= 8) {
    std::memcpy(To, From, 16);
    To += 8;
    From += 8;
    N -= 8;
  }
  if (N >= 4) {
    std::memcpy(To, From, 8);
    To += 4;
    From += 4;
    N -= 4;
  }
  if (N >= 2) {
    std::memcpy(To, From, 4);
    To += 2;
    From += 2;
    N -= 2;
  }
  if (N != 0) *To = *From;
}

[[noreturn]] void IndexError(int Index) {
  throw EStringListError(MessageText(RtlConsts::SListIndexError, {QString::number(Index)}));
}
}  // namespace

// ---------------------------------------------------------------------------
// TRow

TGridCellStore::TRow::~TRow() { Reset(); }

TGridCellStore::TRow::TRow(TRow&& Other) noexcept : FData(Other.FData), FExtras(Other.FExtras) {
  Other.FData = nullptr;
  Other.FExtras = nullptr;
}

TGridCellStore::TRow& TGridCellStore::TRow::operator=(TRow&& Other) noexcept {
  if (this != &Other) {
    if (FData != nullptr || FExtras != nullptr) Reset();
    std::swap(FData, Other.FData);
    std::swap(FExtras, Other.FExtras);
  }
  return *this;
}

void TGridCellStore::TRow::Release() {
  if (FData != nullptr && !FData->deref()) TData::deallocate(FData);
  FData = nullptr;
}

void TGridCellStore::TRow::Reset() {
  Release();
  delete FExtras;
  FExtras = nullptr;
}

QStringView TGridCellStore::TRow::TextAt(int ACol) const {
  if (ACol < 0 || ACol >= Count()) return {};
  const uint32_t b = Begin(ACol);
  return QStringView(Units() + b, qsizetype(Ends()[ACol] - b - 1));
}

QString TGridCellStore::TRow::Text(int ACol) const {
  if (ACol < 0 || ACol >= Count()) return QString();
  const uint32_t b = Begin(ACol);
  const qsizetype len = qsizetype(Ends()[ACol] - b - 1);
  if (len == 0) return QString();
  // The string takes a reference on the block and points at the cell's
  // units; the '\0' after them terminates it.
  FData->ref();
  return QString(QStringPrivate(FData, Units() + b, len));
}

TObject* TGridCellStore::TRow::ObjectAt(int ACol) const {
  if (FExtras == nullptr || ACol < 0 || size_t(ACol) >= FExtras->Objects.size()) return nullptr;
  return FExtras->Objects[size_t(ACol)];
}

void TGridCellStore::TRow::Reserve(uint32_t EndsRoom, uint64_t UnitsNeeded, bool Slack) {
  if (UnitsNeeded > uint64_t(UINT32_MAX) / 4) throw std::bad_alloc();
  const uint32_t oldEnds = FData != nullptr ? Head()->EndsRoom : 0;
  const uint64_t oldUnits = FData != nullptr ? UnitsRoom() : 0;
  const bool shared = FData != nullptr && FData->isShared();
  if (FData != nullptr && !shared && EndsRoom <= oldEnds && UnitsNeeded <= oldUnits) return;
  // Units grow by an eighth more than asked for: a row written again and
  // again is not laid out anew at every write, and a row written once
  // carries little unused room.
  uint64_t units = oldUnits;
  if (UnitsNeeded > oldUnits) units = Slack ? UnitsNeeded + UnitsNeeded / 8 : UnitsNeeded;
  const uint32_t ends = std::max(EndsRoom, oldEnds);
  const qsizetype capacity = qsizetype(kHeadUnits + uint64_t(ends) * 2 + units);
  if (FData != nullptr && !shared && ends == oldEnds) {
    // Only the units grow: the layout stays, the allocator may extend in place.
    auto grown = TData::reallocateUnaligned(FData, Payload(), capacity, QArrayData::KeepSize);
    if (grown.first == nullptr) throw std::bad_alloc();
    FData = grown.first;
  } else {
    // A new block: the first, one with more offsets, or the copy of a block
    // strings read from it still share (they keep the old one).
    auto made = TData::allocate(capacity, QArrayData::KeepSize);
    if (made.first == nullptr) throw std::bad_alloc();
    // Every access goes through the header's pointer: the allocator's data
    // pointer is declared not to alias anything, so writes through it could
    // be reordered against reads through the header.
    char16_t* payload = TData::dataStart(made.first, alignof(TData::AlignmentDummy));
    THead head{0, ends};
    if (FData != nullptr) {
      head.Count = Head()->Count;
      std::memcpy(payload + kHeadUnits, Ends(), size_t(head.Count) * 4);
      std::memcpy(payload + kHeadUnits + size_t(ends) * 2, Units(), size_t(Used()) * 2);
      Release();
    }
    std::memcpy(payload, &head, sizeof(THead));
    FData = made.first;
  }
  // Whatever the allocator gave beyond the request is room too (the array
  // header's capacity says so to a string that later owns the block alone).
  const size_t usable = malloc_usable_size(FData);
  const size_t start = size_t(reinterpret_cast<unsigned char*>(Payload()) - reinterpret_cast<unsigned char*>(FData));
  const size_t room = std::min<size_t>((usable - start) / 2, size_t(UINT32_MAX) / 4);
  if (qsizetype(room) > FData->alloc) FData->alloc = qsizetype(room);
}

void TGridCellStore::TRow::Unshare() {
  if (FData != nullptr && FData->isShared()) Reserve(Head()->EndsRoom, Used());
}

void TGridCellStore::TRow::Extend(int NewCount, int Hint, uint32_t UnitsHint) {
  const int count = Count();
  if (NewCount <= count) return;
  const uint32_t endsRoom = FData != nullptr ? Head()->EndsRoom : 0;
  uint32_t room = endsRoom;
  if (FData == nullptr || uint32_t(NewCount) > endsRoom) {
    // Offsets grow to the hint at once, or by half again.
    room = std::max<uint32_t>(uint32_t(NewCount), uint32_t(std::max(Hint, 0)));
    if (endsRoom > 0) room = std::max<uint32_t>(room, endsRoom + endsRoom / 2);
    room = std::min<uint32_t>(room, uint32_t(TGridCellStore::MaxCols));
    room = std::max<uint32_t>(room, uint32_t(NewCount));
  }
  // Each new (empty) cell holds its '\0'.
  uint64_t units = uint64_t(Used()) + uint32_t(NewCount - count);
  // A first block made for the size of the row made before it gets no room
  // beyond that size (the hint carries its own).
  const bool hinted = FData == nullptr && UnitsHint > units;
  if (hinted) units = UnitsHint;
  Reserve(room, units, !hinted);
  const uint32_t used = Used();
  uint32_t* ends = Ends();
  char16_t* text = Units();
  for (int c = count; c < NewCount; ++c) {
    const uint32_t at = used + uint32_t(c - count);
    text[at] = u'\0';
    ends[c] = at + 1;
  }
  Head()->Count = uint32_t(NewCount);
}

void TGridCellStore::TRow::SetText(int ACol, QStringView Value) {
  // The common case first: a row written left to right, the next cell
  // appended within the room the block has, the block not shared.
  if (FData != nullptr && !Value.isEmpty() && Value.size() < (qsizetype(1) << 24) && !FData->isShared()) {
    THead* head = Head();
    const uint32_t count = head->Count;
    if (uint32_t(ACol) == count && count < head->EndsRoom) {
      const uint32_t used = count == 0 ? 0 : Ends()[count - 1];
      const uint32_t len = uint32_t(Value.size());
      if (uint64_t(used) + len + 1 <= UnitsRoom()) {
        char16_t* units = Units() + used;
        CopyUnits(units, Value.utf16(), len);
        units[len] = u'\0';
        Ends()[count] = used + len + 1;
        head->Count = count + 1;
        return;
      }
    }
  }
  if (ACol >= Count()) {
    if (Value.isEmpty()) return;
    Extend(ACol + 1);
  }
  const uint32_t b = Begin(ACol);
  const uint32_t oldLen = Ends()[ACol] - b - 1;
  const uint32_t newLen = uint32_t(Value.size());
  if (oldLen == 0 && newLen == 0) return;
  const uint32_t used = Used();
  // Grows or copies a shared block first.
  Reserve(Head()->EndsRoom, newLen > oldLen ? uint64_t(used) + (newLen - oldLen) : uint64_t(used));
  char16_t* units = Units();
  // What follows the text, its '\0' included, moves with the new length.
  const uint32_t tail = used - (b + oldLen);
  if (newLen != oldLen) std::memmove(units + b + newLen, units + b + oldLen, size_t(tail) * 2);
  if (newLen > 0) std::memcpy(units + b, Value.utf16(), size_t(newLen) * 2);
  if (newLen != oldLen) {
    uint32_t* ends = Ends();
    const int64_t delta = int64_t(newLen) - int64_t(oldLen);
    const int count = Count();
    for (int c = ACol; c < count; ++c) ends[c] = uint32_t(int64_t(ends[c]) + delta);
  }
}

TGridCellStore::TRow::TExtras& TGridCellStore::TRow::Extras() {
  if (FExtras == nullptr) FExtras = new TExtras;
  return *FExtras;
}

void TGridCellStore::TRow::DropExtrasIfEmpty() {
  if (FExtras == nullptr || FExtras->HasTag) return;
  for (TObject* o : FExtras->Objects)
    if (o != nullptr) return;
  delete FExtras;
  FExtras = nullptr;
}

void TGridCellStore::TRow::SetObject(int ACol, TObject* Value) {
  if (Value == nullptr) {
    if (FExtras == nullptr || size_t(ACol) >= FExtras->Objects.size()) return;
    FExtras->Objects[size_t(ACol)] = nullptr;
    // Trailing nulls go, so that a row whose objects all went holds none.
    while (!FExtras->Objects.empty() && FExtras->Objects.back() == nullptr) FExtras->Objects.pop_back();
    DropExtrasIfEmpty();
    return;
  }
  Extend(ACol + 1);
  std::vector<TObject*>& objects = Extras().Objects;
  if (size_t(ACol) >= objects.size()) objects.resize(size_t(ACol) + 1, nullptr);
  objects[size_t(ACol)] = Value;
}

void TGridCellStore::TRow::MoveCell(int From, int To) {
  if (From == To) return;
  const int lo = std::min(From, To);
  const int hi = std::max(From, To);
  if (lo >= Count() && (FExtras == nullptr || size_t(lo) >= FExtras->Objects.size())) return;
  Extend(hi + 1);
  Unshare();
  // The units of cells lo..hi (each text with its '\0') rotate as one range; the offsets between are
  // laid out again from the moved lengths.
  uint32_t* ends = Ends();
  char16_t* units = Units();
  const uint32_t b = Begin(lo);
  const uint32_t e = ends[hi];
  const uint32_t movedBegin = Begin(From);
  const uint32_t movedLen = ends[From] - movedBegin;
  // A moved text of up to kHeld units is held aside while the others
  // close up (two block copies); a longer one is rotated in place.
  constexpr uint32_t kHeld = 64;
  char16_t held[kHeld];
  const bool aside = movedLen <= kHeld;
  if (aside) CopyUnits(held, units + movedBegin, movedLen, kHeld);
  if (From < To) {
    // The cell at From goes after the ones up to To.
    if (aside) {
      std::memmove(units + movedBegin, units + movedBegin + movedLen, size_t(e - movedBegin - movedLen) * 2);
      CopyUnits(units + e - movedLen, held, movedLen, kHeld);
    } else {
      std::rotate(units + b, units + movedBegin + movedLen, units + e);
    }
    for (int c = From; c < To; ++c) ends[c] = ends[c + 1] - movedLen;
    ends[To] = e;
  } else {
    // The cell at From goes before the ones from To.
    if (aside) {
      std::memmove(units + b + movedLen, units + b, size_t(movedBegin - b) * 2);
      CopyUnits(units + b, held, movedLen, kHeld);
    } else {
      std::rotate(units + b, units + movedBegin, units + movedBegin + movedLen);
    }
    for (int c = From; c > To; --c) ends[c] = ends[c - 1] + movedLen;
    ends[To] = b + movedLen;
  }
  if (FExtras != nullptr && size_t(lo) < FExtras->Objects.size()) {
    std::vector<TObject*>& objects = FExtras->Objects;
    if (objects.size() < size_t(hi) + 1) objects.resize(size_t(hi) + 1, nullptr);
    if (From < To)
      std::rotate(objects.begin() + From, objects.begin() + From + 1, objects.begin() + To + 1);
    else
      std::rotate(objects.begin() + To, objects.begin() + From, objects.begin() + From + 1);
    while (!objects.empty() && objects.back() == nullptr) objects.pop_back();
    DropExtrasIfEmpty();
  }
}

void TGridCellStore::TRow::SetTag(const QString& Tag) {
  TExtras& extras = Extras();
  extras.Tag = Tag;
  extras.HasTag = true;
}

std::optional<QString> TGridCellStore::TRow::TakeTag() {
  if (FExtras == nullptr || !FExtras->HasTag) return std::nullopt;
  std::optional<QString> tag = std::move(FExtras->Tag);
  FExtras->Tag = QString();
  FExtras->HasTag = false;
  DropExtrasIfEmpty();
  return tag;
}

// ---------------------------------------------------------------------------
// TGridCellStore

TGridCellStore::~TGridCellStore() = default;

void TGridCellStore::CheckCol(int ACol) {
  if (ACol < 0 || ACol >= MaxCols) IndexError(ACol);
}

void TGridCellStore::CheckRow(int ARow) {
  if (ARow < 0 || ARow >= MaxRows) IndexError(ARow);
}

const TGridCellStore::TRow* TGridCellStore::FindRow(int ACol, int ARow) const {
  CheckCol(ACol);
  CheckRow(ARow);
  if (size_t(ARow) >= FRows.size()) return nullptr;
  return &FRows[size_t(ARow)];
}

TGridCellStore::TRow& TGridCellStore::EnsureRow(int ARow) {
  CheckRow(ARow);
  // Rows written one after the other (the common case) are appended.
  if (size_t(ARow) == FRows.size())
    FRows.emplace_back();
  else if (size_t(ARow) > FRows.size())
    FRows.resize(size_t(ARow) + 1);
  return FRows[size_t(ARow)];
}

QString TGridCellStore::Text(int ACol, int ARow) const {
  const TRow* row = FindRow(ACol, ARow);
  return row ? row->Text(ACol) : QString();
}

QStringView TGridCellStore::TextView(int ACol, int ARow) const {
  const TRow* row = FindRow(ACol, ARow);
  return row ? row->TextAt(ACol) : QStringView();
}

TObject* TGridCellStore::Object(int ACol, int ARow) const {
  const TRow* row = FindRow(ACol, ARow);
  return row ? row->ObjectAt(ACol) : nullptr;
}

bool TGridCellStore::Assigned(int ACol, int ARow) const {
  const TRow* row = FindRow(ACol, ARow);
  return row && (!row->TextAt(ACol).isEmpty() || row->ObjectAt(ACol));
}

void TGridCellStore::MakeRow(TRow& Row, int ARow, int ACol) {
  uint32_t units = 0;
  if (FLastMadeRow >= 0 && size_t(FLastMadeRow) < FRows.size() && FLastMadeRow != ARow) {
    const uint32_t last = FRows[size_t(FLastMadeRow)].UnitsUsed();
    units = last + last / 16;
  }
  Row.Extend(ACol + 1, FRowHint, units);
  FLastMadeRow = ARow;
}

void TGridCellStore::SetText(int ACol, int ARow, QStringView Value) {
  CheckCol(ACol);
  if (Value.isEmpty() && !FindRow(ACol, ARow)) return;
  TRow& row = EnsureRow(ARow);
  if (row.Count() == 0 && !Value.isEmpty()) MakeRow(row, ARow, ACol);
  row.SetText(ACol, Value);
}

void TGridCellStore::SetObject(int ACol, int ARow, TObject* Value) {
  CheckCol(ACol);
  if (!Value && !FindRow(ACol, ARow)) return;
  TRow& row = EnsureRow(ARow);
  if (row.Count() == 0 && Value) MakeRow(row, ARow, ACol);
  row.SetObject(ACol, Value);
}

void TGridCellStore::SetCell(int ACol, int ARow, QStringView Text, TObject* Object) {
  CheckCol(ACol);
  if (Text.isEmpty() && !Object && !FindRow(ACol, ARow)) return;
  TRow& row = EnsureRow(ARow);
  if (row.Count() == 0 && (!Text.isEmpty() || Object)) MakeRow(row, ARow, ACol);
  row.SetText(ACol, Text);
  row.SetObject(ACol, Object);
}

void TGridCellStore::MoveRow(int From, int To) {
  CheckRow(From);
  CheckRow(To);
  if (From == To) return;
  const size_t needed = size_t(std::max(From, To)) + 1;
  // Nothing stored on the rows involved: nothing moves.
  if (size_t(std::min(From, To)) >= FRows.size()) return;
  if (FRows.size() < needed) FRows.resize(needed);
  if (From < To)
    std::rotate(FRows.begin() + From, FRows.begin() + From + 1, FRows.begin() + To + 1);
  else
    std::rotate(FRows.begin() + To, FRows.begin() + From, FRows.begin() + From + 1);
}

void TGridCellStore::ExchangeRows(int A, int B) {
  CheckRow(A);
  CheckRow(B);
  if (A == B) return;
  const size_t hi = size_t(std::max(A, B));
  // Neither row holds anything: nothing to exchange.
  if (size_t(std::min(A, B)) >= FRows.size()) return;
  if (FRows.size() <= hi) FRows.resize(hi + 1);
  std::swap(FRows[size_t(A)], FRows[size_t(B)]);
}

void TGridCellStore::MoveColumn(int From, int To) {
  CheckCol(From);
  CheckCol(To);
  if (From == To) return;
  // Each row's block is fetched ahead (its head first, the rest once the
  // head tells its length): a move touches every row's block, and the
  // blocks lie all over the heap.
  constexpr size_t kHeadAhead = 16, kWholeAhead = 8;
  const size_t n = FRows.size();
  for (size_t r = 0; r < n; ++r) {
    if (r + kHeadAhead < n) FRows[r + kHeadAhead].Prefetch();
    if (r + kWholeAhead < n) FRows[r + kWholeAhead].Prefetch(true);
    if (!FRows[r].Empty()) FRows[r].MoveCell(From, To);
  }
}

TGridCellStore::TRow TGridCellStore::TakeRow(int ARow) {
  CheckRow(ARow);
  if (size_t(ARow) >= FRows.size()) return TRow();
  // The move leaves the slot without a block or extras.
  return std::move(FRows[size_t(ARow)]);
}

void TGridCellStore::PutRow(int ARow, TRow Row) {
  CheckRow(ARow);
  if (Row.Empty()) {
    if (size_t(ARow) < FRows.size()) FRows[size_t(ARow)].Reset();
    return;
  }
  if (Row.Tag() != nullptr) FTagsGiven = true;
  if (size_t(ARow) >= FRows.size()) FRows.resize(size_t(ARow) + 1);
  FRows[size_t(ARow)] = std::move(Row);
}

const TGridCellStore::TRow* TGridCellStore::RowCells(int ARow) const {
  CheckRow(ARow);
  return size_t(ARow) < FRows.size() && !FRows[size_t(ARow)].Empty() ? &FRows[size_t(ARow)] : nullptr;
}

void TGridCellStore::PermuteRows(int First, const std::vector<int>& Perm) {
  const size_t n = Perm.size();
  if (n == 0) return;
  CheckRow(First);
  CheckRow(First + int(n) - 1);
  // Rows past those allocated hold nothing: the store grows only when a
  // row that holds something goes there.
  if (size_t(First) >= FRows.size()) return;
  // Every entry is checked before a row moves.
  std::vector<bool> seen(n, false);
  for (size_t p = 0; p < n; ++p) {
    const int from = Perm[p] - First;
    if (from < 0 || size_t(from) >= n || seen[size_t(from)]) IndexError(Perm[p]);
    seen[size_t(from)] = true;
  }
  if (FRows.size() < size_t(First) + n) FRows.resize(size_t(First) + n);
  // The rows move along the permutation's cycles, each once, in place.
  TRow* rows = FRows.data() + First;
  std::vector<bool> done(n, false);
  for (size_t start = 0; start < n; ++start) {
    if (done[start]) continue;
    done[start] = true;
    const size_t first = size_t(Perm[start] - First);
    if (first == start) continue;
    TRow held = std::move(rows[start]);
    size_t p = start;
    for (size_t from = first; from != start; from = size_t(Perm[from] - First)) {
      rows[p] = std::move(rows[from]);
      done[from] = true;
      p = from;
    }
    rows[p] = std::move(held);
  }
}

void TGridCellStore::ClearRow(int ARow) {
  CheckRow(ARow);
  if (size_t(ARow) < FRows.size()) FRows[size_t(ARow)].Reset();
}

void TGridCellStore::ClearColumn(int ACol) {
  CheckCol(ACol);
  for (TRow& row : FRows) {
    if (ACol < row.Count()) row.SetText(ACol, QStringView());
    row.SetObject(ACol, nullptr);
  }
}

void TGridCellStore::Clear() {
  FRows.clear();
  FLastMadeRow = -1;
  FTagsGiven = false;
}

void TGridCellStore::SetRowTag(int ARow, const QString& Tag) {
  EnsureRow(ARow).SetTag(Tag);
  FTagsGiven = true;
}

std::optional<QString> TGridCellStore::TakeRowTag(int ARow) {
  CheckRow(ARow);
  if (!FTagsGiven || size_t(ARow) >= FRows.size()) return std::nullopt;
  return FRows[size_t(ARow)].TakeTag();
}

void TGridCellStore::ClearRowTags() {
  if (!FTagsGiven) return;
  for (TRow& row : FRows) row.TakeTag();
  FTagsGiven = false;
}

void TGridCellStore::ForEachObject(const std::function<void(int, int, TObject*)>& Visit) const {
  for (size_t r = 0; r < FRows.size(); ++r) {
    const TRow& row = FRows[r];
    if (!row.HasObjects()) continue;
    for (int c = 0; c < row.Count(); ++c)
      if (TObject* o = row.ObjectAt(c)) Visit(c, int(r), o);
  }
}

}  // namespace GridsDetail
