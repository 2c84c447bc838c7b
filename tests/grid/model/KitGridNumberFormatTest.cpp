// Spreadsheet number formats: a table of (format, value, text) cases in the
// English settings, the section choice and its minus sign, the French
// separators, text and other value kinds, and the grid's cells shown under
// such formats. The comparison with LibreOffice lives in the interop tests;
// these cases hold where it is absent.

#include <gtest/gtest.h>

#include <QDate>
#include <QVariant>
#include <cmath>
#include <limits>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridNumberFormat.h"
#include "platform/rtl/SysUtils.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

const QString k19 = QString(19, u'#');

const TFormatSettings& English() {
  static const TFormatSettings s = TFormatSettings::Create("en-US");
  return s;
}

struct TNumberFormatCase {
  const char* Format;
  double Value;
  const char16_t* Expected;
};

// 2024-03-05 14:07:09 is 45356.588298611...
const double kDate = 45356.0 + (14 * 3600 + 7 * 60 + 9) / 86400.0;

const TNumberFormatCase kCases[] = {
    // Sections, signs and conditions.
    {"0.00", -5, u"-5.00"},
    {"0.00;(0.00)", -5, u"(5.00)"},
    {"0.00;(0.00)", 5, u"5.00"},
    {"0.00;(0.00);\"zero\"", 0, u"zero"},
    {"0;;", -1, u""},
    {"0;-0;", 0, u""},
    {"[>100]0", 5, u"###################"},
    {"[>=0]0;0", -4, u"4"},
    {"[>=10]0;0", -4, u"-4"},
    {"[<0]\"neg\";\"other\"", -2, u"neg"},
    {"[<0]\"neg\";\"other\"", 2, u"other"},
    {"[=1]\"one\";[=2]\"two\";0", 2, u"two"},
    {"[=1]\"one\";[=2]\"two\";0", 7, u"7"},
    {"[<=-10]0;0", -20, u"20"},
    {"[<=0]0;0", -3, u"3"},
    {"[>1000]#,##0;0.00", 1234.5, u"1,235"},
    {"[>1000]#,##0;0.00", 12.345, u"12.35"},
    {"0;0;0;0;0", 5, u"5"},
    // Digits, grouping, percent, scientific.
    {"0", 2.5, u"3"},
    {"0", 0.4, u"0"},
    {"#", 0, u""},
    {"0.000", 3.14159, u"3.142"},
    {"#,##0.00", 1234.5, u"1,234.50"},
    {"#,##0.00", 1234567.891, u"1,234,567.89"},
    {"#,##0", -1234567, u"-1,234,567"},
    // Values of more than 18 integer digits still show every digit (the
    // general form only where the code asks for an exponent).
    {"0", 1e20, u"100000000000000000000"},
    {"0", -1.5e19, u"-15000000000000000000"},
    {"#,##0", 1e20, u"100,000,000,000,000,000,000"},
    {"0.00", 1e18, u"1000000000000000000.00"},
    {"0%", 1e17, u"10000000000000000000%"},
    {"#,##0,", 1e22, u"10,000,000,000,000,000,000"},
    {"0.00E+00", 1e20, u"1.00E+20"},
    // A value that rounds to zero shows no minus sign.
    {"0.00", -0.001, u"0.00"},
    {"0%", 0.25, u"25%"},
    {"0.0%", 0.1234, u"12.3%"},
    {"0.00%", -0.5, u"-50.00%"},
    {"0.00E+00", 12345, u"1.23E+04"},
    {"0.00E+00", 0.000123, u"1.23E-04"},
    {"0.0E-0", 12345, u"1.2E4"},
    {"00000", 42, u"00042"},
    {"#.##", 3.5, u"3.5"},
    {".00", 0.7, u".70"},
    {"#,##0.00_);(#,##0.00)", -1234.5, u"(1,234.50)"},
    {"#,##0.00_);(#,##0.00)", 1234.5, u"1,234.50 "},
    {"0\\%", 5, u"5%"},
    // Commas after the last placeholder scale by thousands.
    {"#,##0.0,", 1234.5678, u"1.2"},
    {"0,,", 12345678, u"12"},
    {"#,##0,", 1234567, u"1,235"},
    {"0,.00", 1500, u"1.50"},
    // Fractions.
    {"# ?/?", 1234.5678, u"1234 4/7"},
    {"# ?" "?/??", 1234.5678, u"1234 46/81"},
    {"# ?" "?/??", 0.5, u"  1/2 "},
    {"# ?/?", 42, u"42    "},
    {"# ?/?", 0, u"0    "},
    {"# ?/?", -2.25, u"-2 1/4"},
    {"?/?", 1234.5678, u"8642/7"},
    {"?/?", 0, u"0/1"},
    {"# ?/8", 0.3, u" 2/8"},
    {"0/100", 0.25, u"25/100"},
    // Fractions of values beyond the integers a double holds exactly.
    {"# ?/?", 1e20, u"100000000000000000000    "},
    {"# ?/?", -1e16, u"-10000000000000000    "},
    {"# ?/?", 1e15, u"1000000000000000    "},
    {"?/?", 1e20, u"100000000000000000000/1"},
    {"?/????", 9.99e14, u"999000000000000/1   "},
    // Literals, quotes, currency and locale codes, colours.
    {"\"$\"#,##0.00", 1234.5, u"$1,234.50"},
    {"$#,##0", 99, u"$99"},
    {"[$€-407]#,##0", 1234, u"€1,234"},
    {"[$USD] 0.00", 3, u"USD 3.00"},
    {"0 \"kg\"", 5, u"5 kg"},
    {"0 kg", 5, u"5"},
    {"[Red]0.0", 2, u"2.0"},
    {"[RED]0.0", 2, u"2.0"},
    {"[Blue]0;[Red]-0", -3, u"-3"},
    {"(0)", 8, u"(8)"},
    // The minus sign leads the literal text before the number.
    {"(0)", -8, u"-(8)"},
    {"\"$\"#,##0.00", -1234.5678, u"-$1,234.57"},
    {"General", 1234.5, u"1234.5"},
    {"general", 0.125, u"0.125"},
    {"0@", 5, u"5"},
    // Elapsed time and times.
    {"[h]:mm", 1.5, u"36:00"},
    {"[h]", 1.5, u"36"},
    {"[mm]", 0.5, u"720"},
    {"[ss]", 0.01, u"864"},
    {"[h]:mm:ss", 2.0 + 3723.0 / 86400, u"49:02:03"},
    {"[hh]:mm", 1.0 / 24, u"01:00"},
    {"[h]:mm", -0.25, u"-6:00"},
    {"[h]:mm", 1e300, u"1000000000000000##"},
    {"hh:mm", 0.75, u"18:00"},
    {"h:mm:ss", kDate, u"14:07:09"},
    {"hh:mm AM/PM", 0.75, u"06:00 PM"},
    {"h:mm am/pm", 0.25, u"6:00 AM"},
    {"h AM/PM", 0.5, u"12 PM"},
    {"mm:ss", 0.5 + 125.0 / 86400, u"02:05"},
    // Dates.
    {"mm/dd/yyyy", kDate, u"03/05/2024"},
    {"d mmm yyyy", kDate, u"5 Mar 2024"},
    {"dddd, mmmm d, yyyy", kDate, u"Tuesday, March 5, 2024"},
    {"ddd dd/mm/yy", kDate, u"Tue 05/03/24"},
    {"yyyy-mm-dd", kDate, u"2024-03-05"},
    {"yyyy-mm-dd hh:mm", kDate, u"2024-03-05 14:07"},
    {"mmm-yy", kDate, u"Mar-24"},
    {"\"Week of \"d mmm", kDate, u"Week of 5 Mar"},
    {"yyyy\\-mm", kDate, u"2024-03"},
    {"mm/dd/yyyy", -1, u"12/29/1899"},
    {"mm/dd/yyyy", 1e9, u"##"},
    // The date renderer's range is the years 1 to 9999, whole days from
    // 1 January 1 00:00 to 31 December 9999 23:59:59.999.
    {"yyyy", 2958466, u"##"},
    {"yyyy-mm-dd", 2958465.5, u"9999-12-31"},
    {"d mmm yyyy", -693593.5, u"1 Jan 0001"},
    {"[$-F800]", 1e9, u"##"},
    {"[$-F400]", 2958466.5, u"##"},
    // An escaped, filling or skipped character outside the basic plane is
    // one character: its surrogate pair is never split.
    {"0\\\U0001F600", 5, u"5\U0001F600"},
    {"0*\U0001F600", 5, u"5\U0001F600"},
    {"0_\U0001F600", 5, u"5 "},
    {"0_\U0001F600\\\U0001F600", 5, u"5 \U0001F600"},
    {"d\\\U0001F600", kDate, u"5\U0001F600"},
    {"\\\U0001F600 0", 5, u"\U0001F600 5"},
};

}  // namespace

