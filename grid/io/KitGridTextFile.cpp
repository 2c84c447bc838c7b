// The grid's own line-oriented text format: a header "columns,rows", width
// lines "cw column,width" and cell lines "column,row,text" for every
// non-empty cell. The file flavour uses absolute coordinates and UTF-8 with
// a byte-order mark (or the ANSI code page); the stream flavour uses
// coordinates relative to the saved area, UTF-16 LE without a byte-order
// mark, and stops at the first line that is not part of the grid so that a
// grid can be embedded in a larger stream. A cell text is written in its
// one-line form (EncodeCellLine). Both readers read all their lines
// before the grid changes: an input refused on the way leaves the grid as it
// was.

#include <QByteArray>
#include <QLocale>
#include <algorithm>
#include <vector>

#include "grid/dataops/KitGridRowOpsSupport.h"
#include "grid/io/KitGridIOSupport.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridUtils.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

using namespace kitgridio;

namespace {

// Column and row of a cell line: the text before the first comma and the
// text between the first and the second; the text is the rest. False when
// the line holds fewer than two commas. A '+' before the column marks a text
// in the escaped one-line form (EncodeCellLine).
bool SplitCellLine(const QString& Line, QString& Col, QString& Row, QString& Text) {
  const qsizetype c1 = Line.indexOf(u',');
  if (c1 < 0) return false;
  const qsizetype c2 = Line.indexOf(u',', c1 + 1);
  if (c2 < 0) return false;
  Col = Line.left(c1);
  Row = Line.mid(c1 + 1, c2 - c1 - 1);
  Text = Line.mid(c2 + 1);
  return true;
}

// "cw column,width" -> column and width; the platform's conversion error
// when either is not a number.
void SplitWidthLine(const QString& Line, int& Col, int& Width) {
  const QString rest = Line.mid(3);
  const qsizetype comma = rest.indexOf(u',');
  Col = StrToInt(comma < 0 ? rest : rest.left(comma));
  Width = StrToInt(comma < 0 ? QString() : rest.mid(comma + 1));
}

void SplitHeader(const QString& Line, int& Cols, int& Rows) {
  const qsizetype comma = Line.indexOf(u',');
  Cols = StrToInt(comma < 0 ? Line : Line.left(comma));
  Rows = StrToInt(comma < 0 ? QString() : Line.mid(comma + 1));
}

// Reads UTF-16 LE lines from a stream in blocks and knows, for every line,
// the stream position at which it started, so that the reader can leave the
// stream exactly at the first line that is not its own.
class TUtf16LineReader {
 public:
  explicit TUtf16LineReader(TStream* S) : FStream(S), FBase(S->Position()) {}

  // The position of the next unread unit.
  qint64 Position() const { return FBase + FConsumed; }
  bool AtEnd() {
    Fill();
    return FBuf.size() - FPos < 2;
  }
  // The next line without its CR (the unit after a CR, the LF, is skipped).
  QString ReadLine() {
    QString line;
    for (;;) {
      Fill();
      if (FBuf.size() - FPos < 2) break;
      const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(FBuf[FPos]) |
                                                  (static_cast<unsigned char>(FBuf[FPos + 1]) << 8));
      FPos += 2;
      FConsumed += 2;
      if (unit == u'\r') {
        Fill();
        if (FBuf.size() - FPos >= 2) {
          FPos += 2;
          FConsumed += 2;
        }
        break;
      }
      line.append(QChar(unit));
    }
    return line;
  }
  // Leaves the stream at Pos (one of the positions reported before).
  void SetStreamPosition(qint64 Pos) { FStream->SetPosition(Pos); }

 private:
  void Fill() {
    if (FBuf.size() - FPos >= 2 || FEof) return;
    FBuf.remove(0, FPos);
    FPos = 0;
    const qsizetype old = FBuf.size();
    FBuf.resize(old + 65536);
    const Int64 got = FStream->Read(FBuf.data() + old, 65536);
    FBuf.resize(old + std::max<Int64>(got, 0));
    if (got <= 0) FEof = true;
  }

  TStream* FStream;
  qint64 FBase;
  qint64 FConsumed = 0;
  QByteArray FBuf;
  qsizetype FPos = 0;
  bool FEof = false;
};

