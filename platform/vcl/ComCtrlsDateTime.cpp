// The date-time picker, its drop-down calendar and the month calendar.

#include "platform/vcl/ComCtrlsDateTime.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/BalloonTip.h"
#include "platform/vcl/ComCtrlsDateTimePanel.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/StdCtrlsPrivate.h"
#include "platform/vcl/Themes.h"
#include "platform/vcl/TypeConversions.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Shell.h"

using comctrls_detail::TCalendarPanel;

// ---------------------------------------------------------------------------
// Conversions

void DateTimeToSystemTime(TDateTime DateTime, SYSTEMTIME& SystemTime) {
  // Splits the value into a date part and a time part. DayOfWeek counts from 1, so subtracting 1
  // gives SYSTEMTIME's day of the week counted from 0. The braced list fills SYSTEMTIME's members
  // in their declared order: year, month, day of week, day, hour, minute, second, milliseconds.
  Word y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  DecodeDate(DateTime, y, mo, d);
  DecodeTime(DateTime, h, mi, s, ms);
  SystemTime = SYSTEMTIME{y, mo, WORD(DayOfWeek(DateTime) - 1), d, h, mi, s, ms};
}

// The date and the time of day are encoded separately, so either a bad month or a bad hour makes
// this fail. On failure DateTime is left as it was. Callers such as TMonthCalendar::Date start
// from 0 and so get 0 back.
bool TrySystemTimeToDateTime(const SYSTEMTIME& SystemTime, TDateTime& DateTime) {
  TDateTime date = 0, time = 0;
  if (!TryEncodeDate(SystemTime.wYear, SystemTime.wMonth, SystemTime.wDay, date)) return false;
  if (!TryEncodeTime(SystemTime.wHour, SystemTime.wMinute, SystemTime.wSecond, SystemTime.wMilliseconds, time))
    return false;
  // The time counts away from zero on a negative day, as Join does: day -2 with 6:00 (0.25) gives
  // -2.25.
  DateTime = date >= 0 ? date + time : date - time;
  return true;
}

// Same conversion, but an invalid SYSTEMTIME raises EConvertError instead of returning false.
TDateTime SystemTimeToDateTime(const SYSTEMTIME& SystemTime) {
  TDateTime value = 0;
  if (!TrySystemTimeToDateTime(SystemTime, value))
    throw EConvertError(QStringLiteral("Invalid argument to date encode"));
  return value;
}

namespace {

// The limits of DTM_GETRANGE and MCM_GETRANGE: GDTR_MIN and GDTR_MAX for the
// limits that are set (0 is none), written into Range[0] and Range[1].
DWORD RangeToSystemTimes(TDateTime Min, TDateTime Max, SYSTEMTIME* Range) {
  // Range may be null, and then only the flags are reported. A limit of 0 leaves its slot
  // untouched: with only a minimum set, the result is GDTR_MIN and Range[1] keeps whatever the
  // caller put there.
  DWORD flags = 0;
  if (Min != 0) {
    flags |= GDTR_MIN;
    if (Range) DateTimeToSystemTime(Min, Range[0]);
  }
  if (Max != 0) {
    flags |= GDTR_MAX;
    if (Range) DateTimeToSystemTime(Max, Range[1]);
  }
  return flags;
}

// The limits of DTM_SETRANGE and MCM_SETRANGE: false when a limit the flags
// name is missing or not a valid time; a limit the flags leave out is 0.
bool SystemTimesToRange(WPARAM Flags, const SYSTEMTIME* Range, TDateTime& Min, TDateTime& Max) {
  // Both limits start at 0, so a limit the flags leave out comes back as no limit. On a false
  // return the callers discard Min and Max, so a partly converted pair never reaches the control.
  Min = 0;
  Max = 0;
  if ((Flags & GDTR_MIN) && (!Range || !TrySystemTimeToDateTime(Range[0], Min))) return false;
  if ((Flags & GDTR_MAX) && (!Range || !TrySystemTimeToDateTime(Range[1], Max))) return false;
  return true;
}

using vclconvert::ToRECT;

// Whole-day conversion: DecodeDate drops the time of day, so 45000.75 and 45000.0 give the same
// QDate.
QDate ToQDate(TDateTime Value) {
  Word y = 0, m = 0, d = 0;
  DecodeDate(Value, y, m, d);
  return QDate(y, m, d);
}

// A date that TryEncodeDate refuses, such as an invalid QDate, gives 0 instead of an error.
TDateTime FromQDate(QDate Date) {
  TDateTime value = 0;
  TryEncodeDate(Date.year(), Date.month(), Date.day(), value);
  return value;
}

// The day part and the time of day of a value. A day before 30 December
// 1899 is negative and its time counts away from zero (-2.25 is 28 December
// 1899, 6:00), as the date functions read and write it: the day is the
// whole part toward zero and the time the fraction without its sign.
TDateTime DayOf(TDateTime Value) { return std::trunc(Value); }
TDateTime TimeOfDay(TDateTime Value) { return std::fabs(Value - std::trunc(Value)); }
// A day and a time of day as one value (the time away from zero).
TDateTime Join(TDateTime Day, TDateTime Time) { return Day < 0 ? Day - Time : Day + Time; }

// Month length from Qt's calendar, leap years included: DaysIn(2024, 2) is 29 and DaysIn(2023, 2)
// is 28.
int DaysIn(int Year, int Month) { return QDate(Year, Month, 1).daysInMonth(); }

// A date and time from parts; false for parts that make none.
bool Compose(int Y, int Mo, int D, int H, int Mi, int S, int Ms, TDateTime& Value) {
  // Value changes only when both the date and the time encode. StepField and TypeDigit therefore
  // leave the picker as it is when a part is out of range.
  TDateTime date = 0, time = 0;
  if (!TryEncodeDate(Y, Mo, D, date) || !TryEncodeTime(H, Mi, S, Ms, time)) return false;
  Value = Join(date, time);
  return true;
}

// Falls back to AM and PM when the locale gives none. TypeLetter and TokenText read the first
// letter, so there is always a character to take.
QString AmText() { return FormatSettings.TimeAMString.isEmpty() ? QStringLiteral("AM") : FormatSettings.TimeAMString; }
QString PmText() { return FormatSettings.TimePMString.isEmpty() ? QStringLiteral("PM") : FormatSettings.TimePMString; }

// A literal in the picker's format: quoted when it holds letters.
QString Literal(const QString& Text) {
  // Letters are quoted because Tokens reads runs of d, M, y, h, H, m, s and t as fields. An
  // apostrophe is doubled and quoted because Tokens reads it as a quote. Examples: "-" passes as
  // it is, "at" becomes 'at', and o'clock becomes 'o''clock'.
  bool letters = false;
  for (QChar c : Text) letters = letters || c.isLetter();
  if (!letters && !Text.contains(u'\'')) return Text;
  QString quoted = Text;
  quoted.replace(QStringLiteral("'"), QStringLiteral("''"));
  return u'\'' + quoted + u'\'';
}

// A format of the run-time's date and time routines (FormatDateTime's
// letters: m month, n minutes, / and : the locale's separators) in the
// picker's letters.
QString ToPickerFormat(const QString& Format) {
  // Whether the whole format names an AM/PM marker anywhere. It picks h (12-hour) or H (24-hour)
  // for every hour run, even one written before the marker.
  const bool twelve = Format.contains(QStringLiteral("am/pm"), Qt::CaseInsensitive) ||
                      Format.contains(QStringLiteral("a/p"), Qt::CaseInsensitive) ||
                      Format.contains(QStringLiteral("ampm"), Qt::CaseInsensitive);
  QString out;
  QString literal;
  // Literal characters gather until the next field or marker. They then go out as one piece,
  // quoted only if Literal needs it.
  auto flush = [&] {
    if (!literal.isEmpty()) out += Literal(literal);
    literal.clear();
  };
  // Set after an hour run and cleared by any other field; separators and literal text leave it as
  // it is. An m run of one or two right after an hour means minutes, otherwise a month. With no
  // marker, hh:mm becomes HH:mm and d/m/yyyy becomes d/M/yyyy, with the locale's separators in
  // place of / and :.
  bool afterHour = false;
  int i = 0;
  const int n = int(Format.size());
  // Length of the run of one letter from i, read case-insensitively, so HH and hh are both an hour
  // run of two.
  auto run = [&](QChar c) {
    int k = i;
    while (k < n && Format[k].toLower() == c) ++k;
    return k - i;
  };
  while (i < n) {
    const QChar c = Format[i];
    const QChar lc = c.toLower();
    // Quoted text goes into the literal without its quotes. A quote with no closing partner takes
    // the rest of the format.
    if (c == u'"' || c == u'\'') {
      const int end = int(Format.indexOf(c, i + 1));
      literal += Format.mid(i + 1, end < 0 ? n - i - 1 : end - i - 1);
      i = end < 0 ? n : end + 1;
      continue;
    }
    // Markers are matched before single letters, so the a, m and p inside them are not read as
    // other runs. am/pm and ampm become the full marker tt, and a/p becomes the one-letter t.
    if (Format.mid(i, 5).compare(QStringLiteral("am/pm"), Qt::CaseInsensitive) == 0 ||
        Format.mid(i, 4).compare(QStringLiteral("ampm"), Qt::CaseInsensitive) == 0) {
      flush();
      out += QStringLiteral("tt");
      // ampm is four characters and am/pm five, so the step matches whichever form was found.
      i += Format.mid(i, 4).compare(QStringLiteral("ampm"), Qt::CaseInsensitive) == 0 ? 4 : 5;
      continue;
    }
    if (Format.mid(i, 3).compare(QStringLiteral("a/p"), Qt::CaseInsensitive) == 0) {
      flush();
      out += u't';
      i += 3;
      continue;
    }
    // The run-time's / and : stand for the locale's separators, so those are copied in as literal
    // text.
    if (c == u'/') {
      literal += FormatSettings.DateSeparator;
      ++i;
      continue;
    }
    if (c == u':') {
      literal += FormatSettings.TimeSeparator;
      ++i;
      continue;
    }
    const int count = run(lc);
    switch (lc.unicode()) {
      case u'd':
        flush();
        // Runs longer than four are cut to four, so dddddd gives the long day name, as dddd does.
        out += QString(std::min(count, 4), u'd');
        afterHour = false;
        break;
      case u'm':
        flush();
        // Three or more m after an hour still read as a month name: hh mmm gives HH MMM.
        if (afterHour && count <= 2) out += QString(count, u'm');
        else out += QString(std::min(count, 4), u'M');
        afterHour = false;
        break;
      case u'n':
        flush();
        // n is the run-time's minute letter; it always maps to the picker's m, however far it
        // stands from an hour.
        out += QString(std::min(count, 2), u'm');
        afterHour = false;
        break;
      case u'y':
        flush();
        // One or two y give a two-digit year and three or more a four-digit one: yyy becomes yyyy.
        out += count <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
        afterHour = false;
        break;
      case u'h':
        flush();
        out += QString(std::min(count, 2), twelve ? u'h' : u'H');
        afterHour = true;
        break;
      case u's':
        flush();
        out += QString(std::min(count, 2), u's');
        afterHour = false;
        break;
      case u'z': break;  // milliseconds: no field
      // Any other character run (punctuation, spaces, other letters) becomes literal text, quoted
      // later if it holds letters.
      default: literal += Format.mid(i, count); break;
    }
    i += count;
  }
  flush();
  return out;
}

// The year a field holds after one to three typed digits.
int ExpandTypedYear(const QString& Digits) {
  // Three digits are taken as they are: 202 stays 202 and is later clamped to kMinYear. One or two
  // digits go into the century of start, which is the current year less TwoDigitYearCenturyWindow,
  // and move on a century when that lands before start. With current year 2040 and a window of 50,
  // start is 1990: 95 gives 1995, and 30 gives 1930, then 2030. With a window of 0 the century is
  // the current year's, so 5 gives 2005.
  int year = Digits.toInt();
  if (Digits.size() > 2) return year;
  const int window = FormatSettings.TwoDigitYearCenturyWindow;
  const int start = QDate::currentDate().year() - window;
  year += start / 100 * 100;
  if (window > 0 && year < start) year += 100;
  return year;
}

// The year range that typing and stepping clamp to.
constexpr int kMinYear = 1601;
constexpr int kMaxYear = 9999;

// ---------------------------------------------------------------------------
// The default drop-down calendar: a Qt pop-up window with the calendar
// panel.

class TPopupFrame : public QFrame {
 public:
  // A Qt::Popup window, which Qt hides when the user clicks outside it; every way of closing
  // therefore passes through hideEvent. The filter on the panel's day view lets the close keys
  // work while that view has the focus.
  explicit TPopupFrame(QWidget* Parent) : QFrame(Parent, Qt::Popup) {
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    Panel = new TCalendarPanel(this);
    layout->addWidget(Panel);
    if (QTableView* view = Panel->DayView()) view->installEventFilter(this);
  }
  TCalendarPanel* Panel = nullptr;
  // Set only by Escape, just before hiding. hideEvent reads it and resets it, so a close by F4,
  // Alt+arrow, a pick or a click outside reports not cancelled.
  bool Cancelled = false;
  std::function<void(bool)> OnHidden;

