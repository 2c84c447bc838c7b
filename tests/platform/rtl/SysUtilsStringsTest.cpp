// 1-based string helpers, case, comparison, quoting and tests on text.

#include <gtest/gtest.h>

#include <QLocale>
#include <algorithm>

#include "platform/rtl/SysUtils.h"
#include "tests/platform/rtl/RtlTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {
using rtltest::Utf8;
// Reduces a comparison result to -1, 0 or 1 so the tables state only the order, not whatever
// magnitude a compare function returns.
int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }
}  // namespace

TEST(StringsTest, PosCopyDeleteInsertAreOneBased) {
  struct PosRow {
    const char* Sub;
    const char* S;
    int Offset, Want;
  };
  // Pos returns a 1-based index, or 0 when there is no match; an empty needle, an offset of 0 or
  // past the end, and a needle longer than the text all give 0. With offset 2 in "abca" the first
  // "a" is skipped and the one at 4 is found.
  const PosRow pos[] = {{"b", "abc", 1, 2}, {"x", "abc", 1, 0}, {"", "abc", 1, 0},  {"a", "abca", 2, 4},
                        {"a", "abc", 0, 0}, {"a", "abc", 4, 0}, {"bc", "abc", 2, 2}, {"abcd", "abc", 1, 0}};
  for (const PosRow& r : pos) EXPECT_EQ(Pos(r.Sub, r.S, r.Offset), r.Want) << r.Sub << " in " << r.S;
  EXPECT_EQ(Pos("c", "abc"), 3);

  struct RangeRow {
    int Index, Count;
    const char* Copy;
    const char* AfterDelete;
  };
  // Copy clamps an index below 1 to 1 (both 0 and -5 copy "ab"), but Delete with such an index
  // removes nothing. A count running past the end stops there; a zero or negative count, or an
  // index past the end, does nothing; a count of INT_MAX must not overflow.
  const RangeRow ranges[] = {{2, 3, "bcd", "aef"},       {0, 2, "ab", "abcdef"},   {-5, 2, "ab", "abcdef"},
                             {5, 10, "ef", "abcd"},      {7, 1, "", "abcdef"},     {6, 1, "f", "abcde"},
                             {2, 0, "", "abcdef"},       {2, -1, "", "abcdef"},    {1, 2147483647, "abcdef", ""}};
  for (const RangeRow& r : ranges) {
    SCOPED_TRACE(testing::Message() << r.Index << "," << r.Count);
    EXPECT_EQ(Copy("abcdef", r.Index, r.Count), r.Copy);
    QString s = "abcdef";
    Delete(s, r.Index, r.Count);
    EXPECT_EQ(s, r.AfterDelete);
  }

  // Insert clamps its index into 1..Length+1: 0 acts like 1, and 10 appends.
  const std::pair<int, const char*> inserts[] = {{2, "aXYbc"}, {1, "XYabc"}, {0, "XYabc"}, {4, "abcXY"}, {10, "abcXY"}};
  for (auto [index, want] : inserts) {
    QString s = "abc";
    Insert("XY", s, index);
    EXPECT_EQ(s, want) << index;
  }
}

TEST(StringsTest, StringReplaceFlags) {
  struct Row {
    const char* S;
    const char* Old;
    const char* New;
    TReplaceFlags Flags;
    const char* Want;
  };
  // Without rfReplaceAll only the first match changes; matching is case-sensitive unless
  // rfIgnoreCase is given, also for non-ASCII letters; an empty pattern changes nothing; replaced
  // text is not rescanned, so "aaa" with "aa" to "a" gives "aa", not "a".
  const Row rows[] = {
      {"a-b-c", "-", "+", {}, "a+b-c"},
      {"a-b-c", "-", "+", {rfReplaceAll}, "a+b+c"},
      {"Hello hello", "HELLO", "x", {rfReplaceAll}, "Hello hello"},
      {"Hello hello", "HELLO", "x", {rfIgnoreCase}, "x hello"},
      {"Hello hello", "HELLO", "x", {rfReplaceAll, rfIgnoreCase}, "x x"},
      {"abc", "", "x", {rfReplaceAll}, "abc"},
      {"aaa", "aa", "a", {rfReplaceAll}, "aa"},
      {"ÄÖä", "ä", "x", {rfReplaceAll, rfIgnoreCase}, "xÖx"},
      {"abc", "abc", "", {}, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.S);
    // All strings pass through Utf8 so the non-ASCII rows are read as UTF-8 text.
    EXPECT_EQ(StringReplace(Utf8(r.S), Utf8(r.Old), Utf8(r.New), r.Flags), Utf8(r.Want));
  }
}

