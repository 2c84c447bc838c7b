/*
 * Defines the published property tables for five grid settings groups (search footer, navigation,
 * mouse actions, synchronised grid and row bands) and copies one instance onto another by walking
 * those tables. Each Assign checks the source's type, then calls AssignPublishedProperties with a
 * list of property names to leave alone. Every Assign except TSyncGrid's first holds the
 * FAssigning flag true, and the setters read that flag to hold back change notices and side
 * effects during the copy. Outside a copy, changes reach the owner through the OnChange,
 * OnInvalidate or OnDisableEdit callbacks, depending on the group and the setter.
 */
#include "grid/model/KitGridSettings.h"

#include <cstring>

#include "grid/model/KitGridInternal.h"

// ---------------------------------------------------------------------------
// Table-driven copy

void AssignPublishedProperties(const TClassInfo* Info, TObject* Dest, const TObject* Source,
                               std::initializer_list<const char*> Skip) {
  // The copy reads each property from Source and writes it through Dest's setter, so every setter
  // side effect runs on Dest. That is why callers raise FAssigning before calling here.
  for (const TPropInfo* prop : Info->PropList()) {
    // Method-kind properties are never copied and stay as they are on Dest. Properties without
    // both a getter and a setter can't be round-tripped, so they are passed over too.
    if (prop->Kind() == tkMethod || !prop->HasGetter() || !prop->HasSetter()) continue;
    bool skipped = false;
    // Each property name is compared with every entry in Skip. A name that appears twice in Skip,
    // or one that matches no property, is harmless.
    for (const char* name : Skip)
      if (prop->Name() == QLatin1String(name)) skipped = true;
    if (skipped) continue;
    switch (prop->Kind()) {
      // All ordinal kinds share one path: the value goes through GetOrd and SetOrd as a plain
      // ordinal.
      case tkInteger: case tkChar: case tkEnumeration: case tkSet: case tkWChar: case tkInt64:
        prop->SetOrd(Dest, prop->GetOrd(Source));
        break;
      case tkFloat:
        prop->SetFloat(Dest, prop->GetFloat(Source));
        break;
      case tkString: case tkLString: case tkWString: case tkUString:
        prop->SetStr(Dest, prop->GetStr(Source));
        break;
      // Only the object pointer is handed to the setter. What happens next depends on that setter:
      // SetFont and SetFixedComboValues copy the contents into an object Dest already owns, while
      // SetGrid stores the pointer itself.
      case tkClass:
        prop->SetObject(Dest, prop->GetObject(Source));
        break;
      case tkVariant:
        prop->SetVariant(Dest, prop->GetVariant(Source));
        break;
      // Any other kind is skipped without notice, so a property of such a kind keeps Dest's value.
      default:
        break;
    }
  }
}

// ---------------------------------------------------------------------------
// TSearchFooter

