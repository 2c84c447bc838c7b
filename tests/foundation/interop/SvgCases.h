#pragma once
// The hand-written SVG comparison cases (tests/foundation/interop/svg-cases).

#include <QString>

// The cases folder in this build's source tree.
QString SvgCasesFolder();
