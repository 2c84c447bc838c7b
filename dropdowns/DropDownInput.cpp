// Typed input of the drop-down edit: the value between Prefix and Suffix,
// the edit types' rules for typed characters, pastes and deletions, number
// formats, the caret around Prefix and Suffix, and the clipboard events.

#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <limits>

#include "dropdowns/DropDownHelpers.h"
#include "dropdowns/KitDropDown.h"
#include "foundation/KitCaseBlind.h"
#include "grid/model/KitGridUtils.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Clipbrd.h"

namespace {

bool IsNumberType(TDropDownEditType Type) { return Type == etNumeric || Type == etFloat || Type == etMoney; }

// The integer part's length of a value (see LengthLimit).
int IntegerPartLength(const QString& Value, bool CountsSign) {
  const QString plain = dropdowns::RemoveThousandSeparators(Value);
  const qsizetype dot = plain.indexOf(dropdowns::DecimalSeparator());
  int length = int(dot < 0 ? plain.size() : dot);
  if (CountsSign && plain.contains(u'-')) --length;
  return length;
}

// A double as Int64, held at the ends of its range (NaN: 0).
int64_t ClampToInt64(double Value) {
  if (std::isnan(Value)) return 0;
  if (Value >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (Value <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return int64_t(std::trunc(Value));
}

// Value with Precision decimals in the locale's separators, grouped in
// thousands when Grouped ("%.*n"), else plain ("%.*f"). Values of 15 and
// more integer digits are written out digit by digit (the general
// formatter would switch to an exponent, which a money or float edit
// cannot take back).
QString FixedText(double Value, int Precision, bool Grouped) {
  // No more decimals than the number formatting gives (18): a precision at
  // the end of the integer range would be refused, or allocated.
  Precision = std::clamp(Precision, 0, 18);
  const QString pattern = Grouped ? QStringLiteral("%.*n") : QStringLiteral("%.*f");
  if (!std::isfinite(Value) || std::fabs(Value) < 1e15) return Format(pattern, {Precision, Value});
  QString digits = QString::number(std::fabs(Value), 'f', std::max(Precision, 0));
  QString decimals;
  const qsizetype dot = digits.indexOf(u'.');
  if (dot >= 0) {
    decimals = dropdowns::DecimalSeparator() + digits.mid(dot + 1);
    digits.truncate(dot);
  }
  if (Grouped && !dropdowns::ThousandSeparator().isNull())
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, dropdowns::ThousandSeparator());
  return (Value < 0 ? QStringLiteral("-") : QString()) + digits + decimals;
}

// Each character lower-cased on its own (a surrogate pair as one), so the
// text keeps its length: the whole text's lower case may be longer ("İ"
// becomes "i" and a combining dot).
QString LowerCharByChar(const QString& Text) {
  QString result = Text;
  for (qsizetype i = 0; i < result.size(); ++i) {
    if (result[i].isHighSurrogate() && i + 1 < result.size() && result[i + 1].isLowSurrogate()) {
      const char32_t lower = QChar::toLower(QChar::surrogateToUcs4(result[i], result[i + 1]));
      if (QChar::requiresSurrogates(lower)) {
        result[i] = QChar(QChar::highSurrogate(lower));
        result[i + 1] = QChar(QChar::lowSurrogate(lower));
      }
      ++i;
      continue;
    }
    const char32_t lower = QChar::toLower(char32_t(result[i].unicode()));
    if (!QChar::requiresSurrogates(lower)) result[i] = QChar(char16_t(lower));
  }
  return result;
}

}  // namespace

// --- value ------------------------------------------------------------------

QString TKitCustomDropDown::Text() const {
  QString text = TControl::Text();
  if (!FPrefix.isEmpty() && text.startsWith(FPrefix)) text.remove(0, FPrefix.size());
  if (!FSuffix.isEmpty()) text.chop(std::min(text.size(), FSuffix.size()));
  return text;
}

void TKitCustomDropDown::SetText(const QString& Value) {
  QString value = Value;
  if (value.isEmpty() && (FEditType == etNumeric || FEditType == etFloat || FEditType == etMoney || FEditType == etHex))
    value = QStringLiteral("0");
  if (FPrecision > 0 && !value.isEmpty() && value != QStringLiteral("Error")) {
    if (FEditType == etMoney)
      value = FixedText(StrToFloatValue(value), FPrecision, true);
    else if (FEditType == etFloat)
      value = FixedText(StrToFloatValue(value), FPrecision, false);
  }
  if (FEditType == etHex) value = value.toUpper();
  // The opening text a cancelled close restores is taken when the pop-up
  // opens; setting the text while it is open does not replace it.
  // OnChange may free the drop-down.
  const TComponentGuard alive(this);
  TControl::SetText(FPrefix + value + FSuffix);
  if (alive) SetModified(false);
}

void TKitCustomDropDown::SetTextDirect(const QString& Value) { TControl::SetText(Value); }

void TKitCustomDropDown::SetPrefix(const QString& Value) {
  const QString value = Text();
  FPrefix = Value;
  TControl::SetText(FPrefix + value + FSuffix);
}

void TKitCustomDropDown::SetSuffix(const QString& Value) {
  const QString value = Text();
  FSuffix = Value;
  TControl::SetText(FPrefix + value + FSuffix);
}

void TKitCustomDropDown::PutValue(const QString& Value, int Caret) {
  // OnChange may free the edit.
  const TComponentGuard alive(this);
  TControl::SetText(FPrefix + Value + FSuffix);
  if (!alive) return;
  SetSelStart(int(FPrefix.size()) + std::clamp(Caret, 0, int(Value.size())));
  SetSelLength(0);
}

int TKitCustomDropDown::ValueCaret() const { return SelStart() - int(FPrefix.size()); }

void TKitCustomDropDown::SetModifiedState(bool Value) {
  if (ComponentState().Contains(csLoading) || !FEditorEnabled || ReadOnly()) return;
  SetModified(Value);
}

double TKitCustomDropDown::StrToFloatValue(const QString& Value) {
  Extended result = 0;
  if (!TryStrToFloat(dropdowns::RemoveThousandSeparators(Value), result)) return 0;
  return std::isfinite(double(result)) ? double(result) : 0;
}

double TKitCustomDropDown::FloatValue() const {
  const QString text = Text();
  switch (FEditType) {
    case etString: {
      // The leading number of the text, as far as it reads: its length is
      // found in one pass (spaces, sign, digits, a decimal point and
      // digits, an exponent with digits) and read once, so a long text
      // costs its length, not its length squared. A number too large to
      // hold reads as 0.
      const QChar point = TFormatSettings{}.DecimalSeparator;
      const qsizetype n = text.size();
      auto digit = [&text](qsizetype k) { return text[k] >= u'0' && text[k] <= u'9'; };
      qsizetype i = 0;
      while (i < n && text[i] == u' ') ++i;
      if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
      qsizetype mantissa = 0;
      while (i < n && digit(i)) ++i, ++mantissa;
      if (i < n && text[i] == point) {
        ++i;
        while (i < n && digit(i)) ++i, ++mantissa;
      }
      if (mantissa == 0) return 0;
      qsizetype end = i;
      if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-')) ++j;
        const qsizetype from = j;
        while (j < n && digit(j)) ++j;
        if (j > from) end = j;
      }
      Extended v = 0;
      if (!TryStrToFloat(text.left(end), v, TFormatSettings{})) return 0;
      return std::isfinite(double(v)) ? double(v) : 0;
    }
    case etNumeric:
    case etFloat:
    case etValidChars:
      if (text.isEmpty() || text == QStringLiteral("Error") || text == QStringLiteral("-")) return 0;
      return StrToFloatValue(text);
    case etMoney: {
      QString plain = dropdowns::RemoveThousandSeparators(text);
      if (plain.endsWith(dropdowns::DecimalSeparator())) plain.chop(1);
      if (plain.isEmpty() || plain == QStringLiteral("-")) return 0;
      return StrToFloatValue(plain);
    }
    case etHex:
      return text.isEmpty() ? 0 : dropdowns::HexToInt(text);
    default:
      return 0;
  }
}

