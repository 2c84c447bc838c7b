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
// - The keys that end or move an edit in the grid's spin, unit, button,
//   combo box and date and time editors, and the same controls without a
//   grid (below, "editorkeyswalk").
// Bounded for CI; KIT_TYPED_SEEDS adds rounds with further seeds.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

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
#include "tests/harness/KeyScript.h"

using namespace vcltest;

namespace gridtypedwalk {

int ExtraRounds() { return qEnvironmentVariableIntValue("KIT_TYPED_SEEDS"); }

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
      KeyScript(cut);
      if (Clipboard()->AsText() != start)
        ADD_FAILURE() << Control->Name().toStdString() << ": " << ReadableKeyScript(cut).toStdString() << " on "
                      << start.toStdString() << " leaves " << Control->Text().toStdString() << ", the clipboard "
                      << Clipboard()->AsText().toStdString();
      KeyScript(script.mid(3));
    } else {
      const int limit = MistakeLimit < 0 ? int(Target.size()) : MistakeLimit;
      script = WayScript(Way, start, Target, R.bounded(limit + 1), Wrong);
      KeyScript(script);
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
                            << start.Typed.toStdString() << ", " << ReadableKeyScript(script).toStdString() << " shows "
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
          ADD_FAILURE() << kWayNames[way] << ": " << start.toStdString() << ", " << ReadableKeyScript(script).toStdString()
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
            ADD_FAILURE() << m.Name << ", " << kWayNames[way] << ": " << ReadableKeyScript(script).toStdString() << " holds "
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
          KeyScript(dateText);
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
          KeyScript(timeText);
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
          KeyScript(typed);
          auto* picker = Grid->DateAndTimePicker();
          const bool moved = picker->TimePicker() && picker->TimePicker()->Focused();
          if (!moved) {
            Key(VK_TAB);
            Pump();
          }
          // The time part shows hours and minutes: those are typed.
          const QString time = FormatDateTime(QStringLiteral("h:nn"), EncodeTime(Word(h), Word(mi), 0, 0));
          script = typed + (moved ? QString() : QStringLiteral("<Tab>")) + time;
          KeyScript(time);
          want += FormatDateTime(QStringLiteral("hh:nn"), EncodeTime(Word(h), Word(mi), 0, 0));
        } else {
          KeyScript(script);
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
          ADD_FAILURE() << k.Name << ": " << start.toStdString() << ", F2, " << ReadableKeyScript(script).toStdString()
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

// ===========================================================================
// The keys of the grid's spin, unit, button, combo box and date and time
// editors, generated: every editor kind, opened by F2 on a cell, the value
// left as it was or changed by a person (typed, picked), then one ending
// or moving key (Enter, Shift+Enter, Escape, Tab, Shift+Tab, the arrows,
// Page Up and Down, Home, End, F4, Alt+Down), under every navigation
// profile of the grid (Tab kept by the grid or left to the form, Enter
// moving on and editing there, the caret walking out of the editor, the
// combo's Up and Down leaving the cell, read-only cells skipped, a
// validation that refuses, the program's key handlers listening). Checked
// as a person sees it afterwards:
// - Escape puts the cell's text back, byte for byte, and closes the editor
//   on the same cell;
// - Enter, and Tab the grid keeps, store the changed value (the editor's
//   own spelling of the same value allowed); a refusing validation keeps
//   the cell as it was and, for a changed value, the editor open;
// - Left at the start and Right at the end of the text, with the caret
//   walking out, store the value and move one column;
// - no key reaches the program's OnKeyDown or OnKeyUp twice, and whatever
//   key ends the walk, the cell holds its old text or the changed one (or
//   the value a spin's or picker's own step gave).
// Then the same controls without a grid (made by a program for a form of
// its own) and the spin and button edits' own settings: typing, pasting
// and cutting with the editor switched off or read-only, Page Up and Down,
// Enter going on as Tab, the keypad's decimal point, F4 with and without
// its modifiers.

namespace editorkeyswalk {

using namespace vcltest;
using namespace KitGridCellEditors;

void UseUs() {
  FormatSettings.DecimalSeparator = u'.';
  FormatSettings.ThousandSeparator = u',';
  FormatSettings.DateSeparator = u'/';
  FormatSettings.ShortDateFormat = QStringLiteral("m/d/yyyy");
  FormatSettings.TimeSeparator = u':';
  FormatSettings.LongTimeFormat = QStringLiteral("hh:nn:ss");
  FormatSettings.ShortTimeFormat = QStringLiteral("hh:nn");
}

// ---------------------------------------------------------------------------
// The grid's editors

// An editor kind: the cell before, what a person does to change it, and the
// text the change stores.
struct TKindWalk {
  const char* Name;
  TEditorType Kind;
  QString Start;
  std::function<void()> Change;
  QString Changed;
  enum TCompare { cText, cNumber, cDate, cTime, cDateTime } Compare;
};

void Backspaces(int N) {
  for (int i = 0; i < N; ++i) {
    Key(VK_BACK);
    Pump();
  }
}
void Typed(const QString& Text) {
  for (QChar c : Text) {
    Type(QString(c));
    Pump();
  }
}

std::vector<TKindWalk> Kinds() {
  auto retype = [](int Old, QString New) {
    return [Old, New] {
      Backspaces(Old + 2);
      Typed(New);
    };
  };
  auto typed = [](QString New) { return [New] { Typed(New); }; };
  return {
      {"spin", edSpinEdit, u"5"_qs, retype(1, u"37"_qs), u"37"_qs, TKindWalk::cNumber},
      {"float spin", edFloatSpinEdit, u"2.5"_qs, retype(3, u"7.25"_qs), u"7.25"_qs, TKindWalk::cNumber},
      {"date spin", edDateSpinEdit, u"3/4/2024"_qs, retype(8, u"5/6/2023"_qs), u"5/6/2023"_qs, TKindWalk::cDate},
      {"time spin", edTimeSpinEdit, u"10:30:00"_qs, retype(8, u"11:45:00"_qs), u"11:45:00"_qs, TKindWalk::cTime},
      {"button edit", edEditBtn, u"abc"_qs, retype(3, u"xyz"_qs), u"xyz"_qs, TKindWalk::cText},
      {"unit edit", edUnitEditBtn, u"5mm"_qs, retype(1, u"12"_qs), u"12mm"_qs, TKindWalk::cText},
      {"combo", edComboEdit, u"alpha"_qs, retype(5, u"gamma"_qs), u"gamma"_qs, TKindWalk::cText},
      {"list combo", edComboList, u"alpha"_qs, typed(u"g"_qs), u"gamma"_qs, TKindWalk::cText},
      {"date", edDateEdit, u"3/4/2024"_qs, typed(u"5/6/2023"_qs), u"5/6/2023"_qs, TKindWalk::cDate},
      {"time", edTimeEdit, u"10:30:00"_qs, typed(u"11:45:00"_qs), u"11:45:00"_qs, TKindWalk::cTime},
      {"date and time", edDateTimeEdit, u"3/4/2024 10:30:00"_qs, typed(u"5/6/2023"_qs), u"5/6/2023 10:30:00"_qs,
       TKindWalk::cDateTime},
  };
}

// The grid's navigation settings a walk runs under.
struct TProfile {
  const char* Name;
  bool Tabs = true;            // goTabs
  bool AdvanceOnEnter = false;
  bool AdvanceAutoEdit = true;
  bool CursorWalk = false;     // CursorWalkEditor
  bool ComboUpDown = true;     // ComboGetUpDown
  bool SkipReadOnly = false;
  bool Reject = false;         // the validation refuses every value
  bool KeyHandlers = false;    // the program's key, spin and combo handlers
  bool Validation = true;      // an OnCellValidate handler (which takes Tab)
  bool Lookup = false;         // the grid's lookup completes typed text
};
const TProfile kProfiles[] = {
    {"plain"},
    {"Tab left to the form", false},
    {"Enter moves on and edits", true, true, true},
    {"Enter moves on", true, true, false},
    {"caret walks out, Up and Down leave the combo", true, false, true, true, false, true},
    {"validation refuses", true, false, true, false, true, false, true},
    {"program's key handlers", true, false, true, false, true, false, false, true},
    {"everything on, Tab to the form", false, true, true, true, false, true, false, true},
    {"no validation handler, Tab to the form", false, false, true, false, true, false, false, false, false},
    {"lookup, program's handlers", true, false, true, false, true, false, false, true, true, true},
};

// An ending or moving key.
struct TEndKey {
  const char* Name;
  Word Vk;
  TShiftState Shift;
};
const TEndKey kEndKeys[] = {
    {"Enter", VK_RETURN, {}},      {"Shift+Enter", VK_RETURN, {ssShift}}, {"Escape", VK_ESCAPE, {}},
    {"Tab", VK_TAB, {}},           {"Shift+Tab", VK_TAB, {ssShift}},      {"Up", VK_UP, {}},
    {"Down", VK_DOWN, {}},         {"Left", VK_LEFT, {}},                 {"Right", VK_RIGHT, {}},
    {"Page Up", VK_PRIOR, {}},     {"Page Down", VK_NEXT, {}},            {"Home", VK_HOME, {}},
    {"End", VK_END, {}},           {"F4", VK_F4, {}},                     {"Alt+Down", VK_DOWN, {ssAlt}},
    {"Shift+Left", VK_LEFT, {ssShift}},
};

class GridEditorKeysWalk : public gridedittest::GridEditorFixture {
 protected:
  GridEditorKeysWalk() : GridEditorFixture({700, 680, 110}) {}
  void SetUp() override {
    Saved = FormatSettings;
    UseUs();
    GridEditorFixture::SetUp();
  }
  void PrepareGrid() override {
    Grid->Combobox()->Items()->SetCommaText(QStringLiteral("alpha,beta,gamma"));
    TStringList units;
    units.SetCommaText(QStringLiteral("mm,cm"));
    Grid->BtnUnitEdit()->SetUnits(&units);
  }
  void TearDown() override {
    GridEditorFixture::TearDown();
    FormatSettings = Saved;
  }
  // Columns 1 to 3 edit with the kind.
  void Prepare(const TKindWalk& K, const TProfile& P) {
    Restart(K.Kind, QString());
    Grid->OnGetEditorType = [this](TObject*, int ACol, int, TEditorType& AEditor) {
      if (ACol >= 1 && ACol <= 3) AEditor = Kind;
    };
    TGridOptions options = Grid->Options();
    if (P.Tabs) options << goTabs;
    else options >> goTabs;
    Grid->SetOptions(options);
    Grid->Navigation()->SetAdvanceOnEnter(P.AdvanceOnEnter);
    Grid->Navigation()->SetAdvanceAutoEdit(P.AdvanceAutoEdit);
    Grid->Navigation()->SetCursorWalkEditor(P.CursorWalk);
    Grid->Navigation()->SetComboGetUpDown(P.ComboUpDown);
    Grid->Navigation()->SetSkipReadOnly(P.SkipReadOnly);
    Reject = P.Reject;
    if (!P.Validation) Grid->OnCellValidate = nullptr;
    Grid->SetLookup(P.Lookup);
    if (P.Lookup) Grid->LookupItems()->SetCommaText(QStringLiteral("gamma,xylophone,37"));
    Downs.clear();
    Ups.clear();
    Heard.clear();
    if (P.KeyHandlers) {
      Grid->OnKeyDown = [this](TObject*, Word& Key, TShiftState) { Downs << Key; };
      Grid->OnKeyUp = [this](TObject*, Word& Key, TShiftState) { Ups << Key; };
      Grid->OnSpinClick = [this](TObject*, int, int, int Value, bool Up) {
        Heard << QStringLiteral("spin %1 %2").arg(Value).arg(Up ? u"up"_qs : u"down"_qs);
      };
      // The combo's change names the item picked, or the typed text that is
      // none of them.
      Grid->OnComboChange = [this](TObject*, int, int, int Index, const QString& Text) {
        TGridCombo* combo = Grid->Combobox();
        const QString want = Index >= 0 && Index < combo->Items()->Count() ? combo->Items()->Strings(Index) : combo->Text();
        if (Text != want) Heard << QStringLiteral("a combo change of \"%1\" for \"%2\"").arg(Text, want);
      };
      Grid->OnComboObjectChange = [this](TObject*, int, int, int Index, const QString&, TObject* Object) {
        if (Object != nullptr) Heard << QStringLiteral("an object for item %1, which has none").arg(Index);
      };
      Grid->Combobox()->OnReturnKey = [this](TObject*) { Heard << u"return"_qs; };
    }
  }
  QString WalkKinds(std::initializer_list<TEditorType> Family);
  TFormatSettings Saved;
  QList<Word> Downs, Ups;
  QStringList Heard;
};

bool SameStored(const TKindWalk& K, const QString& Got, const QString& Want) {
  if (Got == Want) return true;
  TDateTime a = 0, b = 0;
  switch (K.Compare) {
    case TKindWalk::cNumber: {
      bool okA = false, okB = false;
      const double x = Got.toDouble(&okA), y = Want.toDouble(&okB);
      return okA && okB && std::fabs(x - y) < 1e-9;
    }
    case TKindWalk::cDate: return TryStrToDate(Got, a) && TryStrToDate(Want, b) && std::trunc(a) == std::trunc(b);
    case TKindWalk::cTime: return TryStrToTime(Got, a) && TryStrToTime(Want, b) && std::fabs(a - b) < 1e-6;
    case TKindWalk::cDateTime:
      return TryStrToDateTime(Got, a) && TryStrToDateTime(Want, b) && std::fabs(a - b) < 1e-6;
    default: return false;
  }
}

bool Parses(const TKindWalk& K, const QString& Text) {
  TDateTime a = 0;
  switch (K.Compare) {
    case TKindWalk::cNumber: {
      bool ok = false;
      Text.toDouble(&ok);
      return ok;
    }
    case TKindWalk::cDate: return TryStrToDate(Text, a);
    case TKindWalk::cTime: return TryStrToTime(Text, a);
    case TKindWalk::cDateTime: return TryStrToDateTime(Text, a);
    default: return false;
  }
}

// The walks of the kinds of one family (the walk's processes share the
// families out); the failures, empty when right.
QString GridEditorKeysWalk::WalkKinds(std::initializer_list<TEditorType> Family) {
  QStringList failures;
  int runs = 0;
  for (const TKindWalk& k : Kinds()) {
    if (std::find(Family.begin(), Family.end(), k.Kind) == Family.end()) continue;
    for (const TProfile& p : kProfiles) {
      Prepare(k, p);
      for (const TEndKey& e : kEndKeys) {
        for (const int variant : {0, 1, 2}) {
          // 0 left as it was, 1 changed, 2 (the date and time editor) the
          // date changed and the key pressed in the time part.
          const bool change = variant > 0;
          const bool timePart = variant == 2;
          if (timePart && k.Kind != edDateTimeEdit) continue;
          ++runs;
          // The walk starts in column 2: Left and Right have a column of the
          // kind either side. (What the last walk stored anywhere goes.)
          const int col = 2, row = 2;
          for (int i = 0; i < 3 && Grid->EditMode(); ++i) {
            Key(VK_ESCAPE);
            Pump();
          }
          Grid->SetFocus();
          Pump();
          for (int c = 1; c <= 3; ++c)
            for (int r = 1; r < Grid->RowCount(); ++r) Grid->SetCells(c, r, k.Start);
          Grid->SetCol(col);
          Grid->SetRow(row);
          Pump();
          Key(VK_F2);
          Pump();
          const QString name = QStringLiteral("%1, %2, %3%4")
                                   .arg(QLatin1String(k.Name), QLatin1String(p.Name),
                                        timePart ? QStringLiteral("changed, in the time part, ")
                                        : change ? QStringLiteral("changed, ")
                                                 : QString(),
                                        QLatin1String(e.Name));
          if (!Grid->EditMode()) {
            failures << name + u": F2 opened no editor"_qs;
            continue;
          }
          // (F4 on the unit edit opens its menu of units, a modal loop of
          // its own: the menu's walk is elsewhere.)
          if (e.Vk == VK_F4 && k.Kind == edUnitEditBtn) continue;
          if (change) k.Change();
          if (timePart) {
            if (auto* picker = Grid->DateAndTimePicker(); picker->TimePicker() && !picker->TimePicker()->Focused()) {
              Key(VK_TAB);
              Pump();
            }
          }
          // The caret to the start or end for the walk out.
          if (e.Vk == VK_LEFT && e.Shift.Empty() && (k.Kind == edEditBtn || k.Kind == edComboEdit)) {
            Key(VK_HOME);
            Pump();
          }
          Downs.clear();
          Ups.clear();
          Key(e.Vk, e.Shift);
          Pump();
          const QString want = change ? k.Changed : k.Start;
          const QString stored = Grid->Cells(col, row);
          const bool open = Grid->EditMode();
          QString wrong;
          for (const QString& h : Heard)
            if (h.startsWith(u"a combo change"_qs) || h.startsWith(u"an object"_qs)) wrong = h;
          if (!wrong.isEmpty()) {
          } else if (Downs.count(e.Vk) > 1 || Ups.count(e.Vk) > 1)
            wrong = QStringLiteral("the program heard the key %1 times down, %2 up")
                        .arg(Downs.count(e.Vk))
                        .arg(Ups.count(e.Vk));
          else if (e.Vk == VK_ESCAPE && (stored != k.Start || open || Grid->Col() != col || Grid->Row() != row))
            wrong = QStringLiteral("Escape leaves \"%1\"%2 at %3,%4")
                        .arg(stored, open ? QStringLiteral(", the editor open") : QString())
                        .arg(Grid->Col())
                        .arg(Grid->Row());
          else if (p.Reject && change && e.Vk == VK_RETURN && k.Kind != edDateTimeEdit && (stored != k.Start || !open))
            wrong = QStringLiteral("a refused value: stored \"%1\"%2")
                        .arg(stored, open ? QString() : QStringLiteral(", the editor closed"));
          else if (!p.Reject && e.Vk == VK_RETURN && e.Shift.Empty() && !SameStored(k, stored, want))
            wrong = QStringLiteral("Enter stores \"%1\", want \"%2\"").arg(stored, want);
          else if (!p.Reject && e.Vk == VK_TAB && e.Shift.Empty() && p.Tabs && (k.Kind != edDateTimeEdit || timePart) &&
                   !SameStored(k, stored, want))
            wrong = QStringLiteral("Tab stores \"%1\", want \"%2\"").arg(stored, want);
          else if (!p.Reject && p.CursorWalk && e.Shift.Empty() && (k.Kind == edEditBtn || k.Kind == edComboEdit) &&
                   (e.Vk == VK_RIGHT || e.Vk == VK_LEFT) &&
                   (Grid->Col() != (e.Vk == VK_RIGHT ? col + 1 : col - 1) || !SameStored(k, stored, want)))
            wrong = QStringLiteral("the caret's walk out: at column %1, stored \"%2\", want column %3 and \"%4\"")
                        .arg(Grid->Col())
                        .arg(stored)
                        .arg(e.Vk == VK_RIGHT ? col + 1 : col - 1)
                        .arg(want);
          else if (stored != k.Start && !SameStored(k, stored, want) && !Parses(k, stored))
            wrong = QStringLiteral("stores \"%1\"").arg(stored);
          if (!wrong.isEmpty()) failures << name + u": "_qs + wrong;
          if (Grid->EditMode()) {
            Key(VK_ESCAPE);
            Pump();
          }
        }
      }
    }
  }
  if (failures.isEmpty()) return {};
  return QStringLiteral("%1 of %2 wrong:\n").arg(failures.size()).arg(runs) + failures.mid(0, 40).join(u'\n');
}

TEST_F(GridEditorKeysWalk, SpinsStoreOrPutBackTheValue) {
  const QString wrong = WalkKinds({edSpinEdit, edFloatSpinEdit, edDateSpinEdit, edTimeSpinEdit});
  EXPECT_TRUE(wrong.isEmpty()) << wrong.toStdString();
}
TEST_F(GridEditorKeysWalk, ButtonAndUnitEditsStoreOrPutBackTheValue) {
  const QString wrong = WalkKinds({edEditBtn, edUnitEditBtn});
  EXPECT_TRUE(wrong.isEmpty()) << wrong.toStdString();
}
TEST_F(GridEditorKeysWalk, CombosStoreOrPutBackTheValue) {
  const QString wrong = WalkKinds({edComboEdit, edComboList});
  EXPECT_TRUE(wrong.isEmpty()) << wrong.toStdString();
}
TEST_F(GridEditorKeysWalk, PickersStoreOrPutBackTheValue) {
  const QString wrong = WalkKinds({edDateEdit, edTimeEdit, edDateTimeEdit});
  EXPECT_TRUE(wrong.isEmpty()) << wrong.toStdString();
}

// The combo editors' keys the walk above leaves out, from every start value
// (empty, a text that is none of the items, an item): Ctrl+Tab, which the
// form leaves to the editor; the caret's moves inside the text with the walk
// out switched on; a program's key handlers that open the list or pick an
// item as a character is typed; and the completion from the items.
const QString kComboStarts[] = {QString(), u"zeta"_qs, u"alpha"_qs};

class GridComboKeysWalk : public GridEditorKeysWalk {
 protected:
  // The editor of the kind open at (2, 2) on Start, with the profile's
  // settings (on a fresh grid, or on the one prepared).
  bool OpenOn(TEditorType Kind, const TProfile& P, const QString& Start, bool Fresh = true) {
    if (Fresh)
      for (const TKindWalk& k : Kinds())
        if (k.Kind == Kind) Prepare(k, P);
    Grid->SetFocus();
    Pump();
    for (int c = 1; c <= 3; ++c)
      for (int r = 1; r < Grid->RowCount(); ++r) Grid->SetCells(c, r, Start);
    Grid->SetCol(2);
    Grid->SetRow(2);
    Pump();
    Key(VK_F2);
    Pump();
    return Grid->EditMode() && Grid->Combobox()->Focused();
  }
  // The change a person makes: a new value typed over the old one in the
  // combo, "g" (gamma) in the drop-down list.
  static void ChangeTo(TEditorType Kind) {
    if (Kind == edComboList) {
      Typed(u"g"_qs);
      return;
    }
    Backspaces(7);
    Typed(u"gamma"_qs);
  }
  static QString Describe(TEditorType Kind, const QString& Start) {
    return QStringLiteral("%1 on \"%2\"").arg(Kind == edComboList ? u"list combo"_qs : u"combo"_qs, Start);
  }
};

TEST_F(GridComboKeysWalk, CtrlTabAndTabStoreTheValueWhetherOrNotTheGridTakesTab) {
  const TProfile profiles[] = {kProfiles[0], kProfiles[1], kProfiles[8]};
  const TEndKey keys[] = {{"Tab", VK_TAB, {}}, {"Ctrl+Tab", VK_TAB, {ssCtrl}}};
  QStringList failures;
  // The list combo also without an item chosen for a cell that is none of
  // them (AutoComboSelect off): the list shows no item then.
  const std::pair<TEditorType, bool> kinds[] = {{edComboEdit, true}, {edComboList, true}, {edComboList, false}};
  for (const auto& [kind, autoSelect] : kinds)
    for (const QString& start : kComboStarts)
      for (const TProfile& p : profiles)
        for (const TEndKey& e : keys)
          for (const bool change : {false, true}) {
            // Tab where the grid takes no Tab moves the focus on: the walk
            // over the form's controls is elsewhere.
            const bool gridTakesTab = p.Tabs || p.Validation;
            if (!gridTakesTab && e.Shift.Empty()) continue;
            const QString name = QStringLiteral("%1%2, %3, %4%5")
                                     .arg(Describe(kind, start), autoSelect ? QString() : u" (no item chosen)"_qs,
                                          QLatin1String(p.Name), change ? u"changed, "_qs : QString(),
                                          QLatin1String(e.Name));
            for (const TKindWalk& k : Kinds())
              if (k.Kind == kind) Prepare(k, p);
            Grid->Navigation()->SetAutoComboSelect(autoSelect);
            if (!OpenOn(kind, p, start, false)) {
              failures << name + u": F2 opened no editor"_qs;
              continue;
            }
            if (change) ChangeTo(kind);
            Key(e.Vk, e.Shift);
            Pump();
            const QString want = change ? u"gamma"_qs : start;
            const QString stored = Grid->Cells(2, 2);
            if (stored != want)
              failures << name + QStringLiteral(": stored \"%1\", want \"%2\"").arg(stored, want);
            else if (p.Tabs && Grid->Col() != 3)
              failures << name + QStringLiteral(": at column %1, want 3").arg(Grid->Col());
            else if (Grid->Cells(3, 2) != start)
              failures << name + QStringLiteral(": the next cell holds \"%1\", want \"%2\"").arg(Grid->Cells(3, 2), start);
            else if (!p.Tabs && Grid->EditMode() && Grid->Col() == 2 && Grid->Row() == 2)
              failures << name + u": the editor still open in its cell"_qs;
            for (int i = 0; i < 2 && Grid->EditMode(); ++i) {
              Key(VK_ESCAPE);
              Pump();
            }
          }
  EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

// With the walk out on, Left and Right inside the text move the caret and
// keep the cell; the value typed is the one Enter then stores.
TEST_F(GridComboKeysWalk, ArrowsInsideTheTextMoveTheCaretAndKeepTheCell) {
  QStringList failures;
  for (const QString& start : kComboStarts) {
    const QString name = Describe(edComboEdit, start);
    if (!OpenOn(edComboEdit, kProfiles[4], start)) {
      failures << name + u": F2 opened no editor"_qs;
      continue;
    }
    TGridCombo* combo = Grid->Combobox();
    ChangeTo(edComboEdit);
    const struct {
      const char* Name;
      Word Home, Vk;
      int Caret;
    } moves[] = {{"Home, Right", VK_HOME, VK_RIGHT, 1}, {"End, Left", VK_END, VK_LEFT, 4}};
    for (const auto& m : moves) {
      Key(m.Home);
      Pump();
      Key(m.Vk);
      Pump();
      if (!Grid->EditMode() || Grid->Col() != 2 || Grid->Row() != 2 || combo->Text() != u"gamma"_qs ||
          combo->SelStart() != m.Caret || combo->SelLength() != 0)
        failures << name + QStringLiteral(", %1: %2 at %3,%4, \"%5\", caret %6+%7, want the editor open at 2,2, "
                                          "\"gamma\", caret %8")
                               .arg(QLatin1String(m.Name), Grid->EditMode() ? u"open"_qs : u"closed"_qs)
                               .arg(Grid->Col())
                               .arg(Grid->Row())
                               .arg(combo->Text())
                               .arg(combo->SelStart())
                               .arg(combo->SelLength())
                               .arg(m.Caret);
    }
    Key(VK_RETURN);
    Pump();
    if (Grid->Cells(2, 2) != u"gamma"_qs) failures << name + QStringLiteral(": Enter stored \"%1\"").arg(Grid->Cells(2, 2));
    if (Grid->EditMode()) {
      Key(VK_ESCAPE);
      Pump();
    }
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

// A program's OnKeyPress picks an item for a typed character ("+" the next
// item, "-" none): the combo shows it, the grid's combo events tell of it
// (with the item's object, none for no item), and Enter stores the item
// last picked (beta: not the item a list shows for an empty cell, which
// stands for the cell's own text).
TEST_F(GridComboKeysWalk, AnItemPickedByTheProgramsKeyPressIsToldAndStored) {
  QStringList failures;
  for (const TEditorType kind : {edComboEdit, edComboList})
    for (const QString& start : kComboStarts) {
      const QString name = Describe(kind, start);
      if (!OpenOn(kind, kProfiles[0], start)) {
        failures << name + u": F2 opened no editor"_qs;
        continue;
      }
      TGridCombo* combo = Grid->Combobox();
      QStringList told;
      Grid->OnKeyPress = [combo](TObject* Sender, QChar& Key) {
        if (Sender != combo) return;
        if (Key == u'+') combo->SetItemIndex((combo->ItemIndex() + 1) % combo->Items()->Count());
        else if (Key == u'-') combo->SetItemIndex(-1);
        else return;
        Key = QChar();
      };
      Grid->OnComboChange = [&told](TObject*, int ACol, int ARow, int Index, const QString& Text) {
        told << QStringLiteral("change %1,%2 %3 \"%4\"").arg(ACol).arg(ARow).arg(Index).arg(Text);
      };
      Grid->OnComboObjectChange = [&told](TObject*, int, int, int Index, const QString&, TObject* Object) {
        told << QStringLiteral("object %1 %2").arg(Index).arg(Object ? u"some"_qs : u"none"_qs);
      };
      const int first = (std::max(combo->ItemIndex(), -1) + 1) % 3;
      const QString item = combo->Items()->Strings(first);
      for (const auto& [typed, index, text] :
           {std::tuple{u"+"_qs, first, item}, std::tuple{u"-"_qs, -1, QString()}, std::tuple{u"+"_qs, 0, u"alpha"_qs},
            std::tuple{u"+"_qs, 1, u"beta"_qs}}) {
        told.clear();
        Typed(typed);
        const QStringList want{QStringLiteral("change 2,2 %1 \"%2\"").arg(index).arg(text),
                               QStringLiteral("object %1 none").arg(index)};
        if (combo->ItemIndex() != index || combo->Text() != text || told != want)
          failures << name + QStringLiteral(", typed %1: item %2 \"%3\", told [%4], want item %5 \"%6\", told [%7]")
                                 .arg(typed)
                                 .arg(combo->ItemIndex())
                                 .arg(combo->Text(), told.join(u", "_qs))
                                 .arg(index)
                                 .arg(text, want.join(u", "_qs));
      }
      Key(VK_RETURN);
      Pump();
      if (Grid->Cells(2, 2) != u"beta"_qs)
        failures << name + QStringLiteral(": Enter stored \"%1\", want \"beta\"").arg(Grid->Cells(2, 2));
      Grid->OnKeyPress = nullptr;
      if (Grid->EditMode()) {
        Key(VK_ESCAPE);
        Pump();
      }
    }
  EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

// A program that opens the combo's list as Tab or Down comes (the form
// sees the keys first): Tab closes the list, stores the value and goes on;
// Down stays in the cell with the list open, where a person picks.
TEST_F(GridComboKeysWalk, KeysThatComeWithTheListOpenedByTheProgram) {
  QStringList failures;
  for (const TEditorType kind : {edComboEdit, edComboList})
    for (const QString& start : kComboStarts)
      for (const Word vk : {Word(VK_TAB), Word(VK_DOWN)})
        for (const bool change : {false, true}) {
          const QString name = Describe(kind, start) + (change ? u", changed"_qs : QString()) +
                               (vk == VK_TAB ? u", Tab"_qs : u", Down"_qs);
          // Up and Down would leave the closed combo.
          if (!OpenOn(kind, kProfiles[4], start)) {
            failures << name + u": F2 opened no editor"_qs;
            continue;
          }
          TGridCombo* combo = Grid->Combobox();
          if (change) ChangeTo(kind);
          Form()->SetKeyPreview(true);
          Form()->OnKeyDown = [combo](TObject*, Word& Key, TShiftState) {
            if ((Key == VK_TAB || Key == VK_DOWN) && combo->Focused()) combo->SetDroppedDown(true);
          };
          Key(vk);
          Pump();
          Form()->OnKeyDown = nullptr;
          const QString want = change ? u"gamma"_qs : start;
          if (vk == VK_TAB) {
            if (combo->DroppedDown() || Grid->Cells(2, 2) != want || Grid->Col() != 3)
              failures << name + QStringLiteral(": the list %1, stored \"%2\" at column %3; want the list closed, "
                                                "\"%4\" stored, column 3")
                                     .arg(combo->DroppedDown() ? u"open"_qs : u"closed"_qs, Grid->Cells(2, 2))
                                     .arg(Grid->Col())
                                     .arg(want);
          } else if (!combo->DroppedDown() || !Grid->EditMode() || Grid->Row() != 2 || Grid->Cells(2, 2) != start) {
            failures << name + QStringLiteral(": the list %1, the editor %2 at row %3, the cell \"%4\"; want the "
                                              "list open in the editor at row 2, the cell kept")
                                   .arg(combo->DroppedDown() ? u"open"_qs : u"closed"_qs,
                                        Grid->EditMode() ? u"open"_qs : u"closed"_qs)
                                   .arg(Grid->Row())
                                   .arg(Grid->Cells(2, 2));
          }
          for (int i = 0; i < 3 && (combo->DroppedDown() || Grid->EditMode()); ++i) {
            Key(VK_ESCAPE);
            Pump();
          }
        }
  EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

// The keys the open list leaves to the combo editor: a person opens the
// list with Alt+Down (the value left as it was, changed first, or a row
// moved to in the list) and presses Tab, Shift+Tab, Left or Right. The value
// is stored (the row moved to, as the list's moves change the combo's item
// at once), the grid moves on (Tab to the next cell, Shift+Tab back; Left
// and Right as the grid's own keys, or, with read-only cells skipped, on to
// the next cell that is not read-only, backwards with Shift; Tab skips it
// as well), and the list is closed. The keys come as a person's do, to the open list.
TEST_F(GridComboKeysWalk, KeysTheOpenListLeavesStoreTheValueAndMoveOn) {
  struct TMove {
    const char* Name;
    Word Vk;
    TShiftState Shift;
    int Col, SkippingCol;  // the column after the key, and with column 3 read-only and skipped
  };
  const TMove moves[] = {{"Tab", VK_TAB, {}, 3, 4},          {"Shift+Tab", VK_TAB, {ssShift}, 1, 1},
                         {"Right", VK_RIGHT, {}, 3, 4},      {"Left", VK_LEFT, {}, 1, 4},
                         {"Shift+Right", VK_RIGHT, {ssShift}, -1, 1}};
  enum TChange { cNone, cTyped, cMovedInList };
  QStringList failures;
  int runs = 0;
  for (const TEditorType kind : {edComboEdit, edComboList})
    for (const bool skip : {false, true})
      for (const QString& start : kComboStarts)
        for (const TChange change : {cNone, cTyped, cMovedInList})
          for (const TMove& m : moves) {
            const int wantCol = skip ? m.SkippingCol : m.Col;
            if (wantCol < 0) continue;
            const QString name = QStringLiteral("%1%2%3, %4")
                                     .arg(Describe(kind, start), skip ? u", read-only skipped"_qs : QString(),
                                          change == cTyped         ? u", changed"_qs
                                          : change == cMovedInList ? u", moved in the list"_qs
                                                                   : QString(),
                                          QLatin1String(m.Name));
            TProfile profile = kProfiles[0];
            profile.SkipReadOnly = skip;
            if (!OpenOn(kind, profile, start)) {
              failures << name + u": F2 opened no editor"_qs;
              continue;
            }
            ++runs;
            Grid->OnCanEditCell = [skip](TObject*, int, int ACol, bool& CanEdit) {
              if (skip && ACol == 3) CanEdit = false;
            };
            TGridCombo* combo = Grid->Combobox();
            if (change == cTyped) ChangeTo(kind);
            const QString before = combo->Text();
            Key(VK_DOWN, {ssAlt});
            Pump();
            if (!combo->DroppedDown()) {
              failures << name + u": Alt+Down opened no list"_qs;
              continue;
            }
            QString want = change == cTyped ? u"gamma"_qs : start;
            if (change == cMovedInList) {
              Key(VK_DOWN);
              Pump();
              auto* qt = qobject_cast<QComboBox*>(combo->Widget());
              const int row = qt && qt->view() ? qt->view()->currentIndex().row() : -1;
              if (row < 0) {
                failures << name + u": no row moved to"_qs;
                continue;
              }
              want = combo->Items()->Strings(row);
              // Moving shows nothing in the combo until the key comes.
              if (combo->Text() != before)
                failures << name + QStringLiteral(": the move showed \"%1\"").arg(combo->Text());
            }
            Key(m.Vk, m.Shift);
            Pump();
            const QString stored = Grid->Cells(2, 2);
            QString wrong;
            if (combo->DroppedDown() || QApplication::activePopupWidget())
              wrong = u"the list still open"_qs;
            else if (stored != want)
              wrong = QStringLiteral("stored \"%1\", want \"%2\"").arg(stored, want);
            else if (Grid->Col() != wantCol || Grid->Row() != 2)
              wrong = QStringLiteral("at %1,%2, want %3,2").arg(Grid->Col()).arg(Grid->Row()).arg(wantCol);
            else if (Grid->Col() != 2 && Grid->Col() <= 3 && Grid->Cells(Grid->Col(), 2) != start)
              wrong = QStringLiteral("the cell moved to holds \"%1\"").arg(Grid->Cells(Grid->Col(), 2));
            else if (Grid->EditMode() && combo->Visible() && combo->Focused() && Grid->Col() == 2)
              wrong = u"the editor still open in its cell"_qs;
            if (!wrong.isEmpty()) failures << name + u": "_qs + wrong;
            Grid->OnCanEditCell = nullptr;
            for (int i = 0; i < 3 && (combo->DroppedDown() || Grid->EditMode()); ++i) {
              Key(VK_ESCAPE);
              Pump();
            }
          }
  EXPECT_GT(runs, 100);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << runs << " wrong:\n"
                                  << failures.mid(0, 40).join(u'\n').toStdString();
}

// Typing that the items complete (the grid's lookup on) tells the combo so:
// ItemChange is set and ItemIdx names the item.
TEST_F(GridComboKeysWalk, TypingCompletedFromTheItemsSetsItemChange) {
  QStringList failures;
  for (const QString& start : kComboStarts) {
    const QString name = Describe(edComboEdit, start);
    if (!OpenOn(edComboEdit, kProfiles[9], start)) {
      failures << name + u": F2 opened no editor"_qs;
      continue;
    }
    TGridCombo* combo = Grid->Combobox();
    Backspaces(7);
    if (combo->ItemChange()) failures << name + u": ItemChange set before any completion"_qs;
    Typed(u"be"_qs);
    if (!combo->ItemChange() || combo->ItemIdx() != 1 || combo->Text() != u"beta"_qs || combo->SelStart() != 2 ||
        combo->SelLength() != 2)
      failures << name + QStringLiteral(": typed \"be\": ItemChange %1, ItemIdx %2, \"%3\" selected %4+%5; want "
                                        "set, 1, \"beta\" 2+2")
                             .arg(combo->ItemChange())
                             .arg(combo->ItemIdx())
                             .arg(combo->Text())
                             .arg(combo->SelStart())
                             .arg(combo->SelLength());
    Key(VK_RETURN);
    Pump();
    if (Grid->Cells(2, 2) != u"beta"_qs) failures << name + QStringLiteral(": Enter stored \"%1\"").arg(Grid->Cells(2, 2));
    if (Grid->EditMode()) {
      Key(VK_ESCAPE);
      Pump();
    }
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

// ---------------------------------------------------------------------------
// The same controls without a grid, and the spin and button edits' settings

class ControlKeysWalk : public editortest::EditorFormTest {
 protected:
  void SetUp() override {
    EditorFormTest::SetUp();
    UseUs();
    Next = Make<TEdit>(20, 250, 100, 24, "next");
  }
  // A control made by the program with no owner, on the form.
  template <class T>
  std::unique_ptr<T> Own() {
    auto c = std::make_unique<T>(nullptr);
    c->SetParent(Form.get());
    c->SetBounds(20, 20, 200, 24);
    Pump();
    c->SetFocus();
    Pump();
    return c;
  }
  void Keys(std::initializer_list<std::pair<Word, TShiftState>> List) {
    for (const auto& k : List) {
      Key(k.first, k.second);
      Pump();
    }
  }
  TEdit* Next = nullptr;
};

// Each control of the grid's editors, made without a grid: a person types a
// value, presses the keys the grid would take and pastes; the control holds
// what was typed and pasted, as a plain control of its kind does.
TEST_F(ControlKeysWalk, GridEditorsWithoutAGridAreControlsOfTheirKind) {
  const std::vector<std::pair<Word, TShiftState>> moves = {
      {VK_RETURN, {}}, {VK_ESCAPE, {}}, {VK_HOME, {}}, {VK_END, {}},    {VK_LEFT, {}},
      {VK_RIGHT, {}},  {VK_UP, {}},     {VK_DOWN, {}}, {VK_PRIOR, {}}, {VK_NEXT, {}},
  };
  QStringList failures;
  for (const auto& move : moves) {
    const QString key = QStringLiteral("key %1").arg(move.first);
    {
      auto spin = Own<TGridSpin>();
      spin->SetMinValue(-1000);
      spin->SetMaxValue(1000);
      spin->SelectAll();
      Typed(u"42"_qs);
      if (spin->Value() != 42) failures << QStringLiteral("spin: typed 42 holds %1").arg(spin->Value());
      const int before = spin->Value();
      Keys({move});
      const int after = spin->Value();
      const int step = move.first == VK_UP || move.first == VK_PRIOR ? 1 : move.first == VK_DOWN || move.first == VK_NEXT ? -1 : 0;
      if (after != before + step)
        failures << QStringLiteral("spin, %1: holds %2, want %3").arg(key).arg(after).arg(before + step);
    }
    for (const bool unit : {false, true}) {
      std::unique_ptr<TKsgEditBtn> edit;
      if (unit) edit = Own<TGridUnitEditBtn>();
      else edit = Own<TGridEditBtn>();
      Typed(u"ab"_qs);
      Clipboard()->SetAsText(u"12"_qs);
      Keys({{'V', {ssCtrl}}});
      Keys({move});
      Typed(u"c"_qs);
      // "c" where the key left the caret: at the end, or one back (Left),
      // or at the start (Home).
      const QString text = edit->Text();
      const QString want = move.first == VK_LEFT ? u"ab1c2"_qs : move.first == VK_HOME ? u"cab12"_qs : u"ab12c"_qs;
      if (text != want)
        failures << QStringLiteral("%1, typed ab, pasted 12, %2, typed c: holds \"%3\"")
                        .arg(unit ? u"unit edit"_qs : u"button edit"_qs, key, text) +
                        QStringLiteral(", want \"%1\"").arg(want);
    }
    {
      auto combo = Own<TGridCombo>();
      combo->Items()->SetCommaText(QStringLiteral("alpha,beta,gamma"));
      combo->SetItemIndex(0);
      combo->SelectAll();
      Typed(u"beta"_qs);
      if (combo->Text() != u"beta"_qs) failures << QStringLiteral("combo: typed beta holds \"%1\"").arg(combo->Text());
      Keys({move});
      if (combo->DroppedDown()) Keys({{VK_ESCAPE, {}}});
    }
    {
      auto date = Own<TGridDatePicker>();
      date->SetDate(EncodeDate(2024, 3, 4));
      Pump();
      date->SetFocus();
      Pump();
      Typed(u"5/6/2023"_qs);
      if (DateToStr(date->Date()) != u"5/6/2023"_qs)
        failures << QStringLiteral("date picker: typed 5/6/2023 holds %1").arg(DateToStr(date->Date()));
      Keys({move});
      if (date->DroppedDown()) Keys({{VK_ESCAPE, {}}});
    }
    {
      auto both = Own<TGridDateTimePicker>();
      both->SetKind(KitDateTimePicker::dkDateTime);
      both->SetFormat(QStringLiteral("M/d/yyyy"));
      both->SetDateTime(EncodeDate(2024, 3, 4) + EncodeTime(10, 30, 0, 0));
      Pump();
      both->SetFocus();
      Pump();
      Typed(u"5/6/2023"_qs);
      if (DateToStr(both->DateTime()) != u"5/6/2023"_qs)
        failures << QStringLiteral("date and time picker: typed 5/6/2023 holds %1").arg(DateToStr(both->DateTime()));
      Keys({move});
      if (both->DroppedDown()) Keys({{VK_ESCAPE, {}}});
    }
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

// The grid's combo made without a grid, whose program picks an item as a
// character is typed ("+" the next item, "-" none): it shows the item, with
// no grid to tell of it.
TEST_F(ControlKeysWalk, GridComboWithoutAGridShowsTheItemItsKeyPressPicks) {
  QStringList failures;
  for (const QString& start : {QString(), u"zeta"_qs, u"alpha"_qs}) {
    auto combo = Own<TGridCombo>();
    combo->Items()->SetCommaText(QStringLiteral("alpha,beta,gamma"));
    combo->SetText(start);
    combo->SelectAll();
    TGridCombo* c = combo.get();
    combo->OnKeyPress = [c](TObject*, QChar& Key) {
      if (Key == u'+') c->SetItemIndex((c->ItemIndex() + 1) % c->Items()->Count());
      else if (Key == u'-') c->SetItemIndex(-1);
      else return;
      Key = QChar();
    };
    const int first = (std::max(combo->ItemIndex(), -1) + 1) % 3;
    for (const auto& [typed, index, text] : {std::tuple{u"+"_qs, first, combo->Items()->Strings(first)},
                                             std::tuple{u"-"_qs, -1, QString()}, std::tuple{u"+"_qs, 0, u"alpha"_qs}}) {
      Typed(typed);
      if (combo->ItemIndex() != index || combo->Text() != text)
        failures << QStringLiteral("on \"%1\", typed %2: item %3 \"%4\", want %5 \"%6\"")
                        .arg(start, typed)
                        .arg(combo->ItemIndex())
                        .arg(combo->Text())
                        .arg(index)
                        .arg(text);
    }
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

// The spin edit's and the button edit's own settings, generated over the
// editor switched off or read-only and the ways a person changes the text:
// typing, Delete, Ctrl+V, Ctrl+X and Shift+Delete. Only typing into an
// editor that is on changes it (a read-only one takes no key either); a cut
// that changes nothing leaves the clipboard as it was. (Delete is a key,
// not a character: the button edit switched off leaves it to the edit.)
TEST_F(ControlKeysWalk, SwitchedOffOrReadOnlyEditsKeepTheirText) {
  struct TWay {
    const char* Name;
    std::function<void()> Do;
  };
  const TWay ways[] = {
      {"typed", [] { Typed(u"9"_qs); }},
      {"Delete", [] { Key(VK_DELETE); }},
      {"Ctrl+V", [] { Key('V', TShiftState{ssCtrl}); }},
      {"Ctrl+X", [] { Key('X', TShiftState{ssCtrl}); }},
      {"Shift+Delete", [] { Key(VK_DELETE, TShiftState{ssShift}); }},
  };
  QStringList failures;
  for (const bool spin : {true, false}) {
    for (const bool readOnly : {false, true}) {
      for (const TWay& w : ways) {
        if (!spin && !readOnly && QLatin1String(w.Name) == QLatin1String("Delete")) continue;
        KsgSpin::TKsgSpinEdit* s = nullptr;
        TKsgEditBtn* b = nullptr;
        TCustomEdit* edit = nullptr;
        if (spin) edit = s = Make<KsgSpin::TKsgSpinEdit>(20, 20, 140, 24, "spin");
        else edit = b = Make<TKsgEditBtn>(20, 20, 140, 24, "button");
        edit->SetText(u"123"_qs);
        if (readOnly) edit->SetReadOnly(true);
        else if (s) s->SetEditorEnabled(false);
        else b->SetEditorEnabled(false);
        edit->SetFocus();
        Pump();
        edit->SelectAll();
        Clipboard()->SetAsText(u"55"_qs);
        w.Do();
        Pump();
        if (edit->Text() != u"123"_qs || Clipboard()->AsText() != u"55"_qs)
          failures << QStringLiteral("%1 %2, %3: holds \"%4\", the clipboard \"%5\"")
                          .arg(spin ? u"spin"_qs : u"button edit"_qs, readOnly ? u"read-only"_qs : u"switched off"_qs,
                               QLatin1String(w.Name), edit->Text(), Clipboard()->AsText());
        delete edit;
        Pump();
      }
    }
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

// Page Up and Down step a spin by its page (a float spin by
// IncrementFloatPage, the others by their step); Enter with ReturnIsTab
// moves on as Tab does; the keypad's decimal point types the locale's
// decimal separator with ExcelStyleDecimalSeparator (the main keyboard's
// point stays a point, here the thousands separator a float refuses).
TEST_F(ControlKeysWalk, SpinKeysAndSettings) {
  QStringList failures;
  struct TPage {
    KsgSpin::TKsgSpinType Type;
    Word Vk;
    double Want;
  };
  const TPage pages[] = {
      {KsgSpin::sptNormal, VK_PRIOR, 6}, {KsgSpin::sptNormal, VK_NEXT, 4},
      {KsgSpin::sptFloat, VK_PRIOR, 15}, {KsgSpin::sptFloat, VK_NEXT, -5},
  };
  for (const TPage& p : pages) {
    auto* spin = Make<KsgSpin::TKsgSpinEdit>(20, 20, 140, 24, "spin");
    spin->SetMinValue(-100);
    spin->SetMaxValue(100);
    spin->SetMinFloatValue(-100);
    spin->SetMaxFloatValue(100);
    spin->SetIncrementFloatPage(10);
    spin->SetSpinType(p.Type);
    spin->SetText(u"5"_qs);
    spin->SetFocus();
    Pump();
    Key(p.Vk);
    Pump();
    const double held = p.Type == KsgSpin::sptNormal ? spin->Value() : spin->FloatValue();
    if (std::fabs(held - p.Want) > 1e-9)
      failures << QStringLiteral("%1 spin, key %2: holds %3, want %4")
                      .arg(p.Type == KsgSpin::sptNormal ? u"integer"_qs : u"float"_qs)
                      .arg(p.Vk)
                      .arg(held)
                      .arg(p.Want);
    delete spin;
    Pump();
  }
  for (const bool returnIsTab : {false, true}) {
    auto* spin = Make<KsgSpin::TKsgSpinEdit>(20, 20, 140, 24, "spin");
    spin->SetReturnIsTab(returnIsTab);
    spin->SetTabOrder(0);
    spin->SetFocus();
    Pump();
    Key(VK_RETURN);
    Pump();
    if (spin->Focused() == returnIsTab)
      failures << QStringLiteral("Enter, ReturnIsTab %1: the focus %2 the spin")
                      .arg(returnIsTab)
                      .arg(spin->Focused() ? u"stays in"_qs : u"left"_qs);
    delete spin;
    Pump();
  }
  FormatSettings.DecimalSeparator = u',';
  FormatSettings.ThousandSeparator = u'.';
  for (const bool excel : {false, true}) {
    for (const bool keypad : {false, true}) {
      auto* spin = Make<KsgSpin::TKsgSpinEdit>(20, 20, 140, 24, "spin");
      spin->SetSpinType(KsgSpin::sptFloat);
      spin->SetExcelStyleDecimalSeparator(excel);
      spin->SetText(QString());
      spin->SetFocus();
      Pump();
      Typed(u"1"_qs);
      if (keypad) KeypadKey(VK_DECIMAL);
      else Type(u"."_qs);
      Pump();
      Typed(u"5"_qs);
      const QString want = excel && keypad ? u"1,5"_qs : u"15"_qs;
      if (spin->Text() != want)
        failures << QStringLiteral("float spin, Excel style %1, the %2 point: typed 1.5 shows \"%3\", want \"%4\"")
                        .arg(excel)
                        .arg(keypad ? u"keypad's"_qs : u"main"_qs, spin->Text(), want);
      delete spin;
      Pump();
    }
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

// F4 clicks the button edit's button, with Shift as well; with Ctrl or Alt
// it is some other command's key and clicks nothing.
TEST_F(ControlKeysWalk, F4ClicksTheButtonWithoutCtrlOrAlt) {
  const std::pair<const char*, TShiftState> shifts[] = {
      {"F4", {}}, {"Shift+F4", {ssShift}}, {"Ctrl+F4", {ssCtrl}}, {"Ctrl+Alt+F4", {ssCtrl, ssAlt}}, {"Alt+F4", {ssAlt}}};
  QStringList failures;
  for (const auto& s : shifts) {
    auto* edit = Make<TKsgEditBtn>(20, 20, 140, 24, "button");
    int clicks = 0;
    edit->OnClickBtn = [&clicks](TObject*) { ++clicks; };
    edit->SetFocus();
    Pump();
    Key(VK_F4, s.second);
    Pump();
    const int want = s.second.Contains(ssCtrl) || s.second.Contains(ssAlt) ? 0 : 1;
    // (Alt+F4 closes the window, last.)
    const bool closes = s.second == TShiftState{ssAlt};
    if (clicks != want || Form->Visible() == closes)
      failures << QStringLiteral("%1: %2 clicks%3").arg(QLatin1String(s.first)).arg(clicks).arg(
          Form->Visible() ? QString() : u", the form closed"_qs);
    delete edit;
    Pump();
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

// The combined picker's and the picker moving on by itself's keys: a time
// stepped by Up and Down in a time picker with limits is held within them
// (OnChange told);
// Ctrl+Delete empties a picker with a null date format, and nothing
// else; digits typed on the keypad move on as the main keyboard's do, and
// a shifted digit types no digit.
TEST_F(ControlKeysWalk, PickerTimeLimitsNullDateAndKeypadDigits) {
  using namespace KitDateTimePicker;
  QStringList failures;
  // The hour stepped by Up and Down (each step a change, clamped at once).
  struct TLimit {
    int Hour, Minute;
    int Steps;  // + Up, - Down
    bool Limits;
    const char* Want;
  };
  const TLimit limits[] = {
      {12, 0, 1, true, "13:00:00"}, {17, 30, 2, true, "18:00:00"}, {8, 30, -1, true, "08:00:00"},
      {17, 30, 2, false, "19:30:00"}};
  for (const TLimit& l : limits) {
    auto* picker = Make<TKitDateTimePicker>(20, 20, 200, 24, "kit");
    picker->SetKind(dkTime);
    picker->SetFormat(QStringLiteral("HH:mm:ss"));
    picker->SetTimeFormat(QStringLiteral("HH:mm:ss"));
    if (l.Limits) {
      picker->SetMinTime(EncodeTime(8, 0, 0, 0));
      picker->SetMaxTime(EncodeTime(18, 0, 0, 0));
    }
    picker->SetDateTime(EncodeDate(2024, 3, 4) + EncodeTime(Word(l.Hour), Word(l.Minute), 0, 0));
    int changes = 0;
    picker->OnChange = [&changes](TObject*) { ++changes; };
    picker->SetFocus();
    Pump();
    for (int i = 0; i < std::abs(l.Steps); ++i) {
      Key(l.Steps > 0 ? VK_UP : VK_DOWN);
      Pump();
    }
    Next->SetFocus();
    Pump();
    const QString held = FormatDateTime(QStringLiteral("hh:nn:ss"), picker->Time());
    if (held != QLatin1String(l.Want) || changes == 0)
      failures << QStringLiteral("time picker%1: %2:%3, %4 steps, holds %5 (%6 changes told), want %7")
                      .arg(l.Limits ? u" from 8:00 to 18:00"_qs : QString())
                      .arg(l.Hour)
                      .arg(l.Minute)
                      .arg(l.Steps)
                      .arg(held)
                      .arg(changes)
                      .arg(QLatin1String(l.Want));
    delete picker;
    Pump();
  }
  struct TNull {
    bool Format;
    TShiftState Shift;
    bool Emptied;
  };
  const TNull nulls[] = {{true, {ssCtrl}, true}, {true, {}, false}, {false, {ssCtrl}, false}};
  for (const TNull& n : nulls) {
    auto* picker = Make<TKitDateTimePicker>(20, 20, 200, 24, "kit");
    picker->SetKind(dkDate);
    picker->SetFormat(QStringLiteral("M/d/yyyy"));
    if (n.Format) picker->SetNullDateFormat(QStringLiteral("'none'"));
    const TDateTime start = EncodeDate(2024, 3, 4);
    picker->SetDateTime(start);
    picker->SetFocus();
    Pump();
    Key(VK_DELETE, n.Shift);
    Pump();
    const bool emptied = picker->DateTime() == 0;
    if (emptied != n.Emptied || (!emptied && std::trunc(double(picker->DateTime())) != double(start)))
      failures << QStringLiteral("%1Delete, %2a null date format: holds %3")
                      .arg(n.Shift.Contains(ssCtrl) ? u"Ctrl+"_qs : QString(),
                           n.Format ? QString() : u"no "_qs, DateToStr(picker->DateTime()));
    delete picker;
    Pump();
  }
  for (const bool keypad : {false, true}) {
    for (const bool shifted : {false, true}) {
      auto* picker = Make<TCustomDateTimePicker>(20, 20, 200, 24, "autotab");
      picker->SetKind(dtkTime);
      picker->SetFormat(QStringLiteral("HH:mm:ss"));
      picker->SetAutoTab(true);
      picker->SetAutoTabToNext(false);
      picker->SetTime(EncodeTime(10, 30, 0, 0));
      Pump();
      picker->SetFocus();
      Pump();
      if (shifted) {
        Key('2', TShiftState{ssShift});
        Pump();
      }
      for (QChar c : u"114500"_qs) {
        if (keypad) KeypadKey(Word(VK_NUMPAD0 + (c.unicode() - u'0')));
        else Type(QString(c));
        Pump();
      }
      const QString held = FormatDateTime(QStringLiteral("hh:nn:ss"), picker->Time());
      if (held != u"11:45:00"_qs)
        failures << QStringLiteral("the picker moving on by itself, %1%2: typed 114500 holds %3")
                        .arg(shifted ? u"Shift+2 first, "_qs : QString(),
                             keypad ? u"the keypad's digits"_qs : u"the main digits"_qs, held);
      delete picker;
      Pump();
    }
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

}  // namespace editorkeyswalk
