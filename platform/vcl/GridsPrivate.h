#pragma once
// The parts of the framework grid (Grids.h) that keep their own rules, each a
// small class with its own tests. Internal to the grid and its tests.
//
// TGridAxis        the sizes of the columns (or rows): count, default size,
//                  one size per item, the line that follows each item, the
//                  offset of each item and the item at an offset.
// TGridAnchorSelection  the current cell and the anchor; the selection is the
//                  rectangle between them.
// TGridCellStore   the sparse cell store: a text and an object reference per
//                  cell, addressable beyond the grid's counts.
//
// Rules of the axis:
// - A size below 0 hides its item: it takes no space, not even its line. A
//   size of 0 leaves the item's line. The extent of a shown item is its
//   size plus the line width.
// - Offsets are sums of extents in 64 bits, kept in a Fenwick tree: setting
//   one size costs O(log n), the offset of an item and the item at an
//   offset O(log n); a count, default-size or line-width change or a move
//   rebuilds in O(n).
// - ItemAt(Pos) is the item whose extent covers Pos (0 <= Pos < Total);
//   hidden items are never found; -1 outside.
// - Indexes outside 0..Count-1 raise EInvalidGridOperation "Grid index out
//   of range"; a count outside 0..MaxCount raises "Grid too large for
//   operation". Sizes above MaxSize are cut to MaxSize.
//
// Rules of the store:
// - A cell never written reads as the empty text and a null object; writing
//   an empty text and a null object into a cell never written allocates
//   nothing.
// - Columns 0..MaxCols-1 and rows 0..MaxRows-1 are addressable whatever the
//   grid's counts; any other index raises EStringListError "List index out
//   of bounds (<index>)" before anything is read or written.
// - The store never owns the objects; ForEachObject reaches every object
//   held, whatever the counts.
// - Moves rotate: the row (column) at From goes to To and the ones between
//   close up, as the framework's sparse lists do.
// - Memory: a row is one block holding the end offset of each cell's text
//   and the texts' UTF-16 units one after the other (no string object per
//   cell); a row holds cells up to the highest column written. Object
//   references and the row's tag live in a side record that only a row with
//   an object or a tag has.
// - A text read shares the row's block: the string handed out points at the
//   cell's units (each text is followed by a '\0' in the block) and holds a
//   reference on the block. A write into a row whose block is so shared
//   copies the block first, so a string handed out never changes, and it
//   outlives the store. A string kept keeps its whole row's block (as it
//   was when read) until it is let go, and a string read and then grown
//   (appended to, or the left side of a +) is copied by Qt into an
//   allocation as long as the row's block up to the end of that text, the
//   text at the same place in it. TextAt reads the text in place.
// - A row may carry one tag text that moves with the row (taken out, put
//   back, moved, exchanged) and goes when the row is emptied.

#include <QString>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/rtl/SysUtils.h"

class TObject;

// The grid's errors: "Grid index out of range" and friends.
TF_DECLARE_EXCEPTION(EInvalidGridOperation, Exception)

namespace GridsConsts {
inline constexpr const char* SIndexOutOfRange = "Grid index out of range";
inline constexpr const char* SFixedColTooBig = "Fixed column count must be less than column count";
inline constexpr const char* SFixedRowTooBig = "Fixed row count must be less than row count";
inline constexpr const char* SGridTooLarge = "Grid too large for operation";
inline constexpr const char* STooManyDeleted = "Too many rows or columns deleted";
inline constexpr const char* SInvalidStringGridOp = "Cannot insert or delete rows from grid";
}  // namespace GridsConsts

// A cell of the grid (column X, row Y) and a block of cells (inclusive).
struct TGridCoord {
  int X = 0;
  int Y = 0;
  constexpr bool operator==(const TGridCoord&) const = default;
};

struct TGridRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  constexpr TGridCoord TopLeft() const { return {Left, Top}; }
  constexpr TGridCoord BottomRight() const { return {Right, Bottom}; }
  constexpr bool Contains(int ACol, int ARow) const {
    return ACol >= Left && ACol <= Right && ARow >= Top && ARow <= Bottom;
  }
  constexpr bool operator==(const TGridRect&) const = default;
};

