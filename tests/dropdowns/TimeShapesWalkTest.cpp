// Times typed into the time picker drop-down and the grid's clock editor,
// generated over the locale's time shapes and the values they start from:
// the time separator (":", "." or "-"), the long time format (24 hours, or 12
// hours with AM/PM designators), with and without seconds, and a start that
// is an emptied text (SetText(""), an empty cell), midnight, a morning's or
// an afternoon's time. Each target is typed one key at a time through the
// real key path, as the picker shows it (two-digit hours of 24), and what
// the control holds (text and Time; the cell after Enter) is compared with
// the target.
// Bounded for CI (every shape and start, a few targets each);
// KIT_TYPED_SEEDS adds rounds with further seeds.

#include <QRandomGenerator>

#include "dropdowns/KitGridDropDownEditors.h"
#include "dropdowns/KitTimePickerDropDown.h"
#include "grid/model/KitGrid.h"
#include "tests/dropdowns/DropDownTestSupport.h"
#include "tests/harness/GridEditorFixture.h"

using namespace vcltest;
using namespace droptest;

namespace timeshapewalk {

int ExtraRounds() { return qEnvironmentVariableIntValue("KIT_TYPED_SEEDS"); }

const TTimeShape kTimeShapes[] = {{u':', false}, {u':', true}, {u'.', false},
                                  {u'.', true},  {u'-', false}, {u'-', true}};

// What the control starts from.
enum TTimeStart { tsEmptied, tsMidnight, tsMorning, tsAfternoon, tsTimeStartCount };
const char* const kTimeStartNames[] = {"an emptied text", "midnight", "a morning", "an afternoon"};

// How the target is typed.
enum TTimeWay { twDigits, twSeparators, twFromTheEnd, twTimeWayCount };
const char* const kTimeWayNames[] = {"Home, the digits", "Home, with separators", "End, the digits"};

struct THms {
  int H, M, S;
};

QString Two(int V) { return QStringLiteral("%1").arg(V, 2, 10, QLatin1Char('0')); }

// The time as the picker shows it: two-digit parts of 24 hours joined by
// the locale's separator.
QString Shown(const THms& T, bool Seconds) {
  const QChar sep = FormatSettings.TimeSeparator;
  return Two(T.H) + sep + Two(T.M) + (Seconds ? sep + Two(T.S) : QString());
}

THms RandomTime(QRandomGenerator& R, TTimeStart Start) {
  const int h = Start == tsMidnight ? 0 : Start == tsAfternoon ? 12 + R.bounded(12) : R.bounded(12);
  if (Start == tsMidnight) return {0, 0, 0};
  return {h, R.bounded(60), R.bounded(60)};
}

// The keys for a way; typed with the harness's key path.
void TypeTime(TTimeWay Way, const THms& T, bool Seconds, QString& Script) {
  const QString digits = Two(T.H) + Two(T.M) + (Seconds ? Two(T.S) : QString());
  switch (Way) {
    case twDigits:
      Key(VK_HOME);
      Script += u"<Home>"_qs + digits;
      for (QChar c : digits) Type(QString(c)), Pump();
      break;
    case twSeparators: {
      Key(VK_HOME);
      const QString text = Shown(T, Seconds);
      Script += u"<Home>"_qs + text;
      for (QChar c : text) Type(QString(c)), Pump();
      break;
    }
    default:
      Key(VK_END);
      Script += u"<End>"_qs + digits;
      for (QChar c : digits) Type(QString(c)), Pump();
      break;
  }
}

class TimeShapeWalk : public DropDownFormTest {
 public:
  void SetUp() override {
    Saved = FormatSettings;
    DropDownFormTest::SetUp();
  }
  void TearDown() override {
    DropDownFormTest::TearDown();
    FormatSettings = Saved;
  }
  TFormatSettings Saved;
};

TEST_F(TimeShapeWalk, TheTimeTypedIntoThePickerInEveryShapeFromEveryStartIsHeld) {
  QStringList failures;
  int cases = 0;
  for (int round = 0; round <= ExtraRounds(); ++round) {
    QRandomGenerator random(9120u + 500u + quint32(round));
    for (const TTimeShape& shape : kTimeShapes) {
      shape.Apply();
      for (bool seconds : {true, false}) {
        // A new control per shape: its mask is made with the separator.
        auto* t = new TKitTimePickerDropDown(Form.get());
        t->SetParent(Form.get());
        t->SetBounds(80, 80, 120, 21);
        t->SetEditorEnabled(true);
        t->SetShowSeconds(seconds);
        t->SetFocus();
        Pump();
        for (int start = 0; start < tsTimeStartCount; ++start) {
          for (int way = 0; way < twTimeWayCount; ++way) {
            const THms from = RandomTime(random, TTimeStart(start));
            // Targets of the morning and of the afternoon in turn.
            const THms target = RandomTime(random, (way + start) % 2 ? tsAfternoon : tsMorning);
            const THms want{target.H, target.M, seconds ? target.S : 0};
            // A start that differs from the last one's value, so that the
            // Time setter writes it (it leaves an equal value alone).
            t->SetTime(EncodeTime(Word((from.H + 1) % 24), 0, 0, 0));
            if (start == tsEmptied) t->SetText(QString());
            else t->SetTime(EncodeTime(Word(from.H), Word(from.M), Word(from.S), 0));
            Pump();
            const QString before = t->Text();
            QString script;
            TypeTime(TTimeWay(way), target, seconds, script);
            ++cases;
            Word h = 0, m = 0, s = 0, ms = 0;
            DecodeTime(t->Time(), h, m, s, ms);
            const QString held = Shown({h, m, s}, seconds);
            if (t->Text() != Shown(want, seconds) || held != Shown(want, seconds))
              failures << QStringLiteral("%1 %2, %3 \"%4\": %5 shows \"%6\", holds %7; want %8")
                              .arg(shape.Name(), seconds ? u"with seconds"_qs : u"no seconds"_qs,
                                   QString::fromLatin1(kTimeStartNames[start]), before, script, t->Text(), held,
                                   Shown(want, seconds));
          }
        }
        delete t;
      }
    }
  }
  EXPECT_GT(cases, 0);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " typed times not held:\n"
                                  << failures.mid(0, 40).join(u'\n').toStdString();
}

// ---------------------------------------------------------------------------
// The grid's clock editor

class GridTimeShapeWalk : public gridedittest::GridEditorFixture {
 protected:
  GridTimeShapeWalk() : GridEditorFixture({760, 740, 140}) {}
  void SetUp() override {
    Saved = FormatSettings;
    RegisterGridDropDownEditors();
    GridEditorFixture::SetUp();
  }
  void TearDown() override {
    GridEditorFixture::TearDown();
    FormatSettings = Saved;
  }
  TFormatSettings Saved;
};

TEST_F(GridTimeShapeWalk, TheClockEditorStoresTheTimeTypedInEveryShapeFromEveryStart) {
  Kind = edTimePickerDropDown;
  QStringList failures;
  int cases = 0;
  for (int round = 0; round <= ExtraRounds(); ++round) {
    QRandomGenerator random(9121u + 500u + quint32(round));
    for (const TTimeShape& shape : kTimeShapes) {
      shape.Apply();
      // An empty cell, a morning's and an afternoon's time (as the editor
      // writes them).
      for (TTimeStart start : {tsEmptied, tsMorning, tsAfternoon}) {
        for (int k = 0; k < 3; ++k) {
          const THms from = RandomTime(random, start);
          const THms target = RandomTime(random, k % 2 ? tsAfternoon : tsMorning);
          const int row = 1 + (int(start) + k) % 5;
          const QString cell = start == tsEmptied ? QString() : Shown(from, true);
          Grid->SetRow(row);
          Grid->SetCells(1, row, cell);
          Pump();
          Key(VK_F2);
          Pump();
          // The whole time with its separators, from where the editor puts
          // the caret.
          const QString typed = Shown(target, true);
          for (QChar c : typed) Type(QString(c)), Pump();
          Key(VK_RETURN);
          Pump();
          ++cases;
          const QString stored = Grid->Cells(1, row);
          if (stored != typed)
            failures << QStringLiteral("%1 %2 \"%3\": F2, %4, Enter stores \"%5\"; want \"%4\"")
                            .arg(shape.Name(),
                                 start == tsEmptied ? u"an empty cell"_qs : QString::fromLatin1(kTimeStartNames[start]),
                                 cell, typed, stored);
          if (Grid->EditMode()) {
            Key(VK_ESCAPE);
            Pump();
          }
        }
      }
    }
  }
  EXPECT_GT(cases, 0);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " typed times not stored:\n"
                                  << failures.mid(0, 40).join(u'\n').toStdString();
}

}  // namespace timeshapewalk