TEST(StringsTest, TrimAndCase) {
  const QString padded = "\t a b \r\n";
  EXPECT_EQ(Trim(padded), "a b");
  EXPECT_EQ(TrimLeft(padded), "a b \r\n");
  EXPECT_EQ(TrimRight(padded), "\t a b");
  EXPECT_EQ(Trim(Utf8("\u00A0x\u00A0")), Utf8("\u00A0x\u00A0"));  // only characters up to the space
  // Control characters below the space count as trimmable too, so a string made only of them trims
  // to empty.
  EXPECT_EQ(Trim(" \x01 "), "");
  // UpperCase and LowerCase change only ASCII letters, leaving ä and Ä as they are; the Ansi
  // variants change those too.
  EXPECT_EQ(UpperCase(Utf8("äbc")), Utf8("äBC"));
  EXPECT_EQ(LowerCase(Utf8("ÄBC")), Utf8("Äbc"));
  EXPECT_EQ(AnsiUpperCase(Utf8("äbc")), Utf8("ÄBC"));
  EXPECT_EQ(AnsiLowerCase(Utf8("ÄBC")), Utf8("äbc"));
}

TEST(StringsTest, OrdinalAndLinguisticComparison) {
  struct Row {
    const char* A;
    const char* B;
    int Str, Text, AnsiStr, AnsiText;  // signs of the four comparisons
  };
  // Str compares case-sensitively by code unit, so "a" ranks above "B" and "é" above "f"; Text
  // ignores only ASCII case (é vs É stays unequal) and still ranks "_" above "B"; the Ansi pair
  // uses locale collation, where "a_" precedes "aB" and é and É are equal ignoring case.
  const Row rows[] = {
      {"a", "b", -1, -1, -1, -1},      {"a", "a", 0, 0, 0, 0},       {"a", "ab", -1, -1, -1, -1},
      {"a", "B", 1, -1, -1, -1},       {"abc", "ABC", 1, 0, -1, 0},  {"a_", "aB", 1, 1, -1, -1},
      {"é", "É", 1, 1, -1, 0},        {"é", "f", 1, 1, -1, -1},    {"résumé", "resume", 1, 1, 1, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.A << " vs " << r.B);
    const QString a = Utf8(r.A), b = Utf8(r.B);
    EXPECT_EQ(Sign(CompareStr(a, b)), r.Str);
    EXPECT_EQ(Sign(CompareText(a, b)), r.Text);
    EXPECT_EQ(Sign(AnsiCompareStr(a, b)), r.AnsiStr);
    EXPECT_EQ(Sign(AnsiCompareText(a, b)), r.AnsiText);
    // Each Same* function must agree with a zero from its matching Compare* function.
    EXPECT_EQ(SameStr(a, b), r.Str == 0);
    EXPECT_EQ(SameText(a, b), r.Text == 0);
    EXPECT_EQ(AnsiSameStr(a, b), r.AnsiStr == 0);
    EXPECT_EQ(AnsiSameText(a, b), r.AnsiText == 0);
  }
}

// The locale-aware comparison is a real collation in every locale: the
// user's language where there is one, and a language-neutral order under
// the C/POSIX locale, where Qt's own collator compares code points.
TEST(StringsTest, LinguisticComparisonIsACollationInEveryLocale) {
  // Restores the process default locale when the test ends, even after an early return from a
  // failed assertion, so later tests see the locale they started with.
  struct TRestore {
    QLocale Previous;
    ~TRestore() { QLocale::setDefault(Previous); }
  } restore{QLocale()};
  struct Row {
    const char* Locale;
    const char* A;
    const char* B;
    int AnsiText;
  };
  const Row rows[] = {
      {"C", "Brasserie", "Bézier", 1},        {"C", "Établissements", "Z", -1},
      {"C", "établissements", "Etage", -1},   {"C", "ö", "z", -1},
      {"C", "résumé", "RESUME", 1},           {"C", "a_", "aB", -1},
      {"POSIX", "Établissements", "Z", -1},   {"fr_FR", "Établissements", "Z", -1},
      {"fr_FR", "Brasserie", "Bézier", 1},    {"sv_SE", "ö", "z", 1},  // Swedish puts ö after z
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.Locale << ": " << r.A << " vs " << r.B);
    // AnsiCompareText follows QLocale's default, so setting it per row switches the collation
    // used.
    QLocale::setDefault(QLocale(QString::fromLatin1(r.Locale)));
    EXPECT_EQ(Sign(AnsiCompareText(Utf8(r.A), Utf8(r.B))), r.AnsiText);
    // Swapping the arguments must flip the sign, the antisymmetry std::sort relies on below.
    EXPECT_EQ(Sign(AnsiCompareText(Utf8(r.B), Utf8(r.A))), -r.AnsiText);
  }
  // Sorting a list with it (as removing duplicates does) under C.
  QLocale::setDefault(QLocale::c());
  QStringList names = {Utf8("Z"), Utf8("Établissements"), Utf8("Brasserie"), Utf8("Bézier")};
  // Under C, Bézier precedes Brasserie and Établissements precedes Z, an order that comparing code
  // points would not give.
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return AnsiCompareText(a, b) < 0; });
  EXPECT_EQ(names, (QStringList{Utf8("Bézier"), Utf8("Brasserie"), Utf8("Établissements"), Utf8("Z")}));
}

