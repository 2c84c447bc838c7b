// The keys of the grid's text editor as people press them, generated over
// the grid's navigation and editing options: a cell is opened with F2, a
// character typed at the end of its text, the caret put at the start, in
// the middle, at the end or over the whole text, and then Tab, Shift+Tab,
// the arrows (with and without Shift and Ctrl), Home, End, Enter (with Ctrl
// and Shift), Escape, Delete, Backspace, F2 or Ctrl+A pressed, in a cell at
// the grid's first column and row, in the middle and at its last column and
// row. Each case's options come from the product of those that decide the
// key (the cursor walk, the tabs, the validation, the line feeds, the
// always-editing and appending options) and the rest from a seeded
// generator; what the person sees afterwards is compared with what the
// options promise: the current cell, whether the editor is open, the text
// stored in the cell left, the editor's text and caret.
// - Characters typed in each editor kind (numbers, floats, the cases, the
//   valid characters) from each caret place, the length limit and the
//   automatic advance when the text is full, the keypad's decimal point.
// - Pastes into each kind, over a selection and at the caret, within and
//   over the length limit, and cuts the program allows or forbids.
// - The header editors (the edit and the combo box) opened on a header: a
//   word typed, a letter typed over the same letter, Enter, a
//   rejected text.
// - The search footer's edit: typing, Enter, Ctrl+Enter and line breaks.
// - The platform grid's own editor: its keys with and without
//   goAlwaysShowEditor, in a grid that takes no change or no digits.
// Bounded for CI; KIT_INPLACE_KEY_SEEDS adds rounds with further seeds.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QHash>
#include <QRandomGenerator>
#include <QWindow>
#include <QtTest/qtestkeyboard.h>
#include <algorithm>
#include <functional>
#include <optional>

#include "grid/interaction/KitGridFixedEdit.h"
#include "grid/interaction/KitGridInplaceEdit.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridSearchControls.h"
#include "grid/model/KitGridSettings.h"
#include "grid/model/KitGridUtils.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Grids.h"
#include "tests/harness/GridEditorFixture.h"
#include "tests/harness/Harness.h"

using namespace vcltest;

namespace inplacekeyswalk {

int ExtraRounds() { return qEnvironmentVariableIntValue("KIT_INPLACE_KEY_SEEDS"); }

// The options a case runs under.
struct TOptions {
  bool Tabs = true;        // goTabs
  bool Validated = true;   // an OnCellValidate handler is assigned
  bool Reject = false;     // ... and it rejects the text
  bool Walk = false;       // Navigation.CursorWalkEditor
  bool WalkEdit = true;    // Navigation.CursorWalkAlwaysEdit
  bool AlwaysEdit = false; // Navigation.AlwaysEdit
  bool SkipFixed = true;   // Navigation.SkipFixedCells
  bool Append = false;     // Navigation.AppendOnArrowDown
  bool LineFeed = false;   // Navigation.LineFeedOnEnter
  bool CtrlEnter = true;   // Navigation.AllowCtrlEnter
  bool WordWrap = false;
  bool Multiline = false;  // Multilinecells
  bool Disjunct = false;   // MouseActions.DisjunctRowSelect
  bool ShowEditor = false; // goAlwaysShowEditor
  TAdvanceDirection Direction = adLeftRight;
  bool KeyDownHandler = false;  // the grid's OnKeyDown is assigned

  QString Describe() const {
    QStringList on;
    auto add = [&](bool B, const char* Name) {
      if (B) on << QString::fromLatin1(Name);
    };
    add(Tabs, "goTabs");
    add(Validated, "OnCellValidate");
    add(Reject, "rejecting");
    add(Walk, "CursorWalkEditor");
    add(Walk && WalkEdit, "CursorWalkAlwaysEdit");
    add(AlwaysEdit, "AlwaysEdit");
    add(!SkipFixed, "no SkipFixedCells");
    add(Append, "AppendOnArrowDown");
    add(LineFeed, "LineFeedOnEnter");
    add(!CtrlEnter, "no AllowCtrlEnter");
    add(WordWrap, "WordWrap");
    add(Multiline, "Multilinecells");
    add(Disjunct, "DisjunctRowSelect");
    add(ShowEditor, "goAlwaysShowEditor");
    add(Direction == adTopBottom, "adTopBottom");
    add(Direction == adTopBottomInCol, "adTopBottomInCol");
    add(KeyDownHandler, "OnKeyDown");
    return on.join(u", ");
  }
};

enum TCaret { cStart, cMiddle, cEnd, cAll, cCaretCount };
const char* const kCaretNames[] = {"caret at the start", "caret in the middle", "caret at the end", "all selected"};

struct TPressed {
  const char* Name;
  WORD Vk;
  TShiftState Shift;
};

// What the person sees after the key.
struct TSeen {
  QPoint Cell;
  bool Open = false;
  QString Stored;      // the text of the cell the key was pressed in
  QString EditorText;  // while open
  int SelStart = -1, SelLength = -1;
  int RowCount = 0;
  QString Describe() const {
    return QStringLiteral("cell (%1,%2), editor %3, stored \"%4\", editor \"%5\" [%6+%7], %8 rows")
        .arg(Cell.x())
        .arg(Cell.y())
        .arg(Open ? u"open"_qs : u"closed"_qs)
        .arg(Stored, EditorText)
        .arg(SelStart)
        .arg(SelLength)
        .arg(RowCount);
  }
};

class InplaceKeysWalk : public gridedittest::GridEditorFixture {
 protected:
  InplaceKeysWalk() : GridEditorFixture({.FormWidth = 640, .GridWidth = 600, .ColWidth = 100}) {}

  TKitInplaceEdit* Editor() const { return Grid->NormalEdit(); }
  bool Open() const { return Grid->EditMode() && Editor() && Editor()->Visible(); }

  // Puts the grid back to its cells and rows and applies the options.
  void Apply(const TOptions& O) {
    // The last case's edit ends: Escape takes back what it left (a rejected
    // text keeps its editor open).
    Reject = false;
    Grid->OnCellValidate = nullptr;
    Grid->SetOptions(Grid->Options() - TGridOptions{goAlwaysShowEditor});
    Grid->Navigation()->SetAlwaysEdit(false);
    if (Open()) {
      Grid->SetFocus();
      Key(VK_ESCAPE);
    }
    if (Open()) Grid->HideInplaceEdit();
    Pump();
    Reject = O.Reject;
    KeyDowns.clear();
    Grid->SetRowCount(6);
    for (int c = 1; c < 5; ++c)
      for (int r = 1; r < 6; ++r) Grid->SetCells(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
    TGridOptions options = Grid->Options() - TGridOptions{goTabs, goAlwaysShowEditor};
    if (O.Tabs) options = options + TGridOptions{goTabs};
    if (O.ShowEditor) options = options + TGridOptions{goAlwaysShowEditor};
    Grid->SetOptions(options);
    if (O.Validated) {
      Grid->OnCellValidate = [this](TObject*, int ACol, int ARow, QString& Value, bool& Valid) {
        Events << QStringLiteral("validate %1,%2 %3").arg(ACol).arg(ARow).arg(Value);
        if (Reject) Valid = false;
      };
    } else {
      Grid->OnCellValidate = nullptr;
    }
    if (O.KeyDownHandler) {
      Grid->OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) {
        // (The modifiers' own presses are no keys of the cell.)
        if (Key != VK_SHIFT && Key != VK_CONTROL && Key != VK_MENU)
          KeyDowns << QStringLiteral("%1%2").arg(Shift.Contains(ssCtrl) ? u"Ctrl+"_qs : QString()).arg(Key);
      };
    } else {
      Grid->OnKeyDown = nullptr;
    }
    TNavigation* nav = Grid->Navigation();
    nav->SetCursorWalkEditor(O.Walk);
    nav->SetCursorWalkAlwaysEdit(O.WalkEdit);
    nav->SetAlwaysEdit(O.AlwaysEdit);
    nav->SetSkipFixedCells(O.SkipFixed);
    nav->SetAppendOnArrowDown(O.Append);
    nav->SetLineFeedOnEnter(O.LineFeed);
    nav->SetAllowCtrlEnter(O.CtrlEnter);
    nav->SetAdvanceDirection(O.Direction);
    Grid->SetWordWrap(O.WordWrap);
    Grid->SetMultilinecells(O.Multiline);
    Grid->MouseActions()->SetDisjunctRowSelect(O.Disjunct);
    Events.clear();
  }

  // Opens (Col, Row) holding Start with F2, types "x" at its end and puts
  // the caret where Caret says, with the keys a person uses.
  bool OpenAt(QPoint Cell, const QString& Start, TCaret Caret) {
    Grid->SetCells(Cell.x(), Cell.y(), Start);
    Grid->SetCol(Cell.x());
    Grid->SetRow(Cell.y());
    Grid->SetFocus();
    Pump();
    if (!Open()) Key(VK_F2);
    Pump();
    if (!Open()) return false;
    // The caret put where the person clicks (keys would move the cell
    // under goAlwaysShowEditor).
    Editor()->SetSelStart(int(Editor()->Text().size()));
    Editor()->SetSelLength(0);
    Type(u"x"_qs);
    switch (Caret) {
      case cStart: Editor()->SetSelStart(0); break;
      case cMiddle: Editor()->SetSelStart(1); break;
      case cEnd: break;
      case cAll: Editor()->SelectAll(); break;
      default: break;
    }
    Pump();
    return Open();
  }

  TSeen Seen(QPoint Cell) const {
    TSeen s;
    s.Cell = QPoint(Grid->Col(), Grid->Row());
    s.Open = Open();
    s.Stored = Grid->Cells(Cell.x(), Cell.y());
    if (s.Open) {
      s.EditorText = Editor()->Text();
      s.SelStart = Editor()->SelStart();
      s.SelLength = Editor()->SelLength();
    }
    s.RowCount = Grid->RowCount();
    return s;
  }