TF_PUBLISHED(TSearchFooter, TPersistent) {
  using S = TSearchFooter;
  // Modifiers such as Default and Stored attach to the entry just before them. So it is
  // ResultFormat that gets StoredEvenEmpty, and SearchActiveColumnOnly that gets the
  // Default(false) on the next line.
  return TPublished<S>()
      .Boolean("AlwaysHighLight", &S::AlwaysHighLight, &S::SetAlwaysHighLight).Default(false)
      .Boolean("AutoSearch", &S::AutoSearch, &S::SetAutoSearch).Default(true)
      .Color("Color", &S::Color, &S::SetColor).Default(clWhite)
      .Color("ColorTo", &S::ColorTo, &S::SetColorTo).Default(clBtnFace)
      .String("FindNextCaption", &S::FindNextCaption, &S::SetFindNextCaption)
      .String("FindPrevCaption", &S::FindPrevCaption, &S::SetFindPrevCaption)
      .Object("Font", &S::Font, &S::SetFont)
      .Enum("HighLight", &S::HighLight, &S::SetHighLight).Default(hMatchingText)
      .String("HighLightCaption", &S::HighLightCaption, &S::SetHighLightCaption)
      .String("HintClose", &S::HintClose, &S::SetHintClose)
      .String("HintFindNext", &S::HintFindNext, &S::SetHintFindNext)
      .String("HintFindPrev", &S::HintFindPrev, &S::SetHintFindPrev)
      .String("HintHighlight", &S::HintHighlight, &S::SetHintHighlight)
      .Boolean("IgnoreHTML", &S::IgnoreHTML, &S::SetIgnoreHTML).Default(true)
      .Boolean("IgnoreAccents", &S::IgnoreAccents, &S::SetIgnoreAccents).Default(false)
      .String("MatchCaseCaption", &S::MatchCaseCaption, &S::SetMatchCaseCaption)
      .String("ResultFormat", &S::ResultFormat, &S::SetResultFormat)
      .Stored(StoredEvenEmpty)
      .Boolean("SearchActiveColumnOnly", &S::SearchActiveColumnOnly, &S::SetSearchActiveColumnOnly)
      .Default(false)
      .Integer("SearchColumn", &S::SearchColumn, &S::SetSearchColumn).Default(-1)
      .Boolean("SearchMatchStart", &S::SearchMatchStart, &S::SetSearchMatchStart).Default(false)
      .Boolean("SearchFixedCells", &S::SearchFixedCells, &S::SetSearchFixedCells).Default(false)
      .Boolean("SearchHiddenRows", &S::SearchHiddenRows, &S::SetSearchHiddenRows).Default(false)
      .Color("SearchColor", &S::SearchColor, &S::SetSearchColor).Default(clWindow)
      .Color("SearchTextColor", &S::SearchTextColor, &S::SetSearchTextColor).Default(clWindowText)
      .Color("SearchErrorColor", &S::SearchErrorColor, &S::SetSearchErrorColor).Default(clRed)
      .Color("SearchErrorTextColor", &S::SearchErrorTextColor, &S::SetSearchErrorTextColor).Default(clWhite)
      .Enum("SearchDirection", &S::SearchDirection, &S::SetSearchDirection).Default(sdTopBottom)
      .Boolean("SearchFromFocusCell", &S::SearchFromFocusCell, &S::SetSearchFromFocusCell).Default(false)
      .Enum("SearchType", &S::SearchType, &S::SetSearchType).Default(stSearch)
      .Boolean("ShowClose", &S::ShowClose, &S::SetShowClose).Default(true)
      .Boolean("ShowFindNext", &S::ShowFindNext, &S::SetShowFindNext).Default(true)
      .Boolean("ShowFindPrev", &S::ShowFindPrev, &S::SetShowFindPrev).Default(true)
      .Boolean("ShowHighLight", &S::ShowHighLight, &S::SetShowHighLight).Default(true)
      .Boolean("ShowResults", &S::ShowResults, &S::SetShowResults).Default(false)
      .Boolean("ShowMatchCase", &S::ShowMatchCase, &S::SetShowMatchCase).Default(true)
      .Boolean("Visible", &S::Visible, &S::SetVisible).Default(false)
      .Event("OnChange", &S::OnChange)
      .TypeName("TNotifyEvent");
}

// The footer owns its font. Captions and hints get text only when InitDesign is true; otherwise
// they start out empty.
TSearchFooter::TSearchFooter(TComponent* AOwner, bool InitDesign)
    : FOwner(AOwner), FFont(std::make_unique<TFont>()) {
  // The font's change notice is routed into Changed, so changing the font notifies the footer's
  // listeners like any other setter does. The lambda captures this, and the destructor clears it.
  FFont->OnChange = [this](TObject*) { Changed(); };
  if (InitDesign) {
    FFindPrevCaption = QStringLiteral("Find &previous");
    FFindNextCaption = QStringLiteral("Find &next");
    FMatchCaseCaption = QStringLiteral("Match case");
    FHighLightCaption = QStringLiteral("Highlight");
    FHintClose = QStringLiteral("Close");
    FHintFindNext = QStringLiteral("Find next occurrence");
    FHintFindPrev = QStringLiteral("Find previous occurrence");
    FHintHighlight = QStringLiteral("Highlight occurrences");
  }
}

// The handler is cleared in the destructor body, which runs before the FFont member is destroyed.
// This keeps the font from calling back into a footer that is being torn down.
TSearchFooter::~TSearchFooter() { FFont->OnChange = nullptr; }

void TSearchFooter::Changed() {
  // While Assign runs, no notice is sent. Assign also sends no single notice when it finishes.
  if (!FAssigning && OnChange) OnChange(this);
}

// Notifies on every call, even when the value is unchanged. For example, calling
// SetShowClose(true) twice fires OnChange twice.
template <class V>
void TSearchFooter::SetNotify(V& Field, const V& Value) {
  Field = Value;
  Changed();
}

