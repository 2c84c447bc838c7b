// Panels, splitters and buttoned edits.

#include "platform/vcl/ExtCtrls.h"

#include <QAction>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QRubberBand>
#include <QToolButton>
#include <algorithm>

#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Themes.h"
#include "platform/win32/Gdi.h"

TF_ENUM_NAMES(TFormBorderStyle, bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin)

void Frame3D(TCanvas* Canvas, TRect& Rect, TColor Top, TColor Bottom, int Width) {
  // One ring per step, up to Width rings: top and left edges in Top, bottom and right in Bottom.
  // Each ring shrinks Rect by a pixel on every side, and the caller gets the inner rectangle back.
  // Drawing stops once Rect is empty. Rect (0,0,10,10) with Width 2 ends as (2,2,8,8).
  Canvas->Pen()->SetWidth(1);
  Canvas->Pen()->SetStyle(psSolid);
  for (int i = 0; i < Width && Rect.Width() > 0 && Rect.Height() > 0; ++i) {
    const int l = Rect.Left, t = Rect.Top, r = Rect.Right - 1, b = Rect.Bottom - 1;
    Canvas->Pen()->SetColor(Top);
    Canvas->MoveTo(l, b);
    Canvas->LineTo(l, t);
    Canvas->LineTo(r, t);
    Canvas->Pen()->SetColor(Bottom);
    Canvas->LineTo(r, b);
    // LineTo leaves out its end point, so ending at l-1 still paints the corner pixel at (l, b).
    Canvas->LineTo(l - 1, b);
    Rect = TRect(Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1);
  }
}

namespace {

// Width rings of a raised or lowered bevel: DrawEdge under the system style,
// the style's highlight and shadow colours under any other.
void DrawBevel(TCanvas* Canvas, TRect& Rect, bool Raised, int Width) {
  TCustomStyleServices& style = StyleServices();
  if (style.IsSystemStyle()) {
    HDC dc = Canvas->Handle();
    for (int i = 0; i < Width && Rect.Width() > 0 && Rect.Height() > 0; ++i) {
      RECT r{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
      // BF_ADJUST shrinks r past the edge just drawn. Copying r back moves Rect inward ring by
      // ring, as Frame3D does.
      DrawEdge(dc, &r, Raised ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
      Rect = TRect(r.left, r.top, r.right, r.bottom);
    }
    return;
  }
  const TColor light = style.GetSystemColor(clBtnHighlight);
  const TColor dark = style.GetSystemColor(clBtnShadow);
  // Raised puts the highlight colour at top and left; lowered swaps the two colours.
  Frame3D(Canvas, Rect, Raised ? light : dark, Raised ? dark : light, Width);
}

}  // namespace

// ---------------------------------------------------------------------------
// TCustomPanel

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  FWidth = 185;
  FHeight = 41;
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque,
                                csDoubleClicks, csReplicatable, csParentBackground};
  // Repaints the panel whenever the style changes.
  FStyleLink = std::make_unique<TStyleChangeLink>([this] { Invalidate(); });
}

TCustomPanel::~TCustomPanel() = default;

// The frame settings change the client area that children are aligned in, so children are
// realigned as well as repainted.
void TCustomPanel::Changed() {
  Realign();
  Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment Value) {
  // Alignment moves only the caption, so a repaint is enough.
  FAlignment = Value;
  Invalidate();
}

void TCustomPanel::SetBevelOuter(TBevelCut Value) {
  FBevelOuter = Value;
  Changed();
}

void TCustomPanel::SetBevelInner(TBevelCut Value) {
  FBevelInner = Value;
  Changed();
}

void TCustomPanel::SetBevelWidth(int Value) {
  // Kept at 1 or more; BorderWidth is kept at 0 or more.
  FBevelWidth = std::max(Value, 1);
  Changed();
}

void TCustomPanel::SetBorderWidth(int Value) {
  FBorderWidth = std::max(Value, 0);
  Changed();
}

void TCustomPanel::SetBorderStyle(TBorderStyle Value) {
  // Only bsSingle draws a line. Any other value is stored as bsNone.
  FBorderStyle = Value == bsSingle ? bsSingle : bsNone;
  Changed();
}

