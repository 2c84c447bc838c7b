// Typed cell access under the "." (en-US) and "," (fr-FR) format settings,
// with the grid's exact error messages; dates and times; headers; block
// appearance; highlighting and marking.

#include <gtest/gtest.h>

#include <cmath>

#include "grid/model/KitGrid.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace {

// Puts a format-settings record in force for a test and restores the
// pinned one afterwards.
class TSettingsScope {
 public:
  // Copies the process-wide FormatSettings before replacing it, so the destructor can put back the
  // exact record that was in force when the block holding the scope began.
  explicit TSettingsScope(const TFormatSettings& Settings) : FSaved(FormatSettings) { FormatSettings = Settings; }
  ~TSettingsScope() { FormatSettings = FSaved; }

 private:
  // The record that was in force when the scope was made; the destructor writes it back.
  TFormatSettings FSaved;
};

// One row of an integer-reading table: the cell text, the value expected on success, and the exact
// message expected when reading fails.
struct TIntCase {
  const char* Text;
  int Expected;  // used when Error is empty
  const char* Error;
};

// All rows share one grid and cell (1,1), and each SetCells replaces the previous row's text, so a
// row never sees another row's text. The settings stay in force until the function returns.
void RunInts(const TFormatSettings& Settings, const std::vector<TIntCase>& Cases) {
  TSettingsScope scope(Settings);
  auto grid = NewGrid();
  for (const TIntCase& c : Cases) {
    grid->SetCells(1, 1, QString::fromUtf8(c.Text));
    // An Error text whose first character is NUL selects the success path: the read must not throw
    // and must give Expected.
    if (c.Error[0] == 0) {
      int value = 0;
      // The read runs inside the lambda so that MessageOf catches any exception; the value it
      // stored is checked on the next line.
      EXPECT_EQ(testsupport::MessageOf([&] { value = grid->Ints(1, 1); }), u"no exception"_qs) << c.Text;
      EXPECT_EQ(value, c.Expected) << c.Text;
    } else {
      EXPECT_EQ(testsupport::MessageOf([&] { (void)grid->Ints(1, 1); }), QString::fromUtf8(c.Error)) << c.Text;
    }
  }
}

// These are the exact texts the tests expect MessageOf to return when an integer or a float read
// fails.
const char* kNoInt = "EKitGridError: Cell does not contain integer value";
const char* kNoFloat = "EKitGridError: Cell does not contain a float value";

// Blank text, a lone "-" and a "-" inside markup all read as 0, and tags are stripped before
// parsing. "," is taken as the thousands separator, so "1,234" gives 1234. Halves round to the
// even neighbour: 12.5 gives 12 and 13.5 gives 14. "99999999999" does not fit in an int and fails.
TEST(GridTyped, IntsInADotLocale) {
  RunInts(TFormatSettings::Create(u"en-US"_qs), {
                                                     {"", 0, ""},
                                                     {"   ", 0, ""},
                                                     {"-", 0, ""},
                                                     {"<b>-</b>", 0, ""},
                                                     {"42", 42, ""},
                                                     {" -17 ", -17, ""},
                                                     {"12.7", 13, ""},
                                                     {"12.5", 12, ""},
                                                     {"13.5", 14, ""},
                                                     {"1,234", 1234, ""},
                                                     {"<i>8</i>", 8, ""},
                                                     {"abc", 0, kNoInt},
                                                     {"12,5x", 0, kNoInt},
                                                     {"99999999999", 0, kNoInt},
                                                 });
}

// Here "," is the decimal separator, so "12,5" rounds to 12 and "-3,5" rounds to -4, both to the
// even neighbour.
TEST(GridTyped, IntsInACommaLocale) {
  RunInts(testsupport::FrenchSettings(), {
                                             {"12,7", 13, ""},
                                             {"12,5", 12, ""},
                                             {"-3,5", -4, ""},
                                             {"7", 7, ""},
                                             {"abc", 0, kNoInt},
                                         });
}

// The same checks run once under each locale, and each pass gets its own grid and settings scope.
TEST(GridTyped, FloatsWrittenInTheLocaleReadBack) {
  for (const TFormatSettings& settings : {TFormatSettings::Create(u"en-US"_qs), testsupport::FrenchSettings()}) {
    TSettingsScope scope(settings);
    auto grid = NewGrid();
    grid->SetFloats(1, 1, 1.5);
    // SetFloats writes two decimals with the locale's separator, so 1.5 becomes "1.50" or "1,50".
    // Building the text from DecimalSeparator lets one expectation serve both locales.
    const QString expected = QStringLiteral("1") + settings.DecimalSeparator + QStringLiteral("50");
    EXPECT_EQ(grid->Cells(1, 1), expected);
    EXPECT_DOUBLE_EQ(grid->Floats(1, 1), 1.5);
    // 1.5 rounds to the even neighbour, 2.
    EXPECT_EQ(grid->Ints(1, 1), 2) << "a float written in the locale reads as an integer";
    grid->SetInts(2, 2, -12);
    EXPECT_EQ(grid->Ints(2, 2), -12);
    EXPECT_DOUBLE_EQ(grid->Floats(2, 2), -12.0);
  }
}

