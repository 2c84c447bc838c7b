// Drawing and text routines of the drop-down edits.

#include "dropdowns/DropDownHelpers.h"

#include <QFont>
#include <QFontMetrics>
#include <algorithm>
#include <cmath>

#include "foundation/KitMiniHTMLEngine.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"

namespace dropdowns {

namespace {

// Packs red into the low byte, green into bits 8-15 and blue into bits 16-23. Clamping keeps an
// out-of-range sum from spilling into a neighbouring channel: Rgb(300, -5, 10) gives 0x0A00FF.
TColor Rgb(int R, int G, int B) {
  return TColor(std::clamp(R, 0, 255) | std::clamp(G, 0, 255) << 8 | std::clamp(B, 0, 255) << 16);
}

}  // namespace

void PaintSteppedGradient(TCanvas* Canvas, TColor FromColor, TColor ToColor, bool Horizontal, const TRect& Rect,
                          int Steps) {
  // Steps of 0 or less count as one band, so the divisions below never divide by zero.
  const int n = std::max(Steps, 1);
  // ColorToRGB turns a system colour into plain RGB before its channels are split.
  const TColor from = ColorToRGB(FromColor);
  const TColor to = ColorToRGB(ToColor);
  // With a width of 161 and 80 steps, size is 2.0 and length is 3. Band i then starts at 2i and
  // overlaps the next band by one pixel. The last band, at 158, ends at 161, the right edge.
  const double size = double((Horizontal ? Rect.Width() : Rect.Height()) - 1) / n;
  const int length = RoundEven(size) + 1;
  for (int i = 0; i < n; ++i) {
    // Band i is never n, so the end colour is never reached. For red going from 0 to 255 in 80
    // steps, band 79 has round(251.8125), which is 252.
    const TColor band = Rgb(Red(from) + RoundEven(double(i) * (Red(to) - Red(from)) / n),
                            Green(from) + RoundEven(double(i) * (Green(to) - Green(from)) / n),
                            Blue(from) + RoundEven(double(i) * (Blue(to) - Blue(from)) / n));
    // FillRect paints with the brush. The pen is set as well and is left at the last band's
    // colour.
    Canvas->Pen()->SetColor(band);
    Canvas->Brush()->SetColor(band);
    Canvas->Brush()->SetStyle(bsSolid);
    const int start = RoundEven(i * size);
    const TRect r = Horizontal ? TRect(Rect.Left + start, Rect.Top, Rect.Left + start + length, Rect.Bottom)
                               : TRect(Rect.Left, Rect.Top + start, Rect.Right, Rect.Top + start + length);
    Canvas->FillRect(r);
  }
}

void DrawImageText(TCanvas* Canvas, const TRect& Rect, const QString& Text, int ImageIndex, TCustomImageList* Images,
                   bool Enabled) {
  TRect text = Rect;
  // The image is drawn only when there is both an image list and a non-negative index.
  const bool image = Images && ImageIndex >= 0;
  if (image) {
    Images->Draw(Canvas, Rect.Left + 4, Rect.Top + (Rect.Height() - Images->Height()) / 2, ImageIndex, Enabled);
    text.Left = Rect.Left + Images->Width() + 8;
  }
  TTextFormat format{tfSingleLine, tfVerticalCenter, tfEndEllipsis};
  if (!image) format.Include(tfCenter);
  QString caption = Text;
  Canvas->TextRect(text, caption, format);
}

void DrawTransparentBitmap(TCanvas* Canvas, TBitmap* Bitmap, TColor Color, const TRect& Rect) {
  if (!Bitmap || Bitmap->Empty()) return;
  // Converting to ARGB32 makes every scan line an array of QRgb, so pixels can be read and
  // rewritten in place.
  QImage image = Bitmap->ToImage().convertToFormat(QImage::Format_ARGB32);
  if (image.isNull()) return;
  // The work bitmap: the bitmap with every pixel of its top-left colour
  // replaced by Color.
  const QRgb key = image.pixel(0, 0) & 0xFFFFFF;
  const TColor back = ColorToRGB(Color);
  const QRgb fill = qRgb(Red(back), Green(back), Blue(back));
  // Alpha is masked out of the comparison. Every replaced pixel becomes opaque, because qRgb sets
  // alpha to 0xFF.
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] & 0xFFFFFF) == key) line[x] = fill;
  }
  TBitmap work;
  work.AssignImage(image);
  // The copy is clipped to the smaller of the image and Rect. An empty Rect draws nothing.
  const int w = std::min(image.width(), Rect.Width());
  const int h = std::min(image.height(), Rect.Height());
  if (w <= 0 || h <= 0) return;
  Canvas->CopyRect(TRect(Rect.Left, Rect.Top, Rect.Left + w, Rect.Top + h), work.Canvas(), TRect(0, 0, w, h));
}

