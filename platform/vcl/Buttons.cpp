// Speed buttons and the auto-repeating timer speed button.

#include "platform/vcl/Buttons.h"

#include <algorithm>

#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Themes.h"
#include "platform/vcl/TypeConversions.h"
#include "platform/win32/Gdi.h"

namespace {

using vclconvert::ToRECT;

// The glyph's pixels with its transparent colour (the bottom-left pixel)
// made transparent.
QImage KeyedGlyph(QImage Image) {
  // The image is converted to 32-bit ARGB first, so every scan line below can be read as whole
  // QRgb values whatever the bitmap's own pixel format was.
  Image = Image.convertToFormat(QImage::Format_ARGB32);
  if (Image.isNull()) return Image;
  // The colour key drops the alpha byte, so a pixel matches on red, green and blue alone. Each
  // matching pixel becomes fully transparent (0).
  const QRgb key = Image.pixel(0, Image.height() - 1) & 0xFFFFFF;
  for (int y = 0; y < Image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(Image.scanLine(y));
    for (int x = 0; x < Image.width(); ++x)
      if ((row[x] & 0xFFFFFF) == key) row[x] = 0;
  }
  return Image;
}

// The same pixels faded to grey, for a disabled button without an image of
// its own.
QImage Faded(QImage Image) {
  for (int y = 0; y < Image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(Image.scanLine(y));
    for (int x = 0; x < Image.width(); ++x) {
      const QRgb p = row[x];
      if (qAlpha(p) == 0) continue;
      // Keeps grey in the light half, 128..255; for example, qGray 100 gives 128 + 50 = 178. Alpha
      // is kept, so pixels made transparent by KeyedGlyph stay transparent.
      const int g = 128 + qGray(p) / 2;
      row[x] = qRgba(g, g, g, qAlpha(p));
    }
  }
  return Image;
}

}  // namespace

// ---------------------------------------------------------------------------
// TSpeedButton

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), FGlyph(std::make_unique<TBitmap>()) {
  // The button clicks itself on the release (csClickEvents would click on
  // any release over it, also after a press that began elsewhere).
  FControlStyle = TControlStyle{csCaptureMouse, csDoubleClicks, csOpaque};
  FWidth = 23;
  FHeight = 22;
  // Any change to the glyph bitmap, such as one made through Glyph() by outside code, repaints the
  // button. The lambda captures this, so the destructor must clear it.
  FGlyph->OnChange = [this](TObject*) { Invalidate(); };
  // The returned id is kept so the destructor can remove the same listener.
  FStyleListener = TStyleManager::AddStyleChangeListener([this] { Invalidate(); });
}

TSpeedButton::~TSpeedButton() {
  Destroying();
  TStyleManager::RemoveStyleChangeListener(FStyleListener);
  // FGlyph is destroyed only after this body ends. Clearing the handler keeps its lambda from
  // calling Invalidate on a button that is being torn down.
  FGlyph->OnChange = nullptr;
}

// Routes the five CM_ messages to their handlers; anything else goes on to TGraphicControl's map.
TF_MESSAGE_MAP(TSpeedButton, TGraphicControl) {
  return {
      TF_MESSAGE(CM_MOUSEENTER, CMMouseEnter),
      TF_MESSAGE(CM_MOUSELEAVE, CMMouseLeave),
      TF_MESSAGE(CM_ENABLEDCHANGED, CMEnabledChanged),
      TF_MESSAGE(CM_TEXTCHANGED, CMTextChanged),
      TF_MESSAGE(CM_BUTTONPRESSED, CMButtonPressed),
  };
}

void TSpeedButton::SetGroupIndex(int Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  // A plain button cannot stay down, so a button that leaves its group with GroupIndex 0 is raised
  // at once.
  if (FGroupIndex == 0 && FDown) {
    FDown = false;
    FState = bsUp;
    Invalidate();
  }
  // Broadcasts to the new group, so its buttons adopt this button's AllowAllUp (see
  // CMButtonPressed).
  UpdateExclusive();
}

