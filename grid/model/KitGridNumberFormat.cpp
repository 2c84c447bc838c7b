// Spreadsheet number-format codes. One pass splits the code into sections and
// reads their conditions; the section chosen for the value is then rendered
// token by token: colour prefix, locale and currency brackets, elapsed time,
// other brackets, literals, runs of date-time codes (FormatDateTime) and
// runs of number codes (FormatFloat).

#include "grid/model/KitGridNumberFormat.h"
#include "platform/rtl/FloatPictures.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <limits>
#include <memory>

namespace {

const QString kNoSection = QStringLiteral("###################");  // 19 "#"

// The locale settings date and time runs read: a copy taken on first use,
// with AM and PM designators filled in where the locale has none.
const TFormatSettings& DateSettings() {
  static const TFormatSettings settings = [] {
    TFormatSettings s = FormatSettings;
    if (s.TimeAMString.isEmpty()) s.TimeAMString = QStringLiteral("AM");
    if (s.TimePMString.isEmpty()) s.TimePMString = QStringLiteral("PM");
    return s;
  }();
  return settings;
}

bool IsNaN(double v) { return std::isnan(v); }

// The length of the character at I: two for a surrogate pair, so that an
// escaped, filling or skipped character is never cut in half.
qsizetype CharLength(QStringView s, qsizetype i) {
  return i + 1 < s.size() && s[i].isHighSurrogate() && s[i + 1].isLowSurrogate() ? 2 : 1;
}

// Whether the date renderer shows V as a day of the years 1 to 9999 (its
// time of day rounded to the millisecond).
bool DateShown(double v) {
  if (!std::isfinite(v)) return false;
  Word year = 0, month = 0, day = 0;
  DecodeDate(v, year, month, day);
  return year != 0;
}

// A decimal number with the point as separator, optional leading blanks,
// sign and exponent; nothing else.
bool ReadConditionNumber(QStringView text, double& value) {
  qsizetype i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  const qsizetype start = i;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
  qsizetype digits = 0;
  while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) ++i, ++digits;
  if (i < text.size() && text[i] == u'.') {
    ++i;
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
    ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
    qsizetype expDigits = 0;
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  if (i != text.size()) return false;
  bool ok = false;
  value = text.mid(start).toString().toDouble(&ok);
  return ok && std::isfinite(value);
}

// Reads a condition from the text after "[" (up to the next "]"); false when
// the bracket is no condition.
bool ReadCondition(QStringView fmt, qsizetype pos, double v, TResultCondition& cond, bool& holds) {
  const qsizetype close = fmt.indexOf(u']', pos);
  if (close < 0 || close - pos < 2) return false;
  const QChar op = fmt[pos];
  if (op != u'=' && op != u'<' && op != u'>') return false;
  QString oper(op);
  qsizetype numStart = pos + 1;
  if (op == u'<' && (fmt[pos + 1] == u'=' || fmt[pos + 1] == u'>')) oper += fmt[pos + 1], ++numStart;
  else if (op == u'>' && fmt[pos + 1] == u'=') oper += fmt[pos + 1], ++numStart;
  double n = 0;
  if (!ReadConditionNumber(fmt.mid(numStart, close - numStart), n)) return false;
  const bool nan = IsNaN(v);
  TResultCondition c;
  c.Assigned = true;
  if (oper == u"=") {
    holds = !nan && v == n;
    c.SupressNeg = true;
  } else if (oper == u"<>") {
    holds = nan || v != n;
    c.SupressNegComp = true;
  } else if (oper == u"<") {
    holds = nan || v < n;
    c.SupressNeg = n <= 0;
    c.SupressNegComp = true;
  } else if (oper == u"<=") {
    holds = nan || v <= n;
    c.SupressNeg = n <= 0;
    c.SupressNegComp = true;
  } else if (oper == u">") {
    holds = nan || v > n;
    c.SupressNegComp = n <= 0;
  } else {  // ">="
    holds = nan || v >= n;
    c.SupressNegComp = n <= 0;
  }
  c.Complement = !holds;
  cond = c;
  return true;
}

bool IsColourName(QStringView name) {
  static const QStringList names{"Black", "Cyan", "Blue", "Green", "Magenta", "Red", "White", "Yellow"};
  for (const QString& n : names)
    if (name == n) return true;
  return false;
}

bool IsLiteralChar(QChar c) {
  switch (c.unicode()) {
    case u' ': case u'!': case u'$': case u'&': case u'\'': case u'(': case u')': case u'<':
    case u'=': case u'>': case u'^': case u'{': case u'}': case u'~': case 0x00B4:
      return true;
    default:
      return false;
  }
}

bool IsDateTimeChar(QChar c) {
  switch (c.toUpper().unicode()) {
    case u'.': case u'/': case u':': case u'A': case u'C': case u'D': case u'H': case u'M':
    case u'N': case u'P': case u'Q': case u'S': case u'T': case u'W': case u'Y': case u'\\':
      return true;
    default:
      return false;
  }
}

bool IsNumberPatternChar(QChar c) {
  switch (c.unicode()) {
    case u' ': case u'"': case u'#': case u'%': case u'*': case u'+': case u',': case u'-':
    case u'.': case u'0': case u'?': case u'E': case u'e': case u'\\':
      return true;
    default:
      return false;
  }
}

// The value's plain text: the general decimal form with up to 15 digits.
QString PlainText(double v, const TFormatSettings& fs) { return FloatToStr(v, fs); }

// Whether the section asks for the 12-hour clock anywhere outside quotes.
bool SectionHasAmPm(QStringView s) {
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c == u'"') {
      const qsizetype end = s.indexOf(u'"', i + 1);
      if (end < 0) return false;
      i = end;
    } else if (c == u'\\') {
      ++i;
    } else if ((c == u'a' || c == u'A') && (s.mid(i, 5).compare(u"am/pm", Qt::CaseInsensitive) == 0 ||
                                             s.mid(i, 3).compare(u"a/p", Qt::CaseInsensitive) == 0)) {
      return true;
    }
  }
  return false;
}

