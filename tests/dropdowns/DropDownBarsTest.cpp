// The pop-up's header and footer: the button row in both alignments and the
// caption cut before it, footer buttons closing by their modal result (and
// a keyboard click closing without the event), the size grip (drawn, and
// sizing the pop-up when dragged; none when the drop-down is not sizeable),
// the face colours by state, a bar painted by its owner, and the checked
// list of buttons.

#include "dropdowns/KitCalculatorDropDown.h"
#include "dropdowns/KitTimePickerDropDown.h"
#include "tests/dropdowns/DropDownTestSupport.h"
#include "tests/support/PixelProbes.h"

using namespace vcltest;
using namespace droptest;

namespace {

// Fixture over the drop-down that DropDownFormTest provides. It asks for a 240 x 140 pop-up, so
// bar layout and grip drags start from known requested bounds.
class DropDownBarsTest : public DropDownFormTest {
 public:
  void SetUp() override {
    DropDownFormTest::SetUp();
    Drop->SetDropDownWidth(240);
    Drop->SetDropDownHeight(140);
  }
  // Pump lets the queued showing work finish before the check. A failing ASSERT here ends only
  // this helper, not the calling test.
  void Open() {
    Drop->ShowDropDown();
    Pump();
    ASSERT_TRUE(Drop->DroppedDown());
  }
  // Header and Footer are read through the pop-up on every call, so they give the bars of the
  // current opening. They can be null, which is why tests assert on them before use.
  TKitHeader* Header() const { return Drop->Popup()->Header(); }
  TKitFooter* Footer() const { return Drop->Popup()->Footer(); }
};

}  // namespace

TEST_F(DropDownBarsTest, ButtonRowInBothAlignmentsAndTheCaptionCutBeforeIt) {
  THeaderButtons* buttons = Drop->DropDownHeader()->Buttons();
  buttons->Add()->SetCaption(QStringLiteral("A"));
  buttons->Add()->SetCaption(QStringLiteral("Bbb"));
  Drop->DropDownHeader()->SetCaption(QStringLiteral("A <b>long</b> caption that does not fit beside the buttons"));
  // Both alignments use the same two items. The drop-down is closed at the end of each pass, so
  // every opening builds the header again with the alignment just set.
  for (TButtonAlignment alignment : {baRight, baLeft}) {
    SCOPED_TRACE(int(alignment));
    Drop->DropDownHeader()->SetButtonAlignment(alignment);
    Open();
    ASSERT_NE(Header(), nullptr);
    ASSERT_EQ(Header()->ButtonCount(), 2);
    TKitButton* a = Header()->Button(0);
    TKitButton* b = Header()->Button(1);
    EXPECT_EQ(a->Caption(), QStringLiteral("A"));
    const TRect area = Header()->ButtonArea();
    // The button area is the header's client rectangle inset by 2 on the left, top and right and
    // by 3 at the bottom. For example, a header 236 x 24 gives (2, 2, 234, 21).
    EXPECT_EQ(area, TRect(2, 2, Header()->ClientWidth() - 2, Header()->ClientHeight() - 3));
    if (alignment == baRight) {
      EXPECT_EQ(a->BoundsRect().Right, area.Right);  // the first button is the rightmost
      // The second button's right edge meets the first button's left edge, so right-aligned
      // buttons are laid out leftwards from the area's right edge with no gap between them.
      EXPECT_EQ(b->BoundsRect().Right, a->Left());
      // The caption rectangle is read only after a forced repaint and a grab, so it is the one
      // used by the last paint. It must end 2 pixels before the leftmost button, here b.
      Header()->Repaint();
      Pump();
      Grab(Header());
      EXPECT_EQ(Header()->CaptionRect().Right, b->Left() - 2);
    } else {
      EXPECT_EQ(a->Left(), area.Left);
      // In left alignment the order turns round: a starts at the area's left edge and b begins
      // where a ends.
      EXPECT_EQ(b->Left(), a->BoundsRect().Right);
    }
    // Each button is its caption's width + 8, no taller than the area.
    for (TKitButton* k : {a, b}) EXPECT_LE(k->Height(), area.Height());
    // "Bbb" is a longer caption than "A", so with width following the caption b must come out
    // wider.
    EXPECT_GT(b->Width(), a->Width());
    Drop->HideDropDown(false);
    Pump();
  }
}

