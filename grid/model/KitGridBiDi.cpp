// Right-to-left painting of the string grid's cells (see KitGridBiDi.h) and
// the grid's right-to-left settings.

#include "grid/model/KitGridBiDi.h"

#include "grid/model/KitGrid.h"

TUnmirroredPaint::TUnmirroredPaint(const TCustomGrid& Grid, TCanvas* Canvas)
    : FCanvas(Canvas), FWidth(Grid.UseRightToLeftAlignment() ? TCustomGrid::CanvasMirrorWidth(Canvas) : 0) {
  if (FWidth > 0) TCustomGrid::MirrorCanvas(FCanvas, 0);
}

TUnmirroredPaint::~TUnmirroredPaint() {
  if (FWidth > 0) TCustomGrid::MirrorCanvas(FCanvas, FWidth);
}

void TKitStringGrid::SetNoRTLOrientation(bool Value) {
  if (FNoRTLOrientation == Value) return;
  FNoRTLOrientation = Value;
  Invalidate();
}

namespace {

// The grid's canvas is mirrored for its cells (and NoRTLOrientation keeps
// the text on it).
bool KeepsMirror(const TKitStringGrid& Grid, TCanvas* Canvas) {
  return Grid.NoRTLOrientation() && Grid.UseRightToLeftAlignment() && TCustomGrid::CanvasMirrored(Canvas);
}

}  // namespace

// The member initialisers run in declaration order: FUpright (the canvas
// unmirrored) only when the text does not stay on the mirrored canvas.
TCellTextOrientation::TCellTextOrientation(const TKitStringGrid& Grid, TCanvas* Canvas, TRect& R)
    : FGrid(Grid), FRect(R), FSaved(R), FUpright(Grid, KeepsMirror(Grid, Canvas) ? nullptr : Canvas) {
  if (FUpright.Active()) {
    FMirrored = true;
    R = FUpright.Rect(R);
  } else if (KeepsMirror(Grid, Canvas)) {
    R.Left -= Grid.XYOffset().X;
    R.Right += Grid.XYOffset().X;
  }
}

TCellTextOrientation::~TCellTextOrientation() { FRect = FSaved; }

UINT TCellTextOrientation::Flags(UINT DrawTextFlags) const {
  return FMirrored ? FGrid.DrawTextBiDiModeFlags(DrawTextFlags) : DrawTextFlags;
}