// Float reading accepts more than integer reading: grouped thousands, a "$ " prefix, parentheses
// for a negative value, and markup. Text with no number at all, such as "abc", reads as 0.
// Malformed numbers such as "1.2.3" or "1e" raise kNoFloat.
TEST(GridTyped, FloatsOfFormattedNumbers) {
  TSettingsScope scope(TFormatSettings::Create(u"en-US"_qs));
  auto grid = NewGrid();
  const struct {
    const char* Text;
    double Expected;
    const char* Error;
  } cases[] = {
      {"1,234.50", 1234.5, ""}, {"$ 12.25", 12.25, ""}, {"(3.5)", -3.5, ""}, {"", 0, ""},
      {"-", 0, ""},             {"<b>2.5</b>", 2.5, ""}, {"1.2.3", 0, kNoFloat},
      {"1e", 0, kNoFloat},      {"abc", 0, ""},  // no number in it: read as 0
  };
  for (const auto& c : cases) {
    grid->SetCells(1, 1, QString::fromUtf8(c.Text));
    if (c.Error[0] == 0) EXPECT_DOUBLE_EQ(grid->Floats(1, 1), c.Expected) << c.Text;
    else EXPECT_EQ(testsupport::MessageOf([&] { (void)grid->Floats(1, 1); }), QString::fromUtf8(c.Error)) << c.Text;
  }
  // AllFloats and AllInts fail on the same malformed cell with the same messages as Floats and
  // Ints.
  grid->SetCells(1, 1, u"1.2.3"_qs);
  EXPECT_EQ(testsupport::MessageOf([&] { (void)grid->AllFloats(1, 1); }), QString::fromUtf8(kNoFloat));
  EXPECT_EQ(testsupport::MessageOf([&] { (void)grid->AllInts(1, 1); }), QString::fromUtf8(kNoInt));
}

// Each locale writes dates with DateToStr, so the expected cell text follows that locale's date
// order.
TEST(GridTyped, DatesAndTimes) {
  for (const TFormatSettings& settings : {TFormatSettings::Create(u"en-US"_qs), testsupport::FrenchSettings()}) {
    TSettingsScope scope(settings);
    auto grid = NewGrid();
    const TDateTime day = EncodeDate(2024, 3, 9);
    grid->SetDates(1, 1, day);
    EXPECT_EQ(grid->Cells(1, 1), DateToStr(day));
    EXPECT_DOUBLE_EQ(grid->Dates(1, 1), day);
    const TDateTime time = EncodeTime(13, 45, 30, 0);
    grid->SetTimes(1, 2, time);
    // A tolerance of 1e-6 days is about 86 ms, so a time that goes through text at whole-second
    // precision still matches.
    EXPECT_NEAR(grid->Times(1, 2), time, 1e-6);
    // With ShowNullDates off, both a zero date and NaN are written as an empty cell. With it on,
    // zero is written as DateToStr(0).
    grid->SetShowNullDates(false);
    grid->SetDates(1, 3, 0);
    EXPECT_EQ(grid->Cells(1, 3), QString());
    grid->SetDates(1, 3, std::nan(""));
    EXPECT_EQ(grid->Cells(1, 3), QString());
    grid->SetShowNullDates(true);
    grid->SetDates(1, 3, 0);
    EXPECT_EQ(grid->Cells(1, 3), DateToStr(0));
    grid->SetCells(1, 4, u"not a date"_qs);
    EXPECT_TRUE(testsupport::MessageOf([&] { (void)grid->Dates(1, 4); }).startsWith(u"EConvertError"_qs));
  }
}

// For the grid NewGrid makes, columns -1 and 5 are out of range and raise, while column 4 is in
// range and its print width is 0.
TEST(GridTyped, PrintColumnsOutsideTheGrid) {
  auto grid = NewGrid();
  EXPECT_EQ(testsupport::MessageOf([&] { (void)grid->PrintColWidth(-1); }),
            u"EKitGridError: Columns is not in valid range"_qs);
  EXPECT_EQ(testsupport::MessageOf([&] { (void)grid->PrintColOffset(5); }),
            u"EKitGridError: Columns is not in valid range"_qs);
  EXPECT_EQ(grid->PrintColWidth(4), 0);
}

