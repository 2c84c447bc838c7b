// The drop-down edit's typed input key by key, generated.
// - Every character class typed into each edit type that filters
//   characters one by one (text, upper, lower, password, numeric with and
//   without Signed, range, hexadecimal, alphanumeric, valid characters), at
//   every place of several start values (a caret at the start, inside and
//   at the end, a selection inside and the whole value), with and without
//   a length limit of the integer part, between a Prefix and a Suffix or
//   without them: the value, the caret, the changes told and the modified
//   flag are the edit type's rule's (a model of it below).
// - Float and money with their decimal rules, the keypad's decimal key,
//   the Ctrl keys (Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+Z, Ctrl+Enter, Ctrl+I,
//   Ctrl+Backspace, Ctrl+Delete), Delete under a length limit, Home and End
//   with Shift between a Prefix and a Suffix, the clipboard keys into
//   every type, read-only and with the program's clipboard handlers
//   refusing: a table of scripts with the value and caret they leave, each
//   run between every Prefix and Suffix and in both locales' separators
//   (a decimal point or a decimal comma: the rows' "." and "," swapped).
// Bounded for CI.

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <functional>
#include <optional>

#include "dropdowns/DropDownBars.h"
#include "dropdowns/DropDownHelpers.h"
#include "dropdowns/KitItemSelector.h"
#include "dropdowns/KitMemberDropDowns.h"
#include "dropdowns/KitDropDown.h"
#include "platform/vcl/ExtCtrls.h"
#include "tests/dropdowns/DropDownTestSupport.h"
#include "tests/harness/KeyScript.h"

using namespace vcltest;
using namespace droptest;

