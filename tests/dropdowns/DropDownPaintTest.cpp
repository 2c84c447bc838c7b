// What the drop-down edit and its pop-up look like: the pop-up's border and
// background (none, solid, gradient in both directions; border 0 and 2),
// the classic arrow and the coloured chevron of the button. The pictures of
// the edit closed and open in the plain and the coloured look are kept in
// the pictures folder.

#include "platform/win32/Theme.h"
#include "tests/dropdowns/DropDownTestSupport.h"
#include "tests/support/PixelProbes.h"

using namespace vcltest;
using namespace droptest;

namespace {

class DropDownPaintTest : public DropDownFormTest {};

}  // namespace

TEST_F(DropDownPaintTest, PopupBorderAndBackground) {
  struct TCase {
    const char* Name;
    int Border;
    TColor Color, ColorTo;
    TGradientDirection Direction;
  };
  const TCase cases[] = {
      {"solid, border 2", 2, TColor(kYellow), clNone, gdHorizontal},
      {"solid, no border", 0, TColor(kYellow), clNone, gdHorizontal},
      {"gradient left to right, border 2", 2, TColor(kBlue), TColor(kGreen), gdHorizontal},
      {"gradient top to bottom, border 1", 1, TColor(kBlue), TColor(kGreen), gdVertical},
      {"no background", 2, clNone, clNone, gdHorizontal},
  };
  Drop->SetDropDownWidth(120);
  Drop->SetDropDownHeight(90);
  Drop->SetDropDownBorderColor(TColor(kRed));
  Drop->DropDownHeader()->SetVisible(false);
  Drop->DropDownFooter()->SetVisible(false);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Drop->SetDropDownBorderWidth(c.Border);
    Drop->SetDropDownColor(c.Color);
    Drop->SetDropDownColorTo(c.ColorTo);
    Drop->SetDropDownGradient(c.Direction);
    Drop->ShowDropDown();
    Pump();
    ASSERT_TRUE(Drop->DroppedDown());
    const QImage image = Grab(Drop->Popup());
    ASSERT_EQ(image.size(), QSize(120, 90));
    const int b = c.Border;
    // The border: b pixels of the border colour on every side.
    EXPECT_EQ(probe::Count(image, probe::IsBgr(kRed), QRect(0, 0, 120, b)), 120 * b);
    EXPECT_EQ(probe::Count(image, probe::IsBgr(kRed), QRect(0, 90 - b, 120, b)), 120 * b);
    EXPECT_EQ(probe::Count(image, probe::IsBgr(kRed), QRect(0, 0, b, 90)), 90 * b);
    EXPECT_EQ(probe::Count(image, probe::IsBgr(kRed), QRect(120 - b, 0, b, 90)), 90 * b);
    const QRect inner(b, b, 120 - 2 * b, 90 - 2 * b);
    EXPECT_EQ(probe::Count(image, probe::IsBgr(kRed), inner), 0);
    if (c.Color == clNone) {
      EXPECT_EQ(probe::Count(image, probe::IsBgr(kYellow), inner) + probe::Count(image, probe::IsBgr(kBlue), inner), 0);
    } else if (c.ColorTo == clNone) {
      EXPECT_EQ(probe::Count(image, probe::IsBgr(kYellow), inner), inner.width() * inner.height());
    } else {
      // The first band is the start colour; the far end is near, not at, the end colour.
      EXPECT_EQ(probe::BgrAt(image, b, b), kBlue);
      const QPoint far = c.Direction == gdHorizontal ? QPoint(120 - b - 1, 45) : QPoint(60, 90 - b - 1);
      const QPoint near = c.Direction == gdHorizontal ? QPoint(b, 45) : QPoint(60, b);
      EXPECT_TRUE(probe::Near(probe::At(image, far.x(), far.y()), 0xFF00FF00, 8));
      EXPECT_NE(probe::BgrAt(image, far.x(), far.y()), kGreen);
      EXPECT_EQ(probe::BgrAt(image, near.x(), near.y()), kBlue);
      // Along the other direction the colour stays the same.
      const QPoint across = c.Direction == gdHorizontal ? QPoint(b, 90 - b - 1) : QPoint(120 - b - 1, b);
      EXPECT_EQ(probe::BgrAt(image, across.x(), across.y()), kBlue);
    }
    Drop->HideDropDown(false);
    Pump();
  }
}

