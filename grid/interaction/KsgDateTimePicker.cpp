// The flat date-time picker of the grid's date editor.

#include "grid/interaction/KsgDateTimePicker.h"

#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Theme.h"

namespace KsgDateTimePicker {

using namespace KsgFlatLook;

// Starts borderless with no border colour, so when Ctl3D is off PaintFlat draws the outline in the
// parent's colour, and in metro look the border is drawn only when disabled or when a focus border
// colour is set.
TKsgDateTimePicker::TKsgDateTimePicker(TComponent* AOwner) : TDateTimePicker(AOwner), TPickerLook(this) {
  FBorderStyle = bsNone;
  FBorderColor = clNone;
}

TKsgDateTimePicker::~TKsgDateTimePicker() = default;

TF_MESSAGE_MAP(TKsgDateTimePicker, TDateTimePicker) {
  return {
      TF_MESSAGE(CM_MOUSEENTER, CMMouseEnter),
      TF_MESSAGE(CM_MOUSELEAVE, CMMouseLeave),
  };
}

QString TKsgDateTimePicker::Version() const { return VersionText(GetVersionNr()); }

// The metro look applies only at run time; while designing, the picker paints as if not metro.
bool TKsgDateTimePicker::MetroLook() const { return FMetroStyle && !ComponentState().Contains(csDesigning); }

// The base paints first, then the flat parts are drawn over it on the window DC; without a paint
// DC nothing more is drawn.
void TKsgDateTimePicker::Paint() {
  TDateTimePicker::Paint();
  HDC dc = PaintDC();
  if (!dc) return;
  OnWindowDC(dc, this, [&] { PaintFlat(dc); });
}

// Metro pickers of any kind but time get a button at ClientWidth - FButtonWidth - 15, e.g. 120 -
// 17 - 15 = 88. The outline is the parent's colour for bsNone, else DisabledFrameColor with a
// theme, else FBorderColor.
void TKsgDateTimePicker::PaintFlat(HDC DC) {
  const bool metro = MetroLook();
  const TRect window(0, 0, Width(), Height());
  if (!Ctl3D() || metro) {
    if (metro && Kind() != dtkTime) PaintMetroButton(DC, ClientWidth() - FButtonWidth - 15);
    if (!Ctl3D()) {
      const TColor outline = FBorderStyle == bsNone ? ParentColor(this) : FIsThemed ? DisabledFrameColor : FBorderColor;
      HBRUSH brush = CreateSolidBrush(COLORREF(Rgb(outline)));
      RECT r{0, 0, Width(), Height()};
      FrameRect(DC, &r, brush);
      // A second, inner outline when visual styles are off; with them and a
      // border colour set (the frame's own painting) the top and left lines
      // inside the outline in the parent's colour.
      if (!IsThemeActive()) {
        InflateRect(&r, -1, -1);
        FrameRect(DC, &r, brush);
      } else if (FBorderColor != clNone) {
        HBRUSH parent = CreateSolidBrush(COLORREF(Rgb(ParentColor(this))));
        const RECT top{1, 1, Width() - 1, 2}, left{1, 1, 2, Height() - 1};
        FillRect(DC, &top, parent);
        FillRect(DC, &left, parent);
        DeleteObject(parent);
      }
      DeleteObject(brush);
    }
  }
  // Non-metro pickers stop here, so the metro border and button area are drawn only in the metro
  // look.
  if (!metro) return;
  if (!Enabled() || FBorderColor != clNone || FFocusBorderColor != clNone) PaintBorder(DC, window, BorderParams());
  // With an active visual style and IsWinXP, the button stays as the style drew it.
  if (IsThemeActive() && FIsWinXP) return;
  // The button area inside the border.
  RECT area{Width() - 1 - FButtonWidth, 1, Width() - 1, Height() - 1};
  // A hovered or focused button gets a raised inner edge unless the list is dropped down;
  // otherwise its area is filled with the button face.
  const bool hot = FMouseInControl || FHasFocus;
  if (hot) {
    if (!DroppedDown()) DrawEdge(DC, &area, BDR_RAISEDINNER, BF_RECT);
    return;
  }
  HBRUSH face = CreateSolidBrush(COLORREF(Rgb(clBtnFace)));
  FillRect(DC, &area, face);
  DeleteObject(face);
}

// The inherited handler may free the picker, so the guard stops any further use; a repaint follows
// only when TrackMouseMove reports a change.
void TKsgDateTimePicker::MouseMove(TShiftState Shift, int X, int Y) {
  const TComponentGuard alive(this);
  TDateTimePicker::MouseMove(Shift, X, Y);
  if (!alive) return;
  if (TrackMouseMove(X)) Invalidate();
}

// The focus state changes before the inherited enter handling runs, and a repaint follows only
// when it changed.
void TKsgDateTimePicker::DoEnter() {
  if (TrackFocus(true)) Invalidate();
  TDateTimePicker::DoEnter();
}

void TKsgDateTimePicker::DoExit() {
  if (TrackFocus(false)) Invalidate();
  TDateTimePicker::DoExit();
}

// A repaint follows only when the hover state changed.
void TKsgDateTimePicker::CMMouseEnter(TMessage& Message) {
  Inherited<TDateTimePicker>(Message);
  if (TrackMouseEnter()) Invalidate();
}

void TKsgDateTimePicker::CMMouseLeave(TMessage& Message) {
  TDateTimePicker::CMMouseLeave(Message);
  if (TrackMouseLeave()) Invalidate();
}

// Version is published read-only and not written to the stream.
TF_PUBLISHED(TKsgDateTimePicker, TDateTimePicker) {
  return TPublished<TKsgDateTimePicker>().String("Version", &TKsgDateTimePicker::Version).Stored(false);
}

}  // namespace KsgDateTimePicker