namespace editkeyswalk {

const char* TypeName(TDropDownEditType T) {
  switch (T) {
    case etString: return "text";
    case etNumeric: return "numeric";
    case etFloat: return "float";
    case etUppercase: return "upper case";
    case etMixedCase: return "mixed case";
    case etLowerCase: return "lower case";
    case etPassword: return "password";
    case etMoney: return "money";
    case etRange: return "range";
    case etHex: return "hexadecimal";
    case etAlphaNumeric: return "alphanumeric";
    case etValidChars: return "valid characters";
  }
  return "?";
}

// Prefix and Suffix around the value.
struct TAffixes {
  const char* Prefix;
  const char* Suffix;
};
constexpr TAffixes kAffixes[] = {{"", ""}, {"$ ", ""}, {"", " kg"}, {"$ ", " kg"}};

class EditKeysWalk : public DropDownFormTest {
 public:
  void SetUp() override {
    Saved = FormatSettings;
    FormatSettings.DecimalSeparator = u'.';
    FormatSettings.ThousandSeparator = u',';
    DropDownFormTest::SetUp();
  }
  void TearDown() override {
    QGuiApplication::clipboard()->clear();
    DropDownFormTest::TearDown();
    FormatSettings = Saved;
  }
  // A fresh drop-down edit on the form, focused, its events counted.
  TKitDropDown* Fresh() {
    delete Edit;
    Edit = new TKitDropDown(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(80, 80, 200, 21);
    Edit->SetTabStop(true);
    Edit->OnChange = [this](TObject*) { ++Changes; };
    return Edit;
  }
  // The value's caret (the window's less the Prefix).
  int Caret() const { return Edit->SelStart() - int(Edit->Prefix().size()); }
  // The caret put where a person puts it: Home, Right to the place, Shift+Right over the selection.
  void Place(int Start, int Length) {
    Key(VK_HOME);
    for (int i = 0; i < Start; ++i) Key(VK_RIGHT);
    for (int i = 0; i < Length; ++i) Key(VK_RIGHT, TShiftState{ssShift});
    Pump();
  }
  TFormatSettings Saved;
  TKitDropDown* Edit = nullptr;
  int Changes = 0;
};

// ---------------------------------------------------------------------------
// The character types: a model of their rules

struct TCharSetting {
  TDropDownEditType Type;
  bool Signed;
};

bool IsNumber(TDropDownEditType T) { return T == etNumeric || T == etFloat || T == etMoney; }
bool IsRangeSeparator(QChar C) { return C == u',' || C == u'-' || C == u';'; }

// The integer part's length: up to the decimal point, thousand separators
// not counted, a sign not counted when signed.
int IntegerLength(const QString& Value, bool CountsSign) {
  QString plain = Value;
  plain.remove(u',');
  const qsizetype dot = plain.indexOf(u'.');
  int length = int(dot < 0 ? plain.size() : dot);
  if (CountsSign && plain.contains(u'-')) --length;
  return length;
}

struct TTyped {
  QString Value;
  int Caret;
};

// What typing Ch leaves (Backspace as \b) in Value with the caret at Caret
// and Length characters selected after it; nothing when it is dropped.
std::optional<TTyped> ModelChar(const TCharSetting& S, int Limit, bool HasPrefix, const QString& Value, int Caret,
                                int Length, QChar Ch, const QString& ValidChars) {
  const QChar back(8);
  auto insert = [&](QChar C) -> TTyped { return {Value.left(Caret) + C + Value.mid(Caret + Length), Caret + 1}; };
  if (Ch == back && HasPrefix && Caret == 0 && Length == 0) return std::nullopt;
  const qsizetype dot = Value.indexOf(u'.');
  const bool signedNumber = S.Signed && IsNumber(S.Type);
  if (Limit > 0 && Ch != back && Length == 0 && (dot < 0 || Caret <= dot) && IntegerLength(Value, signedNumber) >= Limit &&
      Ch != u'.' && !(signedNumber && Ch == u'-'))
    return std::nullopt;
  if (Ch == back) {
    if (Length > 0) return TTyped{Value.left(Caret) + Value.mid(Caret + Length), Caret};
    if (Caret == 0) return std::nullopt;
    return TTyped{Value.left(Caret - 1) + Value.mid(Caret), Caret - 1};
  }
  if (Ch == u'-' && IsNumber(S.Type) && !S.Signed) return std::nullopt;
  const bool digit = Ch >= u'0' && Ch <= u'9';
  switch (S.Type) {
    case etString:
    case etPassword: return insert(Ch);
    case etUppercase: return insert(Ch.toUpper());
    case etLowerCase: return insert(Ch.toLower());
    case etNumeric:
      if (Ch == u'-') {
        // The sign toggles; over the whole value the value is the sign.
        if (Length > 0 && Length == Value.size()) return TTyped{u"-"_qs, 1};
        if (!Value.contains(u'-')) return TTyped{u'-' + Value, Caret + 1};
        const QString rest = Value.mid(1);
        return TTyped{rest, Caret >= 1 && Caret - 1 <= rest.size() ? Caret - 1 : int(rest.size())};
      }
      if (digit) return insert(Ch);
      return std::nullopt;
    case etRange:
      if (IsRangeSeparator(Ch)) {
        if (Caret <= 0) return std::nullopt;
        if ((Caret <= Value.size() && IsRangeSeparator(Value[Caret - 1])) ||
            (Caret < Value.size() && IsRangeSeparator(Value[Caret])))
          return std::nullopt;
        return insert(Ch);
      }
      if (digit) return insert(Ch);
      return std::nullopt;
    case etHex:
      if (digit || Ch == u'-' || (Ch >= u'A' && Ch <= u'F') || (Ch >= u'a' && Ch <= u'f')) return insert(Ch);
      return std::nullopt;
    case etAlphaNumeric:
      if (digit || (Ch >= u'A' && Ch <= u'Z') || (Ch >= u'a' && Ch <= u'z')) return insert(Ch);
      return std::nullopt;
    case etValidChars:
      if (ValidChars.contains(Ch)) return insert(Ch);
      return std::nullopt;
    default: return std::nullopt;
  }
}

TEST_F(EditKeysWalk, EveryCharacterTypedKeepsToItsEditTypesRule) {
  const TCharSetting settings[] = {{etString, false},  {etUppercase, false}, {etLowerCase, false},
                                   {etPassword, false}, {etNumeric, false},   {etNumeric, true},
                                   {etRange, false},   {etHex, false},       {etAlphaNumeric, false},
                                   {etValidChars, false}};
  const QString validChars = u"0123456789-xY"_qs;
  const QString starts[] = {u""_qs, u"12"_qs, u"4-5"_qs, u"aB3"_qs, u"7.5"_qs};
  // Backspace, digits, letters at and past the ends of the hexadecimal
  // and alphanumeric ranges, signs below, between and above them.
  const QString chars = u"\b07aFgZz{~#-,;. Y"_qs;
  QStringList failures;
  int cases = 0;
  for (const TCharSetting& s : settings) {
    for (const int limit : {0, 2}) {
      TKitDropDown* e = Fresh();
      e->SetEditType(s.Type);
      e->SetSigned(s.Signed);
      e->SetLengthLimit(limit);
      e->SetValidChars(validChars);
      for (const QString& start : starts) {
        for (const QChar ch : chars) {
          // The places: the start, inside, the end, a selection inside, the whole value.
          const int n = int(start.size());
          std::vector<std::pair<int, int>> places = {{0, 0}, {n, 0}};
          if (n >= 2) places.push_back({1, 0}), places.push_back({1, 1});
          if (n >= 1) places.push_back({0, n});
          for (const auto& [at, length] : places) {
            const TAffixes& a = kAffixes[cases % 4];
            ++cases;
            e->SetPrefix(QString::fromLatin1(a.Prefix));
            e->SetSuffix(QString::fromLatin1(a.Suffix));
            e->SetText(start);
            if (!e->Focused()) e->SetFocus();
            Pump();
            // The value as the type shows it (an empty number shows 0, a hexadecimal value in capitals).
            const QString shown = e->Text();
            const int at2 = std::min(at, int(shown.size()));
            const int length2 = std::min(length, int(shown.size()) - at2);
            Place(at2, length2);
            Changes = 0;
            const std::optional<TTyped> want = ModelChar(s, limit, a.Prefix[0] != 0, shown, at2, length2, ch, validChars);
            if (ch == QChar(8)) Key(VK_BACK);
            else Type(QString(ch));
            Pump();
            const QString wantValue = want ? want->Value : shown;
            // A character taken over a selection writes, also when it is the character selected.
            const bool changed = want && (wantValue != shown || length2 > 0);
            // Typing over the whole value tells no change; Backspace over it tells one.
            const bool whole = length2 > 0 && length2 == shown.size();
            const int wantChanges = changed && !(whole && ch != QChar(8)) ? 1 : 0;
            QStringList wrong;
            if (e->Text() != wantValue) wrong << QStringLiteral("value \"%1\", want \"%2\"").arg(e->Text(), wantValue);
            else if (want && Caret() != want->Caret) wrong << QStringLiteral("caret %1, want %2").arg(Caret()).arg(want->Caret);
            if (wrong.isEmpty() && a.Prefix[0] && e->Text() + a.Suffix != static_cast<TControl*>(e)->Text().mid(int(strlen(a.Prefix))))
              wrong << QStringLiteral("window text \"%1\"").arg(static_cast<TControl*>(e)->Text());
            if (Changes != wantChanges) wrong << QStringLiteral("%1 changes told, want %2").arg(Changes).arg(wantChanges);
            if (e->Modified() != changed) wrong << QStringLiteral("modified %1").arg(e->Modified());
            if (!wrong.isEmpty())
              failures << QStringLiteral("%1%2, limit %3, \"%4\"%5%6, caret %7 selecting %8, %9: %10")
                              .arg(QLatin1String(TypeName(s.Type)), s.Signed ? u" signed"_qs : QString())
                              .arg(limit)
                              .arg(start, QLatin1String(a.Prefix[0] ? " with a Prefix" : ""),
                                   QLatin1String(a.Suffix[0] ? " with a Suffix" : ""))
                              .arg(at2)
                              .arg(length2)
                              .arg(ch == QChar(8) ? u"Backspace"_qs : QStringLiteral("'%1'").arg(ch), wrong.join(u"; "_qs));
          }
        }
      }
    }
  }
  delete Edit;
  Edit = nullptr;
  EXPECT_GT(cases, 1000);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " cases:\n"
                                  << failures.mid(0, 40).join(u'\n').toStdString();
}

// ---------------------------------------------------------------------------
// The caret put by the program (or a click) inside the Prefix or the Suffix

// A key where the program left the caret or a selection outside the value:
// at the start, in the middle and at the end of the Prefix and of the
// Suffix, and selections reaching from the Prefix into the value, from the
// value into the Suffix and over all three. A character, Backspace,
// Delete, Ctrl+Backspace, Ctrl+Delete, a paste and a cut act as at the
// value's nearest end (the selection cut down to its part in the value):
// the Prefix and the Suffix stay whole and nothing outside the value goes.
TEST_F(EditKeysWalk, KeysWithTheCaretInThePrefixOrSuffixKeepThemWhole) {
  enum TPlaceKey { pkChar, pkLetter, pkBack, pkDelete, pkCtrlBack, pkCtrlDelete, pkPaste, pkCut };
  const char* const keyNames[] = {"'5'", "'a'", "Backspace", "Delete", "Ctrl+Backspace", "Ctrl+Delete", "Ctrl+V",
                                  "Ctrl+X"};
  const TCharSetting settings[] = {{etString, false}, {etNumeric, false}};
  const QString starts[] = {u"12"_qs, u"345"_qs};
  QStringList failures;
  int cases = 0;
  for (const TCharSetting& s : settings) {
    for (const TAffixes& a : kAffixes) {
      const QString prefix = QString::fromLatin1(a.Prefix), suffix = QString::fromLatin1(a.Suffix);
      if (prefix.isEmpty() && suffix.isEmpty()) continue;
      for (const QString& start : starts) {
        const int p = int(prefix.size()), n = int(start.size()), end = p + n, all = end + int(suffix.size());
        // Window places (start, length) outside the value or reaching out of it.
        std::vector<std::pair<int, int>> places;
        if (p > 0) places.insert(places.end(), {{0, 0}, {p / 2, 0}, {0, p + 1}, {p / 2, p - p / 2 + 1}});
        if (!suffix.isEmpty())
          places.insert(places.end(), {{end + 1, 0}, {end + int(suffix.size()) / 2 + 1, 0}, {all, 0},
                                       {end - 1, 2}, {end, int(suffix.size())}});
        places.push_back({0, all});
        for (const auto& [at, length] : places) {
          for (int k = pkChar; k <= pkCut; ++k) {
            ++cases;
            TKitDropDown* e = Fresh();
            e->SetEditType(s.Type);
            e->SetPrefix(prefix);
            e->SetSuffix(suffix);
            e->SetText(start);
            QGuiApplication::clipboard()->setText(u"7"_qs);
            e->SetFocus();
            Pump();
            e->SetSelStart(at);
            e->SetSelLength(length);
            Pump();
            // The model: the selection cut down to the value, then the key there.
            const int from = std::clamp(at - p, 0, n), to = std::clamp(at + length - p, 0, n);
            QString want = start;
            int wantCaret = -1;
            QString wantClip = u"7"_qs;
            switch (k) {
              case pkChar:
              case pkLetter:
              case pkBack: {
                const QChar ch = k == pkChar ? u'5' : k == pkLetter ? u'a' : QChar(8);
                const std::optional<TTyped> t = ModelChar(s, 0, p > 0, start, from, to - from, ch, QString());
                if (t) want = t->Value, wantCaret = t->Caret;
                if (k == pkChar) Type(u"5"_qs);
                else if (k == pkLetter) Type(u"a"_qs);
                else Key(VK_BACK);
                break;
              }
              case pkDelete:
                if (to > from) want = start.left(from) + start.mid(to);
                else if (from < n) want = start.left(from) + start.mid(from + 1);
                wantCaret = from;
                Key(VK_DELETE);
                break;
              case pkCtrlBack:  // the values are one word
                want = to > from ? start.left(from) + start.mid(to) : start.mid(from);
                wantCaret = to > from ? from : 0;
                Key(VK_BACK, TShiftState{ssCtrl});
                break;
              case pkCtrlDelete:
                want = to > from ? start.left(from) + start.mid(to) : start.left(from);
                wantCaret = from;
                Key(VK_DELETE, TShiftState{ssCtrl});
                break;
              case pkPaste:
                want = start.left(from) + u'7' + start.mid(to);
                Key('V', TShiftState{ssCtrl});
                break;
              case pkCut:
                want = start.left(from) + start.mid(to);
                if (to > from) wantClip = start.mid(from, to - from);
                Key('X', TShiftState{ssCtrl});
                break;
            }
            Pump();
            QStringList wrong;
            const QString window = static_cast<TControl*>(e)->Text();
            if (window != prefix + e->Text() + suffix) wrong << QStringLiteral("window text \"%1\"").arg(window);
            if (e->Text() != want) wrong << QStringLiteral("value \"%1\", want \"%2\"").arg(e->Text(), want);
            else if (wantCaret >= 0 && Caret() != wantCaret)
              wrong << QStringLiteral("caret %1, want %2").arg(Caret()).arg(wantCaret);
            if (e->SelStart() < p || e->SelStart() + e->SelLength() > p + int(e->Text().size()))
              wrong << QStringLiteral("selection %1+%2 outside the value").arg(e->SelStart()).arg(e->SelLength());
            if (QGuiApplication::clipboard()->text() != wantClip)
              wrong << QStringLiteral("clipboard \"%1\", want \"%2\"").arg(QGuiApplication::clipboard()->text(), wantClip);
            if (!wrong.isEmpty())
              failures << QStringLiteral("%1, \"%2\" between \"%3\" and \"%4\", window selection %5+%6, %7: %8")
                              .arg(QLatin1String(TypeName(s.Type)), start, prefix, suffix)
                              .arg(at)
                              .arg(length)
                              .arg(QLatin1String(keyNames[k]), wrong.join(u"; "_qs));
          }
        }
      }
    }
  }
  delete Edit;
  Edit = nullptr;
  EXPECT_GT(cases, 300);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " cases:\n"
                                  << failures.mid(0, 60).join(u'\n').toStdString();
}

// ---------------------------------------------------------------------------
// Float, money, the keypad, the Ctrl keys, Delete under a limit, the
// clipboard: a table of scripts

// The row's "." and "," swapped (the decimal comma's locale); the keys'
// codes stay.
QString Swapped(const QString& Text) {
  QString out = Text;
  for (QChar& c : out) {
    if (c == u'.') c = u',';
    else if (c == u',') c = u'.';
  }
  return out;
}

constexpr const char* kNoText = "\x01no text";  // a clipboard holding a picture, no text

struct TKeyRow {
  const char* Name;
  TDropDownEditType Type;
  int Precision;
  bool Signed;
  int Limit;
  bool Excel;
  const char* Start;
  const char* Keys;
  const char* Want;
  int WantCaret;             // the value's caret afterwards; -1: not checked
  const char* Clip = nullptr;  // on the clipboard first (nullptr: left empty)
  const char* WantClip = nullptr;  // on the clipboard afterwards (nullptr: not checked)
  bool ReadOnly = false;
  bool RefuseCut = false;    // OnClipboardCut refuses
  bool RefusePaste = false;  // OnClipboardPaste refuses
  bool Swaps = true;         // also run with the decimal comma
};

const TKeyRow kKeyRows[] = {
    // Ctrl+Backspace and Ctrl+Delete.
    {"Ctrl+Backspace at the start deletes nothing", etString, 0, false, 0, false, "ab cd", "\x01\x10", "ab cd", 0},
    {"Ctrl+Backspace deletes a selection", etString, 0, false, 0, false, "ab cd", "\x01\x19\x19\x10", " cd", 0},
    {"Ctrl+Backspace deletes the word before the caret", etNumeric, 0, false, 0, false, "12", "\x02\x10", "", 0},
    {"Ctrl+Delete at the end deletes nothing", etString, 0, false, 0, false, "ab cd", "\x02\x11", "ab cd", 5},
    {"Ctrl+Delete deletes a selection", etString, 0, false, 0, false, "ab cd", "\x01\x19\x11", "b cd", 0},
    {"Ctrl+Delete deletes the word after the caret", etString, 0, false, 0, false, "ab cd", "\x01\x11", "cd", 0},
    {"Ctrl+Shift+Delete deletes nothing", etString, 0, false, 0, false, "ab cd", "\x01\x04\x1c", "ab cd", -1},
    // The clipboard keys.
    {"Ctrl+C copies, Ctrl+V pastes it", etString, 0, false, 0, false, "ab", "\x07\x13\x02\x14", "abab", 4, nullptr, "ab"},
    {"Ctrl+X cuts, Ctrl+Z takes the cut back", etString, 0, false, 0, false, "ab", "\x07\x0e\x12", "ab", -1, nullptr, "ab"},
    {"Ctrl+X in a read-only edit cuts nothing", etString, 0, false, 0, false, "ab", "\x07\x0e", "ab", -1, "x", "x", true},
    {"Shift+Delete cut refused by the program", etString, 0, false, 0, false, "ab", "\x07\x0f", "ab", -1, "x", "x", false,
     true},
    {"Ctrl+V into a read-only edit pastes nothing", etString, 0, false, 0, false, "ab", "\x02\x14", "ab", 2, "x", nullptr,
     true},
    {"Ctrl+V refused by the program", etString, 0, false, 0, false, "ab", "\x02\x14", "ab", 2, "x", nullptr, false, false,
     true},
    {"Ctrl+V of a picture pastes nothing", etString, 0, false, 0, false, "ab", "\x02\x14", "ab", 2, kNoText},
    {"Shift+Insert into a password", etPassword, 0, false, 0, false, "ab", "\x02\x15", "abxy", 4, "xy"},
    {"Ctrl+V of a minus into an unsigned number", etNumeric, 0, false, 0, false, "12", "\x01\x14", "12", 1, "-"},
    {"Ctrl+V of a minus into a signed number", etNumeric, 0, true, 0, false, "12", "\x01\x14", "-12", 1, "-"},
    {"Ctrl+V of a decimal into a float without decimals", etFloat, 0, false, 0, false, "12", "\x02\x14", "12", 2, "1.5"},
    {"Ctrl+V of a minus into an unsigned float", etFloat, 2, false, 0, false, "12.00", "\x01\x14", "12.00", 1, "-"},
    {"Ctrl+V of a minus into a signed float", etFloat, 2, true, 0, false, "12.00", "\x01\x14", "-12.00", -1, "-"},
    {"Ctrl+V of a brace into alphanumerics", etAlphaNumeric, 0, false, 0, false, "ab", "\x02\x14", "ab", 2, "a{"},
    {"Ctrl+V of a blank into alphanumerics", etAlphaNumeric, 0, false, 0, false, "ab", "\x02\x14", "ab", 2, "a "},
    {"Ctrl+V of an at sign into alphanumerics", etAlphaNumeric, 0, false, 0, false, "ab", "\x02\x14", "ab", 2, "a@"},
    {"Ctrl+V of an underscore into alphanumerics", etAlphaNumeric, 0, false, 0, false, "ab", "\x02\x14", "ab", 2, "a_"},
    {"Ctrl+V of letters and digits into alphanumerics", etAlphaNumeric, 0, false, 0, false, "ab", "\x02\x14", "abZ9z", 5,
     "Z9z"},
    // Ctrl+Enter, Ctrl+I, Ctrl+B: no character.
    {"Ctrl+Enter types nothing", etString, 0, false, 0, false, "ab", "\x02\x17", "ab", 2},
    {"Ctrl+I types nothing into a number", etNumeric, 0, false, 0, false, "12", "\x02\x18", "12", 2},
    {"Ctrl+B types nothing into a number", etNumeric, 0, false, 0, false, "12", "\x02\x1b", "12", 2},
    {"Ctrl+I types nothing into a range", etRange, 0, false, 0, false, "1-2", "\x02\x18", "1-2", 3},
    {"Ctrl+I types nothing into hexadecimals", etHex, 0, false, 0, false, "1F", "\x02\x18", "1F", 2},
    {"Ctrl+I types nothing into alphanumerics", etAlphaNumeric, 0, false, 0, false, "a1", "\x02\x18", "a1", 2},
    {"Ctrl+I types nothing into a float", etFloat, 2, false, 0, false, "1.50", "\x02\x18", "1.50", 4},
    {"Ctrl+I types nothing into money", etMoney, 2, false, 0, false, "1,234.50", "\x01\x04\x18", "1,234.50", 1},
    // A range's separator next to another one.
    {"a range separator after another is dropped", etRange, 0, false, 0, false, "4-5", "\x01\x04\x04;", "4-5", 2},
    {"a range separator before another is dropped", etRange, 0, false, 0, false, "4-5", "\x01\x04;", "4-5", 1},
    // The keypad's decimal key.
    {"the keypad's decimal key types the locale's separator", etFloat, 2, false, 0, true, "12.00", "\x01\x04\x04\x16",
     "12.00", 3},
    {"the keypad's decimal key after digits", etFloat, -1, false, 0, true, "12", "\x02\x16" "5", "12.5", 4},
    {"the decimal key beside the letters with the keypad's rule", etFloat, -1, false, 0, true, "12", "\x02.5", "12.5", 4},
    {"a digit with the keypad's rule", etFloat, -1, false, 0, true, "12", "\x02" "3", "123", 3},
    // The length limit of the integer part.
    {"a digit past the limit is dropped", etNumeric, 0, false, 3, false, "123", "\x02" "4", "123", 3},
    {"a digit before the decimals past the limit is dropped", etFloat, 2, false, 3, false, "123.45", "\x01" "9",
     "123.45", 0},
    {"a digit in the decimals under the limit overwrites", etFloat, 2, false, 3, false, "123.45", "\x02\x03" "9",
     "123.49", 6},
    {"the decimal separator past the limit", etFloat, -1, false, 3, false, "123", "\x02.5", "123.5", 5},
    {"the sign of a signed number past the limit", etNumeric, 0, true, 3, false, "123", "\x02-", "-123", 4},
    {"Backspace past the limit", etNumeric, 0, false, 3, false, "123", "\x02\b", "12", 2},
    {"a digit over a selection past the limit", etNumeric, 0, false, 3, false, "123", "\x02\x1a" "9", "129", 3},
    {"Delete of the decimal separator past the limit", etFloat, 2, false, 3, false, "123.45", "\x01\x04\x04\x04\x7f",
     "123.45", 3},
    {"Delete of a selection past the limit", etFloat, 2, false, 3, false, "123.45", "\x01\x04\x04\x19\x19\x7f",
     "123.45", -1},
    {"Delete of a digit under the limit", etFloat, 2, false, 3, false, "123.45", "\x01\x7f", "23.45", 0},
    {"Delete at the end under the limit", etNumeric, 0, false, 3, false, "123", "\x02\x7f", "123", 3},
    {"Delete of the sign of a signed number under the limit", etNumeric, 0, true, 3, false, "123", "\x02-\x01\x7f",
     "123", 0},
    {"Delete under the limit of a signed text", etString, 0, true, 3, false, "-123", "\x01\x7f", "123", 0},
    // The sign of a signed float and money.
    {"the sign over a selection of a signed float", etFloat, -1, true, 0, false, "12", "\x02\x1a-", "1-", 2},
    {"the sign of a signed money value toggles", etMoney, 2, true, 0, false, "1,234.00", "\x01-", "-1,234.00", 1},
    {"the sign taken off at the start", etNumeric, 0, true, 0, false, "12", "\x02-\x01-", "12", 2},
    // The decimal rules.
    {"the separator over a selection holding one", etFloat, 0, false, 0, false, "1.5", "\x07.", ".", 1},
    {"the separator without decimals is dropped", etFloat, 0, false, 0, false, "12", "\x02.", "12", 2},
    {"the separator jumps behind the decimals' separator", etFloat, 2, false, 0, false, "1.50", "\x01.", "1.50", 2},
    {"the separator over a whole money value", etMoney, 2, false, 0, false, "1,234.50", "\x07.", "0.00", 2},
    {"the separator at the start of money", etMoney, 2, false, 0, false, "1.50", "\x01.", "1.50", 2},
    {"the separator into an emptied float", etFloat, 2, false, 0, false, "1.50", "\x07\b.", "0.", 2},
    {"a thousand separator far from another is dropped", etFloat, -1, false, 0, false, "1,234", "\x01\x04,", "1,234",
     1},
    {"a thousand separator three from another", etFloat, -1, false, 0, false, "1,234", "\x02,", "1,234,", 6},
    {"a thousand separator in the decimals", etFloat, 2, false, 0, false, "1.50", "\x01\x04\x04,", "1.,50", 3},
    {"a digit before more decimals than the precision", etFloat, 2, false, 0, false, "1.50", "\x01\x04\x04,\x03" "9",
     "1.9,50", 3},
    {"a digit at the end of the decimals is dropped", etFloat, 2, false, 0, false, "1.50", "\x02" "9", "1.50", 4},
    {"a thousand separator among the decimals", etFloat, 2, false, 0, false, "1.50", "\x02\x03,", "1.5,0", 4},
    {"a digit over a selection in the decimals", etFloat, 2, false, 0, false, "1.50", "\x02\x1a" "7", "1.57", 4},
    {"money digits regroup", etMoney, 0, false, 0, false, "0", "\x07" "1234", "1,234", 5},
    {"money's sign alone", etMoney, 0, true, 0, false, "12", "\x07-", "-", 1},
    {"a digit into an emptied money value made read-only", etMoney, 2, false, 0, false, "12.00", "\x07\b\x1f" "5", "",
     0},
    {"a digit into a float made read-only", etFloat, 2, false, 0, false, "12.00", "\x01\x1f" "5", "12.00", 0},
    // The caret keys between a Prefix and a Suffix.
    {"Left inside the value", etString, 0, false, 0, false, "abc", "\x02\x03\x03", "abc", 1},
    {"Shift+Home selects to the value's start", etString, 0, false, 0, false, "abc", "\x02\x06x", "x", 1},
    {"Shift+End selects to the value's end", etString, 0, false, 0, false, "abc", "\x01\x04\x05x", "ax", 2},
    {"Ctrl+Left at the value's start", etString, 0, false, 0, false, "ab cd", "\x01\x1d", "ab cd", 0},
    {"Delete over a selection", etString, 0, false, 0, false, "abc", "\x01\x19\x7f", "bc", 0},
};

TEST_F(EditKeysWalk, KeysOfTheNumberTypesAndTheClipboardLeaveTheirValue) {
  QStringList failures;
  int cases = 0;
  for (const TKeyRow& r : kKeyRows) {
    for (const bool comma : {false, true}) {
      if (comma && !r.Swaps) continue;
      for (const TAffixes& a : kAffixes) {
        ++cases;
        FormatSettings.DecimalSeparator = comma ? u',' : u'.';
        FormatSettings.ThousandSeparator = comma ? u'.' : u',';
        auto local = [comma](const char* Text) {
          const QString t = QString::fromUtf8(Text);
          return comma ? Swapped(t) : t;
        };
        TKitDropDown* e = Fresh();
        e->SetEditType(r.Type);
        e->SetPrecision(r.Precision);
        e->SetSigned(r.Signed);
        e->SetLengthLimit(r.Limit);
        e->SetExcelStyleDecimalSeparator(r.Excel);
        e->SetPrefix(QString::fromLatin1(a.Prefix));
        e->SetSuffix(QString::fromLatin1(a.Suffix));
        e->SetText(local(r.Start));
        e->SetReadOnly(r.ReadOnly);
        QStringList told;
        if (r.RefuseCut)
          e->OnClipboardCut = [&told](TObject*, const QString& Value, bool& Allow) {
            told << u"cut "_qs + Value;
            Allow = false;
          };
        if (r.RefusePaste)
          e->OnClipboardPaste = [&told](TObject*, const QString& Value, bool& Allow) {
            told << u"paste "_qs + Value;
            Allow = false;
          };
        QClipboard* clip = QGuiApplication::clipboard();
        if (!r.Clip) clip->clear();
        else if (QLatin1String(r.Clip) == QLatin1String(kNoText)) {
          QImage picture(4, 4, QImage::Format_RGB32);
          picture.fill(Qt::red);
          clip->setImage(picture);
        } else
          clip->setText(local(r.Clip));
        e->SetFocus();
        Pump();
        QStringList wrong;
        if (e->Text() != local(r.Start)) wrong << QStringLiteral("started on \"%1\"").arg(e->Text());
        // \x1f: the program makes the edit read-only there.
        const QString keys = local(r.Keys);
        const qsizetype turn = keys.indexOf(QChar(0x1f));
        KeyScript(keys.left(turn < 0 ? keys.size() : turn));
        if (turn >= 0) {
          e->SetReadOnly(true);
          KeyScript(keys.mid(turn + 1));
        }
        const QString want = local(r.Want);
        if (wrong.isEmpty() && e->Text() != want) wrong << QStringLiteral("value \"%1\", want \"%2\"").arg(e->Text(), want);
        if (wrong.isEmpty() && r.WantCaret >= 0 && Caret() != r.WantCaret)
          wrong << QStringLiteral("caret %1, want %2").arg(Caret()).arg(r.WantCaret);
        const QString window = static_cast<TControl*>(e)->Text();
        if ((a.Prefix[0] && !window.startsWith(QLatin1String(a.Prefix))) ||
            (a.Suffix[0] && !window.endsWith(QLatin1String(a.Suffix))))
          wrong << QStringLiteral("window text \"%1\"").arg(window);
        if (r.WantClip && clip->text() != local(r.WantClip))
          wrong << QStringLiteral("clipboard \"%1\", want \"%2\"").arg(clip->text(), local(r.WantClip));
        if ((r.RefuseCut || r.RefusePaste) && told.size() != 1)
          wrong << QStringLiteral("the program was asked %1 times").arg(told.size());
        if (!wrong.isEmpty())
          failures << QStringLiteral("%1 (%2 %3, \"%4\", %5%6%7): %8")
                          .arg(QLatin1String(r.Name), QLatin1String(TypeName(r.Type)), local(r.Start),
                               ReadableKeyScript(local(r.Keys)), comma ? u"decimal comma"_qs : u"decimal point"_qs,
                               QLatin1String(a.Prefix[0] ? ", a Prefix" : ""),
                               QLatin1String(a.Suffix[0] ? ", a Suffix" : ""), wrong.join(u"; "_qs));
      }
    }
  }
  delete Edit;
  Edit = nullptr;
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " cases:\n"
                                  << failures.mid(0, 60).join(u'\n').toStdString();
}

// ---------------------------------------------------------------------------
// The edit's own keys: Enter, Escape, F4 and Ctrl+M under its settings

enum TOwnKey { okEnter, okEscape, okF4, okCtrlM };
const char* const kOwnKeyNames[] = {"Enter", "Escape", "F4", "Ctrl+M"};

// Enter, Escape, F4 and Ctrl+M in the closed edit, with the editor on and
// off, ReturnIsTab, DefaultHandling, the form's KeyPreview, ReadOnly and
// CanUndo each on and off: where the focus goes (Enter with ReturnIsTab on
// to the next control, but for a read-only edit whose editor is off),
// whether the pop-up opens (F4, not read-only), how often OnKeyPress hears
// Enter (once with the editor on), and which of Enter and Escape the
// parent hears as keys of its own (without DefaultHandling Enter, Escape
// when the edit does not take it for itself; with DefaultHandling the
// Escape the edit takes); the value stays.
TEST_F(EditKeysWalk, EnterEscapeAndF4KeepToTheEditsSettings) {
  QStringList failures;
  int cases = 0;
  for (int bits = 0; bits < 64; ++bits) {
    const bool editor = bits & 1, returnIsTab = bits & 2, defaultHandling = bits & 4, preview = bits & 8,
               readOnly = bits & 16, canUndo = bits & 32;
    for (const TOwnKey key : {okEnter, okEscape, okF4, okCtrlM}) {
      ++cases;
      TKitDropDown* e = Fresh();
      e->SetText(u"ab"_qs);
      e->SetEditorEnabled(editor);
      e->SetReturnIsTab(returnIsTab);
      e->SetDefaultHandling(defaultHandling);
      e->SetReadOnly(readOnly);
      e->SetCanUndo(canUndo);
      Form->SetKeyPreview(preview);
      int enters = 0;
      e->OnKeyPress = [&enters](TObject*, QChar& K) {
        if (K == QChar(13)) ++enters;
      };
      e->SetFocus();
      Pump();
      TMessageLog log;
      log.Attach(Form.get(), u"form"_qs);
      switch (key) {
        case okEnter: Key(VK_RETURN); break;
        case okEscape: Key(VK_ESCAPE); break;
        case okF4: Key(VK_F4); break;
        case okCtrlM: Key('M', TShiftState{ssCtrl}); break;
      }
      Pump();
      int parentEnters = 0, parentEscapes = 0;
      for (const TLoggedMessage& m : log.Entries()) {
        if (m.Msg != WM_KEYDOWN) continue;
        if (m.WParam == VK_RETURN) ++parentEnters;
        if (m.WParam == VK_ESCAPE) ++parentEscapes;
      }
      const bool moves = key == okEnter && returnIsTab && (editor || !readOnly);
      const bool opens = key == okF4 && !readOnly;
      const int wantEnters = key == okEnter && editor ? 1 : 0;
      const int wantParentEnters = key == okEnter && editor && !defaultHandling ? 1 : 0;
      const bool editTakesEscape = canUndo && !preview;
      const int wantParentEscapes =
          key != okEscape ? 0 : editTakesEscape ? (defaultHandling ? 1 : 0) : (editor && !defaultHandling && !preview ? 1 : 0);
      QStringList wrong;
      // (An opened pop-up holds the focus.)
      if (!opens && e->Focused() == moves) wrong << (moves ? u"the focus stayed"_qs : u"the focus moved"_qs);
      if (e->DroppedDown() != opens) wrong << (opens ? u"the pop-up stayed closed"_qs : u"the pop-up opened"_qs);
      if (enters != wantEnters) wrong << QStringLiteral("OnKeyPress heard Enter %1 times").arg(enters);
      if (parentEnters != wantParentEnters) wrong << QStringLiteral("the form heard Enter %1 times").arg(parentEnters);
      if (parentEscapes != wantParentEscapes) wrong << QStringLiteral("the form heard Escape %1 times").arg(parentEscapes);
      if (e->Text() != u"ab"_qs) wrong << QStringLiteral("value \"%1\"").arg(e->Text());
      if (!wrong.isEmpty())
        failures << QStringLiteral("%1, editor %2, ReturnIsTab %3, DefaultHandling %4, KeyPreview %5, ReadOnly %6, CanUndo %7: %8")
                        .arg(QLatin1String(kOwnKeyNames[key]))
                        .arg(editor)
                        .arg(returnIsTab)
                        .arg(defaultHandling)
                        .arg(preview)
                        .arg(readOnly)
                        .arg(canUndo)
                        .arg(wrong.join(u"; "_qs));
      if (e->DroppedDown()) e->HideDropDown(true);
      Form->SetKeyPreview(false);
      Pump();
      Clock->Advance(1000);
    }
  }
  delete Edit;
  Edit = nullptr;
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " cases:\n"
                                  << failures.mid(0, 60).join(u'\n').toStdString();
}

// ---------------------------------------------------------------------------
// The bars' button as a control of its own, and a program's item collection

// A bar button put on a form by the program, focused: Enter and Space click
// it, up or held down (a check button down), other keys not; a click by
// the keyboard gives the form the button's modal result but fires no
// OnClick (a bar's button-click event is the mouse's).
TEST_F(EditKeysWalk, AFocusedBarButtonClicksOnEnterAndSpace) {
  QStringList failures;
  int cases = 0;
  for (const bool check : {false, true}) {
    for (const WORD key : {WORD(VK_RETURN), WORD(VK_SPACE), WORD('A'), WORD(VK_F2)}) {
      ++cases;
      auto* b = new TKitButton(Form.get());
      b->SetParent(Form.get());
      b->SetBounds(20, 120, 60, 22);
      b->SetCaption(u"Go"_qs);
      b->SetTabStop(true);
      if (check) {
        b->SetStyle(tasCheck);
        b->SetDown(true);
      }
      b->SetModalResult(mrOk);
      int clicks = 0;
      b->OnClick = [&clicks](TObject*) { ++clicks; };
      Form->SetModalResult(mrNone);
      b->SetFocus();
      Pump();
      Key(key);
      Pump();
      const TModalResult want = key == VK_RETURN || key == VK_SPACE ? mrOk : mrNone;
      if (!b->Focused()) failures << QStringLiteral("key %1, check %2: the button lost the focus").arg(key).arg(check);
      if (Form->ModalResult() != want)
        failures << QStringLiteral("key %1, check %2: modal result %3, want %4").arg(key).arg(check).arg(Form->ModalResult()).arg(want);
      if (clicks != 0) failures << QStringLiteral("key %1, check %2: %3 clicks").arg(key).arg(check).arg(clicks);
      Form->SetModalResult(mrNone);
      delete b;
      Pump();
    }
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " cases:\n"
                                  << failures.join(u'\n').toStdString();
}

// A program's own item collection (no owner), with and without its own
// OnChange, given to a selector on the form, which shows its captions: the
// program's handler hears each
// caption change with that item; a handler that raises an error lets it
// through and the collection tells the next change again.
TEST_F(EditKeysWalk, AProgramsItemCollectionGivenToASelector) {
  for (const bool handler : {false, true}) {
    SCOPED_TRACE(handler ? "with its own OnChange" : "without an OnChange");
    TSelectorItems own(nullptr);
    QStringList heard;
    bool raise = false;
    if (handler)
      own.OnChange = [&](TObject*) {
        heard << (own.ChangedItem() ? own.ChangedItem()->Caption() : u"-"_qs);
        if (raise) throw Exception(u"refused"_qs);
      };
    for (const char* c : {"Red", "Green", "Blue"}) own.Add()->SetCaption(QString::fromLatin1(c));
    if (handler) {
      raise = true;
      EXPECT_THROW(own.Items(1)->SetCaption(u"Lime"_qs), Exception);
      raise = false;
      EXPECT_EQ(own.ChangedItem(), nullptr);
      own.Items(2)->SetCaption(u"Navy"_qs);
      EXPECT_EQ(heard.join(u','), u"Red,Green,Blue,Lime,Navy"_qs);
    }
    auto* selector = new TKitCustomItemSelector(Form.get());
    selector->SetParent(Form.get());
    selector->SetBounds(20, 120, 150, 100);
    selector->SetItems(&own);
    selector->SetItemIndex(0);
    selector->SetFocus();
    Pump();
    QStringList shown;
    for (int i = 0; i < selector->Items()->Count(); ++i) shown << selector->Items()->Items(i)->Caption();
    EXPECT_EQ(shown.join(u','), handler ? u"Red,Lime,Navy"_qs : u"Red,Green,Blue"_qs);
    delete selector;
    Pump();
  }
}

// Ctrl with a key in the open memo: Ctrl+A selects the memo's whole text;
// Ctrl with the keypad's 1 (whose key code is the code of a lower-case a)
// or with B selects nothing: the lines typed stay, whatever the key
// types going in at the caret.
TEST_F(EditKeysWalk, CtrlKeysInTheOpenMemo) {
  struct TCtrlKey {
    const char* Name;
    WORD Key;
    bool SelectsAll;
  };
  const TCtrlKey keys[] = {{"Ctrl+A", 'A', true}, {"Ctrl+keypad 1", VK_NUMPAD1, false}, {"Ctrl+B", 'B', false}};
  for (const TCtrlKey& k : keys) {
    SCOPED_TRACE(k.Name);
    auto* m = new TKitMemoDropDown(Form.get());
    m->SetParent(Form.get());
    m->SetBounds(80, 100, 200, 21);
    m->SetFocus();
    Pump();
    Key(VK_F4);
    Pump();
    ASSERT_TRUE(m->DroppedDown());
    ASSERT_NE(m->Memo(), nullptr);
    Type(u"oslo"_qs);
    Key(VK_RETURN);
    Type(u"bergen"_qs);
    const QString typed = m->Memo()->Text();
    const int end = m->Memo()->SelStart();
    Key(k.Key, TShiftState{ssCtrl});
    Pump();
    EXPECT_TRUE(m->Memo()->Text().startsWith(typed)) << m->Memo()->Text().toStdString();
    EXPECT_EQ(m->Memo()->SelLength(), k.SelectsAll ? int(typed.size()) : 0);
    if (!k.SelectsAll) {
      EXPECT_GE(m->Memo()->SelStart(), end);
    }
    EXPECT_TRUE(m->DroppedDown());
    m->HideDropDown(false);
    Pump();
    delete m;
    Pump();
  }
}

// ---------------------------------------------------------------------------
// A program's handler that hides the edit, disables it or takes it off its
// form while keys come

enum TTakeAway { taHide, taDisable, taOffTheForm };
const char* const kTakeAwayNames[] = {"hides", "disables", "takes off the form"};
enum TKeysFrom { kfPopup, kfContent, kfEdit };
const char* const kKeysFromNames[] = {"the open pop-up", "the pop-up's list", "the edit"};

// The drop-down's OnKeyDown hides the edit, disables it or takes it off the
// form at the first key it hears: Down in the open pop-up (of its own or
// in its list), Enter typed into the edit itself. The keys that follow
// (Delete, a digit, Backspace, then Enter, Escape or F4) edit nothing: the
// value stays, nothing is marked modified, a hidden edit takes no Tab of
// its own, an edit off its form gets no window again (the pop-up's keys go
// nowhere); Enter and F4 close the pop-up, Escape cancels it, but with
// ReturnIsTab for a hidden edit whose editor is off (Enter is its Tab:
// there is nothing to tab from).
TEST_F(EditKeysWalk, AHandlerThatHidesOrDisablesTheEditMidKeys) {
  QStringList failures;
  int cases = 0;
  for (const TTakeAway take : {taHide, taDisable, taOffTheForm}) {
    for (const TKeysFrom from : {kfPopup, kfContent, kfEdit}) {
      for (const bool editor : {true, false}) {
        if (from == kfEdit && !editor) continue;
        for (const bool returnIsTab : {false, true}) {
          for (const WORD last : {WORD(VK_RETURN), WORD(VK_ESCAPE), WORD(VK_F4)}) {
            if (from == kfEdit && last != VK_RETURN) continue;
            ++cases;
            delete Edit;
            auto* e = new TKitControlDropDown(Form.get());
            Edit = e;
            e->SetParent(Form.get());
            e->SetBounds(80, 80, 200, 21);
            e->SetText(u"ab"_qs);
            e->SetEditorEnabled(editor);
            e->SetReturnIsTab(returnIsTab);
            if (from == kfContent) {
              auto* list = new TListBox(e);
              list->SetBounds(0, 0, 100, 80);
              list->Items()->Add(u"x"_qs);
              e->SetControl(list);
            }
            const WORD trigger = from == kfEdit ? WORD(VK_RETURN) : WORD(VK_DOWN);
            int heardAfter = 0;
            bool taken = false;
            e->OnKeyDown = [&, take, trigger](TObject*, Word& K, TShiftState) {
              if (taken) {
                ++heardAfter;
                return;
              }
              if (K != trigger) return;
              taken = true;
              if (take == taHide) Edit->SetVisible(false);
              else if (take == taDisable) Edit->SetEnabled(false);
              else Edit->SetParent(nullptr);
            };
            e->SetFocus();
            Pump();
            if (from != kfEdit) Key(VK_F4);
            Pump();
            const bool opened = e->DroppedDown();
            TMessageLog log;
            log.Attach(e, u"dd"_qs);
            if (from == kfEdit) {
              Key(VK_RETURN);
            } else {
              Key(VK_DOWN);
              Key(VK_DELETE);
              Type(u"5"_qs);
              Key(VK_BACK);
              Key(last);
            }
            Pump();
            int tabs = 0;
            for (const TLoggedMessage& m : log.Entries())
              if (m.Msg == CN_KEYDOWN && m.WParam == VK_TAB) ++tabs;
            const bool staysOpen =
                from != kfEdit && (take == taOffTheForm || (take == taHide && !editor && returnIsTab && last == VK_RETURN));
            QStringList wrong;
            if (from != kfEdit && !opened) wrong << u"the pop-up did not open"_qs;
            if (!taken) wrong << u"the handler heard no trigger"_qs;
            if (e->Text() != u"ab"_qs) wrong << QStringLiteral("value \"%1\"").arg(e->Text());
            if (e->Modified()) wrong << u"marked modified"_qs;
            if (from != kfEdit && e->DroppedDown() != staysOpen)
              wrong << (staysOpen ? u"the pop-up closed"_qs : u"the pop-up stayed open"_qs);
            if (take == taHide && tabs != 0) wrong << QStringLiteral("the hidden edit took %1 Tab(s)").arg(tabs);
            if (take == taOffTheForm && e->HandleAllocated()) wrong << u"the edit got a window again"_qs;
            if (take == taOffTheForm && heardAfter != 0)
              wrong << QStringLiteral("OnKeyDown heard %1 key(s) after").arg(heardAfter);
            if (!wrong.isEmpty())
              failures << QStringLiteral("the handler %1, keys in %2, editor %3, ReturnIsTab %4, last key %5: %6")
                              .arg(QLatin1String(kTakeAwayNames[take]), QLatin1String(kKeysFromNames[from]))
                              .arg(editor)
                              .arg(returnIsTab)
                              .arg(last == VK_RETURN ? u"Enter"_qs : last == VK_ESCAPE ? u"Escape"_qs : u"F4"_qs,
                                   wrong.join(u"; "_qs));
            if (e->DroppedDown()) e->HideDropDown(true);
            delete Edit;
            Edit = nullptr;
            Pump();
            Clock->Advance(1000);
          }
        }
      }
    }
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " cases:\n"
                                  << failures.mid(0, 60).join(u'\n').toStdString();
}

// ---------------------------------------------------------------------------
// A locale that groups thousands with a blank, the Edit menu's Cut, design
// time and a window that is no form

// Where the thousand separator is a blank (a decimal comma, or a decimal
// point), a "." or "," typed into a float is taken only when it is the
// locale's decimal separator (a "." is no separator there at all); money
// takes the decimal separator alone. Typed at the end of "12" (no fixed
// decimals): the separator joins the value, anything else is dropped.
TEST_F(EditKeysWalk, FloatSeparatorsInALocaleThatGroupsWithABlank) {
  QStringList failures;
  int cases = 0;
  for (const QChar decimal : {QChar(u','), QChar(u'.')}) {
    for (const TDropDownEditType type : {etFloat, etMoney}) {
      for (const QChar typed : {QChar(u'.'), QChar(u','), QChar(u' ')}) {
        ++cases;
        FormatSettings.DecimalSeparator = decimal;
        FormatSettings.ThousandSeparator = u' ';
        TKitDropDown* e = Fresh();
        e->SetEditType(type);
        e->SetPrecision(-1);
        e->SetText(u"12"_qs);
        e->SetFocus();
        Pump();
        KeyScript(u"\x02"_qs + typed);
        const QString want = typed == decimal ? u"12"_qs + decimal : u"12"_qs;
        if (e->Text() != want)
          failures << QStringLiteral("%1, decimal '%2', '%3' typed: value \"%4\", want \"%5\"")
                          .arg(QLatin1String(TypeName(type)), QString(decimal), QString(typed), e->Text(), want);
      }
    }
  }
  delete Edit;
  Edit = nullptr;
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " cases:\n"
                                  << failures.join(u'\n').toStdString();
}

// The program's Edit menu cuts with Ctrl+X (the form's shortcut handler
// calls CutToClipboard of the focused edit): an edit whose editor is off
// gives nothing away, its value and the clipboard stay; with the editor on
// the selection goes to the clipboard.
TEST_F(EditKeysWalk, TheEditMenusCutOfAnEditWhoseEditorIsOff) {
  for (const bool editor : {false, true}) {
    SCOPED_TRACE(editor ? "the editor on" : "the editor off");
    TKitDropDown* e = Fresh();
    e->SetText(u"abc"_qs);
    e->SetEditorEnabled(editor);
    QGuiApplication::clipboard()->setText(u"kept"_qs);
    int menuCuts = 0;
    Form->OnShortCut = [this, &menuCuts](TWMKey& Msg, bool& Handled) {
      if (Msg.CharCode() == 'X' && GetKeyState(VK_CONTROL) < 0 && Edit->Focused()) {
        ++menuCuts;
        Edit->CutToClipboard();
        Handled = true;
      }
    };
    e->SetFocus();
    Pump();
    e->SelectAll();
    Key('X', TShiftState{ssCtrl});
    Pump();
    EXPECT_EQ(menuCuts, 1);
    EXPECT_EQ(e->Text(), editor ? QString() : u"abc"_qs);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), editor ? u"abc"_qs : u"kept"_qs);
    Form->OnShortCut = nullptr;
  }
  delete Edit;
  Edit = nullptr;
}

// An edit on a design surface (the program's designer marks it designing):
// its keys do nothing: Delete deletes nothing, F4 and Alt+Down open no
// pop-up, Ctrl+A selects nothing new.
TEST_F(EditKeysWalk, KeysOfAnEditOnADesignSurface) {
  const std::pair<const char*, std::function<void()>> keys[] = {
      {"Delete", [] { Key(VK_DELETE); }},
      {"F4", [] { Key(VK_F4); }},
      {"Alt+Down", [] { Key(VK_DOWN, TShiftState{ssAlt}); }},
      {"Ctrl+A", [] { Key('A', TShiftState{ssCtrl}); }},
  };
  for (const auto& [name, press] : keys) {
    SCOPED_TRACE(name);
    TKitDropDown* e = Fresh();
    e->SetText(u"abc"_qs);
    e->SetFocus();
    Pump();
    e->SetSelStart(1);
    e->SetSelLength(0);
    e->SetDesigning(true);
    press();
    Pump();
    EXPECT_EQ(e->Text(), u"abc"_qs);
    EXPECT_FALSE(e->DroppedDown());
    EXPECT_EQ(e->SelStart(), 1);
    EXPECT_EQ(e->SelLength(), 0);
  }
  delete Edit;
  Edit = nullptr;
}

// A program's floating tool window made of a panel (a pop-up window of its
// own, no form).
class TToolWindowPanel : public TPanel {
 public:
  using TPanel::TPanel;

