// Delimited text: the writer's cell rules, the reader's splitting and
// delimiter detection, the skipping and limiting of lines, row growth,
// progress, the "File is empty" cases, malformed input that leaves the grid
// as it was, appending without re-encoding, and a round trip of awkward
// texts.

#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <vector>

#include "grid/model/KitGrid.h"
#include "platform/rtl/Streams.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace {

// Drives TKitStringGrid's delimited-text writing and reading and checks the exact bytes or cells
// that result. PlainGrid gives a grid with no fixed rows or columns, so cell (0,0) is the first
// field written or read. LoadText wraps text in an in-memory stream behind a UTF-8 mark. Most
// tests run a table of cases under SCOPED_TRACE, building a fresh grid for each case so that no
// setting carries over. Files go to a temporary directory and are compared byte for byte.
std::unique_ptr<TKitStringGrid> PlainGrid(int Cols, int Rows) {
  auto g = NewGrid();
  g->SetFixedRows(0);
  g->SetFixedCols(0);
  g->SetColCount(Cols);
  g->SetRowCount(Rows);
  return g;
}

// The UTF-8 mark makes the reader take its marked path, so no encoding has to be named. MaxRows
// and IgnoreRows pass straight through, and -1 loads every line, as the "all" case below shows.
void LoadText(TKitStringGrid& g, const QString& Text, int MaxRows = -1, int IgnoreRows = -1) {
  TBytesStream stream(TEncoding::UTF8()->GetPreamble() + Text.toUtf8());
  g.LoadFromCSVStream(&stream, MaxRows, IgnoreRows);
}

// Setup adjusts the grid before the cell is set. Field is the file's content after the three mark
// bytes, without the CR LF that ends each row.
struct TFieldCase {
  const char* Name;
  QString Text;
  std::function<void(TKitStringGrid&)> Setup;
  QString Field;
};

TEST(GridCsvWriter, CellRulesGiveTheField) {
  // Leaves the grid at its defaults, under which an empty cell is written as two quotes and a
  // quote inside a field is doubled.
  auto none = [](TKitStringGrid&) {};
  const std::vector<TFieldCase> cases = {
      {"quote doubled and enclosed", u"a\"b"_qs, none, u"\"a\"\"b\""_qs},
      {"empty as two quotes", QString(), none, u"\"\""_qs},
      {"empty unquoted", QString(), [](TKitStringGrid& g) { g.SetQuoteEmptyCells(false); }, QString()},
      {"empty as caret (Java)", QString(), [](TKitStringGrid& g) { g.SetJavaCSV(true); }, u"^"_qs},
      {"delimiter enclosed", u"x,y"_qs, none, u"\"x,y\""_qs},
      {"delimiter and quotes", u"say \"hi\", ok"_qs, none, u"\"say \"\"hi\"\", ok\""_qs},
      {"CR LF as vertical tab", u"l1\r\nl2"_qs, none, u"\"l1\u000Bl2\""_qs},
      {"lone LF as vertical tab", u"l1\nl2"_qs, none, u"\"l1\u000Bl2\""_qs},
      {"Java line break as tilde", u"l1\r\nl2"_qs, [](TKitStringGrid& g) { g.SetJavaCSV(true); }, u"l1~l2"_qs},
      {"multi-line cell kept", u"l1\r\nl2"_qs, [](TKitStringGrid& g) { g.SetMultilinecells(true); },
       u"\"l1\r\nl2\""_qs},
      {"always quotes", u"abc"_qs, [](TKitStringGrid& g) { g.SetAlwaysQuotes(true); }, u"\"abc\""_qs},
      {"always quotes without quote doubling", u"abc"_qs,
       [](TKitStringGrid& g) {
         g.SetAlwaysQuotes(true);
         g.SetQuoteQuoteCells(false);
       },
       u"abc"_qs},
      {"plain", u"Crêperie"_qs, none, u"Crêperie"_qs},
  };
  // One file name is reused, so each save must replace the earlier content; the equality check at
  // the end of the loop would fail if it appended.
  testsupport::TempDir dir;
  for (const TFieldCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto g = PlainGrid(1, 1);
    c.Setup(*g);
    g->SetCells(0, 0, c.Text);
    const QString file = dir.File(u"f.csv"_qs);
    // Passing true writes UTF-8 behind a mark, which the next line asserts. The next test passes
    // false and gets ASCII.
    g->SaveToCSV(file, true);
    const QByteArray bytes = testsupport::ReadBytes(file);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // A single cell still ends with CR LF, so even the last row carries a line break.
    EXPECT_EQ(QString::fromUtf8(bytes.mid(3)), c.Field + u"\r\n"_qs);
  }
}