// What one line of the text grid format asks for, read before the grid
// changes: a column width or a cell.
struct TTextGridItem {
  bool IsWidth = false;
  int Col = 0;
  int Row = 0;    // a cell's row
  int Width = 0;  // a width line's width
  QString Text;
};

void WriteUtf16Line(TStream* Stream, const QString& Line) {
  QByteArray bytes;
  bytes.reserve((Line.size() + 2) * 2);
  auto put = [&bytes](char16_t u) {
    bytes.append(static_cast<char>(u & 0xFF));
    bytes.append(static_cast<char>(u >> 8));
  };
  for (QChar ch : Line) put(ch.unicode());
  put(u'\r');
  put(u'\n');
  Stream->WriteBuffer(bytes.constData(), bytes.size());
}

}  // namespace

void TKitStringGrid::SaveToFile(const QString& FileName, bool Unicode) {
  // With SaveHiddenCells the columns are real ones, hidden columns and the
  // rows of contracted nodes included; without it each display column is
  // written at its display index from its real column. A handler that
  // frees the grid or its form ends the write, the file as it was.
  const TComponentGuard alive(this);
  TContractedRowsForSave expanded(*this, SaveHiddenCells());
  if (!alive) return;
  const TSaveArea area = SaveArea(*this);
  const int hidden = SaveHiddenCells() ? NumHiddenColumns() : 0;
  auto realCol = [this](int c) { return SaveHiddenCells() ? c : DisplToRealCol(c); };
  const int lastCol = area.EndCol + hidden;
  TProgress progress(OnFileProgress ? [this](short p) { OnFileProgress(this, p); } : std::function<void(short)>());

  QString text;
  text.reserve(64 + (lastCol - area.StartCol + 1) * 12);
  text += QString::number(area.ColCount + hidden) + u',' + QString::number(area.RowCount) + QLatin1String("\r\n");
  for (int c = area.StartCol; c <= lastCol; ++c)
    text += QLatin1String("cw ") + QString::number(c) + u',' + QString::number(AllColWidths(realCol(c))) + QLatin1String("\r\n");

  ExportNotification(esExportStart, area.StartRow);
  if (!alive) return;
  {
    TExportDoneNotice done(this);
    for (int r = area.StartRow; r <= area.EndRow; ++r) {
      if (!IsSuppressedRow(r)) {
        ExportNotification(esExportNextRow, r);
        if (!alive) return;
        for (int c = area.StartCol; c <= lastCol; ++c) {
          const QString cell = SaveCell(realCol(c), r);
          if (!alive) return;
          if (cell.isEmpty()) continue;
          bool escaped = false;
          const QString line = EncodeCellLine(cell, escaped);
          if (escaped) text += u'+';
          text += QString::number(c) + u',' + QString::number(r) + u',' + line + QLatin1String("\r\n");
        }
      }
      progress.Step(r - area.StartRow, area.RowCount - 1);
      if (!alive) return;
    }
  }
  if (!alive) return;

  TEncoding* enc = Unicode ? TEncoding::UTF8() : TEncoding::ANSI();
  WriteFileBytes(FileName, enc->GetPreamble() + enc->GetBytes(text));
}

