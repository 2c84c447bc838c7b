// The grid's sparse cell store.
//
// A row keeps its cells' texts packed in one block: first the end offset of
// every cell's text (in UTF-16 units, 32 bits each), then the units of all
// the texts one after the other. A lead-like row of a dozen short texts so
// costs its units, four bytes a cell and one allocation, where a string
// object per cell cost a header, a reference and an allocation each.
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
[[noreturn]] void IndexError(int Index) {
  throw EStringListError(MessageText(RtlConsts::SListIndexError, {QString::number(Index)}));
}
}  // namespace

// ---------------------------------------------------------------------------
// TRow

TGridCellStore::TRow::~TRow() { Reset(); }

TGridCellStore::TRow::TRow(TRow&& Other) noexcept : FBlock(Other.FBlock), FExtras(Other.FExtras) {
  Other.FBlock = nullptr;
  Other.FExtras = nullptr;
}

TGridCellStore::TRow& TGridCellStore::TRow::operator=(TRow&& Other) noexcept {
  if (this != &Other) {
    if (FBlock != nullptr || FExtras != nullptr) Reset();
    std::swap(FBlock, Other.FBlock);
    std::swap(FExtras, Other.FExtras);
  }
  return *this;
}

void TGridCellStore::TRow::Reset() {
  std::free(FBlock);
  delete FExtras;
  FBlock = nullptr;
  FExtras = nullptr;
}

QStringView TGridCellStore::TRow::TextAt(int ACol) const {
  if (ACol < 0 || ACol >= Count()) return {};
  const uint32_t b = Begin(ACol);
  return QStringView(Units() + b, qsizetype(Ends()[ACol] - b));
}

TObject* TGridCellStore::TRow::ObjectAt(int ACol) const {
  if (FExtras == nullptr || ACol < 0 || size_t(ACol) >= FExtras->Objects.size()) return nullptr;
  return FExtras->Objects[size_t(ACol)];
}

void TGridCellStore::TRow::Reserve(uint32_t EndsRoom, uint64_t UnitsNeeded) {
  if (UnitsNeeded > uint64_t(UINT32_MAX) / 4) throw std::bad_alloc();
  const uint32_t oldEnds = FBlock != nullptr ? Head()->EndsRoom : 0;
  const uint32_t oldUnits = FBlock != nullptr ? Head()->UnitsRoom : 0;
  if (FBlock != nullptr && EndsRoom <= oldEnds && UnitsNeeded <= oldUnits) return;
  // Units grow by an eighth more than asked for: a row written again and
  // again is not laid out anew at every write, and a row written once
  // carries little unused room.
  uint64_t units = oldUnits;
  if (UnitsNeeded > oldUnits) units = UnitsNeeded + UnitsNeeded / 8;
  const uint32_t ends = std::max(EndsRoom, oldEnds);
  const size_t endsBytes = sizeof(THead) + size_t(ends) * 4;
  const size_t bytes = endsBytes + size_t(units) * 2;
  if (FBlock != nullptr && ends == oldEnds) {
    // Only the units grow: the layout stays, the allocator may extend in place.
    void* grown = std::realloc(FBlock, bytes);
    if (grown == nullptr) throw std::bad_alloc();
    FBlock = static_cast<unsigned char*>(grown);
  } else {
    auto* block = static_cast<unsigned char*>(std::malloc(bytes));
    if (block == nullptr) throw std::bad_alloc();
    THead head{0, ends, 0, 0};
    if (FBlock != nullptr) {
      head.Count = Head()->Count;
      std::memcpy(block + sizeof(THead), Ends(), size_t(head.Count) * 4);
      std::memcpy(block + endsBytes, Units(), size_t(Used()) * 2);
      std::free(FBlock);
    }
    std::memcpy(block, &head, sizeof(THead));
    FBlock = block;
  }
  // Whatever the allocator gave beyond the request is room too.
  const size_t usable = malloc_usable_size(FBlock);
  Head()->UnitsRoom = uint32_t(std::min<size_t>((usable - endsBytes) / 2, size_t(UINT32_MAX) / 4));
}

