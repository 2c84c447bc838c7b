// What the grid's OnEditChange tells, generated: every editor kind of the
// grid (the text kinds, the control editors, the ten drop-down editors and
// a program's own editor link) is opened over a cell and walked in every
// way of a table: opened and left without a change (Escape, a click on
// another cell, the grid's style switched while open), changed twice as a
// person changes it (a typed character, a step of a spin or a picker, a
// letter that picks an item) and left, changed and committed with Enter,
// changed and refused by the validation on Enter, then left; and, in every
// editor that is an edit (drop-downs with a prefix and a suffix among
// them), a digit typed over a selection the keys made (the last character,
// whose selection ends at a suffix; the first, which starts at a prefix;
// the whole text; what the opening selected), from the cell's text and from
// a cell of one character, then committed with Enter (a date spin whose
// digit made a text that is no date refuses it: the editor stays open on
// the cell's date, and Escape ends the edit). In the drop-down editors: a
// letter still held down when Enter commits; Ctrl+Tab in a grid that takes
// no Tab and Alt+Up in the closed colour editor, which end the edit.
//
// An editor that relays its changes tells OnEditChange exactly once per
// change, with the cell and the text the editor shows after it; its own
// load of the cell's value as it opens, the text put back by Escape or by
// a refused validation, the text shown after a commit and a style switch
// tell nothing. The check box, the push button, the date and time editor,
// the rich text editor and a program's editor link relay no change: they
// never tell.

#include <gtest/gtest.h>

#include <QApplication>
#include <QScopeGuard>
#include <QStringList>
#include <QKeyEvent>
#include <QThread>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "dropdowns/KitGridDropDownEditors.h"
#include "grid/interaction/KitGridCellEditors.h"
#include "grid/interaction/KitGridEditLink.h"
#include "grid/interaction/KitGridInplaceEdit.h"
#include "grid/model/KitGrid.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/harness/GridEditorFixture.h"
#include "tests/harness/Harness.h"

using namespace KitGridDropDownEditors;
using vcltest::Key;
using vcltest::Pump;
using vcltest::Type;

