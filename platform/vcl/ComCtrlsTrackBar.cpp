// The track bar.

#include "platform/vcl/ComCtrlsTrackBar.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Themes.h"
#include "platform/vcl/TypeConversions.h"
#include "platform/win32/Gdi.h"

namespace {

using vclconvert::ToRECT;

// A rectangle given along and across the channel, for either orientation.
TRect Oriented(bool Horizontal, int AlongFrom, int AcrossFrom, int AlongTo, int AcrossTo) {
  // Along and across swap for a vertical bar, so callers give geometry once: Oriented(true, 8, 20,
  // 142, 24) is TRect(8, 20, 142, 24), while Oriented(false, …) with the same numbers is TRect(20,
  // 8, 24, 142).
  return Horizontal ? TRect(AlongFrom, AcrossFrom, AlongTo, AcrossTo) : TRect(AcrossFrom, AlongFrom, AcrossTo, AlongTo);
}

}  // namespace

TTrackBar::TTrackBar(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks};
  FWidth = 150;
  FHeight = 45;
  FTabStop = true;
  // The listener captures this, so the destructor must remove it before the object goes.
  FStyleListener = TStyleManager::AddStyleChangeListener([this] { Invalidate(); });
}

TTrackBar::~TTrackBar() {
  // Paging stops before the timer is deleted, so its OnTimer handler cannot fire on a
  // half-destroyed bar.
  Destroying();
  StopPaging();
  delete FPageTimer;
  FPageTimer = nullptr;
  TStyleManager::RemoveStyleChangeListener(FStyleListener);
}

// All the TBM_GET* queries share TBMGet, which switches on the message; both rectangle queries
// share TBMGetRect; both reflected scroll messages share CNScroll.
TF_MESSAGE_MAP(TTrackBar, TWinControl) {
  return {
      TF_MESSAGE(TBM_GETPOS, TBMGet),
      TF_MESSAGE(TBM_GETRANGEMIN, TBMGet),
      TF_MESSAGE(TBM_GETRANGEMAX, TBMGet),
      TF_MESSAGE(TBM_GETTIC, TBMGet),
      TF_MESSAGE(TBM_GETTICPOS, TBMGet),
      TF_MESSAGE(TBM_GETNUMTICS, TBMGet),
      TF_MESSAGE(TBM_GETSELSTART, TBMGet),
      TF_MESSAGE(TBM_GETSELEND, TBMGet),
      TF_MESSAGE(TBM_GETPAGESIZE, TBMGet),
      TF_MESSAGE(TBM_GETLINESIZE, TBMGet),
      TF_MESSAGE(TBM_GETTHUMBLENGTH, TBMGet),
      TF_MESSAGE(TBM_SETPOS, TBMSetPos),
      TF_MESSAGE(TBM_SETRANGE, TBMSetRange),
      TF_MESSAGE(TBM_SETRANGEMIN, TBMSetRangeMin),
      TF_MESSAGE(TBM_SETRANGEMAX, TBMSetRangeMax),
      TF_MESSAGE(TBM_SETTICFREQ, TBMSetTicFreq),
      TF_MESSAGE(TBM_SETPAGESIZE, TBMSetPageSize),
      TF_MESSAGE(TBM_SETLINESIZE, TBMSetLineSize),
      TF_MESSAGE(TBM_SETSEL, TBMSetSel),
      TF_MESSAGE(TBM_SETSELSTART, TBMSetSelStart),
      TF_MESSAGE(TBM_SETSELEND, TBMSetSelEnd),
      TF_MESSAGE(TBM_CLEARSEL, TBMClearSel),
      TF_MESSAGE(TBM_SETTIC, TBMSetTic),
      TF_MESSAGE(TBM_CLEARTICS, TBMClearTics),
      TF_MESSAGE(TBM_SETTHUMBLENGTH, TBMSetThumbLength),
      TF_MESSAGE(TBM_GETTHUMBRECT, TBMGetRect),
      TF_MESSAGE(TBM_GETCHANNELRECT, TBMGetRect),
      TF_MESSAGE(CN_HSCROLL, CNScroll),
      TF_MESSAGE(CN_VSCROLL, CNScroll),
      TF_MESSAGE(WM_GETDLGCODE, WMGetDlgCode),
      TF_MESSAGE(WM_KEYDOWN, WMKeyDown),
      TF_MESSAGE(WM_KEYUP, WMKeyUp),
      TF_MESSAGE(WM_SETFOCUS, WMSetFocus),
      TF_MESSAGE(WM_KILLFOCUS, WMKillFocus),
      TF_MESSAGE(CM_ENABLEDCHANGED, CMEnabledChanged),
  };
}

