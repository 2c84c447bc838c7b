// The editor controls' remaining rules: the spin button repaints as the
// mouse enters and leaves it, flat or not; the spin edit without the
// three-dimensional look puts its buttons at its right edge; the button
// pair publishes its glyphs and its FocusControl, the edit's button its
// FocusControl; the combined picker copies LabelFont only without
// ParentFont.

#include <gtest/gtest.h>

#include "grid/interaction/KitDateTimePicker.h"
#include "grid/interaction/KsgEdit.h"
#include "grid/interaction/KsgSpin.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Streams.h"
#include "tests/grid/interaction/EditorTestSupport.h"

using namespace vcltest;
using namespace editortest;

namespace {

class EditorParts : public EditorFormTest {};

TEST_F(EditorParts, TheSpinButtonRepaintsAsTheMouseEntersAndLeavesFlatOrNot) {
  for (const bool flat : {false, true}) {
    SCOPED_TRACE(flat ? "flat" : "not flat");
    auto* spin = Make<TKsgSpinEdit>(20, 20, 120, 24);
    spin->SetSpinFlat(flat);
    spin->Button()->SetButtonColor(clSilver);
    spin->Button()->SetButtonColorHot(clYellow);
    Pump();
    TKsgSpinButton* pair = spin->Button();
    KsgSpin::TKitTimerSpeedButton* up = pair->UpButton();
    TInvalidationLog log;
    MouseMove(pair, up->Left() + up->Width() / 2, up->Top() + up->Height() / 2);
    Pump();
    EXPECT_TRUE(up->HasMouse());
    EXPECT_GT(log.CountFor(pair->Handle()), 0) << "entering did not repaint the button";
    log.Clear();
    MouseMove(spin, 4, 4);
    Pump();
    EXPECT_FALSE(up->HasMouse());
    EXPECT_GT(log.CountFor(pair->Handle()), 0) << "leaving did not repaint the button";
    delete spin;
  }
}

TEST_F(EditorParts, WithoutTheThreeDimensionalLookTheButtonsTakeTheRightEdge) {
  auto* spin = Make<TKsgSpinEdit>(20, 20, 120, 28);
  Pump();
  const int bw = spin->Button()->Width();
  EXPECT_EQ(spin->Button()->Left(), spin->Width() - bw - 5);
  EXPECT_EQ(spin->Button()->Top(), 0);
  spin->SetCtl3D(false);
  EXPECT_EQ(spin->Button()->Left(), spin->Width() - bw);
  EXPECT_EQ(spin->Button()->Top(), 1);
  EXPECT_EQ(spin->Button()->Height(), spin->Height() - 3);
  // Written and read back.
  TMemoryStream stream;
  stream.WriteComponent(spin);
  auto* fresh = Make<TKsgSpinEdit>(20, 60, 120, 28);
  stream.SetPosition(0);
  stream.ReadComponent(fresh);
  EXPECT_FALSE(fresh->Ctl3D());
  EXPECT_EQ(fresh->Button()->Left(), fresh->Width() - bw);
}

TEST_F(EditorParts, TheButtonPairPublishesItsGlyphsAndFocusControl) {
  for (const char* name : {"UpGlyph", "DownGlyph", "FocusControl"})
    EXPECT_NE(GetPropInfo(ClassInfo<TKsgSpinButton>(), QString::fromLatin1(name)), nullptr) << name;
  EXPECT_NE(GetPropInfo(ClassInfo<KsgEdit::TKsgEditButton>(), QStringLiteral("FocusControl")), nullptr);
  // A pair on a form, focusing an edit of the form, read back with both.
  auto* edit = Make<TKsgSpinEdit>(20, 20, 120, 24, "target");
  auto* pair = Make<TKsgSpinButton>(160, 20, 15, 25, "pair");
  pair->SetFocusControl(edit);
  TBitmap glyph;
  glyph.SetSize(9, 6);
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(TRect(0, 0, 9, 6));
  pair->SetUpGlyph(&glyph);
  EXPECT_EQ(GetObjectProp(pair, QStringLiteral("FocusControl")), edit);
  EXPECT_TRUE(IsStoredProp(pair, QStringLiteral("UpGlyph")));
  EXPECT_FALSE(IsStoredProp(pair, QStringLiteral("DownGlyph"))) << "its own arrow is not written";
  pair->SetUpGlyph(nullptr);
  EXPECT_FALSE(IsStoredProp(pair, QStringLiteral("UpGlyph")));
  SetObjectProp(pair, QStringLiteral("FocusControl"), nullptr);
  EXPECT_EQ(pair->FocusControl(), nullptr);
}

TEST_F(EditorParts, TheCombinedPickerCopiesLabelFontOnlyWithoutParentFont) {
  auto* kit = Make<TKitDateTimePicker>(20, 40, 220, 24);
  kit->SetLabelCaption(QStringLiteral("When:"));
  TFont big;
  big.SetSize(20);
  kit->SetParentFont(true);
  const int before = kit->LabelFont()->Size();
  kit->SetLabelFont(&big);
  EXPECT_EQ(kit->LabelFont()->Size(), before);
  kit->SetParentFont(false);
  kit->SetLabelFont(&big);
  EXPECT_EQ(kit->LabelFont()->Size(), 20);
}

}  // namespace
