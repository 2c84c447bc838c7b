#pragma once
// The legacy .xls workbooks LibreOffice made, with its CSV of each sheet and
// the script that makes their sources (tests/platform/office/fixtures), as
// the office, grid and interop tests read them.

#include <QString>

namespace officetest {

// The fixtures folder in this build's source tree.
QString XlsFixturesFolder();

}  // namespace officetest