TEST(ExcelNumberFormat, CasesInEnglishSettings) {
  for (const TNumberFormatCase& c : kCases) {
    SCOPED_TRACE(std::string("format ") + c.Format + " value " + std::to_string(c.Value));
    EXPECT_EQ(ApplyExcelNumberFormat(QVariant(c.Value), QString::fromUtf8(c.Format), English()),
              QString::fromUtf16(c.Expected));
  }
}

TEST(ExcelNumberFormat, FrenchSeparatorsAndNames) {
  const TFormatSettings& fr = testsupport::FrenchSettings();
  const QString group = QString(fr.ThousandSeparator);
  EXPECT_EQ(ApplyExcelNumberFormat(1234.5, "#,##0.00", fr), "1" + group + "234,50");
  EXPECT_EQ(ApplyExcelNumberFormat(0.125, "0.0%", fr), "12,5%");
  EXPECT_EQ(ApplyExcelNumberFormat(1.5, "[h]:mm", fr), "36:00");
  EXPECT_EQ(ApplyExcelNumberFormat(kDate, "dddd d mmmm yyyy", fr), QString::fromUtf8("mardi 5 mars 2024"));
  EXPECT_EQ(ApplyExcelNumberFormat(1234.5, "General", fr), "1234,5");
}

// Seconds with a fraction: the decimals after a seconds code show tenths,
// hundredths or thousandths of the second, and the whole time is rounded to
// that step first, so a rounding up carries into the second, minute, hour
// and day.
TEST(ExcelNumberFormat, FractionalSecondsRoundTheWholeTime) {
  const auto at = [](double seconds) { return seconds / 86400.0; };
  const double day = 45356.0;  // 2024-03-05
  const TNumberFormatCase cases[] = {
      {"h:mm:ss.00", at(1.234), u"0:00:01.23"},
      {"h:mm:ss.00", at(1.235 + 1e-6), u"0:00:01.24"},
      {"mm:ss.0", at(1.234), u"00:01.2"},
      {"mm:ss.0", at(1.25 + 1e-6), u"00:01.3"},
      {"mm:ss.000", at(83.0417), u"01:23.042"},
      {"ss.0", at(7.04), u"07.0"},
      {"s.00", at(7.5), u"7.50"},
      // Rounding up into the next second, minute, hour and day.
      {"ss.00", at(59.996), u"00.00"},
      {"mm:ss.00", at(59.996), u"01:00.00"},
      {"mm:ss.0", at(9.96), u"00:10.0"},
      {"h:mm:ss.00", at(3599.996), u"1:00:00.00"},
      {"hh:mm:ss.0", at(86399.96), u"00:00:00.0"},
      {"yyyy-mm-dd hh:mm:ss.00", day + at(86399.996), u"2024-03-06 00:00:00.00"},
      {"yyyy-mm-dd hh:mm:ss.000", day + at(14 * 3600 + 7 * 60 + 9.1234), u"2024-03-05 14:07:09.123"},
      // Rounding down keeps the second.
      {"h:mm:ss.0", at(3599.94), u"0:59:59.9"},
      // 12-hour clock.
      {"h:mm:ss.0 AM/PM", at(13 * 3600 + 5 * 60 + 7.26), u"1:05:07.3 PM"},
      {"hh:mm:ss.00 AM/PM", at(11 * 3600 + 59 * 60 + 59.999), u"12:00:00.00 PM"},
      {"h:mm:ss.00 am/pm", at(86399.999), u"12:00:00.00 AM"},
      // Elapsed time.
      {"[h]:mm:ss.00", 1.0 + at(1.5), u"24:00:01.50"},
      {"[h]:mm:ss.0", 1.0 + at(3599.96), u"25:00:00.0"},
      {"[mm]:ss.00", at(3599.996), u"60:00.00"},
      {"[ss].0", at(61.26), u"61.3"},
      {"[ss].0", at(59.96), u"60.0"},
      {"[s].000", at(0.0005 + 1e-7), u"0.001"},
      {"[ss].0", at(-61.26), u"-61.3"},
      // The time is read to the millisecond: further decimals are zeros.
      {"ss.0000", at(1.2344), u"01.2340"},
  };
  for (const TNumberFormatCase& c : cases) {
    SCOPED_TRACE(std::string("format ") + c.Format + " seconds " + std::to_string(c.Value * 86400.0));
    EXPECT_EQ(ApplyExcelNumberFormat(QVariant(c.Value), QString::fromUtf8(c.Format), English()),
              QString::fromUtf16(c.Expected));
  }
  // The fraction's separator is the locale's decimal separator.
  EXPECT_EQ(ApplyExcelNumberFormat(at(1.234), "h:mm:ss.00", testsupport::FrenchSettings()), "0:00:01,23");
}

