// The time picker drop-down: its text, the parsing of typed and assigned
// texts, the arrow keys on the part under the caret, the clock pop-up kept
// in step with the text, and its picture in two styles.

#include <cmath>
#include <functional>

#include "dropdowns/KitTimePickerDropDown.h"
#include "platform/rtl/ComponentGuard.h"
#include "tests/dropdowns/DropDownTestSupport.h"
#include "tests/support/PixelProbes.h"

using namespace vcltest;
using namespace droptest;

namespace {

class TimePickerTest : public DropDownFormTest {
 public:
  TKitTimePickerDropDown* Make() {
    auto* t = new TKitTimePickerDropDown(Form.get());
    t->SetParent(Form.get());
    t->SetBounds(80, 80, 120, 21);
    t->OnTimeChange = [this](TObject*) { ++TimeChanges; };
    return t;
  }
  static QString Hms(TDateTime T) { return FormatDateTime(QStringLiteral("hh:nn:ss"), T); }
  static TDateTime At(int H, int M, int S = 0) { return EncodeTime(H, M, S, 0); }
  // The text is the formatted form of Time.
  static bool Consistent(TKitTimePickerDropDown* T) {
    Word h, m, s, ms;
    DecodeTime(T->Time(), h, m, s, ms);
    return T->Text() == T->FormatTimeText(h, m, s);
  }
  int TimeChanges = 0;
};

}  // namespace

TEST_F(TimePickerTest, ANewControlShowsMidnightInBothForms) {
  TKitTimePickerDropDown* t = Make();
  EXPECT_EQ(t->Text(), QStringLiteral("00:00:00"));
  EXPECT_EQ(t->Time(), 0.0);
  EXPECT_FALSE(t->EditorEnabled());
  t->SetShowSeconds(false);
  EXPECT_EQ(t->Text(), QStringLiteral("00:00"));
  EXPECT_EQ(t->Time(), 0.0);
  t->SetTime(At(9, 5, 7));
  EXPECT_EQ(t->Text(), QStringLiteral("09:05"));
  t->SetShowSeconds(true);
  EXPECT_EQ(t->Text(), QStringLiteral("09:05:07"));
  t->SetResolution(31);
  EXPECT_EQ(t->Resolution(), 1);
}

TEST_F(TimePickerTest, AssignedTextsAreReadOrReplacedByTheCurrentTime) {
  struct TCase {
    bool Seconds;
    const char* Text;
    const char* Shown;  // nullptr: the current time of day
    const char* Time;
  };
  const TCase cases[] = {
      {true, "12:34:56", "12:34:56", "12:34:56"},
      {true, " 7:  :  ", "07:00:00", "07:00:00"},  // blanks are zeros; rewritten since minutes and seconds are 0
      {true, "23:59:59", "23:59:59", "23:59:59"},
      {true, "25:00:00", nullptr, nullptr},
      {true, "12:60:00", nullptr, nullptr},
      {true, "12:00:61", nullptr, nullptr},
      {false, "08:15", "08:15", "08:15:00"},
      {false, "24:00", nullptr, nullptr},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Text);
    TKitTimePickerDropDown* t = Make();
    t->SetShowSeconds(k.Seconds);
    TimeChanges = 0;
    t->SetText(QString::fromLatin1(k.Text));
    if (k.Shown) {
      EXPECT_EQ(t->Text(), QString::fromLatin1(k.Shown));
      EXPECT_EQ(Hms(t->Time()), QString::fromLatin1(k.Time));
    } else {
      EXPECT_NE(t->Text(), QString::fromLatin1(k.Text));
    }
    EXPECT_TRUE(Consistent(t)) << t->Text().toStdString() << " " << Hms(t->Time()).toStdString();
    EXPECT_EQ(TimeChanges, 0);  // typing and assignments do not report
    delete t;
  }
}

