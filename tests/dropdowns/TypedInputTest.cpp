// Typed input of the drop-down edit, through real keys in the harness:
// every edit type's characters, the value between Prefix and Suffix and
// the caret around them, the decimal rules, money regrouping, the sign
// toggle, LengthLimit, pastes with their refusals and events, completion
// on focus loss, and values too large for a machine integer; under two
// pinned locale settings ("." with "," and "," with ".").

#include <QElapsedTimer>
#include <cmath>

#include "dropdowns/DropDownHelpers.h"
#include "platform/vcl/Clipbrd.h"
#include "tests/dropdowns/DropDownTestSupport.h"
#include "tests/harness/KeyScript.h"

using namespace vcltest;
using namespace droptest;

namespace {

struct TLocale {
  const char* Name;
  QChar Decimal, Thousand;
};
const TLocale kLocales[] = {{"point", u'.', u','}, {"comma", u',', u'.'}};

// Replaces the locale's separators in a text written with "." and ","
// (for the types whose separators are the locale's).
QString L(const char* Text, const TLocale& Locale, TDropDownEditType Type = etFloat) {
  QString s = QString::fromUtf8(Text);
  if (Type != etFloat && Type != etMoney && Type != etNumeric) return s;
  for (QChar& c : s) {
    if (c == u'.')
      c = Locale.Decimal;
    else if (c == u',')
      c = Locale.Thousand;
  }
  return s;
}

class TypedInputTest : public DropDownFormTest {
 public:
  void SetUp() override {
    Saved = FormatSettings;
    DropDownFormTest::SetUp();
    Drop->OnChange = [this](TObject*) { ++Changes; };
  }
  void TearDown() override {
    DropDownFormTest::TearDown();
    FormatSettings = Saved;
  }
  void Use(const TLocale& Locale) {
    FormatSettings.DecimalSeparator = Locale.Decimal;
    FormatSettings.ThousandSeparator = Locale.Thousand;
  }
  // The value with the caret in it (selection start, in the value).
  void Start(const QString& Value, int Caret, int SelLength = 0) {
    Drop->SetFocus();
    Pump();
    Drop->SetText(Value);
    Drop->SetSelStart(int(Drop->Prefix().size()) + Caret);
    Drop->SetSelLength(SelLength);
    Changes = 0;
  }
  int Caret() const { return Drop->SelStart() - int(Drop->Prefix().size()); }

  TFormatSettings Saved;
  int Changes = 0;
};

struct TTyping {
  const char* Name;
  TDropDownEditType Type;
  const char* Start;  // written with "." decimal and "," thousand separators
  int Caret, SelLength;
  const char* Keys;
  const char* Value;
  int CaretAfter;
  int Precision = 0;
  bool Signed = false;
  int LengthLimit = 0;
};

}  // namespace