  QStringList KeyDowns;
};

// ---------------------------------------------------------------------------
// The keys under the options

// The cells a key is pressed in: the first column and row, the middle, the
// last column and row.
const QPoint kCells[] = {QPoint(1, 1), QPoint(2, 3), QPoint(4, 5)};

void RandomRest(TOptions& O, QRandomGenerator& R) {
  O.Tabs = R.bounded(4) != 0;
  O.Validated = R.bounded(4) != 0;
  O.Walk = R.bounded(3) == 0;
  O.WalkEdit = R.bounded(2) == 0;
  O.AlwaysEdit = R.bounded(5) == 0;
  O.Append = R.bounded(3) == 0;
  O.CtrlEnter = R.bounded(3) != 0;
  O.WordWrap = R.bounded(4) == 0;
  O.Multiline = R.bounded(4) == 0;
  O.Disjunct = R.bounded(4) == 0;
  // (Either downward direction; a case that decides it keeps the kind.)
  O.Direction = R.bounded(3) == 0 ? adLeftRight : R.bounded(2) == 0 ? adTopBottom : adTopBottomInCol;
  O.KeyDownHandler = R.bounded(2) == 0;
}

// What the options promise after a key; an unset part is not decided by
// the key.
struct TExpect {
  std::optional<QPoint> Cell;
  std::optional<bool> Open;
  std::optional<QString> Stored;
  std::optional<QString> Text;
  std::optional<int> SelStart, SelLength;
  std::optional<int> Rows;
  std::optional<QStringList> KeyDowns;
};

QString Mismatch(const TExpect& E, const TSeen& S, const QStringList& KeyDowns) {
  QStringList out;
  if (E.Cell && *E.Cell != S.Cell) out << QStringLiteral("cell (%1,%2)").arg(E.Cell->x()).arg(E.Cell->y());
  if (E.Open && *E.Open != S.Open) out << (*E.Open ? u"editor open"_qs : u"editor closed"_qs);
  if (E.Stored && *E.Stored != S.Stored) out << QStringLiteral("stored \"%1\"").arg(*E.Stored);
  if (S.Open && E.Text && *E.Text != S.EditorText) out << QStringLiteral("editor \"%1\"").arg(*E.Text);
  if (S.Open && E.SelStart && *E.SelStart != S.SelStart) out << QStringLiteral("caret %1").arg(*E.SelStart);
  if (S.Open && E.SelLength && *E.SelLength != S.SelLength) out << QStringLiteral("selected %1").arg(*E.SelLength);
  if (E.Rows && *E.Rows != S.RowCount) out << QStringLiteral("%1 rows").arg(*E.Rows);
  if (E.KeyDowns && *E.KeyDowns != KeyDowns)
    out << QStringLiteral("OnKeyDown heard [%1], not [%2]").arg(E.KeyDowns->join(u' '), KeyDowns.join(u' '));
  return out.join(u", ");
}

struct TCase {
  TOptions O;
  TPressed Key;
  TCaret Caret;
  QPoint Cell;
  QString Start;
};

int CaretOf(TCaret Caret, int Length) {
  switch (Caret) {
    case cStart: return 0;
    case cMiddle: return 1;
    default: return Length;
  }
}

// The text and caret after an edit key inside the editor.
void Edited(QString Text, int Caret, int Selected, WORD Vk, TExpect& E) {
  if (Selected > 0) {
    Text.remove(Caret, Selected);
  } else if (Vk == VK_DELETE && Caret < Text.size()) {
    Text.remove(Caret, Text.mid(Caret, 2) == u"\r\n"_qs ? 2 : 1);
  } else if (Vk == VK_BACK && Caret > 0) {
    const int n = Caret >= 2 && Text.mid(Caret - 2, 2) == u"\r\n"_qs ? 2 : 1;
    Text.remove(Caret - n, n);
    Caret -= n;
  }
  E.Text = Text;
  E.Stored = Text;  // each change is written into the cell
  E.SelStart = Caret;
  E.SelLength = 0;
}

// The neighbour AdvanceCell reaches from Cell, in a grid of columns 1..4 and
// rows 1..5 (the edges wrap to the next or previous row).
QPoint Advanced(QPoint Cell, bool Forward) {
  if (Forward) {
    if (Cell.x() < 4) return Cell + QPoint(1, 0);
    if (Cell.y() < 5) return QPoint(1, Cell.y() + 1);
    return QPoint(1, 1);
  }
  if (Cell.x() > 1) return Cell - QPoint(1, 0);
  if (Cell.y() > 1) return QPoint(4, Cell.y() - 1);
  return QPoint(4, 5);
}

TExpect Expected(const TCase& C) {
  const TOptions& O = C.O;
  const QString text = C.Start + u'x';
  const int length = int(text.size());
  const int caret = CaretOf(C.Caret, length);
  const int selected = C.Caret == cAll ? length : 0;
  const int selStart = C.Caret == cAll ? 0 : caret;
  const bool valid = !(O.Validated && O.Reject);
  const bool shift = C.Key.Shift.Contains(ssShift);
  // Ctrl+M types Enter's character: Enter as far as the editor is concerned.
  const bool enterChar = C.Key.Vk == 'M';
  const bool ctrl = C.Key.Shift.Contains(ssCtrl) && !enterChar;
  const bool alt = C.Key.Shift.Contains(ssAlt);
  const bool twoLines = C.Start.contains(u'\n');
  TExpect e;
  e.Rows = 6;
  // The editor as it was: the key stayed inside it.
  auto stays = [&] {
    e.Cell = C.Cell;
    e.Open = true;
    e.Stored = text;
    e.Text = text;
  };
  // Rejected: the editor keeps the text, all of it selected.
  auto rejected = [&] {
    stays();
    e.SelStart = 0;
    e.SelLength = length;
  };
  // Stored and closed on the same cell.
  auto stored = [&] {
    e.Cell = C.Cell;
    e.Open = false;
    e.Stored = text;
  };
  switch (enterChar ? WORD(VK_RETURN) : C.Key.Vk) {
    case VK_ESCAPE:
      e.Cell = C.Cell;
      e.Open = false;
      e.Stored = C.Start;
      break;
    case 'A':
      stays();
      e.SelStart = 0;
      e.SelLength = length;
      break;
    case VK_TAB: {
      // Alt+Tab is the window system's: neither the form nor the grid
      // moves on, and the text stays as it was.
      if (alt) {
        stays();
        break;
      }
      const bool wants = O.Tabs || O.Validated;
      if (!wants) {
        e.Stored = text;
        e.Open = false;
        break;
      }
      e.KeyDowns = QStringList();
      if (!valid) {
        rejected();
        if (O.KeyDownHandler) e.KeyDowns = QStringList{u"9"_qs};
        break;
      }
      e.Stored = text;
      e.KeyDowns.reset();
      if (O.Tabs) {
        // Round the grid: from the last cell to the first and back.
        e.Cell = Advanced(C.Cell, !shift);
      } else {
        e.Cell = C.Cell;
        e.Open = false;
      }
      break;
    }
    case VK_LEFT:
    case VK_RIGHT: {
      const bool left = C.Key.Vk == VK_LEFT;
      const bool atEdge = left ? (selected == 0 && caret == 0) : (selected == 0 && caret == length);
      // Always showing the editor, the grid takes Left and Right at the
      // text's ends and moves within its row.
      const bool leftSide = selStart == 0;
      const bool rightSide = caret == length || selected == length;
      // (Left in the first column is no move of the grid's: the walk takes it.)
      // A value the cell rejects keeps its editor, as Up, Down and Tab do.
      if (O.ShowEditor && !shift && !ctrl && (left ? leftSide : rightSide) && !(left && O.Walk && C.Cell.x() == 1 && selected == 0)) {
        if (!valid) {
          rejected();
          break;
        }
        e.Stored = text;
        e.Open.reset();
        e.Cell = QPoint(std::clamp(C.Cell.x() + (left ? -1 : 1), 1, 4), C.Cell.y());
        break;
      }
      if (O.Walk && shift && !ctrl && atEdge) {
        if (valid) stored();
        else rejected();
        // Always editing, the grid opens the editor again.
        if (O.AlwaysEdit) e.Open.reset();
        break;
      }
      if (O.Walk && !shift && !ctrl) {
        const bool walks = left ? selStart == 0 : ((atEdge || selected == length) && C.Cell.x() < 4);
        if (walks) {
          if (!valid) {
            rejected();
            break;
          }
          e.Stored = text;
          e.Cell = Advanced(C.Cell, !left);
          e.Open = O.WalkEdit;
          break;
        }
      }
      if (shift || ctrl) {
        // Selecting or moving by words edits nothing.
        e.Stored = text;
        break;
      }
      if (O.ShowEditor) break;
      // Inside the text: the caret moves.
      stays();
      if (selected) e.SelStart = left ? 0 : length;
      else e.SelStart = left ? std::max(0, caret - 1) : std::min(length, caret + 1);
      e.SelLength = 0;
      break;
    }
    case VK_UP:
    case VK_DOWN: {
      const bool up = C.Key.Vk == VK_UP;
      const bool inside = twoLines && (up ? selStart > 3 : selStart < 3);
      if (inside) {
        stays();
        break;
      }
      if (!valid) {
        rejected();
        break;
      }
      e.Stored = text;
      const int row = up ? std::max(1, C.Cell.y() - 1) : std::min(5, C.Cell.y() + 1);
      // Down on the last row appends a row, whether or not the grid skips
      // its fixed cells: on the key's way up, or, always editing, in the
      // grid's own key handling.
      if (!up && C.Cell.y() == 5 && O.Append) {
        e.Rows = 7;
        e.Cell = QPoint(C.Cell.x(), 6);
        break;
      }
      e.Cell = QPoint(C.Cell.x(), row);
      break;
    }
    case VK_RETURN: {
      if (ctrl && !(O.CtrlEnter && (O.WordWrap || O.Multiline))) {
        stays();
        e.KeyDowns = O.KeyDownHandler ? QStringList{u"Ctrl+13"_qs} : QStringList();
        break;
      }
      if (!ctrl && !O.LineFeed) {
        if (!valid) {
          rejected();
          break;
        }
        stored();
        break;
      }
      if (O.LineFeed && !ctrl) {
        // The line breaks at the caret.
        QString broken = text;
        broken.replace(selStart, selected, u"\r\n"_qs);
        stays();
        e.Text = broken;
        e.Stored = broken;
        e.SelStart = selStart + 2;
        e.SelLength = 0;
      }
      break;
    }
    case VK_HOME:
    case VK_END: {
      // Always showing the editor, the grid takes Home and End at the
      // matching end of the text (plain Home and End put the caret there
      // first) on to the row's first or last column; a value the cell
      // rejects keeps its editor, as Left and Right do.
      const bool home = C.Key.Vk == VK_HOME;
      const bool atSide = home ? selStart == 0 : (caret == length || selected == length);
      if (O.ShowEditor && ((!shift && !ctrl) || atSide)) {
        if (!valid) {
          rejected();
          break;
        }
        e.Stored = text;
        if (!ctrl) e.Cell = QPoint(home ? 1 : 4, C.Cell.y());
        break;
      }
      if (ctrl) break;
      stays();
      if (shift) break;
      e.SelStart = home ? 0 : length;
      e.SelLength = 0;
      break;
    }
    case VK_PRIOR:
    case VK_NEXT:
      // A value the cell rejects keeps its editor rather than the grid
      // paging away from it, whether or not the grid always shows it.
      if (!valid) {
        rejected();
        break;
      }
      e.Stored = text;
      break;
    case VK_BACK:
      if (alt) {
        // The window's own key: the editor stays on its cell.
        e.Cell = C.Cell;
        e.Open = true;
        break;
      }
      [[fallthrough]];
    case VK_DELETE:
      e.Cell = C.Cell;
      e.Open = true;
      Edited(text, selStart, selected, C.Key.Vk, e);
      break;
    case VK_F2: stays(); break;
    default: break;
  }
  return e;
}

const TPressed kTabKeys[] = {{"Tab", VK_TAB, {}},
                             {"Shift+Tab", VK_TAB, TShiftState{ssShift}},
                             {"Alt+Tab", VK_TAB, TShiftState{ssAlt}}};
const TPressed kSideKeys[] = {{"Left", VK_LEFT, {}},
                              {"Right", VK_RIGHT, {}},
                              {"Shift+Left", VK_LEFT, TShiftState{ssShift}},
                              {"Shift+Right", VK_RIGHT, TShiftState{ssShift}},
                              {"Ctrl+Left", VK_LEFT, TShiftState{ssCtrl}},
                              {"Ctrl+Right", VK_RIGHT, TShiftState{ssCtrl}},
                              {"Ctrl+Shift+Left", VK_LEFT, TShiftState{ssCtrl, ssShift}},
                              {"Ctrl+Shift+Right", VK_RIGHT, TShiftState{ssCtrl, ssShift}}};
const TPressed kRowKeys[] = {{"Up", VK_UP, {}}, {"Down", VK_DOWN, {}}};
const TPressed kEnterKeys[] = {{"Enter", VK_RETURN, {}},
                               {"Ctrl+Enter", VK_RETURN, TShiftState{ssCtrl}},
                               {"Shift+Enter", VK_RETURN, TShiftState{ssShift}},
                               {"Ctrl+M (Enter's character)", 'M', TShiftState{ssCtrl}}};
const TPressed kOtherKeys[] = {{"Escape", VK_ESCAPE, {}},     {"Home", VK_HOME, {}},
                               {"End", VK_END, {}},           {"Shift+Home", VK_HOME, TShiftState{ssShift}},
                               {"Shift+End", VK_END, TShiftState{ssShift}},
                               {"Ctrl+Home", VK_HOME, TShiftState{ssCtrl}},
                               {"Delete", VK_DELETE, {}},     {"Backspace", VK_BACK, {}},
                               {"F2", VK_F2, {}},             {"Ctrl+A", 'A', TShiftState{ssCtrl}},
                               {"Ctrl+End", VK_END, TShiftState{ssCtrl}},
                               {"Page Up", VK_PRIOR, {}},     {"Page Down", VK_NEXT, {}},
                               {"Alt+Backspace", VK_BACK, TShiftState{ssAlt}}};

using TSetter = void (*)(TOptions&, bool);

// Every combination of the decisive options (the rest from R) for each key,
// caret and cell; Starts are the cells' texts.
template <size_t N, size_t K>
std::vector<TCase> Combine(const TPressed (&Keys)[K], const TSetter (&Decisive)[N], const QStringList& Starts,
                           QRandomGenerator& R) {
  std::vector<TCase> cases;
  for (const TPressed& key : Keys)
    for (unsigned bits = 0; bits < (1u << N); ++bits)
      for (const QString& start : Starts)
        for (int caret = 0; caret < cCaretCount; ++caret)
          for (QPoint cell : kCells) {
            TCase c{{}, key, TCaret(caret), cell, start};
            RandomRest(c.O, R);
            for (size_t i = 0; i < N; ++i) Decisive[i](c.O, bits & (1u << i));
            cases.push_back(c);
          }
  return cases;
}


TEST_F(InplaceKeysWalk, TheKeysUnderTheGridsOptions) {
  static const TSetter tabs[] = {[](TOptions& O, bool B) { O.Tabs = B; },
                                 [](TOptions& O, bool B) { O.Validated = B; },
                                 [](TOptions& O, bool B) { O.Reject = B; },
                                 [](TOptions& O, bool B) { O.KeyDownHandler = B; }};
  static const TSetter sides[] = {[](TOptions& O, bool B) { O.Walk = B; },
                                  [](TOptions& O, bool B) { O.WalkEdit = B; },
                                  [](TOptions& O, bool B) { O.Reject = B; },
                                  [](TOptions& O, bool B) { O.ShowEditor = B; },
                                  [](TOptions& O, bool B) {
                                    // Downward: the kind the rest chose, else adTopBottom.
                                    if (!B) O.Direction = adLeftRight;
                                    else if (O.Direction == adLeftRight) O.Direction = adTopBottom;
                                  }};
  static const TSetter rows[] = {[](TOptions& O, bool B) { O.AlwaysEdit = B; },
                                 [](TOptions& O, bool B) { O.SkipFixed = B; },
                                 [](TOptions& O, bool B) { O.Append = B; },
                                 [](TOptions& O, bool B) { O.Reject = B; },
                                 [](TOptions& O, bool B) { O.Disjunct = B; }};
  static const TSetter enters[] = {[](TOptions& O, bool B) { O.LineFeed = B; },
                                   [](TOptions& O, bool B) { O.CtrlEnter = B; },
                                   [](TOptions& O, bool B) { O.WordWrap = B; },
                                   [](TOptions& O, bool B) { O.Multiline = B; },
                                   [](TOptions& O, bool B) { O.Reject = B; },
                                   [](TOptions& O, bool B) { O.KeyDownHandler = B; }};
  static const TSetter others[] = {[](TOptions& O, bool B) { O.Reject = B; },
                                   [](TOptions& O, bool B) { O.ShowEditor = B; },
                                   [](TOptions& O, bool B) { O.AlwaysEdit = B; }};
  const QStringList oneLine{u"abc"_qs};
  const QStringList lines{u"abc"_qs, u"a\r\nbc"_qs};
  for (int round = 0; round <= ExtraRounds(); ++round) {
    QRandomGenerator r(8101u + unsigned(round));
    std::vector<TCase> cases;
    for (auto&& part : {Combine(kTabKeys, tabs, oneLine, r), Combine(kSideKeys, sides, oneLine, r),
                        Combine(kRowKeys, rows, lines, r), Combine(kEnterKeys, enters, oneLine, r),
                        Combine(kOtherKeys, others, oneLine, r)})
      cases.insert(cases.end(), part.begin(), part.end());
    int failures = 0;
    QHash<QString, int> perKey;
    for (const TCase& c : cases) {
      Apply(c.O);
      const QString what = QStringLiteral("%1 in (%2,%3) holding \"%4\" with the %5, under [%6]")
                               .arg(QString::fromLatin1(c.Key.Name))
                               .arg(c.Cell.x())
                               .arg(c.Cell.y())
                               .arg(c.Start, QString::fromLatin1(kCaretNames[c.Caret]), c.O.Describe());
      if (!OpenAt(c.Cell, c.Start, c.Caret)) {
        ADD_FAILURE() << what.toStdString() << ": F2 opened no editor";
        continue;
      }
      KeyDowns.clear();
      Key(c.Key.Vk, c.Key.Shift);
      Pump();
      const TSeen seen = Seen(c.Cell);
      const QString wrong = Mismatch(Expected(c), seen, KeyDowns);
      if (!wrong.isEmpty() && ++failures && ++perKey[QString::fromLatin1(c.Key.Name)] <= 6)
        ADD_FAILURE() << what.toStdString() << ": expected " << wrong.toStdString() << "; seen "
                      << seen.Describe().toStdString();
    }
    EXPECT_EQ(failures, 0) << "of " << cases.size() << " cases";
  }
}

// ---------------------------------------------------------------------------
// Characters by the editor's kind

struct TKindSetting {
  const char* Name;
  TEditorType Kind;
  QStringList Starts;
};

// The character a kind lets through at the caret (none when it drops it),
// with the locale's "." decimal and "," thousand separators.
QChar Passed(TEditorType Kind, QChar Ch, const QString& Text, int SelStart, int SelLength, bool Ctrl) {
  const QString selected = Text.mid(SelStart, SelLength);
  switch (Kind) {
    case edNumeric:
    case edPositiveNumeric:
      if (Ctrl || Ch.isDigit()) return Ch;
      if (Ch == u'-' && Kind == edNumeric && !Text.contains(u'-') && SelStart == 0) return Ch;
      return QChar();
    case edFloat:
    case edPositiveFloat:
      if (Ctrl) return Ch;
      if (!(Ch.isDigit() || Ch == u'.' || Ch == u',' || Ch == u'-')) return QChar();
      if (Ch == u'-' && Kind == edPositiveFloat) return QChar();
      if (Ch == u',') return QChar();
      if (Ch == u'.' && Text.contains(u'.') && !selected.contains(u'.')) return QChar();
      if (Ch == u'-' && SelStart != 0 && !selected.contains(u'-')) return QChar();
      if (Ch == u'-' && Text.contains(u'-') && !selected.contains(u'-')) return QChar();
      return Ch;
    case edCapital:
    case edUpperCase: return Ch.toUpper();
    case edLowerCase: return Ch.toLower();
    case edValidChars: return QStringLiteral("0123456789-").contains(Ch) ? Ch : QChar();
    default: return Ch;
  }
}

// Characters a person types, one at a time.
const QChar kTypedChars[] = {u'5', u'-', u'.', u',', u'a', u'Z', u' '};

TEST_F(InplaceKeysWalk, CharactersFollowTheCellsKind) {
  const TKindSetting kinds[] = {
      {"normal", edNormal, {u""_qs, u"ab"_qs}},
      {"numeric", edNumeric, {u""_qs, u"12"_qs, u"-3"_qs}},
      {"positive numeric", edPositiveNumeric, {u""_qs, u"12"_qs}},
      {"float", edFloat, {u""_qs, u"1.5"_qs, u"-2"_qs}},
      {"positive float", edPositiveFloat, {u""_qs, u"1.5"_qs}},
      {"capital", edCapital, {u"ab"_qs}},
      {"upper case", edUpperCase, {u"ab"_qs}},
      {"lower case", edLowerCase, {u"AB"_qs}},
      {"mixed case", edMixedCase, {u"ab cd"_qs}},
      {"valid characters", edValidChars, {u""_qs, u"12"_qs}},
  };
  Grid->SetValidChars(u"0123456789-"_qs);
  FormatSettings.DecimalSeparator = u'.';
  FormatSettings.ThousandSeparator = u',';
  int failures = 0, count = 0;
  for (const TKindSetting& k : kinds)
    for (const QString& start : k.Starts)
      for (int limit : {0, 3})
        // 0: no automatic advance; 1: AdvanceAuto with AdvanceOnEnter;
        // 2: AdvanceAuto alone (a full text then stays).
        for (int automatic : {0, 1, 2})
          for (int caret = 0; caret < cCaretCount; ++caret)
            for (QChar ch : kTypedChars) {
              const bool advance = automatic == 1;
              TOptions o;
              Apply(o);
              Kind = k.Kind;
              Grid->SetMaxEditLength(limit);
              Grid->Navigation()->SetAdvanceAuto(automatic != 0);
              Grid->Navigation()->SetAdvanceOnEnter(advance);
              Grid->SetCells(1, 1, start);
              Grid->SetCol(1);
              Grid->SetRow(1);
              Pump();
              Key(VK_F2);
              Pump();
              if (!Open()) {
                ADD_FAILURE() << k.Name << ": F2 opened no editor";
                continue;
              }
              switch (TCaret(caret)) {
                case cStart: Key(VK_HOME); break;
                case cMiddle:
                  Key(VK_HOME);
                  Key(VK_RIGHT);
                  break;
                case cEnd: Key(VK_END); break;
                default: Key('A', TShiftState{ssCtrl}); break;
              }
              const QString text = Editor()->Text();
              const int selStart = Editor()->SelStart();
              const int selLength = Editor()->SelLength();
              ++count;
              Type(QString(ch));
              Pump();
              QString want = text;
              int wantCaret = selStart;
              bool full = limit > 0 && int(text.size()) >= limit && selLength == 0;
              const QChar passed = full ? QChar() : Passed(k.Kind, ch, text, selStart, selLength, false);
              if (!passed.isNull()) {
                want = text.left(selStart) + passed + text.mid(selStart + selLength);
                if (k.Kind == edMixedCase) want = ToProperCase(want);
                wantCaret = selStart + 1;
              }
              const bool advances = advance && limit > 0 && int(want.size()) == limit && wantCaret == limit &&
                                    !passed.isNull();
              const QString what = QStringLiteral("'%1' typed in a %2 cell holding \"%3\" with the %4, limit %5%6")
                                       .arg(ch)
                                       .arg(QString::fromLatin1(k.Name), start,
                                            QString::fromLatin1(kCaretNames[caret]))
                                       .arg(limit)
                                       .arg(automatic == 1   ? u", AdvanceAuto"_qs
                                            : automatic == 2 ? u", AdvanceAuto without AdvanceOnEnter"_qs
                                                             : QString());
              QString wrong;
              if (Grid->Cells(1, 1) != want)
                wrong += QStringLiteral(" stored \"%1\", not \"%2\";").arg(Grid->Cells(1, 1), want);
              if (advances) {
                if (Open() && Grid->Col() == 1 && Grid->Row() == 1)
                  wrong += u" the full text stayed in its cell's editor;"_qs;
              } else if (!Open()) {
                wrong += u" the editor closed;"_qs;
              } else if (Editor()->SelStart() != wantCaret || Editor()->SelLength() != (passed.isNull() ? selLength : 0)) {
                wrong += QStringLiteral(" caret %1+%2, not %3;")
                             .arg(Editor()->SelStart())
                             .arg(Editor()->SelLength())
                             .arg(wantCaret);
              }
              if (!wrong.isEmpty() && ++failures <= 40) ADD_FAILURE() << what.toStdString() << ":" << wrong.toStdString();
            }
  EXPECT_EQ(failures, 0) << "of " << count << " characters";
  Grid->SetMaxEditLength(0);
}

// The keypad's "." in a comma locale: the decimal separator while the grid
// takes it so, else the point itself; a Ctrl+A character selects.
TEST_F(InplaceKeysWalk, TheKeypadsPointIsTheLocalesSeparatorWhenAsked) {
  FormatSettings.DecimalSeparator = u',';
  FormatSettings.ThousandSeparator = u'.';
  for (bool excel : {false, true})
    for (bool keypad : {false, true}) {
      SCOPED_TRACE(QStringLiteral("%1 point, ExcelStyleDecimalSeparator %2")
                       .arg(keypad ? u"keypad"_qs : u"main"_qs)
                       .arg(excel)
                       .toStdString());
      TOptions o;
      Apply(o);
      Kind = edNormal;
      Grid->SetExcelStyleDecimalSeparator(excel);
      Grid->SetCells(1, 1, u"12"_qs);
      Grid->SetCol(1);
      Grid->SetRow(1);
      Pump();
      Key(VK_F2);
      Key(VK_END);
      if (keypad) KeypadKey(VK_DECIMAL);
      else Type(u"."_qs);
      Type(u"5"_qs);
      Pump();
      EXPECT_EQ(Grid->Cells(1, 1), excel && keypad ? u"12,5"_qs : u"12.5"_qs);
      Key('A', TShiftState{ssCtrl});
      ASSERT_TRUE(Open());
      EXPECT_EQ(Editor()->SelLength(), int(Editor()->Text().size()));
      EXPECT_EQ(Grid->Cells(1, 1), Editor()->Text()) << "Ctrl+A typed nothing";
    }
  Grid->SetExcelStyleDecimalSeparator(false);
}

// ---------------------------------------------------------------------------
// Pastes and cuts

TEST_F(InplaceKeysWalk, PastesFollowTheKindAndTheLimit) {
  const TEditorType kinds[] = {edNormal,   edNumeric,      edPositiveNumeric, edFloat,    edPositiveFloat,
                               edMixedCase, edLowerCase,   edUpperCase,       edValidChars};
  const QString values[] = {u"42"_qs, u"-7"_qs, u"1.5"_qs, u"ab cd\r\n"_qs, u"x\r\ny"_qs};
  Grid->SetValidChars(u"0123456789-"_qs);
  FormatSettings.DecimalSeparator = u'.';
  FormatSettings.ThousandSeparator = u',';
  QStringList after;
  int failures = 0, count = 0;
  for (TEditorType kind : kinds)
    for (const QString& value : values)
      for (int limit : {0, 5})
        for (bool all : {false, true})
          for (int handler = 0; handler < 3; ++handler) {
            TOptions o;
            Apply(o);
            Kind = kind;
            Grid->SetMaxEditLength(limit);
            // 0: no handlers; 1: the paste allowed and told; 2: forbidden.
            after.clear();
            Grid->OnClipboardPaste = nullptr;
            Grid->OnClipboardAfterPasteCell = nullptr;
            if (handler == 1) {
              Grid->OnClipboardPaste = [](TObject*, bool& Allow) { Allow = true; };
              Grid->OnClipboardAfterPasteCell = [&](TObject*, int ACol, int ARow, const QString& Value) {
                after << QStringLiteral("%1,%2 %3").arg(ACol).arg(ARow).arg(Value);
              };
            } else if (handler == 2) {
              Grid->OnClipboardPaste = [](TObject*, bool& Allow) { Allow = false; };
            }
            const QString start = u"12"_qs;
            Grid->SetCells(1, 1, start);
            Grid->SetCol(1);
            Grid->SetRow(1);
            Pump();
            Key(VK_F2);
            Pump();
            if (!Open()) {
              ADD_FAILURE() << "F2 opened no editor";
              continue;
            }
            if (all) Key('A', TShiftState{ssCtrl});
            else Key(VK_END);
            Clipboard()->SetAsText(value);
            ++count;
            Key('V', TShiftState{ssCtrl});
            Pump();
            QString v = value;
            if ((limit < 1 || v.size() <= limit) && v.endsWith(u"\r\n"_qs) && v.indexOf(u"\r\n"_qs) == v.size() - 2)
              v.chop(2);
            QString result = all ? v : start + v;
            bool take = handler != 2 && (limit < 1 || result.size() <= limit);
            if (take) {
              switch (kind) {
                case edNumeric:
                case edPositiveNumeric:
                  take = GetNumberTextType(result) == 0 && (!result.contains(u'-') || kind == edNumeric);
                  break;
                case edFloat:
                case edPositiveFloat: {
                  const int type = GetNumberTextType(result);
                  take = (type == 0 || type == 1) && (!result.contains(u'-') || kind == edFloat);
                  break;
                }
                case edMixedCase: result = ToProperCase(result); break;
                case edLowerCase: result = result.toLower(); break;
                case edUpperCase: result = result.toUpper(); break;
                case edValidChars:
                  for (QChar ch : result)
                    if (!u"0123456789-"_qs.contains(ch)) take = false;
                  break;
                default: break;
              }
            }
            const QString want = take ? result : start;
            const QString what = QStringLiteral("\"%1\" pasted %2 \"12\" in kind %3, limit %4, handler %5")
                                     .arg(QString(value).replace(u"\r\n"_qs, u"<CRLF>"_qs))
                                     .arg(all ? u"over"_qs : u"after"_qs)
                                     .arg(int(kind))
                                     .arg(limit)
                                     .arg(handler);
            QString wrong;
            if (!Open()) wrong += u" the editor closed;"_qs;
            else if (Editor()->Text() != want) wrong += QStringLiteral(" editor \"%1\";").arg(Editor()->Text());
            if (Grid->Cells(1, 1) != want) wrong += QStringLiteral(" stored \"%1\";").arg(Grid->Cells(1, 1));
            if (Open() && take) {
              const int selStart = Editor()->SelStart(), selLength = Editor()->SelLength();
              if (all ? (selStart != 0 || selLength != v.size()) : (selStart != want.size() || selLength != 0))
                wrong += QStringLiteral(" selection %1+%2;").arg(selStart).arg(selLength);
            }
            const QStringList told =
                handler == 1 ? QStringList{QStringLiteral("1,1 %1").arg(want)} : QStringList();
            if (after != told) wrong += QStringLiteral(" told [%1];").arg(after.join(u' '));
            if (!wrong.isEmpty() && ++failures <= 40)
              ADD_FAILURE() << what.toStdString() << ", wanted \"" << want.toStdString() << "\":" << wrong.toStdString();
          }
  EXPECT_EQ(failures, 0) << "of " << count << " pastes";
  Grid->OnClipboardPaste = nullptr;
  Grid->OnClipboardAfterPasteCell = nullptr;
  Grid->SetMaxEditLength(0);
}

TEST_F(InplaceKeysWalk, CutsTheProgramAllowsTakeTheSelection) {
  Grid->SetValidChars(u"0123456789-"_qs);
  for (TEditorType kind : {edNormal, edNumeric, edFloat, edValidChars})
  for (int handler = 0; handler < 3; ++handler)
    for (bool shiftDelete : {false, true}) {
      SCOPED_TRACE(QStringLiteral("kind %1, handler %2, %3")
                       .arg(int(kind))
                       .arg(handler)
                       .arg(shiftDelete ? u"Shift+Delete"_qs : u"Ctrl+X"_qs)
                       .toStdString());
      TOptions o;
      Apply(o);
      Kind = kind;
      int asked = 0;
      Grid->OnClipboardCut = nullptr;
      if (handler)
        Grid->OnClipboardCut = [&, handler](TObject* Sender, bool& Allow) {
          ++asked;
          EXPECT_EQ(Sender, Editor());
          Allow = handler == 1;
        };
      Grid->SetCells(1, 1, u"123"_qs);
      Grid->SetCol(1);
      Grid->SetRow(1);
      Pump();
      Key(VK_F2);
      Key(VK_HOME);
      Key(VK_RIGHT, TShiftState{ssShift});
      // Copied first: the copy leaves the text.
      Clipboard()->SetAsText(u"kept"_qs);
      Key('C', TShiftState{ssCtrl});
      Pump();
      EXPECT_EQ(Clipboard()->AsText(), u"1"_qs);
      ASSERT_TRUE(Open());
      EXPECT_EQ(Editor()->Text(), u"123"_qs);
      Clipboard()->SetAsText(u"kept"_qs);
      if (shiftDelete) Key(VK_DELETE, TShiftState{ssShift});
      else Key('X', TShiftState{ssCtrl});
      Pump();
      const bool cut = handler != 2;
      ASSERT_TRUE(Open());
      EXPECT_EQ(Editor()->Text(), cut ? u"23"_qs : u"123"_qs);
      EXPECT_EQ(Grid->Cells(1, 1), Editor()->Text());
      EXPECT_EQ(Clipboard()->AsText(), cut ? u"1"_qs : u"kept"_qs);
      EXPECT_EQ(asked, handler ? 1 : 0);
    }
  Grid->OnClipboardCut = nullptr;
}

// ---------------------------------------------------------------------------
// The header editors

TEST_F(InplaceKeysWalk, TheHeaderEditorsKeys) {
  QStringList edits;
  int done = 0;
  for (TGridFixedCellEditor kind : {fceEdit, fceComboEdit})
    for (bool reject : {false, true})
      for (bool sameLetter : {false, true})
        for (bool disables : {false, true}) {
          const QString what = QStringLiteral("%1, %2%3%4")
                                   .arg(kind == fceEdit ? u"edit"_qs : u"combo box"_qs)
                                   .arg(sameLetter ? u"\"c\" typed over the selected \"c\""_qs : u"\"Name\" typed"_qs)
                                   .arg(reject ? u", rejected"_qs : QString())
                                   .arg(disables ? u", the done handler disables the grid"_qs : QString());
          SCOPED_TRACE(what.toStdString());
          TOptions o;
          o.Reject = reject;
          Apply(o);
          Grid->SetEnabled(true);
          Grid->SetCells(2, 0, u"c2r0"_qs);
          Grid->MouseActions()->SetFixedRowsEdit(fceLeftClick);
          Grid->MouseActions()->SetFixedRowsEditor(kind);
          edits.clear();
          done = 0;
          Grid->OnEditChange = [&](TObject*, int ACol, int ARow, const QString& Value) {
            edits << QStringLiteral("%1,%2 %3").arg(ACol).arg(ARow).arg(Value);
          };
          Grid->OnEditCellDone = [&](TObject*, int, int) {
            ++done;
            if (disables) Grid->SetEnabled(false);
          };
          Grid->ShowFixedInplaceEdit(2, 0);
          Pump();
          TWinControl* editor = kind == fceEdit ? static_cast<TWinControl*>(Grid->FixedCellEditor())
                                                : static_cast<TWinControl*>(Grid->FixedComboBox());
          ASSERT_TRUE(editor && editor->Visible());
          const QString typed = sameLetter ? u"c2r0"_qs : u"Name"_qs;
          if (sameLetter) {
            Key(VK_HOME);
            Key(VK_RIGHT, TShiftState{ssShift});
            Type(u"c"_qs);
          } else {
            Key('A', TShiftState{ssCtrl});
            Type(typed);
          }
          Pump();
          const QStringList told =
              sameLetter ? QStringList() : QStringList{u"2,0 N"_qs, u"2,0 Na"_qs, u"2,0 Nam"_qs, u"2,0 Name"_qs};
          if (kind == fceEdit) EXPECT_EQ(edits, told) << "each new text told once";
          Key(VK_RETURN);
          Pump();
          if (kind == fceEdit) {
            // Enter ends the edit: stored, or kept open when rejected.
            EXPECT_EQ(Grid->Cells(2, 0), reject ? u"c2r0"_qs : typed);
            EXPECT_EQ(editor->Visible(), reject);
            EXPECT_EQ(done, reject ? 0 : 1);
            if (!reject) EXPECT_EQ(Grid->Focused(), !disables) << "the focus goes back to a grid that takes it";
          } else {
            // The combo box takes no line break; it ends when left.
            auto* combo = Grid->FixedComboBox();
            EXPECT_EQ(combo->Text(), typed);
            EXPECT_TRUE(combo->Visible());
            ClickCell(2, 2);
            EXPECT_EQ(Grid->Cells(2, 0), reject ? u"c2r0"_qs : typed);
          }
          Reject = false;
          if (editor->Visible()) Grid->HideFixedInplaceEdit();
          Pump();
          Grid->OnEditChange = nullptr;
          Grid->OnEditCellDone = nullptr;
        }
  Grid->SetEnabled(true);
  Grid->MouseActions()->SetFixedRowsEdit(fceNone);
}

// ---------------------------------------------------------------------------
// The search footer's edit

TEST_F(InplaceKeysWalk, TheSearchFootersEditKeys) {
  Grid->SearchFooter()->SetVisible(true);
  Pump();
  TSearchPanel* panel = Grid->SearchPanel();
  ASSERT_TRUE(panel && panel->Edit());
  QStringList log;
  panel->OnForwardClick = [&](TObject*) { log << u"forward"_qs; };
  panel->OnBackwardClick = [&](TObject*) { log << u"backward"_qs; };
  struct TStep {
    const char* Name;
    std::function<void()> Press;
    QStringList Heard;
  };
  const TStep steps[] = {
      {"Enter", [] { Key(VK_RETURN); }, {u"forward"_qs}},
      {"Ctrl+Enter", [] { Key(VK_RETURN, TShiftState{ssCtrl}); }, {u"backward"_qs}},
      {"Shift+Enter", [] { Key(VK_RETURN, TShiftState{ssShift}); }, {u"forward"_qs}},
      {"Ctrl+J (a line feed)", [] { Key('J', TShiftState{ssCtrl}); }, {}},
      {"Ctrl+M (a carriage return)", [] { Key('M', TShiftState{ssCtrl}); }, {}},
      {"End", [] { Key(VK_END); }, {}},
  };
  for (const TStep& step : steps)
    for (const QString& typed : {u"an"_qs, u"r3"_qs}) {
      SCOPED_TRACE(QStringLiteral("%1 after \"%2\"").arg(QString::fromLatin1(step.Name), typed).toStdString());
      panel->SetEditText(QString());
      panel->Edit()->SetFocus();
      Pump();
      Type(typed);
      log.clear();
      step.Press();
      Pump();
      EXPECT_EQ(log, step.Heard);
      EXPECT_EQ(panel->EditText(), typed) << "no line break reaches the text";
    }
  Grid->SearchFooter()->SetVisible(false);
}

// ---------------------------------------------------------------------------
// The platform grid's own editor

// A program's grid that may take no change, or no digits.
class TPickyGrid : public TStringGrid {
 public:
  using TStringGrid::TStringGrid;
  bool ReadOnly = false;
  bool NoDigits = false;

