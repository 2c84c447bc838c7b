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
      // Read freed memory under the address sanitizer (the plain build
      // survives them).
      QStringLiteral("TKitStringGrid.OnClipboardCut via 'the clipboard keys', a handler that frees the form"),
      QStringLiteral("TKitStringGrid.OnClipboardPaste via 'the clipboard keys', a handler that frees the form"),
      QStringLiteral(
          "TKitStringGrid.OnEndColumnSize via 'a column sized by dragging', a handler that frees its sender"),
      QStringLiteral("TKitStringGrid.OnEndColumnSize via 'a column sized by dragging', a handler that frees the form"),
      QStringLiteral("TKitStringGrid.OnEndRowSize via 'a column sized by dragging', a handler that frees its sender"),
      QStringLiteral("TKitStringGrid.OnEndRowSize via 'a column sized by dragging', a handler that frees the form"),
      QStringLiteral("TKitStringGrid.OnIntelliZoom via 'the wheel, and with Ctrl', a handler that frees its sender"),
      QStringLiteral("TKitStringGrid.OnIntelliZoom via 'the wheel, and with Ctrl', a handler that frees the form"),
      QStringLiteral("TKitStringGrid.OnKeyDown via 'a cell double-clicked', a handler that frees its sender"),
      QStringLiteral("TKitStringGrid.OnKeyDown via 'a cell double-clicked', a handler that frees the form"),
      QStringLiteral("TKitStringGrid.OnKeyDown via 'keys move around', a handler that frees its sender"),
      QStringLiteral("TKitStringGrid.OnKeyDown via 'keys move around', a handler that frees the form"),
      QStringLiteral("TKitStringGrid.OnKeyUp via 'a cell double-clicked', a handler that frees its sender"),
      QStringLiteral("TKitStringGrid.OnKeyUp via 'a cell double-clicked', a handler that frees the form"),
      QStringLiteral("TKitStringGrid.OnKeyUp via 'keys move around', a handler that frees its sender"),
      QStringLiteral("TKitStringGrid.OnKeyUp via 'keys move around', a handler that frees the form"),
      QStringLiteral("TKitStringGrid.OnTopLeftChanged via 'keys move around', a handler that frees its sender"),
      QStringLiteral("TKitStringGrid.OnTopLeftChanged via 'keys move around', a handler that frees the form"),
  };
  return known;
}

}  // namespace lifetime
