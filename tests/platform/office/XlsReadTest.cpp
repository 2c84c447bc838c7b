// Reading legacy .xls workbooks: BIFF8 and BIFF5 records built one by one
// (every cell record, formulas' cached results of each kind, shared strings
// split over CONTINUE records, code pages, dates by cell format, the sheet
// list and the active tab), the compound file around them in its layouts,
// damaged files that must fail with their reason and load nothing, random
// workbooks against the values they were built from, and the workbooks
// LibreOffice wrote (fixtures/) against LibreOffice's own CSV of them.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <functional>
#include <map>
#include <random>

#include "platform/office/Excel.h"
#include "platform/office/XlsxFormat.h"
#include "tests/platform/office/SheetVsCsv.h"
#include "tests/platform/office/XlsBuilder.h"
#include "tests/platform/office/support/XlsFixtures.h"
#include "tests/support/OfficeTools.h"
#include "tests/support/TestSupport.h"

using namespace Excel;
using namespace xlstest;
using testsupport::MessageOf;

namespace {

// ---------------------------------------------------------------------------
// Records

QByteArray Xf(bool biff8, int format) {
  // Builds an XF record whose second field is the number format index, which is how the reader
  // tells dates and currency from plain numbers. The padding makes the body 20 bytes in BIFF8 (6 +
  // 14) and 16 in BIFF5 (6 + 10). Cells name XFs by their order, so the first Xf appended is XF 0.
  return Record(0x00E0, U16(0) + U16(format) + U16(0x0001) + QByteArray(biff8 ? 14 : 10, '\0'));
}
// The id that Xf's format argument refers to, followed by the format code as BIFF8 text.
QByteArray Format8(int id, const QString& code) { return Record(0x041E, U16(id) + Biff8Text(code, 2)); }
// The BIFF5 form takes the code as raw bytes in the workbook's code page, behind a one-byte
// length.
QByteArray Format5(int id, const QByteArray& code) { return Record(0x041E, U16(id) + U8(int(code.size())) + code); }
// The active tab index is the sixth 16-bit field. The fields before it are the window's position,
// size and options, and the fields after it are the first tab, the selected count and the tab
// ratio. Window1(9) on a five-sheet book names a tab that does not exist.
QByteArray Window1(int active) {
  return Record(0x003D, U16(0) + U16(0) + U16(9000) + U16(6000) + U16(0x38) + U16(active) + U16(0) + U16(1) + U16(600));
}
QByteArray CodePage(int cp) { return Record(0x0042, U16(cp)); }
// With 1 the workbook counts serials from 1904, so serial 1 is 1/2/1904, as
// TheDateSystemOfTheWorkbookCounts expects.
QByteArray DateMode(bool d1904) { return Record(0x0022, U16(d1904 ? 1 : 0)); }
// NUMBER carries the full 8-byte double, so any value, including one Rk could not pack, reads back
// bit for bit.
QByteArray Number(int row, int col, int xf, double v) { return Record(0x0203, Cell(row, col, xf) + F64(v)); }
QByteArray RkCell(int row, int col, int xf, double v) { return Record(0x027E, Cell(row, col, xf) + U32(Rk(v))); }
// Row, first column, one (XF, RK) pair per value, then the last column. For {7, 8.5, -9} from
// column 5 the last column is 5 + 3 - 1 = 7, so the values land in F2 to H2 of the first test. The
// damaged MULRK cases below rely on the reader checking the pairs against these columns.
QByteArray MulRk(int row, int col, int xf, const std::vector<double>& values) {
  QByteArray body = U16(row) + U16(col);
  for (double v : values) body += U16(xf) + U32(Rk(v));
  return Record(0x00BD, body + U16(col + int(values.size()) - 1));
}
// A cell with XF 0 followed by a 32-bit index into the shared string table. An index past the
// table's count is one of the damaged cases.
QByteArray LabelSst(int row, int col, int index) { return Record(0x00FD, Cell(row, col, 0) + U32(uint32_t(index))); }
QByteArray Label8(int row, int col, const QString& text) {
  return Record(0x0204, Cell(row, col, 0) + Biff8Text(text, 2));
}
// BIFF5 LABEL: raw bytes behind a 16-bit length, decoded only by the workbook's code page.
QByteArray Label5(int row, int col, const QByteArray& bytes) {
  return Record(0x0204, Cell(row, col, 0) + U16(int(bytes.size())) + bytes);
}
// The text is followed by a run count of 2 and two (character, font) pairs. The runs only style
// the text, and the cell must read as the bare text.
QByteArray RString8(int row, int col, const QString& text) {
  return Record(0x00D6, Cell(row, col, 0) + Biff8Text(text, 2) + U16(2) + U16(0) + U16(1) + U16(3) + U16(2));
}
// The BIFF5 form has a one-byte run count of 1 and a single pair of one-byte fields.
QByteArray RString5(int row, int col, const QByteArray& bytes) {
  return Record(0x00D6, Cell(row, col, 0) + U16(int(bytes.size())) + bytes + U8(1) + U8(0) + U8(1));
}
// A value byte then a flag byte: flag 0 makes the value a boolean, flag 1 makes it an error code.
// For example, code 0x07 must read as #DIV/0! in the first test.
QByteArray BoolErr(int row, int col, int value, bool error) {
  return Record(0x0205, Cell(row, col, 0) + U8(value) + U8(error ? 1 : 0));
}
// A formula whose cached result is a number; its expression is "=2" (ptgInt).
QByteArray FormulaNumber(int row, int col, int xf, double v) {
  // After the cell come 8 result bytes, option flags, a 4-byte field, and the expression length 3
  // (ptgInt's byte and its 16-bit operand). The reader uses only the cached result, so the
  // expression need not agree with it: FormulaNumber(…, 45367) caches a date serial behind "=2".
  return Record(0x0006, Cell(row, col, xf) + F64(v) + U16(0) + U32(0) + U16(3) + U8(0x1E) + U16(2));
}
// A formula whose cached result is a text (kind 0, in the STRING record
// after it), a boolean (1), an error (2) or an empty text (3).
QByteArray FormulaOther(int row, int col, int kind, int value = 0) {
  // The eight result bytes are kind, 0, value, three zeros and 0xFFFF. That last 0xFFFF marks the
  // result as not a double, after which the first byte gives the kind and the third the boolean or
  // error code.
  return Record(0x0006, Cell(row, col, 0) + U8(kind) + U8(0) + U8(value) + U8(0) + U8(0) + U8(0) + U16(0xFFFF) +
                            U16(0) + U32(0) + U16(3) + U8(0x1E) + U16(2));
}
// The cached text of the formula record just before it. String5 gives the same text as raw
// code-page bytes.
QByteArray String8(const QString& text) { return Record(0x0207, Biff8Text(text, 2)); }
QByteArray String5(const QByteArray& bytes) { return Record(0x0207, U16(int(bytes.size())) + bytes); }
// A record of a kind the reader passes over, long enough to push the stream
// past the mini stream's cut-off.
QByteArray Filler(int bytes) { return Record(0x00EF, QByteArray(bytes, '\x11')); }

// A BIFF8 workbook of one sheet with these records, in its compound file.
QByteArray OneSheetBook(const QByteArray& cells, const QByteArray& globals = {}, bool big = false) {
  TBookSpec book;
  // The filler goes after the given globals so that the records under test come first. Its 5000
  // bytes push the stream past the 4096-byte mini stream cut-off, so the stream lies in full
  // sectors.
  book.Globals = globals + (big ? Filler(5000) : QByteArray());
  // One worksheet (kind 0) named Sheet1 that holds the given cell records.
  book.Sheets = {{QStringLiteral("Sheet1"), 0, cells, {}}};
  // BIFF8 streams are stored under the name "Workbook"; the BIFF5 cases below use "Book".
  return CompoundFile(QStringLiteral("Workbook"), Stream(book));
}

// Each test gets a fresh application and a temporary folder for the files it writes and opens.
class XlsReadTest : public ::testing::Test {
 protected:
  ApplicationPtr App = NewApplication();
  testsupport::TempDir Dir;