 protected:
  bool CanEditModify() override { return !ReadOnly && TStringGrid::CanEditModify(); }
  bool CanEditAcceptKey(QChar Key) override { return !(NoDigits && Key.isDigit()); }
};

TEST_F(InplaceKeysWalk, ThePlatformGridsEditorKeys) {
  auto* grid = new TPickyGrid(Form());
  grid->SetParent(Form());
  grid->SetBounds(0, 0, 400, 200);
  grid->SetColCount(4);
  grid->SetRowCount(5);
  Grid->SetVisible(false);
  QStringList heard;
  bool take = false;
  grid->OnKeyDown = [&](TObject*, Word& Key, TShiftState) {
    heard << QString::number(Key);
    if (take) Key = 0;
  };
  struct TPress {
    const char* Name;
    WORD Vk;
    TShiftState Shift;
    QChar Typed;
    bool Taken = false;  // the grid's OnKeyDown takes the key
  };
  const TPress presses[] = {
      {"Up", VK_UP, {}, {}},          {"Down", VK_DOWN, {}, {}},
      {"Page Up", VK_PRIOR, {}, {}},  {"Page Down", VK_NEXT, {}, {}},
      {"Left", VK_LEFT, {}, {}},      {"Right", VK_RIGHT, {}, {}},
      {"Home", VK_HOME, {}, {}},      {"End", VK_END, {}, {}},
      {"Tab", VK_TAB, {}, {}},        {"Ctrl+Delete", VK_DELETE, TShiftState{ssCtrl}, {}},
      {"Delete", VK_DELETE, {}, {}},  {"Backspace", VK_BACK, {}, {}},
      {"Enter", VK_RETURN, {}, {}},   {"Escape", VK_ESCAPE, {}, {}},
      {"Ctrl+X", 'X', TShiftState{ssCtrl}, {}},
      {"Alt+Tab", VK_TAB, TShiftState{ssAlt}, {}},
      {"Delete the program's OnKeyDown takes", VK_DELETE, {}, {}, true},
      {"5", 0, {}, u'5'},             {"a", 0, {}, u'a'},
  };
  int failures = 0, count = 0;
  for (bool showEditor : {false, true})
    for (bool readOnly : {false, true})
      for (bool noDigits : {false, true})
        for (const TPress& press : presses)
          for (int caret = 0; caret < cCaretCount; ++caret) {
            for (int c = 0; c < 4; ++c)
              for (int r = 0; r < 5; ++r) grid->SetCells(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
            TGridOptions options = grid->Options() + TGridOptions{goEditing, goTabs};
            if (showEditor) options = options + TGridOptions{goAlwaysShowEditor};
            else options = options - TGridOptions{goAlwaysShowEditor};
            grid->SetOptions(options);
            grid->ReadOnly = false;
            grid->NoDigits = noDigits;
            grid->SetEditorMode(false);
            grid->SetCol(2);
            grid->SetRow(2);
            grid->SetFocus();
            Pump();
            Key(VK_F2);
            Pump();
            TInplaceEdit* edit = grid->InplaceEditor();
            if (!edit || !edit->Visible()) {
              ADD_FAILURE() << "F2 opened no editor";
              continue;
            }
            // The text and the caret as the person left them.
            edit->SetText(u"abcd"_qs);
            Pump();
            grid->ReadOnly = readOnly;
            const int length = 4;
            switch (TCaret(caret)) {
              case cStart: edit->SetSelStart(0); break;
              case cMiddle: edit->SetSelStart(2); break;
              case cEnd: edit->SetSelStart(length); break;
              default: edit->SelectAll(); break;
            }
            const int selStart = edit->SelStart(), selLength = edit->SelLength();
            const bool leftSide = selStart == 0;
            const bool rightSide = selStart == length || selLength == length;
            heard.clear();
            Clipboard()->SetAsText(u"kept"_qs);
            ++count;
            take = press.Taken;
            if (press.Vk) Key(press.Vk, press.Shift);
            else Type(QString(press.Typed));
            Pump();
            take = false;
            QPoint cell(2, 2);
            QString text = u"abcd"_qs;
            bool open = true;
            switch (press.Vk) {
              case VK_UP:
              case VK_PRIOR: cell = QPoint(2, 1); break;
              case VK_DOWN: cell = QPoint(2, 3); break;
              case VK_NEXT: cell = QPoint(2, 4); break;
              case VK_LEFT:
              case VK_HOME:
                if (showEditor && leftSide) cell = QPoint(1, 2);
                break;
              case VK_RIGHT:
              case VK_END:
                if (showEditor && rightSide) cell = QPoint(3, 2);
                break;
              case VK_TAB:
                if (!press.Shift.Contains(ssAlt)) cell = QPoint(3, 2);
                break;
              // Enter ends the edit; always showing the editor, it selects
              // all or nothing in turn.
              case VK_RETURN: open = showEditor; break;
              case VK_ESCAPE:
                text = u"c2r2"_qs;
                open = false;
                break;
              case VK_DELETE:
                if (press.Shift.Contains(ssCtrl) || readOnly || press.Taken) break;
                text = selLength ? QString() : u"abcd"_qs.remove(selStart, selStart < length ? 1 : 0);
                break;
              case VK_BACK:
                if (readOnly) break;
                text = selLength ? QString() : u"abcd"_qs.remove(std::max(0, selStart - 1), selStart > 0 ? 1 : 0);
                break;
              case 'X':
                if (readOnly) break;
                text = u"abcd"_qs.remove(selStart, selLength);
                break;
              case 0:
                if (readOnly || (noDigits && press.Typed.isDigit())) break;
                text = u"abcd"_qs.replace(selStart, selLength, press.Typed);
                break;
              default: break;
            }
            const QString what = QStringLiteral("%1 with the %2%3%4%5")
                                     .arg(QString::fromLatin1(press.Name), QString::fromLatin1(kCaretNames[caret]))
                                     .arg(showEditor ? u", goAlwaysShowEditor"_qs : QString())
                                     .arg(readOnly ? u", no change taken"_qs : QString())
                                     .arg(noDigits ? u", no digits taken"_qs : QString());
            QString wrong;
            if (QPoint(grid->Col(), grid->Row()) != cell)
              wrong += QStringLiteral(" cell (%1,%2);").arg(grid->Col()).arg(grid->Row());
            if (cell == QPoint(2, 2)) {
              if (open && (!edit->Visible() || edit->Text() != text))
                wrong += QStringLiteral(" editor %1 \"%2\";").arg(edit->Visible()).arg(edit->Text());
              if (!open && edit->Visible()) wrong += u" the editor stayed open;"_qs;
              if (grid->Cells(2, 2) != text) wrong += QStringLiteral(" stored \"%1\";").arg(grid->Cells(2, 2));
            } else if (grid->Cells(2, 2) != u"abcd"_qs) {
              wrong += QStringLiteral(" left \"%1\";").arg(grid->Cells(2, 2));
            }
            if (press.Vk == VK_RETURN && edit->Visible()) {
              const bool wasAll = selStart == 0 && selLength == length;
              if (edit->SelLength() != (wasAll ? 0 : length))
                wrong += QStringLiteral(" Enter left %1 selected;").arg(edit->SelLength());
            }
            if (!wrong.isEmpty() && ++failures <= 40) ADD_FAILURE() << what.toStdString() << ":" << wrong.toStdString();
          }
  EXPECT_EQ(failures, 0) << "of " << count << " keys";
  delete grid;
  Grid->SetVisible(true);
}

// Enter while LineFeedOnEnter is on: the text kinds break the line; a number
// cell takes no line break.
TEST_F(InplaceKeysWalk, EnterBreaksTheLineInTheTextKinds) {
  Grid->SetValidChars(u"0123456789-"_qs);
  const struct {
    TEditorType Kind;
    bool Breaks;
  } kinds[] = {{edNormal, true},    {edCapital, true},   {edMixedCase, true}, {edLowerCase, true},
               {edUpperCase, true}, {edValidChars, true}, {edNumeric, false},  {edFloat, false}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(QStringLiteral("kind %1").arg(int(k.Kind)).toStdString());
    TOptions o;
    o.LineFeed = true;
    Apply(o);
    Kind = k.Kind;
    Grid->SetCells(1, 1, u"12"_qs);
    Grid->SetCol(1);
    Grid->SetRow(1);
    Pump();
    Key(VK_F2);
    Key(VK_END);
    Key(VK_RETURN);
    Pump();
    if (k.Breaks) {
      ASSERT_TRUE(Open());
      EXPECT_EQ(Editor()->Text(), u"12\r\n"_qs);
      EXPECT_EQ(Grid->Cells(1, 1), u"12\r\n"_qs);
    } else {
      EXPECT_EQ(Grid->Cells(1, 1), u"12"_qs) << "no line break in a number";
    }
  }
}

// A filled edit mask goes on to the next cell by itself with AdvanceAuto,
// once its text validates: a rejected one stays in its editor.
TEST_F(InplaceKeysWalk, AFilledMaskAdvancesWithAdvanceAuto) {
  for (bool reject : {false, true})
  for (bool advance : {false, true}) {
    SCOPED_TRACE(QStringLiteral("%1%2")
                     .arg(advance ? u"AdvanceAuto"_qs : u"no AdvanceAuto"_qs)
                     .arg(reject ? u", rejected"_qs : QString())
                     .toStdString());
    TOptions o;
    o.Reject = reject;
    Apply(o);
    Kind = edNormal;
    Grid->SetEditMask(u"99;1;_"_qs);
    Grid->Navigation()->SetAdvanceAuto(advance);
    Grid->Navigation()->SetAdvanceOnEnter(advance);
    Grid->SetCells(1, 1, QString());
    Grid->SetCol(1);
    Grid->SetRow(1);
    Pump();
    Key(VK_F2);
    Key(VK_HOME);
    Type(u"4"_qs);
    EXPECT_TRUE(Open()) << "half filled, the mask stays";
    Type(u"2"_qs);
    Pump();
    if (advance && !reject) {
      EXPECT_EQ(Grid->Cells(1, 1), u"42"_qs);
      EXPECT_NE(QPoint(Grid->Col(), Grid->Row()), QPoint(1, 1)) << "the filled mask went on";
    } else {
      EXPECT_TRUE(Open() && Grid->Col() == 1 && Grid->Row() == 1);
      if (Open()) EXPECT_EQ(Editor()->Text(), u"42"_qs);
    }
    Reject = false;
  }
  Grid->SetEditMask(QString());
  Grid->Navigation()->SetAdvanceAuto(false);
  Grid->Navigation()->SetAdvanceOnEnter(false);
}

// ---------------------------------------------------------------------------
// Escape and the text the editor was given

// Escape puts back the cell's own text, whether the editor showed it with
// its tags (EditWithTags) or without them, also right after an edit of the
// same cell the other way or of another cell.
TEST_F(InplaceKeysWalk, EscapePutsBackTheCellsOwnTextWithOrWithoutItsTags) {
  TOptions o;
  Apply(o);
  const QString bold = u"<b>bold</b>"_qs;
  Grid->SetCells(1, 1, bold);
  Grid->SetCells(2, 1, u"c2r1"_qs);
  const struct {
    QPoint Cell;
    bool Tags;
  } visits[] = {{{1, 1}, false}, {{1, 1}, true}, {{2, 1}, true}, {{1, 1}, false}, {{2, 1}, false}, {{1, 1}, true}};
  for (const auto& v : visits) {
    const QString start = Grid->Cells(v.Cell.x(), v.Cell.y());
    SCOPED_TRACE(QStringLiteral("(%1,%2) holding \"%3\", tags %4")
                     .arg(v.Cell.x())
                     .arg(v.Cell.y())
                     .arg(start, v.Tags ? u"shown"_qs : u"taken out"_qs)
                     .toStdString());
    Grid->SetEditWithTags(v.Tags);
    Grid->SetCol(v.Cell.x());
    Grid->SetRow(v.Cell.y());
    Grid->SetFocus();
    Pump();
    Key(VK_F2);
    Pump();
    ASSERT_TRUE(Open());
    const QString shown = start == bold && !v.Tags ? u"bold"_qs : start;
    EXPECT_EQ(Editor()->Text(), shown);
    Key(VK_END);
    Type(u"x"_qs);
    EXPECT_EQ(Editor()->Text(), shown + u'x');
    Key(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(Open());
    EXPECT_EQ(Grid->Cells(v.Cell.x(), v.Cell.y()), start) << "Escape gave back the cell's own text";
  }
  Grid->SetEditWithTags(false);
}

// ---------------------------------------------------------------------------
// Ctrl+A with the right Alt (AltGr) held is a character key of the layout,
// no select-all.

namespace {
void AltGrChord(WORD Vk) {
  QWindow* window = QGuiApplication::focusWindow();
  ASSERT_NE(window, nullptr);
  const Qt::KeyboardModifiers mods = Qt::ControlModifier | Qt::AltModifier;
  qt_handleKeyEvent(window, QEvent::KeyPress, Qt::Key_AltGr, mods);
  qt_handleKeyEvent(window, QEvent::KeyPress, int(Vk), mods);
  qt_handleKeyEvent(window, QEvent::KeyRelease, int(Vk), mods);
  qt_handleKeyEvent(window, QEvent::KeyRelease, Qt::Key_AltGr, Qt::NoModifier);
  Pump();
}
}  // namespace

TEST_F(InplaceKeysWalk, AltGrWithASelectsNothing) {
  TOptions o;
  Apply(o);
  for (TCaret caret : {cStart, cMiddle, cEnd}) {
    SCOPED_TRACE(kCaretNames[caret]);
    ASSERT_TRUE(OpenAt(QPoint(2, 2), u"abc"_qs, caret));
    const int at = Editor()->SelStart();
    AltGrChord('A');
    ASSERT_TRUE(Open());
    EXPECT_EQ(Editor()->Text(), u"abcx"_qs);
    EXPECT_EQ(Editor()->SelStart(), at);
    EXPECT_EQ(Editor()->SelLength(), 0) << "AltGr+A selected the text";
    // Ctrl+A itself still selects all.
    Key('A', TShiftState{ssCtrl});
    EXPECT_EQ(Editor()->SelLength(), 4);
  }
}

// ---------------------------------------------------------------------------
// The number and valid-character kinds: a locale whose thousand separator is
// its decimal one, a minus inside a text the program stored, control
// characters.

TEST_F(InplaceKeysWalk, TheNumberAndValidCharacterKindsOddCases) {
  struct TOdd {
    const char* Name;
    TEditorType Kind;
    QString Start;
    std::function<void()> Keys;
    QString Want;
    bool CtrlEnterAdds = false;
  };
  const TOdd odd[] = {
      // The separator is a decimal one first: one of it goes in.
      {"\".5.\" typed where both separators are \".\"", edFloat, u"1"_qs,
       [] {
         Key(VK_END);
         Type(u".5."_qs);
       },
       u"1.5"_qs},
      // A minus typed over a selection holding one, away from the start.
      {"\"-\" typed over the selected \"-3\" of \"5-3\"", edFloat, u"5-3"_qs,
       [] {
         Key(VK_HOME);
         Key(VK_RIGHT);
         Key(VK_END, TShiftState{ssShift});
         Type(u"-"_qs);
       },
       u"5-"_qs},
      // ... and over a selection holding none: dropped.
      {"\"-\" typed over the selected \"3\" of \"5-3\"", edFloat, u"5-3"_qs,
       [] {
         Key(VK_END);
         Key(VK_LEFT, TShiftState{ssShift});
         Type(u"-"_qs);
       },
       u"5-3"_qs},
      {"Ctrl+B in a valid-characters cell", edValidChars, u"12"_qs,
       [] {
         Key(VK_END);
         Key('B', TShiftState{ssCtrl});
       },
       u"12"_qs},
      {"Ctrl+Enter in a valid-characters cell of several lines", edValidChars, u"12"_qs,
       [] {
         Key(VK_END);
         Key(VK_RETURN, TShiftState{ssCtrl});
         Type(u"3"_qs);
       },
       u"12\r\n3"_qs, true},
  };
  Grid->SetValidChars(u"0123456789-"_qs);
  for (const TOdd& c : odd) {
    SCOPED_TRACE(c.Name);
    TOptions o;
    o.Multiline = c.CtrlEnterAdds;
    o.CtrlEnter = c.CtrlEnterAdds;
    Apply(o);
    FormatSettings.DecimalSeparator = u'.';
    FormatSettings.ThousandSeparator = c.Kind == edFloat && c.Start == u"1"_qs ? u'.' : u',';
    Kind = c.Kind;
    Grid->SetCells(1, 1, c.Start);
    Grid->SetCol(1);
    Grid->SetRow(1);
    Grid->SetFocus();
    Pump();
    Key(VK_F2);
    Pump();
    ASSERT_TRUE(Open());
    c.Keys();
    Pump();
    ASSERT_TRUE(Open());
    EXPECT_EQ(Editor()->Text(), c.Want);
    EXPECT_EQ(Grid->Cells(1, 1), c.Want);
  }
  FormatSettings.ThousandSeparator = u',';
}

// ---------------------------------------------------------------------------
// Enter's character right after a key that validated the text in place:
// no second validation, and the text stays stored.

TEST_F(InplaceKeysWalk, EntersCharacterAfterAValidationInPlace) {
  for (WORD vk : {WORD(VK_PRIOR), WORD(VK_HOME)}) {
    SCOPED_TRACE(vk == VK_PRIOR ? "Page Up" : "Ctrl+Home");
    TOptions o;
    o.ShowEditor = true;
    Apply(o);
    ASSERT_TRUE(OpenAt(QPoint(1, 1), u"ab"_qs, cStart));
    Events.clear();
    // On the first cell: the key validates and the grid stays where it is.
    Key(vk, vk == VK_HOME ? TShiftState{ssCtrl} : TShiftState());
    Pump();
    EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(1, 1));
    EXPECT_EQ(Events, QStringList{u"validate 1,1 abx"_qs});
    Key('M', TShiftState{ssCtrl});
    Pump();
    EXPECT_EQ(Events.filter(u"validate"_qs), QStringList{u"validate 1,1 abx"_qs}) << "validated once";
    EXPECT_EQ(Grid->Cells(1, 1), u"abx"_qs);
  }
}

// ---------------------------------------------------------------------------
// Walking out of the text (CursorWalkEditor) into a check box, from a merged
// cell at the row's end, while a validation disables the grid, and the Enter
// the walk hands on under CursorWalkAlwaysEdit.

TEST_F(InplaceKeysWalk, WalkingOutNextToAControlOrAtTheRowsEnd) {
  enum TTwist { tNone, tDisables, tEditorTakesEnter, tKeyUpCloses };
  struct TWalk {
    const char* Name;
    QPoint From;
    WORD Vk;
    TShiftState Shift;
    bool Reject;
    bool WalkEdit;
    TTwist Twist;
    QPoint To;
    bool Open;
    QStringList KeyUps;  // what the grid's OnKeyUp heard
  };
  const TWalk walks[] = {
      {"Right into the check box", {2, 1}, VK_RIGHT, {}, false, true, tNone, {3, 1}, false, {}},
      {"Right into the check box, rejected", {2, 1}, VK_RIGHT, {}, true, true, tNone, {2, 1}, true, {}},
      {"Left into the check box", {4, 1}, VK_LEFT, {}, false, true, tNone, {3, 1}, false, {}},
      {"Left into the check box, rejected", {4, 1}, VK_LEFT, {}, true, true, tNone, {4, 1}, true, {}},
      {"Right from the merged cell at the row's end", {3, 2}, VK_RIGHT, {}, false, false, tNone, {1, 3}, false, {}},
      {"Right, the validation disables the grid", {2, 3}, VK_RIGHT, {}, false, false, tDisables, {3, 3}, false, {}},
      {"Shift+Right, the validation disables the grid", {2, 3}, VK_RIGHT, TShiftState{ssShift}, false, false,
       tDisables, {2, 3}, false, {}},
      {"Right, editing on", {2, 4}, VK_RIGHT, {}, false, true, tNone, {3, 4}, true, {u"13"_qs}},
      {"Right, the editor's OnKeyUp takes Enter", {2, 4}, VK_RIGHT, {}, false, true, tEditorTakesEnter, {3, 4}, true,
       {}},
      {"Right, the grid's OnKeyUp ends the edit", {2, 4}, VK_RIGHT, {}, false, true, tKeyUpCloses, {3, 4}, false,
       {u"13"_qs}},
  };
  QStringList keyUps;
  for (const TWalk& w : walks) {
    SCOPED_TRACE(w.Name);
    TOptions o;
    o.Walk = true;
    o.WalkEdit = w.WalkEdit;
    o.Reject = w.Reject;
    Apply(o);
    Grid->AddCheckBox(3, 1, false, false);
    Grid->MergeCells(3, 2, 2, 1);
    if (w.Twist == tDisables)
      Grid->OnCellValidate = [this](TObject*, int, int, QString&, bool&) { Grid->SetEnabled(false); };
    keyUps.clear();
    Grid->OnKeyUp = [&, w](TObject*, Word& Key, TShiftState) {
      keyUps << QString::number(Key);
      if (w.Twist == tKeyUpCloses && Key == VK_RETURN) Grid->HideInplaceEdit();
    };
    const QString start = Grid->Cells(w.From.x(), w.From.y());
    ASSERT_TRUE(OpenAt(w.From, start, w.Vk == VK_LEFT ? cStart : cEnd));
    if (w.Twist == tEditorTakesEnter)
      Editor()->OnKeyUp = [](TObject*, Word& Key, TShiftState) {
        if (Key == VK_RETURN) Key = 0;
      };
    keyUps.clear();
    Key(w.Vk, w.Shift);
    Pump();
    EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(w.To.x(), w.To.y()));
    EXPECT_EQ(Open(), w.Open);
    EXPECT_EQ(Grid->Cells(w.From.x(), w.From.y()), start + u'x');
    if (w.Reject && Open()) EXPECT_EQ(Editor()->Text(), start + u'x');
    if (w.Twist == tDisables) EXPECT_FALSE(Grid->Focused());
    QStringList heard = keyUps;
    heard.removeAll(QString::number(w.Vk));
    EXPECT_EQ(heard, w.KeyUps);
    Editor()->OnKeyUp = nullptr;
    Grid->OnKeyUp = nullptr;
    Grid->SetEnabled(true);
    Grid->RemoveCheckBox(3, 1);
    Grid->SplitCells(3, 2);
  }
}

// ---------------------------------------------------------------------------
// A key-press handler that ends the edit while AdvanceAuto is on: the edit
// ends there, on its cell.

TEST_F(InplaceKeysWalk, AKeyPressHandlerThatEndsTheEditAdvancesNothing) {
  TOptions o;
  Apply(o);
  Grid->Navigation()->SetAdvanceAuto(true);
  Grid->OnKeyPress = [this](TObject*, QChar& Key) {
    if (Key == u'#' && Open()) {
      Key = QChar();
      Grid->HideInplaceEdit();
    }
  };
  ASSERT_TRUE(OpenAt(QPoint(2, 2), u"ab"_qs, cEnd));
  Type(u"c#"_qs);
  Pump();
  EXPECT_FALSE(Open());
  EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(2, 2));
  EXPECT_EQ(Grid->Cells(2, 2), u"abxc"_qs);
  Grid->OnKeyPress = nullptr;
  Grid->Navigation()->SetAdvanceAuto(false);
}

