// The tooltip control: settings and window.

#include "grid/interaction/KitToolTip.h"

#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "gdiplus/KitGDIP.h"
#include "grid/interaction/KsgFlatLook.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win32/Gdi.h"

namespace KitToolTip {

using namespace KitGDIP;

namespace {

// How far a balloon's tail reaches out of the body, in pixels. UpdateSize adds it to the size, and
// UpdateRegion, TextArea and Paint shift or shorten the body by it.
constexpr int kBalloonTail = 8;

// std::nearbyint follows the current rounding mode; under the default mode halves go to the even
// neighbour, so 20.5 gives 20 and 21.5 gives 22.
int RoundEvenHalf(double Value) { return int(std::nearbyint(Value)); }

// The control's place in its form's client area.
TPoint PlaceInForm(const TControl* Control) {
  TPoint p(0, 0);
  // The loop stops before adding the form's own Left and Top, so the sum is in the form's client
  // coordinates. For a control with no form, the whole parent chain is summed.
  for (const TControl* c = Control; c && !dynamic_cast<const TCustomForm*>(c); c = c->Parent()) {
    p.X += c->Left();
    p.Y += c->Top();
  }
  return p;
}

}  // namespace

// ttRight and ttCustom are neither top nor bottom positions, so callers give them their own
// branches.
bool IsTopPosition(TKitToolTipPosition Position) {
  return Position == ttTopRight || Position == ttTopLeft || Position == ttTopCenter;
}

bool IsBottomPosition(TKitToolTipPosition Position) {
  return Position == ttBottomLeft || Position == ttBottomCenter || Position == ttBottomRight;
}

// ---------------------------------------------------------------------------
// TKitToolTip

TKitToolTip::TKitToolTip(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>()) {
  // The font starts white, which the red default fill needs for readable text.
  FFont->SetColor(clWhite);
}

TKitToolTip::~TKitToolTip() = default;

// A source of another class falls through to TComponent::Assign. Images goes through SetImages so
// the free notification moves to the new image list along with the pointer.
void TKitToolTip::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TKitToolTip*>(Source);
  if (!src) {
    TComponent::Assign(Source);
    return;
  }
  FBorderColor = src->FBorderColor;
  SetImages(src->FImages);
  FMaxWidth = src->FMaxWidth;
  FColor = src->FColor;
  FControlBorderColor = src->FControlBorderColor;
  FFont->Assign(src->FFont.get());
  FX = src->FX;
  FY = src->FY;
  FImageIndex = src->FImageIndex;
  FPosition = src->FPosition;
  FRounding = src->FRounding;
  FShape = src->FShape;
  FMargin = src->FMargin;
}

// Same pattern as the grid checker: the free notification follows the pointer, so Notification can
// clear FImages when that list is freed.
void TKitToolTip::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
}

// The text comes from KsgFlatLook::VersionText applied to the packed number from GetVersionNr.
QString TKitToolTip::Version() const { return KsgFlatLook::VersionText(GetVersionNr()); }

void TKitToolTip::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

TF_PUBLISHED(TKitToolTip, TComponent) {
  return TPublished<TKitToolTip>()
      .Color("BorderColor", &TKitToolTip::BorderColor, &TKitToolTip::SetBorderColor)
      .Default(clRed)
      .Color("Color", &TKitToolTip::Color, &TKitToolTip::SetColor)
      .Default(clRed)
      .Color("ControlBorderColor", &TKitToolTip::ControlBorderColor, &TKitToolTip::SetControlBorderColor)
      .Default(clRed)
      .Object("Font", &TKitToolTip::Font, &TKitToolTip::SetFont)
      .Integer("ImageIndex", &TKitToolTip::ImageIndex, &TKitToolTip::SetImageIndex)
      .Default(-1)
      .Object("Images", &TKitToolTip::Images, &TKitToolTip::SetImages)
      .Integer("Margin", &TKitToolTip::Margin, &TKitToolTip::SetMargin)
      .Default(0)
      .Integer("MaxWidth", &TKitToolTip::MaxWidth, &TKitToolTip::SetMaxWidth)
      .Default(0)
      .Enum("Position", &TKitToolTip::Position, &TKitToolTip::SetPosition)
      .Default(ttRight)
      .Integer("Rounding", &TKitToolTip::Rounding, &TKitToolTip::SetRounding)
      .Default(2)
      .Enum("Shape", &TKitToolTip::Shape, &TKitToolTip::SetShape)
      .Default(tsBalloon)
      .Integer("X", &TKitToolTip::X, &TKitToolTip::SetX)
      .Default(0)
      .Integer("Y", &TKitToolTip::Y, &TKitToolTip::SetY)
      .Default(0)
      .String("Version", &TKitToolTip::Version)
      .Stored(false);
}

