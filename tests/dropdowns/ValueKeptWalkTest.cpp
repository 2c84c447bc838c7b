// Values nobody changed stay as they were, generated: every editor kind of
// the grid (the text kinds, the control editors with the push button, the
// ten drop-down editors and a program's own editor links), every form
// control a cell's text holds (edits, a password, a mask the value does not
// fit, combos and list-only combos, with a length shorter than the value
// or none) and every drop-down and picker on its own is opened and left
// without a change, in every way a person leaves one (Escape, a click on
// another cell, the focus moved to another control, Enter, Tab, Shift+Tab,
// an arrow out of the cell, the pop-up cancelled, closed, or left with
// Enter before anything in it was chosen, a second opening, a style or
// editor kind switched while it is open, a component stream, in an edit a
// key that finds nothing to delete (Delete at the end, Back at the start)
// before a click away, and for the controls on their own the keys on the
// closed control: Escape (once, twice, after the pop-up closed, after a
// pop-up opened on another value and cancelled before the value was set,
// and with a drop-down's undo off), Alt+Up and F4 opening the pop-up and
// closing it again), on
// values the control cannot show exactly (a text that is none of its
// items, an item in another letter case, an item whose twin in another
// letter case comes first in the list, seconds or milliseconds it does not
// show, no date, more decimals than it shows, a
// leading blank, more digits than a mask has places). The value read
// afterwards is byte for byte the value before, no selection or change
// event fired as it opened or while it was open, no error was raised (an
// error is recorded, never shown), and an edit that only opened reads as
// unmodified.
//
// The grid's editors are walked under each of the grid's settings that put
// another text between the cell and its editor: none, a program's display
// hook that decorates every text it shows, the same hook on a grid that
// edits virtually (VirtualEdit), a program's edit text hook (numbers with
// two decimals, words in capitals), a length limit of the edits and combos
// below the lengths of the start texts, an edit mask of hours and minutes
// that the start texts do not fit (the text kinds and the masked edit with
// a button), and (in a longer run) a display
// hook that formats the text (numbers to two decimals, words capitalised,
// an empty cell as a dash). What the cell holds is read from its store: a
// shown text is never a value.
//
// The cases are the product of four tables (control, grid setting, start
// value, way of leaving); each grid editor kind walks all its cases of one
// setting on one grid, so each opening after the first is a later opening
// of the same editor. Every run takes the product (about 32,400 grid cases,
// 600 of form controls and 1,290 of the controls on their own, some fifty
// seconds);
// KIT_VALUEKEPT_SETTINGS=all adds the formatting hook (about 5,000 grid
// cases more), KIT_VALUEKEPT_SEEDS=N adds N start texts made from pieces of
// values, one seed each, to the grid's walk. KIT_VALUEKEPT_TRACE=1 names
// each case on the error stream as it starts; KIT_VALUEKEPT_KIND=<name>
// walks the grid editor kind of that name alone, KIT_VALUEKEPT_SETTING=<name>
// the grid setting of that name alone.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "dropdowns/KitGridDropDownEditors.h"
#include "foundation/KitMiniHTMLText.h"
#include "grid/interaction/KitDateTimePicker.h"
#include "grid/interaction/KitGridEditLink.h"
#include "grid/interaction/KitGridFormControls.h"
#include "grid/interaction/KitGridInplaceEdit.h"
#include "grid/interaction/KsgSpin.h"
#include "grid/model/KitGrid.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ComCtrlsDateTime.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/harness/GridEditorFixture.h"
#include "tests/harness/Harness.h"

using namespace KitGridDropDownEditors;
using vcltest::Key;
using vcltest::Pump;

namespace {

// Texts made from pieces of values, one seed each: KIT_VALUEKEPT_SEEDS=N
// adds N of them to the start values (0 in a continuous-integration run).
QStringList SeededTexts() {
  const int seeds = qEnvironmentVariableIntValue("KIT_VALUEKEPT_SEEDS");
  static const char* const pieces[] = {"Alpha", "BETA", "beta", "12",       ".", "345", ":",        "30", " ",
                                       "-",     "2024", "x",    "\xc3\xa9", "0", "7",   "\xc3\x9f", ",",  "1e3"};
  QStringList texts;
  for (int seed = 1; seed <= seeds; ++seed) {
    QRandomGenerator generator{quint32(seed)};
    QString text;
    const int count = 1 + int(generator.bounded(4));
    for (int i = 0; i < count; ++i) text += QString::fromUtf8(pieces[generator.bounded(int(std::size(pieces)))]);
    texts << text;
  }
  return texts;
}

// ---------------------------------------------------------------------------
// The start values: texts a cell holds that an editor may not show exactly.

struct TStartText {
  QString Name;
  QString Text;
  // What a committing key (Enter, Tab) may store instead: the value as an
  // editor reads the text and spells it (an item's letter case, a number
  // without its blank, a date with its leading zeros, and the number the
  // spins read from the digits before the first other character). A text an
  // editor cannot read at all stays, committed or not.
  QStringList CommitReadings = {};
  bool Seeded = false;  // no committing key for it
};

const std::vector<TStartText>& StartTexts() {
  static const std::vector<TStartText> texts = {
      {u"a text that is none of the items, no number, no time"_qs, u"none"_qs},
      {u"an item in another letter case"_qs, u"beta"_qs, {u"Beta"_qs}},
      // (The lists hold "Beta" and, after it, "BETA": looked up without
      // regard to letter case, this text finds the other item.)
      {u"an item whose other letter case comes first"_qs, u"BETA"_qs},
      {u"more decimals than shown"_qs, u"12.345"_qs, {u"12"_qs}},
      // (More digits than a mask of hours and minutes has places.)
      // (The spins hold values from 0 to 100: a committing key stores their
      // reading of it, the top of that range.)
      {u"a number of five digits"_qs, u"12345"_qs, {u"100"_qs, u"100.00"_qs}},
      {u"a time with seconds"_qs, u"14:30:45"_qs, {u"14"_qs, u"14.00"_qs}},
      {u"an empty cell"_qs, QString()},
      {u"a leading blank"_qs, u" 7"_qs, {u"7"_qs, u"7.00"_qs}},
      {u"a date in its short spelling"_qs, u"5.3.2024"_qs, {u"05.03.2024"_qs, u"5"_qs}},
      {u"a time with milliseconds"_qs, u"14:30:45.500"_qs, {u"14"_qs, u"14.00"_qs}},
      // Line breaks an edit holds other than as it spells them again (a
      // lone line feed, a last break): a close without a change keeps them.
      {u"a last line break"_qs, u"one\r\ntwo\r\n"_qs, {}, true},
      {u"mixed line breaks"_qs, u"a\r\nb\nc"_qs, {}, true},
  };
  return texts;
}

// ---------------------------------------------------------------------------
// A program's own editors (edCustom).

// A list that offers Alpha and Beta only; it shows the cell's text when it
// is one of them, else nothing, and gives back what it shows.
class TListLink : public TEditLink {
 public:
  explicit TListLink(TComponent* AOwner) : TEditLink(AOwner) {}
  ~TListLink() override { delete FCombo; }
  TWinControl* GetEditControl() override { return FCombo; }
  void CreateEditor(TWinControl* AParent) override {
    if (FCombo) return;
    FCombo = new TComboBox(nullptr);
    FCombo->SetParent(AParent);
    FCombo->SetStyle(csDropDownList);
    FCombo->Items()->SetCommaText(u"Alpha,Beta"_qs);
    FCombo->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) { EditKeyDown(Sender, Key, Shift); };
    FCombo->OnExit = [this](TObject* Sender) { EditExit(Sender); };
    FCombo->OnChange = [this](TObject*) { ++Changes; };
    FCombo->OnSelect = [this](TObject*) { ++Changes; };
  }
  void DestroyEditor() override {
    delete FCombo;
    FCombo = nullptr;
  }
  QString GetEditorValue() override { return FCombo ? FCombo->Text() : QString(); }
  void SetEditorValue(const QString& S) override {
    if (FCombo) FCombo->SetItemIndex(FCombo->Items()->IndexOf(S));
  }
  int Changes = 0;

 private:
  TComboBox* FCombo = nullptr;
};

// ---------------------------------------------------------------------------
// The grid's editor kinds.

enum TLinkKind { lkNone, lkList, lkText, lkListPopup, lkTextPopup };

struct TGridKind {
  const char* Name;
  TEditorType Kind;
  bool Popup;  // Alt+Down opens a pop-up (a list, a calendar, a drop-down)
  TLinkKind Link = lkNone;
  bool ArrowsStay = false;  // Up and Down are the editor's own (they change its value)
  // Enter is the control's own and leaves it open (a push button clicks).
  bool EnterStays = false;
};

const std::vector<TGridKind>& GridKinds() {
  static const std::vector<TGridKind> kinds = {
      {"text", edNormal, false},
      {"numeric text", edNumeric, false},
      {"positive numeric text", edPositiveNumeric, false},
      {"float text", edFloat, false},
      {"positive float text", edPositiveFloat, false},
      {"capital text", edCapital, false},
      {"mixed case text", edMixedCase, false},
      {"upper case text", edUpperCase, false},
      {"lower case text", edLowerCase, false},
      {"password text", edPassword, false},
      {"valid characters text", edValidChars, false},
      {"spin", edSpinEdit, false, lkNone, true},
      {"float spin", edFloatSpinEdit, false, lkNone, true},
      {"time spin", edTimeSpinEdit, false, lkNone, true},
      {"date spin", edDateSpinEdit, false, lkNone, true},
      {"edit combo", edComboEdit, true},
      {"list combo", edComboList, true, lkNone, true},
      {"edit with button", edEditBtn, false},
      {"numeric edit with button", edNumericEditBtn, false},
      {"float edit with button", edFloatEditBtn, false},
      {"masked edit with button", edMaskEditBtn, false},
      {"unit edit", edUnitEditBtn, false},
      {"numeric unit edit", edNumericUnitEditBtn, false},
      {"float unit edit", edFloatUnitEditBtn, false},
      {"check box", edCheckBox, false},
      {"push button", edButton, false, lkNone, false, true},
      {"date", edDateEdit, true, lkNone, true},
      {"up-down date", edDateEditUpDown, false, lkNone, true},
      {"time", edTimeEdit, false, lkNone, true},
      {"date and time", edDateTimeEdit, false, lkNone, true},
      {"rich text", edRichEdit, false, lkNone, true},
      {"track bar drop-down", edTrackbarDropDown, true},
      {"memo drop-down", edMemoDropDown, true},
      {"calculator drop-down", edCalculatorDropDown, true},
      {"time picker drop-down", edTimePickerDropDown, true},
      {"detail drop-down", edDetailDropDown, true, lkNone, true},
      {"multi-column drop-down", edGridDropDown, true, lkNone, true},
      {"colour picker drop-down", edColorPickerDropDown, true, lkNone, true},
      {"image picker drop-down", edImagePickerDropDown, true},
      {"grid drop-down", edKitGridDropDown, true},
      {"control drop-down", edControlDropDown, true},
      {"a program's list (csDropDownList)", edCustom, true, lkList},
      {"a program's edit", edCustom, false, lkText},
      {"a program's list in a pop-up form", edCustom, true, lkListPopup},
      {"a program's edit in a pop-up form", edCustom, false, lkTextPopup},
  };
  return kinds;
}

// The ways of leaving an open editor without a change.
enum TGridWay {
  gwEscape,
  gwClickAway,
  gwOtherControl,
  gwEnter,
  gwTab,
  gwShiftTab,
  gwArrowDown,
  gwArrowRight,
  gwArrowLeft,
  gwPopupEscape,
  gwPopupClosed,
  gwPopupEnter,
  gwSecondOpening,
  gwStyleSwitched,
  gwKindSwitched,
  gwDeleteAtEnd,
  gwBackAtStart,
};

struct TGridWayInfo {
  TGridWay Way;
  const char* Name;
  bool NeedsPopup;
  bool Commits = false;     // a committing key (the editor's spelling stands)
  bool Closes = true;       // the editor of the cell is closed afterwards
  bool NeedsCaret = false;  // keys of an edit's caret first (see MovesACaret)
};

