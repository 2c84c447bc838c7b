// The search panel's button and check box under the visual theme and an
// application style: the theme's colour scheme and the looks AutoThemeAdapt
// takes from it, again after a theme change; a non-flat button and the box
// drawn by the style, the theme or classically, each state against that
// drawing of the state; the repaint a theme change brings.

#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "grid/model/KitGridSearchControls.h"
#include "grid/model/KitGridShadow.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Themes.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Theme.h"
#include "tests/harness/Harness.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr TColor kUnpainted = 0xFF00FF;

class SearchThemeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(10, 10, 300, 200);
    ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
  }
  void TearDown() override {
    Form.reset();
    SetThemeActive(TRUE);
    SetCurrentThemeColorScheme(QString());
    TStyleManager::SetStyle(QStringLiteral("Windows"));
  }
  TKitGridButton* NewButton(int Left) {
    auto* b = new TKitGridButton(Form.get());
    b->SetParent(Form.get());
    b->SetBounds(Left, 10, 40, 24);
    b->SetCaption(QString());
    return b;
  }
  // The form's picture as it stands on the screen, after pending paints.
  QImage Shown() {
    vcltest::Pump();
    return Form->BackBuffer().copy();
  }
  std::unique_ptr<TForm> Form;
};

// W x H filled with Fill, then drawn on.
QImage Reference(int W, int H, TColor Fill, const std::function<void(HDC, const RECT&)>& Draw) {
  TBitmap bitmap;
  bitmap.SetSize(W, H);
  bitmap.Canvas()->Brush()->SetColor(Fill);
  bitmap.Canvas()->FillRect(TRect(0, 0, W, H));
  Draw(bitmap.Canvas()->Handle(), RECT{0, 0, W, H});
  return bitmap.ToImage().convertToFormat(QImage::Format_RGB32);
}

// Draw over the background Actual shows where Draw leaves pixels alone (so
// that blended rounded corners match); Covered: the pixels Draw drew on.
// Where Draw leaves no pixel alone, Background is what it drew over.
QImage Over(const QImage& Actual, const std::function<void(HDC, const RECT&)>& Draw, int& Covered,
            TColor Background = clWhite) {
  const int w = Actual.width(), h = Actual.height();
  const QImage first = Reference(w, h, kUnpainted, Draw);
  TColor background = Background;
  bool found = false;
  Covered = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (probe::BgrAt(first, x, y) != uint32_t(kUnpainted)) ++Covered;
      else if (!found) {
        background = TColor(probe::BgrAt(Actual, x, y));
        found = true;
      }
    }
  return Reference(w, h, background, Draw);
}

int Differences(const QImage& A, const QImage& B) {
  int n = 0;
  for (int y = 0; y < A.height(); ++y)
    for (int x = 0; x < A.width(); ++x)
      if ((probe::At(A, x, y) & 0xFFFFFF) != (probe::At(B, x, y) & 0xFFFFFF)) ++n;
  return n;
}

void ThemePart(HDC DC, int Part, int State, const RECT& R) {
  HTHEME theme = OpenThemeData(nullptr, u"button");
  ASSERT_NE(theme, nullptr);
  DrawThemeBackground(theme, DC, Part, State, &R, nullptr);
  CloseThemeData(theme);
}

}  // namespace

TEST_F(SearchThemeTest, TheColourSchemeComesFromTheThemesName) {
  struct TCase {
    BOOL Themes;
    const char* Scheme;
    int Expected;
  };
  const TCase cases[] = {
      {TRUE, "NormalColor", 1}, {TRUE, "HomeStead", 2}, {TRUE, "Metallic", 3},     {TRUE, "", 0},
      {TRUE, "Royale", 0},      {TRUE, "metallic", 0},  {FALSE, "NormalColor", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Scheme);
    SetThemeActive(c.Themes);
    SetCurrentThemeColorScheme(QString::fromLatin1(c.Scheme));
    EXPECT_EQ(GetXPColorScheme(), c.Expected);
    EXPECT_EQ(IsThemedXP(), c.Themes != FALSE);
    WCHAR name[64] = {}, scheme[64] = {}, size[64] = {};
    const HRESULT hr = GetCurrentThemeName(name, 64, scheme, 64, size, 64);
    EXPECT_EQ(SUCCEEDED(hr), c.Themes != FALSE);
    if (SUCCEEDED(hr)) EXPECT_EQ(QString::fromUtf16(scheme), QString::fromLatin1(c.Scheme));
  }
  // A buffer shorter than the name is cut and terminated.
  SetThemeActive(TRUE);
  SetCurrentThemeColorScheme(QStringLiteral("Metallic"));
  WCHAR small[4] = {1, 1, 1, 1};
  ASSERT_TRUE(SUCCEEDED(GetCurrentThemeName(nullptr, 0, small, 4, nullptr, 0)));
  EXPECT_EQ(QString::fromUtf16(small), QStringLiteral("Met"));
}

