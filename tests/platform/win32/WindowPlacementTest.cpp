// Windows on the screen: SetWindowPos on a plain window, window regions
// owned by their window, ancestors, monitors and work areas, and keeping a
// rectangle on a work area.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <vector>

#include "platform/win32/WindowPlacement.h"

namespace {

// A window over a plain widget (no framework control), recording what its
// procedure gets.
class TPlainWindow : public TWindowObject {
 public:
  // The handle is tied to this object and its widget, so messages sent through the handle arrive
  // in WindowMessage; the starting geometry (10, 20, 100, 50) differs from every geometry the
  // tests later expect.
  explicit TPlainWindow(QWidget* Parent = nullptr) : FWidget(Parent) {
    FWidget.setGeometry(10, 20, 100, 50);
    FHandle = AllocateWindowHandle(this, &FWidget);
  }
  // The handle is released only when allocation gave one; the widget member is destroyed after
  // this body runs.
  ~TPlainWindow() override {
    if (FHandle) ReleaseWindowHandle(FHandle);
  }
  HWND Handle() const { return FHandle; }
  QWidget& Widget() { return FWidget; }
  std::vector<UINT> Messages;
  std::function<void(UINT, LPARAM)> OnMessage;

  // Every message is recorded in order of arrival before OnMessage may read or change what lParam
  // points to; the answer is always 0.
  LRESULT WindowMessage(UINT Msg, WPARAM, LPARAM lParam) override {
    Messages.push_back(Msg);
    if (OnMessage) OnMessage(Msg, lParam);
    return 0;
  }
  // The override is const but hands back a widget callers may change, hence the const_cast.
  QWidget* WindowWidget() const override { return const_cast<QWidget*>(&FWidget); }
  void InvalidateWindowRect(const RECT*) override {}
  void DestroyWindowObject() override {}

 private:
  QWidget FWidget;
  HWND FHandle = nullptr;
};

TEST(WindowPlacement, SetWindowPosSendsChangingAndChangedAroundTheChange) {
  QWidget parent;
  parent.resize(300, 200);
  TPlainWindow w(&parent);
  // Moving y to 33 in WM_WINDOWPOSCHANGING is why the expected geometry is (5, 33, 70, 40) rather
  // than the requested (5, 6, 70, 40): the change is taken from the record after the window has
  // seen it.
  w.OnMessage = [](UINT Msg, LPARAM lParam) {
    // The window may change the record before the change.
    if (Msg == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS*>(lParam)->y = 33;
  };
  ASSERT_TRUE(SetWindowPos(w.Handle(), nullptr, 5, 6, 70, 40, SWP_NOZORDER));
  EXPECT_EQ(w.Messages, (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}));
  EXPECT_EQ(w.Widget().geometry(), QRect(5, 33, 70, 40));
  struct TCase {
    const char* Name;
    UINT Flags;
    QRect Geometry;
    bool Visible;
  };
  // Every case requests (7, 8, 1, 2), and the cases depend on their order: "no move" keeps the
  // position 5, 33 from the first call but takes the size 1 by 2, and "no size" moves to 7, 8
  // while keeping that 1 by 2.
  const TCase cases[] = {
      {"no move", SWP_NOZORDER | SWP_NOMOVE, QRect(5, 33, 1, 2), false},
      {"no size", SWP_NOZORDER | SWP_NOSIZE, QRect(7, 8, 1, 2), false},
      {"shown", SWP_NOZORDER | SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW, QRect(7, 8, 1, 2), true},
      {"hidden", SWP_NOZORDER | SWP_NOSIZE | SWP_NOMOVE | SWP_HIDEWINDOW, QRect(7, 8, 1, 2), false},
  };
  w.OnMessage = nullptr;
  // The explicit hide keeps the child hidden when its parent is shown, so only SWP_SHOWWINDOW
  // makes it visible.
  w.Widget().hide();
  parent.show();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    w.Messages.clear();
    ASSERT_TRUE(SetWindowPos(w.Handle(), nullptr, 7, 8, 1, 2, c.Flags));
    EXPECT_EQ(w.Widget().geometry(), c.Geometry);
    EXPECT_EQ(w.Widget().isVisible(), c.Visible);
  }
  w.Messages.clear();
  // SWP_NOSENDCHANGING skips WM_WINDOWPOSCHANGING, so only the changed message is recorded.
  SetWindowPos(w.Handle(), nullptr, 0, 0, 1, 1, SWP_NOSENDCHANGING | SWP_NOZORDER);
  EXPECT_EQ(w.Messages, (std::vector<UINT>{WM_WINDOWPOSCHANGED}));
  // ShowWindow answers whether the window was visible.
  EXPECT_FALSE(ShowWindow(w.Handle(), SW_SHOWNA));
  // The "hidden" case left the window hidden, which is why ShowWindow answered false; SW_SHOWNA
  // still shows it.
  EXPECT_TRUE(w.Widget().isVisible());
  EXPECT_TRUE(ShowWindow(w.Handle(), SW_HIDE));
  EXPECT_FALSE(w.Widget().isVisible());
  // Not a window.
  SetLastError(0);
  // 1400 is the Win32 error for an invalid window handle.
  EXPECT_FALSE(SetWindowPos(reinterpret_cast<HWND>(intptr_t(12345)), nullptr, 0, 0, 1, 1, 0));
  EXPECT_EQ(GetLastError(), 1400u);
  EXPECT_FALSE(ShowWindow(nullptr, SW_SHOW));
}

