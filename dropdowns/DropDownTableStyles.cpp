// The component styles' colours of the table drop-downs.

#include "dropdowns/DropDownTableStyles.h"

namespace dropdowncolumns {

namespace {

// A local alias of kKeepHeaderFont, used in the fourth column of the tsOffice2003Silver, Olive and
// Classic rows.
constexpr TColor kKeepFont = kKeepHeaderFont;

// One row per component style. The seventh column is a TSelectionColorStyle: a preset for the
// older styles, and scCustom for tsWindowsXP, tsTerminal and every row from tsOffice2010Blue on.
// FindTableStyle matches rows by Style.
const TTableStyle kTableStyles[] = {
    {tsOffice2003Blue, 0xD68759, 0x933803, 0xFFFFFF, 0x962D00, 0x962D00, scOffice2007, clNone, 0x000000},
    {tsOffice2003Silver, 0xBDA4A5, 0x957475, kKeepFont, 0x947C7C, 0x947C7C, scOffice2007, clNone, 0x000000},
    {tsOffice2003Olive, 0x82C0AF, 0x447A63, kKeepFont, 0x588060, 0x588060, scOffice2007, clNone, 0x000000},
    {tsOffice2003Classic, 0x808080, 0x808080, kKeepFont, 0x808080, 0x808080, scOffice2007, clNone, 0x000000},
    {tsOffice2007Luna, 0xFFEFE3, 0xFFD2AF, 0x723708, 0xFFD2AF, 0xFFD2AF, scOffice2007, clNone, 0x000000},
    {tsOffice2007Obsidian, 0xF2F1F0, 0xC9C2BD, 0x433C37, 0x5C534C, 0x5C534C, scOffice2007, clNone, 0x000000},
    {tsWindowsXP, clBtnFace, clBtnFace, 0x000000, 0xC0C0C0, 0x000000, scCustom, clHighlight, clHighlightText},
    {tsWhidbey, 0xEBEEEF, 0x7E9898, 0xFFFFFF, 0x962D00, 0x962D00, scOffice2007, clNone, 0x000000},
    {tsOffice2007Silver, 0xF8F7F6, 0xE8E0DB, 0x8B4215, 0x74706F, 0x74706F, scOffice2007, clNone, 0x000000},
    {tsWindowsVista, 0xFFFDF9, 0xFFFAF0, 0x000000, 0xFCF2DA, 0xFCF2DA, scWindowsVista, clNone, 0x000000},
    {tsWindows7, 0xFDFBFA, 0xFDF3EB, 0x000000, 0xFBD6B8, 0xFBD6B8, scWindows7, clNone, 0x000000},
    {tsTerminal, clBtnFace, clBtnFace, 0x000000, 0x808080, 0x808080, scCustom, clHighlight, clHighlightText},
    {tsOffice2010Blue, 0xEDDBCD, clNone, 0x5B391E, 0xEEDDCF, 0xEEDDCF, scCustom, 0x6CD0FF, 0x000000},
    {tsOffice2010Silver, 0xEDE9E5, clNone, 0x5B391E, 0xEEDDCF, 0xEEDDCF, scCustom, 0x6CD0FF, 0x000000},
    {tsOffice2010Black, 0x828282, clNone, 0xD7D7D6, 0xEEDDCF, 0xEEDDCF, scCustom, 0x6CD0FF, 0x000000},
    {tsWindows8, 0xF7F6F5, clNone, 0x000000, 0xE4E3E2, 0xE4E3E2, scCustom, 0xF7E0C9, 0x000000},
    {tsWindows10, 0xF7F6F5, clNone, 0x000000, 0xE4E3E2, 0xE4E3E2, scCustom, 0xF7E0C9, 0x000000},
    {tsOffice2013White, 0xFFFFFF, clNone, 0x000000, 0xD4D4D4, 0xD4D4D4, scCustom, 0xFCE2C8, 0x000000},
    {tsOffice2013LightGray, 0xF6F6F6, clNone, 0x000000, 0xC6C6C6, 0xC6C6C6, scCustom, 0xFCE2C8, 0x000000},
    {tsOffice2013Gray, 0xE5E5E5, clNone, 0x000000, 0xABABAB, 0xABABAB, scCustom, 0xFCE2C8, 0x000000},
    {tsOffice2016White, 0xFFFFFF, clNone, 0x000000, 0xD4D4D4, 0xD4D4D4, scCustom, 0xE3BDA3, 0x000000},
    {tsOffice2016Gray, 0x444444, clNone, 0xF0F0F0, 0x444444, 0x444444, scCustom, 0xB2B2B2, 0x000000},
    {tsOffice2016Black, 0x444444, clNone, 0xFFFFFF, 0x6A6A6A, 0x6A6A6A, scCustom, 0x444444, 0xFFFFFF},
    {tsOffice2019White, 0xFFFFFF, clNone, 0x444648, 0xD4D4D4, 0xABABAB, scCustom, 0xF2E1D5, 0x3B3B3B},
    {tsOffice2019Gray, 0x232425, clNone, 0xF0F0F0, 0xD4D4D4, 0x999999, scCustom, 0x969696, 0x232425},
    {tsOffice2019Black, 0x303132, clNone, 0xFFFFFF, 0xD4D4D4, 0x999999, scCustom, 0x505050, 0xFFFFFF},
};

// The grid drop-down's own colours for the 2019 styles.
const TTableStyle kGridStyles2019[] = {
    {tsOffice2019White, 0xFFFFFF, clNone, 0x444444, 0xD4D4D4, 0xABABAB, scCustom, 0xF9ECDE, 0x393A3B},
    {tsOffice2019Gray, 0x666666, clNone, 0xFFFFFF, 0xD4D4D4, 0x999999, scCustom, 0x86888A, 0x000000},
    {tsOffice2019Black, 0x262626, clNone, 0xDADADA, 0xD4D4D4, 0x999999, scCustom, 0xB1B1B1, 0xFFFFFF},
};

}  // namespace

// For the Grid set, the three 2019 grid rows are checked first, so they win over the common rows
// for the same style. Every other style, and every other set, falls through to kTableStyles.
// Example: tsOffice2019Gray has 0x666666 in its first column for Grid and 0x232425 otherwise.
// Returns nullptr when neither table has the style.
const TTableStyle* FindTableStyle(TVDXStyle Style, TTableStyleSet Set) {
  if (Set == TTableStyleSet::Grid)
    for (const TTableStyle& row : kGridStyles2019)
      if (row.Style == Style) return &row;
  for (const TTableStyle& row : kTableStyles)
    if (row.Style == Style) return &row;
  return nullptr;
}

// Writes both line colours for the preset selection styles, with scWindowsVista and scWindows7
// sharing one pair. scCustom writes nothing, so the caller gets back the values it passed in.
void SelectionStyleLines(TSelectionColorStyle Style, TColor& Line, TColor& FixedLine) {
  switch (Style) {
    case scOffice2007:
      Line = 0xF1EDEB;
      FixedLine = 0xD1BBA4;
      break;
    case scWindowsVista:
    case scWindows7:
      Line = 0xECECF0;
      FixedLine = 0xD4D2D1;
      break;
    case scCustom: break;
  }
}

}  // namespace dropdowncolumns
