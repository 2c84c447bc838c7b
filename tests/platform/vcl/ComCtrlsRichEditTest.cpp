// The windowed rich edit: character formats of the selection through the
// rich edit messages, the notifications to the parent, keys, the content
// through RTF and re-created windows, and what it draws.

#include <gtest/gtest.h>

#include <QTextEdit>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/vcl/ComCtrlsRichEdit.h"
#include "tests/platform/vcl/PictureFiles.h"
#include "tests/platform/vcl/StdCtrlsTestSupport.h"
#include "tests/support/PixelProbes.h"

using vcltest::Key;
using vcltest::Pump;
using vcltest::Type;

namespace {

// Fixture for the rich edit tests: each helper works through rich edit messages sent with Perform,
// so the tests check the message handling of TCustomRichEdit rather than its own property setters.
class RichEditControl : public StdFormTest {
 protected:
  // Creates an edit at 20,20 sized 300 by 120 with the given text, and pumps pending events before
  // any test sends it messages.
  TCustomRichEdit* NewEdit(const QString& Text) {
    auto* e = Make<TCustomRichEdit>(20, 20, 300, 120);
    e->SetText(Text);
    Pump();
    return e;
  }
  // EM_SETSEL takes the start in wParam and the end in lParam; an end before the start gives a
  // backwards selection, which the "backwards selection" key case uses (7 to 4).
  static void Select(TCustomRichEdit* E, int Start, int End) { E->Perform(EM_SETSEL, WPARAM(Start), LPARAM(End)); }
  // Selects the range, then reads the selection's format into a full CHARFORMAT2W; the mask that
  // comes back names only the members on which every character of the range agrees.
  static CHARFORMAT2W Get(TCustomRichEdit* E, int Start, int End) {
    Select(E, Start, End);
    CHARFORMAT2W cf{};
    cf.cbSize = sizeof(cf);
    E->Perform(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    return cf;
  }
  // Cf is taken by value so cbSize can be filled here without touching the caller's record; a zero
  // result from EM_SETCHARFORMAT fails the assertion, which ends only this helper.
  static void Set(TCustomRichEdit* E, int Start, int End, CHARFORMAT2W Cf, WPARAM Scope = SCF_SELECTION) {
    Select(E, Start, End);
    Cf.cbSize = sizeof(Cf);
    ASSERT_NE(E->Perform(EM_SETCHARFORMAT, Scope, reinterpret_cast<LPARAM>(&Cf)), 0);
  }
  // Builds a record whose mask says which members apply; every member left out stays zero, and
  // cbSize is set later by Set.
  static CHARFORMAT2W Format(DWORD Mask, DWORD Effects, LONG Offset = 0, COLORREF Color = 0, LONG Height = 0) {
    CHARFORMAT2W cf{};
    cf.dwMask = Mask;
    cf.dwEffects = Effects;
    cf.yOffset = Offset;
    cf.crTextColor = Color;
    cf.yHeight = Height;
    return cf;
  }
};

// What a format says about the members a case looks at.
struct TFormatCase {
  // Label shown by SCOPED_TRACE when a case fails.
  const char* Name;
  CHARFORMAT2W Applied;
  // Tells whether a read-back format shows the case's effect; it must hold inside the formatted
  // range and fail on both sides of it.
  std::function<bool(const CHARFORMAT2W&)> Holds;
};

// For example, "size" asks for 20 * 20 = 400 twips, that is 20 points, and expects yHeight 400
// back on the range.
TEST_F(RichEditControl, SelectionFormatsReadBackAndStayOnTheirRange) {
  const std::vector<TFormatCase> cases = {
      {"bold", Format(CFM_BOLD, CFE_BOLD), [](const CHARFORMAT2W& f) { return (f.dwEffects & CFE_BOLD) != 0; }},
      {"italic", Format(CFM_ITALIC, CFE_ITALIC), [](const CHARFORMAT2W& f) { return (f.dwEffects & CFE_ITALIC) != 0; }},
      {"underline", Format(CFM_UNDERLINE, CFE_UNDERLINE),
       [](const CHARFORMAT2W& f) { return (f.dwEffects & CFE_UNDERLINE) != 0; }},
      {"strike-out", Format(CFM_STRIKEOUT, CFE_STRIKEOUT),
       [](const CHARFORMAT2W& f) { return (f.dwEffects & CFE_STRIKEOUT) != 0; }},
      {"colour", Format(CFM_COLOR, 0, 0, 0x0000FF),
       [](const CHARFORMAT2W& f) { return !(f.dwEffects & CFE_AUTOCOLOR) && f.crTextColor == 0x0000FF; }},
      {"size", Format(CFM_SIZE, 0, 0, 0, 20 * 20), [](const CHARFORMAT2W& f) { return f.yHeight == 400; }},
      {"raised 40 twips", Format(CFM_OFFSET, 0, 40), [](const CHARFORMAT2W& f) { return f.yOffset == 40; }},
      {"lowered 40 twips", Format(CFM_OFFSET, 0, -40), [](const CHARFORMAT2W& f) { return f.yOffset == -40; }},
      {"superscript", Format(CFM_SUPERSCRIPT, CFE_SUPERSCRIPT),
       [](const CHARFORMAT2W& f) { return (f.dwEffects & CFE_SUPERSCRIPT) && f.yOffset == 0; }},
      {"subscript", Format(CFM_SUBSCRIPT, CFE_SUBSCRIPT),
       [](const CHARFORMAT2W& f) { return (f.dwEffects & CFE_SUBSCRIPT) && f.yOffset == 0; }},
  };
  // Each case gets a fresh edit, so formats from earlier cases cannot leak into its reads outside
  // the range.
  for (const TFormatCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    TCustomRichEdit* e = NewEdit(u"abcdefgh"_qs);
    // Formats characters 2 to 4 ("cde") of "abcdefgh".
    Set(e, 2, 5, tc.Applied);
    const CHARFORMAT2W inside = Get(e, 2, 5);
    EXPECT_TRUE(tc.Holds(inside));
    // Every member the case set must still be in the mask, which means all three characters of the
    // range agree on it.
    EXPECT_EQ(inside.dwMask & tc.Applied.dwMask, tc.Applied.dwMask) << "the whole range agrees";
    EXPECT_FALSE(tc.Holds(Get(e, 0, 2))) << "before the range";
    EXPECT_FALSE(tc.Holds(Get(e, 5, 8))) << "after the range";
    // Back to normal: offset 0 and no script effects.
    if (tc.Applied.dwMask & (CFM_OFFSET | CFM_SUBSCRIPT)) {
      // CFM_SUBSCRIPT covers both script effects, so effects 0 with offset 0 clears subscript,
      // superscript and any raise or lowering in one call.
      Set(e, 2, 5, Format(CFM_OFFSET | CFM_SUBSCRIPT, 0, 0));
      const CHARFORMAT2W back = Get(e, 2, 5);
      EXPECT_EQ(back.yOffset, 0);
      EXPECT_EQ(back.dwEffects & (CFE_SUBSCRIPT | CFE_SUPERSCRIPT), 0u);
    }
    delete e;
  }
}

TEST_F(RichEditControl, MembersThatDifferWithinTheSelectionLeaveTheMask) {
  TCustomRichEdit* e = NewEdit(u"abcdefgh"_qs);
  // Characters 0 and 1 become bold and raised by 40 twips; the next call makes all eight italic.
  Set(e, 0, 2, Format(CFM_BOLD | CFM_OFFSET, CFE_BOLD, 40));
  Set(e, 0, 8, Format(CFM_ITALIC, CFE_ITALIC));
  // Range 0 to 6 holds bold, raised "ab" and plain "cdef", so bold and offset differ and drop out
  // of the mask, while italic is common to all six.
  const CHARFORMAT2W mixed = Get(e, 0, 6);
  EXPECT_EQ(mixed.dwMask & CFM_BOLD, 0u);
  EXPECT_EQ(mixed.dwMask & CFM_OFFSET, 0u);
  EXPECT_EQ(mixed.dwMask & CFM_ITALIC, CFM_ITALIC);
  EXPECT_TRUE(mixed.dwEffects & CFE_ITALIC);
  // A record of the wrong size is refused and left as it was.
  CHARFORMAT2W wrong{};
  // 17 matches neither record size, so EM_SETCHARFORMAT returns 0 and characters 4 to 7 stay
  // plain.
  wrong.cbSize = 17;
  wrong.dwMask = CFM_BOLD;
  wrong.dwEffects = CFE_BOLD;
  Select(e, 4, 8);
  EXPECT_EQ(e->Perform(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&wrong)), 0);
  EXPECT_FALSE(Get(e, 4, 8).dwEffects & CFE_BOLD);
  // The short record is read and written only as far as its size.
  CHARFORMATW small{};
  small.cbSize = sizeof(small);
  Select(e, 0, 2);
  e->Perform(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&small));
  EXPECT_EQ(small.cbSize, sizeof(CHARFORMATW));
  EXPECT_EQ(small.yOffset, 40);
  EXPECT_TRUE(small.dwEffects & CFE_BOLD);
}

