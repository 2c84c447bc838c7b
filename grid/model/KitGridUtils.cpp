/*
 * Free helpers used by grid code: locale separators, clamping, character classes, substring search
 * and splitting, line-break and quote conversions, classification of cell text, number and date
 * parsing, and case and accent changes. The separator helpers read the global FormatSettings on
 * every call, so every function built on them follows the current locale. Search helpers follow
 * the Pos convention that the rest of this file relies on: a 1-based position, with 0 for not
 * found. The private TryDecimal does the integer reading for the date and R1C1 parsers, and
 * ExtractFirstLine is shared by the line helpers.
 */
#include "grid/model/KitGridUtils.h"

#include <QStringView>

#include "foundation/KitCaseBlind.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"

namespace {

// CR is treated as the line break throughout. An LF is either dropped or taken as the partner of
// the CR before it.
constexpr QChar kCR{u'\r'};
constexpr QChar kLF{u'\n'};

// A decimal integer: an optional sign and at least one ASCII digit, nothing
// else; False when it does not fit an int.
bool TryDecimal(QStringView text, int& value) {
  // Value is written only on success. An empty text or a bare sign returns false.
  qsizetype i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
    negative = text[i] == u'-';
    ++i;
  }
  if (i >= text.size()) return false;
  Int64 result = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c < u'0' || c > u'9') return false;
    result = result * 10 + (c - u'0');
    // The bound is 2147483648, not 2147483647, so that "-2147483648" can pass before it is
    // negated. Stopping here also keeps the 64-bit sum from overflowing on long digit runs.
    if (result > Int64{2147483648}) return false;
  }
  if (negative) result = -result;
  // Only a positive 2147483648 reaches this test. For example, "+2147483648" is rejected here,
  // while "-2147483648" becomes INT_MIN.
  if (result > 2147483647) return false;
  value = static_cast<int>(result);
  return true;
}

// The count of ASCII digits of a field, for the two-digit year window.
int DigitCount(QStringView text) {
  int count = 0;
  for (QChar c : text)
    if (c >= u'0' && c <= u'9') ++count;
  return count;
}

// ASCII letters, digits and the listed punctuation. Any other character, such as a blank, a quote
// or ';', ends a link in LinkifyText.
bool IsLinkChar(QChar c) {
  const char16_t u = c.unicode();
  if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')) return true;
  switch (u) {
    case u'!': case u'%': case u'&': case u'(': case u')': case u'-': case u'.': case u'/':
    case u':': case u'=': case u'?': case u'@': case u'\\': case u'_': case u'{': case u'}':
      return true;
    default:
      return false;
  }
}

// A short date of three integers in the given order of day, month, year.
TDateTime ParseShortDate(const QString& text, bool dayFirst) {
  // The separator is the first of '/', '.' and '-' that occurs, in that order, whatever the locale
  // says. For example, in "1.2/2020" the slash wins, so only one separator is found and the result
  // is 0.
  QChar sep;
  for (QChar candidate : {QChar(u'/'), QChar(u'.'), QChar(u'-')}) {
    if (text.contains(candidate)) {
      sep = candidate;
      break;
    }
  }
  // 0 is the failure result for every path through this function.
  if (sep.isNull()) return 0;
  const qsizetype first = text.indexOf(sep);
  const qsizetype second = text.indexOf(sep, first + 1);
  if (second < 0) return 0;
  const QStringView view(text);
  int a = 0, b = 0, year = 0;
  if (!TryDecimal(view.mid(0, first), a) || !TryDecimal(view.mid(first + 1, second - first - 1), b) ||
      !TryDecimal(view.mid(second + 1), year))
    return 0;
  // Only years written with one or two digits are shifted. "5/6/07" gives 2007 and "5/6/85" gives
  // 1985, while "5/6/0085" keeps year 85 because it has four digits.
  if (DigitCount(view.mid(second + 1)) <= 2) year += year < 26 ? 2000 : 1900;
  return dayFirst ? EncodeDate(year, b, a) : EncodeDate(year, a, b);
}

}  // namespace

// ---------------------------------------------------------------------------
// Locale and integer helpers

QChar UtilTimeSeparator() { return FormatSettings.TimeSeparator; }
QChar UtilDateSeparator() { return FormatSettings.DateSeparator; }
QChar UtilThousandSeparator() { return FormatSettings.ThousandSeparator; }
QChar UtilDecimalSeparator() { return FormatSettings.DecimalSeparator; }
QString UtilShortDateFormat() { return FormatSettings.ShortDateFormat; }

// Max is tested after Min, so when Min > Max the result is Max. For example, (5, 10, 3) gives 3.
int LimitToRange(int Value, int Min, int Max) {
  int result = Value;
  if (Value < Min) result = Min;
  if (Value > Max) result = Max;
  return result;
}