 protected:
  // Escape closes as cancelled. F4 and Alt+Up or Alt+Down close and keep the selection. Each of
  // these keys is eaten, so the day view never moves on them; other keys go on to the view.
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() != QEvent::KeyPress) return false;
    auto* e = static_cast<QKeyEvent*>(Event);
    const bool alt = e->modifiers() & Qt::AltModifier;
    if (e->key() == Qt::Key_Escape) {
      Cancelled = true;
      hide();
      return true;
    }
    if (e->key() == Qt::Key_F4 || (alt && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down))) {
      hide();
      return true;
    }
    return false;
  }
  // The same close keys for when the frame itself, not the day view, has the focus; Alt+arrows are
  // left to QFrame here.
  void keyPressEvent(QKeyEvent* Event) override {
    if (Event->key() == Qt::Key_Escape) Cancelled = true;
    if (Event->key() == Qt::Key_Escape || Event->key() == Qt::Key_F4) {
      hide();
      return;
    }
    QFrame::keyPressEvent(Event);
  }
  // Cancelled is reset before OnHidden runs, so a handler that reopens the pop-up starts with a
  // clear flag.
  void hideEvent(QHideEvent* Event) override {
    QFrame::hideEvent(Event);
    const bool cancelled = Cancelled;
    Cancelled = false;
    if (OnHidden) OnHidden(cancelled);
  }
};

// The default drop-down: a TPopupFrame behind the TPickerCalendar interface. Panel selection goes
// on as OnSelChange, a pick as OnPick, and the frame's hiding as OnClosed. FOpen limits OnClosed
// to one call per Open, so a hide with no Open behind it reports nothing.
class TQtPickerCalendar : public TPickerCalendar {
 public:
  // The frame is a window of its own, no child of the owner's window: when
  // that window goes with its form (a handler of the closing may free the
  // form), the frame, which may be in one of its own events then, goes
  // later (the picker's end deletes it once its events are over).
  explicit TQtPickerCalendar(QWidget* Owner) : FFrame(new TPopupFrame(nullptr)) {
    // The frame has no parent to inherit from, so it takes the owner's font and palette when it is
    // made.
    if (Owner) {
      FFrame->setFont(Owner->font());
      FFrame->setPalette(Owner->palette());
    }
    FFrame->Panel->OnUserSelect = [this](QDate Date) {
      if (OnSelChange) OnSelChange(Date);
    };
    FFrame->Panel->OnPick = [this](QDate Date) {
      // The pick may end the picker, and this calendar with it.
      const QPointer<TPopupFrame> frame = FFrame;
      if (OnPick) OnPick(Date);
      if (frame) frame->hide();
    };
    // FOpen is cleared before OnClosed, so a handler that opens the calendar again sets it anew.
    FFrame->OnHidden = [this](bool Cancelled) {
      if (!FOpen) return;
      FOpen = false;
      if (OnClosed) OnClosed(Cancelled);
    };
  }
  // The callbacks are cut before hide, so the hideEvent it sends reaches no picker code.
  // deleteLater then frees the frame after any of its events still running, as the constructor's
  // comment sets out.
  ~TQtPickerCalendar() override {
    if (!FFrame) return;
    FFrame->OnHidden = nullptr;
    FFrame->Panel->OnUserSelect = nullptr;
    FFrame->Panel->OnPick = nullptr;
    FFrame->hide();
    FFrame->deleteLater();
  }

  // Each Open pushes every option into the panel, so a setting changed since the last open shows
  // now. The frame goes under the anchor, either left-aligned or with its right edge on the
  // anchor's. It moves above when it does not fit below but fits above, and it is clamped to the
  // screen's width. Example: anchor from x 100 to 285, pop-up 220 wide, right-aligned: x is 286 -
  // 220 = 66.
  void Open(const QRect& Anchor, bool AlignRight, const TOptions& Options) override {
    if (!FFrame) return;
    TCalendarPanel* panel = FFrame->Panel;
    panel->SetRange(Options.Min, Options.Max);
    panel->SetToday(Options.Today);
    panel->SetShowToday(Options.ShowToday);
    panel->SetTodayCircle(Options.TodayCircle);
    panel->SetWeekNumbers(Options.WeekNumbers);
    panel->SetFirstDayOfWeek(Options.FirstDay);
    panel->SetSelectedDate(Options.Date);
    FFrame->adjustSize();
    // adjustSize applies the layout of the new options first. The larger of the size hint and the
    // minimum hint is taken, so the panel is never squeezed.
    const QSize size = FFrame->sizeHint().expandedTo(FFrame->minimumSizeHint());
    QPoint at(AlignRight ? Anchor.right() + 1 - size.width() : Anchor.left(), Anchor.bottom() + 1);
    if (QScreen* screen = QGuiApplication::screenAt(Anchor.center())) {
      const QRect area = screen->availableGeometry();
      if (at.y() + size.height() > area.bottom() + 1 && Anchor.top() - size.height() >= area.top())
        at.setY(Anchor.top() - size.height());
      // The upper bound is kept at or above area.left(). A pop-up wider than the screen therefore
      // starts at its left edge, and clamp never gets a low above its high.
      at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
    }
    FFrame->setGeometry(QRect(at, size));
    FFrame->Cancelled = false;
    FOpen = true;
    FFrame->show();
    // With PopupFocusReason, TDateTimePicker::HostEvent swallows the picker's focus events, so the
    // picker is not treated as losing the focus while the calendar is open.
    if (QTableView* view = panel->DayView()) view->setFocus(Qt::PopupFocusReason);
  }
  void Close() override {
    if (FFrame && FFrame->isVisible()) FFrame->hide();
  }
  // Open only while this calendar opened it and the frame still exists and shows.
  bool IsOpen() const override { return FOpen && FFrame && FFrame->isVisible(); }
  QWidget* Window() const override { return FFrame; }
  // The panel's day rectangle moved to screen coordinates; a null rectangle from the panel passes
  // through unchanged.
  QRect DayRect(QDate Date) const override {
    if (!FFrame) return QRect();
    const QRect r = FFrame->Panel->DayRect(Date);
    return r.isNull() ? r : QRect(FFrame->Panel->mapToGlobal(r.topLeft()), r.size());
  }

 private:
  QPointer<TPopupFrame> FFrame;
  bool FOpen = false;
};

// A function-local static made on first use. An empty factory means pickers build the default
// TQtPickerCalendar.
TPickerCalendarFactory& CalendarFactory() {
  static TPickerCalendarFactory factory;
  return factory;
}

Qt::DayOfWeek QtDay(int FirstDay) {
  // 0 = Monday .. 6 = Sunday; -1: the locale's.
  if (FirstDay < 0 || FirstDay > 6) return QLocale().firstDayOfWeek();
  // Example: 0 gives Qt::Monday (1) and 6 gives Qt::Sunday (7); 7 or -1 give the locale's first
  // day.
  return Qt::DayOfWeek(FirstDay + 1);
}

}  // namespace

// Returns the factory it replaces, so the caller can put it back. A picker asks the factory only
// when it has no calendar yet, so a picker that has already made its calendar keeps it.
TPickerCalendarFactory SetPickerCalendarFactory(TPickerCalendarFactory Factory) {
  TPickerCalendarFactory previous = CalendarFactory();
  CalendarFactory() = std::move(Factory);
  return previous;
}

// ---------------------------------------------------------------------------
// TDateTimePicker: fields

struct TDateTimePicker::TField {
  // One format token. Count is the length of the letter run (4 for dddd), and in TokenText it
  // chooses between number, short name and long name. Literal holds the text of a Text token only.
  enum TKind { Text, Day, DayName, Month, MonthName, Year, Hour12, Hour24, Minute, Second, AmPm };
  TKind Kind = Text;
  int Count = 0;
  QString Literal;
};

// Parses the effective format on each call, so callers always see the current format. Quoted text
// ('' for an apostrophe) and any run of a non-field character become Text tokens. Letters are
// case-sensitive here: M is month, m is minutes. Example: dd MMM yyyy gives Day 2, Text " ",
// MonthName 3, Text " ", Year 4.
QList<TDateTimePicker::TField> TDateTimePicker::Tokens() const {
  const QString format = EffectiveFormat();
  QList<TField> tokens;
  auto text = [&](const QString& s) {
    if (s.isEmpty()) return;
    // Consecutive literal pieces merge, so there is one Text token between two fields however the
    // literal was written.
    if (!tokens.isEmpty() && tokens.last().Kind == TField::Text) tokens.last().Literal += s;
    else tokens.append(TField{TField::Text, 0, s});
  };
  const int n = int(format.size());
  int i = 0;
  while (i < n) {
    const QChar c = format[i];
    if (c == u'\'') {
      QString lit;
      int k = i + 1;
      while (k < n) {
        if (format[k] == u'\'') {
          // A doubled apostrophe inside quotes is one apostrophe; a single one ends the quote.
          if (k + 1 < n && format[k + 1] == u'\'') {
            lit += u'\'';
            k += 2;
            continue;
          }
          break;
        }
        lit += format[k++];
      }
      text(lit);
      // Steps past the closing quote. With none, k is n and i goes past the end, which ends the
      // loop.
      i = k + 1;
      continue;
    }
    int k = i;
    while (k < n && format[k] == c) ++k;
    const int count = k - i;
    TField f;
    f.Count = count;
    switch (c.unicode()) {
      // One or two d are the day's number; three or more are the day's name, which TokenText shows
      // short for ddd and long otherwise.
      case u'd': f.Kind = count <= 2 ? TField::Day : TField::DayName; break;
      case u'M': f.Kind = count <= 2 ? TField::Month : TField::MonthName; break;
      case u'y': f.Kind = TField::Year; break;
      case u'h': f.Kind = TField::Hour12; break;
      case u'H': f.Kind = TField::Hour24; break;
      case u'm': f.Kind = TField::Minute; break;
      case u's': f.Kind = TField::Second; break;
      case u't': f.Kind = TField::AmPm; break;
      // Any other character run is literal text, joined to the text before it.
      default:
        text(format.mid(i, count));
        i = k;
        continue;
    }
    tokens.append(f);
    i = k;
  }
  return tokens;
}

// An explicit format wins. Otherwise the time kind uses the locale's long time format, and the
// date kind its long or short date format, converted by ToPickerFormat. Empty locale settings fall
// back to fixed formats.
QString TDateTimePicker::EffectiveFormat() const {
  if (!FFormat.isEmpty()) return FFormat;
  if (FKind == dtkTime)
    return ToPickerFormat(FormatSettings.LongTimeFormat.isEmpty() ? QStringLiteral("hh:nn:ss")
                                                                  : FormatSettings.LongTimeFormat);
  const QString date = FDateFormat == dfLong ? FormatSettings.LongDateFormat : FormatSettings.ShortDateFormat;
  return ToPickerFormat(date.isEmpty() ? QStringLiteral("m/d/yyyy") : date);
}

namespace {

// The text of one token for a value; Pending (digits being typed) shows
// instead of the value where it stands.
QString TokenText(int Kind, int Count, const QString& Literal, TDateTime Value) {
  using K = int;
  // Kind carries TField::TKind as an int; the cases follow that enum's order, 0 for Text through
  // 10 for AmPm.
  Word y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  DecodeDate(Value, y, mo, d);
  DecodeTime(Value, h, mi, s, ms);
  // A Count of two or more pads to two digits: day 5 shows 05 for dd and 5 for d.
  auto num = [&](int v) { return Count >= 2 ? QStringLiteral("%1").arg(v, 2, 10, QChar(u'0')) : QString::number(v); };
  switch (K(Kind)) {
    case 0: return Literal;
    case 1: return num(d);
    case 2: {
      // DayOfWeek counts from 1 and the name arrays from 0.
      const int dow = DayOfWeek(Value) - 1;
      return Count == 3 ? FormatSettings.ShortDayNames[dow] : FormatSettings.LongDayNames[dow];
    }
    case 3: return num(mo);
    // Month names are indexed from 0, so month 3 reads index 2.
    case 4: return Count == 3 ? FormatSettings.ShortMonthNames[mo - 1] : FormatSettings.LongMonthNames[mo - 1];
    case 5:
      // y shows the last digit, yy the last two, and three or more the whole year padded to four:
      // 2031 shows 1, 31 or 2031.
      if (Count == 1) return QString::number(y % 10);
      if (Count == 2) return QStringLiteral("%1").arg(y % 100, 2, 10, QChar(u'0'));
      return QStringLiteral("%1").arg(y, 4, 10, QChar(u'0'));
    // Hour 0 shows as 12, hour 13 as 1 and hour 12 as 12.
    case 6: return num(h % 12 == 0 ? 12 : h % 12);
    case 7: return num(h);
    case 8: return num(mi);
    case 9: return num(s);
    case 10: {
      // Hours below 12 take the AM text; a single t shows only its first letter.
      const QString t = h < 12 ? AmText() : PmText();
      return Count == 1 ? t.left(1) : t;
    }
    default: return QString();
  }
}

}  // namespace

// One text per token, in the order of Tokens. field counts only non-Text tokens, which matches
// FField's numbering. A year field with 20 typed therefore shows 20 until the fourth digit.
QStringList TDateTimePicker::TokenTexts() const {
  QStringList texts;
  int field = 0;
  for (const TField& t : Tokens()) {
    QString text = TokenText(t.Kind, t.Count, t.Literal, FValue);
    if (t.Kind != TField::Text) {
      // The digits typed so far stand for the current field.
      if (field == FField && !FTyped.isEmpty()) text = FTyped;
      ++field;
    }
    texts << text;
  }
  return texts;
}

