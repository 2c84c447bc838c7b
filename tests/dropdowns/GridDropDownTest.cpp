// The grid drop-down: typed lookups in the edit and in the grid, the
// narrow-down, sorting by a header click that keeps the chosen item,
// application-filled rows, node rows, the pop-up's height, the selection
// steps, the published settings, the lookup index against a plain scan,
// and pictures of the open pop-up in two styles.

#include <QRandomGenerator>
#include <functional>

#include "dropdowns/KitGridDropDown.h"
#include "grid/model/KitGridUtils.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/Streams.h"
#include "tests/dropdowns/DropDownTestSupport.h"
#include "tests/support/PixelProbes.h"

using namespace vcltest;
using namespace droptest;
using namespace kitgriddropdown;
using namespace probe;

namespace {

struct TTownRow {
  const char* City;
  const char* Country;
  const char* Code;
};

// Towns in an order that no column sorts them into.
const TTownRow kTowns[] = {
    {"Madrid", "Spain", "28"},   {"Berlin", "Germany", "10"},        {"Malaga", "Spain", "29"},
    {"Munich", "Germany", "80"}, {"Amsterdam", "Netherlands", "11"}, {"Bern", "Switzerland", "30"},
    {"Lyon", "France", "69"},    {"Marseille", "France", "13"},      {"Basel", "Switzerland", "40"},
};
constexpr int kTownCount = int(std::size(kTowns));

class GridDropDownTest : public DropDownFormTest {
 public:
  TKitGridDropDown* Make(int Count = kTownCount) {
    auto* d = new TKitGridDropDown(Form.get());
    d->SetParent(Form.get());
    d->SetBounds(80, 80, 200, 21);
    d->SetTabStop(true);
    const char* headers[] = {"City", "Country", "Code"};
    for (const char* h : headers) {
      TDropDownColumn* c = d->Columns()->Add();
      c->SetHeader(QString::fromLatin1(h));
      c->SetWidth(90);
    }
    for (int i = 0; i < Count; ++i) {
      TDropDownItem* item = d->Items()->Add();
      item->Text()->Add(QString::fromLatin1(kTowns[i % kTownCount].City));
      item->Text()->Add(QString::fromLatin1(kTowns[i % kTownCount].Country));
      item->Text()->Add(QString::fromLatin1(kTowns[i % kTownCount].Code));
    }
    d->EndUpdate();
    d->OnSelect = [this](TObject*) { ++Selects; };
    d->OnChange = [this](TObject*) { ++Changes; };
    return d;
  }
  void Focus(TKitGridDropDown* d) {
    d->SetFocus();
    Pump();
    Selects = 0;
    Changes = 0;
  }
  // Makes the towns' drop-down looked up and sorted as given, focused and
  // opened on the third item (the tables whose handlers watch the open
  // grid's row start so).
  std::function<TKitGridDropDown*()> OpenOnAnItem(TLookupMethod Method, TGridSorting Sorting) {
    return [this, Method, Sorting]() -> TKitGridDropDown* {
      TKitGridDropDown* d = Make();
      d->SetLookupMethod(Method);
      d->SetSorting(Sorting);
      d->SetItemIndex(2);
      Focus(d);
      d->ShowDropDown();
      Pump();
      if (!d->DroppedDown()) ADD_FAILURE() << "the pop-up did not open";
      return d;
    };
  }
  // The lookup-column texts of the grid's data rows, in display order.
  static QStringList Shown(TKitGridDropDown* d, int Column = 0) {
    QStringList out;
    auto* g = d->GetGrid();
    for (int r = g->FixedRows(); r < g->RowCount(); ++r) out << g->Cells(Column, r);
    return out;
  }
  // The centre of a cell of the grid, in the grid's client coordinates.
  static TPoint CellCentre(TKitGridDropDown* d, int Col, int Row) {
    const TRect r = d->GetGrid()->CellRect(Col, Row);
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  int Selects = 0;
  int Changes = 0;
};

}  // namespace

// Typing into the closed edit completes from the lookup column; a list
// style tries a character that does not continue the entry on its own.
TEST_F(GridDropDownTest, TypingLooksUpTheLookupColumn) {
  struct TCase {
    const char* Name;
    TDropDownStyle Style;
    bool CaseSensitive;
    int LookupColumn;
    const char* Typed;
    const char* Text;
    int SelStart, SelLength, Index;
    bool Selected;
  };
  const TCase cases[] = {
      {"m finds Madrid", dsDropDown, false, 0, "m", "Madrid", 1, 5, 0, true},
      {"ma keeps Madrid", dsDropDown, false, 0, "ma", "Madrid", 2, 4, 0, true},
      {"mal goes on to Malaga", dsDropDown, false, 0, "mal", "Malaga", 3, 3, 2, true},
      {"mu finds Munich", dsDropDown, false, 0, "mu", "Munich", 2, 4, 3, true},
      {"ber finds Berlin, the first of Berlin and Bern", dsDropDown, false, 0, "ber", "Berlin", 3, 3, 1, true},
      {"bern is Bern", dsDropDown, false, 0, "bern", "Bern", 4, 0, 5, true},
      {"x matches nothing and stays", dsDropDown, false, 0, "x", "x", 1, 0, -1, false},
      {"case-sensitive M finds Madrid", dsDropDown, true, 0, "M", "Madrid", 1, 5, 0, true},
      {"lookup in the country column", dsDropDown, false, 1, "sw", "Switzerland", 2, 9, 5, true},
      {"list: a then b tries b alone", dsDropDownList, false, 0, "ab", "Berlin", 0, 0, 1, true},
      {"list: l finds Lyon", dsDropDownList, false, 0, "l", "Lyon", 0, 0, 6, true},
      {"list: q finds nothing", dsDropDownList, false, 0, "q", "", 0, 0, -1, false},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TKitGridDropDown* d = Make();
    d->SetStyle(k.Style);
    d->SetCaseSensitive(k.CaseSensitive);
    d->SetLookupColumn(k.LookupColumn);
    d->EndUpdate();
    Focus(d);
    Type(QString::fromLatin1(k.Typed));
    EXPECT_EQ(d->Text(), QString::fromLatin1(k.Text));
    if (k.Style == dsDropDown) {
      EXPECT_EQ(d->SelStart(), k.SelStart);
      EXPECT_EQ(d->SelLength(), k.SelLength);
    }
    EXPECT_EQ(d->ItemIndex(), k.Index);
    EXPECT_EQ(Selects > 0, k.Selected);
    delete d;
  }
}

// A completion raises OnChange twice: for the typed character and for the
// completed text.
TEST_F(GridDropDownTest, ACompletionRaisesOnChangeTwice) {
  TKitGridDropDown* d = Make();
  Focus(d);
  Type(QStringLiteral("B"));
  EXPECT_EQ(d->Text(), QStringLiteral("Berlin"));
  EXPECT_EQ(Changes, 2);
  Changes = 0;
  Type(QStringLiteral("q"));  // replaces the completed part; no match
  EXPECT_EQ(d->Text(), QStringLiteral("Bq"));
  EXPECT_EQ(Changes, 1);
}

// The narrow-down: each character narrows the grid to the rows whose
// lookup cell matches everything typed so far; Backspace widens again.
TEST_F(GridDropDownTest, NarrowDownFollowsWhatWasTyped) {
  struct TStep {
    const char* Keys;  // characters, "\b" for Backspace
    QStringList Rows;
    const char* Text;
  };
  const QStringList all = {"Madrid", "Berlin", "Malaga", "Munich", "Amsterdam", "Bern", "Lyon", "Marseille", "Basel"};
  const TStep steps[] = {
      {"m", {"Madrid", "Malaga", "Munich", "Amsterdam", "Marseille"}, "Madrid"},
      {"a", {"Madrid", "Malaga", "Marseille"}, "Madrid"},
      {"r", {"Marseille"}, "Marseille"},
      {"\b", {"Madrid", "Malaga", "Marseille"}, "Ma"},
      {"\b", {"Madrid", "Malaga", "Munich", "Amsterdam", "Marseille"}, "M"},
      {"\b", all, ""},
      {"be", {"Berlin", "Bern"}, "Berlin"},
      {"z", {}, "bez"},
  };
  TKitGridDropDown* d = Make();
  d->SetLookupMethod(lmNarrowDown);
  Focus(d);
  d->ShowDropDown();
  Pump();
  ASSERT_TRUE(d->DroppedDown());
  ASSERT_EQ(Shown(d), all);
  d->HideDropDown(false);
  Pump();
  Focus(d);
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Keys);
    for (const char* p = s.Keys; *p; ++p) {
      if (*p == '\b') Key(VK_BACK);
      else Type(QString(QLatin1Char(*p)));
    }
    EXPECT_EQ(Shown(d), s.Rows);
    // The typed part stays as typed; the rest comes from the first row.
    const QString want = QString::fromLatin1(s.Text);
    EXPECT_TRUE(want.isEmpty() ? d->Text().isEmpty() : d->Text().startsWith(want, Qt::CaseInsensitive))
        << "want " << s.Text << " got " << d->Text().toStdString();
  }
}

// A header click sorts the grid; the row shown afterwards is the row of the
// item chosen before, in either direction and for every column.
TEST_F(GridDropDownTest, SortingByAHeaderClickKeepsTheChosenItem) {
  struct TCase {
    const char* Name;
    int Column;
    int Clicks;
    int Item;
    QStringList Order;  // the city column after the sort
  };
  const TCase cases[] = {
      {"city ascending",
       0,
       1,
       3,
       {"Amsterdam", "Basel", "Berlin", "Bern", "Lyon", "Madrid", "Malaga", "Marseille", "Munich"}},
      {"city descending",
       0,
       2,
       3,
       {"Munich", "Marseille", "Malaga", "Madrid", "Lyon", "Bern", "Berlin", "Basel", "Amsterdam"}},
      {"code ascending",
       2,
       1,
       6,
       {"Berlin", "Amsterdam", "Marseille", "Madrid", "Malaga", "Bern", "Basel", "Lyon", "Munich"}},
      {"code descending, first item",
       2,
       2,
       0,
       {"Munich", "Lyon", "Basel", "Bern", "Malaga", "Madrid", "Marseille", "Amsterdam", "Berlin"}},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TKitGridDropDown* d = Make();
    d->SetSorting(gsSingleColumn);
    d->SetItemIndex(k.Item);
    int sorts = 0;
    d->OnGridClickSort = [&](TObject*, int) { ++sorts; };
    Focus(d);
    d->ShowDropDown();
    Pump();
    ASSERT_TRUE(d->DroppedDown());
    auto* g = d->GetGrid();
    ASSERT_EQ(g->Cells(0, g->Row()), QString::fromLatin1(kTowns[k.Item].City));
    for (int i = 0; i < k.Clicks; ++i) {
      const TPoint p = CellCentre(d, k.Column, 0);
      Click(g, p.X, p.Y);
      Pump();
    }
    EXPECT_EQ(sorts, k.Clicks);
    EXPECT_EQ(Shown(d), k.Order);
    EXPECT_EQ(g->Cells(0, g->Row()), QString::fromLatin1(kTowns[k.Item].City));
    EXPECT_EQ(d->ItemIndex(), k.Item);
    // A row picked in the sorted grid gives its own item.
    Key(VK_DOWN);
    Key(VK_RETURN);
    Pump();
    EXPECT_FALSE(d->DroppedDown());
    const int row = k.Order.indexOf(QString::fromLatin1(kTowns[k.Item].City)) + 1;
    if (row < k.Order.size()) {
      EXPECT_EQ(d->Text(), k.Order[row]);
      EXPECT_EQ(QString::fromLatin1(kTowns[d->ItemIndex()].City), k.Order[row]);
    }
    delete d;
  }
}

