// The grid's scroll bars and scrolling: the scroll messages with their
// position hints and the cell scroll bar, proportional thumbs, bars that
// stay, the thin scroll controls of the metro scroll type, drag scrolling
// while something is dragged over the grid, the kinetic continuation of a
// touch flick, column stretching, and the reactions to column-width and
// row-height changes.
//
// Where it keeps to this platform rather than the letter of its rules:
// - ScrollProportional turned on releases flat bars found active under the
//   normal scroll type and resets both page sizes in the rules. Here flat
//   bars are never active under the normal type (choosing it releases them,
//   a new window takes them only for the other types), so that step has
//   nothing to act on.
// - The horizontal proportional thumb is not handed on to the flat bar
//   after it is set: the flat bars are the window's own bars here and show
//   the scroll information the thumb just set.
// - A thumb dropped on a flat bar (SB_THUMBPOSITION) keeps its position:
//   the flat bars report it in the same 0..127 as the window's own bars,
//   so scaling it by the visible share, as the rules do, would send a thumb
//   dropped at 60 % to the last column.
// - A shown scroll hint goes when the scroll ends whatever ScrollHints
//   says by then: a hint type changed while the thumb was held left the
//   hint on the screen.
// - The row (column) a dragged thumb's hint names, and the one ScrollSynch
//   moves to, is the one the framework brings to the top (left) edge for
//   that thumb position: the position spread over the rows from the first
//   scrolled one to the last top row that still fills the view. Counting
//   the rows that fit from the current top instead named another row than
//   the dropped thumb showed whenever the rows differ in height (taller or
//   suppressed rows at the end: 48 named, 33 shown).
// - The thin scroll controls of the metro type are made for the bars
//   ScrollBars holds, and for both when it holds none: the metro type sets
//   ScrollBars to none itself (its controls stand in for the bars), so a
//   grid given both settings before it had a window (a loaded or copied
//   one) would otherwise get no way to scroll at all when its window is
//   made.
// - After a stretch the floating footer panel is repainted; it needs no
//   realigning of its own: it is aligned to the grid's bottom, and the
//   grid realigns its aligned children whenever its client area changes
//   (a stretch that takes the horizontal bar away included).

#include <algorithm>
#include <cmath>
#include <utility>

#include "grid/dataops/KitGridRowOpsSupport.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridBiDi.h"
#include "grid/model/KitGridHints.h"
#include "grid/model/KitGridHover.h"
#include "grid/model/KitGridInternal.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Themes.h"
#include "platform/win32/Scheduler.h"

using kitgridops::TValueRestore;

// ---------------------------------------------------------------------------
// Scroll messages

void TKitStringGrid::WMHScroll(TMessage& Message) {
  // A handler may free the grid (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  if (Message.LParam != 0) {
    TCustomGrid::WMHScroll(Message);
    return;
  }
  const WORD code = Message.WParamLo();
  const int pos = SHORT(Message.WParamHi());
  FLastScrollCode = code;
  const int column = ThumbCell(true, pos);
  if (code == SB_ENDSCROLL && FScrollHintShow && !Sizing()) {
    // Whatever the hint types are by now (changed while the thumb was
    // held), the hint goes with the scroll.
    HideScrollHint();
  } else if (FScrollHints == shHorizontal || FScrollHints == shBoth) {
    if (code == SB_THUMBTRACK) {
      QString hint = QStringLiteral("Col : ") + QString::number(column);
      if (OnScrollHint) OnScrollHint(this, column, hint);
      if (!alive) return;
      ShowScrollHint(hint, 100);
    }
  }
  if (FNavigation->AlwaysEdit() && EditorMode()) HideInplaceEdit();
  if (!alive) return;
  // The flat bars report a dropped thumb in the same 0..127 as the window's
  // own bars, so its position is taken as it stands (scaling it by the
  // visible share would send a thumb dropped at 60 % to the last column).
  if (FScrollSynch && !TStyleManager::IsCustomStyleActive() && code == SB_THUMBTRACK) {
    const int c = std::clamp(column, FixedCols(), std::max(FixedCols(), ColCount() - 1));
    if (c != LeftCol()) SetLeftCol(c);
    if (!alive) return;
  }
  if (FixedCols() == 0 && code != SB_ENDSCROLL && code != SB_THUMBTRACK && column >= Col()) HideInplaceEdit();
  if (!alive) return;
  const int oldLeft = LeftCol();
  // The scroll tells the new left column (OnTopLeftChanged), whose handler
  // may free the grid.
  TCustomGrid::WMHScroll(Message);
  if (!alive) return;
  if (FBackGround->Display() == bdFixed && code != SB_THUMBTRACK && LeftCol() != oldLeft) Invalidate();
  // Mirrored merged cells span columns that scrolled apart: painted anew
  // as a whole once the scroll ends.
  if (code == SB_ENDSCROLL && UseRightToLeftAlignment() && MergeCount() > 0) Invalidate();
  if (code == SB_ENDSCROLL && ColCount() == 1) Invalidate();
  SyncFlatHorzScroll();
  SyncFlatVertScroll();
  if (InGrid(Col(), Row()) && HasCheckBox(RealColIndex(Col()), Row()) && EditorMode()) HideEditor();
  if (!alive) return;
  if (FloatingFooter()->Visible()) UpdateFooter();
}

