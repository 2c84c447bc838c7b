// GDI's pixel rules for lines and shapes, pens, brushes and mix modes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/win32/GdiInternal.h"
#include "tests/platform/win32/GdiTestSupport.h"

using namespace gditest;

// Each case draws a line ten pixels long: from (2,5) to (12,5) the pixels x 2..11 turn black and x
// 12 does not, so exactly 10 pixels are painted, while the current position still moves to the end
// point.
TEST(GdiLines, LineToLeavesOutTheLastPixel) {
  struct Case {
    POINT from, to;
    POINT last, beforeLast;
  } cases[] = {
      {{2, 5}, {12, 5}, {12, 5}, {11, 5}},    // right
      {{12, 5}, {2, 5}, {2, 5}, {3, 5}},      // left
      {{5, 2}, {5, 12}, {5, 12}, {5, 11}},    // down
      {{5, 12}, {5, 2}, {5, 2}, {5, 3}},      // up
      {{2, 2}, {12, 12}, {12, 12}, {11, 11}},  // diagonal
  };
  // A fresh canvas for each case keeps Count(kBlack) to this one line.
  for (const Case& k : cases) {
    Canvas c(20, 20);
    MoveToEx(c.dc(), k.from.x, k.from.y, nullptr);
    ASSERT_TRUE(LineTo(c.dc(), k.to.x, k.to.y));
    EXPECT_EQ(c.Px(k.from.x, k.from.y), kBlack) << "the first pixel is drawn";
    EXPECT_EQ(c.Px(k.beforeLast.x, k.beforeLast.y), kBlack);
    EXPECT_EQ(c.Px(k.last.x, k.last.y), kWhite) << "the last pixel is left out";
    // The diagonal (2,2)-(12,12) also paints 10 pixels, one per step along the longer axis, not
    // its Euclidean length.
    EXPECT_EQ(c.Count(kBlack), 10);
    POINT cp{};
    GetCurrentPositionEx(c.dc(), &cp);
    EXPECT_EQ(cp.x, k.to.x);
    EXPECT_EQ(cp.y, k.to.y);
  }
}

// The first segment paints x 1..9 on row 1 and the second paints y 1..9 on column 10, so 9 + 9 =
// 18 pixels. The shared corner (10,1) is the second segment's first pixel, and only the figure's
// last point (10,10) stays white.
TEST(GdiLines, PolylineJoinsWithoutGapsAndLeavesOutTheEnd) {
  Canvas c(20, 20);
  const POINT pts[] = {{1, 1}, {10, 1}, {10, 10}};
  ASSERT_TRUE(Polyline(c.dc(), pts, 3));
  EXPECT_EQ(c.Px(10, 1), kBlack) << "the corner comes from the second segment";
  EXPECT_EQ(c.Px(10, 9), kBlack);
  EXPECT_EQ(c.Px(10, 10), kWhite);
  EXPECT_EQ(c.Count(kBlack), 18);
  // One point makes no segment, so the call is expected to fail.
  EXPECT_FALSE(Polyline(c.dc(), pts, 1));
}

// With both a pen and a brush, Rectangle(2,3,12,10) covers x 2..11 and y 3..9. The red outline
// takes the outer ring of that box and the blue brush fills the inside.
TEST(GdiShapes, RectangleLeavesOutTheRightAndBottomEdges) {
  Canvas c(20, 20);
  Owned<HPEN> pen(CreatePen(PS_SOLID, 1, kRed));
  Owned<HBRUSH> brush(CreateSolidBrush(kBlue));
  Selected sp(c.dc(), pen), sb(c.dc(), brush);
  ASSERT_TRUE(Rectangle(c.dc(), 2, 3, 12, 10));
  EXPECT_EQ(c.Ink(), QRect(QPoint(2, 3), QPoint(11, 9)));
  EXPECT_EQ(c.Px(2, 3), kRed);
  EXPECT_EQ(c.Px(11, 9), kRed);
  EXPECT_EQ(c.Px(3, 4), kBlue);
  EXPECT_EQ(c.Px(10, 8), kBlue);
  EXPECT_EQ(c.Px(12, 5), kWhite);
  EXPECT_EQ(c.Px(5, 10), kWhite);
  // Without a pen the rectangle is one pixel smaller each way.
  Canvas d(20, 20);
  // With NULL_PEN the fill covers x 2..10 and y 3..8, one column and one row fewer than with the
  // pen.
  Selected np(d.dc(), GetStockObject(NULL_PEN)), nb(d.dc(), brush);
  Rectangle(d.dc(), 2, 3, 12, 10);
  EXPECT_EQ(d.Ink(), QRect(QPoint(2, 3), QPoint(10, 8)));
  // Coordinates given the other way round mean the same rectangle.
  Canvas e(20, 20);
  // Nothing is selected on this canvas, so it draws with whatever pen and brush the DC holds; only
  // its bounds are compared with the first rectangle's.
  Rectangle(e.dc(), 12, 10, 2, 3);
  EXPECT_EQ(e.Ink(), QRect(QPoint(2, 3), QPoint(11, 9)));
}

// The rectangle {3,4,9,8} fills x 3..8 and y 4..7, a 6 x 4 block with its right and bottom edges
// left out.
TEST(GdiShapes, FillFrameAndInvertRect) {
  Canvas c(20, 20);
  Owned<HBRUSH> red(CreateSolidBrush(kRed));
  RECT r{3, 4, 9, 8};
  ASSERT_EQ(FillRect(c.dc(), &r, red), 1);
  EXPECT_EQ(c.InkOf(kRed), QRect(QPoint(3, 4), QPoint(8, 7)));
  // The mix mode does not apply to FillRect.
  SetROP2(c.dc(), R2_XORPEN);
  FillRect(c.dc(), &r, red);
  EXPECT_EQ(c.Px(3, 4), kRed);
  SetROP2(c.dc(), R2_COPYPEN);
  // A system colour index + 1 stands for a brush.
  FillRect(c.dc(), &r, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_WINDOW + 1)));
  EXPECT_EQ(c.Count(kWhite), 400);

  // FrameRect draws a one-pixel border inside the rectangle. Rows 4 and 7 get 6 pixels each and
  // columns 3 and 8 get the 2 pixels between them, 16 in all.
  FrameRect(c.dc(), &r, red);
  EXPECT_EQ(c.Px(3, 4), kRed);
  EXPECT_EQ(c.Px(8, 7), kRed);
  EXPECT_EQ(c.Px(4, 5), kWhite);
  EXPECT_EQ(c.Count(kRed), 2 * 6 + 2 * 2);

  // InvertRect of {2,2,5,5} flips a 3 x 3 block from white to black, 9 pixels.
  Canvas d(10, 10);
  RECT all{0, 0, 10, 10}, part{2, 2, 5, 5};
  InvertRect(d.dc(), &part);
  EXPECT_EQ(d.Count(kBlack), 9);
  InvertRect(d.dc(), &part);
  EXPECT_EQ(d.Count(kWhite), 100) << "inverting twice restores";
  (void)all;
}

