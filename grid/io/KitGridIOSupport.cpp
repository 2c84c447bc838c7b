/*
 * Provides the helpers the grid's readers and writers share: a snapshot of the saved rectangle,
 * the real columns behind a display range, temporary expansion of contracted nodes, the
 * export-done notice, load-size caps, progress percentages, time-sliced event pumping, the
 * hourglass cursor, whole-file I/O and the one-line form of cell text. The guard objects hold a
 * TComponentGuard and check it after every call that may run a handler, so a grid freed meanwhile
 * is not touched again. EncodeCellLine and DecodeCellLine are a pair, with the Escaped flag
 * carried between them by the caller.
 */
#include "grid/io/KitGridIOSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <cmath>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridNode.h"
#include "grid/model/KitGridUtils.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

namespace kitgridio {

TRealColRange SavedRealColumns(const TKitStringGrid& Grid, int Left, int Right) {
  // Left and Right are display columns.
  TRealColRange r;
  if (Right < Left) return r;
  // Starts one after the real column of the shown column before Left, so hidden columns just left
  // of the range are included: if display 1 is real 1 and display 2 is real 3, Left 2 gives First
  // 2.
  r.First = Left <= 0 ? 0 : Grid.DisplToRealCol(Left - 1) + 1;
  // At the last display column the range runs to the grid's last real column; otherwise it stops
  // just before the real column of the next shown column.
  r.Last = Right >= Grid.ColCount() - 1 ? Grid.TotalColCount() - 1 : Grid.DisplToRealCol(Right + 1) - 1;
  return r;
}

TSaveArea SaveArea(const TKitStringGrid& Grid) {
  // The grid's own SaveStartCol family decides; this is its snapshot.
  TSaveArea a;
  a.StartCol = Grid.SaveStartCol();
  a.EndCol = Grid.SaveEndCol();
  a.ColCount = Grid.SaveColCount();
  a.StartRow = Grid.SaveStartRow();
  a.EndRow = Grid.SaveEndRow();
  a.RowCount = Grid.SaveRowCount();
  return a;
}

TContractedRowsForSave::TContractedRowsForSave(TKitStringGrid& Grid, bool SaveHidden, int* Top, int* Bottom)
    : FGrid(Grid), FAlive(&Grid) {
  if (!SaveHidden || !Grid.HasNodes()) return;
  for (int displayRow = Grid.FixedRows(); displayRow < Grid.RowCount(); ++displayRow)
    if (Grid.IsNode(displayRow) && Grid.NodeState(displayRow)) FRealNodes.push_back(Grid.DisplToRealRow(displayRow));
  if (FRealNodes.empty()) return;
  const int oldRowCount = Grid.RowCount();
  // Top and the row after Bottom are taken as real rows before expanding, because expanding shifts
  // display rows; a Bottom on the last row is instead grown by the rows added (Bottom 9 of 10
  // rows, 5 rows added, gives 14).
  const int top = Top ? *Top : -1, bottom = Bottom ? *Bottom : -1;
  const int realTop = top >= 0 && top < oldRowCount ? Grid.DisplToRealRow(top) : -1;
  const int realAfter = bottom + 1 >= 0 && bottom + 1 < oldRowCount ? Grid.DisplToRealRow(bottom + 1) : -1;
  const bool toEnd = bottom >= oldRowCount - 1;
  Grid.BeginUpdate();
  FUpdating = true;
  Grid.FSaveOpensNodes = true;
  // Only the contracted nodes open: ExpandAll would also show the rows
  // HideRow hid, which contracting the nodes again leaves in view. Each
  // node opens as it stands, without ExpandOne closing the others.
  const bool expandOne = Grid.CellNode()->ExpandOne();
  Grid.CellNode()->SetExpandOne(false);
  try {
    for (const int realNode : FRealNodes) {
      Grid.ExpandNode(realNode);
      // A freed grid ends the work at once; the destructor's Restore then skips the grid as well,
      // since FAlive is false.
      if (!FAlive) return;
    }
  } catch (...) {
    Grid.CellNode()->SetExpandOne(expandOne);
    Restore();
    throw;
  }
  Grid.CellNode()->SetExpandOne(expandOne);
  if (Top && realTop >= 0) *Top = Grid.RealToDisplRow(realTop);
  if (Bottom) {
    if (toEnd) *Bottom += Grid.RowCount() - oldRowCount;
    else if (realAfter >= 0) *Bottom = Grid.RealToDisplRow(realAfter) - 1;
  }
}

TContractedRowsForSave::~TContractedRowsForSave() { Restore(); }

void TContractedRowsForSave::Restore() {
  // Contracts in the reverse order of expanding, swallowing each failure so the remaining nodes
  // still contract and the update block still ends.
  for (auto it = FRealNodes.rbegin(); it != FRealNodes.rend() && FAlive; ++it) try {
      FGrid.ContractNode(*it);
    } catch (...) {
    }
  FRealNodes.clear();
  if (!FAlive) return;
  if (FUpdating) {
    FUpdating = false;
    FGrid.FSaveOpensNodes = false;
    FGrid.EndUpdate();
  }
}

TExportDoneNotice::TExportDoneNotice(TKitStringGrid* Grid) : FGrid(Grid), FAlive(Grid) {}

TExportDoneNotice::~TExportDoneNotice() {
  // Skipped when a handler freed the grid, so no call reaches a destroyed object.
  if (FAlive) FGrid->ExportNotification(esExportDone, -1);
}

namespace {
qint64 gCellCap = MaxLoadCells;
}

// Zero or a negative count restores MaxLoadCells.
void SetLoadCellCap(qint64 Cells) { gCellCap = Cells > 0 ? Cells : MaxLoadCells; }
qint64 LoadCellCap() { return gCellCap; }

void CheckLoadSize(int Cols, int Rows, const QString& What) {
  // The product is taken in 64 bits so it cannot overflow: 100000 x 10000000 gives 1e12, above the
  // cap, instead of a wrapped int.
  if (Cols < 0 || Rows < 0 || Cols > MaxLoadCols || Rows > MaxLoadRows ||
      static_cast<qint64>(Cols) * Rows > gCellCap)
    throw EKitGridError(QStringLiteral("Grid size %1 x %2 out of range in %3").arg(Cols).arg(Rows).arg(What));
}

void TProgress::Step(qint64 Done, qint64 Span) {
  if (!FFire) return;
  // A Span of 0 counts as 1, so there is no division by zero.
  const double ratio = static_cast<double>(Done) / static_cast<double>(std::max<qint64>(1, Span));
  // Done 1 of Span 8 is 12.5 and reports 12; Done 3 of 8 is 37.5 and reports 38.
  const int p = static_cast<int>(std::nearbyint(ratio * 100.0));  // the default mode rounds half to even
  // FLast starts at -1, so the first Step always fires, even at 0.
  if (p == FLast) return;
  FLast = p;
  FFire(static_cast<short>(p));
}

void TEventPump::Poll() {
  if (FTimer.elapsed() < FSliceMs) return;
  ++FPumps;
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  // The slice is measured from the end of the pump, so slow event handling does not cause pumping
  // on every Poll.
  FTimer.restart();
}

THourGlass::THourGlass() : FOld(crDefault) {
  // Without a Screen nothing changes and FSet stays false, so the destructor restores nothing.
  if (Screen == nullptr) return;
  FOld = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  FSet = true;
}

THourGlass::~THourGlass() {
  if (FSet && Screen != nullptr) Screen->SetCursor(FOld);
}

TBytes ReadFileBytes(const QString& FileName) {
  QFile f(FileName);
  if (!f.open(QIODevice::ReadOnly)) throw EKitGridError(QStringLiteral("File %1 not found").arg(FileName));
  return f.readAll();
}

void WriteFileBytes(const QString& FileName, const TBytes& Bytes) {
  QFile f(FileName);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(Bytes) != Bytes.size() || !f.flush())
    throw EKitGridError(QStringLiteral("Cannot Create file %1").arg(FileName));
}