TEST_F(DropDownPaintTest, ClassicArrowAndColouredChevron) {
  TControl* button = Drop->Button()->SpeedButton();
  // The classic look is the one without visual themes.
  struct TThemesOff {
    TThemesOff() { SetThemeActive(FALSE); }
    ~TThemesOff() { SetThemeActive(TRUE); }
  } themesOff;
  Pump();
  // Classic: the black triangle (5,7) (11,7) (8,10).
  QImage image = Grab(button);
  ASSERT_FALSE(image.isNull());
  for (QPoint p : {QPoint(5, 7), QPoint(11, 7), QPoint(8, 10), QPoint(8, 8)})
    EXPECT_EQ(probe::BgrAt(image, p.x(), p.y()), 0u) << p.x() << "," << p.y();
  EXPECT_NE(probe::BgrAt(image, 8, 12), 0u);
  EXPECT_NE(probe::BgrAt(image, 4, 7), 0u);
  // The classic arrow is black in every state (a read-only edit, a press).
  Drop->SetReadOnly(true);
  Pump();
  image = Grab(button);
  for (QPoint p : {QPoint(5, 7), QPoint(11, 7), QPoint(8, 10), QPoint(8, 8)})
    EXPECT_EQ(probe::BgrAt(image, p.x(), p.y()), 0u) << p.x() << "," << p.y();
  Drop->SetReadOnly(false);

  // Coloured: a flat box in ButtonColor and a chevron in ButtonTextColor
  // through the centre's lower point (cx, cy + 2) at scale 1.
  Drop->Button()->ButtonColor = TColor(kYellow);
  Drop->Button()->ButtonColorHot = TColor(kYellow);
  Drop->Button()->ButtonColorDown = TColor(kYellow);
  Drop->Button()->ButtonTextColor = TColor(kBlue);
  Drop->Button()->ButtonTextColorHot = TColor(kBlue);
  Drop->Button()->ButtonTextColorDown = TColor(kBlue);
  button->Invalidate();
  Pump();
  image = Grab(button);
  const int cx = button->Width() / 2, cy = button->Height() / 2;
  EXPECT_EQ(probe::BgrAt(image, 1, 1), kYellow);
  EXPECT_EQ(probe::BgrAt(image, cx, cy + 2), kBlue);
  EXPECT_EQ(probe::BgrAt(image, cx - 3, cy - 1), kBlue);
  EXPECT_EQ(probe::BgrAt(image, cx, cy - 2), kYellow);  // above the chevron's point
  EXPECT_EQ(probe::Count(image, probe::IsBgr(0)), 0);   // no classic triangle left
}

