// Format, FloatToStrF and FormatFloat.
//
// Every float is first turned into its shortest decimal form (the digits that
// read back as the same double), then rounded half away from zero on those
// digits. That is the rounding people expect on screen: 2.675 with two
// decimals shows "2.68", although the double itself lies a hair below.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/rtl/FloatPictures.h"
#include "platform/rtl/SysUtils.h"

namespace {

// A finite double as decimal digits: |value| = 0.D1D2D3... x 10^Exponent.
struct TDecimal {
  // Taken from the sign bit, so -0.0 also counts as negative. Callers print a minus only when
  // Digits is non-empty.
  bool Negative = false;
  std::string Digits;  // no leading or trailing zeros; empty for zero
  // Counts digits before the point. 1200 is ".12" with Exponent 4, and 0.005 is ".5" with Exponent
  // -2.
  int Exponent = 0;

  bool IsZero() const { return Digits.empty(); }
};

// Produces the fewest digits that read back as the same double, in TDecimal's 0.D x 10^E form. For
// example, 2.675 prints as "2.675e+00", giving Digits "2675" and Exponent 1.
TDecimal ShortestDecimal(double value) {
  TDecimal d;
  d.Negative = std::signbit(value);
  // Zero, of either sign, leaves Digits empty and Exponent 0, which is what IsZero checks.
  if (value == 0) return d;
  char buf[64];
  // Without a precision argument, std::to_chars gives the shortest round-trip digits. The sign is
  // dropped here because Negative already holds it.
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
  const std::string_view text(buf, static_cast<size_t>(res.ptr - buf));  // d[.ddd]e(+|-)xx
  const size_t e = text.find('e');
  for (size_t i = 0; i < e; ++i)
    if (text[i] != '.') d.Digits.push_back(text[i]);
  int exp10 = 0;
  // Reads the exponent digits that follow the 'e' and its sign character.
  for (size_t i = e + 2; i < text.size(); ++i) exp10 = exp10 * 10 + (text[i] - '0');
  if (text[e + 1] == '-') exp10 = -exp10;
  while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
  // Scientific notation puts one digit before the point, while TDecimal puts none, hence the +1.
  // "1.2e+03" becomes ".12" x 10^4.
  d.Exponent = exp10 + 1;
  return d;
}

// Keeps the first Keep digits, rounding half away from zero.
void RoundAt(TDecimal& d, long keep) {
  // Keeping at least as many digits as exist drops nothing, so no rounding happens.
  if (keep >= static_cast<long>(d.Digits.size())) return;
  // A negative keep means the first digit lies more than one place beyond the cut, so the value is
  // under half a unit and becomes zero. For example, 0.06 to 0 decimals gives keep -1.
  if (keep < 0) {
    d.Digits.clear();
  } else {
    // Only the first dropped digit decides, which gives half away from zero on the shortest
    // digits. "2675" kept to 3 sees '5' and becomes "268".
    const bool up = d.Digits[static_cast<size_t>(keep)] >= '5';
    d.Digits.resize(static_cast<size_t>(keep));
    if (up) {
      while (!d.Digits.empty() && d.Digits.back() == '9') d.Digits.pop_back();
      // Every kept digit was 9, or keep was 0, so the carry adds a new leading digit. "995" with
      // Exponent 0, kept to 2, becomes "1" with Exponent 1, which is 1.00.
      if (d.Digits.empty()) {
        d.Digits.push_back('1');
        ++d.Exponent;
      } else {
        ++d.Digits.back();
      }
    }
    while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
  }
  // Zero always carries Exponent 0, so later position arithmetic treats it like a value with no
  // digits. Negative is left as it was.
  if (d.Digits.empty()) d.Exponent = 0;
}

// Digits before the point plus the wanted decimals gives the count to keep. 2.675 with 2 decimals
// keeps 1+2=3 digits.
void RoundToDecimals(TDecimal& d, int decimals) { RoundAt(d, static_cast<long>(d.Exponent) + decimals); }

// Digit at decimal position P (0 = first digit after "0.").
char DigitAt(const TDecimal& d, long p) {
  // Positions outside the stored digits read as '0', which pads leading zeros for negative
  // exponents and trailing zeros for large ones.
  return p >= 0 && p < static_cast<long>(d.Digits.size()) ? d.Digits[static_cast<size_t>(p)] : '0';
}

// Returns exactly Exponent digits, padded with zeros, and an empty string when Exponent <= 0.
// ".12" x 10^4 yields "1200".
std::string IntegerDigits(const TDecimal& d) {
  std::string s;
  for (long p = 0; p < d.Exponent; ++p) s.push_back(DigitAt(d, p));
  return s;
}

// Starts at position Exponent, so small values get their leading zeros. For 0.005 (".5", Exponent
// -2), three digits read positions -2..0 and give "005".
std::string FractionDigits(const TDecimal& d, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s.push_back(DigitAt(d, static_cast<long>(d.Exponent) + i));
  return s;
}

// A separator follows a digit whenever the number of digits still to come is a positive multiple
// of three, so "1234567" becomes 1,234,567. A null separator disables grouping.
void AppendGrouped(QString& out, const std::string& digits, QChar separator) {
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    out += QLatin1Char(digits[i]);
    const size_t left = n - i - 1;
    if (!separator.isNull() && left > 0 && left % 3 == 0) out += separator;
  }
}

