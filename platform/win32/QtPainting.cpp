// Qt painting on a device context (PaintWithQt).

#include <QPainter>
#include <QTransform>

#include "platform/win32/Gdi.h"
#include "platform/win32/GdiInternal.h"

using namespace gdi;

// Runs a caller's QPainter code on the DC's image surface, clipped to the DC's effective clip and
// mapped by its scale and offset, so callers draw in logical units; returns FALSE without painting
// when the DC, callback, image or clip is missing or empty.
BOOL PaintWithQt(HDC hdc, const std::function<void(QPainter&)>& Paint) {
  auto dc = LookupAs<DcObject>(hdc, OBJ_DC);
  if (!dc || !Paint) return FALSE;
  SurfaceAccess access(*dc, true);
  QImage* image = access.image();
  if (!image) return FALSE;
  const QRegion clip = EffectiveClip(*dc);
  if (clip.isEmpty()) return FALSE;
  const Mapping m = dc->Map();
  QPainter painter(image);
  painter.setClipRegion(clip);
  painter.setTransform(QTransform(m.sx, 0, 0, m.sy, m.tx, m.ty));
  Paint(painter);
  return TRUE;
}
