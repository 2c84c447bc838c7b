// The US keyboard layout: scan codes and characters of the virtual keys
// (MapVirtualKey, ToAscii, ToUnicode) and the key-state snapshot
// (GetKeyboardState).

#include <array>

#include "platform/win32/WinUser.h"

namespace {

// One key of the layout: its virtual key, its scan code (0xE0 prefix for
// the extended keys), the character it types alone and with Shift (0: none).
struct TKeyEntry {
  WORD Vk;
  WORD Scan;
  char16_t Plain;
  char16_t Shifted;
};

constexpr WORD Ext(BYTE Code) { return WORD(0xE000 | Code); }

const std::array kLayout = {
    TKeyEntry{VK_ESCAPE, 0x01, 27, 27},
    TKeyEntry{'1', 0x02, u'1', u'!'},
    TKeyEntry{'2', 0x03, u'2', u'@'},
    TKeyEntry{'3', 0x04, u'3', u'#'},
    TKeyEntry{'4', 0x05, u'4', u'$'},
    TKeyEntry{'5', 0x06, u'5', u'%'},
    TKeyEntry{'6', 0x07, u'6', u'^'},
    TKeyEntry{'7', 0x08, u'7', u'&'},
    TKeyEntry{'8', 0x09, u'8', u'*'},
    TKeyEntry{'9', 0x0A, u'9', u'('},
    TKeyEntry{'0', 0x0B, u'0', u')'},
    TKeyEntry{VK_OEM_MINUS, 0x0C, u'-', u'_'},
    TKeyEntry{VK_OEM_PLUS, 0x0D, u'=', u'+'},
    TKeyEntry{VK_BACK, 0x0E, 8, 8},
    TKeyEntry{VK_TAB, 0x0F, 9, 9},
    TKeyEntry{'Q', 0x10, u'q', u'Q'},
    TKeyEntry{'W', 0x11, u'w', u'W'},
    TKeyEntry{'E', 0x12, u'e', u'E'},
    TKeyEntry{'R', 0x13, u'r', u'R'},
    TKeyEntry{'T', 0x14, u't', u'T'},
    TKeyEntry{'Y', 0x15, u'y', u'Y'},
    TKeyEntry{'U', 0x16, u'u', u'U'},
    TKeyEntry{'I', 0x17, u'i', u'I'},
    TKeyEntry{'O', 0x18, u'o', u'O'},
    TKeyEntry{'P', 0x19, u'p', u'P'},
    TKeyEntry{VK_OEM_4, 0x1A, u'[', u'{'},
    TKeyEntry{VK_OEM_6, 0x1B, u']', u'}'},
    TKeyEntry{VK_RETURN, 0x1C, 13, 13},
    TKeyEntry{VK_LCONTROL, 0x1D, 0, 0},
    TKeyEntry{'A', 0x1E, u'a', u'A'},
    TKeyEntry{'S', 0x1F, u's', u'S'},
    TKeyEntry{'D', 0x20, u'd', u'D'},
    TKeyEntry{'F', 0x21, u'f', u'F'},
    TKeyEntry{'G', 0x22, u'g', u'G'},
    TKeyEntry{'H', 0x23, u'h', u'H'},
    TKeyEntry{'J', 0x24, u'j', u'J'},
    TKeyEntry{'K', 0x25, u'k', u'K'},
    TKeyEntry{'L', 0x26, u'l', u'L'},
    TKeyEntry{VK_OEM_1, 0x27, u';', u':'},
    TKeyEntry{VK_OEM_7, 0x28, u'\'', u'"'},
    TKeyEntry{VK_OEM_3, 0x29, u'`', u'~'},
    TKeyEntry{VK_LSHIFT, 0x2A, 0, 0},
    TKeyEntry{VK_OEM_5, 0x2B, u'\\', u'|'},
    TKeyEntry{'Z', 0x2C, u'z', u'Z'},
    TKeyEntry{'X', 0x2D, u'x', u'X'},
    TKeyEntry{'C', 0x2E, u'c', u'C'},
    TKeyEntry{'V', 0x2F, u'v', u'V'},
    TKeyEntry{'B', 0x30, u'b', u'B'},
    TKeyEntry{'N', 0x31, u'n', u'N'},
    TKeyEntry{'M', 0x32, u'm', u'M'},
    TKeyEntry{VK_OEM_COMMA, 0x33, u',', u'<'},
    TKeyEntry{VK_OEM_PERIOD, 0x34, u'.', u'>'},
    TKeyEntry{VK_OEM_2, 0x35, u'/', u'?'},
    TKeyEntry{VK_RSHIFT, 0x36, 0, 0},
    TKeyEntry{VK_MULTIPLY, 0x37, u'*', u'*'},
    TKeyEntry{VK_LMENU, 0x38, 0, 0},
    TKeyEntry{VK_SPACE, 0x39, u' ', u' '},
    TKeyEntry{VK_CAPITAL, 0x3A, 0, 0},
    TKeyEntry{VK_F1, 0x3B, 0, 0},
    TKeyEntry{VK_F2, 0x3C, 0, 0},
    TKeyEntry{VK_F3, 0x3D, 0, 0},
    TKeyEntry{VK_F4, 0x3E, 0, 0},
    TKeyEntry{VK_F5, 0x3F, 0, 0},
    TKeyEntry{VK_F6, 0x40, 0, 0},
    TKeyEntry{VK_F7, 0x41, 0, 0},
    TKeyEntry{VK_F8, 0x42, 0, 0},
    TKeyEntry{VK_F9, 0x43, 0, 0},
    TKeyEntry{VK_F10, 0x44, 0, 0},
    TKeyEntry{VK_NUMLOCK, Ext(0x45), 0, 0},
    TKeyEntry{VK_SCROLL, 0x46, 0, 0},
    // The navigation keys share their scan codes with the keypad's digits:
    // a scan code names the navigation key.
    TKeyEntry{VK_HOME, Ext(0x47), 0, 0},
    TKeyEntry{VK_UP, Ext(0x48), 0, 0},
    TKeyEntry{VK_PRIOR, Ext(0x49), 0, 0},
    TKeyEntry{VK_SUBTRACT, 0x4A, u'-', u'-'},
    TKeyEntry{VK_LEFT, Ext(0x4B), 0, 0},
    TKeyEntry{VK_CLEAR, 0x4C, 0, 0},
    TKeyEntry{VK_RIGHT, Ext(0x4D), 0, 0},
    TKeyEntry{VK_ADD, 0x4E, u'+', u'+'},
    TKeyEntry{VK_END, Ext(0x4F), 0, 0},
    TKeyEntry{VK_DOWN, Ext(0x50), 0, 0},
    TKeyEntry{VK_NEXT, Ext(0x51), 0, 0},
    TKeyEntry{VK_INSERT, Ext(0x52), 0, 0},
    TKeyEntry{VK_DELETE, Ext(0x53), 0, 0},
    TKeyEntry{VK_OEM_102, 0x56, u'\\', u'|'},
    TKeyEntry{VK_F11, 0x57, 0, 0},
    TKeyEntry{VK_F12, 0x58, 0, 0},
    TKeyEntry{VK_RCONTROL, Ext(0x1D), 0, 0},
    TKeyEntry{VK_RMENU, Ext(0x38), 0, 0},
    TKeyEntry{VK_DIVIDE, Ext(0x35), u'/', u'/'},
    TKeyEntry{VK_LWIN, Ext(0x5B), 0, 0},
    TKeyEntry{VK_RWIN, Ext(0x5C), 0, 0},
    TKeyEntry{VK_APPS, Ext(0x5D), 0, 0},
    // Keys whose scan codes name other keys (see NamedByScan).
    TKeyEntry{VK_NUMPAD7, 0x47, u'7', u'7'},
    TKeyEntry{VK_NUMPAD8, 0x48, u'8', u'8'},
    TKeyEntry{VK_NUMPAD9, 0x49, u'9', u'9'},
    TKeyEntry{VK_NUMPAD4, 0x4B, u'4', u'4'},
    TKeyEntry{VK_NUMPAD5, 0x4C, u'5', u'5'},
    TKeyEntry{VK_NUMPAD6, 0x4D, u'6', u'6'},
    TKeyEntry{VK_NUMPAD1, 0x4F, u'1', u'1'},
    TKeyEntry{VK_NUMPAD2, 0x50, u'2', u'2'},
    TKeyEntry{VK_NUMPAD3, 0x51, u'3', u'3'},
    TKeyEntry{VK_NUMPAD0, 0x52, u'0', u'0'},
    TKeyEntry{VK_DECIMAL, 0x53, u'.', u'.'},
    TKeyEntry{VK_SHIFT, 0x2A, 0, 0},
    TKeyEntry{VK_CONTROL, 0x1D, 0, 0},
    TKeyEntry{VK_MENU, 0x38, 0, 0},
};

const TKeyEntry* EntryOfKey(UINT Vk) {
  for (const TKeyEntry& e : kLayout)
    if (e.Vk == Vk) return &e;
  return nullptr;
}

// The key of a scan code: the code as given (with its prefix), else its
// low byte (a keypad scan code without the prefix names the navigation key).
// The keypad's digit keys and the generic modifiers are never the answer:
// their scan codes belong to the navigation keys and the left-hand keys.
bool NamedByScan(WORD Vk) {
  return !((Vk >= VK_NUMPAD0 && Vk <= VK_NUMPAD9) || Vk == VK_DECIMAL || Vk == VK_SHIFT || Vk == VK_CONTROL ||
           Vk == VK_MENU);
}

WORD KeyOfScan(UINT Code) {
  if (Code == 0) return 0;
  for (const TKeyEntry& e : kLayout)
    if (e.Scan == Code && NamedByScan(e.Vk)) return e.Vk;
  for (const TKeyEntry& e : kLayout)
    if ((e.Scan & 0xFF) == (Code & 0xFF) && NamedByScan(e.Vk)) return e.Vk;
  return 0;
}

WORD GenericKey(WORD Vk) {
  switch (Vk) {
    case VK_LSHIFT: case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL: case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU: case VK_RMENU: return VK_MENU;
    default: return Vk;
  }
}

bool Down(const BYTE* State, int Vk) { return (State[Vk] & 0x80) != 0; }

// The character of a key with the given states, -1 for none.
int CharOfKey(UINT Vk, const BYTE* State) {
  const bool shift = Down(State, VK_SHIFT) || Down(State, VK_LSHIFT) || Down(State, VK_RSHIFT);
  const bool ctrl = Down(State, VK_CONTROL) || Down(State, VK_LCONTROL) || Down(State, VK_RCONTROL);
  const bool alt = Down(State, VK_MENU) || Down(State, VK_LMENU) || Down(State, VK_RMENU);
  const bool caps = (State[VK_CAPITAL] & 0x01) != 0;
  if (ctrl && alt) return -1;  // the US layout has no AltGr characters
  if (ctrl) {
    if (Vk >= 'A' && Vk <= 'Z') return int(Vk - 'A' + 1);
    switch (Vk) {
      case VK_RETURN: return 10;
      case VK_BACK: return 127;
      case VK_OEM_4: return 27;
      case VK_OEM_5: return 28;
      case VK_OEM_6: return 29;
      case VK_CANCEL: return 3;
      case VK_SPACE: return ' ';
      case '6': return shift ? 30 : -1;
      case VK_OEM_MINUS: return shift ? 31 : -1;
      default: return -1;
    }
  }
  const TKeyEntry* e = EntryOfKey(Vk);
  if (!e || e->Plain == 0) return -1;
  if (Vk >= 'A' && Vk <= 'Z') return (shift != caps) ? e->Shifted : e->Plain;
  return shift ? e->Shifted : e->Plain;
}

}  // namespace

