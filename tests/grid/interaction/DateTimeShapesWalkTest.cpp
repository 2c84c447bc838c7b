// Dates and times typed in every shape a locale gives them, from every
// start value, generated: the format settings take each date shape (year-,
// day- and month-first, "/", "." or "-", two- or four-digit years, with or
// without leading zeros) and each time shape (24 hours, with ":" or ".", and
// 12 hours with AM/PM), and the controls start empty, null (no text, the
// spin's "0", a picker's cleared check box, a combined picker's null date,
// an empty cell) or on a value (a morning's and an afternoon's); the target
// is typed one key at a time through the real key path, as the shape shows
// it, and what the control holds afterwards is compared with the target.
// - The spin edit of the date and time types: the value typed, and Up and
//   Down with the caret in each field stepping that field.
// - The date-time pickers: the flat date and time pickers, the one moving
//   on by itself, the combined picker of each kind with and without a date
//   Format and a TimeFormat of its own.
// - The grid's date, time, date-and-time, date spin and time spin editors,
//   and the spin, float spin and unit editors from an empty cell: the value
//   typed after F2 and stored by Enter; the date spin's impossible dates
//   and an emptied date.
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
#include "tests/harness/KeyScript.h"
#include "tests/support/DateTimeShapes.h"

using namespace vcltest;
using namespace datetimeshapes;

namespace shapewalk {

int ExtraRounds() { return qEnvironmentVariableIntValue("KIT_TYPED_SEEDS"); }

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
  KeyScript(script);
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
                                 QString::fromLatin1(kSpinWayNames[way]), ReadableKeyScript(script), spin->Text(), DayText(to));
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
                                     QString::fromLatin1(kSpinWayNames[way]), ReadableKeyScript(script), spin->Text(),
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

// ---------------------------------------------------------------------------
// The date-time pickers

enum TShapePickerKind {
  shFlatDate,
  shFlatTime,
  shAutoTabTime,
  shKitDate,
  shKitTime,
  shKitDateTime,
  shAutoTabDateTime,
  shPickerCount
};
const char* const kShapePickerNames[] = {"flat date",
                                    "flat time",
                                    "time moving on by itself",
                                    "combined, date",
                                    "combined, time",
                                    "combined, date and time",
                                    "combined, moving on by itself"};

bool PickerHasDate(int Kind) { return Kind != shFlatTime && Kind != shKitTime && Kind != shAutoTabTime; }
bool PickerHasTime(int Kind) { return Kind != shFlatDate && Kind != shKitDate; }
bool PickerIsCombined(int Kind) { return Kind >= shKitDate; }

// The combined picker's own formats: none (the locale's), a date Format, a
// TimeFormat, both.
enum TOwnFormats { ofNone, ofDate, ofTime, ofBoth, ofCount };
const char* const kOwnFormatNames[] = {"the locale's formats", "a date Format", "a TimeFormat",
                                       "a date Format and a TimeFormat"};

class PickerShapeWalk : public SpinShapeWalk {};