bool TKitStringGrid::Sizing() const {
  return GridState() == gsColSizing || GridState() == gsRowSizing || FSizingFixed || FSizingFixedR;
}

int TKitStringGrid::ThumbCell(bool Horz, int Pos) const {
  // The framework's own measure: the thumb's 0..127 spread over the columns
  // (rows) from the first scrolled one to the last that still fills the view.
  const int fixed = Horz ? FixedCols() : FixedRows();
  const TGridCoord maxTopLeft = MaxTopLeft();
  const int last = std::max(Horz ? maxTopLeft.X : maxTopLeft.Y, fixed);
  return MulDiv(std::clamp(Pos, 0, 127), last - fixed, 127) + fixed;
}

void TKitStringGrid::SetScrollHints(TScrollHintType Value) {
  FScrollHints = Value;
  // The hint window comes with the first hint type once the grid has a
  // window (CreateWnd makes it for a window made later).
  const bool designing = FDesignTime || ComponentState().Contains(csDesigning);
  if (Value != shNone && FScrollHintWnd == nullptr && HandleAllocated() && !designing)
    FScrollHintWnd = new THTMLHintWindow(this);
}

void TKitStringGrid::ScrollCell(int ACol, int ARow) {
  if (!OnScrollCell || FCellScrollBar == nullptr) return;
  OnScrollCell(this, ACol, ARow, FCellScrollBar->Position(), FCellScrollBar->Min(), FCellScrollBar->Max());
}

void TKitStringGrid::WMVScroll(TMessage& Message) {
  // A handler may free the grid (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  if (FDesignTime || ComponentState().Contains(csDesigning)) {
    TCustomGrid::WMVScroll(Message);
    return;
  }
  const WORD code = Message.WParamLo();
  FLastScrollCode = code;
  // The cell's own scroll bar.
  if (FCellScrollBar != nullptr && FCellScrollBar->HandleAllocated() &&
      Message.LParam == reinterpret_cast<LPARAM>(FCellScrollBar->Handle())) {
    if (FScrollCol < 0 || FScrollRow < 0 || !InGrid(FScrollCol, FScrollRow)) return;
    const int rc = RealColIndex(FScrollCol);
    const int old = GetScrollPosition(rc, FScrollRow);
    const int lo = FCellScrollBar->Min();
    const int hi = std::max(lo, FCellScrollBar->Max() - std::max(0, FCellScrollBar->PageSize() - 1));
    int pos = old;
    switch (code) {
      case SB_LINEUP: pos = old - 10; break;
      case SB_LINEDOWN: pos = old + 10; break;
      case SB_PAGEUP: pos = old - 100; break;
      case SB_PAGEDOWN: pos = old + 100; break;
      case SB_TOP: pos = lo; break;
      case SB_BOTTOM: pos = hi; break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: pos = FCellScrollBar->Position(); break;
      default: break;
    }
    pos = std::clamp(pos, lo, hi);
    if (FCellScrollBar->Position() != pos) FCellScrollBar->SetPosition(pos);
    if (pos != old) {
      Message.Result = 1;
      SetScrollPosition(rc, FScrollRow, pos);
      RepaintCell(FScrollCol, FScrollRow);
      // (FScrollCol is where the bar is shown; the cell is told by its real
      // column, where a handler reads it.)
      ScrollCell(rc, FScrollRow);
    }
    return;
  }
  if (Message.LParam != 0) {
    TCustomGrid::WMVScroll(Message);
    return;
  }
  const int pos = SHORT(Message.WParamHi());
  const int row = ThumbCell(false, pos);
  if (code == SB_ENDSCROLL && FScrollHintShow && !Sizing()) {
    HideScrollHint();
  } else if (FScrollHints == shVertical || FScrollHints == shBoth) {
    if (code == SB_THUMBTRACK) {
      QString hint = QStringLiteral("Row : ") + QString::number(row);
      if (OnScrollHint) OnScrollHint(this, row, hint);
      if (!alive) return;
      ShowScrollHint(hint, 100);
    }
  }
  if (FNavigation->AlwaysEdit() && EditorMode()) HideInplaceEdit();
  if (FScrollSynch && !TStyleManager::IsCustomStyleActive() && code == SB_THUMBTRACK) {
    const int r = std::clamp(row, FixedRows(), std::max(FixedRows(), RowCount() - 1));
    if (r != TopRow()) SetTopRow(r);
    if (!alive) return;
  }
  const int oldTop = TopRow();
  // The scroll tells the new top row (OnTopLeftChanged), whose handler may
  // free the grid.
  TCustomGrid::WMVScroll(Message);
  if (!alive) return;
  if (FBackGround->Display() == bdFixed && code != SB_THUMBTRACK && TopRow() != oldTop) Invalidate();
  SyncFlatVertScroll();
  SyncFlatHorzScroll();
  if (InGrid(Col(), Row()) && HasCheckBox(RealColIndex(Col()), Row()) && EditorMode()) HideEditor();
}

