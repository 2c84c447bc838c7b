// The grid's button, unit and spin editors under the keys, pastes and
// program handlers that the broader editor walks leave out, generated:
// - the caret walking out of the button editor with Left and Right
//   (CursorWalkEditor) from every caret place of typed values: Right walks
//   out on the press that reaches the text's end, Left on the press made at
//   the start;
// - the program's handlers taking keys: the grid's OnKeyDown taking a key
//   the editor leaves to the edit, the editor's own OnKeyDown taking the
//   keys that end or move the edit, and one switching Tab away from the
//   grid in the middle of the Tab;
// - a validation that corrects an unchanged value: the corrected value is
//   stored and shown;
// - pastes of one-line and multi-line clipboards, over a selection and at
//   the caret, and pastes the program or an empty clipboard refuse;
// - the number kinds' characters, and a character whose OnKeyPress moved
//   the edit to another cell's editor;
// - the controls on their own: the switched-off button edit pasted into,
//   Ctrl+Enter in a spin whose Enter is Tab, and the search footer's
//   one-line edit taking Enter with and without its handlers.

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <vector>

#include "grid/interaction/KitGridCellEditors.h"
#include "grid/interaction/KsgEdit.h"
#include "grid/interaction/KsgSpin.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridSearchControls.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/grid/interaction/EditorTestSupport.h"
#include "tests/harness/GridEditorFixture.h"
#include "tests/harness/Harness.h"

using namespace vcltest;