namespace {

// A change as a person makes it; Step counts the changes of one case from 0.
using TPersonChange = std::function<void(int Step)>;

void TypeDigit(int Step) {
  if (Step == 0) Key(VK_END);
  Type(Step == 0 ? u"7"_qs : u"8"_qs);
}
void StepUp(int) { Key(VK_UP); }
// A letter an item completes, then one that completes none.
void TypeCompleted(int Step) { Type(Step == 0 ? u"b"_qs : u"x"_qs); }
void PickByLetter(int Step) {
  // (Apart from the letter before: a letter of its own, no search across
  // keys.)
  QThread::msleep(2);
  Type(Step == 0 ? u"g"_qs : u"b"_qs);
}
void Space(int) { Key(VK_SPACE); }
// A digit typed over a selection the person made with the keys: the whole
// text (Ctrl+A), the last character (Right to the end of the whole text,
// Shift+Left), the first (Left to its start, Shift+Right). (Home and End
// are values or moves of some editors, not the caret's.)
void SelectAll() { Key('A', TShiftState{ssCtrl}); }
void TypeOverLast(int) {
  SelectAll();
  Key(VK_RIGHT);
  Key(VK_LEFT, TShiftState{ssShift});
  Type(u"7"_qs);
}
void TypeOverFirst(int) {
  SelectAll();
  Key(VK_LEFT);
  Key(VK_RIGHT, TShiftState{ssShift});
  Type(u"7"_qs);
}
void TypeOverAll(int) {
  SelectAll();
  Type(u"7"_qs);
}
// Over what the opening selected (the whole text, where the editor selects
// it as it opens).
void TypeOverOpened(int) { Type(u"7"_qs); }

// The start texts of a kind's cell for the ways that type over a selection:
// the cell, and the cell cut to its first character (its unit kept).
QStringList TypedOverStarts(const QString& Cell) {
  if (Cell.isEmpty()) return {Cell};
  const qsizetype unit = Cell.indexOf(u' ');
  const QString one = Cell.left(1) + (unit > 0 && !Cell.contains(u':') ? Cell.mid(unit) : QString());
  return one == Cell ? QStringList{Cell} : QStringList{Cell, one};
}

struct TChangeKind {
  const char* Name;
  TEditorType Kind;
  QString Cell;
  TPersonChange Change;
  bool Relays = true;        // the editor tells OnEditChange of a change
  bool Link = false;         // a program's editor link (edCustom)
  bool EnterCommits = true;  // Enter stores the value and closes the editor
  bool RefusedStays = true;  // a value refused on Enter keeps the editor open
  // Escape puts the cell's text back into the shown editor, which tells it
  // as a change (the text editor); the control editors put it back quietly.
  bool EscapeTells = false;
  // The text the editor tells for its value (empty: the focused control's).
  std::function<QString(TKitStringGrid*)> Told = {};
  // The editor is an edit a digit can be typed into over a selection.
  bool TypesOver = true;
  // What the kind sets on the grid's editor before it opens (empty: none).
  std::function<void(TKitStringGrid*)> Setup = {};
};

// A prefix and a suffix around the value of a drop-down editor.
template <class T>
std::function<void(TKitStringGrid*)> PrefixAndSuffix(T* (*Editor)(TKitStringGrid*)) {
  return [Editor](TKitStringGrid* G) {
    Editor(G)->SetPrefix(u"$ "_qs);
    Editor(G)->SetSuffix(u" kg"_qs);
  };
}

QString FocusedText(TKitStringGrid*) {
  TWinControl* focus = Screen->ActiveControl();
  return focus ? focus->Text() : QString();
}

const std::vector<TChangeKind>& ChangeKinds() {
  static const std::vector<TChangeKind> kinds = {
      {"text", edNormal, u"12"_qs, TypeDigit, true, false, true, true, true},
      {"numeric text", edNumeric, u"12"_qs, TypeDigit, true, false, true, true, true},
      {"positive numeric text", edPositiveNumeric, u"12"_qs, TypeDigit, true, false, true, true, true},
      {"float text", edFloat, u"12"_qs, TypeDigit, true, false, true, true, true},
      {"positive float text", edPositiveFloat, u"12"_qs, TypeDigit, true, false, true, true, true},
      {"capital text", edCapital, u"12"_qs, TypeDigit, true, false, true, true, true},
      {"mixed case text", edMixedCase, u"12"_qs, TypeDigit, true, false, true, true, true},
      {"upper case text", edUpperCase, u"12"_qs, TypeDigit, true, false, true, true, true},
      {"lower case text", edLowerCase, u"12"_qs, TypeDigit, true, false, true, true, true},
      {"password text", edPassword, u"12"_qs, TypeDigit, true, false, true, true, true},
      {"spin", edSpinEdit, u"12"_qs, StepUp},
      {"float spin", edFloatSpinEdit, u"1.5"_qs, StepUp},
      {"time spin", edTimeSpinEdit, u"10:30:00"_qs, StepUp},
      {"date spin", edDateSpinEdit, u"05.03.2024"_qs, StepUp},
      {"edit combo", edComboEdit, u"Alpha"_qs, TypeDigit},
      {"list combo", edComboList, u"Alpha"_qs, PickByLetter, true, false, true, true, false, {}, false},
      {"edit with button", edEditBtn, u"12"_qs, TypeDigit},
      {"numeric edit with button", edNumericEditBtn, u"12"_qs, TypeDigit},
      {"float edit with button", edFloatEditBtn, u"12"_qs, TypeDigit},
      {"masked edit with button", edMaskEditBtn, u"12"_qs, TypeDigit},
      {"unit edit", edUnitEditBtn, u"12 kg"_qs, TypeDigit, true, false, true, true, false,
       [](TKitStringGrid* G) { return G->BtnUnitEdit()->TextAndUnit(); }},
      {"numeric unit edit", edNumericUnitEditBtn, u"12 kg"_qs, TypeDigit, true, false, true, true, false,
       [](TKitStringGrid* G) { return G->BtnUnitEdit()->TextAndUnit(); }},
      {"float unit edit", edFloatUnitEditBtn, u"12 kg"_qs, TypeDigit, true, false, true, true, false,
       [](TKitStringGrid* G) { return G->BtnUnitEdit()->TextAndUnit(); }},
      {"date", edDateEdit, u"05.03.2024"_qs, StepUp, true, false, true, true, false,
       [](TKitStringGrid* G) { return G->DateTimePicker()->Text(); }, false},
      {"up-down date", edDateEditUpDown, u"05.03.2024"_qs, StepUp, true, false, true, true, false,
       [](TKitStringGrid* G) { return G->DateTimePicker()->Text(); }, false},
      {"time", edTimeEdit, u"10:30:00"_qs, StepUp, true, false, true, true, false,
       [](TKitStringGrid* G) { return G->DateTimePicker()->Text(); }, false},
      {"check box", edCheckBox, u"N"_qs, Space, false, false, false, true, false,
       [](TKitStringGrid* G) { return G->EditCheckBox()->Checked() ? u"checked"_qs : u"clear"_qs; }, false},
      {"date and time", edDateTimeEdit, u"05.03.2024 10:30"_qs, StepUp, false, false, true, false, false, {}, false},
      {"rich text", edRichEdit, u"12"_qs, TypeDigit, false},
      {"track bar drop-down", edTrackbarDropDown, u"12"_qs, TypeDigit},
      {"memo drop-down", edMemoDropDown, u"12"_qs, TypeDigit},
      {"calculator drop-down", edCalculatorDropDown, u"12"_qs, TypeDigit},
      {"time picker drop-down", edTimePickerDropDown, u"10:30"_qs, TypeDigit},
      {"detail drop-down", edDetailDropDown, u"Alpha"_qs, TypeDigit},
      {"detail drop-down, a letter an item completes", edDetailDropDown, QString(), TypeCompleted},
      {"multi-column drop-down", edGridDropDown, u"Alpha"_qs, TypeDigit},
      {"multi-column drop-down, a letter an item completes", edGridDropDown, QString(), TypeCompleted},
      // (The pickers' edits show no text: their picks are not walked here.)
      {"colour picker drop-down", edColorPickerDropDown, QString(), {}, true, false, true, true, false, {}, false},
      {"image picker drop-down", edImagePickerDropDown, QString(), {}, true, false, true, true, false, {}, false},
      {"grid drop-down", edKitGridDropDown, u"Alpha"_qs, TypeDigit},
      {"grid drop-down, a letter an item completes", edKitGridDropDown, QString(), TypeCompleted},
      {"control drop-down", edControlDropDown, u"12"_qs, TypeDigit},
      // (A selection of the value's last or first character ends at the
      // suffix or starts at the prefix.)
      {"control drop-down with a prefix and a suffix", edControlDropDown, u"12"_qs, TypeDigit, true, false, true, true,
       false, [](TKitStringGrid* G) { return ControlDropDown(G)->Text(); }, true, PrefixAndSuffix(ControlDropDown)},
      {"calculator drop-down with a prefix and a suffix", edCalculatorDropDown, u"12"_qs, TypeDigit, true, false, true,
       true, false, [](TKitStringGrid* G) { return CalculatorDropDown(G)->Text(); }, true,
       PrefixAndSuffix(CalculatorDropDown)},
      // (A program's edit link gives the arrows to the grid, which leaves the
      // cell with them: no selection by the keys.)
      {"a program's edit", edCustom, u"12"_qs, TypeDigit, false, true, true, false, false, {}, false},
  };
  return kinds;
}

enum TChangeWay {
  wEscape,
  wClickAway,
  wStyleSwitched,
  wTwoChangesEscape,
  wChangeEnter,
  wChangeRefused,
  wTypedOverLast,
  wTypedOverFirst,
  wTypedOverAll,
  wTypedOverOpened,
};

struct TChangeWayInfo {
  TChangeWay Way;
  const char* Name;
  int Changes;
  // The change of this way for every kind that types over a selection
  // (empty: the kind's own change).
  TPersonChange Change = {};
};

const TChangeWayInfo kChangeWays[] = {
    {wEscape, "opened and left with Escape", 0},
    {wClickAway, "opened and left by a click on another cell", 0},
    {wStyleSwitched, "opened, the grid's style switched, Escape", 0},
    {wTwoChangesEscape, "two changes, Escape", 2},
    {wChangeEnter, "a change, Enter", 1},
    {wChangeRefused, "a change refused by the validation on Enter, Escape", 1},
    {wTypedOverLast, "a digit typed over the last character (Shift+Left from the end), Enter", 1, TypeOverLast},
    {wTypedOverFirst, "a digit typed over the first character (Shift+Right from the start), Enter", 1, TypeOverFirst},
    {wTypedOverAll, "a digit typed over the whole text (Ctrl+A), Enter", 1, TypeOverAll},
    {wTypedOverOpened, "a digit typed over what the opening selected, Enter", 1, TypeOverOpened},
};

class EditChangeWalk : public gridedittest::GridEditorFixture {
 protected:
  EditChangeWalk() : GridEditorFixture({760, 600, 140}) {}
  void SetUp() override {
    RegisterGridDropDownEditors();
    FSaved = FormatSettings;
    FormatSettings.DateSeparator = u'.';
    FormatSettings.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    FormatSettings.TimeSeparator = u':';
    FormatSettings.DecimalSeparator = u'.';
    GridEditorFixture::SetUp();
  }
  void TearDown() override {
    FLink.reset();
    GridEditorFixture::TearDown();
    FormatSettings = FSaved;
  }
  void PrepareGrid() override {
    Grid->Combobox()->Items()->SetCommaText(u"Alpha,Beta,Gamma"_qs);
    Grid->BtnUnitEdit()->Units()->SetCommaText(u"kg,g"_qs);
    for (const char* c : {"Alpha", "Beta"})
      DetailPickerDropDown(Grid.get())->Items()->Add()->SetCaption(QString::fromLatin1(c));
    TKitMultiColumnDropDown* columns = GridDropDown(Grid.get());
    columns->Columns()->Add();
    for (const char* c : {"Alpha", "Beta"}) columns->Items()->Add()->Text()->Add(QString::fromLatin1(c));
    columns->EndUpdate();
    TKitGridDropDown* grid = KitGridDropDown(Grid.get());
    grid->Columns()->Add();
    for (const char* c : {"Alpha", "Beta"}) grid->Items()->Add()->Text()->Add(QString::fromLatin1(c));
    grid->EndUpdate();
    TKitImagePickerDropDown* images = ImagePickerDropDown(Grid.get());
    for (const char* c : {"first", "second", "third"}) images->Items()->Add()->SetCaption(QString::fromLatin1(c));
    Grid->OnEditChange = [this](TObject*, int ACol, int ARow, const QString& Value) {
      Told << QStringLiteral("%1,%2 %3").arg(ACol).arg(ARow).arg(Value);
    };
  }
  void Begin(const TChangeKind& K, const QString& Cell) {
    Restart(K.Kind, Cell);
    if (K.Setup) K.Setup(Grid.get());
    FLink.reset();
    if (K.Link) {
      FLink = std::make_unique<gridedittest::TPlainEditLink>(nullptr);
      Grid->SetEditLink(FLink.get());
    }
    Told.clear();
  }
  bool Open() const {
    return Grid->SpecialEditor() || Grid->CustomEditorOpen() || (Grid->NormalEdit() && Grid->NormalEdit()->Visible());
  }
  QStringList Told;

