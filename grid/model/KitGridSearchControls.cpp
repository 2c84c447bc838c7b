/*
 * Provides the small controls of the grid's search footer and the panel that holds them: a painted
 * button with flat looks, button groups, optional drop-down part and generated disabled and shaded
 * glyphs; a check box drawn by the application style, the theme or the classic frame control; an
 * edit that turns Return into events; and the search panel itself. The panel's constructor creates
 * the edit, four buttons, a label and a check box and routes their clicks to its own events.
 * CreateWnd then calls InitPanel, which sizes, captions and places them from the grid's
 * SearchFooter settings and the grid's DPI scale. Button state (FState, FDown, FDragging,
 * FMouseInControl) is shared by the mouse handlers and Paint, and Paint works the state out again
 * on each call.
 */
#include "grid/model/KitGridSearchControls.h"

#include <algorithm>
#include <cmath>

#include <QPalette>
#include <QWidget>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridDraw.h"
#include "grid/model/KitGridInternal.h"
#include "grid/model/KitGridShadow.h"
#include "grid/model/KitGridUtils.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Themes.h"
#include "platform/vcl/TypeConversions.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Theme.h"

// Known by name to component streaming (the grid unit registers them);
// the properties are those of the published ancestor.
TF_PUBLISHED(TSearchPanel, TComponent) { return TPublished<TSearchPanel>(); }

namespace {

// One 8-bit channel of the colour after ColorToRGB resolves system colours; shift 0 gives red, 8
// green and 16 blue, in TColor's byte order.
int Channel(TColor C, int Shift) { return (ColorToRGB(C) >> Shift) & 0xFF; }

// The part of the "button" theme class in State; false when the theme could
// not draw it.
bool DrawButtonTheme(HDC DC, int Part, int State, const TRect& R) {
  // The theme handle is opened without a window and closed again before the result is returned; on
  // false the caller draws the control its own way.
  HTHEME theme = OpenThemeData(nullptr, u"button");
  if (!theme) return false;
  const RECT rc = vclconvert::ToRECT(R);
  const HRESULT hr = DrawThemeBackground(theme, DC, Part, State, &rc, nullptr);
  CloseThemeData(theme);
  return SUCCEEDED(hr);
}

}  // namespace

// ---------------------------------------------------------------------------
// TKitGridButton

TF_MESSAGE_MAP(TKitGridButton, TGraphicControl) {
  // A theme change and a system colour change both go to one handler, so an automatic look is
  // chosen again on either.
  return {
      TF_MESSAGE(CM_MOUSEENTER, CMButtonMouseEnter),       TF_MESSAGE(CM_MOUSELEAVE, CMButtonMouseLeave),
      TF_MESSAGE(CM_DIALOGCHAR, CMButtonDialogChar),       TF_MESSAGE(WM_THEMECHANGED, WMButtonThemeChanged),
      TF_MESSAGE(CM_SYSCOLORCHANGE, WMButtonThemeChanged),
  };
}

// Erasing the background goes to WMBoxEraseBkgnd, so that a transparent box can skip it.
TF_MESSAGE_MAP(TKitCheckBox, TWinControl) {
  return {
      TF_MESSAGE(CM_DIALOGCHAR, CMBoxDialogChar),     TF_MESSAGE(CM_MOUSEENTER, CMBoxMouseEnter),
      TF_MESSAGE(CM_MOUSELEAVE, CMBoxMouseLeave),     TF_MESSAGE(WM_ERASEBKGND, WMBoxEraseBkgnd),
      TF_MESSAGE(WM_THEMECHANGED, WMBoxThemeChanged), TF_MESSAGE(CM_SYSCOLORCHANGE, WMBoxThemeChanged),
  };
}

// All five glyph bitmaps exist from construction on, and SetGlyphField swaps in an empty bitmap
// rather than null, so Paint and the glyph helpers use them without null checks.
TKitGridButton::TKitGridButton(TComponent* AOwner) : TGraphicControl(AOwner), FColor(clBtnFace) {
  SetBounds(0, 0, 22, 23);
  FGlyph = std::make_unique<TBitmap>();
  FGlyphHot = std::make_unique<TBitmap>();
  FGlyphDown = std::make_unique<TBitmap>();
  FGlyphDisabled = std::make_unique<TBitmap>();
  FGlyphShade = std::make_unique<TBitmap>();
  // The button clicks on its own release (inside, after its state
  // changed): the framework's click on every release would click twice.
  SetControlStyle(ControlStyle() - TControlStyle{csClickEvents});
}

TKitGridButton::~TKitGridButton() = default;

// A click runs the action when the button has one, else OnClick.
void TKitGridButton::Click() {
  // With an action linked, the action's Execute takes the place of OnClick entirely.
  if (FActionLink && FActionLink->Action()) {
    FActionLink->Execute();
    return;
  }
  TGraphicControl::Click();
}

// Order matters: the old action stops notifying this button, the link is made or reused, the
// action is set, its destruction is watched, and only then does Assign copy the action's
// properties onto the button. Setting null frees the link.
void TKitGridButton::SetAction(TBasicAction* Value) {
  if (Value == Action()) return;
  if (TBasicAction* old = Action()) old->RemoveFreeNotification(this);
  if (!Value) {
    FActionLink.reset();
    return;
  }
  if (!FActionLink) FActionLink = std::make_unique<TKitGridButtonActionLink>(this);
  FActionLink->SetAction(Value);
  Value->FreeNotification(this);
  FActionLink->Assign();
}

TKitGridButtonActionLink::TKitGridButtonActionLink(TKitGridButton* Client)
    : TControlActionLink(Client), FButton(Client) {}

// An action's Checked goes through SetDown, so the button's group rules decide whether it is
// taken.
void TKitGridButtonActionLink::SetChecked(bool Value) { FButton->SetDown(Value); }

void TKitGridButtonActionLink::SetGroupIndex(int Value) { FButton->SetGroupIndex(Value); }

void TKitGridButton::SetDropDownMenu(TPopupMenu* Value) {
  if (FDropDownMenu == Value) return;
  // The link stays until either side goes: the same menu may be the
  // button's PopupMenu, which one link per pair guards too.
  FDropDownMenu = Value;
  if (FDropDownMenu != nullptr) FDropDownMenu->FreeNotification(this);
}

void TKitGridButton::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  // Clearing the pointer when the menu is destroyed keeps MouseDown from popping up a freed menu.
  if (Operation == opRemove && AComponent != nullptr && AComponent == FDropDownMenu) FDropDownMenu = nullptr;
}

// SetShaded skips making the shade while loading, so it is made here once the glyph has been
// streamed in; the automatic look is applied after the streamed properties are in place.
void TKitGridButton::Loaded() {
  if (FShaded) FGlyphShade = ShadeGlyphOf(FGlyph.get());
  if (FAutoThemeAdapt) SetAutoThemeAdapt(true);
}