// Ellipse(4,6,24,20) fits the pixel box (4,6)-(23,19), 20 x 14. The outline reaches its far left
// and right on row 13, and the centre is filled by the brush.
TEST(GdiShapes, EllipseFitsTheRectangleWithoutItsLastRowAndColumn) {
  Canvas c(30, 30);
  Owned<HBRUSH> brush(CreateSolidBrush(kBlue));
  Selected sb(c.dc(), brush);
  ASSERT_TRUE(Ellipse(c.dc(), 4, 6, 24, 20));
  EXPECT_EQ(c.Ink(), QRect(QPoint(4, 6), QPoint(23, 19)));
  EXPECT_EQ(c.Px(4, 13), kBlack) << "leftmost point of the outline";
  EXPECT_EQ(c.Px(23, 13), kBlack);
  EXPECT_EQ(c.Px(14, 13), kBlue);
  // The mirror loop below maps x to 27 - x because the box runs from 4 to 23, and 4 + 23 = 27.
  EXPECT_EQ(c.Px(4, 6), kWhite) << "corners stay outside";
  // Left-right symmetry of the outline.
  for (int y = 6; y < 20; ++y)
    for (int x = 4; x < 24; ++x) EXPECT_EQ(c.Px(x, y) == kBlack, c.Px(27 - x, y) == kBlack) << x << "," << y;
}

// RoundRect(2,2,22,22,10,10) rounds its corners with a 10 x 10 ellipse. The box corner (2,2) is
// cut away, while the middle of the top edge (12,2) and the middle of the left edge (2,12) are
// painted black.
TEST(GdiShapes, RoundRectCutsItsCorners) {
  Canvas c(30, 30);
  ASSERT_TRUE(RoundRect(c.dc(), 2, 2, 22, 22, 10, 10));
  EXPECT_EQ(c.Ink(), QRect(QPoint(2, 2), QPoint(21, 21)));
  EXPECT_EQ(c.Px(2, 2), kWhite);
  EXPECT_EQ(c.Px(12, 2), kBlack);
  EXPECT_EQ(c.Px(2, 12), kBlack);
}

TEST(GdiShapes, PolygonFillModes) {
  // A five-pointed star: its middle is inside with WINDING only.
  const POINT star[] = {{20, 2}, {31, 36}, {2, 14}, {38, 14}, {9, 36}};
  // The star's vertices are joined by skipping one each time, so the centre (20,20) is enclosed
  // twice. Its winding number of 2 fills it under WINDING, while ALTERNATE counts two crossings,
  // an even number, and leaves it white. A point such as (20,8) is crossed once and fills under
  // both rules.
  for (int mode : {ALTERNATE, WINDING}) {
    Canvas c(40, 40);
    Owned<HBRUSH> brush(CreateSolidBrush(kBlue));
    Selected sb(c.dc(), brush), sp(c.dc(), GetStockObject(NULL_PEN));
    SetPolyFillMode(c.dc(), mode);
    ASSERT_TRUE(Polygon(c.dc(), star, 5));
    EXPECT_EQ(c.Px(20, 20), mode == WINDING ? kBlue : kWhite) << mode;
    EXPECT_EQ(c.Px(20, 8), kBlue) << "a point of the star";
  }
  // A square polygon covers its vertices' left and top edges only.
  Canvas c(20, 20);
  // With no pen, the square (2,2)-(12,12) fills x 2..11 and y 2..11, 10 x 10 pixels.
  Selected sp(c.dc(), GetStockObject(NULL_PEN)), sb(c.dc(), GetStockObject(BLACK_BRUSH));
  const POINT sq[] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}};
  Polygon(c.dc(), sq, 4);
  EXPECT_EQ(c.Ink(), QRect(QPoint(2, 2), QPoint(11, 11)));
}

// The arc's box is (5,5)-(35,35) with its centre at (20,20). The start radial points right to
// (40,20) and the end radial points left to (0,20). Counter-clockwise from right to left passes
// over the top, so the ink reaches y 5; clockwise passes underneath and reaches y 34, the last row
// inside the box.
TEST(GdiShapes, ArcsRunCounterClockwiseFromStartToEnd) {
  // Radials right then left: counter-clockwise gives the upper half.
  for (int dir : {AD_COUNTERCLOCKWISE, AD_CLOCKWISE}) {
    Canvas c(40, 40);
    SetArcDirection(c.dc(), dir);
    ASSERT_TRUE(Arc(c.dc(), 5, 5, 35, 35, 40, 20, 0, 20));
    const QRect ink = c.Ink();
    if (dir == AD_COUNTERCLOCKWISE) {
      EXPECT_EQ(ink.top(), 5);
      EXPECT_LE(ink.bottom(), 20);
    } else {
      // Both ends of the arc sit near row 20, so the lower half begins at about row 19 or 20.
      EXPECT_GE(ink.top(), 19);
      EXPECT_EQ(ink.bottom(), 34);
    }
    EXPECT_EQ(GetArcDirection(c.dc()), dir);
  }
  // Pie fills the sector, chord the segment.
  Canvas pie(40, 40);
  Owned<HBRUSH> blue(CreateSolidBrush(kBlue));
  {
    Selected sb(pie.dc(), blue);
    // The start radial points right and the end radial points up from (20,20), so
    // counter-clockwise between them is the upper-right quarter. (26,13) is filled, while (13,13)
    // in the upper-left and (26,26) in the lower-right stay white.
    Pie(pie.dc(), 5, 5, 35, 35, 40, 20, 20, 0);  // upper-right quarter
    EXPECT_EQ(pie.Px(26, 13), kBlue);
    EXPECT_EQ(pie.Px(13, 13), kWhite);
    EXPECT_EQ(pie.Px(26, 26), kWhite);
  }
  Canvas chord(40, 40);
  {
    Selected sb(chord.dc(), blue);
    // The chord joins the right and left ends across the centre row, so the filled segment is the
    // upper half: (20,12) is blue and (20,28) is white.
    Chord(chord.dc(), 5, 5, 35, 35, 40, 20, 0, 20);  // upper half
    EXPECT_EQ(chord.Px(20, 12), kBlue);
    EXPECT_EQ(chord.Px(20, 28), kWhite);
  }
}

