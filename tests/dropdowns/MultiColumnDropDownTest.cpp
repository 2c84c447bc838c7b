// The multi-column drop-down: completion while typing (case, accents, no
// match, long texts, incremental mode), Return, Backspace, Delete and Home in
// the edit, the index setter and the selection steps, the keys of the closed
// edit, the pop-up (its height snapped to rows, its width and the column
// widths, keys, clicks, lookup in the table, Escape and Tab), Assign, the
// styles, streaming, and pictures of the open pop-up in two styles.

#include <functional>

#include "dropdowns/KitMultiColumnDropDown.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/win32/WinUser.h"
#include "tests/dropdowns/DropDownTestSupport.h"
#include "tests/support/PixelProbes.h"

using namespace vcltest;
using namespace droptest;
using namespace KitMultiColumnDropDown;

namespace {

// Cities with their country and population (the lookup column is 0).
struct TRowText {
  QString City, Country, People;
};

class MultiColumnTest : public DropDownFormTest {
 public:
  TKitMultiColumnDropDown* Make(const std::vector<QStringList>& Rows, int Columns = 3) {
    auto* d = new TKitMultiColumnDropDown(Form.get());
    d->SetParent(Form.get());
    d->SetBounds(80, 80, 200, 21);
    d->SetTabStop(true);
    const char* headers[] = {"City", "Country", "People", "Note"};
    for (int c = 0; c < Columns; ++c) {
      TDropDownColumn* column = d->Columns()->Add();
      column->SetHeader(QString::fromLatin1(headers[c % 4]));
      column->SetWidth(60);
    }
    for (const QStringList& row : Rows) {
      TDropDownItem* item = d->Items()->Add();
      for (const QString& text : row) item->Text()->Add(text);
    }
    d->EndUpdate();  // builds the lookup list
    d->OnSelect = [this](TObject*) { ++Selects; };
    return d;
  }
  TKitMultiColumnDropDown* Cities() {
    return Make({{u"Madrid"_qs, u"Spain"_qs, u"3.3 M"_qs},
                 {u"Málaga"_qs, u"Spain"_qs, u"0.6 M"_qs},
                 {u"Munich"_qs, u"Germany"_qs, u"1.5 M"_qs},
                 {u"Évora"_qs, u"Portugal"_qs, u"0.06 M"_qs},
                 {u"Oslo"_qs, u"Norway"_qs, u"0.7 M"_qs}});
  }
  void Focus(TKitMultiColumnDropDown* d) {
    d->SetFocus();
    Pump();
  }
  int Selects = 0;
};

}  // namespace

TEST_F(MultiColumnTest, TypingCompletesFromTheLookupColumnWithAccentsAndCase) {
  const QString longCity = u"Long"_qs + QString(296, QLatin1Char('y'));
  struct TCase {
    const char* Name;
    bool CaseSensitive, Incremental;
    QString Typed, Text;
    int SelStart, SelLength, Index;
  };
  const TCase cases[] = {
      {"m a gives madrid, the rest selected", false, false, u"ma"_qs, u"madrid"_qs, 2, 4, 0},
      {"case sensitive: m a matches nothing", true, false, u"ma"_qs, u"ma"_qs, 2, 0, -1},
      {"case sensitive: M a gives Madrid", true, false, u"Ma"_qs, u"Madrid"_qs, 2, 4, 0},
      {"m u gives munich", false, false, u"mu"_qs, u"munich"_qs, 2, 4, 2},
      {"an accented letter matches its own letter", false, false, u"má"_qs, u"málaga"_qs, 2, 4, 1},
      {"an accented capital folds with its case", false, false, u"MÁ"_qs, u"MÁlaga"_qs, 2, 4, 1},
      {"a plain letter does not match an accented one", false, false, u"mal"_qs, u"mal"_qs, 3, 0, 0},
      {"é finds Évora", false, false, u"é"_qs, u"évora"_qs, 1, 4, 3},
      {"case sensitive: é does not find Évora", true, false, u"é"_qs, u"é"_qs, 1, 0, -1},
      {"no match keeps what was typed", false, false, u"mx"_qs, u"mx"_qs, 2, 0, 0},
      {"the whole rest of a long text", false, false, u"lo"_qs, u"lo"_qs + longCity.mid(2), 2, 298, 5},
      {"incremental: m u gives munich", false, true, u"mu"_qs, u"munich"_qs, 2, 4, 2},
      {"incremental: o s gives oslo", false, true, u"os"_qs, u"oslo"_qs, 2, 2, 4},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TKitMultiColumnDropDown* d = Cities();
    d->Items()->Add()->Text()->Add(longCity);
    d->EndUpdate();
    d->SetCaseSensitive(k.CaseSensitive);
    d->SetLookupIncr(k.Incremental);
    Focus(d);
    Selects = 0;
    Type(k.Typed);
    EXPECT_EQ(d->Text(), k.Text);
    EXPECT_EQ(d->SelStart(), k.SelStart);
    EXPECT_EQ(d->SelLength(), k.SelLength);
    EXPECT_EQ(d->ItemIndex(), k.Index);
    EXPECT_EQ(Selects, 0);  // completion selects silently
    delete d;
  }
}

TEST_F(MultiColumnTest, ReturnTakesTheLookupTextsOwnCase) {
  struct TCase {
    QString Text;
    QString After;
    int Index;
  };
  const TCase cases[] = {
      {u"MADRID"_qs, u"Madrid"_qs, 0},
      {u"munich"_qs, u"Munich"_qs, 2},
      {u"ÉVORA"_qs, u"Évora"_qs, 3},
      {u"Berlin"_qs, u"Berlin"_qs, -1},  // no entry: the text and the index stay
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Text.toStdString());
    TKitMultiColumnDropDown* d = Cities();
    Focus(d);
    d->SetTextDirect(k.Text);
    d->SetSelStart(int(k.Text.size()));
    Key(VK_RETURN);
    EXPECT_EQ(d->Text(), k.After);
    EXPECT_EQ(d->ItemIndex(), k.Index);
    delete d;
  }
}