// Each look sets all ten face and border colours from one row of the table. In FillFace, clNone as
// a "to" colour gives a plain fill and clNone as a frame gives no frame.
void TKitGridButton::SetLook(int Value) {
  struct Look {
    TColor color, colorTo, hot, hotTo, down, downTo, checked, checkedTo, borderDown, borderHot;
  };
  static const Look looks[] = {
      {0xEDF1F1, 0xDFEBEB, 0xFAFCFC, 0xE5ECED, 0xE0E6E7, 0xD8E0E1, 0xFFFFFF, clNone, 0xAF987A, 0xC3CECE},
      {clBtnFace, clNone, 0xEED2C1, clNone, 0xE2B598, clNone, 0xE8E6E1, clNone, 0xC56A31, 0xC56A31},
      {0xFDEADA, 0xE4AE88, 0xCCF4FF, 0x91D0FF, 0x4E91FE, 0x8ED3FF, 0x8ED3FF, 0x55ADFF, 0x000000, 0x000000},
      {0xCFF0EA, 0x8CC0B1, 0xCCF4FF, 0x91D0FF, 0x4E91FE, 0x8ED3FF, 0x8ED3FF, 0x55ADFF, 0x000000, 0x000000},
      {0xECE2E1, 0xB39698, 0xCCF4FF, 0x91D0FF, 0x4E91FE, 0x8ED3FF, 0x8ED3FF, 0x55ADFF, 0x000000, 0x000000},
      {clBtnFace, clNone, clBtnFace, clNone, 0xD8D3D2, clNone, 0xCAC7C7, clNone, clNone, clNone},
      {0xCAFFFF, 0xA6FFFF, 0xA8F0FD, 0x7CE9FC, 0x4DE0FB, 0x7AE9FC, 0xB5E6F2, 0x9CDDED, 0x808080, 0x808080},
  };
  // A value outside 0 to 6 is ignored and leaves the look and colours unchanged. Every look makes
  // the button flat; only look 0 has rounded corners.
  if (Value < 0 || Value > 6) return;
  const Look& l = looks[Value];
  FLook = Value;
  FColor = l.color;
  FColorTo = l.colorTo;
  FColorHot = l.hot;
  FColorHotTo = l.hotTo;
  FColorDown = l.down;
  FColorDownTo = l.downTo;
  FColorChecked = l.checked;
  FColorCheckedTo = l.checkedTo;
  FBorderDownColor = l.borderDown;
  FBorderHotColor = l.borderHot;
  FBorderColor = clNone;
  FFlat = true;
  FRounded = Value == 0;
  Invalidate();
}

void TKitGridButton::SetAutoThemeAdapt(bool Value) {
  FAutoThemeAdapt = Value;
  if (!Value) return;
  // The colour scheme number picks one of looks 2 to 4; any other value gives look 1.
  switch (GetXPColorScheme()) {
    case 1: SetLook(2); break;
    case 2: SetLook(3); break;
    case 3: SetLook(4); break;
    default: SetLook(1); break;
  }
}

// The button is repainted even when no automatic look is in use.
void TKitGridButton::WMButtonThemeChanged(TMessage& Message) {
  Inherited<TGraphicControl>(Message);
  if (FAutoThemeAdapt) SetAutoThemeAdapt(true);
  Invalidate();
}

void TKitGridButton::SetAllowAllUp(bool Value) {
  if (FAllowAllUp == Value) return;
  FAllowAllUp = Value;
  UpdateExclusive();
}

void TKitGridButton::SetGroupIndex(int Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  UpdateExclusive();
}

// Sets the down flag and state without the group rules and without UpdateExclusive, so
// UpdateExclusive can release other buttons without calling back into itself.
void TKitGridButton::SetDownRaw(bool Value) {
  if (FDown == Value) return;
  FDown = Value;
  FState = Value ? bsExclusive : bsUp;
  Invalidate();
}

// A push button outside any group never stays down. In a group with AllowAllUp false a down button
// cannot be released on its own: only another button going down releases it. Example: group 1, A
// down, B up: SetDown(false) on A returns at once; SetDown(true) on B sets B, and UpdateExclusive
// then releases A.
void TKitGridButton::SetDown(bool Value) {
  if (FGroupIndex == 0 && FStyle == TKitGridButtonStyle::tasButton) Value = false;
  if (Value == FDown) return;
  if (FDown && !Value && FGroupIndex != 0 && !FAllowAllUp) return;
  SetDownRaw(Value);
  if (Value && FStyle == TKitGridButtonStyle::tasButton) FState = bsExclusive;
  if (Value) UpdateExclusive();
}

// Visits the sibling buttons on the same parent that share this button's non-zero group index.
// When this button is down, each other button that is down is released and its action unchecked.
// Every sibling in the group also takes this button's AllowAllUp, so the setting holds for the
// whole group.
void TKitGridButton::UpdateExclusive() {
  if (FGroupIndex == 0 || Parent() == nullptr) return;
  for (int i = 0; i < Parent()->ControlCount(); ++i) {
    auto* other = dynamic_cast<TKitGridButton*>(Parent()->Controls(i));
    if (other == nullptr || other == this || other->FGroupIndex != FGroupIndex) continue;
    if (FDown && other->FDown) {
      other->SetDownRaw(false);
      // Its action is unchecked with it.
      if (auto* action = dynamic_cast<TCustomAction*>(other->Action())) action->SetChecked(false);
    }
    other->FAllowAllUp = FAllowAllUp;
  }
}

// Null resets the field to a new empty bitmap, which keeps the bitmap non-null; otherwise the
// picture is copied in with Assign.
void TKitGridButton::SetGlyphField(std::unique_ptr<TBitmap>& Field, TBitmap* Value) {
  if (Value == nullptr) Field = std::make_unique<TBitmap>();
  else Field->Assign(Value);
  Invalidate();
}

void TKitGridButton::SetGlyph(TBitmap* Value) {
  SetGlyphField(FGlyph, Value);
  // A grey disabled glyph is made only while none is set; once one exists, a later glyph does not
  // replace it.
  if (FGlyphDisabled->Empty() && !FGlyph->Empty()) FGlyphDisabled = DisabledGlyphOf(FGlyph.get());
  if (FShaded) FGlyphShade = ShadeGlyphOf(FGlyph.get());
}
void TKitGridButton::SetGlyphHot(TBitmap* Value) { SetGlyphField(FGlyphHot, Value); }
void TKitGridButton::SetGlyphDown(TBitmap* Value) { SetGlyphField(FGlyphDown, Value); }
void TKitGridButton::SetGlyphDisabled(TBitmap* Value) { SetGlyphField(FGlyphDisabled, Value); }