// Pads the magnitude with zeros to minDigits but never truncates it. -5 with minDigits 3 gives
// "-005"; a plus sign appears only on request.
QString ExponentText(int exp10, bool plusSign, int minDigits) {
  QString s;
  if (exp10 < 0) s += u'-';
  else if (plusSign) s += u'+';
  s += QString::number(std::abs(exp10)).rightJustified(minDigits, u'0');
  return s;
}

// NaN has no sign here, and infinities keep theirs.
QString NonFiniteText(double value) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// ffGeneral on digits already rounded to Precision.
QString GeneralText(const TDecimal& d, int precision, int expDigits, const TFormatSettings& fs) {
  if (d.IsZero()) return QStringLiteral("0");
  QString s;
  if (d.Negative) s += u'-';
  // Switches to scientific when the integer part needs more than precision digits or the value is
  // below 0.0001. 0.0001 (Exponent -3) stays "0.0001", while 0.00001 becomes "1E-5" when expDigits
  // is 0.
  if (d.Exponent > precision || d.Exponent < -3) {
    s += QLatin1Char(d.Digits[0]);
    if (d.Digits.size() > 1) {
      s += fs.DecimalSeparator;
      s += QLatin1String(d.Digits.data() + 1, static_cast<qsizetype>(d.Digits.size() - 1));
    }
    s += u'E';
    s += ExponentText(d.Exponent - 1, false, expDigits);
    return s;
  }
  const std::string integer = IntegerDigits(d);
  // Values under one still show a leading "0".
  s += integer.empty() ? QStringLiteral("0") : QString::fromLatin1(integer);
  // Counts the stored digits left after the point. "12345" with Exponent 2 has 3, giving 12.345.
  // Whole numbers get no separator.
  const long fraction = static_cast<long>(d.Digits.size()) - d.Exponent;
  if (fraction > 0) {
    s += fs.DecimalSeparator;
    s += QString::fromLatin1(FractionDigits(d, static_cast<int>(fraction)));
  }
  return s;
}

// ffExponent on digits already rounded to Precision.
QString ExponentFormText(const TDecimal& d, int precision, int expDigits, const TFormatSettings& fs) {
  QString s;
  if (d.Negative && !d.IsZero()) s += u'-';
  // Always shows precision digits, padded with zeros. 1234.5 at precision 3 has digits "123" and
  // Exponent 4, and becomes "1.23E+3" before exponent padding.
  s += QLatin1Char(DigitAt(d, 0));
  if (precision > 1) {
    s += fs.DecimalSeparator;
    for (int i = 1; i < precision; ++i) s += QLatin1Char(DigitAt(d, i));
  }
  s += u'E';
  // Zero shows exponent 0, and ExponentText is forced to print a sign even when it is plus.
  s += ExponentText(d.IsZero() ? 0 : d.Exponent - 1, true, expDigits);
  return s;
}

