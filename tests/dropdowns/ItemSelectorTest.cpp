// The item selector: layout in columns, the empty selector, stepping,
// lookup by the start of a caption (mini-HTML stripped), reselection, an
// index beyond the items selecting nothing, mouse selection and hot
// tracking with disabled items, scrolling the selection into view, the
// background styles of hot and selected items, a model test of many
// steps against a plain reference, and random walks of changes laid out
// step by step against a whole layout.

#include "dropdowns/KitItemSelector.h"
#include "foundation/KitMiniHTMLEngine.h"
#include "platform/vcl/Themes.h"

#include <QRandomGenerator>
#include <algorithm>
#include <iterator>

#include "tests/dropdowns/DropDownTestSupport.h"
#include "tests/support/PixelProbes.h"

using namespace vcltest;
using namespace droptest;

namespace {

class ItemSelectorTest : public DropDownFormTest {
 public:
  void SetUp() override {
    DropDownFormTest::SetUp();
    Selector = new TKitCustomItemSelector(Form.get());
    Selector->SetParent(Form.get());
    Selector->SetBounds(20, 70, 160, 120);
    Selector->OnItemSelect = [this](TObject*) { ++Selects; };
  }
  void Fill(const QStringList& Captions) {
    Selector->Items()->Clear();
    for (const QString& c : Captions) Selector->Items()->Add()->SetCaption(c);
    Selector->UpdateSelectorPanel();
  }
  TKitCustomItemSelector* Selector = nullptr;
  int Selects = 0;
};

}  // namespace

TEST_F(ItemSelectorTest, EmptySelectorDoesNothing) {
  TSize size;
  Selector->GetPanelSize(size);
  EXPECT_EQ(size, TSize(100, 50));
  EXPECT_EQ(Selector->GetVisibleItemCount(), 0);
  // Called on a local pointer: GCC 12's vptr check of a member pointer
  // call on a member of the fixture checks a wrong address (a false report
  // in the debug preset).
  TKitCustomItemSelector* selector = Selector;
  for (auto op : {&TKitCustomItemSelector::SelectFirst, &TKitCustomItemSelector::SelectLast,
                  &TKitCustomItemSelector::SelectNext, &TKitCustomItemSelector::SelectPrevious,
                  &TKitCustomItemSelector::HotNext, &TKitCustomItemSelector::HotPrevious})
    (selector->*op)();
  EXPECT_FALSE(Selector->LookupItem(QStringLiteral("A")));
  EXPECT_EQ(Selector->ItemIndex(), -1);
  EXPECT_EQ(Selector->ItemHot(), -1);
  EXPECT_EQ(Selects, 0);
}

TEST_F(ItemSelectorTest, ThreeItemsInTwoColumns) {
  Selector->OnItemSize = [](TObject*, TSize& Size) { Size = TSize(40, 20); };
  Selector->SetColumns(2);
  Fill({"A", "B", "C"});
  TCustomItemSelector* panel = Selector->ItemSelectorPanel();
  const TRect expected[] = {TRect(2, 2, 42, 22), TRect(42, 2, 82, 22), TRect(2, 22, 42, 42)};
  for (int i = 0; i < 3; ++i) {
    TRect r;
    panel->GetItemRect(i, r);
    EXPECT_EQ(r, expected[i]) << i;
  }
  EXPECT_EQ(panel->Width(), 84);
  EXPECT_EQ(panel->Height(), 44);
  TRect r;
  panel->GetItemRect(3, r);
  EXPECT_EQ(r, TRect(-1, -1, -1, -1));
  EXPECT_EQ(panel->ItemAtPos(45, 5), 1);
  EXPECT_EQ(panel->ItemAtPos(60, 30), -1);
  // Columns below 1 are ignored.
  Selector->SetColumns(0);
  EXPECT_EQ(Selector->Columns(), 2);
}