const TGridWayInfo kGridWays[] = {
    {gwEscape, "Escape", false},
    {gwClickAway, "a click on another cell", false},
    // (The cell is read once the grid has the focus again.)
    {gwOtherControl, "the focus moved to another control, then a click on another cell", false},
    {gwEnter, "Enter", false, true},
    // (Tab goes on to the next cell's editor.)
    {gwTab, "Tab", false, true, false},
    // (Shift+Tab goes back to the last cell of the row above, or stays.)
    {gwShiftTab, "Shift+Tab", false, true, false},
    // (Only where the editor leaves the cell by an arrow: see ArrowsStay.)
    {gwArrowDown, "Down, out of the cell", false, true},
    // (A list leaves the cell by Right; a text editor moves its caret and
    // stays open.)
    {gwArrowRight, "Right", false, true, false},
    {gwArrowLeft, "Left", false, true, false},
    {gwPopupEscape, "the pop-up opened and cancelled, then a click away", true},
    {gwPopupClosed, "the pop-up opened and closed, then a click away", true},
    // (Enter in a pop-up nobody moved in picks nothing.)
    {gwPopupEnter, "the pop-up opened, Enter, then a click away", true, true},
    {gwSecondOpening, "Escape, a second opening with its pop-up, Escape", false},
    {gwStyleSwitched, "the grid's style switched while open, then Escape", false},
    {gwKindSwitched, "the cell's editor kind switched while open, then a click away", false},
    // Keys that find nothing to delete: the text stays as it was, but the
    // edit has heard a key that edits.
    {gwDeleteAtEnd, "End, Delete (nothing after the caret), then a click away", false, false, true, true},
    {gwBackAtStart, "Home, Back (nothing before the caret), then a click away", false, false, true, true},
};

// The kinds whose editor is an edit of one line with a caret that Home,
// End, Delete and Back only edit (spins, lists, pickers, the calculator
// and the grid's own keys of a program's editor take some of them as
// values or moves; in the rich text editor Home goes to the start of the
// caret's line).
bool MovesACaret(const TGridKind& K) {
  switch (K.Kind) {
    case edNormal:
    case edNumeric:
    case edPositiveNumeric:
    case edFloat:
    case edPositiveFloat:
    case edCapital:
    case edMixedCase:
    case edUpperCase:
    case edLowerCase:
    case edPassword:
    case edValidChars:
    case edComboEdit:
    case edEditBtn:
    case edNumericEditBtn:
    case edFloatEditBtn:
    case edMaskEditBtn:
    case edUnitEditBtn:
    case edNumericUnitEditBtn:
    case edFloatUnitEditBtn:
    case edMemoDropDown:
    case edTimePickerDropDown:
    case edControlDropDown: return true;
    default: return false;
  }
}

// The grid's settings that put another text between the cell and its
// editor.
enum TGridSetting { gsPlain, gsDecorated, gsFormatted, gsLimited, gsVirtual, gsEditText, gsMasked };

struct TGridSettingInfo {
  TGridSetting Setting;
  const char* Name;
  bool Longer = false;  // only with KIT_VALUEKEPT_SETTINGS=all
};

const TGridSettingInfo kGridSettings[] = {
    {gsPlain, "no display hook"},
    {gsDecorated, "a display hook that decorates every text"},
    {gsFormatted, "a display hook that formats numbers, words and empty cells", true},
    {gsLimited, "edits and combos limited to three characters"},
    {gsVirtual, "virtual editing under a display hook that decorates every text"},
    {gsEditText, "an edit text hook that gives numbers two decimals and words in capitals"},
    {gsMasked, "an edit mask of a time of hours and minutes (00:00;1;_) that the texts do not fit"},
};

// A text as the formatting hook shows it.
QString FormattedForDisplay(const QString& Value) {
  if (Value.isEmpty()) return u"-"_qs;
  Extended number = 0;
  if (TryStrToFloat(Value, number)) return FormatFloat(u"0.00"_qs, number);
  return Value.left(1).toUpper() + Value.mid(1);
}

// A text as the edit text hook gives it to the editor.
QString FormattedForEditing(const QString& Value) {
  Extended number = 0;
  if (TryStrToFloat(Value, number)) return FormatFloat(u"0.00"_qs, number);
  return Value.toUpper();
}

// The kinds whose editor takes the grid's edit mask: the text kinds and
// the masked edit with a button.
bool TakesEditMask(TEditorType Kind) {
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
    case edPassword:
    case edValidChars:
    case edMaskEditBtn: return true;
    default: return false;
  }
}

// The kinds whose editor takes a length limit: the text kinds and the
// edits with a button (the grid's edit length), the combos (its combo
// length).
bool TakesLengthLimit(TEditorType Kind) {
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
    case edPassword:
    case edValidChars:
    case edComboEdit:
    case edComboList:
    case edEditBtn:
    case edNumericEditBtn:
    case edFloatEditBtn:
    case edMaskEditBtn:
    case edUnitEditBtn:
    case edNumericUnitEditBtn:
    case edFloatUnitEditBtn: return true;
    default: return false;
  }
}

class ValueKeptWalk : public gridedittest::GridEditorFixture {
 protected:
  ValueKeptWalk() : GridEditorFixture({760, 600, 140}) {}
  void SetUp() override {
    RegisterGridDropDownEditors();
    FSaved = FormatSettings;
    FormatSettings.DateSeparator = u'.';
    FormatSettings.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    FormatSettings.TimeSeparator = u':';
    FormatSettings.DecimalSeparator = u'.';
    GridEditorFixture::SetUp();
    // An error an editor raises is recorded as an event (a message box
    // would wait for a person).
    Application->OnException = [this](TObject*, const Exception& E) { Fired << u"raised "_qs + E.Message(); };
  }
  void TearDown() override {
    Application->OnException = nullptr;
    // A program's editor frees its control while the grid it sits on
    // still exists.
    FLink.reset();
    GridEditorFixture::TearDown();
    FormatSettings = FSaved;
  }
  void PrepareGrid() override {
    Grid->Combobox()->Items()->SetCommaText(u"Alpha,Beta,BETA"_qs);
    Grid->BtnUnitEdit()->Units()->SetCommaText(u"kg,g"_qs);
    TKitDetailDropDown* detail = DetailPickerDropDown(Grid.get());
    for (const char* c : {"Alpha", "Beta", "BETA"}) detail->Items()->Add()->SetCaption(QString::fromLatin1(c));
    TKitMultiColumnDropDown* columns = GridDropDown(Grid.get());
    columns->Columns()->Add();
    for (const char* c : {"Alpha", "Beta", "BETA"}) columns->Items()->Add()->Text()->Add(QString::fromLatin1(c));
    columns->EndUpdate();
    TKitGridDropDown* grid = KitGridDropDown(Grid.get());
    grid->Columns()->Add();
    for (const char* c : {"Alpha", "Beta", "BETA"}) grid->Items()->Add()->Text()->Add(QString::fromLatin1(c));
    grid->EndUpdate();
    TKitImagePickerDropDown* images = ImagePickerDropDown(Grid.get());
    for (const char* c : {"first", "second"}) images->Items()->Add()->SetCaption(QString::fromLatin1(c));
    FOther = new TEdit(Form());
    FOther->SetParent(Form());
    FOther->SetBounds(620, 10, 100, 21);
    // Every change and selection event the grid and its editors have.
    Grid->OnEditChange = [this](TObject*, int, int, const QString& V) { Fired << u"edit change "_qs + V; };
    Grid->OnComboChange = [this](TObject*, int, int, int I, const QString& V) {
      Fired << QStringLiteral("combo change %1 %2").arg(I).arg(V);
    };
    Grid->OnComboObjectChange = [this](TObject*, int, int, int I, const QString& V, TObject*) {
      Fired << QStringLiteral("combo object change %1 %2").arg(I).arg(V);
    };
    Grid->OnColorSelected = [this](TObject*, int, int, TColor&, QString& V) { Fired << u"colour selected "_qs + V; };
    Grid->OnImageSelected = [this](TObject*, int, int, int& I) { Fired << QStringLiteral("image selected %1").arg(I); };
    Grid->OnDateTimeChange = [this](TObject*, int, int, TDateTime) { Fired << u"date time change"_qs; };
    Grid->OnUnitChanged = [this](TObject*, int, int, const QString& U) { Fired << u"unit changed "_qs + U; };
    Grid->OnCheckBoxChange = [this](TObject*, int, int, bool) { Fired << u"check box change"_qs; };
  }

  // A fresh grid with the kind in column 1, under the setting.
  void Begin(const TGridKind& K, TGridSetting Setting) {
    Restart(K.Kind, QString());
    if (Setting == gsDecorated)
      Grid->OnGetDisplText = [](TObject*, int, int, QString& Value) { Value = u"["_qs + Value + u"]"_qs; };
    if (Setting == gsVirtual) {
      Grid->SetVirtualEdit(true);
      Grid->OnGetDisplText = [](TObject*, int, int, QString& Value) { Value = u"["_qs + Value + u"]"_qs; };
    }
    if (Setting == gsEditText)
      Grid->OnGetEditText = [](TObject*, int, int, QString& Value) { Value = FormattedForEditing(Value); };
    if (Setting == gsFormatted)
      Grid->OnGetDisplText = [](TObject*, int, int, QString& Value) { Value = FormattedForDisplay(Value); };
    if (Setting == gsLimited) {
      Grid->SetMaxEditLength(3);
      Grid->SetMaxComboLength(3);
    }
    if (Setting == gsMasked)
      Grid->OnGetEditMask = [](TObject*, int ACol, int, QString& Value) {
        if (ACol == 1) Value = u"00:00;1;_"_qs;
      };
    FLink.reset();
    if (K.Link == lkList) FLink = std::make_unique<TListLink>(nullptr);
    if (K.Link == lkText) FLink = std::make_unique<gridedittest::TPlainEditLink>(nullptr);
    if (K.Link == lkListPopup) FLink = std::make_unique<TListLink>(nullptr);
    if (K.Link == lkTextPopup) FLink = std::make_unique<gridedittest::TPlainEditLink>(nullptr);
    if (K.Link == lkListPopup || K.Link == lkTextPopup) {
      // The same controls on a pop-up form of their own over the cell.
      FLink->SetEditStyle(esPopup);
      FLink->SetName(u"walk"_qs);
      FLink->SetPopupWidth(120);
      FLink->SetPopupHeight(24);
    }
    if (FLink) Grid->SetEditLink(FLink.get());
  }
  // The next case on the kind's grid: Text at (1, 1), the current cell.
  // (The grid's editor has been open on other values before: every case
  // after the first is a later opening too.)
  void Next(const TGridKind& K, const QString& Text) {
    if (Open()) Key(VK_ESCAPE);
    Pump();
    Kind = K.Kind;
    Grid->SetCells(1, 1, Text);
    Grid->SetFocus();
    Grid->SetCol(1);
    Grid->SetRow(1);
    Pump();
  }
  // The editor of the current cell is open (a control of its own or the
  // text editor).
  bool Open() const {
    return Grid->SpecialEditor() || Grid->CustomEditorOpen() || (Grid->NormalEdit() && Grid->NormalEdit()->Visible());
  }
  void OpenEditor() {
    Key(VK_F2);
    Pump();
  }
  int LinkChanges() const {
    auto* list = dynamic_cast<TListLink*>(FLink.get());
    return list ? list->Changes : 0;
  }

