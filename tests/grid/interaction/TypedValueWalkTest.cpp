// Values typed as people type them, generated, in the grid's editor
// controls: target and start values come from a seeded generator, are
// typed through the real key path one key at a time from a caret in the
// field (over a selection, after Backspaces or Deletes, with a mistake
// taken back, pasted, or after the start value was cut by Ctrl+X or
// Shift+Delete, which leaves it on the clipboard), and what the control
// holds afterwards is compared with the target.
// - The spin edit of every spin type (integers with their limits and
//   signs, floats of every precision, dates with their separators, times
//   with and without seconds), in a point and a comma locale.
// - The unit edit and the masked edit of a few masks.
// - The date, time and combined date-time pickers: whole dates and times
//   typed with their separators.
// - The grid's spin, unit, date, time and date-time editors: the value
//   typed on the closed cell (its first character opens the editor) or
//   after F2, stored by Enter.
// - Completion of the grid's lookup editors: the completed text is the
//   typed text and the item's own characters, whatever the case.
// Bounded for CI; KIT_TYPED_SEEDS adds rounds with further seeds.

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <cmath>

#include "grid/interaction/KitDateTimePicker.h"
#include "grid/interaction/KitGridCellEditors.h"
#include "grid/interaction/KitGridInplaceEdit.h"
#include "grid/interaction/KsgDateTimePicker.h"
#include "grid/interaction/KsgEdit.h"
#include "grid/interaction/KsgSpin.h"
#include "grid/model/KitGrid.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/ComCtrlsDateTime.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/grid/interaction/EditorTestSupport.h"
#include "tests/harness/GridEditorFixture.h"
#include "tests/harness/Harness.h"

using namespace vcltest;

