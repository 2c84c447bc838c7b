// The drop-down's looks under the visual theme and an application style:
// the button's combo-box arrow and push button in the themed, styled, flat
// and classic looks (each state against the theme's or the style's own
// drawing of that state), the bars' and the pop-up's background under an
// application style, the repaint a theme change brings, the drawing
// routines the button and the bars share, and a bar button's Down set while
// loading.

#include <QImage>
#include <functional>
#include <map>

#include "dropdowns/DropDownHelpers.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Themes.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Theme.h"
#include "tests/dropdowns/DropDownTestSupport.h"
#include "tests/support/PixelProbes.h"

using namespace vcltest;
using namespace droptest;

namespace {

// Puts the theme switch and the application style back after each test.
class DropDownThemeTest : public DropDownFormTest {
 public:
  void TearDown() override {
    SetThemeActive(TRUE);
    TStyleManager::SetStyle(QStringLiteral("Windows"));
    DropDownFormTest::TearDown();
  }
};

// Pixels whose colour differs between A and B inside Region.
int Differences(const QImage& A, const QImage& B, const QRect& Region) {
  int n = 0;
  for (int y = Region.top(); y <= Region.bottom(); ++y)
    for (int x = Region.left(); x <= Region.right(); ++x)
      if ((probe::At(A, x, y) & 0xFFFFFF) != (probe::At(B, x, y) & 0xFFFFFF)) ++n;
  return n;
}

// Left out of the comparisons: the theme leaves it where it does not draw
// (rounded corners).
constexpr TColor kUnpainted = 0xFF00FF;

// A bitmap of W x H filled with Fill, then drawn on by Draw.
QImage Reference(int W, int H, TColor Fill, const std::function<void(TCanvas*)>& Draw) {
  TBitmap bitmap;
  bitmap.SetSize(W, H);
  bitmap.Canvas()->Brush()->SetColor(Fill);
  bitmap.Canvas()->FillRect(TRect(0, 0, W, H));
  Draw(bitmap.Canvas());
  return bitmap.ToImage().convertToFormat(QImage::Format_RGB32);
}

QImage ThemePart(int W, int H, const char16_t* Class, int Part, int State, const RECT& R, TColor Fill) {
  return Reference(W, H, Fill, [&](TCanvas* c) {
    HTHEME theme = OpenThemeData(nullptr, Class);
    ASSERT_NE(theme, nullptr);
    DrawThemeBackground(theme, c->Handle(), Part, State, &R, nullptr);
    CloseThemeData(theme);
  });
}

// The theme's part drawn over the background Actual shows where the theme
// leaves pixels alone (found with a first drawing over kUnpainted), so that
// the blended edges of rounded corners match too. Covered receives the
// number of pixels the theme drew on.
QImage ThemeOver(const QImage& Actual, const char16_t* Class, int Part, int State, const RECT& R, int& Covered) {
  const int w = Actual.width(), h = Actual.height();
  const QImage probeRef = ThemePart(w, h, Class, Part, State, R, kUnpainted);
  TColor background = clWhite;
  Covered = 0;
  bool found = false;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (probe::BgrAt(probeRef, x, y) != uint32_t(kUnpainted)) {
        ++Covered;
      } else if (!found) {
        background = TColor(probe::BgrAt(Actual, x, y));
        found = true;
      }
    }
  return ThemePart(w, h, Class, Part, State, R, background);
}

std::unique_ptr<TBitmap> SolidGlyph(int W, int H, TColor Body, TColor Key) {
  auto glyph = std::make_unique<TBitmap>();
  glyph->SetSize(W, H);
  glyph->Canvas()->Brush()->SetColor(Body);
  glyph->Canvas()->FillRect(TRect(0, 0, W, H));
  // The transparent colour sits in the corners.
  glyph->Canvas()->Brush()->SetColor(Key);
  for (QPoint p : {QPoint(0, 0), QPoint(W - 1, 0), QPoint(0, H - 1), QPoint(W - 1, H - 1)})
    glyph->Canvas()->FillRect(TRect(p.x(), p.y(), p.x() + 1, p.y() + 1));
  return glyph;
}

