// Keys at a person's pace and the pop-up's own keys, generated. Beside the
// typed-value walks (which type into the edit on a clock that stands
// still), these move the manual clock between keys as a person does (100
// to 300 ms, and pauses past the half-second key-search reset), and send
// keys where a person sends them with the pop-up open: its Backspace, its
// digits and its letters, its arrows and Enter, the pop-up opened by the
// button, by Alt+Down and by F4. Axes: the pace (a clock standing still, a
// person's pace, pauses), the opening, the source of each key (the pop-up's
// keypad or grid, the keyboard while it is open, the closed edit).
// - The calculator: digits and the point from the keypad and the keyboard
//   mixed, Backspace in the open keypad: a keypad key goes on from the
//   number keyed, a typed one and Backspace from what the display shows.
// - The detail drop-down with its editor: an item's first letters typed
//   after the list was opened and left complete to the item and choose no
//   item on the way (no OnSelect).
// - The grid drop-down narrowed by typing, with rows the program fills:
//   Down, Up, Page Down, Page Up, Home, End and the wheel on the closed edit
//   step through the rows the narrowing shows, and the edit and OnChange
//   tell only such rows.
// - The grid drop-down that opens on the first character typed: Escape
//   gives back what was typed, not the row the first character showed.
// - The colour list: the arrows move the list's highlight a colour at a
//   time and Enter takes the colour highlighted.
// - The image picker and the colour picker's boxes, one column and three:
//   the arrows, Home, End, Page Up and Page Down move the selection, Enter
//   takes it.
// - The colour list's and the image picker's type-ahead: letters typed at
//   the pace go on one text until the half-second reset, the list selects
//   what its lookup finds, Enter takes it.
// - The track bar: the open track's Up and Down step it by its line within
//   its range, Enter keeps the position, Escape gives back the opening's.
// - The time picker: the open clock's keys (Page Up and Page Down the hour,
//   Home noon, Left and Right the minute, End the hour's start, A and P the
//   half of the day) in every time shape, from an emptied text, midnight
//   and a time: Enter takes the clock's time, Escape gives back the text
//   and the time of the opening.
// - The multi-column drop-down: Up, Down and letters in the open table at
//   the pace, from no item, the first and a later one: the letters look up
//   the lookup column (the typed text, else the letter alone), the arrows
//   step the rows; Enter takes the row, Escape gives back the opening's.
// - The memo drop-down (opened by each way and by the focus coming to an
//   AutoDrop memo): lines typed into the open memo at the pace (letters,
//   Enter, Backspace, Home and End, Ctrl+Home and Ctrl+End, Ctrl+A), from
//   no lines, one empty line and two lines, the editor enabled or not: the
//   lines follow each key and the edit shows their summary; Tab, F4 and
//   Alt+Up keep the lines, Escape gives back the opening's; then a line
//   typed over the closed edit's whole text is the memo's one line. A
//   character typed with AltGr goes into the memo, not into the edit.
// - The detail drop-down's open list (an item selector): Up, Down, Page Up,
//   Page Down, Home, End, Left, Right, the wheel and letters at the pace
//   (the type-ahead text going on until the half-second reset), from no
//   item, a text naming none and an item, the editor enabled or not: the
//   list selects as its rules say, Enter takes the item, Escape gives back
//   the opening's item and text. Also with the program's handlers acting
//   between the keys: closing the pop-up as a letter chooses, disabling
//   the drop-down, adding items; and Enter with the pointer resting on the
//   list's own item.
// Bounded for CI; KIT_PACED_SEEDS adds rounds with further seeds.

#include <QApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QtTest/qtestkeyboard.h>
#include <QRandomGenerator>
#include <cmath>
#include <functional>

#include "dropdowns/KitCalculatorDropDown.h"
#include "dropdowns/KitColorPickerDropDown.h"
#include "dropdowns/KitColorSelectors.h"
#include "dropdowns/KitDetailDropDown.h"
#include "dropdowns/KitGridDropDown.h"
#include "dropdowns/KitImagePickerDropDown.h"
#include "dropdowns/KitMemberDropDowns.h"
#include "dropdowns/KitMultiColumnDropDown.h"
#include "dropdowns/KitTimePickerDropDown.h"
#include "dropdowns/KitWatch.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/dropdowns/DropDownTestSupport.h"

using namespace vcltest;
using namespace droptest;
using namespace kitgriddropdown;

