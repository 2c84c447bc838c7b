/*
 * Builds the table of properties that the drop-down edits publish, as one chain of typed entries
 * on a TPublished<T> that starts from the windowed-control list. Each entry binds a name to getter
 * and setter members of T. The Default, NoDefault, Stored and TypeName calls that follow an entry
 * apply to that entry. PublishedDropDown adds the common list, then appends optional groups that a
 * TPublishedExtras can switch off, and puts Text last. PublishMemberSettings is a separate call
 * that appends the members' own settings to a table the caller already holds.
 */
#pragma once
// The published property list the drop-down edits share (for the classes'
// TF_PUBLISHED tables). Members leave out what they do not use.

#include "dropdowns/KitDropDown.h"
#include "grid/interaction/BorderStyleNames.h"
#include "platform/rtl/TypInfo.h"

namespace dropdowns {

// What a member publishes beyond the common list.
struct TPublishedExtras {
  // Each flag defaults to true, so calling PublishedDropDown with no argument publishes every
  // optional group. Clearing a flag leaves that group out of the table.
  bool Text = true;            // Text: the value of the edit
  bool DropDownColors = true;  // DropDownColor, DropDownColorTo
  bool EmptyText = true;       // EmptyText
  bool EmptyTextLook = true;   // EmptyTextFocused, EmptyTextStyle
  // When set, DropDownEnabled is published with default true.
  bool DropDownEnabled = true;
  bool OpeningEvents = true;   // OnAfterDropDown, OnBeforeDropUp, OnGetDropDownPos
  bool LabelEvents = true;     // OnLabelClick, OnLabelDblClick
  // When set, CharCase is published with default ecNormal.
  bool CharCase = true;
  // When set, StyleElements is published as a set with default seFont, seClient, seBorder.
  bool StyleElements = true;
};

// Returns the table by value. The optional groups follow the common list in a fixed order,
// CharCase first and Text last, so members with the same flags get the same entry order.
template <class T>
TPublished<T> PublishedDropDown(const TPublishedExtras& X = {}) {
  // Starts from the windowed-control entries, so those come before every drop-down entry.
  TPublished<T> p = PublishedWinControl<T>();
  // On MaxLength, NoDefault and the Stored lambda replace the default check: length 0 with no mask
  // is left out, while a nonzero length, or 0 with a mask, is written. Version has a setter that
  // ignores its value and is never stored. ButtonAppearance, DropDownHeader and DropDownFooter are
  // set by handing the read value to Assign on the object the getter returns, rather than by
  // replacing that object.
  p.Color("Color", &T::Color, &T::SetColor)
      .Default(clWindow)
      .Object("Font", &T::Font, &T::SetFont)
      .Boolean("ReadOnly", &T::ReadOnly, &T::SetReadOnly)
      .Default(false)
      // Written when the edit has a mask too (a member's own, the time
      // picker's): the mask sets its own length, so no limit after it (0)
      // must be in the stream to read back.
      .Integer("MaxLength", &T::MaxLength, &T::SetMaxLength)
      .NoDefault()
      .Stored([](const T& d) { return d.MaxLength() != 0 || !d.EditMask().isEmpty(); })
      .Boolean("AutoSelect", &T::AutoSelect, &T::SetAutoSelect)
      .Default(true)
      .Enum("BorderStyle", &T::BorderStyle, [](T& d, TFormBorderStyle v) { d.SetBorderStyle(v); })
      .Default(bsSingle)
      .Boolean("Ctl3D", &T::Ctl3D, &T::SetCtl3D)
      .Default(true)
      .Color("BorderColor", &T::BorderColor, &T::SetBorderColor)
      .Default(clNone)
      .Color("FocusBorderColor", &T::FocusBorderColor, &T::SetFocusBorderColor)
      .Default(clNone)
      .Color("DropDownBorderColor", &T::DropDownBorderColor, &T::SetDropDownBorderColor)
      .Default(0)
      .Integer("DropDownBorderWidth", &T::DropDownBorderWidth, &T::SetDropDownBorderWidth)
      .Default(1)
      .Boolean("DropDownShadow", &T::DropDownShadow, &T::SetDropDownShadow)
      .Default(true)
      .Integer("DropDownWidth", &T::DropDownWidth, &T::SetDropDownWidth)
      .Default(0)
      .Integer("DropDownHeight", &T::DropDownHeight, &T::SetDropDownHeight)
      .Default(0)
      .Enum("DropPosition", &T::DropPosition, &T::SetDropPosition)
      .Default(dpAuto)
      .Integer("DropDownButtonWidth", &T::DropDownButtonWidth, &T::SetDropDownButtonWidth)
      .Default(17)
      .String("DropDownButtonHint", &T::DropDownButtonHint, &T::SetDropDownButtonHint)
      .Object("DropDownButtonGlyph", &T::DropDownButtonGlyph, &T::SetDropDownButtonGlyph)
      .Boolean("DropDownSizeable", &T::DropDownSizeable, &T::SetDropDownSizeable)
      .Default(true)
      .Boolean("EditorEnabled", &T::EditorEnabled, &T::SetEditorEnabled)
      .Default(true)
      .Object("Images", &T::Images, &T::SetImages)
      .String("LabelCaption", &T::LabelCaption, &T::SetLabelCaption)
      .Enum("LabelPosition", &T::LabelPosition, &T::SetLabelPosition)
      .Default(lpLeftTop)
      .Integer("LabelMargin", &T::LabelMargin, &T::SetLabelMargin)
      .Default(4)
      .Boolean("LabelTransparent", &T::LabelTransparent, &T::SetLabelTransparent)
      .Default(false)
      .Boolean("LabelAlwaysEnabled", &T::LabelAlwaysEnabled, &T::SetLabelAlwaysEnabled)
      .Default(false)
      .Object("LabelFont", &T::LabelFont, &T::SetLabelFont)
      .String("Version", &T::Version, [](T&, const QString&) {})
      .Stored(false)
      .Object("ButtonAppearance", &T::ButtonAppearance,
              [](T& d, TKitButtonAppearance* v) { d.ButtonAppearance()->Assign(v); })
      .Object("DropDownHeader", &T::DropDownHeader, [](T& d, THeaderAppearance* v) { d.DropDownHeader()->Assign(v); })
      .Object("DropDownFooter", &T::DropDownFooter, [](T& d, TFooterAppearance* v) { d.DropDownFooter()->Assign(v); })
      .Event("OnChange", &T::OnChange)
      .Event("OnBeforeDropDown", &T::OnBeforeDropDown)
      .Event("OnDropDown", &T::OnDropDown)
      .Event("OnDropUp", &T::OnDropUp)
      .Event("OnDropDownHeaderButtonClick", &T::OnDropDownHeaderButtonClick)
      .Event("OnDropDownFooterButtonClick", &T::OnDropDownFooterButtonClick)
      .Event("OnDrawHeader", &T::OnDrawHeader)
      .Event("OnDrawFooter", &T::OnDrawFooter)
      .Event("OnGetHeaderText", &T::OnGetHeaderText)
      .Event("OnGetFooterText", &T::OnGetFooterText);
  // Each group below is appended only when its flag is set.
  if (X.CharCase) p.Enum("CharCase", &T::CharCase, &T::SetCharCase).Default(ecNormal);
  if (X.DropDownColors)
    p.Color("DropDownColor", &T::DropDownColor, &T::SetDropDownColor)
        .Default(0xFFFFFF)
        .Color("DropDownColorTo", &T::DropDownColorTo, &T::SetDropDownColorTo)
        .Default(clNone);
  if (X.EmptyText) p.String("EmptyText", &T::EmptyText, &T::SetEmptyText);
  // EmptyTextStyle is a set entry carrying the TFontStyles type name, and its default 0 is the
  // empty set.
  if (X.EmptyTextLook)
    p.Boolean("EmptyTextFocused", &T::EmptyTextFocused, &T::SetEmptyTextFocused)
        .Default(false)
        .Set("EmptyTextStyle", &T::EmptyTextStyle, &T::SetEmptyTextStyle)
        .TypeName("TFontStyles")
        .Default(0);
  if (X.DropDownEnabled) p.Boolean("DropDownEnabled", &T::DropDownEnabled, &T::SetDropDownEnabled).Default(true);
  // These three opening events are switched on or off together.
  if (X.OpeningEvents)
    p.Event("OnGetDropDownPos", &T::OnGetDropDownPos)
        .Event("OnAfterDropDown", &T::OnAfterDropDown)
        .Event("OnBeforeDropUp", &T::OnBeforeDropUp);
  if (X.StyleElements)
    p.Set("StyleElements", &T::StyleElements, &T::SetStyleElements)
        .TypeName("TStyleElements")
        .Default(TStyleElements{seFont, seClient, seBorder});
  // Both label events share a single flag.
  if (X.LabelEvents) p.Event("OnLabelClick", &T::OnLabelClick).Event("OnLabelDblClick", &T::OnLabelDblClick);
  // The text last: it is read after the settings that shape it.
  if (X.Text) p.String("Text", &T::Text, [](T& d, const QString& v) { d.SetText(v); });
  return p;
}

// UIStyle, DisabledBorder and ReturnIsTab, which the members publish.
template <class T>
void PublishMemberSettings(TPublished<T>& p, bool ReturnIsTab) {
  // UIStyle defaults to tsCustom and DisabledBorder to true. These entries land after whatever the
  // table already holds.
  p.Enum("UIStyle", &T::UIStyle, &T::SetUIStyle)
      .Default(tsCustom)
      .Boolean("DisabledBorder", &T::DisabledBorder, &T::SetDisabledBorder)
      .Default(true);
  // ReturnIsTab is added only when the caller passes true, and it then defaults to false.
  if (ReturnIsTab) p.Boolean("ReturnIsTab", &T::ReturnIsTab, &T::SetReturnIsTab).Default(false);
}

}  // namespace dropdowns
