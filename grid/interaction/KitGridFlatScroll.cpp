// The grid's flat scroll bars (ScrollType ssFlat and ssEncarta: the
// window's bars in the flat style, with ScrollColor and ScrollWidth) and the
// registration of its window with the theme notifier.
//
// Where it keeps to this platform rather than the letter of its rules:
// - Every window an adapting grid makes at run time is registered with the
//   theme notifier, not only those of a loaded grid. Registering only at
//   the end of loading and in the AutoThemeAdapt setter left a grid made in
//   code (the setting given before it had a window, as programs do) deaf
//   to every later theme change, and any grid whose window was made again.
// - The shared notifier belongs to the first grid that registers while no
//   main form has a window; when it goes (with that grid, or freed by the
//   program), every other adapting grid registers with a new one at the
//   next turn of the event loop instead of hearing nothing more.

#include "foundation/KitThemeNotifier.h"
#include "grid/model/KitGrid.h"
#include "platform/vcl/Graphics.h"
#include "platform/win32/ScrollBars.h"

namespace {

bool HoldsHorzBar(TScrollStyle S) { return S == ssHorizontal || S == ssBoth; }
bool HoldsVertBar(TScrollStyle S) { return S == ssVertical || S == ssBoth; }

int FlatMode(TScrollType Type) {
  switch (Type) {
    case ssFlat: return FSB_FLAT_MODE;
    case ssEncarta: return FSB_ENCARTA_MODE;
    default: return FSB_REGULAR_MODE;
  }
}

}  // namespace

void TKitStringGrid::InitFlatScrollBars() {
  if (!HandleAllocated()) return;
  FIsFlat = InitializeFlatSB(Handle()) != FALSE;
}

void TKitStringGrid::ReleaseFlatScrollBars() {
  if (FIsFlat && HandleAllocated()) UninitializeFlatSB(Handle());
  FIsFlat = false;
}

void TKitStringGrid::ApplyFlatScrollStyle() {
  if (!FIsFlat || !HandleAllocated()) return;
  const int mode = FlatMode(FScrollType);
  FlatSB_SetScrollProp(Handle(), WSB_PROP_VSTYLE, mode, TRUE);
  FlatSB_SetScrollProp(Handle(), WSB_PROP_HSTYLE, mode, TRUE);
}

void TKitStringGrid::ApplyFlatScrollColor() {
  if (!FIsFlat || !HandleAllocated() || FScrollColor == clNone) return;
  const COLORREF color = COLORREF(ColorToRGB(FScrollColor));
  FlatSB_SetScrollProp(Handle(), WSB_PROP_VBKGCOLOR, LONG_PTR(color), TRUE);
  FlatSB_SetScrollProp(Handle(), WSB_PROP_HBKGCOLOR, LONG_PTR(color), TRUE);
}

void TKitStringGrid::ApplyFlatScrollWidth() {
  if (!FIsFlat || !HandleAllocated() || FScrollWidth < 1) return;
  FlatSB_SetScrollProp(Handle(), WSB_PROP_CXVSCROLL, FScrollWidth, TRUE);
  FlatSB_SetScrollProp(Handle(), WSB_PROP_CYHSCROLL, FScrollWidth, TRUE);
}

void TKitStringGrid::ShowFlatScrollBar(int Bar, bool Show) {
  if (!FIsFlat || !HandleAllocated()) return;
  if (Bar == SB_HORZ && !HoldsHorzBar(FScrollBars)) return;
  if (Bar == SB_VERT && !HoldsVertBar(FScrollBars)) return;
  FlatSB_ShowScrollBar(Handle(), Bar, Show ? TRUE : FALSE);
}

// The flat bars are the window's own bars here, so the window's scroll
// information is handed to them as it stands (range, page and position).
void TKitStringGrid::SyncFlatVertScroll() {
  if (!FIsFlat || !HandleAllocated() || !HoldsVertBar(FScrollBars)) return;
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
  if (GetScrollInfo(Handle(), SB_VERT, &info)) FlatSB_SetScrollInfo(Handle(), SB_VERT, &info, TRUE);
}

void TKitStringGrid::SyncFlatHorzScroll() {
  if (!FIsFlat || !HandleAllocated() || !HoldsHorzBar(FScrollBars)) return;
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
  if (GetScrollInfo(Handle(), SB_HORZ, &info)) FlatSB_SetScrollInfo(Handle(), SB_HORZ, &info, TRUE);
}

void TKitStringGrid::UpdateFlatScrollBars() {
  if (!FIsFlat || !HandleAllocated()) return;
  ApplyFlatScrollStyle();
  ApplyFlatScrollColor();
  ApplyFlatScrollWidth();
  const bool rowsHidden = VisibleRowCount() + FixedRows() < RowCount();
  ShowFlatScrollBar(SB_VERT, rowsHidden);
  if (rowsHidden) SyncFlatVertScroll();
  const bool colsHidden = VisibleColCount() + FixedCols() < ColCount();
  ShowFlatScrollBar(SB_HORZ, colsHidden);
  if (colsHidden) SyncFlatHorzScroll();
}

void TKitStringGrid::SetScrollColor(TColor Value) {
  FScrollColor = Value;
  ApplyFlatScrollColor();
}

void TKitStringGrid::SetScrollWidth(int Value) {
  FScrollWidth = Value;
  ApplyFlatScrollWidth();
}

// ---------------------------------------------------------------------------
// Theme notifier

void TKitStringGrid::RegisterThemeWindow() {
  if (!FAutoThemeAdapt || FDesignTime || ComponentState().Contains(csDesigning) || !HandleAllocated()) return;
  const HWND window = Handle();
  if (FThemeNotifier != nullptr && FThemeNotifierHandle == window) return;
  UnregisterThemeWindow();
  TThemeNotifier* notifier = GetThemeNotifier(this);
  notifier->RegisterWindow(window);
  if (notifier != FThemeNotifier) notifier->FreeNotification(this);
  FThemeNotifier = notifier;
  FThemeNotifierHandle = window;
}

void TKitStringGrid::UnregisterThemeWindow() {
  if (FThemeNotifier != nullptr && FThemeNotifierHandle != nullptr)
    FThemeNotifier->UnRegisterWindow(FThemeNotifierHandle);
  FThemeNotifierHandle = nullptr;
}
