// The rich-text cell editor through the whole input path: opened by a
// click, F2 and a typed character; committed by Enter, Tab and a click on
// another cell; cancelled by Escape; the formatting the user gives the
// selection kept in the cell, through a second opening and a saved file;
// the row growing while the user types lines; the keys handed back to the
// grid; focus loss; damaged cell texts; what the open editor shows.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>
#include <functional>
#include <memory>

#include "grid/interaction/KitGridInplaceEdit.h"
#include "grid/interaction/KitGridRichEdit.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridNode.h"
#include "grid/model/KitGridSettings.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/RichText.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/grid/interaction/EditorTestSupport.h"
#include "tests/harness/GridEditorFixture.h"
#include "tests/harness/Harness.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;
using vcltest::Key;
using vcltest::Pump;
using vcltest::Type;

namespace {

// A cell in the rich text an office suite or the control writes: a plain
// run, a bold one and a red one.
const char* const kRichCell =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Liberation Sans;}}{\\colortbl ;\\red255\\green0\\blue0;}"
    "plain {\\b bold} {\\cf1 red}}";

// One run of a cell's rich text as the RTF reader gives it.
struct TRunLook {
  QString Text;
  bool Bold = false, Italic = false;
  QColor Color;
  int Offset = 0;  // twips
  bool Underline = false;
};

std::vector<TRunLook> RunsOf(const QString& Cell) {
  QTextDocument doc;
  EXPECT_TRUE(RtfToDocument(RtfTextToBytes(Cell), doc)) << Cell.toStdString();
  std::vector<TRunLook> runs;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (!f.isValid()) continue;
      const QTextCharFormat c = f.charFormat();
      runs.push_back({f.text(), c.fontWeight() >= QFont::DemiBold, c.fontItalic(),
                      c.hasProperty(QTextFormat::ForegroundBrush) ? c.foreground().color() : QColor(),
                      c.intProperty(kTextOffsetProperty), c.fontUnderline()});
    }
  return runs;
}

// The run of Cell holding Text.
TRunLook RunWith(const QString& Cell, const QString& Text) {
  for (const TRunLook& r : RunsOf(Cell))
    if (r.Text.contains(Text)) return r;
  ADD_FAILURE() << "no run holds " << Text.toStdString() << " in " << Cell.toStdString();
  return {};
}

// Column 1 edited with the rich editor; the validations name the cell only,
// the values validated are kept apart, and the editor's properties asked
// for are recorded too.
class GridRichEdit : public gridedittest::GridEditorFixture {
 protected:
  GridRichEdit() : GridEditorFixture({700, 680, 120}) { Kind = edRichEdit; }
  void PrepareGrid() override {
    Grid->Navigation()->SetEditSelectAll(true);
    Grid->OnCellValidate = [this](TObject*, int ACol, int ARow, QString& Value, bool& Valid) {
      Events << QStringLiteral("validate %1,%2").arg(ACol).arg(ARow);
      Validated << Value;
      if (Reject) Valid = false;
    };
    Grid->OnGetEditorProp = [this](TObject*, int ACol, int ARow, TObject*) {
      Events << QStringLiteral("prop %1,%2").arg(ACol).arg(ARow);
    };
  }
  void Restart(const QString& Cell) {
    Reset();
    Grid->SetCells(1, 1, Cell);
  }
  bool EditorOpen() const { return Grid->InplaceRichEdit()->Visible(); }
  // Selects the last N characters of the editor's text with the keys.
  static void SelectLast(int N) {
    Key(VK_END);
    for (int i = 0; i < N; ++i) Key(VK_LEFT, TShiftState{ssShift});
    Pump();
  }

  QStringList Validated;
};

// --- every way in and out ------------------------------------------------------

enum TRichOpen { roClick, roF2, roTyped };
enum TClose { clEnter, clTab, clClickAway, clEscape };

