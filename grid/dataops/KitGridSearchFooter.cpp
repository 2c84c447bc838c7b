// The search footer: the settings applied to the search panel, and the
// grid's handlers behind the panel's events: typing finds (or narrows the
// rows down) as the text changes, find next and previous step through the
// matches with a counter, and a failed search shows in the edit's colours.

#include <algorithm>
#include <cmath>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridInternal.h"
#include "grid/model/KitGridSearchControls.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/StdCtrls.h"

namespace {

int FooterTextWidth(TFont* Font, const QString& Text) {
  TBitmap measure(1, 1);
  measure.Canvas()->Font()->Assign(Font);
  return measure.Canvas()->TextWidth(Text);
}

}  // namespace

void TKitStringGrid::UpdateSearchFooter() {
  if (FSearchPanel == nullptr || FSearchFooter == nullptr || ComponentState().Contains(csLoading)) return;
  // Showing the panel creates its window, which lays it out and applies the
  // settings again: one pass at a time.
  if (FUpdatingSearchFooter) return;
  FUpdatingSearchFooter = true;
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{FUpdatingSearchFooter};

  TSearchFooter* settings = FSearchFooter.get();
  TSearchPanel* panel = FSearchPanel;
  // 1.
  const bool wasShown = panel->Visible();
  panel->SetVisible(settings->Visible());
  if (!panel->HandleAllocated()) return;
  // 2. Highlighted matches go with the panel, or stay always.
  if ((panel->HighLightDown() && wasShown && !settings->Visible()) || settings->AlwaysHighLight()) Invalidate();

  // 3. Colours, captions, edit colours, hints, font.
  const double s = GetDPIScale();
  auto scaled = [s](int v) { return int(std::lround(v * s)); };
  TRetEdit* edit = panel->Edit();
  TKitGridButton* forward = panel->ForwardButton();
  TKitGridButton* backward = panel->BackwardButton();
  TKitGridButton* exit = panel->ExitButton();
  TKitGridButton* hilite = panel->HiliteButton();
  TKitCheckBox* box = panel->MatchCaseBox();
  TLabel* result = panel->ResultLabel();
  panel->SetColor(settings->Color());
  panel->SetColorTo(settings->ColorTo());
  forward->SetCaption(settings->FindNextCaption());
  backward->SetCaption(settings->FindPrevCaption());
  hilite->SetCaption(settings->HighLightCaption());
  box->SetCaption(settings->MatchCaseCaption());
  // The edit goes on telling whether its text was found: a pass of the
  // settings (a resize, nodes expanded, any setting changed) must not show
  // a failed search as found.
  const bool notFound = settings->SearchType() == stSearch && settings->ResultPos() == -1 && !edit->Text().isEmpty();
  if (notFound) edit->SetColors(settings->SearchErrorColor(), settings->SearchErrorTextColor());
  else edit->SetColors(settings->SearchColor(), settings->SearchTextColor());
  const std::pair<TKitGridButton*, QString> hints[] = {{forward, settings->HintFindNext()},
                                                       {backward, settings->HintFindPrev()},
                                                       {exit, settings->HintClose()},
                                                       {hilite, settings->HintHighlight()}};
  for (const auto& [b, hint] : hints) {
    b->SetHint(hint);
    b->SetShowHint(!hint.isEmpty());
  }
  panel->Font()->Assign(settings->Font());
  panel->Font()->SetHeight(int(std::lround(settings->Font()->Height() * s)));

  // 4. The buttons' look follows the grid's control look: flat, styled as
  // the platform's buttons (not flat), or classic; adapting to the theme
  // makes them flat (and a grid that no longer adapts takes the buttons'
  // adapting back, so that a theme change leaves them in the look).
  const TControlLook::TControlStyle style = FControlLook->ControlStyle();
  for (TKitGridButton* b : {forward, backward, hilite}) {
    b->SetAutoThemeAdapt(settings->AutoThemeAdapt());
    if (settings->AutoThemeAdapt()) {
      b->SetFlat(true);
    } else if (style == TControlLook::csClassic) {
      b->SetAutoXPStyle(false);
      b->SetFlat(false);
    } else if (style == TControlLook::csWinXP || style == TControlLook::csTheme) {
      b->SetAutoXPStyle(true);
      b->SetFlat(false);
    } else {
      b->SetAutoXPStyle(false);
      b->SetFlat(true);
    }
  }

  // 5. Which controls show: finding needs the search type.
  const bool searching = settings->SearchType() == stSearch;
  hilite->SetVisible(settings->ShowHighLight() && searching);
  exit->SetVisible(settings->ShowClose());
  box->SetVisible(settings->ShowMatchCase());
  box->SetTransparent(true);
  backward->SetVisible(settings->ShowFindPrev() && searching);
  forward->SetVisible(settings->ShowFindNext() && searching);

  // 6. The shown controls flow from the find-next button's place; right to
  // left from the close button at the right edge leftwards, each control's
  // right edge where the one before left off.
  if (UseRightToLeftReading()) {
    // The panel is about to take the grid's client width (step 8).
    const int width = settings->Visible() ? ClientWidth() : panel->ClientWidth();
    exit->SetLeft(width - scaled(5) - exit->Width());
    edit->SetLeft(exit->Left() - 8 - edit->Width());
    int right = edit->Left() - 8;
    for (TKitGridButton* b : {forward, backward, hilite}) {
      if (!b->Visible()) continue;
      b->SetLeft(right - b->Width());
      right = b->Left() - 8;
    }
    if (box->Visible()) {
      box->SetWidth(FooterTextWidth(box->Font(), box->Caption()) + scaled(20));
      box->SetLeft(right - box->Width());
      right = box->Left() - scaled(10);
    }
    result->SetLeft(right - result->Width());
  } else {
    // A layout left from right-to-left reading (the close button right of
    // the edit) goes back to the panel's first places.
    if (exit->Left() > edit->Left()) {
      exit->SetLeft(scaled(5));
      edit->SetLeft(scaled(25));
      forward->SetLeft(scaled(140));
    }
    int x = forward->Left();
    for (TKitGridButton* b : {forward, backward, hilite}) {
      if (!b->Visible()) continue;
      b->SetLeft(x);
      x += b->Width() + 8;
    }
    if (box->Visible()) {
      box->SetWidth(FooterTextWidth(box->Font(), box->Caption()) + scaled(20));
      box->SetLeft(x);
      x += box->Width() + scaled(10);
    }
    result->SetLeft(x);
  }
  result->SetVisible(settings->ShowResults());

  // 7. Heights.
  for (TKitGridButton* b : {forward, backward, hilite}) b->SetHeight(b->Visible() ? edit->Height() + 2 : 0);
  box->SetHeight(box->Visible() ? scaled(18) : 0);

  // 8. The panel's height and place.
  if (settings->Visible()) {
    panel->SetHeight(GetSearchPanelHeight());
    UpdateSearchPanel();
  } else {
    panel->SetHeight(0);
  }
}