TEST_F(RichEditControl, FormatsSurviveRtfAndANewWindow) {
  // In "H2O and x2 in red", index 1 is the 2 of H2O, 9 the 2 of x2, 11 to 12 "in" and 14 to 16
  // "red"; 17 characters in all.
  TCustomRichEdit* e = NewEdit(u"H2O and x2 in red"_qs);
  Set(e, 1, 2, Format(CFM_OFFSET, 0, -40));
  Set(e, 9, 10, Format(CFM_OFFSET, 0, 40));
  Set(e, 11, 13, Format(CFM_BOLD | CFM_ITALIC, CFE_BOLD | CFE_ITALIC));
  Set(e, 14, 17, Format(CFM_COLOR, 0, 0, 0x0000FF));
  Set(e, 0, 1, Format(CFM_SUPERSCRIPT, CFE_SUPERSCRIPT));
  // Records per character the offset, the checked effects and the colour, with 0 for automatic
  // colour so that records compare equal whatever crTextColor holds then.
  auto snapshot = [this](TCustomRichEdit* E) {
    std::vector<std::tuple<LONG, DWORD, COLORREF>> s;
    for (int i = 0; i < 17; ++i) {
      const CHARFORMAT2W f = Get(E, i, i + 1);
      s.emplace_back(f.yOffset, f.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_SUPERSCRIPT | CFE_AUTOCOLOR),
                     (f.dwEffects & CFE_AUTOCOLOR) ? 0 : f.crTextColor);
    }
    return s;
  };
  const auto before = snapshot(e);
  EXPECT_EQ(std::get<0>(before[1]), -40);
  EXPECT_EQ(std::get<0>(before[9]), 40);

  // An RTF round trip into a second edit must give the same text and the same record for every
  // character, and loading must not set Modified.
  TCustomRichEdit* copy = NewEdit(QString());
  EXPECT_TRUE(copy->LoadFromRtf(e->SaveToRtf()));
  EXPECT_EQ(copy->Text(), e->Text());
  EXPECT_EQ(snapshot(copy), before);
  EXPECT_FALSE(copy->Modified());

  // The selection 3 to 6 set before the window is re-created must come back with the text and the
  // formats.
  Select(e, 3, 6);
  e->RecreateWnd();
  Pump();
  EXPECT_EQ(e->Text(), u"H2O and x2 in red"_qs);
  EXPECT_EQ(e->SelStart(), 3);
  EXPECT_EQ(e->SelLength(), 3);
  EXPECT_EQ(snapshot(e), before);
}

