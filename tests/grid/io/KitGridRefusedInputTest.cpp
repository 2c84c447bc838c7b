// Every loader of the grid leaves the grid exactly as it was when it refuses
// its input. The check is generated: each loader (workbooks, delimited text,
// the text grid file and stream, fixed-width fields, XML, the binary grid
// stream in its three entries, the clipboard in its two pastes) meets each
// kind of input it refuses (missing, empty, of another format, damaged at
// its start, in its middle and at its end, cut short at positions spread
// over it, beyond the size caps), made from a good input of its own format;
// and each meets three grids: cells with cell properties, a merged cell, a
// comment, a hidden row and an active filter; the same with a hidden column
// and hidden cells saved; a grid with a contracted node and hidden cells
// saved (the readers open contracted nodes while they load). After each
// refusal the grid is compared whole: the cells and cell properties of
// every real row and column, the hidden rows and columns, the filter, the
// sizes, the selection and the current cell.
//
// KITGRID_REFUSED_CUTS sets how many cut positions each cut input gets
// (default 10).

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <functional>
#include <vector>

#include "grid/io/KitGridClipboard.h"
#include "grid/io/KitGridIOSupport.h"
#include "grid/model/BaseGrid.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridCellGraphic.h"
#include "grid/model/KitGridLists.h"
#include "grid/model/KitGridSettingGroups.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/Streams.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/grid/io/HandmadeWorkbook.h"
#include "tests/platform/office/support/XlsFixtures.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace {

// ---------------------------------------------------------------------------
// The grid as a list of lines, compared whole.

QString PropsText(TObject* Object) {
  auto* p = dynamic_cast<TCellProperties*>(Object);
  if (p == nullptr) return QStringLiteral("-");
  QString s = QStringLiteral("base %1 span %2,%3 align %4 border %5/%6 brush %7/%8 style %9")
                  .arg(p->IsBaseCell())
                  .arg(p->CellSpanX())
                  .arg(p->RawCellSpanY())
                  .arg(int(p->Alignment()))
                  .arg(p->BorderColor())
                  .arg(p->BorderWidth())
                  .arg(p->BrushColor())
                  .arg(p->BrushColorTo())
                  .arg(int(p->BrushStyle()));
  s += QStringLiteral(" font %1/%2/%3/%4 editor %5 ro %6 valign %7 wrap %8 level %9")
           .arg(p->FontColor())
           .arg(p->FontName())
           .arg(p->FontSize())
           .arg(qulonglong(p->FontStyle().Bits()))
           .arg(int(p->Editor()))
           .arg(p->ReadOnly())
           .arg(int(p->VAlignment()))
           .arg(p->WordWrap())
           .arg(p->NodeLevel());
  if (auto* g = dynamic_cast<TBaseCellGraphic*>(p->GraphicObject()))
    s += QStringLiteral(" graphic %1 '%2' %3").arg(int(g->CellType())).arg(g->CellText()).arg(g->CellBoolean());
  return s;
}

QStringList Snapshot(TKitStringGrid& g) {
  QStringList s;
  s << QStringLiteral("size %1 x %2, fixed %3 x %4, hidden columns %5, hidden rows %6")
           .arg(g.ColCount())
           .arg(g.RowCount())
           .arg(g.FixedCols())
           .arg(g.FixedRows())
           .arg(g.NumHiddenColumns())
           .arg(g.NumHiddenRows());
  for (int c = 0; c < g.TotalColCount(); ++c)
    s << QStringLiteral("column %1: width %2 hidden %3").arg(c).arg(g.AllColWidths(c)).arg(g.IsHiddenColumn(c));
  for (int r = 0; r < g.RowCount(); ++r) s << QStringLiteral("row %1: height %2").arg(r).arg(g.RowHeights(r));
  for (int r = 0; r < g.AllRowCount(); ++r) {
    s << QStringLiteral("real row %1: hidden %2").arg(r).arg(g.IsHiddenRow(r));
    for (int c = 0; c < g.TotalColCount(); ++c)
      s << QStringLiteral("cell %1,%2: '%3' %4")
               .arg(c)
               .arg(r)
               .arg(g.AllCells(c, r), PropsText(g.GetCellPropertiesEx(c, r)));
  }
  s << QStringLiteral("filter active %1 level %2 items %3")
           .arg(g.FilterActive())
           .arg(g.FilterLevel())
           .arg(g.Filter()->Count());
  for (int i = 0; i < g.Filter()->Count(); ++i)
    s << QStringLiteral("filter %1: column %2 '%3'")
             .arg(i)
             .arg(g.Filter()->Items(i)->Column())
             .arg(g.Filter()->Items(i)->Condition());
  const TGridRect sel = g.Selection();
  s << QStringLiteral("selection %1,%2-%3,%4 current %5,%6")
           .arg(sel.Left)
           .arg(sel.Top)
           .arg(sel.Right)
           .arg(sel.Bottom)
           .arg(g.Col())
           .arg(g.Row());
  s << QStringLiteral("delimiter %1").arg(g.Delimiter().unicode());
  return s;
}

