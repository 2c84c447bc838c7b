#pragma once
// The shapes a locale gives dates and times (the format settings), for the
// walks of typed dates and times: short dates year-first, day-first and
// month-first, with "/", "." or "-" between the fields, a two- or a
// four-digit year, with or without leading zeros; times of 24 hours (with
// and without a leading zero, ":", "." or "-" between the fields) and of 12
// hours with AM/PM designators (":" or "-"). The shapes are generated as the product of
// those choices (DateShapes, TimeShapes), so a walk over them meets every
// combination; Apply puts one date shape and one time shape into
// FormatSettings. Formats are written with their separators as the
// platform's own locale reading writes them ("dd.mm.yyyy"), the run-time's
// letters (m month, n minutes, AMPM the locale's designators).
// Header only: the grid's and the drop-downs' tests both use it.

#include <QDate>
#include <QRandomGenerator>
#include <QString>
#include <vector>

#include "platform/rtl/SysUtils.h"

namespace datetimeshapes {

enum TDateOrder { doYearFirst, doDayFirst, doMonthFirst };

// The date fields, as a walk names them.
enum TDateField { dfDay, dfMonth, dfYear };

struct TDateShape {
  TDateOrder Order = doMonthFirst;
  QChar Separator = u'/';
  bool FourDigitYear = true;
  bool LeadingZeros = false;

  // The fields left to right.
  std::vector<TDateField> Fields() const {
    switch (Order) {
      case doYearFirst: return {dfYear, dfMonth, dfDay};
      case doDayFirst: return {dfDay, dfMonth, dfYear};
      default: return {dfMonth, dfDay, dfYear};
    }
  }
  // The short date format in the run-time's letters ("yyyy/mm/dd").
  QString Format() const {
    QString out;
    for (TDateField f : Fields()) {
      if (!out.isEmpty()) out += Separator;
      switch (f) {
        case dfDay: out += LeadingZeros ? QStringLiteral("dd") : QStringLiteral("d"); break;
        case dfMonth: out += LeadingZeros ? QStringLiteral("mm") : QStringLiteral("m"); break;
        case dfYear: out += FourDigitYear ? QStringLiteral("yyyy") : QStringLiteral("yy"); break;
      }
    }
    return out;
  }
  // The same in the date-time picker's letters ("yyyy/MM/dd").
  QString PickerFormat() const {
    QString out;
    for (TDateField f : Fields()) {
      if (!out.isEmpty()) out += Separator;
      switch (f) {
        case dfDay: out += LeadingZeros ? QStringLiteral("dd") : QStringLiteral("d"); break;
        case dfMonth: out += LeadingZeros ? QStringLiteral("MM") : QStringLiteral("M"); break;
        case dfYear: out += FourDigitYear ? QStringLiteral("yyyy") : QStringLiteral("yy"); break;
      }
    }
    return out;
  }
  QString Name() const { return Format(); }
};

struct TTimeShape {
  bool TwelveHour = false;
  bool LeadingZero = true;
  QChar Separator = u':';

  // The long and short time formats in the run-time's letters.
  QString LongFormat() const { return Hour() + Separator + u"nn"_qs + Separator + u"ss"_qs + Designator(); }
  QString ShortFormat() const { return Hour() + Separator + u"nn"_qs + Designator(); }
  // The long time in the date-time picker's letters ("h:mm:ss tt").
  QString PickerFormat() const {
    const QString hour = TwelveHour ? (LeadingZero ? u"hh"_qs : u"h"_qs) : (LeadingZero ? u"HH"_qs : u"H"_qs);
    return hour + Separator + u"mm"_qs + Separator + u"ss"_qs + (TwelveHour ? u" tt"_qs : QString());
  }
  QString Name() const { return LongFormat(); }

 private:
  QString Hour() const { return LeadingZero ? u"hh"_qs : u"h"_qs; }
  QString Designator() const { return TwelveHour ? u" AMPM"_qs : QString(); }
};

// Every date shape: three orders, three separators, two year lengths, with
// and without leading zeros.
inline std::vector<TDateShape> DateShapes() {
  std::vector<TDateShape> shapes;
  for (TDateOrder order : {doYearFirst, doDayFirst, doMonthFirst})
    for (QChar separator : {u'/', u'.', u'-'})
      for (bool four : {true, false})
        for (bool zeros : {true, false}) shapes.push_back({order, separator, four, zeros});
  return shapes;
}

// Every time shape: 24 hours with and without a leading zero, with ":", "."
// and "-"; 12 hours with and without a leading zero, with ":" and "-". (A
// program may set any separator in FormatSettings; the locales give ":" and
// ".", and "-" is the date's separator in many of them.)
inline std::vector<TTimeShape> TimeShapes() {
  std::vector<TTimeShape> shapes;
  for (bool zero : {true, false})
    for (QChar separator : {u':', u'.', u'-'}) shapes.push_back({false, zero, separator});
  for (bool zero : {true, false})
    for (QChar separator : {u':', u'-'}) shapes.push_back({true, zero, separator});
  return shapes;
}

// The shapes into the process's format settings.
inline void Apply(const TDateShape& Date, const TTimeShape& Time) {
  FormatSettings.DateSeparator = Date.Separator;
  FormatSettings.ShortDateFormat = Date.Format();
  FormatSettings.TimeSeparator = Time.Separator;
  FormatSettings.LongTimeFormat = Time.LongFormat();
  FormatSettings.ShortTimeFormat = Time.ShortFormat();
  FormatSettings.TimeAMString = QStringLiteral("AM");
  FormatSettings.TimePMString = QStringLiteral("PM");
  FormatSettings.TwoDigitYearCenturyWindow = 50;
}

// A day the shape spells and reads back as itself: a two-digit year lies
// within the century window the reading puts it in; month ends and leap
// days now and then.
inline TDateTime RandomDay(QRandomGenerator& R, const TDateShape& Shape) {
  const int now = QDate::currentDate().year();
  const int y = Shape.FourDigitYear ? 1900 + R.bounded(200) : now - 48 + R.bounded(97);
  const int m = 1 + R.bounded(12);
  int d = 1 + R.bounded(28);
  if (R.bounded(5) == 0) d = QDate(y, m, 1).daysInMonth();
  return EncodeDate(Word(y), Word(m), Word(d));
}

// A time of day in whole seconds; afternoons as often as mornings.
inline TDateTime RandomTime(QRandomGenerator& R) {
  return EncodeTime(Word(R.bounded(24)), Word(R.bounded(60)), Word(R.bounded(60)), 0);
}

}  // namespace datetimeshapes
