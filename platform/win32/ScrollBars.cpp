// Window scroll bars: state, layout, painting, mouse tracking, and the
// functions of the window API over them.

#include "platform/win32/ScrollBars.h"

#include <algorithm>

#include "platform/win32/Scheduler.h"
#include "platform/win32/Theme.h"

namespace {

// Smallest thumb length in pixels once a page is set; Layout raises a proportional thumb that
// would come out shorter to this length.
constexpr int kMinThumb = 8;
// Delay before the first automatic repeat while an arrow or the track is held; Repeat then
// switches the same timer to kRepeatMs.
constexpr uint64_t kFirstRepeatMs = 400;
constexpr uint64_t kRepeatMs = 50;

// Only SB_HORZ and SB_VERT name a single bar; ShowScrollBar and EnableScrollBar accept SB_BOTH
// separately.
bool ValidBar(int nBar) { return nBar == SB_HORZ || nBar == SB_VERT; }

// a * b / c rounded half away from zero, in 64 bits.
int64_t MulDiv64(int64_t a, int64_t b, int64_t c) {
  // A zero divisor answers 0 instead of dividing.
  if (c == 0) return 0;
  int64_t n = a * b;
  // Making the divisor positive lets the c/2 offset push away from zero on both signs: MulDiv64(5,
  // 3, 2) gives (15 + 1) / 2 = 8 and MulDiv64(-5, 3, 2) gives (-15 - 1) / 2 = -8.
  if (c < 0) {
    n = -n;
    c = -c;
  }
  return n >= 0 ? (n + c / 2) / c : (n - c / 2) / c;
}

// Number of steps the position can move: Max - Min - (Page - 1), with a page of 0 counting as 1;
// Min 0, Max 99, Page 10 gives 90, so Pos runs 0..90. The result is negative when the page is
// larger than the range, and callers clamp it to 0.
int64_t PositionSpan(const TWindowScrollBars::TBar& b) {
  return int64_t(b.Max) - b.Min - std::max<int64_t>(int64_t(b.Page) - 1, 0);
}

// Keeps Pos within Min..Min + span; with the range above, a Pos of 95 becomes 90, and a negative
// span pins Pos to Min.
void ClampPosition(TWindowScrollBars::TBar& b) {
  const int64_t maxPos = int64_t(b.Min) + std::max<int64_t>(PositionSpan(b), 0);
  b.Pos = int(std::clamp<int64_t>(b.Pos, b.Min, maxPos));
}

// The window's bars; sets the last error and answers nullptr when there are
// none to reach.
TWindowScrollBars* BarsOf(HWND hWnd, TScrollBarWindow** Host = nullptr) {
  // Two failures with different last errors: no window for the handle, or a window that is not a
  // scroll bar host or has no bars object; Host is written only on success.
  TWindowObject* window = FindWindowObject(hWnd);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  auto* host = dynamic_cast<TScrollBarWindow*>(window);
  TWindowScrollBars* bars = host ? host->WindowScrollBars() : nullptr;
  if (!bars) {
    SetLastError(ERROR_NO_SCROLLBARS);
    return nullptr;
  }
  if (Host) *Host = host;
  return bars;
}

// A frame change wins because WindowFrameChanged redoes the frame; otherwise the frame is only
// repainted when asked for.
void AfterChange(TScrollBarWindow* Host, bool FrameChanged, bool Redraw) {
  if (!Host) return;
  if (FrameChanged) Host->WindowFrameChanged();
  else if (Redraw) Host->RedrawFrame();
}

// Rectangles are half-open: a point on the right or bottom edge is outside. Empty is true for zero
// or negative width or height.
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

// ---------------------------------------------------------------------------
// TWindowScrollBars

TWindowScrollBars::TWindowScrollBars(HWND Window) : FWindow(Window) {}

// Stops the repeat timer, whose callback captures this, before the object goes away.
TWindowScrollBars::~TWindowScrollBars() { StopTimer(); }

// Each bar whose style bit is set starts existing and visible with range 0..100; Page and Pos are
// not touched here.
void TWindowScrollBars::InitFromStyle(DWORD Style) {
  for (int nBar : {SB_HORZ, SB_VERT}) {
    if (!(Style & (nBar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))) continue;
    TBar& b = MutableBar(nBar);
    b.Exists = true;
    b.Visible = true;
    b.Min = 0;
    b.Max = 100;
  }
}

// Order matters: the range is set first, then the page is capped to the range size, then the
// position is clamped against both. An nMax below nMin is raised to nMin; for range 0..9 (size
// 10), a page of 15 becomes 10.
bool TWindowScrollBars::SetInfo(int nBar, const SCROLLINFO& Info) {
  TBar& b = MutableBar(nBar);
  b.Exists = true;
  if (Info.fMask & SIF_RANGE) {
    b.Min = Info.nMin;
    b.Max = std::max(Info.nMax, Info.nMin);
  }
  if (Info.fMask & SIF_PAGE) b.Page = Info.nPage;
  const int64_t span = int64_t(b.Max) - b.Min + 1;
  if (int64_t(b.Page) > span) b.Page = UINT(span);
  if (Info.fMask & SIF_POS) b.Pos = Info.nPos;
  ClampPosition(b);
  // While this bar's thumb is being dragged, TrackPos keeps the dragged value; otherwise it
  // follows Pos.
  if (!(FTrack.Active && FTrack.Bar == nBar && FTrack.Part == spThumb)) b.TrackPos = b.Pos;
  // Only a range or page change can show or hide the bar, so only then can the answer be true,
  // meaning the frame must be laid out again; a position change alone answers false.
  if (Info.fMask & (SIF_RANGE | SIF_PAGE)) return ApplyNeed(nBar, (Info.fMask & SIF_DISABLENOSCROLL) != 0);
  return false;
}

// A bar is needed when the range is not empty and the page (0 means none) does not cover it: Min
// 0, Max 99 with Page 100 is not needed, with Page 99 it is. With DisableNoScroll an unneeded bar
// stays shown but disabled.
bool TWindowScrollBars::ApplyNeed(int nBar, bool DisableNoScroll) {
  TBar& b = MutableBar(nBar);
  const bool needed = b.Max > b.Min && (b.Page == 0 || int64_t(b.Page) <= int64_t(b.Max) - b.Min);
  b.NoScrollDisabled = !needed && DisableNoScroll;
  const bool show = needed || DisableNoScroll;
  if (b.Visible == show) return false;
  b.Visible = show;
  // Hiding a bar that is being pressed or dragged ends that tracking.
  if (!show && FTrack.Active && FTrack.Bar == nBar) CancelTrack();
  return true;
}

// Showing also marks the bar as existing; hiding leaves Exists set, so the get functions still
// answer for it. Answers true only when visibility changed.
bool TWindowScrollBars::Show(int nBar, bool ShowBar) {
  TBar& b = MutableBar(nBar);
  if (ShowBar) b.Exists = true;
  if (b.Visible == ShowBar) return false;
  b.Visible = ShowBar;
  if (!ShowBar && FTrack.Active && FTrack.Bar == nBar) CancelTrack();
  return true;
}

// Bits beyond ESB_DISABLE_BOTH are dropped; the answer is true only when the arrow state changed,
// which EnableScrollBar uses for both its repaint and its return value.
bool TWindowScrollBars::Enable(int nBar, UINT Arrows) {
  TBar& b = MutableBar(nBar);
  Arrows &= ESB_DISABLE_BOTH;
  if (b.DisabledArrows == Arrows) return false;
  b.DisabledArrows = Arrows;
  return true;
}

// One disabled arrow leaves the bar usable; the bar counts as disabled only with both arrows off
// or after DisableNoScroll disabled it.
bool TWindowScrollBars::IsDisabled(int nBar) const {
  const TBar& b = Bar(nBar);
  return b.NoScrollDisabled || b.DisabledArrows == ESB_DISABLE_BOTH;
}

// --- geometry

RECT TWindowScrollBars::CalcClientArea(const RECT& Area) {
  // FArea is stored for BarRect, HitTest, Layout and Paint, so this must run after every frame
  // change before those are used. The client area loses the thickness of each visible bar and
  // never gets a negative size.
  FArea = Area;
  RECT r = Area;
  if (Bar(SB_VERT).Visible) r.right -= Thickness(SB_VERT);
  if (Bar(SB_HORZ).Visible) r.bottom -= Thickness(SB_HORZ);
  r.right = std::max(r.right, r.left);
  r.bottom = std::max(r.bottom, r.top);
  return r;
}

// The vertical bar runs down the right edge and stops above a visible horizontal bar, leaving a
// square corner that neither bar owns; the result is clamped inside FArea.
RECT TWindowScrollBars::BarRect(int nBar) const {
  RECT r{0, 0, 0, 0};
  if (!Bar(nBar).Visible) return r;
  if (nBar == SB_VERT) {
    r = RECT{FArea.right - Thickness(SB_VERT), FArea.top, FArea.right,
             FArea.bottom - (Bar(SB_HORZ).Visible ? Thickness(SB_HORZ) : 0)};
  } else {
    r = RECT{FArea.left, FArea.bottom - Thickness(SB_HORZ),
             FArea.right - (Bar(SB_VERT).Visible ? Thickness(SB_VERT) : 0), FArea.bottom};
  }
  r.left = std::max(r.left, FArea.left);
  r.top = std::max(r.top, FArea.top);
  r.right = std::max(r.right, r.left);
  r.bottom = std::max(r.bottom, r.top);
  return r;
}

// The corner square between two visible bars answers HTNOWHERE, so it is neither bar nor client.
int TWindowScrollBars::HitTest(POINT Pt) const {
  if (Contains(BarRect(SB_VERT), Pt)) return HTVSCROLL;
  if (Contains(BarRect(SB_HORZ), Pt)) return HTHSCROLL;
  if (Bar(SB_VERT).Visible && Bar(SB_HORZ).Visible) {
    const RECT corner{FArea.right - Thickness(SB_VERT), FArea.bottom - Thickness(SB_HORZ), FArea.right, FArea.bottom};
    if (Contains(corner, Pt)) return HTNOWHERE;
  }
  return HTCLIENT;
}

// Arrows are squares of the bar's thickness, shrunk to half the length on short bars. A vertical
// bar 17 wide and 100 tall has 17-pixel arrows and a 66-pixel track; with range 0..99 and Page 10
// the thumb is max(8, round(66 * 10 / 100) = 7) = 8, and Pos 45 with span 90 puts it round(58 * 45
// / 90) = 29 pixels into the track.
TWindowScrollBars::TLayout TWindowScrollBars::Layout(int nBar) const {
  TLayout l;
  const RECT r = BarRect(nBar);
  if (Empty(r)) return l;
  const bool horz = nBar == SB_HORZ;
  const int start = horz ? r.left : r.top;
  const int end = horz ? r.right : r.bottom;
  const int length = end - start;
  const int thick = horz ? r.bottom - r.top : r.right - r.left;
  const int arrow = std::min(thick, length / 2);
  auto span = [&](int a, int b) { return horz ? RECT{a, r.top, b, r.bottom} : RECT{r.left, a, r.right, b}; };
  l.ArrowLow = span(start, start + arrow);
  l.ArrowHigh = span(end - arrow, end);
  l.Track = span(start + arrow, end - arrow);
  const int track = length - 2 * arrow;
  if (IsDisabled(nBar) || track <= 0) return l;
  const TBar& b = Bar(nBar);
  const int64_t range = int64_t(b.Max) - b.Min;
  // Without a page the thumb is as long as the bar is thick; a thumb longer than the track is left
  // out.
  int thumb = thick;
  if (b.Page > 0) thumb = int(std::max<int64_t>(kMinThumb, MulDiv64(track, b.Page, range + 1)));
  if (thumb > track) return l;
  int thumbStart;
  // During this bar's thumb drag the thumb follows the pointer-derived ThumbStart instead of Pos,
  // clamped so it stays inside the track.
  if (FTrack.Active && FTrack.Part == spThumb && FTrack.Bar == nBar) {
    thumbStart = std::clamp(FTrack.ThumbStart, start + arrow, start + arrow + track - thumb);
  } else {
    const int64_t posSpan = PositionSpan(b);
    thumbStart = start + arrow + int(posSpan > 0 ? MulDiv64(track - thumb, int64_t(b.Pos) - b.Min, posSpan) : 0);
  }
  l.Thumb = span(thumbStart, thumbStart + thumb);
  return l;
}

// With no thumb, any point on an enabled bar's track answers spPageHigh; otherwise the side of the
// thumb the point lies on picks page up or page down.
TWindowScrollBars::TPart TWindowScrollBars::PartAt(int nBar, POINT Pt) const {
  if (!Contains(BarRect(nBar), Pt)) return spNone;
  const TLayout l = Layout(nBar);
  if (Contains(l.ArrowLow, Pt)) return spArrowLow;
  if (Contains(l.ArrowHigh, Pt)) return spArrowHigh;
  if (Empty(l.Thumb)) return Contains(l.Track, Pt) && !IsDisabled(nBar) ? spPageHigh : spNone;
  if (Contains(l.Thumb, Pt)) return spThumb;
  const int along = nBar == SB_HORZ ? Pt.x : Pt.y;
  const int thumbStart = nBar == SB_HORZ ? l.Thumb.left : l.Thumb.top;
  return along < thumbStart ? spPageLow : spPageHigh;
}

// Inverts Layout's mapping: the track's free pixels (track minus thumb) map onto the position
// span. With the example above, ThumbStart 29 pixels into the track gives 0 + round(29 * 90 / 58)
// = 45.
int TWindowScrollBars::PosFromThumb(int nBar, int ThumbStart) const {
  const TBar& b = Bar(nBar);
  const TLayout l = Layout(nBar);
  const bool horz = nBar == SB_HORZ;
  const int trackStart = horz ? l.Track.left : l.Track.top;
  const int track = horz ? l.Track.right - l.Track.left : l.Track.bottom - l.Track.top;
  const int thumb = horz ? l.Thumb.right - l.Thumb.left : l.Thumb.bottom - l.Thumb.top;
  const int64_t posSpan = std::max<int64_t>(PositionSpan(b), 0);
  // When the thumb fills the track there is no room to move, and the position is Min.
  if (track - thumb <= 0) return b.Min;
  const int64_t pos = int64_t(b.Min) + MulDiv64(ThumbStart - trackStart, posSpan, track - thumb);
  return int(std::clamp<int64_t>(pos, b.Min, int64_t(b.Min) + posSpan));
}

// --- painting

namespace {

// A brush is created and deleted on each call, so nothing stays selected or leaks between fills.
void FillColor(HDC DC, RECT R, COLORREF Color) {
  if (Empty(R)) return;
  HBRUSH brush = CreateSolidBrush(Color);
  FillRect(DC, &R, brush);
  DeleteObject(brush);
}

// A flat or Encarta button (arrow or thumb): the face colour (the shadow
// colour while pressed), a one-pixel outline in flat style.
void FlatButton(HDC DC, RECT R, bool Pressed, bool Outline) {
  // A pressed button uses the shadow colour; only the flat style draws the outline, the Encarta
  // style has none.
  if (Empty(R)) return;
  FillColor(DC, R, GetSysColor(Pressed ? COLOR_3DSHADOW : COLOR_3DFACE));
  if (!Outline) return;
  HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_3DSHADOW));
  FrameRect(DC, &R, frame);
  DeleteObject(frame);
}

