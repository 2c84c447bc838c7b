// Values typed as people type them, generated: target and start values
// are made by a seeded generator, typed through the real key path (key
// down, character, key up, one at a time) from a caret in the field, with
// a mistake put right by Backspace or Delete, or pasted over a selection,
// and what the control holds afterwards is compared with the target.
// - The time picker drop-down with its editor on: every hour typed over
//   every hour, with and without seconds, digits alone or with the
//   separators, a wrong digit taken back, over a whole selection, pasted;
//   each part stepped by Up and Down from the caret in it.
// - The grid's clock editor: a time typed with its separators after F2 and
//   stored by Enter.
// - The calculator, clicked on its keypad and typed into its edit: the
//   result is the decimal reckoning of the keys, left to right; the
//   display rounds, the reckoning does not, and a chain goes on from the
//   whole result. Back on the keypad takes the last character of what the
//   display shows, after a rounded result and after more decimals than
//   the display shows. Also the grid's calculator editor. A number typed
//   from its separator or its sign (over an empty display, a result, the
//   selected result) shows what a person writes after each key; a result
//   the program replaces through the selection is the number shown; the
//   open pop-up takes Backspace, F4 and Escape once the program disabled
//   the keypad.
// - The drop-down edit of every EditType with Prefix, Suffix and
//   Precision: the start value cleared by a selection, by Backspace and by
//   Delete, a word at a time by Ctrl+Backspace and by Ctrl+Delete, cut by
//   Ctrl+X or Shift+Delete (the clipboard holding it), a
//   character the type refuses typed among the target, a mistake taken
//   back, the target pasted over the value, a paste over a selection that
//   ends at the Suffix (taken or refused) followed by typing, the target typed after the value's first
//   character (numbers: after a leading zero, before their decimals).
// - Completion in the completing drop-downs: whatever the typed text's
//   case, the completed text is the typed text followed by the item's own
//   characters (letters whose case changes their length: ß, İ, ﬁ, and
//   combining accents), and Shift+Left / Shift+Right afterwards move the
//   end of the selection the control's completion leaves the caret at.
// - Completion after the pop-up was opened and left (Escape, Alt+Up, a
//   second opening, F4 twice, Escape on the closed edit), the whole text
//   selected and an item's first letters typed: the item, as without it.
// Bounded for CI; KIT_TYPED_SEEDS adds rounds with further seeds.

#include <QApplication>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cmath>
#include <functional>

#include "dropdowns/DropDownHelpers.h"
#include "dropdowns/KitCalculatorDropDown.h"
#include "dropdowns/KitDetailDropDown.h"
#include "dropdowns/KitGridDropDown.h"
#include "dropdowns/KitGridDropDownEditors.h"
#include "dropdowns/KitMultiColumnDropDown.h"
#include "dropdowns/KitTimePickerDropDown.h"
#include "grid/interaction/KitGridInplaceEdit.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridUtils.h"
#include "platform/vcl/Clipbrd.h"
#include "tests/dropdowns/DropDownTestSupport.h"
#include "tests/harness/GridEditorFixture.h"
#include "tests/harness/KeyScript.h"

using namespace vcltest;
using namespace droptest;