// --- properties ------------------------------------------------------------------

void TTrackBar::SetOrientation(TTrackBarOrientation Value) {
  if (FOrientation == Value) return;
  FOrientation = Value;
  // Turned on its side; not while a stream is read, which holds the bounds
  // the bar had on its side already.
  if (!ComponentState().Contains(csLoading)) SetBounds(FLeft, FTop, FHeight, FWidth);
  Invalidate();
}

void TTrackBar::SetTickMarks(TTickMark Value) {
  if (FTickMarks == Value) return;
  FTickMarks = Value;
  Invalidate();
}

void TTrackBar::SetTickStyle(TTickStyle Value) {
  if (FTickStyle == Value) return;
  FTickStyle = Value;
  Invalidate();
}

void TTrackBar::SetShowSelRange(bool Value) {
  if (FShowSelRange == Value) return;
  FShowSelRange = Value;
  Invalidate();
}

void TTrackBar::SetSliderVisible(bool Value) {
  if (FSliderVisible == Value) return;
  FSliderVisible = Value;
  Invalidate();
}

void TTrackBar::Changed() {
  if (OnChange) OnChange(this);
}

bool TTrackBar::Loading() const { return ComponentState().Contains(csLoading); }

void TTrackBar::Loaded() {
  // Until loading ends, ChangePosition stores the position unclamped; calling it here clamps the
  // streamed position into the repaired range and records it as reported.
  TCustomControl::Loaded();
  // Properties read in any order: a range read upside down keeps its
  // minimum.
  if (FMax < FMin) FMax = FMin;
  ChangePosition(FPosition);
}

void TTrackBar::ChangePosition(int Value) {
  if (Loading()) {
    // Setting FReported too means a streamed position never raises OnChange.
    FPosition = FReported = Value;
    return;
  }
  FPosition = std::clamp(Value, FMin, FMax);
  Invalidate();
  // OnChange runs only when the clamped position differs from the one last reported: setting 12 on
  // a 0..10 bar already at 10 reports nothing.
  if (FPosition != FReported) {
    FReported = FPosition;
    Changed();
  }
}

// --- messages --------------------------------------------------------------------

void TTrackBar::TBMGet(TMessage& Message) {
  switch (Message.Msg) {
    case TBM_GETPOS: Message.Result = FPosition; break;
    case TBM_GETRANGEMIN: Message.Result = FMin; break;
    case TBM_GETRANGEMAX: Message.Result = FMax; break;
    case TBM_GETSELSTART: Message.Result = FSelStart; break;
    case TBM_GETSELEND: Message.Result = FSelEnd; break;
    case TBM_GETPAGESIZE: Message.Result = FPageSize; break;
    case TBM_GETLINESIZE: Message.Result = FLineSize; break;
    case TBM_GETTHUMBLENGTH: Message.Result = FThumbLength; break;
    case TBM_GETNUMTICS:
      // Every tick, the ends included.
      Message.Result = FTickStyle == tsNone ? 0 : LRESULT(1 + InnerTickCount() + (FMax != FMin ? 1 : 0));
      break;
    case TBM_GETTIC: {
      // The ticks between the ends, in order (the ends themselves are not
      // counted here, as on Win32).
      const qint64 v = InnerTick(qint64(Message.WParam));
      Message.Result = v;
      break;
    }
    case TBM_GETTICPOS: {
      const qint64 v = InnerTick(qint64(Message.WParam));
      // An index past the inner ticks answers -1 here, not a pixel.
      Message.Result = v == -1 ? -1 : PositionToPixel(int(v));
      break;
    }
    default: break;
  }
}

void TTrackBar::TBMSetPos(TMessage& Message) { ChangePosition(int(Message.LParam)); }