void TKitStringGrid::LoadFromFile(const QString& FileName) {
  if (!EndEditBeforeChange()) return;
  const QStringList lines = SplitLines(DecodeText(ReadFileBytes(FileName), TEncoding::ANSI()));
  // Column indexes in the file are real ones with SaveHiddenCells (hidden
  // columns included), else display ones, each read into its real column.
  const int hidden = SaveHiddenCells() ? NumHiddenColumns() : 0;
  auto realCol = [this](int c) { return SaveHiddenCells() ? c : DisplToRealCol(c); };
  const int colOffset = (SaveFixedCells() || SaveFixedCols()) ? 0 : FixedCols();
  const int rowOffset = (SaveFixedCells() || SaveFixedRows()) ? 0 : FixedRows();

  // The whole file is read before the grid changes: a file refused on the
  // way (a number that is none, a size beyond the caps, no data) leaves the
  // grid as it was.
  const bool sized = !lines.isEmpty() && !lines.first().isEmpty();
  int cols = ColCount(), rows = RowCount();
  if (sized) {
    int fileCols = 0, fileRows = 0;
    SplitHeader(lines.first(), fileCols, fileRows);
    CheckLoadSize(fileCols, fileRows, FileName);
    if (colOffset + fileCols == 0 || rowOffset + fileRows == 0)
      throw EKitGridError(QStringLiteral("File contains no data or corrupt file ") + FileName);
    // With SaveHiddenCells the file's columns count the hidden ones.
    cols = std::max(colOffset + fileCols - hidden, 1);
    rows = rowOffset + fileRows;
  }
  if (cols == 0 || rows == 0) throw EKitGridError(QStringLiteral("File contains no data or corrupt file ") + FileName);
  std::vector<TTextGridItem> items;
  items.reserve(size_t(std::max<qsizetype>(lines.size() - 1, 0)));
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QString& line = lines.at(i);
    TTextGridItem item;
    if (line.startsWith(u"cw")) {
      item.IsWidth = true;
      SplitWidthLine(line, item.Col, item.Width);
      if (item.Col >= 0 && item.Col < cols + hidden) items.push_back(std::move(item));
      continue;
    }
    QString cs, rs, cell;
    if (!SplitCellLine(line, cs, rs, cell)) continue;  // a blank or stray line carries no cell
    item.Col = StrToInt(cs);
    item.Row = StrToInt(rs);
    // (Without a header the rows are counted once contracted nodes are
    // open, below.)
    if (item.Col >= 0 && item.Col < cols + hidden && item.Row >= 0 && (!sized || item.Row < rows)) {
      item.Text = DecodeCellLine(cell, cs.startsWith(u'+'), Multilinecells());
      items.push_back(std::move(item));
    }
  }

  // With SaveHiddenCells the writers write the rows of contracted nodes
  // too; the reader mirrors them: the nodes are expanded for the load, so
  // that each line fills the row it was written from, and contracted again
  // afterwards (also on failure).
  const TComponentGuard alive(this);
  TContractedRowsForSave expanded(*this, SaveHiddenCells());
  if (!alive) return;
  if (sized) {
    SetColCount(cols);
    if (alive) SetRowCount(rows);
    if (!alive) return;
  }
  TProgress progress(OnFileProgress ? [this](short p) { OnFileProgress(this, p); } : std::function<void(short)>());
  TEventPump pump;
  {
    kitgridops::TUpdateGuard block(this);
    for (TTextGridItem& item : items) {
      if (item.IsWidth) {
        SetAllColWidths(realCol(item.Col), item.Width);
      } else if (item.Row < RowCount()) {
        LoadCell(realCol(item.Col), item.Row, std::move(item.Text));
        if (alive) progress.Step(item.Row, RowCount() - 1);
      }
      if (!alive) return;
      pump.Poll();
      if (!alive) return;
    }
  }
  if (!alive) return;
  CellsChanged(TRect(0, 0, ColCount(), RowCount()));
  if (alive) RecalcAllFooters();
}

void TKitStringGrid::SaveToStream(TStream* Stream) {
  const TSaveArea area = SaveArea(*this);
  // A handler that frees the grid or its form ends the write where it is.
  const TComponentGuard alive(this);
  ExportNotification(esExportStart, area.StartRow);
  if (!alive) return;
  TExportDoneNotice done(this);
  WriteUtf16Line(Stream, QString::number(area.ColCount) + u',' + QString::number(area.RowCount));
  for (int c = 0; c < ColCount(); ++c)
    WriteUtf16Line(Stream, QLatin1String("cw ") + QString::number(c) + u',' + QString::number(ColWidths(c)));
  for (int r = area.StartRow; r <= area.EndRow; ++r) {
    ExportNotification(esExportNextRow, r);
    if (!alive) return;
    for (int c = area.StartCol; c <= area.EndCol; ++c) {
      const QString cell = SaveCell(DisplToRealCol(c), r);  // c is a display column
      if (!alive) return;
      if (cell.isEmpty()) continue;
      bool escaped = false;
      const QString line = EncodeCellLine(cell, escaped);
      WriteUtf16Line(Stream, (escaped ? QStringLiteral("+") : QString()) + QString::number(c - area.StartCol) + u',' +
                                 QString::number(r - area.StartRow) + u',' + line);
    }
  }
}

