// The editor controls and the pickers: the spin edit and its buttons, the
// edit with a button (and its unit), the combo box, and the date-time
// pickers (the platform's, the grid's and the combined one with its
// embedded time picker). Gestures press their buttons (and hold them while
// the clock runs), type in every part, open and close their lists and
// calendars, click their check boxes and labels; handlers switch the kind,
// the spin type, the direction or the style (the controls build their
// parts again), or close the list or calendar.

#include <QRegularExpression>

#include "grid/interaction/KitDateTimePicker.h"
#include "grid/interaction/KsgCombo.h"
#include "grid/interaction/KsgEdit.h"
#include "grid/interaction/KsgSpin.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ComCtrlsDateTime.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/lifetime/LifetimeSweep.h"

using namespace vcltest;

namespace lifetime {

namespace {

// Moves a published enumeration to its next value (wrapping).
void NextEnum(TComponent* C, const char* Name) {
  if (!C) return;
  const TPropInfo* p = GetPropInfo(C, QLatin1String(Name));
  if (!p || p->Kind() != tkEnumeration || !p->HasSetter()) return;
  const TTypeInfo* t = p->PropType();
  Int64 v = GetOrdProp(C, p) + 1;
  if (v > t->MaxValue()) v = t->MinValue();
  SetOrdProp(C, p, v);
}

// Applies to the controls that publish the enumeration.
TAction NextEnumAction(const QString& Title, const char* Name) {
  return {Title,
          [Name](TComponent* s) {
            const TPropInfo* p = GetPropInfo(s, QLatin1String(Name));
            return p && p->Kind() == tkEnumeration && p->HasSetter();
          },
          [Name](TCase& c, TObject*) { NextEnum(c.Subject(), Name); }};
}

// Presses a control with the clock running (auto-repeat), then releases.
void Hold(TCase& c, TControl* Control, int Ms) {
  if (!Control) return;
  const TComponentGuard alive(Control);
  const int x = Control->Width() / 2, y = Control->Height() / 2;
  MouseDown(Control, x, y);
  for (int t = 0; t < Ms && alive; t += 100) c.Clock().Advance(100);
  if (alive) MouseUp(Control, x, y);
  c.Settle(50);
}

// What every windowed editor gets: focus by click and away again, typing,
// arrows, the wheel.
QList<TGesture> CommonGestures() {
  return {
      {QStringLiteral("clicked, then left"),
       {},
       [](TCase& c) {
         ClickCentre(c.Subject());
         c.Settle(400);
         if (c.Subject()) DblClick(c.Subject(), 10, c.Subject()->Height() / 2);
         c.Settle(50);
         ClickCentre(c.Other());
       }},
      {QStringLiteral("typing and keys"),
       {},
       [](TCase& c) {
         FocusSubject(c);
         Type(QStringLiteral("12"));
         for (const WORD k :
              {WORD(VK_UP), WORD(VK_DOWN), WORD(VK_PRIOR), WORD(VK_NEXT), WORD(VK_BACK), WORD(VK_RETURN)}) {
           Key(k);
           c.Settle(20);
         }
         Key(VK_TAB);
       }},
      {QStringLiteral("the mouse moves and wheels over it"),
       {},
       [](TCase& c) {
         // Each step on what is left: a handler of the one before may
         // have freed the control.
         if (TControl* s = c.Subject()) MouseMove(s, 5, 5);
         if (TControl* s = c.Subject()) MouseMove(s, s->Width() - 5, s->Height() / 2);
         if (TControl* s = c.Subject()) Wheel(s, 1, 10, s->Height() / 2);
         c.Settle(50);
       }},
  };
}

// --- combo box --------------------------------------------------------------

QList<TGesture> ComboGestures() {
  QList<TGesture> g = CommonGestures();
  g << TGesture{QStringLiteral("F4 opens, Down and Enter pick"),
                {},
                [](TCase& c) {
                  FocusSubject(c);
                  Key(VK_F4);
                  c.Settle(50);
                  Key(VK_DOWN);
                  Key(VK_RETURN);
                  c.Settle(50);
                }}
    << TGesture{QStringLiteral("the arrow opens, Escape closes"),
                {},
                [](TCase& c) {
                  if (TControl* s = c.Subject()) ClickAt(s, s->Width() - 6, s->Height() / 2);
                  c.Settle(50);
                  Key(VK_ESCAPE);
                  c.Settle(50);
                }}
    << TGesture{QStringLiteral("Alt+Down opens, a click outside closes"), {}, [](TCase& c) {
                  FocusSubject(c);
                  Key(VK_DOWN, TShiftState{ssAlt});
                  c.Settle(50);
                  ClickCentre(c.Other());
                  c.Settle(50);
                }};
  return g;
}

}  // namespace

TFamily ComboFamily() {
  TFamily f;
  f.Name = QStringLiteral("combo boxes");
  f.Includes = [](TComponent* c) { return dynamic_cast<TKsgCustomCombo*>(c) != nullptr; };
  f.Prepare = [](TCase& c) {
    if (auto* combo = c.As<TCustomComboBox>())
      for (const char* s : {"alpha", "beta", "gamma"}) combo->Items()->Add(QString::fromLatin1(s));
  };
  // The press opens the list, which takes the release (and the second
  // press of a double click) itself.
  f.Unswept.insert(QStringLiteral("TKsgComboBox.OnMouseUp"), QStringLiteral("the open list takes the release"));
  f.Unswept.insert(QStringLiteral("TKsgComboBox.OnDblClick"), QStringLiteral("the open list takes the second press"));
  // Not reached yet: a gesture that fires it on a combo editor outside a
  // grid is still to be found.
  f.Unswept.insert(QStringLiteral("TGridCombo.OnReturnKey"),
                   QStringLiteral("no gesture of the sweep fires it on a combo editor outside a grid yet"));
  f.Gestures = ComboGestures();
  f.Actions = {
      NextEnumAction(QStringLiteral("switches the style"), "Style"),
      {QStringLiteral("empties the list"),
       {},
       [](TCase& c, TObject*) {
         if (auto* combo = c.As<TCustomComboBox>()) combo->Items()->Clear();
       }},
      {QStringLiteral("closes the list"),
       {},
       [](TCase& c, TObject*) {
         if (auto* combo = c.As<TCustomComboBox>()) combo->SetDroppedDown(false);
       }},
  };
  // Few enough cases that every gesture runs in every run.
  f.GesturesPerEvent = TFamily::kEveryGesture;
  return f;
}

// --- spin edit and spin buttons ---------------------------------------------------

namespace {

TKsgSpinButton* SpinButtons(TCase& c) {
  if (auto* pair = c.As<TKsgSpinButton>()) return pair;
  if (auto* edit = c.As<TKsgSpinEdit>()) return edit->Button();
  return nullptr;
}

}  // namespace

TFamily SpinFamily() {
  TFamily f;
  f.Name = QStringLiteral("spin edits");
  f.Includes = [](TComponent* c) {
    return dynamic_cast<TKsgSpinEdit*>(c) != nullptr || dynamic_cast<TKsgSpinButton*>(c) != nullptr;
  };
  // The pair's two buttons cover it whole: the mouse reaches them, never
  // the pair itself (their clicks are its OnUpClick and OnDownClick).
  const QString covered = QStringLiteral("the up and down buttons cover the pair: the mouse never reaches it");
  for (const char* e : {"OnClick", "OnDblClick", "OnMouseDown", "OnMouseMove", "OnMouseUp"})
    f.Unswept.insert(QStringLiteral("TKsgSpinButton.") + QLatin1String(e), covered);
  for (const char* e : {"OnDragDrop", "OnDragOver", "OnEndDrag", "OnStartDrag"})
    f.Unswept.insert(QLatin1String(e),
                     QStringLiteral("no gesture drags: their DragMode stays manual (the grid drag family sweeps drags)"));
  f.Gestures = CommonGestures();
  // A time and a date step by the field under the caret, which each step
  // puts back after the new text: the typing gesture reaches only the
  // integer spin's steps.
  f.Gestures << TGesture{QStringLiteral("the arrows in a time spin, then in a date spin"),
                         [](TCase& c) {
                           if (auto* s = c.As<TKsgSpinEdit>()) s->SetSpinType(KsgSpin::sptTime);
                         },
                         [](TCase& c) {
                           FocusSubject(c);
                           Key(VK_UP);
                           c.Settle(20);
                           if (auto* s = c.As<TKsgSpinEdit>()) s->SetSpinType(KsgSpin::sptDate);
                           FocusSubject(c);
                           Key(VK_DOWN);
                           c.Settle(20);
                         }};
  f.Gestures << TGesture{QStringLiteral("the up and down buttons clicked"),
                         {},
                         [](TCase& c) {
                           if (TKsgSpinButton* b = SpinButtons(c)) ClickCentre(b->UpButton());
                           c.Settle(50);
                           if (TKsgSpinButton* b = SpinButtons(c)) ClickCentre(b->DownButton());
                           c.Settle(50);
                         }}
             << TGesture{QStringLiteral("the up button held"),
                         {},
                         [](TCase& c) {
                           if (TKsgSpinButton* b = SpinButtons(c)) Hold(c, b->UpButton(), 900);
                           if (TKsgSpinButton* b = SpinButtons(c)) Hold(c, b->DownButton(), 900);
                         }}
             << TGesture{QStringLiteral("Space and arrows on the buttons"), {}, [](TCase& c) {
                           TKsgSpinButton* b = SpinButtons(c);
                           if (!b || !b->CanFocus()) return;
                           b->SetTabStop(true);
                           b->SetFocus();
                           Pump();
                           Key(VK_SPACE);
                           Key(VK_UP);
                           Key(VK_DOWN);
                           c.Settle(50);
                         }};
  // The typing, the arrows in a time or date spin and the buttons each
  // reach OnChange by a path of their own.
  f.GesturesPerEvent = 3;
  f.Actions = {
      NextEnumAction(QStringLiteral("switches the spin type"), "SpinType"),
      NextEnumAction(QStringLiteral("turns the buttons"), "Direction"),
  };
  // Few enough cases that every gesture runs in every run.
  f.GesturesPerEvent = TFamily::kEveryGesture;
  return f;
}

// --- edit with a button -----------------------------------------------------------

namespace {

TControl* EditButtonOf(TCase& c) {
  if (auto* e = c.As<TKsgEditBtn>()) return e->Button() ? static_cast<TControl*>(e->Button()->Button()) : nullptr;
  if (auto* b = c.As<TKsgEditButton>()) return b->Button();
  return nullptr;
}

}  // namespace

TFamily EditButtonFamily() {
  TFamily f;
  f.Name = QStringLiteral("edits with a button");
  f.Includes = [](TComponent* c) {
    return dynamic_cast<TKsgEditBtn*>(c) != nullptr || dynamic_cast<TKsgEditButton*>(c) != nullptr;
  };
  // The button's speed button covers it whole: the mouse reaches that one
  // (its click is the button's OnClick), never the button itself.
  const QString covered = QStringLiteral("the speed button inside covers it: the mouse never reaches it");
  for (const char* e : {"OnDblClick", "OnMouseDown", "OnMouseMove", "OnMouseUp"})
    f.Unswept.insert(QStringLiteral("TKsgEditButton.") + QLatin1String(e), covered);
  for (const char* e : {"OnDragDrop", "OnDragOver", "OnEndDrag", "OnStartDrag"})
    f.Unswept.insert(QLatin1String(e),
                     QStringLiteral("no gesture drags: their DragMode stays manual (the grid drag family sweeps drags)"));
  f.Prepare = [](TCase& c) {
    if (auto* u = c.As<TKsgUnitEditBtn>()) {
      u->Units()->Add(QStringLiteral("cm"));
      u->Units()->Add(QStringLiteral("mm"));
      u->SetUnitID(QStringLiteral("cm"));
    }
  };
  f.Gestures = CommonGestures();
  f.Gestures << TGesture{QStringLiteral("the button clicked"),
                         {},
                         [](TCase& c) {
                           ClickCentre(EditButtonOf(c));
                           c.Settle(50);
                           Key(VK_ESCAPE);
                           c.Settle(50);
                         }}
             << TGesture{QStringLiteral("the unit clicked"), {}, [](TCase& c) {
                           // The unit is drawn left of the button.
                           auto* u = c.As<TKsgUnitEditBtn>();
                           TControl* b = EditButtonOf(c);
                           if (!u || !b) return;
                           ClickAt(u, u->Width() - b->Width() - 8, u->Height() / 2);
                           c.Settle(50);
                           Key(VK_DOWN);
                           Key(VK_RETURN);
                           c.Settle(50);
                         }};
  f.Actions = {
      NextEnumAction(QStringLiteral("moves the button"), "ButtonAlign"),
      NextEnumAction(QStringLiteral("realigns the text"), "EditAlign"),
  };
  // Few enough cases that every gesture runs in every run.
  f.GesturesPerEvent = TFamily::kEveryGesture;
  return f;
}

// --- date-time pickers ---------------------------------------------------------------

namespace {

TDateTimePicker* Picker(TCase& c) { return c.As<TDateTimePicker>(); }

QList<TGesture> PickerGestures() {
  QList<TGesture> g = CommonGestures();
  g << TGesture{QStringLiteral("Ctrl+Delete back to the null date"),
                [](TCase& c) {
                  if (auto* k = c.As<TKitDateTimePicker>()) k->SetNullDateFormat(QStringLiteral("'-'"));
                },
                [](TCase& c) {
                  FocusSubject(c);
                  Key(VK_DELETE, TShiftState{ssCtrl});
                  c.Settle(50);
                }}
    << TGesture{QStringLiteral("digits in the date part"),
                {},
                [](TCase& c) {
                  ClickAt(c.Subject(), 12, 12);
                  Type(QStringLiteral("12"));
                  Key(VK_RIGHT);
                  Type(QStringLiteral("3"));
                  c.Settle(50);
                }}
    << TGesture{QStringLiteral("digits in the time part"),
                {},
                [](TCase& c) {
                  auto* k = c.As<TKitDateTimePicker>();
                  TControl* time = k ? static_cast<TControl*>(k->TimePicker()) : nullptr;
                  if (!time) return;
                  ClickAt(time, 6, time->Height() / 2);
                  Type(QStringLiteral("1"));
                  c.Settle(50);
                  if (auto* kk = c.As<TKitDateTimePicker>(); kk && kk->TimePicker()) Type(QStringLiteral("5"));
                  c.Settle(50);
                  if (auto* kk = c.As<TKitDateTimePicker>(); kk && kk->TimePicker()) Key(VK_UP);
                  c.Settle(50);
                }}
    << TGesture{QStringLiteral("the calendar by F4, Escape"),
                {},
                [](TCase& c) {
                  FocusSubject(c);
                  Key(VK_F4);
                  c.Settle(50);
                  Key(VK_ESCAPE);
                  c.Settle(50);
                }}
    << TGesture{QStringLiteral("the calendar by the arrow, a day by keys"),
                {},
                [](TCase& c) {
                  if (TControl* s = c.Subject()) ClickAt(s, s->Width() - 8, s->Height() / 2);
                  c.Settle(50);
                  Key(VK_RIGHT);
                  Key(VK_RETURN);
                  c.Settle(50);
                }}
    << TGesture{QStringLiteral("the check box clicked off and on"),
                [](TCase& c) {
                  if (TDateTimePicker* p = Picker(c)) p->SetShowCheckbox(true);
                },
                [](TCase& c) {
                  ClickAt(c.Subject(), 8, 12);
                  c.Settle(50);
                  ClickAt(c.Subject(), 8, 12);
                  c.Settle(50);
                  FocusSubject(c);
                  Key(VK_SPACE);
                  c.Settle(50);
                }}
    << TGesture{QStringLiteral("typed text, Enter"),
                [](TCase& c) {
                  if (TDateTimePicker* p = Picker(c)) p->SetParseInput(true);
                },
                [](TCase& c) {
                  FocusSubject(c);
                  Key(VK_F2);
                  Type(QStringLiteral("1"));
                  Key(VK_RETURN);
                  c.Settle(50);
                  FocusSubject(c);
                  Key(VK_F2);
                  Type(QStringLiteral("x"));
                  ClickCentre(c.Other());
                  c.Settle(50);
                }}
    << TGesture{QStringLiteral("the label clicked and double-clicked"), {}, [](TCase& c) {
                  auto* k = c.As<TKitDateTimePicker>();
                  if (k && k->PickerLabel()) ClickCentre(k->PickerLabel());
                  c.Settle(400);
                  k = c.As<TKitDateTimePicker>();
                  if (k && k->PickerLabel()) DblClick(k->PickerLabel(), 4, 4);
                  c.Settle(50);
                }};
  return g;
}

}  // namespace

TFamily PickerFamily() {
  TFamily f;
  f.Name = QStringLiteral("date-time pickers");
  f.Includes = [](TComponent* c) { return dynamic_cast<TDateTimePicker*>(c) != nullptr; };
  f.Prepare = [](TCase& c) {
    // A date and time of its own, not the clock's: a text compared before
    // and after the window must not change with the second it is read in.
    if (TDateTimePicker* p = Picker(c)) p->SetDateTime(EncodeDateTime(2024, 3, 14, 9, 26, 53, 0));
    if (auto* k = c.As<TKitDateTimePicker>()) {
      k->SetLabelCaption(QStringLiteral("Label"));
      k->SetKind(KitDateTimePicker::dkDateTime);
    }
    if (TControl* s = c.Subject()) s->SetWidth(260);
  };
  f.Gestures = PickerGestures();
  // The typing, Ctrl+Delete and the digits each reach the key events by a
  // path of their own: with two gestures an event, Ctrl+Delete would push
  // the digits out.
  f.GesturesPerEvent = 3;
  f.ExtraEvents = {
      {QStringLiteral("OnTimeChange"), ExtraEvent(&TKitDateTimePicker::OnTimeChange)},
  };
  f.Actions = {
      NextEnumAction(QStringLiteral("switches the kind"), "Kind"),
      NextEnumAction(QStringLiteral("switches the date mode"), "DateMode"),
      {QStringLiteral("closes the calendar"),
       {},
       [](TCase& c, TObject*) {
         if (TDateTimePicker* p = Picker(c)) p->Perform(DTM_CLOSEMONTHCAL, 0, 0);
       }},
  };
  // Few enough cases that every gesture runs in every run.
  f.GesturesPerEvent = TFamily::kEveryGesture;
  // The last firings of events a gesture fires more than once: a third
  // of them in the plain build, all under the sanitizers.
  f.LastFiringsSampledOneIn = 3;
  return f;
}

}  // namespace lifetime