TEST_F(RichEditControl, NotificationsFollowTheEventMask) {
  // Which of the three handlers a mask lets through; each case counts calls and compares them with
  // these flags.
  struct TCase {
    const char* Name;
    DWORD Mask;
    bool Changes, Selections, Resizes;
  } cases[] = {
      {"default mask", ENM_CHANGE | ENM_SELCHANGE | ENM_REQUESTRESIZE, true, true, true},
      {"changes only", ENM_CHANGE, true, false, false},
      {"none", ENM_NONE, false, false, false},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    TCustomRichEdit* e = NewEdit(u"one"_qs);
    int changes = 0, selections = 0;
    std::vector<TRect> sizes;
    e->OnChange = [&](TObject*) { ++changes; };
    e->OnSelectionChange = [&](TObject*) { ++selections; };
    e->OnResizeRequest = [&](TObject*, const TRect& R) { sizes.push_back(R); };
    // The mask is set before anything is typed, so every notification afterwards follows it.
    e->Perform(EM_SETEVENTMASK, 0, LPARAM(tc.Mask));
    EXPECT_EQ(DWORD(e->Perform(EM_GETEVENTMASK, 0, 0)), tc.Mask);
    // Asked for, the request comes at once (for the one line).
    e->Perform(EM_REQUESTRESIZE, 0, 0);
    EXPECT_EQ(sizes.size(), tc.Resizes ? 1u : 0u);
    // End puts the caret after "one"; typing x, Enter and "two" gives "onex\r\ntwo", which is two
    // lines.
    e->SetFocus();
    Key(VK_END);
    Pump();
    Type(u"x"_qs);
    Key(VK_RETURN);
    Type(u"two"_qs);
    Pump();
    EXPECT_EQ(e->Text(), u"onex\r\ntwo"_qs);
    EXPECT_TRUE(e->Modified());
    EXPECT_EQ(changes > 0, tc.Changes);
    EXPECT_EQ(selections > 0, tc.Selections);
    EXPECT_EQ(!sizes.empty(), tc.Resizes);
    // The first request came for one line and the last for two, so the height roughly doubles
    // within 2 pixels while the width stays the client width.
    if (!sizes.empty()) {
      // Two lines ask for about twice the height of one.
      EXPECT_EQ(sizes.back().Width(), e->ClientWidth());
      EXPECT_NEAR(sizes.back().Height(), 2 * sizes.front().Height(), 2);
    }
    // Counted afresh so that only LoadFromRtf is measured: exactly one change when ENM_CHANGE is
    // in the mask, none otherwise.
    changes = 0;
    e->LoadFromRtf("{\\rtf1 loaded}");
    EXPECT_EQ(changes, tc.Changes ? 1 : 0) << "loading reports one change";
    delete e;
  }
}

