// Every drop-down's keys reach its OnKeyDown before they act: a generated
// check over every creatable drop-down class (found by reflection), with
// the editor enabled and disabled, and every key of the list below. A first
// run without a handler finds the keys a class acts on (its text, value,
// caret, opening or any published setting changes); then, on a fresh
// control, a handler that zeroes the key must stop each of them, leaving the
// control as the key found it. The keys the drop-down's keyboard takes
// before its key event by rule are named with their reason.

#include <QStringList>
#include <vector>

#include "dropdowns/KitMemberDropDowns.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/TypInfo.h"
#include "tests/dropdowns/DropDownTestSupport.h"

using namespace vcltest;
using namespace droptest;

namespace {

struct TKeyEventCase {
  const char* Name;
  WORD Vk;
  TShiftState Shift;
};

const TKeyEventCase kKeyEventKeys[] = {
    {"Up", VK_UP, {}},
    {"Down", VK_DOWN, {}},
    {"Left", VK_LEFT, {}},
    {"Right", VK_RIGHT, {}},
    {"Home", VK_HOME, {}},
    {"End", VK_END, {}},
    {"PageUp", VK_PRIOR, {}},
    {"PageDown", VK_NEXT, {}},
    {"Shift+Left", VK_LEFT, TShiftState{ssShift}},
    {"Shift+Home", VK_HOME, TShiftState{ssShift}},
    {"Delete", VK_DELETE, {}},
    {"Enter", VK_RETURN, {}},
    {"Escape", VK_ESCAPE, {}},
    {"F4", VK_F4, {}},
    {"Alt+Down", VK_DOWN, TShiftState{ssAlt}},
    {"Alt+Up", VK_UP, TShiftState{ssAlt}},
    {"Ctrl+A", 'A', TShiftState{ssCtrl}},
};

// Keys the drop-down's keyboard takes before the edit's own handling, which
// fires the key event, by rule: with the editor disabled Enter, Escape and
// F4 (closing, cancelling, toggling); with it enabled Ctrl+A (the value
// selected without Prefix and Suffix) and Escape on a closed drop-down that
// can undo (the value selected and the modification forgotten, as a dialog
// key, before any key-down).
// The calculator takes Enter's character (not its key-down) in its own key
// press: the result is completed as a typed "=" would complete it.
bool TakenBeforeTheKeyEventByRule(const QString& Class, bool EditorEnabled, const TKeyEventCase& Key) {
  if (Class == QStringLiteral("TKitCalculatorDropdown") && EditorEnabled && Key.Vk == VK_RETURN) return true;
  if (!EditorEnabled)
    return Key.Shift.Empty() && (Key.Vk == VK_RETURN || Key.Vk == VK_ESCAPE || Key.Vk == VK_F4);
  return (Key.Vk == 'A' && Key.Shift == TShiftState{ssCtrl}) || (Key.Vk == VK_ESCAPE && Key.Shift.Empty());
}

class DropDownKeyEvent : public DropDownFormTest {
 public:
  // A fresh control of Class on the form, focused, holding a value its
  // keys can move (the caret in the middle of it).
  TKitCustomDropDown* Place(const TClassInfo* Class, bool EditorEnabled) {
    auto* d = static_cast<TKitCustomDropDown*>(Class->CreateOwned(Form.get()));
    d->SetParent(Form.get());
    d->SetBounds(80, 120, 180, 21);
    d->SetTabStop(true);
    if (auto* t = dynamic_cast<TKitTrackBarDropDown*>(d)) t->SetPosition(5);
    else d->SetText(QStringLiteral("5"));
    d->SetEditorEnabled(EditorEnabled);
    d->SetFocus();
    Pump();
    if (EditorEnabled) {
      d->SetSelStart(std::max(0, int(d->Text().size()) / 2));
      d->SetSelLength(0);
    }
    return d;
  }

  // What a person sees of the control and every simple published setting.
  static QStringList State(TKitCustomDropDown* D) {
    QStringList s;
    s << QStringLiteral("Text=") + D->Text() << QStringLiteral("DroppedDown=%1").arg(D->DroppedDown())
      << QStringLiteral("Sel=%1+%2").arg(D->SelStart()).arg(D->SelLength());
    for (const TPropInfo* p : GetPropList(D)) {
      const TTypeKind kind = p->Kind();
      if (kind == tkClass || kind == tkMethod || !p->HasGetter()) continue;
      s << p->Name() + u'=' + GetPropValue(D, p).toString();
    }
    return s;
  }

  static QString Diff(const QStringList& A, const QStringList& B) {
    QStringList out;
    for (int i = 0; i < std::min(A.size(), B.size()); ++i)
      if (A[i] != B[i]) out << A[i] + QStringLiteral(" -> ") + B[i];
    return out.join(QStringLiteral("; "));
  }

  void Finish(TKitCustomDropDown* D) {
    const TComponentGuard alive(D);
    if (alive && D->DroppedDown()) D->HideDropDown(true);
    Pump();
    if (alive) delete D;
    Clock->Advance(1000);
    Pump();
  }
};

}  // namespace

TEST_F(DropDownKeyEvent, AHandlerThatZeroesTheKeyStopsEveryKeyADropDownActsOn) {
  // The drop-down classes: the creatable controls whose instances are drop-downs.
  const TClassInfo* control = ClassInfo<TComponent>();
  std::vector<const TClassInfo*> dropDowns;
  for (const TClassInfo* cls : GetClassList()) {
    if (!cls->InheritsFrom(control) || !cls->CanCreate() || !cls->TakesOwner()) continue;
    if (cls == control) continue;
    // Some parts take only an owner of their own kind (no drop-down does).
    TComponent* made = nullptr;
    try {
      made = static_cast<TComponent*>(cls->CreateOwned(Form.get()));
    } catch (const Exception&) {
      continue;
    }
    if (dynamic_cast<TKitCustomDropDown*>(made)) dropDowns.push_back(cls);
    delete made;
  }
  int classes = 0, acted = 0;
  for (const TClassInfo* cls : dropDowns) {
    ++classes;
    SCOPED_TRACE(cls->ClassName().toStdString());
    for (const bool editorEnabled : {true, false}) {
      for (const TKeyEventCase& key : kKeyEventKeys) {
        if (TakenBeforeTheKeyEventByRule(cls->ClassName(), editorEnabled, key)) continue;
        const std::string where = cls->ClassName().toStdString() + (editorEnabled ? ", editor" : ", no editor") +
                                  ", " + key.Name;
        SCOPED_TRACE(where);
        // Without a handler: does the key act?
        TKitCustomDropDown* d = Place(cls, editorEnabled);
        const QStringList before = State(d);
        Key(key.Vk, key.Shift);
        Pump();
        const QStringList after = State(d);
        Finish(d);
        if (after == before) continue;
        ++acted;
        // With a handler that zeroes it: nothing of it happens.
        d = Place(cls, editorEnabled);
        int seen = 0;
        d->OnKeyDown = [&seen, &key](TObject*, Word& Key, TShiftState) {
          if (Key == key.Vk) ++seen;
          Key = 0;
        };
        const QStringList start = State(d);
        Key(key.Vk, key.Shift);
        Pump();
        const QStringList end = State(d);
        EXPECT_GE(seen, 1) << "the key never reached OnKeyDown";
        EXPECT_TRUE(end == start) << "acted on although OnKeyDown zeroed it: " << Diff(start, end).toStdString()
                              << " (unhandled it acted: " << Diff(before, after).toStdString() << ")";
        Finish(d);
      }
    }
  }
  EXPECT_GE(classes, 10);
  EXPECT_GT(acted, 0);
}