// ---------------------------------------------------------------------------
// TKitToolTipWindow

TKitToolTipWindow::TKitToolTipWindow(TComponent* AOwner)
    : TCustomControl(AOwner), FInternalToolTip(std::make_unique<TKitToolTip>(nullptr)) {
  // A placeholder size until UpdateSize measures the text. The window stays hidden until Show.
  FWidth = 20;
  FHeight = 20;
  FVisible = false;
  Font()->SetColor(clWhite);
}

// The notifications on the settings and the control are removed first, so neither calls back into
// a window that is being freed.
TKitToolTipWindow::~TKitToolTipWindow() {
  Destroying();
  if (FToolTip) FToolTip->RemoveFreeNotification(this);
  if (FControl) {
    FControl->RemoveFreeNotification(this);
    // Only a control that still lives gets its own colour back.
    if (FBorderSet && !FControl->ComponentState().Contains(csDestroying)) {
      // The colour is written back by property name. This mirrors the published BorderColor that
      // Show found and changed.
      SetOrdProp(FControl, QStringLiteral("BorderColor"), FOldBorderColor);
      FControl->Invalidate();
    }
    FControl = nullptr;
  }
}

TF_MESSAGE_MAP(TKitToolTipWindow, TWinControl) {
  return {
      TF_MESSAGE(CM_FONTCHANGED, CMFontChanged),
      TF_MESSAGE(WM_ERASEBKGND, WMEraseBkgnd),
      TF_MESSAGE(CM_RELEASE, CMRelease),
  };
}

void TKitToolTipWindow::Release() {
  SetVisible(false);
  // Without a window no event of its own can be under way.
  if (!HandleAllocated() || !PostMessage(Handle(), CM_RELEASE, 0, 0)) delete this;
}

void TKitToolTipWindow::CMRelease(TMessage&) {
  // The tip goes away with the message: nothing may touch it after.
  delete this;
}

bool TKitToolTipWindow::IsBalloon() const { return Settings()->Shape() == tsBalloon; }

// Clearing FBorderSet together with FControl stops the destructor from writing the old colour into
// a freed control. A cleared FToolTip makes Settings fall back to the window's own settings.
void TKitToolTipWindow::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FControl) {
    FControl = nullptr;
    FBorderSet = false;
  }
  if (AComponent == FToolTip) FToolTip = nullptr;
}