enum TState { stNormal, stHot, stPressed, stDisabled };

}  // namespace

// The arrow button in every look and state: the theme's combo-box button
// (drawn from one pixel right of the left edge) with the state the button is
// in, the application style's combo-box button, the classic arrow without a
// theme; a glyph and the coloured look win over all of them.
TEST_F(DropDownThemeTest, TheArrowButtonFollowsTheThemeAndTheApplicationStyle) {
  enum TLook { lkThemed, lkStyled, lkClassic, lkGlyph, lkColoured };
  struct TCase {
    const char* Name;
    bool Themes;
    const char* Style;  // the active application style
    bool ClientStyled;  // seClient in the drop-down's StyleElements
    bool Glyph, Coloured;
    TState State;
    TLook Look;
    int Expected;  // the theme's state, or the style's element
  };
  const TCase cases[] = {
      {"themed normal", true, "Windows", true, false, false, stNormal, lkThemed, CBXS_NORMAL},
      {"themed hot", true, "Windows", true, false, false, stHot, lkThemed, CBXS_HOT},
      {"themed pressed (open)", true, "Windows", true, false, false, stPressed, lkThemed, CBXS_PRESSED},
      {"themed, read-only: disabled", true, "Windows", true, false, false, stDisabled, lkThemed, CBXS_DISABLED},
      {"styled normal", true, "Cyan Night", true, false, false, stNormal, lkStyled, tcDropDownButtonNormal},
      {"styled hot", true, "Cyan Night", true, false, false, stHot, lkStyled, tcDropDownButtonHot},
      {"styled pressed", true, "Cyan Night", true, false, false, stPressed, lkStyled, tcDropDownButtonPressed},
      {"styled, read-only: the style has no disabled button here", true, "Cyan Night", true, false, false, stDisabled,
       lkStyled, tcDropDownButtonNormal},
      {"style without seClient: the theme", true, "Cyan Night", false, false, false, stNormal, lkThemed, CBXS_NORMAL},
      {"style without seClient nor theme: classic", false, "Cyan Night", false, false, false, stNormal, lkClassic, 0},
      {"no theme: classic", false, "Windows", true, false, false, stNormal, lkClassic, 0},
      {"glyph over the theme", true, "Windows", true, true, false, stNormal, lkGlyph, 0},
      {"glyph over the style", true, "Luna", true, true, false, stHot, lkGlyph, 0},
      {"coloured over the theme, read-only too", true, "Windows", true, false, true, stDisabled, lkColoured, 0},
      {"coloured over the style", true, "Luna", true, false, true, stNormal, lkColoured, 0},
  };
  Drop->SetDropDownWidth(120);
  Drop->SetDropDownHeight(60);
  std::map<int, QImage> themed;  // by theme state, for the distinctness check
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetThemeActive(c.Themes ? TRUE : FALSE);
    TStyleManager::SetStyle(QString::fromLatin1(c.Style));
    Drop->SetStyleElements(c.ClientStyled ? TStyleElements{seFont, seClient, seBorder}
                                          : TStyleElements{seFont, seBorder});
    auto glyph = SolidGlyph(8, 6, TColor(kRed), TColor(kGreen));
    if (c.Glyph) Drop->SetDropDownButtonGlyph(glyph.get());
    TDropDownEditButton* edit = Drop->Button();
    edit->ButtonColor = edit->ButtonColorHot = edit->ButtonColorDown = c.Coloured ? TColor(kYellow) : clNone;
    edit->ButtonTextColor = edit->ButtonTextColorHot = edit->ButtonTextColorDown = c.Coloured ? TColor(kBlue) : clNone;
    TKitDropDownSpeedButton* button = edit->SpeedButton();
    Drop->SetReadOnly(c.State == stDisabled);
    if (c.State == stHot) button->Perform(CM_MOUSEENTER, 0, 0);
    if (c.State == stPressed) Drop->ShowDropDown();
    Pump();
    EXPECT_EQ(Drop->DroppedDown(), c.State == stPressed);
    const QImage image = Grab(button).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());
    const int w = image.width(), h = image.height();
    const int cx = w / 2, cy = h / 2;
    switch (c.Look) {
      case lkThemed: {
        int covered = 0;
        const QImage ref = ThemeOver(image, u"combobox", CP_DROPDOWNBUTTON, c.Expected, RECT{1, 0, w, h}, covered);
        EXPECT_EQ(Differences(image, ref, QRect(0, 0, w, h)), 0);
        // Nearly the whole rectangle from x = 1 is the theme's (the first
        // column is not).
        EXPECT_GT(covered, (w - 1) * h * 9 / 10);
        EXPECT_LE(covered, (w - 1) * h);
        // Left of the part and in its corners the edit's window colour.
        if (!TStyleManager::IsCustomStyleActive())
          EXPECT_EQ(probe::BgrAt(image, 0, h / 2), uint32_t(ColorToRGB(clWindow)));
        EXPECT_TRUE(image.save(PicturePath(QStringLiteral("button-themed-%1-%2.png").arg(c.Style).arg(c.Expected))));
        themed[c.Expected] = image;
        break;
      }
      case lkStyled: {
        const QImage ref = Reference(w, h, clWhite, [&](TCanvas* canvas) {
          StyleServices().DrawElement(
              canvas->Handle(), TCustomStyleServices::GetElementDetails(TThemedComboBox(c.Expected)), RECT{0, 0, w, h});
        });
        EXPECT_EQ(Differences(image, ref, QRect(0, 0, w, h)), 0);
        EXPECT_TRUE(image.save(PicturePath(QStringLiteral("button-styled-%1-%2.png").arg(c.Style).arg(c.Expected))));
        break;
      }
      case lkClassic:
        for (QPoint p : {QPoint(5, 7), QPoint(11, 7), QPoint(8, 10), QPoint(8, 8)})
          EXPECT_EQ(probe::BgrAt(image, p.x(), p.y()), 0u) << p.x() << "," << p.y();
        EXPECT_EQ(probe::BgrAt(image, 2, 1), 0xFFFFFFu);  // the light inner edge
        break;
      case lkGlyph:
        // The glyph centred on the grey face inside a grey frame.
        EXPECT_EQ(probe::BgrAt(image, cx, cy), kRed);
        EXPECT_EQ(probe::BgrAt(image, 0, 0), 0x808080u);
        EXPECT_EQ(probe::Count(image, probe::IsBgr(kRed)), 8 * 6 - 4);
        break;
      case lkColoured:
        EXPECT_EQ(probe::BgrAt(image, 1, 1), kYellow);
        EXPECT_EQ(probe::BgrAt(image, cx, cy + 2), kBlue);
        break;
    }
    if (c.State == stHot) button->Perform(CM_MOUSELEAVE, 0, 0);
    if (c.State == stPressed) Drop->HideDropDown(false);
    Drop->SetDropDownButtonGlyph(nullptr);
    Pump();
  }
  // The states look different, so the comparisons above tell them apart.
  ASSERT_EQ(themed.size(), 4u);
  EXPECT_GT(Differences(themed[CBXS_NORMAL], themed[CBXS_DISABLED], themed[CBXS_NORMAL].rect()), 0);
  EXPECT_GT(Differences(themed[CBXS_NORMAL], themed[CBXS_PRESSED], themed[CBXS_NORMAL].rect()), 0);
}