// The block between two cells, normalised (Left <= Right, Top <= Bottom).
constexpr TGridRect GridRect(TGridCoord A, TGridCoord B) {
  return TGridRect{A.X < B.X ? A.X : B.X, A.Y < B.Y ? A.Y : B.Y, A.X < B.X ? B.X : A.X, A.Y < B.Y ? B.Y : A.Y};
}

namespace GridsDetail {

class TGridAxis {
 public:
  static constexpr int MaxCount = 1 << 24;
  static constexpr int MaxSize = 0x7FFF;

  explicit TGridAxis(int DefaultSize = 64) : FDefault(ClampSize(DefaultSize)) {}

  int Count() const { return int(FSizes.size()); }
  // New items take the default size.
  void SetCount(int Value);
  int DefaultSize() const { return FDefault; }
  // Gives every item the new default size.
  void SetDefaultSize(int Value);
  int LineWidth() const { return FLine; }
  void SetLineWidth(int Value);

  int Size(int Index) const;
  void SetSize(int Index, int Value);
  bool IsHidden(int Index) const { return Size(Index) < 0; }
  // Size plus line width; 0 for a hidden item.
  int Extent(int Index) const;
  // Sum of the extents of the items before Index (0 <= Index <= Count).
  int64_t Offset(int Index) const;
  int64_t Total() const { return Offset(Count()); }
  // Sum of the extents of items First..Last-1 (empty when Last <= First).
  int64_t Span(int First, int Last) const;
  // The item whose extent covers Pos; -1 when none does.
  int ItemAt(int64_t Pos) const;
  // Moves item From to To; the items between close up.
  void Move(int From, int To);

 private:
  static int ClampSize(int Value) { return Value > MaxSize ? MaxSize : Value; }
  void Check(int Index) const;
  void Rebuild();
  void Add(int Index, int64_t Delta);
  int64_t Prefix(int Count) const;  // sum of the first Count extents
  int ExtentOf(int Size) const { return Size < 0 ? 0 : Size + FLine; }

  int FDefault;
  int FLine = 0;
  std::vector<int> FSizes;
  std::vector<int64_t> FTree;  // Fenwick tree over the extents, 1-based
};

// The current cell and the anchor of the framework grid.
class TGridAnchorSelection {
 public:
  TGridCoord Current() const { return FCurrent; }
  TGridCoord Anchor() const { return FAnchor; }
  // The selection: the block between the current cell and the anchor.
  TGridRect Selection() const { return GridRect(FCurrent, FAnchor); }
  bool Contains(int ACol, int ARow) const { return Selection().Contains(ACol, ARow); }

  // How the grid selects: the options that matter here and its sizes.
  struct TMode {
    bool RangeSelect = true;
    bool RowSelect = false;
    bool Editing = false;
    int ColCount = 1;
    int FixedCols = 0;
  };
  // Both at Cell (row selection spans the whole row).
  void Reset(TGridCoord Cell, const TMode& Mode);
  // The current cell moves; the anchor follows unless the grid extends a
  // range (MoveAnchor false with range selection on).
  void MoveCurrent(TGridCoord Cell, bool MoveAnchor, const TMode& Mode);
  // The other end of a range moves (range selection on and not editing);
  // otherwise the current cell moves with the anchor. Answers whether the
  // anchor alone moved.
  bool MoveAnchor(TGridCoord Cell, const TMode& Mode);
  // Under row selection: the current column to the first scrolled one, the
  // anchor's to the last column.
  void ApplyRowSelect(const TMode& Mode);
  // Current := BottomRight, Anchor := TopLeft of a normalised Rect.
  void Set(const TGridRect& Rect);
  // After a column (IsColumn) or row moved From -> To: cells on moved lines
  // follow them.
  void AdjustForMove(bool IsColumn, int From, int To);
  // Keeps both ends inside 0..ColCount-1 x 0..RowCount-1.
  void Clamp(int ColCount, int RowCount);

 private:
  TGridCoord FCurrent;
  TGridCoord FAnchor;
};

// The adjustment of one index when a line moves From -> To.
int MoveAdjust(int Index, int From, int To);

class TGridCellStore {
 public:
  static constexpr int MaxCols = 1 << 16;
  static constexpr int MaxRows = TGridAxis::MaxCount;