TEST_F(DropDownBarsTest, FooterButtonsCloseByTheirModalResult) {
  struct TCase {
    const char* Name;
    TModalResult Result;
    bool Closes, Cancelled;
  };
  // Each row gives the footer button's modal result, whether pressing it closes the pop-up, and
  // whether that closing counts as cancelled. Retry, None and Close leave the pop-up open.
  const TCase cases[] = {
      {"ok", mrOk, true, false},        {"cancel", mrCancel, true, true}, {"abort", mrAbort, true, true},
      {"ignore", mrIgnore, true, true}, {"yes", mrYes, true, false},      {"no", mrNo, true, true},
      {"all", mrAll, true, false},      {"no to all", mrNoToAll, true, true},
      {"yes to all", mrYesToAll, true, false},
      {"retry", mrRetry, false, false}, {"none", mrNone, false, false},   {"close", mrClose, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Drop->DropDownFooter()->Buttons()->Clear();
    // A "first" button is added ahead of the tested one, so the tested button sits at index 1. The
    // event must report that index, not 0.
    Drop->DropDownFooter()->Buttons()->Add()->SetCaption(QStringLiteral("first"));
    TFooterButton* item = Drop->DropDownFooter()->Buttons()->Add();
    item->SetCaption(QStringLiteral("Go"));
    item->SetModalResult(c.Result);
    QList<int> clicked;
    // Handlers are assigned again in each case, so they capture that case's clicked and ups lists.
    Drop->OnDropDownFooterButtonClick = [&](TObject* Sender, int Index) {
      EXPECT_EQ(Sender, Drop);
      clicked << Index;
    };
    QStringList ups;
    Drop->OnDropUp = [&](TObject*, bool Cancelled) { ups << (Cancelled ? "cancelled" : "accepted"); };
    // The text is "before" when the pop-up opens and "after" while it is open. A cancelled closing
    // must bring back "before"; an accepted one keeps "after".
    Drop->SetText(QStringLiteral("before"));
    Open();
    Drop->SetText(QStringLiteral("after"));
    ASSERT_EQ(Footer()->ButtonCount(), 2);
    TKitButton* go = Footer()->Button(1);
    Click(go, 3, 3);
    Pump();
    // The click event fires once with index 1 whether or not the button's result closes the
    // pop-up.
    EXPECT_EQ(clicked, QList<int>{1});
    EXPECT_EQ(Drop->DroppedDown(), !c.Closes);
    if (c.Closes) {
      EXPECT_EQ(ups, QStringList{c.Cancelled ? "cancelled" : "accepted"});
      EXPECT_EQ(Drop->Text(), c.Cancelled ? QStringLiteral("before") : QStringLiteral("after"));
    } else {
      EXPECT_TRUE(ups.isEmpty());
    }
    // Closes the pop-up in the cases that left it open. The clock is then moved a second on before
    // the next case opens.
    Drop->HideDropDown(false);
    Pump();
    Clock->Advance(1000);
  }
}

TEST_F(DropDownBarsTest, AKeyboardClickClosesWithoutTheEvent) {
  TFooterButton* item = Drop->DropDownFooter()->Buttons()->Add();
  item->SetCaption(QStringLiteral("Cancel"));
  item->SetModalResult(mrCancel);
  int clicks = 0;
  Drop->OnDropDownFooterButtonClick = [&](TObject*, int) { ++clicks; };
  Drop->SetText(QStringLiteral("kept"));
  Open();
  Drop->SetText(QStringLiteral("typed"));
  TKitButton* button = Footer()->Button(0);
  // The footer button is made a tab stop and focused, so Space acts on it through the keyboard
  // instead of a mouse click.
  button->SetTabStop(true);
  button->SetFocus();
  Pump();
  Key(VK_SPACE);
  Pump();
  EXPECT_FALSE(Drop->DroppedDown());
  // With the keyboard, OnDropDownFooterButtonClick stays silent. The mrCancel result still closes
  // as cancelled, which restores the text "kept" from before the opening.
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(Drop->Text(), QStringLiteral("kept"));
}

// A footer button closes the pop-up by its modal result, and a handler of
// the closing changes the bar (its caption, a button more): the bar builds
// its buttons again only after the button's own click has returned, by the
// mouse and by the keyboard; the new buttons work at the next opening.
TEST_F(DropDownBarsTest, AClosingHandlerThatChangesTheBarLeavesTheClickedButtonWhole) {
  struct TCase {
    const char* Name;
    TModalResult Result;
    WORD Key;  // 0: the mouse
  };
  // One closing by mouse click and two by keys, Space with Cancel and Enter with OK, all go
  // through the same closing handler that changes the bar.
  for (const TCase& tc : {TCase{"OK by mouse", mrOk, 0}, TCase{"Cancel by Space", mrCancel, VK_SPACE},
                          TCase{"OK by Enter", mrOk, VK_RETURN}}) {
    SCOPED_TRACE(tc.Name);
    TFooterButtons* buttons = Drop->DropDownFooter()->Buttons();
    // The bar is rebuilt from a cleared list with the caption "Foot" in each case. This undoes the
    // caption and the "More" button that the previous case's handler added.
    buttons->Clear();
    TFooterButton* item = buttons->Add();
    item->SetCaption(QStringLiteral("Go"));
    item->SetModalResult(tc.Result);
    Drop->DropDownFooter()->SetCaption(QStringLiteral("Foot"));
    int closings = 0;
    // The handler changes the footer's caption and items while the click that closes the pop-up is
    // still running. The count proves the closing happened exactly once.
    Drop->OnBeforeDropUp = [&](TObject*) {
      ++closings;
      Drop->DropDownFooter()->SetCaption(QStringLiteral("Changed"));
      Drop->DropDownFooter()->Buttons()->Add()->SetCaption(QStringLiteral("More"));
    };
    Clock->Advance(1000);
    Open();
    TKitButton* button = Footer()->Button(0);
    if (tc.Key == 0) {
      Click(button, button->Width() / 2, button->Height() / 2);
    } else {
      button->SetTabStop(true);
      button->SetFocus();
      Pump();
      Key(tc.Key);
    }
    Pump();
    EXPECT_FALSE(Drop->DroppedDown());
    EXPECT_EQ(closings, 1);
    // The handler is removed before reopening so the second opening adds nothing. The two buttons
    // then expected are "Go" plus the single "More" added during the one closing.
    Drop->OnBeforeDropUp = nullptr;
    Clock->Advance(1000);
    Open();
    ASSERT_EQ(Footer()->ButtonCount(), 2);
    EXPECT_EQ(Footer()->Appearance()->Caption(), QStringLiteral("Changed"));
    Drop->HideDropDown(false);
    Pump();
  }
}

TEST_F(DropDownBarsTest, SizeGripDrawnAndDraggedOrAbsent) {
  Drop->DropDownFooter()->SetBorderColor(TColor(0x0000FF));
  Open();
  TKitFooter* footer = Footer();
  ASSERT_NE(footer, nullptr);
  EXPECT_TRUE(footer->GripActive());
  // With the grip active, the button area stops 14 pixels short of the right edge, against 2
  // without it. For a footer 236 wide that is 222 instead of 234.
  EXPECT_EQ(footer->ButtonArea().Right, footer->ClientWidth() - 14);
  QImage image = Grab(footer);
  // l is ClientWidth - 17, the left of the grip's square, and b is the client height. The six
  // points form a staircase of dots along the bottom row and up the right column.
  const int l = footer->ClientWidth() - 1 - 16, b = footer->ClientHeight();
  for (TPoint d : {TPoint(l + 4, b - 5), TPoint(l + 8, b - 5), TPoint(l + 12, b - 5), TPoint(l + 12, b - 9),
                   TPoint(l + 12, b - 13), TPoint(l + 8, b - 9)}) {
    // Each grip dot is drawn in the footer's border colour, with a white shade 2 pixels to the
    // right and 2 below it.
    EXPECT_EQ(probe::BgrAt(image, d.X, d.Y), 0x0000FFu) << d.X << "," << d.Y;
    EXPECT_EQ(probe::BgrAt(image, d.X + 2, d.Y + 2), 0xFFFFFFu) << d.X << "," << d.Y;
  }
  EXPECT_TRUE(image.save(PicturePath(QStringLiteral("footer-grip.png"))));
  // Dragging the grip sizes the pop-up.
  const TRect before = Drop->Popup()->BoundsRect();
  // The grip is pressed 5 pixels in from the footer's bottom-right client corner.
  const TPoint grip(footer->ClientWidth() - 5, footer->ClientHeight() - 5);
  // The footer moves down as the pop-up grows: the moves are given in the
  // pop-up's coordinates, whose corner stays.
  const TPoint start = Drop->Popup()->ScreenToClient(footer->ClientToScreen(grip));
  MouseDown(footer, grip.X, grip.Y);
  // The four moves go 10 pixels right each. Downward, 15 * step / 2 gives 7, 15, 22 and 30 with
  // integer division. The release at (+40, +30) ends the drag there.
  for (int step = 1; step <= 4; ++step) MouseMove(Drop->Popup(), start.X + 10 * step, start.Y + 15 * step / 2);
  MouseUp(Drop->Popup(), start.X + 40, start.Y + 30);
  Pump();
  const TRect after = Drop->Popup()->BoundsRect();
  // The pop-up keeps its top-left corner and grows by exactly the dragged distance, 40 wider and
  // 30 taller.
  EXPECT_EQ(after.TopLeft(), before.TopLeft());
  EXPECT_EQ(after.Width(), before.Width() + 40);
  EXPECT_EQ(after.Height(), before.Height() + 30);
  Drop->HideDropDown(false);
  Pump();
  // Not sizeable: no grip, the buttons reach 2 pixels from the right.
  Drop->SetDropDownSizeable(false);
  Open();
  EXPECT_FALSE(Footer()->GripActive());
  EXPECT_EQ(Footer()->ButtonArea().Right, Footer()->ClientWidth() - 2);
  image = Grab(Footer());
  // Counts white pixels in the rightmost 17 columns over the earlier footer height b. With no
  // grip, none of the grip's white shades may appear there.
  EXPECT_EQ(probe::Count(image, probe::IsBgr(0xFFFFFF), QRect(Footer()->ClientWidth() - 17, 0, 17, b)), 0);
}

// The pop-up's least size (80 x 50) holds while its grip is dragged, not
// only when it opens: a drag past it stops the pop-up there, in the
// direction dragged too far alone.
TEST_F(DropDownBarsTest, DraggingTheGripNeverMakesThePopupSmallerThanItsLeastSize) {
  struct TCase {
    const char* Name;
    int Dx, Dy;
  };
  // Each case gives the total drag in x and y. With the 240-wide pop-up asked for in SetUp, -161
  // would give 79, one below the least width of 80, so the width stops at 80.
  const TCase cases[] = {
      {"far up and left", -400, -400},
      {"narrower only", -400, -20},
      {"lower only", -30, -400},
      {"just past the least width", -161, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Open();
    TKitFooter* footer = Footer();
    ASSERT_NE(footer, nullptr);
    ASSERT_TRUE(footer->GripActive());
    const TRect before = Drop->Popup()->BoundsRect();
    const TPoint grip(footer->ClientWidth() - 5, footer->ClientHeight() - 5);
    const TPoint start = Drop->Popup()->ScreenToClient(footer->ClientToScreen(grip));
    MouseDown(footer, grip.X, grip.Y);
    for (int step = 1; step <= 4; ++step)
      MouseMove(Drop->Popup(), start.X + c.Dx * step / 4, start.Y + c.Dy * step / 4);
    MouseUp(Drop->Popup(), start.X + c.Dx, start.Y + c.Dy);
    Pump();
    const TRect after = Drop->Popup()->BoundsRect();
    EXPECT_EQ(after.TopLeft(), before.TopLeft());
    // Each dimension is clamped on its own. With "narrower only", the width stops at 80 while the
    // height just shrinks by 20.
    EXPECT_EQ(after.Width(), std::max(before.Width() + c.Dx, 80));
    EXPECT_EQ(after.Height(), std::max(before.Height() + c.Dy, 50));
    Drop->HideDropDown(false);
    Pump();
    // Restores the pop-up's size after the drag, so every case drags from the same starting size.
    Drop->ResetPopupSize();
    Clock->Advance(1000);
  }
}

TEST_F(DropDownBarsTest, ButtonFaceByState) {
  Drop->DropDownHeader()->Buttons()->Add()->SetCaption(QStringLiteral("Hover me"));
  TKitButtonAppearance* a = Drop->ButtonAppearance();
  // Expected colours are read from the appearance when the case table is built, after these two
  // setters have run.
  a->SetColor(TColor(0x00FFFF));
  a->SetBorderColor(TColor(0x000000));
  Open();
  TKitButton* button = Header()->Button(0);
  TColor color, to, border;
  struct TCase {
    const char* Name;
    std::function<void()> Make;
    TColor Color, To, Border;
  };
  // The steps add up on the same button. The disabled step happens while the mouse is still over
  // it, so the disabled colours must win over the hot ones.
  const TCase cases[] = {
      {"rest", [] {}, a->Color(), a->ColorTo(), a->BorderColor()},
      {"hovered: ColorHot for the whole face", [&] { MouseMove(button, 3, 3); }, a->ColorHot(), a->ColorHot(),
       a->BorderColorHot()},
      {"disabled", [&] { button->SetEnabled(false); }, a->ColorDisabled(), a->ColorDisabledTo(),
       a->BorderColorDisabled()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Make();
    Pump();
    button->FaceColors(color, to, border);
    EXPECT_EQ(color, c.Color);
    EXPECT_EQ(to, c.To);
    EXPECT_EQ(border, c.Border);
    const QImage face = Grab(button);
    // Row 2 lies inside the face, below the border line. Its middle pixel must match the state's
    // first face colour once converted to RGB.
    EXPECT_EQ(probe::BgrAt(face, button->Width() / 2, 2), uint32_t(ColorToRGB(c.Color)));
  }
}

TEST_F(DropDownBarsTest, ABarPaintedByItsOwnerPaintsNothingElse) {
  Drop->DropDownHeader()->SetCaption(QStringLiteral("Caption"));
  int calls = 0;
  // Paints may come more than once, so only at least one call is required. The handler fills the
  // whole rectangle it is given.
  Drop->OnDrawHeader = [&](TObject*, TCanvas* Canvas, const TRect& R) {
    ++calls;
    Canvas->Brush()->SetColor(TColor(0x00FF00));
    Canvas->FillRect(R);
  };
  Open();
  const QImage image = Grab(Header());
  EXPECT_GE(calls, 1);
  // Every pixel of the header is the handler's fill, so neither the caption, the border nor any
  // button is drawn over an owner-painted bar. Its caption rectangle also stays empty.
  EXPECT_EQ(probe::Count(image, probe::IsBgr(0x00FF00)), image.width() * image.height());
  EXPECT_TRUE(Header()->CaptionRect().IsEmpty());
}

TEST_F(DropDownBarsTest, PictureOfThePopupWithHeaderAndFooter) {
  Drop->DropDownHeader()->SetCaption(QStringLiteral("<b>Pick</b> a value"));
  Drop->DropDownHeader()->Buttons()->Add()->SetCaption(QStringLiteral("X"));
  Drop->DropDownFooter()->SetCaption(QStringLiteral("Footer"));
  TFooterButton* ok = Drop->DropDownFooter()->Buttons()->Add();
  ok->SetCaption(QStringLiteral("OK"));
  ok->SetModalResult(mrOk);
  Open();
  const QImage image = Grab(Drop->Popup());
  EXPECT_TRUE(image.save(PicturePath(QStringLiteral("popup-header-footer.png"))));
  // The caption's text shows as dark ink on the header's light ground.
  const probe::TLegibility caption = probe::Legibility(image, QRect(4, 2, 80, 20), 100);
  EXPECT_GT(caption.Ink, 10);
}

// Inside its border line a bar shows a light edge: the border colour mixed
// with white (20 %), round the bar short of the line towards the content.
TEST_F(DropDownBarsTest, ABarsLightInnerEdge) {
  // The header's line is its last row, towards the content. The light edge takes its outer rows
  // and columns and the row just above the line.
  for (THeaderAppearance* a : {Drop->DropDownHeader()}) {
    a->SetBorderColor(0x000000);
    a->SetBorderWidth(1);
    a->SetColor(TColor(kYellow));
    a->SetColorTo(clNone);
  }
  TFooterAppearance* f = Drop->DropDownFooter();
  f->SetBorderColor(0x000000);
  f->SetBorderWidth(1);
  f->SetColor(TColor(kYellow));
  f->SetColorTo(clNone);
  // Turning the grip off leaves the footer drawn as a plain bar. Its line is the top row, and the
  // light edge follows just below it and along its last row.
  f->SetSizeGrip(false);
  Open();
  const uint32_t light = 0xCCCCCC;  // MixColors(black, white, 20)
  QImage header = Grab(Header());
  const int hw = header.width(), hh = header.height();
  EXPECT_EQ(probe::BgrAt(header, hw / 2, 0), light);
  EXPECT_EQ(probe::BgrAt(header, 0, hh / 2), light);
  EXPECT_EQ(probe::BgrAt(header, hw - 1, hh / 2), light);
  EXPECT_EQ(probe::BgrAt(header, hw / 2, hh - 2), light);
  EXPECT_EQ(probe::BgrAt(header, hw / 2, hh - 1), 0x000000u);  // the line towards the content
  EXPECT_EQ(probe::BgrAt(header, hw / 2, hh / 2), kYellow);
  QImage footer = Grab(Footer());
  const int fw = footer.width(), fh = footer.height();
  EXPECT_EQ(probe::BgrAt(footer, fw / 2, 0), 0x000000u);
  EXPECT_EQ(probe::BgrAt(footer, fw / 2, 1), light);
  EXPECT_EQ(probe::BgrAt(footer, fw / 2, fh - 1), light);
  EXPECT_EQ(probe::BgrAt(footer, fw / 2, fh / 2), kYellow);
}

// The bar buttons and their appearance write in "MS Sans Serif".
TEST_F(DropDownBarsTest, TheButtonsFontIsMsSansSerif) {
  EXPECT_EQ(Drop->ButtonAppearance()->Font()->Name(), QStringLiteral("MS Sans Serif"));
  // A button created without an owner gets the same default font as the drop-down's button
  // appearance.
  TKitButton button(nullptr);
  EXPECT_EQ(button.Font()->Name(), QStringLiteral("MS Sans Serif"));
}

// Closing the pop-up takes away a hint shown over it.
TEST_F(DropDownBarsTest, ClosingThePopupCancelsTheHint) {
  Open();
  // A hint is set while the pop-up is open; closing must leave the application's hint empty.
  Application->SetHint(QStringLiteral("over the pop-up"));
  Drop->HideDropDown(false);
  Pump();
  EXPECT_EQ(Application->Hint(), QString());
}

TEST(DbgList, ReadsAndWritesCheckBothEnds) {
  TDbgList<int> list;
  list.Add(10);
  list.Add(20);
  struct TCase {
    int Index;
    bool Valid;
  };
  // The list holds two items. Only 0 and 1 are valid; -1, 2, -100 and 1000 fall outside at either
  // end.
  const TCase cases[] = {{-1, false}, {0, true}, {1, true}, {2, false}, {-100, false}, {1000, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Index);
    if (c.Valid) {
      // Each valid index is read, incremented and written exactly once, which is why the items end
      // as 11 and 21.
      EXPECT_NO_THROW(list.SetItems(c.Index, list.Items(c.Index) + 1));
      continue;
    }
    // A bad index must raise on both read and write, each with its own message. ADD_FAILURE is
    // reached only if no exception came.
    try {
      list.Items(c.Index);
      ADD_FAILURE() << "read did not raise";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Index out of bounds in list read access"));
    }
    try {
      list.SetItems(c.Index, 0);
      ADD_FAILURE() << "write did not raise";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Index out of bounds in list write access"));
    }
  }
  EXPECT_EQ(list.Items(0), 11);
  EXPECT_EQ(list.Items(1), 21);
}

// --- bar buttons on a plain form: accelerators, groups ------------------------------

namespace {

// Fixture with a 320 x 200 form holding an edit and six 36 x 22 buttons in a row at x = 10, 50,
// ..., 210. All six share the Appearance member.
class KitButtonTest : public ::testing::Test {
 public:
  void SetUp() override {
    Clock = std::make_unique<TManualClock>();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(100, 100, 320, 200);
    Edit = new TEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 150, 100, 21);
    for (int i = 0; i < 6; ++i) {
      auto* b = new TKitButton(Form.get());
      b->SetParent(Form.get());
      b->SetBounds(10 + i * 40, 10, 36, 22);
      b->SetAppearance(&Appearance);
      Buttons.push_back(b);
    }
    ASSERT_TRUE(ShowAndActivate(Form.get()));
    // Focus starts in the edit, so the accelerator keys are pressed with no button focused.
    Edit->SetFocus();
    Pump();
  }
  void TearDown() override {
    // Resetting the form here destroys the buttons it owns before the members' destructors run.
    // This way no button outlives the Appearance it points to.
    Form.reset();
    Pump();
  }
  std::unique_ptr<TManualClock> Clock;
  std::unique_ptr<TForm> Form;
  TKitButtonAppearance Appearance;
  TEdit* Edit = nullptr;
  std::vector<TKitButton*> Buttons;
};

}  // namespace

TEST_F(KitButtonTest, TheCaptionsAcceleratorClicksAnEnabledButton) {
  struct TCase {
    const char* Caption;
    bool Enabled;
    WORD Key;
    bool Clicks;
  };
  // "&&" stands for a literal ampersand and gives no accelerator. "Sa&ve" shows that the letter
  // after a single ampersand is used wherever it sits.
  const TCase cases[] = {
      {"&Apply", true, 'A', true},  {"&Apply", true, 'P', false}, {"&Apply", false, 'A', false},
      {"Apply", true, 'A', false},  {"Sa&ve", true, 'V', true},   {"&&Apply", true, 'A', false},
  };
  TKitButton* b = Buttons[0];
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Caption << " " << char(c.Key) << " " << c.Enabled);
    b->SetCaption(QString::fromLatin1(c.Caption));
    b->SetEnabled(c.Enabled);
    clicks = 0;
    // Alt plus the letter is sent to the focused edit. Only an enabled button whose caption marks
    // that letter may click.
    Key(c.Key, TShiftState{ssAlt});
    Pump();
    EXPECT_EQ(clicks, c.Clicks ? 1 : 0);
  }
}