void TKitGridButton::SetShaded(bool Value) {
  if (FShaded == Value) return;
  FShaded = Value;
  // While loading, the shade waits for Loaded, when the glyph has been streamed in.
  if (Value && !ComponentState().Contains(csLoading)) FGlyphShade = ShadeGlyphOf(FGlyph.get());
  Invalidate();
}

// Each pixel becomes the grey 96 + mean/2, so greys stay between 96 and 223 and alpha is kept.
// Example: pure red (255, 0, 0) has mean 85, giving grey 138.
std::unique_ptr<TBitmap> TKitGridButton::DisabledGlyphOf(TBitmap* Glyph) {
  auto result = std::make_unique<TBitmap>();
  if (Glyph == nullptr || Glyph->Empty()) return result;
  QImage img = Glyph->ToImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const QRgb p = line[x];
      const int mean = int(std::lround((qRed(p) + qGreen(p) + qBlue(p)) / 3.0));
      const int grey = 96 + mean / 2;
      line[x] = qRgba(grey, grey, grey, qAlpha(p));
    }
  }
  result->AssignImage(img);
  return result;
}

// The bottom-left pixel is the key colour, the same pixel that tmAuto transparency takes. Pixels
// of that colour keep it and every other pixel becomes mid grey, which gives a flat silhouette of
// the glyph. Alpha is dropped by the RGB32 conversion.
std::unique_ptr<TBitmap> TKitGridButton::ShadeGlyphOf(TBitmap* Glyph) {
  auto result = std::make_unique<TBitmap>();
  if (Glyph == nullptr || Glyph->Empty()) return result;
  QImage img = Glyph->ToImage().convertToFormat(QImage::Format_RGB32);
  const QRgb key = img.pixel(0, img.height() - 1);
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) line[x] = (line[x] & 0xFFFFFF) == (key & 0xFFFFFF) ? key : qRgb(128, 128, 128);
  }
  result->AssignImage(img);
  return result;
}

// Places glyph and caption along the layout's axis and centres each across it. A Margin or Spacing
// of -1 is computed from the space left. Example, horizontal: width 90, glyph 16, text 40, both
// -1: (90-16-40)/3 = 11, so the glyph is at 11 and the text at 11+16+11 = 38; with the glyph on
// the right, the glyph is at 90-11-16 = 63 and the text at 63-11-40 = 12.
void TKitGridButton::LayoutGlyphAndCaption(int ClientW, int ClientH, int GlyphW, int GlyphH, int TextW, int TextH,
                                           TButtonLayout Layout, int Margin, int Spacing, TPoint& GlyphPos,
                                           TPoint& TextPos) {
  const bool horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
  // Across the axis each is centred.
  if (horizontal) {
    GlyphPos.Y = (ClientH - GlyphH + 1) / 2;
    TextPos.Y = (ClientH - TextH + 1) / 2;
  } else {
    GlyphPos.X = (ClientW - GlyphW + 1) / 2;
    TextPos.X = (ClientW - TextW + 1) / 2;
  }
  // With only a glyph or only a text, no spacing is added, so the single item is not pushed aside.
  if (TextW == 0 || GlyphW == 0) Spacing = 0;
  const int S = horizontal ? ClientW : ClientH;
  const int G = horizontal ? GlyphW : GlyphH;
  const int T = horizontal ? TextW : TextH;
  if (Margin == -1 && Spacing == -1) {
    Margin = Spacing = (S - G - T) / 3;
  } else if (Margin == -1) {
    // Only the margin is computed: the space left after the spacing is halved, rounding up, so
    // that the pair is centred.
    Margin = (S - G - T - Spacing + 1) / 2;
  } else if (Spacing == -1) {
    Spacing = (S - Margin - G - T) / 2;
  }
  int g = 0, t = 0;
  switch (Layout) {
    case blGlyphLeft:
    case blGlyphTop:
      g = Margin;
      t = Margin + G + Spacing;
      break;
    case blGlyphRight:
    case blGlyphBottom:
      g = S - Margin - G;
      t = g - Spacing - T;
      break;
  }
  if (horizontal) {
    GlyphPos.X = g;
    TextPos.X = t;
  } else {
    GlyphPos.Y = g;
    TextPos.Y = t;
  }
}

// With either colour clNone the face is a plain fill in the other colour. Otherwise it is 16
// bands, band n mixed n/16 of the way from From to To, so the last band stops at 15/16. Each band
// is one pixel taller than its step so rounding leaves no gaps, and it is clipped at R.Bottom.
// Example, height 23: band = round(1.4375)+1 = 2; band 15 starts at round(21.5625) = 22 and ends
// at min(23, 24) = 23.
void TKitGridButton::FillFace(TCanvas* Canvas, const TRect& R, TColor From, TColor To, TColor Frame) {
  Canvas->Brush()->SetStyle(bsSolid);
  if (To == clNone || From == clNone) {
    Canvas->Brush()->SetColor(From == clNone ? To : From);
    Canvas->FillRect(R);
  } else {
    // 16 bands, each a 16th of the height (rounded) plus one pixel.
    const int h = R.Height();
    const int band = int(std::lround(h / 16.0)) + 1;
    for (int n = 0; n < 16; ++n) {
      auto mix = [&](int shift) {
        return int(std::lround(Channel(From, shift) + (Channel(To, shift) - Channel(From, shift)) * n / 16.0));
      };
      const TColor c = TColor(mix(0) | (mix(8) << 8) | (mix(16) << 16));
      const int top = R.Top + int(std::lround(n * h / 16.0));
      Canvas->Brush()->SetColor(c);
      Canvas->FillRect(TRect(R.Left, top, R.Right, std::min(R.Bottom, top + band)));
    }
  }
  // The frame is drawn with a clear brush so it does not paint over the face, with 4x4 corners
  // when FRounded is set.
  if (Frame != clNone) {
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Pen()->SetColor(Frame);
    if (FRounded) Canvas->RoundRect(R, 4, 4);
    else Canvas->Rectangle(R);
    Canvas->Brush()->SetStyle(bsSolid);
  }
}

