// Spreadsheet number formats against LibreOffice: a workbook of (value,
// format) pairs written by openpyxl, exported by LibreOffice headless as CSV
// of the texts as shown, in en-US and in fr-FR (a profile of its own per
// locale), and every text compared with ApplyExcelNumberFormat in the same
// locale. Known differences are listed below, each with its reason; any
// other difference, and any listed one that no longer differs, fails.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <set>
#include <vector>

#include "grid/model/KitGridNumberFormat.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/OfficeTools.h"
#include "tests/support/TestSupport.h"

using namespace officetest;

namespace {

struct TPair {
  QVariant Value;
  QString Format;
};

QList<TPair> Pairs() {
  QList<TPair> pairs;
  auto add = [&pairs](const QStringList& formats, const QList<QVariant>& values) {
    for (const QString& f : formats)
      for (const QVariant& v : values) pairs.append({v, f});
  };
  // Beside everyday values: more integer digits than the number renderer's
  // usual 18, and a negative value that rounds to zero.
  const QList<QVariant> numbers{1234.5678, -1234.5678, 0.0, 0.5, 42.0, 1e20, -1.5e19, -0.001};
  add({"0", "0.00", "#,##0", "#,##0.00", "#,##0.00;(#,##0.00)", "0.00;-0.00;\"zero\"", "0%", "0.00%", "0.00E+00",
       "0.0E+0", "##0.0E+0", "\"$\"#,##0.00", "[Red]0.00", "[Blue]#,##0;[Red]-#,##0", "[>1000]\"big\";[<0]\"neg\";0.0",
       "[<=100]\"low\";\"high\"", "0 \"kg\"", "# ?/?", "# ?" "?/??", "?/?", "#,##0.0,", "000000", "#.##", "General",
       "#,##0.00 [$€-407]"},
      numbers);
  // Conditions, colours and empty sections.
  add({"[<=-10]0;0", "[>=0]0;0", "[>=10]0;0", "[=0]\"none\";0.0", "0;;", "[Green]0.0;[Magenta](0.0);[Cyan]\"-\"",
       "[<100][Red]0.00;[Blue]0.00"},
      {-20.0, -4.0, 0.0, 7.5, 1234.5678});
  const QList<QVariant> times{0.75, 1.5, 1.0 / 24, 2.75 + 5.0 / 1440, 45356.588298611};
  add({"hh:mm", "h:mm:ss", "[h]:mm", "[h]:mm:ss", "[mm]:ss", "[ss]", "h:mm AM/PM", "hh:mm:ss AM/PM", "mm:ss", "h:mm"},
      times);
  // Decimals of the second, with roundings up into the next second, minute,
  // hour and day.
  const QList<QVariant> fractions{1.234 / 86400, 7.25 / 86400, 59.996 / 86400, 3599.996 / 86400,
                                  86399.96 / 86400, 1.0 + 1.5 / 86400, (13 * 3600 + 5 * 60 + 7.26) / 86400,
                                  45356.0 + (14 * 3600 + 7 * 60 + 9.1234) / 86400};
  add({"h:mm:ss.00", "mm:ss.0", "ss.00", "hh:mm:ss.000", "h:mm:ss.0 AM/PM", "[h]:mm:ss.00", "[mm]:ss.00", "[ss].0",
       "yyyy-mm-dd hh:mm:ss.00"},
      fractions);
  const QList<QVariant> dates{45356.588298611, 1.0, 60.0, 36526.0, 2958465.0};
  add({"yyyy-mm-dd", "mm/dd/yyyy", "dd/mm/yy", "d mmm yyyy", "dddd, mmmm d, yyyy", "mmm-yy", "ddd d mmm",
       "yyyy-mm-dd hh:mm:ss", "mmmm", "d/m/yyyy h:mm"},
      dates);
  const QList<QVariant> texts{QString("Smith"), QString("a;b")};
  add({"@", "\"Name: \"@", "0.00;-0.00;0;\"<\"@\">\"", "0.00"}, texts);
  return pairs;
}

// LibreOffice's CSV export of the texts as shown: UTF-8, comma, quotes.
const QString kShownCsv = QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true,false,false");

// A LibreOffice profile whose locale setting is Locale.
void WriteProfile(const QString& Dir, const QString& Locale) {
  QDir().mkpath(Dir + "/user");
  QFile f(Dir + "/user/registrymodifications.xcu");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QStringLiteral(
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
              "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
              "<item oor:path=\"/org.openoffice.Setup/L10N\"><prop oor:name=\"ooSetupSystemLocale\" oor:op=\"fuse\">"
              "<value>%1</value></prop></item>\n"
              "<item oor:path=\"/org.openoffice.Setup/L10N\"><prop oor:name=\"ooLocale\" oor:op=\"fuse\">"
              "<value>en-US</value></prop></item>\n"
              "</oor:items>\n")
              .arg(Locale)
              .toUtf8());
}