TEST_F(ItemSelectorTest, MeasuredItemSizeFollowsTheLayout) {
  Selector->SetSelectorType(stColor);
  Fill({"Red"});
  TBitmap measure;
  measure.Canvas()->Font()->Assign(Selector->ItemAppearance()->Font());
  const TSize text = MeasureMiniHtml(measure.Canvas(), QStringLiteral("Red"), TRect(0, 0, 1000, 500), false);
  struct TCase {
    TItemLayout Layout;
    int Width, Height;
  };
  const int tw = text.cx + 4;
  const TCase cases[] = {
      {ilCaptionRight, 8 + 14 + 4 + tw, std::max(14, int(text.cy)) + 8},
      {ilCaptionLeft, 8 + 14 + 4 + tw, std::max(14, int(text.cy)) + 8},
      {ilCaptionTop, std::max(14, tw) + 8, 8 + 14 + 4 + int(text.cy)},
      {ilCaptionBottom, std::max(14, tw) + 8, 8 + 14 + 4 + int(text.cy)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Layout));
    Selector->SetItemLayout(c.Layout);
    Selector->UpdateSelectorPanel();
    EXPECT_EQ(Selector->Items()->Items(0)->ItemRect, TRect(2, 2, 2 + c.Width, 2 + c.Height));
  }
}

TEST_F(ItemSelectorTest, SteppingWithoutWrapAround) {
  Fill({"A", "B", "C"});
  struct TStep {
    const char* Name;
    void (TKitCustomItemSelector::*Op)();
    int Expected;
  };
  const TStep steps[] = {
      {"previous with nothing selected", &TKitCustomItemSelector::SelectPrevious, 0},
      {"previous on the first", &TKitCustomItemSelector::SelectPrevious, 0},
      {"next", &TKitCustomItemSelector::SelectNext, 1},
      {"last", &TKitCustomItemSelector::SelectLast, 2},
      {"next on the last", &TKitCustomItemSelector::SelectNext, 2},
      {"first", &TKitCustomItemSelector::SelectFirst, 0},
  };
  TKitCustomItemSelector* selector = Selector;  // see EmptySelectorDoesNothing
  for (const TStep& s : steps) {
    (selector->*s.Op)();
    EXPECT_EQ(Selector->ItemIndex(), s.Expected) << s.Name;
  }
}

TEST_F(ItemSelectorTest, ReselectingFiresAgainAndAnIndexBeyondTheItemsSelectsNothing) {
  Fill({"A", "B", "C"});
  Selector->SetItemIndex(1);
  EXPECT_EQ(Selects, 1);
  Selector->SetItemIndex(1);
  EXPECT_EQ(Selects, 2);
  struct TCase {
    int Value, Expected, Selects;
  };
  const TCase cases[] = {{3, -1, 2}, {99, -1, 2}, {-5, -1, 2}, {2, 2, 3}};
  for (const TCase& c : cases) {
    Selector->SetItemIndex(c.Value);
    EXPECT_EQ(Selector->ItemIndex(), c.Expected) << c.Value;
    EXPECT_EQ(Selects, c.Selects) << c.Value;
  }
  // A disabled item cannot be selected.
  Selector->Items()->Items(0)->SetEnabled(false);
  Selector->SetItemIndex(0);
  EXPECT_EQ(Selector->ItemIndex(), 2);
}

TEST_F(ItemSelectorTest, LookupByTheStartOfACaption) {
  Fill({"Blue", "Black", "Brown", " <b>Red</b>"});
  struct TStep {
    int Selected;
    const char* Key;
    bool Found;
    int Expected;
  };
  const TStep steps[] = {
      {1, "B", true, 2},   // from Black: Brown
      {2, "B", true, 0},   // from Brown: the second pass finds Blue
      {-1, "B", true, 0},  // nothing selected: from item 0, which may match
      {0, "R", true, 3},   // tags and leading blanks ignored
      {3, "X", false, 3},  // no match: the selection stays
      {3, "BL", true, 0},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Key);
    Selector->SetItemIndex(s.Selected);
    EXPECT_EQ(Selector->LookupItem(QString::fromLatin1(s.Key)), s.Found);
    EXPECT_EQ(Selector->ItemIndex(), s.Expected);
  }
}

