// The combo box's list notifications, dropped width, item heights, edit part
// and list windows (GetComboBoxInfo), the combo box messages, owner-drawn
// items and painting through the WM_PAINT DC.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>

#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/BalloonTip.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win32/Gdi.h"
#include "tests/platform/vcl/StdCtrlsTestSupport.h"
#include "tests/platform/vcl/VclTestSupport.h"

using namespace vcltest;

namespace {

class ComboBoxTest : public StdFormTest {
 protected:
  TComboBox* MakeCombo(TComboBoxStyle Style, const QString& Items = QStringLiteral("alpha,beta,gamma")) {
    auto* c = new TComboBox(Form.get());
    c->SetName(Made++ == 0 ? QStringLiteral("combo") : QStringLiteral("combo%1").arg(Made));
    c->SetStyle(Style);
    c->SetBounds(10, 10, 150, 24);
    c->SetParent(Form.get());
    c->Items()->SetCommaText(Items);
    c->OnDropDown = [this](TObject*) { Events << "dropdown"; };
    c->OnCloseUp = [this](TObject*) { Events << "closeup"; };
    c->OnClick = [this, c](TObject*) { Events << QStringLiteral("click %1").arg(c->ItemIndex()); };
    Pump();
    return c;
  }
  static QComboBox* Qt(TComboBox* C) { return qobject_cast<QComboBox*>(C->Widget()); }
  QStringList Events;
  int Made = 0;
};

LRESULT Send(TControl* C, UINT Msg, WPARAM W = 0, LPARAM L = 0) { return C->Perform(Msg, W, L); }
LPARAM Text(const char16_t* S) { return reinterpret_cast<LPARAM>(S); }

// --- the list ----------------------------------------------------------------------

TEST_F(ComboBoxTest, TheListOpensAfterCBN_DROPDOWNAndClosesBeforeTheSelection) {
  TComboBox* combo = MakeCombo(csDropDownList);
  TMessageLog log;
  log.Attach(Form.get(), "form");
  log.Attach(combo, "combo");
  // OnDropDown may still change what the list shows.
  combo->OnDropDown = [&](TObject*) {
    Events << "dropdown";
    combo->Items()->Add("delta");
  };
  combo->SetFocus();
  Pump();
  Key(VK_F4);
  ASSERT_TRUE(combo->DroppedDown());
  EXPECT_EQ(Send(combo, CB_GETDROPPEDSTATE), TRUE);
  EXPECT_EQ(Qt(combo)->view()->model()->rowCount(), 4);
  const QString dropdown = QString::number(uint(CBN_DROPDOWN) << 16);
  EXPECT_EQ(log.Lines({WM_COMMAND, CN_COMMAND}),
            (QStringList{"form WM_COMMAND " + dropdown, "combo CN_COMMAND " + dropdown}));
  // A click on an item: the list closes, then the selection is told.
  log.Clear();
  QAbstractItemView* view = Qt(combo)->view();
  const QRect item = view->visualRect(view->model()->index(3, 0));
  ClickWidget(view->viewport(), item.center().x(), item.center().y());
  Pump();
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex(), 3);
  EXPECT_EQ(Events, (QStringList{"dropdown", "closeup", "click 3"}));
  const QString closeup = QString::number(uint(CBN_CLOSEUP) << 16);
  const QString selchange = QString::number(uint(CBN_SELCHANGE) << 16);
  EXPECT_EQ(log.Lines({WM_COMMAND}), (QStringList{"form WM_COMMAND " + closeup, "form WM_COMMAND " + selchange}));
  // Through the message and the property; closing what is closed tells nothing.
  Events.clear();
  EXPECT_EQ(Send(combo, CB_SHOWDROPDOWN, TRUE), TRUE);
  EXPECT_TRUE(combo->DroppedDown());
  combo->SetDroppedDown(false);
  Send(combo, CB_SHOWDROPDOWN, FALSE);
  EXPECT_EQ(Events, (QStringList{"dropdown", "closeup"}));
}

