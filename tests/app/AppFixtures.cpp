// The folder's path is compiled into this file alone (TF_APP_FIXTURES_DIR,
// set by tests/app/CMakeLists.txt): an absolute path on a unit's command
// line keeps the compiler cache from serving that unit to a clone in
// another folder, so it stays out of the test units.
#include "tests/app/AppFixtures.h"

QString AppFixturesFolder() { return QStringLiteral(TF_APP_FIXTURES_DIR); }