// The first lines where two snapshots differ.
std::string Difference(const QStringList& Before, const QStringList& After) {
  QStringList out;
  for (qsizetype i = 0; i < std::max(Before.size(), After.size()) && out.size() < 8; ++i)
    if (Before.value(i) != After.value(i))
      out << QStringLiteral("  was: %1\n  now: %2").arg(Before.value(i), After.value(i));
  return out.join(u'\n').toStdString();
}

// ---------------------------------------------------------------------------
// The grids the loaders meet.

const QStringList kRefusalTowns = {u"Leeds"_qs, u"York"_qs,  u"Bath"_qs, u"Leeds"_qs,
                                   u"Hull"_qs,  u"Leeds"_qs, u"York"_qs, u"Leeds"_qs};

std::unique_ptr<TKitStringGrid> FilledGrid() {
  auto g = NewGrid();
  g->SetColCount(5);
  g->SetRowCount(9);
  g->SetFixedCols(1);
  g->SetFixedRows(1);
  const QStringList header = {QString(), u"Name"_qs, u"Town"_qs, u"Amount"_qs, u"Note"_qs};
  for (int c = 0; c < 5; ++c) g->SetCells(c, 0, header[c]);
  for (int r = 1; r < 9; ++r) {
    g->SetCells(0, r, QString::number(r));
    g->SetCells(1, r, QStringLiteral("Name %1").arg(r));
    g->SetCells(2, r, kRefusalTowns[r - 1]);
    g->SetCells(3, r, QString::number(r * 12.5));
    g->SetCells(4, r, QStringLiteral("note\r\nline %1").arg(r));
  }
  g->SetColors(1, 2, clYellow);
  g->SetFontStyles(2, 4, TFontStyles{fsBold});
  g->SetFontColors(3, 6, clRed);
  g->SetAlignments(3, 1, taRightJustify);
  g->AddComment(1, 6, u"a comment"_qs);
  g->MergeCells(3, 4, 2, 1);
  g->SetColWidths(2, 91);
  g->SetRowHeights(3, 31);
  return g;
}

struct TGridKind {
  const char* Name;
  std::function<std::unique_ptr<TKitStringGrid>()> Make;
};

const std::vector<TGridKind>& GridKinds() {
  static const std::vector<TGridKind> kinds = {
      {"cells, properties, a hidden row and a filter",
       [] {
         auto g = FilledGrid();
         g->HideRow(7);
         g->Filter()->Add(2, u"Leeds"_qs, foNONE);
         g->SetFilterActive(true);
         g->SetSelection(TGridRect{1, 1, 2, 2});
         return g;
       }},
      {"the same with a hidden column, hidden cells saved and fixed cells not",
       [] {
         auto g = FilledGrid();
         g->HideRow(7);
         g->HideColumn(2);
         g->Filter()->Add(3, u">20"_qs, foNONE);
         g->SetFilterActive(true);
         g->SetSaveHiddenCells(true);
         g->SetSaveFixedCells(false);
         g->SetSelection(TGridRect{2, 2, 3, 3});
         return g;
       }},
      {"a contracted node, hidden cells saved",
       [] {
         auto g = FilledGrid();
         g->AddNode(2, 4);
         g->ContractNode(2);
         g->SetSaveHiddenCells(true);
         g->SetSelection(TGridRect{1, 1, 1, 1});
         return g;
       }},
  };
  return kinds;
}

