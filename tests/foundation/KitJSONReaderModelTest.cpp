// TKitJSONReader against a plain model of what it reads. The model below
// reads a document byte by byte, the straightforward way: the scopes, the
// whitespace, the literals, the numbers state by state, texts up to the next
// quote decoded through the ANSI code page and then unescaped. Generated
// documents (every token kind, whitespace runs of every kind, names and texts
// of every length with escapes and bytes from 0x80 up, recurring texts,
// numbers at their limits, literals in either case) are read by both, whole,
// cut at every position and with a byte changed at every position, the
// reader once with its names read and once with each name peeked twice and
// skipped; the traces, errors included, must be the same. Documents read whole also have
// their numbers read as floats, which must be the standard conversion's.
//
// KITJSON_MODEL_SEEDS sets the number of generated documents (default 600).

#include <gtest/gtest.h>

#include <QStringList>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

#include "foundation/KitJSONReader.h"
#include "foundation/KitUtils.h"
#include "platform/rtl/Encoding.h"
#include "tests/foundation/JSONReaderTestSupport.h"

namespace {

// The error the model throws. Trace catches it and ends the trace with "!" and its message, so
// nothing follows the first error, as in the reader's trace.
struct TModelError {
  QString Message;
};

// The model reader. It produces the trace jsontest::Trace produces.
class TJSONModel {
 public:
  explicit TJSONModel(const QByteArray& AJson) : FIn(AJson) {}

  // Calls Next until it answers "eof" or throws, and joins the tokens with single spaces. For
  // example, "[1]" gives "[ num:1 ] eof", and "[tru" gives "[ !End of JSON input reached.".
  QString Trace() {
    QStringList out;
    try {
      for (;;) {
        const QString token = Next();
        out << token;
        if (token == u"eof"_qs) break;
      }
    } catch (const TModelError& e) {
      out << u'!' + e.Message;
    }
    return out.join(u' ');
  }

 private:
  // One state for each open scope on FStack. The document itself is the bottom entry. An Empty
  // state means no value has been read yet, so no comma is expected. DanglingName means a name was
  // read, so a colon and a value must follow.
  enum { EmptyDocument, EmptyArray, EmptyObject, NonEmptyDocument, NonEmptyArray, NonEmptyObject, DanglingName };