TEST_F(TypedInputTest, TypingByEditType) {
  const TTyping cases[] = {
      {"string takes everything", etString, "", 0, 0, "a-1.,", "a-1.,", 5},
      {"numeric: digits only", etNumeric, "1", 1, 0, "2a.b3", "123", 3},
      {"numeric: no minus unless signed", etNumeric, "12", 2, 0, "-", "12", 2},
      {"numeric signed: minus toggles", etNumeric, "12", 2, 0, "-", "-12", 3, 0, true},
      {"numeric signed: twice back", etNumeric, "12", 2, 0, "--", "12", 2, 0, true},
      {"numeric signed, all selected: just the minus", etNumeric, "12", 0, 2, "-", "-", 1, 0, true},
      {"float: precision 2 overwrites the decimals", etFloat, "3.14", 2, 0, "9", "3.94", 3, 2},
      {"float: at the end with full decimals refused", etFloat, "3.14", 4, 0, "9", "3.14", 4, 2},
      {"float: a second decimal separator jumps", etFloat, "3.14", 0, 0, ".", "3.14", 2, 2},
      {"float: no decimal separator without precision", etFloat, "3", 1, 0, ".5", "35", 2},
      {"float: letters refused", etFloat, "1", 1, 0, "x", "1", 1},
      {"float without precision: a selection holding the separator takes a new one", etFloat, "1.5", 1, 2, ".",
       "1.", 2},
      {"float: minus without signed refused", etFloat, "1.00", 1, 0, "-", "1.00", 1, 2},
      {"float signed: minus toggles", etFloat, "1.00", 1, 0, "-", "-1.00", 2, 2, true},
      {"money: regrouped while typing", etMoney, "0", 0, 1, "1234", "1,234", 5},
      {"money: more digits", etMoney, "1,234", 5, 0, "567", "1,234,567", 9},
      {"money: the thousand separator is never typed", etMoney, "12", 2, 0, ",", "12", 2},
      {"money: backspace regroups", etMoney, "1,234", 5, 0, "\b", "123", 3},
      {"uppercase", etUppercase, "", 0, 0, "abC", "ABC", 3},
      {"lowercase", etLowerCase, "", 0, 0, "AbC", "abc", 3},
      {"mixed case", etMixedCase, "", 0, 0, "hello world", "Hello World", 11},
      {"range: no separator first", etRange, "", 0, 0, ",1", "1", 1},
      {"range: no two separators in a row", etRange, "1", 1, 0, ",-;2", "1,2", 3},
      {"range: letters refused", etRange, "1", 1, 0, "a", "1", 1},
      {"hex", etHex, "0", 0, 1, "1gA-z", "1A-", 3},
      {"alphanumeric", etAlphaNumeric, "", 0, 0, "a-1 B", "a1B", 3},
      {"length limit: no more integer digits", etNumeric, "123", 3, 0, "4", "123", 3, 0, false, 3},
      {"length limit: the decimal part stays free", etFloat, "123.4", 5, 0, "5", "123.45", 6, 2, false, 3},
      {"length limit: before the point refused", etFloat, "123.45", 1, 0, "7", "123.45", 1, 2, false, 3},
      {"length limit: delete of the point refused", etFloat, "123.45", 3, 0, "\x7f", "123.45", 3, 2, false, 3},
      {"length limit: a minus does not count when signed", etNumeric, "123", 3, 0, "-", "-123", 4, 0, true, 3},
  };
  for (const TLocale& locale : kLocales) {
    Use(locale);
    for (const TTyping& c : cases) {
      SCOPED_TRACE(QStringLiteral("%1, %2").arg(locale.Name, c.Name).toStdString());
      Drop->SetEditType(etString);
      Drop->SetPrecision(0);
      Drop->SetEditType(c.Type);
      Drop->SetPrecision(c.Precision);
      Drop->SetSigned(c.Signed);
      Drop->SetLengthLimit(c.LengthLimit);
      Start(L(c.Start, locale, c.Type), c.Caret, c.SelLength);
      KeyScript(L(c.Keys, locale, c.Type));
      EXPECT_EQ(Drop->Text(), L(c.Value, locale, c.Type));
      EXPECT_EQ(Caret(), c.CaretAfter);
    }
  }
}

TEST_F(TypedInputTest, PrefixAndSuffixKeepTheCaretOnTheValue) {
  Drop->SetPrefix(QStringLiteral("$"));
  Drop->SetSuffix(QStringLiteral(" kg"));
  Drop->SetEditType(etNumeric);
  Start(QStringLiteral("12"), 1);
  EXPECT_EQ(Drop->Text(), QStringLiteral("12"));
  EXPECT_EQ(Drop->Caption(), QStringLiteral("$12 kg"));
  struct TStep {
    const char* Keys;
    const char* Value;
    int Caret;
  };
  const TStep steps[] = {
      {"\x01", "12", 0},   // Home: before the 1
      {"\b", "12", 0},     // Backspace at the value's start: nothing
      {"\x03", "12", 0},   // Left: stays on the value
      {"\x02", "12", 2},   // End: after the 2
      {"\x04", "12", 2},   // Right at the end: nothing
      {"\x7f", "12", 2},   // Delete at the end: nothing (the suffix stays)
      {"3", "123", 3},
      {"\x01\x7f", "23", 0},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Keys);
    KeyScript(QString::fromLatin1(s.Keys));
    EXPECT_EQ(Drop->Text(), QString::fromLatin1(s.Value));
    EXPECT_EQ(Caret(), s.Caret);
    EXPECT_EQ(Drop->Caption(), QStringLiteral("$%1 kg").arg(QString::fromLatin1(s.Value)));
  }
  // SelectAll selects the value only.
  Drop->SelectAll();
  EXPECT_EQ(Drop->SelText(), QStringLiteral("23"));
}

// Shift+Home selects the whole value with the caret at its start (the
// anchor at its end), so Shift+Right then gives back its first character.
TEST_F(TypedInputTest, ShiftHomeAnchorsAtTheValuesEnd) {
  Drop->SetPrefix(QStringLiteral("$"));
  Drop->SetEditType(etNumeric);
  Start(QStringLiteral("1234"), 2);
  Key(VK_HOME, TShiftState{ssShift});
  Pump();
  EXPECT_EQ(Drop->SelText(), QStringLiteral("1234"));
  Key(VK_RIGHT, TShiftState{ssShift});
  Pump();
  EXPECT_EQ(Drop->SelText(), QStringLiteral("234"));
  EXPECT_EQ(Drop->Text(), QStringLiteral("1234"));
}