TEST_F(MultiColumnTest, BackspaceDeleteAndHomeLeaveWhatTheUserMeant) {
  TKitMultiColumnDropDown* d = Cities();
  int keyUps = 0;
  d->OnKeyUp = [&](TObject*, Word&, TShiftState) { ++keyUps; };
  Focus(d);
  Type(u"ma"_qs);
  ASSERT_EQ(d->Text(), u"madrid"_qs);
  // Backspace removes the completed rest, raises one key-up and completes
  // nothing.
  keyUps = 0;
  Key(VK_BACK);
  EXPECT_EQ(keyUps, 1);
  EXPECT_EQ(d->Text(), u"ma"_qs);
  Key(VK_BACK);
  EXPECT_EQ(d->Text(), u"m"_qs);
  // Typing completes again; Delete removes the rest and it stays removed.
  Type(u"u"_qs);
  ASSERT_EQ(d->Text(), u"munich"_qs);
  Key(VK_DELETE);
  EXPECT_EQ(d->Text(), u"mu"_qs);
  EXPECT_EQ(d->SelLength(), 0);
  // Home puts the caret before everything: nothing typed there, so the
  // text is not replaced by the first item.
  d->SetTextDirect(u"Oslo"_qs);
  d->SetSelStart(4);
  Key(VK_HOME);
  EXPECT_EQ(d->Text(), u"Oslo"_qs);
  EXPECT_EQ(d->SelStart(), 0);
}

TEST_F(MultiColumnTest, TheIndexSetterAndTheSelectionSteps) {
  std::vector<QStringList> rows;
  for (int i = 0; i < 25; ++i) rows.push_back({QStringLiteral("Row %1").arg(i), QStringLiteral("x")});
  rows[7] = {};  // an item without texts
  TKitMultiColumnDropDown* d = Make(rows, 2);
  struct TCase {
    const char* Step;
    int Before, After, Selects;
  };
  const TCase cases[] = {
      {"set 3", -1, 3, 0},     {"set 25", 3, 3, 0},      {"set -1", 3, -1, 0},     {"set -4", 3, -1, 0},
      {"set 7", -1, 7, 0},     {"next", -1, 0, 1},       {"next", 24, 24, 0},      {"next", 5, 6, 1},
      {"previous", -1, 0, 1},  {"previous", 0, 0, 0},    {"previous", 9, 8, 1},    {"first", 9, 0, 1},
      {"first", 0, 0, 0},      {"last", 3, 24, 1},       {"last", 24, 24, 0},      {"page down", -1, 0, 1},
      {"page down", 3, 13, 1}, {"page down", 20, 24, 1}, {"page down", 24, 24, 0}, {"page up", -1, 0, 1},
      {"page up", 13, 3, 1},   {"page up", 4, 0, 1},     {"page up", 0, 0, 0},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(testing::Message() << k.Step << " from " << k.Before);
    d->SetItemIndex(k.Before);
    Selects = 0;
    const QString step = QString::fromLatin1(k.Step);
    if (step == u"set 3"_qs) d->SetItemIndex(3);
    if (step == u"set 25"_qs) d->SetItemIndex(25);
    if (step == u"set -1"_qs) d->SetItemIndex(-1);
    if (step == u"set -4"_qs) d->SetItemIndex(-4);
    if (step == u"set 7"_qs) d->SetItemIndex(7);
    if (step == u"next"_qs) d->SelectNext();
    if (step == u"previous"_qs) d->SelectPrevious();
    if (step == u"first"_qs) d->SelectFirst();
    if (step == u"last"_qs) d->SelectLast();
    if (step == u"page down"_qs) d->SelectPageDown();
    if (step == u"page up"_qs) d->SelectPageUp();
    EXPECT_EQ(d->ItemIndex(), k.After);
    const QString expected = k.After < 0 ? QString() : d->Items()->Items(k.After)->ColumnText(0);
    EXPECT_EQ(d->Text(), expected);
    EXPECT_EQ(Selects, k.Selects);
  }
  // A negative lookup column shows no text; the lookup by value follows
  // the lookup column.
  d->SetItemIndex(2);
  EXPECT_EQ(d->GetItemIndex(u"Row 2"_qs), 2);
  EXPECT_EQ(d->GetItemIndex(u"row 2"_qs), -1);
  EXPECT_EQ(d->Items()->IndexInColumn(1, u"x"_qs), 0);
  d->SetLookupColumn(-1);
  d->SetItemIndex(4);
  EXPECT_EQ(d->ItemIndex(), 4);
  EXPECT_EQ(d->Text(), QString());
  EXPECT_EQ(d->GetItemIndex(u"Row 4"_qs), -1);
  // Without items the steps do nothing.
  TKitMultiColumnDropDown* empty = Make({});
  Selects = 0;
  empty->SelectNext();
  empty->SelectLast();
  empty->SelectPageDown();
  EXPECT_EQ(empty->ItemIndex(), -1);
  EXPECT_EQ(Selects, 0);
}

TEST_F(MultiColumnTest, KeysInTheClosedEditStepTheItems) {
  std::vector<QStringList> rows;
  for (int i = 0; i < 30; ++i) rows.push_back({QStringLiteral("Item %1").arg(i)});
  struct TCase {
    const char* Name;
    bool EditorEnabled;
    int Start;
    WORD Key;
    int After;
  };
  const TCase cases[] = {
      {"down", true, 4, VK_DOWN, 5},
      {"up", true, 4, VK_UP, 3},
      {"page down", true, 4, VK_NEXT, 14},
      {"page up", true, 14, VK_PRIOR, 4},
      {"down from none", true, -1, VK_DOWN, 0},
      {"end with the editor: caret only", true, 4, VK_END, 4},
      {"end without the editor", false, 4, VK_END, 29},
      {"home without the editor", false, 4, VK_HOME, 0},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TKitMultiColumnDropDown* d = Make(rows, 1);
    d->SetEditorEnabled(k.EditorEnabled);
    d->SetItemIndex(k.Start);
    Focus(d);
    Key(k.Key);
    EXPECT_EQ(d->ItemIndex(), k.After);
    EXPECT_FALSE(d->DroppedDown());
    EXPECT_TRUE(d->Focused());  // the key did not move the focus away
    delete d;
  }
}

