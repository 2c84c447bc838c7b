// The date-time picker and the month calendar: fields by format, keys and
// typed digits, the check box and the "none" state, limits, the drop-down
// calendar, typed text, the DTM_/MCM_ messages, the notifications in the
// framework's order, and what they paint in two styles.

#include "platform/vcl/ComCtrlsDateTime.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QTableView>
#include <QToolButton>

#include "platform/vcl/ComCtrlsDateTimePanel.h"
#include "platform/vcl/ComCtrlsUpDown.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Themes.h"
#include "tests/platform/vcl/PictureFiles.h"
#include "tests/platform/vcl/StdCtrlsTestSupport.h"
#include "tests/platform/vcl/VclTestSupport.h"

using namespace vcltest;

namespace {

// Maps the notification codes the tests expect to their names for the Events log. Any other code
// falls back to its decimal number, so an unexpected notification still shows up in a failed list
// comparison instead of disappearing.
QString CodeName(UINT Code) {
  switch (Code) {
    case DTN_DATETIMECHANGE: return QStringLiteral("DTN_DATETIMECHANGE");
    case DTN_DROPDOWN: return QStringLiteral("DTN_DROPDOWN");
    case DTN_CLOSEUP: return QStringLiteral("DTN_CLOSEUP");
    case DTN_USERSTRING: return QStringLiteral("DTN_USERSTRING");
    case MCN_SELCHANGE: return QStringLiteral("MCN_SELCHANGE");
    case MCN_SELECT: return QStringLiteral("MCN_SELECT");
    default: return QString::number(Code);
  }
}

// Adds a date part and a time part with zero milliseconds, so two values built the same way show
// the same through Shown. For example, At(2024, 3, 5, 14, 7, 9) shows as "2024-03-05 14:07:09".
TDateTime At(int Y, int Mo, int D, int H = 0, int Mi = 0, int S = 0) {
  return EncodeDate(Y, Mo, D) + EncodeTime(H, Mi, S, 0);
}

// Uses the framework's format letters, where "nn" means minutes. Tests compare these strings
// rather than raw TDateTime doubles, so a failure prints a readable date and small floating-point
// differences below a second cannot split equal values.
QString Shown(TDateTime Value) { return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), Value); }

// A picker with a fixed format and value, plus an edit that can take the focus away. One Events
// log is fed both by the picker's handlers and by a WM_NOTIFY hook on the form, so a test can
// check the order of notifications against the picker's events.
class PickerTest : public StdFormTest {
 protected:
  void SetUp() override {
    StdFormTest::SetUp();
    // FormatSettings is global and some tests change its separators and formats. It is copied
    // before anything else so that TearDown can restore it for later tests.
    Saved = FormatSettings;
    Picker = Create<TDateTimePicker>(Form.get());
    Picker->SetName(QStringLiteral("picker"));
    Picker->SetBounds(20, 20, 186, 24);
    Picker->SetParent(Form.get());
    Other = Create<TEdit>(Form.get());
    Other->SetName(QStringLiteral("other"));
    Other->SetBounds(20, 100, 100, 24);
    Other->SetParent(Form.get());
    // Logs DateTime as it reads at the moment the event fires, so the expected lists also show
    // whether the property was already updated. With the check box cleared it still shows the kept
    // value.
    Picker->OnChange = [this](TObject*) { Events << QStringLiteral("OnChange ") + Shown(Picker->DateTime()); };
    Picker->OnDropDown = [this](TObject*) { Events << QStringLiteral("OnDropDown"); };
    Picker->OnCloseUp = [this](TObject*) { Events << QStringLiteral("OnCloseUp"); };
    Picker->OnExit = [this](TObject*) { Events << QStringLiteral("OnExit"); };
    // The form sees the notifications before the picker's own answer.
    Form->SetWindowProc([this, previous = Form->DefaultWindowProc()](TMessage& M) {
      // Only WM_NOTIFY is logged, but every message is passed on to the previous procedure
      // afterwards. That way the form's own handling, and the picker's events it leads to, still
      // run and land after the form's line.
      if (M.Msg == WM_NOTIFY) {
        // LParam points at an NMHDR header. For DTN_DATETIMECHANGE the same block is read as
        // NMDATETIMECHANGE: dwFlags equal to GDT_NONE marks the cleared check-box state, and
        // otherwise st carries the new value.
        auto* header = reinterpret_cast<NMHDR*>(M.LParam);
        QString line = QStringLiteral("form ") + CodeName(header->code);
        if (header->code == DTN_DATETIMECHANGE) {
          const auto* change = reinterpret_cast<NMDATETIMECHANGE*>(header);
          line += change->dwFlags == DWORD(GDT_NONE) ? QStringLiteral(" none")
                                                     : QStringLiteral(" ") + Shown(SystemTimeToDateTime(change->st));
        }
        Events << line;
      }
      previous(M);
    });
    // Set after the hook is installed, so any messages these produce pass through it. Tests that
    // compare the log empty it first, either directly or through Focus.
    Picker->SetFormat(QStringLiteral("dd/MM/yyyy"));
    Picker->SetDateTime(At(2024, 3, 5, 14, 7, 9));
    Pump();
  }
  void TearDown() override {
    // The hook captures this and the fixture's Events. It is removed before the base TearDown
    // destroys the form, so a message that arrives during teardown cannot reach the fixture.
    Form->SetWindowProc(nullptr);
    FormatSettings = Saved;
    StdFormTest::TearDown();
  }
  // Gives the picker the keyboard focus, runs the queued work, and then empties the log so that
  // focus traffic never appears in a test's expected list.
  void Focus() {
    Picker->SetFocus();
    Pump();
    Events.clear();
  }
  // Reads the value the control itself holds through DTM_GETSYSTEMTIME, which is not necessarily
  // the DateTime property. Any result other than GDT_VALID, such as GDT_NONE while the check box
  // is cleared, gives -1.
  TDateTime Shows() {
    SYSTEMTIME st{};
    const LRESULT r = Picker->Perform(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
    return r == GDT_VALID ? SystemTimeToDateTime(st) : -1;
  }
  // Null whenever the picker has no calendar object, so a test can check for it before touching
  // the popup.
  QWidget* Popup() const { return Picker->Calendar() ? Picker->Calendar()->Window() : nullptr; }
  // DayRect is in global coordinates (it goes through mapFromGlobal), so the centre is mapped into
  // the popup before clicking. For a day that is not shown the rectangle is empty, and the
  // assertion returns from ClickDay without clicking.
  void ClickDay(QDate Day) {
    const QRect r = Picker->Calendar()->DayRect(Day);
    ASSERT_FALSE(r.isEmpty()) << "day not shown";
    const QPoint at = Popup()->mapFromGlobal(r.center());
    ClickWidget(Popup(), at.x(), at.y());
  }

  TFormatSettings Saved;
  TDateTimePicker* Picker = nullptr;
  TEdit* Other = nullptr;
  QStringList Events;
};

// --- fields ------------------------------------------------------------------------

TEST_F(PickerTest, FieldsAndTextFollowTheFormat) {
  // Fields counts only editable fields. Quoted literal text is not a field, so "'Day' d" has one,
  // and a doubled quote inside quotes shows a single apostrophe, as in "09 o'clock".
  struct TCase {
    const char* Format;
    TDateTime Value;
    const char* Text;
    int Fields;
  };
  const TCase cases[] = {
      {"dd/MM/yyyy", At(2024, 3, 5), "05/03/2024", 3},       {"d/M/yy", At(2024, 3, 5), "5/3/24", 3},
      {"d MMM yyyy", At(2024, 3, 5), "5 Mar 2024", 3},       {"dddd, MMMM d", At(2024, 3, 5), "Tuesday, March 5", 3},
      {"HH:mm:ss", At(2024, 3, 5, 14, 7, 9), "14:07:09", 3}, {"h:mm tt", At(2024, 3, 5, 14, 7, 9), "2:07 PM", 3},
      {"hh:mm t", At(2024, 3, 5, 0, 30), "12:30 A", 3},      {"'Day' d", At(2024, 3, 5), "Day 5", 1},
      {"HH 'o''clock'", At(2024, 3, 5, 9), "09 o'clock", 1},
  };
  // The format is set before the value in each case. The painted text and the text returned by
  // WM_GETTEXT must agree. "hh" with "t" shows 00:30 as "12:30 A", a 12-hour clock with a
  // one-letter marker.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Format);
    Picker->SetFormat(QString::fromLatin1(c.Format));
    Picker->SetDateTime(c.Value);
    EXPECT_EQ(Picker->DisplayText(), QString::fromLatin1(c.Text));
    EXPECT_EQ(Picker->Text(), QString::fromLatin1(c.Text)) << "WM_GETTEXT";
    EXPECT_EQ(Picker->FieldCount(), c.Fields);
  }
}