 private:
  TFormatSettings FSaved;
  std::unique_ptr<TEditLink> FLink;
};

}  // namespace

TEST_F(EditChangeWalk, EveryEditorTellsEachChangeOnceAndNothingElse) {
  QStringList failures;
  int cases = 0;
  const QString only = qEnvironmentVariable("KIT_EDITCHANGE_KIND");
  // Each letter typed into a list picks by itself (no search across keys).
  const int interval = QApplication::keyboardInputInterval();
  QApplication::setKeyboardInputInterval(0);
  const auto restoreInterval = qScopeGuard([interval] { QApplication::setKeyboardInputInterval(interval); });
  for (const TChangeKind& kind : ChangeKinds()) {
    if (!only.isEmpty() && QString::fromLatin1(kind.Name) != only) continue;
    for (const TChangeWayInfo& way : kChangeWays) {
      if (way.Way == wChangeEnter && !kind.EnterCommits) continue;
      const bool refused = way.Way == wChangeRefused;
      if (refused && (!kind.EnterCommits || !kind.RefusedStays)) continue;
      if (way.Changes > 0 && !kind.Change) continue;
      if (way.Change && !kind.TypesOver) continue;
      if (way.Change && !kind.EnterCommits) continue;
      for (const QString& cell : way.Change ? TypedOverStarts(kind.Cell) : QStringList{kind.Cell}) {
        const QString name = QStringLiteral("%1, %2%3")
                                 .arg(QString::fromLatin1(kind.Name), QString::fromLatin1(way.Name),
                                      cell == kind.Cell ? QString() : QStringLiteral(", from \"%1\"").arg(cell));
        SCOPED_TRACE(name.toStdString());
        ++cases;
        Begin(kind, cell);
        Reject = way.Way == wChangeRefused;
        Key(VK_F2);
        Pump();
        QStringList wrong;
        if (!Open()) {
          failures << name + u": the editor did not open"_qs;
          continue;
        }
        if (!Told.isEmpty()) wrong << u"the opening told "_qs + Told.join(u"; "_qs);
        Told.clear();
        QStringList expected;
        for (int step = 0; step < way.Changes; ++step) {
          const QString before = kind.Told ? kind.Told(Grid.get()) : FocusedText(Grid.get());
          (way.Change ? way.Change : kind.Change)(step);
          Pump();
          const QString after = kind.Told ? kind.Told(Grid.get()) : FocusedText(Grid.get());
          if (after == before) wrong << QStringLiteral("change %1 left the editor's text \"%2\"").arg(step).arg(after);
          if (kind.Relays) expected << u"1,1 "_qs + after;
        }
        // The text editor tells the cell's text Escape puts back after a change.
        if (kind.EscapeTells && (way.Way == wTwoChangesEscape || refused)) expected << u"1,1 "_qs + cell;
        switch (way.Way) {
          case wEscape:
          case wTwoChangesEscape: Key(VK_ESCAPE); break;
          case wClickAway: ClickCell(3, 3); break;
          case wStyleSwitched:
            Grid->SetComponentStyle(tsOffice2019Black);
            Pump();
            Key(VK_ESCAPE);
            break;
          case wChangeEnter: Key(VK_RETURN); break;
          case wTypedOverLast:
          case wTypedOverFirst:
          case wTypedOverAll:
          case wTypedOverOpened: {
            TDateTime day = 0;
            const bool noDate = kind.Kind == edDateSpinEdit && !TryStrToDate(FocusedText(Grid.get()), day);
            Key(VK_RETURN);
            if (!noDate) break;
            // No date: refused, the cell's date shown again, the edit open.
            Pump();
            if (!Open()) wrong << u"the text that is no date closed the editor"_qs;
            else if (FocusedText(Grid.get()) != cell && !cell.isEmpty())
              wrong << QStringLiteral("the refusal shows \"%1\"").arg(FocusedText(Grid.get()));
            Key(VK_ESCAPE);
            break;
          }
          case wChangeRefused:
            Key(VK_RETURN);
            Pump();
            if (!Open()) wrong << u"the refused value closed the editor"_qs;
            Reject = false;
            Key(VK_ESCAPE);
            break;
        }
        Pump();
        if (Open()) wrong << u"the editor is still open"_qs;
        if (Told != expected)
          wrong << QStringLiteral("told [%1], expected [%2]").arg(Told.join(u"; "_qs), expected.join(u"; "_qs));
        if (!wrong.isEmpty()) failures << name + u": "_qs + wrong.join(u", "_qs);
      }
    }
  }
  EXPECT_GT(cases, 0);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " cases:\n"
                                  << failures.join(u'\n').toStdString();
}