// The window takes over the region handle it is given: replacing the region or destroying the
// window deletes the old handle.
TEST(WindowPlacement, TheWindowOwnsItsRegionUntilItIsReplacedOrDestroyed) {
  HRGN first = CreateRectRgn(0, 0, 20, 20);
  HRGN second = CreateEllipticRgn(0, 0, 40, 30);
  {
    TPlainWindow w;
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    // copy only receives GetWindowRgn's result; while no region is set, the call answers ERROR.
    EXPECT_EQ(GetWindowRgn(w.Handle(), copy), ERROR);  // none yet
    ASSERT_NE(SetWindowRgn(w.Handle(), first, FALSE), 0);
    // The window keeps the very handle passed, and the widget's mask follows the region.
    EXPECT_EQ(w.WindowRegion(), first);
    EXPECT_EQ(GetWindowRgn(w.Handle(), copy), SIMPLEREGION);
    RECT box;
    GetRgnBox(copy, &box);
    EXPECT_EQ(box.right, 20);
    EXPECT_EQ(w.Widget().mask().boundingRect(), QRect(0, 0, 20, 20));
    // Replaced: the first region is deleted.
    ASSERT_NE(SetWindowRgn(w.Handle(), second, FALSE), 0);
    // GetObjectType answers 0 for a deleted handle, so 0 shows the first region was freed when
    // replaced.
    EXPECT_EQ(GetObjectType(first), 0u);
    EXPECT_EQ(GetObjectType(second), OBJ_REGION);
    // The ellipse fills a 40 by 30 box: its centre (20, 15) is inside the mask, the corner point
    // (1, 1) is outside.
    EXPECT_TRUE(w.Widget().mask().contains(QPoint(20, 15)));
    EXPECT_FALSE(w.Widget().mask().contains(QPoint(1, 1)));
    DeleteObject(copy);
  }
  // The window went: so did its region.
  EXPECT_EQ(GetObjectType(second), 0u);
  // A handle that is no region, and no window.
  TPlainWindow w;
  // Neither a handle that names no region nor a null window is accepted; each call answers 0, and
  // the window is left without a region.
  EXPECT_EQ(SetWindowRgn(w.Handle(), reinterpret_cast<HRGN>(intptr_t(77)), FALSE), 0);
  EXPECT_EQ(SetWindowRgn(nullptr, nullptr, FALSE), 0);
  EXPECT_EQ(w.WindowRegion(), nullptr);
}