// A grid of other contents and another size: what a good input of each
// format holds, so that a load that went ahead would show.
std::unique_ptr<TKitStringGrid> SourceGrid() {
  auto g = NewGrid();
  g->SetColCount(7);
  g->SetRowCount(12);
  g->SetFixedCols(0);
  g->SetFixedRows(0);
  for (int r = 0; r < 12; ++r)
    for (int c = 0; c < 7; ++c) g->SetCells(c, r, QStringLiteral("s%1.%2").arg(r).arg(c));
  g->SetColors(2, 3, clLime);
  g->SetColWidths(1, 77);
  return g;
}

// ---------------------------------------------------------------------------
// The inputs: good bytes of each format, and the ways of damaging them.

// The cell cap of the loaders during the check: inputs beyond it stay
// small enough for a quick test.
constexpr int kRefusalCellCap = 4000;

int Cuts() {
  bool ok = false;
  const int n = qEnvironmentVariableIntValue("KITGRID_REFUSED_CUTS", &ok);
  return ok && n > 0 ? n : 10;
}

// Positions spread over Size (none at 0 or at Size).
std::vector<qsizetype> CutPositions(qsizetype Size) {
  std::vector<qsizetype> at;
  const int n = Cuts();
  for (int i = 1; i <= n; ++i) {
    const qsizetype p = Size * i / (n + 1);
    if (p > 0 && p < Size && (at.empty() || at.back() != p)) at.push_back(p);
  }
  return at;
}

struct TInput {
  QString What;
  QByteArray Bytes;
  bool Missing = false;    // no file at all
  bool MustRefuse = true;  // false: a cut that may leave a shorter input the loader takes
  QString FileName = QStringLiteral("input");
};

QByteArray FileBytes(const std::function<void(const QString&)>& Save, const QString& Name) {
  testsupport::TempDir dir;
  const QString file = dir.File(Name);
  Save(file);
  return testsupport::ReadBytes(file);
}

QByteArray Utf16Bytes(const QString& Text) {
  return QByteArray(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
}

// Line-oriented text: a line of it replaced by Bad at its start, in its
// middle and at its end (after the first line when KeepFirst).
std::vector<TInput> LineDamage(const QString& Good, const QString& Bad, const QString& What, bool KeepFirst,
                               const std::function<QByteArray(const QString&)>& Encode) {
  QStringList lines = Good.split(QStringLiteral("\r\n"));
  if (lines.last().isEmpty()) lines.removeLast();
  std::vector<TInput> out;
  const int first = KeepFirst ? 1 : 0;
  for (const auto& [where, at] : {std::pair{"first", first}, std::pair{"middle", int(lines.size()) / 2},
                                  std::pair{"last", int(lines.size()) - 1}}) {
    QStringList damaged = lines;
    damaged[at] = Bad;
    out.push_back({QStringLiteral("%1 in the %2 line").arg(What, QLatin1String(where)),
                   Encode(damaged.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))});
  }
  return out;
}

std::vector<TInput> Cut(const QByteArray& Good, const QString& What) {
  std::vector<TInput> out;
  for (qsizetype p : CutPositions(Good.size()))
    out.push_back(
        {QStringLiteral("%1 cut at byte %2 of %3").arg(What).arg(p).arg(Good.size()), Good.left(p), false, false});
  return out;
}

std::vector<TInput> CsvInputs() {
  auto src = SourceGrid();
  const QByteArray utf8 = FileBytes([&](const QString& f) { src->SaveToCSV(f, true); }, u"good.csv"_qs);
  const QByteArray bom("\xEF\xBB\xBF");
  std::vector<TInput> out = {
      {u"no file"_qs, {}, true},
      {u"a byte-order mark and nothing else"_qs, bom},
      {u"UTF-16 with an odd byte"_qs, QByteArray("\xFF\xFE") + Utf16Bytes(u"a,b\r\nc"_qs) + 'x'},
  };
  for (const auto& [where, at] :
       {std::pair{"start", qsizetype(3)}, std::pair{"middle", utf8.size() / 2}, std::pair{"end", utf8.size() - 1}}) {
    QByteArray broken = utf8;
    broken.insert(at, "\xC3\x28");  // not UTF-8
    out.push_back({QStringLiteral("broken UTF-8 at the %1").arg(QLatin1String(where)), broken});
    QByteArray nul = utf8;
    nul.insert(at, '\0');
    out.push_back({QStringLiteral("a NUL character at the %1").arg(QLatin1String(where)), nul});
  }
  return out;
}

