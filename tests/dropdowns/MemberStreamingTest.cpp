// The published properties of the clock, the time picker, the calculator,
// the colour picker, the detail and image pickers and the colour cube and
// spectrum panels through the
// component stream: a fresh control writes none of its own settings, every
// changed one is written, and what is read back writes the same stream
// again (a full round trip) with the values checked by hand as well.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstring>
#include <functional>

#include "dropdowns/KitCalculatorDropDown.h"
#include "dropdowns/KitColorPickerDropDown.h"
#include "dropdowns/KitColorSelectors.h"
#include "dropdowns/KitDetailDropDown.h"
#include "dropdowns/KitImagePickerDropDown.h"
#include "dropdowns/KitTimePickerDropDown.h"
#include "dropdowns/KitWatch.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Forms.h"
#include "tests/dropdowns/StreamTestSupport.h"

namespace {

// Writes the component into a memory stream and returns its bytes, so the fresh, changed and
// read-back states can be compared byte for byte.
QByteArray Write(TComponent* Component) {
  TMemoryStream stream;
  stream.WriteComponent(Component);
  return droptest::StreamBytes(stream);
}

// A hidden form the controls sit on (some settings need a window).
TForm* Host() {
  // The form is made on the first call and then shared by every case; it has no owner.
  static TForm* form = [] {
    auto* f = new TForm(nullptr);
    f->SetBounds(0, 0, 300, 200);
    return f;
  }();
  return form;
}

// Builds a T with no owner and parents it to the host form; the caller owns the result through the
// unique_ptr.
template <class T>
std::unique_ptr<TComponent> Placed() {
  auto c = std::make_unique<T>(nullptr);
  c->SetParent(Host());
  return c;
}

// Make builds a fresh control, Change moves settings away from their defaults, and Check is true
// only when every checked value is present, so it must fail on a fresh control and pass after
// read-back.
struct TCase {
  const char* Name;
  std::function<std::unique_ptr<TComponent>()> Make;
  std::function<void(TComponent*)> Change;
  // A dotted name is a setting of a nested object; names such as Caption or Hint appear inside the
  // written item collection.
  std::vector<const char*> Written;  // property names a change writes
  std::function<bool(TComponent*)> Check;
};

// A wrong type gives nullptr, and the lambdas use the result without checking it, so each case's
// Make and Change must name the same class.
template <class T>
T* As(TComponent* C) {
  return dynamic_cast<T*>(C);
}

}  // namespace