// How many decimals of the second the section shows: the zeros of a "."
// that follows a seconds code ("ss.00", "[ss].0"); 0 when none does. The
// finest one counts when there are several.
int FractionalSecondDigits(QStringView s) {
  int digits = 0;
  bool afterSeconds = false;
  for (qsizetype i = 0; i < s.size();) {
    const QChar c = s[i];
    if (c == u'"') {
      const qsizetype end = s.indexOf(u'"', i + 1);
      if (end < 0) break;
      i = end + 1;
      afterSeconds = false;
    } else if (c == u'\\') {
      i += 2;
      afterSeconds = false;
    } else if (c == u'[') {
      const qsizetype close = s.indexOf(u']', i);
      if (close < 0) break;
      const QStringView inner = s.mid(i + 1, close - i - 1);
      afterSeconds = !inner.isEmpty();
      for (const QChar l : inner)
        if (l.toLower() != u's') afterSeconds = false;
      i = close + 1;
    } else if (c.toLower() == u's') {
      while (i < s.size() && s[i].toLower() == u's') ++i;
      afterSeconds = true;
    } else if (c == u'.' && afterSeconds) {
      qsizetype end = i + 1;
      while (end < s.size() && s[end] == u'0') ++end;
      digits = std::max(digits, int(end - i - 1));
      i = std::max(end, i + 1);
      afterSeconds = false;
    } else {
      ++i;
      afterSeconds = false;
    }
  }
  return digits;
}

// Quotes a character for FormatDateTime and FormatFloat so that it prints as
// itself.
QString QuotedLiteral(QStringView text) {
  if (text.contains(u'"')) return u'\'' + text.toString() + u'\'';
  return u'"' + text.toString() + u'"';
}

