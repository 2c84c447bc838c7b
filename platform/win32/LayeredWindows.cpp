// Layered windows over Qt: the picture is painted by an event filter in
// place of the window's own painting; the opacity is the widget's window
// opacity (a child widget gets an opacity effect).

#include "platform/win32/LayeredWindows.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include "platform/win32/GdiInternal.h"
#include "platform/win32/LogCategories.h"
#include "platform/win32/WindowPlacement.h"

using namespace gdi;

namespace {

// Paints the picture instead of the window's own painting.
class TLayeredPicture : public QObject {
 public:
  explicit TLayeredPicture(QWidget* Widget) : QObject(Widget) {
    setObjectName(QStringLiteral("tfLayeredPicture"));
    Widget->installEventFilter(this);
  }
  QImage Picture;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() != QEvent::Paint || Picture.isNull()) return false;
    auto* w = static_cast<QWidget*>(Watched);
    QPainter painter(w);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(w->rect(), Qt::transparent);
    painter.drawImage(0, 0, Picture);
    return true;
  }
};

QWidget* WindowWidgetOf(HWND hWnd) {
  TWindowObject* window = FindWindowObject(hWnd);
  return window ? window->WindowWidget() : nullptr;
}

void SetOpacity(QWidget* W, BYTE Alpha) {
  const double opacity = Alpha / 255.0;
  if (W->isWindow()) {
    W->setWindowOpacity(opacity);
    return;
  }
  auto* effect = qobject_cast<QGraphicsOpacityEffect*>(W->graphicsEffect());
  if (Alpha == 255) {
    if (effect) W->setGraphicsEffect(nullptr);
    return;
  }
  if (!effect) {
    effect = new QGraphicsOpacityEffect(W);
    W->setGraphicsEffect(effect);
  }
  effect->setOpacity(opacity);
}

}  // namespace

BOOL UpdateLayeredWindow(HWND hWnd, HDC, const POINT* pptDst, const SIZE* psize, HDC hdcSrc, const POINT* pptSrc,
                         COLORREF crKey, const BLENDFUNCTION* pblend, DWORD dwFlags) {
  QWidget* w = WindowWidgetOf(hWnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if ((psize && (psize->cx < 1 || psize->cy < 1)) || ((dwFlags & ULW_ALPHA) && !pblend)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  QImage picture;
  if (hdcSrc) {
    auto dc = LookupAs<DcObject>(hdcSrc, OBJ_DC);
    if (!dc) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    SurfaceAccess access(*dc, false);
    const QImage* surface = access.image();
    if (!surface) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    const QPoint from = dc->Map().MapInt(pptSrc ? pptSrc->x : 0, pptSrc ? pptSrc->y : 0);
    const QSize size = psize ? QSize(psize->cx, psize->cy) : w->size();
    // Outside the source the picture is transparent.
    picture = QImage(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    const QImage source = surface->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const bool perPixel = (dwFlags & ULW_ALPHA) && pblend && (pblend->AlphaFormat & AC_SRC_ALPHA);
    const QRgb key = qRgb(GetRValue(crKey), GetGValue(crKey), GetBValue(crKey)) & 0xFFFFFF;
    for (int y = 0; y < size.height(); ++y) {
      const int sy = from.y() + y;
      if (sy < 0 || sy >= source.height()) continue;
      const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
      auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
      for (int x = 0; x < size.width(); ++x) {
        const int sx = from.x() + x;
        if (sx < 0 || sx >= source.width()) continue;
        QRgb p = in[sx];
        if (!perPixel) p |= 0xFF000000;
        if ((dwFlags & ULW_COLORKEY) && (p & 0xFFFFFF) == key) p = 0;
        out[x] = p;
      }
    }
  }
  // Placement first: a new size clears nothing of the new picture.
  const QPoint at = pptDst ? QPoint(pptDst->x, pptDst->y) : w->pos();
  const QSize size = psize ? QSize(psize->cx, psize->cy) : w->size();
  if (at != w->pos() || size != w->size()) {
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (!pptDst) flags |= SWP_NOMOVE;
    if (!psize) flags |= SWP_NOSIZE;
    SetWindowPos(hWnd, nullptr, at.x(), at.y(), size.width(), size.height(), flags);
  }
  if (!picture.isNull()) {
    auto* layer = w->findChild<TLayeredPicture*>(QStringLiteral("tfLayeredPicture"), Qt::FindDirectChildrenOnly);
    if (!layer) {
      layer = new TLayeredPicture(w);
      if (w->isWindow()) w->setAttribute(Qt::WA_TranslucentBackground);
    }
    layer->Picture = picture;
  }
  SetOpacity(w, (dwFlags & ULW_ALPHA) && pblend ? pblend->SourceConstantAlpha : BYTE(255));
  w->update();
  return TRUE;
}

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF crKey, BYTE bAlpha, DWORD dwFlags) {
  QWidget* w = WindowWidgetOf(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (dwFlags & LWA_COLORKEY) {
    LogNotCovered(lcStyle(), QStringLiteral("SetLayeredWindowAttributes: colour key %1 (not applied)")
                                 .arg(uint(crKey), 6, 16, QLatin1Char('0')));
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  if (dwFlags & LWA_ALPHA) SetOpacity(w, bAlpha);
  return TRUE;
}