// A character typed into the open, sorted grid goes to the row holding the
// found item, not to the row with the item's number.
TEST_F(GridDropDownTest, TypingInTheSortedGridGoesToTheFoundItemsRow) {
  struct TCase {
    const char* Typed;
    const char* City;
  };
  const TCase cases[] = {{"l", "Lyon"}, {"mu", "Munich"}, {"a", "Amsterdam"}, {"bas", "Basel"}};
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Typed);
    TKitGridDropDown* d = Make();
    d->SetSorting(gsSingleColumn);
    Focus(d);
    d->ShowDropDown();
    Pump();
    auto* g = d->GetGrid();
    const TPoint p = CellCentre(d, 1, 0);  // sort by country
    Click(g, p.X, p.Y);
    Pump();
    Type(QString::fromLatin1(k.Typed));
    EXPECT_EQ(g->Cells(0, g->Row()), QString::fromLatin1(k.City));
    EXPECT_EQ(d->Text(), QString::fromLatin1(k.City));
    delete d;
  }
}

// Rows the program fills into the grid itself: the first lookup raises
// OnBeforeDropDown so the program can fill them; a found grid row 5 (one
// fixed row) is item 4.
TEST_F(GridDropDownTest, WithoutItemsTheProgramFillsTheGrid) {
  struct TCase {
    const char* Typed;
    int Index;
    const char* Text;
  };
  const TCase cases[] = {{"am", 4, "Amsterdam"}, {"ly", 6, "Lyon"}, {"m", 0, "Madrid"}, {"zz", -1, "zz"}};
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Typed);
    auto* d = new TKitGridDropDown(Form.get());
    d->SetParent(Form.get());
    d->SetBounds(80, 80, 200, 21);
    d->SetUseItems(false);
    int fills = 0;
    d->OnBeforeDropDown = [&](TObject*) {
      ++fills;
      auto* g = d->GetGrid();
      g->SetColCount(2);
      g->SetRowCount(kTownCount + 1);
      g->SetCells(0, 0, QStringLiteral("City"));
      for (int i = 0; i < kTownCount; ++i) {
        g->SetCells(0, i + 1, QString::fromLatin1(kTowns[i].City));
        g->SetCells(1, i + 1, QString::fromLatin1(kTowns[i].Country));
      }
    };
    Focus(d);
    Type(QString::fromLatin1(k.Typed));
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(d->ItemIndex(), k.Index);
    EXPECT_EQ(d->Text(), QString::fromLatin1(k.Text));
    if (k.Index >= 0) {
      QString found;
      int row = -1;
      EXPECT_TRUE(d->FindLookupText(QString::fromLatin1(k.Typed), found, row));
      EXPECT_EQ(row, k.Index + 1);
    }
    delete d;
  }
}

// With the defaults a 200-pixel pop-up holds 7 rows: 25 + 7 x 22 + 6 = 185,
// sizeable or not; a visible header bar takes its height first.
TEST_F(GridDropDownTest, ThePopupHeightSnapsToWholeRows) {
  struct TCase {
    const char* Name;
    bool Sizeable;
    int Height, RowHeight;
    int Expected;
  };
  const TCase cases[] = {
      {"defaults", false, 200, 22, 185},
      {"sizeable", true, 200, 22, 185},
      {"300 high", false, 300, 22, 295},
      {"rows of 30", false, 200, 30, 181},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TKitGridDropDown* d = Make();
    d->DropDownHeader()->SetVisible(false);
    d->DropDownFooter()->SetVisible(false);
    d->SetDropDownSizeable(k.Sizeable);
    d->SetDropDownHeight(k.Height);
    d->SetDropDownRowHeight(k.RowHeight);
    Focus(d);
    d->ShowDropDown();
    Pump();
    ASSERT_TRUE(d->DroppedDown());
    EXPECT_EQ(d->Popup()->Height(), k.Expected);
    d->HideDropDown(true);
    Pump();
    delete d;
  }
}

// At 144 dots per inch (scale 1.5) the rows, the header and the columns'
// fonts are scaled and rounded a half to the even number: 23 rows are 34
// high (34.5), 25 are 38 (37.5); a column font 11 pixels high is 16
// (16.5), one 13 high is 20 (19.5).
TEST_F(GridDropDownTest, ScaledRowsHeaderAndColumnFontsRoundAHalfToEven) {
  struct TRestore {
    ~TRestore() {
      for (int i = 0; i < Screen->MonitorCount(); ++i) Screen->SetMonitorPixelsPerInch(i, 0);
    }
  } restore;
  for (int i = 0; i < Screen->MonitorCount(); ++i) Screen->SetMonitorPixelsPerInch(i, 144);
  struct TCase {
    int RowHeight, HeaderHeight, FontHeight;
    int Row, Header, Font;
  };
  const TCase cases[] = {{23, 25, -11, 34, 38, -16}, {25, 23, -13, 38, 34, -20}};
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.RowHeight);
    TKitGridDropDown* d = Make();
    ASSERT_DOUBLE_EQ(GetFormDpiScale(d), 1.5);
    d->SetDropDownRowHeight(k.RowHeight);
    d->SetHeaderHeight(k.HeaderHeight);
    d->Columns()->Items(0)->Font()->SetHeight(k.FontHeight);
    QList<int> fonts;  // the first column's data cells, as painted
    d->OnGridGetCellColor = [&](TObject*, int ARow, int ACol, TGridDrawState, TBrush*, TFont* AFont) {
      if (ACol == 0 && ARow >= 1 && !fonts.contains(AFont->Height())) fonts << AFont->Height();
    };
    Focus(d);
    d->ShowDropDown();
    Pump();
    ASSERT_TRUE(d->DroppedDown());
    d->GetGrid()->Repaint();
    Pump();
    EXPECT_EQ(d->GetGrid()->DefaultRowHeight(), k.Row);
    EXPECT_EQ(d->GetGrid()->RowHeights(0), k.Header);
    EXPECT_EQ(fonts, QList<int>{k.Font});
    d->HideDropDown(true);
    Pump();
    delete d;
  }
}

// The closed edit steps through the items with the arrow and page keys;
// Home and End only in the list style. No step raises OnSelect.
TEST_F(GridDropDownTest, KeysStepThroughTheItems) {
  struct TCase {
    const char* Name;
    TDropDownStyle Style;
    int Start;
    WORD Key;
    int Expected;
  };
  const TCase cases[] = {
      {"down from none", dsDropDown, -1, VK_DOWN, 0},
      {"down", dsDropDown, 3, VK_DOWN, 4},
      {"down at the end", dsDropDown, 8, VK_DOWN, 8},
      {"up from none", dsDropDown, -1, VK_UP, 0},
      {"up", dsDropDown, 3, VK_UP, 2},
      {"up at the top", dsDropDown, 0, VK_UP, 0},
      {"page down", dsDropDown, 0, VK_NEXT, 8},
      {"page up", dsDropDown, 5, VK_PRIOR, 0},
      {"end in the list", dsDropDownList, 2, VK_END, 8},
      {"home in the list", dsDropDownList, 6, VK_HOME, 0},
      {"end in the edit is the caret's", dsDropDown, 2, VK_END, 2},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TKitGridDropDown* d = Make();
    d->SetStyle(k.Style);
    d->SetItemIndex(k.Start);
    Focus(d);
    Key(k.Key);
    EXPECT_EQ(d->ItemIndex(), k.Expected);
    EXPECT_EQ(d->Text(), k.Expected >= 0 ? QString::fromLatin1(kTowns[k.Expected].City) : QString());
    EXPECT_EQ(Selects, 0);
    delete d;
  }
}

// ItemIndex beyond the items is ignored; -1 empties the text.
TEST_F(GridDropDownTest, TheItemIndexSetter) {
  struct TCase {
    int Start, Set, Index;
    const char* Text;
  };
  const TCase cases[] = {{-1, 2, 2, "Malaga"}, {2, -1, -1, ""}, {2, 9, 2, "Malaga"}, {2, 100, 2, "Malaga"}};
  for (const TCase& k : cases) {
    TKitGridDropDown* d = Make();
    d->SetItemIndex(k.Start);
    d->SetItemIndex(k.Set);
    EXPECT_EQ(d->ItemIndex(), k.Index) << k.Set;
    EXPECT_EQ(d->Text(), QString::fromLatin1(k.Text)) << k.Set;
    delete d;
  }
}

// Items taken away under the chosen one (cleared, deleted, or a shorter
// list assigned) leave no ItemIndex past the list: it becomes -1 and the
// text empties, as setting -1 does. A chosen item still in the list keeps
// its index and text, and a list emptied and filled again within one
// update keeps the choice.
TEST_F(GridDropDownTest, ItemsTakenAwayUnderTheChosenItemLeaveNoIndexPastThem) {
  struct TCase {
    const char* What;
    int Start;
    std::function<void(TDropDownItems*)> Change;
    int Index;
    const char* Text;
  };
  const auto shorter = [](TDropDownItems* items) {
    TKitGridDropDown other(nullptr);
    for (int i = 0; i < 3; ++i) other.Items()->Add()->Text()->Add(QString::fromLatin1(kTowns[i].City));
    items->Assign(other.Items());
  };
  const TCase cases[] = {
      {"cleared", 5, [](TDropDownItems* i) { i->Clear(); }, -1, ""},
      {"the chosen last item deleted", 8, [](TDropDownItems* i) { i->Delete(8); }, -1, ""},
      {"an earlier item deleted under the last", 8, [](TDropDownItems* i) { i->Delete(0); }, -1, ""},
      {"a later item deleted", 2, [](TDropDownItems* i) { i->Delete(5); }, 2, "Malaga"},
      {"a shorter list assigned", 5, shorter, -1, ""},
      {"a shorter list that still holds it", 1, shorter, 1, "Berlin"},
      {"cleared and filled again in one update", 5,
       [](TDropDownItems* i) {
         i->BeginUpdate();
         i->Clear();
         for (const TTownRow& t : kTowns) i->Add()->Text()->Add(QString::fromLatin1(t.City));
         i->EndUpdate();
       },
       5, "Bern"},
  };
  for (const TCase& k : cases) {
    TKitGridDropDown* d = Make();
    d->SetItemIndex(k.Start);
    k.Change(d->Items());
    EXPECT_EQ(d->ItemIndex(), k.Index) << k.What;
    EXPECT_EQ(d->Text(), QString::fromLatin1(k.Text)) << k.What;
    // An index past the list would name no item: setting the first item
    // again must still work.
    if (d->Items()->Count() > 0) {
      d->SetItemIndex(0);
      EXPECT_EQ(d->ItemIndex(), 0) << k.What;
    }
    delete d;
  }
}