// Notifies only on a real change. For example, calling SetShowFindNext(true) twice fires OnChange
// at most once.
template <class V>
void TSearchFooter::SetNotifyWhenChanged(V& Field, const V& Value) {
  if (Field == Value) return;
  Field = Value;
  Changed();
}

// A source that is not a TSearchFooter leaves this object untouched. AutoSearch and
// SearchFixedCells are skipped, so they keep this footer's own values.
void TSearchFooter::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TSearchFooter*>(Source);
  if (!source) return;
  kitgrid::TFlagScope assigning(FAssigning, true);
  AssignPublishedProperties(StaticClassInfo(), this, source, {"AutoSearch", "SearchFixedCells"});
}

// Writes the flag and clears FLastSearch, but sends no change notice.
void TSearchFooter::SetAutoSearch(bool Value) {
  FAutoSearch = Value;
  FLastSearch.clear();
}

void TSearchFooter::SetColor(TColor Value) { SetNotify(FColor, Value); }
void TSearchFooter::SetColorTo(TColor Value) { SetNotify(FColorTo, Value); }
void TSearchFooter::SetFindNextCaption(const QString& Value) { SetNotify(FFindNextCaption, Value); }
void TSearchFooter::SetFindPrevCaption(const QString& Value) { SetNotify(FFindPrevCaption, Value); }
// The font's own change notice reports the copy.
void TSearchFooter::SetFont(TFont* Value) { FFont->Assign(Value); }
void TSearchFooter::SetHighLightCaption(const QString& Value) { SetNotify(FHighLightCaption, Value); }
void TSearchFooter::SetHintClose(const QString& Value) { SetNotify(FHintClose, Value); }
void TSearchFooter::SetHintFindNext(const QString& Value) { SetNotify(FHintFindNext, Value); }
void TSearchFooter::SetHintFindPrev(const QString& Value) { SetNotify(FHintFindPrev, Value); }
void TSearchFooter::SetHintHighlight(const QString& Value) { SetNotify(FHintHighlight, Value); }
void TSearchFooter::SetMatchCaseCaption(const QString& Value) { SetNotify(FMatchCaseCaption, Value); }
// Unlike the captions and hints above, these setters fire only when the stored value actually
// differs.
void TSearchFooter::SetSearchColor(TColor Value) { SetNotifyWhenChanged(FSearchColor, Value); }
void TSearchFooter::SetSearchTextColor(TColor Value) { SetNotifyWhenChanged(FSearchTextColor, Value); }
void TSearchFooter::SetSearchType(TSearchType Value) { SetNotifyWhenChanged(FSearchType, Value); }
void TSearchFooter::SetShowClose(bool Value) { SetNotify(FShowClose, Value); }
void TSearchFooter::SetShowFindNext(bool Value) { SetNotifyWhenChanged(FShowFindNext, Value); }
void TSearchFooter::SetShowFindPrev(bool Value) { SetNotifyWhenChanged(FShowFindPrev, Value); }
void TSearchFooter::SetShowHighLight(bool Value) { SetNotifyWhenChanged(FShowHighLight, Value); }
void TSearchFooter::SetShowResults(bool Value) { SetNotifyWhenChanged(FShowResults, Value); }
void TSearchFooter::SetShowMatchCase(bool Value) { SetNotifyWhenChanged(FShowMatchCase, Value); }
void TSearchFooter::SetVisible(bool Value) { SetNotifyWhenChanged(FVisible, Value); }
// AutoThemeAdapt is not in the published table, so Assign never copies it.
void TSearchFooter::SetAutoThemeAdapt(bool Value) { SetNotify(FAutoThemeAdapt, Value); }

// ---------------------------------------------------------------------------
// TNavigation