// Buttons 0-2 form group 1, button 3 is alone in group 2, button 4 is a
// plain button (group 0) and button 5 a check button (group 0).
TEST_F(KitButtonTest, GroupsKeepOneButtonDownAndAllowAllUpLetsItGo) {
  // The group memberships stay fixed for all the steps below, and the steps run in order on the
  // same buttons.
  for (int i : {0, 1, 2}) Buttons[size_t(i)]->SetGroupIndex(1);
  Buttons[3]->SetGroupIndex(2);
  Buttons[5]->SetStyle(tasCheck);
  struct TStep {
    const char* Name;
    std::function<void(std::vector<TKitButton*>&)> Act;
    const char* Down;  // '1' for each button down
  };
  // Each step's expected string holds one character per button, '1' for down, in button order.
  const TStep steps[] = {
      {"0 down", [](auto& b) { b[0]->SetDown(true); }, "100000"},
      {"1 down takes the group", [](auto& b) { b[1]->SetDown(true); }, "010000"},
      {"1 cannot go up alone", [](auto& b) { b[1]->SetDown(false); }, "010000"},
      {"another group is apart", [](auto& b) { b[3]->SetDown(true); }, "010100"},
      {"a plain button never stays down", [](auto& b) { b[4]->SetDown(true); }, "010100"},
      {"a check button toggles", [](auto& b) { b[5]->SetDown(true); }, "010101"},
      {"and back", [](auto& b) { b[5]->SetDown(false); }, "010100"},
      {"2 with AllowAllUp takes the group",
       [](auto& b) {
         // Setting AllowAllUp on button 2 spreads to the whole group. Later, button 0 may go up
         // and leave group 1 with none down.
         b[2]->SetAllowAllUp(true);
         b[2]->SetDown(true);
       },
       "001100"},
      {"the group took AllowAllUp", [](auto& b) { b[0]->SetDown(true); }, "100100"},
      {"so the last one goes up", [](auto& b) { b[0]->SetDown(false); }, "000100"},
      {"a click on a group button puts it down", [](auto& b) { Click(b[1], 5, 5); }, "010100"},
      {"a second click lets it go (AllowAllUp)", [](auto& b) { Click(b[1], 5, 5); }, "000100"},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Name);
    s.Act(Buttons);
    Pump();
    QString down;
    // Builds the actual down string in the same button order as the table.
    for (TKitButton* b : Buttons) down += b->Down() ? u'1' : u'0';
    EXPECT_EQ(down, QString::fromLatin1(s.Down));
    for (int i : {0, 1, 2}) {
      TKitButton* b = Buttons[size_t(i)];
      // Buttons in group 1 report absExclusive exactly while down and absUp otherwise.
      EXPECT_EQ(b->State(), b->Down() ? absExclusive : absUp) << i;
    }
  }
}

