#pragma once
// The listing fixtures of the program's tests (tests/app/fixtures).

#include <QString>

// The fixtures folder in this build's source tree.
QString AppFixturesFolder();