TEST_F(GridRichEdit, OpensCommitsAndCancelsByEveryWay) {
  const char* const openNames[] = {"click", "F2", "typed character"};
  const char* const closeNames[] = {"Enter", "Tab", "click on another cell", "Escape"};
  const QString original = QString::fromLatin1(kRichCell);
  for (TRichOpen open : {roClick, roF2, roTyped}) {
    for (TClose close : {clEnter, clTab, clClickAway, clEscape}) {
      SCOPED_TRACE(QStringLiteral("opened by %1, closed by %2")
                       .arg(QString::fromLatin1(openNames[open]), QString::fromLatin1(closeNames[close]))
                       .toStdString());
      Restart(original);
      if (open == roClick) ClickCell(1, 1);
      else if (open == roF2) Key(VK_F2);
      else Type(u"q"_qs);
      Pump();
      TKitRichEdit* editor = Grid->InplaceRichEdit();
      ASSERT_TRUE(EditorOpen());
      EXPECT_TRUE(editor->Focused());
      EXPECT_TRUE(Grid->EditMode());
      EXPECT_EQ(Grid->EditCtrl(), editor);
      EXPECT_FALSE(Grid->NormalEdit() && Grid->NormalEdit()->Visible());
      EXPECT_EQ(Events.count(u"prop 1,1"_qs), 1);
      // The typed character replaced the selected text; otherwise one is
      // typed at the end.
      QString expectText = u"q"_qs;
      if (open != roTyped) {
        EXPECT_EQ(editor->Text(), u"plain bold red"_qs);
        Key(VK_END);
        Type(u"z"_qs);
        Pump();
        expectText = u"plain bold redz"_qs;
      }
      EXPECT_EQ(editor->Text(), expectText);
      EXPECT_EQ(Grid->Cells(1, 1), original) << "nothing is stored before the commit";
      if (close == clEnter) Key(VK_RETURN);
      else if (close == clTab) Key(VK_TAB);
      else if (close == clClickAway) ClickCell(3, 3);
      else Key(VK_ESCAPE);
      Pump();
      if (close == clTab) {
        // Tab goes on into the next cell's editor (a text cell).
        EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(2, 1));
      } else {
        EXPECT_FALSE(Grid->EditMode());
      }
      EXPECT_FALSE(EditorOpen());
      EXPECT_EQ(Events.count(u"done"_qs), 1) << Events.join(u" | ").toStdString();
      EXPECT_EQ(Events.count(u"cell done 1,1"_qs), 1) << Events.join(u" | ").toStdString();
      if (close == clEscape) {
        EXPECT_EQ(Grid->Cells(1, 1), original) << "Escape leaves the cell as it was";
        EXPECT_EQ(Events.count(u"validate 1,1"_qs), 0) << Events.join(u" | ").toStdString();
        continue;
      }
      const QString cell = Grid->Cells(1, 1);
      ASSERT_TRUE(cell.startsWith(u"{\\rtf"_qs)) << cell.toStdString();
      EXPECT_EQ(Grid->GetStrippedCell(1, 1), expectText);
      if (open != roTyped) {
        // The formatting the cell had is still there.
        EXPECT_TRUE(RunWith(cell, u"bold"_qs).Bold);
        EXPECT_EQ(RunWith(cell, u"red"_qs).Color, QColor(255, 0, 0));
        EXPECT_FALSE(RunWith(cell, u"plain"_qs).Bold);
      }
      // The new value was validated, before the edit ended for a key and
      // after it for a click elsewhere (the editor lost the focus first).
      const int validated = int(Events.indexOf(u"validate 1,1"_qs));
      ASSERT_GE(validated, 0) << Events.join(u" | ").toStdString();
      EXPECT_TRUE(Validated.contains(cell)) << "the value validated is the one stored";
      if (close == clClickAway) {
        EXPECT_GT(validated, Events.indexOf(u"done"_qs)) << Events.join(u" | ").toStdString();
        EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(3, 3));
      } else if (close == clEnter) {
        EXPECT_LT(validated, Events.indexOf(u"done"_qs)) << Events.join(u" | ").toStdString();
      }
      EXPECT_LT(Events.indexOf(u"prop 1,1"_qs), Events.indexOf(u"done"_qs));
    }
  }
}

