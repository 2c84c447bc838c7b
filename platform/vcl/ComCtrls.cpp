// Page controls, tool bars, cool bars, status bars and progress bars.

#include "platform/vcl/ComCtrls.h"

#include "platform/rtl/ComponentGuard.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Themes.h"
#include "platform/vcl/TypeConversions.h"
#include "platform/win32/Gdi.h"

namespace ComCtrlsConsts {
inline constexpr const char* SPropertyOutOfRange = "%s property out of range";
}  // namespace ComCtrlsConsts

namespace {

TColor StyleColor(TColor Color) { return StyleServices().GetSystemColor(Color); }

int StartRepaintOnStyleChange(TControl* Control) {
  return TStyleManager::AddStyleChangeListener([Control] { Control->Invalidate(); });
}

using vclconvert::ToRECT;

// Gives false for a null list and for any index outside 0..Count-1, so the default ImageIndex of
// -1 means no image is drawn and no space is reserved for one.
bool ValidImage(const TCustomImageList* Images, TImageIndex Index) {
  return Images && Index >= 0 && Index < Images->Count();
}

// Text measured with a control's canvas; the canvas lets go of a DC it made
// for the purpose (outside painting it would hold the window's buffer).
TSize MeasureText(TCanvas* Canvas, bool Painting, const QString& Text) {
  // Empty text is measured as "Ag" so the height is still the font's line height; that height is
  // returned with a width of 0.
  const TSize size = Canvas->TextExtent(Text.isEmpty() ? QStringLiteral("Ag") : Text);
  if (!Painting) static_cast<TControlCanvas*>(Canvas)->FreeHandle();
  return Text.isEmpty() ? TSize{0, size.cy} : size;
}

// Nothing is drawn for empty text or an empty or inverted rectangle. The caller's format is
// extended with single-line and vertical centring, so a caption is centred in the rectangle's
// height whatever alignment is asked for. TextRect is given a local copy of the text.
void DrawCaption(TCanvas* Canvas, TRect Rect, const QString& Text, TColor Color, TTextFormat Format) {
  if (Text.isEmpty() || Rect.Width() <= 0 || Rect.Height() <= 0) return;
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->Font()->SetColor(Color);
  QString text = Text;
  Canvas->TextRect(Rect, text, Format + TTextFormat{tfSingleLine, tfVerticalCenter});
}

// Sets a solid pen of the given colour before each line, so the pen state left by earlier drawing
// doesn't matter.
void Line(TCanvas* Canvas, TColor Color, int X1, int Y1, int X2, int Y2) {
  Canvas->Pen()->SetColor(Color);
  Canvas->Pen()->SetStyle(psSolid);
  Canvas->MoveTo(X1, Y1);
  Canvas->LineTo(X2, Y2);
}

// Sets a solid brush before filling, because DrawCaption leaves the brush clear.
void Fill(TCanvas* Canvas, const TRect& Rect, TColor Color) {
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(Color);
  Canvas->FillRect(Rect);
}

}  // namespace

// ---------------------------------------------------------------------------
// TTabSheet

TF_PUBLISHED(TTabSheet, TComponent) {
  // A sheet fills its page control and shows only while it is the active
  // page.
  return PublishedWinControl<TTabSheet>()
      .Default("Align", alClient)
      .Default("Visible", false)
      .String("Caption", &TTabSheet::Caption, &TTabSheet::SetCaption)
      .Integer("ImageIndex", &TTabSheet::ImageIndex, &TTabSheet::SetImageIndex).TypeName("TImageIndex").Default(-1)
      .Object("PageControl", &TTabSheet::PageControl, &TTabSheet::SetPageControl).Stored(false)
      .Integer("PageIndex", &TTabSheet::PageIndex, &TTabSheet::SetPageIndex).Stored(false)
      .Boolean("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible).Default(true)
      .Event("OnShow", &TTabSheet::OnShow)
      .Event("OnHide", &TTabSheet::OnHide);
}

// A sheet accepts child controls, starts hidden and fills its parent's client area. The page
// control shows it once it becomes the active page.
TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle.Include(csAcceptsControls);
  FVisible = false;
  FAlign = alClient;
}

// The sheet is taken out of its page control's list so the list never holds a freed sheet. If it
// was the active page, RemovePage makes another page active.
TTabSheet::~TTabSheet() {
  Destroying();
  if (FPageControl) FPageControl->RemovePage(this);
}

// Only the parent is set here. The page control's CM_CONTROLLISTCHANGE handler then calls
// InsertPage or RemovePage, and those set FPageControl, so FPageControl still holds the old value
// when this returns early.
void TTabSheet::SetPageControl(TPageControl* Value) {
  if (FPageControl == Value) return;
  SetParent(Value);
}

// Position among all pages, hidden tabs included, or -1 with no page control. It differs from
// TabIndex when an earlier page hides its tab.
int TTabSheet::PageIndex() const { return FPageControl ? int(FPageControl->FPages.indexOf(const_cast<TTabSheet*>(this))) : -1; }

void TTabSheet::SetPageIndex(int Value) {
  // MovePage clamps the index into the page list, so an out-of-range value moves the sheet to the
  // first or last place.
  if (FPageControl) FPageControl->MovePage(this, Value);
}

void TTabSheet::SetTabVisible(bool Value) {
  if (FTabVisible == Value) return;
  // Hiding a tab only reflows the strip; an active page whose tab is hidden stays active.
  FTabVisible = Value;
  if (FPageControl) FPageControl->TabsChanged();
}

// Position among the tab-visible pages only. With pages A (tab hidden) and B, B has PageIndex 1
// but TabIndex 0; a page with a hidden tab gives -1.
int TTabSheet::TabIndex() const {
  if (!FPageControl || !FTabVisible) return -1;
  return int(FPageControl->ShownPages().indexOf(const_cast<TTabSheet*>(this)));
}

void TTabSheet::SetImageIndex(TImageIndex Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  if (FPageControl) FPageControl->TabsChanged();
}

TF_MESSAGE_MAP(TTabSheet, TWinControl) {
  return {
      TF_MESSAGE(CM_TEXTCHANGED, CMTextChanged),
  };
}

// A new caption changes the tab's measured width, so the strip is laid out again.
void TTabSheet::CMTextChanged(TMessage& Message) {
  Inherited<TWinControl>(Message);
  if (FPageControl) FPageControl->TabsChanged();
}

// ---------------------------------------------------------------------------
// TPageControl