TEST_F(ComboBoxTest, TheListIsAsWideAsTheComboBoxOrAsAsked) {
  TComboBox* combo = MakeCombo(csDropDown);
  struct TCase {
    int Asked;
    LRESULT Width;
  };
  const TCase cases[] = {{0, 150}, {80, 150}, {300, 300}, {151, 151}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Asked);
    EXPECT_EQ(Send(combo, CB_SETDROPPEDWIDTH, WPARAM(c.Asked)), c.Width);
    EXPECT_EQ(Send(combo, CB_GETDROPPEDWIDTH), c.Width);
    combo->SetDroppedDown(true);
    Pump();
    EXPECT_GE(Qt(combo)->view()->window()->width(), c.Width);
    if (c.Asked > 150) EXPECT_LE(Qt(combo)->view()->window()->width(), c.Width + 4);
    RECT r{};
    Send(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.right - r.left, Qt(combo)->view()->window()->width());
    combo->SetDroppedDown(false);
  }
  EXPECT_EQ(Send(combo, CB_SETDROPPEDWIDTH, WPARAM(-5)), CB_ERR);
}

TEST_F(ComboBoxTest, ItemHeightsOfTheFieldAndTheList) {
  TComboBox* combo = MakeCombo(csDropDown);
  EXPECT_EQ(Send(combo, CB_SETITEMHEIGHT, WPARAM(-1), 30), CB_OKAY);
  EXPECT_EQ(combo->Height(), 36);  // the field and its frame
  EXPECT_EQ(Send(combo, CB_GETITEMHEIGHT, WPARAM(-1)), 30);
  EXPECT_EQ(Send(combo, CB_SETITEMHEIGHT, 0, 25), CB_OKAY);
  EXPECT_EQ(combo->ItemHeight(), 25);
  EXPECT_EQ(Send(combo, CB_GETITEMHEIGHT, 1), 25);
  combo->SetDroppedDown(true);
  Pump();
  QAbstractItemView* view = Qt(combo)->view();
  EXPECT_EQ(view->visualRect(view->model()->index(1, 0)).height(), 25);
  combo->SetDroppedDown(false);
  for (LPARAM bad : {LPARAM(0), LPARAM(-3), LPARAM(256)}) EXPECT_EQ(Send(combo, CB_SETITEMHEIGHT, 0, bad), CB_ERR);
}

// --- the edit part -----------------------------------------------------------------