TEST_F(GridRichEdit, ARejectedValueKeepsTheEditorOpen) {
  Restart(QString::fromLatin1(kRichCell));
  Reject = true;
  Key(VK_F2);
  Key(VK_END);
  Type(u"x"_qs);
  Key(VK_RETURN);
  Pump();
  // The editor stays on the cell with the validated text; the cell keeps
  // its old value.
  EXPECT_TRUE(EditorOpen());
  EXPECT_TRUE(Grid->InplaceRichEdit()->Focused());
  EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(1, 1));
  EXPECT_EQ(Grid->Cells(1, 1), QString::fromLatin1(kRichCell));
  EXPECT_EQ(Grid->InplaceRichEdit()->Text(), u"plain bold redx"_qs);
  EXPECT_EQ(Events.count(u"done"_qs), 0);
  // Accepted the second time: the text offered first is what the cell
  // gets, formats and all.
  Reject = false;
  Key(VK_RETURN);
  Pump();
  EXPECT_FALSE(EditorOpen());
  EXPECT_EQ(Events.count(u"done"_qs), 1);
  EXPECT_EQ(Grid->GetStrippedCell(1, 1), u"plain bold redx"_qs);
  EXPECT_TRUE(RunWith(Grid->Cells(1, 1), u"bold"_qs).Bold);
}

// --- formatting kept -----------------------------------------------------------------

struct TFormatCase {
  const char* Name;
  std::function<void(TKitRichEdit*)> Apply;
  std::function<bool(const TRunLook&)> Holds;
  std::function<bool(TKitRichEdit*)> EditorSays;  // on the run, reopened
};

TEST_F(GridRichEdit, SelectionFormattingSurvivesCommitReopeningAndASavedFile) {
  const std::vector<TFormatCase> cases = {
      {"bold", [](TKitRichEdit* E) { E->SelAttributes()->SetStyle(TFontStyles{fsBold}); },
       [](const TRunLook& R) { return R.Bold && !R.Italic; },
       [](TKitRichEdit* E) { return E->SelAttributes()->Style().Contains(fsBold); }},
      {"italic", [](TKitRichEdit* E) { E->SelAttributes()->SetStyle(TFontStyles{fsItalic}); },
       [](const TRunLook& R) { return R.Italic && !R.Bold; },
       [](TKitRichEdit* E) { return E->SelAttributes()->Style().Contains(fsItalic); }},
      {"colour", [](TKitRichEdit* E) { E->SelAttributes()->SetColor(clBlue); },
       [](const TRunLook& R) { return R.Color == QColor(0, 0, 255); },
       [](TKitRichEdit* E) { return E->SelAttributes()->Color() == clBlue; }},
      {"superscript", [](TKitRichEdit* E) { E->SelSuperscript(); }, [](const TRunLook& R) { return R.Offset == 40; },
       [](TKitRichEdit* E) { return E->IsSelSuperscript() && !E->IsSelNormal(); }},
      {"subscript", [](TKitRichEdit* E) { E->SelSubscript(); }, [](const TRunLook& R) { return R.Offset == -40; },
       [](TKitRichEdit* E) { return E->IsSelSubscript() && !E->IsSelSuperscript(); }},
  };
  testsupport::TempDir dir;
  for (const TFormatCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Restart(u"H2O x2"_qs);
    Key(VK_F2);
    Pump();
    TKitRichEdit* editor = Grid->InplaceRichEdit();
    ASSERT_TRUE(EditorOpen());
    int selectionChanges = 0;
    Grid->OnRichEditSelectionChange = [&](TObject* Sender) {
      EXPECT_EQ(Sender, Grid.get());
      ++selectionChanges;
    };
    SelectLast(1);  // the last "2"
    EXPECT_GT(selectionChanges, 0) << "the grid hears of the selection moving";
    Grid->OnRichEditSelectionChange = nullptr;
    EXPECT_EQ(editor->SelText(), u"2"_qs);
    tc.Apply(editor);
    EXPECT_TRUE(tc.EditorSays(editor));
    Key(VK_RETURN);
    Pump();
    ASSERT_FALSE(EditorOpen());
    const QString cell = Grid->Cells(1, 1);
    EXPECT_EQ(Grid->GetStrippedCell(1, 1), u"H2O x2"_qs);
    const std::vector<TRunLook> runs = RunsOf(cell);
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.back().Text, u"2"_qs);
    EXPECT_TRUE(tc.Holds(runs.back()));
    for (size_t i = 0; i + 1 < runs.size(); ++i) EXPECT_FALSE(tc.Holds(runs[i])) << runs[i].Text.toStdString();

    // Opened again, the editor shows the format on that character alone.
    Key(VK_F2);
    Pump();
    ASSERT_TRUE(EditorOpen());
    SelectLast(1);
    EXPECT_TRUE(tc.EditorSays(editor));
    SelectLast(2);
    Key(VK_LEFT);
    Key(VK_RIGHT, TShiftState{ssShift});
    Pump();
    EXPECT_EQ(editor->SelText(), u"x"_qs);
    EXPECT_FALSE(tc.EditorSays(editor));
    Key(VK_ESCAPE);
    Pump();
    EXPECT_EQ(Grid->Cells(1, 1), cell) << "a second opening changed nothing";

    // Saved and loaded into another grid, the cell reads the same.
    const QString file = dir.File(QString::fromLatin1(tc.Name) + u".grd"_qs);
    Grid->SetSaveWithRTF(true);
    Grid->SaveToFile(file);
    auto other = NewGrid();
    other->LoadFromFile(file);
    const std::vector<TRunLook> loaded = RunsOf(other->Cells(1, 1));
    ASSERT_EQ(loaded.size(), runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
      SCOPED_TRACE(runs[i].Text.toStdString());
      EXPECT_EQ(loaded[i].Text, runs[i].Text);
      EXPECT_EQ(tc.Holds(loaded[i]), tc.Holds(runs[i]));
    }
  }
}

