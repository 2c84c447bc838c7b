// The drop-downs' published properties through the component stream: each
// changed value is written and read back, defaults are left out, the
// selection colour style and the component style are always written, a
// damaged style ordinal leaves the default, and a root holding every member
// (with a content control, an image list and a pop-up menu) reads back whole.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstring>
#include <functional>

#include "dropdowns/KitMemberDropDowns.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "tests/dropdowns/StreamTestSupport.h"

namespace {

// Creates an ownerless drop-down named "dd" and hands it to a unique_ptr, which alone frees it;
// the source and the copy of every test come from here, so both carry the same name.
std::unique_ptr<TKitDropDown> NewDrop() {
  auto d = std::make_unique<TKitDropDown>(nullptr);
  d->SetName(QStringLiteral("dd"));
  return d;
}

}  // namespace

TEST(DropDownStreaming, ChangedPropertiesAreWrittenAndReadBack) {
  using D = TKitDropDown;
  // One property under test: a setter that moves it off its default value and a check that holds
  // only once that value is in place.
  struct TCase {
    const char* Name;  // as written ("LabelFont.Style" for a nested one)
    std::function<void(D*)> Change;
    std::function<bool(D*)> Changed;
    // For a nested font style the plain drop-down's stream already contains the name, so the check
    // on the plain stream expects it present rather than absent.
    bool WrittenPlain = false;  // written by a new drop-down too (a font's style, empty)
  };
  const TCase cases[] = {
      {"BorderColor", [](D* d) { d->SetBorderColor(0x0000FF); }, [](D* d) { return d->BorderColor() == 0x0000FF; }},
      {"BorderStyle", [](D* d) { d->SetBorderStyle(bsNone); }, [](D* d) { return d->BorderStyle() == bsNone; }},
      {"Ctl3D", [](D* d) { d->SetCtl3D(false); }, [](D* d) { return !d->Ctl3D(); }},
      {"Color", [](D* d) { d->SetColor(0x00FFFF); }, [](D* d) { return d->Color() == 0x00FFFF; }},
      {"EmptyText", [](D* d) { d->SetEmptyText(u"Type here"_qs); },
       [](D* d) { return d->EmptyText() == u"Type here"_qs; }},
      {"EmptyTextStyle",
       [](D* d) {
         d->SetEmptyTextStyle({fsBold, fsItalic});
       },
       [](D* d) {
         return d->EmptyTextStyle() == TFontStyles{fsBold, fsItalic};
       }},
      {"DropDownColorTo", [](D* d) { d->SetDropDownColorTo(0x123456); },
       [](D* d) { return d->DropDownColorTo() == 0x123456; }},
      {"DropDownBorderWidth", [](D* d) { d->SetDropDownBorderWidth(3); },
       [](D* d) { return d->DropDownBorderWidth() == 3; }},
      {"DropDownShadow", [](D* d) { d->SetDropDownShadow(false); }, [](D* d) { return !d->DropDownShadow(); }},
      {"DropDownWidth", [](D* d) { d->SetDropDownWidth(240); }, [](D* d) { return d->DropDownWidth() == 240; }},
      {"DropDownHeight", [](D* d) { d->SetDropDownHeight(130); }, [](D* d) { return d->DropDownHeight() == 130; }},
      {"DropPosition", [](D* d) { d->SetDropPosition(dpUp); }, [](D* d) { return d->DropPosition() == dpUp; }},
      {"DropDownButtonWidth", [](D* d) { d->SetDropDownButtonWidth(23); },
       [](D* d) { return d->DropDownButtonWidth() == 23 && d->Button()->Width() == 23; }},
      {"DropDownButtonHint", [](D* d) { d->SetDropDownButtonHint(u"Open"_qs); },
       [](D* d) { return d->Button()->Hint() == u"Open"_qs; }},
      {"DropDownSizeable", [](D* d) { d->SetDropDownSizeable(false); }, [](D* d) { return !d->DropDownSizeable(); }},
      {"DropDownEnabled", [](D* d) { d->SetDropDownEnabled(false); }, [](D* d) { return !d->DropDownEnabled(); }},
      {"EditorEnabled", [](D* d) { d->SetEditorEnabled(false); }, [](D* d) { return !d->EditorEnabled(); }},
      {"LabelCaption", [](D* d) { d->SetLabelCaption(u"Name:"_qs); },
       [](D* d) { return d->EditLabel() && d->EditLabel()->Caption() == u"Name:"_qs; }},
      {"LabelPosition", [](D* d) { d->SetLabelPosition(lpRighBottom); },
       [](D* d) { return d->LabelPosition() == lpRighBottom; }},
      {"LabelMargin", [](D* d) { d->SetLabelMargin(9); }, [](D* d) { return d->LabelMargin() == 9; }},
      {"LabelAlwaysEnabled", [](D* d) { d->SetLabelAlwaysEnabled(true); },
       [](D* d) { return d->LabelAlwaysEnabled(); }},
      {"LabelFont.Style", [](D* d) { d->LabelFont()->SetStyle({fsUnderline}); },
       [](D* d) { return d->LabelFont()->Style() == TFontStyles{fsUnderline}; }, true},
      {"ButtonAppearance.ColorHot", [](D* d) { d->ButtonAppearance()->SetColorHot(0x00FF00); },
       [](D* d) { return d->ButtonAppearance()->ColorHot() == 0x00FF00; }},
      {"ButtonAppearance.Gradient", [](D* d) { d->ButtonAppearance()->SetGradient(gdHorizontal); },
       [](D* d) { return d->ButtonAppearance()->Gradient() == gdHorizontal; }},
      {"DropDownHeader.Caption", [](D* d) { d->DropDownHeader()->SetCaption(u"<b>Pick</b>"_qs); },
       [](D* d) { return d->DropDownHeader()->Caption() == u"<b>Pick</b>"_qs; }},
      {"DropDownFooter.Visible", [](D* d) { d->DropDownFooter()->SetVisible(false); },
       [](D* d) { return !d->DropDownFooter()->Visible(); }},
      {"CharCase", [](D* d) { d->SetCharCase(ecUpperCase); }, [](D* d) { return d->CharCase() == ecUpperCase; }},
      {"StyleElements",
       [](D* d) {
         d->SetStyleElements({seFont, seBorder});
       },
       [](D* d) {
         return d->StyleElements() == TStyleElements{seFont, seBorder};
       }},
      {"DropDownButtonGlyph.Data",
       [](D* d) {
         // A 6 by 5 bitmap filled with TColor 0x0000FF, which keeps red in its low byte; read back
         // as a QRgb, the same red is 0xFF0000, which is what the check at pixel (3, 2) compares
         // after masking off alpha.
         TBitmap glyph;
         glyph.SetSize(6, 5);
         glyph.Canvas()->Brush()->SetColor(0x0000FF);
         glyph.Canvas()->FillRect(TRect(0, 0, 6, 5));
         d->SetDropDownButtonGlyph(&glyph);
       },
       [](D* d) {
         // The glyph must exist, be non-empty, keep its 6 by 5 size and hold the fill colour at an
         // inner pixel, so both its size and its pixel data are proved to travel through the
         // stream.
         TBitmap* g = d->DropDownButtonGlyph();
         return g && !g->Empty() && g->Width() == 6 && g->Height() == 5 &&
                (g->ToImage().pixel(3, 2) & 0xFFFFFF) == 0xFF0000;
       }},
      {"Text", [](D* d) { d->SetText(u"Zoë"_qs); }, [](D* d) { return d->Text() == u"Zoë"_qs; }},
  };
  // Each case writes a new drop-down as a baseline, then changes one property and writes again;
  // the name must be missing from the baseline (unless WrittenPlain) and present after the change,
  // so defaults are shown to be left out.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto source = NewDrop();
    TMemoryStream plain;
    plain.WriteComponent(source.get());
    c.Change(source.get());
    TMemoryStream changed;
    changed.WriteComponent(source.get());
    EXPECT_EQ(droptest::StreamBytes(plain).contains(droptest::StreamName(c.Name)), c.WrittenPlain);
    EXPECT_TRUE(droptest::StreamBytes(changed).contains(droptest::StreamName(c.Name)));
    auto copy = NewDrop();
    // A fresh copy must not already pass the check, or a successful read below would prove
    // nothing.
    ASSERT_FALSE(c.Changed(copy.get()));
    // Writing left the stream at its end; reading needs it rewound to the start.
    changed.SetPosition(0);
    changed.ReadComponent(copy.get());
    EXPECT_TRUE(c.Changed(copy.get()));
  }
}