TEST_F(ComboBoxTest, TheEditPartsSelection) {
  TComboBox* combo = MakeCombo(csDropDown);
  combo->SetText("watermelon");
  struct TCase {
    int Start;
    int End;
    int SelStart;
    int SelLength;
  };
  const TCase cases[] = {{2, 5, 2, 3}, {0, -1, 0, 10}, {7, 100, 7, 3}, {-1, 0, 10, 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1..%2").arg(c.Start).arg(c.End).toStdString());
    EXPECT_EQ(Send(combo, CB_SETEDITSEL, 0, MAKELPARAM(WORD(SHORT(c.Start)), WORD(SHORT(c.End)))), TRUE);
    DWORD start = 0, end = 0;
    const LRESULT r = Send(combo, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(int(start), c.SelStart);
    EXPECT_EQ(int(end), c.SelStart + c.SelLength);
    EXPECT_EQ(r, MAKELRESULT(WORD(start), WORD(end)));
    EXPECT_EQ(combo->SelStart(), c.SelStart);
    EXPECT_EQ(combo->SelLength(), c.SelLength);
  }
  // A list has no edit part.
  TComboBox* list = MakeCombo(csDropDownList);
  EXPECT_EQ(Send(list, CB_SETEDITSEL, 0, MAKELPARAM(0, 2)), CB_ERR);
  EXPECT_EQ(Send(list, CB_GETEDITSEL), CB_ERR);
}

TEST_F(ComboBoxTest, GetComboBoxInfoGivesThePartsAndTheirWindows) {
  TComboBox* combo = MakeCombo(csDropDown);
  combo->SetText("value");
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetComboBoxInfo(combo->Handle(), &info));
  EXPECT_EQ(info.hwndCombo, combo->Handle());
  EXPECT_NE(info.hwndItem, combo->Handle());
  EXPECT_TRUE(IsWindow(info.hwndItem));
  EXPECT_TRUE(IsWindow(info.hwndList));
  // The field on the left, the button on its right, both inside the box.
  EXPECT_LT(info.rcItem.left, info.rcButton.left);
  EXPECT_LE(info.rcItem.right, info.rcButton.left + 1);
  EXPECT_LE(info.rcButton.right, combo->Width());
  EXPECT_GT(info.rcButton.bottom - info.rcButton.top, 10);
  EXPECT_EQ(info.stateButton, 0u);
  // The edit part's window answers the edit messages.
  SendMessage(info.hwndItem, EM_SETSEL, 1, 3);
  DWORD start = 0, end = 0;
  Send(combo, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 1u);
  EXPECT_EQ(end, 3u);
  const LRESULT at = SendMessage(info.hwndItem, EM_POSFROMCHAR, 2, 0);
  ASSERT_NE(at, -1);
  EXPECT_EQ(LOWORD(DWORD(SendMessage(info.hwndItem, EM_CHARFROMPOS, 0, PointToLParam(GET_X_LPARAM(at) + 1, 5)))), 2);
  WCHAR buffer[16];
  EXPECT_EQ(SendMessage(info.hwndItem, WM_GETTEXT, 16, reinterpret_cast<LPARAM>(buffer)), 5);
  // The list's window answers the list messages.
  EXPECT_EQ(SendMessage(info.hwndList, LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessage(info.hwndList, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(buffer)), 4);
  EXPECT_EQ(QString::fromUtf16(buffer), "beta");
  // Pressed while the list is open.
  combo->SetDroppedDown(true);
  ASSERT_TRUE(GetComboBoxInfo(combo->Handle(), &info));
  EXPECT_EQ(info.stateButton, STATE_SYSTEM_PRESSED);
  combo->SetDroppedDown(false);
  // A list's edit part is the combo box; a record of another size is refused.
  TComboBox* list = MakeCombo(csDropDownList);
  ASSERT_TRUE(GetComboBoxInfo(list->Handle(), &info));
  EXPECT_EQ(info.hwndItem, list->Handle());
  info.cbSize = 8;
  SetLastError(0);
  EXPECT_FALSE(GetComboBoxInfo(combo->Handle(), &info));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  auto* edit = Make<TEdit>(10, 100, 100, 24);
  info.cbSize = sizeof(info);
  EXPECT_FALSE(GetComboBoxInfo(edit->Handle(), &info));  // no combo box
}

TEST_F(ComboBoxTest, ABalloonOnTheEditPartShowsUnderItsCaret) {
  TManualClock clock;
  TComboBox* combo = MakeCombo(csDropDown);
  combo->SetText("wrong");
  combo->SetFocus();
  Pump();
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetComboBoxInfo(combo->Handle(), &info));
  EDITBALLOONTIP tip{sizeof(EDITBALLOONTIP), u"Invalid", u"Pick an item", TTI_ERROR};
  ASSERT_EQ(SendMessage(info.hwndItem, EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip)), TRUE);
  ASSERT_NE(combo->BalloonTip(), nullptr);
  EXPECT_TRUE(combo->BalloonTip()->Visible());
  EXPECT_EQ(combo->BalloonTip()->Text(), "Pick an item");
  EXPECT_EQ(combo->BalloonTip()->Icon(), TTI_ERROR);
  const QRect shown = combo->BalloonTip()->Window()->geometry();
  const QPoint field = combo->Widget()->mapToGlobal(QPoint(info.rcItem.left, info.rcItem.bottom));
  EXPECT_GE(shown.top(), field.y() - 6);
  EXPECT_GE(shown.left(), field.x());
  SendMessage(info.hwndItem, EM_HIDEBALLOONTIP, 0, 0);
  EXPECT_FALSE(combo->BalloonTip()->Visible());
}

// --- the combo box messages -----------------------------------------------------------