TEST_F(RichEditControl, KeysFollowWantReturnsAndWantTabs) {
  struct TCase {
    const char* Name;
    bool WantReturns, WantTabs;
    const char* Expected;
    LRESULT TabCode;
  } cases[] = {
      {"returns and tabs", true, true, "a\r\nb\tc", DLGC_WANTTAB},
      {"returns only", true, false, "a\r\nbc", 0},
      {"neither", false, false, "abc", 0},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    TCustomRichEdit* e = NewEdit(QString());
    e->SetWantReturns(tc.WantReturns);
    e->SetWantTabs(tc.WantTabs);
    // The tab bit follows WantTabs alone; both cases without WantTabs expect the same code
    // whatever WantReturns says.
    EXPECT_EQ(e->Perform(WM_GETDLGCODE, 0, 0), DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL | tc.TabCode);
    e->SetFocus();
    Pump();
    // The characters the keys type, sent as the window receives them.
    for (WPARAM ch : {WPARAM('a'), WPARAM(13), WPARAM('b'), WPARAM(9), WPARAM('c')}) e->Perform(WM_CHAR, ch, 0);
    EXPECT_EQ(e->Text(), QString::fromLatin1(tc.Expected));
    delete e;
  }
}

// The effects of each character as digits: 1 bold, 2 italic, 4 underline.
QString EffectsOfEachCharacter(TCustomRichEdit* E) {
  QString out;
  const int length = int(E->Perform(WM_GETTEXTLENGTH, 0, 0));
  for (int i = 0; i < length; ++i) {
    E->Perform(EM_SETSEL, WPARAM(i), LPARAM(i + 1));
    CHARFORMAT2W cf{};
    cf.cbSize = sizeof(cf);
    E->Perform(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    const int digit = ((cf.dwEffects & CFE_BOLD) ? 1 : 0) + ((cf.dwEffects & CFE_ITALIC) ? 2 : 0) +
                      ((cf.dwEffects & CFE_UNDERLINE) ? 4 : 0);
    out += QChar(u'0' + digit);
  }
  return out;
}

TEST_F(RichEditControl, CtrlBIAndUToggleTheSelectionsFormat) {
  // Ctrl alone is the formatting chord; the Ctrl+Shift case shows an extra Shift disables it.
  const TShiftState ctrl{ssCtrl};
  const TShiftState ctrlShift{ssCtrl, ssShift};
  struct TCase {
    const char* Name;
    int BoldFrom, BoldTo;  // bold before the keys (From == To: none)
    int SelFrom, SelTo;
    WORD Vk;
    TShiftState Shift;
    int Presses;
    bool ReadOnly, WantTabs;
    const char* Typed;  // typed after the keys
    const char* Text;   // the text afterwards
    const char* Effects;
    bool Changes;  // the keys report a change
  } cases[] = {
      {"bold word", 0, 0, 4, 7, 'B', ctrl, 1, false, false, "", "one two", "0000111", true},
      {"italic word", 0, 0, 0, 3, 'I', ctrl, 1, false, false, "", "one two", "2220000", true},
      {"underline all", 0, 0, 0, 7, 'U', ctrl, 1, false, false, "", "one two", "4444444", true},
      {"bold twice restores", 0, 0, 4, 7, 'B', ctrl, 2, false, false, "", "one two", "0000000", true},
      {"italic twice restores", 0, 3, 0, 7, 'I', ctrl, 2, false, false, "", "one two", "1110000", true},
      {"bold over bold takes it off", 0, 7, 2, 5, 'B', ctrl, 1, false, false, "", "one two", "1100011", true},
      {"mixed selection goes bold", 0, 3, 0, 7, 'B', ctrl, 1, false, false, "", "one two", "1111111", true},
      {"backwards selection", 0, 0, 7, 4, 'U', ctrl, 1, false, false, "", "one two", "0000444", true},
      {"caret: typed text bold", 0, 0, 3, 3, 'B', ctrl, 1, false, false, "X", "oneX two", "00010000", false},
      {"caret: twice, typed text plain", 0, 0, 3, 3, 'B', ctrl, 2, false, false, "X", "oneX two", "00000000", false},
      {"Ctrl+I types no tab", 0, 0, 0, 3, 'I', ctrl, 1, false, true, "", "one two", "2220000", true},
      {"Ctrl+Shift+B is no formatting key", 0, 0, 0, 7, 'B', ctrlShift, 1, false, false, "", "one two", "0000000",
       false},
      {"read-only: bold", 0, 0, 0, 7, 'B', ctrl, 1, true, false, "x", "one two", "0000000", false},
      {"read-only: italic", 0, 3, 0, 7, 'I', ctrl, 1, true, false, "", "one two", "1110000", false},
      {"read-only: underline", 0, 0, 4, 7, 'U', ctrl, 1, true, true, "", "one two", "0000000", false},
  };
  // Traced: "bold over bold takes it off" starts all bold, selects 2 to 5, and Ctrl+B clears those
  // three because the selection is bold throughout, giving "1100011"; with a mixed selection the
  // same key makes everything bold.
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    TCustomRichEdit* e = NewEdit(u"one two"_qs);
    if (tc.BoldFrom != tc.BoldTo) Set(e, tc.BoldFrom, tc.BoldTo, Format(CFM_BOLD, CFE_BOLD));
    e->SetWantTabs(tc.WantTabs);
    // EM_SETREADONLY must succeed, and ReadOnly must report it; in read-only cases the keys change
    // nothing and typed text is not inserted.
    if (tc.ReadOnly) EXPECT_NE(e->Perform(EM_SETREADONLY, 1, 0), 0);
    EXPECT_EQ(e->ReadOnly(), tc.ReadOnly);
    e->SetFocus();
    Pump();
    Select(e, tc.SelFrom, tc.SelTo);
    int changes = 0;
    // The handler is attached after the setup formats, so only the keys and the typing are
    // counted.
    e->OnChange = [&](TObject*) { ++changes; };
    // With a caret and no selection, Ctrl+B changes only the format for the next typed text: "X"
    // goes in bold at 3 and no change is reported for the key itself.
    for (int i = 0; i < tc.Presses; ++i) Key(tc.Vk, tc.Shift);
    Pump();
    EXPECT_EQ(changes > 0, tc.Changes);
    // The selection stays where it was.
    EXPECT_EQ(e->SelStart(), std::min(tc.SelFrom, tc.SelTo));
    EXPECT_EQ(e->SelLength(), std::abs(tc.SelTo - tc.SelFrom));
    Type(QString::fromLatin1(tc.Typed));
    EXPECT_EQ(e->Text(), QString::fromLatin1(tc.Text));
    EXPECT_EQ(EffectsOfEachCharacter(e), QString::fromLatin1(tc.Effects));
    delete e;
  }
}

