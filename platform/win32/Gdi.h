/*
 * Declares the GDI and user32 drawing interface that the rest of the program calls as it would
 * call Windows. Most functions take an HDC; the pen, brush, font, bitmap and clip region selected
 * into it, the attributes set by the Set calls and its logical-to-device mapping decide where and
 * how each drawing call lands on the DC's image. Objects come from the Create functions and are
 * put into a DC with SelectObject, which returns the object it replaces so that it can be put back
 * before DeleteObject frees the new one. CreateImageDC, GetDCImage, GetBitmapImage,
 * CreateBitmapFromImage and PaintWithQt pass pixels and painting between Qt images or painters and
 * these handles. DrawTextW and DrawTextExW lay text out with the DC's font, character extra,
 * background mode and mapping, and only measure it under DT_CALCRECT.
 */
#pragma once
// GDI of the platform layer: device contexts over QImage surfaces, GDI
// objects (pens, brushes, fonts, bitmaps, regions) in a handle table with
// generations, drawing with GDI's pixel rules, text output and measuring,
// clipping, paths, blits, mapping modes, and the painting routines of user32
// (DrawText, DrawEdge, DrawFrameControl, DrawFocusRect, system colours).
//
// Names, structures and constant values are those of the Win32 API, written
// here from its public documentation. Text functions take UTF-16 (WCHAR is
// char16_t); the unsuffixed names are the wide entry points.
//
// Pixel model: integer coordinates address pixel centres. Closed shapes given
// by a bounding rectangle leave out its right and bottom edges, lines leave
// out their last pixel. Pixels written by GDI drawing are opaque; SRCCOPY and
// AlphaBlend carry the source alpha.
//
// Not covered (logged when asked for): GM_ADVANCED is kept by
// SetGraphicsMode, but drawing follows the compatible mode's rules and there
// are no world transforms (tf.gdi); ExtTextOut refuses ETO_GLYPH_INDEX, and
// a font's character set does not choose its family, its face name and
// pitch do (tf.text).

#include <functional>

#include "platform/win32/WinTypes.h"

// These Qt classes appear only by pointer, by reference or as declared return types, so forward
// declarations are enough and including this header pulls in no Qt headers.
class QFont;
class QImage;
class QPainter;
class QRegion;

// ---------------------------------------------------------------------------
// Objects

inline constexpr int WHITE_BRUSH = 0;
// Indices for GetStockObject. HOLLOW_BRUSH is the same index as NULL_BRUSH, and no index 9 is
// defined.
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int OEM_FIXED_FONT = 10;
inline constexpr int ANSI_FIXED_FONT = 11;
inline constexpr int ANSI_VAR_FONT = 12;
// DrawTextCore uses this stock font under DT_INTERNAL: it measures with the font's instance at the
// DC's vertical scale and swaps the font into the DC's state while drawing.
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEVICE_DEFAULT_FONT = 14;
inline constexpr int DEFAULT_PALETTE = 15;
inline constexpr int SYSTEM_FIXED_FONT = 16;
inline constexpr int DEFAULT_GUI_FONT = 17;
// DC_BRUSH and DC_PEN take their colour from the DC itself, as set by SetDCBrushColor and
// SetDCPenColor, so selecting one once lets later colour changes apply without new objects.
inline constexpr int DC_BRUSH = 18;
inline constexpr int DC_PEN = 19;

// Kinds reported by GetObjectType; GetCurrentObject takes the kinds a DC holds selected.
inline constexpr DWORD OBJ_PEN = 1;
inline constexpr DWORD OBJ_BRUSH = 2;
inline constexpr DWORD OBJ_DC = 3;
inline constexpr DWORD OBJ_METADC = 4;
inline constexpr DWORD OBJ_PAL = 5;
inline constexpr DWORD OBJ_FONT = 6;
inline constexpr DWORD OBJ_BITMAP = 7;
inline constexpr DWORD OBJ_REGION = 8;
inline constexpr DWORD OBJ_METAFILE = 9;
inline constexpr DWORD OBJ_MEMDC = 10;
inline constexpr DWORD OBJ_EXTPEN = 11;
inline constexpr DWORD OBJ_ENHMETADC = 12;
inline constexpr DWORD OBJ_ENHMETAFILE = 13;
inline constexpr DWORD OBJ_COLORSPACE = 14;

// A handle with all bits set. GDI_ERROR is the same bit pattern read as an int, that is -1, for
// functions that return int.
inline const HGDIOBJ HGDI_ERROR = reinterpret_cast<HGDIOBJ>(~uintptr_t(0));
inline constexpr int GDI_ERROR = int(0xFFFFFFFF);

// Pens
inline constexpr DWORD PS_SOLID = 0;
inline constexpr DWORD PS_DASH = 1;
inline constexpr DWORD PS_DOT = 2;
inline constexpr DWORD PS_DASHDOT = 3;
inline constexpr DWORD PS_DASHDOTDOT = 4;
inline constexpr DWORD PS_NULL = 5;
inline constexpr DWORD PS_INSIDEFRAME = 6;
inline constexpr DWORD PS_USERSTYLE = 7;
inline constexpr DWORD PS_ALTERNATE = 8;
// A pen style packs four fields, each read through its mask. For example, PS_GEOMETRIC |
// PS_ENDCAP_FLAT | PS_JOIN_MITER | PS_DASH is 0x00012201, whose type, join, cap and style parts
// are 0x10000, 0x2000, 0x200 and 0x1.
inline constexpr DWORD PS_STYLE_MASK = 0x0000000F;
// The round cap, the round join and PS_COSMETIC are all 0. A test such as (style &
// PS_ENDCAP_ROUND) is therefore always false; compare the masked field instead.
inline constexpr DWORD PS_ENDCAP_ROUND = 0x00000000;
inline constexpr DWORD PS_ENDCAP_SQUARE = 0x00000100;
inline constexpr DWORD PS_ENDCAP_FLAT = 0x00000200;
inline constexpr DWORD PS_ENDCAP_MASK = 0x00000F00;
inline constexpr DWORD PS_JOIN_ROUND = 0x00000000;
inline constexpr DWORD PS_JOIN_BEVEL = 0x00001000;
inline constexpr DWORD PS_JOIN_MITER = 0x00002000;
inline constexpr DWORD PS_JOIN_MASK = 0x0000F000;
inline constexpr DWORD PS_COSMETIC = 0x00000000;
inline constexpr DWORD PS_GEOMETRIC = 0x00010000;
inline constexpr DWORD PS_TYPE_MASK = 0x000F0000;

struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;  // only x is used
  COLORREF lopnColor;
};

// GetObject fills this for extended pens. elpStyleEntry is declared with one entry, but a
// PS_USERSTYLE pen has elpNumEntries entries laid out past it, so the buffer must be sized for all
// of them.
struct EXTLOGPEN {
  DWORD elpPenStyle;
  DWORD elpWidth;
  UINT elpBrushStyle;
  COLORREF elpColor;
  UINT_PTR elpHatch;
  DWORD elpNumEntries;
  DWORD elpStyleEntry[1];
};

// Brushes
inline constexpr UINT BS_SOLID = 0;
// Values for LOGBRUSH.lbStyle; BS_HOLLOW and BS_NULL are one value.
inline constexpr UINT BS_NULL = 1;
inline constexpr UINT BS_HOLLOW = BS_NULL;
inline constexpr UINT BS_HATCHED = 2;
inline constexpr UINT BS_PATTERN = 3;
inline constexpr UINT BS_INDEXED = 4;
inline constexpr UINT BS_DIBPATTERN = 5;
inline constexpr UINT BS_DIBPATTERNPT = 6;
inline constexpr UINT BS_PATTERN8X8 = 7;
inline constexpr UINT BS_DIBPATTERN8X8 = 8;

// Hatch styles for CreateHatchBrush, or for lbHatch when lbStyle is BS_HATCHED.
inline constexpr int HS_HORIZONTAL = 0;
inline constexpr int HS_VERTICAL = 1;
inline constexpr int HS_FDIAGONAL = 2;
inline constexpr int HS_BDIAGONAL = 3;
inline constexpr int HS_CROSS = 4;
inline constexpr int HS_DIAGCROSS = 5;

struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  UINT_PTR lbHatch;  // hatch style, or the HBITMAP of a BS_PATTERN brush
};

// Fonts
inline constexpr int LF_FACESIZE = 32;

inline constexpr LONG FW_DONTCARE = 0;
inline constexpr LONG FW_THIN = 100;
inline constexpr LONG FW_EXTRALIGHT = 200;
inline constexpr LONG FW_LIGHT = 300;
inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_MEDIUM = 500;
inline constexpr LONG FW_SEMIBOLD = 600;
inline constexpr LONG FW_BOLD = 700;
inline constexpr LONG FW_EXTRABOLD = 800;
inline constexpr LONG FW_HEAVY = 900;

inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE SYMBOL_CHARSET = 2;
inline constexpr BYTE OEM_CHARSET = 255;

inline constexpr BYTE OUT_DEFAULT_PRECIS = 0;
inline constexpr BYTE OUT_TT_PRECIS = 4;
inline constexpr BYTE OUT_TT_ONLY_PRECIS = 7;
inline constexpr BYTE CLIP_DEFAULT_PRECIS = 0;

inline constexpr BYTE DEFAULT_QUALITY = 0;
inline constexpr BYTE DRAFT_QUALITY = 1;
inline constexpr BYTE PROOF_QUALITY = 2;
inline constexpr BYTE NONANTIALIASED_QUALITY = 3;
inline constexpr BYTE ANTIALIASED_QUALITY = 4;
inline constexpr BYTE CLEARTYPE_QUALITY = 5;
inline constexpr BYTE CLEARTYPE_NATURAL_QUALITY = 6;

// lfPitchAndFamily ORs one pitch from the low bits with one family from the high nibble; for
// example, FIXED_PITCH | FF_MODERN is 0x31.
inline constexpr BYTE DEFAULT_PITCH = 0;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;
inline constexpr BYTE FF_DONTCARE = 0x00;
inline constexpr BYTE FF_ROMAN = 0x10;
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr BYTE FF_MODERN = 0x30;
inline constexpr BYTE FF_SCRIPT = 0x40;
inline constexpr BYTE FF_DECORATIVE = 0x50;

// tmPitchAndFamily bits; note that TMPF_FIXED_PITCH set means a variable-pitch font.
inline constexpr BYTE TMPF_FIXED_PITCH = 0x01;
inline constexpr BYTE TMPF_VECTOR = 0x02;
inline constexpr BYTE TMPF_TRUETYPE = 0x04;
inline constexpr BYTE TMPF_DEVICE = 0x08;

// lfFaceName holds at most LF_FACESIZE UTF-16 units including the terminator, so a face name has
// at most 31 characters.
struct LOGFONTW {
  LONG lfHeight;       // < 0: character height in pixels; > 0: cell height; 0: default
  LONG lfWidth;        // average character width, 0 for the natural width
  // DrawTextCore draws no prefix underlines when the selected font's escapement is not 0, except
  // under DT_INTERNAL, which swaps in the system font.
  LONG lfEscapement;   // tenths of degrees, counter-clockwise
  LONG lfOrientation;  // tenths of degrees
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[LF_FACESIZE];
};
using LOGFONT = LOGFONTW;

// DrawTextCore reads these from the font instance in device pixels. Lines are tmHeight apart, plus
// tmExternalLeading under DT_EXTERNALLEADING, and a prefix underline lies below the line's top by
// tmAscent plus the font's underline position, at least 1.
struct TEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  // Tab stops are counted in this width: with the default of 8 and an average width of 8 pixels, a
  // stop falls every 64 pixels.
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};
using TEXTMETRIC = TEXTMETRICW;

// Bitmaps
struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  // Bytes from one row to the next, which can exceed bmWidth times the bytes per pixel because
  // rows are padded.
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // > 0: bottom-up rows; < 0: top-down rows
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};

// Stored blue first: read as a little-endian 32-bit word it is 0x00RRGGBB, the reverse of
// COLORREF's 0x00BBGGRR.
struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

// bmiColors is declared with one entry. A colour table of more entries, or the three DWORD masks
// of BI_BITFIELDS, follows the header in the same block.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

