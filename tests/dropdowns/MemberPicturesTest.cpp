// Every member of the family in two component styles, closed and open: the
// style reaches the edit, the pop-up's border and (for the item selector)
// the item colours; the pictures are kept for people to look at.

#include "dropdowns/KitItemSelector.h"
#include "dropdowns/KitMemberDropDowns.h"
#include "tests/dropdowns/DropDownTestSupport.h"
#include "tests/support/PixelProbes.h"

using namespace vcltest;
using namespace droptest;

namespace {

class MemberPicturesTest : public DropDownFormTest {};

// One member under test: Name goes into the trace and the picture file names, and Make builds that
// member on the given form and configures it, but leaves parenting and placement to the loop.
struct TMember {
  const char* Name;
  std::function<TKitCustomDropDown*(TForm*)> Make;
};

}  // namespace

TEST_F(MemberPicturesTest, EveryMemberInTwoStylesClosedAndOpen) {
  // Every factory sets content that makes the picture show something: text, a slider position,
  // three memo lines, or a colour grid.
  const TMember members[] = {
      {"plain",
       [](TForm* F) {
         auto* d = new TKitDropDown(F);
         d->SetText(QStringLiteral("Plain value"));
         d->SetDropDownHeight(90);
         return d;
       }},
      {"trackbar",
       [](TForm* F) {
         auto* d = new TKitTrackBarDropDown(F);
         d->SetMax(20);
         d->SetPosition(7);
         return d;
       }},
      {"memo",
       [](TForm* F) {
         auto* d = new TKitMemoDropDown(F);
         TStringList lines;
         lines.SetText(QStringLiteral("First line\nSecond line\nThird"));
         d->SetMemoText(&lines);
         return d;
       }},
      {"selector",
       [](TForm* F) {
         auto* d = new TKitControlDropDown(F);
         // The item selector is parented to the form itself and then handed to the drop-down as
         // its control, so it is the selector that the pop-up shows.
         auto* s = new TKitCustomItemSelector(F);
         s->SetParent(F);
         s->SetSelectorType(stColor);
         s->SetBounds(0, 0, 200, 110);
         // TColor keeps red in its low byte, so 0x0000FF is the colour captioned Red.
         const std::pair<const char*, TColor> colours[] = {
             {"Red", 0x0000FF}, {"Green", 0x00FF00}, {"Blue", 0xFF0000}, {"Yellow", 0x00FFFF}};
         for (const auto& [caption, colour] : colours) {
           TSelectorItem* item = s->Items()->Add();
           item->SetCaption(QString::fromLatin1(caption));
           item->SetColor(colour);
         }
         s->SetColumns(2);
         s->SetItemIndex(1);
         d->SetControl(s);
         d->SetText(QStringLiteral("Green"));
         return d;
       }},
  };
  // EditGround and PopupBorder are the 24-bit colours the style must produce in the closed edit
  // and on the open pop-up's frame.
  struct TStyle {
    const char* Name;
    TVDXStyle Style;
    uint32_t EditGround, PopupBorder;
  };
  const TStyle styles[] = {{"windows7", tsWindows7, 0xFFFFFF, 0x979797},
                           {"office2019black", tsOffice2019Black, 0x444444, 0xADB0B3}};
  // A fresh control is made for each member and style, so the four members in two styles give
  // eight runs and sixteen saved pictures.
  for (const TMember& m : members) {
    for (const TStyle& st : styles) {
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(m.Name, st.Name).toStdString());
      TKitCustomDropDown* d = m.Make(Form.get());
      d->SetParent(Form.get());
      d->SetBounds(80, 100, 200, 21);
      d->SetComponentStyle(st.Style);
      // Only a control drop-down whose control is an item selector has its items restyled; the
      // other members skip this step.
      if (auto* c = dynamic_cast<TKitControlDropDown*>(d))
        if (auto* s = dynamic_cast<TKitCustomItemSelector*>(c->Control()))
          d->SetItemAppearanceStyle(s->ItemAppearance(), st.Style);
      // Pending events are processed first so that the control is painted before it is grabbed.
      Pump();
      const QImage closed = Grab(d);
      EXPECT_TRUE(closed.save(PicturePath(QStringLiteral("member-%1-%2-closed.png").arg(m.Name, st.Name))));
      // The edit's ground is the style's (inside the frame, left of the button).
      EXPECT_EQ(probe::Legibility(closed, QRect(3, 3, 120, 15), 60).Ground & 0xFFFFFF, st.EditGround);
      d->ShowDropDown();
      Pump();
      // ASSERT stops here because grabbing and probing a pop-up that never opened would only add
      // misleading failures.
      ASSERT_TRUE(d->DroppedDown());
      const QImage open = Grab(d->Popup());
      EXPECT_TRUE(open.save(PicturePath(QStringLiteral("member-%1-%2-open.png").arg(m.Name, st.Name))));
      // Both edge columns at half height must lie on the frame, so the left and the right border
      // are checked.
      EXPECT_EQ(probe::BgrAt(open, 0, open.height() / 2), st.PopupBorder);
      EXPECT_EQ(probe::BgrAt(open, open.width() - 1, open.height() / 2), st.PopupBorder);
      // The selector fills its area beyond the items with its colour.
      if (QByteArray(m.Name) == "selector") EXPECT_EQ(probe::BgrAt(open, open.width() - 10, 80), 0xFFFFFFu);
      d->HideDropDown(false);
      Pump();
      // The drop-down is deleted explicitly, so the next style starts from a newly made control.
      delete d;
      Clock->Advance(1000);
    }
  }
}

TEST_F(MemberPicturesTest, ItemAppearanceStyles) {
  // Each case holds the colours one style must write into an item appearance.
  struct TCase {
    TVDXStyle Style;
    TColor Hot, Selected, BorderHot, BorderSelected, Font, SelectedText;
  };
  const TCase cases[] = {
      {tsOffice2019Black, 0x505050, 0x828282, 0x505050, 0x828282, 0xF0F0F0, 0},
      {tsWindows7, 0xFDFBFA, 0xFCEBDC, clNone, clNone, 0, 0},
      {tsWindowsXP, 0xEFD3C6, clHighlight, clNone, clNone, 0, clHighlightText},
      {tsOffice2013Gray, 0xFCF0E4, 0xFCE2C8, 0xEAB47E, 0xE59D56, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Style));
    TItemAppearance a(nullptr);
    // The font colour is set to a value that no case expects, so every case proves that the style
    // overwrote it.
    a.Font()->SetColor(0x123456);
    Drop->SetItemAppearanceStyle(&a, c.Style);
    EXPECT_EQ(Drop->GetComponentStyle(), c.Style);
    EXPECT_EQ(a.ColorHot, c.Hot);
    EXPECT_EQ(a.ColorSelected, c.Selected);
    EXPECT_EQ(a.BorderColorHot, c.BorderHot);
    EXPECT_EQ(a.BorderColorSelected, c.BorderSelected);
    EXPECT_EQ(a.Font()->Color(), c.Font);
    EXPECT_EQ(a.ColorSelectedText, c.SelectedText);
  }
  // tsCustom: nothing changes.
  TItemAppearance a(nullptr);
  // The default hot colour is recorded so that it can be compared after tsCustom is applied.
  const TColor hot = a.ColorHot;
  Drop->SetItemAppearanceStyle(&a, tsCustom);
  EXPECT_EQ(a.ColorHot, hot);
  Drop->SetItemAppearanceStyle(nullptr, tsWindows7);  // no appearance: only the style is stored
  EXPECT_EQ(Drop->GetComponentStyle(), tsWindows7);
}