  // The one choice an opening makes by the grid's settings: a list combo
  // under AutoComboSelect (on by default) opened on a text that is none of
  // its items selects its first item and tells the program of it once, as
  // that setting asks (the cell keeps its text all the same). The walk
  // accepts those two events of an opening and no other.
  QStringList WithoutAutoSelection(const TGridKind& K, QStringList Events) const {
    if (K.Kind != edComboList || !Grid->Navigation()->AutoComboSelect()) return Events;
    Events.removeIf([](const QString& e) {
      return e.startsWith(u"combo change 0 "_qs) || e.startsWith(u"combo object change 0 "_qs);
    });
    return Events;
  }
  void Leave(const TGridKind& K, TGridWay Way) {
    auto popup = [] {
      Key(VK_DOWN, TShiftState{ssAlt});
      Pump();
    };
    switch (Way) {
      case gwEscape: Key(VK_ESCAPE); break;
      case gwClickAway: ClickCell(3, 3); break;
      case gwOtherControl:
        FOther->SetFocus();
        Pump();
        ClickCell(3, 3);
        break;
      case gwEnter: Key(VK_RETURN); break;
      case gwTab: Key(VK_TAB); break;
      case gwShiftTab: Key(VK_TAB, TShiftState{ssShift}); break;
      case gwArrowDown: Key(VK_DOWN); break;
      case gwArrowRight: Key(VK_RIGHT); break;
      case gwArrowLeft: Key(VK_LEFT); break;
      case gwPopupEscape:
        popup();
        Key(VK_ESCAPE);
        Pump();
        ClickCell(3, 3);
        break;
      case gwPopupClosed:
        popup();
        popup();
        ClickCell(3, 3);
        break;
      case gwPopupEnter:
        popup();
        Key(VK_RETURN);
        Pump();
        if (Open()) ClickCell(3, 3);
        break;
      case gwSecondOpening:
        Key(VK_ESCAPE);
        Pump();
        Grid->SetCol(1);
        Grid->SetRow(1);
        // (What the second opening fires counts with what the leaving
        // fires: neither is a change.)
        OpenEditor();
        Fired = WithoutAutoSelection(K, Fired);
        if (K.Popup) {
          popup();
          Key(VK_ESCAPE);
          Pump();
        }
        if (Open()) Key(VK_ESCAPE);
        break;
      case gwStyleSwitched:
        Grid->SetComponentStyle(tsOffice2019Black);
        Pump();
        Key(VK_ESCAPE);
        break;
      case gwKindSwitched:
        Kind = edNormal;
        ClickCell(3, 3);
        break;
      case gwDeleteAtEnd:
      case gwBackAtStart: {
        const QString before = EditorText();
        Key(Way == gwDeleteAtEnd ? VK_END : VK_HOME);
        Key(Way == gwDeleteAtEnd ? VK_DELETE : VK_BACK);
        Pump();
        // (A key that changed what the editor shows makes no case.)
        if (EditorText() != before)
          KeysChanged =
              QStringLiteral("the keys changed the editor's text from \"%1\" to \"%2\"").arg(before, EditorText());
        ClickCell(3, 3);
        break;
      }
    }
    Pump();
  }

  // The text of the control that has the focus.
  static QString EditorText() {
    TWinControl* focus = Screen->ActiveControl();
    return focus ? focus->Text() : QString();
  }

  void FocusOther() {
    FOther->SetFocus();
    Pump();
  }

  QStringList Fired;
  QString KeysChanged;  // what keys meant to change nothing changed

 private:
  TFormatSettings FSaved;
  std::unique_ptr<TEditLink> FLink;
  TEdit* FOther = nullptr;
};

// Every start value the run takes: the table, and the seeded texts (which
// are left by the ways that leave a control without committing).
std::vector<TStartText> TextsOfTheRun() {
  std::vector<TStartText> texts = StartTexts();
  for (const QString& t : SeededTexts()) texts.push_back({u"seeded \""_qs + t + u"\""_qs, t, {}, true});
  return texts;
}

}  // namespace

TEST_F(ValueKeptWalk, EveryGridEditorLeftUnchangedKeepsItsCellAndFiresNothing) {
  QStringList failures;
  int cases = 0;
  const QString only = qEnvironmentVariable("KIT_VALUEKEPT_KIND");
  const QString onlySetting = qEnvironmentVariable("KIT_VALUEKEPT_SETTING");
  for (const TGridKind& kind : GridKinds()) {
    if (!only.isEmpty() && QString::fromLatin1(kind.Name) != only) continue;
    for (const TGridSettingInfo& setting : kGridSettings) {
      if (!onlySetting.isEmpty() && QString::fromLatin1(setting.Name) != onlySetting) continue;
      if (setting.Longer && onlySetting.isEmpty() && qEnvironmentVariable("KIT_VALUEKEPT_SETTINGS") != u"all"_qs)
        continue;
      if (setting.Setting == gsLimited && !TakesLengthLimit(kind.Kind)) continue;
      if (setting.Setting == gsMasked && !TakesEditMask(kind.Kind)) continue;
      Begin(kind, setting.Setting);
      for (const TStartText& start : TextsOfTheRun()) {
        for (const TGridWayInfo& way : kGridWays) {
          if (way.NeedsPopup && !kind.Popup) continue;
          if (way.Commits && start.Seeded) continue;
          if (way.Way == gwArrowDown && kind.ArrowsStay) continue;
          if (way.NeedsCaret && !MovesACaret(kind)) continue;
          const QString name = QStringLiteral("%1, %2, %3, %4")
                                   .arg(QString::fromLatin1(kind.Name), QString::fromLatin1(setting.Name), start.Name,
                                        QString::fromLatin1(way.Name));
          SCOPED_TRACE(name.toStdString());
          if (qEnvironmentVariableIsSet("KIT_VALUEKEPT_TRACE")) fprintf(stderr, "case %s\n", qPrintable(name));
          ++cases;
          Next(kind, start.Text);
          Fired.clear();
          OpenEditor();
          if (!Open()) {
            failures << name + u": the editor did not open"_qs;
            continue;
          }
          QStringList wrong;
          // An editor that only opened holds no change of the person's.
          if (auto* edit = dynamic_cast<TCustomEdit*>(Screen->ActiveControl()); edit && edit->Modified())
            wrong << u"the editor reads as modified as it opens"_qs;
          // Opening alone is no choice of the person's: it fires none of the
          // change and selection events recorded, and raises no error. (The
          // questions the grid asks as an editor opens, OnGetEditorType,
          // OnGetEditText, OnGetEditorProp, OnGetEditMask and the lists'
          // before-drop-down calls, are not recorded: they tell of no value.)
          if (const QStringList opening = WithoutAutoSelection(kind, Fired); !opening.isEmpty())
            wrong << u"the opening fired "_qs + opening.join(u"; "_qs);
          Fired.clear();
          KeysChanged.clear();
          const int linkChanges = LinkChanges();
          Leave(kind, way.Way);
          // The stored text, not the text a display hook shows of it.
          const QString cell = Grid->GridCells(1, 1);
          const bool respelled = way.Commits && start.CommitReadings.contains(cell);
          if (cell != start.Text && !respelled) wrong << QStringLiteral("the cell holds \"%1\"").arg(cell);
          // (A committing key tells of the value it stored in its spelling.)
          if (!Fired.isEmpty() && !respelled) wrong << u"fired "_qs + Fired.join(u"; "_qs);
          if (LinkChanges() != linkChanges) wrong << u"the program's list fired a change"_qs;
          if (way.Closes && Open() && !(way.Way == gwEnter && kind.EnterStays)) wrong << u"the editor is still open"_qs;
          if (way.Way == gwArrowDown && Grid->Row() == 1) wrong << u"the arrow did not leave the cell"_qs;
          if (!KeysChanged.isEmpty()) wrong << KeysChanged;
          if (!wrong.isEmpty()) failures << name + u": "_qs + wrong.join(u", "_qs);
        }
      }
    }
  }
  EXPECT_GT(cases, 0);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " cases:\n"
                                  << failures.join(u'\n').toStdString();
}

// ---------------------------------------------------------------------------
// The form controls of a cell's text (a CONTROL tag).

namespace {

struct TFormControlKind {
  const char* Name;
  const char* Type;
  const char* Extra;      // the tag's other attributes
  bool ListOnly = false;  // a combo that picks from its list only
};

const TFormControlKind kFormControlKinds[] = {
    {"edit", "EDIT", ""},
    {"edit with a length shorter than the value", "EDIT", " MAXLEN=\"3\""},
    {"password", "PASSWORD", ""},
    {"mask edit whose mask the value does not fit", "MASK", " PROP=\"00:00;1;_\""},
    {"combo", "COMBO", ""},
    {"combo with a length shorter than the value", "COMBO", " MAXLEN=\"3\""},
    {"list-only combo", "COMBO", "", true},
    {"list-only combo with a length shorter than the value", "COMBO", " MAXLEN=\"3\"", true},
};

enum TFormControlWay {
  fwEscape,
  fwEnter,
  fwTab,
  fwClickAway,
  fwOtherControl,
  fwListClosed,
  fwSecondOpening,
  fwStyleSwitched,
  fwDeleteAtEnd,
  fwBackAtStart,
};

struct TFormControlWayInfo {
  TFormControlWay Way;
  const char* Name;
  bool Combo = true;     // walked with a combo
  bool TextLike = true;  // walked with an edit
};

const TFormControlWayInfo kFormControlWays[] = {
    {fwEscape, "Escape (the list first, then the control)"},
    {fwEnter, "Enter"},
    {fwTab, "Tab"},
    {fwClickAway, "a click on another cell"},
    {fwOtherControl, "the focus moved to another control"},
    {fwListClosed, "the list closed with Alt+Up", true, false},
    {fwSecondOpening, "Escape, a second opening, Escape"},
    {fwStyleSwitched, "the grid's style switched while open, then Escape"},
    {fwDeleteAtEnd, "End, Delete (nothing after the caret), then a click away", false, true},
    {fwBackAtStart, "Home, Back (nothing before the caret), then a click away", false, true},
};

QString FormControlTag(const TFormControlKind& K, const QString& Value) {
  return QStringLiteral("<CONTROL TYPE=\"%1\" ID=\"c\" VALUE=\"%2\" WIDTH=\"90\"%3>")
      .arg(QLatin1String(K.Type), Value, QLatin1String(K.Extra));
}

}  // namespace