// The known differences: (locale or "*", format, value or "*") and why.
struct TKnown {
  const char* Locale;
  const char* Format;
  const char* Value;
  const char* Reason;
};

const std::vector<TKnown> kKnown = {
    // openpyxl stores these codes as the workbook's built-in formats 9, 10,
    // 20 and 21; LibreOffice shows built-in formats in its own locale's
    // form ("50 %", "01:00"), not the code as written.
    {"fr-FR", "0%", "*", "built-in percent format localised by LibreOffice (a blank before %)"},
    {"fr-FR", "0.00%", "*", "built-in percent format localised by LibreOffice (a blank before %)"},
    {"fr-FR", "h:mm", "0.041666666666666664", "built-in time format localised by LibreOffice (HH:MM)"},
    {"fr-FR", "h:mm:ss", "0.041666666666666664", "built-in time format localised by LibreOffice (HH:MM:SS)"},
    // The minus sign in sections chosen by conditions follows the flags of
    // each condition (a holding "<" or "<=" on a bound of 0 or less hides
    // it; the second section hides it only when it is the complement of a
    // condition on values of 0 or less). LibreOffice shows it in a section
    // chosen by its own condition and hides it in any second section.
    {"*", "[<=-10]0;0", "-20", "the sign rule of conditional sections"},
    {"*", "[>=10]0;0", "*", "the sign rule of conditional sections"},
    {"*", "[=0]\"none\";0.0", "*", "the sign rule of conditional sections"},
    // The integer "#" placeholders of a scientific code fix the digits
    // before the point in our number renderer; LibreOffice makes them an
    // engineering exponent (a multiple of 3).
    {"*", "##0.0E+0", "*", "engineering notation is not known to the number renderer"},
    // 14:07:08.99999 (the value is 14:07:09 less a rounding error): we round
    // to the millisecond before showing seconds, LibreOffice truncates.
    {"*", "h:mm:ss", "45356.588298611", "seconds rounded (ours) or truncated (LibreOffice)"},
    {"*", "hh:mm:ss AM/PM", "45356.588298611", "seconds rounded (ours) or truncated (LibreOffice)"},
    {"*", "mm:ss", "45356.588298611", "seconds rounded (ours) or truncated (LibreOffice)"},
    {"*", "yyyy-mm-dd hh:mm:ss", "45356.588298611", "seconds rounded (ours) or truncated (LibreOffice)"},
    // Decimals of the second that round up to a whole second: we carry
    // into the second, minute and hour as the spreadsheet does (59.996 s
    // under "ss.00" is "00.00" of the next minute); LibreOffice stops at
    // the last decimal below the second ("59.99").
    {"*", "ss.00", "0.0006943981481481482", "decimals of the second carried (ours) or held below it (LibreOffice)"},
    {"*", "ss.00", "0.041666620370370375", "decimals of the second carried (ours) or held below it (LibreOffice)"},
    {"*", "mm:ss.0", "0.0006943981481481482", "decimals of the second carried (ours) or held below it (LibreOffice)"},
    {"*", "mm:ss.0", "0.041666620370370375", "decimals of the second carried (ours) or held below it (LibreOffice)"},
    {"*", "mm:ss.0", "0.9999995370370371", "decimals of the second carried (ours) or held below it (LibreOffice)"},
    {"*", "h:mm:ss.00", "0.0006943981481481482", "decimals of the second carried (ours) or held below it (LibreOffice)"},
    {"*", "h:mm:ss.00", "0.041666620370370375", "decimals of the second carried (ours) or held below it (LibreOffice)"},
    {"*", "h:mm:ss.0 AM/PM", "0.0006943981481481482",
     "decimals of the second carried (ours) or held below it (LibreOffice)"},
    {"*", "h:mm:ss.0 AM/PM", "0.041666620370370375",
     "decimals of the second carried (ours) or held below it (LibreOffice)"},
    {"*", "h:mm:ss.0 AM/PM", "0.9999995370370371",
     "decimals of the second carried (ours) or held below it (LibreOffice)"},
    {"*", "yyyy-mm-dd hh:mm:ss.00", "0.0006943981481481482",
     "decimals of the second carried (ours) or held below it (LibreOffice)"},
    {"*", "yyyy-mm-dd hh:mm:ss.00", "0.041666620370370375",
     "decimals of the second carried (ours) or held below it (LibreOffice)"},
    // LibreOffice does not read elapsed seconds with decimals from a
    // workbook and shows the plain value.
    {"*", "[ss].0", "*", "elapsed seconds with decimals are not read by LibreOffice (plain value)"},
    // "General" is the value's plain text, whose exponent has no sign and
    // no leading zeros; LibreOffice writes three digits and a sign.
    {"*", "General", "1e+20", "the plain text's exponent (E20) against LibreOffice's (E+020)"},
    {"*", "General", "-1.5e+19", "the plain text's exponent (E19) against LibreOffice's (E+019)"},
    // LibreOffice refuses fractions of values this large (#FMT); we show
    // the whole number, which is exact.
    {"*", "# ?/?", "1e+20", "LibreOffice shows #FMT for a fraction of a value this large"},
    {"*", "# ??/??", "1e+20", "LibreOffice shows #FMT for a fraction of a value this large"},
    {"*", "?/?", "1e+20", "LibreOffice shows #FMT for a fraction of a value this large"},
    {"*", "?/?", "-1.5e+19", "LibreOffice shows #FMT for a fraction of a value this large"},
};