TEST_F(GridRichEdit, FormattingKeysOnATypedWordReachTheCellsRichText) {
  struct TCase {
    const char* Name;
    WORD Vk;
    int Presses;
    std::function<bool(const TRunLook&)> Holds;
    const char* Control;  // the RTF control word of the effect
    bool Formatted;       // the word ends up with the effect
  } cases[] = {
      {"Ctrl+B", 'B', 1, [](const TRunLook& R) { return R.Bold; }, "b", true},
      {"Ctrl+I", 'I', 1, [](const TRunLook& R) { return R.Italic; }, "i", true},
      {"Ctrl+U", 'U', 1, [](const TRunLook& R) { return R.Underline; }, "ul", true},
      {"Ctrl+B twice", 'B', 2, [](const TRunLook& R) { return R.Bold; }, "b", false},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Restart(QString());
    Type(u"alpha beta gamma"_qs);  // opens the editor with its first letter
    Pump();
    TKitRichEdit* editor = Grid->InplaceRichEdit();
    ASSERT_TRUE(EditorOpen());
    EXPECT_EQ(editor->Text(), u"alpha beta gamma"_qs);
    Key(VK_END);
    for (int i = 0; i < 6; ++i) Key(VK_LEFT);
    for (int i = 0; i < 4; ++i) Key(VK_LEFT, TShiftState{ssShift});
    Pump();
    ASSERT_EQ(editor->SelText(), u"beta"_qs);
    for (int i = 0; i < tc.Presses; ++i) Key(tc.Vk, TShiftState{ssCtrl});
    Pump();
    EXPECT_EQ(editor->SelText(), u"beta"_qs) << "the selection stays";
    Key(VK_RETURN);
    Pump();
    ASSERT_FALSE(EditorOpen());
    const QString cell = Grid->Cells(1, 1);
    EXPECT_EQ(Grid->GetStrippedCell(1, 1), u"alpha beta gamma"_qs);
    // The control word stands in the cell's RTF (not as the start of a
    // longer word) exactly when the word has the effect.
    const QRegularExpression control(QStringLiteral("\\\\%1(?![a-z])").arg(QString::fromLatin1(tc.Control)));
    EXPECT_EQ(cell.contains(control), tc.Formatted) << cell.toStdString();
    const std::vector<TRunLook> runs = RunsOf(cell);
    ASSERT_FALSE(runs.empty());
    QString formatted;
    for (const TRunLook& r : runs)
      if (tc.Holds(r)) formatted += r.Text;
    EXPECT_EQ(formatted, tc.Formatted ? u"beta"_qs : QString()) << cell.toStdString();
  }
}