TEST_F(TimePickerTest, ArrowsStepThePartUnderTheCaret) {
  TKitTimePickerDropDown* t = Make();
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  t->SetFocus();
  Pump();
  struct TCase {
    bool Seconds;
    TDateTime From;
    int Caret;
    WORD Key;
    const char* Result;
  };
  const TCase cases[] = {
      // Up takes one off the part under the caret, Down adds one, each
      // wrapping within its part and leaving the others alone.
      {true, At(0, 10, 20), 0, VK_UP, "23:10:20"},    {true, At(23, 10, 20), 2, VK_DOWN, "00:10:20"},
      {true, At(12, 34, 56), 1, VK_DOWN, "13:34:56"}, {true, At(12, 59, 0), 3, VK_DOWN, "12:00:00"},
      {true, At(12, 0, 0), 5, VK_UP, "12:59:00"},     {true, At(12, 34, 56), 6, VK_UP, "12:34:55"},
      {true, At(12, 34, 59), 8, VK_DOWN, "12:34:00"}, {false, At(12, 34, 0), 5, VK_DOWN, "12:35:00"},
      {false, At(12, 34, 0), 4, VK_UP, "12:33:00"},
      // Without seconds shown, the seconds the time holds stay as they are.
      {false, At(12, 34, 56), 4, VK_UP, "12:33:56"},  {false, At(23, 59, 30), 1, VK_DOWN, "00:59:30"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Result);
    t->SetShowSeconds(k.Seconds);
    t->SetTime(k.From);
    t->SetSelStart(k.Caret);
    TimeChanges = 0;
    Key(k.Key);
    EXPECT_EQ(Hms(t->Time()), QString::fromLatin1(k.Result));
    EXPECT_TRUE(Consistent(t));
    EXPECT_EQ(TimeChanges, 1);
    EXPECT_EQ(t->SelStart(), k.Caret);
    EXPECT_TRUE(t->Focused());
  }
  // The same value again: nothing rewritten, nothing reported.
  t->SetShowSeconds(true);
  t->SetTime(At(6, 6, 6));
  TimeChanges = 0;
  t->SetTime(At(6, 6, 6));
  EXPECT_EQ(TimeChanges, 0);
  EXPECT_EQ(t->Text(), QStringLiteral("06:06:06"));
}

