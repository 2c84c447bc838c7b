// The folders' paths are compiled into this file alone (TF_DROPDOWN_PICTURES
// and TF_DROPDOWN_DATA, set by tests/dropdowns/CMakeLists.txt): an absolute
// path on a unit's command line keeps the compiler cache from serving that
// unit to a clone in another folder, so it stays out of the test units.
#include "tests/dropdowns/DropDownTestFolders.h"

namespace droptest {

QString DropDownPicturesFolder() { return QStringLiteral(TF_DROPDOWN_PICTURES); }

QString DropDownDataFolder() { return QStringLiteral(TF_DROPDOWN_DATA); }

}  // namespace droptest
