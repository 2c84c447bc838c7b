// The folder's path is compiled into this file alone (TF_XLS_FIXTURES_DIR,
// set by tests/platform/office/CMakeLists.txt): an absolute path on a
// unit's command line keeps the compiler cache from serving that unit to a
// clone in another folder, so it stays out of the test units.
#include "tests/platform/office/support/XlsFixtures.h"

namespace officetest {

QString XlsFixturesFolder() { return QStringLiteral(TF_XLS_FIXTURES_DIR); }

}  // namespace officetest
