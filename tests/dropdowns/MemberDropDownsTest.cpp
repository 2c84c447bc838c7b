// The track bar, memo and control drop-downs: stepping by keys and by a
// drag on the edit (a page size of 0 or less changes nothing), a text that
// is no integer leaving the position alone, the track bar in the pop-up
// driving the text, the memo's summary, Tab and Escape in the memo (a
// cancelled close bringing back the opening lines, not a summary of
// them), and the content hand-over.

#include <QElapsedTimer>
#include <limits>

#include "dropdowns/KitCalculatorDropDown.h"
#include "dropdowns/KitDetailDropDown.h"
#include "dropdowns/KitImagePickerDropDown.h"
#include "dropdowns/KitMemberDropDowns.h"
#include "dropdowns/KitMultiColumnDropDown.h"
#include "dropdowns/KitTimePickerDropDown.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/ExtCtrls.h"
#include "tests/dropdowns/DropDownTestSupport.h"
#include "tests/support/PixelProbes.h"

using namespace vcltest;
using namespace droptest;

namespace {

class MemberTest : public DropDownFormTest {
 public:
  template <class T>
  T* Make(const QString& Name, int Top, int Width = 200) {
    auto* d = new T(Form.get());
    d->SetName(Name);
    d->SetParent(Form.get());
    d->SetBounds(80, Top, Width, 21);
    d->SetTabStop(true);
    return d;
  }
};

QStringList LinesOf(TStrings* Lines) {
  QStringList list;
  for (int i = 0; i < Lines->Count(); ++i) list << Lines->Strings(i);
  return list;
}

}  // namespace

TEST_F(MemberTest, TrackBarKeysStepByFrequencyWithinTheRange) {
  struct TCase {
    const char* Name;
    int Position, Frequency;
    WORD Key;
    int Expected;
  };
  const TCase cases[] = {
      {"down at the maximum", 10, 1, VK_DOWN, 10},  {"up from 1", 1, 1, VK_UP, 0},
      {"up at the minimum", 0, 1, VK_UP, 0},        {"down by 3", 5, 3, VK_DOWN, 8},
      {"down by 3 past the end", 8, 3, VK_DOWN, 8}, {"up by 3", 5, 3, VK_UP, 2},
  };
  auto* t = Make<TKitTrackBarDropDown>(QStringLiteral("track"), 100);
  t->SetFocus();
  Pump();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    t->SetPosition(c.Position);
    t->SetFrequency(c.Frequency);
    Key(c.Key);
    Pump();
    EXPECT_EQ(GetFocus(), t->Handle());
    EXPECT_EQ(t->Position(), c.Expected);
    EXPECT_EQ(t->Text(), QString::number(c.Expected));
  }
}

// A range reaching the ends of the integers: a step past an end stays at
// that end instead of wrapping round to the other one.
TEST_F(MemberTest, TrackBarStepsAtTheEndsOfTheIntegersStayThere) {
  constexpr int lowest = std::numeric_limits<int>::min();
  constexpr int highest = std::numeric_limits<int>::max();
  struct TCase {
    const char* Name;
    int Min, Max, Position, Frequency;
    WORD Key;
    int Expected;
  };
  const TCase cases[] = {
      {"down at the highest integer", 0, highest, highest, 1, VK_DOWN, highest},
      {"up at the lowest integer", lowest, 0, lowest, 1, VK_UP, lowest},
      {"down by a huge frequency", 0, 10, 5, highest, VK_DOWN, 5},
      {"up by a huge frequency", -10, 0, -5, highest, VK_UP, -5},
  };
  auto* t = Make<TKitTrackBarDropDown>(QStringLiteral("track"), 100);
  t->SetFocus();
  Pump();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    t->SetMin(c.Min);
    t->SetMax(c.Max);
    t->SetPosition(c.Position);
    t->SetFrequency(c.Frequency);
    ASSERT_EQ(t->Position(), c.Position);
    Key(c.Key);
    Pump();
    EXPECT_EQ(t->Position(), c.Expected);
    EXPECT_EQ(t->Text(), QString::number(c.Expected));
  }
}