namespace buttonspinkeyswalk {

using namespace KitGridCellEditors;

void TypeSlowly(const QString& Text) {
  for (QChar c : Text) {
    Type(QString(c));
    Pump();
  }
}

// Columns 1 to 3 edit with Kind; the walk starts in column 2, row 2.
class ButtonSpinKeysWalk : public gridedittest::GridEditorFixture {
 protected:
  ButtonSpinKeysWalk() : GridEditorFixture({700, 680, 110}) {}
  void SetUp() override {
    Saved = FormatSettings;
    FormatSettings.DecimalSeparator = u'.';
    FormatSettings.ThousandSeparator = u',';
    GridEditorFixture::SetUp();
    Grid->OnGetEditorType = [this](TObject*, int ACol, int, TEditorType& AEditor) {
      if (ACol >= 1 && ACol <= 3) AEditor = Kind;
    };
  }
  void PrepareGrid() override {
    TStringList units;
    units.SetCommaText(QStringLiteral("mm,cm"));
    Grid->BtnUnitEdit()->SetUnits(&units);
  }
  void TearDown() override {
    GridEditorFixture::TearDown();
    FormatSettings = Saved;
  }
  // The editor of Kind open on (2, 2), which holds Start; Typed typed over
  // its whole text (nothing typed when it is null).
  bool Open(TEditorType AKind, const QString& Start, const QString& Typed = QString()) {
    Kind = AKind;
    for (int i = 0; i < 3 && Grid->EditMode(); ++i) {
      Key(VK_ESCAPE);
      Pump();
    }
    Grid->SetFocus();
    Grid->SetCells(2, 2, Start);
    Grid->SetCol(2);
    Grid->SetRow(2);
    Pump();
    Key(VK_F2);
    Pump();
    if (!Grid->EditMode()) return false;
    if (Typed.isNull()) return true;
    Key(VK_END);
    Key(VK_HOME, TShiftState{ssShift});
    if (Typed.isEmpty()) Key(VK_DELETE);
    TypeSlowly(Typed);
    return true;
  }
  QString Cell() const { return Grid->Cells(2, 2); }
  TFormatSettings Saved;
};

// Right walks out on the press that leaves the caret at the text's end;
// Left on the press made with the caret at the start already (the press
// that brings it there stays). Before that each press moves the caret one
// place, the edit open on its cell; walking out leaves the typed text in
// the cell and the next column current, its editor open with the focus
// (CursorWalkAlwaysEdit) or the grid with the focus: the next key goes to
// the one a person sees.
TEST_F(ButtonSpinKeysWalk, CaretWalksOutAtTheTextsEnds) {
  QStringList failures;
  for (const QString& value : {u""_qs, u"x"_qs, u"abcd"_qs, u"a b,c"_qs}) {
    const int len = int(value.size());
    for (const bool right : {false, true}) {
      for (int place = 0; place <= len; ++place) {
        for (const bool alwaysEdit : {true, false}) {
          const QString name =
              QStringLiteral("\"%1\", caret at %2, %3%4")
                  .arg(value)
                  .arg(place)
                  .arg(right ? u"Right"_qs : u"Left"_qs, alwaysEdit ? u""_qs : u", not always editing"_qs);
          // (Each case on a grid of its own: a walk out after an earlier one
          // is below.)
          Reset();
          Grid->Navigation()->SetCursorWalkEditor(true);
          Grid->Navigation()->SetCursorWalkAlwaysEdit(alwaysEdit);
          if (!Open(edEditBtn, u"c2r2"_qs, value)) {
            failures << name + u": F2 opened no editor"_qs;
            continue;
          }
          TGridEditBtn* edit = Grid->BtnEdit();
          // The caret to its place: from the start with Right, from the end
          // with Left (neither walks out on the way).
          if (right) {
            for (int i = len; i > place; --i) Key(VK_LEFT);
          } else if (place == len) {
            Key(VK_END);
          } else {
            Key(VK_HOME);
            for (int i = 0; i < place; ++i) Key(VK_RIGHT);
          }
          Pump();
          if (Grid->Col() != 2 || !Grid->EditMode() || edit->SelStart() != place) {
            failures << name + QStringLiteral(": placing the caret left column %1, caret %2, open %3")
                                   .arg(Grid->Col())
                                   .arg(edit->SelStart())
                                   .arg(Grid->EditMode());
            continue;
          }
          const int walkAt = right ? std::max(len - place, 1) : place + 1;
          for (int press = 1; press <= walkAt; ++press) {
            Key(right ? VK_RIGHT : VK_LEFT);
            Pump();
            const bool out = Grid->Col() != 2;
            if (press < walkAt) {
              const int caret = right ? place + press : place - press;
              if (out || !Grid->EditMode() || edit->SelStart() != caret) {
                failures << name + QStringLiteral(": press %1 leaves column %2, the caret at %3, want column 2, %4")
                                       .arg(press)
                                       .arg(Grid->Col())
                                       .arg(edit->SelStart())
                                       .arg(caret);
                break;
              }
            } else {
              // Always editing: the editor open on the next cell, with the
              // focus and that cell's text; else the grid with the focus.
              const int next = right ? 3 : 1;
              const bool focusRight = alwaysEdit ? Grid->EditMode() && edit->Visible() && edit->Focused() &&
                                                       edit->Text() == QStringLiteral("c%1r2").arg(next)
                                                 : !Grid->EditMode() && Grid->Focused();
              if (Grid->Col() != next || Grid->Row() != 2 || Cell() != value || !focusRight)
                failures << name + QStringLiteral(
                                       ": press %1 leaves column %2, the cell \"%3\", open %4, the grid "
                                       "focused %5, the editor focused %6 with \"%7\"")
                                       .arg(press)
                                       .arg(Grid->Col())
                                       .arg(Cell())
                                       .arg(Grid->EditMode())
                                       .arg(Grid->Focused())
                                       .arg(edit->Focused())
                                       .arg(edit->Text());
            }
          }
        }
      }
    }
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

// The same walk out to the left, twice on one grid with the same typed text:
// each stores the text in its own cell and leaves the cell to the left as
// it was (the grid took the focus from the open editor, which came back and
// went with the focus on neither: the next walk carried the text into the
// cell to the left).
TEST_F(ButtonSpinKeysWalk, SecondWalkOutLeftStoresTheTypedText) {
  Grid->Navigation()->SetCursorWalkEditor(true);
  Grid->Navigation()->SetCursorWalkAlwaysEdit(false);
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    Grid->SetCells(1, 2, u"c1r2"_qs);
    ASSERT_TRUE(Open(edEditBtn, u"c2r2"_qs, u"abcd"_qs));
    Key(VK_HOME);
    Key(VK_LEFT);
    Pump();
    EXPECT_EQ(Grid->Col(), 1);
    EXPECT_FALSE(Grid->EditMode());
    EXPECT_EQ(Cell().toStdString(), "abcd");
    EXPECT_EQ(Grid->Cells(1, 2).toStdString(), "c1r2");
    EXPECT_TRUE(Grid->Focused());
  }
}

struct TTakenKey {
  const char* Name;
  Word Vk;
  TShiftState Shift;
};

// The keys that end or move the edit go to the editor's own OnKeyDown
// first (once); taken there (set to 0) they do nothing: the edit stays open
// on its cell with the typed text, the cell as it was. Left alone, the key
// ends the edit as usual: Escape puts the cell's text back, the others
// store the typed text. The keys the editor leaves to the edit go to the
// grid's OnKeyDown; taken there, the text and caret stay. (Backspace is not
// among them: it deletes as the character it types, whatever its key-down.)
TEST_F(ButtonSpinKeysWalk, KeysTakenByTheProgramsHandlers) {
  const TTakenKey ending[] = {
      {"Enter", VK_RETURN, {}}, {"Escape", VK_ESCAPE, {}}, {"Tab", VK_TAB, {}},       {"Shift+Tab", VK_TAB, {ssShift}},
      {"Up", VK_UP, {}},        {"Down", VK_DOWN, {}},     {"Page Up", VK_PRIOR, {}}, {"Page Down", VK_NEXT, {}},
  };
  const TTakenKey editing[] = {
      {"Delete", VK_DELETE, {}},
      {"Home", VK_HOME, {}},
      {"Left", VK_LEFT, {}},
      {"Shift+Home", VK_HOME, {ssShift}},
  };
  QStringList failures;
  for (const QString& start : {u""_qs, u"c2r2"_qs}) {
    for (const TTakenKey& k : ending) {
      for (const bool taken : {true, false}) {
        const QString name = QStringLiteral("start \"%1\", %2 %3")
                                 .arg(start, QLatin1String(k.Name), taken ? u"taken"_qs : u"left alone"_qs);
        if (!Open(edEditBtn, start, u"typed"_qs)) {
          failures << name + u": F2 opened no editor"_qs;
          continue;
        }
        TGridEditBtn* edit = Grid->BtnEdit();
        int heard = 0;
        edit->OnKeyDown = [&heard, &k, taken](TObject*, Word& Key, TShiftState) {
          if (Key != k.Vk) return;
          ++heard;
          if (taken) Key = 0;
        };
        Key(k.Vk, k.Shift);
        Pump();
        edit->OnKeyDown = nullptr;
        QString wrong;
        if (heard != 1) wrong = QStringLiteral("the editor's handler heard it %1 times").arg(heard);
        else if (taken && (!Grid->EditMode() || edit->Text() != u"typed"_qs || Cell() != start || Grid->Col() != 2 ||
                           Grid->Row() != 2))
          wrong = QStringLiteral("open %1 at %2,%3 with \"%4\", the cell \"%5\"")
                      .arg(Grid->EditMode())
                      .arg(Grid->Col())
                      .arg(Grid->Row())
                      .arg(edit->Text(), Cell());
        else if (!taken && Cell() != (k.Vk == VK_ESCAPE ? start : u"typed"_qs))
          wrong = QStringLiteral("the cell holds \"%1\"").arg(Cell());
        if (!wrong.isEmpty()) failures << name + u": "_qs + wrong;
      }
    }
    for (const TTakenKey& k : editing) {
      const QString name =
          QStringLiteral("start \"%1\", %2 taken by the grid's handler").arg(start, QLatin1String(k.Name));
      if (!Open(edEditBtn, start, u"typed"_qs)) {
        failures << name + u": F2 opened no editor"_qs;
        continue;
      }
      TGridEditBtn* edit = Grid->BtnEdit();
      int heard = 0;
      Grid->OnKeyDown = [&heard, &k](TObject*, Word& Key, TShiftState) {
        if (Key != k.Vk) return;
        ++heard;
        Key = 0;
      };
      Key(k.Vk, k.Shift);
      Pump();
      Grid->OnKeyDown = nullptr;
      if (heard != 1 || !Grid->EditMode() || edit->Text() != u"typed"_qs || edit->SelStart() != 5 ||
          edit->SelLength() != 0)
        failures << name + QStringLiteral(": heard %1 times, open %2 with \"%3\", the caret at %4 (%5 selected)")
                               .arg(heard)
                               .arg(Grid->EditMode())
                               .arg(edit->Text())
                               .arg(edit->SelStart())
                               .arg(edit->SelLength());
      Key(VK_RETURN);
      Pump();
      if (Cell() != u"typed"_qs) failures << name + QStringLiteral(": Enter then stores \"%1\"").arg(Cell());
    }
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

// The program's handler of the editor switches Tab away from the grid (no
// goTabs, no validation handler) as the Tab goes down: the edit ends with
// the typed text stored, as any ending key's does.
TEST_F(ButtonSpinKeysWalk, TabSwitchedAwayFromTheGridInItsOwnHandler) {
  QStringList failures;
  for (const QString& start : {u""_qs, u"c2r2"_qs}) {
    for (const bool shift : {false, true}) {
      const QString name = QStringLiteral("start \"%1\", %2").arg(start, shift ? u"Shift+Tab"_qs : u"Tab"_qs);
      Grid->SetOptions(Grid->Options() + TGridOptions{goTabs});
      QStringList validated;
      Grid->OnCellValidate = [&validated](TObject*, int, int, QString& Value, bool&) { validated << Value; };
      if (!Open(edEditBtn, start, u"typed"_qs)) {
        failures << name + u": F2 opened no editor"_qs;
        continue;
      }
      TGridEditBtn* edit = Grid->BtnEdit();
      edit->OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
        if (Key != VK_TAB) return;
        Grid->SetOptions(Grid->Options() - TGridOptions{goTabs});
        Grid->OnCellValidate = nullptr;
      };
      Key(VK_TAB, shift ? TShiftState{ssShift} : TShiftState());
      Pump();
      edit->OnKeyDown = nullptr;
      if (Grid->EditMode() || Cell() != u"typed"_qs || Grid->Col() != 2 || Grid->Row() != 2 || !validated.isEmpty())
        failures << name + QStringLiteral(": open %1 at %2,%3, the cell \"%4\", validated %5")
                               .arg(Grid->EditMode())
                               .arg(Grid->Col())
                               .arg(Grid->Row())
                               .arg(Cell())
                               .arg(validated.join(u',') + u"."_qs);
    }
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

// Left unchanged, an editor's value goes to the validation (AlwaysValidate)
// as the cell holds it; a validation that corrects it stores the correction, and the
// editor shows it. (The spin keeps a cell text it cannot show, a text with
// no digit: the correction is a number.)
TEST_F(ButtonSpinKeysWalk, UnchangedValueCorrectedByTheValidation) {
  struct TCorrected {
    const char* Name;
    TEditorType Kind;
    QString Start, Want;
  };
  const TCorrected cases[] = {
      {"button edit", edEditBtn, u"abc"_qs, u"ABC"_qs},
      {"button edit", edEditBtn, u""_qs, u""_qs},
      {"button edit", edEditBtn, u"A1"_qs, u"A1"_qs},
      {"spin", edSpinEdit, u"abc"_qs, u"7"_qs},
      {"spin", edSpinEdit, u""_qs, u"7"_qs},
      {"spin", edSpinEdit, u"12"_qs, u"12"_qs},
      {"spin", edSpinEdit, u"n/a"_qs, u"7"_qs},
  };
  Grid->SetAlwaysValidate(true);
  QStringList failures;
  for (const TCorrected& c : cases) {
    for (const Word end : {Word(VK_RETURN), Word(VK_TAB)}) {
      const QString name = QStringLiteral("%1 on \"%2\", %3")
                               .arg(QLatin1String(c.Name), c.Start, end == VK_TAB ? u"Tab"_qs : u"Enter"_qs);
      const bool spin = c.Kind == edSpinEdit;
      Grid->OnCellValidate = [spin](TObject*, int, int, QString& Value, bool&) {
        if (!spin) Value = Value.toUpper();
        else if (!std::any_of(Value.cbegin(), Value.cend(), [](QChar ch) { return ch.isDigit(); })) Value = u"7"_qs;
      };
      if (!Open(c.Kind, c.Start)) {
        failures << name + u": F2 opened no editor"_qs;
        continue;
      }
      TCustomEdit* edit = spin ? static_cast<TCustomEdit*>(Grid->SpinEdit()) : Grid->BtnEdit();
      QString shown;
      edit->OnExit = [&shown, edit](TObject*) { shown = edit->Text(); };
      Key(end);
      Pump();
      edit->OnExit = nullptr;
      if (Cell() != c.Want || shown != c.Want)
        failures << name + QStringLiteral(": the cell \"%1\", the editor showed \"%2\" as it closed, want \"%3\"")
                               .arg(Cell(), shown, c.Want);
      Grid->OnCellValidate = nullptr;
    }
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

// Ctrl+V in the button editor: the clipboard's text goes in over the
// selection or at the caret, one line break at its very end dropped (a
// copied spreadsheet cell) and any other kept, the pasted text selected
// when it replaced a selection, the caret after it otherwise; what Enter
// then stores is the editor's text. The program's OnClipboardPaste refusing,
// or a clipboard holding no text, pastes nothing.
TEST_F(ButtonSpinKeysWalk, PastesOfOneAndManyLines) {
  struct TClip {
    QString Text;
    QString Pasted;  // null: nothing pasted
    bool Refused = false;
  };
  const TClip clips[] = {
      {u"12"_qs, u"12"_qs},
      {u"12\r\n"_qs, u"12"_qs},
      {u"a\r\nb\r\n"_qs, u"a\r\nb"_qs},
      {u"a\tb\r\nc\td\r\n\r\n"_qs, u"a\tb\r\nc\td\r\n"_qs},
      {u"\r\n"_qs, u""_qs},
      {u"12\r\n"_qs, QString(), true},
      {QString(), QString()},  // (an empty clipboard)
  };
  QStringList failures;
  for (const QString& start : {u""_qs, u"c2r2"_qs}) {
    for (const TClip& clip : clips) {
      for (const bool over : {false, true}) {
        QString shownClip = clip.Text;
        shownClip.replace(u"\r"_qs, u"\\r"_qs).replace(u"\n"_qs, u"\\n"_qs).replace(u"\t"_qs, u"\\t"_qs);
        const QString name =
            QStringLiteral("start \"%1\", clipboard \"%2\"%3%4")
                .arg(start, clip.Text.isNull() ? u"(none)"_qs : shownClip, clip.Refused ? u" refused"_qs : QString(),
                     over ? u" over \"yp\""_qs : u" at the caret"_qs);
        if (!Open(edEditBtn, start, u"typed"_qs)) {
          failures << name + u": F2 opened no editor"_qs;
          continue;
        }
        TGridEditBtn* edit = Grid->BtnEdit();
        // The caret after "t", or "yp" selected.
        Key(VK_HOME);
        Key(VK_RIGHT);
        if (over) {
          Key(VK_RIGHT, TShiftState{ssShift});
          Key(VK_RIGHT, TShiftState{ssShift});
        }
        if (clip.Text.isNull()) Clipboard()->Clear();
        else Clipboard()->SetAsText(clip.Text);
        int asked = 0;
        Grid->OnClipboardPaste = [&asked, &clip](TObject*, bool& Allow) {
          ++asked;
          if (clip.Refused) Allow = false;
        };
        Key('V', TShiftState{ssCtrl});
        Pump();
        Grid->OnClipboardPaste = nullptr;
        const QString pasted = clip.Pasted.isNull() ? QString() : clip.Pasted;
        const QString want = clip.Pasted.isNull() ? u"typed"_qs : u"t"_qs + pasted + (over ? u"ed"_qs : u"yped"_qs);
        const int selStart = clip.Pasted.isNull() ? 1 : over ? 1 : 1 + int(pasted.size());
        const int selLength = clip.Pasted.isNull() ? (over ? 2 : 0) : over ? int(pasted.size()) : 0;
        QString wrong;
        if (edit->Text() != want || edit->SelStart() != selStart || edit->SelLength() != selLength)
          wrong = QStringLiteral("holds \"%1\", %2 selected at %3; want \"%4\", %5 at %6")
                      .arg(edit->Text())
                      .arg(edit->SelLength())
                      .arg(edit->SelStart())
                      .arg(want)
                      .arg(selLength)
                      .arg(selStart);
        else if (!clip.Text.isNull() && asked != 1)
          wrong = QStringLiteral("OnClipboardPaste heard %1 times").arg(asked);
        else {
          Key(VK_RETURN);
          Pump();
          if (Cell() != want) wrong = QStringLiteral("Enter stores \"%1\"").arg(Cell());
        }
        if (!wrong.isEmpty()) failures << name + u": "_qs + wrong;
      }
    }
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

// The number kinds of the button and unit editors take the characters of a
// number: digits, a minus at the start, one decimal separator (the float
// kinds); the rest is dropped.
TEST_F(ButtonSpinKeysWalk, NumberKindsTakeTheCharactersOfANumber) {
  struct TNumberCase {
    const char* Name;
    TEditorType Kind;
    QString Typed, Want;
  };
  const TNumberCase cases[] = {
      {"numeric button edit", edNumericEditBtn, u"-1a2.3-4"_qs, u"-1234"_qs},
      {"numeric button edit", edNumericEditBtn, u"x7,5 e"_qs, u"75"_qs},
      {"float button edit", edFloatEditBtn, u"-1a2.3.4"_qs, u"-12.34"_qs},
      {"float button edit", edFloatEditBtn, u"1,250.5x"_qs, u"1250.5"_qs},
      {"numeric unit edit", edNumericUnitEditBtn, u"-1a2.3-4"_qs, u"-1234"_qs},
      {"float unit edit", edFloatUnitEditBtn, u"-1a2.3.4"_qs, u"-12.34"_qs},
      {"float unit edit", edFloatUnitEditBtn, u".5q"_qs, u".5"_qs},
  };
  QStringList failures;
  for (const TNumberCase& c : cases) {
    for (const QString& start : {u""_qs, u"9"_qs}) {
      const QString name = QStringLiteral("%1 on \"%2\", typed \"%3\"").arg(QLatin1String(c.Name), start, c.Typed);
      if (!Open(c.Kind, start, c.Typed)) {
        failures << name + u": F2 opened no editor"_qs;
        continue;
      }
      const bool unit = c.Kind == edNumericUnitEditBtn || c.Kind == edFloatUnitEditBtn;
      const QString text = unit ? Grid->BtnUnitEdit()->Text() : Grid->BtnEdit()->Text();
      if (text != c.Want) failures << name + QStringLiteral(": holds \"%1\", want \"%2\"").arg(text, c.Want);
    }
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

// The program's OnKeyPress moves the edit to column 4 (a text column) on a
// "#": the button or unit editor it left takes no "#" (hidden, it would
// carry it to its next cell), its typed text is in its cell, and the text
// editor of column 4 holds its cell's text.
TEST_F(ButtonSpinKeysWalk, CharacterWhoseHandlerMovedTheEdit) {
  QStringList failures;
  for (const TEditorType kind : {edEditBtn, edMaskEditBtn, edUnitEditBtn}) {
    for (const QString& start : {u""_qs, u"5mm"_qs, u"7cm"_qs}) {
      if (kind != edUnitEditBtn && start.endsWith(u"cm"_qs)) continue;
      const bool unit = kind == edUnitEditBtn;
      const QString name = QStringLiteral("%1 on \"%2\"").arg(unit ? u"unit edit"_qs : u"button edit"_qs, start);
      if (!Open(kind, start, u"12"_qs)) {
        failures << name + u": F2 opened no editor"_qs;
        continue;
      }
      TCustomEdit* edit = unit ? static_cast<TCustomEdit*>(Grid->BtnUnitEdit()) : Grid->BtnEdit();
      Grid->OnKeyPress = [this](TObject*, QChar& Key) {
        if (Key != u'#') return;
        Grid->HideInplaceEdit();
        Grid->SetCol(4);
        Grid->ShowInplaceEdit();
      };
      Type(u"#"_qs);
      Pump();
      Grid->OnKeyPress = nullptr;
      const QString stored = Cell();
      // (The unit edit keeps the cell's unit; an empty cell has none.)
      const QString wantStored = unit ? u"12"_qs + start.right(start.isEmpty() ? 0 : 2) : u"12"_qs;
      if (edit->Text().contains(u'#') || stored != wantStored || Grid->Col() != 4 || !Grid->EditMode() ||
          Grid->InplaceEditor() == nullptr || Grid->InplaceEditor()->Text() != u"c4r2"_qs)
        failures << name +
                        QStringLiteral(": the left editor holds \"%1\", the cell \"%2\", column %3 open %4 with \"%5\"")
                            .arg(edit->Text(), stored)
                            .arg(Grid->Col())
                            .arg(Grid->EditMode())
                            .arg(Grid->InplaceEditor() ? Grid->InplaceEditor()->Text() : u"(none)"_qs);
      Key(VK_ESCAPE);
      Pump();
    }
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

// ---------------------------------------------------------------------------
// The controls on their own

class ButtonSpinControlsWalk : public editortest::EditorFormTest {
 protected:
  void SetUp() override {
    EditorFormTest::SetUp();
    Next = Make<TEdit>(20, 250, 100, 24, "next");
  }
  TEdit* Next = nullptr;
};

// A button edit switched off takes no paste, at the caret or over a
// selection, through Ctrl+V or the program's PasteFromClipboard.
TEST_F(ButtonSpinControlsWalk, SwitchedOffButtonEditTakesNoPaste) {
  QStringList failures;
  for (const QString& start : {u""_qs, u"123"_qs}) {
    for (const bool over : {false, true}) {
      for (const bool byKey : {false, true}) {
        auto* edit = Make<TKsgEditBtn>(20, 20, 140, 24, "button");
        edit->SetText(start);
        edit->SetEditorEnabled(false);
        edit->SetFocus();
        Pump();
        if (over) edit->SelectAll();
        else edit->SetSelStart(int(start.size()));
        Clipboard()->SetAsText(u"55"_qs);
        if (byKey) Key('V', TShiftState{ssCtrl});
        else edit->PasteFromClipboard();
        Pump();
        if (edit->Text() != start)
          failures << QStringLiteral("\"%1\", %2, %3: holds \"%4\"")
                          .arg(start, over ? u"over all"_qs : u"at the end"_qs,
                               byKey ? u"Ctrl+V"_qs : u"the program's paste"_qs, edit->Text());
        delete edit;
        Pump();
      }
    }
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

// Enter in a spin whose Enter is Tab moves the focus on as Tab does; with
// Ctrl held it is Ctrl+Tab, no key of the form's: the spin keeps the focus
// and its value, and no tab character goes into it.
TEST_F(ButtonSpinControlsWalk, CtrlEnterInASpinWhoseEnterIsTab) {
  QStringList failures;
  for (const QString& start : {u""_qs, u"42"_qs}) {
    for (const bool ctrl : {false, true}) {
      auto* spin = Make<KsgSpin::TKsgSpinEdit>(20, 20, 140, 24, "spin");
      spin->SetMinValue(-100);
      spin->SetMaxValue(100);
      spin->SetReturnIsTab(true);
      spin->SetTabOrder(0);
      spin->SetText(start);
      spin->SetFocus();
      Pump();
      if (ctrl) {
        KeyDown(VK_CONTROL);
        Key(VK_RETURN, TShiftState{ssCtrl});
        Pump();
        KeyUp(VK_CONTROL);
      } else {
        Key(VK_RETURN);
      }
      Pump();
      const bool stays = ctrl;
      if (spin->Focused() != stays || spin->Text() != start)
        failures << QStringLiteral("\"%1\", %2: the focus %3 the spin, which holds \"%4\"")
                        .arg(start, ctrl ? u"Ctrl+Enter"_qs : u"Enter"_qs,
                             spin->Focused() ? u"stays in"_qs : u"left"_qs, spin->Text());
      delete spin;
      Pump();
    }
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

// The search footer's one-line edit: Enter and Ctrl+Enter go to its
// OnReturn and OnCtrlReturn (each once), never into the text; an edit with
// no handler for the key keeps its text and the focus, and typing goes on
// after it.
TEST_F(ButtonSpinControlsWalk, SearchEditTakesEnterWithAndWithoutHandlers) {
  QStringList failures;
  for (const QString& start : {u""_qs, u"find"_qs}) {
    for (const bool handlers : {false, true}) {
      for (const bool ctrl : {false, true}) {
        auto* edit = Make<TRetEdit>(20, 20, 140, 24, "search");
        edit->SetText(start);
        QStringList heard;
        if (handlers) {
          edit->OnReturn = [&heard](TObject*) { heard << u"return"_qs; };
          edit->OnCtrlReturn = [&heard](TObject*) { heard << u"ctrl return"_qs; };
        }
        edit->SetFocus();
        Pump();
        Key(VK_END);
        Key(VK_RETURN, ctrl ? TShiftState{ssCtrl} : TShiftState());
        Pump();
        TypeSlowly(u"x"_qs);
        const QStringList want = handlers ? QStringList{ctrl ? u"ctrl return"_qs : u"return"_qs} : QStringList{};
        if (edit->Text() != start + u"x"_qs || !edit->Focused() || heard != want)
          failures << QStringLiteral("\"%1\", %2, %3: holds \"%4\", focused %5, heard %6")
                          .arg(start, handlers ? u"handlers"_qs : u"no handler"_qs,
                               ctrl ? u"Ctrl+Enter"_qs : u"Enter"_qs, edit->Text())
                          .arg(edit->Focused())
                          .arg(heard.join(u',') + u"."_qs);
        delete edit;
        Pump();
      }
    }
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

}  // namespace buttonspinkeyswalk
