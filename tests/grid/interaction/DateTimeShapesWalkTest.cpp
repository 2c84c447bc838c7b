// Dates and times typed in every shape a locale gives them, from every
// start value, generated: the format settings take each date shape (year-,
// day- and month-first, "/", "." or "-", two- or four-digit years, with or
// without leading zeros) and each time shape (24 hours, with ":" or ".", and
// 12 hours with AM/PM), and the controls start empty, null (no text, the
// spin's "0") or on a value (a morning's and an afternoon's); the target
// is typed one key at a time through the real key path, as the shape shows
// it, and what the control holds afterwards is compared with the target.
// - The spin edit of the date and time types: the value typed, and Up and
//   Down with the caret in each field stepping that field.
// Bounded for CI (every shape, a few values each); KIT_TYPED_SEEDS adds
// rounds with further seeds.

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QStringList>
#include <cmath>

#include "grid/interaction/KitDateTimePicker.h"
#include "grid/interaction/KitGridCellEditors.h"
#include "grid/interaction/KsgDateTimePicker.h"
#include "grid/interaction/KsgSpin.h"
#include "grid/model/KitGrid.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/ComCtrlsDateTime.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/grid/interaction/EditorTestSupport.h"
#include "tests/harness/GridEditorFixture.h"
#include "tests/harness/Harness.h"
#include "tests/support/DateTimeShapes.h"

using namespace vcltest;
using namespace datetimeshapes;

