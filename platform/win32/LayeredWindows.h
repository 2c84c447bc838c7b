#pragma once
// Layered windows: a window that shows a picture of its own (per-pixel
// alpha, an optional colour key) at a constant opacity instead of what it
// paints, and the constant opacity of a window that paints itself.
//
// The window's extended style (WS_EX_LAYERED) is not checked: styles live in
// the framework's controls, which this layer does not see.
//
// Not covered: the colour key of SetLayeredWindowAttributes (LWA_COLORKEY)
// for a window that paints itself; the call answers FALSE with
// ERROR_NOT_SUPPORTED (logged under tf.style).

#include "platform/win32/Gdi.h"
#include "platform/win32/WinUser.h"

inline constexpr DWORD ULW_COLORKEY = 0x00000001;
inline constexpr DWORD ULW_ALPHA = 0x00000002;
inline constexpr DWORD ULW_OPAQUE = 0x00000004;
inline constexpr DWORD LWA_COLORKEY = 0x00000001;
inline constexpr DWORD LWA_ALPHA = 0x00000002;

// Shows psize pixels of hdcSrc from pptSrc ((0, 0) when null) as the
// window's picture, the window moved to pptDst (screen coordinates for a
// top-level window, the parent's client coordinates for a child; unmoved
// when null) and sized to psize (unsized when null, which keeps the last
// picture's size). With ULW_ALPHA the picture's alpha counts when the blend
// says AC_SRC_ALPHA (colours premultiplied) and SourceConstantAlpha is the
// window's opacity; ULW_COLORKEY makes crKey's pixels transparent; otherwise
// the picture is opaque. hdcSrc null keeps the last picture (only moving,
// sizing and the opacity change). hdcDst is not used. FALSE with
// ERROR_INVALID_WINDOW_HANDLE for a window that is not one, with
// ERROR_INVALID_PARAMETER for a size below 1, a bad source DC or ULW_ALPHA
// without a blend.
BOOL UpdateLayeredWindow(HWND hWnd, HDC hdcDst, const POINT* pptDst, const SIZE* psize, HDC hdcSrc, const POINT* pptSrc,
                         COLORREF crKey, const BLENDFUNCTION* pblend, DWORD dwFlags);
// LWA_ALPHA: the window's constant opacity (bAlpha of 255). FALSE with
// ERROR_INVALID_WINDOW_HANDLE for a window that is not one.
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF crKey, BYTE bAlpha, DWORD dwFlags);