TEST_F(ItemSelectorTest, MouseSelectsAndTracksTheHotItemSkippingDisabledOnes) {
  Selector->OnItemSize = [](TObject*, TSize& Size) { Size = TSize(100, 20); };
  Fill({"A", "B", "C"});
  Selector->Items()->Items(1)->SetEnabled(false);
  Selector->Items()->Items(2)->SetHint(QStringLiteral("third"));
  TCustomItemSelector* panel = Selector->ItemSelectorPanel();
  Pump();
  struct TCase {
    const char* Name;
    int Y;
    int Hot, Selected;
  };
  const TCase cases[] = {
      {"first", 10, 0, 0},
      {"disabled", 30, -1, 0},
      {"third", 50, 2, 2},
      {"below the items", 90, -1, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    MouseMove(panel, 20, c.Y);
    EXPECT_EQ(Selector->ItemHot(), c.Hot);
    Click(panel, 20, c.Y);
    Pump();
    EXPECT_EQ(Selector->ItemIndex(), c.Selected);
  }
  MouseMove(panel, 20, 50);
  EXPECT_EQ(panel->Hint(), QStringLiteral("third"));
  // A new hot item takes the hint shown away, so that its own shows.
  MouseMove(panel, 20, 10);
  Application->SetHint(QStringLiteral("the old item's"));
  MouseMove(panel, 20, 50);
  EXPECT_NE(Application->Hint(), QStringLiteral("the old item's"));
}

TEST_F(ItemSelectorTest, TheSelectionIsScrolledIntoView) {
  Selector->OnItemSize = [](TObject*, TSize& Size) { Size = TSize(100, 20); };
  QStringList many;
  for (int i = 0; i < 20; ++i) many << QStringLiteral("Item %1").arg(i);
  Fill(many);
  Pump();
  ASSERT_TRUE(Selector->VertScrollBar()->Visible());
  EXPECT_EQ(Selector->GetVisibleItemCount(), 120 / 20);
  auto visible = [&](int Index) {
    const TRect r = Selector->Items()->Items(Index)->ItemRect;
    const int top = r.Top + Selector->ItemSelectorPanel()->Top();
    return top >= 0 && top + r.Height() <= Selector->ClientHeight();
  };
  for (int index : {19, 0, 10, 5, 12}) {
    SCOPED_TRACE(index);
    Selector->SetItemIndex(index);
    EXPECT_TRUE(visible(index));
  }
  Selector->SelectLast();
  EXPECT_TRUE(visible(19));
  EXPECT_EQ(Selector->VertPosition(), Selector->ItemSelectorPanel()->Height() - Selector->ClientHeight() - 2);
  Selector->SelectFirst();
  // The first item's top meets the client's top: the panel's margin of 2
  // stays scrolled away.
  EXPECT_EQ(Selector->VertPosition(), 2);
  // An item found by a typed lookup is shown too, down the list and back
  // up from its end (the lookup's second pass from the first item).
  const std::pair<const char*, int> lookups[] = {{"ITEM 17", 17}, {"ITEM 3", 3}, {"ITEM 19", 19}, {"ITEM 1", 1}};
  for (const auto& [text, index] : lookups) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(Selector->LookupItem(QString::fromLatin1(text)));
    EXPECT_EQ(Selector->ItemIndex(), index);
    EXPECT_TRUE(visible(index)) << "the list is scrolled to " << Selector->VertPosition();
  }
}