TEST_F(ComboBoxTest, ItemMessagesFollowWin32) {
  TComboBox* combo = MakeCombo(csDropDown, QString());
  struct TStep {
    const char* Name;
    UINT Msg;
    WPARAM W;
    LPARAM L;
    LRESULT Result;
    const char* Items;  // afterwards
  };
  const TStep steps[] = {
      {"add", CB_ADDSTRING, 0, Text(u"Paris"), 0, "Paris"},
      {"add", CB_ADDSTRING, 0, Text(u"parma"), 1, "Paris,parma"},
      {"insert first", CB_INSERTSTRING, 0, Text(u"Lyon"), 0, "Lyon,Paris,parma"},
      {"insert at the end", CB_INSERTSTRING, WPARAM(-1), Text(u"Nice"), 3, "Lyon,Paris,parma,Nice"},
      {"insert past the end", CB_INSERTSTRING, 9, Text(u"x"), CB_ERR, "Lyon,Paris,parma,Nice"},
      {"find a prefix", CB_FINDSTRING, WPARAM(-1), Text(u"PAR"), 1, "Lyon,Paris,parma,Nice"},
      {"find after an item", CB_FINDSTRING, 1, Text(u"par"), 2, "Lyon,Paris,parma,Nice"},
      {"find round the end", CB_FINDSTRING, 2, Text(u"par"), 1, "Lyon,Paris,parma,Nice"},
      {"find exactly", CB_FINDSTRINGEXACT, WPARAM(-1), Text(u"PARMA"), 2, "Lyon,Paris,parma,Nice"},
      {"find nothing", CB_FINDSTRINGEXACT, WPARAM(-1), Text(u"Par"), CB_ERR, "Lyon,Paris,parma,Nice"},
      {"count", CB_GETCOUNT, 0, 0, 4, "Lyon,Paris,parma,Nice"},
      {"select a prefix", CB_SELECTSTRING, WPARAM(-1), Text(u"ni"), 3, "Lyon,Paris,parma,Nice"},
      {"selected", CB_GETCURSEL, 0, 0, 3, "Lyon,Paris,parma,Nice"},
      {"select outside", CB_SETCURSEL, 7, 0, CB_ERR, "Lyon,Paris,parma,Nice"},
      {"none selected", CB_GETCURSEL, 0, 0, -1, "Lyon,Paris,parma,Nice"},
      {"length", CB_GETLBTEXTLEN, 1, 0, 5, "Lyon,Paris,parma,Nice"},
      {"length outside", CB_GETLBTEXTLEN, 4, 0, CB_ERR, "Lyon,Paris,parma,Nice"},
      {"delete", CB_DELETESTRING, 0, 0, 3, "Paris,parma,Nice"},
      {"delete outside", CB_DELETESTRING, 3, 0, CB_ERR, "Paris,parma,Nice"},
      {"visible items", CB_SETMINVISIBLE, 5, 0, TRUE, "Paris,parma,Nice"},
      {"visible items read", CB_GETMINVISIBLE, 0, 0, 5, "Paris,parma,Nice"},
      {"reset", CB_RESETCONTENT, 0, 0, CB_OKAY, ""},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Name);
    EXPECT_EQ(Send(combo, s.Msg, s.W, s.L), s.Result);
    EXPECT_EQ(combo->Items()->CommaText(), s.Items);
  }
  EXPECT_EQ(combo->DropDownCount(), 5);
  combo->Items()->SetCommaText("one,two");
  WCHAR buffer[8] = {};
  EXPECT_EQ(Send(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(buffer)), 3);
  EXPECT_EQ(QString::fromUtf16(buffer), "two");
  EXPECT_EQ(Send(combo, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(buffer)), CB_ERR);
}

// --- owner drawing ----------------------------------------------------------------------

const TColor kItemColours[] = {TColor(0x0000C0), TColor(0x00A000), TColor(0xC00000)};

// Enter takes the row the person moved to in the list, also when the keys
// brought them back to the row the list opened on: a typed text that is no
// item gives way to it.
// A person visits a list twice in quick succession (the field of a form
// filled at speed, a grid's list editor shown on one cell after another)
// and types the same first letter each time: each visit's letter picks its
// item, none continues the last visit's search. Within a visit the letters
// still join into one search.
TEST_F(ComboBoxTest, EachVisitToAListStartsANewSearchByTypedLetters) {
  TComboBox* list = MakeCombo(csDropDownList, QStringLiteral("alpha,beta,gamma,garnet"));
  auto* other = Make<TEdit>(10, 100, 100, 24);
  for (int visit = 1; visit <= 3; ++visit) {
    list->SetItemIndex(0);
    list->SetFocus();
    Pump();
    Events.clear();
    Type(QStringLiteral("g"));
    Pump();
    EXPECT_EQ(list->Text(), QStringLiteral("gamma")) << "visit " << visit;
    EXPECT_EQ(Events, QStringList{QStringLiteral("click 2")}) << "visit " << visit;
    other->SetFocus();
    Pump();
  }
  list->SetItemIndex(0);
  list->SetFocus();
  Pump();
  Type(QStringLiteral("gar"));
  Pump();
  EXPECT_EQ(list->Text(), QStringLiteral("garnet"));
}

TEST_F(ComboBoxTest, EnterTakesTheRowMovedBackToInTheList) {
  TComboBox* combo = MakeCombo(csDropDown);
  combo->SetItemIndex(0);
  combo->SetFocus();
  Pump();
  combo->SelectAll();
  Type(QStringLiteral("zed"));
  Pump();
  ASSERT_EQ(combo->Text(), QStringLiteral("zed"));
  Key(VK_F4);
  ASSERT_TRUE(combo->DroppedDown());
  const int opened = Qt(combo)->view()->currentIndex().row();
  Key(VK_DOWN);
  Key(VK_UP);
  Pump();
  ASSERT_EQ(Qt(combo)->view()->currentIndex().row(), opened);
  Key(VK_RETURN);
  Pump();
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->Text(), Qt(combo)->itemText(opened)) << "row at opening " << opened;
}