// With no format, the picker builds one from FormatSettings and translates the framework's
// letters: "mm" becomes "MM", "nn" becomes "mm", "hh" becomes "HH", and "/" becomes DateSeparator.
// For example, "dd/mm/yyyy" with '.' becomes "dd.MM.yyyy".
TEST_F(PickerTest, WithoutAFormatTheLocalesFormatIsUsed) {
  FormatSettings.DateSeparator = u'.';
  FormatSettings.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
  FormatSettings.LongDateFormat = QStringLiteral("dddd d mmmm yyyy");
  FormatSettings.TimeSeparator = u':';
  FormatSettings.LongTimeFormat = QStringLiteral("hh:nn:ss");
  // Clears the format set in SetUp, so the locale's formats apply from here on.
  Picker->SetFormat(QString());
  struct TCase {
    TDateTimeKind Kind;
    TDTDateFormat DateFormat;
    const char* Effective;
    const char* Text;
  };
  const TCase cases[] = {
      {dtkDate, dfShort, "dd.MM.yyyy", "05.03.2024"},
      {dtkDate, dfLong, "dddd d MMMM yyyy", "Tuesday 5 March 2024"},
      {dtkTime, dfShort, "HH:mm:ss", "14:07:09"},
  };
  // Kind is set before DateFormat. For the time kind the third case shows LongTimeFormat
  // "hh:nn:ss" in use even with dfShort.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Effective);
    Picker->SetKind(c.Kind);
    Picker->SetDateFormat(c.DateFormat);
    EXPECT_EQ(Picker->EffectiveFormat(), QString::fromLatin1(c.Effective));
    EXPECT_EQ(Picker->DisplayText(), QString::fromLatin1(c.Text));
  }
  // A 12-hour clock keeps its marker.
  FormatSettings.LongTimeFormat = QStringLiteral("h:nn:ss am/pm");
  // No setter is called after FormatSettings changes here, so the effective format is derived
  // again when asked. "am/pm" becomes "tt", and 14:07:09 shows as "2:07:09 PM".
  EXPECT_EQ(Picker->EffectiveFormat(), QStringLiteral("h:mm:ss tt"));
  EXPECT_EQ(Picker->DisplayText(), QStringLiteral("2:07:09 PM"));
}

// With dd/MM/yyyy the fields are day 0, month 1 and year 2. Right wraps from the last field to the
// first, and Left wraps from the first to the last.
TEST_F(PickerTest, RightAndLeftMoveBetweenFieldsNotCharacters) {
  Focus();
  struct TStep {
    WORD Key;
    int Field;
  };
  // Traced: Right from 0 gives 1, then 2, then wraps to 0. Left wraps to 2, Home goes to 0, End to
  // 2, and Left to 1.
  const TStep steps[] = {{VK_RIGHT, 1}, {VK_RIGHT, 2}, {VK_RIGHT, 0}, {VK_LEFT, 2},
                         {VK_HOME, 0},  {VK_END, 2},   {VK_LEFT, 1}};
  for (const TStep& s : steps) {
    Key(s.Key);
    EXPECT_EQ(Picker->CurrentField(), s.Field) << "after key " << s.Key;
  }
  EXPECT_TRUE(Events.isEmpty()) << "moving between fields changes nothing";
  // A click selects the field under it, or the nearest one.
  Click(Picker, Picker->FieldRect(2).CenterPoint().X, 5);
  EXPECT_EQ(Picker->CurrentField(), 2);
  Click(Picker, 1, 5);
  EXPECT_EQ(Picker->CurrentField(), 0);
  Click(Picker, Picker->FieldRect(2).Right + 10, 5);
  EXPECT_EQ(Picker->CurrentField(), 2);
}