TEST_F(DropDownPaintTest, PicturesOfTheEditClosedAndOpenInTwoLooks) {
  struct TLook {
    const char* Name;
    std::function<void(TKitDropDown*)> Apply;
    uint32_t Background;
  };
  const TLook looks[] = {
      {"plain", [](TKitDropDown*) {}, 0xFFFFFF},
      {"coloured",
       [](TKitDropDown* d) {
         d->SetDropDownColor(TColor(0xFAE6D2));
         d->SetDropDownColorTo(TColor(0xC08040));
         d->SetDropDownGradient(gdVertical);
         d->SetDropDownBorderColor(TColor(0x804000));
         d->SetDropDownBorderWidth(2);
         d->Button()->ButtonColor = d->Button()->ButtonColorHot = d->Button()->ButtonColorDown = TColor(0xC08040);
         d->Button()->ButtonTextColor = d->Button()->ButtonTextColorHot = d->Button()->ButtonTextColorDown =
             TColor(0xFFFFFF);
       },
       0xFAE6D2},
  };
  for (const TLook& look : looks) {
    SCOPED_TRACE(look.Name);
    look.Apply(Drop);
    Drop->SetText(QStringLiteral("Value"));
    Drop->SetDropDownWidth(200);
    Drop->SetDropDownHeight(100);
    Drop->Button()->SpeedButton()->Invalidate();
    Pump();
    const QImage closed = Grab(Drop);
    ASSERT_FALSE(closed.isNull());
    EXPECT_TRUE(closed.save(PicturePath(QStringLiteral("dropdown-%1-closed.png").arg(look.Name))));
    // The button sits at the right edge inside the edit's 2-pixel frame.
    const TRect b = Drop->Button()->BoundsRect();
    EXPECT_EQ(b, TRect(Drop->Width() - 2 - 17, 2, Drop->Width() - 2, Drop->Height() - 2));
    Drop->ShowDropDown();
    Pump();
    const QImage open = Grab(Drop->Popup());
    EXPECT_TRUE(open.save(PicturePath(QStringLiteral("dropdown-%1-open.png").arg(look.Name))));
    // Between the header and the footer: the background (for the
    // gradient a colour between its two ends).
    const uint32_t middle = probe::BgrAt(open, 100, 50);
    const uint32_t to = uint32_t(ColorToRGB(Drop->DropDownColorTo() == clNone ? Drop->DropDownColor()
                                                                              : Drop->DropDownColorTo()));
    for (int shift : {0, 8, 16}) {
      const int m = int(middle >> shift & 0xFF), a = int(look.Background >> shift & 0xFF), b = int(to >> shift & 0xFF);
      EXPECT_GE(m, std::min(a, b)) << shift;
      EXPECT_LE(m, std::max(a, b)) << shift;
    }
    // The header's top row inside the border is its light inner edge (the
    // default black border mixed with white); its default grey starts
    // below it (its first bands: bands are thinner than a pixel in a bar
    // 22 high).
    const int inside = Drop->DropDownBorderWidth();
    EXPECT_EQ(probe::BgrAt(open, 50, inside), 0xCCCCCCu);
    EXPECT_TRUE(probe::Near(probe::At(open, 50, inside + 1), 0xFFC0C0C0, 6)) << std::hex << probe::BgrAt(open, 50, inside + 1);
    Drop->HideDropDown(false);
    Pump();
  }
}

TEST_F(DropDownPaintTest, TheFrameOverTheEdit) {
  struct TCase {
    const char* Name;
    TColor Border, FocusBorder;
    bool Enabled, Focused, DisabledBorder;
    uint32_t Expected;  // the frame's colour, or 0xFFFFFFFF for no frame of ours
  };
  const TCase cases[] = {
      {"border colour", 0x0000FF, clNone, true, false, true, 0x0000FF},
      {"border colour while focused", 0x0000FF, clNone, true, true, true, 0x0000FF},
      {"focus colour while focused", 0x0000FF, 0x00FF00, true, true, true, 0x00FF00},
      {"focus colour, not focused: the border colour", 0x0000FF, 0x00FF00, true, false, true, 0x0000FF},
      {"disabled: grey", 0x0000FF, clNone, false, false, true, 0xC0C0C0},
      {"disabled without the grey border", clNone, clNone, false, false, false, 0xFFFFFFFF},
      {"disabled without the grey border: the border colour stays", 0x0000FF, clNone, false, false, false, 0x0000FF},
      {"disabled without the grey border, a focus colour: the border colour", 0x0000FF, 0x00FF00, false, false, false,
       0x0000FF},
      {"no colours", clNone, clNone, true, false, true, 0xFFFFFFFF},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Drop->SetEnabled(true);
    Drop->SetBorderColor(c.Border);
    Drop->SetFocusBorderColor(c.FocusBorder);
    Drop->SetDisabledBorder(c.DisabledBorder);
    if (c.Focused) {
      Drop->SetFocus();
    } else {
      Other->SetFocus();
    }
    Drop->SetEnabled(c.Enabled);
    Drop->Invalidate();
    Pump();
    const QImage image = Grab(Drop);
    const int w = image.width(), h = image.height();
    const int perimeter = 2 * w + 2 * h - 4;
    if (c.Expected == 0xFFFFFFFF) {
      for (uint32_t colour : {0x0000FFu, 0x00FF00u, 0xC0C0C0u})
        EXPECT_LT(probe::Count(image, probe::IsBgr(colour)), perimeter / 2) << std::hex << colour;
    } else {
      // The whole outline in the colour.
      EXPECT_EQ(probe::Count(image, probe::IsBgr(c.Expected), QRect(0, 0, w, 1)), w);
      EXPECT_EQ(probe::Count(image, probe::IsBgr(c.Expected), QRect(0, h - 1, w, 1)), w);
      EXPECT_EQ(probe::Count(image, probe::IsBgr(c.Expected), QRect(0, 0, 1, h)), h);
      EXPECT_EQ(probe::Count(image, probe::IsBgr(c.Expected), QRect(w - 1, 0, 1, h)), h);
    }
  }
  Drop->SetEnabled(true);
  Drop->SetBorderColor(0x0000FF);
  Pump();
  EXPECT_TRUE(Grab(Drop).save(PicturePath(QStringLiteral("dropdown-border-colour.png"))));
}

