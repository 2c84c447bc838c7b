// The component styles of the drop-down edit: tsCustom changes nothing;
// spot checks of the edit, pop-up, header, footer, bar buttons and
// drop-down button for several styles; every style against the defaults;
// the tones of a styler; the selection colour styles and their painting;
// what the coloured edit and button look like.

#include "dropdowns/KitGridDropDown.h"
#include "dropdowns/KitTimePickerDropDown.h"
#include "foundation/KitAppStyler.h"
#include "tests/dropdowns/DropDownTestSupport.h"
#include "tests/support/PixelProbes.h"

using namespace vcltest;
using namespace droptest;

namespace {

// The colours a style may write, read back from a drop-down.
struct TSnapshot {
  TColor EditColor, EditFont, Drop, DropTo, DropBorder;
  TColor Header, HeaderTo, HeaderFont, HeaderBorder;
  TColor Footer, FooterTo, FooterBorder;
  TColor ButtonColor, ButtonHot, ButtonDown, ButtonBorder, BarButtonColor, BarButtonHot, BarButtonDisabled;
  bool operator==(const TSnapshot&) const = default;
};

TSnapshot Take(TKitCustomDropDown* d) {
  TDropDownEditButton* b = d->Button();
  TKitButtonAppearance* a = d->ButtonAppearance();
  return {d->Color(),
          d->Font()->Color(),
          d->DropDownColor(),
          d->DropDownColorTo(),
          d->DropDownBorderColor(),
          d->DropDownHeader()->Color(),
          d->DropDownHeader()->ColorTo(),
          d->DropDownHeader()->Font()->Color(),
          d->DropDownHeader()->BorderColor(),
          d->DropDownFooter()->Color(),
          d->DropDownFooter()->ColorTo(),
          d->DropDownFooter()->BorderColor(),
          b->ButtonColor,
          b->ButtonColorHot,
          b->ButtonColorDown,
          b->ButtonBorderColor,
          a->Color(),
          a->ColorHot(),
          a->ColorDisabled()};
}

class ComponentStylesTest : public DropDownFormTest {};

}  // namespace

TEST_F(ComponentStylesTest, CustomChangesNothing) {
  Drop->SetComponentStyle(tsOffice2019Black);
  const TSnapshot before = Take(Drop);
  Drop->SetComponentStyle(tsCustom);
  EXPECT_EQ(Take(Drop), before);
  EXPECT_EQ(Drop->UIStyle(), tsCustom);
  // Also on a fresh edit: not even the edit's colour moves.
  TKitDropDown fresh(nullptr);
  const TSnapshot defaults = Take(&fresh);
  fresh.SetComponentStyle(tsCustom);
  EXPECT_EQ(Take(&fresh), defaults);
}

TEST_F(ComponentStylesTest, SpotChecksPerStyle) {
  struct TCase {
    TVDXStyle Style;
    TSnapshot Expected;
  };
  // DropDownBorderColor "-" in a style leaves it at what the edit had (0).
  const TCase cases[] = {
      {tsOffice2019Black,
       {0x444444, 0xFFFFFF, 0x444444, clNone, 0xADB0B3, 0x444444, clNone, 0xFFFFFF, 0x444648, 0x444444, clNone,
        0x444648, 0x444444, 0x686868, 0x828282, clNone, 0x444444, 0x686868, 0x444444}},
      {tsWindows7,
       {clWindow, clWindowText, 0xFFFFFF, 0xFFFFFF, 0x979797, 0xFDFBFA, 0xFDF3EB, 0x000000, 0xFBD6B8, 0xFDFBFA,
        0xFDF3EB, 0xFBD6B8, clNone, clNone, clNone, clNone, 0xFDFBFA, 0xFDFBFA, 0xFFFFFF}},
      {tsOffice2003Blue,
       {clWindow, clWindowText, 0xFFFFFF, clNone, 0, 0xFCE1CB, 0xE0A57D, 0x000000, 0x000000, 0xFCE1CB, 0xE0A57D,
        0x962D00, clNone, clNone, clNone, clNone, 0xFCE1CB, 0xEBFDFF, 0xF2F2F2}},
      {tsWindowsVista,
       {clWindow, clWindowText, 0xFFFFFF, 0xFFFFFF, 0x979797, 0xFFFDF9, 0xFFFAF0, 0x000000, 0xFCF2DA, 0xFFFAF0,
        0xFFFDF9, 0xFCF2DA, clNone, clNone, clNone, clNone, 0xFFFDF9, 0xFEF9F0, 0xFFFFFF}},
      {tsOffice2016Gray,
       {clWindow, clWindowText, 0xB2B2B2, clNone, 0x444444, 0x444444, clNone, 0xF0F0F0, 0x444444, 0x444444, clNone,
        0x444444, clNone, clNone, clNone, clNone, 0xB2B2B2, 0xF2E1D5, 0xB2B2B2}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Style));
    TKitDropDown d(nullptr);
    d.SetComponentStyle(c.Style);
    EXPECT_EQ(Take(&d), c.Expected);
    EXPECT_EQ(d.GetComponentStyle(), c.Style);
  }
}