// Each pointer that changes has its free notification moved, so both the control and the settings
// can go first without leaving a dangling pointer.
void TKitToolTipWindow::Show(TControl* AControl, TKitToolTip* AToolTip) {
  if (FToolTip != AToolTip) {
    if (FToolTip) FToolTip->RemoveFreeNotification(this);
    FToolTip = AToolTip;
    if (FToolTip) FToolTip->FreeNotification(this);
  }
  if (FControl != AControl) {
    if (FControl) FControl->RemoveFreeNotification(this);
    FControl = AControl;
    if (FControl) FControl->FreeNotification(this);
  }
  // Without a control, the new settings are kept but nothing is sized or shown.
  if (!FControl) return;
  // Only the first Show picks a parent: the control's form if it has one, else the control's own
  // parent.
  if (!Parent()) {
    TWinControl* form = GetParentForm(FControl);
    SetParent(form ? form : FControl->Parent());
  }
  // The new size runs the program's OnResize, which may free the window.
  const TComponentGuard alive(this);
  UpdateSize();
  if (!alive) return;
  const TColor border = Settings()->BorderColor();
  // This runs only for a hidden tip that has not yet taken the colour. That way FOldBorderColor
  // records the control's own colour and not the one already put there, and showing the tip twice
  // does not lose the original.
  if (border != clNone && !Visible() && !FBorderSet) {
    const TPropInfo* prop = GetPropInfo(FControl, QStringLiteral("BorderColor"));
    // A getter, a setter and an integer kind are all required, so a control without a matching
    // published BorderColor is left as it is.
    if (prop && prop->HasGetter() && prop->HasSetter() && prop->Kind() == tkInteger) {
      FOldBorderColor = TColor(prop->GetOrd(FControl));
      prop->SetOrd(FControl, border);
      FBorderSet = true;
    }
  }
  SetVisible(true);
  BringToFront();
}

// Setting the same text again does nothing. Otherwise the window is resized, which may free it,
// and repainted only if it still exists.
void TKitToolTipWindow::SetText(const QString& Value) {
  if (FText == Value) return;
  FText = Value;
  const TComponentGuard alive(this);
  UpdateSize();
  if (alive) Invalidate();
}

// This colour is only stored and repainted; Paint takes its fill from the settings.
void TKitToolTipWindow::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  Invalidate();
}

void TKitToolTipWindow::CreateWnd() {
  // A program's window procedure told WM_CREATE may free the window; so may
  // the OnResize its new size runs.
  const TComponentGuard alive(this);
  TCustomControl::CreateWnd();
  if (alive) UpdateSize();
  if (alive) Invalidate();
}

void TKitToolTipWindow::CMFontChanged(TMessage& Message) {
  // The new size runs the program's OnResize, which may free the window.
  const TComponentGuard alive(this);
  Inherited<TCustomControl>(Message);
  if (alive) UpdateSize();
  if (alive) Invalidate();
}

// Reporting the background as erased leaves the whole window to Paint, which first copies the
// parent's picture under the tip.
void TKitToolTipWindow::WMEraseBkgnd(TMessage& Message) { Message.Result = 1; }

// Worked example: a measured box of 50.3 x 15 with Margin 0 gives w = Round(54.3) = 54 and h =
// Round(15 + 3) = 18, and w stays 54 as it is at least h. A ttRight balloon then gets w 62, while
// a top or bottom one gets h 26. A 16 x 16 image adds 16 to w and makes h at least 22.
void TKitToolTipWindow::UpdateSize() {
  if (!HandleAllocated()) return;
  TKitToolTip* s = Settings();
  // The small image only supplies a device context for measuring; nothing drawn on it is kept.
  QImage scratch(4, 4, QImage::Format_ARGB32_Premultiplied);
  HDC dc = CreateImageDC(&scratch);
  double tw = 0, th = 0;
  {
    TGPGraphics g(dc);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    g.SetTextRenderingHint(TextRenderingHintClearTypeGridFit);
    std::unique_ptr<TGPFont> font(g.MakeFont(s->Font()));
    TGPStringFormat format;
    TGPRectF box{};
    const QString text = u' ' + FText + u' ';
    // With MaxWidth 0 or less, the text is measured from a point and does not wrap. Otherwise it
    // is laid out in a rectangle MaxWidth wide and 1000 high, so it wraps at MaxWidth.
    if (s->MaxWidth() <= 0) g.MeasureString(text, -1, font.get(), MakePointF(0, 0), &format, box);
    else g.MeasureString(text, -1, font.get(), MakeRectF(0, 0, REAL(s->MaxWidth()), 1000), &format, box);
    tw = box.Width;
    th = box.Height;
  }
  // The DC is deleted only after the block has ended the GDI+ graphics object that drew on it.
  DeleteDC(dc);
  int w = RoundEvenHalf(tw + 4 + 2 * s->Margin());
  int h = RoundEvenHalf(th + th / 5 + 2 * s->Margin());
  // Keeping w at least h stops a very short text from making a tip taller than it is wide.
  w = std::max(w, h);
  if (IsBalloon()) {
    if (s->Position() == ttRight) w += kBalloonTail;
    else h += kBalloonTail;
  }
  if (s->ImageIndex() >= 0 && s->Images()) {
    w += s->Images()->Width();
    h = std::max(h, s->Images()->Height() + 6);
  }
  // SetBounds runs only when the size really changes, which avoids an OnResize for nothing.
  if (w != Width() || h != Height()) {
    // The new size runs the program's OnResize, which may free the window.
    const TComponentGuard alive(this);
    SetBounds(Left(), Top(), w, h);
    if (!alive) return;
  }
  // The region and the position are redone even when the size is unchanged, because the settings
  // or the control may have moved.
  UpdateRegion();
  UpdatePosition();
}