// Picking in the open grid: a click on a data row or Return chooses and
// closes; Escape brings back the item of the opening.
TEST_F(GridDropDownTest, PickingInTheGrid) {
  struct TCase {
    const char* Name;
    int Start;
    int ClickRow;      // -1: keys only
    const char* Keys;  // d: Down, u: Up, r: Return, e: Escape
    int Index;
    bool Open;
  };
  const TCase cases[] = {
      {"click on row 3", 0, 3, "", 2, false},
      {"down down return", 0, -1, "ddr", 2, false},
      {"down up return", 4, -1, "dur", 4, false},
      {"down escape brings back the opening item", 1, -1, "dde", 1, false},
      {"a click on the header chooses nothing", 5, 0, "", 5, true},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TKitGridDropDown* d = Make();
    d->SetItemIndex(k.Start);
    Focus(d);
    d->ShowDropDown();
    Pump();
    ASSERT_TRUE(d->DroppedDown());
    auto* g = d->GetGrid();
    if (k.ClickRow >= 0) {
      const TPoint p = CellCentre(d, 0, k.ClickRow);
      Click(g, p.X, p.Y);
      Pump();
    }
    for (const char* p = k.Keys; *p; ++p) {
      Key(*p == 'd' ? VK_DOWN : *p == 'u' ? VK_UP : *p == 'r' ? VK_RETURN : VK_ESCAPE);
      Pump();
    }
    EXPECT_EQ(d->DroppedDown(), k.Open);
    EXPECT_EQ(d->ItemIndex(), k.Index);
    EXPECT_EQ(d->Text(), QString::fromLatin1(kTowns[k.Index].City));
    if (d->DroppedDown()) d->HideDropDown(true);
    Pump();
    delete d;
  }
}

// The lookup index against a plain scan of the texts: the first item whose
// (folded) text starts with the prefix, for random texts and prefixes.
TEST(GridDropDownLookupIndex, FindsWhatAPlainScanFinds) {
  QRandomGenerator random(20261212);
  const QString alphabet = QStringLiteral("abAB\u00e9\u00c9z ");
  for (int round = 0; round < 20; ++round) {
    QStringList texts;
    const int n = int(random.bounded(1, 300));
    for (int i = 0; i < n; ++i) {
      QString t;
      const int len = int(random.bounded(0, 6));
      for (int j = 0; j < len; ++j) t += alphabet[int(random.bounded(int(alphabet.size())))];
      texts << t;
    }
    for (bool caseSensitive : {false, true}) {
      TLookupIndex index;
      index.Build(texts, caseSensitive);
      for (int q = 0; q < 200; ++q) {
        QString prefix;
        const int len = int(random.bounded(0, 4));
        for (int j = 0; j < len; ++j) prefix += alphabet[int(random.bounded(int(alphabet.size())))];
        int expected = -1;
        if (!prefix.isEmpty())
          for (int i = 0; i < n; ++i) {
            const QString a = caseSensitive ? texts[i] : texts[i].toUpper();
            const QString b = caseSensitive ? prefix : prefix.toUpper();
            if (a.startsWith(b)) {
              expected = i;
              break;
            }
          }
        ASSERT_EQ(index.FirstStartingWith(prefix), expected)
            << "round " << round << " prefix '" << prefix.toStdString() << "' case " << caseSensitive;
      }
    }
  }
}

// A click in column 0 of a node row leaves the choice and the pop-up as
// they were (that cell is the node's); a click in another column of the
// same row chooses it.
TEST_F(GridDropDownTest, AClickOnANodeCellDoesNotChooseTheRow) {
  struct TCase {
    const char* Name;
    int Col;
    bool Double;
    int Index;
    bool Open;
  };
  const TCase cases[] = {
      {"click on the node cell", 0, false, 5, true},
      {"click on another cell of the node row", 1, false, 0, false},
      {"click on a row under the node", 1, false, 1, false},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TKitGridDropDown* d = Make();
    d->MouseActions()->SetToggleNodeOnDblClick(true);
    d->SetItemIndex(5);
    Focus(d);
    d->ShowDropDown();
    Pump();
    auto* g = d->GetGrid();
    g->AddNode(1, 3);  // rows 1-3 under a node in row 1
    g->SetTopRow(1);   // the chosen row 6 was scrolled to the top
    Pump();
    ASSERT_TRUE(g->IsNode(1));
    const int rowsBefore = g->RowCount();
    const TPoint p = CellCentre(d, k.Col, k.Index == 1 ? 2 : 1);
    if (k.Double) DblClick(g, p.X, p.Y);
    else Click(g, p.X, p.Y);
    Pump();
    EXPECT_EQ(d->DroppedDown(), k.Open);
    EXPECT_EQ(d->ItemIndex(), k.Index);
    EXPECT_EQ(g->RowCount(), rowsBefore);
    if (d->DroppedDown()) d->HideDropDown(true);
    Pump();
    delete d;
  }
}

// Changed settings are written and read back by component streaming.
TEST_F(GridDropDownTest, ChangedSettingsAreWrittenAndReadBack) {
  auto* d = new TKitGridDropDown(Form.get());
  TDropDownColumn* c = d->Columns()->Add();
  c->SetHeader(QStringLiteral("Town"));
  c->SetWidth(120);
  c->SetColumnType(ctText);
  TDropDownItem* item = d->Items()->Add();
  item->Text()->Add(QStringLiteral("Lyon"));
  item->SetImageIndex(3);
  d->Items()->Add()->Text()->Add(QStringLiteral("Basel"));
  d->SetItemIndex(1);
  d->SetLookupMethod(lmNarrowDown);
  d->SetSorting(gsMultiColumn);
  d->SetStyle(dsDropDownList);
  d->SetDropDownRowHeight(30);
  d->SetHeaderColor(0x123456);
  d->SetGridEditable(true);
  d->SetCaseSensitive(true);
  d->SetUseItems(true);
  TMemoryStream stream;
  stream.WriteComponent(d);
  auto* e = new TKitGridDropDown(Form.get());
  stream.SetPosition(0);
  stream.ReadComponent(e);
  ASSERT_EQ(e->Columns()->Count(), 1);
  EXPECT_EQ(e->Columns()->Items(0)->Header(), QStringLiteral("Town"));
  EXPECT_EQ(e->Columns()->Items(0)->Width(), 120);
  ASSERT_EQ(e->Items()->Count(), 2);
  EXPECT_EQ(e->Items()->Items(0)->Text()->Strings(0), QStringLiteral("Lyon"));
  EXPECT_EQ(e->Items()->Items(0)->ImageIndex(), 3);
  EXPECT_EQ(e->ItemIndex(), 1);
  EXPECT_EQ(e->Text(), QStringLiteral("Basel"));
  EXPECT_EQ(e->LookupMethod(), lmNarrowDown);
  EXPECT_EQ(e->Sorting(), gsMultiColumn);
  EXPECT_EQ(e->Style(), dsDropDownList);
  EXPECT_FALSE(e->EditorEnabled());
  EXPECT_EQ(e->DropDownRowHeight(), 30);
  EXPECT_EQ(e->HeaderColor(), TColor(0x123456));
  EXPECT_TRUE(e->GridEditable());
  EXPECT_TRUE(e->CaseSensitive());
  // The read-back edit looks up its own items.
  QString found;
  int index = -1;
  EXPECT_TRUE(e->FindLookupText(QStringLiteral("Ly"), found, index));
  EXPECT_EQ(index, 0);
}

// The open pop-up in two styles: the chosen row in the style's selection
// colour, the header row, and the edit; kept as pictures.
TEST_F(GridDropDownTest, PicturesOfTheOpenPopupInTwoStyles) {
  struct TCase {
    const char* Name;
    TVDXStyle Style;
    uint32_t Selection;  // the chosen row's ground (BGR)
    uint32_t Ground;     // the rows' ground
    bool DarkHeader;
  };
  const TCase cases[] = {
      {"windows7", tsWindows7, 0xFCEBDC, 0xFFFFFF, false},
      {"office2019black", tsOffice2019Black, 0xB1B1B1, 0xFFFFFF, true},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TKitGridDropDown* d = Make();
    d->SetSorting(gsSingleColumn);
    d->SetUIStyle(k.Style);
    d->SetItemIndex(2);
    Focus(d);
    d->ShowDropDown();
    Pump();
    ASSERT_TRUE(d->DroppedDown());
    auto* g = d->GetGrid();
    const QImage popup = Grab(d->Popup());
    ASSERT_FALSE(popup.isNull());
    popup.save(PicturePath(QStringLiteral("griddropdown-%1-open.png").arg(QLatin1String(k.Name))));
    Grab(d).save(PicturePath(QStringLiteral("griddropdown-%1-edit.png").arg(QLatin1String(k.Name))));
    const TPoint gs = g->ClientToScreen(TPoint(0, 0));
    const TPoint ps = d->Popup()->ClientToScreen(TPoint(0, 0));
    const QPoint offset(gs.X - ps.X, gs.Y - ps.Y);
    const TRect chosen = g->CellRect(1, g->Row());
    const TRect other = g->CellRect(1, g->Row() + 2);
    // Probe a little right of the cell's left edge, under the text's height.
    const QPoint inChosen = QPoint(chosen.Right - 4, chosen.Top + 3) + offset;
    const QPoint inOther = QPoint(other.Right - 4, other.Top + 3) + offset;
    EXPECT_NE(BgrAt(popup, inChosen.x(), inChosen.y()), k.Ground) << "the chosen row stands out";
    EXPECT_TRUE(
        Near(At(popup, inOther.x(), inOther.y()), qRgb(k.Ground & 0xFF, (k.Ground >> 8) & 0xFF, k.Ground >> 16), 12));
    const TRect header = g->CellRect(2, 0);
    const QPoint inHeader = QPoint(header.Right - 6, (header.Top + header.Bottom) / 2) + offset;
    EXPECT_EQ(Luminance(At(popup, inHeader.x(), inHeader.y())) < 100, k.DarkHeader);
    EXPECT_EQ(g->Cells(0, g->Row()), QStringLiteral("Malaga"));
    EXPECT_EQ(g->SelectionColor(), TColor(k.Selection));
    d->HideDropDown(true);
    Pump();
    delete d;
  }
}

// Typing into the closed edit narrows the grid down and, with
// AutoShowDropDown, opens it: the opened grid shows each matching town
// once, and the rows come back whole when the text is emptied.
TEST_F(GridDropDownTest, ANarrowDownTypedBeforeTheOpeningSurvivesIt) {
  struct TCase {
    const char* Typed;
    QStringList Rows;
  };
  const TCase cases[] = {
      {"m", {"Madrid", "Malaga", "Munich", "Amsterdam", "Marseille"}},
      {"ma", {"Madrid", "Malaga", "Marseille"}},
      {"bas", {"Basel"}},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Typed);
    TKitGridDropDown* d = Make();
    d->SetLookupMethod(lmNarrowDown);
    d->SetAutoShowDropDown(true);
    Focus(d);
    Type(QString::fromLatin1(k.Typed));
    ASSERT_TRUE(d->DroppedDown());
    EXPECT_EQ(Shown(d), k.Rows);
    auto* g = d->GetGrid();
    EXPECT_EQ(g->RowCount() + g->NumHiddenRows(), kTownCount + 1);
    // Emptying the entry brings every row back, each once.
    for (int i = 0; k.Typed[i]; ++i) Key(VK_BACK);
    EXPECT_EQ(Shown(d).size(), kTownCount);
    EXPECT_EQ(g->NumHiddenRows(), 0);
    d->HideDropDown(true);
    Pump();
    delete d;
  }
}