// The push-button style of the speed button: the theme's push button by
// state with the caption over it; without a theme the flat look's raised or
// etched edge (flat while down) with the glyph on the button face.
TEST_F(DropDownThemeTest, ThePushButtonLooks) {
  enum TLook { lkThemed, lkFlat };
  struct TCase {
    const char* Name;
    bool Themes;
    bool Flat, Etched, Down;
    TState State;
    TLook Look;
    int Expected;  // theme state
  };
  const TCase cases[] = {
      {"themed normal", true, false, false, false, stNormal, lkThemed, PBS_NORMAL},
      {"themed hot", true, false, false, false, stHot, lkThemed, PBS_HOT},
      {"themed disabled", true, false, false, false, stDisabled, lkThemed, PBS_DISABLED},
      {"themed wins over flat", true, true, false, false, stNormal, lkThemed, PBS_NORMAL},
      {"flat raised", false, true, false, false, stNormal, lkFlat, 0},
      {"flat etched", false, true, true, false, stNormal, lkFlat, 0},
      {"flat raised, down", false, true, false, true, stNormal, lkFlat, 0},
  };
  TDropDownEditButton* edit = Drop->Button();
  TKitDropDownSpeedButton* button = edit->SpeedButton();
  Drop->SetDropDownButtonWidth(40);
  Pump();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetThemeActive(c.Themes ? TRUE : FALSE);
    button->SetButtonStyle(bsButton);
    button->SetFlat(c.Flat);
    button->SetEtched(c.Etched);
    auto glyph = SolidGlyph(6, 6, TColor(kRed), TColor(kGreen));
    if (c.Look == lkFlat) button->SetGlyph(glyph.get());
    else button->SetCaption(QStringLiteral("Go"));
    if (c.Down) {
      button->SetGroupIndex(1);
      button->SetDown(true);
    }
    button->SetEnabled(c.State != stDisabled);
    if (c.State == stHot) button->Perform(CM_MOUSEENTER, 0, 0);
    Pump();
    const QImage image = Grab(button).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());
    const int w = image.width(), h = image.height();
    if (c.Look == lkThemed) {
      int covered = 0;
      const QImage ref = ThemeOver(image, u"button", BP_PUSHBUTTON, c.Expected, RECT{0, 0, w + 1, h + 1}, covered);
      EXPECT_GT(covered, w * h * 9 / 10);
      // Above and below the caption the button is the theme's; the caption
      // is drawn over its middle in the font colour.
      EXPECT_EQ(Differences(image, ref, QRect(0, 0, w, 3)), 0);
      EXPECT_EQ(Differences(image, ref, QRect(0, h - 2, w, 2)), 0);
      EXPECT_GT(Differences(image, ref, QRect(3, 3, w - 6, h - 6)), 0);
    } else {
      const UINT flags = BF_RECT | (c.Down ? BF_FLAT : 0);
      const QImage ref = Reference(w, h, clBtnFace, [&](TCanvas* canvas) {
        RECT r{0, 0, w + 1, h + 1};
        DrawEdge(canvas->Handle(), &r, c.Etched ? EDGE_ETCHED : EDGE_RAISED, flags);
      });
      // The edge as DrawEdge draws it; the glyph 3 pixels in (one more when
      // down) with its transparent corners on the face colour.
      const int d = c.Down ? 1 : 0;
      const QRect glyphRect(3 + d, 3 + d, 6, 6);
      QImage expected = ref;
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
          const bool corner = (x == 0 || x == 5) && (y == 0 || y == 5);
          if (!corner) expected.setPixel(glyphRect.left() + x, glyphRect.top() + y, qRgb(255, 0, 0));
        }
      EXPECT_EQ(Differences(image, expected, image.rect()), 0);
      EXPECT_EQ(probe::Count(image, probe::IsBgr(kGreen)), 0) << "the glyph's transparent colour is not shown";
    }
    if (c.State == stHot) button->Perform(CM_MOUSELEAVE, 0, 0);
    if (c.Down) {
      button->SetAllowAllUp(true);
      button->SetDown(false);
      button->SetGroupIndex(0);
    }
    button->SetEnabled(true);
    button->SetGlyph(nullptr);
    button->SetCaption(QString());
  }
}