// Every case checks that both style names appear in the stream, whichever pair of values was
// applied.
TEST(DropDownStreaming, TheSelectionAndComponentStylesAreAlwaysWritten) {
  struct TCase {
    TSelectionColorStyle Selection;
    TVDXStyle Style;
  };
  const TCase cases[] = {{scCustom, tsCustom}, {scOffice2007, tsOffice2019Black}, {scWindows7, tsOffice2003Blue}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Style));
    auto source = NewDrop();
    source->ApplySelectionColorStyle(c.Selection);
    source->SetComponentStyle(c.Style);
    TMemoryStream stream;
    stream.WriteComponent(source.get());
    EXPECT_TRUE(droptest::StreamBytes(stream).contains(droptest::StreamName("SelectionColorStyle")));
    EXPECT_TRUE(droptest::StreamBytes(stream).contains(droptest::StreamName("VDXStyle")));
    auto copy = NewDrop();
    // The copy starts from a different selection style, so the value read back is shown to come
    // from the stream and not from what a new drop-down holds.
    copy->ApplySelectionColorStyle(scWindowsVista);  // replaced by the stream's
    stream.SetPosition(0);
    stream.ReadComponent(copy.get());
    EXPECT_EQ(copy->SelectionColorStyle(), c.Selection);
    EXPECT_EQ(copy->UIStyle(), c.Style);
    // The style's colours come back as the published colours.
    EXPECT_EQ(copy->DropDownColor(), source->DropDownColor());
    // The compared colours are the ones each style applies, so reading the styles must leave the
    // same published colours as on the source.
    EXPECT_EQ(copy->DropDownBorderColor(), source->DropDownBorderColor());
    EXPECT_EQ(copy->DropDownHeader()->Color(), source->DropDownHeader()->Color());
  }
}