void TKitGridButton::Paint() {
  TCanvas* canvas = Canvas();
  const TRect client = ClientRect();
  // 1. The state from the enabled flag.
  if (Enabled()) {
    // Once enabled again, a button that was disabled goes back to exclusive if it is down in a
    // group, and to up otherwise; disabling also ends any drag.
    if (FState == bsDisabled) FState = FDown && FGroupIndex != 0 ? bsExclusive : bsUp;
  } else {
    FState = bsDisabled;
    FDragging = false;
  }
  const bool checkDown = FStyle == TKitGridButtonStyle::tasCheck && FDown;
  // A check-style button that is down paints as pressed unless it is disabled.
  if (checkDown && FState != bsDisabled) FState = bsDown;
  const bool hot = FMouseInControl && Enabled() && !ComponentState().Contains(csDesigning);
  const bool pressed = FState == bsDown || FState == bsExclusive;
  TColor styledText = clNone;  // the caption colour an application style gives

  // 2, 5. The face.
  if (FFlat) {
    // Without hover: a down check button uses the checked colours, and gets the down border only
    // when it has no gradient; an exclusive button uses the checked colours with no frame; any
    // other button uses the normal colours. With hover: a drag pressed inside uses the down
    // colours, a down check button the checked colours with the hot border, and anything else the
    // hot colours.
    if (!hot) {
      if (checkDown)
        FillFace(canvas, client, FColorChecked, FColorCheckedTo, FColorCheckedTo == clNone ? FBorderDownColor : clNone);
      else if (FState == bsExclusive) FillFace(canvas, client, FColorChecked, FColorCheckedTo, clNone);
      else FillFace(canvas, client, FColor, FColorTo, FBorderColor);
    } else if (FDragging && FState == bsDown) {
      FillFace(canvas, client, FColorDown, FColorDownTo, FBorderDownColor);
    } else if (checkDown) {
      FillFace(canvas, client, FColorChecked, FColorCheckedTo, FBorderHotColor);
    } else {
      FillFace(canvas, client, FColorHot, FColorHotTo, FBorderHotColor);
    }
    if (FDropDownButton && hot) {
      canvas->Pen()->SetColor(FBorderHotColor == clNone ? clGray : FBorderHotColor);
      canvas->MoveTo(client.Right - 12, client.Top);
      canvas->LineTo(client.Right - 12, client.Bottom);
    }
  } else if (TStyleManager::IsCustomStyleActive()) {
    // The application style's push button; its text colour is the caption's.
    const TThemedButton element = !Enabled() ? tbPushButtonDisabled
                                  : pressed  ? tbPushButtonPressed
                                  : hot      ? tbPushButtonHot
                                             : tbPushButtonNormal;
    const TThemedElementDetails details = TCustomStyleServices::GetElementDetails(element);
    StyleServices().DrawElement(canvas->Handle(), details, vclconvert::ToRECT(client));
    TColor text = clNone;
    // Only a style text colour other than clNone replaces the caption colour, at the font set-up
    // further down.
    if (StyleServices().GetElementColor(details, ecTextColor, text) && text != clNone) styledText = text;
  } else if (FAutoXPStyle && IsThemeActive() &&
             DrawButtonTheme(canvas->Handle(), BP_PUSHBUTTON,
                             pressed ? PBS_PRESSED
                             : hot   ? PBS_HOT
                                     : PBS_NORMAL,
                             client)) {
    // The theme's push button.
  } else {
    // The classic pushed or raised frame is used when neither the application style nor the theme
    // drew the face.
    RECT r{client.Left, client.Top, client.Right, client.Bottom};
    ::DrawFrameControl(canvas->Handle(), &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
  }

  // 5. The content's offset.
  int dx = 0, dy = 0;
  // A non-flat button shifts its content one pixel down and right while pressed. A flat, shaded,
  // hovered button not pressed lifts it one pixel up and left, and with a caption the shade is
  // drawn two pixels below and right of the glyph.
  if (!FFlat && pressed && !ComponentState().Contains(csDesigning)) dx = dy = 1;
  if (FFlat && FShaded && Enabled() && hot && !(FDragging && FState == bsDown)) dx = dy = -1;
  TRect content = client;
  // 6. The drop-down part.
  if (FDropDownButton) {
    const int my = client.Height() / 2;
    canvas->Brush()->SetColor(Font()->Color());
    canvas->Pen()->SetColor(Font()->Color());
    // The small triangle is in the font colour and centred vertically; the content loses 12
    // pixels, so glyph and caption are placed in the remaining width.
    canvas->Polygon({TPoint(client.Right - 8, my - 1), TPoint(client.Right - 4, my - 1), TPoint(client.Right - 6, my + 1)});
    content.Right -= 12;
  }

  // 7. The glyph.
  TBitmap* glyph = FGlyph.get();
  // Disabled buttons use the disabled glyph, or the normal one when it is empty. Hover and press
  // together use the down glyph; hover alone uses the hot glyph, or the normal one at design time;
  // press alone uses the down glyph. Any empty choice falls back to the normal glyph, so hot and
  // down glyphs are optional.
  if (!Enabled()) glyph = FGlyphDisabled->Empty() ? FGlyph.get() : FGlyphDisabled.get();
  else if (hot && pressed) glyph = FGlyphDown.get();
  else if (hot) glyph = ComponentState().Contains(csDesigning) ? FGlyph.get() : FGlyphHot.get();
  else if (pressed) glyph = FGlyphDown.get();
  if (glyph == nullptr || glyph->Empty()) glyph = FGlyph.get();

  // 8. Layout.
  canvas->Font()->Assign(Font());
  if (styledText != clNone) canvas->Font()->SetColor(styledText);
  const QString caption = FShowCaption ? Caption() : QString();
  const int gw = glyph->Empty() ? 0 : glyph->Width();
  const int gh = glyph->Empty() ? 0 : glyph->Height();
  const int tw = caption.isEmpty() ? 0 : canvas->TextWidth(caption);
  const int th = caption.isEmpty() ? 0 : canvas->TextHeight(caption);
  // Read right to left, the glyph's left and right sides change places.
  TButtonLayout layout = FLayout;
  // In right-to-left reading, left and right layouts swap; top and bottom stay.
  if (UseRightToLeftReading()) {
    if (layout == blGlyphLeft) layout = blGlyphRight;
    else if (layout == blGlyphRight) layout = blGlyphLeft;
  }
  TPoint gp, tp;
  // Without a caption the glyph is centred in the content and layout, margin and spacing are
  // ignored.
  if (caption.isEmpty()) {
    gp = TPoint((content.Width() - gw) / 2, (content.Height() - gh) / 2);
  } else {
    LayoutGlyphAndCaption(content.Width(), content.Height(), gw, gh, tw, th, layout, FMargin, FSpacing, gp, tp);
  }
  gp = TPoint(content.Left + gp.X + dx, content.Top + gp.Y + dy);
  tp = TPoint(content.Left + tp.X + dx, content.Top + tp.Y + dy);
  if (!glyph->Empty()) {
    // The shade is drawn only while hovered, shaded, enabled, not pressed in a drag, and only when
    // a shade was made.
    if (hot && FShaded && Enabled() && !(FDragging && FState == bsDown) && !FGlyphShade->Empty()) {
      FGlyphShade->SetTransparent(true);
      FGlyphShade->SetTransparentMode(tmAuto);
      if (!caption.isEmpty()) canvas->Draw(gp.X + 2, gp.Y + 2, FGlyphShade.get());
      else canvas->Draw(gp.X, gp.Y, FGlyphShade.get());
    }
    glyph->SetTransparent(true);
    canvas->Draw(gp.X, gp.Y, glyph);
  }
  if (!caption.isEmpty()) {
    ::SetBkMode(canvas->Handle(), TRANSPARENT);
    canvas->Brush()->SetStyle(bsClear);
    // Centred in its measured place, with the control's reading order.
    const UINT flags = DrawTextBiDiModeFlags(DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    const std::u16string text = caption.toStdU16String();
    auto draw = [&](int X, int Y) {
      RECT r{X, Y, X + tw, Y + th};
      ::DrawTextW(canvas->Handle(), reinterpret_cast<LPCWSTR>(text.c_str()), int(text.size()), &r, flags);
    };
    // A disabled caption is embossed: a highlight copy one pixel down and right, then the text
    // itself in the shadow colour on top.
    if (!Enabled()) {
      canvas->Font()->SetColor(clBtnHighlight);
      draw(tp.X + 1, tp.Y + 1);
      canvas->Font()->SetColor(clBtnShadow);
    }
    draw(tp.X, tp.Y);
    canvas->Brush()->SetStyle(bsSolid);
  }
}

// A left press in the main part starts a drag in the pressed state. In the drop-down strip it
// fires OnDropDown and pops the menu up below the button's bottom-left corner instead, with no
// drag, so the release gives no click.
void TKitGridButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The handlers may free the button (or its form): nothing of it runs on
  // then, no menu drops down.
  const TComponentGuard alive(this);
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (!alive || Button != mbLeft || !Enabled()) return;
  // A double click tells only a button that is down.
  if (Shift.Contains(ssDouble) && FDown) DblClick();
  if (!alive) return;
  if (FDropDownButton && X >= Width() - 12) {
    if (OnDropDown) OnDropDown(this);
    if (!alive) return;
    if (FDropDownMenu != nullptr) {
      const TPoint at = ClientToScreen(TPoint(0, Height()));
      FDropDownMenu->Popup(at.X, at.Y);
    }
    return;
  }
  FState = bsDown;
  FDragging = true;
  Invalidate();
}

// While dragging, the state follows the pointer: pressed inside, exclusive or up outside. The
// button is repainted only when the state changes.
void TKitGridButton::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FDragging) return;
  const bool inside = X >= 0 && X < ClientWidth() && Y >= 0 && Y < ClientHeight();
  const int state = inside ? bsDown : (FDown ? bsExclusive : bsUp);
  if (state != FState) {
    FState = state;
    Invalidate();
  }
}

