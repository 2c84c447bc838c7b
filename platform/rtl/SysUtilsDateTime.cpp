// TDateTime arithmetic, FormatDateTime and the date and time readers.

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <cmath>

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/SysUtilsPrivate.h"

namespace {

// TDateTime holds whole days in its integer part and the time of day as a fraction of this many
// milliseconds, so 0.5 is noon.
constexpr int64_t kMSecsPerDay = 86400000;
// Together with kMaxDay this bounds every conversion here: SplitDateTime and IncMonth reject
// values outside the open interval (kMinDay - 1, kMaxDay + 1).
constexpr int64_t kMinDay = -693593;   // 0001-01-01
constexpr int64_t kMaxDay = 2958465;   // 9999-12-31
// DaysFromCivil and CivilFromDays count days from 1970-01-01 internally, and adding or subtracting
// this constant moves that count to the TDateTime origin.
constexpr int64_t kUnixEpochDay = 25569;  // 1970-01-01

// Day numbers count from 1899-12-30 in the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // January and February count as months 13 and 14 of the previous year, so a leap day falls at
  // the end of the computed year; 2000-02-29 is worked as year 1999.
  y -= m <= 2;
  // Splits the year into 400-year cycles of 146097 days; subtracting 399 first makes the division
  // round down for negative years instead of toward zero.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day of year counted from March 1: m = 3 gives (0 + 2) / 5 = 0, and m = 1 gives (153 * 10 + 2)
  // / 5 = 306.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Traced for 1970-01-01: era 4, doe 135080, 4 * 146097 + 135080 - 719468 = 0, so the result is
  // kUnixEpochDay, 25569.
  return era * 146097 + doe - 719468 + kUnixEpochDay;
}

// The inverse of DaysFromCivil: it recovers the 400-year cycle, the year within it, then a
// March-based month and day, so a round trip returns the same date.
void CivilFromDays(int64_t days, int& year, int& month, int& day) {
  const int64_t z = days - kUnixEpochDay + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The correction terms remove the leap days before dividing by 365, so the last day of a cycle
  // (doe 146096) still maps to year 399 and not 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // Month indexes 10 and 11 (January and February) belong to the next calendar year, which undoes
  // the shift made in DaysFromCivil.
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// month must be 1 to 12 because it indexes kDays directly; every caller checks or computes it in
// that range first.
int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// A TDateTime as a whole day number and the milliseconds of its time, the
// time rounded to the millisecond (a time that rounds to 24:00 moves on to
// the next day). False for values outside the calendar.
bool SplitDateTime(TDateTime value, int64_t& days, int64_t& msecs) {
  // Written as a negated comparison so that NaN also fails the test.
  if (!(value > kMinDay - 1.0 && value < kMaxDay + 1.0)) return false;
  const double whole = std::trunc(value);
  days = static_cast<int64_t>(whole);
  // The fraction is taken by magnitude because negative values store their time subtracted: -1.25
  // gives day -1 and 21600000 ms, which is 06:00.
  msecs = std::llround(std::fabs(value - whole) * kMSecsPerDay);
  // Rounding a fraction such as 0.9999999999 gives a full 86400000 ms, which becomes midnight of
  // the following day.
  if (msecs >= kMSecsPerDay) {
    msecs -= kMSecsPerDay;
    ++days;
  }
  // The roll-over can push day kMaxDay past the limit, so the range is checked again on the final
  // day number.
  return days >= kMinDay && days <= kMaxDay;
}

// Before the origin the time is subtracted so that the fraction's magnitude is still the time of
// day: date -1 with time 0.25 gives -1.25.
TDateTime ComposeDateTime(TDateTime date, TDateTime time) { return date < 0 ? date - time : date + time; }

// Every field stays zero when PartsOf gets a value outside the calendar.
struct TParts {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, MSec = 0, DayOfWeek = 0;
};

// Adding 7 keeps the negative remainders of C++ % in range; day 0 (1899-12-30, a Saturday) gives 7
// and 1970-01-01 gives 5, so 1 is Sunday.
int DayOfWeekOf(int64_t days) { return static_cast<int>(((days % 7) + 7 + 6) % 7) + 1; }

// Out-of-range values give all-zero parts, so the decoders below then report year, month and day
// as 0.
TParts PartsOf(TDateTime value) {
  TParts p;
  int64_t days, msecs;
  if (!SplitDateTime(value, days, msecs)) return p;
  CivilFromDays(days, p.Year, p.Month, p.Day);
  p.Hour = static_cast<int>(msecs / 3600000);
  p.Minute = static_cast<int>(msecs / 60000 % 60);
  p.Second = static_cast<int>(msecs / 1000 % 60);
  p.MSec = static_cast<int>(msecs % 1000);
  p.DayOfWeek = DayOfWeekOf(days);
  return p;
}

}  // namespace

