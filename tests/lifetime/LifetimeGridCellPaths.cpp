// The string grid's cell editors and panels on the paths no other family
// takes, one gesture at a time, in two parts.
//
// The grid's own events (LifetimeGridCellPaths): a combo editor's item
// stepped by the wheel, Ctrl+Enter in the editor of a grid without word
// wrap, Tab on a value the program refuses, a wide cell's editor left by a
// click, the rich text editor typed into (its caret moved, its row grown
// while typing), a merged cell pressed off its base with the drop-down
// buttons always shown, the spin buttons always shown over cells of no
// editor kind, a program's combo box placed on the grid and a program's
// combo box cell editor typed into, wide cells pasted by the keys. The
// sweep's handlers free the grid or its form on the first and the last
// firing of the events each set is made for.
//
// The handlers a program puts on the grid's parts and on the controls it
// uses (LifetimeGridOwnParts): the search footer's own events (its text
// changed, find next and previous by Return and Ctrl+Return, its match-case
// box) and its edit's Return keys, the filter list's and check list's
// picks and its boxes clicked, the combo editor's Return, the edit-button
// editor's keys, a picked row let go as Down leaves the editor, the grid's
// button pressed on its drop-down part, the application's hint the grid
// takes down, the sort indexes a header click clears, a multi-column list's
// grid placed alone and painted, and a rich text edit typed into. Each handler frees the grid (the part's
// owner) or the control, or the form, on its first firing; run under the
// address sanitizer (or with freed memory filled), a read of freed memory
// ends the run.

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

#include <QRegularExpression>

#include "grid/dataops/KitGridFilterLists.h"
#include "grid/interaction/KitGridCellEditors.h"
#include "grid/interaction/KitGridEditLink.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridLook.h"
#include "grid/model/KitGridNode.h"
#include "grid/model/KitGridSearchControls.h"
#include "grid/model/KitGridSettingGroups.h"
#include "grid/model/KitGridSettings.h"
#include "grid/model/KitGridUndo.h"
#include "grid/model/KitGridUtils.h"
#include "grid/model/KitGridLists.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Clipbrd.h"
#include "dropdowns/KitImagePickerDropDown.h"
#include "dropdowns/KitMultiColumnDropDown.h"
#include "platform/vcl/ComCtrlsRichEdit.h"
#include "platform/vcl/PopupForms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/harness/Harness.h"
#include "tests/lifetime/LifetimeReach.h"
#include "tests/lifetime/LifetimeSweep.h"

using namespace vcltest;