void TTrackBar::TBMSetRange(TMessage& Message) {
  // Both ends are the signed 16-bit halves of LParam. An upside-down range is refused, except
  // while loading, where Loaded repairs it.
  const int lo = SHORT(Message.LParamLo()), hi = SHORT(Message.LParamHi());
  if (hi < lo && !Loading()) return;
  FMin = lo;
  FMax = hi;
  // Re-clamping the current position may move it and raise OnChange.
  ChangePosition(FPosition);
}

void TTrackBar::TBMSetRangeMin(TMessage& Message) {
  const int value = int(Message.LParam);
  if (value > FMax && !Loading()) return;
  FMin = value;
  ChangePosition(FPosition);
}

void TTrackBar::TBMSetRangeMax(TMessage& Message) {
  const int value = int(Message.LParam);
  if (value < FMin && !Loading()) return;
  FMax = value;
  ChangePosition(FPosition);
}

void TTrackBar::TBMSetTicFreq(TMessage& Message) {
  FFrequency = int(Message.WParam);
  Invalidate();
}

void TTrackBar::TBMSetPageSize(TMessage& Message) {
  Message.Result = FPageSize;
  // The message answers the page size it replaces; a negative size is kept but treated as zero
  // when stepping.
  FPageSize = int(Message.LParam);
}

void TTrackBar::TBMSetLineSize(TMessage& Message) {
  Message.Result = FLineSize;
  FLineSize = int(Message.LParam);
}

void TTrackBar::TBMSetSel(TMessage& Message) {
  // The halves are signed 16-bit and not ordered; Paint fills the range only when the end is past
  // the start.
  FSelStart = SHORT(Message.LParamLo());
  FSelEnd = SHORT(Message.LParamHi());
  Invalidate();
}

void TTrackBar::TBMSetSelStart(TMessage& Message) {
  FSelStart = int(Message.LParam);
  Invalidate();
}

void TTrackBar::TBMSetSelEnd(TMessage& Message) {
  FSelEnd = int(Message.LParam);
  Invalidate();
}

void TTrackBar::TBMClearSel(TMessage&) {
  FSelStart = FSelEnd = 0;
  Invalidate();
}

void TTrackBar::TBMSetTic(TMessage& Message) {
  const int value = int(Message.LParam);
  // A tic outside the range is refused with FALSE.
  if (value < FMin || value > FMax) {
    Message.Result = FALSE;
    return;
  }
  // The list is kept sorted without duplicates, because InnerTick indexes the manual tics in order
  // and TickPositions lists them in order.
  if (!FTicks.contains(value)) FTicks.append(value);
  std::sort(FTicks.begin(), FTicks.end());
  Message.Result = TRUE;
  Invalidate();
}

void TTrackBar::TBMClearTics(TMessage&) {
  FTicks.clear();
  Invalidate();
}

void TTrackBar::TBMSetThumbLength(TMessage& Message) {
  // A thumb is never thinner than 4 pixels across the channel.
  FThumbLength = std::max(int(Message.WParam), 4);
  Invalidate();
}

void TTrackBar::TBMGetRect(TMessage& Message) {
  auto* r = reinterpret_cast<RECT*>(Message.LParam);
  // A null rectangle pointer leaves the message unanswered.
  if (!r) return;
  *r = ToRECT(Message.Msg == TBM_GETTHUMBRECT ? ThumbRect() : ChannelRect());
}

// --- geometry ----------------------------------------------------------------------

int TTrackBar::FirstPixel() const { return 8 + ThumbWidth() / 2; }

int TTrackBar::LastPixel() const {
  const int length = Horizontal() ? ClientWidth() : ClientHeight();
  // The last usable pixel stays at or past the first, so a bar too short for its thumb maps every
  // position to one pixel.
  return std::max(FirstPixel(), length - 8 - ThumbWidth() / 2 - 1);
}

int TTrackBar::ThumbTop() const {
  const int across = Horizontal() ? ClientHeight() : ClientWidth();
  switch (FTickMarks) {
    // Ticks below or right: the thumb sits 8 pixels in from the top or left edge. Ticks above or
    // left: it sits 8 pixels in from the far edge. Ticks on both sides: it is centred. Any other
    // value falls back to 8.
    case tmBottomRight: return 8;
    case tmTopLeft: return std::max(0, across - 8 - FThumbLength);
    case tmBoth: return std::max(0, (across - FThumbLength) / 2);
  }
  return 8;
}