// ---------------------------------------------------------------------------
// Lookup: Backspace that opens the editor completes nothing; a completion the
// program takes as the pick and ends the edit with.

TEST_F(InplaceKeysWalk, LookupAfterBackspaceOnTheGridAndAProgramsPick) {
  TOptions o;
  Apply(o);
  Grid->SetLookup(true);
  auto* items = new TStringList();
  items->Add(u"apple"_qs);
  items->Add(u"c2r2"_qs);
  Grid->SetLookupItems(items);
  delete items;
  // Backspace typed on the grid opens the editor with the character, over
  // the whole text: it is emptied and nothing is completed.
  Grid->SetCol(2);
  Grid->SetRow(2);
  Grid->SetFocus();
  Pump();
  ASSERT_FALSE(Open());
  Key(VK_BACK);
  Pump();
  ASSERT_TRUE(Open());
  EXPECT_EQ(Editor()->Text(), QString());
  EXPECT_EQ(Grid->Cells(2, 2), QString());
  Key(VK_ESCAPE);
  // The program takes a whole item as the pick and ends the edit.
  Grid->OnEditChange = [this](TObject*, int, int, const QString& Value) {
    if (Value == u"apple"_qs) Grid->HideInplaceEdit();
  };
  Grid->SetCells(3, 2, QString());
  Grid->SetCol(3);
  Grid->SetRow(2);
  Pump();
  Key(VK_F2);
  Pump();
  ASSERT_TRUE(Open());
  Type(u"a"_qs);
  Pump();
  EXPECT_FALSE(Open());
  EXPECT_EQ(Grid->Cells(3, 2), u"apple"_qs);
  Grid->OnEditChange = nullptr;
  Grid->SetLookup(false);
}