TF_PUBLISHED(TPageControl, TComponent) {
  return PublishedWinControl<TPageControl>()
      .Object("ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage)
      .Object("Images", &TPageControl::Images, &TPageControl::SetImages)
      .Integer("TabHeight", &TPageControl::TabHeight, &TPageControl::SetTabHeight).Default(0)
      .Integer("TabWidth", &TPageControl::TabWidth, &TPageControl::SetTabWidth).Default(0)
      .Event("OnChange", &TPageControl::OnChange)
      .Event("OnChanging", &TPageControl::OnChanging);
}

// Tab stop lets the control take focus, and then the arrow keys switch pages through KeyDown.
TPageControl::TPageControl(TComponent* AOwner) : TCustomControl(AOwner) {
  FWidth = 289;
  FHeight = 193;
  FTabStop = true;
  FStyleListener = StartRepaintOnStyleChange(this);
}

TPageControl::~TPageControl() {
  Destroying();
  TStyleManager::RemoveStyleChangeListener(FStyleListener);
  // The pages go with their parent; they need not find their page control.
  for (TTabSheet* page : FPages) page->FPageControl = nullptr;
  FPages.clear();
  FActivePage = nullptr;
}

// Indexes cover every page in FPages, tab-visible or not; an out-of-range index throws EListError
// instead of returning null.
TTabSheet* TPageControl::Pages(int Index) const {
  if (Index < 0 || Index >= FPages.size()) throw EListError(Format(RtlConsts::SListIndexError, {Index}));
  return FPages[Index];
}

void TPageControl::InsertPage(TTabSheet* Page) {
  // A page already in the list is ignored, so a repeated insert message adds no duplicate.
  if (FPages.contains(Page)) return;
  FPages.append(Page);
  Page->FPageControl = this;
  // New pages start hidden; ChangeActivePage is what shows a page.
  Page->SetVisible(false);
  // The first page of an empty page control is the one shown.
  if (!FActivePage) ChangeActivePage(Page);
  TabsChanged();
}

// Does nothing for a page that isn't in the list.
void TPageControl::RemovePage(TTabSheet* Page) {
  if (!FPages.contains(Page)) return;
  TTabSheet* next = nullptr;
  if (Page == FActivePage) {
    // The next page is found before the removal because FindNextPage needs the page's position to
    // step from. If no other page has a visible tab, the search comes back to the page itself, and
    // the page control is then left with no active page.
    next = FindNextPage(Page, true, true);
    if (next == Page) next = nullptr;
  }
  FPages.removeOne(Page);
  Page->FPageControl = nullptr;
  if (Page == FActivePage) {
    // FActivePage is cleared first. ChangeActivePage then sees a change, and it has no old page to
    // hide, so the removed page gets no OnHide call.
    FActivePage = nullptr;
    if (!ComponentState().Contains(csDestroying)) ChangeActivePage(next);
  }
  TabsChanged();
}

void TPageControl::MovePage(TTabSheet* Page, int Index) {
  const qsizetype from = FPages.indexOf(Page);
  if (from < 0) return;
  // The target index is clamped. With three pages, 10 moves the page to index 2 and -1 moves it to
  // index 0; the other pages shift to make room.
  FPages.move(from, std::clamp<qsizetype>(Index, 0, FPages.size() - 1));
  TabsChanged();
}

// Built fresh on each call, in page order, from pages whose TabVisible is true. Tab indexes,
// TabRects and hit tests all use this order.
QList<TTabSheet*> TPageControl::ShownPages() const {
  QList<TTabSheet*> list;
  for (TTabSheet* p : FPages)
    if (p->TabVisible()) list.append(p);
  return list;
}

int TPageControl::TabCount() const { return int(ShownPages().size()); }

void TPageControl::SetActivePage(TTabSheet* Value) {
  // A page that belongs to another page control is ignored. Null is accepted and leaves no page
  // shown. This path fires neither OnChanging nor OnChange; only UserSelect does.
  if (Value && Value->FPageControl != this) return;
  ChangeActivePage(Value);
}

int TPageControl::ActivePageIndex() const { return FActivePage ? int(FPages.indexOf(FActivePage)) : -1; }

void TPageControl::SetActivePageIndex(int Value) {
  // An out-of-range index becomes null, which hides the current page.
  SetActivePage(Value >= 0 && Value < FPages.size() ? FPages[Value] : nullptr);
}

int TPageControl::TabIndex() const { return FActivePage ? FActivePage->TabIndex() : -1; }

void TPageControl::SetTabIndex(int Value) {
  const QList<TTabSheet*> shown = ShownPages();
  // Indexes count tab-visible pages only; an out-of-range value is ignored instead of clearing the
  // active page.
  if (Value >= 0 && Value < shown.size()) SetActivePage(shown[Value]);
}

// Switches the shown page without asking OnChanging. A page equal to the current one does nothing.
void TPageControl::ChangeActivePage(TTabSheet* Page) {
  if (FActivePage == Page) return;
  TTabSheet* old = FActivePage;
  TCustomForm* form = GetParentForm(this);
  // Computed before the switch: true only when the form's focused control sits inside the old
  // page, not when the old page itself has focus. After the old page is hidden that control can no
  // longer be found.
  const bool focusInside = form && old && form->ActiveControl() && old->ContainsControl(form->ActiveControl()) &&
                           form->ActiveControl() != old;
  // Set before any handler runs, so OnShow and OnHide already see the new active page.
  FActivePage = Page;
  // The pages' OnShow and OnHide may free the page control (its pages with
  // it) or the page left.
  const TComponentGuard alive(this);
  const TComponentGuard oldAlive(old);
  if (Page) {
    // The new page is shown before the old one is hidden, so the area below the tabs is never
    // empty between the two steps.
    Page->BringToFront();
    Page->SetVisible(true);
    if (Page->OnShow) Page->OnShow(Page);
    if (!alive) return;
  }
  // The old page is skipped if OnShow freed it or moved it to another page control.
  if (old && oldAlive && old->FPageControl == this) {
    old->SetVisible(false);
    if (old->OnHide) old->OnHide(old);
    if (!alive) return;
  }
  // The focus leaves a page that goes away for the tabs.
  if (focusInside && CanFocus()) SetFocus();
  // Realign lays the new page out in DisplayRect; Invalidate redraws the strip with the new
  // selected tab.
  Realign();
  Invalidate();
}

// Walks the page list as a ring starting after CurPage. For example, with 3 pages and CurPage at
// 2, a forward search tries 0, then 1, then 2.
TTabSheet* TPageControl::FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const {
  const qsizetype n = FPages.size();
  if (n == 0) return nullptr;
  qsizetype start = FPages.indexOf(CurPage);
  // With CurPage null or not in the list, the start is set one step before the first page in the
  // walk's direction. Forward then begins at index 0 and backward at index n-1, and every page is
  // still tried once.
  if (start < 0) start = GoForward ? n - 1 : 0;
  qsizetype i = start;
  do {
    i = GoForward ? (i + 1) % n : (i + n - 1) % n;
    // The walk ends back at the start page, so it can return CurPage itself when that is the only
    // page that qualifies; it gives null only when no page qualifies.
    if (!CheckTabVisible || FPages[i]->TabVisible()) return FPages[i];
  } while (i != start);
  return nullptr;
}

void TPageControl::SelectNextPage(bool GoForward, bool CheckTabVisible) {
  TTabSheet* page = FindNextPage(FActivePage, GoForward, CheckTabVisible);
  // Selecting the page that is already active would fire no events, so that case is skipped.
  if (page && page != FActivePage) UserSelect(page);
}

// User-driven switch: OnChanging may veto it, and OnChange follows only after the switch happened
// and the control still exists.
void TPageControl::UserSelect(TTabSheet* Page) {
  if (Page == FActivePage) return;
  // OnChanging and the pages' OnShow and OnHide may free the control.
  const TComponentGuard alive(this);
  if (!CanChange() || !alive) return;
  ChangeActivePage(Page);
  if (alive) Change();
}

bool TPageControl::CanChange() {
  bool allow = true;
  // The handler receives allow by reference and starts from true; clearing it cancels the switch.
  if (OnChanging) OnChanging(this, allow);
  return allow;
}

void TPageControl::Change() {
  if (OnChange) OnChange(this);
}

void TPageControl::SetTabHeight(int Value) {
  if (FTabHeight == Value) return;
  // Negative values are stored as 0, which makes StripHeight and TabRects measure the text instead
  // of using a fixed size.
  FTabHeight = std::max(Value, 0);
  TabsChanged();
}

void TPageControl::SetTabWidth(int Value) {
  if (FTabWidth == Value) return;
  FTabWidth = std::max(Value, 0);
  TabsChanged();
}

void TPageControl::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  // The free notification is moved to the new list, so Notification clears FImages if the list is
  // freed.
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
  TabsChanged();
}

void TPageControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // Drops the pointer to a freed image list. The relayout is skipped while the page control is
  // itself going away.
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    if (!ComponentState().Contains(csDestroying)) TabsChanged();
  }
}

// Called after any change to pages, captions, images or tab sizes. It does nothing while the
// control is destroying.
void TPageControl::TabsChanged() {
  if (ComponentState().Contains(csDestroying)) return;
  // The hot tab index may point at a different tab after a change, so it is dropped until the next
  // mouse move.
  FHotTab = -1;
  // Realign is needed because the strip height moves DisplayRect and so the pages' bounds.
  Realign();
  Invalidate();
}

// Height of the tab strip, which is also the top of the page area. A fixed TabHeight gives
// TabHeight + 2. Otherwise, with a 13-pixel line and 16-pixel images: 13 + 8 = 21, raised to 16 +
// 6 = 22, plus 2 gives 24.
int TPageControl::StripHeight() const {
  if (FTabHeight > 0) return FTabHeight + 2;
  auto* self = const_cast<TPageControl*>(this);
  // PaintDC tells MeasureText whether a paint is in progress, so that the canvas's DC is released
  // only outside painting.
  int h = MeasureText(self->Canvas(), PaintDC() != nullptr, QString()).cy + 8;
  if (FImages) h = std::max(h, FImages->Height() + 6);
  return h + 2;
}

// Tabs sit side by side from x = 2 and y = 2, with no gaps and StripHeight - 2 high; the list
// lines up with ShownPages. A measured tab is caption width + 12, plus image width + 4 when the
// page has a valid image. A 40-pixel caption with 16-pixel images gives 72.
QList<TRect> TPageControl::TabRects() const {
  QList<TRect> rects;
  auto* self = const_cast<TPageControl*>(this);
  const int height = StripHeight() - 2;
  int x = 2;
  for (TTabSheet* page : ShownPages()) {
    int w = FTabWidth;
    if (w <= 0) {
      // StripHotkey keeps an accelerator '&' out of the measured width.
      w = MeasureText(self->Canvas(), PaintDC() != nullptr, StripHotkey(page->Caption())).cx + 12;
      if (ValidImage(FImages, page->ImageIndex())) w += FImages->Width() + 4;
    }
    rects.append(TRect(x, 2, x + w, 2 + height));
    x += w;
  }
  return rects;
}

TRect TPageControl::TabRect(int Index) const {
  const QList<TRect> rects = TabRects();
  // An out-of-range index gives an empty rectangle instead of throwing.
  return Index >= 0 && Index < rects.size() ? rects[Index] : TRect();
}

// The tab rectangles don't overlap, so the first one that contains the point is the only one.
// Points outside the strip give -1.
int TPageControl::IndexOfTabAt(int X, int Y) const {
  const QList<TRect> rects = TabRects();
  for (int i = 0; i < rects.size(); ++i)
    if (rects[i].Contains(TPoint(X, Y))) return i;
  return -1;
}

// The area for pages: 3 pixels inside the borders and below the strip. The max calls keep it from
// inverting on a tiny control. At 289x193 with a 24-pixel strip it is (3, 27, 286, 190).
TRect TPageControl::DisplayRect() const {
  const int top = StripHeight();
  return TRect(3, top + 3, std::max(3, FWidth - 3), std::max(top + 3, FHeight - 3));
}

void TPageControl::AlignControls(TControl* AControl, TRect& Rect) {
  // The incoming rectangle is replaced, so alClient sheets fill the area below the tabs instead of
  // the whole control.
  Rect = DisplayRect();
  TCustomControl::AlignControls(AControl, Rect);
}

TF_MESSAGE_MAP(TPageControl, TWinControl) {
  return {
      TF_MESSAGE(CM_CONTROLLISTCHANGE, CMControlListChange),
      TF_MESSAGE(WM_GETDLGCODE, WMGetDlgCode),
      TF_MESSAGE(CM_DIALOGKEY, CMDialogKey),
      TF_MESSAGE(CM_MOUSELEAVE, CMMouseLeave),
      TF_MESSAGE(CM_ENABLEDCHANGED, CMEnabledChanged),
  };
}

void TPageControl::CMControlListChange(TMessage& Message) {
  // WParam carries the control; a nonzero LParam means it was inserted, and zero means it was
  // removed. Controls that are not sheets leave the page list alone.
  auto* control = reinterpret_cast<TControl*>(Message.WParam);
  if (auto* page = dynamic_cast<TTabSheet*>(control)) {
    if (Message.LParam) InsertPage(page);
    else RemovePage(page);
  }
  Inherited<TCustomControl>(Message);
}

// Asking for arrow keys keeps them from dialog navigation, so KeyDown receives them for page
// switching.
void TPageControl::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS; }