TEST_F(GridRichEdit, SuperAndSubscriptOfTheSelectionAnswerThemselves) {
  Restart(u"abc"_qs);
  Key(VK_F2);
  Pump();
  TKitRichEdit* e = Grid->InplaceRichEdit();
  struct TStep {
    const char* Name;
    std::function<void()> Do;
    bool Normal, Sub, Super;
  } steps[] = {
      {"as loaded", [] {}, true, false, false},
      {"superscript", [e] { e->SelSuperscript(); }, false, false, true},
      {"normal", [e] { e->SelNormal(); }, true, false, false},
      {"subscript", [e] { e->SelSubscript(); }, false, true, false},
      {"superscript over subscript", [e] { e->SelSuperscript(); }, false, false, true},
  };
  e->SelectAll();
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Name);
    s.Do();
    EXPECT_EQ(e->IsSelNormal(), s.Normal);
    EXPECT_EQ(e->IsSelSubscript(), s.Sub);
    EXPECT_EQ(e->IsSelSuperscript(), s.Super);
  }
  // A selection half raised is none of the three.
  e->SetSelStart(0);
  e->SetSelLength(1);
  e->SelNormal();
  e->SelectAll();
  EXPECT_FALSE(e->IsSelNormal());
  EXPECT_FALSE(e->IsSelSuperscript());
  EXPECT_FALSE(e->IsSelSubscript());
}

// --- sizing and keys ----------------------------------------------------------------

TEST_F(GridRichEdit, TheRowGrowsWithEachNewLineAndNotPastTheBottom) {
  struct TCase {
    const char* Name;
    int Row;
    bool Grows;
  } cases[] = {{"a row near the top", 1, true}, {"the last row near the grid's bottom", 5, false}};
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Restart(u"line"_qs);
    Grid->SetMultilinecells(true);
    Grid->SizeWhileTyping()->SetHeight(true);
    Grid->SetCells(1, tc.Row, u"line"_qs);
    if (!tc.Grows) {
      // Rows high enough that the last one ends close to the bottom.
      for (int r = 0; r < Grid->RowCount(); ++r) Grid->SetRowHeights(r, 74);
    }
    Grid->SetRow(tc.Row);
    Pump();
    std::vector<int> ended;
    Grid->OnEndRowSize = [&](TObject*, int ARow) { ended.push_back(ARow); };
    Key(VK_F2);
    Pump();
    TKitRichEdit* e = Grid->InplaceRichEdit();
    ASSERT_TRUE(EditorOpen());
    Key(VK_END);
    // A reference: the row grows exactly when the text needs more than the
    // row offers, to the text's height + 10, one OnEndRowSize each time.
    int growths = 0;
    for (int line = 2; line <= 4; ++line) {
      const int before = Grid->RowHeights(tc.Row);
      Key(VK_RETURN, TShiftState{ssShift});
      Type(QStringLiteral("line %1").arg(line));
      Pump();
      const int textHeight = e->ReqHeight();
      const TRect cell = Grid->CellRect(1, tc.Row);
      const bool shouldGrow = before < textHeight + 5 && cell.Top + textHeight + 5 < Grid->Height();
      if (shouldGrow) {
        ++growths;
        EXPECT_EQ(Grid->RowHeights(tc.Row), textHeight + 10);
        EXPECT_EQ(e->Height(), textHeight + 9);
      } else {
        EXPECT_EQ(Grid->RowHeights(tc.Row), before);
      }
    }
    EXPECT_EQ(int(ended.size()), growths);
    for (int r : ended) EXPECT_EQ(r, tc.Row);
    EXPECT_EQ(growths > 0, tc.Grows);
    EXPECT_EQ(e->Text(), u"line\r\nline 2\r\nline 3\r\nline 4"_qs) << "Shift+Enter starts lines in a multi-line cell";
    Key(VK_TAB);
    Pump();
    EXPECT_EQ(Grid->GetStrippedCell(1, tc.Row), u"line\r\nline 2\r\nline 3\r\nline 4"_qs);
  }
}

