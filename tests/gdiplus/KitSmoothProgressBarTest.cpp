// The smooth progress bar: clamping, easing, glow and marquee advanced by the
// timers on the manual clock, repaints only when the picture changes, the
// colour table and tones, and the bar's picture in an offscreen window for
// each style.

#include "gdiplus/KitSmoothProgressBar.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstring>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/gdiplus/GdipFixtures.h"
#include "tests/harness/Harness.h"

using namespace gdipfixtures;

namespace {

// A 340 x 80 form holds a 300 x 20 bar at (20, 20). Every OnPositionChanged value is appended to
// changes_ so tests can trace the easing.
class BarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = CreateUnique<TForm>(nullptr);
    form_->SetBounds(0, 0, 340, 80);
    bar_ = Create<TKitSmoothProgressBar>(form_.get());
    bar_->SetParent(form_.get());
    bar_->SetBounds(20, 20, 300, 20);
    bar_->OnPositionChanged = [this](TObject*, double v) { changes_.push_back(v); };
  }
  // Only the form is reset; the bar was created with the form as its owner.
  void TearDown() override { form_.reset(); }
  // One animation tick through the timer.
  void Tick(int n = 1) { clock_.Advance(uint64_t(10 * n)); }
  // The bar's timers run on this clock, so animation advances only when a test calls Tick.
  vcltest::TManualClock clock_;
  std::unique_ptr<TForm> form_;
  TKitSmoothProgressBar* bar_ = nullptr;
  std::vector<double> changes_;
};

TEST_F(BarTest, NewBarValues) {
  EXPECT_EQ(bar_->Step(), 10);
  EXPECT_EQ(bar_->Maximum(), 100);
  EXPECT_TRUE(bar_->GlowAnimation());
  EXPECT_TRUE(bar_->ProgressAnimation());
  EXPECT_EQ(bar_->MarqueeSize(), 60);
  EXPECT_EQ(bar_->MarqueeColor(), TColor(0x00FF00));
  EXPECT_EQ(bar_->UIStyle(), tsCustom);
  EXPECT_EQ(bar_->GetVersion(), QStringLiteral("1.10.1.2"));
  EXPECT_TRUE(bar_->AnimationTimer()->Enabled());
  EXPECT_FALSE(bar_->MarqueeTimer()->Enabled());
  // A bar made without an owner or parent reports a size of 150 x 17.
  auto loose = CreateUnique<TKitSmoothProgressBar>(nullptr);
  EXPECT_EQ(loose->Width(), 150);
  EXPECT_EQ(loose->Height(), 17);
}

TEST_F(BarTest, TargetsAreClampedAndEasedAFifteenthPerTickEndingExactly) {
  // A target above Maximum is clamped to 100, and one below zero to 0.
  bar_->SetPosition(150);
  EXPECT_EQ(bar_->NextPosition(), 100);
  // Turning animation off moves Position to the pending target at once.
  bar_->SetProgressAnimation(false);  // finish at once
  EXPECT_EQ(bar_->Position(), 100);
  bar_->SetPosition(-5);
  EXPECT_EQ(bar_->NextPosition(), 0);
  // With animation off, SetPosition takes effect at once.
  EXPECT_EQ(bar_->Position(), 0);
  bar_->SetProgressAnimation(true);
  changes_.clear();

  // Each tick moves a fifteenth of the remaining distance. From 0 toward 100, the first report is
  // 100/15 ≈ 6.667 and the second 6.667 + 93.333/15 ≈ 12.889.
  bar_->SetPosition(100);
  EXPECT_EQ(bar_->Position(), 0);  // nothing shown before the first tick
  Tick();
  ASSERT_EQ(changes_.size(), 1u);
  EXPECT_NEAR(changes_[0], 100.0 / 15, 1e-9);
  Tick();
  EXPECT_NEAR(changes_[1], changes_[0] + (100 - changes_[0]) / 15, 1e-9);
  int ticks = 2;
  // The 1000-tick bound stops a loop that never settles. The last report must equal 100 exactly,
  // not just approach it.
  while (bar_->AnimationInProgress() || bar_->Position() != 100) {
    Tick();
    ASSERT_LT(++ticks, 1000);
  }
  // Reports never decrease on the way up.
  for (size_t i = 1; i < changes_.size(); ++i) EXPECT_GE(changes_[i], changes_[i - 1]);
  EXPECT_EQ(changes_.back(), 100.0);
  const size_t count = changes_.size();
  // Once settled, five more ticks produce no further reports.
  Tick(5);
  EXPECT_EQ(changes_.size(), count) << "no reports once settled";
}