TEST_F(ComboBoxTest, OwnerDrawnItemsPaintInTheListAndTheField) {
  for (TComboBoxStyle style : {csOwnerDrawFixed, csOwnerDrawVariable}) {
    SCOPED_TRACE(style == csOwnerDrawFixed ? "fixed" : "variable");
    TComboBox* combo = MakeCombo(style, "red,green,blue");
    QList<int> drawn;
    QList<TOwnerDrawState> states;
    combo->SetItemHeight(18);
    combo->OnMeasureItem = [](TWinControl*, int Index, int& Height) { Height = 14 + 6 * Index; };
    combo->OnDrawItem = [&](TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State) {
      drawn << Index;
      states << State;
      TCanvas* canvas = static_cast<TComboBox*>(Control)->Canvas();
      canvas->Brush()->SetColor(kItemColours[Index]);
      canvas->FillRect(Rect);
    };
    combo->SetItemIndex(1);
    const QImage closed = Grab(combo);
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_EQ(drawn.last(), 1);
    EXPECT_TRUE(states.last().Contains(odComboBoxEdit));
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetComboBoxInfo(combo->Handle(), &info));
    const QPoint mid((info.rcItem.left + info.rcItem.right) / 2, (info.rcItem.top + info.rcItem.bottom) / 2);
    EXPECT_EQ(Px(closed, mid.x(), mid.y()), kItemColours[1]);
    EXPECT_NE(Px(closed, info.rcButton.left + 4, mid.y()), kItemColours[1]);  // the button is the style's

    drawn.clear();
    combo->SetDroppedDown(true);
    Pump();
    QAbstractItemView* view = Qt(combo)->view();
    const QImage list = view->viewport()->grab().toImage();
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const QRect item = view->visualRect(view->model()->index(i, 0));
      EXPECT_EQ(item.height(), style == csOwnerDrawFixed ? 18 : 14 + 6 * i);
      EXPECT_TRUE(drawn.contains(i));
      if (i != 1) EXPECT_EQ(Px(list, item.center().x(), item.center().y()), kItemColours[i]);
    }
    combo->SetDroppedDown(false);
    delete combo;
  }
}

// --- painting through the DC -------------------------------------------------------------

// A combo box with a flat look of its own, painted as a descendant paints
// it: its button first, clipped away from the combo box's own painting,
// then a border.
class TFlatCombo : public TComboBox {
 public:
  TF_DECLARE_MESSAGES(TFlatCombo)
  explicit TFlatCombo(TComponent* AOwner) : TComboBox(AOwner) {}
  static constexpr int kButton = 18;

 protected:
  void WMPaint(TMessage& Message) {
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    const RECT button{Width() - kButton, 0, Width(), Height()};
    HBRUSH red = CreateSolidBrush(RGB(220, 0, 0));
    FillRect(dc, &button, red);
    DeleteObject(red);
    const int saved = SaveDC(dc);
    ExcludeClipRect(dc, button.left, button.top, button.right, button.bottom);
    TCustomComboBox::WMPaint(Message);
    RestoreDC(dc, saved);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 200));
    const RECT all{0, 0, Width(), Height()};
    FrameRect(dc, &all, blue);
    DeleteObject(blue);
  }
};

TF_MESSAGE_MAP(TFlatCombo, TCustomComboBox) { return {TF_MESSAGE(WM_PAINT, WMPaint)}; }

TEST_F(ComboBoxTest, ADescendantPaintsAroundTheComboBoxOnItsDC) {
  auto* combo = new TFlatCombo(Form.get());
  combo->SetStyle(csDropDownList);
  combo->SetBounds(10, 10, 150, 24);
  combo->SetParent(Form.get());
  combo->Items()->SetCommaText("first,second");
  combo->SetItemIndex(0);
  Pump();
  const QImage shown = Grab(combo);
  const TColor red = TColor(RGB(220, 0, 0)), blue = TColor(RGB(0, 0, 200));
  // The border all round, the button inside it, the combo box's own look
  // (its text) in what is left.
  for (const QPoint p : {QPoint(0, 0), QPoint(149, 0), QPoint(0, 23), QPoint(149, 23), QPoint(75, 0)})
    EXPECT_EQ(Px(shown, p.x(), p.y()), blue) << p.x() << "," << p.y();
  EXPECT_EQ(Px(shown, 150 - TFlatCombo::kButton / 2, 12), red);
  EXPECT_EQ(Count(shown, red), (TFlatCombo::kButton - 1) * 22);
  const QRect ink = probe::Box(shown, [](QRgb c) { return qGray(c) < 90 && qBlue(c) < 150; }, QRect(1, 1, 120, 22));
  EXPECT_FALSE(ink.isEmpty());  // the item's text
  EXPECT_LT(ink.right(), 150 - TFlatCombo::kButton);
}

}  // namespace