void TKitToolTipWindow::UpdateRegion() {
  if (!HandleAllocated()) return;
  TKitToolTip* s = Settings();
  const TKitToolTipPosition pos = s->Position();
  const bool balloon = IsBalloon();
  const int W = Width(), H = Height();
  const int dx = balloon && pos == ttRight ? kBalloonTail : 0;
  const int dy = balloon && IsBottomPosition(pos) ? kBalloonTail : 0;
  const int db = balloon && IsTopPosition(pos) ? kBalloonTail : 0;
  // Worked example: for a 62 x 18 ttRight balloon, dx is 8, so the rounded rectangle runs from (8,
  // 0) to (71, 19). The intersection below keeps only the window's own 62 x 18 area.
  HRGN region = CreateRoundRectRgn(dx, dy, W + dx + 1, H + dy - db + 1, s->Rounding(), s->Rounding());
  const QList<TPoint> tail = TailPoints();
  if (!tail.isEmpty()) {
    POINT points[3];
    for (int i = 0; i < 3; ++i) points[i] = POINT{tail[i].X, tail[i].Y};
    // The tail's triangle is united with the body, so the mask covers both.
    HRGN triangle = CreatePolygonRgn(points, 3, WINDING);
    CombineRgn(region, region, triangle, RGN_OR);
    DeleteObject(triangle);
  }
  // The GDI region is turned into a QRegion, cut to the window, and kept in FRegion. The HRGN can
  // then be deleted, and the widget's mask is set when a widget exists.
  FRegion = GetRegionArea(region) & QRegion(0, 0, W, H);
  DeleteObject(region);
  if (QWidget* w = WidgetIfAllocated()) w->setMask(FRegion);
}

// Worked example: for H 18 and ttRight, the tail is (0, 9), (10, 4), (10, 14), tipped at the left
// edge. For a ttTopCenter balloon 62 wide, x is 31 and the tail is (31, 10), (31, 18), (39, 10),
// pointing down from the body.
QList<TPoint> TKitToolTipWindow::TailPoints() const {
  TKitToolTip* s = Settings();
  const TKitToolTipPosition pos = s->Position();
  if (!IsBalloon() || pos == ttCustom) return {};
  const int W = Width(), H = Height();
  if (pos == ttRight) return {TPoint(0, H / 2), TPoint(10, H / 2 - 5), TPoint(10, H / 2 + 5)};
  int x = W / 2;
  if (pos == ttTopLeft || pos == ttBottomLeft) x = 8;
  else if (pos == ttTopRight || pos == ttBottomRight) x = W - 16;
  if (IsTopPosition(pos))
    return {TPoint(x, H - kBalloonTail), TPoint(x, H), TPoint(x + kBalloonTail, H - kBalloonTail)};
  return {TPoint(x, 0), TPoint(x, kBalloonTail), TPoint(x + kBalloonTail, kBalloonTail)};
}