bool TKitStringGrid::InGrid(int ACol, int ARow) const {
  return ACol >= 0 && ARow >= 0 && ACol < ColCount() && ARow < RowCount();
}

// ---------------------------------------------------------------------------
// Proportional thumbs

namespace {

// The grid whose thumbs are being set. Setting one may show or hide a bar,
// which sizes the window again, and its size handling sets the thumbs
// again: that nested setting is left out, or a grid about one bar's size
// would show and hide its bars in turn without end.
thread_local const TKitStringGrid* proportionalThumbsGrid = nullptr;

// Sets a bar's thumb, the nested settings it causes left out.
void SetProportionalThumb(const TKitStringGrid* Grid, HWND Handle, int Bar, const SCROLLINFO& Info) {
  const TKitStringGrid* outer = std::exchange(proportionalThumbsGrid, Grid);
  SetScrollInfo(Handle, Bar, &Info, TRUE);
  proportionalThumbsGrid = outer;
}

}  // namespace

void TKitStringGrid::UpdateHorzScrollProportional() {
  if (FSearchPanel != nullptr && FSearchFooter->Visible()) FSearchPanel->Invalidate();
  if (FLoading || FDesignTime || !kitgrid::HasHorzBar(FScrollBars) || !FScrollProportional || FScrollType == ssMetro ||
      FScrollLock || !HandleAllocated() || proportionalThumbsGrid == this)
    return;
  // The client width already leaves out the vertical bar and the border.
  const int W = ClientWidth();
  const int L = Options().Contains(goVertLine) ? GridLineWidth() : 0;
  int F = L, T = L, S = L;
  for (int c = 0; c < FixedCols() && c < ColCount(); ++c) F += L + ColWidths(c);
  for (int c = FixedCols(); c < ColCount(); ++c) {
    T += L + ColWidths(c);
    if (c < LeftCol()) S += L + ColWidths(c);
  }
  // Nothing to scroll, or fixed columns wider than the view: the share is
  // clamped to the bar instead of dividing by nothing.
  if (T - L <= 0) return;
  float r = float(W - F) / float(T);
  r = std::clamp(r, 0.0f, 1.0f);
  if (r >= 0.99999f || F + T < W) return;
  const int nMax = int(std::trunc((r + 127.0f) / (1.0f - r)));
  const int nPage = nMax - 126;
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  GetScrollInfo(Handle(), SB_HORZ, &si);
  int nPos = si.nPos;
  if (W < T) nPos = int(std::trunc(double(S) / double(T - W) * 128.0));
  nPos = std::clamp(nPos, 0, 127);
  if (nPage >= 10000) return;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = nMax;
  si.nPage = UINT(std::max(nPage, 1));
  si.nPos = nPos;
  SetProportionalThumb(this, Handle(), SB_HORZ, si);
  FLastHThumb = TThumb{nMax, nPage, nPos};
}

