// Fonts, metrics, extents and text output.

#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/win32/GdiInternal.h"
#include "tests/platform/win32/GdiTestSupport.h"

using namespace gditest;

namespace {
// Reads the metrics of the font now selected in dc. A failed call is recorded as a non-fatal
// failure, and the value-initialised struct is still returned, so the test goes on.
TEXTMETRICW Metrics(HDC dc) {
  TEXTMETRICW tm{};
  EXPECT_TRUE(GetTextMetrics(dc, &tm));
  return tm;
}
// The buffer is zeroed and its full size of 64 is passed, so it ends in a null even if the call
// writes nothing. The return builds the string up to the first null.
std::u16string Face(HDC dc) {
  WCHAR buf[64] = {};
  GetTextFace(dc, 64, buf);
  return buf;
}
// Gives only the horizontal extent in logical units. A failed call is reported without stopping
// the test, and cx is then 0.
int Width(HDC dc, const std::u16string& s) {
  SIZE sz{};
  EXPECT_TRUE(GetTextExtentPoint32(dc, s.c_str(), int(s.size()), &sz));
  return sz.cx;
}
}  // namespace

// A negative height asks for the character height, so the cell minus its internal leading must
// equal h. For example, h = 13 with 3 of leading gives tmHeight 16. A positive height asks for the
// whole cell, and the realised cell may be up to 2 below it.
TEST(GdiFonts, NegativeHeightIsTheCharacterHeightPositiveTheCell) {
  Canvas c;
  for (int h : {8, 11, 13, 20, 40}) {
    Owned<HFONT> f(TestFont(-h));
    Selected s(c.dc(), f);
    const TEXTMETRICW tm = Metrics(c.dc());
    // Holds for every size: the cell is exactly ascent over descent.
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, h) << h;
    EXPECT_GE(tm.tmInternalLeading, 0);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
  }
  for (int h : {12, 16, 30}) {
    Owned<HFONT> f(TestFont(h));
    Selected s(c.dc(), f);
    const TEXTMETRICW tm = Metrics(c.dc());
    // A positive request is a ceiling, so tmHeight must lie in [h - 2, h], e.g. [10, 12] for 12.
    EXPECT_LE(tm.tmHeight, h) << h;
    EXPECT_GE(tm.tmHeight, h - 2) << h;
  }
}

