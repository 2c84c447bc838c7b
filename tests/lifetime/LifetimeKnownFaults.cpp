// The cases of the lifetime sweep that still read freed memory in the
// plain build: each is a place where a handler that frees its sender or
// the sender's form (or rebuilds its parts) leaves code running on the
// freed control. They are faults to mend, not behaviour to keep: the sweep
// leaves them out so that it guards everything else, and each line goes
// when its fault is mended (LIFETIME_SWEEP_KNOWN=1 runs them).

#include "tests/lifetime/LifetimeSweep.h"

namespace lifetime {

const QSet<QString>& KnownFaults() {
  static const QSet<QString> known{
      // A fault the sweep finds goes here, named as the sweep names its
      // case, until it is mended.
      // Typing into a cell tells OnEditingDone three times; a handler that
      // frees the grid (or its form) on the third, which comes as the cell
      // editor loses the focus, leaves that editor alive with its pointer to
      // the freed grid: Escape typed into it reads the grid (the editor's
      // key-down), and a later grid's track bar editor crashes on a key.
      QStringLiteral("TKitStringGrid.OnEditingDone via 'typing into a cell', a handler that frees its sender on the "
                     "last of its 3 firings"),
      QStringLiteral("TKitStringGrid.OnEditingDone via 'typing into a cell', a handler that frees the form on the "
                     "last of its 3 firings"),
      // The same editor left alive when the last OnSetEditText of the
      // gesture frees the grid.
      QStringLiteral("TKitStringGrid.OnSetEditText via 'typing into a cell', a handler that frees its sender on the "
                     "last of its 9 firings"),
  };
  return known;
}

}  // namespace lifetime
