#pragma once
// The folders of the drop-down tests: where they keep pictures for people
// to look at, and the stored stream forms they compare against.

#include <QString>

namespace droptest {

// <build>/tests/dropdowns/pictures (made by PicturePath when missing).
QString DropDownPicturesFolder();
// tests/dropdowns/data in this build's source tree.
QString DropDownDataFolder();

}  // namespace droptest