TEST_F(ValueKeptWalk, EveryFormControlOfACellLeftUnchangedKeepsItsTagAndFiresNothing) {
  QStringList failures;
  int cases = 0;
  // The manual clock: the clicks that open a control a second apart, no
  // double click.
  vcltest::TManualClock clock;
  Grid->SetEnableHTML(true);
  Grid->SetColWidths(1, 200);
  Grid->SetRowHeights(1, 36);
  // The program's list: the grid's items, the combo editable unless it is
  // list-only.
  const TFormControlKind* current = nullptr;
  Grid->OnControlComboList = [&current](TObject*, int, int, const QString&, const QString&, const QString&,
                                        TStringList* Values, bool& Edit, int&) {
    Values->SetCommaText(u"Alpha,Beta,BETA"_qs);
    Edit = !current->ListOnly;
  };
  Grid->OnControlComboSelect = [this](TObject*, int, int, int Index, const QString&, const QString& Value) {
    Fired << QStringLiteral("combo select %1 %2").arg(Index).arg(Value);
  };
  QStringList done;
  Grid->OnControlEditDone = [&done](TObject*, int, int, const QString&, const QString&, const QString& Value) {
    done << Value;
  };
  auto open = [this, &clock] {
    clock.Advance(1000);
    const TRect r = Grid->FormControlRect(1, 1, u"c"_qs);
    if (r.IsEmpty()) return false;
    vcltest::Click(Grid.get(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    Pump();
    return Grid->FormControlEditing();
  };
  for (const TFormControlKind& kind : kFormControlKinds) {
    current = &kind;
    const bool combo = QLatin1String(kind.Type) == u"COMBO"_qs;
    for (const TStartText& start : StartTexts()) {
      // (A tag's value holds no line break.)
      if (start.Text.contains(u'\n') || start.Text.contains(u'\r')) continue;
      for (const TFormControlWayInfo& way : kFormControlWays) {
        if (combo ? !way.Combo : !way.TextLike) continue;
        const QString name =
            QStringLiteral("%1, %2, %3").arg(QString::fromLatin1(kind.Name), start.Name, QString::fromLatin1(way.Name));
        SCOPED_TRACE(name.toStdString());
        if (qEnvironmentVariableIsSet("KIT_VALUEKEPT_TRACE")) fprintf(stderr, "case %s\n", qPrintable(name));
        ++cases;
        const QString cell = u"Value: "_qs + FormControlTag(kind, start.Text);
        Next(GridKinds().front(), cell);
        Fired.clear();
        if (!open()) {
          failures << name + u": the control's editor did not open"_qs;
          continue;
        }
        // Opening alone selects nothing of the person's.
        const QString opening = Fired.isEmpty() ? QString() : u"the opening fired "_qs + Fired.join(u"; "_qs);
        Fired.clear();
        done.clear();
        KeysChanged.clear();
        auto escape = [combo, this] {
          // An open list takes the first Escape.
          if (combo && Grid->FormControlCombo()->DroppedDown()) Key(VK_ESCAPE);
          Pump();
          if (Grid->FormControlEditing()) Key(VK_ESCAPE);
          Pump();
        };
        switch (way.Way) {
          case fwEscape: escape(); break;
          case fwEnter: Key(VK_RETURN); break;
          case fwTab: Key(VK_TAB); break;
          case fwClickAway: ClickCell(3, 3); break;
          case fwOtherControl: FocusOther(); break;
          case fwListClosed: Key(VK_UP, TShiftState{ssAlt}); break;
          case fwSecondOpening:
            escape();
            if (!open()) {
              failures << name + u": the second opening did not open"_qs;
              continue;
            }
            // (What the second opening fires counts with the leaving.)
            done.clear();
            escape();
            break;
          case fwStyleSwitched:
            Grid->SetComponentStyle(tsOffice2019Black);
            Pump();
            escape();
            break;
          case fwDeleteAtEnd:
          case fwBackAtStart: {
            const QString before = EditorText();
            Key(way.Way == fwDeleteAtEnd ? VK_END : VK_HOME);
            Key(way.Way == fwDeleteAtEnd ? VK_DELETE : VK_BACK);
            Pump();
            if (EditorText() != before)
              KeysChanged =
                  QStringLiteral("the keys changed the editor's text from \"%1\" to \"%2\"").arg(before, EditorText());
            ClickCell(3, 3);
            break;
          }
        }
        Pump();
        if (Grid->FormControlEditing() && Grid->FormControlCombo() && Grid->FormControlCombo()->Visible()) {
          // A combo left by a way that keeps its list ends with the list.
          if (Grid->FormControlCombo()->DroppedDown()) Key(VK_ESCAPE);
          Pump();
        }
        QStringList wrong;
        if (!opening.isEmpty()) wrong << opening;
        const QString held = Grid->GridCells(1, 1);
        if (held != cell) wrong << QStringLiteral("the cell holds \"%1\"").arg(held);
        if (!Fired.isEmpty()) wrong << u"fired "_qs + Fired.join(u"; "_qs);
        if (Grid->FormControlEditing()) wrong << u"the control is still edited"_qs;
        // The end of the edit tells the value the control holds.
        for (const QString& d : done)
          if (d != start.Text) wrong << QStringLiteral("the end of the edit told \"%1\"").arg(d);
        if (!KeysChanged.isEmpty()) wrong << KeysChanged;
        if (!wrong.isEmpty()) failures << name + u": "_qs + wrong.join(u", "_qs);
      }
    }
  }
  Grid->OnControlComboList = nullptr;
  Grid->OnControlComboSelect = nullptr;
  Grid->OnControlEditDone = nullptr;
  EXPECT_GT(cases, 0);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " cases:\n"
                                  << failures.join(u'\n').toStdString();
}

// ---------------------------------------------------------------------------
// The drop-downs and pickers on their own.

namespace {

// A start value of a control: what is set, by name.
struct TPickerStart {
  const char* Name;
  std::function<void(TWinControl*)> Set;
};

struct TPickerKind {
  const char* Name;
  // Makes the control on the form; its change and selection events count
  // into *Events.
  std::function<TWinControl*(TForm*, int* Events)> Make;
  std::vector<TPickerStart> Starts;
  // The value, exactly (every property a program reads as the value).
  std::function<QString(TWinControl*)> Value;
  // The part of the value the component stream keeps (its published
  // properties); empty: Value.
  std::function<QString(TWinControl*)> Streamed;
  // Switches the control's kind or mode while its pop-up is open and back
  // (empty: none).
  std::function<void(TWinControl*)> SwitchKind;
  // Enter in the open pop-up is an edit of the value (a line break typed
  // into a memo), not a way of leaving it.
  bool EnterEdits = false;
  // For a control whose text follows its open list: hooks its change and
  // selection events so that each also writes what it told into *Told
  // ("change <value>", "select <value>", the value as Value reads it at
  // that moment, its item with its text); empty for any other control.
  std::function<void(TWinControl*, QStringList* Told)> Tell = {};
  // What Escape on the closed edit may leave instead (empty: nothing
  // else): the grid drop-down looks its text up among the items' lookup
  // texts, in any letter case, and stands on the item found (the text
  // stays as it is).
  std::function<QString(TWinControl*)> EscapeReading = {};
};

QString Exact(double V) { return QString::number(V, 'g', 17); }
TDateTime At(int H, int M, int S, int Ms = 0) { return EncodeTime(H, M, S, Ms); }

template <class T>
T* PickerAs(TWinControl* C) {
  return dynamic_cast<T*>(C);
}

// Sets up a control of class T on the form.
template <class T>
T* PlacedPicker(TForm* Form) {
  auto* c = new T(Form);
  c->SetParent(Form);
  c->SetBounds(80, 40, 200, 21);
  c->SetTabStop(true);
  return c;
}

// The edit's own change event, for every drop-down.
void CountChanges(TKitCustomDropDown* D, int* Events) {
  D->OnChange = [Events](TObject*) { ++*Events; };
}

void AddCaptions(TDetailItems* Items) {
  for (const char* c : {"Alpha", "Beta"}) Items->Add()->SetCaption(QString::fromLatin1(c));
}

template <class T>
void AddRows(T* D) {
  D->Columns()->Add();
  for (const char* c : {"Alpha", "Beta"}) D->Items()->Add()->Text()->Add(QString::fromLatin1(c));
  D->EndUpdate();
}

QString TextAndIndex(const QString& Text, int Index) { return QStringLiteral("%1 | item %2").arg(Text).arg(Index); }

TPickerKind TimePickerKind(bool Seconds) {
  return {
      Seconds ? "time picker" : "time picker without seconds",
      [Seconds](TForm* F, int* Events) -> TWinControl* {
        auto* t = PlacedPicker<TKitTimePickerDropDown>(F);
        t->SetShowSeconds(Seconds);
        CountChanges(t, Events);
        t->OnTimeChange = [Events](TObject*) { ++*Events; };
        return t;
      },
      {{"14:30:45", [](TWinControl* C) { PickerAs<TKitTimePickerDropDown>(C)->SetTime(At(14, 30, 45)); }},
       {"14:30:45.500", [](TWinControl* C) { PickerAs<TKitTimePickerDropDown>(C)->SetTime(At(14, 30, 45, 500)); }},
       {"a day and a time",
        [](TWinControl* C) { PickerAs<TKitTimePickerDropDown>(C)->SetTime(EncodeDate(2024, 3, 5) + At(9, 5, 7)); }}},
      [](TWinControl* C) {
        auto* t = PickerAs<TKitTimePickerDropDown>(C);
        return Exact(t->Time()) + u" | "_qs + t->Text();
      },
      {},
      [](TWinControl* C) {
        auto* t = PickerAs<TKitTimePickerDropDown>(C);
        t->SetShowTimePicker(!t->ShowTimePicker());
        t->SetShowTimePicker(!t->ShowTimePicker());
      }};
}

TPickerKind ColourPickerKind(TColorSelectionStyle Style, const char* Name) {
  return {
      Name,
      [Style](TForm* F, int* Events) -> TWinControl* {
        auto* p = PlacedPicker<TKitColorPickerDropDown>(F);
        p->AddDefaultColors();
        p->SetColorSelectionStyle(Style);
        CountChanges(p, Events);
        p->OnSelect = [Events](TObject*) { ++*Events; };
        return p;
      },
      {{"red, an item",
        [](TWinControl* C) { PickerAs<TKitColorPickerDropDown>(C)->SetSelectedColor(TColor(0x0000FF)); }},
       // (Black is a box of the discrete palette too.)
       {"black, an item", [](TWinControl* C) { PickerAs<TKitColorPickerDropDown>(C)->SetSelectedColor(TColor(0)); }},
       {"a colour that is no item",
        [](TWinControl* C) { PickerAs<TKitColorPickerDropDown>(C)->SetSelectedColor(TColor(0x123456)); }}},
      [](TWinControl* C) {
        auto* p = PickerAs<TKitColorPickerDropDown>(C);
        return QStringLiteral("%1 | item %2")
            .arg(uint(p->SelectedColor()), 8, 16, QLatin1Char('0'))
            .arg(p->ItemIndex());
      },
      // The selected colour is no published property: the stream keeps
      // the item.
      [](TWinControl* C) { return QStringLiteral("item %1").arg(PickerAs<TKitColorPickerDropDown>(C)->ItemIndex()); },
      [Style](TWinControl* C) {
        auto* p = PickerAs<TKitColorPickerDropDown>(C);
        p->SetColorSelectionStyle(Style == csList ? csDiscrete : csList);
        p->SetColorSelectionStyle(Style);
      }};
}

template <class T>
TPickerKind RowsKind(const char* Name, std::function<void(T*)> Setup) {
  return {Name,
          [Setup](TForm* F, int* Events) -> TWinControl* {
            auto* d = PlacedPicker<T>(F);
            AddRows(d);
            Setup(d);
            CountChanges(d, Events);
            d->OnSelect = [Events](TObject*) { ++*Events; };
            return d;
          },
          {{"no item, a text that is none",
            [](TWinControl* C) {
              PickerAs<T>(C)->SetItemIndex(-1);
              PickerAs<T>(C)->SetText(u"none"_qs);
            }},
           {"item 1", [](TWinControl* C) { PickerAs<T>(C)->SetItemIndex(1); }},
           {"an item's text in another letter case",
            [](TWinControl* C) {
              PickerAs<T>(C)->SetItemIndex(-1);
              PickerAs<T>(C)->SetText(u"beta"_qs);
            }}},
          [](TWinControl* C) { return TextAndIndex(PickerAs<T>(C)->Text(), PickerAs<T>(C)->ItemIndex()); },
          [](TWinControl* C) { return PickerAs<T>(C)->Text(); },
          {},
          false,
          [](TWinControl* C, QStringList* Told) {
            auto* d = PickerAs<T>(C);
            auto change = d->OnChange;
            d->OnChange = [d, change, Told](TObject* S) {
              Told->append(u"change "_qs + TextAndIndex(d->Text(), d->ItemIndex()));
              if (change) change(S);
            };
            auto select = d->OnSelect;
            d->OnSelect = [d, select, Told](TObject* S) {
              Told->append(u"select "_qs + TextAndIndex(d->Text(), d->ItemIndex()));
              if (select) select(S);
            };
          }};
}

// The grid drop-down's reading of its text on Escape in the closed edit:
// the item whose lookup text is the text in any letter case, or none.
TPickerKind WithEscapeLookup(TPickerKind Kind) {
  Kind.EscapeReading = [](TWinControl* C) {
    auto* d = PickerAs<TKitGridDropDown>(C);
    int found = -1;
    for (int i = 0; i < d->Items()->Count() && found < 0; ++i)
      if (d->Items()->Items(i)->Text()->Count() > 0 &&
          QString::compare(d->Items()->Items(i)->Text()->Strings(0), d->Text(), Qt::CaseInsensitive) == 0)
        found = i;
    return TextAndIndex(d->Text(), found);
  };
  return Kind;
}

const std::vector<TPickerKind>& PickerKinds() {
  static const std::vector<TPickerKind> kinds = {
      {"plain drop-down",
       [](TForm* F, int* Events) -> TWinControl* {
         auto* d = PlacedPicker<TKitDropDown>(F);
         CountChanges(d, Events);
         return d;
       },
       {{"a text with blanks", [](TWinControl* C) { PickerAs<TKitDropDown>(C)->SetText(u" 7 "_qs); }},
        {"a word", [](TWinControl* C) { PickerAs<TKitDropDown>(C)->SetText(u"Beta"_qs); }}},
       [](TWinControl* C) { return PickerAs<TKitDropDown>(C)->Text(); },
       {},
       {}},
      {"float drop-down, two decimals",
       [](TForm* F, int* Events) -> TWinControl* {
         auto* d = PlacedPicker<TKitDropDown>(F);
         d->SetEditType(etFloat);
         d->SetPrecision(2);
         CountChanges(d, Events);
         return d;
       },
       {{"more decimals than shown", [](TWinControl* C) { PickerAs<TKitDropDown>(C)->SetText(u"12.345"_qs); }}},
       [](TWinControl* C) { return PickerAs<TKitDropDown>(C)->Text(); },
       {},
       {}},
      {"track bar drop-down",
       [](TForm* F, int* Events) -> TWinControl* {
         auto* d = PlacedPicker<TKitTrackBarDropDown>(F);
         CountChanges(d, Events);
         d->OnTrackChange = [Events](TObject*) { ++*Events; };
         return d;
       },
       {{"position 7", [](TWinControl* C) { PickerAs<TKitTrackBarDropDown>(C)->SetPosition(7); }}},
       [](TWinControl* C) {
         auto* d = PickerAs<TKitTrackBarDropDown>(C);
         return QStringLiteral("%1 | %2").arg(d->Position()).arg(d->Text());
       },
       {},
       {}},
      {"memo drop-down",
       [](TForm* F, int* Events) -> TWinControl* {
         auto* d = PlacedPicker<TKitMemoDropDown>(F);
         CountChanges(d, Events);
         d->OnMemoChange = [Events](TObject*) { ++*Events; };
         return d;
       },
       {{"two lines", [](TWinControl* C) { PickerAs<TKitMemoDropDown>(C)->MemoText()->SetText(u"one\r\ntwo"_qs); }},
        {"a blank line between",
         [](TWinControl* C) { PickerAs<TKitMemoDropDown>(C)->MemoText()->SetText(u"one\r\n\r\ntwo"_qs); }}},
       [](TWinControl* C) {
         auto* d = PickerAs<TKitMemoDropDown>(C);
         return d->MemoText()->Text() + u" | "_qs + d->Text();
       },
       {},
       {},
       true},
      {"calculator drop-down, two decimals",
       [](TForm* F, int* Events) -> TWinControl* {
         auto* d = PlacedPicker<TKitCalculatorDropdown>(F);
         d->SetPrecision(2);
         CountChanges(d, Events);
         return d;
       },
       {{"more decimals than shown",
         [](TWinControl* C) { PickerAs<TKitCalculatorDropdown>(C)->SetText(u"12.345"_qs); }},
        {"a text that is no number", [](TWinControl* C) { PickerAs<TKitCalculatorDropdown>(C)->SetText(u"none"_qs); }}},
       [](TWinControl* C) { return PickerAs<TKitCalculatorDropdown>(C)->Text(); },
       {},
       {}},
      {"detail drop-down",
       [](TForm* F, int* Events) -> TWinControl* {
         auto* d = PlacedPicker<TKitDetailDropDown>(F);
         AddCaptions(d->Items());
         CountChanges(d, Events);
         d->OnSelect = [Events](TObject*) { ++*Events; };
         return d;
       },
       {{"item 0", [](TWinControl* C) { PickerAs<TKitDetailDropDown>(C)->SetItemIndex(0); }},
        {"item 1", [](TWinControl* C) { PickerAs<TKitDetailDropDown>(C)->SetItemIndex(1); }},
        {"no item, a text that is none",
         [](TWinControl* C) {
           PickerAs<TKitDetailDropDown>(C)->SetItemIndex(-1);
           PickerAs<TKitDetailDropDown>(C)->SetText(u"none"_qs);
         }}},
       [](TWinControl* C) {
         auto* d = PickerAs<TKitDetailDropDown>(C);
         return TextAndIndex(d->Text(), d->ItemIndex());
       },
       {},
       {}},
      {"image picker drop-down",
       [](TForm* F, int* Events) -> TWinControl* {
         auto* d = PlacedPicker<TKitImagePickerDropDown>(F);
         for (const char* c : {"first", "second"}) d->Items()->Add()->SetCaption(QString::fromLatin1(c));
         CountChanges(d, Events);
         d->OnSelect = [Events](TObject*) { ++*Events; };
         return d;
       },
       {{"item 0", [](TWinControl* C) { PickerAs<TKitImagePickerDropDown>(C)->SetItemIndex(0); }},
        {"item 1", [](TWinControl* C) { PickerAs<TKitImagePickerDropDown>(C)->SetItemIndex(1); }},
        {"no item", [](TWinControl* C) { PickerAs<TKitImagePickerDropDown>(C)->SetItemIndex(-1); }}},
       [](TWinControl* C) {
         auto* d = PickerAs<TKitImagePickerDropDown>(C);
         return TextAndIndex(d->Text(), d->ItemIndex());
       },
       {},
       {}},
      TimePickerKind(true),
      TimePickerKind(false),
      ColourPickerKind(csList, "colour picker, list"),
      ColourPickerKind(csDiscrete, "colour picker, discrete"),
      ColourPickerKind(csColorCube, "colour picker, cube"),
      ColourPickerKind(csSpectrum, "colour picker, spectrum"),
      RowsKind<TKitMultiColumnDropDown>("multi-column drop-down", [](TKitMultiColumnDropDown*) {}),
      WithEscapeLookup(RowsKind<TKitGridDropDown>("grid drop-down, lookup", [](TKitGridDropDown*) {})),
      WithEscapeLookup(RowsKind<TKitGridDropDown>(
          "grid drop-down, narrowing down",
          [](TKitGridDropDown* D) { D->SetLookupMethod(kitgriddropdown::lmNarrowDown); })),
      {"date picker, time shown without seconds",
       [](TForm* F, int* Events) -> TWinControl* {
         auto* p = PlacedPicker<TDateTimePicker>(F);
         p->SetKind(dtkTime);
         p->SetFormat(u"HH:mm"_qs);
         p->OnChange = [Events](TObject*) { ++*Events; };
         return p;
       },
       {{"14:30:45.500 on a day",
         [](TWinControl* C) {
           PickerAs<TDateTimePicker>(C)->SetDateTime(EncodeDate(2024, 3, 5) + At(14, 30, 45, 500));
         }}},
       [](TWinControl* C) { return Exact(PickerAs<TDateTimePicker>(C)->DateTime()); },
       {},
       {}},
      {"date picker, a day with a time",
       [](TForm* F, int* Events) -> TWinControl* {
         auto* p = PlacedPicker<TDateTimePicker>(F);
         p->SetKind(dtkDate);
         p->OnChange = [Events](TObject*) { ++*Events; };
         return p;
       },
       {{"a day at 14:30:45.500",
         [](TWinControl* C) {
           PickerAs<TDateTimePicker>(C)->SetDateTime(EncodeDate(2024, 3, 5) + At(14, 30, 45, 500));
         }}},
       [](TWinControl* C) { return Exact(PickerAs<TDateTimePicker>(C)->DateTime()); },
       {},
       {}},
      {"combined date and time picker",
       [](TForm* F, int* Events) -> TWinControl* {
         auto* p = PlacedPicker<TKitDateTimePicker>(F);
         p->SetKind(KitDateTimePicker::dkDateTime);
         p->OnChange = [Events](TObject*) { ++*Events; };
         p->OnTimeChange = [Events](TObject*) { ++*Events; };
         return p;
       },
       {{"a day at 14:30:45.500",
         [](TWinControl* C) {
           PickerAs<TKitDateTimePicker>(C)->SetDateTime(EncodeDate(2024, 3, 5) + At(14, 30, 45, 500));
         }}},
       [](TWinControl* C) { return Exact(PickerAs<TKitDateTimePicker>(C)->DateTime()); },
       {},
       {}},
      {"masked edit whose mask the values do not fit",
       [](TForm* F, int* Events) -> TWinControl* {
         auto* m = PlacedPicker<TMaskEdit>(F);
         m->SetEditMask(u"00:00;1;_"_qs);
         m->OnChange = [Events](TObject*) { ++*Events; };
         return m;
       },
       {{"a word", [](TWinControl* C) { PickerAs<TMaskEdit>(C)->SetText(u"none"_qs); }},
        {"five digits", [](TWinControl* C) { PickerAs<TMaskEdit>(C)->SetText(u"12345"_qs); }},
        {"nothing", [](TWinControl* C) { PickerAs<TMaskEdit>(C)->SetText(QString()); }}},
       [](TWinControl* C) {
         auto* m = PickerAs<TMaskEdit>(C);
         return m->Text() + u" | "_qs + m->EditText() + (m->Modified() ? u" | modified"_qs : QString());
       },
       {},
       {}},
      {"float spin edit, two decimals",
       [](TForm* F, int* Events) -> TWinControl* {
         auto* s = PlacedPicker<TKsgSpinEdit>(F);
         s->SetSpinType(KsgSpin::sptFloat);
         s->SetPrecision(2);
         s->OnChange = [Events](TObject*) { ++*Events; };
         return s;
       },
       {{"more decimals than shown", [](TWinControl* C) { PickerAs<TKsgSpinEdit>(C)->SetFloatValue(12.345); }}},
       [](TWinControl* C) {
         auto* s = PickerAs<TKsgSpinEdit>(C);
         return Exact(s->FloatValue()) + u" | "_qs + s->Text();
       },
       {},
       {}},
  };
  return kinds;
}

enum TPickerWay {
  pwFocusInOut,
  pwPopupEscape,
  pwPopupClosed,
  pwPopupEnter,
  pwPopupFocusAway,
  pwPopupMovedEscape,
  pwPopupStillKeyEnter,
  pwSecondOpening,
  pwStyleSwitched,
  pwKindSwitched,
  pwStream,
  pwClosedKeys,
};

// A key pressed on the focused control, with its modifiers.
struct TPress {
  Word Key;
  TShiftState Shift = TShiftState();
};

struct TPickerWayInfo {
  TPickerWay Way;
  const char* Name;
  // The keys pressed in the open pop-up (the moving ways).
  std::vector<Word> Keys = {};
  // For a key that moves nothing: the item the list must stand on (-1 the
  // first, 1 the last, 0 any).
  int Edge = 0;
  // Wheel notches turned over the open list after the keys (positive: away
  // from the user).
  int Wheel = 0;
  // Walked only with a control whose text follows its open list.
  bool FollowingOnly = false;
  // The keys pressed on the closed control (the closed ways): each may open
  // or close a pop-up, and none is left open at the end.
  std::vector<TPress> Presses = {};
  // The pop-up was opened on another value and cancelled once before the
  // start value was set (what it kept of that opening must not come back).
  bool OpenedBefore = false;
  // A drop-down's undo is off (CanUndo): Escape on the closed edit is the
  // edit's own key (the other controls have no such setting: not walked).
  bool NoUndo = false;
};

const TPickerWayInfo kPickerWays[] = {
    {pwFocusInOut, "focus in and out"},
    {pwPopupEscape, "the pop-up opened and cancelled with Escape"},
    {pwPopupClosed, "the pop-up opened and closed with Alt+Down"},
    // (Enter in a pop-up nobody moved in picks nothing; a date picker's
    // calendar closed with Enter is the way above.)
    {pwPopupEnter, "the pop-up opened, Enter at once"},
    {pwPopupFocusAway, "the pop-up opened, then the focus moved away"},
    {pwPopupMovedEscape, "the pop-up opened, Page Down, Escape", {VK_NEXT}},
    {pwPopupMovedEscape, "the pop-up opened, Down, Escape", {VK_DOWN}},
    {pwPopupMovedEscape, "the pop-up opened, Page Down, Page Up, Escape", {VK_NEXT, VK_PRIOR}},
    {pwPopupMovedEscape, "the pop-up opened, Down, Up, Escape", {VK_DOWN, VK_UP}, 0, 0, true},
    {pwPopupMovedEscape, "the pop-up opened, Page Down, Down, Escape", {VK_NEXT, VK_DOWN}, 0, 0, true},
    {pwPopupMovedEscape, "the pop-up opened, a wheel step down, Escape", {}, 0, -1, true},
    {pwPopupMovedEscape, "the pop-up opened, Down, a wheel step up, Escape", {VK_DOWN}, 0, 1, true},
    // Keys that find or move to nothing in an item list: a letter no item
    // starts with; Home, Left and Up on the first item; End, Right and Down
    // on the last.
    {pwPopupStillKeyEnter, "the pop-up opened, a letter no item starts with, Enter", {'Q'}},
    {pwPopupStillKeyEnter, "the pop-up opened, Home on the first item, Enter", {VK_HOME}, -1},
    {pwPopupStillKeyEnter, "the pop-up opened, Left on the first item, Enter", {VK_LEFT}, -1},
    {pwPopupStillKeyEnter, "the pop-up opened, Up on the first item, Enter", {VK_UP}, -1},
    {pwPopupStillKeyEnter, "the pop-up opened, End on the last item, Enter", {VK_END}, 1},
    {pwPopupStillKeyEnter, "the pop-up opened, Right on the last item, Enter", {VK_RIGHT}, 1},
    {pwPopupStillKeyEnter, "the pop-up opened, Down on the last item, Enter", {VK_DOWN}, 1},
    {pwSecondOpening, "two openings, each cancelled"},
    {pwStyleSwitched, "the component style switched while open, then Escape"},
    {pwKindSwitched, "the selection style or mode switched while open, then Escape"},
    {pwStream, "written to a component stream and read back"},
    // Keys on the closed control: Escape finds no pop-up to cancel, Alt+Up
    // and F4 open the pop-up and close it again, Escape after a pop-up
    // closed without a cancel.
    {pwClosedKeys, "Escape on the closed control", {}, 0, 0, false, {{VK_ESCAPE}}},
    {pwClosedKeys, "Escape twice on the closed control", {}, 0, 0, false, {{VK_ESCAPE}, {VK_ESCAPE}}},
    {pwClosedKeys,
     "a pop-up opened on another value and cancelled before the value was set, Escape on the closed control",
     {},
     0,
     0,
     false,
     {{VK_ESCAPE}},
     true},
    {pwClosedKeys, "Alt+Up on the closed control and again", {}, 0, 0, false, {{VK_UP, TShiftState{ssAlt}}, {VK_UP, TShiftState{ssAlt}}}},
    {pwClosedKeys, "F4 on the closed control and again", {}, 0, 0, false, {{VK_F4}, {VK_F4}}},
    {pwClosedKeys,
     "the pop-up opened and closed with Alt+Down, then Escape on the closed control",
     {},
     0,
     0,
     false,
     {{VK_DOWN, TShiftState{ssAlt}}, {VK_DOWN, TShiftState{ssAlt}}, {VK_ESCAPE}}},
    {pwClosedKeys, "undo off, Escape on the closed control", {}, 0, 0, false, {{VK_ESCAPE}}, false, true},
    {pwClosedKeys,
     "undo off, a pop-up opened on another value and cancelled before the value was set, Escape on the closed "
     "control",
     {},
     0,
     0,
     false,
     {{VK_ESCAPE}},
     true,
     true},
    {pwClosedKeys,
     "undo off, the pop-up opened and closed with Alt+Down, then Escape on the closed control",
     {},
     0,
     0,
     false,
     {{VK_DOWN, TShiftState{ssAlt}}, {VK_DOWN, TShiftState{ssAlt}}, {VK_ESCAPE}},
     false,
     true},
};

// The item list of a picker whose pop-up is one (a letter looks up an item
// in it), with the item it stands on; nullopt for any other control.
struct TItemList {
  int Index;
  int Count;
  // A typed letter looks up an item (false: it is typed into the text).
  bool LetterLooksUp = true;
};

std::optional<TItemList> ItemListOf(TWinControl* C) {
  if (auto* d = dynamic_cast<TKitDetailDropDown*>(C)) return TItemList{d->ItemIndex(), d->Items()->Count(), false};
  if (auto* d = dynamic_cast<TKitImagePickerDropDown*>(C)) return TItemList{d->ItemIndex(), d->Items()->Count()};
  if (auto* d = dynamic_cast<TKitColorPickerDropDown*>(C)) {
    if (d->ColorSelectionStyle() == csList) return TItemList{d->ItemIndex(), d->Colors()->Count()};
    if (d->ColorSelectionStyle() == csDiscrete) return TItemList{-2, 0};  // a palette: no edge in items
  }
  // A table opens on the row of its item, on its first row without one;
  // a letter in a narrowing table is typed into the narrowing text.
  if (auto* d = dynamic_cast<TKitMultiColumnDropDown*>(C))
    return TItemList{std::max(d->ItemIndex(), 0), d->Items()->Count()};
  if (auto* d = dynamic_cast<TKitGridDropDown*>(C))
    return TItemList{std::max(d->ItemIndex(), 0), d->Items()->Count(),
                     d->LookupMethod() != kitgriddropdown::lmNarrowDown};
  return std::nullopt;
}

// Pumps for a few milliseconds, so that a timer running in the pop-up (a
// clock's hand moving every millisecond) has ticked.
void PumpAWhile() {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 20) {
    Pump();
    QThread::msleep(1);
  }
  Pump();
}

class PickerValueKeptWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    FSaved = FormatSettings;
    FormatSettings.TimeSeparator = u':';
    FormatSettings.DecimalSeparator = u'.';
    // An error a control raises is recorded (a message box would wait for
    // a person).
    Application->OnException = [this](TObject*, const Exception& E) { Raised << E.Message(); };
  }
  void TearDown() override {
    Application->OnException = nullptr;
    FormatSettings = FSaved;
  }

  void NewForm() {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(100, 100, 400, 300);
    Other = new TEdit(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(80, 200, 120, 21);
    ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
    Other->SetFocus();
    Pump();
  }

  // Opens the pop-up as a person does: Alt+Down in the focused control
  // (F4 for the date pickers).
  static void OpenPopup(TWinControl* C) {
    if (dynamic_cast<TKitCustomDropDown*>(C)) Key(VK_DOWN, TShiftState{ssAlt});
    else Key(VK_F4);
    Pump();
  }

  std::unique_ptr<TForm> Form;
  TEdit* Other = nullptr;
  QStringList Raised;

 private:
  TFormatSettings FSaved;
};

}  // namespace