bool Matches(const char* pattern, const QString& text) {
  return QString::fromUtf8(pattern) == QStringLiteral("*") || QString::fromUtf8(pattern) == text;
}

class NumberFormatInterop : public OfficeFixture {
 protected:
  // The texts LibreOffice shows for the pairs under Locale.
  QStringList LibreOfficeTexts(const QString& Workbook, const QString& Locale) {
    QTemporaryDir profile;
    WriteProfile(profile.path(), Locale);
    const TWorkbookRows office =
        WorkbookRowsByLibreOffice(Workbook, Dir.Path() + "/" + Locale, kShownCsv, profile.path());
    EXPECT_TRUE(office.Error.isEmpty()) << office.Error.toStdString();
    QStringList texts;
    for (const QStringList& row : office.Rows) texts << (row.isEmpty() ? QString() : row[0]);
    return texts;
  }
};

}  // namespace

TEST_F(NumberFormatInterop, TextsMatchLibreOfficeInEnglishAndFrench) {
  REQUIRE_LIBREOFFICE();
  REQUIRE_OPENPYXL();
  const QList<TPair> pairs = Pairs();
  ASSERT_GE(pairs.size(), 200);

  QJsonArray rows;
  for (const TPair& p : pairs) {
    QJsonObject o;
    o["format"] = p.Format;
    if (p.Value.metaType().id() == QMetaType::QString) o["text"] = p.Value.toString();
    else o["number"] = p.Value.toDouble();
    rows.append(o);
  }
  const QString json = Dir.Path() + "/pairs.json";
  const QString workbook = Dir.Path() + "/pairs.xlsx";
  {
    QFile f(json);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(rows).toJson());
  }
  Python(QStringLiteral(R"PY(
import json, sys, openpyxl
rows = json.load(open(sys.argv[1], encoding="utf-8"))
wb = openpyxl.Workbook()
ws = wb.active
for i, r in enumerate(rows, start=1):
    c = ws.cell(row=i, column=1, value=r["text"] if "text" in r else r["number"])
    c.number_format = r["format"]
wb.save(sys.argv[2])
print("{}")
)PY"),
         {json, workbook});
  ASSERT_TRUE(QFile::exists(workbook));

  std::set<size_t> knownUsed;
  int compared = 0, differences = 0;
  for (const QString& locale : {QStringLiteral("en-US"), QStringLiteral("fr-FR")}) {
    const TFormatSettings settings = TFormatSettings::Create(locale);
    const QStringList theirs = LibreOfficeTexts(workbook, locale);
    ASSERT_EQ(theirs.size(), pairs.size()) << locale.toStdString();
    for (qsizetype i = 0; i < pairs.size(); ++i) {
      const TPair& p = pairs[i];
      QString ours = ApplyExcelNumberFormat(p.Value, p.Format, settings);
      // Qt's French locale groups digits with a narrow no-break space
      // (U+202F), LibreOffice's with a no-break space (U+00A0).
      ours.replace(QChar(0x202F), QChar(0x00A0));
      ++compared;
      const QString valueText = p.Value.toString();
      size_t known = kKnown.size();
      for (size_t k = 0; k < kKnown.size(); ++k)
        if (Matches(kKnown[k].Locale, locale) && Matches(kKnown[k].Format, p.Format) &&
            Matches(kKnown[k].Value, valueText)) {
          known = k;
          break;
        }
      if (ours == theirs[i]) continue;
      ++differences;
      if (known < kKnown.size()) {
        knownUsed.insert(known);
        continue;
      }
      ADD_FAILURE() << locale.toStdString() << " format [" << p.Format.toStdString() << "] value "
                    << valueText.toStdString() << ": ours [" << ours.toStdString() << "] LibreOffice ["
                    << theirs[i].toStdString() << "]";
    }
  }
  for (size_t k = 0; k < kKnown.size(); ++k)
    EXPECT_TRUE(knownUsed.count(k)) << "listed difference no longer seen: " << kKnown[k].Locale << " ["
                                    << kKnown[k].Format << "] " << kKnown[k].Value;
  RecordProperty("compared", compared);
  RecordProperty("differences", differences);
  std::printf("compared %d texts, %d known differences\n", compared, differences);
}