void TPageControl::CMDialogKey(TMessage& Message) {
  TWinControl* focus = FindControl(GetFocus());
  // Ctrl+Tab pages forward and Ctrl+Shift+Tab backward, only while focus is on the page control or
  // inside it. A negative GetKeyState value means the key is down. A nonzero Result marks the key
  // as handled.
  if (Message.WParam == VK_TAB && GetKeyState(VK_CONTROL) < 0 && focus && ContainsControl(focus)) {
    SelectNextPage(GetKeyState(VK_SHIFT) >= 0);
    Message.Result = 1;
    return;
  }
  TCustomControl::CMDialogKey(Message);
}

void TPageControl::CMMouseLeave(TMessage& Message) {
  // Redraws only when a tab was hot, so leaving the strip with no hot tab costs no repaint.
  if (FHotTab != -1) {
    FHotTab = -1;
    Invalidate();
  }
  TCustomControl::CMMouseLeave(Message);
}

void TPageControl::CMEnabledChanged(TMessage& Message) {
  Invalidate();
  Inherited<TCustomControl>(Message);
}

void TPageControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    // Only a left press on a tab switches pages; other presses go straight to the inherited
    // handler.
    const int tab = IndexOfTabAt(X, Y);
    if (tab >= 0) {
      const TComponentGuard alive(this);
      // Focus moves before the switch. Focus handlers may free the control, so the guard is
      // checked before UserSelect and again before the inherited call.
      if (CanFocus() && !Focused()) SetFocus();
      if (alive) UserSelect(ShownPages()[tab]);
      if (!alive) return;
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TPageControl::MouseMove(TShiftState Shift, int X, int Y) {
  const int tab = IndexOfTabAt(X, Y);
  // The strip is repainted only when the hot tab changes, not on every mouse move.
  if (tab != FHotTab) {
    FHotTab = tab;
    Invalidate();
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TPageControl::KeyDown(Word& Key, TShiftState Shift) {
  // The inherited handler runs first, so an OnKeyDown handler that zeroes Key stops the page
  // switch.
  TCustomControl::KeyDown(Key, Shift);
  // Ctrl and Alt combinations are left for shortcuts. Left/Up select the previous page and
  // Right/Down the next one, and Key is zeroed so the key is consumed.
  if (!Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt)) {
    if (Key == VK_LEFT || Key == VK_UP) {
      SelectNextPage(false);
      Key = 0;
    } else if (Key == VK_RIGHT || Key == VK_DOWN) {
      SelectNextPage(true);
      Key = 0;
    }
  }
}

void TPageControl::Paint() {
  TCanvas* c = Canvas();
  TCustomStyleServices& style = StyleServices();
  Fill(c, ClientRect(), StyleColor(clBtnFace));
  const int strip = StripHeight();
  // The themed pane starts at the strip's bottom edge; the tabs are drawn over its top.
  style.DrawElement(c->Handle(), style.GetElementDetails(ttPane), RECT{0, strip, FWidth, FHeight});
  const QList<TTabSheet*> shown = ShownPages();
  const QList<TRect> rects = TabRects();
  // TabIndex counts shown pages, matching the order of rects and shown.
  const int selected = TabIndex();
  auto drawTab = [&](int i) {
    const bool sel = i == selected;
    TThemedTab state = ttTabItemNormal;
    TStyleFont font = sfTabTextInactiveNormal;
    // A disabled control draws every tab disabled, ahead of the selected and hot states.
    if (!Enabled()) {
      state = ttTabItemDisabled;
      font = sfTabTextInactiveDisabled;
    } else if (sel) {
      state = ttTabItemSelected;
      font = sfTabTextActiveNormal;
    } else if (i == FHotTab) {
      state = ttTabItemHot;
      font = sfTabTextInactiveHot;
    }
    TRect r = rects[i];
    // The selected tab grows by 2 pixels at the left, top and right and by 1 at the bottom, so it
    // overlaps its neighbours and the pane's top edge.
    if (sel) r = TRect(r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 1);
    style.DrawElement(c->Handle(), style.GetElementDetails(state), ToRECT(r));
    TRect content = r;
    content.Left += 6;
    // With a valid image, the image is centred vertically at the left and the caption is
    // left-aligned after it. Otherwise the caption is centred within 6-pixel margins.
    if (ValidImage(FImages, shown[i]->ImageIndex())) {
      FImages->Draw(c, content.Left, r.Top + (r.Height() - FImages->Height()) / 2, shown[i]->ImageIndex(),
                    Enabled());
      content.Left += FImages->Width() + 4;
      DrawCaption(c, content, shown[i]->Caption(), style.GetStyleFontColor(font), TTextFormat{tfLeft});
    } else {
      content.Right -= 6;
      DrawCaption(c, content, shown[i]->Caption(), style.GetStyleFontColor(font), TTextFormat{tfCenter});
    }
  };
  // Unselected tabs are drawn first and the selected one last, so its enlarged rectangle lies over
  // its neighbours.
  for (int i = 0; i < rects.size(); ++i)
    if (i != selected) drawTab(i);
  if (selected >= 0 && selected < rects.size()) drawTab(selected);
}

// ---------------------------------------------------------------------------
// TToolButton

TF_PUBLISHED(TToolButton, TComponent) {
  return PublishedControl<TToolButton>()
      .Boolean("AllowAllUp", &TToolButton::AllowAllUp, &TToolButton::SetAllowAllUp).Default(false)
      .Boolean("AutoSize", &TToolButton::AutoSize, &TToolButton::SetAutoSize).Default(false)
      .String("Caption", &TToolButton::Caption, &TToolButton::SetCaption)
      .Boolean("Down", &TToolButton::Down, &TToolButton::SetDown).Default(false)
      .Object("DropdownMenu", &TToolButton::DropdownMenu, &TToolButton::SetDropdownMenu)
      .Boolean("Grouped", &TToolButton::Grouped, &TToolButton::SetGrouped).Default(false)
      .Integer("ImageIndex", &TToolButton::ImageIndex, &TToolButton::SetImageIndex).TypeName("TImageIndex").Default(-1)
      .Object("MenuItem", &TToolButton::MenuItem, &TToolButton::SetMenuItem)
      .Enum("Style", &TToolButton::Style, &TToolButton::SetStyle).Default(tbsButton)
      .Boolean("Wrap", &TToolButton::Wrap, &TToolButton::SetWrap).Default(false);
}

// The 23x22 default matches the tool bar's default ButtonWidth and ButtonHeight.
TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  // A quick second click is another click.
  FControlStyle.Exclude(csDoubleClicks);
  FWidth = 23;
  FHeight = 22;
}

TToolButton::~TToolButton() { Destroying(); }

// Null when the parent is not a tool bar. The button then has no group, no bar images and no
// captions, and it paints flat.
TToolBar* TToolButton::ToolBar() const { return dynamic_cast<TToolBar*>(FParent); }

// Position in the bar's item list, which also holds controls that are not buttons, so it can
// differ from the index used by TToolBar::Buttons.
int TToolButton::Index() const {
  TToolBar* bar = ToolBar();
  return bar ? int(bar->FItems.indexOf(const_cast<TToolButton*>(this))) : -1;
}

// Relayout asks the bar to place its items again when the button's size may have changed; a plain
// repaint is enough otherwise. Nothing happens while the button is destroying.
void TToolButton::Changed(bool Relayout) {
  if (ComponentState().Contains(csDestroying)) return;
  if (TToolBar* bar = ToolBar(); bar && Relayout) bar->Changed();
  Invalidate();
}

void TToolButton::SetStyle(TToolButtonStyle Value) {
  if (FStyle == Value) return;
  // Read before the style changes, so the width is set only when the button turns into a
  // separator, not on a change between separator styles.
  const bool wasSeparator = IsSeparator();
  FStyle = Value;
  // A separator starts 8 wide; not while a stream is read, which holds the
  // width the button had.
  if (IsSeparator() && !wasSeparator && !ComponentState().Contains(csLoading)) SetWidth(8);
  Changed(true);
}

void TToolButton::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  Changed(true);
}

// The group is the unbroken run of grouped check buttons in the bar's item list around this
// button. Any other control ends the run. For items [A, B, separator, C], all grouped checks, B's
// group is A and B.
QList<TToolButton*> TToolButton::Group() const {
  QList<TToolButton*> group;
  TToolBar* bar = ToolBar();
  auto inGroup = [](TControl* c) {
    auto* b = dynamic_cast<TToolButton*>(c);
    return b && b->FGrouped && b->FStyle == tbsCheck ? b : nullptr;
  };
  // A button outside a bar, or one that is not a grouped check, forms a group of itself.
  if (!bar || !inGroup(const_cast<TToolButton*>(this))) return {const_cast<TToolButton*>(this)};
  const qsizetype at = bar->FItems.indexOf(const_cast<TToolButton*>(this));
  qsizetype first = at;
  while (first > 0 && inGroup(bar->FItems[first - 1])) --first;
  for (qsizetype i = first; i < bar->FItems.size(); ++i) {
    TToolButton* b = inGroup(bar->FItems[i]);
    if (!b) break;
    group.append(b);
  }
  return group;
}

void TToolButton::SetDown(bool Value) {
  if (FDown == Value) return;
  FDown = Value;
  // Pressing down one grouped check releases the others in its run. Their FDown is written
  // directly, so no recursion or further group walk happens. Setting false never touches the
  // others.
  if (Value && FGrouped && FStyle == tbsCheck)
    for (TToolButton* other : Group())
      if (other != this && other->FDown) {
        other->FDown = false;
        other->Invalidate();
      }
  Invalidate();
}

void TToolButton::SetGrouped(bool Value) {
  if (FGrouped == Value) return;
  FGrouped = Value;
  // A button that is already down when it joins a group is pushed down again through SetDown. That
  // releases the other down buttons in its new run, leaving it as the only one down.
  if (FDown && FGrouped) {
    FDown = false;
    SetDown(true);
  }
}