TEST_F(PickerValueKeptWalk, EveryDropDownAndPickerLeftUnchangedKeepsItsValueAndFiresNothing) {
  QStringList failures;
  int cases = 0;
  // (Outlives every form of the walk: a control freed with its form may
  // still tell.)
  QStringList told;
  for (const TPickerKind& kind : PickerKinds()) {
    for (const TPickerStart& start : kind.Starts) {
      for (const TPickerWayInfo& way : kPickerWays) {
        if (way.Way == pwKindSwitched && !kind.SwitchKind) continue;
        if (way.FollowingOnly && !kind.Tell) continue;
        const QString name =
            QStringLiteral("%1, %2, %3")
                .arg(QString::fromLatin1(kind.Name), QString::fromLatin1(start.Name), QString::fromLatin1(way.Name));
        SCOPED_TRACE(name.toStdString());
        if (qEnvironmentVariableIsSet("KIT_VALUEKEPT_TRACE")) fprintf(stderr, "case %s\n", qPrintable(name));
        ++cases;
        NewForm();
        int events = 0;
        TWinControl* control = kind.Make(Form.get(), &events);
        if (way.NoUndo) {
          auto* d = dynamic_cast<TKitCustomDropDown*>(control);
          if (!d) {
            --cases;
            Form.reset();
            continue;
          }
          d->SetCanUndo(false);
        }
        if (way.OpenedBefore) {
          // On another start value (the next of the kind's), so that what
          // that opening kept differs from the value set afterwards.
          const size_t at = size_t(&start - kind.Starts.data());
          kind.Starts[(at + 1) % kind.Starts.size()].Set(control);
          Pump();
          control->SetFocus();
          Pump();
          OpenPopup(control);
          Key(VK_ESCAPE);
          Pump();
          Other->SetFocus();
          Pump();
        }
        start.Set(control);
        Pump();
        const QString before = kind.Value(control);
        const QString escapeRead = kind.EscapeReading ? kind.EscapeReading(control) : before;
        events = 0;
        Raised.clear();
        auto* drop = dynamic_cast<TKitCustomDropDown*>(control);
        // What a control whose text follows its list tells, from the
        // opening on, and how many of it the cancel told.
        told.clear();
        if (kind.Tell) kind.Tell(control, &told);
        // (What a program reads as it is told: the text with its item.)
        const QString textBefore = kind.Tell ? kind.Value(control) : QString();
        QString textAtCancel;
        qsizetype toldBeforeCancel = 0;
        QStringList untold;
        QStringList readByClose;
        QStringList wrong;
        switch (way.Way) {
          case pwFocusInOut:
            control->SetFocus();
            Pump();
            Other->SetFocus();
            break;
          case pwPopupEscape:
            control->SetFocus();
            Pump();
            OpenPopup(control);
            Key(VK_ESCAPE);
            Pump();
            Other->SetFocus();
            break;
          case pwPopupClosed:
            control->SetFocus();
            Pump();
            OpenPopup(control);
            if (drop) OpenPopup(control);
            else Key(VK_RETURN);
            Pump();
            Other->SetFocus();
            break;
          case pwPopupEnter:
            if (!drop || kind.EnterEdits) continue;
            control->SetFocus();
            Pump();
            OpenPopup(control);
            Key(VK_RETURN);
            Pump();
            if (drop->DroppedDown()) wrong << u"the pop-up is still open"_qs;
            Other->SetFocus();
            break;
          case pwPopupFocusAway:
            control->SetFocus();
            Pump();
            OpenPopup(control);
            Other->SetFocus();
            Pump();
            if (drop && drop->DroppedDown()) drop->HideDropDown(true);
            break;
          case pwPopupMovedEscape:
          case pwPopupStillKeyEnter: {
            if (way.Way == pwPopupStillKeyEnter) {
              const auto list = ItemListOf(control);
              if (!list) continue;
              if (way.Edge == 0 && !list->LetterLooksUp) continue;
              if (way.Edge < 0 && list->Index != 0) continue;
              if (way.Edge > 0 && (list->Count == 0 || list->Index != list->Count - 1)) continue;
            }
            control->SetFocus();
            Pump();
            OpenPopup(control);
            // A control without a pop-up has nothing to move in.
            if (drop && !drop->DroppedDown()) continue;
            if (auto* p = dynamic_cast<TDateTimePicker*>(control); p && !p->DroppedDown()) continue;
            if (dynamic_cast<TMaskEdit*>(control) || dynamic_cast<TKsgSpinEdit*>(control)) continue;
            // Each move is told as it is made: the text a program reads is
            // the text last told.
            const auto toldText = [&] {
              for (qsizetype i = told.size() - 1; i >= 0; --i)
                if (told[i].startsWith(u"change "_qs)) return told[i].mid(7);
              return textBefore;
            };
            for (const Word key : way.Keys) {
              Key(key);
              PumpAWhile();
              if (kind.Tell && kind.Value(control) != toldText())
                untold << QStringLiteral("moved to \"%1\" and told nothing").arg(kind.Value(control));
            }
            if (way.Wheel != 0) {
              TControl* list = nullptr;
              if (auto* m = dynamic_cast<TKitMultiColumnDropDown*>(control)) list = m->ColGrid();
              if (auto* g = dynamic_cast<TKitGridDropDown*>(control)) list = g->GetGrid();
              if (!list) continue;
              vcltest::Wheel(list, way.Wheel, list->Width() / 2, list->Height() / 2);
              PumpAWhile();
              if (kind.Tell && kind.Value(control) != toldText())
                untold << QStringLiteral("wheeled to \"%1\" and told nothing").arg(kind.Value(control));
            }
            textAtCancel = kind.Tell ? kind.Value(control) : QString();
            toldBeforeCancel = told.size();
            // What a program reads in each change the close tells: the
            // value that close leaves, its item with its text. (The time
            // picker and the track bar tell a change of their text before
            // they read the text into their time or position, as every
            // typed change: their value follows just after the telling.)
            const bool readsAfterTelling = dynamic_cast<TKitTimePickerDropDown*>(control) ||
                                           dynamic_cast<TKitTrackBarDropDown*>(control);
            if (drop && way.Way == pwPopupMovedEscape && !readsAfterTelling) {
              auto change = drop->OnChange;
              drop->OnChange = [&kind, control, change, &readByClose](TObject* S) {
                readByClose << kind.Value(control);
                if (change) change(S);
              };
            }
            Key(way.Way == pwPopupMovedEscape ? VK_ESCAPE : VK_RETURN);
            Pump();
            if (drop && drop->DroppedDown()) wrong << u"the pop-up is still open"_qs;
            Other->SetFocus();
            break;
          }
          case pwSecondOpening:
            control->SetFocus();
            Pump();
            for (int i = 0; i < 2; ++i) {
              OpenPopup(control);
              Key(VK_ESCAPE);
              Pump();
            }
            Other->SetFocus();
            break;
          case pwStyleSwitched:
          case pwKindSwitched:
            if (!drop) continue;
            control->SetFocus();
            Pump();
            OpenPopup(control);
            if (way.Way == pwStyleSwitched) drop->SetComponentStyle(tsOffice2019Black);
            else kind.SwitchKind(control);
            Pump();
            Key(VK_ESCAPE);
            Pump();
            Other->SetFocus();
            break;
          case pwClosedKeys:
            control->SetFocus();
            Pump();
            for (const TPress& press : way.Presses) {
              Key(press.Key, press.Shift);
              Pump();
            }
            if (drop && drop->DroppedDown()) wrong << u"the pop-up is left open"_qs;
            if (auto* p = dynamic_cast<TDateTimePicker*>(control); p && p->DroppedDown())
              wrong << u"the calendar is left open"_qs;
            Other->SetFocus();
            break;
          case pwStream: {
            TMemoryStream stream;
            stream.WriteComponent(control);
            stream.SetPosition(0);
            int copyEvents = 0;
            TWinControl* copy = kind.Make(Form.get(), &copyEvents);
            stream.ReadComponent(copy);
            Pump();
            const auto streamed = kind.Streamed ? kind.Streamed : kind.Value;
            if (streamed(copy) != streamed(control))
              wrong << QStringLiteral("read back as \"%1\" (written \"%2\")").arg(streamed(copy), streamed(control));
            break;
          }
        }
        Pump();
        const QString after = kind.Value(control);
        for (const QString& read : readByClose)
          if (read != after) wrong << QStringLiteral("the close told a change that read \"%1\"").arg(read);
        const bool escapeReading = after == escapeRead && way.Way == pwClosedKeys &&
                                   std::any_of(way.Presses.begin(), way.Presses.end(),
                                               [](const TPress& p) { return p.Key == VK_ESCAPE; });
        if (after != before && !escapeReading)
          wrong << QStringLiteral("\"%1\" became \"%2\"").arg(before, after);
        // (A move in the pop-up tells of the item moved to, and the cancel
        // of the item gone back to: only the value is the same.)
        if (events != 0 && way.Way != pwPopupMovedEscape && !kind.Tell)
          wrong << QStringLiteral("%1 change or selection events").arg(events);
        // A control whose text follows its list tells each text it shows
        // once, as it comes, and chooses nothing; the cancel tells the
        // text given back once, when the text it found was another, else
        // nothing.
        // Enter takes the row the list stands on, the one of the opening:
        // a pick of the same item may be told, a change not.
        if (kind.Tell && way.Way != pwPopupMovedEscape)
          for (const QString& t : told)
            if (way.Way != pwPopupStillKeyEnter || !t.startsWith(u"select "_qs))
              wrong << QStringLiteral("told %1").arg(t);
        if (kind.Tell && way.Way == pwPopupMovedEscape) {
          wrong << untold;
          QString previous = textBefore;
          for (const QString& t : told) {
            if (t.startsWith(u"select "_qs)) wrong << QStringLiteral("told a selection (%1)").arg(t);
            else if (t.mid(7) == previous) wrong << QStringLiteral("told \"%1\" again").arg(previous);
            else previous = t.mid(7);
          }
          const QStringList byCancel = told.mid(toldBeforeCancel);
          const QStringList wanted =
              textAtCancel == textBefore ? QStringList() : QStringList{u"change "_qs + textBefore};
          if (byCancel != wanted)
            wrong << QStringLiteral("the cancel told [%1], not [%2] (all told: [%3])")
                         .arg(byCancel.join(u", "_qs), wanted.join(u", "_qs), told.join(u", "_qs));
        }
        if (!Raised.isEmpty()) wrong << u"raised "_qs + Raised.join(u"; "_qs);
        if (!wrong.isEmpty()) failures << name + u": "_qs + wrong.join(u", "_qs);
        Form.reset();
        Pump();
      }
    }
  }
  Form.reset();
  Pump();
  EXPECT_GT(cases, 0);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " cases:\n"
                                  << failures.join(u'\n').toStdString();
}

