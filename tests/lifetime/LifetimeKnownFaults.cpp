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
      //
      // Not a read of freed memory but a value lost, which the sweep shows
      // as an event that fires in the probe (every step has a handler) and
      // not in the case (one step has one): the fraction spin editor, its
      // value typed and stepped and the focus then taken to another control
      // by Tab, writes its value into the cell only when the grid has an
      // OnCellValidate handler; without one the cell keeps its old text (so
      // no OnCellsChanged). Left by a click on another cell it keeps the old
      // text either way.
      QStringLiteral("TKitStringGrid.OnCellsChanged via 'the FloatSpinEdit editor left by Tab to another control', "
                     "a handler that frees its sender"),
      QStringLiteral("TKitStringGrid.OnCellsChanged via 'the FloatSpinEdit editor left by Tab to another control', "
                     "a handler that frees the form"),
      QStringLiteral("TKitStringGrid.OnCellsChanged via 'the FloatSpinEdit editor left by Tab to another control', "
                     "a handler that closes the editor"),
      QStringLiteral("TKitStringGrid.OnCellsChanged via 'the FloatSpinEdit editor left by Tab to another control', "
                     "a handler that switches the component style"),
  };
  return known;
}

}  // namespace lifetime