TEST_F(GridRichEdit, ArrowsLeaveASingleLineCellAndStayInAMultiLineOne) {
  struct TCase {
    const char* Name;
    bool Multiline, WordWrap;
    WORD Key;
    int RowAfter;
    bool StillOpen;
  } cases[] = {
      {"Up, single line", false, false, VK_UP, 1, false},
      {"Down, single line", false, false, VK_DOWN, 3, false},
      {"Up, multi-line cells", true, false, VK_UP, 2, true},
      {"Down, word wrap", false, true, VK_DOWN, 2, true},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Restart(u"x"_qs);
    Grid->SetMultilinecells(tc.Multiline);
    Grid->SetWordWrap(tc.WordWrap);
    Grid->SetRow(2);
    Pump();
    Key(VK_F2);
    Pump();
    ASSERT_TRUE(EditorOpen());
    Key(VK_END);
    Type(u"y"_qs);
    Key(tc.Key);
    Pump();
    EXPECT_EQ(Grid->Row(), tc.RowAfter);
    EXPECT_EQ(EditorOpen(), tc.StillOpen);
    if (!tc.StillOpen) EXPECT_EQ(Grid->GetStrippedCell(1, 2), u"c1r2y"_qs) << "leaving stored the text";
  }
}

TEST_F(GridRichEdit, FocusToTheGridEndsTheEditAndFocusElsewhereDoesNot) {
  struct TCase {
    const char* Name;
    bool ToGrid;
    bool StillOpen;
  } cases[] = {
      {"to the grid", true, false},
      {"to another control", false, true},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Restart(u"abc"_qs);
    auto* other = new TEdit(Form());
    other->SetParent(Form());
    other->SetBounds(0, 405, 100, 14);
    Key(VK_F2);
    Key(VK_END);
    Type(u"d"_qs);
    Pump();
    ASSERT_TRUE(EditorOpen());
    if (tc.ToGrid) Grid->SetFocus();
    else other->SetFocus();
    Pump();
    EXPECT_EQ(EditorOpen(), tc.StillOpen);
    EXPECT_EQ(Grid->GetStrippedCell(1, 1), tc.StillOpen ? u"abc"_qs : u"abcd"_qs);
  }
}

// --- damaged and plain cells ---------------------------------------------------------

TEST_F(GridRichEdit, DamagedRichTextIsShownAsTextAndNeverLost) {
  struct TCase {
    const char* Name;
    QString Cell;
    QString Shown;  // what the editor shows
  } cases[] = {
      {"groups never closed", u"{\\rtf1 abc {\\b def"_qs, u"{\\rtf1 abc {\\b def"_qs},
      {"only the header", u"{\\rtf"_qs, u"{\\rtf"_qs},
      {"a binary run past the end", u"{\\rtf1 ab\\bin99999 cd}"_qs, u"{\\rtf1 ab\\bin99999 cd}"_qs},
      {"plain text with accents", u"café – ünïcode"_qs, u"café – ünïcode"_qs},
      {"braces in plain text", u"a {b} c"_qs, u"a {b} c"_qs},
      {"whole RTF", u"{\\rtf1 fine {\\b text}}"_qs, u"fine text"_qs},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Restart(tc.Cell);
    // Opened and closed untouched: the cell is as it was, to the character.
    Key(VK_F2);
    Pump();
    ASSERT_TRUE(EditorOpen());
    EXPECT_EQ(Grid->InplaceRichEdit()->Text(), tc.Shown);
    Key(VK_RETURN);
    Pump();
    EXPECT_EQ(Grid->Cells(1, 1), tc.Cell);
    // Changed, the cell becomes rich text holding everything shown.
    Key(VK_F2);
    Key(VK_END);
    Type(u"!"_qs);
    Key(VK_RETURN);
    Pump();
    EXPECT_TRUE(Grid->Cells(1, 1).startsWith(u"{\\rtf"_qs));
    EXPECT_EQ(Grid->GetStrippedCell(1, 1), tc.Shown + u'!');
  }
}

TEST(GridRichText, PlainCellsThatLookLikeMarkupKeepTheirCharacters) {
  // Texts holding "{\\" but no RTF: their stripped text is the text itself,
  // whatever characters it holds.
  const QString cases[] = {u"€ {\\b} é"_qs, u"日本 {\\x} テキスト"_qs, u"a {\\ b"_qs, u"{\\b} ascii"_qs};
  auto grid = NewGrid();
  grid->SetColCount(2);
  grid->SetRowCount(2);
  for (const QString& text : cases) {
    SCOPED_TRACE(text.toStdString());
    grid->SetCells(1, 1, text);
    EXPECT_EQ(grid->GetStrippedCell(1, 1), text);
  }
}

// --- pictures ------------------------------------------------------------------------