// A letter still held down when Enter is pressed (a quick typist's keys
// overlap) in the editors that tell a letter's change as its key goes up:
// the change is told once, before Enter stores the cell, and the cell holds
// what the editor showed; the letter's key going up later, in the grid,
// tells nothing more. The grid drop-down completes the letter as it types
// it; the multi-column drop-down completes at the key's release, which
// never reached it: its Enter takes the letter as typed (no item's text).
TEST_F(EditChangeWalk, ALetterStillHeldWhenEnterCommitsIsToldOnceBeforeTheCommit) {
  const struct {
    const char* Name;
    TEditorType Kind;
    QString Stored;
  } kinds[] = {{"multi-column drop-down", edGridDropDown, u"b"_qs}, {"grid drop-down", edKitGridDropDown, u"Beta"_qs}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.Name);
    Restart(k.Kind, QString());
    Key(VK_F2);
    Pump();
    ASSERT_TRUE(Grid->SpecialEditor());
    Told.clear();
    QStringList toldAtStore;
    Grid->OnCellValidate = [&](TObject*, int, int, QString&, bool&) { toldAtStore = Told; };
    vcltest::KeyDown('B');
    EXPECT_TRUE(Told.isEmpty()) << "told before the key went up: " << Told.join(u"; "_qs).toStdString();
    Key(VK_RETURN);
    Pump();
    EXPECT_EQ(toldAtStore, QStringList{u"1,1 "_qs + k.Stored}) << "what was told when Enter stored the cell";
    vcltest::KeyUp('B');
    Pump();
    EXPECT_FALSE(Open());
    EXPECT_EQ(Grid->Cells(1, 1), k.Stored);
    EXPECT_EQ(Told, QStringList{u"1,1 "_qs + k.Stored});
  }
}

// A program's OnEditChange that frees the grid's form (the grid and its
// editor with it) on a letter that a drop-down editor completes: the key
// ends there.
TEST(EditChangeHandlerFrees, ALetterAnEditorCompletesEndsTheKeyWhenTheHandlerFreesTheGrid) {
  RegisterGridDropDownEditors();
  const struct {
    const char* Name;
    TEditorType Kind;
    QString Cell;
    QString Typed;
  } kinds[] = {
      {"detail drop-down", edDetailDropDown, QString(), u"b"_qs},
      {"multi-column drop-down", edGridDropDown, QString(), u"b"_qs},
      {"time picker drop-down", edTimePickerDropDown, u"10:30"_qs, u"2"_qs},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.Name);
    auto* form = new TForm(nullptr);
    const TComponentGuard formAlive(form);
    form->SetBounds(0, 0, 520, 320);
    auto* grid = Create<TKitStringGrid>(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 500, 300);
    grid->SetColCount(4);
    grid->SetRowCount(4);
    grid->SetOptions(grid->Options() + TGridOptions{goEditing});
    const TEditorType kind = k.Kind;
    grid->OnGetEditorType = [kind](TObject*, int ACol, int, TEditorType& AEditor) {
      if (ACol == 1) AEditor = kind;
    };
    GridDropDown(grid)->Columns()->Add();
    for (const char* c : {"Alpha", "Beta"}) {
      DetailPickerDropDown(grid)->Items()->Add()->SetCaption(QString::fromLatin1(c));
      GridDropDown(grid)->Items()->Add()->Text()->Add(QString::fromLatin1(c));
    }
    GridDropDown(grid)->EndUpdate();
    ASSERT_TRUE(vcltest::ShowAndActivate(form));
    grid->SetFocus();
    grid->SetCells(1, 1, k.Cell);
    grid->SetCol(1);
    grid->SetRow(1);
    Pump();
    Key(VK_F2);
    Pump();
    ASSERT_TRUE(grid->SpecialEditor());
    Key(VK_HOME);
    grid->OnEditChange = [form](TObject*, int, int, const QString&) { delete form; };
    Type(k.Typed);
    Pump();
    EXPECT_FALSE(formAlive) << "the typed letter ran the handler";
    if (formAlive) delete form;
    Pump();
  }
}