void TKitStringGrid::SearchFooterShowResult() {
  TSearchFooter* settings = FSearchFooter.get();
  const bool show = settings->ShowResults() && settings->ResultTot() > 0 && settings->ResultPos() > 0;
  FSearchPanel->ResultLabel()->SetCaption(
      show ? Format(settings->ResultFormat(), {settings->ResultPos(), settings->ResultTot()}) : QString());
}

void TKitStringGrid::SearchFooterScrollTo(int ARow) {
  if (ARow < FixedRows() || ARow >= RowCount()) return;
  const int visible = std::max(VisibleRowCount(), 1);
  if (ARow >= TopRow() && ARow < TopRow() + visible) return;
  SetTopRow(std::clamp(ARow - visible / 2, FixedRows(), std::max(RowCount() - visible, FixedRows())));
}

void TKitStringGrid::SearchEditChange(TObject*) {
  // The program's handlers (the change, the search, the cell the search
  // goes to, the scroll) may free the grid, and the footer with it: the
  // search ends there.
  const TComponentGuard alive(this);
  const QString text = FSearchPanel->EditText();
  TSearchFooter* settings = FSearchFooter.get();
  TRetEdit* edit = FSearchPanel->Edit();
  bool defaultSearch = true;
  if (OnSearchEditChange) OnSearchEditChange(this, text, defaultSearch);
  if (!alive) return;

  // Narrowing down: the rows that hold the text stay, and nothing else.
  if (settings->SearchType() == stNarrowDown) {
    const QString condition = SearchFooterSearch(text);
    if (!alive) return;
    TNarrowDownOptions options{ndRemoveAccented};
    if (FSearchPanel->MatchCase()) options.Include(ndCaseSensitive);
    NarrowDown(condition, options, settings->SearchColumn());
    return;
  }

  const bool highlight = FSearchPanel->HighLightDown() || settings->AlwaysHighLight();
  // An emptied box shows in its normal colours again.
  if (text.isEmpty()) edit->SetColors(settings->SearchColor(), settings->SearchTextColor());
  if (!defaultSearch || !settings->AutoSearch()) {
    // The highlighted matches follow the text.
    if (highlight) Invalidate();
    return;
  }
  TFindParameters params{fnAutoGoto};
  if (highlight || settings->IgnoreHTML()) params.Include(fnIgnoreHTMLTags);
  if (settings->IgnoreAccents()) params.Include(fnIgnoreAccents);
  if (FSearchPanel->MatchCase()) params.Include(fnMatchCase);
  if (settings->SearchActiveColumnOnly()) params.Include(fnFindInCurrentCol);
  if (settings->SearchMatchStart()) params.Include(fnMatchStart);
  if (settings->SearchFixedCells()) params.Include(fnIncludeFixed);
  if (settings->SearchHiddenRows()) params.Include(fnIncludeHiddenRows);
  if (settings->SearchDirection() == sdLeftRight) params.Include(fnDirectionLeftRight);
  const int column = settings->SearchColumn();
  if (column >= 0 && column < TotalColCount()) {
    FindCol = RealToDisplCol(column);
    params.Include(fnFindInPresetCol);
  }
  // A hidden search column has no shown cell: nothing is found (its display
  // index is the next shown column's, which the search was not given).
  const bool columnHidden = SearchColumnHidden();
  if (highlight) Invalidate();
  settings->SetResultTot(0);
  if (text.isEmpty()) {
    settings->SetResultPos(0);
    SearchFooterShowResult();
    return;
  }

  TPoint found(-1, -1);
  if (columnHidden) {
  } else if (settings->ShowResults()) {
    int count = 0;
    FindAll(text, params, found, count);
    if (!alive) return;
    settings->SetResultTot(count);
  } else {
    // The walk goes from the current cell where it stands: with hidden rows
    // searched, the current row's real place (Row() is a display row).
    TPoint from(-1, -1);
    if (settings->SearchFromFocusCell())
      from = TPoint(Col(), params.Contains(fnIncludeHiddenRows) ? DisplToRealRow(Row()) : Row());
    Find(from, text, found, params);
    if (!alive) return;
  }
  SearchCell = found;
  FSearchHiddenMatch = FSearchHiddenCell = TPoint(-1, -1);
  // Find next and find previous search the shown rows: they go on from
  // the found cell where it is shown; from a match in a row that stays
  // hidden they go on from its place in the search order.
  if (params.Contains(fnIncludeHiddenRows) && !kitgrid::IsNoCell(found)) {
    if (!IsHiddenRow(found.Y)) {
      SearchCell = TPoint(found.X, RealToDisplRow(found.Y));
    } else {
      FSearchHiddenMatch = found;
      SearchCell = FSearchHiddenCell = SearchFooterStart(false);
    }
  }
  // The typing goes on in the edit.
  if (FSearchPanel->Visible() && edit->HandleAllocated() && edit->Enabled() && !edit->Focused() && edit->CanFocus())
    edit->SetFocus();
  if (!alive) return;
  SearchFooterAction(text, found.X, found.Y, saFindFirst);
  if (!alive) return;
  if (kitgrid::IsNoCell(found)) {
    settings->SetResultPos(-1);
    edit->SetColors(settings->SearchErrorColor(), settings->SearchErrorTextColor());
  } else {
    settings->SetResultPos(1);
    edit->SetColors(settings->SearchColor(), settings->SearchTextColor());
    // With hidden rows searched the found row is a real row: the view
    // scrolls to where it is shown (a row still hidden has no place).
    if (!params.Contains(fnIncludeHiddenRows)) SearchFooterScrollTo(found.Y);
    else if (!IsHiddenRow(found.Y)) SearchFooterScrollTo(RealToDisplRow(found.Y));
    if (!alive) return;
  }
  SearchFooterShowResult();
}