void AppendFileBytes(const QString& FileName, const TBytes& Bytes) {
  QFile f(FileName);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(Bytes) != Bytes.size() || !f.flush())
    throw EKitGridError(QStringLiteral("Cannot Create file %1").arg(FileName));
}

QString DecodeText(const TBytes& Bytes, TEncoding* Fallback) {
  TEncoding* enc = nullptr;
  // skip is the length of the byte-order mark found, which is cut off before decoding.
  const int skip = TEncoding::GetBufferEncoding(Bytes, enc, Fallback);
  return enc->GetString(Bytes.mid(skip));
}

TEncoding* AppendEncoding(const QString& FileName, TEncoding* Requested, bool& HasContent) {
  HasContent = false;
  QFile f(FileName);
  // A missing or unreadable file keeps Requested, and HasContent stays false, so the caller writes
  // a preamble.
  if (!f.exists() || !f.open(QIODevice::ReadOnly)) return Requested;
  // Four bytes cover every preamble checked here.
  const TBytes head = f.read(4);
  HasContent = !head.isEmpty();
  for (TEncoding* e : {TEncoding::UTF8(), TEncoding::Unicode(), TEncoding::BigEndianUnicode()}) {
    const TBytes pre = e->GetPreamble();
    if (!pre.isEmpty() && head.startsWith(pre)) return e;
  }
  return Requested;
}