// Cells hold "<col>é<row>"; for example, column 2 of row 0 holds "2é0". The ASCII save writes é as
// '?', giving "2?0".
TEST(GridCsvWriter, AsciiReplacesWhatItCannotHoldAndRowsFollowTheSaveRange) {
  auto g = NewGrid();
  g->SetColCount(3);
  g->SetRowCount(3);
  g->SetFixedRows(1);
  g->SetFixedCols(1);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) g->SetCells(c, r, QStringLiteral("%1é%2").arg(c).arg(r));
  // With a height of 0, row 1 is left out, so only rows 0 and 2 reach the file.
  g->SetRowHeights(1, 0);  // suppressed: not written
  testsupport::TempDir dir;
  g->SaveToCSV(dir.File(u"a.csv"_qs), false);
  EXPECT_EQ(testsupport::ReadBytes(dir.File(u"a.csv"_qs)), QByteArray("0?0,1?0,2?0\r\n0?2,1?2,2?2\r\n"));
  // With fixed cells not saved, fixed row 0 and fixed column 0 are dropped. Row 1 stays
  // suppressed, so only columns 1 and 2 of row 2 are left.
  g->SetSaveFixedCells(false);
  g->SaveToCSV(dir.File(u"b.csv"_qs), false);
  EXPECT_EQ(testsupport::ReadBytes(dir.File(u"b.csv"_qs)), QByteArray("1?2,2?2\r\n"));
}

TEST(GridCsvWriter, AppendingNeverReencodesTheFile) {
  testsupport::TempDir dir;
  const QString file = dir.File(u"leads.csv"_qs);
  // The old text ends without a line break, so the writer must add CR LF before the new row rather
  // than joining onto the last line.
  const QByteArray before = QByteArray("\xEF\xBB\xBF") + u"Zoë,Ærø"_qs.toUtf8();  // no final line break
  testsupport::WriteBytes(file, before);
  auto g = PlainGrid(2, 1);
  g->SetCells(0, 0, u"Noël"_qs);
  g->SetCells(1, 0, u"x"_qs);
  g->AppendToCSV(file, false);  // ASCII asked for; the file's mark says UTF-8
  // Noël is written in UTF-8 despite the ASCII request. The old bytes, mark included, are
  // untouched.
  EXPECT_EQ(testsupport::ReadBytes(file), before + "\r\n" + u"Noël,x\r\n"_qs.toUtf8());
}

// Records the export hooks.
class TExportLogGrid : public TKitStringGrid {
 public:
  using TKitStringGrid::TKitStringGrid;
  // Each entry is "state:row", with the state cast to int, so the expectations compare raw state
  // numbers (0, 5 and 2).
  QStringList Log;
  void ExportNotification(TGridExportState AState, int ARow) override {
    Log << QStringLiteral("%1:%2").arg(int(AState)).arg(ARow);
  }
};

