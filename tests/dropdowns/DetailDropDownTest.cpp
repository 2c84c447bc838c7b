// The detail drop-down: completion while typing (case, no match, long
// captions), the index setter and the select steps, Enter and Escape, the
// list in the pop-up with its keys and a cancelled close, and its picture
// in two styles.

#include <algorithm>
#include <functional>

#include "dropdowns/KitDetailDropDown.h"
#include "dropdowns/KitItemSelector.h"
#include "platform/rtl/ComponentGuard.h"
#include "tests/dropdowns/DropDownTestSupport.h"
#include "tests/support/PixelProbes.h"

using namespace vcltest;
using namespace droptest;

namespace {

class DetailDropDownTest : public DropDownFormTest {
 public:
  TKitDetailDropDown* Make(const QStringList& Captions) {
    auto* d = new TKitDetailDropDown(Form.get());
    d->SetParent(Form.get());
    d->SetBounds(80, 80, 200, 21);
    for (const QString& c : Captions) {
      TDetailItem* item = d->Items()->Add();
      item->SetCaption(c);
      item->SetNotes(QStringLiteral("<b>%1</b> notes").arg(c.left(3)));
    }
    d->OnSelect = [this](TObject*) { ++Selects; };
    return d;
  }
  int Selects = 0;
};

}  // namespace