TEST_F(BarTest, NewTargetDuringAnEaseJumpsAndNextAddsToTheTarget) {
  bar_->SetPosition(80);
  Tick(3);
  ASSERT_TRUE(bar_->AnimationInProgress());
  // A new target set during an ease moves Position straight to it, and the next tick reports that
  // value.
  bar_->SetPosition(30);
  EXPECT_EQ(bar_->Position(), 30);  // at once
  Tick();
  EXPECT_EQ(changes_.back(), 30);

  bar_->SetProgressAnimation(false);
  bar_->SetPosition(0);
  bar_->SetProgressAnimation(true);
  // Next adds Step (10) to the target rather than to the shown position, and Previous(5) takes 5
  // off it.
  bar_->Next();
  bar_->Next();
  EXPECT_EQ(bar_->NextPosition(), 20);
  bar_->Previous(5);
  EXPECT_EQ(bar_->NextPosition(), 15);
  // Switching animation off makes the shown position catch up with the target of 15.
  bar_->SetProgressAnimation(false);
  EXPECT_EQ(bar_->Position(), 15);
}

TEST_F(BarTest, LoweringTheMaximumEasesDown) {
  bar_->SetProgressAnimation(false);
  bar_->SetPosition(90);
  bar_->SetProgressAnimation(true);
  // Lowering Maximum below the position clamps the target to 50 but leaves Position at 90 until
  // ticks ease it down.
  bar_->SetMaximum(50);
  EXPECT_EQ(bar_->NextPosition(), 50);
  EXPECT_EQ(bar_->Position(), 90);
  Tick();
  EXPECT_LT(bar_->Position(), 90);
  EXPECT_GT(bar_->Position(), 50);
  // 400 ticks are enough for the ease to land exactly on 50.
  Tick(400);
  EXPECT_EQ(bar_->Position(), 50);
}

TEST_F(BarTest, GlowTravelsThenWaitsAndIdleBarsDoNotRepaint) {
  ASSERT_TRUE(vcltest::ShowAndActivate(form_.get()));
  bar_->SetProgressAnimation(false);
  bar_->SetPosition(50);
  // The glow needs one paint so the bar knows its progress rectangle.
  vcltest::Pump();  // painted once: the progress rectangle is known
  vcltest::TInvalidationLog log;
  // Each tick moves the glow 3 pixels.
  const int start = bar_->GlowPosition();
  Tick();
  EXPECT_EQ(bar_->GlowPosition(), start + 3);
  int passes = 0, repaintsWhileWaiting = 0;
  bool waiting = false;
  // A pass is counted on each step into -40, where the glow waits. Invalidations of the bar's
  // handle are summed over the ticks spent waiting there.
  for (int i = 0; i < 400; ++i) {
    const int before = log.CountFor(bar_->Handle());
    const int glow = bar_->GlowPosition();
    Tick();
    if (bar_->GlowPosition() == -40 && glow != -40) {
      ++passes;
      waiting = true;
      continue;
    }
    if (waiting && bar_->GlowPosition() == -40) repaintsWhileWaiting += log.CountFor(bar_->Handle()) - before;
    if (bar_->GlowPosition() != -40) waiting = false;
  }
  EXPECT_GE(passes, 1);
  // While the glow waits at -40, the bar is not invalidated at all.
  EXPECT_EQ(repaintsWhileWaiting, 0);
  // The band passes the end of the progress part (149.5 pixels) in 3-pixel
  // steps, then waits 150 ticks.
  EXPECT_EQ(bar_->GlowCount() % 10, 0);

  // No glow, settled: not one repaint in 100 ticks.
  bar_->SetGlowAnimation(false);
  log.Clear();
  Tick(100);
  EXPECT_EQ(log.CountFor(bar_->Handle()), 0);
}