// A track bar drop-down over the whole integers, every value a tick: its
// pop-up opens and draws at once, with no more ticks than its track has
// pixels, the thumb where the position is; Escape closes it as it was.
TEST_F(MemberTest, TrackBarOverTheWholeIntegersOpensAtOnce) {
  constexpr int lowest = std::numeric_limits<int>::min();
  constexpr int highest = std::numeric_limits<int>::max();
  struct TCase {
    int Min, Max, Position, Frequency;
  };
  const TCase cases[] = {
      {0, highest, highest / 2, 1}, {lowest, highest, 0, 1}, {lowest, 0, lowest / 2, 1}, {0, highest, 7, 2}};
  auto* t = Make<TKitTrackBarDropDown>(QStringLiteral("track"), 100);
  t->SetFocus();
  Pump();
  for (const TCase& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1..%2 every %3").arg(c.Min).arg(c.Max).arg(c.Frequency).toStdString());
    t->SetMin(c.Min);
    t->SetMax(c.Max);
    t->SetPosition(c.Position);
    t->SetFrequency(c.Frequency);
    QElapsedTimer timer;
    timer.start();
    Key(VK_F4);
    Pump();
    ASSERT_TRUE(t->DroppedDown());
    TTrackBar* bar = t->TrackBar();
    ASSERT_NE(bar, nullptr);
    Grab(bar);
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_LE(bar->TickPositions().size(), bar->Width());
    const TRect thumb = bar->ThumbRect();
    EXPECT_NEAR((thumb.Left + thumb.Right) / 2, bar->PositionToPixel(c.Position), 1);
    Key(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(t->DroppedDown());
    EXPECT_EQ(t->Position(), c.Position);
  }
}

TEST_F(MemberTest, TrackBarDragOnTheEditMovesByDistanceOverPageSize) {
  struct TCase {
    const char* Name;
    int PageSize;
    QList<int> Moves;  // X positions after the press at 50
    int Expected;      // from Position 5
  };
  const TCase cases[] = {
      {"5 pixels at page size 2: +2", 2, {55}, 7}, {"short moves are not added up", 2, {51, 52, 53}, 5},
      {"left: toward zero", 2, {45}, 3},           {"two long moves", 3, {56, 62}, 9},
      {"page size 0: nothing", 0, {60, 70}, 5},    {"negative page size: nothing", -4, {60}, 5},
  };
  auto* t = Make<TKitTrackBarDropDown>(QStringLiteral("track"), 100);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    t->SetPosition(5);
    t->SetPageSize(c.PageSize);
    MouseDown(t, 50, 10);
    for (int x : c.Moves) MouseMove(t, x, 10, TShiftState{ssLeft});
    MouseUp(t, c.Moves.last(), 10);
    Pump();
    t->HideDropDown(false);  // the press opens the pop-up of an edit acting as a button
    Pump();
    EXPECT_EQ(t->Position(), c.Expected);
    Clock->Advance(1000);
  }
}

// A drag past either end of the integers stops at the limit there (the
// step is reckoned wide, as the arrow keys reckon theirs).
TEST_F(MemberTest, TrackBarDragNearTheEndsOfTheIntegersStopsAtTheLimit) {
  struct TCase {
    const char* Name;
    int Position;
    int MoveTo;  // X after the press at 50
    int Expected;
  };
  constexpr int most = std::numeric_limits<int>::max(), least = std::numeric_limits<int>::min();
  const TCase cases[] = {
      {"right from one below the greatest", most - 1, 55, most},
      {"left from one above the least", least + 1, 45, least},
  };
  auto* t = Make<TKitTrackBarDropDown>(QStringLiteral("track"), 100);
  t->SetFrequency(1 << 30);  // a few ticks over the whole range
  t->SetMin(least);
  t->SetMax(most);
  t->SetPageSize(1);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    t->SetPosition(c.Position);
    ASSERT_EQ(t->Position(), c.Position);
    MouseDown(t, 50, 10);
    MouseMove(t, c.MoveTo, 10, TShiftState{ssLeft});
    MouseUp(t, c.MoveTo, 10);
    Pump();
    t->HideDropDown(false);
    Pump();
    EXPECT_EQ(t->Position(), c.Expected);
    Clock->Advance(1000);
  }
}

TEST_F(MemberTest, TrackBarTextThatIsNoIntegerLeavesThePosition) {
  auto* t = Make<TKitTrackBarDropDown>(QStringLiteral("track"), 100);
  t->SetMin(2);
  t->SetPosition(6);
  struct TCase {
    const char* Text;
    int Expected;
  };
  const TCase cases[] = {{"8", 8}, {"abc", 8}, {"4.5", 8}, {"99999999999999", 8}, {"", 2}, {"3", 3}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    t->SetTextDirect(QString::fromLatin1(c.Text));
    Pump();
    EXPECT_EQ(t->Position(), c.Expected);
  }
}

TEST_F(MemberTest, TrackBarInThePopupDrivesTheTextAndAClickOutsideKeepsIt) {
  auto* t = Make<TKitTrackBarDropDown>(QStringLiteral("track"), 100);
  t->SetPosition(3);
  int changes = 0;
  t->OnTrackChange = [&](TObject*) { ++changes; };
  t->ShowDropDown();
  Pump();
  ASSERT_TRUE(t->DroppedDown());
  EXPECT_EQ(t->TrackBar()->Parent(), t->Popup());
  EXPECT_EQ(t->TrackBar()->Position(), 3);
  EXPECT_EQ(t->Popup()->Header(), nullptr);  // header and footer off
  t->TrackBar()->SetPosition(7);
  Pump();
  EXPECT_EQ(t->Text(), QStringLiteral("7"));
  EXPECT_EQ(changes, 1);
  ClickScreen(Other->ClientToScreen(TPoint(3, 3)));
  Pump();
  EXPECT_FALSE(t->DroppedDown());
  EXPECT_EQ(t->Text(), QStringLiteral("7"));  // not cancelled by the deactivation
  EXPECT_EQ(t->Position(), 7);
}

