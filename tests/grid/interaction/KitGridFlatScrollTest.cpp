// The grid's flat scroll bars (ssFlat and ssEncarta: thickness ScrollWidth,
// the track in ScrollColor, flat buttons) seen in the grid's picture, and the
// registration of a loaded grid's window with the theme notifier.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <functional>
#include <memory>

#include "foundation/KitThemeNotifier.h"
#include "grid/model/KitGrid.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Threads.h"
#include "platform/vcl/Forms.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/ScrollBars.h"
#include "tests/harness/Harness.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/TestSupport.h"

namespace {

uint32_t SysBgr(int Index) { return uint32_t(GetSysColor(Index)) & 0xFFFFFF; }

// A 300 x 200 grid without border: 3 columns that fit, 50 rows that do not,
// so only the vertical bar shows.
class FlatScrollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(10, 10, 360, 260);
    Grid = Create<TKitStringGrid>(Form.get());
    Grid->SetBounds(0, 0, 300, 200);
    Grid->SetBorderStyle(bsNone);
    Grid->SetColCount(3);
    Grid->SetRowCount(50);
    Grid->SetDefaultColWidth(60);
    Grid->SetDefaultRowHeight(20);
  }
  void TearDown() override { Form.reset(); }
  QImage Shown() {
    Grid->Invalidate();
    vcltest::Pump();
    return vcltest::Grab(Grid).convertToFormat(QImage::Format_RGB32);
  }
  std::unique_ptr<TForm> Form;
  TKitStringGrid* Grid = nullptr;
};

TEST_F(FlatScrollTest, TheBarsTakeTheTypeColourAndWidth) {
  struct TCase {
    const char* Name;
    TScrollType Type;
    TColor Color;
    int Width;
    bool BeforeWindow;  // the type set before the window exists
    // Expected
    bool Flat;
    int Thickness;        // 0: the system's
    uint32_t Track;       // the track's colour (BGR)
    uint32_t ArrowFrame;  // the up arrow's corner pixel (BGR)
  };
  const uint32_t face = SysBgr(COLOR_3DFACE), shadow = SysBgr(COLOR_3DSHADOW), light = SysBgr(COLOR_3DHILIGHT);
  const TCase cases[] = {
      {"flat, red, 10 wide", ssFlat, 0x0000FF, 10, false, true, 10, 0x0000FF, shadow},
      {"flat before the window", ssFlat, 0x0000FF, 12, true, true, 12, 0x0000FF, shadow},
      {"encarta, green, 14 wide", ssEncarta, 0x00C000, 14, false, true, 14, 0x00C000, face},
      {"flat without a colour", ssFlat, clNone, 11, false, true, 11, light, shadow},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetUp();
    Grid->SetScrollColor(c.Color);
    Grid->SetScrollWidth(c.Width);
    if (c.BeforeWindow) Grid->SetScrollType(c.Type);
    Grid->SetParent(Form.get());
    ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
    if (!c.BeforeWindow) Grid->SetScrollType(c.Type);
    EXPECT_EQ(Grid->FlatScrollBarsActive(), c.Flat);
    const int w = c.Thickness;
    EXPECT_EQ(Grid->ClientWidth(), 300 - w) << "the bar takes its width from the client area";
    EXPECT_EQ(Grid->ClientHeight(), 200) << "no horizontal bar";
    const QImage img = Shown();
    img.save(QDir(testsupport::TestOutputFolder())
                 .filePath(QStringLiteral("grid-flat-bar-%1.png")
                               .arg(QString::fromLatin1(c.Name).replace(u' ', u'-').remove(u','))));
    // The track just above the lower arrow (the thumb stands at the top).
    EXPECT_EQ(probe::BgrAt(img, 300 - w / 2 - 1, 200 - w - 4), c.Track);
    EXPECT_EQ(probe::BgrAt(img, 300 - w, 0), c.ArrowFrame);
    // Inside the up arrow: the face colour around a dark glyph.
    EXPECT_EQ(probe::BgrAt(img, 300 - w + 2, 2), face);
    TearDown();
  }
}

