// Integer, float and boolean conversions and the rounding routines.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/rtl/SysUtils.h"
#include "tests/platform/rtl/RtlTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using rtltest::De;

using testsupport::ErrorOf;

}  // namespace

// IntToStr has overloads for several integer widths, covering both ends of Int64 and UInt64.
TEST(IntToStrTest, DecimalAndHexadecimal) {
  EXPECT_EQ(IntToStr(-42), "-42");
  EXPECT_EQ(IntToStr(4000000000u), "4000000000");
  EXPECT_EQ(IntToStr(std::numeric_limits<Int64>::min()), "-9223372036854775808");
  EXPECT_EQ(IntToStr(std::numeric_limits<UInt64>::max()), "18446744073709551615");
  EXPECT_EQ(IntToStr(short(-7)), "-7");
  // IntToHex pads to at least the given digits and never cuts: 255 with 1 digit gives "FF". A
  // negative value is shown in two's complement at its argument's width, so -1 gives 8 digits as
  // an int, 4 as a short and 16 as an Int64.
  const std::pair<QString, const char*> hex[] = {
      {IntToHex(255, 4), "00FF"},          {IntToHex(255, 1), "FF"},
      {IntToHex(0, 0), "0"},               {IntToHex(-1, 2), "FFFFFFFF"},
      {IntToHex(Int64(-1), 4), "FFFFFFFFFFFFFFFF"}, {IntToHex(short(-1), 2), "FFFF"},
      {IntToHex(0xABCDu, 8), "0000ABCD"},  {IntToHex(UInt64(1) << 63, 1), "8000000000000000"},
  };
  for (const auto& [got, want] : hex) EXPECT_EQ(got, want);
}

TEST(StrToIntTest, AcceptsDecimalAndHexadecimal) {
  // Leading spaces, a sign, leading zeros and a "$" or "0x" prefix in either case are accepted.
  // Hexadecimal wraps into 32 bits, so "$FFFFFFFF" gives -1 and "$80000000" gives INT32_MIN. Each
  // row checks that the three entry points agree.
  const std::pair<const char*, int> rows[] = {
      {"42", 42},          {"-42", -42},        {"+7", 7},           {"  12", 12},
      {"007", 7},          {"$FF", 255},        {"$ff", 255},        {"0xff", 255},
      {"0XFF", 255},       {"-$10", -16},       {"$FFFFFFFF", -1},   {"$80000000", INT32_MIN},
      {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN},
  };
  for (auto [text, want] : rows) {
    SCOPED_TRACE(text);
    int got = 0;
    EXPECT_TRUE(TryStrToInt(text, got));
    EXPECT_EQ(got, want);
    EXPECT_EQ(StrToInt(text), want);
    EXPECT_EQ(StrToIntDef(text, -99), want);
  }
}

TEST(StrToIntTest, RejectsEverythingElse) {
  // Trailing or inner spaces, fractions, exponents, out-of-range decimals, bare prefixes, hex
  // wider than 32 bits, a sign after a prefix or another sign, and non-ASCII digits are all
  // rejected.
  for (const char* text : {"", " ", "12 ", "1 2", "1.5", "abc", "2147483648", "-2147483649", "$", "0x", "-",
                           "$1FFFFFFFF", "1e3", "+-1", "- 1", "0x-1", "\xD9\xA1\xD9\xA2", "x10"}) {
    SCOPED_TRACE(text);
    const QString s = QString::fromUtf8(text);
    // A failed TryStrToInt leaves its output untouched, so 5 must survive.
    int got = 5;
    EXPECT_FALSE(TryStrToInt(s, got));
    EXPECT_EQ(got, 5);
    EXPECT_EQ(StrToIntDef(s, -99), -99);
    EXPECT_EQ(ErrorOf<EConvertError>([&] { StrToInt(s); }), QString("'%1' is not a valid integer value").arg(s));
  }
}

TEST(StrToIntTest, Int64Range) {
  // The same rules at 64 bits: 4294967296 fits, and a 64-bit all-ones hex value gives -1.
  const std::pair<const char*, Int64> rows[] = {
      {"9223372036854775807", std::numeric_limits<Int64>::max()},
      {"-9223372036854775808", std::numeric_limits<Int64>::min()},
      {"$FFFFFFFFFFFFFFFF", -1},
      {"4294967296", 4294967296LL},
      {" -0x10", -16},
  };
  for (auto [text, want] : rows) {
    SCOPED_TRACE(text);
    Int64 got = 0;
    EXPECT_TRUE(TryStrToInt64(text, got));
    EXPECT_EQ(got, want);
    EXPECT_EQ(StrToInt64(text), want);
  }
  for (const char* text : {"9223372036854775808", "-9223372036854775809", "$1FFFFFFFFFFFFFFFF", "1 "}) {
    SCOPED_TRACE(text);
    Int64 got = 3;
    EXPECT_FALSE(TryStrToInt64(text, got));
    EXPECT_EQ(got, 3);
    EXPECT_EQ(ErrorOf<EConvertError>([&] { StrToInt64(text); }),
              QString("'%1' is not a valid integer value").arg(text));
  }
}