int TTrackBar::PositionToPixel(int Value) const {
  // (A range may be wider than the integers hold.)
  const qint64 range = qint64(FMax) - FMin;
  // With a range of one value, every position maps to the first pixel.
  if (range <= 0) return FirstPixel();
  const double share = double(qint64(std::clamp(Value, FMin, FMax)) - FMin) / double(range);
  // Example, if ThumbWidth is 10 on a 150-pixel bar: the pixels run from 13 to 136, so position 5
  // of 0..10 lands at 13 + lround(0.5 * 123) = 75.
  return FirstPixel() + int(std::lround(share * (LastPixel() - FirstPixel())));
}

int TTrackBar::PixelToPosition(int Pixel) const {
  const int span = LastPixel() - FirstPixel();
  if (span <= 0 || FMax <= FMin) return FMin;
  const double share = double(Pixel - FirstPixel()) / span;
  // The inverse of PositionToPixel, rounded to the nearest value and clamped: pixel 75 gives
  // round(62 / 123 * 10) = 5, and pixels outside the ends give Min or Max.
  const qint64 value = FMin + std::llround(share * double(qint64(FMax) - FMin));
  return int(std::clamp<qint64>(value, FMin, FMax));
}

TRect TTrackBar::ChannelRect() const {
  const int length = Horizontal() ? ClientWidth() : ClientHeight();
  const int centre = ThumbTop() + FThumbLength / 2;
  // The groove is 4 pixels across, centred on the thumb, and runs 8 pixels in from each end.
  return Oriented(Horizontal(), 8, centre - 2, std::max(8, length - 8), centre + 2);
}

TRect TTrackBar::ThumbRect() const {
  const int c = PositionToPixel(FPosition);
  const int from = c - ThumbWidth() / 2;
  const int top = ThumbTop();
  // The thumb is centred on its position's pixel.
  return Oriented(Horizontal(), from, top, from + ThumbWidth(), top + FThumbLength);
}

qint64 TTrackBar::InnerTickCount() const {
  if (FTickStyle == tsNone || FMax <= FMin) return 0;
  if (FTickStyle == tsManual) {
    qint64 n = 0;
    for (int v : FTicks)
      if (v > FMin && v < FMax) ++n;
    return n;
  }
  // Automatic ticks fall at Min + k * Frequency strictly inside the range. A frequency of zero or
  // less gives none, and so does a range with no value strictly inside.
  return FFrequency > 0 ? (qint64(FMax) - FMin - 1) / FFrequency : 0;
}

qint64 TTrackBar::InnerTick(qint64 I) const {
  if (I < 0 || I >= InnerTickCount()) return -1;
  if (FTickStyle == tsAuto) return qint64(FMin) + (I + 1) * FFrequency;
  for (int v : FTicks)
    if (v > FMin && v < FMax && I-- == 0) return v;
  return -1;
}

QList<int> TTrackBar::TickPositions() const {
  QList<int> ticks;
  if (FTickStyle == tsNone) return ticks;
  // The ends are always included. The range's own start opens the list, and Max closes it unless
  // it equals Min.
  ticks << FMin;
  if (FTickStyle == tsManual) {
    for (int v : FTicks)
      if (v > FMin && v < FMax) ticks << v;
  } else if (const qint64 inner = InnerTickCount(); inner > 0) {
    const int first = FirstPixel(), last = LastPixel();
    // While the ticks fit into the pixels between the ends, every one is listed.
    if (inner <= last - first + 1) {
      for (qint64 i = 0; i < inner; ++i) ticks << int(InnerTick(i));
    } else {
      // Closer than a pixel apart: of the ticks of each pixel between the
      // ends' pixels, the first (the pixels grow with the ticks: the first
      // tick at or past each pixel is searched by halves).
      auto pixelOf = [&](qint64 I) { return PositionToPixel(int(InnerTick(I))); };
      qint64 from = 0;
      // Each search starts where the last one ended, so the whole pass is one binary search per
      // pixel. Example: 0..100000 with frequency 1 has 99999 inner ticks over about 120 pixels,
      // and at most one tick is listed per pixel.
      for (int p = first + 1; p < last && from < inner; ++p) {
        qint64 low = from, high = inner;
        while (low < high) {
          const qint64 mid = low + (high - low) / 2;
          if (pixelOf(mid) < p) low = mid + 1;
          else high = mid;
        }
        if (low < inner && pixelOf(low) == p) ticks << int(InnerTick(low));
        from = low;
      }
    }
  }
  if (FMax != FMin) ticks << FMax;
  return ticks;
}