// Each key changes only its own field and wraps within that field's range. For example, day 31
// goes up to 1 in the same January, January 31 goes up a month to February 29 of 2024, and 29
// February 2024 goes up a year to 2025-02-28. One DTN_DATETIMECHANGE reaches the form before
// OnChange.
TEST_F(PickerTest, UpAndDownStepTheCurrentFieldWithoutCarrying) {
  struct TCase {
    const char* Format;
    TDateTime Start;
    int Field;
    WORD Key;
    TDateTime Expected;
  };
  const TCase cases[] = {
      {"dd/MM/yyyy", At(2024, 1, 31), 0, VK_UP, At(2024, 1, 1)},
      {"dd/MM/yyyy", At(2024, 1, 1), 0, VK_DOWN, At(2024, 1, 31)},
      {"dd/MM/yyyy", At(2024, 12, 15), 1, VK_UP, At(2024, 1, 15)},
      {"dd/MM/yyyy", At(2024, 1, 31), 1, VK_UP, At(2024, 2, 29)},
      {"dd/MM/yyyy", At(2024, 2, 29), 2, VK_UP, At(2025, 2, 28)},
      {"dd/MM/yyyy", At(2024, 3, 5, 14, 7, 9), 2, VK_DOWN, At(2023, 3, 5, 14, 7, 9)},
      {"HH:mm:ss", At(2024, 3, 5, 23, 0), 0, VK_UP, At(2024, 3, 5, 0, 0)},
      {"HH:mm:ss", At(2024, 3, 5, 0, 30), 0, VK_DOWN, At(2024, 3, 5, 23, 30)},
      {"HH:mm:ss", At(2024, 3, 5, 10, 59), 1, VK_UP, At(2024, 3, 5, 10, 0)},
      {"HH:mm:ss", At(2024, 3, 5, 10, 0, 0), 2, VK_DOWN, At(2024, 3, 5, 10, 0, 59)},
      {"h:mm tt", At(2024, 3, 5, 9, 15), 2, VK_UP, At(2024, 3, 5, 21, 15)},
      {"ddd d", At(2024, 3, 31), 0, VK_UP, At(2024, 4, 1)},
  };
  // "h:mm tt" field 2 is the AM/PM marker, and stepping it moves the hour by 12: 9:15 becomes
  // 21:15. In "ddd d" field 0 is the weekday name, which steps the whole date by a day, so 31
  // March goes to 1 April.
  Focus();
  for (const TCase& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 field %2 from %3")
                     .arg(QString::fromLatin1(c.Format))
                     .arg(c.Field)
                     .arg(Shown(c.Start))
                     .toStdString());
    // The format is set before the value. Home and then Field presses of Right select the field
    // from a known start, whatever field was current before.
    Picker->SetFormat(QString::fromLatin1(c.Format));
    Picker->SetDateTime(c.Start);
    Key(VK_HOME);
    for (int i = 0; i < c.Field; ++i) Key(VK_RIGHT);
    Events.clear();
    Key(c.Key);
    EXPECT_EQ(Shown(Picker->DateTime()), Shown(c.Expected));
    EXPECT_EQ(Events, (QStringList{"form DTN_DATETIMECHANGE " + Shown(c.Expected), "OnChange " + Shown(c.Expected)}));
  }
}

TEST_F(PickerTest, DigitsTypeIntoTheCurrentField) {
  struct TCase {
    const char* Format;
    int Field;
    const char* Typed;
    TDateTime Expected;
    // Counts the DTN_DATETIMECHANGE lines the typing produces. A digit that leaves the value as it
    // was sends none; for example, "05" into day 5 sends none for either digit.
    int Notifications;
    int After;  // the field the typing ends in: the next one once a field is full
  };
  // From 05/03/2024 14:07:09.
  const TCase cases[] = {
      {"dd/MM/yyyy", 0, "15", At(2024, 3, 15, 14, 7, 9), 2, 1},   // 1, then 15
      {"dd/MM/yyyy", 0, "35", At(2024, 3, 5, 14, 7, 9), 2, 1},    // 3, then 35 is too big: 5
      {"dd/MM/yyyy", 0, "05", At(2024, 3, 5, 14, 7, 9), 0, 1},    // 0 waits; 05 is the day it was
      {"dd/MM/yyyy", 0, "3", At(2024, 3, 3, 14, 7, 9), 1, 0},     // 3 may begin 31: it waits
      {"dd/MM/yyyy", 1, "13", At(2024, 3, 5, 14, 7, 9), 2, 2},    // 1, then 13 is too big: 3
      {"dd/MM/yyyy", 1, "1", At(2024, 1, 5, 14, 7, 9), 1, 1},     // 1 may begin 12: it waits
      {"dd/MM/yyyy", 2, "2025", At(2025, 3, 5, 14, 7, 9), 1, 2},  // the last field keeps it
      {"HH:mm:ss", 0, "23", At(2024, 3, 5, 23, 7, 9), 2, 1},      {"HH:mm:ss", 0, "2", At(2024, 3, 5, 2, 7, 9), 1, 0},
      {"HH:mm:ss", 1, "7", At(2024, 3, 5, 14, 7, 9), 0, 2},       {"h:mm tt", 2, "a", At(2024, 3, 5, 2, 7, 9), 1, 2},
  };
  // Typing "7" into minutes that already read 07 changes nothing and sends nothing, and since no
  // minute from 70 up exists the typing moves to field 2. "2" into HH sets hour 02 at once but
  // waits, because 20 to 23 may follow. Typing "a" into the marker turns 14:07 into 2:07.
  Focus();
  for (const TCase& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 field %2 typed %3")
                     .arg(QString::fromLatin1(c.Format))
                     .arg(c.Field)
                     .arg(QString::fromLatin1(c.Typed))
                     .toStdString());
    Picker->SetFormat(QString::fromLatin1(c.Format));
    Picker->SetDateTime(At(2024, 3, 5, 14, 7, 9));
    Key(VK_HOME);
    for (int i = 0; i < c.Field; ++i) Key(VK_RIGHT);
    Events.clear();
    Type(QString::fromLatin1(c.Typed));
    EXPECT_EQ(Shown(Picker->DateTime()), Shown(c.Expected));
    // Counts only the form's lines; OnChange lines are left out of the count.
    EXPECT_EQ(Events.filter(QStringLiteral("form DTN_DATETIMECHANGE")).size(), c.Notifications);
    EXPECT_EQ(Picker->CurrentField(), c.After);
  }
}

// A day typed before the year that its month has only in a leap year (29
// February while a common year shows) waits for the year: a leap year
// typed makes it, a common one refuses it with a beep.
TEST_F(PickerTest, TheTwentyNinthOfFebruaryWaitsForTheYear) {
  // Beep is whether the shell seam recorded any MessageBeep while this case was typed.
  struct TCase {
    const char* Format;
    const char* Typed;
    TDateTime Expected;
    bool Beep;
  };
  // From 05/03/2023 14:07:09 (a common year).
  const TCase cases[] = {
      {"M/d/yyyy", "2/29/2024", At(2024, 2, 29, 14, 7, 9), false},
      {"dd/MM/yyyy", "29/02/2068", At(2068, 2, 29, 14, 7, 9), false},
      {"M/d/yyyy", "2/29/2025", At(2023, 2, 28, 14, 7, 9), true},
      {"M/d/yyyy", "2/30", At(2023, 2, 5, 14, 7, 9), true},
      {"yyyy-MM-dd", "2023-02-29", At(2023, 2, 5, 14, 7, 9), true},  // the year came first
  };
  Focus();
  for (const TCase& c : cases) {
    SCOPED_TRACE(
        QStringLiteral("%1 %2").arg(QString::fromLatin1(c.Format), QString::fromLatin1(c.Typed)).toStdString());
    Picker->SetFormat(QString::fromLatin1(c.Format));
    // Each case starts from 5 March 2023, a common year, so 29 February cannot be shown before a
    // year is typed.
    Picker->SetDateTime(At(2023, 3, 5, 14, 7, 9));
    Key(VK_HOME);
    // Records the shell calls made while it lives, so each case sees only its own beeps.
    TSeamRecorder seams;
    // Each character is typed and its queued work run before the next, so every digit is settled
    // in turn, just as separate key presses would be.
    for (QChar ch : QString::fromLatin1(c.Typed)) {
      Type(QString(ch));
      Pump();
    }
    // Moving the focus away ends the typing and settles any field still waiting. In the
    // "2/29/2025" case the common year is refused with a beep, and the value ends on 28 February
    // of the shown year 2023. In "2/30" the day is refused and stays 5.
    Other->SetFocus();
    Pump();
    EXPECT_EQ(Shown(Picker->DateTime()), Shown(c.Expected));
    EXPECT_EQ(!seams.Shell.MessageBeeps.isEmpty(), c.Beep);
    // The picker is focused again for the next case. Events is left as it is because it is not
    // checked here.
    Picker->SetFocus();
    Pump();
  }
}