  // With the default name, every call overwrites book.xls, so a test that opens several books in
  // turn reuses one file. A failed open is reported, but the path is still answered, so the Open
  // that follows fails on its own.
  QString Write(const QByteArray& bytes, const QString& name = QStringLiteral("book.xls")) {
    const QString path = Dir.File(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return path;
  }
  // Opens through the application's workbook collection, so every book that opens adds to
  // WorkBooks()->Count().
  WorkbookPtr Open(const QByteArray& bytes) { return App->WorkBooks()->Open(Write(bytes)); }
};

// The "#ERR " prefix keeps an error value from reading the same as a text cell holding the same
// characters, such as "#N/A".
QString ValueText(const WorksheetPtr& sheet, const QString& cell) {
  const QVariant v = sheet->Range(cell)->Value();
  return VarIsError(v) ? QStringLiteral("#ERR ") + v.value<TOleError>().Text : VarToStr(v);
}

// One cell address and the text ValueText must give for it.
struct TCellCase {
  const char* Cell;
  QString Text;
};

// SCOPED_TRACE names the cell in a failure, since one call checks many cells.
void ExpectTexts(const WorksheetPtr& sheet, std::initializer_list<TCellCase> cases) {
  for (const TCellCase& c : cases) {
    SCOPED_TRACE(c.Cell);
    EXPECT_EQ(ValueText(sheet, QString::fromLatin1(c.Cell)), c.Text);
  }
}

// 150 characters cycling through Ж, é and x, 50 of each. This mixes a letter outside Latin-1, a
// Latin-1 letter and ASCII, in a text long enough to cross several records under a small record
// limit.
QString LongText() {
  QString s;
  for (int i = 0; i < 150; ++i)
    s += i % 3 == 0 ? QStringLiteral("Ж") : i % 3 == 1 ? QStringLiteral("é") : QStringLiteral("x");
  return s;
}

}  // namespace

TEST_F(XlsReadTest, EveryCellKindReadsAsTheSpreadsheetShowsIt) {
  const std::vector<QString> strings{QStringLiteral("plain"), QStringLiteral("Crêpe brûlée"),
                                     QStringLiteral("日本語 😀"), QStringLiteral(""), LongText()};
  // Three custom formats: 164 is a date with a time, 165 a number whose "d" is quoted text, and
  // 166 a currency with a locale tag.
  QByteArray globals = Format8(164, QStringLiteral("dd/mm/yyyy hh:mm")) + Format8(165, QStringLiteral("0.0\"d\"")) +
                       Format8(166, QStringLiteral("#,##0.00\\ [$€-40C]"));
  // XF i takes the i-th format of this list: XF 1 uses 14, XF 2 uses 22, XF 3 uses 164, XF 4 uses
  // 165, XF 5 uses 7, XF 6 uses 166 and XF 7 uses 21. So Number(4, 0, 1, 45366) in XF 1 reads
  // 3/15/2024, and Number(5, 0, 5, 12.345678) in XF 5 reads as currency 12.3457.
  for (int format : {0, 14, 22, 164, 165, 7, 166, 21}) globals += Xf(true, format);
  // Records of at most 37 bytes: every string, run list and phonetic block
  // is cut somewhere.
  globals += Sst(strings, 37, false, 2, 5);
  // Cell helpers take a 0-based row and column, so Number(1, 0, …) is A2. The farthest row written
  // is 5 and the farthest column 8 (I4), which gives the used range A1:I6.
  const QByteArray cells =
      LabelSst(0, 0, 0) + LabelSst(0, 1, 1) + LabelSst(0, 2, 2) + LabelSst(0, 3, 3) + LabelSst(0, 4, 4) +
      Number(1, 0, 0, 1234.5) + RkCell(1, 1, 0, 42) + RkCell(1, 2, 0, 1.25) + RkCell(1, 3, 0, 0.5) +
      Number(1, 4, 0, -3) + MulRk(1, 5, 0, {7, 8.5, -9}) + BoolErr(2, 0, 1, false) + BoolErr(2, 1, 0, false) +
      BoolErr(2, 2, 0x07, true) + BoolErr(2, 3, 0x2A, true) + FormulaNumber(3, 0, 0, 2) + FormulaOther(3, 1, 0) +
      String8(QStringLiteral("ab")) + FormulaOther(3, 2, 1, 1) + FormulaOther(3, 3, 2, 0x0F) + FormulaOther(3, 4, 3) +
      // A shared formula's record comes between the formula and its text.
      FormulaOther(3, 5, 0) + Record(0x04BC, QByteArray(10, '\0')) + String8(QStringLiteral("shared")) +
      // A text result split into a CONTINUE record, from UTF-16 to one byte
      // per character.
      FormulaOther(3, 6, 0) + Record(0x0207, U16(12) + U8(1) + QByteArray("a\0b\0c\0d\0e\0f\0", 12)) +
      Record(0x003C, U8(0) + QByteArray("ghijkl")) +
      // A formula's text without its STRING record reads empty.
      FormulaOther(3, 7, 0) + Number(3, 8, 0, 5) + Number(4, 0, 1, 45366) + Number(4, 1, 2, 45366.75) +
      Number(4, 2, 3, 45366.5) + Number(4, 3, 4, 2.5) + Number(4, 4, 7, 0.25) + FormulaNumber(4, 5, 1, 45367) +
      Number(5, 0, 5, 12.345678) + Number(5, 1, 6, 9.87654321) + Label8(5, 2, QStringLiteral("label é")) +
      RString8(5, 3, QStringLiteral("rich Ж"));
  // The split STRING record declares 12 characters with flag 1 (UTF-16). Its own 12 bytes hold
  // "abcdef", and the CONTINUE record restarts with flag 0 and six one-byte characters, so G4 must
  // join all 12 characters.
  WorkbookPtr book = Open(OneSheetBook(cells, globals));
  WorksheetPtr s = book->Sheets(1);
  EXPECT_EQ(s->UsedRange()->Address(), "$A$1:$I$6");
  ExpectTexts(s, {
                     {"A1", "plain"},
                     {"B1", "Crêpe brûlée"},
                     {"C1", "日本語 😀"},
                     {"D1", ""},
                     {"E1", LongText()},
                     {"A2", "1234.5"},
                     {"B2", "42"},
                     {"C2", "1.25"},  // RK: an integer divided by 100
                     {"D2", "0.5"},   // RK: the upper half of a double
                     {"E2", "-3"},
                     {"F2", "7"},
                     {"G2", "8.5"},
                     {"H2", "-9"},
                     {"A3", "True"},
                     {"B3", "False"},
                     {"C3", "#ERR #DIV/0!"},
                     {"D3", "#ERR #N/A"},
                     {"A4", "2"},  // formulas: their cached results
                     {"B4", "ab"},
                     {"C4", "True"},
                     {"D4", "#ERR #VALUE!"},
                     {"E4", ""},
                     {"F4", "shared"},
                     {"G4", "abcdefghijkl"},
                     {"H4", ""},
                     {"I4", "5"},
                     {"A5", "3/15/2024"},  // dates by their cell format
                     {"B5", "3/15/2024 6:00:00 PM"},
                     {"C5", "3/15/2024 12:00:00 PM"},
                     {"D5", "2.5"},  // a quoted "d" is no date
                     {"E5", "6:00:00 AM"},
                     {"F5", "3/16/2024"},
                     {"A6", "12.3457"},  // currency: four decimals
                     {"B6", "9.8765"},
                     {"C6", "label é"},
                     {"D6", "rich Ж"},
                 });
  // Kinds as well as texts. Formula results must come back as the same types as stored cells, E4's
  // empty result must be a QString rather than an empty value, and A5 and A6 must keep the date
  // and currency types that decided how they print.
  const struct {
    const char* Cell;
    QMetaType Type;
  } kinds[] = {{"A2", QMetaType::fromType<double>()},    {"A3", QMetaType::fromType<bool>()},
               {"C3", QMetaType::fromType<TOleError>()}, {"C4", QMetaType::fromType<bool>()},
               {"A5", QMetaType::fromType<TOleDate>()},  {"A6", QMetaType::fromType<TOleCurrency>()},
               {"B4", QMetaType::fromType<QString>()},   {"E4", QMetaType::fromType<QString>()}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.Cell);
    EXPECT_EQ(s->Range(QString::fromLatin1(k.Cell))->Value().metaType(), k.Type);
  }
}