// AngleArc first draws a line from the current point (5,30) to the arc's start at (50,30). It then
// sweeps 90 degrees counter-clockwise on radius 20 around (30,30) to (30,10), which becomes the
// current position. At 45 degrees the arc passes (30 + 14.1, 30 - 14.1), about (44,16).
TEST(GdiShapes, AngleArcAndArcToMoveTheCurrentPosition) {
  Canvas c(60, 60);
  MoveToEx(c.dc(), 5, 30, nullptr);
  ASSERT_TRUE(AngleArc(c.dc(), 30, 30, 20, 0, 90));
  POINT cp{};
  GetCurrentPositionEx(c.dc(), &cp);
  EXPECT_EQ(cp.x, 30);
  EXPECT_EQ(cp.y, 10) << "a quarter turn counter-clockwise ends at the top";
  EXPECT_EQ(c.Px(20, 30), kBlack) << "the line from the old position";
  EXPECT_EQ(c.Px(44, 16), kBlack);
}

// Four points make one start point plus one group of three: two control points and an end point.
// Three points fit no count of the form 1 + 3n, so that call is expected to fail.
TEST(GdiShapes, PolyBezierStartsAtTheFirstPointAndPassesTheEnd) {
  Canvas c(40, 40);
  const POINT pts[] = {{2, 20}, {10, 2}, {30, 38}, {38, 20}};
  ASSERT_TRUE(PolyBezier(c.dc(), pts, 4));
  EXPECT_EQ(c.Px(2, 20), kBlack);
  EXPECT_EQ(c.Px(38, 20), kWhite) << "the end point is left out, as with lines";
  EXPECT_GE(c.Ink().right(), 37);
  EXPECT_LE(c.Ink().right(), 38);
  EXPECT_LT(c.Ink().top(), 20) << "pulled up by the first control point";
  EXPECT_GT(c.Ink().bottom(), 20) << "and down by the second";
  EXPECT_FALSE(PolyBezier(c.dc(), pts, 3)) << "1 + 3n points";
}

// Each case lists only the first dash and the first gap of its style, in pixels, for a one-pixel
// cosmetic pen. In the gaps, OPAQUE paints the background colour (green here) and TRANSPARENT
// leaves the white canvas untouched.
TEST(GdiPens, CosmeticStylesAndTheBackgroundMode) {
  struct Case {
    int style;
    int on, off;  // first dash and gap
  } cases[] = {{PS_DASH, 18, 6}, {PS_DOT, 3, 3}, {PS_DASHDOT, 9, 6}, {PS_DASHDOTDOT, 9, 3}};
  for (const Case& k : cases) {
    for (int mode : {TRANSPARENT, OPAQUE}) {
      Canvas c(60, 4);
      Owned<HPEN> pen(CreatePen(k.style, 1, kRed));
      Selected sp(c.dc(), pen);
      SetBkMode(c.dc(), mode);
      SetBkColor(c.dc(), kGreen);
      MoveToEx(c.dc(), 0, 1, nullptr);
      // The line runs over x 0..58, long enough for every first dash plus gap; the longest is 18 +
      // 6 = 24 pixels.
      LineTo(c.dc(), 59, 1);
      for (int x = 0; x < k.on; ++x) EXPECT_EQ(c.Px(x, 1), kRed) << k.style << " at " << x;
      for (int x = k.on; x < k.on + k.off; ++x)
        EXPECT_EQ(c.Px(x, 1), mode == OPAQUE ? kGreen : kWhite) << k.style << " gap at " << x;
    }
  }
}

// The dot style is 3 pixels on and 3 off. The first LineTo paints x 0 and 1. The second continues
// the same dot for one more pixel at x 2 and starts the gap at x 3; a pattern that restarted at
// each LineTo would paint x 2..4 red instead.
TEST(GdiPens, StylesContinueFromLineToToLineTo) {
  Canvas c(40, 4);
  Owned<HPEN> pen(CreatePen(PS_DOT, 1, kRed));
  Selected sp(c.dc(), pen);
  MoveToEx(c.dc(), 0, 1, nullptr);
  LineTo(c.dc(), 2, 1);  // two pixels of the first dot
  LineTo(c.dc(), 20, 1);
  EXPECT_EQ(c.Px(2, 1), kRed) << "the third pixel of the dot";
  EXPECT_EQ(c.Px(3, 1), kWhite);
}

TEST(GdiPens, AlternateAndUserStyles) {
  LOGBRUSH lb{BS_SOLID, kRed, 0};
  Canvas c(20, 4);
  {
    // PS_ALTERNATE sets every other pixel, starting with one that is on: even x is red and odd x
    // is white.
    Owned<HPEN> alt(ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &lb, 0, nullptr));
    ASSERT_NE(alt.get(), nullptr);
    Selected sp(c.dc(), alt);
    MoveToEx(c.dc(), 0, 1, nullptr);
    LineTo(c.dc(), 20, 1);
    for (int x = 0; x < 20; ++x) EXPECT_EQ(c.Px(x, 1), x % 2 == 0 ? kRed : kWhite) << x;
  }
  {
    // The user style alternates on and off lengths of 2, 1, 4 and 3 pixels, a period of 10. The
    // expected string spells that period out twice over x 0..19.
    const DWORD style[] = {2, 1, 4, 3};
    Owned<HPEN> user(ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &lb, 4, style));
    ASSERT_NE(user.get(), nullptr);
    Selected sp(c.dc(), user);
    SetBkMode(c.dc(), TRANSPARENT);
    MoveToEx(c.dc(), 0, 2, nullptr);
    LineTo(c.dc(), 20, 2);
    const char* expect = "xx.xxxx...xx.xxxx...";
    for (int x = 0; x < 20; ++x) EXPECT_EQ(c.Px(x, 2) == kRed, expect[x] == 'x') << x;
  }
}

TEST(GdiPens, WidePensAndInsideFrame) {
  Canvas c(40, 40);
  {
    // A 5-pixel pen centred on row 10 covers rows 8..12. Its round end caps spread 2 pixels past
    // the start point, reaching x 8.
    Owned<HPEN> wide(CreatePen(PS_SOLID, 5, kRed));
    Selected sp(c.dc(), wide);
    MoveToEx(c.dc(), 10, 10, nullptr);
    LineTo(c.dc(), 30, 10);
    EXPECT_EQ(c.Px(20, 8), kRed);
    EXPECT_EQ(c.Px(20, 12), kRed);
    EXPECT_EQ(c.Px(20, 13), kWhite);
    EXPECT_EQ(c.Px(20, 7), kWhite);
    EXPECT_EQ(c.Px(8, 10), kRed) << "round ends reach past the end points";
  }
  Canvas d(40, 40);
  {
    // PS_INSIDEFRAME keeps the 5-pixel pen inside the box 5..34: the left band covers x 5..9, and
    // x 10 is the first white column. NULL_BRUSH leaves the inside unfilled.
    Owned<HPEN> frame(CreatePen(PS_INSIDEFRAME, 5, kRed));
    Selected sp(d.dc(), frame), sb(d.dc(), GetStockObject(NULL_BRUSH));
    Rectangle(d.dc(), 5, 5, 35, 35);
    EXPECT_EQ(d.Ink(), QRect(QPoint(5, 5), QPoint(34, 34))) << "the pen stays inside";
    EXPECT_EQ(d.Px(9, 20), kRed);
    EXPECT_EQ(d.Px(10, 20), kWhite);
  }
  Canvas e(40, 40);
  {
    LOGBRUSH lb{BS_SOLID, kBlue, 0};
    // A 4-pixel geometric pen with flat caps covers exactly x 10..29. No cap extends past the
    // start, and the end point is left out as it is for thin lines.
    Owned<HPEN> flat(ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 4, &lb, 0, nullptr));
    Selected sp(e.dc(), flat);
    MoveToEx(e.dc(), 10, 20, nullptr);
    LineTo(e.dc(), 30, 20);
    EXPECT_EQ(e.InkOf(kBlue).left(), 10) << "flat ends stop at the end points";
    EXPECT_EQ(e.InkOf(kBlue).right(), 29);
  }
}