int ApplySizeLimits(int Value, int Min, int Max) {
  // Equal bounds, such as 0 and 0, mean no limit at all. Otherwise a bound of 0 or less is ignored
  // on its own side. For example, (50, 0, 40) gives 40.
  if (Min == Max) return Value;
  int result = Value;
  if (Min > 0 && Value < Min) result = Min;
  if (Max > 0 && Value > Max) result = Max;
  return result;
}

int IntMax(int A, int B) { return A > B ? A : B; }
int IntMin(int A, int B) { return A < B ? A : B; }

// The scale is taken relative to 96 pixels per inch, so a 144-DPI monitor gives 1.5. A missing
// control, a missing form or a form that is not Scaled gives 1.0.
double GetFormDpiScale(const TControl* Control) {
  if (!Control) return 1.0;
  const TCustomForm* form = GetParentForm(Control);
  if (!form || !form->Scaled()) return 1.0;
  return form->Monitor().PixelsPerInch() / 96.0;
}

// ---------------------------------------------------------------------------
// Character tests

bool IsDigitChar(QChar Ch) {
  // Below 128 only '0' to '9' count. Above that, any Unicode number category is accepted,
  // including letter numerals and other numbers.
  if (Ch.unicode() < 128) return Ch >= u'0' && Ch <= u'9';
  const QChar::Category category = Ch.category();
  return category == QChar::Number_DecimalDigit || category == QChar::Number_Letter ||
         category == QChar::Number_Other;
}

bool CharIsDigit(QChar Ch) { return IsDigitChar(Ch); }
bool IsDigitOrMinus(QChar Ch) { return IsDigitChar(Ch) || Ch == u'-'; }

// The locale's thousands and decimal separators are accepted as well as digits and exponent
// letters. The sign characters are added by IsSignedNumberChar.
bool IsNumberChar(QChar Ch) {
  return IsDigitChar(Ch) || Ch == UtilThousandSeparator() || Ch == UtilDecimalSeparator() ||
         Ch == u'e' || Ch == u'E';
}

bool IsSignedNumberChar(QChar Ch) { return IsNumberChar(Ch) || Ch == u'+' || Ch == u'-'; }

// Here the decimal point is a fixed '.', unlike IsNumberChar, which uses the locale separator.
bool IsScientificChar(QChar Ch) {
  return IsDigitChar(Ch) || Ch == u'+' || Ch == u'-' || Ch == u'.' || Ch == u'e' || Ch == u'E';
}

// Besides digits, the locale separators and '-', four control characters also pass.
bool IsNumericKey(QChar Ch) {
  return IsDigitChar(Ch) || Ch == UtilThousandSeparator() || Ch == UtilDecimalSeparator() ||
         Ch == u'-' || Ch == QChar(8) || Ch == QChar(9) || Ch == QChar(13) || Ch == QChar(27);
}

bool IsWordSeparator(QChar Ch) {
  return Ch == u' ' || Ch == u'\'' || Ch == u',' || Ch == u'-' || Ch == u'.';
}

// ---------------------------------------------------------------------------
// Search and split helpers

int FindSubstring(const QString& Sub, const QString& Text, int& Pos) {
  // Pos is always overwritten, with 0 when Sub is absent.
  Pos = ::Pos(Sub, Text);
  return Pos;
}

// Only Text is upper-cased, so Sub must already be in upper case to match.
int UpperCasePos(const QString& Sub, const QString& Text) { return Pos(Sub, UpperCase(Text)); }

// When Ch is absent this returns 0 and leaves Pos unchanged, unlike FindSubstring, which writes 0.
int FindCharPos(QChar Ch, const QString& Text, int& Pos) {
  const qsizetype index = Text.indexOf(Ch);
  if (index < 0) return 0;
  Pos = static_cast<int>(index + 1);
  return Pos;
}

// indexOf returns -1 when Ch is missing, so adding 1 gives 0 for not found.
int FirstCharPos(QChar Ch, const QString& Text) { return static_cast<int>(Text.indexOf(Ch) + 1); }

int WidePos(const QString& Sub, const QString& Text) { return Pos(Sub, Text); }

// For example, "ab,cd" with "," gives Part "ab" and leaves Text "cd". When Sep is absent, Part is
// cleared and Text is kept unchanged.
void CutBeforeSeparator(QString& Text, const QString& Sep, QString& Part) {
  const int at = Pos(Sep, Text);
  if (at == 0) {
    Part.clear();
    return;
  }
  Part = Text.left(at - 1);
  Text.remove(0, at);
}

