// The flat look of the editor controls: drop-down button and border.

#include "grid/interaction/KsgFlatLook.h"

#include <QImage>
#include <string>

#include "grid/model/KitGridInternal.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Themes.h"
#include "platform/vcl/TypeConversions.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Theme.h"

namespace KsgFlatLook {

namespace {

// A one-pixel frame in a colour.
void Frame(HDC DC, const TRect& R, TColor Color) {
  // An empty rectangle draws nothing and creates no brush.
  if (R.IsEmpty()) return;
  const RECT r = vclconvert::ToRECT(R);
  // The colour goes through Rgb so that system colours resolve through the active style; the brush
  // lives only for this one FrameRect call.
  HBRUSH brush = CreateSolidBrush(COLORREF(Rgb(Color)));
  FrameRect(DC, &r, brush);
  DeleteObject(brush);
}

// Fills R in one solid colour, with the same empty-rectangle guard and short-lived brush as Frame;
// the button faces and the one-pixel lines are drawn with it.
void Fill(HDC DC, const TRect& R, TColor Color) {
  if (R.IsEmpty()) return;
  const RECT r = vclconvert::ToRECT(R);
  HBRUSH brush = CreateSolidBrush(COLORREF(Rgb(Color)));
  FillRect(DC, &r, brush);
  DeleteObject(brush);
}

}  // namespace

QString VersionText(DWORD Version) {
  return QStringLiteral("%1.%2.%3.%4")
      .arg((Version >> 24) & 0xFF)
      .arg((Version >> 16) & 0xFF)
      .arg((Version >> 8) & 0xFF)
      .arg(Version & 0xFF);
}

// The active style maps the colour first, then ColorToRGB turns any system colour into plain RGB,
// so callers can pass the result straight to COLORREF.
TColor Rgb(TColor Color) { return ColorToRGB(StyleServices().GetSystemColor(Color)); }

TColor ParentColor(const TControl* Control) {
  const TWinControl* parent = Control ? Control->Parent() : nullptr;
  // No control, or a control without a parent, falls back to the button face.
  if (!parent) return clBtnFace;
  // A form keeps its colour unpublished.
  if (const auto* form = dynamic_cast<const TCustomForm*>(parent)) return form->Color();
  // Any other parent is read through run-time type information: only a readable, non-class Color
  // property counts, and its ordinal value is the colour; otherwise the button face.
  if (const TPropInfo* prop = GetPropInfo(parent, QStringLiteral("Color"));
      prop && prop->HasGetter() && prop->Kind() != tkClass)
    return TColor(prop->GetOrd(parent));
  return clBtnFace;
}

// There are three paths, and each one ends the call: the coloured button when Colors.Face is set,
// else the themed combo part, else the classic frame control.
void PaintDropButton(HDC DC, const TRect& R, const TButtonColors& Colors, const TButtonState& State,
                     const TArrow& Arrow, int FaceInset) {
  if (R.IsEmpty()) return;
  if (Colors.Face != clNone) {
    // Down needs both held and hot, so a held button with the mouse elsewhere shows plain Face;
    // down wins over hot, and each falls back to Face when its own colour is unset.
    const bool down = State.Held && State.Hot;
    TColor face = Colors.Face;
    if (down && Colors.FaceDown != clNone) face = Colors.FaceDown;
    else if (State.Hot && Colors.FaceHot != clNone) face = Colors.FaceHot;
    // Only the face's left edge moves by FaceInset, and the border line stays at R.Left: with the
    // pickers' inset of 2 the face starts at Left + 2, leaving a one-pixel gap after the line.
    const TRect inner(R.Left + FaceInset, R.Top, R.Right, R.Bottom);
    Fill(DC, inner, face);
    Frame(DC, inner, face);
    if (Colors.Border != clNone) Fill(DC, TRect(R.Left, R.Top, R.Left + 1, R.Bottom), Colors.Border);
    // The ink is black when Arrow is unset, then follows the same down-over-hot order as the face.
    TColor ink = Colors.Arrow != clNone ? Colors.Arrow : clBlack;
    if (down && Colors.ArrowDown != clNone) ink = Colors.ArrowDown;
    else if (State.Hot && Colors.ArrowHot != clNone) ink = Colors.ArrowHot;
    POINT points[3];
    // The corners are offsets from R's top-left: ComboArrow (4,7),(10,7),(7,10) on a button at
    // (100,2) gives (104,9),(110,9),(107,12).
    for (int i = 0; i < 3; ++i) points[i] = POINT{R.Left + Arrow[i].X, R.Top + Arrow[i].Y};
    HBRUSH brush = CreateSolidBrush(COLORREF(Rgb(ink)));
    HPEN pen = CreatePen(PS_SOLID, 1, COLORREF(Rgb(ink)));
    // The brush fills and the pen outlines the triangle in one ink; the old objects go back into
    // the DC before the new ones are deleted.
    HGDIOBJ oldBrush = SelectObject(DC, brush);
    HGDIOBJ oldPen = SelectObject(DC, pen);
    Polygon(DC, points, 3);
    SelectObject(DC, oldBrush);
    SelectObject(DC, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
    return;
  }
  // Disabled is checked first; held with the list open is pressed; held, not hot or list open is
  // normal; only hot, not held and closed stays hot. For example, Hot with DroppedDown and no
  // button held gives normal.
  if (IsThemeActive()) {
    if (HTHEME theme = OpenThemeData(nullptr, u"combobox")) {
      int state = CBXS_HOT;
      if (!State.Enabled) state = CBXS_DISABLED;
      else if (State.Held && State.DroppedDown) state = CBXS_PRESSED;
      else if (State.Held || !State.Hot || State.DroppedDown) state = CBXS_NORMAL;
      const RECT r = vclconvert::ToRECT(R);
      const HRESULT hr = DrawThemeBackground(theme, DC, CP_DROPDOWNBUTTON, state, &r, nullptr);
      CloseThemeData(theme);
      // Only a successful theme draw ends here; a failed draw, or a theme that does not open,
      // falls through to the classic button.
      if (SUCCEEDED(hr)) return;
    }
  }
  RECT r{R.Left - 4, R.Top + 1, R.Right, R.Bottom - 1};
  // Hot, held and dropped-down state do not change the classic button; only Enabled does.
  DrawFrameControl(DC, &r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | (State.Enabled ? DFCS_FLAT : DFCS_INACTIVE));
}

// Decides the border without drawing it, so PaintBorder and the tests share one rule; FrameColor
// may be null, and it is written only for the two framed kinds.
TBorderKind BorderKind(const TBorderParams& P, TColor* FrameColor) {
  if (!P.Enabled && P.Themed && !P.DisabledBorder) {
    if (FrameColor) *FrameColor = DisabledFrameColor;
    return bkDisabledFrame;
  }
  TColor color = P.BorderColor;
  // With BorderColor red and FocusBorderColor blue, a focused control gets blue and an unfocused
  // one red; with only FocusBorderColor blue, an unfocused control gets bkNone and a focused one
  // blue.
  if (color == clNone || (P.Focused && P.FocusBorderColor != clNone)) {
    color = P.FocusBorderColor;
    if (color != clNone && !P.Focused) return bkNone;
  }
  if (color == clNone) return bkClassic;
  if (FrameColor) *FrameColor = color;
  return bkColored;
}

void PaintBorder(HDC DC, const TRect& Window, const TBorderParams& P) {
  TColor color = clNone;
  // color stays clNone unless BorderKind fills it, so the disabled frame and the coloured frame
  // draw the same way.
  switch (BorderKind(P, &color)) {
    case bkNone: return;
    case bkDisabledFrame:
    case bkColored: Frame(DC, Window, color); return;
    case bkClassic: break;
  }
  const TColor outer = P.Hot ? clBtnFace : P.ParentColor;
  TRect r = Window;
  if (P.Hot) {
    RECT edge = vclconvert::ToRECT(r);
    // BF_ADJUST shrinks edge by the edge's width, and r is taken back from it so that the
    // following frames sit inside the sunken edge.
    DrawEdge(DC, &edge, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    r = TRect(edge.left, edge.top, edge.right, edge.bottom);
    Frame(DC, r, outer);
    r.Inflate(-1, -1);
    Frame(DC, r, P.ControlColor);
  } else {
    Frame(DC, r, outer);
    r.Inflate(-1, -1);
    // The inner rings stop ButtonWidth short of the right so they do not cross the drop-down
    // button; r is then restored to the full width inset by one.
    const int right = r.Right;
    r.Right -= P.ButtonWidth;
    Frame(DC, r, outer);
    r.Inflate(-1, -1);
    Frame(DC, r, P.ControlColor);
    r.Inflate(1, 1);
    r.Right = right;
  }
  if (P.Flat && P.FlatLineColor != clNone) {
    // The line lies on the window's last row: with Window 0..120 not hot and ButtonWidth 17, r is
    // 1..119, so the line runs from x -1 up to 101 (exclusive).
    const int y = Window.Bottom - 1;
    Fill(DC, TRect(r.Left - 2, y, r.Right - P.ButtonWidth - 1, y + 1), P.FlatLineColor);
  }
}

// Left places put the label's right edge Margin before the control, top places put its bottom edge
// Margin above it, and right and bottom places put it Margin beyond; the ...Left variants start
// Margin left of the control without taking off the label's width.
TPoint LabelTopLeft(TLabelPlace Place, const TRect& Control, int LabelWidth, int LabelHeight, int Margin,
                    int BorderAllowance) {
  const int left = Control.Left, top = Control.Top, width = Control.Width(), height = Control.Height();
  const int w = LabelWidth, h = LabelHeight, m = Margin;
  // For example, top 10, height 21, BorderAllowance 4 and label height 13 give 10 + (21 - 4 - 13)
  // / 2 = 12.
  const int centreY = top + (height - BorderAllowance - h) / 2;
  const int centreX = left + (width - w) / 2;
  switch (Place) {
    case lpxLeftTop: return TPoint(left - w - m, top);
    case lpxLeftCenter: return TPoint(left - w - m, centreY);
    case lpxLeftBottom: return TPoint(left - w - m, top + height - h);
    case lpxTopLeft: return TPoint(left, top - h - m);
    case lpxBottomLeft: return TPoint(left, top + height + m);
    case lpxLeftTopLeft: return TPoint(left - m, top);
    case lpxLeftCenterLeft: return TPoint(left - m, centreY);
    case lpxLeftBottomLeft: return TPoint(left - m, top + height - h);
    case lpxTopCenter: return TPoint(centreX, top - h - m);
    case lpxBottomCenter: return TPoint(centreX, top + height + m);
    case lpxRightTop: return TPoint(left + width + m, top);
    case lpxRightCenter: return TPoint(left + width + m, centreY);
    case lpxRighBottom: return TPoint(left + width + m, top + height - h);
    case lpxTopRight: return TPoint(left + width - w, top - h - m);
    case lpxBottomRight: return TPoint(left + width - w, top + height + m);
  }
  // Any value outside the listed places falls back to the control's own top-left.
  return TPoint(left, top);
}

// Font must not be null. With DT_CALCRECT, r is only updated and nothing is drawn, on a DC over a
// scratch image; the font is selected back out before the DC is deleted.
int CaptionWidth(TFont* Font, const QString& Caption) {
  QImage scratch(4, 4, QImage::Format_ARGB32_Premultiplied);
  HDC dc = CreateImageDC(&scratch);
  HGDIOBJ old = SelectObject(dc, Font->Handle());
  RECT r{0, 0, 1000, 255};
  const std::u16string text = Caption.toStdU16String();
  DrawTextW(dc, reinterpret_cast<LPCWSTR>(text.c_str()), int(text.size()), &r, DT_CALCRECT | DT_HIDEPREFIX);
  SelectObject(dc, old);
  DeleteDC(dc);
  return r.right - r.left;
}

// Saves the DC state first, so LeaveWindowDC can undo the origin and the clip with one RestoreDC;
// Saved must be passed back unchanged.
void EnterWindowDC(HDC DC, const TWinControl* Control, int& Saved) {
  Saved = SaveDC(DC);
  // With the origin at the window's corner and the clip reset to the window's full size, painting
  // can cover the frame outside the client area but cannot go past the window.
  SetViewportOrgEx(DC, 0, 0, nullptr);
  SelectClipRgn(DC, nullptr);
  IntersectClipRect(DC, 0, 0, Control->Width(), Control->Height());
}

void LeaveWindowDC(HDC DC, int Saved) { RestoreDC(DC, Saved); }

}  // namespace KsgFlatLook