TSize DrawHtmlCaption(TCanvas* Canvas, const QString& Text, const TRect& Rect, double Scale, HWND Window, bool Paint,
                      TCustomImageList* Images) {
  TMiniHtmlDrawParams params;
  params.ScaleFactor = Scale;
  params.Window = Window;
  params.ImageList = Images;
  params.WordWrap = false;
  // Measuring returns the measured size directly. Painting returns the width and height reported
  // by the draw.
  if (!Paint) return MeasureMiniHtml(Canvas, Text, Rect, params);
  TMiniHtmlDrawResult result;
  DrawMiniHtml(Canvas, Text, Rect, params, result);
  return TSize(result.Width, result.Height);
}

TColor MixColors(TColor A, TColor B, int Percent) {
  // The ends short-cut the arithmetic. For example, MixColors(white, black, 25) gives p = 0.25,
  // and each channel is round(63.75), which is 64.
  if (Percent >= 100) return A;
  if (Percent <= 0) return B;
  const TColor a = ColorToRGB(A);
  const TColor b = ColorToRGB(B);
  const double p = Percent / 100.0;
  return Rgb(RoundEven(p * Red(a) + (1 - p) * Red(b)), RoundEven(p * Green(a) + (1 - p) * Green(b)),
             RoundEven(p * Blue(a) + (1 - p) * Blue(b)));
}

TColor DarkenColor(TColor Color, int DR, int DG, int DB) {
  const TColor c = ColorToRGB(Color);
  auto channel = [](int Value, int D) {
    // A zero channel cannot be scaled, so a positive D lifts it to D and a negative D leaves it at
    // 0. For a non-zero channel, D = -20 turns 200 into round(0.8 x 200), which is 160.
    if (Value == 0) return std::max(D, 0);
    return RoundEven(std::min(100 + D, 100) / 100.0 * Value);
  };
  return Rgb(channel(Red(c), DR), channel(Green(c), DG), channel(Blue(c), DB));
}

void FillItemRect(TCanvas* Canvas, const TRect& Rect, TColor Color, bool Vertical, int BorderWidth,
                  TColor BorderColor, TColor ColorTo) {
  // ColorTo takes precedence over Color. The gradient's Horizontal flag is the opposite of
  // Vertical.
  if (ColorTo != clNone) {
    PaintSteppedGradient(Canvas, Color, ColorTo, !Vertical, Rect, 80);
  } else if (Color != clNone) {
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(Color);
    Canvas->FillRect(Rect);
  }
  // The border is drawn with a clear brush so the fill shows through. Afterwards the pen width
  // goes back to 1 and the brush to solid, but the pen keeps BorderColor.
  if (BorderColor == clNone || BorderWidth <= 0) return;
  Canvas->Pen()->SetColor(BorderColor);
  Canvas->Pen()->SetWidth(BorderWidth);
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->Rectangle(Rect);
  Canvas->Pen()->SetWidth(1);
  Canvas->Brush()->SetStyle(bsSolid);
}

TSize GetTextSize(TCanvas* Canvas, const QString& Text) {
  // An empty text gives 0 x 0 without asking the canvas.
  if (Text.isEmpty()) return TSize{0, 0};
  return Canvas->TextExtent(Text);
}

QString FitTextToWidth(TCanvas* Canvas, const QString& Text, int Width, bool Ellipsis) {
  // A text that fits exactly is kept, but each shortened candidate must be strictly narrower.
  // Without Ellipsis, n = 0 tries the empty string, so any positive Width ends with "" at worst.
  if (Canvas->TextWidth(Text) <= Width) return Text;
  const QString tail = Ellipsis ? QStringLiteral("...") : QString();
  for (qsizetype n = Text.size() - 1; n >= 0; --n) {
    const QString candidate = Text.left(n) + tail;
    if (Canvas->TextWidth(candidate) < Width) return candidate;
  }
  return Text;
}