// ---------------------------------------------------------------------------
// Encoding and decoding

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

bool TryEncodeDate(int year, int month, int day, TDateTime& date) {
  // The month is checked before DaysInMonth runs, because that function indexes its table by
  // month.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return false;
  date = static_cast<TDateTime>(DaysFromCivil(year, month, day));
  return true;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time) {
  if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999)
    return false;
  // 12:00:00.000 gives 43200000 / 86400000 = 0.5; the largest input, 86399999 ms, still fits in
  // int before the division.
  time = static_cast<TDateTime>(((hour * 60 + min) * 60 + sec) * 1000 + msec) / kMSecsPerDay;
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime d;
  if (!TryEncodeDate(year, month, day, d)) throw EConvertError(QString::fromLatin1(RtlConsts::SDateEncodeError));
  return d;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  TDateTime t;
  if (!TryEncodeTime(hour, min, sec, msec, t)) throw EConvertError(QString::fromLatin1(RtlConsts::STimeEncodeError));
  return t;
}

// For dates before the origin the time is subtracted, as ComposeDateTime does everywhere in this
// file.
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec) {
  return ComposeDateTime(EncodeDate(year, month, day), EncodeTime(hour, min, sec, msec));
}

// Because the time is rounded to the millisecond, a value a hair before midnight decodes as the
// following date.
void DecodeDate(TDateTime date, Word& year, Word& month, Word& day) {
  const TParts p = PartsOf(date);
  year = static_cast<Word>(p.Year);
  month = static_cast<Word>(p.Month);
  day = static_cast<Word>(p.Day);
}

// Only the fractional part matters here, but the whole value must still lie in the calendar range
// or every field comes back 0.
void DecodeTime(TDateTime time, Word& hour, Word& min, Word& sec, Word& msec) {
  const TParts p = PartsOf(time);
  hour = static_cast<Word>(p.Hour);
  min = static_cast<Word>(p.Minute);
  sec = static_cast<Word>(p.Second);
  msec = static_cast<Word>(p.MSec);
}

// Takes the local wall-clock time; Date and Time below split this one reading into its day and
// fraction parts.
TDateTime Now() { return QDateTimeToDateTime(QDateTime::currentDateTime()); }
TDateTime Date() { return std::trunc(Now()); }
TDateTime Time() { const TDateTime n = Now(); return n - std::trunc(n); }

int DayOfWeek(TDateTime date) { return PartsOf(date).DayOfWeek; }

// The day is clamped to the length of the target month, so January 31 plus one month gives
// February 28 or 29, and the time of day is kept.
TDateTime IncMonth(TDateTime date, int numberOfMonths) {
  if (!(date > kMinDay - 1.0 && date < kMaxDay + 1.0)) throw EConvertError(QString::fromLatin1(RtlConsts::SDateEncodeError));
  const double whole = std::trunc(date);
  int year, month, day;
  CivilFromDays(static_cast<int64_t>(whole), year, month, day);
  // Counts months from year 0; for 2024-01 minus one month, total is 2024 * 12 + 0 - 1 = 24287,
  // giving year 2023 and month 12.
  const int64_t total = int64_t{year} * 12 + (month - 1) + numberOfMonths;
  // Rounds down for negative totals so that newMonth always lands in 1 to 12.
  const int64_t newYear = total >= 0 ? total / 12 : -((-total + 11) / 12);
  const int newMonth = static_cast<int>(total - newYear * 12) + 1;
  // The year is checked here because DaysInMonth on the next line would otherwise be called for a
  // year EncodeDate would reject.
  if (newYear < 1 || newYear > 9999) throw EConvertError(QString::fromLatin1(RtlConsts::SDateEncodeError));
  const int y = static_cast<int>(newYear);
  const TDateTime newDate = EncodeDate(y, newMonth, std::min(day, DaysInMonth(y, newMonth)));
  // fabs recovers the time of day whatever the sign of the original value.
  return ComposeDateTime(newDate, std::fabs(date - whole));
}