void TToolButton::SetAllowAllUp(bool Value) {
  // The value goes to the whole run. An ungrouped button's group is itself, so the last line
  // covers that case as well.
  for (TToolButton* b : Group()) b->FAllowAllUp = Value;
  FAllowAllUp = Value;
}

void TToolButton::SetImageIndex(TImageIndex Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed(true);
}

void TToolButton::SetWrap(bool Value) {
  if (FWrap == Value) return;
  FWrap = Value;
  Changed(true);
}

void TToolButton::SetDropdownMenu(TPopupMenu* Value) {
  if (FDropdownMenu == Value) return;
  // The free notification follows the pointer, so Notification clears it if the menu is freed.
  if (FDropdownMenu) FDropdownMenu->RemoveFreeNotification(this);
  FDropdownMenu = Value;
  if (FDropdownMenu) FDropdownMenu->FreeNotification(this);
}

void TToolButton::SetMenuItem(TMenuItem* Value) {
  if (FMenuItem == Value) return;
  if (FMenuItem) FMenuItem->RemoveFreeNotification(this);
  FMenuItem = Value;
  // Clearing the menu item keeps the caption, hint, image and states already copied from it.
  if (!FMenuItem) return;
  FMenuItem->FreeNotification(this);
  // The item's properties are copied once, when it is assigned; the setters also relayout and
  // repaint as usual.
  SetCaption(FMenuItem->Caption());
  SetHint(FMenuItem->Hint());
  SetImageIndex(FMenuItem->ImageIndex());
  SetDown(FMenuItem->Checked());
  SetEnabled(FMenuItem->Enabled());
  SetVisible(FMenuItem->Visible());
}

void TToolButton::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // A freed menu or menu item is forgotten, so Click and CheckMenuDropdown don't reach it.
  if (AComponent == FDropdownMenu) FDropdownMenu = nullptr;
  if (AComponent == FMenuItem) FMenuItem = nullptr;
}

void TToolButton::Click() {
  // Without an OnClick handler, a linked menu item takes the click in place of the button's own
  // Click.
  if (!OnClick && FMenuItem) {
    FMenuItem->Click();
    return;
  }
  TGraphicControl::Click();
}

TRect TToolButton::DropDownRect() const {
  // The arrow part is the rightmost 14 pixels; AlignControls adds those 14 to a drop-down button's
  // width. A 37-wide button has its arrow at 23..37.
  if (FStyle != tbsDropDown) return TRect();
  return TRect(std::max(0, FWidth - 14), 0, FWidth, FHeight);
}

// The menu opens below the button's bottom-left corner, in screen coordinates. The popup component
// tells menu handlers which button opened it. False means there is no menu, and the caller then
// clicks instead.
bool TToolButton::CheckMenuDropdown() {
  if (!FDropdownMenu) return false;
  const TPoint at = ClientToScreen(TPoint(0, FHeight));
  FDropdownMenu->SetPopupComponent(this);
  FDropdownMenu->Popup(at.X, at.Y);
  return true;
}

TF_MESSAGE_MAP(TToolButton, TGraphicControl) {
  return {
      TF_MESSAGE(WM_LBUTTONDOWN, WMLButtonDown),
      TF_MESSAGE(WM_LBUTTONDBLCLK, WMLButtonDblClk),
      TF_MESSAGE(WM_LBUTTONUP, WMLButtonUp),
      TF_MESSAGE(CM_MOUSEENTER, CMMouseEnter),
      TF_MESSAGE(CM_MOUSELEAVE, CMMouseLeave),
      TF_MESSAGE(CM_TEXTCHANGED, CMTextChanged),
      TF_MESSAGE(CM_ENABLEDCHANGED, CMEnabledChanged),
  };
}

// Returns true when the press is fully handled here. The caller then skips the inherited
// button-down, so no capture and no click on release. Presses on separators are swallowed.
bool TToolButton::PressAt(TMessage& Message) {
  TWMMouse m(Message);
  if (IsSeparator()) return true;
  if (FStyle == tbsDropDown && DropDownRect().Contains(TPoint(m.XPos(), m.YPos()))) {
    // The arrow opens the menu at once; without one it clicks.
    FHot = false;
    Invalidate();
    if (!CheckMenuDropdown()) Click();
    return true;
  }
  FPressed = true;
  Invalidate();
  return false;
}

void TToolButton::WMLButtonDown(TMessage& Message) {
  // Pressed look, capture and the click on release come from the inherited handler when PressAt
  // returns false.
  if (!PressAt(Message)) TGraphicControl::WMLButtonDown(Message);
}

void TToolButton::WMLButtonDblClk(TMessage& Message) {
  // With csDoubleClicks excluded, a second quick press is handled like the first one.
  if (!PressAt(Message)) TGraphicControl::WMLButtonDblClk(Message);
}

void TToolButton::WMLButtonUp(TMessage& Message) {
  TWMMouse m(Message);
  const TPoint p(m.XPos(), m.YPos());
  // A check button toggles only when the press began on it and the release is inside it.
  if (FPressed && ClientRect().Contains(p) && FStyle == tbsCheck) {
    bool allUp = FAllowAllUp;
    // The run allows all buttons up if any member allows it. Ungrouped buttons always toggle; a
    // grouped down button stays down unless that holds.
    for (TToolButton* b : Group()) allUp = allUp || b->FAllowAllUp;
    if (!FDown) SetDown(true);
    else if (!FGrouped || allUp) SetDown(false);
  }
  // Cleared before the inherited handler, which may fire the click, so handlers see the button
  // drawn released.
  FPressed = false;
  Invalidate();
  TGraphicControl::WMLButtonUp(Message);
}

void TToolButton::CMMouseEnter(TMessage& Message) {
  FHot = true;
  Invalidate();
  TGraphicControl::CMMouseEnter(Message);
}

void TToolButton::CMMouseLeave(TMessage& Message) {
  FHot = false;
  Invalidate();
  TGraphicControl::CMMouseLeave(Message);
}

void TToolButton::CMTextChanged(TMessage& Message) {
  // The caption feeds ButtonSizeOf, so a new one may resize the button and move the items after
  // it.
  Changed(true);
  Inherited<TGraphicControl>(Message);
}

void TToolButton::CMEnabledChanged(TMessage& Message) {
  Invalidate();
  Inherited<TGraphicControl>(Message);
}

void TToolButton::Paint() {
  TToolBar* bar = ToolBar();
  TCanvas* c = Canvas();
  TCustomStyleServices& style = StyleServices();
  const TRect all(0, 0, FWidth, FHeight);
  if (IsSeparator()) {
    // Dividers, and any separator on a flat bar, draw a shadow and highlight line pair at the
    // middle. A width of 8 puts them at x = 3 and 4. Other separators are an empty gap.
    if (FStyle == tbsDivider || (bar && bar->Flat())) {
      const int x = FWidth / 2 - 1;
      Line(c, StyleColor(clBtnShadow), x, 2, x, FHeight - 2);
      Line(c, StyleColor(clBtnHighlight), x + 1, 2, x + 1, FHeight - 2);
    }
    return;
  }
  // A disabled bar makes its buttons draw disabled even while they are enabled themselves.
  const bool enabled = Enabled() && (!bar || bar->Enabled());
  // The pressed look needs the mouse still captured, so dragging off and releasing elsewhere
  // doesn't leave it drawn pressed.
  const bool pressed = FPressed && MouseCapture();
  // A button outside a bar paints with the flat tool bar elements; a non-flat bar uses push-button
  // elements.
  const bool flat = !bar || bar->Flat();
  TRect main = all;
  const TRect arrow = DropDownRect();
  // The face stops where the arrow part starts, so the two get separate frames.
  if (FStyle == tbsDropDown) main.Right = arrow.Left;

  auto frame = [&](const TRect& r) {
    if (flat) {
      TThemedToolBar state = ttbButtonNormal;
      if (!enabled) state = ttbButtonDisabled;
      else if (FDown) state = FHot ? ttbButtonCheckedHot : ttbButtonChecked;
      else if (pressed) state = ttbButtonPressed;
      else if (FHot) state = ttbButtonHot;
      style.DrawElement(c->Handle(), style.GetElementDetails(state), ToRECT(r));
    } else {
      TThemedButton state = tbPushButtonNormal;
      if (!enabled) state = tbPushButtonDisabled;
      else if (FDown || pressed) state = tbPushButtonPressed;
      else if (FHot) state = tbPushButtonHot;
      style.DrawElement(c->Handle(), style.GetElementDetails(state), ToRECT(r));
    }
  };
  frame(main);
  if (FStyle == tbsDropDown) {
    frame(arrow);
    // A downward triangle 7 pixels wide and 3 high, centred in the arrow part.
    const int cx = arrow.Left + arrow.Width() / 2;
    const int cy = FHeight / 2;
    const TColor ink = style.GetStyleFontColor(enabled ? sfToolItemTextNormal : sfToolItemTextDisabled);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(ink);
    c->Pen()->SetColor(ink);
    c->Polygon({TPoint(cx - 3, cy - 1), TPoint(cx + 3, cy - 1), TPoint(cx, cy + 2)});
  }

  TCustomImageList* images = bar ? bar->Images() : nullptr;
  // Disabled and hot buttons use their own lists when the bar has them, falling back to Images.
  // The index is checked against the list actually chosen.
  if (bar && !enabled && bar->DisabledImages()) images = bar->DisabledImages();
  else if (bar && FHot && enabled && bar->HotImages()) images = bar->HotImages();
  const bool hasImage = ValidImage(images, FImageIndex);
  const int imgW = hasImage ? images->Width() : 0;
  const int imgH = hasImage ? images->Height() : 0;
  const QString caption = bar && bar->ShowCaptions() ? Caption() : QString();
  TStyleFont font = sfToolItemTextNormal;
  if (!enabled) font = sfToolItemTextDisabled;
  else if (FDown) font = sfToolItemTextSelected;
  else if (FHot) font = sfToolItemTextHot;
  const TColor ink = style.GetStyleFontColor(font);
  // Pressed and down buttons draw their content 1 pixel right and down.
  const int shift = pressed || FDown ? 1 : 0;
  // List mode puts the image at the left and the caption after it. Otherwise both are stacked and
  // centred as a block. At height 22 with a 16-pixel image and no caption the image top is (22 -
  // 16) / 2 = 3.
  if (bar && bar->List()) {
    int x = main.Left + 4 + shift;
    if (hasImage) {
      images->Draw(c, x, (FHeight - imgH) / 2 + shift, FImageIndex, enabled);
      x += imgW + 4;
    }
    DrawCaption(c, TRect(x, main.Top + shift, main.Right - 2, main.Bottom + shift), caption, ink, TTextFormat{tfLeft});
  } else {
    const int textH = caption.isEmpty() ? 0 : c->TextHeight(caption);
    const int gap = hasImage && textH ? 2 : 0;
    const int top = (FHeight - (imgH + gap + textH)) / 2 + shift;
    if (hasImage) images->Draw(c, main.Left + (main.Width() - imgW) / 2 + shift, top, FImageIndex, enabled);
    DrawCaption(c, TRect(main.Left + 2 + shift, top + imgH + gap, main.Right - 2 + shift, top + imgH + gap + textH),
                caption, ink, TTextFormat{tfCenter});
  }
}

