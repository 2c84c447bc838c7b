// The grid's shared drawing routines (see KitGridDraw.h).

#include "grid/model/KitGridDraw.h"

#include <algorithm>
#include <cmath>

#include <QImage>
#include <QPainter>

#include "foundation/KitXPVS.h"
#include "grid/model/KitGridInternal.h"
#include "grid/model/KitGridLook.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Controls.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/LayeredWindows.h"

namespace {

// Channel extractors for a TColor laid out 0x00BBGGRR: red is the low byte and blue the third.
// Callers pass colours through ColorToRGB first, because a system colour or clNone would otherwise
// yield its raw bytes.
int R(TColor c) { return c & 0xFF; }
int G(TColor c) { return (c >> 8) & 0xFF; }
int B(TColor c) { return (c >> 16) & 0xFF; }
// Packs three channels back into a TColor. Each is clamped to 0..255 first, so arithmetic that
// overshoots stays in its own byte: 280 becomes 255 and -10 becomes 0.
TColor Rgb(int r, int g, int b) {
  auto clamp = [](int v) { return std::clamp(v, 0, 255); };
  return TColor(clamp(r) | clamp(g) << 8 | clamp(b) << 16);
}

// Pen and brush of one colour, then a rectangle: what a band or a part is
// drawn with.
void SolidRect(TCanvas* Canvas, TColor Color, int L, int T, int Rt, int Bt) {
  Canvas->Pen()->SetStyle(psSolid);
  Canvas->Pen()->SetWidth(1);
  Canvas->Pen()->SetColor(Color);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(Color);
  // The pen has the brush's colour, so the rectangle's outline cannot show as a separate border.
  Canvas->Rectangle(L, T, Rt, Bt);
}

// Maps the header's button states (1 hot, 2 down, 3 disabled) to DrawFrameControl flags. State 0
// and any other value add no flag and give a normal button.
UINT StateFlags(int State) {
  switch (State) {
    case 1: return DFCS_HOT;
    case 2: return DFCS_PUSHED;
    case 3: return DFCS_INACTIVE;
    default: return 0;
  }
}

// Picks the tone for a button state in the same numbering. Any value outside 1..3 falls back to
// Background.
const TColorTone& ToneOf(const TColorTones& Tones, int State) {
  switch (State) {
    case 1: return Tones.Hover;
    case 2: return Tones.Selected;
    case 3: return Tones.Disabled;
    default: return Tones.Background;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Colours

TColor InterpolateColor(TColor Color1, TColor Color2, int Min, int Pos, int Max) {
  // Equal Min and Max would divide by zero below. That case, like a missing second colour, returns
  // Color1 as given, not resolved to RGB.
  if (Color2 == clNone || Max == Min) return Color1;
  const TColor a = ColorToRGB(Color1);
  const TColor b = ColorToRGB(Color2);
  // The fraction is not clamped. With Min 0, Max 10 and Pos 5, red going from 0 to 200 gives 0 +
  // round(200 * 0.5) = 100. A Pos beyond the span extrapolates, and Rgb clamps the result.
  const double f = double(Pos) / double(Max - Min);
  return Rgb(R(a) + int(Round((R(b) - R(a)) * f)), G(a) + int(Round((G(b) - G(a)) * f)),
             B(a) + int(Round((B(b) - B(a)) * f)));
}

TColor HalfBrightColor(TColor Color) {
  const TColor c = ColorToRGB(Color);
  // The shift halves each channel, rounding down: blue 0xFF, green 0x80 and red 0x01 become 0x7F,
  // 0x40 and 0x00.
  return Rgb(R(c) >> 1, G(c) >> 1, B(c) >> 1);
}

TColor ChangeColorPercent(TColor Color, int Percent) {
  const TColor c = ColorToRGB(Color);
  // Each channel becomes v + v * Percent / 100, rounded. With Percent 20, 100 becomes 120; with
  // -50 it becomes 50. The max with 0 covers Percent below -100, and Rgb caps the result at 255.
  auto ch = [Percent](int v) { return std::max(0, int(Round(v * Percent / 100.0 + v))); };
  return Rgb(ch(R(c)), ch(G(c)), ch(B(c)));
}

// Only the brush is set, because FillRect draws no outline and the pen's colour does not matter.
void FillRectColor(TCanvas* Canvas, const TRect& Rect, TColor Color) {
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(Color);
  Canvas->FillRect(Rect);
}

// ---------------------------------------------------------------------------
// Gradients

void FillGradientRect(TCanvas* Canvas, TColor ColorFrom, TColor ColorTo, bool Horizontal, TRect Rc, int Steps) {
  // Only a zero height is rejected here, even for a horizontal gradient; a zero width is not
  // checked.
  if (Rc.Bottom == Rc.Top) return;
  // An upside-down rectangle is swapped so that it still fills. Left and right are not normalised.
  if (Rc.Bottom < Rc.Top) std::swap(Rc.Top, Rc.Bottom);
  // With one colour missing, the other fills the rectangle flat. With both missing, nothing is
  // drawn.
  if (ColorFrom == clNone || ColorTo == clNone) {
    const TColor c = ColorFrom != clNone ? ColorFrom : ColorTo;
    if (c == clNone) return;
    SolidRect(Canvas, c, Rc.Left, Rc.Top, Rc.Right, Rc.Bottom);
    return;
  }
  // length is one less than the extent along the gradient axis: a horizontal rectangle 10 pixels
  // wide gives 9.
  const int length = (Horizontal ? Rc.Right - Rc.Left : Rc.Bottom - Rc.Top) - 1;
  // A rectangle of one pixel has no room for two colours: one band.
  if (length < 1) {
    SolidRect(Canvas, ColorFrom, Rc.Left, Rc.Top, Rc.Right, Rc.Bottom);
    return;
  }
  // Steps cannot exceed length, so every band is at least one pixel. With length 9 and Steps 128,
  // Steps becomes 9 and size becomes 1.0.
  Steps = std::clamp(Steps, 1, length);
  const double size = double(length) / Steps;
  const TColor a = ColorToRGB(ColorFrom);
  const TColor b = ColorToRGB(ColorTo);
  const int end = Horizontal ? Rc.Right : Rc.Bottom;
  // i runs from 0 to Steps inclusive, so Steps + 1 bands are drawn. Band i is i/Steps of the way
  // between the colours, so the first band is exactly ColorFrom and the last exactly ColorTo.
  for (int i = 0; i <= Steps; ++i) {
    const TColor c = Rgb(R(a) + int(Round(double(i) * (R(b) - R(a)) / Steps)),
                         G(a) + int(Round(double(i) * (G(b) - G(a)) / Steps)),
                         B(a) + int(Round(double(i) * (B(b) - B(a)) / Steps)));
    // Trace with length 9, Steps 3 and size 3.0: the bands start at offsets 0, 3, 6 and 9. Each is
    // trunc(size + 1) = 4 wide, so neighbours overlap by one pixel and the later band covers it.
    const int start = (Horizontal ? Rc.Left : Rc.Top) + int(std::trunc(i * size));
    // The clip at end keeps the last band inside the rectangle. A band clipped to nothing is
    // skipped by the next line.
    const int stop = std::min(start + int(std::trunc(size + 1)), end);
    if (stop <= start) continue;
    if (Horizontal)
      SolidRect(Canvas, c, start, Rc.Top, stop, Rc.Bottom);
    else
      SolidRect(Canvas, c, Rc.Left, start, Rc.Right, stop);
  }
}

void FillMirrorGradientRect(TCanvas* Canvas, TRect Rc, TColor Color, bool Fill, bool SidesOnly, TColor BorderColor,
                            bool Vertical, TColor ColorMirrorTo, TColor ColorMirror, TColor ColorTo) {
  // With Fill off or Color none, no fill is drawn, but the border below is still drawn.
  if (Fill && Color != clNone) {
    if (ColorMirror == clNone) {
      // This solid fill reaches one pixel below Rc.Bottom, unlike the gradient fills.
      if (ColorTo == clNone)
        SolidRect(Canvas, Color, Rc.Left, Rc.Top, Rc.Right, Rc.Bottom + 1);
      else
        FillGradientRect(Canvas, Color, ColorTo, !Vertical, Rc, 128);
    } else {
      // The rectangle is split in half across the gradient's direction. For example, Vertical with
      // Top 0 and Bottom 21 gives 0..10 and 10..21, so an odd pixel goes to the second half. Each
      // half runs its own gradient along the same axis (Horizontal is !Vertical).
      TRect first = Rc;
      TRect second = Rc;
      if (Vertical) {
        first.Bottom = Rc.Top + (Rc.Bottom - Rc.Top) / 2;
        second.Top = first.Bottom;
      } else {
        first.Right = Rc.Left + (Rc.Right - Rc.Left) / 2;
        second.Left = first.Right;
      }
      FillGradientRect(Canvas, Color, ColorTo, !Vertical, first, 128);
      FillGradientRect(Canvas, ColorMirror, ColorMirrorTo, !Vertical, second, 128);
    }
  }
  // The border uses the pen only. With BorderColor none, the routine returns and leaves whatever
  // fill it drew.
  if (BorderColor == clNone) return;
  Canvas->Pen()->SetColor(BorderColor);
  Canvas->Pen()->SetWidth(1);
  // SidesOnly draws the left column and the column just inside Right. Otherwise a clear brush lets
  // Rectangle outline the fill without covering it, and the brush is set back to solid afterwards.
  if (SidesOnly) {
    kitgrid::Line(Canvas, Rc.Left, Rc.Top, Rc.Left, Rc.Bottom);
    kitgrid::Line(Canvas, Rc.Right - 1, Rc.Top, Rc.Right - 1, Rc.Bottom);
  } else {
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Rectangle(Rc);
    Canvas->Brush()->SetStyle(bsSolid);
  }
}

// ---------------------------------------------------------------------------
// The selection frame

void DrawSelectionFrame(TCanvas* Canvas, TColor Color, TColor ColorTo, int Part, TRect Rc, TColor OuterCornerColor,
                        TColor InnerCornerColor, TColor OuterColor, TColor LowerInnerColor, TColor UpperInnerColor,
                        TColor ColorMirrorTo, TColor ColorMirror) {
  // The drawing rectangle: 1 pixel less at the right, 2 at the bottom; the
  // last column and row drawn are Right - 1 and Bottom - 1.
  const int l = Rc.Left;
  // The frame's corner pixels are (l, t), (r, t), (l, b) and (r, b), with r = Right - 2 and b =
  // Bottom - 3. Everything below is placed relative to these four values.
  const int t = Rc.Top;
  const int r = Rc.Right - 2;
  const int b = Rc.Bottom - 3;
  // Part 0 draws both ends, 1 only the left, 2 only the right and 3 neither. Middle parts
  // therefore run to the cell edges and join their neighbours in a selected row.
  const bool leftEdge = Part == 0 || Part == 1;
  const bool rightEdge = Part == 0 || Part == 2;
  // mid divides the side lines between the upper and lower inner colours: t 0 and b 17 give mid 8.
  const int mid = t + (b - t) / 2;
  Canvas->Pen()->SetWidth(1);
  Canvas->Pen()->SetStyle(psSolid);

  // 4. The fill of the inner rectangle (drawn first; the lines go over it).
  TRect inner(leftEdge ? l + 2 : l, t + 2, rightEdge ? r - 1 : r + 1, b);
  // At a drawn end the fill starts 2 pixels in and stops before r - 1. At an open end it reaches
  // the cell boundary. A cell too small for this leaves an empty or inverted rectangle, and then
  // no fill is drawn.
  if (inner.Right > inner.Left && inner.Bottom > inner.Top) {
    // Three fills are possible: solid without ColorTo; a 16-step top-to-bottom gradient; or upper
    // and lower halves, Color to ColorTo and ColorMirror to ColorMirrorTo.
    if (ColorTo == clNone) {
      SolidRect(Canvas, Color, inner.Left, inner.Top, inner.Right, inner.Bottom);
    } else if (ColorMirror == clNone) {
      FillGradientRect(Canvas, Color, ColorTo, false, inner, 16);
    } else {
      TRect upper = inner;
      upper.Bottom = inner.Top + (inner.Bottom - inner.Top) / 2;
      TRect lower = inner;
      lower.Top = upper.Bottom;
      FillGradientRect(Canvas, Color, ColorTo, false, upper, 16);
      FillGradientRect(Canvas, ColorMirror, ColorMirrorTo, false, lower, 16);
    }
  }
  // 1. Inner lines.
  const int il = leftEdge ? l + 1 : l;
  // Inner lines start one pixel inside a drawn end and otherwise run to the cell edge.
  const int ir = rightEdge ? r - 1 : r;
  if (UpperInnerColor != clNone) {
    Canvas->Pen()->SetColor(UpperInnerColor);
    kitgrid::Line(Canvas, il, t + 1, ir + 1, t + 1);
    // The side lines in the upper colour go from t + 1 to mid + 1. The lower-colour lines start at
    // mid and are drawn later, so they lie on top where the two meet.
    if (leftEdge) kitgrid::Line(Canvas, l + 1, t + 1, l + 1, mid + 1);
    if (rightEdge) kitgrid::Line(Canvas, r - 1, t + 1, r - 1, mid + 1);
  }
  if (LowerInnerColor != clNone) {
    Canvas->Pen()->SetColor(LowerInnerColor);
    kitgrid::Line(Canvas, il, b - 1, ir + 1, b - 1);
    if (leftEdge) kitgrid::Line(Canvas, l + 1, mid, l + 1, b - 1);
    if (rightEdge) kitgrid::Line(Canvas, r - 1, mid, r - 1, b - 1);
  }
  // 2. Outer lines, shortened by 2 at each drawn edge.
  if (OuterColor != clNone) {
    Canvas->Pen()->SetColor(OuterColor);
    // The outer lines stop 2 pixels short of each drawn end. This leaves the corner pixels to the
    // lambda below, which rounds them.
    const int ol = leftEdge ? l + 2 : l;
    const int orr = rightEdge ? r - 2 : r;
    kitgrid::Line(Canvas, ol, t, orr + 1, t);
    kitgrid::Line(Canvas, ol, b, orr + 1, b);
    if (leftEdge) kitgrid::Line(Canvas, l, t + 2, l, b - 1);
    if (rightEdge) kitgrid::Line(Canvas, r, t + 2, r, b - 1);
  }
  // 3. Rounded corners.
  auto corner = [&](int cx, int cy, int dx, int dy) {
    if (InnerCornerColor != clNone) {
      Canvas->SetPixels(cx + dx, cy, InnerCornerColor);
      Canvas->SetPixels(cx, cy + dy, InnerCornerColor);
      Canvas->SetPixels(cx + dx, cy + dy, InnerCornerColor);
    }
    if (OuterCornerColor != clNone) Canvas->SetPixels(cx, cy, OuterCornerColor);
  };
  // Rounded corners are drawn only at the ends this Part draws, so middle parts keep square,
  // joining edges.
  if (leftEdge) {
    corner(l, t, 1, 1);
    corner(l, b, 1, -1);
  }
  if (rightEdge) {
    corner(r, t, -1, 1);
    corner(r, b, -1, -1);
  }
}

// ---------------------------------------------------------------------------
// Buttons

void DrawCellButton(TCanvas* Canvas, TWinControl*, TRect Rc, const QString& Caption, bool ShowAccelerator,
                    const TColorTones& Tones, int State, int Kind) {
  // Kind 3 draws from the colour tones. A missing brush, border or text colour falls back to
  // button face, grey and button text.
  if (Kind == 3) {
    const TColorTone& tone = ToneOf(Tones, State);
    Canvas->Brush()->SetColor(tone.BrushColor == clNone ? clBtnFace : tone.BrushColor);
    Canvas->Pen()->SetColor(tone.BorderColor == clNone ? clGray : tone.BorderColor);
    Canvas->Rectangle(Rc);
    Canvas->Font()->SetColor(tone.TextColor == clNone ? clBtnText : tone.TextColor);
  } else {
    // Any other kind goes to DrawFrameControl. Only Kind 2 adds DFCS_FLAT; the state adds hot,
    // pushed or inactive.
    RECT rc{Rc.Left, Rc.Top, Rc.Right, Rc.Bottom};
    UINT state = DFCS_BUTTONPUSH | StateFlags(State);
    if (Kind == 2) state |= DFCS_FLAT;
    ::DrawFrameControl(Canvas->Handle(), &rc, DFC_BUTTON, state);
    // On the frame-control path, only the disabled state changes the font colour. Otherwise the
    // caller's font colour is kept.
    if (State == 3) Canvas->Font()->SetColor(clGrayText);
  }
  // Without a caption the routine stops after the frame. The font colour set above stays changed.
  if (Caption.isEmpty()) return;
  // The text box is inset 4 pixels at the top and 3 at the bottom, and the caption is centred
  // inside it.
  RECT tr{Rc.Left, Rc.Top + 4, Rc.Right, Rc.Bottom - 3};
  // A transparent background keeps the caption from painting a box over the frame. The previous
  // mode is restored after the text is drawn.
  const int mode = ::SetBkMode(Canvas->Handle(), TRANSPARENT);
  UINT flags = DT_SINGLELINE | DT_CENTER | DT_VCENTER;
  // Without ShowAccelerator, DT_NOPREFIX makes '&' show as itself instead of underlining the next
  // character.
  if (!ShowAccelerator) flags |= DT_NOPREFIX;
  ::DrawTextW(Canvas->Handle(), reinterpret_cast<LPCWSTR>(Caption.utf16()), int(Caption.size()), &tr, flags);
  ::SetBkMode(Canvas->Handle(), mode);
}

// Pen and brush share Color, so the triangle's outline matches its fill. The apex is 3 pixels
// below a base 6 pixels wide centred on X.
void DrawDropDownArrow(TCanvas* Canvas, int X, int Y, TColor Color) {
  Canvas->Pen()->SetColor(Color);
  Canvas->Brush()->SetColor(Color);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Polygon({TPoint(X - 3, Y), TPoint(X + 3, Y), TPoint(X, Y + 3)});
}

void DrawDropDownButton(TCanvas* Canvas, TWinControl*, TRect Rc, double Scale, const TColorTones& Tones, int State,
                        int Kind) {
  // The width follows the scale: Scale 1.5 gives 24. The button sits 2 pixels in from the right
  // and 1 pixel in from the top and bottom.
  const int w = int(Round(16 * Scale));
  TRect br(Rc.Right - w - 2, Rc.Top + 1, Rc.Right - 2, Rc.Bottom - 1);
  if (Kind == 3) {
    const TColorTone& tone = ToneOf(Tones, State);
    const TColor fill = tone.BrushColor == clNone ? clBtnFace : tone.BrushColor;
    // The tone fill, the separator line and the arrow use fixed pixel offsets from br.Left and
    // br.Top. Only the button's width scales.
    SolidRect(Canvas, fill, br.Left + 3, br.Top, br.Right, br.Bottom);
    Canvas->Pen()->SetColor(tone.BorderColor == clNone ? clGray : tone.BorderColor);
    kitgrid::Line(Canvas, br.Left + 4, br.Top, br.Left + 4, br.Bottom);
    const TColor text = tone.TextColor == clNone ? clBtnText : tone.TextColor;
    Canvas->Pen()->SetColor(text);
    Canvas->Brush()->SetColor(text);
    Canvas->Polygon({TPoint(br.Left + 5, br.Top + 8), TPoint(br.Left + 11, br.Top + 8),
                     TPoint(br.Left + 8, br.Top + 11)});
    return;
  }
  RECT rc{br.Left, br.Top, br.Right, br.Bottom};
  // On this path only the disabled state changes the look; hot and down add no flag.
  UINT state = DFCS_SCROLLCOMBOBOX | (State == 3 ? DFCS_INACTIVE : 0);
  if (Kind == 2) state |= DFCS_FLAT;
  ::DrawFrameControl(Canvas->Handle(), &rc, DFC_SCROLL, state);
}

void DrawSpinButtons(TCanvas* Canvas, TWinControl*, TRect Rc, double Scale, const TColorTones& Tones, int State,
                     int Kind) {
  // Example: Rc Top 10 and Bottom 30 give top 9 and mid 19, so the up half is 9..19 and the down
  // half is 19..29. The buttons start one pixel above the rectangle.
  const int w = int(Round(15 * Scale));
  const int left = Rc.Right - w - 1;
  const int top = Rc.Top - 1;
  const int mid = top + (Rc.Bottom - top) / 2;
  TRect up(left, top, Rc.Right - 1, mid);
  TRect down(left, mid, Rc.Right - 1, Rc.Bottom - 1);
  if (Kind == 3) {
    const TColorTone& tone = ToneOf(Tones, State);
    const TColor fill = tone.BrushColor == clNone ? clBtnFace : tone.BrushColor;
    const TColor text = tone.TextColor == clNone ? clBtnText : tone.TextColor;
    // Both halves get the same tone, because one State covers the whole spin control.
    for (const TRect& part : {up, down}) {
      Canvas->Brush()->SetColor(fill);
      Canvas->Pen()->SetColor(tone.BorderColor == clNone ? clGray : tone.BorderColor);
      Canvas->Rectangle(part);
    }
    Canvas->Pen()->SetColor(text);
    Canvas->Brush()->SetColor(text);
    // The arrows are centred on the halves' shared width. The up arrow's base is 3 pixels above
    // up.Bottom with its apex 6 above. The down arrow mirrors it below down.Top.
    const int cx = up.Left + (up.Right - up.Left) / 2;
    Canvas->Polygon({TPoint(cx - 3, up.Bottom - 3), TPoint(cx + 3, up.Bottom - 3), TPoint(cx, up.Bottom - 6)});
    Canvas->Polygon({TPoint(cx - 3, down.Top + 3), TPoint(cx + 3, down.Top + 3), TPoint(cx, down.Top + 6)});
    return;
  }
  // Disabled and flat apply to both halves. Hot and pushed have no effect on this path.
  const UINT extra = (State == 3 ? DFCS_INACTIVE : 0) | (Kind == 2 ? DFCS_FLAT : 0);
  RECT u{up.Left, up.Top, up.Right, up.Bottom};
  RECT d{down.Left, down.Top, down.Right, down.Bottom};
  ::DrawFrameControl(Canvas->Handle(), &u, DFC_SCROLL, DFCS_SCROLLUP | extra);
  ::DrawFrameControl(Canvas->Handle(), &d, DFC_SCROLL, DFCS_SCROLLDOWN | extra);
}

// ---------------------------------------------------------------------------
// Bitmaps

void DrawAlphaBitmap(TCanvas* Canvas, int X, int Y, TBitmap* Bitmap) {
  if (Bitmap == nullptr || Bitmap->Empty()) return;
  // Bitmaps other than 32-bit are drawn as they are, with no blending.
  if (Bitmap->PixelFormat() != pf32bit) {
    Canvas->Draw(X, Y, Bitmap);
    return;
  }
  // AC_SRC_ALPHA with a constant alpha of 255 blends by each pixel's own alpha. AlphaBlend expects
  // colours premultiplied by that alpha.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ::AlphaBlend(Canvas->Handle(), X, Y, Bitmap->Width(), Bitmap->Height(), Bitmap->Canvas()->Handle(), 0, 0,
               Bitmap->Width(), Bitmap->Height(), blend);
}

void DrawResourceGlyph(TCanvas* Canvas, TColor BackColor, const TRect& R, double Scale, const QString& ResourceName) {
  if (ResourceName.isEmpty()) return;
  // The Qt resource is looked up under the upper-cased name first, then under the name exactly as
  // given.
  QImage image(QStringLiteral(":/") + ResourceName.toUpper());
  if (image.isNull()) image = QImage(QStringLiteral(":/") + ResourceName);
  if (image.isNull()) return;
  // A picture with an alpha channel is laid on the background colour first,
  // so that its clear parts show that colour at every scale (not black).
  QImage flat(image.size(), QImage::Format_RGB32);
  const TColor back = ColorToRGB(BackColor);
  // TColor keeps red in the low byte, so the channels are pulled out in that order for QColor.
  flat.fill(QColor(back & 0xFF, (back >> 8) & 0xFF, (back >> 16) & 0xFF));
  {
    // The painter lives in its own block, so it finishes painting before flat is copied into the
    // bitmap.
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
  }
  TBitmap bitmap;
  bitmap.AssignImage(flat);
  // The flattened picture's background equals BackColor, which is also the colour the next routine
  // fills its work bitmap with.
  DrawScaledTransparentBitmap(Canvas, &bitmap, BackColor, Scale, R);
}

BOOL CallUpdateLayeredWindow(HWND hWnd, HDC hdcDst, const POINT* pptDst, const SIZE* psize, HDC hdcSrc,
                             const POINT* pptSrc, COLORREF crKey, const BLENDFUNCTION* pblend, DWORD dwFlags) {
  // Where layered windows are not available, this returns TRUE without calling the platform, so
  // callers see success.
  if (!KitToolkit::LayeredWindowsAvailable()) return TRUE;
  return UpdateLayeredWindow(hWnd, hdcDst, pptDst, psize, hdcSrc, pptSrc, crKey, pblend, dwFlags);
}

BOOL CallSetLayeredWindowAttributes(HWND hWnd, COLORREF crKey, BYTE bAlpha, DWORD dwFlags) {
  if (!KitToolkit::LayeredWindowsAvailable()) return TRUE;
  return SetLayeredWindowAttributes(hWnd, crKey, bAlpha, dwFlags);
}

void DrawScaledTransparentBitmap(TCanvas* Canvas, TBitmap* Bitmap, TColor BackColor, double Scale, const TRect& Rc) {
  if (Bitmap == nullptr || Bitmap->Empty()) return;
  // The target size is the scaled size, rounded: a 16-pixel glyph at Scale 1.25 becomes 20. A
  // scale small enough to round to 0 draws nothing.
  const int w = int(Round(Bitmap->Width() * Scale));
  const int h = int(Round(Bitmap->Height() * Scale));
  if (w <= 0 || h <= 0) return;
  TBitmap work;
  // The work bitmap is filled with BackColor first, so transparent parts come out in that colour.
  work.SetPixelFormat(pf24bit);
  work.SetSize(w, h);
  work.Canvas()->Brush()->SetColor(BackColor);
  work.Canvas()->FillRect(TRect(0, 0, w, h));
  // Only a scale of exactly 1.0 uses the top-left pixel as the transparent key. Any other scale
  // stretches the whole bitmap without a key, so key-coloured pixels show as they are.
  if (Scale == 1.0) {
    const TColor key = Bitmap->Canvas()->Pixels(0, 0);
    ::TransparentBlt(work.Canvas()->Handle(), 0, 0, w, h, Bitmap->Canvas()->Handle(), 0, 0, Bitmap->Width(),
                     Bitmap->Height(), COLORREF(ColorToRGB(key)));
  } else {
    work.Canvas()->StretchDraw(TRect(0, 0, w, h), Bitmap);
  }
  // The result is drawn at Rc's top-left corner. Rc's size neither clips nor centres it.
  Canvas->Draw(Rc.Left, Rc.Top, &work);
}

// ---------------------------------------------------------------------------
// Marks and indicators

void DrawErrorMarker(TCanvas* Canvas, const QString& Text, int Count, int Start, int YOffset, const TRect& Rc) {
  // A negative start, an empty text or nothing to mark draws nothing.
  if (Count <= 0 || Start < 0 || Text.isEmpty()) return;
  // Where a one-line edit of the rectangle puts the characters: its text
  // starts at the left edge, one pixel in.
  auto position = [&](int index) {
    // An index past the text's end is placed at the width of all characters but the last, plus 4.
    if (index >= Text.size()) return Canvas->TextWidth(Text.left(Text.size() - 1)) + 4;
    return Canvas->TextWidth(Text.left(index));
  };
  const int x1 = Rc.Left + 1 + position(Start);
  // x2 is where the last marked character starts, not where it ends.
  const int x2 = Rc.Left + 1 + position(Start + Count - 1);
  // The characters' top is the rectangle's; the wave runs under them.
  const int y = Rc.Top + YOffset + 3;
  // 0x0000FF is pure red in the 0x00BBGGRR layout.
  Canvas->Pen()->SetColor(0x0000FF);
  Canvas->Pen()->SetWidth(2);
  Canvas->MoveTo(x1, y);
  bool down = true;
  // The wave alternates between y + 3 and y every 3 pixels with a 2-pixel pen, and has at least
  // one segment. For x1 10 and x2 22 it goes 13 down, 16 up, 19 down, 22 up.
  for (int x = x1 + 3; x <= std::max(x2, x1 + 3); x += 3) {
    Canvas->LineTo(x, down ? y + 3 : y);
    down = !down;
  }
  // The pen's width is restored to 1, but its colour stays red.
  Canvas->Pen()->SetWidth(1);
}

void DrawRangeIndicator(TCanvas* Canvas, TRect Rc, int Value, TColor PositiveColor, TColor NegativeColor,
                        bool ShowValue, int Range) {
  Rc = TRect(Rc.Left + 2, Rc.Top + 2, Rc.Right - 2, Rc.Bottom - 2);
  // Example: after the inset a width of 100 gives half 50. Range 10 and Value 4 give e = 20, a bar
  // 20 pixels to the right of middle. Value -4 gives a bar 20 pixels to the left.
  const int half = (Rc.Right - Rc.Left) / 2;
  const int middle = Rc.Left + half;
  // A range of 0 has no scale: no bar (and the value shows as 0).
  Range = std::abs(Range);
  // Range is taken as its absolute value, so a negative Range scales the same way.
  Value = Range == 0 ? 0 : std::clamp(Value, -Range, Range);
  const int e = Range == 0 ? 0 : int(Round(double(half) * Value / Range));
  if (e > 0)
    SolidRect(Canvas, PositiveColor, middle, Rc.Top, middle + e, Rc.Bottom);
  else if (e < 0)
    SolidRect(Canvas, NegativeColor, middle + e, Rc.Top, middle, Rc.Bottom);
  if (ShowValue) {
    const QString text = QString::number(Value);
    const int mode = ::SetBkMode(Canvas->Handle(), TRANSPARENT);
    // The value is centred on the middle at the top of the inset rectangle, over the bar with a
    // transparent background.
    Canvas->TextOut(middle - Canvas->TextWidth(text) / 2, Rc.Top, text);
    ::SetBkMode(Canvas->Handle(), mode);
  }
}

QString ProgressBarText(const QString& FormatText, int Divider, int Max, int Min, double Value, int& Percent) {
  QString text;
  if (!FormatText.isEmpty()) {
    // The first 'd', or else the first 'u', counts as an integer conversion only if it follows
    // '%', '*', '.' or a digit, as in "%d" or "%.0d". A 'd' at index 0 or after a letter does not
    // count.
    int at = FormatText.indexOf(u'd');
    if (at < 0) at = FormatText.indexOf(u'u');
    const QChar before = at > 0 ? FormatText[at - 1] : QChar();
    const bool integer = at > 0 && (before == u'%' || before == u'*' || before == u'.' || before.isDigit());
    // A Divider of 0 is treated as 1, so the divisions below never divide by zero.
    if (Divider == 0) Divider = 1;
    try {
      if (integer)
        text = Format(FormatText, {TVarRec(int(Round(Round(Value) / double(Divider))))});
      else
        text = Format(FormatText, {TVarRec(Value / Divider)});
    } catch (const Exception&) {
      // If Format throws, the format text itself is shown.
      text = FormatText;
    }
    // A bar of no extent is empty.
    Percent = Max == Min ? 0 : int(Round((Value - Min) * 100 / (Max - Min)));
  } else {
    // Without a format, Value is taken as the percentage itself, shown as, say, "42%".
    Percent = int(Round(Value));
    text = QString::number(Percent) + u'%';
  }
  // Both paths end clamped to 0..100, so a Value outside Min..Max cannot overflow the bar.
  Percent = std::clamp(Percent, 0, 100);
  return text;
}

void DrawProgressBar(TCanvas* Canvas, TRect Rc, TColor Color, bool TextLow, TColor FrameColor,
                     const QString& FormatText, int Divider, int Max, int Min, int MarginY, int MarginX,
                     double Value, TColor RemainingFontColor, TColor RemainingColor, TColor FontColor) {
  // The brush colour on entry is kept for the outermost outline drawn at the end.
  const TColor outer = Canvas->Brush()->Color();
  int percent = 0;
  const QString text = ProgressBarText(FormatText, Divider, Max, Min, Value, percent);
  Rc = TRect(Rc.Left + MarginX, Rc.Top + MarginY, Rc.Right - MarginX, Rc.Bottom - MarginY);
  if (Rc.Right <= Rc.Left || Rc.Bottom <= Rc.Top) return;
  // done is the x where the filled part ends: 30 percent of a 200-pixel bar gives Rc.Left + 60.
  const int done = Rc.Left + int(Round(percent * (Rc.Right - Rc.Left) / 100.0));
  // An empty text is measured as "gh", so its line height still places ty.
  const int th = Canvas->TextHeight(text.isEmpty() ? QStringLiteral("gh") : text);
  const int tx = Rc.Left + ((Rc.Right - Rc.Left) - Canvas->TextWidth(text)) / 2;
  // TextLow puts the text's top half a line below the middle. Otherwise the text is centred
  // vertically.
  const int ty = TextLow ? Rc.Top + (Rc.Bottom - Rc.Top) / 2 + th / 2 : Rc.Top + ((Rc.Bottom - Rc.Top) - th) / 2;
  // Each part draws its fill and the whole text clipped to its own span, sharing tx and ty. Text
  // that crosses done therefore changes colour exactly at the boundary.
  auto part = [&](int L, int Rt, TColor Fill, TColor Ink) {
    if (Rt <= L) return;
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(Fill);
    Canvas->Font()->SetColor(Ink);
    Canvas->TextRect(TRect(L, Rc.Top, Rt, Rc.Bottom), tx, ty, text);
  };
  part(Rc.Left, done, Color, FontColor);
  // The remaining part defaults to the window colour when RemainingColor is none.
  part(done, Rc.Right, RemainingColor == clNone ? clWindow : RemainingColor, RemainingFontColor);
  Canvas->Brush()->SetStyle(bsClear);
  if (FrameColor != clNone) {
    Canvas->Pen()->SetColor(FrameColor);
    // The frame sits one pixel outside the bar, drawn with a clear brush so it does not cover the
    // fill.
    Canvas->Rectangle(Rc.Left - 1, Rc.Top - 1, Rc.Right + 1, Rc.Bottom + 1);
  }
  Canvas->Pen()->SetColor(outer);
  // A second outline 2 pixels out, in the brush colour on entry, overdraws what was around the
  // bar.
  Canvas->Rectangle(Rc.Left - 2, Rc.Top - 2, Rc.Right + 2, Rc.Bottom + 2);
  Canvas->Brush()->SetStyle(bsSolid);
}

void DrawProgressPie(TCanvas* Canvas, const TRect& Rc, TColor Color, bool SeedAbove, int Percent) {
  const int w = Rc.Right - Rc.Left;
  const int h = Rc.Bottom - Rc.Top;
  const int cx = Rc.Left + w / 2;
  const int cy = Rc.Top + h / 2;
  // The angle runs clockwise from 12 o'clock: 25 percent gives pi/2, so ex = cx + (w + 1)/2 and ey
  // = cy, the right-hand point.
  const double angle = std::clamp(Percent, 0, 100) / 100.0 * 2 * M_PI;
  const int ex = cx + int(Round((w + 1) / 2.0 * std::sin(angle)));
  const int ey = cy - int(Round((h + 1) / 2.0 * std::cos(angle)));
  // The sector is drawn as a pie (what a flood fill bounded by the grey
  // outline gives), then the grey outline and the two radii over it.
  if (Percent > 0) {
    Canvas->Pen()->SetColor(Color);
    Canvas->Brush()->SetColor(Color);
    Canvas->Brush()->SetStyle(bsSolid);
    // At 100 percent or more the whole ellipse is filled. At 0 or below no sector is drawn and
    // only the outline and radii remain.
    if (Percent >= 100)
      Canvas->Ellipse(Rc);
    else
      // Counter-clockwise from the end point to 12 o'clock is the clockwise
      // sector from 12 o'clock to the end point.
      Canvas->Pie(Rc.Left, Rc.Top, Rc.Right, Rc.Bottom, ex, ey, cx, Rc.Top);
  }
  (void)SeedAbove;
  // The grey outline is drawn with a clear brush over the sector. Then come the radius from 12
  // o'clock to the centre and the radius from the centre to the end point.
  Canvas->Pen()->SetColor(0x808080);
  Canvas->Pen()->SetWidth(1);
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->Ellipse(Rc);
  Canvas->Brush()->SetStyle(bsSolid);
  kitgrid::Line(Canvas, cx, Rc.Top, cx, cy);
  kitgrid::Line(Canvas, cx, cy, ex, ey);
}

void DrawCellProgress(TCanvas* Canvas, TRect Rc, int Percent, TGridProgressAppearance* A, TColor BackColor,
                      bool Vertical, TFont* Font, TColor FontColor) {
  // Without an appearance nothing is drawn, not even the background.
  if (A == nullptr) return;
  Percent = std::clamp(Percent, 0, 100);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(BackColor);
  // The first rectangle fills the background. With no border, its outline is drawn in BackColor so
  // that it stays invisible.
  Canvas->Pen()->SetColor(A->ShowBorder() ? A->BorderColor() : BackColor);
  Canvas->Rectangle(Rc);
  // z is the usable length along the bar, inside a one-pixel border on each side.
  const int z = (Vertical ? Rc.Bottom - Rc.Top : Rc.Right - Rc.Left) - 2;
  // from and len are measured along the bar. A vertical bar grows from the bottom up, and a
  // horizontal one from the left.
  auto fillPart = [&](int from, int len, TColor c, TColor cTo) {
    if (len <= 0) return;
    TRect p = Vertical ? TRect(Rc.Left + 1, Rc.Bottom - 1 - from - len, Rc.Right - 1, Rc.Bottom - 1 - from)
                       : TRect(Rc.Left + 1 + from, Rc.Top + 1, Rc.Left + 1 + from + len, Rc.Bottom - 1);
    // With gradients, the piece is split across the bar into two halves shaded cTo to c and c to
    // cTo. This gives c along the middle and cTo at both edges.
    if (A->ShowGradient()) {
      TRect a = p, b = p;
      if (Vertical) {
        a.Right = p.Left + (p.Right - p.Left) / 2;
        b.Left = a.Right;
      } else {
        a.Bottom = p.Top + (p.Bottom - p.Top) / 2;
        b.Top = a.Bottom;
      }
      FillGradientRect(Canvas, cTo, c, Vertical, a, A->Steps());
      FillGradientRect(Canvas, c, cTo, Vertical, b, A->Steps());
    } else {
      SolidRect(Canvas, c, p.Left, p.Top, p.Right, p.Bottom);
    }
  };
  // pct maps a percentage onto z pixels, rounded: z 98 and 50 percent give 49.
  auto pct = [&](int p) { return int(Round(z * p / 100.0)); };
  // Stacked bars draw consecutive segments: level 0 up to Level1Perc, level 1 up to Level2Perc,
  // then level 3. At 100 percent the last segment takes whatever is left of z, so rounding leaves
  // no gap.
  if (Percent > 0 && A->Stacked()) {
    const int l0 = pct(std::min(Percent, A->Level1Perc()));
    fillPart(0, l0, A->Level0Color(), A->Level0ColorTo());
    if (Percent >= A->Level1Perc()) {
      const int l1 = pct(std::min(Percent, A->Level2Perc()) - A->Level1Perc());
      fillPart(l0, l1, A->Level1Color(), A->Level1ColorTo());
      if (Percent >= A->Level2Perc()) {
        const int l2 = Percent >= 100 ? z - l0 - l1 : pct(Percent - A->Level2Perc());
        fillPart(l0 + l1, l2, A->Level3Color(), A->Level3ColorTo());
      }
    }
  } else if (Percent > 0) {
    // A bar that is not stacked takes one colour: level 0 below Level1Perc, level 1 below
    // Level2Perc, level 3 at 100, and level 2 otherwise.
    TColor c = A->Level2Color(), cTo = A->Level2ColorTo();
    if (Percent < A->Level1Perc()) {
      c = A->Level0Color();
      cTo = A->Level0ColorTo();
    } else if (Percent < A->Level2Perc()) {
      c = A->Level1Color();
      cTo = A->Level1ColorTo();
    } else if (Percent >= 100) {
      c = A->Level3Color();
      cTo = A->Level3ColorTo();
    }
    const int len = pct(Percent);
    if (A->CompletionSmooth()) {
      fillPart(0, len, c, cTo);
    } else if (len < 10) {
      if (len > 1) fillPart(0, len, c, cTo);
    } else {
      int at = 2;
      const int blocks = len / 9 - 1;
      fillPart(at, 7, c, cTo);
      for (int i = 0; i < blocks; ++i) {
        at += 9;
        fillPart(at, 7, c, cTo);
      }
      const int rest = len % 9;
      if (rest > 2) fillPart(at + 9, rest - 1, c, cTo);
    }
  }
  if (A->ShowPercentage() && Font != nullptr) {
    Canvas->Font()->Assign(Font);
    Canvas->Font()->SetColor(FontColor);
    const QString text = QString::number(Percent) + u'%';
    const int mode = ::SetBkMode(Canvas->Handle(), TRANSPARENT);
    if (Vertical) {
      // Orientation 900 is 90 degrees, text running upwards. Its origin is placed half the text's
      // width below the centre, so the rotated text ends up centred.
      Canvas->Font()->SetOrientation(900);
      const int tw = Canvas->TextWidth(text);
      const int th = Canvas->TextHeight(text);
      Canvas->TextOut(Rc.Left + ((Rc.Right - Rc.Left) - th) / 2, Rc.Top + ((Rc.Bottom - Rc.Top) + tw) / 2, text);
      Canvas->Font()->SetOrientation(0);
    } else {
      Canvas->TextOut(Rc.Left + ((Rc.Right - Rc.Left) - Canvas->TextWidth(text)) / 2,
                      Rc.Top + ((Rc.Bottom - Rc.Top) - Canvas->TextHeight(text)) / 2, text);
    }
    ::SetBkMode(Canvas->Handle(), mode);
  }
  // The outline is drawn again with a clear brush, so the fill cannot cover the border.
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->Pen()->SetColor(A->ShowBorder() ? A->BorderColor() : BackColor);
  Canvas->Rectangle(Rc);
  Canvas->Brush()->SetStyle(bsSolid);
}

// ---------------------------------------------------------------------------
// Shapes

QVector<TPoint> CellShapePoints(int Left, int Top, TCellShape Shape, int H, int W) {
  // A circle or square is forced into a square with the smaller side, just as DrawCellShape does.
  if (Shape == csCircle || Shape == csSquare || Shape == csRoundSquare) W = H = std::min(W, H);
  const int w2 = W / 2, h2 = H / 2;
  // we and he round W and H down to even values, so that the arrows' half and quarter points fall
  // on whole pixels: W 15 gives we 14.
  const int we = W & ~1, he = H & ~1;
  const int l = Left, t = Top;
  // A star has 10 points every 36 degrees, clockwise from the top. The points alternate between
  // the full radii and one third of them.
  auto star = [&](bool half) {
    QVector<TPoint> pts;
    const int cx = l + w2, cy = t + h2;
    for (int i = 0; i < 10; ++i) {
      const double a = i * 36 * M_PI / 180;
      const bool outer = i % 2 == 0;
      const double rx = outer ? w2 : w2 / 3.0, ry = outer ? h2 : h2 / 3.0;
      const TPoint p(cx + int(Round(rx * std::sin(a))), cy - int(Round(ry * std::cos(a))));
      // The left half: the top point, the inner point at 180 degrees and
      // the points from 216 degrees on.
      if (!half || i == 0 || i >= 5) pts << p;
    }
    return pts;
  };
  switch (Shape) {
    case csTriangleLeft: return {TPoint(l + W, t), TPoint(l + W, t + H), TPoint(l, t + h2)};
    case csTriangleRight: return {TPoint(l, t), TPoint(l, t + H), TPoint(l + W, t + h2)};
    case csTriangleUp: return {TPoint(l, t + H), TPoint(l + W, t + H), TPoint(l + w2, t)};
    case csTriangleDown: return {TPoint(l, t), TPoint(l + W, t), TPoint(l + w2, t + H)};
    // The diamond uses 2 * w2 and 2 * h2, so an odd size is drawn one pixel smaller.
    case csDiamond: return {TPoint(l, t + h2), TPoint(l + w2, t), TPoint(l + 2 * w2, t + h2), TPoint(l + w2, t + 2 * h2)};
    case csStar: return star(false);
    case csHalfStar: return star(true);
    case csArrowUp:
      return {TPoint(l, t + h2),          TPoint(l + we / 2, t),         TPoint(l + we, t + h2),
              TPoint(l + 3 * we / 4, t + h2), TPoint(l + 3 * we / 4, t + H), TPoint(l + we / 4, t + H),
              TPoint(l + we / 4, t + h2)};
    case csArrowDown:
      return {TPoint(l, t + H - h2),          TPoint(l + we / 2, t + H),     TPoint(l + we, t + H - h2),
              TPoint(l + 3 * we / 4, t + H - h2), TPoint(l + 3 * we / 4, t), TPoint(l + we / 4, t),
              TPoint(l + we / 4, t + H - h2)};
    case csArrowLeft:
      return {TPoint(l, t + he / 2),          TPoint(l + w2, t),             TPoint(l + w2, t + he / 4),
              TPoint(l + W, t + he / 4),      TPoint(l + W, t + 3 * he / 4), TPoint(l + w2, t + 3 * he / 4),
              TPoint(l + w2, t + he)};
    case csArrowRight:
      return {TPoint(l + W, t + he / 2),      TPoint(l + W - w2, t),         TPoint(l + W - w2, t + he / 4),
              TPoint(l, t + he / 4),          TPoint(l, t + 3 * he / 4),     TPoint(l + W - w2, t + 3 * he / 4),
              TPoint(l + W - w2, t + he)};
    // Any shape that is not a polygon yields no points.
    default: return {};
  }
}

void DrawCellShape(TCanvas* Canvas, int Left, int Top, TColor PenColor, TColor BrushColor, TCellShape Shape,
                   int H, int W) {
  Canvas->Pen()->SetColor(PenColor);
  Canvas->Pen()->SetWidth(1);
  Canvas->Brush()->SetColor(BrushColor);
  Canvas->Brush()->SetStyle(bsSolid);
  int w = W, h = H;
  if (Shape == csCircle || Shape == csSquare || Shape == csRoundSquare) w = h = std::min(W, H);
  switch (Shape) {
    case csRectangle:
    // Rectangles and squares are inset one pixel on every side.
    case csSquare: Canvas->Rectangle(Left + 1, Top + 1, Left + w - 1, Top + h - 1); return;
    case csCircle:
    case csEllips: Canvas->Ellipse(Left, Top, Left + w, Top + h); return;
    // The lines are one-pixel bars through the middle, drawn with SolidRect in BrushColor, so
    // PenColor is not used for them.
    case csLineVert: SolidRect(Canvas, BrushColor, Left + w / 2, Top, Left + w / 2 + 1, Top + h); return;
    case csLineHorz: SolidRect(Canvas, BrushColor, Left, Top + h / 2, Left + w, Top + h / 2 + 1); return;
    case csRoundRect:
    // The corner rounding is a fixed 10 pixels and does not scale with the shape.
    case csRoundSquare: Canvas->RoundRect(Left, Top, Left + w, Top + h, 10, 10); return;
    default: break;
  }
  // Every other shape is drawn as a polygon. A shape with no points draws nothing.
  const QVector<TPoint> pts = CellShapePoints(Left, Top, Shape, H, W);
  if (!pts.isEmpty()) Canvas->Polygon(std::span<const TPoint>(pts.constData(), size_t(pts.size())));
}
