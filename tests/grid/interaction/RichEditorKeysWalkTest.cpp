// The rich text cell editor's keys, generated: the editor open on a cell of
// a single-line and of a multi-line grid, with Navigation.AllowCtrlEnter
// and LineFeedOnEnter on and off, with and without goTabs, takes Enter,
// Shift+Enter, Ctrl+Enter, Ctrl+Shift+Enter, Alt+Enter, Up, Shift+Up,
// Alt+Up, Tab and Escape, under a validation that accepts, refuses, or
// refuses and offers a text of its own. What the person sees follows the
// editor's rules: in a multi-line cell Shift+Enter, Ctrl+Enter (where
// allowed) and Enter with LineFeedOnEnter start a new line in the editor;
// a plain Enter stores and validates (accepted: the edit ends with the
// cell's new text; refused: the editor stays with the validated text); any
// other Enter does nothing; Up in a single-line cell goes to the row above;
// Tab with goTabs to the next column; Escape leaves the cell as it was.
// A rich edit of the grid's kind that is not its editor, and a key the
// program's handler takes, are plain rich edits to the keys; a key whose
// handler ended the edit leaves the grid as the handler left it.

#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

#include "grid/interaction/KitGridRichEdit.h"
#include "grid/model/KitGrid.h"
#include "tests/harness/GridEditorFixture.h"
#include "tests/harness/Harness.h"

using vcltest::Key;
using vcltest::Pump;
using vcltest::Type;