  [[noreturn]] static void Fail(const char* AMessage) { throw TModelError{QString::fromLatin1(AMessage)}; }
  // Only these five bytes count as whitespace. \v, \0 and other control bytes are not skipped, so
  // they reach value parsing and fail there.
  static bool IsWhite(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
  // The bytes that may end a literal or a number. The c >= 0 test keeps the end of input (-1) out;
  // callers check the end of input separately.
  static bool IsDelimiter(int c) { return c >= 0 && QByteArray("/\\;#{}[]:,' \r\n\f\t").contains(char(c)); }
  // Answers a byte as 0..255, or -1 past the end, so the end of input never equals any byte.
  int At(qsizetype i) const { return i < FIn.size() ? static_cast<uint8_t>(FIn[i]) : -1; }
  // The next non-whitespace byte, not consumed; -1 at the end.
  int Look() {
    while (IsWhite(At(FPos))) ++FPos;
    return At(FPos);
  }
  // The document scope counts toward the 256, so at most 255 containers can be open at once.
  void Push(int AScope) {
    if (FStack.size() >= 256) Fail("Maximum level of nested structured reached.");
    FStack.push_back(AScope);
  }

  QString Quoted() {
    const qsizetype start = FPos;
    while (FPos < FIn.size() && FIn[FPos] != '"') ++FPos;
    const QByteArray raw = FIn.mid(start, FPos - start);
    if (FPos < FIn.size()) ++FPos;
    try {
      return TKitUtils::UnescapeString(TEncoding::ANSI()->GetString(raw));
    } catch (const Exception& e) {
      throw TModelError{e.Message()};
    }
  }

  // c | 0x20 lowers ASCII letters, so each letter is matched without regard to case: "TRUE" and
  // "Null" are read and answered in lower case. A null string means no literal starts here, and
  // Next then tries a number.
  QString Literal(int c) {
    const char* word = nullptr;
    switch (c | 0x20) {
      case 't': word = "true"; break;
      case 'f': word = "false"; break;
      case 'n': word = "null"; break;
      default: return QString();
    }
    for (const char* letter = word; *letter; ++letter) {
      if (At(FPos) < 0) Fail("End of JSON input reached.");
      if ((At(FPos++) | 0x20) != *letter) Fail("Value expected but invalid character found");
    }
    // The word must end at a delimiter or at the end of input, so "truex" fails.
    if (At(FPos) >= 0 && !IsDelimiter(At(FPos))) Fail("Value expected but invalid character found");
    return QString::fromLatin1(word);
  }

  // Scans from FPos without consuming until the number is complete, tracking the last part seen.
  // The check on the 255th byte limits a number to 254 characters. A null string means the first
  // byte cannot start a number.
  QString Number() {
    enum { None, Sign, Digit, Point, Fraction, ExpMark, ExpSign, ExpDigit };
    int last = None;
    bool leadingZero = false;
    qsizetype i = 0;
    for (;; ++i) {
      if (i >= 255) Fail("Value expected but invalid character found");
      const int c = At(FPos + i);
      if (c < 0) break;
      if (c == '-' && last == None) {
        last = Sign;
      } else if ((c == '-' || c == '+') && last == ExpMark) {
        last = ExpSign;
      } else if ((c == 'e' || c == 'E') && (last == Digit || last == Fraction)) {
        last = ExpMark;
      } else if (c == '.' && last == Digit) {
        last = Point;
      } else if (c >= '0' && c <= '9') {
        if (last == None || last == Sign) {
          leadingZero = c == '0';
          last = Digit;
        } else if (last == Digit && leadingZero) {
          Fail("Value expected but invalid character found");
        } else if (last == Point) {
          last = Fraction;
        } else if (last == ExpMark || last == ExpSign) {
          last = ExpDigit;
        }
      } else if (c == '-' || c == '+' || c == 'e' || c == 'E' || c == '.') {
        Fail("Value expected but invalid character found");
      } else {
        if (last == None) return QString();
        // A number must be followed by a delimiter or the end of input, so "1x" fails.
        if (!IsDelimiter(c)) Fail("Value expected but invalid character found");
        break;
      }
    }
    if (last == None) return QString();
    const QByteArray text = FIn.mid(FPos, i);
    FPos += i;
    // Integers come back as their 64-bit value's text. "-0" becomes "0", and "9223372036854775808"
    // overflows toLongLong, so its own text is kept.
    if (last == Digit) {
      // An integer when it fits in 64 bits: its decimal text then.
      bool ok = false;
      const qlonglong value = text.toLongLong(&ok);
      if (ok) return QString::number(value);
    }
    // Any other ending state means a number cut short, such as "-", "1." or "1e-".
    if (last == Digit || last == Fraction || last == ExpDigit) return QString::fromLatin1(text);
    Fail("Value expected but invalid character found");
  }

  // First handles what the top scope expects before a value (a comma, a colon or a closing
  // bracket) and advances its state. Object scopes also read the name and return it here. Past the
  // switch, one value is read.
  QString Next() {
    // The scope's state is updated in place before any Push adds a scope.
    int& top = FStack.back();
    const int scope = top;
    switch (scope) {
      // The first value of an array needs no comma; "]" is handled below as the value.
      case EmptyArray: top = NonEmptyArray; break;
      case NonEmptyArray: {
        const int c = Look();
        if (c == ']') {
          ++FPos;
          FStack.pop_back();
          return u"]"_qs;
        }
        if (c != ',') Fail("Unterminated array");
        ++FPos;
        break;
      }
      case EmptyObject:
      case NonEmptyObject: {
        // Set before the name is read, so the next call expects the colon; if "}" follows instead,
        // the scope is popped anyway.
        top = DanglingName;
        if (scope == NonEmptyObject) {
          const int c = Look();
          if (c == '}') {
            ++FPos;
            FStack.pop_back();
            return u"}"_qs;
          }
          if (c != ',') Fail("Unterminated object");
          ++FPos;
        }
        const int c = Look();
        if (c == '"') {
          ++FPos;
          return u"name:"_qs + Quoted();
        }
        // "}" in place of a name closes only an empty object, so "{\"a\":1,}" fails with "Name
        // expected".
        if (c == '}' && scope == EmptyObject) {
          ++FPos;
          FStack.pop_back();
          return u"}"_qs;
        }
        Fail("Name expected");
      }
      case DanglingName:
        top = NonEmptyObject;
        if (Look() != ':') Fail("Colon expected");
        ++FPos;
        break;
      case EmptyDocument: top = NonEmptyDocument; break;
      // After the root value only whitespace may follow, so "{}{}" fails here on the second "{".
      case NonEmptyDocument:
        if (Look() < 0) return u"eof"_qs;
        Fail("Multiple root values not allowed");
    }
    const int c = Look();
    if (c == '[' || c == '{') {
      ++FPos;
      Push(c == '[' ? EmptyArray : EmptyObject);
      return QString(QChar(c));
    }
    if (c == ']') {
      // "]" in place of a value closes only an empty array, so "[1,]" fails.
      if (scope != EmptyArray) Fail("Value expected but invalid character found");
      ++FPos;
      FStack.pop_back();
      return u"]"_qs;
    }
    // Only the document scope is open, so the root value must be an array or an object; "1" or
    // "\"x\"" alone fails.
    if (FStack.size() == 1) Fail("Object or array expected as top-level value");
    if (c == '"') {
      ++FPos;
      return u"text:"_qs + Quoted();
    }
    // Literals are tried before numbers; when neither matches, the byte starts no value.
    QString literal = Literal(c);
    if (!literal.isEmpty()) return literal;
    const QString number = Number();
    if (number.isNull()) Fail("Value expected but invalid character found");
    return u"num:"_qs + number;
  }

  QByteArray FIn;
  // Index of the next unread byte of FIn.
  qsizetype FPos = 0;
  // Innermost scope last; the bottom entry is always the document scope.
  std::vector<int> FStack{EmptyDocument};
};

// Generated documents. Numbers come from Numbers (finite, so their standard
// conversion is their value); Texts records every text and name written.
class TDocumentGenerator {
 public:
  // The same seed gives the same document, so a reported seed reproduces a failure.
  explicit TDocumentGenerator(unsigned ASeed) : FRandom(ASeed) {}