void TGridCellStore::TRow::Extend(int NewCount, int Hint, uint32_t UnitsHint) {
  const int count = Count();
  if (NewCount <= count) return;
  if (FBlock == nullptr && UnitsHint > 0) {
    const uint32_t room = std::min<uint32_t>(std::max<uint32_t>(uint32_t(NewCount), uint32_t(std::max(Hint, 0))),
                                             uint32_t(TGridCellStore::MaxCols));
    Reserve(std::max<uint32_t>(room, uint32_t(NewCount)), UnitsHint);
  }
  const uint32_t endsRoom = FBlock != nullptr ? Head()->EndsRoom : 0;
  if (FBlock == nullptr || uint32_t(NewCount) > endsRoom) {
    // Offsets grow to the hint at once, or by half again.
    uint32_t room = std::max<uint32_t>(uint32_t(NewCount), uint32_t(std::max(Hint, 0)));
    if (endsRoom > 0) room = std::max<uint32_t>(room, endsRoom + endsRoom / 2);
    room = std::min<uint32_t>(room, uint32_t(TGridCellStore::MaxCols));
    room = std::max<uint32_t>(room, uint32_t(NewCount));
    Reserve(room, Used());
  }
  const uint32_t used = Used();
  uint32_t* ends = Ends();
  for (int c = count; c < NewCount; ++c) ends[c] = used;
  Head()->Count = uint32_t(NewCount);
}

void TGridCellStore::TRow::SetText(int ACol, QStringView Value) {
  // The common case first: a row written left to right, the next cell
  // appended within the room the block has.
  if (FBlock != nullptr && !Value.isEmpty() && Value.size() < (qsizetype(1) << 24)) {
    THead* head = Head();
    const uint32_t count = head->Count;
    if (uint32_t(ACol) == count && count < head->EndsRoom) {
      const uint32_t used = count == 0 ? 0 : Ends()[count - 1];
      const uint32_t len = uint32_t(Value.size());
      if (uint64_t(used) + len <= head->UnitsRoom) {
        std::memcpy(Units() + used, Value.utf16(), size_t(len) * 2);
        Ends()[count] = used + len;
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
  const uint32_t oldLen = Ends()[ACol] - b;
  const uint32_t newLen = uint32_t(Value.size());
  const uint32_t used = Used();
  if (newLen > oldLen) Reserve(Head()->EndsRoom, uint64_t(used) + (newLen - oldLen));
  char16_t* units = Units();
  const uint32_t tail = used - (b + oldLen);
  if (newLen != oldLen && tail > 0) std::memmove(units + b + newLen, units + b + oldLen, size_t(tail) * 2);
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
  // The units of cells lo..hi rotate as one range; the offsets between are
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
  if (aside) std::memcpy(held, units + movedBegin, size_t(movedLen) * 2);
  if (From < To) {
    // The cell at From goes after the ones up to To.
    if (aside) {
      std::memmove(units + movedBegin, units + movedBegin + movedLen, size_t(e - movedBegin - movedLen) * 2);
      std::memcpy(units + e - movedLen, held, size_t(movedLen) * 2);
    } else {
      std::rotate(units + b, units + movedBegin + movedLen, units + e);
    }
    for (int c = From; c < To; ++c) ends[c] = ends[c + 1] - movedLen;
    ends[To] = e;
  } else {
    // The cell at From goes before the ones from To.
    if (aside) {
      std::memmove(units + b + movedLen, units + b, size_t(movedBegin - b) * 2);
      std::memcpy(units + b, held, size_t(movedLen) * 2);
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
  if (size_t(ARow) >= FRows.size()) FRows.resize(size_t(ARow) + 1);
  return FRows[size_t(ARow)];
}

QString TGridCellStore::Text(int ACol, int ARow) const {
  const TRow* row = FindRow(ACol, ARow);
  return row ? row->TextAt(ACol).toString() : QString();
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
  for (TRow& row : FRows)
    if (!row.Empty()) row.MoveCell(From, To);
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
  if (FRows.size() < size_t(First) + n) FRows.resize(size_t(First) + n);
  std::vector<TRow> held(n);
  for (size_t i = 0; i < n; ++i) held[i] = std::move(FRows[size_t(First) + i]);
  for (size_t p = 0; p < n; ++p) {
    const int from = Perm[p] - First;
    if (from < 0 || size_t(from) >= n) IndexError(Perm[p]);
    FRows[size_t(First) + p] = std::move(held[size_t(from)]);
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