// An ordinal beyond the enumeration (a damaged or newer stream) is read and
// dropped: the style stays as it was instead of holding an invalid value.
TEST(DropDownStreaming, AStyleOrdinalOutOfRangeLeavesTheStyle) {
  struct TCase {
    const char* Name;
    signed char Value;
  };
  // Each case names one ordinal and a value beyond its enumeration, one too high and one negative
  // for each style.
  const TCase cases[] = {{"VDXStyle", 27}, {"VDXStyle", -1}, {"SelectionColorStyle", 4}, {"SelectionColorStyle", -3}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Name << " " << int(c.Value));
    auto source = NewDrop();
    TMemoryStream stream;
    stream.WriteComponent(source.get());
    QByteArray bytes = droptest::StreamBytes(stream);
    const qsizetype at = bytes.indexOf(droptest::StreamName(c.Name));
    ASSERT_GE(at, 0);
    // Index just past the matched name plus one byte; for example a match at 100 with "VDXStyle"
    // (8 characters) gives 109. The assertion checks that this byte is the vaInt8 type tag before
    // the byte after it is overwritten.
    const qsizetype value = at + qsizetype(std::strlen(c.Name)) + 1;
    ASSERT_EQ(bytes.at(value), char(vaInt8));
    // Overwrites the one-byte ordinal in place, so the stream keeps its length and every later
    // property still parses.
    bytes[value + 1] = char(c.Value);
    TMemoryStream damaged;
    damaged.WriteBuffer(bytes.constData(), bytes.size());
    damaged.SetPosition(0);
    auto copy = NewDrop();
    // The copy is moved off its defaults first, so a dropped value is visible as the copy's own
    // setting staying in place.
    copy->ApplySelectionColorStyle(scWindows7);
    copy->SetComponentStyle(tsWindows10);
    damaged.ReadComponent(copy.get());
    // A damaged VDXStyle leaves tsWindows10 while the intact SelectionColorStyle becomes the
    // baseline's scCustom; a damaged SelectionColorStyle leaves scWindows7 while VDXStyle becomes
    // tsCustom.
    EXPECT_EQ(copy->UIStyle(), std::string_view(c.Name) == "VDXStyle" ? tsWindows10 : tsCustom);
    EXPECT_EQ(copy->SelectionColorStyle(), std::string_view(c.Name) == "VDXStyle" ? scCustom : scWindows7);
  }
}