// A change of the theme reaches the edit's button, which paints again in the
// new look; setting the same theme again sends nothing.
TEST_F(DropDownThemeTest, AThemeChangeRepaintsTheButton) {
  TDropDownEditButton* edit = Drop->Button();
  TMessageLog log;
  log.Attach(edit, QStringLiteral("button"));
  struct TStep {
    const char* Name;
    BOOL Themes;
    bool Changes;
  };
  const TStep steps[] = {
      {"themes off", FALSE, true},
      {"off again", FALSE, false},
      {"themes on", TRUE, true},
      {"on again", TRUE, false},
  };
  Pump();
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Name);
    log.Clear();
    SetThemeActive(s.Themes);
    Pump();
    const QStringList lines = log.Lines({WM_THEMECHANGED, WM_PAINT});
    if (s.Changes) {
      ASSERT_GE(lines.size(), 2);
      EXPECT_TRUE(lines.first().startsWith(QStringLiteral("button WM_THEMECHANGED")));
      EXPECT_TRUE(lines.last().startsWith(QStringLiteral("button WM_PAINT")));
    } else {
      EXPECT_TRUE(lines.isEmpty()) << lines.join(QLatin1Char('|')).toStdString();
    }
    // The picture is the look of the present theme.
    const QImage image = Grab(edit->SpeedButton());
    const bool classic = probe::BgrAt(image, 8, 8) == 0 && probe::BgrAt(image, 5, 7) == 0;
    EXPECT_EQ(classic, !s.Themes);
    EXPECT_TRUE(image.save(PicturePath(QStringLiteral("theme-change-%1.png").arg(s.Themes ? "themed" : "classic"))));
  }
}

