#pragma once
// Small routines several of the grid's own files share (private to the grid,
// in all four of its folders): a flag set for a scope, key states, the scroll
// bars a scroll style asks for, a line on a canvas, rounding half to even and
// the find's answer when nothing was found, a control's OnClick held back.

#include <cmath>
#include <optional>
#include <utility>

#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win32/Messages.h"
#include "platform/win32/WinTypes.h"
#include "platform/win32/WinUser.h"

namespace kitgrid {

// Sets a flag for the length of a scope and puts it back as it was when the
// scope ends, also on exceptions; with an owner, only while the owner lives
// (a handler may free it meanwhile).
class TFlagScope {
 public:
  TFlagScope(bool& Flag, bool Value) : FFlag(Flag), FSaved(Flag) { FFlag = Value; }
  TFlagScope(TComponent* Owner, bool& Flag, bool Value) : FFlag(Flag), FSaved(Flag), FOwner(std::in_place, Owner) {
    FFlag = Value;
  }
  ~TFlagScope() {
    if (!FOwner || *FOwner) FFlag = FSaved;
  }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& FFlag;
  bool FSaved;
  std::optional<TComponentGuard> FOwner;
};

// Holds a control's OnClick back for the length of a scope (a synchronised
// grid that this grid moves does not click) and gives it back however the
// scope ends: also when a handler freed the grid that moves it, or raised;
// not to a control that went meanwhile.
template <class T>
class THeldClick {
 public:
  explicit THeldClick(T* Control) : FControl(Control), FClick(std::move(Control->OnClick)) { Control->OnClick = nullptr; }
  ~THeldClick() {
    if (FControl) static_cast<T*>(FControl.Get())->OnClick = std::move(FClick);
  }
  THeldClick(const THeldClick&) = delete;
  THeldClick& operator=(const THeldClick&) = delete;
  // The control still lives.
  explicit operator bool() const { return bool(FControl); }

 private:
  TComponentGuard FControl;
  decltype(T::OnClick) FClick;
};

// True while the virtual key is held down.
inline bool KeyHeld(int Vk) { return GetKeyState(Vk) < 0; }

// The scan-code bit of the key data that marks a key of the numeric keypad
// that has a twin on the main keyboard.
inline constexpr LPARAM KeypadScanBit = LPARAM(0x40) << 16;

inline bool HasHorzBar(TScrollStyle S) { return S == ssHorizontal || S == ssBoth; }
inline bool HasVertBar(TScrollStyle S) { return S == ssVertical || S == ssBoth; }

// A line from (X1, Y1) to (X2, Y2) in the canvas's pen, the end point left out.
inline void Line(TCanvas* Canvas, int X1, int Y1, int X2, int Y2) {
  Canvas->MoveTo(X1, Y1);
  Canvas->LineTo(X2, Y2);
}


// Rounds half to even (the default rounding mode).
inline int RoundEven(double Value) { return int(std::nearbyint(Value)); }

// A valid Tab in a grid that does not take Tab itself (no goTabs) goes on
// to the form as a key that reached the grid: posted in its dialog-key form,
// so that the form moves the focus to the next control once the editor has
// closed (a posted plain key-down would reach the grid's own key handling
// only, which ignores Tab without goTabs, and the focus would stay put).
inline void PostTabToForm(HWND Grid) { PostMessage(Grid, CN_KEYDOWN, VK_TAB, 0); }

// The find's answer when nothing was found.
inline bool IsNoCell(TPoint P) { return P.X == -1 && P.Y == -1; }

}  // namespace kitgrid
