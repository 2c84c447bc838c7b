// The component styles of the drop-down edits: the colours each style
// writes into the edit, its pop-up, the header and footer bars, their
// buttons and the drop-down button; the tones of an application styler;
// the selection colour styles and the selection painting of the members.

#include "dropdowns/DropDownHelpers.h"
#include "dropdowns/KitDropDown.h"
#include "grid/model/KitGridDraw.h"

namespace {

// A table entry that leaves the value as it is.
constexpr TColor kKeepValue = TColor(0x2FFFFFFF);

// A row of kStyleColors. Values[0..8] follow the column comment above that table: Values[4] is
// DropDownBorderColor, and Values[5..8] go to both the header and the footer. Put leaves any slot
// holding kKeepValue unapplied.
struct TStyleColors {
  TVDXStyle Style;
  TColor Values[9];
};

// A row of kButtonColors, with sixteen values in the column order listed above that table for the
// normal, hot, down, disabled and checked states of ButtonAppearance. Slot 12,
// BorderColorDisabled, is kKeepValue in every row up to tsOffice2010Black, so those styles keep
// that colour as it was.
struct TButtonColors {
  TVDXStyle Style;
  TColor Values[16];
};

// style, edit Color, edit Font.Color, DropDownColor, DropDownColorTo, DropDownBorderColor,
// header Color, ColorTo, Font.Color, BorderColor
const TStyleColors kStyleColors[] = {
    {tsOffice2003Blue, {clWindow, clWindowText, TColor(0xFFFFFF), clNone, kKeepValue, TColor(0xFCE1CB), TColor(0xE0A57D), TColor(0x000000), TColor(0x000000)}},
    {tsOffice2003Silver, {clWindow, clWindowText, TColor(0xFFFFFF), clNone, kKeepValue, TColor(0xECE2E1), TColor(0xB39698), TColor(0x000000), TColor(0x947C7C)}},
    {tsOffice2003Olive, {clWindow, clWindowText, TColor(0xFFFFFF), clNone, clNone, TColor(0xCFF0EA), TColor(0x8CC0B1), TColor(0x000000), TColor(0x588060)}},
    {tsOffice2003Classic, {clWindow, clWindowText, TColor(0xF2F2F2), TColor(0xF2F2F2), clNone, TColor(0x808080), TColor(0x808080), TColor(0xFFFFFF), TColor(0x808080)}},
    {tsOffice2007Luna, {clWindow, clWindowText, TColor(0xF3E5DA), TColor(0xF0DED0), clNone, TColor(0xFFEFE3), TColor(0xFFD2AF), TColor(0x723708), TColor(0xFFD2AF)}},
    {tsOffice2007Obsidian, {clWindow, clWindowText, TColor(0xFFFFFF), clNone, clNone, TColor(0xF2F1F0), TColor(0xC9C2BD), TColor(0x433C37), TColor(0x5C534C)}},
    {tsWindowsXP, {clWindow, clWindowText, TColor(0xFFFFFF), clNone, kKeepValue, TColor(0xFFFFFF), clBtnFace, TColor(0x000000), TColor(0x808080)}},
    {tsWhidbey, {clWindow, clWindowText, TColor(0xF5F9FA), TColor(0xF5F9FA), clNone, TColor(0xEBEEEF), TColor(0x7E9898), TColor(0xFFFFFF), TColor(0x962D00)}},
    {tsOffice2007Silver, {clWindow, clWindowText, TColor(0xF8F4F1), TColor(0xF0E8E3), clNone, TColor(0xF8F7F6), TColor(0xE8E0DB), TColor(0x8B4215), TColor(0x74706F)}},
    {tsWindowsVista, {clWindow, clWindowText, TColor(0xFFFFFF), TColor(0xFFFFFF), TColor(0x979797), TColor(0xFFFDF9), TColor(0xFFFAF0), TColor(0x000000), TColor(0xFCF2DA)}},
    {tsWindows7, {clWindow, clWindowText, TColor(0xFFFFFF), TColor(0xFFFFFF), TColor(0x979797), TColor(0xFDFBFA), TColor(0xFDF3EB), TColor(0x000000), TColor(0xFBD6B8)}},
    {tsTerminal, {clWindow, clWindowText, TColor(0xFFFFFF), TColor(0xFFFFFF), TColor(0x808080), clBtnFace, clBtnFace, TColor(0x000000), clNone}},
    {tsOffice2010Blue, {clWindow, clWindowText, TColor(0xFFFFFF), TColor(0xF1EFED), TColor(0xEDEDEC), TColor(0xFDF6EF), TColor(0xF0DAC7), TColor(0x5B391E), TColor(0xC7B29F)}},
    {tsOffice2010Silver, {clWindow, clWindowText, TColor(0xFFFFFF), TColor(0xF1EFED), TColor(0xEDEDEC), TColor(0xFFFFFF), TColor(0xEDE5E0), TColor(0x5B391E), TColor(0xD2CDC8)}},
    {tsOffice2010Black, {clWindow, clWindowText, TColor(0xFFFFFF), TColor(0xF1EFED), TColor(0xEDEDEC), TColor(0xBFBFBF), TColor(0x919191), TColor(0xD7D7D6), TColor(0x6D6D6D)}},
    {tsWindows8, {clWindow, clWindowText, TColor(0xFFFFFF), TColor(0xFFFFFF), TColor(0xE4E3E2), TColor(0xF7F6F5), TColor(0xF7F6F5), TColor(0x000000), TColor(0xE4E3E2)}},
    {tsOffice2013White, {clWindow, clWindowText, TColor(0xFFFFFF), clNone, TColor(0xD4D4D4), TColor(0xFFFFFF), clNone, TColor(0x000000), TColor(0xD4D4D4)}},
    {tsOffice2013LightGray, {clWindow, clWindowText, TColor(0xFFFFFF), clNone, TColor(0xD4D4D4), TColor(0xF6F6F6), clNone, TColor(0x000000), TColor(0xC6C6C6)}},
    {tsOffice2013Gray, {clWindow, clWindowText, TColor(0xFFFFFF), clNone, TColor(0xD4D4D4), TColor(0xE5E5E5), clNone, TColor(0x000000), TColor(0xABABAB)}},
    {tsWindows10, {clWindow, clWindowText, TColor(0xFFFFFF), TColor(0xFFFFFF), TColor(0xE4E3E2), TColor(0xF7F6F5), TColor(0xF7F6F5), TColor(0x000000), TColor(0xE4E3E2)}},
    {tsOffice2016White, {clWindow, clWindowText, TColor(0xFFFFFF), clNone, TColor(0xD4D4D4), TColor(0xFFFFFF), clNone, TColor(0x505050), TColor(0xD4D4D4)}},
    {tsOffice2016Gray, {clWindow, clWindowText, TColor(0xB2B2B2), clNone, TColor(0x444444), TColor(0x444444), clNone, TColor(0xF0F0F0), TColor(0x444444)}},
    {tsOffice2016Black, {clWindow, clWindowText, TColor(0x363636), clNone, TColor(0x444444), TColor(0x444444), clNone, TColor(0xF0F0F0), TColor(0x444444)}},
    {tsOffice2019White, {TColor(0xFFFFFF), TColor(0x444648), TColor(0xFFFFFF), clNone, TColor(0xC4C6C8), TColor(0xFFFFFF), clNone, TColor(0x5E5E5E), TColor(0xABABAB)}},
    {tsOffice2019Gray, {TColor(0xB8BBBE), TColor(0x232425), TColor(0xB8BBBE), clNone, TColor(0x666666), TColor(0xB8BBBE), clNone, TColor(0x232425), TColor(0x808080)}},
    {tsOffice2019Black, {TColor(0x444444), TColor(0xFFFFFF), TColor(0x444444), clNone, TColor(0xADB0B3), TColor(0x444444), clNone, TColor(0xFFFFFF), TColor(0x444648)}},
};
// style, Color, ColorTo, BorderColor, Font.Color, ColorHot, ColorHotTo, BorderColorHot,
// ColorDown, ColorDownTo, BorderColorDown, ColorDisabled, ColorDisabledTo, BorderColorDisabled,
// ColorChecked, ColorCheckedTo, BorderColorChecked
const TButtonColors kButtonColors[] = {
    {tsOffice2003Blue, {TColor(0xFCE1CB), TColor(0xE0A57D), clNone, clWindowText, TColor(0xEBFDFF), TColor(0xACECFF), TColor(0x99CEDB), TColor(0xAAD9FF), TColor(0x6EBBFF), TColor(0x42AEFE), TColor(0xF2F2F2), TColor(0xB6B6B6), kKeepValue, TColor(0x76AFF1), TColor(0x4190F3), TColor(0x45667B)}},
    {tsOffice2003Silver, {TColor(0xECE2E1), TColor(0xB39698), clNone, clWindowText, TColor(0xEBFDFF), TColor(0xACECFF), TColor(0x99CEDB), TColor(0xAAD9FF), TColor(0x6EBBFF), TColor(0x42AEFE), TColor(0xF2F2F2), TColor(0xB6B6B6), kKeepValue, TColor(0x76AFF1), TColor(0x4190F3), TColor(0x45667B)}},
    {tsOffice2003Olive, {TColor(0xCFF0EA), TColor(0x8CC0B1), clNone, clWindowText, TColor(0xEBFDFF), TColor(0xACECFF), TColor(0x99CEDB), TColor(0xAAD9FF), TColor(0x6EBBFF), TColor(0x42AEFE), TColor(0xF2F2F2), TColor(0xB6B6B6), kKeepValue, TColor(0x76AFF1), TColor(0x4190F3), TColor(0x45667B)}},
    {tsOffice2003Classic, {TColor(0xFFFFFF), TColor(0xC9D1D5), clNone, clWindowText, TColor(0xD2BDB6), TColor(0xD2BDB6), TColor(0x808080), TColor(0xB59285), TColor(0xB59285), TColor(0x808080), TColor(0xD8D5D4), TColor(0xD8D5D4), kKeepValue, TColor(0xD8D5D4), TColor(0xD8D5D4), TColor(0x808080)}},
    {tsOffice2007Luna, {TColor(0xFFEFE3), TColor(0xFFDDC4), clNone, clWindowText, TColor(0xEBFDFF), TColor(0xACECFF), TColor(0x99CEDB), TColor(0xAAD9FF), TColor(0x6EBBFF), TColor(0x42AEFE), TColor(0xF2F2F2), TColor(0xB6B6B6), kKeepValue, TColor(0x76AFF1), TColor(0x4190F3), TColor(0x45667B)}},
    {tsOffice2007Obsidian, {TColor(0xF2F1F0), TColor(0xC9C2BD), clNone, clWindowText, TColor(0xEBFDFF), TColor(0xACECFF), TColor(0x99CEDB), TColor(0xAAD9FF), TColor(0x6EBBFF), TColor(0x42AEFE), TColor(0xF2F2F2), TColor(0xB6B6B6), kKeepValue, TColor(0x76AFF1), TColor(0x4190F3), TColor(0x45667B)}},
    {tsWindowsXP, {TColor(0xFFFFFF), clBtnFace, clNone, clWindowText, TColor(0xEFD3C6), TColor(0xEFD3C6), clHighlight, clInactiveCaption, clInactiveCaption, clHighlight, TColor(0xB6B6B6), TColor(0xB6B6B6), kKeepValue, TColor(0xB9D8DC), TColor(0xB9D8DC), TColor(0x000000)}},
    {tsWhidbey, {TColor(0xFFFFFF), TColor(0xDFEDF0), clNone, clWindowText, TColor(0xEBFDFF), TColor(0xACECFF), TColor(0x99CEDB), TColor(0xAAD9FF), TColor(0x6EBBFF), TColor(0x42AEFE), TColor(0xF2F2F2), TColor(0xB6B6B6), kKeepValue, TColor(0x76AFF1), TColor(0x4190F3), TColor(0x45667B)}},
    {tsOffice2007Silver, {TColor(0xF9F8F8), TColor(0xE4E2DF), clNone, clWindowText, TColor(0xEBFDFF), TColor(0xACECFF), TColor(0x99CEDB), TColor(0xAAD9FF), TColor(0x6EBBFF), TColor(0x42AEFE), TColor(0xF2F2F2), TColor(0xB6B6B6), kKeepValue, TColor(0x76AFF1), TColor(0x4190F3), TColor(0x45667B)}},
    {tsWindowsVista, {TColor(0xFFFDF9), TColor(0xFFFAF0), TColor(0xFCF2DA), clWindowText, TColor(0xFEF9F0), TColor(0xFFFAF0), TColor(0xFCF2DA), TColor(0xFEF9F0), TColor(0xFDF0D7), TColor(0xFEDF9A), TColor(0xFFFFFF), TColor(0xFFFFFF), kKeepValue, TColor(0xFEF9F0), TColor(0xFDF0D7), TColor(0xFEDF9A)}},
    {tsWindows7, {TColor(0xFDFBFA), TColor(0xFDF3EB), TColor(0xFBD6B8), clWindowText, TColor(0xFDFBFA), TColor(0xFDF3EB), TColor(0xFBD6B8), TColor(0xFCEBDC), TColor(0xFCDBC1), TColor(0xCEA27D), TColor(0xFFFFFF), TColor(0xFFFFFF), kKeepValue, TColor(0xFEF9F0), TColor(0xFCDBC1), TColor(0xCEA27D)}},
    {tsTerminal, {clBtnFace, clBtnFace, clNone, clWindowText, TColor(0xC0C0C0), TColor(0xC0C0C0), TColor(0x808080), clHighlight, clHighlight, TColor(0x808080), clBtnFace, clBtnFace, kKeepValue, clBtnFace, clBtnFace, clHighlight}},
    {tsOffice2010Blue, {TColor(0xFDF6EF), TColor(0xF0DAC7), TColor(0xC7B29F), clWindowText, TColor(0x8AE3FD), clNone, TColor(0x58CAF1), TColor(0x6CD0FF), clNone, TColor(0x308AC2), TColor(0xF2F2F2), TColor(0xB6B6B6), kKeepValue, TColor(0x45E1FE), clNone, TColor(0x4FA0CE)}},
    {tsOffice2010Silver, {TColor(0xFFFFFF), TColor(0xEDE5E0), TColor(0xD2CDC8), clWindowText, TColor(0x8AE3FD), clNone, TColor(0x58CAF1), TColor(0x6CD0FF), clNone, TColor(0x308AC2), TColor(0xF2F2F2), TColor(0xB6B6B6), kKeepValue, TColor(0x45E1FE), clNone, TColor(0x4FA0CE)}},
    {tsOffice2010Black, {TColor(0xBFBFBF), TColor(0x919191), TColor(0xD7D7D6), clWindowText, TColor(0x8AE3FD), clNone, TColor(0x58CAF1), TColor(0x6CD0FF), clNone, TColor(0x308AC2), TColor(0xF2F2F2), TColor(0xB6B6B6), kKeepValue, TColor(0x45E1FE), clNone, TColor(0x4FA0CE)}},
    {tsWindows8, {TColor(0xF7F6F5), clNone, TColor(0xE4E3E2), clWindowText, TColor(0xF7EFE8), clNone, TColor(0xF9CEA4), TColor(0xF7E0C9), clNone, TColor(0xE4A262), TColor(0xF7F7F7), clNone, TColor(0xF7F6F5), TColor(0xDAA026), clNone, TColor(0xDAA026)}},
    {tsOffice2013White, {TColor(0xFFFFFF), clNone, TColor(0xD4D4D4), clWindowText, TColor(0xFCF0E4), clNone, TColor(0xEAB47E), TColor(0xFCE2C8), clNone, TColor(0xE59D56), TColor(0xEEEEEE), clNone, TColor(0xACACAC), TColor(0xFF9933), clNone, TColor(0xFF9933)}},
    {tsOffice2013LightGray, {TColor(0xF6F6F6), clNone, TColor(0xC6C6C6), clWindowText, TColor(0xFCF0E4), clNone, TColor(0xEAB47E), TColor(0xFCE2C8), clNone, TColor(0xE59D56), TColor(0xEEEEEE), clNone, TColor(0xACACAC), TColor(0xFF9933), clNone, TColor(0xFF9933)}},
    {tsOffice2013Gray, {TColor(0xE5E5E5), clNone, TColor(0xABABAB), clWindowText, TColor(0xFCF0E4), clNone, TColor(0xEAB47E), TColor(0xFCE2C8), clNone, TColor(0xE59D56), TColor(0xEEEEEE), clNone, TColor(0xACACAC), TColor(0xFF9933), clNone, TColor(0xFF9933)}},
    {tsWindows10, {TColor(0xF7F6F5), clNone, TColor(0xE4E3E2), clWindowText, TColor(0xF7EFE8), clNone, TColor(0xF9CEA4), TColor(0xF7E0C9), clNone, TColor(0xE4A262), TColor(0xF7F7F7), clNone, TColor(0xF7F6F5), TColor(0xDAA026), clNone, TColor(0xDAA026)}},
    {tsOffice2016White, {TColor(0xFFFFFF), clNone, TColor(0xD4D4D4), clWindowText, TColor(0xF2E1D5), clNone, TColor(0xF2E1D5), TColor(0xE3BDA3), clNone, TColor(0xE3BDA3), TColor(0xFFFFFF), clNone, TColor(0xD4D4D4), TColor(0xF2D5C2), clNone, TColor(0xF2D5C2)}},
    {tsOffice2016Gray, {TColor(0xB2B2B2), clNone, TColor(0x444444), clWindowText, TColor(0xF2E1D5), clNone, TColor(0xF2E1D5), TColor(0xE3BDA3), clNone, TColor(0xE3BDA3), TColor(0xB2B2B2), clNone, TColor(0x444444), TColor(0xF2D5C2), clNone, TColor(0xF2D5C2)}},
    {tsOffice2016Black, {TColor(0x363636), TColor(0x363636), TColor(0x444444), TColor(0xA6A6A6), TColor(0x6A6A6A), TColor(0x6A6A6A), TColor(0x6A6A6A), TColor(0x444444), TColor(0x444444), TColor(0x444444), TColor(0x363636), clNone, TColor(0x444444), TColor(0x575757), TColor(0x575757), TColor(0x575757)}},
    {tsOffice2019White, {TColor(0xFFFFFF), clNone, TColor(0xABABAB), TColor(0x444648), TColor(0xF2E1D5), clNone, TColor(0xE3BDA3), TColor(0xE3BDA3), clNone, TColor(0xE3BDA3), TColor(0xFFFFFF), clNone, TColor(0x787775), TColor(0xE3BDA3), clNone, TColor(0xE3BDA3)}},
    {tsOffice2019Gray, {TColor(0xB8BBBE), clNone, TColor(0x808080), TColor(0x232425), TColor(0x969696), clNone, TColor(0x505050), TColor(0x666666), clNone, TColor(0x666666), TColor(0xD4D4D4), clNone, TColor(0x303030), TColor(0x969696), clNone, TColor(0x666666)}},
    {tsOffice2019Black, {TColor(0x444444), TColor(0x444444), TColor(0x686868), TColor(0xFFFFFF), TColor(0x686868), TColor(0x686868), TColor(0xB5B5B5), TColor(0x828282), TColor(0x828282), TColor(0x828282), TColor(0x444444), clNone, TColor(0xC4C4C4), TColor(0x686868), TColor(0x686868), TColor(0x828282)}},
};

// Scans the table in order and returns the first row whose Style matches, or nullptr when the
// style has no row, as with tsCustom. The array reference keeps N, so the loop covers the whole
// table without a separate count.
template <class T, size_t N>
const T* Find(const T (&Table)[N], TVDXStyle Style) {
  for (const T& e : Table)
    if (e.Style == Style) return &e;
  return nullptr;
}

// Calls the setter unless the value is the kKeepValue marker. clNone is a real value here and is
// written. Example: the tsOffice2003Blue row holds kKeepValue in slot 4, so SetDropDownBorderColor
// is skipped and the drop-down border keeps its colour. The tsOffice2003Olive row has clNone in
// the same slot, so that colour is set.
void Put(TColor Value, const std::function<void(TColor)>& Set) {
  if (Value != kKeepValue) Set(Value);
}

}  // namespace