// ---------------------------------------------------------------------------
// TToolBar

TF_PUBLISHED(TToolBar, TComponent) {
  return PublishedWinControl<TToolBar>()
      .Default("Align", alTop)
      .Boolean("AutoSize", &TToolBar::AutoSize, &TToolBar::SetAutoSize).Default(false)
      .Integer("ButtonHeight", &TToolBar::ButtonHeight, &TToolBar::SetButtonHeight).Default(22)
      .Integer("ButtonWidth", &TToolBar::ButtonWidth, &TToolBar::SetButtonWidth).Default(23)
      .Object("DisabledImages", &TToolBar::DisabledImages, &TToolBar::SetDisabledImages)
      .Boolean("Flat", &TToolBar::Flat, &TToolBar::SetFlat).Default(true)
      .Object("HotImages", &TToolBar::HotImages, &TToolBar::SetHotImages)
      .Object("Images", &TToolBar::Images, &TToolBar::SetImages)
      .Integer("Indent", &TToolBar::Indent, &TToolBar::SetIndent).Default(0)
      .Boolean("List", &TToolBar::List, &TToolBar::SetList).Default(false)
      .Boolean("ShowCaptions", &TToolBar::ShowCaptions, &TToolBar::SetShowCaptions).Default(false)
      .Boolean("Wrapable", &TToolBar::Wrapable, &TToolBar::SetWrapable).Default(true);
}

TToolBar::TToolBar(TComponent* AOwner) : TCustomControl(AOwner) {
  // The 150x29 size with top alignment fits one row of default 22-pixel buttons.
  FWidth = 150;
  FHeight = 29;
  FAlign = alTop;
  FStyleListener = StartRepaintOnStyleChange(this);
}

TToolBar::~TToolBar() {
  Destroying();
  TStyleManager::RemoveStyleChangeListener(FStyleListener);
}

// Counts only tool buttons among the items; other controls placed on the bar are skipped.
int TToolBar::ButtonCount() const {
  int n = 0;
  for (TControl* c : FItems)
    if (dynamic_cast<TToolButton*>(c)) ++n;
  return n;
}

// Index counts tool buttons only, in item order. Past the last button it throws EListError.
TToolButton* TToolBar::Buttons(int Index) const {
  int n = 0;
  for (TControl* c : FItems)
    if (auto* b = dynamic_cast<TToolButton*>(c)) {
      if (n == Index) return b;
      ++n;
    }
  throw EListError(Format(RtlConsts::SListIndexError, {Index}));
}

// Shared by all setters and item changes: lays the items out again and repaints, except while
// destroying.
void TToolBar::Changed() {
  if (ComponentState().Contains(csDestroying)) return;
  Realign();
  Invalidate();
}

void TToolBar::SetButtonWidth(int Value) {
  if (FButtonWidth == Value) return;
  // Negative sizes are stored as 0.
  FButtonWidth = std::max(Value, 0);
  Changed();
}

void TToolBar::SetButtonHeight(int Value) {
  if (FButtonHeight == Value) return;
  FButtonHeight = std::max(Value, 0);
  Changed();
}

namespace {
// The link to the list set before stays until either side goes: the same
// list may sit in another of the bar's lists, and the one link per pair
// guards them all.
void SwapImageList(TComponent* Self, TCustomImageList*& Field, TCustomImageList* Value) {
  Field = Value;
  if (Field) Field->FreeNotification(Self);
}
}  // namespace

void TToolBar::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  SwapImageList(this, FImages, Value);
  Changed();
}

void TToolBar::SetDisabledImages(TCustomImageList* Value) {
  if (FDisabledImages == Value) return;
  SwapImageList(this, FDisabledImages, Value);
  Changed();
}

void TToolBar::SetHotImages(TCustomImageList* Value) {
  if (FHotImages == Value) return;
  SwapImageList(this, FHotImages, Value);
  Changed();
}

// One list may fill several of the three slots, so every slot holding the freed list is cleared,
// followed by one relayout.
void TToolBar::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  bool changed = false;
  for (TCustomImageList** list : {&FImages, &FDisabledImages, &FHotImages})
    if (*list == AComponent) {
      *list = nullptr;
      changed = true;
    }
  if (changed) Changed();
}

void TToolBar::SetShowCaptions(bool Value) {
  if (FShowCaptions == Value) return;
  FShowCaptions = Value;
  Changed();
}

void TToolBar::SetList(bool Value) {
  if (FList == Value) return;
  FList = Value;
  Changed();
}

void TToolBar::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  Changed();
}

void TToolBar::SetWrapable(bool Value) {
  if (FWrapable == Value) return;
  FWrapable = Value;
  Changed();
}

void TToolBar::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  Changed();
}

void TToolBar::SetIndent(int Value) {
  if (FIndent == Value) return;
  FIndent = std::max(Value, 0);
  Changed();
}

// Only the main Images list sets the image size, even when buttons draw from the hot or disabled
// lists. Example: not List, 30x13 caption, 16x16 images, ButtonWidth 23 and ButtonHeight 22 give w
// = max(23, 30 + 8) = 38 and h = max(22, 16 + 2 + 13 + 8) = 39.
TSize TToolBar::ButtonSizeOf(const TToolButton* Button) {
  const bool painting = PaintDC() != nullptr;
  const int imgW = FImages ? FImages->Width() : 0;
  const int imgH = FImages ? FImages->Height() : 0;
  // An auto-sized button takes what its image and caption need; the others
  // are ButtonWidth wide at least.
  int w = Button->AutoSize() ? 0 : FButtonWidth;
  int h = FButtonHeight;
  const QString caption = FShowCaptions ? Button->Caption() : QString();
  if (!caption.isEmpty()) {
    const TSize text = MeasureText(Canvas(), painting, StripHotkey(caption));
    if (FList) {
      w = std::max(w, 4 + imgW + (imgW ? 4 : 0) + text.cx + 6);
      h = std::max(h, std::max(imgH, text.cy) + 6);
    } else {
      w = std::max(w, std::max(imgW, text.cx) + 8);
      h = std::max(h, imgH + (imgH ? 2 : 0) + text.cy + 8);
    }
  } else {
    // Without a caption, the images alone need their width + 7 and height + 6; a button with no
    // images keeps ButtonWidth by ButtonHeight.
    if (FImages) w = std::max(w, imgW + 7);
    h = std::max(h, imgH + 6);
  }
  if (w == 0) w = FButtonWidth;  // an auto-sized button with nothing to show
  return TSize{w, h};
}

void TToolBar::AlignControls(TControl* AControl, TRect& Rect) {
  // Aligned children are placed by the inherited code first; the flow below handles only items
  // with alNone.
  TCustomControl::AlignControls(AControl, Rect);
  // SetBounds and SetHeight below can bring the layout back here; the flag stops that re-entry
  // from running a second pass.
  if (FLayingOut) return;
  FLayingOut = true;
  struct TPlace {
    TControl* Control;
    TSize Size;
  };
  std::vector<TPlace> places;
  int buttonHeight = 0;
  int uniformWidth = 0;
  // Items are placed in FItems order, which is the order they were inserted. Hidden and aligned
  // controls take no space.
  for (TControl* c : FItems) {
    if (!c->Visible() || c->Align() != alNone) continue;
    auto* b = dynamic_cast<TToolButton*>(c);
    TSize size{c->Width(), c->Height()};
    if (b && !b->IsSeparator()) {
      size = ButtonSizeOf(b);
      buttonHeight = std::max(buttonHeight, size.cy);
      // Buttons that are not auto-sized and not in List mode all get the widest such button's
      // width, so a row of them looks even.
      if (!FList && !b->AutoSize()) uniformWidth = std::max(uniformWidth, size.cx);
    }
    places.push_back({c, size});
  }
  // With no sized buttons, ButtonHeight is the row height used to centre other controls.
  if (buttonHeight == 0) buttonHeight = FButtonHeight;
  const int left = Rect.Left + FIndent;
  int x = left;
  int y = Rect.Top;
  int rowHeight = 0;
  int rows = places.empty() ? 0 : 1;
  bool breakAfter = false;
  for (TPlace& p : places) {
    auto* b = dynamic_cast<TToolButton*>(p.Control);
    TSize size = p.Size;
    if (b) {
      if (!b->IsSeparator() && !FList && !b->AutoSize()) size.cx = uniformWidth;
      // The 14 extra pixels hold the drop-down arrow part that DropDownRect reserves.
      if (b->Style() == tbsDropDown) size.cx += 14;
      // Every button in the bar, separators too, gets the tallest button's height.
      size.cy = buttonHeight;
    }
    // A new row starts after a button with Wrap, or when a wrapping bar would overflow its right
    // edge. Neither happens at the start of a row, so an item wider than the bar sits alone in its
    // row.
    if (x > left && (breakAfter || (FWrapable && x + size.cx > Rect.Right))) {
      y += rowHeight;
      x = left;
      rowHeight = 0;
      ++rows;
    }
    // Controls that are not buttons are centred vertically on the button height.
    const int top = b ? y : y + std::max(0, (buttonHeight - size.cy) / 2);
    p.Control->SetBounds(x, top, size.cx, size.cy);
    x += size.cx;
    // Such controls make the row at least the button height, and taller when they are taller.
    rowHeight = std::max(rowHeight, b ? size.cy : std::max(size.cy, buttonHeight));
    breakAfter = b && b->Wrap();
  }
  FRowCount = rows;
  if (FAutoSize && rows > 0) {
    // Height of the rows plus the part of FHeight outside Rect. At 29 high with Rect 29 high from
    // 0, two 22-pixel rows need 44.
    const int needed = (y + rowHeight - Rect.Top) + (FHeight - Rect.Height());
    if (needed != FHeight) SetHeight(needed);
  }
  FLayingOut = false;
}