// Positive amounts follow CurrencyFormat 0..3 and negative ones follow NegCurrFormat 0..15. Any
// other value falls back to the same layout as 0.
QString CurrencyText(const QString& number, bool negative, const TFormatSettings& fs) {
  const QString& c = fs.CurrencyString;
  if (!negative) {
    switch (fs.CurrencyFormat) {
      case 1: return number + c;
      case 2: return c + u' ' + number;
      case 3: return number + u' ' + c;
      default: return c + number;
    }
  }
  switch (fs.NegCurrFormat) {
    case 1: return u'-' + c + number;
    case 2: return c + u'-' + number;
    case 3: return c + number + u'-';
    // With "$" and "1.50", this gives "(1.50$)". The number here never carries its own minus.
    case 4: return u'(' + number + c + u')';
    case 5: return u'-' + number + c;
    case 6: return number + u'-' + c;
    case 7: return number + c + u'-';
    case 8: return u'-' + number + u' ' + c;
    case 9: return u'-' + c + u' ' + number;
    case 10: return number + u' ' + c + u'-';
    case 11: return c + u' ' + number + u'-';
    case 12: return c + u' ' + u'-' + number;
    case 13: return number + u'-' + u' ' + c;
    case 14: return u'(' + c + u' ' + number + u')';
    case 15: return u'(' + number + u' ' + c + u')';
    default: return u'(' + c + number + u')';
  }
}

// ---------------------------------------------------------------------------
// FormatFloat pictures

struct TPictureItem {
  // Literal runs are merged into one item, and thousands commas produce no item at all.
  enum TKind { pkLiteral, pkDigitZero, pkDigitHash, pkPoint, pkExponent };
  TKind Kind;
  QString Text;          // pkLiteral; pkExponent: "E" or "e"
  bool PlusSign = false;  // pkExponent
  int MinDigits = 0;      // pkExponent
};

struct TPicture {
  std::vector<TPictureItem> Items;
  // Digit placeholders before and after the point, counting both '0' and '#'.
  int IntPlaceholders = 0;
  int DecPlaceholders = 0;
  // For "#0.00#", IntPlaceholders is 2 with the first '0' at index 1, so MinInt is 1. The decimal
  // '0's end at index 1, so MinDec is 2.
  int MinInt = 0;  // placeholders from the first "0" to the decimal point
  int MinDec = 0;  // decimals up to the last "0"
  bool Thousands = false;
  bool Scientific = false;
};