// A float chosen at design time shows two decimals; at run time the
// precision stays as it was.
TEST_F(TypedInputTest, AFloatChosenAtDesignTimeTakesTwoDecimals) {
  for (bool designing : {true, false}) {
    SCOPED_TRACE(designing);
    auto* d = new TKitDropDown(Form.get());
    d->SetDesigning(designing, false);
    d->SetEditType(etFloat);
    EXPECT_EQ(d->Precision(), designing ? 2 : 0);
    // A precision already chosen stays.
    d->SetEditType(etString);
    d->SetPrecision(3);
    d->SetEditType(etFloat);
    EXPECT_EQ(d->Precision(), 3);
    d->SetDesigning(false, false);
    delete d;
  }
}

TEST_F(TypedInputTest, SettingTheValue) {
  struct TCase {
    const char* Name;
    TDropDownEditType Type;
    int Precision;
    const char* Set;
    const char* Shown;
  };
  const TCase cases[] = {
      {"empty numeric shows 0", etNumeric, 0, "", "0"},
      {"empty float shows 0", etFloat, 0, "", "0"},
      {"float with precision 2", etFloat, 2, "1.5", "1.50"},
      {"money with precision 2 groups", etMoney, 2, "1234567.5", "1,234,567.50"},
      {"hex is upper-cased", etHex, 0, "ff", "FF"},
      {"Error is left as it is", etFloat, 2, "Error", "Error"},
      {"a string stays empty", etString, 0, "", ""},
  };
  for (const TLocale& locale : kLocales) {
    Use(locale);
    for (const TCase& c : cases) {
      SCOPED_TRACE(QStringLiteral("%1, %2").arg(locale.Name, c.Name).toStdString());
      Drop->SetEditType(etString);
      Drop->SetPrecision(0);
      Drop->SetEditType(c.Type);
      Drop->SetPrecision(c.Precision);
      Drop->SetText(L(c.Set, locale));
      EXPECT_EQ(Drop->Text(), L(c.Shown, locale));
      EXPECT_FALSE(Drop->Modified());
    }
  }
}

TEST_F(TypedInputTest, ValuesBeyondAMachineIntegerAreHeldOrFormattedWhole) {
  Drop->SetEditType(etHex);
  struct THex {
    double Value;
    const char* Shown;
  };
  const THex hexes[] = {
      {255.9, "FF"},
      {1e30, "7FFFFFFFFFFFFFFF"},   // held at the largest 64-bit value
      {-1e30, "8000000000000000"},  // held at the smallest
      {std::nan(""), "0"},
  };
  for (const THex& h : hexes) {
    Drop->SetFloatValue(h.Value);
    EXPECT_EQ(Drop->Text(), QString::fromLatin1(h.Shown)) << h.Value;
  }
  // Money regroups the whole integer part, however large.
  Drop->SetEditType(etMoney);
  Drop->SetPrecision(2);
  Drop->SetFloatValue(1e20);
  EXPECT_EQ(Drop->Text(), QStringLiteral("100,000,000,000,000,000,000.00"));
  Drop->SetFloatValue(-12345678901234567890.0);
  EXPECT_EQ(Drop->Text(), QStringLiteral("-12,345,678,901,234,567,168.00"));
  EXPECT_DOUBLE_EQ(Drop->FloatValue(), -12345678901234567890.0);
}

TEST_F(TypedInputTest, ReplacingTheWholeValueByTypingFiresNoChangeForTheReplacement) {
  Drop->SetEditType(etString);
  Start(QStringLiteral("abc"), 0, 3);
  KeyScript(QStringLiteral("x"));
  EXPECT_EQ(Drop->Text(), QStringLiteral("x"));
  EXPECT_EQ(Changes, 0);
  KeyScript(QStringLiteral("y"));
  EXPECT_EQ(Drop->Text(), QStringLiteral("xy"));
  EXPECT_EQ(Changes, 1);
  EXPECT_TRUE(Drop->Modified());
}

