// The calculator drop-down, its keypad and the glossy button painting.

#include "dropdowns/KitCalculatorDropDown.h"

#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <cmath>
#include <utility>
#include <vector>

#include "dropdowns/DropDownHelpers.h"
#include "dropdowns/DropDownPublished.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/win32/Gdi.h"

namespace {

QColor ToQColor(TColor Color, int Alpha = 255) {
  const TColor c = ColorToRGB(Color);
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF), Alpha);
}

const QString kError = QStringLiteral("Error");

// The shortest digits that read back as V, written out in plain decimals
// (never an exponent, however large or small: 100 is "100", 1.2e-19 is
// "0.00000000000000000012"), with "." as the separator.
QString PlainShortest(double V) {
  if (!std::isfinite(V)) return QString::number(V);
  const QString e = QString::number(V, 'e', QLocale::FloatingPointShortest);
  const qsizetype at = e.indexOf(u'e');
  const bool negative = e.startsWith(u'-');
  QString digits = e.left(at).mid(negative ? 1 : 0);
  digits.remove(u'.');
  const int exponent = e.mid(at + 1).toInt();
  // The separator stands after 1 + exponent digits.
  const int point = 1 + exponent;
  QString plain;
  if (point <= 0) plain = QStringLiteral("0.") + QString(-point, u'0') + digits;
  else if (point >= digits.size()) plain = digits + QString(point - digits.size(), u'0');
  else plain = digits.left(point) + u'.' + digits.mid(point);
  return negative ? u'-' + plain : plain;
}

// The standard keypad: caption, name, tag, special, column and row (-1
// for the top row's three buttons, placed apart).
struct TStandardButton {
  const char* Caption;
  const char* Name;
  int Tag;
  bool Special;
  int Column, Row;
};
constexpr TStandardButton kStandard[] = {
    {"", "BTN_ON", 30, false, 0, 0},      {"Back", "BTN_BACK", 31, true, -1, 0}, {"CE", "BTN_CE", 32, true, -1, 0},
    {"C", "BTN_C", 16, true, -1, 0},      {"MC", "BTN_MC", 33, true, 0, 1},      {"MR", "BTN_MR", 34, true, 0, 2},
    {"MS", "BTN_MS", 35, true, 0, 3},     {"M+", "BTN_M+", 36, true, 0, 4},      {"0", "BTN_0", 0, false, 1, 4},
    {"1", "BTN_1", 1, false, 1, 3},       {"4", "BTN_4", 4, false, 1, 2},        {"7", "BTN_7", 7, false, 1, 1},
    {"8", "BTN_8", 8, false, 2, 1},       {"5", "BTN_5", 5, false, 2, 2},        {"2", "BTN_2", 2, false, 2, 3},
    {"+/-", "BTN_+/-", 14, false, 2, 4},  {".", "BTN_.", 15, false, 3, 4},       {"3", "BTN_3", 3, false, 3, 3},
    {"6", "BTN_6", 6, false, 3, 2},       {"9", "BTN_9", 9, false, 3, 1},        {"/", "BTN_/", 13, true, 4, 1},
    {"*", "BTN_*", 12, true, 4, 2},       {"-", "BTN_-", 11, true, 4, 3},        {"+", "BTN_+", 10, true, 4, 4},
    {"=", "BTN_=", 17, true, 5, 4},       {"1/x", "BTN_1/x", 38, false, 5, 3},   {"%", "BTN_%", 18, false, 5, 2},
    {"sqrt", "BTN_sqrt", 37, true, 5, 1},
};

}  // namespace

// --- items and appearance ---------------------------------------------------------

TCalcButtonItem::TCalcButtonItem() : FImage(std::make_unique<TPicture>()) {}
TCalcButtonItem::~TCalcButtonItem() = default;

void TCalcButtonItem::SetImage(TPicture* Value) { FImage->Assign(Value); }

void TCalcButtonItem::Assign(const TCalcButtonItem& Source) {
  if (&Source == this) return;
  FImage->Assign(Source.FImage.get());
  Caption = Source.Caption;
  CaptionColor = Source.CaptionColor;
  Tag = Source.Tag;
  ImageIndex = Source.ImageIndex;
  Enabled = Source.Enabled;
  Name = Source.Name;
  Special = Source.Special;
}

TCalcButtonItem* TCalcButtonItems::Add() {
  FItems.push_back(std::make_unique<TCalcButtonItem>());
  return FItems.back().get();
}

TCalcButtonItem* TCalcButtonItems::Insert(int Index) {
  Index = std::clamp(Index, 0, Count());
  auto it = FItems.insert(FItems.begin() + Index, std::make_unique<TCalcButtonItem>());
  return it->get();
}

TCalcButtonItem* TCalcButtonItems::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FItems[size_t(Index)].get();
}

void TCalcButtonItems::Assign(const TCalcButtonItems& Source) {
  if (&Source == this) return;
  FItems.clear();
  for (const auto& item : Source.FItems) Add()->Assign(*item);
  if (OnChange) OnChange(nullptr);
}

TButtonAppearance::TButtonAppearance() : FFont(std::make_unique<TFont>()) {
  FFont->SetSize(10);
  FFont->SetStyle(TFontStyles{fsBold});
}

void TButtonAppearance::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TButtonAppearance*>(Source)) {
    Assign(*s);
    return;
  }
  TPersistent::Assign(Source);
}

void TButtonAppearance::Assign(const TButtonAppearance& Source) {
  if (&Source == this) return;
  FBorderColor = Source.FBorderColor;
  FBorderColorHot = Source.FBorderColorHot;
  FBorderColorDown = Source.FBorderColorDown;
  FColor = Source.FColor;
  FColorTo = Source.FColorTo;
  FColorHot = Source.FColorHot;
  FColorHotTo = Source.FColorHotTo;
  FColorDown = Source.FColorDown;
  FColorDownTo = Source.FColorDownTo;
  FGlowColorHot = Source.FGlowColorHot;
  FGlowColorDown = Source.FGlowColorDown;
  FShineColor = Source.FShineColor;
  FTextColor = Source.FTextColor;
  FSpecialTextColor = Source.FSpecialTextColor;
  FFont->Assign(Source.FFont.get());
  if (OnChange) OnChange(nullptr);
}

// --- the glossy button ------------------------------------------------------------