// Return in the closed edit of a drop-down with items takes the item its
// text names, in the item's own letter case: it tells a change once when
// the text or the item changed, and nothing when neither did.
TEST_F(PickerValueKeptWalk, ReturnInTheClosedEditTellsAChangeOnlyWhenThereIsOne) {
  QStringList failures;
  int cases = 0;
  QStringList told;
  for (const TPickerKind& kind : PickerKinds()) {
    if (!kind.Tell) continue;
    for (const TPickerStart& start : kind.Starts) {
      const QString name = QStringLiteral("%1, %2").arg(QString::fromLatin1(kind.Name), QString::fromLatin1(start.Name));
      SCOPED_TRACE(name.toStdString());
      ++cases;
      NewForm();
      int events = 0;
      TWinControl* control = kind.Make(Form.get(), &events);
      start.Set(control);
      Pump();
      control->SetFocus();
      Pump();
      const QString before = kind.Value(control);
      told.clear();
      kind.Tell(control, &told);
      Key(VK_RETURN);
      Pump();
      const QString after = kind.Value(control);
      QStringList wanted;
      if (after != before) wanted << u"change "_qs + after;
      QStringList changes;
      for (const QString& t : told)
        if (t.startsWith(u"change "_qs)) changes << t;
      if (changes != wanted)
        failures << QStringLiteral("%1: \"%2\" became \"%3\" and told [%4], not [%5]")
                        .arg(name, before, after, changes.join(u", "_qs), wanted.join(u", "_qs));
      Form.reset();
      Pump();
    }
  }
  EXPECT_GT(cases, 0);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " cases:\n"
                                  << failures.join(u'\n').toStdString();
}