QString TDateTimePicker::DisplayText() const { return TokenTexts().join(QString()); }

// Counts the non-Text tokens. This is 0 when the format has no fields, which SelectField and
// Relayout guard against.
int TDateTimePicker::FieldCount() const {
  int n = 0;
  for (const TField& t : Tokens()) n += t.Kind != TField::Text ? 1 : 0;
  return n;
}

// ---------------------------------------------------------------------------
// TDateTimePicker

TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TCustomControl(AOwner) {
  // FValue is what the control shows and edits, and what the DTM_ messages read and write.
  // FDateTime is the property's value, updated from DTN_DATETIMECHANGE in CNNotify. Both start at
  // the clock's current date and time.
  FControlStyle = TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks, csClickEvents};
  FWidth = 186;
  FHeight = 21;
  FTabStop = true;
  FDateTime = FValue = Now();
  // A style change repaints; the destructor removes the listener.
  FStyleListener = TStyleManager::AddStyleChangeListener([this] { Invalidate(); });
}

TDateTimePicker::~TDateTimePicker() {
  // The timer stops and the calendar's callbacks are cleared before the calendar goes, so neither
  // a timer tick nor a calendar close calls into a picker being destroyed.
  Destroying();
  StopSpinRepeat();
  delete FSpinTimer;
  FSpinTimer = nullptr;
  if (FCalendar) {
    FCalendar->OnClosed = nullptr;
    FCalendar->OnPick = nullptr;
    FCalendar->OnSelChange = nullptr;
    FCalendar.reset();
  }
  TStyleManager::RemoveStyleChangeListener(FStyleListener);
}

// The month-calendar colour, font and handle messages all go to DTMNotCovered, which answers 0.
TF_MESSAGE_MAP(TDateTimePicker, TWinControl) {
  return {
      TF_MESSAGE(DTM_GETSYSTEMTIME, DTMGetSystemTime),
      TF_MESSAGE(DTM_SETSYSTEMTIME, DTMSetSystemTime),
      TF_MESSAGE(DTM_GETRANGE, DTMGetRange),
      TF_MESSAGE(DTM_SETRANGE, DTMSetRange),
      TF_MESSAGE(DTM_SETFORMAT, DTMSetFormat),
      TF_MESSAGE(DTM_SETMCSTYLE, DTMSetMcStyle),
      TF_MESSAGE(DTM_GETMCSTYLE, DTMGetMcStyle),
      TF_MESSAGE(DTM_CLOSEMONTHCAL, DTMCloseMonthCal),
      TF_MESSAGE(DTM_GETDATETIMEPICKERINFO, DTMGetDateTimePickerInfo),
      TF_MESSAGE(DTM_GETIDEALSIZE, DTMGetIdealSize),
      TF_MESSAGE(EM_SHOWBALLOONTIP, EMShowBalloonTip),
      TF_MESSAGE(EM_HIDEBALLOONTIP, EMHideBalloonTip),
      TF_MESSAGE(DTM_SETMCCOLOR, DTMNotCovered),
      TF_MESSAGE(DTM_GETMCCOLOR, DTMNotCovered),
      TF_MESSAGE(DTM_GETMONTHCAL, DTMNotCovered),
      TF_MESSAGE(DTM_SETMCFONT, DTMNotCovered),
      TF_MESSAGE(DTM_GETMCFONT, DTMNotCovered),
      TF_MESSAGE(CN_NOTIFY, CNNotify),
      TF_MESSAGE(WM_GETDLGCODE, WMGetDlgCode),
      TF_MESSAGE(WM_KEYDOWN, WMKeyDown),
      TF_MESSAGE(WM_SYSKEYDOWN, WMSysKeyDown),
      TF_MESSAGE(WM_CHAR, WMChar),
      TF_MESSAGE(WM_KEYUP, WMKeyUp),
      TF_MESSAGE(WM_SETFOCUS, WMSetFocus),
      TF_MESSAGE(WM_KILLFOCUS, WMKillFocus),
      TF_MESSAGE(WM_GETTEXT, WMGetText),
      TF_MESSAGE(WM_GETTEXTLENGTH, WMGetTextLength),
      TF_MESSAGE(CM_ENABLEDCHANGED, CMEnabledChanged),
      TF_MESSAGE(CM_FONTCHANGED, CMFontChanged),
      TF_MESSAGE(CM_MOUSELEAVE, CMMouseLeave),
  };
}

// The styles mirror the properties. Relayout recreates the window after each property change, so
// they are read again.
void TDateTimePicker::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_TABSTOP;
  if (FKind == dtkTime) Params.Style |= DTS_TIMEFORMAT;
  else if (FDateFormat == dfLong) Params.Style |= DTS_LONGDATEFORMAT;
  if (FDateMode == dmUpDown) Params.Style |= DTS_UPDOWN;
  if (FShowCheckbox) Params.Style |= DTS_SHOWNONE;
  if (FParseInput) Params.Style |= DTS_APPCANPARSE;
  if (FCalAlignment == dtaRight) Params.Style |= DTS_RIGHTALIGN;
  if (FCtl3D) Params.ExStyle |= WS_EX_CLIENTEDGE;
  else Params.Style |= WS_BORDER;
}

bool TDateTimePicker::HostEvent(QEvent* Event) {
  // A pop-up window (the calendar, a menu) takes the keyboard without
  // taking the focus from the picker.
  if ((Event->type() == QEvent::FocusIn || Event->type() == QEvent::FocusOut) &&
      static_cast<QFocusEvent*>(Event)->reason() == Qt::PopupFocusReason)
    return true;
  return TCustomControl::HostEvent(Event);
}

// --- the properties -------------------------------------------------------------------

void TDateTimePicker::CheckRange(TDateTime Value) const {
  // Compares whole days only: with MaxDate at any time on a given day, every time of that day is
  // accepted. A limit of 0 is no limit.
  if (FMinDate != 0 && DayOf(Value) < DayOf(FMinDate))
    throw EDateTimeError(::Format(QString::fromLatin1(DateTimeConsts::SDateTimeMin), {DateToStr(FMinDate)}));
  if (FMaxDate != 0 && DayOf(Value) > DayOf(FMaxDate))
    throw EDateTimeError(::Format(QString::fromLatin1(DateTimeConsts::SDateTimeMax), {DateToStr(FMaxDate)}));
}

void TDateTimePicker::SetDateTime(TDateTime Value) {
  // Raises before anything changes, so an out-of-range value leaves the picker as it was.
  CheckRange(Value);
  FDateTime = Value;
  // A day that TypeDigit held back for a later month or year no longer applies to the new value.
  FPendingDay = 0;
  // With the box cleared, FValue is set directly, because DTM_SETSYSTEMTIME with GDT_VALID would
  // tick it (DTMSetSystemTime clears FNone).
  if (FShowCheckbox && !FChecked) {
    // Kept cleared: the value shows grey.
    FValue = Value;
    FTyped.clear();
    Invalidate();
    return;
  }
  SYSTEMTIME st;
  DateTimeToSystemTime(Value, st);
  // DTM_SETSYSTEMTIME sets FValue and clears FNone but sends no DTN_DATETIMECHANGE, so OnChange
  // does not run when the program writes the value.
  Perform(DTM_SETSYSTEMTIME, WPARAM(GDT_VALID), reinterpret_cast<LPARAM>(&st));
}

TDateTime TDateTimePicker::Date() const { return DayOf(FDateTime); }

// Replaces the day and keeps the time of day; SetTime does the reverse. With FDateTime at -2.25,
// SetTime(0.5) gives Join(-2, 0.5) = -2.5.
void TDateTimePicker::SetDate(TDateTime Value) { SetDateTime(Join(DayOf(Value), TimeOfDay(FDateTime))); }

TDateTime TDateTimePicker::Time() const { return TimeOfDay(FDateTime); }

void TDateTimePicker::SetTime(TDateTime Value) { SetDateTime(Join(DayOf(FDateTime), TimeOfDay(Value))); }

// FChecked is stored even without a check box, because SetShowCheckbox reads it later. With a
// check box, the control's state follows through DTM_SETSYSTEMTIME, again without a change
// notification.
void TDateTimePicker::SetChecked(bool Value) {
  FChecked = Value;
  if (!FShowCheckbox) return;
  if (Value) {
    SYSTEMTIME st;
    DateTimeToSystemTime(FDateTime, st);
    Perform(DTM_SETSYSTEMTIME, WPARAM(GDT_VALID), reinterpret_cast<LPARAM>(&st));
  } else {
    Perform(DTM_SETSYSTEMTIME, WPARAM(GDT_NONE), 0);
  }
}

// Both limits are sent, because DTM_SETRANGE replaces both and the other one must be kept. A Value
// of 0 leaves GDTR_MIN out and so clears the minimum. The range handler then clamps FValue and
// FDateTime into the new range.
void TDateTimePicker::SetMinDate(TDateTime Value) {
  if (Value != 0 && FMaxDate != 0 && DayOf(Value) > DayOf(FMaxDate))
    throw EDateTimeError(::Format(QString::fromLatin1(DateTimeConsts::SDateTimeMax), {DateToStr(FMaxDate)}));
  SYSTEMTIME range[2]{};
  DateTimeToSystemTime(Value, range[0]);
  DateTimeToSystemTime(FMaxDate, range[1]);
  Perform(DTM_SETRANGE, (Value != 0 ? GDTR_MIN : 0) | (FMaxDate != 0 ? GDTR_MAX : 0), reinterpret_cast<LPARAM>(range));
}

void TDateTimePicker::SetMaxDate(TDateTime Value) {
  if (Value != 0 && FMinDate != 0 && DayOf(Value) < DayOf(FMinDate))
    throw EDateTimeError(::Format(QString::fromLatin1(DateTimeConsts::SDateTimeMin), {DateToStr(FMinDate)}));
  SYSTEMTIME range[2]{};
  DateTimeToSystemTime(FMinDate, range[0]);
  DateTimeToSystemTime(Value, range[1]);
  Perform(DTM_SETRANGE, (FMinDate != 0 ? GDTR_MIN : 0) | (Value != 0 ? GDTR_MAX : 0), reinterpret_cast<LPARAM>(range));
}

// Each of these layout setters ignores an unchanged value and otherwise calls Relayout, which
// recreates the window with the new styles.
void TDateTimePicker::SetKind(TDateTimeKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  Relayout();
}

void TDateTimePicker::SetDateMode(TDTDateMode Value) {
  if (FDateMode == Value) return;
  FDateMode = Value;
  Relayout();
}

void TDateTimePicker::SetDateFormat(TDTDateFormat Value) {
  if (FDateFormat == Value) return;
  FDateFormat = Value;
  Relayout();
}

void TDateTimePicker::SetFormat(const QString& Value) {
  Perform(DTM_SETFORMAT, 0, Value.isEmpty() ? 0 : reinterpret_cast<LPARAM>(Value.utf16()));
}

void TDateTimePicker::SetShowCheckbox(bool Value) {
  if (FShowCheckbox == Value) return;
  FShowCheckbox = Value;
  FNone = Value && !FChecked;
  Relayout();
}

void TDateTimePicker::SetParseInput(bool Value) {
  if (FParseInput == Value) return;
  FParseInput = Value;
  Relayout();
}

void TDateTimePicker::SetCalAlignment(TDTCalAlignment Value) {
  if (FCalAlignment == Value) return;
  FCalAlignment = Value;
  Relayout();
}

void TDateTimePicker::SetCtl3D(bool Value) {
  if (FCtl3D == Value) return;
  FCtl3D = Value;
  Relayout();
}

// Colour only changes painting, so no window is recreated.
void TDateTimePicker::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  Invalidate();
}

void TDateTimePicker::SetWeekNumbers(bool Value) {
  // These three change one bit of FMcStyle through DTM_SETMCSTYLE. The pop-up reads FMcStyle at
  // the next OpenCalendar, so an open calendar keeps its look.
  Perform(DTM_SETMCSTYLE, 0, Value ? (FMcStyle | MCS_WEEKNUMBERS) : (FMcStyle & ~MCS_WEEKNUMBERS));
}

void TDateTimePicker::SetShowToday(bool Value) {
  Perform(DTM_SETMCSTYLE, 0, Value ? (FMcStyle & ~MCS_NOTODAY) : (FMcStyle | MCS_NOTODAY));
}

void TDateTimePicker::SetShowTodayCircle(bool Value) {
  Perform(DTM_SETMCSTYLE, 0, Value ? (FMcStyle & ~MCS_NOTODAYCIRCLE) : (FMcStyle | MCS_NOTODAYCIRCLE));
}

// Read at the next OpenCalendar, where dowLocaleDefault means the locale's first day.
void TDateTimePicker::SetFirstDayOfWeek(TCalDayOfWeek Value) { FFirstDayOfWeek = Value; }

// Keeps FField inside the new format's fields: going from 6 fields to 3 with FField 5 gives 2, and
// no fields gives 0. Typed digits are dropped, and an open calendar closes when the new kind or
// mode has no drop button.
void TDateTimePicker::Relayout() {
  FField = std::clamp(FField, 0, std::max(FieldCount() - 1, 0));
  FTyped.clear();
  if (FDroppedDown && !HasDropButton()) CloseCalendar();
  RecreateWnd();
  Invalidate();
}