// The component styles: header, lines and selection of the style's row;
// tsCustom leaves the colours as they were.
TEST_F(GridDropDownTest, ComponentStylesColourHeaderLinesAndSelection) {
  struct TCase {
    TVDXStyle Style;
    TColor Header, HeaderTo, HeaderFont, Line, FixedLine, Selection, SelectionTo, SelectionText;
  };
  const TColor keep = TColor(0x010203);  // the header font before the style
  const TCase cases[] = {
      {tsOffice2003Blue, 0xD68759, 0x933803, 0xFFFFFF, 0x962D00, 0x962D00, 0xD7FFFD, 0x58D4FC, 0x000000},
      {tsOffice2003Silver, 0xBDA4A5, 0x957475, keep, 0x947C7C, 0x947C7C, 0xD7FFFD, 0x58D4FC, 0x000000},
      {tsWindows7, 0xFDFBFA, 0xFDF3EB, 0x000000, 0xFBD6B8, 0xFBD6B8, 0xFCEBDC, 0xFCDBC1, 0x000000},
      {tsWindowsXP, clBtnFace, clBtnFace, 0x000000, 0xC0C0C0, 0x000000, clHighlight, clHighlight, clHighlightText},
      {tsOffice2016Black, 0x444444, clNone, 0xFFFFFF, 0x6A6A6A, 0x6A6A6A, 0x444444, 0x444444, 0xFFFFFF},
      {tsOffice2019White, 0xFFFFFF, clNone, 0x444444, 0xD4D4D4, 0xABABAB, 0xF9ECDE, 0xF9ECDE, 0x393A3B},
      {tsOffice2019Gray, 0x666666, clNone, 0xFFFFFF, 0xD4D4D4, 0x999999, 0x86888A, 0x86888A, 0x000000},
      {tsOffice2019Black, 0x262626, clNone, 0xDADADA, 0xD4D4D4, 0x999999, 0xB1B1B1, 0xB1B1B1, 0xFFFFFF},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(int(k.Style));
    TKitGridDropDown* d = Make();
    d->HeaderFont()->SetColor(keep);
    d->SetComponentStyle(k.Style);
    EXPECT_EQ(d->HeaderColor(), k.Header);
    EXPECT_EQ(d->HeaderColorTo(), k.HeaderTo);
    EXPECT_EQ(d->HeaderFont()->Color(), k.HeaderFont);
    EXPECT_EQ(d->LineColor(), k.Line);
    EXPECT_EQ(d->FixedLineColor(), k.FixedLine);
    EXPECT_EQ(d->SelectionColor(), k.Selection);
    EXPECT_EQ(d->SelectionColorTo(), k.SelectionTo);
    EXPECT_EQ(d->SelectionTextColor(), k.SelectionText);
    // tsCustom afterwards changes none of them.
    d->SetComponentStyle(tsCustom);
    EXPECT_EQ(d->HeaderColor(), k.Header);
    EXPECT_EQ(d->LineColor(), k.Line);
    EXPECT_EQ(d->SelectionColor(), k.Selection);
    EXPECT_EQ(d->UIStyle(), tsCustom);
    delete d;
  }
}

// The grid's events reach the drop-down's OnGrid... events; key, top-left
// and select-cell events name the drop-down as Sender, the others the grid.
// The grid's own sort question is answered by the drop-down (not raised).
TEST_F(GridDropDownTest, TheGridsEventsAreRaisedThroughTheDropDown) {
  TKitGridDropDown* d = Make();
  d->SetSorting(gsSingleColumn);
  QStringList log;
  auto note = [&](const char* Name) {
    return [&log, Name](TObject* Sender, auto&&...) {
      log << QStringLiteral("%1:%2").arg(QLatin1String(Name), Sender ? Sender->ClassName() : QStringLiteral("-"));
    };
  };
  d->OnGridMouseDown = note("MouseDown");
  d->OnGridMouseUp = note("MouseUp");
  d->OnGridKeyDown = note("KeyDown");
  d->OnGridKeyPress = note("KeyPress");
  d->OnGridTopLeftChanged = note("TopLeftChanged");
  d->OnGridClickSort = note("ClickSort");
  d->OnGridCanSort = note("CanSort");
  d->OnGridSelectCell = note("SelectCell");
  int colours = 0;
  d->OnGridGetCellColor = [&](TObject*, int, int, TGridDrawState, TBrush*, TFont*) { ++colours; };
  d->Columns()->Items(1)->SetColor(0x00FFFF);  // yellow
  Focus(d);
  d->ShowDropDown();
  Pump();
  auto* g = d->GetGrid();
  struct TStep {
    const char* Name;
    std::function<void()> Act;
    QStringList Expected;
  };
  const TStep steps[] = {
      {"a header click",
       [&] {
         const TPoint p = CellCentre(d, 2, 0);
         Click(g, p.X, p.Y);
       },
       {"MouseDown:kitgriddropdown::TKitColGrid", "MouseUp:kitgriddropdown::TKitColGrid",
        "ClickSort:kitgriddropdown::TKitColGrid"}},
      {"a key in the grid", [&] { Key(VK_DOWN); }, {"KeyDown:TKitGridDropDown", "SelectCell:TKitGridDropDown"}},
      {"a character in the grid",
       [&] { Type(QStringLiteral("q")); },
       {"KeyDown:TKitGridDropDown", "KeyPress:TKitGridDropDown"}},
      {"the top row moved", [&] { g->SetTopRow(3); }, {"TopLeftChanged:TKitGridDropDown"}},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Name);
    log.clear();
    s.Act();
    Pump();
    EXPECT_EQ(log.join(u' ').toStdString(), s.Expected.join(u' ').toStdString());
  }
  // Painting asks for the cells' colours; a defined column's colour is the
  // ground of its cells.
  colours = 0;
  g->SetTopRow(1);
  const QImage grid = Grab(g);
  EXPECT_GT(colours, 0);
  const int other = g->Row() == 2 ? 3 : 2;
  const TRect yellow = g->CellRect(1, other);
  EXPECT_EQ(BgrAt(grid, yellow.Right - 4, yellow.Top + 3), 0x00FFFFu);
  const TRect white = g->CellRect(2, other);
  EXPECT_EQ(BgrAt(grid, white.Right - 4, white.Top + 3), 0xFFFFFFu);
  d->HideDropDown(true);
  Pump();
  delete d;
}

// The grid asks whether a border in its fixed cells may be dragged: a
// column border in the header row through OnGridColumnSize, a row border
// in a fixed column through OnGridRowSize; a refusal leaves the point
// without a sizing state.
TEST_F(GridDropDownTest, TheGridsSizingQuestionsReachTheDropDown) {
  struct TAccess : TKitColGrid {
    using TKitStringGrid::CalcSizingState;
  };
  for (const bool allow : {true, false}) {
    SCOPED_TRACE(allow ? "allowed" : "refused");
    TKitGridDropDown* d = Make();
    d->SetRowSizing(true);
    d->SetColumnSizing(true);
    QStringList asked;
    d->OnGridColumnSize = [&](TObject* Sender, int ACol, bool& Allow) {
      asked << QStringLiteral("column %1 of %2").arg(ACol).arg(Sender->ClassName());
      Allow = allow;
    };
    d->OnGridRowSize = [&](TObject* Sender, int ARow, bool& Allow) {
      asked << QStringLiteral("row %1 of %2").arg(ARow).arg(Sender->ClassName());
      Allow = allow;
    };
    Focus(d);
    d->ShowDropDown();
    Pump();
    ASSERT_TRUE(d->DroppedDown());
    auto* g = d->GetGrid();
    g->SetFixedCols(1);
    Pump();
    const TRect row2 = g->CellRect(0, 2);
    const TRect head = g->CellRect(1, 0);
    auto calc = &TAccess::CalcSizingState;
    TGridState state = gsNormal;
    int index = -1, pos = 0, ofs = 0;
    (g->*calc)(row2.Left + 5, row2.Bottom, state, index, pos, ofs);
    EXPECT_EQ(state, allow ? gsRowSizing : gsNormal);
    state = gsNormal;
    (g->*calc)(head.Right, head.Top + 5, state, index, pos, ofs);
    EXPECT_EQ(state, allow ? gsColSizing : gsNormal);
    EXPECT_EQ(asked.join(u", ").toStdString(),
              "row 2 of kitgriddropdown::TKitColGrid, column 1 of kitgriddropdown::TKitColGrid");
    d->HideDropDown(true);
    Pump();
    delete d;
  }
}

// Return in the closed edit takes the item whose lookup text matches the
// text whatever its case, in the item's own case; Escape looks the text up
// as it stands, whatever its case, and leaves it as it stands.
TEST_F(GridDropDownTest, ReturnAndEscapeInTheEditLookTheTextUp) {
  struct TCase {
    const char* Text;
    WORD Key;
    const char* After;
    int Index;
  };
  const TCase cases[] = {
      {"MADRID", VK_RETURN, "Madrid", 0}, {"bern", VK_RETURN, "Bern", 5},   {"Lyon", VK_RETURN, "Lyon", 6},
      {"Paris", VK_RETURN, "Paris", -1},  {"Basel", VK_ESCAPE, "Basel", 8}, {"basel", VK_ESCAPE, "basel", 8},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Text);
    TKitGridDropDown* d = Make();
    Focus(d);
    d->SetText(QString::fromLatin1(k.Text));
    Key(k.Key);
    EXPECT_EQ(d->Text(), QString::fromLatin1(k.After));
    EXPECT_EQ(d->ItemIndex(), k.Index);
    delete d;
  }
}

// Every look-up of the drop-down folds case alike: a typed prefix finds the
// same text in the items and in rows the program filled (upper-cased as a
// whole, so "GROSS" starts "Großmann" and "FI" starts "ﬁord"); Return and
// Escape take the item whose text equals the edit's text in another case,
// as a string list's IndexOf does.
TEST_F(GridDropDownTest, EveryLookupFoldsCaseAlike) {
  struct TCase {
    const char* Stored;
    std::vector<const char*> Prefixes;
    std::vector<const char*> Whole;
  };
  const TCase cases[] = {
      {"Berlin", {"ber", "BER", "Berl"}, {"BERLIN", "berlin", "Berlin"}},
      {"Großmann", {"gross", "GROSS", "groß", "GROßM"}, {"GROßMANN", "großmann"}},
      {"ﬁord", {"fi", "FI", "ﬁo"}, {"ﬁORD", "ﬁord"}},
      {"Ölberg", {"öl", "ÖL", "ölb"}, {"ÖLBERG", "ölberg"}},
  };
  const int n = int(std::size(cases));
  auto fill = [&](TKitGridDropDown* d, bool Items) {
    d->SetParent(Form.get());
    d->SetBounds(80, 80, 200, 21);
    d->SetTabStop(true);
    if (Items) {
      for (const TCase& k : cases) d->Items()->Add()->Text()->Add(QString::fromUtf8(k.Stored));
      d->EndUpdate();
      return;
    }
    d->SetUseItems(false);
    d->OnBeforeDropDown = [d, n, &cases](TObject*) {
      auto* g = d->GetGrid();
      g->SetColCount(1);
      g->SetRowCount(n + 1);
      for (int i = 0; i < n; ++i) g->SetCells(0, i + 1, QString::fromUtf8(cases[i].Stored));
    };
  };
  for (const bool items : {true, false}) {
    SCOPED_TRACE(items ? "items" : "rows of the program");
    for (int i = 0; i < n; ++i) {
      const TCase& k = cases[i];
      for (const char* prefix : k.Prefixes) {
        SCOPED_TRACE(prefix);
        auto* d = new TKitGridDropDown(Form.get());
        fill(d, items);
        QString found;
        int index = -1;
        EXPECT_TRUE(d->FindLookupText(QString::fromUtf8(prefix), found, index));
        EXPECT_EQ(found.toStdString(), k.Stored);
        EXPECT_EQ(index, items ? i : i + 1);
        // Typed into the edit, a character at a time: the edit shows the
        // found text with the rest after the typed characters selected.
        Focus(d);
        Type(QString::fromUtf8(prefix));
        EXPECT_EQ(d->ItemIndex(), i);
        EXPECT_EQ(d->Text().toStdString(), k.Stored);
        const int covered = FoldedPrefixLength(QString::fromUtf8(k.Stored), QString::fromUtf8(prefix), false);
        EXPECT_EQ(d->SelStart(), covered);
        delete d;
      }
      if (!items) continue;
      for (const char* whole : k.Whole) {
        for (const WORD key : {WORD(VK_RETURN), WORD(VK_ESCAPE)}) {
          SCOPED_TRACE(QStringLiteral("%1, %2")
                           .arg(QString::fromUtf8(whole), key == VK_RETURN ? "Return" : "Escape")
                           .toStdString());
          auto* d = new TKitGridDropDown(Form.get());
          fill(d, true);
          Focus(d);
          d->SetText(QString::fromUtf8(whole));
          Key(key);
          EXPECT_EQ(d->ItemIndex(), i);
          EXPECT_EQ(d->Text().toStdString(), key == VK_RETURN ? k.Stored : whole);
          delete d;
        }
      }
    }
  }
}