// Values outside the calendar give a default-constructed, invalid QDateTime; valid ones are read
// as local time.
QDateTime DateTimeToQDateTime(TDateTime value) {
  int64_t days, msecs;
  if (!SplitDateTime(value, days, msecs)) return {};
  int y, m, d;
  CivilFromDays(days, y, m, d);
  return QDateTime(QDate(y, m, d), QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs)), Qt::LocalTime);
}

TDateTime QDateTimeToDateTime(const QDateTime& value) {
  // An invalid QDateTime maps to 0, which is midnight at the 1899-12-30 origin.
  if (!value.isValid()) return 0;
  const QDateTime local = value.toLocalTime();
  const QDate d = local.date();
  TDateTime date;
  if (!TryEncodeDate(d.year(), d.month(), d.day(), date))
    throw EConvertError(QString::fromLatin1(RtlConsts::SDateEncodeError));
  // Dates whose local year falls outside 1 to 9999 throw above instead of producing a day number
  // out of range.
  return ComposeDateTime(date, static_cast<TDateTime>(local.time().msecsSinceStartOfDay()) / kMSecsPerDay);
}

// ---------------------------------------------------------------------------
// FormatDateTime

namespace {

// Folds only ASCII A to Z, so format letters match case-insensitively while other characters pass
// through unchanged.
char16_t LowerAscii(QChar c) {
  const char16_t u = c.unicode();
  return u >= u'A' && u <= u'Z' ? u + 32 : u;
}

bool MatchesAt(QStringView fmt, qsizetype i, QStringView word) {
  // The length check makes a match near the end of fmt require the whole word, not just the part
  // that mid could return.
  return fmt.mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0 && i + word.size() <= fmt.size();
}

// Whether the format has an AM/PM specifier outside quoted text, which puts
// its hours on the 12-hour clock.
bool HasAmPm(QStringView fmt) {
  // Quoted runs are skipped so that an "a" inside literal text does not switch the hours; an
  // unterminated quote ends the search with false.
  for (qsizetype i = 0; i < fmt.size(); ++i) {
    const QChar c = fmt[i];
    if (c == u'"' || c == u'\'') {
      const qsizetype end = fmt.indexOf(c, i + 1);
      if (end < 0) return false;
      i = end;
    } else if (LowerAscii(c) == u'a' &&
               (MatchesAt(fmt, i, u"am/pm") || MatchesAt(fmt, i, u"a/p") || MatchesAt(fmt, i, u"ampm"))) {
      return true;
    }
  }
  return false;
}

// Pads to at least two digits but never truncates: 5 gives "05" and 123 stays "123".
QString TwoDigits(int v) { return QString::number(v).rightJustified(2, u'0'); }

QString NameAt(const QString* names, int count, int index) {
  // index is 1-based; out-of-range indexes, including the 0 held by parts of an invalid value,
  // give an empty name.
  return index >= 1 && index <= count ? names[index - 1] : QString();
}

// Splits the value into parts once, then Append walks a format string token by token and recurses
// into the settings' formats for the c, ddddd, dddddd and t specifiers; FSettings is only a
// reference, so a formatter must not outlive the settings it was given.
class TDateTimeFormatter {
 public:
  TDateTimeFormatter(TDateTime value, const TFormatSettings& fs) : FParts(PartsOf(value)), FSettings(fs) {}