void TKitStringGrid::LoadFromStream(TStream* Stream) {
  if (!EndEditBeforeChange()) return;
  TUtf16LineReader reader(Stream);
  const TSaveArea area = SaveArea(*this);
  // The grid's lines are read before the grid changes: a stream refused on
  // the way (a number that is none, a size beyond the caps) leaves the grid
  // as it was, and the stream inside the line that failed.
  const bool sized = !reader.AtEnd();
  int cols = ColCount(), rows = RowCount();
  if (sized) {
    int streamCols = 0, streamRows = 0;
    SplitHeader(reader.ReadLine(), streamCols, streamRows);
    CheckLoadSize(streamCols, streamRows, QStringLiteral("stream"));
    CheckLoadSize(area.StartCol + streamCols, area.StartRow + streamRows, QStringLiteral("stream"));
    cols = area.StartCol + streamCols;
    rows = area.StartRow + streamRows;
  }
  std::vector<TTextGridItem> items;
  while (!reader.AtEnd()) {
    const qint64 lineStart = reader.Position();
    const QString line = reader.ReadLine();
    TTextGridItem item;
    if (line.startsWith(u"cw")) {
      item.IsWidth = true;
      SplitWidthLine(line, item.Col, item.Width);
      // Widths of columns the grid does not have are skipped.
      if (item.Col >= 0 && item.Col < cols) items.push_back(std::move(item));
      continue;
    }
    QString cs, rs, cell;
    if (!SplitCellLine(line, cs, rs, cell)) {
      // Not a line of the grid: whatever follows is the caller's.
      reader.SetStreamPosition(lineStart);
      break;
    }
    item.Col = StrToInt(cs) + area.StartCol;  // a display column
    item.Row = StrToInt(rs) + area.StartRow;
    // Cells outside the grid are skipped, never stored.
    if (item.Col >= 0 && item.Col < cols && item.Row >= 0 && item.Row < rows) {
      item.Text = DecodeCellLine(cell, cs.startsWith(u'+'), Multilinecells());
      items.push_back(std::move(item));
    }
  }
  if (reader.AtEnd()) reader.SetStreamPosition(reader.Position());

  // A handler that frees the grid or its form ends the load where it is.
  const TComponentGuard alive(this);
  if (sized) {
    SetColCount(cols);
    if (alive) SetRowCount(rows);
    if (!alive) return;
  }
  {
    kitgridops::TUpdateGuard block(this);
    for (TTextGridItem& item : items) {
      if (item.IsWidth) SetColWidths(item.Col, item.Width);
      else LoadCell(DisplToRealCol(item.Col), item.Row, std::move(item.Text));
      if (!alive) return;
    }
  }
  if (!alive) return;
  CellsChanged(TRect(0, 0, ColCount(), RowCount()));
  if (alive) RecalcAllFooters();
}

double TKitStringGrid::CellToReal(int ACol, int ARow) {
  const QString text = GetCellEx(ACol, ARow);
  if (text.isEmpty()) return 0;
  const QString plain = ExtractFloatText(text);
  // The number is read as far as it goes; the first character that does
  // not belong to it is reported by its 1-based position.
  qsizetype i = 0;
  const qsizetype n = plain.size();
  auto digits = [&]() {
    const qsizetype from = i;
    while (i < n && plain.at(i).isDigit() && plain.at(i).unicode() < 128) ++i;
    return i > from;
  };
  if (i < n && (plain.at(i) == u'-' || plain.at(i) == u'+')) ++i;
  bool any = digits();
  if (i < n && plain.at(i) == u'.') {
    ++i;
    any = digits() || any;
  }
  if (any && i < n && (plain.at(i) == u'e' || plain.at(i) == u'E')) {
    const qsizetype save = i;
    ++i;
    if (i < n && (plain.at(i) == u'-' || plain.at(i) == u'+')) ++i;
    if (!digits()) i = save;
  }
  if (!any || i < n) {
    const qsizetype pos = any ? i + 1 : std::max<qsizetype>(i, 0) + 1;
    throw EKitGridError(QStringLiteral("Error at position: %1 in Cell [%2, %3].").arg(pos).arg(ACol).arg(ARow));
  }
  return QLocale::c().toDouble(plain);
}