TEST(GridCsvWriter, HooksProgressAndAFailureThatLeavesTheFileAlone) {
  // The grid is made with no owner. The cast of CreateUnique gives TExportLogGrid, so the override
  // is the one called.
  auto g = CreateUnique<TExportLogGrid>(nullptr);
  g->SetFixedRows(0);
  g->SetFixedCols(0);
  g->SetColCount(2);
  g->SetRowCount(3);
  // Row 1 is hidden by a zero height: it is reported in progress but not as a written row.
  g->SetRowHeights(1, 0);
  std::vector<int> progress;
  g->OnFileProgress = [&](TObject*, short p) { progress.push_back(p); };
  testsupport::TempDir dir;
  const QString file = dir.File(u"h.csv"_qs);
  g->SaveToCSV(file, false);
  // Start with the first saved row, each written row (not the suppressed
  // one), done with -1; progress after every row of the range.
  EXPECT_EQ(g->Log, (QStringList{u"0:0"_qs, u"5:0"_qs, u"5:2"_qs, u"2:-1"_qs}));
  // Three rows give 0, 50 and 100 for rows 0, 1 and 2. The hidden row 1 still counts toward
  // progress.
  EXPECT_EQ(progress, (std::vector<int>{0, 50, 100}));

  // A one-row grid reports without dividing by zero.
  auto one = PlainGrid(1, 1);
  std::vector<int> p1;
  one->OnFileProgress = [&](TObject*, short p) { p1.push_back(p); };
  one->SaveToCSV(dir.File(u"one.csv"_qs), false);
  EXPECT_EQ(p1, (std::vector<int>{0}));

  // A cell that fails to export: the file keeps what it held.
  testsupport::WriteBytes(file, "before\r\n");
  g->OnSaveCell = [](TObject*, int, int ARow, QString&) {
    // Row 0 has already been exported by the time this throws. Since the file is unchanged,
    // nothing reaches it unless the whole save succeeds.
    if (ARow == 2) throw Exception(u"cannot export"_qs);
  };
  EXPECT_EQ(testsupport::RaisedMessage([&] { g->SaveToCSV(file, false); }), u"cannot export"_qs);
  EXPECT_EQ(testsupport::ReadBytes(file), QByteArray("before\r\n"));
  // The update block opened for the save is closed even though the exception propagated.
  EXPECT_EQ(g->UpdateCount(), 0);
}

// A null Delimiter asks the reader to detect one. Cells is the whole grid, row by row, after the
// load.
struct TSplitCase {
  const char* Name;
  QChar Delimiter;
  QString Text;
  QList<QStringList> Cells;
};

TEST(GridCsvReader, SplitsFieldsAsTheFormatSays) {
  // A default-constructed QChar is null, which is the value that triggers detection.
  const QChar auto_;
  const std::vector<TSplitCase> cases = {
      {"hand-over line", QChar(0xA4), u"\"A\"¤\"B \"\"x\"\"\"¤\"C\""_qs, {{u"A"_qs, u"B \"x\""_qs, u"C"_qs}}},
      {"quoted delimiter", u',', u"x,\"y,z\""_qs, {{u"x"_qs, u"y,z"_qs}}},
      {"two commas, two empty fields", u',', u",,"_qs, {{QString(), QString()}}},
      {"semicolons detected", auto_, u"a;b;c\r\n1;2;3"_qs, {{u"a"_qs, u"b"_qs, u"c"_qs}, {u"1"_qs, u"2"_qs, u"3"_qs}}},
      {"bar beats comma on one line", auto_, u"a|b|c,d"_qs, {{u"a"_qs, u"b"_qs, u"c,d"_qs}}},
      {"no delimiter: one field", auto_, u"just text"_qs, {{u"just text"_qs}}},
      {"leading blanks dropped", u',', u"  a,  b"_qs, {{u"a"_qs, u"b"_qs}}},
      {"vertical tab back to CR LF", u',', u"\"l1\u000Bl2\",x"_qs, {{u"l1\r\nl2"_qs, u"x"_qs}}},
      {"quoted field over two lines", u',', u"\"one\ntwo\",x\r\ny,z"_qs,
       {{u"one\r\ntwo"_qs, u"x"_qs}, {u"y"_qs, u"z"_qs}}},
      {"unclosed quote keeps the rest", u',', u"a,\"b,c"_qs, {{u"a"_qs, u"b,c"_qs}}},
      {"CR, LF and CR LF end lines", u',', u"a\rb\nc\r\n"_qs, {{u"a"_qs}, {u"b"_qs}, {u"c"_qs}}},
  };
  for (const TSplitCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A 1×1 grid grows to the text's rows and columns, since CellRows compares every cell of the
    // grid.
    auto g = PlainGrid(1, 1);
    g->SetDelimiter(c.Delimiter);
    LoadText(*g, c.Text);
    EXPECT_EQ(gridtest::CellRows(*g), c.Cells);
    EXPECT_EQ(g->Delimiter(), c.Delimiter);  // a detected delimiter is not kept
  }
}