// Fields containing a blank are wrapped in double quotes. The remainder is always added, so an
// empty Text still adds one empty entry. For example, "x y,z" gives "\"x y\"" and "z".
void SplitToQuotedList(const QString& Sep, QString Text, TStrings* List) {
  auto add = [List](const QString& part) {
    List->Add(part.contains(u' ') ? u'"' + part + u'"' : part);
  };
  for (int at = Pos(Sep, Text); at > 0; at = Pos(Sep, Text)) {
    add(Text.left(at - 1));
    Text.remove(0, at);
  }
  add(Text);
}

// The strings are joined with no separator between them.
QString ConcatLines(TStrings* List) {
  QString result;
  for (int i = 0; i < List->Count(); ++i) result += List->Strings(i);
  return result;
}

int CountChar(QChar Ch, const QString& Text) { return static_cast<int>(Text.count(Ch)); }

int CountCharDelim(QChar Ch, QChar Delim, const QString& Text) { return CountChar(Ch, Text); }

// A quote opened by '"' or '\'' closes only on the same character. If a quote is still open at the
// end, the hits inside it are counted too. For example, with ',' the text a,"b,c",d gives 2, and
// a,"b,c also gives 2 (one outside, one inside).
int CountCharOutsideQuotes(QChar Ch, const QString& Text) {
  int outside = 0;
  int inside = 0;
  QChar quote;
  for (QChar c : Text) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      else if (c == Ch) ++inside;
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == Ch) {
      ++outside;
    }
  }
  return quote.isNull() ? outside : outside + inside;
}

// Runs of Quote with even length are doubled, escaped quotes and are skipped. A run of odd length,
// or any run that reaches the end, closes the text. For example, ab""c"d gives 6. Pos and the
// result are both 0 when no closing quote is found.
int FindClosingQuote(QChar Quote, const QString& Text, int& Pos) {
  const qsizetype n = Text.size();
  Pos = 0;
  for (qsizetype i = 0; i < n;) {
    if (Text[i] != Quote) {
      ++i;
      continue;
    }
    qsizetype end = i;
    while (end < n && Text[end] == Quote) ++end;
    if (end == n || (end - i) % 2 != 0) {
      Pos = static_cast<int>(end);  // 1-based position of the run's last quote
      return Pos;
    }
    i = end;
  }
  return 0;
}

bool ParseRCReference(const QString& Text, TPoint& Point) {
  // The accepted form is R<digits>C<digits>, with either letter in either case and at least four
  // characters. The digit check rejects the signs that TryDecimal would take, and TryDecimal
  // rejects overflow. "R12C3" gives TPoint(3, 12), column first.
  if (Text.size() < 4 || (Text[0] != u'R' && Text[0] != u'r')) return false;
  qsizetype c = 1;
  while (c < Text.size() && Text[c] != u'C' && Text[c] != u'c') ++c;
  if (c >= Text.size()) return false;
  const QStringView view(Text);
  const QStringView rowText = view.mid(1, c - 1);
  const QStringView colText = view.mid(c + 1);
  if (rowText.isEmpty() || colText.isEmpty()) return false;
  for (QStringView part : {rowText, colText})
    for (QChar ch : part)
      if (ch < u'0' || ch > u'9') return false;
  int row = 0, col = 0;
  if (!TryDecimal(rowText, row) || !TryDecimal(colText, col)) return false;
  Point = TPoint(col, row);
  return true;
}

// Only separator positions are checked: there must be one that is not the first character, and a
// second at least two places later. "1/2/3" passes, "1//2" fails, and so does "/1/2".
bool LooksLikeDate(const QString& Text) {
  const QChar sep = UtilDateSeparator();
  const qsizetype first = Text.indexOf(sep);
  if (first < 1) return false;
  return Text.indexOf(sep, first + 2) >= 0;
}

// ---------------------------------------------------------------------------
// Quoting and line conversions

QString DoubleQuoteChars(const QString& Text) {
  QString result = Text;
  return result.replace(u'"', u"\"\""_qs);
}

QString RemoveEnclosingQuotes(const QString& Text) {
  // The size must be greater than 2, so "\"\"" comes back unchanged. Doubled quotes inside the
  // text are left as they are.
  if (Text.size() > 2 && Text.startsWith(u'"') && Text.endsWith(u'"')) return Text.mid(1, Text.size() - 2);
  return Text;
}

// Each pair of Ch becomes one, scanning left to right, so "aaa" with 'a' gives "aa".
QString CollapseDoubledChar(QChar Ch, const QString& Text) {
  if (!Text.contains(Ch)) return Text;
  QString result;
  result.reserve(Text.size());
  for (qsizetype i = 0; i < Text.size(); ++i) {
    result += Text[i];
    if (Text[i] == Ch && i + 1 < Text.size() && Text[i + 1] == Ch) ++i;
  }
  return result;
}

// Each CRLF pair becomes one QChar(11) before the quotes are added, and VerticalTabsToCRLF
// reverses this. A lone CR or LF is left as it is.
void QuoteMultiLineText(QString& Text) {
  Text.replace(u"\r\n"_qs, QString(QChar(11)));
  Text = u'"' + Text + u'"';
}