// The release ends the drag. An ungrouped check button toggles FDown directly and an ungrouped
// push button goes back up. A grouped button released inside goes through SetDown, which may
// refuse a release, so its state is then read from the resulting FDown. The click comes last and
// only inside, which is why the framework's own click on release was turned off.
void TKitGridButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!FDragging) return;
  FDragging = false;
  const bool inside = X >= 0 && X < ClientWidth() && Y >= 0 && Y < ClientHeight();
  if (FGroupIndex == 0) {
    FState = bsUp;
    if (FStyle == TKitGridButtonStyle::tasCheck && inside) FDown = !FDown;
  } else if (inside) {
    SetDown(!FDown);
    FState = FDown ? bsExclusive : bsUp;
  } else {
    FState = FDown ? bsExclusive : bsUp;
  }
  Invalidate();
  if (inside) Click();
}

void TKitGridButton::CMButtonMouseEnter(TMessage& Message) {
  TGraphicControl::CMMouseEnter(Message);
  // Hover is not taken during a drag or while another control has the mouse captured; during a
  // drag, leaving does not clear hover either, so the pressed look stays.
  if (FDragging || (GetCaptureControl() != nullptr && GetCaptureControl() != this)) return;
  FMouseInControl = true;
  Invalidate();
}

void TKitGridButton::CMButtonMouseLeave(TMessage& Message) {
  TGraphicControl::CMMouseLeave(Message);
  if (FDragging) return;
  FMouseInControl = false;
  Invalidate();
}

void TKitGridButton::CMButtonDialogChar(TMessage& Message) {
  // The caption's accelerator key clicks the button and marks the message handled.
  if (Enabled() && Visible() && IsAccel(Word(Message.WParam), Caption())) {
    Click();
    Message.Result = 1;
  }
}

// ---------------------------------------------------------------------------
// TKitCheckBox

void TKitCheckBox::CMBoxDialogChar(TMessage& Message) {
  // The accelerator key toggles the box and focuses it only when it is a tab stop that can take
  // focus.
  if (!Enabled() || !Visible() || !IsAccel(Word(Message.WParam), Caption())) return;
  Toggle();
  if (TabStop() && CanFocus()) SetFocus();
  Message.Result = 1;
}

void TKitCheckBox::CMBoxMouseEnter(TMessage& Message) {
  TCustomControl::CMMouseEnter(Message);
  FHot = true;
  Invalidate();
}

void TKitCheckBox::CMBoxMouseLeave(TMessage& Message) {
  TCustomControl::CMMouseLeave(Message);
  FHot = false;
  Invalidate();
}

TKitCheckBox::TKitCheckBox(TComponent* AOwner) : TCustomControl(AOwner), FColor(clWindow) {
  SetBounds(0, 0, 98, 20);
  SetCaption(QStringLiteral("TKitCheckBox"));
  SetTabStop(false);
  // The box clicks on its own release, after toggling.
  SetControlStyle(ControlStyle() - TControlStyle{csClickEvents});
}

void TKitCheckBox::WMBoxThemeChanged(TMessage& Message) {
  Inherited<TCustomControl>(Message);
  // A theme change drops the cached parent background, so the next paint copies it again.
  FBkgCache = false;
  Invalidate();
}

void TKitCheckBox::Toggle() {
  // Read-only blocks toggling by mouse, key and accelerator; SetChecked called directly still
  // changes the box.
  if (FReadOnly) return;
  SetChecked(!Checked());
}

void TKitCheckBox::SetState(TCheckBoxState Value) {
  if (FState == Value) return;
  FState = Value;
  // Only the box's side of the control changes.
  const int left = FAlignment == taRightJustify ? std::max(0, Width() - 20) : 0;
  RECT r{left, 0, left + 20, Height()};
  InvalidateWindowRect(&r);
}

void TKitCheckBox::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  FBkgCache = false;
  Invalidate();
}

void TKitCheckBox::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const bool resized = AWidth != Width() || AHeight != Height();
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // A new size drops the cached background because the saved copy has the old size; a transparent
  // box repaints on any change of bounds.
  if (resized) FBkgCache = false;
  if (FTransparent) Invalidate();
}