// --- the control's messages -------------------------------------------------------------

void TDateTimePicker::DTMGetSystemTime(TMessage& Message) {
  // A null buffer gives GDT_ERROR. A cleared check box gives GDT_NONE and leaves the buffer as it
  // was.
  auto* st = reinterpret_cast<SYSTEMTIME*>(Message.LParam);
  if (!st) {
    Message.Result = GDT_ERROR;
    return;
  }
  if (FShowCheckbox && FNone) {
    Message.Result = GDT_NONE;
    return;
  }
  DateTimeToSystemTime(FValue, *st);
  Message.Result = GDT_VALID;
}

void TDateTimePicker::DTMSetSystemTime(TMessage& Message) {
  // Result stays FALSE for every refusal: GDT_NONE without a check box, a null or invalid time, a
  // day outside the limits (refused, not clamped), or any other flag. Success clears the typed
  // digits but sends no notification.
  Message.Result = FALSE;
  if (LRESULT(Message.WParam) == GDT_NONE) {
    if (!FShowCheckbox) return;
    FNone = true;
  } else if (LRESULT(Message.WParam) == GDT_VALID) {
    auto* st = reinterpret_cast<const SYSTEMTIME*>(Message.LParam);
    TDateTime value = 0;
    if (!st || !TrySystemTimeToDateTime(*st, value)) return;
    if ((FMinDate != 0 && DayOf(value) < DayOf(FMinDate)) || (FMaxDate != 0 && DayOf(value) > DayOf(FMaxDate))) return;
    FValue = value;
    FNone = false;
  } else {
    return;
  }
  FTyped.clear();
  Invalidate();
  Message.Result = TRUE;
}

void TDateTimePicker::DTMGetRange(TMessage& Message) {
  Message.Result = RangeToSystemTimes(FMinDate, FMaxDate, reinterpret_cast<SYSTEMTIME*>(Message.LParam));
}

void TDateTimePicker::DTMSetRange(TMessage& Message) {
  TDateTime lo = 0, hi = 0;
  // A flag naming a missing or invalid limit refuses the whole message and leaves both limits as
  // they were.
  if (!SystemTimesToRange(Message.WParam, reinterpret_cast<const SYSTEMTIME*>(Message.LParam), lo, hi)) return;
  FMinDate = lo;
  FMaxDate = hi;
  // The value follows the new limits (the program's change: no notification).
  FValue = ClampToRange(FValue);
  FDateTime = ClampToRange(FDateTime);
  Invalidate();
  Message.Result = TRUE;
}

void TDateTimePicker::DTMSetFormat(TMessage& Message) {
  const auto* text = reinterpret_cast<const char16_t*>(Message.LParam);
  // A null pointer clears the format, so EffectiveFormat falls back to the locale's; SetFormat
  // sends null for an empty string.
  FFormat = text ? QString::fromUtf16(text) : QString();
  // The new format may have fewer fields, so FField is clamped as in Relayout and digits typed for
  // the old field are dropped.
  FField = std::clamp(FField, 0, std::max(FieldCount() - 1, 0));
  FTyped.clear();
  Invalidate();
  Message.Result = TRUE;
}

void TDateTimePicker::DTMSetMcStyle(TMessage& Message) {
  // Answers the previous style and stores the new one whole.
  Message.Result = FMcStyle;
  FMcStyle = DWORD(Message.LParam);
}

void TDateTimePicker::DTMGetMcStyle(TMessage& Message) { Message.Result = FMcStyle; }

void TDateTimePicker::DTMCloseMonthCal(TMessage&) { CloseCalendar(); }

void TDateTimePicker::DTMGetDateTimePickerInfo(TMessage& Message) {
  auto* info = reinterpret_cast<DATETIMEPICKERINFO*>(Message.LParam);
  if (!info) return;
  info->rcCheck = ToRECT(CheckBoxRect());
  // The check box reads invisible when there is none, 0 when cleared and checked otherwise. The
  // button likewise reads invisible when there is none, pressed while dropped down and 0
  // otherwise. The picker has no separate edit, spin or drop-down windows, so hwndEdit is its own
  // handle and the others are null.
  info->stateCheck = !FShowCheckbox ? STATE_SYSTEM_INVISIBLE : FNone ? 0 : STATE_SYSTEM_CHECKED;
  info->rcButton = HasDropButton() ? ToRECT(ButtonRect()) : RECT{0, 0, 0, 0};
  info->stateButton = !HasDropButton() ? STATE_SYSTEM_INVISIBLE : FDroppedDown ? STATE_SYSTEM_PRESSED : 0;
  info->hwndEdit = Handle();
  info->hwndUD = nullptr;
  info->hwndDropDown = nullptr;
}

void TDateTimePicker::EMShowBalloonTip(TMessage& Message) {
  QString title, text;
  int icon = 0;
  Message.Result = FALSE;
  // Nothing shows before the picker has a handle, or when the LParam cannot be read. A tip that
  // failed to create is made again on each request.
  if (!HandleAllocated() || !stdctrls_detail::ReadBalloonTip(Message.LParam, title, text, icon)) return;
  if (!FBalloon || !FBalloon->Created()) FBalloon = std::make_unique<TBalloonTip>(this);
  if (!FBalloon->Created()) return;
  FBalloon->SetTitle(title, icon);
  // Below the current field, where an edit's balloon stands below its caret.
  const TRect field = FieldRect(FField);
  const TPoint at = field.IsEmpty() ? TPoint(0, ClientHeight()) : TPoint(field.Left, field.Bottom);
  FBalloon->ShowText(text, ClientToScreen(at));
  Message.Result = TRUE;
}

void TDateTimePicker::EMHideBalloonTip(TMessage& Message) {
  if (FBalloon) FBalloon->Hide();
  Message.Result = TRUE;
}

// Width is the text's extent, plus the left margin (20 with a check box, 3 without), 4 more, the
// frame and a scroll-bar width for the button. Example with no check box, text 100 wide and frame
// 4: 100 + 3 + 4 + 4 = 111, plus the button. An empty display measures "0", so the height is never
// zero.
void TDateTimePicker::DTMGetIdealSize(TMessage& Message) {
  auto* size = reinterpret_cast<SIZE*>(Message.LParam);
  if (!size) return;
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  const TSize text = c->TextExtent(DisplayText().isEmpty() ? QStringLiteral("0") : DisplayText());
  // The canvas handle taken for measuring is freed, since no painting holds it here.
  static_cast<TControlCanvas*>(c)->FreeHandle();
  const int frame = Width() - ClientWidth();
  int width = text.cx + (FShowCheckbox ? 20 : 3) + 4 + frame;
  if (HasDropButton() || HasSpin()) width += GetSystemMetrics(SM_CXVSCROLL);
  size->cx = width;
  size->cy = text.cy + 6 + (Height() - ClientHeight());
  Message.Result = TRUE;
}

void TDateTimePicker::DTMNotCovered(TMessage& Message) { Message.Result = 0; }

LRESULT TDateTimePicker::Notify(NMHDR& Header) {
  // Fills the sender fields that every notification needs. With a parent, the notification goes to
  // it as WM_NOTIFY; without one, it goes straight to this control's CN_NOTIFY, so OnChange and
  // the other events still run.
  Header.hwndFrom = Handle();
  Header.idFrom = 0;
  const LPARAM lp = reinterpret_cast<LPARAM>(&Header);
  return FParent ? FParent->Perform(WM_NOTIFY, 0, lp) : Perform(CN_NOTIFY, 0, lp);
}

void TDateTimePicker::CNNotify(TMessage& Message) {
  auto* header = reinterpret_cast<NMHDR*>(Message.LParam);
  if (!header) return;
  switch (header->code) {
    case DTN_DATETIMECHANGE: {
      const auto* change = reinterpret_cast<const NMDATETIMECHANGE*>(header);
      // GDT_NONE counts as clearing only when a check box is shown. Otherwise the flags are
      // ignored, the time is taken and FChecked is set. An invalid time keeps FDateTime but still
      // runs Change.
      if (change->dwFlags == DWORD(GDT_NONE) && FShowCheckbox) {
        FChecked = false;
      } else {
        TDateTime value = 0;
        if (TrySystemTimeToDateTime(change->st, value)) FDateTime = value;
        FChecked = true;
      }
      Change();
      break;
    }
    case DTN_DROPDOWN: DropDown(); break;
    case DTN_CLOSEUP: CloseUp(); break;
    case DTN_USERSTRING: {
      auto* user = reinterpret_cast<NMDATETIMESTRING*>(header);
      const QString text =
          user->pszUserString ? QString::fromUtf16(reinterpret_cast<const char16_t*>(user->pszUserString)) : QString();
      TDateTime value = 0;
      bool allow = false;
      // For the time kind, the parsed time joins the day of FValue, so typed text can change the
      // time but not the date.
      if (FKind == dtkTime) {
        TDateTime time = 0;
        allow = TryStrToTime(text, time);
        value = Join(DayOf(FValue), TimeOfDay(time));
      } else {
        allow = TryStrToDateTime(text, value);
      }
      // On a parse failure the handler sees the current value, and it may still set allow and a
      // value of its own.
      if (!allow) value = FValue;
      if (OnUserInput) OnUserInput(this, text, value, allow);
      // The answer goes back through the same structure; EndTextEdit reads st and dwFlags after
      // Notify returns.
      if (allow) {
        DateTimeToSystemTime(value, user->st);
        user->dwFlags = DWORD(GDT_VALID);
      } else {
        user->dwFlags = DWORD(GDT_ERROR);
      }
      break;
    }
    default: break;
  }
}

void TDateTimePicker::Change() {
  if (OnChange) OnChange(this);
}

void TDateTimePicker::DropDown() {
  if (OnDropDown) OnDropDown(this);
}

void TDateTimePicker::CloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}

// --- the user's changes -------------------------------------------------------------------

TDateTime TDateTimePicker::ClampToRange(TDateTime Value) const {
  // Moves the day to the limit and keeps the time of day: with the maximum on day 45000, 45003.75
  // becomes 45000.75.
  if (FMinDate != 0 && DayOf(Value) < DayOf(FMinDate)) Value = Join(DayOf(FMinDate), TimeOfDay(Value));
  if (FMaxDate != 0 && DayOf(Value) > DayOf(FMaxDate)) Value = Join(DayOf(FMaxDate), TimeOfDay(Value));
  return Value;
}

void TDateTimePicker::UserChange(TDateTime Value) {
  Value = ClampToRange(Value);
  // A user change always ticks the check box, so it also notifies when the value stays the same
  // but the box was cleared. The notification runs the program's handlers, which may free the
  // picker, so callers that go on afterwards hold a TComponentGuard.
  const bool changed = Value != FValue || FNone;
  FValue = Value;
  FNone = false;
  Invalidate();
  if (!changed) return;
  NMDATETIMECHANGE change{};
  change.nmhdr.code = DTN_DATETIMECHANGE;
  change.dwFlags = DWORD(GDT_VALID);
  DateTimeToSystemTime(FValue, change.st);
  Notify(change.nmhdr);
}

void TDateTimePicker::UserSetChecked(bool Value) {
  // Value equal to !FNone means the box already shows that state, so nothing happens and no
  // notification goes out.
  if (!FShowCheckbox || Value == !FNone) return;
  FNone = !Value;
  FTyped.clear();
  Invalidate();
  NMDATETIMECHANGE change{};
  change.nmhdr.code = DTN_DATETIMECHANGE;
  change.dwFlags = DWORD(Value ? GDT_VALID : GDT_NONE);
  DateTimeToSystemTime(FValue, change.st);
  Notify(change.nmhdr);
}

namespace {

// Modular wrap into Lo..Hi for either sign: Wrap(13, 1, 12) is 1, Wrap(0, 1, 12) is 12, Wrap(-1,
// 0, 59) is 59.
int Wrap(int Value, int Lo, int Hi) {
  const int span = Hi - Lo + 1;
  return Lo + ((Value - Lo) % span + span) % span;
}

}  // namespace

void TDateTimePicker::StepField(int Delta) {
  // Committing a partial year runs the program's handlers first, so the picker may be gone before
  // the step.
  const TComponentGuard alive(this);
  CommitTyping();
  if (!alive) return;
  QList<TField> fields;
  for (const TField& t : Tokens())
    if (t.Kind != TField::Text) fields << t;
  if (fields.isEmpty()) return;
  const TField f = fields[std::clamp(FField, 0, int(fields.size()) - 1)];
  Word y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  DecodeDate(FValue, y, mo, d);
  DecodeTime(FValue, h, mi, s, ms);
  int Y = y, Mo = mo, D = d, H = h, Mi = mi, S = s;
  TDateTime value = FValue;
  // Only the current field changes and nothing carries: the day after 31 January is 1 January. A
  // month step clamps the day (31 March down gives the last of February), and a year step clamps
  // instead of wrapping. Hours wrap over all 24, so 11 up gives 12 and moves to PM. The day name
  // moves a whole day across months, and AM/PM swaps halves whatever the sign of Delta.
  switch (f.Kind) {
    case TField::Day: D = Wrap(D + Delta, 1, DaysIn(Y, Mo)); break;
    case TField::DayName: value = FValue + Delta; break;
    case TField::Month:
    case TField::MonthName:
      Mo = Wrap(Mo + Delta, 1, 12);
      D = std::min(D, DaysIn(Y, Mo));
      break;
    case TField::Year:
      Y = std::clamp(Y + Delta, kMinYear, kMaxYear);
      D = std::min(D, DaysIn(Y, Mo));
      break;
    case TField::Hour12:
    case TField::Hour24: H = Wrap(H + Delta, 0, 23); break;
    case TField::Minute: Mi = Wrap(Mi + Delta, 0, 59); break;
    case TField::Second: S = Wrap(S + Delta, 0, 59); break;
    case TField::AmPm: H = (H + 12) % 24; break;
    case TField::Text: break;
  }
  // The day-name step is already a complete value. Every other part goes through Compose, which
  // leaves the picker unchanged when the parts make no date.
  if (f.Kind != TField::DayName && !Compose(Y, Mo, D, H, Mi, S, ms, value)) return;
  UserChange(value);
}

