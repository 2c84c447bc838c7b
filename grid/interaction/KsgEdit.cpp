// The edit with a button, the unit edit and their buttons.

#include "grid/interaction/KsgEdit.h"

#include <QEvent>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <algorithm>

#include "grid/interaction/BorderStyleNames.h"
#include "grid/model/KitGridInternal.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Theme.h"
#include "platform/win32/WinUser.h"

namespace KsgEdit {

namespace {

// The height of a font's text as the screen measures it.
int TextHeight(HFONT Font) {
  // A small image serves only as a surface for a device context, so the font can be measured
  // without any window; its pixels are never read.
  QImage scratch(4, 4, QImage::Format_ARGB32_Premultiplied);
  HDC dc = CreateImageDC(&scratch);
  // With no font the context's default font is measured; the previous object is kept only when a
  // font was selected, and it is put back before the context is deleted.
  HGDIOBJ old = Font ? SelectObject(dc, Font) : nullptr;
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  if (old) SelectObject(dc, old);
  DeleteDC(dc);
  // tm starts zeroed, so a call that fills nothing yields 0.
  return int(tm.tmHeight);
}

}  // namespace

// ---------------------------------------------------------------------------
// TKitSpeedButton

TF_MESSAGE_MAP(TKitSpeedButton, TSpeedButton) {
  // Enter and leave keep FHot current; Paint reads it to pick the hot colour or the hot theme
  // state.
  return {
      TF_MESSAGE(CM_MOUSEENTER, CMMouseEnter),
      TF_MESSAGE(CM_MOUSELEAVE, CMMouseLeave),
  };
}

// The host is the parent window; for any other parent this is null, and Paint and MouseUp then
// skip everything that needs the host.
TKsgEditButton* TKitSpeedButton::Host() const { return dynamic_cast<TKsgEditButton*>(Parent()); }

void TKitSpeedButton::SetIsWinXP(bool Value) {
  // An unchanged value costs no repaint.
  if (FIsWinXP == Value) return;
  FIsWinXP = Value;
  Invalidate();
}

void TKitSpeedButton::CMMouseEnter(TMessage& Message) {
  // The base handler runs first, then FHot is set and the button repaints in its hot look.
  TSpeedButton::CMMouseEnter(Message);
  FHot = true;
  Invalidate();
}

void TKitSpeedButton::CMMouseLeave(TMessage& Message) {
  TSpeedButton::CMMouseLeave(Message);
  FHot = false;
  Invalidate();
}

void TKitSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A release after a press clicks wherever it happens (the press holds
  // the mouse).
  const bool pressed = Button == mbLeft && FDragging;
  // The base handler may run program code that frees this button; the guard reports that, and
  // nothing of the button is touched afterwards.
  const TComponentGuard alive(this);
  TSpeedButton::MouseUp(Button, Shift, X, Y);
  if (!alive) return;
  if (!pressed) return;
  // Only a left-button release that ends a press reaches the host, which fires OnClick and moves
  // the focus; any other release just lets the base class finish.
  if (TKsgEditButton* host = Host()) host->ButtonReleased();
}

void TKitSpeedButton::Paint() {
  TKsgEditButton* host = Host();
  // bsExclusive counts as pressed too, so a button held down in a group looks the same as one
  // being pressed.
  const bool pressed = FState == bsDown || FState == bsExclusive;
  TRect r(0, 0, Width(), Height());
  TCanvas* canvas = Canvas();
  HDC dc = PaintDC();
  bool drawn = false;
  // clNone in ButtonColor means no colour is set; the themed or classic look is used instead.
  if (host && host->ButtonColor() != clNone) {
    // A coloured button is flat.
    if (!Flat()) SetFlat(true);
    TColor face = host->ButtonColor();
    if (pressed) face = host->ButtonColorDown();
    else if (FHot) face = host->ButtonColorHot();
    if (face == clNone) face = host->ButtonColor();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(face);
    canvas->FillRect(r);
    drawn = true;
  }
  // Themed only when IsWinXP is set, visual styles are active, a paint DC exists and the host has
  // a window, since the theme data is opened on the host's handle; if opening fails, drawn stays
  // false and the classic look follows.
  if (!drawn && FIsWinXP && IsThemeActive() && dc && host && host->HandleAllocated()) {
    if (HTHEME theme = OpenThemeData(host->Handle(), u"button")) {
      RECT rc{r.Left, r.Top, r.Right, r.Bottom};
      // Push-button theme states: 3 pressed, 2 hot, 1 normal.
      const int state = pressed ? 3 : FHot ? 2 : 1;
      DrawThemeBackground(theme, dc, 1 /* push button */, state, &rc, nullptr);
      CloseThemeData(theme);
      drawn = true;
    }
  }
  // Classic look: a button-face fill, then a one-pixel raised or sunken edge when flat, or else a
  // full push-button frame drawn pushed while pressed.
  if (!drawn) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(r);
    if (dc) {
      RECT rc{r.Left, r.Top, r.Right, r.Bottom};
      if (Flat()) DrawEdge(dc, &rc, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
      else DrawFrameControl(dc, &rc, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (pressed ? DFCS_PUSHED : 0));
    }
  }
  // While pressed, the glyph and the caption both move one pixel right and down.
  const int shift = pressed ? 1 : 0;
  if (TBitmap* glyph = Glyph(); glyph && !glyph->Empty()) {
    // The glyph holds NumGlyphs images side by side, so one image is width / NumGlyphs (at least a
    // divisor of 1). A 64-wide glyph with 4 images gives 16; on a 20-wide button x = (20 - 16) / 2
    // = 2, or 3 while pressed. A glyph wider than the button is clamped to x = 0.
    const int gw = glyph->Width() / std::max<int>(1, NumGlyphs()), gh = glyph->Height();
    const int x = std::max(0, (Width() - gw) / 2) + shift, y = std::max(0, (Height() - gh) / 2) + shift;
    // Only the up or disabled image is used; the pressed look comes from the shift and the face.
    const QImage image = GlyphImage(Enabled() ? bsUp : bsDisabled);
    if (!image.isNull()) {
      // The image goes through a temporary bitmap for the canvas, and that bitmap is freed at the
      // end of the block.
      auto bmp = std::make_unique<TBitmap>();
      bmp->AssignImage(image);
      canvas->Draw(x, y, bmp.get());
    }
  }
  // The caption goes over the glyph with a clear brush, so the face shows through; it is drawn on
  // one line and centred both ways.
  if (!Caption().isEmpty()) {
    canvas->Font()->SetColor(clBlack);
    canvas->Brush()->SetStyle(bsClear);
    TRect t = r;
    t.Offset(shift, shift);
    QString caption = Caption();
    canvas->TextRect(t, caption, TTextFormat{tfSingleLine, tfVerticalCenter, tfCenter});
  }
}

// ---------------------------------------------------------------------------
// TKsgEditButton

TKsgEditButton::TKsgEditButton(TComponent* AOwner) : TWinControl(AOwner) {
  // The window holds no designed controls and takes no caption from its name; it is opaque because
  // the speed button is sized to its whole client area.
  FControlStyle.Exclude(csAcceptsControls);
  FControlStyle.Exclude(csSetCaption);
  FControlStyle.Include(csOpaque);
  // The speed button is owned and parented by this window and starts with an empty caption.
  FButton = new TKitSpeedButton(this);
  FButton->SetVisible(true);
  FButton->SetEnabled(true);
  FButton->SetCaption(QString());
  FButton->SetParent(this);
  // Default size 20 × 25; the SetBounds override also fits the button to it.
  SetBounds(0, 0, 20, 25);
}

TKsgEditButton::~TKsgEditButton() {
  // Destroying sets csDestroying first, which ButtonReleased checks; the free-notification link is
  // then dropped so the focus control never notifies a freed window.
  Destroying();
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = nullptr;
  FButton = nullptr;  // a child: the control frees it
}

void TKsgEditButton::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  // The speed button is built by the constructor, not read from a stream.
  QList<TComponent*> owned;
  // The owned components are collected before Proc is called, so the loop does not walk a list
  // that Proc might change.
  for (int i = 0; i < ComponentCount(); ++i) owned.append(Components(i));
  for (TComponent* c : owned)
    if (c != FButton) Proc(c);
}

