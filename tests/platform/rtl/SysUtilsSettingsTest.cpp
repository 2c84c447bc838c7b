// TFormatSettings built from Qt locales, and the pinned global.

#include <gtest/gtest.h>

#include "platform/rtl/SysUtils.h"
#include "tests/platform/rtl/RtlTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// The fields that differ between locales, flattened for one comparison.
struct SettingsView {
  QChar Decimal, Thousand;
  QString Currency;
  int CurrencyFormat, NegCurrFormat, CurrencyDecimals;
  QChar DateSep, TimeSep;
  QString ShortDate, LongDate, ShortTime, LongTime, Am, Pm;
  // Only one month and one day name are sampled (see ViewOf), so these four fields stand in for
  // the whole name tables.
  QString March, ShortMarch, Sunday, ShortSunday;
  QChar List;

  // Defaulted member-wise equality lets one EXPECT_EQ compare all nineteen fields; the field order
  // must match the brace order in ViewOf and in the test rows, because both fill the struct
  // positionally.
  bool operator==(const SettingsView&) const = default;
};

// Index 2 of the zero-based month arrays is March and index 0 of the day arrays is Sunday;
// reordering SettingsView would silently shift every value after the change.
SettingsView ViewOf(const TFormatSettings& fs) {
  return {fs.DecimalSeparator, fs.ThousandSeparator, fs.CurrencyString,   fs.CurrencyFormat,
          fs.NegCurrFormat,    fs.CurrencyDecimals,  fs.DateSeparator,    fs.TimeSeparator,
          fs.ShortDateFormat,  fs.LongDateFormat,    fs.ShortTimeFormat,  fs.LongTimeFormat,
          fs.TimeAMString,     fs.TimePMString,      fs.LongMonthNames[2], fs.ShortMonthNames[2],
          fs.LongDayNames[0],  fs.ShortDayNames[0],  fs.ListSeparator};
}

// gtest finds this overload by argument-dependent lookup in the same anonymous namespace and
// prints both sides of a failed EXPECT_EQ as the fields joined by '|'.
void PrintTo(const SettingsView& v, std::ostream* os) {
  *os << QStringList{v.Decimal, v.Thousand, v.Currency, QString::number(v.CurrencyFormat),
                     QString::number(v.NegCurrFormat), QString::number(v.CurrencyDecimals), v.DateSep,
                     v.TimeSep, v.ShortDate, v.LongDate, v.ShortTime, v.LongTime, v.Am, v.Pm, v.March,
                     v.ShortMarch, v.Sunday, v.ShortSunday, v.List}
             .join(u'|')
             .toStdString();
}

using rtltest::Utf8;

}  // namespace

TEST(FormatSettingsTest, LocalesGiveTheirSeparatorsPatternsAndNames) {
  struct Row {
    const char* Locale;
    SettingsView Want;
  };
  // The fr-FR thousand separator is given as a code point because it is not an ASCII character.
  const Row rows[] = {
      {"en-US",
       {u'.', u',', "$", 0, 0, 2, u'/', u':', "M/d/yyyy", "dddd, MMMM d, yyyy", "h:mm AMPM", "h:mm:ss AMPM", "AM", "PM",
        "March", "Mar", "Sunday", "Sun", u','}},
      {"de-DE",
       {u',', u'.', Utf8("€"), 3, 8, 2, u'.', u':', "dd.MM.yyyy", "dddd, d. MMMM yyyy", "hh:mm", "hh:mm:ss", "AM", "PM",
        Utf8("März"), Utf8("März"), "Sonntag", "So.", u';'}},
      {"fr-FR",
       {u',', QChar(0x202F), Utf8("€"), 3, 15, 2, u'/', u':', "dd/MM/yyyy", "dddd d MMMM yyyy", "hh:mm", "hh:mm:ss",
        "AM", "PM", "mars", "mars", "dimanche", "dim.", u';'}},
  };
  for (const Row& r : rows) {
    // Names the locale in any failure raised inside this iteration.
    SCOPED_TRACE(r.Locale);
    EXPECT_EQ(ViewOf(TFormatSettings::Create(r.Locale)), r.Want);
  }
}

TEST(FormatSettingsTest, InvariantAndUnknownLocales) {
  // The locale-neutral settings; an unknown tag such as xx-YY and the C locale are both expected
  // to fall back to exactly these.
  const SettingsView invariant = {u'.', u',', QString(QChar(0x00A4)), 0, 0, 2, u'/', u':', "MM/dd/yyyy",
                                  "dddd, dd MMMM yyyy", "HH:mm", "HH:mm:ss", "AM", "PM", "March", "Mar",
                                  "Sunday", "Sun", u','};
  EXPECT_EQ(ViewOf(TFormatSettings::Invariant()), invariant);
  EXPECT_EQ(ViewOf(TFormatSettings::Create("xx-YY")), invariant);
  EXPECT_EQ(ViewOf(TFormatSettings::Create("C")), invariant);
  EXPECT_EQ(TFormatSettings::Invariant().TwoDigitYearCenturyWindow, 50);
  // An empty name must behave like the no-argument Create, whatever the process locale is.
  EXPECT_EQ(ViewOf(TFormatSettings::Create("")), ViewOf(TFormatSettings::Create()));
}

TEST(FormatSettingsTest, TheTestMainPinsEnglishUnitedStates) {
  // Depends on the test program's main having pinned the global FormatSettings to en-US before any
  // test runs.
  EXPECT_EQ(ViewOf(FormatSettings), ViewOf(TFormatSettings::Create("en-US")));
  EXPECT_EQ(FormatSettings.LongMonthNames[11], "December");
  EXPECT_EQ(FormatSettings.ShortDayNames[6], "Sat");
}
