// The clock's presets (Style) and its component-style colour sets.

#include <algorithm>

#include "dropdowns/KitWatch.h"

namespace {

// The weight a preset gives a font: regular, bold, or the one it has.
enum TWeight { wRegular, wBold, wKept };

// Each argument has a value meaning "leave this as it is": clNone for the colour, a size of 0 or
// less, a null name, and wKept for the weight. For example, (F, clNone, 0, "X", wRegular) changes
// only the name and clears bold.
void SetWatchFont(TFont* F, TColor Color, int Size, const char* Name, TWeight Weight) {
  if (Color != clNone) F->SetColor(Color);
  if (Size > 0) F->SetSize(Size);
  if (Name) F->SetName(QString::fromLatin1(Name));
  // wKept returns before the style set is read, so bold stays as the font already had it.
  if (Weight == wKept) return;
  // The style set is read, changed and written back, so only the bold flag changes and any other
  // flags in the set survive.
  TFontStyles s = F->Style();
  if (Weight == wBold) s << fsBold;
  else s.Exclude(fsBold);
  F->SetStyle(s);
}

// Sets the hour hand's colour, its button-shadow shadow and a size of 5. Each caller sets the
// minute hand itself.
void StdHourHand(TWatchAppearance* A, TColor C) {
  A->SetHourPointer(C);
  A->SetHourPointerShadow(clBtnShadow);
  A->SetHourPointerSize(5);
}

// Shared by wsFluorescent and wsFuchsia. One colour C goes to the hour and minute marks and hands,
// both hands are 2 wide, and the marks are quarter double lines. Values the caller set before this
// call survive only if this function does not set them too. The centre point size (20) and the
// hour font always come from here.
void NeonSet(TWatchAppearance* A, TColor C, TWatchShape Shape) {
  A->SetCenterPointSize(20);
  SetWatchFont(A->HourFont(), clWindowText, 8, "MS Sans Serif", wRegular);
  A->SetHourColor(C);
  A->SetHourPointer(C);
  A->SetMinuteColor(C);
  A->SetMinutePointer(C);
  A->SetHourPointerShadow(clBtnShadow);
  A->SetMinutePointerShadow(clBtnShadow);
  A->SetHourPointerSize(2);
  A->SetMinutePointerSize(2);
  A->SetShape(Shape);
  A->SetCenterPointOuterBorderColor(clBlack);
  A->SetHourMarkLength(10);
  A->SetHourMarkWidth(2);
  A->SetHourMarkStyle(hmsQuartDblLine);
}

// A length computed from the control's size, held in a mark length.
Byte MarkLength(int Value) { return Byte(std::clamp(Value, 0, 255)); }

}  // namespace