  // The root is always a container, so a whole document is valid and reads to "eof".
  QByteArray Document() {
    QByteArray json = Blank();
    json += Container(0);
    return json + Blank();
  }
  // Every number written, in the order written, which is the order Floats answers their values.
  std::vector<QByteArray> Numbers;

 private:
  // A value from 0 to n - 1.
  int Pick(int n) { return static_cast<int>(FRandom() % static_cast<unsigned>(n)); }

  QByteArray Blank() {
    static const char kWhite[] = " \t\r\n\f";
    switch (Pick(6)) {
      case 0: return QByteArray();
      case 1: return " ";
      // Blank answers one of four kinds: nothing, one space, CRLF followed by up to 13 spaces, or
      // up to 39 bytes. In the longest kind, a byte is a space two times in three; otherwise it is
      // any of the five whitespace bytes.
      case 2: return "\r\n" + QByteArray(Pick(14), ' ');
      default: {
        QByteArray run;
        for (int i = Pick(40); i > 0; --i) run += kWhite[Pick(Pick(3) ? 1 : 5)];
        return run;
      }
    }
  }

  // A text as written: letters, blanks, escapes, bytes from 0x80 up, of
  // every length up to 40; some come again and again.
  QByteArray Text() {
    static const char* const kPool[] = {"$type",   "Caption", "TKitGridColumn",
                                        "#FF8000", "line 1",  "",
                                        "A",       "Value",   "a rather long recurring text of 33"};
    // One text in three comes from the pool, so texts recur within a document.
    if (Pick(3) == 0) return kPool[Pick(std::size(kPool))];
    static const char* const kPieces[] = {"a",       "Z",   " ",    "\\u0022", "\\n",  "\\\\", "\\/",
                                          "\\u00E9", "\\t", "\x80", "\xE9",    "\xFF", "\x9D", "7",
                                          "'",       ":",   ",",    "}",       "]"};
    QByteArray text;
    const int length = Pick(41);
    while (text.size() < length) text += kPieces[Pick(Pick(4) ? 3 : std::size(kPieces))];
    return text;
  }

