/*
 * Exercises the TEncoding family through gtest. Parameterized tables pair an encoding factory with
 * text and bytes, and each test runs GetBytes and GetString against them. The factories are plain
 * function pointers, so each case fetches its encoding at run time. Several tests compare the
 * returned pointers directly, so they expect the factories, GetEncoding and GetEncodingByName to
 * return one shared instance per encoding. Other tests pin down replacement of unmappable or
 * malformed input, preamble detection, Convert with null arguments, and the range checks of
 * GetString.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/rtl/Encoding.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/rtl/RtlTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using rtltest::Bytes;

// Builds a QString from raw UTF-16 code units one QChar at a time, so tests can place lone
// surrogates and other exact code units without going through a UTF-8 decode.
QString Chars(std::initializer_list<char16_t> units) {
  QString result;
  for (char16_t u : units) result.append(QChar(u));
  return result;
}

// "é€Œ" followed by U+1F600 (grinning face) as a surrogate pair.
const QString kMixed = QString::fromUtf8("A é€Œ \xF0\x9F\x98\x80");

// One row of the round-trip table. The text must encode to the bytes and the bytes must decode
// back to the text, so each row has to be lossless in both directions. The name becomes the gtest
// case suffix, so it must be a valid identifier and unique within the suite.
struct RoundTripCase {
  const char* name;
  TEncoding* (*encoding)();
  QString text;
  TBytes bytes;
};

class EncodingRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

// Checks both directions separately, so a failure shows whether encoding or decoding broke.
TEST_P(EncodingRoundTripTest, EncodesAndDecodes) {
  const RoundTripCase& c = GetParam();
  TEncoding* encoding = c.encoding();
  EXPECT_EQ(encoding->GetBytes(c.text), c.bytes);
  EXPECT_EQ(encoding->GetString(c.bytes), c.text);
}

// ANSI rows expect single-byte behaviour where 0x80–0x9F map to typographic characters, except
// five slots (0x81, 0x8D, 0x8F, 0x90, 0x9D) that AnsiGaps shows map to the same-valued code units.
// In Utf8Limits, 0xDBFF followed by 0xDFFF is one surrogate pair, which becomes the four-byte
// sequence F4 8F BF BF. Utf16KeepsLoneSurrogates shows that UTF-16 copies unpaired surrogates
// unchanged, unlike UTF-8 in the replacement table.
INSTANTIATE_TEST_SUITE_P(
    Table, EncodingRoundTripTest,
    ::testing::Values(
        RoundTripCase{"AnsiLatin", &TEncoding::ANSI, QString::fromUtf8("café ÿ"),
                      Bytes({'c', 'a', 'f', 0xE9, ' ', 0xFF})},
        RoundTripCase{"AnsiWindowsRange", &TEncoding::ANSI, QString::fromUtf8("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ"),
                      Bytes({0x80, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B,
                             0x8C, 0x8E, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99,
                             0x9A, 0x9B, 0x9C, 0x9E, 0x9F})},
        RoundTripCase{"AnsiGaps", &TEncoding::ANSI, Chars({0x81, 0x8D, 0x8F, 0x90, 0x9D}),
                      Bytes({0x81, 0x8D, 0x8F, 0x90, 0x9D})},
        RoundTripCase{"AnsiControls", &TEncoding::ANSI, Chars({0x00, 0x09, 0x7F, 0xA0}),
                      Bytes({0x00, 0x09, 0x7F, 0xA0})},
        RoundTripCase{"Ascii", &TEncoding::ASCII, QStringLiteral("Plain text ~\t\r\n"),
                      TBytes("Plain text ~\t\r\n")},
        RoundTripCase{"Utf8", &TEncoding::UTF8, kMixed,
                      Bytes({'A', ' ', 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xC5, 0x92, ' ', 0xF0, 0x9F,
                             0x98, 0x80})},
        RoundTripCase{"Utf8Limits", &TEncoding::UTF8, Chars({0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0xDBFF, 0xDFFF}),
                      Bytes({0x7F, 0xC2, 0x80, 0xDF, 0xBF, 0xE0, 0xA0, 0x80, 0xEF, 0xBF, 0xBF,
                             0xF4, 0x8F, 0xBF, 0xBF})},
        RoundTripCase{"Utf16LE", &TEncoding::Unicode, kMixed,
                      Bytes({'A', 0, ' ', 0, 0xE9, 0, 0xAC, 0x20, 0x52, 0x01, ' ', 0, 0x3D, 0xD8,
                             0x00, 0xDE})},
        RoundTripCase{"Utf16BE", &TEncoding::BigEndianUnicode, kMixed,
                      Bytes({0, 'A', 0, ' ', 0, 0xE9, 0x20, 0xAC, 0x01, 0x52, 0, ' ', 0xD8, 0x3D,
                             0xDE, 0x00})},
        RoundTripCase{"Utf16KeepsLoneSurrogates", &TEncoding::Unicode, Chars({0xD800, 'x', 0xDC00}),
                      Bytes({0x00, 0xD8, 'x', 0, 0x00, 0xDC})},
        RoundTripCase{"Empty", &TEncoding::UTF8, QString(), TBytes()}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

// Row for one-way tests. The text holds characters the encoding cannot represent, and expected is
// what GetBytes writes in their place.
struct ReplacementCase {
  const char* name;
  TEncoding* (*encoding)();
  QString text;
  TBytes expected;
};

class EncodingReplacementTest : public ::testing::TestWithParam<ReplacementCase> {};

// Only GetBytes is checked, because the substitutes cannot decode back to the original text.
TEST_P(EncodingReplacementTest, UnmappableCharactersBecomeQuestionMarks) {
  const ReplacementCase& c = GetParam();
  EXPECT_EQ(c.encoding()->GetBytes(c.text), c.expected);
}

// In AnsiSurrogatePairIsOneChar, U+1F600 collapses to a single '?' rather than one per surrogate,
// while each lone surrogate still costs one. U+0080 and U+009F have no ANSI byte because bytes
// 0x80 and 0x9F already decode to € and Ÿ. UTF-8 writes U+FFFD (EF BF BD) instead of '?' for
// unpaired surrogates, including a high surrogate cut off at the end.
INSTANTIATE_TEST_SUITE_P(
    Table, EncodingReplacementTest,
    ::testing::Values(
        ReplacementCase{"AnsiCyrillicAndCjk", &TEncoding::ANSI, QString::fromUtf8("aЖ中b"), TBytes("a??b")},
        ReplacementCase{"AnsiSurrogatePairIsOneChar", &TEncoding::ANSI, kMixed,
                        Bytes({'A', ' ', 0xE9, 0x80, 0x8C, ' ', '?'})},
        ReplacementCase{"AnsiLoneSurrogates", &TEncoding::ANSI, Chars({0xDC00, 0xD800}), TBytes("??")},
        ReplacementCase{"AnsiUndefinedC1", &TEncoding::ANSI, Chars({0x80, 0x9F}), TBytes("??")},
        ReplacementCase{"AsciiAccentsAndEuro", &TEncoding::ASCII, kMixed, TBytes("A ??? ?")},
        ReplacementCase{"AsciiLatin1Range", &TEncoding::ASCII, Chars({0x80, 0xFF}), TBytes("??")},
        ReplacementCase{"Utf8LoneSurrogates", &TEncoding::UTF8, Chars({'a', 0xDC00, 0xD800, 'b'}),
                        TBytes("a\xEF\xBF\xBD\xEF\xBF\xBD" "b")},
        ReplacementCase{"Utf8HighSurrogateAtEnd", &TEncoding::UTF8, Chars({'a', 0xD83D}),
                        TBytes("a\xEF\xBF\xBD")}),
    [](const ::testing::TestParamInfo<ReplacementCase>& info) { return std::string(info.param.name); });

// ASCII decoding turns every byte above 0x7F into '?' rather than U+FFFD, matching what its
// encoder writes.
TEST(EncodingTest, AsciiDecodesHighBytesAsQuestionMarks) {
  EXPECT_EQ(TEncoding::ASCII()->GetString(Bytes({'a', 0x80, 0xE9, 0xFF, 'b'})), "a???b");
}

// Decodes all 256 byte values at once. The test expects one character per byte, none of them
// U+FFFD, and an exact round trip, so no two bytes may decode to the same character.
TEST(EncodingTest, AnsiTableCoversEveryByte) {
  TBytes all;
  // The cast keeps the low eight bits, so 128..255 are stored as bytes 0x80..0xFF.
  for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
  const QString text = TEncoding::ANSI()->GetString(all);
  // ASSERT stops here on a length mismatch, since the checks below would only repeat the failure.
  ASSERT_EQ(text.size(), 256);
  EXPECT_FALSE(text.contains(QChar(0xFFFD)));
  EXPECT_EQ(TEncoding::ANSI()->GetBytes(text), all);
}

// Malformed UTF-8 input and the exact QString that GetString must produce for it. These rows are
// decode-only.
struct InvalidUtf8Case {
  const char* name;
  TBytes bytes;
  QString expected;
};

class Utf8InvalidTest : public ::testing::TestWithParam<InvalidUtf8Case> {};

TEST_P(Utf8InvalidTest, InvalidSequencesDecodeToReplacementCharacters) {
  EXPECT_EQ(TEncoding::UTF8()->GetString(GetParam().bytes), GetParam().expected);
}

// A lead byte that can never start a sequence (0xC0, 0xF5 and above) is replaced alone, as is one
// whose second byte is out of range (0xE0 0x80, 0xED 0xA0, 0xF4 0x90). The bytes after it then
// count as stray continuations, one U+FFFD each. A valid but incomplete prefix, such as 0xE2 0x82
// at the end or 0xF0 0x9F 0x98 before 'x', becomes a single U+FFFD, and decoding resumes at the
// interrupting byte.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8InvalidTest,
    ::testing::Values(
        InvalidUtf8Case{"StrayContinuation", Bytes({'a', 0x80, 'b'}), Chars({'a', 0xFFFD, 'b'})},
        InvalidUtf8Case{"TwoStrayContinuations", Bytes({0xBF, 0x80}), Chars({0xFFFD, 0xFFFD})},
        InvalidUtf8Case{"OverlongTwoBytes", Bytes({0xC0, 0xAF}), Chars({0xFFFD, 0xFFFD})},
        InvalidUtf8Case{"OverlongThreeBytes", Bytes({0xE0, 0x80, 0xAF}), Chars({0xFFFD, 0xFFFD, 0xFFFD})},
        InvalidUtf8Case{"EncodedSurrogate", Bytes({0xED, 0xA0, 0x80}), Chars({0xFFFD, 0xFFFD, 0xFFFD})},
        InvalidUtf8Case{"AboveMaximum", Bytes({0xF4, 0x90, 0x80, 0x80}),
                        Chars({0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD})},
        InvalidUtf8Case{"InvalidLeadBytes", Bytes({0xF5, 0xFE, 0xFF}), Chars({0xFFFD, 0xFFFD, 0xFFFD})},
        InvalidUtf8Case{"TruncatedAtEnd", Bytes({'a', 0xE2, 0x82}), Chars({'a', 0xFFFD})},
        InvalidUtf8Case{"TruncatedBeforeAscii", Bytes({0xF0, 0x9F, 0x98, 'x'}), Chars({0xFFFD, 'x'})},
        InvalidUtf8Case{"TruncatedBeforeLead", Bytes({0xC3, 0xC3, 0xA9}), Chars({0xFFFD, 0xE9})}),
    [](const ::testing::TestParamInfo<InvalidUtf8Case>& info) { return std::string(info.param.name); });

// UTF-16 decoding reads whole two-byte units and drops a final odd byte instead of replacing it,
// so a lone byte decodes to an empty string.
TEST(EncodingTest, OddTrailingByteOfUtf16IsDropped) {
  EXPECT_EQ(TEncoding::Unicode()->GetString(Bytes({'h', 0, 'i', 0, 'x'})), "hi");
  EXPECT_EQ(TEncoding::BigEndianUnicode()->GetString(Bytes({0, 'h', 0, 'i', 0})), "hi");
  EXPECT_EQ(TEncoding::Unicode()->GetString(Bytes({'x'})), "");
}

// For each standard encoding, checks its preamble, code page and single-byte flag. It also checks
// that lookup by code page and by the encoding's own EncodingName returns the same instance.
TEST(EncodingTest, PreamblesAndProperties) {
  struct Row {
    TEncoding* encoding;
    TBytes preamble;
    int codePage;
    bool singleByte;
  };
  const Row rows[] = {
      {TEncoding::ANSI(), TBytes(), 1252, true},
      {TEncoding::ASCII(), TBytes(), 20127, true},
      {TEncoding::UTF8(), Bytes({0xEF, 0xBB, 0xBF}), 65001, false},
      {TEncoding::Unicode(), Bytes({0xFF, 0xFE}), 1200, false},
      {TEncoding::BigEndianUnicode(), Bytes({0xFE, 0xFF}), 1201, false},
  };
  for (const Row& row : rows) {
    // Labels failures with the code page, since these rows have no name field.
    SCOPED_TRACE(row.codePage);
    EXPECT_EQ(row.encoding->GetPreamble(), row.preamble);
    EXPECT_EQ(row.encoding->CodePage(), row.codePage);
    EXPECT_EQ(row.encoding->IsSingleByte(), row.singleByte);
    EXPECT_EQ(TEncoding::GetEncoding(row.codePage), row.encoding);
    EXPECT_EQ(TEncoding::GetEncodingByName(row.encoding->EncodingName()), row.encoding);
    EXPECT_TRUE(TEncoding::IsStandardEncoding(row.encoding));
  }
  // Default() must be the ANSI instance. Unknown code pages, zero and a null encoding are rejected
  // rather than mapped to a fallback.
  EXPECT_EQ(TEncoding::Default(), TEncoding::ANSI());
  EXPECT_EQ(TEncoding::GetEncoding(437), nullptr);
  EXPECT_EQ(TEncoding::GetEncoding(0), nullptr);
  EXPECT_FALSE(TEncoding::IsStandardEncoding(nullptr));
}

// Name lookup ignores case and surrounding spaces and accepts aliases. It rejects unknown names,
// the empty string and names with trailing characters such as utf-8x. ISO-8859-1 and latin1
// resolve to the ANSI instance, and plain utf-16 means little-endian.
TEST(EncodingTest, GetEncodingByName) {
  const std::pair<const char*, TEncoding*> rows[] = {
      {"utf-8", TEncoding::UTF8()},
      {"UTF-8", TEncoding::UTF8()},
      {"utf8", TEncoding::UTF8()},
      {" utf-8 ", TEncoding::UTF8()},
      {"windows-1252", TEncoding::ANSI()},
      {"Windows-1252", TEncoding::ANSI()},
      {"cp1252", TEncoding::ANSI()},
      {"ISO-8859-1", TEncoding::ANSI()},
      {"latin1", TEncoding::ANSI()},
      {"us-ascii", TEncoding::ASCII()},
      {"ASCII", TEncoding::ASCII()},
      {"utf-16", TEncoding::Unicode()},
      {"UTF-16LE", TEncoding::Unicode()},
      {"utf-16be", TEncoding::BigEndianUnicode()},
      {"", nullptr},
      {"utf-32", nullptr},
      {"iso-8859-15", nullptr},
      {"utf-8x", nullptr},
  };
  // The name is streamed into the failure message because this loop has no SCOPED_TRACE.
  for (const auto& [name, expected] : rows)
    EXPECT_EQ(TEncoding::GetEncodingByName(QString::fromLatin1(name)), expected) << name;
}

// Because latin1 names map to the ANSI instance, bytes 0x80 and 0x9C decode to € and œ, not to C1
// controls.
TEST(EncodingTest, Latin1NameDecodesWindowsCharacters) {
  EXPECT_EQ(TEncoding::GetEncodingByName("iso-8859-1")->GetString(Bytes({0x80, 0x9C})),
            QString::fromUtf8("€œ"));
}

// GetBufferEncoding takes the encoding by reference. When it is null, the function picks the
// encoding from the preamble, or else from defaultEncoding, or else ANSI. It writes that choice
// back and returns the preamble length to skip. A given encoding is always kept, and the result is
// its own preamble's length only if the buffer starts with it, otherwise 0.
TEST(EncodingTest, GetBufferEncodingDetectsPreambles) {
  struct Row {
    const char* name;
    TBytes buffer;
    TEncoding* given;
    TEncoding* defaultEncoding;
    TEncoding* expectedEncoding;
    int expectedLength;
  };
  TEncoding* const utf8 = TEncoding::UTF8();
  TEncoding* const le = TEncoding::Unicode();
  TEncoding* const be = TEncoding::BigEndianUnicode();
  TEncoding* const ansi = TEncoding::ANSI();
  // A partial preamble is ignored, so two of the three UTF-8 BOM bytes give the default with
  // length 0. A buffer holding only a BOM still reports the full length.
  const Row rows[] = {
      {"Utf8Bom", Bytes({0xEF, 0xBB, 0xBF, 'a'}), nullptr, nullptr, utf8, 3},
      {"Utf8BomOnly", Bytes({0xEF, 0xBB, 0xBF}), nullptr, nullptr, utf8, 3},
      {"Utf16LEBom", Bytes({0xFF, 0xFE, 'a', 0}), nullptr, nullptr, le, 2},
      {"Utf16BEBom", Bytes({0xFE, 0xFF, 0, 'a'}), nullptr, nullptr, be, 2},
      {"PartialUtf8Bom", Bytes({0xEF, 0xBB}), nullptr, nullptr, ansi, 0},
      {"NoBomGivesDefault", TBytes("abc"), nullptr, nullptr, ansi, 0},
      {"NoBomGivesDefaultEncoding", TBytes("abc"), nullptr, utf8, utf8, 0},
      {"EmptyBuffer", TBytes(), nullptr, be, be, 0},
      {"BomWinsOverDefault", Bytes({0xFF, 0xFE}), nullptr, utf8, le, 2},
      {"GivenMatchesBom", Bytes({0xEF, 0xBB, 0xBF, 'a'}), utf8, nullptr, utf8, 3},
      {"GivenWithoutBom", TBytes("abc"), utf8, nullptr, utf8, 0},
      {"GivenOtherBomIsKept", Bytes({0xFF, 0xFE, 'a', 0}), utf8, nullptr, utf8, 0},
      {"GivenAnsiHasNoPreamble", Bytes({0xEF, 0xBB, 0xBF}), ansi, nullptr, ansi, 0},
      {"GivenBigEndian", Bytes({0xFE, 0xFF, 0, 'a'}), be, le, be, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Copied into a local because the call overwrites it, which leaves the row unchanged for the
    // comparison below.
    TEncoding* encoding = row.given;
    EXPECT_EQ(TEncoding::GetBufferEncoding(row.buffer, encoding, row.defaultEncoding),
              row.expectedLength);
    EXPECT_EQ(encoding, row.expectedEncoding);
  }
}

// Convert decodes with the source encoding and re-encodes with the target. The ANSI result
// therefore matches the replacement table: é, € and Œ become single bytes, and U+1F600 becomes one
// '?'.
TEST(EncodingTest, ConvertBetweenEncodings) {
  const TBytes utf8 = TEncoding::UTF8()->GetBytes(kMixed);
  EXPECT_EQ(TEncoding::Convert(TEncoding::UTF8(), TEncoding::ANSI(), utf8),
            Bytes({'A', ' ', 0xE9, 0x80, 0x8C, ' ', '?'}));
  EXPECT_EQ(TEncoding::Convert(TEncoding::UTF8(), TEncoding::BigEndianUnicode(), utf8),
            TEncoding::BigEndianUnicode()->GetBytes(kMixed));
  EXPECT_EQ(TEncoding::Convert(TEncoding::Unicode(), TEncoding::UTF8(),
                               TEncoding::Unicode()->GetBytes(kMixed)),
            utf8);
  // A null encoding stands for the default (ANSI) one.
  EXPECT_EQ(TEncoding::Convert(nullptr, TEncoding::UTF8(), Bytes({0x80})), TBytes("\xE2\x82\xAC"));
  // The reverse direction: the three UTF-8 bytes for € become the single ANSI byte 0x80.
  EXPECT_EQ(TEncoding::Convert(TEncoding::UTF8(), nullptr, TBytes("\xE2\x82\xAC")), Bytes({0x80}));
}

// GetString(bytes, index, count) decodes count bytes starting at index, and an empty range at the
// very end (11, 0) is allowed. For UTF-16 the offsets are in bytes, so (2, 4) covers the second
// and third units.
TEST(EncodingTest, GetStringOfARange) {
  const TBytes bytes("hello world");
  EXPECT_EQ(TEncoding::ANSI()->GetString(bytes, 6, 5), "world");
  EXPECT_EQ(TEncoding::ANSI()->GetString(bytes, 0, 0), "");
  EXPECT_EQ(TEncoding::ANSI()->GetString(bytes, 11, 0), "");
  EXPECT_EQ(TEncoding::Unicode()->GetString(Bytes({'a', 0, 'b', 0, 'c', 0}), 2, 4), "bc");

  // Every pair is out of range for the 11-byte buffer: a negative index or count, a count past the
  // end, an index of 12, a range ending at 12, and {1, INT_MAX}, whose end would exceed INT_MAX.
  const std::pair<int, int> invalid[] = {{-1, 1}, {0, -1}, {0, 12}, {12, 0}, {6, 6}, {1, INT_MAX}};
  for (const auto& [index, count] : invalid) {
    SCOPED_TRACE(testing::Message() << index << "," << count);
    // A try/catch is used instead of EXPECT_THROW so the message text can also be checked.
    // ADD_FAILURE records a failure when no exception is thrown.
    try {
      TEncoding::UTF8()->GetString(bytes, index, count);
      ADD_FAILURE() << "no exception";
    } catch (const EEncodingError& e) {
      EXPECT_EQ(e.Message(), "Invalid source array");
    }
  }
}

}  // namespace