  void Append(QString& out, QStringView fmt, int depth) {
    // Nested formats (c, ddddd, t ...) may not refer to each other forever.
    if (depth > 3) return;
    // Decided per format string, so a nested format from the settings chooses its own 12- or
    // 24-hour clock.
    const bool twelveHour = HasAmPm(fmt);
    const TParts& p = FParts;
    // True while the previous token was an hour, or separators and literals after one, so that a
    // following m or mm prints minutes instead of the month.
    bool afterHour = false;
    const qsizetype n = fmt.size();
    qsizetype i = 0;
    while (i < n) {
      const QChar c = fmt[i];
      const char16_t lc = LowerAscii(c);
      if (c == u'"' || c == u'\'') {
        qsizetype end = fmt.indexOf(c, i + 1);
        // An unterminated quote copies the rest of the format as literal text.
        if (end < 0) end = n;
        out += fmt.mid(i + 1, end - i - 1);
        i = end + 1;
        continue;
      }
      qsizetype run = 1;
      // A run counts repeats of one letter regardless of case, so "dDdd" is a run of 4.
      if (lc >= u'a' && lc <= u'z')
        while (i + run < n && LowerAscii(fmt[i + run]) == lc) ++run;
      bool hourToken = false;
      switch (lc) {
        case u'c':
          run = 1;
          Append(out, FSettings.ShortDateFormat, depth + 1);
          // The time is appended only when the value is not exactly midnight.
          if (p.Hour || p.Minute || p.Second || p.MSec) {
            out += u' ';
            Append(out, FSettings.LongTimeFormat, depth + 1);
          }
          break;
        case u'd':
          switch (run) {
            case 1: out += QString::number(p.Day); break;
            case 2: out += TwoDigits(p.Day); break;
            case 3: out += NameAt(FSettings.ShortDayNames, 7, p.DayOfWeek); break;
            case 4: out += NameAt(FSettings.LongDayNames, 7, p.DayOfWeek); break;
            case 5: Append(out, FSettings.ShortDateFormat, depth + 1); break;
            // Seven or more d letters consume only six, and the remaining ones start a new token.
            default: run = 6; Append(out, FSettings.LongDateFormat, depth + 1); break;
          }
          break;
        case u'm':
          // "hh:mm" prints minutes because the ':' keeps afterHour true; three or more m letters
          // always mean a month name.
          if (afterHour && run <= 2) {
            out += run == 1 ? QString::number(p.Minute) : TwoDigits(p.Minute);
          } else {
            switch (run) {
              case 1: out += QString::number(p.Month); break;
              case 2: out += TwoDigits(p.Month); break;
              case 3: out += NameAt(FSettings.ShortMonthNames, 12, p.Month); break;
              default: run = 4; out += NameAt(FSettings.LongMonthNames, 12, p.Month); break;
            }
          }
          break;
        case u'y':
          // One or two y letters print the year modulo 100; three or more consume the whole run
          // and print at least four digits.
          out += run <= 2 ? TwoDigits(p.Year % 100) : QString::number(p.Year).rightJustified(4, u'0');
          break;
        case u'h': {
          int hour = p.Hour;
          if (twelveHour) {
            hour %= 12;
            if (hour == 0) hour = 12;
          }
          // Runs longer than two are split, so "hhh" prints as "hh" followed by "h".
          if (run > 2) run = 2;
          out += run == 1 ? QString::number(hour) : TwoDigits(hour);
          hourToken = true;
          break;
        }
        case u'n':
          if (run > 2) run = 2;
          out += run == 1 ? QString::number(p.Minute) : TwoDigits(p.Minute);
          break;
        case u's':
          if (run > 2) run = 2;
          out += run == 1 ? QString::number(p.Second) : TwoDigits(p.Second);
          break;
        case u'z':
          if (run > 3) run = 3;
          // One or two z letters print the milliseconds without padding, so 5 ms prints "5" but
          // "zzz" prints "005".
          out += run < 3 ? QString::number(p.MSec) : QString::number(p.MSec).rightJustified(3, u'0');
          break;
        // "t" expands to the short time format and "tt" to the long one.
        case u't':
          if (run > 2) run = 2;
          Append(out, run == 1 ? FSettings.ShortTimeFormat : FSettings.LongTimeFormat, depth + 1);
          break;
        case u'a':
          // The marker keeps the letter case written in the format.
          if (MatchesAt(fmt, i, u"am/pm")) {
            run = 5;
            // At 15:00 a format "AM/PM" yields "PM" and "am/pm" yields "pm", because the marker is
            // copied straight from the format.
            out += p.Hour < 12 ? fmt.mid(i, 2) : fmt.mid(i + 3, 2);
          } else if (MatchesAt(fmt, i, u"a/p")) {
            run = 3;
            out += p.Hour < 12 ? fmt[i] : fmt[i + 2];
          } else if (MatchesAt(fmt, i, u"ampm")) {
            run = 4;
            out += p.Hour < 12 ? FSettings.TimeAMString : FSettings.TimePMString;
          } else {
            run = 1;
            out += c;
          }
          hourToken = afterHour;  // "h AM/PM" keeps a following "m" as minutes
          break;
        case u'/':
          out += FSettings.DateSeparator;
          hourToken = afterHour;
          break;
        case u':':
          out += FSettings.TimeSeparator;
          hourToken = afterHour;
          break;
        default:
          run = 1;
          out += c;
          hourToken = afterHour;  // literal text between "h" and "m" keeps minutes
          break;
      }
      // The flag carries only to the next token, so a month or day token between h and m breaks
      // the link.
      afterHour = hourToken;
      i += run;
    }
  }