void DrawGlowButton(TCanvas* Canvas, const TRect& R, TColor BorderColor, TColor ShineColor, TColor GlowColor,
                    TColor ColorTo, TColor Color, TColor LineColor) {
  if (!Canvas || R.Width() <= 0 || R.Height() <= 0) return;
  PaintWithQt(Canvas->Handle(), [&](QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, true);
    const int h = R.Height();
    const int m = R.Top + h / 2;
    const int w = R.Width() - 1;
    // Lower half: a gradient from Color down to ColorTo.
    QLinearGradient lower(0, m, 0, R.Bottom);
    lower.setColorAt(0, ToQColor(Color));
    lower.setColorAt(1, ToQColor(ColorTo));
    p.fillRect(QRectF(R.Left, m, w, R.Bottom - m), lower);
    // Upper half: Color under a shine fading from alpha 160 to 90. The
    // shine's low three bytes are used as they stand (clNone: white).
    p.fillRect(QRectF(R.Left, R.Top, w, m - R.Top), ToQColor(Color));
    const TColor shine = ShineColor & 0xFFFFFF;
    QLinearGradient upper(0, R.Top, 0, m);
    upper.setColorAt(0, QColor(int(shine & 0xFF), int((shine >> 8) & 0xFF), int((shine >> 16) & 0xFF), 160));
    upper.setColorAt(1, QColor(int(shine & 0xFF), int((shine >> 8) & 0xFF), int((shine >> 16) & 0xFF), 90));
    p.fillRect(QRectF(R.Left, R.Top, w, m - R.Top), upper);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::white);
    p.drawLine(R.Left, R.Top + 1, R.Right, R.Top + 1);
    p.setPen(ToQColor(LineColor));
    p.drawLine(R.Left + 1, R.Top + 2, R.Left + 1, R.Bottom - 2);
    p.drawLine(R.Left + 1, R.Bottom - 2, R.Right - 1, R.Bottom - 2);
    p.drawLine(R.Right - 1, R.Bottom - 2, R.Right - 1, R.Top + 1);
    // The outer frame: the rectangle (left, top, width, height - 1) stroked,
    // so its right line lies on R.Right and its bottom line on R.Bottom - 1.
    const QRect outer(R.Left, R.Top, R.Width(), h - 1);
    p.setBrush(Qt::NoBrush);
    p.setPen(ToQColor(BorderColor));
    p.drawRect(outer);
    if (GlowColor == clNone) return;
    p.setPen(ToQColor(GlowColor, 100));
    p.drawRect(outer);
    // The halo: 8-pixel strips fading outwards from alpha 130, and corner
    // squares fading diagonally, all outside the frame, whose lines stand on
    // the columns l and r and the rows t and b: every side alike.
    const QColor inner = ToQColor(GlowColor, 130);
    const QColor none = ToQColor(GlowColor, 0);
    const int g = 8;
    const int l = R.Left, t = R.Top, r = R.Left + R.Width(), b = R.Top + h - 1;
    auto strip = [&](QRectF Area, QPointF From, QPointF To) {
      QLinearGradient grad(From, To);
      grad.setColorAt(0, inner);
      grad.setColorAt(1, none);
      p.fillRect(Area, grad);
    };
    strip(QRectF(l - g, t, g, b - t + 1), QPointF(l, 0), QPointF(l - g, 0));
    strip(QRectF(r + 1, t, g, b - t + 1), QPointF(r + 1, 0), QPointF(r + 1 + g, 0));
    strip(QRectF(l, t - g, r - l + 1, g), QPointF(0, t), QPointF(0, t - g));
    strip(QRectF(l, b + 1, r - l + 1, g), QPointF(0, b + 1), QPointF(0, b + 1 + g));
    const int c = 6;
    strip(QRectF(l - c, t - c, c, c), QPointF(l, t), QPointF(l - c, t - c));
    strip(QRectF(r + 1, t - c, c, c), QPointF(r + 1, t), QPointF(r + 1 + c, t - c));
    strip(QRectF(l - c, b + 1, c, c), QPointF(l, b + 1), QPointF(l - c, b + 1 + c));
    strip(QRectF(r + 1, b + 1, c, c), QPointF(r + 1, b + 1), QPointF(r + 1 + c, b + 1 + c));
  });
}

// --- the keypad --------------------------------------------------------------------

TCustomButtonPanel::TCustomButtonPanel(TComponent* AOwner)
    : TCustomControl(AOwner),
      FButtons(std::make_unique<TCalcButtonItems>(this)),
      FAppearance(std::make_unique<TButtonAppearance>()) {
  SetBounds(Left(), Top(), 230, 150);
  FButtons->OnChange = [this](TObject* Sender) { Repaint(Sender); };
  FAppearance->OnChange = [this](TObject* Sender) { Repaint(Sender); };
}

TCustomButtonPanel::~TCustomButtonPanel() {
  if (FImages) FImages->RemoveFreeNotification(this);
  if (FEdit) FEdit->RemoveFreeNotification(this);
  if (FDropDown) FDropDown->RemoveFreeNotification(this);
}

void TCustomButtonPanel::SetButtons(const TCalcButtonItems* Value) {
  if (Value) FButtons->Assign(*Value);
}

void TCustomButtonPanel::SetImages(TCustomImageList* Value) {
  if (Value == FImages) return;
  dropdowns::ReferTo(this, FImages, Value);
  LayoutButtons();
  Invalidate();
}

void TCustomButtonPanel::SetEdit(TCustomEdit* Value) {
  // The calculator is an edit too: the keypad may serve the one it belongs to.
  dropdowns::ReferTo<TCustomEdit>(this, FEdit, Value);
}

void TCustomButtonPanel::SetDropDown(TKitCalculatorDropdown* Value) {
  dropdowns::ReferTo(this, FDropDown, Value);
}

void TCustomButtonPanel::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FImages) {
    FImages = nullptr;
    Invalidate();
  }
  if (AComponent == FEdit) FEdit = nullptr;
  if (AComponent == FDropDown) FDropDown = nullptr;
}

namespace {

// The size of a button's image: its own picture when it has one, else the
// image list's when it names an image; 0 x 0 without either.
TSize ButtonImageSize(const TCalcButtonItem* Item, const TCustomImageList* Images) {
  const TGraphic* graphic = Item->Image()->Graphic();
  if (graphic && !graphic->Empty()) return TSize{graphic->Width(), graphic->Height()};
  if (Images && Item->ImageIndex >= 0) return TSize{Images->Width(), Images->Height()};
  return TSize{0, 0};
}

}  // namespace