// Renders one section of a number.
class TSectionRenderer {
 public:
  TSectionRenderer(QStringView section, double value, bool suppressNeg, const TFormatSettings& numbers,
                   const TFormatSettings& dates)
      : S(section), V(value), Suppress(suppressNeg), Numbers(numbers), Dates(dates) {
    TwelveHour = SectionHasAmPm(section);
    // With decimals of the second, the time read to the millisecond (as
    // everywhere else) is rounded to the last decimal shown, so a rounding
    // up carries into the second, minute, hour and day: the date runs and
    // elapsed counts read the whole seconds, the decimals what is left.
    FractionDigits = FractionalSecondDigits(section);
    if (FractionDigits > 0) {
      StepsPerSecond = std::pow(10.0, std::min(FractionDigits, 3));
      const double ms = std::nearbyint(V * 86400000.0);
      const double steps = std::round(ms / (1000.0 / StepsPerSecond));
      const double wholeSeconds = std::trunc(steps / StepsPerSecond);
      Clock = wholeSeconds / 86400.0;
      Steps = steps;
      SecondSteps = std::fabs(steps) - std::fabs(wholeSeconds) * StepsPerSecond;
      if (!(SecondSteps >= 0 && SecondSteps < StepsPerSecond)) SecondSteps = 0;
    } else {
      Clock = V;
    }
  }

  QString Run() {
    // A colour name as the section's first bracket is passed over.
    if (S.startsWith(u'[')) {
      const qsizetype close = S.indexOf(u']');
      if (close > 0 && IsColourName(S.mid(1, close - 1))) Pos = close + 1;
    }
    QString fraction;
    if (Fraction(S.mid(Pos), fraction)) return fraction;
    while (Pos < S.size()) {
      const qsizetype start = Pos;
      bool tookHours = false;
      LocaleCode();
      ElapsedTime(tookHours);
      OtherBracket();
      Literal();
      DateTimeRun(tookHours);
      FractionalSeconds();
      NumberRun();
      if (Pos == start) return PlainText(Suppress && V < 0 ? -V : V, Numbers);
    }
    return Out;
  }

 private:
  QChar At(qsizetype i) const { return i < S.size() ? S[i] : QChar(); }

  // A fraction section: an optional whole-number part and blanks, then
  // numerator "/" denominator, each of "#", "0" and "?" (the denominator
  // may be a fixed number): "# ?/?", "# ??/??", "?/8". Denominators have
  // at most four digits. False for any other section.
  bool Fraction(QStringView s, QString& out) const {
    if (!s.contains(u'/')) return false;
    static const QRegularExpression re(QStringLiteral("^([#0?,]*[#0?])?( +)([#0?]+)/([#0?]+|[1-9][0-9]*)$|"
                                                      "^()()([#0?]+)/([#0?]+|[1-9][0-9]*)$"));
    const QRegularExpressionMatch m = re.match(s);
    if (!m.hasMatch()) return false;
    const bool first = m.capturedLength(3) > 0;
    const QString whole = m.captured(first ? 1 : 5), blanks = m.captured(first ? 2 : 6);
    const QString num = m.captured(first ? 3 : 7), den = m.captured(first ? 4 : 8);
    const bool negative = V < 0 && !Suppress;
    const double a = std::fabs(V);
    if (!std::isfinite(a)) return false;
    // The closest fraction is sought for the part below 1; without a
    // whole-number part, the whole number joins the numerator afterwards.
    double ip = std::floor(a);
    const double frac = a - ip;
    // The closest fraction with a denominator of at most as many digits as
    // the pattern has, or of the fixed denominator.
    long long p = 0, q = 1;
    bool fixed = den[0].isDigit();
    if (fixed) {
      q = den.toLongLong();
      p = std::llround(frac * double(q));
    } else {
      const long long maxDen = std::min<long long>(std::llround(std::pow(10.0, std::min<qsizetype>(den.size(), 4))) - 1, 9999);
      double best = 2;
      for (long long d = 1; d <= maxDen; ++d) {
        const long long n = std::llround(frac * double(d));
        const double err = std::fabs(frac - double(n) / double(d));
        if (err < best - 1e-12) best = err, p = n, q = d;
        if (err == 0) break;
      }
    }
    double numerator = double(p);
    if (whole.isEmpty()) numerator += ip * double(q), ip = 0;
    else if (p == q && p != 0) ++ip, p = 0, numerator = 0;
    auto pad = [](const QString& pattern, const QString& digits, bool left) {
      // "?" pads with blanks, "0" with zeros, "#" not at all.
      QString out = digits;
      for (qsizetype k = digits.size(); k < pattern.size(); ++k) {
        const QChar c = pattern[pattern.size() - 1 - k];
        const QChar fill = c == u'?' ? u' ' : c == u'0' ? u'0' : QChar();
        if (fill.isNull()) continue;
        out = left ? fill + out : out + fill;
      }
      return out;
    };
    QString text;
    if (negative && (ip != 0 || numerator != 0)) text += u'-';
    if (!whole.isEmpty()) {
      if (ip != 0) text += FormatFloatAllDigits(whole, ip, Numbers);
      else if (p == 0) text += u'0';
      else text += pad(whole, QString(), true);
      text += blanks;
    }
    if (p == 0 && !whole.isEmpty()) {
      // A whole number: the fraction's place stays blank.
      text += QString(num.size() + 1 + den.size(), u' ');
    } else {
      text += pad(num, FormatFloatAllDigits(QStringLiteral("0"), numerator, Numbers), true);
      text += u'/';
      text += fixed ? den : pad(den, QString::number(q), false);
    }
    out = text;
    return true;
  }

