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
      // The grid in a grid drop-down's pop-up: a cell's OnGridSelectCell
      // that frees the drop-down (and the grid with it) leaves the grid's
      // own key and mouse paths (MoveCurrent after SelectCell) running on
      // the freed grid.
      QStringLiteral("TKitGridDropDown.OnGridSelectCell via 'opens, keys in the content', a handler that frees its "
                     "sender"),
      QStringLiteral("TKitGridDropDown.OnGridSelectCell via 'opens, keys in the content', a handler that frees the "
                     "form"),
      QStringLiteral("TKitGridDropDown.OnGridSelectCell via 'opens, the wheel in the pop-up', a handler that frees its "
                     "sender"),
      QStringLiteral("TKitGridDropDown.OnGridSelectCell via 'opens, the wheel in the pop-up', a handler that frees the "
                     "form"),
      // The same grid in the pop-up of the grid's drop-down editor.
      QStringLiteral("TGridKitGridDropDown.OnGridSelectCell via 'F2, F4 opens the pop-up, keys pick, Enter', a handler "
                     "that frees its sender"),
      QStringLiteral("TGridKitGridDropDown.OnGridSelectCell via 'F2, F4 opens the pop-up, keys pick, Enter', a handler "
                     "that frees the form"),
  };
  return known;
}

}  // namespace lifetime