TEST_F(ComponentStylesTest, EveryStyleColoursTheBarsAndOnlyThe2019StylesTheButton) {
  TKitDropDown defaults(nullptr);
  const TSnapshot plain = Take(&defaults);
  for (int i = 0; i <= int(tsOffice2019Black); ++i) {
    const auto style = TVDXStyle(i);
    if (style == tsCustom) continue;
    SCOPED_TRACE(i);
    TKitDropDown d(nullptr);
    // A coloured button first: styles without button colours clear them.
    d.Button()->ButtonColor = 0x123456;
    d.SetComponentStyle(style);
    const TSnapshot s = Take(&d);
    EXPECT_NE(s.Header, plain.Header);
    EXPECT_NE(s.Drop, clNone);
    const bool coloured = style == tsOffice2019White || style == tsOffice2019Gray || style == tsOffice2019Black;
    EXPECT_EQ(s.ButtonColor != clNone, coloured);
    EXPECT_NE(s.ButtonColor, TColor(0x123456));
  }
}

TEST_F(ComponentStylesTest, TonesColourTheButtonAndTheFrame) {
  TColorTones tones;
  tones.Background = {0x111111, 0x222222, 0x333333};
  tones.Hover = {0x444444, clNone, clNone};
  tones.Selected = {0x555555, clNone, clNone};
  Drop->SetColorTones(tones);
  EXPECT_EQ(Drop->Button()->ButtonColor, 0x111111);
  EXPECT_EQ(Drop->Button()->ButtonColorHot, 0x444444);
  EXPECT_EQ(Drop->Button()->ButtonColorDown, 0x555555);
  EXPECT_EQ(Drop->Button()->ButtonBorderColor, 0x222222);
  EXPECT_EQ(Drop->BorderColor(), 0x222222);
  // Found as the styler finds it.
  EXPECT_NE(dynamic_cast<IVDXTones*>(static_cast<TComponent*>(Drop)), nullptr);
  EXPECT_NE(dynamic_cast<IVDXStyle*>(static_cast<TComponent*>(Drop)), nullptr);
}

TEST_F(ComponentStylesTest, SelectionColourStyles) {
  struct TCase {
    TSelectionColorStyle Style;
    TColor Color, ColorTo;
  };
  const TCase cases[] = {{scOffice2007, 0xD7FFFD, 0x58D4FC},
                         {scWindowsVista, 0xFDF8F1, 0xFCEFD5},
                         {scWindows7, 0xFCEBDC, 0xFCDBC1}};
  for (const TCase& c : cases) {
    Drop->ApplySelectionColorStyle(c.Style);
    EXPECT_EQ(Drop->SelectionColorStyle(), c.Style);
    EXPECT_EQ(Drop->SelectionColor(), c.Color);
    EXPECT_EQ(Drop->SelectionColorTo(), c.ColorTo);
  }
  // scCustom keeps the colours.
  Drop->ApplySelectionColorStyle(scCustom);
  EXPECT_EQ(Drop->SelectionColor(), 0xFCEBDC);
  // Setting the colour switches back to the custom style: a solid fill.
  Drop->ApplySelectionColorStyle(scWindows7);
  Drop->SetSelectionColor(0x00FF00);
  EXPECT_EQ(Drop->SelectionColorStyle(), scCustom);
  TBitmap bitmap;
  bitmap.SetSize(40, 20);
  bitmap.Canvas()->Brush()->SetColor(0xFFFFFF);
  bitmap.Canvas()->FillRect(TRect(0, 0, 40, 20));
  Drop->PaintSelectionBackground(bitmap.Canvas(), TRect(5, 5, 35, 15), 0, 0);
  QImage image = bitmap.ToImage();
  EXPECT_EQ(probe::Count(image, probe::IsBgr(0x00FF00)), 30 * 10);
  EXPECT_EQ(probe::Box(image, probe::IsBgr(0x00FF00)), QRect(5, 5, 30, 10));
  // A styled selection draws the rounded frame: corners differ from the middle.
  Drop->ApplySelectionColorStyle(scWindows7);
  bitmap.Canvas()->Brush()->SetColor(0xFFFFFF);
  bitmap.Canvas()->FillRect(TRect(0, 0, 40, 20));
  Drop->PaintSelectionBackground(bitmap.Canvas(), TRect(5, 5, 35, 15), 0, 0);
  image = bitmap.ToImage();
  EXPECT_GT(probe::Count(image, probe::NotBgr(0xFFFFFF), QRect(5, 5, 30, 10)), 200);
  EXPECT_EQ(probe::Count(image, probe::NotBgr(0xFFFFFF), QRect(0, 0, 40, 4)), 0);
}

