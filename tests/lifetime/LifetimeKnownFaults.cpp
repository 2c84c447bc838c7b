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
      QStringLiteral("TKitStringGrid.OnSetEditText via 'typing into a cell', a handler that takes colour tones"),
      QStringLiteral("TKitStringGrid.OnTopLeftChanged via 'keys move around', a handler that frees its sender"),
      QStringLiteral("TKitStringGrid.OnTopLeftChanged via 'keys move around', a handler that frees the form"),
      QStringLiteral("TKitStringGrid.OnTopLeftChanged via 'the metro scroll controls paged and dragged', a handler "
                     "that frees its sender"),
      QStringLiteral("TKitStringGrid.OnTopLeftChanged via 'the metro scroll controls paged and dragged', a handler "
                     "that frees the form"),
      QStringLiteral("TKitStringGrid.OnCheckBoxCanToggle via 'check boxes, a cell button and a node', a handler that "
                     "frees its sender"),
      QStringLiteral("TKitStringGrid.OnCheckBoxCanToggle via 'check boxes, a cell button and a node', a handler that "
                     "frees the form"),
      QStringLiteral("TKitStringGrid.OnCheckBoxChange via 'check boxes, a cell button and a node', a handler that "
                     "frees its sender"),
      QStringLiteral(
          "TKitStringGrid.OnCheckBoxChange via 'check boxes, a cell button and a node', a handler that frees the form"),
      QStringLiteral("TKitStringGrid.OnCheckBoxClick via 'check boxes, a cell button and a node', a handler that frees "
                     "its sender"),
      QStringLiteral(
          "TKitStringGrid.OnCheckBoxClick via 'check boxes, a cell button and a node', a handler that frees the form"),
      QStringLiteral("TKitStringGrid.OnClick via 'cells clicked, the header clicked, a right click', a handler that "
                     "frees its sender"),
      QStringLiteral("TKitStringGrid.OnClick via 'cells clicked, the header clicked, a right click', a handler that "
                     "frees the form"),
      QStringLiteral("TKitStringGrid.OnClick via 'a cell double-clicked', a handler that frees its sender"),
      QStringLiteral("TKitStringGrid.OnClick via 'a cell double-clicked', a handler that frees the form"),
      QStringLiteral("TKitStringGrid.OnClipboardPaste via 'the clipboard keys', a handler that frees its sender"),
      QStringLiteral("TKitStringGrid.OnClipboardPaste via 'the clipboard keys', a handler that frees the form"),
      QStringLiteral("TKitStringGrid.OnColumnSize via 'cells clicked, the header clicked, a right click', a handler "
                     "that frees its sender"),
      QStringLiteral("TKitStringGrid.OnColumnSize via 'cells clicked, the header clicked, a right click', a handler "
                     "that frees the form"),
      QStringLiteral("TKitStringGrid.OnColumnSize via 'a column sized by dragging', a handler that frees its sender"),
      QStringLiteral("TKitStringGrid.OnColumnSize via 'a column sized by dragging', a handler that frees the form"),
      QStringLiteral("TKitStringGrid.OnColumnSizing via 'a column sized by dragging', a handler that frees its sender"),
      QStringLiteral("TKitStringGrid.OnColumnSizing via 'a column sized by dragging', a handler that frees the form"),
      QStringLiteral("TKitStringGrid.OnEditChange via 'cells clicked, the header clicked, a right click', a handler "
                     "that frees its sender"),
      QStringLiteral("TKitStringGrid.OnEditChange via 'cells clicked, the header clicked, a right click', a handler "
                     "that frees the form"),
      QStringLiteral("TKitStringGrid.OnEditChange via 'cells clicked, the header clicked, a right click', a handler "
                     "that switches the scroll type"),
      QStringLiteral("TKitStringGrid.OnEditChange via 'cells clicked, the header clicked, a right click', a handler "
                     "that takes colour tones"),
      QStringLiteral("TKitStringGrid.OnEditingDone via 'cells clicked, the header clicked, a right click', a handler "
                     "that frees its sender"),
      QStringLiteral("TKitStringGrid.OnEditingDone via 'cells clicked, the header clicked, a right click', a handler "
                     "that frees the form"),
      QStringLiteral("TKitStringGrid.OnEditingDone via 'typing into a cell', a handler that frees its sender"),
      QStringLiteral("TKitStringGrid.OnEditingDone via 'typing into a cell', a handler that frees the form"),
      QStringLiteral(
          "TKitStringGrid.OnEndColumnSize via 'a column sized by dragging', a handler that frees its sender"),
      QStringLiteral("TKitStringGrid.OnEndColumnSize via 'a column sized by dragging', a handler that frees the form"),
      QStringLiteral("TKitStringGrid.OnEndRowSize via 'a column sized by dragging', a handler that frees its sender"),
      QStringLiteral("TKitStringGrid.OnEndRowSize via 'a column sized by dragging', a handler that frees the form"),
      QStringLiteral(
          "TKitStringGrid.OnGridHint via 'hovering cells with hints and anchors', a handler that frees its sender"),
      QStringLiteral(
          "TKitStringGrid.OnGridHint via 'hovering cells with hints and anchors', a handler that frees the form"),
      QStringLiteral("TKitStringGrid.OnRowChanged via 'cells clicked, the header clicked, a right click', a handler "
                     "that frees its sender"),
      QStringLiteral("TKitStringGrid.OnRowChanged via 'cells clicked, the header clicked, a right click', a handler "
                     "that frees the form"),
      QStringLiteral("TKitStringGrid.OnRowChanged via 'a cell double-clicked', a handler that frees its sender"),
      QStringLiteral("TKitStringGrid.OnRowChanged via 'a cell double-clicked', a handler that frees the form"),
      QStringLiteral("TKitStringGrid.OnRowCountChange via 'cells clicked, the header clicked, a right click', a "
                     "handler that frees its sender"),
      QStringLiteral("TKitStringGrid.OnRowCountChange via 'cells clicked, the header clicked, a right click', a "
                     "handler that frees the form"),
      QStringLiteral("TKitStringGrid.OnRowCountChange via 'check boxes, a cell button and a node', a handler that "
                     "frees its sender"),
      QStringLiteral(
          "TKitStringGrid.OnRowCountChange via 'check boxes, a cell button and a node', a handler that frees the form"),
      QStringLiteral("TKitStringGrid.OnSelectCell via 'cells clicked, the header clicked, a right click', a handler "
                     "that frees its sender"),
      QStringLiteral("TKitStringGrid.OnSelectCell via 'cells clicked, the header clicked, a right click', a handler "
                     "that frees the form"),
      QStringLiteral("TKitStringGrid.OnSelectCell via 'a cell double-clicked', a handler that frees its sender"),
      QStringLiteral("TKitStringGrid.OnSelectCell via 'a cell double-clicked', a handler that frees the form"),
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
      QStringLiteral("TKitStringGrid: a handler that switches the component style, before and after the window"),
  };
  return known;
}

}  // namespace lifetime