// Size changes that arrive as messages refit the button as well.
TF_MESSAGE_MAP(TKsgEditButton, TWinControl) { return {TF_MESSAGE(WM_SIZE, WMSize)}; }

void TKsgEditButton::ButtonReleased() {
  // A handler may free the grid (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  if (OnClick) OnClick(this);
  if (!alive) return;
  // A component still alive but being torn down moves no focus.
  if (ComponentState().Contains(csDestroying)) return;
  // The focus control is preferred when it is a tab stop, can take the focus and lacks it;
  // otherwise this window takes the focus if it is a tab stop.
  if (FFocusControl && FFocusControl->TabStop() && FFocusControl->CanFocus() && !FFocusControl->Focused())
    FFocusControl->SetFocus();
  else if (TabStop() && !Focused() && CanFocus()) SetFocus();
}

void TKsgEditButton::FitButton() {
  // There is no button yet during construction, and while loading the sizes are not final; Loaded
  // fits the button once at the end.
  if (!FButton || ComponentState().Contains(csLoading)) return;
  // The button fills the client area, so the window is all button.
  FButton->SetBounds(0, 0, ClientWidth(), ClientHeight());
}

void TKsgEditButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The new bounds run the program's OnResize, which may free the button
  // (or its parent or form).
  const TComponentGuard alive(this);
  TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (alive) FitButton();
}