int ClassifyNumber(const QString& Text, const TFormatSettings& Settings) {
  // The tests run from strictest to loosest. A plain "123" therefore classifies as 0, never as 1
  // or 5.
  if (Text.isEmpty() || Text.count(u'-') > 1) return 2;
  if (!Settings.DecimalSeparator.isNull() && Text.count(Settings.DecimalSeparator) > 1) return 2;
  auto all = [&](auto&& Pred) { return std::all_of(Text.begin(), Text.end(), Pred); };
  // The check on unicode values below 128 keeps only ASCII digits, so other scripts' digits fail
  // the integer test.
  if (all([](QChar c) { return (c.isDigit() && c.unicode() < 128) || c == u'-'; })) return 0;
  // The allowed characters are fixed, but the spacing test uses the settings' separator, with
  // positions counted from 1. With ',' as the separator, "1,234" (separator at position 2) gives
  // 1. ",123" and "1,,2" fail the spacing test, and since ',' is not a hex character, both give 2.
  if (all([](QChar c) { return (c >= u'0' && c <= u'9') || c == u',' || c == u'-' || c == u'.'; })) {
    // Thousand separators: the first not at position 1, each more than two
    // positions after the one before.
    int previous = -1;
    bool spaced = true;
    for (int i = 0; i < Text.size(); ++i) {
      if (Text[i] != Settings.ThousandSeparator) continue;
      const int pos = i + 1;
      if ((previous < 0 && pos == 1) || (previous >= 0 && pos - previous <= 2)) spaced = false;
      previous = pos;
    }
    if (spaced) return 1;
  }
  // "ff" and "12ab" give 5. A text made only of decimal digits has already returned 0 above.
  if (all([](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f') || c == u'-';
      }))
    return 5;
  return 2;
}

bool IsRangeSeparator(QChar Ch) { return Ch == u',' || Ch == u'-' || Ch == u';'; }

QString RemoveThousandSeparators(const QString& Text, const TFormatSettings& Settings) {
  QString result = Text;
  // A null separator leaves the text unchanged.
  if (!Settings.ThousandSeparator.isNull()) result.remove(Settings.ThousandSeparator);
  return result;
}

QString CaseText(const QString& Text, bool CaseSensitive) { return CaseSensitive ? Text : Text.toUpper(); }

int HexToInt(const QString& Text) {
  // The value is built in 64 bits and checked after each digit, so it stops before it can
  // overflow. "80000000" reaches 0x80000000 and is held at 0x7FFFFFFF. A non-hex character still
  // shifts the value: "1z" gives 16.
  constexpr int64_t kMax = 0x7FFFFFFF;
  int64_t value = 0;
  for (QChar ch : Text) {
    int digit = 0;
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9')
      digit = c - u'0';
    else if (c >= u'a' && c <= u'f')
      digit = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
      digit = c - u'A' + 10;
    value = value * 16 + digit;
    if (value > kMax) return int(kMax);
  }
  return int(value);
}

double DpiScaleFor(int PixelsPerInch) {
  // A resolution that is zero, negative or 96 gives 1.0 without measuring any font.
  if (PixelsPerInch <= 0 || PixelsPerInch == 96) return 1.0;
  auto height = [](int Ppi) {
    QFont font;
    // Nine points as pixels: 12 px at 96 dpi and 18 px at 144 dpi. The ratio comes from the fonts'
    // metric heights, so it can differ from 144/96.
    font.setPixelSize(std::max(1, RoundEven(9.0 * Ppi / 72.0)));
    return QFontMetrics(font).height();
  };
  const int base = height(96);
  return base > 0 ? double(height(PixelsPerInch)) / base : 1.0;
}

double GetDropDownDpiScale(const TControl* Control) {
  // A CurrentPPI other than 96 is used directly. At 96 the lookup falls through to the form and
  // screen.
  if (Control && Control->CurrentPPI() != 96) return DpiScaleFor(Control->CurrentPPI());
  int ppi = Screen ? Screen->PixelsPerInch() : 96;
  // An unscaled form uses 96. A scaled form uses the ppi of the monitor under its centre. Without
  // a form, the screen's ppi is used, or 96 when there is no Screen.
  if (TCustomForm* form = Control ? GetParentForm(Control) : nullptr) {
    if (!form->Scaled())
      ppi = 96;
    else if (Screen)
      ppi = Screen->MonitorFromPoint(form->BoundsRect().CenterPoint()).PixelsPerInch();
  }
  return DpiScaleFor(ppi);
}

}  // namespace dropdowns