// The track bar in the open pop-up moves one step per arrow key, as a
// track bar does: the edit, which steps by Frequency for the Up and Down
// typed on it, does not step the value a second time. Alt+Up still closes.
TEST_F(MemberTest, TrackBarArrowsInThePopupStepOnce) {
  struct TCase {
    const char* Name;
    WORD Key;
    int Frequency;
    int Expected;  // from Position 5
  };
  const TCase cases[] = {
      {"Down", VK_DOWN, 1, 6},
      {"Up", VK_UP, 1, 4},
      {"Right", VK_RIGHT, 1, 6},
      {"Left", VK_LEFT, 1, 4},
      {"Down, frequency 3", VK_DOWN, 3, 6},
      {"Up, frequency 3", VK_UP, 3, 4},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* t = Make<TKitTrackBarDropDown>(QStringLiteral("track"), 100);
    t->SetPosition(5);
    t->SetFrequency(c.Frequency);
    QStringList heard;
    t->OnTrackChange = [&](TObject*) { heard << QString::number(t->Position()); };
    t->SetFocus();
    Pump();
    t->ShowDropDown();
    Pump();
    ASSERT_TRUE(t->DroppedDown());
    ASSERT_EQ(GetFocus(), t->TrackBar()->Handle());
    Key(c.Key);
    Pump();
    EXPECT_EQ(t->Position(), c.Expected);
    EXPECT_EQ(t->Text(), QString::number(c.Expected));
    EXPECT_EQ(heard, QStringList{QString::number(c.Expected)});
    Key(VK_UP, TShiftState{ssAlt});
    Pump();
    EXPECT_FALSE(t->DroppedDown());
    EXPECT_EQ(t->Position(), c.Expected);
    delete t;
    Clock->Advance(1000);
  }
}