// The arrow glyph of a flat button: a small solid triangle in the middle,
// pointing along Direction (0 left, 1 up, 2 right, 3 down).
void FlatArrowGlyph(HDC DC, RECT R, int Direction, bool Off) {
  // The triangle's size is a quarter of the shorter side, at least 1; a 17 by 17 button gives size
  // 4, a triangle 4 pixels deep and 8 across.
  const int w = R.right - R.left, h = R.bottom - R.top;
  const int size = std::max(1, std::min(w, h) / 4);
  const int cx = R.left + w / 2, cy = R.top + h / 2;
  POINT pts[3];
  switch (Direction) {
    case 0:
      pts[0] = {cx - size / 2, cy};
      pts[1] = {cx + size / 2, cy - size};
      pts[2] = {cx + size / 2, cy + size};
      break;
    case 1:
      pts[0] = {cx, cy - size / 2};
      pts[1] = {cx - size, cy + size / 2};
      pts[2] = {cx + size, cy + size / 2};
      break;
    case 2:
      pts[0] = {cx + size / 2, cy};
      pts[1] = {cx - size / 2, cy - size};
      pts[2] = {cx - size / 2, cy + size};
      break;
    default:
      pts[0] = {cx, cy + size / 2};
      pts[1] = {cx - size, cy - size / 2};
      pts[2] = {cx + size, cy - size / 2};
      break;
  }
  // Disabled arrows are drawn in the gray text colour.
  const COLORREF color = GetSysColor(Off ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
  HBRUSH brush = CreateSolidBrush(color);
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  // The previous brush and pen are put back before deleting the new ones, so the DC never keeps a
  // deleted object selected.
  HGDIOBJ oldBrush = SelectObject(DC, brush);
  HGDIOBJ oldPen = SelectObject(DC, pen);
  Polygon(DC, pts, 3);
  SelectObject(DC, oldPen);
  SelectObject(DC, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

}  // namespace

// The flat thickness overrides only while flat bars are active and the value was set; otherwise
// the system metric gives the vertical bar's width or the horizontal bar's height. Index 1 is
// vertical and 0 horizontal in every FFlat array.
int TWindowScrollBars::Thickness(int nBar) const {
  const int i = nBar == SB_VERT ? 1 : 0;
  if (FFlat.Active && FFlat.Thickness[i] > 0) return FFlat.Thickness[i];
  return GetSystemMetrics(nBar == SB_VERT ? SM_CXVSCROLL : SM_CYHSCROLL);
}

// Switching the flat look on or off resets every flat property to TFlatLook's defaults; the answer
// is true only when a visible bar's thickness changed, so the frame must be laid out again.
bool TWindowScrollBars::SetFlatActive(bool Value) {
  if (FFlat.Active == Value) return false;
  const int before[2] = {Thickness(SB_HORZ), Thickness(SB_VERT)};
  FFlat = TFlatLook{};
  FFlat.Active = Value;
  return (Bar(SB_HORZ).Visible && Thickness(SB_HORZ) != before[0]) ||
         (Bar(SB_VERT).Visible && Thickness(SB_VERT) != before[1]);
}

// Every property is refused while flat bars are off. Styles must be one of the three modes,
// thicknesses 1..0x7FFF; background colours are taken as given.
bool TWindowScrollBars::SetFlatProp(UINT Index, LONG_PTR Value, bool& FrameChanged) {
  FrameChanged = false;
  if (!FFlat.Active) return false;
  switch (Index) {
    case WSB_PROP_VSTYLE:
    case WSB_PROP_HSTYLE:
      if (Value != FSB_REGULAR_MODE && Value != FSB_ENCARTA_MODE && Value != FSB_FLAT_MODE) return false;
      FFlat.Style[Index == WSB_PROP_VSTYLE ? 1 : 0] = int(Value);
      return true;
    case WSB_PROP_CXVSCROLL:
    case WSB_PROP_CYHSCROLL: {
      if (Value < 1 || Value > 0x7FFF) return false;
      const int nBar = Index == WSB_PROP_CXVSCROLL ? SB_VERT : SB_HORZ;
      const int before = Thickness(nBar);
      FFlat.Thickness[nBar == SB_VERT ? 1 : 0] = int(Value);
      FrameChanged = Bar(nBar).Visible && Thickness(nBar) != before;
      return true;
    }
    case WSB_PROP_VBKGCOLOR:
    case WSB_PROP_HBKGCOLOR: FFlat.Background[Index == WSB_PROP_VBKGCOLOR ? 1 : 0] = COLORREF(Value); return true;
    default: return false;
  }
}

// The thickness properties report the effective Thickness, which is the system metric when no
// override is set.
bool TWindowScrollBars::GetFlatProp(UINT Index, int& Value) const {
  if (!FFlat.Active) return false;
  switch (Index) {
    case WSB_PROP_VSTYLE: Value = FFlat.Style[1]; return true;
    case WSB_PROP_HSTYLE: Value = FFlat.Style[0]; return true;
    case WSB_PROP_CXVSCROLL: Value = Thickness(SB_VERT); return true;
    case WSB_PROP_CYHSCROLL: Value = Thickness(SB_HORZ); return true;
    case WSB_PROP_VBKGCOLOR: Value = int(FFlat.Background[1]); return true;
    case WSB_PROP_HBKGCOLOR: Value = int(FFlat.Background[0]); return true;
    default: return false;
  }
}

// One theme handle serves both bars and is closed at the end. Flat and Encarta bars paint
// themselves; the others use the theme when the application is themed, else the classic frame
// controls.
void TWindowScrollBars::Paint(HDC DC) const {
  const bool themed = IsAppThemed();
  HTHEME theme = themed ? OpenThemeData(FWindow, u"SCROLLBAR") : nullptr;
  for (int nBar : {SB_HORZ, SB_VERT}) {
    if (!Bar(nBar).Visible) continue;
    const RECT r = BarRect(nBar);
    if (Empty(r)) continue;
    const TLayout l = Layout(nBar);
    const bool disabled = IsDisabled(nBar);
    const bool horz = nBar == SB_HORZ;
    const int flatStyle = FFlat.Active ? FFlat.Style[horz ? 0 : 1] : FSB_REGULAR_MODE;
    if (flatStyle != FSB_REGULAR_MODE) {
      // Flat and Encarta bars: the track in its colour, flat buttons.
      auto down = [&](TPart p) { return FTrack.Active && FTrack.Bar == nBar && FTrack.Part == p; };
      const COLORREF own = FFlat.Background[horz ? 0 : 1];
      // CLR_DEFAULT as the background falls back to the 3D highlight colour.
      FillColor(DC, r, own != CLR_DEFAULT ? own : GetSysColor(COLOR_3DHILIGHT));
      const bool outline = flatStyle == FSB_FLAT_MODE;
      const UINT arrows = Bar(nBar).DisabledArrows;
      FlatButton(DC, l.ArrowLow, down(spArrowLow), outline);
      FlatArrowGlyph(DC, l.ArrowLow, horz ? 0 : 1, disabled || (arrows & ESB_DISABLE_LTUP));
      FlatButton(DC, l.ArrowHigh, down(spArrowHigh), outline);
      FlatArrowGlyph(DC, l.ArrowHigh, horz ? 2 : 3, disabled || (arrows & ESB_DISABLE_RTDN));
      // A disabled flat bar shows no thumb.
      if (!disabled) FlatButton(DC, l.Thumb, down(spThumb), outline);
      continue;
    }
    RECT whole = r;
    FillRect(DC, &whole, GetSysColorBrush(COLOR_BTNFACE));
    const UINT arrows = Bar(nBar).DisabledArrows;
    auto pressed = [&](TPart p) { return FTrack.Active && FTrack.Bar == nBar && FTrack.Part == p; };
    // Arrows
    struct TArrow {
      RECT R;
      TPart Part;
      bool Off;
      int ThemeBase;
      UINT Classic;
    };
    const TArrow list[] = {
        {l.ArrowLow, spArrowLow, disabled || (arrows & ESB_DISABLE_LTUP), horz ? ABS_LEFTNORMAL : ABS_UPNORMAL,
         horz ? DFCS_SCROLLLEFT : DFCS_SCROLLUP},
        {l.ArrowHigh, spArrowHigh, disabled || (arrows & ESB_DISABLE_RTDN), horz ? ABS_RIGHTNORMAL : ABS_DOWNNORMAL,
         horz ? DFCS_SCROLLRIGHT : DFCS_SCROLLDOWN},
    };
    for (const TArrow& a : list) {
      if (Empty(a.R)) continue;
      RECT ar = a.R;
      if (theme) {
        // The arrow's theme state counts from its direction's normal state: +2 while pressed, +3
        // when off, off taking precedence.
        const int state = a.ThemeBase + (a.Off ? 3 : pressed(a.Part) ? 2 : 0);
        DrawThemeBackground(theme, DC, SBP_ARROWBTN, state, &ar, nullptr);
      } else {
        DrawFrameControl(DC, &ar, DFC_SCROLL,
                         a.Classic | (a.Off ? DFCS_INACTIVE : 0) | (pressed(a.Part) ? DFCS_PUSHED | DFCS_FLAT : 0));
      }
    }
    // Track halves and thumb
    RECT low = l.Track, high = l.Track;
    // With a thumb the track is split at it into a lower and an upper half; without one the lower
    // half covers the whole track.
    if (!Empty(l.Thumb)) {
      if (horz) {
        low.right = l.Thumb.left;
        high.left = l.Thumb.right;
      } else {
        low.bottom = l.Thumb.top;
        high.top = l.Thumb.bottom;
      }
    } else {
      high = RECT{0, 0, 0, 0};
    }
    auto track = [&](RECT tr, bool lower) {
      if (Empty(tr)) return;
      const bool down = pressed(lower ? spPageLow : spPageHigh);
      if (theme) {
        const int part = horz ? (lower ? SBP_LOWERTRACKHORZ : SBP_UPPERTRACKHORZ)
                              : (lower ? SBP_LOWERTRACKVERT : SBP_UPPERTRACKVERT);
        DrawThemeBackground(theme, DC, part, disabled ? SCRBS_DISABLED : down ? SCRBS_PRESSED : SCRBS_NORMAL, &tr,
                            nullptr);
      } else {
        // The classic track: half face, half highlight (the look of its
        // checkered pattern from a distance).
        const COLORREF face = GetSysColor(COLOR_3DFACE);
        const COLORREF light = GetSysColor(COLOR_3DHILIGHT);
        // Each channel is the average of face and highlight, e.g. face (240, 240, 240) and
        // highlight (255, 255, 255) give (247, 247, 247).
        const COLORREF mix = RGB(BYTE((GetRValue(face) + GetRValue(light)) / 2),
                                 BYTE((GetGValue(face) + GetGValue(light)) / 2),
                                 BYTE((GetBValue(face) + GetBValue(light)) / 2));
        // A pressed track half is filled in the dark shadow colour.
        HBRUSH brush = CreateSolidBrush(down ? GetSysColor(COLOR_3DDKSHADOW) : mix);
        FillRect(DC, &tr, brush);
        DeleteObject(brush);
      }
    };
    track(low, true);
    track(high, false);
    if (!Empty(l.Thumb)) {
      RECT tr = l.Thumb;
      if (theme) {
        DrawThemeBackground(theme, DC, horz ? SBP_THUMBBTNHORZ : SBP_THUMBBTNVERT,
                            pressed(spThumb) ? SCRBS_PRESSED : SCRBS_NORMAL, &tr, nullptr);
      } else {
        DrawFrameControl(DC, &tr, DFC_BUTTON, DFCS_BUTTONPUSH);
      }
    }
  }
  // The corner square between two visible bars is filled in the button face colour.
  if (Bar(SB_VERT).Visible && Bar(SB_HORZ).Visible) {
    RECT corner{FArea.right - Thickness(SB_VERT), FArea.bottom - Thickness(SB_HORZ), FArea.right, FArea.bottom};
    if (!Empty(corner)) FillRect(DC, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
  if (theme) CloseThemeData(theme);
}

// Repaints only while the handle still maps to a scroll bar host.
void TWindowScrollBars::Redraw() {
  if (auto* host = dynamic_cast<TScrollBarWindow*>(FindWindowObject(FWindow))) host->RedrawFrame();
}

// --- mouse

void TWindowScrollBars::Send(WORD Code, int Pos) {
  // The message is chosen by the tracked bar, so FTrack.Bar must be set first. The code goes in
  // the low word and the position in the high word, cut to its low 16 bits; GetScrollInfo's
  // TrackPos carries the full value.
  SendMessage(FWindow, FTrack.Bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(Code, WORD(Pos)), 0);
}

// Refuses an invalid, hidden or disabled bar, a point on no part, and a disabled arrow, leaving
// any current tracking alone.
bool TWindowScrollBars::BeginTrack(int nBar, POINT Pt) {
  if (!ValidBar(nBar) || !Bar(nBar).Visible || IsDisabled(nBar)) return false;
  const TPart part = PartAt(nBar, Pt);
  const UINT arrows = Bar(nBar).DisabledArrows;
  if (part == spNone || (part == spArrowLow && (arrows & ESB_DISABLE_LTUP)) ||
      (part == spArrowHigh && (arrows & ESB_DISABLE_RTDN)))
    return false;
  // Any earlier tracking is ended before the new one starts.
  CancelTrack();
  FTrack = TTrack{};
  FTrack.Active = true;
  FTrack.Bar = nBar;
  FTrack.Part = part;
  FTrack.Pt = Pt;
  // A thumb press sends nothing yet; ThumbOffset keeps the pointer's grip on the thumb during the
  // drag.
  if (part == spThumb) {
    const TLayout l = Layout(nBar);
    FTrack.ThumbStart = nBar == SB_HORZ ? l.Thumb.left : l.Thumb.top;
    FTrack.ThumbOffset = (nBar == SB_HORZ ? Pt.x : Pt.y) - FTrack.ThumbStart;
    MutableBar(nBar).TrackPos = Bar(nBar).Pos;
    Redraw();
    return true;
  }
  Redraw();
  // The handle is kept because the scroll message may destroy the window together with this
  // object; the IsWindow check comes first so members are read only while the window lives, and
  // the handler may also have ended tracking.
  const HWND window = FWindow;
  switch (part) {
    case spArrowLow: Send(SB_LINEUP, 0); break;
    case spArrowHigh: Send(SB_LINEDOWN, 0); break;
    case spPageLow: Send(SB_PAGEUP, 0); break;
    case spPageHigh: Send(SB_PAGEDOWN, 0); break;
    default: break;
  }
  if (!IsWindow(window) || !FTrack.Active) return true;
  // After the immediate first step, the timer waits kFirstRepeatMs; Repeat shortens it to
  // kRepeatMs.
  FTrack.FirstRepeat = true;
  FTrack.Timer = TScheduler::Instance().Start(kFirstRepeatMs, [this] { CallGuarded([this] { Repeat(); }); });
  return true;
}

// Thumb drags never repeat. The first call switches the timer to the short interval, even when the
// pointer has left the part.
void TWindowScrollBars::Repeat() {
  if (!FTrack.Active || FTrack.Part == spThumb) return;
  if (FTrack.FirstRepeat) {
    FTrack.FirstRepeat = false;
    TScheduler::Instance().Restart(FTrack.Timer, kRepeatMs);
  }
  // Only while the pointer is over the pressed part (for the track: until
  // the thumb has reached the pointer).
  if (PartAt(FTrack.Bar, FTrack.Pt) != FTrack.Part) return;
  WORD code = SB_LINEUP;
  switch (FTrack.Part) {
    case spArrowLow: code = SB_LINEUP; break;
    case spArrowHigh: code = SB_LINEDOWN; break;
    case spPageLow: code = SB_PAGEUP; break;
    case spPageHigh: code = SB_PAGEDOWN; break;
    default: return;
  }
  Send(code, 0);
}

// Called on pointer moves and on release; it does nothing unless tracking is active.
void TWindowScrollBars::TrackMouse(POINT Pt, bool Release) {
  if (!FTrack.Active) return;
  FTrack.Pt = Pt;
  const HWND window = FWindow;
  const int nBar = FTrack.Bar;
  if (FTrack.Part == spThumb) {
    const TLayout l = Layout(nBar);
    const bool horz = nBar == SB_HORZ;
    const int trackStart = horz ? l.Track.left : l.Track.top;
    const int trackEnd = horz ? l.Track.right : l.Track.bottom;
    const int thumb = horz ? l.Thumb.right - l.Thumb.left : l.Thumb.bottom - l.Thumb.top;
    // The new thumb start is the pointer minus the grip offset, clamped into the track: with grip
    // 3 and the pointer at 50 on a track 17..83 with an 8-pixel thumb, start is 47.
    const int start = std::clamp((horz ? Pt.x : Pt.y) - FTrack.ThumbOffset, trackStart, std::max(trackStart, trackEnd - thumb));
    const int pos = PosFromThumb(nBar, start);
    const bool moved = start != FTrack.ThumbStart;
    FTrack.ThumbStart = start;
    if (moved) Redraw();
    // SB_THUMBTRACK goes out only when the computed position changes, not on every pixel.
    if (pos != Bar(nBar).TrackPos) {
      MutableBar(nBar).TrackPos = pos;
      Send(SB_THUMBTRACK, pos);
      if (!IsWindow(window) || !FTrack.Active) return;
    }
    // On release SB_THUMBPOSITION carries the last tracked position, then SB_ENDSCROLL follows;
    // this code never changes Pos itself.
    if (!Release) return;
    Send(SB_THUMBPOSITION, Bar(nBar).TrackPos);
    if (!IsWindow(window)) return;
    FTrack.Active = false;
    Redraw();
    Send(SB_ENDSCROLL, 0);
    return;
  }
  // For arrows and track a move only repaints, since the pressed look depends on whether the
  // pointer is still over the part.
  if (!Release) {
    Redraw();
    return;
  }
  StopTimer();
  FTrack.Active = false;
  Redraw();
  Send(SB_ENDSCROLL, 0);
}

// An abandoned thumb drag sets TrackPos back to Pos; SB_ENDSCROLL goes out only if tracking was
// active and EndScroll is set.
void TWindowScrollBars::CancelTrack(bool EndScroll) {
  StopTimer();
  const bool wasActive = FTrack.Active;
  if (FTrack.Active && FTrack.Part == spThumb) MutableBar(FTrack.Bar).TrackPos = Bar(FTrack.Bar).Pos;
  FTrack.Active = false;
  if (!wasActive || !EndScroll) return;
  Redraw();
  Send(SB_ENDSCROLL, 0);
}

// A timer id of 0 means no timer.
void TWindowScrollBars::StopTimer() {
  if (FTrack.Timer) TScheduler::Instance().Stop(FTrack.Timer);
  FTrack.Timer = 0;
}

// ---------------------------------------------------------------------------
// The window API

int SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO lpsi, BOOL redraw) {
  // Both record sizes are accepted, the full one and the one without the trailing nTrackPos;
  // unknown mask bits are refused.
  if (!lpsi || !ValidBar(nBar) || (lpsi->cbSize != sizeof(SCROLLINFO) && lpsi->cbSize != sizeof(SCROLLINFO) - sizeof(int)) ||
      (lpsi->fMask & ~(SIF_ALL | SIF_DISABLENOSCROLL))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A range wider than 0x7FFFFFFF is refused before anything changes.
  if ((lpsi->fMask & SIF_RANGE) && int64_t(lpsi->nMax) - lpsi->nMin > 0x7FFFFFFF) {
    SetLastError(ERROR_INVALID_SCROLLBAR_RANGE);
    return 0;
  }
  TScrollBarWindow* host = nullptr;
  TWindowScrollBars* bars = BarsOf(hwnd, &host);
  if (!bars) return 0;
  const bool frame = bars->SetInfo(nBar, *lpsi);
  const int pos = bars->Bar(nBar).Pos;
  // Answers the position after SetInfo has clamped it.
  AfterChange(host, frame, redraw);
  return pos;
}

// The mask must ask for at least one item, and a bar that never existed is an error.
BOOL GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi) {
  if (!lpsi || !ValidBar(nBar) || (lpsi->cbSize != sizeof(SCROLLINFO) && lpsi->cbSize != sizeof(SCROLLINFO) - sizeof(int)) ||
      !(lpsi->fMask & SIF_ALL)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  TWindowScrollBars* bars = BarsOf(hwnd);
  if (!bars) return FALSE;
  const TWindowScrollBars::TBar& b = bars->Bar(nBar);
  if (!b.Exists) {
    SetLastError(ERROR_NO_SCROLLBARS);
    return FALSE;
  }
  if (lpsi->fMask & SIF_RANGE) {
    lpsi->nMin = b.Min;
    lpsi->nMax = b.Max;
  }
  if (lpsi->fMask & SIF_PAGE) lpsi->nPage = b.Page;
  if (lpsi->fMask & SIF_POS) lpsi->nPos = b.Pos;
  // TrackPos is written only into a full-size record.
  if ((lpsi->fMask & SIF_TRACKPOS) && lpsi->cbSize == sizeof(SCROLLINFO)) lpsi->nTrackPos = b.TrackPos;
  return TRUE;
}

// Answers the previous position and clears the last error, so a 0 answer can be told apart from
// failure. A position-only SetInfo never changes the frame.
int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw) {
  if (!ValidBar(nBar)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  TScrollBarWindow* host = nullptr;
  TWindowScrollBars* bars = BarsOf(hWnd, &host);
  if (!bars) return 0;
  const int previous = bars->Bar(nBar).Pos;
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, nPos, 0};
  bars->SetInfo(nBar, si);
  AfterChange(host, false, bRedraw);
  SetLastError(ERROR_SUCCESS);
  return previous;
}

// Clears the last error on success for the same reason as SetScrollPos.
int GetScrollPos(HWND hWnd, int nBar) {
  if (!ValidBar(nBar)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  TWindowScrollBars* bars = BarsOf(hWnd);
  if (!bars) return 0;
  if (!bars->Bar(nBar).Exists) {
    SetLastError(ERROR_NO_SCROLLBARS);
    return 0;
  }
  SetLastError(ERROR_SUCCESS);
  return bars->Bar(nBar).Pos;
}

// A reversed range is refused here, while SetScrollInfo raises nMax to nMin instead.
BOOL SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
  if (!ValidBar(nBar)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (int64_t(nMaxPos) - nMinPos > 0x7FFFFFFF || nMaxPos < nMinPos) {
    SetLastError(ERROR_INVALID_SCROLLBAR_RANGE);
    return FALSE;
  }
  TScrollBarWindow* host = nullptr;
  TWindowScrollBars* bars = BarsOf(hWnd, &host);
  if (!bars) return FALSE;
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
  const bool frame = bars->SetInfo(nBar, si);
  AfterChange(host, frame, bRedraw);
  return TRUE;
}

// For a bar that never existed both outputs are set to 0 before failing.
BOOL GetScrollRange(HWND hWnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos) {
  if (!ValidBar(nBar) || !lpMinPos || !lpMaxPos) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  TWindowScrollBars* bars = BarsOf(hWnd);
  if (!bars) return FALSE;
  const TWindowScrollBars::TBar& b = bars->Bar(nBar);
  if (!b.Exists) {
    *lpMinPos = *lpMaxPos = 0;
    SetLastError(ERROR_NO_SCROLLBARS);
    return FALSE;
  }
  *lpMinPos = b.Min;
  *lpMaxPos = b.Max;
  return TRUE;
}

// SB_BOTH applies to both bars; only a visibility change touches the frame, and nothing is
// repainted otherwise.
BOOL ShowScrollBar(HWND hWnd, int wBar, BOOL bShow) {
  if (!ValidBar(wBar) && wBar != SB_BOTH) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  TScrollBarWindow* host = nullptr;
  TWindowScrollBars* bars = BarsOf(hWnd, &host);
  if (!bars) return FALSE;
  bool frame = false;
  if (wBar == SB_HORZ || wBar == SB_BOTH) frame |= bars->Show(SB_HORZ, bShow != FALSE);
  if (wBar == SB_VERT || wBar == SB_BOTH) frame |= bars->Show(SB_VERT, bShow != FALSE);
  AfterChange(host, frame, false);
  return TRUE;
}

// Answers FALSE without an error when the arrows already had that state.
BOOL EnableScrollBar(HWND hWnd, UINT wSBflags, UINT wArrows) {
  const int bar = int(wSBflags);
  if ((!ValidBar(bar) && bar != SB_BOTH) || (wArrows & ~ESB_DISABLE_BOTH)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  TScrollBarWindow* host = nullptr;
  TWindowScrollBars* bars = BarsOf(hWnd, &host);
  if (!bars) return FALSE;
  bool changed = false;
  if (bar == SB_HORZ || bar == SB_BOTH) changed |= bars->Enable(SB_HORZ, wArrows);
  if (bar == SB_VERT || bar == SB_BOTH) changed |= bars->Enable(SB_VERT, wArrows);
  AfterChange(host, false, changed);
  return changed ? TRUE : FALSE;
}

// The area is the scroll rectangle (or the client area) clipped to the client and to the clip
// rectangle.
int ScrollWindowEx(HWND hWnd, int dx, int dy, const RECT* prcScroll, const RECT* prcClip, HRGN hrgnUpdate,
                   LPRECT prcUpdate, UINT flags) {
  TWindowObject* window = FindWindowObject(hWnd);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return SCROLL_ERROR;
  }
  RECT client{0, 0, 0, 0};
  GetClientRect(hWnd, &client);
  RECT area = prcScroll ? *prcScroll : client;
  IntersectRect(&area, &area, &client);
  if (prcClip) IntersectRect(&area, &area, prcClip);
  // The part that the moved content no longer covers.
  RECT moved = area;
  // For area (0, 0, 100, 100) and dy 10, the moved area is (0, 10, 100, 110), clipped to (0, 10,
  // 100, 100); the uncovered strip (0, 0, 100, 10) is a simple region.
  OffsetRect(&moved, dx, dy);
  IntersectRect(&moved, &moved, &area);
  const HRGN uncovered = CreateRectRgnIndirect(&area);
  const HRGN covered = CreateRectRgnIndirect(&moved);
  int kind = CombineRgn(uncovered, uncovered, covered, RGN_DIFF);
  DeleteObject(covered);
  if (hrgnUpdate) CombineRgn(hrgnUpdate, uncovered, nullptr, RGN_COPY);
  if (prcUpdate) {
    RECT box{0, 0, 0, 0};
    GetRgnBox(uncovered, &box);
    *prcUpdate = box;
  }
  DeleteObject(uncovered);
  // Child windows move only when asked and when the offset is not zero.
  if ((flags & SW_SCROLLCHILDREN) && (dx || dy))
    if (auto* host = dynamic_cast<TScrollBarWindow*>(window)) host->ScrollChildWindows(dx, dy, prcScroll);
  // The whole scrolled area is painted again from the window's content.
  if ((flags & SW_INVALIDATE) && !IsRectEmpty(&area) && (dx || dy)) window->InvalidateWindowRect(&area);
  // The region kind from CombineRgn maps onto the SCROLL_ answers, ERROR becoming SCROLL_ERROR.
  switch (kind) {
    case NULLREGION: return SCROLL_NULLREGION;
    case SIMPLEREGION: return SCROLL_SIMPLEREGION;
    case COMPLEXREGION: return SCROLL_COMPLEXREGION;
    default: return SCROLL_ERROR;
  }
}

// Always invalidates; child windows move only when the whole client area scrolls.
BOOL ScrollWindow(HWND hWnd, int XAmount, int YAmount, const RECT* lpRect, const RECT* lpClipRect) {
  const UINT flags = SW_INVALIDATE | SW_ERASE | (lpRect ? 0 : SW_SCROLLCHILDREN);
  return ScrollWindowEx(hWnd, XAmount, YAmount, lpRect, lpClipRect, nullptr, nullptr, flags) != SCROLL_ERROR;
}

// ---------------------------------------------------------------------------
// Flat scroll bars

BOOL InitializeFlatSB(HWND hwnd) {
  // Turning flat bars on always repaints, and lays out the frame again when a visible thickness
  // changed.
  TScrollBarWindow* host = nullptr;
  TWindowScrollBars* bars = BarsOf(hwnd, &host);
  if (!bars) return FALSE;
  const bool frame = bars->SetFlatActive(true);
  AfterChange(host, frame, true);
  return TRUE;
}

HRESULT UninitializeFlatSB(HWND hwnd) {
  TScrollBarWindow* host = nullptr;
  TWindowScrollBars* bars = BarsOf(hwnd, &host);
  if (!bars) return E_FAIL;
  const bool frame = bars->SetFlatActive(false);
  AfterChange(host, frame, true);
  return S_OK;
}

// A property refused by SetFlatProp, including any while flat bars are off, sets
// ERROR_INVALID_PARAMETER.
BOOL FlatSB_SetScrollProp(HWND hwnd, UINT index, LONG_PTR newValue, BOOL fRedraw) {
  TScrollBarWindow* host = nullptr;
  TWindowScrollBars* bars = BarsOf(hwnd, &host);
  if (!bars) return FALSE;
  bool frame = false;
  if (!bars->SetFlatProp(index, newValue, frame)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  AfterChange(host, frame, fRedraw != FALSE);
  return TRUE;
}

// Fails without setting an error when the property is unknown or flat bars are off.
BOOL FlatSB_GetScrollProp(HWND hwnd, int propIndex, int* pValue) {
  TWindowScrollBars* bars = BarsOf(hwnd);
  if (!bars || !pValue) return FALSE;
  return bars->GetFlatProp(UINT(propIndex), *pValue) ? TRUE : FALSE;
}

// The flat variants forward to the window functions, since both share the same bars.
int FlatSB_SetScrollInfo(HWND hwnd, int code, LPCSCROLLINFO psi, BOOL fRedraw) {
  return SetScrollInfo(hwnd, code, psi, fRedraw);
}

BOOL FlatSB_GetScrollInfo(HWND hwnd, int code, LPSCROLLINFO psi) { return GetScrollInfo(hwnd, code, psi); }

BOOL FlatSB_ShowScrollBar(HWND hwnd, int code, BOOL fShow) { return ShowScrollBar(hwnd, code, fShow); }