// OnAfterDropDown comes after the grid scrolled to the chosen row and took
// the focus.
TEST_F(GridDropDownTest, AfterTheOpeningTheGridHasTheFocusAndShowsTheRow) {
  for (int item : {0, 4, 8}) {
    SCOPED_TRACE(item);
    TKitGridDropDown* d = Make();
    d->SetItemIndex(item);
    bool focused = false, shown = false;
    d->OnAfterDropDown = [&](TObject*) {
      auto* g = d->GetGrid();
      focused = g->Focused();
      shown = g->Row() >= g->TopRow() && g->Row() < g->TopRow() + g->VisibleRowCount();
    };
    Focus(d);
    d->ShowDropDown();
    Pump();
    EXPECT_TRUE(focused);
    EXPECT_TRUE(shown);
    EXPECT_EQ(d->GetGrid()->Cells(0, d->GetGrid()->Row()), QString::fromLatin1(kTowns[item].City));
    d->HideDropDown(true);
    Pump();
    delete d;
  }
}

// A word-wrapping column makes each item row as high as its wrapped text
// needs, at least 24 pixels.
TEST_F(GridDropDownTest, WordWrappingColumnsGrowTheirRows) {
  TKitGridDropDown* d = Make(3);
  d->Columns()->Items(1)->SetWordwrap(true);
  d->Columns()->Items(1)->SetWidth(60);
  d->Items()->Items(1)->Text()->SetStrings(1, QStringLiteral("a country with a very long name indeed"));
  Focus(d);
  d->ShowDropDown();
  Pump();
  auto* g = d->GetGrid();
  EXPECT_EQ(g->RowHeights(1), 24);      // "Spain" fits on one line
  EXPECT_GT(g->RowHeights(2), 2 * 16);  // four or more lines
  EXPECT_EQ(g->RowHeights(3), 24);
  d->HideDropDown(true);
  Pump();
  delete d;
}

// The pop-up grid does not edit, yet its check boxes and radio buttons
// answer a click: the box is ticked, the button chosen.
TEST_F(GridDropDownTest, CheckBoxesAndRadioButtonsInThePopupAnswerAClick) {
  for (const bool radio : {false, true}) {
    SCOPED_TRACE(radio ? "radio button" : "check box");
    TKitGridDropDown* d = Make();
    Focus(d);
    d->ShowDropDown();
    Pump();
    ASSERT_TRUE(d->DroppedDown());
    auto* g = d->GetGrid();
    if (radio) g->AddRadioButton(1, 2, false);
    else g->AddCheckBox(1, 2, false, false);
    Pump();
    const TRect r = g->CellRect(1, 2);
    Click(g, r.Left + 10, (r.Top + r.Bottom) / 2);
    Pump();
    bool state = false;
    if (radio) state = g->IsRadioButtonChecked(1, 2);
    else g->GetCheckBoxState(1, 2, state);
    EXPECT_TRUE(state);
    if (d->DroppedDown()) d->HideDropDown(true);
    Pump();
    delete d;
  }
}

// With GridEditable a chosen row (click or Return) does not close the
// pop-up; the item follows the row all the same.
TEST_F(GridDropDownTest, AnEditableGridStaysOpenWhenARowIsChosen) {
  struct TCase {
    const char* Name;
    bool Editable;
    bool ByClick;
    bool Open;
  };
  const TCase cases[] = {
      {"editable, click", true, true, true},
      {"editable, Return", true, false, true},
      {"not editable, click", false, true, false},
      {"not editable, Return", false, false, false},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TKitGridDropDown* d = Make();
    d->SetGridEditable(k.Editable);
    d->SetItemIndex(0);
    Focus(d);
    d->ShowDropDown();
    Pump();
    auto* g = d->GetGrid();
    if (k.ByClick) {
      const TPoint p = CellCentre(d, 1, 4);
      Click(g, p.X, p.Y);
    } else {
      Key(VK_DOWN);
      Key(VK_DOWN);
      Key(VK_DOWN);
      Key(VK_RETURN);
    }
    Pump();
    EXPECT_EQ(d->DroppedDown(), k.Open);
    EXPECT_EQ(d->ItemIndex(), 3);
    EXPECT_EQ(d->Text(), QStringLiteral("Munich"));
    EXPECT_EQ(Selects, 1);  // OnSelect once for the choice
    if (d->DroppedDown()) d->HideDropDown(false);
    Pump();
    delete d;
  }
}

// An editable grid (cells, not rows, selected), sorted so that a row's item
// is not its row number: Return in a cell's editor ends the editing and
// takes the row's item; only in the lookup column's editor does it close
// the pop-up as accepted. Return typed into the editor and Return sent to
// the edit go the same way.
TEST_F(GridDropDownTest, ReturnInACellEditorEndsTheEditingAndClosesOnlyFromTheLookupColumn) {
  struct TCase {
    const char* Name;
    int Col;
    bool Typed;
    const char* Added;
    bool Open;
  };
  const TCase cases[] = {
      {"country, typed Return", 1, true, "x", true}, {"country, Return sent", 1, false, "x", true},
      {"city, typed Return", 0, true, "", false},    {"city, Return sent", 0, false, "", false},
      {"code, typed Return", 2, true, "7", true},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TKitGridDropDown* d = Make();
    d->SetGridEditable(true);
    d->SetRowSelect(false);
    d->SetSorting(gsSingleColumn);
    Focus(d);
    d->ShowDropDown();
    Pump();
    ASSERT_TRUE(d->DroppedDown());
    auto* g = d->GetGrid();
    g->SortSettings()->SetColumn(0);
    g->QSort();
    Pump();
    ASSERT_EQ(g->Cells(0, 1), QStringLiteral("Amsterdam"));  // item 4
    const QString before = g->Cells(k.Col, 1);
    g->SetCol(k.Col);
    g->SetRow(1);
    Pump();
    Key(VK_F2);
    Type(QString::fromLatin1(k.Added));
    Pump();
    ASSERT_TRUE(g->EditMode());
    if (k.Typed) Key(VK_RETURN);
    else d->Perform(WM_KEYDOWN, VK_RETURN, 0);
    Pump();
    EXPECT_EQ(d->DroppedDown(), k.Open);
    EXPECT_FALSE(g->EditMode());
    EXPECT_EQ(g->Cells(k.Col, 1), before + QString::fromLatin1(k.Added));
    EXPECT_EQ(d->Text(), QStringLiteral("Amsterdam"));
    EXPECT_EQ(d->ItemIndex(), 4);
    if (d->DroppedDown()) {
      // Closed as accepted afterwards, the row's item stays.
      d->HideDropDown(false);
      Pump();
      EXPECT_EQ(d->ItemIndex(), 4);
    }
    delete d;
  }
}

// Every data row gets the height its wrapped texts need, also without a
// row height of the drop-down's own, and without items from the texts the
// program put into the grid (measured as the pop-up is prepared, before
// the program fills it again: the texts of the last opening).
TEST_F(GridDropDownTest, WordWrapRowsWithoutARowHeightAndWithoutItems) {
  const QString longText = QStringLiteral("a country with a very long name indeed");
  {
    TKitGridDropDown* d = Make(3);
    d->SetDropDownRowHeight(0);
    d->Columns()->Items(1)->SetWordwrap(true);
    d->Columns()->Items(1)->SetWidth(60);
    d->Items()->Items(1)->Text()->SetStrings(1, longText);
    Focus(d);
    d->ShowDropDown();
    Pump();
    auto* g = d->GetGrid();
    EXPECT_EQ(g->RowHeights(1), 24);
    EXPECT_GT(g->RowHeights(2), 2 * 16);
    EXPECT_EQ(g->RowHeights(3), 24);
    d->HideDropDown(true);
    Pump();
    delete d;
  }
  auto* d = new TKitGridDropDown(Form.get());
  d->SetParent(Form.get());
  d->SetBounds(80, 80, 200, 21);
  d->SetUseItems(false);
  for (int c = 0; c < 2; ++c) d->Columns()->Add()->SetWidth(60);
  d->Columns()->Items(1)->SetWordwrap(true);
  d->OnBeforeDropDown = [&](TObject*) {
    auto* g = d->GetGrid();
    g->SetColCount(2);
    g->SetRowCount(3);
    g->SetCells(0, 1, QStringLiteral("Madrid"));
    g->SetCells(1, 1, QStringLiteral("Spain"));
    g->SetCells(0, 2, QStringLiteral("Far"));
    g->SetCells(1, 2, longText);
  };
  Focus(d);
  for (int opening = 0; opening < 2; ++opening) {
    d->ShowDropDown();
    Pump();
    d->HideDropDown(true);
    Pump();
    Clock->Advance(1000);
  }
  d->ShowDropDown();
  Pump();
  auto* g = d->GetGrid();
  EXPECT_EQ(g->RowHeights(1), 24);
  EXPECT_GT(g->RowHeights(2), 2 * 16);
  d->HideDropDown(true);
  Pump();
  delete d;
}

// A word-wrapped row keeps the height of its own item's texts when the
// grid is sorted (a header click, then opened again) or narrowed down by
// typing: the tall row is the one that holds the long text, wherever it
// stands.
TEST_F(GridDropDownTest, WordWrapHeightsFollowTheirItemsThroughSortingAndNarrowing) {
  const QString longText = QStringLiteral("a country with a very long name indeed");
  // Bern (item 5) has the long text.
  auto check = [&](TKitGridDropDown* d, const char* When) {
    SCOPED_TRACE(When);
    auto* g = d->GetGrid();
    ASSERT_NE(g, nullptr);
    ASSERT_GT(g->RowCount(), g->FixedRows());
    for (int r = g->FixedRows(); r < g->RowCount(); ++r) {
      SCOPED_TRACE(g->Cells(0, r).toStdString());
      if (g->Cells(0, r) == u"Bern"_qs) EXPECT_GT(g->RowHeights(r), 2 * 16);
      else EXPECT_EQ(g->RowHeights(r), 24);
    }
  };
  auto make = [&]() {
    TKitGridDropDown* d = Make();
    d->SetDropDownRowHeight(0);
    d->Columns()->Items(1)->SetWordwrap(true);
    d->Columns()->Items(1)->SetWidth(60);
    d->Items()->Items(5)->Text()->SetStrings(1, longText);
    return d;
  };
  {
    TKitGridDropDown* d = make();
    d->SetSorting(gsSingleColumn);
    Focus(d);
    d->ShowDropDown();
    Pump();
    check(d, "opened");
    const TPoint p = CellCentre(d, 0, 0);
    Click(d->GetGrid(), p.X, p.Y);
    Pump();
    ASSERT_EQ(Shown(d).first(), u"Amsterdam"_qs);
    check(d, "sorted by a header click");
    d->HideDropDown(true);
    Pump();
    Clock->Advance(1000);
    d->ShowDropDown();
    Pump();
    ASSERT_EQ(Shown(d).first(), u"Amsterdam"_qs);
    check(d, "sorted, opened again");
    d->HideDropDown(true);
    Pump();
    delete d;
  }
  {
    TKitGridDropDown* d = make();
    d->SetLookupMethod(lmNarrowDown);
    d->SetAutoShowDropDown(true);
    Focus(d);
    Type(u"B"_qs);
    Pump();
    Clock->Advance(180);
    Pump();
    ASSERT_TRUE(d->DroppedDown());
    ASSERT_EQ(Shown(d), QStringList({u"Berlin"_qs, u"Bern"_qs, u"Basel"_qs}));
    check(d, "narrowed by typing");
    Type(u"e"_qs);
    Pump();
    ASSERT_EQ(Shown(d), QStringList({u"Berlin"_qs, u"Bern"_qs}));
    check(d, "narrowed further in the open grid");
    Key(VK_BACK);
    Pump();
    ASSERT_EQ(Shown(d), QStringList({u"Berlin"_qs, u"Bern"_qs, u"Basel"_qs}));
    check(d, "widened again by Backspace");
    d->HideDropDown(false);
    Pump();
    Clock->Advance(1000);
    d->ShowDropDown();
    Pump();
    check(d, "narrowed, opened again");
    d->HideDropDown(true);
    Pump();
    delete d;
  }
}