TEST_F(BarTest, MarqueeSweepsAndRestartsBeforeTheStart) {
  // The marquee style swaps timers: the animation timer stops and the marquee timer starts.
  bar_->SetStyle(pbstMarquee);
  EXPECT_FALSE(bar_->AnimationTimer()->Enabled());
  EXPECT_TRUE(bar_->MarqueeTimer()->Enabled());
  bar_->SetMarqueeSize(20);
  const int start = bar_->GlowPosition();
  Tick();
  // The marquee moves 8 pixels per tick.
  EXPECT_EQ(bar_->GlowPosition(), start + 8);
  int restarts = 0;
  for (int i = 0; i < 100; ++i) {
    Tick();
    if (bar_->GlowPosition() == -40) ++restarts;
    // Before it restarts at -40, the marquee never goes past the 300-pixel width plus 40 plus one
    // 8-pixel step.
    EXPECT_LE(bar_->GlowPosition(), 300 + 40 + 8);
  }
  EXPECT_GE(restarts, 1);
  // The interval is handed straight to the marquee timer.
  bar_->SetMarqueeInterval(50);
  EXPECT_EQ(bar_->MarqueeTimer()->Interval(), 50u);
  // Back on the normal style, the animation timer runs again.
  bar_->SetStyle(pbstNormal);
  EXPECT_TRUE(bar_->AnimationTimer()->Enabled());
}

TEST_F(BarTest, ColourTableAndTones) {
  TGDIPProgress* a = bar_->Appearance();
  // The Office 2019 Black entry turns overlays and shadows off and gives the progress fill no
  // mirror gradient.
  bar_->SetComponentStyle(tsOffice2019Black);
  EXPECT_EQ(bar_->UIStyle(), tsOffice2019Black);
  EXPECT_FALSE(a->Overlays());
  EXPECT_FALSE(a->Shadows());
  EXPECT_EQ(a->Font()->Color(), TColor(0xFFFFFF));
  EXPECT_EQ(a->BackGroundFill()->Color(), TColor(0x303132));
  EXPECT_EQ(a->ProgressFill()->BorderColor(), TColor(0x828282));
  EXPECT_EQ(a->ProgressFill()->GradientMirrorType(), KitGDIP::gtNone);

  bar_->SetComponentStyle(tsOffice2007Luna);
  EXPECT_TRUE(a->Overlays());
  EXPECT_TRUE(a->Shadows());
  EXPECT_EQ(a->Font()->Color(), clWindowText);
  EXPECT_EQ(a->ProgressFill()->ColorMirrorTo(), TColor(0xFFDBC0));
  EXPECT_EQ(a->ProgressFill()->GradientMirrorType(), KitGDIP::gtVertical);

  // Terminal leaves a mirror type set by hand in place, while it sets the background to clBtnFace.
  a->ProgressFill()->SetGradientMirrorType(KitGDIP::gtHatch);
  bar_->SetComponentStyle(tsTerminal);
  EXPECT_EQ(a->ProgressFill()->GradientMirrorType(), KitGDIP::gtHatch) << "Terminal keeps the mirror type";
  EXPECT_EQ(a->BackGroundFill()->Color(), clBtnFace);

  // Switching to tsCustom applies no table entry, so the previous style's colours stay.
  const TColor bg = a->BackGroundFill()->Color();
  bar_->SetComponentStyle(tsCustom);
  EXPECT_EQ(bar_->UIStyle(), tsCustom);
  EXPECT_EQ(a->BackGroundFill()->Color(), bg);

  // SetColorTones takes colours from the tones and turns the glow off. Foreground gives the
  // background's mirror and border colours. Selected gives the progress ColorTo and border and the
  // font colour.
  TColorTones tones = DefaultColorTones();
  tones.Foreground = {0x111111, 0x222222, 0x333333};
  tones.Selected = {0x444444, 0x555555, 0x666666};
  bar_->SetColorTones(tones);
  EXPECT_FALSE(bar_->GlowAnimation());
  EXPECT_EQ(a->BackGroundFill()->ColorMirrorTo(), TColor(0x111111));
  EXPECT_EQ(a->BackGroundFill()->BorderColor(), TColor(0x222222));
  EXPECT_EQ(a->ProgressFill()->ColorTo(), TColor(0x444444));
  EXPECT_EQ(a->ProgressFill()->BorderColor(), TColor(0x555555));
  EXPECT_EQ(a->Font()->Color(), TColor(0x666666));
}