// With the editor enabled a person types the position: every value of the
// range, typed over the selected text or after erasing it with Back, is
// what the drop-down holds (the text is not replaced by the range's limit
// while the first digits stand for a number outside it); a typed number
// outside the range is limited to it when the edit is left.
TEST_F(MemberTest, TrackBarTypedPositionIsTheOneTyped) {
  struct TRange {
    int Min, Max, Step;
  };
  const TRange ranges[] = {{0, 10, 1}, {20, 30, 1}, {95, 130, 7}};
  auto* t = Make<TKitTrackBarDropDown>(QStringLiteral("track"), 100);
  t->SetEditorEnabled(true);
  int checked = 0;
  for (const TRange& r : ranges) {
    t->SetMax(r.Max);
    t->SetMin(r.Min);
    for (int target = r.Min; target <= r.Max; target += r.Step) {
      for (const bool erase : {false, true}) {
        const int start = target == r.Max ? r.Min : r.Max;
        SCOPED_TRACE(testing::Message() << "range " << r.Min << ".." << r.Max << ", from " << start << " type "
                                        << target << (erase ? " after Back" : " over the selection"));
        t->SetPosition(start);
        Other->SetFocus();
        Pump();
        t->SetFocus();  // selects the text
        Pump();
        if (erase) {
          Key(VK_END);
          for (int i = 0; i < 4; ++i) Key(VK_BACK);
        }
        Type(QString::number(target));
        Pump();
        EXPECT_EQ(t->Text(), QString::number(target));
        EXPECT_EQ(t->Position(), target);
        Other->SetFocus();
        Pump();
        EXPECT_EQ(t->Text(), QString::number(target));
        EXPECT_EQ(t->Position(), target);
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 2 * (11 + 11 + 6));
  // Outside the range: limited when the edit is left.
  const struct {
    const char* Typed;
    int Expected;
  } outside[] = {{"5", 95}, {"140", 130}, {"1000", 130}};
  for (const auto& o : outside) {
    SCOPED_TRACE(o.Typed);
    t->SetPosition(100);
    t->SetFocus();
    Pump();
    Type(QString::fromLatin1(o.Typed));
    Pump();
    EXPECT_EQ(t->Text(), QString::fromLatin1(o.Typed));
    Other->SetFocus();
    Pump();
    EXPECT_EQ(t->Position(), o.Expected);
    EXPECT_EQ(t->Text(), QString::number(o.Expected));
  }
}

TEST_F(MemberTest, MemoSummary) {
  struct TCase {
    const char* Name;
    bool EditorEnabled;
    int Width;
    const char* Lines;
    const char* Expected;  // "*" ends: a prefix of the line with "..."
  };
  const TCase cases[] = {
      {"two lines, editor disabled", false, 200, "Alpha\nBeta", "Alpha..."},
      {"two lines, editor enabled", true, 200, "Alpha\nBeta", "Alpha"},
      {"one line", false, 200, "Alpha", "Alpha"},
      {"no lines", false, 200, "", ""},
      {"too long for the edit", false, 70, "A rather long first line\nB", "*"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* m = Make<TKitMemoDropDown>(QStringLiteral("memo"), 100, c.Width);
    m->SetEditorEnabled(c.EditorEnabled);
    TStringList lines;
    lines.SetText(QString::fromLatin1(c.Lines));
    m->SetMemoText(&lines);
    Pump();
    if (QByteArray(c.Expected) == "*") {
      const QString shown = m->Text();
      ASSERT_TRUE(shown.endsWith(QStringLiteral("...")));
      EXPECT_TRUE(QStringLiteral("A rather long first line").startsWith(shown.chopped(3)));
      EXPECT_LT(shown.size(), 24);
    } else {
      EXPECT_EQ(m->Text(), QString::fromLatin1(c.Expected));
    }
    delete m;
  }
}

TEST_F(MemberTest, MemoTabAcceptsAndEscapeBringsBackTheOpeningLines) {
  struct TCase {
    const char* Name;
    WORD Key;
    QStringList Lines;
    const char* Shown;
  };
  const TCase cases[] = {
      {"Tab accepts", VK_TAB, {"XAlpha", "Beta"}, "XAlpha..."},
      {"Escape cancels", VK_ESCAPE, {"Alpha", "Beta"}, "Alpha..."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* m = Make<TKitMemoDropDown>(QStringLiteral("memo"), 100);
    m->SetEditorEnabled(false);
    TStringList lines;
    lines.SetText(QStringLiteral("Alpha\nBeta"));
    m->SetMemoText(&lines);
    m->SetFocus();
    Pump();
    m->ShowDropDown();
    Pump();
    ASSERT_TRUE(m->DroppedDown());
    EXPECT_EQ(GetFocus(), m->Memo()->Handle());
    Key(VK_HOME, TShiftState{ssCtrl});
    Type(QStringLiteral("X"));
    Pump();
    EXPECT_EQ(LinesOf(m->MemoText()), (QStringList{"XAlpha", "Beta"}));
    Key(c.Key);
    Pump();
    EXPECT_FALSE(m->DroppedDown());
    EXPECT_EQ(LinesOf(m->MemoText()), c.Lines);
    EXPECT_EQ(m->Text(), QString::fromLatin1(c.Shown));
    delete m;
    Clock->Advance(1000);
  }
}

// The edit's text is the memo's value while the pop-up is closed: what a
// person types into the edit becomes the lines, also the first character
// typed over the whole value that the focus selected (whose replacement
// tells no OnChange), so the pop-up opens on it and a Tab out of it keeps
// it, instead of bringing back the lines the typing replaced.
TEST_F(MemberTest, MemoLinesFollowTextTypedOverTheWholeValue) {
  struct TCase {
    const char* Name;
    const char* Typed;  // over the whole value the focus selected
    const char* Lines;  // after the typing, after opening and after Tab
  };
  const TCase cases[] = {
      {"one character", "Z", "Z"},
      {"two characters", "ZY", "ZY"},
      {"a digit", "7", "7"},
  };
  auto joined = [](TStrings* Lines) { return LinesOf(Lines).join(u'|').toStdString(); };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* m = Make<TKitMemoDropDown>(QStringLiteral("memo"), 100);
    m->SetEditorEnabled(true);
    TStringList lines;
    lines.SetText(QStringLiteral("Alpha\nBeta"));
    m->SetMemoText(&lines);
    m->SetFocus();
    Pump();
    ASSERT_EQ(m->SelLength(), 5);  // the focus selected the whole value
    Type(QString::fromLatin1(c.Typed));
    Pump();
    EXPECT_EQ(m->Text().toStdString(), c.Typed);
    EXPECT_EQ(joined(m->MemoText()), c.Lines) << "typed";
    Key(VK_F4);
    Pump();
    ASSERT_TRUE(m->DroppedDown());
    EXPECT_EQ(joined(m->Memo()->Lines()), c.Lines) << "opened";
    Key(VK_TAB);
    Pump();
    EXPECT_FALSE(m->DroppedDown());
    EXPECT_EQ(joined(m->MemoText()), c.Lines) << "closed";
    EXPECT_EQ(m->Text().toStdString(), c.Typed);
    delete m;
    Clock->Advance(1000);
  }
}

TEST_F(MemberTest, ControlHandOver) {
  auto* c = Make<TKitControlDropDown>(QStringLiteral("ctl"), 100);
  auto* first = new TPanel(Form.get());
  first->SetParent(Form.get());
  first->SetBounds(0, 0, 250, 90);
  auto* second = new TPanel(Form.get());
  second->SetParent(Form.get());
  second->SetBounds(0, 0, 60, 40);
  c->SetControl(first);
  EXPECT_EQ(c->Control(), first);
  EXPECT_FALSE(first->Visible());  // hidden until the pop-up opens
  EXPECT_EQ(c->ControlWidth(), 250);
  EXPECT_EQ(c->ControlHeight(), 90);
  c->SetControl(c);  // itself: ignored
  EXPECT_EQ(c->Control(), first);
  c->SetControl(second);
  EXPECT_EQ(c->Control(), second);
  EXPECT_EQ(first->Align(), alNone);
  EXPECT_FALSE(first->Visible());
  // Narrower than the edit: the edit's width less a scroll bar.
  EXPECT_EQ(c->ControlWidth(), 200 - GetSystemMetrics(SM_CXVSCROLL));
  c->ShowDropDown();
  Pump();
  ASSERT_TRUE(c->DroppedDown());
  EXPECT_EQ(second->Parent(), c->Popup());
  EXPECT_TRUE(second->Visible());
  EXPECT_EQ(c->Popup()->Width(), 200 - GetSystemMetrics(SM_CXVSCROLL));
  // Header and footer (22 each) and the border (1 each side) around it.
  EXPECT_EQ(c->Popup()->Height(), 40 + 22 + 22 + 2);
  c->HideDropDown(false);
  Pump();
  // A content control that goes away is let go.
  delete second;
  EXPECT_EQ(c->Control(), nullptr);
}

// A content control takes the drop-down's key handlers while it is the
// content; handed back (or the drop-down freed), it has its own again: a
// key typed into it after runs the program's handler, not the drop-down's.
TEST_F(MemberTest, AContentControlHandedBackKeepsItsOwnKeyHandlers) {
  for (const bool freeTheDropDown : {false, true}) {
    SCOPED_TRACE(freeTheDropDown ? "the drop-down freed" : "handed back");
    auto* c = Make<TKitControlDropDown>(QStringLiteral("ctl"), 100);
    auto* content = new TEdit(Form.get());
    content->SetBounds(0, 0, 150, 40);
    QStringList heard;
    content->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { heard << QStringLiteral("down %1").arg(Key); };
    content->OnKeyPress = [&](TObject*, QChar& Key) { heard << QStringLiteral("press ") + Key; };
    c->SetControl(content);
    c->ShowDropDown();
    Pump();
    ASSERT_TRUE(c->DroppedDown());
    c->HideDropDown(false);
    Pump();
    if (freeTheDropDown) {
      content->SetParent(Form.get());  // the program takes it back first
      delete c;
    } else {
      c->SetControl(nullptr);
      content->SetParent(Form.get());
    }
    content->SetVisible(true);
    content->SetFocus();
    Pump();
    heard.clear();
    Type(QStringLiteral("a"));
    Pump();
    EXPECT_EQ(heard, (QStringList{QStringLiteral("down 65"), QStringLiteral("press a")}));
    if (!freeTheDropDown) {
      EXPECT_EQ(content->Text(), QStringLiteral("a"));
      delete c;
    }
    delete content;
    Clock->Advance(1000);
  }
}

// MemoReadOnly and MemoScrollBars reach the memo when the pop-up opens; a
// read-only memo takes no typing, and MemoReadOnly set while open applies
// at once.
TEST_F(MemberTest, MemoReadOnlyAndScrollBarsReachTheMemo) {
  struct TCase {
    bool ReadOnly;
    TScrollStyle Bars;
    const char* FirstLine;  // after typing "X" at the start
  };
  const TCase cases[] = {
      {false, ssNone, "XAlpha"}, {true, ssVertical, "Alpha"}, {false, ssBoth, "XAlpha"}, {true, ssHorizontal, "Alpha"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ReadOnly << " " << int(c.Bars));
    auto* m = Make<TKitMemoDropDown>(QStringLiteral("memo"), 100);
    m->SetEditorEnabled(false);
    TStringList lines;
    lines.SetText(QStringLiteral("Alpha\nBeta"));
    m->SetMemoText(&lines);
    m->SetMemoReadOnly(c.ReadOnly);
    m->SetMemoScrollBars(c.Bars);
    m->SetFocus();
    Pump();
    m->ShowDropDown();
    Pump();
    ASSERT_TRUE(m->DroppedDown());
    EXPECT_EQ(m->Memo()->ReadOnly(), c.ReadOnly);
    EXPECT_EQ(m->Memo()->ScrollBars(), c.Bars);
    Key(VK_HOME, TShiftState{ssCtrl});
    Type(QStringLiteral("X"));
    Pump();
    EXPECT_EQ(m->MemoText()->Strings(0), QString::fromLatin1(c.FirstLine));
    // Switched while open: the memo follows now.
    m->SetMemoReadOnly(!c.ReadOnly);
    EXPECT_EQ(m->Memo()->ReadOnly(), !c.ReadOnly);
    Key(VK_ESCAPE);
    Pump();
    delete m;
    Clock->Advance(1000);
  }
}

// The memo fills its pop-up without a frame of its own: the memo's edge is
// the colour of its inside, not a frame line.
TEST_F(MemberTest, TheMemoInThePopupHasNoBorder) {
  auto* m = Make<TKitMemoDropDown>(QStringLiteral("memo"), 100);
  m->SetFocus();
  Pump();
  m->ShowDropDown();
  Pump();
  ASSERT_TRUE(m->DroppedDown());
  EXPECT_EQ(m->Memo()->BorderStyle(), bsNone);
  const QImage image = Grab(m->Memo());
  image.save(PicturePath(QStringLiteral("memo-popup-without-border.png")));
  const QRgb inside = probe::At(image, image.width() / 2, image.height() - 4);
  for (const QPoint at :
       {QPoint(0, image.height() / 2), QPoint(image.width() / 2, 0), QPoint(image.width() / 2, image.height() - 1)})
    EXPECT_TRUE(probe::Near(probe::At(image, at.x(), at.y()), inside)) << at.x() << "," << at.y();
  Key(VK_ESCAPE);
  Pump();
}

// A member whose pop-up window was freed forgets the content that went
// with it, and goes on without a pop-up.
// Lines given before the edit has its window (a designed form reads them
// so) are summarised again once the edit can measure them: with the editor
// disabled the edit shows "..." after a first line that fits, or the line
// cut to the edit.
TEST_F(MemberTest, MemoSummaryOfLinesGivenBeforeTheWindow) {
  struct TCase {
    const char* Name;
    int Width;
    const char* Lines;
    const char* Expected;  // "*": a prefix of the first line with "..."
  };
  const TCase cases[] = {
      {"two lines", 200, "Alpha\nBeta", "Alpha..."},
      {"one line", 200, "Alpha", "Alpha"},
      {"too long for the edit", 70, "A rather long first line\nB", "*"},
  };
  auto check = [](const QString& Shown, const char* Expected) {
    if (QByteArray(Expected) != "*") {
      EXPECT_EQ(Shown, QString::fromLatin1(Expected));
      return;
    }
    ASSERT_TRUE(Shown.endsWith(QStringLiteral("..."))) << Shown.toStdString();
    EXPECT_TRUE(QStringLiteral("A rather long first line").startsWith(Shown.chopped(3)));
    EXPECT_LT(Shown.size(), 24);
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Given at run time before the edit is placed on the form.
    auto* m = new TKitMemoDropDown(Form.get());
    m->SetEditorEnabled(false);
    TStringList lines;
    lines.SetText(QString::fromLatin1(c.Lines));
    m->SetMemoText(&lines);
    m->SetParent(Form.get());
    m->SetBounds(80, 100, c.Width, 21);
    Pump();
    check(m->Text(), c.Expected);
    // Read from a stream into an edit on the form.
    TKitMemoDropDown written(nullptr);
    written.SetName(QStringLiteral("memo"));
    written.SetEditorEnabled(false);
    written.SetMemoText(&lines);
    written.SetBounds(80, 140, c.Width, 21);
    TMemoryStream stream;
    stream.WriteComponent(&written);
    auto* read = new TKitMemoDropDown(Form.get());
    stream.SetPosition(0);
    stream.ReadComponent(read);
    read->SetParent(Form.get());
    Pump();
    check(read->Text(), c.Expected);
    EXPECT_EQ(read->MemoText()->Text(), lines.Text());
    delete m;
    delete read;
  }
}

// A handler of the closing that frees the drop-down: Tab in the memo (which
// accepts and then selects the edit's value) and a program's HideDropDown
// touch nothing of it afterwards (run under the sanitizers, the library
// reading the freed edit is reported).
TEST_F(MemberTest, AClosingHandlerThatFreesTheMemoDropDown) {
  struct TCase {
    const char* Name;
    bool FreeBeforeDropUp;  // else in OnDropUp
    bool ByProgram;         // HideDropDown, else Tab in the memo
  };
  const TCase cases[] = {
      {"Tab, freed in OnDropUp", false, false},
      {"Tab, freed in OnBeforeDropUp", true, false},
      {"HideDropDown, freed in OnDropUp", false, true},
      {"HideDropDown, freed in OnBeforeDropUp", true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* m = Make<TKitMemoDropDown>(QStringLiteral("memo"), 100);
    TStringList lines;
    lines.SetText(QStringLiteral("Alpha\nBeta"));
    m->SetMemoText(&lines);
    const TComponentGuard alive(m);
    if (c.FreeBeforeDropUp) m->OnBeforeDropUp = [m](TObject*) { delete m; };
    else m->OnDropUp = [m](TObject*, bool) { delete m; };
    m->SetFocus();
    Pump();
    m->ShowDropDown();
    Pump();
    ASSERT_TRUE(m->DroppedDown());
    if (c.ByProgram) m->HideDropDown(false);
    else Key(VK_TAB);
    Pump();
    EXPECT_FALSE(alive);
    // The form goes on working.
    Other->SetFocus();
    Type(QStringLiteral("ok"));
    Pump();
    EXPECT_EQ(Other->Text(), QStringLiteral("ok"));
    Other->SetText(QString());
    Clock->Advance(1000);
  }
}

TEST_F(MemberTest, AMemberWhosePopupWasFreedForgetsItsContent) {
  struct TCase {
    const char* Name;
    std::function<TKitCustomDropDown*()> Make;
    std::function<TObject*(TKitCustomDropDown*)> Content;
  };
  const TCase cases[] = {
      {"track bar", [this] { return new TKitTrackBarDropDown(Form.get()); },
       [](TKitCustomDropDown* d) -> TObject* { return static_cast<TKitTrackBarDropDown*>(d)->TrackBar(); }},
      {"memo", [this] { return new TKitMemoDropDown(Form.get()); },
       [](TKitCustomDropDown* d) -> TObject* { return static_cast<TKitMemoDropDown*>(d)->Memo(); }},
      {"time picker", [this] { return new TKitTimePickerDropDown(Form.get()); },
       [](TKitCustomDropDown* d) -> TObject* { return static_cast<TKitTimePickerDropDown*>(d)->Watch(); }},
      {"detail", [this] { return new TKitDetailDropDown(Form.get()); },
       [](TKitCustomDropDown* d) -> TObject* { return static_cast<TKitDetailDropDown*>(d)->List(); }},
      {"image picker", [this] { return new TKitImagePickerDropDown(Form.get()); },
       [](TKitCustomDropDown* d) -> TObject* { return static_cast<TKitImagePickerDropDown*>(d)->List(); }},
      {"multi-column", [this] { return new TKitMultiColumnDropDown(Form.get()); },
       [](TKitCustomDropDown* d) -> TObject* { return static_cast<TKitMultiColumnDropDown*>(d)->ColGrid(); }},
      {"calculator", [this] { return new TKitCalculatorDropdown(Form.get()); },
       [](TKitCustomDropDown* d) -> TObject* { return static_cast<TKitCalculatorDropdown*>(d)->Keypad(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TKitCustomDropDown* d = c.Make();
    d->SetParent(Form.get());
    d->SetBounds(80, 120, 150, 21);
    d->ShowDropDown();
    Pump();
    d->HideDropDown(false);
    Pump();
    ASSERT_NE(c.Content(d), nullptr);
    delete d->Popup();
    EXPECT_EQ(d->Popup(), nullptr);
    EXPECT_EQ(c.Content(d), nullptr);
    d->ShowDropDown();
    d->Invalidate();
    Pump();
    EXPECT_FALSE(d->DroppedDown());
    delete d;
    Clock->Advance(1000);
  }
}

// A cancelled close writes the opening lines back into the memo (raising
// OnMemoChange) and shows their summary in the edit (raising OnChange):
// either handler may free the drop-down, at any of the calls the cancel
// makes, and the close ends there. A first run counts the calls of each
// event; then each call in turn frees the drop-down.
// A cancelled close writes the opening lines back into the memo once more
// after OnDropUp (whose handler may have given the memo other lines): an
// OnMemoChange of that write that frees the drop-down ends the close there.
TEST_F(MemberTest, ACancelledCloseWritingTheMemoBackEndsWhereOnMemoChangeFreesIt) {
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  auto* m = Make<TKitMemoDropDown>(QStringLiteral("memo"), 100);
  m->SetEditorEnabled(false);
  TStringList lines;
  lines.SetText(QStringLiteral("Alpha\nBeta"));
  m->SetMemoText(&lines);
  m->SetFocus();
  Pump();
  m->ShowDropDown();
  Pump();
  ASSERT_TRUE(m->DroppedDown());
  bool armed = false;
  int freedBy = 0;
  m->OnDropUp = [m, &armed](TObject*, bool Cancelled) {
    if (!Cancelled) return;
    TStringList other;
    other.SetText(QStringLiteral("Gamma"));
    m->SetMemoText(&other);
    armed = true;
  };
  m->OnMemoChange = [&armed, &freedBy](TObject* Sender) {
    if (!armed) return;
    armed = false;
    ++freedBy;
    delete static_cast<TKitMemoDropDown*>(Sender);
  };
  const TComponentGuard alive(m);
  Key(VK_ESCAPE);
  Pump();
  EXPECT_EQ(freedBy, 1);
  EXPECT_FALSE(alive);
}

TEST_F(MemberTest, ACancelWhoseChangeHandlerFreesTheMemoDropDown) {
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  // Opens a memo drop-down holding two lines and types into its memo.
  auto openAndType = [this]() -> TKitMemoDropDown* {
    auto* m = Make<TKitMemoDropDown>(QStringLiteral("memo"), 100);
    m->SetEditorEnabled(false);
    TStringList lines;
    lines.SetText(QStringLiteral("Alpha\nBeta"));
    m->SetMemoText(&lines);
    m->SetFocus();
    Pump();
    m->ShowDropDown();
    Pump();
    if (!m->DroppedDown()) ADD_FAILURE() << "the pop-up did not open";
    Type(QStringLiteral("X"));
    Pump();
    return m;
  };
  // Puts Handler on the event (OnMemoChange, else OnChange).
  auto attach = [](TKitMemoDropDown* M, bool MemoChange, const TNotifyEvent& Handler) {
    if (MemoChange) M->OnMemoChange = Handler;
    else M->OnChange = Handler;
  };
  int cases = 0;
  for (const bool memoChange : {true, false}) {
    const char* event = memoChange ? "OnMemoChange" : "OnChange";
    int total = 0;
    {
      TKitMemoDropDown* m = openAndType();
      attach(m, memoChange, [&total](TObject*) { ++total; });
      Key(VK_ESCAPE);
      Pump();
      EXPECT_FALSE(m->DroppedDown());
      delete m;
      Clock->Advance(1000);
    }
    EXPECT_GE(total, 1) << event << " is raised by the cancel";
    for (int k = 1; k <= total; ++k) {
      SCOPED_TRACE(
          QStringLiteral("%1, freed at call %2 of %3").arg(QLatin1String(event)).arg(k).arg(total).toStdString());
      ++cases;
      TKitMemoDropDown* m = openAndType();
      const TComponentGuard alive(m);
      int calls = 0;
      attach(m, memoChange, [m, k, &calls](TObject*) {
        if (++calls == k) delete m;
      });
      Key(VK_ESCAPE);
      Pump();
      EXPECT_FALSE(alive);
      EXPECT_EQ(calls, k);
      if (alive) delete m;
      // The form goes on working.
      Other->SetFocus();
      Type(QStringLiteral("ok"));
      Pump();
      EXPECT_EQ(Other->Text(), QStringLiteral("ok"));
      Other->SetText(QString());
      Clock->Advance(1000);
    }
  }
  EXPECT_GE(cases, 2);
}

// One key in the open memo is one change of its lines: OnMemoChange runs
// once for it (Enter there breaks the line; the memo keeps the key), and
// opening the pop-up is no change. With the pop-up closed, Enter in the edit
// does not reach the memo's lines.
TEST_F(MemberTest, AKeyInTheOpenMemoTellsOnMemoChangeOnce) {
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  struct TCase {
    const char* Name;
    const char* Given;  // the lines before
    bool Open;          // Alt+Down first
    QList<WORD> Keys;   // pressed after Ctrl+Home
    const char* Typed;
    int Changes;        // OnMemoChange calls
    QStringList Lines;  // the lines after
  };
  const TCase cases[] = {
      {"Enter in the open memo", "Alpha\nBeta", true, {VK_RETURN}, "", 1, {"", "Alpha", "Beta"}},
      {"Enter in the open empty memo", "", true, {VK_RETURN}, "", 1, {""}},
      {"a character in the open memo", "Alpha\nBeta", true, {}, "X", 1, {"XAlpha", "Beta"}},
      {"a character in the open empty memo", "", true, {}, "X", 1, {"X"}},
      {"Enter on the empty line of the open memo",
       "Alpha\n\nBeta",
       true,
       {VK_DOWN, VK_RETURN},
       "",
       1,
       {"Alpha", "", "", "Beta"}},
      {"an arrow in the open memo moves the caret only", "Alpha\nBeta", true, {VK_DOWN}, "", 0, {"Alpha", "Beta"}},
      {"Enter in the closed edit", "Alpha\nBeta", false, {VK_RETURN}, "", 0, {"Alpha", "Beta"}},
      {"Enter in the closed empty edit", "", false, {VK_RETURN}, "", 0, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* m = Make<TKitMemoDropDown>(QStringLiteral("memo"), 100);
    m->SetEditorEnabled(false);
    TStringList lines;
    lines.SetText(QString::fromLatin1(c.Given));
    m->SetMemoText(&lines);
    int changes = 0;
    m->OnMemoChange = [&changes](TObject*) { ++changes; };
    m->SetFocus();
    Pump();
    if (c.Open) {
      Key(VK_DOWN, TShiftState{ssAlt});
      Pump();
      ASSERT_TRUE(m->DroppedDown());
      EXPECT_EQ(GetFocus(), m->Memo()->Handle());
      Key(VK_HOME, TShiftState{ssCtrl});
      Pump();
    }
    for (const WORD k : c.Keys) Key(k);
    Type(QString::fromLatin1(c.Typed));
    Pump();
    EXPECT_EQ(changes, c.Changes);
    EXPECT_EQ(LinesOf(m->MemoText()), c.Lines);
    EXPECT_EQ(m->DroppedDown(), c.Open);
    delete m;
    Clock->Advance(1000);
  }
}

// Enter in the open memo is the memo's own line break, with the rules the
// memo keeps: a read-only memo takes none, a selection is replaced by it,
// the edit's MaxLength (a break counts two) refuses one that does not fit,
// Ctrl+Enter and Shift+Enter break the line as Enter does, and the caret
// stands after the break.
TEST_F(MemberTest, EnterInTheOpenMemoKeepsTheMemoRules) {
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  struct TCase {
    const char* Name;
    bool ReadOnly;
    int MaxLength;       // 0: no limit
    QList<WORD> Select;  // pressed with Shift after Ctrl+Home and Right
    TShiftState Shift;   // with Enter
    int Changes;         // OnMemoChange calls
    QStringList Lines;   // the lines after
    int Caret;           // the memo's caret after
  };
  const TCase cases[] = {
      {"Enter", false, 0, {}, TShiftState{}, 1, {"A", "lpha", "Beta"}, 3},
      {"Ctrl+Enter", false, 0, {}, TShiftState{ssCtrl}, 1, {"A", "lpha", "Beta"}, 3},
      {"Shift+Enter", false, 0, {}, TShiftState{ssShift}, 1, {"A", "lpha", "Beta"}, 3},
      {"Enter over a selection", false, 0, {VK_RIGHT, VK_RIGHT}, TShiftState{}, 1, {"A", "ha", "Beta"}, 3},
      {"Enter in a read-only memo", true, 0, {}, TShiftState{}, 0, {"Alpha", "Beta"}, 1},
      {"Enter the edit's MaxLength has no room for", false, 14, {}, TShiftState{}, 0, {"Alpha", "Beta"}, 1},
      {"Enter that just fits the edit's MaxLength", false, 15, {}, TShiftState{}, 1, {"A", "lpha", "Beta"}, 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* m = Make<TKitMemoDropDown>(QStringLiteral("memo"), 100);
    m->SetEditorEnabled(false);
    m->SetMemoReadOnly(c.ReadOnly);
    m->SetMaxLength(c.MaxLength);
    TStringList lines;
    lines.SetText(QStringLiteral("Alpha\nBeta"));  // the memo's 13 characters, both lines ended
    m->SetMemoText(&lines);
    int changes = 0;
    m->OnMemoChange = [&changes](TObject*) { ++changes; };
    m->SetFocus();
    Pump();
    Key(VK_DOWN, TShiftState{ssAlt});
    Pump();
    ASSERT_TRUE(m->DroppedDown());
    Key(VK_HOME, TShiftState{ssCtrl});
    Key(VK_RIGHT);
    for (const WORD k : c.Select) Key(k, TShiftState{ssShift});
    Pump();
    Key(VK_RETURN, c.Shift);
    Pump();
    EXPECT_EQ(changes, c.Changes);
    EXPECT_EQ(LinesOf(m->MemoText()), c.Lines);
    EXPECT_EQ(m->Memo()->SelStart(), c.Caret);
    EXPECT_EQ(m->Memo()->SelLength(), 0);
    EXPECT_TRUE(m->DroppedDown());  // the memo keeps Enter
    delete m;
    Clock->Advance(1000);
  }
}