// Each call gets the first two lines. The second may be empty, and the result is null when no
// candidate appears outside quotes.
TEST(GridCsvReader, DetectionPassesAndTies) {
  EXPECT_EQ(TKitStringGrid::DetectDelimiter(u"a;b;c"_qs, u"1;2;3"_qs), u';');
  EXPECT_EQ(TKitStringGrid::DetectDelimiter(u"a,b;c"_qs, u"1,2;3"_qs), u',');  // tie: the earlier
  EXPECT_EQ(TKitStringGrid::DetectDelimiter(u"\"a;b\",c"_qs, u"\"1;2\",3"_qs), u',');  // quoted ";" ignored
  EXPECT_EQ(TKitStringGrid::DetectDelimiter(u"a\tb"_qs, u"1\t2"_qs), u'\t');
  EXPECT_EQ(TKitStringGrid::DetectDelimiter(u"a|b|c,d"_qs, QString()), u'|');
  EXPECT_TRUE(TKitStringGrid::DetectDelimiter(u"plain"_qs, u"words"_qs).isNull());
}

// IgnoreRows drops that many leading lines. LoadFirstRow false then skips the next line, and
// MaxRows caps the rows that land in the grid.
struct TCsvLinesCase {
  const char* Name;
  int MaxRows, IgnoreRows;
  bool LoadFirstRow;
  QStringList Column;
};

// "ignore one, then skip first" traced: "1" is ignored, "2" is skipped, and the limit of 2 keeps
// "3" and "4". "ignore all drops none": ignoring all four lines would leave nothing, so the whole
// text loads.
TEST(GridCsvReader, IgnoredSkippedAndLimitedLines) {
  const std::vector<TCsvLinesCase> cases = {
      {"all", -1, -1, true, {u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs}},
      {"ignore two", -1, 2, true, {u"3"_qs, u"4"_qs}},
      {"ignore all drops none", -1, 4, true, {u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs}},
      {"max two", 2, -1, true, {u"1"_qs, u"2"_qs}},
      {"first row skipped", -1, 0, false, {u"2"_qs, u"3"_qs, u"4"_qs}},
      {"ignore one, then skip first", 2, 1, false, {u"3"_qs, u"4"_qs}},
  };
  for (const TCsvLinesCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto g = PlainGrid(1, 1);
    g->SetLoadFirstRow(c.LoadFirstRow);
    // The trailing CR LF adds no empty fifth row; each expected column has at most four entries.
    LoadText(*g, u"1\r\n2\r\n3\r\n4\r\n"_qs, c.MaxRows, c.IgnoreRows);
    QStringList column;
    // Every row is read, so a leftover or extra row would make the column differ.
    for (int r = 0; r < g->RowCount(); ++r) column << g->GridCells(0, r);
    EXPECT_EQ(column, c.Column);
  }
}

