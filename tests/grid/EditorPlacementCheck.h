#pragma once
// Where a grid's editors open: each editor kind given, opened by F2 on a
// cell, must lie over the cell where the cell shows -- in a right-to-left
// grid the mirrored cell, not the cell's logical place. Used by the grid's
// tests (every kind but the drop-down ones) and by the drop-down tests (the
// drop-down kinds), on grids of the caller's own.
// Header only: it needs the grid, which the harness library does not link.

#include <QString>
#include <QStringList>
#include <vector>

#include "grid/model/KitGrid.h"
#include "tests/harness/Harness.h"

namespace editorplacement {

// The name of an editor kind for a failure's message.
inline QString KindName(TEditorType Kind) { return QStringLiteral("editor kind %1").arg(int(Kind)); }

// The client rectangle the cell (display column) shows in.
inline TRect ShownCell(const TKitStringGrid& Grid, int ACol, int ARow) {
  const TRect r = const_cast<TKitStringGrid&>(Grid).CellRect(ACol, ARow);
  return Grid.UseRightToLeftAlignment() ? Grid.MirrorRect(r) : r;
}

// Whether Placed lies over Cell: it covers at least half of whichever of
// the two is narrower, along both sides (an editor may be smaller than its
// cell, as a check box, or wider, as a date and time editor on a narrow
// cell).
inline bool LiesOver(const TRect& Placed, const TRect& Cell) {
  const int w = std::min(Placed.Right, Cell.Right) - std::max(Placed.Left, Cell.Left);
  const int h = std::min(Placed.Bottom, Cell.Bottom) - std::max(Placed.Top, Cell.Top);
  return w * 2 >= std::min(Placed.Width(), Cell.Width()) && h * 2 >= std::min(Placed.Height(), Cell.Height()) &&
         w > 0 && h > 0;
}

// The grid's child windows that show (its editors while one is open).
inline std::vector<TWinControl*> ShownChildren(const TKitStringGrid& Grid) {
  std::vector<TWinControl*> out;
  for (int i = 0; i < Grid.ControlCount(); ++i)
    if (auto* w = dynamic_cast<TWinControl*>(Grid.Controls(i)); w != nullptr && w->Visible()) out.push_back(w);
  return out;
}

// Opens each kind on the cell (display column ACol; the grid edits, has
// the focus and answers OnGetEditorType through Kind) with F2, checks that
// something opened and that everything shown lies over the cell where it
// shows, then closes it with Escape. The failures, one line each.
inline QStringList EditorsOffTheirCell(TKitStringGrid& Grid, int ACol, int ARow,
                                       const std::vector<TEditorType>& Kinds, TEditorType& Kind) {
  QStringList failures;
  const TRect cell = ShownCell(Grid, ACol, ARow);
  for (const TEditorType k : Kinds) {
    Kind = k;
    Grid.FocusCell(ACol, ARow);
    Grid.SetFocus();
    vcltest::Pump();
    vcltest::Key(VK_F2);
    vcltest::Pump();
    const std::vector<TWinControl*> shown = ShownChildren(Grid);
    if (!Grid.EditMode() || shown.empty()) failures << KindName(k) + u": no editor opened"_qs;
    for (TWinControl* w : shown) {
      const TRect placed(w->Left(), w->Top(), w->Left() + w->Width(), w->Top() + w->Height());
      if (!LiesOver(placed, cell))
        failures << QStringLiteral("%1: %2 at x %3-%4, y %5-%6; the cell shows at x %7-%8, y %9-%10")
                        .arg(KindName(k), w->ClassName())
                        .arg(placed.Left)
                        .arg(placed.Right)
                        .arg(placed.Top)
                        .arg(placed.Bottom)
                        .arg(cell.Left)
                        .arg(cell.Right)
                        .arg(cell.Top)
                        .arg(cell.Bottom);
    }
    // Closed again: Escape in the editor, and the grid takes the focus back.
    if (Grid.EditMode()) vcltest::Key(VK_ESCAPE);
    vcltest::Pump();
    if (Grid.EditMode()) {
      Grid.HideInplaceEdit();
      vcltest::Pump();
    }
  }
  return failures;
}

}  // namespace editorplacement