void VerticalTabsToCRLF(QString& Text) { Text.replace(QChar(11), u"\r\n"_qs); }

void CRLFToLF(QString& Text) { Text.replace(u"\r\n"_qs, u"\n"_qs); }

QString RemoveCRs(const QString& Text) {
  QString result = Text;
  return result.remove(kCR);
}

QString CRToLF(const QString& Text) {
  QString result = Text;
  return result.replace(kCR, kLF);
}

// A CR becomes the two characters backslash and 'n', and an LF is dropped. UnescapeNewlines then
// gives back only a CR, so "a\r\nb" returns as "a\rb".
QString EscapeNewlines(const QString& Text) {
  QString result;
  result.reserve(Text.size());
  for (QChar c : Text) {
    if (c == kCR) result += u"\\n"_qs;
    else if (c != kLF) result += c;
  }
  return result;
}

QString UnescapeNewlines(const QString& Text) {
  QString result = Text;
  return result.replace(u"\\n"_qs, QString(kCR));
}

void LineBreaksToTilde(QString& Text) {
  Text.remove(kLF);
  Text.replace(kCR, u'~');
}

void TildeToLineBreaks(QString& Text) {
  // The single text "^" means empty. LineBreaksToTilde is the reverse direction, and it drops LFs
  // before turning each CR into '~'.
  if (Text == u"^"_qs) {
    Text.clear();
    return;
  }
  Text.replace(u'~', u"\r\n"_qs);
}

QString EncodeLineBreaks(const QString& Text) {
  // CR, LF and NUL are mapped to other control characters. DecodeLineBreaks undoes this only when
  // the text holds QChar(8), the code written for an LF.
  if (!Text.contains(kCR)) return Text;
  QString result = Text;
  for (QChar& c : result) {
    if (c == kCR) c = QChar(9);
    else if (c == kLF) c = QChar(8);
    else if (c == QChar(0)) c = QChar(1);
  }
  return result;
}

QString DecodeLineBreaks(const QString& Text, bool Multiline) {
  QString result = Text;
  if (result.contains(QChar(8))) {
    for (QChar& c : result) {
      if (c == QChar(9)) c = kCR;
      else if (c == QChar(8)) c = kLF;
      else if (c == QChar(1)) c = QChar(0);
    }
  }
  if (Multiline) return result;
  QString line;
  // When Multiline is false, only the text up to the first CR is kept.
  ExtractFirstLine(result, false, line);
  return line;
}

// With no CR, all of Text goes to Line and Text is emptied. When KeepRest is false, Text is
// emptied in either case. Otherwise the CR and one LF right after it are removed, so "a\r\nb"
// gives Line "a" and Text "b".
void ExtractFirstLine(QString& Text, bool KeepRest, QString& Line) {
  const qsizetype cr = Text.indexOf(kCR);
  if (cr < 0) {
    Line = Text;
    Text.clear();
    return;
  }
  Line = Text.left(cr);
  if (!KeepRest) {
    Text.clear();
    return;
  }
  qsizetype rest = cr + 1;
  if (rest < Text.size() && Text[rest] == kLF) ++rest;
  Text.remove(0, rest);
}

// A CR adds a line only when at least one character follows the character after it. So "a\r\nb"
// counts 2, while "a\r\n" counts 1.
int CountLines(const QString& Text, bool Multiline) {
  if (!Multiline) return 1;
  int lines = 1;
  for (qsizetype i = 0; i < Text.size(); ++i) {
    if (Text[i] != kCR) continue;
    i += 1;  // the character after a CR is taken as its LF
    if (i + 1 < Text.size()) ++lines;
  }
  return lines;
}

// The do-while measures at least one line, so an empty Text returns an empty string. On equal
// widths the first line is kept.
QString LongestLine(TCanvas* Canvas, const QString& Text) {
  QString rest = Text;
  QString longest;
  int widest = -1;
  do {
    QString line;
    ExtractFirstLine(rest, true, line);
    const int width = Canvas->TextWidth(line);
    if (width > widest) {
      widest = width;
      longest = line;
    }
  } while (!rest.isEmpty());
  return longest;
}

QString ReturnsToBrTags(const QString& Text) {
  if (!Text.contains(kCR)) return Text;
  QString result = Text;
  return result.replace(kCR, u"<br>"_qs);
}

// Every character is replaced, and the length is kept.
void MaskText(QString& Text, QChar Ch) { Text.fill(Ch); }

void TextToOem(QString& Text) {}
void OemToText(QString& Text) {}

// ---------------------------------------------------------------------------
// Markup, hyperlink and wide-text helpers

