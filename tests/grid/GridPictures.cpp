// The pictures folder's path is compiled into this file alone
// (TF_GRID_PICTURES, set by tests/grid/CMakeLists.txt): an absolute path on a
// unit's command line keeps the compiler cache from serving that unit to a
// clone in another folder, so it stays out of the test units.
#include <QString>

namespace gridtest {

QString GridPicturesFolder() { return QStringLiteral(TF_GRID_PICTURES); }

}  // namespace gridtest