// Enter after a move in the pop-up takes the row as it always did: the
// pop-up closes on the row moved to (or back to) and tells of it.
namespace {

struct TMoveKind {
  const char* Kind;  // the name in PickerKinds
  std::function<void(TWinControl*)> Start;
  // The row a program reads (a colour picker's palette box leaves no item,
  // only its colour).
  std::function<QString(TWinControl*)> Row;
};

QString RowOfItems(TWinControl* C) {
  if (auto* d = dynamic_cast<TKitDetailDropDown*>(C)) return TextAndIndex(d->Text(), d->ItemIndex());
  if (auto* d = dynamic_cast<TKitImagePickerDropDown*>(C)) return TextAndIndex(d->Text(), d->ItemIndex());
  if (auto* d = dynamic_cast<TKitMultiColumnDropDown*>(C)) return TextAndIndex(d->Text(), d->ItemIndex());
  if (auto* d = dynamic_cast<TKitGridDropDown*>(C)) return TextAndIndex(d->Text(), d->ItemIndex());
  return {};
}

QString ColourOf(TWinControl* C) {
  return QStringLiteral("%1").arg(uint(PickerAs<TKitColorPickerDropDown>(C)->SelectedColor()), 8, 16, QLatin1Char('0'));
}

template <class T>
auto FirstItem() -> std::function<void(TWinControl*)> {
  return [](TWinControl* C) { PickerAs<T>(C)->SetItemIndex(0); };
}

// (Red is an item of the list; black a box of the discrete palette too.)
void Red(TWinControl* C) { PickerAs<TKitColorPickerDropDown>(C)->SetSelectedColor(TColor(0x0000FF)); }
void Black(TWinControl* C) { PickerAs<TKitColorPickerDropDown>(C)->SetSelectedColor(TColor(0)); }

const TMoveKind kMoveKinds[] = {
    {"detail drop-down", FirstItem<TKitDetailDropDown>(), RowOfItems},
    {"image picker drop-down", FirstItem<TKitImagePickerDropDown>(), RowOfItems},
    {"colour picker, list", Red, ColourOf},
    {"colour picker, discrete", Black, ColourOf},
    {"multi-column drop-down", FirstItem<TKitMultiColumnDropDown>(), RowOfItems},
    {"grid drop-down, lookup", FirstItem<TKitGridDropDown>(), RowOfItems},
};

struct TMoveWay {
  const char* Name;
  std::vector<Word> Keys;
  bool Moves;  // the row taken is another than the one at opening
};

const TMoveWay kMoveWays[] = {
    {"Down, Enter", {VK_DOWN}, true},
    {"Down, Up back, Enter", {VK_DOWN, VK_UP}, false},
};

}  // namespace