int GetCellTextKind(const QString& Text, bool HTMLEnabled) {
  // The result codes are 3 for text starting with '=' without "</", or for wide text holding '='
  // and NUL at positions 3 and 4; 5 for other wide text; 2 for "{\"; 1 for the markup found below;
  // 4 when a URL is present; 0 otherwise. The '=' test runs first, so "=<b>x" gives 3.
  if (Text.isEmpty()) return 0;
  // The rules read the text as if a blank followed it; the checks below
  // give the same answers without making that copy (this runs for every
  // painted and measured cell).
  const qsizetype n = Text.size();
  if (Text.startsWith(u'=') && !Text.contains(u"</"_qs)) return 3;
  if (Text.startsWith(WideTextPrefix)) {
    if (n > 4 && Text[3] == u'=' && Text[4] == QChar(0)) return 3;
    return 5;
  }
  if (Text.startsWith(u"{\\"_qs)) return 2;
  if (HTMLEnabled) {
    // A '<' counts when it is followed by '/' or by one of these letter pairs, in any case. A '<'
    // in the last two positions can only count through '/'. For example, "a<br" gives 1.
    static const char16_t kPairs[][2] = {{u'I', u'M'}, {u'I', u'N'}, {u'B', u'R'}, {u'H', u'R'}, {u'C', u'O'}};
    for (qsizetype i = 0; i < n; ++i) {
      if (Text[i] != u'<') continue;
      // The character after the last one is the blank.
      if (i + 1 >= n) continue;
      if (Text[i + 1] == u'/') return 1;
      if (i + 2 >= n) continue;
      const QChar a = Text[i + 1].toCaseFolded();
      const QChar b = Text[i + 2].toCaseFolded();
      for (const auto& p : kPairs)
        if (a == QChar(p[0]).toCaseFolded() && b == QChar(p[1]).toCaseFolded()) return 1;
    }
  }
  return ContainsUrl(Text) ? 4 : 0;
}

bool ContainsUrl(const QString& Text) {
  return Text.contains(u"://"_qs) || Text.contains(u"mailto:"_qs);
}

void StripUrlScheme(QString& Text) {
  qsizetype at = Text.indexOf(u"://"_qs);
  if (at >= 0) {
    Text.remove(0, at + 3);
    return;
  }
  at = Text.indexOf(u"mailto:"_qs);
  if (at >= 0) Text.remove(0, at + 7);
}

// Prefix is matched against CaseBlindText of the text, so it must be given in that form. The link
// runs from the match for as long as IsLinkChar holds. When Prefix is absent, this returns false
// and leaves Dest untouched.
bool LinkifyText(const QString& Text, const QString& Prefix, QString& Dest) {
  if (!CaseBlindText(Text).contains(Prefix)) return false;
  QString escaped = Text;
  escaped.replace(u'<', u"&lt;"_qs).replace(u'>', u"&gt;"_qs);
  const qsizetype start = CaseBlindText(escaped).indexOf(Prefix);
  qsizetype end = start;
  while (end < escaped.size() && IsLinkChar(escaped[end])) ++end;
  const QString link = escaped.mid(start, end - start);
  Dest = escaped.left(start) + u"<a href=\""_qs + link + u"\">"_qs + link + u"</a>"_qs +
         escaped.mid(end);
  return true;
}

// Characters below 256 are copied as they are. Every other code unit becomes a decimal entity, and
// an unpaired surrogate gets an entity of its own value. For example, U+20AC becomes "&#8364;".
QString WideCharsToEntities(const QString& Text) {
  QString result;
  result.reserve(Text.size());
  for (qsizetype i = 0; i < Text.size(); ++i) {
    const QChar c = Text[i];
    if (c.unicode() < 256) {
      result += c;
      continue;
    }
    char32_t code = c.unicode();
    // A surrogate pair is one character: one entity of its code point.
    if (c.isHighSurrogate() && i + 1 < Text.size() && Text[i + 1].isLowSurrogate()) {
      code = QChar::surrogateToUcs4(c, Text[i + 1]);
      ++i;
    }
    result += u"&#"_qs + QString::number(code) + u';';
  }
  return result;
}

// The low byte of the color is written first, so 0x0000FF gives "FF0000".
QString ColorToHtmlHex(TColor Color) {
  const uint32_t rgb = static_cast<uint32_t>(Color);
  return QStringLiteral("%1%2%3")
      .arg(rgb & 0xFF, 2, 16, QChar(u'0'))
      .arg((rgb >> 8) & 0xFF, 2, 16, QChar(u'0'))
      .arg((rgb >> 16) & 0xFF, 2, 16, QChar(u'0'))
      .toUpper();
}