// Records the style and then writes colours in three passes: the edit and bars from kStyleColors,
// ButtonAppearance from kButtonColors, and the drop-down button from its own small table. It ends
// with ApplyColors and a repaint. A style that is missing from one table skips only that pass.
void TKitCustomDropDown::SetComponentStyle(TVDXStyle AStyle) {
  // Stored first, so the style is recorded even for tsCustom and for styles that have no table
  // rows.
  FComponentStyle = AStyle;
  // tsCustom changes nothing but the stored style. No colour is written and ApplyColors and
  // Invalidate are not called, so the current colours remain.
  if (AStyle == tsCustom) return;
  // With no row here, the edit, drop-down and bars keep their colours, but the button passes below
  // still run.
  if (const TStyleColors* s = Find(kStyleColors, AStyle)) {
    const TColor* v = s->Values;
    Put(v[0], [this](TColor c) { SetColor(c); });
    Put(v[1], [this](TColor c) { Font()->SetColor(c); });
    Put(v[2], [this](TColor c) { SetDropDownColor(c); });
    Put(v[3], [this](TColor c) { SetDropDownColorTo(c); });
    Put(v[4], [this](TColor c) { SetDropDownBorderColor(c); });
    // The header and footer get the same four bar colours. They are cast to their common base so
    // one loop handles both.
    for (TPopupBarAppearance* bar : {static_cast<TPopupBarAppearance*>(DropDownHeader()),
                                     static_cast<TPopupBarAppearance*>(DropDownFooter())}) {
      Put(v[5], [bar](TColor c) { bar->SetColor(c); });
      Put(v[6], [bar](TColor c) { bar->SetColorTo(c); });
      Put(v[7], [bar](TColor c) { bar->Font()->SetColor(c); });
      Put(v[8], [bar](TColor c) { bar->SetBorderColor(c); });
    }
    // Where the footer differs from the header.
    if (AStyle == tsOffice2003Blue) DropDownFooter()->SetBorderColor(0x962D00);
    // Like the tsOffice2003Blue footer border just above, these overrides must run after the loop,
    // which would otherwise overwrite them with the header values. For tsWindowsVista they swap
    // the header's gradient ends (0xFFFDF9 to 0xFFFAF0), so the footer runs the other way.
    if (AStyle == tsWindowsVista) {
      DropDownFooter()->SetColor(0xFFFAF0);
      DropDownFooter()->SetColorTo(0xFFFDF9);
    }
  }
  // The button font is set to clWindowText before the lookup, so styles without a kButtonColors
  // row still get it. A row can then replace it through slot 3, as tsOffice2016Black does with
  // 0xA6A6A6.
  TKitButtonAppearance* b = ButtonAppearance();
  b->Font()->SetColor(clWindowText);
  // Slot 3 is the font, slots 4 to 6 the hot state, 7 to 9 down, 10 to 12 disabled and 13 to 15
  // checked.
  if (const TButtonColors* s = Find(kButtonColors, AStyle)) {
    const TColor* v = s->Values;
    Put(v[0], [b](TColor c) { b->SetColor(c); });
    Put(v[1], [b](TColor c) { b->SetColorTo(c); });
    Put(v[2], [b](TColor c) { b->SetBorderColor(c); });
    Put(v[3], [b](TColor c) { b->Font()->SetColor(c); });
    Put(v[4], [b](TColor c) { b->SetColorHot(c); });
    Put(v[5], [b](TColor c) { b->SetColorHotTo(c); });
    Put(v[6], [b](TColor c) { b->SetBorderColorHot(c); });
    Put(v[7], [b](TColor c) { b->SetColorDown(c); });
    Put(v[8], [b](TColor c) { b->SetColorDownTo(c); });
    Put(v[9], [b](TColor c) { b->SetBorderColorDown(c); });
    Put(v[10], [b](TColor c) { b->SetColorDisabled(c); });
    Put(v[11], [b](TColor c) { b->SetColorDisabledTo(c); });
    Put(v[12], [b](TColor c) { b->SetBorderColorDisabled(c); });
    Put(v[13], [b](TColor c) { b->SetColorChecked(c); });
    Put(v[14], [b](TColor c) { b->SetColorCheckedTo(c); });
    Put(v[15], [b](TColor c) { b->SetBorderColorChecked(c); });
  }
  // Skipped when Button() gives no drop-down button.
  if (TDropDownEditButton* button = Button()) {
    struct TButtonLook {
      TVDXStyle Style;
      TColor Color, Hot, Down, Text, TextHot, TextDown;
    };
    // Only the three 2019 styles have a look of their own here. Every other style resets the six
    // button colours to clNone.
    static const TButtonLook looks[] = {
        {tsOffice2019White, 0xFFFFFF, 0xF2E1D5, 0xE3BDA3, 0x444648, 0x232425, 0x232425},
        {tsOffice2019Gray, 0xB8BBBE, 0x969696, 0x666666, 0x232425, 0x232425, 0x232425},
        {tsOffice2019Black, 0x444444, 0x686868, 0x828282, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
    };
    const TButtonLook* look = nullptr;
    // There is no break, so a duplicated style would take its last row. The styles listed are
    // distinct, so at most one row matches.
    for (const TButtonLook& l : looks)
      if (l.Style == AStyle) look = &l;
    button->ButtonColor = look ? look->Color : clNone;
    button->ButtonColorHot = look ? look->Hot : clNone;
    button->ButtonColorDown = look ? look->Down : clNone;
    button->ButtonTextColor = look ? look->Text : clNone;
    button->ButtonTextColorHot = look ? look->TextHot : clNone;
    button->ButtonTextColorDown = look ? look->TextDown : clNone;
    // The border colour is cleared only when no look matched. For the 2019 styles it keeps
    // whatever value it had, for instance one set by SetColorTones.
    if (!look) button->ButtonBorderColor = clNone;
    // Repaints the inner speed button so the new button colours show.
    button->SpeedButton()->Invalidate();
  }
  // ApplyColors is called once, after every pass has written its colours, and is followed by a
  // repaint of the whole edit.
  ApplyColors();
  Invalidate();
}

// Takes colours from an application styler's tones. The Background brush becomes the button's
// normal colour, Hover becomes hot, and Selected becomes down. The Background border colour goes
// to both the button border and the edit's own border, and the edit border is set even when there
// is no drop-down button. Text colours and the stored component style are left alone.
void TKitCustomDropDown::SetColorTones(const TColorTones& ATones) {
  if (TDropDownEditButton* button = Button()) {
    button->ButtonColor = ATones.Background.BrushColor;
    button->ButtonColorHot = ATones.Hover.BrushColor;
    button->ButtonColorDown = ATones.Selected.BrushColor;
    button->ButtonBorderColor = ATones.Background.BorderColor;
    button->SpeedButton()->Invalidate();
  }
  SetBorderColor(ATones.Background.BorderColor);
}

// Records the style and, for the three preset styles, sets both selection gradient ends; for
// example, scWindows7 gives 0xFCEBDC to 0xFCDBC1. scCustom keeps the current FSelectionColor and
// FSelectionColorTo.
void TKitCustomDropDown::ApplySelectionColorStyle(TSelectionColorStyle Style) {
  FSelectionColorStyle = Style;
  switch (Style) {
    case scOffice2007:
      FSelectionColor = 0xD7FFFD;
      FSelectionColorTo = 0x58D4FC;
      break;
    case scWindowsVista:
      FSelectionColor = 0xFDF8F1;
      FSelectionColorTo = 0xFCEFD5;
      break;
    case scWindows7:
      FSelectionColor = 0xFCEBDC;
      FSelectionColorTo = 0xFCDBC1;
      break;
    case scCustom:
      break;
  }
}

// Setting a colour switches the style to scCustom, so PaintSelectionBackground then fills solid
// with it instead of drawing a framed gradient. FSelectionColorTo is not touched.
void TKitCustomDropDown::SetSelectionColor(TColor Value) {
  FSelectionColor = Value;
  FSelectionColorStyle = scCustom;
}

// For scCustom, fills a solid rectangle in FSelectionColor. For the preset styles, draws a frame
// through DrawSelectionFrame from the two gradient ends and six style colours. Part is passed
// through to that call, and Extra is not used.
void TKitCustomDropDown::PaintSelectionBackground(TCanvas* Canvas, const TRect& Rect, int Part, int Extra) {
  if (FSelectionColorStyle == scCustom) {
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(FSelectionColor);
    Canvas->Pen()->SetColor(FSelectionColor);
    Canvas->FillRect(Rect);
    return;
  }
  // The field order matches the frame colour arguments of DrawSelectionFrame, so the call below
  // can pass the fields in turn.
  struct TFrame {
    TColor OuterCorner, InnerCorner, Outer, LowerInner, UpperInner, Mirror;
  };
  // Zero-initialised, though every branch of the switch assigns all six fields.
  TFrame f{};
  switch (FSelectionColorStyle) {
    case scOffice2007: f = {0xC3D9DF, 0x8DD7D3, 0xCAF8FF, 0xF4FEFF, 0xB3F1FC, 0x58D4FC}; break;
    case scWindowsVista: f = {0xFCEDCB, 0xFDDE99, 0xFDF5E7, 0xFDFBF6, clNone, clNone}; break;
    // The default branch serves scWindows7 and any other non-custom value. Like scWindowsVista, it
    // has no upper inner or mirror colour, so clNone is passed for both.
    default: f = {0xE0C5AE, 0xCEA27D, 0xFDEADB, 0xFDF4EB, clNone, clNone}; break;
  }
  // The six colours of the style in the frame's order; the extra argument
  // of the members has no counterpart in the frame (it has no mirror).
  (void)Extra;
  DrawSelectionFrame(Canvas, FSelectionColor, FSelectionColorTo, Part, Rect, f.OuterCorner, f.InnerCorner, f.Outer,
                     f.LowerInner, f.UpperInner, f.Mirror, clNone);
}
