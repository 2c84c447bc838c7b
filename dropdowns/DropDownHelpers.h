#pragma once
// Drawing and text routines the drop-down edits, their pop-ups, buttons and
// members share: the stepped two-colour gradient, colour mixing and
// darkening, item rectangles, text measuring and fitting, the small text
// classifiers of typed input, hexadecimal texts and the DPI scale.

#include <QString>
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"

class TCustomImageList;

namespace dropdowns {

// Points Field at Value and has Value tell Holder when it goes (Holder's
// Notification then forgets it). The link to the component referred to
// before stays until one of the two is freed: the platform keeps one link
// per pair of components, so undoing it for this field would undo it for
// every other field of Holder (of its class or of a base class) that still
// refers to the same component, which then dangles once it is freed. A
// link left over costs a notice that matches no field.
template <class T>
void ReferTo(TComponent* Holder, T*& Field, T* Value) {
  if (Field == Value) return;
  Field = Value;
  if (Value) Value->FreeNotification(Holder);
}

// Fills Rect with Steps solid bands (0 counts as 1) from FromColor towards
// ToColor: band i has each channel at start + round(i x (end - start) / N)
// (half to even; the last band stops one step short of the end colour).
// Horizontal: the bands stand side by side (the colour changes from left to
// right), each (width - 1) / N wide, starting at round(i x size) and
// round(size) + 1 pixels long, so neighbours overlap by a pixel; else they
// are stacked from top to bottom the same way.
void PaintSteppedGradient(TCanvas* Canvas, TColor FromColor, TColor ToColor, bool Horizontal, const TRect& Rect,
                          int Steps);

// Percent >= 100: A; <= 0: B; else each channel round(p/100 x A + (1 - p/100) x B).
TColor MixColors(TColor A, TColor B, int Percent);

// Per channel: a non-zero channel becomes round(min(100 + d, 100) / 100 x
// channel) (a positive d leaves it as it is); a zero channel becomes
// max(d, 0).
TColor DarkenColor(TColor Color, int DR, int DG, int DB);

// A gradient (80 steps; stacked when Vertical) when ColorTo is not clNone,
// else a solid fill when Color is not clNone; then a hollow rectangle of
// BorderWidth in BorderColor unless that is clNone or the width <= 0.
void FillItemRect(TCanvas* Canvas, const TRect& Rect, TColor Color, bool Vertical, int BorderWidth,
                  TColor BorderColor, TColor ColorTo);

// An image and a caption in Rect: with ImageIndex >= 0 and Images, the
// image at Rect.Left + 4, centred vertically (drawn disabled unless
// Enabled), and the text from Rect.Left + image width + 8; the text on one
// line, centred vertically, with an end ellipsis, and centred horizontally
// only when no image was drawn. The text is drawn in the canvas's font and
// brush (a clear brush leaves the background).
void DrawImageText(TCanvas* Canvas, const TRect& Rect, const QString& Text, int ImageIndex, TCustomImageList* Images,
                   bool Enabled = true);

// Bitmap at Rect's top-left corner (clipped to Rect), its top-left pixel's
// colour taken as transparent: those pixels show Color instead.
void DrawTransparentBitmap(TCanvas* Canvas, TBitmap* Bitmap, TColor Color, const TRect& Rect);

// Mini-HTML text on one line per line break in Rect: drawn when Paint,
// otherwise only measured; the extent of the text either way. Scale sizes
// images and controls, Window is the window whose theme draws form
// controls, Images serves "IDX:" pictures.
TSize DrawHtmlCaption(TCanvas* Canvas, const QString& Text, const TRect& Rect, double Scale, HWND Window, bool Paint,
                      TCustomImageList* Images);

// Width and height of Text on one line in the canvas's font; 0 x 0 for an
// empty text.
TSize GetTextSize(TCanvas* Canvas, const QString& Text);

// Text when it fits Width; else the longest prefix (dropping one character
// at a time from the end) that, with "..." appended when Ellipsis, is
// narrower than Width. When not even "..." fits, Text unchanged.
QString FitTextToWidth(TCanvas* Canvas, const QString& Text, int Width, bool Ellipsis);

// The number kind of a text: 0 an integer (digits and "-"), 1 a float
// (digits, ",", "-", ".", thousand separators more than two apart, the
// first not at position 1), 5 hexadecimal (0-9, A-F, a-f, "-"; no
// integer), 2 anything else (also empty, or more than one "-" or decimal
// separator).
int ClassifyNumber(const QString& Text, const TFormatSettings& Settings = FormatSettings);

// ",", "-" and ";" separate the numbers of a range.
bool IsRangeSeparator(QChar Ch);
// Text without any thousand separator of the settings.
QString RemoveThousandSeparators(const QString& Text, const TFormatSettings& Settings = FormatSettings);
// Text, or its upper-case form when not CaseSensitive.
QString CaseText(const QString& Text, bool CaseSensitive);

// The value of a hexadecimal text (0-9, A-F, a-f; any other character
// counts 0). A value beyond the largest Integer (more than 31 bits) is held
// at 0x7FFFFFFF instead of wrapping into a negative or unrelated number.
int HexToInt(const QString& Text);

// 1.0 at 96 dpi; else the ratio of the height of "0" in a 9-point font at
// the control's resolution to the same at 96 dpi. The resolution is the one
// the control was scaled to (CurrentPPI) once it was; before that the
// monitor's of the control's form (96 for a form that does not scale), the
// screen's without a form.
double GetDropDownDpiScale(const TControl* Control);
// The ratio above for a given resolution.
double DpiScaleFor(int PixelsPerInch);

// Rounds half to even (the default rounding mode).
inline int RoundEven(double Value) { return int(std::nearbyint(Value)); }

// The red, green and blue channels of an RGB colour value.
inline int Red(TColor C) { return int(C & 0xFF); }
inline int Green(TColor C) { return int((C >> 8) & 0xFF); }
inline int Blue(TColor C) { return int((C >> 16) & 0xFF); }

// The decimal and thousand separators of the process-wide FormatSettings at
// the time of the call.
inline QChar DecimalSeparator() { return FormatSettings.DecimalSeparator; }
inline QChar ThousandSeparator() { return FormatSettings.ThousandSeparator; }

// A time of day as hours, minutes, seconds and milliseconds.
struct TTimeParts {
  int H, M, S, Ms;
};
inline TTimeParts SplitTime(TDateTime T) {
  Word h, m, s, ms;
  DecodeTime(T, h, m, s, ms);
  return {h, m, s, ms};
}

// The keys a picker's type-ahead takes: space, the digits of the digit row
// and of the keypad, and the letters. (Any other key would add its key
// code as a character: Shift, Ctrl, the function and the editing keys type
// none and would spoil the typed text, so they are left out.)
inline bool IsTypeAheadKey(unsigned Key) {
  return Key == 0x20 || (Key >= 0x30 && Key <= 0x39) || (Key >= 0x41 && Key <= 0x5A) || (Key >= 0x60 && Key <= 0x69);
}
// A key that moves or looks up the item of an open pop-up's list (the
// page, end, home and arrow keys, a type-ahead key): after it the keys,
// not the pointer, say which item is meant, so an item hot under the
// pointer stops being hot.
inline bool IsListMoveKey(unsigned Key) { return (Key >= 0x21 && Key <= 0x28) || IsTypeAheadKey(Key); }
// The character a type-ahead key adds (a keypad digit its digit).
inline QChar TypeAheadChar(unsigned Key) {
  return Key >= 0x60 && Key <= 0x69 ? QChar(char16_t(u'0' + (Key - 0x60))) : QChar(char16_t(Key));
}

// Sets Flag for the length of a scope and clears it when the scope ends,
// also when a handler raises an error on the way, while Owner lives (a
// handler may free it meanwhile).
class TFlagWhile {
 public:
  TFlagWhile(TComponent* Owner, bool& Flag) : FAlive(Owner), FFlag(Flag) { FFlag = true; }
  ~TFlagWhile() {
    if (FAlive) FFlag = false;
  }
  TFlagWhile(const TFlagWhile&) = delete;
  TFlagWhile& operator=(const TFlagWhile&) = delete;

 private:
  TComponentGuard FAlive;
  bool& FFlag;
};

// Windows version probes: this system is never Windows.
inline bool IsWindows10() { return false; }
inline bool IsWindows6x() { return false; }

}  // namespace dropdowns