// Under an application style (with seClient) the style paints the header's,
// the footer's and the pop-up's backgrounds; without seClient their own
// colours stay. Pictures of the edit open in the themed look and in two
// styles are kept.
TEST_F(DropDownThemeTest, TheBarsAndThePopupUnderAnApplicationStyle) {
  struct TCase {
    const char* Name;
    const char* Style;
    bool ClientStyled;
  };
  const TCase cases[] = {
      {"themed", "Windows", true},
      {"cyan-night", "Cyan Night", true},
      {"luna", "Luna", true},
      {"cyan-night-own-colours", "Cyan Night", false},
  };
  Drop->SetDropDownWidth(160);
  Drop->SetDropDownHeight(110);
  Drop->SetDropDownColor(TColor(kYellow));
  Drop->DropDownHeader()->SetCaption(QStringLiteral("<b>Pick</b>"));
  Drop->DropDownFooter()->SetCaption(QStringLiteral("Footer"));
  Drop->SetText(QStringLiteral("Value"));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TStyleManager::SetStyle(QString::fromLatin1(c.Style));
    const bool styled = c.ClientStyled && TStyleManager::IsCustomStyleActive();
    Drop->SetStyleElements(c.ClientStyled ? TStyleElements{seFont, seClient, seBorder}
                                          : TStyleElements{seFont, seBorder});
    Drop->ShowDropDown();
    Pump();
    ASSERT_TRUE(Drop->DroppedDown());
    const QImage open = Grab(Drop->Popup());
    EXPECT_TRUE(open.save(PicturePath(QStringLiteral("bars-%1-open.png").arg(c.Name))));
    TKitHeader* header = Drop->Popup()->Header();
    TKitFooter* footer = Drop->Popup()->Footer();
    ASSERT_TRUE(header && footer);
    EXPECT_EQ(header->StyleElements(), Drop->StyleElements());
    EXPECT_EQ(footer->StyleElements(), Drop->StyleElements());
    // Right of the captions, inside the pop-up's 1-pixel border.
    const int x = 150;
    const int headerY = header->Top() + header->Height() / 2;
    const int footerY = footer->Top() + footer->Height() / 2;
    const int bodyY = (header->Top() + header->Height() + footer->Top()) / 2;
    const uint32_t panel = uint32_t(ColorToRGB(StyleServices().GetStyleColor(scPanel)));
    const uint32_t window = uint32_t(ColorToRGB(StyleServices().GetStyleColor(scWindow)));
    if (styled) {
      EXPECT_EQ(probe::BgrAt(open, x, headerY), panel);
      EXPECT_EQ(probe::BgrAt(open, x, footerY), panel);
      EXPECT_EQ(probe::BgrAt(open, x, bodyY), window);
    } else {
      // The header's grey-to-white gradient, the footer's own colours, the
      // yellow body.
      EXPECT_EQ(probe::BgrAt(open, x, bodyY), kYellow);
      EXPECT_NE(probe::BgrAt(open, x, headerY), panel);
      const TColor footerColor = Drop->DropDownFooter()->Color();
      EXPECT_TRUE(probe::Near(probe::At(open, x, footer->Top() + 2),
                              0xFF000000 | qRgb(GetRValue(ColorToRGB(footerColor)), GetGValue(ColorToRGB(footerColor)),
                                                GetBValue(ColorToRGB(footerColor))),
                              24));
    }
    // The pop-up's border is kept in every look.
    EXPECT_EQ(probe::BgrAt(open, 0, bodyY), uint32_t(ColorToRGB(Drop->DropDownBorderColor())));
    Drop->HideDropDown(false);
    Pump();
    EXPECT_TRUE(Grab(Drop).save(PicturePath(QStringLiteral("bars-%1-closed.png").arg(c.Name))));
  }
}