// AutoThemeAdapt takes the look of the scheme when set and again after
// every theme change (and system colour change); a button without it keeps
// its colours. The form paints again.
TEST_F(SearchThemeTest, AutoThemeAdaptFollowsAThemeChange) {
  TKitGridButton* adapting = NewButton(0);
  TKitGridButton* fixed = NewButton(50);
  SetCurrentThemeColorScheme(QString());
  adapting->SetAutoThemeAdapt(true);
  fixed->SetLook(6);
  const TColor fixedColor = fixed->Color();
  struct TStep {
    const char* Name;
    std::function<void()> Change;
    int Look;
  };
  const TStep steps[] = {
      {"NormalColor", [] { SetCurrentThemeColorScheme(QStringLiteral("NormalColor")); }, 2},
      {"HomeStead", [] { SetCurrentThemeColorScheme(QStringLiteral("HomeStead")); }, 3},
      {"Metallic", [] { SetCurrentThemeColorScheme(QStringLiteral("Metallic")); }, 4},
      {"themes off", [] { SetThemeActive(FALSE); }, 1},
      {"themes on, still Metallic", [] { SetThemeActive(TRUE); }, 4},
      {"colours changed by hand, then a system colour change",
       [this, adapting] {
         SetCurrentThemeColorScheme(QStringLiteral("HomeStead"));
         adapting->SetLook(6);
         TMessage m{};
         m.Msg = CM_SYSCOLORCHANGE;
         Form->Broadcast(m);
       },
       3},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Name);
    vcltest::TInvalidationLog invalidated;
    s.Change();
    TKitGridButton reference(nullptr);
    reference.SetLook(s.Look);
    EXPECT_EQ(adapting->Color(), reference.Color());
    EXPECT_EQ(adapting->ColorTo(), reference.ColorTo());
    EXPECT_EQ(adapting->ColorHot(), reference.ColorHot());
    EXPECT_EQ(adapting->BorderHotColor(), reference.BorderHotColor());
    EXPECT_EQ(fixed->Color(), fixedColor);
    EXPECT_GT(invalidated.CountFor(Form->Handle()), 0);
    // On the screen: the adapting button's face at its top is the look's
    // colour.
    const QImage shown = Shown();
    EXPECT_EQ(probe::BgrAt(shown, 20, 11), uint32_t(ColorToRGB(reference.Color())));
  }
}

// A non-flat button: the application style's push button, else the theme's
// with AutoXPStyle, else the classic push button; each state as that drawing
// draws it.
TEST_F(SearchThemeTest, NonFlatButtonLooks) {
  enum TState { stNormal, stHot, stPressed, stDisabled };
  enum TLook { lkStyle, lkTheme, lkClassic };
  struct TCase {
    const char* Name;
    const char* Style;
    bool AutoXPStyle;
    BOOL Themes;
    TState State;
    TLook Look;
    int Expected;  // style element or theme state
  };
  const TCase cases[] = {
      {"theme normal", "Windows", true, TRUE, stNormal, lkTheme, PBS_NORMAL},
      {"theme hot", "Windows", true, TRUE, stHot, lkTheme, PBS_HOT},
      {"theme pressed", "Windows", true, TRUE, stPressed, lkTheme, PBS_PRESSED},
      {"no AutoXPStyle: classic", "Windows", false, TRUE, stNormal, lkClassic, 0},
      {"themes off: classic", "Windows", true, FALSE, stNormal, lkClassic, 0},
      {"classic pressed", "Windows", false, TRUE, stPressed, lkClassic, DFCS_PUSHED},
      {"style normal", "Cyan Night", false, TRUE, stNormal, lkStyle, tbPushButtonNormal},
      {"style hot", "Cyan Night", false, TRUE, stHot, lkStyle, tbPushButtonHot},
      {"style pressed", "Luna", true, TRUE, stPressed, lkStyle, tbPushButtonPressed},
      {"style disabled", "Luna", true, FALSE, stDisabled, lkStyle, tbPushButtonDisabled},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetThemeActive(c.Themes);
    TStyleManager::SetStyle(QString::fromLatin1(c.Style));
    TKitGridButton* b = NewButton(0);
    b->SetFlat(false);
    b->SetAutoXPStyle(c.AutoXPStyle);
    if (c.State == stPressed) {
      b->SetGroupIndex(1);
      b->SetDown(true);
    }
    b->SetEnabled(c.State != stDisabled);
    b->Perform(c.State == stHot ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, 0);
    vcltest::Pump();
    ASSERT_EQ(b->MouseInControl(), c.State == stHot);
    const QImage image = vcltest::Grab(b).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(40, 24));
    std::function<void(HDC, const RECT&)> draw;
    switch (c.Look) {
      case lkStyle:
        draw = [&](HDC dc, const RECT& r) {
          StyleServices().DrawElement(dc, TCustomStyleServices::GetElementDetails(TThemedButton(c.Expected)), r);
        };
        break;
      case lkTheme: draw = [&](HDC dc, const RECT& r) { ThemePart(dc, BP_PUSHBUTTON, c.Expected, r); }; break;
      case lkClassic:
        draw = [&](HDC dc, const RECT& r) {
          RECT rc = r;
          DrawFrameControl(dc, &rc, DFC_BUTTON, DFCS_BUTTONPUSH | UINT(c.Expected));
        };
        break;
    }
    int covered = 0;
    const QImage ref = Over(image, draw, covered);
    EXPECT_GT(covered, 40 * 24 * 9 / 10);
    EXPECT_EQ(Differences(image, ref), 0);
    EXPECT_TRUE(image.save(testsupport::TestOutputFolder() +
                           QStringLiteral("/search-button-%1.png").arg(QString::fromLatin1(c.Name).replace(' ', '-'))));
    delete b;
  }
}

