// What a person does with the clipboard in an edit: a paste by Ctrl+V,
// Shift+Insert or the edit's context menu, a cut by Ctrl+X, Shift+Delete or
// the menu, a copy by Ctrl+C, Ctrl+Insert or the menu. The controls are
// every edit and combo box the sweep can make: the drop-downs (each kind of
// value they take, with a Prefix and a Suffix around it), the editor
// controls (spin edit, edits with a button, the unit edit), the masked
// edits, the combo boxes and the grid's own editors. The handlers are the
// ones a clipboard gesture tells: the change of the text, and the
// drop-downs' OnClipboardCut, OnClipboardCopy and OnClipboardPaste, which
// may free the control, its form, or give the edit a new window.
//
// The drop-downs take every kind of value (the kind decides how a paste is
// checked and written): each kind is pasted into by one of the three ways,
// in turn, and the text kind by all three; the three ways of each command
// are also used on a plain text without Prefix and Suffix, which is the
// gesture every other control takes.

#include <QAction>
#include <QMenu>
#include <QRegularExpression>

#include "dropdowns/KitDropDown.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/lifetime/LifetimeSweep.h"

using namespace vcltest;

namespace lifetime {

namespace {

enum class TClipCommand { Paste, Cut, Copy };

// One way of giving a command: a key with its modifiers, or an entry of
// the edit's context menu (by the entry's action name).
struct TClipWay {
  const char* Name;
  TClipCommand Command;
  WORD Vk;  // 0: the menu entry
  TShiftState Shift;
  const char* MenuAction;
  const char* MenuCaption;
};

const TClipWay kClipWays[] = {
    {"Ctrl+V", TClipCommand::Paste, 'V', TShiftState{ssCtrl}, nullptr, nullptr},
    {"Shift+Insert", TClipCommand::Paste, VK_INSERT, TShiftState{ssShift}, nullptr, nullptr},
    {"the context menu's Paste", TClipCommand::Paste, 0, TShiftState(), "edit-paste", "Paste"},
    {"Ctrl+X", TClipCommand::Cut, 'X', TShiftState{ssCtrl}, nullptr, nullptr},
    {"Shift+Delete", TClipCommand::Cut, VK_DELETE, TShiftState{ssShift}, nullptr, nullptr},
    {"the context menu's Cut", TClipCommand::Cut, 0, TShiftState(), "edit-cut", "Cut"},
    {"Ctrl+C", TClipCommand::Copy, 'C', TShiftState{ssCtrl}, nullptr, nullptr},
    {"Ctrl+Insert", TClipCommand::Copy, VK_INSERT, TShiftState{ssCtrl}, nullptr, nullptr},
    {"the context menu's Copy", TClipCommand::Copy, 0, TShiftState(), "edit-copy", "Copy"},
};

std::vector<const TClipWay*> WaysOf(TClipCommand Command) {
  std::vector<const TClipWay*> ways;
  for (const TClipWay& w : kClipWays)
    if (w.Command == Command) ways.push_back(&w);
  return ways;
}

// A drop-down's kind of value, the value it starts with and what the
// clipboard holds: a paste over the selected start of the value or at the
// caret still reads as a value of the kind (so that the paste is taken and
// written).
struct TKindValue {
  TDropDownEditType Kind;
  const char* Value;
  const char* Clip;
};

const TKindValue kKindValues[] = {
    {etString, "alpha", "Beta"},    {etNumeric, "12", "7"},
    {etFloat, "12", "5"},           {etUppercase, "ALPHA", "beta"},
    {etMixedCase, "Alpha", "beta"}, {etLowerCase, "alpha", "BETA"},
    {etPassword, "secret", "word"}, {etMoney, "1234", "5"},
    {etRange, "1-3", "2"},          {etHex, "1F", "A"},
    {etAlphaNumeric, "ab12", "c3"}, {etValidChars, "ab", "c"},
};

QString ValueKindName(TDropDownEditType Kind) { return GetEnumName(TypeInfoOf<TDropDownEditType>(), Kind).mid(2); }

TKitCustomDropDown* ClipDrop(TCase& c) { return c.As<TKitCustomDropDown>(); }

// Opens the edit's context menu where the person right-clicks and clicks
// the entry; an entry the menu shows disabled (nothing to cut) is not
// clicked, and the menu is closed by Escape.
void UseMenuEntry(TCase& c, const char* ActionName, const char* EntryCaption) {
  TControl* s = c.Subject();
  if (!s) return;
  // (The press may free the control: the menu is looked for afterwards.)
  Click(s, 8, s->Height() / 2, mbRight);
  c.Settle(20);
  QMenu* menu = OpenMenu();
  if (!menu) return;
  QAction* entry = nullptr;
  // The entry by its action's name, or (where Qt names none) its caption
  // without the mnemonic and the shortcut.
  for (QAction* a : menu->actions()) {
    QString caption = a->text();
    caption = caption.left(caption.indexOf(u'\t')).remove(u'&');
    if (a->objectName() == QLatin1String(ActionName) || caption == QLatin1String(EntryCaption)) entry = a;
  }
  if (entry && entry->isEnabled() && entry->isVisible()) {
    const QRect r = menu->actionGeometry(entry);
    ClickWidget(menu, r.center().x(), r.center().y());
  } else {
    Key(VK_ESCAPE);
  }
  c.Settle(20);
  if (OpenMenu()) Key(VK_ESCAPE);
  Pump();
}

void Give(TCase& c, const TClipWay& Way) {
  if (!c.Subject()) return;
  if (Way.Vk == 0) UseMenuEntry(c, Way.MenuAction, Way.MenuCaption);
  else Key(Way.Vk, Way.Shift);
  c.Settle(20);
}

// The value's first two characters selected the way a person selects them.
void SelectStart(TCase& c) {
  FocusSubject(c);
  if (!c.Subject()) return;
  Key(VK_HOME);
  for (int i = 0; i < 2 && c.Subject(); ++i) Key(VK_RIGHT, TShiftState{ssShift});
  Pump();
}

// A gesture: on a drop-down of a kind (with Prefix and Suffix), or on any
// edit's plain text (Kind absent).
TGesture ClipGesture(const TClipWay& Way, const TKindValue* Kind) {
  static const char* const verbs[] = {"pasted into", "cut from", "copied from"};
  const QString what = Kind ? QStringLiteral("a %1 value between a Prefix and a Suffix").arg(ValueKindName(Kind->Kind))
                            : QStringLiteral("a plain text");
  const QString name =
      QStringLiteral("%1 %2 by %3").arg(QLatin1String(verbs[int(Way.Command)]), what, QLatin1String(Way.Name));
  const QString value = Kind ? QString::fromLatin1(Kind->Value) : QStringLiteral("alpha");
  const QString clip = Kind ? QString::fromLatin1(Kind->Clip) : QStringLiteral("Beta");
  return {name,
          [Kind, value](TCase& c) {
            TKitCustomDropDown* d = ClipDrop(c);
            if (Kind && !d) return;
            if (d && Kind) {
              d->SetEditType(Kind->Kind);
              d->SetValidChars(QStringLiteral("abc"));
              d->SetPrefix(QStringLiteral("["));
              d->SetSuffix(QStringLiteral("]"));
            }
            if (auto* combo = c.As<TCustomComboBox>()) {
              combo->SetStyle(csDropDown);
              combo->SetText(value);
            } else if (d) {
              d->SetEditorEnabled(true);
              d->SetText(value);
            } else if (auto* edit = c.As<TCustomEdit>()) {
              edit->SetText(value);
            }
          },
          [Way, Kind, clip](TCase& c) {
            // A kind of value only a drop-down takes.
            if (Kind && !ClipDrop(c)) return;
            Clipboard()->SetAsText(clip);
            SelectStart(c);
            Give(c, Way);
            ClickCentre(c.Other());
          }};
}

QList<TGesture> ClipGestures() {
  QList<TGesture> gestures;
  const auto pastes = WaysOf(TClipCommand::Paste), cuts = WaysOf(TClipCommand::Cut),
             copies = WaysOf(TClipCommand::Copy);
  // Every kind pasted into, by each way in turn; the text kind by all.
  for (size_t k = 0; k < std::size(kKindValues); ++k) {
    const TKindValue* kind = &kKindValues[k];
    if (kind->Kind == etString)
      for (const TClipWay* way : pastes) gestures << ClipGesture(*way, kind);
    else gestures << ClipGesture(*pastes[k % pastes.size()], kind);
  }
  // A cut from the text, a number and a money value (each a way of its
  // own); a copy of the text.
  auto kindOf = [](TDropDownEditType Kind) {
    for (const TKindValue& v : kKindValues)
      if (v.Kind == Kind) return &v;
    return static_cast<const TKindValue*>(nullptr);
  };
  gestures << ClipGesture(*cuts[0], kindOf(etString)) << ClipGesture(*cuts[1], kindOf(etMoney))
           << ClipGesture(*cuts[2], kindOf(etNumeric)) << ClipGesture(*copies[0], kindOf(etString));
  // Every way on a plain text (a drop-down's without Prefix and Suffix):
  // what every edit and combo box takes.
  for (const TClipWay& way : kClipWays) gestures << ClipGesture(way, nullptr);
  return gestures;
}

}  // namespace

TFamily ClipboardFamily() {
  TFamily f;
  f.Name = QStringLiteral("clipboard gestures");
  f.Includes = [](TComponent* c) {
    return dynamic_cast<TCustomEdit*>(c) != nullptr || dynamic_cast<TCustomComboBox*>(c) != nullptr;
  };
  f.Prepare = [](TCase& c) {
    if (auto* combo = c.As<TCustomComboBox>())
      for (const char* s : {"alpha", "beta", "gamma"}) combo->Items()->Add(QString::fromLatin1(s));
  };
  f.Gestures = ClipGestures();
  // The handlers a clipboard command tells: the text's change and the
  // drop-downs' clipboard events.
  f.Sweeps = [](const QString& Event) {
    static const QRegularExpression told(QStringLiteral("^On(Clipboard[A-Za-z]*|[A-Za-z]*Change)$"));
    return told.match(Event).hasMatch();
  };
  f.Unswept.insert(QStringLiteral("TKitGridDropDown.OnGridSearchEditChange"),
                   QStringLiteral("the search edit of the grid in the pop-up: the string grid family sweeps it"));
  f.Unswept.insert(QStringLiteral("TKitTimePickerDropDown.OnTimeChange"),
                   QStringLiteral("told by the arrow keys and the clock, never by the text a paste leaves: the "
                                  "drop-down family sweeps it"));
  f.ExtraEvents = {
      {QStringLiteral("OnClipboardCut"), ExtraEvent(&TKitCustomDropDown::OnClipboardCut)},
      {QStringLiteral("OnClipboardCopy"), ExtraEvent(&TKitCustomDropDown::OnClipboardCopy)},
      {QStringLiteral("OnClipboardPaste"), ExtraEvent(&TKitCustomDropDown::OnClipboardPaste)},
  };
  f.Actions = {
      {QStringLiteral("gives the edit a new window"),
       {},
       [](TCase& c, TObject*) {
         if (auto* w = c.As<TWinControl>()) w->RecreateWnd();
       }},
  };
  // The plain build takes the first two gestures of each event and four
  // more of a fixed sample; the sanitizer build takes them all.
  f.GesturesPerEvent = SanitizedBuild() ? TFamily::kEveryGesture : 2;
  f.SampledGesturesPerEvent = 4;
  f.ActOnLastFiring = true;
  return f;
}

}  // namespace lifetime