// ---------------------------------------------------------------------------
// The platform's editor used on its own, with no grid: an edit like any other.

TEST_F(InplaceKeysWalk, ThePlatformEditorWithoutAGridIsAnEdit) {
  auto* edit = new TInplaceEdit(Form());
  edit->SetParent(Form());
  edit->SetBounds(10, 300, 120, 24);
  edit->SetVisible(true);
  int changes = 0;
  edit->OnChange = [&](TObject*) { ++changes; };
  edit->SetFocus();
  Pump();
  Type(u"ab"_qs);
  Key(VK_LEFT);
  Type(u"x"_qs);
  Key(VK_ESCAPE);
  Key(VK_UP);
  Pump();
  EXPECT_EQ(edit->Text(), u"axb"_qs);
  EXPECT_EQ(edit->SelStart(), 2);
  EXPECT_EQ(changes, 3);
  EXPECT_TRUE(edit->Visible());
  delete edit;
}

// ---------------------------------------------------------------------------
// A validation handler that takes the grid off its form (its window goes, the
// editor's with it) while Tab, Down or a walk out of the text leaves the
// cell: the value is stored and the key goes no further; back on the form,
// the grid goes on.

TEST_F(InplaceKeysWalk, AValidationThatTakesTheGridOffItsForm) {
  struct TOff {
    const char* Name;
    WORD Vk;
    TOptions O;
  };
  TOptions tab;
  tab.Tabs = false;
  TOptions down;
  down.AlwaysEdit = true;
  down.SkipFixed = true;
  TOptions walk;
  walk.Walk = true;
  walk.WalkEdit = false;
  const TOff offs[] = {{"Tab", VK_TAB, tab}, {"Down", VK_DOWN, down}, {"Right at the end, walking", VK_RIGHT, walk}};
  for (const TOff& off : offs) {
    SCOPED_TRACE(off.Name);
    Apply(off.O);
    ASSERT_TRUE(OpenAt(QPoint(2, 2), u"c2r2"_qs, cEnd));
    int told = 0;
    Grid->OnCellValidate = [&](TObject*, int, int, QString&, bool&) {
      ++told;
      Grid->SetParent(nullptr);
    };
    Key(off.Vk);
    Pump();
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(Grid->HandleAllocated());
    EXPECT_EQ(Grid->Cells(2, 2), u"c2r2x"_qs);
    Grid->OnCellValidate = nullptr;
    Grid->SetParent(Form());
    Grid->SetFocus();
    Pump();
    EXPECT_FALSE(Open());
    EXPECT_EQ(Grid->Cells(2, 2), u"c2r2x"_qs);
    // The grid takes keys again.
    Key(VK_F2);
    Pump();
    EXPECT_TRUE(Open());
  }
}