// Digits gather in FTyped for the current field. Each digit composes and sends a new value at
// once, so the control shows the change while it is typed; the one exception is a year still short
// of four digits. most and least bound the field's value, and digits bounds its length.
void TDateTimePicker::TypeDigit(int Digit) {
  QList<TField> fields;
  for (const TField& t : Tokens())
    if (t.Kind != TField::Text) fields << t;
  if (fields.isEmpty()) return;
  const TField f = fields[std::clamp(FField, 0, int(fields.size()) - 1)];
  Word y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  DecodeDate(FValue, y, mo, d);
  DecodeTime(FValue, h, mi, s, ms);
  int most = 0, least = 1, digits = 2;
  switch (f.Kind) {
    case TField::Day: most = DaysIn(y, mo); break;
    case TField::Month:
    case TField::MonthName: most = 12; break;
    case TField::Year:
      most = kMaxYear;
      least = 0;
      digits = 4;
      break;
    case TField::Hour12: most = 12; break;
    case TField::Hour24:
      most = 23;
      least = 0;
      break;
    case TField::Minute:
    case TField::Second:
      most = 59;
      least = 0;
      break;
    default: return;  // names and AM/PM take no digits
  }
  // SelectField clears FFieldTyped, so the starting value is recorded once per visit to a field;
  // refuse goes back to it.
  if (!FFieldTyped) {
    FFieldTyped = true;
    FFieldStart = FValue;
  }
  // The change notice runs the program's handlers, which may free the
  // picker.
  const TComponentGuard alive(this);
  // A field typed into keeps what it had when the digits it took make no
  // date: the day is refused, and the value goes back to the one before
  // the field was typed into (a beep tells). A day typed before the month
  // or the year refuses them the same way; a day still to come is brought
  // within the month.
  const auto refuse = [&] {
    FTyped.clear();
    FPendingDay = 0;
    MessageBeep(0);
    if (FFieldStart != FValue) UserChange(FFieldStart);
    if (alive) Invalidate();
  };
  int dayField = -1, monthField = -1, yearField = -1, thisField = std::clamp(FField, 0, int(fields.size()) - 1);
  for (int i = 0; i < int(fields.size()); ++i) {
    if (fields[i].Kind == TField::Day) dayField = i;
    if (fields[i].Kind == TField::Month || fields[i].Kind == TField::MonthName) monthField = i;
    if (fields[i].Kind == TField::Year) yearField = i;
  }
  // Field order follows the format: with d/M/yyyy, typing the month has the day before it and the
  // year still to come.
  const bool dayTypedBefore = dayField >= 0 && dayField < thisField;
  // With the month still to come, any day up to 31 is no refusal yet, and
  // with the year still to come a day the month has in a leap year (29
  // February): it waits for them.
  const bool monthToCome = monthField > thisField;
  const bool yearToCome = yearField > thisField;
  const auto daysFor = [&](int Year, int Month) {
    return monthToCome ? 31 : yearToCome ? DaysIn(2000, Month) : DaysIn(Year, Month);
  };
  // Examples for a day: d/M/yyyy allows 31 whatever the current month; M/d/yyyy with February
  // allows 29; yyyy-MM-dd allows February's real length.
  if (f.Kind == TField::Day) most = daysFor(y, mo);
  QString typed = FTyped + QChar(u'0' + Digit);
  // A second day digit that makes a day of at most 31 which the month cannot take is refused: in
  // M/d/yyyy with April, 3 then 1 beeps. Above 31, as with 3 then 5, there is no refusal, and the
  // field starts again from 5.
  if (f.Kind == TField::Day && !FTyped.isEmpty() && typed.size() <= digits && typed.toInt() > most &&
      typed.toInt() <= 31) {
    refuse();
    return;
  }
  // Too many digits or too large a number starts the field again from this digit: a month typed 1
  // then 5 becomes 5.
  if (typed.size() > digits || typed.toInt() > most) typed = QString(QChar(u'0' + Digit));
  FTyped = typed;
  const int v = typed.toInt();
  int Y = y, Mo = mo, D = d, H = h, Mi = mi, S = s;
  if (f.Kind == TField::Year) {
    // A year waits for four digits. Fewer digits show in the field and become a year only through
    // CommitTyping's ExpandTypedYear.
    if (typed.size() < 4) {
      Invalidate();
      return;
    }
    Y = std::clamp(v, kMinYear, kMaxYear);
    // A day held back for the year is applied now. If the year still lacks that day and the day
    // was typed first, it is refused: d/M/yyyy with 29, 2 and then 2023 beeps and restores the
    // value from before the year was typed into.
    if (FPendingDay > 0 && dayTypedBefore) D = FPendingDay;
    if (D > DaysIn(Y, Mo) && dayTypedBefore) {
      refuse();
      return;
    }
    D = std::min(D, DaysIn(Y, Mo));
    FPendingDay = 0;
  } else {
    // A value below the field's least waits for the next digit: a month typed 0 shows 0 and
    // becomes 7 with a following 7.
    if (v < least) {
      Invalidate();
      return;
    }
    // The day wanted, held at the month's last day while it waits for the
    // year.
    const auto holdDay = [&](int Day) {
      FPendingDay = Day > DaysIn(Y, Mo) ? Day : 0;
      D = std::min(Day, DaysIn(Y, Mo));
    };
    switch (f.Kind) {
      case TField::Day: holdDay(v); break;
      case TField::Month:
      case TField::MonthName: {
        // A month shorter than the day typed before it is refused only when the month is complete,
        // meaning two digits or a first digit that no second can follow. With 31 held, 4 beeps at
        // once (30 days). 1 waits, since it may still become 10 or 12. 1 then 1 beeps.
        Mo = v;
        const int day = FPendingDay > 0 && dayTypedBefore ? FPendingDay : D;
        if (day > daysFor(Y, Mo) && dayTypedBefore && (FTyped.size() == digits || v * 10 > most)) {
          refuse();
          return;
        }
        // With the day typed first, the day is held again against the new month: 29 then 2, in a
        // current year without 29 February, shows 28 and keeps 29 pending for the year.
        if (dayTypedBefore) holdDay(day);
        else D = std::min(D, DaysIn(Y, Mo));
        break;
      }
      // A 12-hour value keeps the current half of the day: a typed 12 gives 0 before noon and 12
      // after, and a typed 3 gives 3 or 15.
      case TField::Hour12: H = v % 12 + (H >= 12 ? 12 : 0); break;
      case TField::Hour24: H = v; break;
      case TField::Minute: Mi = v; break;
      case TField::Second: S = v; break;
      default: break;
    }
  }
  // Compose refuses parts that make no date; the value then stays as it was while FTyped keeps the
  // digits.
  TDateTime value = FValue;
  if (!Compose(Y, Mo, D, H, Mi, S, ms, value)) return;
  UserChange(value);
  if (!alive) return;
  // A field that can take no further digit hands the typing on to the
  // next field: all its digits are in, or a first digit no second can
  // follow ("4" of a month, "3" of an hour). A day waits for its second
  // digit whatever the month ("3" may begin 31).
  const int fullAt = f.Kind == TField::Day ? 31 : most;
  const bool full = (f.Kind == TField::Year && FTyped.size() == digits) ||
                    (f.Kind != TField::Year && (FTyped.size() == digits || v * 10 > fullAt));
  // Only a field with another after it hands on. The last field stays, and its next digit starts
  // it over through the length check above.
  if (full && FField + 1 < int(fields.size())) SelectField(FField + 1);
}

// Only an AM/PM field takes letters. The letter is compared case-insensitively with the first
// letter of the AM text, then of the PM text, and switches to that half when the time is in the
// other. Any other letter is ignored.
void TDateTimePicker::TypeLetter(QChar Letter) {
  QList<TField> fields;
  for (const TField& t : Tokens())
    if (t.Kind != TField::Text) fields << t;
  if (fields.isEmpty()) return;
  const TField f = fields[std::clamp(FField, 0, int(fields.size()) - 1)];
  if (f.Kind != TField::AmPm) return;
  Word h = 0, mi = 0, s = 0, ms = 0;
  DecodeTime(FValue, h, mi, s, ms);
  const QChar l = Letter.toLower();
  int H = h;
  if (l == AmText().left(1).toLower().at(0) && H >= 12) H -= 12;
  else if (l == PmText().left(1).toLower().at(0) && H < 12) H += 12;
  else return;
  UserChange(Join(DayOf(FValue), EncodeTime(H, mi, s, ms)));
}

// Other fields compose at each digit (a lone 0 does not), so for them the digits are just dropped
// here. A partial year is expanded by ExpandTypedYear and clamped to kMinYear..kMaxYear.
void TDateTimePicker::CommitTyping() {
  if (FTyped.isEmpty()) return;
  const QString typed = FTyped;
  FTyped.clear();
  QList<TField> fields;
  for (const TField& t : Tokens())
    if (t.Kind != TField::Text) fields << t;
  if (fields.isEmpty()) return;
  const TField f = fields[std::clamp(FField, 0, int(fields.size()) - 1)];
  if (f.Kind == TField::Year && typed.size() < 4) {
    Word y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    DecodeDate(FValue, y, mo, d);
    DecodeTime(FValue, h, mi, s, ms);
    const int Y = std::clamp(ExpandTypedYear(typed), kMinYear, kMaxYear);
    // A day that waited for the year (29 February) is the day now, when
    // the year has it; else the month's last, with a beep.
    const int day = FPendingDay > 0 ? FPendingDay : d;
    FPendingDay = 0;
    if (day > DaysIn(Y, mo)) MessageBeep(0);
    TDateTime value = 0;
    const TComponentGuard alive(this);
    if (Compose(Y, mo, std::min(day, DaysIn(Y, mo)), h, mi, s, ms, value)) UserChange(value);
    if (!alive) return;
  }
  Invalidate();
}

// Committing the old field's digits may run handlers and free the picker, so that happens before
// the index is clamped into the fields. Clearing FFieldTyped makes the next digit record a fresh
// starting value for refusals.
void TDateTimePicker::SelectField(int Index) {
  const int count = FieldCount();
  if (count == 0) return;
  const TComponentGuard alive(this);
  CommitTyping();
  if (!alive) return;
  FField = std::clamp(Index, 0, count - 1);
  FFieldTyped = false;
  Invalidate();
}

bool TDateTimePicker::IsFieldSeparator(QChar C) const {
  // Letters, digits and control characters never separate fields, and the locale's separators
  // always do. Other characters separate when they appear in literal text after the first field:
  // with dd MMM yyyy a space separates, but text before the first field does not count.
  if (C.isLetterOrNumber() || C.unicode() < 32) return false;
  if (C == FormatSettings.DateSeparator || C == FormatSettings.TimeSeparator) return true;
  const QList<TField> tokens = Tokens();
  bool fieldSeen = false;
  for (const TField& t : tokens) {
    if (t.Kind != TField::Text) fieldSeen = true;
    else if (fieldSeen && t.Literal.contains(C)) return true;
  }
  return false;
}

// --- keys -----------------------------------------------------------------------------

void TDateTimePicker::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; }

void TDateTimePicker::WMKeyDown(TMessage& Message) {
  // A key takes the balloon away, as typing does in an edit.
  if (FBalloon) FBalloon->Hide();
  // Program key handlers run first, and a handled key stops here.
  if (DoKeyDown(Message)) return;
  // FAfterFieldKey is read and reset on every key, so it reports only whether the character just
  // before this key was a digit, letter or separator typed into a field.
  const bool afterFieldKey = FAfterFieldKey;
  FAfterFieldKey = false;
  if (FEditing) {
    if (Message.WParam == VK_RETURN) EndTextEdit(true);
    else if (Message.WParam == VK_ESCAPE) EndTextEdit(false);
    return;
  }
  const int count = FieldCount();
  switch (Message.WParam) {
    // Left and Right wrap: Left from the first field goes to the last.
    case VK_LEFT: SelectField(FField > 0 ? FField - 1 : count - 1); break;
    case VK_RIGHT: SelectField(FField + 1 < count ? FField + 1 : 0); break;
    case VK_HOME: SelectField(0); break;
    case VK_END: SelectField(count - 1); break;
    case VK_UP: StepField(+1); break;
    case VK_DOWN: StepField(-1); break;
    case VK_F4:
      if (FDroppedDown) CloseCalendar();
      else OpenCalendar();
      break;
    case VK_F2:
      if (FParseInput) BeginTextEdit();
      break;
    case VK_SPACE:
      // Space flips the check box through UserSetChecked(FNone). The exception is right after a
      // field key when a space separates fields in this format; WMChar then handles it as a
      // separator.
      if (FShowCheckbox && !(afterFieldKey && IsFieldSeparator(u' '))) UserSetChecked(FNone);
      break;
    default: DefaultHandler(Message); break;
  }
}