void TCustomPanel::SetColor(TColor Value) {
  FColor = Value;
  Invalidate();
}

void TCustomPanel::SetParentBackground(bool Value) {
  FParentBackground = Value;
  Invalidate();
}

void TCustomPanel::SetShowCaption(bool Value) {
  FShowCaption = Value;
  Invalidate();
}

// With ParentBackground, a panel inside another panel takes that panel's face colour, recursively
// up the chain. Under any other parent it uses the style's button face. Otherwise its own Color is
// resolved through the style.
TColor TCustomPanel::FaceColor() const {
  if (FParentBackground) {
    if (auto* parent = dynamic_cast<const TCustomPanel*>(Parent())) return parent->FaceColor();
    return StyleServices().GetSystemColor(clBtnFace);
  }
  return StyleServices().GetSystemColor(FColor);
}

// Sum of every ring Paint draws. BorderWidth 2, a single border line, and raised outer plus
// lowered inner bevels of width 1 give 2 + 1 + 1 + 1 = 5.
int TCustomPanel::FrameWidth() const {
  int w = FBorderWidth + (FBorderStyle == bsSingle ? 1 : 0);
  if (FBevelOuter != bvNone) w += FBevelWidth;
  if (FBevelInner != bvNone) w += FBevelWidth;
  return w;
}

void TCustomPanel::AlignControls(TControl* AControl, TRect& Rect) {
  const int w = FrameWidth();
  // Children are aligned inside the frame. Right and bottom never go below left and top, so a
  // frame wider than the panel leaves an empty rectangle rather than a negative one.
  Rect = TRect(Rect.Left + w, Rect.Top + w, std::max(Rect.Left + w, Rect.Right - w),
               std::max(Rect.Top + w, Rect.Bottom - w));
  TCustomControl::AlignControls(AControl, Rect);
}

// Draws in FrameWidth's order: border line, outer bevel, face-coloured border gap, inner bevel,
// then the face fill and the caption inside what is left.
void TCustomPanel::Paint() {
  TCanvas* c = Canvas();
  TCustomStyleServices& style = StyleServices();
  const TColor face = FaceColor();
  TRect r = ClientRect();
  if (FBorderStyle == bsSingle) Frame3D(c, r, style.GetSystemColor(clWindowFrame), style.GetSystemColor(clWindowFrame), 1);
  auto bevel = [&](TBevelCut cut) {
    if (cut == bvNone) return;
    // bvSpace takes its width in the face colour, so it adds space without a visible edge.
    if (cut == bvSpace) Frame3D(c, r, face, face, FBevelWidth);
    else DrawBevel(c, r, cut == bvRaised, FBevelWidth);
  };
  bevel(FBevelOuter);
  Frame3D(c, r, face, face, FBorderWidth);
  bevel(FBevelInner);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(face);
  c->FillRect(r);
  const QString caption = Caption();
  if (!FShowCaption || caption.isEmpty()) return;
  c->Brush()->SetStyle(bsClear);
  c->Font()->Assign(Font());
  // The default font colour follows the style's panel text, normal or disabled. A custom colour is
  // resolved through the style, but a disabled panel shows it as gray text.
  TColor text = Font()->Color() == clWindowText ? style.GetStyleFontColor(Enabled() ? sfPanelTextNormal : sfPanelTextDisabled)
                                               : style.GetSystemColor(Font()->Color());
  if (!Enabled() && Font()->Color() != clWindowText) text = style.GetSystemColor(clGrayText);
  c->Font()->SetColor(text);
  // One vertically centred line, left-aligned unless Alignment is centred or right-justified.
  TTextFormat f{tfSingleLine, tfVerticalCenter, tfExpandTabs};
  if (FAlignment == taCenter) f.Include(tfCenter);
  else if (FAlignment == taRightJustify) f.Include(tfRight);
  QString s = caption;
  c->TextRect(r, s, f);
}

