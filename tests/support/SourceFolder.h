#pragma once
// The project's source folder this build was made from (SharedFixture looks
// for the shared fixtures above it).

#include <QString>

namespace testsupport {

QString ProjectSourceFolder();

}  // namespace testsupport