// Highlighting the same word a second time leaves the text as it was after the first pass, with no
// <HI> inside <HI>. The two "Tom" matches give exactly two tags.
TEST(GridTyped, HighlightIsNotNested) {
  auto grid = NewGrid();
  grid->SetCells(1, 1, u"Tom & Tim & Tom"_qs);
  grid->HilightInCell(false, 1, 1, u"Tom"_qs);
  const QString once = grid->Cells(1, 1);
  grid->HilightInCell(false, 1, 1, u"Tom"_qs);
  EXPECT_EQ(grid->Cells(1, 1), once);
  EXPECT_EQ(once.count(u"<HI>"_qs), 2);
  grid->UnHilightInCell(1, 1);
  EXPECT_EQ(grid->Cells(1, 1), u"Tom & Tim & Tom"_qs);
}

// Highlighting and taking the highlight out again leaves every cell as it
// was typed: plain text holding entity names of its own, cells without a
// match, and marked-up text.
TEST(GridTyped, UnhighlightGivesEveryCellBackAsItWas) {
  auto grid = NewGrid();
  // The cells hold literal entity names, a bare "<", and real markup. Unhighlighting must give
  // each one back character for character, without decoding or escaping anything.
  const QString cells[] = {u"R&amp;D x"_qs, u"a &lt; b"_qs, u"<b>x</b> &amp;lt;"_qs, u"x &quot;q&quot;"_qs,
                           u"1 < 2 x"_qs};
  for (int i = 0; i < int(std::size(cells)); ++i) grid->SetCells(1, 1 + i, cells[i]);
  grid->HilightInGrid(false, false, u"x"_qs);
  EXPECT_TRUE(grid->Cells(1, 1).contains(u"<HI>"_qs));
  grid->UnHilightInGrid(false);
  for (int i = 0; i < int(std::size(cells)); ++i) EXPECT_EQ(grid->Cells(1, 1 + i), cells[i]) << i;
  // Marking uses <E> tags instead of <HI>, and UnMarkInCell must restore the cell just as
  // UnHilightInCell does.
  grid->MarkInCell(false, 1, 1, u"x"_qs);
  grid->UnMarkInCell(1, 1);
  EXPECT_EQ(grid->Cells(1, 1), cells[0]);
}

// The shown text is searched: a search text holding "&", "<" or a double
// quote finds it in plain cells and, shown through its entity, in marked-up
// cells, and the mark lands around what is shown.
TEST(GridTyped, HighlightFindsTheShownCharactersThatNeedEntities) {
  // Each row gets a fresh grid. Marking a plain cell escapes its "&", "<" and '"' into entities,
  // so a marked cell becomes markup. In a cell that is already markup, the search matches the
  // character shown through "&amp;".
  const struct {
    QString Cell, Search;
    bool Whole;
    QString Marked;
  } cases[] = {
      {u"Smith & Sons"_qs, u"& S"_qs, false, u"Smith <HI>&amp; S</HI>ons"_qs},
      {u"1 < 2"_qs, u"< 2"_qs, false, u"1 <HI>&lt; 2</HI>"_qs},
      {u"say \"hi\""_qs, u"\"hi"_qs, false, u"say <HI>&quot;hi</HI>&quot;"_qs},
      {u"<b>Smith</b> &amp; Sons"_qs, u"& S"_qs, false, u"<b>Smith</b> <HI>&amp; S</HI>ons"_qs},
      {u"R&D"_qs, u"r&d"_qs, true, u"<HI>R&amp;D</HI>"_qs},
  };
  for (const auto& c : cases) {
    auto grid = NewGrid();
    grid->SetCells(1, 1, c.Cell);
    grid->HilightInCell(false, 1, 1, c.Search, c.Whole);
    EXPECT_EQ(grid->Cells(1, 1), c.Marked) << c.Cell.toStdString();
    grid->UnHilightInCell(1, 1);
    EXPECT_EQ(grid->Cells(1, 1), c.Cell) << c.Cell.toStdString();
    // MarkInCell is called without the whole-word flag, so the whole-word row is not used for
    // marking.
    if (c.Whole) continue;
    grid->MarkInCell(false, 1, 1, c.Search);
    // Replacing "HI>" changes both the opening and the closing tag to <E>, so a mark lands exactly
    // where the highlight did.
    EXPECT_EQ(grid->Cells(1, 1), QString(c.Marked).replace(u"HI>"_qs, u"E>"_qs)) << c.Cell.toStdString();
  }
}