TEST_F(PickerTest, AYearTakesFourDigitsOrTheCenturyWindowWhenLeft) {
  Focus();
  Key(VK_END);
  // End selects the year field. Two digits show in the text, but the value keeps 2024 until the
  // fourth digit gives 2019.
  Type(QStringLiteral("20"));
  EXPECT_EQ(Picker->DisplayText(), QStringLiteral("05/03/20")) << "the digits typed so far show";
  EXPECT_EQ(Shown(Picker->DateTime()), Shown(At(2024, 3, 5, 14, 7, 9)));
  Type(QStringLiteral("19"));
  EXPECT_EQ(Shown(Picker->DateTime()), Shown(At(2019, 3, 5, 14, 7, 9)));
  // Two digits, then another field: the year from the century window, within
  // the 100 years that start TwoDigitYearCenturyWindow years ago.
  Type(QStringLiteral("24"));
  Key(VK_LEFT);
  Word y = 0, m = 0, d = 0;
  DecodeDate(Picker->DateTime(), y, m, d);
  // The window is counted back from the current year, so the bounds are computed at run time
  // rather than written as fixed years.
  const int now = QDate::currentDate().year();
  EXPECT_EQ(y % 100, 24);
  EXPECT_GE(y, now - FormatSettings.TwoDigitYearCenturyWindow);
  EXPECT_LT(y, now - FormatSettings.TwoDigitYearCenturyWindow + 100);
  // Leaving the picker takes them too.
  Key(VK_RIGHT);
  Type(QStringLiteral("2"));
  Other->SetFocus();
  Pump();
  DecodeDate(Picker->DateTime(), y, m, d);
  EXPECT_EQ(y % 100, 2);
}

// --- check box ------------------------------------------------------------------------

TEST_F(PickerTest, TheCheckBoxSetsAndClearsTheNoneState) {
  // The check box starts checked. Space toggles it while the picker has the focus, and a click on
  // CheckBoxRect sets it again.
  Picker->SetShowCheckbox(true);
  Pump();
  Focus();
  EXPECT_TRUE(Picker->Checked());
  Key(VK_SPACE);
  EXPECT_FALSE(Picker->Checked());
  SYSTEMTIME st{};
  EXPECT_EQ(Picker->Perform(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)), GDT_NONE);
  Click(Picker, Picker->CheckBoxRect().CenterPoint().X, Picker->CheckBoxRect().CenterPoint().Y);
  EXPECT_TRUE(Picker->Checked());
  Key(VK_SPACE);
  // A field edit checks it again.
  Key(VK_UP);
  EXPECT_TRUE(Picker->Checked());
  // Each toggle sends its own DTN_DATETIMECHANGE, with "none" when cleared. OnChange still reports
  // 14:07:09 because the property keeps the value. The final Up steps day 5 to 6 and sets the
  // check again.
  EXPECT_EQ(Events, (QStringList{"form DTN_DATETIMECHANGE none", "OnChange 2024-03-05 14:07:09",
                                 "form DTN_DATETIMECHANGE 2024-03-05 14:07:09", "OnChange 2024-03-05 14:07:09",
                                 "form DTN_DATETIMECHANGE none", "OnChange 2024-03-05 14:07:09",
                                 "form DTN_DATETIMECHANGE 2024-03-06 14:07:09", "OnChange 2024-03-06 14:07:09"}));
  // The program: no notifications; a value set while cleared stays grey.
  Events.clear();
  // Program calls send no notifications. A value set while the check box is cleared is shown and
  // kept, but DTM_GETSYSTEMTIME keeps answering GDT_NONE until the check is set.
  Picker->SetChecked(false);
  Picker->SetDateTime(At(2020, 1, 2));
  EXPECT_FALSE(Picker->Checked());
  EXPECT_EQ(Picker->Perform(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)), GDT_NONE);
  EXPECT_EQ(Picker->DisplayText(), QStringLiteral("02/01/2020"));
  Picker->SetChecked(true);
  EXPECT_EQ(Shown(Shows()), Shown(At(2020, 1, 2)));
  EXPECT_TRUE(Events.isEmpty());
  // Without the check box there is no "none" state.
  Picker->SetShowCheckbox(false);
  // Once the check box is hidden, an attempt to set the "none" state is refused with FALSE.
  EXPECT_EQ(Picker->Perform(DTM_SETSYSTEMTIME, WPARAM(GDT_NONE), 0), FALSE);
}

TEST_F(PickerTest, TheNoneStateShowsTheFieldsGrey) {
  Picker->SetShowCheckbox(true);
  // A non-antialiased font draws the glyphs in exactly the text colour, so the exact-colour pixel
  // counts below can work.
  Picker->Font()->SetQuality(fqNonAntialiased);
  Pump();
  const TColor text = StyleServices().GetSystemColor(clWindowText);
  const TColor grey = StyleServices().GetSystemColor(clGrayText);
  QImage shown = Grab(Picker);
  EXPECT_GT(Count(shown, text), 20);
  Picker->SetChecked(false);
  Pump();
  shown = Grab(Picker);
  // The region starts at x 20, which leaves out the check box at the left (the info test finds it
  // at x 2). It ends at the button, so only the field text is counted.
  const QRect fields(20, 0, Picker->ButtonRect().Left - 20, shown.height());
  EXPECT_EQ(probe::Count(shown, probe::IsBgr(uint32_t(text)), fields), 0);
  EXPECT_GT(probe::Count(shown, probe::IsBgr(uint32_t(grey)), fields), 20);
}

// --- limits -------------------------------------------------------------------------------