// --- the user's moves --------------------------------------------------------------

void TTrackBar::Notify(WORD Code) {
  const UINT msg = Horizontal() ? WM_HSCROLL : WM_VSCROLL;
  const bool withPos = Code == TB_THUMBTRACK || Code == TB_THUMBPOSITION;
  // Only thumb track and thumb position carry the position, in the high word as a 16-bit value.
  const WPARAM wp = MAKEWPARAM(Code, withPos ? WORD(SHORT(FPosition)) : 0);
  const LPARAM lp = reinterpret_cast<LPARAM>(Handle());
  // The parent gets the scroll message. Without a parent, the reflected message is performed
  // directly, so CNScroll still reports the change.
  if (FParent) FParent->Perform(msg, wp, lp);
  else Perform(msg == WM_HSCROLL ? CN_HSCROLL : CN_VSCROLL, wp, lp);
}

void TTrackBar::UserMove(int Value, WORD Code) {
  // The move reports nothing itself; OnChange runs from CNScroll when the notification comes back.
  FPosition = std::clamp(Value, FMin, FMax);
  Invalidate();
  Notify(Code);
}

void TTrackBar::CNScroll(TMessage&) {
  // A run of moves that ends at the position last reported raises no OnChange.
  if (FPosition != FReported) {
    FReported = FPosition;
    Changed();
  }
}

void TTrackBar::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS; }

void TTrackBar::WMKeyDown(TMessage& Message) {
  // When DoKeyDown answers true, the key goes no further.
  if (DoKeyDown(Message)) return;
  if (!Enabled()) return;
  // Negative line or page sizes step by zero.
  const int line = std::max(FLineSize, 0), page = std::max(FPageSize, 0);
  // The move runs the program's OnChange, which may free the track bar.
  const TComponentGuard alive(this);
  switch (Message.WParam) {
    case VK_LEFT:
    // Left and up both lower the position; right and down raise it.
    case VK_UP: UserMove(FPosition - line, TB_LINEUP); break;
    case VK_RIGHT:
    case VK_DOWN: UserMove(FPosition + line, TB_LINEDOWN); break;
    case VK_PRIOR: UserMove(FPosition - page, TB_PAGEUP); break;
    case VK_NEXT: UserMove(FPosition + page, TB_PAGEDOWN); break;
    case VK_HOME: UserMove(FMin, TB_TOP); break;
    case VK_END: UserMove(FMax, TB_BOTTOM); break;
    default: DefaultHandler(Message); return;
  }
  // The flag is set only if the bar survived the move, and WMKeyUp then sends one TB_ENDTRACK for
  // the whole run of steps.
  if (alive) FKeyStepping = true;
}

void TTrackBar::WMKeyUp(TMessage& Message) {
  if (DoKeyUp(Message)) return;
  switch (Message.WParam) {
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
      if (FKeyStepping) {
        FKeyStepping = false;
        Notify(TB_ENDTRACK);
      }
      return;
    default: DefaultHandler(Message);
  }
}

void TTrackBar::WMSetFocus(TMessage& Message) {
  const TComponentGuard alive(this);
  Inherited<TWinControl>(Message);
  if (!alive) return;
  // Repaints to draw or erase the focus rectangle.
  Invalidate();
}

void TTrackBar::WMKillFocus(TMessage& Message) {
  const TComponentGuard alive(this);
  Inherited<TWinControl>(Message);
  if (!alive) return;
  Invalidate();
}