namespace {

// Where an editor kind's opening asks OnGetEditorProp: before the cell's
// text goes in, after it, or not at all.
enum TPropAt { paBefore, paAfter, paNone };

TPropAt PropAt(TEditorType Kind) {
  switch (Kind) {
    case edEditBtn:
    case edNumericEditBtn:
    case edFloatEditBtn:
    case edMaskEditBtn:
    case edUnitEditBtn:
    case edNumericUnitEditBtn:
    case edFloatUnitEditBtn:
    case edDateEdit:
    case edDateEditUpDown:
    case edTimeEdit:
    case edButton:
    case edDateTimeEdit: return paAfter;
    case edCheckBox: return paNone;
    default: return paBefore;
  }
}

bool IsTextKind(TEditorType Kind) {
  switch (Kind) {
    case edNormal:
    case edNumeric:
    case edPositiveNumeric:
    case edFloat:
    case edPositiveFloat:
    case edCapital:
    case edMixedCase:
    case edUpperCase:
    case edLowerCase:
    case edPassword: return true;
    default: return false;
  }
}

}  // namespace

// Every control kind asks the program's OnGetEditText once for the text
// that goes in, after OnGetEditorProp for the kinds whose editor
// takes its settings before the value, before it for the others (the
// colour and image pickers take the cell's colour or image, not its text).
TEST_F(EditChangeWalk, EveryControlEditorAsksForItsTextOnceWhereItsValueGoesIn) {
  QStringList failures;
  int cases = 0;
  for (const TChangeKind& kind : ChangeKinds()) {
    if (IsTextKind(kind.Kind)) continue;
    SCOPED_TRACE(kind.Name);
    ++cases;
    Begin(kind, kind.Cell);
    QStringList seq;
    Grid->OnGetEditText = [&seq, this](TObject*, int ACol, int ARow, QString&) {
      seq << QStringLiteral("text %1,%2").arg(ACol).arg(ARow);
    };
    Grid->OnGetEditorProp = [&seq](TObject*, int ACol, int ARow, TObject*) {
      seq << QStringLiteral("prop %1,%2").arg(ACol).arg(ARow);
    };
    Key(VK_F2);
    Pump();
    // (The pickers take the cell's colour or image, the rich text editor
    // the cell's rich text.)
    const bool picker =
        kind.Kind == edColorPickerDropDown || kind.Kind == edImagePickerDropDown || kind.Kind == edRichEdit;
    QStringList expected;
    switch (PropAt(kind.Kind)) {
      case paBefore: expected = picker ? QStringList{u"prop 1,1"_qs} : QStringList{u"prop 1,1"_qs, u"text 1,1"_qs}; break;
      case paAfter: expected = {u"text 1,1"_qs, u"prop 1,1"_qs}; break;
      case paNone: expected = {u"text 1,1"_qs}; break;
    }
    // (A picker that asks for the text anyway asks it once, after the
    // settings.)
    if (picker && seq.size() == 2) expected << u"text 1,1"_qs;
    if (seq != expected)
      failures << QStringLiteral("%1: %2 (expected %3)")
                      .arg(QString::fromLatin1(kind.Name), seq.join(u", "), expected.join(u", "));
    Grid->OnGetEditText = nullptr;
    Grid->OnGetEditorProp = nullptr;
    Key(VK_ESCAPE);
    Pump();
  }
  EXPECT_GT(cases, 30);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " kinds:\n"
                                  << failures.join(u'\n').toStdString();
}

// A program that gives each row its own list in OnGetEditorProp and shows
// a stored code as its list entry in OnGetEditText: the editor shows the
// entry of the cell's own list, in the first cell opened and in the next.
TEST_F(EditChangeWalk, AnEditTextTakenFromTheListTheSettingsGaveShowsTheCellsOwnEntry) {
  struct TListKind {
    const char* Name;
    TEditorType Kind;
    std::function<void(TKitStringGrid*, const QStringList&)> SetList;
    std::function<QString(TKitStringGrid*, int)> Entry;
  };
  const TListKind kinds[] = {
      {"edit combo", edComboEdit,
       [](TKitStringGrid* G, const QStringList& L) { G->Combobox()->Items()->SetCommaText(L.join(u',')); },
       [](TKitStringGrid* G, int I) {
         return I < G->Combobox()->Items()->Count() ? G->Combobox()->Items()->Strings(I) : QString();
       }},
      {"multi-column drop-down", edGridDropDown,
       [](TKitStringGrid* G, const QStringList& L) {
         TKitMultiColumnDropDown* d = GridDropDown(G);
         d->Items()->Clear();
         for (const QString& t : L) d->Items()->Add()->Text()->Add(t);
         d->EndUpdate();
       },
       [](TKitStringGrid* G, int I) {
         TKitMultiColumnDropDown* d = GridDropDown(G);
         return I < d->Items()->Count() ? d->Items()->Items(I)->ColumnText(0) : QString();
       }},
  };
  const QStringList lists[] = {{}, {u"Red"_qs, u"Green"_qs, u"Blue"_qs}, {u"Small"_qs, u"Medium"_qs, u"Large"_qs}};
  for (const TListKind& k : kinds) {
    SCOPED_TRACE(k.Name);
    Restart(k.Kind, u"2"_qs);
    Grid->SetCells(1, 2, u"0"_qs);
    Grid->OnGetEditorProp = [&](TObject*, int, int ARow, TObject*) { k.SetList(Grid.get(), lists[ARow]); };
    Grid->OnGetEditText = [&](TObject*, int ACol, int ARow, QString& Value) {
      bool ok = false;
      const int code = Grid->Cells(ACol, ARow).toInt(&ok);
      if (ok) Value = k.Entry(Grid.get(), code);
    };
    for (const auto& [row, shown] : {std::pair{1, "Blue"}, std::pair{2, "Small"}}) {
      SCOPED_TRACE(row);
      Grid->SetRow(row);
      Pump();
      Key(VK_F2);
      Pump();
      ASSERT_TRUE(Grid->SpecialEditor());
      EXPECT_EQ(Grid->EditCtrl() ? Grid->EditCtrl()->Text().toStdString() : std::string(), shown);
      Key(VK_ESCAPE);
      Pump();
    }
  }
}