void TKsgEditButton::WMSize(TMessage& Message) {
  // The new size runs the program's OnResize, which may free the button
  // (or its parent or form).
  const TComponentGuard alive(this);
  Inherited<TWinControl>(Message);
  if (alive) FitButton();
}

void TKsgEditButton::Loaded() {
  TWinControl::Loaded();
  FitButton();
}

void TKsgEditButton::SetFlat(bool Value) {
  FFlat = Value;
  // Passed on to the push button, whose Paint picks a flat edge or a push frame from it.
  FButton->SetFlat(Value);
}

void TKsgEditButton::SetButtonColor(TColor Value) {
  if (FButtonColor == Value) return;
  FButtonColor = Value;
  // Only the push button draws this colour, so only it repaints.
  FButton->Invalidate();
}

void TKsgEditButton::SetFocusControl(TWinControl* Value) {
  if (FFocusControl == Value) return;
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  // The focus control now tells this window when it is freed; Notification then clears the
  // pointer, so ButtonReleased never uses a freed control.
  if (FFocusControl) FFocusControl->FreeNotification(this);
}

void TKsgEditButton::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

// ---------------------------------------------------------------------------
// TKsgEditBtn

TKsgEditBtn::TKsgEditBtn(TComponent* AOwner) : TCustomMaskEdit(AOwner) {
  // The button window is owned and parented by the edit; SetEditRect, run from CreateWnd and
  // WMSize, later replaces the 18 × 18 bounds. With the edit as its FocusControl, a mouse click
  // returns the focus to the edit, and with no tab stop Tab skips the button.
  FButton = new TKsgEditButton(this);
  FButton->SetBounds(0, 0, 18, 18);
  FButton->SetVisible(true);
  FButton->SetFocusControl(this);
  FButton->SetTabStop(false);
  // Routed through the virtual ClickBtn, so the unit edit adds its menu.
  FButton->OnClick = [this](TObject*) { ClickBtn(); };
  FButton->SetParent(this);
  SetText(QStringLiteral("0"));
  FControlStyle.Exclude(csSetCaption);
}

TKsgEditBtn::~TKsgEditBtn() {
  Destroying();
  FButton = nullptr;  // a child: the control frees it
}

void TKsgEditBtn::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  // The button is built by the constructor, not read from a stream.
  QList<TComponent*> owned;
  for (int i = 0; i < ComponentCount(); ++i) owned.append(Components(i));
  for (TComponent* c : owned)
    if (c != FButton) Proc(c);
}

TF_MESSAGE_MAP(TKsgEditBtn, TCustomMaskEdit) {
  return {
      TF_MESSAGE(WM_CHAR, WMChar), TF_MESSAGE(WM_SIZE, WMSize),   TF_MESSAGE(WM_PASTE, WMPaste),
      TF_MESSAGE(WM_CUT, WMCut),   TF_MESSAGE(CM_ENTER, CMEnter),
  };
}

void TKsgEditBtn::ClickBtn() {
  if (OnClickBtn) OnClickBtn(this);
}

void TKsgEditBtn::ValidateEdit() {
  if (!IsMasked() || !Modified()) return;
  int pos = 0;
  // Checked, not acted upon: an incomplete text stays as the user left it.
  (void)Validate(EditText(), pos);
}