// The check box's box: the application style's check-box element, else the
// theme's, else the classic frame control, by checked state and look.
TEST_F(SearchThemeTest, CheckBoxBoxLooks) {
  enum TLook { lkStyle, lkTheme, lkClassic };
  struct TCase {
    const char* Name;
    const char* Style;
    BOOL Themes;
    TCheckBoxState State;
    bool Enabled, Hot;
    TLook Look;
    int Expected;
  };
  const TCase cases[] = {
      {"theme unchecked", "Windows", TRUE, cbUnchecked, true, false, lkTheme, CBS_UNCHECKEDNORMAL},
      {"theme checked", "Windows", TRUE, cbChecked, true, false, lkTheme, CBS_CHECKEDNORMAL},
      {"theme checked hot", "Windows", TRUE, cbChecked, true, true, lkTheme, CBS_CHECKEDHOT},
      {"theme mixed", "Windows", TRUE, cbGrayed, true, false, lkTheme, CBS_MIXEDNORMAL},
      {"theme checked disabled", "Windows", TRUE, cbChecked, false, false, lkTheme, CBS_CHECKEDDISABLED},
      {"classic checked", "Windows", FALSE, cbChecked, true, false, lkClassic, DFCS_CHECKED},
      {"classic unchecked", "Windows", FALSE, cbUnchecked, true, false, lkClassic, 0},
      {"style checked", "Cyan Night", TRUE, cbChecked, true, false, lkStyle, tbCheckBoxCheckedNormal},
      {"style checked hot", "Cyan Night", TRUE, cbChecked, true, true, lkStyle, tbCheckBoxCheckedHot},
      {"style unchecked disabled", "Luna", FALSE, cbUnchecked, false, false, lkStyle, tbCheckBoxUncheckedDisabled},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetThemeActive(c.Themes);
    TStyleManager::SetStyle(QString::fromLatin1(c.Style));
    auto* box = new TKitCheckBox(Form.get());
    box->SetParent(Form.get());
    box->SetBounds(10, 60, 120, 20);
    box->SetCaption(QStringLiteral("Match case"));
    box->SetState(c.State);
    box->SetEnabled(c.Enabled);
    // The pointer's place decides nothing: hot only where the row says.
    box->Perform(c.Hot ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, 0);
    vcltest::Pump();
    ASSERT_EQ(box->Hot(), c.Hot);
    const QImage whole = vcltest::Grab(box).convertToFormat(QImage::Format_RGB32);
    const TRect r = box->BoxRect();
    const QImage image = whole.copy(r.Left, r.Top, r.Width(), r.Height());
    std::function<void(HDC, const RECT&)> draw;
    switch (c.Look) {
      case lkStyle:
        draw = [&](HDC dc, const RECT& rc) {
          StyleServices().DrawElement(dc, TCustomStyleServices::GetElementDetails(TThemedButton(c.Expected)), rc);
        };
        break;
      case lkTheme: draw = [&](HDC dc, const RECT& rc) { ThemePart(dc, BP_CHECKBOX, c.Expected, rc); }; break;
      case lkClassic:
        draw = [&](HDC dc, const RECT& rc) {
          RECT x = rc;
          DrawFrameControl(dc, &x, DFC_BUTTON, DFCS_BUTTONCHECK | UINT(c.Expected));
        };
        break;
    }
    int covered = 0;
    // The control's ground right of the box.
    const TColor ground = TColor(probe::BgrAt(whole, r.Right + 2, r.Top + 1));
    const QImage ref = Over(image, draw, covered, ground);
    EXPECT_GT(covered, r.Width() * r.Height() / 2);
    EXPECT_EQ(Differences(image, ref), 0);
    EXPECT_TRUE(whole.save(testsupport::TestOutputFolder() +
                           QStringLiteral("/search-box-%1.png").arg(QString::fromLatin1(c.Name).replace(' ', '-'))));
    delete box;
  }
}