void TDateTimePicker::WMSysKeyDown(TMessage& Message) {
  // A key with Alt takes the balloon away too (Alt+Down opens the calendar
  // over it).
  if (FBalloon) FBalloon->Hide();
  // Alt+Up or Alt+Down closes an open calendar, and only Alt+Down opens one. While text is being
  // edited, they go to TWinControl.
  if ((Message.WParam == VK_DOWN || Message.WParam == VK_UP) && !FEditing) {
    if (DoKeyDown(Message)) return;
    if (FDroppedDown) CloseCalendar();
    else if (Message.WParam == VK_DOWN) OpenCalendar();
    return;
  }
  Inherited<TWinControl>(Message);
}

void TDateTimePicker::WMChar(TMessage& Message) {
  if (FBalloon) FBalloon->Hide();
  if (DoKeyPress(Message)) return;
  // While editing, backspace (8) removes the last character, other control characters are ignored
  // and everything else is appended.
  const QChar c(char16_t(Message.WParam));
  if (FEditing) {
    if (c.unicode() == 8) FEditText.chop(1);
    else if (c.unicode() >= 32) FEditText += c;
    Invalidate();
    return;
  }
  const TComponentGuard alive(this);
  // FAfterFieldKey is set only if the picker survived the typing, since its change notice may free
  // it.
  if (c >= u'0' && c <= u'9') {
    TypeDigit(c.unicode() - u'0');
    if (alive) FAfterFieldKey = true;
  } else if (c.isLetter()) {
    TypeLetter(c);
    if (alive) FAfterFieldKey = true;
  } else if (IsFieldSeparator(c)) {
    FAfterFieldKey = true;
    // A separator ends the field typed into and moves on to the next one.
    // One typed after a field that moved on by itself (it was full) finds
    // nothing typed into the new field and does nothing.
    if (FFieldTyped && FField + 1 < FieldCount()) SelectField(FField + 1);
  }
}

void TDateTimePicker::WMKeyUp(TMessage& Message) {
  if (DoKeyUp(Message)) return;
  DefaultHandler(Message);
}

void TDateTimePicker::WMSetFocus(TMessage& Message) {
  // A new focus starts without a field key before it, so a first Space toggles the check box.
  FAfterFieldKey = false;
  const TComponentGuard alive(this);
  Inherited<TWinControl>(Message);
  if (alive) Invalidate();
}

void TDateTimePicker::WMKillFocus(TMessage& Message) {
  if (FBalloon) FBalloon->Hide();
  // What was typed goes in now, through the program's handlers.
  const TComponentGuard alive(this);
  CommitTyping();
  if (!alive) return;
  // A day held for a month or year still to come is dropped along with the focus.
  FPendingDay = 0;
  // When the focus leaves, the edit text is accepted, not thrown away; its notification may also
  // free the picker.
  if (FEditing) EndTextEdit(true);
  if (!alive) return;
  Inherited<TWinControl>(Message);
  if (alive) Invalidate();
}

void TDateTimePicker::WMGetText(TMessage& Message) {
  // Copies at most WParam - 1 characters plus a terminating 0 and answers the count copied. With
  // room 5 and display text 1/2/2031, the buffer gets 1/2/ and the result is 4.
  auto* buffer = reinterpret_cast<WCHAR*>(Message.LParam);
  const qsizetype room = qsizetype(Message.WParam);
  if (!buffer || room <= 0) {
    Message.Result = 0;
    return;
  }
  const QString text = DisplayText();
  const qsizetype n = std::min(room - 1, text.size());
  std::copy_n(reinterpret_cast<const WCHAR*>(text.utf16()), n, buffer);
  buffer[n] = 0;
  Message.Result = n;
}

// The full length, whatever size a WM_GETTEXT buffer has.
void TDateTimePicker::WMGetTextLength(TMessage& Message) { Message.Result = DisplayText().size(); }

void TDateTimePicker::CMEnabledChanged(TMessage& Message) {
  Inherited<TWinControl>(Message);
  // A disabled picker stops a running spin and closes its calendar.
  if (!Enabled()) {
    StopSpinRepeat();
    CloseCalendar();
  }
  Invalidate();
}

void TDateTimePicker::CMFontChanged(TMessage& Message) {
  Inherited<TWinControl>(Message);
  Invalidate();
}

void TDateTimePicker::CMMouseLeave(TMessage& Message) {
  Inherited<TWinControl>(Message);
  // Leaving the control drops the button's hot look.
  if (FButtonHot) {
    FButtonHot = false;
    Invalidate();
  }
}

// --- typed text ----------------------------------------------------------------------------

void TDateTimePicker::BeginTextEdit() {
  // Digits typed into a field are committed first, so the edit starts from the value they make.
  const TComponentGuard alive(this);
  CommitTyping();
  if (!alive) return;
  FEditing = true;
  FEditText = DisplayText();
  Invalidate();
}

void TDateTimePicker::EndTextEdit(bool Accept) {
  // Accept false just leaves editing, with the value as it was. On accept, the text goes out as
  // DTN_USERSTRING, with GDT_ERROR and the current value preset, and whatever handles it answers
  // in place. chars keeps the string alive while Notify reads it. GDT_VALID sends the answered
  // time through UserChange, and GDT_NONE clears the check box.
  if (!FEditing) return;
  FEditing = false;
  const QString text = FEditText;
  FEditText.clear();
  Invalidate();
  if (!Accept) return;
  std::u16string chars = text.toStdU16String();
  NMDATETIMESTRING user{};
  user.nmhdr.code = DTN_USERSTRING;
  user.pszUserString = reinterpret_cast<const wchar_t*>(chars.c_str());
  DateTimeToSystemTime(FValue, user.st);
  user.dwFlags = DWORD(GDT_ERROR);
  const TComponentGuard alive(this);
  Notify(user.nmhdr);
  if (!alive) return;
  if (user.dwFlags == DWORD(GDT_VALID)) {
    TDateTime value = 0;
    if (TrySystemTimeToDateTime(user.st, value)) UserChange(value);
  } else if (user.dwFlags == DWORD(GDT_NONE)) {
    UserSetChecked(false);
  }
}

// --- the calendar --------------------------------------------------------------------------

bool TDateTimePicker::HasDropButton() const { return FKind == dtkDate && FDateMode == dmComboBox; }

// A spin for the time kind or up-down mode; HasDropButton gives the drop button for the date kind
// in combo-box mode.
bool TDateTimePicker::HasSpin() const { return FKind == dtkTime || FDateMode == dmUpDown; }

void TDateTimePicker::OpenCalendar() {
  // No calendar opens while one is open, without a drop button, while disabled or during text
  // editing.
  if (FDroppedDown || !HasDropButton() || !Enabled() || FEditing) return;
  const TComponentGuard alive(this);
  CommitTyping();
  if (!alive) return;
  // The default pop-up goes with the window it was made for.
  if (FCalendar && !FCalendar->Window() && dynamic_cast<TQtPickerCalendar*>(FCalendar.get())) FCalendar.reset();
  if (!FCalendar) {
    QWidget* owner = Widget();
    // The factory is asked first; an empty factory, or one that returns null, leaves the default.
    if (CalendarFactory()) FCalendar = CalendarFactory()();
    if (!FCalendar) FCalendar = std::make_unique<TQtPickerCalendar>(owner);
    // Moving through days and picking a day both change the value at once and keep the time of
    // day. CalendarClosed puts FOpenedWith back on a cancel.
    FCalendar->OnSelChange = [this](QDate Date) { UserChange(Join(FromQDate(Date), TimeOfDay(FValue))); };
    FCalendar->OnPick = [this](QDate Date) { UserChange(Join(FromQDate(Date), TimeOfDay(FValue))); };
    FCalendar->OnClosed = [this](bool Cancelled) { CalendarClosed(Cancelled); };
  }
  NMHDR header{};
  header.code = DTN_DROPDOWN;
  Notify(header);
  // The DTN_DROPDOWN handlers may free the picker, destroy its window, open the calendar
  // themselves or change its kind, so all of this is checked again.
  if (!alive || !HandleAllocated() || FDroppedDown || !HasDropButton()) return;
  FDroppedDown = true;
  // The value to return to if the calendar is cancelled.
  FOpenedWith = FValue;
  TPickerCalendar::TOptions options;
  options.Date = ToQDate(FValue);
  options.Min = FMinDate != 0 ? ToQDate(FMinDate) : QDate();
  options.Max = FMaxDate != 0 ? ToQDate(FMaxDate) : QDate();
  options.Today = QDate::currentDate();
  options.WeekNumbers = FMcStyle & MCS_WEEKNUMBERS;
  options.ShowToday = !(FMcStyle & MCS_NOTODAY);
  options.TodayCircle = !(FMcStyle & MCS_NOTODAYCIRCLE);
  // dowLocaleDefault becomes -1, which QtDay reads as the locale's first day.
  options.FirstDay = QtDay(FFirstDayOfWeek == dowLocaleDefault ? -1 : int(FFirstDayOfWeek));
  QWidget* w = Widget();
  const QRect anchor(w->mapToGlobal(QPoint(0, 0)), w->size());
  // Repaints with FDroppedDown already set, so the drop button shows pressed and the field
  // highlight goes.
  Invalidate();
  FCalendar->Open(anchor, FCalAlignment == dtaRight, options);
}

void TDateTimePicker::CloseCalendar() {
  // Close hides the pop-up; for the default calendar, the hide reports OnClosed and so reaches
  // CalendarClosed.
  if (FDroppedDown && FCalendar) FCalendar->Close();
}

void TDateTimePicker::CalendarClosed(bool Cancelled) {
  // Runs once per drop-down, since FDroppedDown is cleared first and a second report does nothing.
  // A cancel puts back the value from the opening, with a change notification, before DTN_CLOSEUP.
  if (!FDroppedDown) return;
  FDroppedDown = false;
  const TComponentGuard alive(this);
  if (Cancelled && FOpenedWith != FValue) UserChange(FOpenedWith);
  if (!alive) return;
  Invalidate();
  NMHDR header{};
  header.code = DTN_CLOSEUP;
  Notify(header);
}

// --- the mouse ---------------------------------------------------------------------------------

TRect TDateTimePicker::CheckBoxRect() const {
  if (!FShowCheckbox) return TRect();
  // A 13-pixel box from x 2 to 15, centred vertically; the text starts at 20 when the box is
  // shown.
  const int top = (ClientHeight() - 13) / 2;
  return TRect(2, top, 15, top + 13);
}

TRect TDateTimePicker::ButtonRect() const {
  if (!HasDropButton() && !HasSpin()) return TRect();
  // A button as wide as a vertical scroll bar on the client's right edge; max keeps its left edge
  // at 0 or more in a very narrow control.
  const int w = GetSystemMetrics(SM_CXVSCROLL);
  return TRect(std::max(0, ClientWidth() - w), 0, ClientWidth(), ClientHeight());
}

TRect TDateTimePicker::FieldRect(int Index) const {
  // Measuring needs the canvas, so const is cast away. Afterwards the handle is freed only if it
  // was not already allocated, so a caller that is painting keeps its handle. Each text is
  // measured in the current font from the same left margin Paint uses, and an index past the last
  // field gives an empty rectangle.
  auto* self = const_cast<TDateTimePicker*>(this);
  TCanvas* c = self->Canvas();
  const bool painting = c->HandleAllocated();
  c->Font()->Assign(Font());
  int x = FShowCheckbox ? 20 : 3;
  int field = 0;
  TRect result;
  const int height = ClientHeight();
  const QList<TField> tokens = Tokens();
  const QStringList texts = TokenTexts();
  for (int i = 0; i < tokens.size(); ++i) {
    const TField& t = tokens[i];
    const int w = c->TextWidth(texts[i]);
    if (t.Kind != TField::Text) {
      if (field == Index) {
        result = TRect(x, 1, x + w, height - 1);
        break;
      }
      ++field;
    }
    x += w;
  }
  if (!painting) static_cast<TControlCanvas*>(c)->FreeHandle();
  return result;
}

int TDateTimePicker::FieldAt(int X) const {
  // The first field whose right edge lies beyond X. A point in the text between two fields selects
  // the field after it, and a point past the last field selects the last. No fields gives 0.
  const int count = FieldCount();
  for (int i = 0; i < count; ++i) {
    const TRect r = FieldRect(i);
    if (X < r.Right || i == count - 1) return i;
  }
  return 0;
}