// Layout for a DIB section: the BITMAP part, the header it was made from, its colour masks for
// BI_BITFIELDS, and the section handle and offset given to CreateDIBSection.
struct DIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
};

inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_RLE8 = 1;
inline constexpr DWORD BI_RLE4 = 2;
inline constexpr DWORD BI_BITFIELDS = 3;
// With DIB_RGB_COLORS the colour table holds RGBQUADs; with DIB_PAL_COLORS it holds 16-bit indices
// into the DC's palette.
inline constexpr UINT DIB_RGB_COLORS = 0;
inline constexpr UINT DIB_PAL_COLORS = 1;

// Object functions
HGDIOBJ GetStockObject(int i);
// Returns the object of the same kind that the DC held, which should be selected back before the
// new one is deleted.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
BOOL DeleteObject(HGDIOBJ ho);
DWORD GetObjectType(HGDIOBJ h);
// c is the size in bytes of the buffer at pv. The structure written depends on the handle's kind:
// LOGPEN, EXTLOGPEN, LOGBRUSH, LOGFONTW, BITMAP or DIBSECTION.
int GetObjectW(HANDLE h, int c, LPVOID pv);
inline int GetObject(HANDLE h, int c, LPVOID pv) { return GetObjectW(h, c, pv); }

HPEN CreatePen(int iStyle, int cWidth, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* plpen);
// cStyle and pstyle give the dash and gap lengths of a PS_USERSTYLE pen, and are 0 and null for
// other styles.
HPEN ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH* plbrush, DWORD cStyle,
                  const DWORD* pstyle);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int iHatch, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP hbm);
HBRUSH CreateBrushIndirect(const LOGBRUSH* plbrush);
HFONT CreateFontIndirectW(const LOGFONTW* lplf);
HFONT CreateFontW(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight,
                  DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                  DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality,
                  DWORD iPitchAndFamily, LPCWSTR pszFaceName);
inline HFONT CreateFontIndirect(const LOGFONTW* lplf) { return CreateFontIndirectW(lplf); }
// The Qt font a widget shows for a logical font: the face as named (Qt
// resolves Windows faces to the installed families that GDI text uses), the
// pixel size GDI realises the height at, weight, italic, underline,
// strike-out and antialiasing.
QFont QtFontOf(const LOGFONTW& lf);
inline HFONT CreateFont(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight,
                        DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                        DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality,
                        DWORD iPitchAndFamily, LPCWSTR pszFaceName) {
  return CreateFontW(cHeight, cWidth, cEscapement, cOrientation, cWeight, bItalic, bUnderline,
                     bStrikeOut, iCharSet, iOutPrecision, iClipPrecision, iQuality,
                     iPitchAndFamily, pszFaceName);
}

HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits);
HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy);
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits,
                         HANDLE hSection, DWORD offset);
BOOL GetBitmapDimensionEx(HBITMAP hbit, LPSIZE lpsize);

// The layer's own bridges between bitmaps and Qt images. GetBitmapImage gives
// the bitmap's pixels (ARGB32 premultiplied), valid while the handle lives;
// a DIB section's image may wrap the section's memory, so an image kept
// longer must be taken with QImage::copy().
HBITMAP CreateBitmapFromImage(const QImage& image);
QImage* GetBitmapImage(HBITMAP hbm);

// ---------------------------------------------------------------------------
// Device contexts

// The layer's own entry: a device context drawing into an existing image
// (converted to ARGB32 premultiplied when it has another format). The image
// must outlive the DC. dpi is what GetDeviceCaps reports (LOGPIXELSX/Y).
HDC CreateImageDC(QImage* image, int dpi = 96);
// The layer's own bridges for sharing a DC's pixels: the image a device
// context draws into (null for an invalid handle and for a memory DC holding
// its default bitmap), valid while the DC keeps that surface; and the area of
// a region in device pixels (empty for an invalid handle).
QImage* GetDCImage(HDC hdc);
QRegion GetRegionArea(HRGN hrgn);
// The layer's own bridge for Qt painting on a DC (a control's look drawn by
// its Qt style): runs Paint with a QPainter on the DC's surface, the DC's
// logical coordinates mapped to its pixels and its clipping applied. FALSE
// (Paint not run) for an invalid DC, one without a surface or one that
// clips everything.
BOOL PaintWithQt(HDC hdc, const std::function<void(QPainter&)>& Paint);
// The new memory DC holds a default bitmap until another is selected, and until then GetDCImage
// gives null for it.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
// SaveDC returns a level number. RestoreDC takes that number, or a negative count back from the
// latest save, where -1 means the last.
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int nSavedDC);
BOOL GdiFlush();

// Indices for GetDeviceCaps. TECHNOLOGY answers with a DT_PLOTTER-style value, RASTERCAPS with RC_
// bits and SHADEBLENDCAPS with SB_ bits.
inline constexpr int DRIVERVERSION = 0;
inline constexpr int TECHNOLOGY = 2;
inline constexpr int HORZSIZE = 4;
inline constexpr int VERTSIZE = 6;
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int NUMBRUSHES = 16;
inline constexpr int NUMPENS = 18;
inline constexpr int NUMFONTS = 22;
inline constexpr int NUMCOLORS = 24;
inline constexpr int RASTERCAPS = 38;
inline constexpr int SHADEBLENDCAPS = 45;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int SIZEPALETTE = 104;
inline constexpr int COLORRES = 108;
inline constexpr int PHYSICALWIDTH = 110;
inline constexpr int PHYSICALHEIGHT = 111;
inline constexpr int PHYSICALOFFSETX = 112;
inline constexpr int PHYSICALOFFSETY = 113;
// These plain ints share the DT_ prefix with the DrawText flags: DT_RASDISPLAY and DT_CENTER are
// both 1, so the two sets must not be mixed.
inline constexpr int DT_PLOTTER = 0;
inline constexpr int DT_RASDISPLAY = 1;
inline constexpr int DT_RASPRINTER = 2;
inline constexpr int RC_BITBLT = 0x0001;
inline constexpr int RC_DI_BITMAP = 0x0080;
inline constexpr int RC_STRETCHBLT = 0x0800;
inline constexpr int RC_STRETCHDIB = 0x2000;
inline constexpr int SB_CONST_ALPHA = 0x0001;
inline constexpr int SB_PIXEL_ALPHA = 0x0002;
int GetDeviceCaps(HDC hdc, int index);