 protected:
  void CreateParams(TCreateParams& Params) override {
    TPanel::CreateParams(Params);
    Params.Style = (Params.Style & ~DWORD(WS_CHILD)) | WS_POPUP;
  }
};

// An edit on a panel that is a window of its own, on no form: typed
// characters keep to the edit type, and without DefaultHandling Enter goes
// on to the panel as a key of its own (no form previews it).
TEST_F(EditKeysWalk, AnEditOnAWindowThatIsNoForm) {
  TToolWindowPanel panel(nullptr);
  panel.SetBounds(120, 120, 260, 60);
  auto* e = new TKitDropDown(&panel);
  e->SetParent(&panel);
  e->SetBounds(10, 10, 200, 21);
  e->SetEditType(etNumeric);
  e->SetDefaultHandling(false);
  panel.Show();
  QWidget* window = panel.Widget();
  window->activateWindow();
  for (int i = 0; i < 200 && !window->isActiveWindow(); ++i) Pump();
  e->SetFocus();
  Pump();
  ASSERT_TRUE(e->Focused());
  e->SetText(u"7"_qs);
  TMessageLog log;
  log.Attach(&panel, u"panel"_qs);
  KeyScript(u"\x02" "1a2"_qs);
  Key(VK_RETURN);
  Pump();
  EXPECT_EQ(e->Text(), u"712"_qs);
  int enters = 0;
  for (const TLoggedMessage& m : log.Entries())
    if (m.Msg == WM_KEYDOWN && m.WParam == VK_RETURN) ++enters;
  EXPECT_EQ(enters, 1);
}

// ---------------------------------------------------------------------------
// A window text the program wrote without the Prefix

// The program writes a raw text into the window through SetTextDirect
// (unchanged: no Prefix), and a person types on: Delete at its end under a
// length limit deletes nothing and marks nothing modified; a range's
// separator into the emptied window is dropped (nothing precedes it); the
// decimal separator into an emptied float makes "0" and the separator,
// with the Prefix back around the value.
TEST_F(EditKeysWalk, KeysAfterTheProgramWroteTheWindowWithoutThePrefix) {
  struct TRawRow {
    const char* Name;
    TDropDownEditType Type;
    int Precision;
    int Limit;
    const char* Raw;   // written through SetTextDirect
    const char* Keys;  // typed after it
    const char* Want;  // the window text afterwards
    bool Modified;
  };
  const TRawRow rows[] = {
      {"Delete at the end under a limit", etNumeric, 0, 3, "5", "\x7f", "5", false},
      {"a range separator into the emptied window", etRange, 0, 0, "", "-", "", false},
      {"the decimal separator into an emptied float", etFloat, -1, 0, "", ".", "$ 0.", true},
      {"the decimal separator into an emptied float with decimals", etFloat, 2, 0, "", ".", "$ 0.", true},
  };
  QStringList failures;
  for (const TRawRow& r : rows) {
    TKitDropDown* e = Fresh();
    e->SetEditType(r.Type);
    e->SetPrecision(r.Precision);
    e->SetLengthLimit(r.Limit);
    e->SetPrefix(u"$ "_qs);
    e->SetText(u"1"_qs);
    e->SetFocus();
    Pump();
    e->SetTextDirect(QString::fromLatin1(r.Raw));
    e->SetModified(false);
    Pump();
    KeyScript(QString::fromLatin1(r.Keys));
    Pump();
    const QString window = static_cast<TControl*>(e)->Text();
    QStringList wrong;
    if (window != QString::fromLatin1(r.Want)) wrong << QStringLiteral("window text \"%1\", want \"%2\"").arg(window, QLatin1String(r.Want));
    if (e->Modified() != r.Modified) wrong << QStringLiteral("modified %1").arg(e->Modified());
    if (!wrong.isEmpty()) failures << QStringLiteral("%1: %2").arg(QLatin1String(r.Name), wrong.join(u"; "_qs));
  }
  delete Edit;
  Edit = nullptr;
  EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

}  // namespace editkeyswalk