  void LocaleCode() {
    if (S.size() - Pos < 4 || S[Pos] != u'[' || S[Pos + 1] != u'$') return;
    qsizetype i = Pos + 2;
    while (i < S.size() && S[i] != u'-' && S[i] != u']') ++i;
    if (i >= S.size()) {
      Pos = S.size();
      return;
    }
    Out += S.mid(Pos + 2, i - Pos - 2);
    if (S[i] == u'-') {
      const qsizetype close = S.indexOf(u']', i);
      Pos = close < 0 ? S.size() : close + 1;
    } else {
      Pos = i + 1;
    }
  }

  void ElapsedTime(bool& tookHours) {
    if (Pos >= S.size() || S[Pos] != u'[') return;
    qsizetype i = Pos + 1;
    const QChar first = At(i).toLower();
    if (first != u'h' && first != u'm' && first != u's') return;
    while (i < S.size() && S[i].toLower() == first) ++i;
    if (At(i) != u']') return;
    const int letters = int(i - Pos - 1);
    // The count is taken from the value rounded to milliseconds (so that
    // 1:00 stored as 0.041666...6 counts one hour), truncated toward zero;
    // it is kept in 64 bits and clamped far beyond any real duration.
    // With decimals of the second, from the value rounded to the last
    // decimal instead.
    const double perSecond = FractionDigits > 0 ? StepsPerSecond : 1000.0;
    const double steps = FractionDigits > 0 ? Steps : std::nearbyint(V * 86400000.0);
    const double unit = (first == u'h' ? 3600.0 : first == u'm' ? 60.0 : 1.0) * perSecond;
    double count = std::trunc(steps / unit);
    if (!std::isfinite(count)) count = 0;
    count = std::clamp(count, -1e15, 1e15);
    Out += FormatFloat(QString(letters, u'0'), count, Numbers);
    if (first == u'h') tookHours = true;
    Pos = i + 1;
    if (first == u's') SecondsEnd = Pos;
  }

  void OtherBracket() {
    if (Pos >= S.size() || S[Pos] != u'[') return;
    const qsizetype close = S.indexOf(u']', Pos);
    if (close < 0) return;
    if (At(Pos + 1) == u'$') {
      qsizetype i = Pos + 2;
      while (i < close && S[i] != u'-') ++i;
      Out += S.mid(Pos + 2, i - Pos - 2);
    }
    Pos = close + 1;
  }