// Attributes
inline constexpr int TRANSPARENT = 1;
// DrawTextCore passes each text run an opaque flag that is set only when the DC's background mode
// is OPAQUE.
inline constexpr int OPAQUE = 2;

// A binary raster operation minus 1 is a 4-bit truth table, with pen bits 1100 and destination
// bits 1010. For example, R2_COPYPEN is 13, and 12 is 1100, the pen. R2_XORPEN is 7, and 6 is
// 0110, pen XOR destination. R2_NOP is 11, and 10 is 1010, the destination left as it is.
inline constexpr int R2_BLACK = 1;
inline constexpr int R2_NOTMERGEPEN = 2;
inline constexpr int R2_MASKNOTPEN = 3;
inline constexpr int R2_NOTCOPYPEN = 4;
inline constexpr int R2_MASKPENNOT = 5;
inline constexpr int R2_NOT = 6;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_NOTMASKPEN = 8;
inline constexpr int R2_MASKPEN = 9;
inline constexpr int R2_NOTXORPEN = 10;
inline constexpr int R2_NOP = 11;
inline constexpr int R2_MERGENOTPEN = 12;
// DrawTextCore fills prefix underlines with this operation, whatever the DC's ROP2.
inline constexpr int R2_COPYPEN = 13;
inline constexpr int R2_MERGEPENNOT = 14;
inline constexpr int R2_MERGEPEN = 15;
inline constexpr int R2_WHITE = 16;

// Fill modes for SetPolyFillMode and the polygon regions: ALTERNATE fills areas a ray crosses an
// odd number of times, and WINDING fills any area whose winding count is not zero.
inline constexpr int ALTERNATE = 1;
inline constexpr int WINDING = 2;

inline constexpr int BLACKONWHITE = 1;
inline constexpr int WHITEONBLACK = 2;
inline constexpr int COLORONCOLOR = 3;
inline constexpr int HALFTONE = 4;
// Each STRETCH_ name is another name for the value above it.
inline constexpr int STRETCH_ANDSCANS = BLACKONWHITE;
inline constexpr int STRETCH_ORSCANS = WHITEONBLACK;
inline constexpr int STRETCH_DELETESCANS = COLORONCOLOR;
inline constexpr int STRETCH_HALFTONE = HALFTONE;

// Sets the way Arc, ArcTo, Pie and Chord turn from their start radial to their end radial.
inline constexpr int AD_COUNTERCLOCKWISE = 1;
inline constexpr int AD_CLOCKWISE = 2;

inline constexpr int GM_COMPATIBLE = 1;
inline constexpr int GM_ADVANCED = 2;

// The alignment fields overlap in their bits: TA_CENTER (6) contains TA_RIGHT's 2, and TA_BASELINE
// (24) contains TA_BOTTOM's 8. (align & TA_RIGHT) is therefore also true for centred text, so test
// a field by masking and comparing. TA_MASK adds up to 287.
inline constexpr UINT TA_NOUPDATECP = 0;
inline constexpr UINT TA_UPDATECP = 1;
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_RIGHT = 2;
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_BOTTOM = 8;
inline constexpr UINT TA_BASELINE = 24;
inline constexpr UINT TA_RTLREADING = 256;
inline constexpr UINT TA_MASK = TA_BASELINE + TA_CENTER + TA_UPDATECP + TA_RTLREADING;

// The COLORREF, int and UINT Set calls return the value they replace. DrawTextCore fills prefix
// underlines in the DC's text colour.
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
int SetROP2(HDC hdc, int rop2);
int GetROP2(HDC hdc);
int SetPolyFillMode(HDC hdc, int mode);
int GetPolyFillMode(HDC hdc);
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);
int SetArcDirection(HDC hdc, int dir);
int GetArcDirection(HDC hdc);
int SetGraphicsMode(HDC hdc, int iMode);
int GetGraphicsMode(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);
// The extra is added once per UTF-16 unit: DrawTextCore measures a piece of n units as the font's
// width plus n times this extra, so five letters with an extra of 2 grow by 10 pixels.
int SetTextCharacterExtra(HDC hdc, int extra);
int GetTextCharacterExtra(HDC hdc);
BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL GetBrushOrgEx(HDC hdc, LPPOINT lppt);
BOOL SetMiterLimit(HDC hdc, FLOAT limit, FLOAT* old);
BOOL GetMiterLimit(HDC hdc, FLOAT* plimit);
// Sets the colour that DC_BRUSH paints with in this DC.
COLORREF SetDCBrushColor(HDC hdc, COLORREF color);
COLORREF GetDCBrushColor(HDC hdc);
COLORREF SetDCPenColor(HDC hdc, COLORREF color);
COLORREF GetDCPenColor(HDC hdc);

// Coordinates
inline constexpr int MM_TEXT = 1;
// In these fixed modes a logical unit is 0.1 mm, 0.01 mm, 0.01 inch, 0.001 inch or 1/1440 inch,
// and y grows upwards.
inline constexpr int MM_LOMETRIC = 2;
inline constexpr int MM_HIMETRIC = 3;
inline constexpr int MM_LOENGLISH = 4;
inline constexpr int MM_HIENGLISH = 5;
inline constexpr int MM_TWIPS = 6;
// Only in these two modes do SetWindowExtEx and SetViewportExtEx take effect; MM_ISOTROPIC keeps
// units equal along both axes.
inline constexpr int MM_ISOTROPIC = 7;
inline constexpr int MM_ANISOTROPIC = 8;