// 2500 lines need far more rows than the grid starts with. The row count must land at one header,
// 2500 text rows and one footer.
TEST(GridCsvReader, RowsGrowInStepsAndProgressReachesAHundred) {
  QString text;
  for (int i = 0; i < 2500; ++i) text += QStringLiteral("%1,x\r\n").arg(i);
  auto g = NewGrid();
  g->SetFixedRows(1);
  g->SetFixedFooters(1);
  g->SetSaveFixedCells(false);
  LoadText(*g, text);
  EXPECT_EQ(g->RowCount(), 1 + 2500 + 1);
  // Fixed cells are not saved: the text starts at the first normal cell.
  EXPECT_EQ(g->GridCells(1, 1), u"0"_qs);
  EXPECT_EQ(g->GridCells(2, 2500), u"x"_qs);
  // The footer row 2501 receives no text.
  EXPECT_EQ(g->GridCells(1, 2501), QString());
  EXPECT_EQ(g->UpdateCount(), 0);

  auto p = PlainGrid(1, 1);
  std::vector<int> seen;
  p->OnFileProgress = [&](TObject*, short v) { seen.push_back(v); };
  LoadText(*p, text);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 100);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  // Together with is_sorted, this means progress only rises, never repeats a value, and ends at
  // exactly 100.
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());  // fired only on change
  // With no fixed rows, each of the 2500 lines is one row; the final line break adds none.
  EXPECT_EQ(p->RowCount(), 2500);
}

TEST(GridCsvReader, FileIsEmpty) {
  testsupport::TempDir dir;
  const QString empty = dir.File(u"empty.csv"_qs);
  testsupport::WriteBytes(empty, QByteArray());
  auto g = PlainGrid(2, 2);
  g->SetCells(1, 1, u"kept"_qs);
  // Without an encoding, an empty file is returned from silently. With one, the same file raises
  // an error.
  g->LoadFromCSV(empty);  // no encoding given: nothing happens
  EXPECT_EQ(testsupport::RaisedMessage([&] { g->LoadFromCSV(empty, TEncoding::UTF8()); }), u"File is empty"_qs);
  // A stream holding only the UTF-8 mark counts as empty too.
  TBytesStream onlyMark(QByteArray("\xEF\xBB\xBF"));
  EXPECT_EQ(testsupport::RaisedMessage([&] { g->LoadFromCSVStream(&onlyMark); }), u"File is empty"_qs);
  // Neither empty load touched the grid.
  EXPECT_EQ(g->GridCells(1, 1), u"kept"_qs);
  // Ignoring one of two lines leaves "b". A load that ends with one line is not treated as empty.
  LoadText(*g, u"a\r\nb"_qs, -1, 1);  // one line left: loaded
  EXPECT_EQ(g->GridCells(0, 0), u"b"_qs);
}

TEST(GridCsvReader, MalformedTextChangesNoCell) {
  auto g = PlainGrid(3, 3);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) g->SetCells(c, r, QStringLiteral("old%1%2").arg(c).arg(r));
  const QList<QStringList> before = gridtest::CellRows(*g);
  const QByteArray badUtf8 = QByteArray("\xEF\xBB\xBF") + "a,b\r\nc,d\r\ne,\xC3\x28\r\n";
  TBytesStream s1(badUtf8);
  EXPECT_EQ(testsupport::ErrorOf<EKitGridError>([&] { g->LoadFromCSVStream(&s1); }),
            u"Malformed delimited text: bytes that are not UTF-8 in line 3"_qs);
  // The explicit length of 14 keeps the embedded zero byte, which a C-string constructor would
  // stop at.
  TBytesStream s2(QByteArray("a,b\r\nbin\0ary\r\n", 14));
  EXPECT_EQ(testsupport::ErrorOf<EKitGridError>([&] { g->LoadFromCSVStream(&s2); }),
            u"Malformed delimited text: a NUL character in line 2"_qs);
  // Five bytes: the UTF-16 little-endian mark followed by three bytes. Only the mention of UTF-16
  // in the message is checked.
  TBytesStream s3(QByteArray("\xFF\xFE" "a\0,", 5));
  EXPECT_TRUE(testsupport::ErrorOf<EKitGridError>([&] { g->LoadFromCSVStream(&s3); }).contains(u"UTF-16"_qs));
  // All three failures leave every cell as it was, and the update block closed.
  EXPECT_EQ(gridtest::CellRows(*g), before);
  EXPECT_EQ(g->UpdateCount(), 0);
}

