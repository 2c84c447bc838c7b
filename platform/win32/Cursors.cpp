// Cursors: the system's (Qt's shapes) and the program's own cursor
// resources, drawn here as pictures of our own; LoadCursor, SetCursor,
// GetCursor.

#include <QApplication>
#include <QCursor>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QWidget>
#include <cmath>
#include <map>
#include <memory>

#include "platform/win32/WinUser.h"

namespace {

// A cursor the handle points to; it lives as long as the process.
struct TCursorObject {
  QCursor Cursor;
};

// Pictures are 32 by 32; kCentre, (15.5, 15.5), is the middle of pixel (15, 15), which is the hot
// spot of every cursor here except ArrowCursor, so shapes drawn around it centre on that pixel.
constexpr int kSize = 32;
constexpr QPointF kCentre(15.5, 15.5);

// A picture with a black outline around white shapes, as cursors are drawn.
class TCursorPicture {
 public:
  // The picture starts fully transparent, so only the painted shapes show and the rest lets the
  // screen through.
  TCursorPicture() : FImage(kSize, kSize, QImage::Format_ARGB32_Premultiplied) {
    FImage.fill(Qt::transparent);
  }
  // Draws a white shape with a black outline 1.5 wide. Each call opens its own painter, so a later
  // Shape or Solid call draws over what is already there.
  void Shape(const QPainterPath& Path) {
    QPainter p(&FImage);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(Path);
  }
  // Uses the reverse colours of Shape: black inside, white outline.
  void Solid(const QPainterPath& Path) {
    QPainter p(&FImage);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::black);
    p.drawPath(Path);
  }
  QCursor Make(int HotX, int HotY) const { return QCursor(QPixmap::fromImage(FImage), HotX, HotY); }

 private:
  QImage FImage;
};

// A triangle pointing in direction (dx, dy) with its tip Distance from the
// centre.
QPainterPath Head(double dx, double dy, double Distance, double Size) {
  // The direction is normalised first, so (1, -1) and (0, -1) give heads of the same size. Head(0,
  // -1, 14, 5) gives the tip (15.5, 1.5), the base (15.5, 6.5) and the side (4, 0), so the
  // triangle is (15.5, 1.5), (19.5, 6.5), (11.5, 6.5) and points up.
  const double len = std::hypot(dx, dy);
  dx /= len;
  dy /= len;
  const QPointF tip = kCentre + QPointF(dx, dy) * Distance;
  const QPointF base = tip - QPointF(dx, dy) * Size;
  const QPointF side(-dy * Size * 0.8, dx * Size * 0.8);
  QPainterPath path;
  path.addPolygon(QPolygonF({tip, base + side, base - side, tip}));
  return path;
}

// Adds two circles to one path. QPainterPath's default odd-even fill leaves the inner disc empty,
// so Ring(4.5) is a band from radius 2 to radius 4.5.
QPainterPath Ring(double Radius) {
  QPainterPath path;
  path.addEllipse(kCentre, Radius, Radius);
  path.addEllipse(kCentre, Radius - 2.5, Radius - 2.5);
  return path;
}

// Panning: the ring of the origin, and the heads of the directions the
// view moves in (all four for the neutral cursor).
QCursor PanCursor(int Dx, int Dy) {
  TCursorPicture pic;
  pic.Shape(Ring(4.5));
  // (0, 0) is the neutral cursor, with four small heads 14 out and 5 long. Any other pair gives
  // one head, 15 out and 8 long, in that direction. y grows downwards, so (0, -1) points up.
  if (Dx == 0 && Dy == 0) {
    for (auto [x, y] : {std::pair{0, -1}, {0, 1}, {-1, 0}, {1, 0}}) pic.Solid(Head(x, y, 14, 5));
  } else {
    pic.Solid(Head(Dx, Dy, 15, 8));
  }
  return pic.Make(15, 15);
}