void TSpeedButton::SetDown(bool Value) {
  if (FGroupIndex == 0) Value = false;
  if (Value == FDown) return;
  // With Value != FDown here, this refuses only a release of a down button. Without AllowAllUp a
  // group always keeps one button down; CMButtonPressed raises other buttons directly and bypasses
  // this check.
  if (FDown && !FAllowAllUp) return;
  FDown = Value;
  FState = Value ? bsExclusive : bsUp;
  Invalidate();
  // Only going down tells the group. Going up leaves the other buttons as they are.
  if (Value) UpdateExclusive();
}

void TSpeedButton::SetAllowAllUp(bool Value) {
  if (FAllowAllUp == Value) return;
  FAllowAllUp = Value;
  // The broadcast spreads the new AllowAllUp to every button of the same group on the same parent.
  UpdateExclusive();
}

void TSpeedButton::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  Invalidate();
}

void TSpeedButton::SetGlyph(TBitmap* Value) {
  if (Value && !Value->Empty()) FGlyph->Assign(Value);
  else FGlyph->SetSize(0, 0);
  Invalidate();
}

void TSpeedButton::SetNumGlyphs(TNumGlyphs Value) {
  // Also keeps FNumGlyphs non-zero, which GlyphImage divides by.
  if (Value < 1 || Value > 4 || Value == FNumGlyphs) return;
  FNumGlyphs = Value;
  Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

void TSpeedButton::SetMargin(int Value) {
  // -1 means centred; values below it are rejected and the old margin stays.
  if (FMargin == Value || Value < -1) return;
  FMargin = Value;
  Invalidate();
}

void TSpeedButton::SetSpacing(int Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  Invalidate();
}

void TSpeedButton::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  Invalidate();
}

void TSpeedButton::Click() { TControl::Click(); }

void TSpeedButton::UpdateExclusive() {
  if (FGroupIndex == 0 || !FParent) return;
  TMessage m;
  m.Msg = CM_BUTTONPRESSED;
  m.WParam = WPARAM(FGroupIndex);
  // The sender travels as a pointer in LParam; receivers cast it back in CMButtonPressed.
  m.LParam = reinterpret_cast<LPARAM>(this);
  FParent->Broadcast(m);
}

void TSpeedButton::CMButtonPressed(TMessage& Message) {
  // Ignores other groups and the broadcasting button itself.
  if (Message.WParam != WPARAM(FGroupIndex) || reinterpret_cast<TSpeedButton*>(Message.LParam) == this) return;
  auto* sender = reinterpret_cast<TSpeedButton*>(Message.LParam);
  if (sender->Down() && FDown) {
    FDown = false;
    FState = bsUp;
    Invalidate();
  }
  // Assigned directly rather than through SetAllowAllUp, so receiving a broadcast never starts
  // another one.
  FAllowAllUp = sender->AllowAllUp();
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The base handler may run OnMouseDown, which can free the button. The guard reports that, and
  // every step after it is skipped.
  const TComponentGuard alive(this);
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (!alive) return;
  if (Button != mbLeft || !Enabled()) return;
  // A button that is already down keeps its exclusive look while pressed; only an up button shows
  // bsDown.
  if (!FDown) {
    FState = bsDown;
    // The painting may run a handler that frees the button (its parent's
    // painting handlers).
    Repaint();
    if (!alive) return;
  }
  FDragging = true;
}

