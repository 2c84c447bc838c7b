// Regions and the clip region of a device context.

#include <algorithm>
#include <cmath>

#include "platform/win32/GdiInternal.h"

namespace gdi {

// NULLREGION when the region has no pixels, SIMPLEREGION when it is exactly one rectangle,
// COMPLEXREGION for anything made of two or more rectangles.
int RegionType(const QRegion& r) {
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Takes a region in logical units to device units through the DC's mapping. With an identity scale
// a translation is enough; otherwise each rectangle is mapped on its own and the results are
// united.
QRegion MapRegion(const DcObject& dc, const QRegion& r) {
  const Mapping m = dc.Map();
  if (m.identityScale) return r.translated(int(m.tx), int(m.ty));
  QRegion out;
  // QRect's right() and bottom() are inclusive, so 1 is added to give MapRect exclusive edges: a
  // rectangle at x 0 with width 10 has right() 9 and is passed as 0..10.
  for (const QRect& rc : r) out += m.MapRect(rc.left(), rc.top(), rc.right() + 1, rc.bottom() + 1);
  return out;
}

namespace {

// Where a DC without a surface can still clip: the range of GDI coordinates.
const QRect kUniverse(QPoint(-(1 << 27), -(1 << 27)), QPoint((1 << 27) - 1, (1 << 27) - 1));

// A polygon Qt's scan conversion takes as a rectangle whatever its size: four
// corners, or five with the first repeated, joined by horizontal and
// vertical edges in turn.
bool IsQtScanRectangle(const QPolygon& p) {
  // A closed five-point form counts only when its last point repeats the first.
  if (p.size() != 4 && !(p.size() == 5 && p[4] == p[0])) return false;
  // The first edge may be horizontal or vertical; the remaining edges must then alternate.
  return (p[0].y() == p[1].y() && p[1].x() == p[2].x() && p[2].y() == p[3].y() && p[3].x() == p[0].x()) ||
         (p[0].x() == p[1].x() && p[1].y() == p[2].y() && p[2].x() == p[3].x() && p[3].y() == p[0].y());
}

// The region of one polygon. Qt's scan conversion (QRegion of a polygon)
// gives up on any other polygon whose points span more than 100,000 rows:
// it returns an empty region and leaves its edge table allocated, a leak on
// every call. Such a polygon is empty here too, without asking Qt.
QRegion QtScanRegion(const QPolygon& p, Qt::FillRule rule) {
  constexpr int kQtScanRows = 100000;
  // Polygons of two points or fewer, and rectangles, skip the row limit and go straight to Qt.
  if (p.size() > 2 && !IsQtScanRectangle(p)) {
    const QRect box = p.boundingRect();
    if (box.bottom() - box.top() > kQtScanRows) return QRegion();
  }
  return QRegion(p, rule);
}

}  // namespace

QRegion PolygonsRegion(const std::vector<QPolygonF>& polys, Qt::FillRule rule) {
  // Scan conversion by rows (no bitmap), the top-left rule of GDI; figures
  // combine by parity (alternate) or by their winding numbers added up
  // (winding: a figure turning the other way inside another cuts a hole).
  auto rounded = [](const QPointF& q) {
    // std::lround returns long, and clamping to ±2^27 keeps every point inside the range GDI
    // coordinates use and well inside int.
    return QPoint(int(std::clamp(std::lround(q.x()), -(1L << 27), 1L << 27)),
                  int(std::clamp(std::lround(q.y()), -(1L << 27), 1L << 27)));
  };
  // With a single figure, or under alternate filling, each figure can be scanned on its own and
  // the results combined below.
  if (rule == Qt::WindingFill && polys.size() > 1) {
    // One polygon of all figures, each entered from and left to the first
    // figure's start along the same edge, which adds no winding.
    QPolygon joined;
    QPoint origin;
    bool first = true;
    for (const QPolygonF& pf : polys) {
      // An empty figure is skipped and does not become the origin.
      if (pf.isEmpty()) continue;
      const QPoint start = rounded(pf.front());
      // Trace with figures A (starting at a0) and B (starting at b0): joined becomes A's points,
      // a0, a0, B's points, b0, a0. The edge a0 to b0 is crossed once each way, so the two
      // crossings cancel in the winding count.
      if (first) origin = start;
      else joined.append(origin);
      for (const QPointF& q : pf) joined.append(rounded(q));
      joined.append(start);
      if (!first) joined.append(origin);
      first = false;
    }
    return QtScanRegion(joined, rule);
  }
  QRegion out;
  for (const QPolygonF& pf : polys) {
    QPolygon p;
    for (const QPointF& q : pf) p.append(rounded(q));
    const QRegion r = QtScanRegion(p, rule);
    // Under alternate filling, figures combine by XOR, so overlapping parts cancel. Under winding
    // filling only one figure reaches this loop, and it is united with the empty start region.
    out = rule == Qt::OddEvenFill ? out.xored(r) : out.united(r);
  }
  return out;
}

QRegion EffectiveClip(const DcObject& dc) {
  // A DC without a surface clips against the whole coordinate range, not against an empty
  // rectangle.
  const QRect surface = dc.Surface() ? dc.SurfaceRect() : kUniverse;
  // The stored clip may reach past the surface, so it is cut to the surface each time it is read.
  return dc.s.clip ? dc.s.clip->intersected(surface) : QRegion(surface);
}

// Returns the type of the effective clip after the change, not the type of the stored region.
// RGN_COPY with no region removes the clip altogether.
int CombineClip(DcObject& dc, const QRegion* rgn, int mode) {
  if (mode == RGN_COPY) {
    if (rgn) dc.s.clip = *rgn;
    else dc.s.clip.reset();
    return RegionType(EffectiveClip(dc));
  }
  if (!rgn) return ERROR;
  // With no clip set, the starting region is the whole surface. For example, RGN_DIFF on a DC with
  // no clip stores the surface minus rgn.
  const QRegion current = dc.s.clip ? *dc.s.clip : QRegion(dc.Surface() ? dc.SurfaceRect() : kUniverse);
  switch (mode) {
    case RGN_AND: dc.s.clip = current.intersected(*rgn); break;
    case RGN_OR: dc.s.clip = current.united(*rgn); break;
    case RGN_XOR: dc.s.clip = current.xored(*rgn); break;
    case RGN_DIFF: dc.s.clip = current.subtracted(*rgn); break;
    default: return ERROR;
  }
  return RegionType(EffectiveClip(dc));
}

namespace {

// One run of pixels per row (x1 < x0: none), rows from top down, joined
// into bands where consecutive rows agree.
QRegion RegionFromRows(int top, const std::vector<std::pair<int, int>>& rows) {
  std::vector<QRect> rects;
  size_t i = 0;
  while (i < rows.size()) {
    size_t j = i + 1;
    while (j < rows.size() && rows[j] == rows[i]) ++j;
    // Empty groups are dropped, so no zero-width rectangle ever reaches setRects.
    if (rows[i].second >= rows[i].first)
      rects.emplace_back(QPoint(rows[i].first, top + int(i)), QPoint(rows[i].second, top + int(j) - 1));
    i = j;
  }
  QRegion r;
  if (!rects.empty()) r.setRects(rects.data(), int(rects.size()));
  return r;
}

// Shapes given by a bounding rectangle cover its pixels l..r-1, t..b-1: the
// shape is inscribed in the pixels' area and a pixel belongs to it when its
// centre does (left edges in, right edges out).
QRegion ShapeRegion(int x1, int y1, int x2, int y2, double rx, double ry, bool ellipse) {
  const int l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
  // A shape with zero width or height gives an empty region. So does one taller than 2^27 rows,
  // which would make the per-row vector huge.
  if (r <= l || b <= t || int64_t(b) - t > (1 << 27)) return QRegion();
  // Pixel centres lie on integers, so the edges of the covered area sit half a pixel outside them:
  // l=0, r=4 gives L=-0.5, R=3.5.
  const double L = l - 0.5, R = r - 0.5, T = t - 0.5, B = b - 0.5;
  if (ellipse) {
    // For an ellipse the radii are always half the box, so the rx and ry passed in are ignored.
    rx = (R - L) / 2;
    ry = (B - T) / 2;
  } else {
    // Corner radii are capped at half the box, so opposite corners never overlap.
    rx = std::min(rx, (R - L) / 2);
    ry = std::min(ry, (B - T) / 2);
  }
  std::vector<std::pair<int, int>> rows;
  rows.reserve(size_t(b - t));
  for (int y = t; y < b; ++y) {
    double xs = L, xe = R;
    double cy = 0;
    bool corner = false;
    // Rows above T+ry or below B-ry lie in a corner band; cy is the centre row of that band's
    // corner ellipse.
    if (y < T + ry) {
      cy = T + ry;
      corner = true;
    } else if (y > B - ry) {
      cy = B - ry;
      corner = true;
    }
    if (corner && rx > 0 && ry > 0) {
      // Worked example for a 4x4 ellipse (rx=ry=2, cy=1.5). Row 0: k=1-0.75²=0.4375 and half≈1.32,
      // giving xs≈0.18 and xe≈2.82, so pixels 1..2. Row 1: half≈1.94, so pixels 0..3.
      const double k = 1 - ((y - cy) / ry) * ((y - cy) / ry);
      // A row at or beyond the ellipse's top or bottom covers no pixel, and (0,-1) marks it as
      // empty.
      if (k <= 0) {
        rows.emplace_back(0, -1);
        continue;
      }
      const double half = rx * std::sqrt(k);
      xs = L + rx - half;
      xe = R - rx + half;
    }
    // ceil(xs) is the first pixel whose centre is at or after xs, and ceil(xe)-1 is the last whose
    // centre is before xe. For xs=-0.5 and xe=3.5 that gives pixels 0..3.
    rows.emplace_back(int(std::ceil(xs)), int(std::ceil(xe)) - 1);
  }
  return RegionFromRows(t, rows);
}

// Each call registers a new region object, even when the region is empty.
HRGN NewRegion(const QRegion& r) {
  auto o = std::make_shared<RegionObject>();
  o->rgn = r;
  return AsHandle<HRGN__>(Register(o));
}

// A handle that is missing or names some other kind of object sets ERROR_INVALID_HANDLE and yields
// null.
std::shared_ptr<RegionObject> GetRgn(HRGN h) {
  auto r = LookupAs<RegionObject>(h, OBJ_REGION);
  if (!r) SetLastError(ERROR_INVALID_HANDLE);
  return r;
}

// Corners may come in any order, and right/bottom are exclusive. For example, (5,0,2,3) becomes
// the inclusive QRect (2,0)-(4,2). A zero width or height gives an empty QRect.
QRect RectOf(int x1, int y1, int x2, int y2) {
  const int l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
  if (r <= l || b <= t) return QRect();
  return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

}  // namespace

}  // namespace gdi

using namespace gdi;

HRGN CreateRectRgn(int x1, int y1, int x2, int y2) {
  const QRect r = RectOf(x1, y1, x2, y2);
  return NewRegion(r.isEmpty() ? QRegion() : QRegion(r));
}

HRGN CreateRectRgnIndirect(const RECT* lprect) {
  if (!lprect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

HRGN CreateEllipticRgn(int x1, int y1, int x2, int y2) {
  return NewRegion(ShapeRegion(x1, y1, x2, y2, 0, 0, true));
}

HRGN CreateEllipticRgnIndirect(const RECT* lprect) {
  if (!lprect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateEllipticRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

HRGN CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h) {
  // w and h are the full sizes of the corner ellipse; halving them gives the radii.
  return NewRegion(ShapeRegion(x1, y1, x2, y2, std::abs(w) / 2.0, std::abs(h) / 2.0, false));
}

HRGN CreatePolyPolygonRgn(const POINT* pptl, const INT* pc, int cPoly, int iMode) {
  if (!pptl || !pc || cPoly <= 0 || (iMode != ALTERNATE && iMode != WINDING)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::vector<QPolygonF> polys;
  size_t k = 0;
  // k runs straight through pptl across all figures. A figure of fewer than two points still uses
  // up its points but is dropped.
  for (int i = 0; i < cPoly; ++i) {
    // A negative count fails the whole call, even after earlier figures have been read.
    if (pc[i] < 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    QPolygonF poly;
    for (int j = 0; j < pc[i]; ++j, ++k) poly.append(QPointF(pptl[k].x, pptl[k].y));
    if (poly.size() >= 2) polys.push_back(poly);
  }
  return NewRegion(PolygonsRegion(polys, iMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill));
}

HRGN CreatePolygonRgn(const POINT* pptl, int cPoint, int iMode) {
  // One figure whose count is cPoint.
  return CreatePolyPolygonRgn(pptl, &cPoint, 1, iMode);
}

BOOL SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom) {
  auto r = GetRgn(hrgn);
  if (!r) return FALSE;
  const QRect rc = RectOf(left, top, right, bottom);
  r->rgn = rc.isEmpty() ? QRegion() : QRegion(rc);
  return TRUE;
}

int CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode) {
  auto dst = GetRgn(hrgnDst);
  auto a = GetRgn(hrgnSrc1);
  if (!dst || !a) return ERROR;
  // RGN_COPY reads only the first source, so the second handle is never looked up and may be
  // invalid.
  if (iMode == RGN_COPY) {
    dst->rgn = a->rgn;
    return RegionType(dst->rgn);
  }
  auto b = GetRgn(hrgnSrc2);
  if (!b) return ERROR;
  switch (iMode) {
    case RGN_AND: dst->rgn = a->rgn.intersected(b->rgn); break;
    case RGN_OR: dst->rgn = a->rgn.united(b->rgn); break;
    case RGN_XOR: dst->rgn = a->rgn.xored(b->rgn); break;
    case RGN_DIFF: dst->rgn = a->rgn.subtracted(b->rgn); break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return ERROR;
  }
  return RegionType(dst->rgn);
}

int OffsetRgn(HRGN hrgn, int x, int y) {
  auto r = GetRgn(hrgn);
  if (!r) return ERROR;
  // Offsets are in the region's own units; no mapping is applied.
  r->rgn.translate(x, y);
  return RegionType(r->rgn);
}

BOOL PtInRegion(HRGN hrgn, int x, int y) {
  auto r = GetRgn(hrgn);
  return r && r->rgn.contains(QPoint(x, y)) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN hrgn, const RECT* lprect) {
  auto r = GetRgn(hrgn);
  if (!r || !lprect) return FALSE;
  const QRect rc = RectOf(lprect->left, lprect->top, lprect->right, lprect->bottom);
  return !rc.isEmpty() && r->rgn.intersects(rc) ? TRUE : FALSE;
}

QRegion GetRegionArea(HRGN hrgn) {
  auto r = GetRgn(hrgn);
  return r ? r->rgn : QRegion();
}

int GetRgnBox(HRGN hrgn, LPRECT lprc) {
  auto r = GetRgn(hrgn);
  if (!r || !lprc) return ERROR;
  const QRect b = r->rgn.boundingRect();
  *lprc = r->rgn.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
  return RegionType(r->rgn);
}

BOOL EqualRgn(HRGN hrgn1, HRGN hrgn2) {
  auto a = GetRgn(hrgn1);
  auto b = GetRgn(hrgn2);
  if (!a || !b) return ERROR;
  // Two regions are equal exactly when their symmetric difference is empty.
  return a->rgn.xored(b->rgn).isEmpty() ? TRUE : FALSE;
}

namespace {

// Fills the region, mapped to device units, through the DC's clip with the given raster operation.
// currentBrush selects the DC's selected brush; otherwise hbr is resolved.
BOOL PaintRegion(HDC hdc, HRGN hrgn, HBRUSH hbr, int rop2, bool currentBrush) {
  auto dc = GetDc(hdc);
  auto r = GetRgn(hrgn);
  if (!dc || !r) return FALSE;
  std::shared_ptr<BrushObject> brush = currentBrush ? dc->s.brush.shared() : ResolveBrush(hbr);
  if (!brush) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  SurfaceAccess access(*dc, true);
  const BitmapObject* bmp = dc->SurfaceBitmap();
  // The last flag is set only when the surface is a monochrome bitmap.
  Target t(access.image(), dc->s.clip, rop2, bmp && bmp->mono);
  t.FillRegion(MapRegion(*dc, r->rgn), BrushSource(*dc, *brush, !currentBrush));
  return TRUE;
}

}  // namespace

BOOL FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr) { return PaintRegion(hdc, hrgn, hbr, R2_COPYPEN, false); }

BOOL PaintRgn(HDC hdc, HRGN hrgn) {
  auto dc = GetDc(hdc);
  if (!dc) return FALSE;
  // FillRgn always copies the brush, while PaintRgn uses the DC's current raster operation.
  return PaintRegion(hdc, hrgn, nullptr, dc->s.rop2, true);
}

BOOL InvertRgn(HDC hdc, HRGN hrgn) {
  auto dc = GetDc(hdc);
  auto r = GetRgn(hrgn);
  if (!dc || !r) return FALSE;
  SurfaceAccess access(*dc, true);
  // R2_NOT inverts the destination pixels inside the region.
  Target t(access.image(), dc->s.clip, R2_NOT);
  t.FillRegion(MapRegion(*dc, r->rgn), SolidSource(0));
  return TRUE;
}

BOOL FrameRgn(HDC hdc, HRGN hrgn, HBRUSH hbr, int w, int h) {
  auto dc = GetDc(hdc);
  auto r = GetRgn(hrgn);
  auto brush = ResolveBrush(hbr);
  if (!dc || !r || !brush || w <= 0 || h <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The frame is what erosion by w x h removes from the region.
  const QRegion rgn = MapRegion(*dc, r->rgn);
  // Beyond the region's own size the erosion leaves nothing anyway.
  const QRect box = rgn.boundingRect();
  // w and h are logical sizes scaled to device units, with each result at least 1 and at most the
  // region's own width or height. For example, w=2 at ScaleX 1.5 gives 3.
  const int dw = int(std::clamp<double>(std::lround(w * dc->ScaleX()), 1, std::max(1, box.width())));
  const int dh = int(std::clamp<double>(std::lround(h * dc->ScaleY()), 1, std::max(1, box.height())));
  QRegion inner = rgn;
  // A pixel stays in inner only if every pixel up to dw to its left and right is also in the
  // region. For a rectangle 10 wide with dw=2, inner keeps columns 2..7, and the frame is columns
  // 0, 1, 8 and 9.
  for (int i = 1; i <= dw; ++i) inner &= rgn.translated(i, 0) & rgn.translated(-i, 0);
  for (int i = 1; i <= dh; ++i) inner &= rgn.translated(0, i) & rgn.translated(0, -i);
  SurfaceAccess access(*dc, true);
  Target t(access.image(), dc->s.clip, R2_COPYPEN);
  t.FillRegion(rgn.subtracted(inner), BrushSource(*dc, *brush, true));
  return TRUE;
}

// ---------------------------------------------------------------------------
// Clipping

int SelectClipRgn(HDC hdc, HRGN hrgn) { return ExtSelectClipRgn(hdc, hrgn, RGN_COPY); }

int ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode) {
  auto dc = GetDc(hdc);
  if (!dc) return ERROR;
  // This range check assumes RGN_AND..RGN_COPY are consecutive values.
  if (mode < RGN_AND || mode > RGN_COPY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERROR;
  }
  // A null region is accepted only with RGN_COPY, where it removes the clip.
  if (!hrgn) {
    if (mode != RGN_COPY) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return ERROR;
    }
    return CombineClip(*dc, nullptr, RGN_COPY);
  }
  auto r = GetRgn(hrgn);
  if (!r) return ERROR;
  const QRegion copy = r->rgn;  // device units, as GDI keeps clip regions
  return CombineClip(*dc, &copy, mode);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = GetDc(hdc);
  if (!dc) return ERROR;
  // The rectangle is given in logical units and mapped to device units before it is combined.
  const QRect r = dc->Map().MapRect(left, top, right, bottom);
  const QRegion rgn = r.isEmpty() ? QRegion() : QRegion(r);
  return CombineClip(*dc, &rgn, RGN_AND);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = GetDc(hdc);
  if (!dc) return ERROR;
  const QRect r = dc->Map().MapRect(left, top, right, bottom);
  const QRegion rgn = r.isEmpty() ? QRegion() : QRegion(r);
  return CombineClip(*dc, &rgn, RGN_DIFF);
}

int OffsetClipRgn(HDC hdc, int x, int y) {
  auto dc = GetDc(hdc);
  if (!dc) return ERROR;
  const Mapping m = dc->Map();
  // The offset is scaled but not shifted by the mapping's origin, since it moves the region rather
  // than placing a point. Without a clip there is nothing to move.
  if (dc->s.clip) dc->s.clip->translate(int(std::lround(x * m.sx)), int(std::lround(y * m.sy)));
  return RegionType(EffectiveClip(*dc));
}

int GetClipBox(HDC hdc, LPRECT lprect) {
  auto dc = GetDc(hdc);
  if (!dc || !lprect) return ERROR;
  const QRegion vis = EffectiveClip(*dc);
  if (vis.isEmpty()) {
    *lprect = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  const QRect b = vis.boundingRect();
  const Mapping m = dc->Map();
  // The device bounds are mapped back to logical units. Min and max are taken because a negative
  // scale swaps the corners.
  const QPointF a = m.Unmap(b.left(), b.top());
  const QPointF c = m.Unmap(b.right() + 1, b.bottom() + 1);
  *lprect = RECT{LONG(std::lround(std::min(a.x(), c.x()))), LONG(std::lround(std::min(a.y(), c.y()))),
                 LONG(std::lround(std::max(a.x(), c.x()))), LONG(std::lround(std::max(a.y(), c.y())))};
  return RegionType(vis);
}

int GetClipRgn(HDC hdc, HRGN hrgn) {
  auto dc = GetDc(hdc);
  auto r = GetRgn(hrgn);
  if (!dc || !r) return -1;
  // Returns 0 when no clip is set, leaving hrgn untouched, and 1 after copying the clip in device
  // units. -1 means a bad handle.
  if (!dc->s.clip) return 0;
  r->rgn = *dc->s.clip;
  return 1;
}

BOOL PtVisible(HDC hdc, int x, int y) {
  auto dc = GetDc(hdc);
  if (!dc) return -1;
  // The point is mapped to device units and tested against the clip already cut to the surface.
  return EffectiveClip(*dc).contains(dc->Map().MapInt(x, y)) ? TRUE : FALSE;
}

BOOL RectVisible(HDC hdc, const RECT* lprect) {
  auto dc = GetDc(hdc);
  if (!dc || !lprect) return FALSE;
  const QRect r = dc->Map().MapRect(lprect->left, lprect->top, lprect->right, lprect->bottom);
  // Visible means overlapping the effective clip at all, not lying wholly inside it.
  return !r.isEmpty() && EffectiveClip(*dc).intersects(r) ? TRUE : FALSE;
}