// GetTextFace must report the family a requested face resolves to, not the name asked for. The
// lower-case "segoe ui" row checks that the lookup ignores case.
TEST(GdiFonts, FaceNamesMapToInstalledFamilies) {
  struct Case {
    const char16_t* face;
    const char16_t* family;
  } cases[] = {
      {u"Arial", u"Liberation Sans"},        {u"Times New Roman", u"Liberation Serif"},
      {u"Courier New", u"Liberation Mono"},  {u"Tahoma", u"DejaVu Sans"},
      {u"MS Sans Serif", u"DejaVu Sans"},    {u"Segoe UI", u"DejaVu Sans"},
      {u"segoe ui", u"DejaVu Sans"},
  };
  Canvas c;
  for (const Case& k : cases) {
    Owned<HFONT> f(TestFont(-12, FW_NORMAL, k.face));
    Selected s(c.dc(), f);
    EXPECT_EQ(Face(c.dc()), std::u16string(k.family));
  }
  // In a fixed-pitch font, four narrow letters and four wide ones have the same extent.
  Owned<HFONT> mono(TestFont(-12, FW_NORMAL, u"Courier New"));
  Selected s(c.dc(), mono);
  EXPECT_EQ(Width(c.dc(), u"iiii"), Width(c.dc(), u"WWWW"));
  // The bit is tested against 0 rather than for being set, because its meaning is inverted.
  EXPECT_EQ(Metrics(c.dc()).tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << "a clear bit means fixed pitch";
}

TEST(GdiFonts, WeightItalicAndWidth) {
  Canvas c;
  // The same height and face are used, so only the weight differs between the two widths compared
  // below.
  Owned<HFONT> normal(TestFont(-14)), bold(TestFont(-14, FW_BOLD));
  int wn, wb;
  {
    Selected s(c.dc(), normal);
    wn = Width(c.dc(), u"Hello world");
    EXPECT_EQ(Metrics(c.dc()).tmWeight, FW_NORMAL);
  }
  {
    Selected s(c.dc(), bold);
    wb = Width(c.dc(), u"Hello world");
    EXPECT_EQ(Metrics(c.dc()).tmWeight, FW_BOLD);
  }
  EXPECT_GT(wb, wn);
  // No face name is set. lfWidth 3 asks for an average character width far below what a -14 font
  // would realise, so the whole string must come out narrower than the normal font.
  LOGFONTW lf{};
  lf.lfHeight = -14;
  lf.lfItalic = 1;
  lf.lfWidth = 3;
  Owned<HFONT> narrow(CreateFontIndirect(&lf));
  Selected s(c.dc(), narrow);
  EXPECT_EQ(Metrics(c.dc()).tmItalic, 1);
  EXPECT_LT(Width(c.dc(), u"Hello world"), wn) << "a small average width condenses the font";
}

// Font objects of one description share one realisation; a description
// that differs in any field realises apart. The base font is drawn first
// each time (so it is realised and kept), then a font that differs from it
// in one field must draw other pixels; a font equal to it in every field
// read, its face name followed by other characters past its end, draws the
// same ones.
TEST(GdiFonts, DescriptionsThatDifferInOneFieldRealiseApart) {
  LOGFONTW base{};
  base.lfHeight = -15;
  base.lfWeight = FW_NORMAL;
  base.lfCharSet = DEFAULT_CHARSET;
  base.lfQuality = ANTIALIASED_QUALITY;
  const std::u16string face = u"DejaVu Sans";
  // No terminator is copied. The rest of lfFaceName is still zero from base{}, and that zero ends
  // the name.
  std::copy(face.begin(), face.end(), base.lfFaceName);
  // Each drawing gets a fresh canvas of the same size, so two images differ only through the font.
  // copy() keeps the pixels after the canvas is destroyed on return.
  const auto draw = [](const LOGFONTW& lf) {
    Canvas c(160, 40);
    Owned<HFONT> f(CreateFontIndirect(&lf));
    Selected s(c.dc(), f);
    SetBkMode(c.dc(), TRANSPARENT);
    const std::u16string text = u"Hamburg 0123 Wq";
    TextOut(c.dc(), 4, 8, text.c_str(), int(text.size()));
    return c.image().copy();
  };
  struct Variant {
    const char* field;
    void (*change)(LOGFONTW&);
  };
  const Variant variants[] = {
      {"height", [](LOGFONTW& lf) { lf.lfHeight = -16; }},
      {"height as a cell", [](LOGFONTW& lf) { lf.lfHeight = 15; }},
      {"width", [](LOGFONTW& lf) { lf.lfWidth = 4; }},
      {"weight", [](LOGFONTW& lf) { lf.lfWeight = FW_BOLD; }},
      {"italic", [](LOGFONTW& lf) { lf.lfItalic = 1; }},
      {"underline", [](LOGFONTW& lf) { lf.lfUnderline = 1; }},
      {"strike-out", [](LOGFONTW& lf) { lf.lfStrikeOut = 1; }},
      {"quality", [](LOGFONTW& lf) { lf.lfQuality = NONANTIALIASED_QUALITY; }},
      {"face",
       [](LOGFONTW& lf) {
         const std::u16string mono = u"Courier New";
         // The whole array is zeroed first so that no character of the old name survives after the
         // new one.
         std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), u'\0');
         std::copy(mono.begin(), mono.end(), lf.lfFaceName);
       }},
      {"face that goes on past the other's end",
       [](LOGFONTW& lf) {
         // This name is longer than the base's 11 characters, so it overwrites the base name and
         // its terminator, and no fill is needed. It matches the base on all 11 base characters
         // and differs only after them. A comparison that stopped at the shorter name would
         // wrongly call the two descriptions equal.
         const std::u16string mono = u"DejaVu Sans Mono";
         std::copy(mono.begin(), mono.end(), lf.lfFaceName);
       }},
  };
  for (const Variant& v : variants) {
    const QImage before = draw(base);
    LOGFONTW other = base;
    v.change(other);
    EXPECT_NE(draw(other), before) << v.field;
  }
  LOGFONTW same = base;
  // face.size() + 1 is index 12. Index 11 stays the terminator, so the name read up to its null is
  // unchanged, and only a comparison of the bytes past it could tell the two apart.
  same.lfFaceName[face.size() + 1] = u'x';  // past the name's end
  const QImage before = draw(base);
  EXPECT_EQ(draw(same), before);
}