void TDateTimePicker::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // OnMouseDown, the end of the typed text and the focus run the program's
  // handlers, which may free the picker.
  const TComponentGuard alive(this);
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (!alive) return;
  // A click ends any sequence of field keys, as a new focus does.
  FAfterFieldKey = false;
  if (Button != mbLeft || !Enabled()) return;
  if (FEditing) EndTextEdit(true);
  if (!alive) return;
  if (CanFocus() && !Focused()) SetFocus();
  if (!alive) return;
  const TPoint p(X, Y);
  // The check box toggles first; a click on it does not select a field.
  if (FShowCheckbox && CheckBoxRect().Contains(p)) {
    UserSetChecked(FNone);
    return;
  }
  const TRect button = ButtonRect();
  if (!button.IsEmpty() && button.Contains(p)) {
    if (HasDropButton()) {
      // The calendar takes the mouse from here.
      SetMouseCapture(false);
      if (FDroppedDown) CloseCalendar();
      else OpenCalendar();
      return;
    }
    // The upper half steps up and the lower half down: with a button 21 pixels high the half is
    // 10, so Y below 10 steps up.
    FSpinPressed = Y < button.Top + button.Height() / 2 ? 1 : -1;
    FSpinOnPressed = true;
    // One step at once; the timer then repeats it.
    StartSpinRepeat();
    StepField(FSpinPressed);
    return;
  }
  SelectField(FieldAt(X));
}

void TDateTimePicker::MouseMove(TShiftState Shift, int X, int Y) {
  // OnMouseMove may free the picker.
  const TComponentGuard alive(this);
  TCustomControl::MouseMove(Shift, X, Y);
  if (!alive) return;
  const TRect button = ButtonRect();
  const bool hot = !button.IsEmpty() && button.Contains(TPoint(X, Y));
  bool onPressed = false;
  // FSpinOnPressed is true only while the pointer is over the half first pressed. The timer keeps
  // running but steps only then, and the arrow draws pressed only then.
  if (FSpinPressed != 0 && hot) onPressed = (Y < button.Top + button.Height() / 2 ? 1 : -1) == FSpinPressed;
  if (hot != FButtonHot || onPressed != FSpinOnPressed) {
    FButtonHot = hot;
    FSpinOnPressed = onPressed;
    Invalidate();
  }
}

void TDateTimePicker::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TComponentGuard alive(this);
  TCustomControl::MouseUp(Button, Shift, X, Y);
  // Only the left button ends a spin.
  if (!alive || Button != mbLeft || FSpinPressed == 0) return;
  StopSpinRepeat();
}

void TDateTimePicker::StartSpinRepeat() {
  // Created once and kept. Its first tick comes after 400 ms, and each tick sets the interval to
  // 100 ms, so a held arrow repeats faster after the first delay. A lost mouse capture or a zero
  // FSpinPressed stops it at the next tick.
  if (!FSpinTimer) {
    FSpinTimer = Create<TTimer>(nullptr);  // an internal part: freed by the destructor
    FSpinTimer->SetEnabled(false);
    FSpinTimer->SetOnTimer([this](TObject*) {
      FSpinTimer->SetInterval(100);
      if (FSpinPressed == 0 || !MouseCapture()) {
        StopSpinRepeat();
        return;
      }
      if (FSpinOnPressed) StepField(FSpinPressed);
    });
  }
  FSpinTimer->SetInterval(400);
  FSpinTimer->SetEnabled(true);
}

void TDateTimePicker::StopSpinRepeat() {
  if (FSpinTimer) FSpinTimer->SetEnabled(false);
  if (FSpinPressed != 0) {
    FSpinPressed = 0;
    FSpinOnPressed = false;
    Invalidate();
  }
}

// --- painting --------------------------------------------------------------------------------

void TDateTimePicker::Paint() {
  // Draws the background, then the check box, then the fields or the edit text, then the button.
  // The theme draws each element where it can, and DrawFrameControl draws it when DrawElement
  // fails.
  TCanvas* c = Canvas();
  TCustomStyleServices& style = StyleServices();
  const bool enabled = Enabled();
  const TRect client = ClientRect();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(enabled ? style.GetSystemColor(FColor) : style.GetSystemColor(clBtnFace));
  c->FillRect(client);
  c->Font()->Assign(Font());
  // Values show in grey text while the box is cleared or the picker is disabled.
  const bool grey = !enabled || (FShowCheckbox && FNone);
  const TColor ink = style.GetSystemColor(grey ? clGrayText : clWindowText);

  if (FShowCheckbox) {
    const TRect box = CheckBoxRect();
    TThemedButton state = FNone ? tbCheckBoxUncheckedNormal : tbCheckBoxCheckedNormal;
    if (!enabled) state = FNone ? tbCheckBoxUncheckedDisabled : tbCheckBoxCheckedDisabled;
    if (!style.DrawElement(c->Handle(), style.GetElementDetails(state), ToRECT(box))) {
      RECT r = ToRECT(box);
      DrawFrameControl(c->Handle(), &r, DFC_BUTTON, DFCS_BUTTONCHECK | (FNone ? 0 : DFCS_CHECKED));
    }
  }

  const int textHeight = c->TextHeight(QStringLiteral("0"));
  const int y = (client.Height() - textHeight) / 2;
  const TRect button = ButtonRect();
  c->Brush()->SetStyle(bsClear);
  // Text editing shows the raw text with a simple caret line after it.
  if (FEditing) {
    c->Font()->SetColor(style.GetSystemColor(clWindowText));
    const int x = FShowCheckbox ? 20 : 3;
    c->TextOut(x, y, FEditText);
    const int caret = x + c->TextWidth(FEditText);
    c->Pen()->SetColor(style.GetSystemColor(clWindowText));
    c->MoveTo(caret, y);
    c->LineTo(caret, y + textHeight);
  } else {
    int x = FShowCheckbox ? 20 : 3;
    int field = 0;
    // The current field is highlighted only while the picker is focused, enabled and checked, with
    // no calendar open.
    const bool showCurrent = Focused() && enabled && !(FShowCheckbox && FNone) && !FDroppedDown;
    const QList<TField> tokens = Tokens();
    const QStringList texts = TokenTexts();
    for (int i = 0; i < tokens.size(); ++i) {
      const TField& t = tokens[i];
      const QString& text = texts[i];
      const bool current = t.Kind != TField::Text && field == FField;
      const int w = c->TextWidth(text);
      if (current && showCurrent) {
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(style.GetSystemColor(clHighlight));
        c->FillRect(TRect(x, y, x + w, y + textHeight));
        c->Brush()->SetStyle(bsClear);
        c->Font()->SetColor(style.GetSystemColor(clHighlightText));
      } else {
        c->Font()->SetColor(ink);
      }
      c->TextOut(x, y, text);
      if (t.Kind != TField::Text) ++field;
      x += w;
    }
  }

  if (button.IsEmpty()) return;
  c->Brush()->SetStyle(bsSolid);
  // The drop button's state: disabled over pressed, pressed over hot, hot over normal.
  if (HasDropButton()) {
    TThemedComboBox state = tcDropDownButtonNormal;
    if (!enabled) state = tcDropDownButtonDisabled;
    else if (FDroppedDown) state = tcDropDownButtonPressed;
    else if (FButtonHot) state = tcDropDownButtonHot;
    RECT r = ToRECT(button);
    if (!style.DrawElement(c->Handle(), style.GetElementDetails(state), r))
      DrawFrameControl(c->Handle(), &r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | (FDroppedDown ? DFCS_PUSHED : 0));
    return;
  }
  const TRect up(button.Left, button.Top, button.Right, button.Top + button.Height() / 2);
  const TRect down(button.Left, up.Bottom, button.Right, button.Bottom);
  auto arrow = [&](const TRect& r, int Dir) {
    const bool pressed = FSpinPressed == Dir && FSpinOnPressed;
    // The theme state is counted from the arrow's Normal value: +0 for normal, +2 for pressed, +3
    // for disabled.
    const int offset = !enabled ? 3 : pressed ? 2 : 0;
    const TThemedScrollBar first = Dir > 0 ? tsArrowBtnUpNormal : tsArrowBtnDownNormal;
    RECT rc = ToRECT(r);
    if (!style.DrawElement(c->Handle(), style.GetElementDetails(TThemedScrollBar(first + offset)), rc))
      DrawFrameControl(
          c->Handle(), &rc, DFC_SCROLL,
          (Dir > 0 ? DFCS_SCROLLUP : DFCS_SCROLLDOWN) | (pressed ? DFCS_PUSHED : 0) | (enabled ? 0 : DFCS_INACTIVE));
  };
  arrow(up, 1);
  arrow(down, -1);
}

TF_PUBLISHED(TDateTimePicker, TComponent) {
  return PublishedWinControl<TDateTimePicker>()
      .Enum("CalAlignment", &TDateTimePicker::CalAlignment, &TDateTimePicker::SetCalAlignment)
      .Default(dtaLeft)
      .Enum("Kind", &TDateTimePicker::Kind, &TDateTimePicker::SetKind)
      .Default(dtkDate)
      .Enum("DateMode", &TDateTimePicker::DateMode, &TDateTimePicker::SetDateMode)
      .Default(dmComboBox)
      .Enum("DateFormat", &TDateTimePicker::DateFormat, &TDateTimePicker::SetDateFormat)
      .Default(dfShort)
      .String("Format", &TDateTimePicker::Format, &TDateTimePicker::SetFormat)
      .Boolean("ShowCheckbox", &TDateTimePicker::ShowCheckbox, &TDateTimePicker::SetShowCheckbox)
      .Default(false)
      .Boolean("ParseInput", &TDateTimePicker::ParseInput, &TDateTimePicker::SetParseInput)
      .Default(false)
      .Boolean("Ctl3D", &TDateTimePicker::Ctl3D, &TDateTimePicker::SetCtl3D)
      .Default(true)
      .Color("Color", &TDateTimePicker::Color, &TDateTimePicker::SetColor)
      .Default(clWindow)
      .DateTime("MaxDate", &TDateTimePicker::MaxDate, &TDateTimePicker::SetMaxDate)
      .DateTime("MinDate", &TDateTimePicker::MinDate, &TDateTimePicker::SetMinDate)
      .Boolean("Checked", &TDateTimePicker::Checked, &TDateTimePicker::SetChecked)
      .Default(true)
      // Written whatever it holds: a new picker shows the clock's date, so
      // a value of zero (the date some pickers show as empty) must be in
      // the stream to read back.
      .DateTime("DateTime", &TDateTimePicker::DateTime, &TDateTimePicker::SetDateTime)
      .Stored([](const TDateTimePicker&) { return true; })
      .Event("OnChange", &TDateTimePicker::OnChange)
      .Event("OnCloseUp", &TDateTimePicker::OnCloseUp)
      .Event("OnDropDown", &TDateTimePicker::OnDropDown)
      .Event("OnUserInput", &TDateTimePicker::OnUserInput);
}

// ---------------------------------------------------------------------------
// TMonthCalendar

TMonthCalendar::TMonthCalendar(TComponent* AOwner) : TWinControl(AOwner) {
  // Backed by a TCalendarPanel made in CreateWidget. FDate holds the selection whenever no panel
  // exists, and ApplySettings pushes it into a new one.
  FQtBacked = true;
  FTabStop = true;
  // Clicks on days run OnClick through MCN_SELECT, not on every release.
  FControlStyle = TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks};
  FWidth = 225;
  FHeight = 173;
  FDate = QDate::currentDate();
}

TMonthCalendar::~TMonthCalendar() { DestroyHandle(); }

TF_MESSAGE_MAP(TMonthCalendar, TWinControl) {
  return {
      TF_MESSAGE(MCM_GETCURSEL, MCMGetCurSel),
      TF_MESSAGE(MCM_SETCURSEL, MCMSetCurSel),
      TF_MESSAGE(MCM_GETRANGE, MCMGetRange),
      TF_MESSAGE(MCM_SETRANGE, MCMSetRange),
      TF_MESSAGE(MCM_GETTODAY, MCMGetToday),
      TF_MESSAGE(MCM_SETTODAY, MCMSetToday),
      TF_MESSAGE(MCM_GETFIRSTDAYOFWEEK, MCMGetFirstDayOfWeek),
      TF_MESSAGE(MCM_SETFIRSTDAYOFWEEK, MCMSetFirstDayOfWeek),
      TF_MESSAGE(MCM_GETMINREQRECT, MCMGetMinReqRect),
      TF_MESSAGE(MCM_GETMAXTODAYWIDTH, MCMGetMaxTodayWidth),
      TF_MESSAGE(CN_NOTIFY, CNNotify),
      TF_MESSAGE(WM_GETDLGCODE, WMGetDlgCode),
      TF_MESSAGE(WM_CREATE, WMCreate),
  };
}

// The panel exists by WM_CREATE, so the stored settings and the selection go into it before the
// inherited handling.
void TMonthCalendar::WMCreate(TMessage& Message) {
  ApplySettings();
  Inherited<TWinControl>(Message);
}

// Null while no widget is allocated; every method here that uses the panel checks for that.
TCalendarPanel* TMonthCalendar::Panel() const { return dynamic_cast<TCalendarPanel*>(WidgetIfAllocated()); }

QWidget* TMonthCalendar::CreateWidget(const TCreateParams&, QWidget* ParentWidget) {
  auto* panel = new THostWidget<TCalendarPanel>(this, ParentWidget);
  panel->SetRouteInput(true);
  // FDate follows each selection, so it is up to date when the panel goes.
  panel->OnUserSelect = [this](QDate Date) {
    FDate = Date;
    SendSelection(MCN_SELCHANGE, Date);
  };
  panel->OnPick = [this](QDate Date) {
    FDate = Date;
    SendSelection(MCN_SELECT, Date);
  };
  return panel;
}