TEST_F(TypedInputTest, PasteByEditType) {
  struct TCase {
    const char* Name;
    TDropDownEditType Type;
    const char* Start;
    int Caret, SelLength;
    const char* Clip;
    const char* Value;
    int Precision = 0;
    bool Signed = false;
  };
  const TCase cases[] = {
      {"string", etString, "ab", 1, 0, "XY", "aXYb"},
      {"numeric takes digits", etNumeric, "12", 2, 0, "34", "1234"},
      {"numeric refuses 12a", etNumeric, "5", 1, 0, "12a", "5"},
      {"numeric refuses a minus unless signed", etNumeric, "5", 0, 0, "-", "5"},
      {"numeric signed takes a minus", etNumeric, "5", 0, 0, "-", "-5", 0, true},
      {"float reformats", etFloat, "1.00", 0, 4, "2.5", "2.50", 2},
      {"float without precision refuses a decimal separator", etFloat, "1", 1, 0, "2.5", "1"},
      {"hex takes nothing", etHex, "A", 1, 0, "B", "A"},
      {"range takes nothing", etRange, "1", 1, 0, ",2", "1"},
      {"uppercase", etUppercase, "", 0, 0, "abc", "ABC"},
      {"alphanumeric refuses a blank", etAlphaNumeric, "a", 1, 0, "b c", "a"},
      {"replaces the selection", etNumeric, "1999", 1, 3, "23", "123"},
      {"mixed case", etMixedCase, "", 0, 0, "hello world", "Hello World"},
      {"mixed case in the middle", etMixedCase, "ab", 2, 0, " cd", "Ab Cd"},
      {"numeric refuses letters, the caret moves on", etNumeric, "56", 0, 0, "ab", "56"},
      {"numeric refuses letters over a selection", etNumeric, "1999", 1, 3, "2a", "1999"},
  };
  // The selection computed for the paste, applied whether or not the type
  // took the text.
  struct TSelection {
    int Start, Length;
  };
  const TSelection selections[] = {
      {3, 0}, {4, 0}, {1, 0}, {1, 0}, {1, 0}, {0, 3}, {1, 0}, {1, 0}, {1, 0},
      {3, 0}, {1, 0}, {1, 2}, {11, 0}, {5, 0}, {2, 0}, {1, 2},
  };
  static_assert(std::size(selections) == std::size(cases));
  for (const TLocale& locale : kLocales) {
    Use(locale);
    for (const TCase& c : cases) {
      SCOPED_TRACE(QStringLiteral("%1, %2").arg(locale.Name, c.Name).toStdString());
      Drop->SetEditType(etString);
      Drop->SetPrecision(0);
      Drop->SetEditType(c.Type);
      Drop->SetPrecision(c.Precision);
      Drop->SetSigned(c.Signed);
      Start(L(c.Start, locale), c.Caret, c.SelLength);
      Clipboard()->SetAsText(L(c.Clip, locale));
      SendMessage(Drop->Handle(), WM_PASTE, 0, 0);
      Pump();
      EXPECT_EQ(Drop->Text(), L(c.Value, locale));
      const TSelection& sel = selections[&c - cases];
      EXPECT_EQ(Caret(), std::min(sel.Start, int(Drop->Text().size())));
      EXPECT_EQ(Drop->SelLength(), sel.Length);
    }
  }
}

