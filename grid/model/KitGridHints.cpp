// Balloon tooltips of the grid: the tooltip window made while balloons are
// on, its tool (the grid's client area) and the settings applied to it; the
// text it asks for when it shows, and the mouse moving to another cell.

#include "gdiplus/PictureContainer.h"
#include "grid/model/KitGrid.h"
#include "platform/vcl/BalloonTip.h"

// Runs once until BalloonDone or a failed attempt clears FBalloonInit.
void TKitStringGrid::BalloonInit() {
  if (FBalloonInit) return;
  // The flag is set before the tip is built, so a call made during its creation returns at once.
  FBalloonInit = true;
  auto tip = std::make_unique<TBalloonTip>(this);
  // Without a tooltip window (the grid has no window yet) balloons stay
  // off without an error; the flag goes back, so that the window's
  // creation tries again.
  if (!tip->Created() || !tip->AddTool()) {
    FBalloonInit = false;
    return;
  }
  tip->SetTitle(QStringLiteral("ToolTipText"), 3);
  // The grid's balloon settings are applied before the tip is stored.
  BalloonInitSettings(tip.get());
  // The tip asks the grid for its text each time it shows. The grid owns the tip, which goes with
  // it or with BalloonDone.
  tip->OnNeedText = [this] { return BalloonNeedText(); };
  // The tip is stored only on success. A tip that failed is freed by its unique_ptr when this
  // function returns.
  FBalloonTip = std::move(tip);
}

void TKitStringGrid::BalloonInitSettings(TBalloonTip* HToolTip) {
  if (HToolTip == nullptr) return;
  // A delay of -1 leaves the tooltip's own default in place.
  if (FBalloon->InitialDelay() != -1) HToolTip->SetInitialDelay(FBalloon->InitialDelay());
  if (FBalloon->ReshowDelay() != -1) HToolTip->SetReshowDelay(FBalloon->ReshowDelay());
  if (FBalloon->AutoHideDelay() != -1) HToolTip->SetAutoPopDelay(FBalloon->AutoHideDelay());
  HToolTip->SetColors(FBalloon->TextColor(), FBalloon->BackgroundColor());
  // Transparency converts to opacity: 55 gives 200. A transparency of 0 leaves the opacity
  // untouched.
  if (FBalloon->Transparency() != 0) HToolTip->SetOpacity(255 - FBalloon->Transparency());
}

// The flag is cleared even without a tip, so the next BalloonInit builds a new one.
void TKitStringGrid::BalloonDone() {
  if (FBalloonInit) FBalloonTip.reset();
  FBalloonInit = false;
}

void TKitStringGrid::DestroyWnd() {
  // The theme notifier and the flat bars belong to this window.
  UnregisterThemeWindow();
  FIsFlat = false;
  TBaseGrid::DestroyWnd();
  // At design time the balloon tip survives the window's destruction.
  if (!FDesignTime) BalloonDone();
}