TEST_F(BarTest, StreamsWithTheOldStyleProperty) {
  bar_->SetName(QStringLiteral("Bar"));
  bar_->SetMarqueeSize(33);
  TMemoryStream stream;
  // A bar written and read back keeps MarqueeSize 33 and reads UIStyle as tsCustom.
  stream.WriteComponent(bar_);
  stream.SetPosition(0);
  auto copy = CreateUnique<TKitSmoothProgressBar>(nullptr);
  stream.ReadComponent(copy.get());
  EXPECT_EQ(copy->MarqueeSize(), 33);
  EXPECT_EQ(copy->UIStyle(), tsCustom);
}

// The framework's control properties are in the bar's published table: set
// through it they reach the control, and they survive a stream round trip
// (a value other than the default is written, the default is not).
TEST_F(BarTest, ControlPropertiesArePublishedAgain) {
  // Each case gives a property name, its kind in the table, how to change it from its default, how
  // to check the change, and the streamed name when that differs.
  struct Case {
    const char* Name;
    TTypeKind Kind;
    std::function<void(TKitSmoothProgressBar*)> Change;
    std::function<bool(TKitSmoothProgressBar*)> Changed;
    const char* Written = nullptr;  // the name in the stream when not Name
  };
  const Case cases[] = {
      {"Align", tkEnumeration, [](auto* b) { b->SetAlign(alBottom); }, [](auto* b) { return b->Align() == alBottom; }},
      {"Anchors", tkSet,
       [](auto* b) {
         b->SetAnchors({akLeft, akRight});
       },
       [](auto* b) {
         return b->Anchors() == TAnchors{akLeft, akRight};
       }},
      {"Hint", tkUString, [](auto* b) { b->SetHint("Zoë's bar"); },
       [](auto* b) { return b->Hint() == u"Zoë's bar"_qs; }},
      {"ShowHint", tkEnumeration, [](auto* b) { b->SetShowHint(true); }, [](auto* b) { return b->ShowHint(); }},
      {"Visible", tkEnumeration, [](auto* b) { b->SetVisible(false); }, [](auto* b) { return !b->Visible(); }},
      {"TabStop", tkEnumeration, [](auto* b) { b->SetTabStop(false); }, [](auto* b) { return !b->TabStop(); }},
      {"ParentShowHint", tkEnumeration, [](auto* b) { b->SetParentShowHint(false); },
       [](auto* b) { return !b->ParentShowHint(); }},
      {"Constraints", tkClass, [](auto* b) { b->Constraints()->SetMaxWidth(80); },
       [](auto* b) { return b->Constraints()->MaxWidth() == 80 && b->Width() == 80; }, "Constraints.MaxWidth"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The property must be found by name in the bar's published table with the expected kind.
    const TPropInfo* info = GetPropInfo(bar_, QString::fromLatin1(c.Name));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Kind(), c.Kind);
    // Each case gets a fresh bar. It is written once before the change, so plain shows the
    // default, and once after it.
    auto source = CreateUnique<TKitSmoothProgressBar>(nullptr);
    source->SetName(QStringLiteral("Bar"));
    TMemoryStream plain;
    plain.WriteComponent(source.get());
    c.Change(source.get());
    TMemoryStream changed;
    changed.WriteComponent(source.get());
    // The name as the stream writes it: its length byte first ("Hint" is
    // not found inside "ShowHint").
    const char* written = c.Written ? c.Written : c.Name;
    const QByteArray name = char(std::strlen(written)) + QByteArray(written);
    auto holds = [&](TMemoryStream& stream) {
      return QByteArray(static_cast<const char*>(stream.Memory()), int(stream.Size())).contains(name);
    };
    EXPECT_TRUE(holds(changed));
    // Left at its default it is not written (ShowHint is written only when
    // the bar does not take its parent's).
    EXPECT_FALSE(holds(plain));
    changed.SetPosition(0);
    // A fresh copy must not already show the change, so a passing check after ReadComponent proves
    // the read set it.
    auto copy = CreateUnique<TKitSmoothProgressBar>(nullptr);
    EXPECT_FALSE(c.Changed(copy.get()));
    changed.ReadComponent(copy.get());
    EXPECT_TRUE(c.Changed(copy.get()));
  }
  // Each of these events must be published as a method property.
  for (const char* event : {"OnClick", "OnDblClick", "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnMouseEnter",
                            "OnMouseLeave", "OnStartDrag", "OnDragOver", "OnDragDrop", "OnEndDrag", "OnResize"}) {
    const TPropInfo* info = GetPropInfo(bar_, QString::fromLatin1(event));
    ASSERT_NE(info, nullptr) << event;
    EXPECT_EQ(info->Kind(), tkMethod) << event;
  }
  // A handler set through the table runs on a click.
  int clicks = 0;
  TMethod click;
  click.Handler = TNotifyEvent([&](TObject*) { ++clicks; });
  // A handler set through the table's method setter must be the one Click runs.
  SetMethodProp(bar_, "OnClick", click);
  bar_->Click();
  EXPECT_EQ(clicks, 1);
}