namespace richeditorkeyswalk {

enum TRichKey { rkEnter, rkShiftEnter, rkCtrlEnter, rkCtrlShiftEnter, rkAltEnter, rkUp, rkShiftUp, rkAltUp, rkTab,
                rkEscape };
const char* const kRichKeyNames[] = {"Enter", "Shift+Enter", "Ctrl+Enter", "Ctrl+Shift+Enter", "Alt+Enter",
                                     "Up",    "Shift+Up",    "Alt+Up",     "Tab",              "Escape"};
enum TVerdict { vAccepts, vRefuses, vOffers };
const char* const kVerdictNames[] = {"accepted", "refused", "refused with a text of its own"};

struct TRichCase {
  bool MultiLine, CtrlEnter, LineFeed, Tabs;
  TRichKey Key;
  TVerdict Verdict;
  std::string Name() const {
    return std::string(MultiLine ? "multi-line" : "single-line") + (CtrlEnter ? ", Ctrl+Enter allowed" : "") +
           (LineFeed ? ", LineFeedOnEnter" : "") + (Tabs ? ", goTabs" : "") + ", " + kRichKeyNames[Key] + ", " +
           kVerdictNames[Verdict];
  }
};

// What the person sees after the key.
struct TRichOutcome {
  bool Open = true;       // the editor still open
  QString Editor;         // its text (when open)
  QString Cell;           // the cell's stripped text
  int Col = 1, Row = 2;   // the current cell
  int Validations = 0;
};

const QString kCell = u"c1r2"_qs;
const QString kTyped = u"c1r2x"_qs;
const QString kOffered = u"fixed"_qs;

TRichOutcome Expected(const TRichCase& c) {
  TRichOutcome out{true, kTyped, kCell};
  const bool ctrl = c.Key == rkCtrlEnter || c.Key == rkCtrlShiftEnter;
  const bool shift = c.Key == rkShiftEnter || c.Key == rkCtrlShiftEnter;
  switch (c.Key) {
    case rkEnter:
    case rkShiftEnter:
    case rkCtrlEnter:
    case rkCtrlShiftEnter: {
      const bool lineBreak =
          c.MultiLine && ((ctrl && c.CtrlEnter) || (shift && !ctrl) || (!ctrl && !shift && c.LineFeed));
      if (lineBreak) {
        out.Editor = kTyped + u"\n"_qs;
        return out;
      }
      if (ctrl || shift) return out;
      out.Validations = 1;
      if (c.Verdict == vAccepts) return {false, {}, kTyped, 1, 2, 1};
      // (The validation's own text goes into the cell and the editor.)
      if (c.Verdict == vOffers) out.Editor = out.Cell = kOffered;
      return out;
    }
    case rkAltEnter: return out;
    case rkUp:
      // A single-line cell hands Up to the grid: the edit ends, its text
      // stored.
      // Refused, the edit stays.
      if (c.MultiLine) return out;
      if (c.Verdict == vAccepts) return {false, {}, kTyped, 1, 1, 1};
      out.Validations = 1;
      out.Editor = QString();  // (not compared)
      if (c.Verdict == vOffers) out.Cell = kOffered;
      return out;
    case rkShiftUp:
    case rkAltUp: return out;
    case rkTab:
      // Tab with goTabs stores the text first: refused, the edit stays.
      if (!c.Tabs) return out;
      // (The next column's editor is the text editor.)
      if (c.Verdict == vAccepts) return {false, {}, kTyped, 2, 2, 1};
      out.Validations = 1;
      out.Editor = QString();  // (not compared)
      if (c.Verdict == vOffers) out.Cell = kOffered;
      return out;
    case rkEscape: return {false, {}, kCell, 1, 2, 0};
  }
  return out;
}

std::vector<TRichCase> Cases() {
  std::vector<TRichCase> cases;
  for (const bool multi : {false, true})
    for (const bool ctrlEnter : {true, false})
      for (const bool lineFeed : {false, true})
        for (const bool tabs : {true, false})
          for (int k = rkEnter; k <= rkEscape; ++k)
            for (const TVerdict v : {vAccepts, vRefuses, vOffers}) {
              // (The validation matters to the keys that store alone;
              // goTabs to Tab alone.)
              const bool stores = k == rkEnter || k == rkUp || k == rkTab;
              if (v != vAccepts && !stores) continue;
              if (!tabs && k != rkTab) continue;
              cases.push_back({multi, ctrlEnter, lineFeed, tabs, TRichKey(k), v});
            }
  return cases;
}

QString OneBreak(QString Text) {
  Text.replace(u"\r\n"_qs, u"\n"_qs);
  Text.replace(u'\r', u'\n');
  Text.replace(QChar(0x2029), u'\n');
  return Text;
}

class RichEditorKeysWalk : public gridedittest::GridEditorFixture {
 protected:
  RichEditorKeysWalk() : GridEditorFixture({700, 680, 120}) { Kind = edRichEdit; }
};

TEST_F(RichEditorKeysWalk, KeysUnderTheGridsOptions) {
  for (const TRichCase& c : Cases()) {
    SCOPED_TRACE(c.Name());
    Reset();
    Kind = edRichEdit;
    Grid->SetMultilinecells(c.MultiLine);
    Grid->SetWordWrap(c.MultiLine);
    Grid->Navigation()->SetAllowCtrlEnter(c.CtrlEnter);
    Grid->Navigation()->SetLineFeedOnEnter(c.LineFeed);
    if (!c.Tabs) Grid->SetOptions(Grid->Options() - TGridOptions{goTabs});
    int validations = 0;
    Grid->OnCellValidate = [&](TObject*, int, int, QString& Value, bool& Valid) {
      ++validations;
      if (c.Verdict == vAccepts) return;
      Valid = false;
      if (c.Verdict == vOffers) Value = kOffered;
    };
    Grid->SetRow(2);
    Pump();
    Key(VK_F2);
    Key(VK_END, TShiftState{ssCtrl});
    Type(u"x"_qs);
    Pump();
    ASSERT_TRUE(Grid->InplaceRichEdit()->Visible());
    switch (c.Key) {
      case rkEnter: Key(VK_RETURN); break;
      case rkShiftEnter: Key(VK_RETURN, TShiftState{ssShift}); break;
      case rkCtrlEnter: Key(VK_RETURN, TShiftState{ssCtrl}); break;
      case rkCtrlShiftEnter: Key(VK_RETURN, TShiftState{ssCtrl, ssShift}); break;
      case rkAltEnter: Key(VK_RETURN, TShiftState{ssAlt}); break;
      case rkUp: Key(VK_UP); break;
      case rkShiftUp: Key(VK_UP, TShiftState{ssShift}); break;
      case rkAltUp: Key(VK_UP, TShiftState{ssAlt}); break;
      case rkTab: Key(VK_TAB); break;
      case rkEscape: Key(VK_ESCAPE); break;
    }
    Pump();
    const TRichOutcome want = Expected(c);
    const bool open = Grid->InplaceRichEdit()->Visible();
    EXPECT_EQ(open, want.Open);
    if (open && want.Open && !want.Editor.isNull())
      EXPECT_EQ(OneBreak(Grid->InplaceRichEdit()->Text()).toStdString(), want.Editor.toStdString());
    EXPECT_EQ(Grid->GetStrippedCell(1, 2).toStdString(), want.Cell.toStdString());
    EXPECT_EQ(Grid->Col(), want.Col);
    EXPECT_EQ(Grid->Row(), want.Row);
    EXPECT_EQ(validations, want.Validations);
  }
}

// A key the program's handler on the editor takes reaches none of the
// editor's rules; a rich edit of the grid's kind that is not its editor
// takes Enter as a rich edit (a new paragraph) and leaves the grid alone.
TEST_F(RichEditorKeysWalk, KeysTheEditorsRulesDoNotSee) {
  Kind = edRichEdit;
  Grid->SetRow(2);
  Pump();
  Key(VK_F2);
  Pump();
  TKitRichEdit* editor = Grid->InplaceRichEdit();
  ASSERT_TRUE(editor->Visible());
  int taken = 0;
  editor->OnKeyDown = [&taken](TObject*, Word& K, TShiftState) {
    if (K == VK_RETURN) {
      ++taken;
      K = 0;
    }
  };
  Key(VK_RETURN);
  Pump();
  EXPECT_EQ(taken, 1);
  EXPECT_TRUE(editor->Visible());
  EXPECT_EQ(Grid->GetStrippedCell(1, 2).toStdString(), "c1r2");
  editor->OnKeyDown = nullptr;
  Key(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(editor->Visible());

  auto* own = new TKitRichEdit(Grid.get());
  own->SetParent(Form());
  own->SetBounds(10, 405, 200, 14);
  own->SetText(u"ab"_qs);
  own->SetFocus();
  Pump();
  Key(VK_END, TShiftState{ssCtrl});
  Key(VK_RETURN);
  Type(u"q"_qs);
  Pump();
  EXPECT_EQ(OneBreak(own->Text()).toStdString(), "ab\nq");
  EXPECT_EQ(Grid->Row(), 2);
  EXPECT_EQ(Grid->GetStrippedCell(1, 2).toStdString(), "c1r2");
  delete own;
}

// The program's handler on the editor ends the edit as the key goes down
// and leaves the key: the editor's rules no longer apply to it. The cell
// keeps the typed text, the key moves nothing on top (the current cell
// stays), and the focus is back in the grid: a key typed next reaches the
// grid, never the hidden editor.
TEST_F(RichEditorKeysWalk, KeyWhoseHandlerEndedTheEdit) {
  const TRichKey keys[] = {rkEnter, rkUp, rkTab, rkEscape};
  for (const bool multi : {false, true}) {
    for (const TRichKey k : keys) {
      SCOPED_TRACE(std::string(multi ? "multi-line, " : "single-line, ") + kRichKeyNames[k]);
      Reset();
      Kind = edRichEdit;
      Grid->SetMultilinecells(multi);
      Grid->SetWordWrap(multi);
      Grid->SetRow(2);
      Pump();
      Key(VK_F2);
      Key(VK_END, TShiftState{ssCtrl});
      Type(u"x"_qs);
      Pump();
      TKitRichEdit* editor = Grid->InplaceRichEdit();
      ASSERT_TRUE(editor->Visible());
      int heard = 0;
      editor->OnKeyDown = [this, &heard](TObject*, Word&, TShiftState) {
        ++heard;
        Grid->HideInplaceEdit();
      };
      const Word vk = k == rkEnter ? VK_RETURN : k == rkUp ? VK_UP : k == rkTab ? VK_TAB : VK_ESCAPE;
      Key(vk);
      Pump();
      editor->OnKeyDown = nullptr;
      EXPECT_EQ(heard, 1);
      EXPECT_FALSE(editor->Visible());
      EXPECT_EQ(Grid->GetStrippedCell(1, 2).toStdString(), "c1r2x");
      EXPECT_EQ(Grid->Col(), 1);
      EXPECT_EQ(Grid->Row(), 2);
      EXPECT_FALSE(editor->Focused());
      // The next key is the grid's: Down moves the current cell.
      Key(VK_DOWN);
      Pump();
      EXPECT_EQ(Grid->Row(), 3);
      EXPECT_EQ(Grid->GetStrippedCell(1, 2).toStdString(), "c1r2x");
    }
  }
}

}  // namespace richeditorkeyswalk