  void Literal() {
    if (Pos >= S.size()) return;
    const QChar c = S[Pos];
    if (IsLiteralChar(c)) {
      Out += c;
      ++Pos;
    } else if (c == u'\\' || c == u'*') {
      const qsizetype len = CharLength(S, Pos + 1);
      if (Pos + 1 < S.size()) Out += S.mid(Pos + 1, len);
      Pos += 1 + len;
    } else if (c == u'_') {
      if (Pos + 1 < S.size()) Out += u' ';
      Pos += 1 + CharLength(S, Pos + 1);
    } else if (c == u'"') {
      qsizetype close = S.indexOf(u'"', Pos + 1);
      if (close < 0) close = S.size();
      Out += S.mid(Pos + 1, close - Pos - 1);
      Pos = close + 1;
    }
    if (Pos > S.size()) Pos = S.size();
  }

  // Whether the "m" run at i is followed, within the run, by seconds: such
  // a run counts minutes ("mm:ss").
  bool SecondsFollow(qsizetype i) const {
    while (i < S.size() && S[i].toLower() == u'm') ++i;
    while (i < S.size() && (S[i] == u':' || S[i] == u'.')) ++i;
    return i < S.size() && S[i].toLower() == u's';
  }

  void DateTimeRun(bool hourMark) {
    if (Pos >= S.size() || !IsDateTimeChar(S[Pos])) return;
    // A run of decimal points alone belongs to the number that follows
    // (".00").
    {
      qsizetype i = Pos;
      while (i < S.size() && S[i] == u'.') ++i;
      if (i > Pos && (i >= S.size() || !IsDateTimeChar(S[i]))) return;
    }
    QString pattern;
    bool hasHour = false, hasAmPm = false;
    qsizetype i = Pos;
    while (i < S.size() && IsDateTimeChar(S[i])) {
      const QChar c = S[i];
      const QChar lc = c.toLower();
      if (c == u'\\') {
        if (i + 1 >= S.size()) {
          ++i;
          break;
        }
        const qsizetype len = CharLength(S, i + 1);
        pattern += QuotedLiteral(S.mid(i + 1, len));
        i += 1 + len;
        continue;
      }
      if (lc == u'a' && S.mid(i, 5).compare(u"am/pm", Qt::CaseInsensitive) == 0) {
        pattern += S[i];
        pattern += S[i + 1];
        pattern += QStringLiteral("PM");
        hasAmPm = true;
        i += 5;
        continue;
      }
      if (lc == u'a' && S.mid(i, 3).compare(u"a/p", Qt::CaseInsensitive) == 0) {
        pattern += S.mid(i, 3);
        hasAmPm = true;
        i += 3;
        continue;
      }
      if (lc == u'h') {
        hourMark = true;
        hasHour = true;
        pattern += c;
        ++i;
        continue;
      }
      if (lc == u'm' && (hourMark || SecondsFollow(i))) {
        while (i < S.size() && S[i].toLower() == u'm') pattern += u'n', ++i;
        hourMark = false;
        continue;
      }
      if (lc == u'm') {
        while (i < S.size() && S[i].toLower() == u'm') pattern += c, ++i;
        continue;
      }
      if (lc == u's') {
        while (i < S.size() && S[i].toLower() == u's') pattern += S[i], ++i;
        // The decimals of the second are rendered apart ("ss.00").
        if (At(i) == u'.' && At(i + 1) == u'0') {
          SecondsEnd = i;
          break;
        }
        continue;
      }
      pattern += c;
      ++i;
    }
    Pos = i;
    if (pattern.isEmpty()) return;
    if (!DateShown(Clock)) {
      Out += QStringLiteral("##");
      return;
    }
    try {
      if (TwelveHour && hasHour && !hasAmPm) {
        // The AM/PM marker stands in another run of the section: render this
        // run on the 12-hour clock as well and drop the marker again.
        const QString text = FormatDateTime(pattern + QStringLiteral("\"\x01\"ampm"), Clock, Dates);
        Out += text.left(text.indexOf(QChar(1)));
      } else {
        Out += FormatDateTime(pattern, Clock, Dates);
      }
    } catch (const Exception&) {
      Out += QStringLiteral("##");
    }
  }