// UpdateButtons refreshes the buttons in place from their items.
TEST_F(DropDownBarsTest, UpdateButtonsRefreshesTheButtonsInPlace) {
  THeaderButtons* buttons = Drop->DropDownHeader()->Buttons();
  buttons->Add()->SetCaption(QStringLiteral("A"));
  buttons->Add()->SetCaption(QStringLiteral("B"));
  Open();
  TKitButton* first = Header()->Button(0);
  const int width = first->Width();
  // Changed behind the bar's back (no rebuild).
  auto onButtons = std::exchange(Drop->DropDownHeader()->OnButtonsChanged, nullptr);
  buttons->Items(0)->SetCaption(QStringLiteral("A much longer caption"));
  buttons->Items(1)->SetEnabled(false);
  Drop->DropDownHeader()->OnButtonsChanged = onButtons;
  // The bar still holds the same button object with its old caption, so any change seen below
  // comes from UpdateButtons.
  ASSERT_EQ(Header()->Button(0), first);
  EXPECT_EQ(first->Caption(), QStringLiteral("A"));
  Header()->UpdateButtons();
  EXPECT_EQ(Header()->Button(0), first);
  EXPECT_EQ(first->Caption(), QStringLiteral("A much longer caption"));
  // The button updated in place takes the new caption, grows to fit it and takes the second item's
  // disabled state.
  EXPECT_GT(first->Width(), width);
  EXPECT_FALSE(Header()->Button(1)->Enabled());
  // Arranged again: the first button stays the rightmost, the second beside it.
  EXPECT_EQ(Header()->Button(1)->BoundsRect().Right, first->Left());
  Drop->HideDropDown(false);
  Pump();
}

