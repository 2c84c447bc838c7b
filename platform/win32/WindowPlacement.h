#pragma once
// Windows on the screen: SetWindowPos with its z-order handles and SWP_
// flags, ShowWindow, window regions (SetWindowRgn, GetWindowRgn), ancestors
// (GetAncestor), monitors and their work areas (MonitorFromPoint,
// MonitorFromRect, MonitorFromWindow, GetMonitorInfo, SystemParametersInfo
// with SPI_GETWORKAREA), a helper that keeps a rectangle on a work area, and
// the records and codes of the messages that go with them (WINDOWPOS,
// MINMAXINFO, WM_SIZING's WMSZ_ edges, WM_MOUSEACTIVATE's MA_ answers).
// Declared from the public Win32 documentation.
//
// Rules
// - SetWindowPos sends WM_WINDOWPOSCHANGING with a WINDOWPOS record (the
//   window may change it; not with SWP_NOSENDCHANGING), the window carries
//   the change out (TWindowObject::ApplyWindowPos: the framework's controls
//   move, size, restack, show, hide and activate themselves), then
//   WM_WINDOWPOSCHANGED gets the record as carried out. Coordinates: a child
//   window's in its parent's client area, a top-level window's on the
//   screen. Changing a control's bounds by other means (SetBounds) sends
//   neither message.
// - Without SWP_NOACTIVATE a top-level window is activated; the forms layer
//   sends WM_NCACTIVATE and WM_ACTIVATE (platform/vcl/Forms.h). Child windows
//   are never activated.
// - SWP_SHOWWINDOW and SWP_HIDEWINDOW show and hide the window itself; as on
//   Win32 the framework's Visible property is not changed by them (a form
//   hides its window on Visible := False all the same, see Forms.h).
// - Z-order: HWND_TOP and HWND_BOTTOM raise and lower the window among its
//   siblings (for a child window, also in its parent's control list), another
//   window's handle puts it right under that sibling; HWND_TOPMOST and
//   HWND_NOTOPMOST put a top-level window into the top-most band or take it
//   out (a window the forms layer shows as a pop-up is above its owner
//   anyway).
// - ShowWindow is SetWindowPos without moving or sizing: SW_HIDE hides,
//   SW_SHOWNA and SW_SHOWNOACTIVATE show without activating, SW_SHOW,
//   SW_SHOWNORMAL, SW_RESTORE and SW_SHOWDEFAULT show and activate. It
//   answers whether the window was visible before.
// - SetWindowRgn: from a successful call on, the window owns the region
//   (it is deleted when replaced, removed or when the window is destroyed;
//   the caller must not use the handle any more). Region coordinates count
//   from the corner of the whole window. Outside its region a window is not
//   shown and takes no mouse input (what lies under it shows and gets the
//   clicks). A null region removes the shape. GetWindowRgn copies the region
//   into one the caller made and answers its kind (ERROR without a region).
// - Monitors are the screens Qt reports; an HMONITOR names one of them for
//   as long as the set of screens stays the same. MONITOR_DEFAULTTONEAREST
//   answers the screen closest to the point or rectangle,
//   MONITOR_DEFAULTTOPRIMARY the primary one, MONITOR_DEFAULTTONULL null
//   when none holds it. The work area is the screen's available geometry:
//   the screen without what the window manager reserves for panels and
//   docks. SystemParametersInfo(SPI_GETWORKAREA) answers the primary
//   screen's.
// - KeepRectOnWorkArea moves a rectangle onto a work area (shrinking it only
//   where it is larger than the area); pop-ups place themselves with it.
//
// Not covered
// - SWP_NOREDRAW, SWP_NOCOPYBITS, SWP_DEFERERASE, SWP_ASYNCWINDOWPOS and
//   SWP_NOOWNERZORDER have no effect (noted once in tf.win); the window
//   repaints what changed as Qt decides.
// - ShowWindow's minimizing and maximizing commands (SW_MINIMIZE,
//   SW_SHOWMINIMIZED, SW_SHOWMINNOACTIVE, SW_MAXIMIZE) show the window
//   normally (noted once); a form's WindowState does that.
// - Raising and lowering top-level windows is the window manager's: the
//   offscreen platform has no stacking order.
// - SystemParametersInfo knows SPI_GETWORKAREA alone; any other action
//   answers FALSE (noted once).
// - A region shapes the window on the X server (shape extension) and in Qt's
//   composition; it does not clip what the window paints into its own back
//   buffer (painting outside is simply not shown).

#include <QRegion>

#include "platform/win32/Gdi.h"
#include "platform/win32/Shell.h"
#include "platform/win32/WinUser.h"

// ---------------------------------------------------------------------------
// SetWindowPos

struct WINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  UINT flags;
};
using LPWINDOWPOS = WINDOWPOS*;

