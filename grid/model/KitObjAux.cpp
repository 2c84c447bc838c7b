/*
 * Builds the small helper objects the grid owns. Arrow windows are frameless pop-up widgets:
 * CreateWnd masks each one to the 7-point polygon for its direction, and Paint fills it with its
 * colour. The direction comes from FDir, which Init sets; a window created before Init is shaped
 * as the default arrUp. The focus window draws a stored image at a set window opacity, and
 * TFocusHelper streams one flag. TKitControlList owns TControlItem records keyed by cell position,
 * found by position or by window handle. TFilePicture keeps a file name and size and reads the
 * file again each time it draws.
 */
#include "grid/model/KitObjAux.h"

#include <QWidget>

#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/SysUtils.h"

// Known by name to component streaming (the grid unit registers them);
// the properties are those of the published ancestor.
TF_PUBLISHED(TArrowWindow, TPanel) { return TPublished<TArrowWindow>(); }

// ---------------------------------------------------------------------------
// TArrowWindow

TArrowWindow::TArrowWindow(TComponent* AOwner) : TPanel(AOwner) {}

// The window stays hidden until shown; FDir set here is the direction CreateWnd later reads to cut
// the window's shape.
void TArrowWindow::Init(TWinControl* AOwner, TArrowDirection Direction) {
  FDir = Direction;
  SetColor(clLime);
  SetBevelOuter(bvNone);
  SetShowCaption(false);
  SetVisible(false);
  SetParent(AOwner);
}

// Each case lists the 7 corners in order around the outline; any direction other than up, down or
// left gets the right-pointing arrow.
std::array<TPoint, 7> TArrowWindow::ArrowPoints(TArrowDirection Direction) {
  switch (Direction) {
    case arrUp:
      return {TPoint(5, 0), TPoint(10, 5), TPoint(7, 5), TPoint(7, 9), TPoint(3, 9), TPoint(3, 5), TPoint(0, 5)};
    case arrDown:
      return {TPoint(3, 0), TPoint(7, 0), TPoint(7, 4), TPoint(9, 4), TPoint(5, 8), TPoint(1, 4), TPoint(3, 4)};
    case arrLeft:
      return {TPoint(0, 3), TPoint(0, 7), TPoint(4, 7), TPoint(4, 10), TPoint(8, 5), TPoint(4, 0), TPoint(4, 3)};
    case arrRight:
    default:
      return {TPoint(0, 5), TPoint(4, 10), TPoint(4, 7), TPoint(8, 7), TPoint(8, 3), TPoint(4, 3), TPoint(4, 0)};
  }
}

// The size is one past the largest coordinate, because the points are pixel positions: for arrUp
// the largest X is 10 and the largest Y is 9, giving (0, 0, 11, 10).
TRect TArrowWindow::ArrowBounds(TArrowDirection Direction) {
  int w = 0, h = 0;
  for (const TPoint& p : ArrowPoints(Direction)) {
    w = std::max(w, p.X + 1);
    h = std::max(h, p.Y + 1);
  }
  return TRect(0, 0, w, h);
}

void TArrowWindow::CreateParams(TCreateParams& Params) {
  TPanel::CreateParams(Params);
  // A pop-up window, placed in screen coordinates, so that a marker may
  // stand beside the grid and over any neighbour.
  Params.Style = WS_POPUP;
}

// With no ParentWidget the widget gets no parent at all; the tool-tip and stays-on-top flags keep
// it above the form's other windows.
QWidget* TArrowWindow::CreateWidget(const TCreateParams&, QWidget* ParentWidget) {
  auto* w = new THostWidget<QWidget>(this, ParentWidget ? ParentWidget->window() : nullptr,
                                     Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  // A marker never takes the focus or the mouse from the drag it shows.
  w->setAttribute(Qt::WA_ShowWithoutActivating);
  w->setAttribute(Qt::WA_TransparentForMouseEvents);
  w->setFocusPolicy(Qt::NoFocus);
  return w;
}

void TArrowWindow::CreateWnd() {
  // A program's window procedure told WM_CREATE may free the window.
  const TComponentGuard alive(this);
  TPanel::CreateWnd();
  if (!alive) return;
  // The window takes the arrow's shape (winding fill).
  if (QWidget* w = WidgetIfAllocated()) {
    QPolygon polygon;
    for (const TPoint& p : ArrowPoints(FDir)) polygon << QPoint(p.X, p.Y);
    w->setMask(QRegion(polygon, Qt::WindingFill));
  }
}

// Fills the whole client area with the panel colour; the mask from CreateWnd leaves only the arrow
// visible.
void TArrowWindow::Paint() {
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}

// ---------------------------------------------------------------------------
// TGridFocusWindow

TGridFocusWindow::TGridFocusWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  // Starts at zero size at the origin; nothing in this class resizes it.
  SetBounds(0, 0, 0, 0);
}