TEST(WindowPlacement, AncestorsThroughParentsAndOwners) {
  QWidget owner;
  // top starts as a Qt child of owner and is made a window below, so GA_PARENT gives no parent for
  // it.
  TPlainWindow top(&owner);  // a child widget of owner, made a window below
  top.Widget().setWindowFlags(Qt::Window);
  TPlainWindow child(&top.Widget());
  TPlainWindow grandChild(&child.Widget());
  TPlainWindow ownerWindow;
  // The owner as a window of its own: a top-level widget whose Qt child the
  // owned window is.
  QWidget ownedHost(&ownerWindow.Widget(), Qt::Window);
  // ownedHost is a top-level widget with no handle, whose Qt parent is ownerWindow's widget:
  // GA_ROOT stops at owned, while GA_ROOTOWNER climbs past the host to ownerWindow.
  TPlainWindow owned(&ownedHost);
  struct TCase {
    const char* Name;
    HWND Window;
    UINT Flags;
    HWND Expected;
  };
  // An unknown flag value and a null window both give nullptr.
  const TCase cases[] = {
      {"parent of a child", grandChild.Handle(), GA_PARENT, child.Handle()},
      {"parent of a top-level window", top.Handle(), GA_PARENT, nullptr},
      {"root of a child", grandChild.Handle(), GA_ROOT, top.Handle()},
      {"root of a top-level window", top.Handle(), GA_ROOT, top.Handle()},
      {"root owner through an owner", owned.Handle(), GA_ROOTOWNER, ownerWindow.Handle()},
      {"root inside a frame without a handle", owned.Handle(), GA_ROOT, owned.Handle()},
      {"unknown flag", child.Handle(), 9, nullptr},
      {"no window", nullptr, GA_ROOT, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(GetAncestor(c.Window, c.Flags), c.Expected);
  }
}

TEST(WindowPlacement, MonitorsAndWorkAreasAreTheScreensQtReports) {
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QRect g = screen->geometry();
  const QRect work = screen->availableGeometry();
  struct TCase {
    const char* Name;
    POINT Point;
    DWORD Flags;
    bool Found;
  };
  const TCase cases[] = {
      {"inside", {g.left() + 5, g.top() + 5}, MONITOR_DEFAULTTONULL, true},
      {"outside, nearest", {g.right() + 500, g.bottom() + 500}, MONITOR_DEFAULTTONEAREST, true},
      {"outside, primary", {-5000, -5000}, MONITOR_DEFAULTTOPRIMARY, true},
      {"outside, none", {g.right() + 500, g.bottom() + 500}, MONITOR_DEFAULTTONULL, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const HMONITOR m = MonitorFromPoint(c.Point, c.Flags);
    EXPECT_EQ(m != nullptr, c.Found);
    if (!m) continue;
    // cbSize must be the full structure size; the one-short size below is refused.
    MONITORINFO info{sizeof(MONITORINFO), {}, {}, 0};
    ASSERT_TRUE(GetMonitorInfo(m, &info));
    EXPECT_EQ(info.rcMonitor.left, g.left());
    // RECT's right edge is exclusive, so it is left plus width: a screen at 0 that is 1920 wide
    // gives 1920, where QRect::right() gives 1919.
    EXPECT_EQ(info.rcMonitor.right, g.left() + g.width());
    EXPECT_EQ(info.rcWork.bottom, work.top() + work.height());
    // Every found monitor is expected to be the primary screen, with the primary flag set.
    EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
  }
  MONITORINFO small{sizeof(MONITORINFO) - 1, {}, {}, 0};
  EXPECT_FALSE(GetMonitorInfo(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &small));
  EXPECT_FALSE(GetMonitorInfo(nullptr, &small));
  // across straddles the screen's top-left corner, half of it on the screen.
  const RECT across{g.left() - 50, g.top() - 50, g.left() + 50, g.top() + 50};
  EXPECT_NE(MonitorFromRect(&across, MONITOR_DEFAULTTONULL), nullptr);
  RECT area{};
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0));
  EXPECT_EQ(area.left, work.left());
  EXPECT_EQ(area.right, work.left() + work.width());
  EXPECT_FALSE(SystemParametersInfo(0x0002, 0, &area, 0));  // not covered
  TPlainWindow w;
  EXPECT_NE(MonitorFromWindow(w.Handle(), MONITOR_DEFAULTTONULL), nullptr);
}

// The expected results show the rectangle is moved back inside with its size kept, and cut only
// along a side longer than the area's.
TEST(WindowPlacement, KeepRectOnWorkAreaMovesThenCuts) {
  const RECT work{0, 0, 800, 600};
  struct TCase {
    const char* Name;
    RECT In;
    RECT Out;
  };
  // Traced: 750..850 is 100 wide and moves to 700..800; 100..1000 is 900 wide, more than 800, so
  // it becomes 0..800.
  const TCase cases[] = {
      {"inside", {10, 10, 110, 60}, {10, 10, 110, 60}},
      {"past the right edge", {750, 10, 850, 60}, {700, 10, 800, 60}},
      {"past the bottom edge", {10, 580, 110, 630}, {10, 550, 110, 600}},
      {"before the left edge", {-30, 10, 70, 60}, {0, 10, 100, 60}},
      {"above the top edge", {10, -5, 110, 45}, {10, 0, 110, 50}},
      {"past a corner", {790, 590, 890, 690}, {700, 500, 800, 600}},
      {"wider than the area", {100, 10, 1000, 60}, {0, 10, 800, 60}},
      {"higher than the area", {10, 50, 110, 750}, {10, 0, 110, 600}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const RECT r = KeepRectOnWorkArea(c.In, work);
    EXPECT_EQ(r.left, c.Out.left);
    EXPECT_EQ(r.top, c.Out.top);
    EXPECT_EQ(r.right, c.Out.right);
    EXPECT_EQ(r.bottom, c.Out.bottom);
  }
  // An empty work area leaves the rectangle alone.
  const RECT r = KeepRectOnWorkArea(RECT{-5, -5, 5, 5}, RECT{0, 0, 0, 0});
  EXPECT_EQ(r.left, -5);
}

}  // namespace