void TCustomButtonPanel::GetButtonSize(TSize& ASize) {
  int iw = 0, ih = 0, tw = 0, th = 0;
  TBitmap measure;
  TCanvas* canvas = measure.Canvas();
  canvas->Font()->Assign(FAppearance->Font());
  for (int i = 0; i < FButtons->Count(); ++i) {
    const TCalcButtonItem* item = FButtons->Items(i);
    const TSize image = ButtonImageSize(item, FImages);
    iw = std::max(iw, int(image.cx));
    ih = std::max(ih, int(image.cy));
    if (!item->Caption.isEmpty()) {
      tw = std::max(tw, canvas->TextWidth(item->Caption));
      th = std::max(th, canvas->TextHeight(item->Caption));
    }
  }
  if (tw > 0) tw += 4;
  if (FButtonLayout == ilCaptionLeft || FButtonLayout == ilCaptionRight) {
    ASize.cx = 2 * ButtonMargin + iw + (iw > 0 && tw > 0 ? CaptionGap : 0) + tw;
    ASize.cy = std::max(ih, th) + 2 * ButtonMargin;
  } else {
    ASize.cx = std::max(iw, tw) + 2 * ButtonMargin;
    ASize.cy = 2 * ButtonMargin + ih + (ih > 0 && th > 0 ? CaptionGap : 0) + th;
  }
}

TF_MESSAGE_MAP(TCustomButtonPanel, TWinControl) {
  return {
      TF_MESSAGE(CM_MOUSELEAVE, CMMouseLeave),
      TF_MESSAGE(WM_SIZE, WMSize),
      TF_MESSAGE(WM_GETDLGCODE, WMGetDlgCode),
  };
}

void TCustomButtonPanel::WMGetDlgCode(TMessage& Message) {
  Inherited<TWinControl>(Message);
  if (FDropDown) Message.Result |= DLGC_WANTTAB;
}

void TCustomButtonPanel::Repaint(TObject*) {
  if (!FDropDown) Invalidate();
}

void TCustomButtonPanel::SetColor(TColor Value) {
  FColor = Value;
  Invalidate();
}

void TCustomButtonPanel::SetButtonPanelType(TButtonPanelType Value) {
  FPanelType = Value;
  LayoutButtons();
}

void TCustomButtonPanel::Loaded() {
  TCustomControl::Loaded();
  if (!FDropDown) ResetButtons();
}

void TCustomButtonPanel::WMSize(TMessage& Message) {
  Inherited<TWinControl>(Message);
  LayoutButtons();
}

void TCustomButtonPanel::GetButtonsRect(TRect& R) const {
  R = ClientRect();
  R.Left += PanelMargin;
  R.Top += PanelMargin;
  R.Right -= PanelMargin;
  R.Bottom -= PanelMargin;
}

void TCustomButtonPanel::ClearButtons() {
  FButtons->Clear();
  FHot = -1;
  FDown = -1;
}

void TCustomButtonPanel::ResetButtons() {
  ClearButtons();
  CreateButtons();
}

void TCustomButtonPanel::CreateButtons() {
  if (FButtons->Count() > 0 || FPanelType != plCalculator) return;
  for (const TStandardButton& b : kStandard) {
    TCalcButtonItem* item = FButtons->Add();
    item->Caption = QString::fromLatin1(b.Caption);
    item->Name = QString::fromLatin1(b.Name);
    item->Tag = b.Tag;
    item->Special = b.Special;
    if (b.Special) item->CaptionColor = 0x000080;
  }
  LayoutButtons();
}

void TCustomButtonPanel::LayoutButtons() {
  if (FPanelType != plCalculator || FButtons->Count() < int(std::size(kStandard))) return;
  TRect r;
  GetButtonsRect(r);
  const int W = (r.Width() - 8) / 6;
  const int H = (r.Height() - 4) / 5;
  int x[6], y[5];
  x[0] = r.Left;
  x[1] = x[0] + W + 4;
  x[2] = x[1] + W - 1;
  x[3] = x[2] + W - 1;
  x[4] = x[3] + W + 4;
  x[5] = x[4] + W - 1;
  y[0] = r.Top;
  y[1] = y[0] + H + 4;
  y[2] = y[1] + H - 1;
  y[3] = y[2] + H - 1;
  y[4] = y[3] + H - 1;
  const int topWidth = (x[5] + W - x[1] - 8) / 3;
  int top = 0;
  for (int i = 0; i < FButtons->Count() && i < int(std::size(kStandard)); ++i) {
    const TStandardButton& b = kStandard[i];
    TCalcButtonItem* item = FButtons->Items(i);
    if (b.Column >= 0) {
      item->Rect = TRect(x[b.Column], y[b.Row], x[b.Column] + W, y[b.Row] + H);
    } else {
      const int left = x[1] + top * (topWidth + 4);
      const int right = top == 2 ? x[5] + W : left + topWidth;
      item->Rect = TRect(left, y[0], right, y[0] + H);
      ++top;
    }
  }
  Invalidate();
}

int TCustomButtonPanel::ButtonAt(int X, int Y) const {
  for (int i = 0; i < FButtons->Count(); ++i) {
    const TCalcButtonItem* item = FButtons->Items(i);
    if (item->Enabled && item->Rect.Contains(TPoint(X, Y))) return i;
  }
  return -1;
}

void TCustomButtonPanel::InvalidateButton(int Index) {
  if (Index < 0 || Index >= FButtons->Count() || !HandleAllocated()) return;
  // The button and its glow: 8 pixels around it, and one more on the right,
  // where the frame stands on the column just right of the rectangle and
  // the halo's 8 pixels lie beyond that.
  TRect r = FButtons->Items(Index)->Rect;
  r.Left -= 8;
  r.Top -= 8;
  r.Right += 9;
  r.Bottom += 8;
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  InvalidateRect(Handle(), &rc, FALSE);
}

void TCustomButtonPanel::SetButtonHot(int Index) {
  if (Index == FHot) return;
  if (Index >= 0 && Index < FButtons->Count() && !FButtons->Items(Index)->Enabled) return;
  InvalidateButton(FHot);
  FHot = Index;
  InvalidateButton(FHot);
}