std::vector<TInput> TextFileInputs() {
  auto src = SourceGrid();
  const QString good =
      QString::fromUtf8(FileBytes([&](const QString& f) { src->SaveToFile(f, true); }, u"g.txt"_qs).mid(3));
  auto utf8 = [](const QString& t) { return QByteArray("\xEF\xBB\xBF") + t.toUtf8(); };
  std::vector<TInput> out = {
      {u"no file"_qs, {}, true},
      {u"an empty file (nothing to load)"_qs, {}, false, false},
      // (Taken when fixed cells are not saved: the grid of fixed cells alone.)
      {u"a header of no cells"_qs, utf8(u"0,0\r\n0,0,x\r\n"_qs), false, false},
      {u"a header beyond the size caps"_qs, utf8(u"100000000,100000000\r\n"_qs)},
      {u"a negative header"_qs, utf8(u"-3,4\r\n"_qs)},
      {u"a workbook"_qs, QByteArray("PK\x03\x04\x14\x00\x06\x00", 8) + QByteArray(40, '\x01')},
  };
  for (auto& i : LineDamage(good, u"x,y"_qs, u"a header that is no number"_qs, false, utf8))
    if (i.What.contains(u"first")) out.push_back(i);
  for (auto& i : LineDamage(good, u"cw 1,wide"_qs, u"a width that is no number"_qs, true, utf8)) out.push_back(i);
  for (auto& i : LineDamage(good, u"2,second,x"_qs, u"a row that is no number"_qs, true, utf8)) out.push_back(i);
  return out;
}

std::vector<TInput> TextStreamInputs() {
  auto src = SourceGrid();
  TMemoryStream ms;
  src->SaveToStream(&ms);
  const QByteArray bytes = testsupport::StreamBytes(ms);
  const QString good = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
  std::vector<TInput> out = {
      {u"a header beyond the size caps"_qs, Utf16Bytes(u"100000000,100000000\r\n"_qs)},
      {u"a negative header"_qs, Utf16Bytes(u"-3,4\r\n"_qs)},
  };
  for (auto& i : LineDamage(good, u"x,y"_qs, u"a header that is no number"_qs, false, Utf16Bytes))
    if (i.What.contains(u"first")) out.push_back(i);
  for (auto& i : LineDamage(good, u"cw 1,wide"_qs, u"a width that is no number"_qs, true, Utf16Bytes)) out.push_back(i);
  for (auto& i : LineDamage(good, u"2,second,x"_qs, u"a row that is no number"_qs, true, Utf16Bytes)) out.push_back(i);
  return out;
}

std::vector<TInput> FixedInputs() { return {{u"no file"_qs, {}, true}}; }

std::vector<TInput> XmlInputs() {
  auto src = SourceGrid();
  const QByteArray good =
      FileBytes([&](const QString& f) { src->SaveToXML(f, u"list"_qs, u"rec"_qs, nullptr, true); }, u"g.xml"_qs);
  std::vector<TInput> out = {
      {u"no file"_qs, {}, true},
      {u"an empty file"_qs, {}},
      {u"text that is no XML"_qs, "Name;Town\nAnn;Leeds\n"},
  };
  for (auto& c : Cut(good, u"the document"_qs)) out.push_back(c);
  // Good records first, then one the grid cannot take: nested too deeply,
  // or more fields than a grid may have.
  const qsizetype end = good.lastIndexOf("</list>");
  QByteArray deep;
  for (int i = 0; i < 300; ++i) deep += "<d><x>1</x>";
  for (int i = 0; i < 300; ++i) deep += "</d>";
  out.push_back({u"a record nested too deeply after good ones"_qs, good.left(end) + "<rec>" + deep + "</rec></list>"});
  QByteArray wide = "<rec>";
  for (int i = 0; i < kRefusalCellCap / 4; ++i) wide += "<F>1</F>";
  out.push_back({u"a record past the cell cap after good ones"_qs, good.left(end) + wide + "</rec></list>"});
  return out;
}