TEST_F(DetailDropDownTest, TypingCompletesFromTheCaptions) {
  const QString longCaption = QStringLiteral("Long") + QString(296, QLatin1Char('x'));
  struct TCase {
    const char* Name;
    bool MatchCase;
    QString Typed;
    QString Text;
    int SelStart, SelLength, Index;
  };
  const TCase cases[] = {
      {"A completes Apple", false, QStringLiteral("A"), QStringLiteral("Apple"), 1, 4, 0},
      {"a completes Apple", false, QStringLiteral("a"), QStringLiteral("apple"), 1, 4, 0},
      {"Ap then r gives Apricot", false, QStringLiteral("Apr"), QStringLiteral("Apricot"), 3, 4, 1},
      {"no match keeps what was typed", false, QStringLiteral("Ax"), QStringLiteral("Ax"), 2, 0, 0},
      {"x matches nothing", false, QStringLiteral("x"), QStringLiteral("x"), 1, 0, -1},
      {"match case: a completes nothing", true, QStringLiteral("a"), QStringLiteral("a"), 1, 0, -1},
      {"match case: A completes Apple", true, QStringLiteral("A"), QStringLiteral("Apple"), 1, 4, 0},
      {"a 300-character caption in full", false, QStringLiteral("Lo"), longCaption, 2, 298, 2},
  };
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TKitDetailDropDown* d = Make({QStringLiteral("Apple"), QStringLiteral("Apricot"), longCaption});
    d->SetMatchCase(k.MatchCase);
    d->SetFocus();
    Pump();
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

TEST_F(DetailDropDownTest, BackspaceDoesNotCompleteAgainAndEnterSelectsAnExactCaption) {
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  TKitDetailDropDown* d = Make({QStringLiteral("Apple"), QStringLiteral("Apricot")});
  d->SetFocus();
  Pump();
  Type(QStringLiteral("Apr"));
  ASSERT_EQ(d->Text(), QStringLiteral("Apricot"));
  Key(VK_BACK);  // removes the completed part
  EXPECT_EQ(d->Text(), QStringLiteral("Apr"));
  Key(VK_BACK);
  EXPECT_EQ(d->Text(), QStringLiteral("Ap"));
  Type(QStringLiteral("ricot"));
  // The typed word already made Apricot the index silently: Enter keeps it
  // and reports nothing, since the index does not change.
  Selects = 0;
  Key(VK_RETURN);
  EXPECT_EQ(d->ItemIndex(), 1);
  EXPECT_EQ(Selects, 0);
  // Enter on an exact caption that is not the index selects it, reported
  // (Backspace first turns completion off, so the text stays as written).
  d->SetItemIndex(0);
  Key(VK_BACK);
  EXPECT_EQ(d->Text(), QString());
  d->SetTextDirect(QStringLiteral("Apricot"));
  Selects = 0;
  Key(VK_RETURN);
  EXPECT_EQ(d->ItemIndex(), 1);
  EXPECT_EQ(Selects, 1);
  d->SetItemIndex(-1);
  EXPECT_EQ(d->Text(), QString());
  d->SetItemIndex(0);
  d->SetTextDirect(QStringLiteral("apricot"));
  Selects = 0;
  Key(VK_RETURN);
  EXPECT_EQ(Selects, 0);  // no caption is "apricot" exactly: Enter selects nothing
}

TEST_F(DetailDropDownTest, TheIndexSetterAndTheSelectSteps) {
  TKitDetailDropDown* d = Make({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
  struct TCase {
    const char* Step;
    int Before, After, Selects;
  };
  const TCase cases[] = {
      {"set 1", -1, 1, 1},   {"set 3", 1, 1, 0},    {"set -2", 1, 1, 0}, {"set -1", 1, -1, 0},
      {"next", -1, 0, 1},    {"next", 2, 2, 0},     {"next", 0, 1, 1},   {"previous", -1, 0, 1},
      {"previous", 0, 0, 0}, {"previous", 2, 1, 1}, {"first", 2, 0, 1},  {"last", 0, 2, 1},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(testing::Message() << k.Step << " from " << k.Before);
    d->SetItemIndex(k.Before);
    Selects = 0;
    const QString step = QString::fromLatin1(k.Step);
    if (step == QStringLiteral("set 1")) d->SetItemIndex(1);
    if (step == QStringLiteral("set 3")) d->SetItemIndex(3);
    if (step == QStringLiteral("set -2")) d->SetItemIndex(-2);
    if (step == QStringLiteral("set -1")) d->SetItemIndex(-1);
    if (step == QStringLiteral("next")) d->SelectNext();
    if (step == QStringLiteral("previous")) d->SelectPrevious();
    if (step == QStringLiteral("first")) d->SelectFirst();
    if (step == QStringLiteral("last")) d->SelectLast();
    EXPECT_EQ(d->ItemIndex(), k.After);
    EXPECT_EQ(d->Text(), k.After < 0 ? QString() : d->Items()->Items(k.After)->Caption());
    EXPECT_EQ(Selects, k.Selects);
  }
  EXPECT_EQ(d->Items()->IndexOf(QStringLiteral("Two")), 1);
  EXPECT_EQ(d->Items()->IndexOf(QStringLiteral("two")), -1);
}

TEST_F(DetailDropDownTest, TheListInThePopupStepsAndACancelBringsTheIndexBack) {
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  TKitDetailDropDown* d =
      Make({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three"), QStringLiteral("Four")});
  d->SetItemIndex(1);
  d->SetFocus();
  Pump();
  struct TCase {
    const char* Name;
    std::vector<WORD> Keys;
    WORD Close;
    int ListIndex, After;
  };
  const TCase cases[] = {
      {"down twice, escape", {VK_DOWN, VK_DOWN}, VK_ESCAPE, 3, 1},
      {"up, enter", {VK_UP}, VK_RETURN, 0, 0},
      {"up at the first stays", {VK_UP}, VK_RETURN, 0, 0},
      {"page down goes to the last", {VK_NEXT}, VK_RETURN, 3, 3},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    Key(VK_F4);
    Pump();
    ASSERT_TRUE(d->DroppedDown());
    ASSERT_NE(d->List(), nullptr);
    EXPECT_EQ(d->List()->Items()->Count(), 4);
    for (WORD key : k.Keys) Key(key);
    Pump();
    EXPECT_TRUE(d->DroppedDown());  // moves in the list keep it open
    EXPECT_EQ(d->List()->ItemIndex(), k.ListIndex);
    Key(k.Close);
    Pump();
    EXPECT_FALSE(d->DroppedDown());
    EXPECT_EQ(d->ItemIndex(), k.After);
    EXPECT_EQ(d->Text(), d->Items()->Items(k.After)->Caption());
  }
}

TEST_F(DetailDropDownTest, OpenInTwoStyles) {
  struct TStyle {
    const char* Name;
    TVDXStyle Style;
  };
  const TStyle styles[] = {{"windows7", tsWindows7}, {"office2019black", tsOffice2019Black}};
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  for (const TStyle& st : styles) {
    SCOPED_TRACE(st.Name);
    TKitDetailDropDown* d = Make({QStringLiteral("Apple"), QStringLiteral("Apricot"), QStringLiteral("Banana")});
    d->SetComponentStyle(st.Style);
    d->SetItemIndex(1);
    d->SetDropDownHeight(130);
    d->SetItemHeight(36);  // room for the notes under each caption
    d->ShowDropDown();
    Pump();
    ASSERT_TRUE(d->DroppedDown());
    const QImage open = Grab(d->Popup());
    open.save(PicturePath(QStringLiteral("detail-%1-open.png").arg(QString::fromLatin1(st.Name))));
    // The selected item's row differs from the list's ground, and each row
    // carries text (pixels far from the row's own ground).
    TRect selected;
    d->List()->ItemSelectorPanel()->GetItemRect(1, selected);
    const TPoint origin = d->List()->ItemSelectorPanel()->ClientToScreen(TPoint(0, 0));
    const TPoint popup = d->Popup()->ClientToScreen(TPoint(0, 0));
    const QRect row(origin.X - popup.X + selected.Left, origin.Y - popup.Y + selected.Top, selected.Width(),
                    selected.Height());
    const QRgb ground = probe::At(open, row.right() - 3, row.top() - 4);
    const QRgb rowGround = probe::At(open, row.right() - 3, row.center().y());
    EXPECT_FALSE(probe::Near(ground, rowGround, 4));
    EXPECT_GT(probe::Count(open, probe::FarFrom(rowGround, 60), row.adjusted(2, 2, -2, -2)), 20);
    d->HideDropDown(true);
    Pump();
    delete d;
  }
}

// The captions of the list take the style's item text colour: light on the
// dark styles' grounds, dark on the light ones, legible on each.
TEST_F(DetailDropDownTest, CaptionsAreLegibleOnEveryStylesGround) {
  struct TStyle {
    const char* Name;
    TVDXStyle Style;
    TColor Text;
  };
  const TStyle styles[] = {{"office2019black", tsOffice2019Black, 0xF0F0F0},
                           {"office2016black", tsOffice2016Black, 0xFFFFFF},
                           {"windows7", tsWindows7, 0x000000},
                           {"office2019white", tsOffice2019White, 0x000000}};
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  for (const TStyle& st : styles) {
    SCOPED_TRACE(st.Name);
    TKitDetailDropDown* d = Make({QStringLiteral("Apple"), QStringLiteral("Apricot"), QStringLiteral("Banana")});
    d->SetComponentStyle(st.Style);
    EXPECT_EQ(d->CaptionFont()->Color(), st.Text);
    EXPECT_EQ(d->NotesFont()->Color(), st.Text);
    d->SetItemIndex(1);
    d->SetDropDownHeight(130);
    d->SetItemHeight(36);
    d->ShowDropDown();
    Pump();
    ASSERT_TRUE(d->DroppedDown());
    const QImage open = Grab(d->Popup());
    if (st.Style == tsOffice2019Black)
      open.save(PicturePath(QStringLiteral("detail-%1-captions.png").arg(QString::fromLatin1(st.Name))));
    // Row 0 is a plain row: its caption stands out from the ground.
    TRect plain;
    d->List()->ItemSelectorPanel()->GetItemRect(0, plain);
    const TPoint origin = d->List()->ItemSelectorPanel()->ClientToScreen(TPoint(0, 0));
    const TPoint popup = d->Popup()->ClientToScreen(TPoint(0, 0));
    const QRect row(origin.X - popup.X + plain.Left, origin.Y - popup.Y + plain.Top, plain.Width(), plain.Height());
    const probe::TLegibility legibility = probe::Legibility(open, row.adjusted(2, 2, -2, -2), 90);
    EXPECT_GT(legibility.Ink, 30);
    d->HideDropDown(true);
    Pump();
    delete d;
  }
}

// Without set sizes the pop-up is as wide as the edit and holds a list 100
// pixels high between the bars; set sizes win.
TEST_F(DetailDropDownTest, ThePopupIsMeasuredFromTheListAsSizedForIt) {
  struct TCase {
    const char* Name;
    int Width, Height;  // DropDownWidth, DropDownHeight
    bool Bars;
  };
  const TCase cases[] = {
      {"measured, no bars", 0, 0, false}, {"measured, with both bars", 0, 0, true}, {"set sizes", 240, 130, true}};
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TKitDetailDropDown* d = Make({QStringLiteral("Apple"), QStringLiteral("Apricot")});
    d->SetDropDownWidth(k.Width);
    d->SetDropDownHeight(k.Height);
    d->DropDownHeader()->SetVisible(k.Bars);
    d->DropDownFooter()->SetVisible(k.Bars);
    d->ShowDropDown();
    Pump();
    ASSERT_TRUE(d->DroppedDown());
    int height = k.Height;
    if (height == 0) {
      height = 100 + 2 * d->DropDownBorderWidth();
      if (k.Bars) height += d->DropDownHeader()->Height() + d->DropDownFooter()->Height();
    }
    EXPECT_EQ(d->Popup()->Width(), k.Width > 0 ? k.Width : d->Width());
    EXPECT_EQ(d->Popup()->Height(), height);
    d->HideDropDown(true);
    Pump();
    delete d;
  }
}

// An item whose caption begins another's ("App" after "Apple") is reached
// by the index setter, the steps and the keys; the text set for an item is
// never completed, also after a typed key.
TEST_F(DetailDropDownTest, AnItemThatIsThePrefixOfAnEarlierOneCanBeChosen) {
  TKitDetailDropDown* d = Make({QStringLiteral("Apple"), QStringLiteral("App"), QStringLiteral("Banana")});
  d->SetFocus();
  Pump();
  d->SetItemIndex(1);
  EXPECT_EQ(d->ItemIndex(), 1);
  EXPECT_EQ(d->Text(), QStringLiteral("App"));
  d->SelectNext();
  EXPECT_EQ(d->ItemIndex(), 2);
  EXPECT_EQ(d->Text(), QStringLiteral("Banana"));
  d->SelectPrevious();
  EXPECT_EQ(d->ItemIndex(), 1);
  EXPECT_EQ(d->Text(), QStringLiteral("App"));
  // After a typed key (completion on), the keys step through all three.
  d->SetText(QString());
  Type(QStringLiteral("b"));
  Pump();
  EXPECT_EQ(d->Text(), QStringLiteral("banana")) << "the typed part as typed, the rest completed";
  EXPECT_EQ(d->ItemIndex(), 2);
  Key(VK_UP);
  Pump();
  EXPECT_EQ(d->ItemIndex(), 1);
  EXPECT_EQ(d->Text(), QStringLiteral("App"));
  Key(VK_DOWN);
  Pump();
  EXPECT_EQ(d->ItemIndex(), 2);
  d->SetText(QStringLiteral("Ap"));
  EXPECT_EQ(d->Text(), QStringLiteral("Ap")) << "a text set by the program is not completed";
  delete d;
}

// Escape leaves the item the text names, or none: a text that names no
// item is cleared with the index.
TEST_F(DetailDropDownTest, EscapeLeavesTheItemTheTextNamesOrNone) {
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  TKitDetailDropDown* d = Make({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
  d->SetCanUndo(false);  // Escape is the edit's key, not the undo
  d->SetFocus();
  Pump();
  struct TCase {
    const char* Text;
    int Index;
    const char* After;
  };
  const TCase cases[] = {{"Three", 2, "Three"}, {"Thr", -1, ""}, {"Xyz", -1, ""}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    d->SetItemIndex(1);
    d->SetTextDirect(QString::fromLatin1(c.Text));
    Key(VK_ESCAPE);
    Pump();
    EXPECT_EQ(d->ItemIndex(), c.Index);
    EXPECT_EQ(d->Text(), QString::fromLatin1(c.After));
  }
}

// Escape on the closed drop-down goes by the text alone: an item of an
// earlier opening of the pop-up (closed with Escape) does not come back.
TEST_F(DetailDropDownTest, EscapeOnTheClosedDropDownForgetsAnEarlierOpening) {
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  TKitDetailDropDown* d = Make({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
  d->SetCanUndo(false);  // Escape is the edit's key, not the undo
  d->SetItemIndex(1);
  d->SetFocus();
  Pump();
  Key(VK_F4);
  Pump();
  ASSERT_TRUE(d->DroppedDown());
  Key(VK_ESCAPE);
  Pump();
  ASSERT_FALSE(d->DroppedDown());
  ASSERT_EQ(d->ItemIndex(), 1);
  // Down on the closed edit steps to the third item.
  Key(VK_DOWN);
  Pump();
  ASSERT_EQ(d->ItemIndex(), 2);
  ASSERT_EQ(d->Text(), QStringLiteral("Three"));
  Key(VK_ESCAPE);
  Pump();
  EXPECT_EQ(d->ItemIndex(), 2);
  EXPECT_EQ(d->Text(), QStringLiteral("Three"));
}

// The type-ahead of the open list takes the space too, so captions of two
// words can be reached.
TEST_F(DetailDropDownTest, TheListsTypeAheadTakesSpaces) {
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  TKitDetailDropDown* d = Make({QStringLiteral("New York"), QStringLiteral("New Delhi"), QStringLiteral("Newark")});
  d->SetEditorEnabled(false);
  d->SetFocus();
  Pump();
  Key(VK_F4);
  Pump();
  ASSERT_TRUE(d->DroppedDown());
  // N, NE and NEW step through the captions beginning so (Newark last);
  // NEW and a space can only be New York or New Delhi, and Y New York.
  for (WORD key : {WORD('N'), WORD('E'), WORD('W')}) Key(key);
  Pump();
  ASSERT_EQ(d->List()->ItemIndex(), 2);
  for (WORD key : {WORD(VK_SPACE), WORD('Y')}) Key(key);
  Pump();
  EXPECT_EQ(d->List()->ItemIndex(), 0);
  Key(VK_ESCAPE);
  Pump();
}

// The keypad's digits type their digits into the type-ahead as the digit
// row does.
TEST_F(DetailDropDownTest, TheListsTypeAheadTakesTheKeypadsDigits) {
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  TKitDetailDropDown* d = Make({QStringLiteral("10 Oak"), QStringLiteral("27 Elm"), QStringLiteral("29 Ash")});
  d->SetEditorEnabled(false);
  d->SetFocus();
  Pump();
  Key(VK_F4);
  Pump();
  ASSERT_TRUE(d->DroppedDown());
  for (WORD key : {WORD(VK_NUMPAD2), WORD(VK_NUMPAD9)}) Key(key);
  Pump();
  EXPECT_EQ(d->List()->ItemIndex(), 2);
  Key(VK_ESCAPE);
  Pump();
}

// A selection colour style reaches the open list's items as well.
TEST_F(DetailDropDownTest, ASelectionStyleReachesTheList) {
  TKitDetailDropDown* d = Make({QStringLiteral("One"), QStringLiteral("Two")});
  d->ShowDropDown();
  Pump();
  ASSERT_NE(d->List(), nullptr);
  for (TSelectionColorStyle style : {scWindows7, scWindowsVista, scOffice2007}) {
    SCOPED_TRACE(int(style));
    d->ApplySelectionColorStyle(style);
    EXPECT_EQ(d->SelectionColorStyle(), style);
    EXPECT_EQ(d->List()->ItemAppearance()->ColorStyle(), style);
  }
  d->HideDropDown(false);
  Pump();
}

// An item's bitmap is drawn with its automatic transparency: the colour of
// its bottom-left pixel lets the list's ground show through.
TEST_F(DetailDropDownTest, AnItemsBitmapIsDrawnTransparent) {
  TKitDetailDropDown* d = Make({QStringLiteral("One"), QStringLiteral("Two")});
  TBitmap bmp;
  bmp.SetSize(16, 16);
  bmp.Canvas()->Brush()->SetColor(TColor(kGreen));
  bmp.Canvas()->FillRect(TRect(0, 0, 16, 16));
  bmp.Canvas()->Brush()->SetColor(TColor(kRed));
  bmp.Canvas()->FillRect(TRect(4, 4, 12, 12));
  TPicture picture;
  picture.SetBitmap(&bmp);
  d->Items()->Items(1)->SetImage(&picture);
  d->ShowDropDown();
  Pump();
  ASSERT_NE(d->List(), nullptr);
  TCustomItemSelector* panel = d->List()->ItemSelectorPanel();
  panel->Repaint();
  Pump();
  const QImage image = Grab(panel);
  const TRect r = panel->Items()->Items(1)->ItemRect;
  const QRect area(r.Left, r.Top, 30, r.Height());
  EXPECT_GT(probe::Count(image, probe::IsBgr(kRed), area), 40);
  EXPECT_EQ(probe::Count(image, probe::IsBgr(kGreen), area), 0);
  d->HideDropDown(false);
  Pump();
}

// Each opening refills the list from the items: with 2,000 items it lays
// the list out once, not once per item (a layout per item makes the
// refill cost grow with the square of the count).
TEST_F(DetailDropDownTest, OpeningWithManyItemsLaysTheListOutOnce) {
  QStringList captions;
  for (int i = 0; i < 2000; ++i) captions << QStringLiteral("Item %1").arg(i);
  TKitDetailDropDown* d = Make(captions);
  d->ShowDropDown();
  Pump();
  ASSERT_TRUE(d->DroppedDown());
  d->HideDropDown(true);
  Pump();
  Clock->Advance(1000);
  TSelectorItems* items = d->List()->Items();
  const TNotifyEvent layout = items->OnChange;
  int layouts = 0;
  items->OnChange = [&](TObject* Sender) {
    ++layouts;
    if (layout) layout(Sender);
  };
  d->ShowDropDown();
  Pump();
  ASSERT_TRUE(d->DroppedDown());
  // Once: the opening refilled the list, and not once per item.
  EXPECT_EQ(layouts, 1);
  EXPECT_EQ(items->Count(), 2000);
  d->HideDropDown(true);
  Pump();
  items->OnChange = layout;
}

// Opening a list of many items paints the items its window shows, not all
// of them: painting every one made an opening of 16,000 items cost more per
// item than one of 2,000. Every item painted lies in the window, and the
// window is full.
TEST_F(DetailDropDownTest, OpeningPaintsTheItemsTheListShows) {
  for (const int count : {40, 2000, 16000}) {
    SCOPED_TRACE(count);
    QStringList captions;
    for (int i = 0; i < count; ++i) captions << QStringLiteral("Item %1").arg(i);
    TKitDetailDropDown* d = Make(captions);
    QList<TRect> painted;
    d->OnDrawSelectedImage = [&](TObject*, TCanvas*, const TRect& R) { painted << R; };
    d->ShowDropDown();
    Pump();
    ASSERT_TRUE(d->DroppedDown());
    TKitCustomItemSelector* list = d->List();
    const TCustomItemSelector* panel = list->ItemSelectorPanel();
    const int shownTop = -panel->Top(), shownBottom = shownTop + list->ClientHeight();
    ASSERT_FALSE(painted.isEmpty());
    int inWindow = 0;
    for (const TRect& r : painted) {
      EXPECT_LT(r.Top, shownBottom);
      EXPECT_GT(r.Bottom, shownTop);
      inWindow += r.Top < shownBottom && r.Bottom > shownTop;
    }
    const int rowHeight = painted.first().Height();
    ASSERT_GT(rowHeight, 0);
    // As many items as the window holds (or all of a short list) were painted.
    EXPECT_GE(inWindow, std::min(count, list->ClientHeight() / rowHeight));
    d->HideDropDown(true);
    Pump();
    Clock->Advance(1000);
    delete d;
    Pump();
  }
}

// Completion takes the caption's own characters after those the typed
// text covers, however upper-casing changes their length: "Groß" and
// "GROSS" both cover "Groß" of "Großmann", "fi" covers the one letter "ﬁ";
// a typed text that ends inside such a letter ("GROS") completes nothing.
TEST_F(DetailDropDownTest, CompletionTakesTheCaptionsOwnCharacters) {
  const QString fiord = QString::fromUtf8("\xEF\xAC\x81ord");
  struct TCase {
    QString Typed;
    QString Text;
    int SelStart, SelLength, Index;
  };
  const TCase cases[] = {
      {QStringLiteral("Groß"), QStringLiteral("Großmann"), 4, 4, 0},
      {QStringLiteral("groß"), QStringLiteral("großmann"), 4, 4, 0},
      {QStringLiteral("GROSS"), QStringLiteral("GROSSmann"), 5, 4, 0},
      {QStringLiteral("GROS"), QStringLiteral("GROS"), 4, 0, 0},
      {QStringLiteral("fi"), QStringLiteral("fiord"), 2, 3, 2},
      {QStringLiteral("Me"), QStringLiteral("Meier"), 2, 3, 1},
  };
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Typed.toStdString());
    TKitDetailDropDown* d = Make({QStringLiteral("Großmann"), QStringLiteral("Meier"), fiord});
    d->SetFocus();
    Pump();
    Type(k.Typed);
    Pump();
    EXPECT_EQ(d->Text(), k.Text);
    EXPECT_EQ(d->SelStart(), k.SelStart);
    EXPECT_EQ(d->SelLength(), k.SelLength);
    EXPECT_EQ(d->ItemIndex(), k.Index);
    delete d;
  }
}

// OnSelect may free the drop-down: every way an item is chosen (a click
// in the open list, the list's keys, the closed edit's keys and wheel, the
// list's type-ahead) ends there and touches nothing of it. A first run
// counts the OnSelect calls of each gesture, then each call in turn frees
// the drop-down.
TEST_F(DetailDropDownTest, AnOnSelectThatFreesTheDropDownEndsEveryWayOfChoosing) {
  struct TCase {
    const char* Name;
    bool Open;            // made on the open pop-up
    bool EditorDisabled;  // Left and Right step the open list only then
    std::function<void(TKitDetailDropDown*)> Run;
  };
  const auto key = [](WORD K) { return [K](TKitDetailDropDown*) { Key(K); }; };
  const TCase cases[] = {
      {"a click on an item", true, false,
       [](TKitDetailDropDown* D) {
         TCustomItemSelector* panel = D->List()->ItemSelectorPanel();
         const TRect r = panel->Items()->Items(2)->ItemRect;
         Click(panel, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
       }},
      {"End in the open list", true, false, key(VK_END)},
      {"Home in the open list", true, false, key(VK_HOME)},
      {"Down in the open list", true, false, key(VK_DOWN)},
      {"Page Down in the open list", true, false, key(VK_NEXT)},
      {"Right in the open list", true, true, key(VK_RIGHT)},
      {"Left in the open list", true, true, key(VK_LEFT)},
      {"a letter in the open list", true, false, key('T')},
      {"Down on the closed edit", false, false, key(VK_DOWN)},
      {"End on the closed edit", false, true, key(VK_END)},
      {"the wheel on the closed edit", false, false, [](TKitDetailDropDown* D) { Wheel(D, -1, 20, 8); }},
  };
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  // A drop-down on item 1, focused, opened for a gesture on the open list.
  auto prepare = [this](const TCase& K) -> TKitDetailDropDown* {
    TKitDetailDropDown* d =
        Make({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three"), QStringLiteral("Four")});
    d->SetItemIndex(1);
    d->SetEditorEnabled(!K.EditorDisabled);
    d->SetFocus();
    Pump();
    if (K.Open) {
      Key(VK_F4);
      Pump();
      if (!d->DroppedDown()) ADD_FAILURE() << "the pop-up did not open";
    }
    return d;
  };
  for (const TCase& k : cases) {
    const int total = droptest::FreeAtEachCall<TKitDetailDropDown>(
        QLatin1String(k.Name), Clock.get(), [&] { return prepare(k); },
        [](TKitDetailDropDown* D, TNotifyEvent E) { D->OnSelect = E; }, k.Run);
    EXPECT_GE(total, 1) << k.Name << " chose no item";
  }
}

// OnChange may free the drop-down too: the edits a person makes (Enter on
// a caption, Escape, typing that completes, Backspace, a step, a click in
// the list, a cancelled list) end where it was freed. A first run counts
// the OnChange calls of each gesture, then each call in turn frees the
// drop-down.
TEST_F(DetailDropDownTest, AnOnChangeThatFreesTheDropDownEndsEveryEdit) {
  struct TCase {
    const char* Name;
    bool Open;  // made on the open pop-up
    std::function<void(TKitDetailDropDown*)> Run;
  };
  const auto keys = [](std::vector<WORD> K) {
    return [K](TKitDetailDropDown*) {
      for (WORD k : K) Key(k);
    };
  };
  const TCase cases[] = {
      {"Enter on a caption", false, keys({VK_RETURN})},
      {"Escape", false, keys({VK_ESCAPE})},
      {"typing that completes", false,
       [](TKitDetailDropDown*) {
         Key('A', TShiftState{ssCtrl});
         Type(QStringLiteral("Th"));
       }},
      {"Backspace", false, keys({VK_END, VK_BACK})},
      {"Down on the closed edit", false, keys({VK_DOWN})},
      {"a click on an item", true,
       [](TKitDetailDropDown* D) {
         TCustomItemSelector* panel = D->List()->ItemSelectorPanel();
         const TRect r = panel->Items()->Items(2)->ItemRect;
         Click(panel, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
       }},
      {"Down in the list, then Escape", true, keys({VK_DOWN, VK_ESCAPE})},
      {"Down in the list, then Enter", true, keys({VK_DOWN, VK_RETURN})},
  };
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  auto prepare = [this](const TCase& K) -> TKitDetailDropDown* {
    TKitDetailDropDown* d =
        Make({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three"), QStringLiteral("Four")});
    d->SetItemIndex(1);
    d->SetFocus();
    Pump();
    if (K.Open) {
      Key(VK_F4);
      Pump();
      if (!d->DroppedDown()) ADD_FAILURE() << "the pop-up did not open";
    }
    return d;
  };
  int runs = 0;
  for (const TCase& k : cases)
    runs += droptest::FreeAtEachCall<TKitDetailDropDown>(
        QLatin1String(k.Name), Clock.get(), [&] { return prepare(k); },
        [](TKitDetailDropDown* D, TNotifyEvent E) { D->OnChange = E; }, k.Run);
  // Most gestures change the text: the sweep is not empty.
  EXPECT_GE(runs, 5);
}

// Keys on the closed drop-down start from its own item, as in the open list:
// on a drop-down never opened (its list not filled yet) and after the
// program moved the item while it was closed. Typing (with the editor
// disabled; the lookup passes over the item chosen first) looks the items
// up; Page Up and Page Down step a page of the list, with the editor
// enabled or not.
TEST_F(DetailDropDownTest, KeysOnTheClosedDropDownStartFromItsOwnItem) {
  struct TCase {
    const char* Name;
    bool OpenedBefore;  // opened and closed once, on item 0
    int Item;           // set by the program while closed
    WORD Key;
    const char* Expected;
  };
  const TCase cases[] = {
      {"never opened, nothing chosen: T", false, -1, 'T', "Two"},
      {"never opened, on Two: T", false, 1, 'T', "Three"},
      {"opened before, moved to Three: T", true, 2, 'T', "Two"},
      {"opened before, moved to Two: F", true, 1, 'F', "Four"},
      {"never opened, on One: Page Down", false, 0, VK_NEXT, "Four"},
      {"never opened, on Four: Page Up", false, 3, VK_PRIOR, "One"},
      {"opened before, moved to Four: Page Up", true, 3, VK_PRIOR, "One"},
      {"opened before, moved to Three: Page Down", true, 2, VK_NEXT, "Four"},
  };
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  for (const bool editorEnabled : {false, true}) {
    for (const TCase& c : cases) {
      const bool pageKey = c.Key == VK_NEXT || c.Key == VK_PRIOR;
      if (editorEnabled && !pageKey) continue;  // typing goes to the editor then
      SCOPED_TRACE(std::string(c.Name) + (editorEnabled ? ", editor enabled" : ", editor disabled"));
      TKitDetailDropDown* d =
          Make({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three"), QStringLiteral("Four")});
      d->SetEditorEnabled(editorEnabled);
      d->SetFocus();
      Pump();
      if (c.OpenedBefore) {
        d->SetItemIndex(0);
        Key(VK_F4);
        Pump();
        ASSERT_TRUE(d->DroppedDown());
        Key(VK_RETURN);
        Pump();
        ASSERT_FALSE(d->DroppedDown());
      }
      d->SetItemIndex(c.Item);
      Clock->Advance(1000);  // no type-ahead pending
      Pump();
      Key(c.Key);
      Pump();
      EXPECT_FALSE(d->DroppedDown());
      EXPECT_EQ(d->Text().toStdString(), std::string(c.Expected));
      delete d;
      Clock->Advance(1000);
      Pump();
    }
  }
}

// A cancelled pop-up gives back its text and its item together: a change
// handler that reads the item while the text comes back reads the item of
// that text, not the one the person moved to.
TEST_F(DetailDropDownTest, CancelledPopupTellsTheTextWithItsItem) {
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  const QStringList captions = {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")};
  struct TCase {
    const char* Name;
    int Start;
    std::vector<WORD> Keys;
  };
  const TCase cases[] = {
      {"item 0, down twice", 0, {VK_DOWN, VK_DOWN}},
      {"item 2, up", 2, {VK_UP}},
      {"no item, down", -1, {VK_DOWN, VK_DOWN}},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TKitDetailDropDown* d = Make(captions);
    d->SetFocus();
    Pump();
    ExpectCancelGivesBackTextWithItem<TKitDetailDropDown>(d, k.Start, k.Keys,
                                                          [&captions](int i) { return captions[i]; });
    delete d;
  }
}

// An OnSelect that raises an error (the program refuses the item loudly)
// while the open list is stepped, clicked or typed into: once the error is
// told, the drop-down works as before: a pick in the list closes it and
// typing completes again.
TEST_F(DetailDropDownTest, AnOnSelectThatRaisesLeavesPicksAndCompletionWorking) {
  const TExceptionEvent previous = Application->OnException;
  QStringList errors;
  Application->OnException = [&](TObject*, const Exception& E) { errors << E.Message(); };
  struct TCase {
    const char* Name;
    bool EditorDisabled;
    WORD Key;
  };
  const TCase cases[] = {
      {"Down in the open list", false, VK_DOWN},
      {"End in the open list", false, VK_END},
      {"Page Down in the open list", false, VK_NEXT},
      {"Right in the open list", true, VK_RIGHT},
      {"a letter in the open list", false, 'T'},
  };
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    errors.clear();
    TKitDetailDropDown* d =
        Make({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three"), QStringLiteral("Four")});
    d->SetEditorEnabled(!k.EditorDisabled);
    d->SetFocus();
    Pump();
    Key(VK_F4);
    Pump();
    ASSERT_TRUE(d->DroppedDown());
    bool refuse = true;
    d->OnSelect = [&](TObject*) {
      if (!refuse) return;
      refuse = false;
      throw Exception(QStringLiteral("not this one"));
    };
    try {
      Key(k.Key);
    } catch (const Exception& E) {
      errors << E.Message();
    }
    Pump();
    EXPECT_EQ(errors, QStringList{QStringLiteral("not this one")});
    // A click on an item is a pick: it closes the pop-up.
    ASSERT_TRUE(d->DroppedDown());
    TCustomItemSelector* panel = d->List()->ItemSelectorPanel();
    const TRect r = panel->Items()->Items(2)->ItemRect;
    Click(panel, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    Pump();
    EXPECT_FALSE(d->DroppedDown());
    EXPECT_EQ(d->ItemIndex(), 2);
    EXPECT_EQ(d->Text(), QStringLiteral("Three"));
    if (!k.EditorDisabled) {
      d->SelectAll();
      Type(QStringLiteral("Fo"));
      EXPECT_EQ(d->Text(), QStringLiteral("Four"));
      EXPECT_EQ(d->ItemIndex(), 3);
    }
    delete d;
    Pump();
  }
  Application->OnException = previous;
}