// A handler run from inside the list's own key handling (the pick, the
// closing) that rebuilds the combo box's window or frees the combo box: Qt's
// code of the list goes on after the handler, so the old widget must stay
// until it has returned. The combo box that is left works on.
TEST_F(ComboBoxTest, AHandlerInsideTheListMayRebuildOrFreeTheComboBox) {
  struct TRow {
    const char* Name;
    bool OnCloseUp;  // else the pick's OnClick
    bool Free;       // else a new style
  };
  for (const TRow& row : {TRow{"closing rebuilds", true, false}, TRow{"pick rebuilds", false, false},
                          TRow{"closing frees", true, true}, TRow{"pick frees", false, true}}) {
    SCOPED_TRACE(row.Name);
    TComboBox* combo = MakeCombo(csDropDownList);
    const TComponentGuard alive(combo);
    int runs = 0;
    TNotifyEvent act = [&](TObject*) {
      if (runs++ > 0) return;
      if (row.Free) delete combo;
      else combo->SetStyle(csDropDown);
    };
    if (row.OnCloseUp) combo->OnCloseUp = act;
    else combo->OnClick = act;
    combo->SetFocus();
    Pump();
    Key(VK_F4);
    ASSERT_TRUE(combo->DroppedDown());
    Key(VK_DOWN);
    Key(VK_RETURN);
    Pump();
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(bool(alive), !row.Free);
    if (row.Free) continue;
    EXPECT_EQ(combo->Style(), csDropDown);
    // The pick told before its handler rebuilt the window stays.
    if (!row.OnCloseUp) EXPECT_EQ(combo->ItemIndex(), 1);
    // The rebuilt combo box opens and picks again.
    const int before = combo->ItemIndex();
    combo->SetFocus();
    Pump();
    Key(VK_F4);
    EXPECT_TRUE(combo->DroppedDown());
    Key(VK_DOWN);
    Key(VK_RETURN);
    Pump();
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_GE(combo->ItemIndex(), 0);
    EXPECT_NE(combo->ItemIndex(), before);
    delete combo;
    Pump();
  }
}

// --- keys while the list is open -----------------------------------------------

// The keys the open list has no use for are the combo's own, as on the closed
// combo: its OnKeyDown and OnKeyUp hear them, the form's key preview sees
// them, an editable combo's caret moves on Left and Right, and the list stays
// open as long as the combo keeps the focus. The list's own keys still move
// in it, pick and close it, and the control hears none of them.
TEST_F(ComboBoxTest, KeysTheOpenListLeavesGoToTheCombo) {
  struct TRow {
    const char* Name;
    TComboBoxStyle Style;
    WORD Vk;
    TShiftState Shift;
    int Caret;  // after the key (editable: the caret starts at 2), -1: none
  };
  const TRow rows[] = {
      {"editable, Left", csDropDown, VK_LEFT, {}, 1},
      {"editable, Right", csDropDown, VK_RIGHT, {}, 3},
      {"editable, Shift+Left", csDropDown, VK_LEFT, {ssShift}, 1},
      {"editable, Delete", csDropDown, VK_DELETE, {}, 2},
      {"editable, F2", csDropDown, VK_F2, {}, 2},
      {"list, Left", csDropDownList, VK_LEFT, {}, -1},
      {"list, Right", csDropDownList, VK_RIGHT, {}, -1},
      {"list, Insert", csDropDownList, VK_INSERT, {}, -1},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TComboBox* combo = MakeCombo(row.Style);
    combo->SetItemIndex(1);
    QStringList heard;
    combo->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { heard << QStringLiteral("down %1").arg(Key); };
    combo->OnKeyUp = [&](TObject*, Word& Key, TShiftState) { heard << QStringLiteral("up %1").arg(Key); };
    combo->SetFocus();
    Pump();
    if (row.Style == csDropDown) combo->SetSelStart(2);
    Key(VK_DOWN, {ssAlt});
    ASSERT_TRUE(combo->DroppedDown());
    heard.clear();
    Key(row.Vk, row.Shift);
    Pump();
    EXPECT_TRUE(heard.contains(QStringLiteral("down %1").arg(row.Vk))) << heard.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(heard.contains(QStringLiteral("up %1").arg(row.Vk))) << heard.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 1);
    if (row.Caret >= 0) {
      EXPECT_EQ(combo->SelStart(), row.Caret);
      EXPECT_EQ(combo->SelLength(), row.Shift.Contains(ssShift) ? 1 : 0);
    }
    // The list's own keys: a move in it and Enter pick the row moved to;
    // the control hears neither.
    heard.clear();
    Key(VK_DOWN);
    Key(VK_RETURN);
    Pump();
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(combo->Text(), QStringLiteral("gamma"));
    EXPECT_FALSE(heard.contains(QStringLiteral("down %1").arg(VK_DOWN))) << heard.join(QStringLiteral(", ")).toStdString();
    // Escape closes the list as it stands.
    Key(VK_F4);
    ASSERT_TRUE(combo->DroppedDown());
    heard.clear();
    Key(VK_UP);
    Key(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 2);
    // (Escape's release comes to the combo, the list closed.)
    EXPECT_TRUE(heard.filter(QStringLiteral("down")).isEmpty()) << heard.join(QStringLiteral(", ")).toStdString();
    delete combo;
    Pump();
  }
}