void TKitStringGrid::UpdateVertScrollProportional() {
  if (FLoading || FDesignTime || !kitgrid::HasVertBar(FScrollBars) || !FScrollProportional || FScrollType == ssMetro ||
      FScrollLock || !HandleAllocated() || proportionalThumbsGrid == this)
    return;
  if (VisibleRowCount() + FixedRows() >= RowCount()) return;
  const int H = ClientHeight();
  const int L = Options().Contains(goHorzLine) ? GridLineWidth() : 0;
  int F = L, T = L, S = L;
  for (int r = 0; r < FixedRows() && r < RowCount(); ++r) F += L + RowHeights(r);
  for (int r = FixedRows(); r < RowCount(); ++r) {
    T += L + RowHeights(r);
    if (r < TopRow()) S += L + RowHeights(r);
  }
  if (T <= 0) return;
  float rr = std::clamp(float(H - F) / float(T), 0.0f, 1.0f);
  if (rr >= 0.9999f) return;
  const int nMax = int(std::trunc((rr + 127.0f) / (1.0f - rr)));
  const int nPage = nMax - 126;
  int nPos = H < T ? int(std::trunc(double(S) / double(T - H) * 128.0)) : 127;
  nPos = std::clamp(nPos, 0, 127);
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = nMax;
  si.nPage = UINT(std::max(nPage, 1));
  si.nPos = nPos;
  SetProportionalThumb(this, Handle(), SB_VERT, si);
  FLastVThumb = TThumb{nMax, nPage, nPos};
}

// ---------------------------------------------------------------------------
// Bars that stay

void TKitStringGrid::SetScrollBarAlways(TScrollBarAlways Value) {
  FScrollBarAlways = Value;
  UpdateAlwaysScrollBars(true);
}

void TKitStringGrid::SetScrollProportional(bool Value) {
  FScrollProportional = Value;
  if (!Value) return;
  UpdateVertScrollProportional();
  UpdateHorzScrollProportional();
}

void TKitStringGrid::UpdateAlwaysScrollBars(bool Flag) {
  if (!HandleAllocated()) return;
  const bool rowsFit = VisibleRowCount() + FixedRows() >= RowCount();
  const bool colsFit = VisibleColCount() + FixedCols() >= ColCount();
  if (FScrollBarAlways != saNone) {
    if (kitgrid::HasVertBar(FScrollBars)) {
      const bool keep = FScrollBarAlways == saVert || FScrollBarAlways == saBoth;
      if (rowsFit) ShowScrollBar(Handle(), SB_VERT, keep);
      EnableScrollBar(Handle(), SB_VERT, rowsFit ? ESB_DISABLE_BOTH : ESB_ENABLE_BOTH);
    }
    if (kitgrid::HasHorzBar(FScrollBars)) {
      const bool keep = FScrollBarAlways == saHorz || FScrollBarAlways == saBoth;
      if (colsFit) ShowScrollBar(Handle(), SB_HORZ, keep);
      EnableScrollBar(Handle(), SB_HORZ, colsFit ? ESB_DISABLE_BOTH : ESB_ENABLE_BOTH);
    }
  } else if (Flag) {
    if (rowsFit && kitgrid::HasVertBar(FScrollBars)) ShowScrollBar(Handle(), SB_VERT, FALSE);
    if (colsFit && kitgrid::HasHorzBar(FScrollBars)) ShowScrollBar(Handle(), SB_HORZ, FALSE);
  }
}

// ---------------------------------------------------------------------------
// The metro scroll type

void TKitStringGrid::SetScrollType(TScrollType Value) {
  if (FScrollType != Value) {
    const TScrollType old = FScrollType;
    FScrollType = Value;
    // Flat and Encarta types take the flat bars; every other gives them up.
    if (Value == ssFlat || Value == ssEncarta) {
      if (!FIsFlat) InitFlatScrollBars();
      UpdateFlatScrollBars();
    } else {
      ReleaseFlatScrollBars();
    }
    // The thin controls stand in for the scroll bars: the window's own bars
    // go when the type is chosen, with or without a window (the controls
    // come with it, CreateWnd), and come back when it is left.
    if (Value == ssMetro) {
      if (HandleAllocated()) CreateScrollControls();
      SetScrollBars(ssNone);
    } else if (old == ssMetro) {
      if (vscrlctrl != nullptr || hscrlctrl != nullptr) FreeScrollControls();
      SetScrollBars(ssBoth);
    }
  }
  ApplyFlatScrollStyle();
}