// A binary grid stream: a whole grid or a rectangle of one.
std::vector<TInput> BinInputs() {
  auto src = SourceGrid();
  TMemoryStream whole;
  src->SaveToBinStream(&whole);
  TMemoryStream rect;
  src->SaveRectToBinStream(TRect(1, 2, 4, 6), &rect, false);
  const QByteArray full = testsupport::StreamBytes(whole);
  const QByteArray part = testsupport::StreamBytes(rect);
  std::vector<TInput> out = {
      {u"no file"_qs, {}, true},
      {u"an empty stream"_qs, {}},
      {u"text"_qs, "Name;Town\r\nAnn;Leeds\r\n"},
      {u"a header beyond the size caps"_qs,
       QByteArray(full).replace("ColCount\x02\x07", QByteArray("ColCount\x04\xFF\xFF\xFF\x7F", 13))},
      {u"a width that is no number"_qs, QByteArray(full).replace(",77,", ",7x,")},
  };
  // A cell record naming a property its kind does not have, early, in the
  // middle and last.
  const QByteArray cellName(
      "\x04"
      "Cell",
      5);
  std::vector<qsizetype> cells;
  for (qsizetype p = full.indexOf(cellName); p >= 0; p = full.indexOf(cellName, p + 1)) cells.push_back(p);
  for (const auto& [where, k] :
       {std::pair{"first", size_t(0)}, std::pair{"middle", cells.size() / 2}, std::pair{"last", cells.size() - 1}}) {
    QByteArray b = full;
    b.replace(cells[k], 5,
              QByteArray("\x04"
                         "Cexl",
                         5));
    out.push_back({QStringLiteral("a whole grid whose %1 cell names no property").arg(QLatin1String(where)), b});
  }
  for (auto& c : Cut(full, u"a whole grid"_qs)) out.push_back(c);
  for (auto& c : Cut(part, u"a rectangle"_qs)) out.push_back(c);
  return out;
}

std::vector<TInput> WorkbookInputs() {
  auto src = SourceGrid();
  const QByteArray good = FileBytes([&](const QString& f) { src->SaveToXLS(f, false); }, u"g.xlsx"_qs);
  const QByteArray legacy = testsupport::ReadBytes(officetest::XlsFixturesFolder() + u"/values.xls"_qs);
  std::vector<TInput> out = {
      {u"no file"_qs, {}, true, true, u"input.xlsx"_qs},
      {u"an empty file"_qs, {}, false, true, u"input.xlsx"_qs},
      {u"delimited text named as a workbook"_qs, "Name;Town\nAnn;Leeds\n", false, true, u"input.xlsx"_qs},
      {u"a sheet part that is no XML"_qs,
       gridtest::HandmadeWorkbook({{u"Data"_qs, "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row"}}), false, true,
       u"input.xlsx"_qs},
  };
  // A sheet whose only cell holds an error value: taken now, and before
  // refused after the grid had been sized for it.
  out.push_back(
      {u"a sheet of one error cell"_qs,
       gridtest::HandmadeWorkbook({{u"Data"_qs, "<row r=\"1\"><c r=\"A1\" t=\"e\"><v>#DIV/0!</v></c></row>"}}), false,
       false, u"input.xlsx"_qs});
  out.push_back({u"a legacy sheet of one error cell"_qs,
                 testsupport::ReadBytes(officetest::XlsFixturesFolder() + u"/error-alone.xls"_qs), false, false,
                 u"input.xls"_qs});
  for (auto& c : Cut(good, u"a workbook"_qs)) {
    c.FileName = u"input.xlsx"_qs;
    out.push_back(c);
  }
  for (auto& c : Cut(legacy, u"a legacy workbook"_qs)) {
    c.FileName = u"input.xls"_qs;
    out.push_back(c);
  }
  return out;
}