TEST_F(TypedInputTest, ClipboardEventsMayRefuse) {
  struct TCase {
    const char* Name;
    UINT Msg;
    bool Allow;
    const char* Value;
    const char* Clip;
  };
  const TCase cases[] = {
      {"paste allowed", WM_PASTE, true, "aCLIPd", "CLIP"},
      {"paste refused", WM_PASTE, false, "abcd", "CLIP"},
      {"cut allowed", WM_CUT, true, "ad", "bc"},
      {"cut refused", WM_CUT, false, "abcd", "CLIP"},
      {"copy allowed", WM_COPY, true, "abcd", "bc"},
      {"copy refused", WM_COPY, false, "abcd", "CLIP"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QStringList seen;
    auto record = [&, c](const QString& Kind) {
      return [&, c, Kind](TObject*, const QString& Value, bool& Allow) {
        seen << Kind + QLatin1Char(' ') + Value;
        Allow = c.Allow;
      };
    };
    Drop->OnClipboardPaste = record(QStringLiteral("paste"));
    Drop->OnClipboardCut = record(QStringLiteral("cut"));
    Drop->OnClipboardCopy = record(QStringLiteral("copy"));
    Start(QStringLiteral("abcd"), 1, 2);
    Clipboard()->SetAsText(QStringLiteral("CLIP"));
    SendMessage(Drop->Handle(), c.Msg, 0, 0);
    Pump();
    EXPECT_EQ(Drop->Text(), QString::fromLatin1(c.Value));
    EXPECT_EQ(Clipboard()->AsText(), QString::fromLatin1(c.Clip));
    // Each event once, with the candidate (paste) or the selection; a cut
    // reports no copy of its own.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0], c.Msg == WM_PASTE ? QStringLiteral("paste aCLIPd") : c.Msg == WM_CUT ? "cut bc" : "copy bc");
  }
}

// A cut whose handler raises an error (the program refuses it loudly) is
// over all the same: a later copy is told to the program as before.
TEST_F(TypedInputTest, ACutWhoseHandlerRaisesLeavesLaterCopiesTold) {
  const TExceptionEvent previous = Application->OnException;
  QStringList errors;
  Application->OnException = [&](TObject*, const Exception& E) { errors << E.Message(); };
  QStringList seen;
  Drop->OnClipboardCut = [&](TObject*, const QString& Value, bool&) {
    seen << QStringLiteral("cut ") + Value;
    throw Exception(QStringLiteral("no cutting here"));
  };
  Drop->OnClipboardCopy = [&](TObject*, const QString& Value, bool&) { seen << QStringLiteral("copy ") + Value; };
  Start(QStringLiteral("abcd"), 1, 2);
  Clipboard()->SetAsText(QStringLiteral("CLIP"));
  try {
    SendMessage(Drop->Handle(), WM_CUT, 0, 0);
  } catch (const Exception& E) {
    errors << E.Message();
  }
  Pump();
  EXPECT_EQ(errors, QStringList{QStringLiteral("no cutting here")});
  EXPECT_EQ(Drop->Text(), QStringLiteral("abcd"));
  SendMessage(Drop->Handle(), WM_COPY, 0, 0);
  Pump();
  EXPECT_EQ(seen, (QStringList{QStringLiteral("cut bc"), QStringLiteral("copy bc")}));
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("bc"));
  Application->OnException = previous;
}

