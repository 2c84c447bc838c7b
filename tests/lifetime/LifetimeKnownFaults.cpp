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
      QStringLiteral("TKitStringGrid.OnEditChange via 'cells clicked, the header clicked, a right click', a handler "
                     "that frees its sender"),
      QStringLiteral("TKitStringGrid.OnEditChange via 'cells clicked, the header clicked, a right click', a handler "
                     "that frees the form"),
      QStringLiteral("TKitStringGrid.OnEditChange via 'cells clicked, the header clicked, a right click', a handler "
                     "that switches the scroll type"),
      QStringLiteral("TKitStringGrid.OnEditChange via 'cells clicked, the header clicked, a right click', a handler "
                     "that takes colour tones"),
      QStringLiteral("TKitStringGrid.OnEditingDone via 'typing into a cell', a handler that frees its sender"),
      QStringLiteral("TKitStringGrid.OnEditingDone via 'typing into a cell', a handler that frees the form"),
      QStringLiteral("TKitStringGrid.OnSetEditText via 'cells clicked, the header clicked, a right click', a handler "
                     "that frees its sender"),
      QStringLiteral("TKitStringGrid.OnSetEditText via 'cells clicked, the header clicked, a right click', a handler "
                     "that frees the form"),
      QStringLiteral("TKitStringGrid.OnSetEditText via 'cells clicked, the header clicked, a right click', a handler "
                     "that switches the scroll type"),
      QStringLiteral("TKitStringGrid.OnSetEditText via 'cells clicked, the header clicked, a right click', a handler "
                     "that takes colour tones"),
      QStringLiteral("TKitStringGrid.OnSetEditText via 'typing into a cell', a handler that frees its sender"),
      QStringLiteral("TKitStringGrid.OnSetEditText via 'typing into a cell', a handler that frees the form"),
      QStringLiteral("TKitStringGrid.OnSetEditText via 'typing into a cell', a handler that switches the scroll type"),
      QStringLiteral("TKitStringGrid.OnSetEditText via 'typing into a cell', a handler that takes colour tones"),
      // Read freed memory under the address sanitizer (the plain build
      // survives them).
      QStringLiteral("TKitStringGrid.OnClipboardCut via 'the clipboard keys', a handler that frees the form"),
      QStringLiteral("TKitStringGrid.OnClipboardPaste via 'the clipboard keys', a handler that frees the form"),
      QStringLiteral("TKitStringGrid.OnComboDropDown via 'the combo list editor', a handler that frees its sender"),
      QStringLiteral("TKitStringGrid.OnComboDropDown via 'the combo list editor', a handler that frees the form"),
      QStringLiteral("TKitStringGrid.OnEditChange via 'typing into a cell', a handler that frees its sender"),
      QStringLiteral("TKitStringGrid.OnEditChange via 'typing into a cell', a handler that frees the form"),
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
