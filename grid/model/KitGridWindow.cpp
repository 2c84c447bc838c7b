// The grid's window-level reactions: its size (proportional columns, the
// stretch column), its border, the balloon's text, the remembered old value
// of a clicked cell, and the fixed-cell editor's entry point.

#include <algorithm>
#include <cmath>

#include <QWidget>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridError.h"
#include "grid/model/KitGridInternal.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Themes.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/ScrollBars.h"

namespace {
// The framework's control message telling a control that the visual style
// changed.
constexpr UINT CM_GRIDSTYLECHANGED = CM_BASE + 0x51;
}  // namespace

TF_MESSAGE_MAP(TKitStringGrid, TCustomGrid) {
  std::vector<TMessageMapEntry> table{
      TF_MESSAGE(WM_SIZE, WMSize),
      TF_MESSAGE(WM_NCPAINT, WMNCPaint),
      TF_MESSAGE(WM_NOTIFY, WMNotify),
      TF_MESSAGE(CM_DESIGNHITTEST, CMDesignHitTest),
      TF_MESSAGE(CM_GRIDSTYLECHANGED, CMStyleChanged),
  };
  // The mouse, the timers, the wheel and the scroll bars (grid/interaction).
  for (const TMessageMapEntry& entry : MouseMessageTable()) table.push_back(entry);
  // The keys and the editing messages (grid/interaction).
  for (const TMessageMapEntry& entry : EditMessageTable()) table.push_back(entry);
  // The filter edit row's deferred notification (grid/dataops).
  for (const TMessageMapEntry& entry : FilterMessageTable()) table.push_back(entry);
  return table;
}

void TKitStringGrid::InitOrigColSizes() {
  // One base width per real column, hidden ones included (each comes back
  // with its own), so that the list follows the columns wherever they go.
  FOrigColSizes->Clear();
  for (int realCol = 0; realCol < TotalColCount(); ++realCol)
    FOrigColSizes->Add(IsHiddenColumn(realCol) ? FAllColWidths[size_t(realCol)] : ColWidths(RealToDisplCol(realCol)));
  // The width the columns are scaled against: the grid's own width (2
  // more without a single border), without the fixed and right fixed
  // columns when only normal cells follow the grid, and without the inner
  // vertical grid lines.
  int width = Width() + (BorderStyle() == bsSingle ? 0 : 2);
  if (FColumnSize->SynchNormalCellsOnly()) {
    for (int c = 0; c < std::min(RawFixedCols(), ColCount()); ++c) width -= ColWidths(c);
    for (int c = std::max(ColCount() - FFixedRightCols, RawFixedCols()); c < ColCount(); ++c) width -= ColWidths(c);
  }
  if (Options().Contains(goVertLine)) width -= ColCount() - 1;
  FOrigClientWidth = width;
}

TRect TKitStringGrid::ClientRect() const {
  TRect r = TBaseGrid::ClientRect();
  // While the search footer shows its panel, the cells end where it starts.
  if (FSearchFooter != nullptr && FSearchFooter->Visible() && FSearchPanel != nullptr && FSearchPanel->Visible())
    r.Bottom = std::clamp(FSearchPanel->Top(), r.Top, r.Bottom);
  return r;
}

