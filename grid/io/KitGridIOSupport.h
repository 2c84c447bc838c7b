#pragma once
// What the grid's file formats share: the saved area of the grid, progress
// percentages, the cap on grid sizes taken from files, streams and other
// processes, time-sliced event pumping during long loads, the hourglass
// cursor and whole-file reads and writes.

#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <vector>

#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/System.h"

class TKitStringGrid;

namespace kitgridio {

// The rectangle every exporter writes, as the grid's SaveStartCol,
// SaveEndCol, SaveColCount, SaveStartRow, SaveEndRow and SaveRowCount give
// it: fixed columns and rows are left out unless SaveFixedCells (or
// SaveFixedCols / SaveFixedRows) is set; fixed right columns and footer
// rows likewise.
struct TSaveArea {
  int StartCol = 0, EndCol = -1, ColCount = 0;
  int StartRow = 0, EndRow = -1, RowCount = 0;
};
TSaveArea SaveArea(const TKitStringGrid& Grid);

// The real columns a writer writes with SaveHiddenCells for the display
// columns Left to Right: from the real column of Left to that of Right, the
// hidden columns between them included, and the hidden columns next to the
// range (up to the neighbouring shown column, or the grid's edge) as well;
// so a whole-grid save writes every column, and a range writes no shown
// column outside it.
struct TRealColRange {
  int First = 0, Last = -1;
};
TRealColRange SavedRealColumns(const TKitStringGrid& Grid, int Left, int Right);

// With SaveHiddenCells a writer writes the rows of contracted nodes too:
// the object notes every contracted node by its real row, expands them
// (and nothing else: rows HideRow hid stay hidden) inside an update block,
// and contracts them again when it goes, also when the write fails; an open
// editor stays as it is. Top and Bottom, when given, are display rows of the grid
// as it was; they are moved so that they cover the same rows, the ones the
// nodes bring back included. Without SaveHidden (or without contracted
// nodes) it does nothing. When a handler frees the grid meanwhile, it
// touches nothing more.
class TContractedRowsForSave {
 public:
  TContractedRowsForSave(TKitStringGrid& Grid, bool SaveHidden, int* Top = nullptr, int* Bottom = nullptr);
  ~TContractedRowsForSave();
  TContractedRowsForSave(const TContractedRowsForSave&) = delete;
  TContractedRowsForSave& operator=(const TContractedRowsForSave&) = delete;

 private:
  void Restore();
  TKitStringGrid& FGrid;
  TComponentGuard FAlive;
  std::vector<int> FRealNodes;
  bool FUpdating = false;
};

// Sends the grid's esExportDone when it goes (also when the export fails),
// unless a handler freed the grid meanwhile.
class TExportDoneNotice {
 public:
  explicit TExportDoneNotice(TKitStringGrid* Grid);
  ~TExportDoneNotice();
  TExportDoneNotice(const TExportDoneNotice&) = delete;
  TExportDoneNotice& operator=(const TExportDoneNotice&) = delete;

 private:
  TKitStringGrid* FGrid;
  TComponentGuard FAlive;
};

// The largest grid a file, a stream or a clipboard payload may ask for. A
// header beyond it is reported as an error before anything is allocated.
inline constexpr int MaxLoadCols = 100000;
inline constexpr int MaxLoadRows = 10000000;
inline constexpr qint64 MaxLoadCells = 200000000;
// The cell cap in force (MaxLoadCells unless lowered, e.g. by a fuzzing
// harness that must stay within its memory limit); 0 restores the default.
void SetLoadCellCap(qint64 Cells);
qint64 LoadCellCap();
// Raises EKitGridError when Cols x Rows is negative or beyond the caps.
void CheckLoadSize(int Cols, int Rows, const QString& What);

// Percent = Done / max(1, Span) x 100, rounded half to even; Fire reports it
// when it differs from the last value reported (nothing at the start).
class TProgress {
 public:
  explicit TProgress(std::function<void(short)> Fire) : FFire(std::move(Fire)) {}
  bool Active() const { return static_cast<bool>(FFire); }
  void Step(qint64 Done, qint64 Span);