TEST_F(PickerTest, ValuesStayWithinMinDateAndMaxDate) {
  Picker->SetMinDate(At(2024, 1, 10));
  Picker->SetMaxDate(At(2024, 6, 20));
  SYSTEMTIME range[2]{};
  // DTM_GETRANGE fills range[0] with the minimum and range[1] with the maximum, and returns flags
  // for which limits are set.
  EXPECT_EQ(DWORD(Picker->Perform(DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(range))), GDTR_MIN | GDTR_MAX);
  EXPECT_EQ(range[0].wDay, 10);
  EXPECT_EQ(range[1].wMonth, 6);
  // The program: an error, nothing changed.
  struct TCase {
    std::function<void()> Set;
    const char* Message;
  };
  // 23:59 on the 9th still falls before a minimum of the 10th, so the check is by date. Moving one
  // limit across the other is refused with the message about the limit it would cross. Dates in
  // the messages are in m/d/yyyy form.
  const TCase cases[] = {
      {[&] { Picker->SetDateTime(At(2024, 1, 9, 23, 59)); }, "Date is less than minimum of 1/10/2024"},
      {[&] { Picker->SetDate(At(2024, 6, 21)); }, "Date exceeds maximum of 6/20/2024"},
      {[&] { Picker->SetMinDate(At(2024, 7, 1)); }, "Date exceeds maximum of 6/20/2024"},
      {[&] { Picker->SetMaxDate(At(2024, 1, 1)); }, "Date is less than minimum of 1/10/2024"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Message);
    try {
      c.Set();
      ADD_FAILURE() << "no error";
    } catch (const EDateTimeError& e) {
      EXPECT_EQ(e.Message(), QString::fromLatin1(c.Message));
    }
  }
  // After all four refused calls, the value is still the one from SetUp.
  EXPECT_EQ(Shown(Picker->DateTime()), Shown(At(2024, 3, 5, 14, 7, 9)));
  // The last day of the range counts whatever its time.
  Picker->SetDateTime(At(2024, 6, 20, 23, 59));
  // The user: pulled to the limit.
  Focus();
  // Traced: End and Up try 2025, which is beyond the maximum, so the value stays. Five Downs on
  // the month go from June to January, each inside the range. One more wraps to December 2024,
  // which is beyond the maximum, and is pulled back to 2024-06-20 23:59, time included.
  Key(VK_END);
  Key(VK_UP);  // 2025-06-20: beyond
  EXPECT_EQ(Shown(Picker->DateTime()), Shown(At(2024, 6, 20, 23, 59)));
  Key(VK_HOME);
  Key(VK_RIGHT);
  for (int i = 0; i < 5; ++i) Key(VK_DOWN);  // June to January
  EXPECT_EQ(Shown(Picker->DateTime()), Shown(At(2024, 1, 20, 23, 59)));
  Key(VK_DOWN);  // round to December: beyond, pulled back to the maximum
  EXPECT_EQ(Shown(Picker->DateTime()), Shown(At(2024, 6, 20, 23, 59)));
  Picker->SetMaxDate(0);
  Picker->SetDateTime(At(2024, 1, 10));
  // Home selects the day field; stepping 10 January down to the 9th crosses the minimum.
  Key(VK_HOME);
  Key(VK_DOWN);  // the 9th of January: before the minimum, pulled up to it
  EXPECT_EQ(Shown(Picker->DateTime()), Shown(At(2024, 1, 10)));
}

// --- messages --------------------------------------------------------------------------------

TEST_F(PickerTest, SystemTimeMessagesSetAndGetWithoutNotifying) {
  SYSTEMTIME st{};
  DateTimeToSystemTime(At(1999, 12, 31, 23, 59, 58), st);
  // Afterwards, DateTimeToSystemTime has filled wDayOfWeek in st, with Sunday counted as 0.
  EXPECT_EQ(Picker->Perform(DTM_SETSYSTEMTIME, WPARAM(GDT_VALID), reinterpret_cast<LPARAM>(&st)), TRUE);
  EXPECT_EQ(Shown(Shows()), QStringLiteral("1999-12-31 23:59:58"));
  EXPECT_EQ(st.wDayOfWeek, 5);  // a Friday
  SYSTEMTIME bad = st;
  bad.wMonth = 13;
  // Month 13 is refused with FALSE, and the control keeps 1999-12-31. DTM_GETSYSTEMTIME with no
  // buffer answers GDT_ERROR.
  EXPECT_EQ(Picker->Perform(DTM_SETSYSTEMTIME, WPARAM(GDT_VALID), reinterpret_cast<LPARAM>(&bad)), FALSE);
  EXPECT_EQ(Picker->Perform(DTM_GETSYSTEMTIME, 0, 0), GDT_ERROR);
  EXPECT_EQ(Shown(Shows()), QStringLiteral("1999-12-31 23:59:58"));
  EXPECT_TRUE(Events.isEmpty());
  // The properties keep what the program set; the control shows what the
  // message set (the framework learns it from the user's notifications).
  EXPECT_EQ(Shown(Picker->DateTime()), Shown(At(2024, 3, 5, 14, 7, 9)));
}

// stateCheck is STATE_SYSTEM_INVISIBLE without a check box. stateButton is 0 only for a date in
// drop-down mode; the up-down mode and the time kind both hide the button.
TEST_F(PickerTest, PickerInfoReportsTheCheckBoxAndTheButton) {
  struct TCase {
    const char* Name;
    TDateTimeKind Kind;
    TDTDateMode Mode;
    bool Checkbox;
    DWORD CheckState;
    DWORD ButtonState;
  };
  const TCase cases[] = {
      {"drop-down", dtkDate, dmComboBox, false, STATE_SYSTEM_INVISIBLE, 0},
      {"with check box", dtkDate, dmComboBox, true, STATE_SYSTEM_CHECKED, 0},
      {"up-down", dtkDate, dmUpDown, false, STATE_SYSTEM_INVISIBLE, STATE_SYSTEM_INVISIBLE},
      {"time", dtkTime, dmComboBox, true, STATE_SYSTEM_CHECKED, STATE_SYSTEM_INVISIBLE},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Picker->SetKind(c.Kind);
    Picker->SetDateMode(c.Mode);
    Picker->SetShowCheckbox(c.Checkbox);
    DATETIMEPICKERINFO info{};
    info.cbSize = sizeof(info);
    Picker->Perform(DTM_GETDATETIMEPICKERINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.stateCheck, c.CheckState);
    EXPECT_EQ(info.stateButton, c.ButtonState);
    // The fields are edited inside the picker's own window, so hwndEdit is the picker's handle.
    EXPECT_EQ(info.hwndEdit, Picker->Handle());
    // A visible button is as wide as a vertical scroll bar and sits flush against the client
    // area's right edge.
    if (c.ButtonState == 0) {
      const int w = GetSystemMetrics(SM_CXVSCROLL);
      EXPECT_EQ(info.rcButton.right, Picker->ClientWidth());
      EXPECT_EQ(info.rcButton.right - info.rcButton.left, w);
    }
    if (c.Checkbox) EXPECT_EQ(info.rcCheck.left, 2);
  }
}

// --- the calendar ---------------------------------------------------------------------------