TEST_F(ComponentStylesTest, TheStyledEditAndButtonPaintInTheStyleColours) {
  Drop->SetText(QStringLiteral("Dark"));
  Drop->SetComponentStyle(tsOffice2019Black);
  Pump();
  const QImage edit = Grab(Drop);
  // The edit's ground is the style's dark grey, its text white ink.
  EXPECT_GT(probe::Count(edit, probe::IsBgr(0x444444)), edit.width() * edit.height() / 2);
  const probe::TLegibility text = probe::Legibility(edit, QRect(2, 2, 60, edit.height() - 4), 100);
  EXPECT_EQ(text.Ground & 0xFFFFFF, 0x444444u);
  EXPECT_GT(text.Ink, 10);
  const QImage button = Grab(Drop->Button()->SpeedButton());
  EXPECT_EQ(probe::BgrAt(button, 1, 1), 0x444444u);
  EXPECT_GT(probe::Count(button, probe::IsBgr(0xFFFFFF)), 4);  // the white chevron
  EXPECT_TRUE(edit.save(PicturePath(QStringLiteral("dropdown-office2019black-closed.png"))));
}

// Dropped on a form in the designer, a drop-down takes the Windows 7
// selection look and, when its window is made, the style of the form's
// styler; the time picker and the grid drop-down keep the colours but
// store the custom style. Nothing of this at run time.
TEST(DropDownDesignTime, TheFormsStylerAndTheSelectionLookInTheDesigner) {
  for (bool designing : {true, false}) {
    SCOPED_TRACE(designing);
    auto form = std::make_unique<TForm>(nullptr);
    form->SetDesigning(designing);
    auto* styler = new TKitFormStyler(form.get());
    styler->SetStyle(tsOffice2010Blue);
    styler->SetEnabled(true);
    auto* plain = new TKitDropDown(form.get());
    auto* clock = new TKitTimePickerDropDown(form.get());
    auto* grid = new TKitGridDropDown(form.get());
    EXPECT_EQ(plain->SelectionColorStyle(), designing ? scWindows7 : scCustom);
    const TColor plainBorder = plain->DropDownBorderColor();
    for (TKitCustomDropDown* d : {static_cast<TKitCustomDropDown*>(plain), static_cast<TKitCustomDropDown*>(clock),
                                  static_cast<TKitCustomDropDown*>(grid)}) {
      d->SetParent(form.get());
      d->HandleNeeded();
    }
    EXPECT_EQ(plain->UIStyle(), designing ? tsOffice2010Blue : tsCustom);
    EXPECT_EQ(plain->DropDownBorderColor() != plainBorder, designing);
    EXPECT_EQ(clock->UIStyle(), tsCustom);
    EXPECT_EQ(grid->UIStyle(), tsCustom);
    // The time picker took the styler's colours when it was made.
    TKitTimePickerDropDown reference(nullptr);
    EXPECT_EQ(clock->DropDownBorderColor() != reference.DropDownBorderColor(), designing);
    form->SetDesigning(false);
  }
}
