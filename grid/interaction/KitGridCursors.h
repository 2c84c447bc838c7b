#pragma once
// The grid's own cursors (panning, header and row selection, select all,
// cell selector) as the screen shows them: their pictures are loaded from
// the program's cursor resources by id and registered with the screen under
// the same id the first time one is shown.

#include "platform/vcl/Controls.h"

namespace kitgridcursors {

// Id once its picture is registered with the screen (Id as it is when the
// program has no such resource).
TCursor Shown(int Id);

}  // namespace kitgridcursors