TEST_F(PickerTest, F4OpensTheCalendarAndAClickOnADayTakesIt) {
  Focus();
  Key(VK_F4);
  ASSERT_TRUE(Picker->DroppedDown());
  ASSERT_NE(Popup(), nullptr);
  EXPECT_TRUE(Popup()->isVisible());
  // The form's DTN_DROPDOWN comes before OnDropDown. While the calendar is open the button reports
  // itself pressed.
  EXPECT_EQ(Events, (QStringList{"form DTN_DROPDOWN", "OnDropDown"}));
  // Below the picker, its left edge on the picker's.
  const QPoint below = Picker->Widget()->mapToGlobal(QPoint(0, Picker->Widget()->height()));
  EXPECT_EQ(Popup()->geometry().topLeft(), below);
  DATETIMEPICKERINFO info{};
  Picker->Perform(DTM_GETDATETIMEPICKERINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.stateButton, STATE_SYSTEM_PRESSED);
  // Saves the open calendar's picture under the given name.
  KeepPicture(Popup()->grab().toImage(), QStringLiteral("picker-calendar-open"));

  Events.clear();
  // Picking a day replaces only the date; the time 14:07:09 is kept. The change and its OnChange
  // come before DTN_CLOSEUP and OnCloseUp.
  ClickDay(QDate(2024, 3, 21));
  EXPECT_FALSE(Picker->DroppedDown());
  EXPECT_FALSE(Popup()->isVisible());
  EXPECT_EQ(Shown(Picker->DateTime()), Shown(At(2024, 3, 21, 14, 7, 9)));
  EXPECT_EQ(Events, (QStringList{"form DTN_DATETIMECHANGE 2024-03-21 14:07:09", "OnChange 2024-03-21 14:07:09",
                                 "form DTN_CLOSEUP", "OnCloseUp"}));
  // The picker kept the focus all along.
  EXPECT_TRUE(Picker->Focused());
  EXPECT_FALSE(Events.contains(QStringLiteral("OnExit")));
}

TEST_F(PickerTest, KeysInTheCalendarChangeTheValueAndEscapeRestoresIt) {
  Focus();
  // Alt+Down opens the calendar like F4. While it is open, Right moves one day and Down one week:
  // 5 to 6 to 13, one change notification each.
  Key(VK_DOWN, TShiftState{ssAlt});
  ASSERT_TRUE(Picker->DroppedDown());
  Events.clear();
  Key(VK_RIGHT);
  Key(VK_DOWN);
  EXPECT_EQ(Shown(Picker->DateTime()), Shown(At(2024, 3, 13, 14, 7, 9)));
  EXPECT_EQ(Events.filter(QStringLiteral("form DTN_DATETIMECHANGE")).size(), 2);
  Events.clear();
  // Escape goes back to the value held when the calendar opened. The restore is notified as a
  // change before the close-up.
  Key(VK_ESCAPE);
  EXPECT_FALSE(Picker->DroppedDown());
  EXPECT_EQ(Shown(Picker->DateTime()), Shown(At(2024, 3, 5, 14, 7, 9)));
  EXPECT_EQ(Events, (QStringList{"form DTN_DATETIMECHANGE 2024-03-05 14:07:09", "OnChange 2024-03-05 14:07:09",
                                 "form DTN_CLOSEUP", "OnCloseUp"}));
  // Enter takes the selected day; F4 closes keeping it; so does
  // DTM_CLOSEMONTHCAL.
  struct TCase {
    const char* Name;
    std::function<void()> Close;
  };
  // In each case Right picks the next day before closing. Each way of closing keeps that day,
  // which gives before + 1, and OnCloseUp is the last event. The message case captures by
  // reference to reach Picker.
  const TCase cases[] = {
      {"Enter", [] { Key(VK_RETURN); }},
      {"F4", [] { Key(VK_F4); }},
      {"Alt+Up", [] { Key(VK_UP, TShiftState{ssAlt}); }},
      {"DTM_CLOSEMONTHCAL", [&] { Picker->Perform(DTM_CLOSEMONTHCAL, 0, 0); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TDateTime before = Picker->DateTime();
    Key(VK_F4);
    ASSERT_TRUE(Picker->DroppedDown());
    Key(VK_RIGHT);
    Events.clear();
    c.Close();
    EXPECT_FALSE(Picker->DroppedDown());
    EXPECT_EQ(Shown(Picker->DateTime()), Shown(before + 1));
    EXPECT_EQ(Events.last(), QStringLiteral("OnCloseUp"));
  }
  EXPECT_TRUE(Picker->Focused());
}

TEST_F(PickerTest, AClickOnTheButtonOpensAndTheUpDownModeHasNoCalendar) {
  const TRect button = Picker->ButtonRect();
  Click(Picker, button.CenterPoint().X, button.CenterPoint().Y);
  // A click on the button opens the calendar, and Escape closes it. Focus then empties the log, so
  // the final empty check covers only the F4 press in up-down mode.
  EXPECT_TRUE(Picker->DroppedDown());
  Key(VK_ESCAPE);
  EXPECT_FALSE(Picker->DroppedDown());
  Picker->SetDateMode(dmUpDown);
  Focus();
  Key(VK_F4);
  EXPECT_FALSE(Picker->DroppedDown());
  EXPECT_TRUE(Events.isEmpty());
}

TEST_F(PickerTest, TheSpinButtonsStepTheFieldAndRepeat) {
  Picker->SetDateMode(dmUpDown);
  Pump();
  Focus();
  // A manual clock drives the auto-repeat, so time advances only when the test says. The step goes
  // to the current field, the day.
  TManualClock clock;
  const TRect spin = Picker->ButtonRect();
  // Traced: pressing the upper half steps 5 to 6 at once. 400 ms adds one repeat, to 7, and 200 ms
  // more adds two, to 9. After the release, 500 ms adds nothing, and a click on the lower half
  // steps 9 back to 8.
  MouseDown(Picker, spin.CenterPoint().X, spin.Top + 2);
  EXPECT_EQ(Shown(Picker->DateTime()), Shown(At(2024, 3, 6, 14, 7, 9)));
  clock.Advance(400);
  EXPECT_EQ(Shown(Picker->DateTime()), Shown(At(2024, 3, 7, 14, 7, 9)));
  clock.Advance(200);
  EXPECT_EQ(Shown(Picker->DateTime()), Shown(At(2024, 3, 9, 14, 7, 9)));
  MouseUp(Picker, spin.CenterPoint().X, spin.Top + 2);
  clock.Advance(500);
  EXPECT_EQ(Shown(Picker->DateTime()), Shown(At(2024, 3, 9, 14, 7, 9)));
  Click(Picker, spin.CenterPoint().X, spin.Bottom - 2);
  EXPECT_EQ(Shown(Picker->DateTime()), Shown(At(2024, 3, 8, 14, 7, 9)));
}

// --- typed text -------------------------------------------------------------------------------

TEST_F(PickerTest, TypedTextIsAskedForWithDtnUserString) {
  // With ParseInput on, F2 turns the fields into free text. The handler accepts only "new year".
  // Per the cases, other text is read by the locale when it can be, and otherwise the previous
  // value is kept.
  Picker->SetParseInput(true);
  Picker->OnUserInput = [this](TObject*, const QString& Text, TDateTime& Value, bool& Allow) {
    Events << QStringLiteral("OnUserInput ") + Text;
    if (Text == QLatin1String("new year")) {
      Value = At(2025, 1, 1);
      Allow = true;
    }
  };
  Pump();
  struct TCase {
    const char* Typed;
    WORD End;
    TDateTime Expected;
  };
  const TCase cases[] = {
      {"new year", VK_RETURN, At(2025, 1, 1)},
      {"7/4/2024", VK_RETURN, At(2024, 7, 4)},  // read by the locale
      {"no date", VK_RETURN, At(2024, 7, 4)},   // refused: kept
      {"8/8/2028", VK_ESCAPE, At(2024, 7, 4)},  // dropped
  };
  Focus();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Typed);
    Key(VK_F2);
    EXPECT_TRUE(Picker->EditingText());
    // Twelve backspaces are more than the ten characters of a dd/MM/yyyy text, so the old text is
    // gone before typing.
    for (int i = 0; i < 12; ++i) Key(VK_BACK);
    Type(QString::fromLatin1(c.Typed));
    Events.clear();
    Key(c.End);
    EXPECT_FALSE(Picker->EditingText());
    EXPECT_EQ(Shown(Picker->DateTime()), Shown(c.Expected));
    // On Enter the form gets DTN_USERSTRING first and OnUserInput runs second. Escape drops the
    // text without sending anything.
    if (c.End == VK_RETURN) {
      EXPECT_EQ(Events.first(), QStringLiteral("form DTN_USERSTRING"));
      EXPECT_EQ(Events.value(1), QStringLiteral("OnUserInput ") + QString::fromLatin1(c.Typed));
    } else {
      EXPECT_TRUE(Events.isEmpty());
    }
  }
}