void TCustomButtonPanel::SetButtonDown(int Index) {
  if (Index == FDown) return;
  if (Index >= 0 && Index < FButtons->Count() && !FButtons->Items(Index)->Enabled) return;
  InvalidateButton(FDown);
  FDown = Index;
  InvalidateButton(FDown);
}

void TCustomButtonPanel::ButtonClick(int Index) {
  if (OnButtonClick) OnButtonClick(this, Index);
}

void TCustomButtonPanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const int i = ButtonAt(X, Y);
  if (i >= 0) SetButtonDown(i);
}

void TCustomButtonPanel::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  SetButtonHot(ButtonAt(X, Y));
}

void TCustomButtonPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  const int pressed = FDown;
  SetButtonDown(-1);
  if (pressed >= 0 && ButtonAt(X, Y) == pressed) ButtonClick(pressed);
}

void TCustomButtonPanel::CMMouseLeave(TMessage& Message) {
  Inherited<TWinControl>(Message);
  SetButtonHot(-1);
}

void TCustomButtonPanel::Paint() {
  Canvas()->Brush()->SetStyle(bsSolid);
  Canvas()->Brush()->SetColor(FColor);
  Canvas()->FillRect(ClientRect());
  if (!FDropDown) {
    Canvas()->Brush()->SetColor(clBlack);
    Canvas()->FrameRect(ClientRect());
  }
  for (int i = 0; i < FButtons->Count(); ++i)
    if (i != FHot) DrawButton(i, Canvas());
  if (FHot >= 0 && FHot < FButtons->Count()) DrawButton(FHot, Canvas());
}

void TCustomButtonPanel::DrawButton(int Index, TCanvas* Canvas) {
  if (!Canvas || Index < 0 || Index >= FButtons->Count()) return;
  const TCalcButtonItem* item = FButtons->Items(Index);
  const TRect r = item->Rect;
  if (r.Width() <= 0 || r.Height() <= 0) return;
  const TButtonAppearance& a = *FAppearance;
  TColor border = a.BorderColor(), from = a.Color(), to = a.ColorTo(), glow = clNone;
  if (Index == FDown) {
    border = a.BorderColorDown();
    from = a.ColorDown();
    to = a.ColorDownTo();
    glow = a.GlowColorDown();
  } else if (Index == FHot) {
    border = a.BorderColorHot();
    from = a.ColorHot();
    to = a.ColorHotTo();
    glow = a.GlowColorHot();
  }
  DrawGlowButton(Canvas, r, border, a.ShineColor(), glow, to, from, 0xE7E0C7);
  const TSize imageSize = ButtonImageSize(item, FImages);
  const int iw = int(imageSize.cx), ih = int(imageSize.cy);
  const bool hasImage = iw > 0 && ih > 0;
  const QString caption = item->Caption;
  if (caption.isEmpty() && !hasImage) return;
  Canvas->Font()->Assign(a.Font());
  Canvas->Font()->SetColor(item->Special ? a.SpecialTextColor() : a.TextColor());
  Canvas->Brush()->SetStyle(bsClear);
  const TRect content(r.Left + ButtonMargin, r.Top + ButtonMargin, r.Right - ButtonMargin, r.Bottom - ButtonMargin);
  auto drawImage = [&](int X, int Y) {
    const TGraphic* graphic = item->Image()->Graphic();
    if (graphic && !graphic->Empty())
      Canvas->Draw(X, Y, item->Image()->Graphic());
    else if (FImages)
      FImages->Draw(Canvas, X, Y, item->ImageIndex, item->Enabled);
  };
  // A single line, vertically centred; centred across too unless the
  // image stands beside it.
  auto drawCaption = [&](TRect R, bool Centred) {
    if (caption.isEmpty() || R.Width() <= 0) return;
    QString text = caption;
    const TTextFormat format = Centred ? TTextFormat{tfSingleLine, tfVerticalCenter, tfCenter}
                                       : TTextFormat{tfSingleLine, tfVerticalCenter};
    Canvas->TextRect(R, text, format);
  };
  const int tw = caption.isEmpty() ? 0 : Canvas->TextWidth(caption);
  const int th = caption.isEmpty() ? 0 : Canvas->TextHeight(caption);
  const int centredTop = content.Top + (content.Height() - ih) / 2;
  const int centredLeft = content.Left + (content.Width() - iw) / 2;
  if (!hasImage) {
    drawCaption(content, true);
  } else {
    switch (FButtonLayout) {
      case ilCaptionLeft:
        drawCaption(TRect(content.Left, content.Top, content.Right - iw, content.Bottom), false);
        drawImage(content.Left + tw + (tw > 0 ? CaptionGap : 0), centredTop);
        break;
      case ilCaptionRight:
        drawImage(content.Left, centredTop);
        drawCaption(TRect(content.Left + iw + CaptionGap, content.Top, content.Right, content.Bottom), false);
        break;
      case ilCaptionTop:
        if (caption.isEmpty()) {
          drawImage(centredLeft, centredTop);
        } else {
          drawCaption(TRect(content.Left, content.Top, content.Right, content.Top + th), true);
          drawImage(centredLeft, content.Top + th + CaptionGap);
        }
        break;
      case ilCaptionBottom:
        if (caption.isEmpty()) {
          drawImage(centredLeft, centredTop);
        } else {
          drawImage(centredLeft, content.Top);
          drawCaption(TRect(content.Left, content.Top + ih + CaptionGap, content.Right,
                            content.Top + ih + CaptionGap + th),
                      true);
        }
        break;
    }
  }
  Canvas->Brush()->SetStyle(bsSolid);
}

// --- the calculator -------------------------------------------------------------------

TKitCalculatorDropdown::TKitCalculatorDropdown(TComponent* AOwner)
    : TKitCustomDropDown(AOwner), FCalcAppearance(std::make_unique<TButtonAppearance>()) {
  SetDropDownColor(0xFFFFFF);
  SetDropDownWidth(230);
  DropDownHeader()->SetStartVisible(false);
  DropDownFooter()->SetStartVisible(false);
  SetEditType(etValidChars);
  SetValidChars(QStringLiteral("0123456789,.C+-*/="));
  SetPrecision(2);
  SetSigned(true);
  BuildPopup();
}

TKitCalculatorDropdown::~TKitCalculatorDropdown() = default;

