// The editor controls' remaining rules: the spin button repaints as the
// mouse enters and leaves it, flat or not; the spin edit without the
// three-dimensional look puts its buttons at its right edge; the button
// pair publishes its glyphs and its FocusControl, the edit's button its
// FocusControl; the combined picker copies LabelFont only without
// ParentFont.

#include <gtest/gtest.h>

#include <memory>

#include "grid/interaction/KitDateTimePicker.h"
#include "grid/interaction/KsgEdit.h"
#include "grid/interaction/KsgSpin.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/ExtCtrls.h"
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
  // A pair on a panel (the stream's root), focusing an edit of the panel,
  // read back with both.
  auto* panel = Make<TPanel>(10, 10, 380, 100, "panel");
  auto make = [panel](auto* Control, const char* Name, int Left, int Width, int Height) {
    Control->SetName(QString::fromLatin1(Name));
    Control->SetBounds(Left, 10, Width, Height);
    Control->SetParent(panel);
    return Control;
  };
  auto* edit = make(new TKsgSpinEdit(panel), "target", 10, 120, 24);
  auto* pair = make(new TKsgSpinButton(panel), "pair", 150, 15, 25);
  pair->SetFocusControl(edit);
  TBitmap glyph;
  glyph.SetSize(9, 6);
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(TRect(0, 0, 9, 6));
  pair->SetUpGlyph(&glyph);
  EXPECT_EQ(GetObjectProp(pair, QStringLiteral("FocusControl")), edit);
  EXPECT_TRUE(IsStoredProp(pair, QStringLiteral("UpGlyph")));
  EXPECT_FALSE(IsStoredProp(pair, QStringLiteral("DownGlyph"))) << "its own arrow is not written";
  // Through a stream: the panel written and read into a fresh panel; the
  // fresh pair finds the fresh edit by name as its FocusControl and has
  // the glyph.
  {
    TMemoryStream stream;
    stream.WriteComponent(panel);
    // Owned by nobody: its name read back clashes with no other.
    auto copy = std::make_unique<TPanel>(nullptr);
    copy->SetBounds(10, 150, 380, 100);
    copy->SetParent(Form.get());
    stream.SetPosition(0);
    stream.ReadComponent(copy.get());
    auto* readPair = dynamic_cast<TKsgSpinButton*>(copy->FindComponent(QStringLiteral("pair")));
    auto* readEdit = dynamic_cast<TKsgSpinEdit*>(copy->FindComponent(QStringLiteral("target")));
    ASSERT_NE(readPair, nullptr);
    ASSERT_NE(readEdit, nullptr);
    EXPECT_EQ(readPair->FocusControl(), readEdit);
    ASSERT_NE(readPair->UpGlyph(), nullptr);
    EXPECT_EQ(readPair->UpGlyph()->Width(), 9);
    EXPECT_EQ(readPair->UpGlyph()->Height(), 6);
    EXPECT_EQ(readPair->UpGlyph()->ToImage().pixelColor(4, 3), QColor(Qt::red));
    EXPECT_FALSE(IsStoredProp(readPair, QStringLiteral("DownGlyph")));
  }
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