// A theme change repaints the box in the new look.
TEST_F(SearchThemeTest, AThemeChangeRepaintsTheCheckBox) {
  auto* box = new TKitCheckBox(Form.get());
  box->SetParent(Form.get());
  box->SetBounds(10, 60, 120, 20);
  box->SetState(cbChecked);
  vcltest::TMessageLog log;
  log.Attach(box, QStringLiteral("box"));
  vcltest::Pump();
  const QImage themed = box->BackBuffer().copy();
  log.Clear();
  SetThemeActive(FALSE);
  vcltest::Pump();
  const QImage classic = box->BackBuffer().copy();
  const QStringList lines = log.Lines({WM_THEMECHANGED, WM_PAINT});
  ASSERT_GE(lines.size(), 2);
  EXPECT_TRUE(lines.first().startsWith(QStringLiteral("box WM_THEMECHANGED")));
  EXPECT_TRUE(lines.last().startsWith(QStringLiteral("box WM_PAINT")));
  // The box on the screen changed with it.
  const TRect r = box->BoxRect();
  const QRect boxArea(r.Left, r.Top, r.Width(), r.Height());
  ASSERT_FALSE(themed.isNull());
  EXPECT_NE(themed.copy(boxArea), classic.copy(boxArea));
}

// Buttons linked to actions: caption, Down and group come from the action,
// a click runs the action, grouped actions and grouped buttons uncheck each
// other, and a freed action is forgotten.
TEST_F(SearchThemeTest, TheActionLinkCarriesCaptionCheckedAndGroup) {
  TKitGridButton* a = NewButton(0);
  TKitGridButton* b = NewButton(50);
  auto* owner = new TComponent(nullptr);
  auto* actionA = new TCustomAction(owner);
  auto* actionB = new TCustomAction(owner);
  int executedA = 0, clickedA = 0;
  actionA->OnExecute = [&](TObject*) { ++executedA; };
  a->OnClick = [&](TObject*) { ++clickedA; };
  for (TCustomAction* action : {actionA, actionB}) action->SetGroupIndex(1);
  actionA->SetCaption(QStringLiteral("Find"));
  actionB->SetCaption(QStringLiteral("Next"));
  struct TStep {
    const char* Name;
    std::function<void()> Do;
    const char* CaptionA;
    bool DownA, DownB, CheckedA, CheckedB;
    int ExecutedA, ClickedA;
  };
  const TStep steps[] = {
      {"links",
       [&] {
         a->SetAction(actionA);
         b->SetAction(actionB);
       },
       "Find", false, false, false, false, 0, 0},
      {"A checked", [&] { actionA->SetChecked(true); }, "Find", true, false, true, false, 0, 0},
      {"B checked: A's group unchecks A", [&] { actionB->SetChecked(true); }, "Find", false, true, false, true, 0, 0},
      {"caption changed", [&] { actionA->SetCaption(QStringLiteral("Search")); }, "Search", false, true, false, true, 0,
       0},
      {"a click runs the action, not OnClick", [&] { a->Click(); }, "Search", false, true, false, true, 1, 0},
      {"button A down: B goes up, its action unchecked", [&] { a->SetDown(true); }, "Search", true, false, false, false,
       1, 0},
      {"a disabled action is not run",
       [&] {
         actionA->SetEnabled(false);
         a->Click();
       },
       "Search", true, false, false, false, 1, 0},
      {"the action freed: OnClick again",
       [&] {
         delete actionA;
         actionA = nullptr;
         a->Click();
       },
       "Search", true, false, false, false, 1, 1},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Name);
    s.Do();
    EXPECT_EQ(a->Caption(), QString::fromLatin1(s.CaptionA));
    EXPECT_EQ(a->Down(), s.DownA);
    EXPECT_EQ(b->Down(), s.DownB);
    if (actionA) EXPECT_EQ(actionA->Checked(), s.CheckedA);
    EXPECT_EQ(actionB->Checked(), s.CheckedB);
    EXPECT_EQ(a->GroupIndex(), 1);
    EXPECT_EQ(executedA, s.ExecutedA);
    EXPECT_EQ(clickedA, s.ClickedA);
  }
  EXPECT_EQ(a->Action(), nullptr);
  EXPECT_FALSE(a->Enabled()) << "the action's last enabled state stays";
  delete owner;
}