 private:
  TParts FParts;
  const TFormatSettings& FSettings;
};

}  // namespace

// A new formatter is built per call, so nothing is shared between calls.
QString FormatDateTime(const QString& fmt, TDateTime value, const TFormatSettings& settings) {
  QString out;
  TDateTimeFormatter(value, settings).Append(out, fmt, 0);
  return out;
}

QString FormatDateTime(const QString& fmt, TDateTime value) { return FormatDateTime(fmt, value, FormatSettings); }

QString DateToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTime(settings.ShortDateFormat, value, settings);
}
QString DateToStr(TDateTime value) { return DateToStr(value, FormatSettings); }

QString TimeToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTime(settings.LongTimeFormat, value, settings);
}
QString TimeToStr(TDateTime value) { return TimeToStr(value, FormatSettings); }

// "c" prints the short date, then the long time unless the value is exactly midnight.
QString DateTimeToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTime(QStringLiteral("c"), value, settings);
}
QString DateTimeToStr(TDateTime value) { return DateTimeToStr(value, FormatSettings); }

// ---------------------------------------------------------------------------
// Reading dates and times

namespace {

// A cursor over one string: every reader first skips plain spaces (only U+0020), and a failed read
// may leave FPos moved, so callers that need to retry save and restore Position.
class TScanner {
 public:
  TScanner(const QString& s, const TFormatSettings& fs) : FText(s), FSettings(fs) {}

  void SkipBlanks() {
    while (FPos < FText.size() && FText[FPos] == u' ') ++FPos;
  }
  bool AtEnd() {
    SkipBlanks();
    return FPos == FText.size();
  }
  qsizetype Position() const { return FPos; }
  void SetPosition(qsizetype pos) { FPos = pos; }

  // Up to nine ASCII digits.
  bool Number(int& value, int& digits) {
    SkipBlanks();
    value = 0;
    digits = 0;
    while (FPos < FText.size() && FText[FPos] >= u'0' && FText[FPos] <= u'9') {
      if (++digits > 9) return false;
      value = value * 10 + (FText[FPos++].unicode() - u'0');
    }
    return digits > 0;
  }

  bool Char(QChar c) {
    SkipBlanks();
    // A null separator in the settings matches nothing, so such a separator can never be read.
    if (c.isNull() || FPos >= FText.size() || FText[FPos] != c) return false;
    ++FPos;
    return true;
  }