void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
  const TComponentGuard alive(this);
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!alive) return;
  if (!FDragging) return;
  // These are client coordinates; the mouse capture keeps delivering moves from outside the
  // button.
  const bool inside = X >= 0 && X < FWidth && Y >= 0 && Y < FHeight;
  // A down button always shows bsExclusive. An up button shows bsDown only while the pointer is
  // inside, for example bsUp at X = -1 and bsDown at X = 0.
  TButtonState next = FDown ? bsExclusive : bsUp;
  if (inside && !FDown) next = bsDown;
  if (next != FState) {
    FState = next;
    Repaint();
  }
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TComponentGuard alive(this);
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!alive) return;
  if (Button != mbLeft || !FDragging) return;
  FDragging = false;
  const bool inside = X >= 0 && X < FWidth && Y >= 0 && Y < FHeight;
  // The raised look paints at once: a painting handler of the control the
  // button sits in may free the button (with its owner), and then there is
  // no click.
  if (FGroupIndex == 0) {
    FState = bsUp;
    Repaint();
  } else if (inside) {
    const bool wasDown = FDown;
    // Toggles the group button. Going down raises the others through UpdateExclusive.
    SetDown(!FDown);
    // SetDown refused, which happens when a down button without AllowAllUp is clicked, so the
    // pressed look is cleared here instead.
    if (wasDown == FDown) {  // the group keeps its down button
      FState = FDown ? bsExclusive : bsUp;
      Repaint();
    }
  } else {
    FState = FDown ? bsExclusive : bsUp;
    Repaint();
  }
  // The alive check covers the Repaint and SetDown calls above, which may have freed the button.
  if (inside && alive) Click();
}

void TSpeedButton::CMMouseEnter(TMessage& Message) {
  const TComponentGuard alive(this);
  // The inherited handler can run a mouse-enter event that frees the button; hence the guard.
  Inherited<TGraphicControl>(Message);
  if (!alive) return;
  FMouseInControl = true;
  // Every button paints a hot look under the mouse (not only a flat one).
  if (Enabled()) Invalidate();
}

void TSpeedButton::CMMouseLeave(TMessage& Message) {
  const TComponentGuard alive(this);
  Inherited<TGraphicControl>(Message);
  if (!alive) return;
  FMouseInControl = false;
  if (Enabled()) Invalidate();
}

void TSpeedButton::CMEnabledChanged(TMessage& Message) {
  Inherited<TGraphicControl>(Message);
  if (!Enabled()) {
    // Disabling in mid-press drops the drag, so a later release neither clicks nor changes the
    // look. bsExclusive is kept because the button is still down.
    FDragging = false;
    if (FState == bsDown) FState = bsUp;
  }
  Invalidate();
}

void TSpeedButton::CMTextChanged(TMessage& Message) {
  Inherited<TGraphicControl>(Message);
  Invalidate();
}

QImage TSpeedButton::GlyphImage(TButtonState State) const {
  if (FGlyph->Empty()) return QImage();
  // Each image is an equal slice of the strip. For example, a 64-pixel-wide bitmap with NumGlyphs
  // 4 gives w = 16, and bsDown (index 2) is copied from x = 32. A bitmap narrower than NumGlyphs
  // gives w = 0 and no glyph.
  const int w = FGlyph->Width() / FNumGlyphs;
  if (w <= 0) return QImage();
  int index = 0;
  bool fade = false;
  switch (State) {
    case bsUp: index = 0; break;
    case bsDisabled:
      index = FNumGlyphs > 1 ? 1 : 0;
      // Only a single-image strip is faded. With two or more images the disabled slot is used as
      // drawn.
      fade = FNumGlyphs == 1;
      break;
    case bsDown: index = FNumGlyphs > 2 ? 2 : 0; break;
    case bsExclusive: index = FNumGlyphs > 3 ? 3 : 0; break;
  }
  QImage part = FGlyph->ToImage().copy(index * w, 0, w, FGlyph->Height());
  part = KeyedGlyph(part);
  return fade ? Faded(part) : part;
}