namespace {
// A bar button that counts its paints.
class TCountingButton : public TKitButton {
 public:
  using TKitButton::TKitButton;
  // Number of Paint calls, read before and after focus changes.
  int Paints = 0;

 protected:
  // Counts the paint, then draws as the base button does, so the count is the only difference.
  void Paint() override {
    ++Paints;
    TKitButton::Paint();
  }
};
}  // namespace

// A focused bar button is drawn in its hot colours: it repaints when the
// focus comes and when it goes, not only at its next hover.
TEST_F(DropDownBarsTest, AButtonRepaintsWhenTheFocusComesAndGoes) {
  auto* button = new TCountingButton(Form.get());
  button->SetParent(Form.get());
  button->SetBounds(10, 60, 80, 22);
  button->SetCaption(QStringLiteral("Apply"));
  Form->Show();
  Pump();
  // The paint count after the first showing is the baseline for the focus steps.
  const int atRest = button->Paints;
  button->SetFocus();
  Pump();
  EXPECT_TRUE(button->Focused());
  EXPECT_GT(button->Paints, atRest) << "no repaint when the focus came";
  const int focused = button->Paints;
  // Moves the focus to the base fixture's Other control, so the button loses it.
  Other->SetFocus();
  Pump();
  EXPECT_FALSE(button->Focused());
  EXPECT_GT(button->Paints, focused) << "no repaint when the focus went";
}