// When the grid ends a block of its focus (a drag it started), the pop-up
// reacts to its activation again.
TEST_F(GridDropDownTest, TheEndOfTheGridsFocusBlockUnblocksThePopup) {
  TKitGridDropDown* d = Make(3);
  Focus(d);
  d->ShowDropDown();
  Pump();
  ASSERT_TRUE(d->DroppedDown());
  auto* g = d->GetGrid();
  d->Popup()->SetBlockActivate(true);
  ASSERT_TRUE(bool(g->OnEndBlockFocus));
  g->OnEndBlockFocus(g);
  EXPECT_FALSE(d->Popup()->BlockActivate());
  d->HideDropDown(true);
  Pump();
  delete d;
}

// In the open grid a typed character is looked up whatever key code shares
// its number: "!" (33), "\"" (34), "#" (35), "$" (36), "&" (38), "(" (40)
// are characters, not page or arrow keys.
TEST_F(GridDropDownTest, PunctuationTypedInTheOpenGridIsLookedUp) {
  const QStringList cities = {u"zulu"_qs,  u"!bang"_qs, u"\"quote"_qs, u"#hash"_qs,
                              u"$cash"_qs, u"&and"_qs,  u"(paren"_qs,  u"yankee"_qs};
  for (int i = 1; i < cities.size() - 1; ++i) {
    SCOPED_TRACE(cities[i].toStdString());
    TKitGridDropDown* d = Make(0);
    d->Columns()->Add()->SetHeader(u"City"_qs);
    for (const QString& c : cities) d->Items()->Add()->Text()->Add(c);
    d->EndUpdate();
    d->SetStyle(dsDropDownList);
    d->SetItemIndex(cities.size() - 1);
    Focus(d);
    d->ShowDropDown();
    Pump();
    ASSERT_TRUE(d->DroppedDown());
    ASSERT_TRUE(d->GetGrid()->Focused());
    Type(cities[i].left(1));
    Pump();
    EXPECT_EQ(d->GetGrid()->Cells(0, d->GetGrid()->Row()), cities[i]);
    d->HideDropDown(true);
    Pump();
    delete d;
  }
}

// Items taken away without the drop-down's EndUpdate leave its lookup list
// behind: completion never picks an index past the items.
TEST_F(GridDropDownTest, AStaleLookupListPicksNoItemThatIsGone) {
  for (int left : {0, 2}) {
    SCOPED_TRACE(left);
    TKitGridDropDown* d = Make();
    Focus(d);
    while (d->Items()->Count() > left) d->Items()->Delete(d->Items()->Count() - 1);
    Type(u"mar"_qs);
    Pump();
    EXPECT_LT(d->ItemIndex(), d->Items()->Count());
    delete d;
  }
}

// An item whose lookup text begins an earlier one's ("Mad" after "Madrid")
// is reached by Down and by a click in the open grid, also after a typed
// key: the text set for an item is never completed.
TEST_F(GridDropDownTest, AnItemThatIsThePrefixOfAnEarlierOneCanBeChosen) {
  TKitGridDropDown* d = Make(0);
  d->Columns()->Add()->SetHeader(u"City"_qs);
  for (const char* c : {"Madrid", "Mad", "Oslo"}) d->Items()->Add()->Text()->Add(QString::fromLatin1(c));
  d->EndUpdate();
  Focus(d);
  d->SetItemIndex(0);
  Key(VK_DOWN);
  Pump();
  EXPECT_EQ(d->ItemIndex(), 1);
  EXPECT_EQ(d->Text(), u"Mad"_qs);
  Key(VK_DOWN);
  Pump();
  EXPECT_EQ(d->ItemIndex(), 2);
  d->SelectAll();
  Type(u"m"_qs);
  Pump();
  EXPECT_EQ(d->Text(), u"Madrid"_qs);
  EXPECT_EQ(d->ItemIndex(), 0);
  d->ShowDropDown();
  Pump();
  ASSERT_TRUE(d->DroppedDown());
  auto* g = d->GetGrid();
  int row = -1;
  for (int r = g->FixedRows(); r < g->RowCount(); ++r)
    if (g->Cells(0, r) == u"Mad"_qs) row = r;
  ASSERT_GE(row, 0);
  const TPoint p = CellCentre(d, 0, row);
  Click(g, p.X, p.Y);
  Pump();
  EXPECT_FALSE(d->DroppedDown());
  EXPECT_EQ(d->Text(), u"Mad"_qs);
  EXPECT_EQ(d->ItemIndex(), 1);
  delete d;
}

// Narrowing down with the grid open and focused: the characters reach the
// grid, and the edit shows the row the grid selects, its first: completed
// after what was typed when the row begins with it, else the row's whole
// text (the item is that row's either way); with nothing left typed, the
// edit is empty and names no item. Backspace takes the last typed
// character. (An earlier version of this test expected "L" and "Li" with
// no item over a grid selecting Berlin.)
TEST_F(GridDropDownTest, NarrowDownInTheOpenGridKeepsTheEditAndTheItemInStep) {
  TKitGridDropDown* d = Make();
  d->SetLookupMethod(lmNarrowDown);
  Focus(d);
  d->ShowDropDown();
  Pump();
  ASSERT_TRUE(d->DroppedDown());
  ASSERT_TRUE(d->GetGrid()->Focused());
  struct TStep {
    const char* Keys;
    const char* Text;
    int Item;
  };
  // "L": the first row holding it is Berlin, which does not begin with it.
  const TStep steps[] = {{"L", "Berlin", 1}, {"i", "Berlin", 1},  {"\b", "Berlin", 1}, {"y", "Lyon", 6},
                         {"\b\b", "", -1},   {"bas", "Basel", 8}, {"z", "basz", -1}};
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Keys);
    for (const char* p = s.Keys; *p; ++p) {
      if (*p == '\b') Key(VK_BACK);
      else Type(QString(QLatin1Char(*p)));
      Pump();
    }
    EXPECT_EQ(d->Text().toLower(), QString::fromLatin1(s.Text).toLower());
    EXPECT_EQ(d->ItemIndex(), s.Item);
    // The grid's row is the one the edit names.
    TKitStringGrid* g = d->GetGrid();
    if (s.Item >= 0) EXPECT_EQ(g->Cells(0, g->Row()).toLower(), d->Text().toLower());
  }
  d->HideDropDown(true);
  Pump();
}

// "Li" typed at a person's pace into the closed edit of a fresh drop-down
// that narrows down, then Enter: the value is the one the field showed
// (Berlin, the row the grid selects, the only one holding "li").
TEST_F(GridDropDownTest, AfterTypingANarrowingTextEnterTakesWhatTheFieldShowed) {
  for (const char* typed : {"Li", "li", "Ly", "erl"}) {
    SCOPED_TRACE(typed);
    TKitGridDropDown* d = Make();
    d->SetLookupMethod(lmNarrowDown);
    d->SetAutoShowDropDown(true);
    Focus(d);
    for (const char* p = typed; *p; ++p) {
      Type(QString(QLatin1Char(*p)));
      Pump();
      Clock->Advance(180);
      Pump();
    }
    ASSERT_TRUE(d->DroppedDown());
    const QString shown = d->Text();
    const int item = d->ItemIndex();
    TKitStringGrid* g = d->GetGrid();
    EXPECT_EQ(g->Cells(0, g->Row()), shown) << "the grid selects what the field shows";
    Key(VK_RETURN);
    Pump();
    EXPECT_FALSE(d->DroppedDown());
    EXPECT_EQ(d->Text(), shown);
    EXPECT_EQ(d->ItemIndex(), item);
    // "Li", "li" and "erl" are held by Berlin alone, "Ly" by Lyon alone.
    EXPECT_EQ(d->Text(), QString::fromLatin1(typed[1] == 'y' ? "Lyon" : "Berlin"));
    delete d;
    Pump();
  }
}

// Narrowing down with the edit closed or opening as it is typed into, keys
// at a person's pace: each typed character narrows further from what was
// typed before it, also when the field shows a whole row, selected, that
// does not begin with the entry ("L" shows Berlin; "i" then narrows to
// "Li", not to "i" alone). The field, the item and the list's selection
// name the same row, and an open list holds exactly the narrowed rows.
TEST_F(GridDropDownTest, TypedCharactersNarrowFromTheWholeEntryWhetherOpenOrClosed) {
  struct TStep {
    const char* Keys;
    const char* Text;
    int Item;
    const char* Rows;  // the narrowed rows, in order, ";"-separated
  };
  const TStep steps[] = {{"L", "Berlin", 1, "Berlin;Malaga;Lyon;Marseille;Basel"},
                         {"i", "Berlin", 1, "Berlin"},
                         {"\b", "Berlin", 1, "Berlin;Malaga;Lyon;Marseille;Basel"},
                         {"y", "Lyon", 6, "Lyon"}};
  for (const bool autoShow : {false, true}) {
    SCOPED_TRACE(autoShow ? "AutoShowDropDown" : "closed");
    TKitGridDropDown* d = Make();
    d->SetLookupMethod(lmNarrowDown);
    d->SetAutoShowDropDown(autoShow);
    Focus(d);
    if (!autoShow) {
      // Opened and closed once: the closed edit narrows the grid it made.
      d->ShowDropDown();
      Pump();
      d->HideDropDown(false);
      Pump();
      Clock->Advance(1000);
    }
    for (const TStep& s : steps) {
      SCOPED_TRACE(s.Keys);
      for (const char* p = s.Keys; *p; ++p) {
        if (*p == '\b') Key(VK_BACK);
        else Type(QString(QLatin1Char(*p)));
        Pump();
        Clock->Advance(180);
        Pump();
      }
      EXPECT_EQ(d->Text(), QString::fromLatin1(s.Text));
      EXPECT_EQ(d->ItemIndex(), s.Item);
      EXPECT_EQ(d->DroppedDown(), autoShow);
      TKitStringGrid* g = d->GetGrid();
      ASSERT_NE(g, nullptr);
      EXPECT_EQ(Shown(d).join(u';'), QString::fromLatin1(s.Rows));
      EXPECT_EQ(g->Cells(0, g->Row()), QString::fromLatin1(s.Text)) << "the list selects what the field shows";
    }
    if (!autoShow) {
      d->ShowDropDown();
      Pump();
      EXPECT_EQ(Shown(d).join(u';'), u"Lyon"_qs) << "opening keeps the narrowed rows";
      EXPECT_EQ(d->GetGrid()->Cells(0, d->GetGrid()->Row()), u"Lyon"_qs);
      EXPECT_EQ(d->Text(), u"Lyon"_qs);
      d->HideDropDown(false);
      Pump();
    }
    delete d;
    Pump();
  }
}