  QByteArray Number() {
    static const char* const kNumbers[] = {"0",
                                           "-0",
                                           "7",
                                           "-42",
                                           "0.5",
                                           "-0.00125",
                                           "3.27",
                                           "10.49",
                                           "1e22",
                                           "1E-22",
                                           "2.5E+3",
                                           "1.5e-7",
                                           "123456789012345678",
                                           "-123456789012345678",
                                           "1234567890123456789",
                                           "9223372036854775807",
                                           "-9223372036854775808",
                                           "9223372036854775808",
                                           "-9223372036854775809",
                                           "99999999999999999999",
                                           "9007199254740993.0",
                                           "0.30000000000000004",
                                           "1.7976931348623157e308",
                                           "2.2250738585072014e-308",
                                           "4.9e-324",
                                           "1e0000000000000000022",
                                           "0.0000000000000000000000001"};
    QByteArray number = kNumbers[Pick(std::size(kNumbers))];
    // "0." plus 200 to 251 zeros plus "1" is 203 to 254 characters long, within the model's limit.
    if (Pick(20) == 0) number = "0." + QByteArray(200 + Pick(52), '0') + "1";  // up to the length limit
    Numbers.push_back(number);
    return number;
  }

  QByteArray Literal() {
    // "true" one time in three, otherwise "false" or "null" equally; each letter is capitalised
    // one time in four.
    QByteArray word = QByteArray(Pick(3) == 0 ? "true" : Pick(2) ? "false" : "null");
    for (char& letter : word)
      if (Pick(4) == 0) letter = static_cast<char>(letter - 'a' + 'A');
    return word;
  }

  QByteArray Value(int depth) {
    // Kinds 6 and 7 nest a container, and only below depth 4, so nesting stops at five containers.
    const int kind = Pick(depth < 4 ? 8 : 6);
    if (kind <= 1) return "\"" + Text() + "\"";
    if (kind <= 3) return Number();
    if (kind <= 5) return Literal();
    return Container(depth + 1);
  }

  QByteArray Container(int depth) {
    const bool object = Pick(2) == 0;
    QByteArray json = object ? "{" : "[";
    // Zero to five members, separated by commas, with blanks around each token.
    const int count = Pick(6);
    for (int i = 0; i < count; ++i) {
      json += Blank();
      if (object) json += "\"" + Text() + "\"" + Blank() + ":" + Blank();
      json += Value(depth) + Blank() + (i + 1 < count ? "," : "");
    }
    return json + Blank() + (object ? "}" : "]");
  }