TEST_F(PickerValueKeptWalk, EnterAfterAMoveInThePopupTakesTheRowAndTellsOfIt) {
  QStringList failures;
  int cases = 0;
  for (const TMoveKind& move : kMoveKinds) {
    const TPickerKind* kind = nullptr;
    for (const TPickerKind& k : PickerKinds())
      if (QLatin1String(k.Name) == QLatin1String(move.Kind)) kind = &k;
    ASSERT_NE(kind, nullptr) << move.Kind;
    for (const TMoveWay& way : kMoveWays) {
      const QString name = QStringLiteral("%1, %2").arg(QString::fromLatin1(move.Kind), QString::fromLatin1(way.Name));
      SCOPED_TRACE(name.toStdString());
      ++cases;
      NewForm();
      int events = 0;
      TWinControl* control = kind->Make(Form.get(), &events);
      move.Start(control);
      Pump();
      const QString before = move.Row(control);
      auto* drop = dynamic_cast<TKitCustomDropDown*>(control);
      control->SetFocus();
      Pump();
      OpenPopup(control);
      QStringList wrong;
      if (!drop->DroppedDown()) wrong << u"the pop-up did not open"_qs;
      for (const Word key : way.Keys) Key(key);
      Pump();
      const QString moved = move.Row(control);
      events = 0;
      Key(VK_RETURN);
      Pump();
      const QString after = move.Row(control);
      if (drop->DroppedDown()) wrong << u"the pop-up is still open"_qs;
      if (way.Moves ? after == before : after != before)
        wrong << QStringLiteral("took \"%1\" (at opening \"%2\", after the keys \"%3\")").arg(after, before, moved);
      if (way.Moves && after != moved)
        wrong << QStringLiteral("took \"%1\", not the row moved to, \"%2\"").arg(after, moved);
      if (events == 0) wrong << u"Enter told of no selection"_qs;
      if (!wrong.isEmpty()) failures << name + u": "_qs + wrong.join(u", "_qs);
      Form.reset();
      Pump();
    }
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " cases:\n"
                                  << failures.join(u'\n').toStdString();
}

// The pointer and the keys in one open pop-up: whatever the person did last
// decides what Enter takes. A hovered item (hot under the pointer) is taken
// only while the pointer was the last to move; a key moved after the hover
// takes the keyed item, the pointer moved off the items takes back what the
// keys (or the opening) left. Generated over every picker whose pop-up
// tracks the pointer (the colour list and palette, the image and detail
// lists, and a multi-column list that selects the row it hovers, where the
// keys go on from the hovered row) and several orders of hover, keys and
// pointer off.
namespace {

// A picker whose open pop-up makes the item under the pointer hot.
struct THotKind {
  const char* Name;
  std::function<TWinControl*(TForm*, int* Events)> Make;
  // The panel that tracks the pointer (its pop-up open).
  std::function<TControl*(TWinControl*)> Panel;
  // Where item I lies on the panel; its count.
  std::function<TRect(TWinControl*, int)> ItemRect;
  std::function<int(TWinControl*)> Count;
  std::function<int(TWinControl*)> Hot;
  // The item the keys stand on in the open pop-up.
  std::function<int(TWinControl*)> Keyed;
  // The value the picker holds, and the value it holds after taking item I.
  std::function<QString(TWinControl*)> Value;
  std::function<QString(TWinControl*, int)> ValueOf;
  // The pointer moves the keyed item itself (a list that selects what it
  // hovers): the keys go on from there, and a pointer moved off keeps it.
  bool HoverSelects = false;
};

QString Hex(TColor C) { return QStringLiteral("%1").arg(uint(C), 8, 16, QLatin1Char('0')); }

TCustomItemSelector* SelectorPanel(TKitCustomItemSelector* S) { return S ? S->ItemSelectorPanel() : nullptr; }

template <class T>
THotKind ItemSelectorKind(const char* Name, std::function<T*(TForm*, int*)> Make,
                          std::function<TKitCustomItemSelector*(T*)> List,
                          std::function<QString(T*, int)> ValueOf, std::function<QString(T*)> Value) {
  return {Name,
          [Make](TForm* F, int* Events) -> TWinControl* { return Make(F, Events); },
          [List](TWinControl* C) -> TControl* { return SelectorPanel(List(PickerAs<T>(C))); },
          [List](TWinControl* C, int I) {
            TRect r;
            SelectorPanel(List(PickerAs<T>(C)))->GetItemRect(I, r);
            return r;
          },
          [List](TWinControl* C) { return SelectorPanel(List(PickerAs<T>(C)))->Items()->Count(); },
          [List](TWinControl* C) { return List(PickerAs<T>(C))->ItemHot(); },
          [List](TWinControl* C) { return List(PickerAs<T>(C))->ItemIndex(); },
          [Value](TWinControl* C) { return Value(PickerAs<T>(C)); },
          [ValueOf](TWinControl* C, int I) { return ValueOf(PickerAs<T>(C), I); }};
}

const std::vector<THotKind>& HotKinds() {
  static const std::vector<THotKind> kinds = {
      ItemSelectorKind<TKitColorPickerDropDown>(
          "colour picker, list",
          [](TForm* F, int* Events) {
            auto* p = PlacedPicker<TKitColorPickerDropDown>(F);
            p->AddDefaultColors();
            p->SetColorSelectionStyle(csList);
            p->SetItemIndex(1);
            p->OnSelect = [Events](TObject*) { ++*Events; };
            return p;
          },
          [](TKitColorPickerDropDown* P) { return P->ListSelector(); },
          [](TKitColorPickerDropDown* P, int I) {
            return Hex(P->Colors()->Items(I)->Color()) + QStringLiteral(" | item %1").arg(I);
          },
          [](TKitColorPickerDropDown* P) { return Hex(P->SelectedColor()) + QStringLiteral(" | item %1").arg(P->ItemIndex()); }),
      ItemSelectorKind<TKitImagePickerDropDown>(
          "image picker drop-down",
          [](TForm* F, int* Events) {
            auto* d = PlacedPicker<TKitImagePickerDropDown>(F);
            for (int i = 0; i < 8; ++i) d->Items()->Add()->SetCaption(QStringLiteral("item%1").arg(i));
            d->SetDropDownHeight(300);
            d->SetItemIndex(1);
            d->OnSelect = [Events](TObject*) { ++*Events; };
            return d;
          },
          [](TKitImagePickerDropDown* D) { return D->List(); },
          // (The image picker's edit shows the item's picture, no text.)
          [](TKitImagePickerDropDown*, int I) { return QStringLiteral("item %1").arg(I); },
          [](TKitImagePickerDropDown* D) { return QStringLiteral("item %1").arg(D->ItemIndex()); }),
      ItemSelectorKind<TKitDetailDropDown>(
          "detail drop-down",
          [](TForm* F, int* Events) {
            auto* d = PlacedPicker<TKitDetailDropDown>(F);
            for (int i = 0; i < 8; ++i) d->Items()->Add()->SetCaption(QStringLiteral("item%1").arg(i));
            d->SetDropDownHeight(300);
            d->SetItemIndex(1);
            d->OnSelect = [Events](TObject*) { ++*Events; };
            return d;
          },
          [](TKitDetailDropDown* D) { return D->List(); },
          [](TKitDetailDropDown* D, int I) { return TextAndIndex(D->Items()->Items(I)->Caption(), I); },
          [](TKitDetailDropDown* D) { return TextAndIndex(D->Text(), D->ItemIndex()); }),
      {"colour picker, discrete",
       [](TForm* F, int* Events) -> TWinControl* {
         auto* p = PlacedPicker<TKitColorPickerDropDown>(F);
         p->AddDefaultColors();
         p->SetColorSelectionStyle(csDiscrete);
         p->SetSelectedColor(TColor(0));
         p->OnSelect = [Events](TObject*) { ++*Events; };
         return p;
       },
       [](TWinControl* C) -> TControl* { return PickerAs<TKitColorPickerDropDown>(C)->ColorPanel(); },
       [](TWinControl* C, int I) { return PickerAs<TKitColorPickerDropDown>(C)->ColorPanel()->Items(I).Rect; },
       [](TWinControl* C) { return PickerAs<TKitColorPickerDropDown>(C)->ColorPanel()->Count(); },
       [](TWinControl* C) { return PickerAs<TKitColorPickerDropDown>(C)->ColorPanel()->HotIndex(); },
       [](TWinControl* C) { return PickerAs<TKitColorPickerDropDown>(C)->ColorPanel()->ItemIndex(); },
       [](TWinControl* C) { return Hex(PickerAs<TKitColorPickerDropDown>(C)->SelectedColor()); },
       [](TWinControl* C, int I) { return Hex(PickerAs<TKitColorPickerDropDown>(C)->ColorPanel()->Items(I).Color()); }},
      {"multi-column drop-down selecting what it hovers",
       [](TForm* F, int* Events) -> TWinControl* {
         auto* d = PlacedPicker<TKitMultiColumnDropDown>(F);
         d->Columns()->Add();
         for (int i = 0; i < 8; ++i) d->Items()->Add()->Text()->Add(QStringLiteral("item%1").arg(i));
         d->EndUpdate();
         d->SetDropDownHeight(300);
         d->SetHoverSelect(true);
         d->SetItemIndex(1);
         d->OnSelect = [Events](TObject*) { ++*Events; };
         return d;
       },
       [](TWinControl* C) -> TControl* { return PickerAs<TKitMultiColumnDropDown>(C)->ColGrid(); },
       [](TWinControl* C, int I) { return PickerAs<TKitMultiColumnDropDown>(C)->ColGrid()->CellRect(0, I + 1); },
       [](TWinControl* C) { return PickerAs<TKitMultiColumnDropDown>(C)->Items()->Count(); },
       [](TWinControl* C) { return PickerAs<TKitMultiColumnDropDown>(C)->ColGrid()->Row() - 1; },
       [](TWinControl* C) { return PickerAs<TKitMultiColumnDropDown>(C)->ColGrid()->Row() - 1; },
       [](TWinControl* C) {
         auto* d = PickerAs<TKitMultiColumnDropDown>(C);
         return TextAndIndex(d->Text(), d->ItemIndex());
       },
       [](TWinControl*, int I) { return TextAndIndex(QStringLiteral("item%1").arg(I), I); },
       true},
  };
  return kinds;
}

// One thing the person does in the open pop-up.
enum THotStep {
  hsHover,     // the pointer onto an item neither opened on nor keyed to
  hsHoverOff,  // the pointer off every item (onto the picker's own edit)
  hsDown,
  hsUp,
};

struct THotOrder {
  const char* Name;
  std::vector<THotStep> Steps;
};

const THotOrder kHotOrders[] = {
    {"hover, Down, Enter", {hsHover, hsDown}},
    {"hover, Up, Enter", {hsHover, hsUp}},
    {"hover, Down, Up, Enter", {hsHover, hsDown, hsUp}},
    {"Down, hover, Enter", {hsDown, hsHover}},
    {"hover, pointer off, Enter", {hsHover, hsHoverOff}},
    {"Down, hover, pointer off, Enter", {hsDown, hsHover, hsHoverOff}},
    {"hover, Down, pointer off, Enter", {hsHover, hsDown, hsHoverOff}},
    {"hover, Enter", {hsHover}},
};

}  // namespace

TEST_F(PickerValueKeptWalk, EnterTakesTheItemOfWhatThePersonDidLast) {
  QStringList failures;
  int cases = 0;
  for (const THotKind& kind : HotKinds()) {
    for (const THotOrder& order : kHotOrders) {
      const QString name = QStringLiteral("%1, %2").arg(QString::fromLatin1(kind.Name), QString::fromLatin1(order.Name));
      SCOPED_TRACE(name.toStdString());
      ++cases;
      NewForm();
      int events = 0;
      TWinControl* control = kind.Make(Form.get(), &events);
      Pump();
      control->SetFocus();
      Pump();
      OpenPopup(control);
      QStringList wrong;
      auto* drop = dynamic_cast<TKitCustomDropDown*>(control);
      TControl* panel = kind.Panel(control);
      if (!drop->DroppedDown() || !panel) {
        failures << name + u": the pop-up did not open"_qs;
        Form.reset();
        continue;
      }
      const int opened = kind.Keyed(control);
      // (A key may tell of the item it reaches at once, or Enter may.)
      events = 0;
      // What Enter must take: the last of the keyed item and the hovered
      // one; the pointer off the items leaves the keyed one (or, with no
      // key pressed, the one the pop-up opened on).
      int keyed = opened, expected = opened;
      for (const THotStep step : order.Steps) {
        switch (step) {
          case hsHover: {
            // An item of the panel's visible part that is neither the
            // keyed one nor next to it (a key from either reaches it not).
            int target = -1;
            for (int i = kind.Count(control) - 1; i >= 0 && target < 0; --i) {
              if (std::abs(i - keyed) < 2 || std::abs(i - opened) < 2) continue;
              const TRect r = kind.ItemRect(control, i);
              if (r.Width() <= 0 || r.Height() <= 0) continue;  // (not shown)
              const TPoint centre((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
              const TPoint onParent = panel->ClientToParent(centre);
              if (panel->Parent() && onParent.X >= 0 && onParent.Y >= 0 && onParent.X < panel->Parent()->ClientWidth() &&
                  onParent.Y < panel->Parent()->ClientHeight() && panel->Parent()->ClientHeight() > 0)
                target = i;
            }
            if (target < 0) {
              wrong << u"no item to hover in the pop-up"_qs;
              break;
            }
            // Two moves, as a pointer crossing the item makes them: a move to
            // where the pointer already is tells nobody of anything.
            const TRect r = kind.ItemRect(control, target);
            vcltest::MouseMove(panel, (r.Left + r.Right) / 2 - 1, (r.Top + r.Bottom) / 2);
            vcltest::MouseMove(panel, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
            // (Else the case proves nothing.)
            if (kind.Hot(control) != target)
              wrong << QStringLiteral("the pointer on item %1 left item %2 hot").arg(target).arg(kind.Hot(control));
            expected = target;
            if (kind.HoverSelects) keyed = target;
            break;
          }
          case hsHoverOff:
            vcltest::MouseMove(control, 3, 2);
            vcltest::MouseMove(control, 2, 2);
            if (!kind.HoverSelects && kind.Hot(control) >= 0)
              wrong << QStringLiteral("the pointer off the pop-up left item %1 hot").arg(kind.Hot(control));
            expected = keyed;
            break;
          case hsDown:
          case hsUp:
            Key(step == hsDown ? VK_DOWN : VK_UP);
            keyed = kind.Keyed(control);
            expected = keyed;
            break;
        }
      }
      Pump();
      Key(VK_RETURN);
      Pump();
      if (drop->DroppedDown()) wrong << u"the pop-up is still open"_qs;
      const QString want = expected >= 0 ? kind.ValueOf(control, expected) : QString();
      const QString got = kind.Value(control);
      if (got != want)
        wrong << QStringLiteral("took \"%1\", not item %2 \"%3\" (opened on %4, keyed to %5)")
                     .arg(got)
                     .arg(expected)
                     .arg(want)
                     .arg(opened)
                     .arg(keyed);
      if (expected != opened && events == 0) wrong << u"the choice was told of by no selection event"_qs;
      if (!wrong.isEmpty()) failures << name + u": "_qs + wrong.join(u", "_qs);
      Form.reset();
      Pump();
    }
  }
  EXPECT_GT(cases, 0);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " cases:\n"
                                  << failures.join(u'\n').toStdString();
}