TF_PUBLISHED(TNavigation, TPersistent) {
  using N = TNavigation;
  // The Assign below copies every entry here except KeepScrollOnSort.
  return TPublished<N>()
      .Boolean("AllowInsertRow", &N::AllowInsertRow, &N::SetAllowInsertRow).Default(false)
      .Boolean("AllowDeleteRow", &N::AllowDeleteRow, &N::SetAllowDeleteRow).Default(false)
      .Boolean("AllowDeleteCells", &N::AllowDeleteCells, &N::SetAllowDeleteCells).Default(false)
      .Boolean("AlwaysEdit", &N::AlwaysEdit, &N::SetAlwaysEdit).Default(false)
      .Boolean("AdvanceOnEnter", &N::AdvanceOnEnter, &N::SetAdvanceOnEnter).Default(false)
      .Boolean("AdvanceOnEnterLoop", &N::AdvanceOnEnterLoop, &N::SetAdvanceOnEnterLoop).Default(true)
      .Boolean("AdvanceInsert", &N::AdvanceInsert, &N::SetAdvanceInsert).Default(false)
      .Boolean("AdvanceAutoEdit", &N::AdvanceAutoEdit, &N::SetAdvanceAutoEdit).Default(true)
      .Boolean("AdvanceSkipReadOnlyCells", &N::AdvanceSkipReadOnlyCells, &N::SetAdvanceSkipReadOnlyCells)
      .Default(true)
      .Boolean("AutoGotoWhenSorted", &N::AutoGotoWhenSorted, &N::SetAutoGotoWhenSorted).Default(false)
      .Boolean("AutoGotoIncremental", &N::AutoGotoIncremental, &N::SetAutoGotoIncremental).Default(false)
      .Boolean("AutoComboDropSize", &N::AutoComboDropSize, &N::SetAutoComboDropSize).Default(false)
      .Boolean("AutoComboSelect", &N::AutoComboSelect, &N::SetAutoComboSelect).Default(true)
      .Enum("AdvanceDirection", &N::AdvanceDirection, &N::SetAdvanceDirection).Default(adLeftRight)
      .Boolean("AllowClipboardShortCuts", &N::AllowClipboardShortCuts, &N::SetAllowClipboardShortCuts)
      .Default(false)
      .Boolean("AllowCtrlEnter", &N::AllowCtrlEnter, &N::SetAllowCtrlEnter).Default(true)
      .Boolean("AllowSmartClipboard", &N::AllowSmartClipboard, &N::SetAllowSmartClipboard).Default(false)
      .Boolean("AllowRTFClipboard", &N::AllowRTFClipboard, &N::SetAllowRTFClipboard).Default(false)
      .Boolean("AllowFmtClipboard", &N::AllowFmtClipboard, &N::SetAllowFmtClipboard).Default(false)
      .Boolean("AllowClipboardAlways", &N::AllowClipboardAlways, &N::SetAllowClipboardAlways).Default(false)
      .Boolean("AllowClipboardRowGrow", &N::AllowClipboardRowGrow, &N::SetAllowClipboardRowGrow).Default(true)
      .Boolean("AllowClipboardColGrow", &N::AllowClipboardColGrow, &N::SetAllowClipboardColGrow).Default(true)
      .Boolean("AllowEditButtonCells", &N::AllowEditButtonCells, &N::SetAllowEditButtonCells).Default(false)
      .Boolean("AdvanceAuto", &N::AdvanceAuto, &N::SetAdvanceAuto).Default(false)
      .Boolean("AppendOnArrowDown", &N::AppendOnArrowDown, &N::SetAppendOnArrowDown).Default(false)
      .Boolean("EditSelectAll", &N::EditSelectAll, &N::SetEditSelectAll).Default(true)
      .Enum("InsertPosition", &N::InsertPosition, &N::SetInsertPosition).Default(pInsertBefore)
      .Enum("ClipboardCutAction", &N::ClipboardCutAction, &N::SetClipboardCutAction).Default(caClear)
      .Enum("ClipboardPasteAction", &N::ClipboardPasteAction, &N::SetClipboardPasteAction).Default(paReplace)
      .Boolean("ComboGetUpDown", &N::ComboGetUpDown, &N::SetComboGetUpDown).Default(true)
      .Enum("CursorAdvance", &N::CursorAdvance, &N::SetCursorAdvance).Default(caDefault)
      .Boolean("CursorWalkEditor", &N::CursorWalkEditor, &N::SetCursorWalkEditor).Default(false)
      .Boolean("CursorWalkAlwaysEdit", &N::CursorWalkAlwaysEdit, &N::SetCursorWalkAlwaysEdit).Default(true)
      .Boolean("CursorMoveRows", &N::CursorMoveRows, &N::SetCursorMoveRows).Default(false)
      .Boolean("MoveRowOnSort", &N::MoveRowOnSort, &N::SetMoveRowOnSort).Default(false)
      .Boolean("KeepScrollOnSort", &N::KeepScrollOnSort, &N::SetKeepScrollOnSort).Default(false)
      .Boolean("MoveRowOnScroll", &N::MoveRowOnScroll, &N::SetMoveRowOnScroll).Default(false)
      .Boolean("MoveScrollOnly", &N::MoveScrollOnly, &N::SetMoveScrollOnly).Default(false)
      .Boolean("ImproveMaskSel", &N::ImproveMaskSel, &N::SetImproveMaskSel).Default(false)
      .Boolean("LeftRightRowSelect", &N::LeftRightRowSelect, &N::SetLeftRightRowSelect).Default(true)
      .Boolean("CopyHTMLTagsToClipboard", &N::CopyHTMLTagsToClipboard, &N::SetCopyHTMLTagsToClipboard)
      .Default(true)
      .Boolean("KeepHorizScroll", &N::KeepHorizScroll, &N::SetKeepHorizScroll).Default(false)
      .Boolean("LineFeedOnEnter", &N::LineFeedOnEnter, &N::SetLineFeedOnEnter).Default(false)
      // Written when it differs from what the owner starts it with (the
      // grid drop-down's navigation starts at heFirstLastRow).
      .Enum("HomeEndKey", &N::HomeEndKey, &N::SetHomeEndKey).NoDefault()
      .Stored([](const N& n) { return n.HomeEndKey() != n.StartHomeEndKey(); })
      .Boolean("SkipFixedCells", &N::SkipFixedCells, &N::SetSkipFixedCells).Default(true)
      .Boolean("SkipDisabledRows", &N::SkipDisabledRows, &N::SetSkipDisabledRows).Default(true)
      .Boolean("SkipReadOnly", &N::SkipReadOnly, &N::SetSkipReadOnly).Default(false)
      .Boolean("TabToNextAtEnd", &N::TabToNextAtEnd, &N::SetTabToNextAtEnd).Default(false)
      .Enum("TabAdvanceDirection", &N::TabAdvanceDirection, &N::SetTabAdvanceDirection).Default(adLeftRight)
      .Enum("ToggleTriStateCheck", &N::ToggleTriStateCheck, &N::SetToggleTriStateCheck).Default(tsAllStates);
}