void TKitCustomDropDown::SetFloatValue(double Value) {
  const bool general = FPrecision < 0;
  // The new text runs OnChange, whose handler may free the edit.
  const TComponentGuard alive(this);
  switch (FEditType) {
    case etString:
    case etFloat:
    case etValidChars:
      SetText(general ? Format(QStringLiteral("%g"), {Value}) : FixedText(Value, FPrecision, false));
      break;
    case etNumeric:
      SetText(general ? Format(QStringLiteral("%g"), {Value}) : FixedText(Value, FPrecision, true));
      break;
    case etMoney:
      SetText(general ? Format(QStringLiteral("%g"), {Value}) : FixedText(Value, FPrecision, false));
      if (alive) FormatMoney();
      break;
    case etHex:
      // Values beyond the 64-bit range are held at its ends, not wrapped.
      SetText(IntToHex(ClampToInt64(Value), 0));
      break;
    default:
      return;
  }
  if (alive) SetModifiedState(true);
}

void TKitCustomDropDown::SetIntValue(int Value) {
  // The new text runs OnChange, whose handler may free the edit.
  const TComponentGuard alive(this);
  switch (FEditType) {
    case etNumeric:
    case etFloat:
      SetText(QString::number(Value));
      break;
    case etMoney:
      SetText(QString::number(Value));
      if (alive) FormatMoney();
      break;
    case etHex:
      SetText(IntToHex(Value, 0));
      break;
    default:
      break;
  }
  if (alive) SetModifiedState(true);
}