TRect TKitCheckBox::BoxRect() {
  // The scale is stored here and Paint reuses it for the caption gap, so Paint calls BoxRect
  // before reading FDPIScale. The side is 13 scaled: at 1.5 it is lround(19.5) = 20.
  FDPIScale = GetFormDpiScale(this);
  const int s = int(std::lround(13 * FDPIScale));
  int top = 4;
  // The default top is 4. Centring uses ClientHeight()/2 - 6 without scaling; bottom alignment
  // subtracts the full scaled side.
  if (FButtonVertAlign == tlCenter) top = ClientHeight() / 2 - 6;
  else if (FButtonVertAlign == tlBottom) top = ClientHeight() - s;
  const int left = FAlignment == taRightJustify ? ClientWidth() - s : 0;
  return TRect(left, top, left + s, top + s);
}

void TKitCheckBox::WMBoxEraseBkgnd(TMessage& Message) {
  if (!FTransparent) {
    Inherited<TCustomControl>(Message);
    return;
  }
  // A transparent box reports the background as erased without painting it, so the parent's
  // picture copied in Paint is its only background.
  Message.Result = 1;
}

void TKitCheckBox::PaintParentBackground(TCanvas* Canvas) {
  TWinControl* parent = Parent();
  if (parent == nullptr) return;
  // With caching on, the copy is made once and kept until a theme change, a transparency change or
  // a resize clears FBkgCache; with caching off, FBkgCache stays false and the copy is made on
  // every paint.
  if (!FTransparentCaching || !FBkgCache || FBkgBmp == nullptr) {
    // The parent paints into its own picture before its children: the
    // part under this control is the ground to show.
    FBkgBmp = std::make_unique<TBitmap>();
    // The part of the parent's back buffer at this control's position and size.
    FBkgBmp->AssignImage(parent->BackBuffer().copy(Left(), Top(), Width(), Height()));
    FBkgCache = FTransparentCaching;
  }
  if (!FBkgBmp->Empty()) Canvas->Draw(0, 0, FBkgBmp.get());
}

void TKitCheckBox::Paint() {
  TCanvas* canvas = Canvas();
  const TRect client = ClientRect();
  if (!FTransparent) {
    canvas->Brush()->SetColor(FColor);
    canvas->FillRect(client);
  } else {
    PaintParentBackground(canvas);
  }
  const TRect box = BoxRect();
  RECT r{box.Left, box.Top, box.Right, box.Bottom};
  // The box's state: unchecked, checked or mixed, each disabled, pressed,
  // hot or normal (the theme's and the style's order).
  const int group = FState == cbChecked ? 1 : FState == cbGrayed ? 2 : 0;
  // Example: checked and hot give 1*4 + 1, the fifth element after unchecked normal, in both the
  // style and the theme order.
  const int look = !Enabled() ? 3 : FMouseDown ? 2 : FHot ? 1 : 0;
  if (TStyleManager::IsCustomStyleActive()) {
    const auto element = TThemedButton(tbCheckBoxUncheckedNormal + group * 4 + look);
    StyleServices().DrawElement(canvas->Handle(), TCustomStyleServices::GetElementDetails(element), r);
  } else if (!(IsThemedXP() &&
               DrawButtonTheme(canvas->Handle(), BP_CHECKBOX, CBS_UNCHECKEDNORMAL + group * 4 + look, box))) {
    // Classic fallback: a mixed box is drawn checked, inactive and three-state; a disabled one is
    // drawn inactive.
    UINT state = DFCS_BUTTONCHECK;
    if (FState == cbChecked) state |= DFCS_CHECKED;
    if (FState == cbGrayed || !Enabled()) state |= DFCS_INACTIVE;
    if (FState == cbGrayed) state |= DFCS_CHECKED | DFCS_BUTTON3STATE;
    if (FMouseDown) state |= DFCS_PUSHED;
    ::DrawFrameControl(canvas->Handle(), &r, DFC_BUTTON, state);
  }

  canvas->Font()->Assign(Font());
  TRect text = client;
  text.Top += 4;
  // The caption starts four pixels down; the gap is 10 scaled with the DPI scale that BoxRect just
  // stored.
  const int gap = int(std::lround(10 * FDPIScale));
  if (FAlignment == taRightJustify) {
    text.Left = gap;
    text.Right = client.Right - 9;
  } else {
    text.Left = 9 + gap;
  }
  TTextFormat format{tfSingleLine};
  if (FEllipsis) format.Include(tfEndEllipsis);
  ::SetBkMode(canvas->Handle(), TRANSPARENT);
  canvas->Brush()->SetStyle(bsClear);
  QString caption = Caption();
  // A disabled caption is embossed: a white copy one pixel down and right, then grey text on top.
  if (!Enabled()) {
    canvas->Font()->SetColor(clWhite);
    TRect shifted(text.Left + 1, text.Top + 1, text.Right + 1, text.Bottom + 1);
    QString copy = caption;
    canvas->TextRect(shifted, copy, format);
    canvas->Font()->SetColor(clGray);
  }
  TRect drawn = text;
  canvas->TextRect(drawn, caption, format);
  // The focus rectangle fits the caption's measured extent, one pixel out on each side, not the
  // full text area.
  if (Focused()) {
    TRect m = text;
    QString measure = Caption();
    canvas->TextRect(m, measure, format + TTextFormat{tfCalcRect});
    canvas->Brush()->SetStyle(bsSolid);
    canvas->DrawFocusRect(TRect(m.Left - 1, m.Top - 1, m.Right + 1, m.Bottom + 1));
  }
  canvas->Brush()->SetStyle(bsSolid);
}

void TKitCheckBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled()) return;
  // The press focuses the box and captures the mouse, so the release arrives here even outside the
  // box.
  if (CanFocus()) SetFocus();
  SetMouseCapture(true);
  FMouseDown = true;
  Invalidate();
}

void TKitCheckBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  // Only a press that began here counts, and a release outside cancels it without toggling.
  if (!FMouseDown) return;
  FMouseDown = false;
  SetMouseCapture(false);
  Invalidate();
  const bool inside = X >= 0 && X < ClientWidth() && Y >= 0 && Y < ClientHeight();
  if (inside) {
    Toggle();
    // Toggling before Click lets OnClick see the new state.
    Click();
  }
}

void TKitCheckBox::KeyDown(Word& Key, TShiftState Shift) {
  // Space shows the box pressed; the toggle comes on key up.
  if (Key == VK_SPACE && Enabled()) {
    FMouseDown = true;
    Invalidate();
  }
  // Return is swallowed and a Tab key-down is posted to the box itself, so it is handled after
  // this call like a pressed Tab.
  if (Key == VK_RETURN && FReturnIsTab) {
    Key = 0;
    ::PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
    return;
  }
  TCustomControl::KeyDown(Key, Shift);
}

void TKitCheckBox::KeyUp(Word& Key, TShiftState Shift) {
  // Only a Space whose key down was seen here toggles, and then clicks with the new state.
  if (Key == VK_SPACE && FMouseDown) {
    FMouseDown = false;
    Toggle();
    Click();
    Invalidate();
  }
  TCustomControl::KeyUp(Key, Shift);
}