  // Reads an AM or PM marker: the settings' strings or plain AM/PM.
  // Returns 0 for AM, 1 for PM, -1 when there is none.
  int AmPm() {
    SkipBlanks();
    const QString* words[] = {&FSettings.TimeAMString, &FSettings.TimePMString};
    static const QString kAm = QStringLiteral("AM"), kPm = QStringLiteral("PM");
    const QString* english[] = {&kAm, &kPm};
    for (const auto* set : {words, english}) {
      for (int k = 0; k < 2; ++k) {
        const QString& w = *set[k];
        if (w.isEmpty() || !MatchesAt(FText, FPos, w)) continue;
        const qsizetype after = FPos + w.size();
        if (after < FText.size() && FText[after].isLetter()) continue;
        FPos = after;
        return k;
      }
    }
    return -1;
  }

  const TFormatSettings& Settings() const { return FSettings; }

 private:
  const QString& FText;
  const TFormatSettings& FSettings;
  qsizetype FPos = 0;
};

enum TDateOrder { doMDY, doDMY, doYMD };

// The first d, m or y outside quoted text decides the order, so "yyyy/mm/dd" gives doYMD; a format
// with none, or an unterminated quote before one, gives doMDY.
TDateOrder DateOrderOf(const QString& fmt) {
  for (qsizetype i = 0; i < fmt.size(); ++i) {
    const QChar c = fmt[i];
    if (c == u'"' || c == u'\'') {
      const qsizetype end = fmt.indexOf(c, i + 1);
      if (end < 0) break;
      i = end;
      continue;
    }
    switch (LowerAscii(c)) {
      case u'd': return doDMY;
      case u'm': return doMDY;
      case u'y': return doYMD;
      default: break;
    }
  }
  return doMDY;
}

// Puts a year written with one or two digits into the window of 100 years
// that starts TwoDigitYearCenturyWindow years before the current year
// (a window of 0 means the current century).
int ExpandYear(int year, const TFormatSettings& fs) {
  // With a window of 50 and a current year of 2030, start is 1980; "25" becomes 1925, which is
  // below start, so it moves up to 2025.
  int start = QDate::currentDate().year() - fs.TwoDigitYearCenturyWindow;
  year += start / 100 * 100;
  if (fs.TwoDigitYearCenturyWindow > 0 && year < start) year += 100;
  return year;
}

// Two numbers are day and month in the current year, ordered as in ShortDateFormat; three numbers
// also carry the year, and "3/4" under a day-first format gives April 3.
bool ScanDate(TScanner& sc, TDateTime& date) {
  const TFormatSettings& fs = sc.Settings();
  int n1, l1, n2, l2, n3 = 0, l3 = 0;
  if (!sc.Number(n1, l1) || !sc.Char(fs.DateSeparator) || !sc.Number(n2, l2)) return false;
  bool three = false;
  if (sc.Char(fs.DateSeparator)) {
    if (!sc.Number(n3, l3)) return false;
    three = true;
  }
  int year, month, day, yearDigits = 4;
  const TDateOrder order = DateOrderOf(fs.ShortDateFormat);
  if (!three) {
    year = QDate::currentDate().year();
    if (order == doDMY) day = n1, month = n2;
    else month = n1, day = n2;
  } else {
    switch (order) {
      case doDMY: day = n1, month = n2, year = n3, yearDigits = l3; break;
      case doYMD: year = n1, yearDigits = l1, month = n2, day = n3; break;
      default: month = n1, day = n2, year = n3, yearDigits = l3; break;
    }
  }
  // Only years written with one or two digits are expanded, so "0005" stays year 5.
  if (yearDigits <= 2) year = ExpandYear(year, fs);
  return TryEncodeDate(year, month, day, date);
}

// An AM or PM marker may come before or after the numbers; a bare hour such as "7" fails unless a
// marker follows, as in "7 PM".
bool ScanTime(TScanner& sc, TDateTime& time) {
  const TFormatSettings& fs = sc.Settings();
  int ampm = sc.AmPm();
  int hour, min = 0, sec = 0, msec = 0, digits;
  if (!sc.Number(hour, digits)) return false;
  bool haveMinutes = false;
  if (sc.Char(fs.TimeSeparator)) {
    if (!sc.Number(min, digits)) return false;
    haveMinutes = true;
    if (sc.Char(fs.TimeSeparator)) {
      if (!sc.Number(sec, digits)) return false;
      // If the decimal separator has no digits after it, the cursor goes back so the separator
      // stays unread and the final AtEnd check rejects the text.
      const qsizetype save = sc.Position();
      if (sc.Char(fs.DecimalSeparator)) {
        // A fraction of a second: ".5" is 500 ms; digits past the
        // millisecond are dropped.
        int fraction;
        if (!sc.Number(fraction, digits)) {
          sc.SetPosition(save);
        } else {
          while (digits > 3) fraction /= 10, --digits;
          while (digits < 3) fraction *= 10, ++digits;
          msec = fraction;
        }
      }
    }
  }
  if (ampm < 0) ampm = sc.AmPm();
  if (!haveMinutes && ampm < 0) return false;
  if (ampm >= 0) {
    // On the 12-hour clock "12:30 AM" becomes 00:30 and "12 PM" stays 12; 0 is accepted with a
    // marker and stays 0 for AM.
    if (hour > 12) return false;
    if (hour == 12) hour = 0;
    if (ampm == 1) hour += 12;
  }
  return TryEncodeTime(hour, min, sec, msec, time);
}

using sysutils_detail::RaiseConvert;

}  // namespace

