// The stylers: the walk over forms and frames (order, veto, events), the form
// colours, tones, the application styler, the style list and the combo box,
// and the style routines.

#include "foundation/KitAppStyler.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "foundation/KitThemeNotifier.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Registry.h"
#include "platform/vcl/ExtCtrls.h"
#include "tests/support/TestSupport.h"

namespace {

// Each stub call appends one entry here: the component name, a colon, the call kind and its
// arguments. The fixture clears it after building the form, so tests see only what the styler does
// afterwards.
QStringList Log;

// Lower-case hex without padding: 0x00AA00 gives "aa00", 0xFF gives "ff" and 0 gives "0". The
// expected logs are written in this form.
QString Hex(TColor c) { return QStringLiteral("%1").arg(uint32_t(c), 0, 16); }

// Implements the extended interface, so the walk logs an "ex" entry with the app colour for it
// (e.g. "A:ex 25 123456") rather than a plain "style" entry. It also takes tones.
class StyledEx : public TComponent, public IVDXStyleEx, public IVDXTones {
 public:
  using TComponent::TComponent;
  void SetComponentStyle(TVDXStyle s) override { Log << Name() + QStringLiteral(":style %1").arg(int(s)); }
  void SetComponentStyleAndAppColor(TVDXStyle s, TColor c) override {
    Log << Name() + QStringLiteral(":ex %1 %2").arg(int(s)).arg(Hex(c));
  }
  void SetColorTones(const TColorTones& t) override {
    Log << Name() + QStringLiteral(":tones %1").arg(Hex(t.Selected.BrushColor));
  }
};

// Only the plain style interface, so it never receives tones. That is why B and D are absent from
// every tones log.
class StyledPlain : public TComponent, public IVDXStyle {
 public:
  using TComponent::TComponent;
  void SetComponentStyle(TVDXStyle s) override { Log << Name() + QStringLiteral(":style %1").arg(int(s)); }
};

// Implements no styling interface, so the walk passes over U without any entry.
class Unstyled : public TComponent {
 public:
  using TComponent::TComponent;
};

// A frame the styler descends into. In the form walk, F1 is logged after all its contents, while
// F2 is logged before its child C.
class StyledFrame : public TFrame, public IVDXStyle, public IVDXTones {
 public:
  using TFrame::TFrame;
  void SetComponentStyle(TVDXStyle s) override { Log << Name() + QStringLiteral(":style %1").arg(int(s)); }
  void SetColorTones(const TColorTones& t) override {
    Log << Name() + QStringLiteral(":tones %1").arg(Hex(t.Selected.BrushColor));
  }
};

// Logs under the fixed prefix "form" whatever its name, so expected logs can tell the form from
// its components.
class StyledForm : public TForm, public IVDXStyleEx, public IVDXTones {
 public:
  using TForm::TForm;
  void SetComponentStyle(TVDXStyle s) override { Log << QStringLiteral("form:style %1").arg(int(s)); }
  void SetComponentStyleAndAppColor(TVDXStyle s, TColor c) override {
    Log << QStringLiteral("form:ex %1 %2").arg(int(s)).arg(Hex(c));
  }
  void SetColorTones(const TColorTones& t) override {
    Log << QStringLiteral("form:tones %1").arg(Hex(t.Selected.BrushColor));
  }
};

// Components are created in the order the tests expect them to be walked.
template <class T>
T* MakeNamed(TComponent* Owner, const QString& Name) {
  T* c = Create<T>(Owner);
  c->SetName(Name);
  return c;
}

// A form holding A, a frame F1 (holding B and a frame F2 holding C), D, an
// unstyled component and, last, the styler.
class StylerTest : public ::testing::Test {
 protected:
  // The registry store is redirected to the test's temporary file before any styler exists, so
  // theme detection sees only what SetOfficeTheme writes. Log is cleared last because making the
  // styler may already walk the form.
  void SetUp() override {
    TRegistryStore::SetFileName(dir_.File(QStringLiteral("registry.reg")));
    form_ = CreateUnique<StyledForm>(nullptr);
    MakeNamed<StyledEx>(form_.get(), QStringLiteral("A"));
    auto* f1 = MakeNamed<StyledFrame>(form_.get(), QStringLiteral("F1"));
    MakeNamed<StyledPlain>(f1, QStringLiteral("B"));
    auto* f2 = MakeNamed<StyledFrame>(f1, QStringLiteral("F2"));
    MakeNamed<StyledEx>(f2, QStringLiteral("C"));
    MakeNamed<StyledPlain>(form_.get(), QStringLiteral("D"));
    MakeNamed<Unstyled>(form_.get(), QStringLiteral("U"));
    styler_ = MakeNamed<TKitFormStyler>(form_.get(), QStringLiteral("Styler"));
    Log.clear();
  }
  // The form is freed first, with the stubs and styler it owns. Only then is the store pointed
  // away from the temporary file, which dir_ removes after this.
  void TearDown() override {
    form_.reset();
    TRegistryStore::SetFileName(dir_.File(QStringLiteral("unused.reg")));
  }
  // Writes the Office "UI Theme" setting the stylers detect
  // ("3": Office 2019 Gray, "4": Office 2019 Black).
  static void SetOfficeTheme(const char* Value) {
    TRegistry reg;
    // An ASSERT failing inside this void helper returns only from the helper; the calling test
    // goes on with whatever theme was stored.
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Microsoft\\Office\\16.0\\Common"), true));
    reg.WriteString(QStringLiteral("UI Theme"), QString::fromLatin1(Value));
  }
  testsupport::TempDir dir_;
  std::unique_ptr<StyledForm> form_;
  TKitFormStyler* styler_ = nullptr;
};

TEST_F(StylerTest, StyleWalksFormThenEachComponentWithFramesVisitedBeforeOfferedOnTheFormAndAfterInside) {
  // The app colour is kept even though nothing is applied now; the SetStyle below passes 0x123456
  // to every extended stub.
  styler_->SetAppColor(0x123456);  // Style is tsCustom: nothing applied
  EXPECT_TRUE(Log.isEmpty());
  styler_->SetStyle(tsOffice2019Gray);
  // The walk runs form, A, B, F2, C, F1, D. U and the styler itself produce no entry.
  const QStringList expected = {"form:ex 25 123456", "A:ex 25 123456", "B:style 25", "F2:style 25",
                                "C:ex 25 123456",    "F1:style 25",    "D:style 25"};
  EXPECT_EQ(Log, expected);
  EXPECT_EQ(form_->Color(), TColor(0x666666));
}

// One styler is set to each style in turn, so each case also checks that a later style replaces
// the earlier form colour. The integer of the style is streamed on failure.
TEST_F(StylerTest, FormColourPerStyle) {
  const struct {
    TVDXStyle style;
    TColor color;
  } cases[] = {{tsOffice2013White, 0xFFFFFF}, {tsOffice2016White, 0xFFFFFF}, {tsOffice2019White, 0xFFFFFF},
               {tsOffice2013LightGray, 0xC0C0C0}, {tsOffice2013Gray, 0x808080}, {tsOffice2016Gray, 0x808080},
               {tsOffice2019Gray, 0x666666}, {tsOffice2016Black, 0}, {tsOffice2019Black, 0},
               {tsWindows10, clBtnFace}, {tsOffice2007Luna, clBtnFace}, {tsTerminal, clBtnFace}};
  for (const auto& c : cases) {
    styler_->SetStyle(c.style);
    EXPECT_EQ(form_->Color(), c.color) << int(c.style);
  }
}

// Vetoing C suppresses both its style call and its OnAppliedStyle entry. The walk still goes on to
// F1 and D, and the applied list starts with the form.
TEST_F(StylerTest, VetoSkipsOneComponentAndItsAppliedEventOnly) {
  QStringList applied;
  styler_->OnApplyStyle = [](TObject*, TComponent* c, bool& allow) {
    if (c->Name() == QStringLiteral("C")) allow = false;
  };
  styler_->OnAppliedStyle = [&](TObject* sender, TComponent* c) {
    EXPECT_EQ(sender, styler_);
    applied << (c == form_.get() ? QStringLiteral("form") : c->Name());
  };
  styler_->SetStyle(tsWindows10);
  EXPECT_FALSE(Log.join(',').contains(QStringLiteral("C:")));
  EXPECT_EQ(applied, QStringList({"form", "A", "B", "F2", "F1", "D"}));
}

TEST_F(StylerTest, CustomAppliesNothingAndReturningReapplies) {
  styler_->SetStyle(tsOffice2016Black);
  Log.clear();
  styler_->SetStyle(tsCustom);
  EXPECT_TRUE(Log.isEmpty());
  styler_->SetStyle(tsOffice2016Black);
  // Seven entries: the form, A, B, F2, C, F1 and D, as in the first test.
  EXPECT_EQ(Log.size(), 7);
}

// A style set while disabled is still kept. Re-enabling applies it, starting with the form's
// extended call, whose app colour is 0.
TEST_F(StylerTest, DisabledStylerAppliesNothingAndReenablingApplies) {
  styler_->SetEnabled(false);
  styler_->SetStyle(tsOffice2010Blue);
  EXPECT_TRUE(Log.isEmpty());
  styler_->SetEnabled(true);
  EXPECT_EQ(Log.first(), QStringLiteral("form:ex 13 0"));
}

// Tones reach only components with the tones interface, so B and D are skipped. OnChange stays
// silent even though the style switches to tsCustom.
TEST_F(StylerTest, SetColorTonesSetsMetroAndCustomAndWalksWithTones) {
  styler_->SetStyle(tsOffice2013Gray);
  Log.clear();
  TColorTones tones = DefaultColorTones();
  tones.Selected.BrushColor = 0xABCDEF;
  int changes = 0;
  styler_->OnChange = [&](TObject*) { ++changes; };
  styler_->SetColorTones(tones);
  EXPECT_TRUE(styler_->Metro());
  EXPECT_EQ(styler_->Style(), tsCustom);
  const QStringList expected = {"form:tones abcdef", "A:tones abcdef", "F2:tones abcdef", "C:tones abcdef",
                                "F1:tones abcdef"};
  EXPECT_EQ(Log, expected);
  EXPECT_EQ(changes, 0);
  // Vetoed tones.
  Log.clear();
  // The veto answers per component and refuses only A, so the form, F2, C and F1 still receive
  // tones.
  styler_->OnApplyColorTones = [](TObject*, TComponent* c, bool& allow) { allow = c->Name() != QStringLiteral("A"); };
  styler_->SetColorTones(tones);
  EXPECT_FALSE(Log.join(',').contains(QStringLiteral("A:")));
}

// The fixture's styler starts on tsCustom. With Metro off, setting the metro colour logs nothing.
// Turning Metro on sends tones built from that colour, with the hover brush darkened by 20. msDark
// gives a black background and white text.
TEST_F(StylerTest, MetroTonesReachComponentsOnlyWithCustomStyle) {
  styler_->SetMetroColor(0x00FF00);
  EXPECT_TRUE(Log.isEmpty());  // Metro off
  styler_->SetMetro(true);
  EXPECT_TRUE(Log.contains(QStringLiteral("A:tones ff00")));
  EXPECT_EQ(styler_->Tones().Hover.BrushColor, DarkenColor(0x00FF00, 20));
  styler_->SetMetroStyle(msDark);
  EXPECT_EQ(styler_->Tones().Background.BrushColor, TColor(0));
  EXPECT_EQ(styler_->Tones().Background.TextColor, TColor(0xFFFFFF));
}

// A styler owned by F1 walks only F1's contents: B, F2, then C. Neither F1 itself nor the form
// gets a call, so the form colour is left at clBtnFace.
TEST_F(StylerTest, FrameOwnedStylerWalksItsFrameOnly) {
  auto* frame = static_cast<TFrame*>(form_->FindComponent(QStringLiteral("F1")));
  auto* inner = MakeNamed<TKitFormStyler>(frame, QStringLiteral("S2"));
  Log.clear();
  inner->SetStyle(tsWindows8);
  EXPECT_EQ(Log, QStringList({"B:style 16", "F2:style 16", "C:ex 16 0"}));
  EXPECT_EQ(form_->Color(), clBtnFace);
}

// The list holds 26 names ending with "Custom", and no entry carries tsWhidbey as its object. So
// when the style is tsWhidbey, the combo finds no item and shows -1. Selecting index 23 sets
// tsOffice2019Gray, selecting -1 leaves the style as it was, and deleting the combo clears the
// styler's ComboBox.
TEST_F(StylerTest, StyleListAndComboBox) {
  std::unique_ptr<TStringList> styles(styler_->GetStyles());
  ASSERT_EQ(styles->Count(), 26);
  EXPECT_EQ(styles->Strings(0), QStringLiteral("Office 2003 Blue"));
  EXPECT_EQ(styles->Strings(5), QStringLiteral("Office 2007 Silver"));
  EXPECT_EQ(styles->Strings(25), QStringLiteral("Custom"));
  for (int i = 0; i < styles->Count(); ++i)
    EXPECT_NE(reinterpret_cast<intptr_t>(styles->Objects(i)), intptr_t(tsWhidbey));

  auto* combo = MakeNamed<TComboBox>(form_.get(), QStringLiteral("Combo"));
  styler_->SetStyle(tsOffice2013LightGray);
  styler_->SetComboBox(combo);
  EXPECT_EQ(combo->Items()->Count(), 26);
  EXPECT_EQ(combo->Style(), csDropDownList);
  EXPECT_EQ(combo->Items()->Strings(combo->ItemIndex()), QStringLiteral("Office 2013 Light gray"));
  combo->SetItemIndex(23);
  combo->OnSelect(combo);
  EXPECT_EQ(styler_->Style(), tsOffice2019Gray);
  combo->SetItemIndex(-1);
  combo->OnSelect(combo);
  EXPECT_EQ(styler_->Style(), tsOffice2019Gray);

  styler_->SetComboBox(nullptr);
  styler_->SetStyle(tsWhidbey);
  styler_->SetComboBox(combo);
  EXPECT_EQ(combo->ItemIndex(), -1);
  delete combo;
  EXPECT_EQ(styler_->ComboBox(), nullptr);
}

}  // namespace