void TTrackBar::CMEnabledChanged(TMessage& Message) {
  Inherited<TWinControl>(Message);
  if (!Enabled()) {
    StopPaging();
    // Disabling ends any paging or drag in progress, so a later button release sends no
    // end-of-track.
    FDragging = false;
  }
  Invalidate();
}

void TTrackBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TComponentGuard alive(this);
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (!alive) return;
  if (Button != mbLeft || !Enabled()) return;
  // Setting focus runs events that may free the bar, hence the second check.
  if (CanFocus() && !Focused()) SetFocus();
  if (!alive) return;
  const int along = Horizontal() ? X : Y;
  if (FSliderVisible && ThumbRect().Contains(TPoint(X, Y))) {
    FDragging = true;
    // The offset keeps the grab point under the pointer, so the thumb does not jump when the drag
    // starts.
    FDragOffset = along - PositionToPixel(FPosition);
    Invalidate();
    return;
  }
  FPaging = true;
  FPointer = TPoint(X, Y);
  // The step runs OnChange, which may free the track bar.
  PageTowardPointer();
  if (!alive) return;
  if (!FPageTimer) {
    FPageTimer = Create<TTimer>(nullptr);  // an internal part: freed by the destructor
    FPageTimer->SetEnabled(false);
    FPageTimer->SetOnTimer([this](TObject*) {
      // The first step waits 400 ms and later steps 100 ms each. The timer stops once paging ends
      // or the mouse capture is lost.
      FPageTimer->SetInterval(100);
      if (!FPaging || !MouseCapture()) {
        StopPaging();
        return;
      }
      PageTowardPointer();
    });
  }
  FPageTimer->SetInterval(400);
  FPageTimer->SetEnabled(true);
}

void TTrackBar::PageTowardPointer() {
  const int along = Horizontal() ? FPointer.X : FPointer.Y;
  const int target = PixelToPosition(along);
  const int page = std::max(FPageSize, 0);
  // Each step goes one page toward the pointer but never past the position under it, so paging
  // stops there.
  if (target < FPosition) UserMove(std::max(FPosition - page, target), TB_PAGEUP);
  else if (target > FPosition) UserMove(std::min(FPosition + page, target), TB_PAGEDOWN);
}

void TTrackBar::StopPaging() {
  FPaging = false;
  if (FPageTimer) FPageTimer->SetEnabled(false);
}

void TTrackBar::MouseMove(TShiftState Shift, int X, int Y) {
  const TComponentGuard alive(this);
  TCustomControl::MouseMove(Shift, X, Y);
  if (!alive) return;
  // The timer pages toward where the pointer is now, not where it was pressed.
  if (FPaging) FPointer = TPoint(X, Y);
  if (!FDragging) return;
  // Subtracting the grab offset maps the thumb's centre, not the pointer, to a position.
  const int value = PixelToPosition((Horizontal() ? X : Y) - FDragOffset);
  if (value != FPosition) UserMove(value, TB_THUMBTRACK);
}

void TTrackBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TComponentGuard alive(this);
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (!alive) return;
  if (Button != mbLeft) return;
  if (FDragging) {
    FDragging = false;
    Invalidate();
    // A finished drag reports the final position first, then the end of tracking.
    Notify(TB_THUMBPOSITION);
    Notify(TB_ENDTRACK);
  } else if (FPaging) {
    StopPaging();
    Notify(TB_ENDTRACK);
  }
}

// --- painting ------------------------------------------------------------------------