// Worked example: a control at (100, 50), 80 x 20, with a 62 x 26 ttTopCenter tip gives left = 100
// + (80 - 62) / 2 = 109 and top = 50 - 26 = 24. The size is kept and only the place changes.
void TKitToolTipWindow::UpdatePosition() {
  if (!FControl) return;
  TKitToolTip* s = Settings();
  const TKitToolTipPosition pos = s->Position();
  const TPoint at = PlaceInForm(FControl);
  const int cw = FControl->Width(), ch = FControl->Height();
  const int w = Width(), h = Height();
  int left = at.X, top = at.Y;
  switch (pos) {
    case ttTopLeft:
    case ttBottomLeft: left = at.X; break;
    case ttTopRight:
    case ttBottomRight: left = at.X + cw - w; break;
    case ttTopCenter:
    case ttBottomCenter: left = at.X + (cw - w) / 2; break;
    case ttRight: left = at.X + cw; break;
    case ttCustom: left = at.X + s->X(); break;
  }
  if (IsTopPosition(pos)) top = at.Y - h;
  else if (IsBottomPosition(pos)) top = at.Y + ch;
  else if (pos == ttRight) top = at.Y + (ch - h) / 2;
  else top = at.Y + s->Y();
  SetBounds(left, top, w, h);
}

// The strip the tail takes is left out of the text area. For ttCustom, t is 0, so the text fills
// the whole window.
TRect TKitToolTipWindow::TextArea() const {
  const TKitToolTipPosition pos = Settings()->Position();
  const int W = Width(), H = Height();
  const int t = IsBalloon() && pos != ttCustom ? kBalloonTail : 0;
  if (pos == ttRight) return TRect(t, 0, W, H);
  if (IsTopPosition(pos)) return TRect(0, 0, W, H - t);
  if (IsBottomPosition(pos)) return TRect(0, t, W, H);
  return TRect(0, 0, W, H);
}

// Copies from the parent's back buffer at the window's place, shifted by the parent's client-area
// corner. Without a parent or a back buffer, nothing is copied.
void TKitToolTipWindow::PaintParentUnder(HDC DC) {
  TWinControl* parent = Parent();
  if (!parent) return;
  QImage under = parent->BackBuffer();
  if (under.isNull()) return;
  HDC src = CreateImageDC(&under);
  const TPoint corner = parent->ClientArea().TopLeft();
  BitBlt(DC, 0, 0, Width(), Height(), src, Left() + corner.X, Top() + corner.Y, SRCCOPY);
  DeleteDC(src);
}