// An unchanged value returns at once. wsCustom only records the choice. Any other preset first
// resets the appearance and then lays its own values on top. Fields a preset does not name keep
// their defaults.
void TKitWatch::SetStyle(TWatchStyle Value) {
  // Returning here, before the reset, means choosing the current preset again does not undo
  // appearance changes made since it was applied.
  if (Value == FStyle) return;
  FStyle = Value;
  // wsCustom keeps the current appearance untouched. It also returns before the cache is cleared,
  // so no repaint is requested.
  if (Value == wsCustom) return;
  TWatchAppearance* a = FAppearance.get();
  // The reset comes first because each case lists only what differs from the defaults. Without it,
  // values from the previous preset would carry over.
  a->SetDefaults();
  // The shorter edge of the control. Only wsSuperNova and wsSports use it. For example, a 200 x
  // 150 control gives 150.
  const int side = std::min(Width(), Height());
  switch (Value) {
    case wsClassic:
      SetWatchFont(a->AMPMFont(), clNone, 0, "MS Sans Serif", wRegular);
      SetWatchFont(a->HourFont(), clNone, 10, "Comic Sans MS", wBold);
      a->SetHourMarkLength(8);
      StdHourHand(a, clBlack);
      a->SetMinutePointerShadow(clBtnShadow);
      a->SetMinuteMarkLength(4);
      // Only this case sets the animation fields. The other presets leave FAnimation and
      // FAnimationFactor as they were.
      FAnimation = true;
      FAnimationFactor = 10;
      SetShowAMPM(true);
      SetShowNumbers(true);
      break;
    case wsTower:
      SetWatchFont(a->AMPMFont(), clNone, 0, "MS Sans Serif", wRegular);
      a->SetAMPMFrame(apRect);
      a->SetBorderWidth(1);
      a->SetBackgroundColor(0xB1F0FE);
      a->SetBackgroundColorTo(0x5BCCE8);
      a->SetBackgroundGradient(wgDiagonalForward);
      a->SetCenterPointColor(0x002BD5);
      a->SetCenterPointSize(6);
      SetWatchFont(a->HourFont(), clWindowText, 0, "Century", wBold);
      StdHourHand(a, clBlack);
      a->SetMinutePointerShadow(clBtnShadow);
      a->SetSecondPointer(0x002BD5);
      a->SetShape(wsRect);
      a->SetPointerStyle(psPointer);
      // This reads back the background colour set above, so it must stay after SetBackgroundColor.
      // This case never calls SetShowAMPM, so the AM/PM setting stays as it was.
      a->SetAMPMColor(a->BackgroundColor());
      a->SetTickMarks(tmHours);
      SetShowNumbers(false);
      break;
    case wsFluorescent:
      SetWatchFont(a->AMPMFont(), clWindowText, 10, "MS Sans Serif", wRegular);
      a->SetAMPMFrame(apRoundRect);
      a->SetBorderColor(0xFF3E3E);
      a->SetBackgroundColor(clBlack);
      a->SetBackgroundColorTo(clBlack);
      a->SetCenterPointColor(0xFF3E3E);
      a->SetCenterPointBorderColor(clBlack);
      // NeonSet runs after the border, background and centre point colours because it does not
      // touch them. Its own values decide the fields it does set.
      NeonSet(a, 0xFF3E3E, wsRoundRect);
      // Set after NeonSet, which does not set tick marks.
      a->SetTickMarks(tmHours);
      SetShowAMPM(false);
      SetShowNumbers(false);
      break;
    case wsEmerald:
      // The colour is given but the size is 0, so the font keeps the size it has after the reset.
      SetWatchFont(a->AMPMFont(), 0xA00000, 0, "MS Sans Serif", wRegular);
      a->SetAMPMFrame(apRoundRect);
      a->SetBorderColor(0x3AE800);
      a->SetBackgroundColor(0x3AE800);
      a->SetBackgroundColorTo(clBlack);
      a->SetBackgroundGradient(wgDiagonalForward);
      a->SetCenterPointBorderColor(0x40FF00);
      a->SetCenterPointColor(0x38E100);
      a->SetCenterPointSize(16);
      SetWatchFont(a->HourFont(), 0x3AE800, 0, "MS Sans Serif", wRegular);
      StdHourHand(a, 0x40FF00);
      a->SetMinutePointer(0x40FF00);
      a->SetMinutePointerShadow(clBtnShadow);
      a->SetShape(wsRect);
      a->SetPointerStyle(psPointer);
      // Unlike wsTower, which copies the background colour, this case gives the AM/PM fill clNone.
      a->SetAMPMColor(clNone);
      a->SetCenterPointOuterBorderColor(clBlack);
      a->SetHourMarkStyle(hmsQuartDblLine);
      a->SetHourColor(0x3AE800);
      a->SetSecondPointer(0x00FFFF);
      a->SetTickMarks(tmHours);
      SetShowAMPM(false);
      SetShowNumbers(false);
      break;
    case wsBlueStar:
      SetWatchFont(a->AMPMFont(), 0xA00000, 10, "MS Sans Serif", wRegular);
      a->SetAMPMBorderColor(clNone);
      a->SetAMPMFrame(apRoundRect);
      a->SetBorderColor(0xFFD5D5);
      a->SetBackgroundColor(0xFFD5D5);
      a->SetBackgroundColorTo(0xA00000);
      a->SetBackgroundGradient(wgRadial);
      SetWatchFont(a->HourFont(), 0xFFD5D5, 8, "MS Sans Serif", wRegular);
      StdHourHand(a, 0xA00000);
      a->SetMinutePointer(0xA00000);
      a->SetMinutePointerShadow(clBtnShadow);
      a->SetShape(wsRoundRect);
      a->SetPointerStyle(psPointer);
      a->SetAMPMColor(clNone);
      SetShowAMPM(true);
      SetShowNumbers(true);
      break;
    case wsFuchsia:
      SetWatchFont(a->AMPMFont(), clWindowText, 10, "MS Sans Serif", wRegular);
      a->SetAMPMFrame(apRoundRect);
      a->SetBorderColor(0xFFD0FF);
      a->SetBackgroundColor(clBlack);
      a->SetBackgroundColorTo(clBlack);
      a->SetCenterPointBorderColor(0xDD68DD);
      NeonSet(a, 0xFFD0FF, wsRect);
      a->SetSecondPointer(0xDD68DD);
      a->SetTickMarks(tmQuartHours);
      SetShowAMPM(false);
      SetShowNumbers(false);
      break;
    case wsBlack:
      SetWatchFont(a->AMPMFont(), clNone, 0, "MS Sans Serif", wRegular);
      a->SetBackgroundColor(0x202020);
      a->SetBackgroundColorTo(clNone);
      a->SetBorderColor(clBlack);
      a->SetCenterPointColor(clWhite);
      a->SetCenterPointBorderColor(clWhite);
      a->SetCenterPointOuterBorderColor(clWhite);
      a->SetHourColor(0x585858);
      a->SetMinuteColor(0x585858);
      // wKept leaves the hour font's bold flag as it is after the reset; colour, size and name
      // still change.
      SetWatchFont(a->HourFont(), clWhite, 11, "Century Gothic", wKept);
      StdHourHand(a, clWhite);
      a->SetMinutePointer(clWhite);
      a->SetMinutePointerShadow(clBtnShadow);
      a->SetMinuteMarkLength(4);
      SetShowAMPM(false);
      SetShowNumbers(true);
      break;
    case wsBlackWhite:
      a->SetBackgroundColor(clWhite);
      a->SetBackgroundColorTo(clNone);
      a->SetBorderColor(clBlack);
      a->SetBorderWidth(8);
      a->SetCenterPointColor(clBlack);
      a->SetCenterPointBorderColor(clBlack);
      a->SetCenterPointOuterBorderColor(clBlack);
      a->SetCenterPointSize(8);
      a->SetHourColor(0x585858);
      SetWatchFont(a->HourFont(), clBlack, 14, "Century Gothic", wBold);
      StdHourHand(a, clBlack);
      a->SetMinutePointer(clBlack);
      a->SetMinutePointerShadow(clBtnShadow);
      a->SetMinuteMarkLength(4);
      a->SetSecondPointer(0x000080);
      a->SetPointerStyle(psPointer);
      a->SetTickMarks(tmQuartHours);
      SetShowAMPM(false);
      SetShowNumbers(true);
      break;
    case wsGray:
      // clNone and wKept together mean only the size and the name of the AM/PM font change.
      SetWatchFont(a->AMPMFont(), clNone, 10, "MS Sans Serif", wKept);
      a->SetBackgroundColor(0xD1D1D1);
      a->SetBackgroundColorTo(0x6C6C6C);
      a->SetBackgroundGradient(wgRadial);
      a->SetBorderColor(0x454545);
      a->SetCenterPointBorderColor(0x454545);
      a->SetCenterPointColor(clBlack);
      a->SetCenterPointOuterBorderColor(clNone);
      a->SetHourColor(clBlack);
      SetWatchFont(a->HourFont(), clNone, 8, "Comic Sans MS", wRegular);
      a->SetHourPointer(0x4E4E4E);
      a->SetMinutePointer(0x4E4E4E);
      a->SetHourPointerShadow(clNone);
      a->SetMinutePointerShadow(clNone);
      a->SetHourPointerSize(1);
      a->SetMinutePointerSize(1);
      a->SetMinuteColor(0x808080);
      a->SetSecondPointer(0x0000FF);
      SetShowAMPM(true);
      SetShowNumbers(true);
      break;
    case wsSuperNova:
      // Only the gradient's second colour is set, so the background's first colour stays at its
      // default.
      a->SetBackgroundColorTo(0xD1D3D3);
      a->SetBorderColor(clNone);
      a->SetCenterPointOuterBorderColor(clBlack);
      a->SetCenterPointSize(10);
      // Both lengths follow the control's size; a big control would give
      // more than a mark length holds, so they are held at 255.
      a->SetHourMarkLength(MarkLength(WatchRound(side / 4.5)));
      a->SetHourPointer(clBlack);
      a->SetHourPointerShadow(clBtnShadow);
      a->SetMinuteColor(0x808080);
      // This is integer division with no rounding: a side of 200 gives 66 and a side of 300 gives
      // 100. A side of 900 gives 300, which is held at 255.
      a->SetMinuteMarkLength(MarkLength(side / 3));
      a->SetMinutePointer(clBlack);
      SetShowAMPM(false);
      SetShowNumbers(false);
      break;
    case wsSports:
      a->SetBackgroundColor(clBlack);
      a->SetBackgroundColorTo(clNone);
      a->SetBorderColor(clBlack);
      a->SetBorderWidth(1);
      a->SetCenterPointBorderColor(0xFF0000);
      a->SetCenterPointOuterBorderColor(clBlack);
      a->SetCenterPointColor(0x191919);
      // The centre point size also follows the control and passes through MarkLength, so it is
      // held to 0..255. For example, a side of 360 gives 100 before WatchRound.
      a->SetCenterPointSize(MarkLength(WatchRound(side / 3.6)));
      a->SetHourColor(0xABB0B1);
      SetWatchFont(a->HourFont(), 0x797979, 9, "Times New Roman", wKept);
      a->SetHourPointer(0x0000FF);
      a->SetMinutePointer(0x00FFFF);
      a->SetHourPointerShadow(clNone);
      a->SetMinutePointerShadow(clNone);
      a->SetHourPointerSize(2);
      a->SetMinutePointerSize(2);
      a->SetMinuteColor(0x808080);
      a->SetMinuteMarkLength(1);
      a->SetSecondPointer(0x188BFE);
      a->SetTickMarks(tmQuartHours);
      SetShowAMPM(false);
      SetShowNumbers(true);
      break;
    case wsSmooth:
      a->SetBackgroundColor(clWhite);
      a->SetBackgroundColorTo(0xABB0B1);
      a->SetBorderColor(0x585858);
      a->SetBorderWidth(1);
      a->SetCenterPointBorderColor(clBlack);
      a->SetCenterPointOuterBorderColor(0x4A4A4A);
      a->SetCenterPointColor(clWhite);
      a->SetCenterPointSize(6);
      a->SetHourColor(0xABB0B1);
      SetWatchFont(a->HourFont(), 0x797979, 9, "Times New Roman", wKept);
      a->SetHourPointer(0x4A4A4A);
      a->SetMinutePointer(0x4A4A4A);
      a->SetSecondPointer(0x4A4A4A);
      a->SetHourPointerShadow(0xB2B2B2);
      a->SetMinutePointerShadow(0xB2B2B2);
      a->SetHourPointerSize(2);
      a->SetMinutePointerSize(2);
      a->SetMinuteColor(0x808080);
      a->SetMinuteMarkLength(1);
      a->SetTickMarks(tmQuartHours);
      SetShowAMPM(false);
      SetShowNumbers(true);
      break;
    case wsCustom: break;
  }
  // The cache is marked stale before the repaint is requested, so the repaint does not reuse what
  // was drawn under the previous preset.
  FCacheValid = false;
  Invalidate();
}