// Leaving the flat types brings the regular bars back at the system's width;
// ScrollColor and ScrollWidth set later reach the active flat bars at once.
TEST_F(FlatScrollTest, SwitchingTypesAndLaterChanges) {
  Grid->SetParent(Form.get());
  ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
  const int system = GetSystemMetrics(SM_CXVSCROLL);
  struct TStep {
    const char* Name;
    std::function<void()> Do;
    bool Flat;
    int ClientWidth;
    int Style;  // WSB_PROP_VSTYLE when flat
  };
  const TStep steps[] = {
      {"normal at first", [] {}, false, 300 - system, 0},
      {"flat", [&] { Grid->SetScrollType(ssFlat); }, true, 300 - system, FSB_FLAT_MODE},
      {"a width", [&] { Grid->SetScrollWidth(9); }, true, 291, FSB_FLAT_MODE},
      {"encarta keeps the width", [&] { Grid->SetScrollType(ssEncarta); }, true, 291, FSB_ENCARTA_MODE},
      {"normal again", [&] { Grid->SetScrollType(ssNormal); }, false, 300 - system, 0},
      {"a width without flat bars", [&] { Grid->SetScrollWidth(5); }, false, 300 - system, 0},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Name);
    s.Do();
    EXPECT_EQ(Grid->FlatScrollBarsActive(), s.Flat);
    EXPECT_EQ(Grid->ClientWidth(), s.ClientWidth);
    int style = -1;
    EXPECT_EQ(FlatSB_GetScrollProp(Grid->Handle(), WSB_PROP_VSTYLE, &style) != FALSE, s.Flat);
    if (s.Flat) EXPECT_EQ(style, s.Style);
  }
  // A colour set while flat shows at once.
  Grid->SetScrollType(ssFlat);
  Grid->SetScrollColor(0xC00000);
  const QImage img = Shown();
  EXPECT_EQ(probe::BgrAt(img, 297, 200 - 5 - 4 - 3), 0xC00000u);
}

// The flat-bar functions of the window API: properties only on a window
// whose flat bars were started, unknown indexes and bad widths refused.
TEST(FlatScrollApi, PropertiesNeedTheFlatBarsAndSaneValues) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 100);
  ASSERT_TRUE(vcltest::ShowAndActivate(&form));
  // A child window that paints itself keeps window bars of its own.
  auto* pane = new TCustomControl(&form);
  pane->SetParent(&form);
  pane->SetBounds(0, 0, 150, 80);
  HWND h = pane->Handle();
  struct TCase {
    const char* Name;
    bool Init;
    UINT Index;
    LONG_PTR Value;
    bool Ok;
  };
  const TCase cases[] = {
      {"not started", false, WSB_PROP_VSTYLE, FSB_FLAT_MODE, false},
      {"style", true, WSB_PROP_VSTYLE, FSB_FLAT_MODE, true},
      {"style out of range", true, WSB_PROP_HSTYLE, 7, false},
      {"width", true, WSB_PROP_CXVSCROLL, 12, true},
      {"width zero", true, WSB_PROP_CYHSCROLL, 0, false},
      {"colour", true, WSB_PROP_HBKGCOLOR, 0x123456, true},
      {"unknown index", true, 0x4000, 1, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Init) EXPECT_TRUE(InitializeFlatSB(h));
    EXPECT_EQ(FlatSB_SetScrollProp(h, c.Index, c.Value, TRUE) != FALSE, c.Ok);
    int v = -1;
    if (c.Ok) {
      EXPECT_TRUE(FlatSB_GetScrollProp(h, int(c.Index), &v));
      EXPECT_EQ(v, int(c.Value));
    }
    EXPECT_EQ(UninitializeFlatSB(h), S_OK);
    EXPECT_FALSE(FlatSB_GetScrollProp(h, WSB_PROP_VSTYLE, &v)) << "gone with the flat bars";
  }
  EXPECT_FALSE(InitializeFlatSB(nullptr));
  EXPECT_EQ(UninitializeFlatSB(nullptr), E_FAIL);
}

// --- the theme notifier -----------------------------------------------------

// Exposes the loading step a form's reader runs.
class TLoadedGrid : public TKitStringGrid {
 public:
  using TKitStringGrid::TKitStringGrid;
  void FinishLoading() { Loaded(); }
};

class ThemeRegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TRegistryStore::SetFileName(Dir.File(QStringLiteral("registry.reg")));
    // An Office that the notifier watches.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Microsoft\\Office\\16.0\\Common\\General"), true));
  }
  void TearDown() override { TRegistryStore::SetFileName(Dir.File(QStringLiteral("unused.reg"))); }
  testsupport::TempDir Dir;
};