TEST_F(MultiColumnTest, ThePopupHeightIsSnappedToWholeRows) {
  struct TCase {
    const char* Name;
    bool Sizeable;
    int HeaderBar;  // 0: no header bar
    int HeaderHeight, RowHeight, Height;
    int Expected;
  };
  const TCase cases[] = {
      {"defaults: 7 rows", false, 0, 25, 22, 200, 181},
      {"a 30-pixel header bar: 6 rows", false, 30, 25, 22, 200, 189},
      {"rows of 30 under a 20-pixel header", false, 0, 20, 30, 200, 172},
      {"a sizeable pop-up keeps its height", true, 0, 25, 22, 200, 200},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TKitMultiColumnDropDown* d = Cities();
    d->SetDropDownSizeable(k.Sizeable);
    d->DropDownHeader()->SetVisible(k.HeaderBar > 0);
    if (k.HeaderBar > 0) d->DropDownHeader()->SetHeight(k.HeaderBar);
    d->DropDownFooter()->SetVisible(false);
    d->SetHeaderHeight(k.HeaderHeight);
    d->SetDropDownRowHeight(k.RowHeight);
    d->SetDropDownHeight(k.Height);
    Focus(d);
    d->ShowDropDown();
    Pump();
    ASSERT_TRUE(d->DroppedDown());
    EXPECT_EQ(d->Popup()->Height(), k.Expected);
    if (!k.Sizeable) {
      // The table shows whole rows: header row, then n item rows.
      EXPECT_EQ(d->ColGrid()->RowHeights(0), k.HeaderHeight);
      EXPECT_EQ(d->ColGrid()->RowHeights(1), k.RowHeight);
    }
    d->HideDropDown(true);
    delete d;
  }
}

TEST_F(MultiColumnTest, ColumnWidthsFollowThePopupWidthWithTheErrorCarried) {
  struct TCase {
    const char* Name;
    std::vector<int> Widths;
    int PopupWidth;
    bool ScrollBar;
    std::vector<int> Expected;
  };
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  const TCase cases[] = {
      {"three of 50 in 300: the error passes 1 at the third", {50, 50, 50}, 300, false, {99, 99, 100}},
      {"four of 10 in 100", {10, 10, 10, 10}, 100, false, {24, 24, 25, 24}},
      {"two of 100 in 201", {100, 100}, 201, false, {100, 100}},
      {"30 and 60 in 200", {30, 60}, 200, false, {66, 132}},
      {"three of 50 in 300 less the scroll bar", {50, 50, 50}, 300 + bar, true, {99, 99, 100}},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TKitMultiColumnDropDown* d = Make({{u"a"_qs}}, int(k.Widths.size()));
    for (size_t c = 0; c < k.Widths.size(); ++c) d->Columns()->Items(int(c))->SetWidth(k.Widths[c]);
    EXPECT_EQ(d->ScaledColumnWidths(k.PopupWidth, k.ScrollBar), k.Expected);
    delete d;
  }
  // The open pop-up: a 300-pixel pop-up with three columns of 50 and two
  // items (no scroll bar) draws 99, 99 and 100; the Width settings stay.
  TKitMultiColumnDropDown* d = Make({{u"a"_qs}, {u"b"_qs}}, 3);
  for (int c = 0; c < 3; ++c) d->Columns()->Items(c)->SetWidth(50);
  d->SetDropDownAutoWidth(false);
  d->SetDropDownWidth(300);
  Focus(d);
  d->ShowDropDown();
  Pump();
  ASSERT_TRUE(d->DroppedDown());
  ASSERT_EQ(d->Popup()->Width(), 300);
  EXPECT_EQ(d->ColGrid()->ColWidths(0), 99);
  EXPECT_EQ(d->ColGrid()->ColWidths(1), 99);
  EXPECT_EQ(d->ColGrid()->ColWidths(2), 100);
  EXPECT_EQ(d->Columns()->Items(2)->Width(), 50);
  d->HideDropDown(true);
}

TEST_F(MultiColumnTest, ThePopupIsAsWideAsTheTable) {
  struct TCase {
    const char* Name;
    int Items;
    bool ScrollBar;
  };
  const TCase cases[] = {{"all rows in view", 3, false}, {"more rows than fit", 40, true}};
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    std::vector<QStringList> rows;
    for (int i = 0; i < k.Items; ++i) rows.push_back({QStringLiteral("R%1").arg(i), u"b"_qs});
    TKitMultiColumnDropDown* d = Make(rows, 2);
    d->Columns()->Items(0)->SetWidth(70);
    d->Columns()->Items(1)->SetWidth(90);
    d->SetColumnSizeWithDropDown(false);
    Focus(d);
    d->ShowDropDown();
    Pump();
    ASSERT_TRUE(d->DroppedDown());
    const int expected = 160 + (k.ScrollBar ? GetSystemMetrics(SM_CXVSCROLL) : 0) + 2 * d->DropDownBorderWidth();
    EXPECT_EQ(d->Popup()->Width(), expected);
    EXPECT_EQ(d->ColGrid()->RowCount(), k.Items + 1);
    d->HideDropDown(true);
    delete d;
  }
}