void TKitCustomDropDown::SetEditType(TDropDownEditType Value) {
  if (FEditType == Value) return;
  FEditType = Value;
  if (Value == etPassword) {
    SetPasswordChar(u'*');
    FCanUndo = false;
  } else {
    SetPasswordChar(QChar(0));
  }
  const int kind = dropdowns::ClassifyNumber(Text());
  if (Value == etNumeric && kind != 0)
    SetIntValue(0);
  else if ((Value == etFloat || Value == etMoney) && kind >= 2)
    SetFloatValue(0);
  else if (Value == etHex && kind != 0 && kind != 5)
    SetIntValue(0);
  // A float chosen at design time shows two decimals unless told otherwise.
  if (Value == etFloat && FPrecision == 0 && ComponentState().Contains(csDesigning)) SetPrecision(2);
}

void TKitCustomDropDown::SetPrecision(int Value) {
  if (FPrecision == Value) return;
  if (FEditType != etString && FEditType != etFloat && FEditType != etMoney && FEditType != etValidChars) return;
  FPrecision = Value;
  if (dropdowns::ClassifyNumber(Text()) >= 2)
    SetFloatValue(0);
  else
    SetFloatValue(FloatValue());
}

void TKitCustomDropDown::FormatMoney() {
  const QString value = Text();
  if (value.isEmpty()) return;
  const int caret = ValueCaret();
  const qsizetype oldLength = value.size();
  const bool negative = value.startsWith(u'-');
  const qsizetype dot = value.indexOf(dropdowns::DecimalSeparator());
  const QString decimals = dot < 0 ? QString() : value.mid(dot);
  // The integer part of the magnitude, formatted from the double itself:
  // no conversion to a machine integer, so no value is too large.
  const double whole = std::trunc(std::fabs(FloatValue()));
  QString integer = FixedText(whole, 0, AutoThousandSeparator());
  const qsizetype cut = integer.indexOf(dropdowns::DecimalSeparator());
  if (cut >= 0) integer.truncate(cut);
  // An integer part deleted to nothing stays empty while the decimals are
  // there (".50"): a 0 put back in front would take the next digit typed
  // at the start as a second one ("40.50" for a typed 4).
  if (dot == (negative ? 1 : 0)) integer.clear();
  const QString result = (negative ? QStringLiteral("-") : QString()) + integer + decimals;
  if (result != value) FChangeBlocked = true;
  // The regrouped text tells no OnChange, but a holder that hears of every
  // change (ChangeNotTold) runs its program's handlers, which may free the
  // edit.
  const TComponentGuard alive(this);
  TControl::SetText(FPrefix + result + FSuffix);
  if (!alive) return;
  // The caret stays before the same characters of the value, separators
  // not counted: what regrouping changes (separators put in or taken out,
  // a leading zero dropped) lies ahead of it. Delete at the start of
  // "4267", regrouped to "4,267", leaves the caret before the 4; 3 typed
  // after the 0 of "0.00" leaves it before ".00", where the next digit
  // goes on the integer part.
  const QChar thousand = dropdowns::ThousandSeparator();
  int after = 0;
  for (int i = std::clamp(caret, 0, int(oldLength)); i < int(oldLength); ++i)
    if (value[i] != thousand) ++after;
  // The first place with as many characters after it (before a separator
  // that stands there).
  int moved = int(result.size());
  for (int left = 0; moved > 0 && left < after;)
    if (result[--moved] != thousand) ++left;
  while (moved > 0 && result[moved - 1] == thousand) --moved;
  SetSelStart(int(FPrefix.size()) + moved);
  SetSelLength(0);
}