TEST(GdiText, ExtentsGrowWithTheText) {
  Canvas c;
  Owned<HFONT> f(TestFont(-13));
  Selected s(c.dc(), f);
  SIZE empty{};
  // An empty string has no width but still takes one full cell height.
  GetTextExtentPoint32(c.dc(), u"", 0, &empty);
  EXPECT_EQ(empty.cx, 0);
  EXPECT_EQ(empty.cy, Metrics(c.dc()).tmHeight);
  EXPECT_LT(Width(c.dc(), u"abc"), Width(c.dc(), u"abcdef"));
  const int extra = 3;
  const int before = Width(c.dc(), u"abcd");
  SetTextCharacterExtra(c.dc(), extra);
  // The extra spacing is added once per character: 4 characters at 3 units each add 12.
  EXPECT_EQ(Width(c.dc(), u"abcd"), before + 4 * extra);
  // Reset so the extents taken later are not inflated.
  SetTextCharacterExtra(c.dc(), 0);

  const std::u16string text = u"The quick brown fox";
  std::vector<int> dx(text.size());
  int fit = -1;
  SIZE sz{};
  // The limit is exactly the extent of "The quick", so 9 characters fit. The space that follows
  // would go past the limit.
  const int max = Width(c.dc(), u"The quick");
  ASSERT_TRUE(GetTextExtentExPoint(c.dc(), text.c_str(), int(text.size()), max, &fit, dx.data(), &sz));
  EXPECT_EQ(fit, 9);
  // dx holds cumulative extents from the start of the string, so they never decrease, and the last
  // one that fits is within max.
  for (int i = 1; i < fit; ++i) EXPECT_GE(dx[size_t(i)], dx[size_t(i - 1)]);
  EXPECT_LE(dx[size_t(fit - 1)], max);
  EXPECT_EQ(sz.cx, Width(c.dc(), text));
  // Passing no fit pointer means the limit of 0 is not applied, so dx is filled for the whole
  // string. Its last entry then matches the full width.
  ASSERT_TRUE(GetTextExtentExPoint(c.dc(), text.c_str(), int(text.size()), 0, nullptr, dx.data(), &sz));
  EXPECT_NEAR(dx.back(), sz.cx, 1) << "without a fit count every partial extent is given";
  // A negative count is rejected rather than read as a null-terminated length.
  EXPECT_FALSE(GetTextExtentPoint32(c.dc(), u"x", -1, &sz));
}