bool TKitStringGrid::SearchColumnHidden() const {
  const int column = FSearchFooter->SearchColumn();
  return column >= 0 && column < TotalColCount() && IsHiddenColumn(column);
}

void TKitStringGrid::SearchPanelForwardClick(TObject*) {
  // The end of an edit runs the program's handlers, which may free the grid.
  const TComponentGuard alive(this);
  HideInplaceEdit();
  if (alive) SearchFooterFindNext();
}

void TKitStringGrid::SearchPanelBackwardClick(TObject*) {
  const TComponentGuard alive(this);
  HideInplaceEdit();
  if (alive) SearchFooterFindPrevious();
}

void TKitStringGrid::SearchFooterFindNext() { SearchFooterStep(false); }

void TKitStringGrid::SearchFooterFindPrevious() { SearchFooterStep(true); }

void TKitStringGrid::SearchFooterStep(bool Backward) {
  // The program's handlers (the cell the search goes to, the scroll, the
  // search's action and end) may free the grid, and the footer with it: the
  // step ends there.
  const TComponentGuard alive(this);
  TSearchFooter* settings = FSearchFooter.get();
  const QString text = FSearchPanel->EditText();
  if (!settings->AutoSearch()) {
    // Without searching as one types, a new text starts from the top.
    if (text != settings->LastSearch()) SearchCell = TPoint(-1, -1);
    settings->SetLastSearch(text);
  }
  if (settings->SearchFromFocusCell()) SearchCell = TPoint(Col(), Row());
  const bool highlight = FSearchPanel->HighLightDown() || settings->AlwaysHighLight();
  // The cells are read as typing read them (tags and accents as the
  // settings say), so that the steps visit the matches typing counted: a
  // letter of a cell's tag is no match, an accented letter typing found is.
  TFindParameters params{fnAutoGoto};
  if (highlight || settings->IgnoreHTML()) params.Include(fnIgnoreHTMLTags);
  if (settings->IgnoreAccents()) params.Include(fnIgnoreAccents);
  if (FSearchPanel->MatchCase()) params.Include(fnMatchCase);
  if (settings->SearchActiveColumnOnly()) params.Include(fnFindInCurrentCol);
  if (settings->SearchMatchStart()) params.Include(fnMatchStart);
  if (settings->SearchDirection() == sdLeftRight) params.Include(fnDirectionLeftRight);
  if (settings->SearchFixedCells()) params.Include(fnIncludeFixed);
  const int column = settings->SearchColumn();
  if (column >= 0 && column < TotalColCount()) {
    FindCol = RealToDisplCol(column);
    params.Include(fnFindInPresetCol);
    params.Exclude(fnDirectionLeftRight);
  }
  if (Backward) params.Include(fnBackward);

  TPoint found(-1, -1);
  // Near the bottom the view moves on a row more (two going back, where the
  // floating footer covers the last rows), when the grid has rows to spare
  // beyond the view.
  const auto nudge = [&](int Above, int Spare, int By) {
    if (alive && TopRow() + VisibleRowCount() - 2 - Above < Row() &&
        VisibleRowCount() + FixedRows() + Spare < RowCount())
      SetTopRow(TopRow() + By);
  };
  const bool footer = FloatingFooter()->Visible();
  const bool columnHidden = SearchColumnHidden();
  const auto step = [&](TPoint From) {
    if (columnHidden) found = TPoint(-1, -1);
    else Find(From, text, found, params);
    if (!alive) return;
    SearchCell = found;
    if (Backward) nudge(footer ? 1 : 0, footer ? 1 : 0, 2);
    if (alive && !kitgrid::IsNoCell(found)) SearchFooterScrollTo(found.Y);
    if (!Backward && footer) nudge(0, 1, 1);
  };
  // After a match in a row that stays hidden the step goes on from its
  // place, forwards or backwards; once the step moved on, from its cell.
  const bool fromHiddenMatch = !settings->SearchFromFocusCell() && !kitgrid::IsNoCell(FSearchHiddenMatch) &&
                               SearchCell.X == FSearchHiddenCell.X && SearchCell.Y == FSearchHiddenCell.Y;
  const TPoint start = fromHiddenMatch ? SearchFooterStart(Backward) : SearchCell;
  FSearchHiddenMatch = FSearchHiddenCell = TPoint(-1, -1);
  step(start);
  if (!alive) return;
  // The found cell is told as typing tells it: with hidden rows searched,
  // by its real row (find next and previous search the shown rows).
  const auto reported = [&] {
    return settings->SearchHiddenRows() && !kitgrid::IsNoCell(found) ? TPoint(found.X, DisplToRealRow(found.Y)) : found;
  };
  SearchFooterAction(text, reported().X, reported().Y, Backward ? saFindPrevious : saFindNext);
  if (!alive) return;
  if (!kitgrid::IsNoCell(found)) {
    settings->SetResultPos(settings->ResultPos() + (Backward ? -1 : 1));
  } else {
    bool continueFromStart = true;
    SearchFooterSearchEnd(continueFromStart);
    if (!alive) return;
    if (continueFromStart) {
      step(TPoint(-1, -1));
      if (!alive) return;
      settings->SetResultPos(Backward ? settings->ResultTot() : 1);
    }
  }
  FSearchPanel->Invalidate();
  SearchFooterShowResult();
}