TEST_F(PickerShapeWalk, TheDateAndTimeTypedInEveryShapeAreHeld) {
  QStringList failures;
  int cases = 0;
  const std::vector<TDateShape> dates = DateShapes();
  for (int round = 0; round <= ExtraRounds(); ++round) {
    QRandomGenerator random(7320u + quint32(round));
    for (int kind = 0; kind < shPickerCount; ++kind) {
      const int ownFormats = PickerIsCombined(kind) ? ofCount : 1;
      for (size_t n = 0; n < dates.size(); ++n) {
        // The time kinds go round the time shapes with the date shapes.
        const TTimeShape& timeShape = TimeShapeFor(n + size_t(kind));
        Apply(dates[n], timeShape);
        for (int own = 0; own < ownFormats; ++own) {
          // Null: a cleared check box, a combined picker's null date.
          for (bool null : {false, true}) {
            const TDateTime startDay = RandomDay(random, dates[n]), day = RandomDay(random, dates[n]);
            const TDateTime time = RandomTime(random);
            const bool date = PickerHasDate(kind), hasTime = PickerHasTime(kind);
            TDateTimePicker* picker = nullptr;
            KitDateTimePicker::TKitDateTimePicker* kit = nullptr;
            if (kind == shFlatDate || kind == shFlatTime) {
              auto* flat = Make<TKsgDateTimePicker>(20, 20, 220, 24, "flat");
              if (!date) flat->SetKind(dtkTime);
              if (null) flat->SetShowCheckbox(true);
              picker = flat;
            } else if (kind == shAutoTabTime) {
              auto* flat = Make<KitDateTimePicker::TCustomDateTimePicker>(20, 20, 220, 24, "autotab");
              flat->SetKind(dtkTime);
              flat->SetAutoTab(true);
              flat->SetAutoTabToNext(false);
              if (null) flat->SetShowCheckbox(true);
              picker = flat;
            } else {
              kit = Make<KitDateTimePicker::TKitDateTimePicker>(20, 20, 300, 24, "kit");
              if (own == ofDate || own == ofBoth) kit->SetFormat(dates[n].PickerFormat());
              if (own == ofTime || own == ofBoth) kit->SetTimeFormat(timeShape.PickerFormat());
              kit->SetKind(kind == shKitDate   ? KitDateTimePicker::dkDate
                           : kind == shKitTime ? KitDateTimePicker::dkTime
                                               : KitDateTimePicker::dkDateTime);
              if (kind == shAutoTabDateTime) {
                kit->SetAutoTab(true);
                kit->SetAutoTabToNext(false);
              }
              if (null) kit->SetNullDateFormat(QStringLiteral("'no date'"));
              picker = kit;
            }
            const TDateTime start = startDay + EncodeTime(Word(random.bounded(24)), Word(random.bounded(60)), 0, 0);
            if (kit) kit->SetDateTime(null ? 0 : start);
            else picker->SetDateTime(start);
            if (null && !kit) picker->SetChecked(false);
            Pump();
            const QString shownBefore = picker->DisplayText();
            picker->SetFocus();
            Pump();
            const QString dayText = DayText(day), timeText = TimeText(time);
            QString typed;
            if (date) {
              typed = dayText;
              KeyScript(dayText);
            }
            if (hasTime) {
              TDateTimePicker* timePart = kit ? kit->TimePicker() : nullptr;
              if (timePart && date && !timePart->Focused()) {
                // From the date part to the time part (the year typed out
                // may have moved there).
                KeyScript(QStringLiteral("\t"));
                typed += QStringLiteral("\t");
              }
              typed += timeText;
              KeyScript(timeText);
            }
            Next->SetFocus();
            Pump();
            const TDateTime held = kit ? kit->DateTime() : picker->DateTime();
            const TDateTime heldTime = kit ? kit->Time() : TimeOf(held);
            const bool checked = picker->Checked();
            ++cases;
            const bool right = checked && (!date || DayOf(held) == day) && (!hasTime || SameSecond(heldTime, time));
            if (!right)
              failures << QStringLiteral("%1 %2%3%4, from %5: %6 holds %7 %8%9; want %10 %11")
                              .arg(Shapes(dates[n], timeShape), QString::fromLatin1(kShapePickerNames[kind]),
                                   PickerIsCombined(kind) ? u", "_qs + QString::fromLatin1(kOwnFormatNames[own])
                                                          : QString(),
                                   null ? u", null"_qs : QString(), shownBefore, ReadableKeyScript(typed), DayText(held),
                                   TimeText(heldTime), checked ? QString() : u" (unchecked)"_qs,
                                   date ? dayText : u"-"_qs, hasTime ? timeText : u"-"_qs);
            delete picker;
            Pump();
          }
        }
      }
    }
  }
  EXPECT_GT(cases, 0);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " typed dates and times not held:\n"
                                  << Str(failures.mid(0, 40).join(u'\n'));
}