// A program's OnGetEditText that closes the editor as it opens, whenever
// each kind asks it (some after laying the editor, with another cell's
// value still in it, over the cell): no editor stays open and the cell
// keeps its text.
TEST_F(EditChangeWalk, AnEditTextHandlerThatClosesTheEditorLeavesTheCellAsItWas) {
  QStringList failures;
  int cases = 0;
  for (const TChangeKind& kind : ChangeKinds()) {
    if (IsTextKind(kind.Kind)) continue;
    SCOPED_TRACE(kind.Name);
    ++cases;
    Begin(kind, kind.Cell);
    // Another cell's value left in the editor beforehand.
    Grid->SetCells(1, 2, kind.Cell);
    bool closed = false;
    Grid->OnGetEditText = [this, &closed](TObject*, int, int, QString&) {
      if (closed) return;
      closed = true;
      Grid->HideInplaceEdit();
      Grid->SetEditorMode(false);
    };
    const QString before = Grid->Cells(1, 1);
    Key(VK_F2);
    Pump();
    Grid->OnGetEditText = nullptr;
    // (The rich text editor loads the cell's rich text: it asks nothing.)
    if ((closed && Open()) || Grid->Cells(1, 1) != before)
      failures << QStringLiteral("%1: %2, the cell %3").arg(QString::fromLatin1(kind.Name),
                                                                Open() ? u"open"_qs : u"closed"_qs, Grid->Cells(1, 1));
    Key(VK_ESCAPE);
    Pump();
  }
  EXPECT_GT(cases, 30);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " kinds:\n"
                                  << failures.join(u'\n').toStdString();
}

// A program's OnGetEditorProp that closes the editor as it opens, on a cell
// whose text differs from what the kind's editor held last (another cell's
// value, opened and left with Escape): no editor stays open, and the cell
// keeps its own text (nothing of the other cell's value is stored in it).
TEST_F(EditChangeWalk, AnEditorPropHandlerThatClosesTheEditorLeavesTheCellAsItWas) {
  QStringList failures;
  int cases = 0;
  for (const TChangeKind& kind : ChangeKinds()) {
    if (IsTextKind(kind.Kind)) continue;
    SCOPED_TRACE(kind.Name);
    ++cases;
    Begin(kind, kind.Cell);
    // The editor holds the first row's value.
    Key(VK_F2);
    Pump();
    Key(VK_ESCAPE);
    Pump();
    const QString own = kind.Cell.isEmpty() ? u"Beta"_qs : QString();
    Grid->SetCells(1, 2, own);
    Key(VK_DOWN);
    Pump();
    if (Grid->Row() != 2) {
      failures << QString::fromLatin1(kind.Name) + u": Down did not reach the second row"_qs;
      continue;
    }
    bool closed = false;
    Grid->OnGetEditorProp = [this, &closed](TObject*, int, int, TObject*) {
      if (closed) return;
      closed = true;
      Grid->HideInplaceEdit();
      Grid->SetEditorMode(false);
    };
    Key(VK_F2);
    Pump();
    Grid->OnGetEditorProp = nullptr;
    if ((closed && Open()) || Grid->Cells(1, 2) != own || Grid->Cells(1, 1) != kind.Cell)
      failures << QStringLiteral("%1: %2, the cell \"%3\" (was \"%4\"), the first row \"%5\"")
                      .arg(QString::fromLatin1(kind.Name), Open() ? u"open"_qs : u"closed"_qs, Grid->Cells(1, 2),
                           own, Grid->Cells(1, 1));
    Key(VK_ESCAPE);
    Pump();
  }
  EXPECT_GT(cases, 30);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " kinds:\n"
                                  << failures.join(u'\n').toStdString();
}

// An editor the program closes as it opens (from OnGetEditorProp or from
// OnGetEditText) leaves no trace of itself: the next edit, on a text cell,
// is in the grid's text editor.
TEST_F(EditChangeWalk, AnEditorClosedAsItOpensIsNotTheNextEditsEditor) {
  enum TCloser { cEditorProp, cEditText };
  const std::pair<TCloser, const char*> closers[] = {{cEditorProp, "OnGetEditorProp"},
                                                     {cEditText, "OnGetEditText"}};
  QStringList failures;
  int cases = 0, asked = 0;
  for (const auto& [closer, closerName] : closers) {
    for (const TChangeKind& kind : ChangeKinds()) {
      if (IsTextKind(kind.Kind)) continue;
      const QString name = QStringLiteral("%1, closed from %2").arg(QString::fromLatin1(kind.Name),
                                                                    QString::fromLatin1(closerName));
      SCOPED_TRACE(name.toStdString());
      ++cases;
      Begin(kind, kind.Cell);
      bool closed = false;
      auto close = [this, &closed] {
        if (closed) return;
        closed = true;
        Grid->HideInplaceEdit();
        Grid->SetEditorMode(false);
      };
      if (closer == cEditorProp) Grid->OnGetEditorProp = [&close](TObject*, int, int, TObject*) { close(); };
      else Grid->OnGetEditText = [&close](TObject*, int, int, QString&) { close(); };
      Key(VK_F2);
      Pump();
      Grid->OnGetEditorProp = nullptr;
      Grid->OnGetEditText = nullptr;
      // (The check box asks for no settings; the rich text editor loads the
      // cell's rich text, not its editor text.)
      if (!closed) continue;
      ++asked;
      if (Open()) {
        failures << name + u": the editor stayed open"_qs;
        continue;
      }
      // Column 2 is a text cell.
      Key(VK_RIGHT);
      Key(VK_F2);
      Pump();
      if (Grid->Col() != 2 || Grid->CellEditor() != Grid->NormalEdit())
        failures << QStringLiteral("%1: the text cell's edit is in %2").arg(
            name, Grid->CellEditor() ? Grid->CellEditor()->ClassName() : u"nothing"_qs);
      Key(VK_ESCAPE);
      Pump();
    }
  }
  EXPECT_GT(asked, 60) << "of " << cases;
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << asked << " cases:\n"
                                  << failures.join(u'\n').toStdString();
}