// Z-order handles of SetWindowPos (never valid window handles).
inline const HWND HWND_TOP = reinterpret_cast<HWND>(intptr_t(0));
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(intptr_t(1));
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(intptr_t(-1));
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(intptr_t(-2));

inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
inline constexpr UINT SWP_DRAWFRAME = SWP_FRAMECHANGED;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline constexpr UINT SWP_NOCOPYBITS = 0x0100;
inline constexpr UINT SWP_NOOWNERZORDER = 0x0200;
inline constexpr UINT SWP_NOREPOSITION = SWP_NOOWNERZORDER;
inline constexpr UINT SWP_NOSENDCHANGING = 0x0400;
inline constexpr UINT SWP_DEFERERASE = 0x2000;
inline constexpr UINT SWP_ASYNCWINDOWPOS = 0x4000;

// FALSE (last error ERROR_INVALID_WINDOW_HANDLE) when hWnd is no window.
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags);
// SW_ codes are in Shell.h. Answers whether the window was visible.
BOOL ShowWindow(HWND hWnd, int nCmdShow);

// ---------------------------------------------------------------------------
// Window regions

// Answers nonzero on success (the window then owns hRgn).
int SetWindowRgn(HWND hWnd, HRGN hRgn, BOOL bRedraw);
// Copies the window's region into hRgn: SIMPLEREGION, COMPLEXREGION or
// NULLREGION; ERROR when the window has none or a handle is invalid.
int GetWindowRgn(HWND hWnd, HRGN hRgn);

// ---------------------------------------------------------------------------
// Ancestors

inline constexpr UINT GA_PARENT = 1;     // the parent window (not the owner); null for a top-level window
inline constexpr UINT GA_ROOT = 2;       // the top-level window, through parents only
inline constexpr UINT GA_ROOTOWNER = 3;  // the last window up the parents and owners (GetParent)
HWND GetAncestor(HWND hWnd, UINT gaFlags);

// ---------------------------------------------------------------------------
// Monitors and work areas

struct HMONITOR__ {
  int unused;
};
using HMONITOR = HMONITOR__*;

inline constexpr DWORD MONITOR_DEFAULTTONULL = 0x00000000;
inline constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 0x00000001;
inline constexpr DWORD MONITOR_DEFAULTTONEAREST = 0x00000002;
inline constexpr DWORD MONITORINFOF_PRIMARY = 0x00000001;

struct MONITORINFO {
  DWORD cbSize;
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags;
};
using LPMONITORINFO = MONITORINFO*;

HMONITOR MonitorFromPoint(POINT pt, DWORD dwFlags);
HMONITOR MonitorFromRect(LPCRECT lprc, DWORD dwFlags);
// The monitor holding most of the window (its whole rectangle on the
// screen); a hidden window counts where it would show.
HMONITOR MonitorFromWindow(HWND hwnd, DWORD dwFlags);
// FALSE for an invalid monitor or a record whose cbSize is too small.
BOOL GetMonitorInfo(HMONITOR hMonitor, LPMONITORINFO lpmi);

inline constexpr UINT SPI_GETWORKAREA = 0x0030;
// SPI_GETWORKAREA: pvParam is a RECT receiving the primary screen's work
// area.
BOOL SystemParametersInfo(UINT uiAction, UINT uiParam, void* pvParam, UINT fWinIni);

// The rectangle moved (in that order) left until its right edge, up until its
// bottom edge, right until its left edge and down until its top edge lie on
// WorkArea; a rectangle wider or higher than the area is cut to it. An empty
// work area leaves the rectangle as it is.
RECT KeepRectOnWorkArea(const RECT& Rect, const RECT& WorkArea);

// ---------------------------------------------------------------------------
// Records and codes of the messages about placement and activation

// WM_GETMINMAXINFO's LParam: what the window may become. The sizing loop of
// a window's border (Controls.h) keeps to ptMinTrackSize and
// ptMaxTrackSize.
struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};
using LPMINMAXINFO = MINMAXINFO*;

// WM_SIZING's WParam: the edge being dragged; its LParam is the window's
// RECT on the screen, which the handler may change.
inline constexpr WPARAM WMSZ_LEFT = 1;
inline constexpr WPARAM WMSZ_RIGHT = 2;
inline constexpr WPARAM WMSZ_TOP = 3;
inline constexpr WPARAM WMSZ_TOPLEFT = 4;
inline constexpr WPARAM WMSZ_TOPRIGHT = 5;
inline constexpr WPARAM WMSZ_BOTTOM = 6;
inline constexpr WPARAM WMSZ_BOTTOMLEFT = 7;
inline constexpr WPARAM WMSZ_BOTTOMRIGHT = 8;

// WM_MOUSEACTIVATE's answers.
inline constexpr LRESULT MA_ACTIVATE = 1;
inline constexpr LRESULT MA_ACTIVATEANDEAT = 2;
inline constexpr LRESULT MA_NOACTIVATE = 3;
inline constexpr LRESULT MA_NOACTIVATEANDEAT = 4;