void TNavigation::Changed() {
  // Follows the same rule as the footer: notices are held back while FAssigning is true.
  if (!FAssigning && OnChange) OnChange(this);
}

// Any non-navigation source is ignored. KeepScrollOnSort is skipped and keeps this object's value.
void TNavigation::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TNavigation*>(Source);
  if (!source) return;
  kitgrid::TFlagScope assigning(FAssigning, true);
  AssignPublishedProperties(StaticClassInfo(), this, source, {"KeepScrollOnSort"});
}

void TNavigation::SetAdvanceDirection(TAdvanceDirection Value) {
  // An equal value returns early, so OnChange fires only on a real change.
  if (FAdvanceDirection == Value) return;
  FAdvanceDirection = Value;
  Changed();
}

void TNavigation::SetAdvanceInsert(bool Value) {
  if (FAdvanceInsert == Value) return;
  FAdvanceInsert = Value;
  Changed();
}

// Sends no change notice. Turning the option off leaves AdvanceOnEnter as it was.
void TNavigation::SetAdvanceAuto(bool Value) {
  if (FAdvanceAuto == Value) return;
  FAdvanceAuto = Value;
  // Outside a copy, turning AdvanceAuto on also forces AdvanceOnEnter on. During Assign,
  // AdvanceOnEnter is left to its own copied value. For example, a source with AdvanceAuto true
  // and AdvanceOnEnter false yields the same pair on Dest.
  if (Value && !FAssigning) FAdvanceOnEnter = true;
}

// ---------------------------------------------------------------------------
// TMouseActions