TF_MESSAGE_MAP(TCustomPanel, TWinControl) {
  return {
      TF_MESSAGE(CM_TEXTCHANGED, CMTextChanged),
      TF_MESSAGE(CM_ENABLEDCHANGED, CMEnabledChanged),
      TF_MESSAGE(CM_FONTCHANGED, CMFontChanged),
  };
}

// A caption, enabled state or font change alters what Paint draws, so each handler repaints before
// passing the message on.
void TCustomPanel::CMTextChanged(TMessage& Message) {
  Invalidate();
  Inherited<TCustomControl>(Message);
}

void TCustomPanel::CMEnabledChanged(TMessage& Message) {
  Invalidate();
  Inherited<TCustomControl>(Message);
}

void TCustomPanel::CMFontChanged(TMessage& Message) {
  Invalidate();
  Inherited<TCustomControl>(Message);
}

// Font is stored only when ParentFont is off.
TF_PUBLISHED(TPanel, TComponent) {
  return PublishedControl<TPanel>()
      .String("Caption", &TPanel::Caption, &TPanel::SetCaption)
      .Enum("Alignment", &TPanel::Alignment, &TPanel::SetAlignment)
      .Default(taCenter)
      .Enum("BevelOuter", &TPanel::BevelOuter, &TPanel::SetBevelOuter)
      .Default(bvRaised)
      .Enum("BevelInner", &TPanel::BevelInner, &TPanel::SetBevelInner)
      .Default(bvNone)
      .Integer("BevelWidth", &TPanel::BevelWidth, &TPanel::SetBevelWidth)
      .Default(1)
      .Integer("BorderWidth", &TPanel::BorderWidth, &TPanel::SetBorderWidth)
      .Default(0)
      .Enum("BorderStyle", &TPanel::BorderStyle, &TPanel::SetBorderStyle)
      .Default(bsNone)
      .TypeName("TBorderStyle")
      .Color("Color", &TPanel::Color, &TPanel::SetColor)
      .Default(clBtnFace)
      .Boolean("ParentBackground", &TPanel::ParentBackground, &TPanel::SetParentBackground)
      .Default(true)
      .Boolean("ShowCaption", &TPanel::ShowCaption, &TPanel::SetShowCaption)
      .Default(true)
      .Object("Font", &TPanel::Font, &TPanel::SetFont)
      .Stored([](const TPanel& c) { return !c.ParentFont(); });
}

// ---------------------------------------------------------------------------
// TSplitter

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
  // Left-aligned, 3 pixels wide, by default.
  FAlign = alLeft;
  FWidth = 3;
  FHeight = 100;
  FControlStyle = TControlStyle{csCaptureMouse, csSetCaption, csDoubleClicks};
  FStyleLink = std::make_unique<TStyleChangeLink>([this] { Invalidate(); });
}

TSplitter::~TSplitter() = default;

void TSplitter::SetBeveled(bool Value) {
  FBeveled = Value;
  Invalidate();
}

void TSplitter::SetColor(TColor Value) {
  FColor = Value;
  Invalidate();
}

// An explicitly set cursor wins. Otherwise crHSplit when Horizontal() holds, the same test under
// which SizeOf measures widths, else crVSplit.
TCursor TSplitter::CursorAt(const TPoint& Point) const {
  if (FCursor != crDefault) return FCursor;
  return Horizontal() ? crHSplit : crVSplit;
}

int TSplitter::SizeOf(const TControl* Control) const { return Horizontal() ? Control->Width() : Control->Height(); }