// Each UTF-16 unit becomes two characters holding its high byte and then its low byte. For
// example, 'A' becomes 0x00 followed by 0x41.
QString EncodeWideText(const QString& Text) {
  QString result = WideTextPrefix;
  result.reserve(2 + Text.size() * 2);
  for (QChar c : Text) {
    result += QChar(static_cast<char16_t>(c.unicode() >> 8));
    result += QChar(static_cast<char16_t>(c.unicode() & 0xFF));
  }
  return result;
}

QString DecodeWideText(const QString& Text) {
  if (!Text.startsWith(WideTextPrefix)) return Text;
  QString result;
  result.reserve((Text.size() - 2) / 2);
  // Decoding starts after a two-character prefix. Only the low byte of each character is used, and
  // an odd trailing character is ignored.
  for (qsizetype i = 2; i + 1 < Text.size(); i += 2) {
    const char16_t high = Text[i].unicode() & 0xFF;
    const char16_t low = Text[i + 1].unicode() & 0xFF;
    result += QChar(static_cast<char16_t>(high * 256 + low));
  }
  return result;
}

// ---------------------------------------------------------------------------
// Number and date helpers

int GetNumberTextType(const QString& Text) {
  return GetNumberTextTypeSep(Text, UtilDecimalSeparator(), UtilThousandSeparator());
}

// Empty text gives 2. A time outranks a date, and a date outranks the scientific result, which in
// turn outranks the integer and float results. For example, with '.' and ',', "1,234.5" gives 1,
// "1e5" gives 5, and "12:30" with ':' as the time separator gives 4. More than one '-' or DecSep
// forces 2 unless a time or date was found.
int GetNumberTextTypeSep(const QString& Text, QChar DecSep, QChar ThouSep) {
  if (Text.isEmpty()) return 2;
  const QChar dateSep = UtilDateSeparator();
  const QChar timeSep = UtilTimeSeparator();
  const QChar localeDec = UtilDecimalSeparator();
  const QChar localeThou = UtilThousandSeparator();

  bool isInteger = true;
  bool isFloat = true;
  bool isScientific = true;
  bool isDate = Text.contains(dateSep) && IsDigitChar(Text[0]);
  bool isTime = Text.contains(timeSep) && IsDigitChar(Text[0]);
  int exponents = 0;
  int minus = 0;
  int decimals = 0;
  int dateSeps = 0;
  int timeSeps = 0;
  qsizetype lastThou = -1;
  QChar previous;
  for (qsizetype i = 0; i < Text.size(); ++i) {
    const QChar c = Text[i];
    const bool digit = IsDigitChar(c);
    if (c == u'-') ++minus;
    if (c == DecSep) ++decimals;
    if (c == u'e' || c == u'E') ++exponents;

    if (!digit && !(c == u'-' && i == 0)) isInteger = false;

    if (!digit) {
      if (c == u'-') {
        if (i != 0) isFloat = false;
      } else if (c == ThouSep) {
        // Two ThouSep characters three or fewer places apart clear isFloat. "1,23,456" fails, with
        // separators at 1 and 4, while "1,234,567" keeps isFloat.
        if (lastThou >= 0 && i - lastThou <= 3) isFloat = false;
        lastThou = i;
      } else if (c != DecSep) {
        isFloat = false;
      }
    }

    // The locale separators are allowed in the scientific form, but the ThouSep passed in is not.
    if (!(digit || c == u'+' || c == u'-' || c == u'e' || c == u'E' || c == localeDec ||
          c == localeThou) ||
        c == ThouSep)
      isScientific = false;

    if (!digit) {
      if (c == dateSep) {
        ++dateSeps;
        if (previous == dateSep) isDate = false;
      } else {
        isDate = false;
      }
      if (c == timeSep) {
        ++timeSeps;
        if (previous == timeSep) isTime = false;
      } else {
        isTime = false;
      }
    }
    previous = c;
  }
  if (dateSeps > 2) isDate = false;
  if (timeSeps > 2) isTime = false;
  const QChar first = Text[0];
  const QChar last = Text[Text.size() - 1];
  if (exponents != 1 || first == u'e' || first == u'E' || last == u'+' || last == u'-' ||
      last == u'e' || last == u'E')
    isScientific = false;

  int result;
  if (isInteger) result = 0;
  else if (isFloat && exponents == 0) result = 1;
  else result = 2;
  if (isScientific) result = 5;

  if (isTime) result = 4;
  else if (isDate && dateSeps == 2) result = 3;
  else if (minus > 1 || decimals > 1) result = 2;
  return result;
}