namespace {

// One row of colours per component style. Ink is shared by the hour and minute marks and both of
// those hands. Shadow goes to both of those hands' shadows, and Second to the second hand.
struct TWatchColours {
  TVDXStyle Style;
  TColor AMPMBorder, AMPMColor, Background, BackgroundTo, Border, CPBorder, CPColor, Ink, Shadow, Second;
};

// Rows are found by their Style field, so their order does not matter. Each style appears in at
// most one row. A style with no row gets only the black settings made before the lookup.
constexpr TWatchColours WatchColours[] = {
    {tsOffice2003Blue, 0x962D00, 0xD68759, 0xFFD2AF, 0xFFD2AF, 0xD68759, 0xD68759, 0xD68759, 0xD68759, clWhite,
     clWhite},
    {tsOffice2003Silver, 0x962D00, 0xBDA4A5, 0xE6D8D8, 0xE6D8D8, 0xBDA4A5, 0xBDA4A5, 0xBDA4A5, 0xBDA4A5, clWhite,
     clWhite},
    {tsOffice2003Olive, 0x962D00, 0x82C0AF, 0xB9EAE1, 0xB9EAE1, 0x82C0AF, 0x82C0AF, 0x82C0AF, 0x82C0AF, clWhite,
     clWhite},
    {tsOffice2003Classic, 0x962D00, 0x808080, 0xF2F2F2, 0xF2F2F2, 0x808080, 0x808080, 0x808080, 0x808080, clWhite,
     0x808080},
    {tsOffice2007Luna, 0xF0DED0, 0xF0DED0, 0xFFEFE3, 0xFFEFE3, 0xF0DED0, 0xFFEFE3, 0xFFEFE3, 0x723708, clWhite,
     0x723708},
    {tsOffice2007Obsidian, 0xF2F1F0, 0x5C534C, 0x5C534C, 0x5C534C, 0xF2F1F0, 0xFFEFE3, 0xFFEFE3, 0xF2F1F0, clWhite,
     0xF2F1F0},
    {tsWindowsXP, clBlack, clBtnFace, clBtnFace, clBtnFace, clBlack, clBlack, clBlack, clBlack, clWhite, clBlack},
    {tsWhidbey, 0x7E9898, 0xF5F9FA, 0xF5F9FA, 0xF5F9FA, 0x7E9898, 0x7E9898, 0x7E9898, 0x7E9898, clWhite, 0x7E9898},
    {tsOffice2007Silver, 0xE8E0DB, 0xF8F4F1, 0xF8F4F1, 0xF8F4F1, 0xE8E0DB, 0xE8E0DB, 0x74706F, 0x74706F, clWhite,
     0x74706F},
    {tsWindowsVista, 0xFEDF9A, 0xFFFDF9, 0xFFFDF9, 0xFFFAF0, 0xFEDF9A, 0xFEDF9A, 0xFEDF9A, 0xFEDF9A, clWhite, 0xFEDF9A},
    {tsWindows7, 0xFBD6B8, 0xFDFBFA, 0xFDFBFA, 0xFDF3EB, 0xFBD6B8, 0xFBD6B8, 0xFBD6B8, 0xFBD6B8, clWhite, 0xFBD6B8},
    {tsTerminal, 0x808080, clBtnFace, clBtnFace, clBtnFace, 0x808080, 0x808080, 0x808080, 0x808080, clWhite, 0x808080},
    {tsOffice2010Blue, 0xC7B29F, 0xF0DAC7, 0xFDF6EF, 0xFDF6EF, 0xC7B29F, 0xC7B29F, 0xC7B29F, 0xC7B29F, clWhite,
     0xC7B29F},
    {tsOffice2010Silver, 0xD2CDC8, 0xEDE5E0, clWhite, clWhite, 0xD2CDC8, 0xD2CDC8, 0xD2CDC8, 0xD2CDC8, 0xC0C0C0,
     0xD2CDC8},
    {tsOffice2010Black, 0x6D6D6D, 0x919191, 0xBFBFBF, 0xBFBFBF, 0x6D6D6D, 0x6D6D6D, 0x6D6D6D, 0x6D6D6D, clWhite,
     0x6D6D6D},
};

}  // namespace