// Finds the visible aligned sibling (neither alNone nor alClient) whose edge meets the splitter's
// aligned side. A sibling with the splitter's own alignment is returned at once; otherwise the
// first one touching is used. A left splitter at Left 100 meets a panel at Left 0 with Width 100.
TControl* TSplitter::ResizeControl() const {
  TWinControl* parent = Parent();
  if (!parent) return nullptr;
  TControl* found = nullptr;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (c == this || !c->Visible() || c->Align() == alNone || c->Align() == alClient) continue;
    bool touches = false;
    switch (FAlign) {
      case alLeft: touches = c->Left() + c->Width() == FLeft; break;
      case alRight: touches = c->Left() == FLeft + FWidth; break;
      case alTop: touches = c->Top() + c->Height() == FTop; break;
      case alBottom: touches = c->Top() == FTop + FHeight; break;
      default: break;
    }
    if (!touches) continue;
    if (c->Align() == FAlign) return c;
    if (!found) found = c;
  }
  return found;
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The inherited handler can run event code that frees the splitter. The guard lets the rest be
  // skipped then.
  const TComponentGuard alive(this);
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (!alive) return;
  if (Button != mbLeft || FAlign == alNone || FAlign == alClient) return;
  FControl = ResizeControl();
  if (!FControl) return;
  FDragging = true;
  // Kept in parent coordinates, so the anchor stays valid even though the splitter itself moves
  // during a live resize.
  FDownPos = Horizontal() ? X + FLeft : Y + FTop;
  FStartSize = SizeOf(FControl);
  FNewSize = FStartSize;
  // Room: the parent's client size less MinSize for the rest and less what
  // the other controls on the sides take.
  TWinControl* parent = Parent();
  // The sizes of the other visible side-aligned controls, the splitter included, are taken off as
  // well. A parent 500 wide, MinSize 30, the 3-pixel splitter and another 100-pixel left panel
  // leave 500 - 30 - 3 - 100 = 367.
  FMaxSize = (Horizontal() ? parent->ClientWidth() : parent->ClientHeight()) - FMinSize;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (c == FControl || !c->Visible()) continue;
    const bool side = Horizontal() ? (c->Align() == alLeft || c->Align() == alRight)
                                   : (c->Align() == alTop || c->Align() == alBottom);
    if (side) FMaxSize -= SizeOf(c);
  }
  // With line or pattern style, a rubber-band line shows the future position, but only when the
  // parent already has a widget.
  if ((FResizeStyle == rsLine || FResizeStyle == rsPattern) && parent->WidgetIfAllocated()) {
    FLine = std::make_unique<QRubberBand>(QRubberBand::Line, parent->WidgetIfAllocated());
    FLine->setGeometry(FLeft, FTop, FWidth, FHeight);
    FLine->show();
  }
}

void TSplitter::MouseMove(TShiftState Shift, int X, int Y) {
  const TComponentGuard alive(this);
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!alive) return;
  if (!FDragging || !FControl) return;
  const int pos = Horizontal() ? X + FLeft : Y + FTop;
  const int delta = pos - FDownPos;
  // Left and top controls grow as the mouse moves away from them; right and bottom controls grow
  // as it moves back. With alLeft, start size 150, press at 152 and mouse at 180, the size becomes
  // 178.
  int size = (FAlign == alLeft || FAlign == alTop) ? FStartSize + delta : FStartSize - delta;
  if (size > FMaxSize) size = FMaxSize;
  // The maximum is checked first, so a maximum below MinSize still ends at MinSize (or 0). With
  // AutoSnap, anything under MinSize collapses to 0.
  if (size < FMinSize) size = FAutoSnap ? 0 : FMinSize;
  size = std::max(size, 0);
  bool accept = true;
  // The handler may change size or veto it by clearing accept.
  if (OnCanResize) OnCanResize(this, size, accept);
  if (!alive || !accept || size == FNewSize) return;  // OnCanResize may free the splitter
  FNewSize = size;
  // rsUpdate resizes the control on every move. The other styles only move the line, and MouseUp
  // applies the size.
  if (FResizeStyle == rsUpdate) {
    ApplySize(size);
    return;
  }
  if (FLine) {
    // Where the splitter will be once the control has the new size.
    const int shift = (FAlign == alLeft || FAlign == alTop) ? size - FStartSize : FStartSize - size;
    if (Horizontal()) FLine->setGeometry(FLeft + shift, FTop, FWidth, FHeight);
    else FLine->setGeometry(FLeft, FTop + shift, FWidth, FHeight);
  }
}