// Without a pen the rectangle loses its last row and column, so (0,0,17,17) covers the whole 16 x
// 16 canvas. The cross hatch draws two full rows and two full columns of 16 pixels, 64 in all, but
// the 4 crossings are counted twice, giving 60 red pixels. OPAQUE paints the remaining 196 pixels
// green.
TEST(GdiBrushes, HatchPatternsAndBackgroundMode) {
  for (int mode : {TRANSPARENT, OPAQUE}) {
    Canvas c(16, 16);
    Owned<HBRUSH> hatch(CreateHatchBrush(HS_CROSS, kRed));
    Selected sb(c.dc(), hatch), sp(c.dc(), GetStockObject(NULL_PEN));
    SetBkMode(c.dc(), mode);
    SetBkColor(c.dc(), kGreen);
    Rectangle(c.dc(), 0, 0, 17, 17);
    const int red = c.Count(kRed);
    EXPECT_EQ(red, 2 * (16 + 16) - 4) << "a cross every 8 pixels";
    EXPECT_EQ(c.Count(kGreen), mode == OPAQUE ? 256 - red : 0);
    // The pattern repeats every 8 pixels.
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) EXPECT_EQ(c.Px(x, y), c.Px(x + 8, y + 8));
  }
}

// The monochrome bitmap is 2 x 2, so the pattern repeats every 2 pixels. The 8 x 8 canvas holds 16
// tiles with one red pixel each, at even x and even y such as (0,0) and (2,2).
TEST(GdiBrushes, PatternBrushesTileAndMonochromeOnesUseTheTextColours) {
  const unsigned char bits[] = {0x80, 0, 0x00, 0};  // 2 rows, word-aligned: first pixel set
  Owned<HBITMAP> mono(CreateBitmap(2, 2, 1, 1, bits));
  Owned<HBRUSH> brush(CreatePatternBrush(mono));
  Canvas c(8, 8);
  SetTextColor(c.dc(), kBlue);  // 0 bits
  SetBkColor(c.dc(), kRed);     // 1 bits
  RECT r{0, 0, 8, 8};
  FillRect(c.dc(), &r, brush);
  EXPECT_EQ(c.Px(0, 0), kRed);
  EXPECT_EQ(c.Px(1, 0), kBlue);
  EXPECT_EQ(c.Px(2, 2), kRed);
  EXPECT_EQ(c.Count(kRed), 16);
}

TEST(GdiMix, Rop2Table) {
  // Each mix mode's expected value is its bit formula applied to these two colours.
  const COLORREF pen = RGB(0xF0, 0x0F, 0x55), dst = RGB(0xCC, 0x33, 0xAA);
  // The ~ operator also sets the top byte of a COLORREF, which colour values leave at zero, so
  // formulas with a complement are masked to the low 24 bits. R2_BLACK therefore expects 0 and
  // R2_WHITE expects 0xFFFFFF.
  auto rgb = [](COLORREF c) { return c & 0xFFFFFF; };
  struct Case {
    int rop;
    COLORREF expect;
  } cases[] = {
      {R2_BLACK, 0},
      {R2_NOTMERGEPEN, rgb(~(dst | pen))},
      {R2_MASKNOTPEN, rgb(dst & ~pen)},
      {R2_NOTCOPYPEN, rgb(~pen)},
      {R2_MASKPENNOT, rgb(pen & ~dst)},
      {R2_NOT, rgb(~dst)},
      {R2_XORPEN, rgb(dst ^ pen)},
      {R2_NOTMASKPEN, rgb(~(dst & pen))},
      {R2_MASKPEN, dst & pen},
      {R2_NOTXORPEN, rgb(~(dst ^ pen))},
      {R2_NOP, dst},
      {R2_MERGENOTPEN, rgb(dst | ~pen)},
      {R2_COPYPEN, pen},
      {R2_MERGEPENNOT, rgb(pen | ~dst)},
      {R2_MERGEPEN, dst | pen},
      {R2_WHITE, 0xFFFFFF},
  };
  // Row 2 is expected to read dst afterwards, so the canvas starts filled with dst. On a fresh
  // canvas SetROP2 returns the previous mode, R2_COPYPEN.
  for (const Case& k : cases) {
    Canvas c(8, 4, dst);
    Owned<HPEN> p(CreatePen(PS_SOLID, 1, pen));
    Selected sp(c.dc(), p);
    EXPECT_EQ(SetROP2(c.dc(), k.rop), R2_COPYPEN);
    MoveToEx(c.dc(), 0, 1, nullptr);
    LineTo(c.dc(), 8, 1);
    EXPECT_EQ(c.Px(3, 1), k.expect) << "ROP2 " << k.rop;
    EXPECT_EQ(c.Px(3, 2), dst);
    // Mixing must leave the alpha channel opaque: qAlpha must stay 255 whatever the formula does
    // to the colour bits.
    EXPECT_EQ(qAlpha(c.image().pixel(3, 1)), 255);
  }
  // The mix modes run from R2_BLACK to R2_WHITE. The values 0 and 17 lie outside that range, and
  // SetROP2 is expected to reject them by returning 0.
  Canvas c(4, 4);
  EXPECT_EQ(SetROP2(c.dc(), 0), 0);
  EXPECT_EQ(SetROP2(c.dc(), 17), 0);
}