void TKitStringGrid::CreateScrollControls() {
  const TScrollStyle bars = FScrollBars;
  if (vscrlctrl == nullptr && (kitgrid::HasVertBar(bars) || bars == ssNone)) {
    vscrlctrl = new TScrollControl(this);
    vscrlctrl->SetDirection(sdVertical);
    vscrlctrl->SetWidth(6);
    vscrlctrl->SetAlign(alRight);
    vscrlctrl->SetVisible(true);
  }
  if (hscrlctrl == nullptr && (kitgrid::HasHorzBar(bars) || bars == ssNone)) {
    hscrlctrl = new TScrollControl(this);
    hscrlctrl->SetDirection(sdHorizontal);
    hscrlctrl->SetHeight(6);
    hscrlctrl->SetAlign(alBottom);
    hscrlctrl->SetVisible(true);
  }
}

void TKitStringGrid::FreeScrollControls() {
  std::unique_ptr<TScrollControl> v(vscrlctrl), h(hscrlctrl);
  vscrlctrl = nullptr;
  hscrlctrl = nullptr;
}

// ---------------------------------------------------------------------------
// Drag scrolling

void TKitStringGrid::DragScrollOver(int X, int Y, bool Leave) {
  TScheduler& s = TScheduler::Instance();
  auto stop = [&] {
    if (FDragTimer != 0) s.Stop(FDragTimer);
    FDragTimer = 0;
  };
  if (!FDragScrollOptions->Active() || Leave) {
    stop();
    FDragScrollDirection = 0;
    return;
  }
  const TDragScrollMargins* m = FDragScrollOptions->Margins();
  int dir = 0;
  if (Y < m->TopMargin()) dir |= dsdUp;
  else if (Y > Height() - m->BottomMargin()) dir |= dsdDown;
  // Left and right are the cells' directions: right to left the earlier
  // columns come in at the right edge (the mouse mirrored, as the cells).
  const int lx = LogicalX(*this, X);
  if (lx < m->LeftMargin()) dir |= dsdLeft;
  else if (lx > Width() - m->RightMargin()) dir |= dsdRight;
  const int before = FDragScrollDirection;
  FDragScrollDirection = dir;
  if (dir == 0) {
    stop();
    return;
  }
  const int initial = std::max(1, FDragScrollOptions->Delays()->InitialDelay());
  if (FDragTimer == 0 || !s.IsActive(FDragTimer))
    FDragTimer = s.Start(uint64_t(initial), [this] { DragScrollTimer(); });
  else if (before == 0) s.Restart(FDragTimer, uint64_t(initial));
}

void TKitStringGrid::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  DragScrollOver(X, Y, State == dsDragLeave);
  TBaseGrid::DragOver(Source, X, Y, State, Accept);
}

void TKitStringGrid::DragDrop(TObject* Source, int X, int Y) {
  DragScrollOver(X, Y, true);
  TBaseGrid::DragDrop(Source, X, Y);
}