// --- painting -----------------------------------------------------------------------------------

TEST_F(PickerTest, TheCurrentFieldIsHighlightedOnlyWithTheFocus) {
  const TColor highlight = StyleServices().GetSystemColor(clHighlight);
  Pump();
  // Without the focus no highlight colour is drawn at all.
  EXPECT_EQ(Count(Grab(Picker), highlight), 0);
  Focus();
  Key(VK_RIGHT);
  const QImage shown = Grab(Picker);
  const TRect month = Picker->FieldRect(1);
  // The frame (client edge) is two pixels: the client's rectangle in the
  // picture is offset by it.
  const int frame = (Picker->Width() - Picker->ClientWidth()) / 2;
  const QRect box = probe::Box(shown, probe::IsBgr(uint32_t(highlight)));
  // QRect::right() is the last pixel inside, while TRect's Right lies one past it, hence the +1.
  EXPECT_EQ(box.left(), month.Left + frame);
  EXPECT_EQ(box.right() + 1, month.Right + frame);
}

TEST_F(PickerTest, WithoutCtl3DTheBorderIsOnePixel) {
  Pump();
  // A sunken edge takes 2 pixels per side, and without Ctl3D 1 per side. Pixels at x 0 and at the
  // right edge share the border colour, while x 1 is already inside.
  const int sunken = Picker->Width() - Picker->ClientWidth();
  Picker->SetCtl3D(false);
  Pump();
  EXPECT_EQ(sunken, 4);
  EXPECT_EQ(Picker->Width() - Picker->ClientWidth(), 2);
  const QImage shown = Grab(Picker);
  const TColor edge = Px(shown, 0, 10);
  EXPECT_EQ(Px(shown, Picker->Width() - 1, 10), edge);
  EXPECT_NE(Px(shown, 1, 10), edge);
}

// A spin edit (an edit with an up-down) and date pickers as they look in
// the system style and in a custom one.
TEST_F(PickerTest, ASpinEditAndDatePickersInTwoStyles) {
  auto* spinEdit = Create<TEdit>(Form.get());
  spinEdit->SetBounds(220, 20, 90, 24);
  spinEdit->SetParent(Form.get());
  // The up-down is attached to the edit as its associate, with a position of 1250 within a maximum
  // of 2000.
  auto* up = Create<TUpDown>(Form.get());
  up->SetParent(Form.get());
  up->SetMax(2000);
  up->SetPosition(1250);
  up->SetAssociate(spinEdit);
  auto* checked = Create<TDateTimePicker>(Form.get());
  checked->SetBounds(20, 52, 186, 24);
  checked->SetParent(Form.get());
  checked->SetShowCheckbox(true);
  checked->SetFormat(QStringLiteral("ddd d MMM yyyy"));
  checked->SetDateTime(At(2024, 3, 5));
  auto* time = Create<TDateTimePicker>(Form.get());
  time->SetBounds(220, 52, 110, 24);
  time->SetParent(Form.get());
  time->SetKind(dtkTime);
  time->SetFormat(QStringLiteral("HH:mm:ss"));
  time->SetDateTime(At(2024, 3, 5, 14, 7, 9));
  Picker->SetFocus();
  Pump();
  for (const char* style : {"Windows", "Cyan Night"}) {
    SCOPED_TRACE(style);
    // Each style is applied, queued work runs, and the form is repainted before the grab, so the
    // picture shows the new style.
    TStyleManager::SetStyle(QString::fromLatin1(style));
    Pump();
    Form->Repaint();
    Pump();
    const QImage shown = Grab(Form.get()).copy(10, 10, 340, 80);
    KeepPicture(shown, QStringLiteral("pickers-and-spin-edit-") + QString::fromLatin1(style).remove(u' '));
    KeepPicture(Grab(time).scaled(Grab(time).size() * 4),
                QStringLiteral("time-x4-") + QString::fromLatin1(style).remove(u' '));
    // The pickers' ground is the style's window colour, their current field
    // its highlight.
    const TColor window = StyleServices().GetSystemColor(clWindow);
    // The time picker's pixel at (30, 3) lies above its text on the client ground.
    EXPECT_EQ(Px(Grab(time), 30, 3), window);
    EXPECT_GT(Count(Grab(Picker), StyleServices().GetSystemColor(clHighlight)), 20);
    // Each part has ink of its own: the fields' text, the button and the
    // spin arrows.
    const QImage picker = Grab(Picker);
    // The region stops at the button, so the count of non-window pixels measures the fields' text
    // ink alone.
    const QRect fields(2, 2, Picker->ButtonRect().Left, picker.height() - 4);
    EXPECT_GT(probe::Count(picker, probe::NotBgr(uint32_t(window)), fields), 40);
  }
  // Restores the system style so later tests do not inherit the custom one.
  TStyleManager::SetStyle(QStringLiteral("Windows"));
}

// --- the month calendar --------------------------------------------------------------------------

class MonthCalendarTest : public StdFormTest {
 protected:
  // Like PickerTest, but the form's hook logs only code names. OnClick and OnChange log the date
  // through DateToStr, which reads as m/d/yyyy in these tests.
  void SetUp() override {
    StdFormTest::SetUp();
    Calendar = Create<TMonthCalendar>(Form.get());
    Calendar->SetName(QStringLiteral("calendar"));
    Calendar->SetBounds(10, 10, 300, 240);
    Calendar->SetParent(Form.get());
    Calendar->OnClick = [this](TObject*) { Events << QStringLiteral("OnClick ") + DateToStr(Calendar->Date()); };
    Calendar->OnChange = [this](TObject*) { Events << QStringLiteral("OnChange ") + DateToStr(Calendar->Date()); };
    Form->SetWindowProc([this, previous = Form->DefaultWindowProc()](TMessage& M) {
      if (M.Msg == WM_NOTIFY) Events << QStringLiteral("form ") + CodeName(reinterpret_cast<NMHDR*>(M.LParam)->code);
      previous(M);
    });
    Calendar->SetDate(At(2024, 3, 5));
    Pump();
  }
  void TearDown() override {
    Form->SetWindowProc(nullptr);
    StdFormTest::TearDown();
  }
  TMonthCalendar* Calendar = nullptr;
  QStringList Events;
};