// XOR is its own inverse: x ^ c ^ c = x. The second pass paints exactly the same pixels with the
// same colours as the first. Even where one pass hits a pixel more than once, the two passes
// together hit it an even number of times, so the image must return to its starting state.
TEST(GdiMix, XorTwiceRestoresEveryShape) {
  Canvas c(50, 50);
  // The background varies in every channel, so any missed or extra XOR shows up as a changed
  // pixel.
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x) c.image().setPixel(x, y, qRgb(x * 5, y * 5, (x ^ y) & 0xFF));
  const QImage before = c.image().copy();
  Owned<HPEN> pen(CreatePen(PS_SOLID, 1, RGB(0x55, 0xAA, 0xFF)));
  Owned<HPEN> wide(CreatePen(PS_SOLID, 4, RGB(0x12, 0x34, 0x56)));
  Owned<HBRUSH> brush(CreateSolidBrush(RGB(0x0F, 0xF0, 0x3C)));
  SetROP2(c.dc(), R2_XORPEN);
  Selected sb(c.dc(), brush);
  const POINT poly[] = {{5, 5}, {45, 10}, {20, 45}};
  for (int pass = 0; pass < 2; ++pass) {
    for (HPEN p : {pen.get(), wide.get()}) {
      SelectObject(c.dc(), p);
      Rectangle(c.dc(), 3, 3, 30, 25);
      Ellipse(c.dc(), 10, 12, 44, 40);
      Polygon(c.dc(), poly, 3);
      RoundRect(c.dc(), 20, 2, 48, 30, 12, 8);
      Pie(c.dc(), 0, 20, 30, 50, 30, 35, 15, 20);
      MoveToEx(c.dc(), 1, 48, nullptr);
      LineTo(c.dc(), 48, 1);
    }
  }
  SelectObject(c.dc(), GetStockObject(BLACK_PEN));
  EXPECT_EQ(c.image(), before);
}

// SetPixel returns the colour it set. The point x 10 on a 10-wide canvas and the point x -1 lie
// outside it, and both give CLR_INVALID.
TEST(GdiPixels, SetPixelAndGetPixel) {
  Canvas c(10, 10);
  EXPECT_EQ(SetPixel(c.dc(), 3, 4, kRed), kRed);
  EXPECT_EQ(GetPixel(c.dc(), 3, 4), kRed);
  EXPECT_EQ(c.Px(3, 4), kRed);
  EXPECT_EQ(SetPixel(c.dc(), 10, 4, kRed), CLR_INVALID);
  EXPECT_EQ(GetPixel(c.dc(), -1, 0), CLR_INVALID);
  SetROP2(c.dc(), R2_XORPEN);
  SetPixel(c.dc(), 5, 5, kRed);
  // White XOR red would not be red, so a pixel reading red shows that SetPixel ignores the mix
  // mode.
  EXPECT_EQ(c.Px(5, 5), kRed) << "SetPixel does not mix";
  // After the clip to (0,0,5,5), the point (5,5) lies on its excluded right and bottom edges.
  // Reading and writing outside the clip both return CLR_INVALID, and (6,6) stays white.
  IntersectClipRect(c.dc(), 0, 0, 5, 5);
  EXPECT_EQ(GetPixel(c.dc(), 5, 5), CLR_INVALID) << "outside the clip";
  EXPECT_EQ(SetPixel(c.dc(), 6, 6, kBlue), CLR_INVALID);
  EXPECT_EQ(c.Px(6, 6), kWhite);
}

// Coordinates from hundreds of millions up to two billion must still give exactly the part of each
// shape that falls on the 64 x 64 canvas.
TEST(GdiLimits, HugeCoordinatesStayBounded) {
  Canvas c(64, 64);
  Owned<HBRUSH> blue(CreateSolidBrush(kBlue));
  Selected sb(c.dc(), blue);
  MoveToEx(c.dc(), -100000000, 5, nullptr);
  // The line on row 5 crosses the whole canvas and leaves 64 black pixels.
  ASSERT_TRUE(LineTo(c.dc(), 100000000, 5));
  EXPECT_EQ(c.Count(kBlack), 64);
  // The ellipse's outline lies a million pixels away, so only its blue interior reaches the
  // canvas. All 4,096 pixels turn blue, including those of the black line.
  ASSERT_TRUE(Ellipse(c.dc(), -1000000, -1000000, 1000000, 1000000));
  EXPECT_EQ(c.Count(kBlue), 64 * 64) << "the middle of a huge ellipse";
  const POINT tri[] = {{-50000000, -50000000}, {50000000, -50000000}, {0, 50000000}};
  Owned<HBRUSH> red(CreateSolidBrush(kRed));
  Selected sr(c.dc(), red);
  ASSERT_TRUE(Polygon(c.dc(), tri, 3));
  EXPECT_EQ(c.Px(32, 32), kRed);
  Canvas small(4, 4, kRed);
  // The destination starts at -2e9 and is 2.1e9 wide, ending at 1e8. It therefore covers the
  // canvas, and every pixel takes the red source.
  ASSERT_TRUE(StretchBlt(c.dc(), -2000000000, -2000000000, 2100000000, 2100000000, small.dc(), 0, 0, 4, 4, SRCCOPY));
  EXPECT_EQ(c.Count(kRed), 64 * 64);
  Owned<HRGN> rgn(CreateRectRgn(0, 0, 10, 10));
  // Frame widths far larger than the region still paint only the region itself: the 10 x 10 square
  // with x 0..9 and y 0..9.
  ASSERT_TRUE(FrameRgn(c.dc(), rgn, blue, 1000000000, 1000000000));
  EXPECT_EQ(c.InkOf(kBlue), QRect(0, 0, 10, 10));
}

// Ellipses and rounded rectangles are written from runs of pixels kept per
// kind of shape; they must paint exactly what the rasteriser paints, with
// any size and corner, filled or hollow, through clips and mix modes. The
// shapes are drawn far from the surface's origin: near it the rasteriser's
// own outline may move by a pixel with the place (the rounding noise of an
// angle's cosine survives the addition to a small centre), where the runs
// draw every shape the same everywhere.
namespace {

// Three surfaces of 1200 x 1100 pixels; a case clears and compares the area
// at (1000, 1000) only.
struct RunSurfaces {
  // kAt places the compared area far from the origin. Surfaces of 1200 x 1100 leave room for an
  // area of up to 90 x 90 pixels at (1000,1000).
  static constexpr int kAt = 1000;
  Canvas raster{1200, 1100}, first{1200, 1100}, second{1200, 1100};
};

// The surfaces are a function-local static, built on first use and shared by every case. The three
// large canvases are made only once, and each case clears only its own area.
RunSurfaces& Surfaces() {
  static RunSurfaces s;
  return s;
}

// Draws rasterised and from runs (twice: the first drawing of a kind may
// make its runs, the second takes the kept ones) in the area of w x h at
// (1000, 1000), and answers the first pixel that differs ("" when none).
template <class Draw>
std::string RunsAgainstRasteriser(int w, int h, Draw&& draw) {
  // Only the w x h area is reset, to all bits set in each 32-bit pixel on all three surfaces, so
  // each drawing starts from the same pixels. Pixels outside the area may still hold earlier
  // drawings, but they are never compared.
  RunSurfaces& s = Surfaces();
  const QRect area(RunSurfaces::kAt, RunSurfaces::kAt, w, h);
  for (Canvas* c : {&s.raster, &s.first, &s.second}) {
    QImage& im = c->image();
    for (int y = area.top(); y <= area.bottom(); ++y)
      std::fill_n(reinterpret_cast<uint32_t*>(im.scanLine(y)) + area.left(), w, 0xFFFFFFFFu);
  }
  // UseShapeRuns returns the previous setting, which is restored at the end so the switch does not
  // carry over into other tests.
  const bool was = gdi::UseShapeRuns(false);
  draw(s.raster.dc());
  gdi::UseShapeRuns(true);
  // Drawing twice with runs on covers both the first drawing of a kind, which may build its runs,
  // and a later drawing that reuses them. Both results are compared with the rasteriser.
  draw(s.first.dc());
  draw(s.second.dc());
  gdi::UseShapeRuns(was);
  // The first differing pixel is reported relative to the area's corner, with both colours. An
  // empty string means every pixel matches.
  for (const Canvas* runs : {&s.first, &s.second})
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (s.raster.Px(x, y) != runs->Px(x, y))
          return "pixel " + std::to_string(x - area.left()) + "," + std::to_string(y - area.top()) +
                 ": rasterised " + std::to_string(s.raster.Px(x, y)) + ", from runs " + std::to_string(runs->Px(x, y));
  return "";
}

}  // namespace