TEST_F(TimePickerTest, TheClockFollowsTheTextAndCancelBringsTheOldTimeBack) {
  TKitTimePickerDropDown* t = Make();
  t->SetAnimation(false);
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  t->SetFocus();
  t->SetTime(At(10, 20, 30));
  Pump();
  struct TCase {
    const char* Name;
    std::vector<WORD> Keys;
    WORD Close;
    const char* WhileOpen;
    const char* After;
  };
  const TCase cases[] = {
      {"page up, accepted", {VK_PRIOR}, VK_RETURN, "11:20:30", "11:20:30"},
      {"left twice, accepted", {VK_LEFT, VK_LEFT}, VK_RETURN, "11:18:30", "11:18:30"},
      {"p for the afternoon, cancelled", {'P'}, VK_ESCAPE, "23:18:30", "11:18:30"},
      {"page down, cancelled", {VK_NEXT, VK_NEXT}, VK_ESCAPE, "09:18:30", "11:18:30"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    t->ShowDropDown();
    Pump();
    ASSERT_TRUE(t->DroppedDown());
    ASSERT_NE(t->Watch(), nullptr);
    EXPECT_EQ(Hms(t->Watch()->Time()), Hms(t->Time()));
    for (WORD key : k.Keys) Key(key);
    EXPECT_EQ(Hms(t->Watch()->Time()), QString::fromLatin1(k.WhileOpen));
    EXPECT_EQ(t->Text(), QString::fromLatin1(k.WhileOpen));  // the text follows the clock
    Key(k.Close);
    Pump();
    EXPECT_FALSE(t->DroppedDown());
    EXPECT_EQ(t->Text(), QString::fromLatin1(k.After));
    EXPECT_EQ(Hms(t->Time()), QString::fromLatin1(k.After));
    EXPECT_EQ(Hms(t->Watch()->Time()), QString::fromLatin1(k.After));
  }
}

TEST_F(TimePickerTest, OpenInTwoStyles) {
  struct TStyle {
    const char* Name;
    TVDXStyle Style;
    uint32_t EditGround, Dial;
  };
  const TStyle styles[] = {{"office2019white", tsOffice2019White, 0xFFFFFF, 0xFFFFFF},
                           {"office2019black", tsOffice2019Black, 0x444444, 0x303132}};
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  for (const TStyle& st : styles) {
    SCOPED_TRACE(st.Name);
    TKitTimePickerDropDown* t = Make();
    t->SetAnimation(false);
    t->SetComponentStyle(st.Style);
    t->SetTime(At(15, 40, 0));
    Pump();
    const QImage closed = Grab(t);
    closed.save(PicturePath(QStringLiteral("timepicker-%1-closed.png").arg(QString::fromLatin1(st.Name))));
    EXPECT_EQ(probe::BgrAt(closed, 8, closed.height() / 2 - 6), st.EditGround);
    t->ShowDropDown();
    Pump();
    ASSERT_TRUE(t->DroppedDown());
    const QImage open = Grab(t->Popup());
    open.save(PicturePath(QStringLiteral("timepicker-%1-open.png").arg(QString::fromLatin1(st.Name))));
    const TPoint c = t->Watch()->GetCenterPoint();
    const TPoint origin = t->Watch()->ClientToScreen(TPoint(0, 0));
    const TPoint popup = t->Popup()->ClientToScreen(TPoint(0, 0));
    const int cx = origin.X - popup.X + c.X, cy = origin.Y - popup.Y + c.Y;
    // The dial's ground left of the centre, above 9 o'clock's number.
    EXPECT_EQ(probe::BgrAt(open, cx - 30, cy - 25), st.Dial);
    // The corner around the round dial has the pop-up's colour.
    EXPECT_EQ(probe::BgrAt(open, origin.X - popup.X + 3, origin.Y - popup.Y + 3), ColorToRGB(t->DropDownColor()));
    // At 15:40 the minute hand points to 8 o'clock: not the ground there.
    EXPECT_NE(probe::BgrAt(open, cx - 28, cy + 17), st.Dial);
    t->HideDropDown(true);
    Pump();
    delete t;
  }
}

// With the editor disabled (as made) the edit takes no typing: digits and
// letters leave the text and the time as they were, wherever the caret is.
TEST_F(TimePickerTest, WithTheEditorDisabledTypingChangesNothing) {
  TKitTimePickerDropDown* t = Make();
  ASSERT_FALSE(t->EditorEnabled());
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  t->SetFocus();
  Pump();
  t->SetTime(At(9, 15, 30));
  for (int caret : {0, 3, 8}) {
    SCOPED_TRACE(caret);
    t->SetSelStart(caret);
    t->SetSelLength(0);
    Type(QStringLiteral("143005x"));
    Pump();
    EXPECT_EQ(t->Text(), QStringLiteral("09:15:30"));
    EXPECT_EQ(Hms(t->Time()), QStringLiteral("09:15:30"));
  }
}

// With the editor enabled, digits typed into the closed edit type the
// time: each overwrites the digit at the caret and the caret moves on over
// the separators; a caret at the end starts at the hours; a digit no part
// can start with is that part's single digit (7 in the seconds is 07,
// never a time of day put in its place).
TEST_F(TimePickerTest, DigitsTypeTheTime) {
  TKitTimePickerDropDown* t = Make();
  t->SetEditorEnabled(true);
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  t->SetFocus();
  Pump();
  struct TCase {
    bool Seconds;
    int Caret;
    const char* Typed;
    const char* Text;
  };
  const TCase cases[] = {
      {true, 0, "143005", "14:30:05"}, {true, 8, "0915", "09:15:00"}, {true, 3, "45", "00:45:00"},
      {true, 2, "3", "00:30:00"},      {false, 0, "2359", "23:59"},   {true, 6, "7", "00:00:07"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Typed);
    t->SetShowSeconds(k.Seconds);
    t->SetTime(At(0, 0, 0) + 1);  // a different value first: the text is rewritten
    t->SetTime(At(0, 0, 0));
    t->SetSelStart(k.Caret);
    t->SetSelLength(0);
    Type(QString::fromLatin1(k.Typed));
    Pump();
    EXPECT_EQ(t->Text(), QString::fromLatin1(k.Text));
    EXPECT_EQ(Hms(t->Time()), QString::fromLatin1(k.Text) + (k.Seconds ? QString() : QStringLiteral(":00")));
    EXPECT_TRUE(Consistent(t));
  }
}

// What a person types from the first place is the time held, never
// another one: a first digit that would make the hour too large with the
// digit after it takes a 0 there (2 over 15 is 20, and 2, 1 is 21), a first
// digit no part starts with is the part's single digit, a separator typed
// after the caret went on over it is taken as read (or ends a part of one
// digit), and a second digit that makes no hour is refused with a beep.
TEST_F(TimePickerTest, TypedDigitsAndSeparatorsAreTheTimeHeld) {
  TKitTimePickerDropDown* t = Make();
  t->SetEditorEnabled(true);
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  t->SetFocus();
  Pump();
  struct TCase {
    TDateTime From;
    const char* Typed;
    const char* Text;
    int Caret;
    bool Beep;
  };
  const TCase cases[] = {
      {At(15, 0, 0), "2", "20:00:00", 1, false},      {At(15, 0, 0), "21", "21:00:00", 3, false},
      {At(15, 0, 0), "24", "20:00:00", 1, true},      {At(10, 30, 0), "11:15:00", "11:15:00", 8, false},
      {At(10, 30, 0), "11:15", "11:15:00", 6, false}, {At(10, 30, 0), "7", "07:30:00", 3, false},
      {At(10, 30, 0), "9:45", "09:45:00", 6, false},  {At(10, 30, 0), "1:5:7", "01:05:07", 8, false},
      {At(10, 30, 0), "12:7", "12:07:00", 6, false},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Typed);
    t->SetTime(k.From);
    t->SetSelStart(0);
    t->SetSelLength(0);
    TSeamRecorder seams;
    Type(QString::fromLatin1(k.Typed));
    Pump();
    EXPECT_EQ(t->Text(), QString::fromLatin1(k.Text));
    EXPECT_EQ(Hms(t->Time()), QString::fromLatin1(k.Text));
    EXPECT_EQ(t->SelStart(), k.Caret);
    EXPECT_EQ(!seams.Shell.MessageBeeps.isEmpty(), k.Beep);
  }
}