// A program's grid whose editor hooks take keys for themselves: F9 before
// the editor's rules, F11 before the platform's.
class TKeyHookGrid : public TKitStringGrid {
 public:
  using TKitStringGrid::TKitStringGrid;
  QStringList Taken;

 protected:
  void EditorWMKeyDown(Word& Key, TShiftState) override {
    if (Key == VK_F9 || Key == VK_DELETE) {
      Taken << (Key == VK_F9 ? u"F9"_qs : u"Delete"_qs);
      Key = 0;
    }
  }
  void EditorKeyDown(Word& Key, TShiftState) override {
    if (Key == VK_F11) {
      Taken << u"F11"_qs;
      Key = 0;
    }
  }
};

TEST_F(InplaceKeysWalk, KeysTheGridsHooksTakeGoNoFurther) {
  auto* grid = new TKeyHookGrid(Form());
  grid->SetParent(Form());
  grid->SetBounds(0, 0, 400, 200);
  grid->SetColCount(4);
  grid->SetRowCount(4);
  grid->SetOptions(grid->Options() + TGridOptions{goEditing});
  grid->SetCells(1, 1, u"ab"_qs);
  Grid->SetVisible(false);
  QStringList heard;
  grid->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { heard << QString::number(Key); };
  grid->SetCol(1);
  grid->SetRow(1);
  grid->SetFocus();
  Pump();
  Key(VK_F2);
  Pump();
  ASSERT_TRUE(grid->NormalEdit() && grid->NormalEdit()->Visible());
  // Delete taken by the hook deletes nothing, and its key-up completes
  // nothing from the lookup items either.
  grid->SetLookup(true);
  auto* items = new TStringList();
  items->Add(u"abc"_qs);
  grid->SetLookupItems(items);
  delete items;
  Key(VK_END);
  heard.clear();
  Key(VK_DELETE);
  Pump();
  EXPECT_EQ(grid->NormalEdit()->Text(), u"ab"_qs);
  EXPECT_EQ(grid->NormalEdit()->SelLength(), 0);
  grid->SetLookup(false);
  for (WORD key : {WORD(VK_F9), WORD(VK_F11)}) Key(key);
  Pump();
  EXPECT_EQ(grid->Taken, (QStringList{u"Delete"_qs, u"F9"_qs, u"F11"_qs}));
  EXPECT_TRUE(heard.isEmpty()) << heard.join(u' ').toStdString();
  EXPECT_TRUE(grid->NormalEdit()->Visible());
  EXPECT_EQ(grid->NormalEdit()->Text(), u"ab"_qs);
  delete grid;
  Grid->SetVisible(true);
}