// Pens 0 and 1 step the width by 1, giving 64 widths; pens 2 to 5 step it by 9 (1, 10, ..., 64),
// giving 8 widths. With 14 heights, two shapes and two fills, that makes 2 x 2 x (2 x 64 + 4 x 8)
// x 14 = 8,960 comparisons, which the final check counts.
TEST(GdiShapeRuns, EllipsesAndRoundRectsMatchTheRasteriserOverSizesAndPens) {
  const int heights[] = {1, 2, 3, 4, 5, 7, 10, 14, 16, 25, 33, 48, 63, 64};
  constexpr int kAt = RunSurfaces::kAt;
  int shapes = 0;
  for (bool roundRect : {false, true})
    for (int pen = 0; pen <= 5; ++pen)
      for (bool filled : {false, true}) {
        Owned<HPEN> p(CreatePen(PS_SOLID, pen, kRed));
        Owned<HBRUSH> b(CreateSolidBrush(kBlue));
        // Wide pens are left to the rasteriser: fewer sizes show that.
        for (int w = 1; w <= 64; w += pen > 1 ? 9 : 1)
          for (int h : heights) {
            // Places with odd and even corners; the corner radii vary with the size.
            const int x = 5 + (w * 7 + h) % 9, y = 4 + (w + h * 3) % 7;
            const std::string diff = RunsAgainstRasteriser(90, 90, [&](HDC dc) {
              Selected sp(dc, p), sb(dc, filled ? HGDIOBJ(b) : GetStockObject(NULL_BRUSH));
              // The corner width 1 + w % 13 runs from 1 to 13, and the corner height 1 + (h*5) %
              // 11 runs from 1 to 11.
              if (roundRect) RoundRect(dc, kAt + x, kAt + y, kAt + x + w, kAt + y + h, 1 + w % 13, 1 + (h * 5) % 11);
              else Ellipse(dc, kAt + x, kAt + y, kAt + x + w, kAt + y + h);
            });
            ++shapes;
            // ASSERT stops at the first mismatch and names the shape, size, pen width and fill.
            ASSERT_EQ(diff, "") << (roundRect ? "RoundRect " : "Ellipse ") << w << " x " << h << ", pen " << pen
                                << (filled ? ", filled" : ", hollow");
          }
      }
  EXPECT_EQ(shapes, 2 * 2 * (2 * 64 + 4 * 8) * 14);
}

// Each shape is drawn once at x 1 and once at x 1500 on a 1600-wide canvas, and a 45 x 50 strip is
// cut out starting at each left edge. The two strips must be identical, so a shape must look the
// same near the origin as far from it.
TEST(GdiShapeRuns, ShapesNearTheOriginAreThoseDrawnElsewhere) {
  Owned<HPEN> p(CreatePen(PS_SOLID, 1, kRed));
  Owned<HBRUSH> b(CreateSolidBrush(kBlue));
  for (int w = 1; w <= 40; w += 3)
    for (int h = 1; h <= 40; h += 2)
      for (bool roundRect : {false, true}) {
        QImage shapes[2];
        for (int k = 0; k < 2; ++k) {
          // At x 1500, a 45-pixel strip ends at 1544, within the 1600-pixel canvas.
          const int at = k == 0 ? 1 : 1500;
          Canvas c(1600, 50);
          Selected sp(c.dc(), p), sb(c.dc(), b);
          if (roundRect) RoundRect(c.dc(), at, 3, at + w, 3 + h, 8, 8);
          else Ellipse(c.dc(), at, 3, at + w, 3 + h);
          shapes[k] = c.image().copy(at, 0, 45, 50);
        }
        ASSERT_EQ(shapes[0], shapes[1]) << (roundRect ? "RoundRect " : "Ellipse ") << w << " x " << h;
        if (!roundRect) {
          // An ellipse's outline stays symmetric left to right and top to bottom.
          const QImage& e = shapes[0];
          // pen() reports whether a pixel has the red pen colour, ignoring the alpha byte.
          auto pen = [&](int x, int y) { return (e.pixel(x, y) & 0xFFFFFF) == 0xFF0000; };
          // Rows 3 to 3 + h - 1 hold the shape. Column x mirrors to w - 1 - x, and row y mirrors
          // to 3 + h - 1 - (y - 3); for h = 5, row 3 pairs with row 7.
          for (int y = 3; y < 3 + h; ++y)
            for (int x = 0; x < w; ++x) {
              ASSERT_EQ(pen(x, y), pen(w - 1 - x, y)) << w << " x " << h << " at " << x << "," << y;
              ASSERT_EQ(pen(x, y), pen(x, 3 + h - 1 - (y - 3))) << w << " x " << h << " at " << x << "," << y;
            }
        }
      }
}