TF_MESSAGE_MAP(TKitCalculatorDropdown, TKitCustomDropDown) {
  return {
      TF_MESSAGE(WM_CHAR, WMCharCalc),
      TF_MESSAGE(WM_KEYDOWN, WMKeyDownCalc),
      TF_MESSAGE(CM_EXIT, CMExitCalc),
  };
}

void TKitCalculatorDropdown::PopupDestroyed(TObject* Sender) {
  TKitCustomDropDown::PopupDestroyed(Sender);
  if (ComponentState().Contains(csDestroying)) return;
  FKeypad = nullptr;
}

void TKitCalculatorDropdown::BuildPopup() {
  TKitCustomDropDown::BuildPopup();
  if (FKeypad || !Popup()) return;
  FKeypad = new TCustomButtonPanel(this);
  FKeypad->SetDropDown(this);
  FKeypad->SetParent(Popup());
  FKeypad->SetBounds(0, 0, 230, 150);
  FKeypad->CreateButtons();
  FKeypad->OnButtonClick = [this](TObject* Sender, int Index) { KeypadClick(Sender, Index); };
  SetControl(FKeypad);
}

void TKitCalculatorDropdown::PreparePopup() {
  const TComponentGuard alive(this);
  TKitCustomDropDown::PreparePopup();
  if (!alive) return;
  if (!FKeypad) return;
  // A click outside keeps the result.
  Popup()->SetCancelOnDeActivate(false);
  FKeypad->SetButtonAppearance(FCalcAppearance.get());
  FKeypad->SetColor(DropDownColor());
  FKeypad->LayoutButtons();
  SetSigned(false);
  FNewNumber = true;
  FDecimalPlace = 0;
  FLastOperator = false;
}

// Signed input is off while the keypad is open, and on again after.
// "Error" is no value: closing on it keeps the text of the opening, as
// Escape does.
void TKitCalculatorDropdown::ClosePopup(bool Cancel) {
  if (!Cancel && DroppedDown() && Text() == kError) Cancel = true;
  const TComponentGuard alive(this);
  TKitCustomDropDown::ClosePopup(Cancel);
  if (!alive) return;
  SetSigned(true);
}

// With AutoSelect the whole value is selected, unless the left button is
// held on the edit.
void TKitCalculatorDropdown::DoEnter() {
  FAcceptedText = Text();
  if (AutoSelect() && GetKeyState(VK_LBUTTON) >= 0) SelectAll();
  TKitCustomDropDown::DoEnter();
}

void TKitCalculatorDropdown::SetShowThousandSeparator(bool Value) {
  FShowThousandSeparator = Value;
  const double v = FloatValue();
  SetEditType(Value ? etMoney : etFloat);
  SetFloatValue(v);
}

double TKitCalculatorDropdown::Value() {
  if (Text().isEmpty()) SetText(QStringLiteral("0"));
  return StrToFloatValue(Text());
}

void TKitCalculatorDropdown::SetValue(double Value) { SetText(Format(QStringLiteral("%g"), {Value})); }

bool TKitCalculatorDropdown::ReadDisplay(double& Value) const {
  Extended v = 0;
  if (!TryStrToFloat(dropdowns::RemoveThousandSeparators(Text()), v) || !std::isfinite(double(v))) return false;
  Value = double(v);
  return true;
}

// Every change of the display below runs the program's OnChange, which may
// free the drop-down: each step asks its guard before it goes on.
void TKitCalculatorDropdown::ShowNumber(double Value) {
  const TComponentGuard alive(this);
  SetFloatValue(Value);
  if (!alive) return;
  FShownValue = Value;
  FShownText = Text();
  FHasShown = true;
}

bool TKitCalculatorDropdown::DisplayValue(double& Value) const {
  if (FHasShown && Text() == FShownText) {
    Value = FShownValue;
    return true;
  }
  return ReadDisplay(Value);
}

void TKitCalculatorDropdown::SetText(const QString& Value) {
  FHasShown = false;
  TKitCustomDropDown::SetText(Value);
}

// A change of the text that is not the engine's own (typed, cut, deleted)
// makes the display the number.
void TKitCalculatorDropdown::Change() {
  if (FHasShown && Text() != FShownText) FHasShown = false;
  TKitCustomDropDown::Change();
}

void TKitCalculatorDropdown::DecimalPlaceFromText() {
  const QString text = Text();
  const qsizetype dot = text.indexOf(dropdowns::DecimalSeparator());
  FDecimalPlace = dot < 0 ? 0 : std::pow(10.0, double(text.size() - dot));
}

void TKitCalculatorDropdown::ApplyPendingOperation() {
  const TComponentGuard alive(this);
  const QString text = Text();
  if (text.isEmpty() || text == kError) SetText(QStringLiteral("0"));
  if (!alive) return;
  // A display that is no number (a lone sign) reads as 0.
  double x = 0;
  if (!DisplayValue(x)) x = 0;
  switch (FPending) {
    case coAdd: FAccumulator += x; break;
    case coMultiply: FAccumulator *= x; break;
    case coSubtract: FAccumulator -= x; break;
    case coDivide:
      if (x == 0) {
        FAccumulator = 0;
        SetText(kError);
        return;
      }
      FAccumulator /= x;
      break;
    case coNone: FAccumulator = x; break;
  }
  if (!std::isfinite(FAccumulator)) FAccumulator = 0;
  ShowNumber(FAccumulator);
  if (!alive) return;
  FNewNumber = true;
}

void TKitCalculatorDropdown::StartOperator(TCalcOperator Op) {
  const TComponentGuard alive(this);
  ApplyPendingOperation();
  if (!alive) return;
  FPending = Op;
}

void TKitCalculatorDropdown::CalcResult() {
  const TComponentGuard alive(this);
  ApplyPendingOperation();
  if (!alive) return;
  if (Text().isEmpty()) SetText(QStringLiteral("0"));
  if (!alive) return;
  FPending = coNone;
  // The chain goes on from the whole result, not from its rounded display.
  double v = 0;
  if (Text() != kError && DisplayValue(v)) FAccumulator = v;
}