// A fresh drop-down that narrows down, closed: "Li" typed before its grid
// exists stays in the field as typed; opening it then narrows the new grid
// by the entry, and the field shows the row the list selects.
TEST_F(GridDropDownTest, OpeningOverATypedEntryShowsTheRowTheListSelects) {
  TKitGridDropDown* d = Make();
  d->SetLookupMethod(lmNarrowDown);
  Focus(d);
  for (const char* k : {"L", "i"}) {
    Type(QString::fromLatin1(k));
    Pump();
    Clock->Advance(180);
    Pump();
  }
  ASSERT_FALSE(d->DroppedDown());
  EXPECT_EQ(d->Text(), u"Li"_qs);
  Key(VK_F4);
  Pump();
  ASSERT_TRUE(d->DroppedDown());
  EXPECT_EQ(Shown(d), QStringList({u"Berlin"_qs}));
  EXPECT_EQ(d->Text(), u"Berlin"_qs);
  EXPECT_EQ(d->ItemIndex(), 1);
  EXPECT_EQ(d->GetGrid()->Cells(0, d->GetGrid()->Row()), u"Berlin"_qs);
  Key(VK_RETURN);
  Pump();
  EXPECT_FALSE(d->DroppedDown());
  EXPECT_EQ(d->Text(), u"Berlin"_qs);
  EXPECT_EQ(d->ItemIndex(), 1);
  delete d;
  Pump();
}