TEST(MemberStreaming, ChangedSettingsAreWrittenAndReadBackWhole) {
  const TCase cases[] = {
      {"analog clock",
       [] { return Placed<TKitWatch>(); },
       [](TComponent* c) {
         auto* w = As<TKitWatch>(c);
         w->SetStyle(wsTower);
         w->Appearance()->SetBorderWidth(7);
         w->Appearance()->SetBackgroundColorTo(0x123456);
         w->Appearance()->SetHourMarkLength(9);
         w->Appearance()->SetPointerStyle(psPointer);
         w->Appearance()->SetShape(wsRoundRect);
         w->Appearance()->SetTickMarks(tmHours);
         // The hour font size is changed but is not listed in Written; only Check confirms that it
         // comes back.
         w->Appearance()->HourFont()->SetSize(13);
         w->Settings()->SetTimeOffset(30);
         w->Settings()->SetSecond(false);
         w->SetAnimation(false);
         w->SetAnimationFactor(3);
         w->SetResolution(5);
         w->SetShowAMPM(false);
         w->SetShowNumbers(false);
         w->SetReadOnly(true);
         // Time is a fraction of a day, so 0.75 stands for 18:00.
         w->SetTime(0.75);
       },
       {"Style", "Appearance.BorderWidth", "Appearance.BackgroundColorTo", "Appearance.HourMarkLength",
        "Appearance.PointerStyle", "Appearance.Shape", "Appearance.TickMarks", "Settings.TimeOffset", "Settings.Second",
        "Animation", "AnimationFactor", "Resolution", "ShowAMPM", "ShowNumbers", "ReadOnly", "Time"},
       [](TComponent* c) {
         auto* w = As<TKitWatch>(c);
         return w->Style() == wsTower && w->Appearance()->BorderWidth() == 7 &&
                w->Appearance()->HourMarkLength() == 9 && w->Appearance()->HourFont()->Size() == 13 &&
                w->Settings()->TimeOffset() == 30 && !w->Settings()->Second() && w->Resolution() == 5 &&
                w->Time() == 0.75 && w->ReadOnly();
       }},
      {"time picker",
       [] { return Placed<TKitTimePickerDropDown>(); },
       [](TComponent* c) {
         auto* t = As<TKitTimePickerDropDown>(c);
         t->SetShowSeconds(false);
         t->SetResolution(15);
         t->WatchAppearance()->SetBorderWidth(2);
         t->WatchAppearance()->SetCenterPointColor(0x0000FF);
         t->WatchSettings()->SetTimeOffset(-60);
         t->SetShowWatchAMPM(false);
         t->SetShowWatchNumbers(false);
         t->SetAnimation(false);
         t->SetAnimationFactor(4);
         t->SetShowTimePicker(true);
         // 14.5/24 of a day is 14:30; with seconds off, Check expects the text "14:30", and it
         // compares the time within 1e-9 rather than exactly.
         t->SetTime(14.5 / 24);
       },
       {"ShowSeconds", "Resolution", "WatchAppearance.BorderWidth", "WatchAppearance.CenterPointColor",
        "WatchSettings.TimeOffset", "ShowWatchAMPM", "ShowWatchNumbers", "Animation", "AnimationFactor",
        "ShowTimePicker", "Time"},
       [](TComponent* c) {
         auto* t = As<TKitTimePickerDropDown>(c);
         return !t->ShowSeconds() && t->Resolution() == 15 && t->WatchAppearance()->BorderWidth() == 2 &&
                t->WatchSettings()->TimeOffset() == -60 && t->ShowTimePicker() &&
                std::abs(t->Time() - 14.5 / 24) < 1e-9 && t->Text() == u"14:30"_qs;
       }},
      {"detail picker",
       [] { return Placed<TKitDetailDropDown>(); },
       [](TComponent* c) {
         auto* d = As<TKitDetailDropDown>(c);
         // Only the first item gets notes, a tag and an image; the second has a caption only, and
         // ItemIndex 1 makes the text "Banana".
         TDetailItem* apple = d->Items()->Add();
         apple->SetCaption(u"Apple"_qs);
         apple->SetNotes(u"<b>Red</b> or green"_qs);
         apple->SetTag(3);
         apple->SetImageIndex(2);
         d->Items()->Add()->SetCaption(u"Banana"_qs);
         d->SetItemHeight(36);
         d->SetLayout(ilCaptionLeft);
         // The item appearance colours are public fields and are assigned directly, not through
         // setters.
         d->ItemAppearance()->ColorHot = 0x00FF00;
         d->ItemAppearance()->ColorSelectedText = 0xFFFFFF;
         d->CaptionFont()->SetSize(12);
         d->NotesFont()->SetColor(0x0000FF);
         d->SetImageVAlign(taAlignTop);
         d->SetItemIndex(1);
       },
       {"Items", "Caption", "Notes", "Tag", "ImageIndex", "ItemHeight", "Layout", "ItemAppearance.ColorHot",
        "ItemAppearance.ColorSelectedText", "ImageVAlign", "ItemIndex"},
       [](TComponent* c) {
         auto* d = As<TKitDetailDropDown>(c);
         return d->Items()->Count() == 2 && d->Items()->Items(0)->Notes() == u"<b>Red</b> or green"_qs &&
                d->Items()->Items(0)->Tag() == 3 && d->Items()->Items(0)->ImageIndex() == 2 && d->ItemHeight() == 36 &&
                d->ItemAppearance()->ColorHot == 0x00FF00 && d->CaptionFont()->Size() == 12 &&
                d->NotesFont()->Color() == 0x0000FF && d->ImageVAlign() == taAlignTop && d->ItemIndex() == 1 &&
                d->Text() == u"Banana"_qs;
       }},
      {"image picker",
       [] { return Placed<TKitImagePickerDropDown>(); },
       [](TComponent* c) {
         auto* p = As<TKitImagePickerDropDown>(c);
         // Three items get image indices 4, 5 and 6, so Check expects 6 for item 2 and "Hint 1"
         // for item 1.
         for (int i = 0; i < 3; ++i) {
           TImageItem* item = p->Items()->Add();
           item->SetCaption(QStringLiteral("Picture %1").arg(i));
           item->SetHint(QStringLiteral("Hint %1").arg(i));
           item->SetImageIndex(i + 4);
         }
         p->SetColumns(3);
         p->SetLayout(ilCaptionLeft);
         p->ItemAppearance()->BorderColor = 0x112233;
         p->SetItemIndex(2);
       },
       {"Items", "Caption", "Hint", "ImageIndex", "Columns", "Layout", "ItemAppearance.BorderColor", "ItemIndex"},
       [](TComponent* c) {
         auto* p = As<TKitImagePickerDropDown>(c);
         return p->Items()->Count() == 3 && p->Items()->Items(1)->Hint() == u"Hint 1"_qs &&
                p->Items()->Items(2)->ImageIndex() == 6 && p->Columns() == 3 && p->Layout() == ilCaptionLeft &&
                p->ItemAppearance()->BorderColor == 0x112233 && p->ItemIndex() == 2;
       }},
      {"calculator",
       [] { return Placed<TKitCalculatorDropdown>(); },
       [](TComponent* c) {
         auto* k = As<TKitCalculatorDropdown>(c);
         k->CalcButtonAppearance()->SetColor(0x112233);
         k->CalcButtonAppearance()->SetGlowColorHot(0x445566);
         k->CalcButtonAppearance()->SetSpecialTextColor(0x0000FF);
         k->SetPrecision(3);
         k->SetShowThousandSeparator(true);
         // The value is listed under Text: with precision 3 and the separator on, 12345.5 reads
         // "12,345.500", and Check expects Value to come back from it.
         k->SetValue(12345.5);
       },
       {"CalcButtonAppearance.Color", "CalcButtonAppearance.GlowColorHot", "CalcButtonAppearance.SpecialTextColor",
        "Precision", "ShowThousandSeparator", "Text"},
       [](TComponent* c) {
         auto* k = As<TKitCalculatorDropdown>(c);
         return k->CalcButtonAppearance()->Color() == 0x112233 &&
                k->CalcButtonAppearance()->GlowColorHot() == 0x445566 && k->Precision() == 3 &&
                k->ShowThousandSeparator() && k->Value() == 12345.5 && k->Text() == u"12,345.500"_qs;
       }},
      {"colour picker",
       [] { return Placed<TKitColorPickerDropDown>(); },
       [](TComponent* c) {
         auto* p = As<TKitColorPickerDropDown>(c);
         // The default set gives the 16 colours Check counts; item 9 is captioned Red, and
         // choosing it makes the selected colour 0x0000FF.
         p->AddDefaultColors();
         p->Colors()->Items(3)->SetHint(u"Olive hint"_qs);
         p->SetColumns(2);
         p->SetLayout(ilCaptionLeft);
         p->SetColorBoxWidth(20);
         p->SetColorBoxHeight(10);
         p->SetColorBoxBorderColor(0x808080);
         p->SetColorValueText(cvtHTML);
         p->SetColorSelectionStyle(csDiscrete);
         p->SetShowText(false);
         p->SetItemIndex(9);
       },
       {"Colors", "Caption", "Hint", "Columns", "Layout", "ColorBoxWidth", "ColorBoxHeight", "ColorBoxBorderColor",
        "ColorValueText", "ColorSelectionStyle", "ShowText", "ItemIndex"},
       [](TComponent* c) {
         auto* p = As<TKitColorPickerDropDown>(c);
         return p->Colors()->Count() == 16 && p->Colors()->Items(3)->Hint() == u"Olive hint"_qs &&
                p->Colors()->Items(9)->Caption() == u"Red"_qs && p->Columns() == 2 && p->ColorBoxWidth() == 20 &&
                p->ColorBoxHeight() == 10 && p->ColorValueText() == cvtHTML && p->ColorSelectionStyle() == csDiscrete &&
                !p->ShowText() && p->ItemIndex() == 9 && p->SelectedColor() == 0x0000FF;
       }},
      {"colour cube",
       [] { return Placed<TKitColorCubePanel>(); },
       [](TComponent* c) {
         As<TKitColorCubePanel>(c)->SetSelectedColor(0x00FF00);
         As<TKitColorCubePanel>(c)->SetShowRGBHint(false);
       },
       {"SelectedColor", "ShowRGBHint"},
       [](TComponent* c) {
         return As<TKitColorCubePanel>(c)->SelectedColor() == 0x00FF00 && !As<TKitColorCubePanel>(c)->ShowRGBHint();
       }},
      {"colour spectrum",
       [] { return Placed<TKitColorSpectrumPanel>(); },
       [](TComponent* c) { As<TKitColorSpectrumPanel>(c)->SetSelectedColor(0x123456); },
       {"SelectedColor"},
       [](TComponent* c) { return As<TKitColorSpectrumPanel>(c)->SelectedColor() == 0x123456; }},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    std::unique_ptr<TComponent> source = k.Make();
    // The fresh control's stream is kept so that each listed setting can be shown to be absent
    // before it was changed.
    const QByteArray plain = Write(source.get());
    k.Change(source.get());
    const QByteArray changed = Write(source.get());
    for (const char* name : k.Written) {
      SCOPED_TRACE(name);
      // Each listed name must appear in the changed stream, in the encoding that StreamName gives.
      EXPECT_TRUE(changed.contains(droptest::StreamName(name)));
      // A setting of the control itself at its default is not written
      // (collections and the item appearance's preset colours always are).
      const bool always = std::strchr(name, '.') || !std::strcmp(name, "Items") || !std::strcmp(name, "Colors") ||
                          !std::strcmp(name, "Text");
      if (!always) EXPECT_FALSE(plain.contains(droptest::StreamName(name)));
    }
    // The copy comes from the same Make, so it shares the host and the defaults; Check must fail
    // on it, or the read-back would prove nothing.
    std::unique_ptr<TComponent> copy = k.Make();
    EXPECT_FALSE(k.Check(copy.get()));
    TMemoryStream stream;
    // The changed bytes go into a new stream, which is rewound to 0 so that ReadComponent starts
    // at the beginning.
    stream.WriteBuffer(changed.constData(), changed.size());
    stream.SetPosition(0);
    stream.ReadComponent(copy.get());
    EXPECT_TRUE(k.Check(copy.get()));
    // Writing the read copy must reproduce the changed stream exactly, which also catches any
    // extra or missing setting not covered by Check.
    EXPECT_EQ(Write(copy.get()), changed);
  }
}