void TKitStringGrid::WMSize(TMessage& Message) {
  // 1. No re-entry while the stretch column is being set.
  if (FSizingInProgress) {
    Message.Result = 1;
    return;
  }
  // 2.
  UpdateSearchPanel();
  const int newWidth = Message.LParamLo();
  // The sizes below scroll and resize, and the window's own size handling
  // runs OnResize: a handler may free the grid (or its form).
  const TComponentGuard alive(this);
  // 3. Proportional sizes.
  if (FOrigClientWidth > 0 && FColumnSize->SynchWithGrid()) {
    HideInplaceEdit();
    const bool normalOnly = FColumnSize->SynchNormalCellsOnly();
    int fixedWidth = 0;
    if (normalOnly) {
      for (int c = 0; c < RawFixedCols(); ++c) fixedWidth += ColWidths(c);
      for (int c = ColCount() - FFixedRightCols; c < ColCount(); ++c) fixedWidth += ColWidths(c);
    }
    const int lines = Options().Contains(goVertLine) ? ColCount() - RawFixedCols() - 1 : 0;
    const double factor = double(newWidth + (BorderStyle() == bsSingle ? 2 : 0) - fixedWidth - lines - 4) /
                          double(FOrigClientWidth);
    const int first = normalOnly ? RawFixedCols() : 0;
    const int last = normalOnly ? ColCount() - FFixedRightCols - 1 : ColCount() - 1;
    double lost = 0;
    // The base widths are kept by real column.
    for (int c = first; c <= last && RealColIndex(c) < FOrigColSizes->Count(); ++c) {
      const double scaled = FOrigColSizes->Items(RealColIndex(c)) * factor;
      const int w = int(std::trunc(scaled));
      lost += scaled - w;
      SetColWidths(c, w);
      if (!alive) return;
    }
    // The fractions lost go to the last column of the range.
    if (last >= first && RealColIndex(last) < FOrigColSizes->Count())
      SetColWidths(last, ColWidths(last) + int(std::trunc(lost)));
    if (!alive) return;
  }
  // 4. No stretching: the base grid's size handling, then the bars the
  // grid wants.
  if (!FColumnSize->Stretch() || FScrollBarAlways == saHorz || FScrollBarAlways == saBoth) {
    TCustomGrid::WMSize(Message);
    if (!alive) return;
    if (FScrollProportional && FScrollType != ssMetro) {
      UpdateVertScrollProportional();
      if (!alive) return;
      UpdateHorzScrollProportional();
      if (!alive) return;
    }
    if (!FSizeHandlingDisabled) {
      // Showing or hiding a bar resizes the client area again: that size
      // change does not come back here.
      FSizeHandlingDisabled = true;
      SyncScrollBarsToSize();
      if (!alive) return;
      FSizeHandlingDisabled = false;
    }
    UpdateAlwaysScrollBars(false);
    return;
  }
  // 5. The stretch column takes the room the others leave.
  FSizingInProgress = true;
  const int stretch = FColumnSize->StretchColumn() < 0 ? ColCount() - 1 : FColumnSize->StretchColumn();
  int others = 0;
  for (int c = 0; c < ColCount(); ++c)
    if (c != stretch) others += ColWidths(c);
  bool stretched = false;
  if (stretch >= 0 && stretch < ColCount() && others < newWidth) {
    SetColWidths(stretch, newWidth - others);
    if (!alive) return;
    stretched = true;
  }
  FSizingInProgress = false;
  // The window's own size handling (its children and scroll range) runs
  // first, so the bars below are the last word.
  TCustomGrid::WMSize(Message);
  if (!alive) return;
  // Showing or hiding a bar resizes the client area again: that size change
  // stretches the column again but shows or hides no bar (as without
  // stretching), or the bars could take turns without end.
  if (HandleAllocated() && !FSizeHandlingDisabled) {
    FSizeHandlingDisabled = true;
    const int stretchWidth = stretch >= 0 && stretch < ColCount() ? ColWidths(stretch) : 0;
    // A bar shown or hidden resizes the window (OnResize).
    if (kitgrid::HasHorzBar(FScrollBars) && FScrollBarAlways == saNone)
      ShowScrollBar(Handle(), SB_HORZ, newWidth < others + stretchWidth);
    if (!alive) return;
    if (kitgrid::HasVertBar(FScrollBars) && FScrollBarAlways == saNone)
      ShowScrollBar(Handle(), SB_VERT, VisibleRowCount() < RowCount() - FixedRows());
    if (!alive) return;
    if (FScrollBarAlways == saVert) ShowScrollBar(Handle(), SB_VERT, TRUE);
    if (!alive) return;
    FSizeHandlingDisabled = false;
  }
  if (FScrollProportional && FScrollType != ssMetro) {
    UpdateVertScrollProportional();
    if (!alive) return;
    UpdateHorzScrollProportional();
    if (!alive) return;
  }
  if (stretched && FScrollBarAlways == saNone && OnResize) OnResize(this);
  if (!alive) return;
  UpdateAlwaysScrollBars(false);
  if (!alive) return;
  Message.Result = 1;
}

void TKitStringGrid::SyncScrollBarsToSize() {
  if (!HandleAllocated()) return;
  const bool colsFit = VisibleColCount() + FixedCols() >= ColCount();
  const bool rowsFit = VisibleRowCount() + FixedRows() >= RowCount();
  // A bar is shown when its lines do not all fit; one that ScrollBars
  // leaves out is hidden whatever the lines. A bar shown or hidden resizes
  // the window, whose OnResize may free the grid.
  const TComponentGuard alive(this);
  if (!kitgrid::HasHorzBar(FScrollBars)) ShowScrollBar(Handle(), SB_HORZ, FALSE);
  else if (!colsFit) ShowScrollBar(Handle(), SB_HORZ, TRUE);
  if (!alive) return;
  if (!kitgrid::HasVertBar(FScrollBars)) ShowScrollBar(Handle(), SB_VERT, FALSE);
  else if (!rowsFit) ShowScrollBar(Handle(), SB_VERT, TRUE);
}