// Under a mapping whose y scale is negative, DrawTextCore sets a DT_CALCRECT rectangle's bottom to
// its top minus the text's height.
int SetMapMode(HDC hdc, int iMode);
int GetMapMode(HDC hdc);
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL GetWindowOrgEx(HDC hdc, LPPOINT lppoint);
BOOL OffsetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL GetViewportOrgEx(HDC hdc, LPPOINT lppoint);
BOOL OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL SetWindowExtEx(HDC hdc, int x, int y, LPSIZE lpsz);
BOOL GetWindowExtEx(HDC hdc, LPSIZE lpsize);
BOOL SetViewportExtEx(HDC hdc, int x, int y, LPSIZE lpsz);
BOOL GetViewportExtEx(HDC hdc, LPSIZE lpsize);
// Converts c points in place through the current mapping.
BOOL LPtoDP(HDC hdc, LPPOINT lppt, int c);
BOOL DPtoLP(HDC hdc, LPPOINT lppt, int c);

// ---------------------------------------------------------------------------
// Drawing

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL GetCurrentPositionEx(HDC hdc, LPPOINT lppt);
BOOL LineTo(HDC hdc, int x, int y);
BOOL Polyline(HDC hdc, const POINT* apt, int cpt);
// Starts from the current position and leaves it at the last point; Polyline neither uses nor
// moves the current position.
BOOL PolylineTo(HDC hdc, const POINT* apt, DWORD cpt);
// asz gives the point count of each of the csz polylines, taken in turn from apt.
BOOL PolyPolyline(HDC hdc, const POINT* apt, const DWORD* asz, DWORD csz);
BOOL Polygon(HDC hdc, const POINT* apt, int cpt);
BOOL PolyPolygon(HDC hdc, const POINT* apt, const INT* asz, int csz);
// cpt is one start point plus three per curve (two controls and an end), so 4, 7, 10 and so on;
// PolyBezierTo starts at the current position and takes three points per curve.
BOOL PolyBezier(HDC hdc, const POINT* apt, DWORD cpt);
BOOL PolyBezierTo(HDC hdc, const POINT* apt, DWORD cpt);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
// The arc runs on the ellipse bounded by the first rectangle, from where the radial to (x3, y3)
// meets it to where the radial to (x4, y4) meets it, turning as SetArcDirection says.
BOOL Arc(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
BOOL ArcTo(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2);
BOOL Pie(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2);
BOOL Chord(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
// Draws a line from the current position to the arc's start, then the arc; the angles are in
// degrees, counter-clockwise from the x axis.
BOOL AngleArc(HDC hdc, int x, int y, DWORD r, FLOAT StartAngle, FLOAT SweepAngle);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC hdc, int x, int y);

int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
int FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
BOOL InvertRect(HDC hDC, const RECT* lprc);

// ---------------------------------------------------------------------------
// Text

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* lptm);
BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl);
// *lpnFit receives how many characters fit within nMaxExtent, and lpnDx the cumulative extent at
// the end of each character.
BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR lpszString, int cchString, int nMaxExtent,
                           LPINT lpnFit, LPINT lpnDx, LPSIZE lpSize);
int GetTextFaceW(HDC hdc, int c, LPWSTR lpName);
BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c);

// ETO_OPAQUE fills lprect with the background colour before drawing, and ETO_CLIPPED clips the
// text to lprect. lpDx gives each character's advance, or pairs of x and y advances with ETO_PDY.
inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr UINT ETO_CLIPPED = 0x0004;
inline constexpr UINT ETO_GLYPH_INDEX = 0x0010;
inline constexpr UINT ETO_RTLREADING = 0x0080;
inline constexpr UINT ETO_IGNORELANGUAGE = 0x1000;
inline constexpr UINT ETO_PDY = 0x2000;
BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString,
                 UINT c, const INT* lpDx);

inline BOOL GetTextMetrics(HDC hdc, TEXTMETRICW* lptm) { return GetTextMetricsW(hdc, lptm); }
inline BOOL GetTextExtentPoint32(HDC hdc, LPCWSTR s, int c, LPSIZE sz) {
  return GetTextExtentPoint32W(hdc, s, c, sz);
}
inline BOOL GetTextExtentExPoint(HDC hdc, LPCWSTR s, int c, int nMax, LPINT fit, LPINT dx,
                                 LPSIZE sz) {
  return GetTextExtentExPointW(hdc, s, c, nMax, fit, dx, sz);
}
inline int GetTextFace(HDC hdc, int c, LPWSTR name) { return GetTextFaceW(hdc, c, name); }
inline BOOL TextOut(HDC hdc, int x, int y, LPCWSTR s, int c) { return TextOutW(hdc, x, y, s, c); }
inline BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rc, LPCWSTR s, UINT c,
                       const INT* dx) {
  return ExtTextOutW(hdc, x, y, options, rc, s, c, dx);
}