TF_MESSAGE_MAP(TToolBar, TWinControl) {
  return {
      TF_MESSAGE(CM_CONTROLLISTCHANGE, CMControlListChange),
  };
}

void TToolBar::CMControlListChange(TMessage& Message) {
  auto* control = reinterpret_cast<TControl*>(Message.WParam);
  if (Message.LParam) {
    // Insertions append, so layout order is insertion order; a control already listed is not added
    // twice.
    if (!FItems.contains(control)) FItems.append(control);
  } else {
    FItems.removeOne(control);
  }
  Inherited<TCustomControl>(Message);
  // Relayout comes after the inherited handler, so the control list is already up to date.
  Changed();
}

void TToolBar::Paint() {
  // Only the background: buttons are graphic controls that paint themselves over it, and other
  // children are windows.
  Fill(Canvas(), ClientRect(), StyleColor(clBtnFace));
}

// ---------------------------------------------------------------------------
// TCoolBand, TCoolBands and TCoolBar

TF_PUBLISHED(TCoolBand, TCollectionItem) {
  return TPublished<TCoolBand>()
      .Boolean("Break", &TCoolBand::Break, &TCoolBand::SetBreak).Default(true)
      .Integer("MinHeight", &TCoolBand::MinHeight, &TCoolBand::SetMinHeight).Default(25)
      .String("Text", &TCoolBand::Text, &TCoolBand::SetText)
      .Boolean("Visible", &TCoolBand::Visible, &TCoolBand::SetVisible).Default(true)
      .Integer("Width", &TCoolBand::Width, &TCoolBand::SetWidth).Default(0);
}

TCoolBand::TCoolBand(TCollection* Collection) : TCollectionItem(Collection) {}

// Unhooking puts the control's previous window procedure back, since the hook lambda holds a
// pointer to this band.
TCoolBand::~TCoolBand() { Unhook(); }

// The band chains itself into the control's window procedure. The previous procedure runs first,
// then a WM_SIZE relays out the bar. The bar's own SetBounds during layout is ignored through
// FLayingOut, which stops a resize loop.
void TCoolBand::Hook(TWinControl* Value) {
  // Any earlier control is unhooked before the new one is saved, so at most one control carries
  // this band's hook.
  Unhook();
  FControl = Value;
  if (!Value) return;
  FSavedProc = Value->WindowProc();
  Value->SetWindowProc([this, previous = FSavedProc](TMessage& Message) {
    previous(Message);
    if (Message.Msg != WM_SIZE) return;
    if (TCoolBar* bar = CoolBar(); bar && !bar->FLayingOut && !bar->ComponentState().Contains(csDestroying))
      bar->Realign();
  });
}

void TCoolBand::Unhook() {
  // The saved procedure is the one that was in place when Hook ran. The control's parent and
  // alignment stay as they are.
  if (FControl) FControl->SetWindowProc(FSavedProc);
  FSavedProc = nullptr;
  FControl = nullptr;
}

TCoolBar* TCoolBand::CoolBar() const {
  // Null when the band is not in a TCoolBands collection.
  auto* bands = dynamic_cast<TCoolBands*>(Collection());
  return bands ? bands->CoolBar() : nullptr;
}

void TCoolBand::SetControl(TWinControl* Value) {
  if (FControl == Value) return;
  TCoolBar* bar = CoolBar();
  // A control belongs to one band at most: another band holding it is unhooked first and so loses
  // its control.
  if (Value && bar)
    if (TCoolBand* other = bar->Bands()->FindBand(Value)) other->Unhook();
  Hook(Value);
  if (Value) {
    // The band places the control.
    Value->SetAlign(alNone);
    if (bar) Value->SetParent(bar);
  }
  // Changed reaches TCoolBands::Update, which lays the bar out again and repaints it.
  Changed(false);
}

void TCoolBand::SetText(const QString& Value) {
  if (FText == Value) return;
  FText = Value;
  Changed(false);
}

void TCoolBand::SetWidth(int Value) {
  if (FWidth == Value) return;
  // Negative widths are stored as 0; zero means the layout derives the width.
  FWidth = std::max(Value, 0);
  Changed(false);
}

void TCoolBand::SetMinHeight(int Value) {
  if (FMinHeight == Value) return;
  FMinHeight = std::max(Value, 0);
  Changed(false);
}

void TCoolBand::SetBreak(bool Value) {
  if (FBreak == Value) return;
  FBreak = Value;
  Changed(false);
}

void TCoolBand::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  // The band's control is shown and hidden with it, and a hidden band takes no space in the
  // layout.
  if (FControl) FControl->SetVisible(Value);
  Changed(false);
}

// Falls back from the text to the control's class name and then to the inherited name.
QString TCoolBand::DisplayName() const {
  if (!FText.isEmpty()) return FText;
  if (FControl) return FControl->ClassName();
  return TCollectionItem::DisplayName();
}

TF_PUBLISHED(TCoolBands, TOwnedCollection) { return TPublished<TCoolBands>(); }

TCoolBands::TCoolBands(TCoolBar* ACoolBar)
    : TOwnedCollection(ACoolBar, CollectionItemClassOf<TCoolBand>()), FCoolBar(ACoolBar) {
  SetPropName(QStringLiteral("Bands"));
}

// Linear search by control; the first band found wins, and null matches a band with no control.
TCoolBand* TCoolBands::FindBand(const TControl* Control) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Control() == Control) return Items(i);
  return nullptr;
}

// Any band change, whichever item it is, lays the whole bar out again and repaints it, except
// while the bar is destroying.
void TCoolBands::Update(TCollectionItem* Item) {
  if (FCoolBar->ComponentState().Contains(csDestroying)) return;
  FCoolBar->Realign();
  FCoolBar->Invalidate();
}

TF_PUBLISHED(TCoolBar, TComponent) {
  return PublishedWinControl<TCoolBar>()
      .Default("Align", alTop)
      .Boolean("AutoSize", &TCoolBar::AutoSize, &TCoolBar::SetAutoSize).Default(false)
      .Object("Bands", &TCoolBar::Bands);
}

TCoolBar::TCoolBar(TComponent* AOwner)
    : TCustomControl(AOwner), FBands(std::make_unique<TCoolBands>(this)) {
  FWidth = 150;
  FHeight = 75;
  FAlign = alTop;
  FStyleListener = StartRepaintOnStyleChange(this);
}

TCoolBar::~TCoolBar() {
  Destroying();
  TStyleManager::RemoveStyleChangeListener(FStyleListener);
  // Bands let go of their controls, which go with the bar as its children.
  for (int i = 0; i < FBands->Count(); ++i) FBands->Items(i)->Unhook();
}

void TCoolBar::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  // Realign runs the layout, which sets the height when AutoSize is on.
  Realign();
}

TRect TCoolBar::BandRect(int Index) const {
  // Rectangles come from the last layout. Hidden bands and out-of-range indexes give an empty
  // rectangle.
  return Index >= 0 && Index < FBandRects.size() ? FBandRects[Index] : TRect();
}

namespace {
// Left part of each band reserved for the grip that Paint draws.
constexpr int kGripWidth = 10;
}

void TCoolBar::AlignControls(TControl* AControl, TRect& Rect) {
  TCustomControl::AlignControls(AControl, Rect);
  // Setting control bounds below sends WM_SIZE through the band hooks; the flag keeps those from
  // starting another layout.
  if (FLayingOut) return;
  FLayingOut = true;
  const bool painting = PaintDC() != nullptr;
  // Rectangles are reset to empty, so a band hidden since the last layout no longer keeps its old
  // place.
  FBandRects = QList<TRect>(FBands->Count());
  struct TRow {
    QList<int> Bands;
    int Height = 0;
  };
  QList<TRow> rows;
  for (int i = 0; i < FBands->Count(); ++i) {
    TCoolBand* band = FBands->Items(i);
    if (!band->Visible()) continue;
    // The first visible band opens a row; after that each band with Break set opens a new one.
    if (rows.isEmpty() || band->Break()) rows.append(TRow());
    rows.last().Bands.append(i);
    // A row is as tall as the tallest MinHeight or control + 4 among its bands. MinHeight 25 with
    // a 22-pixel control gives 26.
    const int controlHeight = band->Control() ? band->Control()->Height() + 4 : 0;
    rows.last().Height = std::max({rows.last().Height, band->MinHeight(), controlHeight});
  }
  int y = Rect.Top + 2;
  for (const TRow& row : rows) {
    int x = Rect.Left + 2;
    for (qsizetype k = 0; k < row.Bands.size(); ++k) {
      TCoolBand* band = FBands->Items(row.Bands[k]);
      const int textWidth =
          band->Text().isEmpty() ? 0 : MeasureText(Canvas(), painting, StripHotkey(band->Text())).cx + 6;
      // The last band of a row takes the rest of it; others are as wide as
      // set, or as their controls.
      int width = band->Width();
      // At Rect.Right 150, a last band starting at x = 2 gets 150 - 2 - 2 = 146, but never less
      // than grip + text + 4.
      if (k == row.Bands.size() - 1) width = std::max(kGripWidth + textWidth + 4, Rect.Right - 2 - x);
      else if (width <= 0) width = kGripWidth + textWidth + (band->Control() ? band->Control()->Width() : 0) + 4;
      const TRect r(x, y, x + width, y + row.Height);
      FBandRects[row.Bands[k]] = r;
      if (TWinControl* control = band->Control()) {
        // The control starts after the grip and text, keeps a 4-pixel right margin, is no taller
        // than the row and is centred in it.
        const int left = r.Left + kGripWidth + textWidth;
        const int h = std::min(control->Height(), row.Height);
        control->SetBounds(left, r.Top + (row.Height - h) / 2, std::max(0, r.Right - 4 - left), h);
      }
      x += width;
    }
    // Rows are 2 pixels apart, and the 2-pixel margin at the top is kept.
    y += row.Height + 2;
  }
  if (FAutoSize && !rows.isEmpty()) {
    // Height of the rows plus the part of FHeight outside Rect; with no visible bands the height
    // is left alone.
    const int needed = (y - Rect.Top) + (FHeight - Rect.Height());
    if (needed != FHeight) SetHeight(needed);
  }
  FLayingOut = false;
}