TEST_F(ThemeRegistrationTest, ALoadedGridRegistersItsWindowWhileItHasOne) {
  struct TCase {
    const char* Name;
    bool AutoThemeAdapt;
    bool WindowAtLoad;  // the window exists when loading ends
    bool Registered;
  };
  const TCase cases[] = {{"adapting, window at load", true, true, true},
                         {"adapting, window made later", true, false, true},
                         {"not adapting", false, true, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* grid = Create<TLoadedGrid>(&form);
    grid->SetBounds(0, 0, 200, 100);
    grid->SetAutoThemeAdapt(c.AutoThemeAdapt);
    if (c.WindowAtLoad) {
      grid->SetParent(&form);
      grid->HandleNeeded();
    }
    grid->FinishLoading();
    if (!c.WindowAtLoad) {
      EXPECT_EQ(grid->ThemeNotifierWindow(), nullptr) << "no window yet";
      grid->SetParent(&form);
      grid->HandleNeeded();
    }
    TThemeNotifier* notifier = GetThemeNotifier(&form);
    ASSERT_TRUE(notifier->HasMonitor());
    EXPECT_EQ(grid->ThemeNotifierWindow(), c.Registered ? grid->Handle() : nullptr);
    EXPECT_EQ(notifier->RegisteredCount(), c.Registered ? 1 : 0);
    // The window goes: its registration goes with it; a new window comes
    // back registered.
    grid->DestroyHandle();
    EXPECT_EQ(notifier->RegisteredCount(), 0);
    grid->HandleNeeded();
    EXPECT_EQ(notifier->RegisteredCount(), c.Registered ? 1 : 0);
    delete grid;
    if (notifier == GetThemeNotifier(&form)) EXPECT_EQ(notifier->RegisteredCount(), 0);
    delete GetThemeNotifier(&form);
  }
}

// The grid as a program makes it: properties first, the window later, and
// made again when a setting needs a new one.
TEST_F(ThemeRegistrationTest, AGridMadeInCodeHearsThemeChangesAndAFreedOneIsNotCalled) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 400, 300);
  form.HandleNeeded();
  // The shared notifier lives with the form (as with a program's main form).
  TThemeNotifier* notifier = GetThemeNotifier(&form);
  ASSERT_TRUE(notifier->HasMonitor());
  auto* grid = Create<TKitStringGrid>(&form);
  grid->SetBounds(0, 0, 200, 100);
  grid->SetAutoThemeAdapt(true);
  EXPECT_EQ(grid->ThemeNotifierWindow(), nullptr) << "no window yet";
  grid->SetParent(&form);
  grid->HandleNeeded();
  EXPECT_EQ(grid->ThemeNotifierWindow(), grid->Handle()) << "the new window is registered";
  EXPECT_EQ(notifier->RegisteredCount(), 1);
  // A window made again is registered again, the old one taken off.
  grid->DestroyHandle();
  EXPECT_EQ(notifier->RegisteredCount(), 0);
  grid->HandleNeeded();
  EXPECT_EQ(notifier->RegisteredCount(), 1);

  // A second grid that adapts too; the first one is freed before the change.
  auto* other = Create<TKitStringGrid>(&form);
  other->SetBounds(0, 100, 200, 100);
  other->SetParent(&form);
  other->HandleNeeded();
  other->SetAutoThemeAdapt(true);
  EXPECT_EQ(notifier->RegisteredCount(), 2);
  const TVDXStyle before = other->UIStyle();
  delete grid;
  EXPECT_EQ(notifier->RegisteredCount(), 1) << "a freed grid leaves the list";

  // The Office theme changes (the dark one): the notice reaches the grid,
  // which takes the theme's style.
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Microsoft\\Office\\16.0\\Common"), true));
    reg.WriteInteger(QStringLiteral("UI Theme"), 4);
  }
  QDeadlineTimer deadline(3000);
  while (other->UIStyle() != tsOffice2019Black && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    CheckSynchronize(5);
  }
  EXPECT_NE(before, tsOffice2019Black);
  EXPECT_EQ(other->UIStyle(), tsOffice2019Black) << "the theme change reached the grid";
  delete other;
  EXPECT_EQ(notifier->RegisteredCount(), 0);
  delete notifier;
}

// Without a main form the shared notifier belongs to the first grid that
// registers: once that grid is freed, the others register with a new one.
TEST_F(ThemeRegistrationTest, GridsRegisterAgainWhenTheNotifiersOwnerIsFreed) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 400, 300);
  auto make = [&](int Top) {
    auto* g = Create<TKitStringGrid>(&form);
    g->SetBounds(0, Top, 200, 100);
    g->SetParent(&form);
    g->HandleNeeded();
    g->SetAutoThemeAdapt(true);
    return g;
  };
  TKitStringGrid* first = make(0);
  TKitStringGrid* second = make(100);
  TThemeNotifier* old = GetThemeNotifier(&form);
  ASSERT_TRUE(old->HasMonitor());
  EXPECT_EQ(old->Owner(), first) << "the notifier belongs to the first grid";
  EXPECT_EQ(old->RegisteredCount(), 2);
  delete first;  // the notifier goes with it
  auto pump = [](const std::function<bool()>& Done) {
    QDeadlineTimer deadline(3000);
    while (!Done() && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      CheckSynchronize(5);
    }
  };
  pump([&] { return second->ThemeNotifierWindow() != nullptr; });
  ASSERT_EQ(second->ThemeNotifierWindow(), second->Handle()) << "registered with a new notifier";
  TThemeNotifier* renewed = GetThemeNotifier(&form);
  EXPECT_EQ(renewed->RegisteredCount(), 1);
  // A theme change reaches the grid through the new notifier.
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Microsoft\\Office\\16.0\\Common"), true));
    reg.WriteInteger(QStringLiteral("UI Theme"), 4);
  }
  pump([&] { return second->UIStyle() == tsOffice2019Black; });
  EXPECT_EQ(second->UIStyle(), tsOffice2019Black) << "the theme change reached the grid";
  delete second;
}

}  // namespace
