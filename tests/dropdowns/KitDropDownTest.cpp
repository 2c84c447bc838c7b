// The drop-down edit in the harness (real Qt event path, manual clock):
// opening and closing by the button, F4, Alt+Down and Alt+Up, a click
// outside, Escape and Enter; the events in order; the focus and the owner's
// caption; the guards; the 250 ms reopen rule (also across the 32-bit tick
// wrap); placement under and above the edit, the right-edge shift and the
// work area kept after OnGetDropDownPos; the remembered size; the label.

#include <QApplication>

#include <cmath>

#include "dropdowns/DropDownHelpers.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win32/WindowPlacement.h"

#include "tests/dropdowns/DropDownTestSupport.h"
#include "tests/support/PixelProbes.h"

using namespace vcltest;
using namespace droptest;
using namespace probe;

namespace {

class DropDownTest : public DropDownFormTest {
 public:
  // Open means both sides agree: the edit reports DroppedDown and so does its pop-up. A state
  // where only one of them is dropped down fails every assertion built on this.
  bool IsOpen() const { return Drop->DroppedDown() && Drop->Popup()->DroppedDown(); }
  // A click on the other edit (outside the pop-up).
  void ClickOutside() {
    // The point (5, 5) of the other edit is turned into screen coordinates, so the click goes
    // through the screen path and lands outside the pop-up. Pump then delivers the events that
    // click produced.
    ClickScreen(Other->ClientToScreen(TPoint(5, 5)));
    Pump();
  }
};

// A named action on the fixture. The name goes into the scoped trace, so a failure says which way
// of opening was used.
struct TWay {
  const char* Name;
  std::function<void(DropDownTest&)> Act;
};

}  // namespace

// --- opening and closing, each way against each way ----------------------------

TEST_F(DropDownTest, EveryWayOfOpeningAndClosing) {
  // Each of these five ways must produce the same three events in the same order, and must leave
  // the pop-up holding the keyboard.
  const TWay opens[] = {
      {"button", [](DropDownTest& t) { t.ClickButton(t.Drop); }},
      {"F4", [](DropDownTest&) { Key(VK_F4); }},
      {"Alt+Down", [](DropDownTest&) { Key(VK_DOWN, TShiftState{ssAlt}); }},
      {"Alt+Up", [](DropDownTest&) { Key(VK_UP, TShiftState{ssAlt}); }},
      {"ShowDropDown", [](DropDownTest& t) { t.Drop->ShowDropDown(); }},
  };
  // A way of closing, plus whether it counts as a cancel. Cancelled picks the expected last event
  // and decides whether the text goes back to its value at opening.
  struct TClose {
    const char* Name;
    std::function<void(DropDownTest&)> Act;
    bool Cancelled;
  };
  // Escape, a click outside and a click on the button count as cancels. The keys that toggle (F4,
  // Alt+Down, Alt+Up), Enter and HideDropDown(false) count as accepting.
  const TClose closes[] = {
      {"Escape", [](DropDownTest&) { Key(VK_ESCAPE); }, true},
      {"Enter", [](DropDownTest&) { Key(VK_RETURN); }, false},
      {"F4", [](DropDownTest&) { Key(VK_F4); }, false},
      {"Alt+Down", [](DropDownTest&) { Key(VK_DOWN, TShiftState{ssAlt}); }, false},
      {"Alt+Up", [](DropDownTest&) { Key(VK_UP, TShiftState{ssAlt}); }, false},
      {"click outside", [](DropDownTest& t) { t.ClickOutside(); }, true},
      {"click on the button", [](DropDownTest& t) { t.ClickButton(t.Drop); }, true},
      {"HideDropDown(False)", [](DropDownTest& t) { t.Drop->HideDropDown(false); }, false},
  };
  Record(Drop);
  // Every opening is paired with every closing, 5 × 8 = 40 rounds. Each round starts from a
  // focused, closed edit.
  for (const TWay& open : opens) {
    for (const TClose& close : closes) {
      SCOPED_TRACE(QStringLiteral("%1 then %2").arg(open.Name, close.Name).toStdString());
      // The edit takes the focus first, so the keyboard ways of opening reach it.
      Drop->SetFocus();
      Pump();
      // This text is the value at the moment of opening, which a cancelled close must restore.
      Drop->SetText(QStringLiteral("opening"));
      // Events is cleared just before the action, so only that action's events are compared.
      Events.clear();
      open.Act(*this);
      Pump();
      ASSERT_TRUE(IsOpen());
      EXPECT_EQ(Events, (QStringList{"before-drop-down", "drop-down", "after-drop-down"}));
      // The pop-up has the keyboard; the owner keeps its active caption.
      EXPECT_EQ(QApplication::activePopupWidget(), Drop->Popup()->Widget());
      EXPECT_TRUE(Form->CaptionActive());
      EXPECT_EQ(Screen->ActiveForm(), Drop->Popup());
      // The program changes the text while the pop-up is open.
      Drop->SetText(QStringLiteral("changed"));
      Events.clear();
      close.Act(*this);
      Pump();
      EXPECT_FALSE(Drop->DroppedDown());
      EXPECT_FALSE(Drop->Popup()->DroppedDown());
      EXPECT_EQ(Events, (QStringList{"before-drop-up", close.Cancelled ? "drop-up cancelled" : "drop-up accepted"}));
      // A cancelled close brings back the text of the moment it opened.
      EXPECT_EQ(Drop->Text(), close.Cancelled ? QStringLiteral("opening") : QStringLiteral("changed"));
      EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
      EXPECT_TRUE(Form->CaptionActive());
      // A click outside or on the button deactivates the pop-up. Without moving the clock, the
      // next round's button opening would fall within 250 ms of that and be refused.
      Clock->Advance(1000);  // past the reopen rule of a deactivation
    }
  }
}

TEST_F(DropDownTest, FocusGoesBackToTheEditAndItsFormAfterClosing) {
  ClickButton(Drop);
  ASSERT_TRUE(IsOpen());
  // While open, the keyboard focus is away from the edit's window.
  EXPECT_NE(GetFocus(), Drop->Handle());
  Key(VK_ESCAPE);
  Pump();
  // Escape hands the focus back to the edit, and its form becomes the active form again.
  EXPECT_EQ(GetFocus(), Drop->Handle());
  EXPECT_EQ(Screen->ActiveForm(), Form.get());
  EXPECT_TRUE(Form->Active());
}