  // The decimals of the second right after a seconds code: the locale's
  // decimal separator and one digit per "0" (beyond the millisecond, zeros).
  void FractionalSeconds() {
    if (Pos != SecondsEnd || At(Pos) != u'.' || At(Pos + 1) != u'0') return;
    qsizetype i = Pos + 1;
    while (i < S.size() && S[i] == u'0') ++i;
    const int zeros = int(i - Pos - 1);
    const int shown = std::min(zeros, 3);
    QString digits = QString::number(qint64(SecondSteps)).rightJustified(shown, u'0');
    Out += Numbers.DecimalSeparator;
    Out += digits.right(shown);
    Out += QString(zeros - shown, u'0');
    Pos = i;
  }

  void NumberRun() {
    if (Pos >= S.size() || !IsNumberPatternChar(S[Pos]) || S[Pos] == u'"') return;
    double value = V;
    QString pattern;
    QString literal;  // the run's text when it holds no placeholder
    bool placeholders = false;
    qsizetype i = Pos;
    while (i < S.size() && IsNumberPatternChar(S[i])) {
      const QChar c = S[i];
      if (c == u'"') {
        qsizetype close = S.indexOf(u'"', i + 1);
        if (close < 0) close = S.size();
        QString text = S.mid(i + 1, close - i - 1).toString();
        text.remove(u'\\');
        if (!text.isEmpty()) pattern += QuotedLiteral(text);
        literal += text;
        i = close + 1;
        continue;
      }
      if (c == u'%') {
        value *= 100;
        pattern += c;
        literal += c;
      } else if (c == u'\\') {
        const qsizetype len = CharLength(S, i + 1);
        if (i + 1 < S.size()) pattern += S.mid(i + 1, len), literal += S.mid(i + 1, len);
        i += len;
      } else if (c == u'?') {
        pattern += u'#';
        placeholders = true;
      } else if (c == u'*') {
        const qsizetype len = CharLength(S, i + 1);
        if (i + 1 < S.size()) pattern += QuotedLiteral(S.mid(i + 1, len)), literal += S.mid(i + 1, len);
        i += len;
      } else {
        if (c == u'0' || c == u'#') placeholders = true;
        pattern += c;
        literal += c;
      }
      ++i;
    }
    Pos = std::min(i, S.size());
    if (Suppress && value < 0) value = -value;
    if (pattern.isEmpty()) return;
    // A run without placeholders prints its characters as they stand (the
    // comma of "mmmm d, yyyy" included) and no number or sign.
    if (!placeholders) {
      Out += literal;
      return;
    }
    value /= ScaleCommas(pattern);
    QString text = FormatFloatAllDigits(pattern, value, Numbers);
    // The minus sign leads the section, before any literal text ("-$5").
    if (FirstNumber && !Out.isEmpty() && text.startsWith(u'-')) {
      Out.prepend(u'-');
      text.remove(0, 1);
    }
    FirstNumber = false;
    Out += text;
  }

  // Commas right after the last digit placeholder (or right before the
  // decimal point) divide the value by 1,000 each and are not grouping:
  // "#,##0.0," shows thousands. Removes them from Pattern; answers the
  // divisor.
  static double ScaleCommas(QString& pattern) {
    double divisor = 1;
    QChar quote;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
      const QChar c = pattern[i];
      if (!quote.isNull()) {
        if (c == quote) quote = QChar();
        continue;
      }
      if (c == u'"' || c == u'\'') {
        quote = c;
        continue;
      }
      if (c != u',' || i == 0 || (pattern[i - 1] != u'0' && pattern[i - 1] != u'#')) continue;
      qsizetype end = i;
      while (end < pattern.size() && pattern[end] == u',') ++end;
      const QChar next = end < pattern.size() ? pattern[end] : QChar();
      if (next == u'0' || next == u'#') {
        i = end - 1;
        continue;
      }
      // After the last placeholder of the run, or before the decimal point.
      bool morePlaceholders = false;
      if (next != u'.')
        for (qsizetype k = end; k < pattern.size(); ++k)
          if (pattern[k] == u'0' || pattern[k] == u'#') morePlaceholders = true;
      if (morePlaceholders) {
        i = end - 1;
        continue;
      }
      for (qsizetype k = i; k < end; ++k) divisor *= 1000;
      pattern.remove(i, end - i);
      --i;
    }
    return divisor;
  }

  QStringView S;
  double V;
  bool Suppress;
  const TFormatSettings& Numbers;
  const TFormatSettings& Dates;
  bool TwelveHour = false;
  bool FirstNumber = true;
  // The decimals of the second the section shows, the value rounded to the
  // last of them (in steps of 1 / StepsPerSecond second), the whole seconds
  // of that rounded value as a date (the date runs' value) and the steps
  // beyond its whole second.
  int FractionDigits = 0;
  double StepsPerSecond = 1;
  double Steps = 0;
  double Clock = 0;
  double SecondSteps = 0;
  // Where the last seconds code ended (-1 before any).
  qsizetype SecondsEnd = -1;
  qsizetype Pos = 0;
  QString Out;
};