TPoint TKitStringGrid::SearchFooterStart(bool Backward) const {
  // The match's column (a display column) and the display row its row
  // would be shown at: the next shown row's. The walk steps on from its
  // start cell, so the start is the cell just before the match's place
  // (after it, going back): in its column, the row above that row (that
  // row) top to bottom; left to right, the last column of the row above
  // (the first column of that row). A start outside the range moves on to
  // the next column or row, or ends the walk, as the match's place would.
  const TPoint match = FSearchHiddenMatch;
  const int displayRow = RealToDisplRow(match.Y);
  if (!IsHiddenRow(match.Y)) return TPoint(match.X, displayRow);
  const TSearchFooter* settings = FSearchFooter.get();
  const int column = settings->SearchColumn();
  const bool oneColumn = settings->SearchActiveColumnOnly() || (column >= 0 && column < TotalColCount());
  if (settings->SearchDirection() == sdLeftRight && !oneColumn) {
    const bool fixed = settings->SearchFixedCells();
    if (Backward) return TPoint(fixed ? 0 : FixedCols(), displayRow);
    return TPoint(fixed ? ColCount() - 1 : ColCount() - FixedRightCols() - 1, displayRow - 1);
  }
  return Backward ? TPoint(match.X, displayRow) : TPoint(match.X, displayRow - 1);
}

void TKitStringGrid::SearchPanelCloseClick(TObject*) {
  // The program's handlers (the close, the rows shown again) may free the
  // grid, and the footer with it.
  const TComponentGuard alive(this);
  if (OnSearchFooterClose) OnSearchFooterClose(this);
  if (!alive) return;
  // A narrowed-down grid shows every row again.
  if (FSearchFooter->SearchType() == stNarrowDown) NarrowDown(QString(), -1);
  if (alive) FSearchFooter->SetVisible(false);
}

void TKitStringGrid::SearchPanelHighlightClick(TObject*) { Invalidate(); }

void TKitStringGrid::SearchPanelMatchCaseClick(TObject* Sender) {
  if (FSearchPanel->HighLightDown()) SearchEditChange(Sender);
}