// Gets the text through a GN_BALLOONTEXT notification carrying the mouse position. The handler
// fills in the title, icon, width, colours and text, and marks the notification answered.
QString TKitStringGrid::BalloonNeedText() {
  if (FBalloonTip == nullptr) return QString();
  TGridBalloonNotify n;
  n.Hdr.hwndFrom = HandleAllocated() ? Handle() : nullptr;
  n.Hdr.code = UINT(GN_BALLOONTEXT);
  n.At = FBalloonTip->MousePos();
  Perform(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
  // FBalloonTip is checked again because the notification's handler may have called BalloonDone.
  if (!n.Answered || FBalloonTip == nullptr) return QString();
  FBalloonTip->SetTitle(n.Title, n.Icon);
  FBalloonTip->SetMaxWidth(n.MaxWidth);
  FBalloonTip->SetColors(n.TextColor, n.BackgroundColor);
  return n.Text;
}

// ---------------------------------------------------------------------------
// The HTML hint window

#include <QCoreApplication>
#include <QWidget>

#include "foundation/KitMiniHTMLEngine.h"
#include "grid/model/KitGridHints.h"
#include "grid/model/KitGridUtils.h"
#include "platform/vcl/Forms.h"

namespace {
// This is the wrap width used when ActivateHint receives no width of its own.
constexpr int kHintMeasureWidth = 1008;

// The function-local static gives one window slot for the whole process.
THTMLHintWindow*& ProcessHintSlot() {
  static THTMLHintWindow* window = nullptr;
  return window;
}

// Runs while the application object is taken down, before the widgets'
// world goes.
void FreeProcessHintWindow() {
  delete ProcessHintSlot();
  // The slot is cleared, so that a later ProcessHintWindow(true) builds a new window and registers
  // the routine again.
  ProcessHintSlot() = nullptr;
}

}  // namespace

// Builds the window only when Create is set and no window exists. The free routine is registered
// once per window built.
THTMLHintWindow* ProcessHintWindow(bool Create) {
  THTMLHintWindow*& window = ProcessHintSlot();
  if (window == nullptr && Create) {
    window = new THTMLHintWindow(nullptr);
    qAddPostRoutine(FreeProcessHintWindow);
  }
  return window;
}

THintShower HTMLHintShower() {
  return [](const THintInfo& AInfo) {
    // An empty hint never builds a window. It only hides one that already exists.
    THTMLHintWindow* window = ProcessHintWindow(!AInfo.HintStr.isEmpty());
    if (window == nullptr) return;
    if (AInfo.HintStr.isEmpty()) {
      window->SetVisible(false);
      return;
    }
    window->SetColor(AInfo.HintColor);
    // A 1x1 rectangle at the hint position; ActivateHint uses only its top-left corner.
    const TRect at(AInfo.HintPos.X, AInfo.HintPos.Y, AInfo.HintPos.X + 1, AInfo.HintPos.Y + 1);
    window->ActivateHintData(at, AInfo.HintStr, dynamic_cast<TKitStringGrid*>(AInfo.HintControl));
  };
}

void TKitStringGrid::SetUseHTMLHints(bool Value) {
  FUseHTMLHints = Value;
  SetHintShower(Value ? HTMLHintShower() : PlainHintShower());
}

THTMLHintWindow::THTMLHintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  SetVisible(false);
}

// Dropping both free notifications keeps the image list and container from notifying a window that
// has been freed.
THTMLHintWindow::~THTMLHintWindow() { SetPictures(nullptr, nullptr); }

// Each changed reference moves the free notification from the old component to the new one.
void THTMLHintWindow::SetPictures(TCustomImageList* Images, TPictureContainer* Container) {
  if (FImages != Images) {
    if (FImages) FImages->RemoveFreeNotification(this);
    FImages = Images;
    if (FImages) FImages->FreeNotification(this);
  }
  if (FPictureContainer != Container) {
    if (FPictureContainer) FPictureContainer->RemoveFreeNotification(this);
    FPictureContainer = Container;
    if (FPictureContainer) FPictureContainer->FreeNotification(this);
  }
}

void THTMLHintWindow::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // A freed image list or container is forgotten, so Measure and Paint no longer draw with it.
  if (AComponent == FImages) FImages = nullptr;
  if (AComponent == FPictureContainer) FPictureContainer = nullptr;
}

void THTMLHintWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // A hint window without the thin border, over everything, never active.
  Params.Style = WS_POPUP;
  Params.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  Params.WndParent = nullptr;
}

QWidget* THTMLHintWindow::CreateWidget(const TCreateParams& Params, QWidget* ParentWidget) {
  // The parent is ignored, so the hint is a top-level tooltip shown without taking focus.
  QWidget* w = TCustomControl::CreateWidget(Params, nullptr);
  (void)ParentWidget;
  w->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  w->setAttribute(Qt::WA_ShowWithoutActivating);
  return w;
}

// Measure, ActivateHint and Paint all use this test, so sizing and drawing agree on which path a
// hint takes.
bool THTMLHintWindow::IsWide(const QString& Hint) const { return GetCellTextKind(Hint, true) == 5; }