// Renders the text section of a format for a text value.
QString RenderTextSection(QStringView s, const QString& text) {
  qsizetype pos = 0;
  if (s.startsWith(u'[')) {
    const qsizetype close = s.indexOf(u']');
    if (close > 0 && IsColourName(s.mid(1, close - 1))) pos = close + 1;
  }
  QString out;
  while (pos < s.size()) {
    const qsizetype start = pos;
    // Other brackets.
    if (pos < s.size() && s[pos] == u'[') {
      const qsizetype close = s.indexOf(u']', pos);
      if (close >= 0) {
        if (pos + 1 < s.size() && s[pos + 1] == u'$') {
          qsizetype i = pos + 2;
          while (i < close && s[i] != u'-') ++i;
          out += s.mid(pos + 2, i - pos - 2);
        }
        pos = close + 1;
      }
    }
    // Literals.
    if (pos < s.size()) {
      const QChar c = s[pos];
      if (IsLiteralChar(c)) {
        out += c;
        ++pos;
      } else if (c == u'\\' || c == u'*') {
        const qsizetype len = CharLength(s, pos + 1);
        if (pos + 1 < s.size()) out += s.mid(pos + 1, len);
        pos = std::min(pos + 1 + len, s.size());
      } else if (c == u'_') {
        if (pos + 1 < s.size()) out += u' ';
        pos = std::min(pos + 1 + CharLength(s, pos + 1), s.size());
      } else if (c == u'"') {
        qsizetype close = s.indexOf(u'"', pos + 1);
        if (close < 0) close = s.size();
        out += s.mid(pos + 1, close - pos - 1);
        pos = std::min(close + 1, s.size());
      }
    }
    // The text placeholder.
    if (pos < s.size() && s[pos] == u'@') {
      out += text;
      ++pos;
    }
    if (pos == start) return text;
  }
  return out;
}

QString FormatText(const QString& text, const QString& fmt) {
  WidestringArray sections;
  TResultConditionArray conditions;
  int holding = -1;
  const int count = SplitExcelFormatSections(fmt, 0.0, sections, conditions, holding);
  QString section;
  if (count == 4) section = sections[3];
  else if (sections[0].contains(u'@')) section = sections[0];
  else return text;
  return RenderTextSection(section, text);
}

QString FormatNumber(double v, const QString& fmt, bool isDate, const TFormatSettings& numbers,
                     const TFormatSettings& dates) {
  WidestringArray sections;
  TResultConditionArray cond;
  int holding = -1;
  const int count = SplitExcelFormatSections(fmt, v, sections, cond, holding);
  const bool nan = IsNaN(v);
  int sec = 0;
  bool suppress = false;
  if (holding >= 0) {
    sec = holding;
    suppress = cond[size_t(sec)].SupressNeg;
  } else if (!cond[0].Assigned && (v > 0 || nan || count == 1 || (v == 0 && count <= 2))) {
    sec = 0;
  } else if (!cond[1].Assigned && (v < 0 || nan || count <= 2)) {
    sec = 1;
    suppress = true;
    if (count == 2 && cond[0].Assigned) suppress = cond[0].SupressNegComp;
  } else {
    sec = cond[2].Assigned ? 3 : 2;
  }
  if (sec >= count) return kNoSection;
  const QString& s = sections[size_t(sec)];
  const bool longDate = s.contains(u"[$-F800]", Qt::CaseInsensitive);
  if (longDate || s.contains(u"[$-F400]", Qt::CaseInsensitive)) {
    // Beyond the date renderer's days the run fails as any date run does.
    if (!DateShown(v)) return QStringLiteral("##");
    return FormatDateTime(longDate ? dates.LongDateFormat : dates.LongTimeFormat, v, dates);
  }
  if (isDate && v < 0) return kNoSection;
  return TSectionRenderer(s, v, suppress, numbers, dates).Run();
}