TF_MESSAGE_MAP(TCoolBar, TWinControl) {
  return {
      TF_MESSAGE(CM_CONTROLLISTCHANGE, CMControlListChange),
  };
}

void TCoolBar::CMControlListChange(TMessage& Message) {
  // A removed child is unhooked from its band. The band stays in the collection without a control,
  // and an inserted child gets no band of its own.
  if (Message.LParam == 0) {
    auto* control = reinterpret_cast<TControl*>(Message.WParam);
    if (TCoolBand* band = FBands->FindBand(control)) band->Unhook();
  }
  Inherited<TCustomControl>(Message);
}

void TCoolBar::Paint() {
  TCanvas* c = Canvas();
  Fill(c, ClientRect(), StyleColor(clBtnFace));
  const TColor shadow = StyleColor(clBtnShadow);
  const TColor light = StyleColor(clBtnHighlight);
  const TColor text = StyleServices().GetStyleFontColor(sfPanelTextNormal);
  // Bands added since the last layout have no rectangle yet, so they are skipped until the next
  // layout.
  for (int i = 0; i < FBands->Count() && i < FBandRects.size(); ++i) {
    const TRect r = FBandRects[i];
    if (r.Width() <= 0) continue;
    // Grip, then the band's text; an etched line under each row.
    for (int x : {r.Left + 3, r.Left + 6}) {
      Line(c, light, x, r.Top + 3, x, r.Bottom - 3);
      Line(c, shadow, x + 1, r.Top + 3, x + 1, r.Bottom - 3);
    }
    DrawCaption(c, TRect(r.Left + kGripWidth, r.Top, r.Right, r.Bottom), FBands->Items(i)->Text(), text,
                TTextFormat{tfLeft});
    Line(c, shadow, r.Left, r.Bottom, r.Right, r.Bottom);
    Line(c, light, r.Left, r.Bottom + 1, r.Right, r.Bottom + 1);
  }
}

// ---------------------------------------------------------------------------
// TStatusPanel, TStatusPanels and TStatusBar

TF_PUBLISHED(TStatusPanel, TCollectionItem) {
  return TPublished<TStatusPanel>()
      .Enum("Alignment", &TStatusPanel::Alignment, &TStatusPanel::SetAlignment).Default(taLeftJustify)
      .Enum("Bevel", &TStatusPanel::Bevel, &TStatusPanel::SetBevel).Default(pbLowered)
      .Enum("Style", &TStatusPanel::Style, &TStatusPanel::SetStyle).Default(psText)
      .String("Text", &TStatusPanel::Text, &TStatusPanel::SetText)
      .Integer("Width", &TStatusPanel::Width, &TStatusPanel::SetWidth).Default(50);
}

TStatusPanel::TStatusPanel(TCollection* Collection) : TCollectionItem(Collection) {}

void TStatusPanel::SetText(const QString& Value) {
  if (FText == Value) return;
  FText = Value;
  // Text changes only repaint; Changed(false) reaches TStatusPanels::Update.
  Changed(false);
}

void TStatusPanel::SetWidth(int Value) {
  if (FWidth == Value) return;
  // Negative widths are stored as 0, which makes the panel's rectangle empty.
  FWidth = std::max(Value, 0);
  Changed(true);
}

void TStatusPanel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Changed(false);
}

void TStatusPanel::SetStyle(TStatusPanelStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Changed(false);
}

void TStatusPanel::SetBevel(TStatusPanelBevel Value) {
  if (FBevel == Value) return;
  FBevel = Value;
  Changed(false);
}

QString TStatusPanel::DisplayName() const { return FText.isEmpty() ? TCollectionItem::DisplayName() : FText; }

TF_PUBLISHED(TStatusPanels, TOwnedCollection) { return TPublished<TStatusPanels>(); }

TStatusPanels::TStatusPanels(TStatusBar* AStatusBar)
    : TOwnedCollection(AStatusBar, CollectionItemClassOf<TStatusPanel>()), FStatusBar(AStatusBar) {
  SetPropName(QStringLiteral("Panels"));
}

// Panel geometry is computed at paint time from the widths, so every panel change only needs a
// repaint.
void TStatusPanels::Update(TCollectionItem* Item) {
  if (!FStatusBar->ComponentState().Contains(csDestroying)) FStatusBar->Invalidate();
}

TF_PUBLISHED(TStatusBar, TComponent) {
  return PublishedWinControl<TStatusBar>()
      .Default("Align", alBottom)
      .Object("Panels", &TStatusBar::Panels)
      .Boolean("SimplePanel", &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel).Default(false)
      .String("SimpleText", &TStatusBar::SimpleText, &TStatusBar::SetSimpleText)
      .Boolean("SizeGrip", &TStatusBar::SizeGrip, &TStatusBar::SetSizeGrip).Default(true)
      .Event("OnDrawPanel", &TStatusBar::OnDrawPanel);
}

TStatusBar::TStatusBar(TComponent* AOwner)
    : TCustomControl(AOwner), FPanels(std::make_unique<TStatusPanels>(this)) {
  // Child controls are refused; panels are drawn, not windows.
  FControlStyle.Exclude(csAcceptsControls);
  FWidth = 200;
  FHeight = 19;
  FAlign = alBottom;
  FStyleListener = StartRepaintOnStyleChange(this);
}

TStatusBar::~TStatusBar() {
  Destroying();
  TStyleManager::RemoveStyleChangeListener(FStyleListener);
}

void TStatusBar::SetSimplePanel(bool Value) {
  if (FSimplePanel == Value) return;
  FSimplePanel = Value;
  Invalidate();
}

void TStatusBar::SetSimpleText(const QString& Value) {
  if (FSimpleText == Value) return;
  FSimpleText = Value;
  Invalidate();
}

void TStatusBar::SetSizeGrip(bool Value) {
  if (FSizeGrip == Value) return;
  FSizeGrip = Value;
  Invalidate();
}

// A panel starts at the sum of the earlier widths and ends 2 pixels before its own width runs out;
// the last panel reaches the bar's edge. Widths 50 and 80 on a 200-wide bar give (0, 2, 48, 19)
// and (50, 2, 200, 19).
TRect TStatusBar::PanelRect(int Index) const {
  const int count = FPanels->Count();
  if (Index < 0 || Index >= count) return TRect();
  int x = 0;
  for (int i = 0; i < Index; ++i) x += FPanels->Items(i)->Width();
  // Panels are two pixels apart; the last one reaches the end of the bar.
  const int right = Index == count - 1 ? FWidth : x + FPanels->Items(Index)->Width() - 2;
  // Both edges are clamped to the bar, so panels past the right edge come out empty and are
  // skipped by Paint.
  return TRect(std::min(x, FWidth), 2, std::max(std::min(right, FWidth), std::min(x, FWidth)), FHeight);
}

void TStatusBar::DrawBevel(const TRect& Rect, TStatusPanelBevel Bevel) {
  // A lowered bevel has shadow at the top and left and highlight at the bottom and right; a raised
  // one has them the other way round.
  if (Bevel == pbNone || Rect.Width() < 2 || Rect.Height() < 2) return;
  TCanvas* c = Canvas();
  const TColor shadow = StyleColor(clBtnShadow);
  const TColor light = StyleColor(clBtnHighlight);
  const TColor topLeft = Bevel == pbLowered ? shadow : light;
  const TColor bottomRight = Bevel == pbLowered ? light : shadow;
  Line(c, topLeft, Rect.Left, Rect.Bottom - 1, Rect.Left, Rect.Top);
  Line(c, topLeft, Rect.Left, Rect.Top, Rect.Right - 1, Rect.Top);
  Line(c, bottomRight, Rect.Right - 1, Rect.Top, Rect.Right - 1, Rect.Bottom - 1);
  Line(c, bottomRight, Rect.Right - 1, Rect.Bottom - 1, Rect.Left - 1, Rect.Bottom - 1);
}

void TStatusBar::DrawPanelText(const QString& Text, TRect Rect, TAlignment Alignment) {
  const TColor ink = StyleServices().GetStyleFontColor(Enabled() ? sfPanelTextNormal : sfPanelTextDisabled);
  // No prefix keeps '&' visible in panel text, and an end ellipsis marks text cut off at the panel
  // edge.
  TTextFormat format{tfLeft, tfNoPrefix, tfEndEllipsis};
  if (Alignment == taRightJustify) format = TTextFormat{tfRight, tfNoPrefix, tfEndEllipsis};
  else if (Alignment == taCenter) format = TTextFormat{tfCenter, tfNoPrefix, tfEndEllipsis};
  DrawCaption(Canvas(), Rect, Text, ink, format);
}