// A wide hint is decoded to one line in the wide font. An empty one measures the height of "gh".
// Mini-HTML is laid out measure-only within MaxWidth (at least 1), in a rectangle tall enough not
// to cut the height.
void THTMLHintWindow::Measure(const QString& Hint, int MaxWidth) {
  TCanvas* canvas = Canvas();
  if (IsWide(Hint)) {
    FWideCaption = DecodeWideText(Hint);
    if (!FWideFontName.isEmpty()) canvas->Font()->SetName(FWideFontName);
    FTextWidth = canvas->TextWidth(FWideCaption);
    FTextHeight = canvas->TextHeight(FWideCaption.isEmpty() ? QStringLiteral("gh") : FWideCaption);
    return;
  }
  FWideCaption.clear();
  TMiniHtmlDrawParams params;
  params.ImageList = FImages;
  params.PictureContainer = FPictureContainer;
  params.HoverColor = 0x808080;
  params.URLColor = 0xFF0000;
  params.MeasureOnly = true;
  TMiniHtmlDrawResult result;
  DrawMiniHtml(canvas, Hint, TRect(0, 0, std::max(1, MaxWidth), 100000), params, result);
  FTextWidth = result.Width;
  FTextHeight = result.Height;
}

TRect THTMLHintWindow::CalcHintRect(int MaxWidth, const QString& AHint, TObject*) {
  Measure(AHint, MaxWidth);
  return TRect(0, 0, FTextWidth, FTextHeight);
}

void THTMLHintWindow::ActivateHintData(TRect Rect, const QString& AHint, TObject* AData) {
  auto* grid = dynamic_cast<TKitStringGrid*>(AData);
  SetPictures(grid ? grid->GridImages() : nullptr, grid ? grid->PictureContainer() : nullptr);
  ActivateHint(Rect, AHint);
}

// The handle is created before measuring so the canvas exists. For example, a 200x30 mini-HTML
// hint at (1800, 1000) on a 1920x1080 monitor is 216x34 and ends at 2016. It is moved to run from
// 1702 to 1918, and keeps its top because 1034 ≤ 1080.
void THTMLHintWindow::ActivateHint(TRect Rect, const QString& AHint, int MaxWidth) {
  FHintText = AHint;
  HandleNeeded();
  Measure(AHint, MaxWidth > 0 ? MaxWidth : kHintMeasureWidth);
  const int w = FTextWidth + (IsWide(AHint) ? 8 : 16);
  const int h = FTextHeight + 4;
  TRect r(Rect.Left, Rect.Top, Rect.Left + w, Rect.Top + h);
  if (Screen != nullptr) {
    const TRect mon = Screen->MonitorFromPoint(TPoint(Rect.Left, Rect.Top)).BoundsRect();
    if (r.Right > mon.Right) {
      r.Left = mon.Right - 2 - w;
      r.Right = mon.Right - 2;
    }
    if (r.Bottom > mon.Bottom) {
      r.Top = mon.Bottom - 2 - h;
      r.Bottom = mon.Bottom - 2;
    }
  }
  SetBounds(r.Left, r.Top, r.Width(), r.Height());
  SetVisible(true);
  Invalidate();
  Update();
}

void THTMLHintWindow::Paint() {
  TCanvas* canvas = Canvas();
  const TRect client = ClientRect();
  canvas->Brush()->SetColor(Color());
  canvas->Brush()->SetStyle(bsSolid);
  canvas->FillRect(client);
  // The frame: light along the left and top, dark shadow along the bottom
  // and right.
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetColor(cl3DLight);
  canvas->MoveTo(client.Left, client.Bottom - 1);
  canvas->LineTo(client.Left, client.Top);
  canvas->LineTo(client.Right - 1, client.Top);
  canvas->Pen()->SetColor(cl3DDkShadow);
  canvas->LineTo(client.Right - 1, client.Bottom - 1);
  canvas->LineTo(client.Left, client.Bottom - 1);

  // The text block is centred vertically and inset 4 pixels on each side.
  const int top = client.Top + (client.Height() - FTextHeight) / 2;
  TRect r(client.Left + 4, top, client.Right - 4, top + FTextHeight);
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->Assign(Font());
  // A wide hint draws its decoded caption on one line and skips the mini-HTML renderer.
  if (IsWide(FHintText)) {
    if (!FWideFontName.isEmpty()) canvas->Font()->SetName(FWideFontName);
    canvas->TextOut(r.Left, r.Top, FWideCaption);
    return;
  }
  TMiniHtmlDrawParams params;
  params.ImageList = FImages;
  params.PictureContainer = FPictureContainer;
  params.HoverColor = 0x808080;
  params.URLColor = 0xFF0000;
  TMiniHtmlDrawResult result;
  DrawMiniHtml(canvas, FHintText, r, params, result);
}
