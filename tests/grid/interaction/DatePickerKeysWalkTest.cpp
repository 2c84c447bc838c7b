// The grid's date, time and date-and-time editors under the keys people
// press in them, generated:
// - the time editor in every time shape (24 and 12 hours, ":", "." or "-",
//   with and without a leading zero, with and without seconds) and the date
//   and time editors in formats a program gives their picker (the month or
//   the hour as the last field), from an empty cell and from a value; the
//   value typed field by field with its separators, stored by Enter;
// - the date editor's keys with its calendar open, and the date-and-time
//   editor's keys with a modifier in either part and Tab with its time part
//   switched off;
// - the program's handlers in the middle of the digits: a key taken by the
//   grid's OnKeyPress, the focus moved away by it;
// - the combined picker outside the grid: its time part's change told to
//   OnChange, and a whole value typed as text (F2) into the one moving on
//   by itself.

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>

#include "grid/interaction/KitDateTimePicker.h"
#include "grid/interaction/KitGridCellEditors.h"
#include "grid/model/KitGrid.h"
#include "platform/vcl/ComCtrlsDateTime.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/grid/interaction/EditorTestSupport.h"
#include "tests/harness/GridEditorFixture.h"
#include "tests/harness/Harness.h"
#include "tests/harness/KeyScript.h"
#include "tests/support/DateTimeShapes.h"

using namespace vcltest;
using namespace datetimeshapes;