namespace lifetime {
namespace {

// ---------------------------------------------------------------------------
// The grid's own events

TKitStringGrid* CellPathGrid(TCase& c) { return c.As<TKitStringGrid>(); }

// Wraps a grid setup as a case step. The step runs F only while CellPathGrid still answers a grid,
// and does nothing otherwise, so a gesture's Setup can be built from a plain grid function.
std::function<void(TCase&)> OnCellPathGrid(std::function<void(TKitStringGrid*)> F) {
  return [F](TCase& c) {
    if (TKitStringGrid* g = CellPathGrid(c)) F(g);
  };
}

// A press of its own (no double click), then what it set off.
void CellPathPress(TCase& c, int ACol, int ARow) {
  // The case's clock first moves a second, so this press stands apart from any press an earlier
  // step made.
  c.Settle(1000);
  // The grid is asked for again after the settle, because the settle runs the handlers that
  // earlier steps set off, and one of them may have freed it. No grid means no press.
  TKitStringGrid* g = CellPathGrid(c);
  if (!g) return;
  // The click goes to the cell's centre: a cell rect of 50..100 by 20..40 is clicked at (75, 30).
  const TRect r = g->CellRect(ACol, ARow);
  Click(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  c.Settle(20);
}

// Keys at a person's pace.
void CellPathKeys(TCase& c, std::initializer_list<WORD> Vks, TShiftState Shift = {}) {
  // The grid is checked before each key, not once for the whole list. When a key's handler frees
  // the grid, the keys left over are dropped and never sent to a form that is gone.
  for (const WORD k : Vks) {
    if (!CellPathGrid(c)) return;
    Key(k, Shift);
    c.Settle(20);
  }
}

// Types one character at a time, with a settle after each, so every character's handlers run
// before the next character. For "ab" that is 'a', settle, check, 'b', settle; the typing stops at
// the first character that finds the grid gone.
void CellPathType(TCase& c, const QString& Text) {
  for (const QChar ch : Text) {
    if (!CellPathGrid(c)) return;
    Type(QString(ch));
    c.Settle(20);
  }
}

// A program's cell editor that is a combo box the user types into.
class TCellPathComboLink : public TEditLink {
 public:
  // The combo box is held only through a TComponentGuard, so every member asks for it through
  // Combo(), which answers null once the box has been freed.
  explicit TCellPathComboLink(TComponent* AOwner) : TEditLink(AOwner) {}
  // Deletes the box only if it still lives: Combo() answers null after it was freed, and deleting
  // null does nothing.
  ~TCellPathComboLink() override { delete Combo(); }
  // The grid is handed the live combo box, or null when none was made or it has been freed.
  TWinControl* GetEditControl() override { return Combo(); }
  // A second CreateEditor keeps the box already made, and with it its text. The box is created
  // without an owner, so the link itself deletes it in DestroyEditor or in its destructor.
  void CreateEditor(TWinControl* AParent) override {
    if (Combo()) return;
    auto* combo = new TComboBox(nullptr);
    combo->SetParent(AParent);
    for (const char* item : {"one", "two"}) combo->Items()->Add(QString::fromLatin1(item));
    // Keys and leaving are passed on to TEditLink's EditKeyDown and EditExit, which is how the
    // grid learns of a key pressed or the editor being left in a box it did not make.
    combo->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) { EditKeyDown(Sender, Key, Shift); };
    combo->OnExit = [this](TObject* Sender) { EditExit(Sender); };
    // The guard replaces any earlier one; from here on Combo() finds the box through it.
    FCombo = std::make_unique<TComponentGuard>(combo);
  }
  // After the box is deleted the guard is dropped too, so Combo() answers null and the next
  // CreateEditor makes a fresh box.
  void DestroyEditor() override {
    delete Combo();
    FCombo.reset();
  }
  // With no box, the editor's value is an empty string.
  QString GetEditorValue() override { return Combo() ? Combo()->Text() : QString(); }
  // With no box, a value set by the grid is dropped.
  void SetEditorValue(const QString& S) override {
    if (Combo()) Combo()->SetText(S);
  }

 private:
  // Null when no guard was made, when its component is gone, or when that component is not a
  // TComboBox.
  TComboBox* Combo() const { return FCombo ? dynamic_cast<TComboBox*>(FCombo->Get()) : nullptr; }
  // Empty until CreateEditor; it holds the only link from the editor to its box.
  std::unique_ptr<TComponentGuard> FCombo;
};

// Each entry holds a name, a Setup run on the prepared grid (empty means the grid stays as
// prepared), and a Run, the person's gesture, which checks at every step that the grid is still
// there.
QList<TGesture> EditingCellPaths() {
  return {
      {QStringLiteral("a combo editor's item stepped by the wheel"), OnCellPathGrid([](TKitStringGrid* g) {
         // Every cell edits through the grid's combo editor, which has three items the wheel can
         // step through.
         g->SetDefaultEditor(edComboEdit);
         for (const char* item : {"one", "two", "three"}) g->AddComboString(QString::fromLatin1(item));
       }),
       [](TCase& c) {
         // The cell is pressed and F2 opens its editor; the combo is then looked up from the grid,
         // because F2's handlers may have freed it.
         CellPathPress(c, 4, 3);
         CellPathKeys(c, {VK_F2});
         TKitStringGrid* g = CellPathGrid(c);
         TGridCombo* combo = g ? g->Combobox() : nullptr;
         // If no combo was made or it is hidden, the wheel has nothing to step and the gesture
         // ends.
         if (!combo || !combo->Visible()) return;
         // One notch of the wheel at the combo's centre, using the same coordinates as the clicks.
         Wheel(combo, -1, combo->Width() / 2, combo->Height() / 2);
         c.Settle(20);
       }},
      {QStringLiteral("Ctrl+Enter in the editor of a grid without word wrap"), {},
       [](TCase& c) {
         // The editor is opened and typed into, then left by Ctrl+Return on a grid whose word wrap
         // is left as prepared.
         CellPathPress(c, 3, 3);
         CellPathKeys(c, {VK_F2});
         CellPathType(c, QStringLiteral("5"));
         CellPathKeys(c, {VK_RETURN}, TShiftState{ssCtrl});
       }},
      {QStringLiteral("Tab on a value the program refuses"), OnCellPathGrid([](TKitStringGrid* g) {
         // Every value is refused, so the Tab that follows leaves a value the grid must take back.
         g->OnCellValidate = [](TObject*, int, int, QString&, bool& Valid) { Valid = false; };
       }),
       [](TCase& c) {
         CellPathPress(c, 3, 3);
         CellPathKeys(c, {VK_F2});
         CellPathType(c, QStringLiteral("9"));
         CellPathKeys(c, {VK_TAB});
       }},
      {QStringLiteral("a wide cell's editor left by a click on another cell, a grid that always validates"),
       OnCellPathGrid([](TKitStringGrid* g) {
         // The cell holds wide text encoded by EncodeWideText, so its editor is opened on a wide
         // cell.
         g->SetCells(3, 3, EncodeWideText(QStringLiteral("\u03a9\u03bc")));
         // The grid validates even when the value is unchanged, so leaving the editor asks the
         // validation question.
         g->SetAlwaysValidate(true);
       }),
       [](TCase& c) {
         // The second press, on another cell, is what leaves the wide cell's editor.
         CellPathPress(c, 3, 3);
         CellPathKeys(c, {VK_F2});
         CellPathPress(c, 5, 6);
       }},
      {QStringLiteral("the rich text editor typed into, its caret moved"),
       OnCellPathGrid([](TKitStringGrid* g) { g->SetDefaultEditor(edRichEdit); }),
       [](TCase& c) {
         // The caret is sent to the end, two characters are typed, then Left and Home move the
         // caret, each move a selection change in the rich text editor.
         CellPathPress(c, 3, 3);
         CellPathKeys(c, {VK_F2, VK_END});
         CellPathType(c, QStringLiteral("ab"));
         CellPathKeys(c, {VK_LEFT, VK_HOME});
       }},
      {QStringLiteral("the rich text editor growing its row while lines are typed"),
       OnCellPathGrid([](TKitStringGrid* g) {
         // Word wrap together with the height growing while typing lets the typed line wrap and
         // the row grow.
         g->SetDefaultEditor(edRichEdit);
         g->SetWordWrap(true);
         g->SizeWhileTyping()->SetHeight(true);
       }),
       [](TCase& c) {
         // The long text wraps; Ctrl+Return adds a line, and the typing after it grows the row
         // again.
         CellPathPress(c, 3, 3);
         CellPathKeys(c, {VK_F2, VK_END});
         CellPathType(c, QStringLiteral("one two three four five six"));
         CellPathKeys(c, {VK_RETURN}, TShiftState{ssCtrl});
         CellPathType(c, QStringLiteral("seven"));
       }},
      {QStringLiteral("a merged cell pressed off its base, the drop-down buttons always shown"),
       OnCellPathGrid([](TKitStringGrid* g) {
         // The combo list editor gives each cell a drop-down button, and the look shows those
         // buttons always.
         g->SetDefaultEditor(edComboList);
         // Direct edit is turned off for the press.
         g->MouseActions()->SetDirectEdit(false);
         g->ControlLook()->SetDropDownAlwaysVisible(true);
         // The cells from (3,3) are merged; the press at (4,4) falls on a cell of the area other
         // than its base (3,3).
         g->MergeCells(3, 3, 2, 2);
       }),
       [](TCase& c) { CellPathPress(c, 4, 4); }},
      {QStringLiteral("a program's combo box cell editor typed into"), OnCellPathGrid([](TKitStringGrid* g) {
         // The custom editor kind makes the grid use the link given to it; the link is created
         // with the grid as its owner.
         g->SetDefaultEditor(edCustom);
         g->SetEditLink(new TCellPathComboLink(g));
       }),
       [](TCase& c) {
         CellPathPress(c, 3, 3);
         CellPathKeys(c, {VK_F2});
         // The typing goes into the program's combo box, whose key events the link passes on to
         // the grid.
         CellPathType(c, QStringLiteral("tw"));
       }},
      {QStringLiteral("the spin buttons always shown over cells of no editor kind, painted"),
       OnCellPathGrid([](TKitStringGrid* g) {
         // No editor kind, yet the spin buttons are always shown: painting has to draw spin
         // buttons over cells that have no editor.
         g->SetDefaultEditor(edNone);
         g->ControlLook()->SetSpinButtonsAlwaysVisible(true);
       }),
       [](TCase& c) {
         // The settle lets the first paint finish, Invalidate asks for another, and the last
         // settle lets it run.
         c.Settle(1000);
         if (TKitStringGrid* g = CellPathGrid(c)) g->Invalidate();
         c.Settle(50);
       }},
      {QStringLiteral("a combo box the program placed on the grid, typed into"), {},
       [](TCase& c) {
         // The combo box is added through the case, then given the grid as its parent.
         c.Settle(1000);
         TKitStringGrid* g = CellPathGrid(c);
         auto* combo = c.Add<TComboBox>(0, 0, 100, 24);
         // Either one may be missing (the grid freed by the settle, or no box added); then there
         // is nothing to type into.
         if (!g || !combo) return;
         combo->SetParent(g);
         // The bounds are set in the grid's coordinates, because the grid is now the parent.
         combo->SetBounds(60, 60, 100, 24);
         c.Settle(20);
         // The click at (20, 12) falls inside the 100 by 24 box, giving it focus, so the typing
         // goes to the box and not to a cell.
         Click(combo, 20, 12);
         c.Settle(20);
         CellPathType(c, QStringLiteral("ab"));
       }},
  };
}

// Each step pastes into the grid; the only one needs the clipboard shortcuts turned on first.
QList<TGesture> ClipboardCellPaths() {
  return {
      {QStringLiteral("two wide cells another grid copied, pasted by Ctrl+V"), OnCellPathGrid([](TKitStringGrid* g) {
         // Without the clipboard shortcuts Ctrl+V would not paste into the grid.
         g->Navigation()->SetAllowClipboardShortCuts(true);
       }),
       [](TCase& c) {
         // Two wide texts separated by a tab, the same layout as two neighbouring cells of one row
         // copied from a grid.
         Clipboard()->SetAsText(EncodeWideText(QStringLiteral("\u03a9\u03bc")) + u'\t' +
                                EncodeWideText(QStringLiteral("\u03b1\u03b2")));
         CellPathPress(c, 3, 3);
         // The paste lands at (3,3), the cell just pressed, so both wide cells go through the
         // paste handlers.
         CellPathKeys(c, {'V'}, TShiftState{ssCtrl});
       }},
  };
}

// A set of steps with the events it has to sweep; each set is one suite.
struct TCellPathSet {
  // Shown in the test's trace, so a failure names its set.
  const char* Name;
  // Built fresh for each family, so every sweep gets gestures of its own.
  QList<TGesture> (*Steps)();
  // The events the set is made for: each is swept on every step that fires
  // it, and some step must fire it.
  QStringList Events;
};

// Index runs from 0 to kCellPathSets - 1; the suites pass 0 and 1.
const TCellPathSet& CellPathSet(int Index) {
  static const TCellPathSet sets[] = {
      {"editing", EditingCellPaths,
       {QStringLiteral("OnEditChange"), QStringLiteral("OnComboChange"), QStringLiteral("OnComboObjectChange"),
        QStringLiteral("OnKeyDown"), QStringLiteral("OnCellValidateWide"), QStringLiteral("OnRichEditSelectionChange"),
        QStringLiteral("OnEndRowSize"), QStringLiteral("OnHasComboBox"), QStringLiteral("OnGetEditorType")}},
      {"the clipboard", ClipboardCellPaths,
       {QStringLiteral("OnClipboardBeforePasteWideCell"), QStringLiteral("OnClipboardAfterPasteWideCell")}},
  };
  // The table is static, so the reference returned stays valid after the call.
  return sets[Index];
}

// Kept equal to the size of the table above; the static_assert after the suites ties it to the
// number of suites.
constexpr int kCellPathSets = 2;

// The family sweeps only the set's events, on every step that fires them, acting on the first
// firing and on the last.
TFamily GridCellPathFamily(const TCellPathSet& Set) {
  // Only Prepare is taken from the general grid family, so these steps start from the same grid it
  // uses.
  const TFamily grid = GridFamily();
  TFamily f;
  f.Name = QStringLiteral("string grid cell paths");
  f.Includes = [](TComponent* c) { return c->ClassName() == QLatin1String("TKitStringGrid"); };
  f.Prepare = grid.Prepare;
  // The steps replace the general family's gestures.
  f.Gestures = Set.Steps();
  // Freeing the grid and its form (the sweep's own actions).
  f.ExtraEvents = EveryGridEvent();
  // The sweep filter keeps a copy of the event names, because the set's table and this family are
  // used apart.
  const QStringList events = Set.Events;
  f.Sweeps = [events](const QString& Event) { return events.contains(Event); };
  // Completeness is not checked for every grid event; MustFire requires instead that some step
  // fires each of the set's events.
  f.ChecksCompleteness = false;
  f.MustFire = Set.Events;
  // Each event is swept under every gesture that fires it, not only the first, and the handler
  // acts on the last firing as well as on the first.
  f.GesturesPerEvent = TFamily::kEveryGesture;
  f.ActOnLastFiring = true;
  return f;
}

// Parametrised by the index of the set of steps.
class LifetimeGridCellPaths : public ::testing::TestWithParam<int> {};

// The sweep's failures become test failures; with no filter set, the class swept must be the
// string grid alone, and each of the set's events that is not a question must have been swept.
TEST_P(LifetimeGridCellPaths, EveryCellPathSurvivesHandlersThatFreeTheGridOrItsForm) {
  const TCellPathSet& set = CellPathSet(GetParam());
  // The set's name goes into every failure message of this run.
  SCOPED_TRACE(set.Name);
  TFamily f = GridCellPathFamily(set);
  QStringList failures, swept, classes;
  // SweepFamily fills in the failures, the events swept and the classes it reached.
  SweepFamily(f, failures, swept, classes);
  for (const QString& failure : failures) ADD_FAILURE() << failure.toStdString();
  // With any of these filters set only part of the sweep runs, so the checks on the whole would
  // fail for no reason and are skipped.
  if (!qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_CLASSES") || !qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_EVENTS") ||
      !qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_GESTURES"))
    return;
  // The family's Includes admits only TKitStringGrid, so that is the only class that may be
  // reached.
  EXPECT_EQ(classes, QStringList{QStringLiteral("TKitStringGrid")});
  // Questions are left out: IsQuestion events are not expected among the swept events named
  // "TKitStringGrid.<event>".
  for (const QString& e : set.Events)
    if (!IsQuestion(e))
      EXPECT_TRUE(swept.contains(QStringLiteral("TKitStringGrid.") + e)) << e.toStdString() << " is swept by no step";
}

// Each set is a suite of its own, and so a process of its own.
INSTANTIATE_TEST_SUITE_P(Editing, LifetimeGridCellPaths, ::testing::Values(0));
INSTANTIATE_TEST_SUITE_P(Clipboard, LifetimeGridCellPaths, ::testing::Values(1));

// Adding a set to the table also needs a suite above for its index.
static_assert(kCellPathSets == 2, "one suite above for each set of steps");

// ---------------------------------------------------------------------------
// The handlers a program puts on the grid's parts and the controls it uses

using TOwnPartAct = std::function<void()>;
using TOwnPartAlive = std::function<bool()>;

// A handler of any event type that runs Act on every firing.
struct TOwnPartHandler {
  // What the handler does; the test's action that frees the victim.
  TOwnPartAct Act;
  // One template call operator accepts any event's arguments, so a single type can be put on
  // events of any signature.
  template <class... A>
  void operator()(A&&...) const {
    // Act is copied before the call because the call may free the component whose event member
    // holds this handler, and calling through the member would then read freed memory.
    const TOwnPartAct act = Act;  // the handler may go with its owner
    act();
  }
};

// One gesture with the handler of one event on it, run twice by the test: once freeing the
// subject, once freeing the form.
struct TOwnPartCase {
  // Used for the trace and matched against LIFETIME_SWEEP_GESTURES.
  QString Name;
  // The event's name for the reach.
  QString Event;
  // The subject on the form: the grid whose part the handler sits on, or
  // the control itself. The handler frees it (or the form).
  std::function<TComponent*(TForm* Form)> Make;
  // Puts Act on the event; answers the component that declares it.
  std::function<TComponent*(TComponent* Subject, TOwnPartAct Act)> Listen;
  // The person's gesture, on what is left.
  std::function<void(TComponent* Subject, const TOwnPartAlive& Alive)> Run;
  // The class the reach knows the declaring component by, where its own
  // name is qualified (a class of a unit's namespace); empty: its name.
  QString ReachClass = {};
  // Takes the handler off what outlives the case (the application).
  std::function<void()> Unlisten = {};
};

// The control is created through Create with the form as owner, so freeing the form frees it too;
// it is parented to the form and placed at the given bounds.
template <class T>
T* OwnPartPlace(TForm* Form, int Left, int Top, int Width, int Height) {
  T* c = Create<T>(Form);
  c->SetParent(Form);
  c->SetBounds(Left, Top, Width, Height);
  return c;
}

// A 480 by 300 grid at (10, 10) on the form, 8 columns and 20 rows of cells holding col*100+row:
// cell (3,4) holds "304".
TKitStringGrid* OwnPartGrid(TForm* Form) {
  auto* g = OwnPartPlace<TKitStringGrid>(Form, 10, 10, 480, 300);
  g->SetColCount(8);
  g->SetRowCount(20);
  g->SetDefaultColWidth(56);
  g->SetOptions(g->Options() + TGridOptions{goEditing});
  // Rows and columns start at 1, so row 0 and column 0 stay fixed and empty.
  for (int col = 1; col < 8; ++col)
    for (int row = 1; row < 20; ++row) g->SetCells(col, row, QStringLiteral("%1").arg(col * 100 + row));
  // Column 7 holds three values over and over: a short filter list.
  for (int row = 1; row < 20; ++row) g->SetCells(7, row, QString(QChar(u'a' + row % 3)));
  return g;
}

// Null when the subject is not a TKitStringGrid; the helpers below that dereference it are used
// only on cases whose subject is a grid.
TKitStringGrid* OwnPartGridOf(TComponent* Subject) { return dynamic_cast<TKitStringGrid*>(Subject); }

// The case's manual clock.
TManualClock* OwnPartClock = nullptr;

// Each settle is 50 ms of the manual clock followed by a pump of the queued work; without the
// clock it only pumps.
void OwnPartSettle() {
  if (OwnPartClock) OwnPartClock->Advance(50);
  Pump();
}

// Alive is checked before each key: once the subject is freed, the remaining keys are not sent.
void OwnPartKeys(const TOwnPartAlive& Alive, std::initializer_list<WORD> Vks, TShiftState Shift = {}) {
  for (const WORD k : Vks) {
    if (!Alive()) return;
    Key(k, Shift);
    OwnPartSettle();
  }
}

// Each character is typed only while the subject lives, and settled before the next.
void OwnPartType(const TOwnPartAlive& Alive, const QString& Text) {
  for (const QChar ch : Text) {
    if (!Alive()) return;
    Type(QString(ch));
    OwnPartSettle();
  }
}

// The subject must be a grid; the press goes to the cell's centre and is settled once.
void OwnPartPressCell(TComponent* Subject, int ACol, int ARow) {
  TKitStringGrid* g = OwnPartGridOf(Subject);
  const TRect r = g->CellRect(ACol, ARow);
  Click(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  OwnPartSettle();
}

// The search footer shown, its edit clicked and typed into.
TComponent* OwnPartSearchGrid(TForm* Form) {
  // The search footer is shown, so the grid builds its search panel with its edit and buttons.
  TKitStringGrid* g = OwnPartGrid(Form);
  g->SearchFooter()->SetVisible(true);
  return g;
}

// If the panel, its edit, or the edit's visibility is missing, nothing is typed and the case's
// expectations then find that the event never fired.
void OwnPartTypeInFooter(TComponent* Subject, const TOwnPartAlive& Alive, const QString& Text) {
  TSearchPanel* panel = OwnPartGridOf(Subject)->SearchPanel();
  if (!panel || !panel->Edit() || !panel->Edit()->Visible()) return;
  ClickCentre(panel->Edit());
  OwnPartSettle();
  OwnPartType(Alive, Text);
}

// The filter glyph at the right of column 7's header, pressed.
void OwnPartOpenFilter(TComponent* Subject) {
  // The click at 10 pixels from the header cell's right edge and 6 down from its top: a header
  // cell spanning 336..392 is clicked at x = 382.
  TKitStringGrid* g = OwnPartGridOf(Subject);
  const TRect r = g->CellRect(7, 0);
  Click(g, r.Right - 10, r.Top + 6);
  OwnPartSettle();
}

// Filter drop-downs are made automatically; Check chooses the check list instead of the plain
// list.
TComponent* OwnPartFilterGrid(TForm* Form, bool Check) {
  TKitStringGrid* g = OwnPartGrid(Form);
  g->SetFilterDropDownAuto(true);
  g->SetFilterDropDownCheck(Check);
  return g;
}

// The program's handler on the sort indexes, after the grid's own.
TComponent* OwnPartOnSortIndexes(TComponent* Subject, TOwnPartAct Act) {
  // The grid's own OnChange is kept and called first, so the grid's handling of the indexes still
  // runs before the program's handler.
  TSortIndexList* list = OwnPartGridOf(Subject)->SortIndexes();
  list->OnChange = [own = list->OnChange, h = TOwnPartHandler{std::move(Act)}](TObject* Sender, int ACol, int ARow) {
    if (own) own(Sender, ACol, ARow);
    h();
  };
  // There is no declaring component here; these cases name the reach's class through ReachClass
  // "TIntList" instead.
  return nullptr;
}

// Each place the grid changes its sort indexes while the program listens:
// the grid as the row's Setup leaves it (before the handler is put on),
// then the gesture or the program's call that changes the list.
QList<TOwnPartCase> SortIndexCases() {
  // One row of the table: the grid's state before the handler is put on, then the gesture or call
  // that changes the indexes.
  struct TRow {
    QString Name;
    std::function<void(TKitStringGrid* g)> Setup;
    std::function<void(TKitStringGrid* g)> Run;
  };
  // Shows the sort and its indexes; with nothing added, the first header click starts the index
  // list.
  const auto indexed = [](TKitStringGrid* g) {
    g->SortSettings()->SetShow(true);
    g->SortSettings()->SetIndexShow(true);
  };
  // The columns are copied into a vector, because an initializer_list's elements live only until
  // the end of the expression that made them, and the returned lambda runs later.
  const auto indexedOn = [indexed](std::initializer_list<int> Cols) {
    return [indexed, Cols = std::vector<int>(Cols)](TKitStringGrid* g) {
      indexed(g);
      // Each column is added as an index in the ascending direction.
      for (const int c : Cols) g->SortIndexes()->AddIndex(c, true);
    };
  };
  // The header of column 3, the column the indexed rows sort by.
  const auto pressHeader = [](TKitStringGrid* g) { OwnPartPressCell(g, 3, 0); };
  const QList<TRow> rows = {
      {QStringLiteral("an indexed sort's header clicked"), indexed, pressHeader},
      {QStringLiteral("an indexed sort's header clicked again to turn its direction"), indexedOn({3}), pressHeader},
      {QStringLiteral("a grouped grid's header clicked for an indexed sort"),
       [indexed](TKitStringGrid* g) {
         // The grid is grouped on column 7 before the sort is shown, so the header click sorts a
         // grouped grid.
         g->Group(7);
         indexed(g);
       },
       pressHeader},
      {QStringLiteral("an indexed sort's column dragged two columns on"),
       [indexedOn](TKitStringGrid* g) {
         // Columns 3 and 5 are indexed; the drag moves column 3's header onto column 5's, which
         // needs column moving allowed.
         indexedOn({3, 5})(g);
         g->SetOptions(g->Options() + TGridOptions{goColMoving});
       },
       [](TKitStringGrid* g) {
         // The drag runs from the centre of one header cell to the centre of the other.
         const TRect from = g->CellRect(3, 0), to = g->CellRect(5, 0);
         Drag(g, TPoint((from.Left + from.Right) / 2, (from.Top + from.Bottom) / 2),
              TPoint((to.Left + to.Right) / 2, (to.Top + to.Bottom) / 2));
         OwnPartSettle();
       }},
      {QStringLiteral("the program removes a column an indexed sort names"), indexedOn({3, 5}),
       [](TKitStringGrid* g) { g->RemoveCols(5, 1); }},
      {QStringLiteral("the program inserts a column left of an indexed sort's columns"), indexedOn({3, 5}),
       [](TKitStringGrid* g) { g->InsertCols(2, 1); }},
      {QStringLiteral("the program undoes an indexed sort"),
       [indexedOn](TKitStringGrid* g) {
         indexedOn({3})(g);
         // The grid is sorted by its indexes during setup, so the QUnSort in the gesture has a
         // sort to undo.
         g->QSortIndexed();
       },
       [](TKitStringGrid* g) { g->QUnSort(); }},
      {QStringLiteral("the program takes the sort away"), indexedOn({3}),
       [](TKitStringGrid* g) { g->SortSettings()->Remove(); }},
      {QStringLiteral("the program loads an indexed sort's settings"), indexed,
       [](TKitStringGrid* g) { g->SortSettings()->LoadFromString(QStringLiteral("i;u3;d5")); }},
  };
  // Each row becomes a case on a fresh grid, its Setup applied in Make, before the handler is put
  // on.
  QList<TOwnPartCase> cases;
  for (const TRow& row : rows)
    cases << TOwnPartCase{QStringLiteral("sort indexes: ") + row.Name,
                          QStringLiteral("OnChange"),
                          [setup = row.Setup](TForm* Form) -> TComponent* {
                            // Make builds the grid and applies the row's Setup.
                            TKitStringGrid* g = OwnPartGrid(Form);
                            setup(g);
                            return g;
                          },
                          OwnPartOnSortIndexes,
                          [run = row.Run](TComponent* Subject, const TOwnPartAlive&) {
                            // The row's gesture, then one settle so the work it queued runs while
                            // the handler is armed.
                            run(OwnPartGridOf(Subject));
                            OwnPartSettle();
                          },
                          QStringLiteral("TIntList")};
  // Each case names the event OnChange, and the reach knows the list by class TIntList.
  return cases;
}

// A gesture that fires the event from other places too (a press before a
// Home, the typing before a Ctrl+Enter): the handler lets the firings that
// come before the gate opens pass (telling the reach they are not the ones
// it acts on) and acts from the first firing after it.
bool OwnPartGateOpen = true;

// Used where the same gesture fires the event from other places first.
struct TGatedHandler {
  TOwnPartAct Act;
  template <class... A>
  void operator()(A&&...) const {
    // While the gate is closed, the firing is reported to the reach as not the one acted on, and
    // the handler does nothing else.
    if (!OwnPartGateOpen) {
      reach::Fired(false);
      return;
    }
    // The same copy as in TOwnPartHandler: the act may free the grid that holds this handler.
    const TOwnPartAct act = Act;  // the handler may go with its owner
    act();
  }
};

// The same for a key event: from the gate on, only the key Vk pressed with
// Ctrl (or with no modifier when Ctrl is false) acts.
struct TGatedKeyHandler {
  // What the handler does once its key arrives.
  TOwnPartAct Act;
  // The virtual key that acts.
  WORD Vk;
  // Whether the key acts only with Ctrl held (true) or only without it (false).
  bool Ctrl;
  void operator()(TObject*, Word& Key, TShiftState Shift) const {
    // With Vk VK_RETURN and Ctrl true, the typed "5" and a plain Return pass; only Ctrl+Return
    // after the gate is opened acts.
    if (!OwnPartGateOpen || Key != Vk || Shift.Contains(ssCtrl) != Ctrl) {
      reach::Fired(false);
      return;
    }
    const TOwnPartAct act = Act;
    act();
  }
};

// Puts a gated handler on the grid's event Member, the gate closed.
template <class M, class C>
std::function<TComponent*(TComponent*, TOwnPartAct)> OwnPartGated(M C::*Member) {
  // C is deduced from the member pointer, so one helper puts the handler on any of
  // TKitStringGrid's events; the grid is returned as the declaring component.
  return [Member](TComponent* Subject, TOwnPartAct Act) -> TComponent* {
    // The gate is closed here and stays closed until the case's Run opens it. Every gated case's
    // Run opens it whatever happens before, so later cases find it open.
    OwnPartGateOpen = false;
    static_cast<C*>(OwnPartGridOf(Subject))->*Member = TGatedHandler{std::move(Act)};
    return Subject;
  };
}

// The program's undo list on the grid's form; a cell edited by a person
// records the change in it.
TKitGridUndoRedo* OwnPartUndoOf(TComponent* Subject) {
  // The undo list is found by its name, "Undo", on the form that owns the subject; null when the
  // owner is not a form or holds no such component.
  TForm* form = Subject ? dynamic_cast<TForm*>(Subject->Owner()) : nullptr;
  return form ? dynamic_cast<TKitGridUndoRedo*>(form->FindComponent(QStringLiteral("Undo"))) : nullptr;
}

// The undo list is owned by the form, not by the grid, and named so that OwnPartUndoOf can find it
// again.
TComponent* OwnPartUndoGrid(TForm* Form) {
  TKitStringGrid* g = OwnPartGrid(Form);
  auto* undo = Create<TKitGridUndoRedo>(Form);
  undo->SetName(QStringLiteral("Undo"));
  g->SetUndoRedo(undo);
  return g;
}

// Cell (3,4), holding "304", is edited to "77", giving the undo list one change to record.
void OwnPartEditCell(TComponent* Subject, const TOwnPartAlive& Alive) {
  OwnPartPressCell(Subject, 3, 4);
  OwnPartKeys(Alive, {VK_F2});
  OwnPartType(Alive, QStringLiteral("77"));
  OwnPartKeys(Alive, {VK_RETURN});
}

// The paths of the grid that fire an event the same gesture fires from
// elsewhere as well, each acting where only that path fires it (a gate
// opened just before the step), and the program's undo list's own events.
QList<TOwnPartCase> GridFiringPathCases() {
  // Each case below sets off its event from its own path, and sets it off once more if nothing
  // frees the victim.
  QList<TOwnPartCase> cases;
  cases << TOwnPartCase{QStringLiteral("a person's edit undone by the program's button"), QStringLiteral("OnUndo"),
                        OwnPartUndoGrid,
                        [](TComponent* Subject, TOwnPartAct Act) -> TComponent* {
                          // The handler is put on the undo list, which is then the declaring
                          // component; the victim is still the grid or the form.
                          TKitGridUndoRedo* undo = OwnPartUndoOf(Subject);
                          undo->OnUndo = TOwnPartHandler{std::move(Act)};
                          return undo;
                        },
                        [](TComponent* Subject, const TOwnPartAlive& Alive) {
                          OwnPartEditCell(Subject, Alive);
                          // Undo only while the grid lives; the list is looked up again because
                          // the edit's handlers may have freed the form with it.
                          if (!Alive()) return;
                          // The program's undo button, played by a direct call to Undo.
                          if (TKitGridUndoRedo* undo = OwnPartUndoOf(Subject)) undo->Undo();
                          OwnPartSettle();
                        }};
  cases << TOwnPartCase{QStringLiteral("a person's edit undone and redone by the program's buttons"),
                        QStringLiteral("OnRedo"), OwnPartUndoGrid,
                        [](TComponent* Subject, TOwnPartAct Act) -> TComponent* {
                          TKitGridUndoRedo* undo = OwnPartUndoOf(Subject);
                          undo->OnRedo = TOwnPartHandler{std::move(Act)};
                          return undo;
                        },
                        [](TComponent* Subject, const TOwnPartAlive& Alive) {
                          OwnPartEditCell(Subject, Alive);
                          if (!Alive()) return;
                          // Undo first, so that Redo has a change to redo.
                          if (TKitGridUndoRedo* undo = OwnPartUndoOf(Subject)) undo->Undo();
                          OwnPartSettle();
                          if (!Alive()) return;
                          // The undo list is found again after the settle, because the Undo's
                          // handlers may have freed the form.
                          if (TKitGridUndoRedo* undo = OwnPartUndoOf(Subject)) undo->Redo();
                          OwnPartSettle();
                        }};
  cases << TOwnPartCase{QStringLiteral("Home walks the row for its first cell the program lets be entered"),
                        QStringLiteral("OnSelectCell"), [](TForm* Form) -> TComponent* { return OwnPartGrid(Form); },
                        OwnPartGated(&TKitStringGrid::OnSelectCell),
                        [](TComponent* Subject, const TOwnPartAlive& Alive) {
                          // The press fires OnSelectCell with the gate closed; those firings pass,
                          // and only Home's walk along the row acts.
                          OwnPartPressCell(Subject, 4, 3);
                          OwnPartGateOpen = true;
                          OwnPartKeys(Alive, {VK_HOME});
                        }};
  cases << TOwnPartCase{QStringLiteral("a cell picked into the disjunct cells as the button comes up"),
                        QStringLiteral("OnSelectCell"),
                        [](TForm* Form) -> TComponent* {
                          TKitStringGrid* g = OwnPartGrid(Form);
                          g->MouseActions()->SetDisjunctCellSelect(true);
                          return g;
                        },
                        OwnPartGated(&TKitStringGrid::OnSelectCell),
                        [](TComponent* Subject, const TOwnPartAlive& Alive) {
                          // Down and up at the same point, with a settle in between: the cell is
                          // picked into the disjunct cells only when the button comes up.
                          TKitStringGrid* g = OwnPartGridOf(Subject);
                          const TRect r = g->CellRect(4, 3);
                          const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
                          // The button down selects the cell while the gate is closed, so its
                          // firing passes.
                          MouseDown(g, x, y);
                          OwnPartSettle();
                          OwnPartGateOpen = true;
                          // The button comes up only on a live grid, and the firing that comes
                          // with it is the one acted on.
                          if (Alive()) MouseUp(g, x, y);
                          OwnPartSettle();
                        }};
  cases << TOwnPartCase{QStringLiteral("the program moves into a merged area with the drop-down buttons always shown"),
                        QStringLiteral("OnHasComboBox"),
                        [](TForm* Form) -> TComponent* {
                          // The drop-down buttons are always shown over a merged area starting at
                          // (3,3).
                          TKitStringGrid* g = OwnPartGrid(Form);
                          g->ControlLook()->SetDropDownAlwaysVisible(true);
                          g->MergeCells(3, 3, 2, 2);
                          return g;
                        },
                        OwnPartGated(&TKitStringGrid::OnHasComboBox),
                        [](TComponent* Subject, const TOwnPartAlive&) {
                          // The program's button goes to the area's lower right cell.
                          OwnPartGateOpen = true;
                          // The program's move lands on (4,4), a cell of the merged area.
                          OwnPartGridOf(Subject)->MoveCurrentCell(4, 4);
                          OwnPartSettle();
                        }};
  cases << TOwnPartCase{QStringLiteral("Tab from another control into a grid that always edits, its editor not made"),
                        QStringLiteral("OnHasComboBox"),
                        [](TForm* Form) -> TComponent* {
                          // A grid that always edits, using the combo list editor, where Tab from
                          // another control is what first makes its editor.
                          TKitStringGrid* g = OwnPartGrid(Form);
                          g->Navigation()->SetAlwaysEdit(true);
                          g->SetDefaultEditor(edComboList);
                          return g;
                        },
                        OwnPartGated(&TKitStringGrid::OnHasComboBox),
                        [](TComponent* Subject, const TOwnPartAlive& Alive) {
                          // Focus goes to the "Other" edit that the test places on every form, so
                          // the Tab comes from another control into the grid.
                          TForm* form = dynamic_cast<TForm*>(Subject->Owner());
                          auto* other = dynamic_cast<TWinControl*>(form->FindComponent(QStringLiteral("Other")));
                          // Focus is set only when the edit exists and can take it.
                          if (other && other->CanFocus()) other->SetFocus();
                          OwnPartSettle();
                          // Only the firings that come with the Tab act; those of the focus change
                          // pass.
                          OwnPartGateOpen = true;
                          OwnPartKeys(Alive, {VK_TAB});
                        }};
  cases << TOwnPartCase{QStringLiteral("Ctrl+Enter in the editor of a grid that takes no line breaks"),
                        QStringLiteral("OnKeyDown"),
                        [](TForm* Form) -> TComponent* {
                          TKitStringGrid* g = OwnPartGrid(Form);
                          // Ctrl+Enter is not allowed as a line break, so the Ctrl+Return goes
                          // down the key path as a plain key.
                          g->Navigation()->SetAllowCtrlEnter(false);
                          return g;
                        },
                        [](TComponent* Subject, TOwnPartAct Act) -> TComponent* {
                          // The key handler replaces any OnKeyDown the grid had, with the gate
                          // closed.
                          OwnPartGateOpen = false;
                          // Only Return with Ctrl held acts, from the moment the gate opens.
                          OwnPartGridOf(Subject)->OnKeyDown = TGatedKeyHandler{std::move(Act), VK_RETURN, true};
                          return Subject;
                        },
                        [](TComponent* Subject, const TOwnPartAlive& Alive) {
                          // The press, F2 and the typed "5" all fire OnKeyDown with the gate
                          // closed, so they pass.
                          OwnPartPressCell(Subject, 3, 4);
                          OwnPartKeys(Alive, {VK_F2});
                          OwnPartType(Alive, QStringLiteral("5"));
                          OwnPartGateOpen = true;
                          OwnPartKeys(Alive, {VK_RETURN}, TShiftState{ssCtrl});
                        }};
  cases << TOwnPartCase{QStringLiteral("Ctrl+Enter adds a line to a multi-line cell, its row growing"),
                        QStringLiteral("OnEndRowSize"),
                        [](TForm* Form) -> TComponent* {
                          // Multi-line cells and height growing while typing: the Ctrl+Return adds
                          // a line and grows the row, ending a row size.
                          TKitStringGrid* g = OwnPartGrid(Form);
                          g->SetMultilinecells(true);
                          g->SizeWhileTyping()->SetHeight(true);
                          return g;
                        },
                        OwnPartGated(&TKitStringGrid::OnEndRowSize),
                        [](TComponent* Subject, const TOwnPartAlive& Alive) {
                          // Steps as in the Ctrl+Enter case before it; only the row size that
                          // follows the Ctrl+Return acts.
                          OwnPartPressCell(Subject, 3, 4);
                          OwnPartKeys(Alive, {VK_F2});
                          OwnPartType(Alive, QStringLiteral("5"));
                          OwnPartGateOpen = true;
                          OwnPartKeys(Alive, {VK_RETURN}, TShiftState{ssCtrl});
                        }};
  // The pickers' editors: the choice told as it is made in the pop-up.
  const auto pickInPopup = [](TComponent* Subject, const TOwnPartAlive& Alive) {
    // F2 opens the editor and F4 drops its pop-up; Down, Down, Right and Return then move in the
    // pop-up and pick.
    OwnPartPressCell(Subject, 3, 4);
    OwnPartKeys(Alive, {VK_F2, VK_F4});
    OwnPartKeys(Alive, {VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN});
  };
  cases << TOwnPartCase{QStringLiteral("a colour picked in the colour editor's pop-up"),
                        QStringLiteral("OnColorSelect"),
                        [](TForm* Form) -> TComponent* {
                          TKitStringGrid* g = OwnPartGrid(Form);
                          // The colour picker's drop-down is every cell's editor.
                          g->SetDefaultEditor(edColorPickerDropDown);
                          return g;
                        },
                        [](TComponent* Subject, TOwnPartAct Act) -> TComponent* {
                          // Not gated: every firing acts, because only the pick fires the event.
                          OwnPartGridOf(Subject)->OnColorSelect = TOwnPartHandler{std::move(Act)};
                          return Subject;
                        },
                        pickInPopup};
  cases << TOwnPartCase{QStringLiteral("a picture picked in the picture editor's pop-up"),
                        QStringLiteral("OnImageSelect"),
                        [](TForm* Form) -> TComponent* {
                          TKitStringGrid* g = OwnPartGrid(Form);
                          g->SetDefaultEditor(edImagePickerDropDown);
                          // Four pictures are added only when the grid answers an image picker
                          // drop-down for this editor kind; without them there is nothing to pick.
                          if (auto* pictures =
                                  dynamic_cast<TKitImagePickerDropDown*>(g->DropDownEditor(edImagePickerDropDown)))
                            for (int i = 0; i < 4; ++i) {
                              TImageItem* item = pictures->Items()->Add();
                              item->SetCaption(QStringLiteral("picture %1").arg(i));
                              // Captions "picture 0" to "picture 3", with image indexes 0 to 3.
                              item->SetImageIndex(i);
                            }
                          return g;
                        },
                        [](TComponent* Subject, TOwnPartAct Act) -> TComponent* {
                          OwnPartGridOf(Subject)->OnImageSelect = TOwnPartHandler{std::move(Act)};
                          return Subject;
                        },
                        pickInPopup};
  cases << TOwnPartCase{QStringLiteral("the mouse resting on a cell until its balloon shows"),
                        QStringLiteral("OnCellBalloon"),
                        [](TForm* Form) -> TComponent* {
                          TKitStringGrid* g = OwnPartGrid(Form);
                          // Balloons are enabled, so a mouse resting on a cell shows one.
                          g->Balloon()->SetEnable(true);
                          return g;
                        },
                        [](TComponent* Subject, TOwnPartAct Act) -> TComponent* {
                          OwnPartGridOf(Subject)->OnCellBalloon = TOwnPartHandler{std::move(Act)};
                          return Subject;
                        },
                        [](TComponent* Subject, const TOwnPartAlive& Alive) {
                          // The mouse first goes onto the form outside the grid, then onto the
                          // cell, so the grid sees the mouse enter.
                          TKitStringGrid* g = OwnPartGridOf(Subject);
                          // From outside the grid onto a cell, then resting there.
                          MouseMove(dynamic_cast<TControl*>(g->Owner()), 5, 320);
                          OwnPartSettle();
                          if (!Alive()) return;
                          const TRect r = g->CellRect(3, 4);
                          MouseMove(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
                          // Up to 30 settles of 50 ms, 1.5 seconds of the manual clock, while the
                          // grid lives, for the balloon to show.
                          for (int i = 0; i < 30 && Alive(); ++i) OwnPartSettle();
                        }};
  return cases;
}

// The handlers a program puts on what the grid's own paths tell: the
// application's hint taken down as the mouse goes to another cell, the sort
// indexes a header click clears.
QList<TOwnPartCase> GridOwnPathCases() {
  // Hint and sort cases, followed by the sort index rows and the gated firing paths.
  QList<TOwnPartCase> cases;
  cases << TOwnPartCase{QStringLiteral("the mouse moved to another cell while the program's status hint shows"),
                        QStringLiteral("OnHint"),
                        [](TForm* Form) -> TComponent* {
                          TKitStringGrid* g = OwnPartGrid(Form);
                          // The program shows a status text through the application's hint.
                          Application->SetHint(QStringLiteral("Ready"));
                          return g;
                        },
                        [](TComponent*, TOwnPartAct Act) -> TComponent* {
                          // The handler goes on the application, which is then the declaring
                          // component; the victim is still the grid or the form.
                          Application->OnHint = TOwnPartHandler{std::move(Act)};
                          return Application;
                        },
                        [](TComponent* Subject, const TOwnPartAlive& Alive) {
                          TKitStringGrid* g = OwnPartGridOf(Subject);
                          // Two cells in different rows and columns, so the second move goes to
                          // another cell.
                          const TRect a = g->CellRect(2, 2), b = g->CellRect(3, 4);
                          MouseMove(g, (a.Left + a.Right) / 2, (a.Top + a.Bottom) / 2);
                          OwnPartSettle();
                          // The second move is made only on a live grid.
                          if (Alive()) MouseMove(g, (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
                          OwnPartSettle();
                        },
                        QString(),
                        [] {
                          Application->OnHint = nullptr;
                          Application->SetHint(QString());
                        }};
  cases << TOwnPartCase{QStringLiteral("a header clicked to sort while the program follows the sort indexes"),
                        QStringLiteral("OnChange"),
                        [](TForm* Form) -> TComponent* {
                          TKitStringGrid* g = OwnPartGrid(Form);
                          // Only the sort is shown, not its indexes.
                          g->SortSettings()->SetShow(true);
                          return g;
                        },
                        [](TComponent* Subject, TOwnPartAct Act) -> TComponent* {
                          TSortIndexList* list = OwnPartGridOf(Subject)->SortIndexes();
                          // The program's handler after the grid's own.
                          list->OnChange = [own = list->OnChange, h = TOwnPartHandler{std::move(Act)}](
                                               TObject* Sender, int ACol, int ARow) {
                            // As in OwnPartOnSortIndexes: the grid's own handler runs first, then
                            // the program's.
                            if (own) own(Sender, ACol, ARow);
                            h();
                          };
                          // No declaring component; the reach knows the list by class TIntList.
                          return nullptr;
                        },
                        [](TComponent* Subject, const TOwnPartAlive&) { OwnPartPressCell(Subject, 3, 0); },
                        QStringLiteral("TIntList")};
  // The sort index rows and the firing paths come after these two cases.
  cases << SortIndexCases();
  cases << GridFiringPathCases();
  return cases;
}

QList<TOwnPartCase> OwnPartCases() {
  // Generic over the panel's event member; the handler is put on the grid's search panel, which is
  // returned as the declaring component.
  const auto onPanel = [](auto Member) {
    return [Member](TComponent* Subject, TOwnPartAct Act) -> TComponent* {
      TSearchPanel* panel = OwnPartGridOf(Subject)->SearchPanel();
      panel->*Member = TOwnPartHandler{std::move(Act)};
      return panel;
    };
  };
  // The same for the search panel's edit, which is returned as the declaring component.
  const auto onFooterEdit = [](auto Member) {
    return [Member](TComponent* Subject, TOwnPartAct Act) -> TComponent* {
      TRetEdit* edit = OwnPartGridOf(Subject)->SearchPanel()->Edit();
      edit->*Member = TOwnPartHandler{std::move(Act)};
      return edit;
    };
  };
  // The keys are copied into a QList because the initializer_list's elements end with the call.
  // The gesture types "1" into the footer's edit, then presses each key with Shift.
  const auto typeThen = [](std::initializer_list<WORD> Vks, TShiftState Shift) {
    const QList<WORD> keys(Vks);
    return [keys, Shift](TComponent* Subject, const TOwnPartAlive& Alive) {
      OwnPartTypeInFooter(Subject, Alive, QStringLiteral("1"));
      for (const WORD k : keys) OwnPartKeys(Alive, {k}, Shift);
    };
  };
  // A rich edit of 200 by 60 placed alone on the form; it is the subject and the victim.
  const auto richEdit = [](TForm* Form) -> TComponent* {
    return OwnPartPlace<TCustomRichEdit>(Form, 10, 10, 200, 60);
  };
  // Puts the handler on a rich edit event; the edit itself is the declaring component.
  const auto onRichEdit = [](auto Member) {
    return [Member](TComponent* Subject, TOwnPartAct Act) -> TComponent* {
      dynamic_cast<TCustomRichEdit*>(Subject)->*Member = TOwnPartHandler{std::move(Act)};
      return Subject;
    };
  };
  // Two characters, four Returns, two more characters: enough lines to make a 60-pixel-high edit
  // ask to grow, with a change and a caret move at each step.
  const auto typeLines = [](TComponent* Subject, const TOwnPartAlive& Alive) {
    ClickCentre(dynamic_cast<TControl*>(Subject));
    OwnPartSettle();
    OwnPartType(Alive, QStringLiteral("ab"));
    OwnPartKeys(Alive, {VK_RETURN, VK_RETURN, VK_RETURN, VK_RETURN});
    OwnPartType(Alive, QStringLiteral("cd"));
  };
  // The footer, button, filter and editor cases come first, followed by the grid's paths, the
  // column grid and the rich edit.
  QList<TOwnPartCase> cases;
  cases << TOwnPartCase{QStringLiteral("the search footer typed into"), QStringLiteral("OnEditChange"),
                        OwnPartSearchGrid, onPanel(&TSearchPanel::OnEditChange),
                        [](TComponent* Subject, const TOwnPartAlive& Alive) {
                          // Two characters, each a change of the footer's text.
                          OwnPartTypeInFooter(Subject, Alive, QStringLiteral("12"));
                        }};
  cases << TOwnPartCase{QStringLiteral("the search footer's find next by Return"), QStringLiteral("OnForwardClick"),
                        OwnPartSearchGrid, onPanel(&TSearchPanel::OnForwardClick), typeThen({VK_RETURN}, {})};
  cases << TOwnPartCase{QStringLiteral("the search footer's find previous by Ctrl+Return"),
                        QStringLiteral("OnBackwardClick"), OwnPartSearchGrid, onPanel(&TSearchPanel::OnBackwardClick),
                        typeThen({VK_RETURN}, TShiftState{ssCtrl})};
  cases << TOwnPartCase{QStringLiteral("the search footer's match-case box clicked"),
                        QStringLiteral("OnMatchCaseClick"), OwnPartSearchGrid,
                        onPanel(&TSearchPanel::OnMatchCaseClick),
                        [](TComponent* Subject, const TOwnPartAlive&) {
                          // Nothing is clicked if the panel or its match-case box is missing or
                          // hidden.
                          TSearchPanel* panel = OwnPartGridOf(Subject)->SearchPanel();
                          if (!panel || !panel->MatchCaseBox() || !panel->MatchCaseBox()->Visible()) return;
                          ClickCentre(panel->MatchCaseBox());
                          OwnPartSettle();
                        }};
  // The footer's buttons clicked: find next and previous, highlight, close.
  const struct {
    // The gesture's name.
    const char* Gesture;
    // The event's name as the reach knows it.
    const char* Event;
    // The panel's event the handler is put on.
    TNotifyEvent TSearchPanel::*Member;
    // The panel's accessor that answers the button to click.
    TKitGridButton* (TSearchPanel::*Button)() const;
  } footerButtons[] = {
      {"the search footer's find next button clicked", "OnForwardClick", &TSearchPanel::OnForwardClick,
       &TSearchPanel::ForwardButton},
      {"the search footer's find previous button clicked", "OnBackwardClick", &TSearchPanel::OnBackwardClick,
       &TSearchPanel::BackwardButton},
      {"the search footer's highlight button clicked", "OnHighLightClick", &TSearchPanel::OnHighLightClick,
       &TSearchPanel::HiliteButton},
      {"the search footer's close button clicked", "OnExitClick", &TSearchPanel::OnExitClick,
       &TSearchPanel::ExitButton},
  };
  // Each button's case types "1" first, so the footer holds a search text, then clicks the button
  // if it is there and visible.
  for (const auto& b : footerButtons)
    cases << TOwnPartCase{QString::fromLatin1(b.Gesture), QString::fromLatin1(b.Event), OwnPartSearchGrid,
                          onPanel(b.Member), [button = b.Button](TComponent* Subject, const TOwnPartAlive& Alive) {
                            OwnPartTypeInFooter(Subject, Alive, QStringLiteral("1"));
                            if (!Alive()) return;
                            TSearchPanel* panel = OwnPartGridOf(Subject)->SearchPanel();
                            // The button is looked up through the panel after the typing; a
                            // missing panel or button ends the gesture.
                            TKitGridButton* pressed = panel ? (panel->*button)() : nullptr;
                            if (!pressed || !pressed->Visible()) return;
                            ClickCentre(pressed);
                            OwnPartSettle();
                          }};
  cases << TOwnPartCase{QStringLiteral("the search footer's edit, Return"), QStringLiteral("OnReturn"),
                        OwnPartSearchGrid, onFooterEdit(&TRetEdit::OnReturn), typeThen({VK_RETURN}, {})};
  cases << TOwnPartCase{QStringLiteral("the search footer's edit, Ctrl+Return"), QStringLiteral("OnCtrlReturn"),
                        OwnPartSearchGrid, onFooterEdit(&TRetEdit::OnCtrlReturn),
                        typeThen({VK_RETURN}, TShiftState{ssCtrl})};
  cases << TOwnPartCase{QStringLiteral("a grid button pressed on its drop-down part"), QStringLiteral("OnDropDown"),
                        [](TForm* Form) -> TComponent* {
                          // A drop-down button, so its right part drops down rather than clicking.
                          auto* b = OwnPartPlace<TKitGridButton>(Form, 10, 10, 80, 24);
                          b->SetDropDownButton(true);
                          return b;
                        },
                        [](TComponent* Subject, TOwnPartAct Act) -> TComponent* {
                          dynamic_cast<TKitGridButton*>(Subject)->OnDropDown = TOwnPartHandler{std::move(Act)};
                          return Subject;
                        },
                        [](TComponent* Subject, const TOwnPartAlive&) {
                          auto* b = dynamic_cast<TKitGridButton*>(Subject);
                          // 5 pixels from the right edge: on the 80 by 24 button that is (75, 12),
                          // inside the drop-down part.
                          Click(b, b->Width() - 5, b->Height() / 2);
                          OwnPartSettle();
                        }};
  cases << TOwnPartCase{QStringLiteral("the filter list, an item clicked"), QStringLiteral("OnSelect"),
                        [](TForm* Form) { return OwnPartFilterGrid(Form, false); },
                        [](TComponent* Subject, TOwnPartAct Act) -> TComponent* {
                          // The handler goes on the grid's drop list, which is returned as the
                          // declaring component.
                          TDropList* list = OwnPartGridOf(Subject)->DropList();
                          list->OnSelect = TOwnPartHandler{std::move(Act)};
                          return list;
                        },
                        [](TComponent* Subject, const TOwnPartAlive& Alive) {
                          OwnPartOpenFilter(Subject);
                          if (!Alive()) return;
                          TKitStringGrid* g = OwnPartGridOf(Subject);
                          // When the filter glyph press did not drop the list, there is nothing to
                          // click.
                          if (!g->FilterPopup()->DroppedDown()) return;
                          TDropList* list = g->DropList();
                          // "b" is one of the three values of column 7; if the list does not hold
                          // it, nothing is clicked.
                          const int item = list->Items()->IndexOf(QStringLiteral("b"));
                          if (item < 0) return;
                          const TRect r = list->ItemRect(item);
                          // The click falls 20 pixels into the item's row, at its middle height.
                          Click(list, r.Left + 20, (r.Top + r.Bottom) / 2);
                          OwnPartSettle();
                        }};
  cases << TOwnPartCase{QStringLiteral("the filter list, an item picked by Return"), QStringLiteral("OnSelect"),
                        [](TForm* Form) { return OwnPartFilterGrid(Form, false); },
                        [](TComponent* Subject, TOwnPartAct Act) -> TComponent* {
                          TDropList* list = OwnPartGridOf(Subject)->DropList();
                          list->OnSelect = TOwnPartHandler{std::move(Act)};
                          return list;
                        },
                        [](TComponent* Subject, const TOwnPartAlive& Alive) {
                          OwnPartOpenFilter(Subject);
                          if (!Alive() || !OwnPartGridOf(Subject)->FilterPopup()->DroppedDown()) return;
                          // Down moves to an item, and Return picks it.
                          OwnPartKeys(Alive, {VK_DOWN, VK_RETURN});
                        }};
  cases << TOwnPartCase{QStringLiteral("the filter check list, an item checked"), QStringLiteral("OnSelect"),
                        [](TForm* Form) { return OwnPartFilterGrid(Form, true); },
                        [](TComponent* Subject, TOwnPartAct Act) -> TComponent* {
                          TDropCheckList* list = OwnPartGridOf(Subject)->DropCheckList();
                          list->OnSelect = TOwnPartHandler{std::move(Act)};
                          return list;
                        },
                        [](TComponent* Subject, const TOwnPartAlive& Alive) {
                          OwnPartOpenFilter(Subject);
                          if (!Alive()) return;
                          TKitStringGrid* g = OwnPartGridOf(Subject);
                          if (!g->FilterPopup()->DroppedDown()) return;
                          TDropCheckList* list = g->DropCheckList();
                          const int item = list->Items()->IndexOf(QStringLiteral("b"));
                          if (item < 0) return;
                          // The click goes to the centre of the item's check box, not its text.
                          const TRect r = list->CheckRect(item);
                          Click(list, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
                          OwnPartSettle();
                        }};
  cases << TOwnPartCase{QStringLiteral("the filter check list, an item's box clicked"), QStringLiteral("OnClickCheck"),
                        [](TForm* Form) { return OwnPartFilterGrid(Form, true); },
                        [](TComponent* Subject, TOwnPartAct Act) -> TComponent* {
                          TDropCheckList* list = OwnPartGridOf(Subject)->DropCheckList();
                          list->OnClickCheck = TOwnPartHandler{std::move(Act)};
                          return list;
                        },
                        [](TComponent* Subject, const TOwnPartAlive& Alive) {
                          OwnPartOpenFilter(Subject);
                          if (!Alive()) return;
                          TKitStringGrid* g = OwnPartGridOf(Subject);
                          if (!g->FilterPopup()->DroppedDown()) return;
                          TDropCheckList* list = g->DropCheckList();
                          // A different item, "c", whose box is clicked.
                          const int item = list->Items()->IndexOf(QStringLiteral("c"));
                          if (item < 0) return;
                          const TRect r = list->CheckRect(item);
                          Click(list, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
                          OwnPartSettle();
                        }};
  cases << TOwnPartCase{QStringLiteral("the combo editor left by Return"), QStringLiteral("OnReturnKey"),
                        [](TForm* Form) -> TComponent* {
                          TKitStringGrid* g = OwnPartGrid(Form);
                          g->SetDefaultEditor(edComboEdit);
                          for (const char* item : {"one", "two"}) g->AddComboString(QString::fromLatin1(item));
                          return g;
                        },
                        [](TComponent* Subject, TOwnPartAct Act) -> TComponent* {
                          // The handler goes on the grid's combo, which is returned as the
                          // declaring component.
                          TGridCombo* combo = OwnPartGridOf(Subject)->Combobox();
                          combo->OnReturnKey = TOwnPartHandler{std::move(Act)};
                          return combo;
                        },
                        [](TComponent* Subject, const TOwnPartAlive& Alive) {
                          OwnPartPressCell(Subject, 4, 3);
                          // F2 opens the combo editor on (4,3), and Return leaves it.
                          OwnPartKeys(Alive, {VK_F2, VK_RETURN});
                        }};
  cases << TOwnPartCase{QStringLiteral("the edit-button editor left by Return"), QStringLiteral("OnKeyDown"),
                        [](TForm* Form) -> TComponent* {
                          TKitStringGrid* g = OwnPartGrid(Form);
                          g->SetDefaultEditor(edEditBtn);
                          return g;
                        },
                        [](TComponent* Subject, TOwnPartAct Act) -> TComponent* {
                          // The handler goes on the grid's edit-button editor, so every key in it
                          // acts, including the Return.
                          TGridEditBtn* edit = OwnPartGridOf(Subject)->BtnEdit();
                          edit->OnKeyDown = TOwnPartHandler{std::move(Act)};
                          return edit;
                        },
                        [](TComponent* Subject, const TOwnPartAlive& Alive) {
                          OwnPartPressCell(Subject, 4, 3);
                          OwnPartKeys(Alive, {VK_F2, VK_RETURN});
                        }};
  cases << TOwnPartCase{QStringLiteral("a picked row let go as Down leaves the editor"),
                        QStringLiteral("OnRowDisjunctSelected"),
                        [](TForm* Form) -> TComponent* {
                          TKitStringGrid* g = OwnPartGrid(Form);
                          g->MouseActions()->SetDisjunctRowSelect(true);
                          return g;
                        },
                        [](TComponent* Subject, TOwnPartAct Act) -> TComponent* {
                          OwnPartGridOf(Subject)->OnRowDisjunctSelected = TOwnPartHandler{std::move(Act)};
                          return Subject;
                        },
                        [](TComponent* Subject, const TOwnPartAlive& Alive) {
                          TKitStringGrid* g = OwnPartGridOf(Subject);
                          // The program picked row 5 (told before the handler is armed: the gesture
                          // lets it go).
                          const auto handler = g->OnRowDisjunctSelected;
                          g->OnRowDisjunctSelected = nullptr;
                          // Row 5 is picked through its select index, as the program would do.
                          g->SetRowSelect(g->RowSelectIndex(5), true);
                          g->OnRowDisjunctSelected = handler;
                          // The grid takes focus, so F2 opens the editor, "4" is typed, and Down
                          // leaves the editor, letting row 5 go.
                          if (g->CanFocus()) g->SetFocus();
                          OwnPartSettle();
                          OwnPartKeys(Alive, {VK_F2});
                          OwnPartType(Alive, QStringLiteral("4"));
                          OwnPartKeys(Alive, {VK_DOWN});
                        }};
  cases << GridOwnPathCases();
  const auto columnGrid = [](TForm* Form) -> TComponent* {
    // A TKitColGrid of 2 columns and 4 rows on the form alone, its column 1 holding "1", "2" and
    // "3".
    auto* g = OwnPartPlace<KitMultiColumnDropDown::TKitColGrid>(Form, 10, 10, 200, 120);
    g->SetColCount(2);
    g->SetRowCount(4);
    for (int row = 1; row < 4; ++row) g->SetCells(1, row, QStringLiteral("%1").arg(row));
    return g;
  };
  const auto repaint = [](TComponent* Subject, const TOwnPartAlive&) {
    // A repaint, then a settle: drawing asks for each cell's text and drawing.
    dynamic_cast<TControl*>(Subject)->Repaint();
    OwnPartSettle();
  };
  cases << TOwnPartCase{QStringLiteral("a multi-column list's grid placed alone, drawn by the program"),
                        QStringLiteral("OnDrawCell"), columnGrid,
                        [](TComponent* Subject, TOwnPartAct Act) -> TComponent* {
                          // Every cell drawn fires the handler; the first firing frees the grid or
                          // the form.
                          dynamic_cast<KitMultiColumnDropDown::TKitColGrid*>(Subject)->OnDrawCell =
                              TOwnPartHandler{std::move(Act)};
                          return Subject;
                        },
                        repaint, QStringLiteral("TKitColGrid")};
  cases << TOwnPartCase{QStringLiteral("a multi-column list's grid placed alone, its texts given by the program"),
                        QStringLiteral("OnGetCellText"), columnGrid,
                        [](TComponent* Subject, TOwnPartAct Act) -> TComponent* {
                          // Every text asked fires the handler; the first firing frees the grid or
                          // the form.
                          dynamic_cast<KitMultiColumnDropDown::TKitColGrid*>(Subject)->OnGetCellText =
                              TOwnPartHandler{std::move(Act)};
                          return Subject;
                        },
                        repaint, QStringLiteral("TKitColGrid")};
  // Each of these three cases uses the same rich edit and the same typing, with the handler on a
  // different event.
  cases << TOwnPartCase{QStringLiteral("a rich text edit typed into"), QStringLiteral("OnChange"), richEdit,
                        onRichEdit(&TCustomRichEdit::OnChange), typeLines};
  cases << TOwnPartCase{QStringLiteral("a rich text edit's caret moved by typing"), QStringLiteral("OnSelectionChange"),
                        richEdit, onRichEdit(&TCustomRichEdit::OnSelectionChange), typeLines};
  cases << TOwnPartCase{QStringLiteral("a rich text edit growing with the lines typed"),
                        QStringLiteral("OnResizeRequest"), richEdit, onRichEdit(&TCustomRichEdit::OnResizeRequest),
                        typeLines};
  return cases;
}

// Each case runs twice, freeing the subject and then the form. It must fire its event exactly once
// past the reach, free the victim, and leave the form when only the subject was freed.
TEST(LifetimeGridOwnParts, AProgramsHandlerOnAPartThatFreesTheGridOrItsFormEndsTheGestureThere) {
  TManualClock clock;
  // The settles of every case advance this clock.
  OwnPartClock = &clock;
  // With no filter set, the pattern ".*" matches every case.
  const QRegularExpression only(qEnvironmentVariable("LIFETIME_SWEEP_GESTURES", QStringLiteral(".*")));
  int run = 0;
  for (const TOwnPartCase& pc : OwnPartCases()) {
    if (!only.match(pc.Name).hasMatch()) continue;
    // false frees the subject (the grid or the control); true frees the form, and with it
    // everything it owns.
    for (const bool freeForm : {false, true}) {
      SCOPED_TRACE((pc.Name + (freeForm ? QStringLiteral(", the handler frees the form")
                                        : QStringLiteral(", the handler frees the grid or the control")))
                       .toStdString());
      if (!qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_VERBOSE"))
        std::cout << "[ lifetime ] " << pc.Name.toStdString() << (freeForm ? ", freeing the form" : "") << std::endl;
      // The form has no owner, so the test frees it itself at the end.
      TForm* form = Create<TForm>(nullptr);
      form->SetBounds(40, 40, 520, 380);
      // The "Other" edit that the Tab case moves focus from; it lies at (400, 340), outside the
      // grid.
      auto* other = OwnPartPlace<TEdit>(form, 400, 340, 100, 24);
      other->SetName(QStringLiteral("Other"));
      TComponent* subject = pc.Make(form);
      // Each guard becomes false once its component is freed, which the expectations after the
      // gesture read.
      const TComponentGuard formAlive(form);
      const TComponentGuard subjectAlive(subject);
      // The victim is the subject or the whole form.
      TComponent* victim = freeForm ? static_cast<TComponent*>(form) : subject;
      const TComponentGuard victimAlive(victim);
      ASSERT_TRUE(ShowAndActivate(form));
      // A second of clock and a pump let the show's own work end before the handler is put on.
      clock.Advance(1000);
      Pump();
      int calls = 0;
      // calls counts every firing that reaches act; only the first one tells the reach and frees
      // the victim, so EXPECT_EQ(calls, 1) fails both on no firing and on a second one.
      TOwnPartAct act = [&calls, &victimAlive] {
        if (++calls > 1) return;
        reach::Fired(true);
        delete victimAlive.Get();
      };
      // Listen answers the declaring component, or null when the reach is to know it by class.
      TComponent* declaring = pc.Listen(subject, act);
      if (pc.ReachClass.isEmpty()) reach::Armed(declaring, pc.Event);
      else reach::ArmedOn(pc.ReachClass, pc.Event);
      // Alive tells the gesture whether the subject is still there, including when the form was
      // freed with it.
      pc.Run(subject, [&subjectAlive] { return bool(subjectAlive); });
      reach::Disarmed();
      // Handlers on what outlives the case are taken off before the settle below.
      if (pc.Unlisten) pc.Unlisten();
      // One more settle after the reach is disarmed, so work the gesture left queued runs on the
      // freed objects.
      clock.Advance(50);
      Pump();
      EXPECT_EQ(calls, 1) << "the gesture did not fire " << pc.Event.toStdString();
      EXPECT_FALSE(victimAlive);
      // Freeing the subject alone must leave its form standing.
      if (!freeForm) EXPECT_TRUE(formAlive);
      // The form is freed here when the handler did not free it, so no form carries over into the
      // next case.
      if (formAlive) delete formAlive.Get();
      Pump();
      ++run;
    }
  }
  OwnPartClock = nullptr;
  // The count is checked only without the gesture filter, when every case should have run twice.
  if (qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_GESTURES")) EXPECT_EQ(run, 2 * OwnPartCases().size());
}

}  // namespace
}  // namespace lifetime