bool TryStrToDate(const QString& s, TDateTime& value, const TFormatSettings& settings) {
  TScanner sc(s, settings);
  TDateTime d;
  // The whole text must be read; only trailing spaces may follow the date.
  if (!ScanDate(sc, d) || !sc.AtEnd()) return false;
  value = d;
  return true;
}

bool TryStrToTime(const QString& s, TDateTime& value, const TFormatSettings& settings) {
  TScanner sc(s, settings);
  TDateTime t;
  if (!ScanTime(sc, t) || !sc.AtEnd()) return false;
  value = t;
  return true;
}

bool TryStrToDateTime(const QString& s, TDateTime& value, const TFormatSettings& settings) {
  TScanner sc(s, settings);
  TDateTime d, t;
  // Once a date has been read, any text after it must be a time; only text with no date at the
  // start is read again from its start as a time alone.
  if (ScanDate(sc, d)) {
    if (sc.AtEnd()) {
      value = d;
      return true;
    }
    if (!ScanTime(sc, t) || !sc.AtEnd()) return false;
    value = ComposeDateTime(d, t);
    return true;
  }
  return TryStrToTime(s, value, settings);
}

bool TryStrToDate(const QString& s, TDateTime& value) { return TryStrToDate(s, value, FormatSettings); }
bool TryStrToTime(const QString& s, TDateTime& value) { return TryStrToTime(s, value, FormatSettings); }
bool TryStrToDateTime(const QString& s, TDateTime& value) { return TryStrToDateTime(s, value, FormatSettings); }

TDateTime StrToDate(const QString& s, const TFormatSettings& settings) {
  TDateTime v;
  // A failure is reported through RaiseConvert together with the text that was read.
  if (!TryStrToDate(s, v, settings)) RaiseConvert(RtlConsts::SInvalidDate, s);
  return v;
}

TDateTime StrToTime(const QString& s, const TFormatSettings& settings) {
  TDateTime v;
  if (!TryStrToTime(s, v, settings)) RaiseConvert(RtlConsts::SInvalidTime, s);
  return v;
}

TDateTime StrToDateTime(const QString& s, const TFormatSettings& settings) {
  TDateTime v;
  if (!TryStrToDateTime(s, v, settings)) RaiseConvert(RtlConsts::SInvalidDateTime, s);
  return v;
}

TDateTime StrToDate(const QString& s) { return StrToDate(s, FormatSettings); }
TDateTime StrToTime(const QString& s) { return StrToTime(s, FormatSettings); }
TDateTime StrToDateTime(const QString& s) { return StrToDateTime(s, FormatSettings); }
