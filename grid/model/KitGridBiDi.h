#pragma once
// Right-to-left painting of the string grid's cells. The framework grid
// paints the cells of a right-to-left grid on a canvas mirrored across the
// client width (TCustomGrid::ChangeGridOrientation), so rectangles, lines and
// fills need nothing of their own. What must read the right way round --
// texts, bitmaps, pictures, icons, glyphs -- is drawn with the mirroring
// switched off, into the client rectangle its logical rectangle covers.

#include "platform/vcl/Graphics.h"
#include "platform/vcl/Grids.h"

// While it lives, the canvas of a grid that paints it mirrored draws
// unmirrored; Rect and Point give the client places of logical ones. On a
// canvas that is not mirrored (a left-to-right grid, a drag image, the
// printer) it changes nothing and gives the logical places back. The canvas
// may be mirrored across another width than the grid's (the floating
// footer's cells): the places follow the canvas.
class TUnmirroredPaint {
 public:
  TUnmirroredPaint(const TCustomGrid& Grid, TCanvas* Canvas);
  ~TUnmirroredPaint();
  TUnmirroredPaint(const TUnmirroredPaint&) = delete;
  TUnmirroredPaint& operator=(const TUnmirroredPaint&) = delete;

  bool Active() const { return FWidth > 0; }
  // The client rectangle a logical rectangle covers.
  TRect Rect(const TRect& Logical) const {
    return Active() ? TRect(FWidth - Logical.Right, Logical.Top, FWidth - Logical.Left, Logical.Bottom) : Logical;
  }
  // The client place of something Width pixels wide whose logical left edge
  // is X: its left edge in client pixels.
  int Left(int X, int Width) const { return Active() ? FWidth - X - Width : X; }

 private:
  TCanvas* FCanvas;
  int FWidth = 0;  // the width the canvas was mirrored across; 0: not mirrored
};

// Draws something Width pixels wide whose logical left edge is X the right
// way round: Draw gets the left edge to draw at (the mirrored place on a
// mirrored canvas, which is unmirrored meanwhile).
template <class F>
void DrawUpright(const TCustomGrid& Grid, TCanvas* Canvas, int X, int Width, F&& Draw) {
  TUnmirroredPaint upright(Grid, Canvas);
  Draw(upright.Left(X, Width));
}

// The mouse over a right-to-left grid. Everything above is painted at its
// logical place, so it is hit there: a client point is taken into the
// cells' logical coordinates before it is compared with cell rectangles
// (the framework grid's own MirrorX, which is its own inverse and so also
// takes a logical x back to the client pixel it covers), and a logical
// rectangle goes out to the client area -- for a window placed over a cell,
// a menu or a hint at it -- through MirrorRect. Left to right both give
// their argument back.
inline int LogicalX(const TCustomGrid& Grid, int X) { return Grid.UseRightToLeftAlignment() ? Grid.MirrorX(X) : X; }
inline TRect ClientOf(const TCustomGrid& Grid, const TRect& Logical) {
  return Grid.UseRightToLeftAlignment() ? Grid.MirrorRect(Logical) : Logical;
}
// The client x of a logical edge (a cell border, the corner a window stands
// at): edges mirror across the client width as rectangles do.
inline int ClientEdge(const TCustomGrid& Grid, int Edge) {
  return Grid.UseRightToLeftAlignment() ? Grid.ClientWidth() - Edge : Edge;
}

class TKitStringGrid;

// The text rectangle of a cell on a mirrored canvas, for as long as it
// lives (R is set back afterwards). Normally the rectangle is mirrored into
// client pixels and the canvas unmirrored, so the text reads the right way
// round in its cell, and Flags turns the text's alignment around and reads
// it right to left. With the grid's NoRTLOrientation the canvas stays
// mirrored, the rectangle widens by XYOffset.X on both sides and the flags
// stay as they are. Nothing on a canvas that is not mirrored.
class TCellTextOrientation {
 public:
  TCellTextOrientation(const TKitStringGrid& Grid, TCanvas* Canvas, TRect& R);
  ~TCellTextOrientation();
  TCellTextOrientation(const TCellTextOrientation&) = delete;
  TCellTextOrientation& operator=(const TCellTextOrientation&) = delete;

  UINT Flags(UINT DrawTextFlags) const;

 private:
  const TKitStringGrid& FGrid;
  TRect& FRect;
  TRect FSaved;
  bool FMirrored = false;  // the rectangle mirrored, the canvas unmirrored
  TUnmirroredPaint FUpright;
};

// Lays a cell's text out (Lay(): a mini-HTML layout or hit test in R) on the
// grid's canvas as the cell paints it: right to left on the mirrored canvas
// with R mirrored into client pixels and the text the right way round
// (TCellTextOrientation), so that what Lay finds -- a control's rectangle,
// the anchor under a client point -- is in client pixels, where it shows.
// R is set back afterwards; left to right Lay runs as it is. Answers what
// Lay answers.
template <class TGrid, class F>
bool LayOutAsPainted(const TGrid& Grid, TCanvas* Canvas, TRect& R, F&& Lay) {
  const bool mirror = Grid.UseRightToLeftAlignment() && !TCustomGrid::CanvasMirrored(Canvas);
  if (mirror) Grid.ChangeGridOrientation(Canvas, true);
  struct TRestore {
    const TGrid& Grid;
    TCanvas* Canvas;
    bool On;
    ~TRestore() {
      if (On) Grid.ChangeGridOrientation(Canvas, false);
    }
  } restore{Grid, Canvas, mirror};
  TCellTextOrientation orientation(Grid, Canvas, R);
  return Lay();
}