TEST_F(RichEditControl, AFormattingKeyUndoesAsOneStep) {
  struct TCase {
    const char* Name;
    int BoldFrom, BoldTo;
    WORD Vk;
    const char* After;
  } cases[] = {
      {"bold over a mixed selection", 0, 3, 'B', "1111111"},
      {"italic over runs of two formats", 4, 7, 'I', "2222333"},
      {"underline over plain text", 0, 0, 'U', "4444444"},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    TCustomRichEdit* e = NewEdit(u"one two"_qs);
    if (tc.BoldFrom != tc.BoldTo) Set(e, tc.BoldFrom, tc.BoldTo, Format(CFM_BOLD, CFE_BOLD));
    // Emptying the undo stack first means the one undo below must restore the format and leave
    // nothing more to undo, proving the key made a single step.
    e->RichText()->Document()->clearUndoRedoStacks();
    const QString before = EffectsOfEachCharacter(e);
    e->SetFocus();
    Pump();
    Select(e, 0, 7);
    Key(tc.Vk, TShiftState{ssCtrl});
    EXPECT_EQ(EffectsOfEachCharacter(e), QString::fromLatin1(tc.After));
    ASSERT_TRUE(e->RichText()->Document()->isUndoAvailable());
    e->RichText()->Document()->undo();
    EXPECT_EQ(EffectsOfEachCharacter(e), before);
    EXPECT_FALSE(e->RichText()->Document()->isUndoAvailable());
    delete e;
  }
}