void TKsgEditBtn::KeyDown(Word& Key, TShiftState Shift) {
  // F4 alone or with Shift clicks the button. If the edit survives, F4 still goes on to the base
  // handler; if not, Key is zeroed and nothing more runs.
  if (Key == VK_F4 && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt)) {
    // The click's handlers may free the edit (or its form): the key ends
    // there.
    const TComponentGuard alive(this);
    ClickBtn();
    if (!alive) {
      Key = 0;
      return;
    }
  }
  TCustomMaskEdit::KeyDown(Key, Shift);
}

void TKsgEditBtn::WMChar(TMessage& Message) {
  // With the editor off the whole message is dropped, so typing leaves the text unchanged.
  if (!FEditorEnabled) return;
  Inherited<TCustomMaskEdit>(Message);
}

void TKsgEditBtn::WMPaste(TMessage& Message) {
  if (!FEditorEnabled || ReadOnly()) return;
  Inherited<TCustomMaskEdit>(Message);
}

void TKsgEditBtn::WMCut(TMessage& Message) {
  if (!FEditorEnabled || ReadOnly()) return;
  Inherited<TCustomMaskEdit>(Message);
}

void TKsgEditBtn::CMEnter(TMessage& Message) {
  // A held left button with the cursor inside the client area means a click brought the focus;
  // selecting everything then would undo where the click puts the caret.
  const bool mouseOnEdit =
      kitgrid::KeyHeld(VK_LBUTTON) && HandleAllocated() && PtInRect(ClientRect(), ScreenToClient(Mouse->CursorPos()));
  if (AutoSelect() && !mouseOnEdit) SelectAll();
  Inherited<TCustomMaskEdit>(Message);
}

void TKsgEditBtn::SetRightAlign(bool Value) {
  if (FRightAlign == Value) return;
  FRightAlign = Value;
  // Alignment is a window style set in CreateParams, so it needs a new window; without one, the
  // next window picks it up.
  if (HandleAllocated()) RecreateWnd();
}

void TKsgEditBtn::SetButtonWidth(int Value) {
  FButtonWidth = Value;
  // Only the width changes here; SetEditRect then places the button and the text around it.
  FButton->SetBounds(FButton->Left(), FButton->Top(), Value, FButton->Height());
  SetEditRect();
}

void TKsgEditBtn::SetIsWinXP(bool Value) {
  FIsWinXP = Value;
  FButton->Button()->SetIsWinXP(Value);
}

void TKsgEditBtn::SetButtonAlign(TButtonAlign Value) {
  if (FButtonAlign == Value) return;
  FButtonAlign = Value;
  SetEditRect();
}

void TKsgEditBtn::SetCtl3D(bool Value) {
  if (FCtl3D == Value) return;
  FCtl3D = Value;
  FButton->SetCtl3D(Value);
  SetEditRect();
}

void TKsgEditBtn::CreateParams(TCreateParams& Params) {
  TCustomMaskEdit::CreateParams(Params);
  // WS_CLIPCHILDREN keeps the edit's own painting off the button window.
  Params.Style |= WS_CLIPCHILDREN;
  // Any centring or right alignment from the base is cleared, so RightAlign alone decides.
  Params.Style &= ~DWORD(ES_RIGHT | ES_CENTER);
  if (FRightAlign) Params.Style |= ES_RIGHT;
}

void TKsgEditBtn::CreateWnd() {
  // A program's window procedure told WM_CREATE may free the edit (or its
  // parent or form).
  const TComponentGuard alive(this);
  TCustomMaskEdit::CreateWnd();
  if (!alive) return;
  // The colour and the formatting rectangle belong to a window, so each new window (after
  // RecreateWnd, for example) gets both again.
  ApplyColor();
  SetEditRect();
}

void TKsgEditBtn::SetBorderStyle(TFormBorderStyle Value) {
  TCustomMaskEdit::SetBorderStyle(Value);
  SetEditRect();
}

void TKsgEditBtn::SetColor(TColor Value) {
  FColor = Value;
  ApplyColor();
}

// The colour on the window's edit (again for each new window).
void TKsgEditBtn::ApplyColor() {
  QLineEdit* edit = LineEdit();
  if (!edit) return;
  QPalette palette = edit->palette();
  // ColorToRGB resolves system colours; red sits in the low byte and blue in the high one, so
  // 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF.
  const TColor base = ColorToRGB(FColor);
  palette.setColor(QPalette::Base, QColor(base & 0xFF, (base >> 8) & 0xFF, (base >> 16) & 0xFF));
  edit->setPalette(palette);
}