void TKitCalculatorDropdown::Percent() {
  const TComponentGuard alive(this);
  if (Text().isEmpty() || Text() == kError) SetText(QStringLiteral("0"));
  if (!alive) return;
  double x = 0;
  if (!DisplayValue(x)) x = 0;
  const double percent = FAccumulator * x / 100;
  SetText(Format(QStringLiteral("%g"), {percent}));
  if (!alive) return;
  FShownValue = percent;
  FShownText = Text();
  FHasShown = true;
}

void TKitCalculatorDropdown::Clear() {
  const TComponentGuard alive(this);
  SetText(QStringLiteral("0"));
  if (!alive) return;
  FAccumulator = 0;
  FPending = coNone;
}

void TKitCalculatorDropdown::KeypadClick(TObject*, int Index) {
  if (!FKeypad || Index < 0 || Index >= FKeypad->Buttons()->Count()) return;
  ButtonTagClick(FKeypad->Buttons()->Items(Index)->Tag);
}

void TKitCalculatorDropdown::ButtonTagClick(int Tag) {
  // Each change of the display runs the program's OnChange, which may free
  // the drop-down (and the keypad with it): nothing of it runs on.
  const TComponentGuard alive(this);
  CalculatorHook();
  if ((Tag >= 10 && Tag <= 14) || (Tag >= 16 && Tag <= 18)) FDecimalPlace = 0;
  const bool digit = Tag >= 0 && Tag <= 9;
  if (MaxLength() > 0 && Text().size() == MaxLength() && (digit || Tag == 14 || Tag == 15)) return;
  const bool isOperator = Tag >= 10 && Tag <= 13;
  if (digit) {
    // The digit extends the magnitude; a negative number stays negative
    // ("-12" and 3 make "-123", not "-117"). Decimals beyond the display's
    // precision count: the display rounds, the number does not.
    double v = 0;
    if (!DisplayValue(v)) v = FloatValue();
    const bool negative = v < 0 || Text().startsWith(u'-');
    if (FNewNumber || (v == 0 && FDecimalPlace == 0)) {
      SetText((negative && !FNewNumber ? QStringLiteral("-") : QString()) + QString::number(Tag));
      if (!alive) return;
      FNewNumber = false;
      // A whole digit: the decimals of the number before (ended by a typed
      // operator, "=" or C, which leave the place as it was) are not this
      // number's.
      FDecimalPlace = 0;
    } else {
      double magnitude = std::fabs(v);
      if (FDecimalPlace > 0) {
        magnitude += double(Tag) / FDecimalPlace;
        FDecimalPlace *= 10;
      } else {
        magnitude = magnitude * 10 + Tag;
      }
      ShowNumber(negative ? -magnitude : magnitude);
    }
  } else if (isOperator) {
    static constexpr TCalcOperator ops[] = {coAdd, coSubtract, coMultiply, coDivide};
    if (!FLastOperator) StartOperator(ops[Tag - 10]);
    else FPending = ops[Tag - 10];
  }
  if (!alive) return;
  FLastOperator = isOperator;
  switch (Tag) {
    case 14: {
      const QString text = Text();
      double whole = 0;
      const bool shown = FHasShown && text == FShownText && DisplayValue(whole);
      SetText(text.contains(u'-') ? text.mid(1) : QStringLiteral("-") + text);
      if (!alive) return;
      if (shown) {
        FShownValue = -whole;
        FShownText = Text();
        FHasShown = true;
      }
      break;
    }
    case 15:
      if (!Text().contains(dropdowns::DecimalSeparator())) SetText(Text() + dropdowns::DecimalSeparator());
      if (!alive) return;
      FDecimalPlace = 10;
      if (FNewNumber) SetText(QStringLiteral("0"));
      FNewNumber = false;
      break;
    case 16:
    case 30:
    case 32: Clear(); break;
    case 17: CalcResult(); break;
    case 18: Percent(); break;
    case 31:
      if (FPending == coNone) {
        // Back acts on what the display shows: the value as shown (a
        // result or a number rounded to Precision, not the whole value
        // behind it: 1 / 3 = Back is 0.3), in the shortest plain decimal
        // form (never an exponent: 100 is "100", so Back gives "10").
        // A number being entered keeps the decimals keyed so far, zeros
        // too, as far as the display shows them ("1 . 0" Back is "1.",
        // "1 ." Back is "1", "1 . 2 3 4" Back at two decimals is "1.2").
        double v = 0;
        if (!ReadDisplay(v)) v = FloatValue();
        QString shortest = PlainShortest(v);
        if (FDecimalPlace >= 10) {
          const QString shown = Text();
          const qsizetype separator = shown.indexOf(dropdowns::DecimalSeparator());
          const int shownDecimals = separator < 0 ? 0 : int(shown.size() - separator - 1);
          const int keyed = std::min(int(std::lround(std::log10(FDecimalPlace))) - 1, shownDecimals);
          if (!shortest.contains(u'.')) shortest += u'.';
          const int decimals = int(shortest.size() - shortest.indexOf(u'.') - 1);
          if (decimals < keyed) shortest += QString(keyed - decimals, u'0');
        }
        if (dropdowns::DecimalSeparator() != u'.') shortest.replace(u'.', dropdowns::DecimalSeparator());
        shortest.chop(1);
        if (shortest.isEmpty() || shortest == QStringLiteral("-")) shortest = QStringLiteral("0");
        SetText(shortest);
        if (!alive) return;
        // The next digit goes where the last one was: 1.2 Back 5 is 1.5.
        DecimalPlaceFromText();
      }
      break;
    case 33: FMemory = 0; break;
    case 34: ShowNumber(FMemory); break;
    case 35:
    case 36: {
      // A display in the error state (or no number) leaves the memory.
      double v = 0;
      if (DisplayValue(v)) FMemory = Tag == 35 ? v : FMemory + v;
      break;
    }
    case 37: {
      double v = 0;
      if (!DisplayValue(v) || v < 0) SetText(kError);
      else ShowNumber(std::sqrt(v));
      break;
    }
    case 38: {
      double v = 0;
      if (!DisplayValue(v) || v == 0) SetText(kError);
      else ShowNumber(1 / v);
      break;
    }
    default: break;
  }
  if (!alive) return;
  SetModifiedState(true);
}