// ---------------------------------------------------------------------------
// The loaders.

struct TLoader {
  const char* Name;
  std::function<std::vector<TInput>()> Inputs;
  // Loads the input (a file named Path, or its bytes) into the grid.
  std::function<void(TKitStringGrid&, const QString& Path, const QByteArray& Bytes)> Load;
  bool Raises = true;  // false: a refusal loads nothing without raising
};

void PutClipboard(const QString& Mime, const QByteArray& Bytes, const QString& Text = QString()) {
  auto* md = new QMimeData;
  if (!Mime.isEmpty()) md->setData(Mime, Bytes);
  if (!Text.isNull()) md->setText(Text);
  QGuiApplication::clipboard()->setMimeData(md);
}

// The binary grid stream inputs the stream's reader refuses (a cut may
// leave a shorter stream a paste takes), and text for a grid that takes no
// pasted text.
std::vector<TInput> ClipboardInputs() {
  std::vector<TInput> out;
  for (auto& b : BinInputs()) {
    // (A paste places a whole grid as a rectangle: its widths are not read.)
    if (b.Missing || b.What.startsWith(u"a width")) continue;
    auto fresh = NewGrid();
    TBytesStream bs(b.Bytes);
    try {
      fresh->LoadAtPointFromBinStream(TPoint(0, 0), &bs);
      continue;
    } catch (const Exception&) {
      b.MustRefuse = true;
      out.push_back(b);
    }
  }
  out.push_back({u"text while the grid takes no pasted text"_qs, "text:a\tb\r\nc\td\r\n"});
  return out;
}

void PasteInput(TKitStringGrid& g, const QByteArray& Bytes, bool Selection) {
  if (Bytes.startsWith("text:")) {
    g.SetOptions(g.Options() - TGridOptions{goEditing});
    g.Navigation()->SetAllowClipboardAlways(false);
    PutClipboard(QString(), {}, QString::fromUtf8(Bytes.mid(5)));
  } else {
    g.Navigation()->SetAllowFmtClipboard(true);
    PutClipboard(kitgridio::GridCellsMimeType(), Bytes);
  }
  if (Selection) g.PasteSelectionFromClipboard();
  else g.PasteFromClipboard();
}

const std::vector<TLoader>& Loaders() {
  static const std::vector<TLoader> loaders = {
      {"LoadFromXLS", WorkbookInputs, [](TKitStringGrid& g, const QString& p, const QByteArray&) { g.LoadFromXLS(p); }},
      {"LoadFromXLSSheet", WorkbookInputs,
       [](TKitStringGrid& g, const QString& p, const QByteArray&) { g.LoadFromXLSSheet(p, u"Sheet1"_qs); }},
      {"LoadFromCSV", CsvInputs,
       [](TKitStringGrid& g, const QString& p, const QByteArray&) { g.LoadFromCSV(p, TEncoding::UTF8(), 0, 0); }},
      {"InsertFromCSV", CsvInputs,
       [](TKitStringGrid& g, const QString& p, const QByteArray&) { g.InsertFromCSV(p, TEncoding::UTF8(), 0, 0); }},
      {"LoadFromCSVStream", CsvInputs,
       [](TKitStringGrid& g, const QString&, const QByteArray& b) {
         TBytesStream bs(b);
         g.LoadFromCSVStream(&bs, 0, 0);
       }},
      {"LoadFromFile", TextFileInputs,
       [](TKitStringGrid& g, const QString& p, const QByteArray&) { g.LoadFromFile(p); }},
      {"LoadFromStream", TextStreamInputs,
       [](TKitStringGrid& g, const QString&, const QByteArray& b) {
         TBytesStream bs(b);
         g.LoadFromStream(&bs);
       }},
      {"LoadFromFixed", FixedInputs,
       [](TKitStringGrid& g, const QString& p, const QByteArray&) {
         TIntList positions(0, 0);
         positions.Add(1);
         positions.Add(4);
         positions.Add(9);
         g.LoadFromFixed(p, &positions, true, -1);
       }},
      {"LoadFromFixed with one position",
       [] {
         return std::vector<TInput>{{u"a file"_qs, "abcdefgh\r\n"}};
       },
       [](TKitStringGrid& g, const QString& p, const QByteArray&) {
         TIntList positions(0, 0);
         positions.Add(3);
         g.LoadFromFixed(p, &positions, true, -1);
       }},
      {"LoadFromXML", XmlInputs,
       [](TKitStringGrid& g, const QString& p, const QByteArray&) { g.LoadFromXML(p, false, true); }},
      {"LoadFromXML, a level to a row", XmlInputs,
       [](TKitStringGrid& g, const QString& p, const QByteArray&) { g.LoadFromXML(p, true, false); }},
      {"LoadFromBinFile", BinInputs,
       [](TKitStringGrid& g, const QString& p, const QByteArray&) { g.LoadFromBinFile(p); }},
      {"LoadFromBinStream", BinInputs,
       [](TKitStringGrid& g, const QString&, const QByteArray& b) {
         TBytesStream bs(b);
         g.LoadFromBinStream(&bs);
       }},
      {"LoadAtPointFromBinStream", BinInputs,
       [](TKitStringGrid& g, const QString&, const QByteArray& b) {
         TBytesStream bs(b);
         g.LoadAtPointFromBinStream(TPoint(1, 1), &bs);
       }},
      {"PasteFromClipboard", ClipboardInputs,
       [](TKitStringGrid& g, const QString&, const QByteArray& b) { PasteInput(g, b, false); }, false},
      {"PasteSelectionFromClipboard", ClipboardInputs,
       [](TKitStringGrid& g, const QString&, const QByteArray& b) { PasteInput(g, b, true); }, false},
  };
  return loaders;
}