namespace gridtypedwalk {

int ExtraRounds() { return qEnvironmentVariableIntValue("KIT_TYPED_SEEDS"); }

// Keys of a typing script: characters are typed; \b Backspace, \x7f
// Delete, \x01 Home, \x02 End, \x03 Left, \x05 Shift+End, \x0e Ctrl+X,
// \x0f Shift+Delete.
void Script(const QString& Keys) {
  for (QChar c : Keys) {
    switch (c.unicode()) {
      case 8: Key(VK_BACK); break;
      case 0x7f: Key(VK_DELETE); break;
      case 1: Key(VK_HOME); break;
      case 2: Key(VK_END); break;
      case 3: Key(VK_LEFT); break;
      case 5: Key(VK_END, TShiftState{ssShift}); break;
      case 0x0e: Key('X', TShiftState{ssCtrl}); break;
      case 0x0f: Key(VK_DELETE, TShiftState{ssShift}); break;
      default: Type(QString(c)); break;
    }
    Pump();
  }
}

QString Readable(const QString& Keys) {
  QString out = Keys;
  out.replace(QChar(8), QStringLiteral("<Back>"));
  out.replace(QChar(0x7f), QStringLiteral("<Del>"));
  out.replace(QChar(1), QStringLiteral("<Home>"));
  out.replace(QChar(2), QStringLiteral("<End>"));
  out.replace(QChar(3), QStringLiteral("<Left>"));
  out.replace(QChar(5), QStringLiteral("<Shift+End>"));
  out.replace(QChar(0x0e), QStringLiteral("<Ctrl+X>"));
  out.replace(QChar(0x0f), QStringLiteral("<Shift+Del>"));
  return out;
}

struct TLocale {
  const char* Name;
  QChar Decimal, Thousand, DateSep;
  const char* ShortDate;
};
const TLocale kWalkLocales[] = {{"us", u'.', u',', u'/', "m/d/yyyy"}, {"europe", u',', u'.', u'.', "dd.mm.yyyy"}};

void UseLocale(const TLocale& L) {
  FormatSettings.DecimalSeparator = L.Decimal;
  FormatSettings.ThousandSeparator = L.Thousand;
  FormatSettings.DateSeparator = L.DateSep;
  FormatSettings.ShortDateFormat = QString::fromLatin1(L.ShortDate);
  FormatSettings.TimeSeparator = u':';
  FormatSettings.LongTimeFormat = QStringLiteral("hh:nn:ss");
  FormatSettings.ShortTimeFormat = QStringLiteral("hh:nn");
}

// A random day between 1900 and 2099 (month ends and leap days now and then).
TDateTime RandomDay(QRandomGenerator& R) {
  const int y = 1900 + R.bounded(200);
  const int m = 1 + R.bounded(12);
  int d = 1 + R.bounded(28);
  const int pick = R.bounded(5);
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (pick == 0) d = m == 2 && IsLeapYear(y) ? 29 : days[m - 1];
  return EncodeDate(Word(y), Word(m), Word(d));
}

// The ways the start value goes before the target is typed.
enum TWay { wOverSelection, wBackspaces, wDeletes, wMistake, wPasted, wCut, wWayCount };
const char* const kWayNames[] = {"over a selection", "Backspaces", "Deletes", "mistake taken back", "pasted",
                                 "cut, then typed"};

QString WayScript(TWay Way, const QString& Start, const QString& Target, int MistakeAt, QChar Wrong) {
  switch (Way) {
    case wOverSelection: return QStringLiteral("\x01\x05") + Target;
    case wBackspaces: return QStringLiteral("\x02") + QString(Start.size(), u'\b') + Target;
    case wDeletes: return QStringLiteral("\x01") + QString(Start.size(), QChar(0x7f)) + Target;
    case wMistake: return QStringLiteral("\x01\x05") + Target.left(MistakeAt) + Wrong + u'\b' + Target.mid(MistakeAt);
    // Ctrl+X, or Shift+Delete when the mistake's place is odd.
    case wCut: return QStringLiteral("\x01\x05") + QChar(MistakeAt % 2 ? 0x0f : 0x0e) + Target;
    default: return QString();
  }
}

class ControlWalk : public editortest::EditorFormTest {
 protected:
  void SetUp() override {
    EditorFormTest::SetUp();
    Next = Make<TEdit>(20, 250, 100, 24, "next");
  }
  // Types Target into Control the given way and moves the focus away;
  // the script for messages.
  QString TypeInto(TCustomEdit* Control, TWay Way, const QString& Target, QRandomGenerator& R, QChar Wrong,
                   int MistakeLimit = -1) {
    Control->SetFocus();
    Pump();
    const QString start = Control->Text();
    QString script;
    if (Way == wPasted) {
      Control->SelectAll();
      Clipboard()->SetAsText(Target);
      SendMessage(Control->Handle(), WM_PASTE, 0, 0);
      Pump();
      script = QStringLiteral("<paste %1 over all>").arg(Target);
    } else if (Way == wCut) {
      // The whole value cut: the clipboard holds it.
      Clipboard()->SetAsText(QStringLiteral("not cut"));
      script = WayScript(Way, start, Target, R.bounded(2), Wrong);
      const QString cut = script.left(3);
      Script(cut);
      if (Clipboard()->AsText() != start)
        ADD_FAILURE() << Control->Name().toStdString() << ": " << Readable(cut).toStdString() << " on "
                      << start.toStdString() << " leaves " << Control->Text().toStdString() << ", the clipboard "
                      << Clipboard()->AsText().toStdString();
      Script(script.mid(3));
    } else {
      const int limit = MistakeLimit < 0 ? int(Target.size()) : MistakeLimit;
      script = WayScript(Way, start, Target, R.bounded(limit + 1), Wrong);
      Script(script);
    }
    Next->SetFocus();
    Pump();
    return script;
  }
  TEdit* Next = nullptr;
  TSeamRecorder Seams;
};

// ---------------------------------------------------------------------------
// The spin edit

struct TSpinSetting {
  const char* Name;
  KsgSpin::TKsgSpinType Type;
  int Precision;
  bool Seconds;
};
const TSpinSetting kSpinSettings[] = {
    {"integer", KsgSpin::sptNormal, 0, true}, {"float", KsgSpin::sptFloat, 0, true},
    {"float 1", KsgSpin::sptFloat, 1, true},  {"float 2", KsgSpin::sptFloat, 2, true},
    {"float 3", KsgSpin::sptFloat, 3, true},  {"date", KsgSpin::sptDate, 0, true},
    {"time", KsgSpin::sptTime, 0, true},      {"time without seconds", KsgSpin::sptTime, 0, false},
};

// A value of the spin type as typed (the locale's separators), and its
// value: the integer, the float, the day or the time of day.
struct TSpinValue {
  QString Typed;
  double Value;
};

TSpinValue GenerateSpinValue(QRandomGenerator& R, const TSpinSetting& S, bool Limit) {
  switch (S.Type) {
    case KsgSpin::sptNormal: {
      const int v = Limit ? (R.bounded(2) ? 100000 : -100000) : R.bounded(200001) - 100000;
      return {QString::number(v), double(v)};
    }
    case KsgSpin::sptFloat: {
      const int whole = Limit ? 10000 : R.bounded(10000);
      const int decimals = S.Precision > 0 ? R.bounded(S.Precision + 1) : R.bounded(3);
      QString typed = QString::number(whole);
      if (decimals > 0 && !Limit) {
        typed += FormatSettings.DecimalSeparator;
        for (int i = 0; i < decimals; ++i) typed += QChar(u'0' + R.bounded(10));
      }
      if (R.bounded(3) == 0) typed = u'-' + typed;
      QString plain = typed;
      plain.replace(FormatSettings.DecimalSeparator, u'.');
      return {typed, plain.toDouble()};
    }
    case KsgSpin::sptDate: {
      const TDateTime d = RandomDay(R);
      return {DateToStr(d), double(d)};
    }
    case KsgSpin::sptTime: {
      const int h = R.bounded(24), m = R.bounded(60), s = S.Seconds ? R.bounded(60) : 0;
      const TDateTime t = EncodeTime(Word(h), Word(m), Word(s), 0);
      return {S.Seconds ? TimeToStr(t) : FormatDateTime(QStringLiteral("h:nn"), t), double(t)};
    }
  }
  return {};
}

double SpinHolds(KsgSpin::TKsgSpinEdit* Spin) {
  switch (Spin->SpinType()) {
    case KsgSpin::sptNormal: return Spin->Value();
    case KsgSpin::sptFloat: return Spin->FloatValue();
    case KsgSpin::sptDate: return std::trunc(double(Spin->DateValue()));
    case KsgSpin::sptTime: return Spin->TimeValue();
  }
  return 0;
}

bool SameValue(double A, double B) { return std::fabs(A - B) <= 1e-9 * std::max(1.0, std::fabs(B)); }

TEST_F(ControlWalk, SpinEditHoldsTheValueTyped) {
  int failures = 0;
  for (int round = 0; round <= ExtraRounds(); ++round) {
    QRandomGenerator random(7124u + quint32(round));
    for (const TLocale& locale : kWalkLocales) {
      UseLocale(locale);
      for (const TSpinSetting& s : kSpinSettings) {
        for (int way = 0; way < wWayCount; ++way) {
          for (int n = 0; n < 3; ++n) {
            auto* spin = Make<KsgSpin::TKsgSpinEdit>(20, 20, 140, 24, "spin");
            spin->SetMinValue(-100000);
            spin->SetMaxValue(100000);
            spin->SetMinFloatValue(-10000);
            spin->SetMaxFloatValue(10000);
            // (Times are held within the date limits too: only a date
            // spin gets them.)
            if (s.Type == KsgSpin::sptDate) {
              spin->SetMinDateValue(EncodeDate(1900, 1, 1));
              spin->SetMaxDateValue(EncodeDate(2099, 12, 31));
            }
            spin->SetShowSeconds(s.Seconds);
            spin->SetSpinType(s.Type);
            spin->SetPrecision(s.Precision);
            const TSpinValue start = GenerateSpinValue(random, s, false);
            const TSpinValue target = GenerateSpinValue(random, s, n == 2);
            spin->SetText(start.Typed);
            Pump();
            // The mistake: a digit, among the whole digits of a number.
            int limit = int(target.Typed.size());
            if (s.Type == KsgSpin::sptFloat && target.Typed.contains(FormatSettings.DecimalSeparator))
              limit = int(target.Typed.indexOf(FormatSettings.DecimalSeparator));
            if (s.Type == KsgSpin::sptDate || s.Type == KsgSpin::sptTime) limit = 0;
            const QString script = TypeInto(spin, TWay(way), target.Typed, random, u'7', limit);
            const double held = SpinHolds(spin);
            if (!SameValue(held, target.Value) && ++failures <= 16)
              ADD_FAILURE() << locale.Name << ", " << s.Name << ", " << kWayNames[way] << ": "
                            << start.Typed.toStdString() << ", " << Readable(script).toStdString() << " shows "
                            << spin->Text().toStdString() << ", holds " << held << "; want " << target.Value;
            delete spin;
            Pump();
          }
        }
      }
    }
  }
  EXPECT_EQ(failures, 0) << "typed values the spin edit does not hold";
}

// ---------------------------------------------------------------------------
// The unit edit and the masked edit

TEST_F(ControlWalk, UnitEditHoldsTheNumberTypedWithItsUnit) {
  int failures = 0;
  for (int round = 0; round <= ExtraRounds(); ++round) {
    QRandomGenerator random(7125u + quint32(round));
    for (int way = 0; way < wWayCount; ++way) {
      for (int n = 0; n < 6; ++n) {
        auto* unit = Make<TKsgUnitEditBtn>(20, 20, 160, 24, "unit");
        unit->Units()->SetCommaText(QStringLiteral("mm,cm,kg"));
        unit->SetTextAndUnit(QStringLiteral("%1cm").arg(random.bounded(1000)));
        QString target = QString::number(random.bounded(100000));
        if (random.bounded(2)) target += u'.' + QString::number(random.bounded(100));
        const QString start = unit->Text();
        const QString script = TypeInto(unit, TWay(way), target, random, u'9');
        if (unit->TextAndUnit() != target + QStringLiteral("cm") && ++failures <= 8)
          ADD_FAILURE() << kWayNames[way] << ": " << start.toStdString() << ", " << Readable(script).toStdString()
                        << " holds " << unit->TextAndUnit().toStdString() << "; want " << target.toStdString() << "cm";
        delete unit;
        Pump();
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

struct TMaskSetting {
  const char* Name;
  const char* Mask;
  const char* Alphabet;  // per input position: 9 digit, L letter, A either
};
const TMaskSetting kMasks[] = {
    {"date", "!99/99/0000;1;_", "99/99/9999"},
    {"phone", "(999) 000-0000;1;_", "(999) 999-9999"},
    {"code, literals not stored", ">LL-0000;0;_", "LL-9999"},
    {"time", "!90:00;1; ", "99:99"},
};

// The text of a mask's picture filled from the generator, and the keys:
// the input characters only, or with the literals typed as well.
TEST_F(ControlWalk, MaskedEditHoldsTheCharactersTyped) {
  int failures = 0;
  for (int round = 0; round <= ExtraRounds(); ++round) {
    QRandomGenerator random(7126u + quint32(round));
    for (const TMaskSetting& m : kMasks) {
      for (int way : {int(wOverSelection), int(wMistake), int(wPasted)}) {
        for (int n = 0; n < 6; ++n) {
          auto* edit = Make<TMaskEdit>(20, 20, 160, 24, "mask");
          edit->SetEditMask(QString::fromLatin1(m.Mask));
          const QString picture = QString::fromLatin1(m.Alphabet);
          QString full, inputs;
          for (QChar p : picture) {
            QChar c = p;
            if (p == u'9') c = QChar(u'0' + random.bounded(10));
            else if (p == u'L') c = QChar(u'a' + random.bounded(26));
            if (p == u'9' || p == u'L') inputs += c;
            full += c;
          }
          const bool withLiterals = n % 2 == 1;
          const QString typed = way == wPasted || withLiterals ? full : inputs;
          const QString script = TypeInto(edit, TWay(way), typed, random, u'5', 0);
          // What the mask keeps: its literals unless ";0", upper case with ">".
          const bool stored = !QString::fromLatin1(m.Mask).contains(QStringLiteral(";0;"));
          QString want = stored ? full : inputs;
          if (QString::fromLatin1(m.Mask).startsWith(u'>')) want = want.toUpper();
          if (edit->Text() != want && ++failures <= 12)
            ADD_FAILURE() << m.Name << ", " << kWayNames[way] << ": " << Readable(script).toStdString() << " holds "
                          << edit->Text().toStdString() << "; want " << want.toStdString();
          delete edit;
          Pump();
        }
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

// ---------------------------------------------------------------------------
// The date and time pickers

enum TPickerKind {
  pkFlatDate,
  pkFlatTime,
  pkAutoTabTime,
  pkKitDate,
  pkKitTime,
  pkKitDateTime,
  pkAutoTabDateTime,
  pkPickerCount
};
const char* const kPickerNames[] = {"flat date",
                                    "flat time",
                                    "time moving on by itself",
                                    "combined, date",
                                    "combined, time",
                                    "combined, date and time",
                                    "combined, moving on by itself"};

TEST_F(ControlWalk, PickersHoldTheDateAndTimeTyped) {
  int failures = 0;
  FormatSettings.DateSeparator = u'/';
  FormatSettings.ShortDateFormat = QStringLiteral("m/d/yyyy");
  for (int round = 0; round <= ExtraRounds(); ++round) {
    QRandomGenerator random(7132u + quint32(round));
    for (int kind = 0; kind < pkPickerCount; ++kind) {
      for (int n = 0; n < 16; ++n) {
        const TDateTime startDay = RandomDay(random), day = RandomDay(random);
        const int h = random.bounded(24), m = random.bounded(60), s = random.bounded(60);
        const TDateTime time = EncodeTime(Word(h), Word(m), Word(s), 0);
        const bool date = kind != pkFlatTime && kind != pkKitTime && kind != pkAutoTabTime;
        const bool hasTime = kind != pkFlatDate && kind != pkKitDate;
        TDateTimePicker* picker = nullptr;
        TDateTimePicker* timePart = nullptr;
        if (kind == pkFlatDate || kind == pkFlatTime) {
          auto* flat = Make<TKsgDateTimePicker>(20, 20, 200, 24, "flat");
          if (!date) flat->SetKind(dtkTime);
          flat->SetFormat(date ? QStringLiteral("M/d/yyyy") : QStringLiteral("HH:mm:ss"));
          picker = flat;
        } else if (kind == pkAutoTabTime) {
          auto* flat = Make<KitDateTimePicker::TCustomDateTimePicker>(20, 20, 200, 24, "autotab");
          flat->SetKind(dtkTime);
          flat->SetFormat(QStringLiteral("HH:mm:ss"));
          flat->SetAutoTab(true);
          flat->SetAutoTabToNext(false);
          picker = flat;
        } else {
          auto* kit = Make<KitDateTimePicker::TKitDateTimePicker>(20, 20, 260, 24, "kit");
          kit->SetKind(kind == pkKitDate   ? KitDateTimePicker::dkDate
                       : kind == pkKitTime ? KitDateTimePicker::dkTime
                                           : KitDateTimePicker::dkDateTime);
          if (kind == pkAutoTabDateTime) {
            kit->SetAutoTab(true);
            kit->SetAutoTabToNext(false);
          }
          kit->SetFormat(QStringLiteral("M/d/yyyy"));
          kit->SetTimeFormat(QStringLiteral("HH:mm:ss"));
          if (kind == pkKitTime) kit->SetFormat(QStringLiteral("HH:mm:ss"));
          picker = kit;
          if (kind == pkKitDateTime || kind == pkAutoTabDateTime) timePart = kit->TimePicker();
        }
        picker->SetDateTime(startDay + EncodeTime(Word(random.bounded(24)), Word(random.bounded(60)), 0, 0));
        Pump();
        picker->SetFocus();
        Pump();
        const QString dateText = FormatDateTime(QStringLiteral("m/d/yyyy"), day);
        const QString timeText = FormatDateTime(QStringLiteral("h:nn:ss"), time);
        QString typed;
        if (date) {
          typed = dateText;
          Script(dateText);
        }
        if (hasTime) {
          if (timePart && !timePart->Focused()) {
            // From the date part to the time part (the year typed out may
            // have moved there).
            Key(VK_TAB);
            Pump();
            typed += QStringLiteral(" <Tab> ");
          }
          typed += timeText;
          Script(timeText);
        }
        Next->SetFocus();
        Pump();
        TDateTime held = picker->DateTime();
        if (auto* kit = dynamic_cast<KitDateTimePicker::TKitDateTimePicker*>(picker)) held = kit->DateTime();
        const QString heldDate = FormatDateTime(QStringLiteral("m/d/yyyy"), held);
        const QString heldTime =
            FormatDateTime(QStringLiteral("h:nn:ss"),
                           timePart ? static_cast<KitDateTimePicker::TKitDateTimePicker*>(picker)->Time() : held);
        const bool right = (!date || heldDate == dateText) && (!hasTime || heldTime == timeText);
        if (!right && ++failures <= 12)
          ADD_FAILURE() << kPickerNames[kind] << ": typed " << typed.toStdString() << " holds "
                        << heldDate.toStdString() << " " << heldTime.toStdString();
        delete picker;
        Pump();
      }
    }
  }
  EXPECT_EQ(failures, 0) << "typed dates and times not held";
}

// ---------------------------------------------------------------------------
// The grid's editors

class GridTypedWalk : public gridedittest::GridEditorFixture {
 protected:
  GridTypedWalk() : GridEditorFixture({700, 680, 160}) {}
  void SetUp() override {
    Saved = FormatSettings;
    UseLocale(kWalkLocales[0]);
    GridEditorFixture::SetUp();
  }
  void TearDown() override {
    GridEditorFixture::TearDown();
    FormatSettings = Saved;
  }
  TFormatSettings Saved;
  TSeamRecorder Seams;
};

struct TGridKind {
  const char* Name;
  TEditorType Kind;
};
const TGridKind kGridKinds[] = {
    {"spin", edSpinEdit},          {"float spin", edFloatSpinEdit},   {"date spin", edDateSpinEdit},
    {"time spin", edTimeSpinEdit}, {"unit edit", edUnitEditBtn},      {"date", edDateEdit},
    {"time", edTimeEdit},          {"date and time", edDateTimeEdit},
};

TEST_F(GridTypedWalk, EditorsStoreTheValueTyped) {
  int failures = 0;
  for (int round = 0; round <= ExtraRounds(); ++round) {
    QRandomGenerator random(7121u + quint32(round));
    for (const TGridKind& k : kGridKinds) {
      Restart(k.Kind, QString());
      if (k.Kind == edUnitEditBtn) Grid->BtnUnitEdit()->Units()->SetCommaText(QStringLiteral("mm,cm"));
      for (int n = 0; n < 10; ++n) {
        const int row = 1 + n % 5;
        const TDateTime startDay = RandomDay(random), day = RandomDay(random);
        const int h = random.bounded(24), mi = random.bounded(60), se = random.bounded(60);
        QString start, typed, want;
        switch (k.Kind) {
          case edSpinEdit: {
            start = QString::number(random.bounded(100));
            want = typed = QString::number(random.bounded(100));
            break;
          }
          case edFloatSpinEdit: {
            start = QString::number(random.bounded(100)) + QStringLiteral(".5");
            want = typed = QString::number(random.bounded(100)) + u'.' + QString::number(random.bounded(10));
            break;
          }
          case edDateSpinEdit:
            start = DateToStr(startDay);
            want = typed = DateToStr(day);
            break;
          case edTimeSpinEdit:
            start = TimeToStr(EncodeTime(10, 30, 0, 0));
            want = typed = TimeToStr(EncodeTime(Word(h), Word(mi), Word(se), 0));
            break;
          case edUnitEditBtn:
            start = QStringLiteral("%1mm").arg(random.bounded(100));
            typed = QString::number(random.bounded(1000));
            want = typed + QStringLiteral("mm");
            break;
          case edDateEdit:
            start = DateToStr(startDay);
            want = typed = DateToStr(day);
            break;
          case edTimeEdit:
            start = FormatDateTime(QStringLiteral("hh:nn:ss"), EncodeTime(10, 30, 0, 0));
            typed = FormatDateTime(QStringLiteral("h:nn:ss"), EncodeTime(Word(h), Word(mi), Word(se), 0));
            want = FormatDateTime(QStringLiteral("hh:nn:ss"), EncodeTime(Word(h), Word(mi), Word(se), 0));
            break;
          case edDateTimeEdit:
            start = DateToStr(startDay) + QStringLiteral(" 10:30:00");
            typed = DateToStr(day);
            want = DateToStr(day) + u' ';
            break;
          default: break;
        }
        Grid->SetCells(1, row, start);
        Grid->SetRow(row);
        Pump();
        Key(VK_F2);
        Pump();
        // The spins' and the unit edit's text selected first (Home and End
        // are the spins' limits in the grid): Backspaces clear it.
        const bool text = k.Kind == edSpinEdit || k.Kind == edFloatSpinEdit || k.Kind == edDateSpinEdit ||
                          k.Kind == edTimeSpinEdit || k.Kind == edUnitEditBtn;
        QString script = text ? QString(start.size() + 2, u'\b') + typed : typed;
        if (k.Kind == edDateTimeEdit) {
          // The date, then the time part: the year typed out moves there,
          // else Tab does.
          Script(typed);
          auto* picker = Grid->DateAndTimePicker();
          const bool moved = picker->TimePicker() && picker->TimePicker()->Focused();
          if (!moved) {
            Key(VK_TAB);
            Pump();
          }
          // The time part shows hours and minutes: those are typed.
          const QString time = FormatDateTime(QStringLiteral("h:nn"), EncodeTime(Word(h), Word(mi), 0, 0));
          script = typed + (moved ? QString() : QStringLiteral("<Tab>")) + time;
          Script(time);
          want += FormatDateTime(QStringLiteral("hh:nn"), EncodeTime(Word(h), Word(mi), 0, 0));
        } else {
          Script(script);
        }
        Key(VK_RETURN);
        Pump();
        QString stored = Grid->Cells(1, row);
        bool right = stored == want;
        if (!right && (k.Kind == edFloatSpinEdit || k.Kind == edSpinEdit)) {
          // The spin's own spelling of the same number.
          right = SameValue(stored.toDouble(), want.toDouble()) && !stored.isEmpty();
        }
        if (!right && k.Kind == edTimeEdit) {
          // The editor's own spelling of the same time.
          TDateTime a = 0, b = 0;
          right = TryStrToTime(stored, a) && TryStrToTime(want, b) && SameValue(a, b);
        }
        if (!right && k.Kind == edDateTimeEdit) {
          TDateTime a = 0, b = 0;
          right = TryStrToDateTime(stored, a) && TryStrToDateTime(want, b) && SameValue(a, b);
        }
        if (!right && ++failures <= 16)
          ADD_FAILURE() << k.Name << ": " << start.toStdString() << ", F2, " << Readable(script).toStdString()
                        << ", Enter stores " << stored.toStdString() << "; want " << want.toStdString();
        if (Grid->EditMode()) {
          Key(VK_ESCAPE);
          Pump();
        }
      }
    }
  }
  EXPECT_EQ(failures, 0) << "typed values not stored";
}

// ---------------------------------------------------------------------------
// Completion of the lookup editors

const QStringList kWalkFoldItems = {
    QStringLiteral("Großmann"),           QStringLiteral("Meier"),           QString::fromUtf8("İzmir"),
    QString::fromUtf8("\xEF\xAC\x81ord"), QStringLiteral("Cafe\u0301 noir"), QStringLiteral("Straße"),
};

bool FromTheItem(const QString& Typed, const QString& Text) {
  if (!Text.startsWith(Typed)) return false;
  const QString rest = Text.mid(Typed.size());
  if (rest.isEmpty()) return true;
  for (const QString& item : kWalkFoldItems)
    for (int n = 0; n <= item.size(); ++n)
      if (item.mid(n) == rest &&
          (item.left(n).toUpper() == Typed.toUpper() || item.left(n).compare(Typed, Qt::CaseInsensitive) == 0))
        return true;
  return false;
}

TEST_F(GridTypedWalk, LookupCompletionTakesTheItemsOwnCharacters) {
  int failures = 0;
  for (TEditorType kind : {edNormal, edEditBtn}) {
    Restart(kind, QString());
    Grid->SetLookup(true);
    Grid->LookupItems()->Clear();
    for (const QString& item : kWalkFoldItems) Grid->LookupItems()->Add(item);
    for (int i = 0; i < kWalkFoldItems.size(); ++i) {
      const QString item = kWalkFoldItems[i];
      for (const QString& form : {item, item.toUpper(), item.toLower()}) {
        const int row = 1 + i % 5;
        Grid->SetCells(1, row, QString());
        Grid->SetRow(row);
        Pump();
        Key(VK_F2);
        Pump();
        QString typed;
        for (QChar c : form) {
          typed += c;
          Type(QString(c));
          Pump();
          TCustomEdit* edit = dynamic_cast<TCustomEdit*>(Grid->EditCtrl());
          if (!edit) edit = Grid->NormalEdit();
          const QString text = edit ? edit->Text() : QString();
          const bool right = FromTheItem(typed, text) && (form != item || text == item);
          if (!right) {
            if (++failures <= 12)
              ADD_FAILURE() << (kind == edNormal ? "text editor" : "ellipsis editor") << ": typing "
                            << typed.toStdString() << " (of " << item.toStdString() << ") shows " << text.toStdString();
            break;
          }
        }
        Key(VK_ESCAPE);
        Pump();
      }
    }
  }
  EXPECT_EQ(failures, 0) << "completions not taken from the item's own characters";
}

}  // namespace gridtypedwalk