void TKitStringGrid::WMNCPaint(TMessage& Message) {
  TCustomGrid::WMNCPaint(Message);
  if (FUpdateCount > 0) return;
  PaintGridBorder(reinterpret_cast<HDC>(Message.WParam));
  Message.Result = 0;
}

bool TKitStringGrid::DrawsGridBorder() {
  const bool look = FLook == glSoft || (FLook >= glVDX && FLook <= glCustom);
  return look && !TStyleManager::IsCustomStyleActive() && FStyleElements.Contains(seClient) &&
         BorderStyle() != bsNone && FBorderColor != clNone && (!FFlat || FLook == glCustom);
}

void TKitStringGrid::PaintGridBorder() {
  // The border is drawn with the window's frame (the non-client paint): the
  // window's next paint takes it; the client area is not invalidated.
  if (!DrawsGridBorder()) return;
  if (QWidget* w = WidgetIfAllocated()) w->update();
}

namespace {

// The colour a parent paints its ground in: its own colour for the
// containers that have one, the face colour for the others.
TColor ParentGroundColor(TWinControl* AParent) {
  if (auto* form = dynamic_cast<TCustomForm*>(AParent)) return form->Color();
  if (auto* panel = dynamic_cast<TCustomPanel*>(AParent)) return panel->Color();
  if (auto* grid = dynamic_cast<TCustomGrid*>(AParent)) return grid->Color();
  return clBtnFace;
}

}  // namespace

void TKitStringGrid::PaintGridBorder(HDC DC) {
  if (DC == nullptr || !DrawsGridBorder()) return;
  auto frame = [&](TColor AColor, int l, int t, int r, int b) {
    HPEN pen = ::CreatePen(PS_SOLID, 1, COLORREF(ColorToRGB(AColor)));
    HGDIOBJ old = ::SelectObject(DC, pen);
    // From the bottom-left corner up, right, down and back left.
    const POINT pts[5] = {{l, b}, {l, t}, {r, t}, {r, b}, {l, b}};
    ::Polyline(DC, pts, 5);
    ::SelectObject(DC, old);
    ::DeleteObject(pen);
  };
  if (FFitCellsInGrid) {
    // The frame one pixel in; the outermost ring takes the parent's ground,
    // so the grid's cells end flush with its frame.
    frame(FBorderColor, 1, 1, Width() - 2, Height() - 2);
    if (Parent() != nullptr) frame(ParentGroundColor(Parent()), 0, 0, Width() - 1, Height() - 1);
  } else {
    frame(FBorderColor, 0, 0, Width() - 1, Height() - 1);
  }
}

QString TKitStringGrid::BalloonText(const QString& Text) {
  // Leading tabs and line breaks are skipped; the length limit counts them.
  qsizetype start = 0;
  while (start < Text.size() && (Text[start] == u'\t' || Text[start] == u'\r' || Text[start] == u'\n')) ++start;
  QString text = Text.size() > 2048 ? Text.mid(start, 2045) + QStringLiteral("...") : Text.mid(start);
  text.replace(u'\t', u' ');
  return text;
}

QString TKitStringGrid::BalloonTitle(const QString& Title) {
  return Title.size() > 100 ? Title.left(97) + QStringLiteral("...") : Title;
}

void TKitStringGrid::ShowFixedInplaceEdit(int ACol, int ARow) {
  // (Whether the cell is fixed is the program's answer, whose handler may
  // free the grid.)
  const TComponentGuard alive(this);
  const bool fixed = ACol < RawFixedCols() || ARow < RawFixedRows() || IsFixed(ACol, ARow);
  if (!alive) return;
  if (!fixed)
    throw EKitGridError(QStringLiteral("Cannot start fixed inplace editor in non-fixed cell"));
  StartFixedCellEdit(ACol, ARow, FFilterEdit->Enabled() && ARow == 0);
}

void TKitStringGrid::Click() {
  // The handler may free the grid (or its form).
  const TComponentGuard alive(this);
  TCustomGrid::Click();
  if (!alive) return;
  StoreOldCell(Col(), Row());
}

void TKitStringGrid::StoreOldCell(int ACol, int ARow) {
  FOldCol = ACol;
  FOldRow = ARow;
  // A merged area's value is its base cell's, also when the cell given is
  // another of its cells (the base column hidden).
  const TPoint base = BaseCell(DisplToRealCol(ACol), ARow);
  FOldCellText = GetGridCellText(base.X, base.Y);
  FOldWideText = StoredCellText(base.X, base.Y);
  FOldModified = RowModified(DisplToRealRow(base.Y));
}