void TKitCalculatorDropdown::WMCharCalc(TMessage& Message) {
  // A handler may free the drop-down: nothing of it runs on.
  const TComponentGuard alive(this);
  const QChar ch(char16_t(Message.WParam));
  const QString text = Text();
  if (ch == QChar(13) || ch == u'=') {
    const bool closedEnter = ch == QChar(13) && !DroppedDown();
    // An "Error" shown is refused before anything is computed from it.
    if (closedEnter && text == kError) {
      SetText(FAcceptedText);
      if (!alive) return;
      FNewNumber = true;
      FPending = coNone;
    }
    CalcResult();
    if (!alive) return;
    if (ch == QChar(13)) {
      // Closed, Enter accepts the result, but "Error" is no value: the
      // value accepted before stays (as closing the keypad on it does).
      if (!DroppedDown()) {
        if (Text() == kError) SetText(FAcceptedText);
        if (!alive) return;
        FAcceptedText = Text();
      }
      Inherited<TKitCustomDropDown>(Message);
      if (!alive) return;
    }
    return;
  }
  switch (ch.unicode()) {
    case u'%': Percent(); return;
    case u'*': StartOperator(coMultiply); return;
    case u'+': StartOperator(coAdd); return;
    case u'/': StartOperator(coDivide); return;
    case u'C':
    case u'c':
      SetText(QStringLiteral("0"));
      if (!alive) return;
      FNewNumber = true;
      FPending = coNone;
      FLastOperator = false;
      return;
    case u'-':
      if (ValueCaret() > 0) {
        StartOperator(coSubtract);
        return;
      }
      break;
    default: break;
  }
  const QChar backspace(8);
  if (!ch.isDigit() && ch != dropdowns::DecimalSeparator() && ch != backspace && ch != u'-') return;
  // A number typed after a clicked operator is the operand of the next
  // one clicked, which applies it (it does not merely replace the operator
  // clicked before).
  FLastOperator = false;
  // What is typed now is the number.
  FHasShown = false;
  // "Error" reads as 0: the next digit replaces it.
  if ((text == QStringLiteral("0") || text == kError || FNewNumber) && text != QStringLiteral("-") && ch.isDigit()) {
    PutValue(QString(ch), 1);
    if (!alive) return;
    DecimalPlaceFromText();
    FNewNumber = false;
    SetModifiedState(true);
    return;
  }
  // The separator typed on a new number, an empty display or "Error" starts
  // it ("." 5 is 0.5), also where the result shown holds a separator of its
  // own.
  if (ch == dropdowns::DecimalSeparator() && (FNewNumber || text.isEmpty() || text == kError) &&
      text != QStringLiteral("-")) {
    PutValue(QStringLiteral("0") + ch, 2);
    if (!alive) return;
    DecimalPlaceFromText();
    FNewNumber = false;
    SetModifiedState(true);
    return;
  }
  if (ch == backspace && text.size() == 1) {
    PutValue(QStringLiteral("0"), 1);
    return;
  }
  if (ch == dropdowns::ThousandSeparator()) return;
  if (ch == dropdowns::DecimalSeparator() && text.contains(dropdowns::DecimalSeparator())) return;
  Inherited<TKitCustomDropDown>(Message);
  if (!alive) return;
  // A digit or the separator typed after the sign of a new number belongs
  // to it: the next digit goes on ("-25", "-.52"), it does not start the
  // number again ("5", "2").
  if ((ch.isDigit() || ch == dropdowns::DecimalSeparator()) && text == QStringLiteral("-")) FNewNumber = false;
  // The next keypad digit goes after what was typed: keypad 1 ., "2"
  // typed, keypad 5 is 1.25.
  if (ch.isDigit() || ch == dropdowns::DecimalSeparator()) DecimalPlaceFromText();
}

// Leaving the edit on "Error" keeps the value accepted before.
void TKitCalculatorDropdown::CMExitCalc(TMessage& Message) {
  if (Text() == kError) SetText(FAcceptedText);
  Inherited<TKitCustomDropDown>(Message);
}

void TKitCalculatorDropdown::WMKeyDownCalc(TMessage& Message) {
  if (Message.WParam == VK_DELETE || Message.WParam == VK_BACK) FHasShown = false;
  // A handler may free the drop-down: nothing of it runs on.
  const TComponentGuard alive(this);
  Inherited<TKitCustomDropDown>(Message);
  if (!alive) return;
  if (Message.WParam == VK_DELETE && (Text().isEmpty() || Text() == kError)) SetText(QStringLiteral("0"));
}

// A character reaching the pop-up window goes to the edit, whose rules
// apply it; it is not applied a second time here.
void TKitCalculatorDropdown::PopupKeyPress(TObject* Sender, QChar& Key) {
  CalculatorHook();
  // Backspace did its work when its key went down.
  if (Key == QChar(8)) return;
  TKitCustomDropDown::PopupKeyPress(Sender, Key);
}

void TKitCalculatorDropdown::ContentKeyPress(TObject* Sender, QChar& Key) {
  if (Key == QChar(8)) return;
  TKitCustomDropDown::ContentKeyPress(Sender, Key);
}

// Backspace in the open pop-up takes the display's last character, where
// the edit's caret may be; an empty display or "Error" shows 0. The key
// is not handed to the edit, which would delete a character of its own.
void TKitCalculatorDropdown::Backspace() {
  const TComponentGuard alive(this);
  QString text = Text();
  if (text != kError) text.chop(1);
  SetText(text.isEmpty() || text == kError ? QStringLiteral("0") : text);
  if (!alive) return;
  // The next keypad digit goes after what is left: "1.20" Backspace
  // Backspace 5 is 1.5, three times 15.
  DecimalPlaceFromText();
  SetModifiedState(true);
}

void TKitCalculatorDropdown::ContentKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
  if (Key == VK_TAB) {
    if (DroppedDown()) ClosePopup(false);
    Key = 0;
    return;
  }
  if (Key == VK_BACK) {
    Backspace();
    return;
  }
  TKitCustomDropDown::ContentKeyDown(Sender, Key, Shift);
}

void TKitCalculatorDropdown::PopupKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
  if (Key == VK_BACK) {
    Backspace();
    return;
  }
  TKitCustomDropDown::PopupKeyDown(Sender, Key, Shift);
  if (Key == VK_TAB || Key == VK_F4) {
    if (DroppedDown()) ClosePopup(false);
  }
}

// --- styles ------------------------------------------------------------------------