// A block arrow pointing in direction (dx, dy) with its tip at the hot spot.
QCursor ArrowCursor(int Dx, int Dy) {
  // For ArrowCursor(1, 0): d is (1, 0), n is (0, 1), the tip is (28.5, 15.5), the neck (19.5,
  // 15.5) and the tail (3.5, 15.5). The head is 16 wide and the shaft 6, and lround gives the hot
  // spot (29, 16).
  const double len = std::hypot(double(Dx), double(Dy));
  const QPointF d(Dx / len, Dy / len);
  const QPointF n(-d.y(), d.x());
  const QPointF tip = kCentre + d * 13;
  const QPointF neck = tip - d * 9;
  const QPointF tail = kCentre - d * 12;
  QPainterPath path;
  path.addPolygon(QPolygonF({tip, neck + n * 8, neck + n * 3, tail + n * 3, tail - n * 3, neck - n * 3,
                             neck - n * 8, tip}));
  TCursorPicture pic;
  pic.Solid(path);
  return pic.Make(int(std::lround(tip.x())), int(std::lround(tip.y())));
}

// The cell selector: a cross over a small cell.
QCursor CellSelectorCursor() {
  TCursorPicture pic;
  QPainterPath cell;
  cell.addRect(QRectF(kCentre - QPointF(6, 4), QSizeF(12, 8)));
  pic.Shape(cell);
  QPainterPath cross;
  cross.addRect(QRectF(kCentre.x() - 1, kCentre.y() - 13, 2, 26));
  cross.addRect(QRectF(kCentre.x() - 13, kCentre.y() - 1, 26, 2));
  pic.Solid(cross);
  return pic.Make(15, 15);
}

QCursor PickerPointer() {
  TCursorPicture pic;
  pic.Shape(Ring(6.5));
  return pic.Make(15, 15);
}

// The program's cursor resources by number.
bool DrawResource(WORD Id, QCursor& Cursor) {
  // Each call draws the picture anew, but LoadCursor keeps the result, so each number is drawn
  // once. Numbers without a case, such as 8009 and 8013, return false.
  switch (Id) {
    case 8000: Cursor = PanCursor(0, 0); return true;
    case 8001: Cursor = PanCursor(0, 1); return true;
    case 8002: Cursor = PanCursor(-1, 0); return true;
    case 8003: Cursor = PanCursor(1, 0); return true;
    case 8004: Cursor = PanCursor(0, -1); return true;
    case 8005: Cursor = PanCursor(1, -1); return true;
    case 8006: Cursor = PanCursor(-1, -1); return true;
    case 8007: Cursor = PanCursor(1, 1); return true;
    case 8008: Cursor = PanCursor(-1, 1); return true;
    case 8010: Cursor = ArrowCursor(1, 0); return true;
    case 8011: Cursor = ArrowCursor(0, 1); return true;
    case 8012: Cursor = ArrowCursor(1, 1); return true;
    case 8014: Cursor = CellSelectorCursor(); return true;
    default: return false;
  }
}

bool SystemCursor(WORD Id, QCursor& Cursor) {
  // The table is built on the first call. An Id absent from it gives false and leaves Cursor
  // untouched.
  static const QHash<int, Qt::CursorShape> shapes = {
      {32512, Qt::ArrowCursor},   {32513, Qt::IBeamCursor},    {32514, Qt::WaitCursor},
      {32515, Qt::CrossCursor},   {32516, Qt::UpArrowCursor},  {32642, Qt::SizeFDiagCursor},
      {32643, Qt::SizeBDiagCursor}, {32644, Qt::SizeHorCursor}, {32645, Qt::SizeVerCursor},
      {32646, Qt::SizeAllCursor}, {32648, Qt::ForbiddenCursor}, {32649, Qt::PointingHandCursor},
      {32650, Qt::BusyCursor},    {32651, Qt::WhatsThisCursor},
  };
  auto it = shapes.constFind(Id);
  if (it == shapes.constEnd()) return false;
  Cursor = QCursor(it.value());
  return true;
}

// Loaded owns every cursor made and is never erased from, so a returned handle stays valid.
// Current holds whatever was last passed to SetCursor.
struct TCursorTable {
  std::map<QString, std::unique_ptr<TCursorObject>> Loaded;  // "sys:32512", "app:8000", "app:VDX_POINTER"
  HCURSOR Current = nullptr;
};