void TSplitter::ApplySize(int Size) {
  if (!FControl) return;
  if (Horizontal()) {
    // Right and bottom controls keep their far edge fixed. Left 300 with Width 100 resized to 150
    // becomes Left 250.
    if (FAlign == alRight) FControl->SetBounds(FControl->Left() + FControl->Width() - Size, FControl->Top(), Size, FControl->Height());
    else FControl->SetWidth(Size);
  } else {
    if (FAlign == alBottom) FControl->SetBounds(FControl->Left(), FControl->Top() + FControl->Height() - Size, FControl->Width(), Size);
    else FControl->SetHeight(Size);
  }
}

// Forgets the resized control and removes the rubber-band line.
void TSplitter::StopDrag() {
  FDragging = false;
  FControl = nullptr;
  FLine.reset();
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TComponentGuard alive(this);
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!alive) return;
  if (!FDragging) return;
  const bool moved = FNewSize != FStartSize;
  // Non-live styles apply the final size here, and only if it changed.
  if (FResizeStyle != rsUpdate && moved) ApplySize(FNewSize);
  StopDrag();
  // OnMoved fires after the drag state is cleared, and only when the size changed from where the
  // drag started.
  if (moved && OnMoved) OnMoved(this);
}

void TSplitter::Paint() {
  TCanvas* c = Canvas();
  TCustomStyleServices& style = StyleServices();
  // The default colour under a non-system style takes the style's splitter colour; other colours
  // resolve through the style's system colours.
  const TColor face = FColor == clBtnFace && !style.IsSystemStyle() ? style.GetStyleColor(scSplitter)
                                                                    : style.GetSystemColor(FColor);
  TRect r = ClientRect();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(face);
  c->FillRect(r);
  if (FBeveled) DrawBevel(c, r, true, 1);
}

TF_PUBLISHED(TSplitter, TComponent) {
  return PublishedControl<TSplitter>()
      .Default("Align", alLeft)
      .Integer("MinSize", &TSplitter::MinSize, &TSplitter::SetMinSize)
      .Default(30)
      .Enum("ResizeStyle", &TSplitter::ResizeStyle, &TSplitter::SetResizeStyle)
      .Default(rsPattern)
      .Boolean("AutoSnap", &TSplitter::AutoSnap, &TSplitter::SetAutoSnap)
      .Default(true)
      .Boolean("Beveled", &TSplitter::Beveled, &TSplitter::SetBeveled)
      .Default(false)
      .Color("Color", &TSplitter::Color, &TSplitter::SetColor)
      .Default(clBtnFace)
      .Event("OnMoved", &TSplitter::OnMoved)
      .Event("OnCanResize", &TSplitter::OnCanResize);
}

// ---------------------------------------------------------------------------
// TEditButton

TEditButton::TEditButton(TButtonedEdit* AEditControl, TButtonPosition APosition)
    : FEditControl(AEditControl), FPosition(APosition) {}

// The owning edit is the persistence owner of both buttons.
TPersistent* TEditButton::GetOwner() const { return FEditControl; }

// Any button property change is pushed to the edit's Qt actions at once.
void TEditButton::Changed() {
  if (FEditControl) FEditControl->UpdateButtons();
}

void TEditButton::SetImageIndex(int Value) {
  FImageIndex = Value;
  Changed();
}

void TEditButton::SetDisabledImageIndex(int Value) {
  FDisabledImageIndex = Value;
  Changed();
}

void TEditButton::SetVisible(bool Value) {
  FVisible = Value;
  Changed();
}

void TEditButton::SetEnabled(bool Value) {
  FEnabled = Value;
  Changed();
}

void TEditButton::SetHint(const QString& Value) {
  FHint = Value;
  Changed();
}

TF_PUBLISHED(TEditButton, TPersistent) {
  return TPublished<TEditButton>()
      .Integer("ImageIndex", &TEditButton::ImageIndex, &TEditButton::SetImageIndex)
      .Default(-1)
      .TypeName("TImageIndex")
      .Integer("DisabledImageIndex", &TEditButton::DisabledImageIndex, &TEditButton::SetDisabledImageIndex)
      .Default(-1)
      .TypeName("TImageIndex")
      .Boolean("Visible", &TEditButton::Visible, &TEditButton::SetVisible)
      .Default(false)
      .Boolean("Enabled", &TEditButton::Enabled, &TEditButton::SetEnabled)
      .Default(true)
      .String("Hint", &TEditButton::Hint, &TEditButton::SetHint);
}