TEST(GdiText, TextAlignPlacesTheReferencePoint) {
  Owned<HFONT> f(TestFont(-20));
  struct Case {
    UINT align;
  } cases[] = {{TA_LEFT | TA_TOP}, {TA_CENTER | TA_TOP}, {TA_RIGHT | TA_TOP}, {TA_LEFT | TA_BASELINE}, {TA_LEFT | TA_BOTTOM}};
  for (const Case& k : cases) {
    // A fresh canvas for each alignment means the ink comes only from this one output at the
    // reference point (100, 50).
    Canvas c(200, 100);
    Selected s(c.dc(), f);
    const TEXTMETRICW tm = Metrics(c.dc());
    const int w = Width(c.dc(), u"HHH");
    SetTextAlign(c.dc(), k.align);
    ASSERT_TRUE(TextOut(c.dc(), 100, 50, u"HHH", 3));
    const QRect ink = c.Ink();
    ASSERT_FALSE(ink.isEmpty());
    // Masking with TA_CENTER (6) isolates the horizontal bits: TA_LEFT 0, TA_RIGHT 2, TA_CENTER 6.
    // Masking with TA_BASELINE (24) below isolates the vertical ones: TA_TOP 0, TA_BOTTOM 8,
    // TA_BASELINE 24.
    switch (k.align & TA_CENTER) {
      case TA_LEFT: EXPECT_NEAR(ink.left(), 100, 3); break;
      case TA_CENTER: EXPECT_NEAR(ink.center().x(), 100, 3); break;
      // QRect::right() is inclusive, so text ending at x = 100 has its last ink column at 99.
      case TA_RIGHT: EXPECT_NEAR(ink.right(), 99, 3); break;
    }
    EXPECT_LE(ink.width(), w + 2);
    switch (k.align & TA_BASELINE) {
      // Capitals start below the internal leading, so their top lies between the point and the
      // leading plus a slack of 4.
      case TA_TOP: EXPECT_GE(ink.top(), 50); EXPECT_LE(ink.top(), 50 + tm.tmInternalLeading + 4); break;
      case TA_BASELINE: EXPECT_NEAR(ink.bottom(), 49, 1) << "capitals sit on the baseline"; break;
      // With TA_BOTTOM the cell ends at 50, and the baseline sits tmDescent above that. Capitals
      // have no descent, so their ink ends at 49 - tmDescent.
      case TA_BOTTOM: EXPECT_NEAR(ink.bottom(), 49 - tm.tmDescent, 1); break;
    }
  }
}

TEST(GdiText, BackgroundModeAndExtTextOutOptions) {
  Owned<HFONT> f(TestFont(-16));
  for (int mode : {TRANSPARENT, OPAQUE}) {
    Canvas c(100, 40);
    Selected s(c.dc(), f);
    SetBkMode(c.dc(), mode);
    SetBkColor(c.dc(), kGreen);
    TextOut(c.dc(), 10, 10, u"Ab", 2);
    const int w = Width(c.dc(), u"Ab");
    // Only OPAQUE paints the background over the cell, so its top-left pixel is green only then.
    // The pixel just past the cell's width stays white in both modes.
    EXPECT_EQ(c.Px(10, 10) == kGreen, mode == OPAQUE) << "the cell's corner";
    EXPECT_EQ(c.Px(10 + w, 10), kWhite);
    if (mode == OPAQUE) {
      // The background fill covers exactly the text cell: the extent's width by tmHeight.
      EXPECT_EQ(c.InkOf(kGreen), QRect(10, 10, w, Metrics(c.dc()).tmHeight));
    }
  }
  Canvas c(100, 40);
  Selected s(c.dc(), f);
  SetBkColor(c.dc(), kRed);
  RECT r{5, 5, 30, 20};
  // With no text, ETO_OPAQUE just fills the rectangle. RECT's right and bottom are exclusive, so
  // the last filled pixel is (29, 19).
  ASSERT_TRUE(ExtTextOut(c.dc(), 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr));
  EXPECT_EQ(c.InkOf(kRed), QRect(QPoint(5, 5), QPoint(29, 19)));
  c.Fill(kWhite);
  SetBkMode(c.dc(), TRANSPARENT);
  RECT clip{0, 0, 12, 40};
  // The clip rectangle's right edge of 12 is exclusive, so no ink may go past column 11. Some of
  // the first W still shows.
  ExtTextOut(c.dc(), 5, 5, ETO_CLIPPED, &clip, u"WWWW", 4, nullptr);
  EXPECT_LE(c.Ink().right(), 11);
  EXPECT_FALSE(c.Ink().isEmpty());
  // Placed characters.
  c.Fill(kWhite);
  const INT dx[] = {30, 30};
  ExtTextOut(c.dc(), 0, 0, 0, nullptr, u"II", 2, dx);
  const QRect ink = c.Ink();
  EXPECT_GE(ink.width(), 30);
  EXPECT_LT(ink.width(), 40);
}