// DrawText (user32)
inline constexpr UINT DT_TOP = 0x00000000;
inline constexpr UINT DT_LEFT = 0x00000000;
// Each line is placed on its own. DT_CENTER puts it at left + (width - line width) / 2 inside the
// margins, and DT_RIGHT at right - line width. When both are set, DT_CENTER wins.
inline constexpr UINT DT_CENTER = 0x00000001;
inline constexpr UINT DT_RIGHT = 0x00000002;
// Read only with DT_SINGLELINE. In a rectangle 40 high with 16-pixel lines, DT_VCENTER puts the
// line at 12, and DrawText then returns 28.
inline constexpr UINT DT_VCENTER = 0x00000004;
inline constexpr UINT DT_BOTTOM = 0x00000008;
// Breaks lines at the spaces and tabs where the text overflows, dropping the blanks at each break.
// It is ignored with DT_SINGLELINE. A word wider than the rectangle keeps a line of its own unless
// DT_EDITCONTROL is also set.
inline constexpr UINT DT_WORDBREAK = 0x00000010;
// CR and LF then split no lines and take no room.
inline constexpr UINT DT_SINGLELINE = 0x00000020;
// Without this flag a tab has no width. With it, text continues at the next stop: with stops every
// 64 pixels, a tab at x 70 moves the text to 128.
inline constexpr UINT DT_EXPANDTABS = 0x00000040;
// DT_TABSTOP takes the tab length in average widths from bits 8 to 15 of the format, then clears
// those bits, so DT_NOCLIP through DT_END_ELLIPSIS are off. For example, (4 << 8) | DT_TABSTOP |
// DT_EXPANDTABS gives a stop every 4 average widths. A 0 there means 8, and a positive iTabLength
// overrides both.
inline constexpr UINT DT_TABSTOP = 0x00000080;
// Text is drawn outside the rectangle too, and uiLengthDrawn stays at the whole text's length.
inline constexpr UINT DT_NOCLIP = 0x00000100;
inline constexpr UINT DT_EXTERNALLEADING = 0x00000200;
// Draws nothing. Lines still wrap at the given width. right becomes left plus both margins plus
// the widest line, and bottom becomes top plus the lines' height, converted to logical units. An
// empty text gives the margins' width and no height.
inline constexpr UINT DT_CALCRECT = 0x00000400;
// With this flag, & is shown as typed and nothing is underlined; without it, each & is read as a
// prefix.
inline constexpr UINT DT_NOPREFIX = 0x00000800;
// Measures and draws with the stock SYSTEM_FONT. Without a Qt GUI application, the call fails.
inline constexpr UINT DT_INTERNAL = 0x00001000;
// Lets an over-long word break between characters, never inside a surrogate pair. When the text is
// clipped and drawn rather than measured, a last line that would show only in part is dropped.
inline constexpr UINT DT_EDITCONTROL = 0x00002000;
// On any over-wide line, keeps the part from the last backslash on and replaces as much as needed
// before it with "...". Without a backslash after the line's first character, the line is cut at
// the end instead.
inline constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
// Alone, shortens only the last line. When DT_EDITCONTROL has dropped lines, the last shown line
// also ends in "...", even if it fits.
inline constexpr UINT DT_END_ELLIPSIS = 0x00008000;
// Only DrawTextExW honours it. It writes back the first shortened line: the original text up to
// the cut, then "...", then the original from the end of the cut, with prefix characters kept.
inline constexpr UINT DT_MODIFYSTRING = 0x00010000;
inline constexpr UINT DT_RTLREADING = 0x00020000;
// Shortens every over-wide line. The cut falls after the last character that fits, not at a word
// boundary.
inline constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;
inline constexpr UINT DT_NOFULLWIDTHCHARBREAK = 0x00080000;
// Prefix characters are still removed from the text, but no underline is drawn.
inline constexpr UINT DT_HIDEPREFIX = 0x00100000;
// Draws the underlines of the prefixed characters in place, without the text.
inline constexpr UINT DT_PREFIXONLY = 0x00200000;

// DrawTextExW fails with ERROR_INVALID_PARAMETER unless cbSize equals sizeof(DRAWTEXTPARAMS).
struct DRAWTEXTPARAMS {
  UINT cbSize;
  // Only a positive value replaces the count from DT_TABSTOP or the default 8.
  int iTabLength;    // tab stops, in average character widths
  // The margins are scaled by the mapping's x scale and taken off the rectangle's sides before
  // layout; DT_CALCRECT adds them back to the width in logical units.
  int iLeftMargin;   // logical units
  int iRightMargin;  // logical units
  // Set on return. With clipping, it counts the original characters, prefixes included, before the
  // first line starting at or below the rectangle's bottom; without clipping, it is the whole
  // length.
  UINT uiLengthDrawn;
};
using LPDRAWTEXTPARAMS = DRAWTEXTPARAMS*;

// cchText -1: the text is null-terminated. Returns the height of the text
// (with DT_VCENTER or DT_BOTTOM: the offset from the rectangle's top to the
// bottom of the text), 0 on failure. With DT_MODIFYSTRING the displayed text
// is written back into lpchText, never more than cchText characters.
int DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format);
// Unlike DrawTextW, which drops DT_MODIFYSTRING because its text is read-only, this writes into
// lpchText and fills uiLengthDrawn. With cchText -1, the write-back is limited to the text's own
// length plus a terminator.
int DrawTextExW(HDC hdc, LPWSTR lpchText, int cchText, LPRECT lprc, UINT format,
                LPDRAWTEXTPARAMS lpdtp);
inline int DrawText(HDC hdc, LPCWSTR s, int c, LPRECT rc, UINT format) {
  return DrawTextW(hdc, s, c, rc, format);
}
inline int DrawTextEx(HDC hdc, LPWSTR s, int c, LPRECT rc, UINT format, LPDRAWTEXTPARAMS p) {
  return DrawTextExW(hdc, s, c, rc, format, p);
}

// ---------------------------------------------------------------------------
// Regions and clipping

inline constexpr int ERROR = 0;
// The kinds of region that CombineRgn, OffsetRgn, GetRgnBox and the clip calls report; ERROR, 0,
// means failure.
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;
inline constexpr int RGN_ERROR = ERROR;

// CombineRgn modes: RGN_COPY takes hrgnSrc1 alone, and RGN_DIFF keeps the part of hrgnSrc1 outside
// hrgnSrc2.
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;

HRGN CreateRectRgn(int x1, int y1, int x2, int y2);
HRGN CreateRectRgnIndirect(const RECT* lprect);
HRGN CreateEllipticRgn(int x1, int y1, int x2, int y2);
HRGN CreateEllipticRgnIndirect(const RECT* lprect);
HRGN CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h);
HRGN CreatePolygonRgn(const POINT* pptl, int cPoint, int iMode);
HRGN CreatePolyPolygonRgn(const POINT* pptl, const INT* pc, int cPoly, int iMode);
BOOL SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom);
// hrgnDst must already exist and may also be one of the sources.
int CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode);
int OffsetRgn(HRGN hrgn, int x, int y);
BOOL PtInRegion(HRGN hrgn, int x, int y);
BOOL RectInRegion(HRGN hrgn, const RECT* lprect);
int GetRgnBox(HRGN hrgn, LPRECT lprc);
BOOL EqualRgn(HRGN hrgn1, HRGN hrgn2);
BOOL FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr);
BOOL FrameRgn(HDC hdc, HRGN hrgn, HBRUSH hbr, int w, int h);
BOOL PaintRgn(HDC hdc, HRGN hrgn);
BOOL InvertRgn(HDC hdc, HRGN hrgn);

int SelectClipRgn(HDC hdc, HRGN hrgn);
// mode is one of the RGN_ values. The region passed is copied, so the caller still owns it.
int ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode);
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC hdc, int x, int y);
int GetClipBox(HDC hdc, LPRECT lprect);
int GetClipRgn(HDC hdc, HRGN hrgn);
BOOL PtVisible(HDC hdc, int x, int y);
BOOL RectVisible(HDC hdc, const RECT* lprect);