UINT MapVirtualKey(UINT uCode, UINT uMapType) {
  switch (uMapType) {
    case MAPVK_VK_TO_VSC:
    case MAPVK_VK_TO_VSC_EX: {
      const TKeyEntry* e = EntryOfKey(uCode);
      if (!e) return 0;
      return uMapType == MAPVK_VK_TO_VSC ? UINT(e->Scan & 0xFF) : UINT(e->Scan);
    }
    case MAPVK_VSC_TO_VK: return GenericKey(KeyOfScan(uCode));
    case MAPVK_VSC_TO_VK_EX: return KeyOfScan(uCode);
    case MAPVK_VK_TO_CHAR: {
      const TKeyEntry* e = EntryOfKey(uCode);
      if (!e || e->Plain == 0) return 0;
      if (uCode >= 'A' && uCode <= 'Z') return e->Shifted;  // letters answer upper case
      return e->Plain;
    }
    default: return 0;
  }
}

BOOL GetKeyboardState(BYTE* lpKeyState) {
  if (!lpKeyState) return FALSE;
  for (int vk = 0; vk < 256; ++vk) {
    const SHORT s = GetKeyState(vk);
    lpKeyState[vk] = BYTE((s < 0 ? 0x80 : 0) | (s & 1));
  }
  return TRUE;
}

int ToAscii(UINT uVirtKey, UINT, const BYTE* lpKeyState, WORD* lpChar, UINT) {
  if (!lpKeyState || !lpChar || uVirtKey > 255) return 0;
  const int ch = CharOfKey(uVirtKey, lpKeyState);
  if (ch < 0) return 0;
  lpChar[0] = WORD(ch);
  return 1;
}

int ToUnicode(UINT wVirtKey, UINT, const BYTE* lpKeyState, LPWSTR pwszBuff, int cchBuff, UINT) {
  if (!lpKeyState || !pwszBuff || cchBuff < 1 || wVirtKey > 255) return 0;
  const int ch = CharOfKey(wVirtKey, lpKeyState);
  if (ch < 0) return 0;
  pwszBuff[0] = WCHAR(ch);
  if (cchBuff > 1) pwszBuff[1] = 0;
  return 1;
}