TEST(GdiText, UpdateCpAdvancesTheCurrentPosition) {
  Canvas c(200, 40);
  Owned<HFONT> f(TestFont(-14));
  Selected s(c.dc(), f);
  SetTextAlign(c.dc(), TA_UPDATECP);
  MoveToEx(c.dc(), 10, 5, nullptr);
  // With TA_UPDATECP the given (999, 999) is ignored. Drawing starts at the current position and
  // moves it on by the text's width, while y stays where it was.
  TextOut(c.dc(), 999, 999, u"abc", 3);
  POINT cp{};
  GetCurrentPositionEx(c.dc(), &cp);
  EXPECT_EQ(cp.x, 10 + Width(c.dc(), u"abc"));
  EXPECT_EQ(cp.y, 5);
  EXPECT_NEAR(c.Ink().left(), 10, 2);
}

TEST(GdiText, EscapementRotatesText) {
  Canvas flat(200, 200), up(200, 200), down(200, 200);
  // An escapement of 900 or -900 tenths of a degree turns the baseline a quarter turn each way.
  Owned<HFONT> f0(TestFont(-16)), f90(TestFont(-16, FW_NORMAL, u"Tahoma", 900)),
      fm90(TestFont(-16, FW_NORMAL, u"Tahoma", -900));
  {
    Selected s(flat.dc(), f0);
    TextOut(flat.dc(), 100, 100, u"Rotated text", 12);
  }
  {
    Selected s(up.dc(), f90);
    TextOut(up.dc(), 100, 100, u"Rotated text", 12);
  }
  {
    Selected s(down.dc(), fm90);
    TextOut(down.dc(), 100, 100, u"Rotated text", 12);
  }
  const QRect a = flat.Ink(), b = up.Ink(), d = down.Ink();
  EXPECT_GT(a.width(), a.height());
  EXPECT_GT(b.height(), b.width()) << "900 tenths of a degree: a tall ink box";
  // Rotation keeps the run's length, so the tall box is about as high as the flat one is wide.
  EXPECT_NEAR(b.height(), a.width(), 3);
  EXPECT_LE(b.bottom(), 101) << "counter-clockwise: the text runs upwards";
  // Turned counter-clockwise, the cell, which lies below the point when flat, lies to its right.
  // Turned clockwise it lies to the left, hence d.right() <= 101.
  EXPECT_GE(b.left(), 99);
  EXPECT_GE(d.top(), 99) << "clockwise: downwards";
  EXPECT_LE(d.right(), 101);
}

TEST(GdiText, UnderlineAndStrikeOutAddInk) {
  auto inkCount = [](BYTE underline, BYTE strike) {
    Canvas c(120, 40);
    LOGFONTW lf{};
    lf.lfHeight = -16;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strike;
    Owned<HFONT> f(CreateFontIndirect(&lf));
    Selected s(c.dc(), f);
    TextOut(c.dc(), 5, 5, u"ooo", 3);
    // Both the count of non-white pixels and their bounding box are returned, so the tests can
    // tell more ink from ink that lies elsewhere.
    return std::make_pair(c.CountNot(kWhite), c.Ink());
  };
  const auto plain = inkCount(0, 0), under = inkCount(1, 0), strike = inkCount(0, 1);
  EXPECT_GT(under.first, plain.first);
  // "ooo" has no descenders, so an underline drawn below the baseline lowers the bottom of the
  // ink. A strike-out lies inside the letters' band and leaves the bottom as it was.
  EXPECT_GT(under.second.bottom(), plain.second.bottom());
  EXPECT_GT(strike.first, plain.first);
  EXPECT_EQ(strike.second.bottom(), plain.second.bottom());
}

