#pragma once
// Fixture of the editor control tests: a shown, active form 400 x 300 in
// the system style, the format settings put back after each test, and
// pictures kept under <build>/tests/grid/pictures for people to look at.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QString>

#include "platform/rtl/SysUtils.h"
#include "tests/grid/GridPictures.h"
#include "tests/platform/vcl/StdCtrlsTestSupport.h"

namespace editortest {

using gridtest::KeepPicture;
using gridtest::PictureFile;

// The styles every control is pictured in.
inline const char* const kStyles[] = {"Windows", "Amethyst Kamri"};

inline QString StyleTag(const char* Style) { return QString::fromLatin1(Style).toLower().replace(u' ', u'-'); }

inline TDateTime At(int Y, int Mo, int D, int H = 0, int Mi = 0, int S = 0) {
  return EncodeDate(Y, Mo, D) + EncodeTime(H, Mi, S, 0);
}

inline QString Shown(TDateTime Value) { return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), Value); }

class EditorFormTest : public StdFormTest {
 protected:
  void SetUp() override {
    Saved = FormatSettings;
    StdFormTest::SetUp();
  }
  void TearDown() override {
    StdFormTest::TearDown();
    FormatSettings = Saved;
  }
  // A day-month-year locale with comma decimals.
  static void UseEuropeanFormats() {
    FormatSettings.DecimalSeparator = u',';
    FormatSettings.ThousandSeparator = u'.';
    FormatSettings.DateSeparator = u'.';
    FormatSettings.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    FormatSettings.TimeSeparator = u':';
    FormatSettings.LongTimeFormat = QStringLiteral("hh:nn:ss");
    FormatSettings.ShortTimeFormat = QStringLiteral("hh:nn");
  }
  // A month-day-year locale with point decimals.
  static void UseUsFormats() {
    FormatSettings.DecimalSeparator = u'.';
    FormatSettings.ThousandSeparator = u',';
    FormatSettings.DateSeparator = u'/';
    FormatSettings.ShortDateFormat = QStringLiteral("m/d/yyyy");
    FormatSettings.TimeSeparator = u':';
    FormatSettings.LongTimeFormat = QStringLiteral("hh:nn:ss");
    FormatSettings.ShortTimeFormat = QStringLiteral("hh:nn");
  }

  TFormatSettings Saved;
};

}  // namespace editortest