void TSpeedButton::Paint() {
  TCanvas* c = Canvas();
  TCustomStyleServices& style = StyleServices();
  const TRect all(0, 0, FWidth, FHeight);
  const bool enabled = Enabled();
  // A disabled button always paints the disabled look, whatever FState holds.
  const TButtonState look = enabled ? FState : bsDisabled;
  const bool pressed = look == bsDown || look == bsExclusive;

  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(style.GetSystemColor(clBtnFace));
  c->FillRect(all);
  // The themed frame is skipped only for a flat button that is neither pressed nor hovered while
  // enabled.
  if (!FFlat || pressed || (FMouseInControl && enabled)) {
    TThemedButton state = tbPushButtonNormal;
    if (!enabled) state = tbPushButtonDisabled;
    else if (pressed) state = tbPushButtonPressed;
    else if (FMouseInControl) state = tbPushButtonHot;
    style.DrawElement(c->Handle(), style.GetElementDetails(state), ToRECT(all));
  }

  // Glyph and caption, placed as a unit.
  const QImage glyph = GlyphImage(look);
  const QString caption = Caption();
  const TSize text = caption.isEmpty() ? TSize{0, 0} : c->TextExtent(caption);
  const int gw = glyph.isNull() ? 0 : glyph.width(), gh = glyph.isNull() ? 0 : glyph.height();
  // Spacing applies only when both a glyph and a caption are present.
  const int gap = gw > 0 && text.cx > 0 ? FSpacing : 0;
  const bool across = FLayout == blGlyphLeft || FLayout == blGlyphRight;
  const int totalW = across ? gw + gap + text.cx : std::max(gw, int(text.cx));
  const int totalH = across ? std::max(gh, int(text.cy)) : gh + gap + text.cy;
  // Without a margin the whole unit is centred. For example, a 16x16 glyph with no caption on a
  // 23x22 button gives x = (23-16)/2 = 3 and y = (22-16)/2 = 3.
  int x = FMargin >= 0 && FLayout == blGlyphLeft ? FMargin : (FWidth - totalW) / 2;
  int y = FMargin >= 0 && FLayout == blGlyphTop ? FMargin : (FHeight - totalH) / 2;
  // For right and bottom layouts the margin is measured from the far edge, so x = FWidth - FMargin
  // - totalW.
  if (FMargin >= 0 && FLayout == blGlyphRight) x = FWidth - FMargin - totalW;
  if (FMargin >= 0 && FLayout == blGlyphBottom) y = FHeight - FMargin - totalH;
  // A pressed look moves the glyph and text one pixel right and down, so the centred glyph above
  // is drawn at (4,4).
  const int shift = pressed ? 1 : 0;
  TPoint glyphAt, textAt;
  switch (FLayout) {
    case blGlyphLeft:
      glyphAt = TPoint(x, y + (totalH - gh) / 2);
      textAt = TPoint(x + gw + gap, y + (totalH - text.cy) / 2);
      break;
    case blGlyphRight:
      textAt = TPoint(x, y + (totalH - text.cy) / 2);
      glyphAt = TPoint(x + text.cx + gap, y + (totalH - gh) / 2);
      break;
    case blGlyphTop:
      glyphAt = TPoint(x + (totalW - gw) / 2, y);
      textAt = TPoint(x + (totalW - text.cx) / 2, y + gh + gap);
      break;
    case blGlyphBottom:
      textAt = TPoint(x + (totalW - text.cx) / 2, y);
      glyphAt = TPoint(x + (totalW - gw) / 2, y + text.cy + gap);
      break;
  }
  if (!glyph.isNull()) {
    TBitmap bitmap;
    // The keyed ARGB image goes through a temporary TBitmap because Canvas Draw takes a bitmap.
    bitmap.AssignImage(glyph);
    c->Draw(glyphAt.X + shift, glyphAt.Y + shift, &bitmap);
  }
  if (!caption.isEmpty()) {
    TStyleFont font = sfButtonTextNormal;
    if (!enabled) font = sfButtonTextDisabled;
    else if (pressed) font = sfButtonTextPressed;
    else if (FMouseInControl) font = sfButtonTextHot;
    // A clear brush lets the face and frame show behind the caption.
    c->Brush()->SetStyle(bsClear);
    c->Font()->Assign(Font());
    c->Font()->SetColor(style.GetStyleFontColor(font));
    c->TextOut(textAt.X + shift, textAt.Y + shift, caption);
  }
}