TEST_F(RichEditControl, RaisedAndBoldTextDrawsWhereItShould) {
  TCustomRichEdit* e = Make<TCustomRichEdit>(20, 20, 300, 60);
  // Font size 20 in black makes the ink large and dark enough for the probes below.
  e->SetBorderStyle(bsNone);
  e->Font()->SetSize(20);
  e->Font()->SetColor(clBlack);
  e->SetText(u"xxxx xxxx"_qs);
  Pump();
  // The first "xxxx" is raised by 120 twips and the second made bold; the blank at 4 stays plain.
  Set(e, 0, 4, Format(CFM_OFFSET, 0, 120));
  Set(e, 5, 9, Format(CFM_BOLD, CFE_BOLD));
  // Collapses the selection to a caret at 0 before the picture is grabbed.
  Select(e, 0, 0);
  Pump();
  const QImage img = vcltest::Grab(e);
  ASSERT_FALSE(img.isNull());
  EXPECT_TRUE(vcltest::KeepPicture(img, QStringLiteral("richedit-raised-and-bold")));
  const QTextEdit* edit = e->Editor();
  ASSERT_NE(edit, nullptr);
  // The x's of each half: ink boxes left and right of the blank.
  const int middle = edit->cursorRect([&] {
                           QTextCursor c(edit->document());
                           c.setPosition(5);
                           return c;
                         }())
                         .left();
  // A pixel counts as ink when its luminance is below 100.
  auto dark = [](QRgb p) { return probe::Luminance(p) < 100; };
  const QRect raised = probe::Box(img, dark, QRect(0, 0, middle, img.height()));
  const QRect bold = probe::Box(img, dark, QRect(middle, 0, img.width() - middle, img.height()));
  ASSERT_FALSE(raised.isEmpty());
  ASSERT_FALSE(bold.isEmpty());
  // 120 twips = 8 pixels at 96 dpi: the raised run sits that much higher,
  // at the same height of its letters.
  EXPECT_NEAR(bold.bottom() - raised.bottom(), 8, 2);
  EXPECT_NEAR(raised.height(), bold.height(), 2);
  // The bold run is inked more than the plain run of the same letters.
  const int rawInk = probe::Count(img, dark, QRect(0, 0, middle, img.height()));
  const int boldInk = probe::Count(img, dark, QRect(middle, 0, img.width() - middle, img.height()));
  // Integer arithmetic: with 200 dark pixels on the left, the right needs more than 220.
  EXPECT_GT(boldInk, rawInk * 11 / 10);
}

}  // namespace