// Tab with the list open is the combo's key as on the closed combo: it comes
// to the control (CN_KEYDOWN) and, the combo wanting no Tab, the form moves
// the focus on with it (Shift+Tab back); the list closes behind it. A combo
// that wants Tab hears it in OnKeyDown and keeps its list open. A row the
// person moved to in the list is the combo's item by then, told as a pick
// before the key, as the list's moves change the item at once: Tab keeps
// what was moved to.
TEST_F(ComboBoxTest, TabFromTheOpenListTakesTheRowMovedTo) {
  for (const TComboBoxStyle style : {csDropDown, csDropDownList})
    for (const bool wantsTab : {false, true})
      for (const bool move : {false, true})
        for (const bool back : {false, true}) {
          SCOPED_TRACE(QStringLiteral("%1%2%3%4")
                           .arg(style == csDropDown ? QStringLiteral("editable") : QStringLiteral("list"),
                                wantsTab ? QStringLiteral(", wants Tab") : QString(),
                                move ? QStringLiteral(", moved") : QString(),
                                back ? QStringLiteral(", Shift+Tab") : QString())
                           .toStdString());
          auto* before = Make<TEdit>(10, 60, 100, 24);
          TComboBox* combo = MakeCombo(style);
          auto* after = Make<TEdit>(10, 100, 100, 24);
          if (wantsTab) {
            const TWndMethod previous = combo->WindowProc();
            combo->SetWindowProc([previous](TMessage& M) {
              previous(M);
              if (M.Msg == WM_GETDLGCODE) M.Result |= DLGC_WANTTAB;
            });
          }
          combo->SetItemIndex(0);
          combo->SetFocus();
          Pump();
          QStringList heard;
          combo->OnKeyDown = [&](TObject*, Word& Key, TShiftState) {
            heard << QStringLiteral("down %1 item %2").arg(Key).arg(combo->ItemIndex());
          };
          Key(VK_DOWN, {ssAlt});
          ASSERT_TRUE(combo->DroppedDown());
          TMessageLog log;
          log.Attach(combo, "combo");
          Events.clear();
          heard.clear();
          if (move) Key(VK_DOWN);
          Key(VK_TAB, back ? TShiftState{ssShift} : TShiftState());
          Pump();
          const int item = move ? 1 : 0;
          const QString selchange = QStringLiteral("combo CN_COMMAND %1").arg(uint(CBN_SELCHANGE) << 16);
          const QString tab = QStringLiteral("combo CN_KEYDOWN %1").arg(VK_TAB);
          const QStringList lines = log.Lines({CN_KEYDOWN, CN_COMMAND});
          ASSERT_TRUE(lines.contains(tab)) << lines.join(QStringLiteral(", ")).toStdString();
          EXPECT_EQ(lines.contains(selchange), move) << lines.join(QStringLiteral(", ")).toStdString();
          if (move) EXPECT_LT(lines.indexOf(selchange), lines.indexOf(tab));
          EXPECT_EQ(combo->ItemIndex(), item);
          EXPECT_EQ(combo->Text(), combo->Items()->Strings(item));
          QStringList told;
          if (move) told << QStringLiteral("click 1");
          if (wantsTab) {
            EXPECT_EQ(heard, QStringList{QStringLiteral("down %1 item %2").arg(VK_TAB).arg(item)});
            EXPECT_TRUE(combo->DroppedDown());
            EXPECT_FALSE(before->Focused() || after->Focused());
            Key(VK_ESCAPE);
            EXPECT_FALSE(combo->DroppedDown());
            EXPECT_TRUE(combo->Focused());
          } else {
            EXPECT_TRUE(heard.isEmpty()) << heard.join(QStringLiteral(", ")).toStdString();
            EXPECT_FALSE(combo->DroppedDown());
            EXPECT_TRUE((back ? before : after)->Focused());
          }
          told << QStringLiteral("closeup");
          EXPECT_EQ(Events, told);
          EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
          delete before;
          delete combo;
          delete after;
          Pump();
        }
}