namespace pacedwalk {

int ExtraRounds() { return qEnvironmentVariableIntValue("KIT_PACED_SEEDS"); }

// How the clock moves between keys.
enum TPace { pcStill, pcPerson, pcPauses };
const char* PaceName(TPace P) {
  switch (P) {
    case pcStill: return "a clock standing still";
    case pcPerson: return "a person's pace";
    default: return "pauses past the key-search reset";
  }
}
constexpr TPace kPaces[] = {pcStill, pcPerson, pcPauses};

// How the pop-up is opened.
enum TOpening { opButton, opAltDown, opF4 };
const char* OpeningName(TOpening O) {
  switch (O) {
    case opButton: return "the button";
    case opAltDown: return "Alt+Down";
    default: return "F4";
  }
}
constexpr TOpening kOpenings[] = {opButton, opAltDown, opF4};

class PacedWalk : public DropDownFormTest {
 public:
  void SetUp() override {
    Saved = FormatSettings;
    FormatSettings.DecimalSeparator = u'.';
    FormatSettings.ThousandSeparator = u',';
    DropDownFormTest::SetUp();
  }
  void TearDown() override {
    DropDownFormTest::TearDown();
    FormatSettings = Saved;
  }
  // The time between two keys at the pace.
  void Between(QRandomGenerator& Random, TPace Pace) {
    switch (Pace) {
      case pcStill: Pump(); break;
      case pcPerson: Clock->Advance(100 + Random.bounded(201)); break;
      case pcPauses: Clock->Advance(650 + Random.bounded(300)); break;
    }
  }
  void Open(TKitCustomDropDown* D, TOpening How) {
    switch (How) {
      case opButton: ClickButton(D); break;
      case opAltDown: Key(VK_DOWN, TShiftState{ssAlt}); break;
      case opF4: Key(VK_F4); break;
    }
    Pump();
  }
  TFormatSettings Saved;
  TSeamRecorder Seams;
};

// ---------------------------------------------------------------------------
// The calculator with its keypad open

// The number the display shows (thousands separators left out).
bool ShownNumber(const QString& Text, long double& Value) {
  QString plain = Text;
  plain.remove(u',');
  bool ok = false;
  Value = plain.toDouble(&ok);
  return ok;
}

// The value of a keyed number ("1.", "0.05", "12").
long double KeyedValue(const QString& Keyed) {
  long double v = 0, place = 0;
  for (QChar c : Keyed) {
    if (c == u'.') {
      place = 10;
      continue;
    }
    const int d = c.unicode() - u'0';
    if (place > 0) {
      v += d / place;
      place *= 10;
    } else {
      v = v * 10 + d;
    }
  }
  return v;
}

// A number keyed with the keypad open: each key from the keypad (a click)
// or the keyboard (a digit or the point typed), with Backspace pressed on
// the keyboard now and then. Backspace takes the last character the
// display shows; the number keyed goes on from what is left.
TEST_F(PacedWalk, CalculatorDigitsGoAfterWhatTheDisplayShows) {
  QStringList failures;
  int cases = 0;
  for (int round = 0; round <= ExtraRounds(); ++round) {
    QRandomGenerator random(9111u * 7 + quint32(round));
    for (TPace pace : kPaces) {
      for (TOpening opening : kOpenings) {
        for (int precision : {2, 4}) {
          for (int n = 0; n < 8; ++n) {
            auto* calc = new TKitCalculatorDropdown(Form.get());
            calc->SetParent(Form.get());
            calc->SetBounds(80, 100, 200, 21);
            calc->SetTabStop(true);
            calc->SetPrecision(precision);
            calc->SetFocus();
            Pump();
            Open(calc, opening);
            ++cases;
            QString keyed;  // the number as the person keyed it
            QStringList keys;
            QStringList wrong;
            if (!calc->DroppedDown()) wrong << u"the keypad did not open"_qs;
            const int count = 4 + random.bounded(6);
            for (int k = 0; wrong.isEmpty() && k < count; ++k) {
              const int what = random.bounded(10);
              const bool keyboard = random.bounded(2) == 0;
              QString key;
              const QString before = keyed;
              if (what < 2 && !keyed.isEmpty()) {
                // Backspace on the keyboard: the display loses its last
                // character, the number goes on from what is left.
                QString shown = calc->Text();
                Key(VK_BACK);
                keys << u"<Back>"_qs;
                shown.chop(1);
                keyed = shown.isEmpty() ? u"0"_qs : shown;
                if (calc->Text() != keyed)
                  wrong << QStringLiteral("Backspace shows \"%1\", want \"%2\"").arg(calc->Text(), keyed);
                Between(random, pace);
                continue;
              }
              // A key typed goes after what the display shows (a number the
              // keypad rounded shows its decimals); a keypad key goes on from
              // the number keyed.
              QString from = keyed;
              if (keyboard && !keyed.isEmpty()) {
                from = calc->Text();
                from.remove(u',');
              }
              if (what == 2 && !keyed.contains(u'.')) {
                key = u"."_qs;
                if (!from.contains(u'.')) keyed = (from.isEmpty() ? u"0"_qs : from) + key;
                else keyed = from;
              } else {
                key = QString(QChar(u'0' + (keyed.isEmpty() ? 1 + random.bounded(9) : random.bounded(10))));
                keyed = from == u"0" ? key : from + key;
              }
              // Decimals beyond the display's precision round: stay within it.
              const qsizetype dot = keyed.indexOf(u'.');
              if (dot >= 0 && keyed.size() - dot - 1 > precision) {
                keyed = before;
                continue;
              }
              if (keyboard) {
                Type(key);
                keys << u"typed "_qs + key;
              } else {
                TCustomButtonPanel* pad = calc->Keypad();
                bool found = false;
                for (int i = 0; pad && i < pad->Buttons()->Count(); ++i) {
                  const TCalcButtonItem* b = pad->Buttons()->Items(i);
                  if (b->Caption != key) continue;
                  Click(pad, (b->Rect.Left + b->Rect.Right) / 2, (b->Rect.Top + b->Rect.Bottom) / 2);
                  found = true;
                  break;
                }
                if (!found) wrong << u"no keypad key "_qs + key;
                keys << u"keypad "_qs + key;
              }
              Between(random, pace);
              long double shown = 0;
              const long double want = KeyedValue(keyed);
              if (!ShownNumber(calc->Text(), shown) ||
                  std::fabs(double(shown - want)) > 0.5 * std::pow(10.0, -precision) + 1e-9)
                wrong << QStringLiteral("shows \"%1\", want %2").arg(calc->Text(), keyed);
            }
            if (!wrong.isEmpty())
              failures << QStringLiteral("%1, opened by %2, precision %3: %4: %5")
                              .arg(QString::fromLatin1(PaceName(pace)), QString::fromLatin1(OpeningName(opening)))
                              .arg(precision)
                              .arg(keys.join(u", "_qs), wrong.join(u"; "_qs));
            if (calc->DroppedDown()) calc->HideDropDown(false);
            Pump();
            delete calc;
          }
        }
      }
    }
  }
  EXPECT_GT(cases, 0);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " cases:\n"
                                  << failures.mid(0, 30).join(u'\n').toStdString();
}

// ---------------------------------------------------------------------------
// The detail drop-down: typing after the list was opened and left

const QStringList kNumberItems = {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")};

// Each item's letters typed at the pace after the list was opened (by
// each way) and left by Escape or Alt+Up, over an empty text and over an
// item selected whole: the text is the typed letters completed to the
// first item they begin, and nothing is chosen on the way.
TEST_F(PacedWalk, DetailTypingAfterAnOpeningCompletesAndChoosesNothing) {
  auto* detail = new TKitDetailDropDown(Form.get());
  detail->SetParent(Form.get());
  detail->SetBounds(80, 80, 200, 21);
  detail->SetTabStop(true);
  for (const QString& w : kNumberItems) detail->Items()->Add()->SetCaption(w);
  int selects = 0;
  detail->OnSelect = [&](TObject*) { ++selects; };
  QStringList failures;
  int cases = 0;
  const std::pair<const char*, std::pair<Word, TShiftState>> leaves[] = {
      {"Escape", {VK_ESCAPE, {}}}, {"Alt+Up", {VK_UP, TShiftState{ssAlt}}}};
  for (int round = 0; round <= ExtraRounds(); ++round) {
    QRandomGenerator random(9112u + quint32(round));
    for (TPace pace : kPaces) {
      for (TOpening opening : kOpenings) {
        for (const auto& [leaveName, leave] : leaves) {
          for (int start : {-1, 0}) {
            for (const QString& word : kNumberItems) {
              for (int length = 1; length <= std::min<int>(3, int(word.size())); ++length) {
                const QString typed = word.left(length);
                // The item the letters complete to: the first beginning so.
                QString want;
                for (const QString& w : kNumberItems)
                  if (want.isEmpty() && w.startsWith(typed, Qt::CaseInsensitive)) want = w;
                ++cases;
                detail->SetItemIndex(start);
                if (start < 0) detail->SetText(QString());
                detail->SetFocus();
                Pump();
                Open(detail, opening);
                Between(random, pace);
                Key(leave.first, leave.second);
                Between(random, pace);
                Key('A', TShiftState{ssCtrl});
                Between(random, pace);
                selects = 0;
                QStringList shown;
                for (QChar c : typed) {
                  Type(QString(c));
                  Between(random, pace);
                  shown << detail->Text();
                }
                QStringList wrong;
                if (detail->Text() != want)
                  wrong << QStringLiteral("shows \"%1\" (after each key: %2)").arg(detail->Text(), shown.join(u", "_qs));
                if (selects != 0) wrong << QStringLiteral("%1 OnSelect").arg(selects);
                if (!wrong.isEmpty())
                  failures << QStringLiteral("%1, opened by %2, left by %3, start %4, typing %5: %6")
                                  .arg(QString::fromLatin1(PaceName(pace)), QString::fromLatin1(OpeningName(opening)),
                                       QString::fromLatin1(leaveName), start < 0 ? u"empty"_qs : kNumberItems[start], typed,
                                       wrong.join(u", "_qs));
                Key(VK_ESCAPE);
                Pump();
                if (detail->DroppedDown()) detail->HideDropDown(false);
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

// ---------------------------------------------------------------------------
// The grid drop-down narrowed by typing, stepped on the closed edit

const QStringList kNarrowedTowns = {QStringLiteral("Madrid"), QStringLiteral("Berlin"), QStringLiteral("Marseille"),
                            QStringLiteral("Oslo"), QStringLiteral("Munich"), QStringLiteral("Malaga"),
                            QStringLiteral("Bern")};

// A step on the closed edit and where it goes among Count shown rows
// from At (-1: none yet), the grid showing Page rows at a time.
struct TStep {
  const char* Name;
  std::function<void(TKitGridDropDown*)> Press;
  std::function<int(int At, int Count, int Page)> Goes;
};

TEST_F(PacedWalk, GridNarrowedStepsThroughTheRowsShown) {
  const std::vector<TStep> steps = {
      {"Down", [](TKitGridDropDown*) { Key(VK_DOWN); }, [](int At, int Count, int) { return std::min(At + 1, Count - 1); }},
      {"Up", [](TKitGridDropDown*) { Key(VK_UP); }, [](int At, int, int) { return std::max(At - 1, 0); }},
      {"Page Down", [](TKitGridDropDown*) { Key(VK_NEXT); },
       [](int At, int Count, int Page) { return std::min(std::max(At, 0) + Page, Count - 1); }},
      {"Page Up", [](TKitGridDropDown*) { Key(VK_PRIOR); },
       [](int At, int, int Page) { return std::max(At - Page, 0); }},
      {"the wheel towards the person",
       [](TKitGridDropDown* D) { Wheel(D, -1, 20, 10); },
       [](int At, int Count, int) { return std::min(At + 1, Count - 1); }},
      {"the wheel away", [](TKitGridDropDown* D) { Wheel(D, 1, 20, 10); },
       [](int At, int, int) { return std::max(At - 1, 0); }},
  };
  QStringList failures;
  int cases = 0;
  for (int round = 0; round <= ExtraRounds(); ++round) {
    QRandomGenerator random(9123u + quint32(round));
    for (TPace pace : kPaces) {
      for (const QString typed : {u"M"_qs, u"Ma"_qs, u"B"_qs, u"O"_qs}) {
        for (int walk = 0; walk < 3; ++walk) {
          auto* d = new TKitGridDropDown(Form.get());
          d->SetParent(Form.get());
          d->SetBounds(80, 80, 200, 21);
          d->SetTabStop(true);
          d->SetUseItems(false);
          d->SetLookupMethod(lmNarrowDown);
          d->Columns()->Add()->SetHeader(QStringLiteral("City"));
          d->EndUpdate();
          d->OnBeforeDropDown = [d](TObject*) {
            auto* g = d->GetGrid();
            g->SetColCount(1);
            g->SetRowCount(int(kNarrowedTowns.size()) + 1);
            g->SetCells(0, 0, QStringLiteral("City"));
            for (int i = 0; i < kNarrowedTowns.size(); ++i) g->SetCells(0, i + 1, kNarrowedTowns[i]);
          };
          QStringList told;
          d->OnChange = [&told, d](TObject*) { told << d->Text(); };
          // The rows the narrowing shows, in their order.
          QStringList rows;
          for (const QString& t : kNarrowedTowns)
            if (t.contains(typed, Qt::CaseInsensitive)) rows << t;
          d->SetFocus();
          Pump();
          // The grid filled once, by an opening and an Escape.
          Key(VK_DOWN, TShiftState{ssAlt});
          Between(random, pace);
          Key(VK_ESCAPE);
          Between(random, pace);
          for (QChar c : typed) {
            Type(QString(c));
            Between(random, pace);
          }
          ++cases;
          told.clear();
          int at = rows.indexOf(d->Text());
          QStringList done;
          QStringList wrong;
          const int page = 10;  // the closed edit's page step
          for (int s = 0; wrong.isEmpty() && s < 6; ++s) {
            const TStep& step = steps[size_t(random.bounded(int(steps.size())))];
            step.Press(d);
            done << QString::fromLatin1(step.Name);
            Between(random, pace);
            at = step.Goes(at, int(rows.size()), page);
            if (d->Text() != rows[at])
              wrong << QStringLiteral("shows \"%1\", want \"%2\"").arg(d->Text(), rows[at]);
            for (const QString& t : told)
              if (!rows.contains(t)) wrong << QStringLiteral("OnChange told \"%1\", a row the narrowing hid").arg(t);
            told.clear();
          }
          if (!wrong.isEmpty())
            failures << QStringLiteral("%1, \"%2\" typed, then %3: %4")
                            .arg(QString::fromLatin1(PaceName(pace)), typed, done.join(u", "_qs), wrong.join(u"; "_qs));
          if (d->DroppedDown()) d->HideDropDown(false);
          Pump();
          delete d;
        }
      }
    }
  }
  EXPECT_GT(cases, 0);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " cases:\n"
                                  << failures.mid(0, 30).join(u'\n').toStdString();
}

// ---------------------------------------------------------------------------
// The grid drop-down that opens on the first character typed

const char* const kTypedTowns[][3] = {
    {"Madrid", "Spain", "28"},   {"Berlin", "Germany", "10"},        {"Malaga", "Spain", "29"},
    {"Munich", "Germany", "80"}, {"Amsterdam", "Netherlands", "11"}, {"Bern", "Switzerland", "30"},
    {"Lyon", "France", "69"},    {"Marseille", "France", "13"},      {"Basel", "Switzerland", "40"},
};

// What a person types into a field that narrows down: every town's first
// one to three letters and its letters from the second or third on (the
// narrowing holds them anywhere), as written and in small letters, and
// letters no town holds.
QStringList NarrowingEntries() {
  QStringList entries;
  auto add = [&entries](const QString& e) {
    if (!e.isEmpty() && !entries.contains(e)) entries << e;
  };
  for (const auto& town : kTypedTowns) {
    const QString name = QString::fromLatin1(town[0]);
    for (int length = 1; length <= 3; ++length) {
      add(name.left(length));
      add(name.left(length).toLower());
    }
    for (int from = 1; from <= 2; ++from) add(name.mid(from, 2));
  }
  for (const char* none : {"Qx", "Lx", "Lxy", "Bex"}) add(QString::fromLatin1(none));
  return entries;
}

// A grid drop-down with AutoShowDropDown, narrowing down, over items or
// over rows the program fills: the entry typed at the pace from an empty
// field or over an item chosen before (the first character opens the list,
// the rest narrow it in the open grid), optionally after the list was
// opened and left by Escape first; then Escape. The list opened by itself,
// showing a row nobody chose: Escape gives back what was typed, no item
// unless the typed text names one, nothing chosen.
TEST_F(PacedWalk, GridOpenedByTypingEscapeGivesBackWhatWasTyped) {
  const QStringList entries = NarrowingEntries();
  QStringList failures;
  int cases = 0;
  for (int round = 0; round <= ExtraRounds(); ++round) {
    QRandomGenerator random(9124u + quint32(round));
    for (TPace pace : kPaces) {
      for (const bool useItems : {true, false}) {
        for (const bool openedFirst : {false, true}) {
          for (const int start : {-1, 1}) {
            for (int e = 0; e < int(entries.size()); ++e) {
              // Every entry at a person's pace; a third of them at each
              // other pace (all of them in the further rounds).
              if (round == 0 && pace != pcPerson && e % 3 != int(pace) % 3) continue;
              const QString& typed = entries[e];
              auto* d = new TKitGridDropDown(Form.get());
              d->SetParent(Form.get());
              d->SetBounds(80, 80, 220, 21);
              d->SetTabStop(true);
              d->SetUseItems(useItems);
              for (const char* h : {"City", "Country", "Code"}) d->Columns()->Add()->SetHeader(QString::fromLatin1(h));
              if (useItems) {
                for (const auto& town : kTypedTowns) {
                  auto* item = d->Items()->Add();
                  for (const char* t : town) item->Text()->Add(QString::fromLatin1(t));
                }
              } else {
                d->OnBeforeDropDown = [d](TObject*) {
                  auto* g = d->GetGrid();
                  g->SetColCount(3);
                  g->SetRowCount(int(std::size(kTypedTowns)) + 1);
                  for (int c = 0; c < 3; ++c) g->SetCells(c, 0, d->Columns()->Items(c)->Header());
                  for (int r = 0; r < int(std::size(kTypedTowns)); ++r)
                    for (int c = 0; c < 3; ++c) g->SetCells(c, r + 1, QString::fromLatin1(kTypedTowns[r][c]));
                };
              }
              d->EndUpdate();
              d->SetLookupMethod(lmNarrowDown);
              d->SetAutoShowDropDown(true);
              if (start >= 0) {
                if (useItems) d->SetItemIndex(start);
                else d->SetText(QString::fromLatin1(kTypedTowns[start][0]));
              }
              int selects = 0;
              d->OnSelect = [&selects](TObject*) { ++selects; };
              d->SetFocus();
              Pump();
              QStringList done;
              if (openedFirst) {
                Key(VK_DOWN, TShiftState{ssAlt});
                Between(random, pace);
                Key(VK_ESCAPE);
                Between(random, pace);
                done << u"Alt+Down, Escape"_qs;
              }
              // Typing replaces the whole field.
              Key('A', TShiftState{ssCtrl});
              Between(random, pace);
              ++cases;
              QStringList wrong;
              for (QChar c : typed) {
                Type(QString(c));
                Between(random, pace);
              }
              done << QStringLiteral("\"%1\" typed").arg(typed);
              if (!d->DroppedDown()) wrong << u"the list did not open"_qs;
              const QString shownOpen = d->Text();
              // While open the field shows the first row holding what was
              // typed: the typed letters and the rest of a row they begin,
              // else the whole row; with no row, what was typed.
              QString wantOpen = typed;
              for (const auto& town : kTypedTowns) {
                const QString name = QString::fromLatin1(town[0]);
                if (!name.contains(typed, Qt::CaseInsensitive)) continue;
                wantOpen = name.startsWith(typed, Qt::CaseInsensitive) ? typed + name.mid(typed.size()) : name;
                break;
              }
              if (shownOpen != wantOpen)
                wrong << QStringLiteral("the open list's field shows \"%1\", want \"%2\"").arg(shownOpen, wantOpen);
              Key(VK_ESCAPE);
              Between(random, pace);
              done << QStringLiteral("Escape (the field showed \"%1\")").arg(shownOpen);
              int named = -1;
              for (int i = 0; i < int(std::size(kTypedTowns)); ++i)
                if (QString::fromLatin1(kTypedTowns[i][0]).compare(typed, Qt::CaseInsensitive) == 0) named = i;
              if (d->DroppedDown()) wrong << u"the list stayed open"_qs;
              if (d->Text() != typed) wrong << QStringLiteral("shows \"%1\", want \"%2\"").arg(d->Text(), typed);
              if (d->ItemIndex() != named) wrong << QStringLiteral("item %1, want %2").arg(d->ItemIndex()).arg(named);
              if (selects != 0) wrong << QStringLiteral("%1 OnSelect").arg(selects);
              if (!wrong.isEmpty())
                failures << QStringLiteral("%1, %2, from %3: %4: %5")
                                .arg(QString::fromLatin1(PaceName(pace)),
                                     useItems ? u"items"_qs : u"the program's rows"_qs,
                                     start < 0 ? u"empty"_qs : QString::fromLatin1(kTypedTowns[start][0]),
                                     done.join(u", "_qs), wrong.join(u"; "_qs));
              if (d->DroppedDown()) d->HideDropDown(false);
              Pump();
              delete d;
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

// The colour list opened by each way, the arrows pressed at the pace: each
// arrow moves the list's highlight one colour on (none past the ends), and
// Enter takes the colour highlighted last and closes the list.
TEST_F(PacedWalk, ColourListArrowsMoveTheHighlightAndEnterTakesIt) {
  QStringList failures;
  int cases = 0;
  const std::pair<const char*, std::pair<Word, int>> arrows[] = {
      {"Down", {VK_DOWN, 1}}, {"Up", {VK_UP, -1}}, {"Right", {VK_RIGHT, 1}}, {"Left", {VK_LEFT, -1}}};
  for (int round = 0; round <= ExtraRounds(); ++round) {
    QRandomGenerator random(9113u + quint32(round));
    for (TPace pace : kPaces) {
      for (TOpening opening : kOpenings) {
        for (int start : {0, 2, 15}) {
          auto* p = new TKitColorPickerDropDown(Form.get());
          p->SetParent(Form.get());
          p->SetBounds(80, 100, 200, 21);
          p->SetTabStop(true);
          p->AddDefaultColors();
          p->SetItemIndex(start);
          int selects = 0;
          p->OnSelect = [&selects](TObject*) { ++selects; };
          p->SetFocus();
          Pump();
          Open(p, opening);
          Between(random, pace);
          ++cases;
          QStringList done, wrong;
          if (!p->DroppedDown() || !p->ListSelector()) wrong << u"the list did not open"_qs;
          int at = start;
          const int last = p->Colors()->Count() - 1;
          for (int k = 0; wrong.isEmpty() && k < 3 + random.bounded(3); ++k) {
            const auto& [name, arrow] = arrows[random.bounded(4)];
            Key(arrow.first);
            Between(random, pace);
            done << QString::fromLatin1(name);
            at = std::clamp(at + arrow.second, 0, last);
            if (!p->DroppedDown()) wrong << u"the list closed"_qs;
            else if (p->ListSelector()->ItemIndex() != at)
              wrong << QStringLiteral("the list highlights %1, want %2").arg(p->ListSelector()->ItemIndex()).arg(at);
          }
          if (wrong.isEmpty()) {
            selects = 0;
            Key(VK_RETURN);
            Between(random, pace);
            done << u"Enter"_qs;
            if (p->DroppedDown()) wrong << u"Enter left the list open"_qs;
            if (p->ItemIndex() != at) wrong << QStringLiteral("Enter took %1, want %2").arg(p->ItemIndex()).arg(at);
            if (at != start && selects != 1) wrong << QStringLiteral("%1 OnSelect").arg(selects);
          }
          if (!wrong.isEmpty())
            failures << QStringLiteral("%1, opened by %2 on %3: %4: %5")
                            .arg(QString::fromLatin1(PaceName(pace)), QString::fromLatin1(OpeningName(opening)))
                            .arg(start)
                            .arg(done.join(u", "_qs), wrong.join(u"; "_qs));
          if (p->DroppedDown()) p->HideDropDown(false);
          Pump();
          delete p;
        }
      }
    }
  }
  EXPECT_GT(cases, 0);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " cases:\n"
                                  << failures.mid(0, 30).join(u'\n').toStdString();
}

// The pickers whose pop-up is a grid of boxes, opened by each way, keys
// pressed at the pace: Left and Right move the selection a box at a time,
// Up and Down a row of Columns boxes (not past the ends), Home and End to
// the first and last box, Page Up and Page Down by the items the image
// picker's list shows (the colour boxes: to the first and the last); Enter takes the box selected last, closes the
// pop-up and tells OnSelect once when it moved. Rows: the image picker and
// the colour picker's discrete style, one column and three.
struct TBoxPicker {
  QString Name;
  std::function<TKitCustomDropDown*(TForm*, int Columns, int& Selects)> Make;
  std::function<int(TKitCustomDropDown*)> Shown;   // the pop-up's selection (-2: no pop-up)
  std::function<int(TKitCustomDropDown*)> Value;   // the picker's item
  std::function<void(TKitCustomDropDown*, int)> Set;
  std::function<int(TKitCustomDropDown*)> Count;
  // The boxes in a row of the open pop-up, asked for Columns.
  std::function<int(TKitCustomDropDown*, int Columns)> ColumnsOf;
  // Left with no box selected selects none (the palette's own rule) rather
  // than the first.
  bool LeftFromNoneStays = false;
  // Page Up and Page Down: by the items the list shows (the image picker's
  // list), else to the first and the last box.
  bool PagesByTheShownItems = false;
};

TEST_F(PacedWalk, BoxPickersKeysMoveTheSelectionAndEnterTakesIt) {
  const std::vector<TBoxPicker> pickers = {
      {u"the image picker"_qs,
       [](TForm* F, int Columns, int& Selects) -> TKitCustomDropDown* {
         auto* p = new TKitImagePickerDropDown(F);
         p->SetParent(F);
         p->SetBounds(80, 100, 200, 24);
         p->SetTabStop(true);
         auto* images = new TImageList(p);
         TBitmap strip;
         strip.SetPixelFormat(pf24bit);
         strip.SetSize(16 * 11, 16);
         for (int i = 0; i < 11; ++i) {
           strip.Canvas()->Brush()->SetColor(TColor(0x101010 * (i + 1)));
           strip.Canvas()->FillRect(TRect(i * 16, 0, i * 16 + 16, 16));
         }
         images->SetSize(16, 16);
         images->Add(&strip, nullptr);
         p->SetImages(images);
         p->AddImagesFromImageList();
         p->SetColumns(Columns);
         p->OnSelect = [&Selects](TObject*) { ++Selects; };
         return p;
       },
       [](TKitCustomDropDown* D) {
         auto* p = static_cast<TKitImagePickerDropDown*>(D);
         return p->DroppedDown() && p->List() ? p->List()->ItemIndex() : -2;
       },
       [](TKitCustomDropDown* D) { return static_cast<TKitImagePickerDropDown*>(D)->ItemIndex(); },
       [](TKitCustomDropDown* D, int I) { static_cast<TKitImagePickerDropDown*>(D)->SetItemIndex(I); },
       [](TKitCustomDropDown* D) { return static_cast<TKitImagePickerDropDown*>(D)->Items()->Count(); },
       [](TKitCustomDropDown*, int Columns) { return Columns; },
       false,
       true},
      {u"the colour picker's boxes"_qs,
       [](TForm* F, int Columns, int& Selects) -> TKitCustomDropDown* {
         auto* p = new TKitColorPickerDropDown(F);
         p->SetParent(F);
         p->SetBounds(80, 100, 200, 24);
         p->SetTabStop(true);
         p->SetColorSelectionStyle(csDiscrete);
         p->AddDefaultColors();
         p->SetColumns(Columns);
         p->OnSelect = [&Selects](TObject*) { ++Selects; };
         return p;
       },
       [](TKitCustomDropDown* D) {
         auto* p = static_cast<TKitColorPickerDropDown*>(D);
         return p->DroppedDown() && p->ColorPanel() ? p->ColorPanel()->ItemIndex() : -2;
       },
       // The panel's box whose colour the picker took (-1: none).
       [](TKitCustomDropDown* D) {
         auto* p = static_cast<TKitColorPickerDropDown*>(D);
         TCustomColorSelector* panel = p->ColorPanel();
         if (!panel || panel->ItemIndex() < 0) return -1;
         return panel->Items(panel->ItemIndex()).Color() == p->SelectedColor() ? panel->ItemIndex() : -3;
       },
       [](TKitCustomDropDown* D, int I) { static_cast<TKitColorPickerDropDown*>(D)->SetItemIndex(I); },
       // The panel's own palette.
       [](TKitCustomDropDown* D) {
         auto* p = static_cast<TKitColorPickerDropDown*>(D);
         return p->ColorPanel() ? p->ColorPanel()->Count() : 0;
       },
       [](TKitCustomDropDown* D, int) {
         auto* p = static_cast<TKitColorPickerDropDown*>(D);
         return p->ColorPanel() ? p->ColorPanel()->Columns() : 1;
       },
       true},
  };
  struct TMove {
    const char* Name;
    Word Key;
  };
  const TMove moves[] = {{"Left", VK_LEFT}, {"Right", VK_RIGHT}, {"Up", VK_UP},       {"Down", VK_DOWN},
                         {"Home", VK_HOME}, {"End", VK_END},     {"Page Up", VK_PRIOR}, {"Page Down", VK_NEXT}};
  QStringList failures;
  int cases = 0;
  for (int round = 0; round <= ExtraRounds(); ++round) {
    QRandomGenerator random(9114u + quint32(round));
    for (const TBoxPicker& picker : pickers) {
      for (TPace pace : kPaces) {
        for (TOpening opening : kOpenings) {
          for (int columns : {1, 3}) {
            for (int start : {-1, 0, 4}) {
              int selects = 0;
              TKitCustomDropDown* p = picker.Make(Form.get(), columns, selects);
              if (start >= 0) picker.Set(p, start);
              p->SetFocus();
              Pump();
              Open(p, opening);
              Between(random, pace);
              ++cases;
              QStringList done, wrong;
              if (picker.Shown(p) == -2) wrong << u"the pop-up did not open"_qs;
              // The moves go from what the pop-up selects as it opened.
              const int opened = picker.Shown(p);
              int at = opened;
              const int last = picker.Count(p) - 1;
              const int rowStep = picker.ColumnsOf(p, columns);
              for (int k = 0; wrong.isEmpty() && k < 3 + random.bounded(4); ++k) {
                const TMove& m = moves[random.bounded(int(std::size(moves)))];
                Key(m.Key);
                Between(random, pace);
                done << QString::fromLatin1(m.Name);
                switch (m.Key) {
                  case VK_LEFT: at = at < 0 ? (picker.LeftFromNoneStays ? -1 : 0) : std::max(at - 1, 0); break;
                  case VK_RIGHT: at = at < 0 ? 0 : std::min(at + 1, last); break;
                  case VK_UP: at = at < 0 ? 0 : (at - rowStep >= 0 ? at - rowStep : at); break;
                  case VK_DOWN: at = at < 0 ? 0 : (at + rowStep <= last ? at + rowStep : at); break;
                  case VK_HOME: at = 0; break;
                  case VK_PRIOR:
                  case VK_NEXT:
                    if (!picker.PagesByTheShownItems) {
                      at = m.Key == VK_PRIOR ? 0 : last;
                    } else {
                      auto* list = static_cast<TKitImagePickerDropDown*>(p)->List();
                      const int page = list ? std::max(1, list->GetVisibleItemCount()) : 1;
                      at = std::clamp(m.Key == VK_PRIOR ? at - page : at + page, 0, last);
                    }
                    break;
                  default: at = last; break;
                }
                const int shown = picker.Shown(p);
                if (shown == -2) wrong << u"the pop-up closed"_qs;
                else if (shown != at) wrong << QStringLiteral("the pop-up selects %1, want %2").arg(shown).arg(at);
              }
              if (wrong.isEmpty()) {
                selects = 0;
                Key(VK_RETURN);
                Between(random, pace);
                done << u"Enter"_qs;
                if (p->DroppedDown()) wrong << u"Enter left the pop-up open"_qs;
                if (picker.Value(p) != at) wrong << QStringLiteral("Enter took %1, want %2").arg(picker.Value(p)).arg(at);
                if (at != opened && selects != 1) wrong << QStringLiteral("%1 OnSelect").arg(selects);
              }
              if (!wrong.isEmpty())
                failures << QStringLiteral("%1, %2 columns, %3, opened by %4 on %5: %6: %7")
                                .arg(picker.Name)
                                .arg(columns)
                                .arg(QString::fromLatin1(PaceName(pace)), QString::fromLatin1(OpeningName(opening)))
                                .arg(start)
                                .arg(done.join(u", "_qs), wrong.join(u"; "_qs));
              if (p->DroppedDown()) p->HideDropDown(false);
              Pump();
              delete p;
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

// The lookup of a list pop-up: from the selected item (the first when none
// is) to the last, the first item beginning with Text that is not the
// selected one; else, when that search did not start at the first item,
// from the first, the selected one included; else the selection stays.
int ListLookup(const QStringList& Captions, const QString& Text, int Current) {
  const int n = int(Captions.size());
  const int start = Current >= 0 && Current < n ? Current : 0;
  for (int i = start; i < n; ++i)
    if (i != Current && Captions[i].trimmed().toUpper().startsWith(Text)) return i;
  if (start > 0)
    for (int i = 0; i < n; ++i)
      if (Captions[i].trimmed().toUpper().startsWith(Text)) return i;
  return Current;
}

// Letters typed at the pace into the open list of the colour picker and
// the image picker: each letter goes on the type-ahead text unless the
// half-second reset came since its first letter, the list selects what the
// lookup finds from there, and Enter takes it. Letters come from the
// items' own first letters (a caption's start, a letter typed again).
TEST_F(PacedWalk, ListPickersTypeAheadAtThePace) {
  const QStringList words = {u"Silver"_qs, u"Sky"_qs,   u"Silk"_qs,  u"Sand"_qs, u"Black"_qs,
                             u"Blue"_qs,   u"Brown"_qs, u"Gray"_qs,  u"Green"_qs, u"Gold"_qs};
  struct TListPicker {
    QString Name;
    std::function<TKitCustomDropDown*(TForm*)> Make;
    std::function<QStringList(TKitCustomDropDown*)> Captions;
    std::function<int(TKitCustomDropDown*)> Shown;
    std::function<int(TKitCustomDropDown*)> Value;
  };
  const std::vector<TListPicker> pickers = {
      {u"the colour list"_qs,
       [](TForm* F) -> TKitCustomDropDown* {
         auto* p = new TKitColorPickerDropDown(F);
         p->SetParent(F);
         p->SetBounds(80, 100, 200, 24);
         p->SetTabStop(true);
         p->AddDefaultColors();
         return p;
       },
       [](TKitCustomDropDown* D) {
         auto* p = static_cast<TKitColorPickerDropDown*>(D);
         QStringList c;
         for (int i = 0; i < p->Colors()->Count(); ++i) c << p->Colors()->Items(i)->Caption();
         return c;
       },
       [](TKitCustomDropDown* D) {
         auto* p = static_cast<TKitColorPickerDropDown*>(D);
         return p->DroppedDown() && p->ListSelector() ? p->ListSelector()->ItemIndex() : -2;
       },
       [](TKitCustomDropDown* D) { return static_cast<TKitColorPickerDropDown*>(D)->ItemIndex(); }},
      {u"the image picker"_qs,
       [&words](TForm* F) -> TKitCustomDropDown* {
         auto* p = new TKitImagePickerDropDown(F);
         p->SetParent(F);
         p->SetBounds(80, 100, 200, 24);
         p->SetTabStop(true);
         for (const QString& w : words) p->Items()->Add()->SetCaption(w);
         return p;
       },
       [](TKitCustomDropDown* D) {
         auto* p = static_cast<TKitImagePickerDropDown*>(D);
         QStringList c;
         for (int i = 0; i < p->Items()->Count(); ++i) c << p->Items()->Items(i)->Caption();
         return c;
       },
       [](TKitCustomDropDown* D) {
         auto* p = static_cast<TKitImagePickerDropDown*>(D);
         return p->DroppedDown() && p->List() ? p->List()->ItemIndex() : -2;
       },
       [](TKitCustomDropDown* D) { return static_cast<TKitImagePickerDropDown*>(D)->ItemIndex(); }},
  };
  QStringList failures;
  int cases = 0;
  for (int round = 0; round <= ExtraRounds(); ++round) {
    QRandomGenerator random(9110u + quint32(round));
    for (const TListPicker& picker : pickers) {
      for (TPace pace : kPaces) {
        for (TOpening opening : kOpenings) {
          for (int n = 0; n < 6; ++n) {
            TKitCustomDropDown* p = picker.Make(Form.get());
            const QStringList captions = picker.Captions(p);
            p->SetFocus();
            Pump();
            Open(p, opening);
            Between(random, pace);
            ++cases;
            QStringList done, wrong;
            int at = picker.Shown(p);
            if (at == -2) wrong << u"the list did not open"_qs;
            // Letters: a caption's first two to four, or its first letter
            // typed again and again.
            const QString caption = captions[random.bounded(int(captions.size()))].toUpper();
            QString letters = caption.left(2 + random.bounded(3));
            if (random.bounded(3) == 0) letters = QString(3, caption[0]);
            QString text;
            uint64_t sinceFirst = 0;
            for (QChar c : letters) {
              if (!wrong.isEmpty()) break;
              // The reset came: the text starts again.
              if (!text.isEmpty() && sinceFirst >= 500) text.clear();
              if (text.isEmpty()) sinceFirst = 0;
              text += c;
              const uint64_t before = Clock->Now();
              Key(Word(c.unicode()));
              at = ListLookup(captions, text, at);
              done << QString(c);
              const int shown = picker.Shown(p);
              if (shown == -2) wrong << u"the list closed"_qs;
              else if (shown != at)
                wrong << QStringLiteral("the list selects %1, want %2 (%3)").arg(shown).arg(at).arg(text);
              Between(random, pace);
              sinceFirst += Clock->Now() - before;
            }
            if (wrong.isEmpty()) {
              Key(VK_RETURN);
              Between(random, pace);
              done << u"Enter"_qs;
              if (p->DroppedDown()) wrong << u"Enter left the list open"_qs;
              if (picker.Value(p) != at) wrong << QStringLiteral("Enter took %1, want %2").arg(picker.Value(p)).arg(at);
            }
            if (!wrong.isEmpty())
              failures << QStringLiteral("%1, %2, opened by %3: %4: %5")
                              .arg(picker.Name, QString::fromLatin1(PaceName(pace)),
                                   QString::fromLatin1(OpeningName(opening)), done.join(u" "_qs), wrong.join(u"; "_qs));
            if (p->DroppedDown()) p->HideDropDown(false);
            Pump();
            delete p;
          }
        }
      }
    }
  }
  EXPECT_GT(cases, 0);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " cases:\n"
                                  << failures.mid(0, 30).join(u'\n').toStdString();
}

// The track bar drop-down opened by each way, Up and Down pressed at the
// pace with the track open: the open track steps itself by its line (one;
// Frequency is the closed edit's step and the ticks'), Up down and Down up,
// held within Min and Max, and the edit shows the position; Enter keeps
// it, Escape gives back the position of the opening.
TEST_F(PacedWalk, TrackBarArrowsStepTheOpenTrackByItsLine) {
  QStringList failures;
  int cases = 0;
  for (int round = 0; round <= ExtraRounds(); ++round) {
    QRandomGenerator random(9105u + quint32(round));
    for (TPace pace : kPaces) {
      for (TOpening opening : kOpenings) {
        for (int frequency : {1, 3}) {
          for (const bool enter : {true, false}) {
            auto* t = new TKitTrackBarDropDown(Form.get());
            t->SetParent(Form.get());
            t->SetBounds(80, 100, 120, 24);
            t->SetTabStop(true);
            t->SetMin(0);
            t->SetMax(10);
            t->SetFrequency(frequency);
            const int start = random.bounded(11);
            t->SetPosition(start);
            t->SetFocus();
            Pump();
            Open(t, opening);
            Between(random, pace);
            ++cases;
            QStringList done, wrong;
            if (!t->DroppedDown()) wrong << u"the track did not open"_qs;
            int at = start;
            for (int k = 0; wrong.isEmpty() && k < 3 + random.bounded(4); ++k) {
              const bool up = random.bounded(2) == 0;
              Key(up ? VK_UP : VK_DOWN);
              Between(random, pace);
              done << (up ? u"Up"_qs : u"Down"_qs);
              at = std::clamp(at + (up ? -1 : 1), 0, 10);
              if (!t->DroppedDown()) wrong << u"the track closed"_qs;
              if (t->Position() != at) wrong << QStringLiteral("position %1, want %2").arg(t->Position()).arg(at);
              else if (t->Text() != QString::number(at))
                wrong << QStringLiteral("the edit shows \"%1\", want %2").arg(t->Text()).arg(at);
            }
            if (wrong.isEmpty()) {
              Key(enter ? VK_RETURN : VK_ESCAPE);
              Between(random, pace);
              done << (enter ? u"Enter"_qs : u"Escape"_qs);
              const int want = enter ? at : start;
              if (t->DroppedDown()) wrong << u"the track stayed open"_qs;
              if (t->Position() != want) wrong << QStringLiteral("position %1, want %2").arg(t->Position()).arg(want);
              if (t->Text() != QString::number(want))
                wrong << QStringLiteral("the edit shows \"%1\", want %2").arg(t->Text()).arg(want);
            }
            if (!wrong.isEmpty())
              failures << QStringLiteral("%1, opened by %2, frequency %3, from %4: %5: %6")
                              .arg(QString::fromLatin1(PaceName(pace)), QString::fromLatin1(OpeningName(opening)))
                              .arg(frequency)
                              .arg(start)
                              .arg(done.join(u", "_qs), wrong.join(u"; "_qs));
            if (t->DroppedDown()) t->HideDropDown(false);
            Pump();
            delete t;
          }
        }
      }
    }
  }
  EXPECT_GT(cases, 0);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " cases:\n"
                                  << failures.mid(0, 30).join(u'\n').toStdString();
}

// The closed track bar drop-down with its editor disabled, Up and Down at
// the pace: each steps the position by Frequency (Up down, Down up); a
// step that would pass Min or Max is no step. With the editor enabled the
// arrows are the edit's and leave the position; a program's OnKeyDown
// that takes the arrow (zeroes it) leaves it too.
TEST_F(PacedWalk, TrackBarArrowsStepTheClosedEditByItsFrequency) {
  QStringList failures;
  int cases = 0;
  for (int round = 0; round <= ExtraRounds(); ++round) {
    QRandomGenerator random(9106u + quint32(round));
    for (TPace pace : kPaces) {
      for (const int frequency : {1, 3, 4}) {
        for (const bool editor : {false, true}) {
          for (const bool taken : {false, true}) {
            auto* t = new TKitTrackBarDropDown(Form.get());
            t->SetParent(Form.get());
            t->SetBounds(80, 100, 120, 24);
            t->SetTabStop(true);
            t->SetMin(0);
            t->SetMax(10);
            t->SetFrequency(frequency);
            t->SetEditorEnabled(editor);
            const int start = random.bounded(11);
            t->SetPosition(start);
            if (taken)
              t->OnKeyDown = [](TObject*, Word& Key, TShiftState) {
                if (Key == VK_UP || Key == VK_DOWN) Key = 0;
              };
            t->SetFocus();
            Pump();
            ++cases;
            QStringList done, wrong;
            int at = start;
            for (int k = 0; wrong.isEmpty() && k < 4 + random.bounded(6); ++k) {
              const bool up = random.bounded(2) == 0;
              Key(up ? VK_UP : VK_DOWN);
              Between(random, pace);
              done << (up ? u"Up"_qs : u"Down"_qs);
              if (!editor && !taken) {
                const int to = at + (up ? -frequency : frequency);
                if (to >= 0 && to <= 10) at = to;
              }
              if (t->DroppedDown()) wrong << u"the track opened"_qs;
              if (t->Position() != at) wrong << QStringLiteral("position %1, want %2").arg(t->Position()).arg(at);
              else if (!editor && t->Text() != QString::number(at))
                wrong << QStringLiteral("the edit shows \"%1\", want %2").arg(t->Text()).arg(at);
            }
            if (!wrong.isEmpty())
              failures << QStringLiteral("%1, frequency %2, editor %3%4, from %5: %6: %7")
                              .arg(QString::fromLatin1(PaceName(pace)))
                              .arg(frequency)
                              .arg(editor ? u"enabled"_qs : u"disabled"_qs,
                                   taken ? u", OnKeyDown taking the arrows"_qs : QString())
                              .arg(start)
                              .arg(done.join(u", "_qs), wrong.join(u"; "_qs));
            Pump();
            delete t;
          }
        }
      }
    }
  }
  EXPECT_GT(cases, 0);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " cases:\n"
                                  << failures.mid(0, 30).join(u'\n').toStdString();
}

// ---------------------------------------------------------------------------
// The time picker's clock

// The time shapes: each separator with twelve and twenty-four hours.
const TTimeShape kPacedTimeShapes[] = {{u':', false}, {u':', true}, {u'.', false},
                                       {u'.', true},  {u'-', false}, {u'-', true}};

// A key of the open clock and what it does to the hour and the minute.
struct TClockKey {
  const char* Name;
  Word Key;
  std::function<void(int& H, int& M)> Does;
};

// Keys at the pace on the open clock of the time picker, opened by each
// way, in every time shape, with and without seconds, from an emptied
// text, midnight and a time of the afternoon: the clock follows each key as
// its rules say (seconds kept); Enter takes the clock's time into the edit
// (a clock that never moved takes nothing); Escape gives back the text
// and the time of the opening.
TEST_F(PacedWalk, TimePickerClockKeysAtThePace) {
  const TClockKey keys[] = {
      {"Page Up", VK_PRIOR, [](int& H, int&) { H = (H + 1) % 24; }},
      {"Page Down", VK_NEXT, [](int& H, int&) { H = (H + 23) % 24; }},
      {"Home", VK_HOME, [](int& H, int&) { H = 12; }},
      {"Left", VK_LEFT,
       [](int& H, int& M) {
         if (M > 0) {
           --M;
         } else {
           H = (H + 23) % 24;
           M = 59;
         }
       }},
      {"Right", VK_RIGHT,
       [](int& H, int& M) {
         if (M < 59) {
           ++M;
         } else {
           M = 0;
           H = (H + 1) % 24;
         }
       }},
      // The minute to 0: from past the half hour the hand goes on into the
      // next hour.
      {"End", VK_END,
       [](int& H, int& M) {
         if (M > 30) H = (H + 1) % 24;
         M = 0;
       }},
      {"A", 'A', [](int& H, int&) { H = H > 11 ? H - 12 : H; }},
      {"P", 'P', [](int& H, int&) { H = H < 12 ? H + 12 : H; }},
  };
  enum TStart { stEmptied, stMidnight, stSet };
  const char* const startNames[] = {"emptied", "midnight", "a time"};
  QStringList failures;
  int cases = 0;
  for (int round = 0; round <= ExtraRounds(); ++round) {
    QRandomGenerator random(9120u + quint32(round));
    for (const TTimeShape& shape : kPacedTimeShapes) {
      shape.Apply();
      for (const bool seconds : {true, false}) {
        for (TPace pace : kPaces) {
          for (TOpening opening : kOpenings) {
            for (int start : {stEmptied, stMidnight, stSet}) {
              for (const bool enter : {true, false}) {
                auto* t = new TKitTimePickerDropDown(Form.get());
                t->SetParent(Form.get());
                t->SetBounds(80, 100, 120, 21);
                t->SetTabStop(true);
                t->SetAnimation(false);
                t->SetShowSeconds(seconds);
                const int sh = 13 + random.bounded(10), sm = random.bounded(60), ss = random.bounded(60);
                if (start == stSet) t->SetTime(EncodeTime(Word(sh), Word(sm), Word(ss), 0));
                if (start == stEmptied) {
                  t->SetTime(EncodeTime(Word(sh), Word(sm), Word(ss), 0));
                  t->SetText(QString());
                }
                const QString startText = t->Text();
                const TDateTime startTime = t->Time();
                t->SetFocus();
                Pump();
                Open(t, opening);
                Between(random, pace);
                ++cases;
                QStringList done, wrong;
                if (!t->DroppedDown() || !t->Watch()) wrong << u"the clock did not open"_qs;
                // The clock opens on the text's time (midnight for none).
                int h = start == stSet ? sh : 0, m = start == stSet ? sm : 0;
                const int sec = start == stSet ? ss : 0;
                auto clockAt = [&](int& H, int& M, int& S) {
                  Word hh = 0, mm = 0, sss = 0, ms = 0;
                  DecodeTime(t->Watch()->Time(), hh, mm, sss, ms);
                  H = hh;
                  M = mm;
                  S = sss;
                };
                if (wrong.isEmpty()) {
                  int ch = 0, cm = 0, cs = 0;
                  clockAt(ch, cm, cs);
                  if (ch != h || cm != m)
                    wrong << QStringLiteral("the clock opened at %1:%2, want %3:%4").arg(ch).arg(cm).arg(h).arg(m);
                  h = ch;
                  m = cm;
                }
                bool moved = false;  // the clock went anywhere on the way
                for (int k = 0; wrong.isEmpty() && k < 2 + random.bounded(5); ++k) {
                  const TClockKey& key = keys[random.bounded(int(std::size(keys)))];
                  Key(key.Key);
                  Between(random, pace);
                  done << QString::fromLatin1(key.Name);
                  const int wasH = h, wasM = m;
                  key.Does(h, m);
                  moved = moved || h != wasH || m != wasM;
                  if (!t->DroppedDown()) {
                    wrong << u"the clock closed"_qs;
                    break;
                  }
                  int ch = 0, cm = 0, cs = 0;
                  clockAt(ch, cm, cs);
                  if (ch != h || cm != m)
                    wrong << QStringLiteral("the clock shows %1:%2, want %3:%4").arg(ch).arg(cm).arg(h).arg(m);
                }
                if (wrong.isEmpty()) {
                  Key(enter ? VK_RETURN : VK_ESCAPE);
                  Between(random, pace);
                  done << (enter ? u"Enter"_qs : u"Escape"_qs);
                  if (t->DroppedDown()) wrong << u"the clock stayed open"_qs;
                  // A clock that never moved takes nothing: the edit stays
                  // as it was, an emptied one too (a clock moved and back
                  // shows its time in the edit, which Enter keeps).
                  if (enter && (moved || start != stEmptied)) {
                    const QString want = t->FormatTimeText(h, m, sec);
                    Word hh = 0, mm = 0, sss = 0, ms = 0;
                    DecodeTime(t->Time(), hh, mm, sss, ms);
                    if (t->Text() != want) wrong << QStringLiteral("the edit shows \"%1\", want \"%2\"").arg(t->Text(), want);
                    if (hh != h || mm != m)
                      wrong << QStringLiteral("the time is %1:%2, want %3:%4").arg(hh).arg(mm).arg(h).arg(m);
                  } else {
                    if (t->Text() != startText)
                      wrong << QStringLiteral("the edit shows \"%1\", want \"%2\"").arg(t->Text(), startText);
                    if (t->Time() != startTime)
                      wrong << QStringLiteral("the time is %1, want %2")
                                   .arg(FormatDateTime(u"hh:nn:ss"_qs, t->Time()), FormatDateTime(u"hh:nn:ss"_qs, startTime));
                  }
                }
                if (!wrong.isEmpty())
                  failures << QStringLiteral("%1 %2, %3, opened by %4, from %5 \"%6\": %7: %8")
                                  .arg(shape.Name(), seconds ? u"with seconds"_qs : u"no seconds"_qs,
                                       QString::fromLatin1(PaceName(pace)), QString::fromLatin1(OpeningName(opening)),
                                       QString::fromLatin1(startNames[start]), startText, done.join(u", "_qs),
                                       wrong.join(u"; "_qs));
                if (t->DroppedDown()) t->HideDropDown(false);
                Pump();
                delete t;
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

// ---------------------------------------------------------------------------
// The multi-column drop-down's open table

// The open table's lookup: the first item whose text begins with what was
// typed (case folded), else with the letter alone (the typed text starts
// again from it), else nothing found and the typed text emptied.
int MultiColumnLookup(const QStringList& Items, QString& Entry, QChar Ch, int At) {
  auto find = [&](const QString& Text) {
    for (int i = 0; i < Items.size(); ++i)
      if (Items[i].toUpper().startsWith(Text.toUpper())) return i;
    return -1;
  };
  Entry += Ch;
  if (const int i = find(Entry); i >= 0) return i;
  if (const int i = find(QString(Ch)); i >= 0) {
    Entry = QString(Ch);
    return i;
  }
  Entry.clear();
  return At;
}

TEST_F(PacedWalk, MultiColumnTableKeysAtThePace) {
  const QStringList towns = {u"Madrid"_qs, u"Munich"_qs, u"Marseille"_qs, u"Berlin"_qs,
                             u"Bern"_qs,   u"Oslo"_qs,   u"Lyon"_qs,      u"Malaga"_qs};
  QStringList failures;
  int cases = 0;
  for (int round = 0; round <= ExtraRounds(); ++round) {
    QRandomGenerator random(9122u + quint32(round));
    for (TPace pace : kPaces) {
      for (TOpening opening : kOpenings) {
        for (int start : {-1, 0, 4}) {
          for (const bool enter : {true, false}) {
            for (int n = 0; n < 3; ++n) {
              auto* d = new TKitMultiColumnDropDown(Form.get());
              d->SetParent(Form.get());
              d->SetBounds(80, 100, 200, 21);
              d->SetTabStop(true);
              for (const char* header : {"Town", "Note"}) {
                auto* column = d->Columns()->Add();
                column->SetHeader(QString::fromLatin1(header));
                column->SetWidth(80);
              }
              for (const QString& town : towns) {
                auto* item = d->Items()->Add();
                item->Text()->Add(town);
                item->Text()->Add(town.left(2));
              }
              d->EndUpdate();
              d->SetItemIndex(start);
              const QString startText = d->Text();
              d->SetFocus();
              Pump();
              Open(d, opening);
              Between(random, pace);
              ++cases;
              QStringList done, wrong;
              if (!d->DroppedDown()) wrong << u"the table did not open"_qs;
              // The table opens on the item, or on the first row for none.
              int at = start < 0 ? 0 : start;
              QString entry;
              for (int k = 0; wrong.isEmpty() && k < 3 + random.bounded(5); ++k) {
                const int what = random.bounded(4);
                if (what == 0) {
                  Key(VK_DOWN);
                  done << u"Down"_qs;
                  at = std::min(at + 1, int(towns.size()) - 1);
                  entry.clear();
                } else if (what == 1) {
                  Key(VK_UP);
                  done << u"Up"_qs;
                  at = std::max(at - 1, 0);
                  entry.clear();
                } else {
                  // A letter of a town (its next one after what was typed,
                  // or a first one), or one no town holds.
                  const QString town = towns[random.bounded(int(towns.size()))];
                  QChar c = town[std::min<qsizetype>(entry.size(), town.size() - 1)];
                  if (random.bounded(6) == 0) c = u'x';
                  Type(QString(c.toLower()));
                  done << QString(c.toLower());
                  at = MultiColumnLookup(towns, entry, c, at);
                }
                Between(random, pace);
                if (!d->DroppedDown()) {
                  wrong << u"the table closed"_qs;
                  break;
                }
                if (d->ColGrid()->Row() - 1 != at)
                  wrong << QStringLiteral("the table shows %1, want %2").arg(d->ColGrid()->Row() - 1).arg(at);
              }
              if (wrong.isEmpty()) {
                Key(enter ? VK_RETURN : VK_ESCAPE);
                Between(random, pace);
                done << (enter ? u"Enter"_qs : u"Escape"_qs);
                const int want = enter ? at : start;
                const QString wantText = enter ? towns[at] : startText;
                if (d->DroppedDown()) wrong << u"the table stayed open"_qs;
                if (d->ItemIndex() != want) wrong << QStringLiteral("item %1, want %2").arg(d->ItemIndex()).arg(want);
                if (d->Text() != wantText)
                  wrong << QStringLiteral("the edit shows \"%1\", want \"%2\"").arg(d->Text(), wantText);
              }
              if (!wrong.isEmpty())
                failures << QStringLiteral("%1, opened by %2, from %3: %4: %5")
                                .arg(QString::fromLatin1(PaceName(pace)), QString::fromLatin1(OpeningName(opening)))
                                .arg(start)
                                .arg(done.join(u", "_qs), wrong.join(u"; "_qs));
              if (d->DroppedDown()) d->HideDropDown(false);
              Pump();
              delete d;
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

// ---------------------------------------------------------------------------
// The memo drop-down: its open memo and its closed edit

// The lines of a text as a string list keeps them: none for no text, a
// last line break ending the last line rather than starting an empty one.
QStringList MemoModelLines(const QString& Text) {
  if (Text.isEmpty()) return {};
  QStringList lines = Text.split(u'\n');
  if (lines.size() > 1 && lines.back().isEmpty()) lines.removeLast();
  return lines;
}

QStringList MemoShownLines(TStrings* Lines) {
  QStringList list;
  for (int i = 0; i < Lines->Count(); ++i) list << Lines->Strings(i);
  return list;
}

// What the edit shows of the lines (short lines that fit the edit): the
// first line, with "..." after it when more follow and the editor is
// disabled.
QString MemoSummary(const QStringList& Lines, bool EditorEnabled) {
  if (Lines.isEmpty()) return QString();
  return Lines.front() + (!EditorEnabled && Lines.size() > 1 ? u"..."_qs : QString());
}

// A key of the open memo and what it does to the text and the caret.
struct TMemoKey {
  const char* Name;
  std::function<void()> Press;
  std::function<void(QString& Text, int& Caret, bool& All)> Does;
  // The key writes (a character, a line break, a deletion): over a
  // selection it is a change even when it leaves the same text.
  bool Writes = false;
};

// Lines typed into the open memo at the pace, opened by each way, from no
// lines, one empty line and two lines, the editor enabled or not: after each
// key the memo's lines are the text typed (as a string list keeps it) and
// the edit shows their summary; OnMemoChange is told once for a key that
// changed the text and not for one that did not. Tab, F4 and Alt+Up close
// keeping the lines (Tab selecting the edit's whole text); Escape gives back
// the lines of the opening. Then, with the editor enabled, a word typed
// over the closed edit's whole text is the memo's one line.
TEST_F(PacedWalk, MemoLinesAtThePace) {
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  auto insert = [](const QString& What) {
    return [What](QString& T, int& C, bool& All) {
      if (All) {
        T.clear();
        C = 0;
        All = false;
      }
      T.insert(C, What);
      C += int(What.size());
    };
  };
  auto lineStart = [](const QString& T, int C) { return C == 0 ? 0 : int(T.lastIndexOf(u'\n', C - 1) + 1); };
  auto lineEnd = [](const QString& T, int C) {
    const qsizetype e = T.indexOf(u'\n', C);
    return int(e < 0 ? T.size() : e);
  };
  const std::vector<TMemoKey> keys = {
      {"a", [] { Type(u"a"_qs); }, insert(u"a"_qs), true},
      {"Z", [] { Type(u"Z"_qs); }, insert(u"Z"_qs), true},
      {"q", [] { Type(u"q"_qs); }, insert(u"q"_qs), true},
      {"Enter", [] { Key(VK_RETURN); }, insert(u"\n"_qs), true},
      {"Backspace", [] { Key(VK_BACK); },
       [](QString& T, int& C, bool& All) {
         if (All) {
           T.clear();
           C = 0;
           All = false;
         } else if (C > 0) {
           T.remove(C - 1, 1);
           --C;
         }
       },
       true},
      {"Home", [] { Key(VK_HOME); },
       [lineStart](QString& T, int& C, bool& All) {
         All = false;
         C = lineStart(T, C);
       }},
      {"End", [] { Key(VK_END); },
       [lineEnd](QString& T, int& C, bool& All) {
         All = false;
         C = lineEnd(T, C);
       }},
      {"Ctrl+Home", [] { Key(VK_HOME, TShiftState{ssCtrl}); },
       [](QString&, int& C, bool& All) {
         All = false;
         C = 0;
       }},
      {"Ctrl+End", [] { Key(VK_END, TShiftState{ssCtrl}); },
       [](QString& T, int& C, bool& All) {
         All = false;
         C = int(T.size());
       }},
      {"Ctrl+A", [] { Key('A', TShiftState{ssCtrl}); },
       [](QString& T, int& C, bool& All) {
         All = !T.isEmpty();
         C = int(T.size());
       }},
  };
  struct TClose {
    const char* Name;
    std::function<void()> Press;
    bool Keeps;
  };
  const TClose closes[] = {
      {"Tab", [] { Key(VK_TAB); }, true},
      {"F4", [] { Key(VK_F4); }, true},
      {"Alt+Up", [] { Key(VK_UP, TShiftState{ssAlt}); }, true},
      {"Escape", [] { Key(VK_ESCAPE); }, false},
  };
  const std::pair<const char*, const char*> starts[] = {
      {"no lines", ""}, {"one empty line", "\n"}, {"two lines", "Alpha\nBeta"}};
  QStringList failures;
  int cases = 0;
  for (int round = 0; round <= ExtraRounds(); ++round) {
    QRandomGenerator random(9105u + quint32(round));
    for (TPace pace : kPaces) {
      // The three openings, and the focus coming to an AutoDrop memo by a
      // click on its edit.
      for (int way = 0; way <= int(std::size(kOpenings)); ++way) {
        const bool autoDrop = way == int(std::size(kOpenings));
        const TOpening opening = autoDrop ? opAltDown : kOpenings[way];
        const QString openingName =
            autoDrop ? u"a click on the AutoDrop edit"_qs : QString::fromLatin1(OpeningName(opening));
        for (const bool editor : {true, false}) {
          for (const auto& [startName, startText] : starts) {
            for (const TClose& close : closes) {
              auto* m = new TKitMemoDropDown(Form.get());
              m->SetParent(Form.get());
              m->SetBounds(80, 100, 220, 21);
              m->SetTabStop(true);
              m->SetEditorEnabled(editor);
              TStringList given;
              given.SetText(QString::fromLatin1(startText));
              m->SetMemoText(&given);
              const QStringList opening0 = MemoShownLines(m->MemoText());
              int memoChanges = 0;
              m->OnMemoChange = [&memoChanges](TObject*) { ++memoChanges; };
              if (autoDrop) {
                m->SetAutoDrop(true);
                Other->SetFocus();
                Pump();
                Click(m, 30, 10);
              } else {
                m->SetFocus();
                Pump();
                Open(m, opening);
              }
              Between(random, pace);
              ++cases;
              QStringList done, wrong;
              if (!m->DroppedDown() || !m->Memo() || !m->Memo()->Focused()) wrong << u"the memo did not open"_qs;
              // The caret goes to a known place first.
              // (The memo's text ends its lines with CR LF.)
              QString text = m->Memo() ? m->Memo()->Text() : QString();
              text.remove(u'\r');
              int caret = 0;
              bool all = false;
              if (wrong.isEmpty()) {
                Key(VK_END, TShiftState{ssCtrl});
                Between(random, pace);
                done << u"Ctrl+End"_qs;
                caret = int(text.size());
              }
              for (int k = 0; wrong.isEmpty() && k < 4 + random.bounded(8); ++k) {
                const TMemoKey& key = keys[size_t(random.bounded(int(keys.size())))];
                const QString was = text;
                const bool overSelection = all;
                memoChanges = 0;
                key.Press();
                key.Does(text, caret, all);
                Between(random, pace);
                done << QString::fromLatin1(key.Name);
                if (!m->DroppedDown()) {
                  wrong << u"the memo closed"_qs;
                  break;
                }
                const QStringList want = MemoModelLines(text);
                if (MemoShownLines(m->MemoText()) != want)
                  wrong << QStringLiteral("the lines are [%1], want [%2]")
                               .arg(MemoShownLines(m->MemoText()).join(u'|'), want.join(u'|'));
                if (m->Text() != MemoSummary(want, editor))
                  wrong << QStringLiteral("the edit shows \"%1\", want \"%2\"").arg(m->Text(), MemoSummary(want, editor));
                const int wantChanges = was != text ? 1 : 0;
                // (The same text written over the whole of it, once or not.)
                const bool sameOverSelection = key.Writes && overSelection && was == text && memoChanges == 1;
                if (memoChanges != wantChanges && !sameOverSelection)
                  wrong << QStringLiteral("OnMemoChange told %1 times, want %2").arg(memoChanges).arg(wantChanges);
              }
              if (wrong.isEmpty()) {
                close.Press();
                Between(random, pace);
                done << QString::fromLatin1(close.Name);
                const QStringList want = close.Keeps ? MemoModelLines(text) : opening0;
                if (m->DroppedDown()) wrong << u"the memo stayed open"_qs;
                if (MemoShownLines(m->MemoText()) != want)
                  wrong << QStringLiteral("the lines are [%1], want [%2]")
                               .arg(MemoShownLines(m->MemoText()).join(u'|'), want.join(u'|'));
                if (m->Text() != MemoSummary(want, editor))
                  wrong << QStringLiteral("the edit shows \"%1\", want \"%2\"").arg(m->Text(), MemoSummary(want, editor));
                if (close.Keeps && QString(close.Name) == u"Tab"_qs && m->SelLength() != int(m->Text().size()))
                  wrong << QStringLiteral("Tab selected %1 of \"%2\"").arg(m->SelLength()).arg(m->Text());
              }
              // The closed edit's own typing: a word over its whole text is
              // the one line of the memo, also once it opens again.
              if (wrong.isEmpty() && editor) {
                if (!m->Focused()) {
                  m->SetFocus();
                  Pump();
                }
                Key('A', TShiftState{ssCtrl});
                Between(random, pace);
                for (QChar c : u"Oslo"_qs) {
                  Type(QString(c));
                  Between(random, pace);
                }
                done << u"Ctrl+A, \"Oslo\" typed in the edit"_qs;
                if (MemoShownLines(m->MemoText()) != QStringList{u"Oslo"_qs})
                  wrong << QStringLiteral("the lines are [%1], want [Oslo]").arg(MemoShownLines(m->MemoText()).join(u'|'));
                if (m->Text() != u"Oslo"_qs) wrong << QStringLiteral("the edit shows \"%1\", want \"Oslo\"").arg(m->Text());
                if (wrong.isEmpty()) {
                  // (The AutoDrop memo, focused, opens by Alt+Down.)
                  Open(m, opening);
                  Between(random, pace);
                  done << u"opened again"_qs;
                  if (!m->DroppedDown() || !m->Memo() || m->Memo()->Text() != u"Oslo"_qs)
                    wrong << QStringLiteral("the memo holds \"%1\", want \"Oslo\"")
                                 .arg(m->Memo() ? m->Memo()->Text() : QString());
                  Key(VK_ESCAPE);
                  Between(random, pace);
                  done << u"Escape"_qs;
                  if (MemoShownLines(m->MemoText()) != QStringList{u"Oslo"_qs})
                    wrong << QStringLiteral("the lines are [%1], want [Oslo]")
                                 .arg(MemoShownLines(m->MemoText()).join(u'|'));
                }
              }
              if (!wrong.isEmpty())
                failures << QStringLiteral("%1, opened by %2, editor %3, from %4: %5: %6")
                                .arg(QString::fromLatin1(PaceName(pace)), openingName,
                                     editor ? u"enabled"_qs : u"disabled"_qs, QString::fromLatin1(startName),
                                     done.join(u", "_qs), wrong.join(u"; "_qs));
              if (m->DroppedDown()) m->HideDropDown(false);
              Pump();
              delete m;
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

// A character typed with AltGr (Ctrl and Alt held, as the window system
// reports the right Alt of a European layout) into the open memo, at a
// person's pace: it goes into the memo at the caret like any character,
// and the edit's text stays as it was until the memo's lines are taken.
TEST_F(PacedWalk, MemoTakesTheCharactersTypedWithAltGr) {
  auto* m = new TKitMemoDropDown(Form.get());
  m->SetParent(Form.get());
  m->SetBounds(80, 100, 220, 21);
  m->SetTabStop(true);
  TStringList given;
  given.SetText(u"ab"_qs);
  m->SetMemoText(&given);
  m->SetFocus();
  Pump();
  const QString edit = m->Text();
  Key(VK_DOWN, TShiftState{ssAlt});
  Clock->Advance(200);
  ASSERT_TRUE(m->DroppedDown() && m->Memo() && m->Memo()->Focused());
  Key(VK_END, TShiftState{ssCtrl});
  Clock->Advance(150);
  for (const auto& [key, ch] : {std::pair<int, const char*>{Qt::Key_Q, "@"}, {Qt::Key_E, "\u20ac"}}) {
    QWindow* window = QGuiApplication::focusWindow();
    ASSERT_NE(window, nullptr);
    const Qt::KeyboardModifiers mods = Qt::ControlModifier | Qt::AltModifier;
    qt_handleKeyEvent(window, QEvent::KeyPress, Qt::Key_AltGr, mods);
    qt_handleKeyEvent(window, QEvent::KeyPress, key, mods, QString::fromUtf8(ch));
    qt_handleKeyEvent(window, QEvent::KeyRelease, key, mods, QString::fromUtf8(ch));
    qt_handleKeyEvent(window, QEvent::KeyRelease, Qt::Key_AltGr, Qt::NoModifier);
    Pump();
    Clock->Advance(150);
  }
  Type(u"c"_qs);
  Clock->Advance(150);
  ASSERT_TRUE(m->DroppedDown() && m->Memo());
  EXPECT_EQ(m->Memo()->Text().remove(u'\r').remove(u'\n'), u"ab@\u20acc"_qs);
  EXPECT_EQ(m->Text(), edit) << "the characters typed into the memo went into the edit";
  m->HideDropDown(false);
  Pump();
  delete m;
}

// ---------------------------------------------------------------------------
// The detail drop-down's open list (an item selector)

// Keys at the pace in the open list of the detail drop-down, opened by each
// way, from no item, a text that names none and an item, with the editor
// enabled and disabled. Up and Down step the list (the first item from
// none), Page Up and Page Down by the items the list shows, Home and End to
// the ends, Left and Right step it only with the editor disabled, the wheel
// over the edit steps it; letters go on the type-ahead text until the
// half-second reset and the list selects what its lookup finds; Shift and
// Ctrl pressed alone move nothing. The pop-up
// stays open on the way; Enter takes the list's item (an untouched list
// takes nothing), Escape gives back the item and the text of the opening.
TEST_F(PacedWalk, DetailListKeysAtThePace) {
  const QStringList captions = {u"Silver"_qs, u"Sky"_qs,   u"Silk"_qs, u"Sand"_qs,  u"Black"_qs, u"Blue"_qs,
                                u"Brown"_qs,  u"Gray"_qs,  u"Green"_qs, u"Gold"_qs, u"Olive"_qs, u"Orange"_qs};
  const int last = int(captions.size()) - 1;
  enum TListKey {
    lkUp, lkDown, lkPageUp, lkPageDown, lkHome, lkEnd, lkLeft, lkRight, lkWheelDown, lkWheelUp, lkShift, lkCtrl, lkLetter
  };
  const char* const keyNames[] = {"Up",    "Down",  "Page Up", "Page Down",           "Home",
                                  "End",   "Left",  "Right",   "the wheel towards the person", "the wheel away",
                                  "Shift", "Ctrl"};
  struct TStart {
    const char* Name;
    int Index;
    const char* Text;
  };
  const TStart starts[] = {{"no item", -1, ""}, {"a text naming none", -1, "Qrs"}, {"Black", 4, "Black"}};
  QStringList failures;
  int cases = 0;
  for (int round = 0; round <= ExtraRounds(); ++round) {
    QRandomGenerator random(9110u * 3 + quint32(round));
    for (TPace pace : kPaces) {
      for (TOpening opening : kOpenings) {
        for (const bool editor : {true, false}) {
          for (const TStart& start : starts) {
            for (const bool enter : {true, false}) {
              for (int n = 0; n < 2; ++n) {
                auto* d = new TKitDetailDropDown(Form.get());
                d->SetParent(Form.get());
                d->SetBounds(80, 100, 200, 21);
                d->SetTabStop(true);
                d->SetEditorEnabled(editor);
                for (const QString& c : captions) d->Items()->Add()->SetCaption(c);
                if (start.Index >= 0) d->SetItemIndex(start.Index);
                else d->SetText(QString::fromLatin1(start.Text));
                d->SetFocus();
                Pump();
                const QString startText = d->Text();
                Open(d, opening);
                Between(random, pace);
                ++cases;
                QStringList done, wrong;
                auto shown = [d] { return d->DroppedDown() && d->List() ? d->List()->ItemIndex() : -2; };
                if (shown() == -2) wrong << u"the list did not open"_qs;
                else if (shown() != start.Index)
                  wrong << QStringLiteral("the list opened on %1, want %2").arg(shown()).arg(start.Index);
                const int page = d->List() ? std::max(1, d->List()->GetVisibleItemCount()) : 1;
                int at = start.Index;
                QString lookup;
                uint64_t sinceFirst = 0;
                for (int k = 0; wrong.isEmpty() && k < 3 + random.bounded(6); ++k) {
                  // A letter about one time in three.
                  const int pick = random.bounded(int(lkLetter) + 5);
                  const TListKey key = pick >= int(lkLetter) ? lkLetter : TListKey(pick);
                  const uint64_t before = Clock->Now();
                  switch (key) {
                    case lkUp: Key(VK_UP); at = at < 0 ? 0 : std::max(at - 1, 0); break;
                    case lkDown: Key(VK_DOWN); at = at < 0 ? 0 : std::min(at + 1, last); break;
                    case lkPageUp: Key(VK_PRIOR); at = std::clamp(at - page, 0, last); break;
                    case lkPageDown: Key(VK_NEXT); at = std::clamp(at + page, 0, last); break;
                    case lkHome: Key(VK_HOME); at = 0; break;
                    case lkEnd: Key(VK_END); at = last; break;
                    case lkLeft:
                      Key(VK_LEFT);
                      if (!editor) at = at < 0 ? 0 : std::max(at - 1, 0);
                      break;
                    case lkRight:
                      Key(VK_RIGHT);
                      if (!editor) at = at < 0 ? 0 : std::min(at + 1, last);
                      break;
                    case lkWheelDown: Wheel(d, -1, 20, 10); at = at < 0 ? 0 : std::min(at + 1, last); break;
                    case lkWheelUp: Wheel(d, 1, 20, 10); at = at < 0 ? 0 : std::max(at - 1, 0); break;
                    // Shift and Ctrl pressed alone move nothing.
                    case lkShift: Key(VK_SHIFT); break;
                    case lkCtrl: Key(VK_CONTROL); break;
                    default: {
                      // A letter of a caption: its next one after what was
                      // typed, or a first one.
                      const QString caption = captions[random.bounded(int(captions.size()))].toUpper();
                      // The reset came: the text starts again (other keys
                      // leave the text to the reset).
                      if (!lookup.isEmpty() && sinceFirst >= 500) lookup.clear();
                      if (lookup.isEmpty()) sinceFirst = 0;
                      const QChar c = caption[std::min<qsizetype>(lookup.size(), caption.size() - 1)];
                      lookup += c;
                      Type(QString(c.toLower()));
                      at = ListLookup(captions, lookup, at);
                      done << QString(c.toLower());
                      break;
                    }
                  }
                  if (key != lkLetter) done << QString::fromLatin1(keyNames[key]);
                  Between(random, pace);
                  sinceFirst += Clock->Now() - before;
                  if (shown() == -2) {
                    wrong << u"the list closed"_qs;
                    break;
                  }
                  if (shown() != at) wrong << QStringLiteral("the list selects %1, want %2").arg(shown()).arg(at);
                }
                if (wrong.isEmpty()) {
                  Key(enter ? VK_RETURN : VK_ESCAPE);
                  Between(random, pace);
                  done << (enter ? u"Enter"_qs : u"Escape"_qs);
                  const bool takes = enter && at >= 0;
                  const int want = takes ? at : start.Index;
                  const QString wantText = takes ? captions[at] : startText;
                  if (d->DroppedDown()) wrong << u"the list stayed open"_qs;
                  if (d->ItemIndex() != want) wrong << QStringLiteral("item %1, want %2").arg(d->ItemIndex()).arg(want);
                  if (d->Text() != wantText)
                    wrong << QStringLiteral("the edit shows \"%1\", want \"%2\"").arg(d->Text(), wantText);
                }
                if (!wrong.isEmpty())
                  failures << QStringLiteral("%1, opened by %2, editor %3, from %4: %5: %6")
                                  .arg(QString::fromLatin1(PaceName(pace)), QString::fromLatin1(OpeningName(opening)),
                                       editor ? u"enabled"_qs : u"disabled"_qs, QString::fromLatin1(start.Name),
                                       done.join(u", "_qs), wrong.join(u"; "_qs));
                if (d->DroppedDown()) d->HideDropDown(false);
                Pump();
                delete d;
                Clock->Advance(1000);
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

// The open list of the detail drop-down while the program's handlers act
// on it between the keys, at a person's pace: its OnChange closing the
// pop-up as a letter's lookup chooses an item (the letter chose, it is not
// typed into the text as well), disabling the drop-down as Down steps the
// list (the next key changes nothing), adding items as Down steps the list
// (Page Down then pages over all of them); Enter with the pointer resting
// on the list's own item takes that item.
TEST_F(PacedWalk, DetailOpenListAmidTheProgramsHandlers) {
  const QStringList captions = {u"Silver"_qs, u"Sky"_qs, u"Silk"_qs, u"Sand"_qs, u"Black"_qs, u"Blue"_qs};
  struct TCase {
    const char* Name;
    std::function<void(TKitDetailDropDown*)> Setup;
    std::function<void(TKitDetailDropDown*)> Keys;
    // What the person sees after the keys: the text, the item, the pop-up
    // open. Item -1: the item stepped to by the Page Down (from the second
    // Down's item by the items the list shows).
    const char* Text;
    int Item;
    bool Open;
  };
  const TCase cases[] = {
      {"OnChange closes the pop-up at a letter's item",
       [](TKitDetailDropDown* D) {
         D->OnChange = [D](TObject*) {
           if (D->DroppedDown()) D->HideDropDown(false);
         };
       },
       [](TKitDetailDropDown*) { Type(u"b"_qs); }, "Black", 4, false},
      {"OnChange disables the drop-down at Down",
       [](TKitDetailDropDown* D) { D->OnChange = [D](TObject*) { D->SetEnabled(false); }; },
       [](TKitDetailDropDown*) {
         Key(VK_DOWN);
         Key(VK_DOWN);
       },
       "Silk", 2, true},
      {"OnChange adds items at Down",
       [](TKitDetailDropDown* D) {
         D->OnChange = [D](TObject*) {
           if (D->Items()->Count() < 20)
             for (int i = 0; i < 20; ++i) D->Items()->Add()->SetCaption(QStringLiteral("Added %1").arg(i));
         };
       },
       [](TKitDetailDropDown*) {
         Key(VK_DOWN);
         Key(VK_NEXT);
       },
       nullptr, -1, true},
      {"the pointer resting on the list's item, Enter", nullptr,
       [](TKitDetailDropDown* D) {
         Key(VK_DOWN);
         TCustomItemSelector* panel = D->List() ? D->List()->ItemSelectorPanel() : nullptr;
         ASSERT_NE(panel, nullptr);
         TRect r;
         panel->GetItemRect(D->List()->ItemIndex(), r);
         MouseMove(panel, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
         ASSERT_EQ(panel->ItemHot(), D->List()->ItemIndex());
         Key(VK_RETURN);
       },
       "Silk", 2, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* d = new TKitDetailDropDown(Form.get());
    d->SetParent(Form.get());
    d->SetBounds(80, 100, 200, 21);
    d->SetTabStop(true);
    for (const QString& w : captions) d->Items()->Add()->SetCaption(w);
    d->SetItemIndex(1);
    d->SetFocus();
    Pump();
    if (c.Setup) c.Setup(d);
    Key(VK_F4);
    Clock->Advance(200);
    ASSERT_TRUE(d->DroppedDown());
    const int page = d->List() ? std::max(1, d->List()->GetVisibleItemCount()) : 1;
    c.Keys(d);
    Clock->Advance(200);
    const int item = c.Item >= 0 ? c.Item : std::min(2 + page, d->Items()->Count() - 1);
    const QString text = c.Text ? QString::fromLatin1(c.Text) : d->Items()->Items(item)->Caption();
    EXPECT_EQ(d->Text(), text);
    EXPECT_EQ(d->ItemIndex(), item);
    EXPECT_EQ(d->DroppedDown(), c.Open);
    if (d->DroppedDown()) d->HideDropDown(false);
    Pump();
    delete d;
    Clock->Advance(1000);
  }
}

// Keys at the pace in the closed detail drop-down, from no item and an
// item, its pop-up never opened or opened and closed by Escape, the
// program choosing another item or adding one meanwhile, the editor
// enabled and disabled: Up and Down step its own item (the first from
// none), Page Up and Page Down step by a page of the list from its own
// item, Home and End go to the ends with the editor disabled (with it
// enabled they are the caret's), a letter with the editor disabled looks
// the item up from its own item; Backspace and Delete in the edit end the
// completion (the text typed stays as typed), Enter on a text naming an
// item takes it, on one naming none takes nothing. A drop-down without
// items takes the keys as a plain edit.
TEST_F(PacedWalk, DetailClosedKeysStepItsOwnItem) {
  const QStringList captions = {u"Silver"_qs, u"Sky"_qs,   u"Silk"_qs, u"Sand"_qs,  u"Black"_qs, u"Blue"_qs,
                                u"Brown"_qs,  u"Gray"_qs,  u"Green"_qs, u"Gold"_qs, u"Olive"_qs, u"Orange"_qs};
  enum TClosedKey { ckUp, ckDown, ckPageUp, ckPageDown, ckHome, ckEnd, ckLetter, ckBackspace, ckDelete, ckEnter };
  const char* const keyNames[] = {"Up", "Down", "Page Up", "Page Down", "Home", "End", "a letter", "Backspace", "Delete",
                                  "Enter"};
  enum TMeanwhile { mwNothing, mwPicks, mwAdds };
  const char* const meanwhileNames[] = {"nothing", "the program picks Gold", "the program adds Zinc"};
  QStringList failures;
  int cases = 0;
  QRandomGenerator random(9112u);
  for (TPace pace : kPaces) {
    for (const bool editor : {true, false}) {
      for (const bool opened : {false, true}) {
        for (const TMeanwhile meanwhile : {mwNothing, mwPicks, mwAdds}) {
          for (const int start : {-1, 4}) {
            for (int k = ckUp; k <= ckEnter; ++k) {
              const TClosedKey key = TClosedKey(k);
              auto* d = new TKitDetailDropDown(Form.get());
              d->SetParent(Form.get());
              d->SetBounds(80, 100, 200, 21);
              d->SetTabStop(true);
              d->SetEditorEnabled(editor);
              QStringList items = captions;
              for (const QString& c : captions) d->Items()->Add()->SetCaption(c);
              if (start >= 0) d->SetItemIndex(start);
              d->SetFocus();
              Pump();
              if (opened) {
                Key(VK_F4);
                Between(random, pace);
                Key(VK_ESCAPE);
                Between(random, pace);
              }
              if (meanwhile == mwPicks) d->SetItemIndex(9);
              if (meanwhile == mwAdds) {
                d->Items()->Add()->SetCaption(u"Zinc"_qs);
                items << u"Zinc"_qs;
              }
              const int last = int(items.size()) - 1;
              const int from = d->ItemIndex();
              const QString fromText = d->Text();
              ++cases;
              QStringList wrong;
              int want = from;
              QString wantText;  // empty: the item's caption
              switch (key) {
                case ckUp: Key(VK_UP); want = from < 0 ? 0 : std::max(from - 1, 0); break;
                case ckDown: Key(VK_DOWN); want = from < 0 ? 0 : std::min(from + 1, last); break;
                case ckPageUp:
                case ckPageDown: {
                  Key(key == ckPageUp ? VK_PRIOR : VK_NEXT);
                  const int page = d->List() ? std::max(1, d->List()->GetVisibleItemCount()) : 1;
                  want = std::clamp(key == ckPageUp ? from - page : from + page, 0, last);
                  break;
                }
                case ckHome:
                case ckEnd:
                  Key(key == ckHome ? VK_HOME : VK_END);
                  if (!editor) want = key == ckHome ? 0 : last;
                  else wantText = fromText;
                  break;
                case ckLetter:
                  if (editor) {
                    // Typed over the whole text: "Gr" completes to Gray.
                    Key('A', TShiftState{ssCtrl});
                    Type(u"gr"_qs);
                    want = 7;
                  } else {
                    Type(u"g"_qs);
                    want = ListLookup(items, u"G"_qs, from);
                  }
                  break;
                case ckBackspace:
                case ckDelete:
                  if (!editor) continue;
                  // "Bl" completes to Black, the rest selected: Backspace
                  // and Delete take the selection and nothing completes it again.
                  Key('A', TShiftState{ssCtrl});
                  Type(u"bl"_qs);
                  Key(key == ckBackspace ? VK_BACK : VK_DELETE);
                  want = -2;  // not checked
                  wantText = u"bl"_qs;
                  break;
                case ckEnter:
                  if (!editor) continue;
                  Key('A', TShiftState{ssCtrl});
                  Type(u"qrs"_qs);
                  Key(VK_RETURN);
                  want = -2;
                  wantText = u"qrs"_qs;
                  break;
              }
              Between(random, pace);
              if (d->DroppedDown()) wrong << u"the pop-up opened"_qs;
              if (want != -2 && d->ItemIndex() != want)
                wrong << QStringLiteral("item %1, want %2").arg(d->ItemIndex()).arg(want);
              const QString shownWant = !wantText.isEmpty() ? wantText : want >= 0 ? items[want] : fromText;
              if (wrong.isEmpty() && d->Text().compare(shownWant, Qt::CaseInsensitive) != 0)
                wrong << QStringLiteral("the edit shows \"%1\", want \"%2\"").arg(d->Text(), shownWant);
              if (!wrong.isEmpty())
                failures << QStringLiteral("%1, editor %2, %3, %4, from %5: %6: %7")
                                .arg(QString::fromLatin1(PaceName(pace)), editor ? u"enabled"_qs : u"disabled"_qs,
                                     opened ? u"opened before"_qs : u"never opened"_qs,
                                     QString::fromLatin1(meanwhileNames[meanwhile]))
                                .arg(start)
                                .arg(QString::fromLatin1(keyNames[key]), wrong.join(u"; "_qs));
              Pump();
              delete d;
              Clock->Advance(1000);
            }
          }
        }
      }
    }
  }
  // Without items: the keys are the edit's.
  {
    auto* d = new TKitDetailDropDown(Form.get());
    d->SetParent(Form.get());
    d->SetBounds(80, 100, 200, 21);
    d->SetFocus();
    Pump();
    Type(u"ab"_qs);
    Key(VK_LEFT);
    Key(VK_BACK);
    Key(VK_DOWN);
    Pump();
    ++cases;
    if (d->Text() != u"b"_qs || d->ItemIndex() != -1)
      failures << QStringLiteral("without items: \"ab\", Left, Backspace, Down leave \"%1\", item %2")
                      .arg(d->Text())
                      .arg(d->ItemIndex());
    delete d;
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " cases:\n"
                                  << failures.mid(0, 30).join(u'\n').toStdString();
}

}  // namespace pacedwalk