// Painting order: the parent's picture, the body, the tail, the image, and the text last. Each
// later layer covers the earlier ones.
void TKitToolTipWindow::Paint() {
  HDC dc = PaintDC();
  if (!dc) return;
  PaintParentUnder(dc);
  TKitToolTip* s = Settings();
  const TKitToolTipPosition pos = s->Position();
  const bool balloon = IsBalloon();
  const int W = Width(), H = Height();
  const int dx = balloon && pos == ttRight ? kBalloonTail : 0;
  const int dy = balloon && IsBottomPosition(pos) ? kBalloonTail : 0;
  const int t = balloon && pos != ttCustom ? kBalloonTail : 0;
  // There is an outline only when BorderColor is set and differs from the fill; otherwise the pen
  // takes the fill colour and is not used.
  const bool outline = s->BorderColor() != clNone && s->BorderColor() != s->Color();
  {
    TGPGraphics g(dc);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    g.SetTextRenderingHint(TextRenderingHintClearTypeGridFit);
    TGPSolidBrush fill(ColorToArgb(s->Color()));
    TGPPen pen(ColorToArgb(outline ? s->BorderColor() : s->Color()), 1);
    // The body.
    const REAL x = REAL(dx + 1), y = REAL(dy + 1);
    const REAL w = REAL(W - dx - 2), h = REAL(H + dx - t - 2);
    // The radius is held to half the shorter side so the four arcs fit. For example, Rounding 20
    // with a body 14 high gives r 7.
    const REAL r = REAL(std::clamp(s->Rounding(), 0, int(std::min(w, h) / 2)));
    TGPGraphicsPath path;
    // A radius of 0 or a body with no width or height falls back to a plain rectangle, with
    // negative sizes raised to 0.
    if (r <= 0 || w <= 0 || h <= 0) {
      path.AddRectangle(MakeRectF(x, y, std::max<REAL>(w, 0), std::max<REAL>(h, 0)));
    } else {
      const REAL d = 2 * r;
      // Each corner arc sits in a square of side 2r. The figure starts at the top-left arc, at 180
      // degrees, and goes clockwise through the top, right, bottom and left edges.
      path.AddArc(x, y, d, d, 180, 90);
      path.AddLine(x + r, y, x + w - r, y);
      path.AddArc(x + w - d, y, d, d, 270, 90);
      path.AddLine(x + w, y + r, x + w, y + h - r);
      path.AddArc(x + w - d, y + h - d, d, d, 0, 90);
      path.AddLine(x + w - r, y + h, x + r, y + h);
      path.AddArc(x, y + h - d, d, d, 90, 90);
      path.CloseFigure();
    }
    g.FillPath(&fill, &path);
    if (outline) g.DrawPath(&pen, &path);
    // The tail.
    const QList<TPoint> tail = TailPoints();
    if (!tail.isEmpty()) {
      TGPPointF points[3];
      for (int i = 0; i < 3; ++i) points[i] = MakePointF(REAL(tail[i].X), REAL(tail[i].Y));
      g.FillPolygon(&fill, points, 3);
      if (outline) {
        // The two edges that do not lie on the body.
        const int apex = pos == ttRight ? 0 : 1;
        for (int i = 0; i < 3; ++i)
          if (i != apex) g.DrawLine(&pen, points[apex].X, points[apex].Y, points[i].X, points[i].Y);
      }
    }
    g.Flush();
  }
  TRect area = TextArea();
  // The index is also checked against the list's Count before drawing. The text area then starts
  // after the image's width.
  if (s->ImageIndex() >= 0 && s->Images() && s->ImageIndex() < s->Images()->Count()) {
    s->Images()->Draw(Canvas(), area.Left + 4, area.Top + 4, s->ImageIndex());
    area.Left += s->Images()->Width();
  }
  {
    // A fresh graphics object is used after the image has been drawn through the canvas, so the
    // text lands on top of it.
    TGPGraphics g(dc);
    g.SetTextRenderingHint(TextRenderingHintClearTypeGridFit);
    std::unique_ptr<TGPFont> font(g.MakeFont(s->Font()));
    TGPStringFormat format;
    format.SetAlignment(StringAlignmentCenter);
    format.SetLineAlignment(StringAlignmentCenter);
    TGPSolidBrush ink(ColorToArgb(s->Font()->Color()));
    // The same blanks as in UpdateSize, so the drawn text matches the measured size.
    const QString text = u' ' + FText + u' ';
    g.DrawString(text, -1, font.get(),
                 MakeRectF(REAL(area.Left), REAL(area.Top), REAL(area.Width()), REAL(area.Height())), &format, &ink);
    g.Flush();
  }
}

// Text is stored even when it is empty.
TF_PUBLISHED(TKitToolTipWindow, TComponent) {
  return TPublished<TKitToolTipWindow>()
      .Color("Color", &TKitToolTipWindow::Color, &TKitToolTipWindow::SetColor)
      .Default(clRed)
      .Object("Font", &TKitToolTipWindow::Font, &TKitToolTipWindow::SetFont)
      .String("Text", &TKitToolTipWindow::Text, &TKitToolTipWindow::SetText)
      .Stored(StoredEvenEmpty)
      .Boolean("Visible", &TKitToolTipWindow::Visible, &TKitToolTipWindow::SetVisible)
      .Default(false)
      .Event("OnClick", &TKitToolTipWindow::OnClick);
}

}  // namespace KitToolTip
