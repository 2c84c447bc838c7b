// The folder's path is compiled into this file alone (TF_PROJECT_SOURCE_DIR,
// set by tests/CMakeLists.txt): an absolute path on a unit's command line
// keeps the compiler cache from serving that unit to a clone in another
// folder, so it stays out of the larger units.
#include "tests/support/SourceFolder.h"

namespace testsupport {

QString ProjectSourceFolder() { return QStringLiteral(TF_PROJECT_SOURCE_DIR); }

}  // namespace testsupport