TEST_F(TypedInputTest, CompletionWhenTheFocusLeaves) {
  struct TCase {
    const char* Name;
    TDropDownEditType Type;
    int Precision;
    bool AllowNull;
    const char* Typed;  // the value the user leaves behind
    const char* After;
  };
  const TCase cases[] = {
      {"empty numeric becomes 0", etNumeric, 0, false, "", "0"},
      {"empty numeric may stay empty", etNumeric, 0, true, "", ""},
      {"float is completed to its precision", etFloat, 2, false, "3.1", "3.10"},
      {"empty float becomes 0", etFloat, 0, false, "", "0"},
      {"empty float with precision may stay empty", etFloat, 2, true, "", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Drop->SetEditType(etString);
    Drop->SetPrecision(0);
    Drop->SetEditType(c.Type);
    Drop->SetPrecision(c.Precision);
    Drop->SetAllowNumericNullValue(c.AllowNull);
    Drop->SetFocus();
    Pump();
    Drop->SetTextDirect(QString::fromLatin1(c.Typed));
    Other->SetFocus();
    Pump();
    EXPECT_EQ(Drop->Text(), QString::fromLatin1(c.After));
  }
}

TEST(NumberKind, Classify) {
  TFormatSettings s;
  s.DecimalSeparator = u'.';
  s.ThousandSeparator = u',';
  struct TCase {
    const char* Text;
    int Kind;
  };
  const TCase cases[] = {
      {"123", 0}, {"-12", 0},    {"1.5", 1},     {"1,234.5", 1}, {",123", 2},  {"1,2", 1},  {"1,,2", 2},
      {"ff", 5},  {"-1A", 5},    {"", 2},        {"1-2-3", 2},   {"1.2.3", 2}, {"abc", 5},
      {"xyz", 2}, {"1,234,567", 1},
  };
  for (const TCase& c : cases) EXPECT_EQ(dropdowns::ClassifyNumber(QString::fromLatin1(c.Text), s), c.Kind) << c.Text;
}

// The keypad's decimal key gives the locale's separator with
// ExcelStyleDecimalSeparator, whatever the key prints; otherwise, and on the
// main keyboard, "." stays what it is (the thousand separator where ","
// is the decimal one).
TEST_F(TypedInputTest, ExcelStyleTurnsTheKeypadDecimalKeyIntoTheSeparator) {
  struct TCase {
    const char* Name;
    bool Excel;
    bool Keypad;  // else the main keyboard's "."
    const char* PointLocale;  // the value after the key where "." is the separator
    const char* CommaLocale;  // ... where "," is
  };
  const TCase cases[] = {
      {"keypad, Excel style", true, true, "12.", "12,"},
      {"keypad, plain", false, true, "12.", "12."},  // "." groups thousands there
      {"main keyboard, Excel style", true, false, "12.", "12."},
      {"main keyboard, plain", false, false, "12.", "12."},
  };
  for (const TLocale& locale : kLocales) {
    Use(locale);
    for (const TCase& c : cases) {
      SCOPED_TRACE(QStringLiteral("%1, %2").arg(locale.Name, c.Name).toStdString());
      Drop->SetEditType(etFloat);
      Drop->SetPrecision(-1);
      Drop->SetExcelStyleDecimalSeparator(c.Excel);
      Start(QStringLiteral("12"), 2);
      if (c.Keypad)
        KeypadKey(VK_DECIMAL);
      else
        Type(QStringLiteral("."));
      Pump();
      EXPECT_EQ(Drop->Text(), QString::fromLatin1(locale.Decimal == u'.' ? c.PointLocale : c.CommaLocale));
    }
  }
}

// Shift+Right at the end of the value selects nothing of the suffix: the
// digit typed next goes after the value, and the window shows what Text()
// says.
TEST_F(TypedInputTest, ShiftRightStopsAtTheSuffix) {
  Drop->SetSuffix(QStringLiteral(" kg"));
  Drop->SetEditType(etNumeric);
  for (bool prefix : {false, true}) {
    SCOPED_TRACE(prefix ? "with a prefix" : "suffix only");
    Drop->SetPrefix(prefix ? QStringLiteral("$") : QString());
    Start(QStringLiteral("12"), 2);
    Key(VK_END);
    for (int i = 0; i < 3; ++i) Key(VK_RIGHT, TShiftState{ssShift});
    Pump();
    EXPECT_EQ(Drop->SelLength(), 0);
    Type(QStringLiteral("5"));
    Pump();
    EXPECT_EQ(Drop->Text(), QStringLiteral("125"));
    EXPECT_EQ(Drop->Caption(), Drop->Prefix() + QStringLiteral("125 kg"));
    // Shift+Right inside the value still selects.
    Drop->SetSelStart(int(Drop->Prefix().size()) + 1);
    Drop->SetSelLength(0);
    Key(VK_RIGHT, TShiftState{ssShift});
    Pump();
    EXPECT_EQ(Drop->SelText(), QStringLiteral("2"));
  }
}

// A text edit's value is the number its text begins with; reading it costs
// the text's length (200,000 characters: a few milliseconds, where a reading
// per length takes tens of seconds; the bound leaves room for a busy
// machine).
TEST_F(TypedInputTest, TheLeadingNumberOfALongTextIsReadInOnePass) {
  Drop->SetEditType(etString);
  struct TCase {
    QString Text;
    double Value;
  };
  const TCase cases[] = {
      {QStringLiteral("12.5 kg"), 12.5}, {QStringLiteral("1e3x"), 1000},  {QStringLiteral("1e"), 1},
      {QStringLiteral("-.5z"), -0.5},    {QStringLiteral("  7 x"), 7},    {QStringLiteral("1.2.3"), 1.2},
      {QStringLiteral("abc"), 0},        {QStringLiteral("+"), 0},        {QStringLiteral("3e+"), 3},
      {QStringLiteral("2E-1!"), 0.2},    {QStringLiteral(""), 0},         {QStringLiteral("1e999 too big"), 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text.toStdString());
    Drop->SetText(c.Text);
    EXPECT_DOUBLE_EQ(Drop->FloatValue(), c.Value);
  }
  for (const QString& body : {QString(200000, u'x'), QStringLiteral("7") + QString(200000, u'-'),
                              QString(200000, u'9') + QStringLiteral("x")}) {
    Drop->SetText(body);
    QElapsedTimer timer;
    timer.start();
    const double v = Drop->FloatValue();
    EXPECT_LT(timer.elapsed(), 1000) << "milliseconds";
    EXPECT_TRUE(std::isfinite(v));
  }
}

// A paste over the end of the value (next to the Suffix), taken or
// refused, leaves a selection within the value: the next character typed
// replaces that part of the value and never a part of the Suffix.
TEST_F(TypedInputTest, APasteAtTheSuffixLeavesTheSelectionInTheValue) {
  Use(kLocales[0]);
  Drop->SetSuffix(QStringLiteral(" kg"));
  struct TCase {
    const char* Name;
    TDropDownEditType Type;
    int Precision;
    const char* Start;
    int Caret, SelLength;
    const char* Clip;
    const char* Typed;
    const char* Value;    // after typing
    const char* Settled;  // after leaving
  };
  const TCase cases[] = {
      {"numeric, refused", etNumeric, 0, "12", 1, 1, "abc", "5", "15", "15"},
      {"numeric, taken", etNumeric, 0, "12", 1, 1, "34", "5", "15", "15"},
      {"float, taken and rounded", etFloat, 2, "1.50", 2, 2, "123", "9", "1.9", "1.90"},
      {"float, refused", etFloat, 2, "1.50", 2, 2, "abc", "9", "1.9", "1.90"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Drop->SetEditType(etString);
    Drop->SetPrecision(0);
    Drop->SetEditType(c.Type);
    Drop->SetPrecision(c.Precision);
    Start(QString::fromLatin1(c.Start), c.Caret, c.SelLength);
    Clipboard()->SetAsText(QString::fromLatin1(c.Clip));
    SendMessage(Drop->Handle(), WM_PASTE, 0, 0);
    Pump();
    EXPECT_LE(Caret() + Drop->SelLength(), int(Drop->Text().size())) << "the selection reaches into the suffix";
    KeyScript(QString::fromLatin1(c.Typed));
    EXPECT_EQ(Drop->Text(), QString::fromLatin1(c.Value));
    EXPECT_EQ(Drop->Caption(), QString::fromLatin1(c.Value) + QStringLiteral(" kg"));
    Other->SetFocus();
    Pump();
    EXPECT_EQ(Drop->Text(), QString::fromLatin1(c.Settled));
    Drop->SetFocus();
    Pump();
  }
}

// Money regrouped while Delete takes its digits from the start: the caret
// stays before the same digits (a separator put in behind it does not move
// it), and an integer part deleted to nothing stays empty before the
// decimals, so the digit typed next is the whole integer part.
TEST_F(TypedInputTest, DeletingMoneyFromTheStartTakesTheDigitsInOrder) {
  Use(kLocales[0]);
  Drop->SetEditType(etMoney);
  struct TCase {
    int Precision;
    double Start;
    int Deletes;
    const char* Typed;
    const char* Value;
  };
  const TCase cases[] = {
      {0, 44267, 2, "", "267"},
      {0, 44267, 5, "40", "40"},
      {2, 505, 2, "", ".00"},
      {2, 505, 2, "4", "4.00"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Start << " " << c.Deletes << " " << c.Typed);
    Drop->SetPrecision(c.Precision);
    Drop->SetFocus();
    Pump();
    Drop->SetFloatValue(c.Start);
    Drop->SetSelStart(0);
    Drop->SetSelLength(0);
    for (int i = 0; i < c.Deletes; ++i) Key(VK_DELETE);
    KeyScript(QString::fromLatin1(c.Typed));
    EXPECT_EQ(Drop->Text(), QString::fromLatin1(c.Value));
  }
}

// A key that deletes nothing (Backspace at the value's start, Delete at
// its end, either in a read-only edit) leaves the value unmodified and
// tells no change; one that deletes does both.
TEST_F(TypedInputTest, ADeletionOfNothingLeavesTheValueUnmodified) {
  struct TCase {
    const char* Name;
    bool ReadOnly;
    int Caret, SelLength;
    const char* Keys;
    const char* Value;
    bool Modified;
    int Changes;
  };
  const TCase cases[] = {
      {"backspace at the start", false, 0, 0, "\b", "abc", false, 0},
      {"delete at the end", false, 3, 0, "\x7f", "abc", false, 0},
      {"backspace in a read-only edit, all selected", true, 0, 3, "\b", "abc", false, 0},
      {"delete in a read-only edit", true, 1, 0, "\x7f", "abc", false, 0},
      {"backspace deletes", false, 3, 0, "\b", "ab", true, 1},
      {"delete deletes", false, 0, 0, "\x7f", "bc", true, 1},
      {"backspace over all", false, 0, 3, "\b", "", true, 1},
  };
  Drop->SetEditType(etString);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Drop->SetReadOnly(c.ReadOnly);
    Start(QStringLiteral("abc"), c.Caret, c.SelLength);
    ASSERT_FALSE(Drop->Modified());
    KeyScript(QString::fromLatin1(c.Keys));
    EXPECT_EQ(Drop->Text(), QString::fromLatin1(c.Value));
    EXPECT_EQ(Drop->Modified(), c.Modified);
    EXPECT_EQ(Changes, c.Changes);
  }
  Drop->SetReadOnly(false);
}

// A character typed over the whole value of a read-only edit replaces
// nothing: the change the program makes next is told.
TEST_F(TypedInputTest, ACharacterARead_onlyEditIgnoresSwallowsNoLaterChange) {
  for (TDropDownEditType type : {etString, etNumeric, etUppercase}) {
    SCOPED_TRACE(int(type));
    Drop->SetReadOnly(false);
    Drop->SetEditType(type);
    Drop->SetReadOnly(true);
    Start(QStringLiteral("12"), 0, 2);
    KeyScript(QStringLiteral("5"));
    EXPECT_EQ(Drop->Text(), QStringLiteral("12"));
    EXPECT_EQ(Changes, 0);
    Drop->SetText(QStringLiteral("34"));
    EXPECT_EQ(Changes, 1);
  }
  Drop->SetReadOnly(false);
}

// The word keys (Ctrl with Right, Shift+Right, Delete and Backspace) stop
// at the value's ends: the Prefix and the Suffix stay whole, and what is
// typed next goes into the value.
TEST_F(TypedInputTest, WordKeysStayBetweenThePrefixAndTheSuffix) {
  struct TCase {
    const char* Name;
    TDropDownEditType Type;
    int Caret;
    WORD Key;
    bool Shift;
    const char* Typed;
    const char* Value;
  };
  const TCase cases[] = {
      {"ctrl+right to the value's end", etNumeric, 0, VK_RIGHT, false, "5", "125"},
      {"ctrl+shift+right selects to the value's end", etNumeric, 0, VK_RIGHT, true, "5", "5"},
      {"ctrl+delete at the value's start", etNumeric, 0, VK_DELETE, false, "5", "5"},
      {"ctrl+delete in a text", etString, 0, VK_DELETE, false, "", ""},
      {"ctrl+backspace at the value's start", etNumeric, 0, VK_BACK, false, "5", "512"},
      {"ctrl+backspace at the value's end", etNumeric, 2, VK_BACK, false, "", ""},
      {"ctrl+backspace in a text", etString, 2, VK_BACK, false, "x", "x"},
  };
  Drop->SetPrefix(QStringLiteral("$"));
  Drop->SetSuffix(QStringLiteral(" kg"));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Drop->SetEditType(c.Type);
    Start(QStringLiteral("12"), c.Caret);
    Key(c.Key, c.Shift ? TShiftState{ssCtrl, ssShift} : TShiftState{ssCtrl});
    Pump();
    EXPECT_LE(Caret() + Drop->SelLength(), int(Drop->Text().size())) << "the selection reaches into the suffix";
    KeyScript(QString::fromLatin1(c.Typed));
    EXPECT_EQ(Drop->Caption(), QStringLiteral("$%1 kg").arg(QString::fromLatin1(c.Value)));
    EXPECT_EQ(Drop->Text(), QString::fromLatin1(c.Value));
  }
}

