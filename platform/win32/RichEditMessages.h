#pragma once
// The rich edit control's messages, notifications and records, with their
// documented values: the character formats of the selection (CHARFORMAT2,
// the CFM_ mask and CFE_ effects), the event mask that asks for
// notifications (ENM_), the selection as a character range, the selection
// change and the request to resize (EN_SELCHANGE, EN_REQUESTRESIZE, sent to
// the parent as WM_NOTIFY).
//
// Rules of the records:
// - CHARFORMATW is the record without the CHARFORMAT2 additions; a sender
//   sets cbSize to the size of the record it passes (sizeof(CHARFORMATW) or
//   sizeof(CHARFORMAT2W)), and the control reads and writes only that much.
// - yHeight and yOffset are in twips (1/1440 inch); a positive yOffset
//   raises the text above the base line, a negative one lowers it.
// - Character positions count a paragraph break as one character.
//
// Not covered: the messages the platform's rich edit does not answer
// (paragraph formats, streaming callbacks, OLE objects, find and replace,
// zoom, the undo limit); they answer 0.

#include "platform/win32/Messages.h"
#include "platform/win32/WinTypes.h"

inline constexpr UINT EM_EXGETSEL = WM_USER + 52;
inline constexpr UINT EM_EXSETSEL = WM_USER + 55;
inline constexpr UINT EM_GETCHARFORMAT = WM_USER + 58;
inline constexpr UINT EM_GETEVENTMASK = WM_USER + 59;
inline constexpr UINT EM_REQUESTRESIZE = WM_USER + 65;
inline constexpr UINT EM_SETCHARFORMAT = WM_USER + 68;
inline constexpr UINT EM_SETEVENTMASK = WM_USER + 69;

// Notification codes (WM_NOTIFY).
inline constexpr UINT EN_REQUESTRESIZE = 0x0701;
inline constexpr UINT EN_SELCHANGE = 0x0702;

// Event mask.
inline constexpr DWORD ENM_NONE = 0x00000000;
inline constexpr DWORD ENM_CHANGE = 0x00000001;
inline constexpr DWORD ENM_REQUESTRESIZE = 0x00040000;
inline constexpr DWORD ENM_SELCHANGE = 0x00080000;

// EM_SETCHARFORMAT / EM_GETCHARFORMAT targets (WParam).
inline constexpr WPARAM SCF_DEFAULT = 0x0000;
inline constexpr WPARAM SCF_SELECTION = 0x0001;
inline constexpr WPARAM SCF_ALL = 0x0004;

// Which members of a character format are valid.
inline constexpr DWORD CFM_BOLD = 0x00000001;
inline constexpr DWORD CFM_ITALIC = 0x00000002;
inline constexpr DWORD CFM_UNDERLINE = 0x00000004;
inline constexpr DWORD CFM_STRIKEOUT = 0x00000008;
inline constexpr DWORD CFM_SUBSCRIPT = 0x00030000;
inline constexpr DWORD CFM_SUPERSCRIPT = CFM_SUBSCRIPT;
inline constexpr DWORD CFM_BACKCOLOR = 0x04000000;
inline constexpr DWORD CFM_OFFSET = 0x10000000;
inline constexpr DWORD CFM_FACE = 0x20000000;
inline constexpr DWORD CFM_COLOR = 0x40000000;
inline constexpr DWORD CFM_SIZE = 0x80000000;

// Character effects.
inline constexpr DWORD CFE_BOLD = 0x00000001;
inline constexpr DWORD CFE_ITALIC = 0x00000002;
inline constexpr DWORD CFE_UNDERLINE = 0x00000004;
inline constexpr DWORD CFE_STRIKEOUT = 0x00000008;
inline constexpr DWORD CFE_SUBSCRIPT = 0x00010000;
inline constexpr DWORD CFE_SUPERSCRIPT = 0x00020000;
inline constexpr DWORD CFE_AUTOBACKCOLOR = CFM_BACKCOLOR;
inline constexpr DWORD CFE_AUTOCOLOR = CFM_COLOR;

// Selection types of EN_SELCHANGE.
inline constexpr WORD SEL_EMPTY = 0x0000;
inline constexpr WORD SEL_TEXT = 0x0001;

inline constexpr int RICH_LF_FACESIZE = 32;

struct CHARFORMATW {
  UINT cbSize;
  DWORD dwMask;
  DWORD dwEffects;
  LONG yHeight;
  LONG yOffset;
  COLORREF crTextColor;
  BYTE bCharSet;
  BYTE bPitchAndFamily;
  char16_t szFaceName[RICH_LF_FACESIZE];
};

struct CHARFORMAT2W : CHARFORMATW {
  WORD wWeight;
  SHORT sSpacing;
  COLORREF crBackColor;
  DWORD lcid;
  DWORD dwReserved;
  SHORT sStyle;
  WORD wKerning;
  BYTE bUnderlineType;
  BYTE bAnimation;
  BYTE bRevAuthor;
  BYTE bReserved1;
};

struct CHARRANGE {
  LONG cpMin;
  LONG cpMax;  // -1 with cpMin 0: the whole text
};

struct SELCHANGE {
  NMHDR nmhdr;
  CHARRANGE chrg;
  WORD seltyp;
};

struct REQRESIZE {
  NMHDR nmhdr;
  RECT rc;  // the window rectangle the content asks for (client coordinates)
};

static_assert(sizeof(CHARFORMATW) == 92, "CHARFORMATW keeps its documented size");
