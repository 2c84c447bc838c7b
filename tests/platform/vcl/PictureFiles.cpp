// The pictures folder's path is compiled into this file alone
// (TF_VCL_PICTURES, set by tests/platform/vcl/CMakeLists.txt): an absolute
// path on a unit's command line keeps the compiler cache from serving that
// unit to a clone in another folder, so it stays out of the test units.
#include <QString>

namespace vcltest {

QString VclPicturesFolder() { return QStringLiteral(TF_VCL_PICTURES); }

}  // namespace vcltest