// ---------------------------------------------------------------------------
// Paths

inline constexpr BYTE PT_CLOSEFIGURE = 0x01;
// PT_MOVETO (6) shares its bits with PT_LINETO and PT_BEZIERTO, and PT_CLOSEFIGURE is ORed onto
// the last point of a closed figure. Read a type as (t & ~PT_CLOSEFIGURE) and compare it; Bezier
// points come in threes.
inline constexpr BYTE PT_LINETO = 0x02;
inline constexpr BYTE PT_BEZIERTO = 0x04;
inline constexpr BYTE PT_MOVETO = 0x06;

// Between BeginPath and EndPath, drawing calls record figures instead of painting. StrokePath,
// FillPath, StrokeAndFillPath, PathToRegion and SelectClipPath then use up the closed path.
BOOL BeginPath(HDC hdc);
BOOL EndPath(HDC hdc);
BOOL AbortPath(HDC hdc);
BOOL CloseFigure(HDC hdc);
BOOL StrokePath(HDC hdc);
BOOL FillPath(HDC hdc);
BOOL StrokeAndFillPath(HDC hdc);
BOOL FlattenPath(HDC hdc);
// Replaces the path with the outline that the selected pen would draw.
BOOL WidenPath(HDC hdc);
HRGN PathToRegion(HDC hdc);
BOOL SelectClipPath(HDC hdc, int mode);
// Copies the path's points (logical units) and types; with cpt 0 it returns
// the number of points only. -1 on failure or when the buffer is too small.
int GetPath(HDC hdc, LPPOINT apt, BYTE* aj, int cpt);

// ---------------------------------------------------------------------------
// Blits

inline constexpr DWORD SRCCOPY = 0x00CC0020;
// Bits 16 to 23 are the result table for pattern 0xF0, source 0xCC and destination 0xAA.
// SRCPAINT's 0xEE is S | D, SRCAND's 0x88 is S & D, SRCINVERT's 0x66 is S ^ D and MERGEPAINT's
// 0xBB is ~S | D. SRCCOPY's 0xCC is the source alone, PATCOPY's 0xF0 the pattern and DSTINVERT's
// 0x55 is ~D.
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD SRCERASE = 0x00440328;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
inline constexpr DWORD NOTSRCERASE = 0x001100A6;
inline constexpr DWORD MERGECOPY = 0x00C000CA;
inline constexpr DWORD MERGEPAINT = 0x00BB0226;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD PATPAINT = 0x00FB0A09;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;
// These flags are ORed into the top bits, above the table byte, and leave the raster operation
// itself unchanged.
inline constexpr DWORD NOMIRRORBITMAP = 0x80000000;
inline constexpr DWORD CAPTUREBLT = 0x40000000;

// cx and cy are in logical units, and the source is read from (x1, y1) of hdcSrc. Operations that
// use no source, such as PATCOPY, take a null hdcSrc.
BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
// A negative width or height mirrors the image, and SetStretchBltMode chooses how rows and columns
// merge when shrinking.
BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                int ySrc, int wSrc, int hSrc, DWORD rop);
BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
// Reads the caller's pixels as lpbmi describes them, bottom-up when biHeight is positive; returns
// the number of scan lines copied.
int StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc,
                  int ySrc, int SrcWidth, int SrcHeight, const void* lpBits,
                  const BITMAPINFO* lpbmi, UINT iUsage, DWORD rop);

inline constexpr BYTE AC_SRC_OVER = 0x00;
inline constexpr BYTE AC_SRC_ALPHA = 0x01;
// BlendOp must be AC_SRC_OVER and BlendFlags 0. SourceConstantAlpha scales the whole source, 255
// meaning no change. AC_SRC_ALPHA in AlphaFormat applies each source pixel's own alpha, with
// colours premultiplied by it.
struct BLENDFUNCTION {
  BYTE BlendOp;
  BYTE BlendFlags;
  BYTE SourceConstantAlpha;
  BYTE AlphaFormat;
};
BOOL AlphaBlend(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest,
                HDC hdcSrc, int xoriginSrc, int yoriginSrc, int wSrc, int hSrc,
                BLENDFUNCTION ftn);
// Copies the source but leaves out every pixel of colour crTransparent.
BOOL TransparentBlt(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest,
                    HDC hdcSrc, int xoriginSrc, int yoriginSrc, int wSrc, int hSrc,
                    UINT crTransparent);

// ---------------------------------------------------------------------------
// Three-dimensional borders, frame controls and system colours (user32)

inline constexpr int COLOR_SCROLLBAR = 0;
// Indices for GetSysColor, GetSysColorBrush and SetSysColors. The 3D and HILIGHT names are other
// names for these same indices, and index 25 has no name here.
inline constexpr int COLOR_BACKGROUND = 1;
inline constexpr int COLOR_DESKTOP = COLOR_BACKGROUND;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_INACTIVECAPTION = 3;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_CAPTIONTEXT = 9;
inline constexpr int COLOR_ACTIVEBORDER = 10;
inline constexpr int COLOR_INACTIVEBORDER = 11;
inline constexpr int COLOR_APPWORKSPACE = 12;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_3DFACE = COLOR_BTNFACE;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_BTNHILIGHT = COLOR_BTNHIGHLIGHT;
inline constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;
inline constexpr int COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;
inline constexpr int COLOR_INFOTEXT = 23;
inline constexpr int COLOR_INFOBK = 24;
inline constexpr int COLOR_HOTLIGHT = 26;
inline constexpr int COLOR_GRADIENTACTIVECAPTION = 27;
inline constexpr int COLOR_GRADIENTINACTIVECAPTION = 28;
inline constexpr int COLOR_MENUHILIGHT = 29;
inline constexpr int COLOR_MENUBAR = 30;

// The classic colour scheme until SetSysColors changes it. An index outside
// the table gives 0.
DWORD GetSysColor(int nIndex);
// A stock brush of the colour (never to be deleted); NULL for a bad index.
HBRUSH GetSysColorBrush(int nIndex);
// Pairs lpaElements[i] with lpaRgbValues[i] for each of cElements entries.
BOOL SetSysColors(int cElements, const INT* lpaElements, const COLORREF* lpaRgbValues);