// The arrows on the closed edit write the new time (OnChange) and report it
// (OnTimeChange); the clock in the pop-up does the same as it moves. Either
// handler may free the picker: the step ends there. A first run counts the
// calls of each event for each gesture, then each call in turn frees it.
TEST_F(TimePickerTest, AHandlerThatFreesThePickerEndsEveryStep) {
  struct TCase {
    const char* Name;
    bool Open;
    std::function<void()> Run;
  };
  const TCase cases[] = {
      {"Up in the hours", false, [] { Key(VK_UP); }},
      {"Down in the hours", false, [] { Key(VK_DOWN); }},
      {"the clock's Up, then Enter", true,
       [] {
         Key(VK_UP);
         Key(VK_RETURN);
       }},
      {"the clock's Down, then Escape", true,
       [] {
         Key(VK_DOWN);
         Key(VK_ESCAPE);
       }},
  };
  struct TEvent {
    const char* Name;
    std::function<void(TKitTimePickerDropDown*, TNotifyEvent)> Attach;
  };
  const TEvent events[] = {
      {"OnChange", [](TKitTimePickerDropDown* T, TNotifyEvent H) { T->OnChange = std::move(H); }},
      {"OnTimeChange", [](TKitTimePickerDropDown* T, TNotifyEvent H) { T->OnTimeChange = std::move(H); }},
  };
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  auto prepare = [this](const TCase& K) -> TKitTimePickerDropDown* {
    TKitTimePickerDropDown* t = Make();
    t->SetShowTimePicker(true);  // the clock's moves are reported too
    t->SetTime(At(12, 34, 56));
    t->SetFocus();
    Pump();
    t->SetSelStart(0);
    if (K.Open) {
      t->ShowDropDown();
      Pump();
      if (!t->DroppedDown()) ADD_FAILURE() << "the pop-up did not open";
    }
    return t;
  };
  int runs = 0;
  for (const TEvent& e : events)
    for (const TCase& k : cases)
      runs += droptest::FreeAtEachCall<TKitTimePickerDropDown>(
          QStringLiteral("%1, %2").arg(QLatin1String(e.Name), QLatin1String(k.Name)), Clock.get(),
          [&] { return prepare(k); }, e.Attach, [&k](TKitTimePickerDropDown*) { k.Run(); });
  EXPECT_GE(runs, 4);
}