TEST(GridCsvReader, AFailingLoadKeepsOnlyTheLoadedCells) {
  auto g = PlainGrid(3, 2);
  g->SetCells(2, 0, u"right"_qs);
  g->SetCells(0, 1, u"below"_qs);
  g->SetDelimiter(u';');
  int calls = 0;
  // The counter makes only the first call for row 1 throw, so any later call for that row passes.
  g->OnLoadCell = [&](TObject*, int, int ARow, QString&) {
    if (ARow == 1 && ++calls == 1) throw Exception(u"refused"_qs);
  };
  EXPECT_EQ(testsupport::RaisedMessage([&] { LoadText(*g, u"a;b\r\nc;d\r\ne;f\r\n"_qs); }), u"refused"_qs);
  // Row 0 took "a" and "b" but kept "right" in the column the text never reaches. Row 1 kept
  // "below", and the third line never arrived.
  EXPECT_EQ(gridtest::CellRows(*g),
            (QList<QStringList>{{u"a"_qs, u"b"_qs, u"right"_qs}, {u"below"_qs, QString(), QString()}}));
  // The grid keeps its two rows and the set delimiter after the failure.
  EXPECT_EQ(g->RowCount(), 2);
  EXPECT_EQ(g->Delimiter(), u';');
  EXPECT_EQ(g->UpdateCount(), 0);
}

TEST(GridCsvReader, LoadKeepsWhatTheTextDoesNotReachAndInsertAppends) {
  auto g = PlainGrid(4, 5);
  for (int r = 0; r < 5; ++r) g->SetCells(3, r, QStringLiteral("k%1").arg(r));
  // The text has two rows and two columns. The row count shrinks to 2, while column 3 of the rows
  // that remain keeps its value, for example "k1".
  LoadText(*g, u"a,b\r\nc,d"_qs);
  EXPECT_EQ(g->RowCount(), 2);
  EXPECT_EQ(g->GridCells(3, 1), u"k1"_qs);
  EXPECT_EQ(g->GridCells(0, 1), u"c"_qs);
  // Growing back does not bring back k2 to k4.
  g->SetRowCount(5);  // rows cut off by the load come back empty
  EXPECT_EQ(g->GridCells(3, 4), QString());
  testsupport::TempDir dir;
  testsupport::WriteBytes(dir.File(u"more.csv"_qs), "e,f\r\n");
  g->SetRowCount(2);
  // InsertFromCSV adds the file's lines after the existing rows: two rows become three, and "e,f"
  // fills row 2.
  g->InsertFromCSV(dir.File(u"more.csv"_qs));
  EXPECT_EQ(g->RowCount(), 3);
  EXPECT_EQ(g->GridCells(1, 2), u"f"_qs);
}

// Rows a load cuts off stay empty when the grid grows again, whether the
// load sized the grid beforehand (a progress handler) or grew it in steps;
// clearing the grid afterwards reaches them too.
TEST(GridCsvReader, RowsALoadCutsComeBackEmptyWithOrWithoutProgress) {
  // A progress handler makes the load size the grid beforehand. Without one, the load grows the
  // grid in steps; both paths must clear what they cut.
  for (const bool progress : {false, true}) {
    SCOPED_TRACE(progress ? "with a progress handler" : "without");
    auto g = PlainGrid(4, 5);
    for (int r = 0; r < 5; ++r) g->SetCells(3, r, QStringLiteral("k%1").arg(r));
    // The checkbox sits in row 4, which the two-line load cuts off. It must not return when the
    // row does.
    g->AddCheckBox(2, 4, true, false);
    if (progress) g->OnFileProgress = [](TObject*, short) {};
    LoadText(*g, u"a,b\r\nc,d"_qs);
    EXPECT_EQ(g->RowCount(), 2);
    EXPECT_EQ(g->GridCells(3, 1), u"k1"_qs);
    g->SetRowCount(5);
    EXPECT_EQ(g->GridCells(3, 4), QString());
    EXPECT_EQ(g->GridCells(3, 2), QString());
    EXPECT_FALSE(g->HasCheckBox(2, 4));
    g->SetRowCount(2);
    g->ClearAll();
    g->SetRowCount(5);
    // ClearAll on two rows, followed by growing back, still leaves row 3 empty.
    EXPECT_EQ(g->GridCells(3, 3), QString());
  }
}