TEST(GridTyped, HighlightCaseRule) {
  auto grid = NewGrid();
  const QString s = u"Word and word"_qs;
  // A first argument of true makes the match case-sensitive: "WORD" finds neither "Word" nor
  // "word". False finds both.
  EXPECT_EQ(grid->HilightText(false, s, u"WORD"_qs).count(u"<HI>"_qs), 2);
  EXPECT_EQ(grid->HilightText(true, s, u"WORD"_qs).count(u"<HI>"_qs), 0);
  EXPECT_EQ(grid->UnHilightText(grid->HilightText(false, s, u"word"_qs)), s);
  EXPECT_EQ(grid->MarkText(false, s, u"and"_qs).count(u"<E>"_qs), 1);
}

TEST(GridTyped, MarkInGridSkipsFixedCellsUnlessAsked) {
  auto grid = NewGrid();
  grid->SetCells(0, 0, u"err"_qs);
  grid->SetCells(2, 3, u"err"_qs);
  // With a first argument of false, the cell at (0,0) is left alone while (2,3) is marked. With
  // true, (0,0) is marked as well.
  grid->MarkInGrid(false, false, u"err"_qs);
  EXPECT_EQ(grid->Cells(0, 0), u"err"_qs);
  EXPECT_TRUE(grid->Cells(2, 3).contains(u"<E>"_qs));
  grid->UnMarkInGrid(false);
  EXPECT_EQ(grid->Cells(2, 3), u"err"_qs);
  grid->MarkInGrid(true, false, u"err"_qs);
  EXPECT_TRUE(grid->Cells(0, 0).contains(u"<E>"_qs));
}

TEST(GridTyped, HeadersAndBlocks) {
  auto grid = NewGrid();
  TStringList headers;
  headers.Add(u"Name"_qs);
  headers.Add(u"Line\\nbreak"_qs);
  // The two characters "\\n" in a header entry become a CR in the cell. Row 0 takes one column per
  // list entry.
  grid->SetColumnHeaders(&headers);
  EXPECT_EQ(grid->Cells(0, 0), u"Name"_qs);
  EXPECT_EQ(grid->Cells(1, 0), u"Line\rbreak"_qs) << "the escaped line break is a line break";
  grid->ColumnHeaders()->Add(u"Third"_qs);  // a change shows at once
  EXPECT_EQ(grid->Cells(2, 0), u"Third"_qs);

  // As the later checks show, this block includes cells (2,2) and (2,3).
  const TGridRect block = MakeGridRect(1, 1, 2, 3);
  grid->SetFontStyle(block, fsItalic, true);
  EXPECT_TRUE(grid->IsFontStyle(block, fsItalic));
  // Clearing italic from one cell inside the block makes IsFontStyle false, so it reports true
  // only when every cell in the block has the style.
  grid->SetFontStyle(MakeGridRect(2, 2, 2, 2), fsItalic, false);
  EXPECT_FALSE(grid->IsFontStyle(block, fsItalic));
  grid->SetAlignment(block, taRightJustify);
  EXPECT_TRUE(grid->IsAlignment(block, taRightJustify));
  EXPECT_TRUE(grid->IsAlignment(MakeGridRect(3, 1, 2, 1), taCenter)) << "an empty block";
  grid->SetCellColor(block, clAqua);
  EXPECT_EQ(grid->Colors(2, 3), clAqua);
}

TEST(GridTyped, FillsAndSwaps) {
  auto grid = NewGrid();
  // With false, LinearFill writes "col:row" into cell (3,4) but leaves column 0 empty. FormatFill
  // with true also fills column 0, using the format with the column and then the row.
  grid->LinearFill(false);
  EXPECT_EQ(grid->Cells(3, 4), u"3:4"_qs);
  EXPECT_EQ(grid->Cells(0, 4), QString());
  grid->FormatFill(true, u"%d-%d"_qs);
  EXPECT_EQ(grid->Cells(0, 4), u"0-4"_qs);
  grid->SetColors(1, 1, clRed);
  // Swapping moves both text and cell properties: (1,1) takes "2-2" and loses its red, and (2,2)
  // gets the red.
  grid->SwapCells(TGridCoord{1, 1}, TGridCoord{2, 2});
  EXPECT_EQ(grid->Cells(1, 1), u"2-2"_qs);
  EXPECT_EQ(grid->Colors(2, 2), clRed);
  EXPECT_FALSE(grid->HasCellProperties(1, 1));
  // A negative coordinate raises EStringListError, and the check after it shows that the cells
  // keep their state.
  EXPECT_TRUE(testsupport::MessageOf([&] { grid->SwapCells(TGridCoord{1, 1}, TGridCoord{-1, 2}); })
                  .startsWith(u"EStringListError"_qs));
  EXPECT_EQ(grid->Colors(2, 2), clRed) << "a bad swap changes nothing";
}

}  // namespace