 private:
  std::function<void(short)> FFire;
  int FLast = -1;
};

// Handles pending events (user input excluded, so nothing can close or
// re-enter the grid) at most every SliceMs milliseconds.
class TEventPump {
 public:
  explicit TEventPump(int SliceMs = 20) : FSliceMs(SliceMs) { FTimer.start(); }
  void Poll();
  int Pumps() const { return FPumps; }

 private:
  QElapsedTimer FTimer;
  int FSliceMs;
  int FPumps = 0;
};

// The hourglass cursor for the lifetime of the object.
class THourGlass {
 public:
  THourGlass();
  ~THourGlass();
  THourGlass(const THourGlass&) = delete;
  THourGlass& operator=(const THourGlass&) = delete;

 private:
  int FOld;
  bool FSet = false;
};

// The whole file as bytes; EKitGridError "File <name> not found" when it
// cannot be read.
TBytes ReadFileBytes(const QString& FileName);
// Writes the bytes, replacing the file; EKitGridError "Cannot Create file
// <name>" when it cannot be written.
void WriteFileBytes(const QString& FileName, const TBytes& Bytes);
// Appends the bytes after the file's existing bytes (creating it when it
// does not exist), without touching what is there.
void AppendFileBytes(const QString& FileName, const TBytes& Bytes);
// Text of bytes, by byte-order mark (UTF-8, UTF-16 LE/BE), else Fallback.
QString DecodeText(const TBytes& Bytes, TEncoding* Fallback);
// The encoding an append has to use: the one named by the existing file's
// byte-order mark, else Requested. Sets HasContent when the file holds bytes.
TEncoding* AppendEncoding(const QString& FileName, TEncoding* Requested, bool& HasContent);
// Lines split at CR LF, CR or LF; a last line without a break counts.
QStringList SplitLines(const QString& Text);

// The line break the grid's text exports write.
inline const QLatin1String kEol("\r\n");

// The one-line form of a cell text in the grid's text file and stream.
// Plain form: with a CR or an LF in the text, CR -> U+0009, LF -> U+0008,
// U+0000 -> U+0001 (unlike EncodeLineBreaks a bare LF is encoded as well, so
// that a cell never breaks its line); read back by DecodeLineBreaks. The
// plain form cannot carry a TAB, #1 or #8 of the text beside the marks, nor
// a CR without an LF: such a text gets the escaped form, the same marks with
// every U+0009, U+0001, U+0008 and U+0010 of the text itself written after a
// U+0010, and Escaped is set (the writer puts a '+' before the line's
// column, which no plain line has and an older reader takes as the same
// number). Every text the plain form carries is written as before.
inline constexpr char16_t kCellLineEscape = 0x10;
QString EncodeCellLine(const QString& Text, bool& Escaped);
// The text of a cell line, by its form; without Multiline its first line.
QString DecodeCellLine(const QString& Text, bool Escaped, bool Multiline);

}  // namespace kitgridio

namespace kitgridio {
// The vertical resolution the binary grid stream converts font sizes with:
// the grid's canvas, 96 without a window; a value above 0 overrides it (for
// tests), 0 restores it.
void SetBinStreamPixelsPerInch(int Dpi);
int BinStreamPixelsPerInch(TKitStringGrid& Grid);
// The ID a binary grid stream carries for the grid that wrote it: the same
// for one grid, different for grids of this or another process.
qint32 GridStreamID(const TKitStringGrid& Grid);
// The header record of a binary grid stream. ReadBinStreamHeader answers
// false for bytes that do not start with a well-formed header of at least
// one cell; it reads nothing beyond the header.
struct TBinStreamHeader {
  int ColCount = 0;
  int RowCount = 0;
  QString RowHeights;
  bool FullGrid = false;
  qint32 ID = 0;
};
bool ReadBinStreamHeader(const QByteArray& Bytes, TBinStreamHeader& Header);
// Reads the bytes as TKitStringGrid::CheckBinStream does (every record and
// value checked, nothing kept), without copying them.
void CheckBinStreamBytes(const QByteArray& Bytes);
}  // namespace kitgridio

namespace kitgridio {
// The quality cell images are written with in HTML exports.
inline constexpr int HtmlJpegQuality = 90;
}  // namespace kitgridio