// A root holding every member with its own settings, a content control, an
// image list and a pop-up menu: written, read into a new root, the
// references resolved and each member's settings back.
TEST(DropDownStreaming, ARootWithEveryMemberReadsBackWhole) {
  // Source and copy roots share the name "root", so names inside the stream are found the same way
  // in both.
  auto build = [] {
    auto root = std::make_unique<TComponent>(nullptr);
    root->SetName(u"root"_qs);
    return root;
  };
  auto source = build();
  // Each member is created with the source root as its owner; the unique_ptr frees the root, which
  // owns everything added to it here.
  auto* images = new TImageList(source.get());
  images->SetName(u"images"_qs);
  auto* menu = new TPopupMenu(source.get());
  menu->SetName(u"menu"_qs);
  auto* panel = new TPanel(source.get());
  panel->SetName(u"panel"_qs);
  panel->SetBounds(0, 0, 150, 90);
  auto* plain = new TKitDropDown(source.get());
  plain->SetName(u"plain"_qs);
  plain->SetImages(images);
  plain->SetText(u"Value"_qs);
  auto* track = new TKitTrackBarDropDown(source.get());
  track->SetName(u"track"_qs);
  track->SetMin(-5);
  track->SetMax(20);
  track->SetPosition(17);
  track->SetPageSize(4);
  track->SetFrequency(3);
  track->SetUIStyle(tsOffice2016Gray);
  track->SetDisabledBorder(false);
  auto* memo = new TKitMemoDropDown(source.get());
  memo->SetName(u"memo"_qs);
  memo->MemoText()->SetText(u"First\nSecond"_qs);
  memo->SetMemoScrollBars(ssVertical);
  memo->SetMemoReadOnly(true);
  memo->SetAutoDrop(true);
  memo->SetMemoPopup(menu);
  memo->SetReturnIsTab(true);
  // Hands the panel to the drop-down as its content; the checks at the end show where it sits
  // after loading.
  auto* control = new TKitControlDropDown(source.get());
  control->SetName(u"control"_qs);
  control->SetControl(panel);
  control->SetReturnIsTab(true);

  TMemoryStream stream;
  stream.WriteComponent(source.get());
  // The edits' own parts are not written as children.
  EXPECT_FALSE(droptest::StreamBytes(stream).contains("TDropDownEditButton"));
  EXPECT_FALSE(droptest::StreamBytes(stream).contains("TDropDownForm"));

  auto copy = build();
  stream.SetPosition(0);
  stream.ReadComponent(copy.get());
  // Equal counts show that reading created exactly the written members and no extra parts.
  ASSERT_EQ(copy->ComponentCount(), source->ComponentCount());
  // dynamic_cast gives null if a member came back under another class; the assertion below stops
  // before any of them is dereferenced.
  auto* p = dynamic_cast<TKitDropDown*>(copy->FindComponent(u"plain"_qs));
  auto* t = dynamic_cast<TKitTrackBarDropDown*>(copy->FindComponent(u"track"_qs));
  auto* m = dynamic_cast<TKitMemoDropDown*>(copy->FindComponent(u"memo"_qs));
  auto* k = dynamic_cast<TKitControlDropDown*>(copy->FindComponent(u"control"_qs));
  ASSERT_TRUE(p && t && m && k);
  // The image list must be the copy's own component, found by name, and not the source's object.
  EXPECT_EQ(p->Images(), copy->FindComponent(u"images"_qs));
  EXPECT_EQ(p->Text(), u"Value"_qs);
  EXPECT_EQ(t->Min(), -5);
  EXPECT_EQ(t->Max(), 20);
  EXPECT_EQ(t->Position(), 17);
  EXPECT_EQ(t->PageSize(), 4);
  EXPECT_EQ(t->Frequency(), 3);
  EXPECT_EQ(t->UIStyle(), tsOffice2016Gray);
  EXPECT_FALSE(t->DisabledBorder());
  EXPECT_EQ(m->MemoText()->Count(), 2);
  EXPECT_EQ(m->MemoText()->Strings(1), u"Second"_qs);
  EXPECT_EQ(m->MemoScrollBars(), ssVertical);
  EXPECT_TRUE(m->MemoReadOnly());
  EXPECT_TRUE(m->AutoDrop());
  EXPECT_TRUE(m->ReturnIsTab());
  EXPECT_EQ(m->MemoPopup(), copy->FindComponent(u"menu"_qs));
  EXPECT_EQ(k->Control(), copy->FindComponent(u"panel"_qs));
  EXPECT_TRUE(k->ReturnIsTab());
  // Loading docks the content control in the (hidden) pop-up.
  EXPECT_EQ(k->Control()->Parent(), k->Popup());
  EXPECT_FALSE(k->Control()->Showing());
}