// A footer button that closes the pop-up (accepted or cancelled) on a value
// the control cannot show exactly, nothing changed in the pop-up: the value
// stays byte for byte and no change is told.
TEST_F(DropDownBarsTest, AFooterButtonClosingAnUntouchedPopupKeepsTheValue) {
  struct TControlCase {
    const char* Name;
    std::function<TKitCustomDropDown*()> Make;
    std::function<QString(TKitCustomDropDown*)> Value;
  };
  // The time goes out at 17 significant digits, enough to round-trip a double, together with the
  // text. Even a change in the half second shows up.
  const auto exactTime = [](TKitCustomDropDown* D) {
    const TDateTime t = static_cast<TKitTimePickerDropDown*>(D)->Time();
    return QString::number(double(t), 'g', 17) + u' ' + D->Text();
  };
  const auto timePicker = [this](bool Seconds) {
    auto* t = new TKitTimePickerDropDown(Form.get());
    t->SetParent(Form.get());
    t->SetBounds(80, 160, 120, 21);
    t->SetAnimation(false);
    t->SetShowSeconds(Seconds);
    // 14:30:45.500 has half a second that neither display shows, and the no-seconds picker also
    // hides the 45 seconds.
    t->SetTime(EncodeTime(14, 30, 45, 500));
    return static_cast<TKitCustomDropDown*>(t);
  };
  const TControlCase controls[] = {
      {"time picker, seconds shown", [&] { return timePicker(true); }, exactTime},
      {"time picker, no seconds", [&] { return timePicker(false); }, exactTime},
      {"calculator, more decimals than shown",
       [this] {
         auto* c = new TKitCalculatorDropdown(Form.get());
         c->SetParent(Form.get());
         c->SetBounds(80, 160, 200, 21);
         c->SetText(QStringLiteral("12.345"));
         return static_cast<TKitCustomDropDown*>(c);
       },
       [](TKitCustomDropDown* D) { return D->Text(); }},
  };
  for (const TControlCase& cc : controls) {
    // Each control closes once by OK and once by Cancel. A new control is made for every pass.
    for (TModalResult result : {mrOk, mrCancel}) {
      SCOPED_TRACE(QStringLiteral("%1, %2").arg(QString::fromLatin1(cc.Name), result == mrOk ? u"OK"_qs : u"Cancel"_qs)
                       .toStdString());
      TKitCustomDropDown* d = cc.Make();
      d->DropDownFooter()->SetVisible(true);
      TFooterButton* item = d->DropDownFooter()->Buttons()->Add();
      item->SetCaption(QStringLiteral("Go"));
      item->SetModalResult(result);
      const QString before = cc.Value(d);
      int changes = 0;
      d->OnChange = [&changes](TObject*) { ++changes; };
      // For time pickers, OnTimeChange counts as a change as well as OnChange.
      if (auto* t = dynamic_cast<TKitTimePickerDropDown*>(d)) t->OnTimeChange = [&changes](TObject*) { ++changes; };
      // The control is focused before opening, so the later focus move to Other makes it lose
      // focus after the pop-up closed.
      d->SetFocus();
      Pump();
      d->ShowDropDown();
      Pump();
      ASSERT_TRUE(d->DroppedDown());
      ASSERT_NE(d->Popup()->Footer(), nullptr);
      ASSERT_EQ(d->Popup()->Footer()->ButtonCount(), 1);
      Click(d->Popup()->Footer()->Button(0), 3, 3);
      Pump();
      EXPECT_FALSE(d->DroppedDown());
      EXPECT_EQ(cc.Value(d).toStdString(), before.toStdString());
      Other->SetFocus();
      Pump();
      // The value must also stay unchanged once focus has left, not only right after the button
      // closed the pop-up.
      EXPECT_EQ(cc.Value(d).toStdString(), before.toStdString()) << "after the focus left";
      EXPECT_EQ(changes, 0);
      // The control is deleted and the clock moved on, so the next pass starts with a fresh
      // control.
      delete d;
      Pump();
      Clock->Advance(1000);
    }
  }
}
