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
      // A handler on OnMouseLeave that frees the form while the pointer's
      // press goes to another control of that form: the leave comes inside
      // Qt's delivery of the press, which goes on to the freed control.
      QStringLiteral("TKitSmoothProgressBar.OnMouseLeave via 'clicked in the middle, then left', a handler that "
                     "frees the form"),
      QStringLiteral("TKitCustomControl.OnMouseLeave via 'clicked in the middle, then left', a handler that frees "
                     "the form"),
  };
  return known;
}

}  // namespace lifetime