namespace pickerkeyswalk {

std::string PickerWalkStr(const QString& S) { return S.toStdString(); }

bool PickerWalkSameSecond(TDateTime A, TDateTime B) { return std::fabs(double(A - B)) < 0.5 / 86400.0; }

QString PickerWalkClock(TDateTime V) { return FormatDateTime(QStringLiteral("hh:nn:ss"), V); }

class GridPickerKeysWalk : public gridedittest::GridEditorFixture {
 protected:
  GridPickerKeysWalk() : GridEditorFixture({760, 740, 200}) {}
  void SetUp() override {
    Saved = FormatSettings;
    GridEditorFixture::SetUp();
    Next = new TEdit(Form());
    Next->SetParent(Form());
    Next->SetBounds(20, 405, 100, 12);
  }
  void TearDown() override {
    GridEditorFixture::TearDown();
    FormatSettings = Saved;
  }
  // F2 on the cell (1, Row) holding Start.
  void Open(int Row, const QString& Start) {
    for (int i = 0; i < 3 && Grid->EditMode(); ++i) {
      Key(VK_ESCAPE);
      Pump();
    }
    Grid->SetFocus();
    Grid->SetCells(1, Row, Start);
    Grid->SetCol(1);
    Grid->SetRow(Row);
    Pump();
    Key(VK_F2);
    Pump();
  }
  // A month-day-year locale, 24 hours.
  static void UseUsFormatsHere() {
    FormatSettings.DateSeparator = u'/';
    FormatSettings.ShortDateFormat = QStringLiteral("m/d/yyyy");
    FormatSettings.TimeSeparator = u':';
    FormatSettings.LongTimeFormat = QStringLiteral("h:nn:ss");
    FormatSettings.ShortTimeFormat = QStringLiteral("h:nn");
  }
  TFormatSettings Saved;
  TEdit* Next = nullptr;
};

// ---------------------------------------------------------------------------
// The time editor in every time shape

// The start values of a time cell: empty, a morning's, an afternoon's, one
// o'clock in the morning and in the afternoon (a first "1" typed over them
// leaves the hour as it is).
enum TTimeStart { tsEmpty, tsMorning, tsAfternoon, tsOneAm, tsOnePm, tsTimeStartCount };
const char* const kTimeStartNames[] = {"an empty cell", "a morning", "an afternoon", "1 AM", "1 PM"};

TEST_F(GridPickerKeysWalk, TimeEditorStoresTheTimeTypedInEveryTimeShape) {
  QStringList failures;
  int cases = 0;
  const std::vector<TDateShape> dates = DateShapes();
  QRandomGenerator random(8411u);
  const std::vector<TTimeShape> shapes = TimeShapes();
  for (size_t n = 0; n < shapes.size(); ++n) {
    for (bool seconds : {true, false}) {
      Restart(edTimeEdit, QString());
      Apply(dates[n % dates.size()], shapes[n]);
      // A locale whose long time has no seconds.
      if (!seconds) FormatSettings.LongTimeFormat = shapes[n].ShortFormat();
      const QString shapeName =
          QStringLiteral("[%1]").arg(FormatSettings.LongTimeFormat);
      for (int start = 0; start < tsTimeStartCount; ++start) {
        // The targets: an afternoon's, a morning's, noon and midnight hours,
        // ten and one o'clock.
        const int hours[] = {12 + random.bounded(12), random.bounded(12), 12, 0, 10 + 12 * random.bounded(2),
                             1 + 12 * random.bounded(2)};
        for (int hour : hours) {
          const int row = 1 + cases % 5;
          const Word minute = Word(random.bounded(60)), second = Word(seconds ? random.bounded(60) : 0);
          const TDateTime target = EncodeTime(Word(hour), minute, second, 0);
          TDateTime startTime = 0;
          switch (start) {
            case tsMorning: startTime = EncodeTime(Word(random.bounded(12)), Word(random.bounded(60)), 0, 0); break;
            case tsAfternoon: startTime = EncodeTime(Word(12 + random.bounded(12)), Word(random.bounded(60)), 0, 0); break;
            case tsOneAm: startTime = EncodeTime(1, Word(random.bounded(60)), 0, 0); break;
            case tsOnePm: startTime = EncodeTime(13, Word(random.bounded(60)), 0, 0); break;
            default: break;
          }
          const QString startText = start == tsEmpty ? QString() : TimeToStr(startTime);
          Open(row, startText);
          ++cases;
          if (!Grid->EditMode() || !Grid->DateTimePicker()->Focused()) {
            failures << QStringLiteral("%1 %2: F2 opened no time editor").arg(shapeName, startText);
            continue;
          }
          // (An empty cell's editor shows the time of day: a typed time the
          // editor showed already changes nothing, and the cell stays empty.)
          const QString opened = Grid->DateTimePicker()->DisplayText();
          const QString typed = TimeToStr(target);
          KeyScript(typed);
          const QString shown = Grid->DateTimePicker()->DisplayText();
          Key(VK_RETURN);
          Pump();
          const QString stored = Grid->Cells(1, row);
          TDateTime held = 0;
          const bool read = TryStrToTime(stored, held);
          const bool keptEmpty = start == tsEmpty && shown == opened;
          if ((keptEmpty ? !stored.isEmpty() : !read || !PickerWalkSameSecond(held, target)) || Grid->EditMode())
            failures << QStringLiteral("%1 from %2 \"%3\": F2, %4 (shown \"%5\"), Enter stores \"%6\"%7; want %8")
                            .arg(shapeName, QString::fromLatin1(kTimeStartNames[start]), startText, typed, shown, stored,
                                 Grid->EditMode() ? u", the editor open"_qs : QString(), PickerWalkClock(target));
        }
      }
    }
  }
  EXPECT_GT(cases, 0);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " typed times not stored:\n"
                                  << PickerWalkStr(failures.mid(0, 40).join(u'\n'));
}

// ---------------------------------------------------------------------------
// The program's own formats on the picker: the last field typed into is
// the month or the hour

struct TProgramFormat {
  const char* Format;   // the picker's letters
  bool Time;            // the time editor (else the date editor)
  const char* Keys;     // typed after F2
  int Y, M, H;          // what the value then holds (0: not compared)
};
const TProgramFormat kProgramFormats[] = {
    // A month of a year: the month ends the format, its first digit of 2
    // to 9 or its second ends it.
    {"yyyy-MM", false, "2031-7", 2031, 7, 0},
    {"yyyy-MM", false, "2031-11", 2031, 11, 0},
    {"yyyy-MM", false, "2031-04", 2031, 4, 0},
    {"yyyy.M", false, "1999.12", 1999, 12, 0},
    // The hour of a day.
    {"HH", true, "7", 0, 0, 7},
    {"HH", true, "18", 0, 0, 18},
    {"HH", true, "00", 0, 0, 0},
    {"H' h'", true, "23", 0, 0, 23},
    // The hour and the minutes.
    {"HH:mm", true, "14:35", 0, 0, 14},
    {"h:mm tt", true, "9:05 P", 0, 0, 21},
    // The designator first, the hour of twelve last: a digit typed while
    // the designator is current goes nowhere, Right then the hour.
    {"tt h", true, "P5\x04" "12", 0, 0, 12},
    {"tt h", true, "A\x04" "12", 0, 0, 0},
    {"tt hh", true, "P\x04" "7", 0, 0, 19},
};

// A text's numbers without their leading zeros: the field being typed shows
// its digits as typed ("PM 7"), the stored text the format's ("PM 07").
QString Unpadded(QString Text) { return Text.replace(QRegularExpression(QStringLiteral("\\b0(\\d)")), QStringLiteral("\\1")); }

TEST_F(GridPickerKeysWalk, DateAndTimeEditorsTakeTheLastFieldOfTheProgramsFormat) {
  QStringList failures;
  int cases = 0;
  for (const TProgramFormat& f : kProgramFormats) {
    for (bool fromValue : {false, true}) {
      Restart(f.Time ? edTimeEdit : edDateEdit, QString());
      UseUsFormatsHere();
      Grid->DateTimePicker()->SetFormat(QString::fromLatin1(f.Format));
      const QString start = !fromValue ? QString() : f.Time ? u"3:15:00"_qs : u"5/20/2004"_qs;
      Open(1, start);
      ++cases;
      const QString opened = Grid->DateTimePicker()->DisplayText();
      const TDateTime openedValue = Grid->DateTimePicker()->DateTime();
      const QString keys = QString::fromLatin1(f.Keys);
      KeyScript(keys);
      const TDateTime held = Grid->DateTimePicker()->DateTime();
      const QString shown = Grid->DateTimePicker()->DisplayText();
      Word y = 0, m = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
      DecodeDate(held, y, m, d);
      DecodeTime(held, h, mi, s, ms);
      QStringList wrong;
      if (f.Time && h != f.H) wrong << QStringLiteral("the hour %1").arg(h);
      if (!f.Time && (y != f.Y || m != f.M)) wrong << QStringLiteral("%1-%2").arg(y).arg(m);
      // One more digit goes on in the field the value ends in (no field
      // after it takes it): the value stays a value of the format.
      Key(VK_RETURN);
      Pump();
      // The time editor stores what it showed; the date editor the date
      // in the locale's shape.
      const QString stored = Grid->Cells(1, 1);
      TDateTime read = 0;
      // An empty cell's editor shows the current date and time: a value
      // typed that the editor held already changes nothing, and the cell
      // stays empty (the hour of "tt h" typed in its own hour; "tt hh"
      // shows the typed hour unpadded while its field is current, so the
      // values are compared, not the texts).
      if (!fromValue && (shown == opened || held == openedValue)) {
        if (!stored.isEmpty()) wrong << QStringLiteral("Enter stores \"%1\" over an unchanged value").arg(stored);
      } else if (f.Time ? Unpadded(stored) != Unpadded(shown)
                 : !TryStrToDate(stored, read) || (DecodeDate(read, y, m, d), y != f.Y || m != f.M))
        wrong << QStringLiteral("Enter stores \"%1\"").arg(stored);
      if (!wrong.isEmpty())
        failures << QStringLiteral("\"%1\" from \"%2\": %3 shows \"%4\": %5")
                        .arg(QString::fromLatin1(f.Format), start, keys, shown, wrong.join(u", "_qs));
    }
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " wrong:\n"
                                  << PickerWalkStr(failures.join(u'\n'));
}

// A program's format of text alone (no field): digits go nowhere, the date
// stays the cell's.
TEST_F(GridPickerKeysWalk, DateEditorWithAFormatOfNoFieldKeepsTheCellsDate) {
  Restart(edDateEdit, QString());
  UseUsFormatsHere();
  Grid->DateTimePicker()->SetFormat(u"'the date'"_qs);
  Open(1, u"5/20/2004"_qs);
  ASSERT_TRUE(Grid->EditMode());
  EXPECT_EQ(Grid->DateTimePicker()->DisplayText(), u"the date"_qs);
  KeyScript(u"7/4/2011"_qs);
  EXPECT_EQ(std::trunc(Grid->DateTimePicker()->Date()), EncodeDate(2004, 5, 20));
  Key(VK_RETURN);
  Pump();
  EXPECT_FALSE(Grid->EditMode());
  EXPECT_EQ(Grid->Cells(1, 1), u"5/20/2004"_qs);
}

// A day the month has not, typed in the date editor, is refused (a beep,
// the field's value put back): the day field keeps the typing, and the
// right day typed next goes into it, not into the year.
TEST_F(GridPickerKeysWalk, ARefusedDayKeepsTheTypingInTheDayField) {
  QStringList failures;
  int cases = 0;
  const std::vector<TDateShape> dates = DateShapes();
  for (const TDateShape& shape : dates) {
    // (The day after the month's last is refused once the month is known:
    // the month-first shapes.)
    if (shape.Order != doMonthFirst) continue;
    for (bool fromValue : {false, true}) {
      Restart(edDateEdit, QString());
      Apply(shape, TimeShapes().front());
      const TDateTime startDay = EncodeDate(2004, 5, 20);
      const QString start = fromValue ? DateToStr(startDay) : QString();
      Open(1, start);
      // April the 31st, the day typed again as the 30th, the year.
      const QString year = shape.FourDigitYear ? u"2024"_qs : u"24"_qs;
      const QString month = shape.LeadingZeros ? u"04"_qs : u"4"_qs;
      const QString keys = month + shape.Separator + u"31"_qs + u"30"_qs + shape.Separator + year;
      ++cases;
      KeyScript(keys);
      const QString shown = Grid->DateTimePicker()->DisplayText();
      Key(VK_RETURN);
      Pump();
      const QString stored = Grid->Cells(1, 1);
      TDateTime read = 0;
      if (!TryStrToDate(stored, read) || read != EncodeDate(2024, 4, 30))
        failures << QStringLiteral("[%1] from \"%2\": %3 shows \"%4\", stores \"%5\"; want %6")
                        .arg(shape.Name(), start, keys, shown, stored, DateToStr(EncodeDate(2024, 4, 30)));
    }
  }
  EXPECT_GT(cases, 0);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " wrong:\n"
                                  << PickerWalkStr(failures.mid(0, 40).join(u'\n'));
}

// ---------------------------------------------------------------------------
// The date editor's keys with its calendar open

struct TOpenCalendarKey {
  const char* Name;
  Word Vk;
};
const TOpenCalendarKey kOpenCalendarKeys[] = {{"Escape", VK_ESCAPE}, {"Enter", VK_RETURN}, {"Page Up", VK_PRIOR},
                                              {"Page Down", VK_NEXT}, {"End", VK_END},      {"Tab", VK_TAB}};

TEST_F(GridPickerKeysWalk, DateEditorKeysWithItsCalendarOpen) {
  QStringList failures;
  UseUsFormatsHere();
  for (const TOpenCalendarKey& k : kOpenCalendarKeys) {
    for (bool typed : {false, true}) {
      Restart(edDateEdit, QString());
      UseUsFormatsHere();
      const QString start = u"5/20/2004"_qs;
      Open(1, start);
      TGridDatePicker* picker = Grid->DateTimePicker();
      if (typed) KeyScript(u"7/4/2011"_qs);
      const TDateTime before = picker->Date();
      Key(VK_DOWN, {ssAlt});
      Pump();
      const bool opened = picker->DroppedDown();
      Key(k.Vk);
      Pump();
      const QString name = QStringLiteral("%1%2 with the calendar open")
                               .arg(typed ? u"7/4/2011 typed, "_qs : QString(), QString::fromLatin1(k.Name));
      QStringList wrong;
      if (!opened) wrong << u"Alt+Down opened no calendar"_qs;
      // The calendar takes the keys while it is open: Escape closes it,
      // the date kept; Page Up and Page Down go a month back and on, End to
      // the month's last day. The edit goes on, the cell as it was.
      if (!Grid->EditMode()) wrong << u"the edit ended"_qs;
      if (Grid->Cells(1, 1) != start) wrong << QStringLiteral("the cell holds \"%1\"").arg(Grid->Cells(1, 1));
      if (k.Vk == VK_ESCAPE && picker->DroppedDown()) wrong << u"the calendar stays open"_qs;
      Word y = 0, m = 0, d = 0;
      DecodeDate(before, y, m, d);
      const TDateTime want = k.Vk == VK_PRIOR ? IncMonth(before, -1)
                             : k.Vk == VK_NEXT ? IncMonth(before, 1)
                             : k.Vk == VK_END  ? EncodeDate(y, m, Word(QDate(y, m, 1).daysInMonth()))
                                               : before;
      if (std::trunc(picker->Date()) != std::trunc(want))
        wrong << QStringLiteral("the editor shows %1; want %2").arg(DateToStr(picker->Date()), DateToStr(want));
      if (picker->DroppedDown()) {
        Key(VK_ESCAPE);
        Pump();
      }
      // Enter then ends the edit with the date shown.
      const TDateTime shown = picker->Date();
      Key(VK_RETURN);
      Pump();
      TDateTime stored = 0;
      if (!TryStrToDate(Grid->Cells(1, 1), stored) || std::trunc(stored) != std::trunc(shown))
        wrong << QStringLiteral("Enter after it stores \"%1\"; want %2").arg(Grid->Cells(1, 1), DateToStr(shown));
      if (!wrong.isEmpty()) failures << name + u": "_qs + wrong.join(u", "_qs);
    }
  }
  EXPECT_TRUE(failures.isEmpty()) << PickerWalkStr(failures.join(u'\n'));
}

// ---------------------------------------------------------------------------
// The date-and-time editor: keys with a modifier in either part, Tab with
// the time part switched off

struct TModifiedKey {
  const char* Name;
  Word Vk;
  TShiftState Shift;
};
const TModifiedKey kModifiedKeys[] = {{"Ctrl+Tab", VK_TAB, {ssCtrl}},
                                      {"Shift+End", VK_END, {ssShift}},
                                      {"Shift+Page Up", VK_PRIOR, {ssShift}},
                                      {"Shift+Page Down", VK_NEXT, {ssShift}},
                                      {"Ctrl+End", VK_END, {ssCtrl}}};

TEST_F(GridPickerKeysWalk, DateAndTimeEditorKeysWithAModifierKeepTheValue) {
  QStringList failures;
  for (const TModifiedKey& k : kModifiedKeys) {
    for (bool inTime : {false, true}) {
      Restart(edDateTimeEdit, QString());
      UseUsFormatsHere();
      Open(1, u"5/20/2004 3:15"_qs);
      TGridDateTimePicker* picker = Grid->DateAndTimePicker();
      KeyScript(u"7/4/2011"_qs);
      if (!picker->TimePicker()->Focused()) {
        Key(VK_TAB);
        Pump();
      }
      KeyScript(u"16:45:00"_qs);
      if (!inTime) {
        Key(VK_TAB, {ssShift});
        Pump();
      }
      const bool wasInTime = picker->TimePicker()->Focused();
      const TDateTime before = picker->DateTime();
      Key(k.Vk, k.Shift);
      Pump();
      const QString name = QStringLiteral("%1 in the %2 part").arg(QString::fromLatin1(k.Name), inTime ? u"time"_qs : u"date"_qs);
      QStringList wrong;
      if (wasInTime != inTime) wrong << u"the walk was not in the part"_qs;
      const bool open = Grid->EditMode();
      const QString cell = Grid->Cells(1, 1);
      TDateTime stored = 0;
      // The key either leaves the edit as it was or ends it with the value
      // typed; the value is not changed by it.
      if (open && !PickerWalkSameSecond(picker->DateTime(), before))
        wrong << QStringLiteral("the editor shows %1 %2").arg(DateToStr(picker->DateTime()), TimeToStr(picker->DateTime()));
      if (!open && (!TryStrToDateTime(cell, stored) || !PickerWalkSameSecond(stored, before)))
        wrong << QStringLiteral("the edit ended, the cell holds \"%1\"").arg(cell);
      if (open) {
        Key(VK_RETURN);
        Pump();
        if (!TryStrToDateTime(Grid->Cells(1, 1), stored) || !PickerWalkSameSecond(stored, before))
          wrong << QStringLiteral("Enter after it stores \"%1\"").arg(Grid->Cells(1, 1));
      }
      if (!wrong.isEmpty()) failures << name + u": "_qs + wrong.join(u", "_qs);
    }
  }
  EXPECT_TRUE(failures.isEmpty()) << PickerWalkStr(failures.join(u'\n'));
}

// The editor with its check box: Space clears it, the time part goes off,
// Tab from the date part then leaves the cell without a date.
TEST_F(GridPickerKeysWalk, DateAndTimeEditorTabWithItsTimePartOff) {
  Restart(edDateTimeEdit, QString());
  UseUsFormatsHere();
  Grid->DateAndTimePicker()->SetShowCheckbox(true);
  Open(1, u"5/20/2004 3:15"_qs);
  TGridDateTimePicker* picker = Grid->DateAndTimePicker();
  ASSERT_TRUE(Grid->EditMode());
  Key(VK_SPACE);
  Pump();
  EXPECT_FALSE(picker->Checked());
  EXPECT_FALSE(picker->TimePicker()->CanFocus());
  Key(VK_TAB);
  Pump();
  // The time part, off, takes no Tab; nothing of the cell is lost.
  EXPECT_FALSE(picker->TimePicker()->Focused());
  EXPECT_FALSE(picker->Checked());
  EXPECT_EQ(Grid->Cells(1, 1), u"5/20/2004 3:15"_qs);
}

// ---------------------------------------------------------------------------
// The program's handlers in the middle of the digits

TEST_F(GridPickerKeysWalk, TheGridsKeyPressHandlerTakesADigitOrMovesTheFocus) {
  QStringList failures;
  for (TEditorType kind : {edDateEdit, edTimeEdit}) {
    for (bool moveFocus : {false, true}) {
      Restart(kind, QString());
      UseUsFormatsHere();
      const QString start = kind == edDateEdit ? u"5/20/2004"_qs : u"3:15:00"_qs;
      int heard = 0;
      // The program takes the digits for itself, or moves the focus to an
      // edit of the form at the first one.
      Grid->OnKeyPress = [&](TObject*, QChar& Key) {
        if (Key < u'0' || Key > u'9') return;
        ++heard;
        if (!moveFocus) Key = QChar();
        else if (heard == 1) Next->SetFocus();
      };
      Open(1, start);
      TGridDatePicker* picker = Grid->DateTimePicker();
      const QString shownBefore = picker->DisplayText();
      const QString keys = kind == edDateEdit ? u"7/4/2011"_qs : u"16:45:00"_qs;
      KeyScript(keys);
      const QString name = QStringLiteral("%1, %2, %3 typed")
                               .arg(kind == edDateEdit ? u"date"_qs : u"time"_qs,
                                    moveFocus ? u"the focus moved at the first digit"_qs : u"the digits taken"_qs, keys);
      QStringList wrong;
      if (heard == 0) wrong << u"the handler heard no digit"_qs;
      if (!moveFocus) {
        if (picker->DisplayText() != shownBefore) wrong << QStringLiteral("the editor shows \"%1\"").arg(picker->DisplayText());
        Key(VK_RETURN);
        Pump();
      } else {
        if (Grid->EditMode()) wrong << u"the editor stays open"_qs;
        if (!Next->Focused()) wrong << u"the edit has no focus"_qs;
        // The keys after the first go to the edit.
        if (Next->Text() != keys.mid(1)) wrong << QStringLiteral("the edit got \"%1\"").arg(Next->Text());
      }
      // Nothing typed went into the cell.
      TDateTime a = 0, b = 0;
      const bool same = kind == edDateEdit
                            ? TryStrToDate(Grid->Cells(1, 1), a) && TryStrToDate(start, b) && a == b
                            : TryStrToTime(Grid->Cells(1, 1), a) && TryStrToTime(start, b) && PickerWalkSameSecond(a, b);
      if (!same) wrong << QStringLiteral("the cell holds \"%1\"").arg(Grid->Cells(1, 1));
      if (!wrong.isEmpty()) failures << name + u": "_qs + wrong.join(u", "_qs);
      Grid->OnKeyPress = nullptr;
    }
  }
  EXPECT_TRUE(failures.isEmpty()) << PickerWalkStr(failures.join(u'\n'));
}

// ---------------------------------------------------------------------------
// The combined picker outside the grid

class CombinedPickerKeysWalk : public editortest::EditorFormTest {};

// The time typed into the time part is a change of the value: OnChange
// hears it, with the time in the picker's value.
TEST_F(CombinedPickerKeysWalk, TimePartTypedIsToldToOnChange) {
  QStringList failures;
  int cases = 0;
  const std::vector<TDateShape> dates = DateShapes();
  const std::vector<TTimeShape> shapes = TimeShapes();
  QRandomGenerator random(8412u);
  for (size_t n = 0; n < shapes.size(); ++n) {
    Apply(dates[(n * 7) % dates.size()], shapes[n]);
    auto* kit = Make<KitDateTimePicker::TKitDateTimePicker>(20, 20, 300, 24, "kit");
    kit->SetKind(KitDateTimePicker::dkDateTime);
    const TDateTime day = RandomDay(random, dates[(n * 7) % dates.size()]);
    kit->SetDateTime(day + EncodeTime(8, 0, 0, 0));
    Pump();
    QList<TDateTime> told;
    kit->OnChange = [&](TObject*) { told << kit->Time(); };
    kit->TimePicker()->SetFocus();
    Pump();
    const TDateTime target = RandomTime(random);
    KeyScript(TimeToStr(target));
    ++cases;
    if (told.isEmpty() || !PickerWalkSameSecond(told.last(), target) || !PickerWalkSameSecond(kit->Time(), target) ||
        std::trunc(kit->DateTime()) != day)
      failures << QStringLiteral("[%1] %2 typed: OnChange heard %3 times, last %4; the picker holds %5 %6")
                      .arg(shapes[n].Name(), TimeToStr(target))
                      .arg(told.size())
                      .arg(told.isEmpty() ? u"-"_qs : TimeToStr(told.last()), DateToStr(kit->DateTime()),
                           TimeToStr(kit->Time()));
    kit->OnChange = nullptr;
    delete kit;
    Pump();
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << ":\n" << PickerWalkStr(failures.join(u'\n'));
}

// The picker moving on by itself, a whole value typed as text after F2
// (its text input on): the digits go into the text, not into the fields,
// and Enter reads the value in every date shape.
TEST_F(CombinedPickerKeysWalk, WholeValueTypedAsTextIntoThePickerMovingOnByItself) {
  QStringList failures;
  int cases = 0;
  QRandomGenerator random(8413u);
  for (const TDateShape& shape : DateShapes()) {
    Apply(shape, TimeShapes().front());
    auto* kit = Make<KitDateTimePicker::TKitDateTimePicker>(20, 20, 300, 24, "kit");
    kit->SetKind(KitDateTimePicker::dkDate);
    kit->SetAutoTab(true);
    kit->SetParseInput(true);
    kit->SetDateTime(RandomDay(random, shape));
    Pump();
    kit->SetFocus();
    Pump();
    const TDateTime target = RandomDay(random, shape);
    Key(VK_F2);
    Pump();
    const bool editing = kit->EditingText();
    // The text shown is the person's to replace.
    for (int i = 0; i < 12; ++i) KeyScript(u"\b"_qs);
    KeyScript(DateToStr(target));
    Key(VK_RETURN);
    Pump();
    ++cases;
    if (!editing || std::trunc(kit->DateTime()) != target)
      failures << QStringLiteral("[%1] F2, %2, Enter: holds %3%4")
                      .arg(shape.Name(), DateToStr(target), DateToStr(kit->DateTime()),
                           editing ? QString() : u" (F2 began no text)"_qs);
    delete kit;
    Pump();
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << ":\n" << PickerWalkStr(failures.join(u'\n'));
}

}  // namespace pickerkeyswalk
