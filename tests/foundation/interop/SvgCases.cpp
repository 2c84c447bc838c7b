// The folder's path is compiled into this file alone (TF_SVG_CASES_DIR, set
// by tests/foundation/interop/CMakeLists.txt): an absolute path on a unit's
// command line keeps the compiler cache from serving that unit to a clone in
// another folder, so it stays out of the test units.
#include "tests/foundation/interop/SvgCases.h"

QString SvgCasesFolder() { return QStringLiteral(TF_SVG_CASES_DIR); }