// ---------------------------------------------------------------------------
// TButtonedEdit

TButtonedEdit::TButtonedEdit(TComponent* AOwner)
    : TEdit(AOwner),
      FLeftButton(std::make_unique<TEditButton>(this, TEditButton::bpLeft)),
      FRightButton(std::make_unique<TEditButton>(this, TEditButton::bpRight)) {}

// The handle goes first. SetImages(nullptr) then removes this edit from the image list's free
// notifications, so a later free of the list does not call back into it.
TButtonedEdit::~TButtonedEdit() {
  DestroyHandle();
  SetImages(nullptr);
}

// Moves the free-notification registration from the old list to the new one, so Notification
// clears FImages if the list is freed first.
void TButtonedEdit::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (Value) Value->FreeNotification(this);
  UpdateButtons();
}

// Copies the five properties one by one through the setters. A null source is ignored. Each setter
// refreshes the buttons.
void TButtonedEdit::SetLeftButton(TEditButton* Value) {
  if (!Value) return;
  FLeftButton->SetImageIndex(Value->ImageIndex());
  FLeftButton->SetDisabledImageIndex(Value->DisabledImageIndex());
  FLeftButton->SetVisible(Value->Visible());
  FLeftButton->SetEnabled(Value->Enabled());
  FLeftButton->SetHint(Value->Hint());
}

void TButtonedEdit::SetRightButton(TEditButton* Value) {
  if (!Value) return;
  FRightButton->SetImageIndex(Value->ImageIndex());
  FRightButton->SetDisabledImageIndex(Value->DisabledImageIndex());
  FRightButton->SetVisible(Value->Visible());
  FRightButton->SetEnabled(Value->Enabled());
  FRightButton->SetHint(Value->Hint());
}

void TButtonedEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TEdit::Notification(AComponent, Operation);
  // The freed image list is forgotten and the icons are rebuilt empty.
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    UpdateButtons();
  }
}

QWidget* TButtonedEdit::CreateWidget(const TCreateParams& Params, QWidget* ParentWidget) {
  auto* edit = static_cast<QLineEdit*>(TEdit::CreateWidget(Params, ParentWidget));
  // Qt adds the button widgets for these actions inside the line edit. FLeftAction and
  // FRightAction are read via data() wherever used and skipped when null.
  FLeftAction = edit->addAction(QIcon(), QLineEdit::LeadingPosition);
  FRightAction = edit->addAction(QIcon(), QLineEdit::TrailingPosition);
  // The buttons' clicks reach the edit's window like every other click and
  // are told apart there.
  for (QAction* action : {FLeftAction.data(), FRightAction.data()})
    for (QObject* o : action->associatedObjects())
      if (auto* button = qobject_cast<QToolButton*>(o)) button->setAttribute(Qt::WA_TransparentForMouseEvents);
  return edit;
}

void TButtonedEdit::DestroyWnd() {
  // Clears a pending press, so a release reaching a recreated window is not matched to a press
  // made in the old one.
  FPressed = nullptr;
  TEdit::DestroyWnd();
}

void TButtonedEdit::UpdateButtons() {
  // Builds each icon from the image list: the normal image, plus a disabled one when
  // DisabledImageIndex yields an image. With no list, or no image at an index, that state has no
  // pixmap. Before the widget exists the actions are null and nothing happens; WMCreate calls this
  // again.
  auto apply = [this](QAction* action, TEditButton* button) {
    if (!action) return;
    QIcon icon;
    if (FImages) {
      const QImage image = FImages->GetImage(button->ImageIndex());
      if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image), QIcon::Normal);
      const QImage disabled = FImages->GetImage(button->DisabledImageIndex());
      if (!disabled.isNull()) icon.addPixmap(QPixmap::fromImage(disabled), QIcon::Disabled);
    }
    action->setIcon(icon);
    action->setVisible(button->Visible());
    action->setEnabled(button->Enabled());
    action->setToolTip(button->Hint());
  };
  apply(FLeftAction.data(), FLeftButton.get());
  apply(FRightAction.data(), FRightButton.get());
}