// The byte maps onto the widget's 0.0 to 1.0 opacity, so 128 gives about 0.50. Before the widget
// exists, only the values are stored, and Invalidate asks for a repaint with the new picture.
void TGridFocusWindow::SetGlow(const QImage& Glow, Byte Opacity) {
  FGlow = Glow;
  FOpacity = Opacity;
  if (QWidget* w = WidgetIfAllocated()) w->setWindowOpacity(Opacity / 255.0);
  Invalidate();
}

// Nothing is drawn until a glow is set; on each paint the image is copied into a bitmap and drawn
// unscaled at the top-left corner.
void TGridFocusWindow::Paint() {
  if (FGlow.isNull()) return;
  TBitmap bmp;
  bmp.AssignImage(FGlow);
  Canvas()->Draw(0, 0, &bmp);
}

// Disabled, so it takes no input, and set as a topmost tool window; ExStyle replaces whatever the
// base class set.
void TGridFocusWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style = WS_POPUP | WS_DISABLED;
  Params.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
}

// ---------------------------------------------------------------------------
// TFocusHelper

TF_PUBLISHED(TFocusHelper, TPersistent) {
  return TPublished<TFocusHelper>()
      .Boolean("Enabled", &TFocusHelper::Enabled, &TFocusHelper::SetEnabled)
      .Default(false);
}

// Only the Enabled flag is copied; a source of any other class leaves this object unchanged and
// raises nothing.
void TFocusHelper::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TFocusHelper*>(Source)) FEnabled = src->FEnabled;
}

// ---------------------------------------------------------------------------
// TKitControlList

TKitControlList::~TKitControlList() { ClearControls(); }

// The unique_ptr frees the item if Add throws; once the list holds the pointer, release hands
// ownership to the list.
void TKitControlList::AddControl(int X, int Y, TControl* AObject) {
  auto item = std::make_unique<TControlItem>(X, Y, AObject);
  Add(item.get());
  item.release();  // owned by the list from here
}

// Linear scan by position; when several items share one cell, only the lowest index is returned.
int TKitControlList::ControlIndex(int X, int Y) const {
  for (int i = 0; i < Count(); ++i) {
    const TControlItem* item = Control(i);
    if (item->X == X && item->Y == Y) return i;
  }
  return -1;
}

// Control raises before anything is removed when Index is out of range; after Delete takes the
// item off the list, the unique_ptr frees the item but not its control.
void TKitControlList::RemoveControl(int Index) {
  std::unique_ptr<TControlItem> item(Control(Index));  // raises for a bad index
  Delete(Index);
}

// Removing from the end keeps each index valid and avoids shifting the remaining items.
void TKitControlList::ClearControls() {
  while (Count() > 0) RemoveControl(Count() - 1);
}

// HandleAllocated is tested first, so no control is given a handle just to be compared; controls
// that are not windowed are skipped.
bool TKitControlList::HasHandle(HWND Handle) const {
  for (int i = 0; i < Count(); ++i) {
    auto* win = dynamic_cast<TWinControl*>(Control(i)->Control);
    if (win != nullptr && win->HandleAllocated() && win->Handle() == Handle) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// TFilePicture

TF_PUBLISHED(TFilePicture, TPersistent) {
  return TPublished<TFilePicture>()
      .String("Filename", &TFilePicture::Filename, &TFilePicture::SetFilename)
      .Integer("Width", &TFilePicture::Width)
      .Integer("Height", &TFilePicture::Height);
}

// Any source that is not a file picture goes to the inherited Assign.
void TFilePicture::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TFilePicture*>(Source);
  if (src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  FFilename = src->FFilename;
  FWidth = src->FWidth;
  FHeight = src->FHeight;
}

void TFilePicture::SetFilename(const QString& Value) {
  FFilename = Value;
  // An empty or missing name keeps the previous width and height; only a file that exists is
  // loaded.
  if (Value.isEmpty() || !FileExists(Value)) return;
  try {
    TPicture picture;
    picture.LoadFromFile(Value);
    FWidth = picture.Width();
    FHeight = picture.Height();
  } catch (const Exception&) {
    FWidth = 0;
    FHeight = 0;
  }
}

// The file is read again on every call, so changes on disk show up at the next draw; a picture
// with no graphic draws nothing.
void TFilePicture::DrawPicture(TCanvas* Canvas, const TRect& Rect) {
  if (FFilename.isEmpty() || !FileExists(FFilename) || Canvas == nullptr) return;
  try {
    TPicture picture;
    picture.LoadFromFile(FFilename);
    if (picture.Graphic() != nullptr) Canvas->StretchDraw(Rect, picture.Graphic());
  } catch (const Exception&) {
    // A picture that does not load or draw is simply not shown.
  }
}