// ---------------------------------------------------------------------------
// A masked cell whose literals the mask does not keep ("99-99;0;_": the
// editor shows "12-34" for the text "1234"): the caret's end is the end of
// what the editor shows.

TEST_F(InplaceKeysWalk, AMaskedCellsEndIsTheEndOfWhatItShows) {
  enum TPlace { pEnd, pLastDigit, pStart };
  struct TMasked {
    const char* Name;
    QString Start;
    TPlace Place;
    WORD Vk;
    TShiftState Shift;
    bool Walk, ShowEditor;
    QPoint To;
    int SelStart, SelLength;  // while still open on (1,1)
  };
  const TMasked masked[] = {
      {"Right at the end, walking", u"1234"_qs, pEnd, VK_RIGHT, {}, true, false, {2, 1}, -1, -1},
      {"Shift+Right at the end, walking", u"1234"_qs, pEnd, VK_RIGHT, TShiftState{ssShift}, true, false, {1, 1}, -1, -1},
      {"Right over the last digit, walking", u"1234"_qs, pLastDigit, VK_RIGHT, {}, true, false, {1, 1}, 5, 0},
      {"Shift+Right over the last digit, walking", u"1234"_qs, pLastDigit, VK_RIGHT, TShiftState{ssShift}, true, false,
       {1, 1}, 4, 1},
      {"Right in an empty cell, walking", QString(), pStart, VK_RIGHT, {}, true, false, {1, 1}, 1, 1},
      {"Right at the end, always showing the editor", u"1234"_qs, pEnd, VK_RIGHT, {}, false, true, {2, 1}, -1, -1},
      {"Right over the last digit, always showing the editor", u"1234"_qs, pLastDigit, VK_RIGHT, {}, false, true,
       {1, 1}, 5, 0},
  };
  for (const TMasked& m : masked) {
    SCOPED_TRACE(m.Name);
    TOptions o;
    o.Walk = m.Walk;
    o.WalkEdit = false;
    o.ShowEditor = m.ShowEditor;
    Apply(o);
    Grid->SetEditMask(u"99-99;0;_"_qs);
    Grid->SetCells(1, 1, m.Start);
    Grid->SetCol(1);
    Grid->SetRow(1);
    Grid->SetFocus();
    Pump();
    if (!Open()) Key(VK_F2);
    Pump();
    ASSERT_TRUE(Open());
    ASSERT_EQ(Editor()->EditText().size(), 5);
    // The caret put where the person clicks.
    if (m.Place == pEnd) {
      Editor()->SetSelStart(5);
      Editor()->SetSelLength(0);
    } else if (m.Place == pLastDigit) {
      Editor()->SetSelStart(4);
      Editor()->SetSelLength(1);
    } else {
      Editor()->SetSelStart(0);
      Editor()->SetSelLength(1);
    }
    Key(m.Vk, m.Shift);
    Pump();
    EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), m.To);
    EXPECT_EQ(Grid->Cells(1, 1), m.Start);
    if (m.To == QPoint(1, 1) && m.SelStart >= 0 && Open()) {
      EXPECT_EQ(Editor()->SelStart(), m.SelStart);
      EXPECT_EQ(Editor()->SelLength(), m.SelLength);
    }
    if (m.To == QPoint(1, 1) && m.Shift.Contains(ssShift) && m.Place == pEnd) EXPECT_FALSE(Open()) << "walked out";
    Grid->SetEditMask(QString());
  }
}

// A digit typed over one of a full masked text with AdvanceAuto: the text is
// full but the caret is not at its end, and the edit stays.
TEST_F(InplaceKeysWalk, ADigitTypedInsideAFullMaskedTextStays) {
  TOptions o;
  Apply(o);
  Grid->SetEditMask(u"9999;0;_"_qs);
  Grid->SetMaxEditLength(4);
  Grid->Navigation()->SetAdvanceAuto(true);
  Grid->Navigation()->SetAdvanceOnEnter(true);
  Grid->SetCells(1, 1, u"1234"_qs);
  Grid->SetCol(1);
  Grid->SetRow(1);
  Pump();
  Key(VK_F2);
  Key(VK_HOME);
  Pump();
  ASSERT_TRUE(Open());
  Type(u"5"_qs);
  Pump();
  EXPECT_TRUE(Open());
  EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(1, 1));
  EXPECT_EQ(Grid->Cells(1, 1), u"5234"_qs);
  Grid->SetEditMask(QString());
  Grid->SetMaxEditLength(0);
  Grid->Navigation()->SetAdvanceAuto(false);
  Grid->Navigation()->SetAdvanceOnEnter(false);
}

}  // namespace inplacekeyswalk