// A time the text does not show whole (seconds without ShowSeconds,
// milliseconds): a clock moved and cancelled leaves it exactly; a clock
// moved and accepted changes only what the keys moved.
TEST_F(TimePickerTest, TheClockMovedKeepsWhatTheTextDoesNotShow) {
  TKitTimePickerDropDown* t = Make();
  t->SetAnimation(false);
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  t->SetFocus();
  Pump();
  struct TCase {
    const char* Name;
    bool Seconds;
    WORD Close;
    TDateTime After;
  };
  const TDateTime start = EncodeTime(10, 20, 30, 500);
  const TCase cases[] = {
      {"seconds shown, cancelled", true, VK_ESCAPE, start},
      {"no seconds, cancelled", false, VK_ESCAPE, start},
      {"seconds shown, accepted", true, VK_RETURN, EncodeTime(11, 20, 30, 500)},
      {"no seconds, accepted", false, VK_RETURN, EncodeTime(11, 20, 30, 500)},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    t->SetShowSeconds(k.Seconds);
    t->SetTime(start);
    TimeChanges = 0;
    t->ShowDropDown();
    Pump();
    ASSERT_TRUE(t->DroppedDown());
    Key(VK_PRIOR);  // the hour on
    Pump();
    Key(k.Close);
    Pump();
    EXPECT_FALSE(t->DroppedDown());
    EXPECT_EQ(FormatDateTime(u"hh:nn:ss.zzz"_qs, t->Time()).toStdString(),
              FormatDateTime(u"hh:nn:ss.zzz"_qs, k.After).toStdString());
    EXPECT_TRUE(Consistent(t));
  }
}

// The pop-up's time picker moved by its keys: only the part the keys moved
// changes, accepted; cancelled, the time is the opening one whole.
TEST_F(TimePickerTest, ThePopupsTimePickerMovedKeepsWhatTheTextDoesNotShow) {
  TKitTimePickerDropDown* t = Make();
  t->SetAnimation(false);
  t->SetShowTimePicker(true);
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  t->SetFocus();
  Pump();
  const TDateTime start = EncodeTime(10, 20, 30, 500);
  for (bool seconds : {true, false}) {
    for (WORD close : {WORD(VK_RETURN), WORD(VK_ESCAPE)}) {
      SCOPED_TRACE(testing::Message() << (seconds ? "seconds" : "no seconds") << ", "
                                      << (close == VK_RETURN ? "accepted" : "cancelled"));
      t->SetShowSeconds(seconds);
      t->SetTime(start);
      t->ShowDropDown();
      Pump();
      ASSERT_TRUE(t->DroppedDown());
      ASSERT_NE(t->TimePicker(), nullptr);
      t->TimePicker()->SetFocus();
      Pump();
      Key(VK_UP);  // the picker's first field: the hour
      Pump();
      Key(close);
      Pump();
      ASSERT_FALSE(t->DroppedDown());
      EXPECT_EQ(FormatDateTime(u"hh:nn:ss.zzz"_qs, t->Time()).toStdString(),
                close == VK_RETURN ? "11:20:30.500" : "10:20:30.500");
      EXPECT_TRUE(Consistent(t));
    }
  }
}