TEST_F(XlsReadTest, SharedStringsSplitAnywhereReadWhole) {
  // The empty first string and the plain last one bracket accented, CJK, surrogate-pair, long and
  // mixed texts. A loss at any split shifts or cuts what follows it.
  const std::vector<QString> strings{QString(),
                                     QStringLiteral("a"),
                                     QStringLiteral("Crêpe brûlée"),
                                     QStringLiteral("日本語"),
                                     QStringLiteral("😀😀 pairs"),
                                     QString(200, u'x'),
                                     LongText(),
                                     QStringLiteral("last")};
  // Each layout sets the record size limit, whether strings are stored as UTF-16, and how many
  // formatting runs and extra bytes each string carries. 8224 leaves most strings whole, while
  // limits of 13 to 30 cut strings, runs and extra blocks at many points.
  const struct {
    int Limit;
    bool Wide;
    int Runs, Extra;
  } layouts[] = {{8224, false, 0, 0}, {8224, true, 3, 10}, {20, false, 0, 0}, {21, true, 0, 0},
                 {30, false, 3, 0},   {25, false, 0, 7},   {19, true, 2, 9},  {13, false, 1, 1}};
  for (const auto& l : layouts) {
    SCOPED_TRACE(QStringLiteral("limit %1 wide %2 runs %3 extra %4")
                     .arg(l.Limit)
                     .arg(l.Wide)
                     .arg(l.Runs)
                     .arg(l.Extra)
                     .toStdString());
    QByteArray cells;
    // String i goes into column A of row i + 1, which is why CellAddress(i + 1, 1) reads it back.
    for (size_t i = 0; i < strings.size(); ++i) cells += LabelSst(int(i), 0, int(i));
    WorkbookPtr book = Open(OneSheetBook(cells, Sst(strings, l.Limit, l.Wide, l.Runs, l.Extra)));
    for (size_t i = 0; i < strings.size(); ++i)
      EXPECT_EQ(book->Sheets(1)->Range(CellAddress(int(i) + 1, 1))->Value().toString(), strings[i]) << i;
    // Closed before the next layout rewrites the same file, so books do not pile up in the
    // application.
    book->Close(false);
  }
}

TEST_F(XlsReadTest, TheDateSystemOfTheWorkbookCounts) {
  // Cells in XF 1 use format 14, which the reader shows as a date.
  const QByteArray globals = Xf(true, 0) + Xf(true, 14);
  // Serials 1, 59, 60, 61, 0 and -1 go into A1 to F1.
  const QByteArray cells = Number(0, 0, 1, 1) + Number(0, 1, 1, 59) + Number(0, 2, 1, 60) + Number(0, 3, 1, 61) +
                           Number(0, 4, 1, 0) + Number(0, 5, 1, -1);
  WorksheetPtr s1900 = Open(OneSheetBook(cells, globals))->Sheets(1);
  // Serials 59 and 60 both read 2/28/1900, while 61 reads 3/1/1900. Serial 0 shows only as
  // midnight, and -1, before the first date, stays a number.
  ExpectTexts(s1900, {{"A1", "1/1/1900"},
                      {"B1", "2/28/1900"},
                      {"C1", "2/28/1900"},  // the phantom 29 February
                      {"D1", "3/1/1900"},
                      {"E1", "12:00:00 AM"},
                      {"F1", "-1"}});
  // Counted from 1904, serial 1 is 1/2/1904 and serial 60 is 3/1/1904, since February 1904 has 29
  // days.
  WorksheetPtr s1904 = Open(OneSheetBook(cells, DateMode(true) + globals))->Sheets(1);
  ExpectTexts(s1904, {{"A1", "1/2/1904"}, {"C1", "3/1/1904"}, {"E1", "12:00:00 AM"}});
}

TEST_F(XlsReadTest, SheetsComeInOrderWithTheirKindsAndTheActiveOne) {
  // An embedded chart nests a substream of its own inside a worksheet: its
  // records are no cells of the sheet.
  const QByteArray chart = BofRecord(true, 0x0020) + Number(0, 0, 0, 99) + Record(0x000A, {});
  // Builds the same five sheets with the given WINDOW1 records, or none, in the globals.
  auto book = [&](const QByteArray& window) {
    TBookSpec spec;
    spec.Globals = window;
    // The second field is the sheet kind: the sheets given 2 and 6 appear in Sheets but not in
    // WorkSheets. The name with &, < and Ü checks that names are taken as plain text.
    spec.Sheets = {{QStringLiteral("Zeta"), 0, Label8(0, 0, QStringLiteral("z")) + chart + Number(1, 1, 0, 5), {}},
                   {QStringLiteral("Alpha"), 0, Label8(2, 2, QStringLiteral("a")), {}},
                   {QStringLiteral("Chart"), 2, {}, {}},
                   {QStringLiteral("Ü & <b>"), 0, {}, {}},
                   {QStringLiteral("Module"), 6, {}, {}}};
    return CompoundFile(QStringLiteral("Workbook"), Stream(spec));
  };
  // A tab index past the five sheets, and a book with no WINDOW1 at all, both fall back to the
  // first sheet.
  const struct {
    QByteArray Window;
    QString Active;
  } cases[] = {{Window1(1), QStringLiteral("Alpha")},
               {Window1(0), QStringLiteral("Zeta")},
               {Window1(3), QStringLiteral("Ü & <b>")},
               {Window1(2), QStringLiteral("Chart")},
               {Window1(9), QStringLiteral("Zeta")},
               {QByteArray(), QStringLiteral("Zeta")},
               {Window1(1) + Window1(3), QStringLiteral("Alpha")}};  // the first window counts
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Active.toStdString());
    WorkbookPtr b = Open(book(c.Window));
    QStringList names, worksheets;
    for (int i = 1; i <= b->Sheets()->Count(); ++i) names << b->Sheets(i)->Name();
    // WorkSheets skips the chart and the module and keeps the order of the rest.
    for (int i = 1; i <= b->WorkSheets()->Count(); ++i) worksheets << b->WorkSheets()->item(i)->Name();
    EXPECT_EQ(names, (QStringList{"Zeta", "Alpha", "Chart", "Ü & <b>", "Module"}));
    EXPECT_EQ(worksheets, (QStringList{"Zeta", "Alpha", "Ü & <b>"}));
    EXPECT_EQ(b->ActiveSheet()->Name(), c.Active);
    // B2 comes after the chart, so this shows that the chart's EOF did not end Zeta's records and
    // its 99 did not land in A1.
    EXPECT_EQ(b->Sheets(1)->UsedRange()->Address(), "$A$1:$B$2");
    EXPECT_EQ(ValueText(b->Sheets(1), "A1"), "z");
    EXPECT_EQ(ValueText(b->Sheets(1), "B2"), "5");
    // Alpha's only cell is at 0-based (2, 2), which is C3. The empty fourth sheet still answers
    // $A$1.
    EXPECT_EQ(b->Sheets(2)->UsedRange()->Address(), "$C$3");
    EXPECT_EQ(b->Sheets(4)->UsedRange()->Address(), "$A$1");
    EXPECT_THROW(b->Sheets(3)->UsedRange(), EOleException);  // a chart has no cells
    b->Close(false);
  }
}