TEST(StringsTest, Quoting) {
  EXPECT_EQ(QuotedStr("it's"), "'it''s'");
  EXPECT_EQ(QuotedStr(""), "''");
  EXPECT_EQ(AnsiQuotedStr("a\"b", u'"'), "\"a\"\"b\"");
  // AnsiDequotedStr returns text not starting with the quote unchanged, tolerates a missing
  // closing quote, turns doubled quotes into one, and stops at the first single closing quote,
  // dropping the rest ("'ab'c" gives "ab").
  const std::pair<const char*, const char*> dequoted[] = {
      {"'it''s'", "it's"}, {"abc", "abc"}, {"''", ""}, {"'abc", "abc"}, {"'ab'c", "ab"}, {"", ""}};
  for (auto [in, want] : dequoted) EXPECT_EQ(AnsiDequotedStr(in, u'\''), want) << in;

  // AnsiExtractQuotedStr also cuts the quoted part out of its argument; text not starting with the
  // quote is left whole, and an unclosed quote consumes everything.
  QString src = "'a''b' rest";
  EXPECT_EQ(AnsiExtractQuotedStr(src, u'\''), "a'b");
  EXPECT_EQ(src, " rest");
  src = "x'y'";
  EXPECT_EQ(AnsiExtractQuotedStr(src, u'\''), "");
  EXPECT_EQ(src, "x'y'");
  src = "'open";
  EXPECT_EQ(AnsiExtractQuotedStr(src, u'\''), "open");
  EXPECT_EQ(src, "");
}

TEST(StringsTest, RepetitionIdentifiersAndDelimiters) {
  EXPECT_EQ(StringOfChar(u'x', 3), "xxx");
  EXPECT_EQ(StringOfChar(u'x', 0), "");
  // Negative counts give an empty string rather than raising.
  EXPECT_EQ(StringOfChar(u'x', -1), "");
  EXPECT_EQ(DupeString("ab", 3), "ababab");
  EXPECT_EQ(DupeString("ab", -2), "");

  // With the second argument true, dots are allowed only between identifier parts, so leading,
  // trailing and doubled dots fail; letters beyond ASCII, as in café, are accepted.
  const std::tuple<const char*, bool, bool> idents[] = {
      {"abc", false, true},  {"_a1", false, true},  {"1a", false, false},  {"", false, false},
      {"a b", false, false}, {"a.b", false, false}, {"a.b", true, true},   {".a", true, false},
      {"a.", true, false},   {"a..b", true, false}, {"café", false, true}, {"a-b", false, false}};
  for (auto [ident, dots, want] : idents) EXPECT_EQ(IsValidIdent(Utf8(ident), dots), want) << ident << dots;

  // Returns the 1-based position of the last character from the set, the backslash at 4 here, or 0
  // when none occurs.
  EXPECT_EQ(LastDelimiter("/\\", "a/b\\c"), 4);
  EXPECT_EQ(LastDelimiter("x", "abc"), 0);
}

TEST(StringsTest, ContainsStartsEnds) {
  struct Row {
    bool Got, Want;
    int Line;
  };
  // Contains functions take the text first, while Starts and Ends take the substring first; an
  // empty substring is contained in any text, and SameFileName is expected to be case-sensitive.
  const Row rows[] = {
      {ContainsStr("Hello", "ell"), true, __LINE__},    {ContainsStr("Hello", "ELL"), false, __LINE__},
      {ContainsText("Hello", "ELL"), true, __LINE__},   {ContainsText("Hello", "x"), false, __LINE__},
      {ContainsText("Hello", ""), true, __LINE__},      {StartsStr("He", "Hello"), true, __LINE__},
      {StartsStr("he", "Hello"), false, __LINE__},      {StartsText("he", "Hello"), true, __LINE__},
      {EndsStr("lo", "Hello"), true, __LINE__},         {EndsStr("LO", "Hello"), false, __LINE__},
      {EndsText("LO", "Hello"), true, __LINE__},        {StartsText("Hello!", "Hello"), false, __LINE__},
      {SameFileName("a.txt", "A.txt"), false, __LINE__}, {SameFileName("a.txt", "a.txt"), true, __LINE__},
  };
  // The results are computed while the table is built; the recorded source line tells a failure
  // which row it came from.
  for (const Row& r : rows) EXPECT_EQ(r.Got, r.Want) << "line " << r.Line;
}
