// Keys of the picking drop-downs where the other walks do not send them,
// generated: the colour list and the image picker closed (the arrows, Home,
// End, the page keys, letters, Ctrl with a letter, Space, at a person's pace
// and with pauses past the half-second type-ahead reset), from no item, the
// first, a later one, an item the program chose after an opening, and with
// the pop-up freed by the program; Enter on the open pop-up with the pointer
// on the selected item; the colour boxes with no OnSelect and with the
// palette disabled; the time picker's clock running on its own, its
// date-time picker keyed, Alt with Enter and Escape in its clock, digits
// typed into it while the program disabled the picker, times pasted into
// its edit (and a change handler writing over the picker's own rewrite);
// keys in a list whose panel the program freed.
// Bounded for CI; KIT_PICKER_SEEDS adds rounds with further seeds.

#include <QRandomGenerator>
#include <functional>

#include "dropdowns/KitColorPickerDropDown.h"
#include "dropdowns/KitColorSelectors.h"
#include "dropdowns/KitImagePickerDropDown.h"
#include "dropdowns/KitItemSelector.h"
#include "dropdowns/KitTimePickerDropDown.h"
#include "dropdowns/KitWatch.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrlsBase.h"
#include "tests/dropdowns/DropDownTestSupport.h"

using namespace vcltest;
using namespace droptest;