QStringList SplitLines(const QString& Text) {
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = Text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar ch = Text.at(i);
    if (ch != u'\r' && ch != u'\n') continue;
    lines.append(Text.mid(start, i - start));
    // CR LF is one break: "a\r\nb\n" gives "a" and "b", and "a\n\n" gives "a" and "", since a
    // trailing break adds no empty line.
    if (ch == u'\r' && i + 1 < n && Text.at(i + 1) == u'\n') ++i;
    start = i + 1;
  }
  if (start < n) lines.append(Text.mid(start));
  return lines;
}

QString EncodeCellLine(const QString& Text, bool& Escaped) {
  Escaped = false;
  // Without a line break or a #8 the text is its own plain form, and reads
  // back as it is.
  if (!Text.contains(u'\r') && !Text.contains(u'\n') && !Text.contains(QChar(8))) return Text;
  QString out = Text;
  for (QChar& ch : out) {
    if (ch == u'\r') ch = QChar(9);
    else if (ch == u'\n') ch = QChar(8);
    else if (ch == QChar(0)) ch = QChar(1);
  }
  // The plain form is used only if DecodeLineBreaks gives back exactly the original. "a\tb\nc"
  // does not, because its tab would read back as CR, so it becomes "a", U+0010, tab, "b", U+0008,
  // "c".
  if (DecodeLineBreaks(out, true) == Text) return out;
  Escaped = true;
  out.clear();
  out.reserve(Text.size() + 8);
  for (const QChar ch : Text) {
    const char16_t u = ch.unicode();
    // The escape character itself is escaped, so a U+0010 of the text is never read as an escape.
    if (u == 9 || u == 8 || u == 1 || u == kCellLineEscape) out.append(QChar(kCellLineEscape)).append(ch);
    else if (u == u'\r') out.append(QChar(9));
    else if (u == u'\n') out.append(QChar(8));
    else if (u == 0) out.append(QChar(1));
    else out.append(ch);
  }
  return out;
}

QString DecodeCellLine(const QString& Text, bool Escaped, bool Multiline) {
  if (!Escaped) return DecodeLineBreaks(Text, Multiline);
  QString out;
  out.reserve(Text.size());
  for (qsizetype i = 0; i < Text.size(); ++i) {
    const char16_t u = Text[i].unicode();
    // An escape as the last character stands for itself.
    if (u == kCellLineEscape && i + 1 < Text.size()) out.append(Text[++i]);
    else if (u == 9) out.append(u'\r');
    else if (u == 8) out.append(u'\n');
    else if (u == 1) out.append(QChar(0));
    else out.append(QChar(u));
  }
  // Without Multiline only the first line of the decoded text is returned.
  if (Multiline) return out;
  QString line;
  ExtractFirstLine(out, false, line);
  return line;
}

}  // namespace kitgridio