QString Dispatch(const QVariant& value, const QString& fmt, const TFormatSettings& numbers,
                 const TFormatSettings& dates) {
  if (!value.isValid() || value.isNull()) return QString();
  const int type = value.metaType().id();
  auto plain = [&]() -> QString {
    switch (type) {
      case QMetaType::Double:
      case QMetaType::Float:
        return PlainText(value.toDouble(), numbers);
      case QMetaType::QDate:
      case QMetaType::QDateTime:
        return DateTimeToStr(QDateTimeToDateTime(value.toDateTime()), dates);
      case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
      default:
        return value.toString();
    }
  };
  if (fmt.isEmpty()) return plain();
  if (type == QMetaType::Bool) return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
  try {
    switch (type) {
      case QMetaType::Short:
      case QMetaType::Int:
      case QMetaType::Float:
      case QMetaType::Double:
      case QMetaType::UChar:
      case QMetaType::LongLong:
      case QMetaType::Long:
        return FormatNumber(value.toDouble(), fmt, false, numbers, dates);
      case QMetaType::QDate:
      case QMetaType::QDateTime:
        return FormatNumber(QDateTimeToDateTime(value.toDateTime()), fmt, true, numbers, dates);
      case QMetaType::QString:
      case QMetaType::QByteArray:
      case QMetaType::QChar:
        return FormatText(value.toString(), fmt);
      default:
        return plain();
    }
  } catch (const Exception&) {
    return plain();
  }
}

}  // namespace

int SplitExcelFormatSections(const QString& Format, double Value, WidestringArray& Sections,
                             TResultConditionArray& Conditions, int& Holding) {
  Sections.fill(QString());
  Conditions.fill(TResultCondition());
  Holding = -1;
  const QStringView fmt(Format);
  const qsizetype n = fmt.size();
  int count = 0;
  qsizetype start = 0;
  bool quoted = false;
  qsizetype i = 0;
  while (i < n) {
    const QChar c = fmt[i];
    if (c == u'"') {
      quoted = !quoted;
      ++i;
    } else if (quoted) {
      ++i;
    } else if (c == u'\\') {
      i += 2;
    } else if (c == u'[') {
      if (n - i - 1 >= 2) {
        TResultCondition cond;
        bool holds = false;
        if (ReadCondition(fmt, i + 1, Value, cond, holds)) {
          Conditions[size_t(count)] = cond;
          if (holds && Holding < 0) Holding = count;
        }
      }
      const qsizetype close = fmt.indexOf(u']', i);
      i = close < 0 ? n : close + 1;
    } else if (c == u';') {
      Sections[size_t(count)] = fmt.mid(start, i - start).toString();
      ++count;
      start = i + 1;
      ++i;
      if (count == 4) return count;
    } else {
      ++i;
    }
  }
  Sections[size_t(count)] = fmt.mid(std::min(start, n)).toString();
  return count + 1;
}

QString ApplyExcelNumberFormat(const QVariant& Value, const QString& Format, const TFormatSettings& Settings) {
  TFormatSettings dates = Settings;
  if (dates.TimeAMString.isEmpty()) dates.TimeAMString = QStringLiteral("AM");
  if (dates.TimePMString.isEmpty()) dates.TimePMString = QStringLiteral("PM");
  return Dispatch(Value, Format, Settings, dates);
}

QString ApplyExcelNumberFormat(const QVariant& Value, const QString& Format) {
  return Dispatch(Value, Format, FormatSettings, DateSettings());
}
