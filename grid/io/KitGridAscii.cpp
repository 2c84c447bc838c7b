// Plain-text layouts of the grid: the column-aligned export (every column
// padded to its longest text, texts aligned as the cells are, multi-line
// cells spread over continuation lines) and the fixed-width export and
// import driven by a list of field widths or field positions.

#include <QFileInfo>
#include <algorithm>
#include <vector>

#include "grid/dataops/KitGridRowOpsSupport.h"
#include "grid/io/KitGridIOSupport.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridUtils.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/SysUtils.h"

using namespace kitgridio;

namespace {

QStringList CellLines(const QString& Text) { return Text.split(QStringLiteral("\r\n")); }

// The text aligned in a column of Width characters: right-aligned texts get
// blanks in front up to the width; centred texts one blank on each side per
// step until they reach it (so they may end one longer); others unchanged.
QString AlignText(const QString& Text, TAlignment Align, int Width) {
  QString s = Text;
  if (Align == taRightJustify) {
    if (s.size() < Width) s = QString(Width - s.size(), u' ') + s;
  } else if (Align == taCenter) {
    while (s.size() < Width) s = u' ' + s + u' ';
  }
  return s;
}

// Text followed by blanks up to Width + 1 characters.
void AppendPadded(QString& Line, const QString& Text, int Width) {
  Line += Text;
  if (Text.size() < Width + 1) Line += QString(Width + 1 - Text.size(), u' ');
}

// Restores ColCount after an export that raised it for hidden columns.
// Puts the column count back, unless a handler freed the grid meanwhile.
struct TColCountGuard {
  TKitStringGrid& Grid;
  int Saved;
  TComponentGuard Alive{&Grid};
  ~TColCountGuard() {
    if (Alive && Grid.ColCount() != Saved) Grid.SetColCount(Saved);
  }
};

}  // namespace

int TKitStringGrid::GetMaxColTextLength(int ACol) {
  // The handler of the saved text may free the grid or its form: the
  // count then stops.
  const TComponentGuard alive(this);
  int longest = 0;
  for (int r = 0; r < RowCount(); ++r) {
    const QString text = SaveCell(ACol, r);
    if (!alive) return longest;
    if (text.isEmpty()) continue;
    if (Multilinecells()) {
      for (const QString& line : CellLines(text)) longest = std::max<int>(longest, line.size());
    } else {
      longest = std::max<int>(longest, text.section(QStringLiteral("\r\n"), 0, 0).size());
    }
  }
  return longest;
}

QString TKitStringGrid::AsciiText() {
  // The hooks and handlers below may free the grid or its form: the text
  // then ends where it stopped.
  const TComponentGuard alive(this);
  TContractedRowsForSave expanded(*this, SaveHiddenCells());
  if (!alive) return {};
  const int hidden = SaveHiddenCells() ? NumHiddenColumns() : 0;
  TColCountGuard guard{*this, ColCount()};
  if (hidden > 0) SetColCount(ColCount() + hidden);
  if (!alive) return {};
  const int firstCol = (SaveFixedCells() || SaveFixedCols()) ? 0 : FixedCols();
  const int firstRow = (SaveFixedCells() || SaveFixedRows()) ? 0 : FixedRows();
  const int lastCol = ColCount() - 1;

  // Widths as plain integers: a column may be far wider than 255 characters.
  std::vector<int> widths(std::max(ColCount(), 0), 0);
  for (int c = firstCol; c <= lastCol; ++c) {
    widths[c] = GetMaxColTextLength(hidden > 0 ? c : DisplToRealCol(c));
    if (!alive) return {};
  }
  // Continuation lines start at the saved area's first column.
  std::vector<int> starts(widths.size(), 0);
  for (int c = firstCol + 1; c <= lastCol; ++c) starts[c] = starts[c - 1] + widths[c - 1] + 1;

  QString out;
  ExportNotification(esExportStart, firstRow);
  if (!alive) return {};
  TExportDoneNotice done(this);
  for (int r = firstRow; r < RowCount(); ++r) {
    if (IsSuppressedRow(r)) continue;
    ExportNotification(esExportNextRow, r);
    if (!alive) return out;
    QString main;
    QStringList more;
    for (int c = firstCol; c <= lastCol; ++c) {
      const int dataCol = hidden > 0 ? c : DisplToRealCol(c);
      const QString text = SaveCell(dataCol, r);
      if (!alive) return out;
      TAlignment align;
      TVAlignment unusedVAlign;
      GetCellAlignment(dataCol, r, align, unusedVAlign);  // as painted, numbers right with AutoNumAlign
      if (!alive) return out;
      const QStringList lines = CellLines(text);
      if (Multilinecells() && lines.size() > 1) {
        for (int j = 1; j < lines.size(); ++j) {
          if (more.size() < j) more << QString();
          QString& cont = more[j - 1];
          if (cont.size() < starts[c]) cont += QString(starts[c] - cont.size(), u' ');
          cont += AlignText(lines[j], align, widths[c]);
        }
      }
      AppendPadded(main, AlignText(lines.first(), align, widths[c]), widths[c]);
    }
    out += main + QLatin1String("\r\n");
    for (const QString& cont : more) out += cont + QLatin1String("\r\n");
  }
  return out;
}

void TKitStringGrid::SaveToASCII(const QString& FileName, bool Unicode) {
  THourGlass hourglass;
  TEncoding* enc = Unicode ? (Encoding() ? Encoding() : TEncoding::UTF8()) : TEncoding::ANSI();
  const TComponentGuard alive(this);
  const QString text = AsciiText();
  if (!alive) return;
  WriteFileBytes(FileName, enc->GetPreamble() + enc->GetBytes(text));
}

