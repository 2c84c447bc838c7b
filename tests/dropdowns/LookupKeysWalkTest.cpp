// The grid drop-down's and the multi-column drop-down's keys over their
// settings, generated. Each case is a drop-down under one combination of
// its settings, walked by a script of keys at a person's pace (a seeded
// draw from letters rows start with and letters none does, Backspace,
// Delete, Enter, Escape, Tab, Home, End and their Shift forms, Page Up and
// Page Down, Up and Down, Alt+Down and F4 to open and close, Shift, Ctrl
// and Alt pressed alone or with a letter, Ctrl+A, F2, the wheel over the
// open list), from no item and from an item chosen before.
// - The grid drop-down: its style (a drop-down, a drop-down list), the
//   editor enabled or not, the lookup method (looked up, narrowed down,
//   none), the lookup column (the first, the second, which one town lacks,
//   none), its items or rows the program fills, an item added after the
//   lookup list was built, and one of: nothing more, Enter as Tab with the
//   list opening on the first character typed, an editable list (also
//   opening on the first character), read-only (also so).
// - The multi-column drop-down: the editor enabled or not, the lookup
//   column, the key-up completion collecting the typed characters or not,
//   items or none, an item added or taken away after the lookup list was
//   built, and the same further settings (its list made editable by the
//   program as it opens).
// After each key the person sees: the drop-down still there, an item the
// list holds or none; a read-only field that takes no character (the
// multi-column one keeps its text whatever the key); Enter on the closed
// edit over a text naming an item (in any case) shows the item's own text
// and chooses it; Escape on the closed grid drop-down leaves the item
// whose text the edit shows, in any case (or none); Escape in a list opened by Alt+Down
// or F4 gives back the text and the item of the opening; Tab in the open
// multi-column list closes it with the whole text selected; a letter in a
// list that edits its cells looks nothing up; and an edit whose editor is
// off shows only an item's text (or what it started with) until a
// Backspace in the open list takes a letter of the typed entry away.
// - The grid's drop-down editors (multi-column, grid, colour, image, and a
//   control drop-down keeping the arrows) under the grid's Tab (goTabs and
//   a validation, a validation alone, neither) and Enter (staying, moving
//   on, moving on and editing): letters, keys rolled over one another,
//   Backspace, the arrows and pages with the pop-up closed and open, Tab,
//   Enter and Escape. Enter stores what the editor showed and moves on as
//   the navigation says, Escape puts the cell back, Tab with goTabs leaves
//   the cell, and OnEditChange never tells one text twice in a row.
// Bounded for CI; KIT_LOOKUP_SEEDS adds rounds with further seeds.

#include <QApplication>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <functional>

#include "dropdowns/KitGridDropDown.h"
#include "dropdowns/KitGridDropDownEditors.h"
#include "dropdowns/KitImagePickerDropDown.h"
#include "dropdowns/KitMultiColumnDropDown.h"
#include "grid/interaction/KitGridCellEditors.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/dropdowns/DropDownTestSupport.h"
#include "tests/harness/GridEditorFixture.h"

using namespace vcltest;
using namespace droptest;

namespace lookupkeyswalk {

int ExtraRounds() { return qEnvironmentVariableIntValue("KIT_LOOKUP_SEEDS"); }

// More towns than the open list shows at once, so that a letter can look
// up a row above or below the rows in view; Rome has no country.
const char* const kWalkTowns[][2] = {
    {"Amsterdam", "Netherlands"}, {"Basel", "Switzerland"}, {"Berlin", "Germany"},   {"Bern", "Switzerland"},
    {"Lyon", "France"},           {"Madrid", "Spain"},      {"Malaga", "Spain"},     {"Marseille", "France"},
    {"Munich", "Germany"},        {"Oslo", "Norway"},       {"Porto", "Portugal"},   {"Rome", ""},
    {"Turin", "Italy"},           {"Vienna", "Austria"},    {"York", "England"},     {"Zurich", "Switzerland"},
};
constexpr int kWalkTownCount = int(std::size(kWalkTowns));

// The texts of Column of the first Count towns ("" where a town has none).
QStringList ColumnTexts(int Column, int Count) {
  QStringList texts;
  for (int i = 0; i < Count; ++i) texts << (Column >= 0 ? QString::fromLatin1(kWalkTowns[i][Column]) : QString());
  return texts;
}

// Adds the towns From..To-1 as items (a text per column the town has).
template <class TItemsT>
void AddTowns(TItemsT* Items, int From, int To) {
  for (int i = From; i < To; ++i) {
    auto* item = Items->Add();
    for (const char* t : kWalkTowns[i])
      if (*t) item->Text()->Add(QString::fromLatin1(t));
  }
}

// What a drop-down of either kind shows and holds, and how to reach its list.
struct TProbe {
  std::function<int()> ItemIndex;
  std::function<TWinControl*()> List;  // the open list (nullptr before it exists)
  std::function<bool()> GridEditsCell;
};

// What a case's drop-down is, for the checks.
struct TCase {
  QStringList Texts;      // the lookup texts of its items, in order
  bool ReadOnly = false;
  bool KeyedEntry = true;  // its edit takes typed text (else only an item's text or its own)
  bool IsGrid = false;
  bool LookupOn = false;   // a lookup column over items
  bool ListEditable = false;
  bool ReturnIsTab = false;
};

// A key of the script.
struct TScriptKey {
  const char* Name;
  std::function<void(const TProbe&)> Press;
};

const std::vector<TScriptKey>& ScriptKeys() {
  static const std::vector<TScriptKey> keys = {
      {"M", [](const TProbe&) { Type(u"M"_qs); }},
      {"a", [](const TProbe&) { Type(u"a"_qs); }},
      {"b", [](const TProbe&) { Type(u"b"_qs); }},
      {"e", [](const TProbe&) { Type(u"e"_qs); }},
      {"Z", [](const TProbe&) { Type(u"Z"_qs); }},
      {"y", [](const TProbe&) { Type(u"y"_qs); }},
      {"q", [](const TProbe&) { Type(u"q"_qs); }},
      {"Backspace", [](const TProbe&) { Key(VK_BACK); }},
      {"Delete", [](const TProbe&) { Key(VK_DELETE); }},
      {"Enter", [](const TProbe&) { Key(VK_RETURN); }},
      {"Shift+Enter", [](const TProbe&) { Key(VK_RETURN, TShiftState{ssShift}); }},
      {"Alt+Enter", [](const TProbe&) { Key(VK_RETURN, TShiftState{ssAlt}); }},
      {"Escape", [](const TProbe&) { Key(VK_ESCAPE); }},
      {"Tab", [](const TProbe&) { Key(VK_TAB); }},
      {"Home", [](const TProbe&) { Key(VK_HOME); }},
      {"End", [](const TProbe&) { Key(VK_END); }},
      {"Left", [](const TProbe&) { Key(VK_LEFT); }},
      {"Right", [](const TProbe&) { Key(VK_RIGHT); }},
      {"Shift+Right", [](const TProbe&) { Key(VK_RIGHT, TShiftState{ssShift}); }},
      {"Shift+Home", [](const TProbe&) { Key(VK_HOME, TShiftState{ssShift}); }},
      {"Shift+End", [](const TProbe&) { Key(VK_END, TShiftState{ssShift}); }},
      {"Page Up", [](const TProbe&) { Key(VK_PRIOR); }},
      {"Page Down", [](const TProbe&) { Key(VK_NEXT); }},
      {"Up", [](const TProbe&) { Key(VK_UP); }},
      {"Down", [](const TProbe&) { Key(VK_DOWN); }},
      {"Alt+Down", [](const TProbe&) { Key(VK_DOWN, TShiftState{ssAlt}); }},
      {"Alt+Up", [](const TProbe&) { Key(VK_UP, TShiftState{ssAlt}); }},
      {"F4", [](const TProbe&) { Key(VK_F4); }},
      {"F2", [](const TProbe&) { Key(VK_F2); }},
      {"Shift", [](const TProbe&) { Key(VK_SHIFT); }},
      {"Ctrl", [](const TProbe&) { Key(VK_CONTROL); }},
      {"Alt+M", [](const TProbe&) { Key('M', TShiftState{ssAlt}); }},
      {"Ctrl+A", [](const TProbe&) { Key('A', TShiftState{ssCtrl}); }},
      {"Ctrl+Z", [](const TProbe&) { Key('Z', TShiftState{ssCtrl}); }},
      {"the wheel over the list", [](const TProbe& P) {
         TWinControl* list = P.List();
         if (list && list->Visible()) Wheel(list, -1, 20, 40);
         else Key(VK_DOWN);
       }},
  };
  return keys;
}

bool IsLetter(const QString& Name) { return Name.size() == 1; }

// Scripts that aim at what a random draw rarely puts together: a letter
// looked up past the rows in view and back, the wheel then Enter, a
// letter then Backspace in the open list, Enter after a completion, a
// cell of the editable grid edited and left with Enter, a letter typed
// amid the text.
const std::vector<std::vector<const char*>>& FixedScripts() {
  static const std::vector<std::vector<const char*>> scripts = {
      {"F4", "Z", "a", "Backspace", "Backspace", "Enter"},
      {"F4", "End", "a", "M", "Escape"},
      {"Alt+Down", "the wheel over the list", "Enter", "Escape"},
      {"M", "a", "Enter", "Escape", "b", "e", "Escape", "Enter"},
      {"Alt+Down", "Shift", "Ctrl", "Alt+M", "Alt+Up"},
      {"F4", "F2", "y", "Enter", "F4", "Right", "F2", "Shift+Enter", "Enter"},
      {"Ctrl+A", "Delete", "q", "Enter", "Shift+End", "Shift+Home", "Home", "End"},
      {"F4", "b", "Tab", "Page Down", "Page Up", "Up", "Down"},
      {"b", "e", "Left", "Left", "y", "Home", "Shift+Right", "M", "Ctrl+Z", "Backspace"},
      {"M", "Home", "Right", "q", "Enter", "Escape", "Alt+Enter"},
  };
  return scripts;
}

class LookupKeysWalk : public DropDownFormTest {
 public:
  // The time a person leaves between two keys; now and then a pause past
  // the type-ahead's reset.
  void Between(QRandomGenerator& Random) { Clock->Advance(Random.bounded(8) == 0 ? 700 : 100 + Random.bounded(201)); }