// Narrowed below its items' width (as the pop-up's grip narrows it), the
// selector shows a horizontal scroll bar too: every column and caption it
// cuts off can be scrolled to, alone or with the vertical bar.
TEST_F(ItemSelectorTest, ANarrowedSelectorScrollsSidewaysToEveryColumn) {
  auto barOf = [this](TScrollBarKind Kind) -> TScrollBar* {
    for (int i = 0; i < Selector->ControlCount(); ++i)
      if (auto* bar = dynamic_cast<TScrollBar*>(Selector->Controls(i)); bar && bar->Kind() == Kind) return bar;
    return nullptr;
  };
  struct TCase {
    const char* Name;
    int Items;
    bool Vertical;  // taller than the selector too
  };
  const TCase cases[] = {{"one row of three columns", 3, false}, {"thirty items in three columns", 30, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Selector->SetBounds(20, 70, 160, 120);
    Selector->SetColumns(3);
    Selector->OnItemSize = [](TObject*, TSize& Size) { Size = TSize(100, 20); };
    QStringList captions;
    for (int i = 0; i < c.Items; ++i) captions << QStringLiteral("Item %1").arg(i);
    Fill(captions);
    Pump();
    TScrollBar* horz = barOf(sbHorizontal);
    ASSERT_NE(horz, nullptr) << "no horizontal scroll bar";
    ASSERT_TRUE(horz->Visible());
    TScrollBar* vert = barOf(sbVertical);
    ASSERT_NE(vert, nullptr);
    EXPECT_EQ(vert->Visible(), c.Vertical);
    // The view the bars leave.
    const int viewWidth = Selector->ClientWidth() - (vert->Visible() ? vert->Width() : 0);
    const int viewHeight = Selector->ClientHeight() - horz->Height();
    EXPECT_EQ(horz->Top(), viewHeight);
    EXPECT_EQ(horz->Width(), viewWidth);
    if (c.Vertical) EXPECT_EQ(vert->Height(), viewHeight);
    EXPECT_EQ(Selector->GetVisibleItemCount(), (Selector->Height() - 20) / 20 * 3);
    // Scrolled to the end both ways, the last column's last item is whole in
    // the view; back at the start, the first.
    TCustomItemSelector* panel = Selector->ItemSelectorPanel();
    horz->SetPosition(horz->Max());
    if (c.Vertical) vert->SetPosition(vert->Max());
    Pump();
    TRect last = Selector->Items()->Items(c.Items - 1)->ItemRect;
    last.Offset(panel->Left(), panel->Top());
    EXPECT_GE(last.Left, 0);
    EXPECT_LE(last.Right, viewWidth);
    EXPECT_GE(last.Top, 0);
    EXPECT_LE(last.Bottom, viewHeight);
    horz->SetPosition(0);
    if (c.Vertical) vert->SetPosition(0);
    Pump();
    EXPECT_EQ(panel->Left(), 0);
    EXPECT_EQ(panel->Top(), 0);
    // Wide again: no horizontal bar, the panel at the left.
    Selector->SetBounds(20, 70, 400, 120);
    Pump();
    EXPECT_FALSE(horz->Visible());
    EXPECT_EQ(panel->Left(), 0);
  }
}

TEST_F(ItemSelectorTest, AnOwnerThatIsNoSelectorIsRefused) {
  try {
    TCustomItemSelector panel(Form.get());
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Invalid parent"));
  }
}

TEST_F(ItemSelectorTest, HotAndSelectedBackgrounds) {
  Selector->OnItemSize = [](TObject*, TSize& Size) { Size = TSize(100, 20); };
  Selector->SetColor(0xFFFFFF);
  Fill({"A", "B", "C"});
  TItemAppearance* a = Selector->ItemAppearance();
  TCustomItemSelector* panel = Selector->ItemSelectorPanel();
  Selector->SetItemIndex(1);
  // Framed style (scOffice2007): the selection frame, its top edge colour
  // and its inner gradient differ from the plain background.
  Pump();
  QImage image = Grab(panel);
  // Away from the captions (at the left): the plain item is the
  // background, the selected one is covered by the frame and its gradient.
  EXPECT_EQ(probe::Count(image, probe::NotBgr(0xFFFFFF), QRect(60, 2, 40, 20)), 0);
  // (The frame lies inside the item's top 18 rows.)
  EXPECT_EQ(probe::Count(image, probe::IsBgr(0xFFFFFF), QRect(60, 22, 40, 18)), 0);
  EXPECT_TRUE(image.save(PicturePath(QStringLiteral("item-selector-framed.png"))));
  // Hot item 2: the hot colours, the selected one unchanged.
  MouseMove(panel, 70, 50);
  Pump();
  image = Grab(panel);
  EXPECT_EQ(Selector->ItemHot(), 2);
  EXPECT_EQ(probe::Count(image, probe::IsBgr(0xFFFFFF), QRect(60, 42, 40, 18)), 0);
  // BorderColorSelected: the simple style, a one-pixel frame in that colour
  // around a gradient.
  a->BorderColorSelected = 0x0000FF;
  panel->Invalidate();
  Pump();
  image = Grab(panel);
  EXPECT_EQ(probe::Box(image, probe::IsBgr(0x0000FF)), QRect(2, 22, 100, 20));
  EXPECT_EQ(probe::Count(image, probe::IsBgr(0x0000FF)), 2 * 100 + 2 * 18);
  // Inside: the vertical gradient from ColorSelected towards ColorSelectedTo.
  for (int shift : {0, 8, 16}) {
    const int top = int(probe::BgrAt(image, 90, 23) >> shift & 0xFF), bottom = int(probe::BgrAt(image, 90, 40) >> shift & 0xFF);
    const int from = int(a->ColorSelected >> shift & 0xFF), to = int(a->ColorSelectedTo >> shift & 0xFF);
    EXPECT_LE(std::abs(top - from), std::abs(bottom - from)) << shift;
    EXPECT_LE(std::abs(bottom - to), std::abs(top - to)) << shift;
  }
  EXPECT_TRUE(image.save(PicturePath(QStringLiteral("item-selector-selected.png"))));
}

// Many random steps (select, step, look up, disable) against a plain
// reference of the selection rules.
TEST_F(ItemSelectorTest, SelectionFollowsAPlainReferenceOverManySteps) {
  const QStringList captions = {"Alpha", "Beta", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Bingo"};
  Fill(captions);
  struct TReference {
    QList<bool> Enabled;
    int Index = -1;
    int Fired = 0;
    int Count() const { return int(Enabled.size()); }
    void Set(int Value) {
      if (Value >= 0 && Value < Count() && !Enabled[Value]) return;
      if (Value < 0 || Value >= Count()) Value = -1;
      Index = Value;
      if (Value >= 0) ++Fired;
    }
    bool Lookup(const QStringList& Captions, const QString& S) {
      const int start = Index >= 0 ? Index : 0;
      for (int i = start; i < Count(); ++i)
        if (i != Index && Captions[i].toUpper().startsWith(S)) return Set(i), true;
      if (start > 0)
        for (int i = 0; i < Count(); ++i)
          if (Captions[i].toUpper().startsWith(S)) return Set(i), true;
      return false;
    }
  } ref;
  ref.Enabled = QList<bool>(captions.size(), true);
  QRandomGenerator random(37);
  for (int step = 0; step < 2000; ++step) {
    const int op = int(random.bounded(7));
    SCOPED_TRACE(QStringLiteral("step %1 op %2").arg(step).arg(op).toStdString());
    switch (op) {
      case 0: {
        const int v = int(random.bounded(-2, int(captions.size()) + 3));
        Selector->SetItemIndex(v);
        ref.Set(v);
        break;
      }
      case 1:
        Selector->SelectNext();
        if (ref.Index < 0)
          ref.Set(0);
        else if (ref.Index < ref.Count() - 1)
          ref.Set(ref.Index + 1);  // on the last item: nothing
        break;
      case 2:
        Selector->SelectPrevious();
        if (ref.Index < 0)
          ref.Set(0);
        else if (ref.Index > 0)
          ref.Set(ref.Index - 1);  // on the first item: nothing
        break;
      case 3:
        Selector->SelectFirst();
        ref.Set(0);
        break;
      case 4:
        Selector->SelectLast();
        ref.Set(ref.Count() - 1);
        break;
      case 5: {
        const QString key(QChar(u'A' + int(random.bounded(6))));
        EXPECT_EQ(Selector->LookupItem(key), ref.Lookup(captions, key));
        break;
      }
      case 6: {
        const int i = int(random.bounded(int(captions.size())));
        const bool enabled = random.bounded(3) != 0;
        Selector->Items()->Items(i)->SetEnabled(enabled);
        ref.Enabled[i] = enabled;
        break;
      }
    }
    ASSERT_EQ(Selector->ItemIndex(), ref.Index);
    ASSERT_EQ(Selects, ref.Fired);
  }
}

// A refill inside BeginUpdate lays the panel out once, at the outermost
// EndUpdate; outside it each item's change lays it out.
TEST_F(ItemSelectorTest, ARefillInsideBeginUpdateLaysThePanelOutOnce) {
  TSelectorItems* items = Selector->Items();
  const TNotifyEvent layout = items->OnChange;
  ASSERT_TRUE(bool(layout));
  int layouts = 0;
  items->OnChange = [&](TObject* Sender) {
    ++layouts;
    layout(Sender);
  };
  items->BeginUpdate();
  items->BeginUpdate();
  for (int i = 0; i < 2000; ++i) {
    TSelectorItem* item = items->Add();
    item->SetCaption(QStringLiteral("Item %1").arg(i));
    item->SetColor(TColor(i));
  }
  items->EndUpdate();
  EXPECT_EQ(layouts, 0) << "still inside the outer update";
  items->EndUpdate();
  EXPECT_EQ(layouts, 1);
  EXPECT_GT(Selector->ItemSelectorPanel()->Items()->Items(1999)->ItemRect.Bottom, 0);
  items->Items(5)->SetCaption(QStringLiteral("changed"));
  EXPECT_EQ(layouts, 2);
  items->OnChange = layout;
}

// With a custom application style the selector's ground and the normal
// items take the colours of the style's normal grid cell.
TEST_F(ItemSelectorTest, ACustomStylePaintsTheGroundAsItsGridCells) {
  struct TRestore {
    ~TRestore() { TStyleManager::SetStyle(QStringLiteral("Windows")); }
  } restore;
  Selector->OnItemSize = [](TObject*, TSize& Size) { Size = TSize(100, 20); };
  Selector->SetColor(TColor(kYellow));
  Fill({"A", "B"});
  TStyleManager::SetStyle(QStringLiteral("Cyan Night"));
  ASSERT_TRUE(TStyleManager::IsCustomStyleActive());
  TColor cell = clNone;
  TStyleManager::ActiveStyle().GetElementColor(TCustomStyleServices::GetElementDetails(tgCellNormal), ecFillColor,
                                               cell);
  if (cell == clNone) cell = clWhite;
  TCustomItemSelector* panel = Selector->ItemSelectorPanel();
  panel->Repaint();
  Pump();
  const QImage image = Grab(panel);
  const TRect r = panel->Items()->Items(1)->ItemRect;
  EXPECT_EQ(probe::BgrAt(image, r.Right - 3, r.Top + 2), uint32_t(ColorToRGB(cell)));
  EXPECT_EQ(probe::Count(image, probe::IsBgr(kYellow)), 0);
}

// Items changed one by one outside BeginUpdate are laid out step by step
// (the changed item measured, the items added since placed): after every
// change the places and the panel's size are those a whole layout gives.
// Random walks of additions with captions of every length (the item size
// grows and, when the longest caption goes, shrinks), colours, insertions,
// moves, deletions, pictures set, emptied and resized where they stand,
// image indexes, and changes of the columns, the layout, the selector type
// and the image list; KIT_SELECTOR_SEEDS=N walks N seeds (3 by default),
// 200 steps each.
TEST_F(ItemSelectorTest, ChangesOneByOneLayTheItemsOutAsAWholeLayoutDoes) {
  const int seeds = std::max(1, qEnvironmentVariableIntValue("KIT_SELECTOR_SEEDS") > 0
                                    ? qEnvironmentVariableIntValue("KIT_SELECTOR_SEEDS")
                                    : 3);
  static const char* const words[] = {"a", "Red", "<b>bold</b> green", "a much longer caption of the list",
                                      "",  "M",   "wide WWWWWWWW",     "x"};
  // (Each caption differs from every one before it: its setter always
  // raises the change that lays the panel out; adding, moving and deleting
  // raise none.)
  int made = 0;
  auto caption = [&made](QRandomGenerator& R) {
    QString c;
    const int n = int(R.bounded(3));
    for (int i = 0; i <= n; ++i) c += QString::fromLatin1(words[R.bounded(int(std::size(words)))]);
    return c + QString::number(++made);
  };
  // The places and the size as they stand.
  auto layout = [this] {
    QStringList out;
    TCustomItemSelector* panel = Selector->ItemSelectorPanel();
    out << QStringLiteral("panel %1 x %2").arg(panel->Width()).arg(panel->Height());
    for (int i = 0; i < Selector->Items()->Count(); ++i) {
      const TRect r = Selector->Items()->Items(i)->ItemRect;
      out << QStringLiteral("%1: %2,%3,%4,%5").arg(i).arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom);
    }
    return out;
  };
  // Two image lists of different sizes for the items' image indexes.
  auto imageList = [this](int Side) {
    auto* list = new TImageList(Form.get());
    list->SetSize(Side, Side);
    TBitmap bitmap;
    bitmap.SetSize(Side, Side);
    list->Add(&bitmap, nullptr);
    return list;
  };
  TImageList* const small = imageList(16);
  TImageList* const large = imageList(36);
  for (int seed = 1; seed <= seeds; ++seed) {
    SCOPED_TRACE(seed);
    QRandomGenerator random{quint32(seed)};
    Selector->SetImages(nullptr);
    Selector->Items()->Clear();
    Selector->SetColumns(1);
    Selector->SetSelectorType(stColor);
    Selector->UpdateSelectorPanel();
    TSelectorItems* items = Selector->Items();
    for (int step = 0; step < 200; ++step) {
      const int count = items->Count();
      QString what;
      switch (count == 0 ? 0 : random.bounded(12)) {
        case 0:
        case 1:
        case 2: {
          what = u"add"_qs;
          TSelectorItem* item = items->Add();
          item->SetCaption(caption(random));
          break;
        }
        case 3:
          what = u"caption"_qs;
          items->Items(random.bounded(count))->SetCaption(caption(random));
          break;
        case 4:
          what = u"colour"_qs;
          items->Items(random.bounded(count))->SetColor(TColor(random.bounded(0x1000000)));
          break;
        case 5: {
          what = u"insert"_qs;
          TSelectorItem* item = items->Insert(random.bounded(count + 1));
          item->SetCaption(caption(random));
          break;
        }
        case 6:
          what = u"move, then a caption"_qs;
          items->Items(random.bounded(count))->SetIndex(random.bounded(count));
          items->Items(random.bounded(count))->SetCaption(caption(random));
          break;
        case 7:
          what = u"delete, then a caption"_qs;
          items->Delete(random.bounded(count));
          // (The last item gone: no item is left to change.)
          if (items->Count() == 0) continue;
          items->Items(random.bounded(items->Count()))->SetCaption(caption(random));
          break;
        case 9: {
          // A picture set, replaced or emptied raises nothing: the next
          // change of any item lays it out.
          what = u"picture, then a caption"_qs;
          TPicture picture;
          const int side = random.bounded(4) * 13;
          if (side > 0) {
            TBitmap bitmap;
            bitmap.SetSize(side, side + random.bounded(20));
            picture.SetBitmap(&bitmap);
          }
          items->Items(random.bounded(count))->SetImage(&picture);
          items->Items(random.bounded(count))->SetCaption(caption(random));
          break;
        }
        case 10:
          // A picture's bitmap resized where it stands.
          what = u"picture resized, then a caption"_qs;
          items->Items(random.bounded(count))
              ->Image()
              ->Bitmap()
              ->SetSize(1 + random.bounded(50), 1 + random.bounded(50));
          items->Items(random.bounded(count))->SetCaption(caption(random));
          break;
        case 11:
          what = u"image index"_qs;
          items->Items(random.bounded(count))->SetImageIndex(random.bounded(3) - 1);
          break;
        default:
          what = u"settings, then a caption"_qs;
          Selector->SetColumns(1 + random.bounded(3));
          Selector->SetItemLayout(TItemLayout(random.bounded(4)));
          Selector->SetSelectorType(random.bounded(2) ? stColor : stImage);
          Selector->SetImages(random.bounded(3) == 0 ? nullptr : random.bounded(2) ? small : large);
          items->Items(random.bounded(count))->SetCaption(caption(random));
          break;
      }
      const QStringList stepwise = layout();
      Selector->UpdateSelectorPanel();
      ASSERT_EQ(stepwise.join(u"; "_qs).toStdString(), layout().join(u"; "_qs).toStdString())
          << "step " << step << ", " << qPrintable(what);
    }
  }
}