// An OnChange that raises an error while the picker writes its text (a
// time set, blanks shown as zeros, a time out of range replaced by the time
// of day): once the error is told, the next texts are read and rewritten as
// before.
TEST_F(TimePickerTest, AnOnChangeThatRaisesOnARewriteLeavesTheNextTextsRewritten) {
  struct TCase {
    const char* Name;
    const char* First;  // a text given, its rewrite's OnChange raises; nullptr: a time set raises
    const char* Next;   // given after the error
    const char* Shown;  // nullptr: the time of day
  };
  const TCase cases[] = {
      {"blanks, then blanks", " 7:  :  ", " 8:  :  ", "08:00:00"},
      {"blanks, then out of range", " 7:  :  ", "25:00:00", nullptr},
      {"out of range, then blanks", "25:00:00", " 9:  :  ", "09:00:00"},
      {"out of range, then out of range", "25:00:00", "12:61:00", nullptr},
      {"a time set, then blanks", nullptr, " 9:  :  ", "09:00:00"},
      {"a time set, then a time", nullptr, "11:22:33", "11:22:33"},
      {"a time set, then out of range", nullptr, "24:00:00", nullptr},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TKitTimePickerDropDown* t = Make();
    int calls = 0;
    bool raised = false;
    // A text given tells its own change first and its rewrite second; a
    // time set tells one.
    const int raising = k.First ? 2 : 1;
    t->OnChange = [&](TObject*) {
      if (++calls == raising) {
        raised = true;
        throw Exception(QStringLiteral("not this time"));
      }
    };
    try {
      if (k.First) t->SetText(QString::fromLatin1(k.First));
      else t->SetTime(At(13, 14, 15));
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), QStringLiteral("not this time"));
    }
    EXPECT_TRUE(raised);
    t->SetText(QString::fromLatin1(k.Next));
    if (k.Shown) EXPECT_EQ(t->Text().toStdString(), k.Shown);
    else EXPECT_NE(t->Text().toStdString(), k.Next);
    EXPECT_TRUE(Consistent(t)) << t->Text().toStdString() << " " << Hms(t->Time()).toStdString();
    delete t;
  }
}

// The pop-up's time picker makes the pop-up taller for the openings that
// show it, and only for those: DropDownHeight stays the program's, so an
// opening without the picker has the clock's own height again, and a
// height the program gave comes back once the picker is off.
TEST_F(TimePickerTest, OpeningsWithThePickerLeaveDropDownHeightAsTheProgramSetIt) {
  TKitTimePickerDropDown* t = Make();
  t->SetAnimation(false);
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  t->SetFocus();
  Pump();
  auto openedHeight = [&](bool Picker) {
    t->SetShowTimePicker(Picker);
    t->ShowDropDown();
    Pump();
    EXPECT_TRUE(t->DroppedDown());
    const int h = PopupRect(t).Height();
    t->HideDropDown(false);
    Pump();
    EXPECT_FALSE(t->DroppedDown());
    return h;
  };
  // The clock alone: its panel of 180 inside the one-pixel border.
  const int clockOnly = 2 * t->DropDownBorderWidth() + 180;
  for (const int programHeight : {0, 250}) {
    SCOPED_TRACE(testing::Message() << "DropDownHeight " << programHeight);
    t->SetDropDownHeight(programHeight);
    const int without = programHeight > 0 ? programHeight : clockOnly;
    EXPECT_EQ(openedHeight(false), without);
    const int with = openedHeight(true);
    ASSERT_NE(t->TimePicker(), nullptr);
    EXPECT_EQ(with, t->TimePicker()->Height() + 171);
    EXPECT_EQ(t->DropDownHeight(), programHeight);
    EXPECT_EQ(openedHeight(false), without);
    EXPECT_EQ(t->DropDownHeight(), programHeight);
  }
  // A height the person gave the pop-up is kept for the next opening.
  t->SetShowTimePicker(true);
  t->ShowDropDown();
  Pump();
  ASSERT_TRUE(t->DroppedDown());
  const TRect open = PopupRect(t);
  t->Popup()->SetBounds(t->Popup()->Left(), t->Popup()->Top(), open.Width(), 300);
  t->HideDropDown(false);
  Pump();
  EXPECT_EQ(openedHeight(false), 300);
  EXPECT_EQ(t->DropDownHeight(), 250);
}