TF_PUBLISHED(TSpeedButton, TComponent) {
  // Each Default matches the field initializer in the header. Caption and Glyph carry no default.
  return PublishedControl<TSpeedButton>()
      .Boolean("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp)
      .Default(false)
      .Integer("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex)
      .Default(0)
      .Boolean("Down", &TSpeedButton::Down, &TSpeedButton::SetDown)
      .Default(false)
      .String("Caption", &TSpeedButton::Caption, &TSpeedButton::SetCaption)
      .Boolean("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat)
      .Default(false)
      .Object("Glyph", &TSpeedButton::Glyph, &TSpeedButton::SetGlyph)
      .Enum("Layout", &TSpeedButton::Layout, &TSpeedButton::SetLayout)
      .Default(blGlyphLeft)
      .Integer("Margin", &TSpeedButton::Margin, &TSpeedButton::SetMargin)
      .Default(-1)
      .Integer("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs)
      .Default(1)
      .Integer("Spacing", &TSpeedButton::Spacing, &TSpeedButton::SetSpacing)
      .Default(4)
      .Boolean("Transparent", &TSpeedButton::Transparent, &TSpeedButton::SetTransparent)
      .Default(true);
}

// ---------------------------------------------------------------------------
// TTimerSpeedButton

TTimerSpeedButton::TTimerSpeedButton(TComponent* AOwner) : TSpeedButton(AOwner) {}

TTimerSpeedButton::~TTimerSpeedButton() {
  // The timer is an internal part of the button, owned by no component (so
  // that it stays out of the component stream): it goes with the button.
  delete FRepeatTimer;
  // Reset in case a base destructor reaches members that still read the pointer.
  FRepeatTimer = nullptr;
}

void TTimerSpeedButton::SetTimeBtnState(TTimeBtnState Value) {
  if (FTimeBtnState == Value) return;
  FTimeBtnState = Value;
  // Removing tbAllowTimer stops a repeat that is running at once, not only at the next press.
  if (!FTimeBtnState.Contains(tbAllowTimer) && FRepeatTimer) FRepeatTimer->SetEnabled(false);
  Invalidate();
}

void TTimerSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TComponentGuard alive(this);
  TSpeedButton::MouseDown(Button, Shift, X, Y);
  if (!alive) return;
  if (Button != mbLeft || !Enabled() || !FTimeBtnState.Contains(tbAllowTimer)) return;
  if (!FRepeatTimer) {
    // Made once, with no owner, and kept for later presses. It is disabled before the handler is
    // set, so it cannot fire half set up.
    FRepeatTimer = Create<TTimer>(nullptr);  // freed by the destructor
    FRepeatTimer->SetEnabled(false);
    FRepeatTimer->SetOnTimer([this](TObject*) { TimerExpired(); });
  }
  // Each press restarts at the longer first pause, because the ticks leave the interval at
  // RepeatPause.
  FRepeatTimer->SetInterval(InitRepeatPause);
  FRepeatTimer->SetEnabled(true);
}

void TTimerSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The timer stops before the base MouseUp because that call clicks and may free the button,
  // after which this object must not be touched.
  if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
  TSpeedButton::MouseUp(Button, Shift, X, Y);
}

void TTimerSpeedButton::TimerExpired() {
  // The interval is set before the checks, so ticks keep coming every 100 ms while the pointer is
  // off the button. Clicking resumes when the pointer returns and the look is bsDown again.
  FRepeatTimer->SetInterval(RepeatPause);
  // bsExclusive, a down group button being pressed, never repeats. Only bsDown with the capture
  // held clicks.
  if (FState != bsDown || !MouseCapture()) return;
  try {
    Click();
  } catch (...) {
    // Stops the repeat so a failing click is not retried every tick, then passes the exception on.
    FRepeatTimer->SetEnabled(false);
    throw;
  }
}

void TTimerSpeedButton::Paint() {
  TSpeedButton::Paint();
  if (FTimeBtnState.Contains(tbFocusRect)) {
    TRect r(0, 0, FWidth, FHeight);
    // Shrinks the rectangle 3 pixels on each side; the default 23x22 button gives (3,3)-(20,19).
    r.Inflate(-3, -3);
    Canvas()->Brush()->SetStyle(bsSolid);
    Canvas()->DrawFocusRect(r);
  }
}

TF_PUBLISHED(TTimerSpeedButton, TSpeedButton) {
  return TPublished<TTimerSpeedButton>().Set("TimeBtnState", &TTimerSpeedButton::TimeBtnState,
                                             &TTimerSpeedButton::SetTimeBtnState);
}