// --- selection --------------------------------------------------------------

void TKitCustomDropDown::SelectAll() {
  SetSelStart(int(FPrefix.size()));
  SetSelLength(int(Text().size()));
}

void TKitCustomDropDown::SelectAfterDecimal() {
  const qsizetype dot = Text().indexOf(dropdowns::DecimalSeparator());
  SetSelStart(int(FPrefix.size()) + (dot < 0 ? 0 : int(dot) + 1));
  SetSelLength(0);
}

void TKitCustomDropDown::SelectBeforeDecimal() {
  const qsizetype dot = Text().indexOf(dropdowns::DecimalSeparator());
  SetSelStart(int(FPrefix.size()) + (dot < 0 ? 0 : int(dot)));
  SetSelLength(0);
}

// --- typed characters -----------------------------------------------------------

void TKitCustomDropDown::InputChar(TMessage& Message) {
  // The typed character changes the text, and OnChange's handler may free
  // the edit: nothing of it runs on then.
  const TComponentGuard alive(this);
  QChar ch(char16_t(Message.WParam));
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  // A caret the program put into the Prefix or the Suffix types at the
  // value's nearest end; a selection reaching into them takes its part of
  // the value only.
  KeepSelectionInValue();
  if (ctrl && ch == QChar(127)) {
    // Ctrl+Backspace deletes the word before the caret, or the selection,
    // as a Backspace would, in every edit type (their filters below take
    // Backspace, not the key's own character); never a part of the Prefix.
    if (SelLength() == 0 && !SelectWordBeforeCaret()) {
      FChangeBlocked = false;
      return;
    }
    ch = QChar(8);
    Message.WParam = WPARAM(ch.unicode());
  }
  const QString value = Text();
  const int prefix = int(FPrefix.size());
  const int caret = ValueCaret();
  const int selLength = SelLength();
  const bool wholeSelected = !value.isEmpty() && SelStart() == prefix && selLength == value.size();
  auto passOn = [&](QChar c) {
    Message.WParam = WPARAM(c.unicode());
    const QString before = TControl::Text();
    Inherited<TCustomMaskEdit>(Message);
    if (!alive) return;
    if (TControl::Text() != before)
      SetModifiedState(true);
    else
      FChangeBlocked = false;  // nothing replaced (a read-only edit): the next change is told
  };
  // Replacing the whole value by typing fires no change for the replacement.
  const bool replacesWhole = !ctrl && wholeSelected;
  if (replacesWhole) FChangeBlocked = true;
  if (ctrl && (ch == QChar(3) || ch == QChar(22) || ch == QChar(24))) {
    Inherited<TCustomMaskEdit>(Message);
    return;
  }
  if (FExcelStyleDecimalSeparator && (ch == u'.' || ch == u',') && (Message.LParam & (1 << 22)))
    ch = dropdowns::DecimalSeparator();
  const QChar backspace(8);
  if (ch == backspace && !FPrefix.isEmpty() && SelStart() <= prefix && selLength == 0) {
    FChangeBlocked = false;
    return;
  }
  const qsizetype dot = value.indexOf(dropdowns::DecimalSeparator());
  const bool signedNumber = FSigned && IsNumberType(FEditType);
  if (FLengthLimit > 0 && ch != backspace && selLength == 0 && (dot < 0 || caret <= dot) &&
      IntegerPartLength(value, signedNumber) >= FLengthLimit && ch != dropdowns::DecimalSeparator() &&
      !(signedNumber && ch == u'-')) {
    FChangeBlocked = false;
    return;
  }
  if (ch == backspace) {
    const QString before = TControl::Text();
    Inherited<TCustomMaskEdit>(Message);
    if (!alive) return;
    // Nothing deleted (the caret at the start, a read-only edit): no
    // change to tell and nothing modified.
    if (TControl::Text() == before) {
      FChangeBlocked = false;
      return;
    }
    SetModifiedState(true);
    // The edit's own change was swallowed above: told once here.
    if (replacesWhole) {
      FChangeBlocked = false;
      Change();
      if (!alive) return;
    }
    if (FEditType == etMoney && !Text().isEmpty() && Text() != QStringLiteral("-")) FormatMoney();
    return;
  }
  if ((ch == QChar(10) && ctrl) || (ch == u'-' && IsNumberType(FEditType) && !FSigned)) {
    FChangeBlocked = false;
    return;
  }
  const bool isDigit = ch >= u'0' && ch <= u'9';
  const bool control = ch == QChar(9) || ch == QChar(13);
  auto drop = [&] { FChangeBlocked = false; };

  // The sign toggle of the number types.
  auto toggleSign = [&] {
    if (FEditType == etNumeric && wholeSelected) {
      PutValue(QStringLiteral("-"), 1);
    } else if (!value.contains(u'-')) {
      PutValue(QStringLiteral("-") + value, caret + 1);
    } else {
      const QString rest = value.mid(1);
      PutValue(rest, caret >= 1 && caret - 1 <= rest.size() ? caret - 1 : int(rest.size()));
    }
    if (alive) SetModifiedState(true);
  };

  // The decimal rules of floats and money; true when the character was handled.
  auto decimalRules = [&]() -> bool {
    const QString selected = SelText();
    if (ch == dropdowns::DecimalSeparator()) {
      // A float whose selection holds the separator takes a new one in its
      // place (the selection is replaced), whatever the precision.
      const bool replacesOwn = FEditType == etFloat && selected.contains(dropdowns::DecimalSeparator());
      if (!replacesOwn && (dot >= 0 || FPrecision == 0)) {
        if (FPrecision > 0) {
          if (FEditType == etMoney && wholeSelected) {
            SetText(QStringLiteral("0"));
            if (!alive) return true;
            SetModifiedState(true);
          }
          SelectAfterDecimal();
        }
        return true;
      }
      // An empty value's only place is its start, wherever the window's
      // caret stands (a window text the program wrote without the Prefix
      // puts it before the Prefix's length): "0" and the separator, with
      // the Prefix and the Suffix around them.
      if (value.isEmpty()) {
        PutValue(QStringLiteral("0") + dropdowns::DecimalSeparator(), 2);
        if (alive) SetModifiedState(true);
        return true;
      }
    }
    if (ch == dropdowns::DecimalSeparator() || ch == dropdowns::ThousandSeparator()) {
      if (value.contains(dropdowns::ThousandSeparator())) {
        int nearest = std::numeric_limits<int>::max();
        for (int i = 0; i < value.size(); ++i)
          if (value[i] == dropdowns::ThousandSeparator()) nearest = std::min(nearest, std::abs((i + 1) - caret));
        if (nearest != 3) return true;
      }
    }
    if (FPrecision > 0 && dot >= 0 && caret > dot && value.size() - dot - 1 >= FPrecision &&
        value.size() - caret <= FPrecision) {
      if (isDigit && selLength == 0) {
        if (caret >= value.size()) return true;  // at the very end: dropped
        SetSelLength(1);                         // overwrite the next digit
        passOn(ch);
        return true;
      }
      if (ch == dropdowns::DecimalSeparator()) return true;
    }
    return false;
  };

  switch (FEditType) {
    case etString:
    case etPassword:
      passOn(ch);
      break;
    case etNumeric:
      if (ch == u'-') {
        toggleSign();
      } else if (isDigit || control || ctrl) {
        passOn(ch);
      } else {
        drop();
      }
      break;
    case etFloat:
    case etMoney: {
      const bool separator = ch == dropdowns::DecimalSeparator() || ch == dropdowns::ThousandSeparator();
      const bool accepted =
          isDigit || control || ch == u'-' ||
          (FEditType == etFloat ? (ch == u',' || ch == u'.') && separator : ch == dropdowns::DecimalSeparator());
      if (!accepted) {
        drop();
        break;
      }
      if (ch == u'-' && selLength == 0) {
        const int precision = FPrecision;
        FPrecision = 0;
        toggleSign();
        if (alive) FPrecision = precision;
        break;
      }
      if (decimalRules()) {
        if (alive) drop();
        break;
      }
      passOn(ch);
      if (!alive) break;
      if (FEditType == etMoney && ch != dropdowns::DecimalSeparator() && !Text().isEmpty() &&
          Text() != QStringLiteral("-"))
        FormatMoney();
      break;
    }
    case etUppercase:
      passOn(ch.toUpper());
      break;
    case etLowerCase:
      passOn(ch.toLower());
      break;
    case etMixedCase: {
      passOn(ch);
      if (!alive) break;
      const int at = ValueCaret();
      PutValue(ToProperCase(Text()), at);
      break;
    }
    case etRange:
      if (dropdowns::IsRangeSeparator(ch)) {
        const bool atStart = caret <= 0;
        const bool nextToSeparator = (caret > 0 && caret <= value.size() && dropdowns::IsRangeSeparator(value[caret - 1])) ||
                                     (caret >= 0 && caret < value.size() && dropdowns::IsRangeSeparator(value[caret]));
        if (atStart || nextToSeparator) {
          drop();
          break;
        }
        passOn(ch);
      } else if (isDigit || control) {
        passOn(ch);
      } else {
        drop();
      }
      break;
    case etHex:
      if (isDigit || control || ch == u'-' || (ch >= u'A' && ch <= u'F') || (ch >= u'a' && ch <= u'f'))
        passOn(ch);
      else
        drop();
      break;
    case etAlphaNumeric:
      if (isDigit || control || (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z'))
        passOn(ch);
      else
        drop();
      break;
    case etValidChars:
      if (FValidChars.contains(ch))
        passOn(ch);
      else
        drop();
      break;
  }
}

// --- caret keys -------------------------------------------------------------------

bool TKitCustomDropDown::InputKeyDown(WORD Key) {
  const QString value = Text();
  const int start = int(FPrefix.size());
  const int end = start + int(value.size());
  const int selEnd = SelStart() + SelLength();
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  switch (Key) {
    case VK_RIGHT:
      // Neither the caret nor a selection (Shift) goes into the suffix.
      return !FSuffix.isEmpty() && selEnd >= end;
    case VK_LEFT:
      return !FPrefix.isEmpty() && SelStart() <= start && SelLength() == 0;
    case VK_END:
      if (FSuffix.isEmpty()) return false;
      if (shift) {
        const int from = SelStart();
        SetSelStart(from);
        SetSelLength(end - from);
      } else {
        SetSelStart(end);
        SetSelLength(0);
      }
      return true;
    case VK_HOME:
      if (FPrefix.isEmpty()) return false;
      if (shift) {
        // The whole value, anchored at its end with the caret at its
        // start: Shift+Right then shrinks it from the left.
        if (HandleAllocated()) {
          SendMessage(Handle(), EM_SETSEL, WPARAM(end), LPARAM(start));
        } else {
          SetSelStart(start);
          SetSelLength(end - start);
        }
      } else {
        SetSelStart(start);
        SetSelLength(0);
      }
      return true;
    case VK_DELETE: {
      // Nothing of the Prefix or the Suffix is deleted.
      KeepSelectionInValue();
      if (!FSuffix.isEmpty() && SelStart() >= end && SelLength() == 0) return true;
      // Ctrl+Delete deletes the rest of the word as a selection, cut at the
      // value's end (never a part of the Suffix); the checks below see
      // what it takes.
      if (GetKeyState(VK_CONTROL) < 0 && !shift && SelLength() == 0 && !SelectWordAfterCaret()) return true;
      const int caret = ValueCaret();
      if (FLengthLimit > 0 && caret >= 0 && caret < value.size()) {
        QString after = value;
        if (SelLength() > 0)
          after.remove(caret, SelLength());
        else
          after.remove(caret, 1);
        if (IntegerPartLength(after, FSigned && IsNumberType(FEditType)) > FLengthLimit) return true;
      }
      // Modified only when there is something to delete.
      if (SelLength() > 0 || (caret >= 0 && caret < value.size())) SetModifiedState(true);
      return false;
    }
    default:
      return false;
  }
}

void TKitCustomDropDown::InputAfterKeyDown(WORD Key) {
  if (Key == VK_DELETE && FEditType == etMoney) {
    // Regrouping may free the edit (see FormatMoney).
    const TComponentGuard alive(this);
    FormatMoney();
    if (!alive) return;
  }
  // A caret that ended inside the Prefix is put at its end; a selection
  // reaching into it keeps its part of the value (a character typed next
  // replaces that part, never the Prefix). Nor does a key leave the caret
  // or a selection in the Suffix (the word keys, Ctrl+Right with or
  // without Shift, stop at the value's end).
  KeepSelectionInValue();
}

void TKitCustomDropDown::KeepSelectionInValue() {
  const int start = int(FPrefix.size());
  const int end = start + int(Text().size());
  const int from = SelStart(), to = from + SelLength();
  const int keptFrom = std::clamp(from, start, std::max(start, end));
  const int keptTo = std::clamp(to, keptFrom, std::max(keptFrom, end));
  if (keptFrom == from && keptTo == to) return;
  SetSelStart(keptFrom);
  SetSelLength(keptTo - keptFrom);
}

void TKitCustomDropDown::DefaultHandler(TMessage& Message) {
  if (Message.Msg == WM_KEYDOWN && Message.WParam == VK_DELETE && GetKeyState(VK_CONTROL) < 0 &&
      GetKeyState(VK_SHIFT) >= 0 && SelLength() > 0) {
    Perform(WM_CLEAR, 0, 0);
    return;
  }
  TCustomMaskEdit::DefaultHandler(Message);
}

void TKitCustomDropDown::KeepSelectionBeforeSuffix() {
  if (FSuffix.isEmpty()) return;
  const int end = int(FPrefix.size()) + int(Text().size());
  if (SelStart() > end) {
    SetSelStart(end);
    SetSelLength(0);
  } else if (SelStart() + SelLength() > end) {
    SetSelLength(end - SelStart());
  }
}

bool TKitCustomDropDown::SelectWordBeforeCaret() {
  QLineEdit* edit = LineEdit();
  if (!edit) return false;
  const int from = edit->cursorPosition();
  edit->cursorWordBackward(true);
  const int to = std::clamp(edit->cursorPosition(), int(FPrefix.size()), from);
  edit->setSelection(from, to - from);  // the caret at the word's start
  return to < from;
}

bool TKitCustomDropDown::SelectWordAfterCaret() {
  QLineEdit* edit = LineEdit();
  if (!edit) return false;
  const int from = edit->cursorPosition();
  edit->cursorWordForward(true);
  const int to = std::clamp(edit->cursorPosition(), from, int(FPrefix.size()) + int(Text().size()));
  edit->setSelection(from, to - from);
  return to > from;
}

void TKitCustomDropDown::WMLButtonUp(TMessage& Message) {
  // OnMouseUp and OnClick may free the edit.
  const TComponentGuard alive(this);
  Inherited<TCustomMaskEdit>(Message);
  if (!alive) return;
  if (FClickInSelection) {
    FClickInSelection = false;
    const int at = CharAt(Message.LParam);
    if (at >= 0) {
      SetSelStart(at);
      SetSelLength(0);
    }
  }
  if (!FPrefix.isEmpty() && SelStart() < int(FPrefix.size())) {
    SelectAll();
    return;
  }
  KeepSelectionBeforeSuffix();
}

void TKitCustomDropDown::CNCommand(TMessage& Message) {
  if (HIWORD(DWORD(Message.WParam)) == EN_CHANGE && FChangeBlocked) {
    FChangeBlocked = false;
    ChangeNotTold();
    return;
  }
  Inherited<TCustomMaskEdit>(Message);
}

// --- clipboard ------------------------------------------------------------------

// OnClipboardCut, OnClipboardCopy and OnClipboardPaste, and OnChange of the
// text a cut or a paste leaves, may free the drop-down: the command ends
// there.

void TKitCustomDropDown::WMCut(TMessage& Message) {
  if (!FEditorEnabled || ReadOnly()) return;
  // The Prefix and the Suffix are not cut.
  KeepSelectionInValue();
  const TComponentGuard alive(this);
  // The cut is over however it ends, also when a handler raises an error:
  // later copies are told again.
  struct TCutEnd {
    const TComponentGuard& Alive;
    bool& Cutting;
    ~TCutEnd() {
      if (Alive) Cutting = false;
    }
  } cutEnd{alive, FCutting};
  FCutting = true;
  bool allow = true;
  if (OnClipboardCut) OnClipboardCut(this, SelText(), allow);
  if (!alive) return;
  if (allow) Inherited<TCustomMaskEdit>(Message);
}

void TKitCustomDropDown::WMCopy(TMessage& Message) {
  const TComponentGuard alive(this);
  bool allow = true;
  if (OnClipboardCopy && !FCutting) OnClipboardCopy(this, SelText(), allow);
  if (alive && allow) Inherited<TCustomMaskEdit>(Message);
}

void TKitCustomDropDown::WMPaste(TMessage& Message) {
  if (ReadOnly() || !Clipboard()->HasFormat(CF_TEXT)) return;
  // A selection reaching into the Prefix or the Suffix replaces its part of the value.
  KeepSelectionInValue();
  const QString clip = Clipboard()->AsText();
  const QString value = Text();
  const int caret = std::clamp(ValueCaret(), 0, int(value.size()));
  const int selLength = std::clamp(SelLength(), 0, int(value.size()) - caret);
  const QString candidate = value.left(caret) + clip + value.mid(caret + selLength);
  const int selectFrom = caret;
  const int selectLength = selLength > 0 ? int(clip.size()) : 0;
  const int caretAfter = selLength > 0 ? caret : caret + int(clip.size());
  const TComponentGuard alive(this);
  bool allow = true;
  if (OnClipboardPaste) OnClipboardPaste(this, candidate, allow);
  if (!alive || !allow) return;
  if (MaxLength() > 0 && MaxLength() < clip.size() + value.size() - selLength) return;
  auto onlyOf = [&](auto&& Pred) { return std::all_of(candidate.begin(), candidate.end(), Pred); };
  const int kind = dropdowns::ClassifyNumber(candidate);
  // Writes the text, and for a number its value written in the type's own
  // form, marking the edit modified; false when a handler freed the edit.
  auto write = [&](const QString& Text, bool AsNumber, bool Modified) {
    SetText(Text);
    if (!alive) return false;
    if (AsNumber) {
      SetFloatValue(FloatValue());
      if (!alive) return false;
    }
    if (Modified) SetModifiedState(true);
    return true;
  };
  bool written = true;
  switch (FEditType) {
    case etString:
    case etPassword: written = write(candidate, false, false); break;
    case etNumeric:
      if (kind == 0 && (FSigned || !candidate.contains(u'-'))) written = write(candidate, false, true);
      break;
    case etFloat:
    case etMoney:
      if ((kind == 0 || kind == 1) && (FPrecision != 0 || !clip.contains(dropdowns::DecimalSeparator())) &&
          (FSigned || !candidate.contains(u'-')))
        written = write(candidate, true, true);
      break;
    // Cased character by character, as typed characters are: the text
    // keeps its length ("ß" stays one character), so the selection
    // computed for the paste and MaxLength still fit it.
    case etUppercase: written = write(CaseBlindText(candidate), false, false); break;
    case etLowerCase: written = write(LowerCharByChar(candidate), false, false); break;
    case etMixedCase: written = write(ToProperCase(candidate), false, false); break;
    case etAlphaNumeric:
      if (onlyOf(
              [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }))
        written = write(candidate, false, true);
      break;
    case etValidChars:
      if (onlyOf([this](QChar c) { return FValidChars.contains(c); })) written = write(candidate, false, true);
      break;
    case etRange:
    case etHex:
      break;
  }
  if (!written) return;
  // The selection computed for the paste is applied also when the type
  // refused it; it stays within the value: a selection reaching into the
  // Suffix would let the next typed character replace part of it.
  const int length = int(Text().size());
  if (FEditType == etMoney && length > 3) {
    SelectAll();
  } else {
    const int from = std::min(selectLength > 0 ? selectFrom : caretAfter, length);
    SetSelStart(int(FPrefix.size()) + from);
    SetSelLength(std::min(selectLength, length - from));
  }
  if (FEditType == etString || FEditType == etUppercase || FEditType == etMixedCase || FEditType == etLowerCase ||
      FEditType == etPassword)
    SetModifiedState(true);
}