TEST(StrToFloatTest, DotAndCommaLocales) {
  struct Row {
    const TFormatSettings* Fs;
    const char* Text;
    double Want;
  };
  // The decimal separator comes from the settings passed in, so the German settings read "1,5",
  // and a dot, or a dot used as a thousands separator, is refused. An underflow such as 1e-400 is
  // accepted as 0, while the overflow 1e400 is rejected.
  const Row rows[] = {
      {&FormatSettings, "1.5", 1.5},       {&FormatSettings, " -1.5e3 ", -1500},
      {&FormatSettings, "+.5", 0.5},       {&FormatSettings, "5.", 5},
      {&FormatSettings, "1E-2", 0.01},     {&FormatSettings, "0.1", 0.1},
      {&FormatSettings, "1e-400", 0},      {&FormatSettings, "1.7976931348623157e308", 1.7976931348623157e308},
      {&De(), "1,5", 1.5},                 {&De(), "-1,25e2", -125},
      {&De(), "  3  ", 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Text);
    Extended got = -1;
    EXPECT_TRUE(TryStrToFloat(r.Text, got, *r.Fs));
    EXPECT_EQ(got, r.Want);
    EXPECT_EQ(StrToFloat(r.Text, *r.Fs), r.Want);
    EXPECT_EQ(StrToFloatDef(r.Text, -7, *r.Fs), r.Want);
  }
  EXPECT_EQ(StrToFloat("2.25"), 2.25);  // the global settings
  // The Want field is unused here; only the rejection, the untouched output and the error text are
  // checked.
  const Row bad[] = {
      {&FormatSettings, "1,5", 0}, {&FormatSettings, "1,000", 0}, {&FormatSettings, ".", 0},
      {&FormatSettings, "", 0},    {&FormatSettings, "1e", 0},    {&FormatSettings, "1e+", 0},
      {&FormatSettings, "NaN", 0}, {&FormatSettings, "0x10", 0},  {&FormatSettings, "1e400", 0},
      {&FormatSettings, "1 5", 0}, {&FormatSettings, "--1", 0},   {&De(), "1.5", 0},
      {&De(), "1.000,5", 0},
  };
  for (const Row& r : bad) {
    SCOPED_TRACE(r.Text);
    Extended got = 9;
    EXPECT_FALSE(TryStrToFloat(r.Text, got, *r.Fs));
    EXPECT_EQ(got, 9);
    EXPECT_EQ(StrToFloatDef(r.Text, -7, *r.Fs), -7);
    EXPECT_EQ(ErrorOf<EConvertError>([&] { StrToFloat(r.Text, *r.Fs); }),
              QString("'%1' is not a valid floating point value").arg(r.Text));
  }
}

TEST(BoolTest, TextAndNumbers) {
  // Without the second argument, BoolToStr gives the numeric strings "-1" and "0"; with true it
  // gives the words.
  EXPECT_EQ(BoolToStr(true), "-1");
  EXPECT_EQ(BoolToStr(false), "0");
  EXPECT_EQ(BoolToStr(true, true), "True");
  EXPECT_EQ(BoolToStr(false, true), "False");
  // The words match without case. Any number is accepted: zero is false and any other value is
  // true, so "2.5" is true and "0.0" is false.
  const std::pair<const char*, bool> rows[] = {{"true", true}, {"FALSE", false}, {"True", true},
                                               {"0", false},   {"-1", true},     {"2.5", true},
                                               {"0.0", false}};
  for (auto [text, want] : rows) {
    SCOPED_TRACE(text);
    bool got = !want;
    EXPECT_TRUE(TryStrToBool(text, got));
    EXPECT_EQ(got, want);
    EXPECT_EQ(StrToBool(text), want);
  }
  for (const char* text : {"yes", "", "T", "truex"}) {
    SCOPED_TRACE(text);
    bool got = true;
    EXPECT_FALSE(TryStrToBool(text, got));
    EXPECT_EQ(ErrorOf<EConvertError>([&] { StrToBool(text); }), QString("'%1' is not a valid boolean value").arg(text));
  }
}

TEST(RoundTest, HalfToEvenAndTruncation) {
  // Round breaks exact halves toward the even integer, so 2.5 gives 2, 3.5 gives 4 and -2.5 gives
  // -2. 1e15 + 0.5 is exactly representable, so it rounds down to the even 1e15.
  const std::pair<double, Int64> rounds[] = {
      {2.5, 2},   {3.5, 4},   {-2.5, -2},          {-3.5, -4},          {0.5, 0},
      {-0.5, 0},  {1.5, 2},   {2.4999999, 2},      {2.5000001, 3},      {-2.6, -3},
      {1e15 + 0.5, 1000000000000000},              {9.2e18, 9200000000000000000LL},
  };
  for (auto [v, want] : rounds) EXPECT_EQ(Round(v), want) << v;
  // Trunc drops the fraction toward zero for either sign.
  const std::pair<double, Int64> truncs[] = {{2.9, 2}, {-2.9, -2}, {0.999, 0}, {-9.2e18, -9200000000000000000LL}};
  for (auto [v, want] : truncs) EXPECT_EQ(Trunc(v), want) << v;
  // Int and Frac keep the sign, so -2.5 splits into -2.0 and -0.5.
  EXPECT_EQ(Int(-2.5), -2.0);
  EXPECT_EQ(Frac(-2.5), -0.5);
  EXPECT_EQ(Frac(1.25), 0.25);
  // NaN, infinity and values outside the Int64 range raise EInvalidOp from both Round and Trunc.
  // 2^63 is one past the largest Int64, so it fails too.
  for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e19,
                   -1e19, 9223372036854775808.0}) {
    EXPECT_EQ(ErrorOf<EInvalidOp>([&] { Round(v); }), "Invalid floating point operation") << v;
    EXPECT_EQ(ErrorOf<EInvalidOp>([&] { Trunc(v); }), "Invalid floating point operation") << v;
  }
  // -2^63 is exactly Int64's minimum, so it converts.
  EXPECT_EQ(Round(-9223372036854775808.0), std::numeric_limits<Int64>::min());
}