// An edge is one outer and one inner line, each raised or sunken. EDGE_ETCHED is 2 | 4 = 6, sunken
// outside and raised inside; EDGE_BUMP is 1 | 8 = 9, the reverse.
inline constexpr UINT BDR_RAISEDOUTER = 0x0001;
inline constexpr UINT BDR_SUNKENOUTER = 0x0002;
inline constexpr UINT BDR_RAISEDINNER = 0x0004;
inline constexpr UINT BDR_SUNKENINNER = 0x0008;
inline constexpr UINT BDR_OUTER = BDR_RAISEDOUTER | BDR_SUNKENOUTER;
inline constexpr UINT BDR_INNER = BDR_RAISEDINNER | BDR_SUNKENINNER;
inline constexpr UINT BDR_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
inline constexpr UINT BDR_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
inline constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
inline constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;

// With BF_DIAGONAL, the side bits name the corner where the line ends, for example
// BF_DIAGONAL_ENDTOPRIGHT = 0x16.
inline constexpr UINT BF_LEFT = 0x0001;
inline constexpr UINT BF_TOP = 0x0002;
inline constexpr UINT BF_RIGHT = 0x0004;
inline constexpr UINT BF_BOTTOM = 0x0008;
inline constexpr UINT BF_TOPLEFT = BF_TOP | BF_LEFT;
inline constexpr UINT BF_TOPRIGHT = BF_TOP | BF_RIGHT;
inline constexpr UINT BF_BOTTOMLEFT = BF_BOTTOM | BF_LEFT;
inline constexpr UINT BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT;
inline constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
inline constexpr UINT BF_DIAGONAL = 0x0010;
inline constexpr UINT BF_DIAGONAL_ENDTOPRIGHT = BF_DIAGONAL | BF_TOP | BF_RIGHT;
inline constexpr UINT BF_DIAGONAL_ENDTOPLEFT = BF_DIAGONAL | BF_TOP | BF_LEFT;
inline constexpr UINT BF_DIAGONAL_ENDBOTTOMLEFT = BF_DIAGONAL | BF_BOTTOM | BF_LEFT;
inline constexpr UINT BF_DIAGONAL_ENDBOTTOMRIGHT = BF_DIAGONAL | BF_BOTTOM | BF_RIGHT;
// BF_MIDDLE fills the inside, BF_ADJUST shrinks the caller's rectangle by the edge drawn, and
// BF_FLAT and BF_MONO draw without 3D shading.
inline constexpr UINT BF_MIDDLE = 0x0800;
inline constexpr UINT BF_SOFT = 0x1000;
inline constexpr UINT BF_ADJUST = 0x2000;
inline constexpr UINT BF_FLAT = 0x4000;
inline constexpr UINT BF_MONO = 0x8000;

BOOL DrawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT grfFlags);

// The DFCS part values below overlap: 0x0001 is a minimise caption button, a menu check mark or a
// scroll-down arrow, depending on uType.
inline constexpr UINT DFC_CAPTION = 1;
inline constexpr UINT DFC_MENU = 2;
inline constexpr UINT DFC_SCROLL = 3;
inline constexpr UINT DFC_BUTTON = 4;
inline constexpr UINT DFC_POPUPMENU = 5;

inline constexpr UINT DFCS_CAPTIONCLOSE = 0x0000;
inline constexpr UINT DFCS_CAPTIONMIN = 0x0001;
inline constexpr UINT DFCS_CAPTIONMAX = 0x0002;
inline constexpr UINT DFCS_CAPTIONRESTORE = 0x0003;
inline constexpr UINT DFCS_CAPTIONHELP = 0x0004;
inline constexpr UINT DFCS_MENUARROW = 0x0000;
inline constexpr UINT DFCS_MENUCHECK = 0x0001;
inline constexpr UINT DFCS_MENUBULLET = 0x0002;
inline constexpr UINT DFCS_MENUARROWRIGHT = 0x0004;
inline constexpr UINT DFCS_SCROLLUP = 0x0000;
inline constexpr UINT DFCS_SCROLLDOWN = 0x0001;
inline constexpr UINT DFCS_SCROLLLEFT = 0x0002;
inline constexpr UINT DFCS_SCROLLRIGHT = 0x0003;
inline constexpr UINT DFCS_SCROLLCOMBOBOX = 0x0005;
inline constexpr UINT DFCS_SCROLLSIZEGRIP = 0x0008;
inline constexpr UINT DFCS_SCROLLSIZEGRIPRIGHT = 0x0010;
inline constexpr UINT DFCS_BUTTONCHECK = 0x0000;
inline constexpr UINT DFCS_BUTTONRADIOIMAGE = 0x0001;
inline constexpr UINT DFCS_BUTTONRADIOMASK = 0x0002;
inline constexpr UINT DFCS_BUTTONRADIO = 0x0004;
inline constexpr UINT DFCS_BUTTON3STATE = 0x0008;
inline constexpr UINT DFCS_BUTTONPUSH = 0x0010;
// State bits from 0x100 up are ORed onto the part value, for example DFCS_BUTTONCHECK |
// DFCS_CHECKED = 0x0400 for a checked box.
inline constexpr UINT DFCS_INACTIVE = 0x0100;
inline constexpr UINT DFCS_PUSHED = 0x0200;
inline constexpr UINT DFCS_CHECKED = 0x0400;
inline constexpr UINT DFCS_TRANSPARENT = 0x0800;
inline constexpr UINT DFCS_HOT = 0x1000;
inline constexpr UINT DFCS_ADJUSTRECT = 0x2000;
inline constexpr UINT DFCS_FLAT = 0x4000;
inline constexpr UINT DFCS_MONO = 0x8000;

// With DFCS_ADJUSTRECT, lprc is shrunk to the control's inside.
BOOL DrawFrameControl(HDC hdc, LPRECT lprc, UINT uType, UINT uState);
// Inverts a dotted one-pixel frame; a second call with the same rectangle
// removes it.
BOOL DrawFocusRect(HDC hDC, const RECT* lprc);