TEST(GridRefusedInput, EveryLoaderLeavesTheGridAsItWasWhenItRefusesItsInput) {
  testsupport::TempDir dir;
  kitgridio::SetLoadCellCap(kRefusalCellCap);
  struct TCapBack {
    ~TCapBack() { kitgridio::SetLoadCellCap(0); }
  } capBack;
  int checked = 0, accepted = 0;
  QStringList failed;
  for (const TLoader& loader : Loaders()) {
    const std::vector<TInput> inputs = loader.Inputs();
    ASSERT_FALSE(inputs.empty()) << loader.Name;
    int refusedHere = 0;
    for (const TInput& input : inputs) {
      const QString path = dir.File(input.FileName);
      QFile::remove(path);
      if (!input.Missing) testsupport::WriteBytes(path, input.Bytes);
      for (const TGridKind& kind : GridKinds()) {
        SCOPED_TRACE(QStringLiteral("%1, %2, %3")
                         .arg(QLatin1String(loader.Name), input.What, QLatin1String(kind.Name))
                         .toStdString());
        auto g = kind.Make();
        const QStringList before = Snapshot(*g);
        QString raised;
        try {
          loader.Load(*g, path, input.Bytes);
        } catch (const Exception& e) {
          raised = e.Message();
        }
        QStringList after;
        try {
          after = Snapshot(*g);
        } catch (const Exception& e) {
          after = QStringList{QStringLiteral("the grid cannot be read any more: ") + e.Message()};
        }
        if (raised.isEmpty() && !input.MustRefuse && after != before) {
          ++accepted;  // a cut that left an input the loader takes
          continue;
        }
        if (loader.Raises && input.MustRefuse) EXPECT_FALSE(raised.isEmpty()) << "the input was taken, not refused";
        ++checked;
        ++refusedHere;
        if (after != before) {
          failed << QStringLiteral("%1: %2 (%3)").arg(QLatin1String(loader.Name), input.What, QLatin1String(kind.Name));
          ADD_FAILURE() << "the grid changed although the input was refused"
                        << (raised.isEmpty() ? std::string() : " (\"" + raised.toStdString() + "\")") << ":\n"
                        << Difference(before, after);
        }
      }
    }
    EXPECT_GT(refusedHere, 0) << loader.Name << " refused nothing";
  }
  std::cout << "[ refusals ] " << checked << " refusals checked, " << accepted << " cut inputs taken; " << failed.size()
            << " left the grid changed" << std::endl;
  for (const QString& f : failed) std::cout << "  " << f.toStdString() << std::endl;
}

}  // namespace