TEST(GdiText, FontsScaleWithTheMapping) {
  Owned<HFONT> f(TestFont(-12));
  Canvas plain(200, 100), doubled(200, 100);
  TEXTMETRICW tp{}, td{};
  {
    Selected s(plain.dc(), f);
    GetTextMetrics(plain.dc(), &tp);
    TextOut(plain.dc(), 5, 5, u"Scale", 5);
  }
  {
    // A window extent of 1 over a viewport extent of 2 maps each logical unit to 2 device pixels
    // on both axes.
    SetMapMode(doubled.dc(), MM_ANISOTROPIC);
    SetWindowExtEx(doubled.dc(), 1, 1, nullptr);
    SetViewportExtEx(doubled.dc(), 2, 2, nullptr);
    Selected s(doubled.dc(), f);
    GetTextMetrics(doubled.dc(), &td);
    TextOut(doubled.dc(), 5, 5, u"Scale", 5);
  }
  EXPECT_NEAR(td.tmHeight, tp.tmHeight, 1) << "metrics stay in logical units";
  EXPECT_NEAR(doubled.Ink().height(), 2 * plain.Ink().height(), 2);
  EXPECT_NEAR(doubled.Ink().width(), 2 * plain.Ink().width(), 3);
  // The logical x of 5 lands at device column 10.
  EXPECT_NEAR(doubled.Ink().left(), 10, 2);
  // A flipped mapping (y upwards) keeps the text upright.
  Canvas lometric(300, 300);
  // In MM_LOMETRIC each logical unit is 0.1 mm and y grows upwards. Moving the viewport origin to
  // device row 300 puts logical y = 0 on the bottom edge, so positive logical y values fall on the
  // canvas.
  SetMapMode(lometric.dc(), MM_LOMETRIC);
  SetViewportOrgEx(lometric.dc(), 0, 300, nullptr);
  Owned<HFONT> big(TestFont(-50));  // 5 mm
  Selected s(lometric.dc(), big);
  TextOut(lometric.dc(), 10, 600, u"T", 1);  // 6 cm up from the bottom
  const QRect ink = lometric.Ink();
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_NEAR(ink.top(), 300 - 227, 4);
  // The bar of the T is at the top: more ink in the first rows than the last.
  int top = 0, bottom = 0;
  // Counts the non-white pixels in the top and bottom rows of the ink box. An upside-down T would
  // give the opposite order.
  for (int x = ink.left(); x <= ink.right(); ++x) {
    top += lometric.Px(x, ink.top()) != kWhite;
    bottom += lometric.Px(x, ink.bottom()) != kWhite;
  }
  EXPECT_GT(top, bottom);
}