// Narrowing down, the typed entry erased again (the field empty, every row
// back, the grid's first row current): Enter takes what the field shows,
// nothing; after a move to a row (Down) Enter takes that row.
TEST_F(GridDropDownTest, AnErasedEntryTakesNoRowUntilTheUserMovesToOne) {
  struct TCase {
    const char* Name;
    bool Down;
    const char* Text;
    int Item;
  };
  const TCase cases[] = {{"Enter", false, "", -1}, {"Down, Enter", true, "Berlin", 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TKitGridDropDown* d = Make();
    d->SetLookupMethod(lmNarrowDown);
    d->SetAutoShowDropDown(true);
    Focus(d);
    Type(QStringLiteral("L"));
    Pump();
    ASSERT_TRUE(d->DroppedDown());
    Key(VK_BACK);
    Pump();
    ASSERT_EQ(d->Text(), QString());
    ASSERT_EQ(d->ItemIndex(), -1);
    if (c.Down) {
      Key(VK_DOWN);
      Pump();
    }
    Key(VK_RETURN);
    Pump();
    EXPECT_FALSE(d->DroppedDown());
    EXPECT_EQ(d->Text(), QString::fromLatin1(c.Text));
    EXPECT_EQ(d->ItemIndex(), c.Item);
    delete d;
    Pump();
  }
}

// Without items the program's rows are the items: ItemIndex names a row of
// the program's grid (its data row), narrowed down or not. Typing "Mar"
// narrows to Marseille, the third of Berlin, Lyon, Marseille: ItemIndex 2
// before and after Enter, and the kept index names Marseille again, also
// once every row is back. The program fills the grid beforehand or in
// OnBeforeDropDown, which runs before the first character narrows it (so
// its rows are no rows behind hidden empty ones); the list is closed while
// typing or opens at the first character.
TEST_F(GridDropDownTest, WithoutItemsANarrowedChoiceKeepsNamingTheProgramsRow) {
  const struct {
    const char* Name;
    bool FillInEvent;
    bool Opens;
  } cases[] = {{"filled before, closed", false, false},
               {"filled before, opening", false, true},
               {"filled in OnBeforeDropDown, closed", true, false},
               {"filled in OnBeforeDropDown, opening", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* d = new TKitGridDropDown(Form.get());
    d->SetParent(Form.get());
    d->SetBounds(80, 80, 200, 21);
    d->SetTabStop(true);
    d->SetUseItems(false);
    d->SetLookupMethod(lmNarrowDown);
    d->SetAutoShowDropDown(c.Opens);
    int fills = 0;
    auto fill = [d, &fills] {
      ++fills;
      TKitStringGrid* g = d->GetGrid();
      g->SetColCount(1);
      g->SetRowCount(4);
      g->SetCells(0, 0, u"City"_qs);
      const char* towns[] = {"Berlin", "Lyon", "Marseille"};
      for (int i = 0; i < 3; ++i) g->SetCells(0, i + 1, QString::fromLatin1(towns[i]));
    };
    if (c.FillInEvent)
      d->OnBeforeDropDown = [&fill, &fills](TObject*) {
        if (fills == 0) fill();
      };
    else fill();
    Focus(d);
    for (const char* k : {"M", "a", "r"}) {
      Type(QString::fromLatin1(k));
      Pump();
      Clock->Advance(180);
      Pump();
    }
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(d->Text(), u"Marseille"_qs);
    EXPECT_EQ(d->ItemIndex(), 2) << "typed";
    if (!d->DroppedDown()) {
      Key(VK_F4);
      Pump();
    }
    ASSERT_TRUE(d->DroppedDown());
    EXPECT_EQ(Shown(d), QStringList({u"Marseille"_qs}));
    Key(VK_RETURN);
    Pump();
    ASSERT_FALSE(d->DroppedDown());
    EXPECT_EQ(d->Text(), u"Marseille"_qs);
    const int kept = d->ItemIndex();
    EXPECT_EQ(kept, 2) << "chosen";
    // The kept index names the same row, narrowed or with every row back.
    d->SetItemIndex(0);
    EXPECT_EQ(d->Text(), u"Berlin"_qs) << "row 0 while narrowed";
    d->SetItemIndex(kept);
    EXPECT_EQ(d->Text(), u"Marseille"_qs) << "the kept index while narrowed";
    d->GetGrid()->RemoveAllFilters();
    d->SetItemIndex(0);
    d->SetItemIndex(kept);
    EXPECT_EQ(d->Text(), u"Marseille"_qs) << "the kept index with every row back";
    Key(VK_F4);
    Pump();
    ASSERT_TRUE(d->DroppedDown());
    EXPECT_EQ(d->GetGrid()->Cells(0, d->GetGrid()->Row()), u"Marseille"_qs) << "the grid opens on it";
    Key(VK_ESCAPE);
    Pump();
    EXPECT_EQ(d->ItemIndex(), kept);
    delete d;
    Pump();
  }
}

// OnChange may free the drop-down: every step through the items from the
// closed edit (the wheel, the arrows, the page keys, End and Home of a
// drop-down list) writes the item's text and ends there, touching nothing
// of it. A first run counts the OnChange calls of each step, then each
// call in turn frees the drop-down.
TEST_F(GridDropDownTest, AnOnChangeThatFreesTheDropDownEndsEveryStep) {
  struct TCase {
    const char* Name;
    TDropDownStyle Style;
    int From;  // the item chosen before
    std::function<void(TKitGridDropDown*)> Run;
  };
  const auto key = [](WORD K) { return [K](TKitGridDropDown*) { Key(K); }; };
  const TCase cases[] = {
      {"the wheel down", dsDropDown, 2, [](TKitGridDropDown* D) { Wheel(D, -1, 20, 8); }},
      {"the wheel up", dsDropDown, 2, [](TKitGridDropDown* D) { Wheel(D, 1, 20, 8); }},
      {"the wheel from no item", dsDropDown, -1, [](TKitGridDropDown* D) { Wheel(D, -1, 20, 8); }},
      {"Down", dsDropDown, 2, key(VK_DOWN)},
      {"Up", dsDropDown, 2, key(VK_UP)},
      {"Page Down", dsDropDown, 2, key(VK_NEXT)},
      {"Page Down past the end", dsDropDown, 5, key(VK_NEXT)},
      {"Page Up", dsDropDown, 2, key(VK_PRIOR)},
      {"End of a list", dsDropDownList, 2, key(VK_END)},
      {"Home of a list", dsDropDownList, 2, key(VK_HOME)},
  };
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  auto prepare = [this](const TCase& K) -> TKitGridDropDown* {
    TKitGridDropDown* d = Make();
    d->SetStyle(K.Style);
    d->SetItemIndex(K.From);
    Focus(d);
    return d;
  };
  for (const TCase& k : cases) {
    const int total = droptest::FreeAtEachCall<TKitGridDropDown>(
        QLatin1String(k.Name), Clock.get(), [&] { return prepare(k); },
        [](TKitGridDropDown* D, TNotifyEvent E) { D->OnChange = E; }, k.Run);
    EXPECT_GE(total, 1) << k.Name << " changed no text";
  }
}

// Typing into the closed edit completes the text from the items, or with
// narrowing shows the first row left: the completed text tells OnChange a
// second time, and a handler freeing the drop-down at either call ends the
// typing there, touching nothing of it (the selection of the completed
// part included).
TEST_F(GridDropDownTest, AnOnChangeThatFreesTheDropDownEndsTheTypedCompletion) {
  struct TCase {
    const char* Name;
    TLookupMethod Method;
    TDropDownStyle Style;
    const char* Typed;
    bool Backspace;  // then Backspace
  };
  const TCase cases[] = {
      {"a letter completed", lmLookup, dsDropDown, "m", false},
      {"two letters completed", lmLookup, dsDropDown, "ma", false},
      {"a letter no item starts, after a completion", lmLookup, dsDropDown, "mx", false},
      {"a letter narrowing", lmNarrowDown, dsDropDown, "l", false},
      {"two letters narrowing, then Backspace", lmNarrowDown, dsDropDown, "ly", true},
      {"a letter of a list, then Backspace", lmLookup, dsDropDownList, "m", true},
  };
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  for (const TCase& k : cases) {
    auto prepare = [this, &k]() -> TKitGridDropDown* {
      TKitGridDropDown* d = Make();
      d->SetLookupMethod(k.Method);
      d->SetStyle(k.Style);
      Focus(d);
      // Opened and cancelled once, so the narrowing has its grid.
      d->ShowDropDown();
      Pump();
      Key(VK_ESCAPE);
      Pump();
      return d;
    };
    const int total = droptest::FreeAtEachCall<TKitGridDropDown>(
        QLatin1String(k.Name), Clock.get(), prepare,
        [](TKitGridDropDown* D, TNotifyEvent E) { D->OnChange = std::move(E); },
        [&k](TKitGridDropDown*) {
          Type(QString::fromLatin1(k.Typed));
          if (k.Backspace) Key(VK_BACK);
        });
    EXPECT_GE(total, 1) << k.Name << " changed no text";
  }
}

// The program may watch the grid's row (the grid's OnRowChanged): the
// drop-down moves it while it opens over a narrowed grid without items
// (the rows back for the program's filling, narrowed again, the row put
// back), while a typed letter narrows the rows, and while a header click
// sorts them and the grid goes back to the chosen item. A handler freeing
// the drop-down at any of those moves ends the gesture there, touching
// nothing of it. Each call frees it in turn.
TEST_F(GridDropDownTest, AHandlerOfTheGridsRowThatFreesTheDropDownEndsTheGesture) {
  struct TCase {
    const char* Name;
    std::function<TKitGridDropDown*()> Prepare;
    std::function<void(TKitGridDropDown*)> Run;
  };
  // Without items, the program's towns in the grid, narrowed by Typed.
  const auto narrowedWithoutItems = [this](TDropDownStyle Style, const char* Typed) {
    return [this, Style, Typed]() -> TKitGridDropDown* {
      auto* d = new TKitGridDropDown(Form.get());
      d->SetParent(Form.get());
      d->SetBounds(80, 80, 200, 21);
      d->SetTabStop(true);
      d->SetUseItems(false);
      d->SetLookupMethod(lmNarrowDown);
      d->SetStyle(Style);
      TKitStringGrid* g = d->GetGrid();
      g->SetColCount(2);
      g->SetRowCount(kTownCount + 1);
      g->SetCells(0, 0, u"City"_qs);
      for (int i = 0; i < kTownCount; ++i) {
        g->SetCells(0, i + 1, QString::fromLatin1(kTowns[i].City));
        g->SetCells(1, i + 1, QString::fromLatin1(kTowns[i].Country));
      }
      Focus(d);
      Type(QString::fromLatin1(Typed));
      Pump();
      if (!g->IsNarrowDown()) ADD_FAILURE() << "the typing narrowed nothing";
      return d;
    };
  };
  const auto typed = [](const char* Text) { return [Text](TKitGridDropDown*) { Type(QString::fromLatin1(Text)); }; };
  const TCase cases[] = {
      {"without items, a field narrowed by two letters opened", narrowedWithoutItems(dsDropDown, "ma"),
       [](TKitGridDropDown*) { Key(VK_F4); }},
      {"without items, a list narrowed by a letter opened", narrowedWithoutItems(dsDropDownList, "b"),
       [](TKitGridDropDown*) { Key(VK_F4); }},
      {"letters narrowing the open grid", OpenOnAnItem(lmNarrowDown, gsNone), typed("ma")},
      {"a header click sorting the open grid", OpenOnAnItem(lmLookup, gsSingleColumn),
       [](TKitGridDropDown* D) {
         const TPoint p = CellCentre(D, 0, 0);
         Click(D->GetGrid(), p.X, p.Y);
       }},
  };
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  for (const TCase& k : cases) {
    const int total = droptest::FreeAtEachCall<TKitGridDropDown>(
        QLatin1String(k.Name), Clock.get(), k.Prepare,
        [](TKitGridDropDown* D, TNotifyEvent E) {
          D->GetGrid()->OnRowChanged = [E = std::move(E)](TObject* S, int, int) { E(S); };
        },
        k.Run);
    EXPECT_GE(total, 1) << k.Name << ": the grid's row moved no time";
  }
}

// The same moves of the grid's row, with a handler of the grid's that frees
// the grid itself (its sender): the drop-down stays, without its grid, and
// touches nothing of the freed one. Each call frees it in turn.
TEST_F(GridDropDownTest, AHandlerOfTheGridsRowThatFreesTheGridLeavesTheDropDownWithoutIt) {
  struct TCase {
    const char* Name;
    std::function<TKitGridDropDown*()> Prepare;
    std::function<void(TKitGridDropDown*)> Run;
  };
  const TCase cases[] = {
      {"letters narrowing the open grid", OpenOnAnItem(lmNarrowDown, gsNone),
       [](TKitGridDropDown*) { Type(u"ma"_qs); }},
      {"a header click sorting the open grid", OpenOnAnItem(lmLookup, gsSingleColumn),
       [](TKitGridDropDown* D) {
         const TPoint p = CellCentre(D, 0, 0);
         Click(D->GetGrid(), p.X, p.Y);
       }},
  };
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  for (const TCase& k : cases) {
    int total = 0;
    {
      TKitGridDropDown* d = k.Prepare();
      d->GetGrid()->OnRowChanged = [&total](TObject*, int, int) { ++total; };
      k.Run(d);
      Pump();
      delete d;
      Clock->Advance(1000);
      Pump();
    }
    EXPECT_GE(total, 1) << k.Name << ": the grid's row moved no time";
    for (int n = 1; n <= total; ++n) {
      SCOPED_TRACE(
          QStringLiteral("%1, the grid freed at call %2 of %3").arg(QLatin1String(k.Name)).arg(n).arg(total).toStdString());
      TKitGridDropDown* d = k.Prepare();
      const TComponentGuard alive(d);
      const TComponentGuard gridAlive(d->GetGrid());
      int calls = 0;
      d->GetGrid()->OnRowChanged = [&calls, n](TObject* Sender, int, int) {
        if (++calls == n) delete Sender;
      };
      k.Run(d);
      Pump();
      EXPECT_EQ(calls, n);
      EXPECT_FALSE(gridAlive);
      ASSERT_TRUE(alive);
      EXPECT_EQ(d->GetGrid(), nullptr);
      delete d;
      Clock->Advance(1000);
      Pump();
    }
  }
}

// In the open grid a person moves to a row (the wheel, the arrows, the
// page keys, typing a lookup letter) and chooses it (a click, Enter) or
// cancels (Escape): OnChange and OnSelect may free the drop-down, and the
// grid's handling ends there. A first run counts the calls of each event
// for each gesture, then each call in turn frees the drop-down.
TEST_F(GridDropDownTest, AHandlerThatFreesTheDropDownEndsEveryGestureInTheGrid) {
  struct TCase {
    const char* Name;
    std::function<void(TKitGridDropDown*)> Run;
  };
  const auto keys = [](std::vector<WORD> K) {
    return [K](TKitGridDropDown*) {
      for (WORD k : K) Key(k);
    };
  };
  const TCase cases[] = {
      {"the wheel", [](TKitGridDropDown* D) { Wheel(D->GetGrid(), -1, 40, 40); }},
      {"Down, then Enter", keys({VK_DOWN, VK_RETURN})},
      {"Page Down, then Enter", keys({VK_NEXT, VK_RETURN})},
      {"End, then Escape", keys({VK_END, VK_ESCAPE})},
      {"a lookup letter, then Enter", keys({'L', VK_RETURN})},
      {"a click on a row",
       [](TKitGridDropDown* D) {
         const TPoint p = CellCentre(D, 1, 4);
         Click(D->GetGrid(), p.X, p.Y);
       }},
  };
  struct TEvent {
    const char* Name;
    std::function<void(TKitGridDropDown*, TNotifyEvent)> Attach;
  };
  const TEvent events[] = {
      {"OnChange", [](TKitGridDropDown* D, TNotifyEvent H) { D->OnChange = std::move(H); }},
      {"OnSelect", [](TKitGridDropDown* D, TNotifyEvent H) { D->OnSelect = std::move(H); }},
  };
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  auto prepare = [this]() -> TKitGridDropDown* {
    TKitGridDropDown* d = Make();
    d->SetItemIndex(1);
    Focus(d);
    d->ShowDropDown();
    Pump();
    if (!d->DroppedDown()) ADD_FAILURE() << "the pop-up did not open";
    return d;
  };
  int runs = 0;
  for (const TEvent& e : events)
    for (const TCase& k : cases)
      runs += droptest::FreeAtEachCall<TKitGridDropDown>(
          QStringLiteral("%1, %2").arg(QLatin1String(e.Name), QLatin1String(k.Name)), Clock.get(), prepare, e.Attach,
          k.Run);
  EXPECT_GE(runs, 8);
}

// Enter in the open grid takes the row the person moved to, however the
// move was made (keys, the wheel, a lookup typed into the grid or into the
// edit that opened it), and OnSelect tells each choice: over the typing
// and the Enter the program hears of the chosen item at least once. On the
// row the grid opened with, untouched, Enter closes the list as it stands.
TEST_F(GridDropDownTest, EnterTakesTheRowTheWheelOrALookupMovedTo) {
  struct TCase {
    const char* Name;
    TLookupMethod Method;
    bool AutoShow;
    const char* Typed;                            // into the closed edit (AutoShow opens it) before Enter
    std::function<void(TKitGridDropDown*)> Move;  // in the open grid
    const char* Text;                             // null: the row the wheel went to, whichever it is
    int Index;
  };
  const auto none = [](TKitGridDropDown*) {};
  const TCase cases[] = {
      {"opened, nothing moved", lmLookup, false, "", none, "Berlin", 1},
      {"opened, Down", lmLookup, false, "", [](TKitGridDropDown*) { Key(VK_DOWN); }, "Malaga", 2},
      {"opened, the wheel two rows down", lmLookup, false, "",
       [](TKitGridDropDown* d) {
         const TPoint p = CellCentre(d, 0, 2);
         Wheel(d->GetGrid(), -2, p.X, p.Y);
       },
       nullptr, -1},
      {"opened, L typed into the grid", lmLookup, false, "", [](TKitGridDropDown*) { Type(u"L"_qs); }, "Lyon", 6},
      {"L typed, opening as typed", lmLookup, true, "L", none, "Lyon", 6},
      {"Ly typed, opening as typed", lmLookup, true, "Ly", none, "Lyon", 6},
      {"L typed, narrowing, opening as typed", lmNarrowDown, true, "L", none, "Berlin", 1},
      {"Ly typed, narrowing, opening as typed", lmNarrowDown, true, "Ly", none, "Lyon", 6},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TKitGridDropDown* d = Make();
    d->SetLookupMethod(k.Method);
    d->SetAutoShowDropDown(k.AutoShow);
    if (!k.AutoShow) d->SetItemIndex(1);
    Focus(d);
    QStringList selected;
    d->OnSelect = [&selected](TObject* S) {
      auto* dd = static_cast<TKitGridDropDown*>(S);
      selected << QString::number(dd->ItemIndex());
    };
    if (!k.AutoShow) Key(VK_F4);
    for (const char* p = k.Typed; *p; ++p) {
      Type(QString(QLatin1Char(*p)));
      Pump();
      Clock->Advance(180);
      Pump();
    }
    Pump();
    ASSERT_TRUE(d->DroppedDown());
    k.Move(d);
    Pump();
    ASSERT_TRUE(d->DroppedDown());
    TKitStringGrid* g = d->GetGrid();
    const QString shownRow = g->Cells(0, g->Row());
    const int shownItem = d->RowToItem(g->Row());
    Key(VK_RETURN);
    Pump();
    EXPECT_FALSE(d->DroppedDown());
    if (k.Text) {
      EXPECT_EQ(shownRow, QString::fromLatin1(k.Text)) << "the row the grid showed";
      EXPECT_EQ(shownItem, k.Index);
    } else {
      EXPECT_NE(shownItem, 1) << "the wheel moved the row";
    }
    EXPECT_EQ(d->Text(), shownRow);
    EXPECT_EQ(d->ItemIndex(), shownItem);
    if (std::string(k.Name) == "opened, nothing moved")
      EXPECT_TRUE(selected.isEmpty()) << "OnSelect told " << selected.join(u',').toStdString();
    else
      EXPECT_TRUE(selected.contains(QString::number(shownItem)))
          << "OnSelect told " << selected.join(u',').toStdString();
    delete d;
    Pump();
  }
}

// A cancelled pop-up gives back its text and its item together: a change
// handler that reads the item while the text comes back reads the item of
// that text, not the row the person moved to.
TEST_F(GridDropDownTest, CancelledPopupTellsTheTextWithItsItem) {
  struct TCase {
    const char* Name;
    int Start;
    std::vector<WORD> Keys;
  };
  const TCase cases[] = {
      {"item 1, down twice", 1, {VK_DOWN, VK_DOWN}},
      {"item 3, up", 3, {VK_UP}},
      {"no item, down", -1, {VK_DOWN, VK_DOWN}},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TKitGridDropDown* d = Make();
    Focus(d);
    ExpectCancelGivesBackTextWithItem<TKitGridDropDown>(d, k.Start, k.Keys,
                                                        [](int i) { return QString::fromLatin1(kTowns[i].City); });
    delete d;
  }
}