TEST_F(XlsReadTest, Biff5TextsFollowTheCodePage) {
  const struct {
    int CodePage;  // 0: no CODEPAGE record
    QByteArray Bytes;
    QString Text;
  } cases[] = {
      {1252, "Cr\xEApe", QStringLiteral("Crêpe")},
      {0, "\xE9t\xE9", QStringLiteral("été")},  // Windows-1252 when the workbook names none
      {1251, "\xCF\xF0\xE8\xE2\xE5\xF2", QStringLiteral("Привет")},
      {1250,
       "\xC8"
       "esk\xE1",
       QStringLiteral("Česká")},
      {32768, "caf\x8E", QStringLiteral("café")},  // Macintosh Roman
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.CodePage);
    TBookSpec spec;
    spec.Biff8 = false;
    // The BIFF5 globals carry the optional code page, a byte-coded format and 16-byte XF records.
    spec.Globals = (c.CodePage ? CodePage(c.CodePage) : QByteArray()) + Format5(164, "dd/mm/yyyy");
    for (int format : {0, 164}) spec.Globals += Xf(false, format);
    spec.Globals += Window1(0);
    // The name is left empty and given instead as raw bytes in the fifth field, so the sheet name
    // must decode through the code page as well. LABEL, RSTRING and the formula's STRING carry the
    // same bytes, and the second row checks the BIFF5 forms of RK, a dated NUMBER, BOOLERR and a
    // numeric formula.
    spec.Sheets = {{QString(), 0,
                    Label5(0, 0, c.Bytes) + RString5(0, 1, c.Bytes) + FormulaOther(0, 2, 0) + String5(c.Bytes) +
                        RkCell(1, 0, 0, 2.5) + Number(1, 1, 1, 45366) + BoolErr(1, 2, 1, false) +
                        FormulaNumber(1, 3, 0, 7),
                    c.Bytes}};
    // A BIFF5 workbook is looked up under the stream name "Book".
    WorkbookPtr book = Open(CompoundFile(QStringLiteral("Book"), Stream(spec)));
    WorksheetPtr s = book->Sheets(1);
    EXPECT_EQ(s->Name(), c.Text);
    ExpectTexts(s, {{"A1", c.Text},
                    {"B1", c.Text},
                    {"C1", c.Text},
                    {"A2", "2.5"},
                    {"B2", "3/15/2024"},
                    {"C2", "True"},
                    {"D2", "7"}});
    book->Close(false);
  }
}