namespace pickerkeyswalk {

int PickerExtraRounds() { return qEnvironmentVariableIntValue("KIT_PICKER_SEEDS"); }

enum TPickerPace { ppPerson, ppPauses };
const char* PickerPaceName(TPickerPace P) { return P == ppPerson ? "a person's pace" : "pauses past the reset"; }

class PickerKeysWalk : public DropDownFormTest {
 public:
  void Between(QRandomGenerator& Random, TPickerPace Pace) {
    Clock->Advance(Pace == ppPerson ? 100 + Random.bounded(201) : 650 + Random.bounded(300));
  }
};

// The lookup of a picker's list: from the item (the first when none) to
// the last, the first caption beginning with Text that is not the item;
// else, when that search did not start at the first, from the first, the
// item included; else the item stays.
int PickerLookup(const QStringList& Captions, const QString& Text, int Current) {
  const int n = int(Captions.size());
  const int start = Current >= 0 && Current < n ? Current : 0;
  for (int i = start; i < n; ++i)
    if (i != Current && Captions[i].trimmed().toUpper().startsWith(Text)) return i;
  if (start > 0)
    for (int i = 0; i < n; ++i)
      if (Captions[i].trimmed().toUpper().startsWith(Text)) return i;
  return Current;
}

const QStringList kPickerWords = {u"Silver"_qs, u"Sky"_qs,   u"Silk"_qs,  u"Sand"_qs,  u"Black"_qs, u"Blue"_qs,
                                  u"Brown"_qs,  u"Gray"_qs,  u"Green"_qs, u"Gold"_qs,  u"Olive"_qs, u"Orange"_qs,
                                  u"Navy"_qs,   u"Maroon"_qs, u"Mint"_qs, u"Teal"_qs};

// A picker whose list is the pop-up.
struct TListPickerKind {
  QString Name;
  std::function<TKitCustomDropDown*(TForm*)> Make;
  std::function<QStringList(TKitCustomDropDown*)> Captions;
  std::function<int(TKitCustomDropDown*)> Value;
  std::function<void(TKitCustomDropDown*, int)> Set;
  // The list of the pop-up (null: none).
  std::function<TKitCustomItemSelector*(TKitCustomDropDown*)> List;
  // What the picker shows besides the item (the colour), "" when nothing.
  std::function<QString(TKitCustomDropDown*)> Shown;
  std::function<void(TKitCustomDropDown*, TNotifyEvent)> SetOnSelect;
};

std::vector<TListPickerKind> ListPickerKinds() {
  return {
      {u"the colour list"_qs,
       [](TForm* F) -> TKitCustomDropDown* {
         auto* p = new TKitColorPickerDropDown(F);
         p->SetParent(F);
         p->SetBounds(80, 100, 200, 24);
         p->SetTabStop(true);
         // The program's own colours, added after the picker was made.
         for (int i = 0; i < int(kPickerWords.size()); ++i) {
           TColorItem* c = p->Colors()->Add();
           c->SetCaption(kPickerWords[i]);
           c->SetColor(TColor(0x010203 * (i + 1)));
         }
         return p;
       },
       [](TKitCustomDropDown* D) {
         auto* p = static_cast<TKitColorPickerDropDown*>(D);
         QStringList c;
         for (int i = 0; i < p->Colors()->Count(); ++i) c << p->Colors()->Items(i)->Caption();
         return c;
       },
       [](TKitCustomDropDown* D) { return static_cast<TKitColorPickerDropDown*>(D)->ItemIndex(); },
       [](TKitCustomDropDown* D, int I) { static_cast<TKitColorPickerDropDown*>(D)->SetItemIndex(I); },
       [](TKitCustomDropDown* D) { return static_cast<TKitColorPickerDropDown*>(D)->ListSelector(); },
       [](TKitCustomDropDown* D) {
         auto* p = static_cast<TKitColorPickerDropDown*>(D);
         const int i = p->ItemIndex();
         if (i < 0 || p->SelectedColor() == p->Colors()->Items(i)->Color()) return QString();
         return QStringLiteral("the colour %1 is not item %2's").arg(p->SelectedColor(), 0, 16).arg(i);
       },
       [](TKitCustomDropDown* D, TNotifyEvent E) { static_cast<TKitColorPickerDropDown*>(D)->OnSelect = E; }},
      {u"the image picker"_qs,
       [](TForm* F) -> TKitCustomDropDown* {
         auto* p = new TKitImagePickerDropDown(F);
         p->SetParent(F);
         p->SetBounds(80, 100, 200, 24);
         p->SetTabStop(true);
         for (const QString& w : kPickerWords) p->Items()->Add()->SetCaption(w);
         return p;
       },
       [](TKitCustomDropDown* D) {
         auto* p = static_cast<TKitImagePickerDropDown*>(D);
         QStringList c;
         for (int i = 0; i < p->Items()->Count(); ++i) c << p->Items()->Items(i)->Caption();
         return c;
       },
       [](TKitCustomDropDown* D) { return static_cast<TKitImagePickerDropDown*>(D)->ItemIndex(); },
       [](TKitCustomDropDown* D, int I) { static_cast<TKitImagePickerDropDown*>(D)->SetItemIndex(I); },
       [](TKitCustomDropDown* D) { return static_cast<TKitImagePickerDropDown*>(D)->List(); },
       [](TKitCustomDropDown*) { return QString(); },
       [](TKitCustomDropDown* D, TNotifyEvent E) { static_cast<TKitImagePickerDropDown*>(D)->OnSelect = E; }},
  };
}

// Where a closed picker starts.
enum TClosedStart { csNoItem, csFirst, csLater, csChosenAfterOpening, csPopupFreed, csClosedStartCount };
const char* const kClosedStartNames[] = {"no item", "the first item", "a later item",
                                         "an item the program chose after an opening", "the pop-up freed by the program"};

// Keys on the closed colour list and image picker, at the pace: Up and Down
// step the item (from none to the first), Home and End go to the ends, Page
// Up and Page Down step by the items the list shows (from none as from
// before the first), Left and Right leave it (they move only in the open
// list), letters and Space look the typed text up from the item (the text
// going on until the half-second reset), Ctrl with a letter looks nothing
// up, Enter leaves the item and tells it to OnSelect once. A picker whose pop-up the program freed has no list: its page keys
// and letters do nothing, its arrows, Home and End step as before. The
// item is checked after every key, and what the picker shows with it.
TEST_F(PickerKeysWalk, ClosedListPickersKeysFollowTheItem) {
  struct TClosedKey {
    const char* Name;
    Word Key;
    bool Ctrl;
  };
  const TClosedKey moves[] = {{"Up", VK_UP, false},     {"Down", VK_DOWN, false},   {"Home", VK_HOME, false},
                              {"End", VK_END, false},   {"Page Up", VK_PRIOR, false}, {"Page Down", VK_NEXT, false},
                              {"Left", VK_LEFT, false}, {"Right", VK_RIGHT, false}, {"Space", VK_SPACE, false},
                              {"Enter", VK_RETURN, false}};
  QStringList failures;
  int cases = 0;
  for (int round = 0; round <= PickerExtraRounds(); ++round) {
    QRandomGenerator random(9301u + quint32(round));
    for (const TListPickerKind& kind : ListPickerKinds()) {
      for (TPickerPace pace : {ppPerson, ppPauses}) {
        for (int start = 0; start < csClosedStartCount; ++start) {
          for (int n = 0; n < 4; ++n) {
            TKitCustomDropDown* p = kind.Make(Form.get());
            const QStringList captions = kind.Captions(p);
            const int last = int(captions.size()) - 1;
            p->SetFocus();
            Pump();
            QStringList done, wrong;
            switch (start) {
              case csNoItem: break;
              case csFirst: kind.Set(p, 0); break;
              case csLater: kind.Set(p, 5 + random.bounded(6)); break;
              case csChosenAfterOpening:
                // Opened on item 2 and closed again; then the program
                // chooses another.
                kind.Set(p, 2);
                p->ShowDropDown();
                Pump();
                if (!p->DroppedDown()) wrong << u"the pop-up did not open"_qs;
                p->HideDropDown(false);
                Pump();
                kind.Set(p, 7 + random.bounded(5));
                break;
              case csPopupFreed:
                kind.Set(p, 3 + random.bounded(6));
                delete p->Popup();
                Pump();
                if (kind.List(p)) wrong << u"the list outlived its pop-up"_qs;
                break;
            }
            const bool hasList = start != csPopupFreed;
            // One case of the freed pop-up's picker has no OnSelect handler.
            const bool told = !(start == csPopupFreed && n == 1);
            int selects = 0;
            if (told) kind.SetOnSelect(p, [&selects](TObject*) { ++selects; });
            ++cases;
            int at = kind.Value(p);
            const int from = at;
            QString text;
            uint64_t firstAt = 0;
            // The first two cases of a start press every move once, in turn.
            const bool sweep = n < 2;
            const int keyCount = sweep ? int(std::size(moves)) : 4 + random.bounded(4);
            for (int k = 0; wrong.isEmpty() && k < keyCount; ++k) {
              // A letter (a caption's first, or its next one), Ctrl with a
              // letter, or a move.
              const int pick = sweep ? 9 : random.bounded(10);
              const QString caption = captions[random.bounded(int(captions.size()))].toUpper();
              const uint64_t now = Clock->Now();
              if (!text.isEmpty() && now - firstAt >= 500) text.clear();
              if (pick < 4) {
                const QChar c = !text.isEmpty() && random.bounded(2) == 0 && caption.startsWith(text) &&
                                        caption.size() > text.size()
                                    ? caption[text.size()]
                                    : caption[0];
                Key(Word(c.unicode()));
                done << QString(c);
                if (hasList) {
                  if (text.isEmpty()) firstAt = now;
                  text += c;
                  at = PickerLookup(captions, text, at);
                }
              } else if (pick == 4) {
                // Not a letter the edit keeps for the clipboard, undo or the
                // whole text.
                QChar c = caption[0];
                if (QStringLiteral("ACVXZ").contains(c)) c = u'Q';
                Key(Word(c.unicode()), TShiftState{ssCtrl});
                done << QStringLiteral("Ctrl+%1").arg(c);
              } else {
                const TClosedKey& m = moves[sweep ? k : random.bounded(int(std::size(moves)))];
                const int selectsBefore = selects;
                Key(m.Key);
                // Enter on the closed picker tells its item once.
                if (told && m.Key == VK_RETURN && selects != selectsBefore + 1)
                  wrong << QStringLiteral("Enter told OnSelect %1 times").arg(selects - selectsBefore);
                done << QString::fromLatin1(m.Name);
                TKitCustomItemSelector* list = kind.List(p);
                const int page = list ? std::max(1, list->GetVisibleItemCount()) : 1;
                switch (m.Key) {
                  case VK_UP: at = at < 0 ? 0 : std::max(at - 1, 0); break;
                  case VK_DOWN: at = at < 0 ? 0 : std::min(at + 1, last); break;
                  case VK_HOME: at = 0; break;
                  case VK_END: at = last; break;
                  case VK_PRIOR:
                    if (hasList) at = std::clamp(at - page, 0, last);
                    break;
                  case VK_NEXT:
                    if (hasList) at = std::clamp(at + page, 0, last);
                    break;
                  case VK_SPACE:
                    if (hasList) {
                      if (text.isEmpty()) firstAt = now;
                      text += u' ';
                      at = PickerLookup(captions, text, at);
                    }
                    break;
                  default: break;
                }
              }
              Pump();
              if (p->DroppedDown()) wrong << u"the pop-up opened"_qs;
              if (kind.Value(p) != at)
                wrong << QStringLiteral("item %1, want %2 (typed \"%3\")").arg(kind.Value(p)).arg(at).arg(text);
              const QString shown = kind.Shown(p);
              if (!shown.isEmpty()) wrong << shown;
              Between(random, pace);
            }
            if (!wrong.isEmpty())
              failures << QStringLiteral("%1, %2, from %3 (%4): %5: %6")
                              .arg(kind.Name, QString::fromLatin1(PickerPaceName(pace)),
                                   QString::fromLatin1(kClosedStartNames[start]))
                              .arg(from)
                              .arg(done.join(u", "_qs), wrong.join(u"; "_qs));
            kind.SetOnSelect(p, nullptr);
            if (p->DroppedDown()) p->HideDropDown(false);
            Pump();
            delete p;
            Clock->Advance(1000);
          }
        }
      }
    }
  }
  EXPECT_GT(cases, 0);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " cases:\n"
                                  << failures.mid(0, 30).join(u'\n').toStdString();
}

// The pop-ups whose items the pointer makes hot: the colour list, the
// colour boxes and the image picker, opened by each way on a selected
// item; the pointer rests on that item (straight away, or after another
// item), and Enter closes the pop-up as it stands: the same item, the same
// colour, no OnSelect. After End moved the selection, the pointer resting
// on the item End went to, Enter takes that item: the colour pickers tell
// OnSelect of it once more (each choice of theirs is told), the image
// picker, which told the move, tells no item taken again.
TEST_F(PickerKeysWalk, EnterWithThePointerOnTheSelectedItemKeepsIt) {
  struct THotPicker {
    QString Name;
    std::function<TKitCustomDropDown*(TForm*, int& Selects)> Make;
    // The open pop-up's selected item and the control and rectangle of an
    // item (false: no such item).
    std::function<int(TKitCustomDropDown*)> Selected;
    std::function<bool(TKitCustomDropDown*, int, TControl*&, TRect&)> ItemAt;
    std::function<int(TKitCustomDropDown*)> Hot;
    std::function<int(TKitCustomDropDown*)> Value;
  };
  auto listItemAt = [](TKitCustomItemSelector* List, int I, TControl*& C, TRect& R) {
    if (!List || !List->ItemSelectorPanel() || I < 0 || I >= List->Items()->Count()) return false;
    C = List->ItemSelectorPanel();
    R = List->ItemSelectorPanel()->Items()->Items(I)->ItemRect;
    return true;
  };
  const THotPicker pickers[] = {
      {u"the colour list"_qs,
       [](TForm* F, int& Selects) -> TKitCustomDropDown* {
         auto* p = new TKitColorPickerDropDown(F);
         p->SetParent(F);
         p->SetBounds(80, 100, 200, 24);
         p->SetTabStop(true);
         p->AddDefaultColors();
         p->SetItemIndex(3);
         p->OnSelect = [&Selects](TObject*) { ++Selects; };
         return p;
       },
       [](TKitCustomDropDown* D) {
         auto* l = static_cast<TKitColorPickerDropDown*>(D)->ListSelector();
         return l ? l->ItemIndex() : -2;
       },
       [listItemAt](TKitCustomDropDown* D, int I, TControl*& C, TRect& R) {
         return listItemAt(static_cast<TKitColorPickerDropDown*>(D)->ListSelector(), I, C, R);
       },
       [](TKitCustomDropDown* D) {
         auto* l = static_cast<TKitColorPickerDropDown*>(D)->ListSelector();
         return l ? l->ItemHot() : -2;
       },
       [](TKitCustomDropDown* D) { return static_cast<TKitColorPickerDropDown*>(D)->ItemIndex(); }},
      {u"the colour boxes"_qs,
       [](TForm* F, int& Selects) -> TKitCustomDropDown* {
         auto* p = new TKitColorPickerDropDown(F);
         p->SetParent(F);
         p->SetBounds(80, 100, 200, 24);
         p->SetTabStop(true);
         p->SetColorSelectionStyle(csDiscrete);
         p->AddDefaultColors();
         // A colour of the palette: it opens on that box.
         if (p->ColorPanel()) p->SetSelectedColor(p->ColorPanel()->Items(5).Color());
         p->OnSelect = [&Selects](TObject*) { ++Selects; };
         return p;
       },
       [](TKitCustomDropDown* D) {
         auto* c = static_cast<TKitColorPickerDropDown*>(D)->ColorPanel();
         return c ? c->ItemIndex() : -2;
       },
       [](TKitCustomDropDown* D, int I, TControl*& C, TRect& R) {
         TCustomColorSelector* c = static_cast<TKitColorPickerDropDown*>(D)->ColorPanel();
         if (!c || I < 0 || I >= c->Count()) return false;
         C = c;
         R = c->Items(I).Rect;
         return true;
       },
       [](TKitCustomDropDown* D) {
         auto* c = static_cast<TKitColorPickerDropDown*>(D)->ColorPanel();
         return c ? c->HotIndex() : -2;
       },
       [](TKitCustomDropDown* D) { return int(static_cast<TKitColorPickerDropDown*>(D)->SelectedColor()); }},
      {u"the image picker"_qs,
       [](TForm* F, int& Selects) -> TKitCustomDropDown* {
         auto* p = new TKitImagePickerDropDown(F);
         p->SetParent(F);
         p->SetBounds(80, 100, 200, 24);
         p->SetTabStop(true);
         for (const QString& w : kPickerWords) p->Items()->Add()->SetCaption(w);
         p->SetItemIndex(3);
         p->OnSelect = [&Selects](TObject*) { ++Selects; };
         return p;
       },
       [](TKitCustomDropDown* D) {
         auto* l = static_cast<TKitImagePickerDropDown*>(D)->List();
         return l ? l->ItemIndex() : -2;
       },
       [listItemAt](TKitCustomDropDown* D, int I, TControl*& C, TRect& R) {
         return listItemAt(static_cast<TKitImagePickerDropDown*>(D)->List(), I, C, R);
       },
       [](TKitCustomDropDown* D) {
         auto* l = static_cast<TKitImagePickerDropDown*>(D)->List();
         return l ? l->ItemHot() : -2;
       },
       [](TKitCustomDropDown* D) { return static_cast<TKitImagePickerDropDown*>(D)->ItemIndex(); }},
  };
  struct TOpenWay {
    const char* Name;
    std::function<void(PickerKeysWalk*, TKitCustomDropDown*)> Open;
  };
  const TOpenWay ways[] = {
      {"the button", [](PickerKeysWalk* T, TKitCustomDropDown* D) { T->ClickButton(D); }},
      {"Alt+Down", [](PickerKeysWalk*, TKitCustomDropDown*) { Key(VK_DOWN, TShiftState{ssAlt}); }},
      {"F4", [](PickerKeysWalk*, TKitCustomDropDown*) { Key(VK_F4); }},
  };
  QStringList failures;
  int cases = 0;
  for (const THotPicker& picker : pickers) {
    for (const TOpenWay& way : ways) {
      for (int variant = 0; variant < 3; ++variant) {
        const bool byAnother = variant == 1, afterEnd = variant == 2;
        int selects = 0;
        TKitCustomDropDown* p = picker.Make(Form.get(), selects);
        p->SetFocus();
        Pump();
        way.Open(this, p);
        Pump();
        Clock->Advance(200);
        ++cases;
        QStringList wrong;
        if (afterEnd) {
          Key(VK_END);
          Clock->Advance(200);
        }
        const int selected = picker.Selected(p);
        const int value = picker.Value(p);
        TControl* c = nullptr;
        TRect r;
        if (!p->DroppedDown() || selected < 0 || !picker.ItemAt(p, selected, c, r)) {
          wrong << QStringLiteral("the pop-up did not open on an item (%1)").arg(selected);
        } else {
          TControl* other = nullptr;
          TRect otherRect;
          // The pointer comes in over the item (or the next one first) and
          // rests on its middle.
          if (byAnother && picker.ItemAt(p, selected + 1, other, otherRect)) {
            MouseMove(other, otherRect.Left + 3, otherRect.Top + 3);
            Clock->Advance(150);
          } else {
            MouseMove(c, r.Left + 2, r.Top + 2);
            Clock->Advance(100);
          }
          MouseMove(c, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
          Clock->Advance(150);
          if (picker.Hot(p) != selected)
            wrong << QStringLiteral("the pointer made %1 hot, want %2").arg(picker.Hot(p)).arg(selected);
          selects = 0;
          Key(VK_RETURN);
          Pump();
          if (p->DroppedDown()) wrong << u"Enter left the pop-up open"_qs;
          if (picker.Value(p) != value) wrong << QStringLiteral("Enter took %1, want %2").arg(picker.Value(p)).arg(value);
          const int wantSelects = afterEnd && picker.Name != u"the image picker"_qs ? 1 : 0;
          if (selects != wantSelects) wrong << QStringLiteral("%1 OnSelect, want %2").arg(selects).arg(wantSelects);
        }
        if (!wrong.isEmpty())
          failures << QStringLiteral("%1, opened by %2%3: %4")
                          .arg(picker.Name, QString::fromLatin1(way.Name),
                               byAnother ? u", the pointer over the next item first"_qs
                                         : (afterEnd ? u", End first"_qs : QString()),
                               wrong.join(u"; "_qs));
        if (p->DroppedDown()) p->HideDropDown(false);
        Pump();
        delete p;
        Clock->Advance(1000);
      }
    }
  }
  EXPECT_GT(cases, 0);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " cases:\n"
                                  << failures.join(u'\n').toStdString();
}

// The colour boxes with no OnSelect handler: the arrows in the open
// palette move the box and Enter takes its colour all the same. With the
// palette disabled by the program, keys on the closed picker leave the
// colour.
TEST_F(PickerKeysWalk, ColourBoxesWithoutAHandlerOrWithTheirPaletteDisabled) {
  QStringList failures;
  int cases = 0;
  QRandomGenerator random(9302u);
  for (int n = 0; n < 6; ++n) {
    auto* p = new TKitColorPickerDropDown(Form.get());
    p->SetParent(Form.get());
    p->SetBounds(80, 100, 200, 24);
    p->SetTabStop(true);
    p->SetColorSelectionStyle(csDiscrete);
    p->AddDefaultColors();
    p->SetItemIndex(n);
    p->SetFocus();
    Pump();
    Key(VK_F4);
    Pump();
    ++cases;
    QStringList wrong, done;
    TCustomColorSelector* panel = p->ColorPanel();
    if (!p->DroppedDown() || !panel) {
      wrong << u"the palette did not open"_qs;
    } else {
      int at = panel->ItemIndex();
      const int last = panel->Count() - 1;
      for (int k = 0; k < 1 + random.bounded(3); ++k) {
        const bool right = random.bounded(2) == 0;
        Key(right ? VK_RIGHT : VK_LEFT);
        Clock->Advance(100 + random.bounded(201));
        done << (right ? u"Right"_qs : u"Left"_qs);
        at = at < 0 ? (right ? 0 : -1) : std::clamp(at + (right ? 1 : -1), 0, last);
      }
      if (panel->ItemIndex() != at) wrong << QStringLiteral("the palette selects %1, want %2").arg(panel->ItemIndex()).arg(at);
      const TColor want = at >= 0 ? ColorToRGB(panel->Items(at).Color()) : p->SelectedColor();
      Key(VK_RETURN);
      Pump();
      done << u"Enter"_qs;
      if (p->DroppedDown()) wrong << u"Enter left the palette open"_qs;
      if (ColorToRGB(p->SelectedColor()) != want)
        wrong << QStringLiteral("the colour is %1, want %2").arg(p->SelectedColor(), 0, 16).arg(want, 0, 16);
    }
    if (!wrong.isEmpty())
      failures << QStringLiteral("no OnSelect, from item %1: %2: %3").arg(n).arg(done.join(u", "_qs), wrong.join(u"; "_qs));
    // The palette disabled: the closed picker's keys leave the colour.
    if (p->ColorPanel()) {
      wrong.clear();
      done.clear();
      ++cases;
      p->ColorPanel()->SetEnabled(false);
      const TColor before = p->SelectedColor();
      for (Word key : {Word(VK_DOWN), Word(VK_END), Word(VK_UP), Word(VK_HOME), Word(VK_NEXT)}) {
        Key(key);
        Clock->Advance(100 + random.bounded(201));
        done << QString::number(key, 16);
        if (p->SelectedColor() != before)
          wrong << QStringLiteral("key %1 made the colour %2, want %3")
                       .arg(key, 0, 16)
                       .arg(p->SelectedColor(), 0, 16)
                       .arg(before, 0, 16);
      }
      if (p->DroppedDown()) wrong << u"the palette opened"_qs;
      if (!wrong.isEmpty())
        failures << QStringLiteral("the palette disabled, from item %1: %2").arg(n).arg(wrong.join(u"; "_qs));
    }
    if (p->DroppedDown()) p->HideDropDown(false);
    Pump();
    // The pop-up freed by the program: the steps are the palette's, and
    // without it the closed picker's keys leave the colour.
    delete p->Popup();
    Pump();
    if (!p->ColorPanel()) {
      wrong.clear();
      ++cases;
      const TColor before = p->SelectedColor();
      int selects = 0;
      p->OnSelect = [&selects](TObject*) { ++selects; };
      for (Word key : {Word(VK_DOWN), Word(VK_END), Word(VK_UP), Word(VK_HOME), Word(VK_RETURN)}) {
        Key(key);
        Clock->Advance(100 + random.bounded(201));
        if (p->SelectedColor() != before)
          wrong << QStringLiteral("key %1 made the colour %2, want %3")
                       .arg(key, 0, 16)
                       .arg(p->SelectedColor(), 0, 16)
                       .arg(before, 0, 16);
      }
      if (p->DroppedDown()) wrong << u"the pop-up opened"_qs;
      if (!wrong.isEmpty())
        failures << QStringLiteral("the pop-up freed, from item %1: %2").arg(n).arg(wrong.join(u"; "_qs));
      p->OnSelect = nullptr;
    } else {
      failures << u"the palette outlived its pop-up"_qs;
    }
    delete p;
  }
  EXPECT_GT(cases, 0);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " cases:\n"
                                  << failures.join(u'\n').toStdString();
}

// ---------------------------------------------------------------------------
// The time picker

TKitTimePickerDropDown* MakeTimePicker(TForm* F, bool Seconds) {
  auto* t = new TKitTimePickerDropDown(F);
  t->SetParent(F);
  t->SetBounds(80, 100, 120, 21);
  t->SetTabStop(true);
  t->SetAnimation(false);
  t->SetShowSeconds(Seconds);
  return t;
}

struct TPickerHms {
  int H, M, S;
};
TPickerHms PickerHmsOf(TDateTime T) {
  Word h = 0, m = 0, s = 0, ms = 0;
  DecodeTime(T, h, m, s, ms);
  return {h, m, s};
}

// The clock running on its own (WatchSettings.Auto): its hands show the
// time of day, and the keys the pop-up hands to a stopped clock (Page Up,
// Page Down, A, P) move nothing; the clock's own keys still set the time
// it holds (Left and Up a minute back, Right and Down one on, Home
// midnight, End six o'clock) and the edit follows. Escape gives back the
// text of the opening; Enter keeps the time set.
TEST_F(PickerKeysWalk, RunningClockTakesOnlyItsOwnKeys) {
  struct TRunKey {
    const char* Name;
    Word Key;
    std::function<void(TPickerHms&)> Does;
  };
  const TRunKey keys[] = {
      {"Page Up", VK_PRIOR, [](TPickerHms&) {}},
      {"Page Down", VK_NEXT, [](TPickerHms&) {}},
      {"A", 'A', [](TPickerHms&) {}},
      {"P", 'P', [](TPickerHms&) {}},
      {"Left", VK_LEFT,
       [](TPickerHms& T) {
         const int m = (T.H * 60 + T.M + 1439) % 1440;
         T.H = m / 60;
         T.M = m % 60;
       }},
      {"Right", VK_RIGHT,
       [](TPickerHms& T) {
         const int m = (T.H * 60 + T.M + 1) % 1440;
         T.H = m / 60;
         T.M = m % 60;
       }},
      {"Home", VK_HOME, [](TPickerHms& T) { T = {0, 0, 0}; }},
      {"End", VK_END, [](TPickerHms& T) { T = {6, 0, 0}; }},
  };
  QStringList failures;
  int cases = 0;
  for (int round = 0; round <= PickerExtraRounds(); ++round) {
    QRandomGenerator random(9303u + quint32(round));
    for (const bool seconds : {true, false}) {
      for (const bool enter : {true, false}) {
        for (int n = 0; n < 3; ++n) {
          TKitTimePickerDropDown* t = MakeTimePicker(Form.get(), seconds);
          t->WatchSettings()->SetAuto(true);
          TPickerHms at{int(random.bounded(24)), int(random.bounded(60)), seconds ? int(random.bounded(60)) : 0};
          t->SetTime(EncodeTime(Word(at.H), Word(at.M), Word(at.S), 0));
          const QString startText = t->Text();
          t->SetFocus();
          Pump();
          Key(VK_F4);
          Pump();
          ++cases;
          QStringList done, wrong;
          if (!t->DroppedDown() || !t->Watch()) wrong << u"the clock did not open"_qs;
          for (int k = 0; wrong.isEmpty() && k < 2 + random.bounded(4); ++k) {
            const TRunKey& key = keys[random.bounded(int(std::size(keys)))];
            Key(key.Key);
            Clock->Advance(100 + random.bounded(201));
            done << QString::fromLatin1(key.Name);
            key.Does(at);
            const QString want = t->FormatTimeText(at.H, at.M, at.S);
            if (!t->DroppedDown()) wrong << u"the clock closed"_qs;
            else if (t->Text() != want) wrong << QStringLiteral("the edit shows \"%1\", want \"%2\"").arg(t->Text(), want);
          }
          if (wrong.isEmpty()) {
            Key(enter ? VK_RETURN : VK_ESCAPE);
            Pump();
            done << (enter ? u"Enter"_qs : u"Escape"_qs);
            const QString want = enter ? t->FormatTimeText(at.H, at.M, at.S) : startText;
            if (t->DroppedDown()) wrong << u"the clock stayed open"_qs;
            if (t->Text() != want) wrong << QStringLiteral("the edit shows \"%1\", want \"%2\"").arg(t->Text(), want);
            if (t->FormatTimeText(PickerHmsOf(t->Time()).H, PickerHmsOf(t->Time()).M, PickerHmsOf(t->Time()).S) !=
                t->Text())
              wrong << QStringLiteral("Time is %1, the edit \"%2\"").arg(FormatDateTime(u"hh:nn:ss"_qs, t->Time()), t->Text());
          }
          if (!wrong.isEmpty())
            failures << QStringLiteral("%1, from \"%2\": %3: %4")
                            .arg(seconds ? u"with seconds"_qs : u"no seconds"_qs, startText, done.join(u", "_qs),
                                 wrong.join(u"; "_qs));
          if (t->DroppedDown()) t->HideDropDown(false);
          Pump();
          delete t;
        }
      }
    }
  }
  EXPECT_GT(cases, 0);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " cases:\n"
                                  << failures.mid(0, 30).join(u'\n').toStdString();
}

// The pop-up's date-time picker (ShowTimePicker) clicked and keyed: Up and
// Down step its field (they stay with it, not on to the edit), the other
// keys go on to the edit as well; after each key the clock and the edit
// show the picker's time. Escape in it gives back the text of the opening,
// Enter keeps the picker's time.
TEST_F(PickerKeysWalk, PopupTimePickerKeysMoveTheEditWithIt) {
  struct TInnerKey {
    const char* Name;
    Word Key;
  };
  const TInnerKey keys[] = {{"Up", VK_UP},     {"Down", VK_DOWN},   {"Left", VK_LEFT},
                            {"Right", VK_RIGHT}, {"Page Up", VK_PRIOR}, {"Page Down", VK_NEXT}};
  QStringList failures;
  int cases = 0;
  for (int round = 0; round <= PickerExtraRounds(); ++round) {
    QRandomGenerator random(9304u + quint32(round));
    for (const bool seconds : {true, false}) {
      for (const bool enter : {true, false}) {
        for (int start = 0; start < 3; ++start) {
          TKitTimePickerDropDown* t = MakeTimePicker(Form.get(), seconds);
          t->SetShowTimePicker(true);
          const TPickerHms set{9 + int(random.bounded(12)), int(random.bounded(60)), seconds ? int(random.bounded(60)) : 0};
          if (start >= 1) t->SetTime(EncodeTime(Word(set.H), Word(set.M), Word(set.S), 0));
          if (start == 2) t->SetText(QString());
          const QString startText = t->Text();
          t->SetFocus();
          Pump();
          ClickButton(t);
          Pump();
          ++cases;
          QStringList done, wrong;
          TDateTimePicker* inner = t->TimePicker();
          if (!t->DroppedDown() || !inner || !t->Watch()) {
            wrong << u"the pop-up did not open with its picker"_qs;
          } else {
            Click(inner, 8, inner->Height() / 2);
            Pump();
            if (!inner->Focused()) wrong << u"the click left the picker without the focus"_qs;
          }
          bool stepped = false;
          for (int k = 0; wrong.isEmpty() && k < 3 + random.bounded(4); ++k) {
            const TInnerKey& key = keys[random.bounded(int(std::size(keys)))];
            const TDateTime before = inner->Time();
            Key(key.Key);
            Clock->Advance(100 + random.bounded(201));
            done << QString::fromLatin1(key.Name);
            if (!t->DroppedDown()) {
              wrong << u"the pop-up closed"_qs;
              break;
            }
            const TPickerHms now = PickerHmsOf(inner->Time());
            if ((key.Key == VK_UP || key.Key == VK_DOWN) && inner->Time() == before)
              wrong << u"the picker's field did not step"_qs;
            stepped = stepped || inner->Time() != before;
            // An emptied text stays so until the picker's time moves.
            const QString want = stepped || start != 2 ? t->FormatTimeText(now.H, now.M, now.S) : startText;
            if (t->Text() != want) wrong << QStringLiteral("the edit shows \"%1\", want \"%2\"").arg(t->Text(), want);
            const TPickerHms clock = PickerHmsOf(t->Watch()->Time());
            if (clock.H != now.H || clock.M != now.M)
              wrong << QStringLiteral("the clock shows %1:%2, want %3:%4").arg(clock.H).arg(clock.M).arg(now.H).arg(now.M);
          }
          if (wrong.isEmpty()) {
            const TPickerHms now = PickerHmsOf(inner->Time());
            Key(enter ? VK_RETURN : VK_ESCAPE);
            Pump();
            done << (enter ? u"Enter"_qs : u"Escape"_qs);
            const QString want = enter && (stepped || start != 2) ? t->FormatTimeText(now.H, now.M, now.S) : startText;
            if (t->DroppedDown()) wrong << u"the pop-up stayed open"_qs;
            if (t->Text() != want) wrong << QStringLiteral("the edit shows \"%1\", want \"%2\"").arg(t->Text(), want);
          }
          if (!wrong.isEmpty())
            failures << QStringLiteral("%1, from \"%2\": %3: %4")
                            .arg(seconds ? u"with seconds"_qs : u"no seconds"_qs, startText, done.join(u", "_qs),
                                 wrong.join(u"; "_qs));
          if (t->DroppedDown()) t->HideDropDown(false);
          Pump();
          delete t;
          Clock->Advance(1000);
        }
      }
    }
  }
  EXPECT_GT(cases, 0);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " cases:\n"
                                  << failures.mid(0, 30).join(u'\n').toStdString();
}

// Digits typed into the open clock of a picker whose editor is enabled go
// on to the edit; once the program disabled the picker (a timer's handler,
// with the clock open) they type nothing: the edit keeps its text.
TEST_F(PickerKeysWalk, DigitsInTheClockOfADisabledPickerTypeNothing) {
  QStringList failures;
  int cases = 0;
  for (const bool seconds : {true, false}) {
    for (const QString& digits : {u"7"_qs, u"12"_qs, u"0930"_qs}) {
      TKitTimePickerDropDown* t = MakeTimePicker(Form.get(), seconds);
      t->SetEditorEnabled(true);
      t->SetTime(EncodeTime(15, 45, seconds ? 30 : 0, 0));
      t->SetFocus();
      Pump();
      Key(VK_F4);
      Pump();
      ++cases;
      QStringList wrong;
      if (!t->DroppedDown()) wrong << u"the clock did not open"_qs;
      auto* timer = new TTimer(Form.get());
      timer->SetInterval(50);
      timer->SetOnTimer([t, timer](TObject*) {
        timer->SetEnabled(false);
        t->SetEnabled(false);
      });
      timer->SetEnabled(true);
      Clock->Advance(100);
      const QString before = t->Text();
      if (t->Enabled()) wrong << u"the timer did not disable the picker"_qs;
      for (QChar c : digits) {
        Type(QString(c));
        Clock->Advance(150);
      }
      if (t->Text() != before) wrong << QStringLiteral("typed \"%1\": the edit shows \"%2\", want \"%3\"").arg(digits, t->Text(), before);
      if (!wrong.isEmpty())
        failures << QStringLiteral("%1, \"%2\": %3").arg(seconds ? u"with seconds"_qs : u"no seconds"_qs, digits, wrong.join(u"; "_qs));
      if (t->DroppedDown()) t->HideDropDown(true);
      Pump();
      delete timer;
      delete t;
    }
  }
  EXPECT_GT(cases, 0);
  EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

// Times pasted over the whole text of the time picker's edit (editor
// enabled), from an emptied text, midnight and a time: a time is taken as
// pasted; an hour with blank minutes and seconds reads as that full hour
// and is written out; an hour past 23 or a minute past 59 gives the time
// of day.
TEST_F(PickerKeysWalk, TimesPastedIntoTheEditAreReadWhole) {
  QStringList failures;
  int cases = 0;
  const QChar sep = FormatSettings.TimeSeparator;
  for (const bool seconds : {true, false}) {
    auto join = [sep, seconds](const QString& H, const QString& M, const QString& S) {
      return H + sep + M + (seconds ? sep + S : QString());
    };
    struct TPaste {
      QString Text;
      int H, M, S;  // -1: the time of day
    };
    const TPaste pastes[] = {
        {join(u"09"_qs, u"30"_qs, u"15"_qs), 9, 30, seconds ? 15 : 0},
        {join(u"7"_qs, QString(), QString()), 7, 0, 0},
        {join(u"25"_qs, u"00"_qs, u"00"_qs), -1, 0, 0},
        {join(u"10"_qs, u"75"_qs, u"00"_qs), -1, 0, 0},
    };
    for (const TPaste& paste : pastes) {
      for (int start = 0; start < 3; ++start) {
        TKitTimePickerDropDown* t = MakeTimePicker(Form.get(), seconds);
        t->SetEditorEnabled(true);
        if (start >= 1) t->SetTime(start == 1 ? 0 : EncodeTime(16, 20, seconds ? 40 : 0, 0));
        if (start == 0) {
          t->SetTime(EncodeTime(16, 20, 0, 0));
          t->SetText(QString());
        }
        const QString startText = t->Text();
        t->SetFocus();
        Pump();
        Clipboard()->SetAsText(paste.Text);
        t->SelectAll();
        Key('V', TShiftState{ssCtrl});
        Pump();
        ++cases;
        QStringList wrong;
        const TPickerHms got = PickerHmsOf(t->Time());
        if (paste.H >= 0) {
          const QString want = t->FormatTimeText(paste.H, paste.M, paste.S);
          if (t->Text() != want) wrong << QStringLiteral("the edit shows \"%1\", want \"%2\"").arg(t->Text(), want);
          if (got.H != paste.H || got.M != paste.M || got.S != paste.S)
            wrong << QStringLiteral("Time is %1").arg(FormatDateTime(u"hh:nn:ss"_qs, t->Time()));
        } else {
          // The time of day, read around the check.
          const TPickerHms day = PickerHmsOf(::Time());
          // Without seconds the edit holds the minute of the time of day.
          const int shown = got.H * 3600 + got.M * 60 + got.S;
          const int now = day.H * 3600 + day.M * 60 + (seconds ? day.S : 0);
          if (t->Text() != t->FormatTimeText(got.H, got.M, got.S))
            wrong << QStringLiteral("the edit shows \"%1\", Time %2").arg(t->Text(), FormatDateTime(u"hh:nn:ss"_qs, t->Time()));
          if (std::abs(now - shown) > 5 && std::abs(now - shown) < 86395)
            wrong << QStringLiteral("Time is %1, not the time of day %2")
                         .arg(FormatDateTime(u"hh:nn:ss"_qs, t->Time()), FormatDateTime(u"hh:nn:ss"_qs, ::Time()));
        }
        if (!wrong.isEmpty())
          failures << QStringLiteral("%1, \"%2\" pasted over \"%3\": %4")
                          .arg(seconds ? u"with seconds"_qs : u"no seconds"_qs, paste.Text, startText, wrong.join(u"; "_qs));
        delete t;
        Pump();
      }
    }
  }
  Clipboard()->Clear();
  EXPECT_GT(cases, 0);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " cases:\n"
                                  << failures.join(u'\n').toStdString();
}

// A change handler that answers the picker's own writing of the time of
// day (over a pasted hour past 23) with a text of its own, past 23 again:
// the picker reads that text no further (it writes no time of day over it
// and runs no endless round of changes); the handler's text stands.
TEST_F(PickerKeysWalk, AHandlerWritingOverTheTimeOfDayHasTheLastWord) {
  for (const bool seconds : {true, false}) {
    SCOPED_TRACE(seconds ? "with seconds" : "no seconds");
    const QChar sep = FormatSettings.TimeSeparator;
    const QString pasted = u"25"_qs + sep + u"00"_qs + (seconds ? sep + u"00"_qs : QString());
    const QString own = u"26"_qs + sep + u"00"_qs + (seconds ? sep + u"00"_qs : QString());
    TKitTimePickerDropDown* t = MakeTimePicker(Form.get(), seconds);
    t->SetEditorEnabled(true);
    t->SetTime(EncodeTime(16, 20, 0, 0));
    int calls = 0, written = 0;
    t->OnChange = [&](TObject*) {
      ++calls;
      if (calls > 50) return;
      const QString text = t->Text();
      // The picker's time of day: a valid time, neither pasted nor its own.
      TDateTime read = 0;
      if (written == 0 && text != pasted && text != own && TryStrToTime(text, read, FormatSettings)) {
        ++written;
        t->SetText(own);
      }
    };
    t->SetFocus();
    Pump();
    Clipboard()->SetAsText(pasted);
    t->SelectAll();
    Key('V', TShiftState{ssCtrl});
    Pump();
    EXPECT_EQ(written, 1);
    EXPECT_LT(calls, 10);
    EXPECT_EQ(t->Text(), own);
    t->OnChange = nullptr;
    delete t;
    Pump();
  }
  Clipboard()->Clear();
}

// Alt held with Enter or Escape in the open clock: the clock closes as it
// does for Enter and Escape alone (Enter keeps the time the clock was set
// to, Escape gives back the text of the opening).
TEST_F(PickerKeysWalk, AltWithEnterOrEscapeInTheClockClosesItAsWithout) {
  QStringList failures;
  for (const bool seconds : {true, false}) {
    for (const bool enter : {true, false}) {
      TKitTimePickerDropDown* t = MakeTimePicker(Form.get(), seconds);
      t->SetTime(EncodeTime(10, 15, seconds ? 20 : 0, 0));
      const QString startText = t->Text();
      t->SetFocus();
      Pump();
      Key(VK_F4);
      Pump();
      QStringList wrong;
      if (!t->DroppedDown()) wrong << u"the clock did not open"_qs;
      Key(VK_PRIOR);
      Clock->Advance(200);
      const QString moved = t->FormatTimeText(11, 15, seconds ? 20 : 0);
      if (t->Text() != moved) wrong << QStringLiteral("Page Up: the edit shows \"%1\", want \"%2\"").arg(t->Text(), moved);
      Key(enter ? VK_RETURN : VK_ESCAPE, TShiftState{ssAlt});
      Clock->Advance(200);
      if (t->DroppedDown()) wrong << u"the clock stayed open"_qs;
      const QString want = enter ? moved : startText;
      if (t->Text() != want) wrong << QStringLiteral("the edit shows \"%1\", want \"%2\"").arg(t->Text(), want);
      if (!wrong.isEmpty())
        failures << QStringLiteral("%1, Alt+%2: %3")
                        .arg(seconds ? u"with seconds"_qs : u"no seconds"_qs, enter ? u"Enter"_qs : u"Escape"_qs,
                             wrong.join(u"; "_qs));
      if (t->DroppedDown()) t->HideDropDown(true);
      Pump();
      delete t;
      // Escape or Enter with AltGr (Ctrl+Alt) held in the pop-up's date-time
      // picker: the pop-up form's dialog key closes it the same way, the
      // clock unmoved (the text of the opening stays).
      t = MakeTimePicker(Form.get(), seconds);
      t->SetShowTimePicker(true);
      t->SetTime(EncodeTime(10, 15, seconds ? 20 : 0, 0));
      t->SetFocus();
      Pump();
      ClickButton(t);
      wrong.clear();
      if (!t->DroppedDown() || !t->TimePicker()) {
        wrong << u"the pop-up did not open with its picker"_qs;
      } else {
        Click(t->TimePicker(), 8, t->TimePicker()->Height() / 2);
        Pump();
        Key(enter ? VK_RETURN : VK_ESCAPE, TShiftState{ssCtrl, ssAlt});
        Clock->Advance(200);
        if (t->DroppedDown()) wrong << u"the pop-up stayed open"_qs;
        if (t->Text() != startText) wrong << QStringLiteral("the edit shows \"%1\", want \"%2\"").arg(t->Text(), startText);
      }
      if (!wrong.isEmpty())
        failures << QStringLiteral("%1, Ctrl+Alt+%2 in the date-time picker: %3")
                        .arg(seconds ? u"with seconds"_qs : u"no seconds"_qs, enter ? u"Enter"_qs : u"Escape"_qs,
                             wrong.join(u"; "_qs));
      if (t->DroppedDown()) t->HideDropDown(true);
      Pump();
      delete t;
    }
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}


// The panel of an open list freed by the program (the list's
// ItemSelectorPanel()): the keys of the open colour list and image picker
// find no hot item to clear and nothing to choose; the pop-up stays open
// through them, Escape closes it, and the picker keeps the item it had.
TEST_F(PickerKeysWalk, KeysInAListWhosePanelWasFreed) {
  QStringList failures;
  for (const TListPickerKind& kind : ListPickerKinds()) {
    for (Word key : {Word(VK_DOWN), Word(VK_UP), Word(VK_HOME), Word(VK_END), Word('B')}) {
      TKitCustomDropDown* p = kind.Make(Form.get());
      kind.Set(p, 4);
      p->SetFocus();
      Pump();
      Key(VK_F4);
      Pump();
      QStringList wrong;
      TKitCustomItemSelector* list = kind.List(p);
      if (!p->DroppedDown() || !list || !list->ItemSelectorPanel()) {
        wrong << u"the list did not open"_qs;
      } else {
        delete list->ItemSelectorPanel();
        Pump();
        if (list->ItemSelectorPanel()) wrong << u"the list kept its freed panel"_qs;
        Key(key);
        Clock->Advance(200);
        if (!p->DroppedDown()) wrong << u"the key closed the list"_qs;
        Key(VK_ESCAPE);
        Clock->Advance(200);
        if (p->DroppedDown()) wrong << u"Escape left the list open"_qs;
        if (kind.Value(p) != 4) wrong << QStringLiteral("item %1, want 4").arg(kind.Value(p));
      }
      if (!wrong.isEmpty())
        failures << QStringLiteral("%1, key %2: %3").arg(kind.Name).arg(key, 0, 16).arg(wrong.join(u"; "_qs));
      if (p->DroppedDown()) p->HideDropDown(true);
      Pump();
      delete p;
      Clock->Advance(1000);
    }
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

// The program's OnSelect frees the picker's pop-up (and the list in it) as a
// key in the open list chooses a colour: the key ends with the colour
// chosen, told once, and the picker goes on closed, without a pop-up (its
// keys step over the colours).
TEST_F(PickerKeysWalk, AnOnSelectThatFreesThePopupEndsTheKeyInTheOpenList) {
  struct TCase {
    const char* Name;
    std::function<void(TKitColorPickerDropDown*)> Run;
    int Chosen;  // the item the key chooses, from item 2
  };
  const TCase cases[] = {
      {"Down", [](TKitColorPickerDropDown*) { Key(VK_DOWN); }, 3},
      {"End", [](TKitColorPickerDropDown*) { Key(VK_END); }, 15},
      {"Page Down", [](TKitColorPickerDropDown*) { Key(VK_NEXT); }, -2},
      {"a letter", [](TKitColorPickerDropDown*) { Key('R'); }, 9},
      {"Enter on the item under the pointer",
       [](TKitColorPickerDropDown* P) {
         TCustomItemSelector* panel = P->ListSelector()->ItemSelectorPanel();
         const TRect r = panel->Items()->Items(6)->ItemRect;
         MouseMove(panel, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
         Pump();
         ASSERT_EQ(P->ListSelector()->ItemHot(), 6);
         Key(VK_RETURN);
       },
       6},
  };
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* p = new TKitColorPickerDropDown(Form.get());
    p->SetParent(Form.get());
    p->SetBounds(80, 100, 200, 21);
    p->SetTabStop(true);
    p->AddDefaultColors();
    p->SetItemIndex(2);
    p->SetFocus();
    Pump();
    Clock->Advance(1000);
    p->ShowDropDown();
    Pump();
    ASSERT_TRUE(p->DroppedDown());
    const TComponentGuard picker(p), popup(p->Popup());
    int told = 0;
    p->OnSelect = [&told](TObject* Sender) {
      if (told++ == 0) delete static_cast<TKitColorPickerDropDown*>(Sender)->Popup();
    };
    c.Run(p);
    Pump();
    ASSERT_TRUE(picker);
    EXPECT_FALSE(popup);
    EXPECT_EQ(told, 1) << "the choice was told " << told << " times";
    if (c.Chosen >= 0) EXPECT_EQ(p->ItemIndex(), c.Chosen);
    else EXPECT_GT(p->ItemIndex(), 2);
    EXPECT_FALSE(p->DroppedDown());
    // Closed, its keys step on from the colour chosen.
    p->OnSelect = nullptr;
    const int chosen = p->ItemIndex();
    Key(VK_UP);
    Pump();
    EXPECT_EQ(p->ItemIndex(), chosen - 1);
    delete p;
    Pump();
  }
}

}  // namespace pickerkeyswalk