// ---------------------------------------------------------------------------
// TRetEdit

namespace {

// Converts a resolved TColor to a QColor; red is the low byte.
QColor QtColorOf(TColor C) { return QColor(Channel(C, 0), Channel(C, 8), Channel(C, 16)); }

void PaintEditColors(QWidget* Widget, TColor Ground, TColor Text) {
  QPalette palette = Widget->palette();
  palette.setColor(QPalette::Base, QtColorOf(Ground));
  palette.setColor(QPalette::Text, QtColorOf(Text));
  Widget->setPalette(palette);
}

}  // namespace

TRetEdit::TRetEdit(TComponent* AOwner) : TEdit(AOwner), FColor(clWindow), FTextColor(clWindowText) {}

// Before the widget exists ApplyColors does nothing, and CreateWidget applies the stored colours
// once it is made.
void TRetEdit::SetColors(TColor Ground, TColor Text) {
  if (FColor == Ground && FTextColor == Text) return;
  FColor = Ground;
  FTextColor = Text;
  ApplyColors();
}

void TRetEdit::ApplyColors() {
  if (QWidget* widget = WidgetIfAllocated()) PaintEditColors(widget, FColor, FTextColor);
}

QWidget* TRetEdit::CreateWidget(const TCreateParams& Params, QWidget* ParentWidget) {
  QWidget* widget = TEdit::CreateWidget(Params, ParentWidget);
  PaintEditColors(widget, FColor, FTextColor);
  return widget;
}

// Return never reaches the edit: Ctrl+Return fires OnCtrlReturn and a plain Return fires OnReturn.
void TRetEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_RETURN) {
    Key = 0;
    const TNotifyEvent& event = Shift.Contains(ssCtrl) ? OnCtrlReturn : OnReturn;
    if (event) event(this);
    return;
  }
  TEdit::KeyDown(Key, Shift);
}

void TRetEdit::KeyPress(QChar& Key) {
  TEdit::KeyPress(Key);
  // Carriage return and line feed characters are cleared after the base handler, so they never
  // reach the text.
  if (Key == u'\r' || Key == u'\n') Key = QChar();
}

// ---------------------------------------------------------------------------
// TSearchPanel

TSearchPanel::TSearchPanel(TKitStringGrid* AGrid) : TCustomPanel(AGrid), FGrid(AGrid) {
  // The panel starts with zero height and with no border, bevel or caption, since Paint draws its
  // whole face.
  SetHeight(0);
  SetBorderWidth(0);
  SetBevelOuter(bvNone);
  SetShowCaption(false);

  // Each child is created with the panel as owner and parent, so it goes with the panel.
  FEdit = new TRetEdit(this);
  FEdit->SetParent(this);
  FEdit->OnChange = [this](TObject*) { EditChanged(); };
  FEdit->OnReturn = [this](TObject*) {
    if (OnForwardClick) OnForwardClick(this);
  };
  FEdit->OnCtrlReturn = [this](TObject*) {
    if (OnBackwardClick) OnBackwardClick(this);
  };
  // Loads the named grid bitmap as the glyph; if loading fails, the button keeps its empty glyph.
  auto button = [this](const char* Glyph) {
    auto* b = new TKitGridButton(this);
    b->SetParent(this);
    TBitmap glyph;
    if (TKitStringGrid::LoadGridBitmap(QString::fromLatin1(Glyph), &glyph)) b->SetGlyph(&glyph);
    return b;
  };
  // Each button's click comes out as the panel's event.
  FForwardButton = button("KSGARDOWN");
  FForwardButton->OnClick = [this](TObject*) {
    if (OnForwardClick) OnForwardClick(this);
  };
  FBackwardButton = button("KSGARUP");
  FBackwardButton->OnClick = [this](TObject*) {
    if (OnBackwardClick) OnBackwardClick(this);
  };
  FExitButton = button("KSGCLOSE");
  FExitButton->OnClick = [this](TObject*) {
    if (OnExitClick) OnExitClick(this);
  };
  FHiliteButton = button("KSGHI");
  FHiliteButton->OnClick = [this](TObject*) {
    if (OnHighLightClick) OnHighLightClick(this);
  };
  // The generated grey copies stand in for the disabled glyphs of their own.
  const std::pair<TKitGridButton*, const char*> disabled[] = {
      {FForwardButton, "KSGARDOWND"}, {FBackwardButton, "KSGARUPD"}, {FHiliteButton, "KSGHID"}};
  // SetGlyph has already made a grey disabled glyph from the normal one; a loaded disabled glyph
  // replaces it.
  for (const auto& [b, name] : disabled) {
    TBitmap glyph;
    if (TKitStringGrid::LoadGridBitmap(QString::fromLatin1(name), &glyph)) b->SetGlyphDisabled(&glyph);
  }
  TBitmap hot, down;
  if (TKitStringGrid::LoadGridBitmap(QStringLiteral("KSGCLOSEH"), &hot)) FExitButton->SetGlyphHot(&hot);
  if (TKitStringGrid::LoadGridBitmap(QStringLiteral("KSGCLOSED"), &down)) FExitButton->SetGlyphDown(&down);
  // The highlight button is a check-style button, so it stays down between clicks and
  // HighLightDown reads it.
  FHiliteButton->SetStyle(TKitGridButtonStyle::tasCheck);

  FResultLabel = new TLabel(this);
  FResultLabel->SetParent(this);
  FResultLabel->SetCaption(QString());
  FMatchCase = new TKitCheckBox(this);
  FMatchCase->SetParent(this);
  FMatchCase->OnClick = [this](TObject*) {
    if (OnMatchCaseClick) OnMatchCaseClick(this);
  };
}

TSearchPanel::~TSearchPanel() = default;

void TSearchPanel::SetColorTo(TColor Value) {
  if (FColorTo == Value) return;
  FColorTo = Value;
  Invalidate();
}

QString TSearchPanel::EditText() const { return FEdit->Text(); }
void TSearchPanel::SetEditText(const QString& Value) { FEdit->SetText(Value); }
bool TSearchPanel::HighLightDown() const { return FHiliteButton->Down(); }
void TSearchPanel::SetHighLightDown(bool Value) { FHiliteButton->SetDown(Value); }
bool TSearchPanel::MatchCase() const { return FMatchCase->Checked(); }
void TSearchPanel::SetMatchCase(bool Value) { FMatchCase->SetChecked(Value); }

void TSearchPanel::EditChanged() {
  // The search buttons are enabled only while the edit has text; the exit button stays enabled.
  const bool hasText = !FEdit->Text().isEmpty();
  FForwardButton->SetEnabled(hasText);
  FBackwardButton->SetEnabled(hasText);
  FHiliteButton->SetEnabled(hasText);
  if (OnEditChange) OnEditChange(this);
}