TEST_F(MultiColumnTest, KeysAndClicksInThePopup) {
  struct TCase {
    const char* Name;
    std::vector<WORD> Keys;  // in the open table
    WORD Close;              // 0: a click on the row of item 3
    int Index, Selects;
    bool AllSelected;  // the edit's text is selected afterwards
  };
  const TCase cases[] = {
      {"down twice then Escape brings the opening item back", {VK_DOWN, VK_DOWN}, VK_ESCAPE, 1, 0, false},
      {"down then Return accepts", {VK_DOWN}, VK_RETURN, 2, 1, false},
      {"page down then Tab accepts and selects the text", {VK_NEXT}, VK_TAB, 4, 0, true},
      {"up at the first row stays", {VK_UP, VK_UP, VK_UP}, VK_RETURN, 0, 1, false},
      {"a click on a row picks it", {}, 0, 3, 1, false},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TKitMultiColumnDropDown* d = Cities();
    d->SetItemIndex(1);
    Focus(d);
    Key(VK_F4);
    Pump();
    ASSERT_TRUE(d->DroppedDown());
    ASSERT_NE(d->ColGrid(), nullptr);
    EXPECT_EQ(d->ColGrid()->Row(), 2);
    Selects = 0;
    for (WORD key : k.Keys) Key(key);
    Pump();
    EXPECT_TRUE(d->DroppedDown());  // moving in the table keeps it open
    if (!k.Keys.empty()) EXPECT_EQ(d->Text(), d->Items()->Items(d->ColGrid()->Row() - 1)->ColumnText(0));
    if (k.Close) {
      Key(k.Close);
    } else {
      const TRect cell = d->ColGrid()->CellRect(1, 4);
      Click(d->ColGrid(), (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    }
    Pump();
    EXPECT_FALSE(d->DroppedDown());
    EXPECT_EQ(d->ItemIndex(), k.Index);
    EXPECT_EQ(d->Text(), d->Items()->Items(k.Index)->ColumnText(0));
    EXPECT_EQ(Selects, k.Selects);
    if (k.AllSelected) EXPECT_EQ(d->SelLength(), int(d->Text().size()));
    delete d;
  }
}

TEST_F(MultiColumnTest, TypingInTheOpenTableLooksUp) {
  struct TCase {
    const char* Name;
    QString Typed;
    QString Text;
    int Index, Row, SelStart;
  };
  const TCase cases[] = {
      {"m finds Madrid", u"m"_qs, u"Madrid"_qs, 0, 1, 1},
      {"m u finds Munich", u"mu"_qs, u"Munich"_qs, 2, 3, 2},
      {"m á finds Málaga", u"má"_qs, u"Málaga"_qs, 1, 2, 2},
      {"m x starts again at x: nothing", u"mx"_qs, u"Madrid"_qs, 0, 1, 1},
      {"m o starts again at o: Oslo", u"mo"_qs, u"Oslo"_qs, 4, 5, 1},
      {"# finds the annex", u"#"_qs, u"#7 Annex"_qs, 5, 6, 1},
      {"( finds the bracket", u"("_qs, u"(none)"_qs, 6, 7, 1},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TKitMultiColumnDropDown* d = Cities();
    d->Items()->Add()->Text()->Add(u"#7 Annex"_qs);
    d->Items()->Add()->Text()->Add(u"(none)"_qs);
    d->EndUpdate();
    Focus(d);
    Key(VK_F4);
    Pump();
    ASSERT_TRUE(d->DroppedDown());
    Type(k.Typed);
    EXPECT_TRUE(d->DroppedDown());
    EXPECT_EQ(d->Text(), k.Text);
    EXPECT_EQ(d->ItemIndex(), k.Index);
    EXPECT_EQ(d->ColGrid()->Row(), k.Row);
    EXPECT_EQ(d->SelStart(), k.SelStart);
    EXPECT_EQ(d->SelLength(), int(k.Text.size()) - k.SelStart);
    Key(VK_RETURN);
    Pump();
    EXPECT_FALSE(d->DroppedDown());
    EXPECT_EQ(d->ItemIndex(), k.Index);
    delete d;
  }
}

TEST_F(MultiColumnTest, TheTableReportsCellsAndHoverFollowsTheMouse) {
  TKitMultiColumnDropDown* d = Make({{u"Madrid"_qs, u"Spain"_qs}, {u"Lonely"_qs}, {u"Oslo"_qs, u"Norway"_qs}}, 2);
  QStringList clicks;
  d->OnDropDownCellClick = [&](TObject*, int ACol, int ARow, const QString& AValue) {
    clicks << QStringLiteral("%1,%2:%3").arg(ACol).arg(ARow).arg(AValue);
  };
  d->SetHoverSelect(true);
  Focus(d);
  d->ShowDropDown();
  Pump();
  ASSERT_TRUE(d->DroppedDown());
  clicks.clear();
  // Hovering over row 2 (the item without a second text) moves the
  // selection and the text at once.
  const TRect cell = d->ColGrid()->CellRect(1, 2);
  MouseMove(d->ColGrid(), (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
  Pump();
  EXPECT_EQ(d->ColGrid()->Row(), 2);
  EXPECT_EQ(d->ItemIndex(), 1);
  EXPECT_EQ(d->Text(), u"Lonely"_qs);
  ASSERT_FALSE(clicks.isEmpty());
  EXPECT_EQ(clicks.last(), u"0,2:Lonely"_qs);  // row selection reports the first column
  d->HideDropDown(true);
  EXPECT_EQ(d->ItemIndex(), -1);  // a cancelled close brings the index back
}

TEST_F(MultiColumnTest, AssignCopiesTheSettingsAndTheHeaderFont) {
  TKitMultiColumnDropDown* source = Cities();
  source->HeaderFont()->SetName(u"DejaVu Serif"_qs);
  source->HeaderFont()->SetColor(0x123456);
  source->SetCaseSensitive(true);
  source->SetDropDownRowHeight(31);
  source->SetHeaderColor(0x010203);
  source->SetLookupColumn(1);
  source->SetSelectionTextColor(0x00FF00);
  source->SetItemIndex(2);
  TKitMultiColumnDropDown* copy = Make({});
  copy->SetTextDirect(u"kept"_qs);
  copy->Assign(source);
  EXPECT_EQ(copy->HeaderFont()->Name(), u"DejaVu Serif"_qs);
  EXPECT_EQ(copy->HeaderFont()->Color(), 0x123456);
  EXPECT_TRUE(copy->CaseSensitive());
  EXPECT_EQ(copy->DropDownRowHeight(), 31);
  EXPECT_EQ(copy->HeaderColor(), 0x010203);
  EXPECT_EQ(copy->LookupColumn(), 1);
  EXPECT_EQ(copy->SelectionTextColor(), 0x00FF00);
  EXPECT_EQ(copy->Items()->Count(), 5);
  EXPECT_EQ(copy->Columns()->Count(), 3);
  EXPECT_EQ(copy->Columns()->Items(0)->Header(), u"City"_qs);
  EXPECT_EQ(copy->ItemIndex(), 2);
  EXPECT_EQ(copy->LookupItems().value(2), u"Germany"_qs);
}

TEST_F(MultiColumnTest, StylesWriteTheTablesColours) {
  struct TCase {
    const char* Name;
    TVDXStyle Style;
    TColor Header, HeaderTo, HeaderFont, Line, FixedLine, Selection, SelectionTo, SelectionText;
    TSelectionColorStyle SelectionStyle;
  };
  const TCase cases[] = {
      {"2019 Black", tsOffice2019Black, 0x303132, clNone, 0xFFFFFF, 0xD4D4D4, 0x999999, 0x505050, 0x505050, 0xFFFFFF,
       scCustom},
      {"2016 White", tsOffice2016White, 0xFFFFFF, clNone, 0x000000, 0xD4D4D4, 0xD4D4D4, 0xE3BDA3, 0xE3BDA3, 0x000000,
       scCustom},
      {"Windows 7", tsWindows7, 0xFDFBFA, 0xFDF3EB, 0x000000, 0xFBD6B8, 0xFBD6B8, 0xFCEBDC, 0xFCDBC1, 0x000000,
       scWindows7},
      {"2003 Blue", tsOffice2003Blue, 0xD68759, 0x933803, 0xFFFFFF, 0x962D00, 0x962D00, 0xD7FFFD, 0x58D4FC, 0x000000,
       scOffice2007},
      {"XP", tsWindowsXP, clBtnFace, clBtnFace, 0x000000, 0xC0C0C0, 0x000000, clHighlight, clHighlight, clHighlightText,
       scCustom},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TKitMultiColumnDropDown* d = Cities();
    d->SetComponentStyle(k.Style);
    EXPECT_EQ(d->HeaderColor(), k.Header);
    EXPECT_EQ(d->HeaderColorTo(), k.HeaderTo);
    EXPECT_EQ(d->HeaderFont()->Color(), k.HeaderFont);
    EXPECT_EQ(d->LineColor(), k.Line);
    EXPECT_EQ(d->FixedLineColor(), k.FixedLine);
    EXPECT_EQ(d->SelectionColor(), k.Selection);
    EXPECT_EQ(d->SelectionColorTo(), k.SelectionTo);
    EXPECT_EQ(d->SelectionTextColor(), k.SelectionText);
    EXPECT_EQ(d->SelectionColorStyle(), k.SelectionStyle);
    delete d;
  }
  // tsCustom switches only the selection colour style to custom.
  TKitMultiColumnDropDown* d = Cities();
  EXPECT_EQ(d->SelectionColorStyle(), scOffice2007);
  EXPECT_EQ(d->LineColor(), 0xF1EDEB);
  d->SetComponentStyle(tsCustom);
  EXPECT_EQ(d->SelectionColorStyle(), scCustom);
  EXPECT_EQ(d->LineColor(), 0xF1EDEB);
  EXPECT_EQ(d->HeaderColor(), 0xFFFFFF);
}

TEST_F(MultiColumnTest, ColumnsAndItemsStreamAndReadBack) {
  TKitMultiColumnDropDown* source = Cities();
  source->SetName(u"multi"_qs);
  source->Columns()->Items(1)->SetAlignment(taRightJustify);
  source->Columns()->Items(1)->SetColor(0x00EEFF);
  source->Columns()->Items(2)->SetColumnType(ctImage);
  source->Columns()->Items(2)->SetAutoSize(true);
  source->Columns()->Items(0)->Font()->SetStyle({fsBold});
  source->Items()->Items(3)->SetImageIndex(4);
  source->Items()->Items(3)->SetTag(77);
  source->SetLookupColumn(1);
  source->SetLookupIncr(true);
  source->SetCaseSensitive(true);
  source->SetHeaderHeight(31);
  source->SetDropDownRowHeight(19);
  source->SetHoverSelect(true);
  source->SetColumnSizing(true);
  source->SetItemIndex(3);
  TMemoryStream stream;
  stream.WriteComponent(source);
  auto copy = std::make_unique<TKitMultiColumnDropDown>(nullptr);
  stream.SetPosition(0);
  stream.ReadComponent(copy.get());
  ASSERT_EQ(copy->Columns()->Count(), 3);
  EXPECT_EQ(copy->Columns()->Items(0)->Header(), u"City"_qs);
  EXPECT_EQ(copy->Columns()->Items(0)->Width(), 60);
  EXPECT_EQ(copy->Columns()->Items(0)->Font()->Style(), TFontStyles{fsBold});
  EXPECT_EQ(copy->Columns()->Items(1)->Alignment(), taRightJustify);
  EXPECT_EQ(copy->Columns()->Items(1)->Color(), 0x00EEFF);
  EXPECT_EQ(copy->Columns()->Items(2)->ColumnType(), ctImage);
  EXPECT_TRUE(copy->Columns()->Items(2)->AutoSize());
  ASSERT_EQ(copy->Items()->Count(), 5);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(copy->Items()->Items(i)->Text()->Text(), source->Items()->Items(i)->Text()->Text());
  EXPECT_EQ(copy->Items()->Items(3)->ImageIndex(), 4);
  EXPECT_EQ(copy->Items()->Items(3)->Tag(), 77);
  EXPECT_EQ(copy->LookupColumn(), 1);
  EXPECT_TRUE(copy->LookupIncr());
  EXPECT_TRUE(copy->CaseSensitive());
  EXPECT_EQ(copy->HeaderHeight(), 31);
  EXPECT_EQ(copy->DropDownRowHeight(), 19);
  EXPECT_TRUE(copy->HoverSelect());
  EXPECT_TRUE(copy->ColumnSizing());
  EXPECT_EQ(copy->ItemIndex(), 3);
  EXPECT_EQ(copy->Text(), u"Portugal"_qs);
  // The lookup list is built after reading: completion works at once.
  EXPECT_EQ(copy->LookupItems().value(2), u"Germany"_qs);
}

TEST_F(MultiColumnTest, AutoSizedColumnsAndWrappedRowsFitTheirTexts) {
  TKitMultiColumnDropDown* d =
      Make({{u"A"_qs, u"short"_qs}, {u"B"_qs, u"a much longer text that needs room to be read whole"_qs}}, 2);
  d->Columns()->Items(0)->SetWidth(40);
  d->Columns()->Items(1)->SetWidth(40);
  d->Columns()->Items(1)->SetAutoSize(true);
  d->SetColumnSizeWithDropDown(false);
  Focus(d);
  d->ShowDropDown();
  Pump();
  ASSERT_TRUE(d->DroppedDown());
  TBitmap measure;
  measure.Canvas()->Font()->Assign(d->Columns()->Items(1)->Font());
  const int longWidth = measure.Canvas()->TextWidth(d->Items()->Items(1)->ColumnText(1));
  // The widest text plus its margin decides the width of the table's
  // column; the drop-down's own column keeps its setting.
  const int fitted = d->ColGrid()->Columns()->Items(1)->Width();
  EXPECT_GE(fitted, longWidth + 6);
  EXPECT_LE(fitted, longWidth + 12);
  EXPECT_EQ(d->ColGrid()->ColWidths(1), fitted);
  EXPECT_EQ(d->Columns()->Items(1)->Width(), 40);
  EXPECT_EQ(d->ColGrid()->ColWidths(0), 40);
  d->HideDropDown(true);
  // A word-wrapped narrow column makes the long row taller than the short.
  d->Columns()->Items(1)->SetAutoSize(false);
  d->Columns()->Items(1)->SetWidth(80);
  d->Columns()->Items(1)->SetWordwrap(true);
  d->SetDropDownRowHeight(22);
  d->ShowDropDown();
  Pump();
  ASSERT_TRUE(d->DroppedDown());
  EXPECT_EQ(d->ColGrid()->RowHeights(1), 24);  // one line: at least 24
  EXPECT_GT(d->ColGrid()->RowHeights(2), 2 * measure.Canvas()->TextHeight(u"gh"_qs));
  d->HideDropDown(true);
}

TEST_F(MultiColumnTest, OpenInTwoStyles) {
  struct TStyle {
    const char* Name;
    TVDXStyle Style;
  };
  const TStyle styles[] = {{"windows7", tsWindows7}, {"office2019black", tsOffice2019Black}};
  for (const TStyle& st : styles) {
    SCOPED_TRACE(st.Name);
    TKitMultiColumnDropDown* d = Cities();
    d->SetComponentStyle(st.Style);
    d->SetItemIndex(2);
    d->SetDropDownSizeable(false);
    d->DropDownHeader()->SetVisible(false);
    d->DropDownFooter()->SetVisible(false);
    d->Columns()->Items(0)->SetWidth(80);
    d->Columns()->Items(1)->SetWidth(80);
    d->Columns()->Items(2)->SetWidth(60);
    d->Columns()->Items(2)->SetAlignment(taRightJustify);
    if (st.Style == tsOffice2019Black)
      for (int c = 0; c < 3; ++c) {
        d->Columns()->Items(c)->SetColor(0x444444);
        d->Columns()->Items(c)->Font()->SetColor(0xFFFFFF);
      }
    Focus(d);
    d->ShowDropDown();
    Pump();
    ASSERT_TRUE(d->DroppedDown());
    const QImage open = Grab(d->Popup());
    open.save(PicturePath(QStringLiteral("multicolumn-%1-open.png").arg(QString::fromLatin1(st.Name))));
    TKitColGrid* grid = d->ColGrid();
    const TPoint origin = grid->ClientToScreen(TPoint(0, 0));
    const TPoint popupOrigin = d->Popup()->ClientToScreen(TPoint(0, 0));
    const int dx = origin.X - popupOrigin.X, dy = origin.Y - popupOrigin.Y;
    auto area = [&](int Col, int Row) {
      const TRect r = grid->CellRect(Col, Row);
      return QRect(dx + r.Left, dy + r.Top, r.Width(), r.Height());
    };
    // The header row: its top in the header colour (a gradient's start).
    const QRect header = area(0, 0);
    EXPECT_TRUE(probe::Near(
        probe::At(open, header.left() + 4, header.top() + 1),
        qRgb(d->HeaderColor() & 0xFF, (d->HeaderColor() >> 8) & 0xFF, (d->HeaderColor() >> 16) & 0xFF), 12));
    // Header captions and cell texts are legible on their grounds.
    EXPECT_GT(probe::Legibility(open, header.adjusted(2, 2, -2, -2), 60).Ink, 10);
    const QRect plain = area(0, 1);
    EXPECT_GT(probe::Legibility(open, plain.adjusted(2, 2, -2, -2), 60).Ink, 10);
    // The selected row (item 2) stands apart from a plain row, and its text
    // is legible on it.
    const QRect selected = area(0, 3);
    const QRgb selectedGround = probe::Legibility(open, selected.adjusted(3, 3, -3, -3), 60).Ground;
    const QRgb plainGround = probe::Legibility(open, plain.adjusted(3, 3, -3, -3), 60).Ground;
    EXPECT_FALSE(probe::Near(selectedGround, plainGround, 6));
    EXPECT_GT(probe::Legibility(open, selected.adjusted(2, 2, -2, -2), 60).Ink, 10);
    // The grid line under a plain row in the line colour.
    const TColor line = d->LineColor();
    EXPECT_TRUE(probe::Near(probe::At(open, plain.left() + 10, plain.bottom()),
                            qRgb(line & 0xFF, (line >> 8) & 0xFF, (line >> 16) & 0xFF), 10));
    d->HideDropDown(true);
    delete d;
  }
}

// Items taken away without EndUpdate leave the lookup list behind:
// completion never picks an index past the items.
TEST_F(MultiColumnTest, AStaleLookupListPicksNoItemThatIsGone) {
  for (int left : {0, 2}) {
    SCOPED_TRACE(left);
    TKitMultiColumnDropDown* d = Cities();
    Focus(d);
    while (d->Items()->Count() > left) d->Items()->Delete(d->Items()->Count() - 1);
    Type(u"os"_qs);
    Pump();
    EXPECT_LT(d->ItemIndex(), d->Items()->Count());
    Key(VK_RETURN);
    Pump();
    EXPECT_LT(d->ItemIndex(), d->Items()->Count());
    delete d;
  }
}

// Items that begin with an earlier item's text ("Mad" after "Madrid"):
// the index setter, the steps and a click in the open table reach them;
// only typing completes.
TEST_F(MultiColumnTest, AnItemThatIsThePrefixOfAnEarlierOneCanBeChosen) {
  TKitMultiColumnDropDown* d =
      Make({{u"Madrid"_qs, u"Spain"_qs}, {u"Mad"_qs, u"Nowhere"_qs}, {u"Oslo"_qs, u"Norway"_qs}}, 2);
  Focus(d);
  d->SetItemIndex(1);
  EXPECT_EQ(d->ItemIndex(), 1);
  EXPECT_EQ(d->Text(), u"Mad"_qs);
  d->SetItemIndex(0);
  Key(VK_DOWN);
  Pump();
  EXPECT_EQ(d->ItemIndex(), 1);
  EXPECT_EQ(d->Text(), u"Mad"_qs);
  Key(VK_DOWN);
  Pump();
  EXPECT_EQ(d->ItemIndex(), 2);
  EXPECT_EQ(d->Text(), u"Oslo"_qs);
  // Typed, then a click on the "Mad" row of the open table.
  d->SelectAll();
  Type(u"m"_qs);
  Pump();
  EXPECT_EQ(d->Text(), u"madrid"_qs) << "the typed part as typed, the rest completed";
  EXPECT_EQ(d->ItemIndex(), 0);
  d->ShowDropDown();
  Pump();
  ASSERT_TRUE(d->DroppedDown());
  auto* g = d->ColGrid();
  ASSERT_NE(g, nullptr);
  const TRect cell = g->CellRect(0, 2);
  Click(g, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
  Pump();
  EXPECT_FALSE(d->DroppedDown());
  EXPECT_EQ(d->Text(), u"Mad"_qs);
  EXPECT_EQ(d->ItemIndex(), 1);
  delete d;
}

// The vertical line of a cell stands at its right edge less the offset;
// right to left one pixel further right in the table's own coordinates, so
// that the mirrored table shows its lines exactly mirrored.
TEST_F(MultiColumnTest, RightToLeftTheVerticalLinesAreMirroredExactly) {
  QList<int> columns[2];
  int width = 0;
  for (int rtl = 0; rtl < 2; ++rtl) {
    TKitMultiColumnDropDown* d = Cities();
    d->SetLineColor(TColor(kRed));
    d->ShowDropDown();
    Pump();
    TKitColGrid* t = d->ColGrid();
    ASSERT_NE(t, nullptr);
    t->SetBiDiMode(rtl ? bdRightToLeft : bdLeftToRight);
    t->Repaint();
    Pump();
    const QImage image = Grab(t);
    width = image.width();
    const TRect cell = t->CellRect(0, 1);
    const int y = (cell.Top + cell.Bottom) / 2;
    for (int x = 0; x < image.width(); ++x)
      if (probe::BgrAt(image, x, y) == kRed) columns[rtl] << x;
    d->HideDropDown(false);
    Pump();
    delete d;
    Clock->Advance(1000);
  }
  ASSERT_FALSE(columns[0].isEmpty());
  QList<int> mirrored;
  for (int x : columns[0]) mirrored.prepend(width - 1 - x);
  EXPECT_EQ(columns[1], mirrored);
}

// Enter in the open table takes the row the person moved to, however the
// move was made (keys, the wheel, a typed lookup), and tells OnSelect; on
// the row the table opened with, untouched, it closes the list as it
// stands. The wheel moves the table's row (not the item) until Enter.
TEST_F(MultiColumnTest, EnterTakesTheRowTheWheelOrALookupMovedTo) {
  struct TCase {
    const char* Name;
    std::function<void(TKitMultiColumnDropDown*)> Move;  // in the open table
    int Index, Selects;
  };
  const TCase cases[] = {
      {"nothing moved", [](TKitMultiColumnDropDown*) {}, 1, 0},
      {"the wheel two rows down",
       [](TKitMultiColumnDropDown* d) {
         const TRect cell = d->ColGrid()->CellRect(0, 2);
         Wheel(d->ColGrid(), -2, cell.Left + 4, cell.Top + 4);
       },
       3, 1},
      {"Down", [](TKitMultiColumnDropDown*) { Key(VK_DOWN); }, 2, 1},
      {"o typed", [](TKitMultiColumnDropDown*) { Type(u"o"_qs); }, 4, 1},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TKitMultiColumnDropDown* d = Cities();
    d->SetItemIndex(1);
    Focus(d);
    Key(VK_F4);
    Pump();
    ASSERT_TRUE(d->DroppedDown());
    Selects = 0;
    k.Move(d);
    Pump();
    ASSERT_TRUE(d->DroppedDown());
    const int row = d->ColGrid()->Row();
    Key(VK_RETURN);
    Pump();
    EXPECT_FALSE(d->DroppedDown());
    EXPECT_EQ(row - 1, k.Index) << "the row the table showed";
    EXPECT_EQ(d->ItemIndex(), k.Index);
    EXPECT_EQ(d->Text(), d->Items()->Items(k.Index)->ColumnText(0));
    EXPECT_EQ(Selects, k.Selects);
    delete d;
  }
}

// Cutting and pasting with the keys changes the text as typing does: the
// key's release sets the modified state from the text (set while text is
// left, cleared when none is).
TEST_F(MultiColumnTest, CutAndPasteKeysUpdateTheModifiedState) {
  struct TClipCase {
    const char* Name;
    QString Start;
    int SelStart, SelLength;
    Word Key;  // with Ctrl
    QString Text;
    bool Modified;
  };
  const TClipCase cases[] = {
      {"Ctrl+X of the whole text", u"Oslo"_qs, 0, 4, 'X', QString(), false},
      {"Ctrl+X of a part", u"Oslo"_qs, 2, 2, 'X', u"Os"_qs, true},
      {"Ctrl+V into nothing", QString(), 0, 0, 'V', u"Munich"_qs, true},
      {"Ctrl+V over the whole text", u"Oslo"_qs, 0, 4, 'V', u"Munich"_qs, true},
  };
  TKitMultiColumnDropDown* d = Cities();
  Focus(d);
  for (const TClipCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Clipboard()->SetAsText(u"Munich"_qs);
    d->SetTextDirect(c.Start);
    d->SetSelStart(c.SelStart);
    d->SetSelLength(c.SelLength);
    // The opposite of the state the key must leave.
    d->SetModified(!c.Modified);
    Key(c.Key, TShiftState{ssCtrl});
    Pump();
    EXPECT_EQ(d->Text(), c.Text);
    EXPECT_EQ(d->Modified(), c.Modified);
  }
}

// A cancelled pop-up gives back its text and its item together: a change
// handler that reads the item while the text comes back reads the item of
// that text, not the row the person moved to.
TEST_F(MultiColumnTest, CancelledPopupTellsTheTextWithItsItem) {
  struct TCase {
    const char* Name;
    int Start;
    std::vector<WORD> Keys;
  };
  const TCase cases[] = {
      {"item 1, down twice", 1, {VK_DOWN, VK_DOWN}},
      {"item 3, up", 3, {VK_UP}},
      {"item 0, end", 0, {VK_END}},
      {"no item, down", -1, {VK_DOWN, VK_DOWN}},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TKitMultiColumnDropDown* d = Cities();
    Focus(d);
    ExpectCancelGivesBackTextWithItem<TKitMultiColumnDropDown>(
        d, k.Start, k.Keys, [d](int i) { return d->Items()->Items(i)->ColumnText(0); });
    delete d;
  }
}

// Return on a text that names an item in another letter case takes the
// item's own case and tells the change.
TEST_F(MultiColumnTest, ReturnOnAnotherCaseTellsTheChange) {
  const QString typed[] = {u"MADRID"_qs, u"oslo"_qs, u"MÁLAGA"_qs};
  for (const QString& t : typed) {
    SCOPED_TRACE(t.toStdString());
    TKitMultiColumnDropDown* d = Cities();
    Focus(d);
    d->SetText(t);
    int changes = 0;
    d->OnChange = [&](TObject*) { ++changes; };
    Key(VK_RETURN);
    Pump();
    EXPECT_EQ(d->Text().compare(t, Qt::CaseInsensitive), 0);
    EXPECT_NE(d->Text(), t);
    EXPECT_GE(d->ItemIndex(), 0);
    EXPECT_EQ(changes, 1);
    delete d;
  }
}

// Items taken away under the chosen one (cleared, deleted, or a shorter
// list assigned) leave no ItemIndex past the list: it becomes -1 and the
// text empties, as setting -1 does, and Up then steps to the first item. A
// chosen item still in the list keeps its index and text, and a list
// emptied and filled again within one update keeps the choice.
TEST_F(MultiColumnTest, ItemsTakenAwayUnderTheChosenItemLeaveNoIndexPastThem) {
  struct TCase {
    const char* What;
    int Start;
    std::function<void(TDropDownItems*)> Change;
    int Index;
    const char* Text;
  };
  const auto shorter = [](TDropDownItems* items) {
    TDropDownItems other(nullptr);
    for (const char* city : {"Madrid", "Malaga", "Munich"}) other.Add()->Text()->Add(QString::fromLatin1(city));
    items->Assign(&other);
  };
  const TCase cases[] = {
      {"cleared", 3, [](TDropDownItems* i) { i->Clear(); }, -1, ""},
      {"the chosen last item deleted", 4, [](TDropDownItems* i) { i->Delete(4); }, -1, ""},
      {"an earlier item deleted under the last", 4, [](TDropDownItems* i) { i->Delete(0); }, -1, ""},
      {"a later item deleted", 2, [](TDropDownItems* i) { i->Delete(4); }, 2, "Munich"},
      {"a shorter list assigned", 4, shorter, -1, ""},
      {"a shorter list that still holds it", 0, shorter, 0, "Madrid"},
      {"cleared and filled again in one update", 4,
       [](TDropDownItems* i) {
         i->BeginUpdate();
         i->Clear();
         for (const char* city : {"Madrid", "Malaga", "Munich", "Evora", "Oslo"})
           i->Add()->Text()->Add(QString::fromLatin1(city));
         i->EndUpdate();
       },
       4, "Oslo"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.What);
    TKitMultiColumnDropDown* d = Cities();
    d->SetItemIndex(k.Start);
    k.Change(d->Items());
    EXPECT_EQ(d->ItemIndex(), k.Index);
    EXPECT_EQ(d->Text(), QString::fromLatin1(k.Text));
    // Up in the closed edit steps to an item that is there.
    if (d->Items()->Count() > 0 && k.Index < 0) {
      Focus(d);
      Key(VK_UP);
      EXPECT_EQ(d->ItemIndex(), 0);
      EXPECT_EQ(d->Text(), d->Items()->Items(0)->ColumnText(0));
    }
    delete d;
  }
}

// Assign copies the items and the index as they are and leaves the text
// alone, also where the edit's own index lay past the items it takes.
TEST_F(MultiColumnTest, AssignOfFewerItemsLeavesTheTextAlone) {
  TKitMultiColumnDropDown* source = Make({{u"Madrid"_qs, u"Spain"_qs}, {u"Oslo"_qs, u"Norway"_qs}});
  source->SetItemIndex(1);
  for (const int start : {4, 1, -1}) {
    SCOPED_TRACE(start);
    TKitMultiColumnDropDown* copy = Cities();
    copy->SetItemIndex(start);
    const QString text = copy->Text();
    int changes = 0;
    copy->OnChange = [&changes](TObject*) { ++changes; };
    copy->Assign(source);
    EXPECT_EQ(copy->Items()->Count(), 2);
    EXPECT_EQ(copy->ItemIndex(), 1);
    EXPECT_EQ(copy->Text(), text);
    EXPECT_EQ(changes, 0);
    delete copy;
  }
  delete source;
}
