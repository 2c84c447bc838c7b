#pragma once
// The colours a component style gives the table of the multi-column and the
// grid drop-down: header, header font, lines, selection and selected text.
// Both drop-downs share the table; the grid drop-down has colours of its own
// for the three 2019 styles.

#include "dropdowns/KitDropDown.h"
#include "foundation/KitStyles.h"

namespace dropdowncolumns {

// The header font colour of a style that leaves the font as it is.
inline constexpr TColor kKeepHeaderFont = TColor(0x2FFFFFFF);

struct TTableStyle {
  TVDXStyle Style;
  TColor Header, HeaderTo;
  TColor HeaderFont;  // kKeepHeaderFont: unchanged
  TColor Line, FixedLine;
  TSelectionColorStyle Selection;  // scCustom: SelectionColor below
  TColor SelectionColor, SelectionText;
};

enum class TTableStyleSet { MultiColumn, Grid };

// The row of Style in the drop-down's set; nullptr for tsCustom.
const TTableStyle* FindTableStyle(TVDXStyle Style, TTableStyleSet Set);

// The line colours a selection colour style brings; scCustom leaves both.
void SelectionStyleLines(TSelectionColorStyle Style, TColor& Line, TColor& FixedLine);

// Writes a row into a table drop-down. The selection colours come first: a
// selection colour style sets line colours of its own, and the row's lines
// are the ones that hold.
template <class TTableDropDown>
void ApplyTableStyle(TTableDropDown& Drop, const TTableStyle& Row) {
  Drop.SetHeaderColor(Row.Header);
  Drop.SetHeaderColorTo(Row.HeaderTo);
  if (Row.HeaderFont != kKeepHeaderFont) Drop.HeaderFont()->SetColor(Row.HeaderFont);
  Drop.ApplySelectionColorStyle(Row.Selection);
  if (Row.Selection == scCustom) {
    Drop.SetSelectionColor(Row.SelectionColor);
    Drop.SetSelectionColorTo(Row.SelectionColor);
  }
  Drop.SetLineColor(Row.Line);
  Drop.SetFixedLineColor(Row.FixedLine);
  Drop.SetSelectionTextColor(Row.SelectionText);
}

}  // namespace dropdowncolumns