void TSearchPanel::CreateWnd() {
  // The layout needs the panel's window and the grid's scale, so it runs again each time the
  // window is created.
  TCustomPanel::CreateWnd();
  InitPanel();
}

namespace {

int SearchPanelTextWidth(TFont* Font, const QString& Text) {
  // Measures with the given font on a throwaway 1x1 bitmap canvas.
  TBitmap measure(1, 1);
  measure.Canvas()->Font()->Assign(Font);
  return measure.Canvas()->TextWidth(Text);
}

}  // namespace

void TSearchPanel::InitPanel() {
  // Positions are in 96-dpi units scaled by the grid's DPI scale: edit at 25, next, previous and
  // highlight at 140, 235 and 330, each 90 wide. Example at scale 1.25: next starts at 175 and is
  // lround(112.5) = 113 wide. When the highlight option is off, the match-case box moves to 330.
  // In right-to-left reading each left becomes panel width - width - left: at width 600, next goes
  // to 600-90-140 = 370 unscaled.
  const double s = FGrid->GetDPIScale();
  auto scaled = [s](int v) { return int(std::lround(v * s)); };
  const TSearchFooter* settings = FGrid->SearchFooter();
  FEdit->SetParentFont(true);
  FEdit->SetBounds(scaled(25), scaled(6), scaled(110), FEdit->Height());
  FForwardButton->SetBounds(scaled(140), scaled(5), scaled(90), scaled(23));
  FForwardButton->SetCaption(settings->FindNextCaption());
  // The search buttons start disabled; EditChanged enables them once the edit has text.
  FForwardButton->SetEnabled(false);
  FBackwardButton->SetBounds(scaled(235), scaled(5), scaled(90), scaled(23));
  FBackwardButton->SetCaption(settings->FindPrevCaption());
  FBackwardButton->Font()->SetHeight(int(std::lround(FBackwardButton->Font()->Height() * s)));
  FBackwardButton->SetEnabled(false);
  FExitButton->SetBounds(scaled(5), 7, scaled(14), scaled(14));
  FExitButton->SetCaption(QString());
  FHiliteButton->SetBounds(scaled(330), scaled(5), scaled(90), scaled(23));
  FHiliteButton->SetCaption(settings->HighLightCaption());
  FHiliteButton->SetEnabled(false);
  FMatchCase->SetCaption(settings->MatchCaseCaption());
  const int boxLeft = settings->ShowHighLight() ? scaled(425) : scaled(330);
  // The box is as wide as its caption plus 18 scaled for the box and its gap.
  FMatchCase->SetBounds(boxLeft, scaled(6), SearchPanelTextWidth(FMatchCase->Font(), FMatchCase->Caption()) + scaled(18),
                        FMatchCase->Height());
  FResultLabel->SetAutoSize(true);
  FResultLabel->SetLayout(tlCenter);
  // The result label sits 8 scaled pixels after the check box and sizes itself to its text.
  FResultLabel->SetBounds(FMatchCase->Left() + FMatchCase->Width() + scaled(8), 10, FResultLabel->Width(),
                          FMatchCase->Height());
  // Right-to-left reading mirrors every control within the panel.
  if (FGrid->UseRightToLeftReading())
    for (TControl* c : {static_cast<TControl*>(FEdit), static_cast<TControl*>(FForwardButton),
                        static_cast<TControl*>(FBackwardButton), static_cast<TControl*>(FExitButton),
                        static_cast<TControl*>(FHiliteButton), static_cast<TControl*>(FMatchCase),
                        static_cast<TControl*>(FResultLabel)})
      c->SetLeft(Width() - c->Width() - c->Left());
  // A hint shows only when it has a text.
  const std::pair<TKitGridButton*, QString> hints[] = {{FForwardButton, settings->HintFindNext()},
                                                       {FBackwardButton, settings->HintFindPrev()},
                                                       {FExitButton, settings->HintClose()},
                                                       {FHiliteButton, settings->HintHighlight()}};
  // The hint texts come from the footer settings, and each button shows its hint only when the
  // text is not empty.
  for (const auto& [b, hint] : hints) {
    b->SetHint(hint);
    b->SetShowHint(!hint.isEmpty());
  }
  // After the layout, the grid updates the footer and then the program's OnCreatedSearchFooter may
  // change the controls.
  FGrid->UpdateSearchFooter();
  if (FGrid->OnCreatedSearchFooter) FGrid->OnCreatedSearchFooter(FGrid);
}

namespace {

// The drop-down painters' stepped gradient, bands stacked from the top: N
// bands, band i starting at round(i x (height - 1) / N) and round((height -
// 1) / N) + 1 high, in the colour i/N of the way (the last stops a step
// short of the end colour).
void PaintSearchPanelGradient(TCanvas* Canvas, TColor From, TColor To, const TRect& R, int Steps) {
  const TColor a = ColorToRGB(From), b = ColorToRGB(To);
  const auto channel = [](TColor C, int Shift) { return int((uint32_t(C) >> Shift) & 0xFF); };
  // Example: height 33 with 32 steps gives size 1 and band length 2, so band i starts at Top + i
  // and overlaps the next by one pixel; the clamp keeps each channel within 0 to 255.
  const double size = double(R.Height() - 1) / Steps;
  const int length = int(Round(size)) + 1;
  for (int i = 0; i < Steps; ++i) {
    int rgb[3];
    for (int k = 0; k < 3; ++k) {
      const int from = channel(a, 8 * k), to = channel(b, 8 * k);
      rgb[k] = std::clamp(from + int(Round(double(i) * (to - from) / Steps)), 0, 255);
    }
    Canvas->Brush()->SetColor(TColor(rgb[0] | rgb[1] << 8 | rgb[2] << 16));
    const int start = R.Top + int(Round(i * size));
    Canvas->FillRect(TRect(R.Left, start, R.Right, std::min(start + length, int(R.Bottom))));
  }
}

}  // namespace

void TSearchPanel::Paint() {
  // The base panel paints first, then a 32-step gradient from Color to ColorTo, or a plain Color
  // fill when ColorTo is clNone, covers the client area; a one-pixel line in the grid's line
  // colour runs along the top edge.
  TCustomPanel::Paint();
  TCanvas* canvas = Canvas();
  const TRect r = ClientRect();
  canvas->Brush()->SetStyle(bsSolid);
  if (FColorTo != clNone) {
    PaintSearchPanelGradient(canvas, Color(), FColorTo, r, 32);
  } else {
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(r);
  }
  canvas->Pen()->SetColor(FGrid->GridLineColor());
  canvas->Pen()->SetWidth(1);
  canvas->MoveTo(r.Left, r.Top);
  canvas->LineTo(r.Right, r.Top);
}