// tsCustom changes nothing. Any other style first sets the centre point's outer border and both
// font colours to black, then applies its row if it has one. There is no reset to defaults, so
// sizes, shape, font names and other fields not in the table keep their current values.
void ApplyWatchComponentStyle(TWatchAppearance* A, TVDXStyle AStyle) {
  if (AStyle == tsCustom) return;
  A->SetCenterPointOuterBorderColor(clBlack);
  A->HourFont()->SetColor(clBlack);
  A->AMPMFont()->SetColor(clBlack);
  // The loop does not break, but at most one row can match because each style is listed once.
  for (const TWatchColours& c : WatchColours) {
    if (c.Style != AStyle) continue;
    A->SetAMPMColorsQuietly(c.AMPMBorder, c.AMPMColor);
    A->SetBackgroundColor(c.Background);
    A->SetBackgroundColorTo(c.BackgroundTo);
    A->SetBorderColor(c.Border);
    A->SetCenterPointBorderColor(c.CPBorder);
    A->SetCenterPointColor(c.CPColor);
    A->SetHourColor(c.Ink);
    A->SetMinuteColor(c.Ink);
    A->SetHourPointer(c.Ink);
    A->SetMinutePointer(c.Ink);
    A->SetHourPointerShadow(c.Shadow);
    A->SetMinutePointerShadow(c.Shadow);
    A->SetSecondPointer(c.Second);
    // This is the only row whose fonts do not stay black. Both fonts take the same value as its
    // Border and Ink entries.
    if (AStyle == tsOffice2007Obsidian) {
      A->AMPMFont()->SetColor(0xF2F1F0);
      A->HourFont()->SetColor(0xF2F1F0);
    }
  }
}

// The watch's preset field FStyle is not changed. The cache is cleared and a repaint requested
// even for tsCustom, where the appearance itself stays unchanged.
void TKitWatch::SetComponentStyle(TVDXStyle AStyle) {
  ApplyWatchComponentStyle(FAppearance.get(), AStyle);
  FCacheValid = false;
  Invalidate();
}