TEST_F(GridRichEdit, TheOpenEditorShowsTheCellsFormatting) {
  Restart(
      QString::fromLatin1("{\\rtf1\\ansi{\\colortbl ;\\red255\\green0\\blue0;}"
                          "{\\fs36 base}{\\fs36\\up12 UP}{\\fs36\\cf1\\b RED}}"));
  Grid->SetRowHeights(1, 40);
  Grid->SetColWidths(1, 240);
  Grid->SetColors(1, 1, TColor(0xC0FFFF));  // a light yellow cell
  Grid->Navigation()->SetEditSelectAll(false);
  Pump();
  Key(VK_F2);
  Pump();
  TKitRichEdit* e = Grid->InplaceRichEdit();
  ASSERT_TRUE(EditorOpen());
  const QImage grid = vcltest::Grab(Grid.get());
  ASSERT_FALSE(grid.isNull());
  EXPECT_TRUE(editortest::KeepPicture(grid, u"richedit-open-in-grid"_qs));
  const TRect r = Grid->CellRect(1, 1);
  const QRect cell(r.Left, r.Top, r.Width() - 1, r.Height() - 1);
  // The editor covers the cell in the cell's colour.
  EXPECT_EQ(QRect(e->Left(), e->Top(), e->Width(), e->Height()), cell);
  EXPECT_GT(probe::Count(grid, probe::NearTo(qRgb(0xFF, 0xFF, 0xC0), 4), cell), cell.width() * cell.height() / 2);
  // Where each run lies, from the editor's layout.
  QTextEdit* edit = e->Editor();
  ASSERT_NE(edit, nullptr);
  auto xOf = [&](int Pos) {
    QTextCursor c(edit->document());
    c.setPosition(Pos);
    return cell.left() + edit->viewport()->mapTo(edit, edit->cursorRect(c).topLeft()).x();
  };
  const QRect baseArea(xOf(0), cell.top(), xOf(4) - xOf(0), cell.height());
  const QRect upArea(xOf(4), cell.top(), xOf(6) - xOf(4), cell.height());
  const QRect redArea(xOf(6), cell.top(), xOf(9) - xOf(6), cell.height());
  auto ink = [](QRgb p) { return probe::Luminance(p) < 90 && qRed(p) < 150; };
  auto red = [](QRgb p) { return qRed(p) > 180 && qGreen(p) < 80 && qBlue(p) < 80; };
  const QRect base = probe::Box(grid, ink, baseArea);
  const QRect up = probe::Box(grid, ink, upArea);
  ASSERT_FALSE(base.isEmpty());
  ASSERT_FALSE(up.isEmpty());
  // 12 half points = 6 points = 8 pixels higher, at the same size.
  EXPECT_NEAR(base.bottom() - up.bottom(), 8, 2);
  EXPECT_GT(probe::Count(grid, red, redArea), 20) << "the red run shows red";
  EXPECT_EQ(probe::Count(grid, red, baseArea), 0) << "and nothing else does";
  Key(VK_ESCAPE);
  Pump();
  // Closed, the cell paints the same runs: the raised one higher, the red
  // one red.
  ASSERT_FALSE(EditorOpen());
  Grid->Repaint();
  Pump();
  const QImage closed = vcltest::Grab(Grid.get());
  EXPECT_TRUE(editortest::KeepPicture(closed, u"richedit-closed-in-grid"_qs));
  // (Inside the focus frame the current cell draws round it.)
  const QRect inner = cell.adjusted(5, 5, -5, -5);
  const QRect closedBase = probe::Box(closed, ink, QRect(inner.left(), inner.top(), 60, inner.height()));
  ASSERT_FALSE(closedBase.isEmpty());
  const QRect closedUp = probe::Box(closed, ink, QRect(closedBase.right() + 2, inner.top(), 30, inner.height()));
  ASSERT_FALSE(closedUp.isEmpty());
  EXPECT_NEAR(closedBase.bottom() - closedUp.bottom(), 8, 2)
      << closedBase.top() << "," << closedBase.bottom() << " " << closedBase.left() << "-" << closedBase.right()
      << " up " << closedUp.top() << "," << closedUp.bottom() << " " << closedUp.left() << "-" << closedUp.right()
      << " cell " << cell.top() << "," << cell.bottom();
  EXPECT_GT(probe::Count(closed, red, cell), 20);
}

}  // namespace