TEST_F(XlsReadTest, EveryLayoutOfTheCompoundFileReads) {
  // One sheet named S with "found" in A1; with big, 6000 filler bytes join the globals.
  auto stream = [](const QString& text, bool big) {
    return Stream({true, big ? Filler(6000) : QByteArray(), {{QStringLiteral("S"), 0, Label8(0, 0, text), {}}}});
  };
  const QByteArray small = stream(QStringLiteral("found"), false);
  const QByteArray big = stream(QStringLiteral("found"), true);
  // Both layouts depend on the 4096-byte cut-off: below it a stream lives in the mini stream, at
  // or above it in full sectors.
  ASSERT_LT(small.size(), 4096);
  ASSERT_GE(big.size(), 4096);
  // A spec holds the streams by name, the sector shift (9 for 512-byte sectors, 12 for 4096), a
  // count of FAT sectors to declare, and optionally true to keep even a short stream out of the
  // mini stream. 300 FAT sectors exceed the header's 109 slots, so index sectors must list the
  // rest.
  const struct {
    const char* Name;
    TCompoundSpec Spec;
  } cases[] = {
      {"sectors of its own", {{{"Workbook", big}}, 9, 0}},
      {"in the mini stream", {{{"Workbook", small}}, 9, 0}},
      {"short, but in sectors of its own (no mini stream)", {{{"Workbook", small}}, 9, 0, true}},
      {"beside other streams",
       {{{"\x05SummaryInformation", QByteArray(300, 'i')}, {"Data", QByteArray(5000, 'd')}, {"Workbook", small}},
        9,
        0}},
      {"4096-byte sectors", {{{"Workbook", big}, {"Other", QByteArray(100, 'o')}}, 12, 0}},
      {"4096-byte sectors, mini stream", {{{"Workbook", small}}, 12, 0}},
      {"FAT sectors listed by index sectors", {{{"Workbook", big}}, 9, 300}},
      {"name in another case", {{{"WORKBOOK", small}}, 9, 0}},
      {"Excel 5 stream beside the Excel 97 one",
       {{{"Book", stream("not this one", false)}, {"Workbook", small}}, 9, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WorkbookPtr book = Open(CompoundFile(c.Spec));
    // Every layout must give the same A1. In the last case "Book" holds "not this one", so the
    // reader must prefer "Workbook" over it.
    EXPECT_EQ(ValueText(book->Sheets(1), "A1"), "found");
    book->Close(false);
  }
}

TEST_F(XlsReadTest, DamagedFilesFailWithTheirReasonAndLoadNothing) {
  // Warnings in the tf.office category are switched off for the damaged files and switched back on
  // by the empty rules at the end.
  QLoggingCategory::setFilterRules(QStringLiteral("tf.office.warning=false"));
  // The workbook stream takes sectors 0 to 11 (it is past the cut-off), the
  // directory and the FAT follow.
  const QByteArray cells = Label8(0, 0, QStringLiteral("a")) + Number(0, 1, 0, 1);
  // The good file has "a" in A1 and 1 in B1, and is big enough to lie in full sectors, so its FAT
  // chains can be damaged.
  const QByteArray good = OneSheetBook(cells, {}, true);
  // The header field at 0x30 is the first directory sector, which the directory-loop case makes
  // point to itself.
  const uint32_t dirSector = GetU32(good, 0x30);
  // Each damaged case is a copy of the good file with a few bytes changed.
  auto patched = [&](const std::function<void(QByteArray&)>& change) {
    QByteArray b = good;
    change(b);
    return b;
  };
  // Rewrites the FAT entry of one sector, which names the sector that follows it in its chain.
  auto fat = [](QByteArray& b, uint32_t sector, uint32_t next) { SetU32(b, FatEntryOffset(b, sector), next); };
  // 250 FAT sectors: 109 in the header, the rest in two index sectors.
  TCompoundSpec indexed{{{"Workbook", Stream({true, Filler(6000), {{"S", 0, cells, {}}}})}}, 9, 250};
  const QByteArray withIndex = CompoundFile(indexed);
  // The header field at 0x44 is the first index (DIFAT) sector.
  const uint32_t index0 = GetU32(withIndex, 0x44);
  // Sector n starts at byte (n + 1) * 512 because the 512-byte header comes first, and its last
  // four bytes, at 508, name the next index sector. With 250 FAT sectors, 109 are listed in the
  // header and 141 in index sectors of 127 entries each, hence two.
  const qsizetype index0Next = (qsizetype(index0) + 1) * 512 + 508;
  // A short stream, whose sectors the mini stream's table chains.
  const QByteArray mini = OneSheetBook(cells + Label8(1, 0, QString(300, u'm')));
  // The header field at 0x3C is the first mini FAT sector. Entry k of that table sits at miniFat +
  // 4 * k.
  const qsizetype miniFat = (qsizetype(GetU32(mini, 0x3C)) + 1) * 512;
  auto book = [&](const QByteArray& globals, const std::vector<TSheetSpec>& sheets) {
    TBookSpec spec;
    spec.Globals = globals;
    spec.Sheets = sheets;
    return CompoundFile(QStringLiteral("Workbook"), Stream(spec));
  };
  // Wraps a stream assembled record by record, so the globals can start with the wrong record or
  // lack their EOF.
  auto raw = [](const QByteArray& stream) { return CompoundFile(QStringLiteral("Workbook"), stream); };
  // A BIFF8 BOF for the workbook globals; the BofRecord(true, 0x0010) below is the worksheet kind
  // that must not come first.
  const QByteArray bof = BofRecord(true, 0x0005);
  const QByteArray eof = Record(0x000A, {});
  // A well-formed sheet for the record cases whose damage lies elsewhere.
  const TSheetSpec one{"S", 0, cells, {}};

  const struct {
    const char* Name;
    QByteArray File;
    const char* Reason;
  } cases[] = {
      // The container
      {"cut in half", good.left(good.size() / 2), "lies outside the file"},
      {"no compound file header", QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(600, 'x'), "byte order"},
      {"too short", QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(100, '\0'), "too short"},
      {"sector size", patched([](QByteArray& b) { b[0x1E] = 20; }), "sector size 2^20"},
      {"FAT count past the file", patched([](QByteArray& b) { SetU32(b, 0x2C, 0xFFFFFFFFu); }),
       "claims 4294967295 allocation sectors"},
      {"FAT sector outside the file", patched([](QByteArray& b) { SetU32(b, 0x4C, 0x00FFFFFFu); }),
       "allocation sector 16777215 lies outside the file"},
      {"stream chain leaves the table", patched([&](QByteArray& b) { fat(b, 1, 0x00ABCDEFu); }), "is broken"},
      {"stream chain meets a free sector", patched([&](QByteArray& b) { fat(b, 1, 0xFFFFFFFFu); }), "is broken"},
      {"stream chain loops", patched([&](QByteArray& b) { fat(b, 5, 2); }), "stream \"Workbook\" loops"},
      {"stream chain ends early", patched([&](QByteArray& b) { fat(b, 3, 0xFFFFFFFEu); }), "is cut short"},
      {"directory chain loops", patched([&](QByteArray& b) { fat(b, dirSector, dirSector); }), "directory loops"},
      {"stream size past the file", patched([](QByteArray& b) { SetU32(b, DirEntryOffset(b, 1) + 0x78, 0x7FFFFFFFu); }),
       "claims 2147483647 bytes, more than the whole file holds"},
      {"no root storage", patched([](QByteArray& b) { b[DirEntryOffset(b, 0) + 0x42] = 1; }), "no root storage"},
      {"index sectors loop",
       [&] {
         // Index sector 0's next pointer is made to name index sector 0 itself.
         QByteArray b = withIndex;
         SetU32(b, index0Next, index0);
         return b;
       }(),
       "allocation index loops"},
      {"index sectors end early",
       [&] {
         // The index chain is made to end after its first sector, although 250 FAT sectors need
         // two.
         QByteArray b = withIndex;
         SetU32(b, index0Next, 0xFFFFFFFEu);
         return b;
       }(),
       "allocation index ends after"},
      {"short-sector chain loops",
       [&] {
         // Mini FAT entry 3 is made to point back to short sector 1, closing a loop.
         QByteArray b = mini;
         SetU32(b, miniFat + 4 * 3, 1);
         return b;
       }(),
       "loops"},
      {"short sector past the mini stream",
       [&] {
         QByteArray b = mini;
         // The last sector of the stream's chain (0, 1, 2, ...) moved far out.
         const uint32_t sectors = (GetU32(b, DirEntryOffset(b, 1) + 0x78) + 63) / 64;
         // Entry sectors - 2 normally leads to the last sector. For a 1000-byte stream, with 16
         // short sectors, entry 14 now leads to 100, and entry 100 ends the chain, past all the
         // short sectors the mini stream holds.
         SetU32(b, miniFat + 4 * (sectors - 2), 100);
         SetU32(b, miniFat + 4 * 100, 0xFFFFFFFEu);
         return b;
       }(),
       "leads to short sector 100, past the end of the mini stream"},
      {"short-sector chain leaves its table",
       [&] {
         QByteArray b = mini;
         // Entry 2 is sent to 5000, far beyond the entries the mini FAT has.
         SetU32(b, miniFat + 4 * 2, 5000);
         return b;
       }(),
       "is broken"},
      {"no workbook stream", CompoundFile(QStringLiteral("WordDocument"), QByteArray(5000, 'w')), "holds no workbook"},
      {"an encrypted package", CompoundFile(QStringLiteral("EncryptedPackage"), QByteArray(5000, 'e')),
       "protected by a password"},
      // The records
      {"a password to open", book(Record(0x002F, QByteArray(54, '\0')), {one}), "protected by a password"},
      {"Excel 4", raw(Record(0x0409, U16(0) + U16(0x10) + U16(0)) + eof), "Excel 2 to 4"},
      {"no BOF first", raw(Record(0x0042, U16(1252)) + bof + eof), "does not start with a BOF"},
      {"a worksheet first", raw(BofRecord(true, 0x0010) + eof), "does not start with the workbook globals"},
      {"globals without their end", raw(bof + CodePage(1200)), "ends inside the workbook globals"},
      {"a record past the end", raw(bof + CodePage(1200) + U16(0x0042) + U16(200) + "xx"), "ends inside a record"},
      {"a header cut", raw(bof + CodePage(1200) + "\x42"), "ends inside a record header"},
      {"sheet data past the end", raw(bof + Record(0x0085, U32(100000) + U8(0) + U8(0) + Biff8Text("S", 1)) + eof),
       "lie past the end"},
      {"sheet data elsewhere", raw(bof + Record(0x0085, U32(4) + U8(0) + U8(0) + Biff8Text("S", 1)) + eof),
       "are not where the workbook says"},
      {"two sheets share their data",
       [&] {
         QByteArray s = Stream({true, {}, {one, one}});
         // The second sheet's offset made the first one's.
         const qsizetype first = s.indexOf(QByteArray("\x85\x00", 2)) + 4;
         const qsizetype second = s.indexOf(QByteArray("\x85\x00", 2), first) + 4;
         SetU32(s, second, GetU32(s, first));
         return raw(s);
       }(),
       "overlap those of another sheet"},
      {"a sheet without its end",
       [&] {
         QByteArray s = Stream({true, {}, {one}});
         // The last 4 bytes are the final sheet's EOF record, a header with no body.
         s.chop(4);
         return raw(s);
       }(),
       "end before the sheet's end record"},
      {"a shared string that is not there", book(Sst({"only"}), {{"S", 0, LabelSst(0, 0, 5), {}}}),
       "names shared string 5, but the workbook has 1"},
      {"shared strings cut short", book(Record(0x00FC, U32(1) + U32(1) + U16(40) + U8(0) + "short"), {one}),
       "the SST record at offset…is shorter than its contents"},
      {"a column past the last", book({}, {{"S", 0, Number(0, 20000, 0, 1), {}}}),
       "column 20001, past the last column"},
      {"a short number", book({}, {{"S", 0, Record(0x0203, Cell(0, 0, 0) + "\1\2"), {}}}),
       "the NUMBER record at offset…is shorter than its contents"},
      {"a MULRK whose columns disagree",
       book({}, {{"S", 0, Record(0x00BD, U16(0) + U16(0) + U16(0) + U32(2) + U16(7)), {}}}), "do not match"},
      {"a MULRK of a wrong size", book({}, {{"S", 0, Record(0x00BD, U16(0) + U16(0) + U16(0)), {}}}),
       "MULRK record of 6 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // MessageOf answers the text of whatever the open threw. It must be an EOleException naming an
    // incorrect file and containing each part of the reason.
    const QString message = MessageOf([&] { Open(c.File); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("EOleException: Incorrect Excel file: "))) << message.toStdString();
    for (const QString& part : QString::fromUtf8(c.Reason).split(u'…'))  // "…": anything between
      EXPECT_TRUE(message.contains(part)) << message.toStdString();
    // A failed open leaves nothing behind in the collection.
    EXPECT_EQ(App->WorkBooks()->Count(), 0);
  }
  // The sound file and the same cut by one byte (its last FAT entries,
  // unused, missing) read.
  for (const QByteArray& b : {good, good.left(good.size() - 1), withIndex, mini}) {
    // The four sound variants, including the good file cut by one byte, must open with "a" in A1.
    WorkbookPtr book = Open(b);
    EXPECT_EQ(ValueText(book->Sheets(1), "A1"), "a");
    book->Close(false);
  }
  QLoggingCategory::setFilterRules(QString());
}

// A formula whose record cannot be read loses that cell's value, not the
// workbook: the cell is empty and every other cell reads (a formula record
// too short for its result, one whose cached text is damaged, one with a
// result kind the format does not know). The legacy reader used to refuse
// such a workbook as "Incorrect Excel file".
TEST_F(XlsReadTest, AFormulaThatCannotBeReadLosesItsCellNotTheWorkbook) {
  // Warnings are silenced as in the damaged-file test and restored at the end.
  QLoggingCategory::setFilterRules(QStringLiteral("tf.office.warning=false"));
  const struct {
    const char* Name;
    QByteArray Formula;  // the records of cell B1
  } cases[] = {
      {"no room for the result", Record(0x0006, Cell(0, 1, 0) + U16(7) + U8(1))},
      {"only the cell", Record(0x0006, Cell(0, 1, 0))},
      {"shorter than its cell", Record(0x0006, U16(0) + U8(1))},
      {"a cached text split inside a character",
       FormulaOther(0, 1, 0) + Record(0x0207, U16(3) + U8(1) + QByteArray("a\0b", 3))},
      {"a cached text cut short", FormulaOther(0, 1, 0) + Record(0x0207, U16(40) + U8(0) + QByteArray("short"))},
      {"a result kind the format does not know", FormulaOther(0, 1, 9)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Every damaged formula sits at B1 between readable cells on both sides, so the reader must
    // skip just that record, or that record and its STRING, and go on.
    const QByteArray cells = Label8(0, 0, QStringLiteral("before")) + c.Formula + Number(0, 2, 0, 42) +
                             FormulaNumber(1, 0, 0, 7) + Label8(1, 1, QStringLiteral("after"));
    WorkbookPtr book;
    // The open must not throw at all, and the ASSERTs stop before a null book is used.
    const QString message = MessageOf([&] { book = Open(OneSheetBook(cells)); });
    ASSERT_EQ(message, QStringLiteral("no exception"));
    ASSERT_TRUE(book);
    const WorksheetPtr sheet = book->Sheets(1);
    // B1 reads as empty, and C1, A2 and B2, which come after it, read normally.
    ExpectTexts(sheet, {{"A1", "before"}, {"B1", ""}, {"C1", "42"}, {"A2", "7"}, {"B2", "after"}});
    book->Close(false);
  }
  QLoggingCategory::setFilterRules(QString());
}

// The sample workbook of a well-known reader whose formula it cannot
// evaluate: the workbook opens and its first cell holds the formula's
// cached error value. (The sample lies among the shared fixtures when they
// have it.)
TEST_F(XlsReadTest, TheInvalidFormulaSampleOpens) {
  // An empty path means the sample is not among the shared fixtures, and the test is skipped.
  const QString sample = testsupport::FindSharedFixture(QStringLiteral("invalid_formula.xls"));
  if (sample.isEmpty()) GTEST_SKIP() << "the shared fixtures have no invalid_formula.xls";
  WorkbookPtr book;
  const QString message = MessageOf([&] { book = App->WorkBooks()->Open(sample); });
  ASSERT_EQ(message, QStringLiteral("no exception"));
  ASSERT_TRUE(book);
  const QVariant a1 = book->Sheets(1)->Range(QStringLiteral("A1"))->Value();
  // The cached error value stands in A1.
  EXPECT_TRUE(VarIsError(a1)) << VarToStr(a1).toStdString();
  book->Close(false);
}

namespace {

// Random workbooks and the values they hold, for the model test below.
struct TRandomBook {
  // The compound file as written to disk.
  QByteArray File;
  // The sheet names in order.
  std::vector<QString> Names;
  // The 0-based active tab written into WINDOW1.
  int Active = 0;
  std::vector<std::map<std::pair<int, int>, QVariant>> Cells;  // per sheet, (row, col) 1-based
};

QString RandomText(std::mt19937& random) {
  static const QString alphabets[] = {QStringLiteral("abcdefghij ,;\"'"), QStringLiteral("éèêëàçßøÆÿ"),
                                      QStringLiteral("абвгдежзий"), QStringLiteral("日本語中文한국어"),
                                      QStringLiteral("😀🎉🚀")};
  // About one text in nine is 100 to 400 characters long and the rest 0 to 20, so some strings
  // cross the small SST limits.
  const int length = std::uniform_int_distribution<int>(0, 8)(random) == 0
                         ? std::uniform_int_distribution<int>(100, 400)(random)
                         : std::uniform_int_distribution<int>(0, 20)(random);
  // Each text draws from one alphabet: ASCII with separators and quotes, Latin accents, Cyrillic,
  // CJK with Hangul, or emoji.
  const QString& alphabet = alphabets[std::uniform_int_distribution<int>(0, 4)(random)];
  QString text;
  while (text.size() < length) {
    const qsizetype at = std::uniform_int_distribution<qsizetype>(0, alphabet.size() - 1)(random);
    // The emoji alphabet is three surrogate pairs. Drawing a low surrogate is retried and a high
    // one brings its partner, so no half pair is written, but a text can end one unit longer than
    // drawn.
    if (alphabet[at].isLowSurrogate()) continue;
    text += alphabet[at];
    if (alphabet[at].isHighSurrogate()) text += alphabet[at + 1];
  }
  return text;
}

TRandomBook RandomBook(std::mt19937& random) {
  // Both bounds are inclusive.
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  static const struct {
    int Code;
    // BIFF error codes with the texts the reader must give for them.
    const char* Text;
  } errors[] = {{0x00, "#NULL!"}, {0x07, "#DIV/0!"}, {0x0F, "#VALUE!"}, {0x17, "#REF!"},
                {0x1D, "#NAME?"}, {0x24, "#NUM!"},   {0x2A, "#N/A"}};
  TRandomBook book;
  std::vector<QString> sst;
  // 0 to 200 shared strings. With none, no LABELSST cell is ever written.
  for (int i = pick(0, 200); i > 0; --i) sst.push_back(RandomText(random));
  static const int limits[] = {13, 30, 100, 1000, 8224};
  TBookSpec spec;
  // XF 0 only. The SST gets a random limit, width, run count of 0 to 3, and extra bytes that are
  // zero about half the time, since pick(0, 1) multiplies them.
  spec.Globals = Xf(true, 0) + Sst(sst, limits[pick(0, 4)], pick(0, 1) == 1, pick(0, 3), pick(0, 1) * pick(0, 10));
  const int sheets = pick(1, 4);
  book.Active = pick(0, sheets - 1);
  spec.Globals += Window1(book.Active);
  // Half the books get 3000 to 9000 filler bytes after WINDOW1, which moves the stream into full
  // sectors.
  if (pick(0, 1)) spec.Globals += Filler(pick(3000, 9000));
  for (int s = 0; s < sheets; ++s) {
    // The "Sheet N " prefix keeps names distinct even when the random part, cut to ten characters,
    // is empty or repeats.
    book.Names.push_back(QStringLiteral("Sheet %1 ").arg(s + 1) + RandomText(random).left(10));
    std::map<std::pair<int, int>, QVariant> cells;
    std::vector<std::pair<std::pair<int, int>, QByteArray>> records;
    // One position in 21 lands anywhere in the 65536 × 256 grid of a BIFF8 sheet, reaching its
    // last row and column. The rest fall in the first 301 rows and 41 columns, so cells share rows
    // and positions collide.
    auto position = [&] {
      const bool far = pick(0, 20) == 0;
      return std::make_pair(far ? pick(0, 65535) : pick(0, 300), far ? pick(0, 255) : pick(0, 40));
    };
    for (int n = pick(0, 150); n > 0; --n) {
      const auto [row, col] = position();
      // The map is keyed 1-based, while the records take 0-based row and column, and a position
      // that already holds a value is skipped.
      if (cells.count({row + 1, col + 1})) continue;
      QVariant value;
      QByteArray rec;
      // Cases 0 to 13 write a value and case 14 a blank.
      switch (pick(0, 14)) {
        case 0: {
          const double v = std::uniform_real_distribution<double>(-1e12, 1e12)(random);
          rec = Number(row, col, 0, v), value = v;
          break;
        }
        case 1: {
          // The range ±2^29 keeps every value within the 30-bit signed integer of an RK.
          const int v = pick(-(1 << 29), (1 << 29) - 1);
          rec = RkCell(row, col, 0, v), value = double(v);
          break;
        }
        case 2: {
          // An integer of hundredths.
          const int v = pick(-100000, 100000);
          // An RK with both low bits set is a 30-bit integer of hundredths. For example, -125 is
          // stored as (-125 << 2) | 3 and reads as -1.25, and the unsigned shift keeps the
          // two's-complement bits.
          rec = Record(0x027E, Cell(row, col, 0) + U32(uint32_t(v) << 2 | 0x03)), value = v / 100.0;
          break;
        }
        case 3:
          // Here continue goes to the next pass of the cell loop, so nothing is recorded for this
          // draw.
          if (sst.empty()) continue;
          {
            const int i = pick(0, int(sst.size()) - 1);
            rec = LabelSst(row, col, i), value = sst[size_t(i)];
          }
          break;
        case 4: {
          const QString t = RandomText(random);
          rec = Label8(row, col, t), value = t;
          break;
        }
        case 5: {
          const QString t = RandomText(random);
          rec = RString8(row, col, t), value = t;
          break;
        }
        // Byte 10 of the record is its value byte, after 4 bytes of record header and 6 of cell.
        case 6: rec = BoolErr(row, col, pick(0, 1), false), value = rec[10] != 0; break;
        case 7: {
          const auto& e = errors[pick(0, 6)];
          rec = BoolErr(row, col, e.Code, true), value = QVariant::fromValue(TOleError{QString::fromLatin1(e.Text)});
          break;
        }
        case 8: {
          const double v = std::uniform_real_distribution<double>(-1e6, 1e6)(random);
          rec = FormulaNumber(row, col, 0, v), value = v;
          break;
        }
        case 9: {
          const QString t = RandomText(random);
          // Half of these text formulas get a shared formula record between the formula and its
          // STRING, which the reader must step over.
          rec = FormulaOther(row, col, 0) + (pick(0, 1) ? Record(0x04BC, QByteArray(12, '\0')) : QByteArray()) +
                String8(t);
          value = t;
          break;
        }
        case 10: {
          const int v = pick(0, 1);
          rec = FormulaOther(row, col, 1, v), value = v == 1;
          break;
        }
        case 11: {
          const auto& e = errors[pick(0, 6)];
          rec = FormulaOther(row, col, 2, e.Code), value = QVariant::fromValue(TOleError{QString::fromLatin1(e.Text)});
          break;
        }
        // A kind-3 result is an empty text, not an empty cell.
        case 12: rec = FormulaOther(row, col, 3), value = QString(); break;
        case 13: {
          // A run of numbers in one MULRK record.
          const int count = pick(2, 6);
          // A run must end by column 255, the last of 256.
          if (col + count > 256) continue;
          bool free = true;
          // Every column of the run must be free, not just the first one checked above.
          for (int k = 0; k < count; ++k) free = free && !cells.count({row + 1, col + k + 1});
          if (!free) continue;
          std::vector<double> values;
          for (int k = 0; k < count; ++k) values.push_back(pick(-1000, 1000));
          // The run's later cells are recorded here; the first goes in after the switch like any
          // other value.
          for (int k = 1; k < count; ++k) cells[{row + 1, col + k + 1}] = values[size_t(k)];
          rec = MulRk(row, col, 0, values), value = values[0];
          break;
        }
        default:
          // A blank cell (formatting only) holds no value.
          records.push_back({{row, col}, Record(0x0201, Cell(row, col, 0))});
          continue;
      }
      cells[{row + 1, col + 1}] = value;
      records.push_back({{row, col}, rec});
    }
    // Files list their cells by row; the reader does not rely on it.
    if (pick(0, 3) == 0) std::shuffle(records.begin(), records.end(), random);
    else
      std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Records are joined in the order chosen above: shuffled in about one book of four, otherwise
    // sorted by (row, column).
    QByteArray body;
    for (const auto& r : records) body += r.second;
    spec.Sheets.push_back({book.Names.back(), 0, body, {}});
    book.Cells.push_back(std::move(cells));
  }
  TCompoundSpec file;
  // About one file in three gets a SummaryInformation stream of 10 to 5000 bytes in front of the
  // workbook.
  if (pick(0, 2) == 0)
    file.Streams.push_back({QStringLiteral("\x05SummaryInformation"), QByteArray(pick(10, 5000), 's')});
  file.Streams.push_back({QStringLiteral("Workbook"), Stream(spec)});
  // 4096-byte sectors in about one file of four.
  file.SectorShift = pick(0, 3) == 0 ? 12 : 9;
  // About one file in six declares 100 to 250 FAT sectors; counts past 109 need index sectors.
  file.MinFatSectors = pick(0, 5) == 0 ? pick(100, 250) : 0;
  book.File = CompoundFile(file);
  return book;
}

// Values of different types match only when both are empty. Errors compare by text and doubles by
// == with no tolerance, since every cell here stores an exact double.
bool SameValue(const QVariant& a, const QVariant& b) {
  if (a.metaType() != b.metaType()) return VarIsEmpty(a) && VarIsEmpty(b);
  if (VarIsError(a)) return a.value<TOleError>().Text == b.value<TOleError>().Text;
  if (a.metaType() == QMetaType::fromType<double>()) return a.toDouble() == b.toDouble();
  return a == b;
}

}  // namespace

TEST_F(XlsReadTest, RandomWorkbooksReadBackCellForCell) {
  // Every stored cell against the values the workbook was built from (the
  // reader's own result, so that far cells cost no array of the whole
  // sheet); every tenth workbook also through the automation objects.
  int cellsChecked = 0;
  // Each seed gives a fixed mt19937 sequence, so the seed named in the trace rebuilds the same
  // book.
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(QStringLiteral("seed %1").arg(seed).toStdString());
    std::mt19937 random(seed);
    const TRandomBook expected = RandomBook(random);
    // Reads the bytes directly, with no application or file involved.
    const detail::TXlsBook read = detail::ReadXlsBytes(expected.File);
    ASSERT_EQ(read.Sheets.size(), expected.Names.size());
    EXPECT_EQ(read.ActiveTab, expected.Active);
    for (size_t s = 0; s < expected.Names.size(); ++s) {
      EXPECT_EQ(read.Sheets[s].Name, expected.Names[s]);
      std::map<std::pair<int, int>, QVariant> got;
      int previousRow = 0;
      // Rows must come strictly ascending, and cells within each row too, even when the records
      // were shuffled; a repeated position fails as well.
      for (const detail::TRow& row : read.Sheets[s].Store.Loaded) {
        EXPECT_GT(row.Row, previousRow) << "rows out of order";
        previousRow = row.Row;
        int previousCol = 0;
        for (const detail::TCell& cell : row.Cells) {
          EXPECT_GT(cell.Col, previousCol) << "cells out of order";
          previousCol = cell.Col;
          got[{row.Row, cell.Col}] = cell.Value;
        }
      }
      const auto& want = expected.Cells[s];
      // Equal counts with every wanted cell found means the reader added no cell, blanks included.
      ASSERT_EQ(got.size(), want.size()) << "sheet " << s;
      for (const auto& [at, value] : want) {
        const auto it = got.find(at);
        ASSERT_TRUE(it != got.end()) << "sheet " << s << " " << CellAddress(at.first, at.second).toStdString();
        if (!SameValue(it->second, value)) {
          ADD_FAILURE()
              << "sheet " << s << " " << CellAddress(at.first, at.second).toStdString() << ": got "
              << (VarIsError(it->second) ? it->second.value<TOleError>().Text : VarToStr(it->second)).toStdString()
              << ", want " << (VarIsError(value) ? value.value<TOleError>().Text : VarToStr(value)).toStdString();
          // The first wrong value ends the whole test, so one bad book gives one failure instead
          // of thousands.
          return;
        }
        ++cellsChecked;
      }
    }
    // Every tenth seed, 30 books in all, is also opened through the application and read cell by
    // cell.
    if (seed % 10 == 0) {
      WorkbookPtr book = Open(expected.File);
      EXPECT_EQ(book->ActiveSheet()->Name(), expected.Names[size_t(expected.Active)]);
      for (size_t s = 0; s < expected.Names.size(); ++s)
        for (const auto& [at, value] : expected.Cells[s])
          ASSERT_TRUE(SameValue(book->Sheets(int(s) + 1)->Rows()->Cells(at.first, at.second)->Value(), value));
      book->Close(false);
    }
  }
  // A lower total would mean the books hold far fewer cells than the draws above should give.
  EXPECT_GT(cellsChecked, 50000);
}

TEST_F(XlsReadTest, WorkbooksLibreOfficeWroteMatchItsOwnCsv) {
  const QDir fixtures(officetest::XlsFixturesFolder());
  const struct {
    const char* File;
    QStringList Sheets;
    QString Active;
    int Cells;  // that hold a value on either side
  } cases[] = {
      {"values.xls", {"Values", "Second", "Third"}, "Second", 56},
      {"dates1904.xls", {"Dates"}, "Dates", 4},
      {"many.xls", {"Many"}, "Many", 2000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    WorkbookPtr book = App->WorkBooks()->Open(fixtures.filePath(QString::fromLatin1(c.File)));
    // Each sheet is compared with <stem>-<sheet>.csv in the fixtures folder. For example,
    // values.xls has stem "values", so its sheet Second is checked against values-Second.csv. The
    // answer must equal the count of cells with a value on either side.
    EXPECT_EQ(officetest::ExpectWorkbookMatchesCsvs(book, fixtures.path(),
                                                    QFileInfo(QString::fromLatin1(c.File)).completeBaseName(), c.Sheets,
                                                    c.Active),
              c.Cells);
  }
  // The kinds behind the texts: a formula's number, text, boolean and error,
  // a boolean, currency, a percentage (a number) and dates.
  WorksheetPtr values = App->WorkBooks()->Open(fixtures.filePath(QStringLiteral("values.xls")))->Sheets(1);
  // Cells whose CSV text alone would not show the type the reader must give.
  const struct {
    const char* Cell;
    QMetaType Type;
  } kinds[] = {{"B4", QMetaType::fromType<double>()},       {"C4", QMetaType::fromType<QString>()},
               {"E4", QMetaType::fromType<bool>()},         {"G4", QMetaType::fromType<TOleError>()},
               {"I4", QMetaType::fromType<QString>()},      {"B5", QMetaType::fromType<bool>()},
               {"D5", QMetaType::fromType<TOleCurrency>()}, {"E5", QMetaType::fromType<double>()},
               {"F5", QMetaType::fromType<TOleDate>()},     {"H5", QMetaType::fromType<TOleDate>()},
               {"I5", QMetaType::fromType<TOleDate>()}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.Cell);
    EXPECT_EQ(values->Range(QString::fromLatin1(k.Cell))->Value().metaType(), k.Type);
  }
  // D4's text must come back whole, all 300 characters.
  EXPECT_EQ(values->Range("D4")->Value().toString(), QString(300, u'é'));
}