TEST(ExcelNumberFormat, TextBooleanAndOtherValues) {
  const TFormatSettings& en = English();
  struct TTextCase {
    QVariant Value;
    const char* Format;
    QString Expected;
  } cases[] = {
      {QVariant(QString("Smith")), "\"Name: \"@", "Name: Smith"},
      {QVariant(QString("Smith")), "0.00;-0.00;0;[Blue]\"<\"@\">\"", "<Smith>"},
      {QVariant(QString("Smith")), "0.00", "Smith"},
      {QVariant(QString("Smith")), "@ \"(x)\"", "Smith (x)"},
      // The unquoted "a" stops the rendering: the text itself.
      {QVariant(QString("Smith")), "@ abc", "Smith"},
      {QVariant(QString("Smith")), "@\\\U0001F600", QString::fromUtf8("Smith\U0001F600")},
      {QVariant(QString("Smith")), "@_\U0001F600*\U0001F600", QString::fromUtf8("Smith \U0001F600")},
      {QVariant(true), "0.00", "TRUE"},
      {QVariant(false), "@", "FALSE"},
      {QVariant(true), "", "True"},
      {QVariant(), "0.00", ""},
      {QVariant(2.5), "", "2.5"},
      {QVariant(int(7)), "000", "007"},
      {QVariant(qlonglong(1234567)), "#,##0", "1,234,567"},
      {QVariant(uint(7)), "000", "7"},
      {QVariant(QDate(2024, 3, 5)), "yyyy-mm-dd", "2024-03-05"},
      {QVariant(QDate(1899, 12, 1)), "yyyy-mm-dd", k19},
      {QVariant(QDate(1899, 12, 1)), "[$-F800]", FormatDateTime(en.LongDateFormat, -29, en)},
      {QVariant(0.75), "[$-F400]", FormatDateTime(en.LongTimeFormat, 0.75, en)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("format ") + c.Format + " value " + c.Value.toString().toStdString());
    EXPECT_EQ(ApplyExcelNumberFormat(c.Value, QString::fromUtf8(c.Format), en), c.Expected);
  }
}