int TKsgEditBtn::MinHeight() {
  const int h = TextHeight(Font()->Handle());
  const int s = TextHeight(HFONT(GetStockObject(SYSTEM_FONT)));
  // For example, a text height of 13 with a system font height of 16 gives 13 + 13 / 4 = 16; 16
  // and 16 give 20.
  return h + std::min(h, s) / 4;
}

TRect TKsgEditBtn::TextRect() const {
  // The edit's single border (the bsSingle rows).
  const int b = 1;
  const int bw = FButton ? FButton->Width() : 0;
  if (FButtonAlign == btnRight)
    return TRect(b, b, ClientWidth() - (bw + FUnitSize + 5) - (FUnitSize > 0 ? 3 : 0), ClientHeight() + 1);
  // The text starts right of the button (which stands 5 pixels in with the
  // 3D look), so that its first characters are not under it.
  const int left = (FCtl3D ? 5 : 0) + bw + b;
  // For example, with the 3D look and an 18-wide button, left = 5 + 18 + 1 = 24.
  return TRect(left, b, ClientWidth() - FUnitSize - (FUnitSize > 0 ? 6 : 3), ClientHeight() + 1);
}

void TKsgEditBtn::SetEditRect() {
  // Without the button window there is nothing to lay out.
  if (!FButton) return;
  const int a = 5;  // the bsSingle border
  const int bw = FButton->Width();
  if (FButtonAlign == btnRight) {
    // With the 3D look the button stands 5 pixels in from the right edge, at the top, and is 5
    // less than the height; flat, it sits flush right, one pixel down, 3 less than the height.
    // Width 100, Height 24 and button width 18 give (77, 0, 18, 19).
    if (FCtl3D) FButton->SetBounds(Width() - bw - a, 0, bw, Height() - a);
    else FButton->SetBounds(Width() - bw, 1, bw, Height() - 3);
  } else {
    if (FCtl3D) FButton->SetBounds(a, 0, bw, Height() - a);
    else FButton->SetBounds(0, 1, bw, Height() - 3);
  }
  // Only a window has a formatting rectangle; the button is placed even without one.
  if (!HandleAllocated()) return;
  const TRect t = TextRect();
  RECT r{t.Left, t.Top, t.Right, t.Bottom};
  // EM_SETRECTNP sets the formatting rectangle without redrawing the edit.
  SendMessage(Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

void TKsgEditBtn::WMSize(TMessage& Message) {
  // The new size (and the least height it is raised to) runs the program's
  // OnResize, which may free the edit (or its parent or form).
  const TComponentGuard alive(this);
  Inherited<TCustomMaskEdit>(Message);
  // FSizing is true during the raise below, so the nested size message stops here instead of
  // raising again.
  if (!alive || FSizing || ComponentState().Contains(csLoading)) return;
  const int least = MinHeight();
  // For example, a height of 15 with a least height of 20 is raised to 20.
  if (Height() < least) {
    // Raised to what the font needs; the layout follows that size change
    // (laid out here: the raise's own size change is held back above).
    FSizing = true;
    SetBounds(Left(), Top(), Width(), least);
    if (!alive) return;
    // The flag is reset only when the edit survived its OnResize.
    FSizing = false;
  }
  // Every size change that gets this far lays the button and the text out again.
  SetEditRect();
}

TF_PUBLISHED(TKsgEditBtn, TComponent) {
  using E = TKsgEditBtn;
  // Each entry ties a stream name to a getter and a setter; a Default is the value the stream
  // leaves out.
  return PublishedWinControl<E>()
      .String("EditMask", &E::EditMask, &E::SetEditMask)
      .String("Text", &E::Text, &E::SetText)
      .Stored(StoredEvenEmpty)
      // Written when a mask is set too: the mask sets its own length, so
      // no limit after it (0) must be in the stream to read back.
      .Integer("MaxLength", &E::MaxLength, &E::SetMaxLength)
      .NoDefault()
      .Stored([](const E& e) { return e.MaxLength() != 0 || !e.EditMask().isEmpty(); })
      .Boolean("ReadOnly", &E::ReadOnly, &E::SetReadOnly)
      .Default(false)
      .Boolean("AutoSelect", &E::AutoSelect, &E::SetAutoSelect)
      .Default(true)
      .Boolean("Ctl3D", &E::Ctl3D, &E::SetCtl3D)
      .Default(true)
      // The framework's control properties and events a designed form keeps.
      .Enum("BorderStyle", &E::BorderStyle, &E::SetBorderStyle)
      .Default(bsSingle)
      .Color("Color", &E::Color, &E::SetColor)
      .Default(clWindow)
      .Object("Font", &E::Font, &E::SetFont)
      .Object("Constraints", &E::Constraints, &E::SetConstraints)
      .Object("PopupMenu", &E::PopupMenu, &E::SetPopupMenu)
      .Boolean("ParentShowHint", &E::ParentShowHint, &E::SetParentShowHint)
      .Default(true)
      .Enum("DragMode", &E::DragMode, &E::SetDragMode)
      .Default(dmManual)
      .Integer("DragCursor", &E::DragCursor, &E::SetDragCursor)
      .Default(crDrag)
      .Event("OnStartDrag", &E::OnStartDrag)
      .Event("OnDragOver", &E::OnDragOver)
      .Event("OnDragDrop", &E::OnDragDrop)
      .Event("OnEndDrag", &E::OnEndDrag)
      .Event("OnChange", &E::OnChange)
      .Event("OnClickBtn", &E::OnClickBtn)
      .Boolean("RightAlign", &E::RightAlign, &E::SetRightAlign)
      .Default(false)
      .Boolean("EditorEnabled", &E::EditorEnabled, &E::SetEditorEnabled)
      .Default(true)
      .Integer("ButtonWidth", &E::ButtonWidth, &E::SetButtonWidth)
      .Default(0)
      .Boolean("IsWinXP", &E::IsWinXP, &E::SetIsWinXP)
      .Default(false)
      .Enum("ButtonAlign", &E::ButtonAlign, &E::SetButtonAlign)
      .Default(btnRight)
      .Object("Glyph", &E::Glyph, &E::SetGlyph)
      .String("ButtonCaption", &E::ButtonCaption, &E::SetButtonCaption);
}

TF_PUBLISHED(TKsgEditButton, TComponent) {
  using B = TKsgEditButton;
  // The stream names components, so FocusControl goes through TComponent; a component that is not
  // a windowed control is set as null by the dynamic_cast.
  return PublishedWinControl<B>()
      .Object("Glyph", &B::Glyph, &B::SetGlyph)
      .Integer("NumGlyphs", &B::NumGlyphs, &B::SetNumGlyphs)
      .Default(1)
      .String("ButtonCaption", &B::ButtonCaption, &B::SetButtonCaption)
      // A windowed control, published as the component it is.
      .Object("FocusControl", [](const B& b) -> TComponent* { return b.FocusControl(); },
              [](B& b, TComponent* v) { b.SetFocusControl(dynamic_cast<TWinControl*>(v)); })
      .Boolean("Flat", &B::Flat, &B::SetFlat)
      .Default(false)
      .Boolean("Ctl3D", &B::Ctl3D, &B::SetCtl3D)
      .Default(true)
      .Color("ButtonColor", &B::ButtonColor, &B::SetButtonColor)
      .Default(clNone)
      .Color("ButtonColorHot", &B::ButtonColorHot, &B::SetButtonColorHot)
      .Default(clNone)
      .Color("ButtonColorDown", &B::ButtonColorDown, &B::SetButtonColorDown)
      .Default(clNone)
      .Color("ButtonBorderColor", &B::ButtonBorderColor, &B::SetButtonBorderColor)
      .Default(clNone)
      .Color("ButtonTextColor", &B::ButtonTextColor, &B::SetButtonTextColor)
      .Default(clNone)
      .Color("ButtonTextColorHot", &B::ButtonTextColorHot, &B::SetButtonTextColorHot)
      .Default(clNone)
      .Color("ButtonTextColorDown", &B::ButtonTextColorDown, &B::SetButtonTextColorDown)
      .Default(clNone);
}

TF_PUBLISHED(TKitSpeedButton, TSpeedButton) {
  // Only IsWinXP is added to what TSpeedButton publishes.
  return TPublished<TKitSpeedButton>().Boolean("IsWinXP", &TKitSpeedButton::IsWinXP, &TKitSpeedButton::SetIsWinXP);
}

// ---------------------------------------------------------------------------
// TKsgUnitEditBtn

TKsgUnitEditBtn::TKsgUnitEditBtn(TComponent* AOwner) : TKsgEditBtn(AOwner), FUnits(std::make_unique<TStringList>()) {
  // Twenty pixels of room for the unit. Text is right-aligned so it ends next to the unit; no
  // window exists yet, so nothing is recreated.
  FUnitSize = 20;
  SetRightAlign(true);
}

TKsgUnitEditBtn::~TKsgUnitEditBtn() = default;

TF_MESSAGE_MAP(TKsgUnitEditBtn, TKsgEditBtn) {
  return {
      TF_MESSAGE(WM_COMMAND, WMCommand),
      TF_MESSAGE(WM_PAINT, WMPaint),
  };
}

void TKsgUnitEditBtn::SetUnitID(const QString& Value) {
  FUnitID = Value;
  Invalidate();
}

void TKsgUnitEditBtn::SetUnits(TStrings* Value) {
  // The strings are copied; the caller keeps its list.
  if (Value) FUnits->Assign(Value);
}

void TKsgUnitEditBtn::SetUnitSpace(int Value) {
  FUnitSize = Value;
  // The unit room changes both the text's rectangle and the painted unit box, so the edit is laid
  // out and repainted.
  SetEditRect();
  Invalidate();
}

qsizetype TKsgUnitEditBtn::KnownUnitAt(const QString& Value) const {
  // Empty entries are passed over. For Units {"m", "mm"} and Value "12mm": "m" is found at 2, but
  // 2 + 1 ≠ 4, so it is skipped; "mm" at 2 gives 2 + 2 = 4, so the result is 2.
  for (int i = 0; i < FUnits->Count(); ++i) {
    const QString unit = FUnits->Strings(i);
    if (unit.isEmpty()) continue;
    const qsizetype at = Value.indexOf(unit);
    if (at >= 0 && at + unit.size() == Value.size()) return at;
  }
  return -1;
}

void TKsgUnitEditBtn::SetTextAndUnit(const QString& Value) {
  const qsizetype at = KnownUnitAt(Value);
  if (at < 0) return;
  // "12mm" gives the text "12" and the unit "mm".
  SetText(Value.left(at));
  SetUnitID(Value.mid(at));
}

void TKsgUnitEditBtn::ClickBtn() {
  // OnClickBtn may free the edit.
  const TComponentGuard alive(this);
  TKsgEditBtn::ClickBtn();
  // The menu position needs the window's screen coordinates, so no window means no menu.
  if (!alive || ComponentState().Contains(csDestroying) || !HandleAllocated()) return;
  // The menu is rebuilt on every click from the current Units and freed when the pointer is reset
  // or goes out of scope.
  auto menu = std::make_unique<TPopupMenu>(nullptr);
  for (int i = 0; i < FUnits->Count(); ++i) {
    auto* item = new TMenuItem(menu.get());
    QString caption = FUnits->Strings(i);
    // Each & is doubled, so "m&s" shows literally instead of marking an accelerator.
    item->SetCaption(caption.replace(u'&', QStringLiteral("&&")));
    // Identifiers start at 1, keeping 0 out, since WMCommand treats 0 as not the menu's.
    item->SetTag(i + 1);  // the command identifier
    menu->Items()->Add(item);
  }
  // The menu opens 15 pixels left of the client's right edge at its bottom, converted to screen
  // coordinates.
  const TPoint at = ClientToScreen(TPoint(ClientWidth() - 15, ClientHeight()));
  TMenuItem* chosen = PopupMenuService().TrackPopupMenu(menu.get(), at.X, at.Y);
  if (!alive || !chosen) return;
  const WPARAM id = WPARAM(chosen->Tag());
  // The identifier is read first; the menu is gone before WM_COMMAND reaches the handlers.
  menu.reset();
  Perform(WM_COMMAND, MAKEWPARAM(WORD(id), 0), 0);
}

void TKsgUnitEditBtn::WMCommand(TMessage& Message) {
  // The low word of WParam is the identifier and the high word is the notification code.
  const int code = HIWORD(Message.WParam);
  const int id = LOWORD(Message.WParam);
  // Only the menu's identifiers 1..count name a unit; any other command
  // (identifier 0 included) is not the menu's.
  if (code == EN_CHANGE || id < 1 || id > FUnits->Count()) {
    Inherited<TKsgEditBtn>(Message);
    return;
  }
  const QString chosen = FUnits->Strings(id - 1);
  // Taken before SetUnitID overwrites the unit, so choosing the current unit again repaints but
  // fires no OnUnitChanged.
  const bool changed = chosen != FUnitID;
  SetUnitID(chosen);
  if (changed && OnUnitChanged) OnUnitChanged(this, chosen);
}

void TKsgUnitEditBtn::WMPaint(TMessage& Message) {
  Inherited<TKsgEditBtn>(Message);
  QWidget* widget = WidgetIfAllocated();
  // Painting is done only inside a real paint event, since a QPainter can draw on a widget only
  // there; an empty unit draws nothing.
  if (!widget || FUnitID.isEmpty() || Message.Origin == nullptr || Message.Origin->type() != QEvent::Paint) return;
  // The unit right of the text, left of the button, in the edit's font.
  const TRect client = ClientArea();
  const int bw = Button()->Width();
  const int right = ClientWidth() - (bw + 3);
  // For example, ClientWidth 100 and button width 18 give right = 79; with FUnitSize 20 the box
  // runs from 59 to 79, just left of the button, offset by the client area's origin.
  const QRect box(client.Left + right - FUnitSize, client.Top + 2, FUnitSize, ClientHeight() - 2);
  QPainter painter(widget);
  painter.setFont(Font()->QtFont());
  const TColor ink = ColorToRGB(Font()->Color());
  painter.setPen(QColor(int(ink & 0xFF), int((ink >> 8) & 0xFF), int((ink >> 16) & 0xFF)));
  // The clip keeps a long unit inside its box.
  painter.setClipRect(box);
  painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, FUnitID);
}

TF_PUBLISHED(TKsgUnitEditBtn, TKsgEditBtn) {
  using U = TKsgUnitEditBtn;
  return TPublished<U>()
      // Redeclared: a unit edit starts right-aligned.
      .Boolean("RightAlign", &U::RightAlign, &U::SetRightAlign)
      .Default(true)
      .String("UnitID", &U::UnitID, &U::SetUnitID)
      .Object("Units", &U::Units, &U::SetUnits)
      .Integer("UnitSpace", &U::UnitSpace, &U::SetUnitSpace)
      .Default(20)
      .Event("OnUnitChanged", &U::OnUnitChanged);
}

// ---------------------------------------------------------------------------
// TKsgSpeedButton

TKsgSpeedButton::TKsgSpeedButton(TComponent* AOwner) : TSpeedButton(AOwner), FPicture(std::make_unique<TPicture>()) {}

TKsgSpeedButton::~TKsgSpeedButton() {
  // The image list would otherwise notify a freed button.
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = nullptr;
}

void TKsgSpeedButton::SetPicture(TPicture* Value) {
  // The graphic is copied; the caller keeps its picture.
  FPicture->Assign(Value);
  Invalidate();
}

void TKsgSpeedButton::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  // The image list now tells the button when it is freed, and Notification clears FImages.
  if (FImages) FImages->FreeNotification(this);
  Invalidate();
}