TF_PUBLISHED(TMouseActions, TPersistent) {
  using M = TMouseActions;
  // Most of these setters store the value and send nothing. Only the wheel action, row-select and
  // edit setters shown below call back to the owner.
  return TPublished<M>()
      .Boolean("AllColumnSize", &M::AllColumnSize, &M::SetAllColumnSize).Default(false)
      .Boolean("AllRowSize", &M::AllRowSize, &M::SetAllRowSize).Default(false)
      .Boolean("AllSelect", &M::AllSelect, &M::SetAllSelect).Default(false)
      .Boolean("AllSelectAllFixedColumns", &M::AllSelectAllFixedColumns, &M::SetAllSelectAllFixedColumns)
      .Default(true)
      .Boolean("AutoFocus", &M::AutoFocus, &M::SetAutoFocus).Default(false)
      .Boolean("AutoSizeColOnDblClick", &M::AutoSizeColOnDblClick, &M::SetAutoSizeColOnDblClick).Default(true)
      .Boolean("CaretPositioning", &M::CaretPositioning, &M::SetCaretPositioning).Default(false)
      .Boolean("CheckAllCheck", &M::CheckAllCheck, &M::SetCheckAllCheck).Default(false)
      .Boolean("ColSelect", &M::ColSelect, &M::SetColSelect).Default(false)
      .Boolean("DirectComboClose", &M::DirectComboClose, &M::SetDirectComboClose).Default(false)
      .Boolean("DirectComboDrop", &M::DirectComboDrop, &M::SetDirectComboDrop).Default(false)
      .Boolean("DirectDateClose", &M::DirectDateClose, &M::SetDirectDateClose).Default(false)
      .Boolean("DirectDateDrop", &M::DirectDateDrop, &M::SetDirectDateDrop).Default(false)
      .Boolean("DirectEdit", &M::DirectEdit, &M::SetDirectEdit).Default(false)
      .Boolean("DisjunctRowSelect", &M::DisjunctRowSelect, &M::SetDisjunctRowSelect).Default(false)
      .Boolean("DisjunctRowSelectDrag", &M::DisjunctRowSelectDrag, &M::SetDisjunctRowSelectDrag).Default(false)
      .Boolean("DisjunctRowSelectNoCtrl", &M::DisjunctRowSelectNoCtrl, &M::SetDisjunctRowSelectNoCtrl)
      .Default(false)
      .Boolean("DisjunctColSelect", &M::DisjunctColSelect, &M::SetDisjunctColSelect).Default(false)
      .Boolean("DisjunctColSelectNoCtrl", &M::DisjunctColSelectNoCtrl, &M::SetDisjunctColSelectNoCtrl)
      .Default(false)
      .Boolean("DisjunctCellSelect", &M::DisjunctCellSelect, &M::SetDisjunctCellSelect).Default(false)
      .Boolean("EditOnDblClickOnly", &M::EditOnDblClickOnly, &M::SetEditOnDblClickOnly).Default(false)
      .Enum("FixedRowsEdit", &M::FixedRowsEdit, &M::SetFixedRowsEdit).Default(fceNone)
      .Enum("FixedColsEdit", &M::FixedColsEdit, &M::SetFixedColsEdit).Default(fceNone)
      .Enum("FixedRowsEditor", &M::FixedRowsEditor, &M::SetFixedRowsEditor).Default(fceEdit)
      .Enum("FixedColsEditor", &M::FixedColsEditor, &M::SetFixedColsEditor).Default(fceEdit)
      .Object("FixedComboValues", &M::FixedComboValues, &M::SetFixedComboValues)
      .Boolean("HotmailRowSelect", &M::HotmailRowSelect, &M::SetHotmailRowSelect).Default(false)
      .Boolean("MoveRowOnNodeClick", &M::MoveRowOnNodeClick, &M::SetMoveRowOnNodeClick).Default(false)
      .Boolean("NoAutoRangeScroll", &M::NoAutoRangeScroll, &M::SetNoAutoRangeScroll).Default(false)
      .Boolean("NodeAllExpandContract", &M::NodeAllExpandContract, &M::SetNodeAllExpandContract).Default(false)
      .Boolean("NoScrollOnPartialRow", &M::NoScrollOnPartialRow, &M::SetNoScrollOnPartialRow).Default(false)
      .Boolean("NoScrollOnPartialCol", &M::NoScrollOnPartialCol, &M::SetNoScrollOnPartialCol).Default(false)
      .Integer("PartialScrollDelta", &M::PartialScrollDelta, &M::SetPartialScrollDelta).Default(0)
      .Boolean("PreciseCheckBoxCheck", &M::PreciseCheckBoxCheck, &M::SetPreciseCheckBoxCheck).Default(false)
      .Boolean("PreciseNodeClick", &M::PreciseNodeClick, &M::SetPreciseNodeClick).Default(true)
      .Boolean("RangeSelectAndEdit", &M::RangeSelectAndEdit, &M::SetRangeSelectAndEdit).Default(false)
      .Boolean("RowSelect", &M::RowSelect, &M::SetRowSelect).Default(false)
      .Boolean("RowSelectPersistent", &M::RowSelectPersistent, &M::SetRowSelectPersistent).Default(false)
      .Boolean("SelectOnRightClick", &M::SelectOnRightClick, &M::SetSelectOnRightClick).Default(false)
      .Boolean("SelectOnRightClickNewSelectionOnly", &M::SelectOnRightClickNewSelectionOnly,
               &M::SetSelectOnRightClickNewSelectionOnly)
      .Default(false)
      .Boolean("SizeFixedCol", &M::SizeFixedCol, &M::SetSizeFixedCol).Default(false)
      .Boolean("SizeFixedRow", &M::SizeFixedRow, &M::SetSizeFixedRow).Default(false)
      .Boolean("ToggleNodeOnDblClick", &M::ToggleNodeOnDblClick, &M::SetToggleNodeOnDblClick).Default(false)
      .Boolean("TouchScroll", &M::TouchScroll, &M::SetTouchScroll).Default(false)
      .Integer("WheelIncrement", &M::WheelIncrement, &M::SetWheelIncrement).Default(0)
      .Enum("WheelAction", &M::WheelAction, &M::SetWheelAction).Default(waMoveSelection)
      .Enum("WheelActive", &M::WheelActive, &M::SetWheelActive).Default(waFocus);
}