void TStatusBar::DrawPanel(TStatusPanel* Panel, const TRect& Rect) {
  // Without an OnDrawPanel handler an owner-draw panel shows only its bevel and background.
  if (OnDrawPanel) OnDrawPanel(this, Panel, Rect);
}

void TStatusBar::Paint() {
  TCanvas* c = Canvas();
  Fill(c, ClientRect(), StyleColor(clBtnFace));
  // The size grip is drawn only while the bar is aligned to the bottom. It takes 14 pixels from
  // the last panel, or from the simple text.
  const bool grip = FSizeGrip && FAlign == alBottom;
  const int gripWidth = grip ? 14 : 0;
  // The simple panel replaces the panel list while it is set; the panels keep their settings.
  if (FSimplePanel) {
    DrawPanelText(FSimpleText, TRect(3, 2, FWidth - gripWidth - 3, FHeight), taLeftJustify);
  } else {
    for (int i = 0; i < FPanels->Count(); ++i) {
      TStatusPanel* panel = FPanels->Items(i);
      TRect r = PanelRect(i);
      if (i == FPanels->Count() - 1) r.Right = std::max(r.Left, r.Right - gripWidth);
      if (r.Width() <= 0) continue;
      DrawBevel(r, panel->Bevel());
      const TRect inner(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
      if (panel->Style() == psOwnerDraw) {
        // The handler gets the canvas as the bar would draw: face brush,
        // panel text colour.
        Fill(c, inner, StyleColor(clBtnFace));
        c->Font()->SetColor(StyleServices().GetStyleFontColor(sfPanelTextNormal));
        // The DC state is saved and clipped to the panel's inner rectangle, so the handler cannot
        // draw over the bevel or other panels. The state is restored after the handler.
        const int saved = SaveDC(c->Handle());
        IntersectClipRect(c->Handle(), inner.Left, inner.Top, inner.Right, inner.Bottom);
        // OnDrawPanel may free the bar (its canvas and panels with it).
        const TComponentGuard alive(this);
        DrawPanel(panel, inner);
        // If the handler freed the bar, its canvas is gone and nothing more is drawn.
        if (!alive) return;
        RestoreDC(c->Handle(), saved);
        c->Refresh();
      } else {
        DrawPanelText(panel->Text(), TRect(inner.Left + 2, inner.Top, inner.Right - 2, inner.Bottom),
                      panel->Alignment());
      }
    }
  }
  if (grip) {
    const TColor shadow = StyleColor(clBtnShadow);
    const TColor light = StyleColor(clBtnHighlight);
    // Three diagonal ridges, 4, 8 and 12 pixels from the corner, each a shadow line with a
    // highlight line beside it.
    for (int k = 0; k < 3; ++k) {
      const int d = 4 + 4 * k;
      Line(c, shadow, FWidth - d, FHeight - 1, FWidth - 1, FHeight - d);
      Line(c, light, FWidth - d + 1, FHeight - 1, FWidth - 1, FHeight - d + 1);
    }
  }
}

// ---------------------------------------------------------------------------
// TProgressBar

TF_PUBLISHED(TProgressBar, TComponent) {
  return PublishedWinControl<TProgressBar>()
      .Integer("Max", &TProgressBar::Max, &TProgressBar::SetMax).Default(100)
      .Integer("Min", &TProgressBar::Min, &TProgressBar::SetMin).Default(0)
      .Enum("Orientation", &TProgressBar::Orientation, &TProgressBar::SetOrientation).Default(pbHorizontal)
      .Integer("Position", &TProgressBar::Position, &TProgressBar::SetPosition).Default(0)
      .Boolean("Smooth", &TProgressBar::Smooth, &TProgressBar::SetSmooth).Default(false)
      .Enum("State", &TProgressBar::State, &TProgressBar::SetState).Default(pbsNormal)
      .Integer("Step", &TProgressBar::Step, &TProgressBar::SetStep).Default(10);
}

TProgressBar::TProgressBar(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle.Exclude(csAcceptsControls);
  FWidth = 150;
  FHeight = 17;
  FStyleListener = StartRepaintOnStyleChange(this);
}

TProgressBar::~TProgressBar() {
  Destroying();
  TStyleManager::RemoveStyleChangeListener(FStyleListener);
}

void TProgressBar::Changed() {
  // All setters repaint through here; nothing is redrawn while the bar is destroying.
  if (!ComponentState().Contains(csDestroying)) Invalidate();
}

void TProgressBar::SetRange(int AMin, int AMax) {
  // While a stream is read the two ends come one after the other (Max
  // first): a pair the bar took may pass through one it would refuse.
  if (AMax < AMin && ComponentState().Contains(csLoading)) {
    FMin = AMin;
    FMax = AMax;
    return;
  }
  // Outside loading, an inverted range throws and the old range stays.
  if (AMax < AMin) throw EInvalidOperation(Format(ComCtrlsConsts::SPropertyOutOfRange, {ClassName()}));
  FMin = AMin;
  FMax = AMax;
  // The position is pulled into the new range. With Min 0, Max 100 and Position 80, SetMax(50)
  // leaves Position at 50.
  FPosition = std::clamp(FPosition, FMin, FMax);
  Changed();
}

// Each end is checked against the other's current value, so SetMin(200) on a 0..100 bar throws.
void TProgressBar::SetMin(int Value) { SetRange(Value, FMax); }

void TProgressBar::SetMax(int Value) { SetRange(FMin, Value); }

void TProgressBar::SetPosition(int Value) {
  // Values outside the range are clamped, not refused: 150 on a 0..100 bar becomes 100.
  Value = std::clamp(Value, FMin, FMax);
  if (FPosition == Value) return;
  FPosition = Value;
  Changed();
}

// Steps by Step and wraps past either end. The sums are in 64 bits, so large values don't overflow
// before the wrap.
void TProgressBar::StepIt() {
  const int64_t range = int64_t(FMax) - FMin;
  int64_t next = int64_t(FPosition) + FStep;
  if (range > 0) {
    // Past an end the bar starts over from the other one.
    if (next > FMax) next = FMin + (next - FMax) % range;
    else if (next < FMin) next = FMax - (FMin - next) % range;
  } else {
    // An empty or inverted range puts the position at Min.
    next = FMin;
  }
  FPosition = int(next);
  Changed();
}

// Unlike StepIt, StepBy stops at the ends instead of wrapping.
void TProgressBar::StepBy(int Delta) { SetPosition(int(std::clamp<int64_t>(int64_t(FPosition) + Delta, FMin, FMax))); }

void TProgressBar::SetSmooth(bool Value) {
  if (FSmooth == Value) return;
  FSmooth = Value;
  Changed();
}

void TProgressBar::SetOrientation(TProgressBarOrientation Value) {
  if (FOrientation == Value) return;
  FOrientation = Value;
  Changed();
}

void TProgressBar::SetState(TProgressBarState Value) {
  if (FState == Value) return;
  FState = Value;
  Changed();
}

// Filled part inside a 1-pixel border, in proportion to Position within Min..Max. A 150-wide bar
// at 50 of 0..100 fills 148 * 0.5 = 74 pixels; a vertical bar fills up from the bottom.
TRect TProgressBar::FilledRect() const {
  const TRect inner(1, 1, std::max(1, FWidth - 1), std::max(1, FHeight - 1));
  const int64_t range = int64_t(FMax) - FMin;
  // An empty or inverted range fills nothing.
  const double fraction = range > 0 ? double(FPosition - FMin) / double(range) : 0.0;
  if (FOrientation == pbHorizontal) {
    const int w = int(std::lround(inner.Width() * fraction));
    return TRect(inner.Left, inner.Top, inner.Left + w, inner.Bottom);
  }
  const int h = int(std::lround(inner.Height() * fraction));
  return TRect(inner.Left, inner.Bottom - h, inner.Right, inner.Bottom);
}

void TProgressBar::Paint() {
  TCanvas* c = Canvas();
  TCustomStyleServices& style = StyleServices();
  const bool horizontal = FOrientation == pbHorizontal;
  Fill(c, ClientRect(), StyleColor(clBtnFace));
  style.DrawElement(c->Handle(), style.GetElementDetails(horizontal ? tpBar : tpBarVert),
                    RECT{0, 0, FWidth, FHeight});
  const TRect filled = FilledRect();
  if (filled.Width() <= 0 || filled.Height() <= 0) return;
  auto chunk = [&](const TRect& r) {
    // The normal state uses the themed chunk. pbsError and every other state use a solid fill with
    // a fixed colour each.
    if (FState == pbsNormal) {
      style.DrawElement(c->Handle(), style.GetElementDetails(horizontal ? tpChunk : tpChunkVert), ToRECT(r));
      return;
    }
    Fill(c, r, FState == pbsError ? TColor(RGB(218, 38, 38)) : TColor(RGB(218, 203, 38)));
  };
  if (FSmooth) {
    chunk(filled);
    return;
  }
  // Blocks two thirds as long as the bar is thick, two pixels apart.
  const int thickness = horizontal ? filled.Height() : filled.Width();
  // A 15-pixel-thick bar gives 10-pixel blocks placed every 12 pixels; the last block is cut at
  // the filled edge, and blocks are never thinner than 2 pixels.
  const int block = std::max(2, thickness * 2 / 3);
  if (horizontal) {
    for (int x = filled.Left; x < filled.Right; x += block + 2)
      chunk(TRect(x, filled.Top, std::min(x + block, filled.Right), filled.Bottom));
  } else {
    // Vertical bars stack blocks upward from the bottom, matching the way FilledRect grows.
    for (int y = filled.Bottom; y > filled.Top; y -= block + 2)
      chunk(TRect(filled.Left, std::max(y - block, filled.Top), filled.Right, y));
  }
}