// A drop-down given a smaller font may be lower than a new one's least
// height; the height it was given reads back whatever order the stream
// gives the height and the font in. A larger font's least height, and one
// above it, read back too.
TEST(DropDownStreaming, AHeightWithTheFontItWasGivenReadsBack) {
  // Asking for height 1 is raised to the least height the default font allows, which the loop
  // compares against.
  const int plainLeast = [] {
    auto d = NewDrop();
    d->SetHeight(1);
    return d->Height();
  }();
  // Sizes skip 8, the point where the two assertions below switch from lower to higher than
  // plainLeast.
  for (const int size : {1, 2, 4, 5, 6, 7, 12, 20}) {
    SCOPED_TRACE(size);
    auto source = NewDrop();
    source->Font()->SetSize(size);
    source->SetHeight(1);
    // The least height this font allows, found the same way as plainLeast.
    const int least = source->Height();  // raised to what the font needs
    if (size < 8) ASSERT_LT(least, plainLeast);
    if (size > 8) ASSERT_GT(least, plainLeast);
    // Tries the least height, the midpoint toward plainLeast and three above it; for example least
    // 15 and plainLeast 21 give 15, 18 and 18, while a large font with least 30 gives a midpoint
    // of 25, which is skipped below.
    for (const int height : {least, (least + plainLeast) / 2, least + 3}) {
      SCOPED_TRACE(height);
      if (height < least) continue;
      source->SetHeight(height);
      // The given height must stick on the source before it is written, or the read-back check
      // would compare against the wrong value.
      ASSERT_EQ(source->Height(), height);
      TMemoryStream stream;
      stream.WriteComponent(source.get());
      auto copy = NewDrop();
      stream.SetPosition(0);
      stream.ReadComponent(copy.get());
      EXPECT_EQ(copy->Font()->Size(), size);
      // The copy starts with the default font, whose least height can exceed the stream's height,
      // so this passes only if the height survives whichever order the height and the font are
      // read in.
      EXPECT_EQ(copy->Height(), height);
    }
  }
}