// A stream without a byte-order mark is read in the encoding the caller
// names; with a mark, the mark wins.
TEST(GridCsvReader, AStreamWithoutAMarkIsReadInTheNamedEncoding) {
  auto g = PlainGrid(1, 1);
  TBytesStream utf8(QByteArray("\xC3\xA9,\xC3\xBC"));
  // This overload names UTF-8 for a stream without a mark, so each pair of bytes reads as one
  // letter.
  g->LoadFromCSVStream(&utf8, TEncoding::UTF8(), -1, -1);
  EXPECT_EQ(g->GridCells(0, 0), u"é"_qs);
  EXPECT_EQ(g->GridCells(1, 0), u"ü"_qs);
  TBytesStream ansi(QByteArray("\xE9"));
  // The overload without an encoding reads the single byte as é, as an ANSI read would.
  g->LoadFromCSVStream(&ansi, -1, -1);
  EXPECT_EQ(g->GridCells(0, 0), u"é"_qs);
  TBytesStream marked(QByteArray("\xEF\xBB\xBF\xC3\xA9"));
  // The mark makes the load UTF-8 even though ANSI is named.
  g->LoadFromCSVStream(&marked, TEncoding::ANSI(), -1, -1);
  EXPECT_EQ(g->GridCells(0, 0), u"é"_qs);
}

// The load's OnCellsChanged comes after the load is over: no update block
// open, contracted nodes contracted again, the rectangle the grid's final
// size (contracting a node tells of its own rows before that).
TEST(GridCsvReader, CellsChangedComesAfterTheLoadIsOver) {
  for (const bool nodes : {false, true}) {
    SCOPED_TRACE(nodes ? "contracted node, SaveHiddenCells" : "plain");
    auto g = PlainGrid(2, 6);
    if (nodes) {
      g->AddNode(1, 3);
      g->ContractNode(1);
      g->SetSaveHiddenCells(true);
    }
    // With a contracted node, the visible row count is smaller than 6. The load must end with the
    // grid at this count again.
    const int shown = g->RowCount();
    struct TSeen {
      int Bottom, Rows, Updates;
    };
    std::vector<TSeen> seen;
    // Every call is recorded, but only the last is checked, because contracting the node reports
    // its own rows earlier.
    g->OnCellsChanged = [&](TObject*, TRect R) { seen.push_back({R.Bottom, g->RowCount(), g->UpdateCount()}); };
    LoadText(*g, u"x,y\r\nx,y\r\nx,y\r\nx,y\r\nx,y\r\nx,y"_qs);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(g->RowCount(), shown);
    EXPECT_EQ(seen.back().Updates, 0);
    EXPECT_EQ(seen.back().Rows, shown);
    // In the plain case, 6 rows give a bottom of 6, which equals the row count.
    EXPECT_EQ(seen.back().Bottom, shown);
  }
}