// Parentheses around the text, or a '-' among the dropped leading characters, make the result
// negative. Leading characters are dropped while at least two remain. Then thousands separators
// are skipped, the decimal separator becomes '.', and copying stops at the first other character.
// For example, "(1,234.50)" gives "-1234.50" and "$ -12" gives "-12".
QString ExtractFloatText(const QString& Text) {
  if (Text.isEmpty()) return QString();
  const QChar thou = UtilThousandSeparator();
  const QChar dec = UtilDecimalSeparator();
  QString text = Trim(Text);
  bool negative = text.startsWith(u'(') && text.endsWith(u')');
  while (text.size() >= 2) {
    const QChar c = text[0];
    if (IsDigitChar(c) || c == thou || c == dec || c == u'e' || c == u'E') break;
    if (c == u'-') negative = true;
    text.remove(0, 1);
  }
  QString result;
  for (QChar c : text) {
    if (c == thou) continue;
    if (c == dec) result += u'.';
    else if (IsDigitChar(c) || c == u'+' || c == u'-' || c == u'.' || c == u'e' || c == u'E') result += c;
    else break;
  }
  return negative ? u'-' + result : result;
}

// Only text classified 0 or 1 is changed: the locale thousands separators are removed and the
// locale decimal separator becomes '.'.
QString NumberTextToDot(const QString& Text) {
  const int kind = GetNumberTextType(Text);
  if (kind != 0 && kind != 1) return Text;
  const QChar thou = UtilThousandSeparator();
  const QChar dec = UtilDecimalSeparator();
  QString result;
  result.reserve(Text.size());
  for (QChar c : Text) {
    if (c == thou) continue;
    result += c == dec ? QChar(u'.') : c;
  }
  return result;
}

// The text is classified with '.' as decimal and ',' as thousands separator, then only the '.'
// characters are replaced. Commas stay as they are.
QString NumberTextFromDot(const QString& Text) {
  const QChar dec = UtilDecimalSeparator();
  if (dec == u'.') return Text;
  const int kind = GetNumberTextTypeSep(Text, u'.', u',');
  if (kind != 0 && kind != 1) return Text;
  QString result = Text;
  return result.replace(u'.', dec);
}

// The order of the fields comes from the first 'D', 'M' and 'Y' in the upper-cased
// ShortDateFormat. The third field may carry a time after a blank. For example, "M/d/yyyy" reads
// "3/4/2020" as 4 March 2020.
bool ParseDateByOrder(const QString& Text, TDateTime& Value) {
  const QString format = FormatSettings.ShortDateFormat.toUpper();
  const qsizetype dayAt = format.indexOf(u'D');
  const qsizetype monthAt = format.indexOf(u'M');
  const qsizetype yearAt = format.indexOf(u'Y');
  const QChar sep = UtilDateSeparator();

  const qsizetype first = Text.indexOf(sep);
  if (first < 0) return false;
  const qsizetype second = Text.indexOf(sep, first + 1);
  if (second < 0) return false;
  const QString field1 = Text.left(first);
  const QString field2 = Text.mid(first + 1, second - first - 1);
  QString field3 = Trim(Text.mid(second + 1));
  QString timeText;
  const qsizetype blank = field3.indexOf(u' ');
  if (blank >= 0) {
    timeText = Trim(field3.mid(blank));
    field3 = field3.left(blank);
  }
  int values[3];
  if (!TryDecimal(field1, values[0]) || !TryDecimal(field2, values[1]) || !TryDecimal(field3, values[2]))
    return false;

  // The rank of each part in the format: fields are read in that order.
  auto rank = [&](qsizetype at) {
    // The rank of a part is the number of parts found earlier in the format. "DD/MM/YYYY" gives
    // day 0, month 1 and year 2. A part missing from the format is ranked after all the present
    // ones.
    int r = 0;
    for (qsizetype other : {dayAt, monthAt, yearAt})
      if (other >= 0 && (at < 0 || other < at)) ++r;
    return r;
  };
  const int day = values[rank(dayAt)];
  const int month = values[rank(monthAt)];
  const int year = values[rank(yearAt)];
  if (day > 31 || month > 12) return false;

  TDateTime date = 0;
  if (timeText.isEmpty()) {
    if (!TryEncodeDate(year, month, day, date)) return false;
    Value = date;
    return true;
  }

  const QChar timeSep = UtilTimeSeparator();
  const qsizetype hourEnd = timeText.indexOf(timeSep);
  // When the time has no separator, Value still gets a valid date, but the result is false.
  if (hourEnd < 0) {
    if (TryEncodeDate(year, month, day, date)) Value = date;
    return false;
  }
  int hour = 0, minute = 0, second2 = 0;
  if (!TryDecimal(QStringView(timeText).left(hourEnd), hour) || hour > 23) return false;
  const qsizetype minuteEnd = timeText.indexOf(timeSep, hourEnd + 1);
  if (minuteEnd >= 0) {
    // Seconds are accepted up to 60 here, and TryEncodeTime makes the final decision. Minutes are
    // limited at the next check.
    if (!TryDecimal(QStringView(timeText).mid(hourEnd + 1, minuteEnd - hourEnd - 1), minute) ||
        !TryDecimal(QStringView(timeText).mid(minuteEnd + 1), second2) || second2 > 60)
      return false;
  } else if (!TryDecimal(QStringView(timeText).mid(hourEnd + 1), minute)) {
    return false;
  }
  if (minute > 59) return false;
  TDateTime time = 0;
  if (!TryEncodeDate(year, month, day, date) || !TryEncodeTime(hour, minute, second2, 0, time))
    return false;
  Value = date + time;
  return true;
}