TEST_F(MonthCalendarTest, AClickOnADayGoesThroughTheWindowProcedureAndPicksIt) {
  TMessageLog log;
  // The log records the messages that reach the calendar's window procedure, so the click can be
  // checked to arrive as real button messages.
  log.Attach(Calendar, QStringLiteral("calendar"));
  const TRect day = Calendar->DayRect(At(2024, 3, 14));
  ASSERT_FALSE(day.IsEmpty());
  Click(Calendar, day.CenterPoint().X, day.CenterPoint().Y);
  EXPECT_EQ(DateToStr(Calendar->Date()), QStringLiteral("3/14/2024"));
  // The selection change and its OnChange come before MCN_SELECT and OnClick.
  EXPECT_EQ(Events, (QStringList{"form MCN_SELCHANGE", "OnChange 3/14/2024", "form MCN_SELECT", "OnClick 3/14/2024"}));
  EXPECT_EQ(log.Lines({WM_LBUTTONDOWN, WM_LBUTTONUP}),
            (QStringList{"calendar WM_LBUTTONDOWN 1", "calendar WM_LBUTTONUP 0"}));
  EXPECT_TRUE(Calendar->Focused());
  // Keys too: Right moves a day, Down a week.
  log.Clear();
  Events.clear();
  // Traced from 14 March: Right gives 15, then Down gives 22. Each key is one WM_KEYDOWN and one
  // selection change.
  Key(VK_RIGHT);
  Key(VK_DOWN);
  EXPECT_EQ(DateToStr(Calendar->Date()), QStringLiteral("3/22/2024"));
  EXPECT_EQ(Events,
            (QStringList{"form MCN_SELCHANGE", "OnChange 3/15/2024", "form MCN_SELCHANGE", "OnChange 3/22/2024"}));
  EXPECT_EQ(log.Lines({WM_KEYDOWN}).size(), 2);
  // Tab leaves it through the form's dialog handling.
  auto* edit = Create<TEdit>(Form.get());
  edit->SetBounds(10, 260, 80, 24);
  edit->SetParent(Form.get());
  Pump();
  log.Clear();
  Key(VK_TAB);
  EXPECT_TRUE(edit->Focused());
}

TEST_F(MonthCalendarTest, MessagesSetTheDateRangeTodayAndFirstDay) {
  Calendar->SetMinDate(At(2024, 3, 1));
  Calendar->SetMaxDate(At(2024, 3, 31));
  EXPECT_THROW(Calendar->SetDate(At(2024, 4, 1)), EDateTimeError);
  SYSTEMTIME st{};
  DateTimeToSystemTime(At(2024, 2, 1), st);
  // A date before the minimum is refused with FALSE, and one inside the range is taken.
  EXPECT_EQ(Calendar->Perform(MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st)), FALSE);
  DateTimeToSystemTime(At(2024, 3, 30), st);
  EXPECT_EQ(Calendar->Perform(MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st)), TRUE);
  EXPECT_EQ(DateToStr(Calendar->Date()), QStringLiteral("3/30/2024"));
  SYSTEMTIME range[2]{};
  EXPECT_EQ(DWORD(Calendar->Perform(MCM_GETRANGE, 0, reinterpret_cast<LPARAM>(range))), GDTR_MIN | GDTR_MAX);
  // The user stays within the range.
  Calendar->SetFocus();
  Pump();
  // Page Down would move a month past the maximum, so the date has to stay no later than 31 March.
  Key(VK_NEXT);  // next month: beyond
  EXPECT_LE(Calendar->Date(), At(2024, 3, 31));
  Events.clear();
  // Today.
  DateTimeToSystemTime(At(2024, 3, 8), st);
  // MCM_SETTODAY replaces the system date as today, and the today line's text follows it.
  Calendar->Perform(MCM_SETTODAY, 0, reinterpret_cast<LPARAM>(&st));
  EXPECT_EQ(DateToStr(Calendar->Today()), QStringLiteral("3/8/2024"));
  auto* panel = dynamic_cast<comctrls_detail::TCalendarPanel*>(Calendar->Widget());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->TodayButton()->text(), QStringLiteral("Today: 3/8/2024"));
  // First day of the week: Monday (0), which differs from the locale's.
  const LRESULT old = Calendar->Perform(MCM_SETFIRSTDAYOFWEEK, 0, 0);
  EXPECT_EQ(LOWORD(DWORD(old)), 6);  // Sunday in en-US
  EXPECT_EQ(Calendar->FirstDayOfWeek(), dowMonday);
  EXPECT_EQ(DWORD(Calendar->Perform(MCM_GETFIRSTDAYOFWEEK, 0, 0)), DWORD(MAKELPARAM(0, 1)));
  EXPECT_EQ(panel->Calendar()->firstDayOfWeek(), Qt::Monday);
  // Nothing the program set notified.
  EXPECT_TRUE(Events.isEmpty());
}

TEST_F(MonthCalendarTest, TodayIsCircledAndTheTodayLinePicksIt) {
  SYSTEMTIME st{};
  DateTimeToSystemTime(At(2024, 3, 8), st);
  Calendar->Perform(MCM_SETTODAY, 0, reinterpret_cast<LPARAM>(&st));
  Pump();
  const TRect today = Calendar->DayRect(At(2024, 3, 8));
  ASSERT_FALSE(today.IsEmpty());
  QImage shown = Grab(Calendar);
  KeepPicture(shown, QStringLiteral("month-calendar"));
  const QRect cell(today.Left, today.Top, today.Width(), today.Height());
  // Counts strongly red pixels. At least ten inside today's cell means the circle is drawn, and
  // none means it is not.
  auto red = [](QRgb p) { return qRed(p) > 150 && qGreen(p) < 80 && qBlue(p) < 80; };
  EXPECT_GT(probe::Count(shown, red, cell), 10);
  Calendar->SetShowTodayCircle(false);
  Pump();
  shown = Grab(Calendar);
  EXPECT_EQ(probe::Count(shown, red, cell), 0);
  // The today line picks today.
  auto* panel = dynamic_cast<comctrls_detail::TCalendarPanel*>(Calendar->Widget());
  QToolButton* line = panel->TodayButton();
  // The today line selects today with MCN_SELECT and OnClick only, without a selection change or
  // OnChange.
  ClickWidget(line, line->width() / 2, line->height() / 2);
  EXPECT_EQ(DateToStr(Calendar->Date()), QStringLiteral("3/8/2024"));
  EXPECT_EQ(Events, (QStringList{"form MCN_SELECT", "OnClick 3/8/2024"}));
  Calendar->SetShowToday(false);
  // isVisibleTo checks against the panel, so the line counts as hidden whether or not the form is
  // on screen.
  EXPECT_FALSE(line->isVisibleTo(panel));
}

}  // namespace