// The bar's picture in the window for each style: the progress part in the
// progress colour, the rest in the background colour.
TEST_F(BarTest, PictureInAnOffscreenWindowForEachStyle) {
  ASSERT_TRUE(vcltest::ShowAndActivate(form_.get()));
  bar_->SetProgressAnimation(false);
  bar_->SetPosition(50);
  struct Case {
    TVDXStyle style;
    TColor progress, background;
    bool flat;
  } cases[] = {
      {tsWindows10, 0xF7E0C9, 0xF7F6F5, true},         {tsOffice2013White, 0xFCE2C8, 0xFFFFFF, true},
      {tsOffice2013Gray, 0xFCE2C8, 0xE5E5E5, true},    {tsOffice2016White, 0xE3BDA3, 0xFFFFFF, true},
      {tsOffice2016Black, 0x6A6A6A, 0x363636, true},   {tsOffice2019White, 0xE3BDA3, 0xFFFFFF, true},
      {tsOffice2019Gray, 0x666666, 0xB8BBBE, true},    {tsOffice2019Black, 0x828282, 0x303132, true},
      {tsOffice2003Blue, 0xFCE1CB, 0xFFD2AF, false},   {tsOffice2007Obsidian, 0xF9F8F8, 0x5C534C, false},
      {tsWindowsXP, 0xFFFFFF, 0xB6B6B6, false},
  };
  // TColor keeps red in the low byte, so this reorders to Qt's layout: 0xF7E0C9 becomes qRgb(0xC9,
  // 0xE0, 0xF7).
  auto rgb = [](TColor c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
  for (const Case& c : cases) {
    bar_->SetComponentStyle(c.style);
    const QImage img = vcltest::Grab(bar_);
    ASSERT_FALSE(img.isNull());
    // Away from the edges, the shadows and the gloss.
    const QColor progress = ColorAt(img, 75, 10), background = ColorAt(img, 225, 10);
    // Flat styles must match the table colours within 6. Gradient styles get a loose background
    // check, and their progress part need only differ from the background.
    const int tolerance = c.flat ? 6 : 48;
    EXPECT_TRUE(Near(background, QColor(rgb(c.background)), tolerance))
        << int(c.style) << " background " << background.name().toStdString();
    if (c.flat)
      EXPECT_TRUE(Near(progress, QColor(rgb(c.progress)), tolerance))
          << int(c.style) << " progress " << progress.name().toStdString();
    else
      EXPECT_FALSE(Near(progress, background, 6)) << int(c.style);
    if (c.style == tsOffice2019Black)
      img.save(PictureFolder() + QStringLiteral("/smooth-bar-2019black.png"));
    if (c.style == tsOffice2003Blue) img.save(PictureFolder() + QStringLiteral("/smooth-bar-2003blue.png"));
  }
  // The glow band shows as a lighter patch on the progress part.
  bar_->SetComponentStyle(tsOffice2019Black);
  bar_->SetGlowAnimation(true);
  while (bar_->GlowPosition() < 60) Tick();
  const QImage glow = vcltest::Grab(bar_);
  EXPECT_GT(ColorAt(glow, bar_->GlowPosition() - 2, 10).red(), ColorAt(glow, 140, 10).red());
  glow.save(PictureFolder() + QStringLiteral("/smooth-bar-glow.png"));
}

TEST_F(BarTest, TransparentBarShowsTheParentThroughTheUnfilledPart) {
  form_->SetColor(0x00FFFF);  // yellow
  ASSERT_TRUE(vcltest::ShowAndActivate(form_.get()));
  bar_->SetProgressAnimation(false);
  bar_->SetComponentStyle(tsOffice2019Black);
  bar_->Appearance()->SetTransparent(true);
  bar_->SetPosition(40);
  vcltest::Pump();
  const QImage window = form_->Widget()->grab().toImage();
  // The bar sits at x 20, so form coordinates add 20, and y 30 is mid-height of the bar's 20..40.
  // At position 40 the progress part ends about 120 pixels in, so x 270 shows the yellow parent
  // and x 60 the progress colour 0x828282.
  EXPECT_TRUE(Near(ColorAt(window, 20 + 250, 30), QColor(255, 255, 0), 10)) << "parent shows";
  EXPECT_TRUE(Near(ColorAt(window, 20 + 40, 30), QColor(0x82, 0x82, 0x82), 10)) << "progress painted";
  window.save(PictureFolder() + QStringLiteral("/smooth-bar-transparent.png"));
}

}  // namespace