// A list combo that selects its first item for a cell text that is none of
// its items (AutoComboSelect) tells the program of it as it opens; a
// handler that closes the editor there ends the opening: the cell keeps its
// text and the next edit, on a text cell, is in the grid's text editor.
TEST_F(EditChangeWalk, AComboChangeHandlerThatClosesTheAutoSelectingComboEndsTheOpening) {
  const TChangeKind& combo =
      *std::find_if(ChangeKinds().begin(), ChangeKinds().end(), [](const TChangeKind& K) { return K.Kind == edComboList; });
  Begin(combo, u"Zeta"_qs);
  Grid->Navigation()->SetAutoComboSelect(true);
  int told = 0;
  Grid->OnComboChange = [this, &told](TObject*, int, int, int, const QString&) {
    if (told++ > 0) return;
    Grid->HideInplaceEdit();
    Grid->SetEditorMode(false);
  };
  Key(VK_F2);
  Pump();
  Grid->OnComboChange = nullptr;
  EXPECT_EQ(told, 1);
  EXPECT_FALSE(Open());
  EXPECT_EQ(Grid->Cells(1, 1), u"Zeta"_qs);
  Key(VK_RIGHT);
  Key(VK_F2);
  Pump();
  EXPECT_EQ(Grid->Col(), 2);
  EXPECT_EQ(Grid->CellEditor(), Grid->NormalEdit());
}

namespace {

// Answers the message box the program is about to show with Enter, as a
// person does once they read it (the box is modal: its own loop runs).
void AnswerTheComingBox() {
  QTimer::singleShot(30, [] {
    if (QWidget* box = QApplication::activeModalWidget())
      QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
  });
}

// The window a program shows as it refuses a value: none, a message box,
// or a form of its own shown modally (closed by its own OK).
enum TRefusalWindow { rwNone, rwMessageBox, rwOwnForm };

void ShowRefusal(TRefusalWindow Window) {
  switch (Window) {
    case rwNone: break;
    case rwMessageBox:
      AnswerTheComingBox();
      ShowMessage(QStringLiteral("Not a value for this cell"));
      break;
    case rwOwnForm: {
      TForm form(nullptr);
      form.SetBounds(100, 100, 200, 100);
      QTimer::singleShot(30, [&form] { form.SetModalResult(mrOk); });
      form.ShowModal();
      break;
    }
  }
}

}  // namespace

// A program tells why it refuses a value in a message box (or a form of its
// own shown modally), shown from its OnCellValidate: the box takes the
// focus while the editor is being closed, and gives it back when it goes.
// Every editor kind is walked without a box, with one and with the form,
// for each way of leaving a changed value (Enter, Tab, Shift+Tab, Down, a
// click on another cell or on another control of the form): the grid must
// end the same every time — the editor open on its cell with the refused
// text, the focus in it, the cell's text as without the box — and a
// person's next key goes into the editor.
TEST_F(EditChangeWalk, ARefusalToldInAMessageBoxLeavesTheEditorAsARefusalWithoutOne) {
  // (An edit beside the grid, made for each case: the control a person
  // clicks to leave the grid.)
  TEdit* beside = nullptr;
  const struct {
    const char* Name;
    std::function<void()> Leave;
  } leavings[] = {
      {"Enter", [] { Key(VK_RETURN); }},
      {"Tab", [] { Key(VK_TAB); }},
      {"Shift+Tab", [] { Key(VK_TAB, TShiftState{ssShift}); }},
      {"Down", [] { Key(VK_DOWN); }},
      {"a click on another cell", [this] { ClickCell(3, 3); }},
      {"a click on an edit beside the grid", [&beside] { vcltest::Click(beside, 5, 5); }},
  };
  const int interval = QApplication::keyboardInputInterval();
  QApplication::setKeyboardInputInterval(0);
  const auto restoreInterval = qScopeGuard([interval] { QApplication::setKeyboardInputInterval(interval); });
  QStringList failures;
  int cases = 0;
  for (const TChangeKind& kind : ChangeKinds()) {
    if (!kind.Change || !kind.EnterCommits || !kind.RefusedStays) continue;
    for (const auto& leaving : leavings) {
      const QString name = QStringLiteral("%1, changed and left by %2")
                               .arg(QString::fromLatin1(kind.Name), QString::fromLatin1(leaving.Name));
      SCOPED_TRACE(name.toStdString());
      ++cases;
      QStringList outcome[3];
      for (const TRefusalWindow box : {rwNone, rwMessageBox, rwOwnForm}) {
        Begin(kind, kind.Cell);
        beside = new TEdit(Form());
        beside->SetParent(Form());
        beside->SetBounds(620, 10, 100, 24);
        // (The track bar's range holds the typed value: one beyond it is
        // limited to the range as the editor is left, which is another
        // question.)
        if (kind.Kind == edTrackbarDropDown) TrackbarDropDown(Grid.get())->SetMax(1000);
        // The fixture's validation (which records and refuses), then the box.
        const auto refuse = Grid->OnCellValidate;
        Grid->OnCellValidate = [refuse, box](TObject* Sender, int ACol, int ARow, QString& Value, bool& Valid) {
          refuse(Sender, ACol, ARow, Value, Valid);
          if (!Valid) ShowRefusal(box);
        };
        Key(VK_F2);
        Pump();
        kind.Change(0);
        Pump();
        Reject = true;
        leaving.Leave();
        Pump();
        Reject = false;
        QStringList& o = outcome[box];
        o << QStringLiteral("open %1").arg(Open())
          << QStringLiteral("cell %1,%2 \"%3\"").arg(Grid->Col()).arg(Grid->Row()).arg(Grid->Cells(1, 1))
          << QStringLiteral("editor \"%1\"").arg(kind.Told ? kind.Told(Grid.get()) : FocusedText(Grid.get()))
          << QStringLiteral("focus in the grid %1").arg(Grid->Focused() || Grid->ContainsControl(Screen->ActiveControl()));
        Key(VK_ESCAPE);
        Pump();
        o << QStringLiteral("after Escape \"%1\" open %2").arg(Grid->Cells(1, 1)).arg(Open());
      }
      for (const TRefusalWindow box : {rwMessageBox, rwOwnForm})
        if (outcome[box] != outcome[rwNone])
          failures << name + u": without a window ["_qs + outcome[rwNone].join(u", "_qs) + u"], with "_qs +
                          (box == rwMessageBox ? u"a message box ["_qs : u"a form shown modally ["_qs) +
                          outcome[box].join(u", "_qs) + u"]"_qs;
    }
  }
  EXPECT_GT(cases, 0);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " cases:\n"
                                  << failures.join(u'\n').toStdString();
}