// Appending to a file without a byte-order mark keeps the file in one
// encoding: the one its bytes show (UTF-8 when they are, else the ANSI code
// page); a file of plain ASCII takes the asked encoding. The old bytes stay
// as they were.
TEST(GridCsvWriter, AppendingToAFileWithoutAMarkKeepsOneEncoding) {
  struct TCase {
    const char* Name;
    QByteArray Before;
    TEncoding* Asked;
    QByteArray Added;
    // Added is what the append must write for the cell ü, in the encoding the old bytes call for.
    TEncoding* ReadAs;  // how the whole file reads back
  };
  const std::vector<TCase> cases = {
      {"ANSI file, UTF-8 asked", QByteArray("\xE9\r\n"), TEncoding::UTF8(), QByteArray("\xFC\r\n"), TEncoding::ANSI()},
      {"ANSI file, UTF-16 asked", QByteArray("\xE9\r\n"), TEncoding::Unicode(), QByteArray("\xFC\r\n"),
       TEncoding::ANSI()},
      {"UTF-8 file, ANSI asked", QByteArray("\xC3\xA9\r\n"), TEncoding::ANSI(), QByteArray("\xC3\xBC\r\n"),
       TEncoding::UTF8()},
      {"UTF-8 file, UTF-16 asked", QByteArray("\xC3\xA9\r\n"), TEncoding::Unicode(), QByteArray("\xC3\xBC\r\n"),
       TEncoding::UTF8()},
      {"ASCII file, UTF-8 asked", QByteArray("e\r\n"), TEncoding::UTF8(), QByteArray("\xC3\xBC\r\n"),
       TEncoding::UTF8()},
      {"ASCII file, ANSI asked", QByteArray("e\r\n"), TEncoding::ANSI(), QByteArray("\xFC\r\n"), TEncoding::ANSI()},
      {"ASCII file, UTF-16 asked", QByteArray("e\r\n"), TEncoding::Unicode(), QByteArray("\xC3\xBC\r\n"),
       TEncoding::UTF8()},
  };
  testsupport::TempDir dir;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString file = dir.File(u"old.csv"_qs);
    testsupport::WriteBytes(file, c.Before);
    auto g = PlainGrid(1, 1);
    g->SetCells(0, 0, u"ü"_qs);
    // The requested encoding is honored only when the old bytes are plain ASCII, and UTF-16 is
    // written as UTF-8 even then.
    g->AppendToCSV(file, c.Asked);
    EXPECT_EQ(testsupport::ReadBytes(file), c.Before + c.Added);
    auto back = PlainGrid(1, 1);
    // Row 0 is the old line and row 1 the appended ü, read back in the single encoding the whole
    // file now uses.
    back->LoadFromCSV(file, c.ReadAs, -1, -1);
    EXPECT_EQ(back->GridCells(0, 1), u"ü"_qs);
  }
}

TEST(GridCsv, AwkwardTextsSurviveARoundTrip) {
  const QList<QStringList> rows = {
      {u"Name"_qs, u"Postcode"_qs, u"Note"_qs},
      {u"Crêperie \"Le Breton\""_qs, u"01000"_qs, u"line one\r\nline two"_qs},
      {u"  lead, comma"_qs.mid(2), QString(), u"日本語 😀"_qs},
      {u"semi;colon"_qs, u"tab\there"_qs, u"\"\""_qs},
  };
  testsupport::TempDir dir;
  // plainBytes is filled on the first pass, without OemConvert, and compared on the second.
  QByteArray plainBytes;
  // OemConvert changes nothing on either side: the same bytes, the same cells.
  for (const bool oem : {false, true}) {
    SCOPED_TRACE(oem ? "OemConvert" : "plain");
    auto g = PlainGrid(3, 4);
    g->SetOemConvert(oem);
    for (int r = 0; r < rows.size(); ++r)
      for (int c = 0; c < 3; ++c) g->SetCells(c, r, rows[r][c]);
    const QString file = dir.File(oem ? u"oem.csv"_qs : u"r.csv"_qs);
    // Saved as UTF-8 with a mark. LoadFromCSV below names no encoding and relies on that mark.
    g->SaveToCSV(file, true);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    if (!oem) plainBytes = bytes;
    EXPECT_EQ(bytes, plainBytes);
    auto back = PlainGrid(1, 1);
    back->SetOemConvert(oem);
    back->LoadFromCSV(file);
    // The quoted line break, the tab, the leading zero of the postcode and the cell of two quotes
    // all come back unchanged.
    EXPECT_EQ(gridtest::CellRows(*back), rows);
  }
}

}  // namespace