  TGridCellStore() = default;
  ~TGridCellStore();
  TGridCellStore(const TGridCellStore&) = delete;
  TGridCellStore& operator=(const TGridCellStore&) = delete;

  class TRow;

  QString Text(int ACol, int ARow) const;
  // The text in place: valid until the row is written, moved out or freed.
  QStringView TextView(int ACol, int ARow) const;
  TObject* Object(int ACol, int ARow) const;
  void SetText(int ACol, int ARow, QStringView Value);
  void SetObject(int ACol, int ARow, TObject* Value);
  // Both at once.
  void SetCell(int ACol, int ARow, QStringView Text, TObject* Object);
  // True when the cell holds a text or an object.
  bool Assigned(int ACol, int ARow) const;

  void MoveRow(int From, int To);
  // Exchanges the contents of two rows (texts and object references) in
  // constant time.
  void ExchangeRows(int A, int B);
  void MoveColumn(int From, int To);
  // Empties every cell of a row / column.
  void ClearRow(int ARow);
  void ClearColumn(int ACol);
  void Clear();
  // Every object held, with its cell, in row then column order.
  void ForEachObject(const std::function<void(int ACol, int ARow, TObject* Object)>& Visit) const;
  // Rows allocated so far (the highest written row + 1 at most).
  int RowSpan() const;
  // The number of cells a row is made with room for when its first cell is
  // written (a grid passes its column count), so that a row filled column
  // by column is laid out once. 0: exactly the cells written.
  void SetRowHint(int Cols) { FRowHint = Cols < 0 ? 0 : (Cols > MaxCols ? MaxCols : Cols); }

  // The row's tag (see the rules above); setting one on a row that holds
  // nothing makes the row.
  void SetRowTag(int ARow, const QString& Tag);
  // The tag taken off the row; nothing when it has none.
  std::optional<QString> TakeRowTag(int ARow);
  // False only when no row of the store was given a tag since the last
  // ClearRowTags (a quick test before looking row by row).
  bool MayHoldRowTags() const { return FTagsGiven; }
  // Every row's tag goes.
  void ClearRowTags();

  static void CheckCol(int ACol);
  static void CheckRow(int ARow);

  // Takes a row's cells out whole, moved (an empty TRow for a row that
  // holds nothing); the row's slot is left empty. Nothing is copied or
  // allocated.
  TRow TakeRow(int ARow);
  // Puts cells taken out before back as a row's cells (an empty TRow: the
  // row holds nothing); what the row held is dropped (its objects are the
  // caller's).
  void PutRow(int ARow, TRow Row);
  // The cells of a row for reading, nullptr when it holds nothing.
  const TRow* RowCells(int ARow) const;
  // TRow::Prefetch of a row, without reading its block here (RowCells
  // does, and waits for it); nothing for a row past the store.
  void PrefetchRow(int ARow, bool Whole = false) const;
  // Rows First..First+n-1 (n = Perm's size) take the cells of the rows
  // Perm names: row First+p gets what row Perm[p] held. Perm is a
  // permutation of First..First+n-1. Nothing is copied or allocated per row.
  void PermuteRows(int First, const std::vector<int>& Perm);

 private:
  const TRow* FindRow(int ACol, int ARow) const;
  TRow& EnsureRow(int ARow);

  // By value: a row that holds nothing is an empty TRow (no block).
  std::vector<TRow> FRows;
  int FRowHint = 0;
  // A new row is made with room for the text of the row made before it (a
  // grid filled row by row lays each row out once).
  int FLastMadeRow = -1;
  // Makes the row's block for a first write at ACol.
  void MakeRow(TRow& Row, int ARow, int ACol);
  bool FTagsGiven = false;
};

// One row of the store: Count() cells, each a text and an object reference.
// The texts are kept packed in the row's own block (see the store's rules);
// every cell at Count() and beyond reads as empty.
class TGridCellStore::TRow {
 public:
  TRow() = default;
  ~TRow();
  TRow(const TRow&) = delete;
  TRow& operator=(const TRow&) = delete;
  TRow(TRow&& Other) noexcept;
  TRow& operator=(TRow&& Other) noexcept;

  // Holds no cell text, no object and no tag (reads as a row never written).
  bool Empty() const { return Count() == 0 && FExtras == nullptr; }