// Splits a picture into its sections at the semicolons outside quotes.
std::vector<QStringView> SplitSections(QStringView fmt) {
  std::vector<QStringView> sections;
  qsizetype start = 0;
  QChar quote;
  for (qsizetype i = 0; i < fmt.size(); ++i) {
    const QChar c = fmt[i];
    if (!quote.isNull()) {
      // Only the same quote character closes a quoted run, so a semicolon inside either kind of
      // quote stays in the section.
      if (c == quote) quote = QChar();
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u';') {
      sections.push_back(fmt.mid(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(fmt.mid(start));
  // Anything after a third semicolon is discarded, so at most positive, negative and zero sections
  // remain.
  if (sections.size() > 3) sections.resize(3);
  return sections;
}

// Turns one section into items and counts. Everything that is not a placeholder, point, comma or
// exponent becomes literal text.
TPicture ParsePicture(QStringView text) {
  TPicture p;
  bool pointSeen = false;
  int firstIntZero = -1;
  int lastDecZero = -1;
  auto literal = [&p](QStringView s) {
    if (s.isEmpty()) return;
    if (!p.Items.empty() && p.Items.back().Kind == TPictureItem::pkLiteral) p.Items.back().Text += s;
    else p.Items.push_back({TPictureItem::pkLiteral, s.toString()});
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'"' || c == u'\'') {
      qsizetype end = text.indexOf(c, i + 1);
      // An unclosed quote takes the rest of the section as literal text.
      if (end < 0) end = text.size();
      literal(text.mid(i + 1, end - i - 1));
      i = end;
    } else if ((c == u'0' || c == u'#') && !p.Scientific) {
      const bool zero = c == u'0';
      if (pointSeen) {
        if (zero) lastDecZero = p.DecPlaceholders;
        ++p.DecPlaceholders;
      } else {
        if (zero && firstIntZero < 0) firstIntZero = p.IntPlaceholders;
        ++p.IntPlaceholders;
      }
      p.Items.push_back({zero ? TPictureItem::pkDigitZero : TPictureItem::pkDigitHash, {}});
    } else if (c == u'.' && !p.Scientific) {
      // A second point adds no item and no text.
      if (!pointSeen) p.Items.push_back({TPictureItem::pkPoint, {}});
      pointSeen = true;
    } else if (c == u',' && !p.Scientific) {
      // A comma anywhere turns on grouping of the integer digits but emits nothing itself.
      p.Thousands = true;
    } else if ((c == u'E' || c == u'e') && !p.Scientific && i + 1 < text.size() &&
               (text[i + 1] == u'+' || text[i + 1] == u'-')) {
      // 'E' or 'e' counts as an exponent only when a sign follows; otherwise it is a literal
      // letter.
      TPictureItem item{TPictureItem::pkExponent, QString(c)};
      item.PlusSign = text[i + 1] == u'+';
      i += 2;
      int zeros = 0;
      while (i < text.size() && text[i] == u'0') ++zeros, ++i;
      // Steps back onto the last consumed character, because the for loop increments i again.
      --i;
      // More than four zeros still pad the exponent to only four digits.
      item.MinDigits = std::min(zeros, 4);
      p.Items.push_back(item);
      p.Scientific = true;
    } else {
      literal(text.mid(i, 1));
    }
  }
  // No integer '0' means no forced integer digits, so "#.##" shows 0.5 as ".5".
  p.MinInt = firstIntZero < 0 ? 0 : p.IntPlaceholders - firstIntZero;
  // lastDecZero is -1 without a decimal '0', which makes MinDec 0.
  p.MinDec = lastDecZero + 1;
  return p;
}

QString RenderPicture(const TPicture& p, double value, bool showSign, const TFormatSettings& fs) {
  std::string intDigits;
  std::string fracDigits;
  int exp10 = 0;
  if (p.Scientific) {
    // The integer placeholders fix how many digits stand before the point;
    // the exponent makes up the difference.
    TDecimal d = ShortestDecimal(value);
    // Rounds to the total number of placeholders. "0.00E+00" with 1234.5 keeps 3 digits, "123"
    // with Exponent 4, so exp10 is 4-1=3 and the output is "1.23E+03".
    RoundAt(d, std::max(1, p.IntPlaceholders + p.DecPlaceholders));
    exp10 = d.IsZero() ? 0 : d.Exponent - p.IntPlaceholders;
    // Fills the integer placeholders from the first significant digit. The leading zeros that
    // appear only for a zero value are then trimmed down to MinInt.
    for (int i = 0; i < p.IntPlaceholders; ++i) intDigits.push_back(DigitAt(d, i));
    for (int i = 0; i < p.DecPlaceholders; ++i) fracDigits.push_back(DigitAt(d, p.IntPlaceholders + i));
    while (intDigits.size() > static_cast<size_t>(p.MinInt) && intDigits.front() == '0') intDigits.erase(0, 1);
  } else {
    TDecimal d = ShortestDecimal(value);
    // Fixed pictures round to the decimal placeholders. The integer part keeps every digit it has,
    // even if there are more digits than placeholders.
    RoundToDecimals(d, p.DecPlaceholders);
    intDigits = IntegerDigits(d);
    fracDigits = FractionDigits(d, p.DecPlaceholders);
  }
  // A section of text alone shows no number.
  if (p.IntPlaceholders + p.DecPlaceholders == 0 && !p.Scientific) intDigits.clear();
  // Pads to the forced integer width, so "000" shows 5 as "005".
  if (intDigits.size() < static_cast<size_t>(p.MinInt))
    intDigits.insert(0, static_cast<size_t>(p.MinInt) - intDigits.size(), '0');
  while (fracDigits.size() > static_cast<size_t>(p.MinDec) && fracDigits.back() == '0') fracDigits.pop_back();

  // The minus sign leads the result, before any literal text.
  QString out;
  // Only the positive section prints the minus; a negative section writes its own sign as literal
  // text.
  if (showSign) out += u'-';
  size_t emitted = 0;
  int intIndex = 0;
  int decIndex = 0;
  bool pointPassed = false;
  // A null QChar disables grouping inside emitIntDigits.
  const QChar separator = p.Thousands ? fs.ThousandSeparator : QChar();
  auto emitIntDigits = [&](size_t count) {
    for (size_t k = 0; k < count; ++k) {
      out += QLatin1Char(intDigits[emitted++]);
      const size_t left = intDigits.size() - emitted;
      // Grouping counts the digits still to come, as in AppendGrouped, so separators land
      // correctly however the digits are spread across placeholders.
      if (!separator.isNull() && left > 0 && left % 3 == 0) out += separator;
    }
  };
  for (const TPictureItem& item : p.Items) {
    switch (item.Kind) {
      case TPictureItem::pkLiteral:
        out += item.Text;
        break;
      case TPictureItem::pkDigitZero:
      case TPictureItem::pkDigitHash:
        if (!pointPassed) {
          // This placeholder and the ones after it take the last digits; the
          // first one also takes every digit beyond them.
          const size_t left = static_cast<size_t>(p.IntPlaceholders - intIndex);
          // For "#,##0" with 1234567, the first placeholder sees left 4 and pending 7 and writes 4
          // digits, "1,234,". Each later placeholder then writes one digit. Placeholders with no
          // digit due write nothing.
          const size_t pending = intDigits.size() - emitted;
          if (pending >= left) emitIntDigits(pending - left + 1);
          ++intIndex;
        } else {
          // Both '0' and '#' write a digit if one survived the trailing-zero trim; otherwise they
          // write nothing.
          if (static_cast<size_t>(decIndex) < fracDigits.size())
            out += QLatin1Char(fracDigits[static_cast<size_t>(decIndex)]);
          ++decIndex;
        }
        break;
      case TPictureItem::pkPoint:
        emitIntDigits(intDigits.size() - emitted);
        pointPassed = true;
        // The decimal separator is left out when no fraction digit remains, so "#.##" shows 3 as
        // "3".
        if (!fracDigits.empty()) out += fs.DecimalSeparator;
        break;
      case TPictureItem::pkExponent:
        // Integer digits must be flushed before the exponent text, because placeholders after it
        // were parsed as literals.
        emitIntDigits(intDigits.size() - emitted);
        pointPassed = true;
        out += item.Text;
        out += ExponentText(exp10, item.PlusSign, item.MinDigits);
        break;
    }
  }
  // Writes any integer digits still pending once all items are done.
  emitIntDigits(intDigits.size() - emitted);
  return out;
}

// Whether Value shows as zero under the picture's rounding.
bool RoundsToZero(const TPicture& p, double value) {
  // Scientific pictures rescale the exponent, so only a true zero counts. Fixed ones use the same
  // rounding as RenderPicture, so 0.004 under "0.00" counts as zero.
  if (value == 0) return true;
  if (p.Scientific) return false;
  TDecimal d = ShortestDecimal(value);
  RoundToDecimals(d, p.DecPlaceholders);
  return d.IsZero();
}

// ---------------------------------------------------------------------------
// Format

// Widths and precisions beyond this are refused rather than allocated.
constexpr int kMaxFieldSize = 1 << 20;

// Walks the format string once, copying text and expanding each specifier. Arguments are consumed
// in order from FArgIndex, which an index prefix can move.
class TFormatter {
 public:
  TFormatter(const QString& fmt, const TVarRec* args, size_t count, const TFormatSettings& fs)
      : FFmt(fmt), FArgs(args), FCount(count), FSettings(fs) {}

  QString Run() {
    QString out;
    out.reserve(FFmt.size() + 16);
    qsizetype i = 0;
    const qsizetype n = FFmt.size();
    while (i < n) {
      const qsizetype percent = FFmt.indexOf(u'%', i);
      if (percent < 0) {
        out += QStringView(FFmt).mid(i);
        break;
      }
      out += QStringView(FFmt).mid(i, percent - i);
      i = percent + 1;
      // A lone '%' at the end of the format is an error.
      if (i >= n) InvalidFormat();
      if (FFmt[i] == u'%') {
        out += u'%';
        ++i;
        continue;
      }
      out += Specifier(i);
    }
    return out;
  }

 private:
  [[noreturn]] void InvalidFormat() const {
    // The message is built with Format itself, using the whole format string as its only argument.
    throw EConvertError(Format(RtlConsts::SInvalidFormat, {FFmt}));
  }

  const TVarRec& NextArg() {
    // Running past the argument list, including after an index prefix, raises an error instead of
    // reading out of bounds.
    if (FArgIndex >= FCount) throw EConvertError(Format(RtlConsts::SArgumentMissing, {FFmt}));
    return FArgs[FArgIndex++];
  }

  // A number or "*" at I; false (I unchanged) when neither is there.
  bool ReadNumber(qsizetype& i, int& value) {
    // '*' takes the value from the next argument, which must be an integer. Any negative value
    // becomes -1, which callers read as absent.
    if (i < FFmt.size() && FFmt[i] == u'*') {
      ++i;
      const TVarRec& a = NextArg();
      if (a.VType() != TVarRec::vtInteger && a.VType() != TVarRec::vtInt64) InvalidFormat();
      const int64_t v = a.AsInt64();
      if (v > kMaxFieldSize) InvalidFormat();
      value = v < 0 ? -1 : static_cast<int>(v);
      return true;
    }
    // The leading digit must be ASCII, because isDigit also accepts other scripts' digits that the
    // loop below cannot read.
    if (i >= FFmt.size() || !FFmt[i].isDigit() || FFmt[i].unicode() > 0x7F) return false;
    int64_t v = 0;
    while (i < FFmt.size() && FFmt[i] >= u'0' && FFmt[i] <= u'9') {
      v = v * 10 + (FFmt[i].unicode() - u'0');
      // Checked after each digit, so a long digit run fails before int64 can overflow.
      if (v > kMaxFieldSize) InvalidFormat();
      ++i;
    }
    value = static_cast<int>(v);
    return true;
  }

  // Parses %[index:][-][width][.prec]type, where index, width and precision may each be '*'.
  QString Specifier(qsizetype& i) {
    int number = -1;
    bool haveNumber = ReadNumber(i, number);
    if (haveNumber && i < FFmt.size() && FFmt[i] == u':') {
      ++i;
      // A '*' index that was negative moves past the last argument, so the next NextArg raises an
      // error.
      FArgIndex = number < 0 ? FCount : static_cast<size_t>(number);
      haveNumber = false;
    }
    bool left = false;
    if (i < FFmt.size() && FFmt[i] == u'-') {
      left = true;
      ++i;
    }
    if (!haveNumber) haveNumber = ReadNumber(i, number);
    const int width = haveNumber ? number : -1;
    int prec = -1;
    if (i < FFmt.size() && FFmt[i] == u'.') {
      ++i;
      // A point with no number after it means precision 0.
      if (!ReadNumber(i, prec)) prec = 0;
    }
    if (i >= FFmt.size()) InvalidFormat();
    // Type letters are case-insensitive.
    const char16_t type = FFmt[i].toLower().unicode();
    ++i;
    // Only d, u, e, f, g, n, m, p, s and x are accepted.
    if (!QStringView(u"duefgnmpsx").contains(QChar(type))) InvalidFormat();
    const QString text = Convert(type, NextArg(), prec);
    // Width pads with spaces and never cuts. "%-5d" with 42 gives "42   ".
    if (width > text.size()) return left ? text.leftJustified(width) : text.rightJustified(width);
    return text;
  }

  QString Convert(char16_t type, const TVarRec& a, int prec) {
    const TVarRec::TVarType vt = a.VType();
    const bool integer = vt == TVarRec::vtInteger || vt == TVarRec::vtInt64 || vt == TVarRec::vtUInt64;
    switch (type) {
      case u'd':
      case u'u': {
        if (!integer) InvalidFormat();
        bool negative = false;
        uint64_t magnitude;
        if (vt == TVarRec::vtUInt64) {
          magnitude = a.AsUInt64();
        } else if (type == u'u') {
          // A 32-bit integer is reread as unsigned 32-bit, so -1 prints as 4294967295 rather than
          // the 64-bit value.
          magnitude = vt == TVarRec::vtInteger ? static_cast<uint32_t>(a.AsInt64())
                                               : static_cast<uint64_t>(a.AsInt64());
        } else {
          negative = a.AsInt64() < 0;
          // Negating in unsigned arithmetic also handles the most negative int64.
          magnitude = negative ? 0 - static_cast<uint64_t>(a.AsInt64()) : static_cast<uint64_t>(a.AsInt64());
        }
        QString digits = QString::number(magnitude);
        // Precision zero-pads the digits, and the sign stays outside: "%.4d" with -7 gives
        // "-0007".
        if (prec > digits.size()) digits = digits.rightJustified(prec, u'0');
        return negative ? u'-' + digits : digits;
      }
      case u'x': {
        if (!integer) InvalidFormat();
        // Negative 32-bit integers show as 32-bit two's complement, so -1 gives "FFFFFFFF".
        uint64_t bits = vt == TVarRec::vtUInt64   ? a.AsUInt64()
                        : vt == TVarRec::vtInteger ? static_cast<uint32_t>(a.AsInt64())
                                                   : static_cast<uint64_t>(a.AsInt64());
        QString digits = QString::number(bits, 16).toUpper();
        if (prec > digits.size()) digits = digits.rightJustified(prec, u'0');
        return digits;
      }
      case u'e':
      case u'f':
      case u'g':
      case u'n':
      case u'm': {
        if (vt != TVarRec::vtExtended) InvalidFormat();
        const double v = a.AsExtended();
        switch (type) {
          // Defaults apply when no precision is given: 15 significant digits for e and g, 2
          // decimals for f and n, and CurrencyDecimals for m. The e format pads the exponent to 3
          // digits.
          case u'e': return FloatToStrF(v, ffExponent, prec < 0 ? 15 : prec, 3, FSettings);
          case u'f': return FloatToStrF(v, ffFixed, 18, prec < 0 ? 2 : prec, FSettings);
          case u'g': return FloatToStrF(v, ffGeneral, prec < 0 ? 15 : prec, 3, FSettings);
          case u'n': return FloatToStrF(v, ffNumber, 18, prec < 0 ? 2 : prec, FSettings);
          default:
            return FloatToStrF(v, ffCurrency, 18, prec < 0 ? FSettings.CurrencyDecimals : prec, FSettings);
        }
      }
      case u'p': {
        if (vt != TVarRec::vtPointer) InvalidFormat();
        // Padded to two hex digits per pointer byte, which is 16 digits for 8-byte pointers.
        return QString::number(reinterpret_cast<quintptr>(a.AsPointer()), 16)
            .toUpper()
            .rightJustified(static_cast<int>(sizeof(void*) * 2), u'0');
      }
      case u's': {
        QString s;
        if (vt == TVarRec::vtString) s = a.AsString();
        else if (vt == TVarRec::vtChar) s = QString(a.AsChar());
        else InvalidFormat();
        if (prec >= 0 && prec < s.size()) {
          // Precision counts UTF-16 units. A cut between a surrogate pair moves back one unit, so
          // the result may be shorter than prec.
          qsizetype cut = prec;
          // Never split a surrogate pair.
          if (cut > 0 && s[cut - 1].isHighSurrogate() && s[cut].isLowSurrogate()) --cut;
          s.truncate(cut);
        }
        return s;
      }
    }
    InvalidFormat();
  }

  // A reference to the caller's string, so a TFormatter must not outlive the format it was given.
  const QString& FFmt;
  const TVarRec* FArgs;
  size_t FCount;
  const TFormatSettings& FSettings;
  // The index of the next argument to consume, moved by '*' and by index prefixes.
  size_t FArgIndex = 0;
};

}  // namespace

// ---------------------------------------------------------------------------

QString FloatToStrF(Extended value, TFloatFormat format, int precision, int digits,
                    const TFormatSettings& settings) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  // Precision is held to 1..18 significant digits.
  precision = std::clamp(precision, 1, 18);
  TDecimal d = ShortestDecimal(value);
  // Rounding to significant digits happens first; the fixed formats below round again to decimals.
  RoundAt(d, precision);
  switch (format) {
    case ffGeneral:
      return GeneralText(d, precision, std::clamp(digits, 0, 4), settings);
    case ffExponent:
      return ExponentFormText(d, precision, std::clamp(digits, 0, 4), settings);
    case ffFixed:
    case ffNumber:
    case ffCurrency:
      break;
  }
  // If the integer part needs more digits than precision allows, the fixed formats fall back to
  // general. 1e20 at precision 15 prints "1E20".
  if (d.Exponent > precision) return GeneralText(d, precision, 0, settings);
  digits = std::clamp(digits, 0, 18);
  // 2.675 with 2 digits keeps "268" and prints "2.68". Digits are padded with zeros up to the
  // requested count.
  RoundToDecimals(d, digits);
  QString s;
  const std::string integer = IntegerDigits(d);
  if (integer.empty()) s += u'0';
  else AppendGrouped(s, integer, format == ffFixed ? QChar() : settings.ThousandSeparator);
  if (digits > 0) {
    s += settings.DecimalSeparator;
    s += QString::fromLatin1(FractionDigits(d, digits));
  }
  // A negative value that rounds to zero, such as -0.004 at 2 decimals, prints as "0.00" with no
  // sign.
  const bool negative = d.Negative && !d.IsZero();
  if (format == ffCurrency) return CurrencyText(s, negative, settings);
  return negative ? u'-' + s : s;
}

QString FloatToStrF(Extended value, TFloatFormat format, int precision, int digits) {
  return FloatToStrF(value, format, precision, digits, FormatSettings);
}

QString FloatToStr(Extended value, const TFormatSettings& settings) {
  // With digits 0, any scientific exponent gets no zero padding, as in "1E20".
  return FloatToStrF(value, ffGeneral, 15, 0, settings);
}

QString FloatToStr(Extended value) { return FloatToStr(value, FormatSettings); }

namespace {

QString FormatPicture(const QString& fmt, Extended value, const TFormatSettings& settings, bool generalBeyond18) {
  // An empty picture, NaN or an infinity falls back to FloatToStr.
  if (fmt.isEmpty() || !std::isfinite(value)) return FloatToStr(value, settings);
  const std::vector<QStringView> sections = SplitSections(fmt);
  auto usable = [&sections](size_t i) { return i < sections.size() && !sections[i].isEmpty(); };
  const bool negative = value < 0;
  // Negative values use the second section only when it has text; otherwise they use the first
  // section with a leading minus.
  size_t index = negative && usable(1) ? 1 : 0;
  TPicture picture = ParsePicture(sections[index]);
  // Digits Exponent above 18 means a magnitude of at least 1e18. FormatFloat then switches to
  // general for non-scientific pictures, while FormatFloatAllDigits keeps the picture.
  if (generalBeyond18 && !picture.Scientific && ShortestDecimal(value).Exponent > 18)
    return FloatToStrF(value, ffGeneral, 15, 0, settings);
  if (RoundsToZero(picture, value)) {
    // Zero, or a value that rounds to zero, shows in the zero section
    // (or the positive one) and never as "-0".
    const size_t zeroIndex = usable(2) ? 2 : 0;
    // The zero section is chosen after the sign, so a negative value that rounds to zero never
    // uses the negative section.
    if (zeroIndex != index) picture = ParsePicture(sections[zeroIndex]);
    return RenderPicture(picture, 0.0, false, settings);
  }
  // The sign is passed separately, so the picture always renders a magnitude.
  return RenderPicture(picture, std::fabs(value), negative && index == 0, settings);
}

}  // namespace

QString FormatFloat(const QString& fmt, Extended value, const TFormatSettings& settings) {
  return FormatPicture(fmt, value, settings, true);
}

QString FormatFloatAllDigits(const QString& fmt, Extended value, const TFormatSettings& settings) {
  return FormatPicture(fmt, value, settings, false);
}

QString FormatFloat(const QString& fmt, Extended value) { return FormatFloat(fmt, value, FormatSettings); }

QString Format(const QString& fmt, std::initializer_list<TVarRec> args, const TFormatSettings& settings) {
  // The temporary formatter reads the initializer list and fmt only while Run executes.
  return TFormatter(fmt, args.begin(), args.size(), settings).Run();
}

QString Format(const QString& fmt, std::initializer_list<TVarRec> args) {
  return Format(fmt, args, FormatSettings);
}