TEST_F(DropDownPaintTest, PlaceholderAndFocusText) {
  const uint32_t grey = 0x808080;
  const uint32_t highlight = uint32_t(ColorToRGB(clHighlight));
  struct TCase {
    const char* Name;
    const char* Value;
    bool Focused, EmptyTextFocused, EditorEnabled;
    bool Placeholder, FocusText;
  };
  const TCase cases[] = {
      {"empty, not focused: placeholder", "", false, false, true, true, false},
      {"empty, focused: none", "", true, false, true, false, false},
      {"empty, focused with EmptyTextFocused", "", true, true, true, true, false},
      {"a value: none", "x", false, false, true, false, false},
      {"editor disabled and focused: the focus text", "Value", true, false, false, false, true},
      {"editor disabled, not focused: plain", "Value", false, false, false, false, false},
  };
  Drop->SetEmptyText(QStringLiteral("Type here"));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Drop->SetEditorEnabled(c.EditorEnabled);
    Drop->SetEmptyTextFocused(c.EmptyTextFocused);
    Drop->SetText(QString::fromLatin1(c.Value));
    if (c.Focused)
      Drop->SetFocus();
    else
      Other->SetFocus();
    Drop->Invalidate();
    Pump();
    const QImage image = Grab(Drop);
    const QRect textArea(3, 3, 120, image.height() - 6);
    EXPECT_EQ(probe::Count(image, probe::NearTo(0xFF000000 | 0x808080, 40), textArea) > 20, c.Placeholder)
        << probe::Count(image, probe::NearTo(0xFF000000 | grey, 40), textArea);
    EXPECT_EQ(probe::Count(image, probe::IsBgr(highlight), textArea) > 200, c.FocusText);
    if (c.Placeholder) EXPECT_TRUE(image.save(PicturePath(QStringLiteral("dropdown-placeholder.png"))));
    if (c.FocusText) EXPECT_TRUE(image.save(PicturePath(QStringLiteral("dropdown-focus-text.png"))));
  }
}

// The flat look: a sunken edge (shadow at the top and left, highlight at
// the bottom and right) and a button-face frame inside while the mouse is
// over the edit or it is active; the parent's colour for both frames
// otherwise.
TEST_F(DropDownPaintTest, TheFlatFrameSinksWhileTheMouseIsOverTheEdit) {
  Form->SetColor(TColor(kYellow));
  Drop->SetFlat(true);
  Other->SetFocus();
  MouseMove(Other, 3, 3);
  Pump();
  QImage image = Grab(Drop);
  ASSERT_FALSE(image.isNull());
  const int r = image.width() - 1, b = image.height() - 1;
  EXPECT_EQ(probe::BgrAt(image, 5, 0), kYellow);
  EXPECT_EQ(probe::BgrAt(image, 0, 5), kYellow);
  EXPECT_EQ(probe::BgrAt(image, 5, b), kYellow);
  EXPECT_EQ(probe::BgrAt(image, 5, 1), kYellow);
  Drop->SetFocus();
  Pump();
  image = Grab(Drop);
  EXPECT_EQ(probe::BgrAt(image, 5, 0), uint32_t(ColorToRGB(clBtnShadow)));
  EXPECT_EQ(probe::BgrAt(image, 0, 5), uint32_t(ColorToRGB(clBtnShadow)));
  EXPECT_EQ(probe::BgrAt(image, 5, b), uint32_t(ColorToRGB(clBtnHighlight)));
  EXPECT_EQ(probe::BgrAt(image, r, 5), uint32_t(ColorToRGB(clBtnHighlight)));
  EXPECT_EQ(probe::BgrAt(image, 5, 1), uint32_t(ColorToRGB(clBtnFace)));
  EXPECT_TRUE(image.save(PicturePath(QStringLiteral("dropdown-flat-hot.png"))));
}