// Each case sets the pen, brush and other DC state inside a SaveDC bracket. Each shape is drawn in
// four boxes: one inside the 60 x 50 area and three reaching past its edges.
TEST(GdiShapeRuns, PensBrushesClipsAndMixModesMatchTheRasteriser) {
  struct Case {
    const char* name;
    std::function<void(HDC)> setup;
  };
  constexpr int kAt = RunSurfaces::kAt;
  const LOGBRUSH solid{BS_SOLID, kGreen, 0};
  Owned<HPEN> frame3(CreatePen(PS_INSIDEFRAME, 3, kRed)), frame1(CreatePen(PS_INSIDEFRAME, 1, kRed));
  Owned<HPEN> flatMiter(ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 4, &solid, 0, nullptr));
  Owned<HPEN> cosmetic(ExtCreatePen(PS_COSMETIC | PS_SOLID, 1, &solid, 0, nullptr));
  Owned<HPEN> dashed(CreatePen(PS_DASH, 1, kRed)), thin(CreatePen(PS_SOLID, 0, kRed));
  Owned<HBRUSH> hatch(CreateHatchBrush(HS_DIAGCROSS, kBlue)), blue(CreateSolidBrush(kBlue));
  Owned<HRGN> clip(CreateEllipticRgn(kAt + 10, kAt + 8, kAt + 50, kAt + 40));
  const Case cases[] = {
      {"inside frame, one pixel", [&](HDC dc) { SelectObject(dc, frame1); SelectObject(dc, blue); }},
      {"inside frame 3 (rasterised)", [&](HDC dc) { SelectObject(dc, frame3); SelectObject(dc, blue); }},
      {"flat ends, mitred joins (rasterised)", [&](HDC dc) { SelectObject(dc, flatMiter); SelectObject(dc, blue); }},
      {"cosmetic pen, hollow", [&](HDC dc) { SelectObject(dc, cosmetic); SelectObject(dc, GetStockObject(NULL_BRUSH)); }},
      {"dashed pen (rasterised)", [&](HDC dc) { SelectObject(dc, dashed); SelectObject(dc, blue); }},
      {"hatched brush, opaque", [&](HDC dc) {
         SelectObject(dc, thin);
         SelectObject(dc, hatch);
         SetBkMode(dc, OPAQUE);
         SetBkColor(dc, kGreen);
       }},
      {"no pen", [&](HDC dc) { SelectObject(dc, GetStockObject(NULL_PEN)); SelectObject(dc, hatch); }},
      {"exclusive or", [&](HDC dc) {
         SelectObject(dc, thin);
         SelectObject(dc, blue);
         SetROP2(dc, R2_XORPEN);
       }},
      {"elliptic clip", [&](HDC dc) {
         SelectObject(dc, thin);
         SelectObject(dc, blue);
         // SelectClipRgn replaces the area clip with the ellipse, which lies inside the area.
         SelectClipRgn(dc, clip);
       }},
      {"scaled mapping", [&](HDC dc) {
         SelectObject(dc, thin);
         SelectObject(dc, blue);
         // A window extent of 2 against a viewport extent of 3 scales logical coordinates by 1.5.
         // The viewport origin kAt puts logical (0,0) at the area's corner, so this case gives its
         // shapes without the kAt offset.
         SetMapMode(dc, MM_ANISOTROPIC);
         SetWindowExtEx(dc, 2, 2, nullptr);
         SetViewportExtEx(dc, 3, 3, nullptr);
         SetViewportOrgEx(dc, kAt, kAt, nullptr);
       }},
  };
  for (const Case& k : cases)
    for (bool roundRect : {false, true})
      // Inside the area, and across each of its edges (a clip).
      for (const QRect& r : {QRect(6, 5, 31, 22), QRect(-9, -7, 30, 25), QRect(40, 30, 30, 25), QRect(20, -12, 9, 60)}) {
        const std::string diff = RunsAgainstRasteriser(60, 50, [&](HDC dc) {
          const int saved = SaveDC(dc);
          // Clipping every surface to the 60 x 50 area stops shapes that reach past it from
          // painting outside, where nothing is cleared or compared.
          Owned<HRGN> area(CreateRectRgn(kAt, kAt, kAt + 60, kAt + 50));
          ExtSelectClipRgn(dc, area, RGN_COPY);
          k.setup(dc);
          const bool scaled = std::string(k.name) == "scaled mapping";
          const int o = scaled ? 0 : kAt;
          // QRect's right() is left + width - 1, so right() + 1 gives GDI's exclusive edge:
          // QRect(6,5,31,22) becomes 1006,1005 to 1037,1027.
          if (roundRect) RoundRect(dc, o + r.left(), o + r.top(), o + r.right() + 1, o + r.bottom() + 1, 9, 6);
          else Ellipse(dc, o + r.left(), o + r.top(), o + r.right() + 1, o + r.bottom() + 1);
          // RestoreDC undoes the setup's objects, clip, mix mode and mapping, because the surfaces
          // are shared with later cases.
          RestoreDC(dc, saved);
        });
        EXPECT_EQ(diff, "") << k.name << (roundRect ? ", RoundRect " : ", Ellipse ") << r.x() << "," << r.y() << " "
                            << r.width() << " x " << r.height();
      }
}

