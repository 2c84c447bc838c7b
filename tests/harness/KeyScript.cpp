/*
 * Turns a key script string into input: each character is looked up in a table of control codes, a
 * match is pressed as its key with modifiers (or as a keypad key), and any other character is
 * typed as text, with the queue pumped after each. The same table turns a script into readable
 * text by replacing each code with its bracketed name.
 */
#include "tests/harness/KeyScript.h"

#include "tests/harness/Harness.h"

namespace vcltest {

namespace {

struct TScriptKey {
  char16_t Code;
  WORD Vk;
  TShiftState Shift;
  const char* Name;
  // When set, KeyScript presses Vk through KeypadKey and does not use Shift.
  bool Keypad = false;
};

const TScriptKey kScriptKeys[] = {
    {8, VK_BACK, {}, "<Back>"},
    {0x7f, VK_DELETE, {}, "<Del>"},
    {1, VK_HOME, {}, "<Home>"},
    {2, VK_END, {}, "<End>"},
    {3, VK_LEFT, {}, "<Left>"},
    {4, VK_RIGHT, {}, "<Right>"},
    {5, VK_END, TShiftState{ssShift}, "<Shift+End>"},
    {6, VK_HOME, TShiftState{ssShift}, "<Shift+Home>"},
    {7, 'A', TShiftState{ssCtrl}, "<Ctrl+A>"},
    {9, VK_TAB, {}, "<Tab>"},
    {0x0e, 'X', TShiftState{ssCtrl}, "<Ctrl+X>"},
    {0x0f, VK_DELETE, TShiftState{ssShift}, "<Shift+Del>"},
    {0x10, VK_BACK, TShiftState{ssCtrl}, "<Ctrl+Back>"},
    {0x11, VK_DELETE, TShiftState{ssCtrl}, "<Ctrl+Del>"},
    {0x12, 'Z', TShiftState{ssCtrl}, "<Ctrl+Z>"},
    {0x13, 'C', TShiftState{ssCtrl}, "<Ctrl+C>"},
    {0x14, 'V', TShiftState{ssCtrl}, "<Ctrl+V>"},
    {0x15, VK_INSERT, TShiftState{ssShift}, "<Shift+Ins>"},
    {0x16, VK_DECIMAL, {}, "<KeypadDec>", true},
    {0x17, VK_RETURN, TShiftState{ssCtrl}, "<Ctrl+Enter>"},
    {0x18, 'I', TShiftState{ssCtrl}, "<Ctrl+I>"},
    {0x19, VK_RIGHT, TShiftState{ssShift}, "<Shift+Right>"},
    {0x1a, VK_LEFT, TShiftState{ssShift}, "<Shift+Left>"},
    {0x1b, 'B', TShiftState{ssCtrl}, "<Ctrl+B>"},
    {0x1c, VK_DELETE, TShiftState{ssCtrl, ssShift}, "<Ctrl+Shift+Del>"},
    {0x1d, VK_LEFT, TShiftState{ssCtrl}, "<Ctrl+Left>"},
    {0x1e, VK_UP, {}, "<Up>"},
};

// Linear search that returns the first entry whose code equals the character, or nullptr, which
// leaves the character to be typed as it stands.
const TScriptKey* ScriptKey(QChar C) {
  for (const TScriptKey& k : kScriptKeys)
    if (k.Code == C.unicode()) return &k;
  return nullptr;
}

}  // namespace

void KeyScript(const QString& Keys) {
  for (QChar c : Keys) {
    if (const TScriptKey* k = ScriptKey(c)) {
      if (k->Keypad) KeypadKey(k->Vk);
      else Key(k->Vk, k->Shift);
    } else {
      Type(QString(c));
    }
    // Pumping after every character lets each key's handlers run before the next key arrives.
    Pump();
  }
}

QString ReadableKeyScript(const QString& Keys) {
  QString out;
  for (QChar c : Keys) {
    // For example, "12\b5" becomes "12<Back>5".
    if (const TScriptKey* k = ScriptKey(c)) out += QLatin1String(k->Name);
    else out += c;
  }
  return out;
}

}  // namespace vcltest