  // Runs Script on D (shown, focused) and answers what went wrong.
  template <class TDropT>
  QStringList Walk(TDropT* D, const TProbe& P, const QStringList& Script, const TCase& C, QRandomGenerator& Random) {
    QStringList wrong;
    const TComponentGuard alive(D);
    const QString startText = D->Text();
    QString openedText;
    int openedItem = -2;
    bool backInOpenList = false;
    for (const QString& name : Script) {
      const TScriptKey* key = nullptr;
      for (const TScriptKey& k : ScriptKeys())
        if (QString::fromLatin1(k.Name) == name) key = &k;
      if (!key) {
        wrong << u"no key "_qs + name;
        break;
      }
      const bool wasOpen = D->DroppedDown();
      const bool wasFocused = D->Focused();
      const bool cellEdited = P.GridEditsCell();
      const QString before = D->Text();
      const int itemBefore = P.ItemIndex();
      key->Press(P);
      Pump();
      Between(Random);
      if (!alive) {
        wrong << name + u": the drop-down is gone"_qs;
        return wrong;
      }
      const QString text = D->Text();
      const int item = P.ItemIndex();
      auto fail = [&](const QString& What) { wrong << name + u": "_qs + What; };
      if (item < -1 || item >= kWalkTownCount)
        fail(QStringLiteral("item %1, beyond the list").arg(item));
      // A read-only field takes no character; the multi-column one steps
      // no item either (the grid drop-down's arrows step its rows).
      const bool typing = IsLetter(name) || name == u"Backspace"_qs || name == u"Delete"_qs;
      if (C.ReadOnly && (C.IsGrid ? typing && !wasOpen && text != before : text != startText))
        fail(QStringLiteral("read-only, shows \"%1\", not \"%2\"").arg(text, C.IsGrid ? before : startText));
      if (wasOpen && name == u"Backspace"_qs) backInOpenList = true;
      // An edit without its editor shows an item's text or its own.
      if (!C.KeyedEntry && !backInOpenList && !text.isEmpty() && text != startText && !C.Texts.contains(text))
        fail(QStringLiteral("the editor is off, yet it shows \"%1\"").arg(text));
      // A list that edits its cells looks nothing up.
      if (C.ListEditable && wasOpen && IsLetter(name) && text != before)
        fail(QStringLiteral("the editable list looked \"%1\" up: shows \"%2\"").arg(name, text));
      if (name == u"Enter"_qs && !wasOpen && !C.ReadOnly && C.LookupOn) {
        int named = -1;
        for (int i = 0; named < 0 && i < C.Texts.size(); ++i)
          if (!before.isEmpty() && QString::compare(C.Texts[i], before, Qt::CaseInsensitive) == 0) named = i;
        if (named >= 0 && (text != C.Texts[named] || item != named))
          fail(QStringLiteral("on \"%1\" shows \"%2\", item %3; want \"%4\", item %5")
                   .arg(before, text)
                   .arg(item)
                   .arg(C.Texts[named])
                   .arg(named));
      }
      if (name == u"Escape"_qs && C.IsGrid && !wasOpen && C.LookupOn) {
        // (The text names its item in any case, as for Enter: the lookup
        // takes no account of case.)
        int shown = -1;
        for (int i = 0; shown < 0 && i < C.Texts.size(); ++i)
          if (QString::compare(C.Texts[i], text, Qt::CaseInsensitive) == 0) shown = i;
        if (item != shown) fail(QStringLiteral("shows \"%1\" with item %2").arg(text).arg(item));
      }
      if (name == u"Escape"_qs && wasOpen && !cellEdited && openedItem != -2) {
        if (D->DroppedDown()) fail(u"the list stays open"_qs);
        else if (text != openedText || item != openedItem)
          fail(QStringLiteral("gives back \"%1\", item %2; the opening's \"%3\", item %4")
                   .arg(text)
                   .arg(item)
                   .arg(openedText)
                   .arg(openedItem));
      }
      if (name == u"Tab"_qs && wasOpen && !C.IsGrid && !D->DroppedDown() &&
          (D->SelStart() != 0 || D->SelLength() != text.size()))
        fail(QStringLiteral("closed with %1 characters from %2 of \"%3\" selected")
                 .arg(D->SelLength())
                 .arg(D->SelStart())
                 .arg(text));
      if (!wasOpen && D->DroppedDown()) {
        const bool ownOpening = name == u"F4"_qs || name == u"Alt+Down"_qs;
        openedText = ownOpening ? before : QString();
        openedItem = ownOpening ? itemBefore : -2;
      }
      if (!D->DroppedDown()) openedItem = -2;
      // Enter as Tab on the closed field moves the focus on as Tab would.
      if (name == u"Enter"_qs && C.ReturnIsTab && !C.ReadOnly && !wasOpen && wasFocused && D->Focused())
        fail(u"Enter as Tab left the focus on the drop-down"_qs);
      // Enter as Tab moved on: the person comes back to the drop-down.
      if (!D->Focused() && !D->DroppedDown() && D->CanFocus()) {
        D->SetFocus();
        Pump();
      }
    }
    return wrong;
  }