void TKitStringGrid::DragScrollTimer() {
  // A handler may free the grid (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  TScheduler& s = TScheduler::Instance();
  if (!FDragScrollOptions->Active()) {
    if (FDragTimer != 0) s.Stop(FDragTimer);
    FDragTimer = 0;
    return;
  }
  s.Restart(FDragTimer, uint64_t(std::max(1, FDragScrollOptions->Delays()->RepeatDelay())));
  int dir = FDragScrollDirection;
  bool can = true;
  if (OnDragScroll) OnDragScroll(this, TopRow(), LeftCol(), dir, can);
  if (!alive) return;
  if (!can) return;
  if ((dir & dsdUp) && TopRow() > FixedRows()) SetTopRow(TopRow() - 1);
  if ((dir & dsdDown) && TopRow() + VisibleRowCount() < RowCount()) SetTopRow(TopRow() + 1);
  if ((dir & dsdLeft) && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
  if ((dir & dsdRight) && LeftCol() + VisibleColCount() < ColCount()) SetLeftCol(LeftCol() + 1);
}

// ---------------------------------------------------------------------------
// Kinetic touch scrolling

void TKitStringGrid::TouchScrollTimer() {
  // The scroll's handler may free the grid (or its form): the step ends there.
  const TComponentGuard alive(this);
  TScheduler& s = TScheduler::Instance();
  if (FScrollSteps <= 0) {
    if (FScrollTimer != 0) s.Stop(FScrollTimer);
    FScrollTimer = 0;
    return;
  }
  if (FScrollVert) {
    const int maxTop = std::max(FixedRows(), RowCount() - VisibleRowCount());
    SetTopRow(std::clamp(TopRow() + FScrollDelta, FixedRows(), maxTop));
  } else {
    const int maxLeft = std::max(FixedCols(), ColCount() - VisibleColCount());
    SetLeftCol(std::clamp(LeftCol() + FScrollDelta, FixedCols(), maxLeft));
  }
  if (!alive) return;
  --FScrollSteps;
  FScrollEnd = false;
  if (FScrollSteps <= 0 && FScrollTimer != 0) {
    s.Stop(FScrollTimer);
    FScrollTimer = 0;
  }
}

// ---------------------------------------------------------------------------
// Column stretching

void TKitStringGrid::StretchColumn(int ACol, int NewWidth) {
  if (FLoading || ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  if (Application != nullptr && Application->Terminated()) return;
  if (ACol < -1 || ACol >= ColCount()) return;
  if (ColCount() == 0 || !FColumnSize->Stretch() || FIsColChanging) return;
  const TValueRestore<bool> guard(this, FIsColChanging, true);
  const TValueRestore<bool> flag(this, ColchgFlg, false);
  const int width = NewWidth == -1 ? ClientWidth() : NewWidth;
  const int col = ACol == -1 ? ColCount() - 1 : ACol;
  // The program's handler may free the grid (or its form): no column is
  // sized then.
  const TComponentGuard alive(this);
  auto allowed = [&](int c) {
    if (!alive) return false;
    bool allow = true;
    ColumnSize(c, allow);
    return alive && allow;
  };
  if (ColCount() == 1) {
    if (allowed(0)) SetColWidths(0, std::max(0, width));
  } else if (FColumnSize->StretchAll()) {
    const int first = FixedCols();
    const int last = ColCount() - FFixedRightCols - 1;
    const int n = last - first + 1;
    if (n > 0) {
      int rest = width;
      for (int c = 0; c < first; ++c) rest -= ColWidths(c);
      for (int c = last + 1; c < ColCount(); ++c) rest -= ColWidths(c);
      rest = std::max(rest, 0);
      const int each = rest / n;
      const int extra = rest % n;
      for (int i = 0; i < n; ++i)
        if (allowed(first + i)) SetColWidths(first + i, each + (i < extra ? 1 : 0));
    }
  } else {
    int others = 0;
    for (int c = 0; c < ColCount(); ++c)
      if (c != col) others += ColWidths(c);
    // Others that fill the width exactly leave the column nothing; only
    // others wider than the width give it the default width.
    if (others <= width) {
      SetColWidths(col, width - others);
    } else if (LeftCol() == FixedCols()) {
      SetColWidths(col, DefaultColWidth());
    }
  }
  if (!alive) return;
  if (FFooterPanel != nullptr && FloatingFooter()->Visible()) FFooterPanel->Invalidate();
}

void TKitStringGrid::StretchColumns() {
  FColumnSize->SetStretch(true);
  FColumnSize->SetStretchAll(true);
  StretchColumn(-1, -1);
}

void TKitStringGrid::ScreenToCell(TPoint Point, int& ACol, int& ARow) {
  const TPoint p = ScreenToClient(Point);
  MouseToCell(p.X, p.Y, ACol, ARow);
}

// ---------------------------------------------------------------------------
// Widths and heights changed

void TKitStringGrid::SizeChanged(int OldColCount, int OldRowCount) {
  const bool terminating = Application != nullptr && Application->Terminated();
  if (Parent() != nullptr && !FLoading && !ComponentState().Contains(csLoading) &&
      !ComponentState().Contains(csReading) && !terminating && FColumnSize->Stretch())
    StretchColumn(FColumnSize->StretchColumn(), -1);
  TBaseGrid::SizeChanged(OldColCount, OldRowCount);
  if (HandleAllocated()) UpdateFlatScrollBars();
}

void TKitStringGrid::ColWidthsChanged() {
  // A handler may free the grid (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  if (ColchgFlg && FColumnSize->Stretch() && !FIsColChanging) StretchColumn(FColumnSize->StretchColumn(), -1);
  if (!alive) return;
  if (FDesignTime) HideScrollHint();
  TBaseGrid::ColWidthsChanged();
  if (!alive) return;
  FColSizeFlg = true;
  if (ColSized) {
    ColSized = false;
    const int col = Colclicked;
    if (FMouseActions->AllColumnSize() && col >= 0 && col < ColCount() && Colclickedsize > 0) {
      const double factor = double(ColWidths(col)) / double(Colclickedsize);
      const TValueRestore<bool> flag(this, ColchgFlg, false);
      for (int c = FixedCols(); c < ColCount() && alive; ++c)
        if (c != col) SetColWidths(c, int(std::lround(ColWidths(c) * factor)));
      if (!alive) return;
    }
    if (col >= 0 && col < ColCount()) {
      if (OnEndColumnSize) OnEndColumnSize(this, col);
      if (!alive) return;
      int w = ColWidths(col);
      UpdateColumnSize(col, w);
      if (OnUpdateColumnSize) OnUpdateColumnSize(this, col, w);
      if (!alive) return;
      if (w != ColWidths(col)) SetColWidths(col, w);
    }
    Colclicked = -1;
    Rowclicked = -1;
  }
  // An open editor control stays over its cell.
  if (FSpecialEditor && FEditMode && FEditCtrl != nullptr && FEditCtrl->Visible() && InGrid(Col(), Row())) {
    TRect r = ClientOf(*this, CellRect(Col(), Row()));
    if (UseRightToLeftAlignment()) r.Left += 1;
    FEditCtrl->SetBounds(r.Left, r.Top, r.Right - r.Left - 1, FEditCtrl->Height());
  }
  if (InGrid(Col(), Row()) && HasCheckBox(RealColIndex(Col()), Row()) && EditorMode()) HideEditor();
  if (FloatingFooter()->Visible()) UpdateFooter();
  CellControlsUpdate(false);
  if (FColumnSize->Stretch() && FScrollProportional && FScrollType != ssMetro) UpdateVertScrollProportional();
}

void TKitStringGrid::RowHeightsChanged() {
  if (FDesignTime) HideScrollHint();
  if (FRHChanging) return;
  // A handler may free the grid (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  TBaseGrid::RowHeightsChanged();
  if (!alive) return;
  if (RowSized) {
    RowSized = false;
    const int row = Rowclicked;
    if (FMouseActions->AllRowSize() && row >= 0 && row < RowCount() && Rowclickedsize > 0) {
      const double factor = double(RowHeights(row)) / double(Rowclickedsize);
      const int current = Row();
      const TValueRestore<bool> changing(this, FRHChanging, true);
      BeginUpdate();
      for (int r = FixedRows(); r < RowCount(); ++r)
        if (r != row) SetRowHeights(r, int(std::lround(RowHeights(r) * factor)));
      if (FixedRows() < RowCount()) {
        std::vector<int> fixedHeights;
        for (int r = 0; r < FixedRows(); ++r) fixedHeights.push_back(RowHeights(r));
        TCustomGrid::SetDefaultRowHeight(RowHeights(FixedRows()));
        for (int r = 0; r < int(fixedHeights.size()); ++r) SetRowHeights(r, fixedHeights[size_t(r)]);
      }
      EndUpdate();
      if (!alive) return;
      if (current < RowCount() && current >= FixedRows() && Row() != current) SetRow(current);
      if (!alive) return;
    }
    if (row >= 0 && OnEndRowSize) OnEndRowSize(this, row);
    if (!alive) return;
    Colclicked = -1;
    Rowclicked = -1;
  }
  if (InGrid(Col(), Row()) && HasCheckBox(RealColIndex(Col()), Row()) && EditorMode()) HideEditor();
  if (!alive) return;
  CellControlsUpdate(false);
}