// A form whose colour is written with it.
class TColourForm : public TForm {
 public:
  // Publishes Color, so WriteComponent and ReadComponent in the test below carry the form's
  // colour.
  TF_DECLARE_PUBLISHED(TColourForm)
  using TForm::TForm;
};
TF_PUBLISHED(TColourForm, TComponent) {
  return TPublished<TColourForm>().Color("Color", &TColourForm::Color, &TColourForm::SetColor);
}

namespace {

// No style (tsCustom) leaves the form's colour as the form has it: when the
// styler is made (and so enabled), when it is enabled again, and when the
// form is read from a stream with it. A style still gives its colour.
TEST(StylerFormColour, NoStyleLeavesTheFormsColour) {
  testsupport::TempDir dir;
  TRegistryStore::SetFileName(dir.File(QStringLiteral("registry.reg")));
  // Two RGB values and one system colour, so both kinds of colour go through creation, re-enabling
  // and the stream round trip.
  const TColor colours[] = {TColor(0xFFFFFF), TColor(0x3366CC), clWindow};
  for (const TColor colour : colours) {
    SCOPED_TRACE(Hex(colour).toStdString());
    auto form = CreateUnique<TColourForm>(nullptr);
    form->SetColor(colour);
    auto* styler = MakeNamed<TKitFormStyler>(form.get(), QStringLiteral("Styler"));
    EXPECT_EQ(form->Color(), colour) << "made";
    styler->SetEnabled(false);
    styler->SetEnabled(true);
    EXPECT_EQ(form->Color(), colour) << "enabled again";

    TMemoryStream stream;
    // The stream also holds the styler, which reading recreates (checked next). Reading the styler
    // must not overwrite the colour read with the form.
    stream.WriteComponent(form.get());
    stream.SetPosition(0);
    auto read = CreateUnique<TColourForm>(nullptr);
    stream.ReadComponent(read.get());
    ASSERT_NE(read->FindComponent(QStringLiteral("Styler")), nullptr);
    EXPECT_EQ(read->Color(), colour) << "read from a stream";

    // A real style still replaces the colour: black for tsOffice2016Black and clBtnFace for
    // tsWindows10, as in FormColourPerStyle.
    styler->SetStyle(tsOffice2016Black);
    EXPECT_EQ(form->Color(), TColor(0));
    styler->SetStyle(tsWindows10);
    EXPECT_EQ(form->Color(), clBtnFace);
  }
  TRegistryStore::SetFileName(dir.File(QStringLiteral("unused.reg")));
}

TEST_F(StylerTest, VersionAndAssign) {
  EXPECT_EQ(styler_->GetVersion(), QStringLiteral("2.4.0.1"));
  // The source styler has no owner and so no form. Assign takes its style all the same.
  auto other = CreateUnique<TKitFormStyler>(nullptr);
  other->SetStyle(tsOffice2016Gray);
  styler_->Assign(other.get());
  EXPECT_EQ(styler_->Style(), tsOffice2016Gray);
}

TEST_F(StylerTest, GetFormStylerStyleFindsFirstEnabledNonCustomStyler) {
  auto* control = Create<TPanel>(form_.get());
  control->SetParent(form_.get());
  // styler_ is still tsCustom here, so the default passed in is answered.
  EXPECT_EQ(GetFormStylerStyle(control, tsOffice2019White), tsOffice2019White);
  styler_->SetEnabled(false);
  styler_->SetStyle(tsOffice2010Blue);
  auto* second = MakeNamed<TKitFormStyler>(form_.get(), QStringLiteral("Second"));
  auto* third = MakeNamed<TKitFormStyler>(form_.get(), QStringLiteral("Third"));
  third->SetStyle(tsTerminal);
  // styler_ is disabled and second is still custom, so the third styler's tsTerminal is found.
  // Once second gets tsWindows7 it is found first.
  EXPECT_EQ(GetFormStylerStyle(control, tsOffice2019White), tsTerminal);  // disabled and custom skipped
  second->SetStyle(tsWindows7);
  EXPECT_EQ(GetFormStylerStyle(form_.get(), tsOffice2019White), tsWindows7);
  // A null control, or one with no form, answers the default.
  EXPECT_EQ(GetFormStylerStyle(nullptr, tsOffice2019White), tsOffice2019White);
  auto loose = CreateUnique<Unstyled>(nullptr);
  EXPECT_EQ(GetFormStylerStyle(loose.get(), tsOffice2013Gray), tsOffice2013Gray);
}

// ---------------------------------------------------------------------------
// The application styler

TEST_F(StylerTest, AppStylerPushesItsStyleAndTonesToRegisteredStylers) {
  auto app = CreateUnique<TKitAppStyler>(nullptr);
  // A fresh application styler has no app colour.
  EXPECT_EQ(app->AppColor(), clNone);
  app->SetStyle(tsOffice2016White);
  // Joining takes the application styler's style at once. Joining again keeps a single
  // registration.
  styler_->SetAppStyle(app.get());
  EXPECT_EQ(styler_->Style(), tsOffice2016White);
  EXPECT_EQ(app->FormStylerCount(), 1);
  styler_->SetAppStyle(app.get());
  EXPECT_EQ(app->FormStylerCount(), 1);  // registered once

  Log.clear();
  // The new app colour is pushed to the registered form styler, which walks again; the form's
  // extended call comes first.
  app->SetAppColor(0x00AA00);
  EXPECT_EQ(styler_->AppColor(), TColor(0x00AA00));
  EXPECT_EQ(Log.first(), QStringLiteral("form:ex 21 aa00"));

  const struct {
    TColor background;
    TMetroStyle expected;
  } cases[] = {{0xFFFFFF, msLight}, {0x000000, msDark}, {0x123456, msDark}, {0xFFFFFF, msLight}, {0x808080, msLight}};
  for (const auto& c : cases) {
    TColorTones tones = DefaultColorTones();
    tones.Background.BrushColor = c.background;
    tones.Selected.BrushColor = 0x0000FF;
    tones.Selected.TextColor = 0x00FF00;
    Log.clear();
    app->SetColorTones(tones);
    EXPECT_EQ(app->MetroStyle(), c.expected);
    EXPECT_EQ(app->MetroColor(), TColor(0x0000FF));
    EXPECT_EQ(app->MetroTextColor(), TColor(0x0000FF));
    EXPECT_EQ(app->Style(), tsCustom);
    EXPECT_TRUE(Log.contains(QStringLiteral("A:tones ff")));
  }
  // Freeing the application styler releases the form stylers.
  app.reset();
  EXPECT_EQ(styler_->AppStyle(), nullptr);
}

TEST_F(StylerTest, FormStylerLeavesItsApplicationStylerWhenFreedOrMoved) {
  // Joining app2 removes the form styler from app1. Deleting the form styler removes it from app2.
  auto app1 = CreateUnique<TKitAppStyler>(nullptr);
  auto app2 = CreateUnique<TKitAppStyler>(nullptr);
  styler_->SetAppStyle(app1.get());
  styler_->SetAppStyle(app2.get());
  EXPECT_EQ(app1->FormStylerCount(), 0);
  EXPECT_EQ(app2->FormStylerCount(), 1);
  delete styler_;
  styler_ = nullptr;
  EXPECT_EQ(app2->FormStylerCount(), 0);
  app2->SetStyle(tsWindows7);  // reaches no freed styler
}

// Following an application styler applies its style first: a handler of
// that walk may free the form styler or the application styler, and the
// one left then holds nothing of the one that went.
TEST_F(StylerTest, AHandlerFreeingAStylerWhileTheApplicationStyleIsTakenLeavesNoStylerRegistered) {
  // Runs once per kind of deletion. TComponentGuard reports whether each object survived. Only the
  // first OnAppliedStyle deletes anything; later calls return at once and never touch the freed
  // object.
  for (const bool freeApp : {false, true}) {
    SCOPED_TRACE(freeApp ? "frees the application styler" : "frees the form styler");
    auto* styler = Create<TKitFormStyler>(form_.get());
    TKitAppStyler* app = Create<TKitAppStyler>(nullptr);
    const TComponentGuard stylerAlive(styler), appAlive(app);
    app->SetStyle(tsOffice2019Gray);
    int applied = 0;
    styler->OnAppliedStyle = [&](TObject* Sender, TComponent*) {
      if (applied++ > 0) return;
      if (freeApp) delete app;
      else delete static_cast<TKitFormStyler*>(Sender);
    };
    styler->SetAppStyle(app);
    EXPECT_GE(applied, 1);
    if (freeApp) {
      ASSERT_TRUE(stylerAlive);
      EXPECT_FALSE(appAlive);
      EXPECT_EQ(styler->AppStyle(), nullptr);
      delete styler;
    } else {
      ASSERT_TRUE(appAlive);
      EXPECT_FALSE(stylerAlive);
      ASSERT_EQ(app->FormStylerCount(), 0) << "a freed form styler stays registered";
      app->SetStyle(tsWindows7);
      delete app;
    }
  }
}

// The stored "4" makes both stylers detect tsOffice2019Black when auto-adapt is turned on.
// WM_THEMECHANGED sent to the styler's theme window makes it read the setting again, now "3",
// giving tsOffice2019Gray.
TEST_F(StylerTest, AutoThemeAdaptTakesTheDetectedStyle) {
  SetOfficeTheme("4");
  styler_->SetAutoThemeAdapt(true);
  EXPECT_EQ(styler_->Style(), tsOffice2019Black);
  auto app = CreateUnique<TKitAppStyler>(nullptr);
  app->SetAutoThemeAdapt(true);
  EXPECT_EQ(app->Style(), tsOffice2019Black);
  // A theme change reported to the theme window follows the new setting.
  SetOfficeTheme("3");
  styler_->ThemeWindow()->Perform(WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(styler_->Style(), tsOffice2019Gray);
}

// ---------------------------------------------------------------------------
// Routines

TEST(StyleRoutines, LightStylesOfficeThemesAndDarkening) {
  // Covers every style from 0 up to tsOffice2019Black; only the three listed count as dark.
  for (int s = 0; s <= int(tsOffice2019Black); ++s) {
    const bool dark = s == tsOffice2016Black || s == tsOffice2019Gray || s == tsOffice2019Black;
    EXPECT_EQ(IsLightStyle(TVDXStyle(s)), !dark) << s;
  }
  EXPECT_EQ(OfficeThemeOfStyle(tsCustom), ot2019Black);
  EXPECT_EQ(OfficeThemeOfStyle(tsOffice2013LightGray), ot2013Silver);
  EXPECT_EQ(OfficeThemeOfStyle(tsOffice2007Obsidian), ot2007Black);
  for (TVDXStyle s : {tsWindowsXP, tsWhidbey, tsWindowsVista, tsWindows7, tsTerminal, tsWindows8, tsWindows10})
    EXPECT_EQ(OfficeThemeOfStyle(s), otUnknown);
  // Darkening by 20 scales each channel to 80%: 0xFF becomes 204, which is 0xCC. A negative amount
  // cannot push a channel above 255.
  EXPECT_EQ(DarkenColor(0x0000FF, 20), TColor(0x0000CC));
  EXPECT_EQ(DarkenColor(0x123456, 0), TColor(0x123456));
  // A system colour is resolved to RGB first, so darkening by 0 answers the RGB value.
  EXPECT_EQ(DarkenColor(clBtnFace, 0), ColorToRGB(clBtnFace));
  EXPECT_EQ(DarkenColor(0x0000FF, -50), TColor(0x0000FF));  // held to 255
  EXPECT_EQ(DarkenColor(0x000005, 50), TColor(0x000002));   // 2.5 rounds to even
  EXPECT_EQ(DarkenColor(0x000007, 50), TColor(0x000004));   // 3.5 rounds to even
  EXPECT_EQ(GetMetroFontName(), QStringLiteral("Segoe UI"));
  EXPECT_TRUE(EmptyColorTones().Hover.BorderColor == clNone);
  EXPECT_EQ(DefaultColorTones().Selected.TextColor, clHighlightText);
}

// An unscaled form gives 1.0. A scaled form gives its monitor's DPI over 96, e.g. 144 DPI gives
// 1.5. A control with no form falls back to the screen DPI, and a null control still gives a
// positive scale.
TEST(StyleRoutines, ControlDpiScale) {
  auto form = CreateUnique<TForm>(nullptr);
  auto* panel = Create<TPanel>(form.get());
  panel->SetParent(form.get());
  form->SetScaled(false);
  EXPECT_EQ(GetControlDpiScale(panel, nullptr), 1.0f);
  form->SetScaled(true);
  EXPECT_EQ(GetControlDpiScale(panel, nullptr), float(form->Monitor().PixelsPerInch()) / 96.0f);
  auto loose = CreateUnique<TPanel>(nullptr);
  EXPECT_EQ(GetControlDpiScale(loose.get(), nullptr), float(Screen->PixelsPerInch()) / 96.0f);
  EXPECT_GT(GetControlDpiScale(nullptr, nullptr), 0.0f);
}

}  // namespace

// A form styler takes another's settings through its setters, each of which
// may walk the form: a handler of the walk that frees the styler ends the
// taking there, and nothing is offered afterwards.
TEST_F(StylerTest, AssignEndsWhereAHandlerOfTheWalkFreedTheStyler) {
  // Assign goes through setters that may each walk the form. The handler deletes styler_ on its
  // first offer, so Assign must stop there: no further offers and no component logged. The guard
  // turns false once styler_ is freed.
  SetOfficeTheme("4");  // detected: Office 2019 Black
  auto other = CreateUnique<TKitFormStyler>(nullptr);
  other->SetAutoThemeAdapt(true);
  other->SetStyle(tsOffice2016Gray);
  const TComponentGuard alive(styler_);
  int offeredAfterwards = 0;
  styler_->OnApplyStyle = [&](TObject*, TComponent*, bool&) {
    if (!alive) ++offeredAfterwards;
    else delete styler_;
  };
  styler_->Assign(other.get());
  EXPECT_FALSE(alive);
  EXPECT_EQ(offeredAfterwards, 0) << "the freed styler went on taking the other's style";
  EXPECT_EQ(Log, QStringList{}) << "the freed styler's walk reached components";
}

// The same for an application styler taking another's settings: a form
// styler's handler that frees the application styler ends the taking.
TEST_F(StylerTest, AnApplicationStylersAssignEndsWhereAHandlerFreedIt) {
  // styler_ joins app first, so app's assigned settings flow to it. The handler records the style
  // offered on the form and deletes app on its first call. Only tsOffice2016Gray is offered, and
  // styler_ keeps that style after app is gone.
  SetOfficeTheme("4");  // detected: Office 2019 Black
  auto other = CreateUnique<TKitAppStyler>(nullptr);
  other->SetAutoThemeAdapt(true);
  other->SetStyle(tsOffice2016Gray);
  auto* app = Create<TKitAppStyler>(nullptr);
  const TComponentGuard alive(app);
  styler_->SetAppStyle(app);
  Log.clear();
  QList<TVDXStyle> offered;
  styler_->OnApplyStyle = [&](TObject*, TComponent* C, bool&) {
    if (C == form_.get()) offered << styler_->Style();
    if (alive) delete app;
  };
  app->Assign(other.get());
  EXPECT_FALSE(alive);
  EXPECT_EQ(offered, QList<TVDXStyle>{tsOffice2016Gray}) << "the freed application styler went on";
  EXPECT_EQ(styler_->Style(), tsOffice2016Gray);
}