void TTrackBar::Paint() {
  TCanvas* c = Canvas();
  TCustomStyleServices& style = StyleServices();
  const bool enabled = Enabled();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(style.GetSystemColor(clBtnFace));
  c->FillRect(ClientRect());

  // The channel: a sunken groove, the selection range filled in.
  TRect channel = ChannelRect();
  RECT rc = ToRECT(channel);
  // DrawEdge draws the sunken border on the channel's outer 2 pixels; the inside is then filled
  // with the window colour.
  DrawEdge(c->Handle(), &rc, EDGE_SUNKEN, BF_RECT);
  c->Brush()->SetColor(style.GetSystemColor(clWindow));
  TRect inner = channel;
  inner.Inflate(-2, -2);
  if (!inner.IsEmpty()) c->FillRect(inner);
  if (FShowSelRange && FSelEnd > FSelStart) {
    const int a = PositionToPixel(FSelStart), b = PositionToPixel(FSelEnd);
    // The +1 includes the selection end's own pixel.
    TRect sel = Horizontal() ? TRect(a, inner.Top, b + 1, inner.Bottom) : TRect(inner.Left, a, inner.Right, b + 1);
    c->Brush()->SetColor(style.GetSystemColor(clHighlight));
    if (!sel.IsEmpty()) c->FillRect(sel);
  }

  // Ticks: 3 pixels long, 4 at the ends, 2 pixels off the thumb.
  const TColor ink = style.GetSystemColor(enabled ? clWindowText : clGrayText);
  c->Pen()->SetColor(ink);
  c->Pen()->SetStyle(psSolid);
  const QList<int> ticks = TickPositions();
  const int top = ThumbTop();
  for (int v : ticks) {
    const int p = PositionToPixel(v);
    // The end ticks are 4 pixels long, the inner ones 3.
    const int length = v == FMin || v == FMax ? 4 : 3;
    auto tick = [&](int From, int To) {
      if (Horizontal()) {
        c->MoveTo(p, From);
        c->LineTo(p, To);
      } else {
        c->MoveTo(From, p);
        c->LineTo(To, p);
      }
    };
    if (FTickMarks != tmTopLeft) tick(top + FThumbLength + 2, top + FThumbLength + 2 + length);
    // LineTo stops short of its end point, so each tick covers exactly length pixels.
    if (FTickMarks != tmBottomRight) tick(top - 2 - length + 1, top - 1);
  }

  // The thumb: a button face.
  if (FSliderVisible) {
    TThemedButton state = tbPushButtonNormal;
    if (!enabled) state = tbPushButtonDisabled;
    else if (FDragging) state = tbPushButtonPressed;
    style.DrawElement(c->Handle(), style.GetElementDetails(state), ToRECT(ThumbRect()));
  }
  if (Focused()) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(style.GetSystemColor(clBtnFace));
    c->Font()->SetColor(ink);
    c->DrawFocusRect(ClientRect());
  }
}

TF_PUBLISHED(TTrackBar, TComponent) {
  // The defaults name the values the constructor and fields start with, so a stream stores only
  // what differs.
  return PublishedWinControl<TTrackBar>()
      .Integer("Frequency", &TTrackBar::Frequency, &TTrackBar::SetFrequency)
      .Default(1)
      .Integer("LineSize", &TTrackBar::LineSize, &TTrackBar::SetLineSize)
      .Default(1)
      .Integer("Max", &TTrackBar::Max, &TTrackBar::SetMax)
      .Default(10)
      .Integer("Min", &TTrackBar::Min, &TTrackBar::SetMin)
      .Default(0)
      .Enum("Orientation", &TTrackBar::Orientation, &TTrackBar::SetOrientation)
      .Default(trHorizontal)
      .Integer("PageSize", &TTrackBar::PageSize, &TTrackBar::SetPageSize)
      .Default(2)
      .Integer("Position", &TTrackBar::Position, &TTrackBar::SetPosition)
      .Default(0)
      .Integer("SelEnd", &TTrackBar::SelEnd, &TTrackBar::SetSelEnd)
      .Default(0)
      .Integer("SelStart", &TTrackBar::SelStart, &TTrackBar::SetSelStart)
      .Default(0)
      .Boolean("ShowSelRange", &TTrackBar::ShowSelRange, &TTrackBar::SetShowSelRange)
      .Default(true)
      .Boolean("SliderVisible", &TTrackBar::SliderVisible, &TTrackBar::SetSliderVisible)
      .Default(true)
      .Integer("ThumbLength", &TTrackBar::ThumbLength, &TTrackBar::SetThumbLength)
      .Default(20)
      .Enum("TickMarks", &TTrackBar::TickMarks, &TTrackBar::SetTickMarks)
      .Default(tmBottomRight)
      .Enum("TickStyle", &TTrackBar::TickStyle, &TTrackBar::SetTickStyle)
      .Default(tsAuto)
      .Event("OnChange", &TTrackBar::OnChange);
}
