// The grid's answers to its window's notifications: a date picker's
// change and the balloon tool tip's text request (WM_NOTIFY), the
// picker editors' selections, and the search panel's place at the grid's
// bottom.

#include <QDate>
#include <QTime>
#include <algorithm>

#include "foundation/KitMiniHTMLText.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridUtils.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/win32/Messages.h"
#include "platform/win32/WinUser.h"

void TKitStringGrid::WMNotify(TMessage& Message) {
  const NMHDR* hdr = reinterpret_cast<const NMHDR*>(Message.LParam);
  if (hdr == nullptr) {
    TWinControl::WMNotify(Message);
    return;
  }
  switch (int(hdr->code)) {
    case int(DTN_DATETIMECHANGE): {
      // The platform's date-time picker change (an editor of the grid's
      // cells, or any picker placed on the grid), with its own record.
      const auto* n = reinterpret_cast<const NMDATETIMECHANGE*>(hdr);
      if (OnDateTimeChange) {
        TDateTime picked = 0;
        // No date (the check box cleared), or a date of year, month or day
        // 0: 0.
        const SYSTEMTIME& st = n->st;
        if (n->dwFlags == DWORD(GDT_VALID) && st.wYear != 0 && st.wMonth != 0 && st.wDay != 0) {
          const QDate date(st.wYear, st.wMonth, st.wDay);
          const QTime time(std::min<int>(st.wHour, 23), std::min<int>(st.wMinute, 59), std::min<int>(st.wSecond, 59),
                           std::min<int>(st.wMilliseconds, 999));
          if (date.isValid())
            picked = double(QDate(1899, 12, 30).daysTo(date)) + time.msecsSinceStartOfDay() / 86400000.0;
        }
        // The handler may free the grid.
        const TComponentGuard alive(this);
        OnDateTimeChange(this, Col(), Row(), picked);
        if (!alive) return;
      }
      TWinControl::WMNotify(Message);
      return;
    }
    case GN_BALLOONTEXT: {
      auto* n = reinterpret_cast<TGridBalloonNotify*>(const_cast<NMHDR*>(hdr));
      if (!FBalloon->Enable()) return;
      int c = -1, r = -1;
      MouseToCell(n->At.X, n->At.Y, c, r);
      if (c < 0 || r < 0 || c >= ColCount() || r >= RowCount()) return;
      // The floating footer's panel answers for the last row.
      if (FFloatingFooter->Visible() && r == RowCount() - 1) return;
      // The area's base cell as it is shown (c is a display column; areas
      // are kept by real column).
      const TPoint b = BaseCell(RealColIndex(c), r);
      const TPoint base(DisplColIndex(b.X), b.Y);
      BalloonCellAnswer(base.X, base.Y, 0, *n);
      if (n->Answered) FLastBalloonCell = TGridCoord{base.X, base.Y};
      return;
    }
    case GN_BALLOONSHOW:
    case GN_BALLOONPOP:
      return;
    default:
      TWinControl::WMNotify(Message);
  }
}

void TKitStringGrid::BalloonCellAnswer(int ACol, int ARow, int DefaultIcon, TGridBalloonNotify& Answer) {
  Answer.Answered = false;
  if (!FBalloon->Enable() || ACol < 0 || ARow < 0) return;
  const int rc = RealColIndex(ACol);
  // The shown text is the program's answer, as is the balloon: a handler
  // that frees the grid (or its form) leaves no answer (the balloon, the
  // grid's or its footer's, asks nothing more of it).
  const TComponentGuard alive(this);
  QString text = GetCellEx(rc, ARow);
  if (!alive) return;
  switch (GetCellTextKind(text, FEnableHTML)) {
    case 1: text = MiniHtmlToText(text); break;
    case 2: text = GetStrippedCell(rc, ARow); break;
    case 5: text = DecodeWideText(text); break;
    default: break;
  }
  if (!alive) return;
  QString title = QStringLiteral(" ");
  if (!FBalloon->ShowCell()) {
    title.clear();
    text.clear();
  }
  int icon = DefaultIcon;
  QString ownTitle, ownText;
  TBalloonIcon ownIcon = biNone;
  if (IsBalloon(rc, ARow, ownTitle, ownText, ownIcon)) {
    title = ownTitle;
    text = ownText;
    icon = int(ownIcon);
  }
  if (OnCellBalloon) OnCellBalloon(this, rc, ARow, title, text, icon);
  if (!alive) return;
  Answer.Text = BalloonText(text);
  Answer.Title = BalloonTitle(title);
  Answer.Icon = icon;
  Answer.MaxWidth = 300;
  Answer.TextColor = FBalloon->TextColor();
  Answer.BackgroundColor = FBalloon->BackgroundColor();
  Answer.Answered = true;
}

void TKitStringGrid::UpdateSearchPanel() {
  if (FSearchPanel == nullptr || !HandleAllocated() || !FSearchFooter->Visible()) return;
  const int height = GetSearchPanelHeight();
  int top = Height() - height;
  int columns = 0;
  for (int c = 0; c < ColCount(); ++c) columns += ColWidths(c);
  if (columns > ClientWidth() || FScrollBarAlways == saHorz || FScrollBarAlways == saBoth)
    top -= ::GetSystemMetrics(SM_CYHSCROLL);
  FSearchPanel->SetBounds(0, top, ClientWidth(), height);
}

void TKitStringGrid::ColorSelect(TObject* Sender) {
  if (!OnColorSelect || Sender == nullptr) return;
  TColor colour = clNone;
  QString text;
  if (const TPropInfo* p = GetPropInfo(Sender, QStringLiteral("SelectedColor"))) colour = TColor(GetOrdProp(Sender, p));
  if (const TPropInfo* p = GetPropInfo(Sender, QStringLiteral("Text"))) text = GetStrProp(Sender, p);
  OnColorSelect(this, Col(), RealRowIndex(Row()), colour, text);
}

void TKitStringGrid::ImageSelect(TObject* Sender) {
  if (!OnImageSelect || Sender == nullptr) return;
  int index = -1;
  if (const TPropInfo* p = GetPropInfo(Sender, QStringLiteral("ItemIndex"))) index = int(GetOrdProp(Sender, p));
  OnImageSelect(this, Col(), RealRowIndex(Row()), index);
}