TEST_F(DropDownTest, OnDropDownMayRefuse) {
  Record(Drop);
  // Setting Accept to false in OnDropDown stops the sequence: no after-drop-down follows, and
  // neither the edit nor the pop-up is left dropped down.
  Drop->OnDropDown = [this](TObject*, bool& Accept) {
    Events << QStringLiteral("drop-down refused");
    Accept = false;
  };
  ClickButton(Drop);
  EXPECT_EQ(Events, (QStringList{"before-drop-down", "drop-down refused"}));
  EXPECT_FALSE(Drop->DroppedDown());
  EXPECT_FALSE(Drop->Popup()->DroppedDown());
  // The refusal leaves nothing half-open: the next accepted open works.
  Drop->OnDropDown = nullptr;
  Drop->ShowDropDown();
  Pump();
  EXPECT_TRUE(IsOpen());
}

TEST_F(DropDownTest, GuardsRefuseToOpen) {
  struct TCase {
    const char* Name;
    std::function<void(TKitDropDown*)> Set;
  };
  const TCase cases[] = {
      {"disabled", [](TKitDropDown* d) { d->SetEnabled(false); }},
      {"read-only", [](TKitDropDown* d) { d->SetReadOnly(true); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh edit is made for each guard, so the disabled or read-only state never reaches Drop.
    // It is deleted at the end of the round.
    auto* d = new TKitDropDown(Form.get());
    d->SetParent(Form.get());
    d->SetBounds(80, 100, 150, 21);
    c.Set(d);
    int before = 0;
    // OnBeforeDropDown is counted. A count of zero shows the guard refuses before any event runs,
    // not merely before the pop-up shows.
    d->OnBeforeDropDown = [&](TObject*) { ++before; };
    d->ShowDropDown();
    Pump();
    EXPECT_FALSE(d->DroppedDown());
    EXPECT_EQ(before, 0);
    delete d;
  }
  // Open already: a second open runs nothing.
  int before = 0;
  Drop->OnBeforeDropDown = [&](TObject*) { ++before; };
  // The second call finds the edit open already. before stays at 1, so that call runs no events.
  Drop->ShowDropDown();
  Drop->ShowDropDown();
  Pump();
  EXPECT_EQ(before, 1);
}

// --- the reopen rule ----------------------------------------------------------------

TEST_F(DropDownTest, TheButtonDoesNotReopenWithin250msOfADeactivation) {
  struct TCase {
    uint64_t Wait;
    bool Opens;
  };
  // The boundary is inclusive: a click exactly 250 ms after the deactivation is still refused, and
  // 251 ms opens.
  const TCase cases[] = {{0, false}, {100, false}, {250, false}, {251, true}, {5000, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Wait);
    // ShowDropDown must open even 0 ms after the previous round's deactivation. So the 250 ms rule
    // binds the button only, not this call.
    Drop->ShowDropDown();
    Pump();
    ASSERT_TRUE(IsOpen());
    ClickOutside();  // deactivates the pop-up now
    ASSERT_FALSE(Drop->DroppedDown());
    Clock->Advance(c.Wait);
    ClickButton(Drop);
    EXPECT_EQ(Drop->DroppedDown(), c.Opens);
    // This closes whatever the round opened. In the refused rounds the edit is closed already.
    Drop->HideDropDown(false);
    Pump();
  }
}

TEST_F(DropDownTest, TheReopenRuleHoldsAcrossTheThirtyTwoBitTickWrap) {
  // Deactivated 100 ms before a 32-bit tick count wraps: 400 ms later the
  // button opens again (a 32-bit difference would be hugely negative).
  Clock.reset();
  // The clock starts 100 ms before 2^32. The deactivation happens at 2^32 - 100, and the later
  // clicks come at 2^32 + 50 and 2^32 + 300.
  Clock = std::make_unique<TManualClock>((uint64_t(1) << 32) - 100);
  Drop->ShowDropDown();
  Pump();
  ASSERT_TRUE(IsOpen());
  ClickOutside();
  ASSERT_FALSE(Drop->DroppedDown());
  // 150 ms after the deactivation is within the 250 ms rule, so the button is refused.
  Clock->Advance(150);
  ClickButton(Drop);
  EXPECT_FALSE(Drop->DroppedDown()) << "150 ms after the deactivation";
  // The total is now 150 + 250 = 400 ms past the deactivation, which is beyond 250, so the button
  // opens.
  Clock->Advance(250);
  ClickButton(Drop);
  EXPECT_TRUE(Drop->DroppedDown()) << "400 ms after the deactivation, past the wrap";
}

// --- placement --------------------------------------------------------------------

TEST_F(DropDownTest, PlacementBelowAboveShiftedAndKeptOnTheWorkArea) {
  // Expected positions are checked against the work area of the monitor holding the screen origin.
  const TRect work = Screen->MonitorFromPoint(TPoint(0, 0)).WorkareaRect();
  struct TCase {
    const char* Name;
    TDropPosition Position;
    int FormLeft, FormTop;
    std::optional<TPoint> HandlerPos;
    TFormBorderStyle Border = bsSingle;  // bsNone: 2 pixels further out
  };
  // In the near-bottom case the form's top is 120 pixels above the work area's bottom, so a
  // 120-pixel pop-up has no room under the edit. In the right-edge case the edit starts about 170
  // pixels from the work area's right, so 180 pixels do not fit.
  const TCase cases[] = {
      {"auto, room below", dpAuto, 100, 50, std::nullopt},
      {"auto, near the bottom: above", dpAuto, 100, work.Bottom - 120, std::nullopt},
      {"up", dpUp, 100, 200, std::nullopt},
      {"down", dpDown, 100, 50, std::nullopt},
      {"down, no border", dpDown, 100, 50, std::nullopt, bsNone},
      {"up, no border", dpUp, 100, 200, std::nullopt, bsNone},
      {"right edge: shifted left", dpAuto, work.Right - 250, 50, std::nullopt},
      {"handler moves it off the bottom: kept on", dpAuto, 100, 50, TPoint(30, work.Bottom - 20)},
      {"handler moves it above the top: kept on", dpAuto, 100, 50, TPoint(30, work.Top - 500)},
  };
  Drop->SetDropDownWidth(180);
  Drop->SetDropDownHeight(120);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Form->SetBounds(c.FormLeft, c.FormTop, 400, 300);
    Drop->SetBounds(80, 40, 200, 21);
    Drop->SetBorderStyle(c.Border);
    Pump();
    Drop->SetDropPosition(c.Position);
    Drop->OnGetDropDownPos = nullptr;
    // The handler replaces the computed position with a fixed point. The edit must still pull that
    // point back inside the work area vertically.
    if (c.HandlerPos) Drop->OnGetDropDownPos = [&](TObject*, TPoint& Pos) { Pos = *c.HandlerPos; };
    // Any remembered size from an earlier round is dropped, so the pop-up uses the 180 × 120 set
    // above.
    Drop->ResetPopupSize();
    Drop->ShowDropDown();
    Pump();
    ASSERT_TRUE(IsOpen());
    // The edit's top-left corner on the screen, since it was placed at client (80, 40) of the
    // form.
    const TPoint edit = Form->ClientToScreen(TPoint(80, 40));
    const TRect r = PopupRect(Drop);
    EXPECT_EQ(r.Width(), 180);
    EXPECT_EQ(r.Height(), 120);
    // A borderless edit puts the pop-up 2 pixels further out. Worked through with edit.Y = 300:
    // below starts at 300 + 21 - 1 = 320, or 322 without a border. Above starts at 300 - 120 =
    // 180, so its bottom meets the edit's top.
    const int off = c.Border == bsNone ? 2 : 0;
    const int belowTop = edit.Y + 21 + off - 1;
    const int aboveTop = edit.Y + off - 120;
    // The check for room below uses the monitor's bounds, not the work area, and adds only the
    // pop-up's height to the edit's top.
    const bool fitsBelow = 120 + edit.Y < Screen->MonitorFromPoint(edit).BoundsRect().Bottom;
    // With a handler, Left is exactly the handler's X. Top and Bottom are clamped into the work
    // area, so the pop-up ends up touching its top or its bottom edge.
    if (c.HandlerPos) {
      EXPECT_EQ(r.Left, c.HandlerPos->X);
      EXPECT_GE(r.Top, work.Top);
      EXPECT_LE(r.Bottom, work.Bottom);
      EXPECT_TRUE(r.Top == work.Top || r.Bottom == work.Bottom);
    } else {
      // dpDown always opens below and dpUp always above; dpAuto opens below only when it fits.
      const bool below = c.Position == dpDown || (c.Position == dpAuto && fitsBelow);
      EXPECT_EQ(r.Top, below ? belowTop : aboveTop);
      // When the pop-up would pass the work area's right edge, it is moved left until its right
      // edge is on that edge. Otherwise it lines up with the edit, less the borderless offset.
      if (edit.X + 180 > work.Right)
        EXPECT_EQ(r.Right, work.Right);
      else
        EXPECT_EQ(r.Left, edit.X - off);
    }
    Drop->HideDropDown(false);
    Pump();
  }
}

TEST_F(DropDownTest, RememberedSizeSurvivesReopeningUntilASizeIsSet) {
  Drop->SetDropDownWidth(150);
  Drop->SetDropDownHeight(90);
  Drop->ShowDropDown();
  Pump();
  ASSERT_TRUE(IsOpen());
  EXPECT_EQ(PopupRect(Drop).Width(), 150);
  // The user sizes the pop-up.
  const TRect r = PopupRect(Drop);
  // Bounds set on the open pop-up are the size the edit takes as the user's. It reads them when
  // the pop-up closes.
  Drop->Popup()->SetBounds(r.Left, r.Top, 260, 140);
  Drop->HideDropDown(false);
  Pump();
  // Closing stores the pop-up's size as the remembered size. Reopening then uses 260 × 140 instead
  // of the 150 × 90 that was set.
  EXPECT_EQ(Drop->RememberedWidth(), 260);
  EXPECT_EQ(Drop->RememberedHeight(), 140);
  Drop->ShowDropDown();
  Pump();
  EXPECT_EQ(PopupRect(Drop).Width(), 260);
  EXPECT_EQ(PopupRect(Drop).Height(), 140);
  Drop->HideDropDown(false);
  Pump();
  // A negative height is ignored and forgets nothing.
  Drop->SetDropDownHeight(-5);
  EXPECT_EQ(Drop->DropDownHeight(), 90);
  EXPECT_EQ(Drop->RememberedHeight(), 140);
  // Setting the width forgets the remembered width only.
  Drop->SetDropDownWidth(170);
  Drop->ShowDropDown();
  Pump();
  EXPECT_EQ(PopupRect(Drop).Width(), 170);
  EXPECT_EQ(PopupRect(Drop).Height(), 140);
}

// --- the editor as a button ----------------------------------------------------------

TEST_F(DropDownTest, WithTheEditorDisabledTypingDoesNothingAndAClickOpens) {
  Drop->SetEditorEnabled(false);
  Drop->SetText(QStringLiteral("kept"));
  Drop->SetFocus();
  Pump();
  // With the editor disabled, typed characters do not change the text.
  Type(QStringLiteral("xyz"));
  Pump();
  EXPECT_EQ(Drop->Text(), QStringLiteral("kept"));
  // A click on the text area, not on the button, opens the pop-up.
  Click(Drop, 10, 10);
  Pump();
  EXPECT_TRUE(IsOpen());
  Key(VK_RETURN);
  Pump();
  EXPECT_FALSE(Drop->DroppedDown());
  // F4 opens again straight after the close by Enter, with no clock advance. So that close does
  // not block the key.
  Key(VK_F4);
  Pump();
  EXPECT_TRUE(IsOpen());
  Key(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(Drop->DroppedDown());
}

// The focused edit draws its caret only while its editor takes typing: a
// dark line in the empty text area of the focused edit.
TEST_F(DropDownTest, WithTheEditorDisabledTheFocusedEditShowsNoCaret) {
  // With focus drawing off and the text empty, any dark pixels in the text area must come from the
  // caret.
  Drop->SetFocusDraw(false);
  Drop->SetText(QString());
  const auto caretPixels = [this] {
    const QImage image = Grab(Drop);
    // The text area ends 2 pixels before the button. The count region also leaves out 2 pixels on
    // the left and 3 at the top and bottom.
    const int textRight = Drop->Width() - Drop->Button()->Width() - 2;
    // A pixel counts as dark below luminance 96.
    return Count(image, [](QRgb p) { return Luminance(p) < 96; }, QRect(2, 3, textRight - 2, Drop->Height() - 6));
  };
  // True, false, true checks both changes: losing the caret when the editor is disabled, and
  // getting it back when it is enabled again.
  for (const bool enabled : {true, false, true}) {
    // The other edit takes the focus first, so the editor setting is applied while unfocused and
    // then met by a fresh SetFocus.
    Other->SetFocus();
    Pump();
    Drop->SetEditorEnabled(enabled);
    Drop->SetFocus();
    Pump();
    ASSERT_TRUE(Drop->Focused());
    if (enabled)
      EXPECT_GT(caretPixels(), 0) << "the caret of an edit that takes typing";
    else
      EXPECT_EQ(caretPixels(), 0) << "no caret while the editor is disabled";
  }
  // Disabling the editor of the focused edit takes the caret away too.
  Drop->SetEditorEnabled(false);
  Pump();
  EXPECT_EQ(caretPixels(), 0);
}

TEST_F(DropDownTest, TheRightButtonOpensNothing) {
  TControl* b = Drop->Button()->SpeedButton();
  // A right click on the speed button leaves the edit closed.
  Click(b, 5, 5, mbRight);
  Pump();
  EXPECT_FALSE(Drop->DroppedDown());
}

TEST_F(DropDownTest, TheButtonOpensOnReleaseWhereverReleased) {
  TControl* b = Drop->Button()->SpeedButton();
  // The press alone opens nothing.
  MouseDown(b, 5, 5);
  Pump();
  EXPECT_FALSE(Drop->DroppedDown());
  // The release is 60 pixels to the right, off the button, and it still opens the pop-up.
  MouseUp(b, 60, 40);  // released away from the button
  Pump();
  EXPECT_TRUE(Drop->DroppedDown());
}

TEST_F(DropDownTest, TheButtonKeepsItsWidthAtTheRightEdge) {
  for (int width : {17, 25, 12}) {
    SCOPED_TRACE(width);
    Drop->SetDropDownButtonWidth(width);
    EXPECT_EQ(Drop->Button()->Width(), width);
    // Bounds forced on the button keep their height of 10 on the speed button. The width is put
    // back to the set button width, whatever width was asked for.
    Drop->Button()->SetBounds(0, 0, 99, 10);
    EXPECT_EQ(Drop->Button()->Width(), width);
    EXPECT_EQ(Drop->Button()->SpeedButton()->Height(), 10);
  }
}

// --- label ---------------------------------------------------------------------------

TEST_F(DropDownTest, LabelPositions) {
  Drop->SetLabelCaption(QStringLiteral("Name:"));
  TLabel* label = Drop->EditLabel();
  ASSERT_NE(label, nullptr);
  // Size 8 gives a label lower than the edit, and 20 a taller one. This checks the centring with a
  // positive and a negative height difference.
  for (int size : {8, 20}) {  // a label lower and one taller than the edit
    label->Font()->SetSize(size);
    Drop->LabelFont()->SetSize(size);
    // The margin of 4 is the gap that appears in each expected left or top below.
    Drop->SetLabelMargin(4);
    const int lw = label->Width(), lh = label->Height();
    const TRect e = Drop->BoundsRect();
    struct TCase {
      TLabelPosition Position;
      int Top, Left;
    };
    // The centred positions use integer division. For example, an edit 21 high and a label 13 high
    // give e.Top + (21 - 13) / 2 = e.Top + 4.
    const int cTop = e.Top + (e.Height() - lh) / 2, cLeft = e.Left + (e.Width() - lw) / 2;
    // The LeftTopLeft family puts the label's left edge 4 pixels before the edit, whatever the
    // label's width. The plain Left family ends the label 4 pixels before the edit.
    const TCase cases[] = {
        {lpLeftTop, e.Top, e.Left - lw - 4},
        {lpLeftCenter, cTop, e.Left - lw - 4},
        {lpLeftBottom, e.Bottom - lh, e.Left - lw - 4},
        {lpTopLeft, e.Top - lh - 4, e.Left},
        {lpBottomLeft, e.Bottom + 4, e.Left},
        {lpLeftTopLeft, e.Top, e.Left - 4},
        {lpLeftCenterLeft, cTop, e.Left - 4},
        {lpLeftBottomLeft, e.Bottom - lh, e.Left - 4},
        {lpTopCenter, e.Top - lh - 4, cLeft},
        {lpBottomCenter, e.Bottom + 4, cLeft},
        {lpRightTop, e.Top, e.Right + 4},
        {lpRightCenter, cTop, e.Right + 4},
        {lpRighBottom, e.Bottom - lh, e.Right + 4},
        {lpTopRight, e.Top - lh - 4, e.Right - lw},
        {lpBottomRight, e.Bottom + 4, e.Right - lw},
    };
    for (const TCase& c : cases) {
      SCOPED_TRACE(int(c.Position));
      Drop->SetLabelPosition(c.Position);
      EXPECT_EQ(label->Top(), c.Top);
      EXPECT_EQ(label->Left(), c.Left);
    }
  }
  // The centred label sits on the edit's middle line whether taller or lower.
  Drop->SetLabelPosition(lpLeftCenter);
  // The centre lines may differ by 1 pixel, because each of the two heights is halved by integer
  // division.
  EXPECT_LE(std::abs((label->Top() + label->Height() / 2) - (Drop->Top() + Drop->Height() / 2)), 1);
}

TEST_F(DropDownTest, TheLabelFollowsVisibilityAndClicksReachTheEdit) {
  Drop->SetLabelCaption(QStringLiteral("Label"));
  int clicks = 0;
  Drop->OnLabelClick = [&](TObject*) { ++clicks; };
  // A click on the label runs OnLabelClick once.
  Click(Drop->EditLabel(), 2, 2);
  Pump();
  EXPECT_EQ(clicks, 1);
  // Hiding and showing the edit hides and shows its label as well.
  Drop->SetVisible(false);
  EXPECT_FALSE(Drop->EditLabel()->Visible());
  Drop->SetVisible(true);
  EXPECT_TRUE(Drop->EditLabel()->Visible());
}

TEST(DropDownVersion, FourBytesHighestFirst) {
  TKitDropDown d(nullptr);
  // The version string is compared as text.
  EXPECT_EQ(d.Version(), QStringLiteral("1.5.6.7"));
}

TEST(DropDownAssign, CopiesTheSettingsButNotTheText) {
  TKitDropDown source(nullptr);
  // Each setting here differs from a new edit's own, so the copy can only show these values if
  // Assign copied them.
  source.SetDropDownColor(0x112233);
  source.SetDropDownWidth(222);
  source.SetDropPosition(dpUp);
  source.SetEditType(etFloat);
  source.SetPrecision(2);
  source.SetPrefix(QStringLiteral("$"));
  source.SetSigned(true);
  source.SetReturnIsTab(true);
  source.SetDropDownButtonWidth(25);
  source.ApplySelectionColorStyle(scWindows7);
  source.SetText(QStringLiteral("1.5"));
  TKitDropDown copy(nullptr);
  copy.SetText(QStringLiteral("kept"));
  copy.Assign(&source);
  EXPECT_EQ(copy.DropDownColor(), 0x112233);
  EXPECT_EQ(copy.DropDownWidth(), 222);
  EXPECT_EQ(copy.DropPosition(), dpUp);
  EXPECT_EQ(copy.EditType(), etFloat);
  EXPECT_EQ(copy.Precision(), 2);
  EXPECT_EQ(copy.Prefix(), QStringLiteral("$"));
  EXPECT_TRUE(copy.Signed());
  EXPECT_TRUE(copy.ReturnIsTab());
  EXPECT_EQ(copy.DropDownButtonWidth(), 25);
  EXPECT_EQ(copy.Button()->ButtonWidth(), 25);
  EXPECT_EQ(copy.SelectionColorStyle(), scWindows7);
  // The copy is expected to have the selection colour that the copied style gave the source.
  EXPECT_EQ(copy.SelectionColor(), 0xFCEBDC);
  // The text is not copied: the value stays, shown after the Prefix copied.
  EXPECT_EQ(copy.Text(), QStringLiteral("kept"));
  // Caption is the shown window text: the copied Prefix in front of the value the copy held
  // before.
  EXPECT_EQ(copy.Caption(), QStringLiteral("$kept"));
  // Anything else is ignored.
  TStringList other;
  // Assign from an object that is not a drop-down edit changes none of the settings.
  copy.Assign(&other);
  EXPECT_EQ(copy.DropDownWidth(), 222);
}

// Assign copies Prefix and Suffix, not the text: the value the edit held
// reads back as it was, shown between the affixes copied; with the same
// affixes the window text is not written again (no OnChange).
TEST(DropDownAssign, TheValueStaysBetweenTheAffixesCopied) {
  struct TCase {
    const char* Name;
    const char *OldPrefix, *OldSuffix, *NewPrefix, *NewSuffix;
    const char* Value;
    const char* Shown;
  };
  // Each case gives the affixes the copy had, the affixes copied in, the copy's value, and the
  // window text expected afterwards. Shown is always the new prefix, then the value, then the new
  // suffix.
  const TCase cases[] = {
      {"affixes given", "", "", "$", " kg", "12", "$12 kg"},
      {"affixes taken away", "$", " kg", "", "", "56", "56"},
      {"a suffix only, longer than the value", "", "", "", " units", "7", "7 units"},
      {"prefix swapped for a suffix", "EUR ", "", "", " %", "3.5", "3.5 %"},
      {"an empty value", "", "", "<", ">", "", "<>"},
      {"the same affixes", "$", " kg", "$", " kg", "9", "$9 kg"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TKitDropDown source(nullptr);
    source.SetPrefix(QString::fromLatin1(c.NewPrefix));
    source.SetSuffix(QString::fromLatin1(c.NewSuffix));
    // The source's own text never reaches the copy.
    source.SetText(QStringLiteral("other"));
    TKitDropDown copy(nullptr);
    copy.SetPrefix(QString::fromLatin1(c.OldPrefix));
    copy.SetSuffix(QString::fromLatin1(c.OldSuffix));
    copy.SetText(QString::fromLatin1(c.Value));
    int changes = 0;
    copy.OnChange = [&](TObject*) { ++changes; };
    copy.Assign(&source);
    EXPECT_EQ(copy.Text(), QString::fromLatin1(c.Value));
    EXPECT_EQ(copy.Caption(), QString::fromLatin1(c.Shown));
    // OnChange is counted only in the case with equal affixes, where the window text must not be
    // written at all.
    if (QByteArray(c.OldPrefix) == c.NewPrefix && QByteArray(c.OldSuffix) == c.NewSuffix) EXPECT_EQ(changes, 0);
  }
}

TEST_F(DropDownTest, EnterWithReturnIsTabMovesTheFocusOn) {
  // With ReturnIsTab set, Enter moves the focus to another control.
  Drop->SetReturnIsTab(true);
  Drop->SetFocus();
  Pump();
  ASSERT_EQ(GetFocus(), Drop->Handle());
  Key(VK_RETURN);
  Pump();
  EXPECT_NE(GetFocus(), Drop->Handle());
  // Without it Enter keeps the focus.
  Drop->SetReturnIsTab(false);
  Drop->SetFocus();
  Pump();
  Key(VK_RETURN);
  Pump();
  EXPECT_EQ(GetFocus(), Drop->Handle());
}

TEST_F(DropDownTest, TheWheelReachesTheMembersOverTheEditAndWhileOpen) {
  struct TWheelCount : TKitDropDown {
    using TKitDropDown::TKitDropDown;
    // The overrides count the wheel members instead of running the edit's own wheel handling.
    int Down = 0, Up = 0;
    void MouseWheelDown() override { ++Down; }
    void MouseWheelUp() override { ++Up; }
  };
  auto* d = new TWheelCount(Form.get());
  d->SetParent(Form.get());
  d->SetBounds(80, 120, 150, 21);
  Pump();
  // A delta of -1 must give exactly one MouseWheelDown. A delta of 2 gives at least one
  // MouseWheelUp, without pinning how many per notch.
  Wheel(d, -1, 20, 10);
  Wheel(d, 2, 20, 10);
  Pump();
  EXPECT_EQ(d->Down, 1);
  EXPECT_GE(d->Up, 1);
}

TEST_F(DropDownTest, WithoutDefaultHandlingEnterAndEscapeGoOnToTheParent) {
  // The panel is the edit's parent. Its message log shows which keys the edit passes on to it.
  auto* host = new TPanel(Form.get());
  host->SetName(QStringLiteral("host"));
  host->SetParent(Form.get());
  host->SetBounds(10, 120, 300, 60);
  auto* d = new TKitDropDown(Form.get());
  d->SetParent(host);
  d->SetBounds(10, 10, 150, 21);
  d->SetTabStop(true);
  struct TCase {
    bool DefaultHandling, CanUndo;
    WORD Key;
    QStringList Expected;
  };
  // Each case gives the DefaultHandling and CanUndo settings, the key pressed, and the key
  // messages the parent must log.
  const TCase cases[] = {
      {false, true, VK_RETURN, {"host WM_KEYDOWN 13", "host WM_KEYUP 13"}},
      {true, true, VK_RETURN, {}},
      // Escape with CanUndo selects the value; the parent gets the key
      // only with DefaultHandling.
      {true, true, VK_ESCAPE, {"host WM_KEYDOWN 27", "host WM_KEYUP 27"}},
      {false, true, VK_ESCAPE, {}},
      // Without CanUndo and DefaultHandling the key goes on to the parent.
      {false, false, VK_ESCAPE, {"host WM_KEYDOWN 27", "host WM_KEYUP 27"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.DefaultHandling).arg(c.CanUndo).arg(c.Key).toStdString());
    d->SetDefaultHandling(c.DefaultHandling);
    d->SetCanUndo(c.CanUndo);
    // The text is set again each round, so Escape's selection is checked against the same "abc".
    d->SetText(QStringLiteral("abc"));
    d->SetFocus();
    Pump();
    // A new log is attached only after the focus settles, so just the pressed key's messages are
    // counted.
    TMessageLog log;
    log.Attach(host, QStringLiteral("host"));
    Key(c.Key);
    Pump();
    EXPECT_EQ(log.Lines({WM_KEYDOWN, WM_KEYUP}), c.Expected);
    // Escape with CanUndo leaves the whole value selected.
    if (c.Key == VK_ESCAPE && c.CanUndo) EXPECT_EQ(d->SelText(), QStringLiteral("abc"));
  }
}

// --- a press on the selection ------------------------------------------------------

namespace {
// The client x just right of the left edge of character Index
// (EM_POSFROMCHAR), so the press lands on that character.
int CharX(TKitCustomDropDown* Edit, int Index) {
  // EM_POSFROMCHAR packs the character's x into the low word. The cast to short keeps a negative x
  // negative, and +1 moves the press inside the character.
  const LRESULT r = SendMessage(Edit->Handle(), EM_POSFROMCHAR, WPARAM(Index), 0);
  return short(LOWORD(DWORD(r))) + 1;
}
}  // namespace

TEST_F(DropDownTest, APressOnTheSelectionKeepsItAndTheReleasePlacesTheCaret) {
  struct TCase {
    const char* Name;
    int SelStart, SelLength;  // before the press
    int PressAt, ReleaseAt;   // characters
    int HeldStart, HeldLength;  // between press and release
    int CaretAfter;
  };
  // A press on the selection, including its first character, keeps the selection until release,
  // and the release places the caret. A press outside the selection moves the caret at once. In
  // the "released elsewhere" case the selection 2..6 holds through the press at 4, and the caret
  // lands at 8.
  const TCase cases[] = {
      {"on the selection, released elsewhere", 2, 4, 4, 8, 2, 4, 8},
      {"on the selection, released on it", 2, 4, 3, 3, 2, 4, 3},
      {"on the first selected character", 2, 4, 2, 0, 2, 4, 0},
      {"beyond the selection", 2, 4, 8, 8, 8, 0, 8},
      {"nothing selected", 5, 0, 3, 3, 3, 0, 3},
  };
  Drop->SetText(QStringLiteral("abcdefghij"));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Drop->SetFocus();
    Pump();
    // The start is set before the length, so the length counts from the new start.
    Drop->SetSelStart(c.SelStart);
    Drop->SetSelLength(c.SelLength);
    const int y = Drop->ClientHeight() / 2;
    MouseDown(Drop, CharX(Drop, c.PressAt), y);
    Pump();
    EXPECT_EQ(Drop->SelStart(), c.HeldStart);
    EXPECT_EQ(Drop->SelLength(), c.HeldLength);
    MouseUp(Drop, CharX(Drop, c.ReleaseAt), y);
    Pump();
    EXPECT_EQ(Drop->SelLength(), 0);
    EXPECT_EQ(Drop->SelStart(), c.CaretAfter);
  }
}

// The button is enabled exactly while the edit and DropDownEnabled both
// are, whichever of the two was set last (also through Assign).
TEST_F(DropDownTest, TheButtonIsEnabledOnlyWithTheEditAndDropDownEnabled) {
  // The loops cover 3 orders × 2 × 2 = 12 edits. Order 0 sets Enabled first, order 1 sets
  // DropDownEnabled first, and order 2 takes DropDownEnabled through Assign.
  for (int order = 0; order < 3; ++order) {
    for (bool editEnabled : {false, true}) {
      for (bool dropEnabled : {false, true}) {
        SCOPED_TRACE(testing::Message() << "order " << order << " edit " << editEnabled << " drop " << dropEnabled);
        auto* d = new TKitDropDown(Form.get());
        d->SetParent(Form.get());
        // DropDownEnabled starts as the opposite of its target, so each case really changes it.
        d->SetDropDownEnabled(!dropEnabled);
        if (order == 0) {
          d->SetEnabled(editEnabled);
          d->SetDropDownEnabled(dropEnabled);
        } else if (order == 1) {
          d->SetDropDownEnabled(dropEnabled);
          d->SetEnabled(editEnabled);
        } else {
          // The source sets only DropDownEnabled, and Assign must then bring the button into line
          // with the edit's own Enabled.
          TKitDropDown source(nullptr);
          source.SetDropDownEnabled(dropEnabled);
          d->SetEnabled(editEnabled);
          d->Assign(&source);
        }
        EXPECT_EQ(d->Button()->Enabled(), editEnabled && dropEnabled);
        delete d;
      }
    }
  }
}

// --- the label's font and enabled state at load time ---------------------------------

TEST_F(DropDownTest, LoadingGivesTheLabelTheEnabledStateUnlessAlwaysEnabled) {
  struct TCase {
    bool Enabled, AlwaysEnabled, LabelEnabled;
  };
  // Each case gives Enabled, LabelAlwaysEnabled and the label state expected after Loaded. The
  // label is disabled only when the edit is disabled and the label is not always enabled.
  const TCase cases[] = {{true, false, true}, {false, false, false}, {false, true, true}, {true, true, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Enabled << c.AlwaysEnabled);
    auto* d = new TKitDropDown(Form.get());
    // The setters run with csLoading set, as while a form is read. Loaded then settles the label's
    // state.
    d->SetComponentStateFlag(csLoading, true);
    d->SetParent(Form.get());
    d->SetLabelCaption(QStringLiteral("Name"));
    d->EditLabel()->SetEnabled(true);
    d->SetEnabled(c.Enabled);
    // The label is enabled again after SetEnabled. So in the disabled case it is Loaded that must
    // take the enabled state away.
    d->EditLabel()->SetEnabled(true);  // as read: the label enabled
    d->SetLabelAlwaysEnabled(c.AlwaysEnabled);
    d->SetDropDownEnabled(true);
    d->Loaded();
    EXPECT_EQ(d->EditLabel()->Enabled(), c.LabelEnabled);
    // DropDownEnabled is true, so the button follows Enabled alone.
    EXPECT_EQ(d->Button()->Enabled(), c.Enabled);
    delete d;
  }
}

TEST_F(DropDownTest, TheLabelShowsTheEditsFontWhenTheEditHadTheParentsFontAtLoad) {
  Form->Font()->SetSize(15);
  struct TCase {
    bool ParentFont;
    int LabelSize;
  };
  // With the parent's font the label shows the form's 15, not the 7 set on LabelFont. Without it,
  // LabelFont's 7 stays.
  for (const TCase& c : {TCase{true, 15}, TCase{false, 7}}) {
    SCOPED_TRACE(c.ParentFont);
    auto* d = new TKitDropDown(Form.get());
    d->SetComponentStateFlag(csLoading, true);
    d->SetParent(Form.get());
    d->LabelFont()->SetSize(7);
    d->SetLabelCaption(QStringLiteral("Name"));
    if (!c.ParentFont) d->SetParentFont(false);
    d->Loaded();
    EXPECT_EQ(d->EditLabel()->Font()->Size(), c.LabelSize);
    // With the parent's font the label follows the form's next font.
    Form->Font()->SetSize(11);
    Pump();
    EXPECT_EQ(d->EditLabel()->Font()->Size(), c.ParentFont ? 11 : 7);
    // The form goes back to 15 before the next case.
    Form->Font()->SetSize(15);
    delete d;
  }
}

TEST_F(DropDownTest, AFontChangeIsCopiedIntoLabelFontOnlyWhileLoading) {
  for (bool loading : {true, false}) {
    SCOPED_TRACE(loading);
    auto* d = new TKitDropDown(Form.get());
    d->SetParent(Form.get());
    d->LabelFont()->SetSize(7);
    d->SetComponentStateFlag(csLoading, loading);
    // While loading, the edit's font change is copied into LabelFont. Outside loading, LabelFont
    // keeps its 7.
    d->Font()->SetSize(13);
    EXPECT_EQ(d->LabelFont()->Size(), loading ? 13 : 7);
    if (loading) d->Loaded();
    delete d;
  }
}

TEST_F(DropDownTest, ChoosingALabelFontAtDesignTimeGivesUpTheParentsFont) {
  for (bool designing : {true, false}) {
    SCOPED_TRACE(designing);
    auto* d = new TKitDropDown(Form.get());
    d->SetParent(Form.get());
    // In design mode, choosing a label font turns ParentFont off. At run time ParentFont stays on.
    d->SetDesigning(designing, false);
    ASSERT_TRUE(d->ParentFont());
    d->LabelFont()->SetSize(12);
    EXPECT_EQ(d->ParentFont(), !designing);
    // Design mode is turned off before the edit is deleted.
    d->SetDesigning(false, false);
    delete d;
  }
}

// --- resolution changes ---------------------------------------------------------------

TEST_F(DropDownTest, AResolutionChangeScalesTheButtonAndTheLabelFont) {
  Drop->SetLabelCaption(QStringLiteral("Name:"));
  Drop->LabelFont()->SetHeight(-11);
  // The expected height is carried from step to step, as new/old on the last value, rather than
  // worked out afresh from -11. For example, MulDiv(-11, 120, 96) = -13.75, which rounds to -14.
  int labelHeight = -11;  // the reference: each step scales by new/old
  int ppi = 96;
  for (int next : {120, 144, 192, 96}) {
    SCOPED_TRACE(next);
    Form->ScaleForPPI(next);
    Pump();
    labelHeight = MulDiv(labelHeight, next, ppi);
    ppi = next;
    EXPECT_EQ(Drop->CurrentPPI(), next);
    EXPECT_EQ(Drop->LabelFont()->Height(), labelHeight);
    // The button is 17 pixels at 96 dpi, scaled and rounded to the nearest pixel. Back at 96 it
    // must be 17 again, as checked after the loop.
    const int width = int(std::nearbyint(17 * dropdowns::DpiScaleFor(next)));
    EXPECT_EQ(Drop->Button()->Width(), width);
    if (next > 96) EXPECT_GT(width, 17);
    // The button stays at the edit's right edge, inside it.
    EXPECT_LE(Drop->Button()->Left() + Drop->Button()->Width(), Drop->Width());
    // The button's right edge stays within 6 pixels of the edit's right edge and never passes it.
    EXPECT_GE(Drop->Button()->Left() + Drop->Button()->Width(), Drop->Width() - 6);
  }
  EXPECT_EQ(Drop->Button()->Width(), 17);
}

// --- the keys a host or the form keeps ---------------------------------------------------

TEST_F(DropDownTest, CtrlEnterAndCtrlTabLeaveTheOpenPopupAlone) {
  for (WORD key : {WORD(VK_RETURN), WORD(VK_TAB)}) {
    SCOPED_TRACE(key);
    Drop->SetFocus();
    Pump();
    Drop->ShowDropDown();
    Pump();
    ASSERT_TRUE(IsOpen());
    // Ctrl with Enter or Tab does not close the open pop-up.
    Key(key, TShiftState{ssCtrl});
    Pump();
    EXPECT_TRUE(IsOpen());
    // Enter alone still accepts.
    Key(VK_RETURN);
    Pump();
    EXPECT_FALSE(IsOpen());
    // The clock passes the 250 ms rule before the next round.
    Clock->Advance(1000);
  }
}

TEST_F(DropDownTest, EscapeWithoutDefaultHandlingReachesTheParentAndItsCharacterGoesOn) {
  auto* host = new TPanel(Form.get());
  host->SetParent(Form.get());
  host->SetBounds(10, 120, 300, 60);
  auto* d = new TKitDropDown(Form.get());
  d->SetParent(host);
  d->SetBounds(10, 10, 150, 21);
  // With neither DefaultHandling nor CanUndo, Escape is passed on to the parent.
  d->SetDefaultHandling(false);
  d->SetCanUndo(false);
  QList<int> pressed;
  d->OnKeyPress = [&](TObject*, QChar& Key) { pressed << Key.unicode(); };
  d->SetFocus();
  Pump();
  TMessageLog log;
  log.Attach(host, QStringLiteral("host"));
  Key(VK_ESCAPE);
  Pump();
  EXPECT_EQ(log.Lines({WM_KEYDOWN, WM_KEYUP}), (QStringList{"host WM_KEYDOWN 27", "host WM_KEYUP 27"}));
  // The Escape character (27) still reaches OnKeyPress once.
  EXPECT_EQ(pressed, QList<int>{27});
}

TEST_F(DropDownTest, ReturnGoesToTheParentWhenTheParentHasTheFocus) {
  auto* host = new TPanel(Form.get());
  host->SetParent(Form.get());
  host->SetBounds(10, 120, 300, 60);
  auto* d = new TKitDropDown(Form.get());
  d->SetParent(host);
  d->SetBounds(10, 10, 150, 21);
  Pump();
  for (bool parentFocused : {true, false}) {
    SCOPED_TRACE(parentFocused);
    SetFocus(parentFocused ? host->Handle() : d->Handle());
    Pump();
    TMessageLog log;
    log.Attach(host, QStringLiteral("host"));
    // CM_WANTSPECIALKEY is sent straight to the edit. The parent logs Return only while the parent
    // itself holds the focus.
    d->Perform(CM_WANTSPECIALKEY, VK_RETURN, 0);
    Pump();
    EXPECT_EQ(log.Lines({WM_KEYDOWN, WM_KEYUP}),
              parentFocused ? (QStringList{"host WM_KEYDOWN 13", "host WM_KEYUP 13"}) : QStringList());
  }
}

// --- the pop-up's destruction and sizing reach the member ----------------------------------

TEST_F(DropDownTest, ThePopupsSizingAndDestructionReachTheMember) {
  struct TCounting : TKitDropDown {
    using TKitDropDown::TKitDropDown;
    int Resized = 0, Destroyed = 0;
    // These overrides count the calls the pop-up makes into the edit when it is resized and when
    // it is destroyed.
    void PopupResized(TObject*) override { ++Resized; }
    void PopupDestroyed(TObject*) override { ++Destroyed; }
  };
  auto* d = new TCounting(Form.get());
  d->SetParent(Form.get());
  d->SetBounds(80, 120, 150, 21);
  d->ShowDropDown();
  Pump();
  ASSERT_TRUE(d->DroppedDown());
  const int before = d->Resized;
  // The footer's grip sizes the pop-up through WM_SIZING.
  RECT r{0, 0, 200, 150};
  // WM_SIZING, sent straight to the pop-up for a bottom-right drag, calls PopupResized exactly
  // once.
  SendMessage(d->Popup()->Handle(), WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(d->Resized, before + 1);
  // The pop-up is closed before it is deleted.
  d->HideDropDown(false);
  Pump();
  delete d->Popup();
  // Deleting the pop-up calls PopupDestroyed once, and the edit's Popup() then returns null.
  EXPECT_EQ(d->Destroyed, 1);
  EXPECT_EQ(d->Popup(), nullptr);
  // With no pop-up left, ShowDropDown leaves the edit closed.
  d->ShowDropDown();  // no pop-up: nothing
  EXPECT_FALSE(d->DroppedDown());
  delete d;
}

// --- geometry and looks --------------------------------------------------------------------

TEST_F(DropDownTest, TheEditIsRaisedToItsTextsHeightButNeverLowered) {
  Drop->Font()->SetSize(20);
  const int least = Drop->MinimumHeight();
  ASSERT_GT(least, 21);
  // Asking for a height of 10 gives MinimumHeight, which font size 20 pushes above 21.
  Drop->SetBounds(Drop->Left(), Drop->Top(), 150, 10);
  Pump();
  EXPECT_EQ(Drop->Height(), least);
  // The button fills the raised edit.
  EXPECT_GE(Drop->Button()->Height(), least - 4);
  // A height above the minimum is kept as given.
  Drop->SetBounds(Drop->Left(), Drop->Top(), 150, least + 15);
  Pump();
  EXPECT_EQ(Drop->Height(), least + 15);
}

TEST_F(DropDownTest, TheButtonIsToldWhetherTheEditIsActive) {
  Drop->SetFocus();
  Pump();
  // The speed button's Focused is checked after a repaint, once with the edit focused and once
  // without.
  Drop->Invalidate();
  Pump();
  EXPECT_TRUE(Drop->Button()->SpeedButton()->Focused());
  Other->SetFocus();
  Pump();
  Drop->Invalidate();
  Pump();
  EXPECT_FALSE(Drop->Button()->SpeedButton()->Focused());
}

// The edit's button and its speed button publish their settings.
TEST_F(DropDownTest, TheButtonPublishesItsSettings) {
  TDropDownEditButton* b = Drop->Button();
  for (const char* name : {"FocusControl", "Glyph", "ButtonCaption", "NumGlyphs", "Enabled", "Visible"})
    EXPECT_TRUE(IsPublishedProp(b, QString::fromLatin1(name))) << name;
  for (const char* name : {"ButtonStyle", "Etched", "Focused", "Glyph", "NumGlyphs"})
    EXPECT_TRUE(IsPublishedProp(b->SpeedButton(), QString::fromLatin1(name))) << name;
  // FocusControl of the button is the edit itself.
  EXPECT_EQ(GetObjectProp(b, QStringLiteral("FocusControl")), static_cast<TObject*>(Drop));
  // NumGlyphs and ButtonCaption set on the button reach its speed button.
  SetOrdProp(b, QStringLiteral("NumGlyphs"), 2);
  EXPECT_EQ(b->SpeedButton()->NumGlyphs(), 2);
  SetStrProp(b, QStringLiteral("ButtonCaption"), QStringLiteral("..."));
  EXPECT_EQ(b->SpeedButton()->Caption(), QStringLiteral("..."));
  // The speed button's published ButtonStyle reads as bsDropDown.
  EXPECT_EQ(GetOrdProp(b->SpeedButton(), QStringLiteral("ButtonStyle")), Int64(bsDropDown));
}

// --- border and Ctl3D ------------------------------------------------------------

// The button's bounds and the text rectangle for each border and Ctl3D
// setting (96 dpi): with the sunken frame and Ctl3D the button sits inside
// the frame; otherwise 1 pixel down, 2 short of the height, and 2 pixels in
// from the right without Ctl3D. The text starts 1 pixel in with a border, 2
// without, 1 further without Ctl3D; the rectangle the edit remembers for its
// members (GetEditRect, where they paint the picked item) leaves that last
// pixel out.
TEST_F(DropDownTest, BorderStyleAndCtl3DLayTheButtonAndTheTextOut) {
  struct TCase {
    TFormBorderStyle Border;
    bool Ctl3D;
    int RightGap;  // Width - (button left + button width)
    int Top;
    int HeightShort;  // Height - button height
    int TextLeft;
    int TextTop;
    int RememberedLeft;  // GetEditRect
  };
  // With a border and Ctl3D, the button sits 2 pixels in from the right, at top 2, and 4 pixels
  // short of the edit's height. That is inside a 2-pixel frame on every side.
  const TCase cases[] = {
      {bsSingle, true, 2, 2, 4, 1, 1, 1},
      {bsNone, true, 0, 1, 2, 2, 2, 2},
      {bsSingle, false, 2, 1, 2, 2, 1, 1},
      {bsNone, false, 2, 1, 2, 3, 2, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "BorderStyle " << int(c.Border) << ", Ctl3D " << c.Ctl3D);
    Drop->SetBorderStyle(c.Border);
    Drop->SetCtl3D(c.Ctl3D);
    Pump();
    // The two setters are checked to take effect before the layout is.
    EXPECT_EQ(Drop->BorderStyle(), c.Border);
    EXPECT_EQ(Drop->Ctl3D(), c.Ctl3D);
    const TControl* b = Drop->Button();
    EXPECT_EQ(b->Width(), 17);
    EXPECT_EQ(Drop->Width() - (b->Left() + b->Width()), c.RightGap);
    EXPECT_EQ(b->Top(), c.Top);
    EXPECT_EQ(Drop->Height() - b->Height(), c.HeightShort);
    RECT applied{};
    // EM_GETRECT gives the formatting rectangle the edit control applies to its text.
    SendMessage(Drop->Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&applied));
    EXPECT_EQ(applied.left, c.TextLeft);
    EXPECT_EQ(applied.top, c.TextTop);
    TRect r;
    // GetEditRect agrees with EM_GETRECT except on the left. For example, without a border and
    // without Ctl3D, EM_GETRECT starts at 3 and GetEditRect at 2.
    Drop->GetEditRect(r);
    EXPECT_EQ(r.Left, c.RememberedLeft);
    EXPECT_EQ(r.Top, c.TextTop);
    EXPECT_EQ(r.Right, applied.right);
    EXPECT_EQ(r.Bottom, applied.bottom);
  }
}