namespace typedwalk {

// Extra rounds with further seeds (KIT_TYPED_SEEDS).
int ExtraRounds() { return qEnvironmentVariableIntValue("KIT_TYPED_SEEDS"); }

QString TwoDigits(int V) { return QStringLiteral("%1").arg(V, 2, 10, QLatin1Char('0')); }

class TypedWalk : public DropDownFormTest {
 public:
  void SetUp() override {
    Saved = FormatSettings;
    FormatSettings.TimeSeparator = u':';
    FormatSettings.DecimalSeparator = u'.';
    FormatSettings.ThousandSeparator = u',';
    DropDownFormTest::SetUp();
  }
  void TearDown() override {
    DropDownFormTest::TearDown();
    FormatSettings = Saved;
  }
  TFormatSettings Saved;
  TSeamRecorder Seams;
};

// ---------------------------------------------------------------------------
// The time picker drop-down

struct TTimeValue {
  int H, M, S;
};

QString TimeText(const TTimeValue& T, bool Seconds) {
  return TwoDigits(T.H) + u':' + TwoDigits(T.M) + (Seconds ? u':' + TwoDigits(T.S) : QString());
}

// The ways a person types a time into the edit, from the first place.
enum TTimeTyping {
  ttDigits,         // Home, the digits alone
  ttSeparators,     // Home, the digits with the separators
  ttBackMistake,    // Home, a wrong digit in the minutes taken back by Backspace
  ttDeleteMistake,  // Home, a wrong digit, Left, Delete, the right one
  ttOverSelection,  // the whole text selected, the digits typed over it
  ttFromTheEnd,     // End, the digits (a caret at the end starts again)
  ttPasted,         // the whole text selected, the time pasted over it
  ttCount
};
const char* const kTimeTypingNames[] = {
    "digits", "with separators", "Backspace mistake", "Delete mistake", "over a selection", "from the end", "pasted"};

QString TimeScript(TTimeTyping How, const TTimeValue& T, bool Seconds, int Wrong) {
  const QString hh = TwoDigits(T.H), mm = TwoDigits(T.M), ss = TwoDigits(T.S);
  const QString digits = hh + mm + (Seconds ? ss : QString());
  const QString withSeps = TimeText(T, Seconds);
  const QString wrong = QString::number(Wrong);
  switch (How) {
    case ttDigits: return QStringLiteral("\x01") + digits;
    case ttSeparators: return QStringLiteral("\x01") + withSeps;
    case ttBackMistake:
      return QStringLiteral("\x01") + hh + u':' + mm.left(1) + wrong + u'\b' + mm.mid(1) +
             (Seconds ? u':' + ss : QString());
    case ttDeleteMistake:
      return QStringLiteral("\x01") + hh + wrong + QStringLiteral("\x03\x7f") + mm + (Seconds ? ss : QString());
    case ttOverSelection: return QStringLiteral("\x01\x05") + digits;
    case ttFromTheEnd: return QStringLiteral("\x02") + digits;
    default: return QString();
  }
}

TEST_F(TypedWalk, TimePickerEveryHourTypedOverEveryHour) {
  auto* t = new TKitTimePickerDropDown(Form.get());
  t->SetParent(Form.get());
  t->SetBounds(80, 80, 120, 21);
  t->SetEditorEnabled(true);
  t->SetFocus();
  Pump();
  ASSERT_TRUE(t->Focused());
  int failures = 0;
  int failedWays[ttCount] = {};
  for (int round = 0; round <= ExtraRounds(); ++round) {
    QRandomGenerator random(9120u + quint32(round));
    for (bool seconds : {true, false}) {
      t->SetShowSeconds(seconds);
      for (int from = 0; from < 24; ++from) {
        for (int to = 0; to < 24; ++to) {
          // Minutes and seconds: the limits now and then, else any.
          auto part = [&random]() {
            const int pick = random.bounded(8);
            return pick == 0 ? 0 : pick == 1 ? 59 : random.bounded(60);
          };
          const TTimeValue start{from, part(), part()};
          const TTimeValue target{to, part(), seconds ? part() : 0};
          const auto how = TTimeTyping((from * 24 + to + round) % ttCount);
          // The wrong digit stays where it was typed (a minute can start
          // with it) and differs from the minute's digits.
          int wrong = random.bounded(6);
          if (wrong == target.M % 10 || wrong == target.M / 10) wrong = (wrong + 1) % 6;
          if (wrong == target.M % 10 || wrong == target.M / 10) wrong = (wrong + 1) % 6;
          t->SetTime(EncodeTime(start.H, start.M, start.S, 0));
          const QString before = t->Text();
          QString script;
          if (how == ttPasted) {
            t->SetSelStart(0);
            t->SetSelLength(int(t->Text().size()));
            Clipboard()->SetAsText(TimeText(target, seconds));
            SendMessage(t->Handle(), WM_PASTE, 0, 0);
            Pump();
            script = QStringLiteral("<paste ") + TimeText(target, seconds) + u'>';
          } else {
            script = TimeScript(how, target, seconds, wrong);
            KeyScript(script);
          }
          const QString want = TimeText(target, seconds);
          Word h = 0, m = 0, s = 0, ms = 0;
          DecodeTime(t->Time(), h, m, s, ms);
          const QString held = TimeText({h, m, s}, seconds);
          if (t->Text() != want || held != want) {
            ++failedWays[how];
            if (++failures <= 40)
              ADD_FAILURE() << kTimeTypingNames[how] << ": " << before.toStdString() << " typed "
                            << ReadableKeyScript(script).toStdString() << " shows " << t->Text().toStdString() << ", holds "
                            << held.toStdString() << "; want " << want.toStdString();
          }
        }
      }
    }
  }
  QStringList ways;
  for (int w = 0; w < ttCount; ++w)
    if (failedWays[w])
      ways << QStringLiteral("%1: %2").arg(QString::fromLatin1(kTimeTypingNames[w])).arg(failedWays[w]);
  EXPECT_EQ(failures, 0) << "typed times not held (" << ways.join(QStringLiteral(", ")).toStdString() << ")";
  delete t;
}

// Up and Down on the closed time picker step the part under the caret (the
// hours, minutes or seconds, whichever the caret is in or right after):
// Up takes one off, Down adds one, each wrapping within its part, and the
// caret stays where it was; with Ctrl or Alt held they step nothing.
TEST_F(TypedWalk, TimePickerUpAndDownStepThePartAtTheCaret) {
  auto* t = new TKitTimePickerDropDown(Form.get());
  t->SetParent(Form.get());
  t->SetBounds(80, 80, 120, 21);
  t->SetEditorEnabled(true);
  t->SetFocus();
  Pump();
  ASSERT_TRUE(t->Focused());
  int failures = 0;
  for (int round = 0; round <= ExtraRounds(); ++round) {
    QRandomGenerator random(9125u + quint32(round));
    for (bool seconds : {true, false}) {
      t->SetShowSeconds(seconds);
      const int parts = seconds ? 3 : 2;
      for (int n = 0; n < 48; ++n) {
        auto limitOrAny = [&random](int Size) {
          const int pick = random.bounded(6);
          return pick == 0 ? 0 : pick == 1 ? Size - 1 : random.bounded(Size);
        };
        TTimeValue time{limitOrAny(24), limitOrAny(60), seconds ? limitOrAny(60) : 0};
        t->SetTime(EncodeTime(time.H, time.M, time.S, 0));
        Pump();
        const int part = n % parts;
        const int caret = part * 3 + random.bounded(3);  // in the part or right after it
        const bool up = random.bounded(2) == 0;
        const int presses = 1 + random.bounded(3);
        // A key with Ctrl held steps nothing (now and then, before the presses).
        const bool held = n % 8 == 7;
        t->SetSelStart(caret);
        t->SetSelLength(0);
        const QString before = t->Text();
        if (held) Key(up ? VK_UP : VK_DOWN, TShiftState{ssCtrl});
        for (int k = 0; k < presses; ++k) {
          Key(up ? VK_UP : VK_DOWN);
          Pump();
        }
        int* field = part == 0 ? &time.H : part == 1 ? &time.M : &time.S;
        const int size = part == 0 ? 24 : 60;
        *field = ((*field + (up ? -presses : presses)) % size + size) % size;
        const QString want = TimeText(time, seconds);
        Word h = 0, m = 0, s = 0, ms = 0;
        DecodeTime(t->Time(), h, m, s, ms);
        if ((t->Text() != want || TimeText({h, m, s}, seconds) != want || t->SelStart() != caret) &&
            ++failures <= 20)
          ADD_FAILURE() << before.toStdString() << ", caret " << caret << (held ? ", Ctrl+key first, " : ", ")
                        << presses << " x " << (up ? "Up" : "Down") << " shows " << t->Text().toStdString()
                        << " (caret " << t->SelStart() << "), holds " << TimeText({h, m, s}, seconds).toStdString()
                        << "; want " << want.toStdString() << " (caret " << caret << ")";
      }
    }
  }
  EXPECT_EQ(failures, 0) << "times stepped by Up and Down";
  delete t;
}

// ---------------------------------------------------------------------------
// The grid's clock editor

class TypedGridWalk : public gridedittest::GridEditorFixture {
 protected:
  TypedGridWalk() : GridEditorFixture({760, 740, 140}) {}
  void SetUp() override {
    Saved = FormatSettings;
    FormatSettings.TimeSeparator = u':';
    FormatSettings.LongTimeFormat = QStringLiteral("hh:nn:ss");
    FormatSettings.DecimalSeparator = u'.';
    FormatSettings.ThousandSeparator = u',';
    RegisterGridDropDownEditors();
    GridEditorFixture::SetUp();
  }
  void TearDown() override {
    GridEditorFixture::TearDown();
    FormatSettings = Saved;
  }
  // F2, the keys of Keys one by one, Enter: the cell after.
  QString EditCell(const QString& Keys) {
    Key(VK_F2);
    Pump();
    KeyScript(Keys);
    Key(VK_RETURN);
    Pump();
    return Grid->Cells(Grid->Col(), Grid->Row());
  }
  TFormatSettings Saved;
  TSeamRecorder Seams;
};

TEST_F(TypedGridWalk, ClockEditorStoresTheTimeTyped) {
  Kind = edTimePickerDropDown;
  int failures = 0;
  for (int round = 0; round <= ExtraRounds(); ++round) {
    QRandomGenerator random(9121u + quint32(round));
    for (int to = 0; to < 24; ++to) {
      for (int k = 0; k < 3; ++k) {
        const int from = (to * 7 + k * 5 + round) % 24;
        const TTimeValue start{from, random.bounded(60), random.bounded(60)};
        const TTimeValue target{to, k == 0 ? 59 : random.bounded(60), k == 1 ? 0 : random.bounded(60)};
        // The whole time with its separators, or hours and minutes only
        // (the seconds shown stay).
        const bool whole = (to + k) % 2 == 0;
        const int row = 1 + (to + k) % 5;
        Grid->SetRow(row);
        Grid->SetCells(1, row, TimeText(start, true));
        Pump();
        const QString typed = whole ? TimeText(target, true) : TwoDigits(target.H) + u':' + TwoDigits(target.M);
        const QString stored = EditCell(typed);
        const QString want = TimeText({target.H, target.M, whole ? target.S : start.S}, true);
        if (stored != want && ++failures <= 40)
          ADD_FAILURE() << TimeText(start, true).toStdString() << ": F2, " << typed.toStdString() << ", Enter stores "
                        << stored.toStdString() << "; want " << want.toStdString();
      }
    }
  }
  EXPECT_EQ(failures, 0) << "typed times stored as other times";
}

// ---------------------------------------------------------------------------
// The calculator

// One key of a calculation: a digit, ".", "Back", "+/-", an operator or "=".
using TCalcKeys = QStringList;

// The decimal reckoning of the keys, left to right (no precedence); Back
// takes the last key of the number being entered. NaN when the keys divide
// by zero (the generator avoids it).
struct TReckoning {
  long double Value = 0;
  QStringList Results;  // the exact result at each "="
};

long double NumberOf(const QString& Digits) {
  const bool negative = Digits.startsWith(u'-');
  const QString d = negative ? Digits.mid(1) : Digits;
  long double v = 0;
  long double place = 0;
  for (QChar c : d) {
    if (c == u'.') {
      place = 10;
      continue;
    }
    const int digit = c.unicode() - u'0';
    if (place > 0) {
      v += digit / place;
      place *= 10;
    } else {
      v = v * 10 + digit;
    }
  }
  return negative ? -v : v;
}

// The generated keys of a calculation with their exact results.
struct TCalcCase {
  TCalcKeys Keys;
  std::vector<long double> Results;  // the exact value at each "="
  QString Name;
};

// What Back leaves of a display that shows Shown: its shortest decimal
// form without the last character ("0" when nothing is left).
QString BackOfShown(QString Shown) {
  if (Shown.contains(u'.')) {
    while (Shown.endsWith(u'0')) Shown.chop(1);
    if (Shown.endsWith(u'.')) Shown.chop(1);
  }
  Shown.chop(1);
  return Shown.isEmpty() || Shown == u"-" ? QStringLiteral("0") : Shown;
}

// Number keys as a person enters them: whole digits, maybe a point and
// decimals (also more than the display shows), maybe a wrong digit taken
// back with Back (keypad: only in the first number, where Back works).
// The number the keys make is returned. Back takes the last character of
// what the display shows: typed, the display is what was keyed; on the
// keypad (ShownDecimals >= 0) a display rounded to ShownDecimals loses
// the last of its shown decimals, not the hidden digit ("1 . 2 3 7 Back"
// at two decimals shows 1.24 and leaves 1.2).
QString GenerateNumber(QRandomGenerator& Random, bool Mistake, bool PointFirst, QStringList& Keys,
                       int ShownDecimals = -1) {
  QString digits;
  const int whole = PointFirst ? 0 : 1 + Random.bounded(3);
  for (int i = 0; i < whole; ++i) {
    const int d = i == 0 ? 1 + Random.bounded(9) : Random.bounded(10);
    digits += QChar(u'0' + d);
  }
  const int decimals = PointFirst ? 1 + Random.bounded(3) : Random.bounded(3) == 0 ? 0 : 1 + Random.bounded(4);
  if (decimals > 0) digits += u'.';
  for (int i = 0; i < decimals; ++i)
    digits += QChar(u'0' + (i == decimals - 1 ? 1 + Random.bounded(9) : Random.bounded(10)));
  // The keys, with the mistake at a random place after the first key.
  const int mistakeAt = Mistake ? 1 + Random.bounded(int(digits.size())) : -1;
  QString keyed = PointFirst ? QStringLiteral("0") : QString();
  for (int i = 0; i <= digits.size(); ++i) {
    if (i == mistakeAt) {
      // Never 0 or 5: a rounded display is then no tie.
      const QChar wrong = QStringLiteral("12346789")[Random.bounded(8)];
      Keys << QString(wrong) << QStringLiteral("Back");
      const QString withWrong = keyed + wrong;
      const qsizetype dot = withWrong.indexOf(u'.');
      const int keyedDecimals = dot < 0 ? 0 : int(withWrong.size() - dot - 1);
      if (ShownDecimals >= 0 && keyedDecimals > ShownDecimals)
        keyed = QString::number(double(NumberOf(withWrong)), 'f', ShownDecimals).chopped(1);
    }
    if (i < digits.size()) {
      Keys << QString(digits[i]);
      keyed += digits[i];
    }
  }
  return keyed;
}

// Keypad calculations with Precision >= 0 also press Back after a result
// (the display shows it rounded to Precision decimals): the chain goes on
// from what Back left of the display, and a last result is completed
// once more by "=".
TCalcCase GenerateCalculation(QRandomGenerator& Random, bool Keypad, int Precision = -1) {
  TCalcCase c;
  long double acc = 0;
  // First number, maybe with a mistake, maybe negated (keypad: +/-).
  QString first = GenerateNumber(Random, Random.bounded(2) == 0, false, c.Keys, Keypad ? Precision : -1);
  long double value = NumberOf(first);
  if (Keypad && Random.bounded(4) == 0) {
    c.Keys << QStringLiteral("+/-");
    value = -value;
  }
  acc = value;
  const int chains = 1 + Random.bounded(2);
  const char* ops[] = {"+", "-", "*", "/"};
  for (int chain = 0; chain < chains; ++chain) {
    const int operations = 1 + Random.bounded(2);
    for (int i = 0; i < operations; ++i) {
      const QString op = QString::fromLatin1(ops[Random.bounded(4)]);
      QStringList numberKeys;
      // The keypad's Back works on the first number only; typed, Backspace
      // works on every number.
      const bool mistake = !Keypad && Random.bounded(3) == 0;
      const bool pointFirst = Random.bounded(6) == 0;
      const QString operand = GenerateNumber(Random, mistake, pointFirst, numberKeys);
      long double x = NumberOf(operand);
      QString useOp = op;
      if (useOp == u"/" && x == 0) useOp = QStringLiteral("+");
      c.Keys << useOp;
      c.Keys << numberKeys;
      if (useOp == u"+") acc += x;
      else if (useOp == u"-") acc -= x;
      else if (useOp == u"*") acc *= x;
      else acc /= x;
    }
    c.Keys << QStringLiteral("=");
    c.Results.push_back(acc);
    if (Keypad && Precision >= 0 && Random.bounded(3) == 0) {
      // Not on a tie of the rounding, where the display may go either way.
      const long double scaled = std::fabs(acc) * std::pow(10.0L, Precision);
      if (std::fabs(double(scaled - std::floor(scaled)) - 0.5) < 1e-6) continue;
      c.Keys << QStringLiteral("Back");
      acc = NumberOf(BackOfShown(QString::number(double(acc), 'f', Precision)));
      if (chain == chains - 1) {
        c.Keys << QStringLiteral("=");
        c.Results.push_back(acc);
      }
    }
  }
  c.Name = c.Keys.join(u' ');
  return c;
}

// The display as a number (the locale's point; "Error" is none).
bool DisplayNumber(const QString& Text, long double& Value) {
  bool ok = false;
  QString plain = Text;
  plain.remove(u',');
  const double v = plain.toDouble(&ok);
  Value = v;
  return ok;
}

// The display shows Exact rounded to Precision decimals (a tie either way).
bool ShowsRounded(const QString& Text, long double Exact, int Precision) {
  long double shown = 0;
  if (!DisplayNumber(Text, shown)) return false;
  const long double half = 0.5L * std::pow(10.0L, -Precision);
  return std::fabs(double(shown - Exact)) <= double(half + 1e-9L * std::max(1.0L, std::fabs(Exact)));
}

class CalculatorWalk : public TypedWalk {
 public:
  TKitCalculatorDropdown* Make(int Precision) {
    auto* c = new TKitCalculatorDropdown(Form.get());
    c->SetParent(Form.get());
    c->SetBounds(80, 100, 200, 21);
    c->SetTabStop(true);
    c->SetPrecision(Precision);
    return c;
  }
  static void ClickKey(TKitCalculatorDropdown* C, const QString& Caption) {
    TCustomButtonPanel* k = C->Keypad();
    for (int i = 0; i < k->Buttons()->Count(); ++i) {
      const TCalcButtonItem* b = k->Buttons()->Items(i);
      if (b->Caption != Caption) continue;
      Click(k, (b->Rect.Left + b->Rect.Right) / 2, (b->Rect.Top + b->Rect.Bottom) / 2);
      Pump();
      return;
    }
    ADD_FAILURE() << "no key " << Caption.toStdString();
  }
  // Runs the keys on the keypad or typed into the edit; the display at
  // each "=".
  QStringList Run(TKitCalculatorDropdown* C, const TCalcCase& Case, bool Keypad) {
    QStringList shown;
    for (const QString& k : Case.Keys) {
      if (Keypad) {
        ClickKey(C, k);
      } else if (k == u"Back") {
        Key(VK_BACK);
        Pump();
      } else {
        Type(k);
        Pump();
      }
      if (k == u"=") shown << C->Text();
    }
    return shown;
  }
};

TEST_F(CalculatorWalk, TheResultIsTheDecimalReckoningOfTheKeys) {
  int failures = 0;
  for (int round = 0; round <= ExtraRounds(); ++round) {
    QRandomGenerator random(9111u + quint32(round));
    for (bool keypad : {true, false}) {
      for (int precision : {2, 4}) {
        for (int n = 0; n < 30; ++n) {
          const TCalcCase c = GenerateCalculation(random, keypad, precision);
          TKitCalculatorDropdown* calc = Make(precision);
          calc->SetFocus();
          Pump();
          if (keypad) {
            calc->ShowDropDown();
            Pump();
          }
          const QStringList shown = Run(calc, c, keypad);
          bool right = shown.size() == int(c.Results.size());
          for (int i = 0; right && i < shown.size(); ++i)
            right = ShowsRounded(shown[i], c.Results[size_t(i)], precision);
          if (!right && ++failures <= 40) {
            QStringList want;
            for (long double r : c.Results) want << QString::number(double(r), 'f', 6);
            ADD_FAILURE() << (keypad ? "keypad" : "typed") << ", precision " << precision << ": "
                          << c.Name.toStdString() << " shows " << shown.join(QStringLiteral(" / ")).toStdString()
                          << "; the reckoning gives " << want.join(QStringLiteral(" / ")).toStdString();
          }
          if (calc->DroppedDown()) calc->HideDropDown(false);
          Pump();
          delete calc;
        }
      }
    }
  }
  EXPECT_EQ(failures, 0) << "calculations that are not the reckoning of their keys";
}

// A number typed from an empty display, a lone minus, "Error" or over a
// result starts with its separator as a person writes it (".5", "-.5"):
// the display shows "0." at once (a minus stays as typed), and each digit
// goes after what it shows.
TEST_F(CalculatorWalk, ASeparatorTypedFirstStartsTheNumber) {
  struct TStart {
    const char* Name;
    const char* Before;  // typed first, not checked
    const char* Typed;
    QStringList Shown;   // the display after each key of Typed but "="
    double Result;
  };
  const TStart starts[] = {
      {"empty, .5", "", ".5=", {u"0."_qs, u"0.5"_qs}, 0.5},
      {"empty, -.5", "", "-.5=", {u"-"_qs, u"-."_qs, u"-.5"_qs}, -0.5},
      {"empty, 2.25", "", "2.25=", {u"2"_qs, u"2."_qs, u"2.2"_qs, u"2.25"_qs}, 2.25},
      {"a result holding a separator, .75", "1.5*3=", ".75=", {u"0."_qs, u"0.7"_qs, u"0.75"_qs}, 0.75},
      {"a result, .5 added", "4=", "+.5=", {u"4.00"_qs, u"0."_qs, u"0.5"_qs}, 4.5},
      {"after Error, .5", "8/0=", ".5=", {u"0."_qs, u"0.5"_qs}, 0.5},
  };
  for (const TStart& start : starts) {
    SCOPED_TRACE(start.Name);
    TKitCalculatorDropdown* calc = Make(2);
    calc->SetFocus();
    Pump();
    calc->SetText(QString());
    Pump();
    Type(QString::fromLatin1(start.Before));
    Pump();
    QStringList shownAfter;
    QString result;
    for (QChar k : QString::fromLatin1(start.Typed)) {
      Type(QString(k));
      Pump();
      if (k == u'=') result = calc->Text();
      else shownAfter << calc->Text();
    }
    EXPECT_EQ(shownAfter.join(u" | "_qs).toStdString(), start.Shown.join(u" | "_qs).toStdString()) << start.Typed;
    EXPECT_TRUE(ShowsRounded(result, start.Result, 2)) << start.Typed << " shows " << result.toStdString();
    delete calc;
  }
}

// A number typed over the whole result selected, its sign first: the sign
// starts it ("-" at the start is no subtraction), and every key after the
// sign goes on with the number, a separator first too ("-.52" is -0.52:
// the "2" does not start the number again).
TEST_F(CalculatorWalk, ASignTypedOverTheSelectedResultStartsTheNumber) {
  struct TOver {
    const char* Typed;  // after the result is selected
    QStringList Shown;  // the display after each key but "="
    double Result;
  };
  const TOver overs[] = {
      {"-5+2=", {u"-"_qs, u"-5"_qs, u"-5.00"_qs, u"2"_qs}, -3},
      {"-.52=", {u"-"_qs, u"-."_qs, u"-.5"_qs, u"-.52"_qs}, -0.52},
      {"-2.5*2=", {u"-"_qs, u"-2"_qs, u"-2."_qs, u"-2.5"_qs, u"-2.50"_qs, u"2"_qs}, -5},
      {".25=", {u"0."_qs, u"0.2"_qs, u"0.25"_qs}, 0.25},
  };
  for (const char* result : {"7=", "1/8="}) {
    for (const TOver& over : overs) {
      SCOPED_TRACE(std::string(result) + " then " + over.Typed);
      TKitCalculatorDropdown* calc = Make(2);
      calc->SetFocus();
      Pump();
      calc->SetText(QString());
      Type(QString::fromLatin1(result));
      Key(VK_HOME);
      Key(VK_END, TShiftState{ssShift});
      Pump();
      ASSERT_EQ(calc->SelLength(), calc->Text().size()) << "the result is selected whole";
      QStringList shownAfter;
      QString shown;
      for (QChar k : QString::fromLatin1(over.Typed)) {
        Type(QString(k));
        Pump();
        if (k == u'=') shown = calc->Text();
        else shownAfter << calc->Text();
      }
      EXPECT_EQ(shownAfter.join(u" | "_qs).toStdString(), over.Shown.join(u" | "_qs).toStdString());
      EXPECT_TRUE(ShowsRounded(shown, over.Result, 2)) << over.Typed << " shows " << shown.toStdString();
      delete calc;
    }
  }
}

// A result the program replaces through the selection (its own recall
// key, F9, putting its next number in place of the selected text): the
// display is then the number the chain goes on from, also when a later
// recall puts back the text the result showed (0.5, then 0.67, is 0.67).
// A result whose text stays as it shows keeps its whole value ("2/3="
// shows 0.67, and "*3=" gives 2.00).
TEST_F(CalculatorWalk, AResultTheProgramReplacesIsTheNumberShown) {
  struct TRecall {
    QStringList Put;  // what each F9 puts in place of the text
    const char* Shown;
    double Result;  // of "*3="
  };
  const TRecall recalls[] = {{{u"1.5"_qs}, "1.5", 4.5},
                             {{u"0.5"_qs, u"0.67"_qs}, "0.67", 2.01},
                             {{u"0.67"_qs}, "0.67", 2},
                             {{}, "0.67", 2}};
  for (const TRecall& recall : recalls) {
    SCOPED_TRACE(recall.Put.isEmpty() ? u"no recall"_qs.toStdString() : recall.Put.join(u", "_qs).toStdString());
    TKitCalculatorDropdown* calc = Make(2);
    int recalled = 0;
    calc->OnKeyDown = [calc, &recall, &recalled](TObject*, Word& K, TShiftState) {
      if (K != VK_F9 || recalled >= recall.Put.size()) return;
      calc->SelectAll();
      calc->SetSelText(recall.Put[recalled++]);
      K = 0;
    };
    calc->SetFocus();
    Pump();
    calc->SetText(QString());
    Type(u"2/3="_qs);
    for (int i = 0; i < std::max<qsizetype>(1, recall.Put.size()); ++i) Key(VK_F9);
    Pump();
    EXPECT_EQ(calc->Text(), QString::fromLatin1(recall.Shown));
    Type(u"*3="_qs);
    EXPECT_TRUE(ShowsRounded(calc->Text(), recall.Result, 2)) << "*3= shows " << calc->Text().toStdString();
    delete calc;
  }
}

// The program disables the keypad while the pop-up is open (from OnChange,
// as the display reaches 123): the pop-up itself then takes the keys.
// Backspace takes the display's last character, F4 closes keeping the
// value (also when the program takes F4 from the edit), Escape gives back
// the value of the opening.
TEST_F(CalculatorWalk, TheOpenPopupTakesTheKeysTheDisabledKeypadCannot) {
  struct TKeyCase {
    const char* Name;
    WORD Vk;
    bool ProgramTakesF4;
    const char* Shown;
    bool Open;
  };
  const TKeyCase cases[] = {
      {"Backspace", VK_BACK, false, "123.0", true},
      {"F4", VK_F4, false, "123.00", false},
      {"F4 the program takes from the edit", VK_F4, true, "123.00", false},
      {"Escape", VK_ESCAPE, false, "5", false},
  };
  for (const TKeyCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TKitCalculatorDropdown* calc = Make(2);
    calc->SetFocus();
    Pump();
    calc->SetText(u"5"_qs);
    calc->OnChange = [calc](TObject*) {
      if (calc->Text().startsWith(u"123"_qs) && calc->Keypad()) calc->Keypad()->SetEnabled(false);
    };
    if (c.ProgramTakesF4)
      calc->OnKeyDown = [](TObject*, Word& K, TShiftState) {
        if (K == VK_F4) K = 0;
      };
    Key(VK_DOWN, TShiftState{ssAlt});
    Pump();
    ASSERT_TRUE(calc->DroppedDown());
    for (const char* k : {"1", "2", "3"}) ClickKey(calc, QString::fromLatin1(k));
    ASSERT_EQ(calc->Text(), u"123.00"_qs);
    ASSERT_FALSE(calc->Keypad()->Enabled());
    Key(c.Vk);
    Pump();
    EXPECT_EQ(calc->Text(), QString::fromLatin1(c.Shown));
    EXPECT_EQ(calc->DroppedDown(), c.Open);
    if (calc->DroppedDown()) calc->HideDropDown(false);
    Pump();
    delete calc;
  }
}

TEST_F(TypedGridWalk, CalculatorEditorStoresTheReckoning) {
  Kind = edCalculatorDropDown;
  int failures = 0;
  for (int round = 0; round <= ExtraRounds(); ++round) {
    QRandomGenerator random(9112u + quint32(round));
    for (int n = 0; n < 20; ++n) {
      TCalcCase c = GenerateCalculation(random, false);
      // The editor stores at Enter: the last "=" is Enter's work.
      c.Keys.removeLast();
      const int row = 1 + n % 5;
      Grid->SetRow(row);
      Grid->SetCells(1, row, QStringLiteral("0"));
      Pump();
      Key(VK_F2);
      Pump();
      for (const QString& k : c.Keys) {
        if (k == u"Back") Key(VK_BACK);
        else Type(k);
        Pump();
      }
      Key(VK_RETURN);
      Pump();
      const QString stored = Grid->Cells(1, row);
      if (!ShowsRounded(stored, c.Results.back(), 2) && ++failures <= 40)
        ADD_FAILURE() << c.Name.toStdString() << " stores " << stored.toStdString() << "; the reckoning gives "
                      << QString::number(double(c.Results.back()), 'f', 6).toStdString();
    }
  }
  EXPECT_EQ(failures, 0) << "stored results that are not the reckoning of their keys";
}

// ---------------------------------------------------------------------------
// The drop-down edit of every EditType

struct TTypeSetting {
  const char* Name;
  TDropDownEditType Type;
  int Precision;
  bool Signed;
  QString ValidChars;
};

const TTypeSetting kTypeSettings[] = {
    {"string", etString, 0, false, {}},
    {"numeric", etNumeric, 0, false, {}},
    {"numeric signed", etNumeric, 0, true, {}},
    {"float", etFloat, 0, false, {}},
    {"float 1", etFloat, 1, false, {}},
    {"float 2 signed", etFloat, 2, true, {}},
    {"float 3", etFloat, 3, false, {}},
    {"money", etMoney, 0, false, {}},
    {"money 2 signed", etMoney, 2, true, {}},
    {"upper case", etUppercase, 0, false, {}},
    {"lower case", etLowerCase, 0, false, {}},
    {"mixed case", etMixedCase, 0, false, {}},
    {"hex", etHex, 0, false, {}},
    {"alphanumeric", etAlphaNumeric, 0, false, {}},
    {"range", etRange, 0, false, {}},
    {"valid chars", etValidChars, 0, false, QStringLiteral("0123456789ABC")},
};

bool IsNumber(TDropDownEditType T) { return T == etNumeric || T == etFloat || T == etMoney; }

// A value of the type as a person types it (the locale's "." and ",";
// money without its grouping, which the edit puts in).
QString GenerateValue(QRandomGenerator& R, const TTypeSetting& S, bool Limit) {
  auto pick = [&R](const QString& From, int Length) {
    QString s;
    for (int i = 0; i < Length; ++i) s += From[R.bounded(int(From.size()))];
    return s;
  };
  const QString digits = QStringLiteral("0123456789");
  switch (S.Type) {
    case etString: return pick(QStringLiteral("abcXYZ 019-.,"), 1 + R.bounded(8));
    case etNumeric:
    case etFloat:
    case etMoney: {
      QString whole =
          Limit ? QStringLiteral("2147483647") : QString(QChar(u'1' + R.bounded(9))) + pick(digits, R.bounded(5));
      if (!Limit && R.bounded(6) == 0) whole = QStringLiteral("0");
      QString v = whole;
      if (S.Type != etNumeric && S.Precision > 0 && R.bounded(3) != 0) {
        v += u'.' + pick(digits, 1 + R.bounded(S.Precision));
      }
      if (S.Signed && R.bounded(3) == 0) v = u'-' + v;
      return v;
    }
    case etUppercase:
    case etLowerCase:
    case etMixedCase: {
      QString w = pick(QStringLiteral("abcdefgHIJKLM"), 2 + R.bounded(5));
      if (R.bounded(2)) w += u' ' + pick(QStringLiteral("nopqRSTU"), 1 + R.bounded(4));
      return w;
    }
    case etHex: return pick(QStringLiteral("0123456789ABCDEF"), 1 + R.bounded(6));
    case etAlphaNumeric: return pick(QStringLiteral("0123456789abcXYZ"), 1 + R.bounded(7));
    case etRange: {
      QString v = pick(digits, 1 + R.bounded(2));
      const int parts = R.bounded(3);
      for (int i = 0; i < parts; ++i) v += pick(QStringLiteral(",-;"), 1) + pick(digits, 1 + R.bounded(2));
      return v;
    }
    case etValidChars: return pick(S.ValidChars, 1 + R.bounded(6));
    default: return QString();
  }
}

// What the edit holds for a typed value once the focus left it.
QString Settled(const TTypeSetting& S, const QString& Typed) {
  switch (S.Type) {
    case etFloat:
    case etMoney: {
      const double v = Typed.toDouble();
      if (S.Type == etFloat && S.Precision == 0) return Typed;
      QString fixed = QString::number(std::fabs(v), 'f', S.Precision);
      if (S.Type == etMoney) {
        const qsizetype dot = fixed.indexOf(u'.');
        for (qsizetype i = (dot < 0 ? fixed.size() : dot) - 3; i > 0; i -= 3) fixed.insert(i, u',');
      }
      return (v < 0 ? QStringLiteral("-") : QString()) + fixed;
    }
    case etUppercase: return Typed.toUpper();
    case etLowerCase: return Typed.toLower();
    case etMixedCase: return ToProperCase(Typed);
    default: return Typed;
  }
}

// The ways the start value goes before the target is typed.
enum TValueTyping {
  vtOverSelection,  // Home, Shift+End, the target
  vtBackspaces,     // End, Backspace until empty, the target
  vtDeletes,        // Home, Delete until empty, the target
  vtBackMistake,    // over the selection, a wrong character taken back
  vtPasted,         // the whole value selected, the target pasted
  vtPasteThenType,  // the value's end selected, something pasted, the rest typed
  vtAfterFirst,     // Home, Right: typed after the value's first character
                    // (numbers: after a leading zero, "0|" or "0|.50")
  vtCtrlA,          // Ctrl+A, the target typed over the selection
  vtCtrlAErased,    // Ctrl+A, Delete (or Back), the target
  vtCut,            // Home, Shift+End, cut by Ctrl+X (or Shift+Delete): the
                    // clipboard holds the value; the target typed
  vtRefused,        // over a selection, the target typed with a character
                    // the type refuses among it (dropped)
  vtWords,          // End, Ctrl+Backspace (or Home, Ctrl+Delete) a word at
                    // a time until empty, the target
  vtCount
};
const char* const kValueTypingNames[] = {"over a selection",
                                         "Backspaces",
                                         "Deletes",
                                         "mistake taken back",
                                         "pasted",
                                         "paste at the suffix, then typed",
                                         "typed after the first character",
                                         "typed over Ctrl+A",
                                         "Ctrl+A erased, then typed",
                                         "cut, then typed",
                                         "a refused character among the target",
                                         "words erased, then typed"};

// A character the type takes that is not Next (the mistake).
QChar WrongChar(const TTypeSetting& S, QChar Next) {
  for (QChar c : QStringLiteral("7318AbC")) {
    if (c == Next) continue;
    if ((S.Type == etNumeric || S.Type == etFloat || S.Type == etMoney || S.Type == etRange) && !c.isDigit()) continue;
    if (S.Type == etHex && !(c.isDigit() || (c >= u'A' && c <= u'F'))) continue;
    if (S.Type == etValidChars && !S.ValidChars.contains(c)) continue;
    return c;
  }
  return u'1';
}

// A character the type refuses (none for the types that take every one):
// a letter for numbers, hexadecimal and ranges, a minus for an unsigned
// number, punctuation for letters and digits, one outside ValidChars.
QChar RefusedChar(const TTypeSetting& S, int N) {
  switch (S.Type) {
    case etNumeric:
    case etFloat:
    case etMoney: return !S.Signed && N % 2 ? u'-' : u'x';
    case etHex: return u'G';
    case etRange: return u'x';
    case etAlphaNumeric: return u'#';
    case etValidChars: return u'Z';
    default: return QChar();
  }
}

TEST_F(TypedWalk, EveryEditTypeHoldsTheValueTyped) {
  int failures = 0;
  QMap<QString, int> failedKinds;
  const QString prefixes[] = {QString(), QStringLiteral("$")};
  const QString suffixes[] = {QString(), QStringLiteral(" kg")};
  for (int round = 0; round <= ExtraRounds(); ++round) {
    QRandomGenerator random(9107u + quint32(round));
    for (const TTypeSetting& s : kTypeSettings) {
      for (const QString& prefix : prefixes) {
        for (const QString& suffix : suffixes) {
          for (int how = 0; how < vtCount; ++how) {
            for (int n = 0; n < 2; ++n) {
              auto* d = new TKitDropDown(Form.get());
              d->SetParent(Form.get());
              d->SetBounds(80, 80, 200, 21);
              d->SetTabStop(true);
              d->SetEditType(s.Type);
              d->SetPrecision(s.Precision);
              d->SetSigned(s.Signed);
              d->SetValidChars(s.ValidChars);
              d->SetPrefix(prefix);
              d->SetSuffix(suffix);
              QString start = GenerateValue(random, s, false);
              QString target = GenerateValue(random, s, n == 1 && how == vtOverSelection);
              QString inserted;  // typed after the first character (vtAfterFirst)
              if (how == vtAfterFirst) {
                if (IsNumber(s.Type)) {
                  // A leading zero, its decimals kept; the whole digits of
                  // the target typed after it.
                  const qsizetype dot = start.indexOf(u'.');
                  start = QStringLiteral("0") + (dot < 0 ? QString() : start.mid(dot));
                  inserted = target;
                  inserted.remove(u'-');
                  inserted = inserted.left(inserted.indexOf(u'.') < 0 ? inserted.size() : inserted.indexOf(u'.'));
                  if (inserted == u"0") inserted = QStringLiteral("7");
                } else {
                  inserted = target;
                  // A range takes no separator next to another one (the
                  // start's second character may be one).
                  if (s.Type == etRange) inserted.remove(QRegularExpression(QStringLiteral("[,;-]")));
                }
                target = start.left(1) + inserted + start.mid(1);
              }
              d->SetText(start);
              d->SetFocus();
              Pump();
              const QString before = d->Text();
              const int p = int(prefix.size());
              QString script;
              switch (TValueTyping(how)) {
                case vtOverSelection: script = QStringLiteral("\x01\x05") + target; break;
                case vtBackspaces:
                case vtDeletes:
                case vtWords: {
                  // Backspace from the end, or Delete from the start, until
                  // the value is empty (as a person sees it), then the
                  // target; with Ctrl held a word at a time (Backspace on
                  // the first value, Delete on the second).
                  const bool back = how == vtBackspaces || (how == vtWords && n == 0);
                  const bool words = how == vtWords;
                  script = back ? QStringLiteral("\x02") : QStringLiteral("\x01");
                  KeyScript(script);
                  for (int k = 0; k < before.size() + 4 && !d->Text().isEmpty(); ++k) {
                    script += QChar(words ? (back ? 0x10 : 0x11) : (back ? 8 : 0x7f));
                    Key(back ? VK_BACK : VK_DELETE, words ? TShiftState{ssCtrl} : TShiftState{});
                    Pump();
                  }
                  KeyScript(target);
                  script += target;
                  break;
                }
                case vtBackMistake: {
                  // Numbers: the mistake among the whole digits (a digit
                  // typed into full decimals would be refused, and a
                  // person would not take it back).
                  int whole = int(target.size());
                  if (IsNumber(s.Type) && target.contains(u'.')) whole = int(target.indexOf(u'.'));
                  const int at = random.bounded(whole + 1);
                  script = QStringLiteral("\x01\x05") + target.left(at) +
                           WrongChar(s, at < target.size() ? target[at] : QChar()) + u'\b' + target.mid(at);
                  break;
                }
                case vtAfterFirst: script = QStringLiteral("\x01\x04") + inserted; break;
                case vtCtrlA: script = QStringLiteral("\x07") + target; break;
                case vtCtrlAErased: script = QStringLiteral("\x07") + (n == 0 ? QChar(0x7f) : QChar(8)) + target; break;
                case vtRefused: {
                  const QChar refused = RefusedChar(s, n);
                  const int at = random.bounded(int(target.size()) + 1);
                  script = QStringLiteral("\x01\x05") + target.left(at) +
                           (refused.isNull() ? QString() : QString(refused)) + target.mid(at);
                  break;
                }
                case vtCut: {
                  Clipboard()->SetAsText(QStringLiteral("not cut"));
                  const QString cut = QStringLiteral("\x01\x05") + QChar(n == 0 ? 0x0e : 0x0f);
                  KeyScript(cut);
                  const QString clip = Clipboard()->AsText();
                  if (clip != before && ++failures <= 40)
                    ADD_FAILURE() << s.Name << " \"" << prefix.toStdString() << "\" \"" << suffix.toStdString()
                                  << "\", " << ReadableKeyScript(cut).toStdString() << " on " << before.toStdString()
                                  << ": the clipboard holds " << clip.toStdString() << ", the edit "
                                  << d->Text().toStdString();
                  KeyScript(target);
                  script = cut + target;
                  break;
                }
                case vtPasted:
                  d->SetSelStart(p);
                  d->SetSelLength(int(before.size()));
                  Clipboard()->SetAsText(target);
                  SendMessage(d->Handle(), WM_PASTE, 0, 0);
                  Pump();
                  script = QStringLiteral("<paste %1 over all>").arg(target);
                  break;
                case vtPasteThenType: {
                  // The value's end selected (it ends at the Suffix), text
                  // pasted over it (the type may refuse it), then the rest
                  // typed over what the paste left selected.
                  const int keep = random.bounded(int(before.size()));
                  const QString kept = before.left(keep);
                  // The typed rest makes a value of the type with the kept part.
                  QString rest = GenerateValue(random, s, false);
                  if (IsNumber(s.Type) || s.Type == etRange) rest.remove(u'-');
                  if (IsNumber(s.Type) && kept.contains(u'.')) {
                    // Only as many decimals as the precision leaves.
                    rest.remove(u'.');
                    const int decimals = int(kept.size() - kept.indexOf(u'.') - 1);
                    rest = rest.left(std::max(0, s.Precision - decimals));
                  }
                  if (s.Type == etRange && (kept.isEmpty() || !kept.back().isDigit()))
                    rest = QStringLiteral("1") + rest;
                  if (s.Type == etMoney) {
                    // Money selects the whole value after a paste: the whole value is typed.
                    target = GenerateValue(random, s, false);
                  } else {
                    target = kept + rest;
                  }
                  d->SetSelStart(p + keep);
                  d->SetSelLength(int(before.size()) - keep);
                  // What is pasted: at least as long as the selection (the
                  // pasted text, or a refused one's length, is selected
                  // afterwards). Numbers take digits only into their
                  // decimals (elsewhere the paste would regroup the kept
                  // part); else letters, which they refuse.
                  const int selected = int(before.size()) - keep;
                  const bool digits = !IsNumber(s.Type) || kept.contains(u'.');
                  QString clip;
                  while (clip.size() < std::max(3, selected))
                    clip += digits && random.bounded(2) ? QStringLiteral("123") : QStringLiteral("abc");
                  if (IsNumber(s.Type) && !digits)
                    clip.replace(QRegularExpression(QStringLiteral("[0-9]")), QStringLiteral("x"));
                  Clipboard()->SetAsText(clip);
                  SendMessage(d->Handle(), WM_PASTE, 0, 0);
                  Pump();
                  const QString typed = s.Type == etMoney ? target : rest;
                  script = QStringLiteral("<select %1..end, paste %2>").arg(keep).arg(clip) + typed;
                  if (s.Type == etMoney) {
                    script += QString();
                    KeyScript(QStringLiteral("\x01\x05") + typed);
                  } else {
                    KeyScript(typed);
                  }
                  break;
                }
                default: break;
              }
              if (how == vtOverSelection || how == vtBackMistake || how == vtAfterFirst || how == vtCtrlA ||
                  how == vtCtrlAErased || how == vtRefused)
                KeyScript(script);
              const QString typedShows = d->Text();
              Other->SetFocus();
              Pump();
              // Hexadecimal and range edits take no paste.
              const bool refusesPastes = s.Type == etHex || s.Type == etRange;
              QString want = Settled(s, how == vtPasted && refusesPastes ? start : target);
              // Upper and lower case change what is typed, not the value
              // the program set around it.
              if (how == vtAfterFirst && (s.Type == etUppercase || s.Type == etLowerCase))
                want = start.left(1) + Settled(s, inserted) + start.mid(1);
              if (d->Text() != want)
                ++failedKinds[QStringLiteral("%1, %2").arg(QString::fromLatin1(s.Name),
                                                           QString::fromLatin1(kValueTypingNames[how]))];
              if (d->Text() != want && ++failures <= 40)
                ADD_FAILURE() << s.Name << " \"" << prefix.toStdString() << "\" \"" << suffix.toStdString() << "\", "
                              << kValueTypingNames[how] << ": " << before.toStdString() << ", "
                              << ReadableKeyScript(script).toStdString() << " shows " << typedShows.toStdString() << " (window "
                              << d->Caption().toStdString() << "), holds " << d->Text().toStdString()
                              << " after leaving; want " << want.toStdString();
              delete d;
              Pump();
            }
          }
        }
      }
    }
  }
  QStringList kinds;
  for (auto i = failedKinds.cbegin(); i != failedKinds.cend(); ++i)
    kinds << QStringLiteral("%1: %2").arg(i.key()).arg(i.value());
  EXPECT_EQ(failures, 0) << "typed values not held (" << kinds.join(QStringLiteral("; ")).toStdString() << ")";
}

// ---------------------------------------------------------------------------
// Completion

// Items whose letters change length or shape with their case.
const QStringList kFoldItems = {
    QStringLiteral("Großmann"),           QStringLiteral("Meier"),  QString::fromUtf8("İzmir"),
    QString::fromUtf8("\xEF\xAC\x81ord"),  // ﬁord
    QStringLiteral("Cafe\u0301 noir"),    QStringLiteral("Straße"),
};

// A grid on Form whose column 1 edits with the kind *Kind names (the text
// editor and the edit combo with the grid's lookup list, and the detail,
// multi-column and grid drop-down editors), each completing from Items.
TKitStringGrid* CompletingGrid(TForm* Form, const TRect& Bounds, const QStringList& Items, TEditorType* Kind) {
  auto* grid = new TKitStringGrid(Form);
  grid->SetParent(Form);
  grid->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
  grid->SetColCount(3);
  grid->SetRowCount(3);
  grid->SetColWidths(1, 200);
  grid->SetOptions(grid->Options() + TGridOptions{goEditing});
  grid->SetLookup(true);
  grid->OnGetEditorType = [Kind](TObject*, int ACol, int, TEditorType& AEditor) {
    if (ACol == 1) AEditor = *Kind;
  };
  for (const QString& c : Items) {
    grid->LookupItems()->Add(c);
    grid->Combobox()->Items()->Add(c);
    KitGridDropDownEditors::DetailPickerDropDown(grid)->Items()->Add()->SetCaption(c);
  }
  TKitMultiColumnDropDown* rows = KitGridDropDownEditors::GridDropDown(grid);
  rows->Columns()->Add();
  for (const QString& c : Items) rows->Items()->Add()->Text()->Add(c);
  rows->EndUpdate();
  TKitGridDropDown* inner = KitGridDropDownEditors::KitGridDropDown(grid);
  inner->Columns()->Add();
  for (const QString& c : Items) inner->Items()->Add()->Text()->Add(c);
  inner->EndUpdate();
  return grid;
}

// True when Text is what was typed (Typed: the text left of the caret
// before the key, and the key), or a completion of it in the item's own
// characters: the typed part (or the item's part that reads as it, case
// folded however the case changes lengths) followed by the rest of the
// item, that rest selected so that the next key goes on from the typed
// part.
bool CompletedFromTheItem(const QString& Typed, const QString& Text, int SelStart, int SelLength, QString& Why) {
  if (Text == Typed) return true;
  auto reads = [&Typed](const QString& Part) {
    return Part.toUpper() == Typed.toUpper() || Part.compare(Typed, Qt::CaseInsensitive) == 0;
  };
  for (const QString& item : kFoldItems) {
    for (int n = 1; n <= item.size(); ++n) {
      if (!reads(item.left(n))) continue;
      const QString rest = item.mid(n);
      if (Text != Typed + rest && Text != item) continue;
      if (SelStart + SelLength != Text.size() || Text.mid(SelStart) != rest) {
        Why = QStringLiteral("the selection %1+%2 is not the rest \"%3\"").arg(SelStart).arg(SelLength).arg(rest);
        return false;
      }
      return true;
    }
  }
  Why = QStringLiteral("no item's own characters after what was typed");
  return false;
}

// Typing each item, as written, in capitals and in small letters; after
// each character the text is what was typed or its completion from the
// item's own characters (as written: the item itself). After a completion
// Shift+Left and Shift+Right move the caret of the selection as a person
// sees it: Backwards, the selection runs from the text's end back to the
// typed part (the caret after the typed part, so Shift+Left takes in the
// last typed character); else from the typed part to the end (the caret
// at the end, so Shift+Left gives back the last completed character).
// A completing control as the walk drives it: Start empties it and puts
// the caret in its field (the focus in it); the others read it.
struct TCompleting {
  std::function<void()> Start;
  std::function<QString()> Text;
  std::function<int()> SelStart;
  std::function<int()> SelLength;
};

TCompleting CompletingDropDown(TKitCustomDropDown* D) {
  return {[D] {
            D->SetText(QString());
            D->SetFocus();
            Pump();
          },
          [D] { return D->Text(); }, [D] { return D->SelStart(); }, [D] { return D->SelLength(); }};
}

void WalkCompletion(const TCompleting& D, const std::function<int()>& Index, int& Failures, const char* Name,
                    bool Backwards) {
  for (int i = 0; i < kFoldItems.size(); ++i) {
    const QString item = kFoldItems[i];
    const QString forms[] = {item, item.toUpper(), item.toLower()};
    for (int f = 0; f < 3; ++f) {
      const QString typedForm = forms[f];
      D.Start();
      QString keys;
      for (QChar c : typedForm) {
        keys += c;
        const QString typed = D.Text().left(D.SelStart()) + c;
        Type(QString(c));
        Pump();
        const QString text = D.Text();
        QString why;
        bool right = CompletedFromTheItem(typed, text, D.SelStart(), D.SelLength(), why);
        if (right && f == 0 && text != item) {
          right = false;
          why = QStringLiteral("the item as written is not completed to itself");
        }
        if (right && f == 0 && Index && Index() != i) {
          right = false;
          why = QStringLiteral("index %1, want %2").arg(Index()).arg(i);
        }
        const int from = D.SelStart(), to = D.SelStart() + D.SelLength();
        // (Not with the caret inside a letter and its accent, where no
        // arrow key puts it back.)
        if (right && from > 0 && to == text.size() && to > from && !text[from].isMark() && !text[from - 1].isMark()) {
          auto selection = [&D] {
            return QStringLiteral("%1..%2").arg(D.SelStart()).arg(D.SelStart() + D.SelLength());
          };
          Key(VK_LEFT, TShiftState{ssShift});
          Pump();
          const QString shifted = selection();
          const QString wantShifted = Backwards ? QStringLiteral("%1..%2").arg(from - 1).arg(to)
                                                : QStringLiteral("%1..%2").arg(from).arg(to - 1);
          Key(VK_RIGHT, TShiftState{ssShift});
          Pump();
          const QString back = selection();
          const QString wantBack = QStringLiteral("%1..%2").arg(from).arg(to);
          if (D.Text() != text || shifted != wantShifted || back != wantBack) {
            right = false;
            why = QStringLiteral("selection %1..%2, Shift+Left gives %3 (want %4), Shift+Right %5 (want %6)")
                      .arg(from)
                      .arg(to)
                      .arg(shifted, wantShifted, back, wantBack);
          }
        }
        if (!right && ++Failures <= 40)
          ADD_FAILURE() << Name << ": typing " << keys.toStdString() << " (of " << item.toStdString() << ") shows "
                        << text.toStdString() << ": " << why.toStdString();
        if (!right) break;
      }
    }
  }
}

TEST_F(TypedWalk, CompletionTakesTheItemsOwnCharacters) {
  int failures = 0;
  const auto placed = [this](auto* D) {
    D->SetParent(Form.get());
    D->SetBounds(80, 80, 200, 21);
    return D;
  };
  // The list drop-downs: one column of the items.
  const auto listed = [](auto* D) {
    D->Columns()->Add()->SetHeader(QStringLiteral("Name"));
    for (const QString& c : kFoldItems) D->Items()->Add()->Text()->Add(c);
    D->EndUpdate();
    return D;
  };
  // The grid drop-down and the detail drop-down select the completed part
  // backwards (the caret stays after what was typed); the multi-column one
  // forwards.
  const auto walk = [&failures](auto* D, const char* Name, bool Backwards) {
    WalkCompletion(
        CompletingDropDown(D), [D] { return D->ItemIndex(); }, failures, Name, Backwards);
    delete D;
  };
  auto* detail = placed(new TKitDetailDropDown(Form.get()));
  for (const QString& c : kFoldItems) detail->Items()->Add()->SetCaption(c);
  walk(detail, "detail drop-down", true);
  walk(listed(placed(new TKitGridDropDown(Form.get()))), "grid drop-down", true);
  walk(listed(placed(new TKitMultiColumnDropDown(Form.get()))), "multi-column drop-down", false);
  EXPECT_EQ(failures, 0) << "completions not taken from the item's own characters";
}

// The grid's completing editors: the text editor and the edit combo with
// the grid's lookup list, and the detail, multi-column and grid drop-down
// editors with their items; each opened on an empty cell with F2.
TEST_F(TypedWalk, CompletionInTheGridsEditorsTakesTheItemsOwnCharacters) {
  RegisterGridDropDownEditors();
  int failures = 0;
  TEditorType kind = edNormal;
  TKitStringGrid* grid = CompletingGrid(Form.get(), TRect(0, 0, 380, 200), kFoldItems, &kind);
  auto focused = [] { return Screen->ActiveControl(); };
  auto selection = [focused](bool Start) {
    TWinControl* f = focused();
    int start = 0, length = 0;
    if (auto* edit = dynamic_cast<TCustomEdit*>(f)) {
      start = edit->SelStart();
      length = edit->SelLength();
    } else if (auto* combo = dynamic_cast<TCustomComboBox*>(f)) {
      start = combo->SelStart();
      length = combo->SelLength();
    }
    return Start ? start : length;
  };
  const TCompleting editor = {[grid] {
                                if (grid->SpecialEditor() || (grid->NormalEdit() && grid->NormalEdit()->Visible()))
                                  Key(VK_ESCAPE);
                                Pump();
                                grid->SetCells(1, 1, QString());
                                grid->SetFocus();
                                grid->SetCol(1);
                                grid->SetRow(1);
                                Pump();
                                Key(VK_F2);
                                Pump();
                              },
                              [focused] { return focused() ? focused()->Text() : QString(); },
                              [selection] { return selection(true); }, [selection] { return selection(false); }};
  const struct {
    const char* Name;
    TEditorType Kind;
    bool Backwards;
  } kinds[] = {
      {"the grid's text editor", edNormal, false},
      {"the grid's edit combo", edComboEdit, false},
      {"the grid's detail drop-down editor", edDetailDropDown, true},
      {"the grid's multi-column drop-down editor", edGridDropDown, false},
      {"the grid's grid drop-down editor", edKitGridDropDown, true},
  };
  for (const auto& k : kinds) {
    kind = k.Kind;
    WalkCompletion(editor, {}, failures, k.Name, k.Backwards);
  }
  EXPECT_EQ(failures, 0) << "completions not taken from the item's own characters";
}

// Completion after the pop-up was opened and left: whatever closed it
// (Escape, Alt+Up, a second opening, Escape or F4 on the closed edit),
// the whole text selected with Ctrl+A and an item's first letters typed a
// key at a time complete to that item, as they do without the opening.
// Generated over the completing drop-downs on their own and the grid's
// completing editors, the ways of leaving the pop-up, two start values and
// every item typed up to the letters that tell it from the others. (A grid
// drop-down that narrows down is no such control: typed into before its
// grid was ever filled, the text stays as typed; it narrows once the grid
// holds the rows.)
namespace {

const QStringList kNumberWords = {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")};

// The keys before the typing, on the focused control.
struct TBeforeTyping {
  const char* Name;
  std::vector<std::pair<Word, TShiftState>> Keys;
};

const TBeforeTyping kBeforeTyping[] = {
    {"nothing", {}},
    {"Alt+Down, Escape", {{VK_DOWN, TShiftState{ssAlt}}, {VK_ESCAPE, {}}}},
    {"Alt+Down, Alt+Up", {{VK_DOWN, TShiftState{ssAlt}}, {VK_UP, TShiftState{ssAlt}}}},
    {"a second opening, each cancelled",
     {{VK_DOWN, TShiftState{ssAlt}}, {VK_ESCAPE, {}}, {VK_DOWN, TShiftState{ssAlt}}, {VK_ESCAPE, {}}}},
    {"F4, F4", {{VK_F4, {}}, {VK_F4, {}}}},
    {"Escape on the closed edit", {{VK_ESCAPE, {}}}},
};

// The shortest beginning of Item that no other item starts with (in any
// letter case).
QString TellingPrefix(const QString& Item, const QStringList& Items) {
  for (int n = 1; n <= Item.size(); ++n) {
    const QString prefix = Item.left(n);
    bool alone = true;
    for (const QString& other : Items)
      if (other != Item && other.startsWith(prefix, Qt::CaseInsensitive)) alone = false;
    if (alone) return prefix;
  }
  return Item;
}

// A completing control in the walk: Start puts it in its start state with
// the focus in it (an item, or an empty text), Text reads what it shows,
// Index its item (empty: it has none to read).
struct TCompletingKind {
  const char* Name;
  std::function<void(int StartItem)> Start;
  std::function<QString()> Text;
  std::function<int()> Index;
  // A control inside the grid (Escape on the closed edit ends the editing:
  // not a way before typing there).
  bool InGrid = false;
};

}  // namespace

TEST_F(TypedWalk, CompletionAfterAnOpeningGoesOnAsWithout) {
  RegisterGridDropDownEditors();
  const auto placed = [this](auto* D) {
    D->SetParent(Form.get());
    D->SetBounds(80, 80, 200, 21);
    D->SetTabStop(true);
    return D;
  };
  const auto listed = [](auto* D) {
    D->Columns()->Add()->SetHeader(QStringLiteral("Name"));
    for (const QString& c : kNumberWords) D->Items()->Add()->Text()->Add(c);
    D->EndUpdate();
    return D;
  };
  auto* detail = placed(new TKitDetailDropDown(Form.get()));
  for (const QString& c : kNumberWords) detail->Items()->Add()->SetCaption(c);
  auto* lookup = listed(placed(new TKitGridDropDown(Form.get())));
  auto* columns = listed(placed(new TKitMultiColumnDropDown(Form.get())));

  // The grid with its completing editors in column 1.
  TEditorType editorKind = edNormal;
  TKitStringGrid* grid = CompletingGrid(Form.get(), TRect(0, 120, 380, 270), kNumberWords, &editorKind);

  const auto standAlone = [](const char* Name, auto* D) {
    return TCompletingKind{Name,
                           [D](int StartItem) {
                             D->SetItemIndex(StartItem);
                             if (StartItem < 0) D->SetText(QString());
                             D->SetFocus();
                             Pump();
                           },
                           [D] { return D->Text(); }, [D] { return D->ItemIndex(); }};
  };
  const auto inGrid = [&](const char* Name, TEditorType Kind) {
    return TCompletingKind{Name,
                           [&, Kind](int StartItem) {
                             if (grid->SpecialEditor() || (grid->NormalEdit() && grid->NormalEdit()->Visible()))
                               Key(VK_ESCAPE);
                             Pump();
                             editorKind = Kind;
                             grid->SetCells(1, 1, StartItem < 0 ? QString() : kNumberWords[StartItem]);
                             grid->SetFocus();
                             grid->SetCol(1);
                             grid->SetRow(1);
                             Pump();
                             Key(VK_F2);
                             Pump();
                           },
                           [] { return Screen->ActiveControl() ? Screen->ActiveControl()->Text() : QString(); },
                           {},
                           true};
  };
  const std::vector<TCompletingKind> kinds = {
      standAlone("detail drop-down", detail),
      standAlone("grid drop-down, lookup", lookup),
      standAlone("multi-column drop-down", columns),
      inGrid("the grid's edit combo", edComboEdit),
      inGrid("the grid's detail drop-down editor", edDetailDropDown),
      inGrid("the grid's multi-column drop-down editor", edGridDropDown),
      inGrid("the grid's grid drop-down editor", edKitGridDropDown),
  };
  QStringList failures;
  int cases = 0;
  for (const TCompletingKind& kind : kinds) {
    for (const TBeforeTyping& before : kBeforeTyping) {
      if (kind.InGrid && !before.Keys.empty() && before.Keys.back().first == VK_ESCAPE &&
          before.Keys.front().first == VK_ESCAPE)
        continue;
      for (const int startItem : {-1, 0}) {
        for (int target = 0; target < kNumberWords.size(); ++target) {
          const QString item = kNumberWords[target];
          const QString prefix = TellingPrefix(item, kNumberWords);
          const QString name =
              QStringLiteral("%1, start %2, %3, Ctrl+A, typing %4")
                  .arg(QString::fromLatin1(kind.Name), startItem < 0 ? u"empty"_qs : kNumberWords[startItem],
                       QString::fromLatin1(before.Name), prefix);
          ++cases;
          kind.Start(startItem);
          for (const auto& [key, shift] : before.Keys) Key(key, shift);
          Pump();
          QStringList wrong;
          // (Each way before the typing closes what it opened.)
          if (QApplication::activePopupWidget()) wrong << u"a pop-up is still open before the typing"_qs;
          Key('A', TShiftState{ssCtrl});
          QStringList shown;
          for (QChar c : prefix) {
            Type(QString(c));
            Pump();
            shown << kind.Text();
          }
          if (kind.Text() != item)
            wrong << QStringLiteral("shows \"%1\" (after each key: %2)").arg(kind.Text(), shown.join(u", "_qs));
          if (kind.Index && kind.Index() != target) wrong << QStringLiteral("item %1").arg(kind.Index());
          if (!wrong.isEmpty()) failures << name + u": "_qs + wrong.join(u", "_qs);
          Key(VK_ESCAPE);
          Pump();
          if (kind.InGrid && (grid->SpecialEditor() || (grid->NormalEdit() && grid->NormalEdit()->Visible())))
            Key(VK_ESCAPE);
          Pump();
        }
      }
    }
  }
  EXPECT_GT(cases, 0);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " cases:\n"
                                  << failures.join(u'\n').toStdString();
}

}  // namespace typedwalk