void TKitCalculatorDropdown::SetComponentStyle(TVDXStyle AStyle) {
  // Each colour of the keypad tells its change (OnChange), whose handler
  // may free the drop-down (the colours with it) or its form: the switch
  // ends there.
  const TComponentGuard alive(this);
  TKitCustomDropDown::SetComponentStyle(AStyle);
  if (!alive || AStyle == tsCustom) return;
  TButtonAppearance& a = *FCalcAppearance;
  struct TOfficeColours {
    TColor Border, BorderHot, Color, Down, Hot, GlowHot, Font, Text, Special;
  };
  const TOfficeColours* office = nullptr;
  static constexpr TOfficeColours white{0xABABAB, 0xF2E1D5, 0xFFFFFF, 0xE3BDA3, 0xF2E1D5,
                                        0xFFFFFF, 0x444648, 0x444648, 0xB0784A};
  static constexpr TOfficeColours gray{0x808080, 0x969696, 0xD4D4D4, 0x666666, 0x969696,
                                       0xB8BBBE, 0xFFFFFF, 0x232425, 0x1E1F20};
  static constexpr TOfficeColours black{0x686868, 0xB5B5B5, 0x444444, 0x828282, 0x686868,
                                        0x3B3B3B, 0xFFFFFF, 0xF1F1F1, 0xFFFFFF};
  if (AStyle == tsOffice2019White) office = &white;
  if (AStyle == tsOffice2019Gray) office = &gray;
  if (AStyle == tsOffice2019Black) office = &black;
  // The colours in the order they are set, all read before the first is.
  using A = TButtonAppearance;
  std::vector<std::pair<void (A::*)(TColor), TColor>> colours;
  TColor font = clWindowText;
  if (office) {
    colours = {{&A::SetBorderColor, office->Border},   {&A::SetBorderColorHot, office->BorderHot},
               {&A::SetBorderColorDown, office->BorderHot}, {&A::SetColor, office->Color},
               {&A::SetColorTo, office->Color},        {&A::SetColorDown, office->Down},
               {&A::SetColorDownTo, office->Down},     {&A::SetColorHot, office->Hot},
               {&A::SetColorHotTo, office->Hot},       {&A::SetGlowColorHot, office->GlowHot},
               {&A::SetGlowColorDown, clNone},         {&A::SetTextColor, office->Text},
               {&A::SetSpecialTextColor, office->Special}, {&A::SetShineColor, clNone}};
    font = office->Font;
  } else {
    const TKitButtonAppearance& b = *ButtonAppearance();
    const bool office2010 = AStyle == tsOffice2010Blue || AStyle == tsOffice2010Silver || AStyle == tsOffice2010Black;
    colours = {{&A::SetBorderColor, b.BorderColor()},     {&A::SetBorderColorHot, b.BorderColorHot()},
               {&A::SetBorderColorDown, b.BorderColorDown()}, {&A::SetColor, b.Color()},
               {&A::SetColorTo, b.ColorTo()},             {&A::SetColorDown, b.ColorDown()},
               {&A::SetColorDownTo, b.ColorDownTo()},     {&A::SetColorHot, b.ColorHot()},
               {&A::SetColorHotTo, b.ColorHotTo()},       {&A::SetTextColor, 0x000000},
               {&A::SetSpecialTextColor, 0x000080},       {&A::SetShineColor, 0xFFFFFF},
               {&A::SetGlowColorDown, 0xD5C244},
               {&A::SetGlowColorHot, office2010 ? b.ColorHot() : b.ColorDownTo()}};
    if (office2010) colours.push_back({&A::SetGlowColorDown, b.ColorHot()});
  }
  a.Font()->SetColor(font);
  for (const auto& [set, value] : colours) {
    (a.*set)(value);
    if (!alive) return;
  }
}

// --- published properties ------------------------------------------------------------

TF_PUBLISHED(TButtonAppearance, TPersistent) {
  using A = TButtonAppearance;
  return TPublished<A>()
      .Color("BorderColor", &A::BorderColor, &A::SetBorderColor)
      .Default(0x000000)
      .Color("BorderColorHot", &A::BorderColorHot, &A::SetBorderColorHot)
      .Default(0x000000)
      .Color("BorderColorDown", &A::BorderColorDown, &A::SetBorderColorDown)
      .Default(0x000000)
      .Color("Color", &A::Color, &A::SetColor)
      .Default(0x9A915F)
      .Color("ColorTo", &A::ColorTo, &A::SetColorTo)
      .Default(0xB0A170)
      .Color("ColorHot", &A::ColorHot, &A::SetColorHot)
      .Default(0x9F6F1C)
      .Color("ColorHotTo", &A::ColorHotTo, &A::SetColorHotTo)
      .Default(0xD5C244)
      .Color("ColorDown", &A::ColorDown, &A::SetColorDown)
      .Default(0x4B2F08)
      .Color("ColorDownTo", &A::ColorDownTo, &A::SetColorDownTo)
      .Default(0xADB514)
      .Color("GlowColorHot", &A::GlowColorHot, &A::SetGlowColorHot)
      .Default(0xD5C244)
      .Color("GlowColorDown", &A::GlowColorDown, &A::SetGlowColorDown)
      .Default(0xD5C244)
      .Color("ShineColor", &A::ShineColor, &A::SetShineColor)
      .Default(0xFFFFFF)
      .Object("Font", &A::Font, &A::SetFont)
      .Color("TextColor", &A::TextColor, &A::SetTextColor)
      .Default(0x000000)
      .Color("SpecialTextColor", &A::SpecialTextColor, &A::SetSpecialTextColor)
      .Default(0x000080);
}

TF_PUBLISHED(TKitCalculatorDropdown, TComponent) {
  using T = TKitCalculatorDropdown;
  dropdowns::TPublishedExtras x;
  x.Text = false;  // written last, after the settings that format it
  TPublished<T> p = dropdowns::PublishedDropDown<T>(x);
  dropdowns::PublishMemberSettings(p, true);
  return p.Object("CalcButtonAppearance", &T::CalcButtonAppearance, &T::SetCalcButtonAppearance)
      .Integer("Precision", &T::Precision, &T::SetPrecision)
      .Default(2)
      .Boolean("ShowThousandSeparator", &T::ShowThousandSeparator, &T::SetShowThousandSeparator)
      .Default(false)
      .String("Text", &T::Text, [](T& d, const QString& v) { d.SetText(v); })
      .Stored(StoredEvenEmpty);
}