void TKsgSpeedButton::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Invalidate();
}

void TKsgSpeedButton::Notification(TComponent* AComponent, TOperation Operation) {
  TSpeedButton::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

void TKsgSpeedButton::Paint() {
  // The base look is drawn first, then the image-list image, then the picture on top.
  TSpeedButton::Paint();
  TCanvas* canvas = Canvas();
  if (FImages && FImageIndex >= 0 && FImageIndex < FImages->Count()) {
    // For example, a 24-wide button with 16-wide images gives x = 4.
    const int x = (Width() - FImages->Width()) / 2, y = (Height() - FImages->Height()) / 2;
    FImages->Draw(canvas, x, y, FImageIndex, true);
  }
  // Only a picture holding a non-empty graphic is drawn.
  if (FPicture->Graphic() && !FPicture->Graphic()->Empty()) {
    const int x = (Width() - FPicture->Width()) / 2, y = (Height() - FPicture->Height()) / 2;
    canvas->Draw(x, y, FPicture->Graphic());
  }
}

TF_PUBLISHED(TKsgSpeedButton, TSpeedButton) {
  using S = TKsgSpeedButton;
  // The default index of -1 means no image, and it fails Paint's range test.
  return TPublished<S>()
      .Object("Picture", &S::Picture, &S::SetPicture)
      .Object("Images", &S::Images, &S::SetImages)
      .Integer("ImageIndex", &S::ImageIndex, &S::SetImageIndex)
      .Default(-1);
}

}  // namespace KsgEdit