  std::mt19937 FRandom;
};

// Reads the document with the numbers read as floats; answers them.
std::vector<double> Floats(const QByteArray& json) {
  // Each token is consumed by its own read; only numbers are kept, read as doubles.
  TBytesStream stream(json);
  TKitJSONReader reader(&stream);
  std::vector<double> values;
  for (;;) {
    switch (reader.Peek()) {
      case jstoBeginObject: reader.ReadBeginObject(); break;
      case jstoEndObject: reader.ReadEndObject(); break;
      case jstoBeginArray: reader.ReadBeginArray(); break;
      case jstoEndArray: reader.ReadEndArray(); break;
      case jstoName: reader.ReadName(); break;
      case jstoBoolean: reader.ReadBoolean(); break;
      case jstoNull: reader.ReadNull(); break;
      case jstoText: reader.ReadString(); break;
      case jstoNumber: values.push_back(reader.ReadDouble()); break;
      case jstoEOF: return values;
    }
  }
}

int Seeds() {
  const char* text = std::getenv("KITJSON_MODEL_SEEDS");
  // A set value below 1, or text that is not a number, still runs one document.
  return text ? std::max(1, std::atoi(text)) : 600;
}

}  // namespace

// Each case is checked against both the model and the reader, so the model is pinned to known
// traces. The \x80 case expects the euro sign from the ANSI code page.
TEST(KitJSONReaderModel, ModelTracesItsOwnCases) {
  // The model itself, on cases whose reading is known.
  const struct {
    const char* Json;
    const char* Trace;
  } cases[] = {
      {"[1, 2.5, -3e2, TRUE, Null, \"x\"]", "[ num:1 num:2.5 num:-3e2 true null text:x ] eof"},
      {"{\"a\" 1}", "{ name:a !Colon expected"},
      {"[01]", "[ !Value expected but invalid character found"},
      {"[-0]", "[ num:0 ] eof"},
      {"[9223372036854775808]", "[ num:9223372036854775808 ] eof"},
      {"[\"\\u00\"]", "[ !Invalid code at position 1"},
      {"[tru", "[ !End of JSON input reached."},
      {"{}{}", "{ } !Multiple root values not allowed"},
      {"[\"\x80\"]", "[ text:\u20AC ] eof"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TJSONModel(c.Json).Trace(), QString::fromUtf8(c.Trace)) << c.Json;
    EXPECT_EQ(jsontest::Trace(c.Json), QString::fromUtf8(c.Trace)) << c.Json;
  }
}

TEST(KitJSONReaderModel, GeneratedDocumentsWholeCutAndChanged) {
  // The replacements include bytes that open or close scopes, start numbers or literals, and the
  // non-whitespace controls \v and \0.
  static const char kReplacements[] = {'"', '\\', ',', ':', ']', '}', '{',  '[',  ' ',    'e',
                                       '-', '0',  '.', 'n', 't', 'x', '\t', '\v', '\x80', '\0'};
  int failures = 0;
  // Stops early after ten failures to keep the output short.
  for (int seed = 0; seed < Seeds() && failures < 10; ++seed) {
    TDocumentGenerator generator(7919u * static_cast<unsigned>(seed) + 1);
    const QByteArray json = generator.Document();
    // Compares the model's trace with the reader's: once with names read, and once with each name
    // peeked twice and skipped. Every mismatch counts as a failure.
    const auto check = [&](const QByteArray& input, const char* what, qsizetype at) {
      const QString expected = TJSONModel(input).Trace();
      for (const bool peekAndSkip : {false, true}) {
        const QString actual = jsontest::Trace(input, peekAndSkip);
        if (actual == expected) continue;
        ++failures;
        ADD_FAILURE() << "seed " << seed << ", " << what << " at " << at
                      << (peekAndSkip ? ", names peeked and skipped" : "")
                      << "\ninput:    " << input.toPercentEncoding(" {}[],:\"").constData()
                      << "\nexpected: " << expected.toStdString() << "\nactual:   " << actual.toStdString();
      }
    };
    check(json, "whole", json.size());
    // A whole document is generated to be valid, so anything short of "eof" means the generator or
    // the model is at fault.
    ASSERT_TRUE(TJSONModel(json).Trace().endsWith(u" eof"_qs)) << TJSONModel(json).Trace().right(300).toStdString();

    // The numbers as floats: the standard conversion's values.
    const std::vector<double> floats = Floats(json);
    // Floats answers one value for each written number.
    ASSERT_EQ(floats.size(), generator.Numbers.size());
    for (size_t i = 0; i < floats.size(); ++i) {
      const double expected = std::strtod(generator.Numbers[i].constData(), nullptr);
      EXPECT_EQ(floats[i], expected) << generator.Numbers[i].constData();
      // An integer's value is the integer's (-0 is 0); other numbers keep their sign.
      if (generator.Numbers[i].contains('.') || generator.Numbers[i].toLower().contains('e'))
        EXPECT_EQ(std::signbit(floats[i]), std::signbit(expected)) << generator.Numbers[i].constData();
    }

    // Cut at every position, and a byte changed at every position.
    for (qsizetype at = 0; at < json.size() && failures < 10; ++at) {
      // Cuts run from the empty input up to one byte short of the whole.
      check(json.left(at), "cut", at);
      QByteArray changed = json;
      // Adding the seed shifts which replacement falls on each position from one document to the
      // next.
      changed[at] = kReplacements[(at + seed) % std::size(kReplacements)];
      check(changed, "changed", at);
    }
  }
  EXPECT_EQ(failures, 0);
}