// The combo value list is owned here, and SetFixedComboValues copies into it rather than replacing
// it.
TMouseActions::TMouseActions(TComponent* AOwner)
    : FOwner(AOwner), FFixedComboValues(std::make_unique<TStringList>()) {}

TMouseActions::~TMouseActions() = default;

// SizeFixedRow, HotmailRowSelect, EditOnDblClickOnly and FixedComboValues are skipped, so they
// keep this object's values.
void TMouseActions::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TMouseActions*>(Source);
  if (!source) return;
  kitgrid::TFlagScope assigning(FAssigning, true);
  AssignPublishedProperties(StaticClassInfo(), this, source,
                            {"SizeFixedRow", "HotmailRowSelect", "EditOnDblClickOnly", "FixedComboValues"});
}

// The answer comes from the OnIsDesigning callback. With no handler attached, it is false.
bool TMouseActions::IsDesigning() {
  bool designing = false;
  if (OnIsDesigning) OnIsDesigning(this, designing);
  return designing;
}

// The value is stored even during a copy. Only the linked changes and the invalidate callback are
// held back.
void TMouseActions::SetHotmailRowSelect(bool Value) {
  FHotmailRowSelect = Value;
  if (FAssigning) return;
  // Turning this on writes the fields directly instead of going through SetDisjunct, so the other
  // disjunct modes are not cleared. Turning it off leaves DisjunctRowSelect and CheckAllCheck as
  // they were.
  if (Value) {
    FDisjunctRowSelect = true;
    FCheckAllCheck = true;
  }
  if (OnInvalidate) OnInvalidate(this);
}

void TMouseActions::SetEditOnDblClickOnly(bool Value) {
  FEditOnDblClickOnly = Value;
  // OnDisableEdit fires only when the option is switched on outside a copy. Switching it off sends
  // nothing.
  if (Value && !FAssigning && OnDisableEdit) OnDisableEdit(this);
}

// Makes the three disjunct selection modes exclusive, but only at design time, and only when one
// of them is set true. At run time, or during Assign, several can be true at once. For example,
// while designing with DisjunctColSelect on, setting DisjunctRowSelect true clears both
// DisjunctColSelect and DisjunctCellSelect.
void TMouseActions::SetDisjunct(bool& Field, bool Value) {
  Field = Value;
  if (!Value || FAssigning || !IsDesigning()) return;
  for (bool* other : {&FDisjunctRowSelect, &FDisjunctColSelect, &FDisjunctCellSelect})
    if (other != &Field) *other = false;
}

void TMouseActions::SetDisjunctRowSelect(bool Value) { SetDisjunct(FDisjunctRowSelect, Value); }
void TMouseActions::SetDisjunctColSelect(bool Value) { SetDisjunct(FDisjunctColSelect, Value); }
void TMouseActions::SetDisjunctCellSelect(bool Value) { SetDisjunct(FDisjunctCellSelect, Value); }

void TMouseActions::SetWheelAction(TWheelAction Value) {
  // This is the only TMouseActions setter here that calls OnChange, and it does so only on a real
  // change outside a copy.
  if (FWheelAction == Value) return;
  FWheelAction = Value;
  if (!FAssigning && OnChange) OnChange(this);
}

// Copies the strings into the owned list, leaving the caller's list with the caller.
void TMouseActions::SetFixedComboValues(TStrings* Value) { FFixedComboValues->Assign(Value); }

// ---------------------------------------------------------------------------
// TSyncGrid