// The routines the button and the bars draw with.
TEST(DropDownHelpersDrawing, DrawImageTextPlacesTheImageAndTheText) {
  struct TCase {
    const char* Name;
    int ImageIndex;
    bool WithList;
    bool Centred;  // the text centred (no image drawn)
  };
  const TCase cases[] = {
      {"image and text", 0, true, false},
      {"no list: centred", 0, false, true},
      {"index -1: centred", -1, true, true},
  };
  TImageList list(nullptr);
  list.SetWidth(10);
  list.SetHeight(10);
  TBitmap red;
  red.SetSize(10, 10);
  red.Canvas()->Brush()->SetColor(TColor(kRed));
  red.Canvas()->FillRect(TRect(0, 0, 10, 10));
  list.Add(&red, nullptr);
  const TRect rect(10, 5, 150, 35);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QImage image = Reference(160, 40, clWhite, [&](TCanvas* canvas) {
      canvas->Brush()->SetStyle(bsClear);
      canvas->Font()->SetColor(clBlack);
      dropdowns::DrawImageText(canvas, rect, QStringLiteral("Text"), c.ImageIndex, c.WithList ? &list : nullptr);
    });
    // The text's dark pixels, left and right.
    int left = 1000, right = -1;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 160; ++x)
        if (qGray(image.pixel(x, y)) < 100 && probe::BgrAt(image, x, y) != kRed) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    ASSERT_GE(right, 0);
    if (c.Centred) {
      EXPECT_EQ(probe::Count(image, probe::IsBgr(kRed)), 0);
      EXPECT_NEAR(left - rect.Left, rect.Right - 1 - right, 2);
    } else {
      // The image at left + 4, centred vertically; the text after it + 8.
      EXPECT_EQ(probe::Count(image, probe::IsBgr(kRed), QRect(14, 15, 10, 10)), 100);
      EXPECT_EQ(probe::Count(image, probe::IsBgr(kRed)), 100);
      EXPECT_GE(left, rect.Left + 10 + 8);
      EXPECT_LE(left, rect.Left + 10 + 8 + 2);
    }
  }
}

TEST(DropDownHelpersDrawing, DrawTransparentBitmapShowsTheColourForTheCornerColour) {
  struct TCase {
    const char* Name;
    TRect Rect;
    QRect Expected;  // where the glyph's body lands
  };
  const TCase cases[] = {
      {"at its place", TRect(4, 4, 30, 30), QRect(4, 4, 8, 8)},
      {"cut by the rectangle", TRect(4, 4, 9, 7), QRect(4, 4, 5, 3)},
  };
  auto glyph = SolidGlyph(8, 8, TColor(kRed), TColor(kGreen));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QImage image = Reference(40, 40, clWhite, [&](TCanvas* canvas) {
      dropdowns::DrawTransparentBitmap(canvas, glyph.get(), TColor(kBlue), c.Rect);
    });
    EXPECT_EQ(probe::Count(image, probe::IsBgr(kGreen)), 0);
    const QRect e = c.Expected;
    // The body red, the transparent corners blue, nothing outside.
    EXPECT_EQ(probe::BgrAt(image, e.left(), e.top()), kBlue);
    EXPECT_EQ(probe::BgrAt(image, e.left() + 1, e.top() + 1), kRed);
    EXPECT_EQ(probe::Count(image, probe::NotBgr(0xFFFFFF)), e.width() * e.height());
    EXPECT_EQ(probe::Count(image, probe::NotBgr(0xFFFFFF), e), e.width() * e.height());
  }
  // Nothing for an empty bitmap.
  TBitmap empty;
  const QImage image = Reference(20, 20, clWhite, [&](TCanvas* canvas) {
    dropdowns::DrawTransparentBitmap(canvas, &empty, TColor(kBlue), TRect(0, 0, 20, 20));
  });
  EXPECT_EQ(probe::Count(image, probe::NotBgr(0xFFFFFF)), 0);
}