// The combined picker of the time kind shows the time, whatever date
// Format it was given, in every time shape; the date kinds show the date.
TEST_F(PickerShapeWalk, TheCombinedPickerShowsWhatItsKindHoldsInEveryShape) {
  QStringList failures;
  int cases = 0;
  const std::vector<TDateShape> dates = DateShapes();
  QRandomGenerator random(7340u);
  for (size_t n = 0; n < dates.size(); ++n) {
    const TTimeShape& timeShape = TimeShapeFor(n);
    Apply(dates[n], timeShape);
    for (int own = 0; own < ofCount; ++own) {
      for (auto kind : {KitDateTimePicker::dkDate, KitDateTimePicker::dkTime, KitDateTimePicker::dkDateTime}) {
        // The formats set before and after the kind.
        for (bool formatsFirst : {true, false}) {
          auto* kit = Make<KitDateTimePicker::TKitDateTimePicker>(20, 20, 300, 24, "kit");
          auto formats = [&] {
            if (own == ofDate || own == ofBoth) kit->SetFormat(dates[n].PickerFormat());
            if (own == ofTime || own == ofBoth) kit->SetTimeFormat(timeShape.PickerFormat());
          };
          if (formatsFirst) formats();
          kit->SetKind(kind);
          if (!formatsFirst) formats();
          const TDateTime value = RandomDay(random, dates[n]) + RandomTime(random);
          kit->SetDateTime(value);
          Pump();
          // What the kind shows: the date in the shape (the Format is the
          // shape's), the time in the shape (the TimeFormat, or the
          // locale's long time).
          const QString want = kind == KitDateTimePicker::dkTime ? TimeText(value) : DayText(value);
          ++cases;
          if (kit->DisplayText() != want)
            failures << QStringLiteral("%1 %2, %3 set %4 the kind: shows \"%5\"; want \"%6\"")
                            .arg(Shapes(dates[n], timeShape),
                                 kind == KitDateTimePicker::dkTime   ? u"time kind"_qs
                                 : kind == KitDateTimePicker::dkDate ? u"date kind"_qs
                                                                     : u"date and time kind"_qs,
                                 QString::fromLatin1(kOwnFormatNames[own]), formatsFirst ? u"before"_qs : u"after"_qs,
                                 kit->DisplayText(), want);
          delete kit;
          Pump();
        }
      }
    }
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " pickers showing another part:\n"
                                  << Str(failures.mid(0, 40).join(u'\n'));
}

// ---------------------------------------------------------------------------
// The grid's editors

class GridShapeWalk : public gridedittest::GridEditorFixture {
 protected:
  GridShapeWalk() : GridEditorFixture({760, 740, 200}) {}
  void SetUp() override {
    Saved = FormatSettings;
    GridEditorFixture::SetUp();
  }
  void TearDown() override {
    GridEditorFixture::TearDown();
    FormatSettings = Saved;
  }
  TFormatSettings Saved;
  TSeamRecorder Seams;
};

struct TGridShapeKind {
  const char* Name;
  TEditorType Kind;
};
const TGridShapeKind kGridShapeKinds[] = {
    {"date", edDateEdit},           {"time", edTimeEdit},           {"date and time", edDateTimeEdit},
    {"date spin", edDateSpinEdit},  {"time spin", edTimeSpinEdit},  {"spin", edSpinEdit},
    {"float spin", edFloatSpinEdit}, {"unit edit", edUnitEditBtn},
};

// The start values of a cell: empty, a morning's, an afternoon's (the
// number kinds: a number).
enum TCellStart { csEmpty, csMorning, csAfternoon, csCellStartCount };
const char* const kCellStartNames[] = {"an empty cell", "a morning", "an afternoon"};

// What a cell starts as and what is typed into it, with what it stores.
struct TGridCase {
  QString Start;
  QString Keys;  // after F2, before Enter
  QString Want;  // what the cell stores
  // The text typed is no value of the kind (an impossible date, a date
  // spin emptied): refused, the cell keeps its start text.
  bool Refused = false;
};

// A value of the kind at a time of the day, for a start or a target.
QString KindValue(TEditorType Kind, TDateTime Day, TDateTime Time, QRandomGenerator& R) {
  switch (Kind) {
    case edDateEdit:
    case edDateSpinEdit: return DayText(Day);
    case edTimeEdit:
    case edTimeSpinEdit: return TimeText(Time);
    case edDateTimeEdit: return DayText(Day) + u' ' + FormatDateTime(FormatSettings.ShortTimeFormat, Time);
    case edSpinEdit: return QString::number(R.bounded(100));
    case edFloatSpinEdit: return QString::number(R.bounded(100)) + u'.' + QString::number(1 + R.bounded(9));
    case edUnitEditBtn: return QString::number(R.bounded(1000)) + QStringLiteral("mm");
    default: return QString();
  }
}

TEST_F(GridShapeWalk, EditorsStoreWhatIsTypedInEveryShapeFromEveryStart) {
  QStringList failures;
  int cases = 0;
  const std::vector<TDateShape> dates = DateShapes();
  for (int round = 0; round <= ExtraRounds(); ++round) {
    QRandomGenerator random(7121u + 1000u + quint32(round));
    for (const TGridShapeKind& k : kGridShapeKinds) {
      Restart(k.Kind, QString());
      if (k.Kind == edUnitEditBtn) Grid->BtnUnitEdit()->Units()->SetCommaText(QStringLiteral("mm,cm"));
      const bool isDate = k.Kind == edDateEdit || k.Kind == edDateSpinEdit || k.Kind == edDateTimeEdit;
      const bool isTime = k.Kind == edTimeEdit || k.Kind == edTimeSpinEdit || k.Kind == edDateTimeEdit;
      // The number kinds: only the start axis (one shape).
      const size_t shapes = isDate || isTime ? dates.size() : 1;
      for (size_t n = 0; n < shapes; ++n) {
        const TTimeShape& timeShape = TimeShapeFor(n * 5 + size_t(k.Kind));
        Apply(dates[n], timeShape);
        for (int start = 0; start < csCellStartCount; ++start) {
          const int row = 1 + (int(n) + start) % 5;
          const TDateTime startDay = RandomDay(random, dates[n]), day = RandomDay(random, dates[n]);
          // Mornings and afternoons, as the start and as the target.
          const TDateTime startTime =
              EncodeTime(Word(start == csAfternoon ? 12 + random.bounded(12) : random.bounded(12)),
                         Word(random.bounded(60)), Word(random.bounded(60)), 0);
          const TDateTime time = EncodeTime(Word(random.bounded(24)), Word(random.bounded(60)),
                                            Word(k.Kind == edDateTimeEdit ? 0 : random.bounded(60)), 0);
          TGridCase c;
          c.Start = start == csEmpty ? QString() : KindValue(k.Kind, startDay, startTime, random);
          const QString target = KindValue(k.Kind, day, time, random);
          c.Want = target;
          switch (k.Kind) {
            case edDateEdit:
            case edTimeEdit: c.Keys = target; break;
            case edDateTimeEdit:
              // The date, then the time part (Tab when the date typed out
              // did not move there) as it shows it, the locale's long time;
              // the cell keeps the short time.
              c.Keys = DayText(day) + QChar(0x1f) + TimeText(time);
              break;
            case edUnitEditBtn: {
              // (An empty cell has no unit: the number alone.)
              c.Keys = QChar(0x1e) + target.chopped(2);
              if (start == csEmpty) c.Want = target.chopped(2);
              break;
            }
            default:
              // The spins: their text cleared from its end (Home and End
              // are the spins' limits in the grid), the target typed.
              c.Keys = QChar(0x1e) + target;
              break;
          }
          // The date spin's family of texts that are no date: an impossible
          // day typed whole, the date emptied (an empty cell emptied stays
          // empty: no value is lost, nothing is refused).
          if (k.Kind == edDateSpinEdit && (n + size_t(start)) % 3 != 0) {
            c.Refused = (n + size_t(start)) % 3 == 1 || start != csEmpty;
            if ((n + size_t(start)) % 3 == 1) {
              // The day after the month's last (31 February, 31 April ...).
              Word y = 0, m = 0, d = 0;
              DecodeDate(day, y, m, d);
              if (m == 1 || m == 3 || m == 5 || m == 7 || m == 8 || m == 10 || m == 12) m = 2;
              const int last = QDate(y, m, 1).daysInMonth();
              QString out;
              for (TDateField f : dates[n].Fields()) {
                if (!out.isEmpty()) out += dates[n].Separator;
                if (f == dfDay) out += QString::number(last + 1);
                else if (f == dfMonth) out += dates[n].LeadingZeros ? TwoDigitText(m) : QString::number(m);
                else out += dates[n].FourDigitYear ? QString::number(y) : TwoDigitText(y % 100);
              }
              c.Keys = QChar(0x1e) + out;
            } else {
              c.Keys = QChar(0x1e);
            }
            c.Want = c.Start;
          }
          Grid->SetCells(1, row, c.Start);
          Grid->SetRow(row);
          Pump();
          Key(VK_F2);
          Pump();
          QString script;
          for (QChar ch : c.Keys) {
            if (ch == QChar(0x1e)) {
              // End, then Backspace until the editor shows nothing (an
              // empty date spin shows today's date).
              auto* edit = dynamic_cast<TCustomEdit*>(Screen->ActiveControl());
              Key(VK_END);
              Pump();
              script += QStringLiteral("<End>");
              for (int i = 0; edit && i < 40 && !edit->Text().isEmpty(); ++i) {
                Key(VK_BACK);
                Pump();
                script += QStringLiteral("<Back>");
              }
              continue;
            }
            if (ch == QChar(0x1f)) {
              auto* picker = Grid->DateAndTimePicker();
              if (!(picker->TimePicker() && picker->TimePicker()->Focused())) {
                Key(VK_TAB);
                Pump();
                script += QStringLiteral("<Tab>");
              }
              continue;
            }
            KeyScript(QString(ch));
            script += ReadableKeyScript(QString(ch));
          }
          Key(VK_RETURN);
          Pump();
          const QString afterEnter = Grid->Cells(1, row);
          const bool stillEditing = Grid->EditMode();
          ++cases;
          QStringList wrong;
          // (The float spin stores its own spelling of the number.)
          const bool sameNumber = k.Kind == edFloatSpinEdit && !afterEnter.isEmpty() &&
                                  std::fabs(afterEnter.toDouble() - c.Want.toDouble()) < 1e-9;
          if (afterEnter != c.Want && !sameNumber) wrong << QStringLiteral("stores \"%1\"").arg(afterEnter);
          // A refused text keeps the person in the cell, the cell's value
          // shown again; a value taken ends the edit.
          if (c.Refused != stillEditing)
            wrong << (stillEditing ? u"the editor stays open"_qs : u"the editor closed"_qs);
          if (c.Refused && stillEditing && Grid->SpinEdit()->Text() != c.Start && !c.Start.isEmpty())
            wrong << QStringLiteral("the editor shows \"%1\"").arg(Grid->SpinEdit()->Text());
          if (!wrong.isEmpty())
            failures << QStringLiteral("%1 %2, %3 \"%4\": F2, %5, Enter %6; want \"%7\"%8")
                            .arg(Shapes(dates[n], timeShape), QString::fromLatin1(k.Name),
                                 QString::fromLatin1(kCellStartNames[start]), c.Start, script, wrong.join(u", "_qs),
                                 c.Want, c.Refused ? u", the edit refused"_qs : QString());
          if (Grid->EditMode()) {
            Key(VK_ESCAPE);
            Pump();
          }
          const QString afterEscape = Grid->Cells(1, row);
          const bool escapeSameNumber = k.Kind == edFloatSpinEdit && !afterEscape.isEmpty() &&
                                        std::fabs(afterEscape.toDouble() - c.Want.toDouble()) < 1e-9;
          if (afterEscape != c.Want && !escapeSameNumber && wrong.isEmpty())
            failures << QStringLiteral("%1 %2, %3: Escape after a refusal leaves \"%4\"")
                            .arg(Shapes(dates[n], timeShape), QString::fromLatin1(k.Name),
                                 QString::fromLatin1(kCellStartNames[start]), Grid->Cells(1, row));
        }
      }
    }
  }
  EXPECT_GT(cases, 0);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " typed values not stored:\n"
                                  << Str(failures.mid(0, 40).join(u'\n'));
}

}  // namespace shapewalk