void TMonthCalendar::DestroyWnd() {
  // The panel's selection is saved for the next panel. Its callbacks are cut, so a late selection
  // cannot notify through a window being destroyed.
  if (TCalendarPanel* panel = Panel()) {
    FDate = panel->SelectedDate();
    panel->OnUserSelect = nullptr;
    panel->OnPick = nullptr;
  }
  TWinControl::DestroyWnd();
}

void TMonthCalendar::ApplySettings() {
  // The stored limits, today, flags, first day and selection all go into the panel. Without a
  // panel this does nothing, and WMCreate applies them later. A limit of 0 becomes an invalid
  // QDate, meaning no limit, and an unset today follows the clock.
  TCalendarPanel* panel = Panel();
  if (!panel) return;
  panel->SetRange(FMinDate != 0 ? ToQDate(FMinDate) : QDate(), FMaxDate != 0 ? ToQDate(FMaxDate) : QDate());
  panel->SetToday(FToday.isValid() ? FToday : QDate::currentDate());
  panel->SetShowToday(FShowToday);
  panel->SetTodayCircle(FShowTodayCircle);
  panel->SetWeekNumbers(FWeekNumbers);
  panel->SetFirstDayOfWeek(QtDay(FFirstDay));
  panel->SetSelectedDate(FDate);
}

void TMonthCalendar::SendSelection(UINT Code, QDate Date) {
  // A single-day selection: start and end are the same day at midnight.
  NMSELCHANGE sel{};
  sel.nmhdr.hwndFrom = Handle();
  sel.nmhdr.code = Code;
  DateTimeToSystemTime(FromQDate(Date), sel.stSelStart);
  sel.stSelEnd = sel.stSelStart;
  const LPARAM lp = reinterpret_cast<LPARAM>(&sel);
  // Same route as the picker's Notify: to the parent as WM_NOTIFY, otherwise to this control's own
  // CN_NOTIFY.
  if (FParent) FParent->Perform(WM_NOTIFY, 0, lp);
  else Perform(CN_NOTIFY, 0, lp);
}

void TMonthCalendar::CNNotify(TMessage& Message) {
  auto* header = reinterpret_cast<NMHDR*>(Message.LParam);
  if (!header) return;
  // MCN_SELCHANGE runs OnChange, and MCN_SELECT runs Click, which per the constructor carries
  // OnClick.
  if (header->code == MCN_SELCHANGE) {
    if (OnChange) OnChange(this);
  } else if (header->code == MCN_SELECT) {
    Click();
  }
}

void TMonthCalendar::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS; }

void TMonthCalendar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TWinControl::MouseDown(Button, Shift, X, Y);
  // A left click takes the focus, so the arrow keys that WMGetDlgCode asks for reach the calendar.
  if (Button == mbLeft && CanFocus() && !Focused()) SetFocus();
}

TDateTime TMonthCalendar::Date() const {
  // Reads through MCM_GETCURSEL, which gives the panel's selection when a panel exists and FDate
  // otherwise; an unreadable answer gives 0.
  SYSTEMTIME st{};
  const_cast<TMonthCalendar*>(this)->Perform(MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
  TDateTime value = 0;
  TrySystemTimeToDateTime(st, value);
  return value;
}

void TMonthCalendar::SetDate(TDateTime Value) {
  // A whole-day range check that raises before any change; the time of day is dropped before
  // MCM_SETCURSEL.
  if (FMinDate != 0 && DayOf(Value) < DayOf(FMinDate))
    throw EDateTimeError(::Format(QString::fromLatin1(DateTimeConsts::SDateTimeMin), {DateToStr(FMinDate)}));
  if (FMaxDate != 0 && DayOf(Value) > DayOf(FMaxDate))
    throw EDateTimeError(::Format(QString::fromLatin1(DateTimeConsts::SDateTimeMax), {DateToStr(FMaxDate)}));
  SYSTEMTIME st;
  DateTimeToSystemTime(DayOf(Value), st);
  Perform(MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
}

void TMonthCalendar::SetMinDate(TDateTime Value) {
  // Both limits go out, because MCM_SETRANGE replaces both; a Value of 0 clears the minimum.
  // MCMSetRange then moves FDate into the new range.
  if (Value != 0 && FMaxDate != 0 && DayOf(Value) > DayOf(FMaxDate))
    throw EDateTimeError(::Format(QString::fromLatin1(DateTimeConsts::SDateTimeMax), {DateToStr(FMaxDate)}));
  SYSTEMTIME range[2]{};
  DateTimeToSystemTime(Value, range[0]);
  DateTimeToSystemTime(FMaxDate, range[1]);
  Perform(MCM_SETRANGE, (Value != 0 ? GDTR_MIN : 0) | (FMaxDate != 0 ? GDTR_MAX : 0), reinterpret_cast<LPARAM>(range));
}

void TMonthCalendar::SetMaxDate(TDateTime Value) {
  if (Value != 0 && FMinDate != 0 && DayOf(Value) < DayOf(FMinDate))
    throw EDateTimeError(::Format(QString::fromLatin1(DateTimeConsts::SDateTimeMin), {DateToStr(FMinDate)}));
  SYSTEMTIME range[2]{};
  DateTimeToSystemTime(FMinDate, range[0]);
  DateTimeToSystemTime(Value, range[1]);
  Perform(MCM_SETRANGE, (FMinDate != 0 ? GDTR_MIN : 0) | (Value != 0 ? GDTR_MAX : 0), reinterpret_cast<LPARAM>(range));
}

TCalDayOfWeek TMonthCalendar::FirstDayOfWeek() const {
  // -1 in FFirstDay means the locale's day; otherwise the stored 0..6 is cast to TCalDayOfWeek.
  return FFirstDay < 0 ? dowLocaleDefault : TCalDayOfWeek(FFirstDay);
}

void TMonthCalendar::SetFirstDayOfWeek(TCalDayOfWeek Value) {
  // dowLocaleDefault is sent as -1, and MCMSetFirstDayOfWeek stores any value outside 0..6 as the
  // locale's.
  Perform(MCM_SETFIRSTDAYOFWEEK, 0, Value == dowLocaleDefault ? -1 : LPARAM(Value));
}

void TMonthCalendar::SetWeekNumbers(bool Value) {
  // Stored, then pushed into the panel along with every other setting if there is a panel.
  FWeekNumbers = Value;
  ApplySettings();
}

void TMonthCalendar::SetShowToday(bool Value) {
  FShowToday = Value;
  ApplySettings();
}

void TMonthCalendar::SetShowTodayCircle(bool Value) {
  FShowTodayCircle = Value;
  ApplySettings();
}

TDateTime TMonthCalendar::Today() const {
  SYSTEMTIME st{};
  const_cast<TMonthCalendar*>(this)->Perform(MCM_GETTODAY, 0, reinterpret_cast<LPARAM>(&st));
  TDateTime value = 0;
  TrySystemTimeToDateTime(st, value);
  return value;
}

// Qt's right() and bottom() are inclusive while TRect's Right and Bottom are exclusive, hence the
// +1: a 30-pixel cell at x 10 has right() 39 and Right 40.
TRect TMonthCalendar::DayRect(TDateTime Value) const {
  TCalendarPanel* panel = Panel();
  if (!panel) return TRect();
  const QRect r = panel->DayRect(ToQDate(Value));
  if (r.isNull()) return TRect();
  return TRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

void TMonthCalendar::MCMGetCurSel(TMessage& Message) {
  auto* st = reinterpret_cast<SYSTEMTIME*>(Message.LParam);
  if (!st) return;
  // The live panel's selection when a panel exists, else the stored FDate.
  const QDate date = Panel() ? Panel()->SelectedDate() : FDate;
  DateTimeToSystemTime(FromQDate(date), *st);
  Message.Result = TRUE;
}

void TMonthCalendar::MCMSetCurSel(TMessage& Message) {
  auto* st = reinterpret_cast<const SYSTEMTIME*>(Message.LParam);
  TDateTime value = 0;
  // A null, invalid or out-of-range day is refused, not clamped, and TRUE is not answered.
  if (!st || !TrySystemTimeToDateTime(*st, value)) return;
  if ((FMinDate != 0 && DayOf(value) < DayOf(FMinDate)) || (FMaxDate != 0 && DayOf(value) > DayOf(FMaxDate))) return;
  FDate = ToQDate(value);
  if (TCalendarPanel* panel = Panel()) panel->SetSelectedDate(FDate);
  Message.Result = TRUE;
}

void TMonthCalendar::MCMGetRange(TMessage& Message) {
  Message.Result = RangeToSystemTimes(FMinDate, FMaxDate, reinterpret_cast<SYSTEMTIME*>(Message.LParam));
}

void TMonthCalendar::MCMSetRange(TMessage& Message) {
  TDateTime lo = 0, hi = 0;
  if (!SystemTimesToRange(Message.WParam, reinterpret_cast<const SYSTEMTIME*>(Message.LParam), lo, hi)) return;
  FMinDate = lo;
  FMaxDate = hi;
  // The stored selection moves into the new limits: with a minimum later than FDate, FDate becomes
  // the minimum.
  if (lo != 0 && FDate < ToQDate(lo)) FDate = ToQDate(lo);
  if (hi != 0 && FDate > ToQDate(hi)) FDate = ToQDate(hi);
  ApplySettings();
  Message.Result = TRUE;
}

void TMonthCalendar::MCMGetToday(TMessage& Message) {
  auto* st = reinterpret_cast<SYSTEMTIME*>(Message.LParam);
  if (!st) return;
  // An unset today answers with the clock's date.
  DateTimeToSystemTime(FromQDate(FToday.isValid() ? FToday : QDate::currentDate()), *st);
  Message.Result = TRUE;
}

void TMonthCalendar::MCMSetToday(TMessage& Message) {
  auto* st = reinterpret_cast<const SYSTEMTIME*>(Message.LParam);
  TDateTime value = 0;
  // A null or invalid time unsets today, which then follows the clock.
  FToday = st && TrySystemTimeToDateTime(*st, value) ? ToQDate(value) : QDate();
  ApplySettings();
}

void TMonthCalendar::MCMGetFirstDayOfWeek(TMessage& Message) {
  // High word: the day differs from the locale's.
  const int locale = int(QLocale().firstDayOfWeek()) - 1;
  const int day = FFirstDay < 0 ? locale : FFirstDay;
  Message.Result = LRESULT(MAKELPARAM(WORD(day), WORD(day != locale ? 1 : 0)));
}

void TMonthCalendar::MCMSetFirstDayOfWeek(TMessage& Message) {
  const int locale = int(QLocale().firstDayOfWeek()) - 1;
  const int old = FFirstDay < 0 ? locale : FFirstDay;
  const int value = int(Message.LParam);
  // Any value outside 0..6, -1 included, means the locale's day. The answer is the day in force
  // before, in the same form as MCM_GETFIRSTDAYOFWEEK.
  FFirstDay = value >= 0 && value <= 6 ? value : -1;
  ApplySettings();
  Message.Result = LRESULT(MAKELPARAM(WORD(old), WORD(old != locale ? 1 : 0)));
}

void TMonthCalendar::MCMGetMinReqRect(TMessage& Message) {
  auto* r = reinterpret_cast<RECT*>(Message.LParam);
  if (!r) return;
  QSize size(FWidth, FHeight);
  // The larger of the panel's two hints; without a panel, the control's current size.
  if (TCalendarPanel* panel = Panel()) size = panel->minimumSizeHint().expandedTo(panel->sizeHint());
  *r = RECT{0, 0, size.width(), size.height()};
  Message.Result = TRUE;
}

void TMonthCalendar::MCMGetMaxTodayWidth(TMessage& Message) {
  TCalendarPanel* panel = Panel();
  // 0 when there is no panel.
  Message.Result = panel ? panel->TodayButton()->sizeHint().width() : 0;
}

TF_PUBLISHED(TMonthCalendar, TComponent) {
  return PublishedWinControl<TMonthCalendar>()
      // Written whatever it holds: a new calendar shows today.
      .DateTime("Date", &TMonthCalendar::Date, &TMonthCalendar::SetDate)
      .Stored([](const TMonthCalendar&) { return true; })
      .DateTime("MaxDate", &TMonthCalendar::MaxDate, &TMonthCalendar::SetMaxDate)
      .DateTime("MinDate", &TMonthCalendar::MinDate, &TMonthCalendar::SetMinDate)
      .Enum("FirstDayOfWeek", &TMonthCalendar::FirstDayOfWeek, &TMonthCalendar::SetFirstDayOfWeek)
      .Default(dowLocaleDefault)
      .Boolean("ShowToday", &TMonthCalendar::ShowToday, &TMonthCalendar::SetShowToday)
      .Default(true)
      .Boolean("ShowTodayCircle", &TMonthCalendar::ShowTodayCircle, &TMonthCalendar::SetShowTodayCircle)
      .Default(true)
      .Boolean("WeekNumbers", &TMonthCalendar::WeekNumbers, &TMonthCalendar::SetWeekNumbers)
      .Default(false)
      .Event("OnChange", &TMonthCalendar::OnChange);
}