// A person who changes a value and clicks another control of the form
// leaves the grid: the focus is in the control clicked and the next key
// goes there, for every editor kind.
TEST_F(EditChangeWalk, AValueLeftByAClickOnAnotherControlLeavesTheFocusThere) {
  const int interval = QApplication::keyboardInputInterval();
  QApplication::setKeyboardInputInterval(0);
  const auto restoreInterval = qScopeGuard([interval] { QApplication::setKeyboardInputInterval(interval); });
  QStringList failures;
  int cases = 0;
  for (const TChangeKind& kind : ChangeKinds()) {
    if (!kind.Change || !kind.EnterCommits) continue;
    SCOPED_TRACE(kind.Name);
    ++cases;
    Begin(kind, kind.Cell);
    auto* beside = new TEdit(Form());
    beside->SetParent(Form());
    beside->SetBounds(620, 10, 100, 24);
    Key(VK_F2);
    Pump();
    kind.Change(0);
    Pump();
    const QString typed = kind.Told ? kind.Told(Grid.get()) : FocusedText(Grid.get());
    vcltest::Click(beside, 5, 5);
    Pump();
    QStringList wrong;
    if (Screen->ActiveControl() != beside)
      wrong << u"the focus is in "_qs + (Screen->ActiveControl() ? Screen->ActiveControl()->ClassName() : u"nothing"_qs);
    Type(u"x"_qs);
    Pump();
    if (beside->Text() != u"x"_qs) wrong << u"the edit holds \""_qs + beside->Text() + u"\""_qs;
    if (!wrong.isEmpty()) failures << QString::fromLatin1(kind.Name) + u" (\""_qs + typed + u"\"): "_qs + wrong.join(u", "_qs);
  }
  EXPECT_GT(cases, 0);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " cases:\n"
                                  << failures.join(u'\n').toStdString();
}
// Keys a person presses that end a drop-down editor's edit the grid's way
// without their usual meaning: Ctrl+Tab, which the form's Tab navigation
// leaves alone, in a grid that takes no Tab (no goTabs, no validation
// handler) ends the edit on its cell, the grid focused; Alt+Up in the closed
// colour editor (plain Up steps its colour) ends the edit and moves up, the
// cell's colour as it was. Neither changes the cell nor tells a change.
TEST_F(EditChangeWalk, CtrlTabAndAltUpEndADropDownEditOnTheGridsTerms) {
  const struct {
    const char* Name;
    TEditorType Kind;
    WORD Vk;
    TShiftState Shift;
    int RowAfter;
  } cases[] = {
      {"multi-column drop-down, Ctrl+Tab", edGridDropDown, VK_TAB, TShiftState{ssCtrl}, 2},
      {"grid drop-down, Ctrl+Tab", edKitGridDropDown, VK_TAB, TShiftState{ssCtrl}, 2},
      {"colour picker, Ctrl+Tab", edColorPickerDropDown, VK_TAB, TShiftState{ssCtrl}, 2},
      {"colour picker, Alt+Up", edColorPickerDropDown, VK_UP, TShiftState{ssAlt}, 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    Restart(k.Kind, QString());
    Grid->OnCellValidate = nullptr;
    Grid->SetOptions(Grid->Options() - TGridOptions{goTabs});
    Grid->SetCells(1, 2, u"Alpha"_qs);
    Grid->SetColors(1, 2, clRed);
    Grid->SetCol(1);
    Grid->SetRow(2);
    Pump();
    Key(VK_F2);
    Pump();
    ASSERT_TRUE(Grid->SpecialEditor());
    Told.clear();
    Key(k.Vk, k.Shift);
    Pump();
    EXPECT_FALSE(Open());
    EXPECT_EQ(Grid->Col(), 1);
    EXPECT_EQ(Grid->Row(), k.RowAfter);
    EXPECT_TRUE(Grid->Focused());
    EXPECT_EQ(Grid->Cells(1, 2), u"Alpha"_qs);
    EXPECT_EQ(Grid->Colors(1, 2), clRed);
    EXPECT_TRUE(Told.isEmpty()) << Told.join(u"; "_qs).toStdString();
  }
}
