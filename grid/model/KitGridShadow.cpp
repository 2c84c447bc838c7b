// The focus glow's mask, shadow and blur (see KitGridShadow.h).

#include "grid/model/KitGridShadow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/KitThemeNotifier.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win32/Theme.h"

// Each pixel is held in 32 bits, so every pixel carries an alpha byte; MergeMask and Assign both
// rely on four bytes per pixel.
TGridAlphaMask::TGridAlphaMask() { SetPixelFormat(pf32bit); }

// A mask source is copied as its opacity and its raw pixel rows, four bytes per pixel; any other
// source goes through the bitmap's own Assign, and is then set back to 32-bit.
void TGridAlphaMask::Assign(TPersistent* Source) {
  if (auto* other = dynamic_cast<TGridAlphaMask*>(Source)) {
    FOpacity = other->FOpacity;
    SetPixelFormat(pf32bit);
    SetSize(other->Width(), other->Height());
    for (int y = 0; y < Height(); ++y)
      std::memcpy(ScanLine(y), other->ScanLine(y), size_t(Width()) * 4);
    return;
  }
  TBitmap::Assign(Source);
  SetPixelFormat(pf32bit);
}

// Builds premultiplied 32-bit pixels from a 24-bit bitmap, with the mask's red channel as alpha.
// For example, a source byte of 200 with mask red 128 gives round(200 * 128 / 255) = 100 and alpha
// 128. A null argument or a bitmap that is not 24-bit leaves this mask unchanged.
void TGridAlphaMask::MergeMask(TBitmap* Mask, TBitmap* Bitmap, TColor) {
  if (Mask == nullptr || Bitmap == nullptr || Bitmap->PixelFormat() != pf24bit) return;
  const int w = Bitmap->Width();
  const int h = Bitmap->Height();
  SetPixelFormat(pf32bit);
  SetSize(w, h);
  // A mask smaller than the bitmap is not read at all: every pixel then comes out black with alpha
  // 0.
  const bool maskOk = Mask->Width() >= w && Mask->Height() >= h;
  // A mask that is not 24-bit is read as four bytes per pixel.
  const int maskBytes = Mask->PixelFormat() == pf24bit ? 3 : 4;
  for (int y = 0; y < h; ++y) {
    const auto* src = static_cast<const uint8_t*>(Bitmap->ScanLine(y));
    const auto* m = maskOk ? static_cast<const uint8_t*>(Mask->ScanLine(y)) : nullptr;
    auto* dst = static_cast<uint8_t*>(ScanLine(y));
    for (int x = 0; x < w; ++x) {
      // The mask's red channel (byte 2 of B, G, R).
      const int alpha = m ? m[x * maskBytes + 2] : 0;
      for (int c = 0; c < 3; ++c) dst[x * 4 + c] = uint8_t(Round(src[x * 3 + c] * alpha / 255.0));
      dst[x * 4 + 3] = uint8_t(alpha);
    }
  }
}

// Draws a white rounded rectangle on black, inset by half the pen width plus 2. With Width 100 and
// PenWidth 4 the rectangle is (4, 4, 96, 96). A PenWidth below 1 fills the shape; otherwise only
// its outline is drawn.
void DrawBlurredShadow(TBitmap* Bitmap, int Width, int Height, int Radius, int Corner, int PenWidth) {
  Bitmap->SetPixelFormat(pf24bit);
  Bitmap->SetSize(Width, Height);
  TCanvas* c = Bitmap->Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clBlack);
  c->Pen()->SetColor(clBlack);
  c->FillRect(TRect(0, 0, Width, Height));
  const int half = PenWidth / 2;
  const TRect r(half + 2, half + 2, Width - half - 2, Height - half - 2);
  if (PenWidth < 1) {
    c->Pen()->SetColor(clWhite);
    c->Brush()->SetColor(clWhite);
    c->RoundRect(r, Corner, Corner);
  } else {
    c->Pen()->SetColor(clWhite);
    c->Pen()->SetWidth(PenWidth);
    c->Brush()->SetStyle(bsClear);
    c->RoundRect(r, Corner, Corner);
    c->Brush()->SetStyle(bsSolid);
    c->Pen()->SetWidth(1);
  }
  // BlurBitmap needs the 24-bit format set above; a Radius of 0 or less leaves the edges hard.
  if (Radius > 0) BlurBitmap(Bitmap, Radius);
}

