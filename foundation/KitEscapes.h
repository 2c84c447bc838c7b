#pragma once
// The backslash escapes of JSON texts, decoded in one place for every kind
// of character the texts come as: \\ \/ \b \f \n \r \t and \uXXXX (four
// hexadecimal digits). A quote is never escaped by a backslash here: the
// writer escapes it as \u0022.

#include <QString>
#include <cstdint>

#include "platform/rtl/SysUtils.h"

namespace kitescapes {

// The value of a hexadecimal digit, or -1.
constexpr int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// Decodes the Length characters at From, from Start on, into Out (room for
// Length - Start characters: decoding never lengthens a text); answers the
// end of the output. A character outside an escape becomes AToChar(c).
// A backslash at the end raises "Unexpected end of string", any other
// escape than the ones above "Invalid code at position N", N the position
// of the character after the backslash.
template <class TChar, class TToChar>
char16_t* DecodeEscapes(const TChar* AFrom, qsizetype ALength, qsizetype AStart, char16_t* AOut, TToChar AToChar) {
  qsizetype i = AStart;
  while (i < ALength) {
    const TChar c = AFrom[i];
    if (c != TChar('\\')) {
      *AOut++ = AToChar(c);
      ++i;
      continue;
    }
    if (i + 1 >= ALength) throw Exception(QStringLiteral("Unexpected end of string"));
    char16_t decoded = 0;
    int consumed = 2;
    switch (AFrom[i + 1]) {
      case TChar('\\'): decoded = u'\\'; break;
      case TChar('/'): decoded = u'/'; break;
      case TChar('b'): decoded = 0x08; break;
      case TChar('f'): decoded = 0x0C; break;
      case TChar('n'): decoded = 0x0A; break;
      case TChar('r'): decoded = 0x0D; break;
      case TChar('t'): decoded = 0x09; break;
      case TChar('u'): {
        int value = -1;
        if (i + 5 < ALength) {
          value = 0;
          for (int k = 2; k < 6 && value >= 0; ++k) {
            const int digit = HexDigit(static_cast<char16_t>(AFrom[i + k]));
            value = digit < 0 ? -1 : value * 16 + digit;
          }
        }
        if (value >= 0) {
          decoded = static_cast<char16_t>(value);
          consumed = 6;
          break;
        }
        [[fallthrough]];
      }
      default:
        throw Exception(Format(QStringLiteral("Invalid code at position %s"), {QString::number(i + 1)}));
    }
    *AOut++ = decoded;
    i += consumed;
  }
  return AOut;
}

}  // namespace kitescapes