TEST(DropDownHelpersDrawing, DrawHtmlCaptionMeasuresWhatItPaints) {
  struct TCase {
    const char* Text;
  };
  const TCase cases[] = {{"Plain"}, {"<b>Bold</b> and plain"}, {"Two<br>lines"}};
  int lastHeight = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    const QString text = QString::fromUtf8(c.Text);
    TSize measured, painted;
    const QImage measuring = Reference(300, 80, clWhite, [&](TCanvas* canvas) {
      measured = dropdowns::DrawHtmlCaption(canvas, text, TRect(0, 0, 300, 80), 1.0, nullptr, false, nullptr);
    });
    EXPECT_EQ(probe::Count(measuring, probe::NotBgr(0xFFFFFF)), 0) << "measuring draws nothing";
    const QImage painting = Reference(300, 80, clWhite, [&](TCanvas* canvas) {
      canvas->Brush()->SetStyle(bsClear);
      painted = dropdowns::DrawHtmlCaption(canvas, text, TRect(0, 0, 300, 80), 1.0, nullptr, true, nullptr);
    });
    EXPECT_EQ(measured.cx, painted.cx);
    EXPECT_EQ(measured.cy, painted.cy);
    EXPECT_GT(measured.cx, 0);
    // Every inked pixel lies inside the extent.
    const int ink = probe::Count(painting, probe::NotBgr(0xFFFFFF));
    EXPECT_GT(ink, 0);
    EXPECT_EQ(probe::Count(painting, probe::NotBgr(0xFFFFFF), QRect(0, 0, measured.cx + 1, measured.cy + 1)), ink);
    if (text.contains(QStringLiteral("<br>"))) EXPECT_GT(measured.cy, lastHeight);
    lastHeight = measured.cy;
  }
}

// A bar button's Down set while it loads waits for Loaded, and then ends
// as the same setting made on a loaded button ends.
TEST(KitButtonLoading, DownSetWhileLoadingIsAppliedInLoaded) {
  struct TCase {
    const char* Name;
    TKitButtonStyle Style;
    int GroupIndex;
    bool AllowAllUp;
    std::vector<bool> Values;  // set while loading, in order
  };
  const TCase cases[] = {
      {"grouped button down", tasButton, 1, false, {true}},
      {"grouped button down then up", tasButton, 1, true, {true, false}},
      {"check button down", tasCheck, 0, false, {true}},
      {"ungrouped push button stays up", tasButton, 0, false, {true}},
      {"up, up", tasCheck, 0, false, {false, false}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TKitButton loading(nullptr), plain(nullptr);
    for (TKitButton* b : {&loading, &plain}) {
      b->SetStyle(c.Style);
      b->SetGroupIndex(c.GroupIndex);
      b->SetAllowAllUp(c.AllowAllUp);
    }
    loading.SetComponentStateFlag(csLoading, true);
    for (bool v : c.Values) loading.SetDown(v);
    EXPECT_FALSE(loading.Down()) << "nothing before Loaded";
    EXPECT_EQ(loading.State(), absUp);
    loading.Loaded();
    plain.SetDown(c.Values.back());
    EXPECT_EQ(loading.Down(), plain.Down());
    EXPECT_EQ(loading.State(), plain.State());
    EXPECT_FALSE(loading.ComponentState().Contains(csLoading));
  }
}