// Computes Gaussian weights for offsets -10..10 and normalises them. Outer pairs of weights are
// then dropped until their total reaches 1/510, but at least three weights are always kept, and
// the rest are normalised again. A Radius of 0 gives {0, 1, 0}.
std::vector<double> BlurKernel(double Radius) {
  constexpr int kMax = 10;
  std::vector<double> w(2 * kMax + 1);
  double sum = 0;
  for (int k = -kMax; k <= kMax; ++k) {
    // A radius of 0 has no spread: all weight at the centre.
    const double v = Radius > 0 ? std::exp(-(k / Radius) * (k / Radius) / 2) : (k == 0 ? 1.0 : 0.0);
    w[k + kMax] = v;
    sum += v;
  }
  for (double& v : w) v /= sum;
  int r = kMax;
  double dropped = 0;
  while (r > 1 && dropped < 1.0 / 510) {
    dropped += w[kMax - r] + w[kMax + r];
    --r;
  }
  std::vector<double> kept(w.begin() + (kMax - r), w.begin() + (kMax + r + 1));
  double total = 0;
  for (double v : kept) total += v;
  for (double& v : kept) v /= total;
  return kept;
}

// A separable blur: every row, then every column, is convolved with the kernel. Pixels beyond an
// edge repeat the edge pixel, and results are truncated to 0..255. A null or non-24-bit bitmap
// throws.
void BlurBitmap(TBitmap* Bitmap, double Radius) {
  if (Bitmap == nullptr || Bitmap->PixelFormat() != pf24bit)
    throw Exception(QStringLiteral("Blur only works for 24-bit bitmaps"));
  const std::vector<double> kernel = BlurKernel(Radius);
  const int r = int(kernel.size() / 2);
  const int w = Bitmap->Width();
  const int h = Bitmap->Height();
  if (w == 0 || h == 0) return;
  // The blur works on a packed copy of the pixels, w * 3 bytes per row, so row padding plays no
  // part.
  std::vector<uint8_t> img(size_t(w) * h * 3);
  for (int y = 0; y < h; ++y) std::memcpy(&img[size_t(y) * w * 3], Bitmap->ScanLine(y), size_t(w) * 3);
  // Each line is copied first, so every output pixel is computed from neighbours that have not
  // been blurred yet.
  auto blurLine = [&](uint8_t* base, int count, int stride) {
    std::vector<uint8_t> line(size_t(count) * 3);
    for (int i = 0; i < count; ++i)
      for (int c = 0; c < 3; ++c) line[size_t(i) * 3 + c] = base[size_t(i) * stride + c];
    for (int i = 0; i < count; ++i)
      for (int c = 0; c < 3; ++c) {
        double s = 0;
        for (int k = -r; k <= r; ++k) s += kernel[k + r] * line[size_t(std::clamp(i + k, 0, count - 1)) * 3 + c];
        base[size_t(i) * stride + c] = uint8_t(s >= 255 ? 255 : (s < 0 ? 0 : int(s)));
      }
  };
  // Rows, then columns; an interior row (column) more than 20 pixels from
  // both ends is a copy of the blurred row (column) 15.
  for (int y = 0; y < h; ++y) {
    // With h = 100, rows 0..20 and 79..99 are blurred and rows 21..78 copy row 15, which has
    // already been blurred because the loop runs in ascending order.
    if (y > 20 && y < h - 21 && h > 15) {
      std::memcpy(&img[size_t(y) * w * 3], &img[size_t(15) * w * 3], size_t(w) * 3);
      continue;
    }
    blurLine(&img[size_t(y) * w * 3], w, 3);
  }
  for (int x = 0; x < w; ++x) {
    if (x > 20 && x < w - 21 && w > 15) {
      for (int y = 0; y < h; ++y)
        std::memcpy(&img[(size_t(y) * w + x) * 3], &img[(size_t(y) * w + 15) * 3], 3);
      continue;
    }
    blurLine(&img[size_t(x) * 3], h, w * 3);
  }
  for (int y = 0; y < h; ++y) std::memcpy(Bitmap->ScanLine(y), &img[size_t(y) * w * 3], size_t(w) * 3);
}

// (IsWinXPOrLater is the theme detection's, in the foundation.)
bool IsThemedXP() { return IsWinXPOrLater() && IsThemeActive() && IsComCtl6(); }

// Returns 0 when theming is off, when the theme name cannot be read, or when the name is not one
// of the three listed.
int GetXPColorScheme() {
  if (!IsThemedXP()) return 0;
  WCHAR scheme[256] = {};
  if (FAILED(GetCurrentThemeName(nullptr, 0, scheme, 256, nullptr, 0))) return 0;
  const QString name = QString::fromUtf16(scheme);
  if (name == QLatin1String("NormalColor")) return 1;
  if (name == QLatin1String("HomeStead")) return 2;
  if (name == QLatin1String("Metallic")) return 3;
  return 0;
}