// A text drawn again with the same font takes its shaped glyph runs from
// the kept ones; they must draw the pixels shaping it again draws. Random
// fonts (faces, character and cell heights, weights, italic, quality,
// condensed, underline and strike-out), random texts (Latin with accents,
// digits and punctuation, letters that ligate, Greek, Cyrillic, and texts
// the runs leave alone: Hebrew, a tab, a character beyond the basic
// plane), through TextOut in each alignment, ExtTextOut opaque and clipped,
// and DrawText, with and without a clip region and an opaque background.
// Each case is drawn three times (the first shapes, the others take the
// kept runs) and compared with a drawing that always shapes. 400 cases;
// GDI_SHAPED_RUN_CASES more when set.
TEST(GdiText, KeptRunsDrawWhatShapingDraws) {
  int extra = 0;
  // A negative or non-numeric value gives 0 extra cases through atoi and the max.
  if (const char* v = std::getenv("GDI_SHAPED_RUN_CASES")) extra = std::max(0, std::atoi(v));
  static const char16_t* const faces[] = {u"Tahoma", u"Arial", u"Courier New", u"Times New Roman", u"DejaVu Serif"};
  static const char16_t* const words[] = {u"r12c3",    u"Lead",    u"84759", u"F",          u"Éclair", u"zèbre",
                                          u"Ødegaard", u"office",  u"ffi",   u"AV",         u"Wq",     u"To",
                                          u"(3,5)",    u"42.50 €", u"Ωμέγα", u"Привет",     u"мир",    u"@",
                                          u"x-y/z",    u"שלום",    u"a\tb",  u"\U0001F600", u"",       u"  "};
  // The fixed seed draws the same cases in every run, so the case number in a failure message
  // points to one font and text.
  std::mt19937 rng(6202);
  const auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
  Canvas kept(180, 44), shaped(180, 44);
  for (int i = 0; i < 400 + extra; ++i) {
    LOGFONTW lf{};
    // In a quarter of the cases the height is a positive cell height of 12 to 21. In the rest it
    // is a negative character height of 9 to 20.
    lf.lfHeight = pick(4) == 0 ? 12 + pick(10) : -(9 + pick(12));
    lf.lfWeight = pick(3) == 0 ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = BYTE(pick(4) == 0);
    lf.lfUnderline = BYTE(pick(8) == 0);
    lf.lfStrikeOut = BYTE(pick(10) == 0);
    lf.lfWidth = pick(6) == 0 ? 4 : 0;
    lf.lfQuality = BYTE(pick(3) == 0 ? NONANTIALIASED_QUALITY : ANTIALIASED_QUALITY);
    const std::u16string face = faces[pick(5)];
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    std::u16string text;
    // One to four words are joined with spaces, and pop_back drops the trailing one. The empty and
    // blank words can leave a text that is only spaces.
    for (int w = 1 + pick(4); w > 0; --w) text += std::u16string(words[pick(int(std::size(words)))]) + u" ";
    text.pop_back();
    const int call = pick(6);
    const int clip = pick(3);
    const bool opaque = pick(3) == 0;
    // All state set here sits between SaveDC and RestoreDC, so both canvases start each drawing
    // from the same alignment, colours and clip.
    const auto draw = [&](HDC dc) {
      const int saved = SaveDC(dc);
      Owned<HFONT> f(CreateFontIndirect(&lf));
      SelectObject(dc, f);
      SetTextColor(dc, RGB(0x10, 0x30, 0xA0));
      SetBkColor(dc, RGB(0xF0, 0xE0, 0x40));
      SetBkMode(dc, opaque ? OPAQUE : TRANSPARENT);
      if (clip == 1) IntersectClipRect(dc, 10, 4, 150, 36);
      if (clip == 2) {
        Owned<HRGN> rgn(CreateEllipticRgn(0, 0, 170, 44));
        SelectClipRgn(dc, rgn);
      }
      const int n = int(text.size());
      RECT r{6, 4, 172, 40};
      switch (call) {
        case 0: TextOut(dc, 4, 6, text.c_str(), n); break;
        case 1:
          SetTextAlign(dc, TA_CENTER | TA_BASELINE);
          TextOut(dc, 90, 30, text.c_str(), n);
          break;
        case 2:
          SetTextAlign(dc, TA_RIGHT | TA_BOTTOM);
          TextOut(dc, 176, 40, text.c_str(), n);
          break;
        case 3: ExtTextOut(dc, 3, 8, ETO_OPAQUE | ETO_CLIPPED, &r, text.c_str(), n, nullptr); break;
        case 4: DrawText(dc, text.c_str(), n, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX); break;
        default: DrawText(dc, text.c_str(), n, &r, DT_WORDBREAK | DT_EXPANDTABS | DT_END_ELLIPSIS); break;
      }
      RestoreDC(dc, saved);
      // The stock font is selected last so that f is no longer selected in the DC when it goes out
      // of scope at the end of the lambda.
      SelectObject(dc, GetStockObject(SYSTEM_FONT));
    };
    shaped.Fill(kWhite);
    // The reference image is drawn with the kept runs switched off, so every glyph in it is shaped
    // afresh. The earlier setting is held in was and put back after the case.
    const bool was = gdi::UseShapedRuns(false);
    draw(shaped.dc());
    gdi::UseShapedRuns(true);
    for (int again = 0; again < 3; ++again) {
      kept.Fill(kWhite);
      draw(kept.dc());
      // ASSERT stops at the first mismatch. The message gives the case, the repetition, the call
      // and the text needed to replay it.
      ASSERT_EQ(kept.image(), shaped.image()) << "case " << i << ", drawing " << again << ", call " << call
                                              << ", text \"" << QString::fromStdU16String(text).toStdString() << "\"";
    }
    gdi::UseShapedRuns(was);
  }
}