TF_PUBLISHED(TSyncGrid, TPersistent) {
  using G = TSyncGrid;
  // Grid is an object property, so Assign passes the source's grid pointer through SetGrid, which
  // stores the pointer and registers the free notification.
  return TPublished<G>()
      .Object("Grid", &G::Grid, &G::SetGrid)
      .Boolean("ScrollVertical", &G::ScrollVertical, &G::SetScrollVertical).Default(false)
      .Boolean("ScrollHorizontal", &G::ScrollHorizontal, &G::SetScrollHorizontal).Default(false)
      .Boolean("SelectionColumn", &G::SelectionColumn, &G::SetSelectionColumn).Default(false)
      .Boolean("SelectionRow", &G::SelectionRow, &G::SetSelectionRow).Default(false)
      .Boolean("MoveColumn", &G::MoveColumn, &G::SetMoveColumn).Default(false)
      .Boolean("MoveRow", &G::MoveRow, &G::SetMoveRow).Default(false);
}

// No FAssigning guard is raised here, and nothing is skipped: every published entry, including
// Grid, goes through its setter as usual.
void TSyncGrid::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TSyncGrid*>(Source);
  if (!source) return;
  AssignPublishedProperties(StaticClassInfo(), this, source);
}

void TSyncGrid::SetGrid(TComponent* Value) {
  // Passing nullptr is allowed and clears the link without registering anything.
  if (Value && Value == FOwner) return;  // never in step with itself
  FGrid = Value;
  // The owner hears when that grid goes (it may live on another form, or
  // be owned by nothing) and clears the setting. The link to a grid set
  // before stays until either side goes: the owner may refer to the same
  // component through another setting.
  if (Value && FOwner) Value->FreeNotification(FOwner);
}

// ---------------------------------------------------------------------------
// TBands

TF_PUBLISHED(TBands, TPersistent) {
  using B = TBands;
  // Colours and lengths notify only while Active is true. Active itself notifies on every real
  // change.
  return TPublished<B>()
      .Boolean("Active", &B::Active, &B::SetActive).Default(false)
      .Color("PrimaryColor", &B::PrimaryColor, &B::SetPrimaryColor).Default(clInfoBk)
      .Integer("PrimaryLength", &B::PrimaryLength, &B::SetPrimaryLength).Default(1)
      .Color("SecondaryColor", &B::SecondaryColor, &B::SetSecondaryColor).Default(clWindow)
      .Integer("SecondaryLength", &B::SecondaryLength, &B::SetSecondaryLength).Default(1)
      .Boolean("Print", &B::Print, &B::SetPrint).Default(false)
      .Event("OnChange", &B::OnChange)
      .TypeName("TNotifyEvent");
}

// Like the other groups, notices are held back while FAssigning is true.
void TBands::Changed() {
  if (!FAssigning && OnChange) OnChange(this);
}

void TBands::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TBands*>(Source);
  if (!source) return;
  kitgrid::TFlagScope assigning(FAssigning, true);
  AssignPublishedProperties(StaticClassInfo(), this, source);
  // The total is recomputed once after the copy so it matches the copied lengths, even when both
  // length setters returned early on equal values. For example, copied lengths of 2 and 3 give 5.
  FTotalLength = FPrimaryLength + FSecondaryLength;
}

void TBands::SetActive(bool Value) {
  // Always notifies on a real change, whatever the colours and lengths are. Turning bands on after
  // silent edits gives one notice that covers them.
  if (FActive == Value) return;
  FActive = Value;
  Changed();
}

void TBands::SetPrimaryColor(TColor Value) {
  // While the bands are inactive, the colour is stored silently.
  if (FPrimaryColor == Value) return;
  FPrimaryColor = Value;
  if (FActive) Changed();
}

void TBands::SetSecondaryColor(TColor Value) {
  if (FSecondaryColor == Value) return;
  FSecondaryColor = Value;
  if (FActive) Changed();
}

void TBands::SetPrimaryLength(int Value) {
  // There is no range check here: any int is kept, and the total follows it. For example, with a
  // secondary length of 1, setting 2 makes FTotalLength 3.
  if (FPrimaryLength == Value) return;
  FPrimaryLength = Value;
  FTotalLength = FPrimaryLength + FSecondaryLength;
  if (FActive) Changed();
}

void TBands::SetSecondaryLength(int Value) {
  // Mirrors SetPrimaryLength: the total is kept as the sum of both lengths, and the notice goes
  // out only while Active is true.
  if (FSecondaryLength == Value) return;
  FSecondaryLength = Value;
  FTotalLength = FPrimaryLength + FSecondaryLength;
  if (FActive) Changed();
}