TCursorTable& CursorTable() {
  static TCursorTable table;
  return table;
}

// Searches by address in linear time, so a handle that LoadCursor did not return gives null and is
// never dereferenced.
TCursorObject* ObjectOf(HCURSOR h) {
  for (auto& [key, object] : CursorTable().Loaded)
    if (reinterpret_cast<HCURSOR>(object.get()) == h) return object.get();
  return nullptr;
}

int ModuleAnchor = 0;

}  // namespace

// A named module gives null. A null name gives ModuleAnchor's address, the non-null hInstance that
// makes LoadCursor look among the program's own cursors.
HINSTANCE GetModuleHandle(LPCWSTR lpModuleName) {
  if (lpModuleName) return nullptr;
  return reinterpret_cast<HINSTANCE>(&ModuleAnchor);
}

HCURSOR LoadCursor(HINSTANCE hInstance, LPCWSTR lpCursorName) {
  // QCursor needs a GUI application, so without one the call fails as it does for a null name.
  if (!lpCursorName || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const bool numbered = IS_INTRESOURCE(lpCursorName);
  const WORD id = numbered ? WORD(reinterpret_cast<uintptr_t>(lpCursorName)) : 0;
  const QString name = numbered ? QString() : QString::fromUtf16(lpCursorName).toUpper();
  // A null hInstance means a system cursor; any other value means a program cursor. For example,
  // numbered 32512 with no module keys "sys:32512", and the name "vdx_pointer" with a module keys
  // "app:VDX_POINTER".
  const QString key = QStringLiteral("%1:%2").arg(hInstance ? "app" : "sys", numbered ? QString::number(id) : name);
  TCursorTable& table = CursorTable();
  // A key seen before returns the same handle, so repeated loads make no new objects.
  if (auto it = table.Loaded.find(key); it != table.Loaded.end()) return reinterpret_cast<HCURSOR>(it->second.get());
  QCursor cursor;
  bool found = false;
  // System cursors are found by number only. Program cursors are found by number through
  // DrawResource, or by the one name VDX_POINTER.
  if (!hInstance) found = numbered && SystemCursor(id, cursor);
  else if (numbered) found = DrawResource(id, cursor);
  else if (name == QLatin1String("VDX_POINTER")) {
    cursor = PickerPointer();
    found = true;
  }
  if (!found) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  auto object = std::make_unique<TCursorObject>();
  object->Cursor = cursor;
  // The handle is the object's address. The map holds the unique_ptr, whose target does not move
  // when the map grows.
  HCURSOR h = reinterpret_cast<HCURSOR>(object.get());
  table.Loaded.emplace(key, std::move(object));
  return h;
}

// An unknown or null handle gives the arrow.
QCursor CursorFromHandle(HCURSOR hCursor) {
  if (TCursorObject* object = ObjectOf(hCursor)) return object->Cursor;
  return QCursor(Qt::ArrowCursor);
}

// Records hCursor even when no window receives it, and returns the previously recorded handle,
// which may be null.
HCURSOR SetCursor(HCURSOR hCursor) {
  TCursorTable& table = CursorTable();
  const HCURSOR previous = table.Current;
  table.Current = hCursor;
  // The capture window takes the cursor; without one, the window under the pointer takes it.
  HWND target = GetCapture();
  if (!target) {
    POINT p{0, 0};
    GetCursorPos(&p);
    target = WindowFromPoint(p);
  }
  // The cursor is set on that one widget only. A null handle hides the cursor over it.
  if (TWindowObject* window = FindWindowObject(target))
    if (QWidget* w = window->WindowWidget())
      w->setCursor(hCursor ? CursorFromHandle(hCursor) : QCursor(Qt::BlankCursor));
  return previous;
}

// Returns the last handle given to SetCursor, which need not be what a widget shows now.
HCURSOR GetCursor() { return CursorTable().Current; }

// Returns TRUE only for handles that LoadCursor returned.
BOOL DestroyCursor(HCURSOR hCursor) {
  // Every cursor here is a shared one: it stays.
  return ObjectOf(hCursor) ? TRUE : FALSE;
}
