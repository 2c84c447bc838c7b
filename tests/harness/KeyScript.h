#pragma once
// Key scripts: the typed-input walks write what a person types as one
// string, printable characters typed as they stand and each editing key as
// one control character, so that a table or a generator can hold whole
// gestures ("12\b5\x01-" types 12, Backspace, 5, Home, a minus). One code
// list for every walk:
//
//   \b   Backspace            \x0e Ctrl+X            \x17 Ctrl+Enter
//   \x7f Delete               \x0f Shift+Delete      \x18 Ctrl+I
//   \x01 Home                 \x10 Ctrl+Backspace    \x19 Shift+Right
//   \x02 End                  \x11 Ctrl+Delete       \x1a Shift+Left
//   \x03 Left                 \x12 Ctrl+Z            \x1b Ctrl+B
//   \x04 Right                \x13 Ctrl+C            \x1c Ctrl+Shift+Delete
//   \x05 Shift+End            \x14 Ctrl+V            \x1d Ctrl+Left
//   \x06 Shift+Home           \x15 Shift+Insert      \x1e Up
//   \x07 Ctrl+A               \x16 the keypad's decimal key
//   \t   Tab
//
// Any other character is typed (Type). The framework's queue is pumped
// after each key, as the window system delivers one key at a time.

#include <QString>

namespace vcltest {

// Presses the keys of Keys in order.
void KeyScript(const QString& Keys);
// Keys written for a failure message: "12<Back>5<Home>-".
QString ReadableKeyScript(const QString& Keys);

}  // namespace vcltest