namespace shapewalk {

int ExtraRounds() { return qEnvironmentVariableIntValue("KIT_TYPED_SEEDS"); }

// Keys of a typing script: characters are typed; \b Backspace, \x7f
// Delete, \x01 Home, \x02 End, \x05 Shift+End, \t Tab.
void Script(const QString& Keys) {
  for (QChar c : Keys) {
    switch (c.unicode()) {
      case 8: Key(VK_BACK); break;
      case 0x7f: Key(VK_DELETE); break;
      case 1: Key(VK_HOME); break;
      case 2: Key(VK_END); break;
      case 5: Key(VK_END, TShiftState{ssShift}); break;
      case 9: Key(VK_TAB); break;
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
  out.replace(QChar(5), QStringLiteral("<Shift+End>"));
  out.replace(QChar(9), QStringLiteral("<Tab>"));
  return out;
}

QString Shapes(const TDateShape& D, const TTimeShape& T) {
  return QStringLiteral("[%1 | %2]").arg(D.Name(), T.Name());
}

// The time shape that goes with the n-th date shape (each time shape meets
// every date order and separator as the date shapes go round).
const TTimeShape& TimeShapeFor(size_t N) {
  static const std::vector<TTimeShape> shapes = TimeShapes();
  return shapes[N % shapes.size()];
}

// A day and a time as the locale spells them.
QString DayText(TDateTime Day) { return DateToStr(Day); }
QString TimeText(TDateTime Time) { return TimeToStr(Time); }

bool SameSecond(TDateTime A, TDateTime B) { return std::fabs(double(A - B)) < 0.5 / 86400.0; }
TDateTime DayOf(TDateTime V) { return std::trunc(V); }
TDateTime TimeOf(TDateTime V) { return std::fabs(V - std::trunc(V)); }

std::string Str(const QString& S) { return S.toStdString(); }

QString TwoDigitText(int V) { return QStringLiteral("%1").arg(V, 2, 10, QLatin1Char('0')); }

// ---------------------------------------------------------------------------
// The spin edit

class SpinShapeWalk : public editortest::EditorFormTest {
 protected:
  void SetUp() override {
    EditorFormTest::SetUp();
    Next = Make<TEdit>(20, 250, 100, 24, "next");
  }
  KsgSpin::TKsgSpinEdit* NewSpin(KsgSpin::TKsgSpinType Type, bool Seconds) {
    auto* spin = Make<KsgSpin::TKsgSpinEdit>(20, 20, 160, 24, "spin");
    spin->SetShowSeconds(Seconds);
    spin->SetSpinType(Type);
    return spin;
  }
  TEdit* Next = nullptr;
  TSeamRecorder Seams;
};

// The start values of a spin: empty, its own "0" (the new spin's text),
// a value in the shape.
enum TSpinStart { ssEmpty, ssZero, ssValue, ssStartCount };
const char* const kSpinStartNames[] = {"empty", "\"0\"", "a value"};

// The ways the start text goes: a selection typed over, Backspaces from
// the end, the target pasted over the whole text.
enum TSpinWay { swOverSelection, swBackspaces, swPasted, swWayCount };
const char* const kSpinWayNames[] = {"over a selection", "Backspaces", "pasted"};

QString TypeIntoSpin(KsgSpin::TKsgSpinEdit* Spin, TSpinWay Way, const QString& Target) {
  Spin->SetFocus();
  Pump();
  if (Way == swPasted) {
    Spin->SelectAll();
    Clipboard()->SetAsText(Target);
    SendMessage(Spin->Handle(), WM_PASTE, 0, 0);
    Pump();
    return QStringLiteral("<paste %1 over all>").arg(Target);
  }
  const QString script = Way == swOverSelection ? QStringLiteral("\x01\x05") + Target
                                                : QStringLiteral("\x02") + QString(Spin->Text().size(), u'\b') + Target;
  Script(script);
  return script;
}

TEST_F(SpinShapeWalk, TheDateOrTimeTypedInEveryShapeIsHeld) {
  QStringList failures;
  int cases = 0;
  for (int round = 0; round <= ExtraRounds(); ++round) {
    QRandomGenerator random(7240u + quint32(round));
    // Dates: every date shape.
    const std::vector<TDateShape> dates = DateShapes();
    for (size_t n = 0; n < dates.size(); ++n) {
      Apply(dates[n], TimeShapeFor(n));
      for (int start = 0; start < ssStartCount; ++start) {
        for (int way = 0; way < swWayCount; ++way) {
          KsgSpin::TKsgSpinEdit* spin = NewSpin(KsgSpin::sptDate, true);
          const TDateTime from = RandomDay(random, dates[n]), to = RandomDay(random, dates[n]);
          spin->SetText(start == ssEmpty ? QString() : start == ssZero ? QStringLiteral("0") : DayText(from));
          Pump();
          const QString before = spin->Text();
          const QString script = TypeIntoSpin(spin, TSpinWay(way), DayText(to));
          Next->SetFocus();
          Pump();
          ++cases;
          if (DayOf(spin->DateValue()) != to)
            failures << QStringLiteral("%1 date, from %2 (%3), %4: %5 shows %6; want %7")
                            .arg(Shapes(dates[n], TimeShapeFor(n)), QString::fromLatin1(kSpinStartNames[start]), before,
                                 QString::fromLatin1(kSpinWayNames[way]), Readable(script), spin->Text(), DayText(to));
          delete spin;
          Pump();
        }
      }
    }
    // Times: every time shape, with and without seconds.
    for (const TTimeShape& shape : TimeShapes()) {
      Apply(dates[size_t(random.bounded(int(dates.size())))], shape);
      for (bool seconds : {true, false}) {
        for (int start = 0; start < ssStartCount; ++start) {
          for (int way = 0; way < swWayCount; ++way) {
            for (int k = 0; k < 3; ++k) {
              KsgSpin::TKsgSpinEdit* spin = NewSpin(KsgSpin::sptTime, seconds);
              // An afternoon, a morning, any time (whole minutes without
              // seconds).
              const int hour = k == 0 ? 12 + random.bounded(12) : k == 1 ? random.bounded(12) : random.bounded(24);
              const TDateTime to =
                  EncodeTime(Word(hour), Word(random.bounded(60)), Word(seconds ? random.bounded(60) : 0), 0);
              spin->SetText(start == ssEmpty ? QString()
                            : start == ssZero ? QStringLiteral("0")
                                              : (spin->SetTimeValue(RandomTime(random)), spin->Text()));
              Pump();
              const QString before = spin->Text();
              // The spin shows a time without seconds as h:nn.
              const QString typed = seconds ? TimeText(to) : FormatDateTime(QStringLiteral("h:nn"), to);
              const QString script = TypeIntoSpin(spin, TSpinWay(way), typed);
              Next->SetFocus();
              Pump();
              ++cases;
              if (!SameSecond(spin->TimeValue(), to))
                failures << QStringLiteral("[%1] time%2, from %3 (%4), %5: %6 shows %7, holds %8; want %9")
                                .arg(shape.Name(), seconds ? QString() : u" without seconds"_qs,
                                     QString::fromLatin1(kSpinStartNames[start]), before,
                                     QString::fromLatin1(kSpinWayNames[way]), Readable(script), spin->Text(),
                                     FormatDateTime(QStringLiteral("hh:nn:ss"), spin->TimeValue()),
                                     FormatDateTime(QStringLiteral("hh:nn:ss"), to));
              delete spin;
              Pump();
            }
          }
        }
      }
    }
  }
  EXPECT_GT(cases, 0);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " typed values not held:\n"
                                  << Str(failures.mid(0, 40).join(u'\n'));
}

// Up and Down step the field under the caret: a date's day by a day, its
// month by a month, its year by a year (the month and day kept; 29
// February stays in a year without it); a time's hours, minutes and
// seconds by one of theirs, round midnight.
TDateTime SteppedDate(TDateTime Day, TDateField Field, int Sign) {
  switch (Field) {
    case dfDay: return Day + Sign;
    case dfMonth: return IncMonth(Day, Sign);
    case dfYear: {
      Word y = 0, m = 0, d = 0;
      DecodeDate(Day, y, m, d);
      TDateTime out = 0;
      return TryEncodeDate(y + Sign, m, d, out) ? out : Day;
    }
  }
  return Day;
}

TEST_F(SpinShapeWalk, UpAndDownStepTheFieldUnderTheCaretInEveryShape) {
  QStringList failures;
  int cases = 0;
  const char* const fieldNames[] = {"day", "month", "year"};
  for (int round = 0; round <= ExtraRounds(); ++round) {
    QRandomGenerator random(7241u + quint32(round));
    const std::vector<TDateShape> dates = DateShapes();
    for (size_t n = 0; n < dates.size(); ++n) {
      Apply(dates[n], TimeShapeFor(n));
      const std::vector<TDateField> fields = dates[n].Fields();
      for (int i = 0; i < 3; ++i) {
        for (int sign : {+1, -1}) {
          // The caret at the field's start and at its end.
          for (bool atEnd : {false, true}) {
            KsgSpin::TKsgSpinEdit* spin = NewSpin(KsgSpin::sptDate, true);
            const TDateTime day = RandomDay(random, dates[n]);
            spin->SetDateValue(day);
            spin->SetFocus();
            Pump();
            const QString text = spin->Text();
            const QStringList parts = text.split(dates[n].Separator);
            int caret = 0;
            for (int p = 0; p < i; ++p) caret += int(parts[p].size()) + 1;
            if (atEnd) caret += int(parts[i].size());
            spin->SetSelStart(caret);
            spin->SetSelLength(0);
            Key(sign > 0 ? VK_UP : VK_DOWN);
            Pump();
            const TDateTime want = SteppedDate(day, fields[size_t(i)], sign);
            ++cases;
            if (DayOf(spin->DateValue()) != want)
              failures << QStringLiteral("[%1] %2 with the caret at %3 (the %4): %5 gives %6; want %7")
                              .arg(dates[n].Name(), text)
                              .arg(caret)
                              .arg(QString::fromLatin1(fieldNames[fields[size_t(i)]]),
                                   sign > 0 ? u"Up"_qs : u"Down"_qs, spin->Text(), DayText(want));
            delete spin;
            Pump();
          }
        }
      }
    }
    const char* const timeFieldNames[] = {"hours", "minutes", "seconds"};
    for (const TTimeShape& shape : TimeShapes()) {
      Apply(dates[size_t(random.bounded(int(dates.size())))], shape);
      for (bool seconds : {true, false}) {
        for (int i = 0; i < (seconds ? 3 : 2); ++i) {
          for (int sign : {+1, -1}) {
            KsgSpin::TKsgSpinEdit* spin = NewSpin(KsgSpin::sptTime, seconds);
            // Now and then the step goes round midnight.
            TDateTime time = EncodeTime(Word(random.bounded(24)), Word(random.bounded(60)),
                                        Word(seconds ? random.bounded(60) : 0), 0);
            if (random.bounded(4) == 0)
              time = sign > 0 ? EncodeTime(23, 59, seconds ? 59 : 0, 0) : EncodeTime(0, 0, 0, 0);
            spin->SetTimeValue(time);
            spin->SetFocus();
            Pump();
            const QString text = spin->Text();
            int caret = 0;
            for (int p = 0; p < i; ++p) caret = int(text.indexOf(shape.Separator, caret)) + 1;
            spin->SetSelStart(caret);
            spin->SetSelLength(0);
            Key(sign > 0 ? VK_UP : VK_DOWN);
            Pump();
            const double span = i == 0 ? 1.0 / 24 : i == 1 ? 1.0 / 1440 : 1.0 / 86400;
            const TDateTime want = std::fmod(double(time) + sign * span + 1.0, 1.0);
            ++cases;
            if (!SameSecond(TimeOf(spin->TimeValue()), want))
              failures << QStringLiteral("[%1] time%2 %3 with the caret at %4 (the %5): %6 gives %7; want %8")
                              .arg(shape.Name(), seconds ? QString() : u" without seconds"_qs, text)
                              .arg(caret)
                              .arg(QString::fromLatin1(timeFieldNames[i]), sign > 0 ? u"Up"_qs : u"Down"_qs,
                                   spin->Text(), FormatDateTime(QStringLiteral("hh:nn:ss"), want));
            delete spin;
            Pump();
          }
        }
      }
    }
  }
  EXPECT_GT(cases, 0);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " steps of the wrong field:\n"
                                  << Str(failures.mid(0, 40).join(u'\n'));
}

}  // namespace shapewalk