// The placeholder starts at (3, 2) of the client area, also in a tall edit.
TEST_F(DropDownPaintTest, ThePlaceholderStandsAtTheTopLeftOfTheClientArea) {
  Drop->SetBounds(Drop->Left(), Drop->Top(), 200, 44);
  Drop->SetEmptyText(QStringLiteral("Type here"));
  Drop->SetText(QString());
  Other->SetFocus();
  Drop->Invalidate();
  Pump();
  const QImage image = Grab(Drop);
  const TRect client = Drop->ClientArea();
  int top = -1, left = -1;
  for (int y = 0; y < image.height() && top < 0; ++y)
    for (int x = client.Left; x < client.Left + 120; ++x)
      if (probe::NearTo(0xFF000000 | 0x808080, 40)(image.pixel(x, y))) {
        top = y;
        break;
      }
  for (int x = 0; x < 120 && left < 0; ++x)
    for (int y = client.Top; y < image.height() - 3; ++y)
      if (probe::NearTo(0xFF000000 | 0x808080, 40)(image.pixel(x, y))) {
        left = x;
        break;
      }
  ASSERT_GE(top, 0);
  // Glyphs begin a little inside their cell; a vertically centred text
  // would begin near the middle of the 44-pixel edit.
  EXPECT_GE(top, client.Top + 2);
  EXPECT_LE(top, client.Top + 8);
  EXPECT_GE(left, client.Left + 3);
  EXPECT_LE(left, client.Left + 6);
  EXPECT_TRUE(image.save(PicturePath(QStringLiteral("dropdown-placeholder-tall.png"))));
}

// Without Ctl3D the placeholder starts at x 6 of the client area, 3 pixels
// right of where it stands with Ctl3D; its top does not move.
TEST_F(DropDownPaintTest, ThePlaceholderMovesRightWithoutCtl3D) {
  Drop->SetEmptyText(QStringLiteral("Type here"));
  Drop->SetText(QString());
  Other->SetFocus();
  struct TInk {
    int Left = -1, Top = -1;
  };
  auto inkOf = [&](bool ctl3D) {
    Drop->SetCtl3D(ctl3D);
    Drop->Invalidate();
    Pump();
    const QImage image = Grab(Drop);
    EXPECT_TRUE(image.save(PicturePath(ctl3D ? QStringLiteral("dropdown-placeholder-ctl3d.png")
                                             : QStringLiteral("dropdown-placeholder-no-ctl3d.png"))));
    TInk ink;
    const auto grey = probe::NearTo(0xFF000000 | 0x808080, 40);
    for (int x = 0; x < 120 && ink.Left < 0; ++x)
      for (int y = 0; y < image.height(); ++y)
        if (grey(image.pixel(x, y))) {
          ink.Left = x;
          break;
        }
    for (int y = 0; y < image.height() && ink.Top < 0; ++y)
      for (int x = 0; x < 120; ++x)
        if (grey(image.pixel(x, y))) {
          ink.Top = y;
          break;
        }
    return ink;
  };
  const TInk with = inkOf(true);
  const TInk without = inkOf(false);
  ASSERT_GE(with.Left, 0);
  ASSERT_GE(without.Left, 0);
  EXPECT_EQ(without.Left - with.Left, 3);
  EXPECT_EQ(without.Top, with.Top);
}