// A handler that frees the combo (or its form) while a key of the open list
// runs through the control (its key-down, its exit as Tab moves the focus
// on, the pick of the row moved to before the key): the key ends there, and
// the list goes with the combo.
TEST_F(ComboBoxTest, AHandlerFreeingTheComboWhileAKeyOfItsOpenListRuns) {
  enum THandler { hKeyDown, hExit, hClick };
  struct TRow {
    const char* Name;
    THandler Handler;
    WORD Vk;
  };
  const TRow rows[] = {{"OnKeyDown, Left", hKeyDown, VK_LEFT},
                       {"OnKeyDown, Delete", hKeyDown, VK_DELETE},
                       {"OnExit, Tab", hExit, VK_TAB},
                       {"OnClick of the row moved to, Right", hClick, VK_RIGHT},
                       {"OnClick of the row moved to, Tab", hClick, VK_TAB}};
  for (const bool form : {false, true})
    for (const TRow& row : rows) {
      SCOPED_TRACE(QStringLiteral("%1 frees the %2").arg(QLatin1String(row.Name), form ? QStringLiteral("form") : QStringLiteral("combo")).toStdString());
      if (!Form) SetUp();
      auto* next = Make<TEdit>(10, 100, 100, 24);
      (void)next;
      TComboBox* combo = MakeCombo(csDropDown);
      const TComponentGuard alive(combo);
      combo->SetFocus();
      Pump();
      Key(VK_F4);
      ASSERT_TRUE(combo->DroppedDown());
      if (row.Handler == hClick) Key(VK_DOWN);
      int runs = 0;
      TNotifyEvent free = [&](TObject*) {
        if (runs++ > 0) return;
        if (form) Form.reset();
        else delete combo;
      };
      switch (row.Handler) {
        case hKeyDown: combo->OnKeyDown = [free](TObject* Sender, Word&, TShiftState) { free(Sender); }; break;
        case hExit: combo->OnExit = free; break;
        case hClick: combo->OnClick = free; break;
      }
      Key(row.Vk);
      Pump();
      EXPECT_EQ(runs, 1);
      EXPECT_FALSE(alive);
      EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
      if (!form) delete next;
      Pump();
    }
}

// An editable combo's list open, the person types on: Backspace and the
// typed characters edit the text at the caret, as on the closed combo, and
// the control hears them (OnKeyDown, OnKeyPress); the list stays open.
TEST_F(ComboBoxTest, TypingInAnEditableComboWithItsListOpenEditsTheText) {
  TComboBox* combo = MakeCombo(csDropDown);
  combo->SetItemIndex(1);
  QStringList heard;
  combo->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { heard << QStringLiteral("down %1").arg(Key); };
  combo->OnKeyPress = [&](TObject*, QChar& C) { heard << QStringLiteral("press %1").arg(int(C.unicode())); };
  combo->SetFocus();
  Pump();
  combo->SetSelStart(2);
  Key(VK_DOWN, {ssAlt});
  ASSERT_TRUE(combo->DroppedDown());
  heard.clear();
  Key(VK_BACK);
  Pump();
  EXPECT_EQ(combo->Text(), QStringLiteral("bta"));
  EXPECT_TRUE(heard.contains(QStringLiteral("down %1").arg(VK_BACK))) << heard.join(", ").toStdString();
  EXPECT_TRUE(combo->DroppedDown());
  heard.clear();
  Type(QStringLiteral("xy"));
  Pump();
  EXPECT_EQ(combo->Text(), QStringLiteral("bxyta"));
  EXPECT_EQ(combo->SelStart(), 3);
  EXPECT_TRUE(heard.contains(QStringLiteral("press %1").arg(int('x')))) << heard.join(", ").toStdString();
  EXPECT_TRUE(heard.contains(QStringLiteral("press %1").arg(int('y')))) << heard.join(", ").toStdString();
  EXPECT_TRUE(combo->DroppedDown());
}