TDateTime ParseShortDateDMY(const QString& Text) { return ParseShortDate(Text, true); }
TDateTime ParseShortDateMDY(const QString& Text) { return ParseShortDate(Text, false); }

// Exactly one non-zero part is applied. Any other mix, including all zeros, adds Default days.
// Days keep the time of day. Month + Months must stay within 0 to 24 or EConvertError is thrown.
// For example, March with -3 gives December of the previous year.
TDateTime IncDateParts(int Years, int Months, int Days, double Default, TDateTime Date) {
  const bool onlyDays = Days != 0 && Years == 0 && Months == 0;
  const bool onlyYears = Years != 0 && Months == 0 && Days == 0;
  const bool onlyMonths = Months != 0 && Years == 0 && Days == 0;
  if (onlyDays) return Date + Days;
  if (!onlyYears && !onlyMonths) return Date + Default;

  Word year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
  DecodeDate(Date, year, month, day);
  DecodeTime(Date, hour, minute, second, msec);
  int newYear = year;
  int newMonth = month;
  if (onlyYears) {
    newYear += Years;
  } else {
    newMonth += Months;
    if (newMonth < 0 || newMonth > 24) throw EConvertError(QString::fromLatin1(RtlConsts::SDateEncodeError));
    if (newMonth == 0) {
      newMonth = 12;
      --newYear;
    } else if (newMonth > 12) {
      newMonth -= 12;
      ++newYear;
    }
  }
  return EncodeDateTime(newYear, newMonth, day, hour, minute, second, msec);
}

// The result is the number of Text's code units that match, or -1. Because each piece is
// upper-cased alone, the count can differ from Prefix's length when upper-casing changes a
// character's length. An empty Prefix gives 0.
int FoldedPrefixLength(const QString& Text, const QString& Prefix, bool CaseSensitive) {
  if (CaseSensitive) return Text.startsWith(Prefix) ? int(Prefix.size()) : -1;
  const QString key = Prefix.toUpper();
  if (key.isEmpty()) return 0;
  // Text's characters one by one (a surrogate pair is one), each folded
  // alone, until the folded part reaches the key's length.
  QString folded;
  const qsizetype n = Text.size();
  qsizetype i = 0;
  while (i < n) {
    const qsizetype length = Text[i].isHighSurrogate() && i + 1 < n && Text[i + 1].isLowSurrogate() ? 2 : 1;
    folded += Text.mid(i, length).toUpper();
    i += length;
    if (folded.size() >= key.size()) return folded == key ? int(i) : -1;
    if (!key.startsWith(folded)) return -1;
  }
  return -1;
}

// The first character after each separator is upper-cased and the rest are lower-cased. For
// example, "john mcdonald" becomes "John McDonald".
QString ToProperCase(const QString& Text) {
  QString result;
  result.reserve(Text.size());
  const qsizetype n = Text.size();
  bool upperNext = true;
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = Text[i];
    if (IsWordSeparator(c)) {
      result += c;
      upperNext = true;
    } else {
      result += upperNext ? c.toUpper() : c.toLower();
      upperNext = false;
    }
    // Mc prefixes and the roman numerals II and III at the end.
    if (result == u"Mc"_qs) upperNext = true;
    // indexOf finds the first " Mc", so only the first " Mc" at index 2 or later capitalizes the
    // letter after it.
    if (result.endsWith(u" Mc"_qs) && result.indexOf(u" Mc"_qs) == i - 2 && i >= 4) upperNext = true;
    // Within the last three characters, a text ending in " I" or " II" capitalizes the next
    // letter. For example, "henry iii" becomes "Henry III".
    if (i >= n - 3 && (result.endsWith(u" I"_qs) || result.endsWith(u" II"_qs))) upperNext = true;
  }
  return result;
}

QString RemoveAccents(const QString& Text) {
  // Canonical decomposition splits accented letters into a base letter and combining marks. The
  // marks are dropped and the rest is recomposed, so "é" gives "e". Letters with no decomposition
  // are kept.
  const QString decomposed = Text.normalized(QString::NormalizationForm_D);
  QString kept;
  kept.reserve(decomposed.size());
  for (QChar c : decomposed)
    if (c.category() != QChar::Mark_NonSpacing) kept += c;
  return kept.normalized(QString::NormalizationForm_C);
}