TEST(ExcelNumberFormat, SectionSplittingAndConditions) {
  WidestringArray sections;
  TResultConditionArray cond;
  int holding = -2;
  EXPECT_EQ(SplitExcelFormatSections("0;\"a;b\";0\\;x;@;ignored", 1, sections, cond, holding), 4);
  EXPECT_EQ(sections[1], "\"a;b\"");
  EXPECT_EQ(sections[2], "0\\;x");
  EXPECT_EQ(sections[3], "@");
  EXPECT_EQ(holding, -1);

  EXPECT_EQ(SplitExcelFormatSections("0;", 1, sections, cond, holding), 2);
  EXPECT_EQ(sections[1], "");

  // The first holding section is remembered; a malformed number is no
  // condition.
  EXPECT_EQ(SplitExcelFormatSections("[>1]a;[>0]b;[>x]c", 5, sections, cond, holding), 3);
  EXPECT_EQ(holding, 0);
  EXPECT_TRUE(cond[1].Assigned);
  EXPECT_FALSE(cond[2].Assigned);
  EXPECT_FALSE(cond[0].Complement);

  // A value that is not a number satisfies every operator but "=".
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(SplitExcelFormatSections("[=0]a;[<0]b", nan, sections, cond, holding), 2);
  EXPECT_EQ(holding, 1);
  EXPECT_TRUE(cond[0].Complement);
  EXPECT_TRUE(cond[0].SupressNeg);
  EXPECT_TRUE(cond[1].SupressNegComp);
}

TEST(ExcelNumberFormat, HostileFormatsEndAndAnswer) {
  const TFormatSettings& en = English();
  for (const char* f : {"[", "[$", "[$-", "[h", "\"", "\\", "*", "_", "[>", "[>1", "[<=", "[Red", "0.0E", "E+",
                        "[$-F800", "\"abc", "0;[", "#,##0.00;;;;;;", "[hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh]",
                        "0000000000000000000000000000000000000000.00", "ss.", "[s].", "s.0000000000000000000000",
                        "[h]:mm:ss.00"}) {
    SCOPED_TRACE(f);
    const QString out = ApplyExcelNumberFormat(-1234.5, QString::fromUtf8(f), en);
    EXPECT_LT(out.size(), 200);
  }
  EXPECT_EQ(ApplyExcelNumberFormat(std::numeric_limits<double>::infinity(), "0.00", en), "INF");
  EXPECT_EQ(ApplyExcelNumberFormat(std::numeric_limits<double>::infinity(), "h:mm:ss.00", en), "##.00");
}

TEST(ExcelNumberFormat, GridShowsExcelFormattedCells) {
  auto g = gridtest::NewGrid();
  g->SetFormatType(ftExcel);
  g->SetCells(1, 1, "0.125");
  g->SetCells(2, 1, "text");
  g->OnGetFloatFormat = [](TObject*, int ACol, int, bool& IsFloat, QString& Fmt) {
    IsFloat = true;
    Fmt = ACol == 1 ? QStringLiteral("0.00%") : QStringLiteral("0.0");
  };
  EXPECT_EQ(g->GetFormattedCell(1, 1), "12.50%");
  EXPECT_EQ(g->GetFormattedCell(2, 1), "text");
  g->OnGetFloatFormat = nullptr;
  EXPECT_EQ(g->GetFormattedCell(1, 1), "0.125");
}