  QStringList Script(QRandomGenerator& Random, int CaseNo) {
    const auto& fixed = FixedScripts();
    QStringList script;
    for (const char* k : fixed[size_t(CaseNo) % fixed.size()]) script << QString::fromLatin1(k);
    const auto& keys = ScriptKeys();
    for (int i = 0; i < 14; ++i) script << QString::fromLatin1(keys[size_t(Random.bounded(int(keys.size())))].Name);
    return script;
  }

  void Place(TWinControl* D) {
    D->SetParent(Form.get());
    D->SetBounds(80, 80, 220, 21);
    D->SetTabStop(true);
    Other->SetTabStop(true);
  }
};

// The settings beside the dimensions each case goes through.
struct TExtra {
  const char* Name;
  bool ReadOnly, ReturnIsTab, AutoShow, ListEditable;
};
constexpr TExtra kExtras[] = {
    {"nothing more", false, false, false, false},
    {"Enter as Tab, opening on the first character", false, true, true, false},
    {"an editable list", false, false, false, true},
    {"read-only", true, false, false, false},
    {"read-only, opening on the first character", true, false, true, false},
    {"an editable list opening on the first character", false, false, true, true},
};

// How the items came: all before the lookup list was built, the last one
// after it, the last one taken away after it.
enum TLate { ltNone, ltAdded, ltRemoved };
const char* LateName(TLate L) {
  switch (L) {
    case ltNone: return "items built";
    case ltAdded: return "an item added after";
    default: return "an item taken away after";
  }
}

TEST_F(LookupKeysWalk, GridDropDownKeysOverItsSettings) {
  using namespace kitgriddropdown;
  QStringList failures;
  int cases = 0;
  for (int round = 0; round <= ExtraRounds(); ++round) {
    QRandomGenerator random(8121u + quint32(round));
    for (const TDropDownStyle style : {dsDropDown, dsDropDownList}) {
      for (const bool editor : {true, false}) {
        for (const TLookupMethod method : {lmLookup, lmNarrowDown, lmNone}) {
          for (const int column : {0, 1, -1}) {
            for (const bool useItems : {true, false}) {
              for (const TExtra& extra : kExtras) {
                const int start = cases % 2 ? 5 : -1;
                const TLate late = useItems && cases % 3 == 1 ? ltAdded : ltNone;
                auto* d = new TKitGridDropDown(Form.get());
                Place(d);
                d->SetUseItems(useItems);
                for (const char* h : {"City", "Country"}) d->Columns()->Add()->SetHeader(QString::fromLatin1(h));
                if (useItems) {
                  AddTowns(d->Items(), 0, late == ltAdded ? kWalkTownCount - 1 : kWalkTownCount);
                } else {
                  d->OnBeforeDropDown = [d](TObject*) {
                    auto* g = d->GetGrid();
                    g->SetColCount(2);
                    g->SetRowCount(kWalkTownCount + 1);
                    for (int c = 0; c < 2; ++c) g->SetCells(c, 0, d->Columns()->Items(c)->Header());
                    for (int r = 0; r < kWalkTownCount; ++r)
                      for (int c = 0; c < 2; ++c) g->SetCells(c, r + 1, QString::fromLatin1(kWalkTowns[r][c]));
                  };
                }
                d->SetLookupColumn(column);
                d->EndUpdate();
                if (late == ltAdded) AddTowns(d->Items(), kWalkTownCount - 1, kWalkTownCount);
                d->SetStyle(style);
                d->SetEditorEnabled(editor);
                d->SetLookupMethod(method);
                d->SetReturnIsTab(extra.ReturnIsTab);
                d->SetAutoShowDropDown(extra.AutoShow);
                d->SetGridEditable(extra.ListEditable);
                if (start >= 0 && column >= 0) {
                  if (useItems) d->SetItemIndex(start);
                  else d->SetText(QString::fromLatin1(kWalkTowns[start][column]));
                }
                d->SetReadOnly(extra.ReadOnly);
                d->OnGridKeyDown = [](TObject*, Word&, TShiftState) {};
                d->OnGridKeyUp = [](TObject*, Word&, TShiftState) {};
                d->OnGridKeyPress = [](TObject*, QChar&) {};
                d->SetFocus();
                Pump();
                const TProbe probe{[d] { return d->ItemIndex(); }, [d]() -> TWinControl* { return d->GetGrid(); },
                                   [d] {
                                     auto* g = d->GetGrid();
                                     return g && g->Options().Contains(goEditing) && g->EditMode();
                                   }};
                TCase c;
                c.Texts = ColumnTexts(column, kWalkTownCount);
                c.ReadOnly = extra.ReadOnly;
                // A field whose editor is off takes no typed text (a list's
                // letters look rows up).
                // (Narrowing shows the typed entry in the field.)
                c.KeyedEntry = editor || style == dsDropDownList || !useItems || column < 0 || extra.ListEditable ||
                               method == lmNarrowDown;
                c.IsGrid = true;
                c.LookupOn = column >= 0 && useItems;
                c.ListEditable = extra.ListEditable;
                c.ReturnIsTab = extra.ReturnIsTab;
                const QStringList script = Script(random, cases);
                ++cases;
                const QStringList wrong = Walk(d, probe, script, c, random);
                if (!wrong.isEmpty())
                  failures << QStringLiteral("%1, editor %2, method %3, column %4, %5, %6, %7, from item %8; keys %9: %10")
                                  .arg(style == dsDropDown ? u"drop-down"_qs : u"drop-down list"_qs)
                                  .arg(editor ? u"on"_qs : u"off"_qs)
                                  .arg(int(method))
                                  .arg(column)
                                  .arg(useItems ? u"items"_qs : u"rows filled"_qs)
                                  .arg(QString::fromLatin1(LateName(late)))
                                  .arg(QString::fromLatin1(extra.Name))
                                  .arg(start)
                                  .arg(script.join(u", "_qs), wrong.join(u"; "_qs));
                if (d->DroppedDown()) d->HideDropDown(false);
                Pump();
                delete d;
                Pump();
              }
            }
          }
        }
      }
    }
  }
  EXPECT_GT(cases, 0);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " cases:\n"
                                  << failures.mid(0, 30).join(u'\n').toStdString();
}

TEST_F(LookupKeysWalk, MultiColumnDropDownKeysOverItsSettings) {
  QStringList failures;
  int cases = 0;
  for (int round = 0; round <= ExtraRounds(); ++round) {
    QRandomGenerator random(8122u + quint32(round));
    for (const bool editor : {true, false}) {
      for (const int column : {0, 1, -1}) {
        for (const bool incr : {false, true}) {
          for (const bool items : {true, false}) {
            for (const TExtra& extra : kExtras) {
              for (const TLate late : {ltNone, ltAdded, ltRemoved}) {
                if (!items && late != ltNone) continue;
                const int start = cases % 2 ? 5 : -1;
                auto* d = new TKitMultiColumnDropDown(Form.get());
                Place(d);
                for (const char* h : {"City", "Country"}) d->Columns()->Add()->SetHeader(QString::fromLatin1(h));
                if (items) AddTowns(d->Items(), 0, late == ltAdded ? kWalkTownCount - 1 : kWalkTownCount);
                d->SetLookupColumn(column);
                d->EndUpdate();
                if (late == ltAdded) AddTowns(d->Items(), kWalkTownCount - 1, kWalkTownCount);
                if (late == ltRemoved) d->Items()->Delete(kWalkTownCount - 1);
                const int count = items ? (late == ltRemoved ? kWalkTownCount - 1 : kWalkTownCount) : 0;
                d->SetEditorEnabled(editor);
                d->SetLookupIncr(incr);
                d->SetReturnIsTab(extra.ReturnIsTab);
                if (extra.ListEditable)
                  d->OnBeforeDropDown = [d](TObject*) {
                    if (d->ColGrid()) d->ColGrid()->SetOptions(d->ColGrid()->Options() + TGridOptions{goEditing});
                  };
                if (items && start >= 0) d->SetItemIndex(start);
                d->SetReadOnly(extra.ReadOnly);
                d->SetFocus();
                Pump();
                const TProbe probe{[d] { return d->ItemIndex(); }, [d]() -> TWinControl* { return d->ColGrid(); },
                                   [] { return false; }};
                TCase c;
                c.Texts = ColumnTexts(column, count);
                c.ReadOnly = extra.ReadOnly;
                c.KeyedEntry = editor || column < 0 || !items;
                c.LookupOn = column >= 0 && items;
                c.ListEditable = extra.ListEditable;
                c.ReturnIsTab = extra.ReturnIsTab;
                const QStringList script = Script(random, cases);
                ++cases;
                const QStringList wrong = Walk(d, probe, script, c, random);
                if (!wrong.isEmpty())
                  failures << QStringLiteral("editor %1, column %2, collecting %3, %4, %5, %6, from item %7; keys %8: %9")
                                  .arg(editor ? u"on"_qs : u"off"_qs)
                                  .arg(column)
                                  .arg(incr ? u"yes"_qs : u"no"_qs)
                                  .arg(items ? u"items"_qs : u"no items"_qs)
                                  .arg(QString::fromLatin1(LateName(late)))
                                  .arg(QString::fromLatin1(extra.Name))
                                  .arg(start)
                                  .arg(script.join(u", "_qs), wrong.join(u"; "_qs));
                if (d->DroppedDown()) d->HideDropDown(false);
                Pump();
                delete d;
                Pump();
              }
            }
          }
        }
      }
    }
  }
  EXPECT_GT(cases, 0);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " cases:\n"
                                  << failures.mid(0, 30).join(u'\n').toStdString();
}

// Keys at the edges of the two drop-downs' lookup, each from the settings
// that bring the key there, with what the person sees after the last key:
// the text, its selection, the item and whether the list is open. Keys a
// person rolls over one another are pressed and released apart ("Shift
// down", "M up").
template <class TDropT>
struct TEdgeCase {
  const char* Name;
  std::function<void(TDropT*)> Setup;  // beyond the towns as items, looked up in the first column
  std::vector<const char*> Keys;
  const char* Text;
  int SelStart, SelLength;  // -1: not checked
  int Item;  // -2: not checked
  bool Open;
  int Rows = -1;  // the data rows the list shows (-1: not checked)
  int Editing = -1;  // whether the list's cell is still being edited (-1: not checked)
};

void PressEdgeKey(TWinControl* D, const TProbe& P, const QString& Name) {
  if (Name.size() == 1) {
    Type(Name);
    return;
  }
  for (const TScriptKey& k : ScriptKeys())
    if (QString::fromLatin1(k.Name) == Name) {
      k.Press(P);
      return;
    }
  static const QHash<QString, std::function<void()>> extra = {
      {u"Space"_qs, [] { Type(u" "_qs); }},
      {u"Alt+Page Down"_qs, [] { Key(VK_NEXT, TShiftState{ssAlt}); }},
      {u"AltGr+Enter"_qs, [] { Key(VK_RETURN, TShiftState{ssCtrl, ssAlt}); }},
      {u"AltGr+Escape"_qs, [] { Key(VK_ESCAPE, TShiftState{ssCtrl, ssAlt}); }},
      {u"Shift down"_qs, [] { KeyDown(VK_SHIFT); }},
      {u"Shift up"_qs, [] { KeyUp(VK_SHIFT); }},
      {u"M down"_qs, [] { KeyDown('M', TShiftState{ssShift}); }},
      {u"M up"_qs, [] { KeyUp('M'); }},
      {u"b down"_qs, [] { KeyDown('B'); }},
      {u"b up"_qs, [] { KeyUp('B'); }},
      {u"Home down"_qs, [] { KeyDown(VK_HOME); }},
      {u"Home up"_qs, [] { KeyUp(VK_HOME); }},
      {u"Enter down"_qs, [] { KeyDown(VK_RETURN); }},
      {u"Enter up"_qs, [] { KeyUp(VK_RETURN); }},
      {u"Ctrl+Backspace"_qs, [] { Key(VK_BACK, TShiftState{ssCtrl}); }},
  };
  if (Name == u"the program empties the items"_qs) {
    if (auto* grid = dynamic_cast<TKitGridDropDown*>(D)) grid->Items()->Clear();
    else if (auto* multi = dynamic_cast<TKitMultiColumnDropDown*>(D)) multi->Items()->Clear();
    return;
  }
  if (Name == u"a program's empty character"_qs) {
    D->Perform(WM_CHAR, 0, 0);
    return;
  }
  if (const auto f = extra.value(Name)) f();
  else ADD_FAILURE() << "no key " << Name.toStdString();
}

template <class TDropT>
QString EdgeRun(TManualClock* Clock, TDropT* D, const TProbe& P, const TEdgeCase<TDropT>& C) {
  QStringList done, seen;
  for (const char* k : C.Keys) {
    const QString name = QString::fromLatin1(k);
    PressEdgeKey(D, P, name);
    Pump();
    Clock->Advance(150);
    done << name;
    seen << QStringLiteral("%1 -> \"%2\" [%3,%4] item %5%6%7")
                .arg(name, D->Text())
                .arg(D->SelStart())
                .arg(D->SelLength())
                .arg(P.ItemIndex())
                .arg(D->DroppedDown() ? u" open"_qs : u""_qs)
                .arg(P.GridEditsCell() ? u" editing"_qs : u""_qs);
  }
  const QString text = D->Text();
  QStringList wrong;
  if (text != QString::fromLatin1(C.Text)) wrong << QStringLiteral("shows \"%1\", not \"%2\"").arg(text, QString::fromLatin1(C.Text));
  if (C.SelStart >= 0 && (D->SelStart() != C.SelStart || D->SelLength() != C.SelLength))
    wrong << QStringLiteral("selects %1 from %2, not %3 from %4").arg(D->SelLength()).arg(D->SelStart()).arg(C.SelLength).arg(C.SelStart);
  if (C.Item != -2 && P.ItemIndex() != C.Item) wrong << QStringLiteral("item %1, not %2").arg(P.ItemIndex()).arg(C.Item);
  if (C.Rows >= 0) {
    auto* list = dynamic_cast<TCustomGrid*>(P.List());
    // (Row 0 is the header's.)
    const int rows = list ? list->RowCount() - 1 : -1;
    if (rows != C.Rows) wrong << QStringLiteral("the list shows %1 rows, not %2").arg(rows).arg(C.Rows);
  }
  if (D->DroppedDown() != C.Open) wrong << (C.Open ? u"the list is closed"_qs : u"the list is open"_qs);
  if (C.Editing >= 0 && P.GridEditsCell() != (C.Editing == 1))
    wrong << (C.Editing == 1 ? u"the cell's editing ended"_qs : u"the cell is still being edited"_qs);
  if (wrong.isEmpty()) return {};
  return QStringLiteral("%1; keys %2: %3\n    %4")
      .arg(QString::fromLatin1(C.Name), done.join(u", "_qs), wrong.join(u"; "_qs), seen.join(u"\n    "_qs));
}

TEST_F(LookupKeysWalk, GridDropDownKeysAtTheLookupsEdges) {
  using namespace kitgriddropdown;
  using TDrop = TKitGridDropDown;
  auto narrowing = [](TDrop* D) { D->SetLookupMethod(lmNarrowDown); };
  auto editable = [](TDrop* D) {
    D->SetGridEditable(true);
    D->SetRowSelect(false);
  };
  const std::vector<TEdgeCase<TDrop>> cases = {
      {"narrowing: the caret back at the typed part, a letter", narrowing, {"F4", "Escape", "B", "Left", "Right", "e"}, "Berlin", 2, 4, 2, false},
      {"a narrowing list: Ctrl+A amid the letters",
       [](TDrop* D) {
         D->SetStyle(dsDropDownList);
         D->SetLookupMethod(lmNarrowDown);
       },
       {"M", "a", "Ctrl+A", "d", "F4"}, "", -1, -1, -1, true, 1},
      {"a narrowing list: Ctrl+Backspace amid the letters",
       [](TDrop* D) {
         D->SetStyle(dsDropDownList);
         D->SetLookupMethod(lmNarrowDown);
       },
       {"M", "a", "Ctrl+Backspace", "d", "F4"}, "", -1, -1, -1, true, 1},
      {"narrowing: Backspace over the rest of the row shown", narrowing, {"F4", "Escape", "B", "e", "Backspace"}, "Basel", 1, 4, 1, false},
      {"narrowing: a letter the program refuses",
       [](TDrop* D) {
         D->SetLookupMethod(lmNarrowDown);
         D->OnKeyPress = [](TObject*, QChar& K) {
           if (K == u'q') K = QChar();
         };
       },
       {"F4", "Escape", "B", "q"}, "Basel", 1, 4, 1, false},
      {"narrowing, opening on the first character: a space",
       [](TDrop* D) {
         D->SetLookupMethod(lmNarrowDown);
         D->SetAutoShowDropDown(true);
       },
       {"Space"}, " ", -1, -1, -1, true},
      {"narrowing, opening on the first character, the program refusing the opening",
       [](TDrop* D) {
         D->SetLookupMethod(lmNarrowDown);
         D->SetAutoShowDropDown(true);
         D->OnDropDown = [](TObject*, bool& Accept) { Accept = false; };
       },
       {"B", "e"}, "Berlin", 2, 4, 2, false},
      {"a list opening on the first character: a program's empty character",
       [](TDrop* D) {
         D->SetStyle(dsDropDownList);
         D->SetAutoShowDropDown(true);
       },
       {"a program's empty character"}, "", -1, -1, -1, false},
      // Emptying the items takes the item and its text away: the next letter
      // starts a new entry in an empty field.
      {"the program empties the items between two letters", nullptr, {"M", "the program empties the items", "a"}, "a", 1, 0, -1, false},
      {"an editable list: a cell of the lookup column edited, Enter", editable, {"F4", "F2", "Enter"}, "Amsterdam", -1, -1, 0, false},
      {"an editable list: a cell of another column edited, Enter", editable, {"F4", "Right", "F2", "y", "Enter"}, "Amsterdam", -1, -1, 0, true},
      {"an editable list: a cell edited, Shift+Enter", editable, {"F4", "F2", "Shift+Enter"}, "Amsterdam", -1, -1, 0, false},
      {"an editable list: a cell edited, Escape", editable, {"F4", "F2", "y", "Escape"}, "", -1, -1, -1, false},
      {"an editable list: a cell edited, AltGr+Enter", editable, {"F4", "F2", "AltGr+Enter"}, "Amsterdam", -1, -1, 0, false},
      // A cell editor with a button tells the grid each key's release: the
      // letter's and Shift's end nothing, Enter ends the editing.
      {"an editable list whose cells edit with a button: another column's cell, a letter, Shift, Enter",
       [editable](TDrop* D) {
         editable(D);
         D->OnGridGetEditorType = [](TObject*, int, int, TEditorType& E) { E = edEditBtn; };
       },
       {"F4", "Right", "F2", "y", "Shift down", "Shift up", "Enter"}, "Amsterdam", -1, -1, 0, true},
      {"an editable list: a row stepped to, a cell edited, Enter", editable, {"F4", "Down", "F2", "Enter"}, "Basel", -1, -1, 1, false},
      {"an editable list: a row stepped to, a cell of another column edited, Enter", editable, {"F4", "Down", "Right", "F2", "y", "Enter"}, "Basel", -1, -1, 1, true},
      {"an editable list whose cells the program validates: a value refused, Enter",
       [](TDrop* D) {
         D->SetGridEditable(true);
         D->SetRowSelect(false);
         D->GetGrid()->OnCellValidate = [](TObject*, int, int, QString& Value, bool& Valid) { Valid = !Value.endsWith(u'y'); };
       },
       {"F4", "Right", "F2", "y", "Enter"}, "Amsterdam", -1, -1, 0, true},
      {"an editable list whose cells the program validates: a value refused in the lookup column, Enter",
       [](TDrop* D) {
         D->SetGridEditable(true);
         D->SetRowSelect(false);
         D->GetGrid()->OnCellValidate = [](TObject*, int, int, QString& Value, bool& Valid) { Valid = !Value.endsWith(u'y'); };
       },
       {"F4", "F2", "y", "Enter"}, "Amsterdam", -1, -1, 0, true},
      {"an editable list whose cells the program validates: a value refused, Shift+Enter",
       [](TDrop* D) {
         D->SetGridEditable(true);
         D->SetRowSelect(false);
         D->GetGrid()->OnCellValidate = [](TObject*, int, int, QString& Value, bool& Valid) { Valid = !Value.endsWith(u'y'); };
       },
       {"F4", "Right", "F2", "y", "Shift+Enter"}, "Amsterdam", -1, -1, 0, true},
      // A cell editor with a button tells the grid the release of Enter too:
      // with the value refused the editing goes on, and Enter let go with
      // Shift held leaves the cell in its editing and the list open.
      {"an editable list whose cells edit with a button and the program validates: a value refused, Shift+Enter",
       [](TDrop* D) {
         D->SetGridEditable(true);
         D->SetRowSelect(false);
         D->OnGridGetEditorType = [](TObject*, int, int, TEditorType& E) { E = edEditBtn; };
         D->GetGrid()->OnCellValidate = [](TObject*, int, int, QString& Value, bool& Valid) { Valid = !Value.endsWith(u'y'); };
       },
       {"F4", "Right", "F2", "y", "Shift+Enter"}, "Amsterdam", -1, -1, 0, true, -1, 1},
      {"opening on the first character, and the program opening the list as the text changes",
       [](TDrop* D) {
         D->SetAutoShowDropDown(true);
         D->OnChange = [D](TObject*) {
           if (!D->DroppedDown()) D->ShowDropDown();
         };
       },
       {"B"}, "Basel", -1, -1, 1, true},
      // The walk out of a cell with the arrows counts as Enter on the next
      // cell (the grid's key-up of Enter): it ends the editing there, and in
      // the lookup column closes the list as accepted.
      {"an editable list walked with the arrows: Right at a cell's end", [](TDrop* D) {
         D->SetGridEditable(true);
         D->SetRowSelect(false);
         D->Navigation()->SetCursorWalkEditor(true);
       }, {"F4", "F2", "End", "Right"}, "Amsterdam", -1, -1, 0, true},
      {"an editable list walked with the arrows: Left at a cell's start, into the lookup column", [](TDrop* D) {
         D->SetGridEditable(true);
         D->SetRowSelect(false);
         D->Navigation()->SetCursorWalkEditor(true);
       }, {"F4", "Right", "F2", "Home", "Left"}, "Amsterdam", -1, -1, 0, false},
      {"an editable list looking nothing up: a cell edited, Enter",
       [](TDrop* D) {
         D->SetGridEditable(true);
         D->SetRowSelect(false);
         D->SetLookupColumn(-1);
       },
       {"F4", "F2", "y", "Enter"}, "", -1, -1, 0, true},
      {"an editable list of rows the program fills: a cell edited, Enter",
       [](TDrop* D) {
         D->SetGridEditable(true);
         D->SetRowSelect(false);
         D->Items()->Clear();
         D->SetUseItems(false);
         D->OnBeforeDropDown = [D](TObject*) {
           auto* g = D->GetGrid();
           g->SetColCount(2);
           g->SetRowCount(kWalkTownCount + 1);
           for (int r = 0; r < kWalkTownCount; ++r)
             for (int c = 0; c < 2; ++c) g->SetCells(c, r + 1, QString::fromLatin1(kWalkTowns[r][c]));
         };
       },
       {"F4", "F2", "Enter"}, "Amsterdam", -1, -1, 0, false},
      {"a list whose cells the program keeps from editing: Enter",
       [](TDrop* D) { D->OnGridCanEditCell = [](TObject*, int, int, bool& Can) { Can = false; }; },
       {"F4", "Down", "Enter"}, "Basel", -1, -1, 1, false},
      {"a list whose cells the program keeps from editing: AltGr+Enter",
       [](TDrop* D) { D->OnGridCanEditCell = [](TObject*, int, int, bool& Can) { Can = false; }; },
       {"F4", "Down", "AltGr+Enter"}, "Basel", -1, -1, 1, false},
      {"an open list whose Escape the program takes",
       [](TDrop* D) {
         D->OnKeyDown = [](TObject*, Word& K, TShiftState) {
           if (K == VK_ESCAPE) K = 0;
         };
       },
       {"F4", "Down", "Escape"}, "Basel", -1, -1, 1, true},
      {"an open list: Alt+Page Down", nullptr, {"F4", "Alt+Page Down"}, "Lyon", -1, -1, 4, true},
  };
  QStringList failures;
  for (const auto& c : cases) {
    auto* d = new TDrop(Form.get());
    Place(d);
    for (const char* h : {"City", "Country"}) d->Columns()->Add()->SetHeader(QString::fromLatin1(h));
    AddTowns(d->Items(), 0, kWalkTownCount);
    d->SetLookupColumn(0);
    d->EndUpdate();
    if (c.Setup) c.Setup(d);
    d->SetFocus();
    Pump();
    const TProbe probe{[d] { return d->ItemIndex(); }, [d]() -> TWinControl* { return d->GetGrid(); },
                       [d] {
                         auto* g = d->GetGrid();
                         return g && g->Options().Contains(goEditing) && g->EditMode();
                       }};
    const QString wrong = EdgeRun(Clock.get(), d, probe, c);
    if (!wrong.isEmpty()) failures << wrong;
    if (d->DroppedDown()) d->HideDropDown(false);
    Pump();
    delete d;
    Pump();
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases.size() << " cases:\n"
                                  << failures.join(u'\n').toStdString();
}

TEST_F(LookupKeysWalk, MultiColumnDropDownKeysAtTheLookupsEdges) {
  using TDrop = TKitMultiColumnDropDown;
  auto escapeTaken = [](TDrop* D) {
    D->OnKeyDown = [](TObject*, Word& K, TShiftState) {
      if (K == VK_ESCAPE) K = 0;
    };
  };
  const std::vector<TEdgeCase<TDrop>> cases = {
      {"an open list: Alt+Page Down", nullptr, {"F4", "Alt+Page Down"}, "Lyon", -1, -1, 4, true},
      {"an open list whose Escape the program takes", escapeTaken, {"F4", "b", "Escape"}, "Basel", -1, -1, 1, true},
      {"an open list whose Escape the program takes: AltGr+Escape", escapeTaken, {"F4", "b", "AltGr+Escape"}, "Basel", -1, -1, 1, true},
      {"an open editable list whose Escape the program takes", [escapeTaken](TDrop* D) {
         escapeTaken(D);
         D->OnBeforeDropDown = [D](TObject*) {
           if (D->ColGrid()) D->ColGrid()->SetOptions(D->ColGrid()->Options() + TGridOptions{goEditing});
         };
       }, {"F4", "Down", "Escape"}, "Basel", -1, -1, 1, true},
      {"collecting the typed keys: Shift let go before its letter",
       [](TDrop* D) { D->SetLookupIncr(true); },
       {"Shift down", "M down", "Shift up", "M up"}, "Madrid", 1, 5, 5, false},
      {"Home pressed before the letter is let go", nullptr, {"b down", "Home down", "Home up", "b up"}, "b", 0, 0, -1, false},
      {"F4 pressed before the letter is let go", nullptr, {"b down", "F4", "b up"}, "Basel", -1, -1, 1, true},
  };
  QStringList failures;
  for (const auto& c : cases) {
    auto* d = new TDrop(Form.get());
    Place(d);
    for (const char* h : {"City", "Country"}) d->Columns()->Add()->SetHeader(QString::fromLatin1(h));
    AddTowns(d->Items(), 0, kWalkTownCount);
    d->SetLookupColumn(0);
    d->EndUpdate();
    if (c.Setup) c.Setup(d);
    d->SetFocus();
    Pump();
    const TProbe probe{[d] { return d->ItemIndex(); }, [d]() -> TWinControl* { return d->ColGrid(); },
                       [] { return false; }};
    const QString wrong = EdgeRun(Clock.get(), d, probe, c);
    if (!wrong.isEmpty()) failures << wrong;
    if (d->DroppedDown()) d->HideDropDown(false);
    Pump();
    delete d;
    Pump();
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases.size() << " cases:\n"
                                  << failures.join(u'\n').toStdString();
}

// The lists on their own (a program's table, with no drop-down over it):
// each key of a table at the pace, on both kinds of list. Alt+Up and
// Alt+Down, which would close a drop-down's list, move nothing; Shift and
// Ctrl alone move nothing; Down and Up step the row; Enter chooses the row
// (OnSelect once) and moves nothing.
template <class TListT>
void ListOnItsOwn(TForm* Form, const char* Kind, QStringList& Failures, int& Cases) {
  struct TListKey {
    const char* Name;
    std::function<void()> Press;
    int Step;     // the rows it moves
    int Selects;  // the OnSelect calls it makes
  };
  const std::vector<TListKey> keys = {
      {"Down", [] { Key(VK_DOWN); }, 1, 0},
      {"Alt+Down", [] { Key(VK_DOWN, TShiftState{ssAlt}); }, 0, 0},
      {"Alt+Up", [] { Key(VK_UP, TShiftState{ssAlt}); }, 0, 0},
      {"Shift", [] { Key(VK_SHIFT); }, 0, 0},
      {"Ctrl", [] { Key(VK_CONTROL); }, 0, 0},
      {"Enter", [] { Key(VK_RETURN); }, 0, 1},
      {"Up", [] { Key(VK_UP); }, -1, 0},
  };
  for (size_t first = 0; first < keys.size(); ++first) {
    auto* g = new TListT(Form);
    g->SetParent(Form);
    g->SetBounds(10, 120, 200, 160);
    g->SetColCount(1);
    g->SetRowCount(6);
    for (int r = 1; r < 6; ++r) g->SetCells(0, r, QStringLiteral("row %1").arg(r));
    g->SetRow(2);
    int selects = 0;
    g->OnSelect = [&selects](TObject*) { ++selects; };
    g->SetFocus();
    Pump();
    ++Cases;
    QStringList done, wrong;
    // Every key once, from a different first key each time.
    for (size_t n = 0; n < keys.size(); ++n) {
      const TListKey& k = keys[(first + n) % keys.size()];
      const int row = g->Row(), before = selects;
      k.Press();
      Pump();
      done << QString::fromLatin1(k.Name);
      const int want = std::clamp(row + k.Step, 1, 5);
      if (g->Row() != want) wrong << QStringLiteral("%1: row %2, want %3").arg(QString::fromLatin1(k.Name)).arg(g->Row()).arg(want);
      if (selects - before != k.Selects)
        wrong << QStringLiteral("%1: OnSelect %2 times").arg(QString::fromLatin1(k.Name)).arg(selects - before);
    }
    if (!wrong.isEmpty())
      Failures << QStringLiteral("%1, keys %2: %3").arg(QString::fromLatin1(Kind), done.join(u", "_qs), wrong.join(u"; "_qs));
    delete g;
    Pump();
  }
}

TEST_F(LookupKeysWalk, ListsOnTheirOwnTakeATablesKeys) {
  QStringList failures;
  int cases = 0;
  ListOnItsOwn<kitgriddropdown::TKitColGrid>(Form.get(), "the grid drop-down's list", failures, cases);
  ListOnItsOwn<KitMultiColumnDropDown::TKitColGrid>(Form.get(), "the multi-column list", failures, cases);
  EXPECT_GT(cases, 0);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " cases:\n"
                                  << failures.join(u'\n').toStdString();
}

}  // namespace lookupkeyswalk

// ---------------------------------------------------------------------------
// The grid's drop-down editors, their keys handed on to the grid

namespace gridkeyswalk {

using namespace KitGridDropDownEditors;

// What the grid does with Tab: goTabs and a validation (the fixture's), a
// validation without goTabs, neither.
enum TTabs { tbTabsAndValidation, tbValidationOnly, tbNeither };
const char* TabsName(TTabs T) {
  switch (T) {
    case tbTabsAndValidation: return "goTabs and a validation";
    case tbValidationOnly: return "a validation without goTabs";
    default: return "neither goTabs nor a validation";
  }
}
// What Enter does after the commit.
enum TAdvance { avStays, avNextCellEdited, avNextCell };
const char* AdvanceName(TAdvance A) {
  switch (A) {
    case avStays: return "stays";
    case avNextCellEdited: return "moves on and edits";
    default: return "moves on";
  }
}

struct TEditorKind {
  const char* Name;
  TEditorType Kind;
  bool Text;  // the cell stores the text the editor shows
};

const std::vector<TEditorKind>& EditorKinds() {
  static const std::vector<TEditorKind> kinds = {
      {"multi-column drop-down", edGridDropDown, true},
      {"grid drop-down", edKitGridDropDown, true},
      {"colour picker drop-down", edColorPickerDropDown, false},
      {"image picker drop-down", edImagePickerDropDown, false},
      {"control drop-down keeping the arrows", edControlDropDown, true},
  };
  return kinds;
}

// The keys of a script: a letter typed over the closed cell opens the
// editor with it; "b+e" presses e before b goes up (a person's rolled
// keys).
const std::vector<std::vector<const char*>>& EditorScripts() {
  static const std::vector<std::vector<const char*>> scripts = {
      {"F2", "b", "Enter"},
      {"F2", "b+e", "Enter"},
      {"b", "Backspace", "Enter"},
      {"F2", "Alt+Down", "Up", "Down", "Page Down", "Enter"},
      {"F2", "Alt+Down", "Home", "Page Up", "Escape", "Escape"},
      {"F2", "Up", "Escape"},
      {"F2", "Down", "F2", "Up"},
      {"F2", "b", "Tab", "Escape"},
      {"F2", "Alt+Down", "Tab", "Escape"},
      {"F2", "End", "Enter", "Enter"},
  };
  return scripts;
}

void PressEditorKey(const QString& Name) {
  if (Name == u"b+e"_qs) {
    KeyDown('B');
    KeyDown('E');
    KeyUp('B');
    KeyUp('E');
  } else if (Name.size() == 1) {
    Type(Name);
  } else {
    static const QHash<QString, WORD> keys = {
        {u"F2"_qs, VK_F2},         {u"Enter"_qs, VK_RETURN}, {u"Escape"_qs, VK_ESCAPE},  {u"Tab"_qs, VK_TAB},
        {u"Up"_qs, VK_UP},         {u"Down"_qs, VK_DOWN},    {u"Page Down"_qs, VK_NEXT}, {u"Page Up"_qs, VK_PRIOR},
        {u"Home"_qs, VK_HOME},     {u"End"_qs, VK_END},      {u"Backspace"_qs, VK_BACK}};
    if (Name == u"Alt+Down"_qs) Key(VK_DOWN, TShiftState{ssAlt});
    else Key(keys.value(Name));
  }
  Pump();
}

class GridEditorKeysWalk : public gridedittest::GridEditorFixture {
 protected:
  GridEditorKeysWalk() : GridEditorFixture({760, 600, 140}) {}
  void SetUp() override {
    RegisterGridDropDownEditors();
    GridEditorFixture::SetUp();
    Application->OnException = [this](TObject*, const Exception& E) { Raised << E.Message(); };
  }
  void TearDown() override {
    Application->OnException = nullptr;
    GridEditorFixture::TearDown();
  }
  void PrepareGrid() override {
    TKitMultiColumnDropDown* columns = GridDropDown(Grid.get());
    columns->Columns()->Add();
    for (const char* c : {"Alpha", "Beta", "Bern"}) columns->Items()->Add()->Text()->Add(QString::fromLatin1(c));
    columns->EndUpdate();
    TKitGridDropDown* grid = KitGridDropDown(Grid.get());
    grid->Columns()->Add();
    for (const char* c : {"Alpha", "Beta", "Bern"}) grid->Items()->Add()->Text()->Add(QString::fromLatin1(c));
    grid->EndUpdate();
    TKitImagePickerDropDown* images = ImagePickerDropDown(Grid.get());
    for (const char* c : {"first", "second"}) images->Items()->Add()->SetCaption(QString::fromLatin1(c));
    TGridControlDropDown* control = ControlDropDown(Grid.get());
    Held = new TEdit(Form());
    Held->SetBounds(0, 0, 120, 60);
    control->SetControl(Held);
    control->SetWantArrows(true);
    Grid->OnEditChange = [this](TObject*, int, int, const QString& V) { Told << V; };
  }
  TEdit* Held = nullptr;
  QStringList Told, Raised;
};

TEST_F(GridEditorKeysWalk, DropDownEditorsHandTheirKeysToTheGrid) {
  QStringList failures;
  int cases = 0;
  for (const TEditorKind& kind : EditorKinds()) {
    for (const TTabs tabs : {tbTabsAndValidation, tbValidationOnly, tbNeither}) {
      for (const TAdvance advance : {avStays, avNextCellEdited, avNextCell}) {
        for (const auto& steps : EditorScripts()) {
          Restart(kind.Kind, u"Bern"_qs);
          if (tabs != tbTabsAndValidation) Grid->SetOptions(Grid->Options() - TGridOptions{goTabs});
          if (tabs == tbNeither) Grid->OnCellValidate = nullptr;
          Grid->Navigation()->SetAdvanceOnEnter(advance != avStays);
          Grid->Navigation()->SetAdvanceAutoEdit(advance == avNextCellEdited);
          Told.clear();
          Raised.clear();
          ++cases;
          QStringList script, wrong;
          for (const char* s : steps) {
            const QString name = QString::fromLatin1(s);
            script << name;
            TWinControl* editor = Grid->CreatedDropDownEditor(kind.Kind);
            const bool open = editor && editor->Visible();
            const bool popupOpen = open && static_cast<TKitCustomDropDown*>(editor)->DroppedDown();
            const QString shown = open ? editor->Text() : QString();
            const int row = Grid->Row();
            const int toldBefore = int(Told.size());
            PressEditorKey(name);
            auto fail = [&](const QString& What) { wrong << name + u": "_qs + What; };
            if (!Raised.isEmpty()) fail(u"raised "_qs + Raised.join(u", "_qs));
            Raised.clear();
            for (int i = std::max(toldBefore, 1); i < Told.size(); ++i)
              if (Told[i] == Told[i - 1]) fail(u"told \""_qs + Told[i] + u"\" twice"_qs);
            // Enter on the closed pop-up commits: the cell holds what the
            // editor showed, and the grid moves on as its navigation says.
            if (name == u"Enter"_qs && open && !popupOpen && kind.Text) {
              if (Grid->Cells(1, row) != shown)
                fail(QStringLiteral("the cell holds \"%1\", the editor showed \"%2\"").arg(Grid->Cells(1, row), shown));
              const bool moved = Grid->Row() != row || Grid->Col() != 1;
              if (moved != (advance != avStays))
                fail(QStringLiteral("on cell %1,%2 from 1,%3").arg(Grid->Col()).arg(Grid->Row()).arg(row));
            }
            // Escape on the closed pop-up puts the cell's text back.
            if (name == u"Escape"_qs && open && !popupOpen && Grid->Cells(1, row) != u"Bern"_qs)
              fail(QStringLiteral("the cell holds \"%1\" after Escape").arg(Grid->Cells(1, row)));
            // Tab with goTabs goes on to the next cell.
            if (name == u"Tab"_qs && open && !popupOpen && tabs == tbTabsAndValidation && Grid->Col() == 1 && Grid->Row() == row)
              fail(u"Tab stayed on the cell"_qs);
          }
          if (!wrong.isEmpty())
            failures << QStringLiteral("%1, %2, Enter %3; keys %4: %5")
                            .arg(QString::fromLatin1(kind.Name), QString::fromLatin1(TabsName(tabs)),
                                 QString::fromLatin1(AdvanceName(advance)), script.join(u", "_qs),
                                 wrong.join(u"; "_qs));
        }
      }
    }
  }
  EXPECT_GT(cases, 0);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " cases:\n"
                                  << failures.mid(0, 30).join(u'\n').toStdString();
}

}  // namespace gridkeyswalk