// A solid one-pixel pen fills each level or upright segment as a rectangle;
// it must paint exactly the pixels the pixel walk paints, each as many
// times (an exclusive or shows a pixel painted twice). Generated
// figures: polylines of level and upright segments (zero-length ones too),
// open and closed, a closed figure of one point, figures across the
// surface's edges and of huge coordinates, some with one slanted segment;
// drawn with LineTo, Polyline, PolyPolyline, Polygon and Rectangle (hollow),
// through rectangular and elliptic clips, mix modes and a moved or scaled
// mapping. 1,500 figures; GDI_LEVEL_LINE_CASES more when set.
namespace {

// Holds one random set of figures and the state they are drawn under; the integer fields are the
// codes listed in their comments.
struct TLevelCase {
  std::vector<std::vector<POINT>> Figures;
  int Call = 0;  // 0 LineTo, 1 Polyline, 2 PolyPolyline, 3 Polygon, 4 Rectangle
  int Rop = R2_COPYPEN;
  int Clip = 0;     // 0 none, 1 rectangle, 2 ellipse, 3 two rectangles
  int Mapping = 0;  // 0 identity, 1 moved origin, 2 scaled
  int PenKind = 0;  // 0 width 0, 1 width 1, 2 cosmetic, 3 inside frame 1
};

// pick(n) returns a value in 0..n-1 by remainder. coord() usually gives a value in -12..57,
// reaching past the 48 x 40 surface on each side, and one time in 40 it gives plus or minus
// 100,000,000.
TLevelCase RandomLevelCase(std::mt19937& Rng) {
  const auto pick = [&](int n) { return int(Rng() % uint32_t(n)); };
  const auto coord = [&]() {
    if (pick(40) == 0) return pick(2) ? 100000000 : -100000000;
    return pick(70) - 12;
  };
  TLevelCase k;
  k.Call = pick(5);
  static const int rops[] = {R2_COPYPEN, R2_XORPEN, R2_NOT, R2_MERGEPEN, R2_MASKPEN, R2_NOTCOPYPEN, R2_NOTXORPEN};
  k.Rop = rops[pick(7)];
  k.Clip = pick(4);
  k.Mapping = pick(3);
  k.PenKind = pick(4);
  // Only PolyPolyline takes 1 to 3 figures. Rectangle takes exactly its two corner points, and the
  // other calls take 1 to 6 points.
  const int figures = k.Call == 2 ? 1 + pick(3) : 1;
  for (int f = 0; f < figures; ++f) {
    std::vector<POINT> pts;
    POINT p{coord(), coord()};
    pts.push_back(p);
    const int n = k.Call == 4 ? 2 : 1 + pick(6);
    for (int i = 1; i < n; ++i) {
      // Of the seven outcomes, one repeats the point and one moves both coordinates. Two change x
      // only, making a level segment, and three change y only, making an upright one.
      switch (pick(7)) {
        case 0: break;                               // a segment of no length
        case 1: p = POINT{coord(), coord()}; break;  // slanted, most likely
        case 2:
        case 3: p.x = coord(); break;
        default: p.y = coord(); break;
      }
      pts.push_back(p);
    }
    // A closed figure of one point: every point the same.
    if (k.Call == 3 && pick(8) == 0) pts.assign(size_t(1 + pick(3)), pts.front());
    k.Figures.push_back(pts);
  }
  return k;
}

void DrawLevelCase(HDC Dc, const TLevelCase& k) {
  // The SaveDC bracket ends every state change of the case, clip and mapping included, together
  // with the drawing, because both canvases are reused for all cases.
  const int saved = SaveDC(Dc);
  const LOGBRUSH solid{BS_SOLID, RGB(0x20, 0x90, 0xE0), 0};
  // PenKind 0 gives a width-0 pen, 1 a width-1 solid pen, 2 a cosmetic pen from ExtCreatePen and 3
  // a width-1 inside-frame pen, all in the same colour.
  HPEN pen = k.PenKind == 2
                 ? ExtCreatePen(PS_COSMETIC | PS_SOLID, 1, &solid, 0, nullptr)
                 : CreatePen(k.PenKind == 3 ? PS_INSIDEFRAME : PS_SOLID, k.PenKind == 0 ? 0 : 1, RGB(0x20, 0x90, 0xE0));
  Owned<HPEN> owned(pen);
  SelectObject(Dc, pen);
  // NULL_BRUSH keeps Polygon and Rectangle to their outlines, so only pixels painted by the pen
  // are compared.
  SelectObject(Dc, GetStockObject(NULL_BRUSH));
  SetROP2(Dc, k.Rop);
  // The clips are set before the mapping, so the logical rectangle given here equals device
  // pixels.
  if (k.Clip == 1) IntersectClipRect(Dc, 5, 3, 40, 33);
  if (k.Clip == 2) {
    Owned<HRGN> rgn(CreateEllipticRgn(2, 1, 44, 37));
    SelectClipRgn(Dc, rgn);
  }
  if (k.Clip == 3) {
    Owned<HRGN> a(CreateRectRgn(0, 0, 20, 15)), b(CreateRectRgn(12, 10, 46, 38));
    // The two overlapping rectangles are joined into one clip region that is not a rectangle.
    CombineRgn(a, a, b, RGN_OR);
    SelectClipRgn(Dc, a);
  }
  if (k.Mapping == 1) SetViewportOrgEx(Dc, 3, -2, nullptr);
  if (k.Mapping == 2) {
    // A window extent of 3 against a viewport extent of 2 scales coordinates by 2/3, so a level
    // segment of logical length 3 spans 2 device units.
    SetMapMode(Dc, MM_ANISOTROPIC);
    SetWindowExtEx(Dc, 3, 3, nullptr);
    SetViewportExtEx(Dc, 2, 2, nullptr);
  }
  const std::vector<POINT>& first = k.Figures.front();
  switch (k.Call) {
    case 0:
      MoveToEx(Dc, first[0].x, first[0].y, nullptr);
      for (size_t i = 1; i < first.size(); ++i) LineTo(Dc, first[i].x, first[i].y);
      break;
    case 1: Polyline(Dc, first.data(), int(first.size())); break;
    // Figures of fewer than two points are left out of PolyPolyline, and no call is made when none
    // remain.
    case 2: {
      std::vector<POINT> all;
      std::vector<DWORD> counts;
      for (const auto& f : k.Figures) {
        if (f.size() < 2) continue;
        all.insert(all.end(), f.begin(), f.end());
        counts.push_back(DWORD(f.size()));
      }
      if (!counts.empty()) PolyPolyline(Dc, all.data(), counts.data(), DWORD(counts.size()));
      break;
    }
    case 3: Polygon(Dc, first.data(), int(first.size())); break;
    // Rectangle uses the first two points as opposite corners.
    default: Rectangle(Dc, first[0].x, first[0].y, first[1].x, first[1].y); break;
  }
  SelectObject(Dc, GetStockObject(BLACK_PEN));
  RestoreDC(Dc, saved);
}

}  // namespace

// The fixed seed makes the 1,500 cases the same on every run. GDI_LEVEL_LINE_CASES adds more
// cases; a negative or unreadable value counts as 0.
TEST(GdiLevelLines, FilledSegmentsPaintWhatThePixelWalkPaints) {
  int extra = 0;
  if (const char* v = std::getenv("GDI_LEVEL_LINE_CASES")) extra = std::max(0, std::atoi(v));
  std::mt19937 rng(6201);
  Canvas filled(48, 40), walked(48, 40);
  for (int i = 0; i < 1500 + extra; ++i) {
    const TLevelCase k = RandomLevelCase(rng);
    // Both canvases get the same varied background before each case. Every mix mode then changes
    // visible pixels, and a pixel painted twice under XOR differs from one painted once.
    for (Canvas* c : {&filled, &walked})
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 48; ++x) c->image().setPixel(x, y, qRgb(x * 5, y * 6, (x * 7) ^ (y * 3)));
    // UseLevelLineFills returns the previous setting. The same case is drawn once with filled
    // segments and once with the pixel walk, and then the setting is restored.
    const bool was = gdi::UseLevelLineFills(true);
    DrawLevelCase(filled.dc(), k);
    gdi::UseLevelLineFills(false);
    DrawLevelCase(walked.dc(), k);
    gdi::UseLevelLineFills(was);
    std::string where;
    for (int y = 0; y < 40 && where.empty(); ++y)
      for (int x = 0; x < 48 && where.empty(); ++x)
        if (filled.Px(x, y) != walked.Px(x, y)) where = std::to_string(x) + "," + std::to_string(y);
    std::string points;
    for (const auto& f : k.Figures)
      for (const POINT& p : f) points += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    // The message names every field of the case and lists its points, so a failing case can be
    // drawn again on its own.
    ASSERT_EQ(where, "") << "case " << i << ": call " << k.Call << ", mix " << k.Rop << ", clip " << k.Clip
                         << ", mapping " << k.Mapping << ", pen " << k.PenKind << ", points " << points;
  }
}