// The rectangle of the visible tool button behind the action, in the edit's coordinates. It is
// empty when the action or button is hidden or no button is found.
TRect TButtonedEdit::ButtonRect(TEditButton::TButtonPosition Position) const {
  QAction* action = Position == TEditButton::bpLeft ? FLeftAction.data() : FRightAction.data();
  if (!action || !action->isVisible()) return TRect();
  for (QObject* o : action->associatedObjects()) {
    auto* button = qobject_cast<QToolButton*>(o);
    if (!button || !button->isVisible()) continue;
    const QRect g = button->geometry();
    return TRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
  }
  return TRect();
}

// The left button is tested first. Hidden or disabled buttons, and buttons without a rectangle,
// never match, so those clicks go to the text.
TEditButton* TButtonedEdit::ButtonAt(const TPoint& Pos) const {
  for (TEditButton* b : {FLeftButton.get(), FRightButton.get()}) {
    if (!b->Visible() || !b->Enabled()) continue;
    const TRect r = ButtonRect(b->Position());
    if (r.Width() > 0 && r.Contains(Pos)) return b;
  }
  return nullptr;
}

void TButtonedEdit::ButtonClick(TEditButton::TButtonPosition Position) {
  if (Position == TEditButton::bpLeft) {
    if (OnLeftButtonClick) OnLeftButtonClick(this);
  } else if (OnRightButtonClick) {
    OnRightButtonClick(this);
  }
}

TF_MESSAGE_MAP(TButtonedEdit, TCustomEdit) {
  return {
      TF_MESSAGE(WM_LBUTTONDOWN, WMLButtonDown),
      TF_MESSAGE(WM_LBUTTONDBLCLK, WMLButtonDblClk),
      TF_MESSAGE(WM_LBUTTONUP, WMLButtonUp),
      TF_MESSAGE(WM_CREATE, WMCreate),
  };
}

void TButtonedEdit::WMLButtonDown(TMessage& Message) {
  TWMMouse m(Message);
  if (TEditButton* b = ButtonAt(TPoint(m.XPos(), m.YPos()))) {
    FPressed = b;  // the button's press: the edit's text stays as it is
    return;
  }
  TEdit::WMLButtonDown(Message);
}

void TButtonedEdit::WMLButtonDblClk(TMessage& Message) {
  TWMMouse m(Message);
  if (TEditButton* b = ButtonAt(TPoint(m.XPos(), m.YPos()))) {
    // A double-click on a button counts as a press of it, like WMLButtonDown.
    FPressed = b;
    return;
  }
  TEdit::WMLButtonDblClk(Message);
}

void TButtonedEdit::WMLButtonUp(TMessage& Message) {
  // The click fires only if the release lands on the same button that was pressed. Any release
  // after a button press is kept from the edit, and the pending press is cleared first.
  if (TEditButton* pressed = FPressed) {
    FPressed = nullptr;
    TWMMouse m(Message);
    if (ButtonAt(TPoint(m.XPos(), m.YPos())) == pressed) ButtonClick(pressed->Position());
    return;
  }
  TEdit::WMLButtonUp(Message);
}

// The inherited handler makes the widget and its actions; the buttons are then filled from the
// current properties.
void TButtonedEdit::WMCreate(TMessage& Message) {
  TEdit::WMCreate(Message);
  UpdateButtons();
}

TF_PUBLISHED(TButtonedEdit, TEdit) {
  return TPublished<TButtonedEdit>()
      .Object("Images", &TButtonedEdit::Images, &TButtonedEdit::SetImages)
      .Object("LeftButton", &TButtonedEdit::LeftButton, &TButtonedEdit::SetLeftButton)
      .Object("RightButton", &TButtonedEdit::RightButton, &TButtonedEdit::SetRightButton)
      .Event("OnLeftButtonClick", &TButtonedEdit::OnLeftButtonClick)
      .Event("OnRightButtonClick", &TButtonedEdit::OnRightButtonClick);
}