void TKitStringGrid::AppendToASCII(const QString& FileName, bool Unicode) {
  THourGlass hourglass;
  // The existing bytes stay as they are; the new lines follow in the
  // encoding the file already has (by its byte-order mark), else the one
  // asked for.
  bool hasContent = false;
  TEncoding* enc = AppendEncoding(FileName, Unicode ? (Encoding() ? Encoding() : TEncoding::UTF8()) : TEncoding::ANSI(),
                                  hasContent);
  const TComponentGuard alive(this);
  const QString text = AsciiText();
  if (!alive) return;
  TBytes bytes = enc->GetBytes(text);
  if (!hasContent) bytes = enc->GetPreamble() + bytes;
  AppendFileBytes(FileName, bytes);
}

void TKitStringGrid::SaveToFixed(const QString& FileName, TIntList* Positions) {
  // A handler that frees the grid or its form ends the write, the file as it was.
  const TComponentGuard alive(this);
  TContractedRowsForSave expanded(*this, SaveHiddenCells());
  if (!alive) return;
  const TSaveArea area = SaveArea(*this);
  const int hidden = SaveHiddenCells() ? NumHiddenColumns() : 0;
  TColCountGuard guard{*this, ColCount()};
  if (hidden > 0) SetColCount(ColCount() + hidden);
  if (!alive) return;
  const int last = area.EndCol + hidden;
  int k = 0;
  for (int c = area.StartCol; c <= last; ++c, ++k)
    if (Positions->Count() <= k) {
      Positions->Add(GetMaxColTextLength(hidden > 0 ? c : DisplToRealCol(c)) + 1);
      if (!alive) return;
    }

  QString out;
  ExportNotification(esExportStart, area.StartRow);
  if (!alive) return;
  {
    TExportDoneNotice done(this);
    for (int r = area.StartRow; r <= area.EndRow; ++r) {
      ExportNotification(esExportNextRow, r);
      if (!alive) return;
      k = 0;
      for (int c = area.StartCol; c <= last; ++c, ++k) {
        const int width = std::max(Positions->Items(k), 0);
        QString text = SaveCell(hidden > 0 ? c : DisplToRealCol(c), r);
        if (!alive) return;
        if (text.size() > width) text.truncate(width);
        else text += QString(width - text.size(), u' ');
        out += text;
      }
      out += QLatin1String("\r\n");
    }
  }
  if (!alive) return;
  WriteFileBytes(FileName, TEncoding::ANSI()->GetBytes(out));
}

void TKitStringGrid::LoadFromFixed(const QString& FileName, TIntList* Positions, bool DoTrim, int MaxRows) {
  if (!EndEditBeforeChange()) return;
  if (Positions->Count() < 2)
    throw EKitGridError(QStringLiteral("At least two positions are needed to load fixed-width fields"));
  std::vector<int> pos;
  for (int i = 0; i < Positions->Count(); ++i) {
    if (Positions->Items(i) < 1) throw EKitGridError(QStringLiteral("Field positions start at 1"));
    pos.push_back(Positions->Items(i));
  }
  std::sort(pos.begin(), pos.end());
  for (int i = 0; i < static_cast<int>(pos.size()); ++i) Positions->SetItems(i, pos[i]);

  QFileInfo info(FileName);
  if (!info.isFile()) throw EKitGridError(QStringLiteral("File %1 not found").arg(FileName));
  const QStringList lines = SplitLines(DecodeText(ReadFileBytes(FileName), TEncoding::ANSI()));
  // With SaveHiddenCells the writers write the rows of contracted nodes
  // too; the reader mirrors them: the nodes are expanded for the load, so
  // that each line fills the row it was written from, and contracted again
  // afterwards (also on failure).
  const TComponentGuard alive(this);
  TContractedRowsForSave expanded(*this, SaveHiddenCells());
  if (!alive) return;
  const int fields = static_cast<int>(pos.size()) - 1;
  CheckLoadSize(FixedCols() + fields, 1, FileName);
  // With SaveHiddenCells the fields fill real columns, hidden ones counted;
  // without it they fill the shown columns, each stored in its real column.
  const int hidden = SaveHiddenCells() ? NumHiddenColumns() : 0;
  SetColCount(std::max(FixedCols() + fields - hidden, 1));
  if (!alive) return;
  const TSaveArea area = SaveArea(*this);
  auto realCol = [this](int c) { return SaveHiddenCells() ? c : DisplToRealCol(c); };

  {
    kitgridops::TUpdateGuard update(this);
    int row = area.StartRow;
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (row >= RowCount()) SetRowCount(row + 1);
      if (!alive) return;
      const QString& line = lines.at(i);
      for (int k = 0; k < fields; ++k) {
        QString field = line.mid(pos[k] - 1, pos[k + 1] - pos[k]);
        if (DoTrim) field = field.trimmed();
        LoadCell(realCol(area.StartCol + k), row, field);
        if (!alive) return;
      }
      ++row;
      // The first line always loads; MaxRows -1 loads them all.
      if (MaxRows != -1 && row - area.StartRow >= std::max(MaxRows, 1)) break;
      if (i + 1 < lines.size() && row >= RowCount()) SetRowCount(row + 1);
      if (!alive) return;
    }
  }
  if (!alive) return;
  CellsChanged(TRect(0, 0, ColCount(), RowCount()));
  if (alive) RecalcAllFooters();
}