  int Count() const { return FData != nullptr ? int(Head()->Count) : 0; }
  QStringView TextAt(int ACol) const;
  // The text as a string sharing the row's block (see the store's rules).
  QString Text(int ACol) const;
  TObject* ObjectAt(int ACol) const;
  bool HasObjects() const { return FExtras != nullptr && !FExtras->Objects.empty(); }
  // Asks the processor to fetch the start of the row's block (its offsets
  // and first texts) ahead of a pass that reads many rows, or with Whole
  // the block up to the end of its texts, 4 KB at most (which reads the
  // block's head: fetched some rows before).
  void Prefetch(bool Whole = false) const {
    if (FData == nullptr) return;
    const char* p = reinterpret_cast<const char*>(FData);
    const char* end = Whole ? reinterpret_cast<const char*>(Units() + Used()) : p + 192;
    const size_t bytes = std::min<size_t>(size_t(end - p), 4096);
    for (size_t at = 0; at < bytes; at += 64) __builtin_prefetch(p + at);
  }

  void SetText(int ACol, QStringView Value);
  void SetObject(int ACol, TObject* Value);
  // Cells up to Count (new cells empty); room made for Hint cells at once,
  // and for UnitsHint units of text.
  void Extend(int Count, int Hint = 0, uint32_t UnitsHint = 0);
  // The units of text the row holds.
  uint32_t UnitsUsed() const { return Used(); }
  // Every cell, object and the tag gone, the block freed.
  void Reset();
  // The cell at From goes to To, the ones between close up.
  void MoveCell(int From, int To);

  const QString* Tag() const { return FExtras != nullptr && FExtras->HasTag ? &FExtras->Tag : nullptr; }
  void SetTag(const QString& Tag);
  std::optional<QString> TakeTag();

 private:
  struct TExtras {
    std::vector<TObject*> Objects;  // by column; shorter than the row: null
    QString Tag;
    bool HasTag = false;
  };
  // The block is Qt's own array data for UTF-16 units, so that a string
  // read from it can share it: the array header (reference count,
  // capacity), then a head, the end offset of each cell's text (in units,
  // 32 bits each, the text's terminating '\0' included; room for EndsRoom
  // of them), then each text's units and its '\0'. The units' room is what
  // the capacity leaves. A row is two pointers, so that a store addressed
  // far below its written rows stays small.
  using TData = QTypedArrayData<char16_t>;
  struct THead {
    uint32_t Count;     // cells held
    uint32_t EndsRoom;  // offsets the block has room for
  };
  static constexpr uint32_t kHeadUnits = sizeof(THead) / 2;
  char16_t* Payload() const {
    return TData::dataStart(FData, alignof(TData::AlignmentDummy));
  }
  THead* Head() const { return reinterpret_cast<THead*>(Payload()); }
  uint32_t* Ends() const { return reinterpret_cast<uint32_t*>(Payload() + kHeadUnits); }
  char16_t* Units() const { return Payload() + kHeadUnits + size_t(Head()->EndsRoom) * 2; }
  uint64_t UnitsRoom() const {
    return uint64_t(FData->alloc) - kHeadUnits - uint64_t(Head()->EndsRoom) * 2;
  }
  uint32_t Used() const { return Count() == 0 ? 0 : Ends()[Count() - 1]; }
  uint32_t Begin(int ACol) const { return ACol == 0 ? 0 : Ends()[ACol - 1]; }
  // Room for at least EndsRoom offsets and Units units (an eighth more when
  // the units grow, with Slack), the layout kept; a block shared with
  // strings read from it is copied first.
  void Reserve(uint32_t EndsRoom, uint64_t Units, bool Slack = true);
  // A block shared with strings read from it is copied before a write.
  void Unshare();
  // The row's reference on the block dropped.
  void Release();
  TExtras& Extras();
  void DropExtrasIfEmpty();

  TData* FData = nullptr;
  TExtras* FExtras = nullptr;
};

// Defined once the row is a complete type (a vector's size needs it).
inline int TGridCellStore::RowSpan() const { return int(FRows.size()); }

inline void TGridCellStore::PrefetchRow(int ARow, bool Whole) const {
  if (ARow >= 0 && size_t(ARow) < FRows.size()) FRows[size_t(ARow)].Prefetch(Whole);
}

}  // namespace GridsDetail