// A paste into an upper- or lower-case edit keeps the pasted text's length,
// as typing it does: "ß" stays one character (no "SS"), the caret goes
// behind the pasted text, and MaxLength holds.
TEST_F(TypedInputTest, APasteCasedKeepsItsLength) {
  struct TCase {
    const char* Name;
    TDropDownEditType Type;
    int MaxLength;
    QString Clip;
    QString Value;
  };
  const TCase cases[] = {
      {"upper", etUppercase, 0, QStringLiteral("straße"), QStringLiteral("STRAßE")},
      {"upper, at its length limit", etUppercase, 6, QStringLiteral("straße"), QStringLiteral("STRAßE")},
      {"upper, a ligature", etUppercase, 0, QStringLiteral("ﬁx"), QStringLiteral("ﬁX")},
      // "İ" has no lower case of one character: it stays.
      {"lower", etLowerCase, 0, QStringLiteral("İX"), QStringLiteral("İx")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Drop->SetEditType(c.Type);
    Drop->SetMaxLength(c.MaxLength);
    Start(QString(), 0);
    Clipboard()->SetAsText(c.Clip);
    SendMessage(Drop->Handle(), WM_PASTE, 0, 0);
    Pump();
    EXPECT_EQ(Drop->Text(), c.Value);
    EXPECT_EQ(Caret(), int(c.Value.size()));
    // Typed, the same characters give the same value.
    Start(QString(), 0);
    Type(c.Clip);
    Pump();
    EXPECT_EQ(Drop->Text(), c.Value);
  }
  Drop->SetMaxLength(0);
}