// A form holding a bar and the menu it names, streamed as a whole.
class TBarForm : public TComponent {
 public:
  // Declares the published table that streaming needs to write and read this root.
  TF_DECLARE_PUBLISHED(TBarForm)
  using TComponent::TComponent;
};

// The table adds nothing to TComponent's: the form has no properties of its own, only the
// components it owns.
TF_PUBLISHED(TBarForm, TComponent) { return TPublished<TBarForm>(); }

namespace {

// The bar's pop-up menu is written by name and found again after the whole
// form is read, also when the menu comes after the bar; a name the form does
// not hold leaves the bar without a menu.
TEST(SmoothProgressBarStreaming, ThePopupMenuReferenceRoundTrips) {
  struct Case {
    const char* What;
    bool MenuFirst;
    const char* Rename;  // the name the reference is changed to, or nullptr
    bool Found;
  };
  const Case cases[] = {{"menu before the bar", true, nullptr, true},
                        {"menu after the bar", false, nullptr, true},
                        {"a name the form lacks", false, "Gone1", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TBarForm root(nullptr);
    root.SetName(QStringLiteral("Form1"));
    TPopupMenu* menu = nullptr;
    auto makeMenu = [&] {
      menu = new TPopupMenu(&root);
      menu->SetName(QStringLiteral("Menu1"));
    };
    if (c.MenuFirst) makeMenu();
    auto* bar = Create<TKitSmoothProgressBar>(&root);
    bar->SetName(QStringLiteral("Bar1"));
    if (!c.MenuFirst) makeMenu();
    bar->SetPopupMenu(menu);
    // The constraint shows that other bar properties come back alongside the menu reference.
    bar->Constraints()->SetMinHeight(21);
    TBytesStream out;
    out.WriteComponent(&root);
    QByteArray bytes = out.Bytes();
    // A component reference is written as an identifier value: the vaIdent tag, the length 5, then
    // "Menu1". It must occur exactly once.
    const QByteArray value = QByteArray(1, char(vaIdent)) + char(5) + "Menu1";
    ASSERT_EQ(bytes.count(value), 1);
    // "Gone1" also has length 5, so the replacement leaves every other byte position in the stream
    // unchanged.
    if (c.Rename) bytes.replace(value, QByteArray(1, char(vaIdent)) + char(5) + c.Rename);
    TBytesStream in(bytes);
    std::unique_ptr<TComponent> back;
    // Reading must not raise, whether the menu comes after the bar or the name is absent.
    ASSERT_NO_THROW(back = in.ReadComponent());
    auto* rbar = dynamic_cast<TKitSmoothProgressBar*>(back->FindComponent(QStringLiteral("Bar1")));
    auto* rmenu = dynamic_cast<TPopupMenu*>(back->FindComponent(QStringLiteral("Menu1")));
    ASSERT_NE(rbar, nullptr);
    ASSERT_NE(rmenu, nullptr);
    EXPECT_EQ(rbar->PopupMenu(), c.Found ? rmenu : nullptr);
    EXPECT_EQ(rbar->Constraints()->MinHeight(), 21);
    EXPECT_EQ(rbar->Height(), 21) << "17 high when made, the constraint lifts it";
  }
}

}  // namespace
